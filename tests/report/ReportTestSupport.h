#pragma once
// What the report tests share: a QApplication for the whole run (widgets and
// fonts need one; QT_QPA_PLATFORM=offscreen comes from scripts/test), running
// the read-back tools, and a small sample dataset.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "report/ReportDataSet.h"

namespace reporttest {

// Creates the application object once (offscreen when no platform is set).
void EnsureApp();

// Runs a program and returns its standard output; fails the test (ADD_FAILURE)
// and returns empty when it does not exit with 0.
QByteArray Run(const QString& program, const QStringList& args);

// Text of a PDF as pdftotext -layout reads it.
QString PdfText(const QString& pdfPath);
// Symbols zbarimg finds in page `page` (1-based) of a PDF rendered at `dpi`,
// as "TYPE:data" lines.
QStringList DecodeSymbols(const QString& pdfPath, int page, int dpi = 300);

// Three titles of two branches, out of order on purpose.
report::TReportMemoryDataSet SampleTitles();

}  // namespace reporttest
