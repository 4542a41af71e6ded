// Several workstations, each a process of its own, on one ERP database
// through the test's Firebird server, as on a site:
// - two exporting the same account at once: one file, one sequence number,
//   one set of rows; the other is refused with the clear message and writes
//   nothing (once with the overlap forced, then in a bounded loop of free
//   races of two selections that share a receivable: the loser's receivables
//   stay unsent);
// - a workstation killed (SIGKILL) at each step of an export and in the
//   middle of a return processing: the database and the remittance folder
//   agree afterwards, and the next export or processing goes through;
// - two processing the same return at once: every payment settled once;
// - cancel and reuse racing exports on two collection accounts of one bank
//   account whose file names collide: each acts on its own remittance's row
//   and file only.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <optional>

#include "data/FbConnection.h"
#include "report/StandardTemplates.h"
#include "tests/data/TestPrinc.h"
#include "tests/returns/ImportacaoTeste.h"
#include "tests/server/EstacaoTeste.h"
#include "tests/server/ProcessamentoEstacoes.h"
#include "tests/server/FirebirdServer.h"

namespace {

using namespace estacaoteste;

const QString kOutraEstacao =
    QStringLiteral("Outra estação está gerando uma remessa desta conta. Aguarde o término e tente novamente.");

// ---------------------------------------------------------------------------
// Remittance export of collection account 2 (Bradesco CNAB 400, initials CB,
// sequence 7), receivables 3 and 7.

class ExportacaoEstacoes : public ::testing::Test {
 public:
  ExportacaoEstacoes() {
    GarantirAplicacao();
    erp_.Exec(QStringLiteral(
        "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE COD_CC = 2"));
    erp_.Exec(QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = 7, PROXIMO_NUMERO_CO = 100, REMESSA_CO = '%1' "
                             "WHERE COD_CO = 'BRD01'")
                  .arg(Remessas()));
    QDir().mkpath(Remessas());
    con_ = servidor_.Connect(QStringLiteral("teste"), erp_.Path());
  }

  // CONTA.REMESSA_CO holds 30 characters: a short folder of its own.
  QString Remessas() const { return remessas_.filePath(QStringLiteral("r")); }

  std::unique_ptr<Estacao> Exportar(const QString& pausa = {}, const QStringList& duplicatas = {"3", "7"}) {
    return std::make_unique<Estacao>(
        servidor_,
        QStringList{QStringLiteral("exportar"), servidor_.Path(erp_.Path()), QStringLiteral("2"),
                    pasta_.filePath(QStringLiteral("programa"))} +
            duplicatas,
        pausa);
  }

  // "REMESSA_DP|remittance rows not reused" of the receivable.
  QString Envio(int id) {
    return Valor(con_, QStringLiteral("SELECT COALESCE(TRIM(REMESSA_DP), '') || '|' || (SELECT COUNT(*) FROM "
                                      "REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = ID_DP AND SITUACAO_RD <> 'U') "
                                      "FROM DUPLICATAS WHERE ID_DP = %1")
                           .arg(id));
  }

  QStringList Arquivos() const { return QDir(Remessas()).entryList(QDir::Files, QDir::Name); }
  // The remittances of the account: sequence and file name.
  QStringList Remessas(QSqlDatabase db) {
    return Linhas(db, QStringLiteral("SELECT SEQUENCIA_RC, REMESSA_RC FROM REMESSA_COBRANCA WHERE "
                                     "CONTA_COBRANCA_RC = 2 ORDER BY SEQUENCIA_RC"));
  }

  // The folder holds exactly the files of the committed remittances, under
  // their final names, and nothing half done; each remittance has its two
  // receivables and the sequence is past the last one.
  void EsperarConsistente(const QStringList& nomes) {
    QStringList esperados;
    for (const QString& n : nomes) esperados << n + QStringLiteral(".rem");
    EXPECT_EQ(Arquivos(), esperados);
    QStringList gravados;
    for (const QString& r : Remessas(con_)) gravados << r.section(QLatin1Char('|'), 1) + QStringLiteral(".rem");
    EXPECT_EQ(gravados, esperados);
    EXPECT_EQ(Valor(con_, QStringLiteral("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL D JOIN REMESSA_COBRANCA R ON "
                                         "R.COD_RC = D.REMESSA_COBRANCA_RD WHERE R.CONTA_COBRANCA_RC = 2")),
              QString::number(2 * nomes.size()));
    EXPECT_EQ(Valor(con_, QStringLiteral("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'")),
              QString::number(7 + nomes.size()));
  }

  QTemporaryDir pasta_;
  QTemporaryDir remessas_{QDir::tempPath() + QStringLiteral("/cr-XXXXXX")};
  testdb::TestDatabase erp_;
  testserver::FirebirdServer servidor_;
  QSqlDatabase con_;
};

// The overlap forced: the first workstation holds the account (its file
// written, not committed) while the second tries.
TEST_F(ExportacaoEstacoes, SecondWorkstationIsRefusedAndWritesNothing) {
  auto primeira = Exportar(QStringLiteral("gravado"));
  ASSERT_TRUE(primeira->AguardarPausa());
  auto segunda = Exportar();
  // The second one is refused at once, or waits for the account's row
  // until the first one commits and is refused then.
  while (!segunda->Terminou() &&
         !ExecutandoComando(con_, segunda->Pid(), QStringLiteral("NO_REM_COB_CO = NO_REM_COB_CO")))
    QThread::msleep(5);
  primeira->Continuar();
  const Resultado r1 = primeira->Terminar();
  const std::optional<Resultado> r2 = segunda->Terminar();
  EXPECT_EQ(r1.codigo, 0) << r1.saida.toStdString();
  EXPECT_TRUE(r1.saida.contains(QStringLiteral("EXPORTADA"))) << r1.saida.toStdString();
  EXPECT_EQ(r2->codigo, 3) << r2->saida.toStdString();
  EXPECT_TRUE(r2->saida.contains(QStringLiteral("RECUSADA ") + kOutraEstacao)) << r2->saida.toStdString();
  EXPECT_EQ(Remessas(con_), QStringList{"7|CB111207"});
  EsperarConsistente({QStringLiteral("CB111207")});
}

// Free races, started at the same moment, of two selections made before
// either export (3 and 7; 3 and 11): receivable 3 goes to the bank once.
// Whoever loses is refused whole, writes nothing and leaves its other
// receivable unsent, whether it met the winner's transaction or came after
// its commit. Between rounds the clerk frees the receivables again.
TEST_F(ExportacaoEstacoes, SimultaneousExportsInALoop) {
  QStringList nomes;
  for (int volta = 0; volta < 6; ++volta) {
    SCOPED_TRACE(volta);
    auto a = Exportar(QStringLiteral("inicio"), {"3", "7"});
    auto b = Exportar(QStringLiteral("inicio"), {"3", "11"});
    ASSERT_TRUE(a->AguardarPausa());
    ASSERT_TRUE(b->AguardarPausa());
    a->Continuar();
    b->Continuar();
    const Resultado ra = a->Terminar();
    const Resultado rb = b->Terminar();
    ASSERT_NE(ra.codigo == 0, rb.codigo == 0) << ra.saida.toStdString() << rb.saida.toStdString();
    const Resultado& perdedora = ra.codigo == 0 ? rb : ra;
    EXPECT_EQ(perdedora.codigo, 3) << perdedora.saida.toStdString();
    EXPECT_TRUE(perdedora.saida.contains(QStringLiteral("RECUSADA ") + kOutraEstacao) ||
                perdedora.saida.contains(QStringLiteral("000102/A-1: enviada por outra estação; pesquise novamente")) ||
                perdedora.saida.contains(QStringLiteral("outra estação está trabalhando nas mesmas duplicatas")))
        << perdedora.saida.toStdString();
    nomes << QStringLiteral("CB1112%1").arg(7 + nomes.size(), 2, 10, QLatin1Char('0'));
    EsperarConsistente(nomes);
    const QString nome = nomes.last();
    EXPECT_EQ(Envio(3), nome + QStringLiteral("|1"));
    EXPECT_EQ(Envio(ra.codigo == 0 ? 7 : 11), nome + QStringLiteral("|1"));
    EXPECT_EQ(Envio(ra.codigo == 0 ? 11 : 7), QStringLiteral("|0"));
    EXPECT_EQ(Valor(con_, QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE CAMPO_AU = 'REMESSA_DP' AND "
                                         "VRATU_AU = '%1'")
                              .arg(nome)),
              QStringLiteral("2"));
    QSqlQuery liberar(con_);
    ASSERT_TRUE(liberar.exec(
        QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'U' WHERE DUPLICATA_RD IN (3, 7, 11)")));
    ASSERT_TRUE(liberar.exec(QStringLiteral("UPDATE DUPLICATAS SET REMESSA_DP = NULL, TPCOBRANCA_DP = NULL, "
                                            "CONTABANCO_DP = '', NUMDUPBANCO_DP = '' WHERE ID_DP IN (3, 7, 11)")));
  }
}

// A workstation saves the collection account (its name) from a read taken
// before another workstation's export advanced the account's own remittance
// sequence (7 to 8); the next export draws 8: no number, and no file name,
// is drawn twice.
TEST_F(ExportacaoEstacoes, SaveFromAnOldReadNeverPutsTheSequenceBack) {
  QSqlQuery propria(con_);
  ASSERT_TRUE(propria.exec(QStringLiteral(
      "UPDATE CONTAS_COBRANCA SET UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', NO_REM_COB_CC = 7 WHERE COD_CC = 2")));
  auto salvar = std::make_unique<Estacao>(
      servidor_,
      QStringList{QStringLiteral("salvar-conta"), servidor_.Path(erp_.Path()), QStringLiteral("2"),
                  QStringLiteral("BRADESCO RENOMEADA")},
      QStringLiteral("inicio"));
  ASSERT_TRUE(salvar->AguardarPausa());  // the account read, sequence 7

  const Resultado primeira = Exportar({}, {"3"})->Terminar();
  ASSERT_EQ(primeira.codigo, 0) << primeira.saida.toStdString();
  // The clerk sends the file to the bank and takes it out of the folder.
  ASSERT_TRUE(QFile::rename(QDir(Remessas()).filePath(QStringLiteral("CB111207.rem")),
                            pasta_.filePath(QStringLiteral("CB111207.enviada"))));

  salvar->Continuar();
  const Resultado salva = salvar->Terminar();
  EXPECT_EQ(salva.codigo, 0) << salva.saida.toStdString();
  EXPECT_TRUE(salva.saida.contains(QStringLiteral("SALVA 2"))) << salva.saida.toStdString();
  EXPECT_EQ(Valor(con_, QStringLiteral("SELECT NOME_CC || '|' || NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = 2")),
            QStringLiteral("BRADESCO RENOMEADA|8"));

  const Resultado segunda = Exportar({}, {"7"})->Terminar();
  EXPECT_EQ(segunda.codigo, 0) << segunda.saida.toStdString();
  EXPECT_EQ(Remessas(con_), (QStringList{"7|CB111207", "8|CB111208"}));
  EXPECT_EQ(Arquivos(), QStringList{"CB111208.rem"});
  EXPECT_EQ(Valor(con_, QStringLiteral("SELECT NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = 2")),
            QStringLiteral("9"));
}

// A workstation killed at each step of an export; the next export finishes
// or discards what it left.
TEST(ExportacaoInterrompida, KilledAtEachStep) {
  struct Caso {
    const char* ponto;
    bool confirmada;  // the remittance was committed before the kill
  };
  const Caso casos[] = {{"gravando", false}, {"gravado", false}, {"confirmado", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ponto);
    struct Teste : ExportacaoEstacoes {
      void TestBody() override {}
    } t;
    auto morta = t.Exportar(QString::fromLatin1(c.ponto));
    ASSERT_TRUE(morta->AguardarPausa());
    const qint64 pid = morta->Pid();
    morta->Matar();
    AguardarDesconexao(t.con_, pid);

    // Never a final file without its committed remittance.
    const QStringList gravadas = t.Remessas(t.con_);
    EXPECT_EQ(gravadas, c.confirmada ? QStringList{"7|CB111207"} : QStringList{});
    for (const QString& arquivo : t.Arquivos()) {
      if (!arquivo.endsWith(QStringLiteral(".rem"))) continue;
      EXPECT_TRUE(gravadas.contains(QStringLiteral("7|") + arquivo.chopped(4))) << arquivo.toStdString();
    }

    // The same selection again: after a commit its receivables are sent
    // already, so it is refused and only the lost export's file appears.
    auto proxima = t.Exportar();
    const Resultado r = proxima->Terminar();
    if (c.confirmada) {
      EXPECT_EQ(r.codigo, 3) << r.saida.toStdString();
      EXPECT_TRUE(r.saida.contains(QStringLiteral("000102/A-1: enviada por outra estação; pesquise novamente")))
          << r.saida.toStdString();
    } else {
      ASSERT_EQ(r.codigo, 0) << r.saida.toStdString();
    }
    t.EsperarConsistente({QStringLiteral("CB111207")});
  }
}

// ---------------------------------------------------------------------------
// Return processing (ProcessamentoEstacoes.h).

TEST(ProcessamentoEmEstacoes, KilledInTheMiddleOfProcessing) {
  ProcessamentoEstacoes t;
  const QString antes = t.Baixa();
  // Another transaction holds the remittance row of receivable 1, which
  // processing marks after it settled the payment: the workstation stops
  // there, in the middle of its transaction, and is killed.
  QSqlDatabase outra = t.servidor_->Connect(QStringLiteral("outra-transacao"), t.inst_.Erp().Path());
  ASSERT_TRUE(outra.transaction());
  QSqlQuery trava(outra);
  ASSERT_TRUE(trava.exec(QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = SITUACAO_RD WHERE COD_RD = 10")));
  auto estacao = t.Processar();
  while (!ExecutandoComando(t.con_, estacao->Pid(), QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL"))) {
    ASSERT_FALSE(estacao->Terminou()) << estacao->Terminar().saida.toStdString();
    QThread::msleep(5);
  }
  const qint64 pid = estacao->Pid();
  estacao->Matar();
  outra.rollback();
  AguardarDesconexao(t.con_, pid);
  EXPECT_EQ(t.Baixa(), antes);
  EXPECT_EQ(antes, "A|0.00|0|0|0");

  const Resultado r = t.Processar()->Terminar();
  EXPECT_EQ(r.codigo, 0) << r.saida.toStdString();
  EXPECT_TRUE(r.saida.contains(QStringLiteral("Baixa(s) efetuda(s) com sucesso"))) << r.saida.toStdString();
  EXPECT_EQ(t.Baixa(), "Q|1500.75|1|1|1");
}

// Two workstations that imported the same return process it at the same
// moment, or one after the other: the payment is settled once.
TEST(ProcessamentoEmEstacoes, SameReturnProcessedTwiceSettlesOnce) {
  struct Caso {
    const char* nome;
    bool juntas;  // both go on together; else the second after the first ended
    int voltas;
  };
  const Caso casos[] = {{"ao mesmo tempo", true, 3}, {"uma depois da outra", false, 1}};
  for (const Caso& c : casos) {
    for (int volta = 0; volta < c.voltas; ++volta) {
      SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(volta));
      ProcessamentoEstacoes t;
      auto a = t.Processar(QStringLiteral("importado"));
      auto b = t.Processar(QStringLiteral("importado"));
      ASSERT_TRUE(a->AguardarPausa()) << a->Terminar().saida.toStdString();
      ASSERT_TRUE(b->AguardarPausa()) << b->Terminar().saida.toStdString();
      a->Continuar();
      std::optional<Resultado> ra;
      if (!c.juntas) ra = a->Terminar();
      b->Continuar();
      if (!ra) ra = a->Terminar();
      const Resultado rb = b->Terminar();
      EXPECT_EQ(ra->codigo, 0) << ra->saida.toStdString();
      EXPECT_EQ(rb.codigo, 0) << rb.saida.toStdString();
      // Settled once, whichever workstation did it.
      EXPECT_EQ(t.Baixa().section(QLatin1Char('|'), 0, 3), "Q|1500.75|1|1")
          << ra->saida.toStdString() << rb.saida.toStdString();
    }
  }
}

// ---------------------------------------------------------------------------
// Cancel and reuse racing exports on two collection accounts of one bank
// account: accounts 2 and 10 (Bradesco, BRD01, one remittance folder) keep
// their own sequences, both at 5, so both name their next file CB111205.

class DesfazerEstacoes : public ::testing::Test {
 public:
  DesfazerEstacoes() : dados_("COBRANCA_DATA", pasta_.filePath(QStringLiteral("dados"))) {
    GarantirAplicacao();
    testdb::TestDatabase& db = inst_.Erp();
    db.Exec(QStringLiteral(
        "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N', DIG_AGENCIA_CC = '9', "
        "DIG_CONTA_CC = '5', UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', NO_REM_COB_CC = 5 WHERE COD_CC = 2"));
    db.Exec(
        QStringLiteral("INSERT INTO CONTAS_COBRANCA (COD_CC, NOME_CC, TIPO_EMISSAO_CC, CONTA_CC, "
                       "CARTEIRA_CC, TIPO_CONFIG_CC, "
                       "INATIVO_CC, BANCO_NOSSONUMERO_CC, JUROS_CC, MULTA_CC, TARIFA_CC, AGENCIA_CC, "
                       "NUMCONTA_CC, DIG_AGENCIA_CC, "
                       "DIG_CONTA_CC, LAYOUT_ENVIO_CC, UTILIZAR_NUM_REM_CONTA_COB_CC, NO_REM_COB_CC) VALUES "
                       "(10, 'Bradesco segunda "
                       "carteira', 'E', 'BRD01', '09', 1, 'N', 'N', 0.33, 2, 1.5, '0001', '0001234', '9', "
                       "'5', 'CNAB400', 'S', 5)"));
    db.Exec(
        QStringLiteral("UPDATE CONTA SET PROXIMO_NUMERO_CO = 100, REMESSA_CO = '%1' WHERE COD_CO = 'BRD01'")
            .arg(Remessas()));
    QDir().mkpath(Remessas());
    servidor_.emplace();
    ParametrosNoServidor(*servidor_, inst_);
    con_ = servidor_->Connect(QStringLiteral("teste-desfazer"), db.Path());
  }

  // A step of the program on the installation, as its own process.
  std::unique_ptr<Estacao> Passo(const QStringList& args, const QString& pausa = {}) {
    return std::make_unique<Estacao>(
        *servidor_, args, pausa,
        QStringList{QStringLiteral("COBRANCA_CONFIG=") + inst_.Parametros(),
                    QStringLiteral("COBRANCA_DATA=") + pasta_.filePath("dados")});
  }
  std::unique_ptr<Estacao> Exportar(int conta, const QString& duplicata, const QString& pausa = {}) {
    return Passo({QStringLiteral("exportar"), servidor_->Path(inst_.Erp().Path()), QString::number(conta),
                  pasta_.filePath(QStringLiteral("programa")), duplicata},
                 pausa);
  }

  QString Remessas() const { return remessas_.filePath(QStringLiteral("r")); }
  QStringList Arquivos() const { return QDir(Remessas()).entryList(QDir::Files, QDir::Name); }
  QByteArray Conteudo(const QString& nome) const {
    QFile f(QDir(Remessas()).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // "REMESSA_RC|SITUACAO_RC" of the account's remittances.
  QStringList RemessasDaConta(int conta) {
    return Linhas(con_, QStringLiteral("SELECT REMESSA_RC, SITUACAO_RC FROM REMESSA_COBRANCA WHERE "
                                       "CONTA_COBRANCA_RC = %1 ORDER BY COD_RC")
                            .arg(conta));
  }
  QString CodRemessa(const QString& nome, int conta) {
    return Valor(con_, QStringLiteral("SELECT MAX(COD_RC) FROM REMESSA_COBRANCA WHERE REMESSA_RC = '%1' AND "
                                      "CONTA_COBRANCA_RC = %2")
                           .arg(nome)
                           .arg(conta));
  }
  // "REMESSA_DP|remittance rows not reused" of the receivable.
  QString Envio(int id) {
    return Valor(con_,
                 QStringLiteral("SELECT COALESCE(TRIM(REMESSA_DP), '') || '|' || (SELECT COUNT(*) FROM "
                                "REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = ID_DP AND SITUACAO_RD <> 'U') "
                                "FROM DUPLICATAS WHERE ID_DP = %1")
                     .arg(id));
  }

  QTemporaryDir pasta_;
  testprinc::TVariavelAmbiente dados_;
  testprinc::TInstalacao inst_;
  QTemporaryDir remessas_{QDir::tempPath() + QStringLiteral("/cd-XXXXXX")};
  std::optional<testserver::FirebirdServer> servidor_;
  QSqlDatabase con_;
};

TEST_F(DesfazerEstacoes, CancelAndReuseRacingExportsOfTwoAccounts) {
  // Account 2 exports CB111205, and its file goes to the bank.
  const Resultado primeira = Exportar(2, QStringLiteral("3"))->Terminar();
  ASSERT_EQ(primeira.codigo, 0) << primeira.saida.toStdString();
  ASSERT_TRUE(QFile::rename(QDir(Remessas()).filePath("CB111205.rem"), remessas_.filePath("enviada.rem")));

  // Account 10 exports its own CB111205 and holds the bank account (its
  // file written, not committed) while another station reuses account 2's
  // CB111205: the reuse waits for the account and is refused once the export
  // commits, writing nothing.
  auto exportacao = Exportar(10, QStringLiteral("11"), QStringLiteral("gravado"));
  ASSERT_TRUE(exportacao->AguardarPausa()) << exportacao->Terminar().saida.toStdString();
  auto reuso = Passo({QStringLiteral("reutilizar"), QStringLiteral("CB111205")});
  while (!reuso->Terminou() &&
         !ExecutandoComando(con_, reuso->Pid(), QStringLiteral("NO_REM_COB_CO = NO_REM_COB_CO")))
    QThread::msleep(5);
  exportacao->Continuar();
  const Resultado exportada = exportacao->Terminar();
  const Resultado recusada = reuso->Terminar();
  EXPECT_TRUE(exportada.saida.contains(QStringLiteral("EXPORTADA"))) << exportada.saida.toStdString();
  EXPECT_EQ(recusada.codigo, 3) << recusada.saida.toStdString();
  EXPECT_TRUE(
      recusada.saida.contains(QStringLiteral("RECUSADA Outra estação está exportando, cancelando ou "
                                             "reutilizando remessas desta conta.")))
      << recusada.saida.toStdString();
  EXPECT_EQ(Envio(3), "CB111205|1");
  EXPECT_EQ(Envio(11), "CB111205|1");
  EXPECT_EQ(Arquivos(), QStringList{"CB111205.rem"});

  // Account 2's CB111205 cancelled: the file in the folder is account 10's;
  // it stays, and the station is told whose it is.
  const Resultado cancelamento =
      Passo({QStringLiteral("cancelar"), QStringLiteral("2"), QStringLiteral("CB111205.rem")})->Terminar();
  EXPECT_EQ(cancelamento.codigo, 0) << cancelamento.saida.toStdString();
  EXPECT_TRUE(cancelamento.saida.contains(
      QStringLiteral(
          "não foi excluído: ele é da remessa CB111205 (código %1) da conta de cobrança Bradesco segunda "
          "carteira.")
          .arg(CodRemessa(QStringLiteral("CB111205"), 10))))
      << cancelamento.saida.toStdString();
  EXPECT_EQ(Arquivos(), QStringList{"CB111205.rem"});
  EXPECT_TRUE(
      Conteudo(QStringLiteral("CB111205.rem"))
          .contains(QStringLiteral(",11,%1").arg(CodRemessa(QStringLiteral("CB111205"), 10)).toLatin1()));
  EXPECT_EQ(RemessasDaConta(2), QStringList{"CB111205|C"});
  EXPECT_EQ(RemessasDaConta(10), QStringList{"CB111205|E"});
  EXPECT_EQ(Envio(3), "|0");
  EXPECT_EQ(Envio(11), "CB111205|1");

  // Account 2 sends receivable 3 again (CB111206); between that export's
  // commit and its file's publishing another station, whose screen was
  // already open, reuses it: the file never takes its name.
  auto reuso2 = Passo({QStringLiteral("reutilizar"), QStringLiteral("CB111206")}, QStringLiteral("inicio"));
  ASSERT_TRUE(reuso2->AguardarPausa()) << reuso2->Terminar().saida.toStdString();
  auto exportacao2 = Exportar(2, QStringLiteral("3"), QStringLiteral("confirmado"));
  ASSERT_TRUE(exportacao2->AguardarPausa()) << exportacao2->Terminar().saida.toStdString();
  reuso2->Continuar();
  const Resultado reutilizada = reuso2->Terminar();
  EXPECT_EQ(reutilizada.codigo, 0) << reutilizada.saida.toStdString();
  exportacao2->Continuar();
  const Resultado desfeita = exportacao2->Terminar();
  EXPECT_TRUE(desfeita.saida.contains(
      QStringLiteral(
          "MENSAGEM Exportar arquivo de remessa: O arquivo CB111206.rem da remessa %1 foi retirado da "
          "pasta e apagado")
          .arg(CodRemessa(QStringLiteral("CB111206"), 2))))
      << desfeita.saida.toStdString();
  EXPECT_EQ(Arquivos(), QStringList{"CB111205.rem"});
  EXPECT_EQ(RemessasDaConta(2), (QStringList{"CB111205|C", "CB111206|E"}));
  EXPECT_EQ(Envio(3), "|0");
}

}  // namespace
