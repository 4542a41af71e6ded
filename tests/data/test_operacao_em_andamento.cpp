// The operation guard on an embedded ERP database: while an operation runs,
// a statement run from an event it lets run (its progress loop, a message
// box shown during it) is refused before it reaches the database, whether it
// is a plain statement or a transaction scope; the operation's own
// statements, and everything outside an operation, pass.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "data/OperacaoEmAndamento.h"
#include "data/VTSQLQuery.h"
#include "tests/data/TestDatabase.h"

namespace {

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_data";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// A message box whose wait runs `enquantoAberta`, as a box's event loop runs
// another screen's handlers.
class CaixaComEventos : public TMensagens {
 public:
  std::function<void()> enquantoAberta;
  void Mostrar(TTipoMensagem, const QString&, const QString&) override { enquantoAberta(); }
  bool Perguntar(const QString&, const QString&) override {
    enquantoAberta();
    return true;
  }
  bool ConfirmarPalavra(const QString&, const QString&, const QString&) override { return false; }
};

const QString kRecusa = QStringLiteral(
    "Aguarde: a exportação da remessa está em andamento nesta estação. Nada foi gravado; tente outra vez quando "
    "ela terminar.");

class Operacao : public ::testing::Test {
 protected:
  Operacao() { EnsureApp(); }

  testdb::TestDatabase erp;
  QSqlDatabase db = erp.Connect();

  // Another screen's plain statement (as the boleto screen stamps a date),
  // and another screen's save in a transaction; the refusal, empty when none.
  QString Carimbar() {
    try {
      TVTSQLQuery q;
      q.SetSQLConnection(db);
      q.SetSQL("UPDATE DUPLICATAS SET NUMDUPBANCO_DP = 'OUTRA TELA' WHERE ID_DP = 3");
      q.ExecSQL();
      return QString();
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
  }
  QString GravarEmTransacao() {
    try {
      TTransactionScope t(db);
      TVTSQLQuery q;
      q.SetSQLConnection(db);
      q.SetSQL("UPDATE DUPLICATAS SET SIT_DP = '09' WHERE ID_DP = 3");
      q.ExecSQL();
      t.Commit();
      return QString();
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
  }
  QString Ler(const char* sql) {
    QSqlQuery q(erp.Connect());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
  }
};

TEST_F(Operacao, StatementsFromEventsTheOperationLetsRunAreRefused) {
  // How the operation lets another screen's handler run.
  struct Caso {
    const char* nome;
    std::function<void(CaixaComEventos&, const std::function<void()>&)> deixarRodar;
  };
  const Caso casos[] = {
      {"progress loop",
       [](CaixaComEventos&, const std::function<void()>& outraTela) {
         QTimer::singleShot(0, outraTela);
         TOperacaoEmAndamento::ProcessarEventos();
       }},
      {"message box",
       [](CaixaComEventos& caixa, const std::function<void()>& outraTela) {
         caixa.enquantoAberta = outraTela;
         Mensagens().Mostrar(TTipoMensagem::Alerta, "Aviso", "Endereço longo");
       }},
      {"question",
       [](CaixaComEventos& caixa, const std::function<void()>& outraTela) {
         caixa.enquantoAberta = outraTela;
         Mensagens().Perguntar("Aviso", "Deseja exportar assim mesmo?");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    CaixaComEventos caixa;
    TMensagensInstaladas instaladas(caixa);
    QStringList recusas;
    {
      TOperacaoEmAndamento operacao("a exportação da remessa");
      TTransactionScope exportacao(db);
      c.deixarRodar(caixa, [&] { recusas << Carimbar() << GravarEmTransacao(); });
      // The operation's own statement, after the events ran, passes.
      TVTSQLQuery propria;
      propria.SetSQLConnection(db);
      propria.SetSQL("UPDATE DUPLICATAS SET REMESSA_DP = 'CB200307' WHERE ID_DP = 3");
      EXPECT_EQ(propria.ExecSQL(), 1);
      exportacao.Commit();
    }
    EXPECT_EQ(recusas, (QStringList{kRecusa, kRecusa}));
    EXPECT_EQ(Ler("SELECT COALESCE(NUMDUPBANCO_DP, '') || '|' || SIT_DP || '|' || REMESSA_DP FROM DUPLICATAS "
                  "WHERE ID_DP = 3"),
              "|01|CB200307");
  }
}

TEST_F(Operacao, OutsideAnOperationEventsAndMessageBoxesRunStatements) {
  CaixaComEventos caixa;
  TMensagensInstaladas instaladas(caixa);
  QString recusa = "<não executou>";
  caixa.enquantoAberta = [&] { recusa = Carimbar(); };
  Mensagens().Mostrar(TTipoMensagem::Informacao, "Gravar", "Gravado.");
  EXPECT_EQ(recusa, "");
  recusa = "<não executou>";
  QTimer::singleShot(0, [&] { recusa = GravarEmTransacao(); });
  TOperacaoEmAndamento::ProcessarEventos();
  EXPECT_EQ(recusa, "");
  EXPECT_EQ(Ler("SELECT NUMDUPBANCO_DP || '|' || SIT_DP FROM DUPLICATAS WHERE ID_DP = 3"), "OUTRA TELA|09");
}

}  // namespace
