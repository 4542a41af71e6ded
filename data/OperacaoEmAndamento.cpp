#include "data/OperacaoEmAndamento.h"

#include <QCoreApplication>

#include "data/DataError.h"

namespace {

struct Estado {
  bool ativa = false;
  int eventos = 0;
  QString descricao;
  std::function<void(bool)> aoMudar;
};

Estado& Atual() {
  static Estado e;
  return e;
}

}  // namespace

TOperacaoEmAndamento::TOperacaoEmAndamento(const QString& descricao) {
  Estado& e = Atual();
  if (e.ativa) throw EDatabaseError(Recusa());
  e.ativa = true;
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
  return Atual().eventos > 0;
}

void TOperacaoEmAndamento::ProcessarEventos() {
  if (!QCoreApplication::instance()) return;
  Estado& e = Atual();
  ++e.eventos;
  struct Fim {
    Estado& e;
    ~Fim() { --e.eventos; }
  } fim{e};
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
