/*
 * Tests the date helpers in BolData. EncodeDate counts days with 30 December 1899 as day 0, and
 * DecodeDate turns a day number back into year, month and day. FormatDate and ParseDate convert in
 * both directions using record formats made from dd, mm, yy, yyyy, hh, nn and ss, and invalid text
 * parses to 0, the no-date value. The clock tests install a FixedClock through SetClock and must
 * remove it with nullptr, otherwise later calls keep reading the fixed time.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "boleto/BolData.h"

using namespace bol;

// Day 0 is 1899-12-30, so 1900-01-01 is 2. The span from 2000-07-03 to 2025-02-22 is exactly 9000
// days. Weekdays are numbered ISO style, Monday 1 to Sunday 7, so day 0 falls on Saturday, 6.
TEST(Data, DayCountsFrom18991230) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 7, 3), 36710);
  EXPECT_EQ(EncodeDate(2025, 2, 22) - EncodeDate(2000, 7, 3), 9000);
  int y, m, d;
  DecodeDate(EncodeDate(2024, 2, 29), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
  EXPECT_EQ(DayOfWeekIso(EncodeDate(2025, 1, 3)), 5);   // Friday
  EXPECT_EQ(DayOfWeekIso(EncodeDate(2025, 1, 5)), 7);   // Sunday
  EXPECT_EQ(DayOfWeekIso(EncodeDate(1899, 12, 30)), 6); // Saturday
}

// One row: a date, a format, and the exact text expected in both directions.
struct FormatCase {
  int y, m, d;
  const char* fmt;
  const char* text;
};

TEST(Data, FormatsOfRecords) {
  const FormatCase cases[] = {
      {2025, 1, 2, "ddmmyy", "020125"},
      {2025, 1, 2, "ddmmyyyy", "02012025"},
      {1999, 12, 31, "yyyymmdd", "19991231"},
      {2025, 11, 30, "dd/mm/yyyy", "30/11/2025"},
  };
  for (const auto& c : cases) {
    TDate d = EncodeDate(c.y, c.m, c.d);
    // Each row must format to its text and parse back to the same day number.
    EXPECT_EQ(FormatDate(d, c.fmt), c.text) << c.fmt;
    EXPECT_EQ(ParseDate(c.text, c.fmt), d) << c.text;
  }
  // Day 0 formats as all zeros.
  EXPECT_EQ(FormatDate(0, "ddmmyy"), "000000");
  EXPECT_EQ(FormatDateTime(EncodeDateTime(2025, 1, 2, 10, 11, 12), "hhnnss"), "101112");
}

TEST(Data, InvalidDatesReadAsNoDate) {
  // In order: zeros, 31 February, 29 February of 2023, blanks, a letter, too short, too long, day
  // 32 and month 13.
  const char* bad[] = {"000000", "310225", "290223", "  0125", "01a225", "0101", "0101251", "320125", "011325"};
  for (const char* t : bad) EXPECT_EQ(ParseDate(t, "ddmmyy"), 0) << t;
  // 2024 is a leap year, so 29 February reads.
  EXPECT_EQ(ParseDate("29022024", "ddmmyyyy"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(ParseDate("00000000", "ddmmyyyy"), 0);
  EXPECT_EQ(ParseIsoDate("2025-02-30"), 0);
  EXPECT_EQ(EncodeDate(2025, 13, 1), 0);
}

TEST(Data, InjectableClock) {
  // The fixed clock serves both Today and Now until SetClock(nullptr) removes it.
  FixedClock clock(EncodeDateTime(2025, 1, 2, 10, 11, 12));
  SetClock(&clock);
  EXPECT_EQ(Today(), EncodeDate(2025, 1, 2));
  EXPECT_EQ(FormatDateTime(Now(), "ddmmyyyy hhnnss"), "02012025 101112");
  SetClock(nullptr);
  EXPECT_GT(Today(), EncodeDate(2020, 1, 1));
}

// Without a clock of its own, Now is the local time of the second it is
// called in, call after call (the conversion is kept for the second), and
// a clock set and taken away again between calls changes what it gives.
TEST(Data, SystemClockGivesTheLocalTimeOfTheCall) {
  // Converts a time_t to local calendar fields on the same TDateTime scale that Now returns.
  auto local = [](std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  };
  FixedClock fixo(EncodeDateTime(2025, 1, 2, 10, 11, 12));
  // On odd rounds the fixed clock is installed and then removed first, so each reading taken
  // afterwards must not reuse it.
  for (int i = 0; i < 6; ++i) {
    if (i % 2 == 1) {
      SetClock(&fixo);
      EXPECT_EQ(Now(), fixo.Now());
      SetClock(nullptr);
    }
    // Reading the time before and after Now brackets it, which allows the second to change between
    // the calls.
    const std::time_t antes = std::time(nullptr);
    const TDateTime agora = Now();
    const std::time_t depois = std::time(nullptr);
    EXPECT_GE(agora, local(antes)) << i;
    EXPECT_LE(agora, local(depois)) << i;
  }
}
