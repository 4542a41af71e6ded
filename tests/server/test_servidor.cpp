// The Firebird server of the tests, and the program on a server path: the
// server is the test's own (own port, own SYSDBA password, not port 3050
// even when that is free or taken), it goes when the test goes, also when the
// test process is killed; an account saved by a workstation over the server
// keeps its accented name in both forms of the ERP database; the sample
// installation opens through "localhost/PORT:/path" as the README says.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <thread>

#include "accounts/ContaCobranca.h"
#include "boleto/Win1252.h"
#include "data/DPrinc.h"
#include "data/ErrosBanco.h"
#include "data/FbConnection.h"
#include "tests/data/TestPrinc.h"
#include "tests/server/EstacaoTeste.h"
#include "tests/server/FirebirdServer.h"

namespace {

void GarantirAplicacao() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char nome[] = "test_servidor";
  static char* argv[] = {nome, nullptr};
  new QCoreApplication(argc, argv);
}

QString Consultar(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) return QStringLiteral("<erro> ") + DatabaseMessage(q.lastError());
  return q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
}

bool Escutando(int porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(porta));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// Gone, or a zombie no one reaped: either way no longer a server.
bool Vivo(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray s = stat.readAll();
  const int fim = s.lastIndexOf(')');
  return !(fim > 0 && s.size() > fim + 2 && s.at(fim + 2) == 'Z');
}

TEST(Servidor, OwnServerWithOwnPassword) {
  GarantirAplicacao();
  testdb::TestDatabase erp;
  pid_t pid = -1;
  int porta = 0;
  {
    testserver::FirebirdServer servidor;
    testserver::FirebirdServer outro;
    pid = servidor.Pid();
    porta = servidor.Port();
    EXPECT_NE(servidor.Port(), outro.Port());
    EXPECT_NE(servidor.Port(), 3050);
    QSqlDatabase db = servidor.Connect(QStringLiteral("servidor-proprio"), erp.Path());
    EXPECT_EQ(Consultar(db, QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE "
                                            "MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .trimmed(),
              "TCPv4");
    EXPECT_EQ(Consultar(db, QStringLiteral("SELECT COUNT(*) FROM CONTAS_COBRANCA")), "2");
    // Another server's password, or none, does not open this one.
    for (const QString& senha : {outro.Password(), QStringLiteral("masterkey"), QString()}) {
      EXPECT_THROW(OpenFirebird(QStringLiteral("senha-errada"), servidor.Path(erp.Path()),
                                QStringLiteral("SYSDBA"), senha),
                   EDatabaseError);
    }
  }
  EXPECT_FALSE(Vivo(pid));
  EXPECT_FALSE(Escutando(porta));
}

// Port 3050 in use by someone else (a system server, say) changes nothing.
// What a real server answers for each failure a user meets when connecting
// is told apart, and reaches the user in Portuguese with what to check, the
// server's own text kept below it.
TEST(Servidor, ConnectionFailuresAreToldInPortuguese) {
  GarantirAplicacao();
  testdb::TestDatabase erp;
  auto servidor = std::make_unique<testserver::FirebirdServer>();
  const QString caminho = servidor->Path(erp.Path());
  const QString semArquivo = servidor->Path(QDir::tempPath() + QStringLiteral("/nao-existe/erp.fdb"));
  const QString senha = servidor->Password();
  struct Caso {
    const char* nome;
    std::function<QString()> caminho;
    QString senha;
    TTipoErroBanco tipo;
    const char* confira;
  };
  const Caso casos[] = {
      {"wrong password", [&] { return caminho; }, QStringLiteral("errada"), TTipoErroBanco::SenhaInvalida,
       "recusou o usuário ou a senha"},
      {"database file missing", [&] { return semArquivo; }, senha, TTipoErroBanco::ArquivoInexistente,
       "Confira o caminho do banco de dados"},
      {"server stopped", [&] {
         servidor.reset();
         return caminho;
       },
       senha, TTipoErroBanco::ServidorInacessivel, "Confira se o servidor Firebird está ligado"},
  };
  for (const Caso& c : casos) {
    const QString destino = c.caminho();
    try {
      OpenFirebird(QStringLiteral("falha-conexao"), destino, QStringLiteral("SYSDBA"), c.senha);
      ADD_FAILURE() << c.nome << ": connected";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(TipoErroBanco(e.Message()), c.tipo) << c.nome << ": " << e.Message().toStdString();
      const QString texto = MensagemErroBanco(e, QStringLiteral("conectar ao banco de dados"));
      EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível conectar ao banco de dados: "))) << c.nome;
      EXPECT_TRUE(texto.contains(QString::fromUtf8(c.confira))) << c.nome << ": " << texto.toStdString();
      EXPECT_TRUE(texto.endsWith(QStringLiteral("Detalhe do banco de dados: ") + e.Message().trimmed()))
          << c.nome;
    }
  }
}

TEST(Servidor, Port3050TakenByAnotherService) {
  GarantirAplicacao();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(3050);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // When a system service already holds it, so much the better.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ::listen(fd, 1);
  ASSERT_TRUE(Escutando(3050));
  testdb::TestDatabase erp;
  {
    testserver::FirebirdServer servidor;
    EXPECT_NE(servidor.Port(), 3050);
    QSqlDatabase db = servidor.Connect(QStringLiteral("porta-3050"), erp.Path());
    EXPECT_EQ(Consultar(db, QStringLiteral("SELECT COUNT(*) FROM CONTAS_COBRANCA")), "2");
  }
  ::close(fd);
}

// The child run of the next test: a test process that starts a server and is
// then killed before it can stop it. It is no test of its own: main runs it
// when COBRANCA_VIGIA_FILHO is set.
[[noreturn]] void ProcessoFilho() {
  GarantirAplicacao();
  testserver::FirebirdServer servidor;
  std::printf("SERVIDOR %d %d\n", static_cast<int>(servidor.Pid()), servidor.Port());
  std::fflush(stdout);
  for (;;) ::pause();
}

TEST(ServidorVigia, ServerDiesWithItsTest) {
  GarantirAplicacao();
  QProcess filho;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("COBRANCA_VIGIA_FILHO"), QStringLiteral("1"));
  filho.setProcessEnvironment(env);
  filho.start(QCoreApplication::applicationFilePath(), {});
  QByteArray linha;
  while (!linha.contains("SERVIDOR ") && filho.waitForReadyRead(120000)) linha += filho.readAllStandardOutput();
  const QList<QByteArray> partes = linha.mid(linha.indexOf("SERVIDOR ")).trimmed().split(' ');
  ASSERT_GE(partes.size(), 3) << linha.toStdString();
  const pid_t servidor = partes[1].toInt();
  const int porta = partes[2].toInt();
  ASSERT_TRUE(Vivo(servidor));
  ASSERT_TRUE(Escutando(porta));
  filho.kill();
  ASSERT_TRUE(filho.waitForFinished(30000));
  // The kernel kills the server when its test dies; wait for that to show,
  // for a bounded while.
  for (int i = 0; i < 6000 && Vivo(servidor); ++i) QThread::msleep(5);
  ASSERT_FALSE(Vivo(servidor)) << "o servidor sobreviveu ao processo do seu teste";
  // The leader shows as a zombie while the server's other threads are still
  // being torn down with their sockets: give them a bounded moment.
  for (int i = 0; i < 6000 && Escutando(porta); ++i) QThread::msleep(5);
  EXPECT_FALSE(Escutando(porta));
}

// "Save an account" of a workstation over the server, with an accented name,
// on both forms of the ERP database.
TEST(Servidor, AccountSavedOverTheServerKeepsItsAccents) {
  GarantirAplicacao();
  const QString nome = QStringLiteral("Cobrança São João €");
  for (testdb::Schema forma : {testdb::Schema::Updated, testdb::Schema::UpdatedNone}) {
    SCOPED_TRACE(forma == testdb::Schema::Updated ? "WIN1252" : "NONE");
    testdb::TestDatabase erp(forma);
    testserver::FirebirdServer servidor;
    estacaoteste::Estacao estacao(servidor, {QStringLiteral("salvar-conta"), servidor.Path(erp.Path()),
                                             QStringLiteral("1"), nome});
    const estacaoteste::Resultado r = estacao.Terminar();
    ASSERT_EQ(r.codigo, 0) << r.saida.toStdString();
    QSqlDatabase db = servidor.Connect(QStringLiteral("conta-salva"), erp.Path());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CAST(NOME_CC AS BLOB SUB_TYPE 0) FROM CONTAS_COBRANCA WHERE "
                                      "COD_CC = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toByteArray(), QByteArray::fromStdString(bol::Utf8ToWin1252(nome.toStdString())));
    EXPECT_EQ(TCadastroContasCobranca(db).Ler(1)->NOME_CC, nome);
  }
}

// The sample installation, its databases named by server paths in the form
// the README gives ("localhost/PORT:/path"), with the SYSDBA password of the
// program's settings: the login of the sample's user and its accounts.
TEST(Servidor, SampleInstallationThroughAServerPath) {
  GarantirAplicacao();
  QTemporaryDir pasta;
  testprinc::TVariavelAmbiente dados("COBRANCA_DATA", pasta.filePath(QStringLiteral("dados")));
  const QString exemplo = pasta.filePath(QStringLiteral("exemplo"));
  QProcess ferramenta;
  ferramenta.setProcessChannelMode(QProcess::MergedChannels);
  ferramenta.start(QStringLiteral(COBRANCA_EXEMPLO), {exemplo});
  ASSERT_TRUE(ferramenta.waitForFinished(300000));
  ASSERT_EQ(ferramenta.exitCode(), 0) << ferramenta.readAll().toStdString();

  testserver::FirebirdServer servidor;
  const QString ini = QDir(exemplo).filePath(QStringLiteral("Parametros.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const QString localhost = QStringLiteral("localhost");
  f.write(QStringLiteral("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=%3\r\n[Banco]\r\nChave=3\r\n")
              .arg(servidor.Path(QDir(exemplo).filePath(QStringLiteral("erp.fdb")), localhost),
                   servidor.Path(QDir(exemplo).filePath(QStringLiteral("acesso.fdb")), localhost),
                   servidor.Path(QDir(exemplo).filePath(QStringLiteral("pdf.fdb")), localhost))
              .toUtf8());
  f.close();
  testprinc::TVariavelAmbiente config("COBRANCA_CONFIG", ini);

  TSettings settings = testprinc::SettingsTeste();
  settings.SetSenhaBanco(3, servidor.Password());
  {
    TdmPrinc dm(settings);
    dm.SetEncerrar([] {});
    bool master = false;
    EXPECT_TRUE(dm.validarLogin(QStringLiteral("FINANCEIRO"), QStringLiteral("cobranca"), master));
    EXPECT_FALSE(dm.validarLogin(QStringLiteral("FINANCEIRO"), QStringLiteral("errada"), master));
    TCadastroContasCobranca contas(dm);
    ASSERT_TRUE(contas.Ler(1));
    EXPECT_EQ(contas.Ler(1)->BANCO_CO, "001");
    EXPECT_EQ(Consultar(dm.sqlCon().Database(),
                        QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE "
                                       "MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .trimmed(),
              "TCPv4");
  }
  // Another key's password is refused by the server.
  settings.SetSenhaBanco(3, QStringLiteral("masterkey"));
  TdmPrinc dm(settings);
  dm.SetEncerrar([] {});
  bool master = false;
  EXPECT_ANY_THROW(dm.validarLogin(QStringLiteral("FINANCEIRO"), QStringLiteral("cobranca"), master));
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("COBRANCA_VIGIA_FILHO")) ProcessoFilho();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
