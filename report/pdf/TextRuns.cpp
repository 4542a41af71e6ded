#include "report/pdf/TextRuns.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace report::pdf {

namespace {

// A glyph id as the two bytes of a literal string (Identity-H codes are the
// glyph ids, high byte first): half the bytes of a hex string. The string's
// delimiters and its escape are escaped, and so are the line end bytes (a
// reader reads a bare carriage return in a string as a line feed). Writes at
// most four bytes at `p`; returns the end.
char* GlyphCode(char* p, quint16 gid) {
  // Most glyphs of a Latin text: a high byte of 0 and a low byte that needs
  // no escape.
  if (gid < 256 && gid != '(' && gid != ')' && gid != '\\' && gid != '\r' && gid != '\n') {
    *p++ = '\0';
    *p++ = static_cast<char>(gid);
    return p;
  }
  for (const unsigned char b : {static_cast<unsigned char>(gid >> 8), static_cast<unsigned char>(gid & 0xff)}) {
    switch (b) {
      case '(':
      case ')':
      case '\\':
        *p++ = '\\';
        *p++ = static_cast<char>(b);
        break;
      case '\r':
        *p++ = '\\';
        *p++ = 'r';
        break;
      case '\n':
        *p++ = '\\';
        *p++ = 'n';
        break;
      default:
        *p++ = static_cast<char>(b);
    }
  }
  return p;
}

// The run's lines as TJ arrays, each from its first glyph's origin: the
// gaps between Qt's positions and the font's advances are put in as
// adjustments, in thousandths of the size. Each array is written in a
// scratch block (a glyph takes at most its code's four bytes and an
// adjustment's ") -n (") and copied into its line once.
void ShowLines(TGlyphRunOut& r, std::span<const quint16> glyphs, std::span<const QPointF> positions) {
  constexpr size_t kPerGlyph = 4 + 4 + 20;
  char* const start = Scratch(glyphs.size() * kPerGlyph + 16);
  char* p = start;
  // The run's lines are written over those it holds, their blocks kept
  // (a run taken again from SpareRuns).
  size_t lines = 0;
  const auto close = [&r, &lines, start, &p] {
    std::memcpy(p, ")] TJ\n", 6);
    p += 6;
    r.lines[lines - 1].show.assign(start, static_cast<size_t>(p - start));
    p = start;
  };
  const TFontFace& face = *r.face;
  // A gap below this is well under half a thousandth of the size: its
  // adjustment rounds to none, known without dividing.
  const double noAdjustment = 0.49 * r.size / 1000;
  double penX = 0, lineY = 0;
  for (size_t g = 0; g < glyphs.size(); ++g) {
    const double x = positions[g].x() * kPtPerPx;
    const double y = positions[g].y() * kPtPerPx;
    if (g == 0 || std::abs(y - lineY) > 1e-6) {
      if (g != 0) close();
      if (lines < r.lines.size()) r.lines[lines].origin = positions[g];
      else r.lines.push_back({positions[g], std::string()});
      ++lines;
      *p++ = '[';
      *p++ = '(';
      lineY = y;
      penX = x;
    } else if (std::abs(penX - x) >= noAdjustment) {
      const long adjust = std::lround((penX - x) * 1000 / r.size);
      if (adjust != 0) {
        *p++ = ')';
        *p++ = ' ';
        p = std::to_chars(p, p + 20, adjust).ptr;
        *p++ = ' ';
        *p++ = '(';
      }
      penX -= adjust * r.size / 1000;
    }
    p = GlyphCode(p, glyphs[g]);
    penX += face.AdvanceEm(glyphs[g]) * r.size;
  }
  if (lines != 0) close();
  r.lines.resize(lines);
}

// Runs of texts drawn once (TTextCache), given back when the thread lays
// out its next such text, so that their lines, TJ arrays and glyph lists are
// written again into the blocks they hold instead of new ones.
std::vector<TGlyphRunOut>& SpareRuns() {
  thread_local std::vector<TGlyphRunOut> spare;
  return spare;
}

// Marks of glyph ids for one pass over a run, without clearing 65,536
// entries each time: an entry is set when its stamp is the pass's.
class TGlyphMarks {
 public:
  TGlyphMarks() : stamp_(65536, 0), value_(65536, 0) {}
  // A new pass: no glyph marked.
  void Clear() {
    if (++now_ == 0) {
      std::fill(stamp_.begin(), stamp_.end(), 0);
      now_ = 1;
    }
  }
  bool Has(quint16 g) const { return stamp_[g] == now_; }
  void Set(quint16 g, qsizetype v = 0) {
    stamp_[g] = now_;
    value_[g] = v;
  }
  qsizetype Value(quint16 g) const { return value_[g]; }

 private:
  std::vector<quint32> stamp_;
  std::vector<qsizetype> value_;
  quint32 now_ = 0;
};

}  // namespace

TGlyphRunOut& NewRun(TTextOut& out) {
  std::vector<TGlyphRunOut>& spare = SpareRuns();
  if (spare.empty()) return out.runs.emplace_back();
  out.runs.push_back(std::move(spare.back()));
  spare.pop_back();
  return out.runs.back();
}

void Empty(TTextOut& out) {
  out.usable = true;
  out.clip = false;
  out.markedIn.store(0, std::memory_order_relaxed);
  out.underlines.clear();
  std::vector<TGlyphRunOut>& spare = SpareRuns();
  for (TGlyphRunOut& r : out.runs) spare.push_back(std::move(r));
  out.runs.clear();
}

QFont FontOf(const TFontStyle& style) {
  QFont f(style.family);
  f.setPointSizeF(style.size);
  f.setBold(style.bold);
  f.setItalic(style.italic);
  f.setUnderline(style.underline);
  // No ligatures: "fi" must stay two letters in the PDF's text.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

const TLayoutDevice& LayoutDevice() {
  static const TLayoutDevice device;
  return device;
}

QString TextToLayOut(const QString& given) {
  // Most texts hold none of these, nor any other unit below a blank: shared
  // as they are, not copied. Looked for four units at a time, for a unit
  // below 0x20 or equal to 0x9c (a unit that only might be one is looked at
  // one by one below).
  const char16_t* p = QStringView(given).utf16();
  const qsizetype n = given.size();
  constexpr quint64 kOnes = 0x0001000100010001ULL, kHigh = 0x8000800080008000ULL;
  quint64 maybe = 0;
  qsizetype k = 0;
  for (; k + 4 <= n; k += 4) {
    quint64 w;
    std::memcpy(&w, p + k, 8);
    const quint64 x = w ^ (0x9c * kOnes);
    maybe |= ((w - 0x20 * kOnes) & ~w & kHigh) | ((x - kOnes) & ~x & kHigh);
  }
  for (; k < n; ++k) maybe |= p[k] < 0x20 || p[k] == 0x9c;
  if (maybe == 0) return given;
  if (std::none_of(given.begin(), given.end(), [](QChar c) {
        return c == QChar(0x9c) || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
      })) {
    return given;
  }
  QString text = given;
  const qsizetype variant = text.indexOf(QChar(0x9c));
  if (variant >= 0) text.truncate(variant);
  for (QChar& c : text) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    else if (c == QLatin1Char('\n')) c = QChar::LineSeparator;
  }
  return text;
}

double Place(TTextOut& out, const TTextKey& key, double width, double height) {
  double yoff = 0;
  if (key.flags & Qt::AlignBottom) yoff = key.height - height;
  else if (key.flags & Qt::AlignVCenter) yoff = (key.height - height) / 2;
  const double xoff = LineX(key.flags, key.width, width);
  const QRectF bounds(xoff, yoff, width, height);
  out.clip = !QRectF(0, 0, key.width, key.height).contains(bounds);
  return yoff;
}

void AddRun(TTextOut& out, const TFontStyle& style, const std::shared_ptr<const TFontFace>& face, double pixelSize,
            std::span<const quint16> ids, std::span<const QPointF> at, QStringView lineText,
            const std::vector<quint16>* charGlyph) {
  TGlyphRunOut& r = NewRun(out);
  r.face = face;
  r.size = pixelSize * kPtPerPx;
  r.fakeBold = style.bold && !face->boldFile;
  r.fakeItalic = style.italic && !face->italicFile;
  ShowLines(r, ids, at);
  thread_local TGlyphMarks first;     // glyph: where its character starts
  thread_local TGlyphMarks distinct;  // glyph: shown already
  thread_local std::vector<quint16> glyphs;
  thread_local std::vector<TGlyphText> chars;
  distinct.Clear();
  glyphs.clear();
  chars.clear();
  if (!charGlyph) {
    // One glyph per character: each glyph stands for the character it is
    // first shown for. Written straight into the run.
    r.distinct.resize(ids.size());
    r.chars.resize(ids.size());
    size_t n = 0;
    for (size_t c = 0; c < ids.size(); ++c) {
      const quint16 g = ids[c];
      if (distinct.Has(g)) continue;
      distinct.Set(g);
      r.distinct[n] = g;
      TGlyphText& t = r.chars[n++];
      t.glyph = g;
      t.length = 1;
      t.units[0] = lineText[static_cast<qsizetype>(c)].unicode();
      t.units[1] = 0;
    }
    r.distinct.resize(n);
    r.chars.resize(n);
    return;
  }
  first.Clear();
  for (qsizetype c = 0; c < lineText.size();) {
    const qsizetype n = lineText[c].isHighSurrogate() && c + 1 < lineText.size() ? 2 : 1;
    const quint16 g = (*charGlyph)[static_cast<size_t>(c)];
    if (g != 0 && !first.Has(g)) first.Set(g, c);
    c += n;
  }
  for (quint16 g : ids) {
    if (distinct.Has(g)) continue;
    distinct.Set(g);
    glyphs.push_back(g);
    if (!first.Has(g)) continue;
    TGlyphText t;
    t.glyph = g;
    const qsizetype c = first.Value(g);
    t.length = lineText[c].isHighSurrogate() && c + 1 < lineText.size() ? 2 : 1;
    for (int k = 0; k < t.length; ++k) t.units[k] = lineText[c + k].unicode();
    chars.push_back(t);
  }
  r.distinct.assign(glyphs.begin(), glyphs.end());
  r.chars.assign(chars.begin(), chars.end());
}

}  // namespace report::pdf
