#pragma once
// A Firebird server of the test's own, for tests of several workstations on
// one database: the server program of the Debian package started on a free
// loopback port, with its configuration, security database, SYSDBA password,
// lock and temporary folders in a temporary folder of its own. A system
// Firebird service, running or not and on port 3050 or not, plays no part.
//
//   testserver::FirebirdServer server;            // started, or throws
//   QString path = server.Path(db.Path());        // "127.0.0.1/PORT:/tmp/.../erp.fdb"
//   QSqlDatabase con = server.Connect("a", db.Path());
//
// The server stops when the object goes (SIGTERM, then SIGKILL), also when a
// test fails. If the test process itself dies (an abort, a SIGKILL), the
// kernel kills the server with it: no test leaves a server behind.
//
// A database opened through the server must not be opened embedded at the
// same time (the server opens its files for itself alone).
#include <sys/types.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testserver {

class FirebirdServer {
 public:
  // Starts the server; throws std::runtime_error saying what failed.
  FirebirdServer();
  ~FirebirdServer();
  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // The SYSDBA password of this server (random for each server).
  const QString& Password() const { return password_; }
  // The server path of a database file: "host/PORT:" followed by the file.
  QString Path(const QString& file, const QString& host = QStringLiteral("127.0.0.1")) const;
  // A connection through the server as SYSDBA, registered under `name` and
  // closed when the object goes.
  QSqlDatabase Connect(const QString& name, const QString& file);

  // Environment variables that give a process of ours the server's SYSDBA
  // password (ISC_PASSWORD, as Firebird's own tools read it).
  QStringList Environment() const;

 private:
  void WriteConfiguration();
  void CreateSecurityDatabase();
  bool Launch();  // false when another process took the port first
  void Stop();

  QTemporaryDir root_;
  QString password_;
  int port_ = 0;
  pid_t pid_ = -1;
  QStringList connections_;
};

}  // namespace testserver
