// The general functions that speak to the database, on an embedded ERP database.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <vector>

#include "TestDatabase.h"
#include "boleto/BolData.h"
#include "data/FaixaGenerator.h"
#include "data/FbConnection.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"

namespace {

struct LinhaAuditoria {
  QString chave, arq, campo, usuario;
  QDateTime data;
  QString vrant, vratu;
};

std::vector<LinhaAuditoria> Auditoria(QSqlDatabase db) {
  QSqlQuery q(db);
  EXPECT_TRUE(
      q.exec("SELECT CHAVE_AU, ARQ_AU, CAMPO_AU, USUARIO_AU, DATA_AU, VRANT_AU, VRATU_AU "
             "FROM AUDITORIA ORDER BY ID_AU"));
  std::vector<LinhaAuditoria> linhas;
  while (q.next())
    linhas.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toDateTime(), q.value(5).toString(),
                      q.value(6).toString()});
  return linhas;
}

// The audit rows carry the workstation's clock: stopped here.
class RelogioParado {
 public:
  RelogioParado() : relogio_(bol::EncodeDateTime(2024, 3, 4, 10, 20, 30)) { bol::SetClock(&relogio_); }
  ~RelogioParado() { bol::SetClock(nullptr); }
  static QDateTime Momento() { return QDateTime(QDate(2024, 3, 4), QTime(10, 20, 30)); }

 private:
  bol::FixedClock relogio_;
};

class FuncoesDb : public ::testing::Test {
 protected:
  testdb::TestDatabase banco;
  QSqlDatabase con = banco.Connect();
  RelogioParado relogio;
};

}  // namespace

TEST_F(FuncoesDb, NextGeneratorValueAdvancesByOne) {
  // The fixture leaves COD_REMESSA_COBRANCA_DUPL at 2.
  EXPECT_EQ(ProximoValorGenerator("COD_REMESSA_COBRANCA_DUPL", con), 3);
  EXPECT_EQ(ProximoValorGenerator("cod_remessa_cobranca_dupl", con), 4);
  QSqlQuery q(con);
  ASSERT_TRUE(q.exec("SELECT GEN_ID(COD_REMESSA_COBRANCA_DUPL, 0) FROM RDB$DATABASE") && q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 4);
}

TEST_F(FuncoesDb, ReservedRangesOfTwoConnectionsNeverShareAValue) {
  // Two workstations writing rows of the same table at the same time, each
  // with its keys reserved in ranges, with single values taken in between.
  QSqlDatabase outra = banco.Connect();
  TFaixaGenerator a(QStringLiteral("COD_REMESSA_COBRANCA_DUPL"), con, 5);
  TFaixaGenerator b(QStringLiteral("COD_REMESSA_COBRANCA_DUPL"), outra, 3);
  std::vector<qint64> valores;
  valores.push_back(a.Proximo());
  valores.push_back(b.Proximo());
  valores.push_back(ProximoValorGenerator("COD_REMESSA_COBRANCA_DUPL", outra));
  for (int i = 0; i < 4; ++i) valores.push_back(a.Proximo());  // the fifth of a's range
  for (int i = 0; i < 2; ++i) valores.push_back(b.Proximo());  // b's range used up
  valores.push_back(b.Proximo());                              // past it: one more value
  valores.push_back(a.Proximo());
  EXPECT_EQ(valores, (std::vector<qint64>{3, 8, 11, 4, 5, 6, 7, 9, 10, 12, 13}));
  // The generator ends where one call per value would have left it.
  QSqlQuery q(con);
  ASSERT_TRUE(q.exec("SELECT GEN_ID(COD_REMESSA_COBRANCA_DUPL, 0) FROM RDB$DATABASE") && q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 2 + static_cast<qint64>(valores.size()));
}

TEST_F(FuncoesDb, MissingGeneratorRaisesTheDatabaseError) {
  // Known to the program, absent from this database.
  banco.Exec("DROP SEQUENCE COD_RETORNO_DUPLICATA");
  try {
    ProximoValorGenerator("COD_RETORNO_DUPLICATA", con);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("COD_RETORNO_DUPLICATA")) << e.what();
  }
}

TEST_F(FuncoesDb, CompactControlNumberIsLookedUp) {
  // REMESSA_COBRANCA_DUPL 1: receivable 8 (000090 A, branch 1) of remittance 1.
  const TNumeroControle nc = DecodificarNumeroControle(" RM00000001 ", con);
  EXPECT_EQ(nc.Num, "000090");
  EXPECT_EQ(nc.Ord, "A");
  EXPECT_EQ(nc.Filial, 1);
  EXPECT_EQ(nc.ID, 8);
  EXPECT_EQ(nc.Remessa, 1);
  EXPECT_EQ(nc.Texto, "RM00000001");

  const TNumeroControle semLinha = DecodificarNumeroControle("RM00000077", con);
  EXPECT_EQ(semLinha.Remessa, -2);
  EXPECT_TRUE(semLinha.Num.isEmpty());
  EXPECT_EQ(semLinha.ID, 0);

  const TNumeroControle cinco = DecodificarNumeroControle("000101,B,1,2,1", con);
  EXPECT_EQ(cinco.ID, 2);
  EXPECT_EQ(cinco.Remessa, 1);
}

TEST_F(FuncoesDb, ServerTime) {
  const QDateTime servidor = DataHoraServidor(con);
  ASSERT_TRUE(servidor.isValid());
  // The embedded engine runs on this machine: its "now" is this machine's.
  EXPECT_LT(std::abs(servidor.secsTo(QDateTime::currentDateTime())), 300);
}

TEST_F(FuncoesDb, GravarLogWritesOneRowWithTheUserAndTheCuts) {
  const TLogAlteracoes log(con, "MARIA");
  log.GravarLog(QString(40, u'k'), "DUPLICATAS", "REMESSA_DP",
                QString::fromUtf8("Remessa nº 1 - José") + QString(120, u'x'), "");
  const auto linhas = Auditoria(con);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].chave, QString(30, u'k'));
  EXPECT_EQ(linhas[0].arq, "DUPLICATAS");
  EXPECT_EQ(linhas[0].campo, "REMESSA_DP");
  EXPECT_EQ(linhas[0].usuario, "MARIA");
  EXPECT_EQ(linhas[0].data, RelogioParado::Momento());
  EXPECT_EQ(linhas[0].vrant, (QString::fromUtf8("Remessa nº 1 - José") + QString(120, u'x')).left(100));
  EXPECT_EQ(linhas[0].vratu, "");
}

TEST_F(FuncoesDb, GravarLogRunsInTheCallersTransaction) {
  const TLogAlteracoes log(con, "MARIA");
  {
    TTransactionScope transacao(con);
    log.GravarLog("1", "DUPLICATAS", "SIT_DP", "01", "02");
  }  // not committed: rolled back with the caller's work
  EXPECT_TRUE(Auditoria(con).empty());
  {
    TTransactionScope transacao(con);
    log.GravarLog("1", "DUPLICATAS", "SIT_DP", "01", "02");
    transacao.Commit();
  }
  EXPECT_EQ(Auditoria(con).size(), 1u);
}

TEST_F(FuncoesDb, GravarLogBindsByParameterName) {
  // A site whose procedure declares its parameters in another order.
  banco.Exec(
      "CREATE OR ALTER PROCEDURE GRAVALOG (VRATU VARCHAR(100), DATA TIMESTAMP, USUARIO VARCHAR(20), "
      "VRANT VARCHAR(100), CAMPO VARCHAR(31), EXTRA INTEGER, ARQ VARCHAR(31), CHAVE VARCHAR(30)) AS BEGIN "
      "INSERT INTO AUDITORIA (ID_AU, CHAVE_AU, ARQ_AU, CAMPO_AU, USUARIO_AU, DATA_AU, VRANT_AU, VRATU_AU) "
      "VALUES (GEN_ID(ID_AUDITORIA, 1), :CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU); END");
  QSqlDatabase outra = banco.Connect();
  TLogAlteracoes(outra, "JOAO").GravarLog("7", "CONTAS_COBRANCA", "NOME_CC", "antes", "depois");
  const auto linhas = Auditoria(outra);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].chave, "7");
  EXPECT_EQ(linhas[0].arq, "CONTAS_COBRANCA");
  EXPECT_EQ(linhas[0].campo, "NOME_CC");
  EXPECT_EQ(linhas[0].usuario, "JOAO");
  EXPECT_EQ(linhas[0].data, RelogioParado::Momento());
  EXPECT_EQ(linhas[0].vrant, "antes");
  EXPECT_EQ(linhas[0].vratu, "depois");
}

TEST_F(FuncoesDb, ChangeLogWritesOneRowPerChangedColumn) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(con);
  ds.SetSQL(
      "SELECT ID_DP, NUM_DP, ORD_DP, FILIAL_DP, SIT_DP, VALOR_DP, VENCTO_DP, STATUS_DP FROM DUPLICATAS "
      "WHERE ID_DP IN (1, 2, 11) ORDER BY ID_DP");
  ds.SetKeyFields({"ID_DP"});
  ds.Open();

  ASSERT_TRUE(ds.Locate("ID_DP", {1}));
  ds.Edit();
  ds.FieldByName("SIT_DP").SetAsString("03");
  ds.FieldByName("VALOR_DP").SetAsMoney(bol::Money::FromUnits(1600));
  ds.FieldByName("VENCTO_DP").SetAsDateTime(QDateTime(QDate(2024, 4, 8), QTime(0, 0)));
  ds.FieldByName("STATUS_DP").SetAsString("A");  // written, but the same value
  ds.Post();

  ASSERT_TRUE(ds.Locate("ID_DP", {2}));
  ds.Edit();
  ds.FieldByName("NUM_DP").SetAsString("000101");  // unchanged
  ds.Post();

  ASSERT_TRUE(ds.Locate("ID_DP", {11}));
  ds.Delete();

  ds.Append();
  ds.FieldByName("ID_DP").SetAsInteger(500);
  ds.FieldByName("NUM_DP").SetAsString("000500");
  ds.Post();

  const int pendentes = ds.ChangeCount();
  TLogAlteracoes(con, "MARIA").GravarLogAlteracoes("DUPLICATAS", ds);
  EXPECT_EQ(ds.ChangeCount(), pendentes);  // the log itself is left for ApplyUpdates

  const auto linhas = Auditoria(con);
  struct Esperada {
    const char *chave, *campo, *vrant, *vratu;
  };
  const Esperada esperadas[] = {
      {"1", "SIT_DP", "01", "03"},
      {"1", "VALOR_DP", "1500.75", "1600"},
      {"1", "VENCTO_DP", "01/04/2024 00:00:00", "08/04/2024 00:00:00"},
      {"11", "EXCLUIDO", "EXCLUIDO", "EXCLUIDO"},
      {"500", "INSERIDO", "INSERIDO", "INSERIDO"},
  };
  ASSERT_EQ(linhas.size(), std::size(esperadas));
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    EXPECT_EQ(linhas[i].chave, esperadas[i].chave) << i;
    EXPECT_EQ(linhas[i].arq, "DUPLICATAS") << i;
    EXPECT_EQ(linhas[i].campo, esperadas[i].campo) << i;
    EXPECT_EQ(linhas[i].vrant, esperadas[i].vrant) << i;
    EXPECT_EQ(linhas[i].vratu, esperadas[i].vratu) << i;
    EXPECT_EQ(linhas[i].usuario, "MARIA") << i;
    EXPECT_EQ(linhas[i].data, RelogioParado::Momento()) << i;
  }
}

TEST_F(FuncoesDb, ChangeLogKeys) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(con);
  ds.SetSQL("SELECT NUM_DP, ORD_DP, SIT_DP FROM DUPLICATAS WHERE ID_DP = 3");
  ds.Open();
  ds.Edit();
  ds.FieldByName("SIT_DP").SetAsString("05");
  ds.Post();

  const TLogAlteracoes log(con, "MARIA");
  log.GravarLogAlteracoes("DUPLICATAS", ds);  // no key fields: an empty key
  ds.SetKeyFields({"NUM_DP", "ORD_DP"});
  log.GravarLogAlteracoes("DUPLICATAS", ds);  // two key fields joined by "|"

  const auto linhas = Auditoria(con);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].chave, "");
  EXPECT_EQ(linhas[1].chave, "000102|A");
  EXPECT_EQ(linhas[1].campo, "SIT_DP");
}

TEST_F(FuncoesDb, NoChangesNoRows) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(con);
  ds.SetSQL("SELECT ID_DP, SIT_DP FROM DUPLICATAS");
  ds.SetKeyFields({"ID_DP"});
  EXPECT_EQ(QuantidadeRegistros(ds), 0);  // closed
  ds.Open();
  EXPECT_EQ(QuantidadeRegistros(ds), 12);
  TLogAlteracoes(con, "MARIA").GravarLogAlteracoes("DUPLICATAS", ds);
  EXPECT_TRUE(Auditoria(con).empty());
}
