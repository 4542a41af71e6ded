/*
 * Shows a download-progress window. The bar stays busy until a total size is known, then counts
 * kibibytes. Events are processed on each report so the window keeps repainting while the download
 * runs on the calling thread.
 */
#include "app/OrbelConnectionDownload.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmDownloadVCL::TfrmDownloadVCL(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmDownloadVCL"));
  setWindowTitle(QStringLiteral("Aguarde, atualizando."));
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel(QStringLiteral("Baixando as atualizações"), this);
  QFont fonte = titulo->font();
  fonte.setBold(true);
  titulo->setFont(fonte);
  layout->addWidget(titulo);
  auto* texto = new QLabel(
      QStringLiteral("Foi encontrada uma atualização. O sistema será atualizado automaticamente, aguarde."), this);
  texto->setWordWrap(true);
  layout->addWidget(texto);
  barra_ = new QProgressBar(this);
  // A 0..0 range shows a busy bar.
  barra_->setRange(0, 0);
  layout->addWidget(barra_);
  setMinimumWidth(380);
}

void TfrmDownloadVCL::Progresso(qint64 recebidos, qint64 total) {
  if (total > 0) {
    // The bar counts kibibytes: an int holds the size of any update file.
    barra_->setRange(0, static_cast<int>(total / 1024) + 1);
    barra_->setValue(static_cast<int>(recebidos / 1024));
  }
  QCoreApplication::processEvents();
}

void TfrmDownloadVCL::Fechar() {
  // Fills the bar before closing, but only when a size was known.
  if (barra_->maximum() > 0) barra_->setValue(barra_->maximum());
  close();
}

// The factory shows each new window before handing it to the caller, who owns it.
TFabricaJanelaDownload TfrmDownloadVCL::Fabrica() {
  return [] {
    auto janela = std::make_unique<TfrmDownloadVCL>();
    janela->show();
    return janela;
  };
}
