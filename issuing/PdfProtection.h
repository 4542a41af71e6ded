#pragma once
// Password protection of a PDF made by the report's writer (which writes
// the information entries itself but encrypts nothing), the information
// entries of a PDF made another way, and the split of one PDF into several.
// Done with libqpdf on the bytes in memory.
#include <QByteArray>
#include <QString>
#include <vector>

namespace issuing {

struct TPdfProperties {
  QString title;
  QString author;
  QString subject;
  QString keywords;
  QString creator;
  QString producer;
  // Not empty: the file is encrypted (AES-256) and opens only with this
  // password; the reader is then allowed to print and nothing else.
  QString userPassword;
  // The owner's password; empty: the user password.
  QString ownerPassword;
};

// The same document with its information dictionary filled from `props`
// (empty texts leave an entry as it was) and, with a user password, the
// encryption. Throws std::runtime_error with the library's text when the
// bytes are not a PDF it can read.
QByteArray ApplyPdfProperties(const QByteArray& pdf, const TPdfProperties& props);

// The document split into consecutive parts of pageCounts[i] pages each,
// every part a document of its own with the whole document's information
// entries, then `props` applied as ApplyPdfProperties does. The pages keep
// their drawing, fonts and images as they are. Throws std::runtime_error
// when the bytes are not a PDF the library can read or the counts go beyond
// its pages.
std::vector<QByteArray> SplitPdf(const QByteArray& pdf, const std::vector<int>& pageCounts,
                                 const TPdfProperties& props);

}  // namespace issuing
