#pragma once
// TfrmConfiguracoesBoleto ("Configurações dos boletos"): the modal dialog of
// the boleto screen's "Configurar" button in which the user edits the print
// settings of one collection account: logo, print layout of the CobreBemX
// component, left and top margins and the preview option (CONTAS_COBRANCA
// columns LOGOTIPO, LAYOUT_IMPRESSAO, MARGEM_ESQUERDA, MARGEM_SUPERIOR and
// PREVIEW). OK and then Atualizar write them into the account row.
//
// Calling order: SetLayoutsBoleto (the component's layout names), then
// SetcdsContaCobranca (the screen's account dataset on the chosen account),
// exec, Atualizar when it returned QDialog::Accepted. UI thread only.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TdmPrinc;
class TVTClientDataSet;

class TfrmConfiguracoesBoleto : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmConfiguracoesBoleto(TdmPrinc& dm, QWidget* parent = nullptr);

  // The print layouts of the CobreBemX component (LayoutsBoleto, in its
  // order); the list shows them without accents. The boleto screen passes
  // CobreBemXDisponivel(...).LayoutsBoleto(), whose refusal on a workstation
  // without the component comes before the dialog is shown.
  void SetLayoutsBoleto(const QStringList& layouts);
  // The account dataset positioned on the chosen account (not owned; it must
  // outlive the dialog): fills the controls from its row.
  void SetcdsContaCobranca(TVTClientDataSet* cds);

  // Writes the settings into the account row through the account dataset
  // given (its row takes them), then has the main data module read its
  // registered copies of the account dataset again. A margin of 0 or below
  // is stored as null. The save writes only the settings changed here, and
  // only while the stored row still holds them as the dataset read them:
  // when another station saved one of them since, nothing is written, the
  // dataset and the controls are read again and ERegistroAlterado (its
  // Portuguese message) reaches the caller. Other database errors reach the
  // caller as EDatabaseError, the dataset as it was.
  void Atualizar();

  QLineEdit* edtLogotipo() const { return edtLogotipo_; }
  QComboBox* cbxLayout() const { return cbxLayout_; }
  QLineEdit* edtMargemEsquerda() const { return edtMargemEsquerda_; }
  QLineEdit* edtMargemSuperior() const { return edtMargemSuperior_; }
  QCheckBox* chkPreview() const { return chkPreview_; }
  QPushButton* btOK() const { return btOK_; }
  QPushButton* btFechar() const { return btFechar_; }

 public slots:
  void done(int resultado) override;

 private:
  void EscolherLogotipo();

  TdmPrinc& dm_;
  TVTClientDataSet* cds_ = nullptr;
  QLineEdit* edtLogotipo_;
  QComboBox* cbxLayout_;
  QLineEdit* edtMargemEsquerda_;
  QLineEdit* edtMargemSuperior_;
  QCheckBox* chkPreview_;
  QPushButton* btOK_;
  QPushButton* btFechar_;
};
