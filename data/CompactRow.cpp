#include "CompactRow.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "FbValues.h"

// The block: a header; one byte of kind per field (its high bit: given a
// value while inserted); for every eighth field, where its value starts;
// the values, each in as many bytes as its kind needs; then the bytes of the
// Latin-1 texts. Most fields of a row are null, small numbers or short
// texts, which take none or four bytes here instead of eight.
//
// The bytes of a value, by kind: none for no value, a null text or a bool's
// false (its kind says it); four for an int, a typed null's metatype id, an
// amount that fits in 32 bits (Money's ten-thousandths) and a text of a
// block under 64 KiB (its offset in the block, its length: 16 bits each);
// eight for any other number (qlonglong, the bits of a double, Money, a
// date's Julian day), a text of a longer block (32 bits each) and a pointer
// to a QVariant of its own (any other value); a QDateTime is constructed in
// place, in eight bytes on an eight-byte boundary. A value is found from
// the start of its group of eight fields, by the kinds before it.

namespace {

enum Kind : unsigned char {
  kInvalid,
  kTypedNull,
  kInt,
  kLongLong,
  kTrue,
  kFalse,
  kDouble,
  kMoney,
  kMoney32,
  kDate,
  kDateTime,
  kLatin1,
  kLatin1Short,
  kNullString,
  kBoxed,
};
constexpr unsigned char kAssignedBit = 0x80;
constexpr unsigned char kKindMask = 0x7F;
constexpr std::size_t kGrupo = 8;             // fields a start of value is kept for
constexpr std::size_t kBlocoCurto = 0x10000;  // a block below this size keeps short texts

struct Header {
  std::uint32_t n;
  std::uint32_t owns;  // 1 when some value is a QDateTime or a QVariant of its own
};

static_assert(sizeof(QDateTime) <= 8 && alignof(QDateTime) <= 8, "a QDateTime fits in a value's eight bytes");
static_assert(sizeof(QVariant*) <= 8);
static_assert(alignof(std::max_align_t) >= 8, "the block starts on an eight-byte boundary");

const Header& HeaderOf(const unsigned char* block) {
  return *reinterpret_cast<const Header*>(block);
}
const unsigned char* Kinds(const unsigned char* block) {
  return block + sizeof(Header);
}
unsigned char* Kinds(unsigned char* block) {
  return block + sizeof(Header);
}
std::size_t Grupos(std::size_t n) {
  return (n + kGrupo - 1) / kGrupo;
}
// Where the starts of the groups are kept, and where the values begin.
std::size_t StartsOffset(std::size_t n) {
  return sizeof(Header) + n;
}
std::size_t ValuesOffset(std::size_t n) {
  return StartsOffset(n) + 4 * Grupos(n);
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

// Where a value of kind `k` placed at `offset` or after starts.
std::size_t Start(unsigned char k, std::size_t offset) {
  return k == kDateTime ? (offset + 7) & ~std::size_t{7} : offset;
}
std::size_t Width(unsigned char k) {
  switch (k) {
    case kInvalid:
    case kNullString:
    case kTrue:
    case kFalse:
      return 0;
    case kTypedNull:
    case kInt:
    case kMoney32:
    case kLatin1Short:
      return 4;
    default:
      return 8;
  }
}
// The offset just after a value of kind `k` placed at `offset` or after.
std::size_t After(unsigned char k, std::size_t offset) {
  return Start(k, offset) + Width(k);
}

// The offset of field `i`'s value in the block.
std::size_t ValueOffset(const unsigned char* block, std::size_t i) {
  const std::size_t n = HeaderOf(block).n;
  const std::size_t grupo = i / kGrupo;
  std::size_t offset = Read<std::uint32_t>(block + StartsOffset(n) + 4 * grupo);
  const unsigned char* kinds = Kinds(block);
  for (std::size_t j = grupo * kGrupo; j < i; ++j) offset = After(kinds[j] & kKindMask, offset);
  return Start(kinds[i] & kKindMask, offset);
}

bool IsLatin1(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// The kind of a value; a text of Latin-1 characters is kLatin1 (long or
// short is chosen by the block's size).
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
      return *static_cast<const bool*>(v.constData()) ? kTrue : kFalse;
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
  if (type == QMetaType::fromType<bol::Money>()) {
    const std::int64_t raw = static_cast<const bol::Money*>(v.constData())->Raw();
    return raw >= INT32_MIN && raw <= INT32_MAX ? kMoney32 : kMoney;
  }
  return kBoxed;
}

}  // namespace

TCompactRow::TCompactRow(const QVariantList& values, const QBitArray& assigned) {
  const auto n = static_cast<std::size_t>(values.size());
  if (n == 0) return;
  // The kinds, and the size of the block with short texts; long ones when
  // that size does not stay under 64 KiB.
  // On the stack for the usual row; a row of many fields asks for memory.
  unsigned char naPilha[128];
  std::vector<unsigned char> grandes(n > sizeof(naPilha) ? n : 0);
  const std::span<unsigned char> kinds(n > sizeof(naPilha) ? grandes.data() : naPilha, n);
  std::size_t texts = 0;
  bool owns = false;
  for (std::size_t i = 0; i < n; ++i) {
    const QVariant& v = values[static_cast<qsizetype>(i)];
    const Kind k = KindOf(v);
    if (k == kLatin1) texts += static_cast<std::size_t>(static_cast<const QString*>(v.constData())->size());
    owns = owns || k == kDateTime || k == kBoxed;
    kinds[i] = k;
  }
  const auto tamanho = [&](unsigned char latin1) {
    std::size_t offset = ValuesOffset(n);
    for (const unsigned char k : kinds) offset = After(k == kLatin1 ? latin1 : k, offset);
    return offset + texts;
  };
  const unsigned char latin1 = tamanho(kLatin1Short) < kBlocoCurto ? kLatin1Short : kLatin1;
  for (unsigned char& k : kinds)
    if (k == kLatin1) k = latin1;
  const std::size_t size = tamanho(latin1);
  block_ = static_cast<unsigned char*>(::operator new(size));
  // Every field is invalid until it is written, so that a failure half-way
  // frees what was made so far; the starts are all known before.
  new (block_) Header{static_cast<std::uint32_t>(n), owns ? 1u : 0u};
  std::memset(Kinds(block_), kInvalid, n);
  std::size_t offset = ValuesOffset(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i % kGrupo == 0) Write<std::uint32_t>(block_ + StartsOffset(n) + 4 * (i / kGrupo), static_cast<std::uint32_t>(offset));
    offset = After(kinds[i], offset);
  }
  try {
    std::size_t text = offset;
    offset = ValuesOffset(n);
    for (std::size_t i = 0; i < n; ++i) {
      const QVariant& v = values[static_cast<qsizetype>(i)];
      const unsigned char k = kinds[i];
      unsigned char* p = block_ + Start(k, offset);
      offset = After(k, offset);
      switch (k) {
        case kTypedNull:
          Write<std::int32_t>(p, v.metaType().id());
          break;
        case kInt:
          Write<std::int32_t>(p, *static_cast<const int*>(v.constData()));
          break;
        case kLongLong:
          Write<std::int64_t>(p, *static_cast<const qlonglong*>(v.constData()));
          break;
        case kDouble:
          Write<double>(p, *static_cast<const double*>(v.constData()));
          break;
        case kMoney:
          Write<std::int64_t>(p, static_cast<const bol::Money*>(v.constData())->Raw());
          break;
        case kMoney32:
          Write<std::int32_t>(p, static_cast<std::int32_t>(static_cast<const bol::Money*>(v.constData())->Raw()));
          break;
        case kDate:
          Write<std::int64_t>(p, static_cast<const QDate*>(v.constData())->toJulianDay());
          break;
        case kDateTime:
          new (p) QDateTime(*static_cast<const QDateTime*>(v.constData()));
          break;
        case kLatin1:
        case kLatin1Short: {
          const QString& s = *static_cast<const QString*>(v.constData());
          const auto length = static_cast<std::size_t>(s.size());
          for (std::size_t c = 0; c < length; ++c)
            block_[text + c] = static_cast<unsigned char>(s[static_cast<qsizetype>(c)].unicode());
          if (k == kLatin1Short)
            Write<std::uint32_t>(p, static_cast<std::uint32_t>((text << 16) | length));
          else
            Write<std::uint64_t>(p, (static_cast<std::uint64_t>(text) << 32) | length);
          text += length;
          break;
        }
        case kBoxed:
          Write<QVariant*>(p, new QVariant(v));
          break;
        default:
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
      unsigned char* p = block_ + ValueOffset(block_, i);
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
  const unsigned char* p = block_ + ValueOffset(block_, static_cast<std::size_t>(i));
  switch (Kinds(block_)[i] & kKindMask) {
    case kTypedNull:
      return QVariant(QMetaType(Read<std::int32_t>(p)));
    case kInt:
      return QVariant(static_cast<int>(Read<std::int32_t>(p)));
    case kLongLong:
      return QVariant(static_cast<qlonglong>(Read<std::int64_t>(p)));
    case kTrue:
      return QVariant(true);
    case kFalse:
      return QVariant(false);
    case kDouble:
      return QVariant(Read<double>(p));
    case kMoney:
      return QVariant::fromValue(bol::Money::FromRaw(Read<std::int64_t>(p)));
    case kMoney32:
      return QVariant::fromValue(bol::Money::FromRaw(Read<std::int32_t>(p)));
    case kDate:
      return QVariant(QDate::fromJulianDay(Read<std::int64_t>(p)));
    case kDateTime:
      return QVariant(*std::launder(reinterpret_cast<const QDateTime*>(p)));
    case kLatin1: {
      const auto where = Read<std::uint64_t>(p);
      return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(block_) + (where >> 32),
                                          static_cast<qsizetype>(where & 0xFFFFFFFFu)));
    }
    case kLatin1Short: {
      const auto where = Read<std::uint32_t>(p);
      return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(block_) + (where >> 16),
                                          static_cast<qsizetype>(where & 0xFFFFu)));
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
