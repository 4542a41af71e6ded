/*
 * Exposes a TVTClientDataSet to Qt views as a flat table. resolved_ maps each column to a field
 * index by name. rows_ mirrors the dataset's row count and is changed only inside begin/end
 * notifications fired by the dataset's signals. data() reads single cells through RowValue and
 * shapes them per role. Every write goes through WriteValue, which edits and posts one record at a
 * time. RowOfKey answers key lookups from the lazily rebuilt hash keyToRow_, which row insertions,
 * removals, resets and changed keys invalidate through keysValid_.
 */
#include "DataSetModel.h"

#include <QDate>
#include <QDateTime>

namespace {

// Numeric types are right-aligned by ColumnAlignment.
bool IsNumeric(TFieldType type) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
      return true;
    default:
      return false;
  }
}

// Only these integer types can carry the "BOOLEAN" Origin that turns a column into a check box.
bool IsInteger(TFieldType type) {
  return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftLargeint;
}

// An exact type match: a value held as a double or a string is not money here.
bool IsMoney(const QVariant& v) {
  return v.metaType() == QMetaType::fromType<bol::Money>();
}

// Money as the screens write it by hand: "1234,5".
QString MoneyEditText(const QVariant& v) {
  return QString::fromStdString(v.value<bol::Money>().ToString()).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Lets setData tell an untouched date mask, made only of blanks and slashes, from a date the user
// began to type.
bool HasDigit(const QString& s) {
  for (QChar c : s)
    if (c.isDigit()) return true;
  return false;
}

}  // namespace

DataSetModel::DataSetModel(TVTClientDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {
  if (dataSet) {
    connect(dataSet, &TVTClientDataSet::rowsReset, this, &DataSetModel::OnRowsReset);
    connect(dataSet, &TVTClientDataSet::rowInserted, this, &DataSetModel::OnRowInserted);
    connect(dataSet, &TVTClientDataSet::rowRemoved, this, &DataSetModel::OnRowRemoved);
    connect(dataSet, &TVTClientDataSet::rowChanged, this, &DataSetModel::OnRowChanged);
    connect(dataSet, &TVTClientDataSet::fieldChanged, this, &DataSetModel::OnFieldChanged);
    connect(dataSet, &TVTClientDataSet::stateModeChanged, this, &DataSetModel::OnStateModeChanged);
    // When the dataset is deleted, the QPointer dataSet_ no longer yields it, so the reset sets
    // rows_ to 0 and resolves only the explicit columns.
    connect(dataSet, &QObject::destroyed, this, &DataSetModel::OnRowsReset);
    // A closed dataset shows no rows.
    rows_ = dataSet->Active() ? dataSet->RecordCount() : 0;
  }
  // Runs even without a dataset, so an explicit column table still produces columns, each with
  // field -1.
  ResolveColumns();
}

void DataSetModel::SetColumns(std::vector<TDataSetColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  ResolveColumns();
  endResetModel();
}

void DataSetModel::Reload() {
  OnRowsReset();
}

void DataSetModel::ResolveColumns() {
  // Columns are matched to fields by name. A named field the dataset lacks stays a column with
  // index -1, and data() returns nothing for it.
  resolved_.clear();
  if (!columns_.empty()) {
    for (const TDataSetColumn& def : columns_) {
      const TField* f = dataSet_ ? dataSet_->FindField(def.field) : nullptr;
      resolved_.push_back({def, f ? f->Index() : -1});
    }
    return;
  }
  if (!dataSet_) return;
  // Hidden fields get no column, so column numbers and field indexes can differ.
  for (int i = 0; i < dataSet_->FieldCount(); ++i) {
    const TField& f = dataSet_->Fields(i);
    if (f.Visible()) resolved_.push_back({TDataSetColumn{f.FieldName()}, i});
  }
}

// --- following the dataset ---

void DataSetModel::OnRowsReset() {
  beginResetModel();
  // A reset recomputes everything: the row count, the edited row, the key hash and the column
  // indexes, because reopening can change the fields.
  rows_ = dataSet_ && dataSet_->Active() ? dataSet_->RecordCount() : 0;
  lastEditedRow_ = -1;
  keysValid_ = false;
  ResolveColumns();
  endResetModel();
}

void DataSetModel::OnRowInserted(int row) {
  // The dataset has already inserted the row; the model's own count makes the
  // change look announced to the views.
  beginInsertRows(QModelIndex(), row, row);
  ++rows_;
  // Rows after the insertion shift down by one, so the row numbers in the key hash are stale.
  keysValid_ = false;
  endInsertRows();
}

void DataSetModel::OnRowRemoved(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  --rows_;
  // Rows after the removal shift up, so the key hash is stale.
  keysValid_ = false;
  endRemoveRows();
}

void DataSetModel::OnRowChanged(int row) {
  EmitRowChanged(row);
  // If the row's current key no longer maps to this row, for example because its key field was
  // edited from A to B, the hash is marked for a rebuild.
  if (keysValid_ && row >= 0 && row < rows_) {
    const auto it = keyToRow_.constFind(KeyOf(row));
    if (it == keyToRow_.constEnd() || it.value() != row) keysValid_ = false;
  }
}

void DataSetModel::OnFieldChanged(int field) {
  // Only edits of the current record in dsEdit are shown live. RecNo is 1-based, so record 1 is
  // row 0.
  if (!dataSet_ || dataSet_->State() != TDataSetState::dsEdit) return;
  const int row = dataSet_->RecNo() - 1;
  if (row < 0 || row >= rows_) return;
  for (int c = 0; c < static_cast<int>(resolved_.size()); ++c)
    if (resolved_[c].field == field) emit dataChanged(index(row, c), index(row, c));
}

void DataSetModel::OnStateModeChanged(TDataSetState state) {
  if (state == TDataSetState::dsEdit) {
    // The row entering edit mode is remembered so that it can be repainted when the edit ends.
    lastEditedRow_ = dataSet_ ? dataSet_->RecNo() - 1 : -1;
    return;
  }
  // Leaving edit mode: a cancel puts the old values back without a row signal.
  if (lastEditedRow_ >= 0) {
    const int row = lastEditedRow_;
    lastEditedRow_ = -1;
    EmitRowChanged(row);
  }
}

void DataSetModel::EmitRowChanged(int row) {
  // With no columns, index(row, -1) would be invalid, so nothing is emitted.
  if (row < 0 || row >= rows_ || resolved_.empty()) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// --- columns ---

TField* DataSetModel::FieldOfColumn(int column) const {
  // Returns null when the column is out of range, its field is unresolved, or the dataset now has
  // fewer fields than when the columns were resolved.
  if (!dataSet_ || column < 0 || column >= static_cast<int>(resolved_.size())) return nullptr;
  const int field = resolved_[column].field;
  if (field < 0 || field >= dataSet_->FieldCount()) return nullptr;
  return &dataSet_->Fields(field);
}

int DataSetModel::ColumnOfField(const QString& fieldName) const {
  for (int c = 0; c < static_cast<int>(resolved_.size()); ++c)
    if (resolved_[c].def.field.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

bool DataSetModel::IsBooleanColumn(int column) const {
  const TField* f = FieldOfColumn(column);
  if (!f) return false;
  // Example: an ftInteger field with Origin "boolean" becomes a check box column; an ftString
  // field with the same Origin does not.
  return f->DataType() == TFieldType::ftBoolean ||
         (IsInteger(f->DataType()) && f->Origin().compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) == 0);
}

bool DataSetModel::IsBooleanTypeColumn(int column) const {
  const TField* f = FieldOfColumn(column);
  return f && f->DataType() == TFieldType::ftBoolean;
}

bool DataSetModel::IsChecked(const TField& field, const QVariant& value) const {
  if (value.isNull()) return false;
  // For marked integer fields only exactly 1 counts as checked; a stored 2 shows unchecked.
  if (field.DataType() == TFieldType::ftBoolean) return value.toBool();
  return value.toLongLong() == 1;
}

Qt::Alignment DataSetModel::ColumnAlignment(int column) const {
  const TDataSetColumn& def = resolved_[column].def;
  // An explicit alignment keeps its horizontal part and is always centred vertically.
  if (def.alignment) return def.alignment | Qt::AlignVCenter;
  if (IsBooleanColumn(column)) return Qt::AlignCenter;
  const TField* f = FieldOfColumn(column);
  const Qt::Alignment h = f && IsNumeric(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

// --- Qt model interface ---

int DataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(resolved_.size());
}

QString DataSetModel::DisplayText(const Column& column, const QVariant& value) const {
  // A custom format receives null values too and decides how to show them.
  if (column.def.format) return column.def.format(value);
  if (value.isNull()) return QString();
  // The column number is recovered from the element's position in resolved_, so the Column passed
  // in must be an element of resolved_ itself, not a copy.
  const TField* f = FieldOfColumn(static_cast<int>(&column - resolved_.data()));
  switch (f ? f->DataType() : TFieldType::ftUnknown) {
    case TFieldType::ftDate:
      return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TFieldType::ftTimeStamp: {
      // A date kept in a timestamp column (the ERP's due and issue dates)
      // shows as a date: a time of 00:00:00 is not shown.
      const QDateTime momento = value.toDateTime();
      // A timestamp at exactly midnight shows as dd/MM/yyyy only. Any other time adds hh:mm:ss.
      if (momento.time() == QTime(0, 0)) return momento.date().toString(QStringLiteral("dd/MM/yyyy"));
      return momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case TFieldType::ftTime:
      return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TFieldType::ftBCD:
      // A BCD value not held as money is shown through toString.
      return IsMoney(value) ? QString::fromStdString(value.value<bol::Money>().FormatBR()) : value.toString();
    case TFieldType::ftFloat:
      // Shown with up to 15 significant digits and a decimal comma: 0.1 gives "0,1".
      return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case TFieldType::ftBlob:
      return QStringLiteral("(BLOB)");
    case TFieldType::ftMemo:
      return value.toString().simplified();
    default:
      return VariantAsString(value);
  }
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  // Also covers a dataset that has been deleted and a row beyond the announced count.
  if (!dataSet_ || !index.isValid() || index.row() >= rows_ || index.column() >= columnCount()) return {};
  const Column& column = resolved_[index.column()];
  const TField* f = FieldOfColumn(index.column());
  if (!f) return {};
  const bool boolean = IsBooleanColumn(index.column());
  switch (role) {
    case Qt::DisplayRole:
      // Boolean cells show only their check box.
      if (boolean) return {};
      return DisplayText(column, dataSet_->RowValue(index.row(), column.field));
    case Qt::EditRole: {
      const QVariant v = dataSet_->RowValue(index.row(), column.field);
      if (boolean) return IsChecked(*f, v);
      if (f->DataType() == TFieldType::ftDate)
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
      if (IsMoney(v)) return MoneyEditText(v);
      return v;
    }
    case Qt::CheckStateRole:
      if (!boolean) return {};
      return IsChecked(*f, dataSet_->RowValue(index.row(), column.field)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return static_cast<int>(ColumnAlignment(index.column()));
    case RawValueRole:
      return dataSet_->RowValue(index.row(), column.field);
    case SortRole: {
      const QVariant v = dataSet_->RowValue(index.row(), column.field);
      // Money sorts by its raw integer, so amounts compare exactly.
      if (IsMoney(v)) return QVariant::fromValue(static_cast<qlonglong>(v.value<bol::Money>().Raw()));
      if (boolean) return IsChecked(*f, v) ? 1 : 0;
      return v;
    }
    default:
      return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // Rows are numbered from 1 in the vertical header.
    if (role == Qt::DisplayRole && section >= 0 && section < rows_) return section + 1;
    return {};
  }
  if (section < 0 || section >= columnCount()) return {};
  const Column& column = resolved_[section];
  if (role == Qt::DisplayRole) {
    // The header text falls back from the explicit header to the field's DisplayLabel, and then to
    // the column's field name when the field is unresolved.
    if (!column.def.header.isEmpty()) return column.def.header;
    if (const TField* f = FieldOfColumn(section)) return f->DisplayLabel();
    return column.def.field;
  }
  if (role == Qt::TextAlignmentRole) return static_cast<int>(ColumnAlignment(section));
  return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  const TField* f = FieldOfColumn(index.column());
  // Unresolved or read-only columns stay selectable but cannot be edited or checked.
  if (!f || f->ReadOnly()) return flags;
  if (IsBooleanColumn(index.column())) return flags | Qt::ItemIsUserCheckable;
  // BLOB fields are never editable in the grid.
  if (f->DataType() != TFieldType::ftBlob) flags |= Qt::ItemIsEditable;
  return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!dataSet_ || !index.isValid() || index.row() >= rows_) return false;
  const TField* f = FieldOfColumn(index.column());
  if (!f) return false;
  const int field = resolved_[index.column()].field;
  if (role == Qt::CheckStateRole) {
    if (!IsBooleanColumn(index.column())) return false;
    // Qt::Checked compares as 2; a partially checked state counts as unchecked.
    const bool checked = value.toInt() == Qt::Checked;
    // A Boolean field receives true or false; a marked integer field receives 1 or 0.
    const QVariant v = f->DataType() == TFieldType::ftBoolean ? QVariant(checked) : QVariant(checked ? 1 : 0);
    return WriteValue(index.row(), field, v);
  }
  if (role != Qt::EditRole) return false;
  QVariant v = value;
  const bool isText = f->DataType() == TFieldType::ftString || f->DataType() == TFieldType::ftFixedChar ||
                      f->DataType() == TFieldType::ftMemo;
  // Editor text for a non-text field is passed to the field to convert, except that blank text
  // becomes NULL.
  if (v.typeId() == QMetaType::QString && !isText) {
    // An empty editor, or the untouched date mask, clears the value.
    const QString text = v.toString().trimmed();
    // "  /  /    " has no digit and becomes NULL. "05/  /    " has one and is handed to the field,
    // which may refuse it.
    if (text.isEmpty() || (f->DataType() == TFieldType::ftDate && !HasDigit(text))) v = QVariant();
  }
  return WriteValue(index.row(), field, v);
}

bool DataSetModel::Toggle(int row, int column) {
  if (!dataSet_ || !dataSet_->Active() || dataSet_->RecordCount() == 0) return false;
  if (row < 0 || row >= rows_ || !IsBooleanColumn(column)) return false;
  const TField* f = FieldOfColumn(column);
  const int field = resolved_[column].field;
  const QVariant v = dataSet_->RowValue(row, field);
  QVariant toggled;
  if (f->DataType() == TFieldType::ftBoolean)
    toggled = !IsChecked(*f, v);
  else
    // 0 (and NULL, shown unchecked) becomes 1; 1, 2 and any other value 0.
    toggled = (v.isNull() || v.toLongLong() == 0) ? 1 : 0;
  return WriteValue(row, field, toggled);
}

bool DataSetModel::WriteValue(int row, int field, const QVariant& value) {
  // Callers have already checked dataSet_.
  TVTClientDataSet& ds = *dataSet_;
  // A record being inserted is not among the rows yet; posting it here would
  // move the row the caller meant.
  if (ds.State() == TDataSetState::dsInsert) return false;
  try {
    // RecNo is 1-based; the cursor moves only when it is not already on the row.
    if (ds.RecNo() != row + 1) ds.SetRecNo(row + 1);
    ds.Edit();
    // The field converts the value. A refusal throws EDatabaseError, which is caught below.
    ds.Fields(field).SetValue(value);
    ds.Post();
    return true;
  } catch (const EDatabaseError& e) {
    // Cancelling restores the old values. Leaving edit mode also lets OnStateModeChanged repaint
    // the row.
    ds.Cancel();
    emit errorOccurred(e.Message());
    return false;
  }
}

// --- rows by key ---

QString DataSetModel::KeyText(const QVariantList& values) {
  // Each value is prefixed by a \x1f separator, so ("ab","c") and ("a","bc") give different keys.
  // Money is written by its raw integer and dates in ISO form, so the text does not depend on
  // display formatting.
  QString key;
  for (const QVariant& v : values) {
    if (v.isNull())
      key += QStringLiteral("\x1fN");
    else if (IsMoney(v))
      key += QStringLiteral("\x1fM") + QString::number(v.value<bol::Money>().Raw());
    else if (v.typeId() == QMetaType::QDate)
      key += QStringLiteral("\x1f") + v.toDate().toString(Qt::ISODate);
    else
      key += QStringLiteral("\x1f") + v.toString();
  }
  return key;
}

QString DataSetModel::KeyOf(int row) const {
  QVariantList values;
  for (const QString& name : dataSet_->KeyFields()) {
    const TField* f = dataSet_->FindField(name);
    // A key field the dataset lacks counts as NULL.
    values << (f ? dataSet_->RowValue(row, f->Index()) : QVariant());
  }
  return KeyText(values);
}

int DataSetModel::RowOfKey(const QVariantList& keys) const {
  // The number of key values must equal the number of key fields, or there is no match.
  if (!dataSet_ || dataSet_->KeyFields().isEmpty() || keys.size() != dataSet_->KeyFields().size()) return -1;
  const QString key = KeyText(keys);
  // Two passes at most: a stale hit forces one rebuild and a second lookup.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!keysValid_) {
      keyToRow_.clear();
      keyToRow_.reserve(rows_);
      // Backwards, so that the first of equal keys wins.
      for (int r = rows_ - 1; r >= 0; --r) keyToRow_.insert(KeyOf(r), r);
      keysValid_ = true;
    }
    const auto it = keyToRow_.constFind(key);
    if (it == keyToRow_.constEnd()) return -1;
    // A row whose key changed since the hash was built is found stale here.
    if (it.value() < rows_ && KeyOf(it.value()) == key) return it.value();
    keysValid_ = false;
  }
  return -1;
}

// The moc output is compiled here rather than in the target's combined moc
// file: that file also includes report/ReportDataSet.h, which declares the
// bol::Money metatype a second time next to data/FbValues.h.
#include "moc_DataSetModel.cpp"
