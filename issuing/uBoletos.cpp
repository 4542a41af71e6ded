#include "issuing/uBoletos.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/DPrinc.h"

TfrmBoletos::TfrmBoletos(TdmPrinc&, const TJanelaPrincipal& principal, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBoletos"));
  setWindowTitle(QStringLiteral("Boletos"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Boletos"), this));
  layout->addWidget(new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this));
  auto* linha = new QHBoxLayout;
  chkHomologacao_ = new QCheckBox(QStringLiteral("Homologação"), this);
  chkHomologacao_->setObjectName(QStringLiteral("chkHomologacao"));
  btConfigurar_ = new QPushButton(QStringLiteral("Configurar"), this);
  btConfigurar_->setObjectName(QStringLiteral("btConfigurar"));
  chkHomologacao_->setVisible(principal.Master());
  btConfigurar_->setVisible(principal.Master());
  linha->addWidget(chkHomologacao_);
  linha->addWidget(btConfigurar_);
  linha->addStretch();
  layout->addLayout(linha);
  layout->addStretch();
}
