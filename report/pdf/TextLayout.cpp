/*
 * Lays texts out through QTextLayout in the writer's font and layout device, turning each glyph
 * run into the writer's runs and each underlined line into a rectangle. Every line that comes out
 * as one run is handed to the quick font's Check, which learns its characters or gives the font
 * back to Qt. BreakLines is shared by LayOutWithQt and LaidLines, so both break and stack lines
 * alike, with Place giving the vertical offset and the clip flag. LayOut tries the quick font
 * first and calls LayOutWithQt only when that answers null. Describe prints a laid-out text in
 * full for comparing two layouts.
 */
#include "report/pdf/TextLayout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace report::pdf {

namespace {

// The widest natural line width and the stacked height of the lines laid out.
struct TBroken {
  double width = 0;
  double height = 0;
};

// Sets `layout` up for `key` and breaks its text into lines stacked from the
// top, as many as the box's height takes: the one line breaking that the PDF
// and the screen both draw. Answers the text's width and height.
TBroken BreakLines(QTextLayout& layout, const TTextKey& key, const QFontMetricsF& fm) {
  const int flags = key.flags;
  const bool wrap = flags & Qt::TextWordWrap;
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
  // Without wrapping, trailing blanks count in a line's advance, which is why Check is told
  // trailingBlanksCount for unwrapped lines not ended by a separator.
  if (!wrap) option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);

  // An unwrapped text gets a line width of 0x01000000 pixels so that nothing wraps; a negative box
  // width is taken as zero.
  const double lineWidth = wrap ? std::max(0.0, key.width) : double(0x01000000);
  const double leading = fm.leading();
  TBroken b;
  b.height = -leading;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(lineWidth);
    b.height += leading;
    b.height = std::ceil(b.height);
    line.setPosition(QPointF(0, b.height));
    b.height += line.ascent() + line.descent();
    b.width = std::max(b.width, line.naturalTextWidth());
    // The line that reaches the box's height is the last one laid out, and its height still
    // counts.
    if (b.height >= key.height) break;
  }
  layout.endLayout();
  return b;
}

}  // namespace

std::shared_ptr<const TTextOut> LayOutWithQt(const TTextKey& key, const TFontStyle& style, const QString& text,
                                             TQuickFont& quick) {
  auto out = std::make_shared<TTextOut>();
  const int flags = key.flags;
  const bool wrap = flags & Qt::TextWordWrap;
  const QFont font(FontOf(style), &LayoutDevice());
  const QFontMetricsF fm(font);
  QTextLayout layout(text, font, &LayoutDevice());
  const TBroken broken = BreakLines(layout, key, fm);
  const double yoff = Place(*out, key, broken.width, broken.height);
  std::vector<quint16> ids, charGlyph;
  std::vector<QPointF> at;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const double x = LineX(flags, key.width, line.horizontalAdvance());
    const QString lineText = text.mid(line.textStart(), line.textLength());
    const QList<QGlyphRun> runs = line.glyphRuns();
    for (const QGlyphRun& run : runs) {
      const QRawFont raw = run.rawFont();
      const std::shared_ptr<const TFontFace> face = Faces().Get(raw);
      // One unusable face makes the whole text unusable; the runs added so far stay, and nothing
      // more is laid out.
      if (!face->usable) {
        out->usable = false;
        return out;
      }
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      ids.clear();
      at.clear();
      for (qsizetype g = 0; g < glyphs.size(); ++g) {
        ids.push_back(static_cast<quint16>(glyphs[g]));
        // Drawn positions move by the line's x and the vertical offset; Check gets the run's own
        // positions, measured from the line's start.
        at.push_back(positions[g] + QPointF(x, yoff));
      }
      // The glyph of each character, through the face's own character map.
      charGlyph.assign(static_cast<size_t>(lineText.size()), 0);
      // charGlyph is indexed by UTF-16 unit: the low half of a surrogate pair, and a character the
      // raw font does not map, stay 0, which AddRun skips.
      for (qsizetype c = 0; c < lineText.size();) {
        const qsizetype n = lineText[c].isHighSurrogate() && c + 1 < lineText.size() ? 2 : 1;
        quint32 gid = 0;
        int count = 1;
        if (raw.glyphIndexesForChars(lineText.constData() + c, static_cast<int>(n), &gid, &count) && count >= 1)
          charGlyph[static_cast<size_t>(c)] = static_cast<quint16>(gid);
        c += n;
      }
      AddRun(*out, style, face, raw.pixelSize(), ids, at, lineText, &charGlyph);
      // A line split into several runs, as when a fallback face supplies some glyphs, is not
      // checked.
      if (runs.size() == 1) {
        // The line checks the quick path's characters (the separator
        // that ends it left out).
        const bool separated = lineText.endsWith(QChar(QChar::LineSeparator));
        const bool ends = separated || line.textStart() + line.textLength() == text.size();
        quick.Check({QStringView(lineText).chopped(separated ? 1 : 0), face, raw.pixelSize(), &ids, &positions,
                     &charGlyph, line.y(), line.horizontalAdvance(), line.naturalTextWidth(), line.ascent(),
                     line.descent(), ends, !wrap && !separated});
      }
    }
    if (style.underline && line.naturalTextWidth() > 0) {
      // The bar is centred on the baseline plus the rounded-up underline position, and is at least
      // one pixel thick.
      const double y = line.y() + line.ascent() + std::ceil(fm.underlinePos()) + yoff;
      const double w = std::max(1.0, fm.lineWidth());
      out->underlines.emplace_back(x, y - w / 2, line.naturalTextWidth(), w);
    }
  }
  return out;
}

std::vector<TLaidLine> LaidLines(const TTextKey& key, const TFontStyle& style) {
  std::vector<TLaidLine> lines;
  const QString text = TextToLayOut(key.text);
  if (text.isEmpty()) return lines;
  const int flags = key.flags;
  const bool wrap = flags & Qt::TextWordWrap;
  const QFont font(FontOf(style), &LayoutDevice());
  const QFontMetricsF fm(font);
  QTextLayout layout(text, font, &LayoutDevice());
  // Broken and stacked as LayOutWithQt does.
  const TBroken broken = BreakLines(layout, key, fm);
  TTextOut placed;
  const double yoff = Place(placed, key, broken.width, broken.height);
  lines.reserve(static_cast<size_t>(layout.lineCount()));
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    QString lineText = text.mid(line.textStart(), line.textLength());
    // The separator that ended the line and the blanks a wrap left at its
    // end are not drawn.
    if (lineText.endsWith(QChar(QChar::LineSeparator))) lineText.chop(1);
    // Only wrapped lines drop trailing blanks; an unwrapped line keeps them, as its advance
    // includes them.
    if (wrap)
      while (lineText.endsWith(QLatin1Char(' '))) lineText.chop(1);
    // The baseline lies at the line's top plus its ascent, shifted by the vertical alignment.
    lines.push_back({lineText, QPointF(LineX(flags, key.width, line.horizontalAdvance()),
                                       line.y() + line.ascent() + yoff)});
  }
  return lines;
}

std::string Describe(const TTextOut& t) {
  std::string d = t.usable ? "usable" : "unusable";
  d += t.clip ? " clip\n" : "\n";
  const auto num = [&d](double v) {
    char buf[40];
    // Seventeen significant digits tell any two different doubles apart, so a difference between
    // layouts never hides in rounding.
    d.append(buf, static_cast<size_t>(std::snprintf(buf, sizeof buf, " %.17g", v)));
  };
  for (const TGlyphRunOut& r : t.runs) {
    d += "run " + r.face->psName;
    num(r.size);
    d += r.fakeBold ? " fake-bold" : "";
    d += r.fakeItalic ? " fake-italic\n" : "\n";
    for (const TGlyphRunOut::TLine& l : r.lines) {
      d += " at";
      num(l.origin.x());
      num(l.origin.y());
      d += ' ' + l.show;
    }
    d += " glyphs";
    for (quint16 g : r.distinct) num(g);
    d += "\n text";
    for (const TGlyphText& c : r.chars) {
      num(c.glyph);
      for (int k = 0; k < c.length; ++k) num(c.units[k]);
    }
    d += '\n';
  }
  for (const QRectF& u : t.underlines) {
    d += "underline";
    num(u.x());
    num(u.y());
    num(u.width());
    num(u.height());
    d += '\n';
  }
  return d;
}

std::shared_ptr<const TTextOut> LayOut(const TTextKey& key, const TFontStyle& style,
                                       std::shared_ptr<TTextOut> into) {
  const QString text = TextToLayOut(key.text);
  // An empty result gets a new empty text, and `into` goes unused.
  if (text.isEmpty()) return std::make_shared<TTextOut>();
  TQuickFont& quick = QuickFonts().Of(style);
  // `into` is moved to the quick path; when that answers null, Qt lays the text out into a new
  // text instead.
  if (std::shared_ptr<const TTextOut> out = quick.LayOut(key, style, text, std::move(into))) return out;
  return LayOutWithQt(key, style, text, quick);
}

}  // namespace report::pdf
