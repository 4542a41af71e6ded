/*
 * Builds the waiting frame and the adapter that drives it during export runs. TfrmProgress keeps
 * stage, text, maximum, position and style in plain fields. Each setter mirrors its field into the
 * labels or the bar through EscreverEtapa or AjustarBarra, the only places that write the stage
 * line and the bar's range. TProgressoJanela holds at most one frame at a time. Iniciar replaces
 * any earlier frame, Avancar and Etapa do nothing before Iniciar, and Fechar or the destructor
 * deletes it.
 */
#include "remittance/uProgress.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "data/OperacaoEmAndamento.h"

TfrmProgress::TfrmProgress(QWidget* parent)
    : QFrame(parent),
      imagem_(new QLabel(this)),
      lblEtapa_(new QLabel(this)),
      lblTitulo_(new QLabel(this)),
      barra_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QStringLiteral("Aguarde"));
  // Shown on its own it has a title bar without buttons; inside the main
  // window it is a raised panel whose first line is the caption.
  if (!parent) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);

  auto* titulo = new QLabel(QStringLiteral("Aguarde"), this);
  titulo->setObjectName(QStringLiteral("lblCaption"));
  QFont negrito = titulo->font();
  negrito.setBold(true);
  titulo->setFont(negrito);
  imagem_->setObjectName(QStringLiteral("imgProgress"));
  imagem_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  lblEtapa_->setObjectName(QStringLiteral("lblEtapa"));
  lblTitulo_->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo_->setWordWrap(true);
  barra_->setObjectName(QStringLiteral("barra"));
  barra_->setTextVisible(false);
  // With the defaults (normal style, zero items) the range is 0 to 0, so the bar shows as busy
  // until SetRegistros gives it a maximum.
  AjustarBarra();

  auto* textos = new QVBoxLayout;
  textos->addWidget(lblEtapa_);
  textos->addWidget(lblTitulo_);
  auto* meio = new QHBoxLayout;
  meio->addWidget(imagem_, 0, Qt::AlignTop);
  meio->addLayout(textos, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(titulo);
  layout->addLayout(meio);
  layout->addWidget(barra_);
  // The fixed size is what showEvent centres: 420 by 140 inside a 1000 by 600 parent lands at
  // (290, 230).
  setFixedSize(420, 140);
}

void TfrmProgress::SetEtapas(int etapas) {
  FEtapas = etapas;
  // Both setters rewrite the line from both fields, so SetEtapas and SetEtapaAtual may be called
  // in either order.
  EscreverEtapa();
}

void TfrmProgress::SetEtapaAtual(int etapa) {
  FEtapaAtual = etapa;
  EscreverEtapa();
}

void TfrmProgress::EscreverEtapa() {
  lblEtapa_->setText(QStringLiteral("Etapa ") + QString::number(FEtapaAtual) + QStringLiteral(" de ") +
                     QString::number(FEtapas));
}

void TfrmProgress::SetRegistroAtual(const QString& registro) {
  FRegistroAtual = registro;
  lblTitulo_->setText(registro);
}

void TfrmProgress::SetRegistros(int registros) {
  FRegistros = registros;
  AjustarBarra();
}

void TfrmProgress::SetStyle(TProgressBarStyle style) {
  FStyle = style;
  AjustarBarra();
}

void TfrmProgress::AjustarBarra() {
  // A range of 0 to 0 is Qt's moving "busy" bar.
  barra_->setRange(0, FStyle == pbstMarquee ? 0 : FRegistros);
  // In marquee style the position is kept in FPosicao but not shown; switching back to normal puts
  // the bar at the count reached meanwhile.
  if (FStyle == pbstNormal) barra_->setValue(FPosicao);
}

void TfrmProgress::SetPosicao(int posicao) {
  FPosicao = posicao;
  if (FStyle == pbstNormal) barra_->setValue(posicao);
  // Events are processed even in marquee style, where the bar's value does not change.
  TOperacaoEmAndamento::ProcessarEventos();
}

void TfrmProgress::showEvent(QShowEvent* event) {
  // A child is placed in its parent's coordinates. A top-level window is placed within the
  // screen's available area, offset by that area's origin.
  if (const QWidget* pai = parentWidget(); pai && !isWindow()) {
    // C++ division truncates: the halves are rounded toward zero.
    move((pai->width() - width()) / 2, (pai->height() - height()) / 2);
  } else if (const QScreen* tela = screen()) {
    const QRect area = tela->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  // The base handler runs after the move, so the frame appears already in place.
  QFrame::showEvent(event);
}

TProgressoJanela::TProgressoJanela(QWidget* parent) : parent_(parent) {}
TProgressoJanela::~TProgressoJanela() {
  Fechar();
}

void TProgressoJanela::Iniciar(int etapas, int etapaAtual, const QString& registro, int registros) {
  // Closing first means a second Iniciar leaves no earlier frame on screen.
  Fechar();
  janela_ = new TfrmProgress(parent_);
  janela_->SetEtapas(etapas);
  janela_->SetEtapaAtual(etapaAtual);
  janela_->SetRegistroAtual(registro);
  janela_->SetRegistros(registros);
  // The style is set after the maximum, so AjustarBarra applies the new range with the normal
  // style.
  janela_->SetStyle(TfrmProgress::pbstNormal);
  janela_->show();
}

void TProgressoJanela::Avancar() {
  // Each call reads the frame's position and adds one, so a fresh frame counts from 0 and reaches
  // the maximum after `registros` calls.
  if (janela_) janela_->SetPosicao(janela_->Posicao() + 1);
}

void TProgressoJanela::Etapa(int etapaAtual, const QString& registro, bool marquee) {
  if (!janela_) return;
  janela_->SetRegistroAtual(registro);
  janela_->SetStyle(marquee ? TfrmProgress::pbstMarquee : TfrmProgress::pbstNormal);
  janela_->SetEtapaAtual(etapaAtual);
}

void TProgressoJanela::Fechar() {
  // Deleting the child also detaches it from parent_; the null pointer makes a later Fechar or the
  // destructor a no-op.
  delete janela_;
  janela_ = nullptr;
}

#include "moc_uProgress.cpp"
