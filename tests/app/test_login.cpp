// The login window: the command line, the keys, each refusal, the support
// user, the company choice of the access gateway, and what a successful
// login leaves behind (the access record, the standard report templates,
// the main window with the user and the master flag); pictures of the login
// window and of the main window after a login.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/uLogin.h"
#include "app/uPrincipal.h"
#include "boleto/BolData.h"
#include "data/FbConnection.h"
#include "data/SenhaDiaria.h"
#include "report/StandardTemplates.h"
#include "tests/app/AppTestSupport.h"
#include "tests/data/GatewayFake.h"

namespace {

// Runs f and returns the message of the EDatabaseError it throws. A call that throws nothing
// returns the fixed text "(nenhuma recusa)", so an accepted login fails the comparison with a
// readable value.
QString Recusa(const std::function<void()>& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return "(nenhuma recusa)";
}

// Each call opens its own connection under a unique name from the static counter, then reads the
// first column of the first row as an int. It returns -1 when the query fails or yields no row.
int Contar(const QString& banco, const QString& sql) {
  static int n = 0;
  const QString nome = QStringLiteral("test-login-%1").arg(++n);
  int valor = -1;
  {
    QSqlQuery q(OpenFirebird(nome, banco));
    if (q.exec(sql) && q.next()) valor = q.value(0).toInt();
  }
  CloseFirebird(nome);
  return valor;
}

// Every test starts with the same three users in different groups. The refusal cases rely on
// BETO's group having no rights to this system, and the MASTER user's group is literally MASTER.
class LoginTest : public ::testing::Test {
 protected:
  LoginTest() {
    amb_.Instalacao().InserirUsuario("ANA", "segredo1", "FIN-COBRANCA");
    amb_.Instalacao().InserirUsuario("BETO", "outra", "VENDAS");
    amb_.Instalacao().InserirUsuario("MASTER", "mestre", "MASTER");
  }

  // Builds the window on the fixture's data module and main window. It waits until the window is
  // exposed, so key clicks and visibility checks see a real window. An empty argument list means
  // no command line.
  std::unique_ptr<TfrmLogin> Login(const QStringList& argumentos = {}) {
    auto login = std::make_unique<TfrmLogin>(amb_.Dm(), principal_, argumentos);
    login->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(login.get()));
    return login;
  }

  // Sets both fields directly, without key events, overwriting whatever a previous step left
  // there.
  static void Preencher(TfrmLogin& login, const QString& usuario, const QString& senha) {
    login.edtUsuario()->setText(usuario);
    login.edtSenha()->setText(senha);
  }

  apptest::TAmbiente amb_;
  // Declared after amb_, so it is constructed from a data module that already exists; swapping the
  // two members would break that order.
  TfrmPrincipal principal_{amb_.Dm()};
};

TEST_F(LoginTest, ShowsTheFieldsAndTheVersion) {
  auto login = Login();
  EXPECT_TRUE(login->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(login->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(login->parentWidget(), nullptr);
  EXPECT_EQ(login->lblVersao()->text(), "Versão: " + amb_.Dm().Versao());
  EXPECT_EQ(login->edtSenha()->echoMode(), QLineEdit::Password);
  // Without a gateway: no company choice.
  EXPECT_EQ(login->TipoLogin(), TTipoLogin::tlPadrao);
  EXPECT_FALSE(login->cbEmpresa()->isVisible());
  EXPECT_FALSE(login->tmpLogin()->isActive());
  EXPECT_FALSE(principal_.isVisible());
  // Typing "ana" shows "ANA": the user field upper-cases what is typed.
  QTest::keyClicks(login->edtUsuario(), "ana");
  EXPECT_EQ(login->edtUsuario()->text(), "ANA");
  EXPECT_TRUE(login->grab().save(apptest::PastaSaida() + "/login.png"));
}

// The arguments are user, password and "run". The third one arms a one-second timer that logs in
// with no key pressed.
TEST_F(LoginTest, CommandLineWithRunLogsInByItself) {
  auto login = Login({"ana", "segredo1", "run"});
  EXPECT_EQ(login->edtUsuario()->text(), "ANA");
  EXPECT_TRUE(login->tmpLogin()->isActive());
  EXPECT_EQ(login->tmpLogin()->interval(), 1000);
  // Waits up to 30 seconds, since the timed login opens the databases and seeds the templates
  // before the main window appears.
  QTRY_VERIFY_WITH_TIMEOUT(principal_.isVisible(), 30000);
  EXPECT_FALSE(login->isVisible());
  EXPECT_TRUE(amb_.Mensagens().Mostradas().size() <= 1u);  // at most the interest notice
  EXPECT_EQ(principal_.Usuario(), "ANA");
  EXPECT_EQ(amb_.Dm().Usuario(), "ANA");
  EXPECT_FALSE(principal_.Master());
  EXPECT_FALSE(principal_.Botao("btContasCobranca")->isVisible());
  // No stored database path gives privilege "S", and the login counts as the F1 kind, so EnterModo
  // is false.
  EXPECT_TRUE(amb_.Dm().EnterModo() == false);  // no stored path: privilege "S", F1 mode
  EXPECT_EQ(principal_.Banco(), amb_.Instalacao().Erp().Path());
  EXPECT_EQ(principal_.lblConfig()->text(), "VELTRA TESTE");

  const QString acesso = amb_.Instalacao().Acesso();
  // A successful login writes exactly one LOGIN row with the user and privilege into the access
  // database.
  EXPECT_EQ(Contar(acesso, "SELECT COUNT(*) FROM LOGIN WHERE USUARIO_LN = 'ANA' AND PRIVILEGIO_LN = 'S'"), 1);
  // The standard templates are in REPORTS, one row each.
  const QString erp = amb_.Instalacao().Erp().Path();
  // Each standard template must exist once, with system 6 and the standard flag 1. A second
  // seeding that duplicated rows would count 2.
  for (const report::TStandardTemplate& t : report::StandardTemplates())
    EXPECT_EQ(Contar(erp, "SELECT COUNT(*) FROM REPORTS WHERE SISTEMA_RP = 6 AND PADRAO_RP = 1 AND NOMEARQUIVO_RP = '" +
                              t.fileName + "'"),
              1)
        << t.fileName.toStdString();
  QCoreApplication::processEvents();  // the status line's layout, as the event loop would
  EXPECT_TRUE(principal_.grab().save(apptest::PastaSaida() + "/principal-logado.png"));
}

// Only the exact lower-case "run" arms the timer; other spellings, an empty string and other words
// do not. With a single argument, only the user field is filled.
TEST_F(LoginTest, OnlyRunInLowerCaseStartsTheTimer) {
  for (const char* terceiro : {"RUN", "Run", "", "executar"}) {
    auto login = Login({"ANA", "segredo1", terceiro});
    EXPECT_FALSE(login->tmpLogin()->isActive()) << terceiro;
  }
  auto semSenha = Login({"ANA"});
  EXPECT_EQ(semSenha->edtSenha()->text(), "");
}

// After each refusal the window stays, the main window stays hidden, and both the ERP and the
// access connections are closed again.
TEST_F(LoginTest, EachRefusalHasItsTextAndLeavesNoConnection) {
  auto login = Login();
  struct Caso {
    const char* usuario;
    const char* senha;
    const char* texto;
  };
  const Caso casos[] = {
      {"", "x", "É necessário informar o usuário"},
      {"", "", "É necessário informar o usuário"},
      {"NINGUEM", "", "É necessário informar a senha"},
      // An unknown user hears what a wrong password hears: the login does
      // not tell which users exist. Missing rights are told only to a user
      // who gave the right password.
      {"NINGUEM", "x", "Usuário ou senha inválidos."},
      {"BETO", "errada", "Usuário ou senha inválidos."},
      {"BETO", "outra", "O usuário informado não tem permissão de acesso para esse sistema."},
      {"ANA", "", "É necessário informar a senha"},
      {"ANA", "errada", "Usuário ou senha inválidos."},
      {"VELTRA", "0000000000", "Usuário ou senha inválidos."},
  };
  // One window serves every case; each pass overwrites both fields before trying.
  for (const Caso& c : casos) {
    Preencher(*login, c.usuario, c.senha);
    EXPECT_EQ(Recusa([&] { login->EfetuarLogin(true); }), QString::fromUtf8(c.texto)) << c.usuario;
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(principal_.isVisible());
    EXPECT_FALSE(amb_.Dm().sqlCon().Connected()) << c.usuario;
    EXPECT_FALSE(amb_.Dm().sqlConAcesso().Connected()) << c.usuario;
  }
  // No refusal writes a LOGIN row, not even BETO's rights refusal after a correct password.
  EXPECT_EQ(Contar(amb_.Instalacao().Acesso(), "SELECT COUNT(*) FROM LOGIN"), 0);

  // A user row without a name changes nothing: the empty user is still told
  // to fill the field.
  testprinc::Executar(amb_.Instalacao().Acesso(), "INSERT INTO USUARIOS (NOME_US, GRUPOS_US) VALUES ('', 'COBRANCA')");
  // The empty-name row added just above must not let an empty user field match it.
  Preencher(*login, "", "x");
  EXPECT_EQ(Recusa([&] { login->EfetuarLogin(true); }), "É necessário informar o usuário");

  // The window shows a refusal in an error box and stays, the refused
  // password cleared: what is typed next is a new password, not its tail.
  Preencher(*login, "ANA", "errada");
  // Return in the password field goes through the window's own handler. That handler shows the
  // refusal as one error message instead of throwing to the caller.
  QTest::keyClick(login->edtSenha(), Qt::Key_Return);
  ASSERT_EQ(amb_.Mensagens().Mostradas().size(), 1u);
  EXPECT_EQ(amb_.Mensagens().Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(amb_.Mensagens().Mostradas()[0].Texto, "Usuário ou senha inválidos.");
  EXPECT_TRUE(login->isVisible());
  EXPECT_EQ(login->edtSenha()->text(), "");
  EXPECT_EQ(login->edtUsuario()->text(), "ANA");
  // The cleared field takes a fresh password, and the second Return logs in.
  QTest::keyClicks(login->edtSenha(), "segredo1");
  QTest::keyClick(login->edtSenha(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(principal_.isVisible(), 30000);
}

// For each case, Parametros.ini is written raw with a broken access path: a server address that
// does not answer, or a file that does not exist. The message starts with a fixed prefix followed
// by the advice for that cause.
TEST_F(LoginTest, ADatabaseFailureSaysInPortugueseWhatToCheck) {
  testprinc::TInstalacao& inst = amb_.Instalacao();
  struct Caso {
    const char* nome;
    QString acesso;  // the access database's path in Parametros.ini
    const char* texto;
  };
  const Caso casos[] = {
      {"servidor parado", "127.0.0.1/1:" + inst.Acesso(),
       "o servidor de banco de dados não respondeu. Confira se o servidor Firebird está ligado"},
      {"arquivo inexistente", inst.Pasta() + "/nao-existe/acesso.fdb",
       "o arquivo do banco de dados não foi encontrado ou não pôde ser aberto. Confira o caminho"},
  };
  for (const Caso& c : casos) {
    inst.EscreverParametrosBrutos(
        QStringLiteral("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=%3\r\n[Banco]\r\nChave=1\r\n")
            .arg(inst.Erp().Path(), c.acesso, inst.Xml())
            .toUtf8());
    // A new data module, main window and login window are built for each case after the file is
    // written, so they use that case's paths.
    TdmPrinc dm(inst.Settings());
    TfrmPrincipal principal(dm);
    TfrmLogin login(dm, principal, {});
    login.show();
    Preencher(login, "ANA", "segredo1");
    // Clears earlier messages, so the single message counted is this case's error.
    amb_.Mensagens().Limpar();
    QTest::keyClick(login.edtSenha(), Qt::Key_Return);
    ASSERT_EQ(amb_.Mensagens().Mostradas().size(), 1u) << c.nome;
    const QString texto = amb_.Mensagens().Mostradas()[0].Texto;
    EXPECT_TRUE(
        texto.startsWith("Não foi possível conectar ao banco de dados: " + QString::fromUtf8(c.texto)))
        << texto.toStdString();
    // The server's own words stay below, for whoever helps the user.
    EXPECT_TRUE(texto.contains("\n\nDetalhe do banco de dados: ")) << texto.toStdString();
    EXPECT_FALSE(principal.isVisible()) << c.nome;
    // The refused password is cleared here too, as for a wrong password.
    EXPECT_EQ(login.edtSenha()->text(), "") << c.nome;
  }
}

// A group called MASTER passes the rights check, yet the main window's Master flag stays false;
// here only the support login turns it on.
TEST_F(LoginTest, AMasterGroupPassesTheRightsButIsNotMaster) {
  auto login = Login();
  Preencher(*login, "MASTER", "mestre");
  login->EfetuarLogin(true);
  EXPECT_TRUE(principal_.isVisible());
  EXPECT_FALSE(principal_.Master());
  EXPECT_TRUE(principal_.cpbLogSis()->isVisible());  // the ticket menu knows the name
}

// The Banco do Brasil notice of a login is read over the main window: it is
// shown once the main window is, not before.
TEST_F(LoginTest, TheBancoDoBrasilNoticeComesAfterTheMainWindow) {
  // Wraps the message script and records, for each message shown, whether the main window was
  // visible at that moment.
  class Gravadas : public TMensagensRoteiro {
   public:
    explicit Gravadas(const QWidget& janela) : janela_(janela) {}
    void Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) override {
      comJanela << janela_.isVisible();
      TMensagensRoteiro::Mostrar(tipo, titulo, texto);
    }
    QList<bool> comJanela;

   private:
    const QWidget& janela_;
  } mensagens(principal_);
  // Installs the recorder for the rest of this test.
  TMensagensInstaladas instaladas(mensagens);
  // Active collection accounts with this interest rate make the login show one notice. The
  // expected single true means it appeared only once the main window was visible.
  amb_.Instalacao().Erp().Exec("UPDATE CONTAS_COBRANCA SET INATIVO_CC = 'N', JUROS_CC = 0.33");
  auto login = Login();
  Preencher(*login, "ANA", "segredo1");
  login->EfetuarLogin(true);
  ASSERT_EQ(mensagens.Mostradas().size(), 1u);
  EXPECT_TRUE(mensagens.Mostradas()[0].Texto.contains("JÁ ESTÃO em conformidade"))
      << mensagens.Mostradas()[0].Texto.toStdString();
  EXPECT_EQ(mensagens.comJanela, QList<bool>{true});
}

TEST_F(LoginTest, TheSupportUserLogsInWithTheDaysCodeAsMaster) {
  // Fixes the clock so the day's code is known. The destructor restores the real clock even when
  // an assertion fails first.
  struct Relogio {
    bol::FixedClock fixo{bol::EncodeDateTime(2024, 3, 15, 9, 30, 0)};
    Relogio() { bol::SetClock(&fixo); }
    ~Relogio() { bol::SetClock(nullptr); }
  } relogio;
  auto login = Login();
  // The code of that day (MD5 of the secret and 20240315), typed in lower case.
  Preencher(*login, "VELTRA", "0374af6b1b");
  login->EfetuarLogin(true);
  EXPECT_TRUE(principal_.isVisible());
  EXPECT_EQ(principal_.Usuario(), "VELTRA");
  // The support login sets the master flag on both the main window and the data module, which
  // shows the master-only buttons.
  EXPECT_TRUE(principal_.Master());
  EXPECT_TRUE(amb_.Dm().UsrMaster());
  EXPECT_TRUE(principal_.Botao("btContasCobranca")->isVisible());
  EXPECT_TRUE(principal_.Botao("btContasFilial")->isVisible());
  // The support login is recorded in LOGIN like any other.
  EXPECT_EQ(Contar(amb_.Instalacao().Acesso(), "SELECT COUNT(*) FROM LOGIN WHERE USUARIO_LN = 'VELTRA'"), 1);
}

TEST_F(LoginTest, EnterAndF1ChooseTheDatabaseOfTheStoredPath) {
  // A stored path names the privileged database: F1 opens it, Enter opens
  // the one of Parametros.ini.
  testdb::TestDatabase privilegiado;
  privilegiado.Exec("UPDATE CONFIG SET NOME_EMPRESA = 'PRIVILEGIADO'");
  amb_.Instalacao().GravarCaminhoBanco(privilegiado.Path().toUtf8());
  auto login = Login();
  Preencher(*login, "ANA", "segredo1");
  // F1 in the user field starts nothing; F1 logs in only from the password field.
  QTest::keyClick(login->edtUsuario(), Qt::Key_F1);  // nothing in the user field
  EXPECT_FALSE(principal_.isVisible());
  QTest::keyClick(login->edtSenha(), Qt::Key_F1);
  ASSERT_TRUE(principal_.isVisible()) << (amb_.Mensagens().Mostradas().empty()
                                              ? std::string()
                                              : amb_.Mensagens().Mostradas()[0].Texto.toStdString());
  // An F1 login gives privilege "1" and opens the privileged database, whose company name was
  // changed to tell it apart.
  EXPECT_FALSE(amb_.Dm().EnterModo());
  EXPECT_EQ(amb_.Dm().Privilegio(), "1");
  EXPECT_EQ(amb_.Dm().BuscaCodEmpresa(), "PRIVILEGIADO");
}

TEST_F(LoginTest, EnterModeOpensTheDatabaseOfParametrosIni) {
  testdb::TestDatabase privilegiado;
  amb_.Instalacao().GravarCaminhoBanco(privilegiado.Path().toUtf8());
  auto login = Login();
  Preencher(*login, "ANA", "segredo1");
  // The button acts as Enter: privilege "N", and the ERP connection uses the path from
  // Parametros.ini, not the stored one.
  login->btLogin()->click();
  ASSERT_TRUE(principal_.isVisible());
  EXPECT_TRUE(amb_.Dm().EnterModo());
  EXPECT_EQ(amb_.Dm().Privilegio(), "N");
  EXPECT_EQ(amb_.Dm().sqlCon().Param("Database"), amb_.Instalacao().Erp().Path());
}

TEST_F(LoginTest, EscapeAndTheClosePictureEndTheProgram) {
  auto login = Login();
  // Escape in the user field and a click on imgFechar each emit encerrando exactly once.
  QSignalSpy fim(login.get(), &TfrmLogin::encerrando);
  QTest::keyClick(login->edtUsuario(), Qt::Key_Escape);
  EXPECT_EQ(fim.count(), 1);
  login->findChild<QToolButton*>("imgFechar")->click();
  EXPECT_EQ(fim.count(), 2);
}

// The access gateway: the company choice lists the ERP databases of the
// catalogue; with one it stays hidden, yet that database is used.
class LoginGatewayTest : public LoginTest {
 protected:
  // Builds the gateway's catalogue. Company 1 has a type G entry on the ERP test file and a type A
  // entry on the access file. Company 2 is added only on request and points its G entry at
  // filial_. Parametros.ini then names the fake gateway's host.
  void Catalogo(bool duasEmpresas) {
    QString json = QStringLiteral(R"([{"codigo": 1, "nome": "Matriz", "bancos": [
        {"id": 10, "host": "%1", "password": "g", "type": "G", "description": "Matriz", "parent": 0},
        {"id": 12, "host": "%2", "password": "a", "type": "A", "description": "Acesso", "parent": 0}]})")
                       .arg(amb_.Instalacao().Erp().Path(), amb_.Instalacao().Acesso());
    if (duasEmpresas)
      json += QStringLiteral(R"(, {"codigo": 2, "nome": "Filial", "bancos": [
        {"id": 20, "host": "%1", "password": "f", "type": "G", "description": "Filial", "parent": 0},
        {"id": 22, "host": "%2", "password": "a", "type": "A", "description": "Acesso", "parent": 0}]})")
                  .arg(filial_.Path(), amb_.Instalacao().Acesso());
    // The closing bracket comes after the optional second company, so both shapes are valid JSON.
    gateway_.SetCatalogo((json + "]").toUtf8());
    amb_.Instalacao().EscreverParametros("Chave=1\r\n[ORBELSERVER]\r\nHOST=" + gateway_.Host());
  }

  testdb::TestDatabase filial_;
  // Declared after filial_ and built from the installation's gateway password, so the fake checks
  // the same secret the login uses.
  gatewayfake::TGatewayFake gateway_{testprinc::TabelaTeste(), "orbel", amb_.Instalacao().Settings().GatewaySenha()};
};

// With one company the list holds one item but stays hidden, and the type stays tlPadrao. The
// login still goes through the gateway, which records a login path, and opens that item's
// database.
TEST_F(LoginGatewayTest, OneErpDatabaseIsSelectedWithoutAChoice) {
  Catalogo(false);
  auto login = Login();
  EXPECT_EQ(login->cbEmpresa()->count(), 1);
  EXPECT_EQ(login->TipoLogin(), TTipoLogin::tlPadrao);
  EXPECT_FALSE(login->cbEmpresa()->isVisible());
  Preencher(*login, "ANA", "segredo1");
  login->EfetuarLogin(false);
  EXPECT_TRUE(principal_.isVisible());
  EXPECT_EQ(gateway_.UltimoCaminhoLogin().isEmpty(), false);
  EXPECT_EQ(amb_.Dm().sqlCon().Param("Database"), amb_.Instalacao().Erp().Path());
}

// With two companies the list is shown and the type becomes tlMuvltDB. Choosing index 1 and
// pressing F1 in the list logs into the branch database, whose changed company name proves the
// choice.
TEST_F(LoginGatewayTest, SeveralErpDatabasesAreOffered) {
  filial_.Exec("UPDATE CONFIG SET NOME_EMPRESA = 'FILIAL'");
  Catalogo(true);
  auto login = Login();
  ASSERT_EQ(login->cbEmpresa()->count(), 2);
  EXPECT_EQ(login->cbEmpresa()->itemText(1), "Filial");
  EXPECT_EQ(login->TipoLogin(), TTipoLogin::tlMuvltDB);
  EXPECT_TRUE(login->cbEmpresa()->isVisible());
  EXPECT_TRUE(login->grab().save(apptest::PastaSaida() + "/login-empresas.png"));
  login->cbEmpresa()->setCurrentIndex(1);
  Preencher(*login, "ANA", "segredo1");
  QTest::keyClick(login->cbEmpresa(), Qt::Key_F1);
  ASSERT_TRUE(principal_.isVisible());
  EXPECT_EQ(amb_.Dm().BuscaCodEmpresa(), "FILIAL");
}

TEST_F(LoginGatewayTest, ARefusalOfTheGatewayCarriesItsMessage) {
  Catalogo(false);
  // The gateway's refusal message reaches the caller unchanged as the EDatabaseError text.
  gateway_.SetRespostaLogin(R"({"success":false,"message":"Usuário bloqueado no servidor."})");
  auto login = Login();
  Preencher(*login, "ANA", "segredo1");
  EXPECT_EQ(Recusa([&] { login->EfetuarLogin(true); }), "Usuário bloqueado no servidor.");
  EXPECT_FALSE(principal_.isVisible());
}

}  // namespace
