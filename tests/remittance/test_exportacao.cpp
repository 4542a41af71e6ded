// The remittance export end to end on the ERP test database: a Bradesco
// CNAB 400 remittance through the boleto model (file, records, numbers,
// audit rows and step log in one transaction), failures in the middle that
// leave nothing behind, the CobreBemX engine with a fake component, the
// refusals and the checks of the selection.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "data/FbConnection.h"
#include "data/MapeamentoCaminhos.h"
#include "data/Mensagens.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/ExportacaoRemessa.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/data/ConcurrentTransaction.h"
#include "tests/remittance/ExportacaoTeste.h"

namespace {

using namespace exportacaoteste;

class Exportacao : public ExportacaoTeste {
 protected:
  Exportacao() : instaladas_(roteiro_) {
    ctx_.Conta = *TCadastroContasCobranca(con_).Ler(2);  // Bradesco carteira 09 on BRD01, CNAB 400
    Conta().TIPO_CONFIG_CC = 1;
    Conta().DIG_AGENCIA_CC = "9";
    Conta().DIG_CONTA_CC = "5";
    Conta().REMESSA_CO = pasta_.filePath("remessas");
    QDir().mkpath(Conta().REMESSA_CO);
    ctx_.BancoConta = "237";
    ctx_.PastaPrograma = pasta_.filePath("programa");
    db_.Exec("UPDATE CONTA SET NO_REM_COB_CO = 7, PROXIMO_NUMERO_CO = 100 WHERE COD_CO = 'BRD01'");
    exportacao_.ImprimirRecibo = [this](const TRemessaGravada& r) { recibos_ << r.COD_RC; };
  }

  // Receivables 3 and 7 (client 2, with a collection address) ticked, 1 not.
  void Selecao(const std::function<void(Linha&)>& mudar = {}) {
    for (int id : {1, 3, 7}) {
      Linha l;
      l.ID_DP = id;
      l.NUM_DP = id == 1 ? "000101" : id == 3 ? "000102" : "000106";
      l.SELEC = id != 1;
      l.VALORCALC = id == 7 ? M("777.77") : M("2345.60");
      if (mudar) mudar(l);
      Adicionar(*selecao_, l);
    }
    selecao_->First();
  }

  // The export on a database holding what the context and the selection
  // show, as the screen runs it after its search.
  TResultadoExportacao Exportar(TExportacaoRemessa& exportacao, const TContextoRemessa& ctx,
                                TVTClientDataSet& sel) {
    GravarComoNaTela(con_, ctx, sel);
    return exportacao.Exportar(ctx, sel);
  }

  QStringList Arquivos() { return QDir(Conta().REMESSA_CO).entryList(QDir::Files); }
  QStringList LogGravado() {
    QFile f(QDir(ctx_.PastaPrograma).filePath("EnvioLog.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  }
  // Nothing of an export in the database.
  void EsperarNadaGravado() {
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA"), 1);  // the fixture's
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL"), 2);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM DUPLICATAS WHERE ID_DP IN (1, 3, 7) AND (REMESSA_DP IS NOT NULL OR "
               "NUMDUPBANCO_DP IS NOT NULL)"),
        0);
    EXPECT_EQ(Contar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), 7);
    EXPECT_EQ(Contar("SELECT PROXIMO_NUMERO_CO FROM CONTA WHERE COD_CO = 'BRD01'"), 100);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA"), 0);
  }

  // Short: the test schema keeps CONTA.REMESSA_CO in 30 characters.
  QTemporaryDir pasta_{QStringLiteral("/tmp/rem-XXXXXX")};
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas instaladas_;
  bol::TBolBoleto boleto_;
  TCobreBemXFalso componente_;
  TExportacaoRemessa exportacao_{con_, boleto_, &componente_};
  QList<int> recibos_;
};

TEST_F(Exportacao, Bradesco400PeloModeloDeBoleto) {
  Selecao();
  selecao_->SetRecNo(2);
  const TResultadoExportacao r = Exportar(exportacao_, ctx_, *selecao_);
  ASSERT_TRUE(r.Exportada);
  EXPECT_TRUE(r.PesquisarNovamente);
  EXPECT_EQ(selecao_->RecNo(), 2);

  // The file: CB, 11 December, sequence 7 in two digits.
  EXPECT_EQ(r.Remessa.Nome, "CB111207");
  EXPECT_EQ(r.Remessa.ArquivoFinal, QDir(Conta().REMESSA_CO).filePath("CB111207.rem"));
  EXPECT_EQ(exportacao_.ArquivoFinal(), r.Remessa.ArquivoFinal);
  EXPECT_EQ(Arquivos(), QStringList{"CB111207.rem"});
  QFile f(r.Remessa.ArquivoFinal);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> linhas = f.readAll().split('\n');
  // Header, each title's detail and message records, trailer, and the end
  // after the last CR LF.
  ASSERT_EQ(linhas.size(), 7);
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(linhas[i].size(), 401) << i;
    EXPECT_TRUE(linhas[i].endsWith('\r')) << i;
  }
  EXPECT_EQ(linhas[0].mid(0, 11), "01REMESSA01");
  EXPECT_EQ(linhas[0].mid(76, 3), "237");
  EXPECT_EQ(linhas[0].mid(110, 7), "0000007");  // the remittance sequence
  EXPECT_EQ(linhas[1].left(1), "1");
  EXPECT_EQ(linhas[1].mid(37, 25).trimmed(),
            QStringLiteral("000102,A,1,3,%1").arg(r.Remessa.COD_RC).toLatin1());
  EXPECT_EQ(linhas[2].left(1), "2");
  EXPECT_EQ(linhas[3].mid(37, 25).trimmed(),
            QStringLiteral("000106,A,1,7,%1").arg(r.Remessa.COD_RC).toLatin1());
  EXPECT_EQ(linhas[5].left(1), "9");
  EXPECT_EQ(linhas[5].mid(394, 6), "000006");

  // The records, numbers and audit rows.
  EXPECT_EQ(Contar(QStringLiteral(
                       "SELECT COUNT(*) FROM REMESSA_COBRANCA WHERE COD_RC = %1 AND SEQUENCIA_RC = 7 AND "
                       "REMESSA_RC = 'CB111207' AND CONTA_COBRANCA_RC = 2")
                       .arg(r.Remessa.COD_RC)),
            1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = %1")
                       .arg(r.Remessa.COD_RC)),
            2);
  EXPECT_EQ(
      Contar("SELECT COUNT(*) FROM DUPLICATAS WHERE REMESSA_DP = 'CB111207' AND CONTABANCO_DP = 'BRD01'"), 2);
  EXPECT_TRUE(Valor("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 1").isNull());
  EXPECT_EQ(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").toLongLong(), 100);
  EXPECT_EQ(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 7").toLongLong(), 101);
  EXPECT_EQ(Contar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), 8);
  EXPECT_EQ(Contar("SELECT PROXIMO_NUMERO_CO FROM CONTA WHERE COD_CO = 'BRD01'"), 102);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE ARQ_AU = 'DUPLICATAS'"), 12);

  // Receipt, message and step log.
  EXPECT_EQ(recibos_, QList<int>{r.Remessa.COD_RC});
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, "Exportar arquivo de remessa");
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto,
            QStringLiteral("A remessa %1 foi exportada com sucesso.").arg(r.Remessa.COD_RC));
  const QStringList log = LogGravado();
  ASSERT_GE(log.size(), 10);
  EXPECT_EQ(log.mid(0, 7), (QStringList{"While Duplicatas 1", "Verifica irregulares", "Cria Transaction",
                                        "Configura Conta", "Remessa", "Registros", "While Duplicatas 2"}));
  EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"Imprimindo recibo", "FastReports", "Fim"}));
  EXPECT_EQ(log, exportacao_.Log());

  // The next export of the same day takes the next sequence.
  std::unique_ptr<TVTClientDataSet> outra(CriarDataSetSelecao());
  Linha l;
  l.ID_DP = 4;
  Adicionar(*outra, l);
  EXPECT_EQ(Exportar(exportacao_, ctx_, *outra).Remessa.Nome, "CB111208");
}

// A long export: its step log, kept packed a block at a time, reaches the
// file whole and in order, as Log() gives it, with the lines of every
// receivable.
TEST_F(Exportacao, LogDeUmaExportacaoLonga) {
  constexpr int kDuplicatas = 2000;
  db_.AddReceivables(kDuplicatas);
  db_.Exec("UPDATE DUPLICATAS SET CONTABANCO_DP = 'BRD01', FILIAL_DP = 1, CLIENTE_DP = 2 WHERE ID_DP > 1000");
  for (int i = 0; i < kDuplicatas; ++i) {
    Linha l;
    l.ID_DP = 1001 + i;
    l.NUM_DP = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    Adicionar(*selecao_, l);
  }
  selecao_->First();
  const TResultadoExportacao r = Exportar(exportacao_, ctx_, *selecao_);
  ASSERT_TRUE(r.Exportada) << roteiro_.Mostradas().size();
  const QStringList log = LogGravado();
  EXPECT_EQ(log, exportacao_.Log());
  EXPECT_EQ(log.count("Next"), kDuplicatas);
  EXPECT_EQ(log.indexOf("Add Docto: 000000/A-1"), log.indexOf("Docto: 000000/A-1") + 1);
  EXPECT_LT(log.indexOf("Docto: 000999/A-1"), log.indexOf("Docto: 001000/A-1"));
  EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"Imprimindo recibo", "FastReports", "Fim"}));

  // The recording step's audit rows, written a part at a time: each
  // receivable's five, once, in the order of the grid.
  QStringList esperadas;
  for (int i = 0; i < kDuplicatas; ++i)
    for (const char* coluna : {"REMESSA_DP", "CONTABANCO_DP", "CARTEIRA_DP", "BCOCARTEIRA_DP", "TPCOBRANCA_DP"})
      esperadas << QString::number(1001 + i) + QLatin1Char(' ') + QLatin1String(coluna);
  QSqlQuery q(con_);
  ASSERT_TRUE(q.exec("SELECT TRIM(CHAVE_AU) || ' ' || TRIM(CAMPO_AU) FROM AUDITORIA WHERE ARQ_AU = 'DUPLICATAS' "
                     "AND CAMPO_AU <> 'NUMDUPBANCO_DP' ORDER BY ID_AU"));
  QStringList gravadas;
  while (q.next()) gravadas << q.value(0).toString();
  EXPECT_EQ(gravadas, esperadas);
}

TEST_F(Exportacao, FalhaDoLayoutNaoDeixaNada) {
  // A postal code of nine digits does not fit the detail record: the layout
  // refuses it inside the generator thread, after the records were written.
  // The collection address of the client of receivables 3 and 7 holds it
  // (the export reads it again).
  db_.Exec(
      "UPDATE ENDERCLI SET CEP_EN = '030010001' WHERE CODCLI_EN = (SELECT CLIENTE_DP FROM DUPLICATAS WHERE "
      "ID_DP = 7)");
  Selecao([](Linha& l) {
    if (l.ID_DP != 1) l.CEP_EN = "030010001";
  });
  try {
    Exportar(exportacao_, ctx_, *selecao_);
    FAIL() << "sem erro";
  } catch (const bol::EBolError& e) {
    EXPECT_NE(std::string(e.what()).find("CEP"), std::string::npos) << e.what();
  }
  EsperarNadaGravado();
  // Nothing in the folder, not even the file written under its partial name.
  EXPECT_TRUE(QDir(Conta().REMESSA_CO).entryList(QDir::Files | QDir::Hidden).isEmpty());
  const QStringList log = LogGravado();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.last().startsWith("Except ")) << log.last().toStdString();
  EXPECT_TRUE(log.contains("ThreadRemessaBol"));
  EXPECT_TRUE(recibos_.isEmpty());
  EXPECT_TRUE(roteiro_.Mostradas().empty());
}

// A file of the final name already in the folder (not yet sent to the
// bank) is never replaced: the export is refused before anything is written.
TEST_F(Exportacao, ArquivoQueJaExistiaNaoESubstituido) {
  Selecao();
  {
    QFile f(QDir(Conta().REMESSA_CO).filePath("CB111207.rem"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ANTERIOR\r\n");
  }
  try {
    Exportar(exportacao_, ctx_, *selecao_);
    FAIL() << "sem erro";
  } catch (const ERemessa& e) {
    EXPECT_TRUE(e.Message().contains(QDir(Conta().REMESSA_CO).filePath("CB111207.rem"))) << e.what();
  }
  QFile f(QDir(Conta().REMESSA_CO).filePath("CB111207.rem"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "ANTERIOR\r\n");
  EsperarNadaGravado();
  EXPECT_EQ(Arquivos(), QStringList{"CB111207.rem"});
}

// The remittance folder stored by a Windows workstation reaches this one
// through the settings' mapping; the database keeps the Windows folder. A
// folder no pair covers is refused, naming it and the setting.
TEST_F(Exportacao, PastaDoWindowsPeloMapeamento) {
  const TMapeamentoCaminhos mapeamento =
      TMapeamentoCaminhos::DeTexto(QStringLiteral("\\\\servidor\\cobranca=") + pasta_.filePath("montada"));
  TMapeamentoInstalado instalado(mapeamento);
  QDir().mkpath(pasta_.filePath("montada/Remessas"));
  Selecao();
  Conta().REMESSA_CO = QStringLiteral("\\\\servidor\\cobranca\\Remessas");
  const TResultadoExportacao r = Exportar(exportacao_, ctx_, *selecao_);
  ASSERT_TRUE(r.Exportada);
  EXPECT_EQ(r.Remessa.ArquivoFinal, pasta_.filePath("montada/Remessas/CB111207.rem"));
  EXPECT_TRUE(QFile::exists(r.Remessa.ArquivoFinal));
  EXPECT_EQ(Conta().REMESSA_CO, "\\\\servidor\\cobranca\\Remessas");  // the screen's account is untouched

  Conta().REMESSA_CO = QStringLiteral("C:\\Cobranca\\Remessas");
  try {
    Exportar(exportacao_, ctx_, *selecao_);
    FAIL() << "sem erro";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("C:\\Cobranca\\Remessas")) << e.what();
    EXPECT_TRUE(e.Message().contains("[Caminhos] Mapeamento")) << e.what();
  }
}

// Where DUPLICATAS.REMESSA_DP is still narrower than a name (a database the
// program's updates have not reached), the export is refused before
// anything is written, naming the column.
TEST(NomeDaRemessa, ColunaEstreitaRecusada) {
  testdb::TestDatabase db(testdb::Schema::Erp);
  QSqlDatabase con = db.Connect();
  EXPECT_NO_THROW(TRegistrosRemessa::ConferirNome(con, QStringLiteral("CB111207")));
  try {
    TRegistrosRemessa::ConferirNome(con, QStringLiteral("DE0301001234505"));
    FAIL() << "sem erro";
  } catch (const ERemessa& e) {
    EXPECT_TRUE(e.Message().contains("DUPLICATAS.REMESSA_DP")) << e.what();
    EXPECT_TRUE(e.Message().contains("DE0301001234505")) << e.what();
  }
}

TEST_F(Exportacao, FalhaDoReciboMantemARemessa) {
  Selecao();
  exportacao_.ImprimirRecibo = [](const TRemessaGravada&) { throw ERemessa("Nenhum modelo de recibo"); };
  EXPECT_THROW(Exportar(exportacao_, ctx_, *selecao_), ERemessa);
  // Committed before the receipt: the remittance and its file stay.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM DUPLICATAS WHERE REMESSA_DP = 'CB111207'"), 2);
  EXPECT_EQ(Arquivos(), QStringList{"CB111207.rem"});
  EXPECT_EQ(LogGravado().last(), "Except Nenhum modelo de recibo");
}

TEST_F(Exportacao, OutraEstacaoExportandoAMesmaConta) {
  Selecao();
  GravarComoNaTela(con_, ctx_, *selecao_);
  // Another workstation, on a connection of its own, is in the middle of an
  // export over the same bank account: its transaction holds the account's
  // row until this export waits for it, then commits.
  testdb::ConcurrentTransaction outra(
      db_.Path(), QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = 'BRD01'"),
      QStringLiteral("CONTA"));
  QString mensagem;
  try {
    exportacao_.Exportar(ctx_, *selecao_);  // the database holds the selection already
  } catch (const ERemessa& e) {
    mensagem = e.Message();
  } catch (const std::exception& e) {
    mensagem = QString::fromUtf8(e.what());
  }
  EXPECT_EQ(outra.Finish(), QString());
  EXPECT_EQ(mensagem,
            "Outra estação está gerando uma remessa desta conta. Aguarde o término e tente novamente.");
  EsperarNadaGravado();
  EXPECT_TRUE(Arquivos().isEmpty());

  // Once the other workstation is done, the export goes through.
  EXPECT_TRUE(Exportar(exportacao_, ctx_, *selecao_).Exportada);
}

TEST_F(Exportacao, SemDuplicataMarcada) {
  Selecao([](Linha& l) { l.SELEC = false; });
  try {
    Exportar(exportacao_, ctx_, *selecao_);
    FAIL() << "sem erro";
  } catch (const ERemessa& e) {
    EXPECT_EQ(e.Message(), "É necessário selecionar no mínimo uma duplicata");
  }
  EsperarNadaGravado();
  EXPECT_TRUE(Arquivos().isEmpty());
}

TEST_F(Exportacao, Recusas) {
  struct Caso {
    const char* nome;
    std::function<void(TContextoRemessa&, TVTClientDataSet&)> preparar;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"modo Enter", [](TContextoRemessa& c, TVTClientDataSet&) { c.EnterModo = true; },
       "Falha ao gerar a remessa. Se o problema persistir entre em contato com o suporte técnico."},
      {"pasta inexistente",
       [](TContextoRemessa& c, TVTClientDataSet&) { c.Conta->REMESSA_CO = "/nao/existe"; },
       "Não foi possível encontrar o diretório /nao/existe"},
      {"sem pesquisa", [](TContextoRemessa&, TVTClientDataSet& s) { s.Close(); },
       "É necessário pesquisar as duplicatas antes de exportar"},
      {"sem conta", [](TContextoRemessa& c, TVTClientDataSet&) { c.Conta.reset(); },
       "É necessário pesquisar as duplicatas antes de exportar"},
      {"sem iniciais", [](TContextoRemessa& c, TVTClientDataSet&) { c.Conta->INICIAISCOB_CO.clear(); },
       "É necessário configurar a conta preenchendo as iniciais de cobrança."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TContextoRemessa ctx = ctx_;
    std::unique_ptr<TVTClientDataSet> sel(CriarDataSetSelecao());
    Adicionar(*sel, Linha());
    c.preparar(ctx, *sel);
    try {
      Exportar(exportacao_, ctx, *sel);
      ADD_FAILURE() << "sem erro";
    } catch (const ERemessa& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
    }
  }
  EsperarNadaGravado();
  EXPECT_FALSE(QFile::exists(QDir(ctx_.PastaPrograma).filePath("EnvioLog.log")));  // nothing had begun
}

TEST_F(Exportacao, VerificacaoDasDuplicatas) {
  struct Caso {
    const char* nome;
    const char* banco;
    std::function<void(Linha&)> mudar;
    const char* aviso;  // nullptr: exports
  };
  const Caso casos[] = {
      {"endereço incompleto marcado", "237", [](Linha& l) { l.ENDERECO_INCOMPLETO = l.ID_DP == 3; },
       "Algumas das duplicatas selecionadas estão com endereço incompleto, é necessário corrigir antes de "
       "exportar."},
      {"sacador sem documento, mesmo não marcado", "237",
       [](Linha& l) {
         if (l.ID_DP == 1) l.NOME_SACADOR_AVALISTA = "Sacador";
       },
       "Algumas duplicatas estão com o Documento do Sacador/Avalista em branco. Remova o Nome do Sacador "
       "Avalista "
       "ou informe o documento."},
      {"Caixa com protesto de 3 dias", "104",
       [](Linha& l) {
         l.SELEC_PROTESTO = true;
         l.DIAS_PROTESTO_CC = 3;
       },
       "Não é possível enviar duplicatas para protesto com prazo de protesto diferente de 5 dias."},
      {"endereço incompleto não marcado", "237", [](Linha& l) { l.ENDERECO_INCOMPLETO = l.ID_DP == 1; },
       nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    roteiro_.Limpar();
    TContextoRemessa ctx = ctx_;
    ctx.Conta->BANCO_CO = c.banco;
    std::unique_ptr<TVTClientDataSet> sel(CriarDataSetSelecao());
    for (int id : {1, 3}) {
      Linha l;
      l.ID_DP = id;
      l.SELEC = id == 3;
      c.mudar(l);
      Adicionar(*sel, l);
    }
    const TResultadoExportacao r = Exportar(exportacao_, ctx, *sel);
    EXPECT_EQ(r.Exportada, c.aviso == nullptr);
    EXPECT_TRUE(r.PesquisarNovamente);
    if (c.aviso) {
      ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
      EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Alerta);
      EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, "Aviso");
      EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QString::fromUtf8(c.aviso));
      EsperarNadaGravado();
    } else {
      db_.Exec("UPDATE CONTA SET NO_REM_COB_CO = 7 WHERE COD_CO = 'BRD01'");
    }
  }
}

TEST_F(Exportacao, EnderecoLongo) {
  const QString longo(41, QLatin1Char('R'));
  Selecao([&](Linha& l) { l.ENDERECO_ENVIO = longo; });
  roteiro_.ResponderNao();
  TResultadoExportacao r = Exportar(exportacao_, ctx_, *selecao_);
  EXPECT_FALSE(r.Exportada);
  EXPECT_FALSE(r.PesquisarNovamente);
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(
      roteiro_.Mostradas()[0].Texto,
      "Existem duplicatas com endereço maior que o permitido. Caso exportados desta forma serão cortados.\n\r"
      "Duplicatas: 000102/A-1, 000106/A-1.\n\r"
      "Deseja exportar assim mesmo?");
  EsperarNadaGravado();

  roteiro_.ResponderSim();
  r = Exportar(exportacao_, ctx_, *selecao_);
  EXPECT_TRUE(r.Exportada);
  EXPECT_TRUE(r.PesquisarNovamente);
}

// ---- CobreBemX ----

// The fake component; it fails writing its file when asked to.
class CobreBemXExportacao : public TCobreBemXFalso {
 public:
  bool falhar = false;
  void GravaArquivoRemessa() override {
    TCobreBemXFalso::GravaArquivoRemessa();
    if (falhar) throw ECobreBemX(QStringLiteral("Erro do componente"));
  }
};

class ExportacaoCobreBemX : public Exportacao {
 protected:
  ExportacaoCobreBemX() {
    Conta().TIPO_CONFIG_CC = 0;
    Conta().BANCO_NOSSONUMERO_CC = "S";
  }
  CobreBemXExportacao falso_;
  TExportacaoRemessa exportacaoX_{con_, boleto_, &falso_};
};

TEST_F(ExportacaoCobreBemX, BufferCopiadoAntesDoCommitEPublicado) {
  Selecao();
  // At the commit the component's file is already in the folder, under its
  // pending name: a station lost then leaves it for the next export.
  QStringList naConfirmacao;
  exportacaoX_.AposEtapa = [&](const QString& etapa) {
    if (etapa == QLatin1String("CommitTransaction"))
      naConfirmacao = QDir(Conta().REMESSA_CO).entryList(QDir::Files);
  };
  const TResultadoExportacao r = Exportar(exportacaoX_, ctx_, *selecao_);
  ASSERT_TRUE(r.Exportada);
  ASSERT_EQ(naConfirmacao.size(), 1);
  EXPECT_TRUE(naConfirmacao[0].startsWith(QStringLiteral("CB111207.rem.%1.").arg(r.Remessa.COD_RC)) &&
              naConfirmacao[0].endsWith(".pendente"))
      << naConfirmacao[0].toStdString();
  EXPECT_EQ(Arquivos(), QStringList{"CB111207.rem"});
  QFile f(r.Remessa.ArquivoFinal);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(),
            QStringLiteral("000102,A,1,3,%1;100\r\n000106,A,1,7,%1;101\r\n").arg(r.Remessa.COD_RC).toUtf8());
  EXPECT_TRUE(QDir(QDir(ctx_.PastaPrograma).filePath("Cache")).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(falso_.ArquivoRemessa.Arquivo, "CB111207.rem");
  EXPECT_EQ(falso_.ArquivoRemessa.Diretorio, Conta().REMESSA_CO + "/");
  EXPECT_EQ(falso_.ArquivoRemessa.Sequencia, 7);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA WHERE REMESSA_RC = 'CB111207'"), 1);
  EXPECT_EQ(Contar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), 8);
  EXPECT_EQ(Contar("SELECT PROXIMO_NUMERO_CO FROM CONTA WHERE COD_CO = 'BRD01'"), 100);  // the bank numbers
  EXPECT_TRUE(exportacaoX_.Log().contains("CobreBemX Clear"));
}

TEST_F(ExportacaoCobreBemX, FalhaDoComponenteNaoDeixaNada) {
  Selecao();
  falso_.falhar = true;
  try {
    Exportar(exportacaoX_, ctx_, *selecao_);
    FAIL() << "sem erro";
  } catch (const ECobreBemX& e) {
    EXPECT_EQ(e.Message(), "Erro do componente");
  }
  EsperarNadaGravado();
  EXPECT_TRUE(Arquivos().isEmpty());
  EXPECT_TRUE(QDir(QDir(ctx_.PastaPrograma).filePath("Cache")).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(LogGravado().last(), "Except Erro do componente");
}

TEST_F(ExportacaoCobreBemX, SemComponenteRecusa) {
  Selecao();
  TExportacaoRemessa semComponente(con_, boleto_, nullptr);
  EXPECT_THROW(Exportar(semComponente, ctx_, *selecao_), ECobreBemX);
  EsperarNadaGravado();
}

// Publishing a committed remittance's pending file: the final name when it
// is free, never over an existing file, and the cause when it fails.
TEST(PublicarPendente, NuncaSubstituiEDizACausa) {
  struct Caso {
    const char* nome;
    const char* pendente;  // content before; nullptr: absent
    const char* final;
    QString causa;  // the start of the cause; empty: published
    const char* finalDepois;
    bool pendenteFica;
  };
  const Caso casos[] = {
      {"nome livre", "NOVO", nullptr, "", "NOVO", false},
      {"nome ocupado", "NOVO", "ANTIGO", "já existe um arquivo com esse nome", "ANTIGO", true},
      {"outra estação publicou antes", nullptr, "NOVO", "", "NOVO", false},
      {"pendente sumiu sem arquivo final", nullptr, nullptr, "o arquivo ou a pasta não existe", nullptr, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QTemporaryDir pasta;
    const QString final = pasta.filePath("CB111207.rem");
    const QString pendente = remessa::NomePendente(final, 12, "0123456789ab", "BRD01");
    auto escrever = [](const QString& caminho, const char* conteudo) {
      if (!conteudo) return;
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(conteudo);
    };
    escrever(pendente, c.pendente);
    escrever(final, c.final);
    const QString causa = remessa::PublicarPendente(pendente, final);
    if (c.causa.isEmpty())
      EXPECT_EQ(causa, "");
    else
      EXPECT_TRUE(causa.startsWith(c.causa)) << causa.toStdString();
    QFile f(final);
    EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>"),
              c.finalDepois ? QByteArray(c.finalDepois) : QByteArray("<ausente>"));
    EXPECT_EQ(QFile::exists(pendente), c.pendenteFica);
  }
}

// The component's engine reads the account and the receivables again under
// its lock as the boleto model's does: what changed since the screen read
// it is refused before the component is given anything.
TEST_F(ExportacaoCobreBemX, ContaOuDuplicataMudadaRecusada) {
  struct Caso {
    const char* nome;
    const char* sql;  // another station's change after the search
    QString recusa;
  } casos[] = {
      {"conta passada para outra conta do ERP", "UPDATE CONTAS_COBRANCA SET CONTA_CC = 'BB01' WHERE COD_CC = 2",
       "A conta de cobrança \"Bradesco carteira 09\" passou da conta BRD01 para a conta BB01 do ERP"},
      {"vencimento alterado", "UPDATE DUPLICATAS SET VENCTO_DP = '2027-02-15' WHERE ID_DP = 7",
       "Não foi possível gerar a remessa: as duplicatas abaixo mudaram desde a pesquisa. Nada foi gravado e a "
       "pesquisa será refeita.\n\n000106/A-1: alterada depois da pesquisa (vencimento de 15/01/2027 para "
       "15/02/2027)"},
  };
  Selecao();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    GravarComoNaTela(con_, ctx_, *selecao_);
    db_.Exec(QString::fromUtf8(c.sql));
    QString recusa;
    try {
      exportacaoX_.Exportar(ctx_, *selecao_);
    } catch (const ERemessa& e) {
      recusa = e.Message();
    }
    EXPECT_TRUE(recusa.startsWith(c.recusa)) << recusa.toStdString();
    EsperarNadaGravado();
    EXPECT_TRUE(Arquivos().isEmpty());
    EXPECT_TRUE(QDir(QDir(ctx_.PastaPrograma).filePath("Cache")).entryList(QDir::Files).isEmpty());
  }
}

}  // namespace
