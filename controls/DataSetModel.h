#pragma once
// DataSetModel: the one table model of the application, presenting any
// TVTClientDataSet to Qt's views (TVTDBGrid, search dialogs).
//
// Rows are the dataset's rows in its order and are served on demand: data()
// reads one value of one row (TVTClientDataSet::RowValue), so a view of
// 100,000 rows touches only the rows it shows. The model follows the dataset
// through its signals (open, close, insert, delete, post, cancel, field edits)
// and keeps its own row count, so views see every change announced before and
// after it as Qt requires.
//
// Columns come from a small table (field, header, alignment, format); without
// one, every visible field is a column. A Boolean column is a field of the
// Boolean data type or an integer field whose Origin is "BOOLEAN" (0 and 1):
// its cells carry Qt::CheckStateRole and no text.
//
// Writing (setData, Toggle) goes to the record, edits, sets the value and
// posts at once, into the dataset's change log; a refused value (conversion,
// read-only field, a BeforePost hook) cancels the edit and is reported by
// errorOccurred() with the data layer's message. Sorting and filtering belong
// to a QSortFilterProxyModel over this model (SortRole gives comparable
// values). UI thread only.
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>
#include <vector>

#include "data/VTClientDataset.h"

// One column of a DataSetModel.
struct TDataSetColumn {
  QString field;                // the dataset field shown
  QString header = {};          // empty: the field's DisplayLabel
  Qt::Alignment alignment = {};  // empty: right for numbers, centred for check boxes, left otherwise
  // Display text of a value; empty: by the field's type (dates dd/mm/yyyy,
  // money with two decimals in the Brazilian form, other numbers as they are).
  std::function<QString(const QVariant&)> format = {};
};

class DataSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    RawValueRole = Qt::UserRole + 1,  // the value as the dataset holds it
    SortRole,                         // a value QVariant can compare (money as ten-thousandths)
  };

  // The dataset must outlive the model or be destroyed with it (the model
  // then shows no rows).
  explicit DataSetModel(TVTClientDataSet* dataSet, QObject* parent = nullptr);

  TVTClientDataSet* DataSet() const { return dataSet_; }

  // Replaces the column table; empty: every visible field.
  void SetColumns(std::vector<TDataSetColumn> columns);
  const std::vector<TDataSetColumn>& Columns() const { return columns_; }
  // Rebuilds rows and columns from the dataset (after a screen changed
  // fields' Visible, DisplayLabel or Origin).
  void Reload();

  // The field of a column; nullptr when the dataset has no such field (it is
  // closed, or the column names an unknown field).
  TField* FieldOfColumn(int column) const;
  // The column showing `fieldName` (ignoring case); -1 when none.
  int ColumnOfField(const QString& fieldName) const;
  // A field of the Boolean data type, or an integer field marked "BOOLEAN".
  bool IsBooleanColumn(int column) const;
  // Only a field of the Boolean data type.
  bool IsBooleanTypeColumn(int column) const;

  // Toggles the check box of a Boolean column in `row` and posts: a Boolean
  // field becomes its negation; a marked field becomes 1 when it holds 0 and
  // 0 otherwise (2 and NULL too). Nothing happens, returning false, when the
  // dataset is closed or empty, or the column is not a Boolean column.
  bool Toggle(int row, int column);

  // The row whose key fields (the dataset's KeyFields) hold `keys`, in their
  // order; -1 when none. A hash of key to row, rebuilt on first use after rows
  // were inserted, removed or reset, or a key changed.
  int RowOfKey(const QVariantList& keys) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // EditRole: the value (text is converted by the field's type; the empty
  // date mask "  /  /    " is NULL). CheckStateRole on a Boolean column: sets
  // it checked (1, true) or not (0, false).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // A write the dataset refused; the message is the data layer's.
  void errorOccurred(const QString& message);

 private:
  struct Column {
    TDataSetColumn def;
    int field = -1;  // index of the field in the dataset; -1 when absent
  };

  void ResolveColumns();
  void OnRowsReset();
  void OnRowInserted(int row);
  void OnRowRemoved(int row);
  void OnRowChanged(int row);
  void OnFieldChanged(int field);
  void OnStateModeChanged(TDataSetState state);
  void EmitRowChanged(int row);
  // Goes to `row`, edits, sets and posts; reports a refusal.
  bool WriteValue(int row, int field, const QVariant& value);
  bool IsChecked(const TField& field, const QVariant& value) const;
  Qt::Alignment ColumnAlignment(int column) const;
  QString DisplayText(const Column& column, const QVariant& value) const;
  QString KeyOf(int row) const;
  static QString KeyText(const QVariantList& values);

  QPointer<TVTClientDataSet> dataSet_;
  std::vector<TDataSetColumn> columns_;
  std::vector<Column> resolved_;
  int rows_ = 0;
  int lastEditedRow_ = -1;
  mutable QHash<QString, int> keyToRow_;
  mutable bool keysValid_ = false;
};
