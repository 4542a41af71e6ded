/*
 * Opens and closes QIBASE connections and keeps three registries per connection name in
 * function-local statics: the depth of nested transaction scopes, the statements prepared inside
 * them, and the column descriptions of SELECT texts. OpenFirebird and CloseFirebird clear a name's
 * statements and descriptions, so nothing outlives the connection it was made for.
 * TTransactionScope raises and lowers the depth. PreparedStatement pools statements only while the
 * depth is above zero, and the outermost scope drops them before it commits or rolls back.
 */
#include "FbConnection.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>

#include "FbValues.h"
#include "OperacaoEmAndamento.h"

namespace {

bool UsableFolder(const QString& path) {
  QDir dir(path);
  // A missing folder is created first. The test then needs a writable directory, so an existing
  // plain file of that name fails it.
  if (!dir.exists() && !QDir().mkpath(path)) return false;
  QFileInfo info(path);
  return info.isDir() && info.isWritable();
}

// The scopes our code has open per connection name: how deep, and whether an
// inner scope ended without committing (then the outermost one must not commit).
struct OpenScope {
  int depth = 0;
  bool rollbackOnly = false;
};
QHash<QString, OpenScope>& OpenScopes() {
  static QHash<QString, OpenScope> scopes;
  return scopes;
}

// Statements kept while a scope is open on the connection, by SQL text.
using StatementPool = QHash<QString, std::vector<std::shared_ptr<QSqlQuery>>>;
QHash<QString, StatementPool>& KeptStatements() {
  static QHash<QString, StatementPool> statements;
  return statements;
}

QHash<QString, QHash<QString, std::vector<TColumnInfo>>>& Descriptions() {
  static QHash<QString, QHash<QString, std::vector<TColumnInfo>>> descriptions;
  return descriptions;
}

// Kept statements are bound to the connection's transaction: they go before
// it ends (a holder keeps its own reference).
void ForgetStatements(const QString& connectionName) { KeptStatements().remove(connectionName); }

std::shared_ptr<QSqlQuery> NewStatement(const QSqlDatabase& db, const QString& sql) {
  auto q = std::make_shared<QSqlQuery>(db);
  q->setForwardOnly(true);
  if (!q->prepare(sql)) throw EDatabaseError(DatabaseMessage(q->lastError()));
  return q;
}

}  // namespace

std::shared_ptr<QSqlQuery> PreparedStatement(const QSqlDatabase& db, const QString& sql) {
  // A statement from an event that an operation lets run would join the
  // operation's transaction (or write beside it): refused before it runs.
  TOperacaoEmAndamento::RecusarEmEventosAlheios();
  const QString name = db.connectionName();
  const auto scope = OpenScopes().constFind(name);
  if (scope == OpenScopes().cend() || scope->depth <= 0) return NewStatement(db, sql);
  std::vector<std::shared_ptr<QSqlQuery>>& pool = KeptStatements()[name][sql];
  // A use count of 1 means only the pool holds the statement, so no caller still reads its result.
  // Otherwise another statement is prepared, and the pool for that text grows by one.
  for (const std::shared_ptr<QSqlQuery>& q : pool)
    if (q.use_count() == 1) return q;
  pool.push_back(NewStatement(db, sql));
  return pool.back();
}

const std::vector<TColumnInfo>* DescribedColumns(const QSqlDatabase& db, const QString& sql) {
  const auto connection = Descriptions().constFind(db.connectionName());
  if (connection == Descriptions().cend()) return nullptr;
  const auto it = connection->constFind(sql);
  return it == connection->cend() ? nullptr : &*it;
}

void KeepDescribedColumns(const QSqlDatabase& db, const QString& sql, const std::vector<TColumnInfo>& columns) {
  Descriptions()[db.connectionName()].insert(sql, columns);
}

void ForgetDescribedColumns(const QSqlDatabase& db) { Descriptions().remove(db.connectionName()); }

bool ChangesSchema(const QString& sql) {
  static const QRegularExpression ddl(
      QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|EXECUTE\\s+BLOCK)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return ddl.match(sql).hasMatch();
}

void PrepareEmbeddedFirebird() {
  // A lock folder set in the environment is left alone, and so is the default folder when this
  // user can write to it.
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  if (UsableFolder(QStringLiteral("/tmp/firebird"))) return;
  // Per-user fallback: for uid 1000, the lock files go to <temp>/cobranca-firebird-1000/lock.
  const QString base =
      QDir::tempPath() + QStringLiteral("/cobranca-firebird-%1").arg(static_cast<qulonglong>(getuid()));
  QDir().mkpath(base + QStringLiteral("/lock"));
  QDir().mkpath(base + QStringLiteral("/tmp"));
  qputenv("FIREBIRD_LOCK", (base + QStringLiteral("/lock")).toLocal8Bit());
  // Unlike FIREBIRD_LOCK, FIREBIRD_TMP is set only when it is still empty.
  if (qEnvironmentVariableIsEmpty("FIREBIRD_TMP"))
    qputenv("FIREBIRD_TMP", (base + QStringLiteral("/tmp")).toLocal8Bit());
}

bool IsEmbeddedPath(const QString& database) {
  // "host:/path" and "host/port:/path" name a server; "/path" does not.
  const int colon = database.indexOf(QLatin1Char(':'));
  // "srv:/data/erp.fdb" has a colon and no leading slash, so it gives false. "/data/erp.fdb"
  // starts with "/", so it gives true.
  return colon < 0 || database.startsWith(QLatin1Char('/'));
}

QSqlDatabase OpenFirebird(const QString& connectionName, const QString& database, const QString& user,
                          const QString& password) {
  if (IsEmbeddedPath(database)) PrepareEmbeddedFirebird();
  // A registered connection of that name is closed first, which also drops its open-scope entry.
  // The next two lines clear the other registries even when the name was not registered.
  if (QSqlDatabase::contains(connectionName)) CloseFirebird(connectionName);
  ForgetStatements(connectionName);
  Descriptions().remove(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
  db.setDatabaseName(database);
  db.setUserName(user);
  db.setPassword(password);
  if (!db.open()) {
    const QString message = DatabaseMessage(db.lastError());
    // The message is read from the handle first. The handle is then dropped, because
    // removeDatabase expects no copy of the connection to be in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    throw EDatabaseError(message);
  }
  return db;
}

void CloseFirebird(const QString& connectionName) {
  if (!QSqlDatabase::contains(connectionName)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    ForgetStatements(connectionName);
    Descriptions().remove(connectionName);
    db.close();
  }
  OpenScopes().remove(connectionName);
  QSqlDatabase::removeDatabase(connectionName);
}

QString DatabaseMessage(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  // Falls back from the server's text to the driver's, then to the combined text. The result may
  // still be empty.
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  return text;
}

TTransactionScope::TTransactionScope(QSqlDatabase db) : db_(std::move(db)) {
  // An event handler run while an operation waits with its transaction open
  // would join (or start beside) it and be undone with it.
  TOperacaoEmAndamento::RecusarEmEventosAlheios();
  OpenScope& scope = OpenScopes()[db_.connectionName()];
  if (scope.depth == 0) {
    if (!db_.transaction()) {
      // operator[] created the entry above. Removing it lets the next scope on this connection
      // start again at depth 0.
      OpenScopes().remove(db_.connectionName());
      throw EDatabaseError(QStringLiteral("Não foi possível iniciar a transação: ") +
                           DatabaseMessage(db_.lastError()));
    }
    outermost_ = true;
    scope.rollbackOnly = false;
  }
  ++scope.depth;
}

TTransactionScope::~TTransactionScope() {
  auto it = OpenScopes().find(db_.connectionName());
  if (it != OpenScopes().end()) {
    // An inner scope ending without Commit marks the whole transaction, so the outermost Commit
    // rolls back and throws. The entry disappears when the last scope ends.
    if (!done_) it->rollbackOnly = true;
    if (--it->depth <= 0) OpenScopes().erase(it);
  }
  // Only the outermost scope touches the database. It drops the statements bound to the
  // transaction, then rolls back.
  if (outermost_ && !done_) {
    ForgetStatements(db_.connectionName());
    db_.rollback();
  }
}

void TTransactionScope::Commit() {
  if (done_) return;
  done_ = true;
  // An inner Commit only marks itself done; the outermost scope decides.
  if (!outermost_) return;
  ForgetStatements(db_.connectionName());
  const auto it = OpenScopes().constFind(db_.connectionName());
  // The outermost entry still exists here, because only its destructor removes it. A failure an
  // inner scope recorded earlier is therefore seen.
  if (it != OpenScopes().cend() && it->rollbackOnly) {
    db_.rollback();
    throw EDatabaseError(
        QStringLiteral("A transação foi desfeita porque uma etapa interna não foi concluída."));
  }
  if (!db_.commit()) {
    const QString message = DatabaseMessage(db_.lastError());
    db_.rollback();
    throw EDatabaseError(message);
  }
}
