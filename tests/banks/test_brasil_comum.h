#pragma once
// Shared by the Banco do Brasil tests: a beneficiary and titles of the bank,
// and the position-by-position check of a record against a table of
// (first, last, expected text) written from the bank's layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "banks/BolBancoBrasil.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bbteste {

using namespace bol;

// A file of tests/fixtures/001.
inline std::string CaminhoFixture(const std::string& nome) {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  return std::string(raiz ? raiz : "tests/fixtures") + "/001/" + nome;
}

inline std::string BytesFixture(const std::string& nome) {
  std::ifstream f(CaminhoFixture(nome), std::ios::binary);
  EXPECT_TRUE(f.good()) << nome;
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// Texts of a field: blanks, zeros, a text blank-filled on the right, digits
// zero-filled on the left (widths in characters).
inline std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
inline std::string Z(int n) { return std::string(static_cast<std::size_t>(n), '0'); }
inline std::string E(std::string_view s, int n) { return PadRight(s, static_cast<std::size_t>(n)); }
inline std::string N(std::string_view s, int n) { return PadLeft(s, static_cast<std::size_t>(n), '0'); }

// Positions de to ate (1-based, inclusive) of a record, in characters.
inline std::string P(std::string_view linha, int de, int ate) {
  return std::string(Utf8Mid(linha, static_cast<std::size_t>(de - 1), static_cast<std::size_t>(ate - de + 1)));
}

struct Campo {
  int de;
  int ate;
  std::string valor;
};

// Checks that `linha` has `largura` characters, that the table covers 1 to
// largura without gap or overlap, and every field holds its text.
inline void ConfereCampos(std::string_view linha, int largura, const std::vector<Campo>& campos,
                          const std::string& registro) {
  SCOPED_TRACE(registro);
  ASSERT_EQ(Utf8Length(linha), static_cast<std::size_t>(largura)) << linha;
  int proxima = 1;
  for (const Campo& c : campos) {
    ASSERT_EQ(c.de, proxima) << "tabela do teste: posição " << proxima;
    ASSERT_EQ(Utf8Length(c.valor), static_cast<std::size_t>(c.ate - c.de + 1))
        << "tabela do teste: campo " << c.de << "-" << c.ate;
    EXPECT_EQ(Utf8Mid(linha, static_cast<std::size_t>(c.de - 1), static_cast<std::size_t>(c.ate - c.de + 1)), c.valor)
        << "posições " << c.de << " a " << c.ate;
    proxima = c.ate + 1;
  }
  ASSERT_EQ(proxima, largura + 1) << "tabela do teste termina antes do registro";
}

// The records of one CNAB 240 item (joined by CR LF).
inline std::vector<std::string> Registros(std::string_view texto) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (i <= texto.size()) {
    const std::size_t f = texto.find("\r\n", i);
    r.emplace_back(texto.substr(i, f == std::string_view::npos ? std::string_view::npos : f - i));
    if (f == std::string_view::npos) break;
    i = f + 2;
  }
  return r;
}

// A Banco do Brasil component with a fixed clock (5 Mar 2025 14:30:15) and a
// beneficiary: agency 3073-2, account 12345-6, convenio 1234567, variation
// 019, a legal entity that emits its boletos.
class BrasilBase : public ::testing::Test {
 protected:
  BrasilBase() : relogio(EncodeDateTime(2025, 3, 5, 14, 30, 15)) {
    SetClock(&relogio);
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoDoBrasil);
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Exemplo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11444777000161");
    c.SetAgencia("3073");
    c.AgenciaDigito = "2";
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.Convenio = "1234567";
    c.Modalidade = "019";
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
  }
  ~BrasilBase() override { SetClock(nullptr); }

  TBolBancoBrasil& BB() { return dynamic_cast<TBolBancoBrasil&>(boleto.Banco().BancoClass()); }
  TBolCedente& Cedente() { return boleto.Cedente(); }

  // A registration due 10 Mar 2025 of 150.00, with interest, discount, fine,
  // protest on business days, a message and a payer who is a natural person.
  TBolTitulo& TituloCompleto(std::string_view carteira = "17", std::string_view nosso = "123") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    t.NumeroDocumento = "NF-1001";
    t.SeuNumero = "1001,1,1,55,7";
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(15000));
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.EspecieDoc = "DM";
    t.Aceite = TBolAceiteTitulo::atNao;
    t.ValorMoraJuros = Money::FromCents(5);
    t.DataMoraJuros = EncodeDate(2025, 3, 11);
    t.ValorDesconto = Money::FromCents(500);
    t.DataDesconto = EncodeDate(2025, 3, 8);
    t.PercentualMulta = 2.5;
    t.DataMulta = EncodeDate(2025, 3, 11);
    t.CodigoNegativacao = TBolCodigoNegativacao::cnProtestarUteis;
    t.SetDiasDeProtesto(5);
    t.Mensagem = {"Não receber após 30 dias"};
    TBolSacado& s = t.Sacado;
    s.Pessoa = TBolPessoa::pFisica;
    s.CNPJCPF = "123.456.789-09";
    s.NomeSacado = "José da Silva";
    s.Logradouro = "Rua das Flores";
    s.Numero = "100";
    s.Complemento = "Apto 12";
    s.Bairro = "Centro";
    s.CEP = "01310-100";
    s.Cidade = "São Paulo";
    s.UF = "SP";
    s.Email = "jose@example.com";
    return t;
  }

  FixedClock relogio;
  TBolBoleto boleto;
};

}  // namespace bbteste
