// TCompactRow: every kind of value a client dataset holds comes back with its
// type, value and null state, and the fields given a value come back with it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "data/CompactRow.h"
#include "data/FbValues.h"

namespace {

// One case of the round-trip test: the label printed beside a failed expectation, and the value
// put into the row.
struct Caso {
  const char* nome;
  QVariant valor;
};

// The cases reach the edges of each kind: an untyped null against typed nulls, a null text against
// an empty one, text inside and beyond Latin-1, the lowest int, 9007199254740993 (2^53 + 1, which
// a double cannot hold exactly), money inside, at the low end of and just past 32 bits, invalid
// dates, local against UTC date-times, bytes holding a NUL and 0xFF, and an unsigned int above
// INT_MAX.
std::vector<Caso> Casos() {
  return {
      {"no value", QVariant()},
      {"typed null integer (a NULL column)", QVariant(QMetaType(QMetaType::Int))},
      {"typed null text", QVariant(QMetaType(QMetaType::QString))},
      {"typed null money", QVariant(QMetaType::fromType<bol::Money>())},
      {"null text", QVariant(QString())},
      {"empty text", QVariant(QStringLiteral(""))},
      {"ASCII text", QVariant(QStringLiteral("00000012345"))},
      {"Latin-1 text", QVariant(QStringLiteral("Comércio Ação & Cia Ltda µ ÿ"))},
      {"text beyond Latin-1", QVariant(QStringLiteral("R$ 5 € ✓"))},
      {"int", QVariant(-2147483647 - 1)},
      {"qlonglong", QVariant(static_cast<qlonglong>(9007199254740993LL))},
      {"bool true", QVariant(true)},
      {"bool false", QVariant(false)},
      {"double", QVariant(-0.1)},
      {"money", QVariant::fromValue(bol::Money::FromRaw(-1234567891234LL))},
      {"money in 32 bits", QVariant::fromValue(bol::Money::FromRaw(1500000))},
      {"money at the low end of 32 bits", QVariant::fromValue(bol::Money::FromRaw(-2147483647LL - 1))},
      {"money just past 32 bits", QVariant::fromValue(bol::Money::FromRaw(2147483648LL))},
      {"date", QVariant(QDate(2025, 3, 17))},
      {"invalid date", QVariant(QDate())},
      {"local midnight", QVariant(QDateTime(QDate(2025, 3, 17), QTime(0, 0)))},
      {"UTC date-time", QVariant(QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59, 999), Qt::UTC))},
      {"invalid date-time", QVariant(QDateTime())},
      {"time", QVariant(QTime(10, 20, 30))},
      {"bytes", QVariant(QByteArray("\x00\xFF", 2))},
      {"unsigned int", QVariant(4000000000u)},
  };
}

TEST(CompactRow, EveryValueComesBackAsItWent) {
  const std::vector<Caso> casos = Casos();
  QVariantList valores;
  for (const Caso& c : casos) valores << c.valor;
  // The whole list goes in at once, so every value shares one row's storage with its neighbours.
  const TCompactRow linha(valores);
  ASSERT_EQ(linha.size(), valores.size());
  for (int i = 0; i < valores.size(); ++i) {
    const QVariant lido = linha.value(i);
    const QVariant& esperado = valores[i];
    const char* nome = casos[static_cast<std::size_t>(i)].nome;
    // Validity, type and null state are checked one by one, because QVariant equality can hold
    // across types (Qt compares numbers by value), so == alone would not prove the type came back.
    EXPECT_EQ(lido.isValid(), esperado.isValid()) << nome;
    EXPECT_EQ(lido.metaType(), esperado.metaType()) << nome;
    EXPECT_EQ(lido.isNull(), esperado.isNull()) << nome;
    // The read value is printed as text, so a failure shows what came back and not only the case's
    // label.
    EXPECT_TRUE(lido == esperado) << nome << ": " << lido.toString().toStdString();
    // A null QString and an empty one compare equal, so whether the text is null is checked on its
    // own.
    if (esperado.typeId() == QMetaType::QString) {
      EXPECT_EQ(lido.toString().isNull(), esperado.toString().isNull()) << nome;
    }
    // QDateTime equality compares instants, so a UTC value read back as local time of the same
    // moment would pass ==. The time spec is checked separately.
    if (esperado.typeId() == QMetaType::QDateTime) {
      EXPECT_EQ(lido.toDateTime().timeSpec(), esperado.toDateTime().timeSpec()) << nome;
    }
  }
  // ToList must give the same list that reading each index gives.
  EXPECT_EQ(linha.ToList(), valores);
  // An index below 0 or at size() yields an invalid QVariant instead of failing.
  EXPECT_FALSE(linha.value(-1).isValid());
  EXPECT_FALSE(linha.value(static_cast<int>(valores.size())).isValid());
}

// Rows of many fields whose values take different room (a date-time after
// an odd number of bytes, texts, nulls) and whose texts pass 64 KiB: every
// value is found where it went.
TEST(CompactRow, LongRowsAndRowsOfManyFields) {
  // Once with 3-letter texts and once with 2000-letter texts. Case 0 falls on 43 of the 300
  // indices (0, 7, …, 294), so the long run holds 43 × 2000 = 86000 characters of text, past 64
  // KiB.
  for (const int letras : {3, 2000}) {
    QVariantList valores;
    // Seven kinds in turn over 300 fields, so each kind sits after every other kind at many
    // offsets.
    for (int i = 0; i < 300; ++i) {
      switch (i % 7) {
        case 0: valores << QString(letras, QLatin1Char('a' + i % 26)); break;
        // i is odd or even by turns across the cycles of seven, so both true and false appear.
        case 1: valores << (i % 2 == 0); break;
        case 2: valores << QDateTime(QDate(2025, 1, 1 + i % 28), QTime(i % 24, 0), Qt::UTC); break;
        case 3: valores << i; break;
        case 4: valores << QVariant(QMetaType(QMetaType::QString)); break;
        // Every raw value here is past 32 bits: the smallest is 5 × 10^9, at i = 5.
        case 5: valores << QVariant::fromValue(bol::Money::FromRaw(i * 1000000000LL)); break;
        default: valores << QDate(2024, 1 + i % 12, 1); break;
      }
    }
    const TCompactRow linha(valores);
    EXPECT_EQ(linha.ToList(), valores) << letras << " letters a text";
    // 297 = 7 × 42 + 3 is an int field, placed after all the long texts.
    EXPECT_EQ(linha.value(297), valores[297]) << letras << " letters a text";
    // A copied row must decode to the same values.
    EXPECT_EQ(TCompactRow(linha).ToList(), valores) << letras << " letters a text";
  }
}

TEST(CompactRow, FieldsGivenAValueCopiesAndMoves) {
  const QVariantList valores{QStringLiteral("a"), QVariant(), QDateTime(QDate(2025, 1, 2), QTime(3, 4)),
                             QVariant(QByteArray("x")), 7};
  QBitArray dados(3);  // fewer bits than values: the others were not given
  dados.setBit(0);
  dados.setBit(2);
  // The bit array marks which fields were given a value; it may be shorter than the value list.
  TCompactRow linha(valores, dados);
  EXPECT_TRUE(linha.Assigned(0));
  EXPECT_FALSE(linha.Assigned(1));
  EXPECT_TRUE(linha.Assigned(2));
  // Index 4 holds a value but lies past the 3-bit array, so it counts as not given.
  EXPECT_FALSE(linha.Assigned(4));
  // Index 5 lies past both the values and the bits and is answered false.
  EXPECT_FALSE(linha.Assigned(5));

  // A copy must keep the assigned bits as well as the values.
  TCompactRow copia(linha);
  EXPECT_EQ(copia.ToList(), valores);
  EXPECT_EQ(copia.AssignedBits(), linha.AssignedBits());
  TCompactRow movida(std::move(linha));
  EXPECT_EQ(movida.ToList(), valores);
  EXPECT_EQ(linha.size(), 0);  // NOLINT(bugprone-use-after-move): a moved-from row is empty
  // Copy-assignment onto a row that already holds data, then move-assignment of an empty row.
  copia = movida;
  movida = TCompactRow();
  EXPECT_EQ(copia.ToList(), valores);
  EXPECT_TRUE(movida.isEmpty());
  // An empty list gives an empty row.
  EXPECT_TRUE(TCompactRow(QVariantList()).isEmpty());
}

}  // namespace
