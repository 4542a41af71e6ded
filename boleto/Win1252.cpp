#include "boleto/Win1252.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t ByteToCodePoint(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

int CodePointToByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t i) -> char16_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, u);
  }
  return out;
}

}  // namespace

std::string Utf8ToWin1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    char32_t cp = c & (0xFF >> (n + 1));
    bool ok = n > 1 && i + n <= s.size();
    for (std::size_t k = 1; ok && k < n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {  // a stray byte: treat it as already Windows-1252
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    int b = CodePointToByte(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
    i += n;
  }
  return out;
}

std::string Win1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(ch)));
  return out;
}

std::string DecodeTextFile(std::string_view b) {
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") return std::string(b.substr(3));
  if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") return Utf16ToUtf8(b.substr(2), false);
  if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") return Utf16ToUtf8(b.substr(2), true);
  return Win1252ToUtf8(b);
}

std::vector<std::string> SplitLines(std::string_view t) {
  std::vector<std::string> lines;
  SplitLines(t, lines);
  return lines;
}

void SplitLines(std::string_view t, std::vector<std::string>& lines) {
  LineSplitter divisor(lines, false);
  divisor.Add(t);
  divisor.Finish();
}

namespace {
// A record starts with its type: most lines are settled by their first
// byte, inline (it is looked at for every line of the file).
bool SemTextoCompleto(std::string_view l) { return l.find_first_not_of(" \x1A") == std::string_view::npos; }
[[gnu::always_inline]] inline bool SemTexto(std::string_view l) {
  if (!l.empty() && l[0] != ' ' && l[0] != '\x1A') return false;
  return SemTextoCompleto(l);
}
}  // namespace

// Line and Keep, for each line of the file, are made part of Add.
[[gnu::always_inline]] inline void LineSplitter::Line(std::string_view l, bool noPedaco, bool ascii) {
  if (porByte_ == 0) {
    Keep(l, noPedaco, ascii);
    return;
  }
  if (SemTexto(l)) {
    ++pendentes_;
    return;
  }
  for (; pendentes_ > 0; --pendentes_) Keep({}, true, true);
  Keep(l, noPedaco, ascii);
}

[[gnu::always_inline]] inline void LineSplitter::Keep(std::string_view l, bool noPedaco, bool ascii) {
  // The limit counts a line as a string of its own whichever way it is kept,
  // so that the same files are refused either way.
  if (porByte_ != 0 && (n_ + 1) * sizeof(std::string) > porByte_ * bytes_ + 64 * 1024)
    throw EBolError("Linha " + std::to_string(n_ + 1) +
                    ": o arquivo tem linhas vazias ou curtas demais para um arquivo de registros CNAB");
  // A line with a byte outside ASCII is decoded by itself: the code page is
  // decoded byte by byte and CR and LF are the same bytes before and after,
  // so this gives the lines of the decoded text.
  const bool decodificar = win1252_ && !ascii;
  if (!win1252_ || decodificar) todasAscii_ = false;
  std::string texto;  // a decoded line kept as a string
  if (vistas_) {
    if (decodificar)
      l = copias_->emplace_back(Win1252ToUtf8(l));
    else if (!noPedaco)
      l = copias_->emplace_back(l);
    vistas_->push_back(l);
  } else {
    if (decodificar) {
      texto = Win1252ToUtf8(l);
      l = texto;
    }
    if (n_ < lines_->size())
      (*lines_)[n_].assign(l);
    else
      lines_->emplace_back(l);
  }
  if (primeiros_) primeiros_->push_back(l.empty() ? '\0' : l[0]);
  ++n_;
}

namespace {

// What the 32 bytes from i tell (bit k of `fim`: byte i + k ends the line;
// of `alto`: it lies outside ASCII): the line's end, or npos when the line
// goes on past them.
[[gnu::always_inline]] inline std::size_t NoBloco(std::size_t i, std::uint32_t fim, std::uint32_t alto,
                                                  bool& foraAscii) {
  if (fim == 0) {
    if (alto != 0) foraAscii = true;
    return std::string_view::npos;
  }
  const int k = __builtin_ctz(fim);
  if ((alto & ((std::uint32_t{1} << k) - 1)) != 0) foraAscii = true;
  return i + static_cast<std::size_t>(k);
}

// The same byte by byte, for the last bytes.
std::size_t FimPorByte(const char* p, std::size_t i, std::size_t n, bool& foraAscii) {
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == '\r' || c == '\n') return i;
    if (static_cast<unsigned char>(c) >= 0x80) foraAscii = true;
  }
  return n;
}

#if defined(__x86_64__) && defined(__GNUC__)
// 32 bytes a load, on processors with AVX2.
[[gnu::target("avx2")]] std::size_t FimDaLinhaAvx2(const char* p, std::size_t de, std::size_t n, bool& foraAscii) {
  std::size_t i = de;
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  for (; i + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const auto fim = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, lf))));
    const auto alto = static_cast<std::uint32_t>(_mm256_movemask_epi8(a));
    if ((fim | alto) == 0) continue;  // most blocks: one test
    if (const std::size_t f = NoBloco(i, fim, alto, foraAscii); f != std::string_view::npos) return f;
  }
  return FimPorByte(p, i, n, foraAscii);
}
// Whether the l bytes at q (l >= 32) are all ASCII at or above 0x0E (so
// none is a CR or an LF): their least value as signed bytes, a byte
// outside ASCII being negative. One instruction a load, one test at the end
// (the last load ends with the line, over bytes already taken).
[[gnu::target("avx2")]] bool SoAsciiSemControleAvx2(const char* q, std::size_t l) {
  __m256i menor = _mm256_set1_epi8(0x7F);
  std::size_t i = 0;
#pragma GCC unroll 4
  for (; i + 32 <= l; i += 32)
    menor = _mm256_min_epi8(menor, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + i)));
  menor = _mm256_min_epi8(menor, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + l - 32)));
  return _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x0E), menor)) == 0;
}
// SoAsciiSemControleAvx2 for lines of N bytes (N >= 32), N known when
// compiled: one load a 32 bytes and nothing else, the last load ending with
// the line.
template <std::size_t N>
[[gnu::target("avx2")]] inline bool SoAsciiSemControleAvx2De(const char* q, std::size_t) {
  static_assert(N >= 32);
  __m256i menor = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + N - 32));
#pragma GCC unroll 16
  for (std::size_t i = 0; i + 32 < N; i += 32)
    menor = _mm256_min_epi8(menor, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + i)));
  return _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x0E), menor)) == 0;
}
// Asked when the program starts (the processor's features read first, as
// this may run before the runtime's own start-up code has read them).
const bool kTemAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
std::atomic<bool> gComAvx2{kTemAvx2};
#endif

// The position of the first CR or LF in p[de, n), n when there is none; a
// byte outside ASCII before it sets `foraAscii` (which is never cleared).
// One pass finds the line's end and checks its bytes, 32 at a time.
std::size_t FimDaLinha(const char* p, std::size_t de, std::size_t n, bool& foraAscii) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (gComAvx2.load(std::memory_order_relaxed)) return FimDaLinhaAvx2(p, de, n, foraAscii);
#endif
  std::size_t i = de;
#if defined(__SSE2__)
  // Two loads of 16 bytes.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  auto fins = [&](__m128i v) { return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))); };
  for (; i + 32 <= n; i += 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
    const std::uint32_t fim = static_cast<std::uint32_t>(fins(a)) | static_cast<std::uint32_t>(fins(b)) << 16;
    const std::uint32_t alto =
        static_cast<std::uint32_t>(_mm_movemask_epi8(a)) | static_cast<std::uint32_t>(_mm_movemask_epi8(b)) << 16;
    if ((fim | alto) == 0) continue;  // most blocks: one test
    if (const std::size_t f = NoBloco(i, fim, alto, foraAscii); f != std::string_view::npos) return f;
  }
#endif
  return FimPorByte(p, i, n, foraAscii);
}

// Whether q[0, l) is all ASCII at or above 0x0E, so that a line that
// starts at q and has a CR or an LF at q + l ends there and is ASCII.
// (A line with a control character or a byte outside ASCII is looked at
// by FimDaLinha.)
bool SoAsciiSemControle(const char* q, std::size_t l) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (l >= 32 && gComAvx2.load(std::memory_order_relaxed)) return SoAsciiSemControleAvx2(q, l);
#endif
#if defined(__SSE2__)
  if (l >= 16) {
    // Without a signed byte minimum: the least and the greatest as unsigned.
    __m128i menor = _mm_set1_epi8(0x7F), maior = _mm_setzero_si128();
    auto juntar = [&](const char* at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      menor = _mm_min_epu8(menor, a);
      maior = _mm_max_epu8(maior, a);
    };
    for (std::size_t i = 0; i + 16 <= l; i += 16) juntar(q + i);
    juntar(q + l - 16);
    const __m128i baixo = _mm_cmpeq_epi8(_mm_max_epu8(menor, _mm_set1_epi8(0x0E)), menor);  // menor >= 0x0E
    const __m128i alto = _mm_cmpeq_epi8(_mm_min_epu8(maior, _mm_set1_epi8(0x7F)), maior);   // maior <= 0x7F
    return _mm_movemask_epi8(_mm_and_si128(baixo, alto)) == 0xFFFF;
  }
#endif
  for (std::size_t i = 0; i < l; ++i)
    if (static_cast<unsigned char>(q[i]) < 0x0E || static_cast<unsigned char>(q[i]) >= 0x80) return false;
  return true;
}

// Where LinhasDeMesmaLargura puts the lines it takes, as Keep would: their
// views, their first bytes, their count, which stays below `limite`.
struct Fileira {
  std::vector<std::string_view>& vistas;
  std::vector<char>* primeiros;
  std::size_t& n;
  std::size_t limite;
  bool brancasAParte;  // a line that starts with a blank or Ctrl-Z may be blank: left to Line
};

// The lines of width l one after the other from `de` in p[0, n): each line
// of ASCII bytes at or above 0x0E (so none is a CR or an LF) ended by a CR
// LF, an LF or a lone CR, with a byte of the piece after its end (a CR
// that ends the piece waits for the next one). Taken straight into `f`, up
// to the first line that is not such a line (and is left to Add's own
// path); returns where it starts.
template <bool (*SemControle)(const char*, std::size_t)>
[[gnu::always_inline]] inline std::size_t LinhasDaLargura(const char* p, std::size_t de, std::size_t n,
                                                          std::size_t l, Fileira& f) {
  while (de + l + 1 < n && f.n < f.limite) {
    const char* q = p + de;
    const char fim = q[l];
    if ((fim != '\r' && fim != '\n') || (f.brancasAParte && (q[0] == ' ' || q[0] == '\x1A')) || !SemControle(q, l))
      break;
    f.vistas.emplace_back(q, l);
    if (f.primeiros) f.primeiros->push_back(q[0]);
    ++f.n;
    de += l + (fim == '\r' && q[l + 1] == '\n' ? 2 : 1);
  }
  return de;
}

#if defined(__x86_64__) && defined(__GNUC__)
// With AVX2; the widths of CNAB 400 and CNAB 240 with their checks unrolled.
[[gnu::target("avx2")]] std::size_t LinhasDaLarguraAvx2(const char* p, std::size_t de, std::size_t n, std::size_t l,
                                                        Fileira& f) {
  switch (l) {
    case 400: return LinhasDaLargura<SoAsciiSemControleAvx2De<400>>(p, de, n, l, f);
    case 240: return LinhasDaLargura<SoAsciiSemControleAvx2De<240>>(p, de, n, l, f);
    default: return LinhasDaLargura<SoAsciiSemControleAvx2>(p, de, n, l, f);
  }
}
#endif

// LinhasDaLargura for lines of at least 32 bytes.
std::size_t LinhasDeMesmaLargura(const char* p, std::size_t de, std::size_t n, std::size_t l, Fileira& f) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (gComAvx2.load(std::memory_order_relaxed)) return LinhasDaLarguraAvx2(p, de, n, l, f);
#endif
  return LinhasDaLargura<SoAsciiSemControle>(p, de, n, l, f);
}

}  // namespace

bool LinhasComAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  return gComAvx2.load();
#else
  return false;
#endif
}

void UsarAvx2NasLinhas(bool usar) {
#if defined(__x86_64__) && defined(__GNUC__)
  gComAvx2.store(usar && kTemAvx2);
#else
  (void)usar;
#endif
}

void LineSplitter::Add(std::string_view piece) {
  bytes_ += piece.size();
  const char* p = piece.data();
  const std::size_t tamanho = piece.size();
  std::size_t start = 0;
  if (crPending_ && tamanho > 0) {
    if (p[0] == '\n') start = 1;  // the LF of a CR LF split between pieces
    crPending_ = false;
  }
  while (start < tamanho) {
    // Lines of the width of the one before, in views into the piece, are
    // taken in a loop of their own, up to a line that needs a look (a
    // line of another width or with other bytes, a line that may be
    // blank, the piece's end, the memory limit).
    if (vistas_ && largura_ >= 32 && partial_.empty() && pendentes_ == 0) {
      // Keep's limit: (n_ + 1) lines of a string each within the bytes allowed.
      const std::size_t limite =
          porByte_ != 0 ? (porByte_ * bytes_ + 64 * 1024) / sizeof(std::string) : static_cast<std::size_t>(-1);
      Fileira f{*vistas_, primeiros_, n_, limite, porByte_ != 0};
      const std::size_t antes = n_;
      start = LinhasDeMesmaLargura(p, start, tamanho, largura_, f);
      if (n_ != antes && !win1252_) todasAscii_ = false;
      if (start >= tamanho) return;
    }
    bool foraAscii = false;
    // A file of records has lines of one width: a line that starts in this
    // piece is first taken to end where the previous one's width puts it,
    // and its bytes checked at once; else its end is looked for.
    const std::size_t l = largura_;
    const bool mesmaLargura = l > 0 && partial_.empty() && l < tamanho - start &&
                              (p[start + l] == '\r' || p[start + l] == '\n') && SoAsciiSemControle(p + start, l);
    const std::size_t fim = mesmaLargura ? start + l : FimDaLinha(p, start, tamanho, foraAscii);
    if (partial_.empty() && fim < tamanho) largura_ = fim - start;
    if (fim == tamanho) {  // the line goes on in the next piece
      partial_.append(p + start, tamanho - start);
      partialAscii_ = partialAscii_ && !foraAscii;
      return;
    }
    if (partial_.empty()) {
      Line(piece.substr(start, fim - start), true, !foraAscii);
    } else {
      partial_.append(p + start, fim - start);
      Line(partial_, false, partialAscii_ && !foraAscii);
      partial_.clear();
      partialAscii_ = true;
    }
    if (p[fim] == '\r' && fim + 1 == tamanho) {
      crPending_ = true;
      return;
    }
    start = fim + (p[fim] == '\r' && p[fim + 1] == '\n' ? 2 : 1);
  }
}

void LineSplitter::Finish() {
  if (porByte_ != 0)
    while (!partial_.empty() && partial_.back() == '\x1A') partial_.pop_back();
  if (!partial_.empty()) {
    Line(partial_, false, partialAscii_);
    partial_.clear();
    partialAscii_ = true;
  }
  if (lines_) lines_->resize(n_);
}

std::string JoinRecordsWin1252(const std::vector<std::string>& lines) {
  std::string all;
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  all.reserve(total);
  for (const auto& l : lines) all.append(l).append("\r\n");
  return Utf8ToWin1252(all);
}

}  // namespace bol
