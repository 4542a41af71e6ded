/*
 * Builds the branch-account screen on top of the base maintenance form: a read-only header for the
 * chosen ERP account, a toolbar to add and remove branch links, and a grid over cdsFiliaisConta.
 * Choosing an account through the search reopens cdsCadastro. Each scroll then marks its fields
 * read-only and reopens the link dataset with the account's code as parameter. Adding and removing
 * only change cdsFiliaisConta in memory: btGravarClick applies them after the base form saves, and
 * btDesistirClick cancels them. Button handlers run through Executar, which shows any thrown
 * error.
 */
#include "accounts/uContasFilial.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "accounts/ConsultasContas.h"
#include "accounts/uPesquisaContas.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"

namespace {

// A read-only box of the account's header, under its label.
QLineEdit* Cabecalho(QGridLayout* grade, QWidget* pai, const QString& rotulo, const char* nome, int coluna,
                     int largura) {
  // The caption goes in row 0 and the edit in row 1 of the same grid column, so the header reads
  // as a line of captions over a line of values. A width of 0 or less leaves the edit free to
  // stretch.
  auto* edit = new QLineEdit(pai);
  edit->setObjectName(QString::fromLatin1(nome));
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  if (largura > 0) edit->setFixedWidth(largura);
  grade->addWidget(new QLabel(rotulo, pai), 0, coluna);
  grade->addWidget(edit, 1, coluna);
  return edit;
}

QToolButton* Acao(QToolBar* barra, const QString& texto, const char* nome) {
  // Each button is added to the toolbar as a text-only widget, and the button itself is returned
  // so the caller can connect its clicked signal.
  auto* b = new QToolButton(barra);
  b->setObjectName(QString::fromLatin1(nome));
  b->setText(texto);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  barra->addWidget(b);
  return b;
}

}  // namespace

TfrmContasFilial::TfrmContasFilial(TdmPrinc& dm, const TJanelaPrincipal&, QWidget* parent)
    : TfrmCadastroPadrao(dm.sqlCon().Database(), parent),
      conexao_(cdsCadastro().SQLConnection()),
      cdsFiliaisConta_(new TVTClientDataSet(this)) {
  setObjectName(QStringLiteral("frmContasFilial"));
  setWindowTitle(QStringLiteral("Contas da filial"));
  // Accounts come from the ERP; here they are only found and their links
  // edited.
  // A toolbar shows its widgets by their actions: hide those.
  for (QAction* acao : JvToolBar1()->actions()) {
    QWidget* botao = JvToolBar1()->widgetForAction(acao);
    if (botao == btInserir() || botao == btExcluir()) acao->setVisible(false);
  }

  QWidget* painel = panelCadastro();
  auto* cabecalho = new QGridLayout;
  edCodigo_ = Cabecalho(cabecalho, painel, QStringLiteral("Código:"), "edCodigo", 0, 80);
  edBanco_ = Cabecalho(cabecalho, painel, QStringLiteral("Banco:"), "edBanco", 1, 60);
  edDescricao_ = Cabecalho(cabecalho, painel, QStringLiteral("Descrição:"), "edDescricao", 2, 0);
  edConta_ = Cabecalho(cabecalho, painel, QStringLiteral("Conta:"), "edConta", 3, 120);
  // Only the description column stretches; code, bank and account keep their fixed widths.
  cabecalho->setColumnStretch(2, 1);

  auto* barra = new QToolBar(painel);
  barra->setObjectName(QStringLiteral("tbFiliais"));
  // "Re&mover": Alt+R belongs to the main window's "Retorno".
  btAdicionar_ = Acao(barra, QStringLiteral("&Adicionar"), "btAdicionar");
  btRemover_ = Acao(barra, QStringLiteral("Re&mover"), "btRemover");
  // Both handlers go through Executar, so an exception from a handler becomes an error box instead
  // of leaving the slot.
  connect(btAdicionar_, &QToolButton::clicked, this,
          [this] { Executar(&TfrmContasFilial::acAdicionarClick); });
  connect(btRemover_, &QToolButton::clicked, this, [this] { Executar(&TfrmContasFilial::acRemoverClick); });

  cdsFiliaisConta_->setObjectName(QStringLiteral("cdsFiliaisConta"));
  // The link dataset shares the form's connection, so its ApplyUpdates runs against the same
  // database as the account row.
  cdsFiliaisConta_->SetSQLConnection(conexao_);
  DefinirFiliaisConta(*cdsFiliaisConta_);
  gridFiliais_ = new TVTDBGrid(painel);
  gridFiliais_->setObjectName(QStringLiteral("gridFiliais"));
  gridFiliais_->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridFiliais_->horizontalHeader()->setStretchLastSection(true);
  gridFiliais_->SetDataSet(cdsFiliaisConta_, {{QStringLiteral("FILIAL_CF"), QStringLiteral("Filial")},
                                              {QStringLiteral("NOME_FI"), QStringLiteral("Nome")}});

  auto* layout = new QVBoxLayout(painel);
  layout->addLayout(cabecalho);
  layout->addWidget(barra);
  layout->addWidget(gridFiliais_, 1);

  // The header shows the account number under "Conta:".
  DefinirContaFilial(cdsCadastro());
  dsCadastro().Vincular(edCodigo_, QStringLiteral("COD_CO"));
  dsCadastro().Vincular(edBanco_, QStringLiteral("BANCO_CO"));
  dsCadastro().Vincular(edDescricao_, QStringLiteral("DESCRICAO_CO"));
  dsCadastro().Vincular(edConta_, QStringLiteral("CONTA_CO"));
  // Every move of cdsCadastro reloads the links. The destructor clears this handler before the
  // members go.
  cdsCadastro().AfterScroll = [this](TVTClientDataSet&) { cdsCadastroAfterOpen(); };
  KeyField = QStringLiteral("COD_CO");
  FormCreate();
}

TfrmContasFilial::~TfrmContasFilial() {
  // Cleared first so that no scroll during teardown calls back into a form that is being
  // destroyed. The grid then lets go of the dataset it points to.
  cdsCadastro().AfterScroll = nullptr;
  gridFiliais_->SetDataSet(nullptr);
}

void TfrmContasFilial::Executar(void (TfrmContasFilial::*operacao)()) {
  ExecutarMostrandoErro(TituloPadrao(TTipoMensagem::Erro), [this, operacao] { (this->*operacao)(); });
}

int TfrmContasFilial::Mostrar(QDialog& dialogo) {
  // When ExecutarDialogo is set, it answers the dialog without a modal loop. Otherwise exec()
  // blocks until the dialog closes.
  return ExecutarDialogo ? ExecutarDialogo(dialogo) : dialogo.exec();
}

void TfrmContasFilial::btPesquisarClick() {
  {
    TfrmPesquisaConta pesquisa(conexao_, this);
    if (Mostrar(pesquisa) == QDialog::Accepted) {
      const QString codigo = pesquisa.cdsSearch().FieldByName(QStringLiteral("COD_CO")).AsString();
      cdsCadastro().Close();
      // Reopening with the chosen COD_CO fires AfterScroll, which makes the header read-only and
      // reloads the links.
      cdsCadastro().ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsString(codigo);
      cdsCadastro().Open();
    }
  }
  TfrmCadastroPadrao::btPesquisarClick();
}

void TfrmContasFilial::cdsCadastroAfterOpen() {
  // The header is shown, never written back.
  for (int i = 0; i < cdsCadastro().FieldCount(); ++i) cdsCadastro().Fields(i).SetReadOnly(true);
  // The parameter is set between Close and Open, so the reopened query reads the links of the
  // current account.
  cdsFiliaisConta_->Close();
  cdsFiliaisContaBeforeOpen();
  cdsFiliaisConta_->Open();
}

void TfrmContasFilial::cdsFiliaisContaBeforeOpen() {
  // With cdsCadastro closed, or without a COD_CO field, the parameter is set to a null QVariant.
  const TField* codigo = cdsCadastro().Active() ? cdsCadastro().FindField(QStringLiteral("COD_CO")) : nullptr;
  cdsFiliaisConta_->ParamByName(QStringLiteral("INFORME_CODIGO"))
      .SetValue(codigo ? codigo->Value() : QVariant());
}

void TfrmContasFilial::acAdicionarClick() {
  // Without an open link list there is nothing to add to, so the handler returns silently.
  if (!cdsFiliaisConta_->Active()) return;
  const TField& filial = cdsFiliaisConta_->FieldByName(QStringLiteral("FILIAL_CF"));
  QStringList ligadas;
  // Collects the codes of the branches already linked, e.g. "3,7,12" once joined, which the picker
  // leaves out.
  for (int r = 0; r < cdsFiliaisConta_->RecordCount(); ++r)
    ligadas << QString::number(
        VariantAsLargeInt(cdsFiliaisConta_->RowValue(r, filial.Index()), filial.FieldName()));

  QList<QPair<int, QString>> escolhidas;
  {
    TfrmPesquisaFilial picker(conexao_, this);
    picker.FFiliais = ligadas.join(QLatin1Char(','));
    // Searched before it opens: with every branch linked already the search
    // says that it found none, and no empty list is shown.
    picker.btnSearchClick();
    if (picker.cdsSearch().IsEmpty()) return;
    // Cancelling the picker adds nothing.
    if (Mostrar(picker) != QDialog::Accepted) return;
    escolhidas = picker.Selecionadas();
  }
  // Each chosen branch becomes one appended and posted row carrying this account's code. The rows
  // stay pending until Gravar.
  const QVariant conta = cdsCadastro().FieldByName(QStringLiteral("COD_CO")).Value();
  for (const auto& [codigo, nome] : escolhidas) {
    cdsFiliaisConta_->Append();
    cdsFiliaisConta_->FieldByName(QStringLiteral("CONTA_CF")).SetValue(conta);
    cdsFiliaisConta_->FieldByName(QStringLiteral("FILIAL_CF")).SetAsInteger(codigo);
    cdsFiliaisConta_->FieldByName(QStringLiteral("NOME_FI")).SetAsString(nome);
    cdsFiliaisConta_->Post();
  }
}

void TfrmContasFilial::acRemoverClick() {
  // The handler throws instead of returning, so Executar shows the message as an error box.
  if (!cdsFiliaisConta_->Active() || cdsFiliaisConta_->IsEmpty())
    throw EDatabaseError(QStringLiteral("Não existem filiais para remover."));
  if (Mensagens().Perguntar(QStringLiteral("Excluir filial"),
                            QStringLiteral("Deseja excluir a filial selecionada?")))
    cdsFiliaisConta_->Delete();
}

void TfrmContasFilial::btGravarClick() {
  // The base form saves the account first; if that throws, the links are not tried.
  TfrmCadastroPadrao::btGravarClick();
  if (cdsFiliaisConta_->Active()) {
    try {
      cdsFiliaisConta_->ApplyUpdates();
    } catch (...) {
      // The links were not written: back to editing, where "Gravar" tries
      // again and "Desistir" drops them.
      if (cdsCadastro().Active() && !cdsCadastro().IsEmpty()) cdsCadastro().Edit();
      // Rethrown so Executar shows the database's message, and the success box is skipped.
      throw;
    }
  }
  Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Gravar"),
                      QStringLiteral("Conta e filiais vinculadas gravadas."));
}

void TfrmContasFilial::btDesistirClick() {
  TfrmCadastroPadrao::btDesistirClick();
  // The base form cancels first, then the pending link changes are dropped.
  if (cdsFiliaisConta_->Active()) cdsFiliaisConta_->CancelUpdates();
}

#include "moc_uContasFilial.cpp"
