// The login window as the start-up shows it, and a picture of it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/uLogin.h"
#include "app/uPrincipal.h"
#include "tests/app/AppTestSupport.h"

namespace {

TEST(TfrmLogin, ShowsTheFieldsAndTheVersion) {
  apptest::TAmbiente amb;
  TfrmPrincipal principal(amb.Dm());
  TfrmLogin login(amb.Dm(), principal);
  login.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
  EXPECT_TRUE(login.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(login.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(login.parentWidget(), nullptr);
  EXPECT_EQ(login.lblVersao()->text(), "Versão: " + amb.Dm().Versao());
  EXPECT_EQ(login.edtSenha()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(login.cbEmpresa()->isVisible());
  EXPECT_FALSE(principal.isVisible());

  QTest::keyClicks(login.edtUsuario(), "ana");
  EXPECT_EQ(login.edtUsuario()->text(), "ANA");

  // No login yet: the window says so and stays.
  login.btLogin()->click();
  ASSERT_EQ(amb.Mensagens().Mostradas().size(), 1u);
  EXPECT_EQ(amb.Mensagens().Mostradas()[0].Tipo, TTipoMensagem::Informacao);
  EXPECT_TRUE(login.isVisible());
  EXPECT_FALSE(principal.isVisible());

  EXPECT_TRUE(login.grab().save(apptest::PastaSaida() + "/login.png"));
}

}  // namespace
