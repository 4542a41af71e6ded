#pragma once
// The PDF writer of prepared pages. Text is laid out by Qt exactly as
// QPainter::drawText lays it out on a 1200 dpi device (the same QFont, the
// same line breaking and alignment), and the glyphs Qt chose are written at
// Qt's positions in a font embedded once per document as a TrueType subset
// (CIDFontType2, Identity-H) with a ToUnicode map of the glyphs used, so a
// reader extracts the same text. Frames, lines, barcode bars and QR modules
// are filled and stroked paths; images are XObjects. What the pages draw
// whatever the data (a template's frames and captions) is written once per
// document as a form XObject that each page shows. Streams are compressed
// with libdeflate at its fastest level. The pages of a document of many
// pages are drawn on the process's other cores too (the bytes are the same).
//
// What is read of a font (its tables) is kept for the life of the process,
// as are the laid-out texts that recur (a template's captions) and each
// image's encoded stream, so a run of one file per boleto pays for them
// once. All of it is safe to use from several threads at once.
#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <memory>
#include <string>

#include "report/ReportEngine.h"

namespace report {

// The document's information entries. Title, creator and producer are
// always written (an empty title: the report's name; an empty producer: the
// creator); author, subject and keywords when not empty.
struct TPdfInfo {
  QString title;
  QString creator = QStringLiteral("Cobrança");
  QString author{};
  QString subject{};
  QString keywords{};
  QString producer{};
  // Whether a document of many pages may draw its pages on other cores of
  // the process too (false where the caller already keeps every core busy).
  // The bytes are the same either way.
  bool otherCores = true;
};

// The page of a report as Qt's outputs take it (size in whole points, no
// margins, landscape when wider than tall).
QPageLayout PageLayoutOf(const TPageSettings& page);

// The whole document as PDF bytes. Empty when a text needs a font that is
// not a TrueType outline font (nothing of it can be embedded as a TrueType
// subset); the caller then writes the document some other way.
QByteArray WriteReportPdf(const TPreparedReport& report, const TPdfInfo& info);

// The same document written while its report is being prepared: given to
// PrepareReport as its page sink, it draws a long report's pages on the
// process's other cores as the engine finishes them; Finish, with the
// report prepared, gives the bytes WriteReportPdf gives for it.
class TPdfWriting final : public TPageSink {
 public:
  explicit TPdfWriting(const TPdfInfo& info);
  ~TPdfWriting();
  TPdfWriting(const TPdfWriting&) = delete;
  TPdfWriting& operator=(const TPdfWriting&) = delete;

  void PageReady(const TPageSettings& page, size_t index, std::span<const TPreparedItem> items,
                 std::function<void()> complete) override;
  void Abandon() noexcept override;
  QByteArray Finish(const TPreparedReport& report);

  struct TImpl;

 private:
  std::unique_ptr<TImpl> impl_;
};

// For the tests of the writer's text layout: `text` in `font` laid out in a
// box of `width` by `height` pixels (the writer lays text out at 1200 dpi)
// with Qt's alignment and word-wrap `flags`, first by the quick path that
// reuses what Qt gave each character, then by Qt itself, each described in
// full (faces, glyphs and their positions, the text of each glyph,
// underlines, whether the text is cut at its box). `quick` is empty when
// the quick path leaves the text to Qt; both are empty for an empty text.
struct TTextLayouts {
  std::string quick, qt;
};
TTextLayouts LayOutTextBothWays(const QString& text, const TFontStyle& font, int flags, double width, double height);

}  // namespace report
