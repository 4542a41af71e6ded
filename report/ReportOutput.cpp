#include "report/ReportOutput.h"

#include <malloc.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace report {
namespace {

QPageLayout LayoutOf(const TPreparedReport& r) {
  // The template measures the page as seen: width and height after the
  // orientation. The page size is given in portrait form.
  const double w = std::min(r.page.width, r.page.height);
  const double h = std::max(r.page.width, r.page.height);
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                     r.page.width > r.page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Qt's PDF writer takes two buffers of 16 MB for every page it compresses,
// and a boleto's list of titles a block of a few hundred KB. The C library
// maps blocks that large afresh each time and gives them back at once, so
// every PDF paid for zeroed pages and their unmapping more than for its
// writing. Large blocks stay in the heap instead, and the heap keeps up to
// 128 MB it no longer uses. Set once per process, on its first PDF.
void KeepLargeBlocksInHeap() {
  static const bool set = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    return true;
  }();
  (void)set;
}

}  // namespace

void WritePdf(const TPreparedReport& report, QIODevice& device, const TPdfInfo& info) {
  KeepLargeBlocksInHeap();
  QPdfWriter writer(&device);
  writer.setResolution(1200);
  writer.setPageLayout(LayoutOf(report));
  writer.setTitle(info.title.isEmpty() ? report.name : info.title);
  writer.setCreator(info.creator);
  QPainter painter;
  if (!painter.begin(&writer)) throw TReportError(QStringLiteral("Não foi possível gerar o PDF."));
  for (int i = 0; i < report.PageCount(); ++i) {
    if (i > 0) writer.newPage();
    report.PaintPage(painter, i);
  }
  painter.end();
}

void ExportPdf(const TPreparedReport& report, const QString& path, const TPdfInfo& info) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw TReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
  }
  WritePdf(report, file, info);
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
  printer.setFullPage(true);
  printer.setPageLayout(LayoutOf(report));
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
  out.replace(QLatin1String(".."), QLatin1String("_"));
  while (!out.isEmpty() && (out.front() == QLatin1Char(' ') || out.front() == QLatin1Char('.'))) out.remove(0, 1);
  while (!out.isEmpty() && (out.back() == QLatin1Char(' ') || out.back() == QLatin1Char('.'))) out.chop(1);
  return out.isEmpty() ? QStringLiteral("_") : out;
}

}  // namespace report
