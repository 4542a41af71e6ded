#include "remittance/uEnvio.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/DPrinc.h"

TfrmEnvio::TfrmEnvio(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent)
    : QWidget(parent), codEmpresa_(dm.BuscaCodEmpresa()) {
  setObjectName(QStringLiteral("frmEnvio"));
  setWindowTitle(QStringLiteral("Envio"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Remessa de cobrança — empresa %1").arg(codEmpresa_), this));
  layout->addWidget(new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this));
  btDebug_ = new QPushButton(QStringLiteral("Debug"), this);
  btDebug_->setObjectName(QStringLiteral("btDebug"));
  btDebug_->setCheckable(true);
  btDebug_->setVisible(principal.Master());
  layout->addWidget(btDebug_, 0, Qt::AlignLeft);
  layout->addStretch();
}
