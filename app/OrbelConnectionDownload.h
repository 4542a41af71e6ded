#pragma once
// TfrmDownloadVCL: the window shown while the gateway client downloads an
// update file ("Aguarde, atualizando."), with a progress bar. The client
// creates it through the factory the program installs
// (TOrbelConnection::SetJanelaDownload) and closes it when the transfer ends.
#include <QDialog>

#include "data/OrbelConnection.h"

class QProgressBar;

class TfrmDownloadVCL : public QDialog, public TJanelaDownload {
  Q_OBJECT

 public:
  explicit TfrmDownloadVCL(QWidget* parent = nullptr);

  // Moves the bar (its maximum is the expected size, or a busy bar when the
  // server did not announce one) and keeps the window responsive.
  void Progresso(qint64 recebidos, qint64 total) override;
  void Fechar() override;

  QProgressBar* Barra() const { return barra_; }

  // The factory of the gateway client: a window shown at once.
  static TFabricaJanelaDownload Fabrica();

 private:
  QProgressBar* barra_;
};
