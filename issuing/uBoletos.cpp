/*
 * The boleto screen: the user marks branches and one collection account, and the filters build a
 * TFiltroBoletos that is applied to the listing dataset, which the grid shows and edits. Changes
 * cascade: marking branches reloads the accounts, choosing an account reloads its remittances and
 * closes the listing, and a search reopens the listing while keeping the rows that were ticked.
 * Ticks update FSelecionados and FTotal through SelecChange, and the status bar shows them.
 * Printing, PDF and settings pass the chosen account and the listing to TImpressaoBoletos and
 * TMontagemBoletos, which are built on bolBoleto_ and the FastReport bridge. Every button goes
 * through Executar, which turns an exception into a message box.
 */
#include "issuing/uBoletos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/CobreBemX.h"
#include "accounts/BancosBolBoleto.h"
#include "accounts/ConsultasContas.h"
#include "accounts/RegrasContaCobranca.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "controls/Feedback.h"
#include "controls/VTCheckComboBox.h"
#include "controls/VTComboEditPesq.h"
#include "controls/VTDBGrid.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "issuing/uBolBoletoFCFR.h"
#include "issuing/BoletosTitulos.h"
#include "issuing/uBoletoConfiguracoes.h"
#include "issuing/uBoletosEmail.h"

namespace {

// The object name lets tests or other code find the button with findChild; the button is owned by
// pai.
QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  return b;
}

// Items are added in list order, so index 0 is the first text; the callers read indexes, not
// texts.
QComboBox* Combo(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->addItems(itens);
  return c;
}

// Passed with the listing to AvisarPesquisaVazia after each search that did not throw.
const QString kNenhumaDuplicataEncontrada =
    QStringLiteral("Nenhuma duplicata foi encontrada para os filtros informados.");

// Index 1 ("Sim") gives Sim, index 2 ("Não") gives Nao, and index 0 ("Todas") or -1 (nothing
// chosen) gives Todas.
TFiltroData TresEstados(const QComboBox* c) {
  return c->currentIndex() == 1   ? TFiltroData::Sim
         : c->currentIndex() == 2 ? TFiltroData::Nao
                                  : TFiltroData::Todas;
}

// The listing's grid columns, in their order, with their titles.
const std::pair<const char*, const char*> kColunas[] = {
    {"SELEC", "."},
    {"FILIAL_DP", "Fil"},
    {"REMESSA", "Rem."},
    {"NUM_DP", "Número"},
    {"ORD_DP", "Ord"},
    {"NUMDUPBANCO_DP", "Nosso Número"},
    {"EMISSAO_DP", "Emissão"},
    {"VENCTO_DP", "Vencimento"},
    {"VALOR_DP", "Valor Duplicata"},
    {"VALORCALC", "Vr. a Receber"},
    {"NOME_CL", "Cliente"},
    {"CIDADE_CL", "Cidade"},
    {"UF_CL", "UF"},
    {"INSTRUCAO_COBRANCA", "Instrução de Cobrança"},
    {"DT_IMPRESSAO_BOLETO_DP", "Data Impressão"},
    {"DT_ENVIO_BOLETO_DP", "Data Envio Email"},
    {"IMP_NUM_DOCTO_SIMPLIF", "Imprimir Num. Docto Simplificado"},
};

}  // namespace

// The "Gerando PDF" window.
class TfrmBoletos::TProgressoTela : public TProgressoPDF {
 public:
  // Drives the widgets of pfGerarPDF_ on the screen it references; the screen owns this object
  // through progresso_.
  explicit TProgressoTela(TfrmBoletos& tela) : tela_(tela) {}
  // Resets the bar for a new run: Mostrar(10, texto) sets the range 0..10 at 0, so ten calls to
  // Passo fill it.
  void Mostrar(int maximo, const QString& texto) override {
    tela_.pbPDF_->setMaximum(maximo);
    tela_.pbPDF_->setValue(0);
    tela_.lblGerarPDF_->setText(texto);
    tela_.pfGerarPDF_->show();
  }
  // One step per call, counted from the bar's current value.
  void Passo() override { tela_.pbPDF_->setValue(tela_.pbPDF_->value() + 1); }
  void Fechar() override { tela_.pfGerarPDF_->close(); }

 private:
  TfrmBoletos& tela_;
};

// ExecutarDialogo defaults to a modal exec and can be replaced so btConfigurarClick gets a result
// without showing the dialog.
TfrmBoletos::TfrmBoletos(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent)
    : QWidget(parent),
      ExecutarDialogo([](QDialog& d) { return d.exec(); }),
      dm_(dm),
      cdsContasCobrancas_(std::make_unique<TVTClientDataSet>()),
      cdsRemessas_(std::make_unique<TVTClientDataSet>()),
      cdsListarDuplicatas_(std::make_unique<TVTClientDataSet>()) {
  setObjectName(QStringLiteral("frmBoletos"));
  setWindowTitle(QStringLiteral("Boletos"));
  // The datasets get their structure before CriarControles binds the grid to the listing with the
  // kColunas fields.
  DefinirContasCobranca(*cdsContasCobrancas_);
  DefinirRemessas(*cdsRemessas_);
  DefinirListagem(*cdsListarDuplicatas_);
  // Must come before the PDF button's visibility below, which asks impressao_, and before any
  // printing uses progresso_.
  CriarComponentes();
  CriarControles(principal);
  // The e-mail panel and its sending (issuing/uBoletosEmail.h).
  LigarEmailBoletos(*this, dm_);

  // The banks that an account with TIPO_CONFIG_CC 1 must belong to before btPesquisarClick
  // searches.
  FBancosBol = BancosBol();
  // mkpath also creates missing parent folders and succeeds when the folder already exists; its
  // result is not checked.
  QDir().mkpath(DiretorioDados() + QStringLiteral("/MensagensEmail"));
  // The PDF button only appears when the printing reports a configured PDF store.
  btSalvarPDF_->setVisible(impressao_->PdfStoreConfigurado());
  // A database that cannot be read is the main window's to report: the
  // screen is then not opened.
  {
    // Each branch by its code and name; the filters take the code.
    TVTSQLQuery filiais;
    filiais.SetSQLConnection(dm_.sqlCon().Database());
    DefinirPesquisaFilial(filiais);
    filiais.prepareSQL();
    for (filiais.Open(); !filiais.Eof(); filiais.Next()) {
      const QString codigo = filiais.FieldByName(QStringLiteral("COD_FI")).AsString().trimmed();
      const QString nome = filiais.FieldByName(QStringLiteral("NOME_FI")).AsString().trimmed();
      // Shows "code - name", or the code alone when the name is blank; the item's data is the
      // trimmed code that the filters read.
      cbFilial_->AddItemMarcavel(nome.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + nome, codigo);
    }
    // A first item with empty text and empty data, so Filtro sends an empty Situacao while it is
    // chosen and btLimparClick can return to it.
    cbSituacao_->addItem(QString(), QString());
    TVTClientDataSet& sit = dm_.cdsSit();
    // The situations come from the main module's cdsSit only when it is open; otherwise the combo
    // keeps just the empty item.
    if (sit.Active())
      for (sit.First(); !sit.Eof(); sit.Next())
        cbSituacao_->addItem(sit.FieldByName(QStringLiteral("DESC_TA")).AsString(),
                             sit.FieldByName(QStringLiteral("COD_TA")).AsString().trimmed());
    // No branch is marked yet, so this loads the accounts for an empty list and sets the
    // placeholder that asks for a branch.
    cbFilialChange();
  }
  // The listing is still closed, so the panels show 0 boletos, 0 selected and a zero value.
  AtualizarStatus();
}

TfrmBoletos::~TfrmBoletos() = default;

// bolBoleto_ and progresso_ must exist before CriarImpressao, which links the bridge to bolBoleto_
// and hands progresso_ to the printing.
void TfrmBoletos::CriarComponentes() {
  bolBoleto_ = std::make_unique<bol::TBolBoleto>();
  progresso_ = std::make_unique<TProgressoTela>(*this);
  CriarImpressao(std::make_unique<TBolBoletoFCFRQtUi>(this));
}

// The printing bridge with that interface, linked to bolBoleto_, and the
// set-up and printing built on it.
void TfrmBoletos::CriarImpressao(std::unique_ptr<TBolBoletoFCFRUi> ui) {
  bolBoletoFastReport_ = std::make_unique<TBolBoletoFCFR>(std::move(ui));
  // bolBoleto_ gets a raw pointer only; the bridge stays owned by bolBoletoFastReport_.
  bolBoleto_->SetBolBoletoFC(bolBoletoFastReport_.get());
  montagem_ = std::make_unique<TMontagemBoletos>(dm_, *bolBoleto_, *bolBoletoFastReport_, nullptr);
  // Built after montagem_ because it keeps a reference to it; SetInterfaceImpressao destroys them
  // in the reverse order.
  impressao_ = std::make_unique<TImpressaoBoletos>(dm_, *bolBoleto_, *bolBoletoFastReport_, *montagem_);
  impressao_->Progresso = progresso_.get();
  // These lambdas read the switches each time they are called, so SetInterruptores also takes
  // effect after the printing is built; an empty switch counts as false.
  impressao_->Imprimir2Via = [this] { return imprimir2Via_ && imprimir2Via_(); };
  impressao_->ImprimirBoletoBB = [this] { return imprimirBoletoBB_ && imprimirBoletoBB_(); };
}

void TfrmBoletos::SetInterruptores(std::function<bool()> imprimir2Via,
                                   std::function<bool()> imprimirBoletoBB) {
  imprimir2Via_ = std::move(imprimir2Via);
  imprimirBoletoBB_ = std::move(imprimirBoletoBB);
}

// Rebuilds the printing on another UI bridge and keeps the three folders set on the old objects.
// impressao_ is reset first because it references montagem_, and bolBoleto_ drops its pointer
// before CriarImpressao replaces, and so destroys, the old bridge.
void TfrmBoletos::SetInterfaceImpressao(std::unique_ptr<TBolBoletoFCFRUi> ui) {
  const QString imagens = montagem_->PastaImagens;
  const QString dados = montagem_->PastaDados;
  const QString boletos = impressao_->PastaBoletosPadrao;
  impressao_.reset();
  montagem_.reset();
  bolBoleto_->SetBolBoletoFC(nullptr);
  CriarImpressao(std::move(ui));
  montagem_->PastaImagens = imagens;
  montagem_->PastaDados = dados;
  impressao_->PastaBoletosPadrao = boletos;
}

// FCobrebemX is a QVariant; while it holds no TCobreBemX* the callers get nullptr.
TCobreBemX* TfrmBoletos::CobreBemX() const {
  return FCobrebemX.canConvert<TCobreBemX*>() ? FCobrebemX.value<TCobreBemX*>() : nullptr;
}

void TfrmBoletos::CriarControles(const TJanelaPrincipal& principal) {
  auto* layout = new QVBoxLayout(this);

  // Toolbar.
  auto* panelTools = new QWidget(this);
  panelTools->setObjectName(QStringLiteral("panelTools"));
  // The toolbar buttons sit in a row with no margins; the stretch added after them keeps them to
  // the left.
  auto* ferramentas = new QHBoxLayout(panelTools);
  ferramentas->setContentsMargins(0, 0, 0, 0);
  btPesquisar_ = Botao(panelTools, "btPesquisar", QStringLiteral("&Pesquisar"));
  btPesquisar_->setToolTip(QStringLiteral("Pesquisar duplicatas"));
  btImprimir_ = Botao(panelTools, "btImprimir", QStringLiteral("&Imprimir"));
  btLimpar_ = Botao(panelTools, "btLimpar", QStringLiteral("&Limpar"));
  btTodos_ = Botao(panelTools, "btTodos", QStringLiteral("&Todos"));
  btNenhum_ = Botao(panelTools, "btNenhum", QStringLiteral("&Nenhum"));
  btEmail_ = Botao(panelTools, "btEmail", QStringLiteral("E&mail"));
  btSalvarPDF_ = Botao(panelTools, "btSalvarPDF", QStringLiteral("P&DF"));
  btConfigurar_ = Botao(panelTools, "btConfigurar", QStringLiteral("C&onfigurar"));
  for (QPushButton* b :
       {btPesquisar_, btImprimir_, btLimpar_, btTodos_, btNenhum_, btEmail_, btSalvarPDF_, btConfigurar_})
    ferramentas->addWidget(b);
  ferramentas->addStretch();
  layout->addWidget(panelTools);

  // Filters.
  auto* filtros = new QWidget(this);
  auto* grade = new QGridLayout(filtros);
  grade->setContentsMargins(0, 0, 0, 0);
  grade->setVerticalSpacing(2);
  int linha = 0;
  // Captures linha by reference, so each call uses the current row: the label goes in coluna and
  // the field in coluna + 1 of the four-column grid.
  const auto rotulo = [&](const QString& texto, QWidget* campo, int coluna) {
    grade->addWidget(new QLabel(texto, filtros), linha, coluna);
    grade->addWidget(campo, linha, coluna + 1);
  };
  cbFilial_ = new TVTCheckComboBox(filtros);
  cbFilial_->setObjectName(QStringLiteral("cbFilial"));
  cbFilial_->setPlaceholderText(QStringLiteral("Nenhuma filial marcada"));
  cbContaCobranca_ = new QComboBox(filtros);
  cbContaCobranca_->setObjectName(QStringLiteral("cbContaCobranca"));
  cbContaCobranca_->setPlaceholderText(QStringLiteral("Selecione uma conta de cobrança"));
  rotulo(QStringLiteral("Filial:"), cbFilial_, 0);
  rotulo(QStringLiteral("C. Cobrança:"), cbContaCobranca_, 2);
  ++linha;
  const QStringList apenasExceto = {QStringLiteral("Apenas"), QStringLiteral("Exceto")};
  // A combo with "Apenas" and "Exceto" ahead of a search field that takes the extra width; Filtro
  // treats index 1 as exclusion.
  const auto listaCodigos = [&](const QString& texto, const char* nomeCombo, const char* nomeEdit,
                                QComboBox*& combo, TVTComboEditPesq*& edit, int coluna) {
    combo = Combo(filtros, nomeCombo, apenasExceto);
    edit = new TVTComboEditPesq(filtros);
    edit->setObjectName(QString::fromLatin1(nomeEdit));
    auto* caixa = new QWidget(filtros);
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(combo);
    h->addWidget(edit, 1);
    rotulo(texto, caixa, coluna);
  };
  listaCodigos(QStringLiteral("Cliente:"), "cobApExCliente", "edpCliente", cobApExCliente_, edpCliente_, 0);
  listaCodigos(QStringLiteral("Repres.:"), "cobApExRepres", "edpRepres", cobApExRepres_, edpRepres_, 2);
  // Each search field opens its own search: representatives, agents and
  // managers; the client groups of the general code table 31.
  edpRepres_->SetTabelas(TVTTabelaPesquisa::tpRepresPrepGerente);
  ++linha;
  listaCodigos(QStringLiteral("Gr. Econôm.:"), "cobApExGrEcon", "edpGrEcon", cobApExGrEcon_, edpGrEcon_, 0);
  edpGrEcon_->SetTabelas(TVTTabelaPesquisa::tpTabelas);
  edpGrEcon_->SetCodigoTabela(QStringLiteral("31"));
  cbSituacao_ = new QComboBox(filtros);
  cbSituacao_->setObjectName(QStringLiteral("cbSituacao"));
  rotulo(QStringLiteral("Situação:"), cbSituacao_, 2);
  ++linha;
  // The three date ranges take the left half, one row each, beside the
  // remittance, the status and the stamps, so that the number ranges and the
  // listing keep their room in the main window's page.
  const char* nomesDatas[] = {"EmissIni", "EmissFim", "VenctoIni", "VenctoFim", "BorderoIni", "BorderoFim"};
  const QString rotulosDatas[] = {QStringLiteral("Emissão Inicial:"), QStringLiteral("Vencto Inicial:"),
                                  QStringLiteral("Bordero Inicial:")};
  // Remembered so the right-hand column (remittance, status, stamps) can start on the same row as
  // the first date range.
  const int primeiraData = linha;
  // datas_[2*i] is the initial date and datas_[2*i+1] the final one: for i = 1 these are VenctoIni
  // and VenctoFim, on row primeiraData + 1.
  for (int i = 0; i < 6; ++i) {
    datas_[i] = new QLineEdit(filtros);
    datas_[i]->setObjectName(QString::fromLatin1(nomesDatas[i]));
    datas_[i]->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
  }
  for (int i = 0; i < 3; ++i) {
    auto* faixa = new QWidget(filtros);
    auto* h = new QHBoxLayout(faixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(datas_[2 * i], 1);
    h->addWidget(new QLabel(QStringLiteral("Final:"), faixa));
    h->addWidget(datas_[2 * i + 1], 1);
    rotulo(rotulosDatas[i], faixa, 0);
    ++linha;
  }
  // Rewinds the row counter that the date loop advanced by three.
  linha = primeiraData;
  cbRemessa_ = new QComboBox(filtros);
  cbRemessa_->setObjectName(QStringLiteral("cbRemessa"));
  // "Todas" has null data, and Filtro only sets Remessa for an index above 0, so it means no
  // remittance filter.
  cbRemessa_->addItem(QStringLiteral("Todas"), QVariant());
  cbStatus_ = Combo(filtros, "cbStatus",
                    {QStringLiteral("Todas"), QStringLiteral("Abertas"), QStringLiteral("Quitadas"),
                     QStringLiteral("Canceladas")});
  // The status codes passed as f.Status: "*" for Todas, then A, Q and C for open, paid and
  // cancelled, in the combo's order.
  const QString status[] = {QStringLiteral("*"), QStringLiteral("A"), QStringLiteral("Q"),
                            QStringLiteral("C")};
  for (int i = 0; i < 4; ++i) cbStatus_->setItemData(i, status[i]);
  const QStringList todasSimNao = {QStringLiteral("Todas"), QStringLiteral("Sim"), QStringLiteral("Não")};
  cbImpresso_ = Combo(filtros, "cbImpresso", todasSimNao);
  cbEnviado_ = Combo(filtros, "cbEnviado", todasSimNao);
  cbPDFSalvo_ = Combo(filtros, "cbPDFSalvo", todasSimNao);
  rotulo(QStringLiteral("Remessa:"), cbRemessa_, 2);
  ++linha;
  rotulo(QStringLiteral("Status:"), cbStatus_, 2);
  ++linha;
  rotulo(QStringLiteral("Impresso:"), cbImpresso_, 2);
  ++linha;
  // Third row after the dates: PDF Salvo goes in the left column, below the three date ranges, and
  // Enviado goes beside it.
  rotulo(QStringLiteral("PDF Salvo:"), cbPDFSalvo_, 0);
  rotulo(QStringLiteral("Enviado:"), cbEnviado_, 2);
  ++linha;
  chkHomologacao_ = new QCheckBox(QStringLiteral("Homologação"), filtros);
  chkHomologacao_->setObjectName(QStringLiteral("chkHomologacao"));

  // Receivable numbers: ranges or a typed list.
  pgDupl_ = new QTabWidget(filtros);
  pgDupl_->setObjectName(QStringLiteral("pgDupl"));
  auto* sequencial = new QWidget(pgDupl_);
  auto* hs = new QHBoxLayout(sequencial);
  // The maximum length caps typing: 6 for receivable numbers and 2 for orders.
  // AdicionarDuplicataDigitada also passes edtDupl_'s length to CompletarNumero.
  const auto edit = [](QWidget* pai, const char* nome, int tamanho) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    return e;
  };
  edDupIni_ = edit(sequencial, "edDupIni", 6);
  edDupFim_ = edit(sequencial, "edDupFim", 6);
  edOrdIni_ = edit(sequencial, "edOrdIni", 2);
  edOrdFim_ = edit(sequencial, "edOrdFim", 2);
  hs->addWidget(new QLabel(QStringLiteral("Duplicata de"), sequencial));
  hs->addWidget(edDupIni_);
  hs->addWidget(new QLabel(QStringLiteral("a"), sequencial));
  hs->addWidget(edDupFim_);
  hs->addWidget(new QLabel(QStringLiteral("Ordem de"), sequencial));
  hs->addWidget(edOrdIni_);
  hs->addWidget(new QLabel(QStringLiteral("a"), sequencial));
  hs->addWidget(edOrdFim_);
  auto* intermitente = new QWidget(pgDupl_);
  auto* hi = new QHBoxLayout(intermitente);
  edtDupl_ = edit(intermitente, "edtDupl", 6);
  lstDupl_ = new QListWidget(intermitente);
  lstDupl_->setObjectName(QStringLiteral("lstDupl"));
  btnAdd_ = Botao(intermitente, "btnAdd", QStringLiteral("+"));
  btnRem_ = Botao(intermitente, "btnRem", QStringLiteral("-"));
  hi->addWidget(edtDupl_);
  hi->addWidget(btnAdd_);
  hi->addWidget(btnRem_);
  hi->addWidget(lstDupl_, 1);
  pgDupl_->addTab(sequencial, QStringLiteral("Sequencial"));
  pgDupl_->addTab(intermitente, QStringLiteral("Intermitente"));
  // The typed list scrolls: the tabs take no more height than a row of
  // fields needs, and the rest goes to the listing.
  pgDupl_->setMaximumHeight(pgDupl_->tabBar()->sizeHint().height() + 2 * edDupIni_->sizeHint().height() + 8);
  // The tabs span the grid's two left columns on the row after PDF Salvo, and the test checkbox
  // sits at the top left of the right half.
  grade->addWidget(pgDupl_, linha, 0, 1, 2);
  grade->addWidget(chkHomologacao_, linha, 2, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(filtros);

  // Listing, e-mail panel, status bar.
  dbgDup_ = new TVTDBGrid(this);
  dbgDup_->setObjectName(QStringLiteral("dbgDup"));
  std::vector<TDataSetColumn> colunas;
  for (const auto& [campo, titulo] : kColunas)
    colunas.push_back({QString::fromLatin1(campo), QString::fromUtf8(titulo)});
  dbgDup_->SetDataSet(cdsListarDuplicatas_.get(), colunas);
  // Editing is on for the whole grid; AjustarColunas decides which fields are read-only.
  dbgDup_->SetEditing(true);
  // The view's own sorting is off; a header click instead sets the dataset's index in
  // dbgDupTitleClick.
  dbgDup_->setSortingEnabled(false);
  layout->addWidget(dbgDup_, 1);
  panelEmail_ = new QWidget(this);
  panelEmail_->setObjectName(QStringLiteral("panelEmail"));
  panelEmail_->setLayout(new QVBoxLayout);
  panelEmail_->hide();
  layout->addWidget(panelEmail_);
  auto* barra = new QWidget(this);
  barra->setObjectName(QStringLiteral("status"));
  auto* hb = new QHBoxLayout(barra);
  // status_[0] shows the row count, status_[1] the ticked rows and status_[2] their value;
  // AtualizarStatus writes them in that order.
  for (QLabel*& painel : status_) {
    painel = new QLabel(barra);
    hb->addWidget(painel);
  }
  hb->addStretch();
  layout->addWidget(barra);

  // The "Gerando PDF" window.
  pfGerarPDF_ = new QDialog(this, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  pfGerarPDF_->setObjectName(QStringLiteral("pfGerarPDF"));
  pfGerarPDF_->setWindowTitle(QStringLiteral("Gerando PDF"));
  pfGerarPDF_->setFixedSize(257, 57);
  auto* vp = new QVBoxLayout(pfGerarPDF_);
  lblGerarPDF_ = new QLabel(pfGerarPDF_);
  lblGerarPDF_->setObjectName(QStringLiteral("lblGerarPDF"));
  pbPDF_ = new QProgressBar(pfGerarPDF_);
  pbPDF_->setObjectName(QStringLiteral("pbPDF"));
  vp->addWidget(lblGerarPDF_);
  vp->addWidget(pbPDF_);

  // Creation defaults.
  chkHomologacao_->setVisible(principal.Master());
  btConfigurar_->setVisible(principal.Master());
  // Status starts at "Abertas" (data "A"); btLimparClick returns to the same index.
  cbStatus_->setCurrentIndex(1);
  pgDupl_->setCurrentIndex(0);

  // Wiring.
  connect(cbFilial_, &TVTCheckComboBox::itemsMarcadosChanged, this,
          [this] { Executar([this] { cbFilialChange(); }); });
  connect(cbContaCobranca_, &QComboBox::activated, this,
          [this] { Executar([this] { cbContaCobrancaChange(); }); });
  // AvisarPesquisaVazia runs only when btPesquisarClick returned; a throw leaves the lambda and
  // Executar shows the error instead.
  connect(btPesquisar_, &QPushButton::clicked, this, [this] {
    Executar([this] {
      btPesquisarClick();
      AvisarPesquisaVazia(*cdsListarDuplicatas_, kNenhumaDuplicataEncontrada);
    });
  });
  connect(btImprimir_, &QPushButton::clicked, this, [this] { Executar([this] { btImprimirClick(); }); });
  connect(btLimpar_, &QPushButton::clicked, this, [this] { Executar([this] { btLimparClick(); }); });
  connect(btTodos_, &QPushButton::clicked, this, [this] { Executar([this] { btTodosClick(); }); });
  connect(btNenhum_, &QPushButton::clicked, this, [this] { Executar([this] { btNenhumClick(); }); });
  connect(btSalvarPDF_, &QPushButton::clicked, this, [this] { Executar([this] { btSalvarPDFClick(); }); });
  connect(btConfigurar_, &QPushButton::clicked, this, [this] { Executar([this] { btConfigurarClick(); }); });
  connect(btEmail_, &QPushButton::clicked, this, [this] {
    Executar([this] {
      // A handler set in OnEmail takes over the button; without one, the button toggles the e-mail
      // panel.
      if (OnEmail)
        OnEmail();
      else
        panelEmail_->setVisible(!panelEmail_->isVisible());
    });
  });
  // These handlers run outside Executar; their helpers report through MsgInformacao instead of
  // throwing.
  connect(btnAdd_, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnRem_, &QPushButton::clicked, this, [this] { btnRemClick(); });
  connect(edDupIni_, &QLineEdit::editingFinished, this, [this] { edDupIniExit(); });
  connect(edDupFim_, &QLineEdit::editingFinished, this, [this] { edDupFimExit(); });
  // Lets eventFilter turn Enter in the number field into an add.
  edtDupl_->installEventFilter(this);
  connect(dbgDup_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    // Column 0 is the tick, and indexes outside kColunas are ignored; any other index names its
    // field because the grid columns were built in kColunas order.
    if (coluna <= 0 || coluna >= static_cast<int>(std::size(kColunas))) return;
    Executar([this, coluna] { dbgDupTitleClick(QString::fromLatin1(kColunas[coluna].first)); });
  });
  // Every field edit of the listing reaches SelecChange, which keeps only the tick changes.
  connect(cdsListarDuplicatas_.get(), &TVTClientDataSet::fieldChanged, this,
          [this](int campo) { SelecChange(campo); });
}

bool TfrmBoletos::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtDupl_ && evento->type() == QEvent::KeyPress) {
    // Enter on either keypad adds the typed number, and returning true stops the key there, so it
    // goes no further in the dialog or widget chain.
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      AdicionarDuplicataDigitada();
      return true;
    }
  }
  return QWidget::eventFilter(objeto, evento);
}

// Shows the message of each handled exception type through its own accessor; an exception of any
// other type leaves this function.
void TfrmBoletos::Executar(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const EBoletos& e) {
    MsgErro(e.Mensagem());
  } catch (const ECobreBemX& e) {
    MsgErro(e.Message());
  } catch (const EDatabaseError& e) {
    MsgErro(QString::fromUtf8(e.what()));
  } catch (const std::exception& e) {
    MsgErro(QString::fromUtf8(e.what()));
  }
}

// ---- Branch and account ----

QStringList TfrmBoletos::FiliaisSelecionadas() const {
  return cbFilial_->Marcados();
}

// Signals are blocked while the marks change, so itemsMarcadosChanged does not reload the
// accounts; they are reloaded once below, outside Executar, and errors reach the caller.
void TfrmBoletos::MarcarFiliais(const QStringList& codigos) {
  {
    const QSignalBlocker bloqueio(cbFilial_);
    cbFilial_->SetMarcados(codigos);
  }
  cbFilialChange();
}

// The accounts are read again on each change of marks, for the branch codes now marked; an empty
// list is also sent.
void TfrmBoletos::cbFilialChange() {
  TVTClientDataSet& contas = *cdsContasCobrancas_;
  contas.SetSQLConnection(dm_.sqlCon().Database());
  AbrirContasCobranca(contas, FiliaisSelecionadas());
  ContasCarregadas();
}

// The account choice lists the accounts just read; the choice is cleared.
// An empty list says why it is empty.
void TfrmBoletos::ContasCarregadas() {
  // Blocks the combo's signals while it is refilled and cleared; only a user's activation runs
  // cbContaCobrancaChange.
  const QSignalBlocker bloqueio(cbContaCobranca_);
  cbContaCobranca_->clear();
  TVTClientDataSet& contas = *cdsContasCobrancas_;
  for (contas.First(); !contas.Eof(); contas.Next())
    cbContaCobranca_->addItem(contas.FieldByName(QStringLiteral("NOME_CC")).AsString(),
                              contas.FieldByName(QStringLiteral("COD_CC")).AsInteger());
  // Index -1 makes the combo show its placeholder. For example, with branches marked but no
  // account read, it shows "Nenhuma conta de cobrança ativa nas filiais marcadas".
  cbContaCobranca_->setCurrentIndex(-1);
  QString vazia = QStringLiteral("Selecione uma conta de cobrança");
  if (FiliaisSelecionadas().isEmpty())
    vazia = QStringLiteral("Marque uma filial para ver as contas de cobrança");
  else if (cbContaCobranca_->count() == 0)
    vazia = QStringLiteral("Nenhuma conta de cobrança ativa nas filiais marcadas");
  cbContaCobranca_->setPlaceholderText(vazia);
  cbContaCobranca_->setToolTip(vazia);
}

// findData gives -1 for a code that is not listed, which clears the choice; cbContaCobrancaChange
// then closes the remittances and the listing.
void TfrmBoletos::EscolherConta(int codigo) {
  cbContaCobranca_->setCurrentIndex(cbContaCobranca_->findData(codigo));
  cbContaCobrancaChange();
}

// Returns nothing when no account is chosen, the account dataset is closed or the code is no
// longer in it. Locate moves that dataset's cursor to the account, which LerDe then reads.
std::optional<TContaCobranca> TfrmBoletos::ContaEscolhida() const {
  if (cbContaCobranca_->currentIndex() < 0 || !cdsContasCobrancas_->Active()) return std::nullopt;
  if (!cdsContasCobrancas_->Locate(QStringLiteral("COD_CC"), {cbContaCobranca_->currentData()}))
    return std::nullopt;
  return TContaCobranca::LerDe(*cdsContasCobrancas_);
}

void TfrmBoletos::cbContaCobrancaChange() {
  const QSignalBlocker bloqueio(cbRemessa_);
  while (cbRemessa_->count() > 1) cbRemessa_->removeItem(1);
  cbRemessa_->setCurrentIndex(0);
  if (const auto conta = ContaEscolhida()) {
    cdsRemessas_->SetSQLConnection(dm_.sqlCon().Database());
    // The account's remittances, limited to the marked branches; a missing COD_CC becomes -1.
    AbrirRemessas(*cdsRemessas_, conta->COD_CC.value_or(-1), FiliaisSelecionadas());
    for (cdsRemessas_->First(); !cdsRemessas_->Eof(); cdsRemessas_->Next()) {
      const int codigo = cdsRemessas_->FieldByName(QStringLiteral("COD_RC")).AsInteger();
      cbRemessa_->addItem(QString::number(codigo), codigo);
    }
  } else {
    cdsRemessas_->Close();
  }
  // The listing is closed on each account change, and the status falls back to 0 boletos, so rows
  // of the previous account do not stay listed.
  cdsListarDuplicatas_->Close();
  AtualizarStatus();
}

// ---- Search ----

TFiltroBoletos TfrmBoletos::Filtro() const {
  TFiltroBoletos f;
  f.Filiais = FiliaisSelecionadas();
  if (cbContaCobranca_->currentIndex() >= 0) f.ContaCobranca = cbContaCobranca_->currentData().toInt();
  f.Homologacao = chkHomologacao_->isChecked();
  f.Situacao = cbSituacao_->currentData().toString();
  const char* const campos[] = {"Emissão Inicial", "Emissão Final", "Vencto Inicial",
                                "Vencto Final",    "Bordero Inicial", "Bordero Final"};
  QDate datas[6];
  // Each date is read with its field's name for DataDoFiltro, for example datas_[3] as "Vencto
  // Final".
  for (int i = 0; i < 6; ++i) datas[i] = DataDoFiltro(datas_[i], QString::fromUtf8(campos[i]));
  f.EmissaoIni = datas[0];
  f.EmissaoFim = datas[1];
  f.VenctoIni = datas[2];
  f.VenctoFim = datas[3];
  f.BorderoIni = datas[4];
  f.BorderoFim = datas[5];
  // Index 0 is "Todas"; any other index sends its remittance code.
  if (cbRemessa_->currentIndex() > 0) f.Remessa = cbRemessa_->currentData().toInt();
  f.Status = cbStatus_->currentData().toString();
  f.Impresso = TresEstados(cbImpresso_);
  f.Enviado = TresEstados(cbEnviado_);
  f.PDFSalvo = TresEstados(cbPDFSalvo_);
  // Both the ranges and the typed list are always copied; Intermitente tells which tab was chosen.
  f.Intermitente = pgDupl_->currentIndex() == 1;
  f.DupIni = edDupIni_->text();
  f.DupFim = edDupFim_->text();
  f.OrdIni = edOrdIni_->text();
  f.OrdFim = edOrdFim_->text();
  f.Duplicatas = ListaDuplicatasDigitadas();
  f.Clientes = edpCliente_->text();
  f.ClientesExceto = cobApExCliente_->currentIndex() == 1;
  f.Representantes = edpRepres_->text();
  f.RepresentantesExceto = cobApExRepres_->currentIndex() == 1;
  f.Grupos = edpGrEcon_->text();
  f.GruposExceto = cobApExGrEcon_->currentIndex() == 1;
  return f;
}

void TfrmBoletos::btPesquisarClick() {
  // Checked in order: a marked branch, a chosen account, then, for TIPO_CONFIG_CC 1, a supported
  // bank.
  if (FiliaisSelecionadas().isEmpty()) throw EBoletos(QStringLiteral("É necessário informar a filial."));
  const auto conta = ContaEscolhida();
  if (!conta) throw EBoletos(QStringLiteral("É necessário informar uma conta de cobrança."));
  if (conta->TIPO_CONFIG_CC == 1 && !FBancosBol.contains(conta->BANCO_CO))
    throw EBoletos(MensagemBancoNaoSuportado());

  TVTClientDataSet& ds = *cdsListarDuplicatas_;
  dbgDup_->setUpdatesEnabled(false);
  // Repainting is switched back on by this guard's destructor, even when opening the listing
  // throws.
  struct Retomar {
    QWidget* w;
    ~Retomar() { w->setUpdatesEnabled(true); }
  } retomar{dbgDup_};
  // The IDs of the rows ticked before the dataset closes, so PreencherListagem can tick them again
  // in the new result.
  FSelecao.clear();
  if (ds.Active())
    for (ds.First(); !ds.Eof(); ds.Next())
      if (ds.FieldByName(QStringLiteral("SELEC")).AsBoolean())
        FSelecao << ds.FieldByName(QStringLiteral("ID_DP")).AsInteger();
  ds.Close();
  ds.SetSQLConnection(dm_.sqlCon().Database());
  AplicarFiltro(ds, Filtro());
  ds.Open();
  // The counters start from zero and PrepararListagem adds only the restored ticks; the first
  // status update shows the new row count at once.
  FSelecionados = 0;
  FTotal = bol::Money();
  AtualizarStatus();
  PrepararListagem();
  AtualizarStatus();
}

void TfrmBoletos::PrepararListagem() {
  TVTClientDataSet& ds = *cdsListarDuplicatas_;
  const auto conta = ContaEscolhida();
  const QString instrucoes = conta ? conta->INSTRUCOES_CC : QString();
  // Every field is writable while the rows are filled; AjustarColunas restores the read-only
  // fields at the end.
  for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i).SetReadOnly(false);
  // While this is true, SelecChange ignores the field changes made by the filling. The guard
  // clears it even when PreencherListagem throws.
  carregando_ = true;
  struct Religar {
    bool& b;
    ~Religar() { b = false; }
  } religar{carregando_};
  const TSelecaoRestaurada restaurada = PreencherListagem(ds, instrucoes, FSelecao);
  FSelecionados += restaurada.Selecionados;
  FTotal += restaurada.Total;
  AjustarColunas();
}

// Only the tick, the row's instructions and the simplified document number
// are edited in the grid.
void TfrmBoletos::AjustarColunas() {
  TVTClientDataSet& ds = *cdsListarDuplicatas_;
  for (int i = 0; i < ds.FieldCount(); ++i) {
    TField& f = ds.Fields(i);
    const QString& nome = f.FieldName();
    f.SetReadOnly(nome != QLatin1String("SELEC") && nome != QLatin1String("INSTRUCAO_COBRANCA") &&
                  nome != QLatin1String("IMP_NUM_DOCTO_SIMPLIF"));
  }
  // The reload makes the grid fit its columns to what they hold.
  dbgDup_->Model()->Reload();
}

// Counts only user edits of the tick: a SELEC change while the row is in edit or insert and no
// filling runs. Ticking a row whose VALORCALC is 150,00 adds 1 and 150,00, and unticking it takes
// them off.
void TfrmBoletos::SelecChange(int campo) {
  TVTClientDataSet& ds = *cdsListarDuplicatas_;
  if (carregando_ || !ds.Active()) return;
  if (ds.Fields(campo).FieldName() != QLatin1String("SELEC")) return;
  if (ds.State() != TDataSetState::dsEdit && ds.State() != TDataSetState::dsInsert) return;
  const bol::Money valor = ds.FieldByName(QStringLiteral("VALORCALC")).AsMoney();
  if (ds.Fields(campo).AsBoolean()) {
    ++FSelecionados;
    FTotal += valor;
  } else {
    --FSelecionados;
    FTotal -= valor;
  }
  AtualizarStatus();
}

void TfrmBoletos::AtualizarStatus() {
  const TVTClientDataSet& ds = *cdsListarDuplicatas_;
  // A closed listing shows 0 boletos instead of reading its row count.
  status_[0]->setText(QStringLiteral("Boletos: ") + QString::number(ds.Active() ? ds.RecordCount() : 0));
  status_[1]->setText(QStringLiteral("Selecionados: ") + QString::number(FSelecionados));
  status_[2]->setText(QStringLiteral("Valor: R$ ") + QString::fromStdString(FTotal.FormatBR()));
}

// ---- Selection ----

void TfrmBoletos::btTodosClick() {
  // Zeroed before ticking, so the totals hold only what SelecChange adds as Selecionar sets each
  // row.
  FSelecionados = 0;
  FTotal = bol::Money();
  Selecionar(true);
}

// Zeroed after unticking, which discards the decrements SelecChange made along the way, so the
// status shows exactly zero.
void TfrmBoletos::btNenhumClick() {
  Selecionar(false);
  FSelecionados = 0;
  FTotal = bol::Money();
  AtualizarStatus();
}

void TfrmBoletos::Selecionar(bool valor) {
  TVTClientDataSet& ds = *cdsListarDuplicatas_;
  if (!ds.Active()) return;
  // The bookmark is reloaded and repainting switched back on by the guard, even when an edit or a
  // post throws.
  ds.SaveBookmark();
  dbgDup_->setUpdatesEnabled(false);
  struct Retomar {
    TVTClientDataSet& ds;
    QWidget* w;
    ~Retomar() {
      w->setUpdatesEnabled(true);
      ds.LoadBookmark();
    }
  } retomar{ds, dbgDup_};
  // At most 499 rows: the loop stops on arriving at row 500.
  for (ds.First(); !ds.Eof() && ds.RecNo() != 500; ds.Next()) {
    ds.Edit();
    ds.FieldByName(QStringLiteral("SELEC")).SetAsBoolean(valor);
    ds.Post();
  }
}

void TfrmBoletos::dbgDupTitleClick(const QString& campo) {
  if (campo == QLatin1String("SELEC") || !cdsListarDuplicatas_->Active()) return;
  // Sorting on the number also sorts by order inside it; any other column sorts by its own field.
  cdsListarDuplicatas_->SetIndexFieldNames(campo == QLatin1String("NUM_DP") ? QStringLiteral("NUM_DP;ORD_DP")
                                                                            : campo);
}

// ---- Receivable numbers ----

void TfrmBoletos::edDupIniExit() {
  // Called when editing of the initial number ends; CompletarNumero reformats what was typed.
  edDupIni_->setText(CompletarNumero(edDupIni_->text()));
}

void TfrmBoletos::edDupFimExit() {
  edDupFim_->setText(CompletarNumero(edDupFim_->text()));
}

void TfrmBoletos::btnAddClick() {
  AdicionarDuplicataDigitada();
}

// An empty field adds nothing. A number already in the list is not added twice, yet the last row
// still becomes current and the field is cleared.
void TfrmBoletos::AdicionarDuplicataDigitada() {
  const QString texto = edtDupl_->text();
  if (texto.isEmpty()) return;
  const QString numero = CompletarNumero(texto, edtDupl_->maxLength());
  if (lstDupl_->findItems(numero, Qt::MatchExactly).isEmpty()) lstDupl_->addItem(numero);
  lstDupl_->setCurrentRow(lstDupl_->count() - 1);
  edtDupl_->clear();
}

void TfrmBoletos::btnRemClick() {
  // Removes only the current item, and only while it is also selected; otherwise it says why
  // nothing was removed. Focus returns to the list in every case.
  if (lstDupl_->count() == 0) {
    MsgInformacao(QStringLiteral("Não existe nenhum item para ser excluído!"));
  } else if (!lstDupl_->currentItem() || !lstDupl_->currentItem()->isSelected()) {
    MsgInformacao(QStringLiteral("Clique no item que deseja excluir!"));
  } else {
    delete lstDupl_->takeItem(lstDupl_->currentRow());
  }
  lstDupl_->setFocus();
}

// The typed numbers in list order, as completed when they were added.
QStringList TfrmBoletos::ListaDuplicatasDigitadas() const {
  QStringList lista;
  for (int i = 0; i < lstDupl_->count(); ++i) lista << lstDupl_->item(i)->text();
  return lista;
}

// ---- Reset ----

void TfrmBoletos::btLimparClick() {
  // Unmarking all branches reloads the account list empty, with its "Marque uma filial"
  // placeholder.
  MarcarFiliais({});
  for (QLineEdit* e : datas_) e->clear();
  cbContaCobranca_->setCurrentIndex(-1);
  while (cbRemessa_->count() > 1) cbRemessa_->removeItem(1);
  cbRemessa_->setCurrentIndex(0);
  for (QLineEdit* e : {edDupIni_, edDupFim_, edOrdIni_, edOrdFim_}) e->clear();
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{edpCliente_, edpRepres_, edpGrEcon_}) e->clear();
  // Back to the empty first situation, or to no choice when the combo has no items.
  cbSituacao_->setCurrentIndex(cbSituacao_->count() > 0 ? 0 : -1);
  cbImpresso_->setCurrentIndex(0);
  cbEnviado_->setCurrentIndex(0);
  cbPDFSalvo_->setCurrentIndex(0);
  cbStatus_->setCurrentIndex(1);
  cdsListarDuplicatas_->Close();
  FSelecionados = 0;
  FTotal = bol::Money();
  AtualizarStatus();
}

// ---- Printing, PDF, settings ----

TfrmBoletos::TReleituraCarimbos::~TReleituraCarimbos() {
  try {
    tela.AtualizarCarimbos();
  } catch (...) {
  }
}

void TfrmBoletos::AtualizarCarimbos() {
  dbgDup_->setUpdatesEnabled(false);
  struct Retomar {
    QWidget* w;
    ~Retomar() { w->setUpdatesEnabled(true); }
  } retomar{dbgDup_};
  ::AtualizarCarimbos(*cdsListarDuplicatas_);
}

void TfrmBoletos::btImprimirClick() {
  // The component may be null here; the printing gets the current one on each run.
  montagem_->SetCobreBemX(CobreBemX());
  const auto conta = ContaEscolhida();
  // Declared before the printing, so its destructor runs after Imprimir returns or throws.
  TReleituraCarimbos releitura{*this};
  const TPDFsGerados r =
      impressao_->Imprimir(conta ? &*conta : nullptr, !FiliaisSelecionadas().isEmpty(), *cdsListarDuplicatas_);
  AvisarPDFs(QStringLiteral("Boletos"), r, QStringLiteral("Verifique as informações geradas."));
}

void TfrmBoletos::btSalvarPDFClick() {
  montagem_->SetCobreBemX(CobreBemX());
  const auto conta = ContaEscolhida();
  TReleituraCarimbos releitura{*this};
  // The PDF run gets the ticked count; when it produced no file, the notice adds that only ticked
  // open receivables get a PDF.
  const TPDFsGerados r = impressao_->SalvarPDF(conta ? &*conta : nullptr, *cdsListarDuplicatas_, FSelecionados);
  AvisarPDFs(QStringLiteral("PDF"), r,
             r.Quantidade == 0 ? QStringLiteral("Só as duplicatas marcadas que estão em aberto têm PDF gerado.")
                               : QString());
}

// Where the run's PDFs are; a set-up that was refused wrote nothing and
// has said why already.
void TfrmBoletos::AvisarPDFs(const QString& titulo, const TPDFsGerados& r, QString detalhe) {
  // An empty folder returns silently. When the files were split into month subfolders, that note
  // comes first and any detail follows on a new line.
  if (r.Pasta.isEmpty()) return;
  if (r.VariasPastas)
    detalhe = QStringLiteral("Cada arquivo está na subpasta do mês de vencimento do boleto (aaaamm).") +
              (detalhe.isEmpty() ? QString() : QLatin1Char('\n') + detalhe);
  AvisarArquivosSalvos(titulo, r.Quantidade, r.Pasta, detalhe);
}

void TfrmBoletos::btConfigurarClick() {
  const auto conta = ContaEscolhida();
  if (!conta) throw EBoletos(QStringLiteral("É necessário selecionar uma conta de cobrança."));
  montagem_->SetCobreBemX(CobreBemX());
  // The set-up and the print layouts of the account's own engine: an account
  // of the boleto model needs no CobreBemX component on this workstation.
  const bool modeloBoleto = conta->TIPO_CONFIG_CC == 1;
  // A false return ends the click without opening the dialog.
  if (!montagem_->Configurar(*conta)) return;
  TfrmConfiguracoesBoleto dialogo(dm_, this);
  // Accounts with TIPO_CONFIG_CC 1 get the internal layouts; the others get the CobreBemX
  // component's layouts, and CobreBemXDisponivel's refusal comes before the dialog is shown.
  dialogo.SetLayoutsBoleto(modeloBoleto ? LayoutsImpressaoInternos()
                                        : CobreBemXDisponivel(CobreBemX()).LayoutsBoleto());
  // Puts the account dataset on the chosen account, so the dialog reads and later writes that row.
  cdsContasCobrancas_->Locate(QStringLiteral("COD_CC"), {*conta->COD_CC});
  dialogo.SetcdsContaCobranca(cdsContasCobrancas_.get());
  // The settings are written only on OK; an error from Atualizar leaves this click and is shown by
  // Executar.
  if (ExecutarDialogo(dialogo) == QDialog::Accepted) dialogo.Atualizar();
}
