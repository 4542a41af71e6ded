#pragma once
// Shared by the Itaú tests: a boleto component on bank 341 with a fixed clock,
// the beneficiary and a fully filled model title, and field access by the
// layout's 1-based positions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "banks/BolBancoItau.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace itau_teste {

using namespace bol;

// Characters first..last (1-based, inclusive) of a record, counted in code
// points as the layouts count them.
inline std::string Campo(std::string_view linha, int first, int last) {
  return std::string(Utf8Mid(linha, static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// One expected field: positions and content, as the layout document gives them.
struct Esperado {
  int first;
  int last;
  std::string valor;
};

// Checks a record against the whole of its layout: the expected fields must
// cover 1..largura with no gap, each value as wide as its positions.
inline void ConferirCampos(std::string_view linha, int largura, std::initializer_list<Esperado> campos,
                           const std::string& registro) {
  ASSERT_EQ(Utf8Length(linha), static_cast<std::size_t>(largura)) << registro;
  int proximo = 1;
  for (const auto& c : campos) {
    EXPECT_EQ(c.first, proximo) << registro << ": the test's table has a gap or overlap at " << c.first;
    EXPECT_EQ(static_cast<std::size_t>(c.last - c.first + 1), Utf8Length(c.valor))
        << registro << " " << c.first << "-" << c.last << ": expected value of the wrong width";
    EXPECT_EQ(Campo(linha, c.first, c.last), c.valor) << registro << " positions " << c.first << "-" << c.last;
    proximo = c.last + 1;
  }
  EXPECT_EQ(proximo, largura + 1) << registro << ": the test's table stops before the end of the record";
}

inline std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

inline std::string Brancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
inline std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '0'); }
inline std::string Texto(std::string_view s, int n) { return PadRight(s, static_cast<std::size_t>(n)); }

class ItauFixture : public ::testing::Test {
 protected:
  ItauFixture() : relogio(EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    SetClock(&relogio);
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobItau);
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0057");
    c.SetConta("12345");
    c.ContaDigito = "8";
  }
  ~ItauFixture() override { SetClock(nullptr); }

  TBolBancoItau& Itau() { return dynamic_cast<TBolBancoItau&>(boleto.Banco().BancoClass()); }

  // The model title: carteira 109, "nosso número" 00000001 (check digit 6),
  // due 10/03/2025, 150.00, interest 0.05 a day from 11/03, discount 1.50
  // until 05/03, protest 5 calendar days after the due date, a natural-person
  // payer in São Paulo and no guarantor.
  TBolTitulo& Modelo() {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("109");
    t.SetNossoNumero("1");
    t.NumeroDocumento = "NF-1234";
    t.SeuNumero = "DUP-000123";
    t.SetVencimento(Venc());
    t.SetValorDocumento(Money::FromCents(15000));
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.EspecieDoc = "DM";
    t.Aceite = TBolAceiteTitulo::atNao;
    t.ValorMoraJuros = Money::FromCents(5);
    t.DataMoraJuros = EncodeDate(2025, 3, 11);
    t.ValorDesconto = Money::FromCents(150);
    t.DataDesconto = EncodeDate(2025, 3, 5);
    t.CodigoNegativacao = TBolCodigoNegativacao::cnProtestarCorrido;
    t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diCorridos);
    t.SetDiasDeProtesto(5);
    TBolSacado& s = t.Sacado;
    s.Pessoa = TBolPessoa::pFisica;
    s.CNPJCPF = "123.456.789-09";
    s.NomeSacado = "Ana Souza";
    s.Logradouro = "Rua das Flores";
    s.Numero = "100";
    s.Complemento = "Apto 1";
    s.Bairro = "Centro";
    s.CEP = "01001-000";
    s.Cidade = "São Paulo";
    s.UF = "SP";
    s.SacadoAvalista.Pessoa = TBolPessoa::pNenhum;
    return t;
  }
  static TDate Venc() { return EncodeDate(2025, 3, 10); }

  FixedClock relogio;
  TBolBoleto boleto;
};

}  // namespace itau_teste
