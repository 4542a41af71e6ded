#pragma once
// The record engine's writer (boleto/BolRegistro.h): the routines that
// put a value in its field, the compiled form of a record (one function
// per field, its picture, width and source constants) and LineWriter.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "boleto/BolData.h"
#include "boleto/BolMoney.h"
#include "boleto/BolTextoBanco.h"
#include "boleto/registro/Bytes.h"
#include "boleto/registro/Fields.h"
#include "boleto/registro/Scratch.h"

namespace bol::reg {

// ------------------------------------------------------------------ writer

namespace detail {

// Each writes exactly the field's w characters at p and returns the end, or
// nullptr when the value is refused (too long under Fail, negative without
// Signed); the caller then throws with the field's name. They may store up to
// 7 bytes past the end: the next field overwrites them, and the line buffer
// has room for the last one.
char* PutLiteral(char* p, const Literal& lit, int w, const Picture& pic, Opt opt);
char* PutText(char* p, std::string_view v, int w, const Picture& pic, Opt opt);
char* PutInt(char* p, std::int64_t v, int w, const Picture& pic, Opt opt);
char* PutMoney(char* p, bol::Money v, int w, const Picture& pic, Opt opt);
char* PutDate(char* p, bol::TDate d, std::string_view format);
// The options a field is written with: its own, and its record's Upper
// unless the field says KeepCase.
constexpr Opt FieldOpt(Opt field, Opt record) {
  return field.Has(KeepCase) ? field : Opt{static_cast<std::uint8_t>(field.bits | (record.bits & Upper.bits))};
}

// The refusals, with the record, the field and its positions.
struct FieldPlace {
  std::string_view record;
  std::string_view field;
  int first;
  int last;
  Picture pic;
  Opt opt;
};
[[noreturn]] void ThrowText(const FieldPlace& f, std::string_view v);
[[noreturn]] void ThrowInt(const FieldPlace& f, std::int64_t v);
[[noreturn]] void ThrowMoney(const FieldPlace& f, bol::Money v);

}  // namespace detail

namespace detail {

// CopyBytes upper-casing a..z on the way: the bytes are changed in registers,
// never read back from the line (reading back bytes just stored in small
// pieces stalls the processor).
inline void CopyUpper(char* p, const char* s, std::size_t n) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) p[i] = Upper1(s[i]);
    return;
  }
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) Store8(p + i, Upper8(Load8(s + i)));
  if (i < n) Store8(p + n - 8, Upper8(Load8(s + n - 8)));
}

// Copies n bytes (a..z made A..Z with kUpper) and tells whether they were
// all printable ASCII, in one pass of eight bytes at a time. Stores only
// inside [p, p + n); what it stored for a value that was not plain is to be
// written again.
template <bool kUpper>
[[gnu::always_inline]] inline bool CopyPlain(char* p, const char* s, std::size_t n) {
  const auto conv = [](std::uint64_t x) { return kUpper ? Upper8(x) : x; };
#if defined(__SSE2__)
  if (n >= 4) {
    // Sixteen bytes at a time, the last sixteen overlapping; a shorter value
    // as its first and last eight (or four) bytes side by side in one
    // register, stored back to where they came from.
    const auto upper = [](__m128i x) { return kUpper ? Upper16(x) : x; };
    if (n >= 16) {
      __m128i ok = _mm_set1_epi8(-1);
      const auto copy16 = [&](std::size_t i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        ok = _mm_and_si128(ok, Printable16(x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), upper(x));
      };
      for (std::size_t i = 0; i + 16 < n; i += 16) copy16(i);
      copy16(n - 16);
      return _mm_movemask_epi8(ok) == 0xFFFF;
    }
    if (n >= 8) {
      const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 8)));
      if (_mm_movemask_epi8(Printable16(x)) != 0xFFFF) return false;
      const __m128i y = upper(x);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), y);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 8), _mm_unpackhi_epi64(y, y));
      return true;
    }
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    const __m128i x = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    // Only the low eight bytes are the value's: the rest are zeros.
    if ((_mm_movemask_epi8(Printable16(x)) & 0xFF) != 0xFF) return false;
    const __m128i y = upper(x);
    a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(y));
    b = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(y, 32)));
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
    return true;
  }
#endif
  if (n >= 8) {
    std::uint64_t bad = 0;
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) {
      const std::uint64_t x = Load8(s + i);
      bad |= NotPlain8(x);
      Store8(p + i, conv(x));
    }
    const std::uint64_t x = Load8(s + n - 8);  // the last eight, overlapping
    bad |= NotPlain8(x);
    Store8(p + n - 8, conv(x));
    return bad == 0;
  }
  if (n >= 4) {  // the first four and the last four, overlapping
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    const std::uint64_t x = a | (std::uint64_t{b} << 32);
    if (NotPlain8(x) != 0) return false;
    const std::uint64_t y = conv(x);
    a = static_cast<std::uint32_t>(y);
    b = static_cast<std::uint32_t>(y >> 32);
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
    return true;
  }
  if (n == 0) return true;
  // One to three bytes: the first, the middle and the last, the other five
  // bytes of the word blanks.
  const std::uint64_t x = static_cast<unsigned char>(s[0]) |
                          (std::uint64_t{static_cast<unsigned char>(s[n / 2])} << 8) |
                          (std::uint64_t{static_cast<unsigned char>(s[n - 1])} << 16) | 0x2020202020000000ULL;
  if (NotPlain8(x) != 0) return false;
  const std::uint64_t y = conv(x);
  p[0] = static_cast<char>(y);
  p[n / 2] = static_cast<char>(y >> 8);
  p[n - 1] = static_cast<char>(y >> 16);
  return true;
}

// Fills [p, p + n) with c; may store up to 7 bytes past the end.
[[gnu::always_inline]] inline char* Fill(char* p, char c, std::size_t n) {
  if (n > 64) {
    std::memset(p, c, n);
    return p + n;
  }
  const std::uint64_t x = static_cast<unsigned char>(c) * kOnes;
  for (std::size_t i = 0; i < n; i += 8) Store8(p + i, x);
  return p + n;
}

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The eight zero-filled ASCII digits of v < 10^8, the first in the lowest
// byte: the number split into two groups of four, each group into two pairs,
// each pair into two digits, every split done on all the groups at once with
// a multiplication (x * 10486 >> 20 is x / 100 below 10,000, x * 103 >> 10
// is x / 10 below 100).
[[gnu::always_inline]] inline std::uint64_t Ascii8(std::uint32_t v) {
  const std::uint64_t x = v;
  const std::uint64_t quatros = (x / 10000) | ((x % 10000) << 32);
  const std::uint64_t centenas = ((quatros * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pares = ((quatros - 100 * centenas) << 16) | centenas;
  const std::uint64_t dezenas = ((pares * 103) >> 10) & 0x000F000F000F000FULL;
  return (((pares - 10 * dezenas) << 8) | dezenas) + 0x3030303030303030ULL;
}

inline constexpr std::uint32_t kPow10Digits[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};

// PutDigits of a number of more than eight digits: a pair at a time.
[[gnu::noinline]] inline bool PutLongDigits(char* p, std::uint64_t m, std::size_t w) {
  Fill(p, '0', w);
  char* q = p + w;
  while (m >= 100 && q - p >= 2) {
    const std::size_t pair = static_cast<std::size_t>(m % 100) * 2;
    m /= 100;
    q -= 2;
    q[0] = kDigitPairs[pair];
    q[1] = kDigitPairs[pair + 1];
  }
  while (m != 0 && q > p) {
    *--q = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  return m == 0;
}

// Zero-filled digits of m in [p, p + w); false when m has more than w digits.
// Up to eight digits in one store of eight bytes (for a field narrower than
// eight, its digits and zero bytes past its end).
[[gnu::always_inline]] inline bool PutDigits(char* p, std::uint64_t m, std::size_t w) {
  if (m == 0 && w != 0) {  // an amount or a count not given: zeros alone
    Fill(p, '0', w);
    return true;
  }
  if (m >= kPow10Digits[8] || w == 0) return PutLongDigits(p, m, w);
  const std::uint64_t x = Ascii8(static_cast<std::uint32_t>(m));
  if (w >= 8) {
    Fill(p, '0', w - 8);
    Store8(p + w - 8, x);
    return true;
  }
  if (m >= kPow10Digits[w]) return false;
  Store8(p, x >> (64 - 8 * w));
  return true;
}

// DecodeDate of the dates from 1 March 1900 to 28 February 2100 (day counts
// 61 to 73109), whose leap years are every fourth one: counted in years that
// start on 1 March, so that the leap day ends a year. Other dates go to
// DecodeDate.
inline void SplitDate(bol::TDate dt, int& y, int& m, int& d) {
  if (dt < 61 || dt > 73109) {
    bol::DecodeDate(dt, y, m, d);
    return;
  }
  const auto n = static_cast<std::uint32_t>(dt - 61);
  const std::uint32_t anos = (4 * n + 3) / 1461;
  const std::uint32_t dia = n - 1461 * anos / 4;  // of the year from 1 March
  const std::uint32_t mes = (5 * dia + 2) / 153;  // 0 is March
  d = static_cast<int>(dia - (153 * mes + 2) / 5 + 1);
  m = static_cast<int>(mes < 10 ? mes + 3 : mes - 9);
  y = static_cast<int>(1900 + anos + (m <= 2));
}

// The two digits of v, 0 <= v <= 99 (a day, a month, a year's hundreds or
// its last two digits).
[[gnu::always_inline]] inline char* Put2(char* p, int v) {
  std::memcpy(p, kDigitPairs + 2 * v, 2);
  return p + 2;
}

// Money amount in cents (raw >= 0 only: the common case inline), half to even.
inline std::int64_t CentsOf(std::int64_t raw) {
  std::int64_t q = raw / 100, r = raw % 100;
  if (r > 50 || (r == 50 && (q & 1))) ++q;
  return q;
}

// The printable ASCII byte MaiusculasSemAcentos makes of each character
// U+0080 to U+00FF (C2 80 to C3 BF in UTF-8: the accented letters), by the
// low bit of its first byte and the low six of its second; 0 where it makes
// anything else (no byte, two bytes). Asked of MaiusculasSemAcentos itself,
// once.
inline const char* Latin1Maiusculas() {
  static const struct Tabela {
    char byte[128] = {};
    Tabela() {
      for (unsigned c = 0x80; c <= 0xFF; ++c) {
        const char utf8[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        char out[16];
        const char* fim = MaiusculasSemAcentos(std::string_view(utf8, 2), out, out + 2);
        if (fim == out + 1 && out[0] >= 32 && out[0] < 127) byte[c - 0x80] = out[0];
      }
    }
  } tabela;
  return tabela.byte;
}

// An Upper text field, left-aligned and cut on the right, whose text is not
// printable ASCII: its MaiusculasSemAcentos form fitted in the w bytes at p
// and blank-filled, as PutText writes it, when the text holds only ASCII and
// characters of Latin1Maiusculas (the names and addresses of most payers).
// False for any other text, which is left to PutText. Stores up to 15 bytes
// past the field, and reads only inside the text.
inline bool PutUpperLatin1(char* p, std::string_view v, std::size_t w) {
  const char* tabela = Latin1Maiusculas();
  const char* s = v.data();
  const std::size_t n = v.size();
  std::size_t i = 0, o = 0;
  while (i < n && o < w) {
#if defined(__SSE2__)
    // Sixteen, eight or four bytes at a time: all of them stored
    // upper-cased, those before the first one that is not printable ASCII
    // kept.
    if (i + 4 <= n) {
      __m128i x;
      unsigned todos;
      if (i + 16 <= n) {
        x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + o), Upper16(x));
        todos = 0xFFFF;
      } else if (i + 8 <= n) {
        x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + o), Upper16(x));
        todos = 0xFF;
      } else {
        std::uint32_t a;
        std::memcpy(&a, s + i, 4);
        x = _mm_cvtsi32_si128(static_cast<int>(a));
        a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(Upper16(x)));
        std::memcpy(p + o, &a, 4);
        todos = 0xF;
      }
      const unsigned bons = static_cast<unsigned>(_mm_movemask_epi8(Printable16(x))) & todos;
      const unsigned k = static_cast<unsigned>(std::countr_one(bons));
      i += k;
      o += k;
      if (bons == todos || o >= w) continue;
    }
#endif
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {  // a control character is a blank
      p[o++] = c < 32 || c == 127 ? ' ' : Upper1(static_cast<char>(c));
      ++i;
      continue;
    }
    if ((c != 0xC2 && c != 0xC3) || i + 1 >= n) return false;
    const auto d = static_cast<unsigned char>(s[i + 1]);
    const char b = (d & 0xC0) == 0x80 ? tabela[((c & 1u) << 6) | (d & 0x3Fu)] : 0;
    if (b == 0) return false;
    p[o++] = b;
    i += 2;
  }
  if (o < w) Fill(p + o, ' ', w - o);
  return true;
}

constexpr bool PlainAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) return false;
  return true;
}

// The bytes of a printable ASCII literal in its field, computed at compile time.
template <std::size_t W>
constexpr std::array<char, W> RenderLiteral(std::string_view text, PicKind kind, bool upper) {
  std::array<char, W> r{};
  const std::size_t pad = W - text.size();
  const std::size_t at = kind == PicKind::Alpha ? 0 : pad;
  for (std::size_t i = 0; i < W; ++i) r[i] = kind == PicKind::Num ? '0' : ' ';
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    r[at + i] = c;
  }
  return r;
}

// One field of a compiled record (LineWriter::Write<R>): its picture, width
// and source are constants, so the common cases compile to a few stores; the
// rest goes to the routines above, with the same output and errors.
// `plain` is cleared when what the field wrote may hold a byte that is not
// printable ASCII: the inline cases write digits, blanks and plain text
// only; what the routines wrote is looked at.
template <const auto& R, std::size_t I, class Ctx>
[[gnu::always_inline]] inline char* WriteFixedField(char* p, const Ctx& ctx, Scratch& scratch, bool& plain) {
  // Static: a field passed by reference to the routines (its picture) is
  // read from the table, not copied to the stack for every record.
  static constexpr Field<Ctx> f = R.fields[I];
  constexpr int w = f.last - f.first + 1;
  constexpr auto uw = static_cast<std::size_t>(w);
  constexpr Opt o = FieldOpt(f.opt, R.opt);
  constexpr int fit = o.bits & kFitMask.bits;
  constexpr bool plainNum = f.pic.kind == PicKind::Num && !o.Has(Signed) && fit == 0;
  constexpr std::string_view fmt = f.pic.format;
  char* q = nullptr;
  if constexpr (f.src.kind == SrcKind::Literal) {
    if constexpr (f.src.lit.fill != 0) {
      Fill(p, f.src.lit.fill, uw);
      q = p + w;
      if constexpr (!PlainAscii(std::string_view(&f.src.lit.fill, 1))) plain = false;
    } else if constexpr (PlainAscii(f.src.lit.text)) {
      static constexpr auto kBytes = RenderLiteral<uw>(f.src.lit.text, f.pic.kind, o.Has(Upper));
      CopyBytes(p, kBytes.data(), uw);
      q = p + w;
    } else {
      q = PutLiteral(p, f.src.lit, w, f.pic, o);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else if constexpr (f.src.kind == SrcKind::Text || f.src.kind == SrcKind::Scratch) {
    std::string_view v;
    if constexpr (f.src.kind == SrcKind::Text) {
      v = f.src.text(ctx);
    } else {
      scratch.Clear();
      v = f.src.scratch(ctx, scratch);
    }
    const std::size_t n = v.size() < uw ? v.size() : uw;
    // A plain value that fits is written alike whatever the field does with
    // a longer one; a longer one keeps its first characters here only when
    // the field says so. The value is copied and looked at in one pass; one
    // that is not printable ASCII is written again by PutText.
    constexpr bool keepLeft = fit == 0 || fit == KeepLeft.bits;
    const bool fits = v.size() <= uw;
    bool copied = false;
    if (f.pic.kind == PicKind::Alpha && (keepLeft || fits)) {
      copied = CopyPlain<o.Has(Upper)>(p, v.data(), n);
      if (copied) Fill(p + n, ' ', uw - n);
      // A text with accents, in a field that keeps its first characters.
      if constexpr (o.Has(Upper) && keepLeft)
        if (!copied) copied = PutUpperLatin1(p, v, uw);
    } else if (f.pic.kind != PicKind::Alpha && fits) {
      Fill(p, f.pic.kind == PicKind::Num ? '0' : ' ', uw - n);  // right-aligned
      copied = CopyPlain<o.Has(Upper)>(p + (uw - n), v.data(), n);
    }
    if (copied) {
      q = p + w;
    } else {
      q = PutText(p, v, w, f.pic, o);
      if (!q) ThrowText({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else if constexpr (f.src.kind == SrcKind::Int) {
    const std::int64_t v = f.src.integer(ctx);
    if constexpr (plainNum) {
      if (v < 0 || !PutDigits(p, static_cast<std::uint64_t>(v), uw))
        ThrowInt({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      q = p + w;
    } else if constexpr (f.pic.kind == PicKind::Date && (fmt == "ddmmyy" || fmt == "ddmmyyyy")) {
      int y = 0, m = 0, d = 0;
      if (v != 0) SplitDate(static_cast<bol::TDate>(v), y, m, d);
      if (y < 0) y = -y;
      q = Put2(Put2(p, d), m);
      if constexpr (fmt.size() == 8) q = Put2(q, y / 100 % 100);
      q = Put2(q, y % 100);
    } else if constexpr (f.pic.kind == PicKind::Date) {
      q = PutDate(p, static_cast<bol::TDate>(v), fmt);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    } else {
      q = PutInt(p, v, w, f.pic, o);
      if (!q) ThrowInt({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else if constexpr (f.src.kind == SrcKind::Money) {
    const bol::Money v = f.src.money(ctx);
    if (plainNum && f.pic.decimals == 2 && v.Raw() >= 0) {
      if (!PutDigits(p, static_cast<std::uint64_t>(CentsOf(v.Raw())), uw))
        ThrowMoney({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      q = p + w;
    } else {  // a negative amount may still round to zero: scaled first
      q = PutMoney(p, v, w, f.pic, o);
      if (!q) ThrowMoney({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else {
    q = p;  // no source: refused by the Record's check
  }
  return q;
}

template <const auto& R, class Ctx, std::size_t... I>
inline char* WriteFixedFields(char* p, const Ctx& ctx, Scratch& scratch, bool& plain, std::index_sequence<I...>) {
  ((p = WriteFixedField<R, I>(p, ctx, scratch, plain)), ...);
  return p;
}

}  // namespace detail

// Writes records into one reused line buffer, or where a target gives room.
// Not thread-safe: one per thread.
class LineWriter {
 public:
  // Where records are written instead of the writer's own buffer: the end of
  // a file being made, which can take a record where it was written.
  class Target {
   public:
    // Room for `bytes` bytes, valid until the target's next change.
    virtual char* Room(std::size_t bytes) = 0;

   protected:
    ~Target() = default;
  };
  // Records from now on written into `t` (nullptr: the writer's own buffer);
  // returns the previous target.
  Target* SetTarget(Target* t) {
    Target* previous = target_;
    target_ = t;
    return previous;
  }

  // The record written from ctx: exactly rec.width characters of UTF-8, no
  // line end. The view is valid until the next call. Throws EBolError when a
  // value does not fit; the writer stays usable.
  template <class Ctx>
  std::string_view Write(const Record<Ctx>& rec, const Ctx& ctx);

  // The same for a constexpr Record of static storage, compiled field by
  // field (about twice as fast): w.Write<kRegDetalhe400>(ctx). Same output
  // and errors as Write(rec, ctx).
  template <const auto& R, class Ctx>
  std::string_view Write(const Ctx& ctx);

  // Appends the record to out (e.g. the text of a whole file).
  template <class Ctx>
  void Append(std::string& out, const Record<Ctx>& rec, const Ctx& ctx) {
    out.append(Write(rec, ctx));
  }
  template <const auto& R, class Ctx>
  void Append(std::string& out, const Ctx& ctx) {
    out.append(Write<R>(ctx));
  }

  // Whether `line` is the record this writer wrote last, with Write<R>, and
  // it holds only printable ASCII (32..126): a file can take its bytes as
  // they are, without looking at them again.
  bool PlainAscii(std::string_view line) const {
    return plain_ && line.data() == begin_ && line.size() == size_;
  }

 private:
  char* Begin(int width);
  std::string_view Finish(char* end);

  Target* target_ = nullptr;
  char* begin_ = nullptr;  // where the last record was written
  std::string buf_;
  Scratch scratch_;
  bool plain_ = false;    // the last record, if written by Write<R>, is printable ASCII
  std::size_t size_ = 0;  // its size
};

template <class Ctx>
std::string_view LineWriter::Write(const Record<Ctx>& rec, const Ctx& ctx) {
  char* p = Begin(rec.width);
  for (const Field<Ctx>& f : rec.fields) {
    const int w = f.last - f.first + 1;
    const Opt o = detail::FieldOpt(f.opt, rec.opt);
    char* q = nullptr;
    switch (f.src.kind) {
      case SrcKind::Literal:
        q = detail::PutLiteral(p, f.src.lit, w, f.pic, o);
        break;
      case SrcKind::Text:
      case SrcKind::Scratch: {
        std::string_view v;
        if (f.src.kind == SrcKind::Text) {
          v = f.src.text(ctx);
        } else {
          scratch_.Clear();
          v = f.src.scratch(ctx, scratch_);
        }
        q = detail::PutText(p, v, w, f.pic, o);
        if (!q) detail::ThrowText({rec.name, f.name, f.first, f.last, f.pic, f.opt}, v);
        break;
      }
      case SrcKind::Int: {
        const std::int64_t v = f.src.integer(ctx);
        q = detail::PutInt(p, v, w, f.pic, o);
        if (!q) detail::ThrowInt({rec.name, f.name, f.first, f.last, f.pic, f.opt}, v);
        break;
      }
      case SrcKind::Money: {
        const bol::Money v = f.src.money(ctx);
        q = detail::PutMoney(p, v, w, f.pic, o);
        if (!q) detail::ThrowMoney({rec.name, f.name, f.first, f.last, f.pic, f.opt}, v);
        break;
      }
      case SrcKind::None:
        q = p;
        break;  // refused by the Record's check
    }
    p = q;
  }
  return Finish(p);
}

template <const auto& R, class Ctx>
std::string_view LineWriter::Write(const Ctx& ctx) {
  static_assert(std::is_same_v<std::remove_cvref_t<decltype(R)>, Record<Ctx>>,
                "Write<R>(ctx): R is a constexpr Record<Ctx> of static storage");
  char* p = Begin(R.width);
  bool plain = true;
  p = detail::WriteFixedFields<R>(p, ctx, scratch_, plain, std::make_index_sequence<R.fields.size()>());
  const std::string_view line = Finish(p);
  plain_ = plain;
  size_ = line.size();
  return line;
}

}  // namespace bol::reg
