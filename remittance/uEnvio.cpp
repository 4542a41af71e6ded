/*
 * Runs the remittance sending screen: filters, a search over the receivables of one collection
 * account, an editable grid of ticks and per-row data, and the export of the ticked rows. Choosing
 * an account fills the process-wide TContextoContaRemessa and the action list; a search validates
 * the filters, sets the dataset's criteria and parameters in PrepararCriterios, opens
 * TcdsDuplicatas, fills the computed columns in cdsListarDuplicatasAfterOpen and ticks again in
 * PassagemPesquisa the rows kept from the previous result. While the user ticks, the field-change
 * handler keeps FSelecionados and FTotal, and AfterPost recomputes the average. Every pass over
 * all rows switches these hooks off through TDesligar and keeps the current row through TPassagem.
 * Exporting copies the screen's state into a TContextoRemessa, then reads the accounts again and
 * repeats the search.
 */
#include "remittance/uEnvio.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/CobreBemX.h"
#include "accounts/PerfisBanco.h"
#include "accounts/BancosBolBoleto.h"
#include "boleto/BolBoleto.h"
#include "controls/DFastReport.h"
#include "controls/Feedback.h"
#include "controls/VTComboEditPesq.h"
#include "controls/VTDBGrid.h"
#include "controls/uPesquisaPadrao.h"
#include "data/Mensagens.h"
#include "data/uFuncoes.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/ConsultasRemessa.h"
#include "remittance/ExportacaoRemessa.h"
#include "remittance/uProgress.h"
#include "remittance/uGradeRemessa.h"
#include "report/FileDialogs.h"

// A single context for the whole process, created on first use: cbContaCobrancaChange writes it
// and ContextoExportacao reads it, so every instance of the screen sees the same values.
TContextoContaRemessa& ContextoContaRemessa() {
  static TContextoContaRemessa contexto;
  return contexto;
}

// The hook runs before the base open, so FAbrindo is already true while the rows load.
void TcdsDuplicatas::DoBeforeOpen() {
  if (BeforeOpen) BeforeOpen();
  TVTClientDataSet::DoBeforeOpen();
}

// The base post completes first, so the AfterPost hook sees the row as posted.
void TcdsDuplicatas::DoAfterPost() {
  TVTClientDataSet::DoAfterPost();
  if (AfterPost) AfterPost();
}

namespace {

const QString kSelec = QStringLiteral("SELEC");
const QString kSelecProtesto = QStringLiteral("SELEC_PROTESTO");

// Restores a flag when the scope ends, also on a throw.
class TDesligar {
 public:
  // For the scope the flag takes `valor`, false by default; guards on the same flag restore in
  // reverse order, each one to the value it found.
  TDesligar(bool& flag, bool valor = false) : flag_(flag), antes_(flag) { flag_ = valor; }
  ~TDesligar() { flag_ = antes_; }
  TDesligar(const TDesligar&) = delete;
  TDesligar& operator=(const TDesligar&) = delete;

 private:
  bool& flag_;
  bool antes_;
};

// Keeps the dataset's current row and the widget's painting off for a pass
// over every row.
class TPassagem {
 public:
  TPassagem(TVTClientDataSet& ds, QWidget* grade) : ds_(ds), grade_(grade), posicao_(ds.RecNo()) {
    // The row in force is remembered and the widget stops painting, so that moving through every
    // row neither flickers nor repaints once per row.
    grade_->setUpdatesEnabled(false);
  }
  ~TPassagem() {
    // The check treats RecNo as running from 1 to RecordCount; a dataset that was closed, or lost
    // that row during the pass, keeps the row it has.
    if (ds_.Active() && posicao_ > 0 && posicao_ <= ds_.RecordCount()) ds_.SetRecNo(posicao_);
    grade_->setUpdatesEnabled(true);
  }
  TPassagem(const TPassagem&) = delete;
  TPassagem& operator=(const TPassagem&) = delete;

 private:
  TVTClientDataSet& ds_;
  QWidget* grade_;
  int posicao_;
};

QString Texto(const TVTClientDataSet& ds, const QString& campo) {
  const TField* f = ds.FindField(campo);
  // A field the query lacks gives an empty text, whereas Valor asks for the field through
  // FieldByName.
  return f ? f->AsString() : QString();
}

bol::Money Valor(const TVTClientDataSet& ds, const QString& campo) {
  const TField& f = ds.FieldByName(campo);
  // A null money field reads as zero.
  return f.IsNull() ? bol::Money() : f.AsMoney();
}

QString TextoSeguro(const std::optional<int>& v) {
  // An absent value is written as 0.
  return QString::number(v.value_or(0));
}

QString Percentual(const std::optional<bol::Money>& v) {
  // "0.00" with a point, as the SQL reads it.
  return QString::fromStdString(v.value_or(bol::Money()).RoundTo2().FormatBR())
      .remove(QLatin1Char('.'))
      .replace(QLatin1Char(','), QLatin1Char('.'));
}

QPushButton* Botao(const QString& nome, const QString& texto, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  return b;
}

QComboBox* ApenasExceto(const QString& nome, QWidget* pai) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems({QStringLiteral("Apenas"), QStringLiteral("Exceto")});
  // Index 0 is Apenas; PrepararCriterios reads index 1, Exceto, as the inverted filter.
  c->setCurrentIndex(0);
  return c;
}

// The grid's delegate with the pick lists of the write-off choice and the
// drawer-guarantor type: a combo box of the allowed texts in place of free
// text, so that the export reads only texts it knows.
class TDelegadoListas : public TVTDBGridDelegate {
 public:
  explicit TDelegadoListas(TVTDBGrid* grade) : TVTDBGridDelegate(grade), grade_(grade) {}

  static QStringList Lista(const QString& campo) {
    // Only these two columns get a combo box; for every other field Lista is empty and the base
    // delegate's editor is used.
    if (campo == QLatin1String("BAIXAR_COBRANCA"))
      return {QStringLiteral("<<Não informado>>"), QStringLiteral("Baixar e devolver"),
              QStringLiteral("Não baixar e não devolver")};
    if (campo == QLatin1String("TIPO_SACADOR_AVALISTA"))
      return {QStringLiteral("Isento/Não Informado"), QStringLiteral("CPF"), QStringLiteral("CNPJ")};
    return {};
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const QStringList itens = Lista(Campo(index));
    if (itens.isEmpty()) return TVTDBGridDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->addItems(itens);
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A stored text that is not in the list (findText gives -1) shows the first item, and saving
      // the editor then writes that first item.
      combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
      return;
    }
    TVTDBGridDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    TVTDBGridDelegate::setModelData(editor, model, index);
  }

 private:
  QString Campo(const QModelIndex& index) const {
    if (!grade_->Model()) return {};
    // The column is looked up through the proxy's source index, since the grid's view may order
    // its columns differently; an index the proxy cannot map gives -1 and no field.
    const int coluna = grade_->Proxy()->mapToSource(index).column();
    return coluna < 0 ? QString() : grade_->Model()->Columns().at(coluna).field;
  }
  TVTDBGrid* grade_;
};

}  // namespace

// ---- Creation ----

TfrmEnvio::TfrmEnvio(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent)
    : QWidget(parent),
      dm_(dm),
      principal_(principal),
      codEmpresa_(dm.BuscaCodEmpresa()),
      boleto_(std::make_unique<bol::TBolBoleto>()),
      cdsContasCobrancas_(std::make_unique<TVTClientDataSet>()),
      cdsListarDuplicatas_(std::make_unique<TcdsDuplicatas>()) {
  setObjectName(QStringLiteral("frmEnvio"));
  setWindowTitle(QStringLiteral("Envio"));
  const QSqlDatabase db = dm_.sqlCon().Database();
  // Both datasets get their SQL and criteria before the widgets exist.
  remessa::DefinirContasCobranca(*cdsContasCobrancas_, db);
  remessa::DefinirDuplicatas(*cdsListarDuplicatas_, db);
  // MontarTela creates the combos and the grid that Conectar wires, so it must come first.
  MontarTela();
  Conectar();

  // FormCreate
  btDebug_->setVisible(principal_.Master());
  FSelecionados = 0;
  FTotal = bol::Money();
  FMediaDias = 0;
  AtualizarStatus();

  cdsContasCobrancas_->Close();
  // Only active accounts, and those of every branch, since the CONTA_FILIAL criterion is switched
  // off.
  cdsContasCobrancas_->Criterion(QStringLiteral("CONTA_FILIAL"))->SetEnabled(false);
  cdsContasCobrancas_->Criterion(QStringLiteral("ATIVO"))->SetEnabled(true);
  cdsContasCobrancas_->PrepareSQL();
  cdsContasCobrancas_->Open();
  cbContaCobranca_->clear();
  for (int i = 0; i < cdsContasCobrancas_->RecordCount(); ++i) {
    const int nome = cdsContasCobrancas_->FieldByName(QStringLiteral("NOME_CC")).Index();
    const int cod = cdsContasCobrancas_->FieldByName(QStringLiteral("COD_CC")).Index();
    // Each item carries its COD_CC as data, which cbContaCobrancaChange locates in the accounts
    // dataset.
    cbContaCobranca_->addItem(cdsContasCobrancas_->RowValue(i, nome).toString(),
                              cdsContasCobrancas_->RowValue(i, cod));
  }
  // No account is chosen at start, so a search is refused until the user picks one.
  cbContaCobranca_->setCurrentIndex(-1);
  // Runs after the accounts are open, since it reads their COD_CO and REMESSA_CO columns.
  PublicarPendentes();

  TVTClientDataSet& sit = dm_.cdsSit();
  if (sit.Active()) sit.Close();
  sit.Open();
  cbAlterarSituacao_->clear();
  // The data -1 means the situation is kept; SituacaoAlterar also returns -1 when no item is
  // chosen.
  cbAlterarSituacao_->addItem(QStringLiteral("Não alterar situação"), QStringLiteral("-1"));
  for (int i = 0; i < sit.RecordCount(); ++i)
    cbAlterarSituacao_->addItem(
        sit.RowValue(i, sit.FieldByName(QStringLiteral("DESC_TA")).Index()).toString(),
        sit.RowValue(i, sit.FieldByName(QStringLiteral("COD_TA")).Index()));
  cbAlterarSituacao_->setCurrentIndex(0);

  DatasPadrao();
  FPreencherAbatimentoRemessa = false;
  FBancoEnviaEmail = false;
  // Starts on the sequential tab, where the number and instalment ranges are the active criteria.
  pgDupl_->setCurrentIndex(0);
}

TfrmEnvio::~TfrmEnvio() {
  // The grid's model watches the dataset: detach it before the dataset goes.
  if (dbgDup_) dbgDup_->SetDataSet(nullptr);
}

QDate TfrmEnvio::Hoje() const {
  // Today's date as the boleto library gives it, as a QDate; the screen's date rules and default
  // dates all read it here.
  return FromBolDate(bol::Today());
}

void TfrmEnvio::Executar(const std::function<void()>& acao) {
  // Every button, combo and grid handler of the screen runs through here with the window's title.
  ExecutarMostrandoErro(windowTitle(), acao);
}

void TfrmEnvio::MontarTela() {
  auto* raiz = new QVBoxLayout(this);
  auto* filtros = new QGridLayout();
  raiz->addLayout(filtros);

  cbContaCobranca_ = new QComboBox(this);
  cbContaCobranca_->setObjectName(QStringLiteral("cbContaCobranca"));
  cbContaCobranca_->setPlaceholderText(QStringLiteral("Selecione uma conta de cobrança"));
  cbAcoesCobranca_ = new QComboBox(this);
  cbAcoesCobranca_->setObjectName(QStringLiteral("cbAcoesCobranca"));
  cbAlterarSituacao_ = new QComboBox(this);
  cbAlterarSituacao_->setObjectName(QStringLiteral("cbAlterarSituacao"));
  filtros->addWidget(new QLabel(QStringLiteral("Conta de Cobrança:"), this), 0, 0);
  filtros->addWidget(cbContaCobranca_, 0, 1, 1, 3);
  filtros->addWidget(new QLabel(QStringLiteral("Ação:"), this), 1, 0);
  filtros->addWidget(cbAcoesCobranca_, 1, 1, 1, 3);
  filtros->addWidget(new QLabel(QStringLiteral("Alterar Situação:"), this), 2, 0);
  filtros->addWidget(cbAlterarSituacao_, 2, 1, 1, 3);

  auto data = [this](const QString& nome) {
    auto* d = new TVTDateEdit(this);
    d->setObjectName(nome);
    return d;
  };
  EmissIni_ = data(QStringLiteral("EmissIni"));
  EmissFim_ = data(QStringLiteral("EmissFim"));
  VenctoIni_ = data(QStringLiteral("VenctoIni"));
  VenctoFim_ = data(QStringLiteral("VenctoFim"));
  filtros->addWidget(new QLabel(QStringLiteral("Emissão:"), this), 3, 0);
  filtros->addWidget(EmissIni_, 3, 1);
  filtros->addWidget(EmissFim_, 3, 2);
  filtros->addWidget(new QLabel(QStringLiteral("Vencimento:"), this), 4, 0);
  filtros->addWidget(VenctoIni_, 4, 1);
  filtros->addWidget(VenctoFim_, 4, 2);

  // Each lookup edit is bound to its table; situation and economic group share tpTabelas and
  // differ by the general list set with SetTabelasGerais.
  auto pesq = [this](const QString& nome, TVTTabelaPesquisa tabela) {
    auto* e = new TVTComboEditPesq(this);
    e->setObjectName(nome);
    e->SetTabelas(tabela);
    return e;
  };
  edpRepres_ = pesq(QStringLiteral("edpRepres"), TVTTabelaPesquisa::tpRepresPrepGerente);
  edpCliente_ = pesq(QStringLiteral("edpCliente"), TVTTabelaPesquisa::tpCliente);
  edpSituacao_ = pesq(QStringLiteral("edpSituacao"), TVTTabelaPesquisa::tpTabelas);
  edpSituacao_->SetTabelasGerais(TVTListaTabelas::ltSituacaoDocto);
  edpGrEcon_ = pesq(QStringLiteral("edpGrEcon"), TVTTabelaPesquisa::tpTabelas);
  edpGrEcon_->SetTabelasGerais(TVTListaTabelas::ltGrupoDeCliente);
  cobApExRepres_ = ApenasExceto(QStringLiteral("cobApExRepres"), this);
  cobApExCliente_ = ApenasExceto(QStringLiteral("cobApExCliente"), this);
  cobApExSituacao_ = ApenasExceto(QStringLiteral("cobApExSituacao"), this);
  cobApExGrEcon_ = ApenasExceto(QStringLiteral("cobApExGrEcon"), this);
  // Rows 5 to 8: the caption, the Apenas/Exceto combo, then the lookup edit spanning two columns.
  const std::pair<const char*, std::pair<QComboBox*, TVTComboEditPesq*>> linhas[] = {
      {"Representante:", {cobApExRepres_, edpRepres_}},
      {"Cliente:", {cobApExCliente_, edpCliente_}},
      {"Situação:", {cobApExSituacao_, edpSituacao_}},
      {"Grupo Econômico:", {cobApExGrEcon_, edpGrEcon_}},
  };
  int linha = 5;
  for (const auto& l : linhas) {
    filtros->addWidget(new QLabel(QString::fromUtf8(l.first), this), linha, 0);
    filtros->addWidget(l.second.first, linha, 1);
    filtros->addWidget(l.second.second, linha, 2, 1, 2);
    ++linha;
  }

  pgDupl_ = new QTabWidget(this);
  pgDupl_->setObjectName(QStringLiteral("pgDupl"));
  auto* seq = new QWidget(pgDupl_);
  auto* seqLayout = new QHBoxLayout(seq);
  auto edit = [](const QString& nome, int max, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(max);
    return e;
  };
  // Number edits hold 6 characters and instalment edits 2; AdicionarDuplicataLista pads a number
  // to the edit's length.
  edDupIni_ = edit(QStringLiteral("edDupIni"), 6, seq);
  edOrdIni_ = edit(QStringLiteral("edOrdIni"), 2, seq);
  edDupFim_ = edit(QStringLiteral("edDupFim"), 6, seq);
  edOrdFim_ = edit(QStringLiteral("edOrdFim"), 2, seq);
  seqLayout->addWidget(new QLabel(QStringLiteral("Duplicata:"), seq));
  seqLayout->addWidget(edDupIni_);
  seqLayout->addWidget(edOrdIni_);
  seqLayout->addWidget(new QLabel(QStringLiteral("até"), seq));
  seqLayout->addWidget(edDupFim_);
  seqLayout->addWidget(edOrdFim_);
  pgDupl_->addTab(seq, QStringLiteral("Sequencial"));
  auto* inter = new QWidget(pgDupl_);
  auto* interLayout = new QHBoxLayout(inter);
  edtDupl_ = edit(QStringLiteral("edtDupl"), 6, inter);
  lstDupl_ = new QListWidget(inter);
  lstDupl_->setObjectName(QStringLiteral("lstDupl"));
  lstDupl_->setFlow(QListView::TopToBottom);
  // Top to bottom with wrapping: the numbers fill a column and then move on to the next.
  lstDupl_->setWrapping(true);
  auto* btnAdd = Botao(QStringLiteral("btnAdd"), QStringLiteral("+"), inter);
  auto* btnRem = Botao(QStringLiteral("btnRem"), QStringLiteral("-"), inter);
  interLayout->addWidget(edtDupl_);
  interLayout->addWidget(btnAdd);
  interLayout->addWidget(btnRem);
  interLayout->addWidget(lstDupl_, 1);
  pgDupl_->addTab(inter, QStringLiteral("Intermitente"));
  // The tabs sit to the right of the filters, over rows 0 to 5.
  filtros->addWidget(pgDupl_, 0, 4, 6, 2);
  connect(btnAdd, &QPushButton::clicked, this, [this] { Executar([this] { AdicionarDuplicataLista(); }); });
  connect(btnRem, &QPushButton::clicked, this, [this] { Executar([this] { btnRemClick(); }); });
  // Enter in the number edit adds the number just as the + button does.
  connect(edtDupl_, &QLineEdit::returnPressed, this,
          [this] { Executar([this] { AdicionarDuplicataLista(); }); });

  auto* barra = new QHBoxLayout();
  raiz->addLayout(barra);
  btPesquisar_ = Botao(QStringLiteral("btPesquisar"), QStringLiteral("&Pesquisar"), this);
  auto* btLimpar = Botao(QStringLiteral("btLimpar"), QStringLiteral("&Limpar"), this);
  btExportar_ = Botao(QStringLiteral("btExportar"), QStringLiteral("E&xportar"), this);
  auto* btReutilizar = Botao(QStringLiteral("btReutilizar"), QStringLiteral("&Reutilizar"), this);
  auto* btCancelar = Botao(QStringLiteral("btCancelar"), QStringLiteral("&Canc. Rem."), this);
  auto* btCancNF = Botao(QStringLiteral("btCancNF"), QStringLiteral("Li&berar NF"), this);
  auto* btTodos = Botao(QStringLiteral("btTodos"), QStringLiteral("&Todos"), this);
  auto* btNenhum = Botao(QStringLiteral("btNenhum"), QStringLiteral("&Nenhum"), this);
  auto* btInverter = Botao(QStringLiteral("btInverterSelecao"), QStringLiteral("In&verter"), this);
  auto* btInstrucao =
      Botao(QStringLiteral("btInstrucaoCobranca"), QStringLiteral("Instrução de C&obrança"), this);
  btDebug_ = Botao(QStringLiteral("btDebug"), QStringLiteral("Debug"), this);
  btDebug_->setCheckable(true);
  // Two rows, so that every button fits in the main window's page: the
  // remittance actions, then the selection of the grid's rows.
  for (QPushButton* b : {btPesquisar_, btLimpar, btExportar_, btReutilizar, btCancelar, btCancNF})
    barra->addWidget(b);
  barra->addStretch();
  auto* barraSelecao = new QHBoxLayout();
  raiz->addLayout(barraSelecao);
  for (QPushButton* b : {btTodos, btNenhum, btInverter, btInstrucao, btDebug_}) barraSelecao->addWidget(b);
  barraSelecao->addStretch();
  // Each button's click runs its handler through Executar via a member-function pointer; the
  // search button is wired on its own below.
  const std::pair<QPushButton*, void (TfrmEnvio::*)()> acoes[] = {
      {btLimpar, &TfrmEnvio::btLimparClick},
      {btExportar_, &TfrmEnvio::btExportarClick},
      {btReutilizar, &TfrmEnvio::btReutilizarClick},
      {btCancelar, &TfrmEnvio::btCancelarClick},
      {btCancNF, &TfrmEnvio::btCancNFClick},
      {btTodos, &TfrmEnvio::btTodosClick},
      {btNenhum, &TfrmEnvio::btNenhumClick},
      {btInverter, &TfrmEnvio::btInverterSelecaoClick},
      {btInstrucao, &TfrmEnvio::btInstrucaoCobrancaClick},
  };
  for (const auto& a : acoes) {
    const auto metodo = a.second;
    connect(a.first, &QPushButton::clicked, this,
            [this, metodo] { Executar([this, metodo] { (this->*metodo)(); }); });
  }
  // The user's own search says when it found nothing (the searches the
  // screen runs by itself, after an export say, do not).
  connect(btPesquisar_, &QPushButton::clicked, this, [this] {
    Executar([this] {
      btPesquisarClick();
      // Reached only when the search did not throw, so a refused search shows its refusal and not
      // the empty-result notice.
      AvisarPesquisaVazia(*cdsListarDuplicatas_,
                          QStringLiteral("Nenhuma duplicata foi encontrada para os filtros informados."));
    });
  });

  // The grid is created here and added to the layout below the buttons, before Conectar wires its
  // signals.
  MontarGrade();
  raiz->addWidget(dbgDup_, 1);
  auto* rodape = new QHBoxLayout();
  // Four labels in the order AtualizarStatus writes them, status_ 0 to 3.
  for (const char* t : {"Duplicatas:", "Selecionadas:", "Valor:", "Média de Vencto (Selecionadas):"}) {
    auto* l = new QLabel(QString::fromUtf8(t), this);
    status_ << l;
    rodape->addWidget(l);
  }
  raiz->addLayout(rodape);
}

void TfrmEnvio::MontarGrade() {
  dbgDup_ = new TVTDBGrid(this);
  dbgDup_->setObjectName(QStringLiteral("dbgDup"));
  dbgDup_->SetEditing(true);
  dbgDup_->setItemDelegate(new TDelegadoListas(dbgDup_));
  // The protest column's pop-up menu: "Todos" and "Nenhum".
  dbgDup_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dbgDup_, &QWidget::customContextMenuRequested, this, [this](const QPoint& ponto) {
    // Only a click on a cell of the protest column opens the menu; its source column is looked up
    // through the proxy.
    const QModelIndex index = dbgDup_->indexAt(ponto);
    if (!index.isValid() || !dbgDup_->Model()) return;
    const int coluna = dbgDup_->Proxy()->mapToSource(index).column();
    if (dbgDup_->Model()->Columns().at(coluna).field != kSelecProtesto) return;
    QMenu menu(this);
    QAction* todos = menu.addAction(QStringLiteral("Todos"));
    QAction* nenhum = menu.addAction(QStringLiteral("Nenhum"));
    // exec blocks until the user chooses; a dismissed menu returns null, which matches neither
    // action.
    QAction* escolhida = menu.exec(dbgDup_->viewport()->mapToGlobal(ponto));
    if (escolhida == todos) Executar([this] { MarcarProtestoTodas(true); });
    if (escolhida == nenhum) Executar([this] { MarcarProtestoTodas(false); });
  });
  dbgDup_->OnDrawColumnCell = [this](QStyleOptionViewItem& option, const QModelIndex& index) {
    // The colour comes from the source row, since CorLinha reads the dataset's rows directly.
    const int linha = dbgDup_->Proxy()->mapToSource(index).row();
    if (const std::optional<QColor> cor = CorLinha(linha)) option.palette.setColor(QPalette::Text, *cor);
  };
  connect(dbgDup_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    Executar([this, coluna] {
      if (!dbgDup_->Model()) return;
      // Sorting is done by the dataset's index fields, through dbgDupTitleClick.
      dbgDupTitleClick(dbgDup_->Model()->Columns().at(coluna).field);
    });
  });
  connect(dbgDup_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    Executar([this, index] {
      const int coluna = dbgDup_->Proxy()->mapToSource(index).column();
      const QString campo = dbgDup_->Model()->Columns().at(coluna).field;
      // Only the two text columns that have their own editors react to a double click.
      if (campo == QLatin1String("INSTRUCAO_COBRANCA") || campo == QLatin1String("ENDERECO_ENVIO"))
        dbgDupEditButtonClick(campo);
    });
  });
}

void TfrmEnvio::Conectar() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  // Cleared again by FimAbertura in cdsListarDuplicatasAfterOpen; while it is true
  // cdsListarDuplicatasSELECTChange counts no ticks.
  ds.BeforeOpen = [this] { FAbrindo = true; };
  ds.AfterPost = [this] {
    // Passes over every row switch this flag off and recompute totals once at their end instead of
    // after each post.
    if (!afterPostLigado_) return;
    CalcularTotais();
    AtualizarStatus();
  };
  // Before each post cdsListarDuplicatasBeforePost recomputes VALORCALC.
  ds.BeforePost = [this](TVTClientDataSet&) { cdsListarDuplicatasBeforePost(); };
  connect(&ds, &TVTClientDataSet::fieldChanged, this,
          [this](int campo) { cdsListarDuplicatasFieldChanged(campo); });
  // activated fires only on the user's choice, so setting the index in code, as btLimparClick
  // does, does not run cbContaCobrancaChange.
  connect(cbContaCobranca_, &QComboBox::activated, this,
          [this] { Executar([this] { cbContaCobrancaChange(); }); });
  connect(cbAcoesCobranca_, &QComboBox::activated, this,
          [this] { Executar([this] { cbAcoesCobrancaChange(); }); });
  connect(dbgDup_, &TVTDBGrid::dataError, this,
          [this](const QString& msg) { Mensagens().Mostrar(TTipoMensagem::Erro, windowTitle(), msg); });
}

// ---- Account and actions ----

QString TfrmEnvio::AcaoTexto() const {
  return cbAcoesCobranca_->currentText();
}

QString TfrmEnvio::AcaoCobranca() const {
  const QString texto = AcaoTexto();
  // The code is the text before the first dash, trimmed: "02 - Pedido de Baixa" gives "02"; a text
  // without a dash, or no action chosen, gives an empty code.
  const int traco = texto.indexOf(QLatin1Char('-'));
  return traco < 0 ? QString() : texto.left(traco).trimmed();
}

QString TfrmEnvio::SituacaoAlterar() const {
  const QVariant v = cbAlterarSituacao_->currentData();
  // With no item chosen the data is invalid and -1 is returned.
  return v.isValid() ? v.toString() : QStringLiteral("-1");
}

QString TfrmEnvio::FiliaisDaConta() {
  // Without an account there are no branches; btPesquisarClick turns that into the missing-account
  // refusal.
  if (!conta_) return QString();
  return remessa::FiliaisDaConta(dm_.sqlCon().Database(), conta_->COD_CO);
}

void TfrmEnvio::cbContaCobrancaChange() {
  const QVariant chave = cbContaCobranca_->currentData();
  std::optional<TContaCobranca> escolhida;
  // A key that no longer locates leaves no account chosen, yet the parameters, the grid and the
  // options below are still reset.
  if (chave.isValid() && cdsContasCobrancas_->Locate(QStringLiteral("COD_CC"), {chave}))
    escolhida = TContaCobranca::LerDe(*cdsContasCobrancas_);
  // A refused account changes nothing: the screen keeps the account in force.
  if (escolhida) VerificarContaCobranca(*escolhida, cobreBemX_);
  TContextoContaRemessa& ctx = ContextoContaRemessa();
  if (escolhida) {
    const TContaCobranca& c = *escolhida;
    ctx.BancoConta = c.BANCO_CO;
    // Only the exact text "S" means the bank numbers the titles.
    ctx.NossoNumeroPeloBanco = c.BANCO_NOSSONUMERO_CC == QLatin1String("S");
    conta_ = c;
    if (c.MotorCobreBemX()) {
      // For banks whose profile puts the modality in segment P it is the last two characters of
      // OUTRODADOCONFIGURACAO1_CC: an empty field gives two blanks, " 3" gives "03", "12345" gives
      // "45", and a pair that is not a whole number throws.
      if (PerfilBanco(ctx.BancoConta).ModalidadeNoSegmentoP) {
        const QString fim = c.OUTRODADOCONFIGURACAO1_CC.right(2);
        if (fim.isEmpty()) {
          ctx.Modalidade756 = QStringLiteral("  ");
        } else {
          bool ok = false;
          const int n = fim.trimmed().toInt(&ok);
          if (!ok) throw EDatabaseError(QStringLiteral("'%1' não é um valor inteiro válido").arg(fim));
          ctx.Modalidade756 = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        }
      }
      // The component of the other engine gets the account's branch and account number before its
      // actions are listed.
      TCobreBemX& cbx = CobreBemXDisponivel(cobreBemX_);
      cbx.CodigoAgencia = c.AGENCIA_CC;
      cbx.NumeroContaCorrente = c.NUMCONTA_CC;
      CarregarAcoesCobreBemX();
    } else {
      CarregarAcoesBol();
    }
    ctx.IdentificacaoEntrega = c.IDENTIFIC_ENTREGA_CC;
    // toInt gives 0 for a text that is not a number.
    ctx.BaixaDevolucao = c.BAIXAR_COBRANCA.trimmed().toInt();
    ctx.DiasBaixa = c.BAIXAR_COBRANCA_DIAS_CC.value_or(0);
  }
  // The parameters of the chosen account, or of key -1 when no account was located.
  ctx.ParametrosConta = dm_.CarteiraParametros(escolhida ? escolhida->COD_CC.value_or(-1) : -1);
  // The rows shown belong to the previous account, so the grid closes.
  FecharGrade();
  // Reset first and set again from the parameters; the setter also redraws the columns.
  SetPreencherAbatimentoRemessa(false);
  FBancoEnviaEmail = false;
  for (const TParametro& p : ctx.ParametrosConta) {
    const QString nome = p.ParamName.trimmed();
    const QString valor = p.ParamValue.trimmed();
    // Names and values are compared trimmed and case-sensitive; only "S" switches an option on.
    if (nome == QLatin1String("PreencherAbatRemessa") && valor == QLatin1String("S"))
      SetPreencherAbatimentoRemessa(true);
    if (nome == QLatin1String("BancoEnviaEmail") && valor == QLatin1String("S")) FBancoEnviaEmail = true;
  }
}

void TfrmEnvio::CarregarAcoesBol() {
  cbAcoesCobranca_->clear();
  // Index 0 is the remittance action "01"; PrepararCriterios and the due-date rule of
  // btPesquisarClick read index 0 as that action.
  cbAcoesCobranca_->addItems({QStringLiteral("01 - Remessa"), QStringLiteral("02 - Pedido de Baixa"),
                              QStringLiteral("04 - Concessão de Abatimento"),
                              QStringLiteral("06 - Alteração de Vencimento"),
                              QStringLiteral("07 - Concessão de Desconto")});
  cbAcoesCobranca_->setCurrentIndex(0);
  AtualizarColunas();
}

void TfrmEnvio::CarregarAcoesCobreBemX() {
  cbAcoesCobranca_->clear();
  for (const TCobreBemXAcaoCobranca& a : CobreBemXDisponivel(cobreBemX_).AcoesCobrancaRemessa())
    cbAcoesCobranca_->addItem(a.Codigo + QStringLiteral(" - ") + a.Descricao);
  if (cbAcoesCobranca_->count() > 0) cbAcoesCobranca_->setCurrentIndex(0);
  AtualizarColunas();
}

void TfrmEnvio::cbAcoesCobrancaChange() {
  // A new action changes the criteria, so the search runs again at once; without an account it
  // throws the missing-account refusal.
  btPesquisarClick();
  AtualizarColunas();
}

void TfrmEnvio::SetPreencherAbatimentoRemessa(bool valor) {
  FPreencherAbatimentoRemessa = valor;
  AtualizarColunas();
}

void TfrmEnvio::DefinirLeitura(const QString& campo, bool somenteLeitura) {
  if (TField* f = cdsListarDuplicatas_->FindField(campo)) f->SetReadOnly(somenteLeitura);
}

void TfrmEnvio::AtualizarColunas() {
  const QString acao = AcaoTexto().toUpper();
  // The abatement column also shows, whatever the action, when the account fills abatements in the
  // remittance.
  FAbatimento = acao.contains(QLatin1String("ABATIMENTO")) || FPreencherAbatimentoRemessa;
  FDesconto = acao.contains(QLatin1String("DESCONTO"));
  DataSetModel* modelo = dbgDup_->Model();
  if (!modelo) return;
  for (int c = 0; c < modelo->columnCount(); ++c) {
    const QString campo = modelo->Columns().at(c).field;
    bool visivel = true;
    if (campo == QLatin1String("VALOR_ABATIMENTO")) visivel = FAbatimento;
    if (campo == QLatin1String("VALOR_DESCONTO")) visivel = FDesconto;
    if (campo == QLatin1String("ABATIMENTO_DP")) visivel = false;
    // The NF-e key column shows only for banks whose profile takes NF-e data.
    if (campo == QLatin1String("CHAVE_NFE_NS")) visivel = conta_ && PerfilBanco(conta_->BANCO_CO).DadosNFe;
    dbgDup_->setColumnHidden(c, !visivel);
  }
  // The guarantor columns are editable only when the account takes the guarantor from the
  // receivable.
  const bool sacador = conta_ && conta_->SACADOR_DUPLICATA_CC == QLatin1String("S");
  for (const char* campo : {"TIPO_SACADOR_AVALISTA", "NOME_SACADOR_AVALISTA", "CNPJ_SACADOR_AVALISTA"})
    DefinirLeitura(QString::fromLatin1(campo), !sacador);
}

// ---- Search ----

void TfrmEnvio::PrepararCriterios(const QString& filiais) {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  const int indice = cbAcoesCobranca_->currentIndex();
  const QString codigo = AcaoCobranca();
  const bool sequencial = pgDupl_->currentIndex() == 0;
  auto ligar = [&ds](const char* nome, bool valor) {
    ds.Criterion(QString::fromLatin1(nome))->SetEnabled(valor);
  };
  // Index 0, the remittance, searches receivables not sent yet; every other action searches ones
  // already sent.
  ligar("REMESSA_DP_NULL", indice == 0);
  ligar("TPCOBRANCA_DP", indice == 0);
  ligar("REMESSA_DP_NOTNULL", indice != 0);
  ligar("CONTABANCO_DP", true);
  ligar("EMISSAO_DP_INI", EmissIni_->Date().isValid());
  ligar("EMISSAO_DP_FIM", EmissFim_->Date().isValid());
  ligar("VENCTO_DP_INI", VenctoIni_->Date().isValid());
  ligar("VENCTO_DP_FIM", VenctoFim_->Date().isValid());
  ligar("NUMDUPBANCO_DP", false);
  // Range bounds apply only on the sequential tab and only when their edit holds text.
  ligar("ORD_DP_INI", sequencial && !edOrdIni_->text().isEmpty());
  ligar("ORD_DP_FIM", sequencial && !edOrdFim_->text().isEmpty());
  ligar("FILIAL_DP", true);
  ligar("ACAO_REMESSA", codigo == QLatin1String("01"));
  ligar("ACAO_ALTERACAO", codigo != QLatin1String("01"));
  // Index 1 uses its own status criterion in place of the general one.
  ligar("STATUS", indice != 1);
  ligar("STATUS_PEDIDO_BAIXA", indice == 1);
  ligar("NOTAS_TRANSMITIDAS", true);
  ligar("NUM_DP_INI", sequencial && !edDupIni_->text().isEmpty());
  ligar("NUM_DP_FIM", sequencial && !edDupFim_->text().isEmpty());
  ligar("PAGTO_CARTAO_BOLETO", true);
  // The number list applies only on the intermittent tab and only when it holds numbers.
  ligar("NUM_DP_LST", !sequencial && lstDupl_->count() > 0);

  // Each list filter takes the lookup's quoted codes; index 1 of its combo, Exceto, inverts it.
  remessa::FiltrarLista(ds, remessa::TFiltroLista::Cliente, edpCliente_->TextQuote(),
                        cobApExCliente_->currentIndex() == 1);
  remessa::FiltrarLista(ds, remessa::TFiltroLista::Situacao, edpSituacao_->TextQuote(),
                        cobApExSituacao_->currentIndex() == 1);
  remessa::FiltrarLista(ds, remessa::TFiltroLista::Grupo, edpGrEcon_->TextQuote(),
                        cobApExGrEcon_->currentIndex() == 1);
  // The representative codes travel as typed, checked as whole numbers.
  remessa::FiltrarLista(ds, remessa::TFiltroLista::Representante, edpRepres_->text().trimmed(),
                        cobApExRepres_->currentIndex() == 1);
  // NUM_LST is set even while its criterion is off; an empty list gives an empty text.
  ds.SetStringParam(QStringLiteral("NUM_LST"), ListaDuplicatas());

  // conta_ is dereferenced without a check; btPesquisarClick refuses a search without an account
  // before calling this.
  const TContaCobranca& c = *conta_;
  auto data = [](const TVTDateEdit* e) {
    // Dates go as dd.MM.yyyy; an empty edit gives an empty text.
    return e->Date().isValid() ? e->Date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
  };
  ds.SetStringParam(QStringLiteral("CONTA"), c.COD_CO);
  ds.SetStringParam(QStringLiteral("EMISINI"), data(EmissIni_));
  ds.SetStringParam(QStringLiteral("EMISFIM"), data(EmissFim_));
  ds.SetStringParam(QStringLiteral("VENCINI"), data(VenctoIni_));
  ds.SetStringParam(QStringLiteral("VENCFIM"), data(VenctoFim_));
  ds.SetStringParam(QStringLiteral("DIAS"), TextoSeguro(c.PROTESTO_DIAS_CC));
  ds.SetStringParam(QStringLiteral("DIAS_BAIXA"), TextoSeguro(c.BAIXAR_COBRANCA_DIAS_CC));
  bool ok = false;
  // A BAIXAR_COBRANCA that is not a number is sent as 0.
  const int baixar = c.BAIXAR_COBRANCA.trimmed().toInt(&ok);
  ds.SetStringParam(QStringLiteral("BAIXAR_DEVOLVER"), QString::number(ok ? baixar : 0));
  ds.SetStringParam(QStringLiteral("MULTA"), Percentual(c.MULTA_CC));
  ds.SetStringParam(QStringLiteral("JUROS"), Percentual(c.JUROS_CC));
  ds.SetStringParam(
      QStringLiteral("TIPO_BOLETO"),
      dm_.parametro(QStringLiteral("B2B"), QStringLiteral("BOLETO_TIPO_DUPLIC_PARCELA"), QString()));
  ds.SetStringParam(
      QStringLiteral("TIPO_CARTAO"),
      dm_.parametro(QStringLiteral("B2B"), QStringLiteral("CARTAO_TIPO_DUPLIC_PARCELA"), QString()));
  ds.SetStringParam(QStringLiteral("FILIAL"), filiais);
  ds.SetStringParam(QStringLiteral("NUM_INI"), edDupIni_->text());
  ds.SetStringParam(QStringLiteral("NUM_FIM"), edDupFim_->text());
  ds.SetStringParam(QStringLiteral("ORD_INI"), edOrdIni_->text());
  ds.SetStringParam(QStringLiteral("ORD_FIM"), edOrdFim_->text());
  ds.PrepareSQL();
}

void TfrmEnvio::btPesquisarClick() {
  // While EnterModo holds, the search is refused with a generic failure text.
  if (EnterModo())
    throw EDatabaseError(QStringLiteral(
        "Falha ao pesquisar as duplicatas. Se o problema persistir entre em contato com o suporte técnico."));
  // Without an account in force there are no branches to check yet: the
  // missing account is the refusal the user needs.
  const QString filiais = FiliaisDaConta();
  // Checked before the missing account, since FiliaisDaConta also gives an empty text without one.
  if (conta_ && filiais.isEmpty())
    throw EDatabaseError(QStringLiteral("A conta selecionada não possui filiais vinculadas."));
  // Also refused when the combo shows no item even though an account is still in force.
  if (!conta_ || !cbContaCobranca_->currentData().isValid())
    throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
  if (cbAcoesCobranca_->currentIndex() < 0)
    throw EDatabaseError(QStringLiteral("É necessário informar uma ação de cobrança."));
  if (conta_->NUMINSC_CO.isEmpty())
    throw EDatabaseError(
        QStringLiteral("O campo de Inscrição do Titular no Cadastro de Contas do Orbel está em branco. É "
                       "necessário preencher esta "
                       "informação para enviar a remessa."));

  // A date that is not a date is refused, never dropped from the filter.
  ValidarDatasDoFiltro({{EmissIni_, "Emissão Inicial"},
                        {EmissFim_, "Emissão Final"},
                        {VenctoIni_, "Vencimento Inicial"},
                        {VenctoFim_, "Vencimento Final"}});

  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  FSelecao.clear();
  // The key of this search, the account's code and the action's text, for example "12|01 -
  // Remessa"; the previous ticks are kept only when it matches the key of the search that is open.
  const QString pesquisa = cbContaCobranca_->currentData().toString() + QLatin1Char('|') +
                           cbAcoesCobranca_->currentText();
  if (ds.Active() && pesquisa == pesquisaDaSelecao_) {
    const int selec = ds.FieldByName(kSelec).Index();
    const int id = ds.FieldByName(QStringLiteral("ID_DP")).Index();
    for (int i = 0; i < ds.RecordCount(); ++i)
      if (ds.RowValue(i, selec).toBool()) FSelecao << ds.RowValue(i, id).toInt();
  }

  const QDate hoje = Hoje();
  const QDate vencIni = VenctoIni_->Date();
  const QDate vencFim = VenctoFim_->Date();
  // For the remittance action and users who are not master, the first due date must be after
  // today, or may be today for banks whose profile has no minimum term; an empty date is refused
  // either way.
  if (cbAcoesCobranca_->currentIndex() == 0 && !principal_.Master()) {
    if (!PerfilBanco(conta_->BANCO_CO).VencimentoSemPrazoMinimo) {
      if (!vencIni.isValid() || vencIni <= hoje) {
        VenctoIni_->setFocus();
        throw EDatabaseError(
            QStringLiteral("A data mínima do campo Vencimento Inicial deve ser a data atual + 1."));
      }
    } else if (!vencIni.isValid() || vencIni < hoje) {
      VenctoIni_->setFocus();
      throw EDatabaseError(
          QStringLiteral("A data mínima do campo Vencimento Inicial deve ser a data atual."));
    }
  }
  // Compared only when both dates are filled.
  if (vencFim.isValid() && vencIni.isValid() && vencIni > vencFim) {
    VenctoFim_->setFocus();
    throw EDatabaseError(
        QStringLiteral("A data de Vencimento Final não pode ser inferior a data de Vencimento Inicial"));
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait cursor is restored by this struct's destructor, also when a later step throws.
  struct Cursor {
    ~Cursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  // The dataset closes before its criteria change.
  FecharGrade();
  PrepararCriterios(filiais);
  // With Debug pressed the prepared SQL is saved before the open; a name without a point gets
  // ".SQL" added, and cancelling the choice skips the file while the search still runs.
  // EscolherArquivoSQL, when set, replaces the save dialog.
  if (btDebug_->isChecked()) {
    const QString arquivo = EscolherArquivoSQL
                                ? EscolherArquivoSQL()
                                : EscolherArquivoSalvar(this, QStringLiteral("Salvar SQL"), QString(),
                                                        QStringLiteral("Arquivos SQL (*.SQL)"));
    if (!arquivo.isEmpty()) {
      QFile f(arquivo.contains(QLatin1Char('.')) ? arquivo : arquivo + QStringLiteral(".SQL"));
      if (!f.open(QIODevice::WriteOnly))
        throw EDatabaseError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(f.fileName()));
      f.write(ds.preparedSQL().toUtf8());
    }
  }
  ds.Open();
  // Recorded only after a successful open, so a failed search keeps the earlier key.
  pesquisaDaSelecao_ = pesquisa;
  cdsListarDuplicatasAfterOpen();
  // Runs after the after-open pass, which reset the counters that this pass fills again.
  PassagemPesquisa();
}

void TfrmEnvio::PassagemPesquisa() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  {
    // Row, painting, AfterPost totals and the tick handler are off for the pass; the ticks kept in
    // FSelecao are counted here directly, into the counters AfterOpen just zeroed.
    TPassagem passagem(ds, dbgDup_);
    TDesligar semAfterPost(afterPostLigado_);
    TDesligar semTick(selecLigado_);
    const QString instrucao = conta_ ? conta_->INSTRUCOES_CC : QString();
    for (ds.First(); !ds.Eof(); ds.Next()) {
      ds.Edit();
      // The address flag and the account's instruction are written into every row at each search,
      // so an instruction edited in the grid does not survive a new search.
      ds.FieldByName(QStringLiteral("ENDERECO_INCOMPLETO")).SetAsBoolean(EnderecoIncompleto());
      ds.FieldByName(QStringLiteral("INSTRUCAO_COBRANCA")).SetAsString(instrucao);
      if (FSelecao.contains(ds.FieldByName(QStringLiteral("ID_DP")).AsInteger())) {
        ds.FieldByName(kSelec).SetAsBoolean(true);
        ++FSelecionados;
        FTotal += Valor(ds, QStringLiteral("VALORCALC"));
      }
      ds.Post();
    }
  }
  // The average of due days is computed once, for all the rows ticked again.
  CalcularTotais();
  AtualizarStatus();
}

QString TfrmEnvio::ListaDuplicatas() const {
  QStringList itens;
  for (int i = 0; i < lstDupl_->count(); ++i)
    itens << QLatin1Char('\'') + lstDupl_->item(i)->text() + QLatin1Char('\'');
  return itens.join(QStringLiteral(", "));
}

void TfrmEnvio::AdicionarDuplicataLista() {
  QString numero = edtDupl_->text();
  if (numero.isEmpty()) return;
  // Padded to the edit's 6 characters, so 123 becomes 000123 and each number has one form; a
  // number already listed is not added again, but the last row is still selected.
  numero = numero.rightJustified(edtDupl_->maxLength(), QLatin1Char('0'));
  if (lstDupl_->findItems(numero, Qt::MatchExactly).isEmpty()) lstDupl_->addItem(numero);
  lstDupl_->setCurrentRow(lstDupl_->count() - 1);
  edtDupl_->clear();
}

void TfrmEnvio::btnRemClick() {
  if (lstDupl_->count() == 0) {
    MsgInformacao(QStringLiteral("Não existe nenhum item para ser excluído!"));
    lstDupl_->setFocus();
    return;
  }
  // Requires a current row that is also selected.
  if (lstDupl_->currentRow() < 0 || !lstDupl_->currentItem()->isSelected()) {
    MsgInformacao(QStringLiteral("Clique no item que deseja excluir!"));
    lstDupl_->setFocus();
    return;
  }
  // takeItem hands the item over, so it is deleted here.
  delete lstDupl_->takeItem(lstDupl_->currentRow());
}

void TfrmEnvio::DatasPadrao() {
  const QDate hoje = Hoje();
  // One company code gets emission from yesterday and due dates up to 366 days ahead; every other
  // gets no emission bounds and due dates from tomorrow to 61 days ahead.
  const bool korvat = codEmpresa_ == QLatin1String("KORVAT");
  EmissIni_->SetDate(korvat ? hoje.addDays(-1) : QDate());
  EmissFim_->SetDate(QDate());
  VenctoIni_->SetDate(hoje.addDays(1));
  VenctoFim_->SetDate(hoje.addDays(korvat ? 366 : 61));
}

void TfrmEnvio::btLimparClick() {
  // Back to the dates the screen opened with: a narrower range would hide
  // receivables the first search showed.
  DatasPadrao();
  for (QLineEdit* e : {edDupIni_, edDupFim_, edOrdIni_, edOrdFim_}) e->clear();
  for (TVTComboEditPesq* e : {edpRepres_, edpCliente_, edpSituacao_, edpGrEcon_}) e->clear();
  cbContaCobranca_->setCurrentIndex(-1);
  // Cleared here directly, since setting the combo's index does not run cbContaCobrancaChange; the
  // shared context keeps the old account's values until another account is chosen.
  conta_.reset();
  cbAcoesCobranca_->setCurrentIndex(-1);
  cbAlterarSituacao_->setCurrentIndex(0);
  FecharGrade();
  FSelecionados = 0;
  FTotal = bol::Money();
  FMediaDias = 0;
  AtualizarStatus();
}

void TfrmEnvio::AtualizarAbatimento(int idDuplicata, bool acrescentar, bol::Money valor) {
  // The "add to the existing abatement" flag is false under the remittance action "01", whatever
  // the caller asks.
  remessa::AtualizarAbatimento(dm_.sqlCon().Database(), idDuplicata,
                               acrescentar && AcaoCobranca() != QLatin1String("01"), valor);
}

TContextoRemessa TfrmEnvio::ContextoExportacao() const {
  const TContextoContaRemessa& ctx = ContextoContaRemessa();
  TContextoRemessa c;
  // The screen's state and the shared context are copied, so the export works on the values in
  // force when it starts.
  c.Conta = conta_;
  c.ParametrosConta = ctx.ParametrosConta;
  c.Acao = AcaoTexto();
  c.SituacaoEscolhida = SituacaoAlterar();
  c.Abatimento = FAbatimento;
  c.Desconto = FDesconto;
  c.BancoEnviaEmail = FBancoEnviaEmail;
  c.BancoConta = ctx.BancoConta;
  c.NossoNumeroPeloBanco = ctx.NossoNumeroPeloBanco;
  // The modality is copied only when set; otherwise TContextoRemessa keeps its own.
  if (!ctx.Modalidade756.isEmpty()) c.Modalidade756 = ctx.Modalidade756;
  c.IdentificacaoEntrega = ctx.IdentificacaoEntrega;
  c.BaixaDevolucao = ctx.BaixaDevolucao;
  c.DiasBaixa = ctx.DiasBaixa;
  c.EnterModo = dm_.EnterModo();
  c.Usuario = dm_.Usuario();
  return c;
}

void TfrmEnvio::PublicarPendentes() {
  // An export that died between its commit and its file's final name left
  // the file pending: it gets its name now, or goes when its remittance was
  // undone meanwhile, and the user hears of it.
  TVTClientDataSet& ds = *cdsContasCobrancas_;
  const int conta = ds.FieldByName(QStringLiteral("COD_CO")).Index();
  const int pasta = ds.FieldByName(QStringLiteral("REMESSA_CO")).Index();
  QList<QPair<QString, QString>> contas;
  for (int i = 0; i < ds.RecordCount(); ++i)
    contas.append({ds.RowValue(i, conta).toString().trimmed(), ds.RowValue(i, pasta).toString().trimmed()});
  const QStringList avisos = remessa::PublicarPendentesDasContas(dm_.sqlCon().Database(), contas).Avisos;
  // All warnings are joined, separated by blank lines, into a single alert.
  if (!avisos.isEmpty())
    Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Arquivos de remessa"),
                        avisos.join(QStringLiteral("\n\n")));
}

void TfrmEnvio::RelerContas() {
  // The export advanced the account's numbers: read the accounts again and
  // keep the one in force.
  TVTClientDataSet& ds = *cdsContasCobrancas_;
  ds.Close();
  ds.PrepareSQL();
  ds.Open();
  // Located by COD_CC; an account no longer listed keeps the values read before.
  if (conta_ && conta_->COD_CC && ds.Locate(QStringLiteral("COD_CC"), {*conta_->COD_CC}))
    conta_ = TContaCobranca::LerDe(ds);
}

void TfrmEnvio::btExportarClick() {
  // A search that found nothing leaves nothing to export: that, not "search
  // first", is what the user needs to hear.
  if (conta_ && cdsListarDuplicatas_->Active() && cdsListarDuplicatas_->IsEmpty())
    throw EDatabaseError(QStringLiteral(
        "A pesquisa não encontrou nenhuma duplicata: não há duplicatas para exportar. Altere os filtros e "
        "pesquise novamente."));
  // The whole screen is disabled during the export and enabled again on every way out, a throw
  // included.
  struct Controles {
    QWidget* tela;
    explicit Controles(QWidget* t) : tela(t) { tela->setEnabled(false); }
    ~Controles() { tela->setEnabled(true); }
  } controles(this);
  bool pesquisar = true;
  try {
    if (exportar_) {
      // When exportar_ is set it replaces the real export, and the search afterwards always runs.
      exportar_(*this);
    } else {
      TExportacaoRemessa exportacao(dm_.sqlCon().Database(), *boleto_, cobreBemX_);
      TProgressoJanela progresso(window());
      exportacao.Progresso = &progresso;
      // A receipt is printed for each remittance the export records, with its key, sequence and
      // final file.
      exportacao.ImprimirRecibo = [this](const TRemessaGravada& r) {
        ImprimirRecibo({r.COD_RC, r.Sequencia, r.ArquivoFinal});
      };
      // The export says whether the search must run again.
      pesquisar = exportacao.Exportar(ContextoExportacao(), *cdsListarDuplicatas_).PesquisarNovamente;
    }
  } catch (...) {
    // The export's failure is what the user must see; a failure of the
    // reading that follows must not hide it.
    try {
      RelerContas();
      if (conta_) btPesquisarClick();
    } catch (...) {
    }
    // The export's own exception is rethrown after the reading.
    throw;
  }
  // Read again also on success, since the export advanced the account's numbers.
  RelerContas();
  // The exported rows went to the bank: a tick kept for the next search
  // would send them again with one click.
  pesquisaDaSelecao_.clear();
  if (pesquisar && conta_) btPesquisarClick();
}

// ---- The grid ----

void TfrmEnvio::FecharGrade() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  if (ds.Active()) ds.Close();
  // The grid is detached after closing, so it shows nothing until AfterOpen attaches it again.
  dbgDup_->SetDataSet(nullptr);
}

void TfrmEnvio::cdsListarDuplicatasAfterOpen() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  cidadesProtesto_.clear();
  // Columns from the query and computed ones that the user may not edit.
  for (const char* campo :
       {"NUM_DP", "ORD_DP", "FILIAL_DP", "EMISSAO_DP", "VENCTO_DP", "VALOR_DP", "VALORCALC", "PERCDESC_DP",
        "VRDESCTO_DP", "NOME_CL", "CIDADE_CL", "UF_CL", "ABATIMENTO_DP", "CHAVE_NFE_NS"})
    DefinirLeitura(QString::fromLatin1(campo), true);
  // Declared first in the block, so it runs last, after TPassagem has restored the row: FAbrindo
  // clears and the counters start at zero for PassagemPesquisa to fill.
  struct FimAbertura {
    TfrmEnvio* tela;
    ~FimAbertura() {
      tela->FAbrindo = false;
      tela->FSelecionados = 0;
      tela->FTotal = bol::Money();
      tela->FMediaDias = 0;
    }
  };
  {
    FimAbertura fim{this};
    TPassagem passagem(ds, dbgDup_);
    TDesligar semAfterPost(afterPostLigado_);
    // Protest ticks start on only for accounts that protest.
    const bool protestoConta = conta_ && conta_->PROTESTO_CC == QLatin1String("S");
    // The guarantor type as one of the texts the grid's pick list offers: "1" gives CPF, "2" gives
    // CNPJ, anything else Isento/Não Informado.
    QString tipo = QStringLiteral("Isento/Não Informado");
    if (conta_ && conta_->TPINSC_AVALISTA_CO == QLatin1String("1")) tipo = QStringLiteral("CPF");
    if (conta_ && conta_->TPINSC_AVALISTA_CO == QLatin1String("2")) tipo = QStringLiteral("CNPJ");
    // The guarantor's columns are written here whatever the column set
    // lets the user edit (AtualizarColunas sets that afterwards).
    for (const char* campo : {"TIPO_SACADOR_AVALISTA", "NOME_SACADOR_AVALISTA", "CNPJ_SACADOR_AVALISTA"})
      DefinirLeitura(QString::fromLatin1(campo), false);
    for (ds.First(); !ds.Eof(); ds.Next()) {
      ds.Edit();
      {
        // The protest handler is off, so setting the first mark raises no city warning row by row.
        TDesligar semProtesto(protestoLigado_);
        ds.FieldByName(kSelecProtesto)
            .SetAsBoolean(Texto(ds, QStringLiteral("PROTESTAR_CL")) == QLatin1String("S") && protestoConta &&
                          CidadeAceitaProtesto());
      }
      {
        TDesligar semTick(selecLigado_);
        // The tick is cleared with its handler off, so nothing is counted.
        ds.FieldByName(kSelec).SetAsBoolean(false);
      }
      ds.FieldByName(QStringLiteral("TIPO_SACADOR_AVALISTA")).SetAsString(tipo);
      ds.FieldByName(QStringLiteral("NOME_SACADOR_AVALISTA"))
          .SetAsString(conta_ ? conta_->AVALISTA_CO : QString());
      ds.FieldByName(QStringLiteral("CNPJ_SACADOR_AVALISTA"))
          .SetAsString(conta_ ? conta_->NUMINSC_AVALISTA_CO : QString());
      ds.FieldByName(QStringLiteral("ENDERECO_ENVIO"))
          .SetAsString(grade::EnderecoEnvio(
              Texto(ds, QStringLiteral("RUA_EN")), Texto(ds, QStringLiteral("NUMERO_EN")),
              Texto(ds, QStringLiteral("COMPL_EN")), Texto(ds, QStringLiteral("RUA_CL")),
              Texto(ds, QStringLiteral("ENDER_NUMERO_CL")), Texto(ds, QStringLiteral("ENDER_COMPL_CL"))));
      ds.Post();
    }
  }
  // VALOR_DP appears twice, as "Vr. Duplicata" and "Vr orig.".
  std::vector<TDataSetColumn> colunas = {
      {kSelec, QStringLiteral(".")},
      {QStringLiteral("NUM_DP"), QStringLiteral("Número")},
      {QStringLiteral("ORD_DP"), QStringLiteral("Ord")},
      {QStringLiteral("FILIAL_DP"), QStringLiteral("Fil")},
      {QStringLiteral("EMISSAO_DP"), QStringLiteral("Emissão")},
      {QStringLiteral("VENCTO_DP"), QStringLiteral("Vencimento")},
      {QStringLiteral("VALOR_DP"), QStringLiteral("Vr. Duplicata")},
      {QStringLiteral("VALORCALC"), QStringLiteral("Vr. a Receber")},
      {QStringLiteral("PERCDESC_DP"), QStringLiteral("Desconto (%)")},
      {QStringLiteral("VRDESCTO_DP"), QStringLiteral("Vr. Desconto")},
      {QStringLiteral("NOME_CL"), QStringLiteral("Cliente")},
      {QStringLiteral("CIDADE_CL"), QStringLiteral("Cidade")},
      {QStringLiteral("UF_CL"), QStringLiteral("UF")},
      {QStringLiteral("VALOR_DP"), QStringLiteral("Vr orig.")},
      {kSelecProtesto, QStringLiteral("Protestar")},
      {QStringLiteral("DIAS_PROTESTO_CC"), QStringLiteral("Nº dias protesto")},
      {QStringLiteral("MULTA_CC"), QStringLiteral("Multa (%)")},
      {QStringLiteral("JUROS_CC"), QStringLiteral("Juros dia (%)")},
      {QStringLiteral("BAIXAR_COBRANCA"), QStringLiteral("Baixar Cobrança")},
      {QStringLiteral("BAIXAR_COBRANCA_DIAS_CC"), QStringLiteral("Dias Baixa")},
      {QStringLiteral("VALOR_ABATIMENTO"), QStringLiteral("Valor abatimento")},
      {QStringLiteral("VALOR_DESCONTO"), QStringLiteral("Valor desconto")},
      {QStringLiteral("ABATIMENTO_DP"), QStringLiteral("Valor Abatimento")},
      {QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("Instrução de Cobrança")},
      {QStringLiteral("TIPO_SACADOR_AVALISTA"), QStringLiteral("Tipo Sacador")},
      {QStringLiteral("NOME_SACADOR_AVALISTA"), QStringLiteral("Nome Sacador")},
      {QStringLiteral("CNPJ_SACADOR_AVALISTA"), QStringLiteral("CPF/CNPJ Sacador")},
      {QStringLiteral("ENDERECO_ENVIO"), QStringLiteral("Endereço de Cobrança")},
      {QStringLiteral("CHAVE_NFE_NS"), QStringLiteral("Chave NFe")},
      {QStringLiteral("NUMDUPBANCO_DP"), QStringLiteral("Nosso Número")},
  };
  // Attached with its columns; AtualizarColunas then sets which columns show and which are
  // read-only.
  dbgDup_->SetDataSet(&ds, std::move(colunas));
  AtualizarColunas();
  AtualizarStatus();
}

void TfrmEnvio::cdsListarDuplicatasBeforePost() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  grade::TValoresDuplicata v;
  v.ValorPendente = Valor(ds, QStringLiteral("VALORPEND"));
  v.ValorDesconto = Valor(ds, QStringLiteral("VRDESCTO_DP"));
  v.PercDesconto = Valor(ds, QStringLiteral("PERCDESC_DP"));
  v.Vinculada = Texto(ds, QStringLiteral("VINCULA_DP")) == QLatin1String("S");
  v.Acrescimo = Valor(ds, QStringLiteral("VRACRESCIMO_DP"));
  v.TotalAcrescimo = Valor(ds, QStringLiteral("TOTAL_VRACRES_DP"));
  v.Abatimento = Valor(ds, QStringLiteral("ABATIMENTO_DP"));
  TField& calc = ds.FieldByName(QStringLiteral("VALORCALC"));
  // VALORCALC is read-only for the user, so it is unlocked only for this write and set back as it
  // was.
  const bool leitura = calc.ReadOnly();
  calc.SetReadOnly(false);
  calc.SetAsMoney(grade::ValorACalcular(v, FPreencherAbatimentoRemessa));
  calc.SetReadOnly(leitura);
  // With abatements filled in the remittance, a zero VALOR_ABATIMENTO takes the receivable's
  // ABATIMENTO_DP; a value the user typed stays.
  if (FPreencherAbatimentoRemessa && Valor(ds, QStringLiteral("VALOR_ABATIMENTO")).IsZero())
    ds.FieldByName(QStringLiteral("VALOR_ABATIMENTO")).SetAsMoney(v.Abatimento);
}

void TfrmEnvio::cdsListarDuplicatasFieldChanged(int campo) {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  const TField& f = ds.Fields(campo);
  // The handlers run only while their flags are on; passes and resets switch them off.
  if (f.FieldName() == kSelec && selecLigado_) cdsListarDuplicatasSELECTChange();
  if (f.FieldName() == kSelecProtesto && protestoLigado_) cdsListarDuplicatasSELEC_PROTESTOChange();
}

void TfrmEnvio::cdsListarDuplicatasSELECTChange() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  const bool editando = ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
  // Outside an edit, or while the dataset opens, nothing is counted; only the status is redrawn.
  if (!ds.Active() || !editando || FAbrindo) {
    AtualizarStatus();
    return;
  }
  TField& selec = ds.FieldByName(kSelec);
  // The tick is undone with its handler off, so undoing it counts nothing.
  auto desmarcar = [this, &selec] {
    TDesligar semTick(selecLigado_);
    selec.SetAsBoolean(false);
  };
  const bool marcada = selec.AsBoolean();
  const QString acao = AcaoCobranca();
  // A discounted receivable can be ticked only under the remittance action "01".
  if (Texto(ds, QStringLiteral("DESCONTADA_DP")) == QLatin1String("S") && acao != QLatin1String("01")) {
    Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Duplicata descontada"),
                        QStringLiteral("Esta duplicata foi descontada."));
    desmarcar();
    return;
  }
  auto contar = [&] {
    // Counts by the tick's new value: ticking adds the row's VALORCALC, unticking subtracts it.
    const bol::Money valor = Valor(ds, QStringLiteral("VALORCALC"));
    if (marcada) {
      ++FSelecionados;
      FTotal += valor;
    } else {
      --FSelecionados;
      FTotal -= valor;
    }
  };
  // For protesting accounts whose bank limits changes, and outside the remittance action, a tick
  // past the limit date that grade::LimiteAlteracaoProtesto derives from the due date and the
  // protest days is undone.
  if (conta_ && conta_->PROTESTO_CC == QLatin1String("S") &&
      PerfilBanco(conta_->BANCO_CO).LimiteAlteracaoProtesto && acao != QLatin1String("01")) {
    const QDate limite = grade::LimiteAlteracaoProtesto(ds.FieldByName(QStringLiteral("VENCTO_DP")).AsDate(),
                                                        conta_->PROTESTO_DIAS_CC.value_or(0));
    if (Hoje() > limite) {
      Mensagens().Mostrar(
          TTipoMensagem::Alerta, QStringLiteral("Duplicata a protestar"),
          QStringLiteral(
              "Esta duplicata não pode sofrer alterações. Para alterá-la entre em contato com o suporte "
              "de cobrança da Caixa pelo telefone ou pelo e-mail informados pelo banco."));
      desmarcar();
      return;
    }
    // On this path no incomplete-address notice is shown.
    contar();
    AtualizarStatus();
    return;
  }
  contar();
  // The notice is shown only when ticking, never when unticking.
  if (marcada && ds.FieldByName(QStringLiteral("ENDERECO_INCOMPLETO")).AsBoolean())
    Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Aviso"),
                        QStringLiteral("O cliente dessa duplicata esta com o endereço incompleto."));
  AtualizarStatus();
}

void TfrmEnvio::cdsListarDuplicatasSELEC_PROTESTOChange() {
  // When the city accepts nothing happens; when it does not, even an untick shows the warning and
  // writes false again.
  if (CidadeAceitaProtesto()) return;
  Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Protesto inválido"),
                      QStringLiteral("A cidade do cliente selecionado não possui protesto."));
  TDesligar semProtesto(protestoLigado_);
  cdsListarDuplicatas_->FieldByName(kSelecProtesto).SetAsBoolean(false);
}

std::optional<bool> TfrmEnvio::ProtestoCidade(const QString& cidade, const QString& uf) {
  // Cached under "city|UF"; the cache is emptied at each open, so a new account's bank is asked
  // again.
  const QString chave = cidade + QLatin1Char('|') + uf;
  auto it = cidadesProtesto_.constFind(chave);
  if (it != cidadesProtesto_.constEnd()) return *it;
  const std::optional<bool> r =
      remessa::ProtestoNaCidade(dm_.sqlCon().Database(), cidade, uf, conta_ ? conta_->BANCO_CO : QString());
  // An unknown answer is cached as well, so it is not asked again for this result.
  cidadesProtesto_.insert(chave, r);
  return r;
}

bool TfrmEnvio::CidadeAceitaProtesto() {
  const TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  // The joined collection address is the client's ENDERCLI row of type "01".
  const bool cobranca = !ds.FieldByName(QStringLiteral("CODCLI_EN")).IsNull();
  const QString cidade = Texto(ds, cobranca ? QStringLiteral("CIDADE_EN") : QStringLiteral("CIDADE_CL"));
  const QString uf = Texto(ds, cobranca ? QStringLiteral("UF_EN") : QStringLiteral("UF_CL"));
  // A city with no known answer counts as accepting protest.
  return ProtestoCidade(cidade, uf).value_or(true);
}

bool TfrmEnvio::EnderecoIncompleto() {
  const TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  // As in CidadeAceitaProtesto, a joined collection address row wins over the client's address.
  const bool cobranca = !ds.FieldByName(QStringLiteral("CODCLI_EN")).IsNull();
  if (cobranca)
    return !grade::EnderecoCompleto(Texto(ds, QStringLiteral("RUA_EN")),
                                    Texto(ds, QStringLiteral("BAIRRO_EN")),
                                    Texto(ds, QStringLiteral("CIDADE_EN")),
                                    Texto(ds, QStringLiteral("CEP_EN")), Texto(ds, QStringLiteral("UF_EN")));
  return !grade::EnderecoCompleto(Texto(ds, QStringLiteral("RUA_CL")), Texto(ds, QStringLiteral("BAIRRO_CL")),
                                  Texto(ds, QStringLiteral("CIDADE_CL")), Texto(ds, QStringLiteral("CEP_CL")),
                                  Texto(ds, QStringLiteral("UF_CL")));
}

void TfrmEnvio::CalcularTotais() {
  const TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  // The average's base date is today only when the parameter is "S"; it defaults to "N".
  const bool baseHoje = dm_.parametro(QStringLiteral("TESSALY"), QStringLiteral("MEDIA_DTBASE_DATAATUAL"),
                                      QStringLiteral("N")) == QLatin1String("S");
  std::vector<grade::TItemMedia> itens;
  if (ds.Active()) {
    const int selec = ds.FieldByName(kSelec).Index();
    const int venc = ds.FieldByName(QStringLiteral("VENCTO_DP")).Index();
    const int valor = ds.FieldByName(QStringLiteral("VALORCALC")).Index();
    for (int i = 0; i < ds.RecordCount(); ++i) {
      if (!ds.RowValue(i, selec).toBool()) continue;
      const QVariant v = ds.RowValue(i, valor);
      // A due date stored as a date-time is reduced to its date; a null value counts as zero.
      itens.push_back({ds.RowValue(i, venc).toDate().isValid() ? ds.RowValue(i, venc).toDate()
                                                               : ds.RowValue(i, venc).toDateTime().date(),
                       v.isNull() ? bol::Money() : v.value<bol::Money>()});
    }
  }
  // Only the average is recomputed here; the count and the total are kept by the tick handler and
  // the passes.
  FMediaDias = grade::MediaDias(itens, baseHoje, Hoje());
}

void TfrmEnvio::AtualizarStatus() {
  const TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  status_[0]->setText(grade::StatusDuplicatas(ds.Active() ? ds.RecordCount() : 0));
  status_[1]->setText(grade::StatusSelecionadas(FSelecionados));
  status_[2]->setText(grade::StatusValor(FTotal));
  status_[3]->setText(grade::StatusMedia(FMediaDias));
}

void TfrmEnvio::MarcarTodas(bool valor) {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  if (!ds.Active()) return;
  {
    TPassagem passagem(ds, dbgDup_);
    // The tick handler stays on, so each row is checked and counted by
    // cdsListarDuplicatasSELECTChange, and a discounted receivable is unticked with its warning;
    // only the AfterPost totals wait for the end.
    TDesligar semAfterPost(afterPostLigado_);
    for (ds.First(); !ds.Eof(); ds.Next()) {
      ds.Edit();
      ds.FieldByName(kSelec).SetAsBoolean(valor);
      ds.Post();
    }
  }
  CalcularTotais();
  AtualizarStatus();
}

QStringList TfrmEnvio::OutrasContasDasFiliais() {
  QStringList nomes;
  if (!conta_) return nomes;
  const QSqlDatabase db = dm_.sqlCon().Database();
  // The account's branch codes, split on commas.
  const QStringList minhas =
      remessa::FiliaisDaConta(db, conta_->COD_CO).split(QLatin1Char(','), Qt::SkipEmptyParts);
  QHash<QString, QStringList> filiaisPorConta;
  TVTClientDataSet& contas = *cdsContasCobrancas_;
  const int cod = contas.FieldByName(QStringLiteral("COD_CC")).Index();
  const int nome = contas.FieldByName(QStringLiteral("NOME_CC")).Index();
  const int contaErp = contas.FieldByName(QStringLiteral("COD_CO")).Index();
  for (int i = 0; i < contas.RecordCount(); ++i) {
    // The account in force is skipped.
    if (conta_->COD_CC && contas.RowValue(i, cod).toInt() == *conta_->COD_CC) continue;
    const QString co = contas.RowValue(i, contaErp).toString();
    // Branches are fetched once per ERP account; collection accounts sharing a COD_CO reuse the
    // list.
    if (!filiaisPorConta.contains(co))
      filiaisPorConta.insert(co, remessa::FiliaisDaConta(db, co).split(QLatin1Char(','), Qt::SkipEmptyParts));
    const QStringList& delas = filiaisPorConta[co];
    // An account is named when it shares at least one branch with the account in force.
    if (std::any_of(minhas.cbegin(), minhas.cend(), [&](const QString& f) { return delas.contains(f); }))
      nomes << contas.RowValue(i, nome).toString();
  }
  return nomes;
}

void TfrmEnvio::btTodosClick() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  if (!ds.Active() || ds.IsEmpty()) return;
  // A receivable without a collection account is listed for every account
  // of its branch; once sent here the other accounts no longer find it. The
  // clerk decides that knowingly, not by a button meant for one account.
  const QStringList outras = OutrasContasDasFiliais();
  if (!outras.isEmpty() &&
      !Mensagens().Perguntar(
          QStringLiteral("Marcar todas"),
          QStringLiteral(
              "As duplicatas listadas que ainda não têm conta de cobrança também aparecem para %1. "
              "Enviadas por esta conta, elas deixam de aparecer para as outras.\n\n"
              "Marcar todas as %2 duplicatas listadas para a conta %3?")
              .arg(outras.join(QStringLiteral(", ")))
              .arg(ds.RecordCount())
              .arg(conta_->NOME_CC)))
    return;
  // Zeroed because every row ticked by the pass is counted again by the tick handler.
  FSelecionados = 0;
  FTotal = bol::Money();
  FMediaDias = 0;
  MarcarTodas(true);
}

void TfrmEnvio::btNenhumClick() {
  MarcarTodas(false);
  // Zeroed after the pass, since the untick handler already subtracted each row it could.
  FSelecionados = 0;
  FTotal = bol::Money();
  FMediaDias = 0;
  AtualizarStatus();
}

void TfrmEnvio::btInverterSelecaoClick() {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  if (!ds.Active()) return;
  {
    TPassagem passagem(ds, dbgDup_);
    TDesligar semAfterPost(afterPostLigado_);
    for (ds.First(); !ds.Eof(); ds.Next()) {
      ds.Edit();
      TField& selec = ds.FieldByName(kSelec);
      // Each toggle goes through the tick handler, which counts it.
      selec.SetAsBoolean(!selec.AsBoolean());
      ds.Post();
    }
  }
  CalcularTotais();
  AtualizarStatus();
}

void TfrmEnvio::MarcarProtestoTodas(bool valor) {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  if (!ds.Active()) return;
  // AfterPost stays on, so totals are recomputed after every row, and the protest handler refuses,
  // row by row, cities without protest.
  TPassagem passagem(ds, dbgDup_);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ds.Edit();
    ds.FieldByName(kSelecProtesto).SetAsBoolean(valor);
    ds.Post();
  }
}

void TfrmEnvio::btInstrucaoCobrancaClick() {
  if (!conta_) throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
  // Starts from the account's instruction, not from the current row's.
  QString instrucao = conta_->INSTRUCOES_CC;
  if (!AlterarInstrucaoCobranca(instrucao, this, FExecutarDialogo)) return;
  if (!Mensagens().Perguntar(
          QStringLiteral("Alterar Instrução Cobrança"),
          QStringLiteral("Esta opção irá alterar a Instrução de Cobrança de todas as duplicatas "
                         "filtradas. Deseja continuar?")))
    return;
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  // Asked before the dataset is checked: with no result open the confirmed text is dropped.
  if (!ds.Active()) return;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ds.Edit();
    ds.FieldByName(QStringLiteral("INSTRUCAO_COBRANCA")).SetAsString(instrucao);
    ds.Post();
  }
  // The pass leaves the dataset on its first row.
  ds.First();
}

void TfrmEnvio::dbgDupTitleClick(const QString& campo) {
  if (campo == kSelec || campo.isEmpty()) return;
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  // The number column sorts by number and then instalment; the tick column and headers without a
  // field do not sort.
  ds.SetIndexFieldNames(campo == QLatin1String("NUM_DP") ? QStringLiteral("NUM_DP;ORD_DP") : campo);
}

void TfrmEnvio::dbgDupEditButtonClick(const QString& campo) {
  TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  if (!ds.Active() || ds.IsEmpty()) return;
  if (campo == QLatin1String("INSTRUCAO_COBRANCA")) {
    QString instrucao = Texto(ds, campo);
    if (!AlterarInstrucaoCobranca(instrucao, this, FExecutarDialogo)) return;
    ds.Edit();
    ds.FieldByName(campo).SetAsString(instrucao);
    ds.Post();
  } else if (campo == QLatin1String("ENDERECO_ENVIO")) {
    // Here a non-empty RUA_EN chooses the collection address, whereas CidadeAceitaProtesto and
    // EnderecoIncompleto test CODCLI_EN.
    const bool cobranca = !Texto(ds, QStringLiteral("RUA_EN")).isEmpty();
    TEnderecoEnvio e;
    e.Endereco = Texto(ds, campo);
    e.Bairro = Texto(ds, cobranca ? QStringLiteral("BAIRRO_EN") : QStringLiteral("BAIRRO_CL"));
    e.Cidade = Texto(ds, cobranca ? QStringLiteral("CIDADE_EN") : QStringLiteral("CIDADE_CL"));
    e.UF = Texto(ds, cobranca ? QStringLiteral("UF_EN") : QStringLiteral("UF_CL"));
    e.CEP = Texto(ds, cobranca ? QStringLiteral("CEP_EN") : QStringLiteral("CEP_CL"));
    // TamanhoMaximoEndereco is the length above which the editor's counter warns; a longer text
    // can still be confirmed.
    if (!AlterarEnderecoEnvio(e, TamanhoMaximoEndereco(), this, FExecutarDialogo)) return;
    ds.Edit();
    ds.FieldByName(campo).SetAsString(e.Endereco);
    ds.Post();
  }
}

std::optional<QColor> TfrmEnvio::CorLinha(int linha) const {
  const TcdsDuplicatas& ds = *cdsListarDuplicatas_;
  if (!ds.Active()) return std::nullopt;
  // Red for an incomplete address wins over the second colour, which marks a mailing address
  // longer than TamanhoMaximoEndereco; every other row keeps the palette.
  if (ds.RowValue(linha, ds.FieldByName(QStringLiteral("ENDERECO_INCOMPLETO")).Index()).toBool())
    return QColor(Qt::red);
  if (ds.RowValue(linha, ds.FieldByName(QStringLiteral("ENDERECO_ENVIO")).Index()).toString().size() >
      TamanhoMaximoEndereco())
    return QColor(0x00, 0x80, 0x80);
  return std::nullopt;
}
