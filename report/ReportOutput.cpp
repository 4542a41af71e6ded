/*
 * Turns a prepared report into PDF bytes, a PDF file or printed pages. WritePdf asks
 * WriteReportPdf first and, when that yields nothing, paints the pages through Qt's PDF writer
 * instead. ExportPdf and PdfBytes both go through WritePdf, into a QSaveFile or an in-memory
 * buffer, and PrintReport paints each page onto a printer.
 */
#include "report/ReportOutput.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "report/PdfWriter.h"

namespace report {
namespace {

// Qt's PDF writer, kept for documents with a text in a font that is not a
// TrueType outline font (our writer embeds TrueType subsets only).
void WritePdfWithQt(const TPreparedReport& report, QIODevice& device, const TPdfInfo& info) {
  QPdfWriter writer(&device);
  // PaintPage draws at the device's resolution, so this sets how finely positions in millimetres
  // land in the PDF.
  writer.setResolution(1200);
  writer.setPageLayout(PageLayoutOf(report.page));
  writer.setTitle(info.title.isEmpty() ? report.name : info.title);
  writer.setCreator(info.creator);
  QPainter painter;
  if (!painter.begin(&writer)) throw TReportError(QStringLiteral("Não foi possível gerar o PDF."));
  for (int i = 0; i < report.PageCount(); ++i) {
    // The first page exists once the painter begins, so a new page is started only between pages
    // and no blank page trails.
    if (i > 0) writer.newPage();
    report.PaintPage(painter, i);
  }
  painter.end();
}

}  // namespace

void WritePdf(const TPreparedReport& report, QIODevice& device, const TPdfInfo& info) {
  const QByteArray pdf = WriteReportPdf(report, info);
  // An empty result means the own writer declined the document, so Qt's painter-based writer
  // produces it.
  if (pdf.isEmpty()) {
    WritePdfWithQt(report, device, info);
    return;
  }
  // Callers may pass a device already open, as ExportPdf and PdfBytes do.
  if (!device.isOpen() && !device.open(QIODevice::WriteOnly)) {
    throw TReportError(QStringLiteral("Não foi possível gerar o PDF: %1").arg(device.errorString()));
  }
  if (device.write(pdf) != pdf.size()) {
    throw TReportError(QStringLiteral("Não foi possível gerar o PDF: %1").arg(device.errorString()));
  }
}

void ExportPdf(const TPreparedReport& report, const QString& path, const TPdfInfo& info) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw TReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
  }
  WritePdf(report, file, info);
  // Commit renames the temporary file over `path`; if WritePdf threw, the QSaveFile is destroyed
  // uncommitted and the temporary file is discarded.
  if (!file.commit()) {
    throw TReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
  }
}

QByteArray PdfBytes(const TPreparedReport& report, const TPdfInfo& info) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WritePdf(report, buffer, info);
  buffer.close();
  return bytes;
}

void PrintReport(const TPreparedReport& report, QPrinter& printer) {
  // Full-page mode puts the painter's origin at the paper corner, which is where PaintPage puts
  // the page's top left.
  printer.setFullPage(true);
  printer.setPageLayout(PageLayoutOf(report.page));
  if (printer.docName().isEmpty()) printer.setDocName(report.name);
  QPainter painter;
  if (!painter.begin(&printer)) throw TReportError(QStringLiteral("Não foi possível iniciar a impressão."));
  for (int i = 0; i < report.PageCount(); ++i) {
    if (i > 0) printer.newPage();
    report.PaintPage(painter, i);
  }
  painter.end();
}

QString CleanFileNamePart(const QString& part) {
  QString out;
  for (QChar c : part) {
    const bool bad = c.unicode() < 32 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                     QStringLiteral(":*?\"<>|").contains(c);
    out += bad ? QLatin1Char('_') : c;
  }
  // Runs after the character pass, e.g. "..." becomes "_." and the trim below drops the dot,
  // leaving "_".
  out.replace(QLatin1String(".."), QLatin1String("_"));
  while (!out.isEmpty() && (out.front() == QLatin1Char(' ') || out.front() == QLatin1Char('.'))) out.remove(0, 1);
  while (!out.isEmpty() && (out.back() == QLatin1Char(' ') || out.back() == QLatin1Char('.'))) out.chop(1);
  return out.isEmpty() ? QStringLiteral("_") : out;
}

}  // namespace report
