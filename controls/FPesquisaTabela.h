#pragma once
// TfrmPesquisaTabela: the search of one ERP code table, by default the
// general code table TABELA of one table code (NUM_TA) handed over in the
// hidden edit edtCodTabela by a search combo edit. The user types part of a
// description and presses Enter or "&Pesquisar"; OK (the button, a double
// click, F1 in the search edit) ends the dialog and the caller reads the
// current row of cdsPesq. The search text is bound, never put into SQL.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "controls/PesquisaConsultas.h"
#include "controls/VTDBGrid.h"

class TfrmPesquisaTabela : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPesquisaTabela(QSqlDatabase conexao, QWidget* parent = nullptr);
  ~TfrmPesquisaTabela() override;

  // The table searched when no code is handed over, its columns, one title
  // and one display width (decimal text) per column, the column searched
  // and sorted on, and extra condition lines the program appends.
  QString Tabela;
  QStringList Campos;
  QStringList CamposLabel;
  QStringList CamposWidth;
  QString CampoPesquisa;
  QStringList SQLWhere;

  // Runs the search with the text of edPesq. EDatabaseError on a database
  // failure or a width that is not a whole number (the rows are shown first).
  void PesquisarTabela();

  QLineEdit* edPesq;
  QPushButton* btnPesquisa;
  TVTDBGrid* dbgPesq;
  QPushButton* btOk;
  QPushButton* BitBtn3;
  QLineEdit* edtCodTabela;
  TVTClientDataSet& cdsPesq() { return *cdsPesq_; }

 protected:
  // With a code handed over, the dialog opens listing the whole code table.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Mover(int passo);

  TVTClientDataSet* cdsPesq_;
};
