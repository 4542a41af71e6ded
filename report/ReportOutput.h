#pragma once
// Outputs of a prepared report: a PDF file or stream, a printer.
#include <QByteArray>
#include <QString>

#include "report/PdfWriter.h"
#include "report/ReportEngine.h"

class QIODevice;
class QPrinter;

namespace report {

// Writes the report as PDF into `device` (open for writing or not yet open),
// with the information entries of `info`.
void WritePdf(const TPreparedReport& report, QIODevice& device, const TPdfInfo& info = {});

// Writes the report as a PDF file: to a temporary name in the same folder,
// renamed over `path` at the end, so a failure leaves no half file. Throws
// TReportError naming the file when it cannot be written.
void ExportPdf(const TPreparedReport& report, const QString& path, const TPdfInfo& info = {});

// The PDF in memory (the printing bridge's stream output).
QByteArray PdfBytes(const TPreparedReport& report, const TPdfInfo& info = {});

// Prints every page on a printer already set up (by a dialog or by name),
// page size and orientation taken from the report.
void PrintReport(const TPreparedReport& report, QPrinter& printer);

// A file or folder name part built from data (an account or client name):
// path separators, "..", control characters and the characters Windows
// refuses (: * ? " < > |) become "_"; leading and trailing blanks and dots go.
// An empty result becomes "_".
QString CleanFileNamePart(const QString& part);

}  // namespace report
