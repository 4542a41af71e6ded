#include "report/PdfWriter.h"

#include <libdeflate.h>
#include <malloc.h>

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QRawFont>
#include <QTextLayout>
#include <QTimeZone>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <forward_list>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/ReportQr.h"
#include "report/SideThreads.h"

namespace report {
namespace {

// The resolution the text is laid out at, as Qt's PDF output lays it out,
// and the size of its unit in points.
constexpr double kDpi = 1200;
constexpr double kPtPerPx = 72.0 / kDpi;
constexpr double kPtPerMm = 72.0 / 25.4;

double Px(double mm) { return mm * kDpi / 25.4; }

// ---- bytes ------------------------------------------------------------------

quint16 U16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return static_cast<quint16>(p[0] << 8 | p[1]);
}
qint16 I16(const QByteArray& b, qsizetype at) { return static_cast<qint16>(U16(b, at)); }
quint32 U32(const QByteArray& b, qsizetype at) { return static_cast<quint32>(U16(b, at)) << 16 | U16(b, at + 2); }

void Put16(std::string& s, quint32 v) {
  s += static_cast<char>(v >> 8 & 0xff);
  s += static_cast<char>(v & 0xff);
}
void Put32(std::string& s, quint32 v) {
  Put16(s, v >> 16);
  Put16(s, v & 0xffff);
}
void Set16(std::string& s, size_t at, quint32 v) {
  s[at] = static_cast<char>(v >> 8 & 0xff);
  s[at + 1] = static_cast<char>(v & 0xff);
}
void Set32(std::string& s, size_t at, quint32 v) {
  Set16(s, at, v >> 16);
  Set16(s, at + 2, v & 0xffff);
}

// The decimal digits of `v`, written at the end of `s`.
void Digits(std::string& s, unsigned long long v) {
  char buf[20];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  s.append(p, static_cast<size_t>(buf + sizeof buf - p));
}

// The numbers 0 to 999 as text (a QR code's module counts, the whole part
// of most numbers on a page), each in four bytes: its digits, a space, and
// what may follow; and the thousandths 1 to 999 as a point and their digits
// without trailing zeros. Written by copying four bytes and moving on by
// the digits (and the space where it is wanted).
struct TSmallNumbers {
  char text[1000][4];
  unsigned char digits[1000];
  char fraction[1000][4];
  unsigned char fractionLength[1000];
  TSmallNumbers() {
    for (int v = 0; v < 1000; ++v) {
      char* p = text[v];
      if (v >= 100) *p++ = static_cast<char>('0' + v / 100);
      if (v >= 10) *p++ = static_cast<char>('0' + v / 10 % 10);
      *p++ = static_cast<char>('0' + v % 10);
      digits[v] = static_cast<unsigned char>(p - text[v]);
      while (p < text[v] + 4) *p++ = ' ';
      char* f = fraction[v];
      *f++ = '.';
      *f++ = static_cast<char>('0' + v / 100);
      *f++ = static_cast<char>('0' + v / 10 % 10);
      *f++ = static_cast<char>('0' + v % 10);
      int length = 4;
      while (length > 1 && fraction[v][length - 1] == '0') --length;
      fractionLength[v] = static_cast<unsigned char>(v == 0 ? 0 : length);
    }
  }
};
const TSmallNumbers kSmallNumbers;

// A number as PDF writes it: at most three decimals, no trailing zeros.
// Rounded half away from zero, as llround does. Written at `p` (at most 25
// bytes, of which 4 may be written past the end); returns the end.
char* NumAt(char* p, double v) {
  const bool negative = v < 0;
  const auto m = static_cast<unsigned long long>((negative ? -v : v) * 1000 + 0.5);
  if (negative && m != 0) *p++ = '-';
  const unsigned long long whole = m / 1000;
  if (whole < 1000) {
    // Most numbers of a page.
    std::memcpy(p, kSmallNumbers.text[whole], 4);
    p += kSmallNumbers.digits[whole];
  } else {
    char buf[24];
    char* const end = buf + sizeof buf;
    char* q = end;
    for (unsigned long long w = whole; w != 0; w /= 10) *--q = static_cast<char>('0' + w % 10);
    std::memcpy(p, q, static_cast<size_t>(end - q));
    p += end - q;
  }
  const auto frac = static_cast<size_t>(m % 1000);
  std::memcpy(p, kSmallNumbers.fraction[frac], 4);
  return p + kSmallNumbers.fractionLength[frac];
}
// The same at the end of `s`: a page holds thousands of them, each written
// in a small buffer and appended once.
void Num(std::string& s, double v) {
  char buf[32];
  s.append(buf, static_cast<size_t>(NumAt(buf, v) - buf));
}
// The same with six decimals, for scales that multiply: the exact value
// rounded to millionths, always six of them, "-" on any negative number
// (so "-0.000000" too). Written from the whole count of millionths when that
// count is known to be the exact value's rounding: fma gives the rounding's
// error exactly rounded, and an error well inside half a millionth leaves no
// other candidate. Ties, and numbers too large to count in a double, go to
// to_chars.
void FineNum(std::string& s, double v) {
  char buf[32];
  const double a = std::fabs(v);
  if (a < 1e9) {
    const double count = std::nearbyint(a * 1e6);
    if (std::fabs(std::fma(a, 1e6, -count)) < 0.4999) {
      auto m = static_cast<unsigned long long>(count);
      char* p = buf + sizeof buf;
      for (int k = 0; k < 6; ++k, m /= 10) *--p = static_cast<char>('0' + m % 10);
      *--p = '.';
      do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
      } while (m != 0);
      if (std::signbit(v)) *--p = '-';
      s.append(p, static_cast<size_t>(buf + sizeof buf - p));
      return;
    }
  }
  // The longest double in this form takes 309 digits, the point and six
  // decimals: a number too long for the small buffer is written whole.
  char whole[330];
  const auto r = std::to_chars(whole, whole + sizeof whole, v, std::chars_format::fixed, 6);
  s.append(whole, r.ptr);
}
// The numbers and operators of one operation of a content stream, written
// in a small buffer and appended at once: appending them one by one is a
// call each. Holds at most eight numbers (NumAt writes at most 29 bytes)
// and 64 bytes of operators.
class TPieces {
 public:
  TPieces& operator<<(double v) {
    p_ = NumAt(p_, v);
    return *this;
  }
  template <size_t N>
  TPieces& operator<<(const char (&text)[N]) {
    static_assert(N - 1 <= 16, "an operator, not a text");
    std::memcpy(p_, text, N - 1);
    p_ += N - 1;
    return *this;
  }
  TPieces& operator<<(char c) {
    *p_++ = c;
    return *this;
  }
  void AppendTo(std::string& s) const { s.append(buf_, static_cast<size_t>(p_ - buf_)); }

 private:
  char buf_[8 * 32 + 64];
  char* p_ = buf_;
};
void Int(std::string& s, long long v) {
  if (v < 0) {
    s += '-';
    Digits(s, 0 - static_cast<unsigned long long>(v));
  } else {
    Digits(s, static_cast<unsigned long long>(v));
  }
}
// Writes v (0 to 999) at `p`, and a space after it when `space`; four bytes
// at `p` must be free. Returns the end.
char* SmallInt(char* p, int v, bool space) {
  std::memcpy(p, kSmallNumbers.text[v], 4);
  return p + kSmallNumbers.digits[v] + (space ? 1 : 0);
}

// The first x >= from where bit x of a row of QR modules (`words` words of
// 64 bits, bit x dark) is `dark`; `limit` when none is before it.
[[gnu::always_inline]] inline int NextQrModule(const uint64_t* bits, int words, int from, bool dark, int limit) {
  int i = from >> 6;
  if (i >= words) return limit;
  uint64_t w = (dark ? bits[i] : ~bits[i]) & (~uint64_t{0} << (from & 63));
  while (w == 0) {
    if (++i >= words) return limit;
    w = dark ? bits[i] : ~bits[i];
  }
  return std::min(limit, i * 64 + std::countr_zero(w));
}

void Hex4(std::string& s, quint32 v) {
  static const char kHex[] = "0123456789ABCDEF";
  const char digits[4] = {kHex[v >> 12 & 0xf], kHex[v >> 8 & 0xf], kHex[v >> 4 & 0xf], kHex[v & 0xf]};
  s.append(digits, 4);
}

// A stream's bytes compressed as FlateDecode reads them (a zlib stream), by
// libdeflate at its fastest level, which is faster than zlib's. One
// compressor per thread, kept: setting one up takes memory the C library
// would otherwise hand back and take again for every stream. So is the
// buffer it compresses into: a page's stream is compressed there and copied
// straight into the document, without a block of the bound's size (which the
// C library would clear and, being large, take apart from the small blocks)
// for every page.
class TDeflater {
 public:
  TDeflater() : c_(libdeflate_alloc_compressor(1)) {
    if (!c_) throw TReportError(QStringLiteral("Não foi possível gerar o PDF."));
  }
  ~TDeflater() { libdeflate_free_compressor(c_); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // The compressed bytes, valid until the next call on this thread.
  std::string_view Pack(const char* data, size_t size) {
    const size_t bound = libdeflate_zlib_compress_bound(c_, size);
    if (bound > capacity_) {
      // The size set once the memory is had: after a failure the buffer
      // still is what capacity_ says.
      const size_t capacity = std::max(bound, 2 * capacity_);
      buffer_.reset(new char[capacity]);
      capacity_ = capacity;
    }
    const size_t n = libdeflate_zlib_compress(c_, data, size, buffer_.get(), capacity_);
    if (n == 0) throw TReportError(QStringLiteral("Não foi possível gerar o PDF."));
    return {buffer_.get(), n};
  }

 private:
  libdeflate_compressor* c_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
};

// The compressed bytes of `data`, valid until the next call on this thread.
std::string_view DeflateView(std::string_view data) {
  thread_local TDeflater deflater;
  return deflater.Pack(data.data(), data.size());
}

std::string Deflate(const char* data, size_t size) { return std::string(DeflateView({data, size})); }

// ---- fonts --------------------------------------------------------------------

// What the writer needs of a TrueType font file, read once per process: its
// tables as raw bytes (never interpreted or hinted) and the few figures of
// the font descriptor.
struct TFontFace {
  bool usable = false;
  QByteArray head, hhea, maxp, hmtx, glyf, cvt, fpgm, prep;
  std::vector<quint32> loca;  // numGlyphs + 1 offsets into glyf
  int numGlyphs = 0;
  int numHMetrics = 0;
  int unitsPerEm = 1000;
  std::string psName;
  int bbox[4] = {0, 0, 0, 0};
  int ascent = 0, descent = 0, capHeight = 0;
  double italicAngle = 0;
  bool boldFile = false, italicFile = false;

  int Advance(int gid) const {
    if (numHMetrics <= 0) return 0;
    return U16(hmtx, 4 * std::min(gid, numHMetrics - 1));
  }
  // Each glyph's advance over the units per em, worked out once.
  std::vector<double> advanceEm;
  double AdvanceEm(quint16 gid) const {
    return gid < advanceEm.size() ? advanceEm[gid] : Advance(gid) / static_cast<double>(unitsPerEm);
  }
  int Lsb(int gid) const {
    if (gid < numHMetrics) return I16(hmtx, 4 * gid + 2);
    return I16(hmtx, 4 * numHMetrics + 2 * (gid - numHMetrics));
  }
  // The glyphs a composite glyph is made of.
  void Components(int gid, std::vector<int>& out) const {
    if (gid + 1 >= static_cast<int>(loca.size())) return;
    const qsizetype start = loca[static_cast<size_t>(gid)];
    const qsizetype end = loca[static_cast<size_t>(gid) + 1];
    if (end - start < 10 || I16(glyf, start) >= 0) return;
    qsizetype at = start + 10;
    for (;;) {
      if (at + 4 > end) return;
      const quint16 flags = U16(glyf, at);
      out.push_back(U16(glyf, at + 2));
      at += 4 + ((flags & 0x0001) ? 4 : 2);
      if (flags & 0x0008) at += 2;
      else if (flags & 0x0040) at += 4;
      else if (flags & 0x0080) at += 8;
      if (!(flags & 0x0020)) return;
    }
  }
};

std::string PostScriptName(const QByteArray& name, const QRawFont& raw) {
  const quint16 count = U16(name, 2);
  const quint16 strings = U16(name, 4);
  std::string mac, win;
  for (int i = 0; i < count; ++i) {
    const qsizetype rec = 6 + 12 * i;
    if (U16(name, rec + 6) != 6) continue;
    const quint16 platform = U16(name, rec);
    const quint16 length = U16(name, rec + 8);
    const qsizetype at = strings + U16(name, rec + 10);
    if (at + length > name.size()) continue;
    if (platform == 1 && mac.empty()) mac.assign(name.constData() + at, length);
    if (platform == 3 && win.empty()) {
      for (int k = 0; k + 1 < length; k += 2) win += static_cast<char>(U16(name, at + k) & 0x7f);
    }
  }
  std::string ps = !mac.empty() ? mac : win;
  if (ps.empty()) ps = (raw.familyName() + raw.styleName()).toStdString();
  // Only the characters a PDF name may hold without escapes.
  std::string clean;
  for (char c : ps) {
    if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) clean += c;
  }
  return clean.empty() ? std::string("Font") : clean;
}

std::shared_ptr<const TFontFace> ReadFace(const QRawFont& raw) {
  auto f = std::make_shared<TFontFace>();
  f->head = raw.fontTable("head");
  f->hhea = raw.fontTable("hhea");
  f->maxp = raw.fontTable("maxp");
  f->hmtx = raw.fontTable("hmtx");
  f->glyf = raw.fontTable("glyf");
  const QByteArray loca = raw.fontTable("loca");
  if (f->head.size() < 54 || f->hhea.size() < 36 || f->maxp.size() < 6 || f->glyf.isEmpty() || loca.isEmpty()) {
    return f;  // not a TrueType outline font
  }
  f->cvt = raw.fontTable("cvt ");
  f->fpgm = raw.fontTable("fpgm");
  f->prep = raw.fontTable("prep");
  f->numGlyphs = U16(f->maxp, 4);
  f->numHMetrics = U16(f->hhea, 34);
  f->unitsPerEm = std::max<int>(16, U16(f->head, 18));
  const bool longLoca = I16(f->head, 50) == 1;
  if ((longLoca ? 4 : 2) * (f->numGlyphs + 1) > loca.size() || f->numHMetrics < 1 ||
      4 * f->numHMetrics > f->hmtx.size()) {
    return f;
  }
  f->loca.resize(static_cast<size_t>(f->numGlyphs) + 1);
  for (int i = 0; i <= f->numGlyphs; ++i) {
    quint32 off = longLoca ? U32(loca, 4 * i) : static_cast<quint32>(U16(loca, 2 * i)) * 2;
    f->loca[static_cast<size_t>(i)] = std::min<quint32>(off, static_cast<quint32>(f->glyf.size()));
  }
  const double scale = 1000.0 / f->unitsPerEm;
  for (int i = 0; i < 4; ++i) f->bbox[i] = static_cast<int>(std::lround(I16(f->head, 36 + 2 * i) * scale));
  f->ascent = static_cast<int>(std::lround(I16(f->hhea, 4) * scale));
  f->descent = static_cast<int>(std::lround(I16(f->hhea, 6) * scale));
  f->capHeight = f->ascent;
  const QByteArray os2 = raw.fontTable("OS/2");
  if (os2.size() >= 90 && U16(os2, 0) >= 2) f->capHeight = static_cast<int>(std::lround(I16(os2, 88) * scale));
  f->boldFile = (os2.size() >= 6 && U16(os2, 4) >= 600) || (U16(f->head, 44) & 1);
  const QByteArray post = raw.fontTable("post");
  if (post.size() >= 8) f->italicAngle = static_cast<qint32>(U32(post, 4)) / 65536.0;
  f->italicFile = (U16(f->head, 44) & 2) || f->italicAngle != 0;
  f->psName = PostScriptName(raw.fontTable("name"), raw);
  f->advanceEm.resize(static_cast<size_t>(f->numGlyphs));
  for (int g = 0; g < f->numGlyphs; ++g) {
    f->advanceEm[static_cast<size_t>(g)] = f->Advance(g) / static_cast<double>(f->unitsPerEm);
  }
  f->usable = true;
  return f;
}

// The faces read so far, by family, style and weight, so every size of a
// face shares one reading of its tables. The QRawFont itself is not kept: it
// holds a font engine of the thread that laid the text out.
class TFaceCache {
 public:
  std::shared_ptr<const TFontFace> Get(const QRawFont& raw) {
    const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
                        QString::number(raw.weight()) + QLatin1Char('\n') + QString::number(raw.style());
    std::lock_guard lock(mutex_);
    std::shared_ptr<const TFontFace>& face = byFace_[key];
    if (!face) face = ReadFace(raw);
    return face;
  }

 private:
  std::mutex mutex_;
  QHash<QString, std::shared_ptr<const TFontFace>> byFace_;
};

TFaceCache& Faces() {
  static TFaceCache cache;
  return cache;
}

// A TrueType file holding the glyphs `used` (and the glyphs they are made
// of) at their own glyph ids; every other glyph is empty. The hinting
// programs stay, so a reader hints the subset as it would the whole font.
// `top` is the highest glyph `used` holds (-1 for none): a face has
// thousands of glyphs, a document shows a few of the first hundreds, and
// the bits are read one by one.
std::string SubsetFont(const TFontFace& f, std::vector<bool> used, int top) {
  used.resize(static_cast<size_t>(f.numGlyphs), false);
  if (!used.empty()) used[0] = true;  // .notdef
  std::vector<int> pending;
  const int shown = std::min(top + 1, f.numGlyphs);
  for (int g = 0; g < shown; ++g) {
    if (used[static_cast<size_t>(g)]) pending.push_back(g);
  }
  while (!pending.empty()) {
    const int g = pending.back();
    pending.pop_back();
    std::vector<int> parts;
    f.Components(g, parts);
    for (int c : parts) {
      if (c < f.numGlyphs && !used[static_cast<size_t>(c)]) {
        used[static_cast<size_t>(c)] = true;
        pending.push_back(c);
        top = std::max(top, c);
      }
    }
  }
  // Up to the highest glyph held, the components included.
  const int count = std::max(1, top + 1);

  // Every glyph up to the highest has its offset and metrics, written in
  // place; the outlines of the glyphs held, each at a multiple of four.
  const auto glyphs = static_cast<size_t>(count);
  std::string glyf, loca(4 * (glyphs + 1), '\0'), hmtx(4 * glyphs, '\0');
  for (size_t g = 0; g < glyphs; ++g) {
    Set32(loca, 4 * g, static_cast<quint32>(glyf.size()));
    if (used[g]) {
      const quint32 start = f.loca[g];
      const quint32 end = std::max(start, f.loca[g + 1]);
      glyf.append(f.glyf.constData() + start, end - start);
      glyf.resize((glyf.size() + 3) & ~size_t{3}, '\0');
    }
    Set16(hmtx, 4 * g, static_cast<quint32>(f.Advance(static_cast<int>(g))));
    Set16(hmtx, 4 * g + 2, static_cast<quint16>(f.Lsb(static_cast<int>(g))));
  }
  Set32(loca, 4 * glyphs, static_cast<quint32>(glyf.size()));

  std::string head(f.head.constData(), 54);
  std::fill(head.begin() + 8, head.begin() + 12, '\0');  // checkSumAdjustment, set below
  Set16(head, 50, 1);                                     // long loca offsets
  std::string hhea(f.hhea.constData(), 36);
  Set16(hhea, 34, static_cast<quint32>(count));
  std::string maxp(f.maxp.constData(), static_cast<size_t>(f.maxp.size()));
  Set16(maxp, 4, static_cast<quint32>(count));

  struct Table {
    const char* tag;
    std::string data;
  };
  std::vector<Table> tables;
  auto add = [&tables](const char* tag, std::string data) {
    if (!data.empty()) tables.push_back({tag, std::move(data)});
  };
  // In the order of their tags, as the table directory wants them.
  add("cvt ", f.cvt.toStdString());
  add("fpgm", f.fpgm.toStdString());
  add("glyf", std::move(glyf));
  add("head", std::move(head));
  add("hhea", std::move(hhea));
  add("hmtx", std::move(hmtx));
  add("loca", std::move(loca));
  add("maxp", std::move(maxp));
  add("prep", f.prep.toStdString());

  const auto n = static_cast<quint32>(tables.size());
  quint32 pow2 = 1, log2 = 0;
  while (pow2 * 2 <= n) {
    pow2 *= 2;
    ++log2;
  }
  // The sum of the big-endian 32-bit words, the last one padded with zeros.
  auto checksum = [](const std::string& d) {
    quint32 sum = 0;
    const size_t whole = d.size() & ~size_t{3};
    for (size_t i = 0; i < whole; i += 4) sum += qFromBigEndian<quint32>(d.data() + i);
    if (whole < d.size()) {
      quint32 v = 0;
      for (size_t k = 0; k < 4; ++k) v = v << 8 | (whole + k < d.size() ? static_cast<unsigned char>(d[whole + k]) : 0);
      sum += v;
    }
    return sum;
  };
  std::string out;
  Put32(out, 0x00010000);
  Put16(out, n);
  Put16(out, pow2 * 16);
  Put16(out, log2);
  Put16(out, n * 16 - pow2 * 16);
  quint32 offset = 12 + 16 * n;
  size_t headAt = 0;
  for (const Table& t : tables) {
    out.append(t.tag, 4);
    Put32(out, checksum(t.data));
    Put32(out, offset);
    Put32(out, static_cast<quint32>(t.data.size()));
    if (std::string(t.tag, 4) == "head") headAt = offset;
    offset += (static_cast<quint32>(t.data.size()) + 3) & ~3u;
  }
  for (const Table& t : tables) {
    out += t.data;
    while (out.size() % 4) out += '\0';
  }
  const quint32 adjust = 0xB1B0AFBAu - checksum(out);
  Set16(out, headAt + 8, adjust >> 16);
  Set16(out, headAt + 10, adjust & 0xffff);
  return out;
}

// A subset as its compressed font file, kept for the life of the process
// (the most recent few): the documents of a run often use the very same
// glyphs of a face (a template's captions in bold), and compressing the font
// file is the largest single cost of a one-page document.
struct TPackedFont {
  std::shared_ptr<const TFontFace> face;
  size_t hash = 0;  // of `used`, compared first
  std::vector<bool> used;
  int top = -1;  // the highest glyph `used` holds
  std::string data;
  size_t length = 0;

  // Whether these are the glyphs `other`, whose highest is `otherTop`: the
  // bits past the highest are all clear, so only those up to it are
  // compared (one by one: a face has thousands).
  bool Holds(const std::vector<bool>& other, int otherTop) const {
    if (top != otherTop || used.size() != other.size()) return false;
    const auto end = used.begin() + (top + 1);
    return std::equal(used.begin(), end, other.begin());
  }
};

// The compressed subset of `face` with the glyphs `used`, `top` the highest
// of them (-1 for none).
std::shared_ptr<const TPackedFont> PackedSubset(const std::shared_ptr<const TFontFace>& face,
                                                const std::vector<bool>& used, int top) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const TPackedFont>> cache;
  const size_t hash = std::hash<std::vector<bool>>()(used);
  {
    std::lock_guard lock(mutex);
    for (const auto& c : cache) {
      if (c->hash == hash && c->face == face && c->Holds(used, top)) return c;
    }
  }
  auto packed = std::make_shared<TPackedFont>();
  packed->face = face;
  packed->hash = hash;
  packed->used = used;
  packed->top = top;
  const std::string file = SubsetFont(*face, used, top);
  packed->length = file.size();
  packed->data = Deflate(file.data(), file.size());
  std::lock_guard lock(mutex);
  if (cache.size() >= 64) cache.erase(cache.begin());
  cache.push_back(packed);
  return packed;
}

// A font's ToUnicode map compressed, kept for the life of the process (the
// most recent few): the documents of a run show the same characters of a
// face again (a template's captions in bold), and compressing even a short
// stream costs the compressor's set-up, more than the rest of the font.
std::shared_ptr<const std::string> PackedMap(std::string cmap) {
  struct TKept {
    size_t hash;
    std::string cmap;
    std::shared_ptr<const std::string> packed;
  };
  static std::mutex mutex;
  static std::vector<TKept> cache;
  const size_t hash = std::hash<std::string>()(cmap);
  {
    std::lock_guard lock(mutex);
    for (const TKept& k : cache) {
      if (k.hash == hash && k.cmap == cmap) return k.packed;
    }
  }
  auto packed = std::make_shared<const std::string>(DeflateView(cmap));
  std::lock_guard lock(mutex);
  if (cache.size() >= 64) cache.erase(cache.begin());
  cache.push_back({hash, std::move(cmap), packed});
  return packed;
}

// ---- text layout --------------------------------------------------------------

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

// A scratch block of at least `size` bytes for this thread, kept from one
// call to the next (its bytes are not kept).
char* Scratch(size_t size) {
  thread_local std::unique_ptr<char[]> block;
  thread_local size_t capacity = 0;
  if (size > capacity) {
    capacity = std::max(size, 2 * capacity);
    block.reset(new char[capacity]);
  }
  return block.get();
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

// Runs of texts drawn once (TTextCache), given back when the thread lays
// out its next such text, so that their lines, TJ arrays and glyph lists are
// written again into the blocks they hold instead of new ones.
std::vector<TGlyphRunOut>& SpareRuns() {
  thread_local std::vector<TGlyphRunOut> spare;
  return spare;
}

// A run added at the end of `out`: a spare one when there is one (its
// contents are stale; whoever takes it sets every member).
TGlyphRunOut& NewRun(TTextOut& out) {
  std::vector<TGlyphRunOut>& spare = SpareRuns();
  if (spare.empty()) return out.runs.emplace_back();
  out.runs.push_back(std::move(spare.back()));
  spare.pop_back();
  return out.runs.back();
}

// `out` emptied to be laid out again, its runs given to SpareRuns.
void Empty(TTextOut& out) {
  out.usable = true;
  out.clip = false;
  out.markedIn.store(0, std::memory_order_relaxed);
  out.underlines.clear();
  std::vector<TGlyphRunOut>& spare = SpareRuns();
  for (TGlyphRunOut& r : out.runs) spare.push_back(std::move(r));
  out.runs.clear();
}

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
size_t HashUnits(QStringView s, size_t h) {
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

// The text as QPainter::drawText lays it out: cut at the first variant
// separator, tabs and carriage returns as blanks, new lines as line
// separators.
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

// Where a line starts across its box, by the horizontal alignment.
double LineX(int flags, double boxWidth, double advance) {
  if (flags & Qt::AlignRight) return boxWidth - advance;
  if (flags & Qt::AlignHCenter) return (boxWidth - advance) / 2;
  return 0;
}

// Places the lines, `width` by `height` pixels, in the box by the vertical
// and horizontal alignment; notes whether they go beyond the box. Returns
// the vertical offset.
double Place(TTextOut& out, const TTextKey& key, double width, double height) {
  double yoff = 0;
  if (key.flags & Qt::AlignBottom) yoff = key.height - height;
  else if (key.flags & Qt::AlignVCenter) yoff = (key.height - height) / 2;
  const double xoff = LineX(key.flags, key.width, width);
  const QRectF bounds(xoff, yoff, width, height);
  out.clip = !QRectF(0, 0, key.width, key.height).contains(bounds);
  return yoff;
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

// Adds a run of glyphs of `face` as laid out: the glyph ids, their
// positions in the box (pixels), and for each character of the line's text
// (at its first UTF-16 unit) the glyph the face's character map gives it,
// 0 for none. Each glyph shown stands for the first character of the line
// that maps to it. A null `charGlyph` says that glyph c is character c's
// (one glyph, never 0, for each character of one UTF-16 unit).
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

// ---- quick layout -------------------------------------------------------------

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
  void Check(const TSample& s) {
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

  // `text` (as TextToLayOut gives it, not empty) laid out as the Qt path
  // would; null when the text or the font is left to Qt. Laid out into
  // `into` when one is given (emptied first), into a new text otherwise.
  std::shared_ptr<const TTextOut> LayOut(const TTextKey& key, const TFontStyle& style, const QString& text,
                                         std::shared_ptr<TTextOut> into = nullptr) {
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
    bool Line(const QString& text, TQtLine& out) {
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
  bool Agrees(char16_t c, quint16 glyph, qint64 advance) {
    const TChar& e = chars_[c];
    if (e.known && (e.glyph != glyph || e.advance != advance)) {
      broken_ = true;
      return false;
    }
    return true;
  }

  // Whether `c` is known, laid out alone by Qt when it is not yet.
  bool Known(char16_t c, TAsker& qt) {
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
  bool SameFont(const TQtLine& l) const {
    return l.face == m_.face && l.pixelSize == m_.pixelSize && l.ascent == m_.ascent && l.descent == m_.descent &&
           l.baseline == m_.baseline;
  }

  // The font's metrics and the probe of kerned pairs; false, and the font
  // left to Qt, when the probe is not the sum of its letters.
  bool Start(TAsker& qt) {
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
  TCopy& Copy() {
    thread_local std::vector<std::pair<const TQuickFont*, std::unique_ptr<TCopy>>> copies;
    for (auto& [font, copy] : copies) {
      if (font == this) return *copy;
    }
    copies.emplace_back(this, std::make_unique<TCopy>());
    return *copies.back().second;
  }
  // The copy brought up to the font. Under the lock.
  void Refresh(TCopy& copy) const {
    copy.version = version_.load(std::memory_order_relaxed);
    copy.ready = ready_;
    copy.broken = broken_;
    copy.m = m_;
    std::copy(std::begin(chars_), std::end(chars_), std::begin(copy.chars));
  }

  // Adds the run of a line kept with these characters and start, placed at
  // `origin`; false when none is kept.
  bool Recall(TCopy& copy, size_t hash, QStringView text, double x, const QPointF& origin, TTextOut& out) {
    const TKeptLine& kept = copy.kept[KeptSlot(hash, x)];
    if (kept.run.lines.empty() || kept.x != x || QStringView(kept.text) != text) return false;
    TGlyphRunOut& run = NewRun(out);
    run = kept.run;
    run.lines.front().origin = origin;
    return true;
  }
  void Remember(TCopy& copy, size_t hash, QStringView text, double x, const TGlyphRunOut& run) {
    if (run.lines.size() != 1) return;
    TKeptLine& kept = copy.kept[KeptSlot(hash, x)];
    kept.text.assign(text.utf16(), static_cast<size_t>(text.size()));
    kept.x = x;
    kept.run = run;
  }

  // How a text's characters were read: into lines of glyphs; a text left
  // to Qt; a character that Qt must be asked first.
  enum class TScan { kDone, kQt, kAsk };
  // The characters of `text` as glyphs and positions of lines (the thread's
  // `lines`, `ids` and `xs`), from `chars`; an unknown character asked of
  // Qt through `qt` (under the lock, into the font's own characters), or
  // else answered kAsk.
  TScan Scan(const TChar* chars, const QString& text, TAsker* qt, size_t& glyphCount) {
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

TQuickFonts& QuickFonts() {
  static TQuickFonts fonts;
  return fonts;
}

// ---- text layout by Qt ------------------------------------------------------

// Lays the text out the way QPainter::drawText(rect, flags, text) does:
// new lines break, tabs and carriage returns are blanks, lines are wrapped
// at words to the box's width (or not at all), stacked from the top with the
// font's leading and placed by the vertical and horizontal alignment. Lines
// that start below the box are not laid out. Each line laid out in one run
// is checked against what `quick` knows of its characters.
std::shared_ptr<const TTextOut> LayOutWithQt(const TTextKey& key, const TFontStyle& style, const QString& text,
                                             TQuickFont& quick) {
  auto out = std::make_shared<TTextOut>();
  const int flags = key.flags;
  const bool wrap = flags & Qt::TextWordWrap;
  const QFont font(FontOf(style), &LayoutDevice());
  const QFontMetricsF fm(font);
  QTextLayout layout(text, font, &LayoutDevice());
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
  if (!wrap) option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);

  const double lineWidth = wrap ? std::max(0.0, key.width) : double(0x01000000);
  const double leading = fm.leading();
  double height = -leading;
  double width = 0;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(lineWidth);
    height += leading;
    height = std::ceil(height);
    line.setPosition(QPointF(0, height));
    height += line.ascent() + line.descent();
    width = std::max(width, line.naturalTextWidth());
    if (height >= key.height) break;
  }
  layout.endLayout();

  const double yoff = Place(*out, key, width, height);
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
        at.push_back(positions[g] + QPointF(x, yoff));
      }
      // The glyph of each character, through the face's own character map.
      charGlyph.assign(static_cast<size_t>(lineText.size()), 0);
      for (qsizetype c = 0; c < lineText.size();) {
        const qsizetype n = lineText[c].isHighSurrogate() && c + 1 < lineText.size() ? 2 : 1;
        quint32 gid = 0;
        int count = 1;
        if (raw.glyphIndexesForChars(lineText.constData() + c, static_cast<int>(n), &gid, &count) && count >= 1)
          charGlyph[static_cast<size_t>(c)] = static_cast<quint16>(gid);
        c += n;
      }
      AddRun(*out, style, face, raw.pixelSize(), ids, at, lineText, &charGlyph);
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
      const double y = line.y() + line.ascent() + std::ceil(fm.underlinePos()) + yoff;
      const double w = std::max(1.0, fm.lineWidth());
      out->underlines.emplace_back(x, y - w / 2, line.naturalTextWidth(), w);
    }
  }
  return out;
}

// A laid-out text described in full (faces, sizes, positions, glyphs, the
// text of each glyph, underlines, whether it is cut at its box), for
// comparing two layouts.
std::string Describe(const TTextOut& t) {
  std::string d = t.usable ? "usable" : "unusable";
  d += t.clip ? " clip\n" : "\n";
  const auto num = [&d](double v) {
    char buf[40];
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

// A text laid out for the writer: by the quick path when the font knows
// all its characters, by Qt otherwise.
// A text drawn once is laid out by the quick path into `into`, when given.
std::shared_ptr<const TTextOut> LayOut(const TTextKey& key, const TFontStyle& style,
                                       std::shared_ptr<TTextOut> into = nullptr) {
  const QString text = TextToLayOut(key.text);
  if (text.isEmpty()) return std::make_shared<TTextOut>();
  TQuickFont& quick = QuickFonts().Of(style);
  if (std::shared_ptr<const TTextOut> out = quick.LayOut(key, style, text, std::move(into))) return out;
  return LayOutWithQt(key, style, text, quick);
}

// Laid-out texts by what decides their layout, for the life of the process
// (emptied when it grows large): the captions of a template come out the
// same on every page. A text is kept from the second time it is asked for:
// most of a boleto's data (the payer, the amounts, the numbers) is drawn
// once, and keeping it would only fill the cache, empty it sooner and drop
// what recurs with it. The texts asked for once are known by their hashes
// alone, in a small table where a newer one takes an older one's place.
class TTextCache {
 public:
  // Inlined where texts are drawn, asked for text after text.
  [[gnu::always_inline]] std::shared_ptr<const TTextOut> Get(const TTextKey& key, const TFontStyle& style) {
    bool keep = false;
    // Hashed once, for the map and for the texts seen once.
    const size_t hash = TTextKeyHash()(key);
    TShard& shard = ShardOf(hash);
    {
      std::lock_guard lock(shard.mutex);
      auto it = shard.map.find(THashedKey{&key, hash});
      if (it != shard.map.end()) return it->second;
      keep = shard.Seen(hash);
    }
    if (!keep) return LayOut(key, style, Scratch());
    std::shared_ptr<const TTextOut> out = LayOut(key, style);
    std::lock_guard lock(shard.mutex);
    shard.Keep(key, hash, out);
    return out;
  }



 private:
  // A key with its hash, pointing at the key kept in the shard (or, to look
  // one up, at the caller's).
  struct THashedKey {
    const TTextKey* key;
    size_t hash;
    bool operator==(const THashedKey& o) const { return hash == o.hash && *key == *o.key; }
  };
  struct THashOf {
    size_t operator()(const THashedKey& k) const { return k.hash; }
  };

  // The texts are kept in shards by their hash, each with its own lock, so
  // that the threads drawing the pages of a document side by side seldom
  // wait for one another.
  static constexpr size_t kShards = 16;
  static constexpr size_t kSeen = 4096 / kShards;
  static constexpr size_t kKept = 20000 / kShards;
  struct alignas(64) TShard {
    std::mutex mutex;
    std::forward_list<TTextKey> keys;
    std::unordered_map<THashedKey, std::shared_ptr<const TTextOut>, THashOf> map;
    std::vector<size_t> seen = std::vector<size_t>(kSeen, 0);

    // Notes a text asked for and not kept; true when it was asked for
    // before (as far as the table of texts seen once remembers). Under the
    // lock.
    bool Seen(size_t hash) {
      size_t& slot = seen[hash % kSeen];
      const bool before = slot == hash;
      slot = hash;
      return before;
    }
    // Keeps a text laid out. Under the lock.
    void Keep(const TTextKey& key, size_t hash, const std::shared_ptr<const TTextOut>& out) {
      if (map.size() > kKept) {
        map.clear();
        keys.clear();
      }
      const TTextKey& kept = keys.emplace_front(key);
      map.emplace(THashedKey{&kept, hash}, out);
    }
  };
  TShard& ShardOf(size_t hash) { return shards_[(hash >> 40) % kShards]; }

  // The text this thread lays out those asked for once into, while no one
  // holds the last it was given (a text is drawn before the next is asked
  // for): its runs and their blocks serve again.
  static std::shared_ptr<TTextOut> Scratch() {
    thread_local std::shared_ptr<TTextOut> text;
    if (!text || text.use_count() != 1) text = std::make_shared<TTextOut>();
    return text;
  }

  TShard shards_[kShards];
};

// Inlined where texts are drawn.
[[gnu::always_inline]] inline TTextCache& Texts() {
  static TTextCache cache;
  return cache;
}

// ---- images -------------------------------------------------------------------

// An image as PDF XObject parts: the dictionary entries and the compressed
// samples, and the same for its transparency when it has some.
struct TImageOut {
  QImage source;
  std::string dict, data, maskDict, maskData;
};

std::shared_ptr<const TImageOut> EncodeImage(const QImage& image) {
  auto out = std::make_shared<TImageOut>();
  out->source = image;
  const int w = image.width(), h = image.height();
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const bool gray = image.allGray();
  bool alpha = false;
  std::string color, mask;
  color.reserve(static_cast<size_t>(w) * h * (gray ? 1 : 3));
  mask.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = line[x];
      if (gray) {
        color += static_cast<char>(qGray(p));
      } else {
        color += static_cast<char>(qRed(p));
        color += static_cast<char>(qGreen(p));
        color += static_cast<char>(qBlue(p));
      }
      mask += static_cast<char>(qAlpha(p));
      alpha = alpha || qAlpha(p) != 255;
    }
  }
  auto dict = [w, h](const char* space, size_t length) {
    std::string d = "/Type /XObject /Subtype /Image /Width ";
    Int(d, w);
    d += " /Height ";
    Int(d, h);
    d += " /ColorSpace /";
    d += space;
    d += " /BitsPerComponent 8 /Filter /FlateDecode /Length ";
    Int(d, static_cast<long long>(length));
    return d;
  };
  out->data = Deflate(color.data(), color.size());
  out->dict = dict(gray ? "DeviceGray" : "DeviceRGB", out->data.size());
  if (alpha) {
    out->maskData = Deflate(mask.data(), mask.size());
    out->maskDict = dict("DeviceGray", out->maskData.size());
  }
  return out;
}

// Encoded images by content, for the life of the process (a few kept): the
// bank's logo is encoded once for every boleto. Found by the image's cache
// key (the same image, unchanged) before any pixel is compared; an image
// found equal to a kept one by its pixels is then known by its key too, as
// each run of boletos reads its logo afresh.
std::shared_ptr<const TImageOut> ImageOf(const QImage& image) {
  static std::mutex mutex;
  static std::vector<std::pair<qint64, std::shared_ptr<const TImageOut>>> cache;
  const qint64 key = image.cacheKey();
  const auto keep = [](qint64 k, std::shared_ptr<const TImageOut> out) {
    if (cache.size() >= 32) cache.erase(cache.begin());
    cache.emplace_back(k, std::move(out));
  };
  {
    std::lock_guard lock(mutex);
    for (const auto& [k, out] : cache) {
      if (k == key) return out;
    }
    for (const auto& [k, out] : cache) {
      if (k == out->source.cacheKey() && out->source == image) {  // each kept image once
        std::shared_ptr<const TImageOut> found = out;
        keep(key, found);
        return found;
      }
    }
  }
  std::shared_ptr<const TImageOut> out = EncodeImage(image);
  std::lock_guard lock(mutex);
  keep(key, out);
  return out;
}

// A PDF takes blocks of a few hundred KB (the pages' content, the
// document's bytes, the properties step's copy of them), which the C library
// maps afresh each time and gives back at once, or trims off the heap's top:
// every PDF paid for zeroed pages and their unmapping more than for its
// writing. Large blocks stay in the heap instead, and the heap keeps up to
// 128 MB it no longer uses. Set once per process, on its first PDF.
void KeepLargeBlocksInHeap() {
  static const bool set = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    return true;
  }();
  (void)set;
}

// ---- content streams ----------------------------------------------------------

std::string PdfString(const QString& text) {
  std::string s = "<FEFF";
  for (QChar c : text) Hex4(s, c.unicode());
  s += '>';
  return s;
}

// Appends `k` to `list` unless it holds it already.
void Note(std::vector<int>& list, int k) {
  if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
}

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
const QColor& Black() {
  static const QColor black(Qt::black);
  return black;
}

// A text item's blank at its box's left and right (mm).
constexpr double kTextPadMm = 0.4;

// The width a text item's lines are laid out in (pixels).
[[gnu::always_inline]] inline double TextWidth(const TPreparedItem& i) {
  return Px(i.rect.width()) - 2 * Px(kTextPadMm);
}

// What decides the layout of a text item (drawn, or laid out ahead, text
// after text).
[[gnu::always_inline]] inline TTextKey TextKeyOf(const TPreparedItem& i) {
  const int style = i.font.bold | i.font.italic << 1 | i.font.underline << 2;
  const int flags = i.align | (i.wrap ? Qt::TextWordWrap : 0);
  return TTextKey{i.text, i.font.family, i.font.size, style, flags, TextWidth(i), Px(i.rect.height())};
}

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
  void Color(const QColor& c, bool stroke) {
    QColor& current = stroke ? stroke_ : fill_;
    const QColor opaque = QColor::fromRgb(c.rgb());
    if (current == opaque) return;
    current = opaque;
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
  void Alpha(int alpha) {
    if (alpha == alpha_) return;
    alpha_ = alpha;
    Note(alphas_, alpha);
    data_ += "/A";
    Int(data_, alpha);
    data_ += " gs\n";
  }
  // A colour to paint with; false when it is fully transparent.
  bool Paint(const QColor& c, bool stroke) {
    if (!c.isValid() || c.alpha() == 0) return false;
    Alpha(c.alpha());
    Color(c, stroke);
    return true;
  }
  void Rect(const QRectF& mm) {
    EndText();
    (TPieces() << X(mm.x()) << ' ' << Y(mm.y() + mm.height()) << ' ' << mm.width() * kPtPerMm << ' '
               << mm.height() * kPtPerMm << " re\n")
        .AppendTo(data_);
  }
  void Fill(const QRectF& mm, const QColor& c) {
    if (!Paint(c, false)) return;
    Rect(mm);
    data_ += "f\n";
  }
  // A stroked line with the pen the engine draws frames and lines with: at
  // least one device pixel wide, flat ends, Qt's dash pattern of 4 and 2
  // widths when dashed.
  void Stroke(const QPointF& a, const QPointF& b, const TPreparedItem& i, const QColor& c) {
    if (!Paint(c, true)) return;
    EndText();
    const double width = std::max(Px(i.frameWidth), 1.0) * kPtPerPx;
    if (width != lineWidth_) {
      lineWidth_ = width;
      Num(data_, width);
      data_ += " w\n";
    }
    if (i.dashed != dashed_) {
      dashed_ = i.dashed;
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
  void Frame(const TPreparedItem& i) {
    if (i.fill.isValid()) Fill(i.rect, i.fill);
    if (i.frame == 0 || i.frameWidth <= 0) return;
    const QRectF& r = i.rect;
    if (i.frame & kFrameLeft) Stroke(r.topLeft(), r.bottomLeft(), i, Black());
    if (i.frame & kFrameTop) Stroke(r.topLeft(), r.topRight(), i, Black());
    if (i.frame & kFrameRight) Stroke(r.topRight(), r.bottomRight(), i, Black());
    if (i.frame & kFrameBottom) Stroke(r.bottomLeft(), r.bottomRight(), i, Black());
  }

  bool Text(const TPreparedItem& i) {
    Frame(i);
    if (i.text.isEmpty()) return true;
    const double pad = Px(kTextPadMm);
    const double left = Px(i.rect.x()) + pad, top = Px(i.rect.y());
    const std::shared_ptr<const TTextOut> text = Texts().Get(TextKeyOf(i), i.font);
    if (!text->usable) return false;
    if (text->runs.empty() && text->underlines.empty()) return true;
    if (!i.color.isValid() || i.color.alpha() == 0) return true;
    if (text->clip) {
      EndText();
      data_ += "q\n";
      Rect(QRectF(i.rect.x() + kTextPadMm, i.rect.y(), TextWidth(i) * 25.4 / kDpi, i.rect.height()));
      data_ += "W n\n";
    }
    Paint(i.color, false);
    BeginText();
    const bool marked = text->markedIn.load(std::memory_order_relaxed) == res_.id;
    int mode = 0;
    for (const TGlyphRunOut& run : text->runs) {
      const int slot = res_.FontSlot(run.face);
      Note(fonts_, slot);
      if (!marked) res_.fonts[static_cast<size_t>(slot)].Show(run.distinct, run.chars);
      if (slot != font_ || run.size != fontSize_) {
        font_ = slot;
        fontSize_ = run.size;
        data_ += "/F";
        Int(data_, slot);
        data_ += ' ';
        Num(data_, run.size);
        data_ += " Tf\n";
      }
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
        if (run.fakeItalic) tm << "1 0 0.2 1 ";
        else tm << "1 0 0 1 ";
        (tm << (left + line.origin.x()) * kPtPerPx << ' ' << height_ - (top + line.origin.y()) * kPtPerPx << " Tm ")
            .AppendTo(data_);
        data_ += line.show;
      }
    }
    if (mode != 0) data_ += "0 Tr\n";
    if (!marked) text->markedIn.store(res_.id, std::memory_order_relaxed);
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

  // The bars as rectangles in units of the narrow element across and of
  // the symbol's height up, so each is a few digits; filled at once.
  void Barcode(const TPreparedItem& i) {
    if (i.bars.empty() || i.narrow <= 0 || i.rect.height() <= 0) return;
    Paint(Black(), false);
    EndText();
    data_ += "q ";
    FineNum(data_, i.narrow * kPtPerMm);
    data_ += " 0 0 ";
    FineNum(data_, i.rect.height() * kPtPerMm);
    data_ += ' ';
    FineNum(data_, X(i.rect.x()));
    data_ += ' ';
    FineNum(data_, Y(i.rect.y() + i.rect.height()));
    data_ += " cm\n";
    // The bars ("x 0 w 1 re"), written in a scratch block and appended once.
    char* const start = Scratch(i.bars.size() * 64 + 16);
    char* p = start;
    double x = 0;
    for (size_t k = 0; k < i.bars.size(); ++k) {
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
    data_ += "f Q\n";
  }

  // The dark modules as runs of a row, in module units (the rows down from
  // the symbol's top left corner), each run filled as a rectangle of its
  // own ("x y w 1 re f"). The runs are written in a scratch block and copied
  // into the stream once.
  void Qr(const TPreparedItem& i) {
    const int modules = i.qr.size + 2 * i.quietZone;
    if (modules <= 0) return;
    const QRectF& r = i.rect;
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
          const uint64_t low = b & (0 - b);
          const uint64_t carried = b + low;
          run(std::countr_zero(low), std::countr_zero(carried));
          b &= carried;
        }
        continue;
      }
      for (int x = NextQrModule(bits, words, 0, true, size); x < size;) {
        const int end = NextQrModule(bits, words, x, false, size);
        run(x, end);
        x = NextQrModule(bits, words, end, true, size);
      }
    }
    if (p == start) return;
    Paint(Black(), false);
    EndText();
    data_ += "q ";
    FineNum(data_, m);
    data_ += " 0 0 ";
    FineNum(data_, -m);
    data_ += ' ';
    FineNum(data_, X(r.x()) + i.quietZone * m);
    data_ += ' ';
    FineNum(data_, Y(r.y()) - i.quietZone * m);
    data_ += " cm\n";
    data_.append(start, static_cast<size_t>(p - start));
    data_ += "Q\n";
  }

  void Image(const TPreparedItem& i) {
    if (i.image.isNull()) return;
    QRectF target = i.rect;
    if (i.keepAspect && i.image.width() > 0 && i.image.height() > 0) {
      const QSizeF size = QSizeF(i.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
      target = QRectF(target.x() + (target.width() - size.width()) / 2,
                      target.y() + (target.height() - size.height()) / 2, size.width(), size.height());
    }
    const int slot = res_.ImageSlot(ImageOf(i.image));
    Note(images_, slot);
    Alpha(255);
    EndText();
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

 public:
  bool Item(const TPreparedItem& i) {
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

// ---- forms --------------------------------------------------------------------

bool SameRect(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Whether two items draw the very same marks (their names aside). Exact:
// an item a hair's breadth away is another item.
bool SameDrawing(const TPreparedItem& a, const TPreparedItem& b) {
  return a.kind == b.kind && SameRect(a.rect, b.rect) && a.text == b.text && a.font.family == b.font.family &&
         a.font.size == b.font.size && a.font.bold == b.font.bold && a.font.italic == b.font.italic &&
         a.font.underline == b.font.underline && a.align == b.align && a.wrap == b.wrap && a.color == b.color &&
         a.fill == b.fill && a.frame == b.frame && a.frameWidth == b.frameWidth && a.dashed == b.dashed &&
         a.line.x1() == b.line.x1() && a.line.y1() == b.line.y1() && a.line.x2() == b.line.x2() &&
         a.line.y2() == b.line.y2() && a.keepAspect == b.keepAspect &&
         (a.image.cacheKey() == b.image.cacheKey() || a.image == b.image);
}

// What an item paints, as far as the order of drawing goes: the box its
// marks stay within (mm) and their colour.
struct TMarks {
  enum TPaint { kNothing, kOneColour, kColours };
  QRectF box;
  TPaint paint = kNothing;
  quint64 colour = 0;  // QRgba64, when one opaque colour

  void Add(const QColor& c) {
    if (!c.isValid()) return;
    const int alpha = c.alpha();
    if (alpha == 0) return;
    const quint64 rgba = c.rgba64();
    if (alpha != 255 || (paint == kOneColour && colour != rgba)) {
      paint = kColours;
    } else if (paint == kNothing) {
      paint = kOneColour;
      colour = rgba;
    }
  }
};

// The marks of a page's own items so far, for the test of a fixed item
// against all of them. Two marks give the same picture drawn in either
// order when they share no point, or one of them paints nothing, or both
// paint with one and the same opaque colour (two coats of one opaque colour
// cover the same in either order, their smoothed edges too). The marks are
// grouped by their one opaque colour: a fixed item of one colour is checked
// against the boxes of the other groups alone. Marks of nothing are not
// kept.
class TOwnMarks {
 public:
  // No marks; the groups and their blocks are kept for the next page.
  void Clear() {
    for (TGroup& g : groups_) g.boxes.clear();
  }
  void Add(const TMarks& m) {
    if (m.paint == TMarks::kNothing) return;
    const bool one = m.paint == TMarks::kOneColour;
    for (TGroup& g : groups_) {
      if (g.oneColour == one && (!one || g.colour == m.colour)) {
        g.boxes.push_back(m.box);
        return;
      }
    }
    groups_.push_back({one, one ? m.colour : 0, {m.box}});
  }
  // Whether `m` commutes with every mark kept.
  bool CommuteWith(const TMarks& m) const {
    if (m.paint == TMarks::kNothing) return true;
    for (const TGroup& g : groups_) {
      if (m.paint == TMarks::kOneColour && g.oneColour && g.colour == m.colour) continue;
      for (const QRectF& box : g.boxes) {
        if (m.box.intersects(box)) return false;
      }
    }
    return true;
  }

 private:
  struct TGroup {
    bool oneColour;  // else marks of several colours or not opaque
    quint64 colour;
    std::vector<QRectF> boxes;
  };
  std::vector<TGroup> groups_;
};

TMarks MarksOf(const TPreparedItem& i) {
  TMarks m;
  m.box = i.rect;
  // The pen of frames and lines, at least a device pixel wide (Stroke).
  const double pen = std::max(i.frameWidth, 25.4 / kDpi);
  const bool framed = i.frame != 0 && i.frameWidth > 0;
  double grow = 0;
  switch (i.kind) {
    case TObjectKind::Text:
    case TObjectKind::Rect:
      m.Add(i.fill);
      if (framed) {
        m.Add(Black());
        grow = pen;
      }
      if (i.kind == TObjectKind::Text && !i.text.isEmpty()) {
        m.Add(i.color);
        // The lines are laid out within the box (or cut at it); a glyph's
        // outline reaches beyond its line by less than the font's size.
        grow = std::max(grow, i.font.size * 25.4 / 72);
      }
      break;
    case TObjectKind::Line:
      m.Add(i.color);
      m.box = QRectF(i.line.p1(), i.line.p2()).normalized();
      grow = pen;
      break;
    case TObjectKind::Image:
      if (!i.image.isNull()) m.paint = TMarks::kColours;
      break;
    case TObjectKind::Barcode:
      m.Add(Black());
      break;
    case TObjectKind::QrCode:
      m.paint = TMarks::kColours;  // white behind black modules
      break;
  }
  // And half a millimetre more for a reader's smoothing of edges.
  grow += 0.5;
  m.box.adjust(-grow, -grow, grow, grow);
  return m;
}

// The fixed items of a page drawn once as a form XObject, found again by
// the page's size and the items it draws; its stream compressed, its own
// fonts (with the glyphs it shows) and images, its transparencies.
struct TForm {
  struct TFontUse {
    std::shared_ptr<const TFontFace> face;
    std::vector<quint16> glyphs;
    std::vector<TGlyphText> chars;
  };
  QSizeF size;
  std::vector<TPreparedItem> items;
  std::string data;
  std::vector<TFontUse> fonts;
  std::vector<std::shared_ptr<const TImageOut>> images;
  std::vector<int> alphas;

  bool Draws(const QSizeF& pageSize, const std::vector<const TPreparedItem*>& fixed) const {
    if (pageSize != size || fixed.size() != items.size()) return false;
    for (size_t k = 0; k < items.size(); ++k) {
      if (!SameDrawing(*fixed[k], items[k])) return false;
    }
    return true;
  }
};

// The form of `items`; null when a text's font cannot be embedded.
std::shared_ptr<const TForm> MakeForm(const QSizeF& size, const std::vector<const TPreparedItem*>& items) {
  auto form = std::make_shared<TForm>();
  form->size = size;
  TResources res;
  TContent content(res);
  content.Start(size.height());
  form->items.reserve(items.size());
  for (const TPreparedItem* i : items) {
    if (!content.Item(*i)) return nullptr;
    form->items.push_back(*i);
  }
  form->data = Deflate(content.Data().data(), content.Data().size());
  for (TDocFont& f : res.fonts) {
    TForm::TFontUse use{f.face, {}, std::move(f.chars)};
    for (int g = 0; g <= f.top; ++g) {
      if (f.used[static_cast<size_t>(g)]) use.glyphs.push_back(static_cast<quint16>(g));
    }
    form->fonts.push_back(std::move(use));
  }
  form->images = std::move(res.images);
  form->alphas = content.Alphas();
  return form;
}

// Forms for the life of the process (the most recent few): every document
// of a run of boletos shows the same template's frames and captions.
class TFormCache {
 public:
  std::shared_ptr<const TForm> Find(const QSizeF& size, const std::vector<const TPreparedItem*>& fixed) {
    std::lock_guard lock(mutex_);
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
      if ((*it)->Draws(size, fixed)) return *it;
    }
    return nullptr;
  }
  void Add(std::shared_ptr<const TForm> form) {
    std::lock_guard lock(mutex_);
    if (forms_.size() >= 32) forms_.erase(forms_.begin());
    forms_.push_back(std::move(form));
  }

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<const TForm>> forms_;
};

TFormCache& Forms() {
  static TFormCache cache;
  return cache;
}

// The form of the fixed items `fixed` of a page of `size`: one made before,
// by this document or another, or made now. Null when a text's font cannot
// be embedded. Threads asking at once for the same items get the same form.
std::shared_ptr<const TForm> FormOf(const QSizeF& size, const std::vector<const TPreparedItem*>& fixed) {
  static std::mutex making;
  std::lock_guard lock(making);
  std::shared_ptr<const TForm> form = Forms().Find(size, fixed);
  if (form) return form;
  form = MakeForm(size, fixed);
  if (form) Forms().Add(form);
  return form;
}

// Which items of a page its form draws: the fixed ones that no item before
// them on the page's own stream could show differently were it drawn after
// them. Symbols carry data and stay on the page. The page's own items keep
// their order, and so do the form's.
void SplitPage(std::span<const TPreparedItem> items, std::vector<const TPreparedItem*>& fixed,
               std::vector<const TPreparedItem*>& own, TOwnMarks& marks) {
  fixed.clear();
  own.clear();
  marks.Clear();
  for (const TPreparedItem& i : items) {
    const TMarks m = MarksOf(i);
    if (i.fixed && i.kind != TObjectKind::Barcode && i.kind != TObjectKind::QrCode && marks.CommuteWith(m)) {
      fixed.push_back(&i);
    } else {
      own.push_back(&i);
      marks.Add(m);
    }
  }
}

// The transparencies a stream names, as its resources' /ExtGState entries.
void WriteStates(std::string& out, const std::vector<int>& alphas) {
  if (alphas.empty()) return;
  out += " /ExtGState <<";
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

// A page's content stream as its object holds it: the dictionary, then the
// compressed bytes (the object's end is the caller's).
void PutPageStream(std::string& out, std::string_view content) {
  const std::string_view packed = DeflateView(content);
  out += "<< /Length ";
  Int(out, static_cast<long long>(packed.size()));
  out += " /Filter /FlateDecode >>\nstream\n";
  out += packed;
}

// ---- the document -------------------------------------------------------------

// From how many pages a document draws its pages on the process's side
// threads too (when it may), and on how many side threads at most.
constexpr size_t kPagesForOtherCores = 8;
constexpr int kSideThreads = 7;

// ---- pages drawn side by side ---------------------------------------------------
//
// A long document's pages are drawn on the process's side threads and the
// document's own thread at once, and written in order by the document's
// thread. What makes a page's bytes depend on the pages before it is the
// names of fonts, images and forms (/F1, /Im0, /Fm1: their order of first
// use in the document) and the text each glyph stands for (the first one
// given in the document). So:
// - the document's thread draws the first page itself, which names the
//   fonts and images nearly every page uses;
// - the pages are then split into form and own items, and each page's form
//   named in page order, as the document would name them;
// - each thread draws pages with the document's fonts and images of that
//   moment under the same names. A page that needs a font or image the
//   document had not named by then is drawn again by the document's thread
//   when its turn comes, with the document's own resources, as before;
// - the texts a page gives glyphs first (on its thread) are given to the
//   document in page order, and the glyphs each thread showed are added to
//   the document's at the end.

// A page as a drawing thread leaves it for the document.
struct TDrawnPage {
  std::span<const TPreparedItem> items;
  std::function<void()> complete;  // what the engine left to do on the items, done before they are read
  bool split = false;              // into `fixed` and `own`, its form found
  bool ready = false;              // drawn (or failed): the document may write it
  std::vector<const TPreparedItem*> fixed, own;
  std::shared_ptr<const TForm> form;  // null: no fixed items
  int formIndex = -1;
  std::string stream;  // the content stream's dictionary and bytes (PutPageStream)
  std::vector<int> fonts, images, alphas;
  std::vector<std::pair<int, TGlyphText>> named;  // by font: texts its thread first gave glyphs on this page
  bool again = false;     // to be drawn again by the document's thread
  bool unusable = false;  // a text's font cannot be embedded
  std::exception_ptr failure;
};

// What one thread draws pages with: the document's fonts and images as they
// were when the drawing began, under the same names, and its own content
// stream.
struct TPageDrawer {
  TResources res;
  TContent content{res};
  TOwnMarks marks;
  std::vector<size_t> named;  // each font's texts before the page

  TPageDrawer(const std::vector<std::shared_ptr<const TFontFace>>& faces,
              const std::vector<std::shared_ptr<const TImageOut>>& images) {
    for (const std::shared_ptr<const TFontFace>& f : faces) res.FontSlot(f);
    for (const std::shared_ptr<const TImageOut>& im : images) res.ImageSlot(im);
  }

  void Draw(TDrawnPage& page, double heightPt, size_t faces, size_t images) {
    named.resize(res.fonts.size());
    for (size_t f = 0; f < res.fonts.size(); ++f) named[f] = res.fonts[f].chars.size();
    content.Start(heightPt);
    if (page.formIndex >= 0) content.Form(page.formIndex);
    for (const TPreparedItem* i : page.own) {
      if (!content.Item(*i)) {
        page.unusable = true;
        return;
      }
    }
    const std::string& data = content.Data();
    page.again = std::any_of(content.Fonts().begin(), content.Fonts().end(),
                             [faces](int f) { return static_cast<size_t>(f) >= faces; }) ||
                 std::any_of(content.Images().begin(), content.Images().end(),
                             [images](int im) { return static_cast<size_t>(im) >= images; });
    if (page.again) return;
    page.fonts = content.Fonts();
    page.images = content.Images();
    page.alphas = content.Alphas();
    for (size_t f = 0; f < faces; ++f) {
      const std::vector<TGlyphText>& chars = res.fonts[f].chars;
      for (size_t c = named[f]; c < chars.size(); ++c) page.named.emplace_back(static_cast<int>(f), chars[c]);
    }
    PutPageStream(page.stream, data);
  }
};

class TPdfDocument {
 public:
  explicit TPdfDocument(size_t pages) : expectedPages_(pages), page_(res_) {
    // Room for a one-page document, so it does not grow by copies (and for
    // the whole document once its first page is written).
    out_.reserve(64 * 1024);
    out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    offsets_.assign(4, 0);  // 0 free, 1 catalog, 2 pages, 3 info
  }

  bool AddPage(std::span<const TPreparedItem> items, const QSizeF& sizePt) {
    SplitPage(items, fixed_, own_, ownMarks_);
    int form = -1;
    if (!fixed_.empty()) {
      form = FormSlot(sizePt);
      if (form < 0) return false;
    }
    return DrawPage(own_, form, sizePt);
  }

  // What pages drawn on other threads start from (TPageDrawing): the
  // forms, fonts and images named so far, in the order of their names.
  std::vector<std::shared_ptr<const TForm>> FormsNamed() const {
    std::vector<std::shared_ptr<const TForm>> forms;
    for (const auto& f : forms_) forms.push_back(f.first);
    return forms;
  }
  const TResources& Resources() const { return res_; }
  // Glyphs `used` (up to `top`) of font `slot` shown on pages drawn on
  // other threads.
  void AddGlyphs(size_t slot, const std::vector<bool>& used, int top) {
    TDocFont& font = res_.fonts[slot];
    for (int g = 0; g <= top; ++g) {
      if (used[static_cast<size_t>(g)]) font.used[static_cast<size_t>(g)] = true;
    }
    font.top = std::max(font.top, top);
  }

  // Draws the page's own items `own` over form `form` (-1: none) and writes
  // the page.
  bool DrawPage(const std::vector<const TPreparedItem*>& own, int form, const QSizeF& sizePt) {
    page_.Start(sizePt.height());
    if (form >= 0) page_.Form(form);
    for (const TPreparedItem* i : own) {
      if (!page_.Item(*i)) return false;
    }
    for (int f : page_.Fonts()) FontObject(f);
    for (int im : page_.Images()) ImageObject(im);

    const size_t start = out_.size();
    const int contents = Begin();
    PutPageStream(out_, page_.Data());
    out_ += "\nendstream\nendobj\n";
    WritePage(sizePt, form, contents, page_.Fonts(), page_.Images(), page_.Alphas());
    if (pages_.size() == 1 && expectedPages_ > 1) {
      out_.reserve(out_.size() + (out_.size() - start) * (expectedPages_ - 1) * 5 / 4 + 64 * 1024);
    }
    return true;
  }

  // Page `page` as a drawing thread left it, in its turn: its form written
  // if it is the form's first page, the texts its glyphs were first given
  // on it, its fonts' and images' objects, its stream and the page; or
  // drawn here again.
  bool WriteDrawnPage(TDrawnPage& page, const QSizeF& sizePt) {
    if (page.failure) std::rethrow_exception(page.failure);
    if (page.unusable) return false;
    if (page.formIndex >= 0 && static_cast<size_t>(page.formIndex) == forms_.size()) AddForm(page.form);
    if (page.again) return DrawPage(page.own, page.formIndex, sizePt);
    for (const auto& [f, text] : page.named) {
      TDocFont& font = res_.fonts[static_cast<size_t>(f)];
      if (text.glyph >= font.named.size() || font.named[text.glyph]) continue;
      font.named[text.glyph] = true;
      font.chars.push_back(text);
    }
    for (int f : page.fonts) FontObject(f);
    for (int im : page.images) ImageObject(im);
    const int contents = Begin();
    out_ += page.stream;
    out_ += "\nendstream\nendobj\n";
    WritePage(sizePt, page.formIndex, contents, page.fonts, page.images, page.alphas);
    std::string().swap(page.stream);
    return true;
  }

  // The page's object, after its content stream's (`contents`).
  void WritePage(const QSizeF& sizePt, int form, int contents, const std::vector<int>& fonts,
                 const std::vector<int>& images, const std::vector<int>& alphas) {
    const int obj = Begin();
    pages_.push_back(obj);
    out_ += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    Num(out_, sizePt.width());
    out_ += ' ';
    Num(out_, sizePt.height());
    out_ += "] /Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!fonts.empty()) {
      out_ += " /Font <<";
      for (int f : fonts) Ref(out_, " /F", f, res_.fonts[static_cast<size_t>(f)].object);
      out_ += " >>";
    }
    if (form >= 0 || !images.empty()) {
      out_ += " /XObject <<";
      if (form >= 0) Ref(out_, " /Fm", form, forms_[static_cast<size_t>(form)].second);
      for (int im : images) Ref(out_, " /Im", im, imageObjects_[static_cast<size_t>(im)]);
      out_ += " >>";
    }
    WriteStates(out_, alphas);
    out_ += " >> /Contents ";
    Int(out_, contents);
    out_ += " 0 R >>\nendobj\n";
  }

  QByteArray Finish(const TPdfInfo& info, const QString& name) {
    for (size_t f = 0; f < res_.fonts.size(); ++f) {
      if (res_.fonts[f].object != 0) WriteFont(res_.fonts[f], static_cast<int>(f));
    }

    Begin(1);
    out_ += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    Begin(2);
    out_ += "<< /Type /Pages /Kids [";
    for (int p : pages_) {
      Int(out_, p);
      out_ += " 0 R ";
    }
    out_ += "] /Count ";
    Int(out_, static_cast<long long>(pages_.size()));
    out_ += " >>\nendobj\n";
    Begin(3);
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    QString date = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    date += offset == 0 ? QStringLiteral("Z") : QStringLiteral("%1%2'%3'").arg(offset < 0 ? '-' : '+')
                                                      .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                                      .arg(std::abs(offset) / 60 % 60, 2, 10, QLatin1Char('0'));
    const auto entry = [this](const char* key, const QString& value) {
      out_ += key;
      out_ += PdfString(value);
      out_ += '\n';
    };
    out_ += "<<\n";
    entry("/Title ", info.title.isEmpty() ? name : info.title);
    if (!info.author.isEmpty()) entry("/Author ", info.author);
    if (!info.subject.isEmpty()) entry("/Subject ", info.subject);
    if (!info.keywords.isEmpty()) entry("/Keywords ", info.keywords);
    entry("/Creator ", info.creator);
    entry("/Producer ", info.producer.isEmpty() ? info.creator : info.producer);
    out_ += "/CreationDate (D:";
    out_ += date.toStdString();
    out_ += ")\n>>\nendobj\n";

    const size_t xref = out_.size();
    out_ += "xref\n0 ";
    Int(out_, static_cast<long long>(offsets_.size()));
    out_ += "\n0000000000 65535 f \n";
    char line[21];
    for (size_t i = 1; i < offsets_.size(); ++i) {
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
      out_.append(line, 20);
    }
    out_ += "trailer\n<< /Size ";
    Int(out_, static_cast<long long>(offsets_.size()));
    out_ += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
    Int(out_, static_cast<long long>(xref));
    out_ += "\n%%EOF\n";
    return QByteArray(out_.data(), static_cast<qsizetype>(out_.size()));
  }

 private:
  int Reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size()) - 1;
  }
  // Starts object `n` (a new one when 0) at the end of the output.
  int Begin(int n = 0) {
    if (n == 0) n = Reserve();
    offsets_[static_cast<size_t>(n)] = out_.size();
    Int(out_, n);
    out_ += " 0 obj\n";
    return n;
  }
  // A resource entry: its name, and the object it names.
  static void Ref(std::string& out, const char* prefix, int k, int object) {
    out += prefix;
    Int(out, k);
    out += ' ';
    Int(out, object);
    out += " 0 R";
  }


  // The document's name of the form of the fixed items (/Fm<n>): one it
  // wrote before, or one it writes now, taken from the forms of earlier
  // documents or drawn afresh. -1 when a text's font cannot be embedded.
  int FormSlot(const QSizeF& size) {
    for (size_t k = forms_.size(); k-- > 0;) {
      if (forms_[k].first->Draws(size, fixed_)) return static_cast<int>(k);
    }
    std::shared_ptr<const TForm> form = FormOf(size, fixed_);
    if (!form) return -1;
    return AddForm(std::move(form));
  }

  // Writes `form` as the document's next form (its fonts and images named
  // in the document), and gives its name.
  int AddForm(std::shared_ptr<const TForm> form) {
    const QSizeF& size = form->size;
    std::string resources = " /Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!form->fonts.empty()) {
      resources += " /Font <<";
      for (size_t k = 0; k < form->fonts.size(); ++k) {
        const TForm::TFontUse& use = form->fonts[k];
        const int slot = res_.FontSlot(use.face);
        res_.fonts[static_cast<size_t>(slot)].Show(use.glyphs, use.chars);
        Ref(resources, " /F", static_cast<int>(k), FontObject(slot));
      }
      resources += " >>";
    }
    if (!form->images.empty()) {
      resources += " /XObject <<";
      for (size_t k = 0; k < form->images.size(); ++k) {
        Ref(resources, " /Im", static_cast<int>(k), ImageObject(res_.ImageSlot(form->images[k])));
      }
      resources += " >>";
    }
    WriteStates(resources, form->alphas);
    resources += " >>";

    const int obj = Begin();
    out_ += "<< /Type /XObject /Subtype /Form /BBox [0 0 ";
    Num(out_, size.width());
    out_ += ' ';
    Num(out_, size.height());
    out_ += ']';
    out_ += resources;
    out_ += " /Length ";
    Int(out_, static_cast<long long>(form->data.size()));
    out_ += " /Filter /FlateDecode >>\nstream\n";
    out_ += form->data;
    out_ += "\nendstream\nendobj\n";
    forms_.emplace_back(std::move(form), obj);
    return static_cast<int>(forms_.size()) - 1;
  }

  // The object of the document's font `slot`, its numbers taken when first
  // asked for: the Type0 font, its CIDFont, descriptor, font file and
  // ToUnicode map, all written by Finish.
  int FontObject(int slot) {
    TDocFont& font = res_.fonts[static_cast<size_t>(slot)];
    if (font.object == 0) {
      font.object = Reserve();
      for (int k = 0; k < 4; ++k) Reserve();
    }
    return font.object;
  }

  // The object of the document's image `slot`, written when first asked for
  // (its transparency as a soft mask before it).
  int ImageObject(int slot) {
    if (imageObjects_.size() < res_.images.size()) imageObjects_.resize(res_.images.size(), 0);
    int& obj = imageObjects_[static_cast<size_t>(slot)];
    if (obj != 0) return obj;
    const TImageOut& image = *res_.images[static_cast<size_t>(slot)];
    int mask = 0;
    if (!image.maskData.empty()) {
      mask = Begin();
      WriteStream(image.maskDict, image.maskData);
    }
    obj = Begin();
    std::string dict = image.dict;
    if (mask) {
      dict += " /SMask ";
      Int(dict, mask);
      dict += " 0 R";
    }
    WriteStream(dict, image.data);
    return obj;
  }

  void WriteStream(const std::string& dict, std::string_view data) {
    out_ += "<< ";
    out_ += dict;
    out_ += " >>\nstream\n";
    out_ += data;
    out_ += "\nendstream\nendobj\n";
  }

  void WriteFont(TDocFont& font, int slot) {
    const TFontFace& face = *font.face;
    // The subset's tag: six capitals from the glyphs it holds.
    size_t hash = std::hash<std::vector<bool>>()(font.used) ^ (static_cast<size_t>(slot) * 0x9E3779B97F4A7C15ull);
    std::string name;
    for (int k = 0; k < 6; ++k) {
      name += static_cast<char>('A' + hash % 26);
      hash /= 26;
    }
    name += '+';
    name += face.psName;
    const double scale = 1000.0 / face.unitsPerEm;

    Begin(font.object);
    out_ += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
    Int(out_, font.object + 1);
    out_ += " 0 R] /ToUnicode ";
    Int(out_, font.object + 4);
    out_ += " 0 R >>\nendobj\n";

    Begin(font.object + 1);
    out_ += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    Int(out_, font.object + 2);
    out_ += " 0 R /CIDToGIDMap /Identity /W [";
    int last = -2;
    for (size_t g = 0; g < static_cast<size_t>(font.top + 1); ++g) {
      if (!font.used[g]) continue;
      const int gid = static_cast<int>(g);
      if (gid != last + 1) {
        if (last >= 0) out_ += "] ";
        Int(out_, gid);
        out_ += " [";
      } else {
        out_ += ' ';
      }
      Num(out_, face.Advance(gid) * scale);
      last = gid;
    }
    if (last >= 0) out_ += ']';
    out_ += "] >>\nendobj\n";

    Begin(font.object + 2);
    out_ += "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
    for (int k = 0; k < 4; ++k) {
      Int(out_, face.bbox[k]);
      out_ += k < 3 ? " " : "";
    }
    out_ += "] /ItalicAngle ";
    Num(out_, face.italicAngle);
    out_ += " /Ascent ";
    Int(out_, face.ascent);
    out_ += " /Descent ";
    Int(out_, face.descent);
    out_ += " /CapHeight ";
    Int(out_, face.capHeight);
    out_ += " /StemV 80 /FontFile2 ";
    Int(out_, font.object + 3);
    out_ += " 0 R >>\nendobj\n";

    const std::shared_ptr<const TPackedFont> packed = PackedSubset(font.face, font.used, font.top);
    Begin(font.object + 3);
    std::string dict = "/Length ";
    Int(dict, static_cast<long long>(packed->data.size()));
    dict += " /Length1 ";
    Int(dict, static_cast<long long>(packed->length));
    dict += " /Filter /FlateDecode";
    WriteStream(dict, packed->data);

    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::sort(font.chars.begin(), font.chars.end(),
              [](const TGlyphText& a, const TGlyphText& b) { return a.glyph < b.glyph; });
    auto it = font.chars.begin();
    while (it != font.chars.end()) {
      const size_t n = std::min<size_t>(100, static_cast<size_t>(std::distance(it, font.chars.end())));
      Int(cmap, static_cast<long long>(n));
      cmap += " beginbfchar\n";
      for (size_t k = 0; k < n; ++k, ++it) {
        cmap += '<';
        Hex4(cmap, it->glyph);
        cmap += "> <";
        for (int u = 0; u < it->length; ++u) Hex4(cmap, it->units[u]);
        cmap += ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const std::shared_ptr<const std::string> packedMap = PackedMap(std::move(cmap));
    Begin(font.object + 4);
    dict = "/Length ";
    Int(dict, static_cast<long long>(packedMap->size()));
    dict += " /Filter /FlateDecode";
    WriteStream(dict, *packedMap);
  }
  std::string out_;
  std::vector<size_t> offsets_;
  std::vector<int> pages_;
  size_t expectedPages_;
  TResources res_;
  std::vector<int> imageObjects_;  // by image slot; 0 until written
  std::vector<std::pair<std::shared_ptr<const TForm>, int>> forms_;

  TContent page_;  // the page being written
  std::vector<const TPreparedItem*> fixed_, own_;
  TOwnMarks ownMarks_;
};

// The pages of one document drawn side by side as they are given (by the
// report engine as it finishes them, or all at once), shared by the side
// threads and the document's thread. Each step is taken by whichever
// thread comes first, in small runs, the lock held only to take the pages
// and to mark them done:
// - page 0 is drawn on the document itself;
// - a page is split into its form's items and its own, its form found (once
//   what the engine left to do on its items is done);
// - the forms are named in page order, once page 0 is drawn and the pages
//   before are split;
// - a page is drawn once its form is named.
// The document's thread writes the pages in order (Finish), taking steps
// itself while the next page is not ready.
class TPageDrawing {
 public:
  TPageDrawing(TPdfDocument& doc, const QSizeF& sizePt) : doc_(doc), sizePt_(sizePt) {}
  ~TPageDrawing() { Stop(); }
  TPageDrawing(const TPageDrawing&) = delete;
  TPageDrawing& operator=(const TPageDrawing&) = delete;

  // The next page: its items stay where they are, unchanged, until the
  // drawing ends; `complete` (if any) is called before they are read.
  void Give(std::span<const TPreparedItem> items, std::function<void()> complete) {
    {
      std::lock_guard lock(mutex_);
      TDrawnPage& page = pages_.emplace_back();
      page.items = items;
      page.complete = std::move(complete);
    }
    changed_.notify_all();
  }

  // Up to `helpers` side threads take steps from now on.
  void StartSideThreads(int helpers) {
    if (side_) return;
    try {
      side_.emplace(helpers, [this] { Help(); });
    } catch (...) {
      // No side threads (no memory for the job): the document's thread
      // takes every step itself.
    }
  }

  // Every page given: writes them into the document in order. False when
  // one cannot be drawn by this writer (a text's font cannot be embedded);
  // a page's failure is thrown here, in page order.
  bool Finish() {
    TThreadState mine;
    std::unique_lock lock(mutex_);
    for (size_t k = 0; k < pages_.size(); ++k) {
      TDrawnPage& page = pages_[k];
      while (!(k == 0 ? firstDone_ : page.ready)) {
        if (failure_) std::rethrow_exception(failure_);
        if (!Step(lock, mine)) changed_.wait(lock);
      }
      if (k == 0) {
        if (first_ == kFailed) std::rethrow_exception(page.failure);
        if (first_ == kUnusable) return false;
        continue;
      }
      lock.unlock();
      const bool written = doc_.WriteDrawnPage(page, sizePt_);
      lock.lock();
      if (!written) return false;
    }
    lock.unlock();
    if (mine.drawer) Keep(*mine.drawer);
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    return true;
  }

  // The side threads stopped, and waited for.
  void Stop() noexcept {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (side_) side_->Wait();
  }

 private:
  // What a thread takes steps with.
  struct TThreadState {
    TOwnMarks marks;
    std::shared_ptr<const TForm> form;  // the form it found last, which the next page most often shows
    std::optional<TPageDrawer> drawer;
  };
  enum TFirst { kWaiting, kDrawn, kUnusable, kFailed };

  static constexpr size_t kSplitRun = 8;
  static constexpr size_t kDrawRun = 2;

  // A side thread's share: steps while there are any, until stopped.
  void Help() noexcept {
    TThreadState mine;
    try {
      std::unique_lock lock(mutex_);
      while (!stop_) {
        if (!Step(lock, mine)) changed_.wait(lock);
      }
      lock.unlock();
      if (mine.drawer) Keep(*mine.drawer);
    } catch (...) {
      // Every page a thread takes is done, its failure kept with it: what
      // fails here is the thread's own (naming forms, keeping its glyphs),
      // and it fails the document.
      {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      changed_.notify_all();
    }
  }

  // Takes the next step there is (under the lock, which it lets go of while
  // it works); false when there is none now.
  bool Step(std::unique_lock<std::mutex>& lock, TThreadState& mine) {
    if (stop_) return false;
    const size_t given = std::min(pages_.size(), end_);
    if (first_ == kWaiting && !firstTaken_ && given > 0) {
      firstTaken_ = true;
      TDrawnPage& page = pages_[0];
      lock.unlock();
      TFirst first = kFailed;
      // What the pages drawn on other threads start from.
      std::vector<std::shared_ptr<const TForm>> named;
      std::vector<std::shared_ptr<const TFontFace>> faces;
      std::vector<std::shared_ptr<const TImageOut>> images;
      try {
        if (page.complete) page.complete();
        first = doc_.AddPage(page.items, sizePt_) ? kDrawn : kUnusable;
        if (first == kDrawn) {
          named = doc_.FormsNamed();
          for (const TDocFont& f : doc_.Resources().fonts) faces.push_back(f.face);
          images = doc_.Resources().images;
        }
      } catch (...) {
        page.failure = std::current_exception();
        first = kFailed;
      }
      lock.lock();
      first_ = first;
      firstDone_ = true;
      if (first != kDrawn) {
        end_ = 1;
      } else {
        named_ = std::move(named);
        faces_ = std::move(faces);
        images_ = std::move(images);
        Name();
      }
      changed_.notify_all();
      return true;
    }
    if (nextSplit_ < given) {
      TDrawnPage* run[kSplitRun];
      const size_t n = Take(nextSplit_, given, run);
      lock.unlock();
      for (size_t k = 0; k < n; ++k) Split(*run[k], mine);
      lock.lock();
      for (size_t k = 0; k < n; ++k) run[k]->split = true;
      if (firstDone_) Name();
      changed_.notify_all();
      return true;
    }
    if (nextDraw_ < namedUpTo_) {
      TDrawnPage* run[kDrawRun];
      const size_t n = Take(nextDraw_, namedUpTo_, run);
      lock.unlock();
      for (size_t k = 0; k < n; ++k) {
        TDrawnPage& page = *run[k];
        try {
          if (!mine.drawer) mine.drawer.emplace(faces_, images_);
          mine.drawer->Draw(page, sizePt_.height(), faces_.size(), images_.size());
        } catch (...) {
          page.failure = std::current_exception();
        }
      }
      lock.lock();
      for (size_t k = 0; k < n; ++k) run[k]->ready = true;
      changed_.notify_all();
      return true;
    }
    return false;
  }

  // The next run of at most N pages from `next` (moved past them) up to
  // `limit`, into `run`; how many. Under the lock.
  template <size_t N>
  size_t Take(size_t& next, size_t limit, TDrawnPage* (&run)[N]) {
    const size_t from = next, to = std::min(limit, from + N);
    next = to;
    for (size_t k = from; k < to; ++k) run[k - from] = &pages_[k];
    return to - from;
  }

  // Splits `page`, its items first completed.
  void Split(TDrawnPage& page, TThreadState& mine) {
    try {
      if (page.complete) page.complete();
      SplitPage(page.items, page.fixed, page.own, mine.marks);
      if (!page.fixed.empty()) {
        if (!mine.form || !mine.form->Draws(sizePt_, page.fixed)) mine.form = FormOf(sizePt_, page.fixed);
        page.form = mine.form;
        if (!page.form) page.unusable = true;
      }
    } catch (...) {
      page.failure = std::current_exception();
    }
  }

  // Names the forms of the pages split in a row after those named, as
  // AddPage names them: a form written before, else the next name. A page
  // that failed ends the drawing: it is written (and fails) in its turn.
  // Under the lock.
  void Name() {
    while (namedUpTo_ < pages_.size() && namedUpTo_ < end_ && pages_[namedUpTo_].split) {
      TDrawnPage& page = pages_[namedUpTo_];
      if (page.failure || page.unusable) {
        page.ready = true;
        end_ = namedUpTo_ + 1;
        return;
      }
      if (page.form) {
        int index = -1;
        for (size_t j = 0; j < named_.size() && index < 0; ++j) {
          if (named_[j] == page.form) index = static_cast<int>(j);
        }
        for (size_t j = named_.size(); j-- > 0 && index < 0;) {
          if (named_[j]->Draws(sizePt_, page.fixed)) index = static_cast<int>(j);
        }
        if (index < 0) {
          index = static_cast<int>(named_.size());
          named_.push_back(page.form);
        }
        page.formIndex = index;
      }
      ++namedUpTo_;
    }
  }

  // The glyphs `drawer` showed in the document's fonts, added to them. A
  // side thread adds its own once stopped, while the document's thread
  // waits for it; the document's thread, once it wrote every page.
  void Keep(const TPageDrawer& drawer) {
    std::lock_guard lock(mutex_);
    for (size_t f = 0; f < faces_.size() && f < drawer.res.fonts.size(); ++f) {
      doc_.AddGlyphs(f, drawer.res.fonts[f].used, drawer.res.fonts[f].top);
    }
  }

  TPdfDocument& doc_;
  const QSizeF sizePt_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TDrawnPage> pages_;  // indexed under the lock (its elements stay put)
  bool firstTaken_ = false, firstDone_ = false;
  TFirst first_ = kWaiting;
  size_t nextSplit_ = 1, namedUpTo_ = 1, nextDraw_ = 1;
  size_t end_ = SIZE_MAX;  // no page from here on is drawn (one before failed)
  bool stop_ = false;
  // The forms named, and the document's fonts and images after page 0.
  std::vector<std::shared_ptr<const TForm>> named_;
  std::vector<std::shared_ptr<const TFontFace>> faces_;
  std::vector<std::shared_ptr<const TImageOut>> images_;
  std::exception_ptr failure_;  // a side thread's own
  std::optional<TSideWork> side_;
};

// The side threads a document may draw its pages on.
int SideThreadsFor(const TPdfInfo& info) { return info.otherCores ? std::min(ProcessCores() - 1, kSideThreads) : 0; }


}  // namespace

QPageLayout PageLayoutOf(const TPageSettings& page) {
  // The template measures the page as seen: width and height after the
  // orientation. The page size is given in portrait form.
  const double w = std::min(page.width, page.height);
  const double h = std::max(page.width, page.height);
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                     page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

TTextLayouts LayOutTextBothWays(const QString& text, const TFontStyle& font, int flags, double width,
                                double height) {
  const TTextKey key{text, font.family, font.size, font.bold | font.italic << 1 | font.underline << 2, flags, width,
                     height};
  const QString laid = TextToLayOut(text);
  TTextLayouts out;
  if (laid.isEmpty()) return out;
  TQuickFont& quick = QuickFonts().Of(font);
  if (const std::shared_ptr<const TTextOut> q = quick.LayOut(key, font, laid)) out.quick = Describe(*q);
  out.qt = Describe(*LayOutWithQt(key, font, laid, quick));
  return out;
}

struct TPdfWriting::TImpl {
  TPdfInfo info;
  int sideThreads = 0;
  // Made with the first page given, or in Finish.
  std::optional<TPdfDocument> doc;
  std::optional<TPageDrawing> drawing;
  QSizeF sizePt;
  size_t given = 0;

  void Make(const TPageSettings& page, size_t pages) {
    if (doc) return;
    // The page in whole points, as the page size's own definition gives it.
    sizePt = PageLayoutOf(page).fullRectPoints().size();
    doc.emplace(pages);
  }
};

TPdfWriting::TPdfWriting(const TPdfInfo& info) : impl_(std::make_unique<TImpl>()) {
  KeepLargeBlocksInHeap();
  impl_->info = info;
  impl_->sideThreads = SideThreadsFor(info);
}

TPdfWriting::~TPdfWriting() = default;

void TPdfWriting::PageReady(const TPageSettings& page, size_t index, std::span<const TPreparedItem> items,
                            std::function<void()> complete) {
  TImpl& d = *impl_;
  if (d.sideThreads == 0 || index != d.given) return;
  d.Make(page, kPagesForOtherCores);
  if (!d.drawing) d.drawing.emplace(*d.doc, d.sizePt);
  d.drawing->Give(items, std::move(complete));
  // The side threads start once the report is long enough to be worth it.
  if (++d.given == kPagesForOtherCores) d.drawing->StartSideThreads(d.sideThreads);
}

void TPdfWriting::Abandon() noexcept {
  if (impl_->drawing) impl_->drawing->Stop();
}

QByteArray TPdfWriting::Finish(const TPreparedReport& report) {
  TImpl& d = *impl_;
  d.Make(report.page, report.pages.size());
  TPdfDocument& doc = *d.doc;
  const size_t pages = report.pages.size();
  if (d.sideThreads > 0 && pages >= kPagesForOtherCores) {
    if (!d.drawing) d.drawing.emplace(doc, d.sizePt);
    for (size_t k = d.given; k < pages; ++k) d.drawing->Give(report.pages[k].items, nullptr);
    d.given = pages;
    d.drawing->StartSideThreads(d.sideThreads);
    if (!d.drawing->Finish()) return {};
  } else {
    // Too short a document to be worth other threads: its pages drawn here
    // (those given were not read yet).
    d.drawing.reset();
    for (const TPreparedPage& page : report.pages) {
      if (!doc.AddPage(page.items, d.sizePt)) return {};
    }
    if (report.pages.empty() && !doc.AddPage({}, d.sizePt)) return {};
  }
  return doc.Finish(d.info, report.name);
}

QByteArray WriteReportPdf(const TPreparedReport& report, const TPdfInfo& info) {
  return TPdfWriting(info).Finish(report);
}

}  // namespace report
