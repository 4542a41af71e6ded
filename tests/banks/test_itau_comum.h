#pragma once
// Shared by the Itaú tests: a boleto component on bank 341 with a fixed clock,
// the beneficiary and a fully filled model title.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "BancoTeste.h"
#include "banks/BolBancoItau.h"

namespace itau_teste {

using namespace bol;
using namespace bancoteste;

class ItauFixture : public BancoFixture {
 protected:
  ItauFixture() : BancoFixture(TBolTipoCobranca::cobItau, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0057");
    c.SetConta("12345");
    c.ContaDigito = "8";
  }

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
    TBolSacado& s = *t.Sacado;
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
};

}  // namespace itau_teste
