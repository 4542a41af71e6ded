#pragma once
// TfrmContasFilial: the branch-account screen, a tab of the main window that
// only master users reach. A placeholder until the branch-account screen is
// built: its caption "Contas da filial"; it takes no CobreBemX object.
#include <QWidget>

class TdmPrinc;
class TJanelaPrincipal;

class TfrmContasFilial : public QWidget {
  Q_OBJECT

 public:
  TfrmContasFilial(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);
};
