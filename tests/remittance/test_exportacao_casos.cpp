// Exports through the remittance screen as the user runs them (account,
// search, ticks, the export button) on the embedded ERP test database: the
// files and rows each case leaves, the cancellation of a file name that
// two remittances share, and decisions taken on what a screen read earlier
// (another window's export, a crash after the commit, a dialog left open)
// refused where they are written; and the return of an exported remittance
// processed with its reuse mark, which frees a receivable only while it is
// still only in that remittance.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "accounts/ContaCobranca.h"
#include "accounts/uPadraoExportacao.h"
#include "data/FbConnection.h"
#include "issuing/uBoletoConfiguracoes.h"
#include "remittance/ExportacaoRemessa.h"
#include "remittance/uReciboRemessa.h"
#include "remittance/uReutilizacaoRemessa.h"
#include "report/StandardTemplates.h"
#include "returns/ClassificacaoRetorno.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/uRetorno.h"
#include "tests/remittance/EnvioTeste.h"
#include "tests/remittance/ExportacaoTela.h"
#include "tests/returns/ImportacaoTeste.h"

using namespace envioteste;

namespace {

// The scripted messages, with something done while a question is open.
class PerguntaComAcao : public TMensagensRoteiro {
 public:
  std::function<void()> Durante;
  bool Perguntar(const QString& titulo, const QString& texto) override {
    if (Durante) Durante();
    return TMensagensRoteiro::Perguntar(titulo, texto);
  }
};

struct Caso {
  const char* nome;
  std::function<void(ExportacaoTela&)> preparar;  // rows and files before the export
  int conta;
  QList<int> marcar;
  QString refusal;              // the start of the refusal; empty: none
  QString aviso;                // the only message shown; empty: the success message
  QStringList arquivos;         // the remittance folder afterwards
  int remessas;                 // REMESSA_COBRANCA rows of the export
  int duplicatasRemessa;        // REMESSA_COBRANCA_DUPL rows of the export
  std::function<void(ExportacaoTela&)> conferir;  // the case's own checks
};

void ContaComSequenciaPropria(testdb::TestDatabase& erp, int cod, const char* valor) {
  erp.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', NO_REM_COB_CC = %1 "
                          "WHERE COD_CC = %2")
               .arg(QString::fromLatin1(valor))
               .arg(cod));
}

const Caso kCasos[] = {
    {"duplicata listada duas vezes pela pesquisa",
     [](ExportacaoTela& t) {
       // Client 2 has two billing addresses: the search lists receivable 3
       // once per address.
       auto& erp = t.Instalacao().Erp();
       erp.Exec("ALTER TABLE ENDERCLI DROP CONSTRAINT PK_ENDERCLI");
       erp.Exec("INSERT INTO ENDERCLI VALUES (2, '01', 'Rua da Cobrança', '9', NULL, 'Centro', 'São Paulo', "
                "'01001-000', 'SP')");
     },
     2, {3}, "", "", {"CB200307.rem"}, 1, 1,
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Conteudo("CB200307.rem").count("\r\n1"), 1);  // one detail record
       EXPECT_EQ(t.Contar("SELECT COUNT(*) FROM AUDITORIA WHERE CAMPO_AU = 'REMESSA_DP' AND CHAVE_AU = '3'"), 1);
       EXPECT_EQ(t.Contar("SELECT COUNT(*) FROM AUDITORIA WHERE CAMPO_AU = 'NUMDUPBANCO_DP'"), 1);
     }},
    {"arquivo de mesmo nome já existe na pasta",
     [](ExportacaoTela& t) {
       QFile f(QDir(t.Pasta()).filePath("CB200307.rem"));
       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("ANTERIOR\r\n");
     },
     2, {3}, "Já existe o arquivo de remessa ", "", {"CB200307.rem"}, 0, 0,
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Conteudo("CB200307.rem"), "ANTERIOR\r\n");
       EXPECT_EQ(t.Contar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), 7);
     }},
    {"problema grave depois de um endereço longo",
     [](ExportacaoTela& t) {
       // Receivable 1 (client 1) comes first with a street of 39 characters (with its number and complement, 49);
       // receivable 11 (client 4) has a billing address without district.
       auto& erp = t.Instalacao().Erp();
       erp.Exec("UPDATE CLIENTE SET RUA_CL = 'Avenida Doutor Francisco de Paula Souza' WHERE COD_CL = 1");
       erp.Exec("UPDATE ENDERCLI SET BAIRRO_EN = NULL WHERE CODCLI_EN = 4");
     },
     2, {1, 11}, "",
     "Aviso: Algumas das duplicatas selecionadas estão com endereço incompleto, é necessário corrigir antes de "
     "exportar.",
     {}, 0, 0,
     [](ExportacaoTela& t) {
       // The long address comes first in the grid.
       TVTClientDataSet& ds = t.Tela().cdsListarDuplicatas();
       ASSERT_TRUE(ds.Locate("ID_DP", {1}));
       const int primeiro = ds.RecNo();
       ASSERT_TRUE(ds.Locate("ID_DP", {11}));
       EXPECT_LT(primeiro, ds.RecNo());
     }},
    {"sequência da conta de cobrança vazia",
     [](ExportacaoTela& t) { ContaComSequenciaPropria(t.Instalacao().Erp(), 2, "NULL"); }, 2, {3}, "", "",
     {"CB200300.rem"}, 1, 1,
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Escalar("SELECT SEQUENCIA_RC FROM REMESSA_COBRANCA WHERE REMESSA_RC = 'CB200300'"), "0");
       EXPECT_EQ(t.Escalar("SELECT NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = 2"), "1");
       // The next export takes the next name.
       t.Pesquisar(2, {11});
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_EQ(t.Arquivos(), (QStringList{"CB200300.rem", "CB200301.rem"}));
     }},
    {"banco 218: nome de 15 caracteres",
     [](ExportacaoTela& t) {
       auto& erp = t.Instalacao().Erp();
       erp.Exec("UPDATE CONTA SET BANCO_CO = '218' WHERE COD_CO = 'BRD01'");
       erp.Exec("UPDATE CONTAS_COBRANCA SET CARTEIRA_CC = '1', CONVENIO_CC = '123456', MODALIDADE_CC = '1' "
                "WHERE COD_CC = 2");
     },
     2, {3}, "", "", {"DE2003000123407.rem"}, 1, 1,
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Escalar("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 3"), "DE2003000123407");
       EXPECT_EQ(t.Escalar("SELECT REMESSA_RC FROM REMESSA_COBRANCA WHERE REMESSA_RC LIKE 'DE%'"),
                 "DE2003000123407");
     }},
    {"duas contas de cobrança com sequência própria na mesma conta do ERP",
     [](ExportacaoTela& t) {
       auto& erp = t.Instalacao().Erp();
       t.Conta(10, "Bradesco segunda carteira", "BRD01", 1);
       erp.Exec("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5', CARTEIRA_CC = '09', "
                "LAYOUT_ENVIO_CC = 'CNAB400', AGENCIA_CC = '0001', NUMCONTA_CC = '0001234' WHERE COD_CC = 10");
       ContaComSequenciaPropria(erp, 2, "5");
       ContaComSequenciaPropria(erp, 10, "5");
       // The first account exports CB200305 ...
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
     },
     // ... the second reaches the same name: refused, the first file kept.
     10, {11}, "Já existe o arquivo de remessa ", "", {"CB200305.rem"}, 0, 0,
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA WHERE REMESSA_RC = 'CB200305'"), 1);
       EXPECT_EQ(t.Escalar("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 11"), "<null>");
       EXPECT_EQ(t.Escalar("SELECT NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = 10"), "5");
     }},
};

class CasosDeExportacao : public ExportacaoTela, public ::testing::WithParamInterface<int> {};

TEST_P(CasosDeExportacao, ArquivosELinhas) {
  const Caso& c = kCasos[GetParam()];
  SCOPED_TRACE(c.nome);
  c.preparar(*this);
  const int remessasAntes = Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA");
  const int linhasAntes = Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL");
  roteiro_.Limpar();
  Pesquisar(c.conta, c.marcar);
  const QString recusa = Exportar();
  if (c.refusal.isEmpty()) {
    EXPECT_EQ(recusa, "");
  } else {
    EXPECT_TRUE(recusa.startsWith(c.refusal)) << recusa.toStdString();
    EXPECT_TRUE(recusa.contains(c.arquivos.value(0))) << recusa.toStdString();  // names the file
  }
  if (!c.aviso.isEmpty()) {
    ASSERT_FALSE(Textos().isEmpty());
    EXPECT_EQ(Textos().last(), c.aviso);  // (ticking may have warned before)
    for (const QString& texto : Textos()) EXPECT_FALSE(texto.contains("Deseja exportar assim mesmo?"));
  }
  if (c.refusal.isEmpty() && c.aviso.isEmpty()) {
    ASSERT_FALSE(Textos().isEmpty());
    EXPECT_TRUE(Textos().last().startsWith("Exportar arquivo de remessa: A remessa ")) << Textos().last().toStdString();
  }
  EXPECT_EQ(Arquivos(), c.arquivos);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA") - remessasAntes, c.remessas);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL") - linhasAntes, c.duplicatasRemessa);
  if (c.conferir) c.conferir(*this);
}

INSTANTIATE_TEST_SUITE_P(Tela, CasosDeExportacao, ::testing::Range(0, static_cast<int>(std::size(kCasos))));

// Cancelling a file whose name two remittances of the account carry (a year
// later the sequence wrapped): only the newest one's receivables are freed
// and only it is marked cancelled.
class CancelamentoNomeRepetido : public ExportacaoTela {};

TEST_F(CancelamentoNomeRepetido, LiberaSoARemessaMaisNova) {
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  const QString antiga = Escalar("SELECT MAX(COD_RC) FROM REMESSA_COBRANCA");
  // The first file went to the bank and left the folder; the sequence came
  // round to 7 again.
  ASSERT_TRUE(QFile::rename(QDir(Pasta()).filePath("CB200307.rem"), pasta_.filePath("enviada.rem")));
  inst_.Erp().Exec("UPDATE CONTA SET NO_REM_COB_CO = 7 WHERE COD_CO = 'BRD01'");
  Pesquisar(2, {11});
  ASSERT_EQ(Exportar(), "");
  const QString nova = Escalar("SELECT MAX(COD_RC) FROM REMESSA_COBRANCA");
  ASSERT_NE(antiga, nova);
  ASSERT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA WHERE REMESSA_RC = 'CB200307'"), 2);

  TfrmEnvio& t = Tela();
  t.ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
    d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(2));
    d.cbContaCobrancaChange();
    d.btnSearchClick();
    EXPECT_EQ(d.cdsFiles().FieldByName("Nome").AsString(), "CB200307.rem");
    EXPECT_EQ(d.Records(), 1);  // the newest remittance's receivable only
    d.edConf()->setText("CANCELAR");
    d.btnOKClick();
    EXPECT_EQ(QString::number(d.FIDRemessa), nova);
    return d.result();
  };
  roteiro_.ResponderSim();
  t.btCancelarClick();

  EXPECT_EQ(Escalar("SELECT SITUACAO_RC FROM REMESSA_COBRANCA WHERE COD_RC = " + nova), "C");
  EXPECT_EQ(Escalar("SELECT SITUACAO_RC FROM REMESSA_COBRANCA WHERE COD_RC = " + antiga), "E");
  EXPECT_EQ(Escalar("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 11"), "<null>");
  EXPECT_EQ(Escalar("SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 11"), "U");
  // The older remittance's receivable stays sent.
  EXPECT_EQ(Escalar("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 3"), "CB200307");
  EXPECT_EQ(Escalar("SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 3"), "E");
  EXPECT_FALSE(QFile::exists(QDir(Pasta()).filePath("CB200307.rem")));
  EXPECT_TRUE(QFile::exists(pasta_.filePath("enviada.rem")));
}

// ---------------------------------------------------------------------------
// Decisions taken on what a screen or dialog read earlier: the write checks
// them again and refuses, naming the receivable, when they no longer hold.

struct Decisao {
  const char* nome;
  std::function<QString(ExportacaoTela&)> historia;  // the story; the last action's refusal
  QString recusa;           // the start of that refusal; empty: none
  QStringList recusaNomeia;  // what the refusal must also say
  QStringList arquivos;      // the remittance folder afterwards
  QStringList remessas;      // "REMESSA_RC|SITUACAO_RC" of accounts 2 and 10, by COD_RC
  QStringList duplicatas;    // "ID_DP|REMESSA_DP|SITUACAO_RD of its rows, by COD_RD"
  std::function<void(ExportacaoTela&)> conferir;  // the case's own checks
};

const QString kMudaram = QStringLiteral(
    "Não foi possível gerar a remessa: as duplicatas abaixo mudaram desde a pesquisa. Nada foi gravado e a "
    "pesquisa será refeita.\n\n");
const QString kDuplicataMudou = QStringLiteral("A duplicata 000102/A-1 mudou depois da pesquisa: ");

void ContaBradescoSegundaCarteira(ExportacaoTela& t) {
  t.Conta(10, "Bradesco segunda carteira", "BRD01", 1);
  t.Instalacao().Erp().Exec(
      "UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5', CARTEIRA_CC = '09', "
      "LAYOUT_ENVIO_CC = 'CNAB400', AGENCIA_CC = '0001', NUMCONTA_CC = '0001234' WHERE COD_CC = 10");
}

const Decisao kDecisoes[] = {
    {"seleção antiga exportada depois da exportação de outra janela",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.ExportarEmOutraJanela(2, {3, 11}), "");
       return t.Exportar();
     },
     kMudaram,
     {"000102/A-1: enviada por outra estação; pesquise novamente"},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E", "11|CB200307|E"},
     [](ExportacaoTela& t) {
       // The company's number given once, and the grid searched again.
       EXPECT_EQ(t.Contar("SELECT COUNT(*) FROM AUDITORIA WHERE CAMPO_AU = 'NUMDUPBANCO_DP' AND CHAVE_AU = '3'"), 1);
       EXPECT_FALSE(t.Ids().contains(3));
     }},
    {"queda depois da confirmação, reutilização e nova exportação",
     [](ExportacaoTela& t) {
       t.ExportarEPerderAEstacao(2, {3});
       // The clerk finds no file and frees the receivable for a new export.
       EXPECT_EQ(t.Reutilizar("CB200307", [] {}), "");
       t.Pesquisar(2, {3});
       return t.Exportar();
     },
     "",
     {},
     {"CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"3|CB200308|U,E"},
     [](ExportacaoTela& t) {
       const QString textos = t.Textos().join('\n');
       EXPECT_TRUE(textos.contains(QStringLiteral("O arquivo CB200307.rem da remessa ")) &&
                   textos.contains(QStringLiteral("foi retirado da pasta e apagado")))
           << textos.toStdString();
     }},
    {"duas contas de cobrança da mesma conta do ERP chegam ao mesmo nome depois de uma queda",
     [](ExportacaoTela& t) {
       ContaBradescoSegundaCarteira(t);
       ContaComSequenciaPropria(t.Instalacao().Erp(), 2, "5");
       ContaComSequenciaPropria(t.Instalacao().Erp(), 10, "5");
       t.ExportarEPerderAEstacao(2, {3});
       t.Pesquisar(10, {11});
       return t.Exportar();
     },
     "Já existe o arquivo de remessa ",
     {"CB200305.rem"},
     {"CB200305.rem"},
     {"CB200305|E"},
     {"3|CB200305|E", "11||"},
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Escalar("SELECT NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = 10"), "5");
     }},
    {"outra tela grava durante uma exportação que a trigger do ERP desfaz",
     [](ExportacaoTela& t) {
       auto& erp = t.Instalacao().Erp();
       erp.Exec("UPDATE CONTA SET BANCO_CO = '218' WHERE COD_CO = 'BRD01'");
       erp.Exec("UPDATE CONTAS_COBRANCA SET CARTEIRA_CC = '1', CONVENIO_CC = '123456', MODALIDADE_CC = '1' "
                "WHERE COD_CC = 2");
       // The ERP keeps a copy of the remittance name in a shorter variable.
       erp.Exec("CREATE TRIGGER T_ERP_COPIA FOR DUPLICATAS BEFORE UPDATE AS DECLARE VARIABLE CURTA VARCHAR(10); "
                "BEGIN CURTA = NEW.REMESSA_DP; END");
       t.Pesquisar(2, {3});
       // The account screen saves while the export runs.
       auto recusaDaConta = std::make_shared<QString>(QStringLiteral("<não executou>"));
       QTimer::singleShot(0, [&t, recusaDaConta] {
         *recusaDaConta = Falha([&] {
           TCadastroContasCobranca cadastro(t.Dm().sqlCon().Database());
           TContaCobranca conta = *cadastro.Ler(1);
           const TContaCobranca lida = conta;
           conta.NOME_CC = QStringLiteral("Renomeada durante a exportação");
           cadastro.Gravar(conta, lida);
         });
       });
       const QString recusa = t.Exportar();
       EXPECT_EQ(*recusaDaConta,
                 "Aguarde: a exportação da remessa está em andamento nesta estação. Nada foi gravado; tente outra "
                 "vez quando ela terminar.");
       return recusa;
     },
     "Não foi possível gravar a remessa DE2003000123407 na duplicata 000102/A-1 (coluna "
     "DUPLICATAS.REMESSA_DP): "
     "um valor é maior do que a coluna do banco de dados aceita",
     {"Nada foi gravado.\n\nDetalhe do banco de dados: ", "string right truncation"},
     {},
     {},
     {"3||"},
     [](ExportacaoTela& t) {
       EXPECT_NE(t.Escalar("SELECT NOME_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1"), "Renomeada durante a exportação");
       EXPECT_EQ(t.Escalar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), "7");
     }},
    {"cancelamento com um retorno processado enquanto o diálogo estava aberto",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.Cancelar(2, [&t] {
         t.Instalacao().Erp().Exec("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'R' WHERE DUPLICATA_RD = 3");
       });
     },
     "Não é possível cancelar a remessa ",
     {"o banco já respondeu por 1 duplicata(s) dela", "Nada foi gravado"},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|R"},
     nullptr},
    {"reutilização com uma nova exportação enquanto o diálogo estava aberto",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.Reutilizar("CB200307", [&t] {
         t.ReutilizarEmOutraEstacao(3);
         EXPECT_EQ(t.ExportarEmOutraJanela(2, {3}), "");
       });
     },
     "Nada foi gravado: as duplicatas abaixo não estão mais somente nesta remessa.\n\n000102/A-1: está "
     "também na "
     "remessa posterior CB200308 (código ",
     {},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"3|CB200308|U,E"},
     nullptr},
    {"cancelamento de um arquivo de mesmo nome de outra conta de cobrança",
     [](ExportacaoTela& t) {
       ContaBradescoSegundaCarteira(t);
       ContaComSequenciaPropria(t.Instalacao().Erp(), 2, "5");
       ContaComSequenciaPropria(t.Instalacao().Erp(), 10, "5");
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       // Account 2's file went to the bank; account 10 reaches the same name.
       EXPECT_TRUE(QFile::rename(QDir(t.Pasta()).filePath("CB200305.rem"), t.Pasta() + ".enviada.rem"));
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       t.roteiro_.Limpar();
       return t.Cancelar(2, [] {});
     },
     "",
     {},
     {"CB200305.rem"},
     {"CB200305|C", "CB200305|E"},
     {"3||U", "11|CB200305|E"},
     [](ExportacaoTela& t) {
       const QString outra = QStringLiteral(
                                 "remessa CB200305 (código %1) da conta de cobrança Bradesco segunda "
                                 "carteira")
                                 .arg(t.COD_RC("CB200305", 10));
       EXPECT_EQ(t.avisoDoDialogo_,
                 "Atenção: a " + outra +
                     " tem o mesmo nome. O arquivo da pasta só será excluído se for desta remessa.");
       EXPECT_EQ(t.Textos().last(),
                 QStringLiteral(
                     "Cancelar Remessa: A remessa %1 foi cancelada: 1 duplicata(s) liberada(s) para uma nova "
                     "remessa.\n\nO arquivo %2 não foi excluído: ele é da %3.")
                     .arg(t.COD_RC("CB200305", 2), QDir(t.Pasta()).filePath("CB200305.rem"), outra));
       // The file left is account 10's.
       const QString controle =
           t.Escalar(
               "SELECT NUM_DP || ',' || ORD_DP || ',' || FILIAL_DP || ',11,' FROM DUPLICATAS "
               "WHERE ID_DP = 11") +
           t.COD_RC("CB200305", 10);
       EXPECT_TRUE(t.Conteudo("CB200305.rem").contains(controle.toLatin1())) << controle.toStdString();
     }},
    {"cancelamento de uma remessa cuja duplicata passou para uma remessa posterior",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.PesquisarAcao(2, QStringLiteral("06 - Alteração de Vencimento"), {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.Cancelar(2, [] {});
     },
     "Nada foi gravado: as duplicatas abaixo não estão mais somente nesta remessa.\n\n000102/A-1: está "
     "também na "
     "remessa posterior CB200308 (código ",
     {"cancele ou reutilize aquela remessa primeiro"},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"3|CB200308|E,E"},
     [](ExportacaoTela& t) {
       EXPECT_NE(t.Escalar("SELECT COALESCE(NUMDUPBANCO_DP, '') FROM DUPLICATAS WHERE ID_DP = 3"), "");
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "BRD01");
     }},
    {"queda entre a confirmação do cancelamento e a remoção do arquivo, e a tela reaberta",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.Tela().AposConfirmarCancelamento = [] { throw std::runtime_error("estação desligada"); };
       EXPECT_EQ(t.Cancelar(2, [] {}), "estação desligada");
       // The file was set aside before the commit, under a name no bank
       // list shows.
       const QStringList naPasta = t.Arquivos();
       EXPECT_TRUE(naPasta.size() == 1 && naPasta[0].startsWith("CB200307.rem.") &&
                   naPasta[0].endsWith(".pendente"))
           << naPasta.join(' ').toStdString();
       t.roteiro_.Limpar();
       t.ReabrirTela();
       return QString();
     },
     "",
     {},
     {},
     {"CB200307|C"},
     {"3||U"},
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Textos(),
                 QStringList{QStringLiteral("Arquivos de remessa: O arquivo CB200307.rem da remessa %1 foi "
                                            "retirado da pasta e apagado: a remessa foi cancelada ou suas "
                                            "duplicatas foram reutilizadas. Ele não deve ser enviado ao "
                                            "banco.")
                                 .arg(t.COD_RC("CB200307", 2))});
     }},
    {"reutilização confirmada entre o início de uma exportação e a publicação do arquivo",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       const QString recusa =
           t.ExportarParandoEm(QStringLiteral("CommitTransaction"), [&t] { t.ReutilizarEmOutraEstacao(3); });
       return recusa;
     },
     "",
     {},
     {},
     {"CB200307|E"},
     {"3||U"},
     [](ExportacaoTela& t) {
       // The undone remittance's file never took its name; the clerk is told
       // and no success is claimed.
       EXPECT_EQ(t.Textos(),
                 QStringList{QStringLiteral("Exportar arquivo de remessa: O arquivo CB200307.rem da "
                                            "remessa %1 foi retirado da pasta e apagado: a remessa foi "
                                            "cancelada ou suas duplicatas foram reutilizadas. Ele não deve "
                                            "ser enviado ao banco.")
                                 .arg(t.COD_RC("CB200307", 2))});
     }},
    {"caixa de mensagem durante uma exportação",
     [](ExportacaoTela& t) {
       t.Instalacao().Erp().Exec(
           "UPDATE CLIENTE SET RUA_CL = 'Avenida Doutor Francisco de Paula Souza' WHERE COD_CL = 1");
       t.Pesquisar(2, {1});
       // While the long-address question is open another screen saves on
       // the shared connection; the clerk answers No.
       PerguntaComAcao mensagens;
       TMensagensInstaladas instaladas(mensagens);
       mensagens.ResponderNao();
       mensagens.Durante = [&t] {
         TTransactionScope transacao(t.Dm().sqlCon().Database());
         QSqlQuery q(t.Dm().sqlCon().Database());
         EXPECT_TRUE(
             q.exec("UPDATE CONTAS_COBRANCA SET NOME_CC = 'Gravado durante a pergunta' WHERE COD_CC = 1"));
         transacao.Commit();
       };
       const QString recusa = t.Exportar();
       EXPECT_EQ(mensagens.Mostradas().size(), 1u);
       EXPECT_TRUE(mensagens.Mostradas().size() == 1 &&
                   mensagens.Mostradas()[0].Texto.endsWith("Deseja exportar assim mesmo?"));
       return recusa;
     },
     "",
     {},
     {},
     {},
     {"1||"},
     [](ExportacaoTela& t) {
       // The save was the other screen's own: no export transaction took
       // it in and undid it.
       EXPECT_EQ(t.Escalar("SELECT NOME_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1"),
                 "Gravado durante a pergunta");
       EXPECT_EQ(t.Escalar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), "7");
     }},
    // Each of these fails when its own check alone is taken away.
    {"reutilização com a nota liberada enquanto o diálogo estava aberto",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.Reutilizar("CB200307", [&t] {
         t.Instalacao().Erp().Exec("UPDATE DUPLICATAS SET REMESSA_DP = NULL WHERE ID_DP = 3");
       });
     },
     kDuplicataMudou,
     {"Nada foi gravado"},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3||E"},
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "BRD01");
     }},
    {"pendente de outra conta do ERP tomaria o nome final",
     [](ExportacaoTela& t) {
       // A second ERP bank account of the same bank writes to the same
       // folder with the same initials; its export was lost after the commit.
       auto& erp = t.Instalacao().Erp();
       erp.Exec(QStringLiteral(
           "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, FILIAL_CO, DESATIVA_CO, "
           "NUMINSC_CO, NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, NO_REM_COB_CO, REMESSA_CO) "
           "SELECT 'BRD02', 'Bradesco 2', BANCO_CO, '7777', FILIAL_CO, 'N', NUMINSC_CO, "
           "NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, 7, REMESSA_CO FROM CONTA WHERE COD_CO = "
           "'BRD01'"));
       erp.Exec(
           "INSERT INTO CONTA_FILIAL SELECT 'BRD02', FILIAL_CF FROM CONTA_FILIAL WHERE CONTA_CF = 'BRD01'");
       t.Conta(10, "Bradesco outra conta", "BRD02", 1);
       erp.Exec(
           "UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5', CARTEIRA_CC = '09', "
           "LAYOUT_ENVIO_CC = 'CNAB400' WHERE COD_CC = 10");
       t.ExportarEPerderAEstacao(10, {11});
       t.Pesquisar(2, {3});
       return t.Exportar();
     },
     "Já existe o arquivo de remessa ",
     {"CB200307.rem"},
     {"CB200307.rem pendente"},
     {"CB200307|E"},
     {"3||", "11|CB200307|E"},
     nullptr},
    {"segundo cancelamento da mesma remessa",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.Cancelar(2, [&t] {
         // Another station cancels it while this dialog is open.
         t.Instalacao().Erp().Exec(
             "UPDATE REMESSA_COBRANCA SET SITUACAO_RC = 'C' WHERE REMESSA_RC = 'CB200307'");
       });
     },
     "A remessa ",
     {"já foi cancelada por outra estação. Nada foi gravado."},
     {"CB200307.rem"},
     {"CB200307|C"},
     {"3|CB200307|E"},
     nullptr},
    {"liberação com a duplicata reutilizada e exportada de novo enquanto o diálogo estava aberto",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.Liberar("CB200307", [&t] {
         t.ReutilizarEmOutraEstacao(3);
         EXPECT_EQ(t.ExportarEmOutraJanela(2, {3}), "");
       });
     },
     "A duplicata 000102/A-1 mudou depois da pesquisa: ",
     {"Nada foi gravado"},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"3|CB200308|U,E"},
     nullptr},
    {"outra tela executa um comando simples durante a exportação",
     [](ExportacaoTela& t) {
       t.Pesquisar(2, {3});
       // The boleto screen's print settings are written by one plain
       // statement, no transaction of their own: run while the export's
       // progress loop lets events run, it would join the export's
       // transaction.
       auto recusaDaTela = std::make_shared<QString>(QStringLiteral("<não executou>"));
       QTimer::singleShot(0, [&t, recusaDaTela] {
         *recusaDaTela = Falha([&] {
           TVTClientDataSet* contas = t.Dm().ContasCobranca();  // the data module's
           contas->Open();
           EXPECT_TRUE(contas->Locate(QStringLiteral("COD_CC"), {2}));
           TfrmConfiguracoesBoleto configuracoes(t.Dm());
           configuracoes.SetcdsContaCobranca(contas);
           configuracoes.edtLogotipo()->setText(QStringLiteral("/logos/outra-tela.png"));
           configuracoes.Atualizar();
         });
       });
       const QString recusa = t.Exportar();
       EXPECT_EQ(*recusaDaTela,
                 "Aguarde: a exportação da remessa está em andamento nesta estação. Nada foi gravado; tente outra "
                 "vez quando ela terminar.");
       return recusa;
     },
     "", {}, {"CB200307.rem"}, {"CB200307|E"}, {"3|CB200307|E"},
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Escalar("SELECT COALESCE(LOGOTIPO, '') FROM CONTAS_COBRANCA WHERE COD_CC = 2"), "");
       EXPECT_TRUE(t.Textos().last().startsWith("Exportar arquivo de remessa: A remessa ")) << t.Textos().last().toStdString();
     }},
    {"duas estações gravam a mesma conta de cobrança a partir de leituras antigas",
     [](ExportacaoTela& t) {
       t.Instalacao().Erp().Exec(
           "UPDATE CONTAS_COBRANCA SET TIPO_CARTEIRA_CC = 'R', CARAC_TITULO_CC = 'SIM' WHERE COD_CC = 2");
       // Station B has its own main data module, on its own connection.
       TdmPrinc estacaoB(t.Instalacao().Settings());
       estacaoB.SetUsuario(QStringLiteral("TESTE"));
       Janela janela;
       TfrmContasCobranca telaA(t.Dm(), janela), telaB(estacaoB, janela);
       // Both open account 2 and start editing it.
       for (TfrmContasCobranca* tela : {&telaA, &telaB}) {
         tela->ExecutarDialogo = [](QDialog& d) {
           EXPECT_TRUE(static_cast<TfrmPesquisaBase&>(d).cdsSearch().Locate(QStringLiteral("COD_CC"), {2}));
           return static_cast<int>(QDialog::Accepted);
         };
         tela->btPesquisar()->click();
         tela->btAlterar()->click();
       }
       auto gravar = [&t](TfrmContasCobranca& tela, const char* inicio) {
         tela.cdsCadastro().FieldByName(QStringLiteral("INICIO_NOSSO_NUM_CC")).SetAsString(QString::fromLatin1(inicio));
         const int antes = static_cast<int>(t.Textos().size());
         tela.btGravar()->click();
         return t.Textos().mid(antes).join('\n');
       };
       EXPECT_EQ(gravar(telaA, "100"), QStringLiteral("Gravar: Conta de cobrança \"Bradesco carteira 09\" gravada."));
       const QString recusa = gravar(telaB, "200");
       // B's screen read the account again: A's value, nothing pending.
       EXPECT_EQ(telaB.cdsCadastro().FieldByName(QStringLiteral("INICIO_NOSSO_NUM_CC")).AsString(), "100");
       EXPECT_EQ(telaB.cdsCadastro().State(), TDataSetState::dsBrowse);
       EXPECT_EQ(telaB.cdsCadastro().ChangeCount(), 0);
       return recusa;
     },
     "Erro: Outra estação alterou ou excluiu este registro depois que ele foi lido. Nada foi gravado; o registro foi "
     "lido novamente: confira os dados e faça a alteração outra vez.",
     {}, {}, {}, {},
     [](ExportacaoTela& t) {
       EXPECT_EQ(t.Escalar("SELECT INICIO_NOSSO_NUM_CC FROM CONTAS_COBRANCA WHERE COD_CC = 2"), "100");
       // Only A's save was audited.
       EXPECT_EQ(t.Escalar("SELECT LIST(VRATU_AU) FROM AUDITORIA WHERE CAMPO_AU = 'INICIO_NOSSO_NUM_CC'"), "100");
     }},
};

class Decisoes : public ExportacaoTela, public ::testing::WithParamInterface<int> {};

TEST_P(Decisoes, ConferidasOndeSaoGravadas) {
  const Decisao& c = kDecisoes[GetParam()];
  SCOPED_TRACE(c.nome);
  roteiro_.Limpar();
  const QString recusa = c.historia(*this);
  if (c.recusa.isEmpty())
    EXPECT_EQ(recusa, "");
  else
    EXPECT_TRUE(recusa.startsWith(c.recusa)) << recusa.toStdString();
  for (const QString& trecho : c.recusaNomeia) EXPECT_TRUE(recusa.contains(trecho)) << recusa.toStdString();
  // A pending file ("<final>.<COD_RC>.<conta>.pendente") by its final name.
  QStringList arquivos = Arquivos();
  for (QString& a : arquivos)
    if (a.endsWith(".pendente")) a = a.section('.', 0, 1) + " pendente";
  EXPECT_EQ(arquivos, c.arquivos);
  QStringList remessas;
  QSqlQuery q(inst_.Erp().Connect());
  ASSERT_TRUE(q.exec("SELECT TRIM(REMESSA_RC) || '|' || TRIM(SITUACAO_RC) FROM REMESSA_COBRANCA WHERE "
                     "CONTA_COBRANCA_RC IN (2, 10) ORDER BY COD_RC"));
  while (q.next()) remessas << q.value(0).toString();
  EXPECT_EQ(remessas, c.remessas);
  for (const QString& esperada : c.duplicatas) {
    const QString id = esperada.section('|', 0, 0);
    QString situacoes;
    ASSERT_TRUE(q.exec("SELECT TRIM(SITUACAO_RD) FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = " + id +
                       " ORDER BY COD_RD"));
    while (q.next()) situacoes += (situacoes.isEmpty() ? "" : ",") + q.value(0).toString();
    const QString remessa = Escalar("SELECT COALESCE(TRIM(REMESSA_DP), '') FROM DUPLICATAS WHERE ID_DP = " + id);
    EXPECT_EQ(id + '|' + remessa + '|' + situacoes, esperada);
  }
  if (c.conferir) c.conferir(*this);
}

INSTANTIATE_TEST_SUITE_P(Tela, Decisoes, ::testing::Range(0, static_cast<int>(std::size(kDecisoes))));

// ---------------------------------------------------------------------------
// The return of the first remittance CB200307, its entry rejected by the
// bank ("03"), imported and processed on the return screen with
// "Reutilizar" ticked on that row. The occurrence is applied; the
// receivable is freed only while it is in no later live remittance.

struct ReutilizacaoPeloRetorno {
  const char* nome;
  std::function<void(ExportacaoTela&)> depois;  // after the first export, before the return
  const char* posterior;  // the later remittance that keeps the receivable; null: none
  QString situacoes;      // SITUACAO_RD of its rows afterwards, by COD_RD
};

const ReutilizacaoPeloRetorno kReutilizacoesPeloRetorno[] = {
    {"a duplicata só está na remessa do retorno", nullptr, nullptr, "U"},
    {"a duplicata passou para uma remessa posterior (alteração de vencimento)",
     [](ExportacaoTela& t) {
       t.PesquisarAcao(2, QStringLiteral("06 - Alteração de Vencimento"), {3});
       EXPECT_EQ(t.Exportar(), "");
     },
     "CB200308", "P,E"},
};

class ReutilizacaoNoRetorno : public ExportacaoTela, public ::testing::WithParamInterface<int> {
 protected:
  // Column values joined by "|", one line per row.
  QStringList Linhas(const QString& sql) {
    QSqlQuery q(inst_.Erp().Connect());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList linhas;
    while (q.next()) {
      QStringList valores;
      for (int i = 0; i < q.record().count(); ++i) valores << q.value(i).toString().trimmed();
      linhas << valores.join('|');
    }
    return linhas;
  }
  QString Duplicata3() {
    return Linhas("SELECT REMESSA_DP, NUMDUPBANCO_DP, CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").value(0);
  }
};

TEST_P(ReutilizacaoNoRetorno, LiberaSoADuplicataQueEstaSoNaRemessaDoRetorno) {
  const ReutilizacaoPeloRetorno& c = kReutilizacoesPeloRetorno[GetParam()];
  SCOPED_TRACE(c.nome);
  // The bank's return files carry agency 1234; the return report's template.
  auto& erp = inst_.Erp();
  erp.Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '1234', CREDITO_DIAS_CC = 2 WHERE COD_CC = 2");
  testprinc::Executar(
      erp.Path(), "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
      report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);

  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  const QString primeira = COD_RC("CB200307", 2);
  // The bank gives back the control number and nosso número of the file.
  const QByteArray detalhe = Conteudo("CB200307.rem").split('\n').value(1);
  ASSERT_GE(detalhe.size(), 82);
  const std::string controle = detalhe.mid(37, 25).toStdString();
  const std::string nossoNumero = detalhe.mid(70, 11).toStdString();
  if (c.depois) c.depois(*this);
  const QString antes = Duplicata3();
  const QString sqlPosteriores =
      "SELECT COD_RD, SITUACAO_RD, NOSSONUMERO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 3 AND "
      "REMESSA_COBRANCA_RD > " + primeira + " ORDER BY COD_RD";
  const QStringList posteriores = Linhas(sqlPosteriores);
  ASSERT_EQ(posteriores.size(), c.posterior ? 1 : 0);

  TVTClientDataSet catalogo;
  importacaoteste::PreencherCatalogo(catalogo, {{237, "CNAB400", 3, "Entrada Rejeitada", kProcNaoBaixar}});
  TfrmRetorno retorno(Dm(), janela_);
  retorno.SetCatalogoOcorrencias(&catalogo);
  retorno.SetReportUi(&ui_);
  const QString arquivo = pasta_.filePath("CB200307.RET");
  importacaoteste::Gravar(arquivo, importacaoteste::Retorno400Bradesco(
                                       {importacaoteste::Detalhe400(controle, "03").NossoNumero(nossoNumero)}, 105));
  retorno.SelecionarConta(2);
  retorno.edtArquivoRetorno()->setText(arquivo);
  retorno.btImportar()->click();
  ASSERT_EQ(retorno.cdsOcorrencias().RecordCount(), 1) << Textos().join('\n').toStdString();
  ASSERT_EQ(retorno.cdsOcorrencias().FieldByName("Remessa").AsString(), primeira);
  retorno.MarcarReutilizar(true);
  roteiro_.Limpar();
  retorno.btnProcessar()->click();

  // The occurrence is applied either way: its history row.
  EXPECT_EQ(Linhas("SELECT DUPLICATA_RD FROM RETORNO_COBRANCA_DUPL"), QStringList({"3"}));
  EXPECT_EQ(Linhas("SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 3 ORDER BY COD_RD").join(','),
            c.situacoes);
  if (!c.posterior) {
    EXPECT_EQ(Duplicata3(), "||");
    EXPECT_EQ(Textos(), QStringList());
    return;
  }
  // The later remittance's number, nosso número and account stay, and its
  // row is untouched; the clerk is told why the receivable was not freed.
  EXPECT_TRUE(antes.startsWith(QString::fromLatin1(c.posterior) + "|") && !antes.contains("||")) << antes.toStdString();
  EXPECT_EQ(Duplicata3(), antes);
  EXPECT_EQ(Linhas(sqlPosteriores), posteriores);
  EXPECT_EQ(Textos(),
            QStringList({"Processar retorno: " +
                         TextoNaoReutilizadas(
                             {QStringLiteral("Duplicata 000102/A (filial 1): está também na remessa posterior %1 "
                                             "(código %2); cancele ou reutilize aquela remessa primeiro")
                                  .arg(QString::fromLatin1(c.posterior), COD_RC(c.posterior, 2))})}));
}

INSTANTIATE_TEST_SUITE_P(Tela, ReutilizacaoNoRetorno,
                         ::testing::Range(0, static_cast<int>(std::size(kReutilizacoesPeloRetorno))));

}  // namespace

namespace {

// With the account's PreencherAbatRemessa the abatement column shows the
// receivable's own abatement on every remittance: a due-date change ("06")
// sends it again with the title, but grants nothing new. The receivable
// keeps holding 100.00, the instruction's row records no abatement of its
// own, and the standing terms hold 100.00, not 200.00.
TEST_F(ExportacaoTela, AbatimentoPreenchidoNaoSomaDeNovoNaInstrucao) {
  auto& erp = Instalacao().Erp();
  erp.Exec("INSERT INTO CONTAS_COBRANCA_PARAMETROS VALUES (90, 2, 'PreencherAbatRemessa', 'S')");
  erp.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 100 WHERE ID_DP = 3");
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  PesquisarAcao(2, QStringLiteral("06 - Alteração de Vencimento"), {3});
  ASSERT_EQ(Exportar(), "");
  EXPECT_EQ(Escalar("SELECT ABATIMENTO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "100");
  EXPECT_EQ(Escalar("SELECT LIST(COALESCE(VALOR_ABAT_RD, 0), '|') FROM (SELECT VALOR_ABAT_RD FROM "
                    "REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 3 ORDER BY COD_RD)"),
            "100.00|0.00");
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM DUPLICATAS_OPERACOES WHERE DUPLICATA_DO = 3 AND OPERACAO_DO = 1"), 1);
  const std::optional<TRegistroDuplicata> r = RegistroDuplicata(erp.Connect(), 3, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Abatimento, bol::Money::FromUnits(100));
}

// The receivables the grid lists ticked, ascending.
QList<int> Marcadas(TfrmEnvio& t) {
  QList<int> ids;
  TVTClientDataSet& ds = t.cdsListarDuplicatas();
  if (!ds.Active()) return ids;
  for (int i = 0; i < ds.RecordCount(); ++i)
    if (ds.RowValue(i, ds.FieldByName("SELEC").Index()).toBool())
      ids << ds.RowValue(i, ds.FieldByName("ID_DP").Index()).toInt();
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A tick is the user's choice for one search: an export sent its rows, and
// another action is another choice. A new search of the same action keeps it.
TEST_F(ExportacaoTela, MarcasNaoSobrevivemAExportacaoNemATrocaDeAcao) {
  Pesquisar(2, {3, 11});
  ASSERT_EQ(Exportar(), "");
  TfrmEnvio& t = Tela();
  QComboBox* acoes = t.cbAcoesCobranca();
  const auto escolherAcao = [&](const QString& acao) {
    acoes->setCurrentIndex(acoes->findText(acao));
    emit acoes->activated(acoes->currentIndex());
  };
  escolherAcao("04 - Concessão de Abatimento");
  ASSERT_EQ(Ids(), (QList<int>{3, 11}));
  TVTClientDataSet& ds = t.cdsListarDuplicatas();
  ASSERT_TRUE(ds.Locate("ID_DP", {3}));
  ds.Edit();
  ds.FieldByName("VALOR_ABATIMENTO").SetAsMoney(bol::Money::FromCents(1000));
  ds.Post();
  Marcar(3);
  Marcar(11);
  // The same search again keeps the ticks.
  t.btPesquisarClick();
  EXPECT_EQ(Marcadas(t), (QList<int>{3, 11}));
  Marcar(11, false);
  ASSERT_EQ(Exportar(), "");
  // Listed again after the export, unticked.
  EXPECT_EQ(Ids(), (QList<int>{3, 11}));
  EXPECT_EQ(Marcadas(t), QList<int>{});
  Marcar(11);
  escolherAcao("06 - Alteração de Vencimento");
  EXPECT_EQ(Ids(), (QList<int>{3, 11}));
  EXPECT_EQ(Marcadas(t), QList<int>{});
}

// The receipt of an abatement or a discount lists the amount it asked the
// bank for, the amount its file carries, not the receivable's value.
TEST_F(ExportacaoTela, ReciboDeInstrucaoMostraOValorPedido) {
  struct Caso {
    const char* acao;
    const char* campo;
    long centavos;
    const char* valor;
  } casos[] = {
      {"04 - Concessão de Abatimento", "VALOR_ABATIMENTO", 12345, "R$ 123,45"},
      {"07 - Concessão de Desconto", "VALOR_DESCONTO", 5000, "R$ 50,00"},
  };
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.acao);
    PesquisarAcao(2, QString::fromUtf8(c.acao), {});
    TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
    ASSERT_TRUE(ds.Locate("ID_DP", {3}));
    const QString valorDaDuplicata = QString::fromStdString(ds.FieldByName("VALORCALC").AsMoney().FormatBR());
    ds.Edit();
    ds.FieldByName(c.campo).SetAsMoney(bol::Money::FromCents(c.centavos));
    ds.Post();
    Marcar(3);
    ASSERT_EQ(Exportar(), "");
    const QString remessa = Escalar("SELECT REMESSA_RC FROM REMESSA_COBRANCA WHERE COD_RC = (SELECT MAX(COD_RC) "
                                    "FROM REMESSA_COBRANCA)");
    const QString pdf = QDir(Tela().PastaRecibos()).filePath(remessa + ".rem.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("Ação: ") + QString::fromUtf8(c.acao))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(c.valor)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: ") + c.valor)) << texto.toStdString();
    EXPECT_FALSE(texto.contains("R$ " + valorDaDuplicata)) << texto.toStdString();
  }
}

}  // namespace
