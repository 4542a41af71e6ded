// Cancel and reuse of remittances judged by what the bank and the folder
// hold now, through the remittance and return screens on the embedded ERP
// test database: a title the bank answered, an instruction remittance, a
// dead export's file, a file not yet published, a folder written two ways,
// the control numbers of a grown ERP, a full disk; and the checks that
// cancel and reuse run under the rows they change.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QToolButton>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>

#include "remittance/ArquivoPendente.h"
#include "remittance/ExportacaoRemessa.h"
#include "remittance/uReutilizacaoRemessa.h"
#include "report/StandardTemplates.h"
#include "returns/ClassificacaoRetorno.h"
#include "returns/uRetorno.h"
#include "tests/data/ConcurrentTransaction.h"
#include "tests/remittance/ExportacaoTela.h"
#include "tests/returns/ImportacaoTeste.h"

using namespace envioteste;

namespace {

class Cancelamento : public ExportacaoTela {
 public:
  ~Cancelamento() override { remessa::InjetarFalhaDeArquivo(nullptr); }

  testdb::TestDatabase& Erp() { return Instalacao().Erp(); }

  // The bank's return of the account's file `remessa` (Bradesco CNAB 400),
  // every title of it with occurrence `codigo`, imported and processed on
  // the return screen.
  void ProcessarRetorno(const QString& remessa, int codigo, const char* descricao) {
    Erp().Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '1234', CREDITO_DIAS_CC = 2 WHERE COD_CC = 2");
    testprinc::Executar(
        Erp().Path(),
        "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
        report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);
    std::vector<importacaoteste::Detalhe400> detalhes;
    for (const QByteArray& linha : Conteudo(remessa + ".rem").split('\n'))
      if (linha.startsWith('1') && linha.size() >= 82)
        detalhes.push_back(
            importacaoteste::Detalhe400(linha.mid(37, 25).toStdString(),
                                        QByteArray::number(codigo).rightJustified(2, '0').toStdString())
                .NossoNumero(linha.mid(70, 11).toStdString()));
    ASSERT_FALSE(detalhes.empty());
    TVTClientDataSet catalogo;
    importacaoteste::PreencherCatalogo(catalogo, {{237, "CNAB400", codigo, descricao, kProcNaoBaixar}});
    TfrmRetorno retorno(Dm(), janela_);
    retorno.SetCatalogoOcorrencias(&catalogo);
    retorno.SetReportUi(&ui_);
    const QString arquivo = pasta_.filePath(remessa + ".RET");
    importacaoteste::Gravar(arquivo, importacaoteste::Retorno400Bradesco(detalhes, 105));
    retorno.SelecionarConta(2);
    retorno.edtArquivoRetorno()->setText(arquivo);
    retorno.btImportar()->click();
    ASSERT_EQ(retorno.cdsOcorrencias().RecordCount(), static_cast<int>(detalhes.size()))
        << Textos().join('\n').toStdString();
    retorno.btnProcessar()->click();
  }

  // The cancel dialog of the account on the file `nome`; `status` gets the
  // dialog's status of its first row.
  QString CancelarArquivo(int conta, const QString& nome, QString* status = nullptr) {
    Tela().ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
      d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(conta));
      d.cbContaCobrancaChange();
      d.btnSearchClick();
      EXPECT_TRUE(d.cdsFiles().Locate("Nome", {nome})) << nome.toStdString();
      if (status && d.cdsSearch().Active()) {
        d.cdsSearch().First();
        *status = d.cdsSearch().FieldByName("SITUACAO").AsString();
      }
      d.edConf()->setText("CANCELAR");
      d.btnOKClick();
      return d.result();
    };
    roteiro_.ResponderSim();
    return Falha([&] { Tela().btCancelarClick(); });
  }

  // The reuse dialog on the remittance code `codigo` with the rows of these
  // receivables ticked.
  QString ReutilizarDaRemessa(const QString& codigo, const QList<int>& ids) {
    Tela().ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas& d) {
      d.beRemessa()->setText(codigo);
      d.btnSearchClick();
      TVTClientDataSet& ds = d.cdsSearch();
      for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("SELEC_DP").SetAsBoolean(ids.contains(ds.FieldByName("ID_DP").AsInteger()));
        ds.Post();
      }
      d.edConf()->setText("REUTILIZAR");
      d.btnOKClick();
      return d.result();
    };
    roteiro_.ResponderSim();
    return Falha([&] { Tela().btReutilizarClick(); });
  }

  // Collection account 10: a second carteira of BRD01 (`contaBancaria`
  // empty) or an account of a second Bradesco bank account BRD02 with the
  // same initials, its sequence at `sequencia` and its files in `pasta`.
  void Conta10(const QString& contaBancaria, int sequencia, const QString& pasta) {
    if (!contaBancaria.isEmpty()) {
      Erp().Exec(QStringLiteral(
                     "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, FILIAL_CO, DESATIVA_CO, "
                     "NUMINSC_CO, NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, NO_REM_COB_CO, REMESSA_CO) "
                     "SELECT '%1', 'Bradesco 2', BANCO_CO, '7777', FILIAL_CO, 'N', NUMINSC_CO, "
                     "NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, %2, '%3' FROM CONTA WHERE COD_CO = 'BRD01'")
                     .arg(contaBancaria)
                     .arg(sequencia)
                     .arg(pasta));
      Erp().Exec(
          QStringLiteral("INSERT INTO CONTA_FILIAL SELECT '%1', FILIAL_CF FROM CONTA_FILIAL WHERE CONTA_CF = "
                         "'BRD01'")
              .arg(contaBancaria));
    }
    Conta(10, "Bradesco conta 10", contaBancaria.isEmpty() ? "BRD01" : "BRD02", 1);
    Erp().Exec(
        "UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5', CARTEIRA_CC = '09', "
        "LAYOUT_ENVIO_CC = 'CNAB400', AGENCIA_CC = '0001', NUMCONTA_CC = '0001234' WHERE COD_CC = 10");
    if (contaBancaria.isEmpty()) {
      // Each carteira keeps its own sequence: both reach the same names.
      for (int cod : {2, 10})
        Erp().Exec(
            QStringLiteral("UPDATE CONTAS_COBRANCA SET UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', NO_REM_COB_CC = "
                           "%1 WHERE COD_CC = %2")
                .arg(sequencia)
                .arg(cod));
    }
  }

  // The account's file left the folder: it went to the bank.
  void EnviarAoBanco(const QString& nome) {
    ASSERT_TRUE(QFile::rename(QDir(Pasta()).filePath(nome), pasta_.filePath(nome + ".enviada")));
  }

  // An export of the screen's engine killed after its file was written
  // under its pending name, before the commit; the database lost the
  // remittance code it drew (the engine had not kept its generator), so the
  // next export draws it again. The code drawn.
  QString ExportarEMorrer(int conta, const QList<int>& marcar) {
    Pesquisar(conta, marcar);
    const QString copia = pasta_.filePath("morta");
    QString pendente;
    TExportacaoRemessa exportacao(Dm().sqlCon().Database(), Tela().Boleto(), nullptr);
    exportacao.AposEtapa = [&](const QString& etapa) {
      if (etapa != QLatin1String("ThreadRemessaBol")) return;
      for (const QString& nome : QDir(Pasta()).entryList(QDir::Files))
        if (nome.endsWith(".pendente")) pendente = QDir(Pasta()).filePath(nome);
      EXPECT_TRUE(QFile::copy(pendente, copia));
      throw std::runtime_error("estação desligada");
    };
    EXPECT_EQ(Falha([&] { exportacao.Exportar(Tela().ContextoExportacao(), Tela().cdsListarDuplicatas()); }),
              "estação desligada");
    // What the killed process leaves: its file as it was.
    EXPECT_TRUE(QFile::rename(copia, pendente));
    const QString codigo = QFileInfo(pendente).fileName().section('.', 2, 2);
    Erp().Exec(QStringLiteral("SET GENERATOR COD_REMESSA_COBRANCA TO %1").arg(codigo.toInt() - 1));
    return codigo;
  }

  // "REMESSA_RC|SITUACAO_RC" of accounts 2 and 10, by COD_RC.
  QStringList Remessas() {
    QStringList remessas;
    QSqlQuery q(Erp().Connect());
    EXPECT_TRUE(
        q.exec("SELECT TRIM(REMESSA_RC) || '|' || TRIM(SITUACAO_RC) FROM REMESSA_COBRANCA WHERE "
               "CONTA_COBRANCA_RC IN (2, 10) ORDER BY COD_RC"));
    while (q.next()) remessas << q.value(0).toString();
    return remessas;
  }
  // "ID_DP|REMESSA_DP|SITUACAO_RD of its rows, by COD_RD".
  QString Duplicata(int id) {
    QSqlQuery q(Erp().Connect());
    QStringList situacoes;
    EXPECT_TRUE(
        q.exec(QStringLiteral("SELECT TRIM(SITUACAO_RD) FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = %1 "
                              "ORDER BY COD_RD")
                   .arg(id)));
    while (q.next()) situacoes << q.value(0).toString();
    return QStringLiteral("%1|%2|%3")
        .arg(id)
        .arg(Escalar(QStringLiteral("SELECT COALESCE(TRIM(REMESSA_DP), '') FROM DUPLICATAS WHERE ID_DP = %1")
                         .arg(id)),
             situacoes.join(','));
  }
  // The folder's files, a pending one by its final name.
  QStringList ArquivosNaPasta() {
    QStringList arquivos = Arquivos();
    for (QString& a : arquivos)
      if (a.endsWith(".pendente")) a = a.section('.', 0, 1) + " pendente";
    return arquivos;
  }
};

struct Historia {
  const char* nome;
  std::function<QString(Cancelamento&)> passos;  // the last action's refusal
  QString recusa;                                // its start; empty: none
  QStringList recusaNomeia;                      // what it must also say
  QStringList arquivos;                          // the folder afterwards
  QStringList remessas;                          // accounts 2 and 10
  QStringList duplicatas;
  std::function<void(Cancelamento&)> conferir;
};

const QString kNaoCancela = QStringLiteral(
    "Não é possível cancelar esta remessa pois uma ou mais duplicatas já foram reutilizadas ou possuem "
    "retorno "
    "do banco.");

const Historia kHistorias[] = {
    {"cancelamento depois de a entrada ser confirmada pelo banco (retorno 02 processado)",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.ProcessarRetorno("CB200307", 2, "Entrada Confirmada");
       QString status;
       const QString recusa = t.CancelarArquivo(2, "CB200307.rem", &status);
       EXPECT_EQ(status, "Possui retorno");
       return recusa;
     },
     kNaoCancela,
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|P"},
     [](Cancelamento& t) {
       EXPECT_NE(t.Escalar("SELECT COALESCE(NUMDUPBANCO_DP, '') FROM DUPLICATAS WHERE ID_DP = 3"), "");
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "BRD01");
     }},
    {"reutilização de uma remessa com a entrada confirmada pelo banco",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.ProcessarRetorno("CB200307", 2, "Entrada Confirmada");
       t.roteiro_.Limpar();
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3||U"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Textos(),
                 QStringList{"Reutilizar duplicatas: O banco já confirmou 1 das duplicatas "
                             "selecionadas (retorno processado): se forem enviadas de novo sem antes "
                             "serem baixadas no banco, ficarão registradas duas vezes. Deseja "
                             "realmente reutilizar as duplicatas selecionadas?"});
     }},
    {"cancelamento de uma remessa de alteração de vencimento (06)",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.PesquisarAcao(2, QStringLiteral("06 - Alteração de Vencimento"), {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.CancelarArquivo(2, "CB200308.rem");
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E", "CB200308|C"},
     {"3|CB200307|E,U"},
     [](Cancelamento& t) {
       // The entry is live at the bank: the receivable keeps its number and
       // account, and a write-off can still be sent for it.
       EXPECT_NE(t.Escalar("SELECT COALESCE(NUMDUPBANCO_DP, '') FROM DUPLICATAS WHERE ID_DP = 3"), "");
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "BRD01");
       t.PesquisarAcao(2, QStringLiteral("02 - Pedido de Baixa"), {});
       EXPECT_TRUE(t.Ids().contains(3));
     }},
    {"exportação morta cujo código outra conta bancária sorteia de novo",
     [](Cancelamento& t) {
       QDir().mkpath(t.Pasta() + "/b");
       t.Conta10("BRD02", 7, t.Pasta() + "/b");
       const QString codigo = t.ExportarEMorrer(2, {3});
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_EQ(t.COD_RC("CB200307", 10), codigo);  // the same code, drawn again
       t.roteiro_.Limpar();
       t.ReabrirTela();
       return QString();
     },
     "",
     {},
     {},
     {"CB200307|E"},
     {"3||", "11|CB200307|E"},
     [](Cancelamento& t) {
       EXPECT_EQ(QDir(t.Pasta() + "/b").entryList(QDir::Files), QStringList{"CB200307.rem"});
       EXPECT_EQ(t.Textos(), QStringList());
     }},
    {"reutilização de uma de duas duplicatas antes da publicação do arquivo",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3, 11});
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "Nada foi gravado: o arquivo das remessas abaixo ainda não recebeu o seu nome na pasta",
     {"reutilizadas 000102/A-1; continuariam enviadas "},
     {"CB200307.rem pendente"},
     {"CB200307|E"},
     {"3|CB200307|E", "11|CB200307|E"},
     [](Cancelamento& t) {
       // Published at the next opening, the file is the remittance's whole.
       t.ReabrirTela();
       EXPECT_EQ(t.ArquivosNaPasta(), QStringList{"CB200307.rem"});
     }},
    {"reutilização de uma de duas duplicatas, por uma estação antiga, antes da publicação",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3, 11});
       t.ReutilizarEmOutraEstacao(3);
       t.roteiro_.Limpar();
       t.ReabrirTela();
       return QString();
     },
     "",
     {},
     {"CB200307.rem pendente"},
     {"CB200307|E"},
     {"3||U", "11|CB200307|E"},
     [](Cancelamento& t) {
       const QString textos = t.Textos().join('\n');
       EXPECT_TRUE(
           textos.contains("não foi liberado para envio") && textos.contains("(000102/A-1)") &&
           textos.contains(t.Escalar("SELECT TRIM(NUM_DP) || '/' || TRIM(ORD_DP) || '-' || FILIAL_DP FROM "
                                     "DUPLICATAS WHERE ID_DP = 11")))
           << textos.toStdString();
     }},
    {"duas contas bancárias com a mesma pasta escrita de dois jeitos",
     [](Cancelamento& t) {
       t.Conta10("BRD02", 7, t.Pasta() + "/");
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200307.rem");
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       t.roteiro_.Limpar();
       return t.CancelarArquivo(2, "CB200307.rem");
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|C", "CB200307|E"},
     {"3||U", "11|CB200307|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("não foi excluído: ele é da remessa CB200307"))
           << t.Textos().join('\n').toStdString();
     }},
    {"chaves de um ERP crescido: número de controle cortado",
     [](Cancelamento& t) {
       // An 8-digit receivable and 6-digit remittance codes.
       t.Erp().Exec("UPDATE DUPLICATAS SET ID_DP = 12345678 WHERE ID_DP = 3");
       t.Erp().Exec("SET GENERATOR COD_REMESSA_COBRANCA TO 123455");
       t.Conta10(QString(), 5, QString());
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200305.rem");
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       t.roteiro_.Limpar();
       return t.CancelarArquivo(2, "CB200305.rem");
     },
     "",
     {},
     {},
     {"CB200305|E", "CB200305|C"},
     {"12345678||U", "11|CB200305|E"},
     [](Cancelamento& t) {
       // Its own file, gone without a doubt raised: the question only.
       EXPECT_EQ(t.Textos(),
                 QStringList{"Cancelar Remessa: Deseja realmente cancelar a remessa selecionada? Isto "
                             "irá reutilizar as duplicatas e irá excluir o arquivo selecionado."});
     }},
    {"arquivo que não diz de qual remessa é, com remessa viva de outra conta de mesmo nome",
     [](Cancelamento& t) {
       t.Conta10(QString(), 5, QString());
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200305.rem");
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       QFile f(QDir(t.Pasta()).filePath("CB200305.rem"));
       EXPECT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("01REMESSA\r\n9\r\n");
       f.close();
       t.roteiro_.Limpar();
       return t.CancelarArquivo(2, "CB200305.rem");
     },
     "",
     {},
     {"CB200305.rem"},
     {"CB200305|C", "CB200305|E"},
     {"3||U", "11|CB200305|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("não foi excluído: ele pode ser da remessa CB200305"))
           << t.Textos().join('\n').toStdString();
     }},
    {"reutilização de uma duplicata cuja remessa o ERP trocou",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.Erp().Exec("UPDATE DUPLICATAS SET REMESSA_DP = 'CB200399' WHERE ID_DP = 3");
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "Nada foi gravado: as duplicatas abaixo não estão mais somente nesta remessa.",
     {"000102/A-1: está na remessa CB200399, não mais na remessa CB200307"},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200399|E"},
     nullptr},
    {"reutilização de uma duplicata que o ERP passou a outra conta bancária",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.Erp().Exec("UPDATE DUPLICATAS SET CONTABANCO_DP = 'ITA01' WHERE ID_DP = 3");
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "Nada foi gravado: as duplicatas abaixo não estão mais somente nesta remessa.",
     {"000102/A-1: foi enviada pela conta ITA01"},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"cancelamento enquanto outra estação exporta pela mesma conta bancária",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(),
           QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = 'BRD01'"),
           QStringLiteral("CONTA"), std::chrono::seconds(10));
       const QString recusa = t.CancelarArquivo(2, "CB200307.rem");
       EXPECT_EQ(outra.Finish(), QString());
       return recusa;
     },
     "Outra estação está exportando, cancelando ou reutilizando remessas desta conta.",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"reutilização enquanto outra estação exporta pela mesma conta bancária",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(),
           QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = 'BRD01'"),
           QStringLiteral("CONTA"), std::chrono::seconds(10));
       const QString recusa = t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
       EXPECT_EQ(outra.Finish(), QString());
       return recusa;
     },
     "Outra estação está exportando, cancelando ou reutilizando remessas desta conta.",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"arquivo pendente examinado enquanto outra estação cancela a remessa",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3});
       // The other station's cancel holds the remittance row and commits
       // once this opening of the screen waits for it.
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(),
           QStringLiteral("UPDATE REMESSA_COBRANCA SET SITUACAO_RC = 'C' WHERE COD_RC = %1")
               .arg(t.COD_RC("CB200307", 2)),
           QStringLiteral("REMESSA_COBRANCA"), std::chrono::seconds(10));
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_EQ(outra.Finish(), QString());
       // The file did not take its name from what the cancel was undoing.
       EXPECT_EQ(t.ArquivosNaPasta(), QStringList{"CB200307.rem pendente"});
       t.ReabrirTela();
       return QString();
     },
     "",
     {},
     {},
     {"CB200307|C"},
     {"3|CB200307|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("foi retirado da pasta e apagado"))
           << t.Textos().join('\n').toStdString();
     }},
};

class Historias : public Cancelamento, public ::testing::WithParamInterface<int> {};

TEST_P(Historias, BancoEPastaDecidem) {
  const Historia& c = kHistorias[GetParam()];
  SCOPED_TRACE(c.nome);
  roteiro_.Limpar();
  const QString recusa = c.passos(*this);
  if (c.recusa.isEmpty())
    EXPECT_EQ(recusa, "");
  else
    EXPECT_TRUE(recusa.startsWith(c.recusa)) << recusa.toStdString();
  for (const QString& trecho : c.recusaNomeia) EXPECT_TRUE(recusa.contains(trecho)) << recusa.toStdString();
  EXPECT_EQ(ArquivosNaPasta(), c.arquivos);
  EXPECT_EQ(Remessas(), c.remessas);
  for (const QString& esperada : c.duplicatas)
    EXPECT_EQ(Duplicata(esperada.section('|', 0, 0).toInt()), esperada);
  if (c.conferir) c.conferir(*this);
}

INSTANTIATE_TEST_SUITE_P(Tela, Historias, ::testing::Range(0, static_cast<int>(std::size(kHistorias))));

// A file operation refused by the system names its cause in Portuguese,
// never in the system's English, wherever the remittance files are moved.
struct FalhaDeDisco {
  const char* nome;
  remessa::TOperacaoArquivo operacao;
  int erro;
  std::function<QString(Cancelamento&)> passos;  // what the user sees
  QString causa;
};

const FalhaDeDisco kFalhas[] = {
    {"disco cheio ao retirar o arquivo de uma remessa cancelada", remessa::TOperacaoArquivo::Renomear, ENOSPC,
     [](Cancelamento& t) { return t.CancelarArquivo(2, "CB200307.rem"); }, "o disco está cheio"},
    {"sem permissão ao retirar o arquivo de uma remessa cancelada", remessa::TOperacaoArquivo::Renomear,
     EACCES, [](Cancelamento& t) { return t.CancelarArquivo(2, "CB200307.rem"); },
     "sem permissão de acesso à pasta ou ao arquivo"},
    {"disco cheio ao gravar o arquivo de uma exportação", remessa::TOperacaoArquivo::Sincronizar, ENOSPC,
     [](Cancelamento& t) {
       t.Pesquisar(2, {11});
       return t.Exportar();
     },
     "o disco está cheio"},
    {"pasta que sumiu ao publicar o arquivo de uma exportação interrompida",
     remessa::TOperacaoArquivo::Renomear, ENOENT,
     [](Cancelamento& t) {
       remessa::InjetarFalhaDeArquivo(nullptr);
       t.ExportarEPerderAEstacao(2, {11});
       remessa::InjetarFalhaDeArquivo(
           [](remessa::TOperacaoArquivo o) { return o == remessa::TOperacaoArquivo::Renomear ? ENOENT : 0; });
       t.roteiro_.Limpar();
       t.ReabrirTela();
       return t.Textos().join('\n');
     },
     "o arquivo ou a pasta não existe"},
};

class FalhasDeDisco : public Cancelamento, public ::testing::WithParamInterface<int> {};

TEST_P(FalhasDeDisco, CausaEmPortugues) {
  const FalhaDeDisco& c = kFalhas[GetParam()];
  SCOPED_TRACE(c.nome);
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  const QString codigo = COD_RC("CB200307", 2);
  remessa::InjetarFalhaDeArquivo([&c](remessa::TOperacaoArquivo o) { return o == c.operacao ? c.erro : 0; });
  const QString texto = c.passos(*this);
  remessa::InjetarFalhaDeArquivo(nullptr);
  EXPECT_TRUE(texto.contains(c.causa)) << texto.toStdString();
  EXPECT_FALSE(texto.contains(QString::fromLocal8Bit(std::strerror(c.erro)))) << texto.toStdString();
  // Nothing of the cancel was written; the first remittance's file stays.
  EXPECT_EQ(Escalar("SELECT SITUACAO_RC FROM REMESSA_COBRANCA WHERE COD_RC = " + codigo), "E");
  EXPECT_TRUE(Arquivos().contains("CB200307.rem"));
}

INSTANTIATE_TEST_SUITE_P(Tela, FalhasDeDisco, ::testing::Range(0, static_cast<int>(std::size(kFalhas))));

}  // namespace
