/*
 * Provides the three undo dialogs of the remittance screen and the TfrmEnvio actions that apply
 * them. TfrmPesquisaRemessaBase is a search dialog with shared filters and a typed confirmation
 * word. TfrmPesquisarDuplicatas and TfrmLiberarCancelamentoNF add their own criteria and columns.
 * TfrmCancelarRemessa lists a folder's remittance files and the receivables of the one picked.
 * Each action runs its dialog, rechecks refusals, asks the user, then writes everything in
 * GravarJunto's single transaction under a progress window, and reports through Concluido. A
 * cancel also sets its file aside before the commit and deletes or restores it after.
 */
#include "remittance/uReutilizacaoRemessa.h"

#include <QComboBox>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#ifdef COBRANCA_FALHA_PASSO_PRESO
#include <QThread>
#endif

#include "accounts/ConsultasContas.h"
#include "controls/Feedback.h"
#include "controls/PesquisaConsultas.h"
#include "controls/VTComboEditPesq.h"
#include "controls/VTDBGrid.h"
#include "controls/uPesquisaDialogos.h"
#include "data/DPrinc.h"
#include "data/ErrosBanco.h"
#include "data/FbConnection.h"
#include "data/MapeamentoCaminhos.h"
#include "data/Mensagens.h"
#include "data/OperacaoEmAndamento.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/BoletosAnulados.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/ConsultasRemessa.h"
#include "remittance/ExportacaoRemessa.h"
#include "remittance/RecusasRemessa.h"
#include "remittance/uProgress.h"
#include "remittance/uEnvio.h"

namespace {

// The ticked-row column is shared by the search dialogs, Marcar and Marcadas, and the actions that
// pick rows to write.
const QString kSelecDp = QStringLiteral("SELEC_DP");

TVTDateEdit* Data(const QString& nome, QWidget* pai) {
  auto* d = new TVTDateEdit(pai);
  d->setObjectName(nome);
  return d;
}

QLineEdit* Edit(const QString& nome, QWidget* pai) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  return e;
}

// The confirmation edit: what is typed is upper case.
QLineEdit* EditConfirmacao(QWidget* pai) {
  auto* e = Edit(QStringLiteral("edConf"), pai);
  // textEdited fires only on user edits, not on setText, so upper-casing here does not re-enter.
  // The cursor is put back because setText moves it to the end.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const int pos = e->cursorPosition();
    e->setText(t.toUpper());
    e->setCursorPosition(pos);
  });
  return e;
}

QString DataSql(const TVTDateEdit* e) {
  // An invalid date gives an empty string; the matching criterion is then disabled by
  // PreencherComuns, so the empty parameter is not used for filtering.
  return e->Date().toString(QStringLiteral("dd.MM.yyyy"));
}

// A closed copy of the module's collection accounts (SQL, criteria, key
// fields, connection), made as TdmPrinc::ContasCobranca makes its copies but
// owned by the caller: a dialog that lives for one use leaves nothing behind
// in the module.
std::unique_ptr<TVTClientDataSet> CopiaContasCobranca(TdmPrinc& dm) {
  TVTClientDataSet& fonte = dm.cdsContasCobrancas();
  // The connection is set on the module's dataset before the copy, so the copy is made with it.
  fonte.SetSQLConnection(dm.sqlCon().Database());
  auto copia = std::make_unique<TVTClientDataSet>();
  copia->Assign(fonte);
  copia->SetKeyFields(fonte.KeyFields());
  return copia;
}

}  // namespace

// ---- TfrmPesquisaRemessaBase ----

TfrmPesquisaRemessaBase::TfrmPesquisaRemessaBase(TdmPrinc& dm, const QString& titulo, const QString& palavra,
                                                 const QString& erroPalavra, const QString& rotulo,
                                                 QWidget* parent)
    : TfrmPesquisaBase(dm.sqlCon().Database(), parent),
      dm_(dm),
      palavra_(palavra),
      erroPalavra_(erroPalavra) {
  setWindowTitle(titulo);
  QFrame* painel = panelCriteria();
  grade_ = new QGridLayout(painel);
  EmissIni_ = Data(QStringLiteral("EmissIni"), painel);
  EmissFim_ = Data(QStringLiteral("EmissFim"), painel);
  VenctoIni_ = Data(QStringLiteral("VenctoIni"), painel);
  VenctoFim_ = Data(QStringLiteral("VenctoFim"), painel);
  beCliente_ = Edit(QStringLiteral("beCliente"), painel);
  lblCliente_ = new QLabel(painel);
  cbFilial_ = new QListWidget(painel);
  cbFilial_->setObjectName(QStringLiteral("cbFilial"));
  cbFilial_->setMaximumHeight(60);
  beRemessa_ = Edit(QStringLiteral("beRemessa"), painel);
  edtArqRem_ = Edit(QStringLiteral("edtArqRem"), painel);
  edConf_ = EditConfirmacao(painel);
  grade_->addWidget(new QLabel(QStringLiteral("Emissão:"), painel), 0, 0);
  grade_->addWidget(EmissIni_, 0, 1);
  grade_->addWidget(EmissFim_, 0, 2);
  grade_->addWidget(new QLabel(QStringLiteral("Vencimento:"), painel), 1, 0);
  grade_->addWidget(VenctoIni_, 1, 1);
  grade_->addWidget(VenctoFim_, 1, 2);
  grade_->addWidget(new QLabel(QStringLiteral("Cliente:"), painel), 2, 0);
  grade_->addWidget(beCliente_, 2, 1);
  grade_->addWidget(lblCliente_, 2, 2);
  grade_->addWidget(new QLabel(QStringLiteral("Filiais:"), painel), 3, 0);
  grade_->addWidget(cbFilial_, 3, 1, 1, 2);
  grade_->addWidget(new QLabel(QStringLiteral("Cod. Rem:"), painel), 4, 0);
  grade_->addWidget(beRemessa_, 4, 1);
  grade_->addWidget(new QLabel(QStringLiteral("Arq. Rem:"), painel), 5, 0);
  grade_->addWidget(edtArqRem_, 5, 1);
  auto* rodape = new QHBoxLayout();
  rodape->addWidget(new QLabel(rotulo, painel));
  auto* btTodos = new QPushButton(QStringLiteral("&Todos"), painel);
  auto* btNenhum = new QPushButton(QStringLiteral("&Nenhum"), painel);
  rodape->addWidget(btTodos);
  rodape->addWidget(btNenhum);
  rodape->addWidget(edConf_);
  // The footer takes row 8 across four columns. Rows 6 and 7 are left for the subclasses, which
  // add their number and situation widgets there.
  grade_->addLayout(rodape, 8, 0, 1, 4);
  connect(btTodos, &QPushButton::clicked, this, [this] { btTodosClick(); });
  connect(btNenhum, &QPushButton::clicked, this, [this] { btNenhumClick(); });
  AdicionarBotaoPesquisa(beCliente_, [this] { beClienteButtonClick(); });
  AdicionarBotaoPesquisa(beRemessa_, [this] { beRemessaButtonClick(); });
  // The lookups throw on an unknown code, so leaving the edit runs them through Executar rather
  // than letting the exception reach the signal.
  connect(beCliente_, &QLineEdit::editingFinished, this,
          [this] { Executar([this] { beClienteKeyChanged(); }); });
  connect(beRemessa_, &QLineEdit::editingFinished, this,
          [this] { Executar([this] { beRemessaKeyChanged(); }); });
  gridResults()->SetEditing(true);
  IgnoreColumns() << kSelecDp;
  // Branches are loaded at construction and again by Clear, which also unticks them all.
  CarregarFiliais();
}

void TfrmPesquisaRemessaBase::CarregarFiliais() {
  cbFilial_->clear();
  // Each branch by its code and name; the filter takes the code.
  TVTSQLQuery filiais;
  filiais.SetSQLConnection(dm_.sqlCon().Database());
  DefinirPesquisaFilial(filiais);
  filiais.prepareSQL();
  for (filiais.Open(); !filiais.Eof(); filiais.Next()) {
    const QString codigo = filiais.FieldByName(QStringLiteral("COD_FI")).AsString().trimmed();
    const QString nome = filiais.FieldByName(QStringLiteral("NOME_FI")).AsString().trimmed();
    auto* item =
        new QListWidgetItem(nome.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + nome, cbFilial_);
    item->setData(Qt::UserRole, codigo);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

QString TfrmPesquisaRemessaBase::FiliaisMarcadas() const {
  QStringList marcadas;
  for (int i = 0; i < cbFilial_->count(); ++i)
    if (cbFilial_->item(i)->checkState() == Qt::Checked)
      marcadas << cbFilial_->item(i)->data(Qt::UserRole).toString();
  // Ticked codes are joined with commas, e.g. "01,03". An empty result disables the CODIGO_FILIAL
  // criterion.
  return marcadas.join(QLatin1Char(','));
}

void TfrmPesquisaRemessaBase::beClienteKeyChanged() {
  const QString chave = beCliente_->text().trimmed();
  // A blank client clears the label without querying.
  if (chave.isEmpty()) {
    lblCliente_->clear();
    return;
  }
  const TReferenceList clientes = dm_.Clientes(chave);
  if (clientes.Count() == 0) {
    lblCliente_->clear();
    // Focus goes back to the edit before the throw, so the user corrects the code in place.
    beCliente_->setFocus();
    throw EDatabaseError(QStringLiteral("Não foi encontrado nenhum cliente com esse código."));
  }
  // When several clients match the key, the first one's display text is shown.
  lblCliente_->setText(clientes.Items(0).Display);
}

void TfrmPesquisaRemessaBase::beRemessaKeyChanged() {
  const QString chave = beRemessa_->text().trimmed();
  // A blank remittance code is accepted without a lookup.
  if (chave.isEmpty()) return;
  if (dm_.Remessas(chave).Count() == 0) {
    beRemessa_->setFocus();
    throw EDatabaseError(QStringLiteral("Não foi encontrado nenhuma remessa com esse código."));
  }
}

void TfrmPesquisaRemessaBase::FillParams() {
  // Date fields are validated before any criterion is set; subclasses call this first in their own
  // FillParams.
  ValidarDatasDoFiltro({{EmissIni_, "Emissão Inicial"},
                        {EmissFim_, "Emissão Final"},
                        {VenctoIni_, "Vencimento Inicial"},
                        {VenctoFim_, "Vencimento Final"}});
}

void TfrmPesquisaRemessaBase::beClienteButtonClick() {
  TConsultasPesquisaPrinc consultas(dm_);
  TfrmPesquisarClientes pesquisa(consultas, this);
  // A cancelled search leaves the client edit and label as they were.
  if (pesquisa.exec() != QDialog::Accepted) return;
  beCliente_->setText(pesquisa.cdsSearch().FieldByName(QStringLiteral("COD_CL")).AsString().trimmed());
  lblCliente_->setText(pesquisa.cdsSearch().FieldByName(QStringLiteral("NOME_CL")).AsString());
}

void TfrmPesquisaRemessaBase::beRemessaButtonClick() {
  TConsultasPesquisaPrinc consultas(dm_);
  TfrmPesquisarRemessas pesquisa(consultas, this);
  if (pesquisa.exec() != QDialog::Accepted) return;
  beRemessa_->setText(pesquisa.cdsSearch().FieldByName(QStringLiteral("COD_RC")).AsString().trimmed());
}

void TfrmPesquisaRemessaBase::btnClearClick() {
  TfrmPesquisaBase::btnClearClick();
  // Reloading the branches unticks every branch.
  CarregarFiliais();
  beCliente_->clear();
  lblCliente_->clear();
  beRemessa_->clear();
  // Invalid dates empty the edits, which disables both date criteria on the next search.
  for (TVTDateEdit* d : {EmissIni_, EmissFim_, VenctoIni_, VenctoFim_}) d->SetDate(QDate());
}

void TfrmPesquisaRemessaBase::Marcar(bool valor) {
  TVTClientDataSet& ds = cdsSearch();
  if (!ds.Active() || ds.IsEmpty()) return;
  // The current record is remembered and restored after the loop. Repaints are held off so the
  // grid does not redraw once per record.
  const int posicao = ds.RecNo();
  gridResults()->setUpdatesEnabled(false);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    // Each row is edited and posted on its own, so a failing post leaves the rows before it
    // already changed.
    ds.Edit();
    ds.FieldByName(kSelecDp).SetAsBoolean(valor);
    ds.Post();
  }
  ds.SetRecNo(posicao);
  gridResults()->setUpdatesEnabled(true);
}

int TfrmPesquisaRemessaBase::Marcadas() const {
  // Rows are read by index, so counting does not move the cursor, unlike Marcar.
  TVTClientDataSet& ds = const_cast<TfrmPesquisaRemessaBase*>(this)->cdsSearch();
  if (!ds.Active()) return 0;
  const int selec = ds.FieldByName(kSelecDp).Index();
  int n = 0;
  for (int i = 0; i < ds.RecordCount(); ++i) n += ds.RowValue(i, selec).toBool() ? 1 : 0;
  return n;
}

void TfrmPesquisaRemessaBase::PreencherComuns(TVTSQLQuery& q) {
  const QString filiais = FiliaisMarcadas();
  // Subclasses call this first and then override criteria, as the NF release does when it turns
  // this one off again.
  q.Criterion(QStringLiteral("NOSSO_NUMERO_NULO"))->SetEnabled(true);
  q.Criterion(QStringLiteral("CODIGO_FILIAL"))->SetEnabled(!filiais.isEmpty());
  q.Criterion(QStringLiteral("CODIGO_REMESSA"))->SetEnabled(!beRemessa_->text().trimmed().isEmpty());
  q.Criterion(QStringLiteral("CODIGO_CLIENTE"))->SetEnabled(!beCliente_->text().trimmed().isEmpty());
  // A date range applies only with both ends valid; one end alone is ignored.
  q.Criterion(QStringLiteral("DATA_EMISSAO"))
      ->SetEnabled(EmissIni_->Date().isValid() && EmissFim_->Date().isValid());
  q.Criterion(QStringLiteral("DATA_VENCIMENTO"))
      ->SetEnabled(VenctoIni_->Date().isValid() && VenctoFim_->Date().isValid());
  // The file name filter is not trimmed, unlike the remittance and client codes.
  q.Criterion(QStringLiteral("REMESSA_DP"))->SetEnabled(!edtArqRem_->text().isEmpty());
  // Every parameter is set whether or not its criterion is enabled.
  q.SetStringParam(QStringLiteral("FILIAIS"), filiais);
  q.SetStringParam(QStringLiteral("COD_RC"), beRemessa_->text().trimmed());
  q.SetStringParam(QStringLiteral("CLIENTE_DP"), beCliente_->text().trimmed());
  q.SetStringParam(QStringLiteral("EMISSINI"), DataSql(EmissIni_));
  q.SetStringParam(QStringLiteral("EMISSFIM"), DataSql(EmissFim_));
  q.SetStringParam(QStringLiteral("VENCINI"), DataSql(VenctoIni_));
  q.SetStringParam(QStringLiteral("VENCFIM"), DataSql(VenctoFim_));
  q.SetStringParam(QStringLiteral("REMESSA_DP"), edtArqRem_->text());
}

void TfrmPesquisaRemessaBase::btnOKClick() {
  // The typed text is compared exactly after upper-casing, so the word passed in must itself be
  // upper case.
  if (edConf_->text().toUpper() != palavra_) {
    Mensagens().Mostrar(TTipoMensagem::Erro, windowTitle(), erroPalavra_);
    return;
  }
  // The hook may stop the confirmation, and then the typed word stays in the edit.
  if (!AntesDeConfirmar()) return;
  edConf_->clear();
  TfrmPesquisaBase::btnOKClick();
}

// ---- TfrmPesquisarDuplicatas ----

TfrmPesquisarDuplicatas::TfrmPesquisarDuplicatas(TdmPrinc& dm, QWidget* parent)
    : TfrmPesquisaRemessaBase(
          dm, QStringLiteral("Reutilizar duplicatas"), QStringLiteral("REUTILIZAR"),
          QStringLiteral("Digite REUTILIZAR para confirmar a reutilização das duplicatas."),
          QStringLiteral("Digite REUTILIZAR e clique no botão para reutilizar as duplicatas."), parent) {
  setObjectName(QStringLiteral("frmPesquisarDuplicatas"));
  // The search query is defined before the criteria are toggled in FillParams, which looks them up
  // by name.
  remessa::DefinirPesquisaReutilizacao(sqlSearch());
  edtNumDupIni_ = Edit(QStringLiteral("edtNumDupIni"), panelCriteria());
  edtNumDupFim_ = Edit(QStringLiteral("edtNumDupFim"), panelCriteria());
  chkAlterarSituacao_ = new QCheckBox(QStringLiteral("Alterar Situação das Duplicatas"), panelCriteria());
  chkAlterarSituacao_->setObjectName(QStringLiteral("chkAlterarSituacao"));
  grade_->addWidget(new QLabel(QStringLiteral("Número:"), panelCriteria()), 6, 0);
  grade_->addWidget(edtNumDupIni_, 6, 1);
  grade_->addWidget(new QLabel(QStringLiteral("até"), panelCriteria()), 6, 2);
  grade_->addWidget(edtNumDupFim_, 6, 3);
  grade_->addWidget(chkAlterarSituacao_, 7, 0, 1, 3);
  connect(edtNumDupIni_, &QLineEdit::editingFinished, this, [this] { edtNumDupIniExit(); });
  SetColunas({{kSelecDp, QStringLiteral(" ")},
              {QStringLiteral("FILIAL_DP"), QStringLiteral("Filial")},
              {QStringLiteral("NUM_DP"), QStringLiteral("Número")},
              {QStringLiteral("ORD_DP"), QStringLiteral("Ordem")},
              {QStringLiteral("NOME_CL"), QStringLiteral("Cliente")},
              {QStringLiteral("EMISSAO_DP"), QStringLiteral("Emissão")},
              {QStringLiteral("VENCTO_DP"), QStringLiteral("Vencimento")},
              {QStringLiteral("REMESSA_DP"), QStringLiteral("Arq. Remessa")},
              {QStringLiteral("VALOR_DP"), QStringLiteral("Valor")},
              {QStringLiteral("REMESSA_COBRANCA_RD"), QStringLiteral("Cod. Remessa")}});
}

void TfrmPesquisarDuplicatas::FillParams() {
  TfrmPesquisaRemessaBase::FillParams();
  const bool emissao = EmissIni()->Date().isValid() && EmissFim()->Date().isValid();
  const bool vencimento = VenctoIni()->Date().isValid() && VenctoFim()->Date().isValid();
  // At least one narrowing filter is required: remittance code, a full emission or due range, file
  // name or starting number. A client or branch alone is not enough.
  if (beRemessa()->text().trimmed().isEmpty() && !emissao && !vencimento && edtArqRem()->text().isEmpty() &&
      edtNumDupIni_->text().isEmpty()) {
    // The break between the listed filters is "\n\r".
    const QString quebra = QStringLiteral("\n\r");
    throw EDatabaseError(
        QStringLiteral("É necessário informar um dos filtros abaixo para continuar:") + quebra +
        QStringLiteral("- Código da Remessa") + quebra + QStringLiteral("- Arquivo de Remessa") + quebra +
        QStringLiteral("- Número da duplicata") + quebra + QStringLiteral("- Data de Emissão") + quebra +
        QStringLiteral("- Data de Vencimento"));
  }
  TVTSQLQuery& q = sqlSearch();
  PreencherComuns(q);
  q.Criterion(QStringLiteral("NUMERO_DUPLICATA"))
      ->SetEnabled(!edtNumDupIni_->text().isEmpty() && !edtNumDupFim_->text().isEmpty());
  q.Criterion(QStringLiteral("SITUACAO"))->SetEnabled(false);
  // SITUACAO is turned off and SITUACAO_MASTER and ACAO_COBRANCA turned on after PreencherComuns,
  // so these settings win over the shared ones.
  q.Criterion(QStringLiteral("SITUACAO_MASTER"))->SetEnabled(true);
  q.Criterion(QStringLiteral("ACAO_COBRANCA"))->SetEnabled(true);
  q.SetStringParam(QStringLiteral("NUM_DP_INI"), edtNumDupIni_->text());
  q.SetStringParam(QStringLiteral("NUM_DP_FIM"), edtNumDupFim_->text());
  // The SQL is prepared last, after every criterion and parameter is in place.
  q.prepareSQL();
}

void TfrmPesquisarDuplicatas::btnClearClick() {
  TfrmPesquisaRemessaBase::btnClearClick();
  edtNumDupIni_->clear();
  edtNumDupFim_->clear();
}

bool TfrmPesquisarDuplicatas::AntesDeConfirmar() {
  // The choice is cleared first so an earlier OK's situation does not carry over. Declining the
  // situation dialog still confirms, with no situation change.
  FSituacaoAlterar.clear();
  if (chkAlterarSituacao_->isChecked()) {
    const std::optional<QString> sit = EscolherSituacao(dm_.cdsSit(), this, ExecutarSituacao);
    if (sit) FSituacaoAlterar = *sit;
  }
  return true;
}

// ---- TfrmLiberarCancelamentoNF ----

TfrmLiberarCancelamentoNF::TfrmLiberarCancelamentoNF(TdmPrinc& dm, QWidget* parent)
    : TfrmPesquisaRemessaBase(dm, QStringLiteral("Liberar Cancelamento de Nota Fiscal"),
                              QStringLiteral("LIBERAR"),
                              QStringLiteral("Digite LIBERAR para confirmar a liberação das notas."),
                              QStringLiteral("Digite LIBERAR e clique no botão para liberar as notas para "
                                             "cancelamento:"),
                              parent) {
  setObjectName(QStringLiteral("frmLiberarCancelamentoNF"));
  remessa::DefinirPesquisaLiberacao(sqlSearch());
  edtNumDup_ = Edit(QStringLiteral("edtNumDup"), panelCriteria());
  grade_->addWidget(new QLabel(QStringLiteral("Número:"), panelCriteria()), 6, 0);
  grade_->addWidget(edtNumDup_, 6, 1);
  SetColunas({{kSelecDp, QStringLiteral(" ")},
              {QStringLiteral("FILIAL_DP"), QStringLiteral("Filial")},
              {QStringLiteral("NUM_DP"), QStringLiteral("Número")},
              {QStringLiteral("ORD_DP"), QStringLiteral("Ordem")},
              {QStringLiteral("NOME_CL"), QStringLiteral("Cliente")},
              {QStringLiteral("EMISSAO_DP"), QStringLiteral("Emissão")},
              {QStringLiteral("VENCTO_DP"), QStringLiteral("Vencimento")},
              {QStringLiteral("REMESSA_DP"), QStringLiteral("Arq.Remessa")},
              {QStringLiteral("VALOR_DP"), QStringLiteral("Valor")}});
}

void TfrmLiberarCancelamentoNF::FillParams() {
  TfrmPesquisaRemessaBase::FillParams();
  TVTSQLQuery& q = sqlSearch();
  PreencherComuns(q);
  // This overrides the NOSSO_NUMERO_NULO criterion that PreencherComuns has just enabled.
  q.Criterion(QStringLiteral("NOSSO_NUMERO_NULO"))->SetEnabled(false);
  // Here a single number filters, unlike the reuse dialog's range.
  q.Criterion(QStringLiteral("NUMERO_DUPLICATA"))->SetEnabled(!edtNumDup_->text().isEmpty());
  q.Criterion(QStringLiteral("SITUACAO"))->SetEnabled(false);
  q.Criterion(QStringLiteral("SITUACAO_MASTER"))->SetEnabled(false);
  q.Criterion(QStringLiteral("DUPLICATAS_NOTNULL"))->SetEnabled(true);
  q.SetStringParam(QStringLiteral("NUM_DP"), edtNumDup_->text());
  q.prepareSQL();
}

void TfrmLiberarCancelamentoNF::btnClearClick() {
  TfrmPesquisaRemessaBase::btnClearClick();
  edtNumDup_->clear();
}

// ---- TfrmCancelarRemessa ----

TfrmCancelarRemessa::TfrmCancelarRemessa(TdmPrinc& dm, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      FcdsContasCobrancas(CopiaContasCobranca(dm)),
      cdsFiles_(std::make_unique<TVTClientDataSet>()),
      cdsSearch_(std::make_unique<TVTClientDataSet>()) {
  setObjectName(QStringLiteral("frmCancelarRemessa"));
  setWindowTitle(QStringLiteral("Cancelar Remessa"));
  setModal(true);
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout();
  cbContaCobranca_ = new QComboBox(this);
  cbContaCobranca_->setObjectName(QStringLiteral("cbContaCobranca"));
  cbContaCobranca_->setPlaceholderText(QStringLiteral("Selecione uma conta de cobrança"));
  DataIni_ = Data(QStringLiteral("DataIni"), this);
  DataFim_ = Data(QStringLiteral("DataFim"), this);
  auto* btnSearch = new QPushButton(QStringLiteral("&Procurar"), this);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  topo->addWidget(cbContaCobranca_, 1);
  topo->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this));
  topo->addWidget(DataIni_);
  topo->addWidget(new QLabel(QStringLiteral("Final:"), this));
  topo->addWidget(DataFim_);
  topo->addWidget(btnSearch);
  raiz->addLayout(topo);
  dbgArquivos_ = new TVTDBGrid(this);
  dbgArquivos_->setObjectName(QStringLiteral("dbgArquivos"));
  gridResults_ = new TVTDBGrid(this);
  gridResults_->setObjectName(QStringLiteral("gridResults"));
  auto* meio = new QHBoxLayout();
  meio->addWidget(dbgArquivos_, 1);
  meio->addWidget(gridResults_, 2);
  raiz->addLayout(meio, 1);
  lblOutraRemessa_ = new QLabel(this);
  lblOutraRemessa_->setObjectName(QStringLiteral("lblOutraRemessa"));
  lblOutraRemessa_->setWordWrap(true);
  lblOutraRemessa_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  raiz->addWidget(lblOutraRemessa_);
  auto* base = new QHBoxLayout();
  lblRecords_ = new QLabel(QStringLiteral("0"), this);
  base->addWidget(new QLabel(QStringLiteral("Nº de Registros:"), this));
  base->addWidget(lblRecords_);
  base->addWidget(
      new QLabel(QStringLiteral("Digite CANCELAR e clique no botão para cancelar a remessa"), this));
  edConf_ = EditConfirmacao(this);
  // Room for the whole word, whatever the row beside it asks.
  edConf_->setMinimumWidth(edConf_->fontMetrics().horizontalAdvance(QStringLiteral("CANCELAR")) * 3 / 2 + 16);
  base->addWidget(edConf_);
  chkAlterarSituacao_ = new QCheckBox(QStringLiteral("Alterar Situação das Duplicatas"), this);
  chkAlterarSituacao_->setObjectName(QStringLiteral("chkAlterarSituacao"));
  base->addWidget(chkAlterarSituacao_);
  auto* btnOK = new QPushButton(QStringLiteral("&OK"), this);
  auto* btnClose = new QPushButton(QStringLiteral("&Fechar"), this);
  base->addWidget(btnOK);
  base->addWidget(btnClose);
  raiz->addLayout(base);

  // FormCreate: the module's account list, active accounts only.
  FcdsContasCobrancas->Criterion(QStringLiteral("CONTA_FILIAL"))->SetEnabled(false);
  FcdsContasCobrancas->Criterion(QStringLiteral("ATIVO"))->SetEnabled(true);
  FcdsContasCobrancas->PrepareSQL();
  FcdsContasCobrancas->Open();
  // Each item shows NOME_CC and carries COD_CC as its data, which ContaSelecionada reads back.
  for (int i = 0; i < FcdsContasCobrancas->RecordCount(); ++i)
    cbContaCobranca_->addItem(
        FcdsContasCobrancas->RowValue(i, FcdsContasCobrancas->FieldByName(QStringLiteral("NOME_CC")).Index())
            .toString(),
        FcdsContasCobrancas->RowValue(i, FcdsContasCobrancas->FieldByName(QStringLiteral("COD_CC")).Index()));
  // No account is preselected, so the placeholder shows until the user picks one.
  cbContaCobranca_->setCurrentIndex(-1);

  // The file list is an in-memory dataset rebuilt from arquivos_ by PreencherArquivos, with one
  // row per file name and modification time.
  cdsFiles_->SetProviderName(QStringLiteral("memoria"));
  cdsFiles_->AddFieldDef(QStringLiteral("Nome"), TFieldType::ftString, 250);
  cdsFiles_->AddFieldDef(QStringLiteral("Data"), TFieldType::ftTimeStamp);
  cdsFiles_->CreateDataSet();
  dbgArquivos_->SetDataSet(cdsFiles_.get());
  // Every move in the file list reloads that file's receivables. Errors are shown in a message
  // instead of leaving the scroll handler.
  cdsFiles_->AfterScroll = [this](TVTClientDataSet&) {
    ExecutarMostrandoErro(windowTitle(), [this] { BuscaDuplicatas(); });
  };

  cdsSearch_->SetSQLConnection(dm.sqlCon().Database());
  remessa::DefinirPesquisaCancelamento(cdsSearch_->InternalQuery());
  // The dataset is marked loaded only after its query has been defined.
  cdsSearch_->Loaded();

  connect(cbContaCobranca_, &QComboBox::activated, this, [this] { cbContaCobrancaChange(); });
  connect(btnSearch, &QPushButton::clicked, this,
          [this] { ExecutarMostrandoErro(windowTitle(), [this] { btnSearchClick(); }); });
  connect(btnOK, &QPushButton::clicked, this,
          [this] { ExecutarMostrandoErro(windowTitle(), [this] { btnOKClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  // Column 0 sorts by name and any other column by date.
  connect(dbgArquivos_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    dbgArquivosTitleClick(coluna == 0 ? QStringLiteral("Nome") : QStringLiteral("Data"));
  });
  // The index is mapped through the grid's proxy so a sorted view still reads the right row. Rows
  // whose VALIDA_DP is false are drawn in red.
  gridResults_->OnDrawColumnCell = [this](QStyleOptionViewItem& option, const QModelIndex& index) {
    const int linha = gridResults_->Proxy()->mapToSource(index).row();
    TVTClientDataSet& ds = *cdsSearch_;
    if (ds.Active() && !ds.RowValue(linha, ds.FieldByName(QStringLiteral("VALIDA_DP")).Index()).toBool())
      option.palette.setColor(QPalette::Text, Qt::red);
  };
}

TfrmCancelarRemessa::~TfrmCancelarRemessa() {
  // The grids are detached here because the datasets are members destroyed before the base dialog
  // deletes its child grids.
  dbgArquivos_->SetDataSet(nullptr);
  gridResults_->SetDataSet(nullptr);
}

QString TfrmCancelarRemessa::ContaSelecionada() const {
  const QVariant v = cbContaCobranca_->currentData();
  // With no account chosen the result is empty, which toInt reads as 0.
  return v.isValid() ? v.toString() : QString();
}

void TfrmCancelarRemessa::cbContaCobrancaChange() {
  // A new account drops the file list, the results and the warning, since they came from the
  // previous account's folder.
  arquivos_.clear();
  PreencherArquivos();
  if (cdsSearch_->Active()) cdsSearch_->Close();
  gridResults_->SetDataSet(nullptr);
  FRecords = 0;
  lblRecords_->setText(QStringLiteral("0"));
  lblOutraRemessa_->clear();
}

void TfrmCancelarRemessa::btnSearchClick() {
  const QString conta = ContaSelecionada();
  // The code must be positive and found in the account list. That row's REMESSA_CO, mapped by
  // CaminhoLocal, is the folder searched.
  if (conta.toInt() > 0 && FcdsContasCobrancas->Locate(QStringLiteral("COD_CC"), {QVariant(conta.toInt())})) {
    CarregaArquivosDiretorio(CaminhoLocal(FcdsContasCobrancas->FieldByName(QStringLiteral("REMESSA_CO")).AsString()));
  } else {
    Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Cancelar Remessa"),
                        QStringLiteral("É necessário informar uma conta de cobrança para a pesquisa."));
    cbContaCobranca_->setFocus();
    arquivos_.clear();
    PreencherArquivos();
  }
  // PreencherArquivos restores the scroll handler only after positioning, so the first file's
  // receivables are loaded here explicitly.
  if (!arquivos_.empty()) {
    cdsFiles_->First();
    BuscaDuplicatas();
  } else if (cdsSearch_->Active()) {
    cdsSearch_->Close();
    gridResults_->SetDataSet(nullptr);
  }
}

void TfrmCancelarRemessa::CarregaArquivosDiretorio(const QString& pasta) {
  const QDate ini = DataDoFiltro(DataIni_, QStringLiteral("Data Inicial"));
  const QDate fim = DataDoFiltro(DataFim_, QStringLiteral("Data Final"));
  arquivos_.clear();
  const QDateTime limiteIni = ini.isValid() ? QDateTime(ini, QTime(0, 0)) : QDateTime();
  const QDateTime limiteFim = fim.isValid() ? QDateTime(fim, QTime(23, 59, 0)) : QDateTime();
  // Several accounts may share a folder: only the files named as a
  // remittance of the chosen account are its own to cancel.
  const QSet<QString> daConta = remessa::NomesDasRemessasDaConta(dm_.sqlCon().Database(), ContaSelecionada().toInt());
  // The last four characters, the extension, are dropped before matching the account's remittance
  // names: "CB01.rem" is looked up as "CB01".
  const auto daOutraConta = [&daConta](const QString& nome) { return !daConta.contains(nome.left(nome.size() - 4)); };
  const QFileInfoList entradas = QDir(pasta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  for (const QFileInfo& f : entradas) {
    if (f.isHidden()) continue;
    const QString ext = f.suffix().toLower();
    // Only .rem and .txt files are listed, in any letter case, and hidden files are skipped.
    if (ext != QLatin1String("rem") && ext != QLatin1String("txt")) continue;
    if (daOutraConta(f.fileName())) continue;
    const QDateTime data = f.lastModified();
    // Each end of the date range is checked only when that end was given, so a missing end leaves
    // that side open.
    if (limiteIni.isValid() && data < limiteIni) continue;
    if (limiteFim.isValid() && data > limiteFim) continue;
    arquivos_.push_back({f.fileName(), data});
  }
  // A remittance whose file was lost between its commit and its publish is
  // cancelled here too, without a file: its mark names it.
  const QString conta = FcdsContasCobrancas->Active() && !FcdsContasCobrancas->IsEmpty()
                            ? FcdsContasCobrancas->FieldByName(QStringLiteral("CONTA_CC")).AsString().trimmed()
                            : QString();
  // The bank account number comes from the account-list row located by btnSearchClick. Lost files
  // pass the same extension, account and date filters as the folder's files.
  for (const remessa::TArquivoPerdido& p : remessa::ArquivosPerdidos(pasta, conta)) {
    const QString ext = QFileInfo(p.Final).suffix().toLower();
    if (ext != QLatin1String("rem") && ext != QLatin1String("txt")) continue;
    if (daOutraConta(p.Final)) continue;
    // A lost file whose name is already listed from the folder is not added twice.
    if (std::any_of(arquivos_.cbegin(), arquivos_.cend(), [&p](const Arquivo& a) { return a.Nome == p.Final; }))
      continue;
    if (limiteIni.isValid() && p.Data < limiteIni) continue;
    if (limiteFim.isValid() && p.Data > limiteFim) continue;
    arquivos_.push_back({p.Final, p.Data});
  }
  PreencherArquivos();
}

void TfrmCancelarRemessa::PreencherArquivos() {
  // indice_ holds "idx", the field and "A" or "D". When it is empty, the sort is by date,
  // ascending.
  const bool nome = indice_.startsWith(QLatin1String("idxNome"));
  const bool desc = indice_.endsWith(QLatin1Char('D'));
  // The sort is stable, so files with equal keys keep their previous relative order.
  std::stable_sort(arquivos_.begin(), arquivos_.end(), [nome, desc](const Arquivo& a, const Arquivo& b) {
    const bool menor = nome ? a.Nome < b.Nome : a.Data < b.Data;
    const bool maior = nome ? b.Nome < a.Nome : b.Data < a.Data;
    return desc ? maior : menor;
  });
  // The file that was current stays current, as when an index changes.
  const QString atual = cdsFiles_->Active() && !cdsFiles_->IsEmpty()
                            ? cdsFiles_->FieldByName(QStringLiteral("Nome")).AsString()
                            : QString();
  // The scroll handler is detached during the rebuild so Close, Append and Locate do not reload
  // receivables once per row; it is restored at the end.
  const auto scroll = std::move(cdsFiles_->AfterScroll);
  cdsFiles_->AfterScroll = nullptr;
  cdsFiles_->Close();
  cdsFiles_->CreateDataSet();
  for (const Arquivo& a : arquivos_) {
    cdsFiles_->Append();
    cdsFiles_->FieldByName(QStringLiteral("Nome")).SetAsString(a.Nome);
    cdsFiles_->FieldByName(QStringLiteral("Data")).SetAsDateTime(a.Data);
    cdsFiles_->Post();
  }
  cdsFiles_->First();
  // The file current before the rebuild is found again by name; if it is gone, the first file
  // stays current.
  if (!atual.isEmpty()) cdsFiles_->Locate(QStringLiteral("Nome"), {atual});
  cdsFiles_->AfterScroll = scroll;
}

void TfrmCancelarRemessa::dbgArquivosTitleClick(const QString& campo) {
  const QString asc = QStringLiteral("idx") + campo + QLatin1Char('A');
  // The first click on a column sorts ascending and the next on the same column descending:
  // "idxNomeA" becomes "idxNomeD", while a click on Data starts at "idxDataA".
  indice_ = indice_ == asc ? QStringLiteral("idx") + campo + QLatin1Char('D') : asc;
  PreencherArquivos();
}

void TfrmCancelarRemessa::BuscaDuplicatas() {
  TVTClientDataSet& ds = *cdsSearch_;
  if (ds.Active()) ds.Close();
  lblOutraRemessa_->clear();
  // With no files the results stay closed and the warning empty.
  if (cdsFiles_->IsEmpty()) return;
  const QString nome = cdsFiles_->FieldByName(QStringLiteral("Nome")).AsString();
  // The remittance name is the file name without its four-character extension, filtered to the
  // chosen account.
  ds.SetStringParam(QStringLiteral("REMESSA_RC"), nome.left(nome.size() - 4));
  ds.SetStringParam(QStringLiteral("CONTA_COBRANCA_RC"), ContaSelecionada());
  ds.PrepareSQL();
  ds.Open();
  // The validity of each row, for the drawing and the OK.
  ds.FieldByName(QStringLiteral("VALIDA_DP"));
  // What holds each receivable, as the cancel itself will ask it.
  QList<remessa::TLiberacaoDuplicata> itens;
  // A first pass collects every receivable. A second writes each row's situation from the refusals
  // found for all of them.
  for (ds.First(); !ds.Eof(); ds.Next())
    itens.append({ds.FieldByName(QStringLiteral("ID_DP")).AsInteger(),
                  ds.FieldByName(QStringLiteral("COD_RC")).AsInteger(), remessa::DocumentoDuplicata(ds)});
  // The refusals are kept for btnOKClick, which reports them without querying again.
  recusas_ = remessa::RecusasDesfazer(dm_.sqlCon().Database(), remessa::TDesfazer::Cancelar, itens);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString texto =
        remessa::SituacaoNoCancelamento(recusas_, ds.FieldByName(QStringLiteral("ID_DP")).AsInteger());
    ds.Edit();
    // Only the text "Válida" marks a row as valid; any other situation draws it red.
    ds.FieldByName(QStringLiteral("VALIDA_DP")).SetAsBoolean(texto == QLatin1String("Válida"));
    ds.FieldByName(QStringLiteral("SITUACAO")).SetAsString(texto);
    ds.Post();
  }
  // The cursor goes back to the first row before the grid is bound.
  ds.First();
  gridResults_->SetDataSet(&ds, {{QStringLiteral("FILIAL_DP"), QStringLiteral("Filial")},
                                 {QStringLiteral("NUM_DP"), QStringLiteral("Número")},
                                 {QStringLiteral("ORD_DP"), QStringLiteral("Ordem")},
                                 {QStringLiteral("NOME_CL"), QStringLiteral("Cliente")},
                                 {QStringLiteral("EMISSAO_DP"), QStringLiteral("Emissão")},
                                 {QStringLiteral("VENCTO_DP"), QStringLiteral("Vencimento")},
                                 {QStringLiteral("VALOR_DP"), QStringLiteral("Valor")},
                                 {QStringLiteral("SITUACAO"), QStringLiteral("Status")}});
  FRecords = ds.RecordCount();
  lblRecords_->setText(QString::number(FRecords));
  // Two collection accounts of one bank account share its folder and may
  // reach the same name: the clerk must know that the file may be the
  // other one's.
  if (!ds.IsEmpty()) {
    const QString outra = remessa::OutraRemessaDoNome(
        dm_.sqlCon().Database(),
        ds.RowValue(ds.RecordCount() - 1, ds.FieldByName(QStringLiteral("COD_RC")).Index()).toInt());
    if (!outra.isEmpty())
      lblOutraRemessa_->setText(QStringLiteral("Atenção: a %1 tem o mesmo nome. O arquivo da pasta só será "
                                               "excluído se for desta remessa.")
                                    .arg(outra));
  }
}

void TfrmCancelarRemessa::btnOKClick() {
  TVTClientDataSet& ds = *cdsSearch_;
  // No file picked throws an error. A file with no receivables only warns and keeps the dialog
  // open.
  if (!ds.Active())
    throw EDatabaseError(
        QStringLiteral("É necessário selecionar um dos arquivos de remessa para o cancelamento."));
  if (ds.IsEmpty()) {
    Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Cancelar Remessa"),
                        QStringLiteral("Não existem duplicatas vinculadas a esta remessa nesta conta."));
    return;
  }
  // Any refusal found when the file was loaded blocks the confirmation.
  if (const QString recusa = remessa::TextoDasRecusas(remessa::TDesfazer::Cancelar, recusas_, true);
      !recusa.isEmpty())
    throw EDatabaseError(recusa);
  FcdsContasCobrancas->Locate(QStringLiteral("COD_CC"), {QVariant(ContaSelecionada().toInt())});
  // The path joins the chosen account's mapped folder with the current file name; the action
  // decides from it whether the file is the remittance's own.
  FArquivoSelecionado = QDir(CaminhoLocal(FcdsContasCobrancas->FieldByName(QStringLiteral("REMESSA_CO")).AsString()))
                            .filePath(cdsFiles_->FieldByName(QStringLiteral("Nome")).AsString());
  FIDRemessa = ds.RowValue(ds.RecordCount() - 1, ds.FieldByName(QStringLiteral("COD_RC")).Index()).toInt();
  // The situation is cleared before the word check, so a failed attempt leaves no choice behind.
  FSituacaoAlterar.clear();
  // A wrong word returns without accepting; the path and code stored above are simply overwritten
  // on the next try.
  if (edConf_->text().toUpper() != QLatin1String("CANCELAR")) {
    Mensagens().Mostrar(TTipoMensagem::Erro, windowTitle(),
                        QStringLiteral("Digite CANCELAR para confirmar o cancelamento da remessa."));
    return;
  }
  if (chkAlterarSituacao_->isChecked()) {
    const std::optional<QString> sit = EscolherSituacao(dm_.cdsSit(), this, ExecutarSituacao);
    if (sit) FSituacaoAlterar = *sit;
  }
  edConf_->clear();
  // The dialog only accepts; btCancelarClick does the writes from FIDRemessa, FArquivoSelecionado
  // and FSituacaoAlterar.
  accept();
}

// ---- The screen's three actions ----

namespace {

// The old values of a reused receivable, from the dialog's current row.
TReutilizacao DadosReutilizacao(const TVTClientDataSet& ds) {
  TReutilizacao r;
  r.ID = ds.FieldByName(QStringLiteral("ID_DP")).AsInteger();
  r.NossoNumero = ds.FieldByName(QStringLiteral("NUMDUPBANCO_DP")).AsString();
  r.Situacao = ds.FieldByName(QStringLiteral("SITUACAO_RD")).AsString();
  const TField& rem = ds.FieldByName(QStringLiteral("REMESSA_COBRANCA_RD"));
  // A null remittance link is read as 0.
  r.RemessaCobranca = rem.IsNull() ? 0 : rem.AsInteger();
  r.TpCobranca = ds.FieldByName(QStringLiteral("TPCOBRANCA_DP")).AsString();
  r.ArqRemessa = ds.FieldByName(QStringLiteral("REMESSA_DP")).AsString();
  r.Documento = remessa::DocumentoDuplicata(ds);
  return r;
}

// The receivables a cancel (every row) or a reuse (the ticked rows) frees,
// each with its remittance.
QList<remessa::TLiberacaoDuplicata> Liberacoes(TVTClientDataSet& ds, bool soMarcadas) {
  // The loop moves the cursor and leaves it past the last row; rows whose ID is not positive are
  // skipped.
  QList<remessa::TLiberacaoDuplicata> itens;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    if (soMarcadas && !ds.FieldByName(QStringLiteral("SELEC_DP")).AsBoolean()) continue;
    const TReutilizacao r = DadosReutilizacao(ds);
    if (r.ID > 0) itens.append({r.ID, r.RemessaCobranca, r.Documento});
  }
  return itens;
}

#if defined(COBRANCA_FALHA_CANCELAR_SEM_RECONFERENCIA) || defined(COBRANCA_FALHA_REUTILIZAR_SEM_RECONFERENCIA)
// A deliberate fault, only in a scratch build for trying the soak
// (tests/server/soak/README.md): the write takes what the database holds now
// for what the dialog read, so a change since the search goes unseen.
TReutilizacao ComoEstaAgora(const QSqlDatabase& db, TReutilizacao r) {
  auto q = ComandoRemessa(db, QStringLiteral("SELECT D.REMESSA_DP, D.NUMDUPBANCO_DP, R.SITUACAO_RD FROM DUPLICATAS D "
                                             "JOIN REMESSA_COBRANCA_DUPL R ON R.DUPLICATA_RD = D.ID_DP WHERE "
                                             "D.ID_DP = :ID AND R.REMESSA_COBRANCA_RD = :COD"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(r.ID);
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(r.RemessaCobranca);
  q->Open();
  if (q->Eof()) return r;
  r.ArqRemessa = q->FieldByName(QStringLiteral("REMESSA_DP")).AsString();
  r.NossoNumero = q->FieldByName(QStringLiteral("NUMDUPBANCO_DP")).AsString();
  r.Situacao = q->FieldByName(QStringLiteral("SITUACAO_RD")).AsString();
  return r;
}
#endif

// Distinct remittances in first-seen order: items in remittances 5, 5 and 7 give {5, 7}.
QList<int> RemessasDe(const QList<remessa::TLiberacaoDuplicata>& itens) {
  QList<int> remessas;
  for (const auto& d : itens)
    if (!remessas.contains(d.Remessa)) remessas << d.Remessa;
  return remessas;
}

QList<int> IdsDe(const QList<remessa::TLiberacaoDuplicata>& itens) {
  QList<int> ids;
  for (const auto& d : itens) ids << d.ID;
  return ids;
}

// Runs `corpo` in one transaction on the shared connection, the program
// modal meanwhile, and commits: everything together or nothing. A conflict
// with another station and the database's own refusals reach the user in
// Portuguese; the refusals of the conditional writes pass as they are.
void GravarJunto(const QSqlDatabase& db, const QString& operacao, const QString& acao,
                 const std::function<void()>& corpo) {
  TOperacaoEmAndamento emAndamento(operacao);
  try {
    TTransactionScope transacao(db);
    corpo();
    transacao.Commit();
  } catch (const EDatabaseError& e) {
    // Errors classed as Outro pass unchanged, and other database errors are replaced by a
    // Portuguese message naming `acao`. Exceptions of other types are not caught.
    if (TipoErroBanco(e.Message()) == TTipoErroBanco::Outro) throw;
    throw EDatabaseError(MensagemErroBanco(e, acao));
  }
}

}  // namespace

void TfrmEnvio::ExecutarProgresso(const QString& texto, int registros,
                                  const std::function<void(std::function<void()> avancar)>& corpo) {
  // One stage, parented to the top-level window; the window closes when `progresso` leaves scope,
  // on return or throw.
  TProgressoJanela progresso(window());
  progresso.Iniciar(1, 1, texto, registros);
  int passos = 0;
  // Each call counts a step and advances the bar. The count is stored only if `corpo` returns, so
  // a throw leaves ultimoProgresso_ as it was.
  corpo([&progresso, &passos] {
    ++passos;
    progresso.Avancar();
  });
  ultimoProgresso_ = passos;
}

void TfrmEnvio::btReutilizarClick() {
  // A true EnterModo stops the action before any dialog opens.
  if (EnterModo())
    throw EDatabaseError(QStringLiteral(
        "Falha ao reutilizar a remessa. Se o problema persistir entre em contato com o suporte técnico."));
  TfrmPesquisarDuplicatas dialogo(dm_, this);
  // A set hook replaces exec, so the dialog's result can be supplied without showing it.
  const int resultado = ExecutarReutilizacao ? ExecutarReutilizacao(dialogo) : dialogo.exec();
  if (resultado != QDialog::Accepted) return;
  TVTClientDataSet& ds = dialogo.cdsSearch();
  const QSqlDatabase db = dm_.sqlCon().Database();
  // Only ticked rows with a positive ID are freed.
  const QList<remessa::TLiberacaoDuplicata> itens = Liberacoes(ds, true);
  // Refusals are checked here before the question, and again inside the transaction by
  // ConferirRecusas, since the data may change while the user answers.
  if (const QString recusa = remessa::TextoDasRecusas(
          remessa::TDesfazer::Reutilizar, remessa::RecusasDesfazer(db, remessa::TDesfazer::Reutilizar, itens), true);
      !recusa.isEmpty())
    throw EDatabaseError(recusa);
  const int selec = ds.FieldByName(QStringLiteral("SELEC_DP")).Index();
  const int sit = ds.FieldByName(QStringLiteral("SITUACAO_RD")).Index();
  int enviadas = 0;
  int confirmadas = 0;
  for (int i = 0; i < ds.RecordCount(); ++i) {
    if (!ds.RowValue(i, selec).toBool()) continue;
    const QString situacao = ds.RowValue(i, sit).toString().trimmed();
    // "E" marks a receivable sent but not yet processed, which only changes the wording of the
    // question.
    if (situacao == QLatin1String("E")) ++enviadas;
    if (remessa::RespondidaPeloBanco(situacao)) ++confirmadas;
  }
  QString pergunta =
      enviadas > 0 ? QStringLiteral(
                         "Existem duplicatas selecionadas que ainda não foram processadas pelo sistema. "
                         "Deseja realmente reutilizar as duplicatas selecionadas?")
                   : QStringLiteral("Deseja realmente reutilizar as duplicatas selecionadas?");
  // Titles the bank holds: sent again, they are registered a second time.
  if (confirmadas > 0)
    pergunta = QStringLiteral(
                   "O banco já confirmou %1 das duplicatas selecionadas (retorno processado): se "
                   "forem enviadas de novo sem antes serem baixadas no banco, ficarão registradas "
                   "duas vezes. ")
                   .arg(confirmadas) +
               pergunta;
  // Example: with 2 confirmed and 1 sent, the warning about the 2 confirmed titles comes first,
  // followed by the question about unprocessed receivables.
  if (!Mensagens().Perguntar(QStringLiteral("Reutilizar duplicatas"), pergunta)) return;
  QList<remessa::TBoletoAnulado> anulados;
  // All receivables are freed together or none: a failure halfway would
  // leave some freed and others not, with no way to tell them apart.
  GravarJunto(
      db, QStringLiteral("a reutilização das duplicatas"), QStringLiteral("reutilizar as duplicatas"), [&] {
        // The touched remittances are reserved first, then refusals and release are checked again,
        // all in the same transaction as the writes.
        remessa::ReservarRemessas(db, RemessasDe(itens));
#ifdef COBRANCA_FALHA_PASSO_PRESO
        // A deliberate fault, only in a scratch build for trying the soak
        // (tests/server/soak/README.md): the reuse stops for ten minutes
        // holding its remittances, as a step stuck in its write.
        QThread::sleep(600);
#endif
        remessa::ConferirRecusas(db, remessa::TDesfazer::Reutilizar, itens);
#ifndef COBRANCA_FALHA_REUTILIZAR_SEM_RECONFERENCIA
        remessa::ConferirLiberacao(dm_, itens);
#endif
        // The bar's maximum is every row, not only the ticked ones, so `avancar` runs for every
        // row and the bar ends full.
        ExecutarProgresso(QStringLiteral("Reutilizando as duplicatas"), ds.RecordCount(), [&](auto avancar) {
          for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName(QStringLiteral("SELEC_DP")).AsBoolean()) {
#ifdef COBRANCA_FALHA_REUTILIZAR_SEM_RECONFERENCIA
              const TReutilizacao r = ComoEstaAgora(db, DadosReutilizacao(ds));
#else
              const TReutilizacao r = DadosReutilizacao(ds);
#endif
              dm_.Reutilizar(r);
              // The chosen situation is written only for reused receivables, and only when the
              // dialog got one.
              if (!dialogo.FSituacaoAlterar.isEmpty())
                remessa::AlterarSituacaoDuplicata(db, dm_.Usuario(), r.ID, dialogo.FSituacaoAlterar);
            }
            avancar();
          }
        });
        // Issued boletos are annulled last, still inside the transaction, so a failure there
        // undoes the reuse too.
        anulados = remessa::AnularBoletosEmitidos(db, dm_.Usuario(), IdsDe(itens), remessa::PdfStoreDe(dm_));
      });
  // A lost file's mark goes once its remittance no longer stands.
  for (int cod : RemessasDe(itens)) remessa::RemoverMarcaResolvida(db, cod);
  // The marks are removed after the commit. The count reported is the freed items, ticked rows
  // with a positive ID.
  Concluido(QStringLiteral("Reutilizar duplicatas"),
            QStringLiteral("%1 duplicata(s) reutilizada(s): podem ir em uma nova remessa.").arg(itens.size()),
            anulados, {});
}

void TfrmEnvio::btCancelarClick() {
  if (EnterModo())
    throw EDatabaseError(QStringLiteral(
        "Falha ao cancelar a remessa. Se o problema persistir entre em contato com o suporte técnico."));
  TfrmCancelarRemessa dialogo(dm_, this);
  // As in the reuse, a set hook stands in for exec.
  const int resultado = ExecutarCancelamento ? ExecutarCancelamento(dialogo) : dialogo.exec();
  if (resultado != QDialog::Accepted) return;
  if (!Mensagens().Perguntar(
          QStringLiteral("Cancelar Remessa"),
          QStringLiteral("Deseja realmente cancelar a remessa selecionada? Isto irá reutilizar as "
                         "duplicatas e irá excluir o arquivo selecionado.")))
    return;
  TVTClientDataSet& ds = dialogo.cdsSearch();
  const QSqlDatabase db = dm_.sqlCon().Database();
  // The remittance is the row the dialog chose; the file in the folder goes
  // only when it is that remittance's own.
  const int codRemessa = dialogo.FIDRemessa;
  const QString arquivo = dialogo.FArquivoSelecionado;
  // Ownership is decided before the transaction, from the file's path and the chosen remittance
  // code.
  const remessa::TDonoArquivo dono = remessa::DonoDoArquivo(db, arquivo, codRemessa);
  // Every row of the remittance is freed, ticked or not.
  const QList<remessa::TLiberacaoDuplicata> itens = Liberacoes(ds, false);
  QString afastado;
  QList<remessa::TBoletoAnulado> anulados;
  bool deInstrucao = false;
  try {
    // The remittance row, the receivables and their situations change
    // together. The file is set aside under its pending name before the
    // commit and deleted after it: a station lost in between leaves a file
    // the next export or screen opening puts back or deletes.
    GravarJunto(db, QStringLiteral("o cancelamento da remessa"), QStringLiteral("cancelar a remessa"), [&] {
      remessa::ReservarRemessas(db, {codRemessa});
#ifndef COBRANCA_FALHA_CANCELAR_SEM_RECONFERENCIA
      // The recheck asks the database for the remittance's receivables rather than trusting the
      // dialog's rows.
      remessa::ConferirRecusas(db, remessa::TDesfazer::Cancelar, remessa::DuplicatasDaRemessa(db, codRemessa));
#endif
      // The remittance row is cancelled before its receivables are freed or restored, all in one
      // transaction.
      remessa::CancelarRegistroRemessa(db, codRemessa);
#ifndef COBRANCA_FALHA_CANCELAR_SEM_RECONFERENCIA
      remessa::ConferirLiberacao(dm_, itens);
#endif
      // An instruction (a due-date change, say) is undone alone: its
      // receivables stay in their entry remittance, live at the bank.
      const bool instrucao = remessa::RemessaDeInstrucao(remessa::AcaoDaRemessa(db, codRemessa));
      // The flag is copied out of the transaction so the closing message can tell the two kinds
      // apart.
      deInstrucao = instrucao;
      ExecutarProgresso(QStringLiteral("Cancelando a remessa"), ds.RecordCount(), [&](auto avancar) {
        for (ds.First(); !ds.Eof(); ds.Next()) {
#ifdef COBRANCA_FALHA_CANCELAR_SEM_RECONFERENCIA
          const TReutilizacao r = ComoEstaAgora(db, DadosReutilizacao(ds));
#else
          const TReutilizacao r = DadosReutilizacao(ds);
#endif
          // An instruction remittance puts back the values read by the dialog. An entry remittance
          // frees each receivable for a new remittance.
          if (instrucao)
            remessa::DesfazerInstrucao(db, dm_.Usuario(), r.ID, codRemessa, r.ArqRemessa, r.Situacao,
                                       r.NossoNumero, r.Documento);
          else
            dm_.Reutilizar(r);
          if (!dialogo.FSituacaoAlterar.isEmpty())
            remessa::AlterarSituacaoDuplicata(db, dm_.Usuario(), r.ID, dialogo.FSituacaoAlterar);
          avancar();
        }
      });
      // Only a file that exists and belongs to this remittance is set aside. `afastado` receives
      // its pending name, and a failure throws so the whole transaction rolls back.
      if (dono.Propria && QFileInfo::exists(arquivo)) {
        const QString causa = remessa::AfastarArquivo(
            db, arquivo, codRemessa, remessa::ContaBancariaDaRemessa(db, codRemessa), &afastado);
        if (!causa.isEmpty())
          throw EDatabaseError(
              QStringLiteral("O arquivo %1 não pôde ser retirado da pasta: %2. Nada foi gravado.")
                  .arg(QDir::toNativeSeparators(arquivo), causa));
      }
      // Last: the stored PDFs are deleted in the store's own transaction.
      if (!instrucao)
        anulados = remessa::AnularBoletosEmitidos(db, dm_.Usuario(), IdsDe(itens), remessa::PdfStoreDe(dm_));
    });
  } catch (...) {
    // Not committed: the file takes its name back.
    if (!afastado.isEmpty()) remessa::PublicarPendente(afastado, arquivo);
    // Any exception is rethrown after the file is put back, so the user still sees the original
    // error.
    throw;
  }
  // The hook runs only after a commit, before the mark is removed.
  if (AposConfirmarCancelamento) AposConfirmarCancelamento();
  remessa::RemoverMarcaResolvida(db, codRemessa);
  QStringList avisos;
  // The set-aside file is deleted after the commit. A failed delete only adds a warning, since the
  // cancel already stands.
  if (!afastado.isEmpty() && !QFile::remove(afastado))
    avisos << QStringLiteral(
                  "O arquivo da remessa cancelada não pôde ser apagado e está em %1. Ele não deve ser "
                  "enviado ao banco; a próxima exportação desta conta o apagará.")
                  .arg(QDir::toNativeSeparators(afastado));
  // A file of another remittance stays in the folder. PeloConteudo selects between a certain owner
  // and a possible one in the warning.
  if (!dono.Propria && QFileInfo::exists(arquivo))
    avisos << (dono.PeloConteudo
                   ? QStringLiteral("O arquivo %1 não foi excluído: ele é da %2.")
                   : QStringLiteral(
                         "O arquivo %1 não foi excluído: ele pode ser da %2 (o arquivo não diz de qual "
                         "remessa é). Confira-o antes de enviá-lo ao banco ou apagá-lo."))
                  .arg(QDir::toNativeSeparators(arquivo), dono.Outra);
  Concluido(QStringLiteral("Cancelar Remessa"),
            deInstrucao
                ? QStringLiteral("A remessa de instrução %1 foi cancelada: %2 duplicata(s) voltaram ao "
                                 "que a remessa de entrada registrou.")
                      .arg(codRemessa)
                      .arg(itens.size())
                : QStringLiteral("A remessa %1 foi cancelada: %2 duplicata(s) liberada(s) para uma nova "
                                 "remessa.")
                      .arg(codRemessa)
                      .arg(itens.size()),
            anulados, avisos);
}

void TfrmEnvio::Concluido(const QString& titulo, const QString& feito,
                          const QList<remessa::TBoletoAnulado>& anulados,
                          const QStringList& avisos) {
  // The done text, any boleto notice and the warnings are joined by blank lines. Any warning turns
  // the message into an alert.
  QStringList texto{feito};
  const QString boletos = remessa::AvisoBoletosAnulados(anulados);
  if (!boletos.isEmpty()) texto << boletos;
  texto << avisos;
  Mensagens().Mostrar(avisos.isEmpty() ? TTipoMensagem::Informacao : TTipoMensagem::Alerta, titulo,
                      texto.join(QStringLiteral("\n\n")));
}

void TfrmEnvio::btCancNFClick() {
  if (EnterModo())
    throw EDatabaseError(QStringLiteral(
        "Falha ao liberar a nota fiscal. Se o problema persistir entre em contato com o suporte técnico."));
  TfrmLiberarCancelamentoNF dialogo(dm_, this);
  const int resultado = ExecutarLiberacao ? ExecutarLiberacao(dialogo) : dialogo.exec();
  if (resultado != QDialog::Accepted) return;
  if (!Mensagens().Perguntar(
          QStringLiteral("Liberar Nota"),
          QStringLiteral("Deseja realmente liberar para cancelamento a nota fiscal selecionada? "
                         "Isto irá limpar o campo Remessa do cadastro das duplicatas.")))
    return;
  TVTClientDataSet& ds = dialogo.cdsSearch();
  const QSqlDatabase db = dm_.sqlCon().Database();
  // The release's rows carry no remittance: each receivable's is the live
  // one it is marked with (0 when none).
  QList<remessa::TLiberacaoDuplicata> itens;
  for (ds.First(); !ds.Eof(); ds.Next())
    if (ds.FieldByName(QStringLiteral("SELEC_DP")).AsBoolean())
      itens.append({ds.FieldByName(QStringLiteral("ID_DP")).AsInteger(), 0, remessa::DocumentoDuplicata(ds)});
  if (const QString recusa = remessa::TextoDasRecusas(
          remessa::TDesfazer::Liberar, remessa::RecusasDesfazer(db, remessa::TDesfazer::Liberar, itens), true);
      !recusa.isEmpty())
    throw EDatabaseError(recusa);
  GravarJunto(db, QStringLiteral("a liberação das notas"), QStringLiteral("liberar a nota fiscal"), [&] {
    // Unlike reuse and cancel, no remittance is reserved before the recheck.
    remessa::ConferirRecusas(db, remessa::TDesfazer::Liberar, itens);
    ExecutarProgresso(QStringLiteral("Cancelando a remessa"), ds.RecordCount(), [&](auto avancar) {
      for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName(QStringLiteral("SELEC_DP")).AsBoolean())
          remessa::LiberarDuplicataNF(db, dm_.Usuario(), ds.FieldByName(QStringLiteral("ID_DP")).AsInteger(),
                                      ds.FieldByName(QStringLiteral("REMESSA_DP")).AsString(),
                                      remessa::DocumentoDuplicata(ds));
        // The bar advances on every row, ticked or not, to match the maximum of all rows.
        avancar();
      }
    });
  });
}
