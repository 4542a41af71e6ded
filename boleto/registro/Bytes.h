#pragma once
// Word-at-a-time byte routines of the record engine (boleto/BolRegistro.h):
// eight bytes at a time in a 64-bit word (SWAR), sixteen in an SSE2
// register, for the writer's copies and the readers' digit fields. Each
// reads and stores only inside the bytes it is given unless its comment
// says otherwise.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace bol::reg::detail {

// Word-at-a-time functions (8 bytes, SWAR) shared by both writers.
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

inline std::uint64_t Load8(const char* s) {
  std::uint64_t x;
  std::memcpy(&x, s, 8);
  return x;
}
inline void Store8(char* p, std::uint64_t x) {
  std::memcpy(p, &x, 8);
}

// Whether eight ASCII bytes are all digits. A byte outside '0'..'9' fails
// its own test: its high half is not 3, or adding 6 carries it out of 3
// (the carry of a byte of 0xFA or more into the next one only happens when
// that byte has failed already).
inline bool AllDigits8(std::uint64_t x) {
  constexpr std::uint64_t kNibbles = 0xF0F0F0F0F0F0F0F0ULL, kThrees = 0x3030303030303030ULL;
  return (x & kNibbles) == kThrees && ((x + 6 * kOnes) & kNibbles) == kThrees;
}
// Eight digits' values, one a byte (the first in the lowest), as the four
// numbers their pairs write, in bytes 0, 2, 4 and 6.
constexpr std::uint64_t PairsOfDigits(std::uint64_t d) { return (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFULL; }

// Eight ASCII bytes (the first character in the lowest byte) as the number
// they write, or false when one of them is not a digit.
inline bool Digits8(std::uint64_t x, std::uint64_t& v) {
  if (!AllDigits8(x)) return false;
  std::uint64_t d = PairsOfDigits(x - 0x3030303030303030ULL);
  d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFULL;      // groups of four
  v = (d * 10000 + (d >> 32)) & 0x00000000FFFFFFFFULL;    // the eight
  return true;
}

// The number written by s[0..n), 1 <= n <= 16, when every byte is a digit;
// false otherwise (and for n outside that range). Reads only inside s.
[[gnu::always_inline]] inline bool Digits16(const char* s, std::size_t n, std::uint64_t& v) {
  if (n == 0 || n > 16) return false;
  if (n < 8 || std::endian::native != std::endian::little) {  // digit by digit
    std::uint64_t r = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned d = static_cast<unsigned char>(s[i]) - '0';
      if (d > 9) return false;
      r = r * 10 + d;
    }
    v = r;
    return true;
  } else {
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    std::uint64_t alto;
    if (!Digits8(Load8(s), alto)) return false;
    const std::size_t resto = n - 8;
    if (resto == 0) {
      v = alto;
      return true;
    }
    // The last eight bytes, with those already read (the low ones) made '0'.
    const std::uint64_t lidos = (std::uint64_t{1} << (8 * (8 - resto))) - 1;
    std::uint64_t baixo;
    if (!Digits8((Load8(s + n - 8) & ~lidos) | (kZeros & lidos), baixo)) return false;
    static constexpr std::uint64_t kPot[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    v = alto * kPot[resto] + baixo;
    return true;
  }
}

// The eight bytes with a..z (ASCII only) made A..Z.
inline std::uint64_t Upper8(std::uint64_t x) {
  const std::uint64_t low = x & ~kHigh;
  const std::uint64_t atLeastA = low + (0x80 - 'a') * kOnes;
  const std::uint64_t aboveZ = low + (0x80 - 'z' - 1) * kOnes;
  return x ^ ((atLeastA & ~aboveZ & ~x & kHigh) >> 2);
}
inline char Upper1(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The bytes of x that are not printable ASCII (32..126) have their high bit
// set in the result. Each byte is looked at through its low seven bits, so
// no carry crosses into the next byte.
inline std::uint64_t NotPlain8(std::uint64_t x) {
  const std::uint64_t low = x & ~kHigh;
  return (x | (low + kOnes) | ~(low + 0x60 * kOnes)) & kHigh;
}

#if defined(__SSE2__)
// Of sixteen bytes, those that are printable ASCII (32..126) as 0xFF, the
// others as 0. A byte b is printable when b + 1, as a signed byte, is above
// 32: 127 becomes -128, bytes outside ASCII -127 to 0, and those below 32
// stay at or below 32.
[[gnu::always_inline]] inline __m128i Printable16(__m128i x) {
  return _mm_cmpgt_epi8(_mm_add_epi8(x, _mm_set1_epi8(1)), _mm_set1_epi8(32));
}
// Sixteen bytes with a..z made A..Z: the bytes above '`' and below '{' as
// signed bytes, with 0x20 cleared.
[[gnu::always_inline]] inline __m128i Upper16(__m128i x) {
  const __m128i minuscula = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('a' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), x));
  return _mm_xor_si128(x, _mm_and_si128(minuscula, _mm_set1_epi8(0x20)));
}
#endif

// True when s[0..n) is printable ASCII (32..126): each byte is one character
// and nothing needs blanking.
inline bool PlainAscii(const char* s, std::size_t n) {
  std::uint64_t bad = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {  // sixteen at a time, the last sixteen overlapping (as in CopyPlain)
    __m128i ok = _mm_set1_epi8(-1);
    const auto olhar = [&](std::size_t k) {
      ok = _mm_and_si128(ok, Printable16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k))));
    };
    for (; i + 16 < n; i += 16) olhar(i);
    olhar(n - 16);
    return _mm_movemask_epi8(ok) == 0xFFFF;
  }
#endif
  for (; i + 8 <= n; i += 8) bad |= NotPlain8(Load8(s + i));
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c >= 127) return false;
  }
  return bad == 0;
}

// Copies n bytes without a library call for the short values of most fields.
inline void CopyBytes(char* p, const char* s, std::size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(p, s, n);
      return;
    }
    const std::uint64_t a = Load8(s), b = Load8(s + n - 8);
    Store8(p, a);
    Store8(p + n - 8, b);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
  } else if (n > 0) {
    p[0] = s[0];
    p[n / 2] = s[n / 2];
    p[n - 1] = s[n - 1];
  }
}

}  // namespace bol::reg::detail
