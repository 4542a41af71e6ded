#pragma once
// The bytes of a PDF: big-endian numbers of font files, the numbers and
// operators of content streams as PDF writes them, hex and UTF-16 strings,
// a scratch block per thread, and the compression of streams (libdeflate).
// Uses nothing else of the writer; every other part of it uses this.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace report::pdf {

// The resolution the text is laid out at, as Qt's PDF output lays it out,
// and the size of its unit in points.
constexpr double kDpi = 1200;
constexpr double kPtPerPx = 72.0 / kDpi;
constexpr double kPtPerMm = 72.0 / 25.4;

inline double Px(double mm) { return mm * kDpi / 25.4; }

inline quint16 U16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return static_cast<quint16>(p[0] << 8 | p[1]);
}
inline qint16 I16(const QByteArray& b, qsizetype at) { return static_cast<qint16>(U16(b, at)); }
inline quint32 U32(const QByteArray& b, qsizetype at) { return static_cast<quint32>(U16(b, at)) << 16 | U16(b, at + 2); }

inline void Put16(std::string& s, quint32 v) {
  s += static_cast<char>(v >> 8 & 0xff);
  s += static_cast<char>(v & 0xff);
}
inline void Put32(std::string& s, quint32 v) {
  Put16(s, v >> 16);
  Put16(s, v & 0xffff);
}
inline void Set16(std::string& s, size_t at, quint32 v) {
  s[at] = static_cast<char>(v >> 8 & 0xff);
  s[at + 1] = static_cast<char>(v & 0xff);
}
inline void Set32(std::string& s, size_t at, quint32 v) {
  Set16(s, at, v >> 16);
  Set16(s, at + 2, v & 0xffff);
}

// The decimal digits of `v`, written at the end of `s`.
inline void Digits(std::string& s, unsigned long long v) {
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
extern const TSmallNumbers kSmallNumbers;

// A number as PDF writes it: at most three decimals, no trailing zeros.
// Rounded half away from zero, as llround does. Written at `p` (at most 25
// bytes, of which 4 may be written past the end); returns the end.
inline char* NumAt(char* p, double v) {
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
inline void Num(std::string& s, double v) {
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
void FineNum(std::string& s, double v);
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
inline void Int(std::string& s, long long v) {
  if (v < 0) {
    s += '-';
    Digits(s, 0 - static_cast<unsigned long long>(v));
  } else {
    Digits(s, static_cast<unsigned long long>(v));
  }
}
// Writes v (0 to 999) at `p`, and a space after it when `space`; four bytes
// at `p` must be free. Returns the end.
inline char* SmallInt(char* p, int v, bool space) {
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

inline void Hex4(std::string& s, quint32 v) {
  static const char kHex[] = "0123456789ABCDEF";
  const char digits[4] = {kHex[v >> 12 & 0xf], kHex[v >> 8 & 0xf], kHex[v >> 4 & 0xf], kHex[v & 0xf]};
  s.append(digits, 4);
}

// The compressed bytes of `data`, valid until the next call on this thread.
std::string_view DeflateView(std::string_view data);

std::string Deflate(const char* data, size_t size);

// A scratch block of at least `size` bytes for this thread, kept from one
// call to the next (its bytes are not kept).
char* Scratch(size_t size);

// A text as a PDF text string: UTF-16BE with its byte order mark, in hex.
std::string PdfString(const QString& text);

}  // namespace report::pdf
