/*
 * Implements Money's rounding, parsing and formatting on its ten-thousandths value. Every rounding
 * step rounds half to even through DivRoundHalfEven or the same logic in 128 bits; only FromDouble
 * differs.
 */
#include "boleto/BolMoney.h"

#include <cmath>

#include "boleto/BolTexto.h"

namespace bol {

int64_t DivRoundHalfEven(int64_t a, int64_t b) {
  if (b < 0) { a = -a; b = -b; }
  int64_t q = a / b, r = a % b;
  // Turns C++'s truncating division into floor division, so negative values round correctly:
  // -15/10 gives q=-2, r=5, and the tie stays at even -2.
  if (r < 0) { r += b; --q; }  // floor division: 0 <= r < b
  int64_t twice = 2 * r;
  if (twice > b || (twice == b && (q % 2 != 0))) ++q;
  return q;
}

int64_t Money::ToCents() const { return DivRoundHalfEven(v_, 100); }

// The product is taken in 128 bits so value times num cannot overflow before the division.
Money Money::MulDiv(int64_t num, int64_t den) const {
  __int128 p = static_cast<__int128>(v_) * num;
  if (den < 0) { p = -p; den = -den; }
  __int128 q = p / den, r = p % den;
  if (r < 0) { r += den; --q; }
  if (2 * r > den || (2 * r == den && (q % 2 != 0))) ++q;
  return Money(static_cast<int64_t>(q));
}

// llround breaks ties away from zero, not to even.
Money Money::FromDouble(double v) { return Money(static_cast<int64_t>(std::llround(v * kScale))); }

std::optional<Money> Money::Parse(std::string_view t) {
  t = Trim(t);
  bool neg = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  int64_t whole = 0;
  std::size_t i = 0;
  bool any = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    // Refuses the digit before whole*10 could exceed what whole*kScale can hold.
    if (whole > (INT64_MAX / kScale) / 10) return std::nullopt;
    whole = whole * 10 + (t[i] - '0');
    any = true;
  }
  // Up to 19 decimals are kept exactly, then rounded half to even.
  int64_t frac = 0, fracScale = 1;
  if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
    ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      any = true;
      if (fracScale < 1000000000000000000LL) {
        frac = frac * 10 + (t[i] - '0');
        fracScale *= 10;
      }
    }
  }
  // Refuses text with no digits at all, such as ".", and any trailing character.
  if (!any || i != t.size()) return std::nullopt;
  // "0.12345" gives frac 12345 at scale 100000, so 12345/10 rounds to even 1234; "1.5" gives
  // 5*1000.
  int64_t fracUnits = fracScale >= kScale ? DivRoundHalfEven(frac, fracScale / kScale) : frac * (kScale / fracScale);
  int64_t v = whole * kScale + fracUnits;
  return Money(neg ? -v : v);
}

std::string Money::ToString() const {
  int64_t a = v_ < 0 ? -v_ : v_;
  std::string s = IntToStr(a / kScale);
  int64_t f = a % kScale;
  if (f != 0) {
    // 500 pads to "0500" and trims to "05", giving "1.05".
    std::string d = PadLeft(IntToStr(f), 4, '0');
    while (!d.empty() && d.back() == '0') d.pop_back();
    s += "." + d;
  }
  return v_ < 0 ? "-" + s : s;
}

std::string Money::FormatBR() const {
  // The sign comes from the rounded cents, so -0.004 prints "0,00".
  int64_t c = ToCents();
  bool neg = c < 0;
  if (neg) c = -c;
  std::string whole = IntToStr(c / 100);
  std::string grouped;
  int n = 0;
  for (auto it = whole.rbegin(); it != whole.rend(); ++it, ++n) {
    if (n > 0 && n % 3 == 0) grouped.insert(grouped.begin(), '.');
    grouped.insert(grouped.begin(), *it);
  }
  return (neg ? "-" : "") + grouped + "," + PadLeft(IntToStr(c % 100), 2, '0');
}

}  // namespace bol
