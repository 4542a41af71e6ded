// The main window offscreen: buttons open their screens in tabs or select
// the open one, the tab bar closes and frees a screen, the master flag shows
// the account buttons, closing the window frees every screen; and a picture
// of it for looking at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "accounts/uContasFilial.h"
#include "accounts/uPadraoExportacao.h"
#include "app/uPrincipal.h"
#include "controls/VTDBGrid.h"
#include "issuing/uBoletos.h"
#include "remittance/uEnvio.h"
#include "returns/uRetorno.h"
#include "tests/app/AppTestSupport.h"

namespace {

class PrincipalTest : public ::testing::Test {
 protected:
  PrincipalTest() : janela_(std::make_unique<TfrmPrincipal>(amb_.Dm())) {}

  void Clicar(const char* botao) {
    QToolButton* b = janela_->Botao(botao);
    ASSERT_NE(b, nullptr) << botao;
    b->click();
  }
  bool Visivel(QWidget* w) const { return !w->isHidden(); }
  QStringList Abas() const {
    QStringList r;
    for (int i = 0; i < janela_->tabs()->count(); ++i) r << janela_->tabs()->tabText(i);
    return r;
  }

  apptest::TAmbiente amb_;
  std::unique_ptr<TfrmPrincipal> janela_;
};

TEST_F(PrincipalTest, AButtonOpensItsScreenOnceAndThenSelectsItsTab) {
  QSignalSpy selecoes(janela_->tabs(), &QTabBar::currentChanged);
  Clicar("btEnvio");
  ASSERT_EQ(janela_->Forms().size(), 1);
  QWidget* envio = janela_->Forms()[0];
  EXPECT_NE(qobject_cast<TfrmEnvio*>(envio), nullptr);
  EXPECT_EQ(envio->parentWidget(), janela_->panelPages());
  janela_->panelPages()->layout()->activate();
  EXPECT_EQ(envio->geometry(), janela_->panelPages()->rect());
  EXPECT_EQ(Abas(), QStringList{"Envio"});
  EXPECT_EQ(janela_->tabs()->currentIndex(), 0);
  EXPECT_TRUE(Visivel(envio));

  Clicar("btBoletos");
  ASSERT_EQ(janela_->Forms().size(), 2);
  QWidget* boletos = janela_->Forms()[1];
  EXPECT_EQ(Abas(), (QStringList{"Envio", "Boletos"}));
  EXPECT_EQ(janela_->tabs()->currentIndex(), 1);
  EXPECT_FALSE(Visivel(envio));
  EXPECT_TRUE(Visivel(boletos));

  Clicar("btEnvio");
  EXPECT_EQ(janela_->Forms().size(), 2);
  EXPECT_EQ(janela_->Forms()[0], envio);
  EXPECT_EQ(Abas(), (QStringList{"Envio", "Boletos"}));
  EXPECT_EQ(janela_->tabs()->currentIndex(), 0);
  EXPECT_TRUE(Visivel(envio));
  EXPECT_FALSE(Visivel(boletos));
  EXPECT_EQ(selecoes.count(), 3);
  EXPECT_TRUE(amb_.Mensagens().Mostradas().empty());
}

TEST_F(PrincipalTest, SelectingATabShowsItsScreenOnly) {
  Clicar("btEnvio");
  Clicar("btRetorno");
  Clicar("btBoletos");
  janela_->tabs()->setCurrentIndex(1);
  EXPECT_FALSE(Visivel(janela_->Forms()[0]));
  EXPECT_TRUE(Visivel(janela_->Forms()[1]));
  EXPECT_FALSE(Visivel(janela_->Forms()[2]));
  EXPECT_NE(qobject_cast<TfrmRetorno*>(janela_->Forms()[1]), nullptr);
}

TEST_F(PrincipalTest, EveryScreenGetsItsCaptionAndTheSharedObject) {
  janela_->SetMaster(true);
  for (const char* b : {"btContasCobranca", "btContasFilial", "btEnvio", "btRetorno", "btBoletos"}) Clicar(b);
  EXPECT_EQ(Abas(), (QStringList{"Contas de cobrança", "Contas da filial", "Envio", "Retorno", "Boletos"}));
  const auto& f = janela_->Forms();
  ASSERT_EQ(f.size(), 5);
  // The CobreBemX component does not exist here: every screen gets an empty object.
  EXPECT_FALSE(qobject_cast<TfrmContasCobranca*>(f[0])->CobreBemX().isValid());
  EXPECT_NE(qobject_cast<TfrmContasFilial*>(f[1]), nullptr);
  EXPECT_FALSE(qobject_cast<TfrmEnvio*>(f[2])->FCobrebemX.isValid());
  EXPECT_FALSE(qobject_cast<TfrmRetorno*>(f[3])->FCobrebemX.isValid());
  EXPECT_FALSE(qobject_cast<TfrmBoletos*>(f[4])->FCobrebemX.isValid());
  // What the screens read when created: the master flag and the company code.
  EXPECT_EQ(qobject_cast<TfrmEnvio*>(f[2])->CodEmpresa(), "VELTRA TESTE");
  EXPECT_TRUE(Visivel(qobject_cast<TfrmEnvio*>(f[2])->btDebug()));
  EXPECT_TRUE(Visivel(qobject_cast<TfrmBoletos*>(f[4])->chkHomologacao()));
  EXPECT_TRUE(Visivel(qobject_cast<TfrmBoletos*>(f[4])->btConfigurar()));
  EXPECT_EQ(f[2]->objectName(), "frmEnvio");
}

// The occurrence catalogue's download and reload reach the screens that
// offer them.
TEST_F(PrincipalTest, TheScreensGetTheServicesOfTheProgram) {
  int importacoes = 0;
  int cargas = 0;
  TServicosTelas servicos;
  servicos.ImportarOcorrencias = [&] { return ++importacoes > 0; };
  servicos.CarregarOcorrencias = [&] { ++cargas; };
  janela_->SetServicosTelas(std::move(servicos));
  janela_->SetMaster(true);
  Clicar("btContasCobranca");
  Clicar("btRetorno");
  auto* contas = qobject_cast<TfrmContasCobranca*>(janela_->Forms()[0]);
  auto* retorno = qobject_cast<TfrmRetorno*>(janela_->Forms()[1]);
  ASSERT_NE(contas, nullptr);
  ASSERT_NE(retorno, nullptr);
  ASSERT_TRUE(contas->ImportarOcorrencias);
  EXPECT_TRUE(contas->ImportarOcorrencias());
  ASSERT_TRUE(retorno->ImportarOcorrencias && retorno->CarregarOcorrencias);
  EXPECT_TRUE(retorno->ImportarOcorrencias());
  retorno->CarregarOcorrencias();
  EXPECT_EQ(importacoes, 2);
  EXPECT_EQ(cargas, 1);
  // The boleto screen's "Email" button opens the e-mail panel.
  Clicar("btBoletos");
  auto* boletos = qobject_cast<TfrmBoletos*>(janela_->Forms()[2]);
  ASSERT_NE(boletos, nullptr);
  EXPECT_TRUE(boletos->OnEmail);
}

TEST_F(PrincipalTest, ClosingATabFreesItsScreen) {
  Clicar("btEnvio");
  Clicar("btRetorno");
  QPointer<QWidget> envio = janela_->Forms()[0];
  QPointer<QWidget> retorno = janela_->Forms()[1];
  janela_->tabs()->setCurrentIndex(0);

  // The tab bar's own close button.
  auto* fechar = qobject_cast<QAbstractButton*>(janela_->tabs()->tabButton(0, QTabBar::RightSide));
  ASSERT_NE(fechar, nullptr);
  fechar->click();
  EXPECT_TRUE(envio.isNull());
  ASSERT_EQ(janela_->Forms().size(), 1);
  EXPECT_EQ(janela_->Forms()[0], retorno.data());
  EXPECT_EQ(Abas(), QStringList{"Retorno"});
  EXPECT_TRUE(Visivel(retorno));

  janela_->tabsTabClosed(0);
  EXPECT_TRUE(retorno.isNull());
  EXPECT_TRUE(janela_->Forms().isEmpty());
  EXPECT_EQ(janela_->tabs()->count(), 0);
  EXPECT_TRUE(Visivel(janela_->frmHome()));  // the home form shows through

  // Opening again makes a fresh screen.
  Clicar("btEnvio");
  ASSERT_EQ(janela_->Forms().size(), 1);
  EXPECT_NE(qobject_cast<TfrmEnvio*>(janela_->Forms()[0]), nullptr);
  EXPECT_FALSE(qobject_cast<TfrmEnvio*>(janela_->Forms()[0])->btDebug()->isChecked());
}

TEST_F(PrincipalTest, TheMasterFlagShowsOrHidesTheAccountButtons) {
  const char* sempre[] = {"btEnvio", "btRetorno", "btBoletos", "btSair"};
  EXPECT_FALSE(janela_->Master());
  EXPECT_FALSE(Visivel(janela_->Botao("btContasCobranca")));
  EXPECT_FALSE(Visivel(janela_->Botao("btContasFilial")));
  for (const char* b : sempre) EXPECT_TRUE(Visivel(janela_->Botao(b))) << b;

  janela_->SetMaster(true);
  EXPECT_TRUE(janela_->Master());
  EXPECT_TRUE(Visivel(janela_->Botao("btContasCobranca")));
  EXPECT_TRUE(Visivel(janela_->Botao("btContasFilial")));
  for (const char* b : sempre) EXPECT_TRUE(Visivel(janela_->Botao(b))) << b;

  janela_->SetMaster(false);
  EXPECT_FALSE(Visivel(janela_->Botao("btContasCobranca")));
  EXPECT_FALSE(Visivel(janela_->Botao("btContasFilial")));
  // Screens read the flag when they are created.
  Clicar("btEnvio");
  Clicar("btBoletos");
  EXPECT_FALSE(Visivel(qobject_cast<TfrmEnvio*>(janela_->Forms()[0])->btDebug()));
  EXPECT_FALSE(Visivel(qobject_cast<TfrmBoletos*>(janela_->Forms()[1])->chkHomologacao()));
  EXPECT_FALSE(Visivel(qobject_cast<TfrmBoletos*>(janela_->Forms()[1])->btConfigurar()));
}

TEST_F(PrincipalTest, ClosingTheMainWindowFreesEveryScreen) {
  janela_->SetMaster(true);
  janela_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela_.get()));
  for (const char* b : {"btContasCobranca", "btEnvio", "btBoletos", "btRetorno"}) Clicar(b);
  QList<QPointer<QWidget>> telas;
  for (QWidget* w : janela_->Forms()) telas << w;
  ASSERT_EQ(telas.size(), 4);

  Clicar("btSair");
  EXPECT_FALSE(janela_->isVisible());
  for (const QPointer<QWidget>& t : telas) EXPECT_TRUE(t.isNull());
  EXPECT_TRUE(janela_->Forms().isEmpty());
  EXPECT_EQ(janela_->tabs()->count(), 0);
}

TEST_F(PrincipalTest, AScreenThatCannotBeCreatedLeavesTheWindowAsItWas) {
  amb_.Instalacao().EscreverParametros();
  QFile::remove(amb_.Instalacao().Erp().Path());
  Clicar("btEnvio");
  EXPECT_TRUE(janela_->Forms().isEmpty());
  EXPECT_EQ(janela_->tabs()->count(), 0);
  ASSERT_EQ(amb_.Mensagens().Mostradas().size(), 1u);
  EXPECT_EQ(amb_.Mensagens().Mostradas()[0].Tipo, TTipoMensagem::Erro);
  // A screen that needs no database still opens.
  Clicar("btRetorno");
  EXPECT_EQ(Abas(), QStringList{"Retorno"});
}

TEST_F(PrincipalTest, ShowingTheWindowFillsTheStatusLine) {
  EXPECT_EQ(janela_->lblBanco()->text(), "<<Nenhum>>");
  EXPECT_EQ(janela_->lblVersao()->text(), amb_.Dm().Versao());
  janela_->SetUsuario("ANA");
  EXPECT_EQ(janela_->lblUsuario()->text(), "ANA");
  amb_.Dm().sqlCon().Open();  // the login connects it before the window shows
  janela_->show();
  EXPECT_EQ(janela_->Banco(), amb_.Instalacao().Erp().Path());
  EXPECT_EQ(janela_->lblBanco()->text(), amb_.Instalacao().Erp().Path());
  EXPECT_EQ(janela_->lblConfig()->text(), "VELTRA TESTE");
  EXPECT_FALSE(janela_->cpbLogSis()->isVisible());
  EXPECT_NE(janela_->frmHome()->palette().color(QPalette::Window), QColor(0x9D, 0xCE, 0xFF));
  janela_->hide();

  // Enter mode colours the home form; the support users get the ticket menu.
  amb_.Dm().SetEnterModo(true);
  janela_->SetUsuario("VELTRA");
  janela_->show();
  EXPECT_EQ(janela_->frmHome()->palette().color(QPalette::Window), QColor(0x9D, 0xCE, 0xFF));
  EXPECT_TRUE(janela_->cpbLogSis()->isVisible());
  janela_->hide();
  janela_->SetUsuario("MASTER");
  janela_->show();
  EXPECT_TRUE(janela_->cpbLogSis()->isVisible());
}

TEST_F(PrincipalTest, TheVersionIsShownWhenItChanges) {
  janela_->SetVersao("2.0.1");
  EXPECT_EQ(janela_->Versao(), "2.0.1");
  EXPECT_EQ(janela_->lblVersao()->text(), "2.0.1");
}

TEST_F(PrincipalTest, ATicketRefersToTheSelectedScreen) {
  EXPECT_EQ(janela_->ContextoTarefa(), qMakePair(QString("Principal"), QString("frmPrincipal")));
  Clicar("btEnvio");
  EXPECT_EQ(janela_->ContextoTarefa(), qMakePair(QString("Envio"), QString("frmEnvio")));
}

TEST_F(PrincipalTest, TheHomeLogoIsCentred) {
  janela_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela_.get()));
  TfrmHome* home = janela_->frmHome();
  EXPECT_EQ(home->size(), QSize(830, 468));
  const QSize logo = home->imgLogo()->size();
  EXPECT_EQ(home->imgLogo()->pos(), QPoint((830 - logo.width()) / 2, (468 - logo.height()) / 2));
  EXPECT_EQ(home->panelTools()->geometry(), QRect(0, 0, 830, 48));
  home->resize(831, 469);  // halves rounded toward zero
  EXPECT_EQ(home->imgLogo()->pos(), QPoint((831 - logo.width()) / 2, (469 - logo.height()) / 2));
}

TEST_F(PrincipalTest, TheWindowOpensAtItsSizeAndItsScreensGrowWithIt) {
  EXPECT_EQ(janela_->size(), QSize(830, 604));
  EXPECT_EQ(janela_->minimumSize(), QSize(830, 604));
  EXPECT_EQ(janela_->windowTitle(), "Tessaly");
  EXPECT_TRUE(janela_->windowFlags() & Qt::WindowMaximizeButtonHint);
  janela_->SetMaster(true);
  janela_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela_.get()));
  EXPECT_EQ(janela_->panelPages()->size(), QSize(830, 468));
  Clicar("btEnvio");
  Clicar("btBoletos");
  Clicar("btRetorno");
  Clicar("btContasCobranca");
  QApplication::processEvents();
  // Every grid of every screen, measured at the classic size and again in a
  // window of 1280x800.
  QList<QPointer<QWidget>> grades;
  QList<QSize> antes;
  for (QWidget* tela : janela_->Forms()) {
    janela_->tabs()->setCurrentIndex(janela_->Forms().indexOf(tela));
    QApplication::processEvents();
    for (TVTDBGrid* g : tela->findChildren<TVTDBGrid*>())
      if (g->isVisible()) {
        grades << g;
        antes << g->size();
      }
  }
  ASSERT_GE(grades.size(), 3);  // one on each of the remittance, boleto and return screens
  janela_->resize(1280, 800);
  QApplication::processEvents();
  EXPECT_EQ(janela_->panelPages()->size(), QSize(1280, 800 - 604 + 468));
  for (int i = 0; i < grades.size(); ++i) {
    ASSERT_TRUE(grades[i]);
    QWidget* tela = grades[i];
    while (tela && !janela_->Forms().contains(tela)) tela = tela->parentWidget();
    ASSERT_NE(tela, nullptr);
    janela_->tabs()->setCurrentIndex(janela_->Forms().indexOf(tela));
    QApplication::processEvents();
    EXPECT_GT(grades[i]->width(), antes[i].width()) << grades[i]->objectName().toStdString();
    EXPECT_GT(grades[i]->height(), antes[i].height()) << grades[i]->objectName().toStdString();
  }
}

// Renders the window as a user sees it after a master login, for looking at
// (not an assertion of its pixels).
TEST_F(PrincipalTest, PictureOfTheMainWindow) {
  janela_->SetUsuario("VELTRA");
  janela_->SetMaster(true);
  amb_.Dm().sqlCon().Open();
  janela_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela_.get()));
  QPixmap inicio = janela_->grab();
  EXPECT_TRUE(inicio.save(apptest::PastaSaida() + "/principal-inicio.png"));
  Clicar("btBoletos");
  Clicar("btEnvio");
  QApplication::processEvents();
  const QPixmap imagem = janela_->grab();
  EXPECT_EQ(imagem.size(), QSize(830, 604));
  EXPECT_TRUE(imagem.save(apptest::PastaSaida() + "/principal.png"));
}

// The messages Qt writes while an exit runs (the program's message file
// takes them).
QStringList& AvisosDaSaida() {
  static QStringList avisos;
  return avisos;
}

// An exit as the program's main runs it, after every screen was opened: the
// main window goes, then the data module with its connections; Qt writes no
// warning of a connection removed while still in use.
TEST(Saida, FechaAsConexoesSemAvisoDeConexaoEmUso) {
  apptest::GarantirAplicacao();
  auto amb = std::make_unique<apptest::TAmbiente>();
  auto janela = std::make_unique<TfrmPrincipal>(amb->Dm());
  janela->SetMaster(true);
  for (const char* botao : {"btContasCobranca", "btContasFilial", "btEnvio", "btRetorno", "btBoletos"})
    janela->Botao(QString::fromLatin1(botao))->click();
  ASSERT_EQ(janela->Forms().size(), 5);
  AvisosDaSaida().clear();
  const QtMessageHandler anterior = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& texto) { AvisosDaSaida() << texto; });
  // The order of the program's main: the main window, then the data module.
  janela.reset();
  amb.reset();
  qInstallMessageHandler(anterior);
  for (const QString& aviso : AvisosDaSaida()) EXPECT_FALSE(aviso.contains("removeDatabase")) << aviso.toStdString();
}

}  // namespace
