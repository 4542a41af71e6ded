#pragma once
// TfrmProgress: the "Aguarde" window of the long remittance runs, shown
// inside the main window: a picture, the stage line lblEtapa ("Etapa 2 de
// 3"), the current item's text lblTitulo and the bar barra.
//
// The caller creates it, sets Etapas, EtapaAtual, RegistroAtual and
// Registros, gives it the main window as parent, sets Style, shows it,
// advances Posicao by one per item and frees it at the end. Setting Posicao
// processes pending events, so the window repaints during a run that keeps
// the UI thread busy. UI thread only.
#include <QFrame>
#include <QString>

#include "remittance/ExportacaoRemessa.h"

class QLabel;
class QProgressBar;

class TfrmProgress : public QFrame {
  Q_OBJECT

 public:
  // The bar's style: a bar that fills, or a moving bar of unknown length.
  enum TProgressBarStyle { pbstNormal, pbstMarquee };

  explicit TfrmProgress(QWidget* parent = nullptr);

  // Setting either writes "Etapa " + EtapaAtual + " de " + Etapas.
  int Etapas() const { return FEtapas; }
  void SetEtapas(int etapas);
  int EtapaAtual() const { return FEtapaAtual; }
  void SetEtapaAtual(int etapa);
  // The text under the stage line.
  const QString& RegistroAtual() const { return FRegistroAtual; }
  void SetRegistroAtual(const QString& registro);
  // The bar's maximum.
  int Registros() const { return FRegistros; }
  void SetRegistros(int registros);
  // The bar's position; then pending events are processed.
  int Posicao() const { return FPosicao; }
  void SetPosicao(int posicao);
  TProgressBarStyle Style() const { return FStyle; }
  void SetStyle(TProgressBarStyle style);

  QLabel* lblEtapa() const { return lblEtapa_; }
  QLabel* lblTitulo() const { return lblTitulo_; }
  QProgressBar* barra() const { return barra_; }

 protected:
  // Centres the window on its parent (the main window), halves rounded
  // toward zero; without a parent, on the screen.
  void showEvent(QShowEvent* event) override;

 private:
  void EscreverEtapa();
  void AjustarBarra();

  int FEtapas = 0;
  int FEtapaAtual = 1;
  QString FRegistroAtual;
  int FRegistros = 0;
  int FPosicao = 0;
  TProgressBarStyle FStyle = pbstNormal;
  QLabel* imagem_;
  QLabel* lblEtapa_;
  QLabel* lblTitulo_;
  QProgressBar* barra_;
};

// The progress window TfrmProgress inside `parent` (the main window).
class TProgressoJanela : public TProgressoExportacao {
 public:
  explicit TProgressoJanela(QWidget* parent);
  ~TProgressoJanela() override;
  void Iniciar(int etapas, int etapaAtual, const QString& registro, int registros) override;
  void Avancar() override;
  void Etapa(int etapaAtual, const QString& registro, bool marquee) override;
  void Fechar() override;

 private:
  QWidget* parent_;
  TfrmProgress* janela_ = nullptr;
};
