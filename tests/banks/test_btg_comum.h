#pragma once
// Shared by the BTG Pactual tests: a boleto component on bank 208 with a fixed
// clock, the beneficiary of the examples (agency 0001, account 1234567-8,
// agreement 123456789), a model title, and the fixtures of
// tests/fixtures/208.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "BancoTeste.h"
#include "banks/BolBancoBTGPactual.h"

namespace btg_teste {

using namespace bol;
using namespace bancoteste;

// A file of tests/fixtures/208.
inline std::string Fixture(const std::string& nome) { return bancoteste::Fixture("208", nome); }

class BtgFixture : public BancoFixture {
 protected:
  BtgFixture() : BancoFixture(TBolTipoCobranca::cobBTGPactual, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.Convenio = "123456789";
    c.SetAgencia("1");
    c.SetConta("1234567");
    c.ContaDigito = "8";
    c.CodigoCedente = "123456";
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
  }

  TBolBancoBTGPactual& Btg() { return dynamic_cast<TBolBancoBTGPactual&>(boleto.Banco().BancoClass()); }

  // A title of carteira 01 with the "nosso número", due date 10 March 2025
  // and value 100.00, as the examples of the layout have it.
  TBolTitulo& Titulo(std::string_view nosso = "1", std::string_view carteira = "1") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(10000));
    return t;
  }
};

}  // namespace btg_teste
