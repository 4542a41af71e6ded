#pragma once
// Workstations of a test: each a cobranca-estacao process on the test's
// Firebird server (see estacao.cpp for its steps and pause points).
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "data/FbConnection.h"
#include "tests/server/FirebirdServer.h"

namespace estacaoteste {

struct Resultado {
  int codigo = -1;  // exit code; -1 when killed
  QString saida;    // what it printed
};

class Estacao {
 public:
  // Starts the workstation with `args`; with `pausa`, it stops itself at that
  // point (AguardarPausa). `ambiente` adds variables ("NAME=value").
  Estacao(const testserver::FirebirdServer& servidor, const QStringList& args, const QString& pausa = {},
          const QStringList& ambiente = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& v : servidor.Environment() + ambiente)
      env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!pausa.isEmpty()) {
      env.insert(QStringLiteral("COBRANCA_PAUSA"), pausa);
      env.insert(QStringLiteral("COBRANCA_PAUSA_SINAL"), sinal_.filePath(QStringLiteral("pausa")));
    }
    processo_.setProcessEnvironment(env);
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.start(QStringLiteral(COBRANCA_ESTACAO), args);
    if (!processo_.waitForStarted(30000)) throw std::runtime_error("cobranca-estacao não iniciou");
  }
  ~Estacao() {
    if (processo_.state() != QProcess::NotRunning) {
      processo_.kill();
      processo_.waitForFinished(30000);
    }
  }
  Estacao(const Estacao&) = delete;
  Estacao& operator=(const Estacao&) = delete;

  qint64 Pid() const { return processo_.processId(); }

  // Until the process has stopped at its pause point: its signal file is
  // there and the kernel reports it stopped. False when it ended first.
  bool AguardarPausa() {
    const QString arquivo = sinal_.filePath(QStringLiteral("pausa"));
    for (;;) {
      if (processo_.state() == QProcess::NotRunning || processo_.waitForFinished(0)) return false;
      if (QFile::exists(arquivo) && Parado()) return true;
      QThread::msleep(5);
    }
  }
  bool Terminou() { return processo_.state() == QProcess::NotRunning || processo_.waitForFinished(0); }
  void Continuar() { ::kill(static_cast<pid_t>(Pid()), SIGCONT); }
  // SIGKILL, as a workstation that loses power.
  void Matar() {
    processo_.kill();
    processo_.waitForFinished(30000);
  }
  Resultado Terminar() {
    processo_.waitForFinished(300000);
    Resultado r;
    r.codigo = processo_.exitStatus() == QProcess::NormalExit ? processo_.exitCode() : -1;
    r.saida = QString::fromUtf8(processo_.readAll());
    return r;
  }

 private:
  bool Parado() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processo_.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    const int fim = s.lastIndexOf(')');
    return fim > 0 && s.size() > fim + 2 && s.at(fim + 2) == 'T';
  }

  QTemporaryDir sinal_;
  QProcess processo_;
};

inline void GarantirAplicacao() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char nome[] = "test_servidor";
  static char* argv[] = {nome, nullptr};
  new QCoreApplication(argc, argv);
}

inline QStringList Linhas(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) return {QStringLiteral("<erro> ") + DatabaseMessage(q.lastError())};
  QStringList linhas;
  while (q.next()) {
    QStringList v;
    for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString().trimmed();
    linhas << v.join(QLatin1Char('|'));
  }
  return linhas;
}

inline QString Valor(QSqlDatabase db, const QString& sql) {
  const QStringList l = Linhas(db, sql);
  return l.isEmpty() ? QStringLiteral("<sem linha>") : l.first();
}

// The workstation's statement containing `trecho` is running (waiting on a
// row another transaction holds, or about to).
inline bool ExecutandoComando(QSqlDatabase monitor, qint64 pid, const QString& trecho) {
  return Valor(monitor, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON "
                                       "A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID WHERE A.MON$REMOTE_PID = %1 "
                                       "AND S.MON$STATE = 1 AND S.MON$SQL_TEXT CONTAINING '%2'")
                              .arg(pid)
                              .arg(trecho)) != QLatin1String("0");
}

// Until the server has dropped the killed workstation's attachment (and
// rolled its transaction back).
inline void AguardarDesconexao(QSqlDatabase monitor, qint64 pid) {
  while (Valor(monitor, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1").arg(pid)) !=
         QLatin1String("0"))
    QThread::msleep(5);
}

}  // namespace estacaoteste
