#pragma once
// Shared by the Sicoob tests: a boleto component on bank 756 with a fixed
// clock, the beneficiary of the examples (agency 3099, code 1234567), a model
// title, and the fixtures of tests/fixtures/756.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "BancoTeste.h"
#include "banks/BolBancoBancoob.h"

namespace bancoob_teste {

using namespace bol;
using namespace bancoteste;

// A file of tests/fixtures/756.
inline std::string Fixture(const std::string& nome) { return bancoteste::Fixture("756", nome); }

class BancoobFixture : public BancoFixture {
 protected:
  BancoobFixture() : BancoFixture(TBolTipoCobranca::cobBancoob, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("3099");
    c.AgenciaDigito = "5";
    c.SetConta("123456");
    c.ContaDigito = "7";
    c.CodigoCedente = "1234567";
    c.Modalidade = "01";
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
  }

  TBolBancoob& Bancoob() { return dynamic_cast<TBolBancoob&>(boleto.Banco().BancoClass()); }

  // A title of carteira 1 with the "nosso número", due date 10 March 2025 and
  // value 123.45, as the examples of the layout have it.
  TBolTitulo& Titulo(std::string_view nosso = "00001230", std::string_view carteira = "1") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(12345));
    return t;
  }
};

}  // namespace bancoob_teste
