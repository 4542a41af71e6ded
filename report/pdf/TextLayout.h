#pragma once
// The layout of a text for the writer: by the quick layout (QuickLayout.h)
// when its font knows all the text's characters, else by Qt as
// QPainter::drawText lays it out, each line Qt lays out checked against the
// quick layout; and a laid-out text described in full, for the tests that
// compare the two. Uses the quick layout, the text runs, the fonts and the
// bytes.
#include <QPointF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "report/ReportEngine.h"
#include "report/pdf/QuickLayout.h"
#include "report/pdf/TextRuns.h"

namespace report::pdf {

// Lays the text out the way QPainter::drawText(rect, flags, text) does:
// new lines break, tabs and carriage returns are blanks, lines are wrapped
// at words to the box's width (or not at all), stacked from the top with the
// font's leading and placed by the vertical and horizontal alignment. Lines
// that start below the box are not laid out. Each line laid out in one run
// is checked against what `quick` knows of its characters.
std::shared_ptr<const TTextOut> LayOutWithQt(const TTextKey& key, const TFontStyle& style, const QString& text,
                                             TQuickFont& quick);

// One line of a text as the writer lays it out: its characters and the
// origin of its baseline in the box (pixels of LayoutDevice).
struct TLaidLine {
  QString text;
  QPointF baseline;
};
// The lines of the text of `key` as LayOutWithQt breaks and places them
// (the quick layout gives the same lines): what draws a text elsewhere (the
// preview, the printer) draws these lines, so that it shows the lines the
// PDF holds.
std::vector<TLaidLine> LaidLines(const TTextKey& key, const TFontStyle& style);

// A laid-out text described in full (faces, sizes, positions, glyphs, the
// text of each glyph, underlines, whether it is cut at its box), for
// comparing two layouts.
std::string Describe(const TTextOut& t);

// A text laid out for the writer: by the quick path when the font knows
// all its characters, by Qt otherwise.
// A text drawn once is laid out by the quick path into `into`, when given.
std::shared_ptr<const TTextOut> LayOut(const TTextKey& key, const TFontStyle& style,
                                       std::shared_ptr<TTextOut> into = nullptr);

}  // namespace report::pdf
