#pragma once
// Another workstation's transaction on a test database, on a connection and
// a thread of its own, for tests where two stations meet on one row:
//
//   testdb::ConcurrentTransaction outra(db.Path(), "UPDATE CONTA ... WHERE COD_CO = 'BRD01'", "CONTA");
//   ... the code under test meets the row and waits for it ...
//   EXPECT_EQ(outra.Finish(), QString());
//
// The constructor returns once `sql` has run, its transaction holding the
// rows it wrote. That transaction commits only when a statement of another
// connection is waiting for a row of `table` it holds, as the engine's
// monitoring tables show, so the code under test always takes its waiting
// path however slowly it gets there. When no statement waits within
// `timeout`, it commits all the same and Finish() says so.
#include <QString>
#include <chrono>
#include <future>
#include <thread>

namespace testdb {

class ConcurrentTransaction {
 public:
  ConcurrentTransaction(const QString& path, const QString& sql, const QString& table,
                        std::chrono::milliseconds timeout = std::chrono::seconds(60));
  ~ConcurrentTransaction();
  ConcurrentTransaction(const ConcurrentTransaction&) = delete;
  ConcurrentTransaction& operator=(const ConcurrentTransaction&) = delete;

  // Waits for the transaction to end: an empty text when `sql` ran, a
  // statement waited for its rows and the commit went through; else what
  // went wrong.
  QString Finish();

 private:
  void Run(const QString& path, const QString& sql, const QString& table, std::chrono::milliseconds timeout);

  std::promise<void> held_;
  std::thread thread_;
  QString error_;
};

}  // namespace testdb
