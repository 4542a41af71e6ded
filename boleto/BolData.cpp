/*
 * Converts between calendar dates and the model's day counts from 1899-12-30, formats and parses
 * dates with a small token language, and supplies the current time. EncodeDate and DecodeDate
 * shift the Unix-epoch day algorithms by kEpochOffset. FormatDateTime and ParseDate scan the
 * format left to right, trying yyyy before the two-letter tokens. Now reads the installed clock if
 * there is one; otherwise it caches the local time per thread for the current second.
 */
#include "boleto/BolData.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace bol {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts January and February as months 13 and 14 of the previous year, so the leap day falls at
  // the end of the shifted year.
  y -= m <= 2;
  // Floors toward minus infinity for negative years: y = -1 gives (-1 - 399) / 400 = -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochOffset = -25569;

std::atomic<const Clock*> gClock{nullptr};

// Writes the last `width` decimal digits of v, right to left and zero-padded. For example, v=7
// with width 2 gives "07", and v=2024 with width 2 gives "24".
void PutNum(std::string& out, int v, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  out.append(buf, width);
}

bool ReadNum(std::string_view s, std::size_t pos, int width, int& v) {
  // Fails without reading anything when fewer than `width` characters remain.
  if (pos + width > s.size()) return false;
  v = 0;
  for (int i = 0; i < width; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool IsValidDate(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

TDate EncodeDate(int y, int m, int d) {
  if (!IsValidDate(y, m, d)) return 0;
  // Example: 1970-01-01 gives 0 - (-25569) = 25569. Invalid dates return 0 instead, the no-date
  // value.
  return static_cast<TDate>(DaysFromCivil(y, m, d) - kEpochOffset);
}

void DecodeDate(TDate dt, int& y, int& m, int& d) { CivilFromDays(dt + kEpochOffset, y, m, d); }

int DayOfWeekIso(TDate d) {
  // 1899-12-30 was a Saturday (6).
  int r = static_cast<int>(((static_cast<int64_t>(d) + 5) % 7 + 7) % 7);
  return r + 1;
}

TDateTime EncodeDateTime(int y, int mo, int d, int h, int mi, int s) {
  TDate day = EncodeDate(y, mo, d);
  return day + (h * 3600 + mi * 60 + s) / 86400.0;
}

void DecodeTime(TDateTime dt, int& h, int& mi, int& s) {
  double frac = std::fabs(dt - std::floor(dt));
  // A fraction just below 1 rounds to 86400 seconds. That is clamped to 23:59:59 rather than
  // rolling into the next day.
  int secs = static_cast<int>(std::lround(frac * 86400.0));
  if (secs >= 86400) secs = 86399;
  h = secs / 3600;
  mi = (secs / 60) % 60;
  s = secs % 60;
}

std::string FormatDateTime(TDateTime dt, std::string_view fmt) {
  int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  TDate day = static_cast<TDate>(std::floor(dt));
  // Day 0 is left undecoded so y, m and d stay 0 and the date tokens print zeros, not 1899-12-30.
  if (day != 0) DecodeDate(day, y, m, d);
  DecodeTime(dt, h, mi, s);
  std::string out;
  out.reserve(fmt.size());
  for (std::size_t i = 0; i < fmt.size();) {
    std::string_view rest = fmt.substr(i);
    // yyyy is tested before yy, so a four-digit year is not read as two yy tokens. mm always means
    // month here; minutes use nn.
    if (rest.substr(0, 4) == "yyyy") { PutNum(out, y, 4); i += 4; }
    else if (rest.substr(0, 2) == "yy") { PutNum(out, y % 100, 2); i += 2; }
    else if (rest.substr(0, 2) == "dd") { PutNum(out, d, 2); i += 2; }
    else if (rest.substr(0, 2) == "mm") { PutNum(out, m, 2); i += 2; }
    else if (rest.substr(0, 2) == "hh") { PutNum(out, h, 2); i += 2; }
    else if (rest.substr(0, 2) == "nn") { PutNum(out, mi, 2); i += 2; }
    else if (rest.substr(0, 2) == "ss") { PutNum(out, s, 2); i += 2; }
    else { out.push_back(fmt[i]); ++i; }
  }
  return out;
}

std::string FormatDate(TDate d, std::string_view fmt) { return FormatDateTime(d, fmt); }

TDate ParseDate(std::string_view text, std::string_view fmt) {
  int y = -1, m = -1, d = -1;
  std::size_t p = 0;
  for (std::size_t i = 0; i < fmt.size();) {
    std::string_view rest = fmt.substr(i);
    int v = 0;
    if (rest.substr(0, 4) == "yyyy") {
      if (!ReadNum(text, p, 4, v)) return 0;
      y = v; i += 4; p += 4;
    } else if (rest.substr(0, 2) == "yy") {
      if (!ReadNum(text, p, 2, v)) return 0;
      // A two-digit year always maps into 2000..2099.
      y = 2000 + v; i += 2; p += 2;
    } else if (rest.substr(0, 2) == "dd") {
      if (!ReadNum(text, p, 2, v)) return 0;
      d = v; i += 2; p += 2;
    } else if (rest.substr(0, 2) == "mm") {
      if (!ReadNum(text, p, 2, v)) return 0;
      m = v; i += 2; p += 2;
    } else {
      // Any other format character must appear verbatim at the same place in the text.
      if (p >= text.size() || text[p] != fmt[i]) return 0;
      ++i; ++p;
    }
  }
  // Text left after the last field rejects the whole input. A field never set stays -1, and
  // IsValidDate turns that into 0.
  if (p != text.size()) return 0;
  return EncodeDate(y, m, d);
}

void SetClock(const Clock* clock) { gClock.store(clock); }

TDateTime Now() {
  if (const Clock* c = gClock.load()) return c->Now();
  // The value changes once a second: the calls of the same second (every
  // title a return makes is stamped) convert it to local time once, instead
  // of each going through the time zone's rules.
  thread_local std::time_t ultimo = -1;
  // Each thread keeps its own cached second and value, so threads share no cache state and need no
  // lock.
  thread_local TDateTime valor = 0;
  const std::time_t t = std::time(nullptr);
  if (t != ultimo) {
    std::tm tm{};
    localtime_r(&t, &tm);
    valor = EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    ultimo = t;
  }
  return valor;
}

}  // namespace bol
