#pragma once
// Shared by the Unicred (136) tests: a boleto component on bank 136 with a
// fixed clock, the beneficiary of the examples (agency 1234-5, account
// 123456-7, beneficiary code 98765), a model title, and the fixtures of
// tests/fixtures/136.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>
#include <string>
#include <string_view>

#include "BancoTeste.h"
#include "banks/BolBancoUnicred.h"

namespace unicred_teste {

using namespace bol;
using namespace bancoteste;

// A file of tests/fixtures/136.
inline std::string Fixture(const std::string& nome) { return bancoteste::Fixture("136", nome); }

class UnicredFixture : public BancoFixture {
 protected:
  UnicredFixture() : BancoFixture(TBolTipoCobranca::cobUnicredES, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("1234");
    c.AgenciaDigito = "5";
    c.SetConta("123456");
    c.ContaDigito = "7";
    c.CodigoCedente = "98765";
    c.UF = "SP";
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
  }

  TBolBancoUnicredES& Unicred() { return dynamic_cast<TBolBancoUnicredES&>(boleto.Banco().BancoClass()); }

  // A title of carteira 21 with "nosso número" 0000012345 (check digit 5),
  // due 10 March 2025, value 123.45.
  TBolTitulo& Titulo(std::string_view nosso = "12345") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("21");
    t.SetNossoNumero(nosso);
    t.SeuNumero = "RM00001234";
    t.NumeroDocumento = "NF1001";
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(12345));
    t.Sacado->Pessoa = TBolPessoa::pJuridica;
    t.Sacado->NomeSacado = "Comércio Exemplo S/A";
    t.Sacado->CNPJCPF = "11444777000161";
    return t;
  }

  // The CNAB 400 detail of a title alone, after a header line.
  std::string Detalhe400(TBolTitulo& t) {
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    TBolLinhas linhas{"header"};
    Unicred().GerarRegistroTransacao400(t, linhas);
    EXPECT_EQ(linhas.size(), 2u);
    return linhas.size() == 2 ? linhas[1] : std::string();
  }

  // The CNAB 240 segments of a title, one record each.
  std::vector<std::string> Segmentos240(TBolTitulo& t) {
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    return Registros(Unicred().GerarRegistroTransacao240(t));
  }

  // The whole remittance the component writes, as records.
  std::vector<std::string> Remessa(TBolLayoutRemessa layout, int numero = 15) {
    boleto.LayoutRemessa = layout;
    std::ostringstream s;
    boleto.GerarRemessaStream(numero, s);
    std::vector<std::string> r = Registros(DecodeTextFile(s.str()));
    if (!r.empty() && r.back().empty()) r.pop_back();
    return r;
  }
};

}  // namespace unicred_teste
