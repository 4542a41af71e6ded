/*
 * Builds the base maintenance form. The constructor names the children and creates the six toolbar
 * buttons with pictures from a 24-pixel standard image list. It routes each click through
 * Executar, so an exception becomes an error box, and links the dataset's BeforePost callback and
 * state signals. UpdateButtons keeps the panel and buttons in step with the dataset state. Saving
 * and deleting share AplicarComAuditoria, which runs the post or delete, the BeforeApplyUpdates
 * hook and the apply inside one transaction, then drops the change log.
 */
#include "uCadastroPadrao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "controls/VTImageList.h"
#include "controls/uPesquisaPadrao.h"
#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "data/uFuncoes.h"

namespace {

// The toolbar's pictures: the first six of the standard list ("GRAVAR",
// "DESISTIR", "NOVO", "ALTERAR", "EXCLUIR", "PESQUISAR") at 24 pixels.
const TVTImageList& ListaToolbar() {
  // The lambda runs only on the first call (static local initialisation); the inner static keeps
  // the list alive, so every later button reuses the same filled list.
  static const TVTImageList& lista = [] () -> TVTImageList& {
    static TVTImageList l;
    l.SetWidth(24);
    l.SetHeight(24);
    FillStandardImages(l);
    return l;
  }();
  return lista;
}


}  // namespace

TfrmCadastroPadrao::TfrmCadastroPadrao(QSqlDatabase conexao, QWidget* parent)
    : QWidget(parent),
      panelTools_(new QFrame(this)),
      toolBar_(new QToolBar(panelTools_)),
      panelCadastro_(new QFrame(this)),
      cdsCadastro_(new TVTClientDataSet(this)),
      dsCadastro_(new TDataSource(cdsCadastro_, this)) {
  panelTools_->setObjectName(QStringLiteral("panelTools"));
  toolBar_->setObjectName(QStringLiteral("JvToolBar1"));
  panelCadastro_->setObjectName(QStringLiteral("panelCadastro"));
  cdsCadastro_->setObjectName(QStringLiteral("cdsCadastro"));
  // The connection is moved into the dataset; the form keeps no copy of its own.
  cdsCadastro_->SetSQLConnection(std::move(conexao));

  toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolBar_->setIconSize(QSize(24, 24));
  btGravar_ = NovoBotao(QStringLiteral("btGravar"), QStringLiteral("&Gravar"), QStringLiteral("Gravar registro"), 0);
  btDesistir_ = NovoBotao(QStringLiteral("btDesistir"), QStringLiteral("&Desistir"), QStringLiteral("Desistir "), 1);
  btInserir_ = NovoBotao(QStringLiteral("btInserir"), QStringLiteral("&Novo"), QStringLiteral("Novo registro"), 2);
  btAlterar_ = NovoBotao(QStringLiteral("btAlterar"), QStringLiteral("A&lterar"), QStringLiteral("Alterar registro"), 3);
  btExcluir_ = NovoBotao(QStringLiteral("btExcluir"), QStringLiteral("&Excluir"), QStringLiteral("Excluir registro"), 4);
  btPesquisar_ = NovoBotao(QStringLiteral("btPesquisar"), QStringLiteral("&Pesquisar"), QStringLiteral("Pesquisar"), 5);
  // A pointer to a virtual member still dispatches virtually, so a descendant's override is the
  // one that runs, and anything it throws ends in Executar's error box.
  connect(btGravar_, &QToolButton::clicked, this, [this] { Executar(&TfrmCadastroPadrao::btGravarClick); });
  connect(btDesistir_, &QToolButton::clicked, this, [this] { Executar(&TfrmCadastroPadrao::btDesistirClick); });
  connect(btInserir_, &QToolButton::clicked, this, [this] { Executar(&TfrmCadastroPadrao::btInserirClick); });
  connect(btAlterar_, &QToolButton::clicked, this, [this] { Executar(&TfrmCadastroPadrao::btAlterarClick); });
  connect(btExcluir_, &QToolButton::clicked, this, [this] { Executar(&TfrmCadastroPadrao::btExcluirClick); });
  connect(btPesquisar_, &QToolButton::clicked, this, [this] { Executar(&TfrmCadastroPadrao::btPesquisarClick); });

  auto* ferramentas = new QVBoxLayout(panelTools_);
  ferramentas->setContentsMargins(0, 0, 0, 0);
  ferramentas->addWidget(toolBar_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panelTools_);
  layout->addWidget(panelCadastro_, 1);

  cdsCadastro_->BeforePost = [this](TVTClientDataSet&) { cdsCadastroBeforePost(); };
  // Both state signals lead to UpdateButtons, so the buttons follow either kind of state change.
  connect(cdsCadastro_, &TVTClientDataSet::stateModeChanged, this, [this] { cdsCadastroStateChanged(); });
  connect(cdsCadastro_, &TVTClientDataSet::stateChanged, this, [this] { cdsCadastroStateChanged(); });
  // Inside a constructor a virtual call reaches only this class's version anyway; the
  // qualification makes it explicit that a descendant's FormCreate is not run from here.
  TfrmCadastroPadrao::FormCreate();
}

TfrmCadastroPadrao::~TfrmCadastroPadrao() {
  // The dataset is a child and goes after this body: stop calling back into
  // a half-destroyed form.
  cdsCadastro_->BeforePost = nullptr;
  // Drops every connection from the dataset to this form, including the state lambdas above.
  disconnect(cdsCadastro_, nullptr, this, nullptr);
}

QToolButton* TfrmCadastroPadrao::NovoBotao(const QString& nome, const QString& texto, const QString& dica,
                                           int imagem) {
  auto* b = new QToolButton(toolBar_);
  b->setObjectName(nome);
  b->setText(texto);
  b->setToolTip(dica);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setIconSize(QSize(24, 24));
  // `imagem` indexes the list in its fixed order: 0 is the Gravar picture, up to 5 for Pesquisar.
  b->setIcon(QIcon(QPixmap::fromImage(ListaToolbar().Images().Items(imagem).Image())));
  toolBar_->addWidget(b);
  return b;
}

void TfrmCadastroPadrao::Executar(void (TfrmCadastroPadrao::*operacao)()) {
  ExecutarMostrandoErro(TituloPadrao(TTipoMensagem::Erro), [this, operacao] { (this->*operacao)(); });
}

void TfrmCadastroPadrao::UpdateButtons() {
  const TDataSetState estado = cdsCadastro_->State();
  const bool editando = estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert;
  panelCadastro_->setEnabled(editando);
  btGravar_->setEnabled(editando);
  // Desistir follows Gravar, and the other buttons take the opposite. For example, browsing an
  // open dataset with 3 rows enables Novo, Alterar, Pesquisar and Excluir; a closed dataset leaves
  // Excluir off.
  btDesistir_->setEnabled(btGravar_->isEnabled());
  btInserir_->setEnabled(!btGravar_->isEnabled());
  btAlterar_->setEnabled(!btGravar_->isEnabled());
  btPesquisar_->setEnabled(!btGravar_->isEnabled());
  btExcluir_->setEnabled(!btGravar_->isEnabled() && cdsCadastro_->Active() && cdsCadastro_->RecordCount() > 0);
}

bool TfrmCadastroPadrao::FieldIsEmpty(const QString& campo) {
  const QVariant valor = cdsCadastro_->FieldByName(campo).Value();
  // NULL counts as empty. So does a value whose text is "", but "  " does not.
  return valor.isNull() || VariantAsString(valor).isEmpty();
}

void TfrmCadastroPadrao::btGravarClick() {
  // Leaving the control commits what it holds (a lookup edit takes its key).
  if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
  CursorEspera espera(this);
  AplicarComAuditoria([this] { PostarCadastro(); });
}

void TfrmCadastroPadrao::AplicarComAuditoria(const std::function<void()>& preparar) {
  // The audit rows that BeforeApplyUpdates writes and the row itself are
  // written together: a refused apply (another station saved the row since
  // it was read) leaves no audit of a change that never happened.
  try {
    // Commit is reached only when both `preparar` and the apply return; any exception leaves the
    // scope without it.
    TTransactionScope transacao(cdsCadastro_->SQLConnection());
    preparar();
    cdsCadastro_->ApplyUpdatesKeepingLog();
    transacao.Commit();
  } catch (const ERegistroAlterado&) {
    // Re-reads the rows so the user sees the other station's version, then passes the error on to
    // the error box.
    cdsCadastro_->Refresh();
    throw;
  }
  // Runs only after a successful commit, so a failed apply keeps the log for another try.
  cdsCadastro_->CommitUpdates();
}

void TfrmCadastroPadrao::PostarCadastro() {
  // Copies pending control values into the fields first; ValidateRecord then throws before Post,
  // which keeps the record in edit or insert state.
  dsCadastro_->UpdateRecord();
  ValidateRecord();
  cdsCadastro_->Post();
  BeforeApplyUpdates();
}

void TfrmCadastroPadrao::btDesistirClick() {
  cdsCadastro_->Cancel();
}

void TfrmCadastroPadrao::btInserirClick() {
  // Opening a closed dataset first gives Append a dataset to add to.
  if (!cdsCadastro_->Active()) cdsCadastro_->Open();
  cdsCadastro_->Append();
}

void TfrmCadastroPadrao::btAlterarClick() {
  if (!cdsCadastro_->Active() || cdsCadastro_->RecordCount() == 0)
    throw EDatabaseError(QStringLiteral("É necessário pesquisar antes de editar."));
  cdsCadastro_->Edit();
}

void TfrmCadastroPadrao::btExcluirClick() {
  try {
    // On No nothing is deleted, and the buttons are still refreshed below.
    if (Mensagens().Perguntar(QStringLiteral("Excluir"), QStringLiteral("Deseja realmente excluir o registro?")))
      AplicarComAuditoria([this] {
        cdsCadastro_->Delete();
        BeforeApplyUpdates();
      });
  } catch (...) {
    // A failed delete or apply can leave the dataset in another state, so the buttons are
    // refreshed before the error goes on.
    UpdateButtons();
    throw;
  }
  UpdateButtons();
}

void TfrmCadastroPadrao::btPesquisarClick() {
  UpdateButtons();
}

void TfrmCadastroPadrao::FormCreate() {
  UpdateButtons();
}

void TfrmCadastroPadrao::cdsCadastroBeforePost() {
  // Only inserted rows with a generator name set get a key; edits keep theirs.
  if (cdsCadastro_->State() != TDataSetState::dsInsert || Generator.isEmpty()) return;
  const qint64 chave = ProximoValorGenerator(Generator, cdsCadastro_->SQLConnection());
  // The value is taken at Post, so a later failed apply has still used up that generator value.
  cdsCadastro_->FieldByName(KeyField).SetAsInteger(chave);
}

void TfrmCadastroPadrao::cdsCadastroStateChanged() {
  UpdateButtons();
}

void TfrmCadastroPadrao::keyPressEvent(QKeyEvent* event) {
  // Enter moves on as Tab does; edits pass Enter up to here, multi-line
  // editors keep it for their new lines.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter reaches here only when the focused control passes it up, and it then acts as Tab.
    focusNextChild();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Compiled here, not with the other meta-object code: that unit would see two
// declarations of bol::Money as a meta-type (data/ and report/ each have one).
#include "moc_uCadastroPadrao.cpp"
