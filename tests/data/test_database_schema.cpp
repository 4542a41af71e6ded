// The test fixtures against the tables the code expects, the PDF store set-up
// and the audit procedure.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/DatabaseSchema.h"
#include "data/FbConnection.h"
#include "data/UpdateList.h"
#include "data/VTSQLQuery.h"
#include "tests/data/TestDatabase.h"

namespace {

// Runs sql and returns the first column of the first row. When exec fails or no row comes back, it
// returns a text starting "<error:" with the database's message, so a failing EXPECT_EQ shows the
// reason instead of an invalid value.
QVariant Scalar(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next())
    return QVariant(QStringLiteral("<error: %1>").arg(DatabaseMessage(q.lastError())));
  return q.value(0);
}

// The base ERP fixture must lack exactly these seven columns, in this order. A missing column is
// reported as TABLE.COLUMN.
TEST(DatabaseSchema, ErpFixtureLacksOnlyWhatTheUpdateScriptsAdd) {
  testdb::TestDatabase erp(testdb::Schema::Erp);
  QSqlDatabase db = erp.Connect();
  EXPECT_EQ(
      MissingColumns(db, ErpTables()),
      (QStringList{"DUPLICATAS.DESCONTADA_DP", "DUPLICATAS.DT_IMPRESSAO_BOLETO_DP",
                   "DUPLICATAS.DT_ENVIO_BOLETO_DP", "BXINTEG.TOTDESCONTADAS_BX",
                   "TARIFAS_DUPLIC.DATAMOVTO_TA", "TARIFAS_DUPLIC.DATACREDITO_TA", "REPORTS.ORDEM_RP"}));
  // For the collection tables only some entries are checked. A missing table is reported by its
  // name alone.
  const QStringList collection = MissingColumns(db, CollectionTables());
  for (const char* table : {"CONTAS_COBRANCA_OCORRENCIAS", "CONTAS_COBRANCA_SITDUP",
                            "CONTAS_COBRANCA_SIT_CART", "CONTAS_COBRANCA_ATUALIZACOES",
                            "RETORNO_COBRANCA_IRREG", "COBRANCA_BOLETO_ATUALIZ_LOG", "DUPLICATAS_OPERACOES"})
    EXPECT_TRUE(collection.contains(QString::fromLatin1(table))) << table;
  EXPECT_TRUE(collection.contains("CONTAS_COBRANCA.TIPO_CONFIG_CC"));
  // NOME_CC is present in the base fixture, so it is not reported.
  EXPECT_FALSE(collection.contains("CONTAS_COBRANCA.NOME_CC"));
}

TEST(DatabaseSchema, UpdatedFixtureHasEveryTableAndColumn) {
  // A TestDatabase built without a schema argument is the updated fixture.
  testdb::TestDatabase updated;
  QSqlDatabase db = updated.Connect();
  EXPECT_EQ(MissingColumns(db, ErpTables()), QStringList());
  EXPECT_EQ(MissingColumns(db, CollectionTables()), QStringList());
}

TEST(DatabaseSchema, CollectionTablesHaveTheirDeclaredTypesAndTriggers) {
  testdb::TestDatabase updated;
  QSqlDatabase db = updated.Connect();
  // A NOT NULL column with a default: existing accounts read 0.
  EXPECT_EQ(Scalar(db, "SELECT TIPO_CONFIG_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1").toInt(), 0);
  // SOMAR_JUROS_PAGO_RET must be stored with character set id 0 in Firebird's system tables, which
  // is NONE.
  EXPECT_EQ(
      Scalar(
          db,
          "SELECT F.RDB$CHARACTER_SET_ID FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
          "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'CONTAS_COBRANCA' AND RF.RDB$FIELD_NAME = "
          "'SOMAR_JUROS_PAGO_RET'")
          .toInt(),
      0);
  QSqlQuery q(db);
  // COD_RI given as 0 is replaced by the trigger, and 1 is read back.
  ASSERT_TRUE(q.exec("INSERT INTO RETORNO_COBRANCA_IRREG (COD_RI, RETORNO_RI) VALUES (0, 1)"));
  EXPECT_EQ(Scalar(db, "SELECT COD_RI FROM RETORNO_COBRANCA_IRREG").toInt(), 1);
  // Here one row has a NULL key and one has 0. Ordered by DUPLICATA_CB, they read "1,0", so this
  // table's trigger fills only a NULL key and keeps an explicit 0.
  ASSERT_TRUE(q.exec("INSERT INTO COBRANCA_BOLETO_ATUALIZ_LOG (ID_CB, DUPLICATA_CB) VALUES (NULL, 1)"));
  ASSERT_TRUE(q.exec("INSERT INTO COBRANCA_BOLETO_ATUALIZ_LOG (ID_CB, DUPLICATA_CB) VALUES (0, 2)"));
  EXPECT_EQ(Scalar(db,
                   "SELECT LIST(ID_CB, ',') FROM (SELECT ID_CB FROM COBRANCA_BOLETO_ATUALIZ_LOG ORDER BY "
                   "DUPLICATA_CB)")
                .toString(),
            "1,0");
}

TEST(DatabaseSchema, PdfStoreIsCreatedOnceWithItsGenerator) {
  // The temporary directory and its database are removed when dir leaves scope.
  QTemporaryDir dir;
  const QString path = dir.filePath("pdf.fdb");
  testdb::TestDatabase::CreateEmpty(path);
  {
    QSqlDatabase db = OpenFirebird("pdf-store", path);
    EXPECT_FALSE(tabelaExiste(db, "PDF_DUPLICATAS"));
    CreatePdfStore(db);
    EXPECT_TRUE(tabelaExiste(db, "PDF_DUPLICATAS"));
    // A second call on a store that already exists must neither fail nor create anything again.
    CreatePdfStore(db);  // present: nothing to do
    QSqlQuery q(db);
    // Here both 0 and NULL become generated ids, 1 and 2, so the PDF store's trigger replaces
    // either.
    ASSERT_TRUE(
        q.exec("INSERT INTO PDF_DUPLICATAS (ID_PD, NOME_EMPRESA_CONFIG_PD, ID_DUPLICATA_PD) VALUES (0, "
               "'VELTRA TESTE', 8)"));
    ASSERT_TRUE(
        q.exec("INSERT INTO PDF_DUPLICATAS (ID_PD, NOME_EMPRESA_CONFIG_PD, ID_DUPLICATA_PD) VALUES (NULL, "
               "'VELTRA TESTE', 9)"));
    EXPECT_EQ(
        Scalar(db, "SELECT LIST(ID_PD, ',') FROM (SELECT ID_PD FROM PDF_DUPLICATAS ORDER BY ID_DUPLICATA_PD)")
            .toString(),
        "1,2");
  }
  CloseFirebird("pdf-store");
}

TEST(DatabaseSchema, AuditProcedureWritesARowTheTestsCanRead) {
  testdb::TestDatabase updated;
  QSqlDatabase db = updated.Connect();
  // The procedure runs through TVTSQLQuery with named parameters, as the module does, instead of
  // raw QSqlQuery.
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  // kAuditProcedure supplies the procedure name; its seven parameters are bound by name below.
  q.SetSQL(QString("EXECUTE PROCEDURE %1 (:CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU)")
               .arg(kAuditProcedure));
  q.ParamByName("CHAVE").SetAsString("8");
  q.ParamByName("ARQ").SetAsString("DUPLICATAS");
  q.ParamByName("CAMPO").SetAsString("REMESSA_DP");
  q.ParamByName("USUARIO").SetAsString("MARIA");
  q.ParamByName("DATA").SetValue(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
  q.ParamByName("VRANT").SetAsString("1");
  // If VRATU_AU were stored as NULL, the whole || concatenation would be NULL and the expected
  // text would not match. The trailing "|" therefore proves an empty text is stored as empty.
  q.ParamByName("VRATU").SetAsString("");
  q.ExecSQL();
  EXPECT_EQ(
      Scalar(db,
             "SELECT CHAVE_AU || '|' || ARQ_AU || '|' || CAMPO_AU || '|' || USUARIO_AU || '|' || VRANT_AU "
             "|| '|' || VRATU_AU FROM AUDITORIA")
          .toString(),
      "8|DUPLICATAS|REMESSA_DP|MARIA|1|");
}

}  // namespace
