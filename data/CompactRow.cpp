#include "CompactRow.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <cstring>
#include <new>

#include "FbValues.h"

// The block: a header, one byte of kind per field (its high bit: given a
// value while inserted), padding to eight bytes, eight bytes of value per
// field, then the bytes of the Latin-1 texts.
//
// The eight bytes of a value hold, by kind: the number (int, qlonglong,
// bool, the bits of a double, Money's ten-thousandths, a date's Julian
// day); the metatype id of a typed null; the QDateTime itself (constructed
// in place); for a Latin-1 text its offset in the block (high half) and its
// length (low half); for any other value a pointer to a QVariant of its own.

namespace {

enum Kind : unsigned char {
  kInvalid,
  kTypedNull,
  kInt,
  kLongLong,
  kBool,
  kDouble,
  kMoney,
  kDate,
  kDateTime,
  kLatin1,
  kNullString,
  kBoxed,
};
constexpr unsigned char kAssignedBit = 0x80;
constexpr unsigned char kKindMask = 0x7F;

struct Header {
  std::uint32_t n;
  std::uint32_t owns;  // 1 when some value is a QDateTime or a QVariant of its own
};

static_assert(sizeof(QDateTime) <= 8 && alignof(QDateTime) <= 8, "a QDateTime fits in a value's eight bytes");
static_assert(sizeof(QVariant*) <= 8);

std::size_t ValuesOffset(std::size_t n) {
  return sizeof(Header) + ((n + 7) & ~std::size_t{7});
}

const Header& HeaderOf(const unsigned char* block) {
  return *reinterpret_cast<const Header*>(block);
}
unsigned char* Kinds(unsigned char* block) {
  return block + sizeof(Header);
}
unsigned char* Value(unsigned char* block, std::size_t i) {
  return block + ValuesOffset(HeaderOf(block).n) + 8 * i;
}

template <class T>
T Read(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
void Write(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

bool IsLatin1(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

Kind KindOf(const QVariant& v) {
  if (!v.isValid()) return kInvalid;
  const QMetaType type = v.metaType();
  // A pointer type is "null" by its value, not by the variant's state.
  if (v.isNull()) return (type.flags() & QMetaType::IsPointer) ? kBoxed : kTypedNull;
  switch (type.id()) {
    case QMetaType::Int:
      return kInt;
    case QMetaType::LongLong:
      return kLongLong;
    case QMetaType::Bool:
      return kBool;
    case QMetaType::Double:
      return kDouble;
    case QMetaType::QDate:
      return kDate;
    case QMetaType::QDateTime:
      return kDateTime;
    case QMetaType::QString: {
      const QString& s = *static_cast<const QString*>(v.constData());
      if (s.isNull()) return kNullString;
      return IsLatin1(s) ? kLatin1 : kBoxed;
    }
    default:
      break;
  }
  if (type == QMetaType::fromType<bol::Money>()) return kMoney;
  return kBoxed;
}

}  // namespace

TCompactRow::TCompactRow(const QVariantList& values, const QBitArray& assigned) {
  const auto n = static_cast<std::size_t>(values.size());
  if (n == 0) return;
  std::size_t texts = 0;
  bool owns = false;
  for (const QVariant& v : values) {
    const Kind k = KindOf(v);
    if (k == kLatin1) texts += static_cast<std::size_t>(static_cast<const QString*>(v.constData())->size());
    owns = owns || k == kDateTime || k == kBoxed;
  }
  const std::size_t size = ValuesOffset(n) + 8 * n + texts;
  block_ = static_cast<unsigned char*>(::operator new(size));
  // Every field is invalid until it is written, so that a failure half-way
  // frees what was made so far.
  new (block_) Header{static_cast<std::uint32_t>(n), owns ? 1u : 0u};
  std::memset(Kinds(block_), kInvalid, n);
  try {
    std::size_t text = ValuesOffset(n) + 8 * n;
    for (std::size_t i = 0; i < n; ++i) {
      const QVariant& v = values[static_cast<qsizetype>(i)];
      const Kind k = KindOf(v);
      unsigned char* p = Value(block_, i);
      switch (k) {
        case kInvalid:
        case kNullString:
          break;
        case kTypedNull:
          Write<std::int64_t>(p, v.metaType().id());
          break;
        case kInt:
          Write<std::int64_t>(p, *static_cast<const int*>(v.constData()));
          break;
        case kLongLong:
          Write<std::int64_t>(p, *static_cast<const qlonglong*>(v.constData()));
          break;
        case kBool:
          Write<std::int64_t>(p, *static_cast<const bool*>(v.constData()) ? 1 : 0);
          break;
        case kDouble:
          Write<double>(p, *static_cast<const double*>(v.constData()));
          break;
        case kMoney:
          Write<std::int64_t>(p, static_cast<const bol::Money*>(v.constData())->Raw());
          break;
        case kDate:
          Write<std::int64_t>(p, static_cast<const QDate*>(v.constData())->toJulianDay());
          break;
        case kDateTime:
          new (p) QDateTime(*static_cast<const QDateTime*>(v.constData()));
          break;
        case kLatin1: {
          const QString& s = *static_cast<const QString*>(v.constData());
          const auto length = static_cast<std::size_t>(s.size());
          for (std::size_t c = 0; c < length; ++c)
            block_[text + c] = static_cast<unsigned char>(s[static_cast<qsizetype>(c)].unicode());
          Write<std::uint64_t>(p, (static_cast<std::uint64_t>(text) << 32) | length);
          text += length;
          break;
        }
        case kBoxed:
          Write<QVariant*>(p, new QVariant(v));
          break;
      }
      const bool given = static_cast<qsizetype>(i) < assigned.size() && assigned.testBit(static_cast<qsizetype>(i));
      Kinds(block_)[i] = static_cast<unsigned char>(k | (given ? kAssignedBit : 0));
    }
  } catch (...) {
    Free();
    throw;
  }
}

TCompactRow::TCompactRow(const TCompactRow& other) {
  if (other.block_) *this = TCompactRow(other.ToList(), other.AssignedBits());
}

TCompactRow& TCompactRow::operator=(const TCompactRow& other) {
  if (this != &other) *this = TCompactRow(other);
  return *this;
}

TCompactRow& TCompactRow::operator=(TCompactRow&& other) noexcept {
  if (this != &other) {
    Free();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

TCompactRow::~TCompactRow() {
  Free();
}

void TCompactRow::Free() noexcept {
  if (!block_) return;
  const Header& h = HeaderOf(block_);
  if (h.owns)
    for (std::size_t i = 0; i < h.n; ++i) {
      unsigned char* p = Value(block_, i);
      switch (Kinds(block_)[i] & kKindMask) {
        case kDateTime:
          std::launder(reinterpret_cast<QDateTime*>(p))->~QDateTime();
          break;
        case kBoxed:
          delete Read<QVariant*>(p);
          break;
        default:
          break;
      }
    }
  ::operator delete(block_);
  block_ = nullptr;
}

int TCompactRow::size() const {
  return block_ ? static_cast<int>(HeaderOf(block_).n) : 0;
}

QVariant TCompactRow::value(int i) const {
  if (i < 0 || i >= size()) return QVariant();
  const unsigned char* p = Value(block_, static_cast<std::size_t>(i));
  switch (Kinds(block_)[i] & kKindMask) {
    case kTypedNull:
      return QVariant(QMetaType(static_cast<int>(Read<std::int64_t>(p))));
    case kInt:
      return QVariant(static_cast<int>(Read<std::int64_t>(p)));
    case kLongLong:
      return QVariant(static_cast<qlonglong>(Read<std::int64_t>(p)));
    case kBool:
      return QVariant(Read<std::int64_t>(p) != 0);
    case kDouble:
      return QVariant(Read<double>(p));
    case kMoney:
      return QVariant::fromValue(bol::Money::FromRaw(Read<std::int64_t>(p)));
    case kDate:
      return QVariant(QDate::fromJulianDay(Read<std::int64_t>(p)));
    case kDateTime:
      return QVariant(*std::launder(reinterpret_cast<const QDateTime*>(p)));
    case kLatin1: {
      const auto where = Read<std::uint64_t>(p);
      return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(block_) + (where >> 32),
                                          static_cast<qsizetype>(where & 0xFFFFFFFFu)));
    }
    case kNullString:
      return QVariant(QString());
    case kBoxed:
      return *Read<QVariant*>(p);
    default:
      return QVariant();
  }
}

QVariantList TCompactRow::ToList() const {
  QVariantList values;
  const int n = size();
  values.reserve(n);
  for (int i = 0; i < n; ++i) values << value(i);
  return values;
}

bool TCompactRow::Assigned(int i) const {
  return i >= 0 && i < size() && (Kinds(block_)[i] & kAssignedBit) != 0;
}

QBitArray TCompactRow::AssignedBits() const {
  const int n = size();
  QBitArray bits(n);
  for (int i = 0; i < n; ++i)
    if (Kinds(block_)[i] & kAssignedBit) bits.setBit(i);
  return bits;
}
