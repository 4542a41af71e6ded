#include "data/OperacaoEmAndamento.h"

#include <QCoreApplication>
#include <thread>

#include "data/DataError.h"

namespace {

struct Estado {
  bool ativa = false;
  std::thread::id thread;
  int eventosNoInicio = 0;  // event runs already open when the operation started
  QString descricao;
  std::function<void(bool)> aoMudar;
};

Estado& Atual() {
  static Estado e;
  return e;
}

// Depth of event runs marked alien, per thread: events are dispatched on the
// thread that runs them.
thread_local int tEventos = 0;

}  // namespace

TOperacaoEmAndamento::TOperacaoEmAndamento(const QString& descricao) {
  Estado& e = Atual();
  if (e.ativa) throw EDatabaseError(Recusa());
  e.ativa = true;
  e.thread = std::this_thread::get_id();
  // An operation started from an event run (a timer while a message box is
  // shown) owns the statements between its own event runs only.
  e.eventosNoInicio = tEventos;
  e.descricao = descricao;
  if (e.aoMudar) e.aoMudar(true);
}

TOperacaoEmAndamento::~TOperacaoEmAndamento() {
  Estado& e = Atual();
  e.ativa = false;
  e.descricao.clear();
  if (e.aoMudar) e.aoMudar(false);
}

bool TOperacaoEmAndamento::Ativa() {
  return Atual().ativa;
}

bool TOperacaoEmAndamento::EmEventosAlheios() {
  const Estado& e = Atual();
  return e.ativa && e.thread == std::this_thread::get_id() && tEventos > e.eventosNoInicio;
}

void TOperacaoEmAndamento::RecusarEmEventosAlheios() {
  if (EmEventosAlheios()) throw EDatabaseError(Recusa());
}

void TOperacaoEmAndamento::ProcessarEventos() {
  if (!QCoreApplication::instance()) return;
  TEventosAlheios eventos;
  QCoreApplication::processEvents();
}

QString TOperacaoEmAndamento::Recusa() {
  const QString& d = Atual().descricao;
  return QStringLiteral("Aguarde: %1 está em andamento nesta estação. Nada foi gravado; tente outra vez quando "
                        "ela terminar.")
      .arg(d.isEmpty() ? QStringLiteral("outra operação") : d);
}

void TOperacaoEmAndamento::DefinirAoMudar(std::function<void(bool)> aoMudar) {
  Atual().aoMudar = std::move(aoMudar);
}

TOperacaoEmAndamento::TEventosAlheios::TEventosAlheios() {
  ++tEventos;
}

TOperacaoEmAndamento::TEventosAlheios::~TEventosAlheios() {
  --tEventos;
}
