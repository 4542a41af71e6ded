// Reports rendered to PDF and read back with the tools a user's PDF would
// meet: pdftotext for the texts and their order, pdftoppm + zbarimg for the
// barcode and the QR code. Set COBRANCA_REPORT_KEEP to a folder to keep the
// PDFs for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QDate>

#include "ReportTestSupport.h"
#include "SampleTemplates.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"

namespace {

const QString kBarcode = QStringLiteral("00193373700000001000500940144816060680935031");
const QString kEmv = QStringLiteral(
    "00020101021226860014br.gov.bcb.pix2564qrpix.bradesco.com.br/qr/v2/cobv/1b2c3d4e5f60718293a4b5c6d7e8f9"
    "5204000053039865406100.005802BR5920EMPRESA EXEMPLO LTDA6009SAO PAULO62070503***63041D3A");

// Copies the PDF into the folder named by COBRANCA_REPORT_KEEP, or does nothing when it is unset
// or empty. The old copy is removed first because QFile::copy does not overwrite an existing file.
void Keep(const QString& path) {
  const QString folder = qEnvironmentVariable("COBRANCA_REPORT_KEEP");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  const QString target = QDir(folder).filePath(QFileInfo(path).fileName());
  QFile::remove(target);
  QFile::copy(path, target);
}

class ReportPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::EnsureApp();
    // Every PDF goes into dir_, which is deleted with the fixture, so only the copies made by Keep
    // outlive a test.
    ASSERT_TRUE(dir_.isValid());
  }
  QTemporaryDir dir_;
};

TEST_F(ReportPdf, SampleListReadsBackInOrder) {
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  // Sorting by Filial and then NumeroDocumento is what puts branch 1 (000045, 000046) before
  // branch 2 (000123) in the expected lines.
  const report::TReportSortedView sorted(&titles, {"Filial", "NumeroDocumento"});
  report::TReportData data;
  data.AddDataSet("Titulo", &sorted);
  data.SetVariable("NOME_EMPRESA", "Empresa Exemplo Ltda");
  data.SetVariable("TITULO_RELATORIO", "Títulos em aberto");
  data.SetVariable("MOSTRAR_FIM", true);
  const QString path = dir_.filePath("lista.pdf");
  report::ExportPdf(report::PrepareReport(report::ParseTemplate(reporttest::kTitlesList), data), path);
  Keep(path);
  // Each line of the page, blanks between columns squeezed to one " | ".
  QStringList lines;
  for (QString line : reporttest::PdfText(path).split('\n')) {
    // Single spaces inside a value survive, but wider gaps become " | ". For example, "000045
    // João da Silva" becomes "000045 | João da Silva", so each table row compares as one string.
    line = line.trimmed().replace(QRegularExpression("\\s{2,}"), " | ");
    if (!line.isEmpty() && line != "\f") lines << line;
  }
  const QStringList expected = {
      "Empresa Exemplo Ltda | Página 1 de 1",
      "Títulos em aberto",
      "Documento | Sacado | Vencimento | Valor",
      "Filial 1 (2 títulos)",
      "000045 | João da Silva | 28/02/2025 | R$ 1.234,50",
      "000046 | Ana Lima | 01/04/2025 | R$ 99,90",
      "Total da filial 1: R$ 1.334,40",
      "Filial 2 (1 títulos)",
      "000123 | Maria Souza | 10/03/2025 | R$ 1.500,50",
      "Total da filial 2: R$ 1.500,50",
      "Total geral: R$ 2.834,90",
      "Fim do relatório"};
  // On failure, the lines actually read are printed.
  EXPECT_EQ(lines, expected) << lines.join("\n").toStdString();
}

TEST_F(ReportPdf, BoletoBarcodeAndQrCodeDecode) {
  report::TReportMemoryDataSet banco({"Numero", "Digito"});
  banco.AddRow(QVariantList{"001", "9"});
  report::TReportMemoryDataSet cedente({"Nome"});
  cedente.AddRow(QVariantList{"Empresa Exemplo Ltda"});
  report::TReportMemoryDataSet titulo({"LinhaDigitavel", "CodBarras", "ValorDocumento", "Vencimento", "EMV"});
  // FromCents(100) is what must come back as "R$ 1,00", and QDate(2008, 2, 1) as "01/02/2008".
  titulo.AddRow(QVariantList{"00190.00009 01448.160609 06809.350314 3 37370000000100", kBarcode,
                             QVariant::fromValue(bol::Money::FromCents(100)), QDate(2008, 2, 1), kEmv});
  QImage logo(400, 100, QImage::Format_RGB32);
  logo.fill(QColor("#f5d000"));
  {
    QPainter p(&logo);
    p.setPen(QColor("#003a80"));
    p.setFont(QFont("DejaVu Sans", 40, QFont::Bold));
    p.drawText(logo.rect(), Qt::AlignCenter, "BANCO");
  }
  report::TReportData data;
  data.AddDataSet("Banco", &banco);
  data.AddDataSet("Cedente", &cedente);
  data.AddDataSet("Titulo", &titulo);
  data.SetImage("LOGO_BANCO", logo);
  const QString path = dir_.filePath("boleto.pdf");
  report::ExportPdf(report::PrepareReport(report::ParseTemplate(reporttest::kBoletoPage), data), path);
  Keep(path);
  const QStringList symbols = reporttest::DecodeSymbols(path, 1);
  // The decoder reports each symbol with its type as a prefix. The interleaved 2 of 5 barcode and
  // the QR code must each come back as exactly the value that was put in.
  EXPECT_TRUE(symbols.contains("I2/5:" + kBarcode)) << symbols.join("\n").toStdString();
  EXPECT_TRUE(symbols.contains("QR-Code:" + kEmv)) << symbols.join("\n").toStdString();
  const QString text = reporttest::PdfText(path);
  EXPECT_TRUE(text.contains("00190.00009 01448.160609 06809.350314 3 37370000000100"));
  EXPECT_TRUE(text.contains("R$ 1,00"));
  EXPECT_TRUE(text.contains("Vencimento: 01/02/2008"));
}

TEST_F(ReportPdf, BarcodeDecodesAtAPrintersLowResolution) {
  // At 200 dpi the 0.254 mm element is exactly two dots.
  report::TReportMemoryDataSet titulo({"CodBarras"});
  titulo.AddRow(QVariantList{kBarcode});
  // A minimal template with one data band over dataset "T" and a single barcode object, so the
  // barcode is the only symbol on the page.
  const QByteArray doc = R"({"format": "cobranca-report", "version": 1, "bands": [
      {"type": "data", "dataset": "T", "height": 20, "objects": [
        {"type": "barcode", "x": 5, "y": 2, "value": "[T.CodBarras]"}]}]})";
  report::TReportData data;
  data.AddDataSet("T", &titulo);
  const QString path = dir_.filePath("barras.pdf");
  report::ExportPdf(report::PrepareReport(report::ParseTemplate(doc), data), path);
  // The third argument is the rendering resolution. Exactly one symbol is expected, with no
  // misreads.
  EXPECT_EQ(reporttest::DecodeSymbols(path, 1, 200), QStringList{"I2/5:" + kBarcode});
}

TEST_F(ReportPdf, ExportLeavesNoHalfFileAndCleansNames) {
  // The parent folder does not exist, so the export cannot create the file. It must throw and
  // leave no file behind.
  const QString blocked = dir_.filePath("nao-existe/saida.pdf");
  report::TPreparedReport empty;
  empty.pages.emplace_back();
  EXPECT_THROW(report::ExportPdf(empty, blocked), report::TReportError);
  EXPECT_FALSE(QFile::exists(blocked));
  // ".." becomes one "_", and "/", "\", ":", "*" and "?" each become "_". For example, "../../"
  // turns into four underscores.
  EXPECT_EQ(report::CleanFileNamePart("../../etc/passwd"), "____etc_passwd");
  EXPECT_EQ(report::CleanFileNamePart("Conta 1/2 \\ BB"), "Conta 1_2 _ BB");
  EXPECT_EQ(report::CleanFileNamePart(".."), "_");
  // Blank input still yields a usable name part.
  EXPECT_EQ(report::CleanFileNamePart("  "), "_");
  // Dots inside an ordinary name are kept.
  EXPECT_EQ(report::CleanFileNamePart("AB111207.rem.pdf"), "AB111207.rem.pdf");
  EXPECT_EQ(report::CleanFileNamePart("a:b*c?"), "a_b_c_");
  // A report with one empty page still produces bytes in memory that begin with the PDF header.
  const QByteArray pdf = report::PdfBytes(empty);
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
}

}  // namespace
