// The settlement of paid occurrences on the ERP test database: receivables,
// receipts, batches and ledger postings exact to the cent; the rules that
// decide batches, discounted receivables, the Itaú interest and the mean
// dates.
#include <gtest/gtest.h>

#include "data/uClasses.h"
#include "returns/BaixaRetorno.h"
#include "tests/returns/RetornoTeste.h"

namespace {

using bol::Money;
using retornoteste::Linhas;
using retornoteste::M;
using retornoteste::Valor;

// The fixed "today" of every settlement: it is what the receipts' DATAMOVTO_RB, the batch's
// DATA_BX and DTBXDUP_BX and the posting's EMISSAO_LA are expected to hold, and the mean date a
// batch gets when nothing weighs on it.
const QDate kHoje(2024, 3, 18);

// A Banco do Brasil account with the CNAB240 return layout, not discounted and without the
// interest added to the paid value; COD_CO "BB01" is what the postings carry as CONTA_LA and
// TPBAIXAINTEG_CC "BCO" what the batch carries as TIPO_BAIXA_BX.
TContaCobranca ContaBB() {
  TContaCobranca c;
  c.COD_CC = 1;
  c.TIPO_CONFIG_CC = 1;
  c.SOMAR_JUROS_PAGO_RET = "N";
  c.DESCONTADA_CC = "N";
  c.LAYOUT_RETORNO_CC = "CNAB240";
  c.FILIAL_CO = 1;
  c.COD_CO = "BB01";
  c.BANCO_CO = "001";
  c.TPBAIXAINTEG_CC = "BCO";
  return c;
}

// The user lands in USUARIO_BX and USUARIO_AU; every other option keeps its default, so batches
// are not split per credit date unless a test sets it.
TOpcoesBaixa Opcoes() {
  TOpcoesBaixa o;
  o.Usuario = "ANA";
  o.Hoje = kHoje;
  return o;
}

// A paid occurrence whose occurrence date is the day before the credit: with a credit on 15/03 the
// expected rows show 2024-03-14 as DTQUITACAO_DP and DATAPAGTO_RB, and the credit date as
// DTBAIXA_DP and DATACREDITO_RB.
TOcorrenciaBaixa Paga(const char* valorPago, const QDate& credito, const QDate& vencimento) {
  TOcorrenciaBaixa oc;
  oc.Banco = "001";
  oc.Carteira = "17";
  oc.Filial = 1;
  oc.Pagamento = true;
  oc.DataOcorrencia = credito.addDays(-1);
  oc.DataCredito = credito;
  oc.DataCreditoGravar = credito;
  oc.DataVencimento = vencimento;
  oc.STATUS = "A";
  oc.ValorPago = M(valorPago);
  return oc;
}

// A resolved control number: `id` is the ID_DP of the receivable settled and `remessa` its
// remittance; the number, order "A" and branch 1 come back as NUMDUP_RB, ORDDUP_RB and
// FILIALDUP_RB.
TNumeroControle Controle(const char* num, int id, int remessa) {
  TNumeroControle nc;
  nc.Num = num;
  nc.Ord = "A";
  nc.Filial = 1;
  nc.ID = id;
  nc.Remessa = remessa;
  return nc;
}

// Each test gets its own test database with the batch generator at 122, so the first batch written
// is number 123.
class BaixaRetorno : public ::testing::Test {
 protected:
  void SetUp() override {
    retornoteste::CompletarErp(db_);
    con_ = db_.Connect();
  }
  testdb::TestDatabase db_;
  QSqlDatabase con_;
};

// Two payments of one branch and credit date: both receivables settled with
// their receipts, one batch with the totals, one posting with the sum, and
// the audit rows of the settlement. The discount and abatement the file
// states are the ones booked, once, on the receipt and in the totals alike:
// not added to those the remittance registered, and the receivable's open
// abatement closed. Banco do Brasil's other credits are its fine, which the
// import also put among the other expenses: booked there once.
TEST_F(BaixaRetorno, SettlesReceivablesIntoOneBatchAndOnePosting) {
  // Values registered on receivable 8 before the payment; the expected row shows ABATIMENTO_DP,
  // VRDESCTO_DP and VRACRESCIMO_DP at 0 afterwards, VRACRESCIMO_DP's 2 in TOTAL_VRACRES_DP and the
  // discount of 3 on the receipt as VRDESCTO_DP_RB.
  db_.Exec(
      "UPDATE DUPLICATAS SET ABATIMENTO_DP = 5, VRACRESCIMO_DP = 2, VRDESCTO_DP = 3, "
      "VRCOMIS_ITEM_DP = 1.2345, VRMARKETING_DP = 4.5, TOTALDESCTO_DP = NULL WHERE ID_DP = 8");
  // The remittance's own discount and abatement; the totals expected below hold the file's 0.50
  // and 0.10 only, never these added to them.
  db_.Exec("UPDATE REMESSA_COBRANCA_DUPL SET VALOR_DESCTO_RD = 1.10, VALOR_ABAT_RD = 0.40 WHERE COD_RD = 1");

  TBaixaRetorno baixa(con_, ContaBB(), Opcoes());
  // The commission base of this receipt is the paid value less the interest and the other
  // expenses: 346.90 - 1.23 - 2.00 = 343.67.
  TOcorrenciaBaixa a = Paga("346.90", QDate(2024, 3, 15), QDate(2024, 3, 15));
  a.ValorJurosPago = M("1.23");
  a.ValorDesconto = M("0.50");
  a.ValorAbatimento = M("0.10");
  a.ValorMultaPaga = M("0.30");
  a.ValorOutrasDespesas = M("2.00");
  a.ValorOutrosCreditos = M("0.30");
  baixa.LiquidarOcorrencia(a, Controle("000090", 8, 1));
  baixa.LiquidarOcorrencia(Paga("640.00", QDate(2024, 3, 15), QDate(2024, 3, 20)), Controle("000091", 9, 1));
  // One paid occurrence is enough for the run to count as a payment.
  ASSERT_TRUE(baixa.Pagamento());
  // Called once after all occurrences: the batch's total is the sum of both, 346.90 + 640.00 =
  // 986.90, in TOTREC_BX, CREDLANCTO_BX and the single posting.
  baixa.GravarBaixas();

  EXPECT_EQ(Linhas(con_,
                   "SELECT ID_DP, STATUS_DP, DTQUITACAO_DP, DTBAIXA_DP, DESCONTADA_DP, VRDESCTO_DP, "
                   "ABATIMENTO_DP, TOTALABAT_DP, VRACRESCIMO_DP, TOTAL_VRACRES_DP, TOTALDESCTO_DP, "
                   "TOTALDESPE_DP, TOTALJUROS_DP, TOTALPAGO_DP FROM DUPLICATAS WHERE ID_DP IN (8, 9) "
                   "ORDER BY ID_DP"),
            QStringList({"8|Q|2024-03-14|2024-03-15|N|0|0|0.1|0|2|0.5|2|1.23|346.9",
                         "9|Q|2024-03-14|2024-03-15|N|0|0|0|0|0|0|0|0|640"}));
  EXPECT_EQ(Linhas(con_,
                   "SELECT NUMDUP_RB, ORDDUP_RB, FILIALDUP_RB, VALORPAGO_RB, JUROS_RB, DESCONTO_RB, "
                   "DESPESA_RB, ABATIMENTO_RB, DATAPAGTO_RB, DATAMOVTO_RB, DATACREDITO_RB, ADDLANCTO_RB, "
                   "CODRECEBTO_RB, CODBXIN_RB, BASECOMIS_RB, VRCOMIS_ITEM_RB, ID_DUPLICATAS_RB, "
                   "VRDESCTO_DP_RB, VRMARKETING_RB FROM RECEBTO ORDER BY ID_DUPLICATAS_RB"),
            QStringList({"000090|A|1|346.9|1.23|0.5|2|0.1|2024-03-14|2024-03-18|2024-03-15|N|0|123|343.67|"
                         "1.2345|8|3|4.5",
                         "000091|A|1|640|0|0|0|0|2024-03-14|2024-03-18|2024-03-15|N|0|123|640|0|9|0|0"}));
  // Mean due date: 15th + 5 x 640 / 986.90 = 15th + 3.24 days.
  EXPECT_EQ(Linhas(con_,
                   "SELECT NUM_BX, DATA_BX, DTBXDUP_BX, TPBAIXA_BX, FILIAL_BX, TOTREC_BX, CREDLANCTO_BX, "
                   "TOTDESCONTADAS_BX, STATUS_BX, OBS_BX, TIPO_BAIXA_BX, USUARIO_BX, VENCMED_BX, "
                   "VENCMEDDP_BX, IIF(DT_DIGIT_BX IS NULL, 'sem', 'com') FROM BXINTEG"),
            QStringList({"123|2024-03-18|2024-03-18|R|1|986.9|986.9|0|A|BAIXA AUTOMATICA ATRAVES ARQUIVO "
                         "RETORNO|BCO|ANA|2024-03-15|2024-03-18|com"}));
  // The posting is dated on the credit date, carries the batch number as its document and batch
  // code, and is a credit ("C") of the account's COD_CO.
  EXPECT_EQ(Linhas(con_,
                   "SELECT DATA_LA, DOCTO_LA, HPADRAO_LA, HIST_LA, EMISSAO_LA, VALOR_LA, FILIAL_LA, "
                   "CONTA_LA, CODBXIN_LA, CRIADOBXINTEG_LA, DEBCRED_LA FROM LANCTO"),
            QStringList({"2024-03-15|123|60|BAIXA AUTOMATICA ATRAVES ARQUIVO RETORNO|2024-03-18|986.9|1|BB01|"
                         "123|S|C"}));
  // The audit rows of receivable 8 in insertion order: the two dates written as dd/MM/yyyy text
  // from NULL, then the status from A to Q.
  EXPECT_EQ(Linhas(con_,
                   "SELECT CHAVE_AU, ARQ_AU, CAMPO_AU, USUARIO_AU, VRANT_AU, VRATU_AU FROM AUDITORIA "
                   "WHERE CHAVE_AU = '8' ORDER BY ID_AU"),
            QStringList({"8|DUPLICATAS|DTQUITACAO_DP|ANA|<null>|14/03/2024",
                         "8|DUPLICATAS|DTBAIXA_DP|ANA|<null>|15/03/2024", "8|DUPLICATAS|STATUS_DP|ANA|A|Q"}));
}

// A batch per credit date when the account asks for it, in the order in
// which each date was first met; postings per branch and date.
TEST_F(BaixaRetorno, OneBatchPerCreditDate) {
  TOpcoesBaixa opcoes = Opcoes();
  // The option is the text "S", not a boolean.
  opcoes.BaixaDiferenteDataCredito = "S";
  TBaixaRetorno baixa(con_, ContaBB(), opcoes);
  // The 16th is met first, so it gets batch 123 and the 15th batch 124; batch 123 sums 100.00 +
  // 20.00 + 0.99 = 120.99.
  baixa.LiquidarOcorrencia(Paga("100.00", QDate(2024, 3, 16), QDate(2024, 3, 1)), Controle("000101", 1, 0));
  baixa.LiquidarOcorrencia(Paga("50.01", QDate(2024, 3, 15), QDate(2024, 3, 1)), Controle("000102", 3, 0));
  TOcorrenciaBaixa outraFilial = Paga("20.00", QDate(2024, 3, 16), QDate(2024, 3, 1));
  outraFilial.Filial = 2;
  baixa.LiquidarOcorrencia(outraFilial, Controle("000103", 4, 0));
  baixa.LiquidarOcorrencia(Paga("0.99", QDate(2024, 3, 16), QDate(2024, 3, 1)), Controle("000106", 7, 0));
  baixa.GravarBaixas();

  ASSERT_EQ(baixa.Baixas().Count(), 2);
  EXPECT_EQ(baixa.Baixas().Items(0).NumBaixa, 123);
  EXPECT_EQ(baixa.Baixas().Items(1).NumBaixa, 124);
  // Each batch's mean date is its only credit date.
  EXPECT_EQ(Linhas(con_, "SELECT NUM_BX, TOTREC_BX, CREDLANCTO_BX, VENCMED_BX FROM BXINTEG ORDER BY NUM_BX"),
            QStringList({"123|120.99|120.99|2024-03-16", "124|50.01|50.01|2024-03-15"}));
  // Postings split by branch and date: branch 1 on the 16th is 100.00 + 0.99 = 100.99, and branch
  // 2's 20.00 keeps batch 123 though it is a posting of its own.
  EXPECT_EQ(
      Linhas(con_,
             "SELECT FILIAL_LA, DATA_LA, VALOR_LA, CODBXIN_LA, DOCTO_LA FROM LANCTO ORDER BY "
             "CODLANCTO_LA"),
      QStringList({"1|2024-03-16|100.99|123|123", "1|2024-03-15|50.01|124|124", "2|2024-03-16|20|123|123"}));
  EXPECT_EQ(Linhas(con_, "SELECT ID_DUPLICATAS_RB, CODBXIN_RB FROM RECEBTO ORDER BY ID_DUPLICATAS_RB"),
            QStringList({"1|123", "3|124", "4|123", "7|123"}));
}

// Without per-date batches, one batch serves every credit date, and the
// postings still split by branch and date.
TEST_F(BaixaRetorno, OneBatchForTheRunWhenNotPerDate) {
  // Three credit dates, all of branch 1: one batch 123 with three postings, one per date.
  TBaixaRetorno baixa(con_, ContaBB(), Opcoes());
  baixa.LiquidarOcorrencia(Paga("10.00", QDate(2024, 3, 10), QDate(2024, 3, 1)), Controle("000101", 1, 0));
  baixa.LiquidarOcorrencia(Paga("10.00", QDate(2024, 3, 12), QDate(2024, 3, 1)), Controle("000102", 3, 0));
  baixa.LiquidarOcorrencia(Paga("20.00", QDate(2024, 3, 13), QDate(2024, 3, 1)), Controle("000103", 4, 0));
  baixa.GravarBaixas();
  // Mean credit date: 10th + (0 x 10 + 2 x 10 + 3 x 20) / 40 = 10th + 2.
  EXPECT_EQ(Linhas(con_, "SELECT NUM_BX, TOTREC_BX, VENCMED_BX FROM BXINTEG"),
            QStringList({"123|40|2024-03-12"}));
  // All three postings point at the same batch 123.
  EXPECT_EQ(Valor(con_, "SELECT COUNT(*), MIN(CODBXIN_LA), MAX(CODBXIN_LA) FROM LANCTO"), "3|123|123");
}

// Bank 341 without SOMAR_JUROS_PAGO_RET: the interest joins the receipt, the
// batch and the posting, but not the receivable's total nor the commission
// base.
TEST_F(BaixaRetorno, ItauInterestRule) {
  struct Caso {
    const char* somarJuros;
    const char* valorPagoRb;
    const char* baseComis;
    const char* totrec;
  };
  // Paid 100.00 with 1.50 interest and 2.00 expenses: with "N" the receipt is 100 + 1.50 = 101.5
  // and the commission base 100; with "S" the receipt is 100 and the base 100 - 1.50 - 2.00 =
  // 96.5; the receivable's total is 100 in both.
  const Caso casos[] = {{"N", "101.5", "100", "101.5"}, {"S", "100", "96.5", "100"}};
  for (const Caso& c : casos) {
    // A new database per case, so the rows of one case are never counted in the next and each
    // batch is again 123.
    testdb::TestDatabase db;
    retornoteste::CompletarErp(db);
    QSqlDatabase con = db.Connect();
    TContaCobranca conta = ContaBB();
    conta.SOMAR_JUROS_PAGO_RET = c.somarJuros;
    TBaixaRetorno baixa(con, conta, Opcoes());
    TOcorrenciaBaixa oc = Paga("100.00", QDate(2024, 3, 15), QDate(2024, 3, 15));
    oc.Banco = "341";
    oc.Carteira = "109";
    oc.ValorJurosPago = M("1.50");
    oc.ValorOutrasDespesas = M("2.00");
    baixa.LiquidarOcorrencia(oc, Controle("000101", 1, 0));
    baixa.GravarBaixas();
    EXPECT_EQ(Valor(con, "SELECT VALORPAGO_RB, BASECOMIS_RB FROM RECEBTO"),
              QString("%1|%2").arg(c.valorPagoRb, c.baseComis))
        << c.somarJuros;
    EXPECT_EQ(Valor(con, "SELECT TOTALPAGO_DP, DESCONTADA_DP FROM DUPLICATAS WHERE ID_DP = 1"), "100|N")
        << c.somarJuros;
    EXPECT_EQ(Valor(con, "SELECT TOTREC_BX, CREDLANCTO_BX FROM BXINTEG"), QString("%1|%1").arg(c.totrec))
        << c.somarJuros;
    EXPECT_EQ(Valor(con, "SELECT VALOR_LA FROM LANCTO"), c.totrec) << c.somarJuros;
  }
}

// A discounted receivable: its value goes to the discounted total, and its
// posting depends on the two TESSALY parameters.
TEST_F(BaixaRetorno, DiscountedReceivablePostings) {
  struct Caso {
    bool gerar;
    bool vrPag;
    QStringList lancto;
    const char* vencMed;
  };
  // The credited posting is always 0 for a discounted receivable and its 200 goes to
  // TOTDESCONTADAS_BX; a posting exists only when generation is on, holding the paid value only
  // with the second parameter.
  const Caso casos[] = {
      {false, false, {}, "2024-03-18"},    // no posting: the mean date is today
      {true, false, {"0"}, "2024-03-18"},  // a posting of 0 weighs nothing
      {true, true, {"200"}, "2024-03-15"},
  };
  for (const Caso& c : casos) {
    testdb::TestDatabase db;
    retornoteste::CompletarErp(db);
    QSqlDatabase con = db.Connect();
    TContaCobranca conta = ContaBB();
    conta.DESCONTADA_CC = "S";
    TOpcoesBaixa opcoes = Opcoes();
    opcoes.GerarLanctoDescontadas = c.gerar;
    opcoes.GerarLanctoDescontadasVrPag = c.vrPag;
    TBaixaRetorno baixa(con, conta, opcoes);
    baixa.LiquidarOcorrencia(Paga("200.00", QDate(2024, 3, 15), QDate(2024, 3, 15)),
                             Controle("000101", 1, 0));
    baixa.GravarBaixas();
    const QString caso = QString("gerar %1 vrpag %2").arg(c.gerar).arg(c.vrPag);
    EXPECT_EQ(Valor(con, "SELECT DESCONTADA_DP FROM DUPLICATAS WHERE ID_DP = 1"), "S") << caso.toStdString();
    EXPECT_EQ(Valor(con, "SELECT TOTREC_BX, CREDLANCTO_BX, TOTDESCONTADAS_BX, VENCMED_BX FROM BXINTEG"),
              QString("200|0|200|%1").arg(c.vencMed))
        << caso.toStdString();
    EXPECT_EQ(Linhas(con, "SELECT VALOR_LA FROM LANCTO"), c.lancto) << caso.toStdString();
  }
}

// A payment whose receivable is not identified is never dropped silently:
// settling it fails, so that the run is rolled back and told to the user;
// nothing was written for it.
TEST_F(BaixaRetorno, PaymentWithoutReceivableFails) {
  // Only number and order are set; the rest keeps its defaults, which leave the receivable
  // unidentified.
  TBaixaRetorno baixa(con_, ContaBB(), Opcoes());
  TNumeroControle nenhum;
  nenhum.Num = "000101";
  nenhum.Ord = "A";
  try {
    baixa.LiquidarOcorrencia(Paga("10.00", QDate(2024, 3, 15), QDate(2024, 3, 15)), nenhum);
    ADD_FAILURE() << "a payment without receivable was accepted";
  } catch (const EDatabaseError& e) {
    // The message names the receivable by its number and order as "Num/Ord".
    EXPECT_EQ(e.Message(),
              "O pagamento da duplicata 000101/A não tem a duplicata identificada; o retorno não foi processado.");
  }
  // The failed occurrence does not count as a payment of the run.
  EXPECT_FALSE(baixa.Pagamento());
  // RDB$DATABASE has one row, so the four subquery counts come back as a single line.
  EXPECT_EQ(Valor(con_,
                  "SELECT (SELECT COUNT(*) FROM RECEBTO), (SELECT COUNT(*) FROM BXINTEG), "
                  "(SELECT COUNT(*) FROM LANCTO), (SELECT COUNT(*) FROM AUDITORIA) FROM RDB$DATABASE"),
            "0|0|0|0");
}

// Whether a paid occurrence is a discounted receivable, decided by bank, portfolio, billing type,
// return layout, payment, credit date and the account's flag.
TEST(BaixaRetornoRegras, DuplicataDescontada) {
  struct Caso {
    const char* nome;
    const char* banco;
    const char* carteira;
    int tipoCobranca;
    const char* layout;
    bool pagamento;
    bool semCredito;
    const char* descontadaConta;
    bool esperado;
  };
  // The portfolio is compared as text: Bradesco's "028" is discounted, "28" is not; an account
  // flag of "S" or empty makes any occurrence discounted.
  const Caso casos[] = {
      {"BB CBR643 type 4", "001", "17", 4, "CBR643", true, false, "N", true},
      {"BB CBR643 type 1", "001", "17", 1, "CBR643", true, false, "N", false},
      {"BB other layout type 4", "001", "17", 4, "CNAB240", true, false, "N", false},
      {"BB carteira 4", "001", "4", 0, "CNAB240", true, false, "N", true},
      {"Santander carteira 4", "033", "4", 0, "", true, false, "N", true},
      {"Caixa carteira 4", "104", "4", 0, "", true, false, "N", true},
      {"Sicoob carteira 4", "756", "4", 0, "", true, false, "N", true},
      {"Bradesco carteira 4", "237", "4", 0, "", true, false, "N", false},
      {"Bradesco carteira 028", "237", "028", 0, "", true, false, "N", true},
      {"Bradesco carteira 28", "237", "28", 0, "", true, false, "N", false},
      {"Itaú carteira 358", "341", "358", 0, "", false, false, "N", true},
      {"Itaú paid without credit date", "341", "109", 0, "", true, true, "N", true},
      {"Itaú not paid without credit date", "341", "109", 0, "", false, true, "N", false},
      {"Itaú paid with credit date", "341", "109", 0, "", true, false, "N", false},
      {"account discounted", "237", "09", 0, "", true, false, "S", true},
      {"account flag empty", "237", "09", 0, "", true, false, "", true},
  };
  for (const Caso& c : casos) {
    TOcorrenciaBaixa oc;
    oc.Banco = c.banco;
    oc.Carteira = c.carteira;
    oc.TipoCobranca = c.tipoCobranca;
    oc.Pagamento = c.pagamento;
    // Without a credit date the field stays unset, which for Itaú portfolio 109 makes a paid
    // occurrence discounted.
    if (!c.semCredito) oc.DataCreditoGravar = QDate(2024, 3, 15);
    // The account's other fields keep their defaults; only layout and flag vary.
    TContaCobranca conta;
    conta.LAYOUT_RETORNO_CC = c.layout;
    conta.DESCONTADA_CC = c.descontadaConta;
    EXPECT_EQ(DuplicataDescontada(oc, conta), c.esperado) << c.nome;
  }
}

// The mean date of a batch: the earliest date of its items plus the days to each weighted by
// value, divided by the total and cut to whole days.
TEST(BaixaRetornoRegras, VencMed) {
  struct Item {
    int dia;
    const char* valor;
    int baixa;
  };
  struct Caso {
    const char* nome;
    std::vector<Item> itens;
    QDate esperado;
  };
  // Traced: 10th, 12th, 13th weighing 100, 100, 200 give (0 + 200 + 600) / 400 = 2, the 12th; days
  // 1 and 4 weighing 1 and 29 give 87 / 30 = 2.9, cut to 2, the 3rd; the 20th and the 5th weighing
  // 10 each give 150 / 20 = 7.5 from the 5th, so the 12th.
  const Caso casos[] = {
      {"weighted 2.x days", {{10, "100", 1}, {12, "100", 1}, {13, "200", 1}}, QDate(2024, 3, 12)},
      {"2.9 days cut to 2", {{1, "1", 1}, {4, "29", 1}}, QDate(2024, 3, 3)},
      {"earliest found after a later one", {{20, "10", 1}, {5, "10", 1}}, QDate(2024, 3, 12)},
      {"other batches ignored", {{10, "100", 1}, {30, "1000", 2}}, QDate(2024, 3, 10)},
      {"no item of the batch: today", {{10, "100", 2}}, kHoje},
      {"values summing to zero: today", {{10, "0", 1}}, kHoje},
      {"exact to the ten-thousandth", {{1, "0.0001", 1}, {3, "0.0001", 1}}, QDate(2024, 3, 2)},
  };
  for (const Caso& c : casos) {
    TLancamentos l;
    int filial = 0;
    // Each item is on a branch of its own, so a batch's items span branches; the second argument
    // is the batch number the item belongs to.
    for (const Item& i : c.itens) l.AddValue(++filial, i.baixa, M(i.valor), QDate(2024, 3, i.dia));
    // Only batch 1's items weigh; with none, or a total of zero, the result is the date passed as
    // today.
    EXPECT_EQ(VencMed(l, 1, kHoje), c.esperado) << c.nome;
  }
}

}  // namespace
