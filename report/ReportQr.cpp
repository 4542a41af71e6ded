#include "report/ReportQr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace report {
namespace {

constexpr int kMaxVersion = 40;
constexpr int kMaxCodewords = 3706;  // version 40

// Error correction of each version, levels L, M, Q, H: the codewords of
// error correction in every block, and the number of blocks.
constexpr unsigned char kEccPerBlock[4][kMaxVersion + 1] = {
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0,  13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr unsigned char kBlocks[4][kMaxVersion + 1] = {
    {0,  1,  1,  1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8,  9,  9,  10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0,  1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0,  1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

int LevelIndex(char level) {
  switch (level) {
    case 'L':
      return 0;
    case 'Q':
      return 2;
    case 'H':
      return 3;
    default:
      return 1;
  }
}

int SizeOf(int version) { return 17 + 4 * version; }

int AlignmentCount(int version) { return version == 1 ? 0 : version / 7 + 2; }

// Modules left for data (codewords and remainder bits) once the function
// patterns and the format and version information have theirs.
int DataModules(int version) {
  int n = (16 * version + 128) * version + 64;
  if (const int a = AlignmentCount(version); a > 0) n -= (25 * a - 10) * a - 55;
  if (version >= 7) n -= 36;
  return n;
}

int Codewords(int version) { return DataModules(version) / 8; }

int DataCodewords(int version, int level) {
  return Codewords(version) - kEccPerBlock[level][version] * kBlocks[level][version];
}

// Bits of the character count of a byte-mode segment.
int CountBits(int version) { return version <= 9 ? 8 : 16; }

// Centres of the alignment patterns along one axis: 6, then evenly spaced
// by an even step up to size - 7 (the step of version 32 is the exception
// the standard's table shows).
int AlignmentCentres(int version, int (&at)[7]) {
  const int n = AlignmentCount(version);
  if (n == 0) return 0;
  const int size = SizeOf(version);
  const int step = version == 32 ? 26 : (version * 4 + n * 2 + 1) / (n * 2 - 2) * 2;
  at[0] = 6;
  for (int i = n - 1, c = size - 7; i >= 1; --i, c -= step) at[i] = c;
  return n;
}

// The 18 bits of version information: the version and its BCH(18,6) code.
int VersionBits(int version) {
  int rem = version;
  for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
  return version << 12 | rem;
}

// What every symbol of a version shares: its function patterns (bit 7 set,
// bit 0 dark), the data modules holding mask 0 (the data bits are XORed in),
// the format information left light, and the data modules in the order the
// codewords' bits fill them, from the lower right corner up and down two
// columns at a time.
struct TVersionFrame {
  int size = 0;
  std::vector<unsigned char> modules;
  std::vector<uint16_t> order;
};

constexpr unsigned char kFunction = 0x80;

std::unique_ptr<TVersionFrame> MakeFrame(int version) {
  auto f = std::make_unique<TVersionFrame>();
  const int size = SizeOf(version);
  f->size = size;
  f->modules.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  const auto set = [&](int x, int y, bool dark) {
    f->modules[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
        kFunction | (dark ? 1 : 0);
  };
  // Timing patterns first: the finders and alignment patterns cover them.
  for (int i = 0; i < size; ++i) {
    set(6, i, i % 2 == 0);
    set(i, 6, i % 2 == 0);
  }
  // Finder patterns with their light separators.
  for (const auto& [cx, cy] : {std::pair{3, 3}, std::pair{size - 4, 3}, std::pair{3, size - 4}}) {
    for (int dy = -4; dy <= 4; ++dy) {
      for (int dx = -4; dx <= 4; ++dx) {
        const int x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= size || y >= size) continue;
        const int d = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        set(x, y, d != 2 && d != 4);
      }
    }
  }
  // Alignment patterns, but where a finder pattern is.
  int at[7];
  const int n = AlignmentCentres(version, at);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)) continue;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          set(at[i] + dx, at[j] + dy, std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) != 1);
        }
      }
    }
  }
  ForEachQrFormatModule(size, [&](int x, int y, int) { set(x, y, false); });
  set(8, size - 8, true);
  if (version >= 7) {
    const int bits = VersionBits(version);
    for (int i = 0; i < 18; ++i) {
      const bool dark = (bits >> i) & 1;
      set(size - 11 + i % 3, i / 3, dark);
      set(i / 3, size - 11 + i % 3, dark);
    }
  }
  // The data modules in their order, under mask 0 (dark where x + y is even).
  f->order.reserve(static_cast<size_t>(DataModules(version)));
  for (int right = size - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing pattern is skipped
    const bool upward = ((right + 1) & 2) == 0;
    for (int k = 0; k < size; ++k) {
      const int y = upward ? size - 1 - k : k;
      for (int x = right; x >= right - 1; --x) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
        if (f->modules[at] & kFunction) continue;
        f->modules[at] = (x + y) % 2 == 0 ? 1 : 0;
        f->order.push_back(static_cast<uint16_t>(at));
      }
    }
  }
  return f;
}

const TVersionFrame& Frame(int version) {
  static std::once_flag once[kMaxVersion + 1];
  static std::unique_ptr<TVersionFrame> frames[kMaxVersion + 1];
  std::call_once(once[version], [version] { frames[version] = MakeFrame(version); });
  return *frames[version];
}

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1, as log and antilog tables. The
// antilog table runs twice round (no modulo after adding two logs) and is
// zero beyond: kZeroLog added to any log reads a zero, the product by 0.
constexpr int kZeroLog = 512;

struct TGalois {
  unsigned char exp[kZeroLog + 256] = {};
  int log[256] = {};
  constexpr TGalois() {
    int v = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = exp[i + 255] = static_cast<unsigned char>(v);
      log[v] = i;
      v <<= 1;
      if (v & 0x100) v ^= 0x11D;
    }
    log[0] = kZeroLog;
  }
};
constexpr TGalois kGf;

// The products of each byte with the coefficients of the generator
// polynomial of `degree` codewords of error correction (the product of
// (x - a^i) for i from 0 to degree - 1), from x^(degree - 1) down to x^0,
// the leading 1 left out: row f is what a feedback byte f adds to the
// remainder. Rows are 32 bytes, zero beyond the degree, so that the
// remainder is updated 8 bytes at a time.
struct TEccProducts {
  unsigned char row[256][32] = {};
};

std::unique_ptr<TEccProducts> MakeEccProducts(int degree) {
  unsigned char c[31] = {1};  // c[0] the leading coefficient
  for (int i = 0; i < degree; ++i) {
    // Multiply by (x + a^i): each coefficient gains the one before it times a^i.
    for (int j = i + 1; j >= 1; --j) c[j] ^= kGf.exp[kGf.log[c[j - 1]] + i];
  }
  auto t = std::make_unique<TEccProducts>();
  for (int f = 1; f < 256; ++f) {
    for (int j = 0; j < degree; ++j) t->row[f][j] = kGf.exp[kGf.log[f] + kGf.log[c[j + 1]]];
  }
  return t;
}

const TEccProducts& EccProducts(int degree) {
  static std::once_flag once[31];
  static std::unique_ptr<TEccProducts> tables[31];
  std::call_once(once[degree], [degree] { tables[degree] = MakeEccProducts(degree); });
  return *tables[degree];
}

// The error correction codewords of one block: the remainder of the data
// times x^degree divided by the generator, kept as the shift register that
// divides: each data byte shifts it by one and adds its feedback's row.
void BlockEcc(const unsigned char* data, int length, int degree, unsigned char* ecc) {
  const TEccProducts& t = EccProducts(degree);
  // Zero beyond the degree, and one word more to shift in zeros.
  unsigned char r[40] = {};
  const int words = (degree + 7) / 8;
  for (int i = 0; i < length; ++i) {
    const unsigned char* row = t.row[data[i] ^ r[0]];
    for (int w = 0; w < words; ++w) {
      uint64_t a, b;
      std::memcpy(&a, r + 8 * w + 1, 8);
      std::memcpy(&b, row + 8 * w, 8);
      a ^= b;
      std::memcpy(r + 8 * w, &a, 8);
    }
  }
  std::memcpy(ecc, r, static_cast<size_t>(degree));
}

// The data codewords of a byte-mode segment: mode 0100, the count, the
// bytes, the terminator 0000, then pad codewords 0xEC and 0x11 in turn. The
// header takes 12 or 20 bits, so the bytes run 4 bits off the codewords and
// the terminator ends a codeword exactly.
void DataWords(const unsigned char* bytes, int count, int version, int capacity, unsigned char* out) {
  int k = 0;
  unsigned carry;  // the low nibble waiting for the next codeword
  if (CountBits(version) == 8) {
    out[k++] = static_cast<unsigned char>(0x40 | count >> 4);
    carry = static_cast<unsigned>(count) & 0xF;
  } else {
    out[k++] = static_cast<unsigned char>(0x40 | count >> 12);
    out[k++] = static_cast<unsigned char>(count >> 4);
    carry = static_cast<unsigned>(count) & 0xF;
  }
  for (int i = 0; i < count; ++i) {
    out[k++] = static_cast<unsigned char>(carry << 4 | bytes[i] >> 4);
    carry = bytes[i] & 0xFu;
  }
  out[k++] = static_cast<unsigned char>(carry << 4);
  for (bool ec = true; k < capacity; ec = !ec) out[k++] = ec ? 0xEC : 0x11;
}

}  // namespace

int QrLevelBits(char level) {
  static constexpr int kBits[4] = {1, 0, 3, 2};
  return kBits[LevelIndex(level)];
}

int QrFormatBits(int levelBits, int mask) {
  // The 32 of them, worked out when the program is compiled: the level and
  // mask, their BCH(15,5) code, and the mask pattern over both.
  static constexpr auto kFormats = [] {
    std::array<int, 32> formats{};
    for (int data = 0; data < 32; ++data) {
      int rem = data;
      for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
      formats[static_cast<size_t>(data)] = ((data << 10) | (rem & 0x3FF)) ^ 0x5412;
    }
    return formats;
  }();
  return kFormats[static_cast<size_t>((levelBits << 3 | mask) & 31)];
}

std::optional<TQrMask0> EncodeQrMask0(const unsigned char* bytes, int count, char level) {
  if (count <= 0) return std::nullopt;
  const int lv = LevelIndex(level);
  int version = 1;
  while (version <= kMaxVersion && 4 + CountBits(version) + 8 * count > 8 * DataCodewords(version, lv)) ++version;
  if (version > kMaxVersion) return std::nullopt;

  const int dataWords = DataCodewords(version, lv);
  const int total = Codewords(version);
  const int blocks = kBlocks[lv][version];
  const int degree = kEccPerBlock[lv][version];
  unsigned char data[kMaxCodewords];
  DataWords(bytes, count, version, dataWords, data);

  // Blocks: the first ones a codeword shorter when the data does not divide
  // evenly. The codewords go out interleaved: the data of all blocks column
  // by column, then their error correction the same way.
  const int shortBlocks = blocks - total % blocks;
  const int shortLength = total / blocks - degree;
  unsigned char ecc[kMaxCodewords];
  unsigned char words[kMaxCodewords];
  for (int b = 0, at = 0; b < blocks; ++b) {
    const int length = shortLength + (b < shortBlocks ? 0 : 1);
    BlockEcc(data + at, length, degree, ecc + b * degree);
    at += length;
  }
  int k = 0;
  for (int i = 0; i <= shortLength; ++i) {
    for (int b = 0; b < blocks; ++b) {
      if (i == shortLength && b < shortBlocks) continue;
      words[k++] = data[b * shortLength + (b > shortBlocks ? b - shortBlocks : 0) + i];
    }
  }
  for (int i = 0; i < degree; ++i) {
    for (int b = 0; b < blocks; ++b) words[k++] = ecc[b * degree + i];
  }

  const TVersionFrame& frame = Frame(version);
  TQrMask0 symbol;
  symbol.size = frame.size;
  symbol.modules = frame.modules;
  unsigned char* m = symbol.modules.data();
  const uint16_t* order = frame.order.data();
  // Only the set bits change a module: bit b of a codeword (from its top)
  // goes to order[b].
  for (int i = 0; i < total; ++i, order += 8) {
    for (unsigned w = words[i]; w != 0; w &= w - 1) m[order[7 - std::countr_zero(w)]] ^= 1;
  }
  const int format = QrFormatBits(QrLevelBits(level), 0);
  ForEachQrFormatModule(symbol.size, [&](int x, int y, int bit) {
    m[static_cast<size_t>(y) * static_cast<size_t>(symbol.size) + static_cast<size_t>(x)] =
        static_cast<unsigned char>(kFunction | ((format >> bit) & 1));
  });
  return symbol;
}

}  // namespace report
