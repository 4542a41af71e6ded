#include <gtest/gtest.h>

#include <QDate>

#include "ReportTestSupport.h"
#include "SampleTemplates.h"
#include "boleto/BolData.h"
#include "report/ReportEngine.h"

using report::TReportData;

namespace {

class ReportEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::EnsureApp();
    bol::SetClock(&clock_);
  }
  void TearDown() override { bol::SetClock(nullptr); }
  bol::FixedClock clock_{bol::EncodeDateTime(2025, 5, 6, 14, 30, 0)};
};

TEST_F(ReportEngine, ListWithGroupsAndTotals) {
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  const report::TReportSortedView sorted(&titles, {"Filial", "NumeroDocumento"});
  TReportData data;
  data.AddDataSet("Titulo", &sorted);
  data.SetVariable("NOME_EMPRESA", "Empresa Exemplo Ltda");
  data.SetVariable("MOSTRAR_FIM", true);
  const auto r = report::PrepareReport(report::ParseTemplate(reporttest::kTitlesList), data);
  ASSERT_EQ(r.PageCount(), 1);
  const QStringList expected = {
      "Empresa Exemplo Ltda", "Página 1 de 1", "Sem título",
      "Documento", "Sacado", "Vencimento", "Valor",
      "Filial 1 (2 títulos)",
      "000045", "João da Silva", "28/02/2025", "R$ 1.234,50",
      "000046", "Ana Lima", "01/04/2025", "R$ 99,90",
      "Total da filial 1: R$ 1.334,40",
      "Filial 2 (1 títulos)",
      "000123", "Maria Souza", "10/03/2025", "R$ 1.500,50",
      "Total da filial 2: R$ 1.500,50",
      "Total geral: R$ 2.834,90",
      "Fim do relatório"};
  EXPECT_EQ(r.Texts(0), expected);
  // The group header sits below the column header, the first row below it.
  const auto& items = r.pages[0].items;
  EXPECT_DOUBLE_EQ(items[7].rect.top(), 10 + 12 + 6);
  EXPECT_DOUBLE_EQ(items[8].rect.top(), 10 + 12 + 6 + 6);
}

TEST_F(ReportEngine, RowsFlowOntoNewPagesWithTheHeaderRepeated) {
  report::TReportMemoryDataSet many({"Filial", "NumeroDocumento", "Sacado", "Vencimento", "Valor"});
  for (int i = 0; i < 100; ++i) many.AddRow(QVariantList{1, QString::number(i), "X", QVariant(), 1});
  TReportData data;
  data.AddDataSet("titulo", &many);
  data.SetVariable("nome_empresa", "E");
  data.SetVariable("MOSTRAR_FIM", false);
  const auto r = report::PrepareReport(report::ParseTemplate(reporttest::kTitlesList), data);
  // Body per page: 297 - 20 margins - 12 header - 6 column header = 259 mm: 43 rows of 6 mm.
  ASSERT_EQ(r.PageCount(), 3);
  for (int p = 0; p < 3; ++p) {
    const QStringList texts = r.Texts(p);
    EXPECT_EQ(texts[1], QString("Página %1 de 3").arg(p + 1));
    EXPECT_EQ(texts[3], "Documento") << p;
  }
  EXPECT_FALSE(r.Texts(2).contains("Fim do relatório"));
  EXPECT_TRUE(r.Texts(2).contains("Total geral: R$ 100,00"));
}

TEST_F(ReportEngine, OneRowDatasetsAndPageBreakPerRow) {
  report::TReportMemoryDataSet banco({"Numero", "Digito"});
  banco.AddRow(QVariantList{"001", "9"});
  report::TReportMemoryDataSet cedente({"Nome"});
  cedente.AddRow(QVariantList{"Empresa Exemplo Ltda"});
  report::TReportMemoryDataSet titulo({"LinhaDigitavel", "CodBarras", "ValorDocumento", "Vencimento", "EMV"});
  titulo.AddRow(QVariantList{"00190.00009 01448.160609 06809.350314 3 37370000000100",
                             "00193373700000001000500940144816060680935031", "1.00", QDate(2008, 2, 1), ""});
  titulo.AddRow(QVariantList{"linha 2", "00193373700000001000500940144816060680935031", "2.00", QDate(2008, 2, 2),
                             "PIX"});
  TReportData data;
  data.AddDataSet("Banco", &banco);
  data.AddDataSet("Cedente", &cedente);
  data.AddDataSet("Titulo", &titulo);
  const auto r = report::PrepareReport(report::ParseTemplate(reporttest::kBoletoPage), data);
  ASSERT_EQ(r.PageCount(), 2);
  EXPECT_EQ(r.Texts(0)[0], "001-9");
  EXPECT_EQ(r.Texts(1)[1], "linha 2");
  EXPECT_EQ(r.Texts(1)[3], "Empresa Exemplo Ltda");
  // No logo given and no EMV on the first title: neither is drawn; the
  // barcode keeps the standard's width whatever the template says.
  auto find = [&](int page, const char* name) -> const report::TPreparedItem* {
    for (const auto& i : r.pages[static_cast<size_t>(page)].items) {
      if (i.name == name) return &i;
    }
    return nullptr;
  };
  EXPECT_EQ(find(0, "Logo_1"), nullptr);
  EXPECT_EQ(find(0, "ImgEmvQrcode"), nullptr);
  ASSERT_NE(find(1, "ImgEmvQrcode"), nullptr);
  const auto* bar = find(0, "CodBarras");
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->rect.width(), 102.87, 1e-9);
  EXPECT_DOUBLE_EQ(bar->rect.height(), 13);
}

struct FailureCase {
  const char* name;
  QByteArray band;
  const char* expected;
};

TEST_F(ReportEngine, FailuresNameTheirPlace) {
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  const FailureCase cases[] = {
      {"unknown dataset", R"({"type": "data", "name": "D", "dataset": "Nada"})",
       "Dataset \"Nada\" não encontrado (banda \"D\")."},
      {"unknown field", R"({"type": "title", "name": "T", "objects": [{"name": "Campo", "text": "[Titulo.Nada]"}]})",
       "Campo \"Titulo.Nada\" não encontrado (objeto \"Campo\")."},
      {"unknown variable", R"({"type": "title", "name": "T", "objects": [{"text": "[FALTA]"}]})",
       "Variável \"FALTA\" desconhecida (banda \"T\")."},
      {"odd barcode", R"({"type": "title", "objects": [{"type": "barcode", "name": "B", "value": "[Titulo.Filial]"}]})",
       "Código de barras \"2\": o Intercalado 2 de 5 precisa de um número par de dígitos. (objeto \"B\")"},
  };
  TReportData data;
  data.AddDataSet("Titulo", &titles);
  for (const FailureCase& c : cases) {
    const QByteArray doc = R"({"format": "cobranca-report", "version": 1, "bands": [)" + c.band + "]}";
    try {
      report::PrepareReport(report::ParseTemplate(doc), data);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const report::TReportError& e) {
      EXPECT_EQ(e.Message().toStdString(), c.expected) << c.name;
    }
  }
}

TEST_F(ReportEngine, DateVariablesComeFromTheClock) {
  const QByteArray doc = R"({"format": "cobranca-report", "version": 1, "bands": [
      {"type": "title", "objects": [{"text": "[DATE] [TIME] [NOW|datetime] [[literal]"}]}]})";
  const auto r = report::PrepareReport(report::ParseTemplate(doc), TReportData());
  EXPECT_EQ(r.Texts(0), QStringList{"06/05/2025 14:30:00 06/05/2025 14:30:00 [literal]"});
}

TEST_F(ReportEngine, AutoColumnsListEveryField) {
  report::TReportMemoryDataSet ds({"A", "B"});
  ds.AddRow(QVariantList{"1", "2"});
  const QByteArray doc = R"({"format": "cobranca-report", "version": 1, "bands": [
      {"type": "data", "dataset": "D", "height": 5, "autoColumns": true}]})";
  TReportData data;
  data.AddDataSet("D", &ds);
  const auto r = report::PrepareReport(report::ParseTemplate(doc), data);
  EXPECT_EQ(r.Texts(0), (QStringList{"A", "B", "1", "2"}));
  EXPECT_DOUBLE_EQ(r.pages[0].items[1].rect.left(), 10 + 95);
}

TEST(ReportSortedView, OrdersWithoutTouchingTheSource) {
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  const report::TReportSortedView byDue(&titles, {"vencimento", "Inexistente"});
  ASSERT_EQ(byDue.RowCount(), 3);
  EXPECT_EQ(byDue.Value(0, 1).toString(), "000045");
  EXPECT_EQ(byDue.Value(1, 1).toString(), "000123");
  EXPECT_EQ(byDue.Value(2, 1).toString(), "000046");
  const report::TReportSortedView byBranch(&titles, {"Filial", "Sacado"});
  EXPECT_EQ(byBranch.Value(0, 2).toString(), "Ana Lima");
  EXPECT_EQ(byBranch.Value(1, 2).toString(), "João da Silva");
  EXPECT_EQ(byBranch.Value(2, 2).toString(), "Maria Souza");
  EXPECT_EQ(titles.Value(0, 1).toString(), "000123");
}

}  // namespace
