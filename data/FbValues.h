#pragma once
// Column types and values as the data layer holds them, and the reading rules
// for Qt's Firebird driver (QIBASE):
//
// - CHAR values come back padded with blanks (to the byte width of the UTF8
//   connection): a fixed-width text column is read with its trailing blanks
//   removed.
// - NUMERIC/DECIMAL values come back as double. A column with up to four
//   decimals is read into bol::Money by rounding to the column's scale, which
//   gives back the stored integer exactly while |value| * 10^scale < 2^50
//   (every NUMERIC(15,2) value); a larger value is refused rather than read
//   inexactly. Money is written as decimal text (CAST(? AS VARCHAR)), because
//   the driver would pass a bound number through double.
// - Text of a column in character set NONE is stored as Windows-1252 bytes (as
//   the ERP writes it). The driver would decode those bytes as UTF-8, so such
//   columns are read as bytes (CAST(x AS BLOB SUB_TYPE 0)) and decoded with the
//   Windows-1252 table, and written through CAST(? AS ... CHARACTER SET WIN1252).
//   Bound values whose target the statement does not tell (parameters of a
//   criteria query, of the audit procedure) get that cast whenever their text
//   is not plain ASCII (BindMarker).
// - Binary blobs are QByteArray; text blobs are QString.
// - NULL is an invalid QVariant.
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <vector>

#include "DataError.h"
#include "boleto/BolData.h"
#include "boleto/BolMoney.h"

// Declared once per translation unit, whichever of the data layer and the
// report engine is included first.
#ifndef COBRANCA_MONEY_METATYPE
#define COBRANCA_MONEY_METATYPE
Q_DECLARE_METATYPE(bol::Money)
#endif

enum class TFieldType {
  ftUnknown,
  ftString,     // VARCHAR: QString
  ftFixedChar,  // CHAR: QString without trailing blanks
  ftSmallint,   // int
  ftInteger,    // int
  ftLargeint,   // qlonglong
  ftFloat,      // double (also NUMERIC with more than four decimals)
  ftBCD,        // NUMERIC/DECIMAL with up to four decimals: bol::Money
  ftDate,       // QDate
  ftTime,       // QTime
  ftTimeStamp,  // QDateTime
  ftMemo,       // text blob: QString
  ftBlob,       // binary blob: QByteArray
  ftBoolean,    // bool
};

// What the data layer knows of one result column.
struct TColumnInfo {
  QString name;   // the column's name in the result (its alias)
  QString table;  // the table it comes from; empty for an expression
  TFieldType type = TFieldType::ftUnknown;
  int size = 0;              // characters of a text column; 0 otherwise
  int scale = 0;             // decimals of a NUMERIC column
  bool required = false;     // NOT NULL in the table
  bool charsetNone = false;  // text column of character set NONE
};

// Describes the columns of an executed SELECT. `db` is asked which text
// columns of the tables involved are of character set NONE.
std::vector<TColumnInfo> DescribeColumns(const QSqlRecord& record, QSqlDatabase db);

// The value of a column as the data layer holds it, from what the driver
// returned. Throws EDatabaseError for a NUMERIC too large to read exactly.
QVariant ReadColumnValue(const QVariant& raw, const TColumnInfo& column);

// A value converted to the storage type of a field (for the setters): text
// is parsed ("12,50" and "12.50" for money; "dd/mm/yyyy" or ISO for dates).
// Throws EDatabaseError naming the field when the value does not convert.
QVariant CoerceValue(const QVariant& value, TFieldType type, int scale, const QString& fieldName);

// Conversions used by the As... accessors; NULL gives the empty/zero value.
QString VariantAsString(const QVariant& v);
qint64 VariantAsLargeInt(const QVariant& v, const QString& fieldName);
double VariantAsFloat(const QVariant& v, const QString& fieldName);
bol::Money VariantAsMoney(const QVariant& v, const QString& fieldName);
QDate VariantAsDate(const QVariant& v, const QString& fieldName);
QDateTime VariantAsDateTime(const QVariant& v, const QString& fieldName);
bool VariantAsBoolean(const QVariant& v, const QString& fieldName);

// Days since 1899-12-30 (the boleto model's dates) and back; 0 is no date.
bol::TDate ToBolDate(const QDate& d);
QDate FromBolDate(bol::TDate d);

// The marker of one bound value in a statement's text. Text that is not plain
// ASCII travels as CAST(? AS VARCHAR(n) CHARACTER SET WIN1252): over the UTF8
// connection a bare marker whose target is a column or procedure parameter of
// character set NONE would keep the text's UTF-8 bytes there, where the ERP
// keeps Windows-1252 bytes; in a WIN1252 column, and compared with one, the
// cast changes nothing. Any other value, and text with a character that
// Windows-1252 lacks or too long for a VARCHAR, gets `plain`.
QString BindMarker(const QVariant& value, const QString& plain = QStringLiteral("?"));
// The type of that cast ("VARCHAR(n) CHARACTER SET WIN1252"); empty where
// BindMarker gives `plain`.
QString BindCastType(const QVariant& value);

// "NAME" for an identifier taken from the database's own catalogue or result
// description; embedded quotes doubled.
QString QuoteIdentifier(const QString& name);
