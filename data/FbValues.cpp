/*
 * Turns QIBASE results into the program's field types and values, and converts values back for
 * binding. DescribeColumns maps each result column to a TFieldType from the driver's type code and
 * scale, then corrects text sizes, character set and blob kind from the system catalogue.
 * ReadColumnValue uses those descriptions to decode bytes, trim fixed text and read scaled
 * integers as Money. The VariantAs functions and CoerceValue turn a value into what a field of a
 * given type holds, throwing EDatabaseError with a Portuguese message when text cannot be read.
 * BindCastType, BindMarker and QuoteIdentifier build the SQL that carries such values.
 */
#include "FbValues.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <cmath>

#include "FbConnection.h"
#include "boleto/Win1252.h"

namespace {

// Firebird's XSQLVAR types (the driver reports them through QSqlField::typeID,
// with bit 0 set for a nullable column).
enum FbSqlType {
  kText = 452,
  kVarying = 448,
  kShort = 500,
  kLong = 496,
  kFloat = 482,
  kDouble = 480,
  kDFloat = 530,
  kTimestamp = 510,
  kBlob = 520,
  kTime = 560,
  kDate = 570,
  kInt64 = 580,
  kBoolean = 32764,
};

// RDB$FIELDS.RDB$FIELD_TYPE codes.
constexpr int kCatalogBlob = 261;
// With the NONE character set, a column keeps raw bytes and the connection does no
// transliteration.
constexpr int kCharsetNone = 0;

// Largest scaled integer whose double, as the driver computes it, rounds back
// exactly (the driver multiplies by a power of ten, a few ulps of error).
constexpr double kExactLimit = 1125899906842624.0;  // 2^50

struct CatalogColumn {
  int fieldType = 0;
  int subType = 0;
  // -1 stands for a column with no character set in the catalogue, so it never equals
  // kCharsetNone.
  int charset = -1;
  int charLength = 0;
};

QString CatalogKey(const QString& table, const QString& column) {
  return table + QLatin1Char('.') + column;
}

// Type, sub-type, character set and length of every column of the tables in
// `tables`, keyed by "TABLE.COLUMN". A column without its own character set
// takes the database's default.
QHash<QString, CatalogColumn> ReadCatalog(QSqlDatabase db, const QStringList& tables) {
  QHash<QString, CatalogColumn> result;
  if (tables.isEmpty()) return result;
  QString marks;
  // One marker per table, e.g. three tables give "?, ?, ?". The names are bound below in the same
  // order.
  for (int i = 0; i < tables.size(); ++i) marks += (i ? QStringLiteral(", ?") : QStringLiteral("?"));
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
                "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                "F.RDB$FIELD_SUB_TYPE, COALESCE(F.RDB$CHARACTER_SET_ID, (SELECT CS.RDB$CHARACTER_SET_ID "
                "FROM RDB$DATABASE D JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_NAME = "
                "D.RDB$CHARACTER_SET_NAME)), F.RDB$CHARACTER_LENGTH "
                "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "WHERE RF.RDB$RELATION_NAME IN (") +
            marks + QStringLiteral(")"));
  for (const QString& t : tables) q.addBindValue(t);
  if (!q.exec()) throw EDatabaseError(DatabaseMessage(q.lastError()));
  while (q.next()) {
    CatalogColumn c;
    c.fieldType = q.value(2).toInt();
    c.subType = q.value(3).toInt();
    c.charset = q.value(4).isNull() ? -1 : q.value(4).toInt();
    c.charLength = q.value(5).toInt();
    // TRIM removes the blank padding of the catalogue's CHAR names, so the key matches the trimmed
    // table name and field name used by DescribeColumns.
    result.insert(CatalogKey(q.value(0).toString(), q.value(1).toString()), c);
  }
  return result;
}

TFieldType TypeOf(const QSqlField& f, int sqlType, int scale) {
  switch (sqlType) {
    case kVarying:
      return TFieldType::ftString;
    case kText:
      return TFieldType::ftFixedChar;
    case kShort:
    case kLong:
    case kInt64:
      // Here scale is the number of decimals of a scaled integer. More than 4 cannot be held as
      // Money, so it is read as a double. A scale of 1 to 4 gives ftBCD.
      if (scale > 4) return TFieldType::ftFloat;
      if (scale > 0) return TFieldType::ftBCD;
      return sqlType == kShort  ? TFieldType::ftSmallint
             : sqlType == kLong ? TFieldType::ftInteger
                                : TFieldType::ftLargeint;
    case kFloat:
    case kDouble:
    case kDFloat:
      return TFieldType::ftFloat;
    case kTimestamp:
      return TFieldType::ftTimeStamp;
    case kDate:
      return TFieldType::ftDate;
    case kTime:
      return TFieldType::ftTime;
    // For a blob the driver reports the sub-type's character set as its
    // precision: a text blob has one, a binary blob has none.
    case kBlob:
      return f.precision() > 0 ? TFieldType::ftMemo : TFieldType::ftBlob;
    case kBoolean:
      return TFieldType::ftBoolean;
    default:
      break;
  }
  // A code not listed falls back to the Qt type the driver gives the value.
  switch (f.metaType().id()) {
    case QMetaType::QString:
      return TFieldType::ftString;
    case QMetaType::Int:
      return TFieldType::ftInteger;
    case QMetaType::LongLong:
      return TFieldType::ftLargeint;
    case QMetaType::Double:
      return TFieldType::ftFloat;
    case QMetaType::QDate:
      return TFieldType::ftDate;
    case QMetaType::QTime:
      return TFieldType::ftTime;
    case QMetaType::QDateTime:
      return TFieldType::ftTimeStamp;
    case QMetaType::QByteArray:
      return TFieldType::ftBlob;
    case QMetaType::Bool:
      return TFieldType::ftBoolean;
    default:
      return TFieldType::ftUnknown;
  }
}

bool IsText(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftFixedChar;
}

QString TrimRightBlanks(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  // Only trailing spaces go; leading blanks and other white space stay.
  if (n != s.size()) s.truncate(n);
  return s;
}

QString Decode1252(const QByteArray& bytes) {
  return QString::fromStdString(bol::Win1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

[[noreturn]] void BadValue(const QVariant& v, const QString& fieldName, const char* what) {
  throw EDatabaseError(QStringLiteral("'%1' não é %2 válido para o campo %3.")
                           .arg(VariantAsString(v), QString::fromUtf8(what), fieldName));
}

bol::Money MoneyFromDouble(double d, int scale, const QString& fieldName) {
  // Example: 12.34 at scale 2 gives 1234, and the loop below widens it to 123400, four decimals in
  // raw units. Scale never exceeds 4 here, because TypeOf sends larger scales to ftFloat.
  const double scaled = d * std::pow(10.0, scale);
  // The test is written as a negation, so a NaN or an infinity fails it too.
  if (!(std::fabs(scaled) < kExactLimit))
    throw EDatabaseError(
        QStringLiteral("O valor do campo %1 é grande demais para ser lido com exatidão.").arg(fieldName));
  int64_t units = std::llround(scaled);
  for (int i = scale; i < 4; ++i) units *= 10;
  return bol::Money::FromRaw(units);
}

}  // namespace

std::vector<TColumnInfo> DescribeColumns(const QSqlRecord& record, QSqlDatabase db) {
  std::vector<TColumnInfo> columns;
  columns.reserve(record.count());
  QStringList tables;
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField f = record.field(i);
    TColumnInfo c;
    c.name = f.name();
    c.table = f.tableName().trimmed();
    // Bit 0 marks a nullable column. Clearing it lets 449 and 448 both match kVarying.
    const int sqlType = f.typeID() & ~1;
    // For the integer types, the driver reports the scale through the field's precision.
    c.scale = (sqlType == kShort || sqlType == kLong || sqlType == kInt64) ? f.precision() : 0;
    c.type = TypeOf(f, sqlType, c.scale);
    c.required = f.requiredStatus() == QSqlField::Required;
    // The UTF8 connection counts four bytes per character.
    if (IsText(c.type)) c.size = static_cast<int>(f.length() / 4);
    // Each table is listed once, in first-seen order, so one catalogue query covers all columns.
    if (!c.table.isEmpty() && !tables.contains(c.table)) tables << c.table;
    columns.push_back(c);
  }
  const QHash<QString, CatalogColumn> catalog = ReadCatalog(db, tables);
  for (TColumnInfo& c : columns) {
    const auto it = catalog.constFind(CatalogKey(c.table, c.name));
    if (it == catalog.cend()) continue;  // an expression, or a column under another name
    if (IsText(c.type)) {
      // The catalogue's length in characters replaces the byte-based estimate above.
      c.size = it->charLength;
      c.charsetNone = it->charset == kCharsetNone;
    } else if (it->fieldType == kCatalogBlob) {
      c.type = it->subType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
    }
  }
  return columns;
}

QVariant ReadColumnValue(const QVariant& raw, const TColumnInfo& column) {
  if (raw.isNull()) return QVariant();
  switch (column.type) {
    case TFieldType::ftString:
      // Bytes arrive for a column without a character set and are read as Windows-1252.
      if (raw.typeId() == QMetaType::QByteArray) return Decode1252(raw.toByteArray());
      return raw;
    case TFieldType::ftFixedChar:
      // CHAR values come padded to their length. The padding is dropped whichever form the value
      // arrives in.
      if (raw.typeId() == QMetaType::QByteArray) return TrimRightBlanks(Decode1252(raw.toByteArray()));
      return TrimRightBlanks(raw.toString());
    case TFieldType::ftBCD:
      return QVariant::fromValue(MoneyFromDouble(raw.toDouble(), column.scale, column.name));
    case TFieldType::ftMemo:
      if (raw.typeId() == QMetaType::QByteArray) return QString::fromUtf8(raw.toByteArray());
      return raw.toString();
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
      // Each value is normalised to the Qt type its field type promises; for example, a short
      // integer becomes an Int.
      return raw.typeId() == QMetaType::Int ? raw : QVariant(raw.toInt());
    case TFieldType::ftLargeint:
      return raw.typeId() == QMetaType::LongLong ? raw : QVariant(raw.toLongLong());
    default:
      return raw;
  }
}

QString VariantAsString(const QVariant& v) {
  if (v.isNull()) return QString();
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
      return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
      return Decode1252(v.toByteArray());
    case QMetaType::Double:
      // Fifteen significant digits, so 0.1 prints as 0.1 rather than its full binary expansion.
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      break;
  }
  if (v.metaType() == QMetaType::fromType<bol::Money>())
    return QString::fromStdString(v.value<bol::Money>().ToString());
  return v.toString();
}

qint64 VariantAsLargeInt(const QVariant& v, const QString& fieldName) {
  if (v.isNull()) return 0;
  if (v.metaType() == QMetaType::fromType<bol::Money>()) {
    const bol::Money m = v.value<bol::Money>();
    // Integer division drops the fraction toward zero: 12.75 gives 12, and -12.75 gives -12.
    return m.Raw() / bol::Money::kScale;
  }
  bool ok = false;
  // Text is trimmed first, so " 42 " reads as 42. Anything that does not parse throws.
  const qint64 r =
      v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
  if (!ok) BadValue(v, fieldName, "um valor inteiro");
  return r;
}

double VariantAsFloat(const QVariant& v, const QString& fieldName) {
  if (v.isNull()) return 0;
  if (v.metaType() == QMetaType::fromType<bol::Money>()) return v.value<bol::Money>().ToDouble();
  bool ok = false;
  double r = 0;
  if (v.typeId() == QMetaType::QString) {
    QString s = v.toString().trimmed();
    // A decimal comma is accepted, so "12,5" reads as 12.5. "1.234,5" becomes "1.234.5", which
    // does not parse and throws.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    r = s.toDouble(&ok);
  } else {
    r = v.toDouble(&ok);
  }
  if (!ok) BadValue(v, fieldName, "um valor numérico");
  return r;
}

bol::Money VariantAsMoney(const QVariant& v, const QString& fieldName) {
  if (v.isNull()) return bol::Money();
  if (v.metaType() == QMetaType::fromType<bol::Money>()) return v.value<bol::Money>();
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
      // Integers count as whole units. Doubles and text go through Money's own conversion and
      // parser.
      return bol::Money::FromUnits(v.toLongLong());
    case QMetaType::Double:
      return bol::Money::FromDouble(v.toDouble());
    default:
      break;
  }
  const auto parsed = bol::Money::Parse(v.toString().trimmed().toStdString());
  if (!parsed) BadValue(v, fieldName, "um valor numérico");
  return *parsed;
}

QDate VariantAsDate(const QVariant& v, const QString& fieldName) {
  if (v.isNull()) return QDate();
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  const QString s = v.toString().trimmed();
  for (const char* fmt : {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy"}) {
    // Only the first ten characters are tried, so a date followed by a time still reads. The
    // formats are tried in order.
    const QDate d = QDate::fromString(s.left(10), QString::fromLatin1(fmt));
    if (d.isValid()) return d;
  }
  BadValue(v, fieldName, "uma data");
}

QDateTime VariantAsDateTime(const QVariant& v, const QString& fieldName) {
  if (v.isNull()) return QDateTime();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  const QString s = v.toString().trimmed();
  for (const char* fmt : {"dd/MM/yyyy hh:mm:ss", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss",
                          "dd/MM/yyyy hh:mm", "yyyy-MM-dd hh:mm"}) {
    const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
    if (dt.isValid()) return dt;
  }
  // Text matching no date-time format is read as a date at midnight. If it is not a date either,
  // VariantAsDate throws.
  return QDateTime(VariantAsDate(v, fieldName), QTime(0, 0));
}

bool VariantAsBoolean(const QVariant& v, const QString& fieldName) {
  if (v.isNull()) return false;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
      return v.toLongLong() != 0;
    default:
      break;
  }
  const QString s = v.toString().trimmed().toUpper();
  // Upper-casing first makes "s", "true" and "1" all true.
  if (s == QLatin1String("S") || s == QLatin1String("TRUE") || s == QLatin1String("1")) return true;
  if (s == QLatin1String("N") || s == QLatin1String("FALSE") || s == QLatin1String("0")) return false;
  BadValue(v, fieldName, "um valor lógico");
}

QVariant CoerceValue(const QVariant& value, TFieldType type, int scale, const QString& fieldName) {
  if (value.isNull()) return QVariant();
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftMemo:
      return VariantAsString(value);
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: {
      const qint64 v = VariantAsLargeInt(value, fieldName);
      // Values outside the 32-bit range throw even though they parsed; ftSmallint gets the same
      // 32-bit range.
      if (v < INT32_MIN || v > INT32_MAX) BadValue(value, fieldName, "um valor inteiro");
      return QVariant(static_cast<int>(v));
    }
    case TFieldType::ftLargeint:
      return QVariant(static_cast<qlonglong>(VariantAsLargeInt(value, fieldName)));
    case TFieldType::ftFloat:
      return VariantAsFloat(value, fieldName);
    case TFieldType::ftBCD: {
      bol::Money m = VariantAsMoney(value, fieldName);
      // The column keeps `scale` decimals; hold what the database will hold.
      if (scale < 4) {
        int64_t step = 1;
        for (int i = scale; i < 4; ++i) step *= 10;
        m = bol::Money::FromRaw(bol::DivRoundHalfEven(m.Raw(), step) * step);
      }
      return QVariant::fromValue(m);
    }
    case TFieldType::ftDate:
      return VariantAsDate(value, fieldName);
    case TFieldType::ftTime:
      if (value.typeId() == QMetaType::QTime) return value;
      if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
      {
        // Text times must match hh:mm:ss exactly.
        const QTime t = QTime::fromString(value.toString().trimmed(), QStringLiteral("hh:mm:ss"));
        if (!t.isValid()) BadValue(value, fieldName, "uma hora");
        return t;
      }
    case TFieldType::ftTimeStamp:
      return VariantAsDateTime(value, fieldName);
    case TFieldType::ftBlob:
      if (value.typeId() == QMetaType::QByteArray) return value;
      // Text for a blob is stored as its UTF-8 bytes.
      return value.toString().toUtf8();
    case TFieldType::ftBoolean:
      return VariantAsBoolean(value, fieldName);
    case TFieldType::ftUnknown:
      break;
  }
  return value;
}

bol::TDate ToBolDate(const QDate& d) {
  // An invalid date maps to 0, and FromBolDate maps 0 back to an invalid date. Any other date
  // becomes a signed day count from the base day below.
  if (!d.isValid()) return 0;
  return static_cast<bol::TDate>(QDate(1899, 12, 30).daysTo(d));
}

QDate FromBolDate(bol::TDate d) {
  if (d == 0) return QDate();
  return QDate(1899, 12, 30).addDays(d);
}

QString BindMarker(const QVariant& value, const QString& plain) {
  const QString type = BindCastType(value);
  // Example: "São" becomes "CAST(? AS VARCHAR(3) CHARACTER SET WIN1252)", while ASCII text keeps
  // `plain`.
  return type.isEmpty() ? plain : QStringLiteral("CAST(? AS %1)").arg(type);
}

QString BindCastType(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return {};
  const QString text = value.toString();
  // The longest VARCHAR, in bytes, which are characters in Windows-1252.
  constexpr qsizetype kMaxVarchar = 32765;
  // Longer text is bound without a cast.
  if (text.size() > kMaxVarchar) return {};
  bool ascii = true;
  for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
  // ASCII text reads the same in either character set, so it needs no cast.
  if (ascii) return {};
  const std::string utf8 = text.toStdString();
  // Text holding a character Windows-1252 lacks fails the round trip and is bound without a cast.
  if (bol::Win1252ToUtf8(bol::Utf8ToWin1252(utf8)) != utf8) return {};
  // The length counts characters, which are also bytes in Windows-1252.
  return QStringLiteral("VARCHAR(%1) CHARACTER SET WIN1252").arg(text.size());
}

QString QuoteIdentifier(const QString& name) {
  QString q = name;
  // Embedded quotes are doubled, so a"b becomes "a""b".
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}
