#pragma once
// The record engine's line reader (boleto/BolRegistro.h): fields of one
// line by position, without locale, allocation or exception on the normal
// path.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "boleto/BolData.h"
#include "boleto/BolMoney.h"
#include "boleto/registro/Bytes.h"

namespace bol::reg {

// ------------------------------------------------------------------ reader

class LineReader {
 public:
  // line: one record, UTF-8, without its line end; number: 1-based line
  // number for messages. The reader keeps a view: line must outlive it.
  LineReader(std::string_view line, int number) noexcept;
  // A line the caller knows to hold only ASCII bytes (TBolLinhasRetorno::
  // Ascii): positions are bytes from the start, without looking at it.
  LineReader(std::string_view line, int number, bool ascii) noexcept
      : line_(line), number_(number), asciiPrefix_(ascii ? line.size() : 0) {}

  int Number() const { return number_; }
  std::string_view Line() const { return line_; }
  std::size_t Length() const;        // in characters
  // The line holds this position (inline for a position in the known
  // ASCII start).
  bool Reaches(int position) const {
    return (position >= 1 && static_cast<std::size_t>(position) <= asciiPrefix_) || ReachesPastAscii(position);
  }
  // The line is known to be ASCII as far as `position`, so that positions
  // up to it are bytes: a line read as ASCII, or one whose fields read so
  // far reached that far. False does not say the line is not ASCII there.
  bool AsciiThrough(int position) const {
    return position >= 1 && static_cast<std::size_t>(position) <= asciiPrefix_;
  }

  // The characters first..last as they are. Throws EBolError naming the line,
  // the field and the positions when the line ends before last.
  std::string_view Raw(int first, int last, std::string_view field = {}) const {
    // Inside the known ASCII start (never past the line's end) the field is
    // there whole: a view made without substr's checks, which a reader of
    // twenty fields a record would pay for every one of them.
    if (first >= 1 && last >= first && static_cast<std::size_t>(last) <= asciiPrefix_)
      return std::string_view(line_.data() + (first - 1), static_cast<std::size_t>(last - first + 1));
    return SlowRaw(first, last, field);
  }
  // Raw without the blanks on both sides (a control character is kept).
  std::string_view Text(int first, int last, std::string_view field = {}) const;
  // Strict: every character a digit, else EBolError naming line and positions.
  std::int64_t Int(int first, int last, std::string_view field = {}) const;
  // Lenient: the trimmed field as a signed integer, def when it is not one.
  // A field of digits only (a code, a bank number) is read inline.
  std::int64_t IntOr(int first, int last, std::int64_t def, std::string_view field = {}) const;
  // Lenient amount with `decimals` decimals (2: cents); a non-number reads 0.
  bol::Money Money(int first, int last, int decimals = 2, std::string_view field = {}) const;
  // Date in fmt ("ddmmyy", "ddmmyyyy"; yy is 20yy); zeros or invalid read 0.
  bol::TDate Date(int first, int last, std::string_view fmt, std::string_view field = {}) const;

 private:
  bool ReachesPastAscii(int position) const;
  std::string_view SlowRaw(int first, int last, std::string_view field) const;
  // Extends the known ASCII start of the line as far as byte `need` (or to
  // its first byte >= 0x80).
  void CheckAscii(std::size_t need) const;
  static std::int64_t IntOrText(std::string_view s, std::int64_t def);  // IntOr of a field that is not plain digits

  std::string_view line_;
  int number_;
  // Bytes at the start of the line known to be ASCII (so positions there are
  // bytes), checked as far as the fields read need: a line is looked at once.
  mutable std::size_t asciiPrefix_ = 0;
  mutable bool nonAscii_ = false;  // a byte >= 0x80 was found at asciiPrefix_
  // Non-ASCII lines: the last position looked up and its byte offset, so that
  // fields read in ascending order walk the line once.
  mutable std::size_t curChar_ = 0;
  mutable std::size_t curByte_ = 0;
};

[[gnu::always_inline]] inline std::int64_t LineReader::IntOr(int first, int last, std::int64_t def,
                                                           std::string_view field) const {
  const std::string_view s = Raw(first, last, field);
  if (std::uint64_t v = 0; detail::Digits16(s.data(), s.size(), v)) return static_cast<std::int64_t>(v);
  return IntOrText(s, def);
}

}  // namespace bol::reg
