// The remittance receipt: the header dataset, the ticked rows as the main
// dataset, the PDF in the account's receipt folder (read back with
// pdftotext) and the preview; the refusal without a template.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "controls/DFastReport.h"
#include "controls/VTDBGrid.h"
#include "remittance/uReciboRemessa.h"
#include "report/ReportDataSet.h"
#include "tests/remittance/EnvioTeste.h"

using namespace envioteste;

namespace {

// Records the report module's calls. Warnings are kept, the first template row is chosen (0 when
// there are none), previews are counted, and descriptions and orders are declined.
class UiRelatorio : public controls::TReportModuleUi {
 public:
  QStringList avisos;
  int previas = 0;
  void Warning(const QString& text) override { avisos << text; }
  int ChooseTemplate(controls::TdmFastReport&, const std::vector<controls::TReportRow>& rows, bool) override {
    return rows.empty() ? 0 : rows.front().Codigo;
  }
  std::optional<QString> AskDescription(const QString&, const QStringList&) override { return std::nullopt; }
  void ShowPreview(const report::TPreparedReport&, const QString&) override { ++previas; }
  void Design(controls::TdmFastReport&, const QByteArray&) override {}
  std::optional<QString> ChooseOrder(const QStringList&, const QStringList&) override { return std::nullopt; }
};

// Extracts a PDF's text through pdftotext with layout kept, read from stdout. It waits up to 30 s
// and returns whatever was read.
QString TextoPdf(const QString& arquivo) {
  QProcess p;
  p.start("pdftotext", {"-layout", arquivo, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class Recibo : public EnvioTeste {
 protected:
  // Stores template 50 for form Tessaly_frmEnvio with the receipt template bytes, so
  // ChooseTemplate finds a row.
  void CadastrarModelo() {
    QSqlQuery q(inst_.Erp().Connect());
    q.prepare(
        "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, "
        "SISTEMA_RP) VALUES (50, 'Recibo de remessa', 'ReciboRemessa.json', ?, 'Tessaly_frmEnvio', 1, 6)");
    q.addBindValue(recibo::ModeloRecibo());
    ASSERT_TRUE(q.exec());
  }
  // The UI and folder are set before the search, and receivables 1 and 3 are ticked as in the grid
  // tests.
  void Preparar() {
    Escolher(1);
    Tela().SetReportUi(&ui_);
    Tela().SetPastaRelatorios(pasta_.path());
    Tela().btPesquisarClick();
    Marcar(1);
    Marcar(3);
  }
  UiRelatorio ui_;
  QTemporaryDir pasta_;
};

TEST_F(Recibo, PdfComCabecalhoEDuplicatasMarcadas) {
  CadastrarModelo();
  Preparar();
  // The three values reach the PDF as receipt 77, sequence 12 and the file path. The PDF is
  // written under Reports/<account name>/Remessas and named after the remittance file plus .pdf.
  Tela().ImprimirRecibo({77, 12, "/srv/remessas/AB111207.rem"});
  const QString pdf = pasta_.filePath("Reports/Banco do Brasil carteira 17/Remessas/AB111207.rem.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  const QString texto = TextoPdf(pdf);
  EXPECT_TRUE(texto.contains("Recibo de remessa 77")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Banco: 001")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Sequência: 12")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Ação: 01 - Remessa")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Arquivo: /srv/remessas/AB111207.rem")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("000101")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("000102")) << texto.toStdString();
  EXPECT_FALSE(texto.contains("000103")) << texto.toStdString();  // not ticked
  EXPECT_TRUE(texto.contains("Duplicatas: 2")) << texto.toStdString();
  // The count and total match the ticks: 1500,75 + 2345,60.
  EXPECT_TRUE(texto.contains("R$ 3.846,35")) << texto.toStdString();
  EXPECT_EQ(ui_.previas, 1);
  // The grid is enabled again once printing ends.
  EXPECT_TRUE(Tela().dbgDup()->isEnabled());

  // The header dataset holds one row with the account's bank data and fee.
  const report::TReportMemoryDataSet& cab = *Tela().frxRemessa();
  ASSERT_EQ(cab.RowCount(), 1);
  EXPECT_EQ(cab.FieldNames(), recibo::CamposCabecalho());
  EXPECT_EQ(cab.Value(0, cab.FieldIndex("Banco")).toString(), "001");
  EXPECT_EQ(cab.Value(0, cab.FieldIndex("Conta")).toString(), "12345");
  EXPECT_EQ(cab.Value(0, cab.FieldIndex("Agencia")).toString(), "1234");
  EXPECT_EQ(cab.Value(0, cab.FieldIndex("Carteira")).toString(), "17");
  EXPECT_EQ(cab.Value(0, cab.FieldIndex("Tarifa")).value<bol::Money>(), bol::Money::FromCents(150));

  // A second receipt reuses the module and overwrites the same file.
  controls::TdmFastReport* modulo = Tela().FDmFastReport();
  // Unticking 3 drops 000102 from the rewritten file, so the second print reads the current ticks.
  Marcar(3, false);
  Tela().ImprimirRecibo({78, 12, "/srv/remessas/AB111207.rem"});
  EXPECT_EQ(Tela().FDmFastReport(), modulo);
  EXPECT_FALSE(TextoPdf(pdf).contains("000102"));
}

TEST_F(Recibo, NomeDaContaNaoSaiDaPastaDeRelatorios) {
  CadastrarModelo();
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET NOME_CC = '../../fora' WHERE COD_CC = 1");
  Preparar();
  Tela().ImprimirRecibo({1, 1, "CB051201.rem"});
  // An account name holding ".." still gives a folder under Reports/ with no ".." left in it.
  EXPECT_TRUE(Tela().PastaRecibos().startsWith(pasta_.path() + "/Reports/"));
  EXPECT_FALSE(Tela().PastaRecibos().contains(".."));
  EXPECT_TRUE(QFile::exists(QDir(Tela().PastaRecibos()).filePath("CB051201.rem.pdf")));
}

TEST_F(Recibo, SemModeloFalhaEDevolveAGrade) {
  // Without a template row the print fails with this message. No preview is shown, and the grid is
  // enabled again.
  Preparar();
  EXPECT_EQ(Falha([&] {
              Tela().ImprimirRecibo({1, 1, "CB051201.rem"});
            }),
            "Não há modelo de recibo de remessa cadastrado para o formulário Tessaly_frmEnvio.");
  EXPECT_TRUE(Tela().dbgDup()->isEnabled());
  EXPECT_EQ(ui_.previas, 0);
}

}  // namespace
