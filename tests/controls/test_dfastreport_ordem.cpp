// The report's field order on the ERP test database: the preview sorts the
// screen's client dataset and gives it back its order, the design's
// field-order step sorts, and saving writes ORDEM_RP through the real store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "MemoryReportStore.h"
#include "controls/DFastReport.h"
#include "controls/FOrdemRel.h"
#include "data/ReportStore.h"
#include "report/ReportEditor.h"
#include "report/ReportPreview.h"
#include "tests/data/TestDatabase.h"

using controls::TdmFastReport;
using controls::TReportRow;
using TStore = TReportStoreSql<controls::TReportStore, controls::TReportRow>;

namespace {

// A form key for this file's rows; the preview cases append a number to it so each case gets a
// form of its own.
const QString kForm = QStringLiteral("Tessaly_frmOrdem");

// One line per receivable: its ID.
const QByteArray kIds = R"json({"format": "cobranca-report", "version": 1, "name": "Ids",
  "bands": [{"type": "data", "name": "MasterData1", "dataset": "frxDBDataset1", "height": 5, "objects": [
    {"width": 30, "height": 5, "text": "[frxDBDataset1.ID_DP]"}]}]})json";

// The open receivables by ID: 1..9, 11, 12.
const QStringList kReadOrder = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12"};
// Expected ID sequences when the open receivables are sorted by VALOR_DP and by VENCTO_DP on the
// test database.
const QStringList kByValue = {"12", "6", "11", "8", "5", "9", "7", "4", "1", "2", "3"};
const QStringList kByDue = {"8", "9", "1", "3", "4", "5", "6", "7", "11", "12", "2"};
// NUM_DP: 000090, 000091, then 000101 (1 and 2) to 000108.
const QStringList kByNumber = {"8", "9", "1", "2", "3", "4", "5", "6", "7", "11", "12"};

// Runs against the ERP test database. The screen's dataset is a TVTClientDataSet of open
// receivables read in ID order, so its index order can be set and checked.
class DFastReportOrdem : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { controlstest::EnsureApp(); }
  void SetUp() override {
    // The connection and SQL are set before PrepareSQL, and Open comes last.
    duplicatas_.SetSQLConnection(db_);
    duplicatas_.SetSQL(QStringList{"SELECT ID_DP, NUM_DP, ORD_DP, VALOR_DP, VENCTO_DP", "FROM DUPLICATAS",
                                   "WHERE STATUS_DP = 'A'", "ORDER BY ID_DP"});
    duplicatas_.PrepareSQL();
    duplicatas_.Open();
  }

  // form is a parameter so that each preview case can have its own one-row form and skip the
  // chooser.
  int Add(const QString& ordem, int padrao = 0, const QByteArray& arquivo = kIds,
          const QString& form = kForm) {
    TReportRow r;
    r.Codigo = store_.NewCode();
    r.Descricao = QStringLiteral("Por ordem ") + ordem;
    r.Arquivo = arquivo;
    r.Formulario = form;
    r.Padrao = padrao;
    r.Ordem = ordem;
    store_.Insert(r);
    return r.Codigo;
  }

  std::unique_ptr<TdmFastReport> Module(bool master = false) {
    controls::TReportModuleSettings s;
    s.UsuarioMaster = master;
    auto m = std::make_unique<TdmFastReport>(store_, ui_, s);
    m->SetDataSetPrincipal(&duplicatas_);
    m->SetNomeFormOrigem(kForm);
    return m;
  }

  // Reads the IDs in the dataset's current index order, which shows whether a sort was undone.
  QStringList Ids() const {
    QStringList ids;
    for (int r = 0; r < duplicatas_.RecordCount(); ++r) ids << duplicatas_.RowValue(r, 0).toString();
    return ids;
  }
  // The IDs as printed on page 0 of a prepared report.
  static QStringList Ids(const report::TPreparedReport& r) { return r.Texts(0); }

  // Members are initialised in declaration order. erp_ must come before db_, which calls
  // erp_.Connect(), and db_ before store_, which is built on it.
  testdb::TestDatabase erp_;
  QSqlDatabase db_ = erp_.Connect();
  TStore store_{db_};
  controlstest::TScriptedUi ui_;
  TVTClientDataSet duplicatas_;
};

TEST_F(DFastReportOrdem, PreviewSortsTheScreensDatasetAndGivesItsOrderBack) {
  struct Case {
    const char* name;
    QString screenOrder;  // the dataset's sort fields before the report
    QString ordemRp;      // ORDEM_RP of the template
    QString ordem;        // Ordem during the preview
    QStringList printed;
  };
  // Ordem is the row's ORDEM_RP when one is stored, otherwise the screen's index fields. In the
  // last case the whole stored text is kept as Ordem, and the printed order is the same as sorting
  // by VENCTO_DP alone.
  const Case cases[] = {
      {"the template's order", "NUM_DP", "VALOR_DP", "VALOR_DP", kByValue},
      {"none stored: the screen's", "VENCTO_DP", "", "VENCTO_DP", kByDue},
      {"none at all: read order", "", "", "", kReadOrder},
      {"unknown names left out", "", "ord_dp;INEXISTENTE;VENCTO_DP", "ord_dp;INEXISTENTE;VENCTO_DP", kByDue},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A form of its own per case, with one template: no chooser.
    const QString form = kForm + QString::number(++n);
    Add(c.ordemRp, 0, kIds, form);
    // Sets the screen's order before the module is made, so IndexOrig can capture it.
    duplicatas_.SetIndexFieldNames(c.screenOrder);
    const QStringList before = Ids();
    // Moving to ID 4 lets the test check that the current record comes back after the preview.
    ASSERT_TRUE(duplicatas_.Locate("ID_DP", {4}));
    auto m = Module();
    m->SetNomeFormOrigem(form);
    ui_.previews.clear();
    ASSERT_TRUE(m->VisualizarRel());
    EXPECT_EQ(m->IndexOrig(), c.screenOrder);
    EXPECT_EQ(m->Ordem(), c.ordem);
    ASSERT_EQ(ui_.previews.size(), 1u);
    EXPECT_EQ(Ids(ui_.previews[0].second), c.printed);
    // Afterwards the screen has its own order and record back.
    EXPECT_EQ(duplicatas_.IndexFieldNames(), c.screenOrder);
    EXPECT_EQ(Ids(), before);
    EXPECT_EQ(duplicatas_.FieldByName("ID_DP").AsInteger(), 4);
  }
}

// The template names a missing field, so preparing throws TReportError. The screen's index and row
// order are still restored.
TEST_F(DFastReportOrdem, AFailedPreviewAlsoGivesTheOrderBack) {
  QByteArray broken = kIds;
  broken.replace("ID_DP]", "NAO_EXISTE]");
  Add("VALOR_DP", 0, broken);
  duplicatas_.SetIndexFieldNames("NUM_DP");
  auto m = Module();
  EXPECT_THROW(m->VisualizarRel(), report::TReportError);
  EXPECT_EQ(duplicatas_.IndexFieldNames(), "NUM_DP");
  EXPECT_EQ(Ids(), kByNumber);
}

// Ordem reports the row's VALOR_DP, yet Preparar with false prints in the dataset's current NUM_DP
// order, as the export did.
TEST_F(DFastReportOrdem, TheExportKeepsTheScreensOrder) {
  Add("VALOR_DP");
  duplicatas_.SetIndexFieldNames("NUM_DP");
  auto m = Module();
  QTemporaryDir dir;
  ASSERT_FALSE(m->ExportarPDF(dir.path(), "ordem.pdf").isEmpty());
  EXPECT_EQ(m->Ordem(), "VALOR_DP");
  EXPECT_EQ(Ids(m->Preparar(m->Modelo(), false)), kByNumber);
  EXPECT_EQ(duplicatas_.IndexFieldNames(), "NUM_DP");
}

// While designing, the dataset is sorted by the row's Ordem. With no orderAnswer the choice is
// cancelled and returns false. The second choice is shown with the field list and VALOR_DP as the
// current selection. Saving stores "VENCTO_DP;NUM_DP", and the later empty choice changes only the
// session, not the stored row.
TEST_F(DFastReportOrdem, DesignChoosesTheOrderSortsAndSavesIt) {
  const int code = Add("VALOR_DP");
  duplicatas_.SetIndexFieldNames("NUM_DP");
  auto m = Module(true);
  ui_.designer = [&](TdmFastReport& mod) {
    ASSERT_TRUE(mod.PodeOrdenar());
    // The design shows the template's order.
    EXPECT_EQ(duplicatas_.IndexFieldNames(), "VALOR_DP");
    EXPECT_EQ(Ids(mod.Preparar(kIds)), kByValue);
    // Cancelled: nothing changes.
    EXPECT_FALSE(mod.EscolherOrdem());
    EXPECT_EQ(mod.Ordem(), "VALOR_DP");
    ui_.orderAnswer = QStringLiteral("VENCTO_DP;NUM_DP");
    EXPECT_TRUE(mod.EscolherOrdem());
    // Both calls are recorded, the cancelled one first.
    ASSERT_EQ(ui_.orderShown.size(), 2u);
    EXPECT_EQ(ui_.orderShown[1].first, (QStringList{"ID_DP", "NUM_DP", "ORD_DP", "VALOR_DP", "VENCTO_DP"}));
    EXPECT_EQ(ui_.orderShown[1].second, QStringList{"VALOR_DP"});
    EXPECT_EQ(mod.Ordem(), "VENCTO_DP;NUM_DP");
    EXPECT_EQ(duplicatas_.IndexFieldNames(), "VENCTO_DP;NUM_DP");
    EXPECT_EQ(Ids(mod.Preparar(kIds)), kByDue);
    ASSERT_TRUE(mod.SalvarDesenho(false, kIds));
    // An empty choice gives back the screen's order.
    ui_.orderAnswer = QString();
    EXPECT_TRUE(mod.EscolherOrdem());
    EXPECT_EQ(mod.Ordem(), "NUM_DP");
    EXPECT_EQ(Ids(mod.Preparar(kIds)), kByNumber);
  };
  m->ModificarRel(code);
  ASSERT_EQ(ui_.designs.size(), 1u);
  EXPECT_EQ(store_.ByCode(code)->Ordem, "VENCTO_DP;NUM_DP");
  EXPECT_EQ(duplicatas_.IndexFieldNames(), "NUM_DP");
  EXPECT_EQ(Ids(), kByNumber);
  // The next preview prints in the saved order.
  ui_.chooserAnswer = code;
  ASSERT_TRUE(m->VisualizarRel());
  EXPECT_EQ(Ids(ui_.previews.back().second), kByDue);
}

// EscolherOrdem refuses outside a design session and for an ordinary user. A master whose main
// dataset is a memory dataset is also refused without showing the dialog. The stored Ordem stays
// VALOR_DP throughout.
TEST_F(DFastReportOrdem, TheOrderStepNeedsADesignerAndAClientDataset) {
  const int code = Add("VALOR_DP");
  auto m = Module(false);
  ui_.orderAnswer = QStringLiteral("NUM_DP");
  EXPECT_FALSE(m->EscolherOrdem());  // not designing
  m->ModificarRel(code);             // an ordinary user got here some other way
  EXPECT_FALSE(m->PodeOrdenar());
  EXPECT_FALSE(m->EscolherOrdem());
  auto master = Module(true);
  report::TReportMemoryDataSet memoria({"ID_DP"});
  master->SetDataSetPrincipal(&memoria);
  ui_.designer = [&](TdmFastReport& mod) { EXPECT_FALSE(mod.EscolherOrdem()); };
  master->ModificarRel(code);
  EXPECT_TRUE(ui_.orderShown.empty());
  EXPECT_EQ(store_.ByCode(code)->Ordem, "VALOR_DP");
}

// The program's dialogs: the design window's "Ordenação" opens the field-order
// dialog; a double click and OK change the order, sort the dataset, refresh
// the preview and mark the design modified.
TEST_F(DFastReportOrdem, TheDesignWindowsOrderButtonOpensTheDialog) {
  // Modal windows block inside exec(), so the checks are queued with timers. The outer timer runs
  // once the editor is modal. The inner timer is queued before clicking the order button and runs
  // inside the dialog's own modal loop. If either cast fails, the lambda returns early and checked
  // stays false.
  const int code = Add("VALOR_DP");
  controls::TReportQtUi qtUi;
  controls::TReportModuleSettings s;
  s.UsuarioMaster = true;
  TdmFastReport modulo(store_, qtUi, s);
  modulo.SetDataSetPrincipal(&duplicatas_);
  modulo.SetNomeFormOrigem(kForm);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<report::TReportEditor*>(QApplication::activeModalWidget());
    if (!editor) return;
    EXPECT_FALSE(editor->OrderButton()->isHidden());
    EXPECT_EQ(Ids(editor->Preview()->Report()), kByValue);
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<controls::TfrmOrdemRel*>(QApplication::activeModalWidget());
      if (!dialog) return;
      EXPECT_EQ(dialog->Selecionados(), QStringList{"VALOR_DP"});
      // VALOR_DP back to the fields, then VENCTO_DP chosen.
      emit dialog->ListSelec()->itemDoubleClicked(dialog->ListSelec()->item(0));
      const QList<QListWidgetItem*> due = dialog->ListDisp()->findItems("VENCTO_DP", Qt::MatchExactly);
      ASSERT_EQ(due.size(), 1);
      emit dialog->ListDisp()->itemDoubleClicked(due[0]);
      dialog->BotaoOk()->click();
    });
    editor->OrderButton()->click();
    // The order change marks the design modified and re-prepares the preview in VENCTO_DP order.
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(Ids(editor->Preview()->Report()), kByDue);
    checked = true;
    editor->accept();
  });
  modulo.ModificarRel(code);
  EXPECT_TRUE(checked);
  EXPECT_EQ(modulo.Ordem(), "VENCTO_DP");
  // This test never set an index, so the dataset's empty index is what comes back.
  EXPECT_EQ(duplicatas_.IndexFieldNames(), "");
}

}  // namespace
