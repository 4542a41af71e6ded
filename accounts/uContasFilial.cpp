#include "accounts/uContasFilial.h"

#include <QLabel>
#include <QVBoxLayout>

#include "data/DPrinc.h"

TfrmContasFilial::TfrmContasFilial(TdmPrinc&, const TJanelaPrincipal&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmContasFilial"));
  setWindowTitle(QStringLiteral("Contas da filial"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Contas da filial"), this));
  layout->addWidget(new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this));
  layout->addStretch();
}
