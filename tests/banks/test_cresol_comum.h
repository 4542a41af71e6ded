#pragma once
// Shared by the Cresol (133) tests: a boleto component on bank 133 with a
// fixed clock, the beneficiary of the examples (agency 03099-5, account
// 0123456-7, agreement 1234567), a model title, and the fixtures of
// tests/fixtures/133.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "BancoTeste.h"
#include "banks/BolBancoCresol.h"

namespace cresol_teste {

using namespace bol;
using namespace bancoteste;

// A file of tests/fixtures/133.
inline std::string Fixture(const std::string& nome) {
  return bancoteste::Fixture("133", nome);
}

class CresolFixture : public BancoFixture {
 protected:
  CresolFixture() : BancoFixture(TBolTipoCobranca::cobBancoCresol, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("3099");
    c.AgenciaDigito = "5";
    c.SetConta("123456");
    c.ContaDigito = "7";
    c.Convenio = "1234567";
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
  }

  TBolBancoCresol& Cresol() { return dynamic_cast<TBolBancoCresol&>(boleto.Banco().BancoClass()); }

  // A title of carteira 09, due 10 March 2025, value 123.45, with a payer.
  TBolTitulo& Titulo(std::string_view nosso = "00000000001") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("09");
    t.SetNossoNumero(nosso);
    t.NumeroDocumento = "NF1001";
    t.SeuNumero = "SEU-1";
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(12345));
    t.Sacado->NomeSacado = "Pagador";
    t.Sacado->CNPJCPF = "12345678909";
    t.Sacado->CEP = "12345678";
    return t;
  }
};

}  // namespace cresol_teste
