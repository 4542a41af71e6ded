/*
 * Builds and runs the collection-account screen over the base maintenance form. Six pages of
 * controls are bound to the CONTAS_COBRANCA row (cdsCadastro), the ERP CONTA row (cdsContas) and
 * three detail grids. Loading an account reopens the details and the row, and cdsCadastroAfterOpen
 * then syncs the ERP account, carteiras, layouts and masks for the engine. Choice lists and check
 * boxes write their column only when the user acts, while MostrarControles repaints them from the
 * row. Saving checks the account, posts the row, numbers the new detail rows and applies four
 * datasets with their audit rows in one transaction, committing the change logs afterwards.
 */
#include "accounts/uPadraoExportacao.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include "accounts/CobreBemX.h"
#include "accounts/ConsultasContaCobranca.h"
#include "accounts/ConsultasContas.h"
#include "accounts/RegrasContaCobranca.h"
#include "accounts/BancosBolBoleto.h"
#include "accounts/uPesquisaContas.h"
#include "controls/DPesquisaCEP.h"
#include "controls/Feedback.h"
#include "controls/PesquisaConsultas.h"
#include "controls/uPesquisaCEP.h"
#include "controls/uPesquisaPadrao.h"
#include "data/DPrinc.h"
#include "data/ErrosBanco.h"
#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "data/OperacaoEmAndamento.h"
#include "data/Settings.h"
#include "report/FileDialogs.h"

namespace {

using TOpcoes = std::initializer_list<std::pair<const char*, const char*>>;

// The fixed choice lists of the account's columns: stored value, text shown.
const TOpcoes kTiposConfig = {{"0", "CobreBemX"}, {"1", "Interno"}};
const TOpcoes kTiposEmissao = {{"B", "Emissão dos Boletos pelo BANCO"},
                               {"E", "Emissão dos Boletos pela EMPRESA"}};
// "1" is the only choice that keeps the write-off days; for any other choice
// cbBaixarCobrancaChange sets them to 0.
const TOpcoes kBaixarCobranca = {
    {"0", "<<Não informado>>"}, {"1", "Baixar e devolver"}, {"2", "Não baixar e não devolver"}};
const TOpcoes kTiposImpressao = {{"0", "<<Não informado>>"},
                                 {"1", "Frente do Bloqueto"},
                                 {"2", "Verso do Bloqueto"},
                                 {"3", "Corpo de Instruções da Ficha de Compensação do Boleto"},
                                 {"8", "Bloqueto por e-mail"}};
const TOpcoes kTiposCarteira = {{"E", "Eletrônica"}, {"R", "Registrada"}, {"S", "Simples"}};
const TOpcoes kCaracTitulo = {{"CAU", "Caucionada"},
                              {"CRR", "Caucionada Rápida com Registro"},
                              {"DES", "Descontada"},
                              {"DIR", "Direta"},
                              {"DIE", "Direta Especial"},
                              {"SIM", "Simples"},
                              {"SRR", "Simples Rápida com Registro"},
                              {"VEN", "Vendor"},
                              {"VIN", "Vinculada"}};
const TOpcoes kTiposDocto = {{"1", "Tradicional"}, {"2", "Escritural"}};
// Used for both the SSL and the TLS column.
const TOpcoes kSimNao = {{"S", "Sim"}, {"N", "Não"}};
const TOpcoes kTiposAvalista = {{"0", "Isento/Não Informado"}, {"1", "CPF"}, {"2", "CNPJ"}};

// Each item shows its text and carries the stored code as data. MostrarControles matches that code
// with findData, and activation writes it back through currentData.
void Opcoes(QComboBox* combo, TOpcoes opcoes) {
  for (const auto& [valor, texto] : opcoes)
    combo->addItem(QString::fromUtf8(texto), QString::fromLatin1(valor));
}

// Object names matter here: MostrarPagina finds pages by them, and the scroll areas are named
// after their pages.
template <class W>
W* Novo(QWidget* pai, const char* nome) {
  auto* w = new W(pai);
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

QCheckBox* Caixa(QWidget* pai, const char* nome, const char* texto) {
  auto* c = Novo<QCheckBox>(pai, nome);
  c->setText(QString::fromUtf8(texto));
  return c;
}

// Adds "caption" and the control as the next row of a form layout.
template <class W>
W* Linha(QFormLayout* form, QWidget* pai, const char* rotulo, const char* nome) {
  W* w = Novo<W>(pai, nome);
  form->addRow(QString::fromUtf8(rotulo), w);
  return w;
}

// An edit with a "..." button beside it, as the next row of a form layout.
QLineEdit* LinhaComBotao(QFormLayout* form, QWidget* pai, const char* rotulo, const char* nome,
                         const char* nomeBotao, QToolButton*& botao) {
  // `botao` is an out-parameter so the caller can connect the button that was just created.
  auto* linha = new QHBoxLayout;
  auto* edit = Novo<QLineEdit>(pai, nome);
  botao = Novo<QToolButton>(pai, nomeBotao);
  botao->setText(QStringLiteral("..."));
  linha->addWidget(edit);
  linha->addWidget(botao);
  form->addRow(QString::fromUtf8(rotulo), linha);
  return edit;
}

// Buttons are added as toolbar widgets, so callers connect the returned button itself; the tip is
// optional.
QToolButton* BotaoBarra(QToolBar* barra, const char* nome, const char* texto, const char* dica = nullptr) {
  auto* b = Novo<QToolButton>(barra, nome);
  b->setText(QString::fromUtf8(texto));
  if (dica) b->setToolTip(QString::fromUtf8(dica));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  barra->addWidget(b);
  return b;
}

// A grid column chosen from a list (procedures, situations): the editor
// offers the items' texts and writes the chosen item's code.
class TDelegateEscolha : public QStyledItemDelegate {
 public:
  using TItens = std::function<QList<QPair<QString, QString>>()>;  // code, text
  // The item list is a function called anew for each editor, so the situations are read from
  // dm_.cdsSit at the time of editing.
  TDelegateEscolha(TItens itens, QObject* pai) : QStyledItemDelegate(pai), itens_(std::move(itens)) {}

  QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* combo = new QComboBox(pai);
    for (const auto& [codigo, texto] : itens_())
      combo->addItem(codigo + QStringLiteral(" - ") + texto, codigo);
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    // The stored code is trimmed before the match, so "01 " still selects "01". No match leaves
    // the combo with no selection (index -1).
    combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString().trimmed()));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    // When no item is chosen, the cell keeps its value instead of becoming empty.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(), Qt::EditRole);
  }

 private:
  TItens itens_;
};

// The e-mail password is stored as the ERP keeps it, but its audit rows
// show only that it changed.
const QString kSenha = QStringLiteral("EMAIL_SENHA_CC");

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TfrmContasCobranca::TfrmContasCobranca(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent)
    : TfrmCadastroPadrao(dm.sqlCon().Database(), parent),
      dm_(dm),
      conexao_(cdsCadastro().SQLConnection()),
      cadastro_(dm),
      log_(conexao_, principal.Usuario()),
      cdsContas_(new TVTClientDataSet(this)),
      cdsCarteiras_(new TVTClientDataSet(this)),
      cdsParametros_(new TVTClientDataSet(this)),
      cdsSituacoesDuplicatas_(new TVTClientDataSet(this)),
      cdsSituacoesCarteiras_(new TVTClientDataSet(this)),
      dsContas_(new TDataSource(cdsContas_, this)) {
  setObjectName(QStringLiteral("frmContasCobranca"));
  setWindowTitle(QStringLiteral("Contas de cobrança"));

  // The account row: every column of CONTAS_COBRANCA by :INFORME_CODIGO.
  {
    // Only the SQL and the key fields of the account dataset built by cadastro_ are taken over;
    // the temporary definition is dropped at the closing brace.
    const auto definicao = cadastro_.NovoDataSetConta();
    cdsCadastro().SetSQL(definicao->SQL());
    cdsCadastro().SetKeyFields(definicao->KeyFields());
  }
  cdsContas_->setObjectName(QStringLiteral("cdsContas"));
  cdsContas_->SetSQLConnection(conexao_);
  // cdsContas holds the ERP CONTA row of the chosen account, opened by INFORME_CODIGO.
  DefinirContaFilial(*cdsContas_);
  cdsCarteiras_->SetSQLConnection(conexao_);
  DefinirCarteirasBanco(*cdsCarteiras_);
  cdsParametros_->setObjectName(QStringLiteral("cdsParametros"));
  cdsParametros_->SetSQLConnection(conexao_);
  DefinirParametrosConta(*cdsParametros_);
  cdsSituacoesDuplicatas_->setObjectName(QStringLiteral("cdsSituacoesDuplicatas"));
  cdsSituacoesDuplicatas_->SetSQLConnection(conexao_);
  DefinirSituacoesProcedimento(*cdsSituacoesDuplicatas_);
  cdsSituacoesCarteiras_->setObjectName(QStringLiteral("cdsSituacoesCarteiras"));
  cdsSituacoesCarteiras_->SetSQLConnection(conexao_);
  DefinirSituacoesCarteira(*cdsSituacoesCarteiras_);
  // Each detail row gets key -1 and its owner account as soon as it is created. GravarDetalhes
  // replaces the -1 values when saving.
  cdsParametros_->OnNewRecord = [this](TVTClientDataSet& ds) {
    NovaLinhaDetalhe(ds, "COD_CP", "CONTA_COBRANCA_CP");
  };
  cdsSituacoesDuplicatas_->OnNewRecord = [this](TVTClientDataSet& ds) {
    NovaLinhaDetalhe(ds, "COD_ST", "CONTA_COBRANCA_ST");
  };
  cdsSituacoesCarteiras_->OnNewRecord = [this](TVTClientDataSet& ds) {
    NovaLinhaDetalhe(ds, "COD_SC", "CONTA_COBRANCA_SC");
  };

  MontarTela();
  Vincular();

  // FormCreate: the CONTA row opens empty, the first page shows, both extra
  // fields are hidden.
  cdsContas_->ParamByName(QStringLiteral("INFORME_CODIGO")).SetValue(QVariant());
  cdsContas_->Open();
  Generator = QStringLiteral("COD_CONTAS_COBRANCA");
  KeyField = QStringLiteral("COD_CC");
  for (const QString& uf : dm_.UFS()) cbEnderUf->addItem(uf, uf);
  // The account and write-off-type lists are filled before the first MostrarControles reads them.
  CarregarContasErp();
  SetConfig1(false);
  SetConfig2(false);
  AjustarTipoConfig();
  AjustarProximaRemessa();
  tabs->setCurrentIndex(0);
  // Only a scroll in browse state reloads the account's dependents, so a move while inserting or
  // editing never overwrites what was typed.
  cdsCadastro().AfterScroll = [this](TVTClientDataSet& ds) {
    if (ds.State() == TDataSetState::dsBrowse) cdsCadastroAfterOpen();
  };
  FormCreate();
}

TfrmContasCobranca::~TfrmContasCobranca() {
  // The scroll handler and the new-row handlers capture `this`, so they are cleared before the
  // child datasets can fire during destruction.
  cdsCadastro().AfterScroll = nullptr;
  for (TVTClientDataSet* ds : {cdsParametros_, cdsSituacoesDuplicatas_, cdsSituacoesCarteiras_})
    ds->OnNewRecord = nullptr;
  // The grids let go of their datasets before either one is destroyed.
  for (TVTDBGrid* g : {gridParametros, gridSituacoesCarteiras, gridSituacoesDuplicatas})
    g->SetDataSet(nullptr);
  // The datasets are children and go after this body: no more calls into a
  // half-destroyed screen.
  disconnect(&cdsCadastro(), nullptr, this, nullptr);
  disconnect(cdsContas_, nullptr, this, nullptr);
}

void TfrmContasCobranca::MontarTela() {
  auto* barra = JvToolBar1();
  btOcorrencias = BotaoBarra(barra, "ToolButton2", "&Ocorrências", "Atualizar a tabela de ocorrências");
  btCopiar = BotaoBarra(barra, "btCopiar", "&Copiar Conta", "Copiar dados de outra conta");
  // Alt+A is "Adicionar" on the branch accounts' screen: one letter, one action.
  btAtualizarDados = BotaoBarra(barra, "btAtualizarDados", "A&tualizar Dados");
  // Copying only works into a new row, so btCopiar stays disabled until btInserirClick enables it.
  btCopiar->setEnabled(false);
  connect(btOcorrencias, &QToolButton::clicked, this,
          [this] { Executar(&TfrmContasCobranca::ToolButton2Click); });
  connect(btCopiar, &QToolButton::clicked, this, [this] { Executar(&TfrmContasCobranca::btCopiarClick); });
  connect(btAtualizarDados, &QToolButton::clicked, this,
          [this] { Executar(&TfrmContasCobranca::btAtualizarDadosClick); });

  // The tab bar stays outside the data panel, so that pages switch while
  // the account is only shown.
  tabs = Novo<QTabBar>(this, "tabs");
  for (const char* aba :
       {"Dados", "Outros Dados", "Opções de impressão", "Parâmetros", "Situação das duplicata", "Conta"})
    tabs->addTab(QString::fromUtf8(aba));
  // The tab bar is inserted at position 1 of the form's vertical layout. If that layout is not a
  // QVBoxLayout, the tab bar is not placed.
  if (auto* layoutBase = qobject_cast<QVBoxLayout*>(layout())) layoutBase->insertWidget(1, tabs);

  // The pages sit beside the editing panel, not inside it: the base form
  // disables the panel outside editing, which would freeze the pages' scroll
  // bars too, and the groups lower down (e-mail, SMTP) could not be read
  // before "Alterar". The panel's state goes to each page's contents instead.
  pages = Novo<QStackedWidget>(this, "pages");
  // Pages are added in the same order as the tabs, so through the currentChanged connection tab i
  // shows page i.
  for (QWidget* pagina : {MontarDados(), MontarOutros(), MontarImpressao(), MontarParametros(),
                          MontarSituacoes(), MontarAvalista()}) {
    // Each page sits in its own resizing scroll area, named after the page with "Rolagem" added.
    auto* rolagem = new QScrollArea(pages);
    rolagem->setObjectName(pagina->objectName() + QStringLiteral("Rolagem"));
    rolagem->setWidgetResizable(true);
    rolagem->setWidget(pagina);
    // Each page starts with the panel's current enabled state; eventFilter keeps them in step
    // afterwards.
    pagina->setEnabled(panelCadastro()->isEnabled());
    pages->addWidget(rolagem);
  }
  if (auto* layoutBase = qobject_cast<QVBoxLayout*>(layout())) layoutBase->insertWidget(2, pages, 1);
  // The base editing panel is hidden but still watched, because its enabled changes are what the
  // pages follow.
  panelCadastro()->hide();
  panelCadastro()->installEventFilter(this);
  connect(tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
}

bool TfrmContasCobranca::eventFilter(QObject* objeto, QEvent* evento) {
  // Only EnabledChange of the hidden panel is handled here, and the event still goes on to the
  // base filter.
  if (objeto == panelCadastro() && evento->type() == QEvent::EnabledChange)
    for (int i = 0; i < pages->count(); ++i)
      if (auto* rolagem = qobject_cast<QScrollArea*>(pages->widget(i)); rolagem && rolagem->widget())
        rolagem->widget()->setEnabled(panelCadastro()->isEnabled());
  return TfrmCadastroPadrao::eventFilter(objeto, evento);
}

QWidget* TfrmContasCobranca::MontarDados() {
  // The page is named "Dados", the name MostrarPagina and the refusals of VerificarContaCobranca
  // use.
  auto* p = Novo<QWidget>(nullptr, "Dados");
  auto* form = new QFormLayout(p);
  cbTipoConfig = Linha<QComboBox>(form, p, "Tipo de Config.", "cbTipoConfig");
  Opcoes(cbTipoConfig, kTiposConfig);
  edNome = Linha<QLineEdit>(form, p, "Nome:", "edNome");
  cbTipoEmissao = Linha<QComboBox>(form, p, "Tipo de Emissão:", "cbTipoEmissao");
  Opcoes(cbTipoEmissao, kTiposEmissao);
  cbConta = Linha<QComboBox>(form, p, "Conta:", "cbConta");
  cbCarteira = Linha<QComboBox>(form, p, "Carteira:", "cbCarteira");
  // Each number edit gets a one-character check-digit edit beside it. AjustarTipoConfig hides the
  // digit edits for CobreBemX, where ContaEscolhida stores the digit inside the number.
  auto parDigito = [&](const char* rotulo, const char* nome, const char* nomeDigito, QLineEdit*& edit,
                       QLineEdit*& digito) {
    auto* linha = new QHBoxLayout;
    edit = Novo<QLineEdit>(p, nome);
    digito = Novo<QLineEdit>(p, nomeDigito);
    digito->setMaxLength(1);
    digito->setFixedWidth(30);
    linha->addWidget(edit);
    linha->addWidget(digito);
    linha->addStretch();
    form->addRow(QString::fromUtf8(rotulo), linha);
  };
  parDigito("Agência:", "edAgencia", "edDigAgencia", edAgencia, edDigAgencia);
  parDigito("C.C:", "edNumConta", "edDigConta", edNumConta, edDigConta);
  edInicioNossoNum = Linha<QLineEdit>(form, p, "Inicio Nosso Num:", "edInicioNossoNum");
  edFimNossoNum = Linha<QLineEdit>(form, p, "Fim Nosso Num:", "edFimNossoNum");
  edMulta = Linha<QLineEdit>(form, p, "Multa (%):", "edMulta");
  edJuros = Linha<QLineEdit>(form, p, "Juros dia (%):", "edJuros");
  {
    auto* linha = new QHBoxLayout;
    // Two next-remittance edits share one row: the account's own counter and the ERP account's.
    // AjustarProximaRemessa shows one of them, as chkUtilizarNumRemContaCobranca says.
    edProxRemessaConta = Novo<QLineEdit>(p, "edProxRemessaConta");
    edProxRemessaErp = Novo<QLineEdit>(p, "edProxRemessaErp");
    linha->addWidget(edProxRemessaConta);
    linha->addWidget(edProxRemessaErp);
    form->addRow(QStringLiteral("Próx. Remessa:"), linha);
  }
  edCodAceite = Linha<QLineEdit>(form, p, "Código Aceite:", "edCodAceite");
  cbLayoutEnvio = Linha<QComboBox>(form, p, "Layout envio:", "cbLayoutEnvio");
  cbLayoutRetorno = Linha<QComboBox>(form, p, "Retorno:", "cbLayoutRetorno");
  cbTipoCobranca = Linha<QComboBox>(form, p, "Tipo de cobrança:", "cbTipoCobranca");
  edTarifa = Linha<QLineEdit>(form, p, "Tarifa:", "edTarifa");
  edCedente = Linha<QLineEdit>(form, p, "Cedente:", "edCedente");
  // The edit's context menu holds only "Remover máscara", which cdsCadastroStateChanged enables
  // while editing.
  auto* removerMascara = new QAction(QStringLiteral("Remover máscara"), edCedente);
  removerMascara->setObjectName(QStringLiteral("popupRemoverMascara"));
  edCedente->setContextMenuPolicy(Qt::ActionsContextMenu);
  edCedente->addAction(removerMascara);
  connect(removerMascara, &QAction::triggered, this,
          [this] { Executar(&TfrmContasCobranca::popupRemoverMascaraClick); });
  cbBaixarCobranca = Linha<QComboBox>(form, p, "Baixar cobrança:", "cbBaixarCobranca");
  Opcoes(cbBaixarCobranca, kBaixarCobranca);
  edDiasBaixa = Linha<QLineEdit>(form, p, "Dias baixa:", "edDiasBaixa");
  edInstCob1 = Linha<QLineEdit>(form, p, "Inst. Cobrança 1:", "edInstCob1");
  edInstCob2 = Linha<QLineEdit>(form, p, "Inst. Cobrança 2:", "edInstCob2");
  edProxNossoNum = Linha<QLineEdit>(form, p, "Próx. Nosso Num:", "edProxNossoNum");
  cbTpBaixa = Linha<QComboBox>(form, p, "Tp. de Baixa:", "cbTpBaixa");
  mmInstrucoes = Linha<QPlainTextEdit>(form, p, "Instruções:", "mmInstrucoes");
  mmDemonstrativo = Linha<QPlainTextEdit>(form, p, "Demonstrativo:", "mmDemonstrativo");
  edDiasProtesto = Linha<QLineEdit>(form, p, "Dias para protesto:", "edDiasProtesto");
  chkBancoNossoNumero = Caixa(p, "chkBancoNossoNumero", "Banco gera nosso número");
  chkAceite = Caixa(p, "chkAceite", "Aceite");
  chkProtestar = Caixa(p, "chkProtestar", "Protestar");
  chkUtilizarNumRemContaCobranca =
      Caixa(p, "chkUtilizarNumRemContaCobranca", "Utilizar Núm. de remessa por Conta de Cobrança");
  chkSomarJurosPagoRet = Caixa(p, "chkSomarJurosPagoRet", "Utilizar Vr. Crédito no Retorno");
  chkInativo = Caixa(p, "chkInativo", "Inativo");
  for (QCheckBox* c : {chkBancoNossoNumero, chkAceite, chkProtestar, chkUtilizarNumRemContaCobranca,
                       chkSomarJurosPagoRet, chkInativo})
    form->addRow(c);
  // Config1 and Config2 start hidden. SetConfig1 and SetConfig2 show them, with the CobreBemX
  // captions, when the carteira asks for them.
  auto* carteira = Novo<QGroupBox>(p, "gbDadosCarteira");
  carteira->setTitle(QStringLiteral("Dados da carteira"));
  auto* extras = new QFormLayout(carteira);
  lbConfig1 = Novo<QLabel>(carteira, "lbConfig1");
  lbConfig1->setText(QStringLiteral("Config1:"));
  edConfig1 = Novo<QLineEdit>(carteira, "edConfig1");
  lbConfig2 = Novo<QLabel>(carteira, "lbConfig2");
  lbConfig2->setText(QStringLiteral("Config2:"));
  edConfig2 = Novo<QLineEdit>(carteira, "edConfig2");
  extras->addRow(lbConfig1, edConfig1);
  extras->addRow(lbConfig2, edConfig2);
  form->addRow(carteira);
  return p;
}

QWidget* TfrmContasCobranca::MontarOutros() {
  // The "Outros" page holds the boleto-model layout fields; it is the other page a refusal can
  // point to.
  auto* p = Novo<QWidget>(nullptr, "Outros");
  auto* grupo = Novo<QGroupBox>(p, "gbConfiguracoesInterno");
  grupo->setTitle(QStringLiteral("Configurações da Conta (Interno)"));
  auto* form = new QFormLayout(grupo);
  cbTipoCarteira = Linha<QComboBox>(form, grupo, "Tipo de Carteira:", "cbTipoCarteira");
  Opcoes(cbTipoCarteira, kTiposCarteira);
  cbCaracTitulo = Linha<QComboBox>(form, grupo, "Carac. do Título:", "cbCaracTitulo");
  Opcoes(cbCaracTitulo, kCaracTitulo);
  edCodTransmissao = Linha<QLineEdit>(form, grupo, "Cód. de Transmissão:", "edCodTransmissao");
  edConvenio = Linha<QLineEdit>(form, grupo, "Convênio:", "edConvenio");
  edModalidade = Linha<QLineEdit>(form, grupo, "Modalidade:", "edModalidade");
  edOperacao = Linha<QLineEdit>(form, grupo, "Operação:", "edOperacao");
  cbTipoDocto = Linha<QComboBox>(form, grupo, "Tipo de Documento:", "cbTipoDocto");
  Opcoes(cbTipoDocto, kTiposDocto);
  auto* layout = new QVBoxLayout(p);
  layout->addWidget(grupo);
  layout->addStretch();
  return p;
}

QWidget* TfrmContasCobranca::MontarImpressao() {
  auto* p = Novo<QWidget>(nullptr, "Impressao");
  auto* layout = new QVBoxLayout(p);
  // Each group box is stacked on the page and returns its form layout; the controls then take the
  // box back from it as their parent.
  auto grupo = [&](const char* nome, const char* titulo) {
    auto* g = Novo<QGroupBox>(p, nome);
    g->setTitle(QString::fromUtf8(titulo));
    layout->addWidget(g);
    return new QFormLayout(g);
  };
  QFormLayout* boleto = grupo("gbBoleto", "Boleto");
  QWidget* b = boleto->parentWidget();
  cbLayoutImpressao = Linha<QComboBox>(boleto, b, "Layout:", "cbLayoutImpressao");
  QToolButton* botao = nullptr;
  // The logo edit is not bound to the row: cdsCadastroBeforePost writes its text into LOGOTIPO.
  edLogotipo = LinhaComBotao(boleto, b, "Logotipo:", "edLogotipo", "btLogotipo", botao);
  connect(botao, &QToolButton::clicked, this, [this] {
    const QString arquivo = EscolherArquivoAbrir(this, QStringLiteral("Logotipo"), edLogotipo->text(),
                                                 QStringLiteral("Arquivos de Imagem (*.jpg *.bmp)"));
    if (!arquivo.isEmpty()) edLogotipo->setText(arquivo);
  });
  chkPreview = Caixa(b, "chkPreview", "Exibir pre visualização antes de imprimir");
  boleto->addRow(chkPreview);
  edMargemEsquerda = Linha<QLineEdit>(boleto, b, "Margem esquerda:", "edMargemEsquerda");
  edMargemSuperior = Linha<QLineEdit>(boleto, b, "Margem Superior:", "edMargemSuperior");
  chkBloquearSegundaVia = Caixa(b, "chkBloquearSegundaVia", "Bloquear impressão de segunda via");
  boleto->addRow(chkBloquearSegundaVia);
  cbTipoImpressao = Linha<QComboBox>(boleto, b, "Tipo de Impressão:", "cbTipoImpressao");
  Opcoes(cbTipoImpressao, kTiposImpressao);

  QFormLayout* pdf = grupo("gbPdf", "PDF");
  QWidget* g = pdf->parentWidget();
  chkGerarPdf = Caixa(g, "chkGerarPdf", "Gerar PDF do Boleto ");
  chkOrdemNomeArqPdf = Caixa(g, "chkOrdemNomeArqPdf", "Informar a Ordem da Duplicata no nome do arquivo");
  chkClienteNomeArqPdf = Caixa(g, "chkClienteNomeArqPdf", "Informar o Nome do Cliente no nome do arquivo");
  for (QCheckBox* c : {chkGerarPdf, chkOrdemNomeArqPdf, chkClienteNomeArqPdf}) pdf->addRow(c);
  // The PDF folder is not bound either: btGravarClick copies it into CAMINHO_SALVAR_PDF_BOLETO_CC
  // before the checks run.
  edDestinoPdf = LinhaComBotao(pdf, g, "Destino:", "edDestinoPdf", "btDestinoPdf", botao);
  connect(botao, &QToolButton::clicked, this, [this] {
    const QString pasta = EscolherPasta(this, QStringLiteral("Destino"), edDestinoPdf->text());
    if (!pasta.isEmpty()) edDestinoPdf->setText(pasta);
  });

  QFormLayout* mensagens = grupo("gbMensagens", "Mensagens");
  QWidget* m = mensagens->parentWidget();
  chkMsgJurosAuto = Caixa(m, "chkMsgJurosAuto", "Mensagem de Juros Automática");
  chkMsgMultaAuto = Caixa(m, "chkMsgMultaAuto", "Mensagem de Multa Automática");
  chkMsgProtestoAuto = Caixa(m, "chkMsgProtestoAuto", "Mensagem de Protesto Automática");
  for (QCheckBox* c : {chkMsgJurosAuto, chkMsgMultaAuto, chkMsgProtestoAuto}) mensagens->addRow(c);

  QFormLayout* email = grupo("gbEmail", "E-mail");
  QWidget* e = email->parentWidget();
  edMsgPadrao = LinhaComBotao(email, e, "Msg. Padrão:", "edMsgPadrao", "btMsgPadrao", botao);
  // The file choice starts in the program folder.
  connect(botao, &QToolButton::clicked, this, [this] {
    const QString inicio = edMsgPadrao->text().isEmpty() ? DiretorioExe() : edMsgPadrao->text();
    const QString arquivo =
        EscolherArquivoAbrir(this, QStringLiteral("Msg. Padrão"), inicio, QStringLiteral("Mensagens (*.txt)"));
    if (!arquivo.isEmpty()) edMsgPadrao->setText(arquivo);
  });
  edAssuntoPadrao = Linha<QLineEdit>(email, e, "Assunto Padrão:", "edAssuntoPadrao");

  QFormLayout* smtp = grupo("gbSmtp", "SMTP");
  QWidget* s = smtp->parentWidget();
  edEmailHost = Linha<QLineEdit>(smtp, s, "Host:", "edEmailHost");
  edEmailRemetente = Linha<QLineEdit>(smtp, s, "Rementente:", "edEmailRemetente");
  edEmailPorta = Linha<QLineEdit>(smtp, s, "Porta:", "edEmailPorta");
  edEmailNomeRemetente = Linha<QLineEdit>(smtp, s, "Nome Rem.:", "edEmailNomeRemetente");
  cbEmailSsl = Linha<QComboBox>(smtp, s, "SSL:", "cbEmailSsl");
  Opcoes(cbEmailSsl, kSimNao);
  cbEmailTls = Linha<QComboBox>(smtp, s, "TLS:", "cbEmailTls");
  Opcoes(cbEmailTls, kSimNao);
  edEmailUsuario = Linha<QLineEdit>(smtp, s, "Usuário:", "edEmailUsuario");
  edEmailSenha = Linha<QLineEdit>(smtp, s, "Senha:", "edEmailSenha");
  // The password is masked on screen, and the audit rows hide its values through kSenha.
  edEmailSenha->setEchoMode(QLineEdit::Password);
  layout->addStretch();
  return p;
}

QWidget* TfrmContasCobranca::MontarParametros() {
  auto* p = Novo<QWidget>(nullptr, "Parametros");
  auto* layout = new QVBoxLayout(p);
  auto* barra = Novo<QToolBar>(p, "tbParametros");
  auto* novo = BotaoBarra(barra, "btInserirParametro", "Novo");
  auto* excluir = BotaoBarra(barra, "btExcluirParametro", "Excluir");
  connect(novo, &QToolButton::clicked, this,
          [this] { Executar(&TfrmContasCobranca::btInserirParametroClick); });
  connect(excluir, &QToolButton::clicked, this,
          [this] { Executar(&TfrmContasCobranca::btExcluirParametroClick); });
  gridParametros = Novo<TVTDBGrid>(p, "gridParametros");
  // Editable grid over cdsParametros. A new row is posted at once by NovaLinha, and its cells are
  // then edited in the grid.
  gridParametros->SetEditing(true);
  gridParametros->horizontalHeader()->setStretchLastSection(true);
  gridParametros->SetDataSet(cdsParametros_, {{QStringLiteral("PARAMETRO_CP"), QStringLiteral("Parâmetro")},
                                              {QStringLiteral("VALOR_CP"), QStringLiteral("Valor")}});
  layout->addWidget(barra);
  layout->addWidget(gridParametros, 1);
  return p;
}

QWidget* TfrmContasCobranca::MontarSituacoes() {
  auto* p = Novo<QWidget>(nullptr, "SituacoesDuplicatas");
  auto* layout = new QVBoxLayout(p);
  auto* abas = Novo<QTabWidget>(p, "pcSituacoes");
  // Builds one sub-tab with a Novo/Excluir toolbar and an editable grid. The buttons are wired to
  // the given member handlers through Executar, and the grid is returned so the caller can give it
  // its dataset.
  auto pagina = [&](const char* nome, const char* titulo, const char* nomeNovo, const char* nomeExcluir,
                    void (TfrmContasCobranca::*acaoNovo)(), void (TfrmContasCobranca::*acaoExcluir)()) {
    auto* w = Novo<QWidget>(abas, nome);
    auto* l = new QVBoxLayout(w);
    auto* barra = new QToolBar(w);
    auto* novo = BotaoBarra(barra, nomeNovo, "Novo");
    auto* excluir = BotaoBarra(barra, nomeExcluir, "Excluir");
    connect(novo, &QToolButton::clicked, this, [this, acaoNovo] { Executar(acaoNovo); });
    connect(excluir, &QToolButton::clicked, this, [this, acaoExcluir] { Executar(acaoExcluir); });
    auto* grid = new TVTDBGrid(w);
    grid->SetEditing(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(barra);
    l->addWidget(grid, 1);
    abas->addTab(w, QString::fromUtf8(titulo));
    return grid;
  };
  gridSituacoesCarteiras = pagina(
      "tsCarteiras", "Carteiras", "tbNovaSituacaoCarteira", "tbExcluirSituacaoCarteira",
      &TfrmContasCobranca::tbNovaSituacaoCarteiraClick, &TfrmContasCobranca::tbExcluirSituacaoCarteiraClick);
  gridSituacoesCarteiras->setObjectName(QStringLiteral("gridSituacoesCarteiras"));
  // The receivable situations (code, description) the two grids choose from.
  auto situacoes = [this] {
    QList<QPair<QString, QString>> itens;
    // The shared dm_.cdsSit is opened on first use. Codes are trimmed so that they compare equal
    // to the stored, trimmed values.
    TVTClientDataSet& sit = dm_.cdsSit();
    if (!sit.Active()) sit.Open();
    const int cod = sit.FieldByName(QStringLiteral("COD_TA")).Index();
    const int desc = sit.FieldByName(QStringLiteral("DESC_TA")).Index();
    for (int r = 0; r < sit.RecordCount(); ++r)
      itens.append({VariantAsString(sit.RowValue(r, cod)).trimmed(), VariantAsString(sit.RowValue(r, desc))});
    return itens;
  };
  // "Situação" shows the code with its description, as the list offers it,
  // also right after the clerk chose another one.
  auto situacao = [situacoes](const QVariant& v) {
    const QString codigo = VariantAsString(v).trimmed();
    for (const auto& [cod, texto] : situacoes())
      if (cod == codigo) return codigo + QStringLiteral(" - ") + texto;
    return codigo;
  };
  gridSituacoesCarteiras->SetDataSet(cdsSituacoesCarteiras_,
                                     {{QStringLiteral("CARTEIRA_SC"), QStringLiteral("Carteira")},
                                      {QStringLiteral("SITUACAO_SC"), QStringLiteral("Situação"), Qt::AlignLeft,
                                       situacao}});
  gridSituacoesDuplicatas =
      pagina("tsProcedimentos", "Procedimentos", "btNovaSituacao", "btExcluirSituacao",
             &TfrmContasCobranca::btNovaSituacaoClick, &TfrmContasCobranca::btExcluirSituacaoClick);
  gridSituacoesDuplicatas->setObjectName(QStringLiteral("gridSituacoesDuplicatas"));
  const QStringList procedimentos = NomesProcedimentos();
  gridSituacoesDuplicatas->SetDataSet(
      cdsSituacoesDuplicatas_,
      {{QStringLiteral("PROCEDIMENTO_ST"), QStringLiteral("Procedimento"), Qt::AlignLeft,
        [procedimentos](const QVariant& v) {
          // Procedure numbers index NomesProcedimentos from 1, so 3 shows "3 - " followed by the
          // third name. 0, or a number past the list, shows as the number alone.
          const int i = v.toInt() - 1;
          return i >= 0 && i < procedimentos.size()
                     ? v.toString() + QStringLiteral(" - ") + procedimentos.at(i)
                     : v.toString();
        }},
       {QStringLiteral("SITUACAO_ST"), QStringLiteral("Situação"), Qt::AlignLeft, situacao}});
  // Procedures and situations are chosen from their lists.
  auto procedimentosLista = [] {
    QList<QPair<QString, QString>> itens;
    const QStringList nomes = NomesProcedimentos();
    // Codes run from "1" to the length of the list, matching the display above.
    for (int i = 0; i < nomes.size(); ++i) itens.append({QString::number(i + 1), nomes.at(i)});
    return itens;
  };
  // Column 0 is Procedimento and column 1 is Situação. In the carteira grid only column 1
  // (Situação) gets a list; Carteira is typed.
  gridSituacoesDuplicatas->setItemDelegateForColumn(
      0, new TDelegateEscolha(procedimentosLista, gridSituacoesDuplicatas));
  gridSituacoesDuplicatas->setItemDelegateForColumn(1,
                                                    new TDelegateEscolha(situacoes, gridSituacoesDuplicatas));
  gridSituacoesCarteiras->setItemDelegateForColumn(1,
                                                   new TDelegateEscolha(situacoes, gridSituacoesCarteiras));
  layout->addWidget(abas);
  return p;
}

QWidget* TfrmContasCobranca::MontarAvalista() {
  // The guarantor fields on this page bind to the ERP account (cdsContas), not to the collection
  // account.
  auto* p = Novo<QWidget>(nullptr, "Avalista");
  auto* layout = new QVBoxLayout(p);
  auto grupo = [&](const char* nome, const char* titulo) {
    auto* g = Novo<QGroupBox>(p, nome);
    g->setTitle(QString::fromUtf8(titulo));
    layout->addWidget(g);
    return new QFormLayout(g);
  };
  QFormLayout* avalista = grupo("gbAvalista", "Avalista");
  QWidget* a = avalista->parentWidget();
  cbTipoAvalista = Linha<QComboBox>(avalista, a, "Tipo:", "cbTipoAvalista");
  Opcoes(cbTipoAvalista, kTiposAvalista);
  lbDocumentoAvalista = Novo<QLabel>(a, "lbDocumentoAvalista");
  // The caption starts as "CNPJ:". cbTipoChange switches it to "CPF:" for type 1 and back for type
  // 2, and leaves it unchanged for type 0.
  lbDocumentoAvalista->setText(QStringLiteral("CNPJ:"));
  edDocumentoAvalista = Novo<QLineEdit>(a, "edDocumentoAvalista");
  avalista->addRow(lbDocumentoAvalista, edDocumentoAvalista);
  edNomeAvalista = Linha<QLineEdit>(avalista, a, "Nome:", "edNomeAvalista");

  QFormLayout* outras = grupo("gbOutrasConfiguracoes", "Outras configurações");
  QWidget* o = outras->parentWidget();
  chkDescontada = Caixa(o, "chkDescontada", "Carteira Descontada (Não gera Lancto)");
  chkNossoNumNumDoc = Caixa(o, "chkNossoNumNumDoc", "Preencher Nosso Número com ID da Duplicata");
  chkAtualizarCarteiraRetorno =
      Caixa(o, "chkAtualizarCarteiraRetorno", "Atualizar Carteira da Duplicata no Retorno");
  for (QCheckBox* c : {chkDescontada, chkNossoNumNumDoc, chkAtualizarCarteiraRetorno}) outras->addRow(c);
  edCreditoDias = Linha<QLineEdit>(outras, o, "Dias para crédito (Sicoob):", "edCreditoDias");
  chkNossoNumNumDup = Caixa(o, "chkNossoNumNumDup", "Preencher Nosso Núm. com Número da Duplicata");
  chkSacadorDuplicata = Caixa(o, "chkSacadorDuplicata", "Enviar Sacador/Avalista por Duplicata");
  outras->addRow(chkNossoNumNumDup);
  outras->addRow(chkSacadorDuplicata);

  QFormLayout* cedente = grupo("gbCedente", "Cedente");
  edIdentificEntrega =
      Linha<QLineEdit>(cedente, cedente->parentWidget(), "Identificação de Entrega:", "edIdentificEntrega");

  QFormLayout* diretorios = grupo("gbDiretorios", "Diretórios");
  QToolButton* botao = nullptr;
  edtRemessa =
      LinhaComBotao(diretorios, diretorios->parentWidget(), "Remessa:", "edtRemessa", "btRemessa", botao);
  // A folder chosen in the dialog is written at once through edtRemessaChange, since setText does
  // not emit textEdited. A cancelled dialog changes nothing.
  connect(botao, &QToolButton::clicked, this, [this] {
    const QString pasta = EscolherPasta(this, QStringLiteral("Remessa"), edtRemessa->text());
    if (pasta.isEmpty()) return;
    edtRemessa->setText(pasta);
    edtRemessaChange();
  });
  edtRetorno =
      LinhaComBotao(diretorios, diretorios->parentWidget(), "Retorno:", "edtRetorno", "btRetorno", botao);
  connect(botao, &QToolButton::clicked, this, [this] {
    const QString pasta = EscolherPasta(this, QStringLiteral("Retorno"), edtRetorno->text());
    if (pasta.isEmpty()) return;
    edtRetorno->setText(pasta);
    edtRetornoChange();
  });

  QFormLayout* endereco = grupo("gbEnderecoBeneficiario", "Endereço Beneficiário");
  QWidget* en = endereco->parentWidget();
  edEnderRua = Linha<QLineEdit>(endereco, en, "Endereço:", "edEnderRua");
  edEnderNumero = Linha<QLineEdit>(endereco, en, "Número:", "edEnderNumero");
  edEnderComplemento = Linha<QLineEdit>(endereco, en, "Compl.:", "edEnderComplemento");
  edEnderBairro = Linha<QLineEdit>(endereco, en, "Bairro:", "edEnderBairro");
  {
    auto* linha = new QHBoxLayout;
    edEnderCep = Novo<QLineEdit>(en, "edEnderCep");
    btPesquisaCEP = Novo<QToolButton>(en, "btPesquisaCEP");
    btPesquisaCEP->setText(QStringLiteral("..."));
    linha->addWidget(edEnderCep);
    linha->addWidget(btPesquisaCEP);
    endereco->addRow(QStringLiteral("CEP:"), linha);
    // The button goes through Executar; btPesquisaCEPClick does nothing outside editing.
    connect(btPesquisaCEP, &QToolButton::clicked, this,
            [this] { Executar(&TfrmContasCobranca::btPesquisaCEPClick); });
  }
  edEnderCidade = Linha<QLineEdit>(endereco, en, "Cidade:", "edEnderCidade");
  cbEnderUf = Linha<QComboBox>(endereco, en, "UF:", "cbEnderUf");
  layout->addStretch();
  return p;
}

// Links the controls to the columns: the account's through dsCadastro, the
// ERP account's through dsContas. Choice lists write their column when the
// user picks (their own handlers), so that a list that does not hold the
// stored value never blanks it.
void TfrmContasCobranca::Vincular() {
  TDataSource& ds = dsCadastro();
  const std::pair<QLineEdit*, const char*> edits[] = {
      {edNome, "NOME_CC"},
      {edDigAgencia, "DIG_AGENCIA_CC"},
      {edDigConta, "DIG_CONTA_CC"},
      {edProxRemessaConta, "NO_REM_COB_CC"},
      {edCodAceite, "COD_ACEITE"},
      {edDiasBaixa, "BAIXAR_COBRANCA_DIAS_CC"},
      {edInstCob1, "INST_COB1_CC"},
      {edInstCob2, "INST_COB2_CC"},
      {edDiasProtesto, "PROTESTO_DIAS_CC"},
      {edConfig1, "OUTRODADOCONFIGURACAO1_CC"},
      {edConfig2, "OUTRODADOCONFIGURACAO2_CC"},
      {edCodTransmissao, "CODIGO_TRANSMISSAO_CC"},
      {edConvenio, "CONVENIO_CC"},
      {edModalidade, "MODALIDADE_CC"},
      {edOperacao, "OPERACAO_CC"},
      {edMargemEsquerda, "MARGEM_ESQUERDA"},
      {edMargemSuperior, "MARGEM_SUPERIOR"},
      {edAssuntoPadrao, "ASSUNTO_PADRAO_EMAIL"},
      {edEmailHost, "EMAIL_HOST_CC"},
      {edEmailRemetente, "EMAIL_REMETENTE_CC"},
      {edEmailPorta, "EMAIL_PORTA_CC"},
      {edEmailNomeRemetente, "EMAIL_NOME_REMETENTE_CC"},
      {edEmailUsuario, "EMAIL_USUARIO_CC"},
      {edEmailSenha, "EMAIL_SENHA_CC"},
      {edCreditoDias, "CREDITO_DIAS_CC"},
      {edIdentificEntrega, "IDENTIFIC_ENTREGA_CC"},
      {edEnderRua, "ENDER_BENEF_RUA_CC"},
      {edEnderNumero, "ENDER_BENEF_NUMERO_CC"},
      {edEnderComplemento, "ENDER_BENEF_COMPLEMENTO_CC"},
      {edEnderBairro, "ENDER_BENEF_BAIRRO_CC"},
      {edEnderCep, "ENDER_BENEF_CEP_CC"},
      {edEnderCidade, "ENDER_BENEF_CIDADE_CC"},
  };
  // controlesCampo_ maps each column name to its control, so a refusal or ConfirmarPercentuais can
  // give the focus to the control of a column.
  for (const auto& [edit, campo] : edits) {
    ds.Vincular(edit, QString::fromLatin1(campo));
    controlesCampo_.insert(QString::fromLatin1(campo), edit);
  }
  // Percentages and the fee, as Brazil writes them ("0,33", "1,50").
  const std::pair<QLineEdit*, const char*> numeros[] = {
      {edMulta, "MULTA_CC"}, {edJuros, "JUROS_CC"}, {edTarifa, "TARIFA_CC"}};
  for (const auto& [edit, campo] : numeros) {
    ds.VincularNumero(edit, QString::fromLatin1(campo));
    controlesCampo_.insert(QString::fromLatin1(campo), edit);
  }
  // The edits that take the CobreBemX component's masks write what the user
  // types, and only then: a stored value shown through a mask is never
  // rewritten in the mask's form by saving.
  const std::pair<QLineEdit*, const char*> mascarados[] = {
      {edAgencia, "AGENCIA_CC"},
      {edNumConta, "NUMCONTA_CC"},
      {edInicioNossoNum, "INICIO_NOSSO_NUM_CC"},
      {edFimNossoNum, "FIM_NOSSO_NUM_CC"},
      {edCedente, "CEDENTE_CC"},
  };
  for (const auto& par : mascarados) {
    // Named copies: the lambda below captures them (a structured binding
    // cannot be captured by every compiler we build with).
    QLineEdit* const edit = par.first;
    const char* const campo = par.second;
    // mascarados_ lists these edits for MostrarControles, which rewrites their text from the row
    // unless mostrando_ is set.
    mascarados_.push_back({edit, QString::fromLatin1(campo)});
    controlesCampo_.insert(QString::fromLatin1(campo), edit);
    connect(edit, &QLineEdit::textEdited, this, [this, edit, campo] {
      // Typing outside edit or insert is ignored. An emptied edit writes NULL, not the empty text.
      if (!Editando()) return;
      // The write below makes MostrarControles run, and with mostrando_ set it skips the masked
      // edits, so setText never resets the edit being typed in.
      mostrando_ = true;  // keep the cursor where the user types
      Definir(campo, edit->text().isEmpty() ? QVariant() : QVariant(edit->text()));
      mostrando_ = false;
    });
  }
  ds.Vincular(mmInstrucoes, QStringLiteral("INSTRUCOES_CC"));
  ds.Vincular(mmDemonstrativo, QStringLiteral("DEMONSTRATIVO_CC"));
  const std::pair<QCheckBox*, const char*> caixas[] = {
      {chkBancoNossoNumero, "BANCO_NOSSONUMERO_CC"},
      {chkAceite, "ACEITE_CC"},
      {chkProtestar, "PROTESTO_CC"},
      {chkUtilizarNumRemContaCobranca, "UTILIZAR_NUM_REM_CONTA_COB_CC"},
      {chkSomarJurosPagoRet, "SOMAR_JUROS_PAGO_RET"},
      {chkInativo, "INATIVO_CC"},
      {chkPreview, "PREVIEW"},
      {chkBloquearSegundaVia, "BLOQUEAR_SEGUNDAVIA"},
      {chkGerarPdf, "GERAR_PDF_BOLETO_CC"},
      {chkOrdemNomeArqPdf, "ORDEM_NOME_ARQ_PDF_CC"},
      {chkClienteNomeArqPdf, "CLIENTE_NOME_ARQ_PDF_CC"},
      {chkDescontada, "DESCONTADA_CC"},
      {chkNossoNumNumDoc, "NOSSONUM_NUMDOC_CC"},
      {chkAtualizarCarteiraRetorno, "ATUALIZAR_CARTEIRA_RETORNO_CC"},
      {chkNossoNumNumDup, "NOSSONUM_NUMDUP_CC"},
      {chkSacadorDuplicata, "SACADOR_DUPLICATA_CC"},
  };
  // Check boxes write their flag when the user clicks them: a flag stored as
  // NULL is shown unchecked and stays NULL unless clicked.
  const auto gravarAoClicar = [this](QCheckBox* caixa, const char* campo) {
    // Checked writes "S" and unchecked writes "N". Outside editing, the click changes only the
    // box, and the next MostrarControles shows the column's value again.
    connect(caixa, &QCheckBox::clicked, this, [this, campo](bool marcado) {
      if (Editando()) Definir(campo, marcado ? QStringLiteral("S") : QStringLiteral("N"));
    });
  };
  for (const auto& [caixa, campo] : caixas) {
    caixas_.push_back({caixa, QString::fromLatin1(campo)});
    gravarAoClicar(caixa, campo);
  }

  const std::pair<QComboBox*, const char*> combos[] = {
      {cbTipoConfig, "TIPO_CONFIG_CC"},
      {cbTipoEmissao, "TIPO_EMISSAO_CC"},
      {cbConta, "CONTA_CC"},
      {cbCarteira, "CARTEIRA_CC"},
      {cbLayoutEnvio, "LAYOUT_ENVIO_CC"},
      {cbLayoutRetorno, "LAYOUT_RETORNO_CC"},
      {cbTipoCobranca, "TIPO_COBRANCA_CC"},
      {cbBaixarCobranca, "BAIXAR_COBRANCA"},
      {cbTpBaixa, "TPBAIXAINTEG_CC"},
      {cbTipoCarteira, "TIPO_CARTEIRA_CC"},
      {cbCaracTitulo, "CARAC_TITULO_CC"},
      {cbTipoDocto, "TIPO_DOCTO_CC"},
      {cbLayoutImpressao, "LAYOUT_IMPRESSAO"},
      {cbTipoImpressao, "TIPO_IMPRESSAO_CC"},
      {cbEmailSsl, "EMAIL_SSL_CC"},
      {cbEmailTls, "EMAIL_TSL_CC"},
      {cbEnderUf, "ENDER_BENEF_UF_CC"},
  };
  for (const auto& par : combos) {
    QComboBox* const combo = par.first;  // captured below, as in the loop above
    const char* const campo = par.second;
    combos_.push_back({combo, QString::fromLatin1(campo)});
    controlesCampo_.insert(QString::fromLatin1(campo), combo);
    // activated fires only on a user's choice, not on setCurrentIndex from MostrarControles, so
    // repainting never writes back to the row.
    connect(combo, &QComboBox::activated, this, [this, combo, campo] {
      ExecutarMostrandoErro(TituloPadrao(TTipoMensagem::Erro), [this, combo, campo] {
        if (Editando())
          Definir(campo, combo->currentData().isValid() ? combo->currentData() : combo->currentText());
        // The reactions run after the write, so they read the new value through Texto.
        if (combo == cbTipoConfig) cbTipoConfigChange();
        if (combo == cbConta) cbContaChange();
        if (combo == cbCarteira) cbCarteiraChange();
        if (combo == cbLayoutEnvio) cbLayoutEnvioChange();
        if (combo == cbTipoEmissao) cbTipoEmissaoChange();
        if (combo == cbBaixarCobranca) cbBaixarCobrancaChange();
      });
    });
  }
  // The three automatic messages are shown unchecked for the boleto-model
  // engine, which ignores them, without changing what is stored
  // (MostrarMensagensAuto).
  mensagensAuto_ = {
      {chkMsgJurosAuto, "MSG_JUROS_AUTO_CC"},
      {chkMsgMultaAuto, "MSG_MULTA_AUTO_CC"},
      {chkMsgProtestoAuto, "MSG_PROTESTO_AUTO_CC"},
  };
  for (const auto& [caixa, campo] : mensagensAuto_) gravarAoClicar(caixa, campo);
  // Resets, state changes, field changes and moves of cdsCadastro all repaint the choice lists and
  // the boxes.
  connect(&cdsCadastro(), &TVTClientDataSet::rowsReset, this, [this] { MostrarControles(); });
  connect(&cdsCadastro(), &TVTClientDataSet::stateChanged, this, [this] { MostrarControles(); });
  connect(&cdsCadastro(), &TVTClientDataSet::fieldChanged, this, [this] { MostrarControles(); });
  connect(&cdsCadastro(), &TVTClientDataSet::currentChanged, this, [this] { MostrarControles(); });
  connect(&cdsCadastro(), &TVTClientDataSet::stateModeChanged, this, [this] { MostrarControles(); });

  // This handler is connected after the generic writer of chkProtestar, and Qt calls slots in
  // connection order, so PROTESTO_CC already holds the new flag when chkProtestarClick runs.
  connect(chkProtestar, &QCheckBox::clicked, this,
          [this] { Executar(&TfrmContasCobranca::chkProtestarClick); });
  connect(chkUtilizarNumRemContaCobranca, &QCheckBox::clicked, this,
          [this] { Executar(&TfrmContasCobranca::chkUtilizarNumRemContaCobrancaClick); });

  // The ERP account's columns.
  dsContas_->Vincular(edProxRemessaErp, QStringLiteral("NO_REM_COB_CO"));
  dsContas_->Vincular(edProxNossoNum, QStringLiteral("PROXIMO_NUMERO_CO"));
  dsContas_->Vincular(cbTipoAvalista, QStringLiteral("TPINSC_AVALISTA_CO"));
  dsContas_->Vincular(edDocumentoAvalista, QStringLiteral("NUMINSC_AVALISTA_CO"));
  dsContas_->Vincular(edNomeAvalista, QStringLiteral("AVALISTA_CO"));
  for (QLineEdit* e : {edProxRemessaErp, edProxNossoNum, edDocumentoAvalista, edNomeAvalista})
    connect(e, &QLineEdit::textEdited, this, [this] { EditarContaErp(); });
  // The guarantor type is bound to cdsContas, so the ERP row goes into edit before the caption of
  // the document edit follows the new type.
  connect(cbTipoAvalista, &QComboBox::activated, this, [this] {
    EditarContaErp();
    Executar(&TfrmContasCobranca::cbTipoChange);
  });
  // Each reset of cdsContas brings the document caption in line with the guarantor type.
  connect(cdsContas_, &TVTClientDataSet::rowsReset, this, [this] { cbTipoChange(); });
  connect(edtRemessa, &QLineEdit::textEdited, this, [this] { edtRemessaChange(); });
  connect(edtRetorno, &QLineEdit::textEdited, this, [this] { edtRetornoChange(); });
}

void TfrmContasCobranca::CarregarContasErp() {
  cbConta->clear();
  bancoPorConta_.clear();
  TVTClientDataSet& contas = dm_.cdsContas();
  if (!contas.Active()) contas.Open();
  const TField& codigo = contas.FieldByName(QStringLiteral("COD_CO"));
  const TField& descricao = contas.FieldByName(QStringLiteral("DESCRICAO_CO"));
  const TField& banco = contas.FieldByName(QStringLiteral("BANCO_CO"));
  for (int r = 0; r < contas.RecordCount(); ++r) {
    const QString cod = VariantAsString(contas.RowValue(r, codigo.Index())).trimmed();
    cbConta->addItem(cod + QStringLiteral(" - ") + VariantAsString(contas.RowValue(r, descricao.Index())),
                     cod);
    // bancoPorConta_ keeps the bank of each account code, so ContaEscolhida and BancoContaErp get
    // a bank without reopening cdsContas.
    bancoPorConta_.insert(cod, VariantAsString(contas.RowValue(r, banco.Index())).trimmed());
  }
  cbTpBaixa->clear();
  TVTClientDataSet& tipos = dm_.cdsTiposBaixa();
  if (!tipos.Active()) tipos.Open();
  const TField& cod = tipos.FieldByName(QStringLiteral("COD_TA"));
  const TField& desc = tipos.FieldByName(QStringLiteral("DESC_TA"));
  for (int r = 0; r < tipos.RecordCount(); ++r)
    cbTpBaixa->addItem(VariantAsString(tipos.RowValue(r, desc.Index())),
                       VariantAsString(tipos.RowValue(r, cod.Index())).trimmed());
  // Clearing the lists dropped their selections, so they are repainted from the row.
  MostrarControles();
}

// ---------------------------------------------------------------------------
// Small functions of the screen

void TfrmContasCobranca::Executar(void (TfrmContasCobranca::*operacao)()) {
  ExecutarMostrandoErro(TituloPadrao(TTipoMensagem::Erro), [this, operacao] { (this->*operacao)(); });
}

int TfrmContasCobranca::Mostrar(QDialog& dialogo) {
  return ExecutarDialogo ? ExecutarDialogo(dialogo) : dialogo.exec();
}

TCobreBemX& TfrmContasCobranca::Componente() {
  return CobreBemXDisponivel(cobreBemX_);
}

bool TfrmContasCobranca::Editando() const {
  const TDataSetState estado = const_cast<TfrmContasCobranca*>(this)->cdsCadastro().State();
  return estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert;
}

QString TfrmContasCobranca::Texto(const char* campo) const {
  TVTClientDataSet& ds = const_cast<TfrmContasCobranca*>(this)->cdsCadastro();
  // Returns empty text when the dataset is closed, or when it has no row outside insert; in insert
  // the new row's fields are read.
  if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::dsInsert)) return QString();
  return ds.FieldByName(QString::fromLatin1(campo)).AsString();
}

bool TfrmContasCobranca::MotorCobreBemX() const {
  // "0" means CobreBemX and "1" the boleto model. With TIPO_CONFIG_CC empty, both MotorCobreBemX
  // and MotorInterno are false.
  return Texto("TIPO_CONFIG_CC") == QLatin1String("0");
}

bool TfrmContasCobranca::MotorInterno() const {
  return Texto("TIPO_CONFIG_CC") == QLatin1String("1");
}

void TfrmContasCobranca::Definir(const char* campo, const QVariant& valor) {
  cdsCadastro().FieldByName(QString::fromLatin1(campo)).SetValue(valor);
}

// The bank of the ERP account the collection account names (that of the
// CONTA row while the row is the account's, else from the list).
QString TfrmContasCobranca::BancoContaErp() const {
  const QString conta = Texto("CONTA_CC").trimmed();
  // The CONTA row's bank is used only when cdsContas holds the very account that CONTA_CC names.
  // With CONTA_CC "12" and cdsContas still on "7", the bank comes from the list loaded at start;
  // an unknown code gives empty text.
  if (!conta.isEmpty() && TextoConta("COD_CO") == conta) return TextoConta("BANCO_CO");
  return bancoPorConta_.value(conta);
}

QString TfrmContasCobranca::TextoConta(const char* campo) const {
  if (!cdsContas_->Active() || cdsContas_->IsEmpty()) return QString();
  return cdsContas_->FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// Shows the current value of each choice list's column; a stored value the
// list does not offer is added to it, so that it stays visible.
void TfrmContasCobranca::MostrarControles() {
  for (const auto& [combo, campo] : combos_) {
    const QByteArray nome = campo.toLatin1();
    const QString valor = Texto(nome.constData()).trimmed();
    int i = combo->findData(valor);
    // A print layout that is not in the list falls back to the first item, so an unknown stored
    // layout is shown as the first one instead of being added.
    if (i < 0 && combo == cbLayoutImpressao && combo->count() > 0) i = 0;
    // In the other lists an unknown stored value is appended with itself as text: carteira "17",
    // not offered for the bank, shows as "17". An empty value leaves no selection (index -1).
    if (i < 0 && !valor.isEmpty()) {
      combo->addItem(valor, valor);
      i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
  }
  for (const auto& [caixa, campo] : caixas_) {
    const QByteArray nome = campo.toLatin1();
    // Only "S" checks a box; "N", NULL and anything else show unchecked.
    caixa->setChecked(Texto(nome.constData()) == QLatin1String("S"));
  }
  if (!mostrando_)
    for (const auto& [edit, campo] : mascarados_) {
      const QByteArray nome = campo.toLatin1();
      edit->setText(Texto(nome.constData()));
    }
  MostrarMensagensAuto();
}

void TfrmContasCobranca::MostrarMensagensAuto() {
  const bool cobreBemX = MotorCobreBemX();
  for (const auto& [caixa, campo] : mensagensAuto_) {
    // For the boleto model, or when no engine is chosen, the boxes are disabled and shown
    // unchecked while their columns keep their stored values.
    caixa->setEnabled(cobreBemX);
    caixa->setChecked(cobreBemX && Texto(campo) == QLatin1String("S"));
  }
}

void TfrmContasCobranca::SetConfig1(bool mostrar) {
  // The caption is taken from the CobreBemX component only when one exists; otherwise the previous
  // caption stays.
  if (mostrar && cobreBemX_)
    lbConfig1->setText(cobreBemX_->CabecalhoOutroDadoConfiguracao1() + QLatin1Char(':'));
  lbConfig1->setVisible(mostrar);
  edConfig1->setVisible(mostrar);
}

void TfrmContasCobranca::SetConfig2(bool mostrar) {
  if (mostrar && cobreBemX_)
    lbConfig2->setText(cobreBemX_->CabecalhoOutroDadoConfiguracao2() + QLatin1Char(':'));
  lbConfig2->setVisible(mostrar);
  edConfig2->setVisible(mostrar);
}

// Finds the page by the object name of the widget inside each scroll area ("Dados", "Outros", …)
// and switches the tab and the stack together. An unknown name does nothing.
void TfrmContasCobranca::MostrarPagina(const QString& nome) {
  for (int i = 0; i < pages->count(); ++i) {
    auto* rolagem = qobject_cast<QScrollArea*>(pages->widget(i));
    if (rolagem && rolagem->widget() && rolagem->widget()->objectName() == nome) {
      tabs->setCurrentIndex(i);
      pages->setCurrentIndex(i);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Loading an account

void TfrmContasCobranca::btPesquisarClick() {
  {
    TfrmPesquisaContaCobranca pesquisa(conexao_, this);
    if (Mostrar(pesquisa) == QDialog::Accepted) {
      const int codigo = pesquisa.cdsSearch().FieldByName(QStringLiteral("COD_CC")).AsInteger();
      // The detail grids are reopened for the new code first, then the row itself is read.
      AbrirDetalhes(codigo);
      cdsCadastro().Close();
      cdsCadastro().ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsInteger(codigo);
      cdsCadastro().Open();  // runs cdsCadastroAfterOpen
      // The document types are loaded after the row, once the engine and the remittance layout are
      // known.
      CarregarTiposCobranca();
    }
  }
  TfrmCadastroPadrao::btPesquisarClick();
}

void TfrmContasCobranca::cdsCadastroAfterOpen() {
  const bool temConta = cdsCadastro().Active() && !cdsCadastro().IsEmpty();
  // The three path edits are not bound to the row: they are filled from it here, and cleared when
  // there is no row.
  edLogotipo->setText(temConta ? Texto("LOGOTIPO") : QString());
  edDestinoPdf->setText(temConta ? Texto("CAMINHO_SALVAR_PDF_BOLETO_CC") : QString());
  edMsgPadrao->setText(temConta ? Texto("CAMINHO_MSGPADRAO_EMAIL") : QString());
  // SincronizarConta comes first because the later steps read the bank and the folders of the ERP
  // account from cdsContas.
  SincronizarConta();
  AjustarProximaRemessa();
  AjustarTipoConfig();
  CarregarCarteiras();
  MostrarControles();
  // Last, as it may need the CobreBemX component and be refused.
  AplicarCarteira();
}

void TfrmContasCobranca::AbrirDetalhes(std::optional<int> codigo) {
  cdsParametros_->Close();
  // Called with nullopt for a new or deleted account: the parameters are then read with COD_CC 0,
  // and the two situation lists with -1.
  cdsParametros_->ParamByName(QStringLiteral("COD_CC")).SetAsInteger(codigo.value_or(0));
  cdsParametros_->Open();
  for (TVTClientDataSet* ds : {cdsSituacoesDuplicatas_, cdsSituacoesCarteiras_}) {
    ds->Close();
    ds->ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsInteger(codigo.value_or(-1));
    ds->Open();
  }
}

std::optional<int> TfrmContasCobranca::ChaveConta() const {
  // COD_CC as an int, or nullopt while the column is empty or not a number, e.g. on a new row
  // whose COD_CC is still null.
  const QString chave = Texto("COD_CC");
  bool ok = false;
  const int codigo = chave.toInt(&ok);
  return ok ? std::optional<int>(codigo) : std::nullopt;
}

void TfrmContasCobranca::SincronizarConta() {
  const QString conta = Texto("CONTA_CC").trimmed();
  cdsContas_->Close();
  // An empty CONTA_CC is passed as null rather than as empty text.
  cdsContas_->ParamByName(QStringLiteral("INFORME_CODIGO")).SetValue(conta.isEmpty() ? QVariant() : conta);
  cdsContas_->Open();
  // setText does not run the folder handlers (they follow textEdited), so
  // showing a row never changes it.
  edtRemessa->setText(TextoConta("REMESSA_CO"));
  edtRetorno->setText(TextoConta("RETORNO_CO"));
}

void TfrmContasCobranca::EditarContaErp() {
  // Moves cdsContas into edit only from browse with a row present. A second call, or a call on a
  // closed dataset, does nothing.
  if (cdsContas_->Active() && !cdsContas_->IsEmpty() && cdsContas_->State() == TDataSetState::dsBrowse)
    cdsContas_->Edit();
}

void TfrmContasCobranca::edtRemessaChange() {
  // The folder is written to REMESSA_CO of the ERP account. With no account chosen, or no ERP row,
  // the typed folder stays on screen only.
  if (Texto("CONTA_CC").isEmpty() || !cdsContas_->Active() || cdsContas_->IsEmpty()) return;
  EditarContaErp();
  cdsContas_->FieldByName(QStringLiteral("REMESSA_CO")).SetAsString(edtRemessa->text());
}

void TfrmContasCobranca::edtRetornoChange() {
  if (Texto("CONTA_CC").isEmpty() || !cdsContas_->Active() || cdsContas_->IsEmpty()) return;
  EditarContaErp();
  cdsContas_->FieldByName(QStringLiteral("RETORNO_CO")).SetAsString(edtRetorno->text());
}

void TfrmContasCobranca::AjustarTipoConfig() {
  const bool cobreBemX = MotorCobreBemX();
  edDigAgencia->setVisible(!cobreBemX);
  edDigConta->setVisible(!cobreBemX);
  // Under CobreBemX the agency and account edits may grow to hold number and digit together.
  // Otherwise they are capped at 120 pixels, beside their digit edits.
  for (QLineEdit* e : {edAgencia, edNumConta}) e->setMaximumWidth(cobreBemX ? QWIDGETSIZE_MAX : 120);
  MostrarMensagensAuto();
}

void TfrmContasCobranca::AjustarProximaRemessa() {
  // Follows the check box as shown on screen, not the column.
  const bool porConta = chkUtilizarNumRemContaCobranca->isChecked();
  edProxRemessaConta->setVisible(porConta);
  edProxRemessaErp->setVisible(!porConta);
}

void TfrmContasCobranca::CarregarCarteiras() {
  cbCarteira->clear();
  // Carteiras are read for the bank of the ERP account. Items show the description and carry the
  // trimmed code that CARTEIRA_CC stores.
  const QString banco = BancoContaErp();
  cdsCarteiras_->Close();
  cdsCarteiras_->ParamByName(QStringLiteral("BANCO")).SetAsString(banco);
  cdsCarteiras_->Open();
  const TField& codigo = cdsCarteiras_->FieldByName(QStringLiteral("CODIGO_CA"));
  const TField& descricao = cdsCarteiras_->FieldByName(QStringLiteral("DESCRICAO_CA"));
  for (int r = 0; r < cdsCarteiras_->RecordCount(); ++r)
    cbCarteira->addItem(VariantAsString(cdsCarteiras_->RowValue(r, descricao.Index())),
                        VariantAsString(cdsCarteiras_->RowValue(r, codigo.Index())).trimmed());
}

void TfrmContasCobranca::CarregarLayouts() {
  cbLayoutEnvio->clear();
  cbLayoutRetorno->clear();
  // CobreBemX takes separate remittance and return layouts from the component. The boleto model
  // offers the same two file layouts in both lists.
  if (MotorCobreBemX()) {
    TCobreBemX& c = Componente();
    for (const QString& l : c.LayoutsArquivoRemessa()) cbLayoutEnvio->addItem(l, l);
    for (const QString& l : c.LayoutsArquivoRetorno()) cbLayoutRetorno->addItem(l, l);
  } else {
    for (const QString& l : LayoutsArquivoInternos()) {
      cbLayoutEnvio->addItem(l, l);
      cbLayoutRetorno->addItem(l, l);
    }
  }
  MostrarControles();
}

void TfrmContasCobranca::CarregarLayoutsImpressao() {
  cbLayoutImpressao->clear();
  const QStringList layouts = MotorCobreBemX() ? Componente().LayoutsBoleto() : LayoutsImpressaoInternos();
  // Items carry the layout code as data and its screen name as text, e.g. "lCarne" shows as
  // "Carnê".
  for (const QString& l : layouts) cbLayoutImpressao->addItem(NomeLayoutImpressao(l), l);
  MostrarControles();
}

void TfrmContasCobranca::CarregarTiposCobranca() {
  cbTipoCobranca->clear();
  if (MotorCobreBemX()) {
    TCobreBemX& c = Componente();
    // The document types depend on the remittance layout.
    if (Editando()) c.ArquivoRemessa.Layout = Texto("LAYOUT_ENVIO_CC");
    for (const TCobreBemXTipoDocumento& t : c.TiposDocumentosCobranca())
      cbTipoCobranca->addItem(t.Nome, t.Codigo);
  } else {
    // The boleto model has a single collection type, "DM".
    cbTipoCobranca->addItem(QStringLiteral("Duplicata Mercantil"), QStringLiteral("DM"));
  }
  MostrarControles();
}

void TfrmContasCobranca::RemoverMascaras() {
  // Clears the CobreBemX input masks from the five masked edits, for the boleto model and for a
  // new row.
  for (QLineEdit* e : {edInicioNossoNum, edFimNossoNum, edAgencia, edNumConta, edCedente})
    e->setInputMask(QString());
}

// ---------------------------------------------------------------------------
// Field reactions

void TfrmContasCobranca::cbTipoConfigChange() {
  AjustarTipoConfig();
  // Switching engine with an account already chosen reruns ContaEscolhida, which checks the bank
  // against the new engine and rewrites the agency and account columns in that engine's form.
  if (Editando() && !Texto("CONTA_CC").isEmpty()) ContaEscolhida();
}

void TfrmContasCobranca::cbContaChange() {
  ContaEscolhida();
}

void TfrmContasCobranca::ContaEscolhida() {
  // The bank comes from bancoPorConta_, because cdsContas still holds the previously chosen
  // account at this point.
  if (MotorInterno() && !BancosBol().contains(bancoPorConta_.value(Texto("CONTA_CC").trimmed())))
    throw EDatabaseError(MensagemBancoNaoSuportado());
  SincronizarConta();
  // Carteiras belong to a bank, so a new account clears the stored carteira.
  if (Editando()) Definir("CARTEIRA_CC", QVariant());
  CarregarCarteiras();
  cbLayoutEnvio->clear();
  cbLayoutRetorno->clear();
  MostrarControles();
  // The columns below are copied only while editing, and only when the ERP row exists.
  if (!Editando() || cdsContas_->IsEmpty()) return;
  if (MotorCobreBemX()) {
    // CobreBemX stores the number and its digit together: agency "1234" with digit "5" becomes
    // "12345". The boleto model keeps them in separate columns.
    Definir("AGENCIA_CC", TextoConta("AGENCIA_CO") + TextoConta("DIGITO_AG_CO"));
    Definir("NUMCONTA_CC", TextoConta("CONTA_CO") + TextoConta("DIGITO_CO_CO"));
  } else {
    Definir("AGENCIA_CC", TextoConta("AGENCIA_CO"));
    Definir("DIG_AGENCIA_CC", TextoConta("DIGITO_AG_CO"));
    Definir("NUMCONTA_CC", TextoConta("CONTA_CO"));
    Definir("DIG_CONTA_CC", TextoConta("DIGITO_CO_CO"));
    SetConfig1(false);
    SetConfig2(false);
  }
  // Both engines take the beneficiary code from the ERP account's collection code.
  Definir("CEDENTE_CC", TextoConta("CODCOBRANCA_CO"));
}

void TfrmContasCobranca::cbCarteiraChange() {
  AplicarCarteira();
}

void TfrmContasCobranca::AplicarCarteira() {
  // Nothing is applied until an ERP account is chosen.
  if (Texto("CONTA_CC").trimmed().isEmpty()) return;
  if (MotorCobreBemX()) {
    TCobreBemX& c = Componente();
    // The account and agency are handed to the component before its layouts and masks are read.
    c.NumeroContaCorrente = TextoConta("CONTA_CO");
    c.CodigoAgencia = TextoConta("AGENCIA_CO");
    CarregarLayouts();
    // Only the first ten characters of the nosso-número mask are used, for both range edits.
    edInicioNossoNum->setInputMask(c.MascaraNossoNumero().left(10));
    edFimNossoNum->setInputMask(c.MascaraNossoNumero().left(10));
    edAgencia->setInputMask(c.MascaraCodigoAgencia());
    edNumConta->setInputMask(c.MascaraContaCorrente());
    edCedente->setInputMask(c.MascaraCodigoCedente());
    SetConfig1(!c.CabecalhoOutroDadoConfiguracao1().isEmpty());
    SetConfig2(!c.CabecalhoOutroDadoConfiguracao2().isEmpty());
    // Each carteira change clears the two extra-configuration columns. Empty margins take the
    // component's printed-boleto defaults, while margins already typed stay.
    if (Editando()) {
      Definir("OUTRODADOCONFIGURACAO1_CC", QVariant());
      Definir("OUTRODADOCONFIGURACAO2_CC", QVariant());
      const TCobreBemXPadroesBoletoImpresso& padroes = c.PadroesBoleto.PadroesBoletoImpresso;
      if (Texto("MARGEM_ESQUERDA").isEmpty()) Definir("MARGEM_ESQUERDA", padroes.MargemEsquerda);
      if (Texto("MARGEM_SUPERIOR").isEmpty()) Definir("MARGEM_SUPERIOR", padroes.MargemSuperior);
    }
  } else {
    CarregarLayouts();
    RemoverMascaras();
    SetConfig1(false);
    SetConfig2(false);
    if (Editando()) {
      Definir("OUTRODADOCONFIGURACAO1_CC", QVariant());
      Definir("OUTRODADOCONFIGURACAO2_CC", QVariant());
      // For the boleto model, empty margins become 0.
      if (Texto("MARGEM_ESQUERDA").isEmpty()) Definir("MARGEM_ESQUERDA", 0);
      if (Texto("MARGEM_SUPERIOR").isEmpty()) Definir("MARGEM_SUPERIOR", 0);
    }
  }
  // Print layouts and document types come last, because both depend on the engine just applied.
  CarregarLayoutsImpressao();
  CarregarTiposCobranca();
}

void TfrmContasCobranca::cbLayoutEnvioChange() {
  CarregarTiposCobranca();
}

void TfrmContasCobranca::cbTipoEmissaoChange() {
  if (!Editando()) return;
  const QString tipo = Texto("TIPO_EMISSAO_CC");
  // Bank emission ("B") sets "bank generates nosso número" to S, and company emission ("E") sets
  // it to N; any other value leaves it as it is.
  if (tipo == QLatin1String("B")) Definir("BANCO_NOSSONUMERO_CC", QStringLiteral("S"));
  if (tipo == QLatin1String("E")) Definir("BANCO_NOSSONUMERO_CC", QStringLiteral("N"));
}

void TfrmContasCobranca::cbBaixarCobrancaChange() {
  // Any choice but "1" ("Baixar e devolver") sets the write-off days to 0.
  if (Editando() && Texto("BAIXAR_COBRANCA") != QLatin1String("1")) Definir("BAIXAR_COBRANCA_DIAS_CC", 0);
}

void TfrmContasCobranca::chkProtestarClick() {
  if (!Editando()) return;
  // Turning protest off sets its days to 0 (5 becomes 0); turning it on keeps the days.
  if (Texto("PROTESTO_CC") == QLatin1String("N")) Definir("PROTESTO_DIAS_CC", 0);
}

void TfrmContasCobranca::chkUtilizarNumRemContaCobrancaClick() {
  AjustarProximaRemessa();
}

void TfrmContasCobranca::cbTipoChange() {
  const QString tipo = cbTipoAvalista->currentData().toString();
  if (tipo == QLatin1String("1")) lbDocumentoAvalista->setText(QStringLiteral("CPF:"));
  if (tipo == QLatin1String("2")) lbDocumentoAvalista->setText(QStringLiteral("CNPJ:"));
}

void TfrmContasCobranca::popupRemoverMascaraClick() {
  // Removes only the beneficiary-code mask, and only while editing; AplicarCarteira sets it again
  // on the next carteira change.
  if (Editando()) edCedente->setInputMask(QString());
}

void TfrmContasCobranca::btPesquisaCEPClick() {
  if (!Editando()) return;
  const QString atual = Texto("ENDER_BENEF_CEP_CC");
  // Only a nine-character stored CEP, in the "NNNNN-NNN" form, seeds the search. Any other value
  // starts it empty, e.g. "12345678".
  const QString inicial = atual.size() == 9 ? atual : QString();
  std::optional<QStringList> resultado;
  // When PesquisarCep is set, it replaces the dialog. A cancelled dialog leaves resultado empty,
  // so nothing changes.
  if (PesquisarCep) {
    resultado = PesquisarCep(inicial);
  } else {
    TConsultasPesquisaPrinc consultas(dm_);
    TfrmPesquisaCEP dialogo(consultas, ConfigCepDe(TSettings::Carregar()), this);
    dialogo.edCep->setText(inicial);
    if (Mostrar(dialogo) == QDialog::Accepted) resultado = dialogo.Resultado();
  }
  if (resultado) PreencherEndereco(*resultado);
}

void TfrmContasCobranca::PreencherEndereco(const QStringList& r) {
  // Result indices: 0 CEP, 1 city, 2 UF, 3 street, 4 complement, 5 district. The house number is
  // not among them.
  const std::pair<int, const char*> destinos[] = {
      {0, "ENDER_BENEF_CEP_CC"}, {2, "ENDER_BENEF_UF_CC"},          {1, "ENDER_BENEF_CIDADE_CC"},
      {3, "ENDER_BENEF_RUA_CC"}, {4, "ENDER_BENEF_COMPLEMENTO_CC"}, {5, "ENDER_BENEF_BAIRRO_CC"},
  };
  for (const auto& [i, campo] : destinos) {
    const QString valor = r.value(i);
    // Missing or empty entries keep the stored value, and r.value gives empty text for an index
    // past the end of the list.
    if (valor.isEmpty()) continue;
    // Only the CEP is reformatted, e.g. "12345678" becomes "12345-678".
    Definir(campo, i == 0 ? FormatarCepBeneficiario(valor) : valor);
  }
  // The focus moves to the house number, the one address field the search does not fill.
  if (edEnderNumero->isVisible() && edEnderNumero->isEnabled()) edEnderNumero->setFocus();
}

// ---------------------------------------------------------------------------
// Detail rows

void TfrmContasCobranca::NovaLinhaDetalhe(TVTClientDataSet& ds, const char* chave, const char* dono) {
  // A new detail row carries key -1 and, for a new account, owner -1 as well. GravarDetalhes
  // replaces both once the account has its key.
  ds.FieldByName(QString::fromLatin1(chave)).SetAsInteger(-1);
  const std::optional<int> conta =
      cdsCadastro().State() == TDataSetState::dsInsert ? std::nullopt : ChaveConta();
  ds.FieldByName(QString::fromLatin1(dono)).SetAsInteger(conta.value_or(-1));
}

// The grid shows and edits posted rows only: the new row is posted at once
// (key -1) and its cells are then filled in the grid.
void TfrmContasCobranca::NovaLinha(TVTClientDataSet& ds) {
  ds.Append();
  ds.Post();
}

void TfrmContasCobranca::btInserirParametroClick() {
  // Each Novo/Excluir handler does nothing while its dataset is closed, and each Excluir also does
  // nothing when its dataset is empty.
  if (cdsParametros_->Active()) NovaLinha(*cdsParametros_);
}

void TfrmContasCobranca::btExcluirParametroClick() {
  if (cdsParametros_->Active() && !cdsParametros_->IsEmpty()) cdsParametros_->Delete();
}

void TfrmContasCobranca::btNovaSituacaoClick() {
  if (cdsSituacoesDuplicatas_->Active()) NovaLinha(*cdsSituacoesDuplicatas_);
}

void TfrmContasCobranca::btExcluirSituacaoClick() {
  if (cdsSituacoesDuplicatas_->Active() && !cdsSituacoesDuplicatas_->IsEmpty())
    cdsSituacoesDuplicatas_->Delete();
}

void TfrmContasCobranca::tbNovaSituacaoCarteiraClick() {
  if (cdsSituacoesCarteiras_->Active()) NovaLinha(*cdsSituacoesCarteiras_);
}

void TfrmContasCobranca::tbExcluirSituacaoCarteiraClick() {
  if (cdsSituacoesCarteiras_->Active() && !cdsSituacoesCarteiras_->IsEmpty())
    cdsSituacoesCarteiras_->Delete();
}

// ---------------------------------------------------------------------------
// Toolbar

void TfrmContasCobranca::btInserirClick() {
  TfrmCadastroPadrao::btInserirClick();
  // The base form starts the new row first; PreencherNovaConta then gives it the starting values
  // of a new account.
  PreencherNovaConta(cdsCadastro());
  // The grids reopen for no account, the unbound edits are cleared and the CobreBemX masks are
  // removed before the Dados page is shown.
  AbrirDetalhes(std::nullopt);
  edLogotipo->clear();
  edDestinoPdf->clear();
  edMsgPadrao->clear();
  SincronizarConta();
  cbCarteira->clear();
  cbLayoutEnvio->clear();
  cbLayoutRetorno->clear();
  RemoverMascaras();
  MostrarPagina(QStringLiteral("Dados"));
  cbTipoConfig->setFocus();
  // Copying another account is offered only while this new row is open.
  btCopiar->setEnabled(true);
  SetConfig1(false);
  SetConfig2(false);
  AjustarTipoConfig();
  AjustarProximaRemessa();
  MostrarControles();
}

void TfrmContasCobranca::btAlterarClick() {
  TfrmCadastroPadrao::btAlterarClick();
  // The ERP account goes into edit together with the row, so its bound edits can be changed.
  EditarContaErp();
}

void TfrmContasCobranca::btDesistirClick() {
  TfrmCadastroPadrao::btDesistirClick();
  if (cdsContas_->Active()) {
    // Cancel leaves the current edit, and CancelUpdates drops the changes already posted to the
    // dataset's log.
    cdsContas_->Cancel();
    cdsContas_->CancelUpdates();
  }
  // What was typed into the grids is given up with the account.
  for (TVTClientDataSet* ds : {cdsParametros_, cdsSituacoesDuplicatas_, cdsSituacoesCarteiras_})
    if (ds->Active()) {
      ds->Cancel();
      ds->CancelUpdates();
    }
  btCopiar->setEnabled(false);
  // Repaints from the restored row and reloads its ERP account, carteiras and layouts.
  cdsCadastroAfterOpen();
}

namespace {

// Rates no site uses: 1 % a day is about 30 % a month, and a fine above 20 %
// is far beyond any contract (the consumer code allows 2 %). Typed by
// mistake ("1.234,50" for "1,2345"), they would go on every boleto.
const bol::Money kJurosDiaIncomum = bol::Money::FromUnits(1);
const bol::Money kMultaIncomum = bol::Money::FromUnits(20);

}  // namespace

bool TfrmContasCobranca::ConfirmarPercentuais() {
  const TContaCobranca c = TContaCobranca::LerDe(cdsCadastro());
  QStringList incomuns;
  QString campo;
  // Only values strictly above the limits ask: 1 % a day passes, 1,01 % asks. A null rate never
  // asks.
  if (c.JUROS_CC && *c.JUROS_CC > kJurosDiaIncomum) {
    incomuns << QStringLiteral("juros de %1 % ao dia (o usual fica abaixo de %2 % ao dia)")
                    .arg(QString::fromStdString(c.JUROS_CC->FormatBR()),
                         QString::fromStdString(kJurosDiaIncomum.FormatBR()));
    // When the user answers No, the first unusual column gets the focus, interest before fine.
    campo = QStringLiteral("JUROS_CC");
  }
  if (c.MULTA_CC && *c.MULTA_CC > kMultaIncomum) {
    incomuns << QStringLiteral("multa de %1 % (o usual fica abaixo de %2 %)")
                    .arg(QString::fromStdString(c.MULTA_CC->FormatBR()),
                         QString::fromStdString(kMultaIncomum.FormatBR()));
    if (campo.isEmpty()) campo = QStringLiteral("MULTA_CC");
  }
  if (incomuns.isEmpty()) return true;
  // Yes saves the values as typed. No shows the Dados page and focuses the column.
  if (Mensagens().Perguntar(QStringLiteral("Confirmar percentuais"),
                            QStringLiteral("A conta tem ") + incomuns.join(QStringLiteral(" e ")) +
                                QStringLiteral(". Esses valores vão para todos os boletos da conta. "
                                               "Deseja gravar assim mesmo?")))
    return true;
  MostrarPagina(QStringLiteral("Dados"));
  if (QWidget* controle = controlesCampo_.value(campo)) controle->setFocus();
  return false;
}

void TfrmContasCobranca::btGravarClick() {
  // Moving the focus away from the edit being typed in lets its value reach the row before
  // UpdateRecord copies the controls into both rows.
  tabs->setFocus();
  if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
  dsCadastro().UpdateRecord();
  dsContas_->UpdateRecord();

  // The PDF folder and the default-message file are not bound to the row;
  // an unchanged text leaves the column as stored (NULL stays NULL).
  for (const auto& [campo, edit] : {std::pair{"CAMINHO_SALVAR_PDF_BOLETO_CC", edDestinoPdf},
                                    std::pair{"CAMINHO_MSGPADRAO_EMAIL", edMsgPadrao}})
    if (edit->text() != Texto(campo)) Definir(campo, edit->text().isEmpty() ? QVariant() : edit->text());
  // The ERP side of the checks: the bank from BancoContaErp, and the guarantor's name and document
  // from cdsContas.
  const TContaErpGravacao erp{BancoContaErp(), TextoConta("AVALISTA_CO"), TextoConta("NUMINSC_AVALISTA_CO")};
  if (auto recusa = VerificarContaCobranca(TContaCobranca::LerDe(cdsCadastro()), erp)) {
    // Refusals from the engine's field checks name a page and a column; the others only show their
    // message.
    if (!recusa->Pagina.isEmpty()) {
      MostrarPagina(recusa->Pagina);
      if (QWidget* controle = controlesCampo_.value(recusa->Campo)) controle->setFocus();
    }
    throw EDatabaseError(recusa->Mensagem);
  }
  // Declining the unusual rates returns without an error and without saving anything.
  if (!ConfirmarPercentuais()) return;

  // Detail and ERP rows left in edit are brought to browse mode before the transaction starts.
  for (TVTClientDataSet* ds : {cdsParametros_, cdsSituacoesDuplicatas_, cdsSituacoesCarteiras_, cdsContas_})
    if (ds->Active()) ds->CheckBrowseMode();

  // The account, its parameters, its bank account (CONTA) and its
  // situations are written in one transaction with their audit rows: all of
  // it or nothing. On a failure every dataset keeps its changes for the next
  // try, unless they came from an old read (below).
  gravados_.clear();
  // postada records that the row has left edit/insert, so that after a failure it can go back to
  // edit with its values.
  bool postada = false;
  // Read before PostarCadastro, because posting leaves insert state.
  const bool nova = cdsCadastro().State() == TDataSetState::dsInsert;
  try {
    CursorEspera espera(this);
    TOperacaoEmAndamento operacao(QStringLiteral("a gravação da conta de cobrança"));
    TTransactionScope transacao(conexao_);
    // The account row goes first, so that GravarDetalhes can give the new detail rows its COD_CC
    // as owner.
    PostarCadastro();
    postada = true;
    // Applied while keeping its change log. CommitUpdates below clears the logs only after the
    // commit, so a rollback leaves every change ready to apply again.
    AplicarSemConfirmar(cdsCadastro());
    GravarDetalhes(*cdsParametros_, "COD_CP", "CONTA_COBRANCA_CP", "CONTAS_COBRANCA_PARAMETROS",
                   QStringLiteral("CONTAS_COBRANCA_PARAM"));
    // The ERP account is applied between the parameters and the situations, inside the same
    // transaction.
    if (cdsContas_->Active()) AuditarEGravar(*cdsContas_, QStringLiteral("CONTA"));
    GravarDetalhes(*cdsSituacoesDuplicatas_, "COD_ST", "CONTA_COBRANCA_ST", "CONTAS_COBRANCA_SITDUP",
                   QStringLiteral("CONTAS_COBRANCA_SITDUP"));
    GravarDetalhes(*cdsSituacoesCarteiras_, "COD_SC", "CONTA_COBRANCA_SC", "CONTAS_COBRANCA_SIT_CART",
                   QStringLiteral("CONTAS_COBRANCA_SIT_CART"));
    transacao.Commit();
  } catch (const ERegistroAlterado&) {
    // Rolled back: another station saved this account, its ERP account or a
    // detail row after this screen read them. What was typed over that old
    // read is given up and the screen shows them as they are now (a new
    // account keeps what was typed; only its ERP account is read again).
    gravados_.clear();
    if (nova) {
      // A new account has no stored row to read again: only its ERP account is reread, and the row
      // goes back to edit.
      SincronizarConta();
      if (postada && cdsCadastro().State() == TDataSetState::dsBrowse) cdsCadastro().Edit();
    } else {
      RelerConta();
    }
    throw;
  } catch (...) {
    // Rolled back: the account goes back to editing with what was typed, so
    // that the user can correct and save again.
    gravados_.clear();
    if (postada && cdsCadastro().State() == TDataSetState::dsBrowse) cdsCadastro().Edit();
    // Another station saving the same account meanwhile: said in Portuguese.
    try {
      throw;
    } catch (const EDatabaseError& e) {
      if (!ConflitoDeAtualizacao(e)) throw;
      throw EDatabaseError(MensagemErroBanco(e, QStringLiteral("salvar a conta de cobrança")));
    }
  }
  // The change logs are cleared only now that the commit has succeeded.
  for (TVTClientDataSet* ds : gravados_) ds->CommitUpdates();
  gravados_.clear();
  dm_.AtualizarContasCobranca();
  btCopiar->setEnabled(false);
  Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Gravar"),
                      QStringLiteral("Conta de cobrança \"%1\" gravada.").arg(Texto("NOME_CC")));
}

void TfrmContasCobranca::RelerConta() {
  // Every pending change is dropped first. The details are then reopened for the same key, and
  // Refresh reads the row again.
  for (TVTClientDataSet* ds : {cdsParametros_, cdsSituacoesDuplicatas_, cdsSituacoesCarteiras_, cdsContas_})
    if (ds->Active()) {
      ds->Cancel();
      ds->CancelUpdates();
    }
  AbrirDetalhes(ChaveConta());
  cdsCadastro().Refresh();  // runs cdsCadastroAfterOpen, which reads the ERP account again
}

void TfrmContasCobranca::GravarDetalhes(TVTClientDataSet& ds, const char* chave, const char* dono,
                                        const char* generator, const QString& tabela) {
  if (!ds.Active()) return;
  const std::optional<int> conta = ChaveConta();
  // Without a key for the account (COD_CC null), no detail row is written.
  if (!conta) return;
  TField& campoChave = ds.FieldByName(QString::fromLatin1(chave));
  TField& campoDono = ds.FieldByName(QString::fromLatin1(dono));
  // The grid's position is kept, to be restored after the walk through the rows.
  const int posicao = ds.RecNo();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const bool nova = campoChave.AsInteger() == -1;
    // A row has no owner when its owner is null, or -1 as NovaLinhaDetalhe sets it for a new
    // account.
    const bool semConta = campoDono.IsNull() || campoDono.AsInteger() == -1;
    if (!nova && !semConta) continue;
    ds.Edit();
    // Each new row draws its own generator value, so three new rows make three calls.
    if (nova) campoChave.SetAsInteger(ProximoValorGenerator(QString::fromLatin1(generator), conexao_));
    if (semConta) campoDono.SetAsInteger(*conta);
    ds.Post();
  }
  // Only a positive position is restored.
  if (posicao > 0) ds.SetRecNo(posicao);
  AuditarEGravar(ds, tabela);
}

void TfrmContasCobranca::AuditarEGravar(TVTClientDataSet& ds, const QString& tabela) {
  // A dataset without changes writes neither audit rows nor data.
  if (ds.ChangeCount() == 0) return;
  log_.GravarLogAlteracoes(tabela, ds);
  AplicarSemConfirmar(ds);
}

void TfrmContasCobranca::AplicarSemConfirmar(TVTClientDataSet& ds) {
  ds.ApplyUpdatesKeepingLog();
  // gravados_ collects every applied dataset, for CommitUpdates after the commit or for clearing
  // after a rollback.
  gravados_.push_back(&ds);
}

void TfrmContasCobranca::ValidateRecord() {
  // The first missing required column throws, and its message goes to the user.
  if (auto mensagem = VerificarCamposObrigatorios(TContaCobranca::LerDe(cdsCadastro())))
    throw EDatabaseError(*mensagem);
}

void TfrmContasCobranca::cdsCadastroBeforePost() {
  TfrmCadastroPadrao::cdsCadastroBeforePost();
  const QString logo = edLogotipo->text();
  TField& campo = cdsCadastro().FieldByName(QStringLiteral("LOGOTIPO"));
  // LOGOTIPO is written only when the edit differs from it, with empty text stored as NULL, so a
  // logo left unchanged keeps its stored value, NULL included.
  if (logo != campo.AsString()) campo.SetValue(logo.isEmpty() ? QVariant() : QVariant(logo));
}

// The account row's audit, with the e-mail password's values masked.
void TfrmContasCobranca::BeforeApplyUpdates() {
  log_.GravarLogAlteracoes(QStringLiteral("CONTAS_COBRANCA"), cdsCadastro(), {kSenha});
}

void TfrmContasCobranca::cdsCadastroStateChanged() {
  TfrmCadastroPadrao::cdsCadastroStateChanged();
  // Enables "Remover máscara" only in edit or insert, and only once edCedente exists.
  if (auto* acao =
          edCedente ? edCedente->findChild<QAction*>(QStringLiteral("popupRemoverMascara")) : nullptr)
    acao->setEnabled(Editando());
}

void TfrmContasCobranca::btExcluirClick() {
  const bool tinhaConta = cdsCadastro().Active() && !cdsCadastro().IsEmpty();
  TfrmCadastroPadrao::btExcluirClick();
  // Goes on only when a row existed and the delete left the dataset empty with no pending changes,
  // that is, when the base delete went through.
  if (!tinhaConta || cdsCadastro().ChangeCount() > 0 || !cdsCadastro().IsEmpty()) return;
  // The row is gone from the database (its details, CONTA row and
  // remittances stay).
  dm_.AtualizarContasCobranca();
  AbrirDetalhes(std::nullopt);
  SincronizarConta();
}

void TfrmContasCobranca::btCopiarClick() {
  // Copying only fills a new row, in insert.
  if (cdsCadastro().State() != TDataSetState::dsInsert) return;
  int codigo = 0;
  {
    TfrmPesquisaContaCobranca pesquisa(conexao_, this);
    if (Mostrar(pesquisa) != QDialog::Accepted) return;
    codigo = pesquisa.cdsSearch().FieldByName(QStringLiteral("COD_CC")).AsInteger();
  }
  auto origem = cadastro_.NovoDataSetConta();
  origem->ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsInteger(codigo);
  origem->Open();
  // A code that reads no row copies nothing.
  if (origem->IsEmpty()) return;
  for (const TColunaContaCobranca& c : ColunasContasCobranca()) {
    if (!CopiadaComConta(c.Nome)) continue;
    const QString coluna = QString::fromLatin1(c.Nome);
    QVariant valor = origem->FieldByName(coluna).Value();
    // An empty number becomes 0.
    if (valor.isNull() && !std::holds_alternative<TCampoTexto>(c.Campo)) valor = 0;
    cdsCadastro().FieldByName(coluna).SetValue(valor);
  }
  // The copy's name gets " - CÓPIA" added, e.g. "Conta A" becomes "Conta A - CÓPIA".
  Definir("NOME_CC", origem->FieldByName(QStringLiteral("NOME_CC")).AsString() + QStringLiteral(" - CÓPIA"));
  edDestinoPdf->setText(Texto("CAMINHO_SALVAR_PDF_BOLETO_CC"));
  // The logo is written from its edit when the row is posted: show the
  // copied one there, or saving would drop it.
  edLogotipo->setText(Texto("LOGOTIPO"));

  // The rows bound to no account are listed in the new account's grid
  // already; only the chosen account's own parameters are added.
  for (const TParametroConta& p : cadastro_.Parametros(codigo)) {
    if (p.CONTA_COBRANCA_CP == -1) continue;
    // Copied rows get key -1 and their owner from OnNewRecord, so saving numbers them like typed
    // rows.
    cdsParametros_->Append();
    cdsParametros_->FieldByName(QStringLiteral("PARAMETRO_CP")).SetAsString(p.PARAMETRO_CP);
    cdsParametros_->FieldByName(QStringLiteral("VALOR_CP")).SetAsString(p.VALOR_CP);
    cdsParametros_->Post();
  }
  for (const TSituacaoProcedimento& s : cadastro_.SituacoesProcedimento(codigo)) {
    cdsSituacoesDuplicatas_->Append();
    cdsSituacoesDuplicatas_->FieldByName(QStringLiteral("PROCEDIMENTO_ST")).SetAsInteger(s.PROCEDIMENTO_ST);
    cdsSituacoesDuplicatas_->FieldByName(QStringLiteral("SITUACAO_ST")).SetAsString(s.SITUACAO_ST);
    cdsSituacoesDuplicatas_->Post();
  }
  for (const TSituacaoCarteira& s : cadastro_.SituacoesCarteira(codigo)) {
    cdsSituacoesCarteiras_->Append();
    cdsSituacoesCarteiras_->FieldByName(QStringLiteral("CARTEIRA_SC")).SetAsString(s.CARTEIRA_SC);
    cdsSituacoesCarteiras_->FieldByName(QStringLiteral("SITUACAO_SC")).SetAsString(s.SITUACAO_SC);
    cdsSituacoesCarteiras_->Post();
  }
  // The ERP account of the copied CONTA_CC is read, and every control is repainted.
  SincronizarConta();
  MostrarControles();
}

void TfrmContasCobranca::ToolButton2Click() {
  ImportarCatalogoOcorrencias(ImportarOcorrencias, CarregarOcorrencias, MotivoFalhaOcorrencias);
}

void TfrmContasCobranca::btAtualizarDadosClick() {
  dm_.AtualizaDados();
  // After the data refresh, the account and write-off-type lists are rebuilt from dm_.
  CarregarContasErp();
}

#include "moc_uPadraoExportacao.cpp"
