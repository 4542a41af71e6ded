#pragma once
// TfrmRetorno: the return screen, a tab of the main window. A placeholder
// until the return screen is built, with what the main window relies on: its
// caption "Retorno" and the shared CobreBemX object it is handed.
#include <QVariant>
#include <QWidget>

class TdmPrinc;
class TJanelaPrincipal;

class TfrmRetorno : public QWidget {
  Q_OBJECT

 public:
  TfrmRetorno(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);

  // The CobreBemX automation object, written by the main window after
  // construction; empty on a workstation without the component.
  QVariant FCobrebemX;
};
