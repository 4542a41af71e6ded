// The update list and the runner that brings an ERP database up to date.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/FbConnection.h"
#include "data/SchemaUpdates.h"
#include "data/UpdateList.h"
#include "tests/data/TestDatabase.h"

namespace {

// Collects the IDs of enabled items in list order. This is the order in which the runner is
// expected to apply and record them.
QList<int> EnabledIds(const TVTUpdateList& list) {
  QList<int> ids;
  for (int i = 0; i < list.List().Count(); ++i)
    if (list.List().Items(i).Enabled()) ids << list.List().Items(i).ID();
  return ids;
}

// Reads the IDs the runner recorded, sorted. The exec result is not checked, so a missing record
// table gives an empty list.
QList<int> RecordedIds(QSqlDatabase db) {
  QSqlQuery q(db);
  q.exec("SELECT COD_CA FROM CONTAS_COBRANCA_ATUALIZACOES ORDER BY COD_CA");
  QList<int> ids;
  while (q.next()) ids << q.value(0).toInt();
  return ids;
}

// Returns the first column of the first row. When the query fails or returns no row it returns the
// text "<no row>", so a bad lookup shows up in the mismatch message instead of passing as an empty
// value.
QVariant Scalar(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next()) return QVariant("<no row>");
  return q.value(0);
}

// FillSchemaUpdates must yield 145 global scripts with IDs 1 to 146, skipping 61, each with
// non-blank SQL. Every item except 76 must be enabled.
TEST(UpdateList, HoldsTheReleasedScriptsWithTheirIds) {
  TVTUpdateList list;
  FillSchemaUpdates(list);
  ASSERT_EQ(list.List().Count(), 145);
  QList<int> expected;
  for (int id = 1; id <= 146; ++id)
    if (id != 61) expected << id;
  QList<int> ids;
  for (int i = 0; i < list.List().Count(); ++i) {
    const TVTUpdateItem& item = list.List().Items(i);
    ids << item.ID();
    EXPECT_EQ(item.Tipo(), TVTUpdateTipo::upGlobal);
    EXPECT_EQ(item.Enabled(), item.ID() != 76) << item.ID();
    EXPECT_FALSE(item.SQL().join("").trimmed().isEmpty()) << item.ID();
  }
  EXPECT_EQ(ids, expected);
  // Spot checks: the versions of two items, two pairs of scripts with identical SQL, script 11
  // stored as two lines, and script 96 as seven.
  EXPECT_EQ(list.List().ItemByID(58)->Versao(), "1.0.74");
  EXPECT_EQ(list.List().ItemByID(139)->Versao(), "2.1.88");
  EXPECT_EQ(list.List().ItemByID(16)->SQL(), list.List().ItemByID(17)->SQL());
  EXPECT_EQ(list.List().ItemByID(33)->SQL(), list.List().ItemByID(38)->SQL());
  EXPECT_EQ(list.List().ItemByID(11)->SQL(),
            (QStringList{"ALTER TABLE CONTAS_COBRANCA", "ADD SEQUENCIA_CC INTEGER"}));
  EXPECT_EQ(list.List().ItemByID(96)->SQL().size(), 7);
}

// Add takes the highest ID in the list plus one, and gives 1 on an empty list. After 1 and a
// stored 5 the next Add gives 6, not 3. AddStored refuses an ID already used (6) and also 2, which
// is unused but below the highest.
TEST(UpdateList, NewItemsTakeTheHighestIdPlusOne) {
  TVTUpdateList list;
  EXPECT_EQ(list.List().Add().ID(), 1);
  EXPECT_EQ(list.List().AddStored(5).ID(), 5);
  TVTUpdateItem& item = list.List().Add();
  EXPECT_EQ(item.ID(), 6);
  // A new item starts disabled and global, with the default display name.
  EXPECT_FALSE(item.Enabled());
  EXPECT_EQ(item.Tipo(), TVTUpdateTipo::upGlobal);
  EXPECT_EQ(item.DisplayName(), "Nova Atualização");
  EXPECT_THROW(list.List().AddStored(6), EDatabaseError);
  EXPECT_THROW(list.List().AddStored(2), EDatabaseError);
}

// The fixture starts without the record table; after the run TabelaAtualizacoes is true. When
// nothing fails the callback receives no message at all.
TEST(UpdateRunner, FreshErpDatabaseGetsEveryScriptOnceAndSilently) {
  testdb::TestDatabase erp(testdb::Schema::Erp);
  QSqlDatabase db = erp.Connect();
  EXPECT_FALSE(TabelaAtualizacoes(db));
  TVTUpdateList list;
  FillSchemaUpdates(list);
  QStringList shown;
  const TUpdateRunResult first = AtualizarScripts(list, db, [&](const QString& m) { shown << m; });
  EXPECT_EQ(shown, QStringList());
  EXPECT_EQ(first.failed, QList<int>());
  EXPECT_EQ(first.applied, EnabledIds(list));
  EXPECT_TRUE(TabelaAtualizacoes(db));
  EXPECT_EQ(RecordedIds(db), EnabledIds(list));  // 76 is never recorded
  EXPECT_EQ(Scalar(db, "SELECT VERSAO_CA FROM CONTAS_COBRANCA_ATUALIZACOES WHERE COD_CA = 58").toString(),
            "1.0.74");
  // 144 records dated today: the 145 scripts minus the disabled 76.
  EXPECT_EQ(
      Scalar(db, "SELECT COUNT(*) FROM CONTAS_COBRANCA_ATUALIZACOES WHERE DATA_CA = CURRENT_DATE").toInt(),
      144);

  // What the scripts did to the fixture's rows.
  EXPECT_EQ(
      Scalar(db,
             "SELECT SEQUENCIA_CC || '|' || TIPO_COBRANCA_CC || '|' || BLOQUEAR_SEGUNDAVIA || '|' || "
             "ORDEM_NOME_ARQ_PDF_CC || '|' || IDENTIFIC_ENTREGA_CC || '|' || INATIVO_CC || '|' || "
             "TIPO_CONFIG_CC || '|' || CREDITO_DIAS_CC || '|' || MSG_JUROS_AUTO_CC FROM CONTAS_COBRANCA "
             "WHERE COD_CC = 1")
          .toString(),
      "2|DM|S|S|1|N|0|1|S");
  EXPECT_EQ(Scalar(db, "SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BB01'").toInt(), 2);
  EXPECT_EQ(
      Scalar(db, "SELECT VALOR_PA FROM PARAM WHERE GRUPO_PA = 'TESSALY' AND PARAM_PA = 'NOSSO_NUMERO_REPRES'")
          .toString(),
      "N");
  EXPECT_EQ(Scalar(db, "SELECT VALOR_PA FROM PARAM WHERE PARAM_PA = 'BB_NAO_SOMAR_MULTA_DESPESA'").toString(),
            "S");
  EXPECT_EQ(Scalar(db,
                   "SELECT LIST(DESCRICAO_RP || ':' || SISTEMA_RP, ',') FROM (SELECT * FROM REPORTS ORDER BY "
                   "CODIGO_RP)")
                .toString(),
            "Boletos:6,Retorno de Remessa:6");

  // A second run on the same database finds every enabled ID already recorded, so it applies
  // nothing, fails nothing and shows nothing.
  const TUpdateRunResult second = AtualizarScripts(list, db, [&](const QString& m) { shown << m; });
  EXPECT_EQ(second.applied, QList<int>());
  EXPECT_EQ(second.failed, QList<int>());
  EXPECT_EQ(shown, QStringList());
}

// Dropping TARIFAS_DUPLIC makes six scripts fail. Each failure is passed to the callback in ID
// order and also collected in result.messages. The run goes on past the failures and records every
// other enabled script.
TEST(UpdateRunner, ScriptsNeedingAMissingTableAreReportedAndTheRestRecorded) {
  testdb::TestDatabase erp(testdb::Schema::Erp);
  erp.Exec("DROP TABLE TARIFAS_DUPLIC");
  QSqlDatabase db = erp.Connect();
  TVTUpdateList list;
  FillSchemaUpdates(list);
  QStringList shown;
  const TUpdateRunResult result = AtualizarScripts(list, db, [&](const QString& m) { shown << m; });
  const QList<int> needingTheTable{39, 40, 41, 70, 71, 72};
  EXPECT_EQ(result.failed, needingTheTable);
  EXPECT_EQ(shown,
            (QStringList{"Falha ao executar o script número 39", "Falha ao executar o script número 40",
                         "Falha ao executar o script número 41", "Falha ao executar o script número 70",
                         "Falha ao executar o script número 71", "Falha ao executar o script número 72"}));
  EXPECT_EQ(result.messages, shown);
  QList<int> others = EnabledIds(list);
  for (int id : needingTheTable) others.removeAll(id);
  EXPECT_EQ(RecordedIds(db), others);

  // They stay pending and are reported again at the next run; nothing else runs.
  shown.clear();
  const TUpdateRunResult again = AtualizarScripts(list, db, [&](const QString& m) { shown << m; });
  EXPECT_EQ(again.applied, QList<int>());
  EXPECT_EQ(again.failed, needingTheTable);
  EXPECT_EQ(shown.size(), 6);
}

// A two-item list built from scripts 1 and 2 of the full list. Applying it first leaves script 3
// as the next one pending.
TEST(UpdateRunner, AScriptAndItsRecordAreCommittedTogether) {
  testdb::TestDatabase erp(testdb::Schema::Erp);
  QSqlDatabase db = erp.Connect();
  TVTUpdateList list;
  FillSchemaUpdates(list);
  TVTUpdateList firstTwo;
  for (int id : {1, 2}) {
    // AddStored keeps the real IDs 1 and 2, so their records match the full list in the later run
    // and both scripts count as done.
    TVTUpdateItem& item = firstTwo.List().AddStored(id);
    item.SetVersao(list.List().ItemByID(id)->Versao());
    item.SetSQL(list.List().ItemByID(id)->SQL());
    item.SetEnabled(true);
  }
  ASSERT_EQ(AtualizarScripts(firstTwo, db).applied, (QList<int>{1, 2}));
  // Recording script 3 fails: its column must not be left behind.
  QSqlQuery q(db);
  // The exception and trigger make only the insert of the record for ID 3 fail, after script 3's
  // own statements have run.
  ASSERT_TRUE(q.exec("CREATE EXCEPTION E_RECUSA 'recusado'"));
  ASSERT_TRUE(
      q.exec("CREATE TRIGGER RECUSA_3 FOR CONTAS_COBRANCA_ATUALIZACOES BEFORE INSERT AS BEGIN "
             "IF (NEW.COD_CA = 3) THEN EXCEPTION E_RECUSA; END"));
  const TUpdateRunResult result = AtualizarScripts(list, db);
  // Script 4 sets the column script 3 adds: it fails too, and nothing else does.
  EXPECT_EQ(result.failed, (QList<int>{3, 4}));
  EXPECT_EQ(result.messages,
            (QStringList{"Falha ao executar o script número 3", "Falha ao executar o script número 4"}));
  // No BAIXAR_COBRANCA column in the system tables shows that script 3's change was rolled back
  // together with its refused record.
  EXPECT_EQ(Scalar(db,
                   "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CONTAS_COBRANCA' AND "
                   "RDB$FIELD_NAME = 'BAIXAR_COBRANCA'")
                .toInt(),
            0);
  EXPECT_FALSE(RecordedIds(db).contains(3));
  // The failures of 3 and 4 do not stop later scripts: 5 is still applied.
  EXPECT_TRUE(result.applied.contains(5));
}

TEST(UpdateRunner, UnknownRecordedIdsAreIgnoredAndDisabledScriptsNeverRun) {
  testdb::TestDatabase updated;
  QSqlDatabase db = updated.Connect();
  QSqlQuery q(db);
  // Record 5000 matches no item in the list; the run ignores it and it does not raise the next ID.
  ASSERT_TRUE(
      q.exec("INSERT INTO CONTAS_COBRANCA_ATUALIZACOES (COD_CA, DATA_CA, VERSAO_CA) VALUES (5000, "
             "CURRENT_DATE, 'outro programa')"));
  TVTUpdateList list;
  FillSchemaUpdates(list);
  // Takes the highest ID from the last item, which relies on FillSchemaUpdates adding items in
  // ascending order, as the first test checks.
  const int highest = list.List().Items(list.List().Count() - 1).ID();
  TVTUpdateItem& disabled = list.List().Add();
  // This item is left disabled, so its DROP must never run; DUPLICATAS still existing afterwards
  // proves it.
  disabled.SetSQL({"DROP TABLE DUPLICATAS"});
  TVTUpdateItem& added = list.List().Add();
  added.SetVersao("9.9.9");
  added.SetSQL({"CREATE TABLE NOVA_TABELA (COD_NT INTEGER)"});
  added.SetEnabled(true);
  const TUpdateRunResult result = AtualizarScripts(list, db);
  EXPECT_EQ(result.applied, QList<int>{added.ID()});
  EXPECT_EQ(added.ID(), highest + 2);  // the list's highest ID plus one, not the database's
  EXPECT_TRUE(tabelaExiste(db, "DUPLICATAS"));
  EXPECT_TRUE(tabelaExiste(db, "NOVA_TABELA"));
  EXPECT_FALSE(tabelaExiste(db, "nova_tabela"));  // compared exactly
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT VERSAO_CA FROM CONTAS_COBRANCA_ATUALIZACOES WHERE COD_CA = %1")
                           .arg(added.ID()))
                .toString(),
            "9.9.9");
}

TEST(UpdateRunner, NossoNumeroRepresFollowsTheConfiguredCompanies) {
  // With no companies configured, the generated statement sets NOSSO_NUMERO_REPRES to 'N' through
  // an UPDATE OR INSERT matched on group and parameter.
  EXPECT_EQ(
      NossoNumeroRepresScript({}),
      "UPDATE OR INSERT INTO PARAM (GRUPO_PA,PARAM_PA,VALOR_PA) VALUES ('TESSALY','NOSSO_NUMERO_REPRES','N') "
      "MATCHING (GRUPO_PA,PARAM_PA)");
  testdb::TestDatabase erp(testdb::Schema::Erp);
  QSqlDatabase db = erp.Connect();
  TVTUpdateList list;
  // With two companies, one of them with an apostrophe in its name, the run has no failure and the
  // value ends up 'S'.
  FillSchemaUpdates(list, {"D'Ávila Ltda", "VELTRA TESTE"});
  ASSERT_EQ(AtualizarScripts(list, db).failed, QList<int>());
  EXPECT_EQ(Scalar(db, "SELECT VALOR_PA FROM PARAM WHERE PARAM_PA = 'NOSSO_NUMERO_REPRES'").toString(), "S");
}

// The indexes of the program's lookups: created where the ERP has none on
// the column, and not a second time where it already has one, under any
// name, that starts with it.
TEST(UpdateRunner, LookupIndexesOnlyWhereMissing) {
  struct Caso {
    const char* existente;  // index the ERP already has, or nullptr
    const char* tabela;
    const char* coluna;
    QStringList esperados;  // indexes of the table that start with the column, after the update
  };
  // Two lookups get the program's index on a fresh ERP, and REMESSA_COBRANCA_RD gets none. An
  // existing composite index led by DUPLICATA_RD, or a descending one on NUMDUPBANCO_DP, prevents
  // a second index.
  const Caso casos[] = {
      {nullptr, "REMESSA_COBRANCA_DUPL", "DUPLICATA_RD", {"IX_REMESSA_COBRANCA_DUPL_DUPL"}},
      {nullptr, "REMESSA_COBRANCA_DUPL", "REMESSA_COBRANCA_RD", {}},
      {nullptr, "DUPLICATAS", "NUMDUPBANCO_DP", {"IX_DUPLICATAS_NUMDUPBANCO"}},
      {"CREATE INDEX ERP_RD_DUPL ON REMESSA_COBRANCA_DUPL (DUPLICATA_RD, SITUACAO_RD)", "REMESSA_COBRANCA_DUPL",
       "DUPLICATA_RD", {"ERP_RD_DUPL"}},
      {"CREATE DESCENDING INDEX ERP_DP_NOSSO ON DUPLICATAS (NUMDUPBANCO_DP)", "DUPLICATAS", "NUMDUPBANCO_DP",
       {"ERP_DP_NOSSO"}},
  };
  for (const Caso& c : casos) {
    // A fresh ERP database for each case, so an index made in one case cannot satisfy the next.
    testdb::TestDatabase erp(testdb::Schema::Erp);
    if (c.existente) erp.Exec(QString::fromLatin1(c.existente));
    QSqlDatabase db = erp.Connect();
    TVTUpdateList list;
    FillSchemaUpdates(list);
    EXPECT_EQ(AtualizarScripts(list, db).failed, QList<int>());
    QSqlQuery q(db);
    // Lists the table's indexes whose first segment (position 0) is the column. TRIM removes the
    // padding of the system tables' fixed-width names.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S "
                                      "ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = '%1' "
                                      "AND S.RDB$FIELD_NAME = '%2' AND S.RDB$FIELD_POSITION = 0 ORDER BY 1")
                           .arg(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna))));
    QStringList indices;
    while (q.next()) indices << q.value(0).toString();
    EXPECT_EQ(indices, c.esperados) << c.tabela << "." << c.coluna;
  }
}

}  // namespace
