/*
 * Turns dataset values into report text in fixed Brazilian forms and decides whether a value
 * counts as true. ParseFormat reads a format's name and argument once into a TValueFormat, and
 * FormatValue then branches on its kind. Money and number kinds read an exact amount through
 * ToMoney and write it with BrazilianNumber. Date kinds try the quick DayOf and DayText route
 * first and fall back to ToDateTime. Text kinds start from DefaultText, which drops trailing
 * blanks. IsTruthy reads plain ASCII texts in place before falling back to a lowered copy.
 */
#include "report/ReportValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "boleto/BolData.h"
#include "report/ReportDataSet.h"
#include "report/ReportTemplate.h"

namespace report {
namespace {

// Bool counts as integral here, so ToMoney reads true as one whole unit.
bool IsIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

bool IsFloating(const QVariant& v) {
  return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Groups the integer digits by thousands with '.' and writes the decimals
// after ','; `decimals` 0 writes no comma.
QString BrazilianNumber(bol::Money m, int decimals) {
  // The raw amount is in ten-thousandths, as the scale loop below shows by dividing it down from 4
  // decimals. For example, raw 12345000 with 2 decimals gives scale 100, scaled 123450 and unit
  // 100, which is written as "1.234,50".
  const bool negative = m.Raw() < 0;
  const int64_t raw = negative ? -m.Raw() : m.Raw();
  int64_t scale = 1;
  for (int i = decimals; i < 4; ++i) scale *= 10;
  const int64_t scaled = bol::DivRoundHalfEven(raw, scale);  // in 10^-decimals
  int64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  // After the negation, scaled is negative only when the most negative amount overflowed.
  if (scaled >= 0 && decimals <= 4) {
    // Written from its end: the decimals, the comma, the whole part's
    // digits with a point before every three but the first.
    char16_t buf[48];
    char16_t* const end = buf + std::size(buf);
    char16_t* p = end;
    if (decimals > 0) {
      int64_t fraction = scaled % unit;
      for (int i = 0; i < decimals; ++i, fraction /= 10) *--p = static_cast<char16_t>(u'0' + fraction % 10);
      *--p = u',';
    }
    int64_t whole = scaled / unit;
    for (int digits = 0; digits == 0 || whole != 0; ++digits, whole /= 10) {
      if (digits != 0 && digits % 3 == 0) *--p = u'.';
      *--p = static_cast<char16_t>(u'0' + whole % 10);
    }
    // An amount that rounds to zero loses its sign: raw -30 with 2 decimals gives "0,00", not
    // "-0,00".
    if (negative && scaled != 0) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
  }
  // The one amount whose magnitude does not fit (the most negative), and
  // more decimals than an amount has, as Qt writes their digits.
  QString integer = QString::number(scaled / unit);
  // Points go in from the right every three digits: "1234567" becomes "1.234.567".
  for (int pos = integer.size() - 3; pos > 0; pos -= 3) integer.insert(pos, QLatin1Char('.'));
  QString text = integer;
  if (decimals > 0) {
    text += QLatin1Char(',') + QString::number(scaled % unit).rightJustified(decimals, QLatin1Char('0'));
  }
  return (negative && scaled != 0) ? QLatin1Char('-') + text : text;
}

// The day of a date or date-time value, for the years whose midnight every
// time zone has (a local date-time costs a look at the system's zone rules).
std::optional<QDate> DayOf(const QVariant& v) {
  // A date-time gives its date in its own time spec; invalid date-times and other types give no
  // day.
  QDate d;
  if (v.typeId() == QMetaType::QDate) {
    d = v.toDate();
  } else if (v.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = v.toDateTime();
    if (dt.isValid()) d = dt.date();
  }
  // The years 1971 to 2036 by their days' numbers, without working the
  // year out.
  static const qint64 first = QDate(1971, 1, 1).toJulianDay(), end = QDate(2037, 1, 1).toJulianDay();
  // Outside this range the caller goes on to ToDateTime and Qt's own formatting.
  if (!d.isValid() || d.toJulianDay() < first || d.toJulianDay() >= end) return std::nullopt;
  return d;
}

// dd/mm/yyyy for a year of four digits.
QString DayText(const QDate& d) {
  int year = 0, month = 0, day = 0;
  d.getDate(&year, &month, &day);  // worked out from the day's number once
  const int dayMonth[] = {day, month};
  // Positions 2 and 5 keep their slashes and the others are filled in, so 5 March 2024 gives
  // "05/03/2024".
  char16_t out[10] = {u'/', u'/', u'/', u'/', u'/', u'/'};
  for (int k = 0; k < 2; ++k) {
    out[3 * k] = static_cast<char16_t>(u'0' + dayMonth[k] / 10);
    out[3 * k + 1] = static_cast<char16_t>(u'0' + dayMonth[k] % 10);
  }
  // The year's four digits are taken from its end, which is only right for the four-digit years
  // that DayOf lets through.
  for (int k = 9, y = year; k >= 6; --k, y /= 10) out[k] = static_cast<char16_t>(u'0' + y % 10);
  return QString(reinterpret_cast<const QChar*>(out), 10);
}

std::optional<QDateTime> ToDateTime(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  if (IsIntegral(v) || IsFloating(v)) {
    // A model date: days from 1899-12-30, 0 meaning no date.
    const double days = v.toDouble();
    if (days == 0) return std::nullopt;
    const bol::TDate d = bol::DateOf(days);
    int y = 0, mo = 0, da = 0, h = 0, mi = 0, s = 0;
    bol::DecodeDate(d, y, mo, da);
    bol::DecodeTime(days, h, mi, s);
    return QDateTime(QDate(y, mo, da), QTime(h, mi, s));
  }
  // A text is read as ISO 8601, first with a time ("2024-03-05T14:30:00"), then as a bare date at
  // midnight; anything else gives no value.
  const QString text = v.toString().trimmed();
  QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
  if (dt.isValid()) return dt;
  const QDate d = QDate::fromString(text, Qt::ISODate);
  if (d.isValid()) return QDateTime(d, QTime(0, 0));
  return std::nullopt;
}

// CHAR columns come back blank-padded from Firebird; trailing blanks never print.
QString WithoutTrailingBlanks(const QString& text) {
  // Only U+0020 is stripped, not tabs; when nothing trails, the string comes back as it came.
  qsizetype size = text.size();
  while (size > 0 && text.at(size - 1) == QLatin1Char(' ')) --size;
  return size == text.size() ? text : text.left(size);
}

QString DefaultText(const QVariant& v) {
  // Most values of a report: the text itself, shared, without a conversion.
  if (v.typeId() == QMetaType::QString) return WithoutTrailingBlanks(*static_cast<const QString*>(v.constData()));
  // Money prints with two decimals and Brazilian grouping, "1.234,50", without the currency sign.
  if (v.typeId() == qMetaTypeId<bol::Money>()) return BrazilianNumber(v.value<bol::Money>(), 2);
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
  // Fifteen significant digits, with the point swapped for a comma: 0.1 gives "0,1".
  if (IsFloating(v)) return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
  return WithoutTrailingBlanks(v.toString());
}

// Splits "name:argument".
void SplitFormat(const QString& format, QString& name, QString& arg) {
  // Only the first colon splits, and the name is trimmed and lowered: " Number : 3" gives "number"
  // and "3".
  const int colon = format.indexOf(QLatin1Char(':'));
  name = (colon < 0 ? format : format.left(colon)).trimmed().toLower();
  arg = colon < 0 ? QString() : format.mid(colon + 1).trimmed();
}

int SmallNumber(const QString& arg, int fallback, int max) {
  bool ok = false;
  const int n = arg.toInt(&ok);
  // A text that is not a number, is negative, or is above max gives the fallback, so "number:9"
  // keeps 2 decimals.
  return ok && n >= 0 && n <= max ? n : fallback;
}

}  // namespace

std::optional<bol::Money> ToMoney(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return std::nullopt;
  if (value.typeId() == qMetaTypeId<bol::Money>()) return value.value<bol::Money>();
  // An integer counts whole units: 12 becomes an amount of 12,00.
  if (IsIntegral(value)) return bol::Money::FromUnits(value.toLongLong());
  if (IsFloating(value)) {
    const double d = value.toDouble();
    if (!std::isfinite(d)) return std::nullopt;
    return bol::Money::FromDouble(d);
  }
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return std::nullopt;
  // Other types are read through their text; an empty or blank text gives no amount.
  return bol::Money::Parse(text.toStdString());
}

TValueFormat ParseFormat(const QString& format) {
  QString name, arg;
  SplitFormat(format, name, arg);
  struct Named {
    const char* name;
    TValueFormat::Kind kind;
  };
  static constexpr Named kNames[] = {
      {"", TValueFormat::Text},         {"text", TValueFormat::Text},     {"money", TValueFormat::Money},
      {"number", TValueFormat::Number}, {"int", TValueFormat::Int},       {"zeros", TValueFormat::Zeros},
      {"date", TValueFormat::Date},     {"datetime", TValueFormat::DateTime}, {"time", TValueFormat::Time},
      {"digits", TValueFormat::Digits}, {"upper", TValueFormat::Upper},   {"lower", TValueFormat::Lower},
      {"trim", TValueFormat::Trim}};
  TValueFormat f;
  f.kind = TValueFormat::Unknown;
  // The written form is kept for the error that FormatValue throws on an unknown kind.
  f.written = format;
  for (const Named& n : kNames) {
    if (name == QLatin1String(n.name)) f.kind = n.kind;
  }
  // A number format defaults to 2 decimals and allows at most 4. A zeros format defaults to width
  // 0, which pads nothing, and allows at most 64.
  if (f.kind == TValueFormat::Number) f.width = SmallNumber(arg, 2, 4);
  if (f.kind == TValueFormat::Zeros) f.width = SmallNumber(arg, 0, 64);
  return f;
}

bool IsKnownFormat(const QString& format) { return ParseFormat(format).kind != TValueFormat::Unknown; }

QString FormatValue(const QVariant& value, const QString& format) { return FormatValue(value, ParseFormat(format)); }

QString FormatValue(const QVariant& value, const TValueFormat& format) {
  using K = TValueFormat;
  // The unknown format is refused before the null check, so a null value with it still throws.
  if (format.kind == K::Unknown) {
    throw TReportError(QStringLiteral("Formato desconhecido: \"%1\"").arg(format.written));
  }
  if (value.isNull() || !value.isValid()) return {};
  switch (format.kind) {
    case K::Unknown:
    case K::Text:
      return DefaultText(value);
    case K::Money:
    case K::Number:
    case K::Int: {
      const auto m = ToMoney(value);
      // A value that ToMoney cannot read prints as its default text instead of failing.
      if (!m) return DefaultText(value);
      // Int rounds to whole units and drops the thousands points: an amount of 1234,6 gives
      // "1235".
      if (format.kind == K::Int) return BrazilianNumber(*m, 0).remove(QLatin1Char('.'));
      if (format.kind == K::Number) return BrazilianNumber(*m, format.width);
      const QString amount = BrazilianNumber(*m, 2);
      // The sign goes before the currency symbol: -1234,5 gives "-R$ 1.234,50".
      return amount.startsWith(QLatin1Char('-')) ? QStringLiteral("-R$ ") + amount.mid(1)
                                                 : QStringLiteral("R$ ") + amount;
    }
    case K::Date:
    case K::DateTime:
    case K::Time: {
      if (format.kind == K::Date) {
        // Dates inside DayOf's range take the quick path; everything else falls through to
        // ToDateTime.
        if (const auto day = DayOf(value)) return DayText(*day);
      }
      const auto dt = ToDateTime(value);
      // A model date of 0, an unreadable text or an invalid date-time prints as empty text.
      if (!dt || !dt->isValid()) return {};
      if (format.kind == K::Date) return dt->toString(QStringLiteral("dd/MM/yyyy"));
      // A plain date formatted as time gives "00:00:00", since ToDateTime sets it to midnight.
      if (format.kind == K::Time) return dt->toString(QStringLiteral("hh:mm:ss"));
      return dt->toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case K::Upper:
      return DefaultText(value).toUpper();
    case K::Lower:
      return DefaultText(value).toLower();
    case K::Trim:
      return DefaultText(value).trimmed();
    case K::Digits:
    case K::Zeros:
      break;
  }
  QString digits;
  // Digits are taken from the default text: "12.345-6" gives "123456", and money 1234,5 gives
  // "123450".
  for (QChar c : DefaultText(value)) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  }
  if (format.kind == K::Digits) return digits;
  // zeros:N: the digits preceded by zeros up to N (a longer value stays whole).
  return digits.rightJustified(format.width, QLatin1Char('0'));
}

bool IsTruthy(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return false;
  // Bool is checked before the integral test so that it reads as itself.
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (value.typeId() == qMetaTypeId<bol::Money>()) return !value.value<bol::Money>().IsZero();
  if (IsIntegral(value) || IsFloating(value)) return value.toDouble() != 0;
  if (value.typeId() == QMetaType::QString) {
    // A text in ASCII read as it is, without copies: no word for false is
    // longer than five letters, and ASCII letters lower one for one.
    const QStringView given = QStringView(*static_cast<const QString*>(value.constData())).trimmed();
    if (std::all_of(given.begin(), given.end(), [](QChar c) { return c.unicode() < 0x80; })) {
      // "false", the longest false word, has five letters, so a longer text is true; this also
      // keeps the writes within lower's five places.
      if (given.size() > 5) return true;
      char lower[5];
      for (qsizetype k = 0; k < given.size(); ++k) {
        const char c = static_cast<char>(given[k].unicode());
        lower[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      }
      const std::string_view word(lower, static_cast<size_t>(given.size()));
      // "N", " F " and "FALSE" count as false. Texts with non-ASCII letters, such as "Não", skip
      // this path and go below.
      return !(word.empty() || word == "0" || word == "n" || word == "nao" || word == "false" || word == "f");
    }
  }
  // Other types and non-ASCII texts are lowered as a copy and compared whole against the list, so
  // "NÃO" counts as false.
  const QString text = value.toString().trimmed().toLower();
  static const QStringList kFalse = {"", "0", "n", "não", "nao", "false", "f"};
  return !kFalse.contains(text);
}

}  // namespace report
