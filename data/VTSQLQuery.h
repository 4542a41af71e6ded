#pragma once
// TVTSQLQuery: the criteria query through which screens and data modules read
// and write the database.
//
// It keeps a base SQL text apart from the SQL it executes, an ordered list of
// named criteria (one WHERE condition each, switched on and off by name) and
// string parameters: placeholders written as a name in square brackets
// ("[EMISINI]") in the base SQL or a criterion. prepareSQL combines the three.
// Calling pattern: switch criteria by name, set string-parameter values,
// prepareSQL, Open (or ExecSQL).
//
// Values never enter the executed SQL as text. preparedSQL() shows the text
// with the values written in (for reading and logging), but the statement sent
// to the database carries them as bound parameters:
// - a placeholder inside a quoted literal ('[EMISINI]', '%[NOME]%') turns the
//   whole literal into a parameter of type text with the values filled in;
// - a placeholder outside a literal ([CODIGO]) becomes a parameter;
// - a placeholder declared with a text kind (SetStringParamKind) carries SQL
//   text and accepts only what its kind allows: IntegerList ("1, 2,3"),
//   QuotedList ("'01','02'") or Identifier (a table or generator name); any
//   other value is refused with EDatabaseError when the SQL is prepared.
// Named parameters of the platform (":NAME") are bound too (ParamByName).
//
// UI thread only.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "DataError.h"
#include "FbValues.h"

// One named WHERE condition of a criteria query.
class TCriterionItem {
 public:
  TCriterionItem() = default;
  TCriterionItem(const QString& name, const QString& criterion, bool enabled = true);

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name.trimmed(); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // One complete SQL condition; may hold square-bracket placeholders.
  const QString& Criterion() const { return criterion_; }
  void SetCriterion(const QString& criterion) { criterion_ = criterion; }
  void Assign(const TCriterionItem& source);
  // Name, or "Item <index>" when the name is empty.
  QString DisplayName(int index) const;

 private:
  QString name_;
  bool enabled_ = true;
  QString criterion_;
};

// Ordered criteria. Copies are deep.
class TCriteria {
 public:
  TCriteria() = default;
  TCriteria(const TCriteria& other);
  TCriteria& operator=(const TCriteria& other);

  int Count() const { return static_cast<int>(items_.size()); }
  TCriterionItem& Items(int index) { return *items_.at(index); }
  const TCriterionItem& Items(int index) const { return *items_.at(index); }
  TCriterionItem& Add();
  TCriterionItem& Add(const QString& name, const QString& criterion, bool enabled = true);
  TCriterionItem& Insert(int index);
  void Clear() { items_.clear(); }
  // First item whose Name equals `name` ignoring case (the name is not
  // trimmed); nullptr when none.
  TCriterionItem* criterionByName(const QString& name) const;

 private:
  std::vector<std::unique_ptr<TCriterionItem>> items_;
};

// What a square-bracket placeholder may carry.
enum class TStringParamKind {
  Value,        // a value: bound as a parameter (the default)
  IntegerList,  // SQL text: integers separated by commas
  QuotedList,   // SQL text: quoted literals separated by commas ('01','02')
  Identifier,   // SQL text: one identifier (table, column or generator name)
};

class TStringParam {
 public:
  TStringParam() = default;
  explicit TStringParam(const QString& name) : name_(name) {}
  // The text between the brackets, as written.
  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  const QString& Value() const { return value_; }
  void SetValue(const QString& value) { value_ = value; }
  void Assign(const TStringParam& source) {
    name_ = source.name_;
    value_ = source.value_;
  }
  QString DisplayName(int index) const;

 private:
  QString name_;
  QString value_;
};

class TStringParams {
 public:
  TStringParams() = default;
  TStringParams(const TStringParams& other);
  TStringParams& operator=(const TStringParams& other);

  int Count() const { return static_cast<int>(items_.size()); }
  TStringParam& Items(int index) { return *items_.at(index); }
  const TStringParam& Items(int index) const { return *items_.at(index); }
  TStringParam& Add();
  TStringParam& Insert(int index);
  void Clear() { items_.clear(); }
  // Index of the first parameter whose name equals `name` ignoring case; -1.
  int IndexOf(const QString& name) const;
  // That parameter, or nullptr.
  TStringParam* ParamByName(const QString& name) const;

 private:
  std::vector<std::unique_ptr<TStringParam>> items_;
};

// A named parameter (":NAME") of the executed SQL. Its value is bound when the
// query is opened or executed; a bol::Money value is sent as exact decimal text.
struct TParam {
  QString name;
  QVariant value;  // invalid QVariant: NULL
  void SetValue(const QVariant& v) { value = v; }
  void SetAsString(const QString& v) { value = v; }
  void SetAsInteger(qint64 v) { value = QVariant(static_cast<qlonglong>(v)); }
  void SetAsMoney(bol::Money v) { value = QVariant::fromValue(v); }
  void Clear() { value = QVariant(); }
};

// A value read from an open query, with the usual conversions.
class TFieldValue {
 public:
  TFieldValue(QVariant value, QString fieldName) : v_(std::move(value)), name_(std::move(fieldName)) {}
  const QVariant& Value() const { return v_; }
  bool IsNull() const { return v_.isNull(); }
  QString AsString() const { return VariantAsString(v_); }
  int AsInteger() const { return static_cast<int>(VariantAsLargeInt(v_, name_)); }
  qint64 AsLargeInt() const { return VariantAsLargeInt(v_, name_); }
  double AsFloat() const { return VariantAsFloat(v_, name_); }
  bol::Money AsMoney() const { return VariantAsMoney(v_, name_); }
  QDate AsDate() const { return VariantAsDate(v_, name_); }
  QDateTime AsDateTime() const { return VariantAsDateTime(v_, name_); }
  QByteArray AsBytes() const { return v_.toByteArray(); }
  bool AsBoolean() const { return VariantAsBoolean(v_, name_); }

 private:
  QVariant v_;
  QString name_;
};

class TVTSQLQuery {
 public:
  TVTSQLQuery() = default;
  virtual ~TVTSQLQuery() = default;
  TVTSQLQuery(const TVTSQLQuery&) = delete;
  TVTSQLQuery& operator=(const TVTSQLQuery&) = delete;

  // --- definition ---
  QSqlDatabase SQLConnection() const { return db_; }
  void SetSQLConnection(QSqlDatabase db) { db_ = std::move(db); }

  // The base SQL. Setting it removes every string parameter (values set
  // earlier are lost), closes the query when the text differs, and fetches
  // the parameters of the new text.
  const QStringList& SQL() const { return sql_; }
  void SetSQL(const QStringList& lines);
  // A text is split into lines at CR LF, LF or CR.
  void SetSQL(const QString& text);

  TCriteria& Criteria() { return criteria_; }
  const TCriteria& Criteria() const { return criteria_; }
  void SetCriteria(const TCriteria& criteria) { criteria_ = criteria; }
  // The criterion of that name, or nullptr.
  TCriterionItem* Criterion(const QString& name) const { return criteria_.criterionByName(name); }
  // Copies Name, Enabled and Criterion into the criterion of that name;
  // EDatabaseError when there is none.
  void SetCriterion(const QString& name, const TCriterionItem& item);

  TStringParams& StringParams() { return stringParams_; }
  const TStringParams& StringParams() const { return stringParams_; }
  // Convenience: sets the value of an existing string parameter;
  // EDatabaseError when there is none.
  void SetStringParam(const QString& name, const QString& value);

  // Declares what the placeholder of that name (ignoring case) may carry. Part
  // of the query's definition: kept when the SQL changes.
  void SetStringParamKind(const QString& name, TStringParamKind kind);
  TStringParamKind StringParamKind(const QString& name) const;
  void CopyStringParamKinds(const TVTSQLQuery& source) { kinds_ = source.kinds_; }

  // Adds a string parameter, with an empty value, for every placeholder of the
  // base SQL and of the criteria (enabled or not) not yet known.
  void fetchStringParams();
  // Rebuilds the string parameters after a definition was built in code.
  void Loaded();

  // Builds the executed SQL from base SQL, enabled criteria and the current
  // string-parameter values. EDatabaseError when a text placeholder holds a
  // value its kind refuses.
  void prepareSQL();
  // The executed SQL as last prepared, with the values written in, lines
  // joined by CR LF.
  QString preparedSQL() const { return prepared_; }
  // The statement sent to the database ("?" for each bound value) and the
  // values bound to it, as they would be bound now.
  QString StatementText() const;
  QVariantList BoundValues() const;

  // Named parameters (":NAME") of the base SQL and criteria.
  int ParamCount() const { return static_cast<int>(params_.size()); }
  TParam& Params(int index) { return params_.at(index); }
  // EDatabaseError when there is no parameter of that name (ignoring case).
  TParam& ParamByName(const QString& name);
  TParam* FindParam(const QString& name);
  const TParam* FindParam(const QString& name) const;

  // --- execution ---
  // Runs the executed SQL (preparing it first when the query has no criteria
  // at all) and positions on the first row. Database errors reach the caller
  // as EDatabaseError with the database's message.
  void Open();
  void Close();
  bool Active() const { return active_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return active_ && eof_ && !hadRow_; }
  void Next();
  // Runs a statement that returns no rows (preparing it first when the query
  // has no criteria at all); returns the number of rows affected.
  int ExecSQL();

  int FieldCount() const { return static_cast<int>(columns_.size()); }
  const std::vector<TColumnInfo>& Columns() const { return columns_; }
  // Index of the column of that name (ignoring case); -1.
  int FieldIndex(const QString& name) const;
  const QVariant& Value(int index) const { return row_.at(index); }
  // The current row's value of that column; EDatabaseError when absent.
  TFieldValue FieldByName(const QString& name) const;
  // Moves the current row out (for a caller that keeps the rows).
  QVariantList TakeRow() { return std::move(row_); }

 protected:
  // Before an open: a query without criteria prepares itself.
  virtual void DoBeforeOpen();

 private:
  // A piece of the statement to execute: SQL text, or a value to bind.
  struct Segment {
    enum Kind { kText, kLiteral, kValue, kNamed } kind;
    QString text;  // kText: SQL; kLiteral/kValue: the value; kNamed: the parameter name
  };
  void FetchParams();
  // Executes `text` with the values bound now, through a statement kept
  // prepared where the connection allows (PreparedStatement).
  std::shared_ptr<QSqlQuery> Execute(const QString& text) const;
  bool WrapForNoneColumns();
  void Fetch();

  QSqlDatabase db_;
  QStringList sql_;
  TCriteria criteria_;
  TStringParams stringParams_;
  std::vector<std::pair<QString, TStringParamKind>> kinds_;
  std::vector<TParam> params_;

  QString prepared_;
  std::vector<Segment> statement_;

  std::shared_ptr<QSqlQuery> cursor_;
  std::vector<TColumnInfo> columns_;
  QVariantList row_;
  bool active_ = false;
  bool eof_ = true;
  bool hadRow_ = false;
};
