#include "accounts/uPadraoExportacao.h"

#include <QLabel>
#include <QVBoxLayout>

#include "data/DPrinc.h"

TfrmContasCobranca::TfrmContasCobranca(TdmPrinc&, const TJanelaPrincipal&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmContasCobranca"));
  setWindowTitle(QStringLiteral("Contas de cobrança"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Contas de cobrança"), this));
  layout->addWidget(new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this));
  layout->addStretch();
}
