#pragma once
// The remittance generator thread: the one worker thread of the export. It
// writes the remittance file (through the boleto model, or through the
// CobreBemX component followed by the rewrite of its file) while the UI
// thread waits in Aguardar, processing pending events and running the work
// the thread hands it through Sincronizar.
//
// An exception inside the thread ends its work; Aguardar raises it again on
// the UI thread once the thread has ended, so the export's failure handling
// runs as if it had been raised there. The component and the boleto model
// are used without locks: nothing else touches them until Aguardar returns.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "remittance/DocumentosCobreBemX.h"

namespace bol {
class TBolBoleto;
}

class TThreadRemessaBase {
 public:
  TThreadRemessaBase() = default;
  virtual ~TThreadRemessaBase();  // waits for the thread's end
  TThreadRemessaBase(const TThreadRemessaBase&) = delete;
  TThreadRemessaBase& operator=(const TThreadRemessaBase&) = delete;

  // Starts Execute on a new thread (once).
  void Start();
  // Set at the end of Execute, also when it failed.
  bool Terminated() const { return terminado_.load(); }

  // UI thread: until the thread has ended, processes pending events and
  // runs the synchronized work; then joins the thread and raises again the
  // exception that ended it, if any.
  void Aguardar();

 protected:
  virtual void Execute() = 0;
  // Worker thread: runs `trabalho` on the UI thread (inside Aguardar) and
  // returns when it has run; its exception is raised here.
  void Sincronizar(const std::function<void()>& trabalho);

 private:
  void Rodar();
  void ExecutarPendente();

  std::thread thread_;
  std::atomic<bool> terminado_{false};
  std::exception_ptr erro_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> pendente_;
  std::exception_ptr erroPendente_;
  bool pendenteFeito_ = false;
};

// Boleto model: GerarRemessa with FNumeroRemessa (a bank whose profile has
// NumeroArquivoDaRemessa also takes it as NumeroArquivo).
class TThreadRemessaBol : public TThreadRemessaBase {
 public:
  bol::TBolBoleto* FBolBoleto = nullptr;  // not owned
  int FNumeroRemessa = 0;

 protected:
  void Execute() override;
};

// CobreBemX: the component's GravaArquivoRemessa, then the rewrite of its
// file (Diretorio + Arquivo) on the UI thread.
class TThreadRemessa : public TThreadRemessaBase {
 public:
  TCobreBemX* FCobrebemX = nullptr;  // not owned
  TAjusteRemessa Ajuste;

 protected:
  void Execute() override;
};
