// The return screen offscreen on an embedded ERP test database: a Bradesco
// return imported into the grids with its totals, the reuse marks, the
// colours of the occurrence grid, processing through the "Processar"
// button with its refusals, the return report's PDF names, the account
// change and the catalogue refresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <map>
#include <sstream>

#include "controls/DFastReport.h"
#include "controls/VTDBGrid.h"
#include "data/Mensagens.h"
#include "report/FileDialogs.h"
#include "report/StandardTemplates.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/uMotivosOcorrencia.h"
#include "returns/uRetorno.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/data/TestPrinc.h"
#include "tests/returns/ImportacaoTeste.h"
#include "tests/returns/RetornoTeste.h"
#include "tests/returns/TelaRetornoTeste.h"

namespace {

using telaretornoteste::GarantirAplicacao;
using telaretornoteste::TJanelaTeste;
using telaretornoteste::TReportUiTeste;

using importacaoteste::Detalhe400;
using retornoteste::Linhas;
using retornoteste::M;
using retornoteste::Valor;

class RetornoTela : public ::testing::Test {
 protected:
  RetornoTela() : dadosPasta_("COBRANCA_DATA", pasta_.path()) { GarantirAplicacao("test_retorno_tela"); }

  void SetUp() override {
    testdb::TestDatabase& db = inst_.Erp();
    retornoteste::CompletarErp(db);
    // The agency of the return files the tests build.
    db.Exec(
        "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, CREDITO_DIAS_CC = 2, AGENCIA_CC = '1234' WHERE COD_CC = 2");
    db.Exec(
        "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) "
        "VALUES (2, '2025-03-01', 2, '01', 'E')");
    db.Exec(
        "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) "
        "VALUES (10, 2, 1, 'E')");
    db.Exec(
        "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) "
        "VALUES (11, 2, 3, 'E')");
    db.Exec(
        "UPDATE DUPLICATAS SET REMESSA_DP = '2', TPCOBRANCA_DP = 'E', NUMDUPBANCO_DP = '77' WHERE ID_DP = 3");
    // The return report: our standard template in the row the schema
    // scripts made for the form, as the login's seeding fills it.
    testprinc::Executar(
        db.Path(),
        "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
        report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);
    importacaoteste::PreencherCatalogo(
        catalogo_, {{237, "CNAB400", 2, "Entrada Confirmada", 7}, {237, "CNAB400", 6, "Liquidação", 2}});
    dm_.SetEncerrar([] {});
    dm_.SetUsuario(QStringLiteral("ANA"));
    tela_ = std::make_unique<TfrmRetorno>(dm_, janela_);
    tela_->SetCatalogoOcorrencias(&catalogo_);
    tela_->SetReportUi(&ui_);
    con_ = db.Connect();
  }

  void TearDown() override { tela_.reset(); }

  // A return file in the test folder with a payment of receivable 1 and an
  // entry confirmation of receivable 3.
  QString ArquivoRetorno(const QString& nome = QStringLiteral("CB150325.RET")) {
    const QString caminho = QDir(pasta_.path()).filePath(nome);
    importacaoteste::Gravar(
        caminho,
        importacaoteste::Retorno400Bradesco(
            {Detalhe400("000101,A,1,1,2", "06").Valor(150075).Tarifa(210).Pago(150075).Credito("170325"),
             Detalhe400("000102,A,1,3,2", "02").Valor(234560).Tarifa(150)},
            105));
    return caminho;
  }

  void Importar() {
    tela_->SelecionarConta(2);
    tela_->edtArquivoRetorno()->setText(ArquivoRetorno());
    tela_->btImportar()->click();
    ASSERT_EQ(tela_->cdsOcorrencias().RecordCount(), 2) << Textos().join('\n').toStdString();
  }

  QStringList Textos() const {
    QStringList t;
    for (const auto& m : mensagens_.Mostradas()) t << m.Texto;
    return t;
  }

  // The Reutilizar marks by receivable number, in the dataset's order.
  QStringList Marcas() {
    TVTClientDataSet& ds = tela_->cdsOcorrencias();
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next())
      r << ds.FieldByName("Num").AsString() + "=" + (ds.FieldByName("Reutilizar").AsBoolean() ? "S" : "N");
    return r;
  }

  QTemporaryDir pasta_;
  testprinc::TVariavelAmbiente dadosPasta_;
  testprinc::TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_{mensagens_};
  TdmPrinc dm_{inst_.Settings()};
  TJanelaTeste janela_;
  TReportUiTeste ui_;
  TVTClientDataSet catalogo_;
  std::unique_ptr<TfrmRetorno> tela_;
  QSqlDatabase con_;
};

TEST_F(RetornoTela, LayoutAccountsAndTabs) {
  EXPECT_EQ(tela_->windowTitle(), "Retorno");
  EXPECT_EQ(tela_->objectName(), "frmRetorno");
  EXPECT_EQ(tela_->btnProcessar()->toolTip(), "Baixar as duplicatas");
  EXPECT_EQ(tela_->btImportar()->toolTip(), "Exportar arquivo");
  EXPECT_EQ(tela_->cbContaCobranca()->placeholderText(), "Selecione uma conta de cobrança");
  EXPECT_EQ(tela_->cbContaCobranca()->currentIndex(), -1);
  ASSERT_EQ(tela_->cbContaCobranca()->count(), 2);  // the active accounts
  EXPECT_EQ(tela_->chkImprimirOutrasOcorrencias()->text(), "Imprimir Outras Ocorrências");
  ASSERT_EQ(tela_->tbsDupls()->count(), 3);
  EXPECT_EQ(tela_->tbsDupls()->tabText(1), "Duplicatas irregulares");
  tela_->tbsDupls()->setCurrentIndex(2);
  EXPECT_EQ(tela_->noteDuplicatas()->currentIndex(), 2);

  const DataSetModel* m = tela_->dbgDup()->Model();
  QStringList titulos;
  for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titulos, QStringList({"Filial", "Codigo", "Duplicata", "Nosso Numero", "Data Ocorrência",
                                  "Data Vencimento", "Ocorrência", "Valor Duplicata", "Valor Débito", "Valor",
                                  "Data Crédito", "Crédito", "Valor Pago", "Desconto", "Juros Pagos",
                                  "Multa Paga", "Descontada", "Pago", "Reutilizar"}));
  EXPECT_EQ(tela_->dbgTarifas()->Model()->headerData(5, Qt::Horizontal).toString(), "Outros Valores");
  EXPECT_EQ(tela_->dbgDupIrregulares()->Model()->headerData(7, Qt::Horizontal).toString(),
            "Número de Controle");

  // The file field loses double quotes; the dialog starts in the account's
  // return folder only when an account is chosen.
  tela_->edtArquivoRetorno()->setText("\"/dados/RET.TXT\"");
  EXPECT_EQ(tela_->edtArquivoRetorno()->text(), "/dados/RET.TXT");
  EXPECT_EQ(tela_->edtArquivoRetornoBeforeDialog(), "");
  inst_.Erp().Exec("UPDATE CONTA SET RETORNO_CO = '/dados/retorno' WHERE COD_CO = 'BRD01'");
  dm_.AtualizarContasCobranca();
  tela_->SelecionarConta(2);
  EXPECT_EQ(tela_->edtArquivoRetornoBeforeDialog(), "/dados/retorno");

  // The "..." button opens in the account's return folder when it exists,
  // else in the user's documents; the chosen file fills the field.
  QTemporaryDir retornos;
  QString inicio;
  TRespostasDialogoArquivo respostas([&](const TDialogoArquivo& d) {
    inicio = d.Inicio;
    return QDir(d.Inicio).filePath("CB010124.RET");
  });
  auto* procurar = tela_->findChild<QToolButton*>("btProcurarArquivo");
  ASSERT_NE(procurar, nullptr);
  procurar->click();
  EXPECT_EQ(inicio, PastaDocumentos());
  inst_.Erp().Exec(QString("UPDATE CONTA SET RETORNO_CO = '%1' WHERE COD_CO = 'BRD01'").arg(retornos.path()));
  dm_.AtualizarContasCobranca();
  tela_->SelecionarConta(2);
  procurar->click();
  EXPECT_EQ(inicio, retornos.path());
  EXPECT_EQ(tela_->edtArquivoRetorno()->text(), retornos.filePath("CB010124.RET"));
}

// Import through the screen: grids, totals, the discounted flag; then the
// account change empties the tabs and keeps the labels.
TEST_F(RetornoTela, ImportFillsGridsAndTotals) {
  Importar();
  EXPECT_EQ(tela_->Remessa(), 105);
  EXPECT_EQ(tela_->lblRemessa()->text(), "105");
  EXPECT_EQ(tela_->lblTotalDuplic()->text(), "R$ " + QString::fromStdString(tela_->TotalDuplic().FormatBR()));
  EXPECT_EQ(tela_->lblTotalRecebido()->text(), "R$ 1.500,75");
  EXPECT_EQ(tela_->lblTarifas()->text(), "R$ 3,60");
  EXPECT_EQ(tela_->lblTotalTarifas()->text(), "R$ 3,60");
  EXPECT_EQ(tela_->dbgDup()->model()->rowCount(), 2);
  EXPECT_EQ(tela_->cdsTarifas().RecordCount(), 2);
  TVTClientDataSet& ds = tela_->cdsOcorrencias();
  for (ds.First(); !ds.Eof(); ds.Next()) EXPECT_FALSE(ds.FieldByName("Descontada").AsBoolean());

  tela_->SelecionarConta(1);
  EXPECT_TRUE(tela_->cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(tela_->cdsTarifas().IsEmpty());
  EXPECT_TRUE(tela_->cdsDuplIrregular().IsEmpty());
  EXPECT_EQ(tela_->lblTotalRecebido()->text(), "R$ 1.500,75");
}

// "Todos" marks every row that is not a payment, "Nenhum" clears all; a
// payment refuses a mark.
TEST_F(RetornoTela, ReuseMarks) {
  Importar();
  tela_->acTodos()->trigger();
  EXPECT_EQ(Marcas(), QStringList({"000102=S", "000101=N"}));  // entry ("02") before payment ("06")
  EXPECT_TRUE(tela_->dbgDup()->isEnabled());
  tela_->acNenhum()->trigger();
  EXPECT_EQ(Marcas(), QStringList({"000102=N", "000101=N"}));

  TVTClientDataSet& ds = tela_->cdsOcorrencias();
  ASSERT_TRUE(ds.Locate("Num", {"000101"}));
  try {
    tela_->MarcarReutilizar(true);
    ADD_FAILURE() << "a payment was marked";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Não é possível reutilizar uma duplicata que será quitada.");
  }
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(ds.FieldByName("Reutilizar").AsBoolean());
}

TEST_F(RetornoTela, OccurrenceColours) {
  TVTClientDataSet& ds = tela_->cdsOcorrencias();
  retornoteste::TLinhaOcorrencia naoPaga;
  naoPaga.CodigoOcorrencia = "06";
  retornoteste::TLinhaOcorrencia paga = naoPaga;
  paga.Pagamento = true;
  paga.ValorPago = "90";
  paga.ValorDebito = "100";
  retornoteste::TLinhaOcorrencia entrada;
  entrada.CodigoOcorrencia = "02";
  for (const auto& l : {naoPaga, paga, entrada}) retornoteste::Adicionar(ds, l);
  ASSERT_TRUE(ds.Locate("Codigo", {ds.FieldByName("Codigo").AsInteger()}));
  ds.Last();
  ds.Prior();
  ds.Edit();
  ds.FieldByName("Descontada").SetAsBoolean(true);
  ds.Post();

  EXPECT_FALSE(tela_->FBaixaSemPago);
  const auto semPago = tela_->CorOcorrencia(0);
  EXPECT_EQ(semPago.Fundo, QColor(0xFF, 0xA6, 0xA6));
  EXPECT_TRUE(tela_->FBaixaSemPago);
  const auto descontada = tela_->CorOcorrencia(1);
  EXPECT_EQ(descontada.Fundo, QColor(0xFF, 0xFF, 0xD9));
  EXPECT_FALSE(descontada.FonteVermelha);  // the alert is off
  EXPECT_FALSE(tela_->CorOcorrencia(2).Fundo.isValid());
  tela_->Parametros = {{"ALERTA_DUP_VALOR_MENOR", "S"}};
  EXPECT_TRUE(tela_->CorOcorrencia(1).FonteVermelha);
  EXPECT_FALSE(tela_->CorOcorrencia(0).FonteVermelha);

  TVTClientDataSet& irr = tela_->cdsDuplIrregular();
  irr.Append();
  irr.FieldByName("DESTACAR").SetAsInteger(kCorAzulClaro);
  irr.Post();
  irr.Append();
  irr.FieldByName("DESTACAR").SetAsInteger(0);
  irr.Post();
  EXPECT_EQ(tela_->CorIrregular(0), QColor(0xBF, 0xDF, 0xFF));
  EXPECT_FALSE(tela_->CorIrregular(1).isValid());
}

// The whole path of the buttons: import, a reuse mark, "Processar": the
// database holds the run, the batch message is shown, the report's PDF is
// written and the screen is empty.
TEST_F(RetornoTela, ProcessThroughTheButton) {
  Importar();
  tela_->acTodos()->trigger();  // receivable 3 is reused
  tela_->btnProcessar()->click();

  EXPECT_EQ(Textos(), QStringList({"Baixa(s) efetuda(s) com sucesso: \n\r - 000123"}))
      << Textos().join('|').toStdString();
  EXPECT_EQ(Valor(con_, "SELECT STATUS_DP, TOTALPAGO_DP FROM DUPLICATAS WHERE ID_DP = 1"), "Q|1500.75");
  EXPECT_EQ(Linhas(con_,
                   "SELECT COD_RD, SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = 2 "
                   "ORDER BY COD_RD"),
            QStringList({"10|Q", "11|U"}));
  EXPECT_EQ(Valor(con_, "SELECT REMESSA_DP, NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "<null>|");
  EXPECT_EQ(Valor(con_, "SELECT SEQUENCIA_RC, CONTA_COBRANCA_RC, NOMEARQ_RC FROM RETORNO_COBRANCA"),
            "105|2|CB150325");
  EXPECT_EQ(Valor(con_, "SELECT COUNT(*) FROM TARIFAS_DUPLIC WHERE NOMEARQ_TA = 'CB150325'"), "2");
  EXPECT_EQ(Valor(con_, "SELECT USUARIO_BX, TOTREC_BX FROM BXINTEG"), "ANA|1500.75");
  EXPECT_EQ(tela_->UltimoPdf(), QDir(pasta_.path()).filePath("Reports/Bradesco carteira 09/CB150325.pdf"));
  EXPECT_TRUE(QFileInfo::exists(tela_->UltimoPdf()));
  EXPECT_EQ(ui_.Previews, 1);
  EXPECT_FALSE(tela_->FiltrosReport());
  EXPECT_TRUE(tela_->cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(tela_->cdsTarifas().IsEmpty());
  EXPECT_TRUE(tela_->btnProcessar()->isEnabled());

  // A second "Processar" without a new import is refused.
  mensagens_.Limpar();
  tela_->btnProcessar()->click();
  EXPECT_EQ(Textos(), QStringList({"É necessário importar as duplicatas antes de realizar a baixa."}));
  EXPECT_EQ(Valor(con_, "SELECT COUNT(*) FROM RETORNO_COBRANCA"), "1");
}

// Refusals through the button: shown as errors, nothing written, the data
// stay on the screen.
TEST_F(RetornoTela, RefusalsKeepTheData) {
  Importar();
  dm_.SetEnterModo(true);
  tela_->btnProcessar()->click();
  dm_.SetEnterModo(false);
  tela_->FBaixaSemPago = true;
  mensagens_.ResponderNao();
  tela_->btnProcessar()->click();
  ASSERT_EQ(mensagens_.Mostradas().size(), 3u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            "Falha ao processar a remessa. Se o problema persistir entre em contato com o suporte técnico.");
  EXPECT_EQ(
      mensagens_.Mostradas()[1].Texto,
      "Este retorno possui duplicatas com operação 06 - Liquidação que não estão definidas para Pagamento. "
      "Deseja continuar o processamento?");
  EXPECT_EQ(mensagens_.Mostradas()[2].Texto, "Operação cancelada pelo usuário.");
  EXPECT_EQ(tela_->cdsOcorrencias().RecordCount(), 2);
  EXPECT_EQ(Valor(con_, "SELECT COUNT(*) FROM RETORNO_COBRANCA"), "0");
}

// The return report as a clerk files it: the PDF written by "Imprimir" read
// back with pdftotext -layout. Every column header stands whole on one line,
// and the longest client name the ERP holds, the nosso número, the
// occurrence with its text, the dates and the amounts are not cut.
TEST_F(RetornoTela, ReturnReportReadsBackWhole) {
  const QString cliente = QStringLiteral("COMERCIAL DE MATERIAIS ELETRICOS MOGI SA");  // 40, the column's width
  ASSERT_EQ(cliente.size(), 40);
  inst_.Erp().Exec("UPDATE CLIENTE SET NOME_CL = '" + cliente + "' WHERE COD_CL = 1");
  const QString arquivo = QDir(pasta_.path()).filePath("CB160325.RET");
  importacaoteste::Gravar(
      arquivo, importacaoteste::Retorno400Bradesco(
                   {Detalhe400("000101,A,1,1,2", "06")
                        .NossoNumero("00000001019")
                        .Valor(150075)
                        .Tarifa(210)
                        .Pago(150075)
                        .Credito("170325"),
                    Detalhe400("000102,A,1,3,2", "02").NossoNumero("00000001027").Valor(234560).Tarifa(150)},
                   106));
  tela_->SelecionarConta(2);
  tela_->edtArquivoRetorno()->setText(arquivo);
  tela_->btImportar()->click();
  ASSERT_EQ(tela_->cdsOcorrencias().RecordCount(), 2) << Textos().join('\n').toStdString();
  tela_->btImprimir()->click();
  ASSERT_TRUE(QFileInfo::exists(tela_->UltimoPdf())) << Textos().join('|').toStdString();
  QProcess p;
  p.start(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), tela_->UltimoPdf(), QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  // Columns are two or more blanks apart in the layout's text.
  auto colunas = [](const QString& linha) {
    return linha.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
  };
  QStringList cabecalho, pagamento, total;
  for (const QString& linha : texto.split(QLatin1Char('\n'))) {
    if (linha.contains(QStringLiteral("Nosso número"))) cabecalho = colunas(linha);
    if (linha.contains(QStringLiteral("000101 A")) && pagamento.isEmpty()) pagamento = colunas(linha);
    if (linha.contains(QStringLiteral("Total do retorno"))) total = colunas(linha);
  }
  EXPECT_EQ(cabecalho, QStringList({"Duplicata", "Cliente", "Nosso número", "Ocorrência", "Vencimento",
                                    "Vr. duplicata", "Juros", "Multa", "Desconto", "Vr. pago", "Vr. crédito",
                                    "Crédito em"}))
      << texto.toStdString();
  ASSERT_TRUE(tela_->cdsOcorrencias().Locate("Num", {"000101"}));
  const QString nossoNumero = tela_->cdsOcorrencias().FieldByName("NossoNumero").AsString().trimmed();
  const QString motivo = tela_->cdsOcorrencias().FieldByName("Motivo").AsString().trimmed();
  EXPECT_TRUE(nossoNumero.contains("1019")) << nossoNumero.toStdString();
  EXPECT_EQ(pagamento, QStringList({"000101 A", cliente, nossoNumero, motivo, "01/04/2024", "1.500,75", "0,00",
                                    "0,00", "0,00", "1.500,75", "1.500,75", "17/03/2025"}))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains("Retorno nº: 000106")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Retorno de remessa"));
  EXPECT_EQ(total, QStringList({"Total do retorno: 2 ocorrência(s)", "3.846,35", "0,00", "0,00", "0,00",
                                "1.500,75", "1.500,75"}))
      << texto.toStdString();
}

// Printing the same return three times: RET0105.pdf, then _1 and _2, in the
// account's folder of the data folder's "Reports"; the filters hold only
// while the report runs.
TEST_F(RetornoTela, ReportPdfNames) {
  tela_->SelecionarConta(2);
  tela_->edtArquivoRetorno()->setText("/dados/retorno/RET0105.TXT");
  const QString pasta = QDir(pasta_.path()).filePath("Reports/Bradesco carteira 09/");
  EXPECT_EQ(tela_->PastaRelatorio(), pasta);
  QStringList gerados;
  for (int i = 0; i < 3; ++i) {
    tela_->btImprimir()->click();
    gerados << QFileInfo(tela_->UltimoPdf()).fileName();
  }
  EXPECT_EQ(gerados, QStringList({"RET0105.pdf", "RET0105_1.pdf", "RET0105_2.pdf"}))
      << Textos().join('|').toStdString();
  for (const QString& g : gerados) EXPECT_TRUE(QFileInfo::exists(pasta + g)) << g.toStdString();
  EXPECT_FALSE(tela_->FiltrosReport());
  EXPECT_EQ(ui_.Previews, 3);

  TVTClientDataSet& p = tela_->cdsParametros();
  ASSERT_EQ(p.RecordCount(), 1);
  p.First();
  EXPECT_EQ(p.FieldByName("BANCO").AsString(), "237");
  EXPECT_EQ(p.FieldByName("CARTEIRA").AsString(), "09");
  EXPECT_EQ(p.FieldByName("REMESSA").AsString(), "000000");
  EXPECT_EQ(p.FieldByName("NOME_CEDENTE").AsString(), "Matriz Comércio Ltda");
  EXPECT_EQ(p.FieldByName("ARQUIVO").AsString(), "/dados/retorno/RET0105.TXT");
  EXPECT_FALSE(p.FieldByName("IMPRIMIR_OCOR").AsBoolean());

  // A file without an extension keeps its whole name.
  tela_->edtArquivoRetorno()->setText("/dados/retorno/RETORNO");
  tela_->btImprimir()->click();
  EXPECT_EQ(QFileInfo(tela_->UltimoPdf()).fileName(), "RETORNO.pdf");
}

TEST(RetornoTelaNomes, GeraNomeArquivo) {
  QTemporaryDir d;
  const QString pasta = d.path() + "/";
  EXPECT_EQ(TfrmRetorno::GeraNomeArquivo(pasta, "RET", 0), pasta + "RET.pdf");
  QFile(pasta + "RET.pdf").open(QIODevice::WriteOnly);
  QFile(pasta + "RET_1.pdf").open(QIODevice::WriteOnly);
  EXPECT_EQ(TfrmRetorno::GeraNomeArquivo(pasta, "RET", 0), pasta + "RET_2.pdf");
  EXPECT_EQ(TfrmRetorno::GeraNomeArquivo(pasta, "RET", 5), pasta + "RET_5.pdf");
}

// While the report runs it sees only fees with a value and reasons that
// were found; afterwards the datasets are whole again.
TEST_F(RetornoTela, ReportFilters) {
  tela_->SelecionarConta(2);
  tela_->edtArquivoRetorno()->setText("/dados/RET.TXT");
  TVTClientDataSet& t = tela_->cdsTarifas();
  for (const char* v : {"0", "2.5", "0"}) {
    t.Append();
    t.FieldByName("NUM_TA").SetAsString(v);
    t.FieldByName("VALOR_TA").SetAsMoney(M(v));
    t.Post();
  }
  TVTClientDataSet& m = tela_->Dados().cdsMotivosOcorrencia();
  for (const char* d : {"Título não encontrado", "Pago"}) {
    m.Append();
    m.FieldByName("Descricao").SetAsString(d);
    m.Post();
  }
  auto valores = [](const report::TReportDataSet* ds, const char* campo) {
    QStringList r;
    for (int i = 0; i < ds->RowCount(); ++i) r << ds->Value(i, ds->FieldIndex(campo)).toString();
    return r;
  };
  QStringList tarifas;
  QStringList motivos;
  ui_.AoVisualizar = [&] {
    tarifas = valores(tela_->frxTarifas(), "NUM_TA");
    motivos = valores(tela_->frxMotivosOcorrencia(), "Descricao");
  };
  tela_->btImprimir()->click();
  EXPECT_EQ(tarifas, QStringList({"2.5"}));
  EXPECT_EQ(motivos, QStringList({"Pago"}));
  EXPECT_EQ(tela_->frxTarifas()->RowCount(), 3);
  EXPECT_EQ(tela_->frxMotivosOcorrencia()->RowCount(), 2);
}

// A title click sorts the occurrences by that column.
TEST_F(RetornoTela, TitleClickSorts) {
  Importar();
  tela_->dbgDup()->horizontalHeader()->sectionClicked(2);  // "Duplicata"
  EXPECT_EQ(tela_->cdsOcorrencias().IndexFieldNames(), "NumeroDocumento");
}

TEST_F(RetornoTela, TotalsLabels) {
  tela_->SetTarifas(M("10.5"));
  tela_->SetOutrosValores(M("1234.56"));
  EXPECT_EQ(tela_->lblTarifas()->text(), "R$ 10,50");
  EXPECT_EQ(tela_->lblOutrosValores()->text(), "R$ 1.234,56");
  EXPECT_EQ(tela_->lblTotalTarifas()->text(), "R$ 1.245,06");
  EXPECT_EQ(tela_->TotalTarifas(), M("1245.06"));
  tela_->SetRemessa(42);
  EXPECT_EQ(tela_->lblRemessa()->text(), "42");
}

TEST_F(RetornoTela, OccurrenceCatalogueRefresh) {
  tela_->btnOcorrencias()->click();
  int carregados = 0;
  tela_->ImportarOcorrencias = [] { return true; };
  tela_->CarregarOcorrencias = [&] { ++carregados; };
  tela_->btnOcorrencias()->click();
  ASSERT_EQ(mensagens_.Mostradas().size(), 2u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, "Importar ocorrências");
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            "Falha ao importar as ocorrências.\n\nMotivo: Os serviços do fabricante não estão disponíveis.");
  EXPECT_EQ(mensagens_.Mostradas()[1].Texto, "Ocorrências importadas com sucesso.");
  EXPECT_EQ(carregados, 1);
}

}  // namespace

namespace {

// The "Ocorrência" column's viewer shows the reasons of the current
// occurrence only.
TEST_F(RetornoTela, ReasonsOfTheCurrentOccurrence) {
  TVTClientDataSet& oc = tela_->cdsOcorrencias();
  retornoteste::TLinhaOcorrencia a;
  a.NumeroDocumento = "A";
  retornoteste::TLinhaOcorrencia b = a;
  b.NumeroDocumento = "B";
  retornoteste::Adicionar(oc, a);
  retornoteste::Adicionar(oc, b);
  oc.First();
  const int codigoA = oc.FieldByName("Codigo").AsInteger();
  TVTClientDataSet& m = tela_->Dados().cdsMotivosOcorrencia();
  const std::tuple<int, const char*, const char*> motivos[] = {{codigoA, "01", "Título não encontrado"},
                                                               {codigoA + 1, "02", "Outro"},
                                                               {codigoA, "03", "Pago em cartório"}};
  for (const auto& [o, c, d] : motivos) {
    m.Append();
    m.FieldByName("Ocorrencia").SetAsInteger(o);
    m.FieldByName("CodOcor").SetAsString(c);
    m.FieldByName("Descricao").SetAsString(d);
    m.Post();
  }
  QStringList vistos;
  QString titulo;
  tela_->ExibirModal = [&](QDialog& d) {
    auto& viewer = dynamic_cast<TfrmMotivosOcorrencia&>(d);
    titulo = d.windowTitle();
    TVTClientDataSet& ds = viewer.cdsMotivos();
    for (ds.First(); !ds.Eof(); ds.Next())
      vistos << ds.FieldByName("CodOcor").AsString() + " " + ds.FieldByName("Descricao").AsString();
    EXPECT_EQ(viewer.grid()->Model()->headerData(1, Qt::Horizontal).toString(), "Descrição");
    viewer.btnClose()->click();
    return 0;
  };
  tela_->dbgDupEditButtonClick();
  EXPECT_EQ(titulo, "Motivos da ocorrência");
  EXPECT_EQ(vistos, QStringList({"01 Título não encontrado", "03 Pago em cartório"}));
}

// ---------------------------------------------------------------------------
// Return files from import to processing, on the screen as the user runs
// them: each case imports its files (on one screen or on two) and processes
// them, then the receivables, receipts, ledger postings and fee rows are
// compared exactly, with every message the screens showed.

// A CobreBemX component that hands over the occurrences a case prepared.
class TCobreBemXPreparado : public TCobreBemXFalso {
 public:
  std::vector<TCobreBemXOcorrencia> Preparadas;
  void CarregaArquivosRetorno() override {
    for (const TCobreBemXOcorrencia& o : Preparadas) OcorrenciasCobranca.Add() = o;
    ArquivoRetorno.Sequencia = 9;
  }
};

class RetornoPontaAPonta;

// One step: import a file on screen 0 or 1, or process that screen
// (answering Yes to the question about irregular rows when asked).
struct TPasso {
  char acao;  // 'I' import, 'P' process
  int tela;
  const char* arquivo = "";
};

struct TCasoRetorno {
  const char* nome;
  std::function<void(RetornoPontaAPonta&)> preparar;
  std::vector<std::pair<const char*, std::string>> arquivos;
  std::vector<TPasso> passos;
  // Receivables 1 and 2: "ID|STATUS_DP|TOTALPAGO_DP|NUMDUPBANCO_DP".
  QStringList duplicatas;
  QStringList recebimentos;  // "ID_DUPLICATAS_RB|VALORPAGO_RB|CODBXIN_RB"
  QStringList lancamentos;   // "VALOR_LA|DOCTO_LA"
  QStringList tarifas;       // "ID_DUPLICATAS_TA|CODIGO_TA|VALOR_TA|VROUTROS_TA"
  QStringList irregulares;   // "MOTIVO_DI|OCORRENCIA_DI" of every import
  QStringList mensagens;     // every text the screens showed, in order
};

void PrintTo(const TCasoRetorno& c, std::ostream* os) {
  *os << c.nome;
}

class RetornoPontaAPonta : public RetornoTela, public ::testing::WithParamInterface<TCasoRetorno> {
 public:
  void SetUp() override {
    RetornoTela::SetUp();
    importacaoteste::PreencherCatalogo(catalogoBancos_, {{237, "CNAB400", 2, "Entrada Confirmada", 7},
                                                         {237, "CNAB400", 6, "Liquidação", 2},
                                                         {4, "CNAB400", 2, "Entrada Confirmada", 7},
                                                         {4, "CNAB400", 6, "Liquidação", 2},
                                                         {218, "CNAB400", 2, "Entrada Confirmada", 7},
                                                         {218, "CNAB400", 6, "Liquidação", 2},
                                                         {336, "CNAB400", 2, "Entrada Confirmada", 7},
                                                         {336, "CNAB400", 6, "Liquidação", 2},
                                                         {707, "CNAB400", 2, "Entrada Confirmada", 7},
                                                         {707, "CNAB400", 6, "Liquidação", 2}});
    segunda_ = std::make_unique<TfrmRetorno>(dm_, janela_);
    for (TfrmRetorno* t : {tela_.get(), segunda_.get()}) {
      t->SetCatalogoOcorrencias(&catalogoBancos_);
      t->SetReportUi(&ui_);
      t->SetCobreBemX(&cobreBemX_);
    }
  }
  void TearDown() override {
    segunda_.reset();
    RetornoTela::TearDown();
  }

  void Sql(const QString& sql) { inst_.Erp().Exec(sql); }

  // Account 2 becomes an account of `banco` whose beneficiary is the one of
  // the bank's return fixture.
  void ContaDoBanco(const char* banco, const char* agencia, const char* digAgencia, const char* conta,
                    const char* digConta, const char* cedente) {
    Sql(QStringLiteral("UPDATE CONTA SET BANCO_CO = '%1', NUMINSC_CO = '11222333000181' WHERE COD_CO = 'BRD01'")
            .arg(banco));
    Sql(QStringLiteral("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '%1', DIG_AGENCIA_CC = '%2', NUMCONTA_CC = '%3', "
                       "DIG_CONTA_CC = '%4', CEDENTE_CC = '%5' WHERE COD_CC = 2")
            .arg(agencia, digAgencia, conta, digConta, cedente));
  }

  TCobreBemXPreparado cobreBemX_;
  TVTClientDataSet catalogoBancos_;
  std::unique_ptr<TfrmRetorno> segunda_;
};

// A Bradesco return of account 2 (agency 1234, company code 1234).
std::string Bradesco(const std::vector<Detalhe400>& detalhes) {
  return importacaoteste::Retorno400Bradesco(detalhes, 105);
}

Detalhe400 PagamentoDe1() {
  return Detalhe400("000101,A,1,1,2", "06").Valor(150075).Tarifa(210).Pago(150075).Credito("170325");
}

// The return fixture of a bank with its header and first detail only: the
// detail made an occurrence of receivable 1 in remittance 2 (control text
// at the bank's position) with the occurrence code 88, which the bank's
// tables do not have.
std::string FixtureComCodigoDesconhecido(const char* banco, int posControle, const std::string& controle,
                                         int posCodigo) {
  QFile f(testdb::FixturesDir() + QStringLiteral("/../%1/retorno400.ret").arg(banco));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture ausente");
  const QList<QByteArray> linhas = f.readAll().split('\n');
  std::string detalhe = linhas.at(1).toStdString();
  detalhe.replace(static_cast<std::size_t>(posControle - 1), controle.size(), controle);
  detalhe.replace(static_cast<std::size_t>(posCodigo - 1), 2, "88");
  std::string trailer;
  for (const QByteArray& l : linhas)
    if (l.startsWith('9')) trailer = l.toStdString();
  // The trailer now stands as the third record: numbered where it stands.
  trailer.replace(394, 6, "000003");
  return linhas.at(0).toStdString() + "\n" + detalhe + "\n" + trailer + "\n";
}

// A bank's return fixture as it is.
std::string Fixture(const char* caminho) {
  QFile f(testdb::FixturesDir() + QStringLiteral("/../") + QString::fromLatin1(caminho));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture ausente");
  return f.readAll().toStdString();
}

void PermitirNossoNumeroDe2(RetornoPontaAPonta& t) {
  t.Sql(
      "INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('TESSALY', 'PERMITE_IMPORTAR_NOSSONUMERO', "
      "'S')");
  t.Sql("UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '00000054321', CONTABANCO_DP = 'BRD01' WHERE ID_DP = 2");
}

Detalhe400 PagamentoPorNossoNumero(long pago) {
  return Detalhe400("PEDIDO 4712", "06")
      .NossoNumero("00000054321")
      .Valor(150075)
      .Tarifa(210)
      .Pago(pago)
      .Credito("170325");
}

const QString kAvisoIrregulares =
    "Este retorno possui duplicatas com situação irregular. É possível conferir clicando na aba \"Duplicatas "
    "Irregulares\"";
const QString kPerguntaIrregulares =
    "Este retorno possui duplicatas com situação irregular. Deseja continuar o processamento?";
const QString kBaixa123 = "Baixa(s) efetuda(s) com sucesso: \n\r - 000123";
const QString kSemProcedimento =
    "Não é possível processar remessas que não tenham ocorrência cadastrada, entre em contato com o suporte "
    "técnico.";
const QString kNadaAProcessar = "É necessário importar as duplicatas antes de realizar a baixa.";
// The warning of a file whose number 105 the account processed, with the
// day it was processed and the name it had.
const QString kJaProcessado105 =
    "~^O arquivo de retorno número 105 desta conta de cobrança já foi processado em \\d\\d/\\d\\d/\\d{4} "
    "\\(arquivo ";
const QStringList kAbertas = {"1|A|0|<null>", "2|A|0|<null>"};

TCasoRetorno CodigoDesconhecido(const char* nome, const char* banco, int posControle, const char* controle,
                                int posCodigo, std::function<void(RetornoPontaAPonta&)> conta) {
  return {nome,
          std::move(conta),
          {{"RET88.RET", FixtureComCodigoDesconhecido(banco, posControle, controle, posCodigo)}},
          {{'I', 0, "RET88.RET"}, {'P', 0}},
          kAbertas,
          {},
          {},
          {},
          {"Duplicata com procedimento não cadastrado. (88)|88"},
          {kAvisoIrregulares, TextoNenhumaAplicavel({"Duplicata 000101/A (filial 1), ocorrência 88: Duplicata com "
                                                     "procedimento não cadastrado. (88)"})}};
}

TCobreBemXOcorrencia SoTarifa() {
  TCobreBemXOcorrencia o;
  o.CodigoOcorrencia = QStringLiteral("28");
  o.NossoNumero = QString(18, QLatin1Char(' '));
  o.DataOcorrencia = QStringLiteral("14/03/2025");
  o.ValorTaxaCobranca = *bol::Money::Parse("2");
  o.ValorOutrasDespesas = *bol::Money::Parse("0.4");
  return o;
}

void ContaCobreBemXSoTarifa(RetornoPontaAPonta& t) {
  t.Sql("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 2");
  t.cobreBemX_.Preparadas = {SoTarifa()};
}

void AlertaPagamentoMenor(RetornoPontaAPonta& t) {
  t.Sql("INSERT INTO CONTAS_COBRANCA_PARAMETROS VALUES (3, 2, 'ALERTA_DUP_VALOR_MENOR', 'S')");
}

// The refusal of processing when every occurrence of the import is
// irregular: one line per occurrence, its receivable and reason.
QString NenhumaAplicavel(const QString& linha) {
  return TextoNenhumaAplicavel({linha});
}

const QString kPagamentoDe1 = "Duplicata 000101/A (filial 1), ocorrência 06: ";

// The same detail record twice: the second line the first one again, its
// sequence number included.
std::string DetalheRepetido() {
  const std::string arquivo = Bradesco({PagamentoDe1(), Detalhe400("000102,A,1,3,2", "02").Valor(234560)});
  std::vector<std::string> linhas;
  for (std::size_t i = 0; i < arquivo.size();) {
    const std::size_t fim = arquivo.find("\r\n", i);
    linhas.push_back(arquivo.substr(i, fim - i));
    i = fim + 2;
  }
  return linhas[0] + "\r\n" + linhas[1] + "\r\n" + linhas[1] + "\r\n" + linhas[3] + "\r\n";
}

const TCasoRetorno kCasosRetorno[] = {
    {"payment matched by control number",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1()})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     {"1|Q|1500.75|<null>", "2|A|0|<null>"},
     {"1|1500.75|123"},
     {"1500.75|123"},
     {"1|06|2.1|0"},
     {},
     {kBaixa123}},
    {"payment matched by nosso número",
     PermitirNossoNumeroDe2,
     {{"CB150325.RET", Bradesco({PagamentoPorNossoNumero(150075)})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     {"1|A|0|<null>", "2|Q|1500.75|00000054321"},
     {"2|1500.75|123"},
     {"1500.75|123"},
     {"2|06|2.1|0"},
     {},
     {kBaixa123}},
    // Bradesco's reader keeps a code outside its tables already.
    {"unknown code of bank 237",
     {},
     {{"CB150325.RET", Bradesco({Detalhe400("000101,A,1,1,2", "97").Pago(150075).NossoNumero("00000054321"),
                                 Detalhe400("000102,A,1,3,2", "02")})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {"Duplicata com procedimento não cadastrado. (97)|97"},
     {kAvisoIrregulares, kSemProcedimento}},
    CodigoDesconhecido("unknown code of bank 004", "004", 38, "000101,A,1,1,2           ", 109,
                       [](RetornoPontaAPonta& t) { t.ContaDoBanco("004", "0123", "4", "1234567", "8", ""); }),
    CodigoDesconhecido("unknown code of bank 218", "218", 35, "000101,A,1,1,2           ", 110,
                       [](RetornoPontaAPonta& t) { t.ContaDoBanco("218", "0001", "", "", "", "1234567"); }),
    CodigoDesconhecido(
        "unknown code of bank 336", "336", 117, "RM00000010", 109,
        [](RetornoPontaAPonta& t) { t.ContaDoBanco("336", "0001", "", "12345678", "9", "1234567"); }),
    CodigoDesconhecido(
        "unknown code of bank 707", "707", 38, "000101,A,1,1,2           ", 109,
        [](RetornoPontaAPonta& t) { t.ContaDoBanco("707", "0001", "9", "1234567", "8", "123456"); }),
    // The bank reports one payment twice, the second time with another
    // credit date: not a repeated record, but a second settlement.
    {"the same title paid twice in one file",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1(), PagamentoDe1().Credito("180325")})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     {"1|Q|1500.75|<null>", "2|A|0|<null>"},
     {"1|1500.75|123"},
     {"1500.75|123"},
     {"1|06|2.1|0"},
     {"Duplicata com Baixa em Duplicidade no Arquivo de Retorno.|06"},
     {kAvisoIrregulares, kPerguntaIrregulares, kBaixa123}},
    // The amounts paid against a receivable that owes 1,500.75: far less is
    // never settled as paid, a little less is, with the optional warning.
    {"a liquidation paid 0.01",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1().Pago(1)})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {"Pagamento menor que o devido: a duplicata não foi baixada. (Valor Pago: R$ 0,01 => Valor Devido: R$ "
      "1500,75)|06"},
     {kAvisoIrregulares,
      NenhumaAplicavel(kPagamentoDe1 + "Pagamento menor que o devido: a duplicata não foi baixada. (Valor Pago: "
                                       "R$ 0,01 => Valor Devido: R$ 1500,75)")}},
    {"a liquidation paid one digit less",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1().Pago(100075)})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {"Pagamento menor que o devido: a duplicata não foi baixada. (Valor Pago: R$ 1000,75 => Valor Devido: R$ "
      "1500,75)|06"},
     {kAvisoIrregulares,
      NenhumaAplicavel(kPagamentoDe1 + "Pagamento menor que o devido: a duplicata não foi baixada. (Valor Pago: "
                                       "R$ 1000,75 => Valor Devido: R$ 1500,75)")}},
    {"a liquidation paid less within the margin",
     AlertaPagamentoMenor,
     {{"CB150325.RET", Bradesco({PagamentoDe1().Pago(148000)})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     {"1|Q|1480|<null>", "2|A|0|<null>"},
     {"1|1480|123"},
     {"1480|123"},
     {"1|06|2.1|0"},
     {},
     {"Este retorno possui duplicatas com valor de pagamento menor que o valor da duplicata.", kBaixa123}},
    // The payment date is the settlement's and the receipt's.
    {"a liquidation without payment date",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1().Data("000000")})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {"Liquidação sem data de pagamento: a duplicata não foi baixada.|06"},
     {kAvisoIrregulares,
      NenhumaAplicavel(kPagamentoDe1 + "Liquidação sem data de pagamento: a duplicata não foi baixada.")}},
    {"a liquidation credited before its payment",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1().Credito("140325")})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {"Data de crédito (14/03/2025) anterior à data de pagamento (15/03/2025): a duplicata não foi baixada.|06"},
     {kAvisoIrregulares,
      NenhumaAplicavel(kPagamentoDe1 +
                       "Data de crédito (14/03/2025) anterior à data de pagamento (15/03/2025): a duplicata não "
                       "foi baixada.")}},
    // A damaged file: refused by its reader, naming the line; nothing of it
    // is imported, so nothing is processed.
    {"the same detail line twice",
     {},
     {{"CB150325.RET", DetalheRepetido()}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {},
     {"~linha 3", kNadaAProcessar}},
    // Another file with a number the account already processed: the clerk
    // is warned on import and may go on.
    {"a file number already processed",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1()})},
      {"CB160325.RET", Bradesco({Detalhe400("000102,A,1,3,2", "02").Valor(234560).Tarifa(150)})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}, {'I', 0, "CB160325.RET"}, {'P', 0}},
     {"1|Q|1500.75|<null>", "2|A|0|<null>"},
     {"1|1500.75|123"},
     {"1500.75|123"},
     {"1|06|2.1|0", "3|02|1.5|0"},
     {},
     {kBaixa123, kJaProcessado105 + "CB150325"}},
    {"one file under two names, imported on two screens, both processed",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1()})}, {"CB150325-COPIA.RET", Bradesco({PagamentoDe1()})}},
     {{'I', 0, "CB150325.RET"}, {'I', 1, "CB150325-COPIA.RET"}, {'P', 0}, {'P', 1}},
     {"1|Q|1500.75|<null>", "2|A|0|<null>"},
     {"1|1500.75|123"},
     {"1500.75|123"},
     {"1|06|2.1|0"},
     {},
     // The second screen's payment is the occurrence the first applied.
     {kBaixa123, TextoJaAplicadas({"Duplicata 000101/A (filial 1), ocorrência 06: já aplicada por outro "
                                   "processamento."})}},
    {"one file under two names, the second imported after the first was processed",
     {},
     {{"CB150325.RET", Bradesco({PagamentoDe1()})}, {"CB150325-COPIA.RET", Bradesco({PagamentoDe1()})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}, {'I', 0, "CB150325-COPIA.RET"}, {'P', 0}},
     {"1|Q|1500.75|<null>", "2|A|0|<null>"},
     {"1|1500.75|123"},
     {"1500.75|123"},
     {"1|06|2.1|0"},
     {"Duplicata já processada.|06"},
     // Nothing is left to apply: the second processing is refused, saying why.
     {kBaixa123, kJaProcessado105 + "CB150325", kAvisoIrregulares, kRetornoJaProcessado}},
    {"another beneficiary's file",
     [](RetornoPontaAPonta& t) { t.Sql("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '4321' WHERE COD_CC = 2"); },
     {{"CB150325.RET", Bradesco({PagamentoDe1()})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {},
     {"O arquivo de retorno é de outro beneficiário e não foi importado. Beneficiário do arquivo: MATRIZ "
      "COMERCIO "
      "LTDA, CNPJ/CPF 12.345.678/0001-95, agência 1234 conta 0001234, código 00000000000000001234. "
      "Beneficiário "
      "da conta de cobrança \"Bradesco carteira 09\": Matriz Comércio Ltda, CNPJ/CPF 12345678000195, agência "
      "4321 conta 0001234, código 0001234. (Agencia: 1234 \\ Conta: 0001234 do arquivo não correspondem aos "
      "dados do Cedente!)",
      kNadaAProcessar}},
    {"a fee-only record processed twice, one after the other",
     ContaCobreBemXSoTarifa,
     {{"TARIFAS.RET", "28"}},
     {{'I', 0, "TARIFAS.RET"}, {'P', 0}, {'I', 0, "TARIFAS.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {"0|28|2|0.4"},
     {"Tarifa já processada.|28"},
     {"~^O arquivo de retorno número 9 desta conta de cobrança já foi processado em .* \\(arquivo TARIFAS\\)",
      kAvisoIrregulares, kRetornoJaProcessado}},
    {"a fee-only record imported on two screens, both processed",
     ContaCobreBemXSoTarifa,
     {{"TARIFAS.RET", "28"}, {"TARIFAS-COPIA.RET", "28"}},
     {{'I', 0, "TARIFAS.RET"}, {'I', 1, "TARIFAS-COPIA.RET"}, {'P', 0}, {'P', 1}},
     kAbertas,
     {},
     {},
     {"0|28|2|0.4"},
     {},
     {}},
    // A valid record whose paid amount is zeros: settling it would mark the
    // receivable paid with nothing received.
    {"a liquidation whose paid amount is zeros",
     {},
     {{"CB150325.RET",
       Bradesco({Detalhe400("000101,A,1,1,2", "06").Valor(150075).Tarifa(210).Credito("170325")})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {"Pagamento sem valor: a liquidação não informa o valor pago, e a duplicata não foi baixada.|06"},
     {kAvisoIrregulares,
      NenhumaAplicavel(kPagamentoDe1 +
                       "Pagamento sem valor: a liquidação não informa o valor pago, e a duplicata não foi baixada.")}},
    {"another bank's file",
     {},
     {{"ITAU.RET", Fixture("341/retorno400.ret")}},
     {{'I', 0, "ITAU.RET"}, {'P', 0}},
     kAbertas,
     {},
     {},
     {},
     {},
     {"O arquivo de retorno é do banco 341 (BANCO ITAU SA) e a conta de cobrança \"Bradesco carteira 09\" é "
      "do "
      "banco 237 (BRADESCO). O arquivo não foi importado.",
      kNadaAProcessar}},
    {"payment matched by nosso número above what the receivable owes",
     PermitirNossoNumeroDe2,
     {{"CB150325.RET", Bradesco({PagamentoPorNossoNumero(200000)})}},
     {{'I', 0, "CB150325.RET"}, {'P', 0}},
     {"1|A|0|<null>", "2|A|0|00000054321"},
     {},
     {},
     {},
     {"Duplicata com valor de Recebimento maior que o valor de Débito. (Valor Pago: R$ 2000,00 => Valor "
      "Débito: "
      "R$ 1500,75)|06"},
     {kAvisoIrregulares,
      NenhumaAplicavel("Duplicata 000101/B (filial 1), ocorrência 06: Duplicata com valor de Recebimento maior que o "
                       "valor de Débito. (Valor Pago: R$ 2000,00 => Valor Débito: R$ 1500,75)")}},
};

TEST_P(RetornoPontaAPonta, EachPaymentAppliedOnceToItsReceivable) {
  const TCasoRetorno& c = GetParam();
  if (c.preparar) c.preparar(*this);
  dm_.AtualizarContasCobranca();
  std::map<std::string, QString> caminhos;
  for (const auto& [nome, bytes] : c.arquivos) {
    caminhos[nome] = QDir(pasta_.path()).filePath(QString::fromLatin1(nome));
    importacaoteste::Gravar(caminhos[nome], bytes);
  }

  TfrmRetorno* telas[] = {tela_.get(), segunda_.get()};
  QStringList irregulares;
  for (const TPasso& p : c.passos) {
    TfrmRetorno& t = *telas[p.tela];
    if (p.acao == 'I') {
      t.SelecionarConta(2);
      t.edtArquivoRetorno()->setText(caminhos.at(p.arquivo));
      t.btImportar()->click();
      irregulares += importacaoteste::Linhas(t.cdsDuplIrregular(), QStringLiteral("MOTIVO_DI;OCORRENCIA_DI"));
    } else {
      // The question about irregular rows comes only after the refusals.
      const bool aplicavel = (!t.cdsOcorrencias().IsEmpty() || !t.cdsTarifas().IsEmpty()) && !t.FMotivoCadastrado;
      if (aplicavel && !t.cdsDuplIrregular().IsEmpty()) mensagens_.ResponderSim();
      t.btnProcessar()->click();
    }
  }

  EXPECT_EQ(Linhas(con_, "SELECT ID_DP, STATUS_DP, TOTALPAGO_DP, NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP IN "
                         "(1, 2) ORDER BY ID_DP"),
            c.duplicatas);
  EXPECT_EQ(Linhas(con_, "SELECT ID_DUPLICATAS_RB, VALORPAGO_RB, CODBXIN_RB FROM RECEBTO ORDER BY COD_RB"),
            c.recebimentos);
  EXPECT_EQ(Linhas(con_, "SELECT VALOR_LA, DOCTO_LA FROM LANCTO ORDER BY CODLANCTO_LA"), c.lancamentos);
  EXPECT_EQ(Linhas(con_, "SELECT ID_DUPLICATAS_TA, CODIGO_TA, VALOR_TA, VROUTROS_TA FROM TARIFAS_DUPLIC"),
            c.tarifas);
  EXPECT_EQ(irregulares, c.irregulares);
  // "~" starts a pattern: a reader's refusal is matched by the line it names.
  const QStringList textos = Textos();
  bool iguais = textos.size() == c.mensagens.size();
  for (qsizetype i = 0; iguais && i < textos.size(); ++i)
    iguais = c.mensagens[i].startsWith(u'~')
                 ? textos[i].contains(QRegularExpression(c.mensagens[i].mid(1), QRegularExpression::CaseInsensitiveOption))
                 : textos[i] == c.mensagens[i];
  EXPECT_TRUE(iguais) << Textos().join("\n---\n").toStdString();
  EXPECT_EQ(mensagens_.RespostasPendentes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Retornos, RetornoPontaAPonta, ::testing::ValuesIn(kCasosRetorno),
                         [](const ::testing::TestParamInfo<TCasoRetorno>& i) {
                           std::string n;
                           for (const char ch : std::string(i.param.nome))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// ---------------------------------------------------------------------------
// The database fails while the import walks the file's second title: the
// ERP refuses to register the bank's code 02 of the entry of receivable 3,
// after the payment of receivable 1 was walked and its code 06 registered.
// The error is shown and nothing of the file stays on the screen (the rest
// of it was never walked nor the whole file checked), so "Processar" applies
// nothing; the code registered for the first title stays. The same file is
// read by the boleto model or by the CobreBemX component.
class RetornoFalhaNaCaminhada : public RetornoTela, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RetornoTela::SetUp();
    tela_->SetCobreBemX(&cobreBemX_);
  }

  // The payment of receivable 1 and the entry of receivable 3, as the
  // component hands them over.
  void ContaDoComponente() {
    inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 2");
    dm_.AtualizarContasCobranca();
    TCobreBemXOcorrencia pagamento;
    pagamento.NumeroControle = "000101,A,1,1,2";
    pagamento.CodigoOcorrencia = "06";
    pagamento.DataOcorrencia = "15/03/2025";
    pagamento.DataCredito = "17/03/2025";
    pagamento.ValorDocumento = M("1500.75");
    pagamento.ValorPago = M("1500.75");
    pagamento.ValorCredito = M("1498.65");
    pagamento.ValorTaxaCobranca = M("2.1");
    pagamento.Pagamento = true;
    TCobreBemXOcorrencia entrada;
    entrada.NumeroControle = "000102,A,1,3,2";
    entrada.CodigoOcorrencia = "02";
    entrada.DataOcorrencia = "15/03/2025";
    entrada.ValorDocumento = M("2345.6");
    cobreBemX_.Preparadas = {pagamento, entrada};
  }

  TCobreBemXPreparado cobreBemX_;
};

TEST_P(RetornoFalhaNaCaminhada, LeavesNothingToProcess) {
  if (GetParam()) ContaDoComponente();
  inst_.Erp().Exec("CREATE EXCEPTION E_OCORRENCIA_RECUSADA 'ocorrência 02 do banco 237 recusada pelo ERP'");
  inst_.Erp().Exec(
      "CREATE TRIGGER T_RECUSA_OCORRENCIA FOR OCORRBCO BEFORE INSERT AS BEGIN "
      "IF (NEW.COD_OC = '02' AND NEW.BANCO_OC = '237') THEN EXCEPTION E_OCORRENCIA_RECUSADA; END");
  tela_->SelecionarConta(2);
  tela_->edtArquivoRetorno()->setText(ArquivoRetorno());
  tela_->btImportar()->click();

  ASSERT_EQ(mensagens_.Mostradas().size(), 1u) << Textos().join('\n').toStdString();
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_TRUE(mensagens_.Mostradas()[0].Texto.contains("ocorrência 02 do banco 237 recusada pelo ERP"))
      << Textos().join('\n').toStdString();
  EXPECT_EQ(tela_->dbgDup()->model()->rowCount(), 0);
  EXPECT_TRUE(tela_->cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(tela_->cdsTarifas().IsEmpty());
  EXPECT_TRUE(tela_->cdsDuplIrregular().IsEmpty());
  EXPECT_EQ(Linhas(con_, "SELECT COD_OC, SIT_OC, PROCEDIMENTO_OC FROM OCORRBCO WHERE BANCO_OC = '237'"),
            QStringList({"06|-1|Q"}));

  mensagens_.Limpar();
  tela_->btnProcessar()->click();
  EXPECT_EQ(Textos(), QStringList({kNadaAProcessar}));
  EXPECT_EQ(
      Linhas(con_,
             "SELECT ID_DP, STATUS_DP, TOTALPAGO_DP FROM DUPLICATAS WHERE ID_DP IN (1, 3) ORDER BY ID_DP"),
      QStringList({"1|A|0", "3|A|0"}));
  EXPECT_EQ(Linhas(con_,
                   "SELECT COD_RD, SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = 2 "
                   "ORDER BY COD_RD"),
            QStringList({"10|E", "11|E"}));
  for (const char* tabela : {"RECEBTO", "BXINTEG", "LANCTO", "TARIFAS_DUPLIC", "RETORNO_COBRANCA"})
    EXPECT_EQ(Valor(con_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)), "0") << tabela;
}

INSTANTIATE_TEST_SUITE_P(Leitores, RetornoFalhaNaCaminhada, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "CobreBemX" : "Boleto");
                         });

}  // namespace
