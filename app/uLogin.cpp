#include "app/uLogin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/MensagensDialogo.h"
#include "app/ModelosRelatorio.h"
#include "app/uPrincipal.h"
#include "data/DPrinc.h"
#include "data/ErrosBanco.h"
#include "data/Settings.h"
#include "data/uFuncoes.h"

namespace {

[[noreturn]] void Recusar(const QString& texto) {
  throw EDatabaseError(texto);
}

// A failure of the server or of a database reaches the user in Portuguese,
// saying what to check; the server's own text goes to the log and below the
// message. The login's own refusals pass as they are.
// Empty for a refusal of the login itself.
QString MensagemFalhaBanco(const EDatabaseError& e) {
  if (TipoErroBanco(e.Message()) == TTipoErroBanco::Outro) return {};
  qWarning("Falha de banco de dados no login: %s", qUtf8Printable(e.Message()));
  return MensagemErroBanco(e, QStringLiteral("conectar ao banco de dados"));
}

}  // namespace

TfrmLogin::TfrmLogin(TdmPrinc& dm, TfrmPrincipal& principal, const QStringList& argumentos, TGanchosLogin ganchos)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      dm_(dm),
      principal_(principal),
      ganchos_(std::move(ganchos)) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("Tessaly"));
  setFixedSize(420, 360);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(48, 16, 16, 14);
  raiz->setSpacing(8);

  imgFechar_ = new QToolButton(this);
  imgFechar_->setObjectName(QStringLiteral("imgFechar"));
  imgFechar_->setText(QStringLiteral("✕"));
  imgFechar_->setAutoRaise(true);
  imgFechar_->setStyleSheet(QStringLiteral("color: white; font-size: 14pt;"));
  connect(imgFechar_, &QToolButton::clicked, this, &TfrmLogin::Encerrar);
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
  edtSenha_->installEventFilter(this);
  raiz->addWidget(edtSenha_);

  cbEmpresa_ = new QComboBox(this);
  cbEmpresa_->setObjectName(QStringLiteral("cbEmpresa"));
  cbEmpresa_->setFixedWidth(300);
  cbEmpresa_->installEventFilter(this);
  raiz->addWidget(cbEmpresa_);

  btLogin_ = new QPushButton(QStringLiteral("Entrar"), this);
  btLogin_->setObjectName(QStringLiteral("btLogin"));
  btLogin_->setFixedWidth(120);
  connect(btLogin_, &QPushButton::clicked, this, &TfrmLogin::btLoginClick);
  raiz->addWidget(btLogin_);
  raiz->addStretch();

  lblVersao_ = new QLabel(this);
  lblVersao_->setObjectName(QStringLiteral("lblVersao"));
  lblVersao_->setStyleSheet(QStringLiteral("color: white;"));
  raiz->addWidget(lblVersao_, 0, Qt::AlignRight);

  tmpLogin_ = new QTimer(this);
  tmpLogin_->setObjectName(QStringLiteral("tmpLogin"));
  tmpLogin_->setSingleShot(true);
  tmpLogin_->setInterval(1000);
  connect(tmpLogin_, &QTimer::timeout, this, [this] {
    tmpLogin_->stop();
    btLoginClick();
  });
  SetTipoLogin(TTipoLogin::tlPadrao);

  // FormCreate: the command line, the version, the gateway.
  edtUsuario_->setText(argumentos.value(0).toUpper());
  edtSenha_->setText(argumentos.value(1));
  if (argumentos.value(2) == QLatin1String("run")) tmpLogin_->start();
  lblVersao_->setText(QStringLiteral("Versão: ") + dm_.Versao());
  BuscarServidor();

  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TfrmLogin::SetTipoLogin(TTipoLogin tipo) {
  tipoLogin_ = tipo;
  // The company choice shows only when there is a choice to make.
  cbEmpresa_->setVisible(tipo == TTipoLogin::tlMuvltDB);
}

void TfrmLogin::BuscarServidor() {
  // A missing or unreadable Parametros.ini means no gateway here; the first
  // connection reports the missing file.
  QString host;
  try {
    const QString arquivo = TdmPrinc::ArquivoParametros();
    if (QFile::exists(arquivo))
      host = TIniFile::Ler(arquivo).ReadString(QStringLiteral("ORBELSERVER"), QStringLiteral("HOST")).trimmed();
  } catch (const EDatabaseError&) {
  }
  if (!host.isEmpty()) {
    dm_.OrbelConn().SetHost(host);
    // An unreachable gateway leaves the catalogue empty; the login then says
    // that no database is configured.
    dm_.OrbelConn().ListDatabase();
  } else {
    SetTipoLogin(TTipoLogin::tlPadrao);
  }
  if (ganchos_.AutoAtualizacao) ganchos_.AutoAtualizacao();
}

void TfrmLogin::PreencherEmpresas() {
  cbEmpresa_->clear();
  const TOrbelConnection& gateway = dm_.OrbelConn();
  for (int i = 0; i < gateway.CompanyCount(); ++i)
    for (const TDatabaseInfo* banco : gateway.Company(i).FilterDatabase(TDatabaseKind::dtOrbel, 0))
      cbEmpresa_->addItem(banco->Description, QVariant::fromValue(reinterpret_cast<quintptr>(banco)));
  if (cbEmpresa_->count() > 0) cbEmpresa_->setCurrentIndex(0);
  SetTipoLogin(cbEmpresa_->count() < 2 ? TTipoLogin::tlPadrao : TTipoLogin::tlMuvltDB);
}

void TfrmLogin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  PreencherEmpresas();
  edtUsuario_->setFocus();
}

void TfrmLogin::EfetuarLogin(bool enterModo) {
  const QString usuario = edtUsuario_->text();
  const QString senha = edtSenha_->text();
  // An empty field is the user's to fill: it is said before any database or
  // gateway is asked, and never reported as a user without rights.
  if (usuario.isEmpty()) Recusar(QStringLiteral("É necessário informar o usuário"));
  if (senha.isEmpty()) Recusar(QStringLiteral("É necessário informar a senha"));
  // Unless the attempt completes, no connection keeps the database it chose.
  TTentativaLogin tentativa(dm_);
  try {
    Entrar(usuario, senha, enterModo);
  } catch (const EDatabaseError& e) {
    const QString mensagem = MensagemFalhaBanco(e);
    if (mensagem.isEmpty()) throw;
    Recusar(mensagem);
  }
  tentativa.Concluir();
  MostrarPrincipal(usuario);
  // The Banco do Brasil notice is read over the main window, which the user
  // has just entered; it no longer stands between the login and the program.
  dm_.ValidarContasBB();
}

void TfrmLogin::Entrar(const QString& usuario, const QString& senha, bool enterModo) {
  dm_.SetEnterModo(enterModo);
  if (cbEmpresa_->count() > 0)
    dm_.OrbelConn().SetSelectedDatabase(
        reinterpret_cast<const TDatabaseInfo*>(cbEmpresa_->currentData().value<quintptr>()));
  if (dm_.OrbelConn().SelectedDatabase()) {
    const TBooleanEvent gateway = dm_.OrbelConn().Login(usuario, senha);
    if (!gateway.Success)
      Recusar(gateway.Message.isEmpty() ? QStringLiteral("Não foi possível efetuar o login no servidor de acesso.")
                                        : gateway.Message);
  }
  // The password first: an unknown user and a wrong password get the same
  // answer, so the login never tells which users exist. Only a user who
  // proved the password hears about missing rights.
  bool master = false;
  if (!dm_.validarLogin(usuario, senha, master)) Recusar(QStringLiteral("Usuário ou senha inválidos."));
  if (!dm_.ValidarPermissao(usuario))
    Recusar(QStringLiteral("O usuário informado não tem permissão de acesso para esse sistema."));
  master_ = master;

  dm_.GravarLogin(usuario);
  AtualizarScripts(dm_.lstAtualizacoes(), dm_.sqlCon().Database(), [](const QString& texto) { MsgErro(texto); });
  if (ganchos_.AtualizarRelatorios) ganchos_.AtualizarRelatorios();
  SemearRelatorios();
}

void TfrmLogin::MostrarPrincipal(const QString& usuario) {
  dm_.SetUsuario(usuario);
  principal_.SetUsuario(usuario);
  principal_.SetMaster(master_);
  principal_.show();
  hide();
}

void TfrmLogin::SemearRelatorios() {
  // Our standard templates, so that every screen has one to print with;
  // templates a user derived are never touched. A failure here costs only
  // the templates, not the login.
  try {
    SemearModelosRelatorio(dm_.sqlCon().Database());
  } catch (const std::exception& e) {
    qWarning("Modelos de relatório padrão não gravados: %s", e.what());
  }
}

void TfrmLogin::btLoginClick() {
  TentarLogin(true);
}

void TfrmLogin::TentarLogin(bool enterModo) {
  if (ExecutarProtegido([this, enterModo] { EfetuarLogin(enterModo); })) return;
  // A refused password is not kept: the next attempt is typed anew, not
  // appended to the old one.
  edtSenha_->clear();
  edtSenha_->setFocus();
}

bool TfrmLogin::eventFilter(QObject* objeto, QEvent* event) {
  if ((objeto == edtSenha_ || objeto == cbEmpresa_) && event->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_F1) {
      TentarLogin(tecla != Qt::Key_F1);
      return true;
    }
  }
  return QWidget::eventFilter(objeto, event);
}

void TfrmLogin::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Encerrar();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmLogin::Encerrar() {
  emit encerrando();
  QCoreApplication::quit();
}

void TfrmLogin::paintEvent(QPaintEvent*) {
  QPainter g(this);
  QLinearGradient fundo(0, 0, width(), height());
  fundo.setColorAt(0, QColor(0x16, 0x34, 0x63));
  fundo.setColorAt(1, QColor(0x3B, 0x6F, 0xB6));
  g.fillRect(rect(), fundo);
}
