/*
 * Runs the return screen. The clerk picks a collection account and a return file, and Import fills
 * the shared TDadosRetorno datasets and the totals labels. Occurrences outside the limits are
 * moved to the irregular tab, discount flags are set, and the imported answers are registered in
 * the database under a fresh key. Process sends a snapshot of the screen state to
 * TProcessamentoRetorno and then clears everything. Print fills a one-row parameters dataset and
 * builds the report module the first time it is needed. The key in chaveImportacao_ holds the
 * imported answers until LimparDados or the destructor discards them.
 */
#include "returns/uRetorno.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "accounts/CobreBemX.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "controls/DFastReport.h"
#include "controls/Feedback.h"
#include "controls/VTDBGrid.h"
#include "controls/VTTabPainter.h"
#include "controls/uPesquisaPadrao.h"
#include "data/FbValues.h"
#include "data/Mensagens.h"
#include "data/OperacaoEmAndamento.h"
#include "data/ReportStore.h"
#include "data/uFuncoes.h"
#include "report/FileDialogs.h"
#include "report/ReportOutput.h"
#include "returns/BaixaRetorno.h"
#include "returns/ImportacaoRetorno.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/uMotivosOcorrencia.h"
#include "data/MapeamentoCaminhos.h"

// A client dataset as the report reads it, optionally narrowed to the rows
// a filter accepts (the report's "Filtered" datasets).
class TVisaoFiltrada : public report::TReportDataSet {
 public:
  // Without a filter, every call passes straight through to the dataset. With a filter, row
  // numbers are remapped through a list taken when the filter was switched on.
  TVisaoFiltrada(const TVTClientDataSet* ds, std::function<bool(int linha)> filtro)
      : ds_(ds), filtro_(std::move(filtro)) {}
  // The matching rows are captured once, when the filter is switched on. Rows added later are not
  // seen until SetFiltrado(true) is called again. For example, with five rows where the filter
  // accepts rows 1 and 3, linhas_ becomes {1, 3}, RowCount returns 2, and Value(1, f) reads row 3.
  void SetFiltrado(bool filtrado) {
    filtrado_ = filtrado;
    linhas_.clear();
    if (!filtrado) return;
    for (int i = 0; i < ds_->RecordCount(); ++i)
      if (filtro_(i)) linhas_.push_back(i);
  }
  bool Filtrado() const { return filtrado_; }
  int RowCount() const override { return filtrado_ ? static_cast<int>(linhas_.size()) : ds_->RecordCount(); }
  QStringList FieldNames() const override {
    QStringList nomes;
    for (int i = 0; i < ds_->FieldCount(); ++i) nomes << ds_->Fields(i).FieldName();
    return nomes;
  }
  QVariant Value(int row, int field) const override {
    if (!filtrado_) return ds_->RowValue(row, field);
    // Asking for a row past the filtered list returns an invalid QVariant instead of reading the
    // dataset.
    if (row < 0 || row >= static_cast<int>(linhas_.size())) return {};
    return ds_->RowValue(linhas_[static_cast<std::size_t>(row)], field);
  }

 private:
  const TVTClientDataSet* ds_;
  std::function<bool(int)> filtro_;
  bool filtrado_ = false;
  std::vector<int> linhas_;
};

namespace {

using TReportStoreErp = TReportStoreSql<controls::TReportStore, controls::TReportRow>;

const QString kRecusaReutilizar = QStringLiteral("Não é possível reutilizar uma duplicata que será quitada.");

// Gives a widget back its controls on every way out.
class THabilitarAoSair {
 public:
  // The widget is disabled on construction and enabled again in the destructor. An exception
  // thrown out of the guarded action therefore still gives the controls back.
  explicit THabilitarAoSair(QWidget* w) : w_(w) { w_->setEnabled(false); }
  ~THabilitarAoSair() { w_->setEnabled(true); }
  THabilitarAoSair(const THabilitarAoSair&) = delete;
  THabilitarAoSair& operator=(const THabilitarAoSair&) = delete;

 private:
  QWidget* w_;
};

// The hourglass while an action runs.
class TCursorEspera {
 public:
  // Each instance pushes one override cursor and pops it when it is destroyed, so nested uses
  // balance.
  TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
  TCursorEspera(const TCursorEspera&) = delete;
  TCursorEspera& operator=(const TCursorEspera&) = delete;
};

// A null or invalid value counts as false, so an unset Boolean column never reads as true.
bool Logico(const QVariant& v) {
  return v.isValid() && !v.isNull() && v.toBool();
}

}  // namespace

TfrmRetorno::TfrmRetorno(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent)
    : QWidget(parent),
      dm_(dm),
      principal_(principal),
      cdsParametros_(std::make_unique<TVTClientDataSet>()),
      boleto_(std::make_unique<bol::TBolBoleto>()) {
  setObjectName(QStringLiteral("frmRetorno"));
  setWindowTitle(QStringLiteral("Retorno"));
  MontarTela();

  // FormCreate. A database that cannot be reached leaves the screen open
  // without accounts (the error is shown), like a login-less workstation.
  TVTClientDataSet* contas = nullptr;
  // If opening the accounts throws, Executar shows the error and `contas` stays null.
  // SetcdsContasCobrancas then leaves the combo empty.
  Executar([&] {
    contas = dm_.ContasCobranca();
    contas->Close();
    // The criteria are switched before PrepareSQL and Open, so the reopened query is built from
    // them.
    contas->Criterion(QStringLiteral("CONTA_FILIAL"))->SetEnabled(false);
    contas->Criterion(QStringLiteral("ATIVO"))->SetEnabled(true);
    contas->PrepareSQL();
    contas->Open();
  });
  SetcdsContasCobrancas(contas);

  noteDuplicatas_->setCurrentIndex(0);
  // This is an in-memory dataset with no provider. It holds the header values that btImprimirClick
  // writes before each report.
  cdsParametros_->SetProviderName(QString());
  cdsParametros_->AddFieldDef(QStringLiteral("IMPRIMIR_OCOR"), TFieldType::ftBoolean);
  for (const char* campo : {"BANCO", "AGENCIA", "CONTA", "CARTEIRA", "REMESSA"})
    cdsParametros_->AddFieldDef(QString::fromLatin1(campo), TFieldType::ftString, 50);
  cdsParametros_->AddFieldDef(QStringLiteral("NOME_CEDENTE"), TFieldType::ftString, 200);
  cdsParametros_->AddFieldDef(QStringLiteral("ARQUIVO"), TFieldType::ftString, 250);
  cdsParametros_->AddFieldDef(QStringLiteral("IMPRIMIR_REPRES"), TFieldType::ftBoolean);
  cdsParametros_->CreateDataSet();

  // A payment cannot stay marked for reuse (cdsOcorrenciasPagamentoChange).
  cdsOcorrencias().BeforePost = [](TVTClientDataSet& ds) {
    TField& pagamento = ds.FieldByName(QStringLiteral("Pagamento"));
    TField& reutilizar = ds.FieldByName(QStringLiteral("Reutilizar"));
    if (!pagamento.IsNull() && pagamento.AsBoolean() && !reutilizar.IsNull() && reutilizar.AsBoolean())
      reutilizar.SetAsBoolean(false);
  };
}

TfrmRetorno::~TfrmRetorno() {
  // The grids' models watch the datasets: detach them before the datasets go.
  for (TVTDBGrid* g : {dbgDup_, dbgDupIrregulares_, dbgTarifas_})
    if (g) g->SetDataSet(nullptr);
  // The datasets outlive this screen inside dados_, so the hook is removed along with it.
  cdsOcorrencias().BeforePost = nullptr;
  // The import not processed goes with the screen: it holds nothing more.
  try {
    DescartarRespostasImportadas(dm_.sqlCon().Database(), chaveImportacao_);
  } catch (const std::exception&) {
    // The connection is gone: the rows stay until this import is made again.
  }
}

// Every user action runs through this, so exceptions become an error message captioned with the
// screen's title instead of escaping the event loop.
void TfrmRetorno::Executar(const std::function<void()>& acao) {
  ExecutarMostrandoErro(windowTitle(), acao);
}

// ---- Layout ----

void TfrmRetorno::MontarTela() {
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QToolBar(this);
  // The buttons are text-only tool buttons, added to the toolbar in call order.
  auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(b);
    return b;
  };
  btImportar_ = botao("btImportar", QStringLiteral("&Importar"), QStringLiteral("Exportar arquivo"));
  btImprimir_ = botao("btImprimir", QStringLiteral("Im&primir"), QString());
  barra->addSeparator();
  btnProcessar_ = botao("btnProcessar", QStringLiteral("Pro&cessar"), QStringLiteral("Baixar as duplicatas"));
  btnOcorrencias_ = botao("btnOcorrencias", QStringLiteral("&Ocorrências"), QString());
  raiz->addWidget(barra);

  auto* campos = new QGridLayout();
  campos->addWidget(new QLabel(QStringLiteral("C. Cobrança:"), this), 0, 0);
  cbContaCobranca_ = new QComboBox(this);
  cbContaCobranca_->setObjectName(QStringLiteral("cbContaCobranca"));
  cbContaCobranca_->setPlaceholderText(QStringLiteral("Selecione uma conta de cobrança"));
  campos->addWidget(cbContaCobranca_, 0, 1);
  chkImprimirOutrasOcorrencias_ = new QCheckBox(QStringLiteral("Imprimir Outras Ocorrências"), this);
  chkImprimirOutrasOcorrencias_->setObjectName(QStringLiteral("chkImprimirOutrasOcorrencias"));
  campos->addWidget(chkImprimirOutrasOcorrencias_, 0, 2);
  campos->addWidget(new QLabel(QStringLiteral("Retorno:"), this), 1, 0);
  auto* arquivo = new QHBoxLayout();
  edtArquivoRetorno_ = new QLineEdit(this);
  edtArquivoRetorno_->setObjectName(QStringLiteral("edtArquivoRetorno"));
  auto* procurar = new QToolButton(this);
  procurar->setObjectName(QStringLiteral("btProcurarArquivo"));
  procurar->setText(QStringLiteral("..."));
  arquivo->addWidget(edtArquivoRetorno_);
  arquivo->addWidget(procurar);
  campos->addLayout(arquivo, 1, 1, 1, 2);
  raiz->addLayout(campos);

  tbsDupls_ = new QTabBar(this);
  tbsDupls_->setObjectName(QStringLiteral("tbsDupls"));
  tbsDupls_->addTab(QStringLiteral("Duplicatas"));
  tbsDupls_->addTab(QStringLiteral("Duplicatas irregulares"));
  tbsDupls_->addTab(QStringLiteral("Tarifas"));
  raiz->addWidget(tbsDupls_);
  noteDuplicatas_ = new QStackedWidget(this);
  noteDuplicatas_->setObjectName(QStringLiteral("noteDuplicatas"));
  raiz->addWidget(noteDuplicatas_, 1);
  MontarGrades();
  // The totals labels start at zero, in the same format later values use.
  lblRemessa_->setText(QStringLiteral("0"));
  for (QLabel* l : {lblTotalDuplic_, lblTotalTitulo_, lblTotalRecebido_, lblTarifas_, lblOutrosValores_,
                    lblTotalTarifas_})
    l->setText(Dinheiro(bol::Money()));

  connect(btImportar_, &QToolButton::clicked, this, [this] { btImportarClick(); });
  // Only Print is wrapped here, because btImprimirClick throws on refusals. Processing calls
  // btImprimirClick inside its own Executar.
  connect(btImprimir_, &QToolButton::clicked, this, [this] { Executar([this] { btImprimirClick(); }); });
  connect(btnProcessar_, &QToolButton::clicked, this, [this] { btnProcessarClick(); });
  connect(btnOcorrencias_, &QToolButton::clicked, this, [this] { btnOcorrenciasClick(); });
  // Any change of account clears the imported data. SetcdsContasCobrancas blocks this signal while
  // it refills the combo.
  connect(cbContaCobranca_, &QComboBox::currentIndexChanged, this, [this] { cbContaCobrancaChange(); });
  connect(edtArquivoRetorno_, &QLineEdit::textChanged, this, [this] { edtArquivoRetornoChange(); });
  connect(tbsDupls_, &QTabBar::currentChanged, this, [this](int i) { tbsDuplsTabSelected(i); });
  connect(procurar, &QToolButton::clicked, this, [this] {
    // The dialog opens in the account's return folder when one is known. A cancelled dialog
    // returns an empty string, which leaves the field unchanged.
    const QString escolhido =
        EscolherArquivoAbrir(this, QStringLiteral("Retorno"), edtArquivoRetornoBeforeDialog());
    if (!escolhido.isEmpty()) edtArquivoRetorno_->setText(escolhido);
  });
}

void TfrmRetorno::MontarGrades() {
  // Pages are added to the stacked widget in call order, so page index 0, 1 and 2 match the tabs
  // Duplicatas, Duplicatas irregulares and Tarifas. tbsDuplsTabSelected relies on this.
  auto pagina = [&](TVTDBGrid*& grade, const char* nome) {
    auto* w = new QWidget(noteDuplicatas_);
    auto* l = new QVBoxLayout(w);
    grade = new TVTDBGrid(w);
    grade->setObjectName(QString::fromLatin1(nome));
    grade->SetEditing(false);
    l->addWidget(grade, 1);
    noteDuplicatas_->addWidget(w);
    return l;
  };
  // Each pair adds a fixed caption and a value label, and stores the value label in the member
  // passed by address.
  auto rotulos = [&](QVBoxLayout* l, std::initializer_list<std::pair<const char*, QLabel**>> itens) {
    auto* linha = new QHBoxLayout();
    for (const auto& [texto, rotulo] : itens) {
      linha->addWidget(new QLabel(QString::fromUtf8(texto), this));
      *rotulo = new QLabel(this);
      linha->addWidget(*rotulo);
    }
    linha->addStretch();
    l->addLayout(linha);
  };

  QVBoxLayout* dup = pagina(dbgDup_, "dbgDup");
  rotulos(dup, {{"Remessa:", &lblRemessa_},
                {"Total Duplicatas:", &lblTotalDuplic_},
                {"Total:", &lblTotalTitulo_},
                {"Total recebido:", &lblTotalRecebido_}});
  QVBoxLayout* irregulares = pagina(dbgDupIrregulares_, "dbgDupIrregulares");
  QVBoxLayout* tar = pagina(dbgTarifas_, "dbgTarifas");
  rotulos(
      tar,
      {{"Tarifas: ", &lblTarifas_}, {"Outros Valores: ", &lblOutrosValores_}, {"Total:", &lblTotalTarifas_}});

  const std::vector<TDataSetColumn> colunas = {
      {"Filial"},
      {"Codigo"},
      {"NumeroDocumento", "Duplicata"},
      {"NossoNumero", "Nosso Numero"},
      {"DataOcorrencia", "Data Ocorrência"},
      {"DataVencimento", "Data Vencimento"},
      {"Motivo", "Ocorrência"},
      {"ValorDuplicata", "Valor Duplicata"},
      {"ValorDebito", "Valor Débito"},
      {"Valor"},
      {"DataCredito", "Data Crédito"},
      {"ValorCredito", "Crédito"},
      {"ValorPago", "Valor Pago"},
      {"ValorDesconto", "Desconto"},
      {"ValorJurosPago", "Juros Pagos"},
      {"ValorMultaPaga", "Multa Paga"},
      {"Descontada"},
      {"Pagamento", "Pago"},
      {"Reutilizar"},
  };
  // colunasDup_ keeps the field names in column order. Header clicks, double clicks and the
  // context menu map a source column number to its field through it.
  for (const TDataSetColumn& c : colunas) colunasDup_ << c.field;
  dbgDup_->SetDataSet(&cdsOcorrencias(), colunas);
  dbgDupIrregulares_->SetDataSet(&cdsDuplIrregular(), {{"NUM_DI", "Num. Duplicata"},
                                                       {"ORDEM_DI", "Ordem"},
                                                       {"FILIAL_DI", "Filial"},
                                                       {"OCORRENCIA_DI", "Ocorrência"},
                                                       {"MOTIVO_OCORR", "Ocorrência Descr."},
                                                       {"NOSSONUMERO_DI", "Nosso Número"},
                                                       {"MOTIVO_DI", "Motivo"},
                                                       {"NUMCONTROLE_DI", "Número de Controle"},
                                                       {"SACADO", "Sacado"}});
  // Why a receivable was not matched is a sentence, longer than any column:
  // the current row's reason shows whole below the grid.
  lblMotivoIrregular_ =
      CriarLinhaDetalhe(dbgDupIrregulares_, QStringLiteral("MOTIVO_DI"), QStringLiteral("Motivo:"), this);
  lblMotivoIrregular_->setObjectName(QStringLiteral("lblMotivoIrregular"));
  irregulares->addWidget(lblMotivoIrregular_);
  dbgTarifas_->SetDataSet(&cdsTarifas(), {{"NUM_TA", "Num. Duplicata"},
                                          {"ORD_TA", "Ordem"},
                                          {"FILIAL_TA", "Filial"},
                                          {"BANCO_TA", "Banco"},
                                          {"VALOR_TA", "Valor"},
                                          {"VROUTROS_TA", "Outros Valores"}});

  // The grid draws through a proxy, so the view index is mapped back to the dataset's own row
  // before its values are read.
  dbgDup_->OnDrawColumnCell = [this](QStyleOptionViewItem& opt, const QModelIndex& index) {
    const QModelIndex origem = dbgDup_->Proxy()->mapToSource(index);
    const TCorLinha cor = CorOcorrencia(origem.row());
    if (cor.Fundo.isValid()) opt.backgroundBrush = cor.Fundo;
    if (cor.FonteVermelha) opt.palette.setColor(QPalette::Text, Qt::red);
  };
  dbgDupIrregulares_->OnDrawColumnCell = [this](QStyleOptionViewItem& opt, const QModelIndex& index) {
    const QColor cor = CorIrregular(dbgDupIrregulares_->Proxy()->mapToSource(index).row());
    if (cor.isValid()) opt.backgroundBrush = cor;
  };
  connect(dbgDup_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    // Clicking a header sorts the dataset by that column's field. The range check ignores sections
    // beyond the known columns.
    if (coluna >= 0 && coluna < colunasDup_.size()) Executar([&] { dbgDupTitleClick(colunasDup_[coluna]); });
  });

  // Only a double click on the Motivo column opens the reasons of the current occurrence.
  dbgDup_->OnDblClick = [this] {
    const int coluna = dbgDup_->Proxy()->mapToSource(dbgDup_->currentIndex()).column();
    if (colunasDup_.value(coluna) == QLatin1String("Motivo")) dbgDupEditButtonClick();
  };

  popupReutilizar_ = new QMenu(this);
  acTodos_ = popupReutilizar_->addAction(QStringLiteral("Todos"));
  acNenhum_ = popupReutilizar_->addAction(QStringLiteral("Nenhum"));
  connect(acTodos_, &QAction::triggered, this, [this] { Executar([this] { SelecionarReutilizar(true); }); });
  connect(acNenhum_, &QAction::triggered, this,
          [this] { Executar([this] { SelecionarReutilizar(false); }); });
  dbgDup_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dbgDup_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const QModelIndex i = dbgDup_->indexAt(p);
    const int coluna = dbgDup_->Proxy()->mapToSource(i).column();
    if (i.isValid() && colunasDup_.value(coluna) == QLatin1String("Reutilizar"))
      popupReutilizar_->popup(dbgDup_->viewport()->mapToGlobal(p));
  });
}

// ---- Account and file ----

void TfrmRetorno::SetcdsContasCobrancas(TVTClientDataSet* dataset) {
  FcdsContasCobrancas = dataset;
  // Signals are blocked so clearing and refilling the combo does not fire cbContaCobrancaChange,
  // which would run LimparDados. Each item carries COD_CC as its data.
  const QSignalBlocker bloqueio(cbContaCobranca_);
  cbContaCobranca_->clear();
  if (dataset && dataset->Active()) {
    const int nome = dataset->FieldByName(QStringLiteral("NOME_CC")).Index();
    const int cod = dataset->FieldByName(QStringLiteral("COD_CC")).Index();
    for (int i = 0; i < dataset->RecordCount(); ++i)
      cbContaCobranca_->addItem(dataset->RowValue(i, nome).toString(), dataset->RowValue(i, cod));
  }
  // No account is selected after a refill; the placeholder text shows instead.
  cbContaCobranca_->setCurrentIndex(-1);
}

// The account is read from the dataset after Locate moves its cursor to the selected COD_CC. The
// result is nullopt when there is no dataset, no selection, or the code is no longer found.
std::optional<TContaCobranca> TfrmRetorno::ContaSelecionada() const {
  if (!FcdsContasCobrancas || cbContaCobranca_->currentIndex() < 0) return std::nullopt;
  if (!FcdsContasCobrancas->Locate(QStringLiteral("COD_CC"), {cbContaCobranca_->currentData()}))
    return std::nullopt;
  return TContaCobranca::LerDe(*FcdsContasCobrancas);
}

void TfrmRetorno::SelecionarConta(int codigo) {
  // If the code is unknown, findData returns -1 and the selection is cleared.
  cbContaCobranca_->setCurrentIndex(cbContaCobranca_->findData(codigo));
}

void TfrmRetorno::cbContaCobrancaChange() {
  // The totals keep the last import's values until the next import.
  LimparDados();
}

void TfrmRetorno::LimparDados() {
  // The answers of the import leave the screen: they hold nothing more.
  if (!chaveImportacao_.isEmpty()) {
    try {
      DescartarRespostasImportadas(dm_.sqlCon().Database(), chaveImportacao_);
    } catch (const std::exception& e) {
      // They keep holding what they name until this file is imported and
      // processed or discarded again: the clerk is told.
      Mensagens().Mostrar(TTipoMensagem::Alerta, windowTitle(),
                          QStringLiteral("As respostas do retorno importado não puderam ser descartadas (%1): as "
                                         "duplicatas que ele traz continuam retidas para cancelamento e "
                                         "reutilização até que ele seja importado e processado.")
                              .arg(QString::fromUtf8(e.what())));
    }
    // The key is dropped even when discarding failed, so the next import always registers under a
    // new key.
    chaveImportacao_.clear();
  }
  // The flags and the file date are reset together with the datasets, so a later Process does not
  // reuse a cleared import's state.
  dados_.Limpar();
  FMotivoCadastrado = false;
  FBaixaSemPago = false;
  FImportado = false;
  FDataArquivo = QDate();
}

QString TfrmRetorno::edtArquivoRetornoBeforeDialog() const {
  const auto conta = ContaSelecionada();
  // Without a selected account, the dialog opens with no starting folder.
  if (!conta) return {};
  // The folder stored in the database, as this workstation reaches it; an
  // unmapped Windows folder is reported and the dialog opens without it.
  try {
    return CaminhoLocal(conta->RETORNO_CO);
  } catch (const EDatabaseError& e) {
    MsgErro(e.Message());
    return {};
  }
}

void TfrmRetorno::edtArquivoRetornoChange() {
  const QString texto = edtArquivoRetorno_->text();
  // Changing the text fires textChanged again, but the second pass finds no quotes and stops. A
  // pasted "C:\ret\a.ret" with quotes becomes C:\ret\a.ret.
  if (texto.contains(QLatin1Char('"'))) edtArquivoRetorno_->setText(QString(texto).remove(QLatin1Char('"')));
}

void TfrmRetorno::tbsDuplsTabSelected(int indice) {
  noteDuplicatas_->setCurrentIndex(indice);
}

// ---- Totals ----

QString TfrmRetorno::Dinheiro(bol::Money valor) const {
  // The value is rounded to two decimals and formatted in Brazilian style after "R$ ".
  return QStringLiteral("R$ ") + QString::fromStdString(valor.RoundTo2().FormatBR());
}

void TfrmRetorno::SetRemessa(int valor) {
  // Setting an unchanged value does nothing, so the label is redrawn only on real changes.
  if (valor == FRemessa) return;
  FRemessa = valor;
  lblRemessa_->setText(QString::number(valor));
}

// The four plain money totals share this: the stored value and its label change together, and only
// when the value differs.
void TfrmRetorno::DefinirDinheiro(bol::Money& campo, QLabel* rotulo, bol::Money valor) {
  if (valor == campo) return;
  campo = valor;
  rotulo->setText(Dinheiro(valor));
}

void TfrmRetorno::SetTotalDuplic(bol::Money valor) {
  DefinirDinheiro(FTotalDuplic, lblTotalDuplic_, valor);
}
void TfrmRetorno::SetTotalTitulo(bol::Money valor) {
  DefinirDinheiro(FTotalTitulo, lblTotalTitulo_, valor);
}
void TfrmRetorno::SetTotalReceb(bol::Money valor) {
  DefinirDinheiro(FTotalReceb, lblTotalRecebido_, valor);
}
void TfrmRetorno::SetTotalTarifas(bol::Money valor) {
  DefinirDinheiro(FTotalTarifas, lblTotalTarifas_, valor);
}

void TfrmRetorno::SetTarifas(bol::Money valor) {
  if (valor == FTarifas) return;
  FTarifas = valor;
  lblTarifas_->setText(Dinheiro(valor));
  // The fee total is recomputed on each change of either part. With tarifas 2.50 and outros 1.00
  // the total shows R$ 3,50.
  SetTotalTarifas(FTarifas + FOutrosValores);
}

void TfrmRetorno::SetOutrosValores(bol::Money valor) {
  if (valor == FOutrosValores) return;
  FOutrosValores = valor;
  lblOutrosValores_->setText(Dinheiro(valor));
  SetTotalTarifas(FTarifas + FOutrosValores);
}

// ---- Grid ----

TfrmRetorno::TCorLinha TfrmRetorno::CorOcorrencia(int linha) {
  TVTClientDataSet& ds = cdsOcorrencias();
  TCorLinha cor;
  auto valor = [&](const char* campo) {
    return ds.RowValue(linha, ds.FieldByName(QString::fromLatin1(campo)).Index());
  };
  // Only settlement rows (code "06", after trimming) get colours; any other row keeps the default
  // look.
  const bool liquidacao = valor("CodigoOcorrencia").toString().trimmed() == QLatin1String("06");
  if (!liquidacao) return cor;
  const bool pago = Logico(valor("Pagamento"));
  if (!pago) {
    cor.Fundo = FromTColor(0x00A6A6FF);
    // Painting an unpaid settlement row also raises FBaixaSemPago, which EntradaProcessamento
    // passes to processing.
    FBaixaSemPago = true;
  } else if (Logico(valor("Descontada"))) {
    cor.Fundo = FromTColor(0x00D9FFFF);
  }
  // The red font appears only when the ALERTA_DUP_VALOR_MENOR parameter is "S" and the row is
  // paid. A debit of 100.00 against 95.00 paid is drawn red.
  if (pago && BuscaParametro(Parametros, QStringLiteral("ALERTA_DUP_VALOR_MENOR")) == QLatin1String("S")) {
    const QVariant debito = valor("ValorDebito");
    const QVariant pagoValor = valor("ValorPago");
    // A null amount counts as zero in the comparison.
    const bol::Money d = debito.isNull() ? bol::Money() : debito.value<bol::Money>();
    const bol::Money p = pagoValor.isNull() ? bol::Money() : pagoValor.value<bol::Money>();
    cor.FonteVermelha = d > p;
  }
  return cor;
}

QColor TfrmRetorno::CorIrregular(int linha) {
  const TVTClientDataSet& ds = dados_.cdsDuplIrregular();
  const QVariant destacar = ds.RowValue(linha, ds.FieldByName(QStringLiteral("DESTACAR")).Index());
  // A null DESTACAR, or one below 1, gives an invalid colour, and the row keeps its default
  // background.
  if (destacar.isNull() || destacar.toInt() < 1) return {};
  return FromTColor(static_cast<unsigned int>(destacar.toInt()));
}

void TfrmRetorno::dbgDupTitleClick(const QString& campo) {
  // Sorting changes the dataset's index, so the grid and the report both see the new order.
  cdsOcorrencias().SetIndexFieldNames(campo);
}

void TfrmRetorno::dbgDupEditButtonClick() {
  TVTClientDataSet& ds = cdsOcorrencias();
  // An empty grid has no current occurrence, so no dialog opens.
  if (ds.IsEmpty()) return;
  TfrmMotivosOcorrencia motivos(dados_.cdsMotivosOcorrencia(),
                                ds.FieldByName(QStringLiteral("Codigo")).AsInteger(),
                                QApplication::activeWindow());
  // The ExibirModal hook, when set, replaces exec() for showing the dialog.
  if (ExibirModal)
    ExibirModal(motivos);
  else
    motivos.exec();
}

void TfrmRetorno::MarcarReutilizar(bool valor) {
  TVTClientDataSet& ds = cdsOcorrencias();
  if (ds.IsEmpty()) return;
  // Cancel undoes the Edit before the refusal is thrown, so a paid row is never left in edit mode.
  // Clearing the mark is always allowed.
  ds.Edit();
  if (valor && Logico(ds.FieldByName(QStringLiteral("Pagamento")).Value())) {
    ds.Cancel();
    throw EDatabaseError(kRecusaReutilizar);
  }
  ds.FieldByName(QStringLiteral("Reutilizar")).SetAsBoolean(valor);
  ds.Post();
}

void TfrmRetorno::SelecionarReutilizar(bool valor) {
  // Paid rows are skipped when marking so MarcarReutilizar never throws in the middle of the walk.
  // The grid stays disabled until the walk ends, even on an exception, and the cursor is left at
  // Eof.
  THabilitarAoSair grade(dbgDup_);
  TVTClientDataSet& ds = cdsOcorrencias();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    if (valor && Logico(ds.FieldByName(QStringLiteral("Pagamento")).Value())) continue;
    MarcarReutilizar(valor);
  }
}

void TfrmRetorno::AtualizarDescontadas() {
  const auto conta = ContaSelecionada();
  if (!conta) return;
  TVTClientDataSet& ds = cdsOcorrencias();
  // The batch object covers the whole walk and ends when the function returns.
  TDadosRetorno::TEmLote lote(dados_);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ds.Edit();
    ds.FieldByName(QStringLiteral("Descontada"))
        .SetAsBoolean(DuplicataDescontada(TOcorrenciaBaixa::De(dados_.Ocorrencia()), *conta));
    // A null reuse mark becomes an explicit false, so the column never stays empty after import.
    if (ds.FieldByName(QStringLiteral("Reutilizar")).IsNull())
      ds.FieldByName(QStringLiteral("Reutilizar")).SetAsBoolean(false);
    ds.Post();
  }
  // The cursor goes back to the first row so the grid opens at the top.
  ds.First();
}

// ---- Import ----

void TfrmRetorno::btImportarClick() {
  // A refusal (ERetorno) is shown like any other failure, after the cursor
  // is back.
  Executar([this] {
    TCursorEspera espera;
    const auto conta = ContaSelecionada();
    // Without the catalogue every occurrence is "not registered", which
    // processing refuses: nothing is applied on a guess.
    TImportacaoRetorno importacao(ContextoRetorno(dm_, catalogo_ ? *catalogo_ : catalogoVazio_), dados_,
                                  *boleto_, cobreBemX_);
    // The previous import is cleared only after the import object is built. Its answers are
    // discarded before the new file is read.
    LimparDados();
    importacao.Importar(conta ? &*conta : nullptr, edtArquivoRetorno_->text());
    const TEstadoRetorno& e = importacao.Estado();
    // The import state is copied into the screen, and the setters refresh the labels.
    Parametros = e.Parametros;
    FMotivoCadastrado = e.FMotivoCadastrado;
    FBaixaSemPago = e.FBaixaSemPago;
    SetRemessa(e.Remessa);
    SetTotalDuplic(e.TotalDuplic);
    SetTotalTitulo(e.TotalTitulo);
    SetTotalReceb(e.TotalReceb);
    SetTarifas(e.Tarifas);
    SetOutrosValores(e.OutrosValores);
    // The boleto model read the file's date from its header; the CobreBemX
    // component gives none.
    FDataArquivo = conta && !conta->MotorCobreBemX() && boleto_->DataArquivo != 0 ? FromBolDate(boleto_->DataArquivo)
                                                                               : QDate();
    // What neither the file nor the receivable allows becomes an irregular
    // row at once, before the clerk decides to process.
    const int irregularesAntes = cdsDuplIrregular().RecordCount();
    // Occurrences outside the limits move to the irregular tab, and their amounts come off the
    // totals. With TotalDuplic 1000.00 and 200.00 moved away, the label shows 800.00.
    const TOcorrenciasAfastadas afastadas =
        AfastarForaDosLimites(dados_, dm_.sqlCon().Database(), FDataArquivo, FromBolDate(bol::Today()));
    if (afastadas.Quantidade > 0) {
      SetTotalDuplic(e.TotalDuplic - afastadas.TotalDuplic);
      SetTotalTitulo(e.TotalTitulo - afastadas.TotalTitulo);
      SetTotalReceb(e.TotalReceb - afastadas.TotalReceb);
      SetTarifas(e.Tarifas - afastadas.Tarifas);
      SetOutrosValores(e.OutrosValores - afastadas.OutrosValores);
      // The import warned of irregular rows only when it left some.
      if (irregularesAntes == 0)
        Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Duplicatas irregulares"),
                            QStringLiteral("Este retorno possui duplicatas com situação irregular. É possível "
                                           "conferir clicando na aba \"Duplicatas Irregulares\""));
    }
    AtualizarDescontadas();
    FImportado = true;
    // Until it is processed or discarded, what the answers name is neither
    // cancelled, reused nor released on any station.
    chaveImportacao_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Without an account, the answers are registered under code 0.
    RegistrarRespostasImportadas(dm_.sqlCon().Database(), chaveImportacao_, conta ? conta->COD_CC.value_or(0) : 0,
                                 edtArquivoRetorno_->text(), principal_.Usuario(), importacao.RespostasNomeadas());
  });
}

// ---- Processing ----

TEntradaProcessamento TfrmRetorno::EntradaProcessamento() const {
  // Processing receives a snapshot of the screen's state, taken before the action starts.
  TEntradaProcessamento entrada;
  entrada.Parametros = Parametros;
  entrada.MotivoCadastrado = FMotivoCadastrado;
  entrada.BaixaSemPago = FBaixaSemPago;
  entrada.ArquivoRetorno = edtArquivoRetorno_->text();
  entrada.Sequencia = FRemessa;
  entrada.Usuario = principal_.Usuario();
  entrada.Hoje = FromBolDate(bol::Today());
  entrada.DataArquivo = FDataArquivo;
  entrada.Importado = FImportado;
  if (const auto conta = ContaSelecionada()) entrada.Conta = *conta;
  return entrada;
}

// The snapshot is built outside Executar, so the values are fixed before any cursor or control
// changes.
void TfrmRetorno::btnProcessarClick() {
  const TEntradaProcessamento entrada = EntradaProcessamento();
  TProcessamentoRetorno processamento(dm_, dados_);
  // A refusal (ERecusaRetorno) is shown like any other failure, after the
  // cursor is back and the controls are enabled again.
  Executar([&] {
    TCursorEspera espera;
    THabilitarAoSair botao(btnProcessar_);
    THabilitarAoSair grade(dbgDup_);
    TOperacaoEmAndamento operacao(QStringLiteral("o processamento do retorno"));
    // The callback lets processing print the report at its own point in the run.
    processamento.Processar(entrada, [this] { btImprimirClick(); });
    // Data is cleared and the totals zeroed only after Processar returns. If it throws, the grid
    // and totals stay as imported.
    LimparDados();
    // The grid is empty now, and so is its totals line.
    SetRemessa(0);
    SetTotalDuplic({});
    SetTotalTitulo({});
    SetTotalReceb({});
    SetTarifas({});
    SetOutrosValores({});
  });
}

// ---- Report ----

QString TfrmRetorno::GeraNomeArquivo(const QString& caminho, const QString& nomeArquivo, int variacao) {
  // The loop starts at `variacao` and returns the first name not yet on disk. With ret.pdf and
  // ret_1.pdf present, variacao 0 gives ret_2.pdf. `caminho` must end with a separator, which
  // PastaRelatorio provides.
  for (int v = variacao;; ++v) {
    const QString candidato = v == 0 ? nomeArquivo : nomeArquivo + QLatin1Char('_') + QString::number(v);
    const QString caminhoCompleto = caminho + candidato + QStringLiteral(".pdf");
    if (!QFileInfo::exists(caminhoCompleto)) return caminhoCompleto;
  }
}

QString TfrmRetorno::PastaRelatorio() const {
  const auto conta = ContaSelecionada();
  // The account name becomes a folder name: separators and ".." cannot lead
  // the report out of the reports folder.
  const QString nome = report::CleanFileNamePart(conta ? conta->NOME_CC : QString());
  // The folder is Reports/<account name>/ under the data directory, or Reports/_/ when no account
  // name is left.
  return QDir(DiretorioDados())
             .filePath(QStringLiteral("Reports/") + (nome.isEmpty() ? QStringLiteral("_") : nome)) +
         QLatin1Char('/');
}

void TfrmRetorno::CriarReportModule() {
  // The module and its datasets are built once and reused by every later print.
  if (FDmFastReport) return;
  reportStore_ = std::make_unique<TReportStoreErp>(dm_.sqlCon().Database());
  // A report UI set before the first print is used as given. Otherwise a default Qt UI owned by
  // the screen is created.
  if (!reportUi_) {
    reportUiPadrao_ = std::make_unique<controls::TReportQtUi>(this);
    reportUi_ = reportUiPadrao_.get();
  }
  controls::TReportModuleSettings ajustes;
  ajustes.NomeEmpresa =
      dm_.parametro(QStringLiteral("CONFIG_RELATORIOS"), QStringLiteral("NOME_EMPRESA"), QString());
  ajustes.RelatorioBase =
      dm_.parametro(QStringLiteral("CONFIG_RELATORIOS"), QStringLiteral("RELATORIO_BASE"), QString());
  ajustes.UsuarioMaster = dm_.UsrMaster();
  ajustes.PastaImagens = DiretorioExe();
  FDmFastReport = std::make_unique<controls::TdmFastReport>(*reportStore_, *reportUi_, ajustes);

  frxParametros_ = std::make_unique<controls::TReportClientDataSet>(cdsParametros_.get());
  frxDuplicIrregular_ = std::make_unique<controls::TReportClientDataSet>(&cdsDuplIrregular());
  frxDadosOcorrencia_ = std::make_unique<controls::TReportClientDataSet>(&dados_.cdsDadosOcorrencia());
  const TVTClientDataSet* tarifas = &cdsTarifas();
  // The fee view keeps only the rows with a positive VALOR_TA.
  frxTarifas_ = std::make_unique<TVisaoFiltrada>(tarifas, [tarifas](int linha) {
    const QVariant v = tarifas->RowValue(linha, tarifas->FieldByName(QStringLiteral("VALOR_TA")).Index());
    return !v.isNull() && v.value<bol::Money>() > bol::Money();
  });
  const TVTClientDataSet* motivos = &dados_.cdsMotivosOcorrencia();
  // The reasons view drops descriptions containing "não encontrado", in any case.
  frxMotivosOcorrencia_ = std::make_unique<TVisaoFiltrada>(motivos, [motivos](int linha) {
    const QString d =
        motivos->RowValue(linha, motivos->FieldByName(QStringLiteral("Descricao")).Index()).toString();
    return !d.contains(QStringLiteral("não encontrado"), Qt::CaseInsensitive);
  });
  // The reports reach these datasets by these names.
  FDmFastReport->AddDataSet(QStringLiteral("frxParametros"), frxParametros_.get());
  FDmFastReport->AddDataSet(QStringLiteral("frxDuplicIrregular"), frxDuplicIrregular_.get());
  FDmFastReport->AddDataSet(QStringLiteral("frxTarifas"), frxTarifas_.get());
  FDmFastReport->AddDataSet(QStringLiteral("frxMotivosOcorrencia"), frxMotivosOcorrencia_.get());
  FDmFastReport->AddDataSet(QStringLiteral("frxDadosOcorrencia"), frxDadosOcorrencia_.get());
}

bool TfrmRetorno::FiltrosReport() const {
  // Both views are created together, so once frxTarifas_ exists frxMotivosOcorrencia_ does too.
  return frxTarifas_ && frxTarifas_->Filtrado() && frxMotivosOcorrencia_->Filtrado();
}

const report::TReportDataSet* TfrmRetorno::frxTarifas() const {
  return frxTarifas_.get();
}

const report::TReportDataSet* TfrmRetorno::frxMotivosOcorrencia() const {
  return frxMotivosOcorrencia_.get();
}

void TfrmRetorno::RemoverFiltroReport() {
  // Both checks allow this to run before the module exists.
  if (frxTarifas_) frxTarifas_->SetFiltrado(false);
  if (frxMotivosOcorrencia_) frxMotivosOcorrencia_->SetFiltrado(false);
}

void TfrmRetorno::btImprimirClick() {
  TCursorEspera espera;
  const auto conta = ContaSelecionada();
  if (!conta) throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
  // The report reads the occurrences grouped by branch and code. The grid keeps this order after
  // printing.
  cdsOcorrencias().SetIndexFieldNames(QStringLiteral("Filial;CodigoOcorrencia"));

  TVTClientDataSet& p = *cdsParametros_;
  // CreateDataSet again empties the dataset, so it always holds exactly the one row appended next.
  p.CreateDataSet();
  p.Append();
  p.FieldByName(QStringLiteral("IMPRIMIR_OCOR")).SetAsBoolean(chkImprimirOutrasOcorrencias_->isChecked());
  p.FieldByName(QStringLiteral("IMPRIMIR_REPRES"))
      .SetAsBoolean(dm_.parametro(QStringLiteral("TESSALY"), QStringLiteral("IMPRIMIR_REPRES_RETORNO"),
                                  QStringLiteral("N")) == QLatin1String("S"));
  AtribuirTexto(p.FieldByName(QStringLiteral("BANCO")), conta->BANCO_CO);
  AtribuirTexto(p.FieldByName(QStringLiteral("AGENCIA")), conta->AGENCIA_CC);
  AtribuirTexto(p.FieldByName(QStringLiteral("CONTA")), conta->NUMCONTA_CC);
  AtribuirTexto(p.FieldByName(QStringLiteral("CARTEIRA")), conta->CARTEIRA_CC);
  // The sequence is zero-padded to six digits: 42 prints as 000042.
  p.FieldByName(QStringLiteral("REMESSA"))
      .SetAsString(QStringLiteral("%1").arg(FRemessa, 6, 10, QLatin1Char('0')));
  const QString cedente =
      conta->MotorCobreBemX() && cobreBemX_ ? cobreBemX_->NomeCedente() : conta->NOMETITULAR_CO;
  AtribuirTexto(p.FieldByName(QStringLiteral("NOME_CEDENTE")), cedente);
  AtribuirTexto(p.FieldByName(QStringLiteral("ARQUIVO")), edtArquivoRetorno_->text());
  p.Post();

  CriarReportModule();
  // The filters are on for both the PDF export and the preview.
  frxTarifas_->SetFiltrado(true);
  frxMotivosOcorrencia_->SetFiltrado(true);

  const QString base = NomeArquivoRetorno(edtArquivoRetorno_->text());
  const QString pasta = PastaRelatorio();
  if (!QDir().mkpath(pasta))
    throw EDatabaseError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
  // The variation starts at 0, so the first attempt is the plain name and a number is added only
  // if the file already exists.
  const QString caminho = GeraNomeArquivo(pasta, base, 0);

  controls::TdmFastReport& rel = *FDmFastReport;
  rel.SetDataSetPrincipal(&cdsOcorrencias());
  rel.SetTituloRelatorio(QStringLiteral("Retorno de remessa"));
  rel.SetNomeFormOrigem(kFormularioRetorno);
  // The PDF is written before the preview opens, and its path is kept in ultimoPdf_.
  ultimoPdf_ = rel.ExportarPDF(pasta, QFileInfo(caminho).fileName());
  // The preview is modal: when it returns the preview is closed, which is
  // when the filters end (onClosePreview), also when nothing was shown.
  struct TAoFechar {
    TfrmRetorno* f;
    // The destructor removes the filters on every way out of this function, including an exception
    // from the preview.
    ~TAoFechar() { f->RemoverFiltroReport(); }
  } aoFechar{this};
  rel.VisualizarRel();
}

// ---- Occurrence catalogue ----

void TfrmRetorno::btnOcorrenciasClick() {
  // The three members given here handle importing, loading, and reporting failures of the
  // occurrence catalogue.
  ImportarCatalogoOcorrencias(ImportarOcorrencias, CarregarOcorrencias, MotivoFalhaOcorrencias);
}
