#pragma once
// Turning dataset values into report text, with the formats of FORMAT.md:
// money "R$ 1.234,50", number:N "1.234,5", date "dd/mm/yyyy", datetime,
// time, zeros:N, digits, upper, lower, trim. No locale is consulted: the
// output is the Brazilian form whatever the workstation's settings.
#include <QString>
#include <QVariant>
#include <optional>

#include "boleto/BolMoney.h"

namespace report {

// An exact amount from a value: bol::Money, an integer (whole units), a
// decimal text ("1234.5" or "1234,5"), or a floating-point value rounded to
// a ten-thousandth. Empty for null values and texts that are not numbers.
std::optional<bol::Money> ToMoney(const QVariant& value);

// A format read once: its name and argument, so that a report's texts are
// not split again for every row they print.
struct TValueFormat {
  enum Kind { Unknown, Text, Money, Number, Int, Zeros, Date, DateTime, Time, Digits, Upper, Lower, Trim };
  Kind kind = Text;
  int width = 0;     // number: the decimals; zeros: the width
  QString written;   // the format as the template wrote it, for messages
};

// Reads a format ("money", "number:3", ...); an unknown one is kept as
// Unknown and refused only when a value is formatted with it.
TValueFormat ParseFormat(const QString& format);

// The value as text in the given format; an unknown format is refused with
// TReportError naming it. A null value gives the empty text in every format.
QString FormatValue(const QVariant& value, const QString& format);
QString FormatValue(const QVariant& value, const TValueFormat& format);

// True when a format name (with its argument) is one FormatValue knows.
bool IsKnownFormat(const QString& format);

// Whether a value counts as "true" for visibleIf: not null, not empty, not
// 0, not false, not "N", "Não", "false" or "0" (letter case ignored).
bool IsTruthy(const QVariant& value);

}  // namespace report
