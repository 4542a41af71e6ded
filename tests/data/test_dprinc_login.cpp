// The login's checks in the main data module, on an access database with
// users, groups and rights: the rights by group, the ERP's password, the
// support user's daily code, the master flag and the access record.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "boleto/BolData.h"
#include "data/DPrinc.h"
#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "data/SenhaDiaria.h"
#include "tests/data/TestPrinc.h"

namespace {

using testprinc::TInstalacao;

// The daily codes of 2024-03-15 and the day before, from the MD5 of the
// secret and the date computed apart.
const char* const kCodigo20240315 = "0374AF6B1B";
const char* const kCodigo20240314 = "EC15C25D4A";

class RelogioFixo {
 public:
  explicit RelogioFixo(bol::TDateTime t) : relogio_(t) { bol::SetClock(&relogio_); }
  ~RelogioFixo() { bol::SetClock(nullptr); }

 private:
  bol::FixedClock relogio_;
};

class DPrincLoginTest : public ::testing::Test {
 protected:
  DPrincLoginTest() : instaladas_(mensagens_), dm_(inst_.Settings()) {
    dm_.SetEncerrar([] {});
    inst_.InserirUsuario("ANA", "segredo1", "FIN-COB");
    inst_.InserirUsuario("BETO", "outra", "VENDAS");
    inst_.InserirUsuario("MASTER", "mestre", "MASTER");
    inst_.InserirUsuario("JOÃO", "ção", "COBRANCA");
    inst_.InserirUsuario("O'HARA", "x", "A'B-COBRANCA");
    testprinc::Executar(inst_.Acesso(), "INSERT INTO OPCOES VALUES ('Tessaly', 'COB')");
    testprinc::Executar(inst_.Acesso(), "INSERT INTO OPCOES VALUES ('Outro', 'VENDAS')");
  }

  TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  TdmPrinc dm_;
};

TEST(SenhaDiaria, FirstFiveAndLastFiveOfTheDigest) {
  EXPECT_EQ(MD5Hex("@TaRoVi#20240315"), "0374AE52A4F06F3D4BF75DB5CF2F6B1B");
  EXPECT_EQ(SenhaDiaria("@TaRoVi#", bol::EncodeDate(2024, 3, 15)), kCodigo20240315);
  EXPECT_EQ(SenhaDiaria("@TaRoVi#", bol::EncodeDate(2024, 3, 14)), kCodigo20240314);
  EXPECT_NE(SenhaDiaria("outro segredo", bol::EncodeDate(2024, 3, 15)), kCodigo20240315);
}

TEST_F(DPrincLoginTest, RightsByGroup) {
  struct Caso {
    const char* usuario;
    bool permitido;
  };
  const Caso casos[] = {
      {"VELTRA", true},    // the support user, without a row
      {"MASTER", true},    // GRUPOS_US "MASTER"
      {"ANA", true},       // FIN-COB: COB is allowed into Tessaly
      {"JOÃO", true},      // COBRANCA
      {"O'HARA", true},    // a quote in a group name is a value like any other
      {"BETO", false},     // VENDAS is allowed into another system only
      {"NINGUEM", false},  // no row
      {"", false},         // the empty user is refused by the rights check
      {"ana", false},      // names compare exactly
  };
  for (const Caso& c : casos) EXPECT_EQ(dm_.ValidarPermissao(c.usuario), c.permitido) << c.usuario;
  // Nothing of the ERP is needed to check rights.
  EXPECT_FALSE(dm_.sqlCon().Connected());
}

TEST_F(DPrincLoginTest, PasswordsOfTheErpAndTheMasterFlag) {
  struct Caso {
    const char* usuario;
    const char* senha;
    bool valido;
  };
  const Caso casos[] = {
      {"ANA", "segredo1", true}, {"ANA", "segredo2", false}, {"ANA", "SEGREDO1", false},
      {"JOÃO", "ção", true},     {"MASTER", "mestre", true}, {"NINGUEM", "x", false},
  };
  for (const Caso& c : casos) {
    bool master = true;
    EXPECT_EQ(dm_.validarLogin(c.usuario, c.senha, master), c.valido) << c.usuario << "/" << c.senha;
    // Only the support user is master; "MASTER" of USUARIOS is not.
    EXPECT_FALSE(master) << c.usuario;
    EXPECT_FALSE(dm_.UsrMaster());
    // The ERP database is connected whatever the result.
    EXPECT_TRUE(dm_.sqlCon().Connected());
  }
}

TEST_F(DPrincLoginTest, TheSupportUserTypesTheDaysCode) {
  RelogioFixo relogio(bol::EncodeDateTime(2024, 3, 15, 9, 30, 0));
  bool master = false;
  EXPECT_TRUE(dm_.validarLogin("VELTRA", QString(kCodigo20240315).toLower(), master));
  EXPECT_TRUE(master);
  EXPECT_TRUE(dm_.UsrMaster());
  EXPECT_FALSE(dm_.validarLogin("VELTRA", kCodigo20240314, master));
  EXPECT_FALSE(master);
  EXPECT_FALSE(dm_.UsrMaster());
  EXPECT_FALSE(dm_.validarLogin("VELTRA", QString(kCodigo20240315) + "X", master));
}

TEST_F(DPrincLoginTest, TheSecretComesFromTheSettings) {
  RelogioFixo relogio(bol::EncodeDateTime(2024, 3, 15, 9, 30, 0));
  TSettings settings = inst_.Settings();
  settings.SetSegredoSenhaDiaria("outro segredo");
  TdmPrinc dm(settings);
  bool master = false;
  EXPECT_FALSE(dm.validarLogin("VELTRA", kCodigo20240315, master));
  EXPECT_TRUE(dm.validarLogin("VELTRA", SenhaDiaria("outro segredo"), master));
}

// An empty secret in the settings turns the support login off: no built-in
// secret stands in, and not even the code of an empty secret opens it.
TEST_F(DPrincLoginTest, AnEmptySecretTurnsTheSupportLoginOff) {
  RelogioFixo relogio(bol::EncodeDateTime(2024, 3, 15, 9, 30, 0));
  TSettings settings = inst_.Settings();
  settings.SetSegredoSenhaDiaria(QString());
  TdmPrinc dm(settings);
  bool master = true;
  for (const QString& senha : {QString(kCodigo20240315), SenhaDiaria(QString()), QString()}) {
    EXPECT_FALSE(dm.validarLogin("VELTRA", senha, master)) << senha.toStdString();
    EXPECT_FALSE(master);
    EXPECT_FALSE(dm.UsrMaster());
  }
}

TEST_F(DPrincLoginTest, TheAccessRecordCarriesThePrivilege) {
  dm_.GravarLogin("VELTRA");  // before any ERP connection: no privilege yet
  bool master = false;
  dm_.SetEnterModo(true);
  ASSERT_TRUE(dm_.validarLogin("ANA", "segredo1", master));
  dm_.GravarLogin("ANA");

  const QString nome = "leitura-login";
  {
    QSqlQuery q(OpenFirebird(nome, inst_.Acesso()));
    ASSERT_TRUE(q.exec("SELECT ID_LN, USUARIO_LN, COALESCE(PRIVILEGIO_LN, ''), DATA_LN FROM LOGIN ORDER BY DATA_LN"));
    QStringList linhas;
    while (q.next()) {
      EXPECT_TRUE(q.value(3).toDateTime().isValid());
      linhas << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    }
    // Without a stored path the ERP database of Parametros.ini is chosen with
    // privilege "S".
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{"0|ANA|S", "0|VELTRA|"}));
  }
  CloseFirebird(nome);
}

}  // namespace
