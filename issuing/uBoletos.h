#pragma once
// TfrmBoletos: the boleto screen, a tab of the main window. A placeholder
// until the boleto screen is built, with what the main window relies on: its
// caption "Boletos", the shared CobreBemX object it is handed, and the
// homologation check box and configure button that only master users see.
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QPushButton;
class TdmPrinc;
class TJanelaPrincipal;

class TfrmBoletos : public QWidget {
  Q_OBJECT

 public:
  TfrmBoletos(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);

  // The CobreBemX automation object, written by the main window after
  // construction; empty on a workstation without the component.
  QVariant FCobrebemX;

  QCheckBox* chkHomologacao() const { return chkHomologacao_; }
  QPushButton* btConfigurar() const { return btConfigurar_; }

 private:
  QCheckBox* chkHomologacao_;
  QPushButton* btConfigurar_;
};
