// TVTDBGrid offscreen: check-box columns toggled by click and
// space bar and posted at once, row colours, the date mask, the current
// record both ways, and a grid of 100,000 rows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "WidgetTestSupport.h"
#include "controls/VTDBGrid.h"
#include "tests/data/TestDatabase.h"

namespace {

class Grid : public ctltest::WidgetTest {
 protected:
  void SetUp() override { ctltest::EnsureApp(); }

  // Shows the grid and returns the centre of a cell in viewport coordinates.
  static void Show(TVTDBGrid& grid) {
    grid.resize(640, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  static QPoint CellCentre(TVTDBGrid& grid, int row, int column) {
    return grid.visualRect(grid.model()->index(row, column)).center();
  }
  static void Click(TVTDBGrid& grid, int row, int column) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
  }
};

TEST_F(Grid, ClickOnTheCheckBoxOfAnEditingGridTogglesAndPostsAtOnce) {
  auto ds = ctltest::Receivables(5);
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  grid.SetEditing(true);
  Show(grid);
  QSignalSpy stateChanged(ds.get(), &TVTClientDataSet::stateChanged);
  const int sel = grid.Model()->ColumnOfField("SELECIONADO");
  Click(grid, 3, sel);  // 1 -> 0
  EXPECT_EQ(ds->RowValue(3, 0).toInt(), 0);
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);  // posted, no save step
  EXPECT_EQ(ds->RecNo(), 4);                        // the clicked record is current
  EXPECT_GE(stateChanged.count(), 2);               // edit, then post
  Click(grid, 3, sel);  // 0 -> 1
  EXPECT_EQ(ds->RowValue(3, 0).toInt(), 1);
  Click(grid, 2, sel);  // a marked field holding 2 toggles to 0
  EXPECT_EQ(ds->RowValue(2, 0).toInt(), 0);
  // The drawn check box follows the value.
  EXPECT_EQ(grid.model()->index(3, sel).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // No text editor opened over the check box.
  EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(Grid, WithoutEditingAClickDoesNothingAndTheSpaceBarTogglesOnlyBooleanFields) {
  auto ds = ctltest::Receivables(5);
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  Show(grid);
  const int sel = grid.Model()->ColumnOfField("SELECIONADO");
  const int pago = grid.Model()->ColumnOfField("PAGO");
  Click(grid, 1, sel);
  EXPECT_EQ(ds->RowValue(1, 0).toInt(), 1);
  Click(grid, 0, pago);
  EXPECT_TRUE(ds->RowValue(0, 5).toBool());
  EXPECT_EQ(ds->RecNo(), 1);
  // Space on a field of the Boolean data type toggles and posts.
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_FALSE(ds->RowValue(0, 5).toBool());
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
  // Space on an integer marked "BOOLEAN" does not.
  grid.setCurrentIndex(grid.model()->index(1, sel));
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_EQ(ds->RowValue(1, 0).toInt(), 1);
}

TEST_F(Grid, ClickInAnEmptyDatasetChangesNothing) {
  auto ds = ctltest::Receivables(0);
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  grid.SetEditing(true);
  Show(grid);
  EXPECT_FALSE(grid.ToggleCurrent());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(ds->RecordCount(), 0);
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
}

TEST_F(Grid, RowsArePaintedPairRowThenOddRow) {
  auto ds = ctltest::Receivables(4);
  TVTDBGrid grid;
  EXPECT_EQ(grid.PairRow(), QColor(0xE8, 0xFF, 0xE8));
  EXPECT_EQ(grid.OddRow(), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_TRUE(grid.RowColorEffect());
  grid.SetDataSet(ds.get());
  grid.clearSelection();
  grid.setCurrentIndex(QModelIndex());
  Show(grid);
  grid.selectionModel()->clear();
  const int numero = grid.Model()->ColumnOfField("NUMERO");
  const QImage shot = grid.viewport()->grab().toImage();
  auto background = [&](int row) {
    const QRect r = grid.visualRect(grid.model()->index(row, numero));
    return QColor(shot.pixel(r.right() - 3, r.center().y()));  // past the text
  };
  EXPECT_EQ(background(0), QColor(0xE8, 0xFF, 0xE8));
  EXPECT_EQ(background(1), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(background(2), QColor(0xE8, 0xFF, 0xE8));
  EXPECT_EQ(grid.RowColor(0), QColor(0xE8, 0xFF, 0xE8));
  EXPECT_EQ(grid.RowColor(1), QColor(0xFF, 0xFF, 0xFF));
}

TEST_F(Grid, CheckBoxesAreDrawnTickedOrNot) {
  auto ds = ctltest::Receivables(4);
  ds->SetRecNo(4);
  ds->Edit();
  ds->FieldByName("SELECIONADO").SetAsInteger(0);
  ds->Post();
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  Show(grid);
  grid.selectionModel()->clear();
  const int sel = grid.Model()->ColumnOfField("SELECIONADO");
  const QImage shot = grid.viewport()->grab().toImage();
  auto cell = [&](int row) { return shot.copy(grid.visualRect(grid.model()->index(row, sel))); };
  // Rows 0 and 2 (PairRow) hold 0 and 2: both unticked, drawn alike. Rows 1
  // and 3 (OddRow) hold 1 and 0: the tick is the only difference.
  EXPECT_EQ(cell(0), cell(2));
  EXPECT_NE(cell(1), cell(3));
  // The cell's edges keep the row colour.
  EXPECT_EQ(QColor(cell(0).pixel(1, 1)), QColor(0xE8, 0xFF, 0xE8));
  EXPECT_EQ(QColor(cell(3).pixel(1, 1)), QColor(0xFF, 0xFF, 0xFF));
}

TEST_F(Grid, DateCellsAreEditedThroughTheMask) {
  auto ds = ctltest::Receivables(3);
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  grid.SetEditing(true);
  Show(grid);
  const int vencto = grid.Model()->ColumnOfField("VENCTO");
  const QModelIndex cell = grid.model()->index(1, vencto);
  grid.setCurrentIndex(cell);
  grid.edit(cell);
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->inputMask(), "99/99/9999;_");
  EXPECT_EQ(editor->text(), "01/02/2024");
  editor->selectAll();
  QTest::keyClicks(editor, "25122024");
  EXPECT_EQ(editor->text(), "25/12/2024");
  QTest::keyClick(editor, Qt::Key_Return);  // the delegate commits on the next turn of the loop
  EXPECT_TRUE(QTest::qWaitFor([&] { return ds->RowValue(1, 4).toDate() == QDate(2024, 12, 25); }, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid.viewport()->findChild<QLineEdit*>() == nullptr; }, 1000));
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
  // Other columns have no mask.
  const QModelIndex numero = grid.model()->index(1, grid.Model()->ColumnOfField("NUMERO"));
  grid.setCurrentIndex(numero);
  grid.edit(numero);
  auto* plain = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->inputMask().isEmpty());
}

TEST_F(Grid, TheCurrentRowIsTheCurrentRecordBothWays) {
  auto ds = ctltest::Receivables(50);
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  Show(grid);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  ds->SetRecNo(40);
  EXPECT_EQ(grid.currentIndex().row(), 39);
  grid.setCurrentIndex(grid.model()->index(7, 1));
  EXPECT_EQ(ds->RecNo(), 8);
  // Sorted by the grid, the current row still names the right record.
  grid.setSortingEnabled(true);
  grid.sortByColumn(grid.Model()->ColumnOfField("ID"), Qt::DescendingOrder);
  grid.setCurrentIndex(grid.model()->index(0, 1));
  EXPECT_EQ(ds->RecNo(), 50);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 50);
}

TEST_F(Grid, RefusedPostIsReportedAndLeavesTheValue) {
  auto ds = ctltest::Receivables(3);
  ds->BeforePost = [](TVTClientDataSet&) { throw EDatabaseError("Registro bloqueado."); };
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  grid.SetEditing(true);
  Show(grid);
  QSignalSpy errors(&grid, &TVTDBGrid::dataError);
  Click(grid, 0, grid.Model()->ColumnOfField("SELECIONADO"));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString(), "Registro bloqueado.");
  EXPECT_EQ(ds->RowValue(0, 0).toInt(), 0);
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
}

TEST_F(Grid, CellDrawingEventCanChangeTheColours) {
  auto ds = ctltest::Receivables(3);
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  int calls = 0;
  grid.OnDrawColumnCell = [&](QStyleOptionViewItem& option, const QModelIndex& index) {
    ++calls;
    EXPECT_EQ(option.backgroundBrush.color(), grid.RowColor(index.row()));
    if (index.row() == 1) option.backgroundBrush = QColor(255, 0, 0);
  };
  Show(grid);
  grid.selectionModel()->clear();
  const QImage shot = grid.viewport()->grab().toImage();
  const QRect r = grid.visualRect(grid.model()->index(1, grid.Model()->ColumnOfField("NUMERO")));
  EXPECT_GT(calls, 0);
  EXPECT_EQ(QColor(shot.pixel(r.right() - 3, r.center().y())), QColor(255, 0, 0));
}

// --- 100,000 rows ---

// Counts the rows the views ask for.
class CountingModel : public DataSetModel {
 public:
  using DataSetModel::DataSetModel;
  QVariant data(const QModelIndex& index, int role) const override {
    rows.insert(index.row());
    return DataSetModel::data(index, role);
  }
  mutable QSet<int> rows;
};

TEST_F(Grid, HundredThousandRowsScrollAndToggleServingOnlyTheVisibleRows) {
  auto ds = ctltest::Receivables(100000);
  TVTDBGrid grid;
  CountingModel model(ds.get());
  QElapsedTimer timer;
  timer.start();
  grid.SetDataSetModel(&model);
  grid.SetEditing(true);
  Show(grid);
  const qint64 showMs = timer.elapsed();
  const int visibleRows = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() + 2;
  EXPECT_LE(model.rows.size(), visibleRows) << "rows read to show the first page";

  // Scroll to the end and paint.
  model.rows.clear();
  timer.restart();
  grid.scrollToBottom();
  grid.viewport()->repaint();
  const qint64 scrollMs = timer.elapsed();
  EXPECT_LE(model.rows.size(), visibleRows);
  EXPECT_TRUE(model.rows.contains(99999));

  // Toggle check boxes near the end by clicking, each posted at once.
  const int sel = model.ColumnOfField("SELECIONADO");
  const QModelIndex last = grid.indexAt(QPoint(5, grid.viewport()->height() - 5));
  ASSERT_TRUE(last.isValid());
  const int row = last.row() - 1;
  const int before = ds->RowValue(row, 0).toInt();
  model.rows.clear();
  QSignalSpy posted(ds.get(), &TVTClientDataSet::rowChanged);
  timer.restart();
  for (int i = 0; i < 21; ++i) Click(grid, row, sel);
  grid.viewport()->repaint();
  const qint64 toggleMs = timer.elapsed();
  EXPECT_EQ(posted.count(), 21);
  EXPECT_EQ(ds->RowValue(row, 0).toInt(), before == 1 ? 0 : 1);
  EXPECT_EQ(ds->RecNo(), row + 1);
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
  EXPECT_LE(model.rows.size(), visibleRows);

  // Page through the middle with the keyboard.
  grid.setCurrentIndex(grid.model()->index(50000, 1));
  timer.restart();
  for (int i = 0; i < 20; ++i) QTest::keyClick(&grid, Qt::Key_PageDown);
  grid.viewport()->repaint();
  const qint64 pageMs = timer.elapsed();
  EXPECT_GT(ds->RecNo(), 50100);

  // Generous bounds: each step is tens of milliseconds on a slow machine.
  EXPECT_LT(showMs, 3000);
  EXPECT_LT(scrollMs, 1000);
  EXPECT_LT(toggleMs, 2000);
  EXPECT_LT(pageMs, 2000);
  std::printf("100,000 rows: show %lld ms, scroll %lld ms, 21 toggles %lld ms, 20 pages %lld ms\n",
              static_cast<long long>(showMs), static_cast<long long>(scrollMs), static_cast<long long>(toggleMs),
              static_cast<long long>(pageMs));
}

TEST_F(Grid, HundredThousandReceivablesFromTheDatabase) {
  testdb::TestDatabase erp;
  erp.AddReceivables(100000);
  QSqlDatabase db = erp.Connect();
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  ds.SetSQL(QStringList{"SELECT CAST(0 AS INTEGER) AS SELECIONADO, ID_DP, NUM_DP, VALOR_DP, VENCTO_DP",
                        "FROM DUPLICATAS", "ORDER BY ID_DP"});
  ds.SetKeyFields({"ID_DP"});
  ds.PrepareSQL();
  ds.Open();
  ds.FieldByName("SELECIONADO").SetOrigin("BOOLEAN");
  ASSERT_GE(ds.RecordCount(), 100000);
  TVTDBGrid grid;
  grid.SetDataSet(&ds);
  grid.SetEditing(true);
  // (No QAbstractItemModelTester here: it walks every cell on each change,
  // which is its job on the small models of test_dataset_model.cpp.)
  Show(grid);
  grid.scrollToBottom();
  const QModelIndex last = grid.indexAt(QPoint(5, grid.viewport()->height() - 5));
  ASSERT_TRUE(last.isValid());
  QElapsedTimer timer;
  timer.start();
  Click(grid, last.row(), 0);
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_EQ(ds.RowValue(last.row(), 0).toInt(), 1);
  EXPECT_EQ(grid.Model()->RowOfKey({ds.RowValue(last.row(), 1)}), last.row());
  EXPECT_EQ(ds.ChangeCount(), 1);
}

// A listing of texts of three kinds: shorter than their title, of a middle
// length, and longer than any column may grow.
std::unique_ptr<TVTClientDataSet> Textos(const QString& medio, const QString& longo) {
  auto ds = std::make_unique<TVTClientDataSet>();
  ds->SetProviderName(QString());
  ds->AddFieldDef("FIL", TFieldType::ftString, 3);
  ds->AddFieldDef("NOSSO", TFieldType::ftString, 40);
  ds->AddFieldDef("MOTIVO", TFieldType::ftString, 400);
  ds->CreateDataSet();
  ds->FieldByName("FIL").SetDisplayLabel("Filial da duplicata");
  for (const QString& nosso : {QStringLiteral("0000000013"), medio}) {
    ds->Append();
    ds->FieldByName("FIL").SetAsString("1");
    ds->FieldByName("NOSSO").SetAsString(nosso);
    ds->FieldByName("MOTIVO").SetAsString(longo);
    ds->Post();
  }
  ds->First();
  return ds;
}

TEST_F(Grid, ColumnsFitTitleAndContentWhenDataArrivesUpToTheLimit) {
  const QString medio = QStringLiteral("12345670000000001234");
  const QString longo =
      QStringLiteral("Duplicata não encontrada pelo número de controle nem pelo nosso número; ").repeated(4);
  auto ds = Textos(medio, longo);
  TVTDBGrid grid;
  Show(grid);
  grid.SetDataSet(ds.get());
  QCoreApplication::processEvents();
  const QFontMetrics fm = grid.fontMetrics();
  const int fil = grid.Model()->ColumnOfField("FIL");
  const int nosso = grid.Model()->ColumnOfField("NOSSO");
  const int motivo = grid.Model()->ColumnOfField("MOTIVO");
  // The title is wider than "1": the column shows the whole title.
  EXPECT_GE(grid.columnWidth(fil), fm.horizontalAdvance("Filial da duplicata"));
  // The longest value of the column shows whole, without room to spare.
  EXPECT_GE(grid.columnWidth(nosso), fm.horizontalAdvance(medio));
  EXPECT_LE(grid.columnWidth(nosso), fm.horizontalAdvance(medio) + 40);
  EXPECT_EQ(grid.TextoCortado(grid.model()->index(1, nosso)), "");
  // A text longer than any column stops at the limit and shows whole in the
  // cell's tooltip.
  EXPECT_EQ(grid.columnWidth(motivo), TVTDBGrid::kLarguraMaximaColuna);
  EXPECT_EQ(grid.TextoCortado(grid.model()->index(0, motivo)), longo);

  // The user's width holds until new data arrives.
  grid.setColumnWidth(nosso, 30);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.columnWidth(nosso), 30);
  EXPECT_EQ(grid.TextoCortado(grid.model()->index(1, nosso)), medio);
  auto outro = Textos(medio, longo);
  grid.SetDataSet(outro.get());
  QCoreApplication::processEvents();
  EXPECT_GE(grid.columnWidth(nosso), fm.horizontalAdvance(medio));
}

TEST_F(Grid, EnterOnARowDoesWhatADoubleClickDoes) {
  auto ds = ctltest::Receivables(3);
  TVTDBGrid grid;
  grid.SetDataSet(ds.get());
  Show(grid);
  int escolhas = 0;
  grid.OnDblClick = [&] { ++escolhas; };
  grid.setCurrentIndex(grid.model()->index(1, 1));
  QTest::keyClick(&grid, Qt::Key_Return);
  QTest::keyClick(&grid, Qt::Key_Enter);
  EXPECT_EQ(escolhas, 2);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 1));
  EXPECT_EQ(escolhas, 3);
  // Without a handler Enter is the view's own key again.
  grid.OnDblClick = nullptr;
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(escolhas, 3);
}

}  // namespace
