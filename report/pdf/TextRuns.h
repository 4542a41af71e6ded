#pragma once
// Laid-out texts: a text's runs of glyphs of one face each, their lines
// written as TJ arrays, the text each glyph stands for, the key that decides
// a layout (and its hash), and what both layouts share: the device they lay
// out on, the font asked of Qt, the text as drawText takes it, the placing
// of lines in their box and the adding of a run. Uses the fonts (Fonts.h)
// and the bytes.
#include <QFont>
#include <QPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "report/ReportEngine.h"
#include "report/pdf/Fonts.h"

namespace report::pdf {

// A paint device that only tells its resolution: the text is laid out on it
// as on Qt's PDF output at the same resolution.
class TLayoutDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return static_cast<int>(kDpi);
      case PdmWidth:
      case PdmHeight:
        return 100000;
      case PdmWidthMM:
      case PdmHeightMM:
        return static_cast<int>(100000 * 25.4 / kDpi);
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }
};

// The text one glyph stands for in a ToUnicode map: one character, as one
// or two UTF-16 units.
struct TGlyphText {
  quint16 glyph = 0;
  quint8 length = 0;
  char16_t units[2] = {0, 0};
};

// One run of glyphs of one face, positioned relative to the text's box.
struct TGlyphRunOut {
  std::shared_ptr<const TFontFace> face;
  double size = 0;  // points
  bool fakeBold = false, fakeItalic = false;
  // Each line of the run: its first glyph's baseline origin (pixels) and
  // its glyphs shown as one TJ array, "[(...) adjustment (...)] TJ".
  struct TLine {
    QPointF origin;
    std::string show;
  };
  std::vector<TLine> lines;
  std::vector<quint16> distinct;  // the glyphs shown, each once
  std::vector<TGlyphText> chars;  // the text of the glyphs that have one
};

struct TTextOut {
  bool usable = true;  // every face can be embedded
  bool clip = false;   // the text goes beyond its box
  std::vector<TGlyphRunOut> runs;
  std::vector<QRectF> underlines;  // pixels, relative to the box
  // The last resources (TResources::id) its glyphs were marked in: a text
  // shown again in a document needs no marking again. Written by whichever
  // document showed it last, so another document only ever finds another id.
  mutable std::atomic<quint64> markedIn{0};
};

// A run added at the end of `out`: a spare one when there is one (its
// contents are stale; whoever takes it sets every member).
TGlyphRunOut& NewRun(TTextOut& out);

// `out` emptied to be laid out again, its runs given to SpareRuns.
void Empty(TTextOut& out);

struct TTextKey {
  QString text;
  QString family;
  double size;
  int style;  // bold | italic << 1 | underline << 2
  int flags;
  double width, height;
  bool operator==(const TTextKey& o) const {
    return text == o.text && family == o.family && size == o.size && style == o.style && flags == o.flags &&
           width == o.width && height == o.height;
  }
};
// A text's UTF-16 units folded into `h` four at a time: the text cache
// hashes every text drawn, most of them a boleto's own, and Qt's string
// hash takes several times as long.
inline size_t HashUnits(QStringView s, size_t h) {
  constexpr quint64 kMix = 0x9e3779b97f4a7c15ULL;
  const auto mix = [&h](quint64 w) {
    h = (h ^ w) * kMix;
    h ^= h >> 29;
  };
  const char16_t* p = s.utf16();
  qsizetype n = s.size();
  for (; n >= 4; p += 4, n -= 4) {
    quint64 w;
    std::memcpy(&w, p, 8);
    mix(w);
  }
  quint64 tail = static_cast<quint64>(n) << 48;
  std::memcpy(&tail, p, static_cast<size_t>(n) * 2);
  mix(tail);
  return h;
}
struct TTextKeyHash {
  size_t operator()(const TTextKey& k) const {
    size_t h = HashUnits(k.text, static_cast<size_t>(k.text.size()));
    h = HashUnits(k.family, h);
    for (const quint64 v : {std::bit_cast<quint64>(k.size), static_cast<quint64>(k.style) << 32 | static_cast<quint32>(k.flags),
                            std::bit_cast<quint64>(k.width), std::bit_cast<quint64>(k.height)}) {
      h = (h ^ v) * 0x9e3779b97f4a7c15ULL;
      h ^= h >> 29;
    }
    return h;
  }
};

QFont FontOf(const TFontStyle& style);

const TLayoutDevice& LayoutDevice();

// The text as QPainter::drawText lays it out: cut at the first variant
// separator, tabs and carriage returns as blanks, new lines as line
// separators.
QString TextToLayOut(const QString& given);

// Where a line starts across its box, by the horizontal alignment.
inline double LineX(int flags, double boxWidth, double advance) {
  if (flags & Qt::AlignRight) return boxWidth - advance;
  if (flags & Qt::AlignHCenter) return (boxWidth - advance) / 2;
  return 0;
}

// Places the lines, `width` by `height` pixels, in the box by the vertical
// and horizontal alignment; notes whether they go beyond the box. Returns
// the vertical offset.
double Place(TTextOut& out, const TTextKey& key, double width, double height);

// Adds a run of glyphs of `face` as laid out: the glyph ids, their
// positions in the box (pixels), and for each character of the line's text
// (at its first UTF-16 unit) the glyph the face's character map gives it,
// 0 for none. Each glyph shown stands for the first character of the line
// that maps to it. A null `charGlyph` says that glyph c is character c's
// (one glyph, never 0, for each character of one UTF-16 unit).
void AddRun(TTextOut& out, const TFontStyle& style, const std::shared_ptr<const TFontFace>& face, double pixelSize,
            std::span<const quint16> ids, std::span<const QPointF> at, QStringView lineText,
            const std::vector<quint16>* charGlyph);

}  // namespace report::pdf
