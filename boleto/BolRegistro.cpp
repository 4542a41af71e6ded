#include "boleto/BolRegistro.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <mutex>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"
#include "boleto/Win1252.h"

namespace bol::reg {
namespace {

// Bytes of the well-formed UTF-8 sequence at s[i], 0 when the byte there does
// not start one (the rule of bol::Utf8Length: such a byte counts as one
// character; the writer turns it into '?').
inline std::size_t SeqBytes(const char* s, std::size_t i, std::size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len;
  if ((c & 0xE0) == 0xC0)
    len = 2;
  else if ((c & 0xF0) == 0xE0)
    len = 3;
  else if ((c & 0xF8) == 0xF0)
    len = 4;
  else
    return 0;
  if (i + len > n) return 0;
  for (std::size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return len;
}

// Bytes of the character at s[i] as Utf8Length counts it (at least 1).
inline std::size_t CharBytes(const char* s, std::size_t i, std::size_t n) {
  if (static_cast<unsigned char>(s[i]) < 0x80) return 1;
  std::size_t len = SeqBytes(s, i, n);
  return len ? len : 1;
}

std::size_t CountChars(std::string_view v) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < v.size(); i += CharBytes(v.data(), i, v.size())) ++chars;
  return chars;
}

// Byte offset of character number `chars` of v (v.size() when shorter).
std::size_t SkipChars(std::string_view v, std::size_t chars) {
  std::size_t i = 0;
  for (; chars > 0 && i < v.size(); --chars) i += CharBytes(v.data(), i, v.size());
  return i;
}

// Copies at most `max` characters of v from byte `i` on, control characters as
// blanks and invalid bytes as '?'. Returns the end; `copied` gets the count
// and `i` the byte where copying stopped.
char* CopyChars(char* p, std::string_view v, std::size_t& i, std::size_t max, std::size_t& copied) {
  const char* s = v.data();
  const std::size_t n = v.size();
  std::size_t k = 0;
  while (k < max && i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      *p++ = (c < 32 || c == 127) ? ' ' : static_cast<char>(c);
      ++i;
    } else if (std::size_t len = SeqBytes(s, i, n)) {
      std::memcpy(p, s + i, len);
      p += len;
      i += len;
    } else {
      *p++ = '?';
      ++i;
    }
    ++k;
  }
  copied = k;
  return p;
}

using detail::Digits16;
using detail::CopyBytes;
using detail::CopyUpper;
using detail::Fill;
using detail::kHigh;
using detail::kOnes;
using detail::Load8;
using detail::PlainAscii;
using detail::Put2;

inline int FitOf(Opt opt, int defaultFit) {
  int fit = opt.bits & kFitMask.bits;
  return fit ? fit : defaultFit;
}

void AppendPositions(std::string& m, int first, int last) {
  if (first == last) {
    m += "posição ";
    m += IntToStr(first);
  } else {
    m += "posições ";
    m += IntToStr(first);
    m += " a ";
    m += IntToStr(last);
  }
}

// "Registro <record>, campo <field> (posições a a b): "
std::string FieldPrefix(const detail::FieldPlace& f) {
  std::string m = "Registro ";
  m += f.record;
  m += ", campo ";
  m += f.field;
  m += " (";
  AppendPositions(m, f.first, f.last);
  m += "): ";
  return m;
}

// A written number for messages: the digits of v, with a decimal comma
// before the last `decimals` of them.
std::string NumberText(std::int64_t v, int decimals) {
  if (decimals <= 0) return IntToStr(v);
  bool neg = v < 0;
  std::string d = IntToStr(v);
  if (neg) d.erase(0, 1);
  const auto dec = static_cast<std::size_t>(decimals);
  if (d.size() <= dec) d.insert(0, dec + 1 - d.size(), '0');
  d.insert(d.size() - dec, 1, ',');
  return neg ? "-" + d : d;
}

// The message of a number refused by PutNumber.
[[noreturn]] void ThrowNumber(const detail::FieldPlace& f, std::int64_t v, int decimals) {
  std::string m = FieldPrefix(f);
  m += "o valor ";
  m += NumberText(v, decimals);
  if (v < 0 && !f.opt.Has(Signed)) {
    m += " é negativo e o campo não aceita sinal";
  } else {
    const int room = f.last - f.first + 1 - (v < 0 ? 1 : 0);
    m += " não cabe em ";
    m += IntToStr(room);
    m += room == 1 ? " dígito" : " dígitos";
  }
  throw EBolError(m);
}

// Number in a Num field: zero-filled digits, '-' first when negative. nullptr
// when it does not fit (and the field does not cut) or is negative without
// Signed.
char* PutNumber(char* p, std::int64_t v, int w, Opt opt) {
  const bool neg = v < 0;
  if (neg && !opt.Has(Signed)) return nullptr;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int room = w - (neg ? 1 : 0);
  if (room <= 0) return nullptr;
  char* const digits = p + (neg ? 1 : 0);
  if (!detail::PutDigits(digits, mag, static_cast<std::size_t>(room))) {
    const int fit = FitOf(opt, Fail.bits);
    if (fit == Fail.bits) return nullptr;
    char all[24];
    const char* end = std::to_chars(all, all + sizeof all, mag).ptr;
    // KeepLeft: an over-long number loses its last digits.
    std::memcpy(digits, fit == KeepLeft.bits ? all : end - room, static_cast<std::size_t>(room));
  }
  if (neg) *p = '-';
  return p + w;
}

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The amount scaled to `decimals` decimals, half to even; false on overflow.
bool ScaleMoney(bol::Money v, int decimals, std::int64_t& scaled) {
  if (decimals <= 4) {
    scaled = decimals == 4 ? v.Raw() : DivRoundHalfEven(v.Raw(), kPow10[4 - decimals]);
    return true;
  }
  return !__builtin_mul_overflow(v.Raw(), kPow10[decimals - 4], &scaled);
}

}  // namespace

// ----------------------------------------------------------------- scratch

Scratch& Scratch::AppendCut(std::string_view s) {
  // Cut on a code-point boundary: drop a sequence the buffer cannot hold whole.
  const std::size_t room = kCapacity - n_;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < room;) {
    std::size_t len = CharBytes(s.data(), i, s.size());
    if (i + len > room) break;
    i += len;
    keep = i;
  }
  std::memcpy(buf_ + n_, s.data(), keep);
  n_ += keep;
  return *this;
}

Scratch& Scratch::AppendInt(std::int64_t v) {
  char d[24];
  return Append(std::string_view(d, static_cast<std::size_t>(std::to_chars(d, d + sizeof d, v).ptr - d)));
}

Scratch& Scratch::AppendDigits(std::string_view s) {
  // The count is kept in a local: stores into buf_ could alias n_, which
  // would otherwise be written back and read again for every character.
  std::size_t n = n_;
  if (s.size() <= kCapacity - n) {
    // Room for every character: each is stored, and kept when it is a digit.
    for (const char c : s) {
      buf_[n] = c;
      n += static_cast<unsigned char>(c - '0') < 10 ? 1 : 0;
    }
  } else {
    for (const char c : s)
      if (c >= '0' && c <= '9' && n < kCapacity) buf_[n++] = c;
  }
  n_ = n;
  return *this;
}

// ------------------------------------------------------------------ checks

namespace detail {

std::string DescribeProblem(const CheckResult& r, std::string_view fieldName) {
  std::string pos = IntToStr(r.position);
  std::string campo = fieldName.empty() ? std::string() : ", campo " + std::string(fieldName);
  switch (r.problem) {
    case Problem::None:
      return "tabela correta";
    case Problem::NoFields:
      return "tabela vazia ou largura inválida";
    case Problem::BadField:
      return "campo inválido na posição " + pos + campo;
    case Problem::OutOfOrder:
      return "campo fora de ordem na posição " + pos + campo;
    case Problem::Gap:
      return "lacuna na posição " + pos + campo;
    case Problem::Overlap:
      return "sobreposição na posição " + pos + campo;
    case Problem::PastWidth:
      return "campo além da largura do registro na posição " + pos + campo;
    case Problem::ShortOfWidth:
      return "a tabela termina antes da largura do registro, na posição " + pos;
    case Problem::PartialOverride:
      return "substituição cobre só parte de um campo, falta a posição " + pos + campo;
    case Problem::BadRecordOption:
      return "opção de registro inválida (só Upper)";
  }
  return "tabela inválida";
}

void ThrowInvalidTable(std::string_view record, const CheckResult& r, std::string_view fieldName) {
  throw EBolError("Tabela do registro " + std::string(record) + ": " + DescribeProblem(r, fieldName));
}

void ThrowBadReadField(std::string_view field) {
  throw EBolError("Tabela de leitura: o campo " + std::string(field) + " não combina com o seu destino");
}

// ------------------------------------------------------------------ writer

void ThrowText(const FieldPlace& f, std::string_view v) {
  std::string m = FieldPrefix(f);
  m += "o texto \"";
  m += BlankControls(v);
  m += "\" não cabe em ";
  m += IntToStr(f.last - f.first + 1);
  m += " caracteres";
  throw EBolError(m);
}

void ThrowInt(const FieldPlace& f, std::int64_t v) {
  ThrowNumber(f, v, 0);
}

void ThrowMoney(const FieldPlace& f, bol::Money v) {
  std::int64_t scaled;
  if (!ScaleMoney(v, f.pic.decimals, scaled)) ThrowNumber(f, v.Raw(), 4);
  ThrowNumber(f, scaled, f.pic.decimals);
}

char* PutDate(char* p, TDate d, std::string_view fmt) {
  int y = 0, m = 0, day = 0;
  if (d != 0) SplitDate(d, y, m, day);
  if (y < 0) y = -y;
  if (fmt == "ddmmyy") return Put2(Put2(Put2(p, day), m), y % 100);
  if (fmt == "ddmmyyyy") return Put2(Put2(Put2(Put2(p, day), m), y / 100 % 100), y % 100);
  for (std::size_t i = 0; i < fmt.size();) {
    std::string_view r = fmt.substr(i);
    if (r.starts_with("yyyy")) {
      p = Put2(Put2(p, y / 100 % 100), y % 100);
      i += 4;
    } else if (r.starts_with("yy")) {
      p = Put2(p, y % 100);
      i += 2;
    } else if (r.starts_with("dd")) {
      p = Put2(p, day);
      i += 2;
    } else if (r.starts_with("mm")) {
      p = Put2(p, m);
      i += 2;
    } else {
      *p++ = fmt[i++];
    }
  }
  return p;
}

char* PutLiteral(char* p, const Literal& lit, int w, const Picture& pic, Opt opt) {
  if (lit.fill != 0) return Fill(p, lit.fill, static_cast<std::size_t>(w));
  // A literal always fits (checked with its table). It is the layout's own
  // text ("COBRANÇA" where the layout says so): Upper changes only its a to
  // z, as the compiled writer does.
  if (!opt.Has(Upper)) return PutText(p, lit.text, w, pic, opt);
  char* const end = PutText(p, lit.text, w, pic, Opt{static_cast<std::uint8_t>(opt.bits & ~Upper.bits)});
  for (char* c = p; c < end; ++c) *c = detail::Upper1(*c);
  return end;
}

// The slow path of PutText: non-ASCII or control characters, counted and cut
// by code point.
char* PutChars(char* p, std::string_view v, std::size_t w, PicKind k, int fit) {
  std::size_t i = 0, copied = 0;
  if (k == PicKind::Alpha && fit == KeepLeft.bits) {  // one pass
    p = CopyChars(p, v, i, w, copied);
    return Fill(p, ' ', w - copied);
  }
  const std::size_t n = CountChars(v);
  if (n > w) {
    if (fit == Fail.bits) return nullptr;
    if (fit == KeepRight.bits) i = SkipChars(v, n - w);
    return CopyChars(p, v, i, w, copied);
  }
  if (k == PicKind::Alpha) {
    p = CopyChars(p, v, i, w, copied);
    return Fill(p, ' ', w - n);
  }
  p = Fill(p, k == PicKind::Num ? '0' : ' ', w - n);
  return CopyChars(p, v, i, n, copied);
}

char* PutText(char* p, std::string_view v, int width, const Picture& pic, Opt opt) {
  const auto w = static_cast<std::size_t>(width);
  const PicKind k = pic.kind;
  int fit = FitOf(opt, KeepLeft.bits);
  const bool upper = opt.Has(Upper);
  // Upper outside ASCII: the whole text converted first (ß takes two
  // positions, a combining accent none), then fitted as printable ASCII.
  if (upper && !PlainAscii(v.data(), v.size())) {
    // Left-aligned and cut on the right (the common case): the conversion's
    // first w bytes written in place, as it is printable ASCII.
    if (k == PicKind::Alpha && fit == KeepLeft.bits) {
      const auto n = static_cast<std::size_t>(MaiusculasSemAcentos(v, p, p + w) - p);
      return n >= w ? p + w : Fill(p + n, ' ', w - n);
    }
    thread_local std::string convertido;
    MaiusculasSemAcentos(v, convertido);
    v = convertido;
  }
  if (fit == KeepWords.bits) {
    v = CortarNaPalavra(v, w);
    fit = KeepLeft.bits;
  }
  const std::size_t bytes = v.size();
  auto copy = [upper](char* to, const char* from, std::size_t n) {
    if (upper)
      CopyUpper(to, from, n);
    else
      CopyBytes(to, from, n);
  };
  // Printable ASCII: bytes are characters. Left-aligned keep-left text needs
  // only its first w bytes to be plain.
  if (PlainAscii(v.data(), k == PicKind::Alpha && fit == KeepLeft.bits && bytes > w ? w : bytes)) {
    if (bytes <= w) {
      if (k == PicKind::Alpha) {
        copy(p, v.data(), bytes);
        return Fill(p + bytes, ' ', w - bytes);
      }
      p = Fill(p, k == PicKind::Num ? '0' : ' ', w - bytes);
      copy(p, v.data(), bytes);
      return p + bytes;
    }
    if (fit == Fail.bits) return nullptr;
    copy(p, v.data() + (fit == KeepRight.bits ? bytes - w : 0), w);
    return p + w;
  }
  return PutChars(p, v, w, k, fit);
}

char* PutInt(char* p, std::int64_t v, int w, const Picture& pic, Opt opt) {
  switch (pic.kind) {
    case PicKind::Num:
      return PutNumber(p, v, w, opt);
    case PicKind::Date:
      return PutDate(p, static_cast<TDate>(v), pic.format);
    case PicKind::Alpha:
    case PicKind::AlphaRight:
      break;
  }
  char d[24];
  const char* end = std::to_chars(d, d + sizeof d, v).ptr;
  return PutText(p, std::string_view(d, static_cast<std::size_t>(end - d)), w, pic, opt);
}

char* PutMoney(char* p, bol::Money v, int w, const Picture& pic, Opt opt) {
  std::int64_t scaled;
  if (!ScaleMoney(v, pic.decimals, scaled)) return nullptr;
  return PutNumber(p, scaled, w, opt);
}

}  // namespace detail

char* LineWriter::Begin(int width) {
  // Four bytes per character at most, and room for the stores past a field's
  // end: a whole record fits without checks.
  const std::size_t need = static_cast<std::size_t>(width) * 4 + 32;
  plain_ = false;  // until a Write<R> finishes the record
  if (target_) return begin_ = target_->Room(need);
  if (buf_.size() < need) buf_.resize(need);
  return begin_ = buf_.data();
}

std::string_view LineWriter::Finish(char* end) {
  return std::string_view(begin_, static_cast<std::size_t>(end - begin_));
}

// ------------------------------------------------------------------ reader

namespace {

std::string LinePrefix(int number) {
  return "Linha " + IntToStr(number);
}

// "campo <nome> (posições a a b)" or "posições a a b"
std::string FieldAndPositions(int first, int last, std::string_view field) {
  std::string m;
  if (!field.empty()) {
    m += "campo ";
    m += field;
    m += " (";
    AppendPositions(m, first, last);
    m += ")";
  } else {
    AppendPositions(m, first, last);
  }
  return m;
}

[[noreturn, gnu::cold, gnu::noinline]] void ThrowOutside(int number, std::size_t chars, int first, int last,
                                                         std::string_view field) {
  std::string m = LinePrefix(number) + ": registro com " + IntToStr(static_cast<std::int64_t>(chars)) +
                  (chars == 1 ? " caractere, " : " caracteres, ") + FieldAndPositions(first, last, field);
  m += first < 1 || last < first ? " inválido" : " fora do registro";
  throw EBolError(m);
}

[[noreturn, gnu::cold, gnu::noinline]] void ThrowNotNumber(int number, int first, int last,
                                                           std::string_view field, std::string_view text) {
  throw EBolError(LinePrefix(number) + ", " + FieldAndPositions(first, last, field) + ": \"" +
                  ControlesVisiveis(text) + "\" não é um número");
}

[[noreturn, gnu::cold, gnu::noinline]] void ThrowAmountTooLarge(int number, int first, int last,
                                                                std::string_view field,
                                                                std::string_view text) {
  throw EBolError(LinePrefix(number) + ", " + FieldAndPositions(first, last, field) + ": o valor \"" +
                  ControlesVisiveis(text) + "\" excede o limite dos valores");
}

// Lenient integer of a field, as bol::StrToInt64Def reads it; the fields of
// returns are digits, read here without trimming or a library call.
std::int64_t LenientInt(std::string_view s, std::int64_t def) {
  if (std::uint64_t v = 0; Digits16(s.data(), s.size(), v)) return static_cast<std::int64_t>(v);
  if (s.empty()) return 0;
  if (s.size() > 16 && s.size() <= 18) {  // 17 or 18 digits (up to 16 read above)
    std::int64_t v = 0;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
      const unsigned d = static_cast<unsigned char>(s[i]) - '0';
      if (d > 9) break;
      v = v * 10 + d;
    }
    if (i == s.size()) return v;
  }
  // A control character is no blank to trim: a field holding one is not a
  // number.
  if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 127; }))
    return def;
  return StrToInt64Def(s, def);
}

// Two digits at s, or -1.
inline int Digits2(const char* s) {
  const unsigned a = static_cast<unsigned char>(s[0]) - '0', b = static_cast<unsigned char>(s[1]) - '0';
  return a > 9 || b > 9 ? -1 : static_cast<int>(a * 10 + b);
}

}  // namespace

LineReader::LineReader(std::string_view line, int number) noexcept : line_(line), number_(number) {}

std::size_t LineReader::Length() const {
  // The ASCII start of the line is a character a byte; only what follows it
  // is counted character by character.
  CheckAscii(line_.size());
  if (asciiPrefix_ == line_.size()) return asciiPrefix_;
  return asciiPrefix_ + CountChars(line_.substr(asciiPrefix_));
}

void LineReader::CheckAscii(std::size_t need) const {
  if (nonAscii_ || asciiPrefix_ >= need) return;
  const char* s = line_.data();
  std::size_t i = asciiPrefix_;
  // Four words at a time while the field is that far: a detail read from
  // its last position is checked whole before its first field.
  while (i + 32 <= line_.size() && i < need &&
         ((Load8(s + i) | Load8(s + i + 8) | Load8(s + i + 16) | Load8(s + i + 24)) & kHigh) == 0)
    i += 32;
  while (i + 8 <= line_.size() && i < need && (Load8(s + i) & kHigh) == 0) i += 8;
  while (i < line_.size() && i < need && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  asciiPrefix_ = std::min(i, line_.size());
  nonAscii_ = i < line_.size() && static_cast<unsigned char>(s[i]) >= 0x80;
}

bool LineReader::ReachesPastAscii(int position) const {
  if (position < 1) return false;
  const auto p = static_cast<std::size_t>(position);
  if (p <= asciiPrefix_) return true;
  if (p > line_.size()) return false;  // every character takes a byte at least
  // The line has a character at `position` when bytes are left after the
  // characters before it: counted no further than that.
  return SkipChars(line_, p - 1) < line_.size();
}

std::string_view LineReader::SlowRaw(int first, int last, std::string_view field) const {
  if (first < 1 || last < first) ThrowOutside(number_, Length(), first, last, field);
  const auto need = std::min(static_cast<std::size_t>(last), line_.size());
  if (!nonAscii_ && asciiPrefix_ < need) {  // check ASCII as far as this field
    CheckAscii(need);
    if (static_cast<std::size_t>(last) <= asciiPrefix_)
      return line_.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  }
  if (!nonAscii_ && asciiPrefix_ == line_.size()) ThrowOutside(number_, line_.size(), first, last, field);
  const auto a = static_cast<std::size_t>(first - 1);
  const auto b = static_cast<std::size_t>(last);  // one past the last character
  if (a < curChar_) curChar_ = curByte_ = 0;
  if (curByte_ < asciiPrefix_ && a >= asciiPrefix_)
    curChar_ = curByte_ = asciiPrefix_;  // bytes are positions there
  const char* s = line_.data();
  const std::size_t n = line_.size();
  // Walks to character `target`: runs of eight ASCII bytes at a time, the
  // rest code point by code point.
  auto walk = [s, n](std::size_t& c, std::size_t& i, std::size_t target) {
    while (c < target && i < n) {
      if (target - c >= 8 && i + 8 <= n && (Load8(s + i) & kHigh) == 0) {
        c += 8;
        i += 8;
      } else {
        i += CharBytes(s, i, n);
        ++c;
      }
    }
  };
  walk(curChar_, curByte_, a);
  std::size_t start = curByte_, end = curByte_, c = curChar_;
  walk(c, end, b);
  if (c < b) ThrowOutside(number_, Length(), first, last, field);
  return line_.substr(start, end - start);
}

std::string_view LineReader::Text(int first, int last, std::string_view field) const {
  // Blanks only: a control character is part of what the field holds.
  std::string_view v = Raw(first, last, field);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

std::int64_t LineReader::Int(int first, int last, std::string_view field) const {
  std::string_view s = Raw(first, last, field);
  std::int64_t v = 0;
  if (s.empty() || s.front() < '0' || s.front() > '9') ThrowNotNumber(number_, first, last, field, s);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) ThrowNotNumber(number_, first, last, field, s);
  return v;
}

std::int64_t LineReader::IntOrText(std::string_view s, std::int64_t def) { return LenientInt(s, def); }

bol::Money LineReader::Money(int first, int last, int decimals, std::string_view field) const {
  std::string_view s = Raw(first, last, field);
  std::int64_t v = LenientInt(s, 0);
  if (decimals < 0 || decimals > 8) decimals = 2;
  if (decimals > 4) return bol::Money::FromRaw(DivRoundHalfEven(v, kPow10[decimals - 4]));
  std::int64_t raw;
  if (__builtin_mul_overflow(v, kPow10[4 - decimals], &raw))
    ThrowAmountTooLarge(number_, first, last, field, s);
  return bol::Money::FromRaw(raw);
}

bol::TDate LineReader::Date(int first, int last, std::string_view fmt, std::string_view field) const {
  const std::string_view s = Raw(first, last, field);
  const bool ddmmyy = fmt == "ddmmyy", ddmmyyyy = fmt == "ddmmyyyy";
  if ((ddmmyy && s.size() == 6) || (ddmmyyyy && s.size() == 8)) {  // the CNAB forms, read directly
    const int d = Digits2(s.data()), m = Digits2(s.data() + 2), y1 = Digits2(s.data() + 4);
    const int y2 = ddmmyyyy ? Digits2(s.data() + 6) : 0;
    if (d < 0 || m < 0 || y1 < 0 || y2 < 0) return 0;
    return EncodeDate(ddmmyyyy ? y1 * 100 + y2 : 2000 + y1, m, d);  // yy is 20yy, as ParseDate reads it
  }
  return ParseDate(s, fmt);
}


// ------------------------------------------------- what a read field holds

namespace {

bool Todos(std::string_view v, char c) {
  return std::all_of(v.begin(), v.end(), [c](char x) { return x == c; });
}

bool SoDigitos(std::string_view v) {
  if (std::uint64_t n = 0; detail::Digits16(v.data(), v.size(), n)) return true;
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char x) { return x >= '0' && x <= '9'; });
}

// Day d of month m of the year is on the calendar (d and m are -1 when
// they were not digits).
[[gnu::always_inline]] inline bool DiaDoCalendario(int d, int m, int ano) {
  if (d < 1 || m < 1 || m > 12) return false;
  static constexpr signed char kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d <= kDias[m - 1]) return ano >= 1;
  return m == 2 && d == 29 && ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
}

// Digits of a calendar date, ddmmyy (20yy) or ddmmyyyy by the field's width.
bool DataDoCalendario(std::string_view v) {
  if (v.size() != 6 && v.size() != 8) return false;
  const int d = Digits2(v.data()), m = Digits2(v.data() + 2), a1 = Digits2(v.data() + 4);
  const int a2 = v.size() == 8 ? Digits2(v.data() + 6) : 0;
  if (a1 < 0 || a2 < 0) return false;
  return DiaDoCalendario(d, m, v.size() == 6 ? 2000 + a1 : a1 * 100 + a2);
}

std::string Esperado(const Campo& c) {
  switch (c.conteudo) {
    case Conteudo::Digitos: return "esperados só dígitos";
    case Conteudo::DigitosOuBrancos: return "esperados só dígitos, ou só brancos";
    case Conteudo::Data:
      return std::string("esperada uma data do calendário (") + (c.formato == "ddmmyy" ? "ddmmaa" : "ddmmaaaa") +
             "), ou só zeros e brancos";
    case Conteudo::Brancos: return "esperados só brancos";
    case Conteudo::Zeros: return "esperados só zeros";
    case Conteudo::Fixo: return "esperado \"" + std::string(c.formato) + "\"";
    case Conteudo::CodigoOuBrancos: return "esperados só dígitos e letras, ou só brancos";
  }
  return {};
}

[[noreturn, gnu::cold, gnu::noinline]] void ThrowForaDaDeclaracao(const Campo& c, const LineReader& r,
                                                                  std::string_view registro, std::string_view v) {
  throw EBolError(LinePrefix(r.Number()) + ": " + std::string(registro) + ", " +
                  FieldAndPositions(c.first, c.last, c.nome) + ": " + Esperado(c) + ", há \"" + ControlesVisiveis(v) +
                  "\"; o arquivo de retorno está danificado");
}

}  // namespace

bool Cabe(const Campo& c, std::string_view v) {
  switch (c.conteudo) {
    case Conteudo::Digitos: return SoDigitos(v);
    case Conteudo::DigitosOuBrancos: return SoDigitos(v) || (!v.empty() && Todos(v, ' '));
    case Conteudo::Data:
      return DataDoCalendario(v) || (!v.empty() && v.find_first_not_of("0 ") == std::string_view::npos);
    case Conteudo::Brancos: return Todos(v, ' ');
    case Conteudo::Zeros: return Todos(v, '0');
    case Conteudo::Fixo: return v == c.formato;
    case Conteudo::CodigoOuBrancos:
      return !v.empty() && (Todos(v, ' ') || std::all_of(v.begin(), v.end(), [](char x) {
                              return (x >= '0' && x <= '9') || (x >= 'A' && x <= 'Z') || (x >= 'a' && x <= 'z');
                            }));
  }
  return false;
}

void Conferir(std::span<const Campo> campos, const LineReader& r, std::string_view registro) {
  for (const Campo& c : campos) {
    const std::string_view v = r.Raw(c.first, c.last, c.nome);
    if (!Cabe(c, v)) ThrowForaDaDeclaracao(c, r, registro, v);
  }
}

// ------------------------------------------------ a declaration compiled

namespace {

// Which of 64 bytes (one bit each) are the expected byte, a digit, a
// blank, a letter, or outside ASCII.
struct Classes {
  std::uint64_t igual = 0, digito = 0, branco = 0, letra = 0, alto = 0;
};

// `Igual`, `Letra`, `Alto`: whether the block needs those classes (the
// others are left 0).
template <bool Igual, bool Letra, bool Alto>
[[gnu::always_inline]] inline Classes Classificar(const unsigned char* p, const unsigned char* esperado,
                                                  std::size_t validos) {
  Classes c;
#if defined(__SSE2__)
  // Signed comparisons: a byte from 0x80 up is negative, below '0' and
  // below 'a' (and stays so with 0x20 set), so it is neither.
  const __m128i antesDoZero = _mm_set1_epi8('0' - 1), depoisDoNove = _mm_set1_epi8('9' + 1);
  const __m128i branco = _mm_set1_epi8(' ');
  const __m128i antesDoA = _mm_set1_epi8('a' - 1), depoisDoZ = _mm_set1_epi8('z' + 1);
  for (int k = 0; k < 4; ++k) {
    // Bytes past the line's end (`validos` from p) read as zeros.
    __m128i v;
    if (16 * static_cast<std::size_t>(k) + 16 <= validos) {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    } else if (16 * static_cast<std::size_t>(k) < validos) {
      alignas(16) unsigned char resto[16] = {};
      std::memcpy(resto, p + 16 * k, validos - 16 * static_cast<std::size_t>(k));
      v = _mm_load_si128(reinterpret_cast<const __m128i*>(resto));
    } else {
      v = _mm_setzero_si128();
    }
    const auto mascara = [](__m128i m) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(m))); };
    const int d = 16 * k;
    if constexpr (Igual) {
      const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(esperado + 16 * k));
      c.igual |= mascara(_mm_cmpeq_epi8(v, e)) << d;
    }
    c.digito |= mascara(_mm_and_si128(_mm_cmpgt_epi8(v, antesDoZero), _mm_cmplt_epi8(v, depoisDoNove))) << d;
    c.branco |= mascara(_mm_cmpeq_epi8(v, branco)) << d;
    if constexpr (Letra) {
      const __m128i minuscula = _mm_or_si128(v, branco);  // 0x20 set: A-Z as a-z
      c.letra |= mascara(_mm_and_si128(_mm_cmpgt_epi8(minuscula, antesDoA), _mm_cmplt_epi8(minuscula, depoisDoZ))) << d;
    }
    if constexpr (Alto) c.alto |= mascara(v) << d;
  }
#else
  for (std::size_t k = 0; k < 64; ++k) {
    const unsigned char x = k < validos ? p[k] : 0;
    const std::uint64_t bit = std::uint64_t{1} << k;
    const unsigned char m = x | 0x20;
    if (x == esperado[k]) c.igual |= bit;
    if (x >= '0' && x <= '9') c.digito |= bit;
    if (x == ' ') c.branco |= bit;
    if (m >= 'a' && m <= 'z') c.letra |= bit;
    if (x >= 0x80) c.alto |= bit;
  }
#endif
  return c;
}

// A byte's classes for the check 32 bytes at a time, one bit each: a
// digit, a blank, a letter, and "any", which every byte has. They come from
// the byte's two halves, by a table each: a class is the byte's when both
// tables give it. A letter takes two bits: A-O and a-o have the high half 4
// or 6 and the low 1 to 15; P-Z and p-z the high half 5 or 7 and the low 0
// to 10.
constexpr unsigned char kClasseDigito = 0x01, kClasseBranco = 0x02, kLetraAteO = 0x04, kLetraDepoisDeO = 0x08;
constexpr unsigned char kClasseLetra = kLetraAteO | kLetraDepoisDeO, kClasseQualquer = 0x80;

#if defined(__x86_64__) && defined(__GNUC__)
#define COBRANCA_MOLDE_AVX2 1
#endif
// A date field's `largura` bytes (6 or 8) at p, each known to be a digit
// or a blank (the compiled check has looked at them), hold a calendar date
// or only zeros and blanks (as Cabe takes a date). Read together: a digit
// has the bit 0x10, a blank not.
[[gnu::always_inline]] inline bool DataOuNadaDeDigitos(const char* p, std::size_t largura) {
  if constexpr (std::endian::native != std::endian::little) {
    const std::string_view v(p, largura);
    return DataDoCalendario(v) || v.find_first_not_of("0 ") == std::string_view::npos;
  }
  std::uint64_t x = 0;
  if (largura == 8) {
    std::memcpy(&x, p, 8);
  } else {
    std::uint32_t a = 0;
    std::uint16_t b = 0;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + 4, 2);
    x = a | (static_cast<std::uint64_t>(b) << 32);
  }
  const std::uint64_t bytes = largura == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << 48) - 1;
  const std::uint64_t zeros = 0x3030303030303030ULL & bytes, digitos = 0x1010101010101010ULL & bytes;
  // With a blank: only zeros and blanks ("0" and " " both read as "0" with
  // the bit set).
  if ((x & digitos) != digitos) return (x | digitos) == zeros;
  const std::uint64_t d = x - zeros;  // each byte its digit's value
  if (d == 0) return true;
  // dd, mm, yy (and yy) at bytes 0, 2, 4 (and 6).
  const std::uint64_t pares = detail::PairsOfDigits(d);
  const auto par = [pares](int k) { return static_cast<int>((pares >> (16 * k)) & 0xFF); };
  return DiaDoCalendario(par(0), par(1), largura == 8 ? par(2) * 100 + par(3) : 2000 + par(2));
}

bool MesmosCampos(std::span<const Campo> a, std::span<const Campo> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Campo& x, const Campo& y) {
    return x.first == y.first && x.last == y.last && x.conteudo == y.conteudo && x.formato == y.formato;
  });
}

}  // namespace

Molde::Molde(std::span<const Campo> campos) {
  // A table Declarada would refuse gets no fast path: every line goes to
  // Conferir, which reads it as it is.
  int depois = 1, primeira = 0;
  for (const Campo& c : campos) {
    const int w = c.last - c.first + 1;
    if (c.first < depois || w < 1 || (c.conteudo == Conteudo::Fixo && static_cast<int>(c.formato.size()) != w) ||
        (c.conteudo == Conteudo::Data && w != 6 && w != 8))
      return;
    if (primeira == 0) primeira = c.first;
    depois = c.last + 1;
  }
  if (primeira == 0) {  // nothing declared: every line holds it
    pronto_ = true;
    return;
  }
  alcance_ = static_cast<std::size_t>(depois - 1);
  const std::size_t de = static_cast<std::size_t>(primeira - 1) / 64, ate = (alcance_ - 1) / 64;
  blocos_.resize(ate - de + 1);
  for (std::size_t k = 0; k < blocos_.size(); ++k) {
    blocos_[k].inicio = static_cast<std::uint32_t>((de + k) * 64);
    std::memset(blocos_[k].byte, 0, sizeof blocos_[k].byte);
  }
  for (const Campo& c : campos) {
    if (c.conteudo == Conteudo::Data)
      datas_.push_back({static_cast<std::uint32_t>(c.first - 1), static_cast<std::uint32_t>(c.last - c.first + 1)});
    for (int pos = c.first - 1; pos < c.last; ++pos) {
      Bloco& b = blocos_[static_cast<std::size_t>(pos) / 64 - de];
      const int k = pos % 64;
      const std::uint64_t bit = std::uint64_t{1} << k;
      const bool primeiraDoCampo = pos == c.first - 1;
      const auto fixo = [&](char byte) {
        b.fixo |= bit;
        b.byte[k] = static_cast<unsigned char>(byte);
      };
      switch (c.conteudo) {
        case Conteudo::Digitos: b.digito |= bit; break;
        case Conteudo::DigitosOuBrancos:
          b.digitoOuBranco |= bit;
          if (!primeiraDoCampo) b.comoAnterior |= bit;
          break;
        case Conteudo::Data: b.digitoOuBranco |= bit; break;
        case Conteudo::Brancos: fixo(' '); break;
        case Conteudo::Zeros: fixo('0'); break;
        case Conteudo::Fixo: fixo(c.formato[static_cast<std::size_t>(pos - (c.first - 1))]); break;
        case Conteudo::CodigoOuBrancos:
          b.codigoOuBranco |= bit;
          if (!primeiraDoCampo) b.comoAnterior |= bit;
          break;
      }
    }
  }
  // The blocks by position, 32 a step, as far as the last declared one.
  const std::size_t inicio = blocos_.front().inicio;
  passos_.resize((alcance_ - inicio + 31) / 32);
  for (std::size_t k = 0; k < passos_.size(); ++k) {
    Passo& passo = passos_[k];
    for (std::size_t i = 0; i < 32; ++i) {
      const std::size_t pos = inicio + 32 * k + i, bloco = (pos - inicio) / 64;
      const std::uint64_t bit = std::uint64_t{1} << (pos % 64);
      const Bloco* b = bloco < blocos_.size() ? &blocos_[bloco] : nullptr;
      const auto tem = [&](std::uint64_t Bloco::*m) { return b && (b->*m & bit) != 0; };
      passo.fixo[i] = tem(&Bloco::fixo) ? 0xFF : 0;
      passo.byte[i] = tem(&Bloco::fixo) ? b->byte[pos % 64] : 0;
      passo.classes[i] = tem(&Bloco::fixo)             ? 0
                         : tem(&Bloco::digito)         ? kClasseDigito
                         : tem(&Bloco::digitoOuBranco) ? kClasseDigito | kClasseBranco
                         : tem(&Bloco::codigoOuBranco) ? kClasseDigito | kClasseBranco | kClasseLetra
                                                       : kClasseQualquer;
      passo.comoAnterior[i] = tem(&Bloco::comoAnterior) ? 0xFF : 0;
      passo.dentro[i] = pos < alcance_ ? 0xFF : 0;
    }
  }
  pronto_ = true;
}

namespace {

// The line's hash (HashDaLinha) is summed 16 bytes at a time, as the NH
// hash does: each pair of 32-bit words, plus a key of their place, are
// multiplied into 64 bits and added up; the key repeats every 512 bytes.
// Multiplying 32 by 32 bits is one instruction of SSE2 for two pairs.
alignas(32) constexpr std::uint32_t kChave[128] = {
    0x8a3b1f27, 0x5c2e91d4, 0xe17a04b9, 0x3f96c85a, 0x7b0de312, 0xc4519a6f, 0x29e7b083, 0xf06c4d1e, 0x1d8f72a5,
    0xa64b3c90, 0x52c9e87b, 0x9e1057c4, 0x6b38adf2, 0xd7f2164e, 0x04a9cb37, 0xb85e6309, 0x43d07e9c, 0xee2b9156,
    0x178c45ea, 0x8f61d203, 0x3ac59b78, 0xc1183fe4, 0x65fb0a21, 0xfa4e76cd, 0x2e93e85f, 0x9b27c410, 0x50da1b86,
    0xd36085f9, 0x0c7f3d62, 0xa8b5e2c7, 0x7e4a9713, 0xe5d12c48, 0x31ae6fb4, 0xbc08d95a, 0x47f3201d, 0xf9256ec3,
    0x1b6ac871, 0x86d4359f, 0x6c9f1e2b, 0xd2437ab6, 0x08e1c5d0, 0xab7d5f34, 0x5f2896e7, 0xc6b70a4c, 0x3250e3a9,
    0xeb9a4c15, 0x749c21f8, 0x9d0fb86e, 0x23c57d91, 0xb1e8062a, 0x4e71f3c5, 0xf7a29b40, 0x1a4de6b3, 0x8dc6503f,
    0x69353cd8, 0xd08fa174, 0x05f6782b, 0xa21d0ee9, 0x5ba4c356, 0xc94b9782, 0x3e7256cd, 0xe0897d1a, 0x7819f4e3,
    0x97e02b4f, 0x2c5b8a16, 0xbf316dc2, 0x42a8f179, 0xf4dc0735, 0x16b3ae8c, 0x8b6a1950, 0x61f7c4bd, 0xdd05627e,
    0x0b8e3fa4, 0xa58d9c13, 0x57c4e86f, 0xce2a35d8, 0x3719c04b, 0xe8f25b97, 0x7f601e2c, 0x92b7a7f1, 0x2a49d03e,
    0xb4ce6985, 0x4d137ab2, 0xfe8b2c47, 0x1193e5dc, 0x88fa4716, 0x6425b8e3, 0xd9c01f5a, 0x0f6ec2a7, 0xae35f48d,
    0x529b0d64, 0xc3d2b6f8, 0x3b8e597c, 0xe62f8a05, 0x7390e4d1, 0x945743be, 0x26d19f0a, 0xbacd6c53, 0x490a38f6,
    0xf1e4c782, 0x1e7b2d49, 0x83a6f41c, 0x6ef85195, 0xd46bb4e0, 0x0ad43d7b, 0xa7fe8a26, 0x58631fd9, 0xcc9a7344,
    0x3487cbe1, 0xe35e16b8, 0x7cb5a83d, 0x910aec57, 0x2fcd4192, 0xbe1697ac, 0x44fb2c6e, 0xf58a71d5, 0x13e6ba48,
    0x8e51c08b, 0x67b2593f, 0xdb78e6c1, 0x0729fd74, 0xac9c4be6, 0x5de023b1, 0xc81e9a5d, 0x3966e708, 0xe9cd518f,
    0x70416cb2, 0x98b3d9e5,
};

struct SomaNH {
#if defined(__SSE2__)
  __m128i soma = _mm_setzero_si128();
  [[gnu::always_inline]] void Bloco(__m128i v, std::size_t indice) {
    const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kChave + 4 * (indice % 32)));
    const __m128i x = _mm_add_epi32(v, k);
    const __m128i y = _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1));
    soma = _mm_add_epi64(soma, _mm_mul_epu32(x, y));
  }
  [[gnu::always_inline]] void Bloco(const unsigned char* p, std::size_t indice) {
    Bloco(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), indice);
  }
  std::uint64_t Fim(std::size_t bytes) const {
    const auto a = static_cast<std::uint64_t>(_mm_cvtsi128_si64(soma));
    const auto b = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(soma, soma)));
    return Misturar(a, b, bytes);
  }
#else
  std::uint64_t a = 0, b = 0;
  void Bloco(const unsigned char* p, std::size_t indice) {
    std::uint32_t w[4];
    std::memcpy(w, p, 16);
    const std::uint32_t* k = kChave + 4 * (indice % 32);
    for (int i = 0; i < 4; ++i) w[i] += k[i];
    a += static_cast<std::uint64_t>(w[0]) * w[1];
    b += static_cast<std::uint64_t>(w[2]) * w[3];
  }
  std::uint64_t Fim(std::size_t bytes) const { return Misturar(a, b, bytes); }
#endif
  static std::uint64_t Misturar(std::uint64_t a, std::uint64_t b, std::size_t bytes) {
    constexpr std::uint64_t kM = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = (a ^ (b * kM) ^ bytes) * kM;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 32);
  }
};

// The 16 bytes at `inicio` of the line as the hash takes them: those past
// its end and those in [semDe, semAte) as zeros. Into `copia` when they
// are not the line's as they are.
[[gnu::always_inline]] inline const unsigned char* BlocoDoHash(const unsigned char* s, std::size_t n,
                                                               std::size_t inicio, std::size_t semDe,
                                                               std::size_t semAte, unsigned char* copia) {
  const bool inteiro = inicio + 16 <= n;
  if (inteiro && (inicio >= semAte || inicio + 16 <= semDe)) return s + inicio;
#if defined(__SSE2__)
  if (inteiro) {  // the sequence's bytes cleared by a mask, without a copy
    const __m128i t = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const auto de = static_cast<char>(semDe > inicio ? semDe - inicio : 0);
    const auto ate = static_cast<char>(std::min<std::size_t>(semAte - inicio, 16));
    const __m128i fora = _mm_or_si128(_mm_cmplt_epi8(t, _mm_set1_epi8(de)), _mm_cmpgt_epi8(t, _mm_set1_epi8(static_cast<char>(ate - 1))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(copia),
                     _mm_and_si128(fora, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + inicio))));
    return copia;
  }
#endif
  std::memset(copia, 0, 16);
  if (inicio < n) std::memcpy(copia, s + inicio, std::min<std::size_t>(16, n - inicio));
  for (std::size_t i = std::max(inicio, semDe); i < std::min(inicio + 16, semAte); ++i) copia[i - inicio] = 0;
  return copia;
}

}  // namespace

std::uint64_t HashDaLinha(std::string_view linha, std::size_t semDe, std::size_t semAte) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(linha.data());
  const std::size_t n = linha.size();
  if (n < semAte) semDe = semAte = 0;
  SomaNH soma;
  unsigned char copia[16];
  for (std::size_t j = 0; j * 16 < n; ++j) soma.Bloco(BlocoDoHash(s, n, j * 16, semDe, semAte, copia), j);
  return soma.Fim(n);
}

#if defined(__x86_64__) && defined(__GNUC__)
// HashDaLinha 32 bytes at a time, where the processor has AVX2: the same
// sum, two blocks of 16 bytes side by side (a block and the next take the
// key's words one after the other: the key's 32 blocks start at an even
// one). The whole steps are taken in a loop of their own, the key's place
// moving with them; the steps that hold bytes left out have those bytes
// cleared by a mask; a last block of 16 bytes or fewer is taken as
// HashDaLinha takes it. Sums are added in any order: the same hash, bit for
// bit.
constexpr std::size_t kPassosDaChave = sizeof(kChave) / 32;  // the key repeats after these steps of 32 bytes

[[gnu::target("avx2"), gnu::always_inline]] inline void SomarPassoAvx2(__m256i& soma, __m256i v, const void* chave) {
  const __m256i x = _mm256_add_epi32(v, _mm256_load_si256(static_cast<const __m256i*>(chave)));
  const __m256i y = _mm256_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1));
  soma = _mm256_add_epi64(soma, _mm256_mul_epu32(x, y));
}

// The steps [de, ate) of the line, none with a byte left out.
[[gnu::target("avx2"), gnu::always_inline]] inline void SomarPassosAvx2(__m256i& soma, const unsigned char* s,
                                                                         std::size_t de, std::size_t ate) {
  for (std::size_t t = de; t < ate;) {
    // Up to the key's end without looking at its place.
    const std::size_t fim = std::min(ate, t + kPassosDaChave - t % kPassosDaChave);
    const std::uint32_t* chave = kChave + 8 * (t % kPassosDaChave);
    for (; t < fim; ++t, chave += 8)
      SomarPassoAvx2(soma, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * t)), chave);
  }
}

[[gnu::target("avx2")]] static std::uint64_t HashDaLinhaAvx2(const unsigned char* s, std::size_t n, std::size_t semDe,
                                                           std::size_t semAte) noexcept {
  if (n < semAte || semAte <= semDe) semDe = semAte = 0;
  const std::size_t passos = n / 32;  // the whole steps
  // The whole steps that hold bytes left out: [mascaradoDe, mascaradoAte).
  const std::size_t mascaradoDe = semAte > 0 ? std::min(passos, semDe / 32) : passos;
  const std::size_t mascaradoAte = semAte > 0 ? std::max(mascaradoDe, std::min(passos, (semAte + 31) / 32)) : passos;
  __m256i soma = _mm256_setzero_si256();
  SomarPassosAvx2(soma, s, 0, mascaradoDe);
  const __m256i posicoes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  for (std::size_t t = mascaradoDe; t < mascaradoAte; ++t) {
    // The step's bytes [de, ate) cleared (both within 0..32).
    const std::size_t inicio = 32 * t;
    const auto de = static_cast<char>(semDe > inicio ? semDe - inicio : 0);
    const auto ate = static_cast<char>(std::min<std::size_t>(semAte - inicio, 32));
    const __m256i fora = _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(de), posicoes),
                                         _mm256_cmpgt_epi8(posicoes, _mm256_set1_epi8(static_cast<char>(ate - 1))));
    SomarPassoAvx2(soma, _mm256_and_si256(fora, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + inicio))),
                   kChave + 8 * (t % kPassosDaChave));
  }
  SomarPassosAvx2(soma, s, mascaradoAte, passos);
  // The bytes after the whole steps: one block of 16, or two.
  SomaNH resto;
  unsigned char copia[16];
  for (std::size_t j = 2 * passos; j * 16 < n; ++j) resto.Bloco(BlocoDoHash(s, n, j * 16, semDe, semAte, copia), j);
  // Each 128-bit half holds an (a, b) pair as the 16-byte sum does.
  resto.soma = _mm_add_epi64(resto.soma, _mm_add_epi64(_mm256_castsi256_si128(soma), _mm256_extracti128_si256(soma, 1)));
  return resto.Fim(n);
}
#endif

#if defined(COBRANCA_MOLDE_AVX2)
// The declared positions of a line of at least alcance_ bytes, 32 at a
// time (passos_): a position fails when its byte has none of the classes
// it takes, or is not the byte it must be, or is a blank where the one
// before it is not (or the other way round) inside a field that is blank
// from end to end or not at all. Outside ASCII, no byte up to the last
// declared position may be above 0x7F. The faults of all the steps are
// gathered and looked at once, at the end.
[[gnu::target("avx2")]] inline bool Molde::PassosConferem(const unsigned char* s, std::size_t n,
                                                          bool ascii) const noexcept {
  constexpr char D = static_cast<char>(kClasseDigito), B = static_cast<char>(kClasseBranco);
  constexpr char A = static_cast<char>(kLetraAteO), P = static_cast<char>(kLetraDepoisDeO);
  constexpr char Q = static_cast<char>(kClasseQualquer);
  // By the low half: 0 ('0', ' ', 'P', 'p'), 1-9, 10 ('Z', 'z'), 11-15.
  const __m256i porBaixo = _mm256_setr_epi8(
      D | B | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q,
      D | A | P | Q, D | A | P | Q, D | A | P | Q, A | P | Q, A | Q, A | Q, A | Q, A | Q, A | Q, D | B | P | Q,
      D | A | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q, D | A | P | Q,
      D | A | P | Q, D | A | P | Q, A | P | Q, A | Q, A | Q, A | Q, A | Q, A | Q);
  // By the high half: 2 (blank), 3 (digits), 4 and 6 (A-O, a-o), 5 and 7
  // (P-Z, p-z).
  const __m256i porAlto = _mm256_setr_epi8(Q, Q, B | Q, D | Q, A | Q, P | Q, A | Q, P | Q, Q, Q, Q, Q, Q, Q, Q, Q, Q, Q,
                                           B | Q, D | Q, A | Q, P | Q, A | Q, P | Q, Q, Q, Q, Q, Q, Q, Q, Q);
  const __m256i meio = _mm256_set1_epi8(0x0F), branco = _mm256_set1_epi8(' '), zero = _mm256_setzero_si256();
  __m256i falta = zero, alto = zero, brancosAntes = zero;
  std::size_t inicio = blocos_.front().inicio;
  for (const Passo& p : passos_) {
    __m256i v;
    if (inicio + 32 <= n) {
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + inicio));
    } else {  // the line ends inside the step (past the last declared position): zeros after it
      alignas(32) unsigned char resto[32] = {};
      std::memcpy(resto, s + inicio, n - inicio);
      v = _mm256_load_si256(reinterpret_cast<const __m256i*>(resto));
    }
    const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(porBaixo, _mm256_and_si256(v, meio)),
                                             _mm256_shuffle_epi8(porAlto, _mm256_and_si256(_mm256_srli_epi16(v, 4), meio)));
    const __m256i nenhuma = _mm256_cmpeq_epi8(
        _mm256_and_si256(classes, _mm256_load_si256(reinterpret_cast<const __m256i*>(p.classes))), zero);
    const __m256i igual = _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.byte))),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.fixo)));
    // Each position's blank and the one before it (the step before's last
    // for the first).
    const __m256i brancos = _mm256_cmpeq_epi8(v, branco);
    const __m256i antes = _mm256_alignr_epi8(brancos, _mm256_permute2x128_si256(brancos, brancosAntes, 0x03), 15);
    const __m256i trocado = _mm256_and_si256(_mm256_xor_si256(brancos, antes),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.comoAnterior)));
    falta = _mm256_or_si256(falta, _mm256_or_si256(_mm256_andnot_si256(igual, nenhuma), trocado));
    if (!ascii) alto = _mm256_or_si256(alto, _mm256_and_si256(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.dentro))));
    brancosAntes = brancos;
    inicio += 32;
  }
  return _mm256_testz_si256(falta, falta) && (ascii || _mm256_movemask_epi8(alto) == 0);
}
#endif

template <bool ComHash, bool Avx2>
[[gnu::always_inline]] inline bool Molde::ConfereComHash(std::string_view linha, bool ascii, std::size_t semDe,
                                                         std::size_t semAte, std::uint64_t* hash) const noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(linha.data());
  const std::size_t n = linha.size();
  if constexpr (ComHash) {
    if (n < semAte) semDe = semAte = 0;
  }
  // The hash takes every block of the line, the check those of its
  // declared fields: the hash's blocks before them, then both together,
  // then the hash's after them, each block loaded once.
  SomaNH soma;
  unsigned char copia[16];
  // With AVX2 the hash takes the line in its own loop, two blocks a step
  // (the line is in the processor's nearest cache after it): none here.
  constexpr bool kHashAqui = ComHash && !Avx2;
  const std::size_t blocosDoHash = kHashAqui ? (n + 15) / 16 : 0;
  const std::size_t primeiro = blocos_.empty() ? blocosDoHash : blocos_.front().inicio / 16;
  std::size_t j = 0;
  if constexpr (kHashAqui)
    for (; j < std::min(primeiro, blocosDoHash); ++j) soma.Bloco(BlocoDoHash(s, n, j * 16, semDe, semAte, copia), j);
  bool certo = pronto_ && n >= alcance_;
  if (certo && !ascii && !blocos_.empty()) {
    // Past a byte outside ASCII, positions are no longer bytes: the blocks
    // look at theirs; the bytes before the first block are looked at here.
    const std::size_t antes = blocos_.front().inicio;
    std::size_t i = 0;
    std::uint64_t alto = 0;
    for (; i + 8 <= antes; i += 8) alto |= detail::Load8(linha.data() + i);
    for (; i < antes; ++i) alto |= s[i];
    if (alto & detail::kHigh) certo = false;
  }
#if defined(COBRANCA_MOLDE_AVX2)
  if constexpr (Avx2) {
    if (certo && !blocos_.empty()) certo = PassosConferem(s, n, ascii);
  } else
#endif
  if (certo) {
    std::uint64_t brancosAntes = 0;  // the blanks of the block before
    for (const Bloco& b : blocos_) {
      const unsigned char* p = s + b.inicio;
      const std::size_t validos = n - b.inicio;  // the line may end inside the block
      // The classes the block needs, by its kind: the common one (digits
      // and blanks) takes two comparisons a byte.
      Classes c;
      const bool igual = b.fixo != 0, letra = b.codigoOuBranco != 0;
      const auto classificar = [&]<bool I, bool L, bool A>() { return Classificar<I, L, A>(p, b.byte, validos); };
      if (ascii) {
        if (!igual && !letra) c = classificar.template operator()<false, false, false>();
        else if (!letra) c = classificar.template operator()<true, false, false>();
        else c = classificar.template operator()<true, true, false>();
      } else {
        c = classificar.template operator()<true, true, true>();
      }
      if constexpr (kHashAqui) {
        for (std::size_t k = 0; k < 4 && j < blocosDoHash; ++k, ++j)
          soma.Bloco(BlocoDoHash(s, n, j * 16, semDe, semAte, copia), j);
      }
      const std::uint64_t brancoAntes = (c.branco << 1) | (brancosAntes >> 63);
      const std::uint64_t falta = (b.fixo & ~c.igual) | (b.digito & ~c.digito) |
                                  (b.digitoOuBranco & ~(c.digito | c.branco)) |
                                  (b.codigoOuBranco & ~(c.digito | c.letra | c.branco)) |
                                  (b.comoAnterior & (c.branco ^ brancoAntes));
      // Outside ASCII: only the bytes up to the last declared position count.
      const std::size_t dentro = alcance_ - b.inicio;
      const std::uint64_t alto = dentro >= 64 ? c.alto : c.alto & ((std::uint64_t{1} << dentro) - 1);
      if (falta | (ascii ? 0 : alto)) {
        certo = false;
        break;
      }
      brancosAntes = c.branco;
    }
  }
  if (certo)
    for (const DataDeclarada& d : datas_)
      if (!DataOuNadaDeDigitos(linha.data() + d.inicio, d.largura)) {
        certo = false;
        break;
      }
  if constexpr (kHashAqui) {
    for (; j < blocosDoHash; ++j) soma.Bloco(BlocoDoHash(s, n, j * 16, semDe, semAte, copia), j);
    *hash = soma.Fim(n);
  }
#if defined(COBRANCA_MOLDE_AVX2)
  if constexpr (ComHash && Avx2) *hash = HashDaLinhaAvx2(s, n, semDe, semAte);
#endif
  return certo;
}

#if defined(COBRANCA_MOLDE_AVX2)
// The check with the AVX2 classes: everything it calls is inlined into it,
// so that the classes are worked out in the processor's wider registers.
template <bool ComHash>
[[gnu::target("avx2"), gnu::flatten]] bool Molde::ConfereAvx2(std::string_view linha, bool ascii, std::size_t semDe,
                                                               std::size_t semAte, std::uint64_t* hash) const noexcept {
  return ConfereComHash<ComHash, true>(linha, ascii, semDe, semAte, hash);
}
#endif

bool Molde::Confere(std::string_view linha, bool ascii) const noexcept {
#if defined(COBRANCA_MOLDE_AVX2)
  if (LinhasComAvx2()) return ConfereAvx2<false>(linha, ascii, 0, 0, nullptr);
#endif
  return ConfereComHash<false, false>(linha, ascii, 0, 0, nullptr);
}

bool Molde::Confere(std::string_view linha, std::size_t semDe, std::size_t semAte, std::uint64_t& hash) const noexcept {
#if defined(COBRANCA_MOLDE_AVX2)
  if (LinhasComAvx2()) return ConfereAvx2<true>(linha, true, semDe, semAte, &hash);
#endif
  return ConfereComHash<true, false>(linha, true, semDe, semAte, &hash);
}

std::shared_ptr<const Molde> MoldeDe(std::span<const Campo> campos) {
  struct Compilado {
    const Campo* onde;
    std::vector<Campo> campos;
    std::shared_ptr<const Molde> molde;
  };
  static std::mutex guarda;
  static std::vector<Compilado> compilados;
  constexpr std::size_t kMaximo = 256;  // tables made at run time beyond it are compiled each time
  const std::lock_guard<std::mutex> trava(guarda);
  for (Compilado& c : compilados) {
    if (c.onde != campos.data()) continue;
    if (!MesmosCampos(c.campos, campos)) {
      c.campos.assign(campos.begin(), campos.end());
      c.molde = std::make_shared<const Molde>(campos);
    }
    return c.molde;
  }
  auto molde = std::make_shared<const Molde>(campos);
  if (compilados.size() < kMaximo) compilados.push_back({campos.data(), {campos.begin(), campos.end()}, molde});
  return molde;
}

}  // namespace bol::reg
