#pragma once
// Shared by the Caixa tests: a boleto component on bank 104 with a fixed
// clock, the beneficiary, a model title, and field access by the layout's
// 1-based positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "banks/BolBancoCaixa.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace caixa_teste {

using namespace bol;

// Characters first..last (1-based, inclusive) of a record, in code points.
inline std::string Campo(std::string_view linha, int first, int last) {
  return std::string(
      Utf8Mid(linha, static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// One expected field, positions and content as the bank's layout gives them.
struct Esperado {
  int first;
  int last;
  std::string valor;
};

// Checks a whole record against a table written from the layout: the table
// must cover 1..largura with no gap, each value exactly as wide as its field.
inline void ConferirCampos(std::string_view linha, int largura, std::span<const Esperado> campos,
                           const std::string& registro) {
  ASSERT_EQ(Utf8Length(linha), static_cast<std::size_t>(largura)) << registro;
  int proximo = 1;
  for (const auto& c : campos) {
    EXPECT_EQ(c.first, proximo) << registro << ": the test's table has a gap or overlap at " << c.first;
    EXPECT_EQ(static_cast<std::size_t>(c.last - c.first + 1), Utf8Length(c.valor))
        << registro << " " << c.first << "-" << c.last << ": expected value of the wrong width";
    EXPECT_EQ(Campo(linha, c.first, c.last), c.valor)
        << registro << " positions " << c.first << "-" << c.last;
    proximo = c.last + 1;
  }
  EXPECT_EQ(proximo, largura + 1) << registro << ": the test's table stops before the end of the record";
}

inline void ConferirCampos(std::string_view linha, int largura, std::initializer_list<Esperado> campos,
                           const std::string& registro) {
  ConferirCampos(linha, largura, std::span<const Esperado>(campos.begin(), campos.size()), registro);
}

// Path of a file of tests/fixtures/104 (COBRANCA_FIXTURES names another root).
inline std::string CaminhoFixture(const std::string& nome) {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  return std::string(raiz ? raiz : "tests/fixtures") + "/104/" + nome;
}

inline std::string LerBytes(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  EXPECT_TRUE(f.good()) << caminho;
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

inline std::string Brancos(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
inline std::string Zeros(int n) {
  return std::string(static_cast<std::size_t>(n), '0');
}
inline std::string Texto(std::string_view s, int n) {
  return PadRight(s, static_cast<std::size_t>(n));
}

// Records of a CNAB 240 item (records joined by CR LF).
inline std::vector<std::string> Registros(std::string_view texto) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fim = texto.find("\r\n", inicio);
    r.emplace_back(
        texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (fim == std::string_view::npos) break;
    inicio = fim + 2;
  }
  return r;
}

inline const char* const kMensagemCarteira = "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"";

class CaixaFixture : public ::testing::Test {
 protected:
  CaixaFixture() : relogio(EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    SetClock(&relogio);
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobCaixaEconomica);
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("01234");
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.CodigoCedente = "123456";
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
  }
  ~CaixaFixture() override { SetClock(nullptr); }

  TBolCaixaEconomica& Caixa() { return dynamic_cast<TBolCaixaEconomica&>(boleto.Banco().BancoClass()); }
  TBolCedente& Cedente() { return boleto.Cedente(); }

  // Seven-digit mode as the account configuration sets it for a code of
  // seven characters.
  void Versoes(int arquivo, int lote) {
    boleto.Banco().SetLayoutVersaoArquivo(arquivo);
    boleto.Banco().SetLayoutVersaoLote(lote);
  }

  // A title of the beneficiary with carteira, "nosso número", due date 10
  // March 2025 and value 123.45.
  TBolTitulo& Titulo(std::string_view carteira = "RG", std::string_view nosso = "1",
                     TBolCarteiraEnvio envio = TBolCarteiraEnvio::tceCedente) {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.CarteiraEnvio = envio;
    t.SetNossoNumero(nosso);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(12345));
    return t;
  }

  FixedClock relogio;
  TBolBoleto boleto;
};

}  // namespace caixa_teste
