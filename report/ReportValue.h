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

// The value as text in the given format; an unknown format is refused with
// TReportError naming it. A null value gives the empty text in every format.
QString FormatValue(const QVariant& value, const QString& format);

// True when a format name (with its argument) is one FormatValue knows.
bool IsKnownFormat(const QString& format);

// Whether a value counts as "true" for visibleIf: not null, not empty, not
// 0, not false, not "N", "Não", "false" or "0" (letter case ignored).
bool IsTruthy(const QVariant& value);

}  // namespace report
