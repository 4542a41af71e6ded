#include "report/ReportSymbols.h"

#include <qrencode.h>

#include <QHash>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "report/ReportQr.h"
#include "report/ReportTemplate.h"

namespace report {
namespace {

// Narrow (n) and wide (w) elements of each digit, as in every I25 table.
constexpr const char* kI25Digits[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                        "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

}  // namespace

std::vector<bool> EncodeI25(const QString& digits) {
  if (digits.isEmpty() || digits.size() % 2 != 0) {
    throw TReportError(QStringLiteral("Código de barras \"%1\": o Intercalado 2 de 5 precisa de um número par de dígitos.")
                           .arg(digits));
  }
  for (QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      throw TReportError(QStringLiteral("Código de barras \"%1\": só dígitos são aceitos.").arg(digits));
    }
  }
  // The start (bar, space, bar, space, all narrow), ten elements a pair of
  // digits, the stop (wide bar, narrow space, narrow bar); written in place.
  const auto* const d = reinterpret_cast<const char16_t*>(digits.constData());
  const auto n = static_cast<size_t>(digits.size());
  std::vector<bool> e(5 * n + 7, false);
  size_t at = 4;
  for (size_t i = 0; i < n; i += 2) {
    const char* bars = kI25Digits[d[i] - u'0'];
    const char* spaces = kI25Digits[d[i + 1] - u'0'];
    for (int k = 0; k < 5; ++k) {
      e[at++] = bars[k] == 'w';
      e[at++] = spaces[k] == 'w';
    }
  }
  e[at] = true;
  return e;
}

double I25Units(const std::vector<bool>& elements, double ratio) {
  double units = 0;
  for (bool wide : elements) units += wide ? ratio : 1.0;
  return units;
}

namespace {

// Encoding a QR code is still one of the dearer steps of a boleto. The
// matrix depends on nothing but the text and the level, so the symbols of
// the last titles are kept: a preview followed by the PDF, or a batch
// printed again, encodes each text once. The cache is shared by threads and
// bounded.
class TQrCache {
 public:
  std::optional<TQrMatrix> Find(const QString& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = matrices_.constFind(key);
    if (it == matrices_.cend()) return std::nullopt;
    return *it;
  }
  void Keep(const QString& key, const TQrMatrix& m) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (matrices_.size() >= kMax) matrices_.clear();
    matrices_.insert(key, m);
  }

 private:
  static constexpr qsizetype kMax = 1024;
  std::mutex mutex_;
  QHash<QString, TQrMatrix> matrices_;
};

TQrCache& QrCache() {
  static TQrCache cache;
  return cache;
}

// The symbol is encoded under mask 0 (ReportQr.h, the same modules as
// libqrencode's under that mask) and only then is its mask chosen, as the
// library would choose it: its own choice builds and scans eight full
// frames, which cost more than everything else the engine does for a
// boleto. The data modules are unmasked again, and the eight masks are
// scored on bit rows and bit columns: the penalty of each line
// (QrLinePenalty), of the 2x2 blocks and of the dark proportion, with the
// format information of each mask written in. The score follows the library
// in every detail that decides between masks, so the modules are the very
// ones the library would give; where a detail could not be settled by
// comparing with the library, the library encodes and decides (see
// ChooseQrMask).
//
// A line of up to 177 modules fits in three 64-bit words. The scoring is
// instantiated for 1, 2 and 3 words, so the PIX codes of the boletos
// (versions up to 11, at most 61 modules a side) run on single words.

// The scoring counts bits all the time. x86-64 CPUs have had an instruction
// for it since 2008, but the baseline target does not assume it and
// std::popcount becomes a library call there: the scoring is compiled twice,
// the version the CPU can run being picked when the program loads (not
// under the thread sanitizer, whose checks the picking would run before the
// sanitizer is set up).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define QR_POPCOUNT_CLONES [[gnu::target_clones("popcnt", "default")]]
#define QR_LANES_CLONES [[gnu::target_clones("arch=x86-64-v3", "popcnt", "default")]]
#else
#define QR_POPCOUNT_CLONES
#define QR_LANES_CLONES
#endif

// The modules are read and written 8 bytes to a 64-bit word.
static_assert(std::endian::native == std::endian::little,
              "the QR module bytes are packed for little-endian words");

// The reverse: bit i of a byte to byte i (0 or 1) of a little-endian word.
inline uint64_t SpreadBitsToBytes(uint64_t bits) {
  return ((((bits * 0x0101010101010101) & 0x8040201008040201) + 0x7F7F7F7F7F7F7F7F) >> 7) &
         0x0101010101010101;
}

template <int W>
struct TQrLine {
  using TCount = int;
  uint64_t w[W] = {};

  void Set(int i) { w[i >> 6] |= uint64_t{1} << (i & 63); }
  void Clear(int i) { w[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
  int Count() const {
    int n = 0;
    for (int i = 0; i < W; ++i) n += std::popcount(w[i]);
    return n;
  }
  bool Any() const {
    uint64_t a = 0;
    for (int i = 0; i < W; ++i) a |= w[i];
    return a != 0;
  }
  friend TQrLine operator&(TQrLine a, const TQrLine& b) {
    for (int i = 0; i < W; ++i) a.w[i] &= b.w[i];
    return a;
  }
  friend TQrLine operator|(TQrLine a, const TQrLine& b) {
    for (int i = 0; i < W; ++i) a.w[i] |= b.w[i];
    return a;
  }
  friend TQrLine operator^(TQrLine a, const TQrLine& b) {
    for (int i = 0; i < W; ++i) a.w[i] ^= b.w[i];
    return a;
  }
  friend TQrLine operator~(TQrLine a) {
    for (int i = 0; i < W; ++i) a.w[i] = ~a.w[i];
    return a;
  }
  // Module i of the result is module i + k of this line (k may be negative);
  // modules from outside the line are light.
  [[gnu::always_inline]] TQrLine At(int k) const {
    TQrLine r;
    const int q = (k >= 0 ? k : -k) >> 6, s = (k >= 0 ? k : -k) & 63;
    if (k >= 0) {
      for (int i = 0; i + q < W; ++i) {
        r.w[i] = w[i + q] >> s;
        if (s && i + q + 1 < W) r.w[i] |= w[i + q + 1] << (64 - s);
      }
    } else {
      for (int i = q; i < W; ++i) {
        r.w[i] = w[i - q] << s;
        if (s && i - q - 1 >= 0) r.w[i] |= w[i - q - 1] >> (64 - s);
      }
    }
    return r;
  }
  // Modules i where modules i + from .. i + from + n - 1 are all dark.
  [[gnu::always_inline]] TQrLine AllDark(int from, int n) const {
    TQrLine r = At(from);
    for (int j = 1; j < n; ++j) r = r & At(from + j);
    return r;
  }
  // Modules i where modules i + from .. i + from + n - 1 are all light (or
  // outside the line).
  [[gnu::always_inline]] TQrLine AllLight(int from, int n) const {
    TQrLine r = At(from);
    for (int j = 1; j < n; ++j) r = r | At(from + j);
    return ~r;
  }
  // The first n modules.
  static TQrLine First(int n) {
    TQrLine r;
    for (int i = 0; i < W; ++i) {
      const int b = n - 64 * i;
      r.w[i] = b >= 64 ? ~uint64_t{0} : b > 0 ? (uint64_t{1} << b) - 1 : 0;
    }
    return r;
  }
};

// Four lines of up to 64 modules side by side, the same line under four
// masks: each operation scores four masks at once, in the CPU's vector
// registers where it has them. The same interface as TQrLine, counts per
// lane.
typedef uint64_t TQrWords4 __attribute__((vector_size(32)));
typedef int TQrCounts4 __attribute__((vector_size(16)));

struct TQrLanes {
  using TCount = TQrCounts4;
  TQrWords4 v = {};

  [[gnu::always_inline]] TCount Count() const {
    return TCount{std::popcount(v[0]), std::popcount(v[1]), std::popcount(v[2]), std::popcount(v[3])};
  }
  [[gnu::always_inline]] bool Any() const { return (v[0] | v[1] | v[2] | v[3]) != 0; }
  [[gnu::always_inline]] friend TQrLanes operator&(const TQrLanes& a, const TQrLanes& b) {
    TQrLanes r;
    r.v = a.v & b.v;
    return r;
  }
  [[gnu::always_inline]] friend TQrLanes operator|(const TQrLanes& a, const TQrLanes& b) {
    TQrLanes r;
    r.v = a.v | b.v;
    return r;
  }
  [[gnu::always_inline]] friend TQrLanes operator^(const TQrLanes& a, const TQrLanes& b) {
    TQrLanes r;
    r.v = a.v ^ b.v;
    return r;
  }
  [[gnu::always_inline]] friend TQrLanes operator~(const TQrLanes& a) {
    TQrLanes r;
    r.v = ~a.v;
    return r;
  }
  // As TQrLine::At.
  [[gnu::always_inline]] TQrLanes At(int k) const {
    TQrLanes r;
    if (k >= 64 || k <= -64) return r;
    r.v = k >= 0 ? v >> k : v << -k;
    return r;
  }
  [[gnu::always_inline]] TQrLanes AllDark(int from, int n) const {
    TQrLanes r = At(from);
    for (int j = 1; j < n; ++j) r = r & At(from + j);
    return r;
  }
  [[gnu::always_inline]] TQrLanes AllLight(int from, int n) const {
    TQrLanes r = At(from);
    for (int j = 1; j < n; ++j) r = r | At(from + j);
    return ~r;
  }
  static TQrLanes First(int n) {
    TQrLanes r;
    const uint64_t first = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    r.v = TQrWords4{first, first, first, first};
    return r;
  }
};

constexpr int kQrMaxWidth = 177;
constexpr int kQrMaxWords = 3;

// The eight mask conditions of a module in column x, row y.
bool QrMaskDark(int mask, int x, int y) {
  switch (mask) {
    case 0:
      return (x + y) % 2 == 0;
    case 1:
      return y % 2 == 0;
    case 2:
      return x % 3 == 0;
    case 3:
      return (x + y) % 3 == 0;
    case 4:
      return (y / 2 + x / 3) % 2 == 0;
    case 5:
      return (x * y) % 2 + (x * y) % 3 == 0;
    case 6:
      return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default:
      return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
  }
}

// Every mask repeats after 12 rows and 12 columns: the modules a mask
// inverts in row y are rows[mask][y % 12], those in column x are
// cols[mask][x % 12].
struct TQrMaskLines {
  TQrLine<kQrMaxWords> rows[8][12];
  TQrLine<kQrMaxWords> cols[8][12];
};

const TQrMaskLines& QrMaskLines() {
  static const TQrMaskLines lines = [] {
    TQrMaskLines l;
    for (int mask = 0; mask < 8; ++mask) {
      for (int r = 0; r < 12; ++r) {
        for (int i = 0; i < kQrMaxWidth; ++i) {
          if (QrMaskDark(mask, i, r)) l.rows[mask][r].Set(i);
          if (QrMaskDark(mask, r, i)) l.cols[mask][r].Set(i);
        }
      }
    }
    return l;
  }();
  return lines;
}

template <int W>
TQrLine<W> Narrow(const TQrLine<kQrMaxWords>& l) {
  TQrLine<W> r;
  for (int i = 0; i < W; ++i) r.w[i] = l.w[i];
  return r;
}

// Columns from rows: bit x of row y becomes bit y of column x. In blocks of
// 64 x 64 bits, each transposed by swapping ever smaller sub-blocks.
template <int W>
void Transpose(const TQrLine<W> (&rows)[kQrMaxWidth], TQrLine<W> (&cols)[kQrMaxWidth]) {
  for (int rb = 0; rb < W; ++rb) {
    for (int cb = 0; cb < W; ++cb) {
      uint64_t a[64];
      for (int i = 0; i < 64; ++i) a[i] = 64 * rb + i < kQrMaxWidth ? rows[64 * rb + i].w[cb] : 0;
      uint64_t m = 0x00000000FFFFFFFF;
      for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
          const uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
          a[k] ^= t << j;
          a[k | j] ^= t;
        }
      }
      for (int i = 0; i < 64 && 64 * cb + i < kQrMaxWidth; ++i) cols[64 * cb + i].w[rb] = a[i];
    }
  }
}

// Finder-like sequences at scale u starting at module i: runs of u dark,
// u light, 3u dark, u light, u dark modules, with 4u light modules (or
// light up to the edge of the symbol) before or after. Inlined, so that the
// shifts of a constant u are constants.
template <class L>
[[gnu::always_inline]] inline typename L::TCount FinderLike(const L& d, int u) {
  L found = d.AllDark(0, u) & d.AllDark(2 * u, 3 * u) & d.AllDark(6 * u, u) & d.AllLight(-1, 1) &
                     d.AllLight(u, u) & d.AllLight(5 * u, u) & d.AllLight(7 * u, 1);
  if (!found.Any()) return typename L::TCount{};
  found = found & (d.AllLight(-4 * u, 4 * u) | d.AllLight(7 * u, 4 * u));
  return found.Count();
}

// Penalty of the runs of one row or column: 3 + (length - 5) for each run
// of 5 or more modules of one colour, and 40 for each finder-like sequence
// at any scale u (see FinderLike). As in the library, the 4u light modules
// beside may be fewer when they reach the edge of the symbol.
template <class L>
[[gnu::always_inline]] inline typename L::TCount QrLinePenalty(const L& d, const L& pairs, int size) {
  typename L::TCount penalty{};
  // Runs: same[i] when modules i and i + 1 have one colour; five[i] when
  // modules i .. i + 4 have; a run of n >= 5 modules sets n - 4 bits of
  // five, n - 2 being its penalty.
  const L same = ~(d ^ d.At(1)) & pairs;
  const L same2 = same & same.At(1);
  const L five = same2 & same2.At(2);
  if (five.Any()) penalty += five.Count() + 2 * (five & ~five.At(-1)).Count();
  // Scale u needs a dark run of 3u modules: scales 1 to 3 are written out
  // (constant shifts), the larger ones are rare.
  penalty += 40 * FinderLike(d, 1);
  const L dark3 = d.AllDark(0, 3);
  const L dark6 = dark3 & dark3.At(3);
  if (!dark6.Any()) return penalty;
  penalty += 40 * FinderLike(d, 2);
  if (!(dark6 & dark3.At(6)).Any()) return penalty;
  penalty += 40 * FinderLike(d, 3);
  for (int u = 4; 7 * u <= size && d.AllDark(0, 3 * u).Any(); ++u) penalty += 40 * FinderLike(d, u);
  return penalty;
}

// A symbol's lines under one mask: rows (bit x of row y) and columns (bit y
// of column x).
template <int W>
struct TQrPlanes {
  int size = 0;
  TQrLine<W> rows[kQrMaxWidth];
  TQrLine<W> cols[kQrMaxWidth];
};

// The symbol's modules split for masking: what no mask changes (with the
// format information light) and which modules a mask inverts.
template <int W>
struct TQrUnmasked {
  TQrPlanes<W> fixed;
  TQrPlanes<W> data;
};

template <int W>
void ApplyQrMask(const TQrUnmasked<W>& u, int levelBits, int mask, TQrPlanes<W>& out) {
  const TQrMaskLines& m = QrMaskLines();
  const int size = u.fixed.size;
  out.size = size;
  for (int i = 0; i < size; ++i) {
    out.rows[i] = u.fixed.rows[i] ^ (Narrow<W>(m.rows[mask][i % 12]) & u.data.rows[i]);
    out.cols[i] = u.fixed.cols[i] ^ (Narrow<W>(m.cols[mask][i % 12]) & u.data.cols[i]);
  }
  const int format = QrFormatBits(levelBits, mask);
  ForEachQrFormatModule(size, [&](int x, int y, int bit) {
    if ((format >> bit) & 1) {
      out.rows[y].Set(x);
      out.cols[x].Set(y);
    }
  });
}

// Penalty of a masked symbol (its rows and columns) without its dark
// proportion; returns the count of dark modules in `dark`.
template <class L>
[[gnu::always_inline]] inline typename L::TCount QrPenalty(const L* rows, const L* cols, int size,
                                                           typename L::TCount& dark) {
  const L pairs = L::First(size - 1);
  typename L::TCount penalty{};
  dark = typename L::TCount{};
  for (int i = 0; i < size; ++i) {
    penalty += QrLinePenalty(rows[i], pairs, size) + QrLinePenalty(cols[i], pairs, size);
    dark += rows[i].Count();
  }
  // 3 for each 2x2 block of one colour.
  for (int y = 0; y + 1 < size; ++y) {
    const L& a = rows[y];
    const L same = ~(a ^ rows[y + 1]);
    penalty += 3 * (same & same.At(1) & ~(a ^ a.At(1)) & pairs).Count();
  }
  return penalty;
}

// A symbol of up to 64 modules a side under four masks, mask k in lane k.
struct TQrLanePlanes {
  TQrLanes rows[64];
  TQrLanes cols[64];
};

// The mask lines of symbols of up to 64 modules a side, four masks side by
// side: group g holds masks 4g to 4g + 3, mask 4g + k in lane k.
struct TQrMaskLanes {
  TQrLanes rows[2][12];
  TQrLanes cols[2][12];
};

const TQrMaskLanes& QrMaskLanes() {
  static const TQrMaskLanes lanes = [] {
    const TQrMaskLines& m = QrMaskLines();
    TQrMaskLanes l;
    for (int g = 0; g < 2; ++g) {
      for (int r = 0; r < 12; ++r) {
        for (int k = 0; k < 4; ++k) {
          l.rows[g][r].v[k] = m.rows[4 * g + k][r].w[0];
          l.cols[g][r].v[k] = m.cols[4 * g + k][r].w[0];
        }
      }
    }
    return l;
  }();
  return lanes;
}

// As ApplyQrMask, for masks first to first + 3 (first 0 or 4): each line's
// modules in all four lanes, the masks inverting their data modules.
void ApplyQrMasks4(const TQrUnmasked<1>& u, int levelBits, int first, TQrLanePlanes& out) {
  const TQrMaskLanes& lanes = QrMaskLanes();
  const int g = first / 4;
  const int size = u.fixed.size;
  for (int i = 0, r = 0; i < size; ++i, r = r == 11 ? 0 : r + 1) {
    out.rows[i].v = u.fixed.rows[i].w[0] ^ (lanes.rows[g][r].v & u.data.rows[i].w[0]);
    out.cols[i].v = u.fixed.cols[i].w[0] ^ (lanes.cols[g][r].v & u.data.cols[i].w[0]);
  }
  for (int k = 0; k < 4; ++k) {
    const int format = QrFormatBits(levelBits, first + k);
    ForEachQrFormatModule(size, [&](int x, int y, int bit) {
      if ((format >> bit) & 1) {
        out.rows[y].v[k] |= uint64_t{1} << x;
        out.cols[x].v[k] |= uint64_t{1} << y;
      }
    });
  }
}

// Penalty and dark modules of the symbol under each mask.
template <int W>
QR_POPCOUNT_CLONES void ScoreQrMasks(const TQrUnmasked<W>& u, int levelBits, TQrPlanes<W>& planes,
                                     int (&penalty)[8], int (&dark)[8]) {
  for (int mask = 0; mask < 8; ++mask) {
    ApplyQrMask(u, levelBits, mask, planes);
    penalty[mask] = QrPenalty(planes.rows, planes.cols, planes.size, dark[mask]);
  }
}

// Symbols of up to 64 modules a side (the boletos' PIX codes), four masks
// at a time.
QR_LANES_CLONES void ScoreQrMasks(const TQrUnmasked<1>& u, int levelBits, TQrPlanes<1>&, int (&penalty)[8],
                                  int (&dark)[8]) {
  TQrLanePlanes planes;
  for (int first = 0; first < 8; first += 4) {
    ApplyQrMasks4(u, levelBits, first, planes);
    TQrCounts4 darkModules;
    const TQrCounts4 p = QrPenalty(planes.rows, planes.cols, u.fixed.size, darkModules);
    for (int k = 0; k < 4; ++k) {
      penalty[first + k] = p[k];
      dark[first + k] = darkModules[k];
    }
  }
}

// Chooses the mask of a symbol encoded under mask 0 and puts that symbol
// together. Empty when two masks come too close to tell apart with
// certainty (see below): the library then chooses.
template <int W>
std::optional<TQrMatrix> ChooseQrMask(const TQrMask0& code, int levelBits) {
  const int size = code.size;
  auto unmasked = std::make_unique<TQrUnmasked<W>>();
  TQrPlanes<W>& fixed = unmasked->fixed;
  TQrPlanes<W>& data = unmasked->data;
  fixed.size = data.size = size;
  // Row by row, 16 modules at a time: bit 0 of each byte is dark, bit 7 is
  // set outside the data modules. Mask 0 is taken off the data modules.
  const TQrMaskLines& masks = QrMaskLines();
  const unsigned char* bytes = code.modules.data();
  const size_t end = static_cast<size_t>(size) * static_cast<size_t>(size);
  for (int y = 0; y < size; ++y) {
    TQrLine<W> dark, outside;
    for (int x = 0; x < size; x += 16) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
      dark.w[x >> 6] |= SixteenModules<0>(bytes, at, end) << (x & 63);
      outside.w[x >> 6] |= SixteenModules<7>(bytes, at, end) << (x & 63);
    }
    const TQrLine<W> inside = TQrLine<W>::First(size);
    data.rows[y] = ~outside & inside;
    fixed.rows[y] = (dark & inside) ^ (Narrow<W>(masks.rows[0][y % 12]) & data.rows[y]);
  }
  ForEachQrFormatModule(size, [&](int x, int y, int) { fixed.rows[y].Clear(x); });
  Transpose(fixed.rows, fixed.cols);
  // Which modules hold data depends on the version alone: the columns of
  // the last symbol's data modules serve again when its rows are these.
  thread_local std::unique_ptr<TQrPlanes<W>> lastData;
  if (lastData && lastData->size == size &&
      std::memcmp(lastData->rows, data.rows, sizeof data.rows) == 0) {
    std::memcpy(data.cols, lastData->cols, sizeof data.cols);
  } else {
    Transpose(data.rows, data.cols);
    if (!lastData) lastData = std::make_unique<TQrPlanes<W>>();
    *lastData = data;
  }

  // The score: the penalty of the lines and blocks plus 10 for each full 5 %
  // that the dark proportion, rounded to a whole percent, lies away from 50 %.
  // Where the unrounded proportion lies within 0.2 % of a step (54.5 %,
  // 45.5 %, 59.5 %, ...), that 10 counts as uncertain: a mask wins only when
  // no other could win with it either way, otherwise the library chooses.
  auto planes = std::make_unique<TQrPlanes<W>>();
  const long long total = static_cast<long long>(size) * size;
  int score[8];
  int darkModules[8];
  bool uncertain[8];
  ScoreQrMasks(*unmasked, levelBits, *planes, score, darkModules);
  for (int mask = 0; mask < 8; ++mask) {
    const long long dark = darkModules[mask];
    const long long percent = (200LL * dark + total) / (2 * total);
    score[mask] += 10 * static_cast<int>(std::llabs(percent - 50) / 5);
    // Distance from 50 % in thousandths, times the module count.
    const long long away = std::llabs(1000 * dark - 500 * total);
    uncertain[mask] = false;
    for (int step = 1; step <= 10; ++step) {
      if (std::llabs(away - (50LL * step - 5) * total) < 2 * total) uncertain[mask] = true;
    }
  }
  int best = 0;
  for (int mask = 1; mask < 8; ++mask) {
    if (score[mask] < score[best]) best = mask;
  }
  for (int mask = 0; mask < 8; ++mask) {
    if (mask == best) continue;
    const int high = score[best] + (uncertain[best] ? 10 : 0);
    const int low = score[mask] - (uncertain[mask] ? 10 : 0);
    if (high > low || (high == low && mask < best)) return std::nullopt;
  }

  ApplyQrMask(*unmasked, levelBits, best, *planes);
  TQrMatrix m;
  m.size = size;
  // 8 modules at a time; bytes written past a row's end are overwritten by
  // the next row's, and the last row's go to 8 bytes more that are then
  // cut off.
  const size_t modules = static_cast<size_t>(size) * static_cast<size_t>(size);
  m.dark.resize(modules + 8);
  unsigned char* row = m.dark.data();
  for (int y = 0; y < size; ++y, row += size) {
    for (int x = 0; x < size; x += 8) {
      const uint64_t eight = SpreadBitsToBytes((planes->rows[y].w[x >> 6] >> (x & 63)) & 0xFF);
      std::memcpy(row + x, &eight, 8);
    }
  }
  m.dark.resize(modules);
  return m;
}

TQrMatrix FromQrCode(const QRcode& code) {
  TQrMatrix m;
  m.size = code.width;
  m.dark.resize(static_cast<size_t>(m.size) * static_cast<size_t>(m.size));
  for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code.data[i] & 1;
  return m;
}

struct TQrCodeFree {
  void operator()(QRcode* c) const { QRcode_free(c); }
};
using TQrCodePtr = std::unique_ptr<QRcode, TQrCodeFree>;

TQrMatrix Encode(const QString& text, QChar level) {
  const char letter = level.toLatin1();
  const QByteArray utf8 = text.toUtf8();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.constData());
  const int n = static_cast<int>(utf8.size());
  if (const std::optional<TQrMask0> code = EncodeQrMask0(bytes, n, letter)) {
    const int levelBits = QrLevelBits(letter);
    const int words = (code->size + 63) / 64;
    std::optional<TQrMatrix> m = words == 1   ? ChooseQrMask<1>(*code, levelBits)
                                 : words == 2 ? ChooseQrMask<2>(*code, levelBits)
                                              : ChooseQrMask<3>(*code, levelBits);
    if (m) return std::move(*m);
  }
  // Where the masks come too close to call, and for what does not fit (or
  // is empty), the library encodes: its symbol, or its refusal.
  const QRecLevel lv = letter == 'L' ? QR_ECLEVEL_L : letter == 'Q' ? QR_ECLEVEL_Q
                       : letter == 'H' ? QR_ECLEVEL_H : QR_ECLEVEL_M;
  TQrCodePtr code(QRcode_encodeData(n, bytes, 0, lv));
  if (!code) throw TReportError(QStringLiteral("Não foi possível gerar o QR code: texto longo demais."));
  return FromQrCode(*code);
}

}  // namespace

TQrMatrix EncodeQr(const QString& text, QChar level) {
  // The level first: it is one letter, so no two pairs give the same key.
  const QString key = level + text;
  if (std::optional<TQrMatrix> m = QrCache().Find(key)) return std::move(*m);
  TQrMatrix m = Encode(text, level);
  QrCache().Keep(key, m);
  return m;
}

}  // namespace report
