/*
 * A tool window that collects the proxy user and password. It copies each edit into usuario_ and
 * senha_, and hands them once to AplicarProxy for the given HTTP client when the dialog closes,
 * whatever the result code.
 */
#include "services/FConfigProxy.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "services/ServicosVeltra.h"

TfrmConfigProxy::TfrmConfigProxy(QWidget* owner, net::HttpClient& request)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      request_(request),
      edUsuario_(new QLineEdit(this)),
      edSenha_(new QLineEdit(this)),
      btnOk_(new QPushButton(QStringLiteral("OK"), this)) {
  setWindowTitle(QStringLiteral("Configurações do  Servidor Proxy"));
  edUsuario_->setObjectName(QStringLiteral("edUsuario"));
  edSenha_->setObjectName(QStringLiteral("edSenha"));
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  edSenha_->setEchoMode(QLineEdit::Password);
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Usuário"), edUsuario_);
  layout->addRow(QStringLiteral("Senha"), edSenha_);
  layout->addRow(btnOk_);
  // The text is copied on every change, so done() needs nothing from the widgets.
  connect(edUsuario_, &QLineEdit::textChanged, this, [this](const QString& t) { usuario_ = t; });
  connect(edSenha_, &QLineEdit::textChanged, this, [this](const QString& t) { senha_ = t; });
  connect(edSenha_, &QLineEdit::returnPressed, this, &QDialog::accept);
  connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmConfigProxy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edUsuario_->setFocus();
}

void TfrmConfigProxy::done(int resultado) {
  // Every way of closing (OK, Enter, Escape, the title bar's close) ends here.
  if (!aplicado_) {
    aplicado_ = true;
    AplicarProxy(request_, usuario_, senha_);
  }
  QDialog::done(resultado);
}
