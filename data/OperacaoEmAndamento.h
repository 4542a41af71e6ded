#pragma once
// The program is modal while an operation that commits runs on the shared
// connection (a remittance export, cancel, reuse or release, a return's
// processing, an account save). Such an operation lets pending events run
// while it works (progress window, generator thread, a message box); an
// event handler of another screen that ran a statement then would join the
// operation's open transaction and be undone with it, silently, or write
// beside it while the operation holds the rows.
//
// While the guard lives, on the thread that created it:
//  - events that the operation lets run (through ProcessarEventos, or while
//    a message box of Mensagens() is shown) are "alien": every statement
//    run from them (PreparedStatement, which every query, dataset and
//    data-module call goes through, and TTransactionScope) is refused with
//    Recusa() before it reaches the database, so nothing is written;
//  - another guard refuses the same way (one operation at a time);
//  - the main window's hook (DefinirAoMudar) disables the other screens
//    and the closing of tabs.
// The operation's own statements, between the event runs, pass. Other
// threads (the remittance generator) are not concerned. UI thread only.
#include <QString>
#include <functional>

class TOperacaoEmAndamento {
 public:
  // `descricao` names the operation for the refusal ("a exportação da
  // remessa"). Throws EDatabaseError (Recusa()) while another runs.
  explicit TOperacaoEmAndamento(const QString& descricao);
  ~TOperacaoEmAndamento();
  TOperacaoEmAndamento(const TOperacaoEmAndamento&) = delete;
  TOperacaoEmAndamento& operator=(const TOperacaoEmAndamento&) = delete;

  static bool Ativa();
  // True while events that an operation lets run are being dispatched on
  // its thread (ProcessarEventos, a message box shown during it).
  static bool EmEventosAlheios();
  // Throws EDatabaseError (Recusa()) when EmEventosAlheios(): called before
  // every statement on a connection.
  static void RecusarEmEventosAlheios();
  // Processes pending events (a no-op without an application object).
  static void ProcessarEventos();
  // The Portuguese refusal while an operation runs.
  static QString Recusa();
  // Called with true when an operation starts and with false when it ends.
  static void DefinirAoMudar(std::function<void(bool ativa)> aoMudar);

  // Marks the code it spans as dispatching events that the running
  // operation (if any) does not own; ProcessarEventos and the message boxes
  // of Mensagens() use it.
  class TEventosAlheios {
   public:
    TEventosAlheios();
    ~TEventosAlheios();
    TEventosAlheios(const TEventosAlheios&) = delete;
    TEventosAlheios& operator=(const TEventosAlheios&) = delete;
  };
};
