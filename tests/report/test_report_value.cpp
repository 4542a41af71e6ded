/*
 * Tests FormatValue, which renders a QVariant as Brazilian-style text under a named format (money,
 * number:N, int, date, datetime, time, zeros:N, digits, upper, trim, or none), and IsTruthy, which
 * decides whether a value counts as true. The cases pin down thousand separators, rounding and the
 * range of dates handled. They also fix how text, plain numbers and Money values are converted
 * before formatting, and what an unknown format does.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "report/ReportTemplate.h"
#include "report/ReportValue.h"

using report::FormatValue;

namespace {

struct FormatCase {
  const char* name;
  QVariant value;
  const char* format;
  const char* expected;
};

// Builds a Money from a count of cents, so M(123450) formats as R$ 1.234,50.
QVariant M(int64_t cents) { return QVariant::fromValue(bol::Money::FromCents(cents)); }

TEST(ReportValue, Formats) {
  // FromRaw takes four decimal places. FromRaw(1250) is 0.1250, which rounds half to even to 0,12.
  // FromRaw(-49) rounds to zero and drops the minus sign. FromRaw(INT64_MAX) must format without
  // overflowing. The double 0.1 + 0.2 still yields 0,30. The integer 45658 under "date" counts
  // days, giving 01/01/2025, while 0 gives empty text. With no format, trailing padding is cut,
  // true becomes Sim, and money loses the R$ sign.
  const FormatCase cases[] = {
      {"money thousands", M(123450), "money", "R$ 1.234,50"},
      {"money millions", M(123456789), "money", "R$ 1.234.567,89"},
      {"money zero", M(0), "money", "R$ 0,00"},
      {"money negative", M(-150), "money", "-R$ 1,50"},
      {"money from decimal text", QString("1234.5"), "money", "R$ 1.234,50"},
      {"money from comma text", QString("99,9"), "money", "R$ 99,90"},
      {"money from integer", 7, "money", "R$ 7,00"},
      {"money from double", 0.1 + 0.2, "money", "R$ 0,30"},
      {"money of four decimals rounds half to even", QVariant::fromValue(bol::Money::FromRaw(1250)), "money",
       "R$ 0,12"},
      {"number default two decimals", M(100000), "number", "1.000,00"},
      {"number three decimals", QString("2.5"), "number:3", "2,500"},
      {"number no decimals", QString("1234567"), "number:0", "1.234.567"},
      {"money just under a thousand", M(99999), "money", "R$ 999,99"},
      {"money of whole millions", M(300000000), "money", "R$ 3.000.000,00"},
      {"money of leading zero decimals", M(100005), "money", "R$ 1.000,05"},
      {"money of negative thousands", M(-123456), "money", "-R$ 1.234,56"},
      {"negative money rounding to zero", QVariant::fromValue(bol::Money::FromRaw(-49)), "money", "R$ 0,00"},
      {"largest money", QVariant::fromValue(bol::Money::FromRaw(INT64_MAX)), "money",
       "R$ 922.337.203.685.477,58"},
      {"number four decimals", QVariant::fromValue(bol::Money::FromRaw(-1234567)), "number:4", "-123,4567"},
      {"number no decimals below a thousand", QString("999"), "number:0", "999"},
      {"int", QString("1234.5"), "int", "1234"},
      {"date", QDate(2025, 3, 1), "date", "01/03/2025"},
      {"date of date-time", QDateTime(QDate(2025, 3, 1), QTime(13, 5)), "date", "01/03/2025"},
      {"date of ISO text", QString("2024-02-29"), "date", "29/02/2024"},
      {"date of model day count", 45658, "date", "01/01/2025"},
      {"date before 1971", QDate(1969, 12, 31), "date", "31/12/1969"},
      {"date after 2036", QDate(2050, 6, 5), "date", "05/06/2050"},
      {"date on the last day of 1970", QDate(1970, 12, 31), "date", "31/12/1970"},
      {"date on the first day of 1971", QDate(1971, 1, 1), "date", "01/01/1971"},
      {"date on the last day of 2036", QDateTime(QDate(2036, 12, 31), QTime(23, 59)), "date", "31/12/2036"},
      {"date on the first day of 2037", QDate(2037, 1, 1), "date", "01/01/2037"},
      {"date of a year of three digits", QDate(987, 1, 2), "date", "02/01/0987"},
      {"date of date-time at midnight", QDateTime(QDate(2025, 12, 31), QTime(0, 0)), "date", "31/12/2025"},
      {"zero model date is no date", 0, "date", ""},
      {"datetime", QDateTime(QDate(2025, 3, 1), QTime(13, 5, 9)), "datetime", "01/03/2025 13:05:09"},
      {"time", QDateTime(QDate(2025, 3, 1), QTime(8, 0, 1)), "time", "08:00:01"},
      {"zeros pads digits", QString("12-3"), "zeros:6", "000123"},
      {"zeros keeps a longer value", QString("1234567"), "zeros:3", "1234567"},
      {"digits", QString("123.456.789-09"), "digits", "12345678909"},
      {"upper", QString("ação"), "upper", "AÇÃO"},
      {"CHAR padding is cut", QString("ABC   "), "", "ABC"},
      {"trim", QString("  x  "), "trim", "x"},
      {"bool", true, "", "Sim"},
      {"default money", M(5), "", "0,05"},
      {"default date", QDate(2025, 12, 31), "", "31/12/2025"},
      {"default double", 2.5, "", "2,5"},
      {"null money", QVariant(), "money", ""},
      {"text not a number stays", QString("abc"), "money", "abc"},
  };
  // Each case's name is streamed into the failure message, so a mismatch shows which row failed.
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatValue(c.value, c.format).toStdString(), c.expected) << c.name;
  }
}

// An unknown format name is rejected by throwing TReportError instead of being passed through,
// matching what IsKnownFormat reports.
TEST(ReportValue, UnknownFormatIsRefused) {
  EXPECT_FALSE(report::IsKnownFormat("moeda"));
  EXPECT_THROW(FormatValue(1, "moeda"), report::TReportError);
}

// Null, false, zero, zero Money, blank text and texts meaning no are false. Any other non-blank
// text is true, even all-digit text such as "00020101".
TEST(ReportValue, Truthiness) {
  EXPECT_TRUE(report::IsTruthy(true));
  EXPECT_TRUE(report::IsTruthy("S"));
  EXPECT_TRUE(report::IsTruthy(QString("00020101")));
  EXPECT_TRUE(report::IsTruthy(M(1)));
  EXPECT_FALSE(report::IsTruthy(QVariant()));
  EXPECT_FALSE(report::IsTruthy(false));
  EXPECT_FALSE(report::IsTruthy(0));
  EXPECT_FALSE(report::IsTruthy(QString("  ")));
  EXPECT_FALSE(report::IsTruthy(QString("N")));
  EXPECT_FALSE(report::IsTruthy(QString("Não")));
  EXPECT_FALSE(report::IsTruthy(M(0)));
}

// Only whole texts, after trimming whitespace and ignoring case, equal to "0", "n", "nao", "não",
// "false" or "f" are false. Near misses such as "00", "0.0", "no", "fals" or "FALSE!" stay true.
TEST(ReportValue, TextsForFalseInAnyCaseAndBlanks) {
  struct Case {
    const char* text;
    bool truthy;
  };
  const Case cases[] = {
      {"", false},      {"\t \n", false}, {"0", false},      {" 0 ", false},     {"n", false},
      {"N", false},     {"nao", false},   {" NAO\t", false}, {"não", false},     {"NÃO", false},
      {"Não ", false},  {"false", false}, {"FALSE", false},  {" False ", false}, {"f", false},
      {"F", false},     {"00", true},     {"0.0", true},     {"no", true},       {"na", true},
      {"naos", true},   {"fals", true},   {"falsee", true},  {"FALSE!", true},   {"ff", true},
      {"S", true},      {"sim", true},    {"nã", true},      {"NÃOS", true},     {"x", true},
      {"verdadeiro", true},
  };
  // fromUtf8 is needed so that the accented literals, such as "NÃO", reach IsTruthy as the
  // intended characters.
  for (const Case& c : cases) EXPECT_EQ(report::IsTruthy(QString::fromUtf8(c.text)), c.truthy) << '"' << c.text << '"';
}

}  // namespace
