#pragma once
// Text functions of the model. Text is UTF-8; every width counts characters
// (code points), never bytes, so "Ação" is four characters wide.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bol {

// Number of code points in a UTF-8 text (an invalid byte counts as one).
std::size_t Utf8Length(std::string_view s);
// True when every byte of s is ASCII (below 0x80): each byte is then one
// character, and the text is the same in Windows-1252 and UTF-8.
bool IsAscii(std::string_view s);
// Byte offset of the code point number `chars` (or s.size()).
std::size_t Utf8Offset(std::string_view s, std::size_t chars);
// The first `chars` code points.
std::string_view Utf8Left(std::string_view s, std::size_t chars);
// The last `chars` code points.
std::string_view Utf8Right(std::string_view s, std::size_t chars);
// Code points [from, from + count), 0-based.
std::string_view Utf8Mid(std::string_view s, std::size_t from, std::size_t count);

// Text field of width n: the value cut to its first n characters, or followed
// by `fill` up to n.
std::string PadRight(std::string_view s, std::size_t n, char fill = ' ');
// Zero-filled field of width n: the value preceded by `fill` up to n; a longer
// value keeps its first n characters.
std::string PadLeft(std::string_view s, std::size_t n, char fill = '0');
// Value preceded by `fill` up to n; a longer value keeps its last n characters.
std::string PadLeftKeepRight(std::string_view s, std::size_t n, char fill = '0');

// The value with every character other than 0 to 9 removed.
std::string OnlyNumbers(std::string_view s);
bool IsAllDigits(std::string_view s);  // true for "" too
// `destino` made `valor`, as assign does. An empty text (a field just set
// back) takes it by appending, which is shorter: with nothing in it, no part
// of `valor` can be its own.
inline void Atribuir(std::string& destino, std::string_view valor) {
  if (destino.empty())
    destino.append(valor);
  else
    destino.assign(valor);
}
// The n bytes at `origem` (n at most 32) put at `destino` by two moves of a
// size known when compiled, overlapping when n is not a power of two, both
// read before either is written: a short text copied without a call (a
// call to memcpy costs more than the copy of a record's field).
[[gnu::always_inline]] inline void CopiarCurto(char* destino, const char* origem, std::size_t n) {
  const auto dois = [&]<std::size_t K>() {
    char a[K], b[K];
    std::memcpy(a, origem, K);
    std::memcpy(b, origem + n - K, K);
    std::memcpy(destino, a, K);
    std::memcpy(destino + n - K, b, K);
  };
  if (n >= 16)
    dois.template operator()<16>();
  else if (n >= 8)
    dois.template operator()<8>();
  else if (n >= 4)
    dois.template operator()<4>();
  else if (n >= 2)
    dois.template operator()<2>();
  else if (n == 1)
    *destino = *origem;
}
// Lower case of the letters A to Z only; everything else stays.
std::string LowerAZ(std::string_view s);
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
// Both sides; a text with no blank or control character at either end (a
// record's code, mostly) is settled here, without a walk.
inline std::string_view Trim(std::string_view s) {
  if (!s.empty() && static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' ')
    return s;
  return TrimRight(TrimLeft(s));
}

// Accent removal: accented Latin letters become their base letter, × x,
// Ø ø 0, Þ þ b, ß B, ÷ /, ð o; any other character outside 32..126 becomes a
// blank, except backspace, line feed and carriage return, which stay.
std::string RemoveAcentos(std::string_view s);

// Control characters (below 32, and 127) become blanks: a field value never
// splits a record.
std::string BlankControls(std::string_view s);
// Control characters (below 32, and 127) written out as escapes, for a
// message that quotes what a file holds: a tab is \t, a NUL \x00
// (CR and LF \r, \n), so that it never reads as a blank.
std::string ControlesVisiveis(std::string_view s);

// Decimal integer of the whole (trimmed) text; `def` when it is not one.
int64_t StrToInt64Def(std::string_view s, int64_t def);
inline int StrToIntDef(std::string_view s, int def) {
  int64_t v = StrToInt64Def(s, def);
  return (v > INT32_MAX || v < INT32_MIN) ? def : static_cast<int>(v);
}
std::string IntToStr(int64_t v);
bool SameText(std::string_view a, std::string_view b);  // a-z case-insensitive
bool StartsWith(std::string_view s, std::string_view prefix);
// Replace every occurrence of `from` (not empty) by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

}  // namespace bol
