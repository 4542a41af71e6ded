#pragma once
// The data a report reads: named datasets made of rows of named values.
//
// The engine only reads through TReportDataSet, so that the data layer's
// client datasets (through their table model), in-memory lists such as the
// boleto titles of the printing bridge, and test fixtures can all feed it.
// Field names are matched without regard to letter case, as the ERP's
// datasets do. Values are QVariant; money travels exactly as bol::Money
// (registered below), a decimal text, or an integer.
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "boleto/BolMoney.h"

// Declared once per translation unit, whichever of the data layer and the
// report engine is included first.
#ifndef COBRANCA_MONEY_METATYPE
#define COBRANCA_MONEY_METATYPE
Q_DECLARE_METATYPE(bol::Money)
#endif

class QAbstractItemModel;

namespace report {

class TReportDataSet {
 public:
  virtual ~TReportDataSet() = default;
  virtual int RowCount() const = 0;
  virtual QStringList FieldNames() const = 0;
  // The value of a field in a row; an invalid QVariant for an unknown field
  // or a row out of range (callers check the field with FieldIndex first).
  virtual QVariant Value(int row, int field) const = 0;
  // Index of a field, ignoring letter case; -1 when the dataset has none.
  int FieldIndex(const QString& name) const;
};

// Rows held in memory, in the order they were added.
class TReportMemoryDataSet : public TReportDataSet {
 public:
  explicit TReportMemoryDataSet(QStringList fields = {});
  void SetFields(QStringList fields);
  // Values in the order of the fields; missing trailing values are null.
  void AddRow(QVariantList values);
  // Values by field name (letter case ignored); unknown names are refused
  // with std::invalid_argument so that a misspelt field shows at once.
  void AddRow(const QVariantMap& values);
  void Clear() { rows_.clear(); }

  int RowCount() const override { return static_cast<int>(rows_.size()); }
  QStringList FieldNames() const override { return fields_; }
  QVariant Value(int row, int field) const override;

 private:
  QStringList fields_;
  std::vector<QVariantList> rows_;
};

// Adapter over a table model (the data layer presents its client datasets
// through one): the field names are the model's horizontal header texts
// (Qt::DisplayRole) unless given, the values its Qt::EditRole data of column
// 0..n. The model must outlive the adapter.
class TReportModelDataSet : public TReportDataSet {
 public:
  explicit TReportModelDataSet(const QAbstractItemModel* model, QStringList fields = {});
  int RowCount() const override;
  QStringList FieldNames() const override;
  QVariant Value(int row, int field) const override;

 private:
  const QAbstractItemModel* model_;
  QStringList fields_;
};

// A view of another dataset sorted by a list of fields (the report's field
// order, "Ordem"): ascending, stable, nulls first. The source is left as it
// is, so the screen's own order never needs restoring. Unknown field names
// are ignored. The source must outlive the view and not change under it.
class TReportSortedView : public TReportDataSet {
 public:
  TReportSortedView(const TReportDataSet* source, const QStringList& sortFields);
  int RowCount() const override { return static_cast<int>(order_.size()); }
  QStringList FieldNames() const override { return source_->FieldNames(); }
  QVariant Value(int row, int field) const override;

 private:
  const TReportDataSet* source_;
  std::vector<int> order_;
};

// Orders two values of one field: numbers, money, dates and texts.
int CompareValues(const QVariant& a, const QVariant& b);

}  // namespace report
