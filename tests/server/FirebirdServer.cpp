#include "tests/server/FirebirdServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <stdexcept>

#include "data/FbConnection.h"

namespace testserver {

namespace {

const char* const kServerProgram = "/usr/sbin/firebird";

[[noreturn]] void Fail(const QString& what) {
  throw std::runtime_error(("Firebird server for tests: " + what).toStdString());
}

// The folder of the installed engine (intl, plugins, messages), which the
// server looks up under its root folder.
QString EngineFolder() {
  for (const QFileInfo& lib : QDir(QStringLiteral("/usr/lib")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString candidate = lib.filePath() + QStringLiteral("/firebird/3.0");
    if (QFileInfo::exists(candidate + QStringLiteral("/intl"))) return candidate;
  }
  Fail(QStringLiteral("the Firebird 3.0 engine is not installed (scripts/install-deps)"));
}

// A port no one listens on now, chosen by the kernel.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail(QStringLiteral("no socket"));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    Fail(QStringLiteral("no free port"));
  }
  ::close(fd);
  return ntohs(a.sin_port);
}

// The inode of the socket listening on 127.0.0.1:port, or 0.
QByteArray ListeningInode(int port) {
  QFile f(QStringLiteral("/proc/net/tcp"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray local = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (const QByteArray& line : lines) {
    const QList<QByteArray> cols = line.simplified().split(' ');
    // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
    if (cols.size() > 9 && cols[1] == local && cols[3] == "0A") return cols[9];
  }
  return {};
}

bool OwnsSocket(pid_t pid, const QByteArray& inode) {
  const QByteArray target = "socket:[" + inode + "]";
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
    char buf[128];
    const QByteArray path = fds.filePath(name).toLocal8Bit();
    const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
    if (n > 0 && QByteArray(buf, static_cast<int>(n)) == target) return true;
  }
  return false;
}

}  // namespace

// Copies `names` of folder `from` (following links) into the folder `to` of
// `root`.
static void CopyInto(const QDir& root, const QDir& from, const QStringList& names, const QString& to) {
  root.mkpath(to);
  for (const QString& name : names) {
    const QString source = from.filePath(name);
    if (!QFile::copy(QFileInfo(source).canonicalFilePath(), root.filePath(to + QLatin1Char('/') + name)))
      Fail(QStringLiteral("cannot copy ") + source);
  }
}

FirebirdServer::FirebirdServer() : root_(QDir::tempPath() + QStringLiteral("/cobranca-fbserver-XXXXXX")) {
  if (!root_.isValid()) Fail(QStringLiteral("no temporary folder"));
  password_ = QString::number(QRandomGenerator::system()->generate64(), 36);
  const QString engine = EngineFolder();
  for (const char* name : {"UDF", "firebird.msg", "plugins.conf"}) {
    const QString source = engine + QLatin1Char('/') + QString::fromLatin1(name);
    if (QFileInfo::exists(source)) QFile::link(source, root_.filePath(QString::fromLatin1(name)));
  }
  // The engine's modules are copied: reached through a link, the server
  // loads the character sets module but installs none of its character sets
  // (WIN1252 among them), and with the folder taken as the server's root
  // (below) it loads no engine plugin through a link.
  const QDir plugins(engine + QStringLiteral("/plugins"));
  const QDir root(root_.path());
  CopyInto(root, plugins, plugins.entryList(QDir::Files), QStringLiteral("plugins"));
  CopyInto(root, QDir(engine + QStringLiteral("/intl")), {QStringLiteral("libfbintl.so"), QStringLiteral("fbintl.conf")},
           QStringLiteral("intl"));
  QDir(root_.path()).mkpath(QStringLiteral("lock"));
  QDir(root_.path()).mkpath(QStringLiteral("tmp"));
  QFile(root_.filePath(QStringLiteral("databases.conf"))).open(QIODevice::WriteOnly);
  // The port is chosen again when another process takes it between the
  // check and the server's start.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreePort();
    WriteConfiguration();
    if (attempt == 0) CreateSecurityDatabase();
    if (Launch()) return;
  }
  Fail(QStringLiteral("the server did not start; see ") + root_.filePath(QStringLiteral("server.log")));
}

FirebirdServer::~FirebirdServer() {
  for (const QString& name : connections_) CloseFirebird(name);
  Stop();
}

QString FirebirdServer::Path(const QString& file, const QString& host) const {
  return QStringLiteral("%1/%2:%3").arg(host).arg(port_).arg(file);
}

QSqlDatabase FirebirdServer::Connect(const QString& name, const QString& file) {
  if (!connections_.contains(name)) connections_ << name;
  return OpenFirebird(name, Path(file), QStringLiteral("SYSDBA"), password_);
}

QStringList FirebirdServer::Environment() const {
  return {QStringLiteral("ISC_USER=SYSDBA"), QStringLiteral("ISC_PASSWORD=") + password_};
}

void FirebirdServer::WriteConfiguration() {
  QFile conf(root_.filePath(QStringLiteral("firebird.conf")));
  if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail(QStringLiteral("cannot write firebird.conf"));
  conf.write(QStringLiteral("RemoteServicePort = %1\n"
                            "RemoteBindAddress = 127.0.0.1\n"
                            "SecurityDatabase = %2\n"
                            "ServerMode = Super\n"
                            "AuthServer = Srp256, Srp\n"
                            "AuthClient = Srp256, Srp\n"
                            "UserManager = Srp\n"
                            "WireCrypt = Enabled\n")
                 .arg(port_)
                 .arg(root_.filePath(QStringLiteral("security.fdb")))
                 .toUtf8());
}

// The security database holds SYSDBA with this server's password; made by
// the embedded engine under this server's configuration.
void FirebirdServer::CreateSecurityDatabase() {
  QProcess isql;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD"), root_.path());
  env.insert(QStringLiteral("FIREBIRD_BOOT_BUILD"), QStringLiteral("1"));
  env.insert(QStringLiteral("FIREBIRD_LOCK"), root_.filePath(QStringLiteral("lock")));
  env.insert(QStringLiteral("FIREBIRD_TMP"), root_.filePath(QStringLiteral("tmp")));
  isql.setProcessEnvironment(env);
  isql.setProcessChannelMode(QProcess::MergedChannels);
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                          QStringLiteral("SYSDBA")});
  isql.write(QStringLiteral("CREATE DATABASE '%1';\nCREATE USER SYSDBA PASSWORD '%2';\nCOMMIT;\nEXIT;\n")
                 .arg(root_.filePath(QStringLiteral("security.fdb")), password_)
                 .toUtf8());
  isql.closeWriteChannel();
  if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
    Fail(QStringLiteral("cannot create the security database: ") + QString::fromLocal8Bit(isql.readAll()));
}

bool FirebirdServer::Launch() {
  const QByteArray program = kServerProgram;
  const QByteArray log = root_.filePath(QStringLiteral("server.log")).toLocal8Bit();
  const QByteArray rootEnv = "FIREBIRD=" + root_.path().toLocal8Bit();
  const QByteArray lockEnv = "FIREBIRD_LOCK=" + root_.filePath(QStringLiteral("lock")).toLocal8Bit();
  const QByteArray tmpEnv = "FIREBIRD_TMP=" + root_.filePath(QStringLiteral("tmp")).toLocal8Bit();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) Fail(QStringLiteral("fork failed"));
  if (pid == 0) {
    // The watchdog: the server dies with the test process, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
    // FIREBIRD_BOOT_BUILD makes the server take every folder from its root
    // instead of the places compiled into the package: its log goes to
    // firebird3.0.log in the root, not to the system's Firebird log.
    char bootEnv[] = "FIREBIRD_BOOT_BUILD=1";
    char* const envp[] = {const_cast<char*>(rootEnv.constData()), const_cast<char*>(lockEnv.constData()),
                          const_cast<char*>(tmpEnv.constData()), bootEnv, nullptr};
    ::execve(program.constData(), argv, envp);
    ::_exit(127);
  }
  pid_ = pid;
  // Ready when our server listens on the port; given up when it ends or
  // another process listens there instead.
  for (int i = 0; i < 3000; ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    const QByteArray inode = ListeningInode(port_);
    if (!inode.isEmpty()) {
      if (OwnsSocket(pid_, inode)) return true;
      Stop();
      return false;
    }
    QThread::msleep(10);
  }
  Stop();
  return false;
}

void FirebirdServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    QThread::msleep(10);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace testserver
