// The module's dialogs, offscreen: the chooser and the description prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "controls/FFastRepSaveAs.h"
#include "controls/FSelecRel.h"

using controls::TfrmFastRepSaveAs;
using controls::TfrmFastRepSelec;
using controls::TReportRow;

namespace {

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_controls";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

std::vector<TReportRow> Rows() {
  TReportRow a;
  a.Codigo = 7;
  a.Descricao = "Amplo";
  TReportRow b;
  b.Codigo = 3;
  b.Descricao = "Básico";
  return {a, b};
}

TEST(TfrmFastRepSelec, ListsAndChooses) {
  EnsureApp();
  TfrmFastRepSelec chooser(Rows(), false);
  EXPECT_EQ(chooser.windowTitle(), "Relatórios disponíveis");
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

TEST(TfrmFastRepSelec, DoubleClickPrintsAndCloseAnswersZero) {
  EnsureApp();
  TfrmFastRepSelec chooser(Rows(), true);
  emit chooser.Grade()->cellDoubleClicked(0, 1);
  EXPECT_EQ(chooser.CodigoRelatorio(), 7);
  chooser.BotaoFechar()->click();
  EXPECT_EQ(chooser.CodigoRelatorio(), 0);
  EXPECT_EQ(chooser.result(), QDialog::Rejected);
}

TEST(TfrmFastRepSelec, AlterarOpensTheDesignAndStaysOpen) {
  EnsureApp();
  TfrmFastRepSelec chooser(Rows(), true);
  std::vector<int> designed;
  chooser.SetAlterar([&](int code) { designed.push_back(code); });
  chooser.show();
  chooser.Grade()->selectRow(1);
  ASSERT_TRUE(chooser.BotaoAlterar()->isEnabled());
  chooser.BotaoAlterar()->click();
  EXPECT_EQ(designed, std::vector<int>{3});
  EXPECT_TRUE(chooser.isVisible());
}

TEST(TfrmFastRepSaveAs, RefusesAnExistingDescription) {
  EnsureApp();
  TfrmFastRepSaveAs prompt("Amplo", {"Amplo", "Básico"});
  EXPECT_EQ(prompt.windowTitle(), "Descrição do relatório");
  QStringList warnings;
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

TEST(TfrmFastRepSaveAs, DesistirGivesUp) {
  EnsureApp();
  TfrmFastRepSaveAs prompt("X", {});
  prompt.BotaoDesistir()->click();
  EXPECT_EQ(prompt.result(), QDialog::Rejected);
}

}  // namespace
