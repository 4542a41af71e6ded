/*
 * Checks bol::Money, a fixed-point amount whose Raw value counts ten-thousandths (123.45 is
 * 1234500). Parse reads a dot or comma decimal and surrounding blanks exactly, rounds half to even
 * past the fourth decimal, and refuses anything else. ToCents and RoundTo2 round to cents half to
 * even, MulDiv multiplies and divides rounding at four decimals, and FormatBR and ToString print
 * the amount.
 */
#include <gtest/gtest.h>

#include "boleto/BolMoney.h"

using bol::Money;

struct CentsCase {
  const char* text;
  int64_t cents;
};

TEST(Money, ToCentsRoundsHalfToEven) {
  // Only an exact half goes to the even cent: 0.125 gives 12 and 0.135 gives 14, while 0.1251 is
  // above half and gives 13. Negatives round the same way on their magnitude, so -0.125 gives -12.
  const CentsCase cases[] = {
      {"0.125", 12},   {"0.135", 14},   {"0.145", 14},  {"0.1251", 13}, {"0.1249", 12},
      {"2.005", 200},  {"2.015", 202},  {"-0.125", -12}, {"-0.135", -14}, {"-0.1251", -13},
      {"1234.5", 123450}, {"0.0050", 0}, {"0.0150", 2},  {"99999999.99", 9999999999},
      {"0.0049", 0},   {"0.0051", 1},
  };
  for (const auto& c : cases) {
    auto m = Money::Parse(c.text);
    ASSERT_TRUE(m) << c.text;
    EXPECT_EQ(m->ToCents(), c.cents) << c.text;
    EXPECT_EQ(m->RoundTo2(), Money::FromCents(c.cents)) << c.text;
  }
}

TEST(Money, ParseIsExactAndRefusesText) {
  EXPECT_EQ(Money::Parse("123.45")->Raw(), 1234500);
  EXPECT_EQ(Money::Parse("123,45")->Raw(), 1234500);
  EXPECT_EQ(Money::Parse(" -7 ")->Raw(), -70000);
  EXPECT_EQ(Money::Parse("0.00005")->Raw(), 0);   // half to even at the fifth decimal
  EXPECT_EQ(Money::Parse("0.00015")->Raw(), 2);
  for (const char* bad : {"", "-", "abc", "1.2.3", "12a", "."}) EXPECT_FALSE(Money::Parse(bad)) << bad;
}

TEST(Money, Formats) {
  EXPECT_EQ(Money::Parse("1234.5")->FormatBR(), "1.234,50");
  EXPECT_EQ(Money::Parse("1234567.891")->FormatBR(), "1.234.567,89");
  EXPECT_EQ(Money::Parse("-0.01")->FormatBR(), "-0,01");
  EXPECT_EQ(Money::Parse("0")->FormatBR(), "0,00");
  // ToString uses a dot and drops the trailing zeros of the four decimals, but keeps every decimal
  // that is needed, as -0.0001 shows.
  EXPECT_EQ(Money::Parse("12.3400")->ToString(), "12.34");
  EXPECT_EQ(Money::Parse("-0.0001")->ToString(), "-0.0001");
}

TEST(Money, MulDivRoundsHalfToEvenAtFourDecimals) {
  // 2% of 100.01 = 2.0002; one third of 1.00 = 0.3333.
  EXPECT_EQ(Money::Parse("100.01")->MulDiv(2, 100).Raw(), 20002);
  // FromUnits(1) is 1.00, raw 10000; a third of it is 3333.33 ten-thousandths, written as 3333.
  EXPECT_EQ(Money::FromUnits(1).MulDiv(1, 3).Raw(), 3333);
  EXPECT_EQ(Money::FromRaw(5).MulDiv(1, 10).Raw(), 0);   // 0.5 -> 0
  EXPECT_EQ(Money::FromRaw(15).MulDiv(1, 10).Raw(), 2);  // 1.5 -> 2
}
