#include "tests/data/ConcurrentTransaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "data/FbConnection.h"

namespace testdb {

namespace {

// The connections of the other thread are opened here rather than through
// OpenFirebird, whose bookkeeping of connections belongs to the test's own
// thread.
QSqlDatabase Open(const QString& name, const QString& path, QString& error) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
  db.setDatabaseName(path);
  db.setUserName(QStringLiteral("SYSDBA"));
  if (!db.open())
    error = QStringLiteral("cannot connect to %1: %2").arg(path, DatabaseMessage(db.lastError()));
  return db;
}

QString UniqueName(const char* prefix) {
  static std::atomic<int> counter{0};
  return QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix)).arg(++counter);
}

// A statement of another connection, still running, that has met a row of
// the table written by a transaction still open and waits for it to end (the
// engine counts the wait as it begins). SYSDBA sees every connection's
// statements.
constexpr char kWaiting[] =
    "SELECT COUNT(*) FROM MON$STATEMENTS S "
    "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = S.MON$STAT_ID "
    "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
    "WHERE S.MON$STATE = 1 AND S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
    "AND T.MON$TABLE_NAME = ? AND R.MON$RECORD_WAITS > 0";

// Until a statement waits for a row of `table`: an empty text, else why not.
QString WaitForWaitingStatement(const QString& path, const QString& table,
                                std::chrono::milliseconds timeout) {
  const QString name = UniqueName("concurrent-monitor");
  QString error;
  {
    QSqlDatabase db = Open(name, path, error);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (error.isEmpty()) {
      // The monitoring tables are a snapshot taken at their first read in a
      // transaction and kept until it ends: each look in a new transaction.
      int waiting = 0;
      if (!db.transaction()) {
        error = QStringLiteral("cannot start a transaction: ") + DatabaseMessage(db.lastError());
        break;
      }
      {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(QString::fromLatin1(kWaiting))) {
          error = DatabaseMessage(q.lastError());
        } else {
          q.addBindValue(table);
          if (!q.exec())
            error = DatabaseMessage(q.lastError());
          else if (q.next())
            waiting = q.value(0).toInt();
        }
      }
      db.commit();
      if (waiting > 0 || !error.isEmpty()) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        error = QStringLiteral("no statement of another connection waited for a row of %1 within %2 s")
                    .arg(table)
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count());
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  QSqlDatabase::removeDatabase(name);
  return error;
}

}  // namespace

ConcurrentTransaction::ConcurrentTransaction(const QString& path, const QString& sql, const QString& table,
                                             std::chrono::milliseconds timeout) {
  std::future<void> taken = held_.get_future();
  thread_ = std::thread([=, this] { Run(path, sql, table, timeout); });
  taken.wait();
}

ConcurrentTransaction::~ConcurrentTransaction() {
  if (thread_.joinable()) thread_.join();
}

QString ConcurrentTransaction::Finish() {
  if (thread_.joinable()) thread_.join();
  return error_;
}

void ConcurrentTransaction::Run(const QString& path, const QString& sql, const QString& table,
                                std::chrono::milliseconds timeout) {
  const QString name = UniqueName("concurrent");
  {
    QSqlDatabase db = Open(name, path, error_);
    if (error_.isEmpty() && !db.transaction())
      error_ = QStringLiteral("cannot start a transaction: ") + DatabaseMessage(db.lastError());
    if (error_.isEmpty()) {
      QSqlQuery q(db);
      if (!q.exec(sql)) error_ = sql + QStringLiteral(": ") + DatabaseMessage(q.lastError());
    }
    held_.set_value();
    if (error_.isEmpty()) error_ = WaitForWaitingStatement(path, table, timeout);
    if (db.isOpen() && !db.commit() && error_.isEmpty())
      error_ = QStringLiteral("commit failed: ") + DatabaseMessage(db.lastError());
  }
  QSqlDatabase::removeDatabase(name);
}

}  // namespace testdb
