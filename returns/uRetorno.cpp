#include "returns/uRetorno.h"

#include <QLabel>
#include <QVBoxLayout>

#include "data/DPrinc.h"

TfrmRetorno::TfrmRetorno(TdmPrinc&, const TJanelaPrincipal&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmRetorno"));
  setWindowTitle(QStringLiteral("Retorno"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Retorno"), this));
  layout->addWidget(new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this));
  layout->addStretch();
}
