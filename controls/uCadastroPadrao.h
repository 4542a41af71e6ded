#pragma once
// TfrmCadastroPadrao: the base of every maintenance screen that edits one
// table row by row. A toolbar of six commands ("Gravar", "Desistir", "Novo",
// "Alterar", "Excluir", "Pesquisar") over the client dataset cdsCadastro, an
// editing panel (panelCadastro) that descendants fill with controls linked
// through dsCadastro, and two hooks: ValidateRecord (refuse a record before
// it is posted, by throwing) and BeforeApplyUpdates (work between posting
// and writing, such as the audit log). New rows get their key from the
// Firebird generator named by Generator, written into KeyField.
//
// The panel and the buttons follow the dataset's state on every change
// (UpdateButtons). Enter moves the focus to the next control, as Tab does.
//
// The button operations are public and virtual; they throw on failure
// (EDatabaseError with the Portuguese text or the database's message), and
// the buttons show that message through the message interface. A descendant
// replaces an operation and calls the base version where it wants the base
// behaviour. UI thread only.
#include <QFrame>
#include <QSqlDatabase>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "controls/DataSource.h"
#include "data/VTClientDataset.h"

class TfrmCadastroPadrao : public QWidget {
  Q_OBJECT

 public:
  // `conexao`: the ERP connection of cdsCadastro.
  explicit TfrmCadastroPadrao(QSqlDatabase conexao, QWidget* parent = nullptr);
  ~TfrmCadastroPadrao() override;

  QFrame* panelTools() const { return panelTools_; }
  QToolBar* JvToolBar1() const { return toolBar_; }
  QFrame* panelCadastro() const { return panelCadastro_; }
  TVTClientDataSet& cdsCadastro() { return *cdsCadastro_; }
  TDataSource& dsCadastro() { return *dsCadastro_; }
  QToolButton* btGravar() const { return btGravar_; }
  QToolButton* btDesistir() const { return btDesistir_; }
  QToolButton* btInserir() const { return btInserir_; }
  QToolButton* btAlterar() const { return btAlterar_; }
  QToolButton* btExcluir() const { return btExcluir_; }
  QToolButton* btPesquisar() const { return btPesquisar_; }

  // The generator of new keys ("COD_CONTAS_COBRANCA") and the key field that
  // receives them ("COD_CC").
  QString Generator;
  QString KeyField;

  // Enables the panel and the buttons from the dataset's state.
  void UpdateButtons();
  // True when the field's value is the empty text or NULL (a text of blanks
  // is not empty).
  bool FieldIsEmpty(const QString& campo);

  // Hooks; empty in the base.
  virtual void ValidateRecord() {}
  virtual void BeforeApplyUpdates() {}

  // "Gravar": focus off the active control, hourglass cursor, UpdateRecord,
  // ValidateRecord, Post, BeforeApplyUpdates, ApplyUpdates; the cursor comes
  // back in every case. A refused record stays in edit or insert state; a
  // failed apply keeps the change log for the next try.
  virtual void btGravarClick();
  // The steps of "Gravar" before the apply: UpdateRecord, ValidateRecord,
  // Post, BeforeApplyUpdates (for a descendant that applies in a
  // transaction of its own).
  void PostarCadastro();
  // "Desistir": Cancel.
  virtual void btDesistirClick();
  // "Novo": Open (when closed), then Append.
  virtual void btInserirClick();
  // "Alterar": Edit, or "É necessário pesquisar antes de editar." when the
  // dataset is closed or empty.
  virtual void btAlterarClick();
  // "Excluir": asks "Deseja realmente excluir o registro?"; on Yes Delete,
  // BeforeApplyUpdates, ApplyUpdates; UpdateButtons last in every case.
  virtual void btExcluirClick();
  // "Pesquisar": UpdateButtons; descendants search first.
  virtual void btPesquisarClick();
  // The buttons' start state; a descendant that replaces it calls the base.
  virtual void FormCreate();
  // At Post: a new row gets the next value of Generator in KeyField (once
  // per posted row, also when the later apply fails).
  virtual void cdsCadastroBeforePost();
  // Every state change of cdsCadastro.
  virtual void cdsCadastroStateChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  // The form's hourglass while an operation runs, put back on every way out.
  class CursorEspera {
   public:
    explicit CursorEspera(QWidget* w) : w_(w) { w_->setCursor(Qt::WaitCursor); }
    ~CursorEspera() { w_->unsetCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

   private:
    QWidget* w_;
  };

 private:
  QToolButton* NovoBotao(const QString& nome, const QString& texto, const QString& dica, int imagem);
  // Runs a button's operation; a failure is shown as an error box.
  void Executar(void (TfrmCadastroPadrao::*operacao)());
  // `preparar` (post or delete, and BeforeApplyUpdates) and the apply in one
  // transaction; the change log is dropped once it has committed. When the
  // row changed since it was read (ERegistroAlterado) the rows are read
  // again after the rollback.
  void AplicarComAuditoria(const std::function<void()>& preparar);

  QFrame* panelTools_;
  QToolBar* toolBar_;
  QFrame* panelCadastro_;
  TVTClientDataSet* cdsCadastro_;
  TDataSource* dsCadastro_;
  QToolButton* btGravar_;
  QToolButton* btDesistir_;
  QToolButton* btInserir_;
  QToolButton* btAlterar_;
  QToolButton* btExcluir_;
  QToolButton* btPesquisar_;
};
