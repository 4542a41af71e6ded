#pragma once
// One workstation process of the soak: a cobranca-estacao step started
// without waiting for it, polled by the driver's loop, killed (SIGKILL) at
// any moment. The process dies with the driver (PR_SET_PDEATHSIG): a soak
// that is killed or aborts leaves no workstation behind.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace soak {

class EstacaoSoak {
 public:
  EstacaoSoak(const QString& programa, const QStringList& args, const QProcessEnvironment& ambiente,
              QString acao)
      : acao_(std::move(acao)), args_(args) {
    processo_.setProcessEnvironment(ambiente);
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    relogio_.start();
    processo_.start(programa, args);
    iniciou_ = processo_.waitForStarted(30000);
  }
  ~EstacaoSoak() { Matar(); }
  EstacaoSoak(const EstacaoSoak&) = delete;
  EstacaoSoak& operator=(const EstacaoSoak&) = delete;

  // Reads what it printed so far; true once the process has ended.
  bool Terminou() {
    if (!iniciou_) return true;
    saida_ += processo_.readAll();
    if (processo_.state() == QProcess::NotRunning || processo_.waitForFinished(0)) {
      saida_ += processo_.readAll();
      return true;
    }
    return false;
  }
  // SIGKILL, as a workstation that loses power; waits (bounded) for the end.
  void Matar() {
    if (!iniciou_ || processo_.state() == QProcess::NotRunning) return;
    processo_.kill();
    processo_.waitForFinished(30000);
    saida_ += processo_.readAll();
    morta_ = true;
  }
  // Exit code; -1 when killed, crashed or never started.
  int Codigo() const {
    if (!iniciou_ || morta_ || processo_.exitStatus() != QProcess::NormalExit) return -1;
    return processo_.exitCode();
  }
  bool Morta() const { return morta_; }
  qint64 Milissegundos() const { return relogio_.elapsed(); }
  const QString& Acao() const { return acao_; }
  const QStringList& Args() const { return args_; }
  QString Saida() const { return QString::fromUtf8(saida_); }

 private:
  QString acao_;
  QStringList args_;
  QProcess processo_;
  QByteArray saida_;
  QElapsedTimer relogio_;
  bool iniciou_ = false;
  bool morta_ = false;
};

}  // namespace soak
