#pragma once
// One workstation process of the soak: a cobranca-estacao step started
// without waiting for it, polled by the driver's loop, killed (SIGKILL) at
// any moment. With a pause point (COBRANCA_PAUSA, see estacao.cpp) it stops
// itself there (SIGSTOP) and the driver kills it or lets it go on. The
// process dies with the driver (PR_SET_PDEATHSIG): a soak that is killed or
// aborts leaves no workstation behind.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

namespace soak {

class EstacaoSoak {
 public:
  // `descricao` names the step in the report (station, seed, step number).
  EstacaoSoak(const QString& programa, const QStringList& args, QProcessEnvironment ambiente, QString acao,
              QString descricao, const QString& pausa = {})
      : acao_(std::move(acao)), descricao_(std::move(descricao)), args_(args), pausa_(pausa) {
    if (!pausa.isEmpty()) {
      ambiente.insert(QStringLiteral("COBRANCA_PAUSA"), pausa);
      ambiente.insert(QStringLiteral("COBRANCA_PAUSA_SINAL"), sinal_.filePath(QStringLiteral("pausa")));
    }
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
      if (fim_ < 0) fim_ = relogio_.elapsed();
      return true;
    }
    return false;
  }
  // Stopped at its pause point: the signal file is written and the kernel
  // reports the process stopped.
  // The time it stays stopped there, from the first time this saw it so,
  // is not running time.
  bool Pausada() {
    if (pausa_.isEmpty() || !iniciou_ || processo_.state() == QProcess::NotRunning ||
        !QFile::exists(sinal_.filePath(QStringLiteral("pausa"))))
      return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processo_.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    const int fim = s.lastIndexOf(')');
    const bool parada = fim > 0 && s.size() > fim + 2 && s.at(fim + 2) == 'T';
    if (parada && paradaDesde_ < 0) paradaDesde_ = relogio_.elapsed();
    return parada;
  }
  // Lets a paused process go on.
  void Continuar() {
    if (paradaDesde_ >= 0) {
      parado_ += relogio_.elapsed() - paradaDesde_;
      paradaDesde_ = -1;
    }
    if (iniciou_ && processo_.state() != QProcess::NotRunning)
      ::kill(static_cast<pid_t>(processo_.processId()), SIGCONT);
  }
  // SIGKILL, as a workstation that loses power; waits (bounded) for the end.
  void Matar() {
    if (!iniciou_ || processo_.state() == QProcess::NotRunning) return;
    if (fim_ < 0) fim_ = relogio_.elapsed();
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
  // Found past its deadline by the driver (named once).
  bool ForaDoPrazo() const { return foraDoPrazo_; }
  void MarcarForaDoPrazo() { foraDoPrazo_ = true; }
  // How long it has run (or ran, once ended): since it started, less the
  // time it was stopped at its pause point waiting for the driver.
  qint64 Milissegundos() const {
    const qint64 agora = fim_ >= 0 ? fim_ : relogio_.elapsed();
    return agora - parado_ - (paradaDesde_ >= 0 ? agora - paradaDesde_ : 0);
  }
  const QString& Acao() const { return acao_; }
  const QString& Descricao() const { return descricao_; }
  const QString& Pausa() const { return pausa_; }
  const QStringList& Args() const { return args_; }
  QString Saida() const { return QString::fromUtf8(saida_); }

 private:
  QString acao_;
  QString descricao_;
  QStringList args_;
  QString pausa_;
  QTemporaryDir sinal_;
  QProcess processo_;
  QByteArray saida_;
  QElapsedTimer relogio_;
  qint64 parado_ = 0, paradaDesde_ = -1, fim_ = -1;  // ms of relogio_
  bool iniciou_ = false;
  bool morta_ = false;
  bool foraDoPrazo_ = false;
};

}  // namespace soak
