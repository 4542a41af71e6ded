#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"

#include "boleto/BolRegistro.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bol {
namespace {

// Length in bytes of the UTF-8 sequence that starts with `c` (1 for a stray
// continuation or invalid lead byte, so that bad input still advances).
std::size_t SeqLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// The code point of the UTF-8 sequence at s[i] (i advances past it); false,
// with i past one byte, when the byte there starts no valid sequence.
bool DecodificarUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = SeqLen(c);
  if (n == 1 || i + n > s.size()) {
    ++i;
    return false;
  }
  char32_t v = c & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    v = (v << 6) | (cc & 0x3F);
  }
  i += n;
  cp = v;
  return true;
}

// Next code point of s at i (advances i); invalid bytes decode as themselves.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  char32_t cp = 0;
  return DecodificarUtf8(s, i, cp) ? cp : c;
}

// Base letter of an accented Latin letter (or the mapped character), 0 when
// the code point is not one of them.
char AccentBase(char32_t cp) {
  static const char kLatin1[] =  // U+00C0 .. U+00FF
      "AAAAAAACEEEEIIII"         // C0-CF (Æ at C6 handled below)
      "DNOOOOOx0UUUUYbB"         // D0-DF
      "aaaaaaaceeeeiiii"         // E0-EF (æ at E6 handled below)
      "onooooo/0uuuuyby";        // F0-FF
  if (cp >= 0xC0 && cp <= 0xFF) {
    if (cp == 0xC6 || cp == 0xE6) return 0;  // ligatures are not accented letters
    return kLatin1[cp - 0xC0];
  }
  switch (cp) {
    case 0x160: return 'S';
    case 0x161: return 's';
    case 0x17D: return 'Z';
    case 0x17E: return 'z';
    case 0x178: return 'Y';
    default: return 0;
  }
}

// Eight bytes at p are all ASCII: there each byte is one character, so the
// walks below step over such runs without decoding (record lines are ASCII
// but for a few accented names).
bool Ascii8(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return (x & 0x8080808080808080ULL) == 0;
}

}  // namespace

bool IsAscii(std::string_view s) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // The high bits of 16 bytes a load gathered, one test for every 64 bytes
  // and one for the rest, whose last 16 bytes are read again when the text
  // ends within them.
  if (n >= 16) {
    auto carregar = [p](std::size_t de) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + de)); };
    for (; i + 64 <= n; i += 64) {
      const __m128i v = _mm_or_si128(_mm_or_si128(carregar(i), carregar(i + 16)),
                                     _mm_or_si128(carregar(i + 32), carregar(i + 48)));
      if (_mm_movemask_epi8(v) != 0) return false;
    }
    __m128i v = carregar(n - 16);
    for (; i + 16 <= n; i += 16) v = _mm_or_si128(v, carregar(i));
    return _mm_movemask_epi8(v) == 0;
  }
#endif
  // The high bits of 32 bytes gathered, one test for the four words.
  for (; i + 32 <= n; i += 32) {
    std::uint64_t a, b, c, d;
    std::memcpy(&a, p + i, 8);
    std::memcpy(&b, p + i + 8, 8);
    std::memcpy(&c, p + i + 16, 8);
    std::memcpy(&d, p + i + 24, 8);
    if (((a | b | c | d) & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i + 8 <= n; i += 8)
    if (!Ascii8(p + i)) return false;
  // The last bytes: the text's last eight again, when it has eight.
  if (i < n && n >= 8) return Ascii8(p + n - 8);
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

std::size_t Utf8Length(std::string_view s) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t chars = 0;
  for (std::size_t i = 0; i < n;) {
    if (i + 8 <= n && Ascii8(p + i)) {
      i += 8;
      chars += 8;
      continue;
    }
    if (static_cast<unsigned char>(p[i]) < 0x80)
      ++i;
    else
      NextCodePoint(s, i);
    ++chars;
  }
  return chars;
}

std::size_t Utf8Offset(std::string_view s, std::size_t chars) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
  // Long ASCII runs (the start of a record line) four words at a time.
  while (chars >= 32 && i + 32 <= n && Ascii8(p + i) && Ascii8(p + i + 8) && Ascii8(p + i + 16) &&
         Ascii8(p + i + 24)) {
    i += 32;
    chars -= 32;
  }
  while (chars > 0 && i < n) {
    if (chars >= 8 && i + 8 <= n && Ascii8(p + i)) {
      i += 8;
      chars -= 8;
      continue;
    }
    if (static_cast<unsigned char>(p[i]) < 0x80)
      ++i;
    else
      NextCodePoint(s, i);
    --chars;
  }
  return i;
}

std::string_view Utf8Left(std::string_view s, std::size_t chars) { return s.substr(0, Utf8Offset(s, chars)); }

std::string_view Utf8Right(std::string_view s, std::size_t chars) {
  std::size_t len = Utf8Length(s);
  if (chars >= len) return s;
  return s.substr(Utf8Offset(s, len - chars));
}

std::string_view Utf8Mid(std::string_view s, std::size_t from, std::size_t count) {
  // Within an ASCII start (a record's field) characters are bytes.
  if (from <= s.size() && count <= s.size() - from && IsAscii(s.substr(0, from + count))) return s.substr(from, count);
  std::size_t a = Utf8Offset(s, from);
  std::string_view rest = s.substr(a);
  return rest.substr(0, Utf8Offset(rest, count));
}

std::string PadRight(std::string_view s, std::size_t n, char fill) {
  std::size_t off = Utf8Offset(s, n);
  std::size_t len = Utf8Length(s.substr(0, off));
  std::string r(s.substr(0, off));
  r.append(n - len, fill);
  return r;
}

std::string PadLeft(std::string_view s, std::size_t n, char fill) {
  std::size_t len = Utf8Length(s);
  if (len >= n) return std::string(Utf8Left(s, n));
  std::string r(n - len, fill);
  r.append(s);
  return r;
}

std::string PadLeftKeepRight(std::string_view s, std::size_t n, char fill) {
  std::size_t len = Utf8Length(s);
  if (len >= n) return std::string(Utf8Right(s, n));
  std::string r(n - len, fill);
  r.append(s);
  return r;
}

std::string OnlyNumbers(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (c >= '0' && c <= '9') r.push_back(c);
  return r;
}

bool IsAllDigits(std::string_view s) {
  // Eight bytes at a time: a byte is a digit when its high half is 3 and
  // adding 6 keeps it there (the carry out of a byte of 0xFA or more only
  // happens when that byte has failed already).
  constexpr std::uint64_t kAltos = 0xF0F0F0F0F0F0F0F0ULL, kTres = 0x3030303030303030ULL,
                          kSeis = 0x0606060606060606ULL;
  std::size_t i = 0;
  auto digitos8 = [&](std::size_t de) {
    std::uint64_t x;
    std::memcpy(&x, s.data() + de, 8);
    return (x & kAltos) == kTres && ((x + kSeis) & kAltos) == kTres;
  };
  for (; i + 8 <= s.size(); i += 8)
    if (!digitos8(i)) return false;
  // The last bytes: the text's last eight again, when it has eight.
  if (i < s.size() && s.size() >= 8) return digitos8(s.size() - 8);
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::string LowerAZ(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  // Eight bytes at a time while they are all blanks or control characters
  // (a name padded to its field's width): a word has a byte above ' ' when
  // adding 0x5F to each byte (or the byte itself) sets its high bit. A carry
  // into the next byte comes only from a byte whose high bit is already set.
  constexpr std::uint64_t kUns = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;
  while (n >= 8) {
    std::uint64_t x;
    std::memcpy(&x, s.data() + n - 8, 8);
    if (((x + (0x7F - ' ') * kUns) | x) & kAltos) break;
    n -= 8;
  }
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return s.substr(0, n);
}

std::string RemoveAcentos(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = NextCodePoint(s, i);
    if ((cp >= 32 && cp <= 126) || cp == 8 || cp == 10 || cp == 13) {
      r.push_back(static_cast<char>(cp));
    } else if (char b = AccentBase(cp)) {
      r.push_back(b);
    } else {
      r.push_back(' ');
    }
  }
  return r;
}

namespace {

// What a character outside ASCII becomes in a bank file's text: never more
// bytes than its UTF-8 sequence, so a text only shrinks.
std::string_view MaiusculaSemAcento(char32_t cp) {
  // U+00A0 to U+00FF, the letters and signs of Latin-1 (and of
  // Windows-1252 at the same numbers).
  static constexpr std::string_view kLatin1[96] = {
      " ", " ", " ",  " ", " ", " ", "|",  " ",   // nbsp ¡ ¢ £ ¤ ¥ ¦ §
      " ", " ", "A",  "\"", " ", "",  " ",  " ",   // ¨ © ª « ¬ soft hyphen ® ¯
      " ", " ", "2",  "3", "'", " ", " ",  " ",   // ° ± ² ³ ´ µ ¶ ·
      " ", "1", "O",  "\"", " ", " ", " ",  " ",   // ¸ ¹ º » ¼ ½ ¾ ¿
      "A", "A", "A",  "A", "A", "A", "AE", "C",   // À Á Â Ã Ä Å Æ Ç
      "E", "E", "E",  "E", "I", "I", "I",  "I",   // È É Ê Ë Ì Í Î Ï
      "D", "N", "O",  "O", "O", "O", "O",  "X",   // Ð Ñ Ò Ó Ô Õ Ö ×
      "O", "U", "U",  "U", "U", "Y", "TH", "SS",  // Ø Ù Ú Û Ü Ý Þ ß
      "A", "A", "A",  "A", "A", "A", "AE", "C",   // à á â ã ä å æ ç
      "E", "E", "E",  "E", "I", "I", "I",  "I",   // è é ê ë ì í î ï
      "D", "N", "O",  "O", "O", "O", "O",  "/",   // ð ñ ò ó ô õ ö ÷
      "O", "U", "U",  "U", "U", "Y", "TH", "Y",   // ø ù ú û ü ý þ ÿ
  };
  // U+0100 to U+017F (Latin Extended-A: Š Ž Œ of Windows-1252, and the
  // letters of names from Central Europe and Turkey); '*' marks the few that
  // become two characters.
  static constexpr std::string_view kLatinA =
      "AAAAAACCCCCCCCDD"  // Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
      "DDEEEEEEEEEEGGGG"  // Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
      "GGGGHHHHIIIIIIII"  // Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
      "II**JJKKKLLLLLLL"  // İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
      "LLLNNNNNN*NNOOOO"  // ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
      "OO**RRRRRRSSSSSS"  // Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
      "SSTTTTTTUUUUUUUU"  // Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
      "UUUUWWYYYZZZZZZS";  // Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
  if (cp >= 0xA0 && cp <= 0xFF) return kLatin1[cp - 0xA0];
  if (cp >= 0x100 && cp <= 0x17F) {
    switch (cp) {
      case 0x132: case 0x133: return "IJ";
      case 0x149: return "'N";
      case 0x152: case 0x153: return "OE";
      default: return kLatinA.substr(cp - 0x100, 1);
    }
  }
  if (cp >= 0x300 && cp <= 0x36F) return "";  // combining accent: its letter came before
  switch (cp) {
    case 0x192: return "F";                                 // ƒ
    case 0x2013: case 0x2014: return "-";                   // – —
    case 0x2018: case 0x2019: case 0x201A: return "'";      // ‘ ’ ‚
    case 0x201C: case 0x201D: case 0x201E: return "\"";     // “ ” „
    case 0x2026: return "...";                              // …
    default: return " ";
  }
}

}  // namespace

char* MaiusculasSemAcentos(std::string_view s, char* out, const char* fim) {
  using reg::detail::Load8;
  using reg::detail::Store8;
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n && out < fim) {
    // Printable ASCII eight bytes at a time: it only changes case. All eight
    // are stored and those before the first other byte kept. The result has
    // no more bytes than the text, so out + 8 stays within its room as
    // s + i + 8 does within s.
    if (std::endian::native == std::endian::little && i + 8 <= n) {
      const std::uint64_t x = Load8(s.data() + i);
      const std::uint64_t outros = reg::detail::NotPlain8(x);
      Store8(out, reg::detail::Upper8(x));
      const std::size_t k = outros == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(outros)) / 8;
      out += k;
      i += k;
      if (k == 8 || out >= fim) continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      *out++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : (c < 32 || c == 127) ? ' ' : static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp = 0;
    // Two bytes (Latin-1 and the rest up to U+07FF: the accented letters)
    // decoded here; longer sequences and bytes that are not UTF-8 by
    // DecodificarUtf8.
    const bool dois = (c & 0xE0) == 0xC0 && i + 1 < n && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80;
    if (dois) {
      cp = static_cast<char32_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
      i += 2;
    }
    if (dois || DecodificarUtf8(s, i, cp)) {
      const std::string_view f = MaiusculaSemAcento(cp);
      if (f.size() == 1)
        *out++ = f[0];
      else {
        std::memcpy(out, f.data(), f.size());
        out += f.size();
      }
    } else {
      *out++ = '?';
    }
  }
  return out;
}

void MaiusculasSemAcentos(std::string_view s, std::string& out) {
  out.resize(s.size());
  out.resize(static_cast<std::size_t>(MaiusculasSemAcentos(s, out.data(), out.data() + s.size()) - out.data()));
}

std::string MaiusculasSemAcentos(std::string_view s) {
  std::string r;
  MaiusculasSemAcentos(s, r);
  return r;
}

std::string_view CortarNaPalavra(std::string_view s, std::size_t largura) {
  const std::size_t corte = Utf8Offset(s, largura);
  if (corte >= s.size()) return s;
  auto branco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  // The character after the cut is a blank: the cut is a word's end already.
  if (!branco(s[corte])) {
    std::size_t j = corte;
    while (j > 0 && !branco(s[j - 1])) --j;
    const std::string_view palavras = TrimRight(s.substr(0, j));
    // No word ends inside the width: the first word is cut.
    return palavras.empty() ? s.substr(0, corte) : palavras;
  }
  const std::string_view palavras = TrimRight(s.substr(0, corte));
  return palavras.empty() ? s.substr(0, corte) : palavras;
}

std::string BlankControls(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return r;
}

std::string ControlesVisiveis(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) {
      r += c;
    } else if (c == '\t') {
      r += "\\t";
    } else if (c == '\r') {
      r += "\\r";
    } else if (c == '\n') {
      r += "\\n";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      r += "\\x";
      r += kHex[b >> 4];
      r += kHex[b & 15];
    }
  }
  return r;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return def;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return def;
  return v;
}

std::string IntToStr(int64_t v) {
  char buf[24];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  return std::string(buf, p);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string r;
  if (from.empty()) return std::string(s);
  std::size_t i = 0;
  for (;;) {
    std::size_t j = s.find(from, i);
    if (j == std::string_view::npos) break;
    r.append(s.substr(i, j - i)).append(to);
    i = j + from.size();
  }
  r.append(s.substr(i));
  return r;
}

}  // namespace bol
