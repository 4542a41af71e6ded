#pragma once
// Dates of the model: a date is a whole day count from 1899-12-30 (0 meaning
// no date); a date-time adds the time of day as the fraction of a day.
// "Today" and "now" come from an injectable clock so that headers and file
// names can be tested.
#include <cstdint>
#include <string>
#include <string_view>

namespace bol {

using TDate = int32_t;
using TDateTime = double;

bool IsValidDate(int year, int month, int day);
// Day count of a calendar date; 0 when the date does not exist.
TDate EncodeDate(int year, int month, int day);
void DecodeDate(TDate d, int& year, int& month, int& day);
// ISO day of the week: 1 Monday .. 7 Sunday.
int DayOfWeekIso(TDate d);
inline bool IsWeekend(TDate d) { return DayOfWeekIso(d) >= 6; }
inline TDate DateOf(TDateTime dt) { return static_cast<TDate>(dt < 0 ? dt - 0.5 : dt); }
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second);

// Formats with the tokens dd, mm, yyyy, yy (date) and hh, nn, ss (time);
// any other character is copied. A zero date writes zeros in its digits.
std::string FormatDate(TDate d, std::string_view fmt);
std::string FormatDateTime(TDateTime dt, std::string_view fmt);
// Reads a date written in `fmt` (dd, mm, yyyy, yy; yy means 20yy). A field of
// zeros, one that is not digits, or a date that does not exist reads as 0.
TDate ParseDate(std::string_view text, std::string_view fmt);
// "YYYY-MM-DD"; 0 when invalid.
inline TDate ParseIsoDate(std::string_view text) { return ParseDate(text, "yyyy-mm-dd"); }

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TDateTime Now() const = 0;
};
// The clock in force; nullptr restores the system clock (local time).
void SetClock(const Clock* clock);
TDateTime Now();
inline TDate Today() { return DateOf(Now()); }

// A clock stopped at a given moment, for tests and tools.
class FixedClock : public Clock {
 public:
  explicit FixedClock(TDateTime t) : t_(t) {}
  TDateTime Now() const override { return t_; }
  void Set(TDateTime t) { t_ = t; }

 private:
  TDateTime t_;
};

}  // namespace bol
