// Cresol (133) return files of both layouts (tests/fixtures/133, written by
// gerar-retornos.py from the bank's positions), read through the component:
// header fields, titles, occurrences and the file's own code, motives and
// their texts, money fields and dates; the checks against the beneficiary
// and the beneficiary taken from the file; reading all or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_cresol_comum.h"

namespace {

using namespace bol;
using namespace cresol_teste;
using TO = TBolTipoOcorrencia;

// Fixture for reading Cresol return files: Ler points NomeArqRetorno at the fixture path and calls
// LerRetorno on the component, and ErroAoLer returns the text that Mensagem gives back for that
// same call, so a refusal can be compared as a string.
class CresolRetorno : public CresolFixture {
 protected:
  void Ler(const std::string& arquivo) {
    boleto.NomeArqRetorno = Fixture(arquivo);
    boleto.LerRetorno();
  }
  std::string ErroAoLer(const std::string& arquivo) {
    return Mensagem([&] { Ler(arquivo); });
  }
};

// Amounts are built from cents, so Reais(12345) is 123.45 and Reais(30) is 0.30.
Money Reais(int64_t centavos) {
  return Money::FromCents(centavos);
}

// Codes and texts are parallel lists: textos[i] is the expected text for codigos[i], as each table
// row below shows.
struct Motivos {
  TBolLinhas codigos;
  TBolLinhas textos;
};

// Both lists are compared whole, so a missing, extra or reordered motive fails; caso labels the
// failure with the occurrence or title it came from.
void ConferirMotivos(const TBolTitulo& t, const Motivos& m, const std::string& caso) {
  EXPECT_EQ(t.MotivoRejeicaoComando, m.codigos) << caso;
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, m.textos) << caso;
}

// ===========================================================================
// CNAB 400

TEST_F(CresolRetorno, Retorno400) {
  Ler("retorno400.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c400);
  // The header gives the file number and date, and the credit date of the postings, which here
  // falls one day after the file date.
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  EXPECT_EQ(boleto.DataCreditoLanc, EncodeDate(2025, 3, 15));
  // Eight details "1"; the record "7" between them is not read.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 8);

  // Paid: every field of the detail.
  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.SeuNumero, Texto("SEU-1", 25));
  EXPECT_EQ(a.NumeroDocumento, Texto("NF1001", 10));
  EXPECT_EQ(a.NossoNumero(), "00000000001");
  EXPECT_EQ(a.Carteira(), "09");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // An empty CodigoOriginal means the file's code mapped onto a known type; compare the title at
  // index 7, whose code 99 is kept.
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));
  EXPECT_EQ(a.ValorDocumento(), Reais(12345));
  EXPECT_EQ(a.ValorRecebido, Reais(11875));
  EXPECT_EQ(a.ValorPago, Reais(11875));
  EXPECT_EQ(a.ValorMoraJuros, Reais(30));
  EXPECT_EQ(a.ValorDesconto, Reais(500));
  EXPECT_EQ(a.ValorAbatimento, Reais(0));
  EXPECT_EQ(a.ValorIOF, Reais(0));
  EXPECT_EQ(a.ValorDespesaCobranca, Reais(250));
  EXPECT_EQ(a.ValorOutrasDespesas, Reais(110));
  EXPECT_EQ(a.ValorOutrosCreditos, Reais(0));
  EXPECT_EQ(a.Liquidacao.Banco, 133);
  EXPECT_EQ(a.Liquidacao.Agencia, "3099");
  // "00" in all five places: the first, with the settlement text.
  ConferirMotivos(a, {{"00"}, {"00-Ocorrência aceita, liquidação normal"}}, "06");

  // Each row holds the title's position in the list, the expected type, the code kept from the
  // file, the nosso número, and the motives with their texts.
  struct Caso {
    int indice;
    TO tipo;
    const char* codigoOriginal;
    const char* nossoNumero;
    Motivos motivos;
  };
  const Caso casos[] = {
      {1,
       TO::toRetornoRegistroConfirmado,
       "",
       "00000000002",
       {{"00"}, {"00-Ocorrência aceita, entrada confirmada"}}},
      {2,
       TO::toRetornoRegistroRecusado,
       "",
       "00000000003",
       {{"08", "48", "A1"},
        {"08-Nosso Número Inválido", "48-CEP Inválido",
         "A1-Rejeição da alteração do número controle do participante"}}},
      // Protest instruction: the answer at 295, the motive places not read.
      {3, TO::toRetornoRecebimentoInstrucaoProtestar, "", "00000000004", {{"A"}, {"A - Aceito"}}},
      {4,
       TO::toRetornoLiquidadoEmCartorio,
       "",
       "00000000005",
       {{"00"}, {"00-Ocorrência aceita, liquidação em cartório"}}},
      {5, TO::toRetornoBaixadoInstAgencia, "", "00000000006", {{"99"}, {"99 - Outros Motivos"}}},
      // Code 12 does not take a first motive 00.
      {6, TO::toRetornoAbatimentoConcedido, "", "00000000007", {{"00"}, {"Sem Motivo"}}},
      // A code outside the tables: its own code kept; a blank first motive.
      {7,
       TO::toRetornoOutrasOcorrencias,
       "99",
       "00000000008",
       {{"00", "05"}, {"Sem Motivo", "05 - Motivos não identificados"}}},
  };
  // The name built from the index labels every expectation, so a failure points at one detail.
  for (const auto& c : casos) {
    const TBolTitulo& t = T(c.indice);
    const std::string nome = "título " + std::to_string(c.indice);
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, c.tipo) << nome;
    EXPECT_EQ(t.OcorrenciaOriginal.CodigoOriginal, c.codigoOriginal) << nome;
    EXPECT_EQ(t.NossoNumero(), c.nossoNumero) << nome;
    ConferirMotivos(t, c.motivos, nome);
  }
  EXPECT_EQ(T(1).Vencimento(), EncodeDate(2025, 4, 15));
  // A confirmed registration carries no credit date, and it reads as 0.
  EXPECT_EQ(T(1).DataCredito, 0);
  EXPECT_EQ(T(6).ValorAbatimento, Reais(1000));
  EXPECT_EQ(T(7).Vencimento(), 0);
  // For the unmapped code, CodigoBanco gives the code of the generic type, "02", while
  // CodigoOriginal keeps the file's "99".
  EXPECT_EQ(T(7).OcorrenciaOriginal.CodigoBanco(), "02");

  // Checked, not changed: the beneficiary keeps its data.
  EXPECT_EQ(Cedente().Nome, "Empresa Modelo Ltda");
  EXPECT_EQ(Cedente().Convenio, "1234567");
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
}

// With LeCedenteRetorno on, the beneficiary is overwritten from the file. Every field set here
// starts different from the file's values, so each expectation proves that it was taken.
TEST_F(CresolRetorno, Retorno400LeCedente) {
  boleto.LeCedenteRetorno = true;
  TBolCedente& c = Cedente();
  c.Nome = "Outro";
  c.Convenio = "999";
  c.SetAgencia("1");
  c.SetConta("2");
  c.AgenciaDigito = "9";
  c.ContaDigito = "9";
  Ler("retorno400.ret");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 8);
  EXPECT_EQ(c.Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(OnlyNumbers(c.CNPJCPF()), "11222333000181");
  // The agency comes back as five digits, "03099", whatever was set before.
  EXPECT_EQ(c.Agencia(), "03099");
  EXPECT_EQ(c.AgenciaDigito, "0");
  EXPECT_EQ(c.Conta(), "0123456");
  EXPECT_EQ(c.ContaDigito, "7");
  EXPECT_EQ(c.Convenio, "999");  // the company code is not taken
}

// Each case changes one field of the fixture's lines with Trocar at a 1-based position: 77 in the
// header for the bank, 25 and 30 in a detail for agency and account, 153 for the amount. Each case
// expects the exact message.
TEST_F(CresolRetorno, Retorno400Recusado) {
  const TBolLinhas linhas = LinhasDoFixture("133", "retorno400.ret");
  struct Caso {
    const char* name;
    std::function<TBolLinhas()> linhas;
    std::function<void()> preparar;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"another bank in the header",
       [&] {
         // Header, first detail and trailer are enough to reach the bank check.
         return TBolLinhas{Trocar(linhas[0], 77, "237"), linhas[1], linhas.back()};
       },
       [] {}, "arquivo.retnão é um arquivo de retorno do Cresol"},
      {"another company code", [&] { return linhas; }, [&] { Cedente().Convenio = "7654321"; },
       "Código da Empresa do arquivo inválido"},
      {"another agency",
       [&] {
         // Only the agency differs; the message echoes the file's agency and account.
         return TBolLinhas{linhas[0], Trocar(linhas[1], 25, "04000"), linhas.back()};
       },
       [] {}, "Agencia: 04000 \\ Conta: 0123456 do arquivo não correspondem aos dados do Cedente!"},
      {"another account",
       [&] {
         return TBolLinhas{linhas[0], Trocar(linhas[1], 30, "0999999"), linhas.back()};
       },
       [] {}, "Agencia: 03099 \\ Conta: 0999999 do arquivo não correspondem aos dados do Cedente!"},
      {"a damaged amount in the last detail",
       [&] {
         // The index one below the trailer is the last detail, and the error gives its 1-based
         // number, Linha 10, with the field's positions and raw text.
         TBolLinhas l = linhas;
         l[l.size() - 2] = Trocar(l[l.size() - 2], 153, "0000000012A45");
         return l;
       },
       [] {}, "Linha 10, campo valor do título (posições 153 a 165): \"0000000012A45\" não é um número"},
  };
  for (const auto& c : casos) {
    // Convenio is reset on every pass because the second case changes it, and a later case would
    // otherwise fail on the company code.
    Cedente().Convenio = "1234567";
    c.preparar();
    boleto.NomeArqRetorno = "arquivo.ret";
    boleto.NumeroArquivo = 7;
    boleto.DataArquivo = 0;
    // A stale title and marker header values are planted first, so the counts after the failure
    // show the list was emptied and the header not written.
    boleto.CriarTituloNaLista();
    // Ler400 hands the lines straight to the layout, skipping the component's own bank check; the
    // last check below goes through the component and gets a different message.
    EXPECT_EQ(Mensagem([&] { Ler400(c.linhas()); }), c.mensagem) << c.name;
    // Nothing half-read: no titles, the header fields as they were.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.name;
    EXPECT_EQ(boleto.NumeroArquivo, 7) << c.name;
    EXPECT_EQ(boleto.DataArquivo, 0) << c.name;
  }
  // Through the component, a file of another bank is refused before the
  // layout reads it.
  EXPECT_EQ(ErroAoLer("retorno400-outro-banco.ret"), "Arquivo de retorno de banco diferente do Cedente");
}

TEST_F(CresolRetorno, Retorno400SemDetalhes) {
  // Header and trailer only: no titles, nothing to compare.
  const TBolLinhas linhas = LinhasDoFixture("133", "retorno400.ret");
  // A header alone still sets the file number, 321, from the file.
  Ler400({linhas[0], linhas.back()});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
}

// ===========================================================================
// CNAB 240

TEST_F(CresolRetorno, Retorno240) {
  // The 240 fixture has five titles, each in its own segments.
  Ler("retorno240.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 5);

  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.SeuNumero, Texto("SEU-1", 25));
  EXPECT_EQ(a.NumeroDocumento, Texto("NF1001", 15));
  EXPECT_EQ(a.NossoNumero(), "00000000001");
  EXPECT_EQ(a.Carteira(), "");  // the segment has no carteira
  EXPECT_EQ(a.CaracTitulo, TBolCaracTitulo::tcSimples);
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Reais(12345));
  EXPECT_EQ(a.ValorDespesaCobranca, Reais(250));
  EXPECT_EQ(a.ValorMoraJuros, Reais(30));
  EXPECT_EQ(a.ValorDesconto, Reais(500));
  EXPECT_EQ(a.ValorAbatimento, Reais(0));
  // Unlike the 400 file, this one carries IOF and other credits, so both are checked as nonzero.
  EXPECT_EQ(a.ValorIOF, Reais(38));
  EXPECT_EQ(a.ValorRecebido, Reais(11875));
  EXPECT_EQ(a.ValorOutrasDespesas, Reais(110));
  EXPECT_EQ(a.ValorOutrosCreditos, Reais(220));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));
  // The motive's text comes from the bank's table.
  ConferirMotivos(a, {{"04"}, {"04-Compensação Eletrônica"}}, "06");

  const TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The characteristic is read per title, so the second title is caucionada while the first is
  // simples.
  EXPECT_EQ(b.CaracTitulo, TBolCaracTitulo::tcCaucionada);
  EXPECT_EQ(b.Vencimento(), EncodeDate(2025, 4, 15));
  EXPECT_EQ(b.DataCredito, 0);
  ConferirMotivos(b,
                  {{"08", "48", "A1"},
                   {"08-Nosso Número Inválido", "48-CEP Inválido",
                    "A1-Rejeição da alteração do número controle do participante"}},
                  "03");

  // 15 in CNAB 240; 20 reads as the type whose code back is 46: the file's
  // code kept; 48 reads as a remittance type and gives 48 back.
  EXPECT_EQ(T(2).OcorrenciaOriginal.Tipo, TO::toRetornoBaixadoFrancoPagamento);
  // An empty Motivos means both lists must be empty for code 15.
  ConferirMotivos(T(2), {}, "15");
  EXPECT_EQ(T(3).OcorrenciaOriginal.Tipo, TO::toRetornoRecebimentoInstrucaoSustarProtesto);
  EXPECT_EQ(T(3).OcorrenciaOriginal.CodigoOriginal, "20");
  EXPECT_EQ(T(3).OcorrenciaOriginal.CodigoBanco(), "46");
  EXPECT_EQ(T(4).OcorrenciaOriginal.Tipo, TO::toRemessaTransferenciaCarteira);
  EXPECT_EQ(T(4).OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(T(4).OcorrenciaOriginal.Descricao(),
            "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança");
  // Blank dates read as 0, both for the due date and for the occurrence date.
  EXPECT_EQ(T(4).Vencimento(), 0);
  EXPECT_EQ(T(4).DataOcorrencia, 0);

  EXPECT_EQ(Cedente().Nome, "Empresa Modelo Ltda");
}

// In 240 the company code is taken from the file as twenty digits, zero-padded, unlike the 400
// reading, which keeps the old Convenio.
TEST_F(CresolRetorno, Retorno240LeCedente) {
  boleto.LeCedenteRetorno = true;
  TBolCedente& c = Cedente();
  c.Nome = "Outro";
  c.Convenio = "";
  c.SetAgencia("1");
  c.SetConta("2");
  Ler("retorno240.ret");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 5);
  EXPECT_EQ(c.Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(OnlyNumbers(c.CNPJCPF()), "11222333000181");
  EXPECT_EQ(c.Convenio, "00000000000001234567");
  EXPECT_EQ(c.Agencia(), "03099");
  // The agency digit comes from this file, so it differs from the 400 file's "0".
  EXPECT_EQ(c.AgenciaDigito, "5");
  EXPECT_EQ(c.Conta(), "0123456");
  EXPECT_EQ(c.ContaDigito, "7");
  EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pJuridica);
}

TEST_F(CresolRetorno, Retorno240Recusado) {
  // The file's CNPJ differs from the beneficiary's, and the message names the file's number.
  EXPECT_EQ(ErroAoLer("retorno240-outro-cedente.ret"),
            "CNPJ\\CPF: 11444777000161 do arquivo não corresponde aos dados do Cedente!");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // A characteristic that is not a digit stops the reading, naming the line.
  const std::string erro = ErroAoLer("retorno240-caracteristica.ret");
  // rfind with position 0 is a prefix test, so the message must begin with the line number.
  EXPECT_EQ(erro.rfind("Linha 3", 0), 0u) << erro;
  EXPECT_NE(erro.find("característica do título"), std::string::npos) << erro;
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // The layout's own check of the bank in the header.
  TBolLinhas linhas = LinhasDoFixture("133", "retorno240.ret");
  // In 240 the bank code sits at position 1 of the header, not at 77 as in 400.
  linhas[0] = Trocar(linhas[0], 1, "237");
  boleto.NomeArqRetorno = "arquivo.ret";
  // Going through Ler240 skips the component, so the refusal comes from the layout with the file
  // name in front.
  EXPECT_EQ(Mensagem([&] { Ler240(linhas); }), "arquivo.retnão é um arquivo de retorno do Cresol");
}

}  // namespace
