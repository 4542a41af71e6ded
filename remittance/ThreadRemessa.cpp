/*
 * Writes the export's remittance file on one worker thread while the UI thread waits. The worker
 * hands work to the UI thread by storing it in pendente_ and blocking in Sincronizar;
 * ExecutarPendente, called from Aguardar or the destructor, runs that work and sets
 * pendenteFeito_. mutex_ and cv_ guard and signal both this handoff and terminado_. An exception
 * from Execute is kept in erro_ and raised again by Aguardar after the join. An exception from
 * synchronized work travels back to the worker through erroPendente_.
 */
#include "remittance/ThreadRemessa.h"

#include <QCoreApplication>

#include "data/OperacaoEmAndamento.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolBoleto.h"

TThreadRemessaBase::~TThreadRemessaBase() {
  // A started thread may be blocked in Sincronizar, so pending work keeps being run here until it
  // ends; joining straight away could wait forever.
  if (!thread_.joinable()) return;
  // Never left waiting for a synchronized call nobody would run.
  while (!terminado_.load()) {
    ExecutarPendente();
    std::unique_lock<std::mutex> trava(mutex_);
    cv_.wait_for(trava, std::chrono::milliseconds(10));
  }
  thread_.join();
}

void TThreadRemessaBase::Start() {
  // A second call does nothing, including after the thread has ended.
  if (thread_.joinable() || terminado_.load()) return;
  thread_ = std::thread([this] { Rodar(); });
}

void TThreadRemessaBase::Rodar() {
  try {
    Execute();
  } catch (...) {
    erro_ = std::current_exception();
  }
  {
    // terminado_ is set under the mutex so a waiter that is checking its predicate cannot miss the
    // notify that follows.
    std::lock_guard<std::mutex> trava(mutex_);
    terminado_.store(true);
  }
  cv_.notify_all();
}

void TThreadRemessaBase::Aguardar() {
  while (!terminado_.load()) {
    TOperacaoEmAndamento::ProcessarEventos();
    ExecutarPendente();
    std::unique_lock<std::mutex> trava(mutex_);
    // Wakes when the thread ends or new work is handed over; the 10 ms bound returns to event
    // processing even without a notify.
    cv_.wait_for(trava, std::chrono::milliseconds(10),
                 [this] { return terminado_.load() || (pendente_ && !pendenteFeito_); });
  }
  if (thread_.joinable()) thread_.join();
  if (erro_) {
    std::exception_ptr e = erro_;
    erro_ = nullptr;
    std::rethrow_exception(e);
  }
}

void TThreadRemessaBase::Sincronizar(const std::function<void()>& trabalho) {
  std::unique_lock<std::mutex> trava(mutex_);
  pendente_ = trabalho;
  pendenteFeito_ = false;
  erroPendente_ = nullptr;
  cv_.notify_all();
  cv_.wait(trava, [this] { return pendenteFeito_; });
  pendente_ = nullptr;
  if (erroPendente_) {
    std::exception_ptr e = erroPendente_;
    erroPendente_ = nullptr;
    std::rethrow_exception(e);
  }
}

void TThreadRemessaBase::ExecutarPendente() {
  std::function<void()> trabalho;
  {
    std::lock_guard<std::mutex> trava(mutex_);
    if (!pendente_ || pendenteFeito_) return;
    trabalho = pendente_;
  }
  std::exception_ptr erro;
  try {
    // Runs outside the lock, so the worker is only blocked in its wait and the lock is free while
    // the work runs.
    trabalho();
  } catch (...) {
    erro = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> trava(mutex_);
    erroPendente_ = erro;
    pendenteFeito_ = true;
  }
  cv_.notify_all();
}

void TThreadRemessaBol::Execute() {
  if (PerfilBanco(FBolBoleto->Banco().Numero()).NumeroArquivoDaRemessa)
    FBolBoleto->NumeroArquivo = FNumeroRemessa;
  FBolBoleto->GerarRemessa(FNumeroRemessa);
}

void TThreadRemessa::Execute() {
  FCobrebemX->GravaArquivoRemessa();
  const QString arquivo = FCobrebemX->ArquivoRemessa.Diretorio + FCobrebemX->ArquivoRemessa.Arquivo;
  // Copied so the lambda carries its own values across to the UI thread.
  const TAjusteRemessa ajuste = Ajuste;
  Sincronizar([arquivo, ajuste] {
    if (!AguardarArquivo(arquivo))
      throw ERemessa(QStringLiteral("O arquivo de remessa não foi encontrado: ") + arquivo);
    AjustarArquivoRemessa(arquivo, ajuste);
  });
}
