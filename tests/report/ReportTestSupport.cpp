/*
 * Shared helpers of the report tests: a process-wide Qt application, running the PDF read-back
 * tools, and a sample dataset. PdfText and DecodeSymbols both go through Run, so a tool that fails
 * marks the current test failed and they get empty output.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace reporttest {

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv, so they are static; the application itself is
  // never deleted.
  static int argc = 1;
  static char name[] = "test_report";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

QByteArray Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A tool still running after 60 seconds, one that crashed and one exiting nonzero all fail
  // alike.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << " failed: "
                  << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput();
}

QString PdfText(const QString& pdfPath) {
  return QString::fromUtf8(Run(PDFTOTEXT, {"-layout", pdfPath, "-"}));
}

QStringList DecodeSymbols(const QString& pdfPath, int page, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("page");
  // With -f and -l both at page and -singlefile there is one image, named prefix.png. zbarimg
  // reads it before dir is removed on return.
  Run(PDFTOPPM, {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-png",
                 "-singlefile", pdfPath, prefix});
  const QByteArray out = Run(ZBARIMG, {"--quiet", "--set", "i25.enable=1", "--set", "i25.min-length=2",
                                       prefix + ".png"});
  return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

report::TReportMemoryDataSet SampleTitles() {
  report::TReportMemoryDataSet ds({"Filial", "NumeroDocumento", "Sacado", "Vencimento", "Valor"});
  ds.AddRow(QVariantList{2, "000123", "Maria Souza", QDate(2025, 3, 10),
                         QVariant::fromValue(bol::Money::FromCents(150050))});
  ds.AddRow(QVariantList{1, "000045", "João da Silva", QDate(2025, 2, 28),
                         QVariant::fromValue(bol::Money::FromCents(123450))});
  // Valor here is a string rather than Money, and branches come in the order 2, 1, 1.
  ds.AddRow(QVariantList{1, "000046", "Ana Lima", QDate(2025, 4, 1), QString("99.9")});
  return ds;
}

}  // namespace reporttest
