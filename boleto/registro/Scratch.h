#pragma once
// The record engine's scratch buffer (boleto/BolRegistro.h): where a
// source builds a text value without allocating.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "boleto/registro/Bytes.h"

namespace bol::reg {

// ----------------------------------------------------------------- scratch

// A fixed buffer in which a source builds a text value without allocating.
// The writer clears it before each call of a scratch source; the returned view
// stays valid until the next field. Text past the capacity is dropped (cut on
// a code-point boundary): no field is that wide.
class Scratch {
 public:
  static constexpr std::size_t kCapacity = 2048;

  void Clear() { n_ = 0; }
  std::string_view View() const { return {buf_, n_}; }
  Scratch& Append(std::string_view s);
  Scratch& Append(char c) {
    if (n_ < kCapacity) buf_[n_++] = c;
    return *this;
  }
  Scratch& AppendInt(std::int64_t v);
  Scratch& AppendDigits(std::string_view s);  // only the characters 0 to 9 of s

  std::string_view Set(std::string_view s) { return (Clear(), Append(s).View()); }
  std::string_view Set(char c) { return (Clear(), Append(c).View()); }
  std::string_view Digits(std::string_view s);  // Set of the characters 0 to 9 of s

 private:
  // Append of a text the buffer cannot hold whole.
  Scratch& AppendCut(std::string_view s);

  char buf_[kCapacity];
  std::size_t n_ = 0;
};

// A short text (most parts of an address) copied inline, not through a
// library call.
inline Scratch& Scratch::Append(std::string_view s) {
  if (s.size() > kCapacity - n_) return AppendCut(s);
  detail::CopyBytes(buf_ + n_, s.data(), s.size());
  n_ += s.size();
  return *this;
}

namespace detail {

// The digits of a CPF, a CNPJ or a postal code written in its usual form
// (000.000.000-00, 00.000.000/0000-00, 00000-000), or of 8 to 16 digits
// alone, copied to `out` (room for 16 bytes) by the places of its
// separators; how many there are, or -1 for any other text. A group of
// three or four is copied as four bytes, in order, the separator after it
// written over by the next group; the digits are checked once copied.
inline int FormattedDigits(char* out, std::string_view s) {
  const char* t = s.data();
  const auto grupo = [&](std::size_t de, std::size_t para) {
    std::uint32_t x;
    std::memcpy(&x, t + de, 4);
    std::memcpy(out + para, &x, 4);
  };
  const auto par = [&](std::size_t de, std::size_t para) {
    std::uint16_t x;
    std::memcpy(&x, t + de, 2);
    std::memcpy(out + para, &x, 2);
  };
  std::size_t n = 0;
  switch (s.size()) {
    case 14:  // 000.000.000-00
      if (t[3] != '.' || t[7] != '.' || t[11] != '-') return -1;
      grupo(0, 0), grupo(4, 3), grupo(8, 6), par(12, 9);
      n = 11;
      break;
    case 18:  // 00.000.000/0000-00
      if (t[2] != '.' || t[6] != '.' || t[10] != '/' || t[15] != '-') return -1;
      grupo(0, 0), grupo(3, 2), grupo(7, 5), grupo(11, 8), par(16, 12);
      n = 14;
      break;
    case 9:  // 00000-000: the last three first, from the separator on
      if (t[5] != '-') return -1;
      grupo(5, 4), grupo(0, 0);
      out[4] = t[4];
      n = 8;
      break;
    default:
      if (s.size() < 8 || s.size() > 16) return -1;
      CopyBytes(out, t, s.size());
      n = s.size();
  }
  if (!AllDigits8(Load8(out)) || !AllDigits8(Load8(out + n - 8))) return -1;
  return static_cast<int>(n);
}

}  // namespace detail

inline std::string_view Scratch::Digits(std::string_view s) {
  Clear();
  if (const int n = detail::FormattedDigits(buf_, s); n >= 0) {
    n_ = static_cast<std::size_t>(n);
    return View();
  }
  return AppendDigits(s).View();
}

}  // namespace bol::reg
