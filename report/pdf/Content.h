#pragma once
// Content streams: the operators that draw a page's items, or a form's
// (frames, lines, texts, barcodes, QR codes, images), and the fonts, images
// and transparencies they name; the glyphs each font shows with the text
// they stand for; a page's stream as its object holds it. Uses the text
// cache (TextCache.h) and the text runs, the images (Images.h), the fonts
// and the bytes.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportEngine.h"
#include "report/pdf/Bytes.h"
#include "report/pdf/Fonts.h"
#include "report/pdf/Images.h"
#include "report/pdf/TextRuns.h"

namespace report::pdf {

// A font as a document embeds it: the glyphs shown with it and the text
// each glyph stands for (its ToUnicode map).
struct TDocFont {
  std::shared_ptr<const TFontFace> face;
  int object = 0;  // the Type0 font (the four objects after it are its own); 0 until named
  std::vector<bool> used;
  int top = -1;  // the highest glyph used
  // Each glyph's text, the first one given for it, in the order given.
  std::vector<TGlyphText> chars;
  std::vector<bool> named;  // the glyphs `chars` holds

  // Marks `glyphs` as shown, with the text the glyphs of `text` stand for.
  void Show(const std::vector<quint16>& glyphs, const std::vector<TGlyphText>& text) {
    const size_t count = used.size();
    for (quint16 g : glyphs) {
      if (g >= count) continue;
      used[g] = true;
      top = std::max<int>(top, g);
    }
    for (const TGlyphText& t : text) {
      if (t.glyph >= count || named[t.glyph]) continue;
      named[t.glyph] = true;
      chars.push_back(t);
    }
  }
};

// The fonts and images content streams draw with, each named by its place
// here (/F0, /Im0): a document's, which its pages' streams name, or a
// form's own, which the document maps to its objects where it writes the
// form.
struct TResources {
  // This set of resources among all the process makes (never 0).
  const quint64 id = NextId();
  std::vector<TDocFont> fonts;
  std::vector<std::shared_ptr<const TImageOut>> images;

  static quint64 NextId() {
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  int FontSlot(const std::shared_ptr<const TFontFace>& face) {
    for (size_t f = 0; f < fonts.size(); ++f) {
      if (fonts[f].face == face) return static_cast<int>(f);
    }
    TDocFont f;
    f.face = face;
    f.used.assign(static_cast<size_t>(face->numGlyphs), false);
    f.named.assign(static_cast<size_t>(face->numGlyphs), false);
    fonts.push_back(std::move(f));
    return static_cast<int>(fonts.size()) - 1;
  }
  int ImageSlot(const std::shared_ptr<const TImageOut>& image) {
    for (size_t k = 0; k < images.size(); ++k) {
      if (images[k] == image) return static_cast<int>(k);
    }
    images.push_back(image);
    return static_cast<int>(images.size()) - 1;
  }
};

// Frames, lines and bars are black: the colour made once.
const QColor& Black();

// The operators of one content stream, a page's own or a form's, from
// items in millimetres from the page's top left corner; and the names of
// the fonts, images and transparencies the stream uses. Texts that follow
// one another share one text object (BT ... ET), closed before anything
// else is drawn; the font and size are set only when they change, as the
// graphics state keeps them from one text object to the next.
class TContent {
 public:
  explicit TContent(TResources& resources) : res_(resources) { data_.reserve(64 * 1024); }

  void Start(double heightPt) {
    height_ = heightPt;
    data_.clear();
    fonts_.clear();
    images_.clear();
    alphas_.clear();
    inText_ = false;
    ResetState();
  }
  // Shows form /Fm`k`. The form starts from the graphics state in force
  // here and leaves it as it was.
  void Form(int k) {
    EndText();
    data_ += "/Fm";
    Int(data_, k);
    data_ += " Do\n";
  }
  // The stream, its text object closed.
  const std::string& Data() {
    EndText();
    return data_;
  }
  const std::vector<int>& Fonts() const { return fonts_; }
  const std::vector<int>& Images() const { return images_; }
  const std::vector<int>& Alphas() const { return alphas_; }

 private:
  double X(double mm) const { return mm * kPtPerMm; }
  double Y(double mm) const { return height_ - mm * kPtPerMm; }

  void ResetState() {
    fill_ = stroke_ = QColor();
    lineWidth_ = -1;
    dashed_ = false;
    alpha_ = 255;
    font_ = -1;
    fontSize_ = -1;
  }

  void BeginText() {
    if (inText_) return;
    data_ += "BT\n";
    inText_ = true;
  }
  // Closes the text object, if one is open, before a path, an image, a
  // form or a change of the state's stack, which a text object may not hold.
  void EndText() {
    if (!inText_) return;
    data_ += "ET\n";
    inText_ = false;
  }

  void Op(const char* op) { data_ += op; }
  void Color(const QColor& c, bool stroke);
  void Alpha(int alpha);
  // A colour to paint with; false when it is fully transparent.
  bool Paint(const QColor& c, bool stroke);
  void Rect(const QRectF& mm);
  void Fill(const QRectF& mm, const QColor& c);
  // A stroked line with the pen the engine draws frames and lines with: at
  // least one device pixel wide, flat ends, Qt's dash pattern of 4 and 2
  // widths when dashed.
  void Stroke(const QPointF& a, const QPointF& b, const TPreparedItem& i, const QColor& c);
  void Frame(const TPreparedItem& i);

  bool Text(const TPreparedItem& i);

  // The bars as rectangles in units of the narrow element across and of
  // the symbol's height up, so each is a few digits; filled at once.
  void Barcode(const TPreparedItem& i);

  // The dark modules as runs of a row, in module units (the rows down from
  // the symbol's top left corner), each run filled as a rectangle of its
  // own ("x y w 1 re f"). The runs are written in a scratch block and copied
  // into the stream once.
  void Qr(const TPreparedItem& i);

  void Image(const TPreparedItem& i);

 public:
  bool Item(const TPreparedItem& i);

 private:
  TResources& res_;
  double height_ = 0;
  std::string data_;
  std::vector<int> fonts_, images_, alphas_;
  QColor fill_, stroke_;
  double lineWidth_ = -1;
  bool dashed_ = false;
  int alpha_ = 255;
  int font_ = -1;  // the font and size in force (Tf); -1: none yet
  double fontSize_ = -1;
  bool inText_ = false;
};

// The transparencies a stream names, as its resources' /ExtGState entries.
void WriteStates(std::string& out, const std::vector<int>& alphas);

// A page's content stream as its object holds it: the dictionary, then the
// compressed bytes (the object's end is the caller's).
void PutPageStream(std::string& out, std::string_view content);

}  // namespace report::pdf
