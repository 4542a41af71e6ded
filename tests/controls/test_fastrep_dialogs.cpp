// The module's dialogs, offscreen: the chooser, the description prompt and
// the field-order dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest/QTest>

#include "MemoryReportStore.h"
#include "controls/FFastRepSaveAs.h"
#include "controls/FOrdemRel.h"
#include "controls/FSelecRel.h"

using controls::TfrmFastRepSaveAs;
using controls::TfrmFastRepSelec;
using controls::TfrmOrdemRel;
using controls::TReportRow;

namespace {

using controlstest::EnsureApp;

std::vector<TReportRow> Rows() {
  TReportRow a;
  a.Codigo = 7;
  a.Descricao = "Amplo";
  TReportRow b;
  b.Codigo = 3;
  b.Descricao = "Básico";
  return {a, b};
}

// Built with false and no row selected, Alterar is expected disabled; selecting row 1 and printing
// must accept exactly once and report that row's code, 3, not the first row's 7.
TEST(TfrmFastRepSelec, ListsAndChooses) {
  EnsureApp();
  TfrmFastRepSelec chooser(Rows(), false);
  EXPECT_EQ(chooser.windowTitle(), "Relatórios disponíveis");
  // Rows() lists code 7 before code 3, so finding "Básico" in row 1 shows the grid keeps the order
  // it was given rather than sorting by code.
  ASSERT_EQ(chooser.Grade()->rowCount(), 2);
  EXPECT_EQ(chooser.Grade()->horizontalHeaderItem(0)->text(), "Código");
  EXPECT_EQ(chooser.Grade()->horizontalHeaderItem(1)->text(), "Relatórios");
  EXPECT_EQ(chooser.Grade()->item(1, 1)->text(), "Básico");
  EXPECT_FALSE(chooser.BotaoAlterar()->isEnabled());
  chooser.Grade()->selectRow(1);
  QSignalSpy accepted(&chooser, &QDialog::accepted);
  chooser.BotaoImprimir()->click();
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_EQ(chooser.CodigoRelatorio(), 3);
}

// A double click on row 0 picks that row's code, 7; Fechar then resets the code to 0 and rejects,
// so a caller can read 0 as nothing chosen.
TEST(TfrmFastRepSelec, DoubleClickPrintsAndCloseAnswersZero) {
  EnsureApp();
  TfrmFastRepSelec chooser(Rows(), true);
  // Emitting the grid's signal directly runs the dialog's handler without a real mouse event and
  // without showing the dialog.
  emit chooser.Grade()->cellDoubleClicked(0, 1);
  EXPECT_EQ(chooser.CodigoRelatorio(), 7);
  chooser.BotaoFechar()->click();
  EXPECT_EQ(chooser.CodigoRelatorio(), 0);
  EXPECT_EQ(chooser.result(), QDialog::Rejected);
}

// Alterar hands the selected row's code to the SetAlterar callback and keeps the dialog visible;
// Imprimir accepts and closes instead.
TEST(TfrmFastRepSelec, AlterarOpensTheDesignAndStaysOpen) {
  EnsureApp();
  TfrmFastRepSelec chooser(Rows(), true);
  std::vector<int> designed;
  chooser.SetAlterar([&](int code) { designed.push_back(code); });
  // The dialog is shown first, so the later isVisible check means it stayed open rather than never
  // having opened.
  chooser.show();
  chooser.Grade()->selectRow(1);
  ASSERT_TRUE(chooser.BotaoAlterar()->isEnabled());
  chooser.BotaoAlterar()->click();
  EXPECT_EQ(designed, std::vector<int>{3});
  EXPECT_TRUE(chooser.isVisible());
}

// The starting text equals an existing description, so the first Gravar must warn through the
// SetAviso callback and leave the prompt open; "amplo" differs only in case and is accepted, so
// the check is an exact comparison.
TEST(TfrmFastRepSaveAs, RefusesAnExistingDescription) {
  EnsureApp();
  TfrmFastRepSaveAs prompt("Amplo", {"Amplo", "Básico"});
  EXPECT_EQ(prompt.windowTitle(), "Descrição do relatório");
  QStringList warnings;
  // The collector replaces the warning display, so the test can read the exact text that would
  // have been shown.
  prompt.SetAviso([&](const QString& t) { warnings << t; });
  prompt.show();
  prompt.BotaoGravar()->click();
  EXPECT_EQ(warnings, QStringList{"A descrição informada já existe. Informe uma descrição diferente."});
  EXPECT_TRUE(prompt.isVisible());
  prompt.Edit()->setText("amplo");  // exact match only
  prompt.BotaoGravar()->click();
  EXPECT_EQ(prompt.result(), QDialog::Accepted);
  EXPECT_EQ(prompt.Descricao(), "amplo");
}

// Desistir rejects even when there are no existing descriptions to compare against.
TEST(TfrmFastRepSaveAs, DesistirGivesUp) {
  EnsureApp();
  TfrmFastRepSaveAs prompt("X", {});
  prompt.BotaoDesistir()->click();
  EXPECT_EQ(prompt.result(), QDialog::Rejected);
}

// Double clicks as the user makes them.
void DoubleClick(QListWidget* list, const QString& text) {
  // The text must match exactly one item; ASSERT_EQ in a void helper only returns from the helper,
  // and the calling test goes on.
  const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << text.toStdString();
  const QPoint at = list->visualItemRect(items[0]).center();
  // A single click first makes the item current, then a double click follows at the same point,
  // the centre of the item's rectangle, as a user's gesture would be.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The first list holds the dataset's fields, the second the saved order; the expectations show
// chosen names come back in the dataset's spelling and the chosen order, and the available list
// keeps dataset order minus the chosen fields.
TEST(TfrmOrdemRel, ListsTheFieldsAndMovesThemByDoubleClick) {
  EnsureApp();
  // Chosen names match ignoring case; one the dataset lacks is dropped.
  TfrmOrdemRel dialog({"ID_DP", "NUM_DP", "VALOR_DP", "VENCTO_DP"}, {"vencto_dp", "SUMIU", "ID_DP"});
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Ordenação");
  EXPECT_EQ(dialog.ListDisp()->objectName(), "listDisp");
  EXPECT_EQ(dialog.ListSelec()->objectName(), "listSelec");
  EXPECT_EQ(dialog.Disponiveis(), (QStringList{"NUM_DP", "VALOR_DP"}));
  EXPECT_EQ(dialog.Selecionados(), (QStringList{"VENCTO_DP", "ID_DP"}));
  // A double click on an available field appends it to the end of the selected list.
  DoubleClick(dialog.ListDisp(), "NUM_DP");
  EXPECT_EQ(dialog.Disponiveis(), QStringList{"VALOR_DP"});
  EXPECT_EQ(dialog.Selecionados(), (QStringList{"VENCTO_DP", "ID_DP", "NUM_DP"}));
  // A field moved back goes to the end of the available list, after VALOR_DP, not to its old
  // place; Ordem joins the selected fields with ';'.
  DoubleClick(dialog.ListSelec(), "VENCTO_DP");
  EXPECT_EQ(dialog.Disponiveis(), (QStringList{"VALOR_DP", "VENCTO_DP"}));
  EXPECT_EQ(dialog.Ordem(), "ID_DP;NUM_DP");
}

// Each step clicks a button and checks the order, the current row and that B is still current, so
// the selection follows the moved field; at either end the click changes nothing.
TEST(TfrmOrdemRel, UpAndDownMoveTheSelectedFieldOnePlace) {
  EnsureApp();
  TfrmOrdemRel dialog({"A", "B", "C"}, {"A", "B", "C"});
  struct Step {
    QPushButton* button;
    QStringList order;
    int selected;
  };
  // Row 1 of A, B, C is B, the field every step moves.
  dialog.ListSelec()->setCurrentRow(1);  // B
  const Step steps[] = {
      {dialog.BotaoSubir(), {"B", "A", "C"}, 0},
      {dialog.BotaoSubir(), {"B", "A", "C"}, 0},  // already first
      {dialog.BotaoDescer(), {"A", "B", "C"}, 1},
      {dialog.BotaoDescer(), {"A", "C", "B"}, 2},
      {dialog.BotaoDescer(), {"A", "C", "B"}, 2},  // already last
  };
  for (const Step& s : steps) {
    s.button->click();
    EXPECT_EQ(dialog.Selecionados(), s.order);
    EXPECT_EQ(dialog.ListSelec()->currentRow(), s.selected);
    EXPECT_EQ(dialog.ListSelec()->currentItem()->text(), "B");
  }
  // Nothing selected: nothing moves.
  dialog.ListSelec()->setCurrentRow(-1);
  // With no current row, set to -1 just above, Subir leaves the order as it was.
  dialog.BotaoSubir()->click();
  EXPECT_EQ(dialog.Selecionados(), (QStringList{"A", "C", "B"}));
}

// Ok accepts with Ordem "B"; Cancelar rejects, and with nothing chosen Ordem is the empty string.
TEST(TfrmOrdemRel, OkAcceptsAndCancelRejects) {
  EnsureApp();
  TfrmOrdemRel ok({"A", "B"}, {"B"});
  ok.BotaoOk()->click();
  EXPECT_EQ(ok.result(), QDialog::Accepted);
  EXPECT_EQ(ok.Ordem(), "B");
  TfrmOrdemRel cancel({"A", "B"}, {});
  cancel.BotaoCancelar()->click();
  EXPECT_EQ(cancel.result(), QDialog::Rejected);
  EXPECT_EQ(cancel.Ordem(), "");
}

}  // namespace
