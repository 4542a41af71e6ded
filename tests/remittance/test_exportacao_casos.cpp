// Exports through the remittance screen as the user runs them (account,
// search, ticks, the export button) on the embedded ERP test database: the
// files and rows each case leaves, and the cancellation of a file name that
// two remittances share.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "remittance/ReciboRemessa.h"
#include "remittance/ReutilizacaoRemessa.h"
#include "tests/remittance/EnvioTeste.h"

using namespace envioteste;

namespace {

// The Bradesco account (2, CNAB 400 on BRD01, initials CB) exports into a
// folder of the test; the clock says 20 March, so sequence 7 is CB200307.
class ExportacaoTela : public EnvioTeste {
 public:
  ExportacaoTela() {
    dados_ = std::make_unique<testprinc::TVariavelAmbiente>("COBRANCA_DATA", pasta_.filePath("dados"));
    QDir().mkpath(Pasta());
    auto& erp = inst_.Erp();
    erp.Exec(QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1', NO_REM_COB_CO = 7 WHERE COD_CO = 'BRD01'")
                 .arg(Pasta()));
    erp.Exec("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE COD_CC = 2");
    QSqlQuery q(erp.Connect());
    q.prepare(
        "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, "
        "SISTEMA_RP) VALUES (50, 'Recibo', 'ReciboRemessa.json', ?, 'Tessaly_frmEnvio', 1, 6)");
    q.addBindValue(recibo::ModeloRecibo());
    EXPECT_TRUE(q.exec());
  }

  testprinc::TInstalacao& Instalacao() { return inst_; }
  using EnvioTeste::Conta;
  using EnvioTeste::Escalar;
  using EnvioTeste::Tela;

  QString Pasta() const { return pasta_.filePath("remessas"); }
  QStringList Arquivos() const { return QDir(Pasta()).entryList(QDir::Files, QDir::Name); }
  QByteArray Conteudo(const QString& nome) const {
    QFile f(QDir(Pasta()).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int Contar(const QString& sql) { return Escalar(sql).toInt(); }

  // Searches the chosen account and ticks every row of these receivables
  // (a receivable listed twice gets both rows ticked).
  void Pesquisar(int conta, const QList<int>& marcar) {
    TfrmEnvio& t = Tela();
    t.SetReportUi(&ui_);
    t.SetPastaRelatorios(pasta_.filePath("relatorios"));
    Escolher(conta);
    t.btPesquisarClick();
    TVTClientDataSet& ds = t.cdsListarDuplicatas();
    for (int i = 1; i <= ds.RecordCount(); ++i) {
      ds.SetRecNo(i);
      if (!marcar.contains(ds.FieldByName("ID_DP").AsInteger())) continue;
      ds.Edit();
      ds.FieldByName("SELEC").SetAsBoolean(true);
      ds.Post();
    }
  }
  // The export button; the text of its refusal, empty when none.
  QString Exportar() {
    return Falha([&] { Tela().btExportarClick(); });
  }

 protected:
  QTemporaryDir pasta_{QStringLiteral("/tmp/rem-XXXXXX")};
  std::unique_ptr<testprinc::TVariavelAmbiente> dados_;
  ReportUiMuda ui_;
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

}  // namespace
