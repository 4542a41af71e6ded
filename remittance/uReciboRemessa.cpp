/*
 * Builds and shows the remittance receipt. CamposCabecalho names the header columns, and
 * ImprimirRecibo fills one row of them in that order. TDuplicatasSelecionadas serves the ticked
 * grid rows, plus VALOR_RECIBO, as the report's main dataset. ImprimirRecibo creates the report
 * module once per screen, with the header dataset registered. On each print it binds a fresh
 * selection view, exports the PDF into the account's receipts folder, previews it, and unbinds the
 * view on leaving.
 */
#include "remittance/uReciboRemessa.h"

#include <QDir>
#include <QFileInfo>

#include "accounts/ContaCobranca.h"
#include "controls/DFastReport.h"
#include "controls/VTDBGrid.h"
#include "data/ReportStore.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "remittance/ConsultasRemessa.h"
#include "remittance/uEnvio.h"
#include "report/ReportOutput.h"
#include "report/StandardTemplates.h"

namespace recibo {

// The order must match the values passed to AddRow in ImprimirRecibo, so a new header field is
// added in both places.
QStringList CamposCabecalho() {
  return {QStringLiteral("Banco"),   QStringLiteral("Remessa"),  QStringLiteral("Carteira"),
          QStringLiteral("Arquivo"), QStringLiteral("Agencia"),  QStringLiteral("Sequencia"),
          QStringLiteral("Juros"),   QStringLiteral("Conta"),    QStringLiteral("Acao"),
          QStringLiteral("Tarifa"),  QStringLiteral("MediaDias")};
}

TDuplicatasSelecionadas::TDuplicatasSelecionadas(const TVTClientDataSet& dataset, QHash<int, bol::Money> pedidos)
    : dataset_(dataset), pedidos_(std::move(pedidos)) {
  const TField* selec = dataset.FindField(QStringLiteral("SELEC"));
  // Without a SELEC field, or with the dataset closed, the view has no rows.
  if (!selec || !dataset.Active()) return;
  for (int i = 0; i < dataset.RecordCount(); ++i)
    if (dataset.RowValue(i, selec->Index()).toBool()) linhas_.push_back(i);
}

QStringList TDuplicatasSelecionadas::FieldNames() const {
  QStringList nomes;
  for (int i = 0; i < dataset_.FieldCount(); ++i) nomes << dataset_.Fields(i).FieldName();
  // VALOR_RECIBO is appended last, so its index equals the dataset's FieldCount, the index Value
  // tests for it.
  return nomes << QStringLiteral("VALOR_RECIBO");
}

QVariant TDuplicatasSelecionadas::Value(int row, int field) const {
  // A row outside the ticked set yields a null QVariant.
  if (row < 0 || row >= RowCount()) return {};
  const int linha = linhas_[static_cast<std::size_t>(row)];
  // Indices below FieldCount pass straight to the underlying row, so only the appended field needs
  // a lookup.
  if (field != dataset_.FieldCount()) return dataset_.RowValue(linha, field);
  const int id = dataset_.RowValue(linha, dataset_.FieldByName(QStringLiteral("ID_DP")).Index()).toInt();
  // Example: with pedidos {57: 100.00}, receivable ID_DP 57 reports 100.00 whatever its VALORCALC,
  // and any ID not in the map reports its VALORCALC.
  if (const auto pedido = pedidos_.constFind(id); pedido != pedidos_.cend()) return QVariant::fromValue(*pedido);
  return dataset_.RowValue(linha, dataset_.FieldByName(QStringLiteral("VALORCALC")).Index());
}

QByteArray ModeloRecibo() {
  return report::StandardTemplateByFileName(QString::fromLatin1(report::kReciboTemplateName))->content;
}

}  // namespace recibo

// ---- TfrmEnvio::ImprimirRecibo ----

namespace {

using TReportStoreErp = TReportStoreSql<controls::TReportStore, controls::TReportRow>;

// Gives the grid back its controls, also when a step fails.
class TGradeHabilitada {
 public:
  // The grid stays disabled while the guard lives and is re-enabled on return and on throw.
  // Copying is forbidden, so the enable runs once.
  explicit TGradeHabilitada(QWidget* grade) : grade_(grade) { grade_->setEnabled(false); }
  ~TGradeHabilitada() { grade_->setEnabled(true); }
  TGradeHabilitada(const TGradeHabilitada&) = delete;
  TGradeHabilitada& operator=(const TGradeHabilitada&) = delete;

 private:
  QWidget* grade_;
};

QVariant MoneyOuZero(const std::optional<bol::Money>& v) {
  // An absent amount becomes zero rather than a null variant, so the template always gets a
  // number.
  return QVariant::fromValue(v.value_or(bol::Money()));
}

}  // namespace

QString TfrmEnvio::PastaRecibos() const {
  // An empty reports folder setting falls back to the data directory.
  const QString raiz = pastaRelatorios_.isEmpty() ? DiretorioDados() : pastaRelatorios_;
  // The account name becomes a folder name: separators and ".." cannot
  // lead the receipt out of the reports folder.
  const QString conta = conta_ ? report::CleanFileNamePart(conta_->NOME_CC) : QStringLiteral("_");
  // The result is <raiz>/Reports/<account part>/Remessas, with "_" as the account part when no
  // account is set.
  return QDir(raiz).filePath(QStringLiteral("Reports/") + conta + QStringLiteral("/Remessas"));
}

void TfrmEnvio::ImprimirRecibo(const TDadosRecibo& dados) {
  // The account check comes before the grid guard, so a missing account leaves the grid enabled.
  if (!conta_) throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
  TGradeHabilitada grade(dbgDup());
  const TContaCobranca& c = *conta_;
  // The header dataset is created once per screen and cleared on every print, so it always holds
  // exactly the one row added below.
  if (!frxRemessa_) frxRemessa_ = std::make_unique<report::TReportMemoryDataSet>(recibo::CamposCabecalho());
  frxRemessa_->Clear();
  // Texts are cut to fixed lengths, and missing interest and fee become 0. The average is the
  // screen's FMediaDias.
  frxRemessa_->AddRow(QVariantList{c.BANCO_CO.left(5), dados.CodRemessa, c.CARTEIRA_CC.left(5),
                                   dados.Arquivo.left(150), c.AGENCIA_CC.left(15), dados.Sequencia,
                                   c.JUROS_CC.value_or(bol::Money()).ToDouble(), c.NUMCONTA_CC.left(20),
                                   AcaoTexto().left(100), MoneyOuZero(c.TARIFA_CC), FMediaDias});

  // The store, UI and settings are built on the first print only. Later prints reuse them, so the
  // report parameters are read once per screen object.
  if (!dmFastReport_) {
    reportStore_ = std::make_unique<TReportStoreErp>(dm_.sqlCon().Database());
    // A report UI already set on the screen is kept; only when none is set does the screen create
    // and own a default Qt one.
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
    dmFastReport_ = std::make_unique<controls::TdmFastReport>(*reportStore_, *reportUi_, ajustes);
    // The header is registered by pointer, so later prints refill this same object instead of
    // registering a new one.
    dmFastReport_->AddDataSet(QString::fromLatin1(recibo::kDataSetCabecalho), frxRemessa_.get());
  }

  const QString pasta = PastaRecibos();
  // An abatement or a discount lists what it asked, which the grid's value
  // (the receivable's) is not.
  const recibo::TDuplicatasSelecionadas selecionadas(
      *cdsListarDuplicatas_, remessa::ValoresPedidosNaInstrucao(dm_.sqlCon().Database(), dados.CodRemessa));
  controls::TdmFastReport& rel = *dmFastReport_;
  // The main dataset is a stack object valid only for this call, hence the unbinding guard below.
  rel.SetDataSetPrincipal(static_cast<const report::TReportDataSet*>(&selecionadas));
  rel.SetTituloRelatorio(QStringLiteral("Envio de remessa"));
  // The form key is "Tessaly_" plus the screen's object name, which matches kFormularioRecibo for
  // a screen named "frmEnvio".
  rel.SetNomeFormOrigem(QStringLiteral("Tessaly_") + objectName());
  // The PDF name keeps the remittance file's full name: "CB0101.rem" gives "CB0101.rem.pdf".
  const QString nome = QFileInfo(dados.Arquivo).fileName() + QStringLiteral(".pdf");
  struct Soltar {
    controls::TdmFastReport& rel;
    // Declared after `selecionadas`, the guard is destroyed first, so the report never holds the
    // view past its life, whether export returns or throws.
    ~Soltar() { rel.SetDataSetPrincipal(static_cast<const report::TReportDataSet*>(nullptr)); }
  } soltar{rel};
  // An empty path from the export means no template was found for the form key.
  if (rel.ExportarPDF(pasta, nome).isEmpty())
    throw EDatabaseError(QStringLiteral("Não há modelo de recibo de remessa cadastrado para o formulário %1.")
                             .arg(QString::fromLatin1(recibo::kFormularioRecibo)));
  // The preview runs only after the PDF was written.
  rel.VisualizarRel();
}
