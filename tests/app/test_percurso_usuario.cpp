// The program's main road as a user walks it on a fresh sample installation
// (made by the cobranca-exemplo tool in a temporary folder), offscreen: the
// login as FINANCEIRO, the remittance screen (an account of the built-in
// engine, the search, two receivables ticked, the export and its file), the
// boleto screen (the same receivables printed, the PDF read back with
// pdftotext), a Bradesco CNAB 400 return paying them, and the return screen
// (import and processing: the receivables settled). Each screen's picture
// goes to the build folder for looking at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "accounts/uContasFilial.h"
#include "accounts/uPadraoExportacao.h"
#include "app/uLogin.h"
#include "app/uPrincipal.h"
#include "boleto/BolBoleto.h"
#include "controls/DFastReport.h"
#include "controls/DataSetModel.h"
#include "controls/VTDBGrid.h"
#include "controls/uPesquisaPadrao.h"
#include "data/FbConnection.h"
#include "issuing/uBolBoletoFCFR.h"
#include "issuing/uBoletos.h"
#include "remittance/uEnvio.h"
#include "returns/uRetorno.h"
#include "services/CatalogoOcorrencias.h"
#include "services/ServicosPrograma.h"
#include "tests/app/AppTestSupport.h"
#include "tests/returns/ImportacaoTeste.h"

#ifndef COBRANCA_EXEMPLO
#error "COBRANCA_EXEMPLO must name the sample installation tool"
#endif
#ifndef PDFTOTEXT
#error "PDFTOTEXT must name pdftotext"
#endif

namespace {

// The report dialogs: the first template, no preview shown.
class ReportUiTeste : public controls::TReportModuleUi {
 public:
  int Previews = 0;
  void Warning(const QString&) override {}
  int ChooseTemplate(controls::TdmFastReport&, const std::vector<controls::TReportRow>& rows, bool) override {
    return rows.empty() ? 0 : rows.front().Codigo;
  }
  std::optional<QString> AskDescription(const QString&, const QStringList&) override { return std::nullopt; }
  void ShowPreview(const report::TPreparedReport&, const QString&) override { ++Previews; }
  void Design(controls::TdmFastReport&, const QByteArray&) override {}
  std::optional<QString> ChooseOrder(const QStringList&, const QStringList&) override { return std::nullopt; }
};

// The boleto printing bridge's dialogs: previews counted, files where asked.
class ImpressaoUiTeste : public TBolBoletoFCFRUi {
 public:
  explicit ImpressaoUiTeste(int& previews) : previews_(previews) {}
  bool Imprimir(const report::TPreparedReport&, const TBolImpressaoPedido&) override { return true; }
  void Visualizar(const report::TPreparedReport&, const QString&, const QString&) override { ++previews_; }
  std::optional<QString> EscolherArquivo(const QString& s, const QString&) override { return s; }

 private:
  int& previews_;
};

QString TextoPdf(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A field of a CNAB 400 line, positions 1-based and inclusive.
std::string Campo(const QByteArray& linha, int de, int ate) {
  return linha.mid(de - 1, ate - de + 1).toStdString();
}

class PercursoUsuario : public ::testing::Test {
 protected:
  PercursoUsuario()
      : dados_("COBRANCA_DATA", pasta_.filePath(QStringLiteral("dados"))),
        config_("COBRANCA_CONFIG", pasta_.filePath(QStringLiteral("exemplo/Parametros.ini"))),
        instaladas_(mensagens_) {
    apptest::GarantirAplicacao();
  }

  // The sample installation exactly as scripts/run makes it.
  void CriarExemplo() {
    QProcess p;
    p.start(QStringLiteral(COBRANCA_EXEMPLO), {pasta_.filePath(QStringLiteral("exemplo"))});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    erp_ = pasta_.filePath(QStringLiteral("exemplo/erp.fdb"));
  }

  QStringList Linhas(const QString& sql) {
    QStringList r;
    {
      QSqlQuery q(OpenFirebird(QStringLiteral("percurso-leitura"), erp_));
      EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
      while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
          v << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
        r << v.join(QLatin1Char('|'));
      }
    }
    CloseFirebird(QStringLiteral("percurso-leitura"));
    return r;
  }

  QString Erros() const {
    QStringList t;
    for (const auto& m : mensagens_.Mostradas())
      if (m.Tipo == TTipoMensagem::Erro || m.Tipo == TTipoMensagem::Alerta) t << m.Titulo + ": " + m.Texto;
    return t.join('\n');
  }

  void Foto(QWidget& janela, const QString& nome) {
    QApplication::processEvents();
    EXPECT_TRUE(janela.grab().save(apptest::PastaSaida() + "/percurso-" + nome + ".png"));
  }

  // Ticks the rows of these receivables through the grid's check box column.
  static void Marcar(TVTDBGrid* grade, TVTClientDataSet& ds, const QList<int>& ids) {
    const int idDp = ds.FieldByName(QStringLiteral("ID_DP")).Index();
    const int coluna = grade->Model()->ColumnOfField(QStringLiteral("SELEC"));
    ASSERT_GE(coluna, 0);
    for (int id : ids) {
      int linha = -1;
      for (int i = 0; i < ds.RecordCount(); ++i)
        if (ds.RowValue(i, idDp).toInt() == id) linha = i;
      ASSERT_GE(linha, 0) << id;
      ASSERT_TRUE(grade->Model()->Toggle(linha, coluna)) << id;
    }
  }

  static QList<int> Ids(TVTClientDataSet& ds) {
    QList<int> ids;
    if (!ds.Active()) return ids;
    const int f = ds.FieldByName(QStringLiteral("ID_DP")).Index();
    for (int i = 0; i < ds.RecordCount(); ++i) ids << ds.RowValue(i, f).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // The login of the sample's user on the main window.
  void Entrar(TdmPrinc& dm, TfrmPrincipal& janela) {
    TfrmLogin login(dm, janela, {});
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    login.edtUsuario()->setText(QStringLiteral("FINANCEIRO"));
    login.edtSenha()->setText(QStringLiteral("cobranca"));
    login.btLogin()->click();
    QTRY_VERIFY_WITH_TIMEOUT(janela.isVisible(), 30000);
  }

  QTemporaryDir pasta_;
  testprinc::TVariavelAmbiente dados_;
  testprinc::TVariavelAmbiente config_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  QString erp_;
};

TEST_F(PercursoUsuario, RemessaBoletosERetornoNoExemplo) {
  CriarExemplo();
  const TSettings settings = testprinc::SettingsTeste();
  TdmPrinc dm(settings);
  dm.SetEncerrar([] {});
  TfrmPrincipal janela(dm);
  // The program's services as the start-up makes them (the maker's services
  // are not reached: the catalogue is the local copy the sample left).
  TServicosPrograma servicos(settings, dm);
  TServicosTelas servicosTelas;
  servicosTelas.CatalogoOcorrencias = &servicos.Catalogo().cdsOcorrencias();
  janela.SetServicosTelas(std::move(servicosTelas));

  // The login of the sample's user.
  {
    TfrmLogin login(dm, janela, {});
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    login.edtUsuario()->setText(QStringLiteral("FINANCEIRO"));
    login.edtSenha()->setText(QStringLiteral("cobranca"));
    login.btLogin()->click();
    QTRY_VERIFY_WITH_TIMEOUT(janela.isVisible(), 30000);
  }
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(janela.Usuario(), "FINANCEIRO");
  Foto(janela, "0-principal");

  // ---- Remittance: the Bradesco account of the built-in engine ----
  janela.Botao(QStringLiteral("btEnvio"))->click();
  ASSERT_EQ(Erros(), "");
  auto* envio = qobject_cast<TfrmEnvio*>(janela.Forms().last());
  ASSERT_NE(envio, nullptr);
  ReportUiTeste reportUi;
  envio->SetReportUi(&reportUi);
  const int bradesco = envio->cbContaCobranca()->findText(QStringLiteral("Bradesco carteira 09"));
  ASSERT_GE(bradesco, 0);
  const int codConta = envio->cbContaCobranca()->itemData(bradesco).toInt();
  EXPECT_EQ(Linhas(QStringLiteral("SELECT TIPO_CONFIG_CC, LAYOUT_ENVIO_CC FROM CONTAS_COBRANCA WHERE COD_CC = %1")
                       .arg(codConta)),
            QStringList{"1|CNAB400"});
  // Chosen as the user does: the list's activation runs the account's checks.
  envio->cbContaCobranca()->setCurrentIndex(bradesco);
  emit envio->cbContaCobranca()->activated(bradesco);
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(envio->AcaoTexto(), "01 - Remessa");
  envio->btPesquisar()->click();
  ASSERT_EQ(Erros(), "");
  const QList<int> encontradas = Ids(envio->cdsListarDuplicatas());
  ASSERT_GE(encontradas.size(), 2) << "nenhuma duplicata a enviar com os filtros da tela";
  const QList<int> enviadas = encontradas.mid(0, 2);
  Marcar(envio->dbgDup(), envio->cdsListarDuplicatas(), enviadas);
  EXPECT_EQ(envio->FSelecionados, 2);
  EXPECT_EQ(envio->status(1)->text(), "Selecionadas: 2");
  Foto(janela, "1-envio");
  const QString pastaRemessa =
      Linhas(QStringLiteral("SELECT REMESSA_CO FROM CONTA WHERE COD_CO = 'BRD01'")).value(0);
  envio->btExportar()->click();
  ASSERT_EQ(Erros(), "");
  const QStringList arquivos = QDir(pastaRemessa).entryList(QDir::Files);
  ASSERT_EQ(arquivos.size(), 1) << pastaRemessa.toStdString();
  // The receipt: its PDF beside the account's reports, and its preview.
  EXPECT_TRUE(QFile::exists(QDir(envio->PastaRecibos()).filePath(arquivos[0] + ".pdf")));
  EXPECT_EQ(reportUi.Previews, 1);
  QFile remessa(QDir(pastaRemessa).filePath(arquivos[0]));
  ASSERT_TRUE(remessa.open(QIODevice::ReadOnly));
  const QByteArray bytes = remessa.readAll();
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  QList<QByteArray> linhas = bytes.split('\n');
  linhas.removeLast();
  for (QByteArray& l : linhas) {
    ASSERT_TRUE(l.endsWith('\r'));
    l.chop(1);
    EXPECT_EQ(l.size(), 400);
  }
  QFile::remove(apptest::PastaSaida() + "/percurso-remessa.rem");
  remessa.copy(apptest::PastaSaida() + "/percurso-remessa.rem");
  // Header, a detail "1" per receivable (each may be followed by its
  // records of other types), trailer.
  ASSERT_GE(linhas.size(), 4);
  EXPECT_TRUE(linhas[0].startsWith("01REMESSA01COBRANCA")) << linhas[0].toStdString();
  EXPECT_EQ(Campo(linhas[0], 77, 79), "237");
  EXPECT_TRUE(linhas.last().startsWith('9'));
  QList<QByteArray> tipo1;
  for (const QByteArray& l : linhas)
    if (l.startsWith('1')) tipo1 << l;
  ASSERT_EQ(tipo1.size(), 2);
  // Each receivable went out with its nosso número and number, and the
  // database holds the remittance.
  struct Enviada {
    int id;
    std::string controle, nossoNumero, documento;
    long valor;
  };
  std::vector<Enviada> detalhes;
  for (int i = 1; i <= 2; ++i) {
    const QByteArray& d = tipo1[i - 1];
    EXPECT_EQ(Campo(d, 109, 110), "01");
    const int id = enviadas[i - 1];
    const QStringList dp =
        Linhas(QStringLiteral("SELECT NUM_DP, NUMDUPBANCO_DP, REMESSA_DP, TPCOBRANCA_DP, CONTABANCO_DP "
                              "FROM DUPLICATAS WHERE ID_DP = %1")
                   .arg(id));
    ASSERT_EQ(dp.size(), 1);
    const QStringList c = dp[0].split('|');
    EXPECT_EQ(Campo(d, 111, 116), c[0].toStdString());
    EXPECT_NE(c[1], "<null>") << id;
    EXPECT_EQ(Campo(d, 71, 81), c[1].right(11).toStdString());
    EXPECT_EQ(c[4], "BRD01");
    detalhes.push_back({id, Campo(d, 38, 62), Campo(d, 71, 81), Campo(d, 111, 120), std::stol(Campo(d, 127, 139))});
  }
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL RD JOIN REMESSA_COBRANCA RC "
                                  "ON RC.COD_RC = RD.REMESSA_COBRANCA_RD WHERE RC.CONTA_COBRANCA_RC = %1 "
                                  "AND RD.DUPLICATA_RD IN (%2, %3)")
                       .arg(codConta)
                       .arg(enviadas[0])
                       .arg(enviadas[1])),
            QStringList{"2"});

  // ---- Boletos of the two receivables ----
  janela.Botao(QStringLiteral("btBoletos"))->click();
  ASSERT_EQ(Erros(), "");
  auto* boletos = qobject_cast<TfrmBoletos*>(janela.Forms().last());
  ASSERT_NE(boletos, nullptr);
  int previews = 0;
  boletos->SetInterfaceImpressao(std::make_unique<ImpressaoUiTeste>(previews));
  boletos->MarcarFiliais({QStringLiteral("1")});
  boletos->EscolherConta(codConta);
  boletos->btPesquisar()->click();
  ASSERT_EQ(Erros(), "");
  const QList<int> listadas = Ids(boletos->cdsListarDuplicatas());
  for (int id : enviadas) ASSERT_TRUE(listadas.contains(id)) << id;
  Marcar(boletos->dbgDup(), boletos->cdsListarDuplicatas(), enviadas);
  Foto(janela, "2-boletos");
  boletos->btImprimir()->click();
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(previews, 1);
  bol::TBolBoleto& b = boletos->BolBoleto();
  // The run's boletos stay in the list, in the listing's order.
  ASSERT_EQ(b.ListadeBoletos().Count(), 2);
  const bol::TBolTitulo& titulo = b.ListadeBoletos()[1];  // the last boleto written
  const QString linhaDigitavel =
      QString::fromStdString(b.Banco().MontarLinhaDigitavel(b.Banco().MontarCodigoBarras(titulo), titulo));
  const QString pdf = boletos->Impressao().NomeArquivoBoletoPDF(*boletos->ContaEscolhida(), titulo);
  ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  QFile::remove(apptest::PastaSaida() + "/percurso-boleto.pdf");
  QFile::copy(pdf, apptest::PastaSaida() + "/percurso-boleto.pdf");
  const QString texto = TextoPdf(pdf);
  EXPECT_TRUE(texto.contains(linhaDigitavel)) << linhaDigitavel.toStdString() << "\n" << texto.toStdString();
  for (int id : enviadas)
    EXPECT_EQ(Linhas(QStringLiteral("SELECT IIF(DT_IMPRESSAO_BOLETO_DP IS NULL, 'N', 'S') FROM DUPLICATAS "
                                    "WHERE ID_DP = %1")
                         .arg(id)),
              QStringList{"S"});

  // ---- The bank's return: both paid ----
  // The return below is a file of March 2025 and the import refuses a payment
  // dated before the receivable was issued; the sample issues its receivables
  // on the day it is made, so they are given an issue date before the file's.
  for (int id : enviadas)
    Linhas(QStringLiteral("UPDATE DUPLICATAS SET EMISSAO_DP = '2025-03-01' WHERE ID_DP = %1").arg(id));
  std::vector<importacaoteste::Detalhe400> pagos;
  for (const Enviada& e : detalhes)
    pagos.push_back(importacaoteste::Detalhe400(e.controle, "06")
                        .NossoNumero(e.nossoNumero)
                        .Documento(e.documento)
                        .Valor(e.valor)
                        .Pago(e.valor)
                        .Credito("170325"));
  const QString arquivoRetorno = pasta_.filePath(QStringLiteral("CB170325.RET"));
  // The return of the sample's Bradesco account (agency 0001).
  importacaoteste::Gravar(arquivoRetorno, importacaoteste::Retorno400Bradesco(pagos, 2, "00001"));

  janela.Botao(QStringLiteral("btRetorno"))->click();
  ASSERT_EQ(Erros(), "");
  auto* retorno = qobject_cast<TfrmRetorno*>(janela.Forms().last());
  ASSERT_NE(retorno, nullptr);
  retorno->SetReportUi(&reportUi);
  retorno->SelecionarConta(codConta);
  retorno->edtArquivoRetorno()->setText(arquivoRetorno);
  retorno->btImportar()->click();
  {  // an irregular row fails the walk with its reason
    TVTClientDataSet& irr = retorno->cdsDuplIrregular();
    for (irr.First(); !irr.Eof(); irr.Next()) {
      QStringList v;
      for (int i = 0; i < irr.FieldCount(); ++i) v << irr.Fields(i).AsString();
      ADD_FAILURE() << "irregular: " << v.join('|').toStdString();
    }
  }
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(retorno->cdsOcorrencias().RecordCount(), 2);
  EXPECT_NE(retorno->lblTotalRecebido()->text(), "R$ 0,00");
  Foto(janela, "3-retorno");
  mensagens_.ResponderSim();
  retorno->btnProcessar()->click();
  ASSERT_EQ(Erros(), "");
  // The grid is emptied, and its totals line with it.
  EXPECT_EQ(retorno->cdsOcorrencias().RecordCount(), 0);
  for (QLabel* total : {retorno->lblTotalDuplic(), retorno->lblTotalTitulo(), retorno->lblTotalRecebido(),
                        retorno->lblTarifas(), retorno->lblOutrosValores(), retorno->lblTotalTarifas()})
    EXPECT_EQ(total->text(), "R$ 0,00") << total->objectName().toStdString();
  EXPECT_EQ(retorno->lblRemessa()->text(), "0");
  for (int id : enviadas)
    EXPECT_EQ(Linhas(QStringLiteral("SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = %1").arg(id)),
              QStringList{"Q"})
        << id;
  Foto(janela, "4-retorno-processado");

  // ---- The account screens, for a look ----
  janela.SetMaster(true);
  janela.Botao(QStringLiteral("btContasCobranca"))->click();
  Foto(janela, "5-contas-cobranca");
  janela.Botao(QStringLiteral("btContasFilial"))->click();
  Foto(janela, "6-contas-filial");
  EXPECT_EQ(Erros(), "");
}

// What the sample leaves for the rest of the road: each account finds
// receivables of its own to send, its boletos print, and the return file of
// each bank in exemplo/retornos is read by the return screen and processed:
// it settles the receivable it pays and leaves the one whose entry it
// confirms open.
TEST_F(PercursoUsuario, OExemploTrazRetornosQueQuitamSuasDuplicatas) {
  CriarExemplo();
  const TSettings settings = testprinc::SettingsTeste();
  TdmPrinc dm(settings);
  dm.SetEncerrar([] {});
  TfrmPrincipal janela(dm);
  TServicosPrograma servicos(settings, dm);
  TServicosTelas servicosTelas;
  servicosTelas.CatalogoOcorrencias = &servicos.Catalogo().cdsOcorrencias();
  janela.SetServicosTelas(std::move(servicosTelas));
  Entrar(dm, janela);
  ASSERT_EQ(Erros(), "");

  // Each account's search finds receivables to send.
  janela.Botao(QStringLiteral("btEnvio"))->click();
  auto* envio = qobject_cast<TfrmEnvio*>(janela.Forms().last());
  ASSERT_NE(envio, nullptr);
  for (const QString& nome : {QStringLiteral("Banco do Brasil carteira 17"), QStringLiteral("Bradesco carteira 09")}) {
    const int i = envio->cbContaCobranca()->findText(nome);
    ASSERT_GE(i, 0) << nome.toStdString();
    envio->cbContaCobranca()->setCurrentIndex(i);
    emit envio->cbContaCobranca()->activated(i);
    envio->btPesquisar()->click();
    ASSERT_EQ(Erros(), "");
    EXPECT_GE(Ids(envio->cdsListarDuplicatas()).size(), 4) << nome.toStdString();
  }

  // A boleto carries PIX only from its title's own PIX data, which the
  // sample's receivables do not have: no QR code of the company's key.
  janela.Botao(QStringLiteral("btBoletos"))->click();
  auto* boletos = qobject_cast<TfrmBoletos*>(janela.Forms().last());
  ASSERT_NE(boletos, nullptr);
  int previews = 0;
  boletos->SetInterfaceImpressao(std::make_unique<ImpressaoUiTeste>(previews));
  boletos->MarcarFiliais({QStringLiteral("1")});
  boletos->EscolherConta(1);
  boletos->btPesquisar()->click();
  ASSERT_EQ(Erros(), "");
  ASSERT_TRUE(Ids(boletos->cdsListarDuplicatas()).contains(8));
  Marcar(boletos->dbgDup(), boletos->cdsListarDuplicatas(), {8});
  boletos->btImprimir()->click();
  ASSERT_EQ(Erros(), "");
  ASSERT_EQ(boletos->BolBoleto().ListadeBoletos().Count(), 1);
  EXPECT_EQ(boletos->BolBoleto().ListadeBoletos()[0].QrCode().emv, "");

  // The return files, each on its account.
  janela.Botao(QStringLiteral("btRetorno"))->click();
  auto* retorno = qobject_cast<TfrmRetorno*>(janela.Forms().last());
  ASSERT_NE(retorno, nullptr);
  ReportUiTeste reportUi;
  retorno->SetReportUi(&reportUi);
  const QDir retornos(pasta_.filePath(QStringLiteral("exemplo/retornos")));
  // The names the README gives: BB<ddmmyy>.RET and CB<ddmm>01.RET.
  struct Caso {
    const char* prefixo;
    const char* nome;
    int conta, paga, confirmada;
  } casos[] = {{"BB", "^BB\\d{6}\\.RET$", 1, 8, 9}, {"CB", "^CB\\d{4}01\\.RET$", 2, 13, 14}};
  for (const Caso& c : casos) {
    const QStringList arquivos = retornos.entryList({QString::fromLatin1(c.prefixo) + "*.RET"}, QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << c.prefixo;
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.nome)).match(arquivos[0]).hasMatch())
        << arquivos[0].toStdString();
    retorno->SelecionarConta(c.conta);
    retorno->edtArquivoRetorno()->setText(retornos.filePath(arquivos[0]));
    retorno->btImportar()->click();
    ASSERT_EQ(Erros(), "") << c.prefixo;
    EXPECT_EQ(retorno->cdsDuplIrregular().RecordCount(), 0) << c.prefixo;
    EXPECT_EQ(retorno->cdsOcorrencias().RecordCount(), 2) << c.prefixo;
    mensagens_.ResponderSim();
    retorno->btnProcessar()->click();
    ASSERT_EQ(Erros(), "") << c.prefixo;
    EXPECT_EQ(Linhas(QStringLiteral("SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = %1").arg(c.paga)),
              QStringList{"Q"})
        << c.prefixo;
    EXPECT_EQ(Linhas(QStringLiteral("SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = %1").arg(c.confirmada)),
              QStringList{"A"})
        << c.prefixo;
    // The return report of the processing, in the standard template the
    // login stored in the row the schema scripts made.
    ASSERT_TRUE(QFile::exists(retorno->UltimoPdf())) << c.prefixo;
    EXPECT_TRUE(TextoPdf(retorno->UltimoPdf()).contains(QStringLiteral("Total do retorno: 2 ocorrência(s)")))
        << c.prefixo;
    QFile::remove(apptest::PastaSaida() + "/exemplo-retorno-" + c.prefixo + ".pdf");
    QFile::copy(retorno->UltimoPdf(), apptest::PastaSaida() + "/exemplo-retorno-" + c.prefixo + ".pdf");
  }
}

// The clerk's selection on the remittance screen of the sample: "Limpar"
// brings back the filters the screen opened with, so the search finds the
// same receivables again; "Todos" on the Bradesco account, whose branch the
// Banco do Brasil account serves too, asks first and names that account.
TEST_F(PercursoUsuario, LimparETodosRespeitamASelecaoDoUsuario) {
  CriarExemplo();
  const TSettings settings = testprinc::SettingsTeste();
  TdmPrinc dm(settings);
  dm.SetEncerrar([] {});
  TfrmPrincipal janela(dm);
  Entrar(dm, janela);
  janela.Botao(QStringLiteral("btEnvio"))->click();
  auto* envio = qobject_cast<TfrmEnvio*>(janela.Forms().last());
  ASSERT_NE(envio, nullptr);
  const auto pesquisar = [&] {
    const int i = envio->cbContaCobranca()->findText(QStringLiteral("Bradesco carteira 09"));
    envio->cbContaCobranca()->setCurrentIndex(i);
    emit envio->cbContaCobranca()->activated(i);
    envio->btPesquisar()->click();
    return Ids(envio->cdsListarDuplicatas());
  };
  const QList<int> abertura = pesquisar();
  ASSERT_EQ(Erros(), "");
  ASSERT_GE(abertura.size(), 4);
  envio->findChild<QPushButton*>(QStringLiteral("btLimpar"))->click();
  EXPECT_EQ(pesquisar(), abertura);

  auto* todos = envio->findChild<QPushButton*>(QStringLiteral("btTodos"));
  mensagens_.Limpar();
  mensagens_.ResponderNao();
  todos->click();
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Confirmacao);
  EXPECT_TRUE(mensagens_.Mostradas()[0].Texto.contains(QStringLiteral("Banco do Brasil carteira 17")))
      << mensagens_.Mostradas()[0].Texto.toStdString();
  EXPECT_EQ(envio->FSelecionados, 0) << "nothing ticked when the user declines";
  mensagens_.ResponderSim();
  todos->click();
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(envio->FSelecionados, abertura.size());
}

// The sample's accounts are saved as they come, and the save says so.
TEST_F(PercursoUsuario, AsContasDoExemploSeGravamComoVem) {
  CriarExemplo();
  const TSettings settings = testprinc::SettingsTeste();
  TdmPrinc dm(settings);
  dm.SetEncerrar([] {});
  TfrmPrincipal janela(dm);
  Entrar(dm, janela);
  janela.SetMaster(true);
  janela.Botao(QStringLiteral("btContasCobranca"))->click();
  auto* contas = qobject_cast<TfrmContasCobranca*>(janela.Forms().last());
  ASSERT_NE(contas, nullptr);
  int escolha = 0;
  contas->ExecutarDialogo = [&escolha](QDialog& d) {
    EXPECT_TRUE(static_cast<TfrmPesquisaBase&>(d).cdsSearch().Locate(QStringLiteral("COD_CC"), {escolha}));
    return static_cast<int>(QDialog::Accepted);
  };
  const std::pair<int, QString> exemplo[] = {{1, QStringLiteral("Banco do Brasil carteira 17")},
                                             {2, QStringLiteral("Bradesco carteira 09")}};
  for (const auto& [codigo, nome] : exemplo) {
    escolha = codigo;
    contas->btPesquisar()->click();
    contas->btAlterar()->click();
    mensagens_.Limpar();
    contas->btGravar()->click();
    ASSERT_EQ(Erros(), "") << nome.toStdString();
    ASSERT_EQ(mensagens_.Mostradas().size(), 1u) << nome.toStdString();
    EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Informacao);
    EXPECT_EQ(mensagens_.Mostradas()[0].Texto, "Conta de cobrança \"" + nome + "\" gravada.");
  }
}

}  // namespace
