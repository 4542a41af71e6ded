// TVTClientDataSet against an embedded ERP database: reading, editing,
// inserting, deleting and applying the change log.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlQuery>

#include "data/VTClientDataset.h"
#include "tests/data/ConcurrentTransaction.h"
#include "tests/data/TestDatabase.h"

namespace {

// Parses the text into bol::Money and dereferences the result; every literal passed here is a
// valid amount.
bol::Money M(const char* text) {
  return *bol::Money::Parse(text);
}

// Members are initialized in declaration order. So erp exists before db and other call Connect on
// it, and both connections reach the same database.
class ClientDataSet : public ::testing::Test {
 protected:
  testdb::TestDatabase erp;
  QSqlDatabase db = erp.Connect();
  // Another workstation on the same database.
  QSqlDatabase other = erp.Connect();

  // Returns the first column of the first row, or "<no row>" when the query fails or finds
  // nothing. Checks read through other to see what was committed.
  QVariant Scalar(QSqlDatabase con, const QString& sql) {
    QSqlQuery q(con);
    if (!q.exec(sql) || !q.next()) return QVariant("<no row>");
    return q.value(0);
  }

  // The SQL lines end in a bare WHERE, where PrepareSQL inserts the enabled criteria. CLIENTE
  // starts disabled with a [CLIENTE] placeholder, and ABERTAS starts enabled. The key is given in
  // lower case to show that key names match ignoring case. PrepareSQL runs before Open, which
  // another test shows is required once criteria exist.
  void OpenReceivables(TVTClientDataSet& ds) {
    ds.SetSQLConnection(db);
    ds.SetSQL(
        QStringList{"SELECT ID_DP, NUM_DP, ORD_DP, VALOR_DP, ABATIMENTO_DP, VENCTO_DP, SIT_DP, VINCULA_DP,",
                    "       VRCOMIS_ITEM_DP, NUMDUPBANCO_DP", "FROM DUPLICATAS", "WHERE", "ORDER BY ID_DP"});
    ds.Criteria().Add("CLIENTE", "CLIENTE_DP = [CLIENTE]", false);
    ds.Criteria().Add("ABERTAS", "STATUS_DP = 'A'", true);
    ds.Loaded();
    ds.SetKeyFields({"id_dp"});
    ds.PrepareSQL();
    ds.Open();
  }
};

// Eleven receivables are open.
TEST_F(ClientDataSet, OpensTypedRowsWithTheEnabledCriteria) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  EXPECT_EQ(ds.RecordCount(), 11);  // receivable 10 is paid
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.FieldByName("VALOR_DP").DataType(), TFieldType::ftBCD);
  EXPECT_EQ(ds.FieldByName("VALOR_DP").AsMoney(), M("1500.75"));
  EXPECT_EQ(ds.FieldByName("VINCULA_DP").DataType(), TFieldType::ftFixedChar);
  EXPECT_EQ(ds.FieldByName("VINCULA_DP").AsString(), "N");
  EXPECT_EQ(ds.FieldByName("NUM_DP").Size(), 6);
  EXPECT_EQ(ds.FieldByName("VRCOMIS_ITEM_DP").Scale(), 4);
  EXPECT_EQ(ds.FieldByName("VENCTO_DP").AsDate(), QDate(2024, 4, 1));
  EXPECT_TRUE(ds.FieldByName("NUMDUPBANCO_DP").IsNull());

  // Enabling CLIENTE and setting its placeholder to "2" needs a new PrepareSQL. Reset then reads
  // again, giving only client 2's rows in ID order.
  ds.Criterion("CLIENTE")->SetEnabled(true);
  ds.SetStringParam("CLIENTE", "2");
  ds.PrepareSQL();
  ds.Reset();
  QList<int> ids;
  for (ds.First(); !ds.Eof(); ds.Next()) ids << ds.FieldByName("ID_DP").AsInteger();
  EXPECT_EQ(ids, (QList<int>{3, 4, 7, 9}));
}

// Only the key column gets pfInKey; the others get pfInUpdate. The update table is taken from the
// FROM clause.
TEST_F(ClientDataSet, KeyFieldsAreMatchedIgnoringCase) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  EXPECT_EQ(ds.FieldByName("ID_DP").ProviderFlags(), pfInKey);
  EXPECT_EQ(ds.FieldByName("VALOR_DP").ProviderFlags(), pfInUpdate);
  EXPECT_EQ(ds.UpdateTableName(), "DUPLICATAS");
}

// The other connection commits a change to ABATIMENTO_DP after the read. The edit of two other
// columns becomes one log entry that keeps the old values. ApplyUpdates writes only those two
// columns and empties the log.
TEST_F(ClientDataSet, EditWritesOnlyTheChangedColumns) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ASSERT_TRUE(ds.Locate("ID_DP", {3}));
  // Meanwhile another workstation changes another column of the same row.
  QSqlQuery q(other);
  ASSERT_TRUE(q.exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 5.00 WHERE ID_DP = 3"));

  ds.Edit();
  ds.FieldByName("VENCTO_DP").SetAsDate(QDate(2024, 6, 30));
  ds.FieldByName("SIT_DP").SetAsString("02");
  ds.Post();
  EXPECT_EQ(ds.ChangeCount(), 1);
  EXPECT_EQ(ds.UpdateStatus(), TUpdateStatus::usModified);
  EXPECT_EQ(ds.FieldByName("SIT_DP").OldValue().toString(), "01");
  ds.ApplyUpdates();
  EXPECT_EQ(ds.ChangeCount(), 0);

  EXPECT_EQ(Scalar(other, "SELECT VENCTO_DP FROM DUPLICATAS WHERE ID_DP = 3").toDateTime().date(),
            QDate(2024, 6, 30));
  EXPECT_EQ(Scalar(other, "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(), "02");
  // The other workstation's change stays: the dataset's stale 0.00 was not written.
  EXPECT_EQ(
      Scalar(other, "SELECT CAST(ABATIMENTO_DP AS VARCHAR(20)) FROM DUPLICATAS WHERE ID_DP = 3").toString(),
      "5.00");
}

// The fixture holds four clients, so the appended row is record 5. Only the set fields are
// inserted: CGC_CL stays null and BLOQ_CL gets its column default.
TEST_F(ClientDataSet, InsertWritesTheGivenFieldsAndLeavesDefaults) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  ds.SetSQL("SELECT COD_CL, NOME_CL, CGC_CL, UF_CL, BLOQ_CL FROM CLIENTE ORDER BY COD_CL");
  ds.SetKeyFields({"COD_CL"});
  ds.Open();
  ds.Append();
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  ds.FieldByName("COD_CL").SetAsInteger(100);
  ds.FieldByName("NOME_CL").SetAsString("José Conceição");
  ds.FieldByName("UF_CL").SetAsString("SP");
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 5);
  EXPECT_EQ(ds.RecNo(), 5);
  ds.ApplyUpdates();
  // BLOQ_CL was not given: the column default applies.
  EXPECT_EQ(Scalar(other,
                   "SELECT NOME_CL || '|' || UF_CL || '|' || BLOQ_CL || '|' || COALESCE(CGC_CL, 'null') "
                   "FROM CLIENTE WHERE COD_CL = 100")
                .toString(),
            "José Conceição|SP|N|null");
}

// Delete removes the row from the dataset at once and logs it. Applying it deletes by key, leaving
// 11 of the 12 receivables in the table.
TEST_F(ClientDataSet, DeleteRemovesTheRowByItsKey) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ASSERT_TRUE(ds.Locate("ID_DP", {12}));
  ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 10);
  EXPECT_EQ(ds.ChangeCount(), 1);
  ds.ApplyUpdates();
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM DUPLICATAS WHERE ID_DP = 12").toInt(), 0);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM DUPLICATAS").toInt(), 11);
}

// Row 1 is edited, then a row is appended whose ID_DP of 3 collides with an existing row.
// ApplyUpdates then throws the database's own message.
TEST_F(ClientDataSet, UpdateErrorCarriesTheDatabaseMessageAndAppliesNothing) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ds.First();
  ds.Edit();
  ds.FieldByName("SIT_DP").SetAsString("06");
  ds.Post();
  ds.Append();
  ds.FieldByName("ID_DP").SetAsInteger(3);  // the key of an existing row
  ds.FieldByName("NUM_DP").SetAsString("999999");
  ds.Post();
  try {
    ds.ApplyUpdates();
    FAIL() << "applied";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("violation of PRIMARY or UNIQUE KEY constraint"))
        << e.Message().toStdString();
  }
  // One transaction: the edit that came first was rolled back too, and the
  // change log is kept for a correction.
  EXPECT_EQ(Scalar(other, "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 1").toString(), "01");
  EXPECT_EQ(ds.ChangeCount(), 2);
  ds.FieldByName("ID_DP");  // still there
  // Last is the appended row. Giving it key 500 removes the collision, and the retried apply
  // writes both logged entries.
  ds.Last();
  ds.Edit();
  ds.FieldByName("ID_DP").SetAsInteger(500);
  ds.Post();
  ds.ApplyUpdates();
  EXPECT_EQ(Scalar(other, "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 1").toString(), "06");
  EXPECT_EQ(Scalar(other, "SELECT NUM_DP FROM DUPLICATAS WHERE ID_DP = 500").toString(), "999999");
}

// Optimistic concurrency: another workstation commits between this one's
// read and its save. The save goes through only while the columns it writes
// still hold what was read; otherwise nothing is written and the rows are
// read again.
struct Concurrent {
  const char* name;
  const char* before;  // committed before the read; nullptr: nothing
  const char* sql;     // this workstation's dataset, its key first
  // ID the re-read record must have in its first field after a refusal.
  int key;
  const char* meanwhile;                         // the other workstation's commit; nullptr: none
  std::function<void(TVTClientDataSet&)> change;  // this workstation's edit (posted) or delete
  // Whether ApplyUpdates must throw ERegistroAlterado.
  bool refused;
  const char* check;  // read afterwards on the other connection
  // Expected text of check, compared after trimming.
  QString expected;
};

// Puts the current record in edit, sets one field through SetValue and posts it, leaving one log
// entry.
void Set(TVTClientDataSet& ds, const char* field, const QVariant& value) {
  ds.Edit();
  ds.FieldByName(field).SetValue(value);
  ds.Post();
}

// ID_DP comes first because the test takes the first field as the key.
const char* const kReceivable = "SELECT ID_DP, NUMDUPBANCO_DP, SIT_DP, VALOR_DP, VRCOMIS_ITEM_DP, "
                                "DT_SALVAPDF_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 3";
const char* const kAccount = "SELECT COD_CC, INSTRUCOES_CC, NOME_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1";

// Nulls are compared as nulls: a NULL later filled in is refused, and one still NULL is accepted.
// Money is compared exactly, to the cent and to four decimals. Columns the save does not write are
// never compared. Times are compared at the millisecond the read held, so a stored .1234 read as
// .123 still matches, but a change of one millisecond is caught. Text blobs and deletes are
// compared too.
const Concurrent kConcurrent[] = {
    {"NULL read, filled by the other workstation", nullptr, kReceivable, 3,
     "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '111' WHERE ID_DP = 3",
     [](TVTClientDataSet& ds) { Set(ds, "NUMDUPBANCO_DP", "222"); }, true,
     "SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3", "111"},
    {"NULL read and still NULL", nullptr, kReceivable, 3, nullptr,
     [](TVTClientDataSet& ds) { Set(ds, "NUMDUPBANCO_DP", "222"); }, false,
     "SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3", "222"},
    {"money changed by one cent", "UPDATE DUPLICATAS SET VALOR_DP = 100.00 WHERE ID_DP = 3", kReceivable, 3,
     "UPDATE DUPLICATAS SET VALOR_DP = 100.01 WHERE ID_DP = 3",
     [](TVTClientDataSet& ds) { Set(ds, "VALOR_DP", QVariant::fromValue(M("999.99"))); }, true,
     "SELECT CAST(VALOR_DP AS VARCHAR(20)) FROM DUPLICATAS WHERE ID_DP = 3", "100.01"},
    {"money a double cannot hold, compared exactly",
     "UPDATE DUPLICATAS SET VALOR_DP = 0.29, VRCOMIS_ITEM_DP = 1234.5678 WHERE ID_DP = 3", kReceivable, 3,
     nullptr,
     [](TVTClientDataSet& ds) {
       // Both money columns change in one Post, so both are compared against read values that a
       // double cannot represent exactly.
       ds.Edit();
       ds.FieldByName("VALOR_DP").SetAsMoney(M("0.30"));
       ds.FieldByName("VRCOMIS_ITEM_DP").SetAsMoney(M("1234.5679"));
       ds.Post();
     },
     false,
     "SELECT CAST(VALOR_DP AS VARCHAR(20)) || '|' || CAST(VRCOMIS_ITEM_DP AS VARCHAR(20)) FROM DUPLICATAS "
     "WHERE ID_DP = 3",
     "0.30|1234.5679"},
    {"a column this save leaves alone is not compared", nullptr, kReceivable, 3,
     "UPDATE DUPLICATAS SET SIT_DP = '09' WHERE ID_DP = 3",
     [](TVTClientDataSet& ds) { Set(ds, "NUMDUPBANCO_DP", "222"); }, false,
     "SELECT SIT_DP || '|' || NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3", "09|222"},
    {"a time with tenths of a millisecond, read to the millisecond",
     "UPDATE DUPLICATAS SET DT_SALVAPDF_BOLETO_DP = '2024-03-20 10:00:00.1234' WHERE ID_DP = 3", kReceivable, 3,
     nullptr,
     [](TVTClientDataSet& ds) { Set(ds, "DT_SALVAPDF_BOLETO_DP", QDateTime(QDate(2024, 3, 21), QTime(8, 0))); },
     false, "SELECT CAST(DT_SALVAPDF_BOLETO_DP AS VARCHAR(30)) FROM DUPLICATAS WHERE ID_DP = 3",
     "2024-03-21 08:00:00.0000"},
    {"a time changed within the same second", "UPDATE DUPLICATAS SET DT_SALVAPDF_BOLETO_DP = '2024-03-20 10:00:00.100' WHERE ID_DP = 3",
     kReceivable, 3, "UPDATE DUPLICATAS SET DT_SALVAPDF_BOLETO_DP = '2024-03-20 10:00:00.101' WHERE ID_DP = 3",
     [](TVTClientDataSet& ds) { Set(ds, "DT_SALVAPDF_BOLETO_DP", QDateTime(QDate(2024, 3, 21), QTime(8, 0))); },
     true, "SELECT CAST(DT_SALVAPDF_BOLETO_DP AS VARCHAR(30)) FROM DUPLICATAS WHERE ID_DP = 3",
     "2024-03-20 10:00:00.1010"},
    {"text blob changed", nullptr, kAccount, 1,
     "UPDATE CONTAS_COBRANCA SET INSTRUCOES_CC = 'Protestar após 5 dias.' WHERE COD_CC = 1",
     [](TVTClientDataSet& ds) { Set(ds, "INSTRUCOES_CC", "Não conceder desconto."); }, true,
     "SELECT INSTRUCOES_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1", "Protestar após 5 dias."},
    {"delete of a row changed meanwhile", nullptr, kReceivable, 3,
     "UPDATE DUPLICATAS SET SIT_DP = '09' WHERE ID_DP = 3", [](TVTClientDataSet& ds) { ds.Delete(); }, true,
     "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 3", "09"},
    {"delete of a row as read", nullptr, kReceivable, 3, nullptr, [](TVTClientDataSet& ds) { ds.Delete(); },
     false, "SELECT COUNT(*) FROM DUPLICATAS WHERE ID_DP = 3", "0"},
};

// Order for each case: the before statement commits, then mine reads, then the meanwhile statement
// commits, then the change is posted and applied. A refusal must leave the log empty, the dataset
// browsing and the row read again.
TEST_F(ClientDataSet, SaveFromAnOldReadIsRefusedAndReadAgain) {
  for (const Concurrent& c : kConcurrent) {
    SCOPED_TRACE(c.name);
    testdb::TestDatabase fresh;  // each case on its own database
    QSqlDatabase mine = fresh.Connect();
    QSqlDatabase theirs = fresh.Connect();
    QSqlQuery q(theirs);
    if (c.before) {
      ASSERT_TRUE(q.exec(c.before));
    }
    TVTClientDataSet ds;
    ds.SetSQLConnection(mine);
    ds.SetSQL(c.sql);
    ds.Open();
    // The key is set after Open from the first field's name, since every case's SQL lists its key
    // first.
    ds.SetKeyFields({ds.Fields(0).FieldName()});
    ASSERT_EQ(ds.RecordCount(), 1);
    if (c.meanwhile) {
      ASSERT_TRUE(q.exec(c.meanwhile));
    }
    c.change(ds);
    try {
      ds.ApplyUpdates();
      EXPECT_FALSE(c.refused) << "applied";
    } catch (const ERegistroAlterado& e) {
      EXPECT_TRUE(c.refused) << e.Message().toStdString();
      EXPECT_EQ(e.Message(),
                "Outra estação alterou ou excluiu este registro depois que ele foi lido. Nada foi gravado; o "
                "registro foi lido novamente: confira os dados e faça a alteração outra vez.");
      // Read again: the other workstation's row, nothing pending.
      EXPECT_EQ(ds.ChangeCount(), 0);
      EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
      EXPECT_EQ(ds.RecordCount(), 1);
      EXPECT_EQ(ds.Fields(0).AsInteger(), c.key);
    }
    // Trimmed because fixed-width CHAR values come back padded.
    EXPECT_EQ(Scalar(theirs, c.check).toString().trimmed(), c.expected);
  }
}

// Another station's transaction holds the row, changed and not yet
// committed, when this one saves: the save waits for it, and once it has
// committed the save is refused like one from an old read (the database's
// own "update conflicts" text is never what the user sees).
TEST_F(ClientDataSet, SaveThatWaitedForAnotherStationsCommitIsRefusedAndReadAgain) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ASSERT_TRUE(ds.Locate("ID_DP", {3}));
  Set(ds, "SIT_DP", "05");
  testdb::ConcurrentTransaction outra(erp.Path(), "UPDATE DUPLICATAS SET SIT_DP = '07' WHERE ID_DP = 3",
                                      "DUPLICATAS");
  try {
    ds.ApplyUpdates();
    // ADD_FAILURE instead of FAIL, so the test still reaches outra.Finish() below.
    ADD_FAILURE() << "applied";
  } catch (const ERegistroAlterado&) {
    EXPECT_EQ(ds.ChangeCount(), 0);
    ASSERT_TRUE(ds.Locate("ID_DP", {3}));
    EXPECT_EQ(ds.FieldByName("SIT_DP").AsString().trimmed(), "07");
  } catch (const EDatabaseError& e) {
    ADD_FAILURE() << e.Message().toStdString();
  }
  EXPECT_EQ(outra.Finish(), QString());
  EXPECT_EQ(Scalar(db, "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 3").toString().trimmed(), "07");
}

// One refused row refuses the whole apply: the rows before it in the log
// are not written either.
TEST_F(ClientDataSet, OneChangedRowRefusesTheWholeApply) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ASSERT_TRUE(ds.Locate("ID_DP", {3}));
  Set(ds, "SIT_DP", "05");
  ASSERT_TRUE(ds.Locate("ID_DP", {4}));
  Set(ds, "SIT_DP", "05");
  QSqlQuery q(other);
  // Only row 4 changes on the other connection after the read; row 3's entry comes earlier in the
  // log.
  ASSERT_TRUE(q.exec("UPDATE DUPLICATAS SET SIT_DP = '07' WHERE ID_DP = 4"));

  // Kept for a caller's own transaction: the log stays until it reads again.
  EXPECT_THROW(ds.ApplyUpdatesKeepingLog(), ERegistroAlterado);
  EXPECT_EQ(ds.ChangeCount(), 2);
  // A plain ApplyUpdates refuses again and this time reads again, emptying the log. Row 3 stays
  // '01' because its earlier entry was not written either.
  EXPECT_THROW(ds.ApplyUpdates(), ERegistroAlterado);
  EXPECT_EQ(Scalar(other, "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(), "01");
  EXPECT_EQ(Scalar(other, "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 4").toString(), "07");
  // Read again, on the same record.
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(ds.FieldByName("ID_DP").AsInteger(), 4);
  EXPECT_EQ(ds.FieldByName("SIT_DP").AsString(), "07");
  // All eleven rows are read again, and the current record stays on ID 4.
  EXPECT_EQ(ds.RecordCount(), 11);
}

TEST_F(ClientDataSet, AccentsAndFourDecimalsRoundTripUnchanged) {
  {
    TVTClientDataSet ds;
    OpenReceivables(ds);
    ASSERT_TRUE(ds.Locate("ID_DP", {5}));
    ds.Edit();
    ds.FieldByName("VRCOMIS_ITEM_DP").SetAsMoney(M("1234.5678"));
    // Thirteen integer digits with two decimals, which the checks below require to round-trip
    // exactly.
    ds.FieldByName("VALOR_DP").SetAsMoney(M("9999999999999.99"));
    ds.Post();
    ds.ApplyUpdates();
    TVTClientDataSet clients;
    clients.SetSQLConnection(db);
    clients.SetSQL("SELECT COD_CL, NOME_CL FROM CLIENTE WHERE COD_CL = 3");
    clients.SetKeyFields({"COD_CL"});
    clients.Open();
    clients.Edit();
    clients.FieldByName("NOME_CL").SetAsString("José Conceição");
    clients.Post();
    clients.ApplyUpdates();
  }
  // Stored exactly, and as Windows-1252 bytes (what the ERP reads).
  EXPECT_EQ(
      Scalar(other, "SELECT CAST(VRCOMIS_ITEM_DP AS VARCHAR(30)) FROM DUPLICATAS WHERE ID_DP = 5").toString(),
      "1234.5678");
  EXPECT_EQ(Scalar(other, "SELECT CAST(VALOR_DP AS VARCHAR(30)) FROM DUPLICATAS WHERE ID_DP = 5").toString(),
            "9999999999999.99");
  // The cast to BLOB SUB_TYPE 0 returns the stored bytes with no character-set conversion, so the
  // check sees what was actually written.
  EXPECT_EQ(
      Scalar(other, "SELECT CAST(NOME_CL AS BLOB SUB_TYPE 0) FROM CLIENTE WHERE COD_CL = 3").toByteArray(),
      QByteArray("Jos\xe9 Concei\xe7\xe3o"));

  TVTClientDataSet again;
  again.SetSQLConnection(other);
  again.SetSQL(
      "SELECT D.ID_DP, D.VALOR_DP, D.VRCOMIS_ITEM_DP, C.NOME_CL FROM DUPLICATAS D "
      "JOIN CLIENTE C ON C.COD_CL = D.CLIENTE_DP WHERE D.ID_DP = 5");
  again.Open();
  EXPECT_EQ(again.FieldByName("VRCOMIS_ITEM_DP").AsMoney(), M("1234.5678"));
  EXPECT_EQ(again.FieldByName("VALOR_DP").AsMoney(), M("9999999999999.99"));
  EXPECT_EQ(again.FieldByName("NOME_CL").AsString(), "José Conceição");
}

TEST_F(ClientDataSet, TextOfANoneColumnIsWindows1252Bytes) {
  // Written as the ERP writes it: raw Windows-1252 bytes.
  QSqlQuery q(other);
  // The hex literal writes raw bytes that bypass any conversion; reading them back must decode
  // them as Windows-1252.
  ASSERT_TRUE(q.exec("UPDATE CONTAS_COBRANCA SET INST_COB2_CC = x'C7E9' WHERE COD_CC = 1"));
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  ds.SetSQL(
      "SELECT COD_CC, NOME_CC, INST_COB1_CC, INST_COB2_CC, SOMAR_JUROS_PAGO_RET FROM CONTAS_COBRANCA "
      "WHERE COD_CC = 1");
  ds.SetKeyFields({"COD_CC"});
  ds.Open();
  EXPECT_EQ(ds.FieldByName("INST_COB2_CC").AsString(), "Çé");
  EXPECT_EQ(ds.FieldByName("SOMAR_JUROS_PAGO_RET").AsString(), "N");
  EXPECT_EQ(ds.FieldByName("NOME_CC").AsString(), "Banco do Brasil carteira 17");
  ds.Edit();
  // The accented text written back must be stored as the single Windows-1252 bytes checked below.
  ds.FieldByName("INST_COB1_CC").SetAsString("ãó");
  ds.Post();
  ds.ApplyUpdates();
  EXPECT_EQ(
      Scalar(other, "SELECT CAST(INST_COB1_CC AS BLOB SUB_TYPE 0) FROM CONTAS_COBRANCA WHERE COD_CC = 1")
          .toByteArray(),
      QByteArray("\xe3\xf3"));
}

TEST_F(ClientDataSet, BinaryBlobsAndTextBlobsRoundTrip) {
  // The explicit length of 6 keeps the leading NUL from ending the array. The bytes also hold
  // 0xFF, CR LF and a high byte that must survive unchanged.
  const QByteArray bytes("\x00\xff\x01\r\n\xe9", 6);
  {
    TVTClientDataSet ds;
    ds.SetSQLConnection(db);
    ds.SetSQL("SELECT CODIGO_RP, ARQUIVO_RP FROM REPORTS WHERE CODIGO_RP = 1");
    ds.SetKeyFields({"CODIGO_RP"});
    ds.Open();
    EXPECT_EQ(ds.FieldByName("ARQUIVO_RP").DataType(), TFieldType::ftBlob);
    ds.Edit();
    ds.FieldByName("ARQUIVO_RP").SetValue(bytes);
    ds.Post();
    ds.ApplyUpdates();
    TVTClientDataSet accounts;
    accounts.SetSQLConnection(db);
    accounts.SetSQL("SELECT COD_CC, INSTRUCOES_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1");
    accounts.SetKeyFields({"COD_CC"});
    accounts.Open();
    // The text blob is typed ftMemo, while the binary ARQUIVO_RP above is ftBlob.
    EXPECT_EQ(accounts.FieldByName("INSTRUCOES_CC").DataType(), TFieldType::ftMemo);
    EXPECT_EQ(accounts.FieldByName("INSTRUCOES_CC").AsString(), "Não receber após 30 dias do vencimento.");
    accounts.Edit();
    accounts.FieldByName("INSTRUCOES_CC")
        .SetAsString("Após o vencimento, cobrar juros de mora.\r\nNão conceder desconto.");
    accounts.Post();
    accounts.ApplyUpdates();
  }
  TVTClientDataSet again;
  again.SetSQLConnection(other);
  // Joins on key 1 of both tables, so both values are read back in one query over the other
  // connection.
  again.SetSQL(
      "SELECT R.ARQUIVO_RP, C.INSTRUCOES_CC FROM REPORTS R JOIN CONTAS_COBRANCA C ON C.COD_CC = R.CODIGO_RP "
      "WHERE R.CODIGO_RP = 1");
  again.Open();
  EXPECT_EQ(again.FieldByName("ARQUIVO_RP").AsBytes(), bytes);
  EXPECT_EQ(again.FieldByName("INSTRUCOES_CC").AsString(),
            "Após o vencimento, cobrar juros de mora.\r\nNão conceder desconto.");
}

// NOME_CL comes from CLIENTE and DOBRO is computed, so neither belongs to DUPLICATAS and neither
// is written. DOBRO is 1500.75 × 2 = 3001.50.
TEST_F(ClientDataSet, JoinedColumnsAreReadOnlyForApply) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  ds.SetSQL(
      "SELECT D.ID_DP, D.VALOR_DP, C.NOME_CL, D.VALOR_DP * 2 DOBRO FROM DUPLICATAS D "
      "JOIN CLIENTE C ON C.COD_CL = D.CLIENTE_DP WHERE D.ID_DP = 1");
  ds.SetKeyFields({"ID_DP"});
  ds.Open();
  EXPECT_EQ(ds.FieldByName("NOME_CL").TableName(), "CLIENTE");
  EXPECT_EQ(ds.FieldByName("DOBRO").AsMoney(), M("3001.50"));
  ds.Edit();
  ds.FieldByName("NOME_CL").SetAsString("Outro nome");
  // SetAsString accepts a comma as the decimal separator: "1600,10" is stored as 1600.10.
  ds.FieldByName("VALOR_DP").SetAsString("1600,10");
  ds.Post();
  ds.ApplyUpdates();
  EXPECT_EQ(Scalar(other, "SELECT CAST(VALOR_DP AS VARCHAR(20)) FROM DUPLICATAS WHERE ID_DP = 1").toString(),
            "1600.10");
  EXPECT_EQ(Scalar(other, "SELECT NOME_CL FROM CLIENTE WHERE COD_CL = 1").toString(), "José Conceição");
}

// The counts track each call. Edit fires (1) and Cancel does not (still 1). Edit and Post fire
// once each (3), then Insert (4), Post (5) and Delete (6). Each signal carries the dataset's
// pointer.
TEST_F(ClientDataSet, StateChangedFiresAfterDeleteEditInsertAndPost) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  QSignalSpy spy(&ds, &TVTClientDataSet::stateChanged);
  ds.Edit();
  EXPECT_EQ(spy.count(), 1);
  ds.Cancel();
  EXPECT_EQ(spy.count(), 1);
  ds.Edit();
  ds.Post();
  EXPECT_EQ(spy.count(), 3);
  ds.Insert();
  EXPECT_EQ(spy.count(), 4);
  ds.FieldByName("ID_DP").SetAsInteger(600);
  ds.Post();
  EXPECT_EQ(spy.count(), 5);
  ds.Delete();
  EXPECT_EQ(spy.count(), 6);
  EXPECT_EQ(spy.at(0).at(0).value<TVTClientDataSet*>(), &ds);
}

TEST_F(ClientDataSet, BeforePostCanFillTheKeyAndRefuse) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  ds.SetSQL("SELECT COD_CP, CONTA_COBRANCA_CP, PARAMETRO_CP, VALOR_CP FROM CONTAS_COBRANCA_PARAMETROS");
  ds.SetKeyFields({"COD_CP"});
  // BeforePost refuses by throwing. On insert it fills the key COD_CP with 3 before the row is
  // stored.
  ds.BeforePost = [](TVTClientDataSet& d) {
    if (d.FieldByName("PARAMETRO_CP").IsNull()) throw EDatabaseError("Informe o parâmetro.");
    if (d.State() == TDataSetState::dsInsert) d.FieldByName("COD_CP").SetAsInteger(3);
  };
  ds.Open();
  ds.Append();
  // The refused Post leaves the dataset in dsInsert, so the user can fill the missing field and
  // post again.
  EXPECT_THROW(ds.Post(), EDatabaseError);
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  ds.FieldByName("PARAMETRO_CP").SetAsString("MENSAGEM");
  ds.FieldByName("CONTA_COBRANCA_CP").SetAsInteger(2);
  ds.Post();
  ds.ApplyUpdates();
  EXPECT_EQ(Scalar(other, "SELECT PARAMETRO_CP FROM CONTAS_COBRANCA_PARAMETROS WHERE COD_CP = 3").toString(),
            "MENSAGEM");
}

TEST_F(ClientDataSet, SettersNeedEditOrInsert) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  // Setting a field while browsing throws, as does text that is not a number for a money field.
  // FieldByName throws for an unknown name.
  EXPECT_THROW(ds.FieldByName("SIT_DP").SetAsString("02"), EDatabaseError);
  ds.Edit();
  EXPECT_THROW(ds.FieldByName("VALOR_DP").SetAsString("abc"), EDatabaseError);
  EXPECT_THROW(ds.FieldByName("NADA"), EDatabaseError);
}

// Open without a connection throws this fixed message and leaves the dataset inactive.
TEST_F(ClientDataSet, OpenWithoutConnectionIsRefused) {
  TVTClientDataSet ds;
  ds.SetSQL("SELECT * FROM CLIENTE");
  try {
    ds.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(),
              "É necessário preencher a propriedade SQLConnection para utilizar o provider interno.");
  }
  EXPECT_FALSE(ds.Active());
}

// Criteria exist but PrepareSQL was never called, so Open throws and runs no query.
TEST_F(ClientDataSet, WithCriteriaButNotPreparedRunsNothing) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  ds.SetSQL("SELECT * FROM CLIENTE");
  ds.Criteria().Add("C", "COD_CL = 1");
  EXPECT_THROW(ds.Open(), EDatabaseError);
  EXPECT_FALSE(ds.Active());
}

// Reset reads again and returns to record 1. The saved bookmark then brings back the record with
// ID 7.
TEST_F(ClientDataSet, BookmarkSurvivesReset) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ds.LoadBookmark();  // nothing saved: stays
  EXPECT_EQ(ds.RecNo(), 1);
  ASSERT_TRUE(ds.Locate("ID_DP", {7}));
  ds.SaveBookmark();
  ds.Reset();
  EXPECT_EQ(ds.RecNo(), 1);
  ds.LoadBookmark();
  EXPECT_EQ(ds.FieldByName("ID_DP").AsInteger(), 7);
}

// Assign copies the SQL, the criteria and the parameter kinds, but not the parameter values, so UF
// is empty in the copy.
TEST_F(ClientDataSet, AssignCopiesTheDefinitionWithoutValues) {
  TVTClientDataSet source;
  source.SetSQLConnection(db);
  source.SetSQL(QStringList{"SELECT COD_CL, NOME_CL FROM CLIENTE", "WHERE", "ORDER BY COD_CL"});
  source.Criteria().Add("UF", "UF_CL = '[UF]'");
  source.SetStringParamKind("CODIGOS", TStringParamKind::IntegerList);
  source.Criteria().Add("CODIGOS", "COD_CL IN ([CODIGOS])", false);
  source.Loaded();
  source.SetStringParam("UF", "SP");
  TVTClientDataSet copy;
  copy.Assign(source);
  EXPECT_EQ(copy.SQL(), source.SQL());
  EXPECT_EQ(copy.Criteria().Count(), 2);
  EXPECT_EQ(copy.StringParams().ParamByName("UF")->Value(), "");
  // The prepared SQL joins lines with CRLF and places the enabled UF criterion, indented by seven
  // spaces, after WHERE. CODIGOS is absent because it is disabled.
  EXPECT_EQ(copy.preparedSQL(),
            "SELECT COD_CL, NOME_CL FROM CLIENTE\r\nWHERE\r\n       UF_CL = ''\r\nORDER BY COD_CL");
  copy.Criterion("CODIGOS")->SetEnabled(true);
  // The IntegerList kind copied from the source rejects "1 OR 1=1" when PrepareSQL runs.
  copy.SetStringParam("CODIGOS", "1 OR 1=1");
  EXPECT_THROW(copy.PrepareSQL(), EDatabaseError);  // the kinds come along
  // The copy is independent of the source.
  copy.Criterion("UF")->SetEnabled(false);
  EXPECT_TRUE(source.Criterion("UF")->Enabled());
}

// Setting new SQL empties parameter values even when the same placeholder remains.
TEST_F(ClientDataSet, ChangingSqlEmptiesStringParameterValues) {
  TVTClientDataSet ds;
  ds.SetSQL("SELECT * FROM CLIENTE WHERE UF_CL = '[UF]'");
  ds.SetStringParam("UF", "SP");
  ds.SetSQL("SELECT * FROM CLIENTE WHERE UF_CL = '[UF]' ORDER BY 1");
  EXPECT_EQ(ds.StringParams().ParamByName("UF")->Value(), "");
}

TEST_F(ClientDataSet, CancelUpdatesPutsBackWhatWasRead) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ds.First();
  ds.Edit();
  ds.FieldByName("SIT_DP").SetAsString("06");
  ds.Post();
  ds.Next();
  ds.Delete();
  ds.Append();
  ds.FieldByName("ID_DP").SetAsInteger(700);
  ds.Post();
  // The log keeps the order of the calls: edit, delete, insert. Old and new values are indexed by
  // the field's Index, and a delete keeps its old values (ID 2).
  const std::vector<TRowChange> changes = ds.PendingChanges();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].status, TUpdateStatus::usModified);
  EXPECT_EQ(changes[0].oldValues[ds.FieldByName("SIT_DP").Index()].toString(), "01");
  EXPECT_EQ(changes[0].newValues[ds.FieldByName("SIT_DP").Index()].toString(), "06");
  EXPECT_EQ(changes[1].status, TUpdateStatus::usDeleted);
  EXPECT_EQ(changes[1].oldValues[0].toInt(), 2);
  EXPECT_EQ(changes[2].status, TUpdateStatus::usInserted);
  // CancelUpdates restores the 11 rows read, the edited value and the deleted row.
  ds.CancelUpdates();
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(ds.RecordCount(), 11);
  EXPECT_EQ(ds.FieldByName("SIT_DP").AsString(), "01");
  ds.Next();
  EXPECT_EQ(ds.FieldByName("ID_DP").AsInteger(), 2);
}

// A selection that is never written back: edits, inserts and deletes stay
// in the rows without a change log, nothing reaches the database, and
// turning the log off drops what was pending, keeping the values.
TEST_F(ClientDataSet, WithoutChangeLogEditsStayInTheRowsAndNothingIsApplied) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  const int sit = ds.FieldByName("SIT_DP").Index();
  ds.First();
  ds.Edit();
  ds.FieldByName("SIT_DP").SetAsString("06");
  ds.Post();
  // Turning the log off drops the pending entry but keeps "06" in the row.
  ds.SetLogChanges(false);
  EXPECT_FALSE(ds.LogChanges());
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(ds.RowValue(0, sit).toString(), "06");
  ds.Next();
  ds.Edit();
  ds.FieldByName("SIT_DP").SetAsString("07");
  ds.Post();
  ds.Next();
  ds.Delete();
  ds.Append();
  ds.FieldByName("ID_DP").SetAsInteger(700);
  ds.Post();
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(ds.UpdateStatus(), TUpdateStatus::usUnmodified);
  // With no log, ApplyUpdates writes nothing.
  ds.ApplyUpdates();
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM DUPLICATAS WHERE SIT_DP IN ('06', '07') OR ID_DP = 700").toInt(),
            0);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM DUPLICATAS WHERE ID_DP = 3").toInt(), 1);
  // With no log, CancelUpdates restores nothing. The deleted row (ID 3) stays gone, so row index 2
  // now holds ID 4. The count is 11 - 1 + 1 = 11.
  ds.CancelUpdates();
  EXPECT_EQ(ds.RecordCount(), 11);
  EXPECT_EQ(ds.RowValue(0, sit).toString(), "06");
  EXPECT_EQ(ds.RowValue(1, sit).toString(), "07");
  EXPECT_EQ(ds.RowValue(2, ds.FieldByName("ID_DP").Index()).toInt(), 4);
}

TEST(ClientDataSetInMemory, CreateDataSetHoldsRowsWithoutADatabase) {
  TVTClientDataSet ds;
  // An empty provider name with field definitions and CreateDataSet gives a dataset that holds its
  // rows in memory only.
  ds.SetProviderName("");
  ds.AddFieldDef("CODIGO", TFieldType::ftInteger);
  ds.AddFieldDef("DESCRICAO", TFieldType::ftString, 60);
  ds.CreateDataSet();
  const char* names[] = {"Reutilizar", "Baixar", "Cartório"};
  for (int i = 0; i < 3; ++i) {
    ds.Append();
    ds.FieldByName("CODIGO").SetAsInteger(i + 1);
    ds.FieldByName("DESCRICAO").SetAsString(QString::fromUtf8(names[i]));
    ds.Post();
  }
  EXPECT_EQ(ds.RecordCount(), 3);
  // The third argument makes Locate match values ignoring case; the field name is also matched
  // ignoring case.
  ASSERT_TRUE(ds.Locate("descricao", {"cartório"}, true));
  EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
  EXPECT_FALSE(ds.Locate("CODIGO", {9}));
  // A failed Locate leaves the current record where it was (record 3).
  EXPECT_EQ(ds.RecNo(), 3);
}

TEST(ClientDataSetInMemory, RowValueReadsAnyRowWithoutMovingAndShowsTheEditBuffer) {
  TVTClientDataSet ds;
  ds.SetProviderName("");
  ds.AddFieldDef("CODIGO", TFieldType::ftInteger);
  ds.AddFieldDef("DESCRICAO", TFieldType::ftString, 60);
  ds.CreateDataSet();
  for (int i = 0; i < 3; ++i) {
    ds.Append();
    ds.FieldByName("CODIGO").SetAsInteger(10 + i);
    ds.Post();
  }
  // RecNo counts from 1 and RowValue rows from 0, so record 2 is row 1. RowValue does not move the
  // cursor.
  ds.SetRecNo(2);
  EXPECT_EQ(ds.RowValue(0, 0).toInt(), 10);
  EXPECT_EQ(ds.RowValue(2, 0).toInt(), 12);
  EXPECT_EQ(ds.RecNo(), 2);
  ds.Edit();
  ds.FieldByName("CODIGO").SetAsInteger(99);
  // RowValue shows the pending edit buffer on the current row until Cancel.
  EXPECT_EQ(ds.RowValue(1, 0).toInt(), 99);
  ds.Cancel();
  EXPECT_EQ(ds.RowValue(1, 0).toInt(), 11);
  // A row or column out of range, or a closed dataset, gives an invalid QVariant instead of
  // throwing.
  EXPECT_FALSE(ds.RowValue(3, 0).isValid());
  EXPECT_FALSE(ds.RowValue(0, 2).isValid());
  EXPECT_FALSE(ds.RowValue(-1, 0).isValid());
  ds.Close();
  EXPECT_FALSE(ds.RowValue(0, 0).isValid());
}

// The sort order over the open receivables (read in ID_DP order).
std::vector<int> Ids(TVTClientDataSet& ds) {
  // Reads the rows in display order through RowValue without moving the current record.
  std::vector<int> ids;
  for (int r = 0; r < ds.RecordCount(); ++r) ids.push_back(ds.RowValue(r, ds.FieldByName("ID_DP").Index()).toInt());
  return ids;
}

TEST_F(ClientDataSet, IndexFieldNamesSortsByTheListedFields) {
  struct Case {
    const char* order;
    std::vector<int> ids;
  };
  const Case cases[] = {
      // Money; 1 and 2 are equal and keep read order.
      {"VALOR_DP", {12, 6, 11, 8, 5, 9, 7, 4, 1, 2, 3}},
      // Names ignore letter case; the second field orders within the first.
      {"ord_dp; VENCTO_DP", {8, 9, 1, 3, 4, 5, 6, 7, 11, 12, 2}},
      // Nulls first.
      {"NUMDUPBANCO_DP;NUM_DP", {1, 2, 3, 4, 5, 6, 7, 11, 12, 8, 9}},
      // Back to the read order.
      {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}},
  };
  TVTClientDataSet ds;
  OpenReceivables(ds);
  for (const Case& c : cases) {
    // IndexFieldNames returns the text exactly as set, keeping its case and spaces.
    ds.SetIndexFieldNames(c.order);
    EXPECT_EQ(ds.IndexFieldNames(), c.order);
    EXPECT_EQ(Ids(ds), c.ids) << c.order;
  }
}

TEST_F(ClientDataSet, IndexFieldNamesKeepsTheCurrentRecordAndIsRestoredBySettingTheOldValue) {
  TVTClientDataSet ds;
  OpenReceivables(ds);
  ds.SetIndexFieldNames("VENCTO_DP");
  const std::vector<int> byDue = Ids(ds);
  ASSERT_TRUE(ds.Locate("ID_DP", {4}));
  ds.Edit();
  ds.FieldByName("NUM_DP").SetAsString("000999");
  QSignalSpy reset(&ds, &TVTClientDataSet::rowsReset);
  // Changing the order posts the pending edit and emits rowsReset once. It keeps the same record
  // current: ID 4 is the eighth row by value.
  ds.SetIndexFieldNames("VALOR_DP");
  EXPECT_EQ(reset.count(), 1);
  // The pending edit was posted, and the same record is current.
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.FieldByName("ID_DP").AsInteger(), 4);
  EXPECT_EQ(ds.FieldByName("NUM_DP").AsString(), "000999");
  EXPECT_EQ(ds.RecNo(), 8);
  ds.SetIndexFieldNames("VENCTO_DP");
  EXPECT_EQ(Ids(ds), byDue);
  EXPECT_EQ(ds.FieldByName("ID_DP").AsInteger(), 4);

  // An unknown field keeps the old order.
  try {
    // An unknown field throws and leaves the previous order, by due date, in place.
    ds.SetIndexFieldNames("VALOR_DP;INEXISTENTE");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Campo 'INEXISTENTE' não encontrado.");
  }
  EXPECT_EQ(ds.IndexFieldNames(), "VENCTO_DP");
  EXPECT_EQ(Ids(ds), byDue);

  // Reading again and dropping the change log keep the order.
  ds.CancelUpdates();
  EXPECT_EQ(Ids(ds), byDue);
  ds.Reset();
  EXPECT_EQ(Ids(ds), byDue);
  ds.Close();
  // The order is cleared while the dataset is closed, so reopening shows the SQL's own ID order.
  ds.SetIndexFieldNames("");
  ds.Open();
  EXPECT_EQ(Ids(ds), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
}

}  // namespace
