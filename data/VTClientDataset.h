#pragma once
// TVTClientDataSet: the in-memory dataset that screens and data modules use
// for everything they browse or edit.
//
// It carries its own source, an internal TVTSQLQuery: its SQL, criteria and
// string parameters are the query's. Open reads every row into memory as typed
// values (see FbValues.h); edits, inserts and deletes go to a change log;
// ApplyUpdates turns the log into bound statements on the update table inside
// one transaction that commits at the end and rolls back on the first failure,
// which then reaches the caller as EDatabaseError with the database's message
// (the log is kept, so the user can correct and apply again).
//
// Applied updates find a row by its key fields (KeyFields, matched ignoring
// case) and write only the other fields that changed, so a column another
// workstation changed meanwhile is left alone. They are optimistic: an update
// also requires that the columns it changes still hold the values read
// ("WHERE key = :k AND col = :old", NULL-safe, exact for money and blobs), and
// a delete that every column still does. A row that changed or went meanwhile
// is thus written by nobody: the whole apply is refused with
// ERegistroAlterado, and ApplyUpdates reads the rows again (Refresh). Inserts
// write the fields that were given a value. Only fields that are columns of
// the update table are written (the table of the key fields; joined and
// computed columns are read only).
//
// Calling order of every screen: switch criteria by name, set string-parameter
// values, PrepareSQL, Open; edit; ApplyUpdates. UI thread only.
#include <QBitArray>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "CompactRow.h"
#include "DataError.h"
#include "FbValues.h"
#include "VTSQLQuery.h"

class TVTClientDataSet;

// An applied update or delete found its row changed (or gone) since it was
// read: another workstation saved it meanwhile. Nothing of the apply was
// written; the message tells the user so, in Portuguese.
class ERegistroAlterado : public EDatabaseError {
 public:
  ERegistroAlterado();
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = int;

// A field of the dataset: its description, and the value of the current
// record (the edit buffer while editing or inserting). Field objects live as
// long as the dataset; re-opening the same SQL keeps them (and what the screen
// set on them: Origin, DisplayLabel, Visible, ReadOnly).
class TField {
 public:
  const QString& FieldName() const { return info_.name; }
  TFieldType DataType() const { return info_.type; }
  int Size() const { return info_.size; }
  int Scale() const { return info_.scale; }
  int Index() const { return index_; }
  // The table the column comes from; empty for an expression.
  const QString& TableName() const { return info_.table; }
  bool Required() const { return info_.required; }
  const TColumnInfo& Info() const { return info_; }

  // Free text for the screens; "BOOLEAN" marks 0/1 integers shown as check boxes.
  const QString& Origin() const { return origin_; }
  void SetOrigin(const QString& origin) { origin_ = origin; }
  QString DisplayLabel() const { return displayLabel_.isEmpty() ? info_.name : displayLabel_; }
  void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  TProviderFlags ProviderFlags() const { return flags_; }
  void SetProviderFlags(TProviderFlags flags) { flags_ = flags; }

  // Value of the current record; an invalid QVariant is NULL.
  QVariant Value() const;
  // The value as read from the database (or last applied).
  QVariant OldValue() const;
  bool IsNull() const { return Value().isNull(); }
  QString AsString() const { return VariantAsString(Value()); }
  int AsInteger() const { return static_cast<int>(VariantAsLargeInt(Value(), info_.name)); }
  qint64 AsLargeInt() const { return VariantAsLargeInt(Value(), info_.name); }
  double AsFloat() const { return VariantAsFloat(Value(), info_.name); }
  bol::Money AsMoney() const { return VariantAsMoney(Value(), info_.name); }
  QDate AsDate() const { return VariantAsDate(Value(), info_.name); }
  QDateTime AsDateTime() const { return VariantAsDateTime(Value(), info_.name); }
  QByteArray AsBytes() const { return Value().toByteArray(); }
  bool AsBoolean() const { return VariantAsBoolean(Value(), info_.name); }

  // Setters need the dataset in edit or insert state; the value is converted
  // to the field's type (EDatabaseError when it does not convert).
  void SetValue(const QVariant& value);
  void SetAsString(const QString& v) { SetValue(v); }
  void SetAsInteger(qint64 v) { SetValue(QVariant(static_cast<qlonglong>(v))); }
  void SetAsFloat(double v) { SetValue(v); }
  void SetAsMoney(bol::Money v) { SetValue(QVariant::fromValue(v)); }
  void SetAsDate(const QDate& v) { SetValue(v); }
  void SetAsDateTime(const QDateTime& v) { SetValue(v); }
  void SetAsBoolean(bool v) { SetValue(v); }
  void Clear() { SetValue(QVariant()); }

 private:
  friend class TVTClientDataSet;
  TField(TVTClientDataSet* owner, int index, TColumnInfo info)
      : owner_(owner), index_(index), info_(std::move(info)) {}

  TVTClientDataSet* owner_;
  int index_;
  TColumnInfo info_;
  QString origin_;
  QString displayLabel_;
  bool visible_ = true;
  bool readOnly_ = false;
  TProviderFlags flags_ = pfInUpdate | pfInWhere;
};

// One pending change of the log, for callers that record what is applied (the
// audit log): old values are those read from the database, new values those
// to be written (empty for a delete; old values empty for an insert).
struct TRowChange {
  TUpdateStatus status;
  QVariantList oldValues;
  QVariantList newValues;
};

class TVTClientDataSet : public QObject {
  Q_OBJECT

 public:
  explicit TVTClientDataSet(QObject* owner = nullptr);
  ~TVTClientDataSet() override;

  // --- source ---
  QSqlDatabase SQLConnection() const { return query_.SQLConnection(); }
  void SetSQLConnection(QSqlDatabase db) { query_.SetSQLConnection(std::move(db)); }
  const QStringList& SQL() const { return query_.SQL(); }
  // Clears every string-parameter value (also for the same text).
  void SetSQL(const QStringList& lines) { query_.SetSQL(lines); }
  void SetSQL(const QString& text) { query_.SetSQL(text); }
  TCriteria& Criteria() { return query_.Criteria(); }
  void SetCriteria(const TCriteria& criteria);
  TCriterionItem* Criterion(const QString& name) const { return query_.Criterion(name); }
  void SetCriterion(const QString& name, const TCriterionItem& item);
  TStringParams& StringParams() { return query_.StringParams(); }
  void SetStringParam(const QString& name, const QString& value) { query_.SetStringParam(name, value); }
  void SetStringParamKind(const QString& name, TStringParamKind kind) {
    query_.SetStringParamKind(name, kind);
  }
  TParam& ParamByName(const QString& name) { return query_.ParamByName(name); }
  TVTSQLQuery& InternalQuery() { return query_; }

  // "internal" (the default) reads through the internal query and needs a
  // connection; any other name leaves the dataset to CreateDataSet.
  const QString& ProviderName() const { return providerName_; }
  void SetProviderName(const QString& name) { providerName_ = name; }

  const QStringList& KeyFields() const { return keyFields_; }
  void SetKeyFields(const QStringList& names);
  // The table applied updates write to: the table of the key fields unless
  // set here.
  QString UpdateTableName() const;
  void SetUpdateTableName(const QString& table) { updateTable_ = table; }

  void PrepareSQL() { query_.prepareSQL(); }
  QString preparedSQL() const { return query_.preparedSQL(); }
  void Loaded() { query_.fetchStringParams(); }

  // Copies SQL lines, criteria (and the kinds of the text placeholders) and
  // connection of `source`, then prepares. String-parameter values stay empty.
  void Assign(const TVTClientDataSet& source);

  // --- open and close ---
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  // Close, then Open: runs the same prepared SQL again.
  void Reset();
  // Reads the rows again (Reset), dropping a pending edit and the change
  // log, and goes back to the current record by its key (by its position
  // when it has none or is gone).
  void Refresh();
  // In-memory dataset: creates the fields added by AddFieldDef and opens empty.
  void AddFieldDef(const QString& name, TFieldType type, int size = 0, int scale = 0);
  void CreateDataSet();

  TDataSetState State() const { return state_; }

  // --- navigation ---
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty() && state_ != TDataSetState::dsInsert; }
  // 1-based position of the current record; 0 when there is none.
  int RecNo() const { return cur_ + 1; }
  void SetRecNo(int recNo);
  // For views that show many rows at once: the value of field `field` in the
  // row at 0-based `row`, read without moving the current record (the edit
  // buffer for the current record while it is edited). An invalid QVariant
  // when the dataset is closed or either index is out of range. Constant time.
  QVariant RowValue(int row, int field) const;

  // --- order ---
  // The sort order: field names separated by ';', ascending (nulls first,
  // texts ignoring letter case; rows equal in every listed field stay in read
  // order). Setting it posts a pending edit, sorts the rows at once and keeps
  // the current record current; Open and CancelUpdates sort by it again. An
  // empty order gives back the read order (rows inserted since come last), so
  // setting the old value back restores the old order. Rows posted later keep
  // their place until the order is set again. A name the dataset does not have
  // fails with EDatabaseError "Campo 'X' não encontrado." and keeps the old
  // order; while closed the names are only stored.
  const QString& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const QString& names);

  // Goes to the first record whose fields (names separated by ';') hold the
  // given values; false, staying put, when there is none.
  bool Locate(const QString& fieldNames, const QVariantList& values, bool caseInsensitive = false);

  // Remembers the current record (its key values when KeyFields are set),
  // replacing an earlier one; LoadBookmark goes back to it, also after Reset.
  // Nothing happens when nothing was saved or the record is gone.
  void SaveBookmark();
  void LoadBookmark();

  // --- fields ---
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) const { return *fields_.at(index); }
  TField* FindField(const QString& name) const;
  // EDatabaseError "Campo 'X' não encontrado." when absent.
  TField& FieldByName(const QString& name) const;

  // --- editing ---
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit or insert (before moving or applying).
  void CheckBrowseMode();

  // --- change log ---
  // Whether edits, inserts and deletes go to the change log (true, the
  // default). A dataset that is never written back, such as a selection
  // whose grid ticks and edits columns of its own, turns it off: a posted
  // row then holds its new values alone, without a copy of those read, and
  // the log stays empty. Turning it off drops the log, keeping the values.
  bool LogChanges() const { return logChanges_; }
  void SetLogChanges(bool log);
  int ChangeCount() const;
  TUpdateStatus UpdateStatus() const;
  std::vector<TRowChange> PendingChanges() const;
  // Writes the change log in one transaction (see the header comment). On
  // ERegistroAlterado the rows are read again (Refresh, the change log
  // dropped) before it reaches the caller; on any other failure the log is
  // kept, to be corrected and applied again.
  void ApplyUpdates();
  // ApplyUpdates in two steps, for a caller that writes several datasets in
  // one transaction of its own (TTransactionScope): the log is written but
  // kept, and CommitUpdates drops it once that transaction has committed. A
  // rollback then leaves every dataset with its log, to be applied again;
  // after ERegistroAlterado the caller reads the rows again (Refresh) once
  // its transaction has rolled back.
  void ApplyUpdatesKeepingLog();
  void CommitUpdates();
  // Drops the change log, putting back what was read.
  void CancelUpdates();

  // Hooks that may refuse by throwing (the operation then does not happen).
  std::function<void(TVTClientDataSet&)> BeforeInsert;
  std::function<void(TVTClientDataSet&)> OnNewRecord;  // set defaults of a new record
  std::function<void(TVTClientDataSet&)> BeforeEdit;
  std::function<void(TVTClientDataSet&)> BeforePost;
  std::function<void(TVTClientDataSet&)> BeforeDelete;
  std::function<void(TVTClientDataSet&)> AfterScroll;

 signals:
  // OnStateChanged: after a record is deleted, edited, inserted or posted.
  void stateChanged(TVTClientDataSet* sender);
  // Any change of State() (also open, close and cancel).
  void stateModeChanged(TDataSetState state);
  // For views: all rows replaced (open, close, cancel of the log).
  void rowsReset();
  void rowInserted(int index);
  void rowRemoved(int index);
  void rowChanged(int index);
  void fieldChanged(int fieldIndex);
  void currentChanged(int index);

 protected:
  virtual void DoBeforeOpen();
  virtual void DoAfterDelete();
  virtual void DoAfterEdit();
  virtual void DoAfterInsert();
  virtual void DoAfterPost();

 private:
  friend class TField;
  // Rows are held compact (CompactRow.h): a dataset may hold 100,000 rows of
  // tens of fields.
  struct Row {
    TCompactRow values;     // inserted rows: with the fields given a value
    TCompactRow original;   // as read; empty while the row is unmodified or inserted
    TUpdateStatus status = TUpdateStatus::usUnmodified;
    quint64 changeSeq = 0;  // order of the change log
    quint64 id = 0;         // read order; identifies the row for bookmarks
  };
  struct Bookmark {
    quint64 id = 0;
    QVariantList keys;
  };

  void SetState(TDataSetState state);
  void RequireActive() const;
  void BuildFields(const std::vector<TColumnInfo>& columns);
  void ApplyKeyFlags();
  void GoTo(int index);
  void StartInsert(int position);
  QVariant CurrentValue(int field) const;
  QVariant OriginalValue(int field) const;
  void SetFieldValue(int field, const QVariant& value);
  QVariantList KeyValues(const QVariantList& values) const;
  void ApplyRow(class TApplyContext& ctx, const Row& row);
  std::vector<int> IndexFields(const QString& names) const;
  void SortRows(const std::vector<int>& fields);

  TVTSQLQuery query_;
  QString providerName_ = QStringLiteral("internal");
  QStringList keyFields_;
  QString updateTable_;
  QString indexFieldNames_;
  std::vector<TColumnInfo> fieldDefs_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<Row> rows_;
  std::vector<Row> deleted_;
  TDataSetState state_ = TDataSetState::dsInactive;
  int cur_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  QVariantList buffer_;
  QBitArray bufferAssigned_;
  int insertPos_ = 0;
  quint64 nextId_ = 1;
  quint64 nextChangeSeq_ = 1;
  bool logChanges_ = true;
  std::unique_ptr<Bookmark> bookmark_;
};
