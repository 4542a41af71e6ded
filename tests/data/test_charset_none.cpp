// Accented text on the ERP database in both forms sites have: text columns of
// character set WIN1252 (the database default today) and of character set
// NONE holding Windows-1252 bytes (older sites). Every way the program writes
// text (bound parameters of a query, a placeholder in a literal, a client
// dataset's apply, the audit procedure) must store Windows-1252 bytes, which
// is what the ERP itself reads, and read back the same text; a bound value
// compared with a NONE column must find the ERP's own rows.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <functional>

#include "boleto/Win1252.h"
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "tests/data/TestDatabase.h"

namespace {

// "€" is byte 0x80 in Windows-1252: a plain Latin-1 assumption would lose it.
const QString kTexto = QStringLiteral("Ação Conceição Müller € ºª");

QByteArray Win1252(const QString& s) {
  return QByteArray::fromStdString(bol::Utf8ToWin1252(s.toStdString()));
}

// The bytes the database holds in a text column, whatever its character set.
QByteArray Bytes(const QSqlDatabase& db, const QString& expressao, const QString& resto) {
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT CAST(%1 AS BLOB SUB_TYPE 0) FROM %2").arg(expressao, resto)))
      << q.lastError().text().toStdString();
  return q.next() ? q.value(0).toByteArray() : QByteArray("<sem linha>");
}

QString Texto(const QSqlDatabase& db, const QString& sql) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL(sql);
  q.Open();
  return q.Eof() ? QStringLiteral("<sem linha>") : q.Value(0).toString();
}

void Executar(const QSqlDatabase& db, const QString& sql, const std::function<void(TVTSQLQuery&)>& preencher) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL(sql);
  preencher(q);
  q.prepareSQL();
  q.ExecSQL();
}

// One way of writing kTexto into a client's name.
struct Escrita {
  const char* nome;
  int cliente;
  std::function<void(const QSqlDatabase&)> escrever;
};

const Escrita kEscritas[] = {
    {"parâmetro com nome", 1,
     [](const QSqlDatabase& db) {
       Executar(db, QStringLiteral("UPDATE CLIENTE SET NOME_CL = :NOME WHERE COD_CL = 1"),
                [](TVTSQLQuery& q) { q.ParamByName(QStringLiteral("NOME")).SetAsString(kTexto); });
     }},
    {"marcador fora de literal", 1,
     [](const QSqlDatabase& db) {
       Executar(db, QStringLiteral("UPDATE CLIENTE SET NOME_CL = [NOME] WHERE COD_CL = 1"),
                [](TVTSQLQuery& q) { q.SetStringParam(QStringLiteral("NOME"), kTexto); });
     }},
    {"marcador dentro de literal", 1,
     [](const QSqlDatabase& db) {
       Executar(db, QStringLiteral("UPDATE CLIENTE SET NOME_CL = '[NOME]' WHERE COD_CL = 1"),
                [](TVTSQLQuery& q) { q.SetStringParam(QStringLiteral("NOME"), kTexto); });
     }},
    {"dataset cliente, alteração", 1,
     [](const QSqlDatabase& db) {
       TVTClientDataSet ds;
       ds.SetSQLConnection(db);
       ds.SetSQL(QStringLiteral("SELECT COD_CL, NOME_CL FROM CLIENTE WHERE COD_CL = 1"));
       ds.SetKeyFields({QStringLiteral("COD_CL")});
       ds.Open();
       ds.Edit();
       ds.FieldByName(QStringLiteral("NOME_CL")).SetAsString(kTexto);
       ds.Post();
       ds.ApplyUpdates();
     }},
    {"dataset cliente, inclusão", 901,
     [](const QSqlDatabase& db) {
       TVTClientDataSet ds;
       ds.SetSQLConnection(db);
       ds.SetSQL(QStringLiteral("SELECT COD_CL, NOME_CL, UF_CL FROM CLIENTE WHERE COD_CL = 901"));
       ds.SetKeyFields({QStringLiteral("COD_CL")});
       ds.Open();
       ds.Append();
       ds.FieldByName(QStringLiteral("COD_CL")).SetAsInteger(901);
       ds.FieldByName(QStringLiteral("NOME_CL")).SetAsString(kTexto);
       ds.FieldByName(QStringLiteral("UF_CL")).SetAsString(QStringLiteral("SP"));
       ds.Post();
       ds.ApplyUpdates();
     }},
};

struct Forma {
  const char* nome;
  testdb::Schema schema;
};
const Forma kFormas[] = {{"WIN1252", testdb::Schema::Updated}, {"NONE", testdb::Schema::UpdatedNone}};

TEST(CharsetNone, TheOlderFormHasNoneColumnsWithWin1252Bytes) {
  testdb::TestDatabase erp(testdb::Schema::UpdatedNone);
  QSqlDatabase db = erp.Connect();
  EXPECT_EQ(Texto(db, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")), "NONE");
  // The fixture's own accented rows, as the ERP stored them.
  EXPECT_EQ(Bytes(db, QStringLiteral("NOME_CL"), QStringLiteral("CLIENTE WHERE COD_CL = 2")),
            Win1252(QStringLiteral("Comércio Ação & Cia Ltda")));
}

TEST(CharsetNone, EveryWritePathStoresWin1252AndReadsBack) {
  for (const Forma& forma : kFormas) {
    for (const Escrita& e : kEscritas) {
      SCOPED_TRACE(std::string(forma.nome) + ": " + e.nome);
      testdb::TestDatabase erp(forma.schema);
      QSqlDatabase db = erp.Connect();
      ASSERT_NO_THROW(e.escrever(db));
      const QString linha = QStringLiteral("CLIENTE WHERE COD_CL = %1").arg(e.cliente);
      EXPECT_EQ(Bytes(db, QStringLiteral("NOME_CL"), linha), Win1252(kTexto));
      EXPECT_EQ(Texto(db, QStringLiteral("SELECT NOME_CL FROM ") + linha), kTexto);
    }
  }
}

TEST(CharsetNone, BoundValuesFindTheErpsRows) {
  for (const Forma& forma : kFormas) {
    SCOPED_TRACE(forma.nome);
    testdb::TestDatabase erp(forma.schema);
    QSqlDatabase db = erp.Connect();
    TVTSQLQuery q;
    q.SetSQLConnection(db);
    q.SetSQL(QStringLiteral("SELECT COD_CL FROM CLIENTE WHERE NOME_CL = :NOME OR FANTAS_CL LIKE '%[PARTE]%'"));
    q.ParamByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Maria da Graça Müller"));
    q.SetStringParam(QStringLiteral("PARTE"), QStringLiteral("Ação Com"));
    q.prepareSQL();
    q.Open();
    QStringList achados;
    for (; !q.Eof(); q.Next()) achados << q.Value(0).toString();
    achados.sort();
    EXPECT_EQ(achados, (QStringList{"2", "3"}));
  }
}

TEST(CharsetNone, AuditRowsKeepAccentedValues) {
  for (const Forma& forma : kFormas) {
    SCOPED_TRACE(forma.nome);
    testdb::TestDatabase erp(forma.schema);
    QSqlDatabase db = erp.Connect();
    TLogAlteracoes log(db, QStringLiteral("JOÃO"));
    log.GravarLog(QStringLiteral("1"), QStringLiteral("CLIENTE"), QStringLiteral("NOME_CL"),
                  QStringLiteral("Antônio"), kTexto);
    const QString linha = QStringLiteral("AUDITORIA WHERE ARQ_AU = 'CLIENTE'");
    EXPECT_EQ(Bytes(db, QStringLiteral("USUARIO_AU"), linha), Win1252(QStringLiteral("JOÃO")));
    EXPECT_EQ(Bytes(db, QStringLiteral("VRANT_AU"), linha), Win1252(QStringLiteral("Antônio")));
    EXPECT_EQ(Bytes(db, QStringLiteral("VRATU_AU"), linha), Win1252(kTexto));
    EXPECT_EQ(Texto(db, QStringLiteral("SELECT VRATU_AU FROM ") + linha), kTexto);
  }
}

// A character Windows-1252 lacks cannot be stored in either form; the value
// still reaches the database unchanged, which refuses it for a WIN1252
// column, rather than being silently replaced.
TEST(CharsetNone, MarkerOfBoundValues) {
  struct Caso {
    const char* nome;
    QVariant valor;
    QString marcador;
  };
  const Caso casos[] = {
      {"ASCII", QStringLiteral("ABC 123"), QStringLiteral("?")},
      {"acentos", QStringLiteral("Ação"), QStringLiteral("CAST(? AS VARCHAR(4) CHARACTER SET WIN1252)")},
      {"euro", QStringLiteral("€"), QStringLiteral("CAST(? AS VARCHAR(1) CHARACTER SET WIN1252)")},
      {"fora do Windows-1252", QStringLiteral("→"), QStringLiteral("?")},
      {"número", QVariant(12), QStringLiteral("?")},
      {"bytes", QVariant(QByteArray("\xe7")), QStringLiteral("?")},
      {"nulo", QVariant(), QStringLiteral("?")},
  };
  for (const Caso& c : casos) EXPECT_EQ(BindMarker(c.valor), c.marcador) << c.nome;
}

}  // namespace
