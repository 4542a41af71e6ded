#pragma once
// The account searches built on TfrmPesquisaBase: the ERP bank accounts
// (TfrmPesquisaConta), the branch picker of the branch-account screen
// (TfrmPesquisaFilial) and the collection accounts (TfrmPesquisaContaCobranca).
// Callers run one modally, read the current row of cdsSearch after the OK
// result and free it; the base's "&OK" refuses an empty result. The queries
// are in ConsultasContas.h. UI thread only.
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSqlDatabase>

#include "controls/uPesquisaPadrao.h"

// "Pesquisar Conta": active bank accounts by code, account number and bank;
// searches at once when created. The caller reads COD_CO of cdsSearch.
class TfrmPesquisaConta : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  explicit TfrmPesquisaConta(QSqlDatabase conexao, QWidget* parent = nullptr);
  // CODIGO, CONTA and BANCO switched on for the edits that hold text.
  void FillParams() override;

  QLineEdit* edtCodigo;
  QLineEdit* edtConta;
  QLineEdit* edtBanco;
};

// "Adicionar filial": the branches not yet linked to an account, each with a
// tick box (SELECAO); searches when shown. Double-clicking a row does not
// confirm. The caller sets FFiliais before showing it and after the OK result
// takes every row whose SELECAO is 1 (Selecionadas).
class TfrmPesquisaFilial : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  explicit TfrmPesquisaFilial(QSqlDatabase conexao, QWidget* parent = nullptr);

  // The branch codes already linked, comma-separated ("1,3"); empty: none.
  QString FFiliais;

  // Criterion FILIAL on exactly when FFiliais is not empty.
  void FillParams() override;
  // The base search, then the tick boxes editable and the other columns not.
  void btnSearchClick() override;
  // Runs the search when the dialog is shown, unless it was run before.
  void FormShow();
  // "&Todos" / "&Nenhum": every row ticked / unticked, the current row kept.
  void btTodosClick() { Marcar(true); }
  void btNenhumClick() { Marcar(false); }
  // The ticked rows' COD_FI and NOME_FI, in the grid's order.
  QList<QPair<int, QString>> Selecionadas();

  QPushButton* btTodos;
  QPushButton* btNenhum;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Marcar(bool marcado);
};

// "Pesquisar conta de cobrança": every collection account, active or not, by
// code; searches at once when created and has no criteria. The caller reads
// COD_CC of cdsSearch.
class TfrmPesquisaContaCobranca : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  explicit TfrmPesquisaContaCobranca(QSqlDatabase conexao, QWidget* parent = nullptr);
};
