#pragma once
// TfrmContasCobranca: the collection-account setup screen, a tab of the main
// window that only master users reach. A placeholder until the account
// screen is built, with what the main window relies on: its caption "Contas
// de cobrança" and the CobreBemX property it is handed once after creation.
#include <QString>
#include <QVariant>
#include <QWidget>

class TdmPrinc;
class TJanelaPrincipal;

class TfrmContasCobranca : public QWidget {
  Q_OBJECT

 public:
  TfrmContasCobranca(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);

  // Keeps a copy of the shared CobreBemX automation object (empty on a
  // workstation without the component).
  void SetCobreBemX(const QVariant& valor) { FCobreBemX = valor; }
  const QVariant& CobreBemX() const { return FCobreBemX; }

 private:
  QVariant FCobreBemX;
};
