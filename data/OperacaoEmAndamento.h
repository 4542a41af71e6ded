#pragma once
// The program is modal while an operation that commits runs on the shared
// connection (a remittance export, cancel, reuse or release, a return's
// processing, an account save). Such an operation keeps its transaction
// open while it processes pending events (progress window, generator
// thread); without this, another screen's save would join that transaction
// and be undone with it, silently.
//
// While the guard lives:
//  - events processed through ProcessarEventos run "inside" the operation:
//    a TTransactionScope opened from one of them refuses with Recusa(), so
//    nothing another screen does can reach the operation's transaction;
//  - another guard refuses the same way (one operation at a time);
//  - the main window's hook (DefinirAoMudar) disables the other screens
//    and the closing of tabs.
// UI thread only.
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
  // True while ProcessarEventos of an operation is dispatching events.
  static bool EmEventosAlheios();
  // Processes pending events (a no-op without an application object).
  static void ProcessarEventos();
  // The Portuguese refusal while an operation runs.
  static QString Recusa();
  // Called with true when an operation starts and with false when it ends.
  static void DefinirAoMudar(std::function<void(bool ativa)> aoMudar);
};
