#pragma once
// The quick layout of texts: what Qt's layout gives each character of a
// font, learnt from Qt and checked against every line Qt lays out, so that
// most texts are laid out without Qt, to the very glyphs and positions Qt
// would give them. Uses the text runs (TextRuns.h), the fonts and the bytes.
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>
#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "report/ReportEngine.h"
#include "report/pdf/TextRuns.h"

namespace report::pdf {

// What Qt's layout gives the characters of one font (family, size, style):
// each one's glyph, advance and overhang, taken from Qt's layout of the
// character alone and checked against every line Qt lays out, so that a
// text of these characters is laid out without Qt, to the very glyphs and
// positions Qt would give it.
//
// This holds because the writer's fonts ask for no shaping
// (PreferNoShaping): a character of the Latin ranges below then becomes the
// glyph the face's character map gives it, advanced by that glyph's own
// advance whatever stands beside it (no kerning, no ligatures, no
// contextual forms); a line's glyphs stand at the running sum of the
// advances (in Qt's 1/64 pixel units), and its natural width is that sum
// plus how far its last glyph reaches beyond its advance. Lines end only at
// the text's new lines: a wrapped text is laid out here only when each of
// its lines fits the width by more than the face's widest overhang, and
// lines that start or end with a blank (which Qt counts apart) are left to
// Qt. A font is trusted only after a probe of letter pairs that fonts kern
// (AV, To, Ye...) laid out whole matches its letters laid out one by one; a
// character ever seen again with another glyph or advance, or a line in
// another face or at other heights, hands the font back to Qt for good.
class TQuickFont {
 public:
  // The characters handled: Basic Latin, Latin-1 and Latin Extended-A,
  // printable, the soft hyphen and the no-break space left out (Qt treats
  // those by context).
  static bool Handled(char16_t c) {
    return (c >= 0x20 && c < 0x7f) || (c >= 0xa1 && c < kChars && c != 0xad);
  }

  // One line of a text laid out by Qt in one run of glyphs: its characters
  // (without the line separator that ends it), its glyphs, their positions
  // from the line's start, and the glyph of each character in the face's
  // character map.
  struct TSample {
    QStringView text;
    std::shared_ptr<const TFontFace> face;
    double pixelSize;
    const std::vector<quint16>* glyphs;
    const QList<QPointF>* positions;
    const std::vector<quint16>* charGlyph;
    double lineY, advance, naturalWidth, ascent, descent;
    bool ends;                 // the line ends where the text or a new line ends it, not wrapped
    bool trailingBlanksCount;  // the advance holds the line's trailing blanks
  };

  // Checks what the font knows of the characters of `s` against it; a
  // character laid out otherwise there hands the font back to Qt.
  void Check(const TSample& s);

  // `text` (as TextToLayOut gives it, not empty) laid out as the Qt path
  // would; null when the text or the font is left to Qt. Laid out into
  // `into` when one is given (emptied first), into a new text otherwise.
  std::shared_ptr<const TTextOut> LayOut(const TTextKey& key, const TFontStyle& style, const QString& text,
                                         std::shared_ptr<TTextOut> into = nullptr);

 private:
  static constexpr char16_t kChars = 0x180;
  struct TChar {
    quint16 glyph = 0;
    bool known = false;    // glyph, advance and overhang
    bool refused = false;  // Qt lays it out otherwise (another face, several glyphs)
    qint64 advance = 0;    // 1/64 pixel
    qint64 overhang = 0;
  };
  struct TMetrics {
    std::shared_ptr<const TFontFace> face;
    double pixelSize = 0, ascent = 0, descent = 0, leading = 0;
    double baseline = 0;  // a glyph's height on its line
    double underlinePos = 0, underlineWidth = 0, wrapMargin = 0;
  };
  struct TLine {
    qsizetype start = 0, length = 0;  // in the text
    size_t first = 0;                 // its first glyph
    qint64 advance = 0, natural = 0;  // 1/64 pixel
    double y = 0;
    size_t hash = 0;  // of its characters
  };
  // One text laid out by Qt on one unbroken line.
  struct TQtLine {
    std::shared_ptr<const TFontFace> face;
    double pixelSize = 0, ascent = 0, descent = 0, baseline = 0;
    std::vector<quint16> glyphs;
    std::vector<qint64> xs;  // 1/64 pixel
    qint64 advance = 0, natural = 0;
  };
  // Lays texts out by Qt in the font, made when first asked.
  class TAsker {
   public:
    explicit TAsker(const TFontStyle& style) : style_(style) {}
    // `text` on one unbroken line; false when it is not one run of glyphs,
    // one per character, at whole 1/64 pixels.
    bool Line(const QString& text, TQtLine& out);
    const QFont& Font() {
      if (!font_) font_.emplace(FontOf(style_), &LayoutDevice());
      return *font_;
    }

   private:
    const TFontStyle& style_;
    std::optional<QFont> font_;
  };

  // `v` in Qt's 1/64 pixel units, when it is a whole number of them.
  static bool Fixed(double v, qint64& out) {
    const double scaled = v * 64;
    out = std::llround(scaled);
    return static_cast<double>(out) == scaled;
  }

  // Whether `c`, when known, has this glyph and advance; the font is
  // broken when not.
  bool Agrees(char16_t c, quint16 glyph, qint64 advance);

  // Whether `c` is known, laid out alone by Qt when it is not yet.
  bool Known(char16_t c, TAsker& qt);
  bool SameFont(const TQtLine& l) const;

  // The font's metrics and the probe of kerned pairs; false, and the font
  // left to Qt, when the probe is not the sum of its letters.
  bool Start(TAsker& qt);

  // A line's run as the quick path writes it depends on its characters and
  // where it starts across the box alone (its glyphs, their positions, the
  // TJ array from its first glyph's origin): a line drawn again (the
  // instructions of both parts of a boleto, the lines every boleto of a run
  // shows among its own) is taken from the last few lines written, its
  // origin set, instead of written anew.
  struct TKeptLine {
    std::u16string text;
    double x = 0;
    TGlyphRunOut run;
  };
  static constexpr size_t kKeptLines = 128;  // KeptSlot's 7 bits
  // The place of a line by the hash of its characters (TLine::hash) and its
  // start.
  static size_t KeptSlot(size_t hash, double x) {
    return ((hash ^ std::bit_cast<quint64>(x)) * 0x9e3779b97f4a7c15ULL) >> 57;
  }

  // What a thread knows of the font: its metrics and characters as they
  // were at `version` of the font, and the lines this thread kept.
  struct TCopy {
    quint64 version = ~quint64{0};
    bool ready = false, broken = false;
    TMetrics m;
    TChar chars[kChars];
    std::array<TKeptLine, kKeptLines> kept;
  };
  // This thread's copy (the fonts live as long as the process).
  TCopy& Copy();
  // The copy brought up to the font. Under the lock.
  void Refresh(TCopy& copy) const;

  // Adds the run of a line kept with these characters and start, placed at
  // `origin`; false when none is kept.
  bool Recall(TCopy& copy, size_t hash, QStringView text, double x, const QPointF& origin, TTextOut& out);
  void Remember(TCopy& copy, size_t hash, QStringView text, double x, const TGlyphRunOut& run);

  // How a text's characters were read: into lines of glyphs; a text left
  // to Qt; a character that Qt must be asked first.
  enum class TScan { kDone, kQt, kAsk };
  // The characters of `text` as glyphs and positions of lines (the thread's
  // `lines`, `ids` and `xs`), from `chars`; an unknown character asked of
  // Qt through `qt` (under the lock, into the font's own characters), or
  // else answered kAsk.
  TScan Scan(const TChar* chars, const QString& text, TAsker* qt, size_t& glyphCount);
  static std::vector<quint16>& Ids() {
    thread_local std::vector<quint16> ids;
    return ids;
  }
  static std::vector<qint64>& Xs() {
    thread_local std::vector<qint64> xs;
    return xs;
  }
  static std::vector<TLine>& Lines() {
    thread_local std::vector<TLine> lines;
    return lines;
  }

  std::mutex mutex_;
  // Raised under the lock whenever what a thread copies changes.
  std::atomic<quint64> version_{0};
  bool ready_ = false;   // metrics known, probe passed
  bool broken_ = false;  // left to Qt
  TMetrics m_;
  TChar chars_[kChars];
};

// The quick fonts by family, size and style, for the life of the process.
class TQuickFonts {
 public:
  TQuickFont& Of(const TFontStyle& style) {
    const TKey key{style.family, style.size, style.bold | style.italic << 1 | style.underline << 2};
    // The few fonts of a template, asked for text after text, found again
    // without a lock or a hash (the fonts live as long as the process).
    thread_local std::array<std::pair<TKey, TQuickFont*>, 8> recent;
    thread_local size_t next = 0;
    for (const auto& [k, font] : recent) {
      if (font && k == key) return *font;
    }
    TQuickFont& font = Find(key);
    recent[next++ % recent.size()] = {key, &font};
    return font;
  }

 private:
  struct TKey;
  TQuickFont& Find(const TKey& key) {
    std::lock_guard lock(mutex_);
    std::unique_ptr<TQuickFont>& font = fonts_[key];
    if (!font) font = std::make_unique<TQuickFont>();
    return *font;
  }

  struct TKey {
    QString family;
    double size;
    int style;
    bool operator==(const TKey& o) const { return family == o.family && size == o.size && style == o.style; }
  };
  struct THash {
    size_t operator()(const TKey& k) const { return qHashMulti(0, k.family, k.size, k.style); }
  };
  std::mutex mutex_;
  std::unordered_map<TKey, std::unique_ptr<TQuickFont>, THash> fonts_;
};

TQuickFonts& QuickFonts();

}  // namespace report::pdf
