#include "app/uLogin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/MensagensDialogo.h"
#include "app/uPrincipal.h"
#include "data/DPrinc.h"

TfrmLogin::TfrmLogin(TdmPrinc& dm, TfrmPrincipal& principal)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), dm_(dm), principal_(principal) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("Tessaly"));
  setFixedSize(420, 330);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(48, 16, 16, 14);
  raiz->setSpacing(8);

  imgFechar_ = new QToolButton(this);
  imgFechar_->setObjectName(QStringLiteral("imgFechar"));
  imgFechar_->setText(QStringLiteral("✕"));
  imgFechar_->setAutoRaise(true);
  imgFechar_->setStyleSheet(QStringLiteral("color: white; font-size: 14pt;"));
  connect(imgFechar_, &QToolButton::clicked, this, [] { QCoreApplication::quit(); });
  raiz->addWidget(imgFechar_, 0, Qt::AlignRight);

  auto* titulo = new QLabel(QStringLiteral("Tessaly"), this);
  titulo->setStyleSheet(QStringLiteral("color: white; font-size: 24pt; font-weight: bold;"));
  raiz->addWidget(titulo);
  auto* subtitulo = new QLabel(QStringLiteral("Cobrança bancária"), this);
  subtitulo->setStyleSheet(QStringLiteral("color: white;"));
  raiz->addWidget(subtitulo);
  raiz->addSpacing(12);

  edtUsuario_ = new QLineEdit(this);
  edtUsuario_->setObjectName(QStringLiteral("edtUsuario"));
  edtUsuario_->setPlaceholderText(QStringLiteral("Usuário"));
  edtUsuario_->setFixedWidth(300);
  connect(edtUsuario_, &QLineEdit::textEdited, this, [this](const QString& texto) {
    // The user name is shown in upper case.
    const int cursor = edtUsuario_->cursorPosition();
    edtUsuario_->setText(texto.toUpper());
    edtUsuario_->setCursorPosition(cursor);
  });
  connect(edtUsuario_, &QLineEdit::returnPressed, this, [this] { edtSenha_->setFocus(); });
  raiz->addWidget(edtUsuario_);

  edtSenha_ = new QLineEdit(this);
  edtSenha_->setObjectName(QStringLiteral("edtSenha"));
  edtSenha_->setPlaceholderText(QStringLiteral("Senha"));
  edtSenha_->setEchoMode(QLineEdit::Password);
  edtSenha_->setFixedWidth(300);
  raiz->addWidget(edtSenha_);

  cbEmpresa_ = new QComboBox(this);
  cbEmpresa_->setObjectName(QStringLiteral("cbEmpresa"));
  cbEmpresa_->setFixedWidth(300);
  cbEmpresa_->setVisible(false);
  raiz->addWidget(cbEmpresa_);

  btLogin_ = new QPushButton(QStringLiteral("Entrar"), this);
  btLogin_->setObjectName(QStringLiteral("btLogin"));
  btLogin_->setFixedWidth(120);
  btLogin_->setDefault(true);
  connect(btLogin_, &QPushButton::clicked, this, [this] { ExecutarProtegido([this] { btLoginClick(); }); });
  raiz->addWidget(btLogin_);
  raiz->addStretch();

  lblVersao_ = new QLabel(QStringLiteral("Versão: ") + dm_.Versao(), this);
  lblVersao_->setObjectName(QStringLiteral("lblVersao"));
  lblVersao_->setStyleSheet(QStringLiteral("color: white;"));
  raiz->addWidget(lblVersao_, 0, Qt::AlignRight);

  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
  edtUsuario_->setFocus();
}

void TfrmLogin::btLoginClick() {
  MsgInformacao(QStringLiteral("O acesso ao sistema ainda não está disponível nesta versão."));
}

void TfrmLogin::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    QCoreApplication::quit();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmLogin::paintEvent(QPaintEvent*) {
  QPainter g(this);
  QLinearGradient fundo(0, 0, width(), height());
  fundo.setColorAt(0, QColor(0x16, 0x34, 0x63));
  fundo.setColorAt(1, QColor(0x3B, 0x6F, 0xB6));
  g.fillRect(rect(), fundo);
}
