/*
 * Provides Firebird test databases and the isql runs that build them. Two templates, the ERP
 * fixture and a copy with the schema updates applied, are built once per key into a per-user cache
 * folder. Each TestDatabase copies one template into a folder of its own. Scripts are written to a
 * temporary file and run through isql-fb. PrepareFirebirdForTests points Firebird's lock and temp
 * folders at per-user paths before any isql run or template copy. Connections opened through
 * Connect are closed by the destructor, while Exec opens and closes one per call.
 */
#include "tests/data/TestDatabase.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <atomic>
#include <memory>
#include <stdexcept>

#include "boleto/Win1252.h"
#include "data/FbConnection.h"
#include "data/SchemaUpdates.h"
#include "data/UpdateList.h"

#ifndef COBRANCA_SOURCE_DIR
#error "COBRANCA_SOURCE_DIR must name the source tree"
#endif

namespace testdb {

namespace {

// The file is read whole and decoded as UTF-8; a missing or unreadable file throws with its full
// path.
QString ReadFixture(const QString& name) {
  QFile f(FixturesDir() + QLatin1Char('/') + name);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("fixture not found: " + f.fileName().toStdString());
  return QString::fromUtf8(f.readAll());
}

QString Quoted(const QString& path) {
  QString p = path;
  // Doubles single quotes so the path survives inside an SQL literal: o'x.fdb becomes 'o''x.fdb'.
  p.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + p + QLatin1Char('\'');
}

// The charset goes in unquoted, so it must be a plain character-set name such as WIN1252 or NONE.
QString CreateStatement(const QString& path, const QString& charset) {
  return QStringLiteral(
             "SET SQL DIALECT 3;\n"
             "CREATE DATABASE %1 USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET %2;\n")
      .arg(Quoted(path), charset);
}

void RunTool(const QString& program, const QStringList& args, const QString& what) {
  QProcess p;
  // Merges stderr into stdout so the exception carries everything the tool printed. A run longer
  // than 120 s, a crash or a nonzero exit all throw.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error(what.toStdString() +
                             " failed: " + QString::fromLocal8Bit(p.readAll()).toStdString());
}

QString Tool(const char* name) {
  const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
  // Falls back to /usr/bin/<name> when the tool is not on PATH; if it is not there either, the run
  // fails in RunTool.
  return found.isEmpty() ? QStringLiteral("/usr/bin/") + QString::fromLatin1(name) : found;
}

// Test databases need no durability: writes without fsync make the update
// scripts (one commit each) several times faster.
void AsyncWrites(const QString& path) {
  RunTool(Tool("gfix"),
          {QStringLiteral("-write"), QStringLiteral("async"), path, QStringLiteral("-user"),
           QStringLiteral("SYSDBA")},
          QStringLiteral("gfix"));
}

QString UniqueName(const char* prefix) {
  // One counter for all prefixes in the process, so names never repeat: a first Connect gives
  // testdb-1, and an Exec after it gives testdb-exec-2.
  static std::atomic<int> counter{0};
  return QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix)).arg(++counter);
}

// The two databases every test starts from, made once and kept in a cache
// folder of this user keyed by the fixtures and the update scripts, so that
// the many test processes of a run (and later runs) copy them instead of
// building them again. A process builds into a folder of its own and renames
// it into place; when another process got there first, its copy is used.
class Templates {
 public:
  QString Get(Schema schema) {
    // The NONE build holds only the updated database. The WIN1252 build serves both Schema::Erp
    // and the updated form. Each folder is remembered, so later calls neither hash nor build
    // again.
    if (schema == Schema::UpdatedNone) {
      if (noneFolder_.isEmpty()) noneFolder_ = Build(true);
      return noneFolder_ + QStringLiteral("/erp-atualizado.fdb");
    }
    if (folder_.isEmpty()) folder_ = Build(false);
    return folder_ +
           (schema == Schema::Erp ? QStringLiteral("/erp.fdb") : QStringLiteral("/erp-atualizado.fdb"));
  }

 private:
  static QString Key() {
    // A change to the fixed tag, either fixture, or any update's ID, version, SQL or enabled flag
    // yields a new key and so a new folder; an outdated cache is never reused. The first 16 hex
    // digits of the SHA-256 are kept.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("testdb 1"));
    hash.addData(ReadFixture(QStringLiteral("erp-schema.sql")).toUtf8());
    hash.addData(ReadFixture(QStringLiteral("erp-rows.sql")).toUtf8());
    TVTUpdateList list;
    FillSchemaUpdates(list);
    for (int i = 0; i < list.List().Count(); ++i) {
      const TVTUpdateItem& item = list.List().Items(i);
      hash.addData(QStringLiteral("%1|%2|%3|%4\n")
                       .arg(item.ID())
                       .arg(item.Versao(), item.SQL().join(QLatin1Char('\n')))
                       .arg(item.Enabled())
                       .toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
  }

  // `none`: the older sites' form, the same script sent as Windows-1252 into
  // a database whose text columns are of character set NONE.
  static QString Build(bool none) {
    const QString root = QDir::tempPath() + QStringLiteral("/cobranca-testdb-cache-%1").arg(getuid());
    const QString final = root + QLatin1Char('/') + Key() + (none ? QStringLiteral("-none") : QString());
    // A folder only reaches its final name by a rename done after both databases are complete, so
    // the updated file's presence means the build finished.
    if (QFile::exists(final + QStringLiteral("/erp-atualizado.fdb"))) return final;
    QDir().mkpath(root);
    // Built under the same root so the rename at the end stays within one file system. The
    // temporary folder is deleted if anything below throws.
    QTemporaryDir work(root + QStringLiteral("/building-XXXXXX"));
    if (!work.isValid()) throw std::runtime_error("cannot create a temporary folder");
    const QString erp = work.filePath(QStringLiteral("erp.fdb"));
    TestDatabase::CreateEmpty(erp, none ? QStringLiteral("NONE") : QStringLiteral("WIN1252"));
    // The script opens with CONNECT because isql is given no database on its command line. A
    // COMMIT follows each fixture.
    const QString script = QStringLiteral("CONNECT %1 USER 'SYSDBA';\n").arg(Quoted(erp)) +
                           ReadFixture(QStringLiteral("erp-schema.sql")) + QStringLiteral("\nCOMMIT;\n") +
                           ReadFixture(QStringLiteral("erp-rows.sql")) + QStringLiteral("\nCOMMIT;\n");
    if (none)
      RunIsqlWin1252(script);
    else
      RunIsql(script);
    const QString updated = work.filePath(QStringLiteral("erp-atualizado.fdb"));
    // The updates run on a copy, so erp.fdb keeps the fixture as loaded.
    if (!QFile::copy(erp, updated)) throw std::runtime_error("cannot copy the ERP database");
    const QString name = UniqueName("testdb-update");
    {
      // The handle lives in this scope so that it is gone before CloseFirebird(name) runs.
      QSqlDatabase db = OpenFirebird(name, updated);
      TVTUpdateList list;
      FillSchemaUpdates(list);
      const TUpdateRunResult result = AtualizarScripts(list, db);
      // Any failed update stops the build; the messages are joined into the exception.
      if (!result.failed.isEmpty())
        throw std::runtime_error("update scripts failed on the fixture: " +
                                 result.messages.join(QStringLiteral("; ")).toStdString());
    }
    CloseFirebird(name);
    // If the rename succeeds, the folder is kept; otherwise QTemporaryDir still removes it.
    if (QDir().rename(work.path(), final)) {
      work.setAutoRemove(false);
      return final;
    }
    // When the rename fails but the final folder is complete, another process built it first, and
    // its copy is used.
    if (QFile::exists(final + QStringLiteral("/erp-atualizado.fdb"))) return final;  // another process won
    throw std::runtime_error("cannot move the test databases into " + final.toStdString());
  }

  QString folder_;
  QString noneFolder_;
};

Templates& TheTemplates() {
  // One per process, made on first use.
  static Templates templates;
  return templates;
}

}  // namespace

QString FixturesDir() {
  // COBRANCA_FIXTURES names a fixtures root whose db subfolder is used; otherwise the source-tree
  // path fixed at build time.
  const QString env = qEnvironmentVariable("COBRANCA_FIXTURES");
  if (!env.isEmpty()) return env + QStringLiteral("/db");
  return QStringLiteral(COBRANCA_SOURCE_DIR "/tests/fixtures/db");
}

void PrepareFirebirdForTests() {
  // When FIREBIRD_LOCK is already set, nothing is changed, FIREBIRD_TMP included. Otherwise both
  // folders live under a per-user path, and FIREBIRD_TMP is set only if it was empty.
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  const QString base = QDir::tempPath() + QStringLiteral("/cobranca-tests-firebird-%1").arg(getuid());
  QDir().mkpath(base + QStringLiteral("/lock"));
  QDir().mkpath(base + QStringLiteral("/tmp"));
  qputenv("FIREBIRD_LOCK", (base + QStringLiteral("/lock")).toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("FIREBIRD_TMP"))
    qputenv("FIREBIRD_TMP", (base + QStringLiteral("/tmp")).toLocal8Bit());
}

namespace {

void RunIsqlBytes(const QByteArray& script, const QString& charset) {
  PrepareFirebirdForTests();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("script.sql"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the isql script");
  // SET BAIL ON, together with -b, stops isql at the first failing statement, so its exit code
  // reports the failure. -ch tells isql which character set the script's bytes are in.
  f.write(QByteArrayLiteral("SET BAIL ON;\n") + script);
  f.close();
  RunTool(Tool("isql-fb"),
          {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), charset, QStringLiteral("-i"), file},
          QStringLiteral("isql-fb"));
}

}  // namespace

void RunIsql(const QString& script) {
  RunIsqlBytes(script.toUtf8(), QStringLiteral("UTF8"));
}

void RunIsqlWin1252(const QString& script) {
  // The script is converted to Windows-1252 bytes before writing, matching the -ch WIN1252 given
  // to isql.
  RunIsqlBytes(QByteArray::fromStdString(bol::Utf8ToWin1252(script.toStdString())), QStringLiteral("WIN1252"));
}

void TestDatabase::CreateEmpty(const QString& path, const QString& charset) {
  // The COMMIT makes the new database durable before gfix changes its write mode.
  RunIsql(CreateStatement(path, charset) + QStringLiteral("COMMIT;\n"));
  AsyncWrites(path);
}

TestDatabase::TestDatabase(Schema schema) {
  PrepareFirebirdForTests();
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  path_ = dir_.filePath(QStringLiteral("erp.fdb"));
  // Every object gets a fresh copy in its own folder, so tests never share a database file.
  if (!QFile::copy(TheTemplates().Get(schema), path_))
    throw std::runtime_error("cannot copy the test database");
  // Sets owner read and write on the copy, whatever permissions the cached template carries.
  QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

TestDatabase::~TestDatabase() {
  // Closes only the connections made through Connect; Exec closes its own.
  for (const QString& name : connections_) CloseFirebird(name);
}

QSqlDatabase TestDatabase::Connect(const QString& name) {
  // An empty name gets a unique one. Every name is recorded for the destructor, including ones the
  // caller chose.
  const QString connection = name.isEmpty() ? UniqueName("testdb") : name;
  connections_ << connection;
  return OpenFirebird(connection, path_);
}

void TestDatabase::Exec(const QString& sql) {
  const QString name = UniqueName("testdb-exec");
  QString error;
  {
    // A connection of its own per call, closed before any throw, so a failing statement leaves no
    // connection open.
    QSqlDatabase db = OpenFirebird(name, path_);
    QSqlQuery q(db);
    if (!q.exec(sql)) error = DatabaseMessage(q.lastError());
  }
  CloseFirebird(name);
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

void TestDatabase::AddReceivables(int count) {
  // Inserts count rows with IDs from 1001. For I = 5: ID 1006, number '000005', branch 1 + 5 mod 2
  // = 2, client 1 + 5 mod 4 = 2, value 100 + 5/100 = 100.05. Issue dates cycle over 365 days from
  // a fixed start, each due date 30 days after its issue date.
  Exec(QStringLiteral(
           "EXECUTE BLOCK AS\n"
           "DECLARE I INTEGER = 0;\n"
           "BEGIN\n"
           "  WHILE (I < %1) DO BEGIN\n"
           "    INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, "
           "VENCTO_DP,\n"
           "      VENCTOORIG_DP, VALOR_DP, ABATIMENTO_DP, VRCOMIS_ITEM_DP, SIT_DP, STATUS_DP, TIPO_DP, "
           "VINCULA_DP, CONTABANCO_DP)\n"
           "    VALUES (1001 + :I, LPAD(MOD(:I, 999999), 6, '0'), 'A', 1 + MOD(:I, 2), 1 + MOD(:I, 4), 1,\n"
           "      DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'), DATEADD(MOD(:I, 365) + 30 DAY TO DATE "
           "'2024-01-01'),\n"
           "      DATEADD(MOD(:I, 365) + 30 DAY TO DATE '2024-01-01'), 100 + MOD(:I, 10000) / 100.0, 0,\n"
           "      MOD(:I, 10000) / 10000.0, '01', 'A', 'DM', 'N', 'BB01');\n"
           "    I = I + 1;\n"
           "  END\n"
           "END")
           .arg(count));
}

}  // namespace testdb
