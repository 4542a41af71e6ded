#pragma once
// TfrmContasFilial: the branch-account screen ("Contas da filial"), a tab of
// the main window that only master users reach. It edits which branches
// (FILIAL) each ERP bank account (CONTA) serves, the rows of CONTA_FILIAL.
//
// The maintenance toolbar without "Novo" and "Excluir": "Pesquisar" finds an
// account (TfrmPesquisaConta) and shows it read-only with its linked
// branches; "Alterar" opens the links for editing, "Adicionar" takes
// branches from the picker (TfrmPesquisaFilial), "Remover" drops the current
// link after a question. Link changes stay pending in cdsFiliaisConta until
// "Gravar" writes them in one transaction or "Desistir" drops them; reading
// another account reads its links from the database.
//
// The operations are public and throw on failure (EDatabaseError with the
// Portuguese text or the database's message); the buttons show the message
// through the message interface. UI thread only.
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

#include "controls/VTDBGrid.h"
#include "controls/uCadastroPadrao.h"

class TdmPrinc;
class TJanelaPrincipal;

class TfrmContasFilial : public TfrmCadastroPadrao {
  Q_OBJECT

 public:
  // Works on the ERP connection of `dm` (connected here when needed;
  // EDatabaseError when it cannot be).
  TfrmContasFilial(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);
  ~TfrmContasFilial() override;

  // How the searches are run: exec() unless replaced (tests act on the
  // shown dialog and return its result).
  std::function<int(QDialog&)> ExecutarDialogo;

  TVTClientDataSet& cdsFiliaisConta() { return *cdsFiliaisConta_; }
  QLineEdit* edCodigo() const { return edCodigo_; }
  QLineEdit* edBanco() const { return edBanco_; }
  QLineEdit* edDescricao() const { return edDescricao_; }
  QLineEdit* edConta() const { return edConta_; }
  TVTDBGrid* gridFiliais() const { return gridFiliais_; }
  QToolButton* btAdicionar() const { return btAdicionar_; }
  QToolButton* btRemover() const { return btRemover_; }

  // "Pesquisar": the bank-account search; on OK the chosen account is read
  // (and with it its links); then the buttons follow.
  void btPesquisarClick() override;
  // "Gravar": the account row as the base form saves it, then the pending
  // link changes. When writing the links fails they stay pending and the
  // account stays in edit mode, so the user may try again or give up.
  void btGravarClick() override;
  // "Desistir": the base form's cancel, then the pending links dropped.
  void btDesistirClick() override;
  // "Adicionar": the picker without the branches already linked; on OK one
  // new link per ticked branch.
  void acAdicionarClick();
  // "Remover": "Não existem filiais para remover." without links; otherwise
  // "Deseja excluir a filial selecionada?" and, on Yes, the current link goes.
  void acRemoverClick();
  // Whenever cdsCadastro opens or moves: the links of its account are read.
  void cdsCadastroAfterOpen();

 private:
  void cdsFiliaisContaBeforeOpen();
  // Runs a handler of a button; a failure is shown as an error box.
  void Executar(void (TfrmContasFilial::*operacao)());
  int Mostrar(QDialog& dialogo);

  QSqlDatabase conexao_;
  TVTClientDataSet* cdsFiliaisConta_;
  QLineEdit* edCodigo_;
  QLineEdit* edBanco_;
  QLineEdit* edDescricao_;
  QLineEdit* edConta_;
  TVTDBGrid* gridFiliais_;
  QToolButton* btAdicionar_;
  QToolButton* btRemover_;
};
