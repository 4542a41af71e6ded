// Itaú (341): construction values, the "nosso número" check digit under both
// rules, free field, barcode, digitable line, printed fields, document and
// person kinds, protest instruction and term, movement codes, and the
// occurrence, motive, document-kind and liquidation tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BancoTeste.h"
#include "banks/BolBancoItau.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"

namespace {

using namespace bol;
using bancoteste::ConferirCodigoDeBarras;
using TO = TBolTipoOcorrencia;

// Each test builds its own TBolBoleto, switched to Itaú, with agency 0057 and account 12345-8. The
// carteira 109 digits below weigh exactly these numbers.
class ItauTest : public ::testing::Test {
 protected:
  ItauTest() {
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobItau);
    Cedente().SetAgencia("0057");
    Cedente().SetConta("12345");
    Cedente().ContaDigito = "8";
  }
  // A dynamic_cast to a reference throws std::bad_cast when the bank class is not Itaú's.
  TBolBancoItau& Itau() { return dynamic_cast<TBolBancoItau&>(boleto.Banco().BancoClass()); }
  TBolCedente& Cedente() { return boleto.Cedente(); }
  // Appends a title to the list on every call; tests that create many titles clear the list
  // themselves.
  TBolTitulo& Titulo(std::string_view carteira, std::string_view nosso) {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    return t;
  }

  TBolBoleto boleto;
};

// The check digit as the bank describes it: weights 2, 1, 2, 1 ... from the
// right, a product above 9 counts as the sum of its digits, 10 minus the sum
// modulo 10, and 0 for 10.
int DigitoModulo10(const std::string& s) {
  int soma = 0;
  int peso = 2;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    const int p = (*it - '0') * peso;
    soma += p / 10 + p % 10;
    peso = peso == 2 ? 1 : 2;
  }
  return (10 - soma % 10) % 10;
}

TEST_F(ItauTest, ValoresDeConstrucao) {
  TBolBancoItau& b = Itau();
  EXPECT_EQ(b.Numero(), 341);
  EXPECT_EQ(b.Digito(), 7);
  EXPECT_EQ(b.Nome(), "BANCO ITAU SA");
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 8);
  EXPECT_EQ(b.TamanhoAgencia(), 4);
  EXPECT_EQ(b.TamanhoConta(), 5);
  EXPECT_EQ(b.TamanhoCarteira(), 3);
  EXPECT_EQ(b.TamanhoNumeroDocumento(), 10);
  EXPECT_EQ(b.LayoutVersaoArquivo(), 40);
  EXPECT_EQ(b.LayoutVersaoLote(), 30);
  EXPECT_EQ(b.DensidadeGravacao(), "0");
  EXPECT_EQ(b.CodigosMoraAceitos(), "123590919305");
  EXPECT_EQ(b.TipoOcorrenciaRemessa(), "01");
}

// ---------------------------------------------------------------------------
// "Nosso número", check digit, free field, printed fields

TEST_F(ItauTest, DigitoDoNossoNumero) {
  struct Caso {
    const char* nome;
    const char* carteira;
    const char* nosso;
    const char* digito;
    const char* impresso;
  };
  // Agency 0057, account 12345 (weighed for carteira 109, not for 112).
  const Caso casos[] = {
      {"carteira 109 pesa agência e conta: 00571234510900000001, soma 44", "109", "1", "6", "109/00000001-6"},
      {"carteira 112 pesa só carteira e número: 11212345678, soma 45", "112", "12345678", "5", "112/12345678-5"},
      {"soma múltipla de 10 dá 0, nunca 10: 11200000030, soma 10", "112", "30", "0", "112/00000030-0"},
  };
  // The nosso número is zero-padded to eight digits before weighing, so "1" is printed as
  // 00000001.
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo(c.carteira, c.nosso);
    EXPECT_EQ(Itau().CalcularDigitoVerificador(t), c.digito) << c.nome;
    EXPECT_EQ(Itau().MontarCampoNossoNumero(t), c.impresso) << c.nome;
    // After each calculation, the bank's shared modulo object is checked to be left on the modulo
    // 10 formula.
    EXPECT_EQ(Itau().Modulo().FormulaDigito, TBolCalcDigFormula::frModulo10) << c.nome;
  }
}

TEST_F(ItauTest, DigitoPorCarteiraContraFormulaIndependente) {
  // The 18 carteiras that leave agency and account out, and others that
  // weigh them, over a spread of numbers.
  const std::set<std::string> semConta = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                          "112", "212", "166", "113", "126", "131", "145", "150", "168"};
  // The weighed carteiras join the set, so the loop covers 31 carteiras in sorted order.
  std::set<std::string> carteiras = semConta;
  for (const char* c : {"109", "110", "111", "115", "121", "157", "174", "175", "180", "196", "198", "999", "001"})
    carteiras.insert(c);
  for (const std::string& carteira : carteiras) {
    // Steps of 1 234 567 from 0 give 82 numbers, the last being 99 999 927, so none has more than
    // eight digits.
    for (int n = 0; n < 100000000; n += 1234567) {
      std::string nosso = std::to_string(n);
      nosso.insert(0, 8 - nosso.size(), '0');
      TBolTitulo& t = Titulo(carteira, nosso);
      // Carteiras of the first set weigh only carteira and number; the others put agency 0057 and
      // account 12345 in front.
      const std::string pesado = semConta.count(carteira) ? carteira + nosso : "0057" "12345" + carteira + nosso;
      ASSERT_EQ(Itau().CalcularDigitoVerificador(t), std::to_string(DigitoModulo10(pesado)))
          << "carteira " << carteira << " nosso número " << nosso;
    }
    // The list is cleared once per carteira, so up to 82 titles share it in the meantime.
    boleto.ListadeBoletos().Clear();
  }
}

TEST_F(ItauTest, CampoLivreCodigoDeBarrasELinhaDigitavel) {
  struct Caso {
    const char* nome;
    const char* agencia;
    const char* conta;
    const char* dv;
    const char* carteira;
    const char* nosso;
    TDate vencimento;
    int64_t centavos;
    const char* livre;
    const char* barras;
    const char* linha;
  };
  // The free field is carteira 3 + nosso número 8 + its digit + agency 4 + account 5 + account
  // digit + 000, for 25 characters. In the second case account 999 is written 00999. Carteira 112
  // leaves the agency out of the digit, so 12345678 still gives 5. The due dates give factors 1016
  // and 9936, which appear after the general digit.
  const Caso casos[] = {
      {"carteira 109, conta 12345-8", "0057", "12345", "8", "109", "00000001", EncodeDate(2025, 3, 10), 15000,
       "1090000000160057123458000", "34191101600000150001090000000160057123458000",
       "34191.09008 00000.160051 71234.580000 1 10160000015000"},
      {"carteira 112, conta 00999-0", "1500", "999", "0", "112", "12345678", EncodeDate(2024, 12, 20), 123456,
       "1121234567851500009990000", "34196993600001234561121234567851500009990000",
       "34191.12127 34567.851505 00099.900003 6 99360000123456"},
  };
  for (const auto& c : casos) {
    Cedente().SetAgencia(c.agencia);
    Cedente().SetConta(c.conta);
    Cedente().ContaDigito = c.dv;
    TBolTitulo& t = Titulo(c.carteira, c.nosso);
    t.SetVencimento(c.vencimento);
    t.SetValorDocumento(Money::FromCents(c.centavos));
    ConferirCodigoDeBarras(boleto, t, c.livre, c.barras, c.linha, c.nome);
  }
}

TEST_F(ItauTest, NossoNumeroLongoDemaisRecusadoComNomeDoCampo) {
  // A site may widen the "nosso número" through the facade; Itaú's fields
  // still take eight digits, and a ninth is refused, never cut.
  boleto.Banco().SetTamanhoMaximoNossoNum(9);
  // With the maximum widened to nine, the nine-digit number gets past the facade but not the digit
  // calculation. That calculation must throw an EBolError whose text names the field; FAIL runs
  // only if nothing is thrown.
  TBolTitulo& t = Titulo("109", "123456789");
  try {
    Itau().CalcularDigitoVerificador(t);
    FAIL() << "sem erro";
  } catch (const EBolError& e) {
    EXPECT_NE(std::string(e.what()).find("Nosso número"), std::string::npos) << e.what();
  }
}

TEST_F(ItauTest, CodigoDoCedenteImpressoEAgenciaDVNaoObrigatoria) {
  TBolTitulo& t = Titulo("109", "1");
  // Printed as agency/account-digit, with no agency digit.
  EXPECT_EQ(Itau().MontarCampoCodigoCedente(t), "0057/12345-8");
  Cedente().Nome = "EMPRESA";
  Cedente().AgenciaDigito.clear();
  // With the name filled in, an empty agency digit passes the mandatory-data check, while an empty
  // account digit fails it.
  EXPECT_NO_THROW(boleto.ChecarDadosObrigatorios());
  Cedente().ContaDigito.clear();
  EXPECT_THROW(boleto.ChecarDadosObrigatorios(), EBolError);
}

// ---------------------------------------------------------------------------
// Codes shared by both remittance layouts

TEST_F(ItauTest, EspecieDoDocumento) {
  struct Caso {
    const char* especie;
    const char* cnab240;
    const char* cnab400;
  };
  // CNAB 240 matches the kind exactly and knows the three-letter forms CTR, CSG, CPS and BDP. CNAB
  // 400 ignores case and surrounding spaces and uses CT, CS and PS instead. Unknown and empty
  // kinds give 99 in both.
  const Caso casos[] = {
      {"DM", "01", "01"},  {"dm", "01", "99"},   {" DM ", "99", "01"}, {"NP", "02", "02"},  {"NS", "03", "03"},
      {"ME", "04", "04"},  {"RC", "05", "05"},   {"CTR", "06", "99"},  {"CT", "99", "06"},  {"CSG", "07", "99"},
      {"CS", "99", "07"},  {"DS", "08", "08"},   {"LC", "09", "09"},   {"ND", "13", "13"},  {"DD", "15", "15"},
      {"EC", "16", "16"},  {"CPS", "17", "99"},  {"PS", "99", "17"},   {"BDP", "18", "99"}, {"XYZ", "99", "99"},
      {"", "99", "99"},
  };
  // One title is reused, and the layout is switched before each call because the answer depends on
  // it.
  TBolTitulo& t = Titulo("109", "1");
  for (const auto& c : casos) {
    t.EspecieDoc = c.especie;
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    EXPECT_EQ(Itau().DefineEspecieDoc(t), c.cnab240) << "\"" << c.especie << "\" CNAB 240";
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    EXPECT_EQ(Itau().DefineEspecieDoc(t), c.cnab400) << "\"" << c.especie << "\" CNAB 400";
  }
}

TEST_F(ItauTest, TipoDeInscricaoDoPagadorEDoAvalista) {
  struct Caso {
    TBolPessoa pessoa;
    const char* sacado;
    const char* avalista;
  };
  // Payer and guarantor get the same kind, and only pNenhum gives different answers: 9 for the
  // payer, 0 for the guarantor.
  const Caso casos[] = {{TBolPessoa::pFisica, "1", "1"},
                        {TBolPessoa::pJuridica, "2", "2"},
                        {TBolPessoa::pOutras, "9", "9"},
                        {TBolPessoa::pNenhum, "9", "0"}};
  TBolTitulo& t = Titulo("109", "1");
  for (const auto& c : casos) {
    t.Sacado->Pessoa = c.pessoa;
    t.Sacado->SacadoAvalista.Pessoa = c.pessoa;
    EXPECT_EQ(Itau().DefineTipoInscricaoSacado(t), c.sacado) << ToString(c.pessoa);
    EXPECT_EQ(Itau().DefineTipoInscricaoAvalista(t), c.avalista) << ToString(c.pessoa);
  }
}

TEST_F(ItauTest, InstrucaoDeProtesto) {
  const TDate venc = EncodeDate(2025, 3, 10);
  struct Caso {
    const char* nome;
    int diasProtesto;
    TBolTipoDiasIntrucao tipoDias;
    TDate negativacao;
    const char* instrucao1;
    const char* codigo;
    const char* instrucao1Depois;
  };
  // Calendar days give 81 and working days 82. A negativação date after the due date gives 66; one
  // on the due date gives nothing.
  const Caso casos[] = {
      {"protesto em dias corridos", 5, TBolTipoDiasIntrucao::diCorridos, 0, "", "81", "81"},
      {"protesto em dias úteis, instrução vazia", 5, TBolTipoDiasIntrucao::diUteis, 0, "", "82", "82"},
      {"instrução \"0\" conta como vazia", 5, TBolTipoDiasIntrucao::diUteis, 0, "0", "82", "82"},
      {"instrução \" 00 \" conta como vazia", 5, TBolTipoDiasIntrucao::diUteis, 0, " 00 ", "82", "82"},
      {"uma primeira instrução fica", 5, TBolTipoDiasIntrucao::diUteis, 0, "09", "82", "09"},
      {"negativação depois do vencimento", 0, TBolTipoDiasIntrucao::diCorridos, venc + 10, "", "66", "66"},
      {"negativação no vencimento não conta", 0, TBolTipoDiasIntrucao::diCorridos, venc, "", "", ""},
      {"nada", 0, TBolTipoDiasIntrucao::diCorridos, 0, "07", "", "07"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo("109", "1");
    t.SetVencimento(venc);
    t.SetTipoDiasProtesto(c.tipoDias);
    t.SetDiasDeProtesto(c.diasProtesto);
    t.DataNegativacao = c.negativacao;
    t.Instrucao1 = c.instrucao1;
    EXPECT_EQ(Itau().DefineInstrucoesProtesto(t), c.codigo) << c.nome;
    // DefineInstrucoesProtesto only computes the code. AplicarInstrucaoProtesto then writes it
    // into Instrucao1 when that field is empty or counts as empty, as "0" and " 00 " do, and keeps
    // any other first instruction, such as "09" or "07".
    EXPECT_EQ(t.Instrucao1, c.instrucao1) << c.nome << ": só o escritor CNAB 400 muda a instrução";
    Itau().AplicarInstrucaoProtesto(t);
    EXPECT_EQ(t.Instrucao1, c.instrucao1Depois) << c.nome;
  }
}

TEST_F(ItauTest, PrazoDeProtestoOuNegativacao) {
  const TDate venc = EncodeDate(2025, 3, 10);
  struct Caso {
    const char* nome;
    TBolCodigoNegativacao codigo;
    int diasProtesto;
    int diasNegativacao;
    TDate dataNegativacao;
    TDate data;
    int dias;
    int impressos;
  };
  // cnNegativar takes the negativação date and days, but prints 0 days when that date is the due
  // date. The two "do not" codes clear everything. Otherwise the date is the due date plus the
  // protest days, 3 here.
  const Caso casos[] = {
      {"negativar: data e dias de negativação", TBolCodigoNegativacao::cnNegativar, 3, 5, venc + 5, venc + 5, 5, 5},
      {"negativar no vencimento: não imprime", TBolCodigoNegativacao::cnNegativar, 3, 5, venc, venc, 5, 0},
      {"não protestar: nada", TBolCodigoNegativacao::cnNaoProtestar, 3, 5, venc + 5, 0, 0, 0},
      {"não negativar: nada", TBolCodigoNegativacao::cnNaoNegativar, 3, 5, venc + 5, 0, 0, 0},
      {"protestar corridos: o protesto", TBolCodigoNegativacao::cnProtestarCorrido, 3, 5, venc + 5, venc + 3, 3, 3},
      {"sem código: o protesto", TBolCodigoNegativacao::cnNenhum, 3, 0, 0, venc + 3, 3, 3},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo("109", "1");
    t.SetVencimento(venc);
    t.SetDiasDeProtesto(c.diasProtesto);
    t.CodigoNegativacao = c.codigo;
    t.DiasDeNegativacao = c.diasNegativacao;
    t.DataNegativacao = c.dataNegativacao;
    // DefineDataProtestoNegativacao stores its results in the bank object, so it must run before
    // the two getters are read.
    Itau().DefineDataProtestoNegativacao(t);
    EXPECT_EQ(Itau().DataProtestoNegativacao(), c.data) << c.nome;
    EXPECT_EQ(Itau().DiasProtestoNegativacao(), c.dias) << c.nome;
    EXPECT_EQ(Itau().DiasProtestoNegativacaoImpressos(t), c.impressos) << c.nome;
  }
}

TEST_F(ItauTest, CodigosDeMovimento) {
  struct Caso {
    TO tipo;
    const char* cnab240;
    const char* cnab400;
  };
  // In CNAB 240, among these types, only the first five and toRemessaCancelarInstrucaoProtesto
  // (10) have codes; all the others, including a return type, give 01. CNAB 400 has a code for
  // most of them, but gives 01 for cancelling a protest instruction.
  const Caso casos[] = {
      {TO::toRemessaBaixar, "02", "02"},
      {TO::toRemessaConcederAbatimento, "04", "04"},
      {TO::toRemessaCancelarAbatimento, "05", "05"},
      {TO::toRemessaAlterarVencimento, "06", "06"},
      {TO::toRemessaSustarProtesto, "18", "18"},
      {TO::toRemessaCancelarInstrucaoProtesto, "10", "01"},
      {TO::toRemessaProtestar, "01", "09"},
      {TO::toRemessaAlterarSeuNumero, "01", "08"},
      {TO::toRemessaAlterarUsoEmpresa, "01", "07"},
      {TO::toRemessaNaoProtestar, "01", "10"},
      {TO::toRemessaProtestoFinsFalimentares, "01", "11"},
      {TO::toRemessaBaixaporPagtoDiretoCedente, "01", "34"},
      {TO::toRemessaCancelarInstrucao, "01", "35"},
      {TO::toRemessaAlterarVencSustarProtesto, "01", "37"},
      {TO::toRemessaCedenteDiscordaSacado, "01", "38"},
      {TO::toRemessaCedenteSolicitaDispensaJuros, "01", "47"},
      {TO::toRemessaOutrasAlteracoes, "01", "31"},
      {TO::toRemessaHibrido, "01", "71"},
      {TO::toRemessaRegistrar, "01", "01"},
      {TO::toRemessaConcederDesconto, "01", "01"},
      {TO::toRetornoLiquidado, "01", "01"},
  };
  for (const auto& c : casos) {
    // The layout is set on the boleto before each call, and the bank's answer follows it.
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    EXPECT_EQ(Itau().TipoOcorrenciaToCodRemessa(c.tipo), c.cnab240) << ToString(c.tipo);
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    EXPECT_EQ(Itau().TipoOcorrenciaToCodRemessa(c.tipo), c.cnab400) << ToString(c.tipo);
  }
}

// ---------------------------------------------------------------------------
// Occurrence, motive, document-kind and liquidation tables

TEST_F(ItauTest, OcorrenciasDeRetorno) {
  struct Caso {
    int codigo;
    TO cnab400;
    TO cnab240;
  };
  // The mapping depends on the layout: 7, 59 and 76 have a type only in CNAB 400, and 94 only in
  // CNAB 240.
  const Caso casos[] = {
      {2, TO::toRetornoRegistroConfirmado, TO::toRetornoRegistroConfirmado},
      {6, TO::toRetornoLiquidado, TO::toRetornoLiquidado},
      {7, TO::toRetornoLiquidadoParcialmente, TO::toRetornoOutrasOcorrencias},
      {25, TO::toRetornoAlegacaoDoSacado, TO::toRetornoAlegacaoDoSacado},
      {59, TO::toRetornoBaixaCreditoCCAtravesSispag, TO::toRetornoOutrasOcorrencias},
      {76, TO::toRetornoChequeCompensado, TO::toRetornoOutrasOcorrencias},
      {93, TO::toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao,
       TO::toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao},
      {94, TO::toRetornoOutrasOcorrencias, TO::toRetornoConfirmaRecebimentoInstrucaoNaoNegativar},
      // Codes without a type of their own, and codes outside the table.
      {1, TO::toRetornoOutrasOcorrencias, TO::toRetornoOutrasOcorrencias},
      {22, TO::toRetornoOutrasOcorrencias, TO::toRetornoOutrasOcorrencias},
      {84, TO::toRetornoOutrasOcorrencias, TO::toRetornoOutrasOcorrencias},
      {0, TO::toRetornoOutrasOcorrencias, TO::toRetornoOutrasOcorrencias},
      {99, TO::toRetornoOutrasOcorrencias, TO::toRetornoOutrasOcorrencias},
  };
  for (const auto& c : casos) {
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    EXPECT_EQ(Itau().CodOcorrenciaToTipo(c.codigo), c.cnab400) << c.codigo << " CNAB 400";
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    EXPECT_EQ(Itau().CodOcorrenciaToTipo(c.codigo), c.cnab240) << c.codigo << " CNAB 240";
  }
}

TEST_F(ItauTest, TabelaDeOcorrenciasUmParaUmNasDuasDirecoes) {
  // Every code 0..99 that gives a type of its own gives the code back, and
  // its text starts with the code: 72 codes of both layouts, 9 of CNAB 400
  // only, 1 of CNAB 240 only.
  const struct {
    TBolLayoutRemessa layout;
    int esperados;
  } layouts[] = {{TBolLayoutRemessa::c400, 81}, {TBolLayoutRemessa::c240, 73}};
  for (const auto& l : layouts) {
    boleto.LayoutRemessa = l.layout;
    int comTipo = 0;
    for (int codigo = 0; codigo <= 99; ++codigo) {
      const TO tipo = Itau().CodOcorrenciaToTipo(codigo);
      if (tipo == TO::toRetornoOutrasOcorrencias) continue;
      ++comTipo;
      std::string cod = std::to_string(codigo);
      // The code is zero-padded to two digits, so 6 is checked as 06 and its text must begin with
      // "06-".
      cod.insert(0, 2 - cod.size(), '0');
      EXPECT_EQ(Itau().TipoOcorrenciaToCod(tipo), cod) << ToString(tipo);
      EXPECT_EQ(Itau().TipoOcorrenciaToDescricao(tipo).substr(0, 3), cod + "-") << ToString(tipo);
    }
    EXPECT_EQ(comTipo, l.esperados) << ToString(l.layout);
  }
}

TEST_F(ItauTest, DescricaoECodigoDasOcorrencias) {
  struct Caso {
    TBolLayoutRemessa layout;
    TO tipo;
    const char* codigo;
    const char* descricao;
  };
  // A type the current layout does not list, even a remittance type, answers 02 and the text of
  // 02, just as toRetornoOutrasOcorrencias does.
  const Caso casos[] = {
      {TBolLayoutRemessa::c400, TO::toRetornoLiquidado, "06", "06-Liquidação Normal"},
      {TBolLayoutRemessa::c240, TO::toRetornoLiquidado, "06", "06-Liquidação Normal"},
      {TBolLayoutRemessa::c400, TO::toRetornoLiquidadoParcialmente, "07",
       "07-Liquidação Parcial – Cobrança Inteligente"},
      {TBolLayoutRemessa::c240, TO::toRetornoLiquidadoParcialmente, "02", "02-Entrada Confirmada"},
      {TBolLayoutRemessa::c240, TO::toRetornoConfirmaRecebimentoInstrucaoNaoNegativar, "94",
       "94-Confirma Recebimento de Instrução de não Negativar"},
      {TBolLayoutRemessa::c400, TO::toRetornoConfirmaRecebimentoInstrucaoNaoNegativar, "02",
       "02-Entrada Confirmada"},
      {TBolLayoutRemessa::c400, TO::toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"},
      {TBolLayoutRemessa::c400, TO::toRemessaRegistrar, "02", "02-Entrada Confirmada"},
      {TBolLayoutRemessa::c400, TO::toRetornoAlteracaoDadosNovaEntrada, "04",
       "04-Alteração de Dados - Nova Entrada ou Alteração/Exclusão de Dados Acatada"},
      {TBolLayoutRemessa::c400, TO::toRetornoConfirmacaoEntradaCobrancaSimples, "73",
       "73-Confirmação de Entrada na Cobrança Simples – Entrada não Aceita na Cobrança Contratual"},
      {TBolLayoutRemessa::c240, TO::toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa, "83",
       "83-Confirmação de Exclusão de Entrada em Negativação Expressa Por Liquidação – Tarifa"},
      {TBolLayoutRemessa::c400, TO::toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica, "85",
       "85-Tarifa Por Boleto (Até 03 Envios) Cobrança Ativa Eletrônica"},
  };
  for (const auto& c : casos) {
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(Itau().TipoOcorrenciaToCod(c.tipo), c.codigo) << ToString(c.tipo);
    EXPECT_EQ(Itau().TipoOcorrenciaToDescricao(c.tipo), c.descricao) << ToString(c.tipo);
  }
  // The title's occurrence reads its code and text through the layout.
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  TBolTitulo& t = Titulo("109", "1");
  t.OcorrenciaOriginal.Tipo = TO::toRetornoBaixaSimples;
  EXPECT_EQ(t.OcorrenciaOriginal.CodigoBanco(), "09");
  EXPECT_EQ(t.OcorrenciaOriginal.Descricao(), "09-Baixa Simples");
}

TEST_F(ItauTest, MotivosDeRejeicao) {
  struct Caso {
    TO tipo;
    int motivo;
    const char* texto;
  };
  // Motive texts are keyed by occurrence type and motive, and several groups, such as alegações,
  // use four-digit motives.
  const Caso casos[] = {
      {TO::toRetornoAlegacaoDoSacado, 1313, "SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"},
      {TO::toRetornoAlegacaoDoSacado, 1339, "NÃO RECEBEU A MERCADORIA"},
      {TO::toRetornoAlegacaoDoSacado, 1461, "QUE PAGARÁ O TÍTULO EM:"},
      {TO::toRetornoAlegacaoDoSacado, 1842, "BOLETO DDA, DIVIDA NÃO RECONHECIDA PELO PAGADOR"},
      {TO::toRetornoAlteracaoDadosRejeitados, 5, "DATA DE VENCIMENTO INVÁLIDA OU COM O MESMO CONTEÚDO"},
      {TO::toRetornoAlteracaoDadosRejeitados, 61,
       "TÍTULO JÁ BAIXADO OU LIQUIDADO OU NÃO EXISTE TÍTULO CORRESPONDENTE NO SISTEMA"},
      {TO::toRetornoBaixaRejeitada, 5, "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
      {TO::toRetornoChequeDevolvido, 11,
       "CHEQUE SEM FUNDOS - PRIMEIRA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
      {TO::toRetornoCobrancaContratual, 42, "CONFIRMA RECEBIMENTO DE INSTRUÇÃO – PENDENTE DE ANÁLISE"},
      {TO::toRetornoRegistroRecusado, 14,
       "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
      {TO::toRetornoEntradaRejeitadaCarne, 14,
       "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
      {TO::toRetornoRegistroRecusado, 92, "DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"},
      {TO::toRetornoEntradaRejeitadaCarne, 92, "DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"},
      {TO::toRetornoInstrucaoCancelada, 1156, "NÃO PROTESTAR"},
      {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3129, "TITULO NAO ENVIADO A CARTORIO"},
      {TO::toRetornoInstrucaoRejeitada, 21, "TÍTULO NÃO REGISTRADO NO SISTEMA"},
      {TO::toRetornoRegistroConfirmado, 1, "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
      {TO::toRetornoInstrucaoNegativacaoExpressaRejeitada, 6007, "INCLUSÃO BLOQUEADA FACE A DETERMINAÇÃO JUDICIAL"},
      {TO::toRetornoNegativacaoExpressaInformacional, 6478, "AR - ENTREGUE COM SUCESSO"},
      // Motives without a text of their own.
      {TO::toRetornoInstrucaoRejeitada, 7, "07 - Outros Motivos"},
      {TO::toRetornoAlegacaoDoSacado, 1234, "1234 - Outros Motivos"},
      {TO::toRetornoLiquidado, 5, "05 - Outros Motivos"},
      {TO::toRetornoLiquidado, 0, "00 - Outros Motivos"},
      {TO::toRetornoRegistroConfirmado, 21, "21 - Outros Motivos"},
  };
  // A motive with no text of its own is written at least two digits wide, followed by " - Outros
  // Motivos": 0 becomes "00", and 1234 stays "1234".
  for (const auto& c : casos)
    EXPECT_EQ(Itau().CodMotivoRejeicaoToDescricao(c.tipo, c.motivo), c.texto) << ToString(c.tipo) << " " << c.motivo;
  // Refused entries and refused carnê entries share one table; motive 3 checks this for a code not
  // listed above.
  EXPECT_EQ(Itau().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 3),
            Itau().CodMotivoRejeicaoToDescricao(TO::toRetornoEntradaRejeitadaCarne, 3));
}

TEST(ItauTabelas, EspecieDoRetorno) {
  struct Caso {
    int codigo;
    const char* especie;
  };
  // 0 gives 99, while 10, 12, 18, 99 and -1 give DV.
  const Caso casos[] = {{0, "99"},  {1, "DM"},  {2, "NP"},  {3, "NS"},  {4, "ME"},  {5, "RC"},  {6, "CT"},
                        {7, "CS"},  {8, "DS"},  {9, "LC"},  {10, "DV"}, {12, "DV"}, {13, "ND"}, {15, "DD"},
                        {16, "EC"}, {17, "PS"}, {18, "DV"}, {99, "DV"}, {-1, "DV"}};
  // A static member, called without a boleto or bank instance.
  for (const auto& c : casos) EXPECT_EQ(TBolBancoItau::CodEspecieToEspecieDoc(c.codigo), c.especie) << c.codigo;
}

TEST(ItauTabelas, CanalDeLiquidacao) {
  struct Caso {
    const char* codigo;
    const char* texto;
  };
  // Codes are matched without regard to case or surrounding spaces, and unknown or empty codes
  // give an empty text.
  const Caso casos[] = {
      {"AA", "CAIXA ELETRÔNICO BANCO ITAÚ"},
      {"b1", "OUTROS BANCOS – PELO CÓDIGO DE BARRAS"},
      {" B7 ", "OUTROS BANCOS – ARQUIVO ELETRÔNICO"},
      {"CC", "AGÊNCIA ITAÚ – COM CHEQUE DE OUTRO BANCO ou (CHEQUE ITAÚ)"},
      {"Q0", "AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA INDICADA"},
      {"ST", "PAGAMENTO VIA SELTEC"},
      {"ZZ", ""},
      {"", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TBolBancoItau::CodigoLiquidacao_Descricao(c.codigo), c.texto) << "\"" << c.codigo << "\"";
}

}  // namespace
