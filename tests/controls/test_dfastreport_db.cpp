// The report module on an embedded Firebird database: choosing, saving and
// save-as against a real REPORTS table (BLOB template, generator, WIN1252).
#include <gtest/gtest.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "MemoryReportStore.h"
#include "SqlReportStore.h"
#include "boleto/BolData.h"
#include "controls/DFastReport.h"
#include "report/StandardTemplates.h"

using controls::TdmFastReport;
using controls::TReportRow;

namespace {

// A form key for this file's rows alone.
const QString kForm = QStringLiteral("Tessaly_frmEnvio");

// Mixes two datasets: frxRemessa fields from the extra dataset, and the COUNT of the main one.
// With the fixture's data it prints "Remessa 77 do banco 341: 2 títulos".
const QByteArray kRecibo = R"json({"format": "cobranca-report", "version": 1, "name": "Recibo",
  "bands": [{"type": "title", "height": 6, "objects": [
    {"width": 190, "height": 6, "text": "Remessa [frxRemessa.Remessa] do banco [frxRemessa.Banco]: [COUNT(frxDBDataset1)] títulos"}]}]})json";

// Each test gets a newly created database in its own temporary folder, opened under the connection
// name "reports-db".
class DFastReportDb : public ::testing::Test {
 protected:
  void SetUp() override {
    controlstest::EnsureApp();
    ASSERT_TRUE(dir_.isValid());
    db_ = controlstest::CreateReportsDatabase(dir_.path(), "reports-db");
    ASSERT_TRUE(db_.isOpen());
    store_ = std::make_unique<controlstest::TSqlReportStore>(db_);
    bol::SetClock(&clock_);
    // The seeding date differs from the clock, so a seeded row's DtAlter (2025-01-02) can be told
    // apart from a saved one (the clock's).
    TdmFastReport::SemearModelosPadrao(*store_, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    remessa_.SetFields({"Banco", "Remessa"});
    remessa_.AddRow(QVariantList{"341", 77});
    titulos_.SetFields({"Duplicata"});
    titulos_.AddRow(QVariantList{"1"});
    titulos_.AddRow(QVariantList{"2"});
  }
  // The store and the db_ handle are released before removeDatabase, since Qt warns when a
  // connection being removed is still referenced.
  void TearDown() override {
    bol::SetClock(nullptr);
    store_.reset();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase("reports-db");
  }

  // Unlike the memory store, the code comes from NewCode before Insert, and the test returns that
  // code itself.
  int Add(const QString& descricao, const QByteArray& arquivo, int padrao) {
    TReportRow r;
    r.Codigo = store_->NewCode();
    r.Descricao = descricao;
    r.Arquivo = arquivo;
    r.Formulario = kForm;
    r.Padrao = padrao;
    store_->Insert(r);
    return r.Codigo;
  }

  // The remittance dataset is registered under the name the template refers to, "frxRemessa".
  std::unique_ptr<TdmFastReport> Module(bool master) {
    controls::TReportModuleSettings s;
    s.UsuarioMaster = master;
    auto m = std::make_unique<TdmFastReport>(*store_, ui_, s);
    m->SetDataSetPrincipal(&titulos_);
    m->AddDataSet("frxRemessa", &remessa_);
    m->SetTituloRelatorio("Envio de remessa");
    m->SetNomeFormOrigem(kForm);
    return m;
  }

  QTemporaryDir dir_;
  QSqlDatabase db_;
  std::unique_ptr<controlstest::TSqlReportStore> store_;
  controlstest::TScriptedUi ui_;
  bol::FixedClock clock_{bol::EncodeDateTime(2025, 6, 7, 8, 9, 10)};
  report::TReportMemoryDataSet remessa_;
  report::TReportMemoryDataSet titulos_;
};

TEST_F(DFastReportDb, SeedsOurStandardTemplates) {
  const auto list = store_->ByFileName(report::kListTemplateName);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->Descricao, "Lista padrão (Cobrança)");
  EXPECT_EQ(list->Arquivo, report::StandardTemplateByFileName(report::kListTemplateName)->content);
  EXPECT_EQ(list->Padrao, 1);
  EXPECT_EQ(list->Sistema, 6);
  EXPECT_EQ(list->DtAlter, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
  EXPECT_TRUE(store_->ByFileName(report::kBaseTemplateName).has_value());
}

// The chooser lists "Ação: recibo resumido", then "Recibo de remessa", then the receipt row seeded
// under this form key. Picking recibo prints the one line from both datasets.
TEST_F(DFastReportDb, ChoosesAmongTheFormsTemplates) {
  const int recibo = Add("Recibo de remessa", kRecibo, 1);
  const int outro = Add("Ação: recibo resumido", kRecibo, 0);
  auto m = Module(false);
  ui_.chooserAnswer = recibo;
  ASSERT_TRUE(m->VisualizarRel());
  ASSERT_EQ(ui_.chooserShown.size(), 1u);
  // Our own standard receipt, seeded for the remittance screen's form, is
  // among them.
  const auto padrao = store_->ByFileName(report::kReciboTemplateName);
  ASSERT_TRUE(padrao.has_value());
  EXPECT_EQ(ui_.chooserShown[0], (std::vector<int>{outro, recibo, padrao->Codigo}));
  EXPECT_EQ(m->CodigoRelatorio(), recibo);
  ASSERT_EQ(ui_.previews.size(), 1u);
  EXPECT_EQ(ui_.previews[0].second.Texts(0), QStringList{"Remessa 77 do banco 341: 2 títulos"});
}

// On an ordinary workstation, a plain save of the standard row is refused, which is the single
// warning counted below. "Save as" then creates a row with a code above the source's. The
// following plain save writes segundo into that new row, and the source keeps kRecibo.
TEST_F(DFastReportDb, SaveAndSaveAs) {
  const int padrao = Add("Recibo de remessa", kRecibo, 1);
  auto m = Module(true);
  QByteArray primeiro = kRecibo;
  primeiro.replace("Remessa [", "Remessa nº [");
  QByteArray segundo = kRecibo;
  segundo.replace("Remessa [", "Lote [");
  int novo = 0;
  ui_.description = QStringLiteral("Recibo da filial São João");
  ui_.designer = [&](TdmFastReport& mod) {
    EXPECT_FALSE(mod.SalvarDesenho(false, primeiro));  // standard, ordinary workstation
    mod.SetOrdem("Duplicata");
    ASSERT_TRUE(mod.SalvarDesenho(true, primeiro));
    novo = mod.CodigoRelatorio();
    ASSERT_TRUE(mod.SalvarDesenho(false, segundo));
  };
  m->ModificarRel(padrao);
  ASSERT_GT(novo, padrao);
  EXPECT_EQ(store_->ByCode(padrao)->Arquivo, kRecibo);
  const TReportRow row = *store_->ByCode(novo);
  EXPECT_EQ(row.Descricao, "Recibo da filial São João");
  EXPECT_EQ(row.Arquivo, segundo);
  EXPECT_EQ(row.Ordem, "Duplicata");
  EXPECT_EQ(row.Padrao, 0);
  EXPECT_EQ(row.Formulario, kForm);
  EXPECT_EQ(row.Sistema, 6);
  EXPECT_EQ(row.DtAlter, QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
  EXPECT_EQ(ui_.warnings.size(), 1);
  // The derived template is offered and prints.
  ui_.chooserAnswer = novo;
  ASSERT_TRUE(m->VisualizarRel());
  EXPECT_EQ(ui_.previews.back().second.Texts(0), QStringList{"Lote 77 do banco 341: 2 títulos"});
}

// The XML row carries CRLF line ends. "Recibo (FastReport)" sorts before "Recibo de remessa", so
// the export takes it. The export never asks the chooser, whatever chooserAnswer holds.
TEST_F(DFastReportDb, FastReportRowFallsBackToOurStandard) {
  Add("Recibo (FastReport)", "<?xml version=\"1.0\"?>\r\n<TfrxReport Version=\"5\"/>", 1);
  Add("Recibo de remessa", kRecibo, 1);
  auto m = Module(false);
  ui_.chooserAnswer = 0;
  QTemporaryDir out;
  const QString path = m->ExportarPDF(out.path(), "AB111207.rem.pdf");
  EXPECT_TRUE(path.endsWith("/AB111207.rem.pdf"));
  EXPECT_TRUE(m->Modelo().startsWith("<?xml"));
  // Preparar on the stored XML renders the fallback rather than failing, and gives the same line
  // kRecibo prints.
  EXPECT_EQ(m->Preparar(m->Modelo()).Texts(0), QStringList{"Remessa 77 do banco 341: 2 títulos"});
}

}  // namespace
