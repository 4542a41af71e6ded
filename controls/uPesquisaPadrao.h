#pragma once
// TfrmPesquisaBase: the base modal search dialog. A criteria panel that each
// descendant fills with its controls, a criteria query whose criteria the
// descendant switches on from those controls (FillParams), a result grid with
// the record count, and the buttons Procurar, Limpar, OK and Fechar. After
// the OK result the caller reads the current row of cdsSearch.
//
// The result dataset cdsSearch carries the criteria query itself
// (sqlSearch() is its internal query): values typed in the criteria travel
// as bound parameters, never as SQL text.
//
// The button handlers are public and may throw (EDatabaseError, or a
// descendant's errors) so that callers and tests see the failure; the
// buttons themselves show the message through the message interface and the
// dialog stays open. UI thread only.
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <vector>

#include "controls/DataSetModel.h"
#include "controls/VTDBGrid.h"
#include "data/VTClientDataset.h"

// A date edit that may be empty: the mask "##/##/####", blank for no date.
class TVTDateEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TVTDateEdit(QWidget* parent = nullptr);
  // The date typed; a null QDate when the edit is blank or not a valid date.
  QDate Date() const;
  // A null date empties the edit.
  void SetDate(const QDate& date);
};

// Runs a handler of a button or key: a failure is shown as an error box with
// that caption, so the window stays open and usable.
void ExecutarMostrandoErro(const QString& titulo, const std::function<void()>& acao);

class TfrmPesquisaBase : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPesquisaBase(QSqlDatabase conexao, QWidget* parent = nullptr);
  ~TfrmPesquisaBase() override;

  QFrame* panelCriteria() const { return panelCriteria_; }
  TVTSQLQuery& sqlSearch() { return cdsSearch_->InternalQuery(); }
  TVTClientDataSet& cdsSearch() { return *cdsSearch_; }
  TVTDBGrid* gridResults() const { return gridResults_; }
  QLabel* lblRecords() const { return lblRecords_; }
  QPushButton* btnSearch() const { return btnSearch_; }
  QPushButton* btnClear() const { return btnClear_; }
  QPushButton* btnOK() const { return btnOK_; }
  QPushButton* btnClose() const { return btnClose_; }

  // The record count shown beside "Nº de Registros:".
  int Records() const { return records_; }
  void SetRecords(int records);
  // Grid columns that stay visible even when the result has no such field.
  QStringList& IgnoreColumns() { return ignoreColumns_; }

  // The result grid's columns (field, title, ...).
  void SetColunas(std::vector<TDataSetColumn> colunas);

  // Clears every control placed directly in panelCriteria: edits are
  // emptied, lookup edits lose key and description, date edits their date,
  // combo boxes their selection. Nested containers are left alone.
  virtual void ClearCriteria();
  // Run before each search: switches the criteria from the controls, fills
  // the string parameters and prepares the SQL. Empty in the base.
  virtual void FillParams() {}

  // "&Procurar": runs the search. An empty result shows "Nenhum registro foi
  // encontrado para os parâmetros informados." (caption "Pesquisar"); grid
  // columns without a field in the result are hidden unless listed in
  // IgnoreColumns; the count is shown.
  virtual void btnSearchClick();
  // "&Limpar": ClearCriteria; the last result stays.
  virtual void btnClearClick();
  // "&OK": ends the dialog with the OK result when the result holds rows;
  // otherwise raises "É necessário selecionar um registro da pesquisa.".
  virtual void btnOKClick();
  // "&Fechar": ends the dialog without the OK result.
  virtual void btnCloseClick();
  // A click on a column title: the result sorted by that column, at its
  // first row.
  void OrdenarPorColuna(int coluna);

  // Combo boxes whose items carry keys as their data (TReferenceList::
  // FillComboBox): selects the first item of that key, or none.
  static void FindByKey(QComboBox* combo, const QString& key);
  // The key of the selected item; empty when nothing is selected.
  static QString SelectedKey(const QComboBox* combo);

 protected:
  void Executar(const std::function<void()>& acao) { ExecutarMostrandoErro(windowTitle(), acao); }
  // The result dataset's rows changed outside btnSearchClick (descendants
  // that fill it themselves).
  void AtualizarColunas();

 private:
  QFrame* panelCriteria_;
  TVTClientDataSet* cdsSearch_;
  TVTDBGrid* gridResults_;
  QLabel* lblRecords_;
  QPushButton* btnSearch_;
  QPushButton* btnClear_;
  QPushButton* btnOK_;
  QPushButton* btnClose_;
  QStringList ignoreColumns_;
  int records_ = 0;
};
