#include "report/pdf/QuickLayout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace report::pdf {

bool TQuickFont::TAsker::Line(const QString& text, TQtLine& out) {
  if (!font_) font_.emplace(FontOf(style_), &LayoutDevice());
  QTextLayout layout(text, *font_, &LayoutDevice());
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(double(0x01000000));
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  const QList<QGlyphRun> runs = line.glyphRuns();
  if (runs.size() != 1) return false;
  const QRawFont raw = runs.front().rawFont();
  const QList<quint32> g = runs.front().glyphIndexes();
  const QList<QPointF> p = runs.front().positions();
  if (g.size() != text.size() || g.isEmpty()) return false;
  out.face = Faces().Get(raw);
  out.pixelSize = raw.pixelSize();
  out.ascent = line.ascent();
  out.descent = line.descent();
  out.baseline = p.front().y();
  out.glyphs.clear();
  out.xs.clear();
  for (qsizetype i = 0; i < g.size(); ++i) {
    qint64 x = 0;
    if (!Fixed(p[i].x(), x) || p[i].y() != out.baseline) return false;
    out.glyphs.push_back(static_cast<quint16>(g[i]));
    out.xs.push_back(x);
  }
  return Fixed(line.horizontalAdvance(), out.advance) && Fixed(line.naturalTextWidth(), out.natural) &&
         out.natural >= out.advance;
}

void TQuickFont::Check(const TSample& s) {
  std::lock_guard lock(mutex_);
  if (!ready_ || broken_) return;
  // A font found broken here is told to the threads' copies.
  struct TTell {
    TQuickFont& font;
    ~TTell() {
      if (font.broken_) font.version_.fetch_add(1, std::memory_order_release);
    }
  } tell{*this};
  const size_t n = s.glyphs->size();
  if (n == 0 || n != static_cast<size_t>(s.text.size()) || static_cast<size_t>(s.positions->size()) != n) return;
  for (const QChar c : s.text) {
    if (!Handled(c.unicode())) return;
  }
  if (!s.trailingBlanksCount && s.text.back() == QLatin1Char(' ')) return;
  if (s.face != m_.face || s.pixelSize != m_.pixelSize || s.ascent != m_.ascent || s.descent != m_.descent) {
    broken_ = true;
    return;
  }
  // A line that Qt wrapped tells the advances between its glyphs only.
  const double baseline = s.lineY + m_.baseline;
  const size_t told = s.ends ? n : n - 1;
  qint64 at = 0;
  for (size_t i = 0; i < told; ++i) {
    const QPointF p = (*s.positions)[static_cast<qsizetype>(i)];
    const quint16 g = (*s.glyphs)[i];
    qint64 x = 0, next = 0;
    if (!Fixed(p.x(), x) || x != at || p.y() != baseline || g == 0 || (*s.charGlyph)[i] != g ||
        !Fixed(i + 1 < n ? (*s.positions)[static_cast<qsizetype>(i) + 1].x() : s.advance, next)) {
      broken_ = true;
      return;
    }
    if (!Agrees(s.text[static_cast<qsizetype>(i)].unicode(), g, next - at)) return;
    at = next;
  }
  if (!s.ends) return;
  qint64 natural = 0;
  if (!Fixed(s.naturalWidth, natural) || natural < at) {
    broken_ = true;
    return;
  }
  const TChar& last = chars_[s.text.back().unicode()];
  if (last.known && last.overhang != natural - at) broken_ = true;
}

std::shared_ptr<const TTextOut> TQuickFont::LayOut(const TTextKey& key, const TFontStyle& style,
                                                   const QString& text, std::shared_ptr<TTextOut> into) {
  if (key.flags & Qt::AlignJustify) return nullptr;
  const bool wrap = key.flags & Qt::TextWordWrap;
  std::vector<quint16>& ids = Ids();
  std::vector<qint64>& xs = Xs();
  std::vector<TLine>& lines = Lines();
  lines.clear();
  // A glyph and its position per character at most, written in place.
  ids.resize(static_cast<size_t>(text.size()));
  xs.resize(static_cast<size_t>(text.size()));
  size_t glyphCount = 0;
  // First from what this thread knows of the font, without the font's
  // lock; from the font itself, under its lock, when that is not enough
  // (a character not yet asked of Qt, the font not yet started).
  TCopy& copy = Copy();
  if (copy.version != version_.load(std::memory_order_acquire)) {
    std::lock_guard lock(mutex_);
    Refresh(copy);
  }
  if (copy.broken) return nullptr;
  TScan scan = copy.ready ? Scan(copy.chars, text, nullptr, glyphCount) : TScan::kAsk;
  if (scan == TScan::kAsk) {
    std::lock_guard lock(mutex_);
    if (!broken_) {
      TAsker qt(style);
      if (ready_ || Start(qt)) {
        lines.clear();
        glyphCount = 0;
        scan = Scan(chars_, text, &qt, glyphCount);
      }
    }
    version_.fetch_add(1, std::memory_order_release);
    Refresh(copy);
    if (copy.broken || !copy.ready) return nullptr;
  }
  if (scan != TScan::kDone) return nullptr;
  const TMetrics& m = copy.m;
  const double lineWidth = std::max(0.0, key.width);
  for (const TLine& line : lines) {
    if (wrap && line.natural / 64.0 + m.wrapMargin >= lineWidth) return nullptr;
  }

  std::shared_ptr<TTextOut> out = std::move(into);
  if (out) Empty(*out);
  else out = std::make_shared<TTextOut>();
  // The lines stacked as the Qt path stacks them, up to the first that
  // reaches the box's bottom.
  double height = -m.leading;
  double width = 0;
  size_t laid = 0;
  for (TLine& line : lines) {
    height += m.leading;
    height = std::ceil(height);
    line.y = height;
    height += m.ascent + m.descent;
    width = std::max(width, line.natural / 64.0);
    ++laid;
    if (height >= key.height) break;
  }
  const double yoff = Place(*out, key, width, height);
  thread_local std::vector<QPointF> at;
  for (size_t k = 0; k < laid; ++k) {
    const TLine& line = lines[k];
    const double x = LineX(key.flags, key.width, line.advance / 64.0);
    const auto length = static_cast<size_t>(line.length);
    const QStringView lineText = QStringView(text).mid(line.start, line.length);
    const QPointF origin = QPointF(xs[line.first] / 64.0, line.y + m.baseline) + QPointF(x, yoff);
    if (!Recall(copy, line.hash, lineText, x, origin, *out)) {
      at.resize(length);
      for (size_t g = 0; g < length; ++g) {
        at[g] = QPointF(xs[line.first + g] / 64.0, line.y + m.baseline) + QPointF(x, yoff);
      }
      // Each character its glyph.
      AddRun(*out, style, m.face, m.pixelSize, std::span<const quint16>(ids).subspan(line.first, length), at,
             lineText, nullptr);
      Remember(copy, line.hash, lineText, x, out->runs.back());
    }
    if (style.underline && line.natural > 0) {
      const double y = line.y + m.ascent + std::ceil(m.underlinePos) + yoff;
      const double w = std::max(1.0, m.underlineWidth);
      out->underlines.emplace_back(x, y - w / 2, line.natural / 64.0, w);
    }
  }
  return out;
}

bool TQuickFont::Agrees(char16_t c, quint16 glyph, qint64 advance) {
  const TChar& e = chars_[c];
  if (e.known && (e.glyph != glyph || e.advance != advance)) {
    broken_ = true;
    return false;
  }
  return true;
}

bool TQuickFont::Known(char16_t c, TAsker& qt) {
  TChar& e = chars_[c];
  if (e.known) return true;
  if (e.refused) return false;
  TQtLine alone;
  if (!qt.Line(QString(QChar(c)), alone) || !SameFont(alone) || alone.glyphs.front() == 0) {
    e.refused = true;
    return false;
  }
  e.glyph = alone.glyphs.front();
  e.advance = alone.advance;
  e.overhang = alone.natural - alone.advance;
  e.known = true;
  return true;
}

bool TQuickFont::SameFont(const TQtLine& l) const {
  return l.face == m_.face && l.pixelSize == m_.pixelSize && l.ascent == m_.ascent && l.descent == m_.descent &&
         l.baseline == m_.baseline;
}

bool TQuickFont::Start(TAsker& qt) {
  static const QString kProbe = QStringLiteral("AVAWATAYAvAwAyFALTLVLWLYPATaTeToTrVaVeVoWaWeWoYaYeYoKyff.r,y.");
  broken_ = true;  // until the probe passes
  TQtLine probe;
  if (!qt.Line(kProbe, probe) || !probe.face->usable) return false;
  const QFontMetricsF fm(qt.Font());
  m_.face = probe.face;
  m_.pixelSize = probe.pixelSize;
  m_.ascent = probe.ascent;
  m_.descent = probe.descent;
  m_.baseline = probe.baseline;
  m_.leading = fm.leading();
  m_.underlinePos = fm.underlinePos();
  m_.underlineWidth = fm.lineWidth();
  // Qt breaks a line when its glyphs, with how far the last one may reach
  // beyond its advance (at most the face's least right side bearing), pass
  // the width; two pixels more for the rounding of glyph boxes.
  const qint16 minRsb = I16(m_.face->hhea, 14);
  m_.wrapMargin = std::max(0, -static_cast<int>(minRsb)) * m_.pixelSize / m_.face->unitsPerEm + 2;
  qint64 at = 0;
  for (qsizetype i = 0; i < kProbe.size(); ++i) {
    const char16_t c = kProbe[i].unicode();
    if (!Known(c, qt)) return false;
    if (probe.glyphs[static_cast<size_t>(i)] != chars_[c].glyph || probe.xs[static_cast<size_t>(i)] != at) return false;
    at += chars_[c].advance;
  }
  if (at != probe.advance || probe.natural != at + chars_[kProbe.back().unicode()].overhang) return false;
  broken_ = false;
  ready_ = true;
  return true;
}

TQuickFont::TCopy& TQuickFont::Copy() {
  thread_local std::vector<std::pair<const TQuickFont*, std::unique_ptr<TCopy>>> copies;
  for (auto& [font, copy] : copies) {
    if (font == this) return *copy;
  }
  copies.emplace_back(this, std::make_unique<TCopy>());
  return *copies.back().second;
}

void TQuickFont::Refresh(TCopy& copy) const {
  copy.version = version_.load(std::memory_order_relaxed);
  copy.ready = ready_;
  copy.broken = broken_;
  copy.m = m_;
  std::copy(std::begin(chars_), std::end(chars_), std::begin(copy.chars));
}

bool TQuickFont::Recall(TCopy& copy, size_t hash, QStringView text, double x, const QPointF& origin, TTextOut& out) {
  const TKeptLine& kept = copy.kept[KeptSlot(hash, x)];
  if (kept.run.lines.empty() || kept.x != x || QStringView(kept.text) != text) return false;
  TGlyphRunOut& run = NewRun(out);
  run = kept.run;
  run.lines.front().origin = origin;
  return true;
}

void TQuickFont::Remember(TCopy& copy, size_t hash, QStringView text, double x, const TGlyphRunOut& run) {
  if (run.lines.size() != 1) return;
  TKeptLine& kept = copy.kept[KeptSlot(hash, x)];
  // Kept whole or not at all: an allocation that fails on the way leaves
  // the place with no lines, which Recall passes over, and not with this
  // line's characters and part of another's glyphs or texts.
  try {
    kept.text.assign(text.utf16(), static_cast<size_t>(text.size()));
    kept.x = x;
    kept.run = run;
  } catch (...) {
    kept.run.lines.clear();
    throw;
  }
}

TQuickFont::TScan TQuickFont::Scan(const TChar* chars, const QString& text, TAsker* qt, size_t& glyphCount) {
  std::vector<TLine>& lines = Lines();
  quint16* const idOut = Ids().data();
  qint64* const xOut = Xs().data();
  TLine line;
  // The line's advance and hash so far, and where its glyphs go, kept
  // apart from the line for the loop over the characters.
  qint64 advance = 0;
  size_t hash = 0;
  const qsizetype size = text.size();
  const auto* const units = reinterpret_cast<const char16_t*>(text.constData());
  // Ends the line before unit i: false when it is empty or starts or
  // ends with a blank.
  const auto endLine = [&](qsizetype i) {
    if (i == line.start || units[line.start] == u' ' || units[i - 1] == u' ') return false;
    const TChar& last = chars[units[i - 1]];
    line.length = i - line.start;
    line.advance = advance;
    line.natural = advance + last.overhang;
    line.hash = hash;
    lines.push_back(line);
    line = TLine{};
    line.start = i + 1;
    line.first = glyphCount;
    advance = 0;
    hash = 0;
    return true;
  };
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = units[i];
    // A known character (only handled ones are) takes the short way.
    if (u >= kChars || !chars[u].known) [[unlikely]] {
      if (u == QChar::LineSeparator) {
        if (!endLine(i)) return TScan::kQt;
        continue;
      }
      if (!Handled(u) || chars[u].refused) return TScan::kQt;
      if (!qt) return TScan::kAsk;
      if (!Known(u, *qt)) return TScan::kQt;
    }
    const TChar& c = chars[u];
    hash = hash * 31 + u;
    idOut[glyphCount] = c.glyph;
    xOut[glyphCount] = advance;
    ++glyphCount;
    advance += c.advance;
  }
  return endLine(size) ? TScan::kDone : TScan::kQt;
}

TQuickFonts& QuickFonts() {
  static TQuickFonts fonts;
  return fonts;
}

}  // namespace report::pdf
