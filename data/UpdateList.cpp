/*
 * Keeps the ordered collection of schema update scripts and runs them against a Firebird database.
 * Add and AddStored only ever append an ID above every ID present, so the IDs rise strictly in
 * list order. AtualizarScripts walks the list in that order. For each item it checks whether the
 * record table exists and whether the ID is already recorded, then ApplyScript executes the script
 * and inserts its recording row. Each item's failure is caught on its own, so later items still
 * run, and it is collected in the returned result.
 */
#include "UpdateList.h"

#include <QSqlError>
#include <QSqlQuery>

#include "FbConnection.h"
#include "VTClientDataset.h"
#include "VTSQLQuery.h"

QString TVTUpdateItem::DisplayName() const {
  return titulo_.isEmpty() ? QStringLiteral("Nova Atualização") : titulo_;
}

// An empty collection gives 0, so its first Add gets ID 1; with IDs 3 and 7 present, Add gives 8.
int TVTUpdateCollection::HighestID() const {
  int highest = 0;
  for (const auto& item : items_) highest = std::max(highest, item->ID());
  return highest;
}

TVTUpdateItem& TVTUpdateCollection::Add() {
  items_.push_back(std::unique_ptr<TVTUpdateItem>(new TVTUpdateItem(HighestID() + 1)));
  return *items_.back();
}

TVTUpdateItem& TVTUpdateCollection::AddStored(int id) {
  // An ID equal to or below the highest is refused. For example, after 5, AddStored(5) throws,
  // while AddStored(9) is accepted and leaves the gap 6..8.
  if (id <= HighestID())
    throw EDatabaseError(QStringLiteral("Atualização %1 fora de ordem na lista de atualizações.").arg(id));
  items_.push_back(std::unique_ptr<TVTUpdateItem>(new TVTUpdateItem(id)));
  return *items_.back();
}

// A linear scan. Because IDs rise strictly, at most one item can match.
const TVTUpdateItem* TVTUpdateCollection::ItemByID(int id) const {
  for (const auto& item : items_)
    if (item->ID() == id) return item.get();
  return nullptr;
}

// ---------------------------------------------------------------------------

bool TabelaAtualizacoes(QSqlDatabase db) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  // Matches only a relation with no view BLR, so a view of that name does not count.
  q.SetSQL(
      QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND "
                     "RDB$RELATION_NAME = 'CONTAS_COBRANCA_ATUALIZACOES';"));
  q.Open();
  return !q.Eof();
}

bool tabelaExiste(QSqlDatabase db, const QString& tabela) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  // [TABELA] is filled by SetStringParam below. The name is compared exactly, so ordinary names
  // must be passed in upper case.
  ds.SetSQL(QStringList{QStringLiteral("SELECT RDB$RELATION_NAME"), QStringLiteral("FROM RDB$RELATIONS"),
                        QStringLiteral("WHERE ((RDB$SYSTEM_FLAG=0) OR (RDB$SYSTEM_FLAG IS NULL)) AND"),
                        QStringLiteral("(RDB$VIEW_SOURCE IS NULL) AND (RDB$RELATION_NAME = '[TABELA]')"),
                        QStringLiteral("ORDER BY RDB$RELATION_NAME")});
  ds.SetStringParam(QStringLiteral("TABELA"), tabela);
  ds.PrepareSQL();
  ds.Open();
  return !ds.IsEmpty();
}

namespace {

bool AlreadyApplied(QSqlDatabase db, int id) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL(QStringLiteral("SELECT COD_CA FROM CONTAS_COBRANCA_ATUALIZACOES WHERE COD_CA = :CODIGO;"));
  q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(id);
  q.Open();
  return !q.Eof();
}

// The script runs as written, as one statement without parameters.
void ExecuteScript(QSqlDatabase db, const TVTUpdateItem& item) {
  // The lines are joined with CRLF into a single statement text and executed directly, with no
  // prepare or bindings.
  QSqlQuery q(db);
  const bool ok = q.exec(item.SQL().join(QStringLiteral("\r\n")));
  // A script may change what a kept column description says.
  ForgetDescribedColumns(db);
  // The cached descriptions were already dropped above, so this holds even for a script that fails
  // part-way.
  if (!ok) throw EDatabaseError(DatabaseMessage(q.lastError()));
}

void RecordScript(QSqlDatabase db, const TVTUpdateItem& item) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  // [CODIGO] and [VERSAO] are placeholders filled as text. DATA_CA takes the server's
  // CURRENT_DATE.
  q.SetSQL(
      QStringLiteral("INSERT INTO CONTAS_COBRANCA_ATUALIZACOES(COD_CA,DATA_CA,VERSAO_CA) VALUES "
                     "([CODIGO],CURRENT_DATE,'[VERSAO]');"));
  q.SetStringParam(QStringLiteral("CODIGO"), QString::number(item.ID()));
  q.SetStringParam(QStringLiteral("VERSAO"), item.Versao());
  q.prepareSQL();
  q.ExecSQL();
}

void ApplyScript(QSqlDatabase db, const TVTUpdateItem& item, bool recordTableExists) {
  if (recordTableExists) {
    // An exception from either step leaves this scope before Commit, so the script and its row are
    // committed together or not at all.
    TTransactionScope transaction(db);
    ExecuteScript(db, item);
    RecordScript(db, item);
    transaction.Commit();
    return;
  }
  {
    // This scope ends, after its Commit, before the recording scope below is opened.
    TTransactionScope transaction(db);
    ExecuteScript(db, item);
    transaction.Commit();
  }
  TTransactionScope transaction(db);
  RecordScript(db, item);
  transaction.Commit();
}

}  // namespace

TUpdateRunResult AtualizarScripts(const TVTUpdateList& list, QSqlDatabase db, const TShowMessage& show) {
  TUpdateRunResult result;
  const TVTUpdateCollection& items = list.List();
  for (int i = 0; i < items.Count(); ++i) {
    const TVTUpdateItem& item = items.Items(i);
    try {
      // Asked again for every item because an earlier script in this same run may have just
      // created the table.
      const bool recordTable = TabelaAtualizacoes(db);
      // A recorded ID and a disabled item are both skipped silently: they appear in neither
      // applied nor failed.
      if (recordTable && AlreadyApplied(db, item.ID())) continue;
      if (!item.Enabled()) continue;
      ApplyScript(db, item, recordTable);
      result.applied << item.ID();
    } catch (const std::exception&) {
      // Only the ID goes into the message; the database error text is not passed on.
      const QString message = QStringLiteral("Falha ao executar o script número %1").arg(item.ID());
      result.failed << item.ID();
      result.messages << message;
      if (show) show(message);
    }
  }
  return result;
}
