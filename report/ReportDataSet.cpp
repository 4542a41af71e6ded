/*
 * Provides the row sources that reports read: an in-memory table, a view over a Qt item model, and
 * a sorted view over either. All three answer by row and field index, and FieldIndex turns a name
 * into that index. A position out of range gives an empty QVariant. The sorted view uses
 * CompareValues to fix, once at construction, a permutation of the source's rows, which Value then
 * reads through.
 */
#include "report/ReportDataSet.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <stdexcept>

namespace report {

int TReportDataSet::FieldIndex(const QString& name) const {
  const QStringList fields = FieldNames();
  // Case is folded one character to one character, so names of other
  // lengths never match: the length is looked at before the characters.
  for (int i = 0; i < fields.size(); ++i) {
    if (fields[i].size() == name.size() && fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TReportMemoryDataSet::TReportMemoryDataSet(QStringList fields) : fields_(std::move(fields)) {}

void TReportMemoryDataSet::SetFields(QStringList fields) {
  fields_ = std::move(fields);
  // The rows are dropped because their values are positioned by the old field list.
  rows_.clear();
}

void TReportMemoryDataSet::AddRow(QVariantList values) {
  while (values.size() < fields_.size()) values.append(QVariant());
  rows_.push_back(std::move(values));
}

void TReportMemoryDataSet::AddRow(const QVariantMap& values) {
  QVariantList row;
  for (int i = 0; i < fields_.size(); ++i) row.append(QVariant());
  for (auto it = values.begin(); it != values.end(); ++it) {
    const int index = FieldIndex(it.key());
    // An unknown name aborts the whole row, which is then not added. Keys that differ only in case
    // hit the same field, and the later one in the map's order wins.
    if (index < 0) throw std::invalid_argument("campo desconhecido: " + it.key().toStdString());
    row[index] = it.value();
  }
  rows_.push_back(std::move(row));
}

QVariant TReportMemoryDataSet::Value(int row, int field) const {
  if (row < 0 || row >= RowCount() || field < 0) return {};
  const QVariantList& values = rows_[static_cast<size_t>(row)];
  return field < values.size() ? values[field] : QVariant();
}

TReportModelDataSet::TReportModelDataSet(const QAbstractItemModel* model, QStringList fields)
    : model_(model), fields_(std::move(fields)) {}

int TReportModelDataSet::RowCount() const { return model_ ? model_->rowCount() : 0; }

QStringList TReportModelDataSet::FieldNames() const {
  // Names given at construction take precedence over the model's headers; either way, a field's
  // index is its column.
  if (!fields_.isEmpty() || !model_) return fields_;
  QStringList names;
  for (int c = 0; c < model_->columnCount(); ++c) {
    names.append(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  return names;
}

QVariant TReportModelDataSet::Value(int row, int field) const {
  if (!model_ || row < 0 || row >= model_->rowCount() || field < 0 || field >= model_->columnCount()) {
    return {};
  }
  // EditRole gives the model's underlying value rather than its display text.
  return model_->data(model_->index(row, field), Qt::EditRole);
}

namespace {

bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

template <typename T>
int Cmp(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

int CompareValues(const QVariant& a, const QVariant& b) {
  const bool aNull = a.isNull() || !a.isValid();
  const bool bNull = b.isNull() || !b.isValid();
  // Nulls and invalid values sort first: a null against a value gives Cmp(false, true) = -1, and
  // two nulls tie.
  if (aNull || bNull) return Cmp(!aNull, !bNull);
  const int moneyId = qMetaTypeId<bol::Money>();
  if (a.typeId() == moneyId && b.typeId() == moneyId) return Cmp(a.value<bol::Money>(), b.value<bol::Money>());
  // Mixed numeric types compare as doubles, so int 3 against 2.5 gives 1. Money against a plain
  // number does not match here and falls through to the text comparison.
  if (IsNumber(a) && IsNumber(b)) return Cmp(a.toDouble(), b.toDouble());
  if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) return Cmp(a.toDate(), b.toDate());
  if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
    return Cmp(a.toDateTime(), b.toDateTime());
  }
  // Any other pairing, such as a date against a string, compares the texts case-insensitively, and
  // Cmp reduces the result to -1, 0 or 1.
  return Cmp(a.toString().compare(b.toString(), Qt::CaseInsensitive), 0);
}

TReportSortedView::TReportSortedView(const TReportDataSet* source, const QStringList& sortFields)
    : source_(source) {
  const int rows = source_->RowCount();
  order_.resize(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) order_[static_cast<size_t>(i)] = i;
  std::vector<int> keys;
  for (const QString& f : sortFields) {
    const int index = source_->FieldIndex(f.trimmed());
    // Unknown sort names are skipped; with none left, the view keeps the source order.
    if (index >= 0) keys.push_back(index);
  }
  if (keys.empty()) return;
  // stable_sort keeps the source order among rows that are equal on every key.
  std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
    for (int k : keys) {
      const int c = CompareValues(source_->Value(x, k), source_->Value(y, k));
      if (c != 0) return c < 0;
    }
    return false;
  });
}

QVariant TReportSortedView::Value(int row, int field) const {
  if (row < 0 || row >= RowCount()) return {};
  // Each call reads through source_, which must outlive the view.
  return source_->Value(order_[static_cast<size_t>(row)], field);
}

}  // namespace report
