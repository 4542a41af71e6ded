// DataSetModel over in-memory datasets and over the ERP test database, with
// QAbstractItemModelTester watching every change.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlQuery>

#include "WidgetTestSupport.h"
#include "controls/DataSetModel.h"
#include "tests/data/TestDatabase.h"

namespace {

using Tester = QAbstractItemModelTester;

class Model : public ctltest::WidgetTest {
 protected:
  // WidgetTest's constructor has already created the application; calling EnsureApp again returns
  // at once.
  void SetUp() override { ctltest::EnsureApp(); }
};

TEST_F(Model, ColumnsAreTheVisibleFieldsWithTheirLabelsAndTypedDisplay) {
  auto ds = ctltest::Receivables(5);
  // Receivables has six fields; hiding PAGO leaves five columns.
  ds->FieldByName("PAGO").SetVisible(false);
  DataSetModel model(ds.get());
  model.Reload();
  // In fatal mode the test stops at the first inconsistency the tester finds in the model's
  // signals or data.
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.columnCount(), 5);
  ASSERT_EQ(model.rowCount(), 5);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Sel.");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "ID");
  // Row 1 is i = 1: NUMERO 100000 + 1, VALOR 10000 + 7 cents shown with a decimal comma, and
  // VENCTO one day after the base date.
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), "100001-A");
  EXPECT_EQ(model.data(model.index(1, 3)).toString(), "100,07");
  EXPECT_EQ(model.data(model.index(1, 4)).toString(), "01/02/2024");
  EXPECT_EQ(model.data(model.index(1, 4), Qt::EditRole).toString(), "01/02/2024");
  EXPECT_EQ(model.data(model.index(1, 3), Qt::EditRole).toString(), "100,07");
  EXPECT_EQ(model.data(model.index(1, 3), DataSetModel::SortRole).toLongLong(), 1000700);
  // Numbers to the right, text to the left, check boxes centred.
  EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
  EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  // The current record did not move while the model read other rows.
  EXPECT_EQ(ds->RecNo(), 1);
}

TEST_F(Model, BooleanColumnsCarryACheckStateAndNoText) {
  auto ds = ctltest::Receivables(4);
  DataSetModel model(ds.get());
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  // ColumnOfField matches names regardless of case.
  const int sel = model.ColumnOfField("selecionado");
  const int pago = model.ColumnOfField("PAGO");
  EXPECT_TRUE(model.IsBooleanColumn(sel));
  // SELECIONADO counts as boolean through its BOOLEAN origin although its type is integer; PAGO is
  // boolean by type.
  EXPECT_FALSE(model.IsBooleanTypeColumn(sel));
  EXPECT_TRUE(model.IsBooleanColumn(pago));
  EXPECT_TRUE(model.IsBooleanTypeColumn(pago));
  EXPECT_FALSE(model.IsBooleanColumn(model.ColumnOfField("ID")));
  EXPECT_FALSE(model.data(model.index(0, sel)).isValid());
  EXPECT_EQ(model.data(model.index(0, sel), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(model.data(model.index(1, sel), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.data(model.index(2, sel), Qt::CheckStateRole).toInt(), Qt::Unchecked);  // holds 2
  EXPECT_EQ(model.data(model.index(0, pago), Qt::CheckStateRole).toInt(), Qt::Checked);
  // Boolean cells change by check, not by text editing; other columns stay editable.
  EXPECT_TRUE(model.flags(model.index(0, sel)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, sel)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(model.index(0, model.ColumnOfField("NUMERO"))) & Qt::ItemIsEditable);
}

TEST_F(Model, ToggleFollowsTheRulesAndPostsAtOnce) {
  auto ds = ctltest::Receivables(4);
  DataSetModel model(ds.get());
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  const int sel = model.ColumnOfField("SELECIONADO");
  const int pago = model.ColumnOfField("PAGO");
  ASSERT_TRUE(model.Toggle(0, sel));  // 0 -> 1
  // Toggle posts at once, so the dataset is back in browse, and it moves the current record to the
  // toggled row: row 0 is RecNo 1, row 2 is RecNo 3.
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(ds->RowValue(0, 0).toInt(), 1);
  ASSERT_TRUE(model.Toggle(2, sel));  // 2 -> 0
  EXPECT_EQ(ds->RowValue(2, 0).toInt(), 0);
  EXPECT_EQ(ds->RecNo(), 3);
  ASSERT_TRUE(model.Toggle(1, sel));  // 1 -> 0
  EXPECT_EQ(ds->RowValue(1, 0).toInt(), 0);
  ASSERT_TRUE(model.Toggle(0, pago));  // true -> false
  EXPECT_FALSE(ds->RowValue(0, pago).toBool());
  EXPECT_GE(changed.count(), 4);
  EXPECT_FALSE(model.Toggle(0, model.ColumnOfField("ID")));
}

TEST_F(Model, ToggleInAnEmptyOrClosedDatasetChangesNothing) {
  auto ds = ctltest::Receivables(0);
  DataSetModel model(ds.get());
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  // With no row, or after Close, Toggle returns false and starts no edit.
  EXPECT_FALSE(model.Toggle(0, 0));
  EXPECT_EQ(ds->RecordCount(), 0);
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
  ds->Close();
  EXPECT_FALSE(model.Toggle(0, 0));
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(Model, SetDataConvertsPostsAndReportsRefusals) {
  auto ds = ctltest::Receivables(3);
  DataSetModel model(ds.get());
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  QSignalSpy errors(&model, &DataSetModel::errorOccurred);
  const int vencto = model.ColumnOfField("VENCTO");
  const int valor = model.ColumnOfField("VALOR");
  // Text is parsed in the day/month/year and decimal-comma forms that the model displays.
  ASSERT_TRUE(model.setData(model.index(2, vencto), "15/03/2024"));
  EXPECT_EQ(ds->RowValue(2, 4).toDate(), QDate(2024, 3, 15));
  ASSERT_TRUE(model.setData(model.index(2, valor), "12,50"));
  EXPECT_EQ(ds->RowValue(2, 3).value<bol::Money>(), bol::Money::FromCents(1250));
  // The untouched mask clears the date.
  ASSERT_TRUE(model.setData(model.index(2, vencto), "//"));
  EXPECT_TRUE(ds->RowValue(2, 4).isNull());
  // A value that does not convert: refused, the record stays as it was.
  EXPECT_FALSE(model.setData(model.index(1, valor), "doze"));
  EXPECT_EQ(errors.count(), 1);
  // The failed conversion leaves the dataset in browse, not in edit.
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds->RowValue(1, 3).value<bol::Money>(), bol::Money::FromCents(10007));
  // A hook that refuses the post.
  ds->BeforePost = [](TVTClientDataSet&) { throw EDatabaseError("Recusado."); };
  EXPECT_FALSE(model.setData(model.index(0, model.ColumnOfField("NUMERO")), "X"));
  ASSERT_EQ(errors.count(), 2);
  // The hook's message is the signal's first argument, and the field keeps its old value.
  EXPECT_EQ(errors.at(1).at(0).toString(), "Recusado.");
  EXPECT_EQ(ds->RowValue(0, 2).toString(), "100000-A");
  // Check states through setData.
  ds->BeforePost = nullptr;
  // Qt::Checked in the check-state role writes 1 to the integer field.
  ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(ds->RowValue(0, 0).toInt(), 1);
}

TEST_F(Model, FollowsInsertsDeletesEditsCancelsAndResets) {
  auto ds = ctltest::Receivables(3);
  DataSetModel model(ds.get());
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  ds->SetRecNo(2);
  // Insert places the new record at the current position: with RecNo 2 it becomes row index 1,
  // ahead of the record that was there.
  ds->Insert();
  ds->FieldByName("ID").SetAsInteger(99);
  EXPECT_EQ(model.rowCount(), 3);  // not a row before it is posted
  ds->Post();
  ASSERT_EQ(inserted.count(), 1);
  // The second argument of rowsInserted is the first inserted row.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "99");

  ds->Edit();
  ds->FieldByName("NUMERO").SetAsString("EDITADO");
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), "EDITADO");  // the edit buffer shows at once
  EXPECT_GE(changed.count(), 1);
  ds->Cancel();
  // Cancel brings back the inserted row's unset NUMERO, which shows as empty text, and signals a
  // change on row 1.
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), "");
  const QModelIndex changedRow = changed.last().at(0).value<QModelIndex>();
  EXPECT_EQ(changedRow.row(), 1);

  ds->Delete();
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(model.rowCount(), 3);

  // Closing empties the model but keeps its columns; CreateDataSet then resets it again, so at
  // least two resets are seen.
  ds->Close();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 6);  // the fields stay, without rows
  ds->CreateDataSet();
  EXPECT_GE(reset.count(), 2);
}

TEST_F(Model, ColumnTableChoosesFieldsHeadersAlignmentAndFormat) {
  auto ds = ctltest::Receivables(2);
  DataSetModel model(ds.get());
  // Each entry names a field and a header, with an optional alignment and formatter; a field that
  // does not exist still gives a column, with its header but no data.
  model.SetColumns({{"NUMERO", "Número"},
                    {"VALOR", "Valor", Qt::AlignCenter, [](const QVariant& v) {
                       return QStringLiteral("R$ ") + QString::fromStdString(v.value<bol::Money>().FormatBR());
                     }},
                    {"NAOEXISTE", "Nada"}});
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Número");
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), "R$ 100,00");
  // The entry's horizontal alignment is combined with vertical centring.
  EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter | Qt::AlignVCenter));
  EXPECT_EQ(model.FieldOfColumn(2), nullptr);
  EXPECT_FALSE(model.data(model.index(0, 2)).isValid());
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Nada");
}

TEST_F(Model, RowOfKeyFindsRowsThroughAHashThatFollowsChanges) {
  auto ds = ctltest::Receivables(1000);
  DataSetModel model(ds.get());
  // Keys match by value across types: int, qlonglong and the string "1000" all find their rows; an
  // absent or empty key gives -1.
  EXPECT_EQ(model.RowOfKey({1}), 0);
  EXPECT_EQ(model.RowOfKey({qlonglong(777)}), 776);
  EXPECT_EQ(model.RowOfKey({"1000"}), 999);
  EXPECT_EQ(model.RowOfKey({5000}), -1);
  EXPECT_EQ(model.RowOfKey({}), -1);
  // A key that changes.
  ds->SetRecNo(10);
  ds->Edit();
  ds->FieldByName("ID").SetAsInteger(5000);
  ds->Post();
  EXPECT_EQ(model.RowOfKey({5000}), 9);
  EXPECT_EQ(model.RowOfKey({10}), -1);
  // Rows that move.
  ds->First();
  // Deleting the first row moves every later row up by one, so key 5000 goes from row 9 to row 8.
  ds->Delete();
  EXPECT_EQ(model.RowOfKey({5000}), 8);
  EXPECT_EQ(ds->RecNo(), 1);  // looking up keys does not move the dataset
}

TEST_F(Model, SortsAndFiltersThroughAProxy) {
  auto ds = ctltest::Receivables(6);
  DataSetModel model(ds.get());
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  // The proxy sorts by SortRole values instead of display text.
  proxy.setSortRole(DataSetModel::SortRole);
  Tester tester(&proxy, Tester::FailureReportingMode::Fatal);
  proxy.sort(model.ColumnOfField("VALOR"), Qt::DescendingOrder);
  // VALOR rises with the row, so descending order puts the last row, ID 6, first; column 1 is ID.
  EXPECT_EQ(proxy.data(proxy.index(0, 1)).toString(), "6");
  proxy.setFilterKeyColumn(model.ColumnOfField("NUMERO"));
  // Only NUMERO 100003-A, from i = 3 and so ID 4, contains the filter text.
  proxy.setFilterFixedString("100003");
  ASSERT_EQ(proxy.rowCount(), 1);
  EXPECT_EQ(proxy.data(proxy.index(0, 1)).toString(), "4");
  // Changes under the proxy still reach it.
  ds->SetRecNo(4);
  ds->Edit();
  ds->FieldByName("NUMERO").SetAsString("100003-B");
  ds->Post();
  // The new text still contains 100003, so the row stays in the filtered proxy and shows its new
  // value.
  EXPECT_EQ(proxy.data(proxy.index(0, 2)).toString(), "100003-B");
}

// --- on the ERP database ---

class ModelOnDatabase : public Model {
 protected:
  // erp is declared before db, so the database exists before Connect is called on it.
  testdb::TestDatabase erp;
  QSqlDatabase db = erp.Connect();

  void Open(TVTClientDataSet& ds) {
    ds.SetSQLConnection(db);
    // SELECIONADO is a constant 0 selected with every row, giving an integer column that can be
    // marked as boolean.
    ds.SetSQL(QStringList{"SELECT CAST(0 AS INTEGER) AS SELECIONADO, ID_DP, NUM_DP, VALOR_DP, VENCTO_DP,",
                          "       DTBORDERO_DP", "FROM DUPLICATAS", "ORDER BY ID_DP"});
    ds.SetKeyFields({"ID_DP"});
    ds.PrepareSQL();
    ds.Open();
    ds.FieldByName("SELECIONADO").SetOrigin("BOOLEAN");
  }
};

TEST_F(ModelOnDatabase, ServesTheReceivablesAndWritesEditsThroughTheChangeLog) {
  // Gives ID 2 a time of day, so under ORDER BY ID_DP the second row shows a timestamp while the
  // first shows a date alone.
  ASSERT_TRUE(QSqlQuery(db).exec("UPDATE DUPLICATAS SET VENCTO_DP = '2024-05-01 10:30:00' WHERE ID_DP = 2"));
  TVTClientDataSet ds;
  Open(ds);
  DataSetModel model(&ds);
  model.Reload();
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  ASSERT_GT(model.rowCount(), 5);
  EXPECT_EQ(model.columnCount(), 6);
  EXPECT_TRUE(model.IsBooleanColumn(0));
  const int first = ds.RowValue(0, 1).toInt();
  // The first row's key, read from column 1, maps back to row 0.
  EXPECT_EQ(model.RowOfKey({first}), 0);
  // The due date is a timestamp column: a date alone shows as a date, a
  // time of day is shown with it.
  EXPECT_EQ(model.data(model.index(0, 4)).toString(), "01/04/2024");
  EXPECT_EQ(model.data(model.index(1, 4)).toString(), "01/05/2024 10:30:00");

  ASSERT_TRUE(model.Toggle(3, 0));
  EXPECT_EQ(model.data(model.index(3, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  ASSERT_TRUE(model.setData(model.index(3, 5), "20/05/2024"));
  // The toggle and the date edit touch the same record, and the log counts one change.
  EXPECT_EQ(ds.ChangeCount(), 1);
  const int id = ds.RowValue(3, 1).toInt();
  // ApplyUpdates writes the logged change to DUPLICATAS, which the separate query below reads
  // back.
  ds.ApplyUpdates();
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT DTBORDERO_DP FROM DUPLICATAS WHERE ID_DP = %1").arg(id)));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toDate(), QDate(2024, 5, 20));

  // Opening again resets the model, with the same columns.
  ds.Close();
  // Reopening runs the same query again; the model resets and shows the applied date from the
  // database.
  ds.Open();
  EXPECT_EQ(model.rowCount(), ds.RecordCount());
  EXPECT_EQ(model.data(model.index(3, 5)).toString(), "20/05/2024");
}

}  // namespace
