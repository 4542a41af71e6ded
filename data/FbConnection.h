#pragma once
// Firebird connections through Qt SQL's QIBASE driver.
//
// A database path without a host ("/path/erp.fdb") is opened in process by the
// embedded engine: no server, no password. A path with a host
// ("host:/path/erp.fdb", "host/3050:/path") goes through a Firebird server.
// Qt 6's driver always attaches with the UTF8 connection character set, so
// text columns of WIN1252 databases arrive transliterated; see FbValues.h for
// the details of reading values.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <vector>

#include "DataError.h"

// The embedded engine keeps its lock files in FIREBIRD_LOCK (default
// /tmp/firebird). Every process that opens the same database embedded must use
// the same folder, and the folder must be writable. When FIREBIRD_LOCK is not
// set and the default folder cannot be used by this user, points it at a
// folder of this user under the temporary folder. Safe to call repeatedly;
// OpenFirebird calls it for local paths.
void PrepareEmbeddedFirebird();

// True when the path names no host, so the embedded engine opens it.
bool IsEmbeddedPath(const QString& database);

// Opens a QIBASE connection registered under `connectionName` (replacing a
// closed one of that name). Throws EDatabaseError with the driver's message.
QSqlDatabase OpenFirebird(const QString& connectionName, const QString& database,
                          const QString& user = QStringLiteral("SYSDBA"),
                          const QString& password = QString());

// Closes and unregisters the connection of that name (no-op when absent).
void CloseFirebird(const QString& connectionName);

// The database's message of a failed statement ("violation of PRIMARY or
// UNIQUE KEY constraint ..."), falling back to the driver's text.
QString DatabaseMessage(const QSqlError& error);

struct TColumnInfo;

// A statement prepared for `sql` on `db` (forward only), ready to bind and
// execute. Inside a transaction of TTransactionScope the statement stays
// prepared, per connection and SQL text, until the outermost scope ends, and
// is handed out again (one whose result a caller still holds is not handed
// out twice: another is prepared). Outside one every call prepares a new
// statement: a statement kept across the driver's own per-statement
// transactions would go on reading the snapshot of its first execution.
// Throws EDatabaseError with the database's message when the SQL does not
// prepare, and with TOperacaoEmAndamento::Recusa() when called from an event
// that a running operation lets run (data/OperacaoEmAndamento.h): the
// queries, the datasets and the data module's calls all go through here.
std::shared_ptr<QSqlQuery> PreparedStatement(const QSqlDatabase& db, const QString& sql);

// Result column descriptions of SELECT texts, kept per connection for as
// long as the connection is open (describing reads the catalogue).
// DescribedColumns gives nullptr for a text not described yet.
const std::vector<TColumnInfo>* DescribedColumns(const QSqlDatabase& db, const QString& sql);
void KeepDescribedColumns(const QSqlDatabase& db, const QString& sql, const std::vector<TColumnInfo>& columns);
// Forgets the descriptions kept for the connection (after a change of the
// schema).
void ForgetDescribedColumns(const QSqlDatabase& db);
// True for a statement that changes the schema (CREATE, ALTER, DROP,
// RECREATE, or an EXECUTE BLOCK, which may run any of them).
bool ChangesSchema(const QString& sql);

// One explicit transaction on a connection, scoped: Commit() commits; leaving
// the scope without Commit() rolls back. A scope opened while another scope of
// this code is open on the same connection joins it: only the outermost scope
// commits or rolls back, so several steps can be made atomic together; an
// inner scope that ends without Commit() makes the outermost Commit() fail.
// Refused (EDatabaseError) from an event dispatched while an operation runs
// (data/OperacaoEmAndamento.h). UI thread only.
class TTransactionScope {
 public:
  explicit TTransactionScope(QSqlDatabase db);
  ~TTransactionScope();
  TTransactionScope(const TTransactionScope&) = delete;
  TTransactionScope& operator=(const TTransactionScope&) = delete;

  // Throws EDatabaseError when the commit fails (the transaction is then
  // rolled back).
  void Commit();

 private:
  QSqlDatabase db_;
  bool outermost_ = false;
  bool done_ = false;
};
