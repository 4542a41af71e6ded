/*
 * Shows the program's messages, questions and typed confirmations as modal Qt dialogs over the
 * active window. It also turns a failed screen action into an error box.
 */
#include "app/MensagensDialogo.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "controls/Feedback.h"
#include "data/DPrinc.h"

namespace {

// Matches the message type to the box's icon. The last return covers a value outside the four
// listed types.
QMessageBox::Icon Icone(TTipoMensagem tipo) {
  switch (tipo) {
    case TTipoMensagem::Alerta:
      return QMessageBox::Warning;
    case TTipoMensagem::Erro:
      return QMessageBox::Critical;
    case TTipoMensagem::Informacao:
      return QMessageBox::Information;
    case TTipoMensagem::Confirmacao:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// An empty title falls back to the type's standard title.
QString Titulo(TTipoMensagem tipo, const QString& titulo) {
  return titulo.isEmpty() ? TituloPadrao(tipo) : titulo;
}

}  // namespace

void TMensagensDialogo::Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) {
  QMessageBox caixa(Icone(tipo), Titulo(tipo, titulo), texto, QMessageBox::Ok, QApplication::activeWindow());
  // A message may carry what the database or a server said (a name, a
  // server's reply): shown as written, never read as markup.
  caixa.setTextFormat(Qt::PlainText);
  caixa.exec();
}

bool TMensagensDialogo::Perguntar(const QString& titulo, const QString& texto) {
  QMessageBox caixa(QMessageBox::Question, Titulo(TTipoMensagem::Confirmacao, titulo), texto,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  caixa.setTextFormat(Qt::PlainText);
  // With No as the default, pressing Enter declines the question.
  caixa.setDefaultButton(QMessageBox::No);
  return caixa.exec() == QMessageBox::Yes;
}

bool TMensagensDialogo::ConfirmarPalavra(const QString& titulo, const QString& texto, const QString& palavra) {
  bool ok = false;
  const QString digitado = QInputDialog::getText(QApplication::activeWindow(),
                                                 Titulo(TTipoMensagem::Confirmacao, titulo), texto,
                                                 QLineEdit::Normal, QString(), &ok);
  // Cancelling counts as a refusal even if the typed text matches. Otherwise the text must equal
  // the word exactly, case included.
  return ok && digitado == palavra;
}

// An EDatabaseError is shown through Message(), and other standard exceptions through what() read
// as UTF-8. Types outside these three catches are not caught here.
bool ExecutarProtegido(const std::function<void()>& acao) {
  try {
    acao();
    return true;
  } catch (const EAbort&) {
  } catch (const EDatabaseError& e) {
    MsgErro(TextoDaFalha(e.Message()));
  } catch (const std::exception& e) {
    MsgErro(TextoDaFalha(QString::fromUtf8(e.what())));
  }
  return false;
}
