/*
 * Every message box goes through one wrapper object. It marks the box's event loop as alien to a
 * running operation, then forwards to the installed implementation, or to a log-only fallback when
 * none is installed. SetMensagens and TMensagensInstaladas write the same global pointer; the
 * installer saves and restores the previous value, so installers must nest. TMensagensRoteiro
 * records each message or question before it takes the next scripted answer, so a failing question
 * still shows in Mostradas.
 */
#include "Mensagens.h"

#include <QtGlobal>
#include <stdexcept>

#include "OperacaoEmAndamento.h"

namespace {

// Without an installed implementation nothing is shown and nothing waits:
// the text goes to the log and every question is answered No, the answer
// that changes nothing.
class TMensagensLog : public TMensagens {
 public:
  // An empty caption is replaced by the kind's default.
  void Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) override {
    qWarning("[%s] %s", qUtf8Printable(titulo.isEmpty() ? TituloPadrao(tipo) : titulo),
             qUtf8Printable(texto));
  }
  bool Perguntar(const QString& titulo, const QString& texto) override {
    Mostrar(TTipoMensagem::Confirmacao, titulo, texto);
    return false;
  }
  // The expected word is not logged, and the answer is false, as if nothing were typed.
  bool ConfirmarPalavra(const QString& titulo, const QString& texto, const QString&) override {
    Mostrar(TTipoMensagem::Confirmacao, titulo, texto);
    return false;
  }
};

TMensagensLog gMensagensLog;
TMensagens* gMensagens = nullptr;

TMensagens& Instalada() {
  // Looked up on every call, so an implementation installed after a caller got Mensagens() is
  // still used.
  return gMensagens ? *gMensagens : gMensagensLog;
}

// What callers reach through Mensagens(): the implementation in force, with
// the box's own event loop marked as events alien to a running operation
// (data/OperacaoEmAndamento.h), so that a statement another screen runs
// while the box waits is refused instead of joining the operation's
// transaction.
class TMensagensGuardadas : public TMensagens {
 public:
  void Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) override {
    // The guard raises this thread's alien-event depth for the whole call, including any dialog
    // loop the implementation runs. It lowers the depth again on return or on an exception.
    TOperacaoEmAndamento::TEventosAlheios eventos;
    Instalada().Mostrar(tipo, titulo, texto);
  }
  bool Perguntar(const QString& titulo, const QString& texto) override {
    TOperacaoEmAndamento::TEventosAlheios eventos;
    return Instalada().Perguntar(titulo, texto);
  }
  bool ConfirmarPalavra(const QString& titulo, const QString& texto, const QString& palavra) override {
    TOperacaoEmAndamento::TEventosAlheios eventos;
    return Instalada().ConfirmarPalavra(titulo, texto, palavra);
  }
};

// The only object Mensagens() returns, whatever implementation is installed.
TMensagensGuardadas gMensagensGuardadas;

}  // namespace

void SetMensagens(TMensagens* mensagens) {
  // The previous pointer is not remembered. A live TMensagensInstaladas still puts back its own
  // saved value when it ends.
  gMensagens = mensagens;
}

TMensagens& Mensagens() {
  return gMensagensGuardadas;
}

TMensagensInstaladas::TMensagensInstaladas(TMensagens& mensagens) : anterior_(gMensagens) {
  gMensagens = &mensagens;
}

TMensagensInstaladas::~TMensagensInstaladas() {
  gMensagens = anterior_;
}

QString TituloPadrao(TTipoMensagem tipo) {
  switch (tipo) {
    case TTipoMensagem::Alerta:
      return QStringLiteral("Alerta");
    case TTipoMensagem::Erro:
      return QStringLiteral("Erro");
    case TTipoMensagem::Informacao:
      return QStringLiteral("Informação");
    case TTipoMensagem::Confirmacao:
      return QStringLiteral("Confirmação");
  }
  // Reached only for a value outside the four enumerators; the caption is then empty.
  return {};
}

void MsgAlerta(const QString& texto) {
  Mensagens().Mostrar(TTipoMensagem::Alerta, TituloPadrao(TTipoMensagem::Alerta), texto);
}

void MsgErro(const QString& texto) {
  Mensagens().Mostrar(TTipoMensagem::Erro, TituloPadrao(TTipoMensagem::Erro), texto);
}

void MsgInformacao(const QString& texto) {
  Mensagens().Mostrar(TTipoMensagem::Informacao, TituloPadrao(TTipoMensagem::Informacao), texto);
}

bool MsgConfirmacao(const QString& texto) {
  return Mensagens().Perguntar(TituloPadrao(TTipoMensagem::Confirmacao), texto);
}

void TMensagensRoteiro::Limpar() {
  // Drops both the record and the unused answers, so a leftover answer cannot feed the next step.
  mostradas_.clear();
  respostas_.clear();
}

void TMensagensRoteiro::Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) {
  mostradas_.push_back({tipo, titulo, texto});
}

TMensagensRoteiro::Resposta TMensagensRoteiro::ProximaResposta(const QString& texto) {
  // The caller has already recorded the question when this throws.
  if (respostas_.empty())
    throw std::logic_error("Pergunta sem resposta no roteiro do teste: " + texto.toStdString());
  Resposta r = respostas_.front();
  respostas_.pop_front();
  return r;
}

bool TMensagensRoteiro::Perguntar(const QString& titulo, const QString& texto) {
  mostradas_.push_back({TTipoMensagem::Confirmacao, titulo, texto});
  const Resposta r = ProximaResposta(texto);
  // The mismatched answer has already been removed from the script.
  if (r.tipo == Resposta::Palavra)
    throw std::logic_error("O roteiro do teste digita uma palavra, mas a pergunta é Sim/Não: " +
                           texto.toStdString());
  return r.tipo == Resposta::Sim;
}

bool TMensagensRoteiro::ConfirmarPalavra(const QString& titulo, const QString& texto,
                                         const QString& palavra) {
  mostradas_.push_back({TTipoMensagem::Confirmacao, titulo, texto});
  const Resposta r = ProximaResposta(texto);
  if (r.tipo != Resposta::Palavra)
    throw std::logic_error("O roteiro do teste responde Sim/Não, mas a pergunta pede uma palavra: " +
                           texto.toStdString());
  // Case-sensitive: Digitar("cancelar") does not confirm a request for "CANCELAR".
  return r.palavra == palavra;
}
