/*
 * Implements an in-memory dataset that reads every row of its query at Open, lets callers browse,
 * edit, insert and delete those rows locally, and later writes the logged changes back to one
 * table. Each Row holds its current values, its original values once changed, a status, a
 * read-order id and a change sequence. Deleted rows move to a separate list. Edits go through a
 * buffer: Edit or Insert fill it, SetFieldValue writes into it, and Post or Cancel ends it. Any
 * browsing call posts a pending edit first. ApplyUpdates replays the log in change order as one
 * INSERT, UPDATE or DELETE per row inside a single transaction.
 */
#include "VTClientDataset.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "ErrosBanco.h"
#include "FbConnection.h"
#include "OperacaoEmAndamento.h"

namespace {

const QString kNotEditing = QStringLiteral("O conjunto de dados não está em modo de edição ou inserção.");

// Money is detected by its metatype because it is bound as decimal text and compared by its raw
// value, never as a double.
bool IsMoney(const QVariant& v) {
  return v.metaType() == QMetaType::fromType<bol::Money>();
}

// The columns of a table, from the database's catalogue.
QSet<QString> TableColumns(QSqlDatabase db, const QString& table) {
  // TRIM is needed because the catalogue stores names blank-padded. A failing query raises
  // EDatabaseError with the driver's message.
  const std::shared_ptr<QSqlQuery> q = PreparedStatement(
      db, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"));
  q->bindValue(0, table);
  if (!q->exec()) throw EDatabaseError(DatabaseMessage(q->lastError()));
  QSet<QString> columns;
  while (q->next()) columns.insert(q->value(0).toString());
  return columns;
}

}  // namespace

// What ApplyUpdates needs for every statement.
class TApplyContext {
 public:
  QSqlDatabase db;
  QString table;
  // Has one entry per field, in field order, filled by ApplyUpdatesKeepingLog. An entry is true
  // only when the field comes from the update table and that table has the column.
  std::vector<bool> writable;  // per field

  // The marker of a bound value of this field, and the value as bound.
  static QString Marker(const TField& f) {
    // NUMERIC is bound as text in a VARCHAR(40) so it never passes through a double. A character
    // set NONE text is cast as WIN1252 with the field's size, at least 1, so a size of 0 gives
    // VARCHAR(1).
    if (f.DataType() == TFieldType::ftBCD) return QStringLiteral("CAST(? AS VARCHAR(40))");
    if (f.Info().charsetNone)
      return QStringLiteral("CAST(? AS VARCHAR(%1) CHARACTER SET WIN1252)").arg(std::max(1, f.Size()));
    return QStringLiteral("?");
  }
  static QVariant Bound(const QVariant& v) {
    // Money becomes its decimal text, to match the VARCHAR marker used for NUMERIC.
    if (IsMoney(v)) return QString::fromStdString(v.value<bol::Money>().ToString());
    return v;
  }

  // Appends to `where` the condition that the field's column still holds
  // `v` as it was read, and to `values` what it binds. NULL is compared with
  // IS NULL. The comparison is exact for what the driver reads: money and
  // NUMERIC as decimals (never through a double), texts of character set NONE
  // in the ERP's encoding, blobs as a whole; a time of day, which the driver
  // reads to the millisecond while Firebird keeps tenths of one, by the
  // millisecond it falls in.
  static void Compare(const TField& f, const QVariant& v, QStringList& where, QVariantList& values) {
    const QString column = QuoteIdentifier(f.FieldName());
    // A NULL original is compared with IS NULL, because "= ?" with NULL is never true. It binds
    // nothing, so `where` and `values` stay aligned.
    if (v.isNull()) {
      where << column + QStringLiteral(" IS NULL");
      return;
    }
    switch (f.DataType()) {
      // The text is cast to NUMERIC(18, 4), so the comparison is decimal on both sides.
      case TFieldType::ftBCD:
        where << column + QStringLiteral(" = CAST(CAST(? AS VARCHAR(40)) AS NUMERIC(18, 4))");
        values << Bound(v);
        return;
      case TFieldType::ftFloat:
        // For example, with Scale 6 the value 1.5 is bound as "1.500000" and cast to NUMERIC(18,
        // 6).
        if (f.Scale() > 0) {  // NUMERIC with more than four decimals, read as a double
          where << column + QStringLiteral(" = CAST(CAST(? AS VARCHAR(40)) AS NUMERIC(18, %1))").arg(f.Scale());
          values << QString::number(v.toDouble(), 'f', f.Scale());
          return;
        }
        break;
      case TFieldType::ftTimeStamp:
      case TFieldType::ftTime: {
        // This is a half-open range of one millisecond. A value read as 10:00:00.123 matches a
        // stored 10:00:00.1234 because it is >= .123 and < .124. The value is bound twice, once
        // for each marker.
        const QString type = f.DataType() == TFieldType::ftTime ? QStringLiteral("TIME") : QStringLiteral("TIMESTAMP");
        where << QStringLiteral("%1 >= CAST(? AS %2) AND %1 < DATEADD(1 MILLISECOND TO CAST(? AS %2))")
                     .arg(column, type);
        values << v << v;
        return;
      }
      default:
        break;
    }
    where << column + QStringLiteral(" = ") + Marker(f);
    values << Bound(v);
  }

  // Runs one statement; `expectOne` checks that it touched exactly one row.
  void Run(const QString& sql, const QVariantList& values, bool expectOne) const {
    const std::shared_ptr<QSqlQuery> q = PreparedStatement(db, sql);
    // Binding is positional, so `values` must follow the order of the "?" markers in `sql`.
    for (int i = 0; i < values.size(); ++i) q->bindValue(i, values.at(i));
    if (!q->exec()) {
      // A lock conflict becomes ERegistroAlterado only for UPDATE and DELETE (expectOne). A
      // failing INSERT always raises EDatabaseError.
      const QString message = DatabaseMessage(q->lastError());
      // An update or delete that waited for another station's transaction
      // on the same row, which then committed: the row is no longer as it
      // was read, as when the comparison of the original values finds it
      // changed.
      if (expectOne && TipoErroBanco(message) == TTipoErroBanco::Conflito) throw ERegistroAlterado();
      throw EDatabaseError(message);
    }
    if (!expectOne) return;
    const int affected = q->numRowsAffected();
    // No row touched means the key no longer exists or a compared column differs from what was
    // read. More than one row means the key fields are not unique in the table.
    if (affected == 0) throw ERegistroAlterado();
    if (affected > 1)
      throw EDatabaseError(
          QStringLiteral("A chave do registro identifica mais de um registro da tabela %1; nada foi gravado.")
              .arg(table));
  }
};

ERegistroAlterado::ERegistroAlterado()
    : EDatabaseError(QStringLiteral(
          "Outra estação alterou ou excluiu este registro depois que ele foi lido. Nada foi gravado; o registro "
          "foi lido novamente: confira os dados e faça a alteração outra vez.")) {}

// ---------------------------------------------------------------------------

QVariant TField::Value() const {
  // These go through the owner, so while the set is editing they read and write the edit buffer
  // rather than the stored row.
  return owner_->CurrentValue(index_);
}
QVariant TField::OldValue() const {
  return owner_->OriginalValue(index_);
}
void TField::SetValue(const QVariant& value) {
  owner_->SetFieldValue(index_, value);
}

// ---------------------------------------------------------------------------

TVTClientDataSet::TVTClientDataSet(QObject* owner) : QObject(owner) {}

TVTClientDataSet::~TVTClientDataSet() = default;

void TVTClientDataSet::SetCriteria(const TCriteria& criteria) {
  query_.SetCriteria(criteria);
  query_.fetchStringParams();
}

void TVTClientDataSet::SetCriterion(const QString& name, const TCriterionItem& item) {
  query_.SetCriterion(name, item);
  query_.fetchStringParams();
}

void TVTClientDataSet::SetKeyFields(const QStringList& names) {
  keyFields_ = names;
  ApplyKeyFlags();
}

// Every field gets exactly one flag, replacing any earlier one: pfInKey when its name is in
// keyFields_, ignoring case, else pfInUpdate.
void TVTClientDataSet::ApplyKeyFlags() {
  for (const auto& f : fields_) {
    const bool key = keyFields_.contains(f->FieldName(), Qt::CaseInsensitive);
    f->SetProviderFlags(key ? pfInKey : pfInUpdate);
  }
}

QString TVTClientDataSet::UpdateTableName() const {
  // An explicit update table wins. Otherwise it is the table of the first key field that has a
  // table name. An empty result makes ApplyUpdates refuse.
  if (!updateTable_.isEmpty()) return updateTable_;
  for (const QString& key : keyFields_)
    if (const TField* f = FindField(key); f && !f->TableName().isEmpty()) return f->TableName();
  return QString();
}

void TVTClientDataSet::Assign(const TVTClientDataSet& source) {
  // Copies the query definition, its criteria, its parameter kinds and its connection. Rows and
  // fields are not copied.
  query_.SetSQL(source.SQL());
  query_.SetCriteria(source.query_.Criteria());
  query_.CopyStringParamKinds(source.query_);
  query_.fetchStringParams();
  query_.SetSQLConnection(source.SQLConnection());
  PrepareSQL();
}

// ---------------------------------------------------------------------------

void TVTClientDataSet::DoBeforeOpen() {
  ApplyKeyFlags();
  // Only the provider "internal", in any letter case, can open from the database. A set with no
  // query uses CreateDataSet instead.
  if (providerName_.toLower() != QLatin1String("internal"))
    throw EDatabaseError(
        QStringLiteral("Provedor de dados ausente: use CreateDataSet para um conjunto de dados em memória."));
  if (!query_.SQLConnection().isValid())
    throw EDatabaseError(QStringLiteral(
        "É necessário preencher a propriedade SQLConnection para utilizar o provider interno."));
}

void TVTClientDataSet::Open() {
  // Open on an active set does nothing, which is why Reset and Refresh close first.
  if (Active()) return;
  DoBeforeOpen();
  query_.Close();
  query_.Open();
  try {
    // BuildFields keeps the TField objects whose names recur, so references callers hold to them
    // survive a reopen.
    BuildFields(query_.Columns());
    // Also for the fields this open created (a form built in code has no
    // fields before its first open).
    ApplyKeyFlags();
    rows_.clear();
    deleted_.clear();
    // Row ids restart at 1 on each open and number the rows in read order. SortRows and bookmarks
    // rely on that order.
    nextId_ = 1;
    while (!query_.Eof()) {
      Row row;
      row.values = TCompactRow(query_.TakeRow());
      row.id = nextId_++;
      rows_.push_back(std::move(row));
      query_.Next();
    }
    query_.Close();
    if (!indexFieldNames_.isEmpty()) SortRows(IndexFields(indexFieldNames_));
  } catch (...) {
    query_.Close();
    rows_.clear();
    throw;
  }
  SetState(TDataSetState::dsBrowse);
  emit rowsReset();
  First();
}

void TVTClientDataSet::Close() {
  if (!Active()) return;
  query_.Close();
  rows_.clear();
  deleted_.clear();
  buffer_.clear();
  cur_ = -1;
  eof_ = bof_ = true;
  SetState(TDataSetState::dsInactive);
  emit rowsReset();
}

void TVTClientDataSet::Reset() {
  Close();
  Open();
}

void TVTClientDataSet::AddFieldDef(const QString& name, TFieldType type, int size, int scale) {
  TColumnInfo c;
  c.name = name;
  c.type = type;
  c.size = size;
  c.scale = scale;
  fieldDefs_.push_back(c);
}

// The fields come from the AddFieldDef definitions instead of a query, and the set starts active
// and empty.
void TVTClientDataSet::CreateDataSet() {
  Close();
  BuildFields(fieldDefs_);
  ApplyKeyFlags();
  rows_.clear();
  deleted_.clear();
  nextId_ = 1;
  SetState(TDataSetState::dsBrowse);
  emit rowsReset();
  First();
}

void TVTClientDataSet::BuildFields(const std::vector<TColumnInfo>& columns) {
  std::vector<std::unique_ptr<TField>> fields;
  fields.reserve(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    std::unique_ptr<TField> field;
    // Old fields are matched by exact name. A matched entry is moved out and left null, hence the
    // `old &&` test, so one old field never serves two columns. Unmatched old fields are destroyed
    // with the old vector.
    for (auto& old : fields_) {
      if (old && old->FieldName() == columns[i].name) {
        field = std::move(old);
        break;
      }
    }
    if (field) {
      field->info_ = columns[i];
      field->index_ = static_cast<int>(i);
    } else {
      field.reset(new TField(this, static_cast<int>(i), columns[i]));
    }
    fields.push_back(std::move(field));
  }
  fields_ = std::move(fields);
}

void TVTClientDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  emit stateModeChanged(state);
}

void TVTClientDataSet::RequireActive() const {
  if (!Active())
    throw EDatabaseError(QStringLiteral("Operação não permitida em um conjunto de dados fechado."));
}

// ---------------------------------------------------------------------------

void TVTClientDataSet::GoTo(int index) {
  // GoTo does not touch bof_ or eof_; each caller sets them first. It always fires AfterScroll.
  cur_ = index;
  emit currentChanged(index);
  if (AfterScroll) AfterScroll(*this);
}

void TVTClientDataSet::First() {
  RequireActive();
  CheckBrowseMode();
  bof_ = true;
  // On an empty set the cursor becomes -1 with both bof and eof true. Last below gives the same
  // result.
  eof_ = rows_.empty();
  GoTo(rows_.empty() ? -1 : 0);
}

void TVTClientDataSet::Last() {
  RequireActive();
  CheckBrowseMode();
  eof_ = true;
  bof_ = rows_.empty();
  GoTo(static_cast<int>(rows_.size()) - 1);
}

void TVTClientDataSet::Next() {
  RequireActive();
  CheckBrowseMode();
  // At the last row Next only sets eof: the cursor stays, and neither currentChanged nor
  // AfterScroll fires.
  if (cur_ + 1 < static_cast<int>(rows_.size())) {
    bof_ = eof_ = false;
    GoTo(cur_ + 1);
  } else {
    eof_ = true;
  }
}

void TVTClientDataSet::Prior() {
  RequireActive();
  CheckBrowseMode();
  if (cur_ > 0) {
    bof_ = eof_ = false;
    GoTo(cur_ - 1);
  } else {
    bof_ = true;
  }
}

void TVTClientDataSet::SetRecNo(int recNo) {
  RequireActive();
  CheckBrowseMode();
  // RecNo is 1-based. An out-of-range number is ignored without moving the cursor.
  if (recNo < 1 || recNo > static_cast<int>(rows_.size())) return;
  bof_ = eof_ = false;
  GoTo(recNo - 1);
}

// ---------------------------------------------------------------------------

namespace {

template <typename T>
int Cmp(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

// Orders two values of one field as the sort order does: nulls first, then
// by the field's type; texts ignore letter case.
int CompareForIndex(const QVariant& a, const QVariant& b) {
  // Nulls sort first: a null against a non-null gives Cmp(false, true) = -1, and two nulls compare
  // equal.
  if (a.isNull() || b.isNull()) return Cmp(!a.isNull(), !b.isNull());
  if (IsMoney(a) && IsMoney(b)) return Cmp(a.value<bol::Money>().Raw(), b.value<bol::Money>().Raw());
  // Integers of any width are compared as long long, so an int 5 sorts before a qlonglong 7.
  if (IsIntegral(a) && IsIntegral(b)) return Cmp(a.toLongLong(), b.toLongLong());
  const int type = a.typeId();
  if (type == b.typeId()) {
    switch (type) {
      case QMetaType::Double: return Cmp(a.toDouble(), b.toDouble());
      case QMetaType::QDate: return Cmp(a.toDate(), b.toDate());
      case QMetaType::QTime: return Cmp(a.toTime(), b.toTime());
      case QMetaType::QDateTime: return Cmp(a.toDateTime(), b.toDateTime());
      case QMetaType::Bool: return Cmp(a.toBool(), b.toBool());
      case QMetaType::QByteArray: return Cmp(a.toByteArray(), b.toByteArray());
      default: break;
    }
  }
  // Values of different types, or of types not listed, are compared as text ignoring case.
  // Cmp(..., 0) turns compare's result into -1, 0 or 1.
  return Cmp(VariantAsString(a).compare(VariantAsString(b), Qt::CaseInsensitive), 0);
}

}  // namespace

std::vector<int> TVTClientDataSet::IndexFields(const QString& names) const {
  std::vector<int> fields;
  // For "A; ;B" this gives the indexes of A and B. An unknown name throws through FieldByName.
  for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (name.trimmed().isEmpty()) continue;
    fields.push_back(FieldByName(name.trimmed()).Index());
  }
  return fields;
}

// Sorts by the fields, then by read order: the result depends only on the
// rows' values, so setting an order back gives back exactly the old one.
// The values compared are read out of the rows once, not at every
// comparison.
void TVTClientDataSet::SortRows(const std::vector<int>& fields) {
  // The keys sit in one flat array of n*k values: row x, field f is at x*k + f. Ties fall back to
  // the read-order id, so the order is total and repeatable. An empty field list sorts back to
  // read order.
  const std::size_t n = rows_.size();
  const std::size_t k = fields.size();
  std::vector<QVariant> keys;
  keys.reserve(n * k);
  for (const Row& row : rows_)
    for (int f : fields) keys.push_back(row.values.value(f));
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    for (std::size_t f = 0; f < k; ++f) {
      const int c = CompareForIndex(keys[x * k + f], keys[y * k + f]);
      if (c != 0) return c < 0;
    }
    return rows_[x].id < rows_[y].id;
  });
  std::vector<QVariant>().swap(keys);
  std::vector<Row> sorted;
  sorted.reserve(n);
  for (std::size_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_ = std::move(sorted);
}

void TVTClientDataSet::SetIndexFieldNames(const QString& names) {
  if (names == indexFieldNames_) return;
  // On a closed set the names are only stored and applied at the next Open. When active,
  // IndexFields runs first, so a bad name throws before a pending edit is posted.
  if (!Active()) {
    indexFieldNames_ = names;
    return;
  }
  const std::vector<int> fields = IndexFields(names);
  CheckBrowseMode();
  indexFieldNames_ = names;
  // The current row is followed by its id. Ids start at 1, so the 0 used when there is no row
  // never matches. AfterScroll does not fire here.
  const quint64 current = cur_ >= 0 && cur_ < static_cast<int>(rows_.size()) ? rows_[cur_].id : 0;
  SortRows(fields);
  emit rowsReset();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id != current) continue;
    cur_ = static_cast<int>(i);
    emit currentChanged(cur_);
    break;
  }
}

bool TVTClientDataSet::Locate(const QString& fieldNames, const QVariantList& values, bool caseInsensitive) {
  RequireActive();
  CheckBrowseMode();
  const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // A count mismatch returns false without moving the cursor.
  if (names.size() != values.size()) return false;
  std::vector<int> idx;
  QVariantList wanted;
  for (int k = 0; k < names.size(); ++k) {
    const TField& f = FieldByName(names[k].trimmed());
    idx.push_back(f.Index());
    // Each wanted value is converted to its field's type first, so the == below compares like with
    // like.
    wanted << CoerceValue(values[k], f.DataType(), f.Scale(), f.FieldName());
  }
  for (size_t r = 0; r < rows_.size(); ++r) {
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      const QVariant have = rows_[r].values.value(idx[k]);
      // A null matches only a null. Case is ignored only when the stored value is a QString.
      if (have.isNull() || wanted[k].isNull())
        match = have.isNull() && wanted[k].isNull();
      else if (caseInsensitive && have.typeId() == QMetaType::QString)
        match = have.toString().compare(wanted[k].toString(), Qt::CaseInsensitive) == 0;
      else
        match = have == wanted[k];
    }
    if (match) {
      bof_ = eof_ = false;
      GoTo(static_cast<int>(r));
      return true;
    }
  }
  // When nothing matches, the cursor stays where it was.
  return false;
}

// Returns an empty list when there are no key fields or any key field is missing, which sends
// bookmarks and Refresh to their fallback.
QVariantList TVTClientDataSet::KeyValues(const QVariantList& values) const {
  QVariantList keys;
  for (const QString& name : keyFields_) {
    const TField* f = FindField(name);
    if (!f) return {};
    keys << values.value(f->Index());
  }
  return keys;
}

void TVTClientDataSet::SaveBookmark() {
  if (!Active() || cur_ < 0) {
    bookmark_.reset();
    return;
  }
  bookmark_ = std::make_unique<Bookmark>();
  // Key values are kept beside the id because ids are renumbered at every reopen; only the keys
  // can find the row again after a Refresh.
  bookmark_->id = rows_[cur_].id;
  bookmark_->keys = KeyValues(rows_[cur_].values.ToList());
}

void TVTClientDataSet::LoadBookmark() {
  if (!bookmark_ || !Active()) return;
  if (!bookmark_->keys.isEmpty()) {
    Locate(keyFields_.join(QLatin1Char(';')), bookmark_->keys);
    return;
  }
  CheckBrowseMode();
  // Without keys the row is found by id, which matches only rows from the same load.
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (rows_[r].id == bookmark_->id) {
      bof_ = eof_ = false;
      GoTo(static_cast<int>(r));
      return;
    }
  }
}

// ---------------------------------------------------------------------------

TField* TVTClientDataSet::FindField(const QString& name) const {
  for (const auto& f : fields_)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField& TVTClientDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
  return *f;
}

QVariant TVTClientDataSet::RowValue(int row, int field) const {
  // Out of range gives a null QVariant. Only the current row in edit shows the buffer; a row being
  // inserted is not in rows_ yet.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || field < 0 || field >= FieldCount()) return QVariant();
  if (row == cur_ && state_ == TDataSetState::dsEdit) return buffer_.value(field);
  return rows_[row].values.value(field);
}

QVariant TVTClientDataSet::CurrentValue(int field) const {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return buffer_.value(field);
  if (cur_ >= 0 && cur_ < static_cast<int>(rows_.size())) return rows_[cur_].values.value(field);
  return QVariant();
}

QVariant TVTClientDataSet::OriginalValue(int field) const {
  // Inserting or inserted rows have no original. An empty `original` means the row is unmodified,
  // so its current values are the original ones.
  if (state_ == TDataSetState::dsInsert || cur_ < 0 || cur_ >= static_cast<int>(rows_.size()))
    return QVariant();
  const Row& row = rows_[cur_];
  if (row.status == TUpdateStatus::usInserted) return QVariant();
  return row.original.isEmpty() ? row.values.value(field) : row.original.value(field);
}

void TVTClientDataSet::SetFieldValue(int field, const QVariant& value) {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) throw EDatabaseError(kNotEditing);
  const TField& f = *fields_.at(field);
  if (f.ReadOnly())
    throw EDatabaseError(QStringLiteral("O campo '%1' não pode ser alterado.").arg(f.FieldName()));
  // The value is converted to the field's type. The assigned bit is what Post keeps for an
  // inserted row, and only assigned columns go into its INSERT.
  buffer_[field] = CoerceValue(value, f.DataType(), f.Scale(), f.FieldName());
  bufferAssigned_.setBit(field);
  emit fieldChanged(field);
}

// ---------------------------------------------------------------------------

void TVTClientDataSet::Edit() {
  RequireActive();
  // Edit while already editing does nothing, and Edit on an empty set starts an insert instead.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  if (rows_.empty()) {
    Insert();
    return;
  }
  if (BeforeEdit) BeforeEdit(*this);
  buffer_ = rows_[cur_].values.ToList();
  bufferAssigned_ = QBitArray(FieldCount());
  SetState(TDataSetState::dsEdit);
  DoAfterEdit();
}

void TVTClientDataSet::Insert() {
  // The new row goes before the current one, or at 0 when there is none.
  StartInsert(cur_ < 0 ? 0 : cur_);
}

void TVTClientDataSet::Append() {
  RequireActive();
  CheckBrowseMode();
  StartInsert(static_cast<int>(rows_.size()));
}

void TVTClientDataSet::StartInsert(int position) {
  RequireActive();
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(*this);
  buffer_ = QVariantList(FieldCount());
  bufferAssigned_ = QBitArray(FieldCount());
  // Clamped so an insert position past the end becomes an append.
  insertPos_ = std::clamp(position, 0, static_cast<int>(rows_.size()));
  SetState(TDataSetState::dsInsert);
  // A failing OnNewRecord cancels the insert before rethrowing, so the set is not left in insert
  // mode.
  if (OnNewRecord) {
    try {
      OnNewRecord(*this);
    } catch (...) {
      Cancel();
      throw;
    }
  }
  DoAfterInsert();
}

void TVTClientDataSet::Post() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  if (BeforePost) BeforePost(*this);
  if (state_ == TDataSetState::dsEdit) {
    Row& row = rows_[cur_];
    // An unchanged buffer logs nothing. Only the first logged change of a row saves `original` and
    // takes a sequence number, so later edits keep both. An inserted row keeps the union of its
    // assigned bits, so fields set in later edits are also inserted.
    if (buffer_ != row.values.ToList()) {
      if (row.status == TUpdateStatus::usUnmodified && logChanges_) {
        row.original = row.values;
        row.status = TUpdateStatus::usModified;
        row.changeSeq = nextChangeSeq_++;
      }
      row.values = TCompactRow(buffer_, row.status == TUpdateStatus::usInserted
                                            ? row.values.AssignedBits() | bufferAssigned_
                                            : QBitArray());
    }
    buffer_.clear();
    SetState(TDataSetState::dsBrowse);
    emit rowChanged(cur_);
  } else {
    // The row is inserted at insertPos_ with a fresh id, and the cursor moves onto it. Without
    // logging it stays usUnmodified and is never written.
    Row row;
    row.values = TCompactRow(buffer_, bufferAssigned_);
    if (logChanges_) {
      row.status = TUpdateStatus::usInserted;
      row.changeSeq = nextChangeSeq_++;
    }
    row.id = nextId_++;
    rows_.insert(rows_.begin() + insertPos_, std::move(row));
    buffer_.clear();
    SetState(TDataSetState::dsBrowse);
    emit rowInserted(insertPos_);
    bof_ = eof_ = false;
    cur_ = insertPos_;
    emit currentChanged(cur_);
  }
  DoAfterPost();
}

void TVTClientDataSet::Cancel() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  // An insert is simply dropped, since its row was never added to rows_.
  buffer_.clear();
  SetState(TDataSetState::dsBrowse);
}

void TVTClientDataSet::CheckBrowseMode() {
  // Leaving edit mode this way posts, not cancels, so every browsing call keeps what was typed.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

void TVTClientDataSet::Delete() {
  RequireActive();
  // Delete while inserting only discards the new record. Otherwise any edit buffer is discarded
  // before the row goes.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  Cancel();
  if (rows_.empty())
    throw EDatabaseError(QStringLiteral("Não é possível excluir: o conjunto de dados está vazio."));
  if (BeforeDelete) BeforeDelete(*this);
  const int index = cur_;
  Row row = std::move(rows_[index]);
  rows_.erase(rows_.begin() + index);
  // An unapplied inserted row just vanishes. Any other row moves to deleted_ with its original
  // values. A row already modified keeps its change sequence, so its place in the replay order
  // stays where it was.
  if (row.status != TUpdateStatus::usInserted && logChanges_) {
    if (row.original.isEmpty()) row.original = row.values;
    if (row.changeSeq == 0) row.changeSeq = nextChangeSeq_++;
    row.status = TUpdateStatus::usDeleted;
    deleted_.push_back(std::move(row));
  }
  emit rowRemoved(index);
  eof_ = rows_.empty();
  bof_ = rows_.empty();
  // The cursor stays at the same index, which is now the next row, or moves to the last row, or to
  // -1 when the set is empty.
  GoTo(std::min(index, static_cast<int>(rows_.size()) - 1));
  DoAfterDelete();
}

void TVTClientDataSet::DoAfterDelete() {
  emit stateChanged(this);
}
void TVTClientDataSet::DoAfterEdit() {
  emit stateChanged(this);
}
void TVTClientDataSet::DoAfterInsert() {
  emit stateChanged(this);
}
void TVTClientDataSet::DoAfterPost() {
  emit stateChanged(this);
}

// ---------------------------------------------------------------------------

void TVTClientDataSet::SetLogChanges(bool log) {
  // Turning logging off posts and then forgets the pending log without writing anything to the
  // database.
  if (!log) {
    CheckBrowseMode();
    CommitUpdates();
  }
  logChanges_ = log;
}

int TVTClientDataSet::ChangeCount() const {
  int n = static_cast<int>(deleted_.size());
  for (const Row& r : rows_)
    if (r.status != TUpdateStatus::usUnmodified) ++n;
  return n;
}

TUpdateStatus TVTClientDataSet::UpdateStatus() const {
  if (state_ == TDataSetState::dsInsert) return TUpdateStatus::usInserted;
  if (cur_ >= 0 && cur_ < static_cast<int>(rows_.size())) return rows_[cur_].status;
  return TUpdateStatus::usUnmodified;
}

// Lists changes in the same change-sequence order that ApplyUpdates replays them.
std::vector<TRowChange> TVTClientDataSet::PendingChanges() const {
  std::vector<const Row*> pending;
  for (const Row& r : rows_)
    if (r.status != TUpdateStatus::usUnmodified) pending.push_back(&r);
  for (const Row& r : deleted_) pending.push_back(&r);
  std::sort(pending.begin(), pending.end(),
            [](const Row* a, const Row* b) { return a->changeSeq < b->changeSeq; });
  std::vector<TRowChange> changes;
  for (const Row* r : pending) {
    switch (r->status) {
      case TUpdateStatus::usInserted:
        changes.push_back({r->status, {}, r->values.ToList()});
        break;
      case TUpdateStatus::usModified:
        changes.push_back({r->status, r->original.ToList(), r->values.ToList()});
        break;
      case TUpdateStatus::usDeleted:
        changes.push_back({r->status, r->original.ToList(), {}});
        break;
      case TUpdateStatus::usUnmodified:
        break;
    }
  }
  return changes;
}

void TVTClientDataSet::ApplyRow(TApplyContext& ctx, const Row& row) {
  const int n = FieldCount();
  const QString table = QuoteIdentifier(ctx.table);
  // A column is written only when it belongs to the table, is flagged for update and is not a key.
  auto written = [&](int i) {
    const TProviderFlags flags = fields_[i]->ProviderFlags();
    return ctx.writable[i] && (flags & pfInUpdate) && !(flags & pfInKey);
  };
  // The row by its key, and (optimistic concurrency) only while the columns
  // in `compared` still hold what was read: a save from an old read changes
  // no row instead of overwriting another station's work.
  QStringList where;
  QVariantList whereValues;
  // Key columns are always compared, followed by the columns the caller picks. Every comparison
  // uses the original values.
  auto addConditions = [&](const std::function<bool(int)>& compared) {
    for (int i = 0; i < n; ++i)
      if (ctx.writable[i] && (fields_[i]->ProviderFlags() & pfInKey))
        TApplyContext::Compare(*fields_[i], row.original.value(i), where, whereValues);
    for (int i = 0; i < n; ++i)
      if (compared(i)) TApplyContext::Compare(*fields_[i], row.original.value(i), where, whereValues);
  };

  if (row.status == TUpdateStatus::usInserted) {
    QStringList columns, markers;
    QVariantList values;
    for (int i = 0; i < n; ++i) {
      const TField& f = *fields_[i];
      // Only assigned writable columns are inserted, so the others take the table's defaults. With
      // none at all, DEFAULT VALUES is used.
      if (!ctx.writable[i] || !(f.ProviderFlags() & (pfInUpdate | pfInKey)) || !row.values.Assigned(i))
        continue;
      columns << QuoteIdentifier(f.FieldName());
      markers << TApplyContext::Marker(f);
      values << TApplyContext::Bound(row.values.value(i));
    }
    const QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(table, columns.join(QStringLiteral(", ")),
                                                     markers.join(QStringLiteral(", ")));
    ctx.Run(sql, values, false);
    return;
  }

  if (row.status == TUpdateStatus::usModified) {
    // For example, with key ID and NOME changed from "A" to "B", this gives UPDATE T SET NOME = ?
    // WHERE ID = ? AND NOME = ?, bound to "B", the id and "A".
    auto changed = [&](int i) { return written(i) && !(row.original.value(i) == row.values.value(i)); };
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < n; ++i) {
      if (!changed(i)) continue;
      const TField& f = *fields_[i];
      sets << QuoteIdentifier(f.FieldName()) + QStringLiteral(" = ") + TApplyContext::Marker(f);
      values << TApplyContext::Bound(row.values.value(i));
    }
    // A modified row whose written columns all match their originals sends no statement and no
    // check.
    if (sets.isEmpty()) return;
    // The columns this save changes; another station's change to a column
    // this one leaves alone is kept, not refused.
    addConditions(changed);
    ctx.Run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
            values + whereValues, true);
    return;
  }

  if (row.status == TUpdateStatus::usDeleted) {
    // A row another station changed since it was read is not deleted.
    addConditions(written);
    ctx.Run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))),
            whereValues, true);
  }
}

void TVTClientDataSet::ApplyUpdatesKeepingLog() {
  RequireActive();
  TOperacaoEmAndamento::RecusarEmEventosAlheios();
  CheckBrowseMode();
  std::vector<const Row*> pending;
  for (const Row& r : rows_)
    if (r.status != TUpdateStatus::usUnmodified) pending.push_back(&r);
  for (const Row& r : deleted_) pending.push_back(&r);
  // With nothing pending there is no database access, so even a set without key fields returns
  // quietly.
  if (pending.empty()) return;
  std::sort(pending.begin(), pending.end(),
            [](const Row* a, const Row* b) { return a->changeSeq < b->changeSeq; });

  TApplyContext ctx;
  ctx.db = SQLConnection();
  ctx.table = UpdateTableName();
  const QString noKey = QStringLiteral(
      "Não é possível gravar as alterações: informe em KeyFields os campos chave da tabela a atualizar.");
  if (ctx.table.isEmpty()) throw EDatabaseError(noKey);
  const QSet<QString> columns = TableColumns(ctx.db, ctx.table);
  // Writing needs at least one key field that is also a column of the table, or the WHERE clauses
  // would have no key.
  bool hasKey = false;
  for (const auto& f : fields_) {
    const bool w =
        f->TableName().compare(ctx.table, Qt::CaseInsensitive) == 0 && columns.contains(f->FieldName());
    ctx.writable.push_back(w);
    hasKey = hasKey || (w && (f->ProviderFlags() & pfInKey));
  }
  if (!hasKey) throw EDatabaseError(noKey);

  {
    // All pending rows share one transaction. Any statement that throws leaves the scope before
    // Commit.
    TTransactionScope transaction(ctx.db);
    for (const Row* row : pending) ApplyRow(ctx, *row);
    transaction.Commit();
  }
}

void TVTClientDataSet::ApplyUpdates() {
  try {
    // The log is cleared only on success. A conflict reloads the rows, dropping local changes,
    // then rethrows. Any other error keeps the log so the save can be retried.
    ApplyUpdatesKeepingLog();
  } catch (const ERegistroAlterado&) {
    // Rolled back already (or marked so in the caller's transaction): what
    // the user edited came from an old read, which is replaced.
    Refresh();
    throw;
  }
  CommitUpdates();
}

void TVTClientDataSet::Refresh() {
  RequireActive();
  Cancel();
  // The current row is found again by its key values, or else by its position.
  const int position = RecNo();
  const QVariantList keys = cur_ >= 0 ? KeyValues(rows_[cur_].values.ToList()) : QVariantList();
  Close();
  Open();
  if (!keys.isEmpty() && Locate(keyFields_.join(QLatin1Char(';')), keys)) return;
  if (position > 0) SetRecNo(position);
}

void TVTClientDataSet::CommitUpdates() {
  // The current values become the new originals, without any database access.
  for (Row& r : rows_) {
    r.status = TUpdateStatus::usUnmodified;
    r.original = TCompactRow();
    r.changeSeq = 0;
  }
  deleted_.clear();
}

void TVTClientDataSet::CancelUpdates() {
  RequireActive();
  Cancel();
  std::vector<Row> kept;
  for (Row& r : rows_) {
    if (r.status == TUpdateStatus::usInserted) continue;
    // Modified rows get their original values back, and deleted rows return. Then SortRows
    // restores the index order, or read order by id when there is no index, and the inserted rows
    // are dropped.
    if (r.status == TUpdateStatus::usModified) r.values = std::move(r.original);
    kept.push_back(std::move(r));
  }
  for (Row& r : deleted_) {
    r.values = std::move(r.original);
    kept.push_back(std::move(r));
  }
  for (Row& r : kept) {
    r.status = TUpdateStatus::usUnmodified;
    r.original = TCompactRow();
    r.changeSeq = 0;
  }
  rows_ = std::move(kept);
  SortRows(IndexFields(indexFieldNames_));
  deleted_.clear();
  emit rowsReset();
  First();
}
