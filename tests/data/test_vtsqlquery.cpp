// TVTSQLQuery: how criteria and square-bracket placeholders make the executed
// SQL, and that values reach the database only as bound parameters.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/FbConnection.h"
#include "data/VTSQLQuery.h"
#include "tests/data/ConcurrentTransaction.h"
#include "tests/data/TestDatabase.h"

namespace {

// preparedSQL and StatementText join the statement's lines with CR LF, so every expected text in
// these tests is built with this separator.
const QString kCrLf = "\r\n";

// Builds the expected text from a list of lines. For example, {"A", "B"} becomes "A\r\nB" with no
// trailing separator.
QString Lines(const QStringList& lines) {
  return lines.join(kCrLf);
}

// The worked example: two enabled criteria on a base SQL with ORDER BY and no
// WHERE.
TEST(VTSQLQuery, WorkedExampleGivesSevenLines) {
  TVTSQLQuery q;
  q.SetSQL(QStringList{"SELECT NOME_RE, COD_RE", "FROM REPRESENTANTE ", "ORDER BY ", "       NOME_RE"});
  q.Criteria().Add("TIPO_RE", "IDENTIFIC_RE ='[TIPO_RE]'");
  q.Criteria().Add("COD_RE", "COD_RE = '[COD_RE]'");
  // Loaded is called after both criteria are added and before any value is set. The database run
  // of this example uses the same order.
  q.Loaded();
  q.SetStringParam("TIPO_RE", "R");
  q.SetStringParam("COD_RE", "15");
  // prepareSQL builds the text that preparedSQL and StatementText then return.
  // DatabaseErrorsReachTheCaller shows that a query with criteria refuses Open until this has been
  // called.
  q.prepareSQL();
  EXPECT_EQ(q.preparedSQL(),
            Lines({"SELECT NOME_RE, COD_RE", "FROM REPRESENTANTE ", "WHERE", "       IDENTIFIC_RE ='R' AND ",
                   "       COD_RE = '15'", "ORDER BY ", "       NOME_RE"}));
  // Seven lines result because WHERE is inserted as its own line before ORDER BY. Each enabled
  // criterion then gets a line indented seven spaces, and every criterion except the last ends in
  // " AND ".
  EXPECT_EQ(q.preparedSQL().split(kCrLf).size(), 7);
  // Sent to the database: each quoted literal that held a placeholder is a
  // bound text parameter.
  EXPECT_EQ(q.StatementText(), Lines({"SELECT NOME_RE, COD_RE", "FROM REPRESENTANTE ", "WHERE",
                                      "       IDENTIFIC_RE =CAST(? AS VARCHAR(1) CHARACTER SET UTF8) AND ",
                                      "       COD_RE = CAST(? AS VARCHAR(2) CHARACTER SET UTF8)", "ORDER BY ",
                                      "       NOME_RE"}));
  // The bound values follow the order in which their placeholders appear in the statement. Each
  // VARCHAR length above equals its value's length: "R" gives VARCHAR(1) and "15" gives
  // VARCHAR(2).
  EXPECT_EQ(q.BoundValues(), (QVariantList{"R", "15"}));
}

// One row of the PrepareCases table. The test applies sql, criteria and values to a fresh query
// and compares the prepared text with expected joined by CR LF.
struct PrepareCase {
  const char* name;
  QStringList sql;
  std::vector<std::tuple<const char*, const char*, bool>> criteria;  // name, condition, enabled
  // Pairs of placeholder name and value, passed to SetStringParam in the order listed.
  std::vector<std::pair<const char*, const char*>> values;
  QStringList expected;
};

TEST(VTSQLQuery, PrepareCases) {
  // The cases pin down the prepareSQL rules. The keyword WHERE is matched only in upper case, and
  // criteria follow a bare WHERE line, not a WHERE inside a sub-select. A WHERE, GROUP BY or ORDER
  // BY sharing a line is split off, leaving a trailing space on the line before. A placeholder
  // with no value becomes empty text. Substitution matches the name's letter case exactly. Values
  // are substituted in turn, so a value holding "[B]" is itself replaced by B's value.
  const PrepareCase cases[] = {
      {"no criteria: only substitution",
       {"SELECT * FROM T", "WHERE A = '[A]'"},
       {},
       {{"A", "x"}},
       {"SELECT * FROM T", "WHERE A = 'x'"}},
      {"all criteria disabled: base SQL unchanged",
       {"SELECT * FROM T", "WHERE"},
       {{"C1", "A = 1", false}},
       {},
       {"SELECT * FROM T", "WHERE"}},
      {"no WHERE, GROUP BY or ORDER BY: WHERE and criteria appended",
       {"SELECT * FROM T"},
       {{"C1", "A = 1", true}, {"C2", "B = 2", true}},
       {},
       {"SELECT * FROM T", "WHERE", "       A = 1 AND ", "       B = 2"}},
      {"WHERE on the FROM line is put on a line of its own",
       {"SELECT * FROM T WHERE"},
       {{"C1", "A = 1", true}},
       {},
       {"SELECT * FROM T ", "WHERE", "       A = 1"}},
      {"first WHERE in a sub-select, bare WHERE last",
       {"SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K) M FROM T", "WHERE", "ORDER BY A"},
       {{"C1", "A = 1", true}},
       {},
       {"SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K) M FROM T", "WHERE", "       A = 1", "ORDER BY A"}},
      {"GROUP BY without WHERE: WHERE goes before it",
       {"SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A"},
       {{"C1", "B = 2", true}},
       {},
       {"SELECT A, COUNT(*) FROM T ", "WHERE", "       B = 2", "GROUP BY A ", "ORDER BY A"}},
      {"disabled criteria are left out",
       {"SELECT * FROM T", "WHERE"},
       {{"C1", "A = 1", false}, {"C2", "B = 2", true}, {"C3", "C = 3", false}},
       {},
       {"SELECT * FROM T", "WHERE", "       B = 2"}},
      {"a placeholder never given a value becomes empty text",
       {"SELECT * FROM T WHERE A = '[A]' AND B = '[B]'"},
       {},
       {{"A", "1"}},
       {"SELECT * FROM T WHERE A = '1' AND B = ''"}},
      {"a placeholder in another letter case is not replaced",
       {"SELECT * FROM T WHERE A = '[COD]' OR B = '[cod]'"},
       {},
       {{"COD", "7"}},
       {"SELECT * FROM T WHERE A = '7' OR B = '[cod]'"}},
      {"lower-case where is not seen",
       {"select * from t where b = 1"},
       {{"C1", "A = 1", true}},
       {},
       {"select * from t where b = 1", "WHERE", "       A = 1"}},
      {"a value holding a later placeholder is replaced in turn",
       {"SELECT * FROM T WHERE A = '[A]'"},
       {{"C1", "B = '[B]'", false}},
       {{"A", "[B]"}, {"B", "z"}},
       {"SELECT * FROM T WHERE A = 'z'"}},
  };
  for (const PrepareCase& c : cases) {
    TVTSQLQuery q;
    // Criteria go in before SetSQL here, while the worked example adds them after SetSQL.
    for (const auto& [name, condition, enabled] : c.criteria) q.Criteria().Add(name, condition, enabled);
    q.SetSQL(c.sql);
    for (const auto& [name, value] : c.values) q.SetStringParam(name, value);
    q.prepareSQL();
    // Streaming the case name makes a failing row identify itself in the test output.
    EXPECT_EQ(q.preparedSQL(), Lines(c.expected)) << c.name;
  }
}

// Placeholders are collected from the SQL first and then from every criterion, enabled or not.
// This gives A and B from the SQL, then LISTA from C2. Names are merged regardless of letter case,
// so [a] and [A] make one entry. A "[" with no closing bracket is not a placeholder.
TEST(VTSQLQuery, FetchStringParamsFindsEveryPlaceholderOnce) {
  TVTSQLQuery q;
  q.Criteria().Add("C1", "X = '[B]' AND Y = [a]", false);
  q.Criteria().Add("C2", "Z IN ([LISTA]", true);
  q.SetSQL(QStringList{"SELECT * FROM T WHERE A = '[A]'", "AND B = [B] AND C = [unclosed"});
  ASSERT_EQ(q.StringParams().Count(), 3);
  EXPECT_EQ(q.StringParams().Items(0).Name(), "A");
  EXPECT_EQ(q.StringParams().Items(1).Name(), "B");
  EXPECT_EQ(q.StringParams().Items(2).Name(), "LISTA");
  // Lookup by name ignores letter case, although substitution in prepareSQL does not (see the
  // "another letter case" case above).
  EXPECT_EQ(q.StringParams().IndexOf("lista"), 2);
  // StringParams().ParamByName gives nullptr for an unknown name, whereas the query's own
  // ParamByName for colon parameters throws.
  EXPECT_EQ(q.StringParams().ParamByName("nada"), nullptr);
}

// Calling SetSQL again clears every value it had, even when the text is unchanged. The placeholder
// stays listed with an empty value.
TEST(VTSQLQuery, SettingSqlClearsValuesEvenForTheSameText) {
  TVTSQLQuery q;
  const QStringList sql{"SELECT * FROM T WHERE A = '[A]'"};
  q.SetSQL(sql);
  q.SetStringParam("A", "1");
  q.SetSQL(sql);
  ASSERT_EQ(q.StringParams().Count(), 1);
  EXPECT_EQ(q.StringParams().Items(0).Value(), "");
}

// Add trims the criterion name. Criterion and SetCriterion look names up ignoring case but without
// trimming the name passed in. SetCriterion replaces the whole item and throws EDatabaseError when
// no criterion has that name.
TEST(VTSQLQuery, CriteriaByNameIgnoreCase) {
  TVTSQLQuery q;
  q.Criteria().Add("  Ativo ", "INATIVO_CC = 'N'");
  EXPECT_EQ(q.Criteria().Items(0).Name(), "Ativo");
  ASSERT_NE(q.Criterion("ATIVO"), nullptr);
  EXPECT_EQ(q.Criterion(" ATIVO"), nullptr);  // the name asked for is not trimmed
  EXPECT_EQ(q.Criterion("outro"), nullptr);
  q.SetCriterion("ativo", TCriterionItem("Ativo", "INATIVO_CC = 'S'", false));
  EXPECT_EQ(q.Criterion("Ativo")->Criterion(), "INATIVO_CC = 'S'");
  EXPECT_FALSE(q.Criterion("Ativo")->Enabled());
  EXPECT_THROW(q.SetCriterion("outro", TCriterionItem()), EDatabaseError);
  // A default item is enabled and is shown as "Item" followed by the index given.
  EXPECT_EQ(TCriterionItem().DisplayName(3), "Item 3");
  EXPECT_TRUE(TCriterionItem().Enabled());
}

// A placeholder given a kind is not bound. An accepted value is spliced verbatim into the
// statement text, so no values are bound. A value that breaks the kind's pattern makes prepareSQL
// throw. An empty integer list and anything beyond digits, signs, commas and spaces are refused.
TEST(VTSQLQuery, TextPlaceholdersAcceptOnlyTheirKind) {
  struct KindCase {
    TStringParamKind kind;
    const char* value;
    bool accepted;
  };
  const KindCase cases[] = {
      {TStringParamKind::IntegerList, "1, 2,3", true},
      {TStringParamKind::IntegerList, "-1", true},
      {TStringParamKind::IntegerList, "1 OR 1=1", false},
      {TStringParamKind::IntegerList, "1) OR (1=1", false},
      {TStringParamKind::IntegerList, "", false},
      {TStringParamKind::QuotedList, "'01','02', 'A B'", true},
      {TStringParamKind::QuotedList, "'O''Brien'", true},
      {TStringParamKind::QuotedList, "'a') OR ('1'='1", false},
      {TStringParamKind::QuotedList, "x'; drop table t; --", false},
      {TStringParamKind::Identifier, "COD_REPORTS", true},
      {TStringParamKind::Identifier, "T; DROP TABLE T", false},
      {TStringParamKind::Identifier, "x'; drop table t; --", false},
  };
  for (const KindCase& c : cases) {
    TVTSQLQuery q;
    // The kind is declared by placeholder name before SetSQL. RefusalNamesThePlaceholder shows it
    // outlives later SetSQL calls.
    q.SetStringParamKind("P", c.kind);
    q.SetSQL("SELECT * FROM T WHERE A IN ([P])");
    q.SetStringParam("P", c.value);
    if (c.accepted) {
      EXPECT_NO_THROW(q.prepareSQL()) << c.value;
      EXPECT_EQ(q.StatementText(), QString("SELECT * FROM T WHERE A IN (%1)").arg(c.value)) << c.value;
      EXPECT_TRUE(q.BoundValues().isEmpty());
    } else {
      EXPECT_THROW(q.prepareSQL(), EDatabaseError) << c.value;
    }
  }
}

TEST(VTSQLQuery, RefusalNamesThePlaceholder) {
  TVTSQLQuery q;
  q.SetStringParamKind("FILIAL", TStringParamKind::IntegerList);
  q.SetSQL("SELECT * FROM DUPLICATAS WHERE FILIAL_DP IN ([FILIAL])");
  q.SetStringParam("FILIAL", "1 OR 1=1");
  try {
    q.prepareSQL();
    FAIL() << "accepted";
  } catch (const EDatabaseError& e) {
    // The refusal message names the placeholder in brackets, so the caller can tell which value
    // was refused.
    EXPECT_EQ(e.Message(), "O parâmetro [FILIAL] aceita apenas números inteiros separados por vírgula.");
  }
  // The kind belongs to the definition: it survives a change of SQL.
  q.SetSQL("SELECT * FROM CLIENTE WHERE COD_CL IN ([FILIAL])");
  q.SetStringParam("FILIAL", "1 OR 1=1");
  EXPECT_THROW(q.prepareSQL(), EDatabaseError);
}

// The statement sent to the database marks bound values with ?, so a bare ? in the base SQL is
// refused at prepareSQL. A ? inside a quoted literal or after -- is not counted.
TEST(VTSQLQuery, QuestionMarkIsRefused) {
  TVTSQLQuery q;
  q.SetSQL("SELECT * FROM T WHERE A = ?");
  EXPECT_THROW(q.prepareSQL(), EDatabaseError);
  q.SetSQL("SELECT * FROM T WHERE A = '?' -- what?");
  EXPECT_NO_THROW(q.prepareSQL());
}

// Each test gets its own TestDatabase. erp is declared before db because db's initializer calls
// erp.Connect(), and members are built in declaration order.
class VTSQLQueryDb : public ::testing::Test {
 protected:
  testdb::TestDatabase erp;
  QSqlDatabase db = erp.Connect();

  // Opens the query, collects NOME_CL from every row and closes it, so the same query can be given
  // new values and read again. These queries have no criteria, so Open prepares them without an
  // explicit prepareSQL.
  QStringList Names(TVTSQLQuery& q) {
    QStringList names;
    for (q.Open(); !q.Eof(); q.Next()) names << q.FieldByName("NOME_CL").AsString();
    q.Close();
    return names;
  }
  // Runs the SQL on a plain QSqlQuery, bypassing TVTSQLQuery, and returns the first column of the
  // first row as an int. Errors are not checked.
  int Count(const QString& sql) {
    QSqlQuery s(db);
    s.exec(sql);
    s.next();
    return s.value(0).toInt();
  }
};

TEST_F(VTSQLQueryDb, WorkedExampleRunsOnTheDatabase) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL(QStringList{"SELECT NOME_RE, COD_RE", "FROM REPRESENTANTE ", "ORDER BY ", "       NOME_RE"});
  q.Criteria().Add("TIPO_RE", "IDENTIFIC_RE ='[TIPO_RE]'");
  q.Criteria().Add("COD_RE", "COD_RE = '[COD_RE]'");
  q.Loaded();
  q.SetStringParam("TIPO_RE", "R");
  // Given inside quotes, '1' is bound as text while COD_RE is compared as stored, and exactly one
  // representative matches.
  q.SetStringParam("COD_RE", "1");
  q.prepareSQL();
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("NOME_RE").AsString(), "Carlos Representações");
  EXPECT_EQ(q.FieldByName("COD_RE").AsInteger(), 1);
  q.Next();
  EXPECT_TRUE(q.Eof());
}

// A placeholder inside quotes becomes one bound text parameter. Quote and semicolon characters in
// the value are compared as plain text: no row matches, and the table keeps its four rows.
TEST_F(VTSQLQueryDb, HostileValuesAreBoundNotExecuted) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL("SELECT NOME_CL FROM CLIENTE WHERE NOME_CL = '[NOME]'");
  q.SetStringParam("NOME", "x'; drop table CLIENTE; --");
  EXPECT_EQ(Names(q), QStringList());
  q.SetStringParam("NOME", "' OR '1'='1");
  EXPECT_EQ(Names(q), QStringList());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CLIENTE"), 4);

  TVTSQLQuery byCode;
  byCode.SetSQLConnection(db);
  // Without quotes and without a kind, the placeholder is bound as a number rather than spliced.
  byCode.SetSQL("SELECT NOME_CL FROM CLIENTE WHERE COD_CL = [CODIGO]");
  byCode.SetStringParam("CODIGO", "1 OR 1=1");
  byCode.prepareSQL();
  EXPECT_EQ(byCode.StatementText(), "SELECT NOME_CL FROM CLIENTE WHERE COD_CL = ?");
  EXPECT_EQ(Names(byCode), QStringList());  // bound as a number: no client 0
  byCode.SetStringParam("CODIGO", "2");
  EXPECT_EQ(Names(byCode), QStringList{"Comércio Ação & Cia Ltda"});
}

// An IntegerList value is spliced into the IN list. A value that breaks out of the parentheses is
// refused at Open, and the query is left inactive.
TEST_F(VTSQLQueryDb, KeyListPlaceholderSelectsTheListedRows) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetStringParamKind("CODIGOS", TStringParamKind::IntegerList);
  q.SetSQL("SELECT NOME_CL FROM CLIENTE WHERE COD_CL IN ([CODIGOS]) ORDER BY COD_CL");
  q.SetStringParam("CODIGOS", "1,3");
  EXPECT_EQ(Names(q), (QStringList{"José Conceição", "Maria da Graça Müller"}));
  q.SetStringParam("CODIGOS", "1) OR (1=1");
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_FALSE(q.Active());
}

// The whole quoted literal, percent signs included, becomes one bound value with the placeholder's
// text in the middle. So "ção" matches any name containing it, here two clients.
TEST_F(VTSQLQueryDb, PlaceholderInsideALikePatternIsOneBoundValue) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL("SELECT NOME_CL FROM CLIENTE WHERE NOME_CL LIKE '%[NOME]%' ORDER BY COD_CL");
  q.SetStringParam("NOME", "Conceição");
  EXPECT_EQ(Names(q), QStringList{"José Conceição"});
  q.SetStringParam("NOME", "ção");
  EXPECT_EQ(Names(q), (QStringList{"José Conceição", "Comércio Ação & Cia Ltda"}));
}

// Colon parameters are matched ignoring letter case, as in valor against :VALOR and CLIENTE
// against :cliente. A money value compares exactly with the stored amount. ParamByName throws for
// a name that is not in the SQL.
TEST_F(VTSQLQueryDb, NamedParametersAndExactMoney) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL("SELECT COUNT(*) N FROM DUPLICATAS WHERE VALOR_DP = :VALOR AND CLIENTE_DP = :cliente");
  q.ParamByName("valor").SetAsMoney(*bol::Money::Parse("1500.75"));
  q.ParamByName("CLIENTE").SetAsInteger(1);
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
  EXPECT_THROW(q.ParamByName("OUTRO"), EDatabaseError);
}

TEST_F(VTSQLQueryDb, ExecSqlReturnsRowsAffected) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL("UPDATE DUPLICATAS SET SIT_DP = '[SIT]' WHERE CLIENTE_DP = :CLIENTE");
  q.SetStringParam("SIT", "05");
  q.ParamByName("CLIENTE").SetAsInteger(2);
  // ExecSQL returns the number of rows the statement changed. Here it changes the four receivables
  // of client 2, with the bracket placeholder and the colon parameter used together.
  EXPECT_EQ(q.ExecSQL(), 4);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DUPLICATAS WHERE SIT_DP = '05'"), 4);
}

TEST_F(VTSQLQueryDb, ValuesReadTyped) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL(
      "SELECT VALOR_DP, VRCOMIS_ITEM_DP, EMISSAO_DP, DTBORDERO_DP, VINCULA_DP, NUM_DP, TOTALPAGO_DP, "
      "NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 8");
  q.Open();
  EXPECT_EQ(q.FieldByName("VALOR_DP").AsMoney(), bol::Money::FromCents(35000));
  // The field's raw value carries the Money type itself, not a floating-point number.
  EXPECT_EQ(q.FieldByName("VALOR_DP").Value().metaType(), QMetaType::fromType<bol::Money>());
  EXPECT_EQ(q.FieldByName("EMISSAO_DP").AsDateTime(), QDateTime(QDate(2024, 2, 15), QTime(0, 0)));
  EXPECT_EQ(q.FieldByName("DTBORDERO_DP").AsDate(), QDate(2024, 2, 20));
  EXPECT_EQ(q.FieldByName("VINCULA_DP").AsString(), "N");  // CHAR(1), no padding
  EXPECT_EQ(q.FieldByName("NUM_DP").AsString(), "000090");
  EXPECT_EQ(q.FieldByName("NUMDUPBANCO_DP").AsString(), "12345670000000008");
  // This column reads back as a zero amount through AsMoney.
  EXPECT_TRUE(q.FieldByName("VRCOMIS_ITEM_DP").AsMoney().IsZero());
  // FieldByName throws for a column the result does not have.
  EXPECT_THROW(q.FieldByName("NADA"), EDatabaseError);
}

// An Identifier value is spliced as a bare name, so GEN_ID can take it. Opening fetches the row,
// and the generator advances even though only one value is read.
TEST_F(VTSQLQueryDb, GeneratorNameIsAnIdentifierAndAdvancesOnOpen) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetStringParamKind("GERADOR", TStringParamKind::Identifier);
  q.SetSQL("SELECT GEN_ID([GERADOR],1) CODIGO FROM RDB$DATABASE");
  q.SetStringParam("GERADOR", "COD_REPORTS");
  q.Open();                                           // the row is fetched at once, so the generator advances
  EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 3);  // 1 in the fixture, 2 taken by an update script
  q.Close();
  // GEN_ID with step 0 reads the generator's current value without advancing it, which confirms
  // the single increment made by Open.
  EXPECT_EQ(Count("SELECT GEN_ID(COD_REPORTS, 0) FROM RDB$DATABASE"), 3);
  q.SetStringParam("GERADOR", "COD_REPORTS,1) FROM RDB$DATABASE; --");
  // The value tries to close the call and append a comment, so it fails the Identifier pattern and
  // Open throws.
  EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST_F(VTSQLQueryDb, DatabaseErrorsReachTheCaller) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL("SELECT NADA FROM CLIENTE");
  try {
    q.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    // The engine's error comes back as EDatabaseError, with a message that names the unknown
    // column.
    EXPECT_TRUE(e.Message().contains("NADA")) << e.Message().toStdString();
  }
  // With criteria, the query does not prepare itself: nothing prepared yet.
  TVTSQLQuery withCriteria;
  withCriteria.SetSQLConnection(db);
  withCriteria.Criteria().Add("C", "COD_CL = 1");
  withCriteria.SetSQL("SELECT NOME_CL FROM CLIENTE");
  // A query with criteria does not prepare itself, so Open throws until prepareSQL is called.
  EXPECT_THROW(withCriteria.Open(), EDatabaseError);
  withCriteria.prepareSQL();
  EXPECT_EQ(Names(withCriteria), QStringList{"José Conceição"});
}

// A row read WITH LOCK that another station changed and committed while
// this read waited for it: the engine refuses the fetch, and the caller is
// told so, never handed "no row" (which read as "the receivable no longer
// exists" where a lock conflict with another station was the cause).
TEST_F(VTSQLQueryDb, AFetchRefusedByAnotherStationsLockIsAnErrorNotNoRow) {
  TTransactionScope t(db);
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL("SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 3 WITH LOCK");
  // A second transaction on its own connection to the same database file changes and commits row 3
  // while this transaction's WITH LOCK read waits on it.
  testdb::ConcurrentTransaction outra(erp.Path(), "UPDATE DUPLICATAS SET SIT_DP = '07' WHERE ID_DP = 3",
                                      "DUPLICATAS");
  try {
    q.Open();
    // If Open returns instead of throwing, the failure message tells whether the read gave no row
    // or gave the row.
    ADD_FAILURE() << (q.Eof() ? "no row" : "read the row");
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Message().isEmpty());
  }
  // An empty text from Finish is taken to mean the other transaction completed without error.
  EXPECT_EQ(outra.Finish(), QString());
}

}  // namespace

// What a statement kept prepared must not change: each read sees what the
// connection wrote before it, inside a transaction and outside one (where
// a statement kept across the driver's own transactions would go on reading
// its first snapshot), after a commit and after a rollback.
TEST_F(VTSQLQueryDb, RepeatedReadsSeeEveryEarlierWrite) {
  // Builds a fresh query on each call and returns the amount of receivable 8 in cents. 35000 is
  // the fixture's value.
  auto valor = [this] {
    TVTSQLQuery q;
    q.SetSQLConnection(db);
    q.SetSQL("SELECT VALOR_DP FROM DUPLICATAS WHERE ID_DP = :ID");
    q.ParamByName("ID").SetAsInteger(8);
    q.Open();
    return q.FieldByName("VALOR_DP").AsMoney().ToCents();
  };
  // Writes the amount given in cents to receivable 8 and expects exactly one row changed.
  auto gravar = [this](int centavos) {
    TVTSQLQuery u;
    u.SetSQLConnection(db);
    u.SetSQL("UPDATE DUPLICATAS SET VALOR_DP = :VALOR WHERE ID_DP = :ID");
    u.ParamByName("VALOR").SetAsMoney(bol::Money::FromCents(centavos));
    u.ParamByName("ID").SetAsInteger(8);
    EXPECT_EQ(u.ExecSQL(), 1);
  };
  EXPECT_EQ(valor(), 35000);
  gravar(100);
  EXPECT_EQ(valor(), 100);
  {
    TTransactionScope t(db);
    for (int centavos : {200, 300, 400}) {
      gravar(centavos);
      EXPECT_EQ(valor(), centavos);
    }
    // After the commit, the last value written inside the scope, 400, must still be read outside
    // it.
    t.Commit();
  }
  EXPECT_EQ(valor(), 400);
  {
    TTransactionScope t(db);
    gravar(500);
    EXPECT_EQ(valor(), 500);
  }  // rolled back
  EXPECT_EQ(valor(), 400);
  gravar(600);
  EXPECT_EQ(valor(), 600);
  // The raw check reads through a separate QSqlQuery and multiplies by 100 to compare cents: 6.00
  // gives 600.
  EXPECT_EQ(Count("SELECT CAST(VALOR_DP * 100 AS INTEGER) FROM DUPLICATAS WHERE ID_DP = 8"), 600);
}

// Two queries of the same text open at once inside a transaction each walk
// their own rows.
TEST_F(VTSQLQueryDb, SameTextOpenTwiceInATransaction) {
  TTransactionScope t(db);
  TVTSQLQuery a, b;
  for (TVTSQLQuery* q : {&a, &b}) {
    q->SetSQLConnection(db);
    q->SetSQL("SELECT ID_DP FROM DUPLICATAS WHERE CLIENTE_DP = :C ORDER BY ID_DP");
  }
  a.ParamByName("C").SetAsInteger(2);
  b.ParamByName("C").SetAsInteger(1);
  // a is opened first, but b is read to the end before any of a's rows are taken. The two result
  // sets must not mix while both are open.
  a.Open();
  QList<int> idsA, idsB;
  for (b.Open(); !b.Eof(); b.Next()) idsB << b.FieldByName("ID_DP").AsInteger();
  for (; !a.Eof(); a.Next()) idsA << a.FieldByName("ID_DP").AsInteger();
  // Client 2 has four receivables in the fixture, and none of them may show up among client 1's
  // ids.
  EXPECT_EQ(idsA.size(), 4);
  EXPECT_FALSE(idsB.isEmpty());
  for (int id : idsA) EXPECT_FALSE(idsB.contains(id)) << id;
  t.Commit();
}

// A described text is described again after the schema changes through
// the data layer.
TEST_F(VTSQLQueryDb, ColumnsDescribedAgainAfterTheSchemaChanges) {
  // Opens SELECT * on REPRESENTANTE and returns the column names in the order Columns reports
  // them.
  auto colunas = [this] {
    TVTSQLQuery q;
    q.SetSQLConnection(db);
    q.SetSQL("SELECT * FROM REPRESENTANTE");
    q.Open();
    QStringList nomes;
    for (const TColumnInfo& c : q.Columns()) nomes << c.name;
    return nomes;
  };
  const QStringList antes = colunas();
  EXPECT_FALSE(antes.contains("EXTRA_RE"));
  TVTSQLQuery ddl;
  ddl.SetSQLConnection(db);
  ddl.SetSQL("ALTER TABLE REPRESENTANTE ADD EXTRA_RE INTEGER");
  ddl.ExecSQL();
  // After ALTER TABLE runs through ExecSQL, the same text reports the new column appended at the
  // end.
  EXPECT_EQ(colunas(), antes + QStringList{"EXTRA_RE"});
}
