#pragma once
// Embedded Firebird databases for tests, made from the SQL fixtures in
// tests/fixtures/db in one call.
//
//   testdb::TestDatabase db;                  // ERP database after the update scripts
//   QSqlDatabase con = db.Connect();          // an open embedded connection
//   testdb::TestDatabase erp(testdb::Schema::Erp);  // as before the program first ran
//
// The database lives in a temporary folder removed with the object. The ERP
// fixture holds one company (CONFIG), two branches, four clients with
// addresses and contacts, five bank accounts (BB01, BRD01, ITA01, CEF01,
// SIC01), two collection accounts (1: Banco do Brasil, 2: Bradesco), twelve
// receivables in the states the screens meet, one remittance, and the audit
// procedure GRAVALOG writing to the table AUDITORIA. The databases are made
// once per process and copied for each object.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace testdb {

enum class Schema {
  Erp,      // the ERP as it is before the program first runs
  Updated,  // after the program's update scripts: what the screens work on
  // Updated, in the form older ERP sites have: DEFAULT CHARACTER SET NONE,
  // so every text column is of character set NONE and holds the fixture's
  // text as Windows-1252 bytes.
  UpdatedNone,
};

// The folder of the database fixtures ($COBRANCA_FIXTURES/db, else the
// source tree's tests/fixtures/db).
QString FixturesDir();

// Points the embedded engine's lock and temporary folders (FIREBIRD_LOCK,
// FIREBIRD_TMP) at a folder of this user for the tests, unless already set.
// The isql-fb processes the helper starts inherit them.
void PrepareFirebirdForTests();

// Runs an isql-fb script (UTF8 connection, stops at the first error); throws
// std::runtime_error with isql's output when it fails.
void RunIsql(const QString& script);
// The same with the script sent as Windows-1252 bytes over a WIN1252
// connection: its literals reach NONE columns as Windows-1252 bytes.
void RunIsqlWin1252(const QString& script);

class TestDatabase {
 public:
  explicit TestDatabase(Schema schema = Schema::Updated);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const QString& Path() const { return path_; }
  QString Folder() const { return dir_.path(); }

  // A new open connection (embedded, SYSDBA), under a unique name unless one
  // is given. Closed when the object goes.
  QSqlDatabase Connect(const QString& name = QString());

  // Runs one statement on a connection of its own and commits; throws
  // std::runtime_error with the database's message.
  void Exec(const QString& sql);

  // Adds `count` receivables after the fixture's (IDs 1001 on), in one
  // statement executed by the engine.
  void AddReceivables(int count);

  // Creates an empty database (DEFAULT CHARACTER SET WIN1252, or the given
  // one) at `path`.
  static void CreateEmpty(const QString& path, const QString& charset = QStringLiteral("WIN1252"));

 private:
  QTemporaryDir dir_;
  QString path_;
  QStringList connections_;
};

}  // namespace testdb
