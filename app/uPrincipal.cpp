#include "app/uPrincipal.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/uContasFilial.h"
#include "accounts/uPadraoExportacao.h"
#include "app/MensagensDialogo.h"
#include "controls/PesquisaRegistro.h"
#include "data/Mensagens.h"
#include "data/OperacaoEmAndamento.h"
#include "issuing/uBoletos.h"
#include "remittance/uEnvio.h"
#include "returns/uRetorno.h"
#include "support/FRedmineInterno.h"

namespace {

constexpr int kLargura = 830;
constexpr int kAltura = 604;
constexpr int kAlturaCabecalho = 84;
constexpr int kAlturaAbas = 28;
constexpr int kAlturaPaginas = 468;
constexpr const char* kTextoComAtalho = "textoComAtalho";
const QColor kCorEnterModo(0x9D, 0xCE, 0xFF);  // the ERP's $FFCE9D

QPixmap Logotipo() {
  QPixmap p(240, 110);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QPainterPath moldura;
  moldura.addRoundedRect(QRectF(2, 2, 236, 106), 14, 14);
  QLinearGradient fundo(0, 0, 0, 110);
  fundo.setColorAt(0, QColor(0x2B, 0x57, 0x97));
  fundo.setColorAt(1, QColor(0x16, 0x34, 0x63));
  g.fillPath(moldura, fundo);
  g.setPen(Qt::white);
  QFont fonte = g.font();
  fonte.setPointSize(26);
  fonte.setBold(true);
  g.setFont(fonte);
  g.drawText(QRect(0, 12, 240, 52), Qt::AlignCenter, QStringLiteral("Tessaly"));
  fonte.setPointSize(11);
  fonte.setBold(false);
  g.setFont(fonte);
  g.drawText(QRect(0, 64, 240, 30), Qt::AlignCenter, QStringLiteral("Cobrança bancária"));
  return p;
}

QLabel* Rotulo(const QString& texto, QWidget* pai, bool negrito = false) {
  auto* r = new QLabel(texto, pai);
  if (negrito) {
    QFont f = r->font();
    f.setBold(true);
    r->setFont(f);
  }
  return r;
}

// The Alt+letter accelerators a screen underlines: its buttons' and check
// boxes' letters, those of the captions that lead to a field, of its group
// boxes and of its tabs. Hidden ones count too (a page not in view, a button
// the screen shows later), so that no letter is ever claimed twice; those of
// the screen's own windows (a popup panel, a dialog) do not, as a letter acts
// only in the window that shows it.
QSet<QKeySequence> AtalhosDaTela(const QWidget& tela) {
  QSet<QKeySequence> atalhos;
  auto incluir = [&atalhos, &tela](const QWidget* w, const QString& texto) {
    if (w->window() != tela.window()) return;
    if (const QKeySequence k = QKeySequence::mnemonic(texto); !k.isEmpty()) atalhos.insert(k);
  };
  for (const QAbstractButton* b : tela.findChildren<QAbstractButton*>()) incluir(b, b->text());
  for (const QLabel* l : tela.findChildren<QLabel*>())
    if (l->buddy() != nullptr) incluir(l, l->text());
  for (const QGroupBox* g : tela.findChildren<QGroupBox*>()) incluir(g, g->title());
  for (const QTabBar* t : tela.findChildren<QTabBar*>())
    for (int i = 0; i < t->count(); ++i) incluir(t, t->tabText(i));
  return atalhos;
}

}  // namespace

// ---- TfrmHome ----

TfrmHome::TfrmHome(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmHome"));
  setAutoFillBackground(true);
  panelTools_ = new QWidget(this);
  panelTools_->setObjectName(QStringLiteral("panelTools"));
  panelTools_->setFixedHeight(48);
  imgLogo_ = new QLabel(this);
  imgLogo_->setObjectName(QStringLiteral("imgLogo"));
  imgLogo_->setPixmap(Logotipo());
  imgLogo_->resize(imgLogo_->pixmap().size());
}

void TfrmHome::SetCor(const QColor& cor) {
  QPalette p = palette();
  p.setColor(QPalette::Window, cor);
  setPalette(p);
}

void TfrmHome::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  panelTools_->setGeometry(0, 0, width(), panelTools_->height());
  CentralizarLogo();
}

void TfrmHome::CentralizarLogo() {
  // Halves rounded toward zero.
  imgLogo_->move((width() - imgLogo_->width()) / 2, (height() - imgLogo_->height()) / 2);
}

// ---- TfrmPrincipal ----

TfrmPrincipal::TfrmPrincipal(TdmPrinc& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), consultasPesquisa_(dm) {
  setObjectName(QStringLiteral("frmPrincipal"));
  ConfigurarFormsPesquisa(vtConfigPesquisa_, consultasPesquisa_);
  SetConfigPesquisaPrograma(&vtConfigPesquisa_);
  setWindowTitle(QStringLiteral("Tessaly"));
  // Opens at its classic size and never smaller; it can be enlarged or
  // maximised, and the open screen with its grids grows with it.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setMinimumSize(kLargura, kAltura);
  resize(kLargura, kAltura);
  MontarJanela();

  // Each screen class the buttons open, created on the page panel and handed
  // the shared CobreBemX object as its class expects it.
  classes_.insert(QString::fromLatin1(TfrmEnvio::staticMetaObject.className()), [this]() -> QWidget* {
    auto* tela = new TfrmEnvio(dm_, *this, panelPages_);
    tela->FCobrebemX = cobreBemX_;
    return tela;
  });
  classes_.insert(QString::fromLatin1(TfrmContasCobranca::staticMetaObject.className()), [this]() -> QWidget* {
    auto* tela = new TfrmContasCobranca(dm_, *this, panelPages_);
    tela->SetCobreBemX(cobreBemX_);
    tela->ImportarOcorrencias = servicosTelas_.ImportarOcorrencias;
    tela->CarregarOcorrencias = servicosTelas_.CarregarOcorrencias;
    tela->MotivoFalhaOcorrencias = servicosTelas_.MotivoFalhaOcorrencias;
    return tela;
  });
  classes_.insert(QString::fromLatin1(TfrmContasFilial::staticMetaObject.className()),
                  [this]() -> QWidget* { return new TfrmContasFilial(dm_, *this, panelPages_); });
  classes_.insert(QString::fromLatin1(TfrmBoletos::staticMetaObject.className()), [this]() -> QWidget* {
    auto* tela = new TfrmBoletos(dm_, *this, panelPages_);
    tela->FCobrebemX = cobreBemX_;
    tela->SetInterruptores(servicosTelas_.Imprimir2Via, servicosTelas_.ImprimirBoletoBB);
    return tela;
  });
  classes_.insert(QString::fromLatin1(TfrmRetorno::staticMetaObject.className()), [this]() -> QWidget* {
    auto* tela = new TfrmRetorno(dm_, *this, panelPages_);
    tela->FCobrebemX = cobreBemX_;
    tela->SetCatalogoOcorrencias(servicosTelas_.CatalogoOcorrencias);
    tela->ImportarOcorrencias = servicosTelas_.ImportarOcorrencias;
    tela->CarregarOcorrencias = servicosTelas_.CarregarOcorrencias;
    tela->MotivoFalhaOcorrencias = servicosTelas_.MotivoFalhaOcorrencias;
    return tela;
  });

  SetVersao(dm_.Versao());
  SetMaster(false);
  // While an operation holds a transaction on the shared connection, no
  // other screen starts work and no tab closes (data/OperacaoEmAndamento.h).
  TOperacaoEmAndamento::DefinirAoMudar([this](bool ativa) {
    tabs_->setEnabled(!ativa);
    if (QWidget* cabecalho = findChild<QWidget*>(QStringLiteral("cabecalho"))) cabecalho->setEnabled(!ativa);
  });
}

TfrmPrincipal::~TfrmPrincipal() {
  TOperacaoEmAndamento::DefinirAoMudar({});
  FecharTelas();
  if (ConfigPesquisaPrograma() == &vtConfigPesquisa_) SetConfigPesquisaPrograma(nullptr);
}

void TfrmPrincipal::MontarJanela() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  auto* cabecalho = new QWidget(this);
  cabecalho->setObjectName(QStringLiteral("cabecalho"));
  cabecalho->setAttribute(Qt::WA_StyledBackground);
  cabecalho->setStyleSheet(QStringLiteral(
      "#cabecalho { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #163463, stop:1 #3B6FB6); }"
      "#cabecalho QToolButton { color: white; border: none; border-radius: 6px; padding: 2px; }"
      "#cabecalho QToolButton:hover { background: rgba(255, 255, 255, 48); }"
      "#cabecalho QLabel { color: white; }"));
  cabecalho->setFixedHeight(kAlturaCabecalho);
  auto* linha = new QHBoxLayout(cabecalho);
  linha->setContentsMargins(14, 6, 4, 6);
  linha->setSpacing(0);
  auto* marca = new QVBoxLayout;
  marca->setSpacing(0);
  auto* titulo = Rotulo(QStringLiteral("Tessaly"), cabecalho, true);
  QFont fonte = titulo->font();
  fonte.setPointSize(20);
  titulo->setFont(fonte);
  marca->addStretch();
  marca->addWidget(titulo);
  marca->addWidget(Rotulo(QStringLiteral("Cobrança bancária"), cabecalho));
  marca->addStretch();
  linha->addLayout(marca);
  linha->addStretch();
  // Tool buttons with the platform style's standard icons, each with its
  // accelerator (Alt and the underlined letter).
  for (QToolButton* b : {NovoBotao(QStringLiteral("btContasCobranca"), QStringLiteral("Contas &Cobrança"),
                                   QStyle::SP_FileDialogDetailedView, &TfrmPrincipal::btContasCobrancaClick),
                         NovoBotao(QStringLiteral("btContasFilial"), QStringLiteral("Contas &Filial"),
                                   QStyle::SP_DirHomeIcon, &TfrmPrincipal::btContasFilialClick),
                         NovoBotao(QStringLiteral("btEnvio"), QStringLiteral("&Envio"), QStyle::SP_ArrowUp,
                                   &TfrmPrincipal::btEnvioClick),
                         NovoBotao(QStringLiteral("btRetorno"), QStringLiteral("&Retorno"),
                                   QStyle::SP_ArrowDown, &TfrmPrincipal::btRetornoClick),
                         NovoBotao(QStringLiteral("btBoletos"), QStringLiteral("&Boletos"),
                                   QStyle::SP_FileIcon, &TfrmPrincipal::btBoletosClick),
                         NovoBotao(QStringLiteral("btSair"), QStringLiteral("&Sair"),
                                   QStyle::SP_DialogCloseButton, &TfrmPrincipal::btSairClick)})
    linha->addWidget(b);
  raiz->addWidget(cabecalho);

  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->setTabsClosable(true);
  tabs_->setExpanding(false);
  tabs_->setDocumentMode(true);
  // A fixed strip, so that the pages do not move when the first tab opens.
  tabs_->setFixedHeight(kAlturaAbas);
  connect(tabs_, &QTabBar::currentChanged, this, &TfrmPrincipal::tabsTabSelected);
  connect(tabs_, &QTabBar::tabCloseRequested, this, &TfrmPrincipal::tabsTabClosed);
  raiz->addWidget(tabs_);

  panelPages_ = new QWidget(this);
  panelPages_->setObjectName(QStringLiteral("panelPages"));
  panelPages_->setMinimumSize(kLargura, kAlturaPaginas);
  // Every page occupies the whole panel; the visible screen lies on top of
  // the home form.
  auto* paginas = new QGridLayout(panelPages_);
  paginas->setContentsMargins(0, 0, 0, 0);
  frmHome_ = new TfrmHome(panelPages_);
  paginas->addWidget(frmHome_, 0, 0);
  raiz->addWidget(panelPages_, 1);

  auto* status = new QWidget(this);
  status->setObjectName(QStringLiteral("status"));
  auto* s = new QHBoxLayout(status);
  s->setContentsMargins(8, 2, 4, 2);
  s->setSpacing(4);
  lblUsuario_ = Rotulo(QString(), status, true);
  lblBanco_ = Rotulo(QStringLiteral("<<Nenhum>>"), status, true);
  lblConfig_ = Rotulo(QString(), status, true);
  lblVersao_ = Rotulo(QString(), status, true);
  lblUsuario_->setObjectName(QStringLiteral("lblUsuario"));
  lblBanco_->setObjectName(QStringLiteral("lblBanco"));
  lblConfig_->setObjectName(QStringLiteral("lblConfig"));
  lblVersao_->setObjectName(QStringLiteral("lblVersao"));
  lblBanco_->setMaximumWidth(360);
  s->addWidget(Rotulo(QStringLiteral("Usuário:"), status));
  s->addWidget(lblUsuario_);
  s->addSpacing(12);
  s->addWidget(Rotulo(QStringLiteral("Banco:"), status));
  s->addWidget(lblBanco_, 1);
  s->addSpacing(12);
  s->addWidget(Rotulo(QStringLiteral("Chave:"), status));
  s->addWidget(lblConfig_);
  s->addSpacing(12);
  s->addWidget(Rotulo(QStringLiteral("Ver.:"), status));
  s->addWidget(lblVersao_);
  cpbLogSis_ = new QToolButton(status);
  cpbLogSis_->setObjectName(QStringLiteral("cpbLogSis"));
  cpbLogSis_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  cpbLogSis_->setAutoRaise(true);
  cpbLogSis_->setVisible(false);
  connect(cpbLogSis_, &QToolButton::clicked, this, [this] { ExecutarProtegido([this] { cpbLogSisClick(); }); });
  s->addWidget(cpbLogSis_);
  // The status line keeps its height; the pages take what the window grows.
  status->setFixedHeight(kAltura - kAlturaCabecalho - kAlturaAbas - kAlturaPaginas);
  raiz->addWidget(status);

  pmMenu_ = new QMenu(this);
  pmMenu_->setObjectName(QStringLiteral("pmMenu"));
  QAction* tarefa = pmMenu_->addAction(QStringLiteral("Criar Tarefa Redmine"));
  tarefa->setObjectName(QStringLiteral("AdicionarTarefaRedmine1"));
  connect(tarefa, &QAction::triggered, this,
          [this] { ExecutarProtegido([this] { AdicionarTarefaRedmine1Click(); }); });
}

QToolButton* TfrmPrincipal::NovoBotao(const QString& nome, const QString& texto, int icone,
                                      void (TfrmPrincipal::*acao)()) {
  auto* b = new QToolButton(this);
  b->setObjectName(nome);
  b->setText(texto);
  // The caption with its accelerator, put back when no screen takes the letter.
  b->setProperty(kTextoComAtalho, texto);
  b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icone)));
  b->setIconSize(QSize(32, 32));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setFixedSize(110, 66);
  b->setCursor(Qt::PointingHandCursor);
  connect(b, &QToolButton::clicked, this, [this, acao] { ExecutarProtegido([this, acao] { (this->*acao)(); }); });
  botoes_.insert(nome, b);
  return b;
}

QToolButton* TfrmPrincipal::Botao(const QString& nome) const {
  return botoes_.value(nome);
}

// ---- Properties ----

void TfrmPrincipal::SetUsuario(const QString& usuario) {
  FUsuario = usuario;
  lblUsuario_->setText(usuario);
}

void TfrmPrincipal::SetMaster(bool master) {
  FMaster = master;
  botoes_.value(QStringLiteral("btContasCobranca"))->setVisible(master);
  botoes_.value(QStringLiteral("btContasFilial"))->setVisible(master);
}

void TfrmPrincipal::SetBanco(const QString& banco) {
  FBanco = banco;
  lblBanco_->setText(banco);
  lblBanco_->setToolTip(banco);
  lblConfig_->setText(dm_.BuscaCodEmpresa());
}

void TfrmPrincipal::SetVersao(const QString& versao) {
  if (versao == FVersao) return;
  FVersao = versao;
  lblVersao_->setText(versao);
}

bool TfrmPrincipal::UsuarioSuporte() const {
  return FUsuario == QLatin1String("VELTRA") || FUsuario == QLatin1String("MASTER");
}

// ---- Screens ----

QWidget* TfrmPrincipal::AbrirFormulario(const QMetaObject& classe) {
  const QString nome = QString::fromLatin1(classe.className());
  for (int i = 0; i < FForms.size(); ++i) {
    if (nome == QLatin1String(FForms.at(i)->metaObject()->className())) {
      tabs_->setCurrentIndex(i);
      return FForms.at(i);
    }
  }
  const auto criar = classes_.constFind(nome);
  if (criar == classes_.cend()) throw EDatabaseError(QStringLiteral("Tela desconhecida: %1").arg(nome));
  QWidget* tela = (*criar)();
  tela->setAutoFillBackground(true);
  static_cast<QGridLayout*>(panelPages_->layout())->addWidget(tela, 0, 0);
  FForms.append(tela);
  tabs_->setCurrentIndex(tabs_->addTab(tela->windowTitle()));
  tela->show();
  tela->raise();
  AjustarAtalhosDaBarra();
  return tela;
}

void TfrmPrincipal::tabsTabSelected(int indice) {
  if (FForms.isEmpty() || indice < 0 || indice >= FForms.size()) return;
  for (QWidget* tela : FForms) tela->hide();
  FForms.at(indice)->show();
  FForms.at(indice)->raise();
  AjustarAtalhosDaBarra();
}

// The screens lie inside this window, so an Alt+letter that a screen's
// button and a toolbar button share would be ambiguous (Qt then only moves
// the focus between them, and neither is pressed): while a screen is in view,
// a toolbar button whose letter the screen uses leaves the letter to it and
// stops underlining it, so that every letter shown is the one that acts.
void TfrmPrincipal::AjustarAtalhosDaBarra() {
  const int aba = tabs_->currentIndex();
  const QWidget* tela = aba >= 0 && aba < FForms.size() ? FForms.at(aba) : nullptr;
  const QSet<QKeySequence> daTela = tela != nullptr ? AtalhosDaTela(*tela) : QSet<QKeySequence>();
  for (QToolButton* b : std::as_const(botoes_)) {
    const QString texto = b->property(kTextoComAtalho).toString();
    // The button's accelerator follows its caption.
    b->setText(daTela.contains(QKeySequence::mnemonic(texto)) ? QString(texto).remove(QLatin1Char('&'))
                                                              : texto);
  }
}

void TfrmPrincipal::tabsTabClosed(int indice) {
  // The operation is still reading the screen.
  if (indice < 0 || indice >= FForms.size() || TOperacaoEmAndamento::Ativa()) return;
  QWidget* tela = FForms.takeAt(indice);
  try {
    tela->close();
  } catch (...) {
    // A screen that fails to close is freed all the same.
  }
  delete tela;
  tabs_->removeTab(indice);
  AjustarAtalhosDaBarra();
}

void TfrmPrincipal::FecharTelas() {
  // The last screen first; a screen that fails to close is still freed and
  // removed, so the loop always ends.
  while (!FForms.isEmpty()) {
    QWidget* tela = FForms.takeLast();
    try {
      tela->close();
    } catch (...) {
    }
    delete tela;
    if (tabs_->count() > 0) tabs_->removeTab(tabs_->count() - 1);
  }
  AjustarAtalhosDaBarra();
}

// ---- Actions ----

void TfrmPrincipal::btEnvioClick() {
  AbrirFormulario(TfrmEnvio::staticMetaObject);
}

void TfrmPrincipal::btContasCobrancaClick() {
  AbrirFormulario(TfrmContasCobranca::staticMetaObject);
}

void TfrmPrincipal::btContasFilialClick() {
  AbrirFormulario(TfrmContasFilial::staticMetaObject);
}

void TfrmPrincipal::btBoletosClick() {
  AbrirFormulario(TfrmBoletos::staticMetaObject);
}

void TfrmPrincipal::btRetornoClick() {
  AbrirFormulario(TfrmRetorno::staticMetaObject);
}

void TfrmPrincipal::btSairClick() {
  close();
}

void TfrmPrincipal::cpbLogSisClick() {
  if (UsuarioSuporte()) pmMenu_->popup(QCursor::pos());
}

QPair<QString, QString> TfrmPrincipal::ContextoTarefa() const {
  const int i = tabs_->currentIndex();
  if (i >= 0 && i < FForms.size()) return {tabs_->tabText(i), FForms.at(i)->objectName()};
  return {QStringLiteral("Principal"), QStringLiteral("frmPrincipal")};
}

void TfrmPrincipal::AdicionarTarefaRedmine1Click() {
  // No maker development machine exists here: the form runs in ordinary mode.
  const QPair<QString, QString> contexto = ContextoTarefa();
  TfrmRedmineInterno frm(TRedmineConfig::Carregar(), this);
  frm.SetCaminhoTela(contexto.first);
  frm.SetNomeFormulario(contexto.second);
  frm.exec();
}

// ---- Window events ----

void TfrmPrincipal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // a restore from the task bar is not a new showing
  ExecutarProtegido([this] { SetBanco(dm_.sqlCon().Param(QStringLiteral("Database"))); });
  if (dm_.EnterModo()) frmHome_->SetCor(kCorEnterModo);
  cpbLogSis_->setVisible(UsuarioSuporte());
}

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
  if (TOperacaoEmAndamento::Ativa()) {
    event->ignore();
    return;
  }
  FecharTelas();
  event->accept();
  QCoreApplication::quit();
}
