/*
 * Gives the services progress feedback that works with or without a GUI. JanelasDisponiveis checks
 * for a QApplication, and CriarJanelaProgresso returns either a shown window of the requested kind
 * or TProgressoMudo. TCursorEspera shows the wait cursor for its lifetime under the same check.
 * Both window kinds share TfrmProgressoServicos and differ only in their texts.
 */
#include "services/FProgressoServicos.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Used without a QApplication. SetMaximo is ignored, and Posicao returns the last value given to
// SetPosicao.
class TProgressoMudo : public TProgresso {
 public:
  void SetMaximo(int) override {}
  void SetPosicao(int posicao) override { posicao_ = posicao; }
  int Posicao() const override { return posicao_; }

 private:
  int posicao_ = 0;
};

}  // namespace

bool JanelasDisponiveis() {
  // The cast fails for a plain QCoreApplication or for no application at all, so widgets are made
  // only under a QApplication.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The check is stored, so the destructor restores only a cursor this object set. Override cursors
// stack, so nested instances pair correctly.
TCursorEspera::TCursorEspera() : ativo_(JanelasDisponiveis()) {
  if (ativo_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorEspera::~TCursorEspera() {
  if (ativo_) QApplication::restoreOverrideCursor();
}

std::unique_ptr<TProgresso> CriarJanelaProgresso(TJanelaProgresso tipo) {
  if (!JanelasDisponiveis()) return std::make_unique<TProgressoMudo>();
  std::unique_ptr<TfrmProgressoServicos> janela;
  if (tipo == TJanelaProgresso::AtualizacaoOcorrencias)
    janela = std::make_unique<TfrmAtualizacaoOcorrencias>();
  else
    janela = std::make_unique<TfrmRelatoriosDownload>();
  janela->show();
  // Lets the window paint before the caller's blocking work starts.
  QCoreApplication::processEvents();
  return janela;
}

TfrmProgressoServicos::TfrmProgressoServicos(const QString& titulo, const QString& texto, const QString& status,
                                             QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      texto_(new QLabel(texto, this)),
      status_(new QLabel(status, this)),
      progresso_(new QProgressBar(this)) {
  setWindowTitle(titulo);
  texto_->setWordWrap(true);
  // A 0..0 range shows a busy indicator until SetMaximo gives a real range.
  progresso_->setRange(0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(texto_);
  layout->addWidget(status_);
  layout->addWidget(progresso_);
  setMinimumWidth(420);
}

void TfrmProgressoServicos::SetMaximo(int maximo) {
  progresso_->setRange(0, maximo);
}

void TfrmProgressoServicos::SetPosicao(int posicao) {
  progresso_->setValue(posicao);
}

int TfrmProgressoServicos::Posicao() const {
  return progresso_->value();
}

QString TfrmProgressoServicos::Texto() const {
  return texto_->text();
}

QString TfrmProgressoServicos::Status() const {
  return status_->text();
}

int TfrmProgressoServicos::Maximo() const {
  return progresso_->maximum();
}

TfrmAtualizacaoOcorrencias::TfrmAtualizacaoOcorrencias(QWidget* parent)
    : TfrmProgressoServicos(QStringLiteral("Tessaly - Atualizando o sistema"),
                            QStringLiteral("Foi encontrada uma atualização nas ocorrências. O sistema será "
                                           "atualizado automaticamente, aguarde."),
                            QStringLiteral("Atualizando ocorrências"), parent) {}

// Report downloads show no status line.
TfrmRelatoriosDownload::TfrmRelatoriosDownload(QWidget* parent)
    : TfrmProgressoServicos(QStringLiteral("Atualizando os relatórios"),
                            QStringLiteral("Foram encontradas algumas alterações para os relatórios. Aguarde "
                                           "enquanto o download é efetuado."),
                            QString(), parent) {}
