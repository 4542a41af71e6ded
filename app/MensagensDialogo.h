#pragma once
// The program's message boxes: the message interface of the data layer shown
// as Qt dialogs, and the program-wide handling of a failed action.
#include <QString>
#include <functional>

#include "data/Mensagens.h"

// Alerts, errors and information in a QMessageBox with the matching icon,
// questions with Yes and No, typed confirmations in an input dialog. The
// dialogs are modal over the active window.
class TMensagensDialogo : public TMensagens {
 public:
  void Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) override;
  bool Perguntar(const QString& titulo, const QString& texto) override;
  bool ConfirmarPalavra(const QString& titulo, const QString& texto, const QString& palavra) override;
};

// Runs an action of the screens. A failure is shown in an error box with its
// message, as the program does for every action that fails; EAbort passes
// silently (its message has been shown). Returns false when the action
// failed.
bool ExecutarProtegido(const std::function<void()>& acao);
