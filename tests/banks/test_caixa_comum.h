#pragma once
// Shared by the Caixa tests: a boleto component on bank 104 with a fixed
// clock, the beneficiary, a model title, and the fixtures of
// tests/fixtures/104.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "BancoTeste.h"
#include "banks/BolBancoCaixa.h"

namespace caixa_teste {

using namespace bol;
using namespace bancoteste;

// Path of a file of tests/fixtures/104 (COBRANCA_FIXTURES names another root).
inline std::string CaminhoFixture(const std::string& nome) { return Fixture("104", nome); }

inline const char* const kMensagemCarteira = "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"";

class CaixaFixture : public BancoFixture {
 protected:
  CaixaFixture() : BancoFixture(TBolTipoCobranca::cobCaixaEconomica, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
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

  TBolCaixaEconomica& Caixa() { return dynamic_cast<TBolCaixaEconomica&>(boleto.Banco().BancoClass()); }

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
};

}  // namespace caixa_teste
