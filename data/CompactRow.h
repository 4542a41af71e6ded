#pragma once
// TCompactRow: the values of one row of a client dataset (TVTClientDataSet),
// packed into one block of memory, and whether each field was given a value
// while the row was inserted.
//
// A list of QVariants takes 32 bytes a field and one more allocation for
// every text, so that a dataset of 100,000 rows of 46 fields (the return
// screen's occurrences) took more than 2 KB a row. Here a field takes one
// byte of kind and at most eight of value (none for a null, four for an int
// or a short text's place); a text of Latin-1 characters (all that
// Windows-1252 data holds but a few signs) takes one byte a character in the
// same block. Values of other types (texts with other characters, byte
// arrays, times) are kept as QVariants of their own.
//
// What goes in comes out: value(i) gives back a QVariant of the same type,
// value and null state as the one stored (a typed null stays a typed null, a
// null text a null text). Reading a text makes a QString each time; the rows
// are read far less often than they are held.
//
// The row owns its block; copies copy it. Not thread-safe (as the dataset).
#include <QBitArray>
#include <QVariant>
#include <QVariantList>

class TCompactRow {
 public:
  TCompactRow() = default;
  // The values in field order, and the fields given a value (bit i; missing
  // bits count as not given).
  explicit TCompactRow(const QVariantList& values, const QBitArray& assigned = QBitArray());
  TCompactRow(const TCompactRow& other);
  TCompactRow& operator=(const TCompactRow& other);
  TCompactRow(TCompactRow&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  TCompactRow& operator=(TCompactRow&& other) noexcept;
  ~TCompactRow();

  // The number of values; 0 for a row without values.
  int size() const;
  bool isEmpty() const { return size() == 0; }
  // The value of field `i`; an invalid QVariant outside 0..size()-1.
  QVariant value(int i) const;
  QVariantList ToList() const;
  bool Assigned(int i) const;
  QBitArray AssignedBits() const;

 private:
  void Free() noexcept;

  unsigned char* block_ = nullptr;
};
