// Pictures of the program's main screens on a real X server: the test starts
// its own Xvfb on a free display, runs the program's windows there (the xcb
// platform, not offscreen) on a fresh sample installation, and keeps a
// screenshot of each main screen in the build folder (telas/*.png): the main
// window after the login, the remittance screen with an account searched,
// the boleto screen with the account's receivables, the return screen with
// the sample's Banco do Brasil return imported with its report's preview,
// and the two account screens, in a main window of 1280x800 whose grids show
// their columns whole.
// Without Xvfb, or when it cannot start, the test is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "app/uLogin.h"
#include "app/uPrincipal.h"
#include "controls/DFastReport.h"
#include "controls/VTDBGrid.h"
#include "issuing/uBoletos.h"
#include "remittance/uEnvio.h"
#include "report/ReportPreview.h"
#include "returns/uRetorno.h"
#include "services/ServicosPrograma.h"
#include "tests/app/AppTestSupport.h"

#ifndef COBRANCA_EXEMPLO
#error "COBRANCA_EXEMPLO must name the sample installation tool"
#endif

namespace {

// The X server of the run: Xvfb on the first free display from a number
// drawn from the process id (other test runs may hold their own).
class TXvfb {
 public:
  bool Iniciar() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      motivo_ = QStringLiteral("Xvfb não está instalado");
      return false;
    }
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
      const int n = 100 + (static_cast<int>(getpid()) + tentativa * 37) % 800;
      const QString soquete = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
      if (QFile::exists(soquete) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
      processo_.start(xvfb,
                      {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
      if (!processo_.waitForStarted(5000)) break;
      for (int i = 0; i < 100 && !QFile::exists(soquete) && processo_.state() == QProcess::Running; ++i)
        QThread::msleep(50);
      if (QFile::exists(soquete) && processo_.state() == QProcess::Running) {
        display_ = QStringLiteral(":%1").arg(n);
        return true;
      }
      processo_.kill();
      processo_.waitForFinished(2000);
    }
    motivo_ = QStringLiteral("o Xvfb não iniciou: ") + QString::fromLocal8Bit(processo_.readAllStandardError());
    return false;
  }
  ~TXvfb() {
    if (processo_.state() != QProcess::NotRunning) {
      processo_.terminate();
      if (!processo_.waitForFinished(5000)) processo_.kill();
    }
  }
  const QString& Display() const { return display_; }
  const QString& Motivo() const { return motivo_; }

 private:
  QProcess processo_;
  QString display_;
  QString motivo_;
};

// The report dialogs of the return screen: no preview window over the picture.
class ReportUiTeste : public controls::TReportModuleUi {
 public:
  void Warning(const QString&) override {}
  int ChooseTemplate(controls::TdmFastReport&, const std::vector<controls::TReportRow>& rows, bool) override {
    return rows.empty() ? 0 : rows.front().Codigo;
  }
  std::optional<QString> AskDescription(const QString&, const QStringList&) override { return std::nullopt; }
  void ShowPreview(const report::TPreparedReport& r, const QString&) override { ultimo = r; }
  report::TPreparedReport ultimo;
  void Design(controls::TdmFastReport&, const QByteArray&) override {}
  std::optional<QString> ChooseOrder(const QStringList&, const QStringList&) override { return std::nullopt; }
};

TXvfb* xvfb_ = nullptr;

TXvfb* TheXvfb() {
  if (!xvfb_) {
    xvfb_ = new TXvfb;
    if (xvfb_->Iniciar()) {
      qputenv("DISPLAY", xvfb_->Display().toLocal8Bit());
      qputenv("QT_QPA_PLATFORM", "xcb");
      qunsetenv("WAYLAND_DISPLAY");
    }
  }
  return xvfb_;
}

// At the end of the run the application leaves the X server first, then the
// server is stopped.
class TFimXvfb : public ::testing::Environment {
 public:
  void TearDown() override {
    delete QCoreApplication::instance();
    delete xvfb_;
    xvfb_ = nullptr;
  }
};
const auto* const kFimXvfb = ::testing::AddGlobalTestEnvironment(new TFimXvfb);

class TelasXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TheXvfb()->Display().isEmpty()) GTEST_SKIP() << TheXvfb()->Motivo().toStdString();
    apptest::GarantirAplicacao();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(pasta_.isValid());
    qputenv("COBRANCA_DATA", pasta_.filePath(QStringLiteral("dados")).toLocal8Bit());
    qputenv("COBRANCA_CONFIG", pasta_.filePath(QStringLiteral("exemplo/Parametros.ini")).toLocal8Bit());
    saida_ = QDir(apptest::PastaSaida()).filePath(QStringLiteral("telas"));
    ASSERT_TRUE(QDir().mkpath(saida_));
  }

  // The window as the X server shows it: once mapped and exposed, the work
  // its screens left for the event loop done (a grid sizes its columns
  // there), and what changed since drawn now and sent to the server (which
  // answers the grab after it).
  void Foto(QWidget& janela, const QString& nome) {
    janela.raise();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela)) << nome.toStdString();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    janela.repaint();
    const QPixmap foto = janela.screen()->grabWindow(janela.winId());
    ASSERT_FALSE(foto.isNull()) << nome.toStdString();
    const QString arquivo = QDir(saida_).filePath(nome + QStringLiteral(".png"));
    EXPECT_TRUE(foto.save(arquivo)) << arquivo.toStdString();
    // Not a blank picture: the window drew its controls (a blank or black
    // window has one or two colours).
    const QImage imagem = foto.toImage();
    EXPECT_GT(imagem.width(), 400) << nome.toStdString();
    QSet<QRgb> cores;
    for (int y = 0; y < imagem.height(); y += 3)
      for (int x = 0; x < imagem.width(); x += 3) cores.insert(imagem.pixel(x, y));
    EXPECT_GT(cores.size(), 20) << nome.toStdString();
  }

  // Every visible column of `grade` shows its title and the texts of the rows
  // on screen whole, but for a text longer than any column may grow (its
  // tooltip and detail line show it).
  static void ColunasInteiras(TVTDBGrid* grade, const char* nome) {
    ASSERT_NE(grade, nullptr) << nome;
    ASSERT_TRUE(grade->DataSet() && grade->DataSet()->RecordCount() > 0) << nome;
    QAbstractItemModel* modelo = grade->model();
    for (int c = 0; c < modelo->columnCount(); ++c) {
      if (grade->isColumnHidden(c) || grade->columnWidth(c) >= TVTDBGrid::kLarguraMaximaColuna) continue;
      const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
      EXPECT_GE(grade->columnWidth(c), grade->horizontalHeader()->sectionSizeHint(c))
          << nome << ": " << titulo.toStdString();
      for (int r = 0; r < modelo->rowCount() && r < 20; ++r)
        EXPECT_EQ(grade->TextoCortado(modelo->index(r, c)).toStdString(), "")
            << nome << ": " << titulo.toStdString();
    }
  }

  QTemporaryDir pasta_;
  QString saida_;
};

TEST_F(TelasXvfb, CadaTelaPrincipalNoExemplo) {
  QProcess exemplo;
  exemplo.start(QStringLiteral(COBRANCA_EXEMPLO), {pasta_.filePath(QStringLiteral("exemplo"))});
  ASSERT_TRUE(exemplo.waitForFinished(120000));
  ASSERT_EQ(exemplo.exitCode(), 0) << exemplo.readAllStandardError().toStdString();

  TMensagensRoteiro mensagens;
  TMensagensInstaladas instaladas(mensagens);
  const TSettings settings = testprinc::SettingsTeste();
  TdmPrinc dm(settings);
  dm.SetEncerrar([] {});
  TfrmPrincipal janela(dm);
  TServicosPrograma servicos(settings, dm);
  TServicosTelas servicosTelas;
  servicosTelas.CatalogoOcorrencias = &servicos.Catalogo().cdsOcorrencias();
  janela.SetServicosTelas(std::move(servicosTelas));
  {
    TfrmLogin login(dm, janela, {});
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    login.edtUsuario()->setText(QStringLiteral("FINANCEIRO"));
    login.edtSenha()->setText(QStringLiteral("cobranca"));
    Foto(login, QStringLiteral("0-login"));
    login.btLogin()->click();
    QTRY_VERIFY_WITH_TIMEOUT(janela.isVisible(), 30000);
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  // The clerk's window takes the whole screen.
  const QRect tela = janela.screen()->availableGeometry();
  janela.setGeometry(tela);
  ASSERT_TRUE(QTest::qWaitFor([&] { return janela.size() == tela.size(); }, 10000));
  Foto(janela, QStringLiteral("1-principal"));

  janela.Botao(QStringLiteral("btEnvio"))->click();
  auto* envio = qobject_cast<TfrmEnvio*>(janela.Forms().last());
  ASSERT_NE(envio, nullptr);
  const int bradesco = envio->cbContaCobranca()->findText(QStringLiteral("Bradesco carteira 09"));
  ASSERT_GE(bradesco, 0);
  envio->cbContaCobranca()->setCurrentIndex(bradesco);
  emit envio->cbContaCobranca()->activated(bradesco);
  envio->btPesquisar()->click();
  Foto(janela, QStringLiteral("2-remessa"));
  ColunasInteiras(envio->dbgDup(), "remessa");

  janela.Botao(QStringLiteral("btBoletos"))->click();
  auto* boletos = qobject_cast<TfrmBoletos*>(janela.Forms().last());
  ASSERT_NE(boletos, nullptr);
  boletos->MarcarFiliais({QStringLiteral("1")});
  boletos->EscolherConta(1);
  boletos->btPesquisar()->click();
  Foto(janela, QStringLiteral("3-boletos"));
  ColunasInteiras(boletos->dbgDup(), "boletos");

  janela.Botao(QStringLiteral("btRetorno"))->click();
  auto* retorno = qobject_cast<TfrmRetorno*>(janela.Forms().last());
  ASSERT_NE(retorno, nullptr);
  ReportUiTeste reportUi;
  retorno->SetReportUi(&reportUi);
  const QDir retornos(pasta_.filePath(QStringLiteral("exemplo/retornos")));
  const QStringList bb = retornos.entryList({QStringLiteral("BB*.RET")}, QDir::Files);
  ASSERT_EQ(bb.size(), 1);
  retorno->SelecionarConta(1);
  retorno->edtArquivoRetorno()->setText(retornos.filePath(bb[0]));
  retorno->btImportar()->click();
  Foto(janela, QStringLiteral("4-retorno"));
  ColunasInteiras(retorno->dbgDup(), "retorno");

  // The return report's preview: on the screen whole, closed by "Fechar".
  retorno->btImprimir()->click();
  ASSERT_GT(reportUi.ultimo.PageCount(), 0);
  {
    report::TReportPreviewDialog previa(reportUi.ultimo, QStringLiteral("Retorno de remessa"), &janela);
    previa.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&previa));
    EXPECT_TRUE(previa.screen()->availableGeometry().contains(previa.geometry()));
    Foto(previa, QStringLiteral("4-retorno-relatorio"));
    auto* fechar = previa.findChild<QPushButton*>(QStringLiteral("btFechar"));
    ASSERT_NE(fechar, nullptr);
    fechar->click();
    EXPECT_FALSE(previa.isVisible());
  }

  // The account screens are the support user's.
  janela.SetMaster(true);
  janela.Botao(QStringLiteral("btContasCobranca"))->click();
  Foto(janela, QStringLiteral("5-contas-cobranca"));
  janela.Botao(QStringLiteral("btContasFilial"))->click();
  Foto(janela, QStringLiteral("6-contas-filial"));
  QStringList erros;
  for (const auto& m : mensagens.Mostradas())
    if (m.Tipo == TTipoMensagem::Erro || m.Tipo == TTipoMensagem::Alerta) erros << m.Titulo + ": " + m.Texto;
  EXPECT_EQ(erros.join('\n'), "");
}

}  // namespace
