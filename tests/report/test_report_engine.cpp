/*
 * Checks the report engine end to end: a template parsed by report::ParseTemplate is laid out by
 * report::PrepareReport over a TReportData that holds named datasets, variables and images. Each
 * test then reads the pages' item texts, rectangles and extras. The fixture installs a fixed clock
 * before each test and removes it after, so date variables always give the same text. The cases
 * cover groups and totals, rows flowing over pages, page breaks per row, error messages that name
 * their band or object, one parsed template reused over several runs, and which items count as
 * fixed. The sorted view is tested on its own, without a layout.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDate>
#include <QImage>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "SampleTemplates.h"
#include "boleto/BolData.h"
#include "report/ReportEngine.h"

using report::TReportData;

namespace {

// Every TEST_F here runs with the application ensured and bol's clock pointing at clock_; TearDown
// passes nullptr so that no later test reads a clock that is about to be destroyed.
class ReportEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::EnsureApp();
    // Only the pointer is stored, so clock_ must outlive the run; the reset in TearDown keeps this
    // true.
    bol::SetClock(&clock_);
  }
  void TearDown() override { bol::SetClock(nullptr); }
  // 6 May 2025 at 14:30:00, which the date test expects to see as "06/05/2025 14:30:00".
  bol::FixedClock clock_{bol::EncodeDateTime(2025, 5, 6, 14, 30, 0)};
};

TEST_F(ReportEngine, ListWithGroupsAndTotals) {
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  // Sorting by Filial, then NumeroDocumento, puts branch 1's 000045 and 000046 before branch 2's
  // 000123; the group bands count and sum runs of adjacent rows that share a branch.
  const report::TReportSortedView sorted(&titles, {"Filial", "NumeroDocumento"});
  TReportData data;
  data.AddDataSet("Titulo", &sorted);
  data.SetVariable("NOME_EMPRESA", "Empresa Exemplo Ltda");
  data.SetVariable("MOSTRAR_FIM", true);
  const auto r = report::PrepareReport(report::ParseTemplate(reporttest::kTitlesList), data);
  ASSERT_EQ(r.PageCount(), 1);
  // Texts in layout order: the page header, the column header, and for each branch a header that
  // counts its rows, the rows, and a footer that sums Valor. Then comes the summary with the grand
  // total and, because MOSTRAR_FIM is true, the closing line. Sums: 1.234,50 + 99,90 = 1.334,40,
  // and 1.334,40 + 1.500,50 = 2.834,90.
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
  // items[7] is the first group header: 10 mm top margin + 12 mm page header + 6 mm column header
  // = 28 mm; the first row comes 6 mm further down, at 34 mm.
  EXPECT_DOUBLE_EQ(items[7].rect.top(), 10 + 12 + 6);
  EXPECT_DOUBLE_EQ(items[8].rect.top(), 10 + 12 + 6 + 6);
}

TEST_F(ReportEngine, RowsFlowOntoNewPagesWithTheHeaderRepeated) {
  report::TReportMemoryDataSet many({"Filial", "NumeroDocumento", "Sacado", "Vencimento", "Valor"});
  // All 100 rows are in branch 1 with Valor 1 and no due date, so there is a single group and the
  // grand total is R$ 100,00.
  for (int i = 0; i < 100; ++i) many.AddRow(QVariantList{1, QString::number(i), "X", QVariant(), 1});
  TReportData data;
  // Lower-case names here, against "Titulo" and "NOME_EMPRESA" in the template, still give a full
  // layout.
  data.AddDataSet("titulo", &many);
  data.SetVariable("nome_empresa", "E");
  // False hides the summary's closing line; the last page's texts check this.
  data.SetVariable("MOSTRAR_FIM", false);
  const auto r = report::PrepareReport(report::ParseTemplate(reporttest::kTitlesList), data);
  // Body per page: 297 - 20 margins - 12 header - 6 column header = 259 mm: 43 rows of 6 mm.
  ASSERT_EQ(r.PageCount(), 3);
  // At 43 rows a page, 100 rows fill 43 + 43 + 14, so 3 pages. Each page repeats the page header,
  // whose "de 3" needs the final page count, and the column header at index 3.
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
  // The band breaks the page after each Titulo row, so 2 rows give 2 pages; Banco and Cedente have
  // one row each and are read again on both pages, which is how page 2 shows the Cedente name.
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
  // The second title's EMV is "PIX", which is not empty, so its QR code is drawn on page 2.
  ASSERT_NE(find(1, "ImgEmvQrcode"), nullptr);
  const auto* bar = find(0, "CodBarras");
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->rect.width(), 102.87, 1e-9);
  EXPECT_DOUBLE_EQ(bar->rect.height(), 13);
}

// One failing band: name labels the case, band is the JSON spliced into a document, and expected
// is the exact TReportError message.
struct FailureCase {
  const char* name;
  QByteArray band;
  const char* expected;
};

TEST_F(ReportEngine, FailuresNameTheirPlace) {
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  // The barcode reads Filial from the first source row, branch 2: a single digit, while
  // Interleaved 2 of 5 needs an even count. An object without a name is reported by its band's
  // name, and a named one by its own name.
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
    // Wraps the one band in a minimal document with the format and version header that every
    // template here carries.
    const QByteArray doc = R"({"format": "cobranca-report", "version": 1, "bands": [)" + c.band + "]}";
    try {
      report::PrepareReport(report::ParseTemplate(doc), data);
      // Reached only when PrepareReport returns without throwing.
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
  // [DATE] and [TIME] give the clock's date and time, and [NOW|datetime] gives both. "[[" prints a
  // single "[" and starts no expression, so "literal]" is kept as plain text.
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
  // items[1] is the header "B": the 10 mm margin plus 95 mm, the first column's width when the two
  // fields share the body.
  EXPECT_DOUBLE_EQ(r.pages[0].items[1].rect.left(), 10 + 95);
}

// ---- expressions read once per run, evaluated for every row ----------------

QByteArray Doc(const QByteArray& bands) {
  // Declares EMPRESA with the default "Padrão", which shows wherever the data sets no value for
  // it.
  return R"({"format": "cobranca-report", "version": 1, "variables": {"EMPRESA": "Padrão"}, "bands": [)" + bands +
         "]}";
}

// Same search as the lambda in OneRowDatasetsAndPageBreakPerRow: the first item with that name, or
// nullptr.
const report::TPreparedItem* ItemNamed(const report::TPreparedPage& page, const QString& name) {
  for (const report::TPreparedItem& i : page.items) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

// The expressions are read once, then evaluated for each of the three rows, each on its own page.
// Valor as Money(1050) prints R$ 10,50, the string "7" prints R$ 7,00, and a null value prints
// nothing, which leaves " vence ". An empty Pix makes "![Titulo.Pix]" true and drops the QR item.
TEST_F(ReportEngine, EveryRowReadsItsOwnValues) {
  report::TReportMemoryDataSet banco({"Nome"});
  banco.AddRow(QVariantList{"Banco Exemplo"});
  report::TReportMemoryDataSet titulo({"Doc", "Valor", "Vencimento", "Codigo", "Pix"});
  titulo.AddRow(QVariantList{"A-1", QVariant::fromValue(bol::Money::FromCents(1050)), QDate(2025, 1, 31), "1234", ""});
  titulo.AddRow(QVariantList{"B-2", "7", QDate(2025, 2, 1), "567890", "PIX-B"});
  titulo.AddRow(QVariantList{"C-3", QVariant(), QVariant(), "12", "PIX-C"});
  const QByteArray doc = Doc(R"({"type": "data", "name": "T", "dataset": "Titulo", "height": 60,
      "pageBreakAfterRow": true, "objects": [
        {"name": "Doc", "width": 100, "height": 5,
         "text": "[Titulo.Doc] de [Banco.Nome] ([LINE]/[COUNT(Titulo)], página [PAGE]) [EMPRESA]"},
        {"y": 5, "width": 100, "height": 5, "text": "[Titulo.Valor|money] vence [Titulo.Vencimento|date]"},
        {"y": 10, "width": 100, "height": 5, "text": "com pix", "visibleIf": "[Titulo.Pix]"},
        {"y": 10, "width": 100, "height": 5, "text": "sem pix", "visibleIf": "![Titulo.Pix]"},
        {"type": "barcode", "name": "Barras", "y": 20, "height": 13, "value": "[Titulo.Codigo]"},
        {"type": "qrcode", "name": "Pix", "y": 35, "width": 20, "value": "[Titulo.Pix]"}]})");
  TReportData data;
  data.AddDataSet("Banco", &banco);
  data.AddDataSet("Titulo", &titulo);
  struct Page {
    QStringList texts;
    QString barcode;
    QString pix;  // empty: no QR code on the page
  };
  const Page expected[] = {
      {{"A-1 de Banco Exemplo (1/3, página 1) Padrão", "R$ 10,50 vence 31/01/2025", "sem pix"}, "1234", ""},
      {{"B-2 de Banco Exemplo (2/3, página 2) Padrão", "R$ 7,00 vence 01/02/2025", "com pix"}, "567890", "PIX-B"},
      {{"C-3 de Banco Exemplo (3/3, página 3) Padrão", " vence ", "com pix"}, "12", "PIX-C"},
  };
  const auto r = report::PrepareReport(report::ParseTemplate(doc), data);
  ASSERT_EQ(r.PageCount(), 3);
  for (int p = 0; p < 3; ++p) {
    const Page& e = expected[p];
    EXPECT_EQ(r.Texts(p), e.texts) << p;
    const auto* bar = ItemNamed(r.pages[static_cast<size_t>(p)], "Barras");
    ASSERT_NE(bar, nullptr) << p;
    EXPECT_EQ(bar->Extras().value, e.barcode) << p;
    // The bars must match EncodeI25 of this row's own code, so nothing from an earlier row carries
    // over; "1234", "567890" and "12" all have an even number of digits.
    EXPECT_EQ(bar->Extras().bars, report::EncodeI25(e.barcode)) << p;
    const auto* pix = ItemNamed(r.pages[static_cast<size_t>(p)], "Pix");
    // A QR item exists exactly when the row's Pix is not empty.
    EXPECT_EQ(pix != nullptr, !e.pix.isEmpty()) << p;
    if (pix) {
      EXPECT_EQ(pix->Extras().qr.dark, report::EncodeQr(e.pix).dark) << p;
    }
  }
}

TEST_F(ReportEngine, OneTemplateLaidOutOverDifferentDataGivesEachItsValues) {
  // Parsed once and laid out three times; the datasets differ in the order
  // of their fields, and the variable comes from the data, then from the
  // template's default.
  const report::TReportTemplate t = report::ParseTemplate(Doc(R"({"type": "data", "dataset": "D", "height": 5,
      "objects": [{"width": 100, "height": 5, "text": "[D.A] [D.B] [EMPRESA]"}]})"));
  report::TReportMemoryDataSet ab({"A", "B"});
  ab.AddRow(QVariantList{"a1", "b1"});
  report::TReportMemoryDataSet ba({"B", "A"});
  ba.AddRow(QVariantList{"b2", "a2"});
  ba.AddRow(QVariantList{"b3", "a3"});
  struct Run {
    const report::TReportDataSet* dataset;
    QVariant empresa;  // invalid: not set
    QStringList expected;
  };
  // "Empresa", set in different case, overrides the template's "EMPRESA"; the third run sets
  // nothing, so the default shows. The second dataset lists B before A, and its fields are still
  // found by name.
  const Run runs[] = {
      {&ab, "Primeira", {"a1 b1 Primeira"}},
      {&ba, "Segunda", {"a2 b2 Segunda", "a3 b3 Segunda"}},
      {&ab, QVariant(), {"a1 b1 Padrão"}},
  };
  for (const Run& run : runs) {
    // A fresh TReportData for each run, so a variable set in one run is absent from the next.
    TReportData data;
    data.AddDataSet("D", run.dataset);
    if (run.empresa.isValid()) data.SetVariable("Empresa", run.empresa);
    EXPECT_EQ(report::PrepareReport(t, data).Texts(0), run.expected) << run.expected.first().toStdString();
  }
}

TEST_F(ReportEngine, TextsReadAgainInLaterRunsAndOtherTemplates) {
  // The same texts in two templates, laid out one after the other: each run
  // counts its own pages and reads its own fields.
  const QByteArray band = R"({"type": "data", "dataset": "D", "height": 5, "pageBreakAfterRow": true,
      "objects": [{"width": 100, "height": 5, "text": "[D.A|upper] de [PAGES]"}]})";
  const report::TReportTemplate first = report::ParseTemplate(Doc(band));
  const report::TReportTemplate second = report::ParseTemplate(Doc(band));
  report::TReportMemoryDataSet one({"A"});
  one.AddRow(QVariantList{"a"});
  report::TReportMemoryDataSet three({"B", "A"});
  // A is the second field here, and "b" prints "B de 3" after upper.
  for (const char* a : {"b", "c", "d"}) three.AddRow(QVariantList{"-", a});
  struct Run {
    const report::TReportTemplate* t;
    const report::TReportDataSet* dataset;
    QStringList firstPage;
    int pages;
  };
  const Run runs[] = {
      {&first, &one, {"A de 1"}, 1},
      {&first, &three, {"B de 3"}, 3},
      {&second, &one, {"A de 1"}, 1},
      {&second, &three, {"B de 3"}, 3},
  };
  for (const Run& run : runs) {
    TReportData data;
    data.AddDataSet("D", run.dataset);
    const report::TPreparedReport r = report::PrepareReport(*run.t, data);
    ASSERT_EQ(r.PageCount(), run.pages) << run.firstPage.first().toStdString();
    EXPECT_EQ(r.Texts(0), run.firstPage);
  }
}

// error nullptr means the layout must succeed and its first page must show exactly texts.
struct MomentCase {
  const char* name;
  QByteArray band;
  const char* error;  // nullptr: no error
  QStringList texts;  // when there is none
};

// A QR code of 3,000 bytes: more than a symbol holds at any level.
const QByteArray kLongQr =
    R"({"type": "qrcode", "name": "Pix", "width": 20, "value": ")" + QByteArray(3000, 'x') + R"("})";

// A failure surfaces only when its object is evaluated for a shown row. ESCONDIDO is false, and
// Mostrar is false on row "a" and true on row "b", so the second and third cases fail on row "b".
// A hidden summary never evaluates its objects, and with no other band the page has no texts. A
// title barcode has no visibleIf and fails at once.
TEST_F(ReportEngine, FailuresComeWhenTheirObjectIsShownAndNameIt) {
  report::TReportMemoryDataSet rows({"Nome", "Mostrar"});
  rows.AddRow(QVariantList{"a", false});
  rows.AddRow(QVariantList{"b", true});
  const MomentCase cases[] = {
      {"an unknown field in an object never shown",
       R"({"type": "data", "name": "D", "dataset": "Linhas", "height": 5, "objects": [
          {"name": "Nunca", "text": "[Linhas.Nada]", "visibleIf": "[ESCONDIDO]"},
          {"name": "Nome", "text": "[Linhas.Nome]"}]})",
       nullptr, {"a", "b"}},
      {"an unknown field in an object shown on the second row",
       R"({"type": "data", "name": "D", "dataset": "Linhas", "height": 5, "objects": [
          {"name": "Nome", "text": "[Linhas.Nome]"},
          {"name": "Segunda", "text": "[Linhas.Nada]", "visibleIf": "[Linhas.Mostrar]"}]})",
       "Campo \"Linhas.Nada\" não encontrado (objeto \"Segunda\").", {}},
      {"an unknown variable in an object without a name names the band",
       R"({"type": "data", "name": "D", "dataset": "Linhas", "height": 5, "objects": [
          {"text": "[Linhas.Nome] [FALTA]", "visibleIf": "[Linhas.Mostrar]"}]})",
       "Variável \"FALTA\" desconhecida (banda \"D\").", {}},
      {"an unknown dataset in the visibleIf of a band's section",
       R"({"type": "summary", "name": "Fim", "visibleIf": "[Outro.Campo]", "objects": [{"text": "x"}]})",
       "Dataset \"Outro\" não encontrado (banda \"Fim\").", {}},
      {"a hidden band's section does not read its objects",
       R"({"type": "summary", "name": "Fim", "visibleIf": "[ESCONDIDO]", "objects": [{"text": "[Outro.Campo]"}]})",
       nullptr, {}},
      {"an unknown field of a barcode",
       R"({"type": "title", "name": "T", "objects": [{"type": "barcode", "name": "B", "value": "[Linhas.Nada]"}]})",
       "Campo \"Linhas.Nada\" não encontrado (objeto \"B\").", {}},
      // QR codes are encoded after the layout; the first failure is still
      // the first in the order of the objects.
      {"a QR code too long for any symbol before an unknown field",
       R"({"type": "data", "name": "D", "dataset": "Linhas", "height": 5, "objects": [)" + kLongQr +
           R"(, {"name": "Nome", "text": "[Linhas.Nome] [Linhas.Nada]", "visibleIf": "[Linhas.Mostrar]"}]})",
       "Não foi possível gerar o QR code: texto longo demais.", {}},
      {"an unknown field before a QR code too long",
       R"({"type": "title", "name": "T", "objects": [{"name": "Nome", "text": "[Linhas.Nada]"}, )" + kLongQr +
           "]}",
       "Campo \"Linhas.Nada\" não encontrado (objeto \"Nome\").", {}},
  };
  TReportData data;
  data.AddDataSet("Linhas", &rows);
  data.SetVariable("ESCONDIDO", false);
  // One TReportData serves every case; each case parses its own document.
  for (const MomentCase& c : cases) {
    try {
      const auto r = report::PrepareReport(report::ParseTemplate(Doc(c.band)), data);
      // A successful run passes only when no error was expected.
      EXPECT_EQ(c.error, nullptr) << c.name << ": no error";
      EXPECT_EQ(r.Texts(0), c.texts) << c.name;
    } catch (const report::TReportError& e) {
      // An unexpected failure is compared with "", so its message shows in the test output.
      EXPECT_EQ(e.Message().toStdString(), c.error ? c.error : "") << c.name;
    }
  }
}

TEST_F(ReportEngine, AnUnclosedBracketFailsWhenItsTextIsReached) {
  // A template built in code (the boleto bridge adjusts objects after
  // reading) may hold what a template file could not.
  report::TReportMemoryDataSet rows({"Nome", "Mostrar"});
  rows.AddRow(QVariantList{"a", false});
  rows.AddRow(QVariantList{"b", true});
  report::TReportTemplate t = report::ParseTemplate(Doc(R"({"type": "data", "name": "D", "dataset": "Linhas",
      "height": 5, "objects": [{"name": "Aberto", "text": "x", "visibleIf": "[Linhas.Mostrar]"}]})"));
  // Setting the text after parsing means ParseTemplate never sees the unclosed bracket; it is
  // found only when the text is evaluated.
  t.bands[0].body.objects[0].text = QStringLiteral("[Linhas.Nome] e [Linhas.Nome");
  TReportData data;
  data.AddDataSet("Linhas", &rows);
  try {
    report::PrepareReport(t, data);
    ADD_FAILURE() << "no error";
  } catch (const report::TReportError& e) {
    // Row "a" hides the object, so this error comes from row "b".
    EXPECT_EQ(e.Message(), "\"[\" sem \"]\" em \"[Linhas.Nome] e [Linhas.Nome\" (objeto \"Aberto\").");
  }
  // With only the hiding row left, the text is never evaluated: the run succeeds and the page has
  // no texts.
  rows.Clear();
  rows.AddRow(QVariantList{"a", false});
  EXPECT_EQ(report::PrepareReport(t, data).Texts(0), QStringList{});
}

// The same file is rewritten red, then blue, between runs of one parsed template; each run must
// show the file's current colour, so no decoded image is reused across runs.
TEST_F(ReportEngine, AFileImageIsReadAgainInTheNextRun) {
  QTemporaryDir dir;
  const auto save = [&dir](QColor color) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(dir.filePath("logo.png"), "PNG"));
  };
  report::TReportMemoryDataSet rows({"N"});
  rows.AddRow(QVariantList{1});
  rows.AddRow(QVariantList{2});
  const report::TReportTemplate t = report::ParseTemplate(Doc(R"({"type": "data", "dataset": "L", "height": 20,
      "pageBreakAfterRow": true, "objects": [
        {"type": "image", "name": "Logo", "width": 10, "height": 10, "value": "logo.png"},
        {"type": "image", "name": "Falta", "width": 10, "height": 10, "value": "falta.png"}]})"));
  TReportData data;
  data.AddDataSet("L", &rows);
  data.SetImageFolder(dir.path());
  for (const QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
    save(color);
    const auto r = report::PrepareReport(t, data);
    ASSERT_EQ(r.PageCount(), 2);
    for (const report::TPreparedPage& page : r.pages) {
      // "falta.png" does not exist in the folder and yields no item, leaving only the logo.
      ASSERT_EQ(page.items.size(), 1u) << "a missing file is left out";
      EXPECT_EQ(page.items[0].Extras().image.pixelColor(1, 1), color);
    }
  }
}

TEST_F(ReportEngine, FixedItemsAreTheOnesWithoutExpressions) {
  struct FixedCase {
    QByteArray object;
    bool fixed;
  };
  // Lines, rectangles, plain text and an image named by a constant file are fixed. Text containing
  // "[[", a variable, an image from an expression or from the variable source, and a barcode even
  // with a constant value are not.
  const FixedCase cases[] = {
      {R"({"type": "line", "x2": 10})", true},
      {R"({"type": "rect", "width": 10, "height": 5})", true},
      {R"({"text": "Vencimento"})", true},
      {R"({"text": "[[sem expressão"})", false},
      {R"({"text": "[EMPRESA]"})", false},
      {R"({"type": "image", "width": 5, "height": 5, "value": "logo.png"})", true},
      {R"({"type": "image", "width": 5, "height": 5, "value": "[ARQUIVO]"})", false},
      {R"({"type": "image", "width": 5, "height": 5, "source": "variable", "value": "LOGO"})", false},
      {R"({"type": "barcode", "height": 5, "value": "1234"})", false},
  };
  // The folder, the ARQUIVO variable and the LOGO image let every image case resolve, so each case
  // yields exactly one item.
  QTemporaryDir dir;
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::black);
  ASSERT_TRUE(image.save(dir.filePath("logo.png"), "PNG"));
  TReportData data;
  data.SetImageFolder(dir.path());
  data.SetVariable("ARQUIVO", "logo.png");
  data.SetImage("LOGO", image);
  for (const FixedCase& c : cases) {
    const auto r = report::PrepareReport(
        report::ParseTemplate(Doc(R"({"type": "title", "height": 10, "objects": [)" + c.object + "]}")), data);
    ASSERT_EQ(r.pages[0].items.size(), 1u) << c.object.toStdString();
    EXPECT_EQ(r.pages[0].items[0].fixed, c.fixed) << c.object.toStdString();
  }
}

// Sorting keys match field names in any case; the unknown field "Inexistente" is passed without
// error. By due date: 000045 (28/02), 000123 (10/03), 000046 (01/04).
TEST(ReportSortedView, OrdersWithoutTouchingTheSource) {
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  const report::TReportSortedView byDue(&titles, {"vencimento", "Inexistente"});
  ASSERT_EQ(byDue.RowCount(), 3);
  EXPECT_EQ(byDue.Value(0, 1).toString(), "000045");
  EXPECT_EQ(byDue.Value(1, 1).toString(), "000123");
  EXPECT_EQ(byDue.Value(2, 1).toString(), "000046");
  // Branch 1 holds Ana Lima and João da Silva, ordered by Sacado, and branch 2 holds Maria Souza.
  const report::TReportSortedView byBranch(&titles, {"Filial", "Sacado"});
  EXPECT_EQ(byBranch.Value(0, 2).toString(), "Ana Lima");
  EXPECT_EQ(byBranch.Value(1, 2).toString(), "João da Silva");
  EXPECT_EQ(byBranch.Value(2, 2).toString(), "Maria Souza");
  // Source row 0 is still 000123, so the views reorder rows without changing the source.
  EXPECT_EQ(titles.Value(0, 1).toString(), "000123");
}

}  // namespace
