#pragma once
// TfrmEnvio: the remittance screen, a tab of the main window. A placeholder
// until the remittance screen is built, with what the main window relies on:
// its caption "Envio", the shared CobreBemX object it is handed, the debug
// button that only master users see, and the company code it reads when
// created.
#include <QString>
#include <QVariant>
#include <QWidget>

class QPushButton;
class TdmPrinc;
class TJanelaPrincipal;

class TfrmEnvio : public QWidget {
  Q_OBJECT

 public:
  // Reads the main window's master flag and the company code (connects the
  // ERP database when needed; EDatabaseError when it cannot).
  TfrmEnvio(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);

  // The CobreBemX automation object, written by the main window after
  // construction; empty on a workstation without the component.
  QVariant FCobrebemX;

  QPushButton* btDebug() const { return btDebug_; }
  const QString& CodEmpresa() const { return codEmpresa_; }

 private:
  QPushButton* btDebug_;
  QString codEmpresa_;
};
