#pragma once
// QR codes in byte mode up to the choice of the mask: the data, its error
// correction and every module of the symbol under mask 0. ReportSymbols.h
// chooses the mask and hands out the finished symbol; this is the part that
// encodes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace report {

// A symbol under mask 0, row by row, a byte per module: bit 0 dark, bit 7
// set on the modules that hold no data (finder patterns and their
// separators, timing, alignment patterns, the format and version
// information, the dark module). The format information is mask 0's.
struct TQrMask0 {
  int size = 0;
  std::vector<unsigned char> modules;
};

// The level's two bits in the format information: L 01, M 00, Q 11, H 10.
int QrLevelBits(char level);

// `bytes` in one byte-mode segment, in the smallest version (1 to 40) that
// holds them at `level` ('L', 'M', 'Q' or 'H'), padded, with the error
// correction of the version's blocks, placed and masked with mask 0. Empty
// when there are no bytes or they do not fit version 40.
std::optional<TQrMask0> EncodeQrMask0(const unsigned char* bytes, int count, char level);

// The 15 bits of format information of a level (QrLevelBits) and a mask.
int QrFormatBits(int levelBits, int mask);

// Calls f(x, y, bit) for the modules of both copies of the format
// information, bit being the bit of QrFormatBits a module shows.
template <class F>
void ForEachQrFormatModule(int size, F f) {
  for (int i = 0; i <= 5; ++i) f(8, i, i);
  f(8, 7, 6);
  f(8, 8, 7);
  f(7, 8, 8);
  for (int i = 9; i < 15; ++i) f(14 - i, 8, i);
  for (int i = 0; i < 8; ++i) f(size - 1 - i, 8, i);
  for (int i = 8; i < 15; ++i) f(8, size - 15 + i, i);
}

// Bit 0 of each of the 8 bytes of a little-endian word, byte i to bit i:
// eight modules of a byte each as bits.
inline uint64_t GatherBytesBit0(uint64_t v) { return ((v & 0x0101010101010101) * 0x0102040810204080) >> 56; }

// The eight module bytes of a symbol's row-by-row bytes from `at` on, as a
// little-endian word; past the last of the `total` modules, zero bytes.
inline uint64_t EightModules(const unsigned char* modules, size_t at, size_t total) {
  uint64_t eight = 0;
  // Eight bytes at once but at the very end: a copy of a variable length is
  // a call.
  if (at + 8 <= total) std::memcpy(&eight, modules + at, 8);
  else std::memcpy(&eight, modules + at, total - at);
  return eight;
}

// Bit `B` (0 dark, 7 outside the data) of the sixteen module bytes from `at`
// on (`at` one of the `total` modules), byte i to bit i; past the last
// module, zero bits. Where the CPU has SSE2, one load and a mask of the
// bytes' high bits, the bit wanted shifted up to them.
template <int B>
inline uint64_t SixteenModules(const unsigned char* modules, size_t at, size_t total) {
  static_assert(B >= 0 && B <= 7, "a bit of a byte");
#if defined(__SSE2__)
  if (at + 16 <= total) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(modules + at));
    return static_cast<uint32_t>(_mm_movemask_epi8(B == 7 ? v : _mm_slli_epi16(v, 7 - B)));
  }
#endif
  const uint64_t low = GatherBytesBit0(EightModules(modules, at, total) >> B);
  return at + 8 < total ? low | GatherBytesBit0(EightModules(modules, at + 8, total) >> B) << 8 : low;
}

}  // namespace report
