/*
 * Turns prepared items, in millimetres from the page's top left, into content-stream operators in
 * TContent's buffer, and records which fonts, images and transparencies the stream names. Item
 * dispatches on the item's kind. Colour, alpha, line width, dash, font and size are remembered, so
 * an operator is written only when its value changes, and they are forgotten after each Q. Text
 * draws a layout from the text cache and adds its glyphs to the shared TResources fonts. Barcode
 * and Qr build their rectangles in the per-thread scratch block and append them once. WriteStates
 * and PutPageStream give the document writer a stream's transparencies and its page object.
 */
#include "report/pdf/Content.h"

#include <bit>
#include <cstring>

#include "report/ReportQr.h"
#include "report/pdf/TextCache.h"

namespace report::pdf {

namespace {

// Appends `k` to `list` unless it holds it already.
void Note(std::vector<int>& list, int k) {
  // A linear search that keeps first-use order, so each resource is listed once in the stream's
  // resources however many items use it.
  if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
}

// A text item's blank at its box's left and right (mm).
constexpr double kTextPadMm = 0.4;

// The width a text item's lines are laid out in (pixels).
[[gnu::always_inline]] inline double TextWidth(const TPreparedItem& i) {
  // For example, a 50 mm box gives Px(50) ≈ 2362.2 px, less twice Px(0.4) ≈ 18.9 px, so its lines
  // are laid out in about 2324.4 px.
  return Px(i.rect.width()) - 2 * Px(kTextPadMm);
}

// What decides the layout of a text item (drawn, or laid out ahead, text
// after text).
[[gnu::always_inline]] inline TTextKey TextKeyOf(const TPreparedItem& i) {
  // Bold is bit 0, italic bit 1 and underline bit 2, so bold and underlined gives 5.
  const int style = i.font.bold | i.font.italic << 1 | i.font.underline << 2;
  const int flags = i.align | (i.wrap ? Qt::TextWordWrap : 0);
  // The box's width and height in pixels are part of the key, so the same text in a box of another
  // size is laid out again.
  return TTextKey{i.text, i.font.family, i.font.size, style, flags, TextWidth(i), Px(i.rect.height())};
}

}  // namespace

const QColor& Black() {
  static const QColor black(Qt::black);
  return black;
}

void TContent::Color(const QColor& c, bool stroke) {
  QColor& current = stroke ? stroke_ : fill_;
  // Built from rgb() with the alpha left out: alpha goes through Alpha's graphics state, so two
  // colours differing only in alpha write no second colour operator.
  const QColor opaque = QColor::fromRgb(c.rgb());
  if (current == opaque) return;
  current = opaque;
  // A grey is written with one number and G or g; for example rgb(128,128,128) has redF ≈ 0.50196,
  // which is written "0.502 g".
  if (c.red() == c.green() && c.green() == c.blue()) {
    Num(data_, c.redF());
    data_ += stroke ? " G\n" : " g\n";
  } else {
    Num(data_, c.redF());
    data_ += ' ';
    Num(data_, c.greenF());
    data_ += ' ';
    Num(data_, c.blueF());
    data_ += stroke ? " RG\n" : " rg\n";
  }
}

// Each alpha is named /A<alpha>, an ExtGState entry that WriteStates writes from alphas_. 255 is
// the starting state, so opaque drawing at the start writes nothing.
void TContent::Alpha(int alpha) {
  if (alpha == alpha_) return;
  alpha_ = alpha;
  Note(alphas_, alpha);
  data_ += "/A";
  Int(data_, alpha);
  data_ += " gs\n";
}

bool TContent::Paint(const QColor& c, bool stroke) {
  // An invalid or fully transparent colour draws nothing: callers skip their path when this
  // returns false.
  if (!c.isValid() || c.alpha() == 0) return false;
  Alpha(c.alpha());
  Color(c, stroke);
  return true;
}

void TContent::Rect(const QRectF& mm) {
  // A path may not be built inside a text object. re takes the lower left corner, hence the bottom
  // edge: with a 842 pt page, y 10 mm and height 20 mm, Y(30) = 842 − 85.04 = 756.96.
  EndText();
  (TPieces() << X(mm.x()) << ' ' << Y(mm.y() + mm.height()) << ' ' << mm.width() * kPtPerMm << ' '
             << mm.height() * kPtPerMm << " re\n")
      .AppendTo(data_);
}

void TContent::Fill(const QRectF& mm, const QColor& c) {
  if (!Paint(c, false)) return;
  Rect(mm);
  data_ += "f\n";
}

void TContent::Stroke(const QPointF& a, const QPointF& b, const TPreparedItem& i, const QColor& c) {
  if (!Paint(c, true)) return;
  EndText();
  // Px gives 1200 dpi pixels and at least one is kept; for example a frame width of 0.2 mm is 9.45
  // px, which is 0.567 pt.
  const double width = std::max(Px(i.frameWidth), 1.0) * kPtPerPx;
  if (width != lineWidth_) {
    lineWidth_ = width;
    Num(data_, width);
    data_ += " w\n";
  }
  if (i.dashed != dashed_) {
    dashed_ = i.dashed;
    // With a width of 0.567 pt the pattern is written as "[2.268 1.134] 0 d".
    if (dashed_) {
      data_ += '[';
      Num(data_, 4 * width);
      data_ += ' ';
      Num(data_, 2 * width);
      data_ += "] 0 d\n";
    } else {
      data_ += "[] 0 d\n";
    }
  }
  (TPieces() << X(a.x()) << ' ' << Y(a.y()) << " m " << X(b.x()) << ' ' << Y(b.y()) << " l S\n").AppendTo(data_);
}

void TContent::Frame(const TPreparedItem& i) {
  if (i.fill.isValid()) Fill(i.rect, i.fill);
  // A frame with no sides, or with a width of zero or less, draws only its fill.
  if (i.frame == 0 || i.frameWidth <= 0) return;
  const QRectF& r = i.rect;
  // Each side is stroked on its own, so a frame with only a bottom side is a single line.
  if (i.frame & kFrameLeft) Stroke(r.topLeft(), r.bottomLeft(), i, Black());
  if (i.frame & kFrameTop) Stroke(r.topLeft(), r.topRight(), i, Black());
  if (i.frame & kFrameRight) Stroke(r.topRight(), r.bottomRight(), i, Black());
  if (i.frame & kFrameBottom) Stroke(r.bottomLeft(), r.bottomRight(), i, Black());
}

bool TContent::Text(const TPreparedItem& i) {
  Frame(i);
  if (i.text.isEmpty()) return true;
  const double pad = Px(kTextPadMm);
  const double left = Px(i.rect.x()) + pad, top = Px(i.rect.y());
  const std::shared_ptr<const TTextOut> text = Texts().Get(TextKeyOf(i), i.font);
  // The layout could not be made with the item's font: false goes up through Item to DrawPage,
  // which fails the page.
  if (!text->usable) return false;
  if (text->runs.empty() && text->underlines.empty()) return true;
  if (!i.color.isValid() || i.color.alpha() == 0) return true;
  if (text->clip) {
    EndText();
    // q saves the state and "W n" clips to the text width without painting. The Q below restores
    // the state, so the values remembered here no longer match it until ResetState forgets them.
    data_ += "q\n";
    Rect(QRectF(i.rect.x() + kTextPadMm, i.rect.y(), TextWidth(i) * 25.4 / kDpi, i.rect.height()));
    data_ += "W n\n";
  }
  Paint(i.color, false);
  BeginText();
  // markedIn holds the id of the resources whose fonts already know this layout's glyphs. A stale
  // read only makes Show run again, and Show is harmless when repeated: used is set again and
  // named skips glyphs it already has.
  const bool marked = text->markedIn.load(std::memory_order_relaxed) == res_.id;
  int mode = 0;
  for (const TGlyphRunOut& run : text->runs) {
    const int slot = res_.FontSlot(run.face);
    Note(fonts_, slot);
    // Marks the glyphs for the subset and its widths, and keeps their text for the ToUnicode map.
    if (!marked) res_.fonts[static_cast<size_t>(slot)].Show(run.distinct, run.chars);
    // Tf is written only on a change: the font and size outlast the text object, so the next text
    // may need none.
    if (slot != font_ || run.size != fontSize_) {
      font_ = slot;
      fontSize_ = run.size;
      data_ += "/F";
      Int(data_, slot);
      data_ += ' ';
      Num(data_, run.size);
      data_ += " Tf\n";
    }
    // Fake bold is render mode 2 (fill, then stroke) with a stroke of size/30 in the text colour,
    // for example 0.333 at size 10. lineWidth_ becomes −1, so the next Stroke writes its own width
    // again.
    const int wantMode = run.fakeBold ? 2 : 0;
    if (wantMode != mode) {
      mode = wantMode;
      if (mode == 2) {
        Paint(i.color, true);
        Num(data_, run.size / 30);
        data_ += " w 2 Tr\n";
        lineWidth_ = -1;
      } else {
        data_ += "0 Tr\n";
      }
    }
    for (const TGlyphRunOut::TLine& line : run.lines) {
      TPieces tm;
      // Fake italic shears the text matrix by 0.2, which slants the glyphs to the right.
      if (run.fakeItalic) tm << "1 0 0.2 1 ";
      else tm << "1 0 0 1 ";
      (tm << (left + line.origin.x()) * kPtPerPx << ' ' << height_ - (top + line.origin.y()) * kPtPerPx << " Tm ")
          .AppendTo(data_);
      data_ += line.show;
    }
  }
  // The mode starts at 0 for each call, so stroked text must not leak into the next text in the
  // same text object.
  if (mode != 0) data_ += "0 Tr\n";
  if (!marked) text->markedIn.store(res_.id, std::memory_order_relaxed);
  // Underlines are pixel rectangles in the box, converted to mm and filled; Fill closes the text
  // object first.
  for (const QRectF& u : text->underlines) {
    Fill(QRectF((left + u.x()) * 25.4 / kDpi, (top + u.y()) * 25.4 / kDpi, u.width() * 25.4 / kDpi,
                u.height() * 25.4 / kDpi),
         i.color);
  }
  if (text->clip) {
    EndText();
    data_ += "Q\n";
    ResetState();
  }
  return true;
}

void TContent::Barcode(const TPreparedItem& item) {
  const TPreparedExtras& i = item.Extras();
  const QRectF& rect = item.rect;
  if (i.bars.empty() || i.narrow <= 0 || rect.height() <= 0) return;
  Paint(Black(), false);
  EndText();
  data_ += "q ";
  // cm makes one unit the narrow element across and the symbol's height up, with the origin at the
  // bottom left. FineNum keeps six decimals because every bar's coordinates are multiplied by
  // these.
  FineNum(data_, i.narrow * kPtPerMm);
  data_ += " 0 0 ";
  FineNum(data_, rect.height() * kPtPerMm);
  data_ += ' ';
  FineNum(data_, X(rect.x()));
  data_ += ' ';
  FineNum(data_, Y(rect.y() + rect.height()));
  data_ += " cm\n";
  // The bars ("x 0 w 1 re"), written in a scratch block and appended once.
  char* const start = Scratch(i.bars.size() * 64 + 16);
  char* p = start;
  double x = 0;
  for (size_t k = 0; k < i.bars.size(); ++k) {
    // A set flag makes the element ratio times the narrow width. Even indices are filled, and odd
    // ones only move x; with ratio 3, {0,1,0} gives bars at 0 and at 4, each 1 wide.
    const double w = i.bars[k] ? i.ratio : 1;
    if (k % 2 == 0) {
      p = NumAt(p, x);
      std::memcpy(p, " 0 ", 3);
      p = NumAt(p + 3, w);
      std::memcpy(p, " 1 re\n", 6);
      p += 6;
    }
    x += w;
  }
  data_.append(start, static_cast<size_t>(p - start));
  // A single f fills every rectangle at once, and Q restores the matrix.
  data_ += "f Q\n";
}

void TContent::Qr(const TPreparedItem& item) {
  const TPreparedExtras& i = item.Extras();
  // With 25 modules and a quiet zone of 4, 33 modules share the width: 30 mm gives about 0.909 mm,
  // or 2.577 pt, a module.
  const int modules = i.qr.size + 2 * i.quietZone;
  if (modules <= 0) return;
  const QRectF& r = item.rect;
  // The white covers the quiet zone too, so the symbol reads on any background.
  Fill(r, Qt::white);
  const double m = r.width() / modules * kPtPerMm;
  const int size = i.qr.size;
  const unsigned char* dark = i.qr.dark.data();
  // A run takes at most "xxx yyy www 1 re f\n"; a row holds at most
  // (size + 1) / 2 runs.
  char* const start = Scratch(static_cast<size_t>(size) * static_cast<size_t>((size + 1) / 2 + 1) * 24 + 16);
  char* p = start;
  const size_t total = static_cast<size_t>(size) * static_cast<size_t>(size);
  const int words = (size + 63) / 64;
  for (int y = 0; y < size; ++y) {
    // The row as bits, 16 modules at a time; bits past its end cleared.
    uint64_t bits[3] = {};
    for (int x = 0; x < size; x += 16) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
      bits[x >> 6] |= SixteenModules<0>(dark, at, total) << (x & 63);
    }
    // For size 25 the mask is (1 << 25) − 1, which keeps bits 0 to 24.
    if (size & 63) bits[words - 1] &= (uint64_t{1} << (size & 63)) - 1;
    // "x y w 1 re f", written at once.
    const auto run = [&p, y](int x, int end) {
      p = SmallInt(p, x, true);
      p = SmallInt(p, y, true);
      p = SmallInt(p, end - x, false);
      std::memcpy(p, " 1 re f\n", 8);
      p += 8;
    };
    if (size < 64) {
      // The boletos' codes: a row in one word, its runs taken off it one
      // by one. Adding a run's lowest bit clears the run and carries into
      // the module after it, which the row always has.
      for (uint64_t b = bits[0]; b != 0;) {
        // For example, b = 0b110110: low = 0b10, carried = 0b111000, which gives the run 1 to 3,
        // and b becomes 0b110000, which gives the run 4 to 6.
        const uint64_t low = b & (0 - b);
        const uint64_t carried = b + low;
        run(std::countr_zero(low), std::countr_zero(carried));
        b &= carried;
      }
      continue;
    }
    // Wider rows alternate two searches: the next dark module starts a run and the next light one
    // (or size) ends it.
    for (int x = NextQrModule(bits, words, 0, true, size); x < size;) {
      const int end = NextQrModule(bits, words, x, false, size);
      run(x, end);
      x = NextQrModule(bits, words, end, true, size);
    }
  }
  // A symbol with no dark module leaves only the white fill.
  if (p == start) return;
  Paint(Black(), false);
  EndText();
  data_ += "q ";
  FineNum(data_, m);
  data_ += " 0 0 ";
  // The negative y scale makes rows go down from the top; the origin is moved inside the quiet
  // zone at the symbol's top left.
  FineNum(data_, -m);
  data_ += ' ';
  FineNum(data_, X(r.x()) + i.quietZone * m);
  data_ += ' ';
  FineNum(data_, Y(r.y()) - i.quietZone * m);
  data_ += " cm\n";
  data_.append(start, static_cast<size_t>(p - start));
  data_ += "Q\n";
}

void TContent::Image(const TPreparedItem& i) {
  const QImage& image = i.Extras().image;
  if (image.isNull()) return;
  QRectF target = i.rect;
  // For example, a 200×100 image in a 40×40 mm box becomes 40×20 mm, moved down 10 mm so it is
  // centred.
  if (i.keepAspect && image.width() > 0 && image.height() > 0) {
    const QSizeF size = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    target = QRectF(target.x() + (target.width() - size.width()) / 2,
                    target.y() + (target.height() - size.height()) / 2, size.width(), size.height());
  }
  const int slot = res_.ImageSlot(ImageOf(image));
  Note(images_, slot);
  // Resets any constant alpha left by earlier items, so the image is not faded by it.
  Alpha(255);
  EndText();
  // The matrix maps the unit square that Do paints onto the target rectangle.
  data_ += "q ";
  Num(data_, target.width() * kPtPerMm);
  data_ += " 0 0 ";
  Num(data_, target.height() * kPtPerMm);
  data_ += ' ';
  Num(data_, X(target.x()));
  data_ += ' ';
  Num(data_, Y(target.y() + target.height()));
  data_ += " cm /Im";
  Int(data_, slot);
  data_ += " Do Q\n";
}

// Only text can fail; every other kind returns true.
bool TContent::Item(const TPreparedItem& i) {
  switch (i.kind) {
    case TObjectKind::Text:
      return Text(i);
    case TObjectKind::Rect:
      Frame(i);
      break;
    case TObjectKind::Line:
      Stroke(i.line.p1(), i.line.p2(), i, i.color);
      break;
    case TObjectKind::Image:
      Image(i);
      break;
    case TObjectKind::Barcode:
      Barcode(i);
      break;
    case TObjectKind::QrCode:
      Qr(i);
      break;
  }
  return true;
}

void WriteStates(std::string& out, const std::vector<int>& alphas) {
  if (alphas.empty()) return;
  out += " /ExtGState <<";
  // ca is the fill alpha and CA the stroke alpha, both a/255: for example 128 gives 0.502.
  for (int a : alphas) {
    out += " /A";
    Int(out, a);
    out += " << /ca ";
    Num(out, a / 255.0);
    out += " /CA ";
    Num(out, a / 255.0);
    out += " >>";
  }
  out += " >>";
}

void PutPageStream(std::string& out, std::string_view content) {
  // The view lasts only until this thread's next compression, so it is appended at once. Length is
  // the compressed size.
  const std::string_view packed = DeflateView(content);
  out += "<< /Length ";
  Int(out, static_cast<long long>(packed.size()));
  out += " /Filter /FlateDecode >>\nstream\n";
  out += packed;
}

}  // namespace report::pdf
