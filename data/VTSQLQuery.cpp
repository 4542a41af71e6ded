/*
 * Turns a base SQL text, its enabled criteria and its square-bracket string parameters into a list
 * of segments, then executes that list with bound values and reads rows from it. ScanSql splits
 * text into literals, comments, quoted identifiers, bracket placeholders, :NAME parameters and
 * plain text. prepareSQL moves WHERE, GROUP BY and ORDER BY to line starts, inserts the criteria
 * as lines and walks the tokens into statement_. StatementText and BoundValues walk statement_ in
 * the same order, so markers and values line up. Open executes, describes the columns (cached per
 * text and connection), may re-run the statement wrapped for NONE columns, then fetches the first
 * row.
 */
#include "VTSQLQuery.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <utility>

#include "FbConnection.h"

namespace {

// Separator used to join lines into one text; BreakBeforeKeyword also splits on it, so lines are
// rebuilt only at CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// ---------------------------------------------------------------------------
// A small SQL lexer: enough to tell literals, comments and quoted identifiers
// from the text where placeholders and named parameters are recognised.

struct Token {
  // kOther is the plain text between recognised tokens; kQuestion is a bare '?'. Joining every
  // token's raw text in order gives back the scanned text.
  enum Kind { kOther, kLiteral, kComment, kQuotedIdent, kBracket, kNamed, kQuestion } kind;
  QString raw;      // the text as written
  QString content;  // literal: its value; bracket: the name; named: the name
};

bool IsIdentChar(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool IsIdentStart(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

// Calls `on` once per token, in text order. Text not claimed by a token is handed over as a kOther
// token just before the next token, or at the end.
template <class OnToken>
void ScanSql(const QString& t, OnToken&& on) {
  const qsizetype n = t.size();
  qsizetype i = 0;
  qsizetype otherStart = 0;
  // Emits the pending plain text from otherStart up to `upto`, if there is any.
  auto flush = [&](qsizetype upto) {
    if (upto > otherStart) on(Token{Token::kOther, t.mid(otherStart, upto - otherStart), {}});
  };
  // Flushes the plain text before position i, emits the token spanning [i, end), and continues
  // scanning after it.
  auto push = [&](Token::Kind kind, qsizetype end, QString content) {
    flush(i);
    on(Token{kind, t.mid(i, end - i), std::move(content)});
    i = end;
    otherStart = end;
  };
  while (i < n) {
    const QChar c = t.at(i);
    const QChar next = i + 1 < n ? t.at(i + 1) : QChar();
    // A doubled quote stands for one quote in the value. For example, 'it''s' gives the content
    // it's while raw keeps 'it''s'.
    if (c == QLatin1Char('\'')) {
      QString content;
      qsizetype j = i + 1;
      bool closed = false;
      while (j < n) {
        if (t.at(j) == QLatin1Char('\'')) {
          if (j + 1 < n && t.at(j + 1) == QLatin1Char('\'')) {
            content += QLatin1Char('\'');
            j += 2;
            continue;
          }
          ++j;
          closed = true;
          break;
        }
        content += t.at(j++);
      }
      // An unterminated literal stays text, for the database to reject.
      if (closed) {
        push(Token::kLiteral, j, content);
      } else {
        // Ending the loop here makes the quote and everything after it one kOther token.
        // Placeholders and parameters after an unterminated quote are therefore not recognised.
        i = n;
      }
      continue;
    }
    // Runs up to the newline but not through it. The newline stays in the following plain text, so
    // the next line is not glued onto the comment.
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
      const qsizetype eol = t.indexOf(QLatin1Char('\n'), i);
      push(Token::kComment, eol < 0 ? n : eol, {});
      continue;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      const qsizetype end = t.indexOf(QStringLiteral("*/"), i + 2);
      // An unclosed block comment runs to the end of the text.
      push(Token::kComment, end < 0 ? n : end + 2, {});
      continue;
    }
    // A doubled "" stays inside the identifier. The token has no content and is passed through as
    // written.
    if (c == QLatin1Char('"')) {
      qsizetype j = i + 1;
      while (j < n) {
        if (t.at(j) == QLatin1Char('"')) {
          if (j + 1 < n && t.at(j + 1) == QLatin1Char('"')) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      push(Token::kQuotedIdent, j, {});
      continue;
    }
    // A '[' with no later ']' is not a placeholder. It falls through the remaining checks and
    // stays plain text.
    if (c == QLatin1Char('[')) {
      const qsizetype close = t.indexOf(QLatin1Char(']'), i + 1);
      if (close >= 0) {
        push(Token::kBracket, close + 1, t.mid(i + 1, close - i - 1));
        continue;
      }
    }
    // The colon must be followed by a letter or '_' and must not follow an identifier character.
    // So in WHERE ID=:ID the token is named ID, while a:b yields nothing. Later characters of the
    // name may be letters, digits, '_' or '$'.
    if (c == QLatin1Char(':') && IsIdentStart(next) && (i == 0 || !IsIdentChar(t.at(i - 1)))) {
      qsizetype j = i + 1;
      while (j < n && IsIdentChar(t.at(j))) ++j;
      push(Token::kNamed, j, t.mid(i + 1, j - i - 1));
      continue;
    }
    // A '?' is reported only outside literals, comments and quoted identifiers. prepareSQL refuses
    // it.
    if (c == QLatin1Char('?')) {
      push(Token::kQuestion, i + 1, {});
      continue;
    }
    ++i;
  }
  flush(n);
}

// ---------------------------------------------------------------------------
// Where criteria go.

int CountChar(const QString& s, QChar c) {
  return static_cast<int>(s.count(c));
}

// Compares the counts of '(' and ')' only, not their order. Parentheses inside literals and
// comments are counted too.
bool Balanced(const QString& before) {
  return CountChar(before, QLatin1Char('(')) == CountChar(before, QLatin1Char(')'));
}

// Puts the first occurrence of `keyword` (exact case) at the start of a line
// when it lies outside parentheses.
void BreakBeforeKeyword(QStringList& lines, const QString& keyword) {
  // Matches the keyword as an exact-case substring of the joined text, so a lower-case where is
  // left where it is.
  QString text = lines.join(kCrLf);
  const qsizetype at = text.indexOf(keyword);
  if (at < 0 || !Balanced(text.left(at))) return;
  // The keyword already begins the text or follows a CR LF, so no break is needed.
  if (at == 0 || text.mid(at - 2, 2) == kCrLf) return;
  text.insert(at, kCrLf);
  lines = text.split(kCrLf);
}

// The line of the last line-start-level occurrence of `keyword` (ignoring
// case): the last line holding it decides; -1 when its parentheses before the
// keyword are unbalanced or no line holds it.
int FindClauseLine(const QStringList& lines, const QString& keyword) {
  int result = -1;
  for (int i = 0; i < lines.size(); ++i) {
    const qsizetype at = lines[i].indexOf(keyword, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    result = Balanced(lines[i].left(at)) ? i : -1;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Placeholders that carry SQL text.

void CheckTextValue(const QString& name, TStringParamKind kind, const QString& value) {
  // Checks only the text kinds, since their values are spliced into the SQL. IntegerList accepts "
  // 1, -2,3 " but rejects an empty value or "1,,2". QuotedList accepts "'01', 'O''X'". Identifier
  // takes a letter followed by at most 62 letters, digits, '_' or '$'.
  static const QRegularExpression integers(QStringLiteral("^\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*$"));
  static const QRegularExpression quoted(
      QStringLiteral("^\\s*'(?:[^']|'')*'(\\s*,\\s*'(?:[^']|'')*')*\\s*$"));
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
  switch (kind) {
    // A plain value is bound as a parameter, so no pattern applies.
    case TStringParamKind::Value:
      return;
    case TStringParamKind::IntegerList:
      if (integers.match(value).hasMatch()) return;
      throw EDatabaseError(
          QStringLiteral("O parâmetro [%1] aceita apenas números inteiros separados por vírgula.").arg(name));
    case TStringParamKind::QuotedList:
      if (quoted.match(value).hasMatch()) return;
      throw EDatabaseError(
          QStringLiteral("O parâmetro [%1] aceita apenas textos entre aspas simples separados por vírgula.")
              .arg(name));
    case TStringParamKind::Identifier:
      if (identifier.match(value).hasMatch()) return;
      throw EDatabaseError(
          QStringLiteral("O parâmetro [%1] aceita apenas um nome de tabela, coluna ou gerador.").arg(name));
  }
}

// The longest text a literal parameter carries: VARCHAR of the UTF8 connection.
constexpr int kMaxLiteral = 8191;

// What was worked out of an SQL text, per text (UI thread only). Texts built
// with values in them would make it grow without end: past a bound it starts
// again.
template <class T>
class TextCache {
 public:
  // The returned pointer points into the hash and is only good until the next Keep, which may
  // clear or grow it.
  const T* Find(const QString& text) const {
    const auto it = items_.constFind(text);
    return it == items_.cend() ? nullptr : &*it;
  }
  const T& Keep(const QString& text, T value) {
    // At 2048 texts, the whole cache is emptied before the insert rather than dropping entries one
    // at a time.
    if (items_.size() >= 2048) items_.clear();
    // Inserting an existing text replaces its value.
    return *items_.insert(text, std::move(value));
  }

 private:
  QHash<QString, T> items_;
};

// The named parameters (":NAME") of a text, in their order, repeats kept.
const QStringList& NamedParams(const QString& text) {
  // One cache is shared by every query. The reference returned below lives in it, so it must not
  // be held across another NamedParams call.
  static TextCache<QStringList> nomes;
  if (const QStringList* conhecidos = nomes.Find(text)) return *conhecidos;
  QStringList encontrados;
  ScanSql(text, [&encontrados](const Token& t) {
    if (t.kind == Token::kNamed) encontrados << t.content;
  });
  return nomes.Keep(text, std::move(encontrados));
}

bool IsMoney(const QVariant& v) {
  return v.metaType() == QMetaType::fromType<bol::Money>();
}

}  // namespace

// ---------------------------------------------------------------------------

TCriterionItem::TCriterionItem(const QString& name, const QString& criterion, bool enabled)
    : name_(name.trimmed()), enabled_(enabled), criterion_(criterion) {}

// Copies the name too, so SetCriterion can rename the criterion it targets.
void TCriterionItem::Assign(const TCriterionItem& source) {
  name_ = source.name_;
  enabled_ = source.enabled_;
  criterion_ = source.criterion_;
}

QString TCriterionItem::DisplayName(int index) const {
  return name_.isEmpty() ? QStringLiteral("Item %1").arg(index) : name_;
}

// Delegates to the assignment operator, which does the deep copy.
TCriteria::TCriteria(const TCriteria& other) {
  *this = other;
}

TCriteria& TCriteria::operator=(const TCriteria& other) {
  if (this == &other) return *this;
  items_.clear();
  // Each item is cloned, so the two lists never share criteria.
  for (const auto& item : other.items_) items_.push_back(std::make_unique<TCriterionItem>(*item));
  return *this;
}

TCriterionItem& TCriteria::Add() {
  items_.push_back(std::make_unique<TCriterionItem>());
  return *items_.back();
}

TCriterionItem& TCriteria::Add(const QString& name, const QString& criterion, bool enabled) {
  items_.push_back(std::make_unique<TCriterionItem>(name, criterion, enabled));
  return *items_.back();
}

TCriterionItem& TCriteria::Insert(int index) {
  // The index must lie in 0..Count(). Inserting at Count() appends.
  auto it = items_.insert(items_.begin() + index, std::make_unique<TCriterionItem>());
  return **it;
}

// Linear search that returns the first item whose name matches ignoring case.
TCriterionItem* TCriteria::criterionByName(const QString& name) const {
  for (const auto& item : items_)
    if (item->Name().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

QString TStringParam::DisplayName(int index) const {
  return name_.isEmpty() ? QStringLiteral("Item %1").arg(index) : name_;
}

TStringParams::TStringParams(const TStringParams& other) {
  *this = other;
}

TStringParams& TStringParams::operator=(const TStringParams& other) {
  if (this == &other) return *this;
  items_.clear();
  for (const auto& item : other.items_) items_.push_back(std::make_unique<TStringParam>(*item));
  return *this;
}

TStringParam& TStringParams::Add() {
  items_.push_back(std::make_unique<TStringParam>());
  return *items_.back();
}

TStringParam& TStringParams::Insert(int index) {
  auto it = items_.insert(items_.begin() + index, std::make_unique<TStringParam>());
  return **it;
}

// Case-insensitive linear search. Duplicates that differ only in case are never added by
// fetchStringParams, so the first match is the only one.
int TStringParams::IndexOf(const QString& name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

TStringParam* TStringParams::ParamByName(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : items_[i].get();
}

// ---------------------------------------------------------------------------

void TVTSQLQuery::SetSQL(const QStringList& lines) {
  // String parameters are cleared even when the text is unchanged. params_ is not cleared: named
  // parameters of an earlier text stay, with their values.
  stringParams_.Clear();
  if (lines != sql_) {
    Close();
    sql_ = lines;
  }
  fetchStringParams();
  FetchParams();
}

void TVTSQLQuery::SetSQL(const QString& text) {
  // A trailing line break leaves an empty last line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
  SetSQL(text.split(lineBreak));
}

void TVTSQLQuery::SetCriterion(const QString& name, const TCriterionItem& item) {
  TCriterionItem* target = criteria_.criterionByName(name);
  if (!target) throw EDatabaseError(QStringLiteral("Critério não encontrado: %1").arg(name));
  target->Assign(item);
}

void TVTSQLQuery::SetStringParam(const QString& name, const QString& value) {
  TStringParam* p = stringParams_.ParamByName(name);
  if (!p) throw EDatabaseError(QStringLiteral("Parâmetro [%1] não encontrado.").arg(name));
  p->SetValue(value);
}

void TVTSQLQuery::SetStringParamKind(const QString& name, TStringParamKind kind) {
  // Updates the first entry that matches ignoring case, or appends a new one.
  for (auto& k : kinds_) {
    if (k.first.compare(name, Qt::CaseInsensitive) == 0) {
      k.second = kind;
      return;
    }
  }
  kinds_.emplace_back(name, kind);
}

TStringParamKind TVTSQLQuery::StringParamKind(const QString& name) const {
  for (const auto& k : kinds_)
    if (k.first.compare(name, Qt::CaseInsensitive) == 0) return k.second;
  // A name without a declared kind is treated as a plain value.
  return TStringParamKind::Value;
}

void TVTSQLQuery::fetchStringParams() {
  // Looks for brackets with a plain indexOf, not the lexer. Placeholders inside literals and
  // comments, such as '%[NOME]%', are therefore registered too. An unclosed '[' ends the scan of
  // that text.
  QStringList texts{sql_.join(kCrLf)};
  for (int i = 0; i < criteria_.Count(); ++i) texts << criteria_.Items(i).Criterion();
  for (const QString& text : texts) {
    qsizetype from = 0;
    for (;;) {
      const qsizetype open = text.indexOf(QLatin1Char('['), from);
      if (open < 0) break;
      const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
      if (close < 0) break;
      const QString name = text.mid(open + 1, close - open - 1);
      // Names are kept as first written. A later [codigo] is not added beside [CODIGO].
      if (stringParams_.IndexOf(name) < 0) stringParams_.Add().SetName(name);
      from = close + 1;
    }
  }
}

void TVTSQLQuery::FetchParams() {
  // Uses the lexer, so a :NAME inside a literal or comment is not a parameter. Known names keep
  // their value and nothing is ever removed. Disabled criteria are included.
  QStringList texts{sql_.join(kCrLf)};
  for (int i = 0; i < criteria_.Count(); ++i) texts << criteria_.Items(i).Criterion();
  for (const QString& text : texts)
    for (const QString& name : NamedParams(text))
      if (!FindParam(name)) params_.push_back(TParam{name, QVariant()});
}

// Same rebuild as SetSQL, but without closing the query or changing the text.
void TVTSQLQuery::Loaded() {
  stringParams_.Clear();
  fetchStringParams();
  FetchParams();
}

void TVTSQLQuery::prepareSQL() {
  // Registering first makes placeholders and parameters of newly added criteria known. Values
  // already set are kept.
  fetchStringParams();
  FetchParams();
  std::vector<const TCriterionItem*> enabled;
  for (int i = 0; i < criteria_.Count(); ++i)
    if (criteria_.Items(i).Enabled()) enabled.push_back(&criteria_.Items(i));

  QStringList lines = sql_;
  if (!enabled.empty()) {
    // Putting each keyword at a line start lets FindClauseLine see it and lets criteria go in as
    // whole lines. For example, "SELECT * FROM T ORDER BY A" becomes the lines "SELECT * FROM T "
    // and "ORDER BY A". "WHERE" then goes in at index 1 and the criteria follow from index 2.
    for (const char* keyword : {"WHERE", "GROUP BY", "ORDER BY"})
      BreakBeforeKeyword(lines, QString::fromLatin1(keyword));
    int index = 0;
    // This test is exact-case, while FindClauseLine ignores case.
    if (lines.join(kCrLf).contains(QStringLiteral("WHERE"))) {
      const int whereLine = FindClauseLine(lines, QStringLiteral("WHERE"));
      // The last line holding WHERE lies inside parentheses: there is no place
      // for the criteria that would give valid SQL.
      if (whereLine < 0)
        throw EDatabaseError(QStringLiteral(
            "Não foi possível incluir os critérios: a última cláusula WHERE do SQL está entre parênteses."));
      // Criteria lines go directly below the last WHERE line, ahead of whatever followed it.
      index = whereLine + 1;
    } else {
      index = FindClauseLine(lines, QStringLiteral("GROUP BY"));
      if (index < 0) index = FindClauseLine(lines, QStringLiteral("ORDER BY"));
      // With no GROUP BY or ORDER BY, the new WHERE and the criteria go at the end.
      if (index < 0) index = static_cast<int>(lines.size());
      lines.insert(index, QStringLiteral("WHERE"));
      ++index;
    }
    for (size_t k = 0; k < enabled.size(); ++k) {
      // Each criterion gets seven spaces of indent, and every one but the last ends with " AND ".
      QString line = QString(7, QLatin1Char(' ')) + enabled[k]->Criterion();
      if (k + 1 < enabled.size()) line += QStringLiteral(" AND ");
      lines.insert(index++, line);
    }
  }

  const QString text = lines.join(kCrLf);
  // A text without criteria or square-bracket parameters always gives the
  // same statement: it is split once per text.
  const bool simples = enabled.empty() && stringParams_.Count() == 0;
  static TextCache<std::vector<Segment>> conhecidos;
  if (simples) {
    // The cached path can skip the scan's parameter registration because FetchParams above already
    // added every :NAME of the text.
    if (const std::vector<Segment>* conhecido = conhecidos.Find(text)) {
      prepared_ = text;
      statement_ = *conhecido;
      return;
    }
  }
  // Display text only: a case-sensitive replacement of each placeholder by its value, with no kind
  // checks.
  QString shown = text;
  for (int i = 0; i < stringParams_.Count(); ++i) {
    const TStringParam& p = stringParams_.Items(i);
    shown.replace(QLatin1Char('[') + p.Name() + QLatin1Char(']'), p.Value());
  }

  // Unlike IndexOf, this match is exact-case. A [Codigo] written after [CODIGO] was registered
  // finds nothing and stays as text.
  auto exactParam = [this](const QString& name) -> const TStringParam* {
    for (int i = 0; i < stringParams_.Count(); ++i)
      if (stringParams_.Items(i).Name() == name) return &stringParams_.Items(i);
    return nullptr;
  };
  std::vector<Segment> statement;
  // Merges consecutive text pieces into one segment.
  auto appendText = [&statement](const QString& s) {
    if (!statement.empty() && statement.back().kind == Segment::kText)
      statement.back().text += s;
    else
      statement.push_back(Segment{Segment::kText, s});
  };
  ScanSql(text, [&](const Token& t) {
    switch (t.kind) {
      case Token::kOther:
      case Token::kQuotedIdent:
        appendText(t.raw);
        return;
      case Token::kComment:
        // A comment becomes one space, so the tokens around it do not run together and the comment
        // is not sent.
        appendText(QStringLiteral(" "));
        return;
      case Token::kQuestion:
        // A positional '?' would shift the binding of the generated markers, so it is refused.
        throw EDatabaseError(QStringLiteral(
            "O SQL não aceita '?': use parâmetros com nome (:NOME) ou entre colchetes ([NOME])."));
      case Token::kNamed:
        if (!FindParam(t.content)) params_.push_back(TParam{t.content, QVariant()});
        statement.push_back(Segment{Segment::kNamed, t.content});
        return;
      case Token::kBracket: {
        const TStringParam* p = exactParam(t.content);
        if (!p) {
          appendText(t.raw);
          return;
        }
        const TStringParamKind kind = StringParamKind(p->Name());
        // For example, [CODIGO] with the value 12 becomes a bound string "12", not SQL text.
        if (kind == TStringParamKind::Value) {
          statement.push_back(Segment{Segment::kValue, p->Value()});
        } else {
          // A text kind is checked and then written into the SQL itself.
          CheckTextValue(p->Name(), kind, p->Value());
          appendText(p->Value());
        }
        return;
      }
      // For example, '%[NOME]%' with NOME = ANA becomes one bound value, %ANA%. A literal holding
      // no known placeholder, matched exact-case, stays in the SQL as written. Every kind is
      // checked here, even though the result is always bound.
      case Token::kLiteral: {
        QString value = t.content;
        bool filled = false;
        for (int i = 0; i < stringParams_.Count(); ++i) {
          const TStringParam& p = stringParams_.Items(i);
          const QString mark = QLatin1Char('[') + p.Name() + QLatin1Char(']');
          if (!value.contains(mark)) continue;
          CheckTextValue(p.Name(), StringParamKind(p.Name()), p.Value());
          value.replace(mark, p.Value());
          filled = true;
        }
        if (!filled) {
          appendText(t.raw);
          return;
        }
        // Checked after filling in, against the longest VARCHAR the cast in StatementText may
        // declare.
        if (value.size() > kMaxLiteral)
          throw EDatabaseError(
              QStringLiteral("Valor longo demais para o SQL (máximo de %1 caracteres).").arg(kMaxLiteral));
        statement.push_back(Segment{Segment::kLiteral, value});
        return;
      }
    }
  });
  prepared_ = shown;
  statement_ = std::move(statement);
  // The cache keeps a copy, and statement_ stays the query's own.
  if (simples) conhecidos.Keep(text, statement_);
}

QString TVTSQLQuery::StatementText() const {
  QString out;
  for (const Segment& s : statement_) {
    switch (s.kind) {
      case Segment::kText:
        out += s.text;
        break;
      case Segment::kLiteral:
        // Keeps the literal's meaning: a text value the database converts
        // where the context needs a number or a date.
        out += BindMarker(s.text, QStringLiteral("CAST(? AS VARCHAR(%1) CHARACTER SET UTF8)")
                                      .arg(std::max<qsizetype>(1, s.text.size())));
        break;
      case Segment::kValue:
        out += BindMarker(s.text);
        break;
      case Segment::kNamed: {
        const TParam* p = FindParam(s.text);
        // A Money parameter gets a fixed text cast, matching BoundValues, which sends it as
        // decimal text. An unknown name is passed to BindMarker as a null value.
        out += (p && IsMoney(p->value)) ? QStringLiteral("CAST(? AS VARCHAR(40))")
                                        : BindMarker(p ? p->value : QVariant());
        break;
      }
    }
  }
  return out;
}

// Must stay in step with StatementText: one value per non-text segment, in the same order.
// kLiteral and kValue values are strings.
QVariantList TVTSQLQuery::BoundValues() const {
  QVariantList values;
  for (const Segment& s : statement_) {
    switch (s.kind) {
      case Segment::kText:
        break;
      case Segment::kLiteral:
      case Segment::kValue:
        values << s.text;
        break;
      case Segment::kNamed: {
        const TParam* p = FindParam(s.text);
        const QVariant v = p ? p->value : QVariant();
        values << (IsMoney(v) ? QVariant(QString::fromStdString(v.value<bol::Money>().ToString())) : v);
        break;
      }
    }
  }
  return values;
}

TParam* TVTSQLQuery::FindParam(const QString& name) {
  // The const overload does the search; the cast only restores mutability for callers holding a
  // non-const query.
  return const_cast<TParam*>(std::as_const(*this).FindParam(name));
}

const TParam* TVTSQLQuery::FindParam(const QString& name) const {
  // Callers mostly write the name as the SQL does: the exact match first.
  for (const TParam& p : params_)
    if (p.name == name) return &p;
  // The second pass finds names written in another case. FetchParams never adds a case-only
  // duplicate, so at most one name matches.
  for (const TParam& p : params_)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

TParam& TVTSQLQuery::ParamByName(const QString& name) {
  TParam* p = FindParam(name);
  if (!p) throw EDatabaseError(QStringLiteral("Parâmetro %1 não encontrado.").arg(name));
  return *p;
}

// ---------------------------------------------------------------------------

void TVTSQLQuery::DoBeforeOpen() {
  // With criteria, statement_ is whatever the last prepareSQL built. Only the named-parameter
  // values are read fresh.
  if (criteria_.Count() == 0) prepareSQL();
}

std::shared_ptr<QSqlQuery> TVTSQLQuery::Execute(const QString& text) const {
  if (text.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Não há SQL preparado para executar."));
  // Values are bound by position, starting at 0.
  std::shared_ptr<QSqlQuery> q = PreparedStatement(db_, text);
  const QVariantList values = BoundValues();
  for (int i = 0; i < values.size(); ++i) q->bindValue(i, values.at(i));
  if (!q->exec()) throw EDatabaseError(DatabaseMessage(q->lastError()));
  return q;
}

void TVTSQLQuery::Open() {
  // An open query is not re-executed. SetSQL closes it when the text changes.
  if (active_) return;
  DoBeforeOpen();
  const QString text = StatementText();
  std::shared_ptr<QSqlQuery> cursor = Execute(text);
  // The cursor is dropped with the exception, and active_ stays false.
  if (!cursor->isSelect()) throw EDatabaseError(QStringLiteral("A instrução não retorna registros."));
  // Describing reads the catalogue (the driver once per scaled numeric
  // column): once per text and connection.
  if (const std::vector<TColumnInfo>* known = DescribedColumns(db_, text)) {
    columns_ = *known;
  } else {
    columns_ = DescribeColumns(cursor->record(), db_);
    // ExecSQL forgets these descriptions when the statement it ran changes the schema.
    KeepDescribedColumns(db_, text, columns_);
  }
  cursor_ = std::move(cursor);
  // The result is ignored: either way, columns_ keeps the same names and order and cursor_ holds a
  // usable result.
  WrapForNoneColumns();
  active_ = true;
  // Reset before the first Fetch, so IsEmpty describes this open only.
  hadRow_ = false;
  Fetch();
}

// Text columns of character set NONE hold Windows-1252 bytes that the driver
// would decode as UTF-8. Runs the statement again as a derived table that
// reads those columns as bytes. When that cannot be done (duplicate column
// names, a statement that cannot be nested), the first result is kept.
bool TVTSQLQuery::WrapForNoneColumns() {
  bool any = false;
  QStringList names;
  for (const TColumnInfo& c : columns_) {
    any = any || c.charsetNone;
    // Columns are selected by name from the derived table, so a repeated name makes the wrap
    // impossible.
    if (names.contains(c.name)) return false;
    names << c.name;
  }
  if (!any) return false;
  QString inner = StatementText().trimmed();
  while (inner.endsWith(QLatin1Char(';'))) inner.chop(1);
  QString select;
  for (const TColumnInfo& c : columns_) {
    if (!select.isEmpty()) select += QStringLiteral(", ");
    const QString col = QStringLiteral("VT_Q.") + QuoteIdentifier(c.name);
    // NONE columns are read as binary blobs, and every other column is selected unchanged. The
    // order follows columns_, so ReadColumnValue still pairs each value with its column by index.
    select += c.charsetNone
                  ? QStringLiteral("CAST(%1 AS BLOB SUB_TYPE 0) AS %2").arg(col, QuoteIdentifier(c.name))
                  : col;
  }
  std::shared_ptr<QSqlQuery> wrapped;
  try {
    wrapped = PreparedStatement(
        db_, QStringLiteral("SELECT ") + select + QStringLiteral(" FROM (\r\n") + inner + QStringLiteral("\r\n) VT_Q"));
  } catch (const EDatabaseError&) {
    return false;
  }
  // The inner text carries the same markers, so the same values are bound.
  const QVariantList values = BoundValues();
  for (int i = 0; i < values.size(); ++i) wrapped->bindValue(i, values.at(i));
  if (!wrapped->exec()) return false;
  cursor_ = std::move(wrapped);
  return true;
}

void TVTSQLQuery::Fetch() {
  if (!cursor_ || !cursor_->next()) {
    // The driver reports a failed fetch (a row another transaction holds,
    // under WITH LOCK) as the end of the rows: it is an error, never "no row".
    if (cursor_ && cursor_->lastError().type() != QSqlError::NoError) {
      const QString message = DatabaseMessage(cursor_->lastError());
      // Close runs before the throw, so the query is inactive when the caller sees the error.
      Close();
      throw EDatabaseError(message);
    }
    // Normal end of rows: row_ is emptied and Value(i) no longer has data.
    eof_ = true;
    row_.clear();
    return;
  }
  eof_ = false;
  hadRow_ = true;
  const int n = static_cast<int>(columns_.size());
  row_.resize(n);
  // Values are read by position, each converted with its column's description.
  for (int i = 0; i < n; ++i) row_[i] = ReadColumnValue(cursor_->value(i), columns_[i]);
}

void TVTSQLQuery::Next() {
  // Does nothing on a closed query or after the last row.
  if (!active_ || eof_) return;
  Fetch();
}

void TVTSQLQuery::Close() {
  // columns_ and statement_ are kept, so FieldIndex still works after Close. FieldByName then
  // returns null values because eof_ is true.
  cursor_.reset();
  active_ = false;
  eof_ = true;
  hadRow_ = false;
  row_.clear();
}

int TVTSQLQuery::ExecSQL() {
  if (criteria_.Count() == 0) prepareSQL();
  const QString text = StatementText();
  // The result is not checked for being a SELECT, and the query is not marked active.
  const int affected = Execute(text)->numRowsAffected();
  if (ChangesSchema(text)) ForgetDescribedColumns(db_);
  return affected;
}

int TVTSQLQuery::FieldIndex(const QString& name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

TFieldValue TVTSQLQuery::FieldByName(const QString& name) const {
  const int i = FieldIndex(name);
  if (i < 0) throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
  // At the end of the rows, the column still resolves but the value is null.
  return TFieldValue(eof_ ? QVariant() : row_.at(i), columns_[i].name);
}
