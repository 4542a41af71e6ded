#pragma once
// Money as a fixed-point value with four decimals held in an int64_t
// (ten-thousandths). Never a double: cents in records come from ToCents(),
// which rounds half to even.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bol {

class Money {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Money() = default;
  static constexpr Money FromRaw(int64_t tenThousandths) { return Money(tenThousandths); }
  static constexpr Money FromCents(int64_t cents) { return Money(cents * 100); }
  static constexpr Money FromUnits(int64_t units) { return Money(units * kScale); }
  // Exact decimal text: "123.45", "-0.5", "1234" ('.' or ',' as separator).
  // More than four decimals round half to even. Empty optional when not a number.
  static std::optional<Money> Parse(std::string_view text);
  // Nearest ten-thousandth of a double (for percentages stored as floating point).
  static Money FromDouble(double v);

  constexpr int64_t Raw() const { return v_; }
  // Amount in cents, half to even: 0.125 -> 12, 0.135 -> 14.
  int64_t ToCents() const;
  // The amount rounded to two decimals, half to even.
  Money RoundTo2() const { return v_ % 100 == 0 ? *this : FromCents(ToCents()); }
  double ToDouble() const { return static_cast<double>(v_) / kScale; }
  bool IsZero() const { return v_ == 0; }

  // "1234.5" style: shortest text with '.' and up to four decimals; "0" for zero.
  std::string ToString() const;
  // Brazilian form with two decimals: "1.234,50", "-0,01".
  std::string FormatBR() const;

  // value * num / den, rounded half to even to a ten-thousandth.
  Money MulDiv(int64_t num, int64_t den) const;

  friend constexpr Money operator+(Money a, Money b) { return Money(a.v_ + b.v_); }
  friend constexpr Money operator-(Money a, Money b) { return Money(a.v_ - b.v_); }
  friend constexpr Money operator-(Money a) { return Money(-a.v_); }
  friend constexpr Money operator*(Money a, int64_t k) { return Money(a.v_ * k); }
  Money& operator+=(Money b) { v_ += b.v_; return *this; }
  Money& operator-=(Money b) { v_ -= b.v_; return *this; }
  friend constexpr auto operator<=>(Money, Money) = default;

 private:
  constexpr explicit Money(int64_t v) : v_(v) {}
  int64_t v_ = 0;
};

// Division of a by b (b > 0) rounded half to even.
int64_t DivRoundHalfEven(int64_t a, int64_t b);

}  // namespace bol
