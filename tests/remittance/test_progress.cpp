// The progress window: the stage line, the item text, the bar through a run
// and its marquee style, and where it places itself inside the main window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QWidget>

#include "remittance/uProgress.h"
#include "tests/remittance/RemessaTestSupport.h"

namespace {

class Progresso : public remtest::WidgetTest {};

TEST_F(Progresso, StageLineFollowsStagesAndCurrentStage) {
  TfrmProgress p;
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Aguarde"));
  EXPECT_EQ(p.EtapaAtual(), 1);
  p.SetEtapas(3);
  EXPECT_EQ(p.lblEtapa()->text(), QStringLiteral("Etapa 1 de 3"));
  p.SetEtapaAtual(2);
  EXPECT_EQ(p.lblEtapa()->text(), QStringLiteral("Etapa 2 de 3"));
  p.SetEtapas(12);
  EXPECT_EQ(p.lblEtapa()->text(), QStringLiteral("Etapa 2 de 12"));

  p.SetRegistroAtual(QStringLiteral("Gravando títulos da remessa"));
  EXPECT_EQ(p.lblTitulo()->text(), QStringLiteral("Gravando títulos da remessa"));
  EXPECT_EQ(p.RegistroAtual(), QStringLiteral("Gravando títulos da remessa"));
}

TEST_F(Progresso, PositionAdvancedOncePerItemReachesTheCountAtTheLastItem) {
  QWidget principal;
  principal.resize(800, 600);
  TfrmProgress p;
  p.SetEtapas(2);
  p.SetEtapaAtual(1);
  p.SetRegistroAtual(QStringLiteral("Títulos"));
  p.SetRegistros(7);
  p.setParent(&principal);
  p.SetStyle(TfrmProgress::pbstNormal);
  principal.show();
  p.show();
  EXPECT_EQ(p.barra()->maximum(), 7);
  EXPECT_EQ(p.barra()->value(), 0);
  for (int item = 1; item <= 7; ++item) {
    p.SetPosicao(p.Posicao() + 1);
    EXPECT_EQ(p.barra()->value(), item);
  }
  EXPECT_EQ(p.barra()->value(), p.barra()->maximum());
}

TEST_F(Progresso, MarqueeStyleIsABusyBarAndNormalGivesTheCountBack) {
  TfrmProgress p;
  p.SetRegistros(50);
  p.SetPosicao(10);
  p.SetStyle(TfrmProgress::pbstMarquee);
  EXPECT_EQ(p.Style(), TfrmProgress::pbstMarquee);
  EXPECT_EQ(p.barra()->minimum(), 0);
  EXPECT_EQ(p.barra()->maximum(), 0);
  p.SetPosicao(11);  // kept for later, no effect on a busy bar
  p.SetStyle(TfrmProgress::pbstNormal);
  EXPECT_EQ(p.barra()->maximum(), 50);
  EXPECT_EQ(p.barra()->value(), 11);
}

TEST_F(Progresso, ShownInsideTheMainWindowItCentresItselfRoundingTowardZero) {
  struct Caso {
    int largura, altura;
  };
  // Odd differences, and a main window smaller than the progress window,
  // where rounding toward zero differs from rounding down.
  for (const Caso c : {Caso{801, 601}, Caso{1024, 768}, Caso{301, 101}}) {
    QWidget principal;
    principal.resize(c.largura, c.altura);
    principal.show();
    TfrmProgress p(&principal);
    p.show();
    EXPECT_EQ(p.x(), (c.largura - p.width()) / 2) << c.largura;
    EXPECT_EQ(p.y(), (c.altura - p.height()) / 2) << c.altura;
    EXPECT_FALSE(p.isWindow());
  }
}

}  // namespace
