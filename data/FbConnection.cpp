#include "FbConnection.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>

namespace {

bool UsableFolder(const QString& path) {
  QDir dir(path);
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

}  // namespace

void PrepareEmbeddedFirebird() {
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  if (UsableFolder(QStringLiteral("/tmp/firebird"))) return;
  const QString base =
      QDir::tempPath() + QStringLiteral("/cobranca-firebird-%1").arg(static_cast<qulonglong>(getuid()));
  QDir().mkpath(base + QStringLiteral("/lock"));
  QDir().mkpath(base + QStringLiteral("/tmp"));
  qputenv("FIREBIRD_LOCK", (base + QStringLiteral("/lock")).toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("FIREBIRD_TMP"))
    qputenv("FIREBIRD_TMP", (base + QStringLiteral("/tmp")).toLocal8Bit());
}

bool IsEmbeddedPath(const QString& database) {
  // "host:/path" and "host/port:/path" name a server; "/path" does not.
  const int colon = database.indexOf(QLatin1Char(':'));
  return colon < 0 || database.startsWith(QLatin1Char('/'));
}

QSqlDatabase OpenFirebird(const QString& connectionName, const QString& database, const QString& user,
                          const QString& password) {
  if (IsEmbeddedPath(database)) PrepareEmbeddedFirebird();
  if (QSqlDatabase::contains(connectionName)) CloseFirebird(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
  db.setDatabaseName(database);
  db.setUserName(user);
  db.setPassword(password);
  if (!db.open()) {
    const QString message = DatabaseMessage(db.lastError());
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
    db.close();
  }
  OpenScopes().remove(connectionName);
  QSqlDatabase::removeDatabase(connectionName);
}

QString DatabaseMessage(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  return text;
}

TTransactionScope::TTransactionScope(QSqlDatabase db) : db_(std::move(db)) {
  OpenScope& scope = OpenScopes()[db_.connectionName()];
  if (scope.depth == 0) {
    if (!db_.transaction()) {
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
    if (!done_) it->rollbackOnly = true;
    if (--it->depth <= 0) OpenScopes().erase(it);
  }
  if (outermost_ && !done_) db_.rollback();
}

void TTransactionScope::Commit() {
  if (done_) return;
  done_ = true;
  if (!outermost_) return;
  const auto it = OpenScopes().constFind(db_.connectionName());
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
