#pragma once
// Shared by the Banco do Brasil tests: a beneficiary and titles of the bank,
// and the fixtures of tests/fixtures/001.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "BancoTeste.h"
#include "banks/BolBancoBrasil.h"

namespace bbteste {

using namespace bol;
using namespace bancoteste;

// A file of tests/fixtures/001, its path and its bytes.
inline std::string CaminhoFixture(const std::string& nome) { return Fixture("001", nome); }
inline std::string BytesFixture(const std::string& nome) { return LerBytes(CaminhoFixture(nome)); }

// A Banco do Brasil component with a fixed clock (5 Mar 2025 14:30:15) and a
// beneficiary: agency 3073-2, account 12345-6, convenio 1234567, variation
// 019, a legal entity that emits its boletos.
class BrasilBase : public BancoFixture {
 protected:
  BrasilBase() : BancoFixture(TBolTipoCobranca::cobBancoDoBrasil, EncodeDateTime(2025, 3, 5, 14, 30, 15)) {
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

  TBolBancoBrasil& BB() { return dynamic_cast<TBolBancoBrasil&>(boleto.Banco().BancoClass()); }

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
    TBolSacado& s = *t.Sacado;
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
};

}  // namespace bbteste
