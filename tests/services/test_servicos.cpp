// The services client against fake services: login, the per-company
// switches, the report-template download into an embedded ERP database, the
// proxy test with its credentials dialog, HTTPS, the progress windows, and
// the program's update check against a fake gateway.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "tests/net/NetTestSupport.h"
#include "ServicosFake.h"
#include "data/Mensagens.h"
#include "data/OrbelConnection.h"
#include "services/AtualizacaoPrograma.h"
#include "services/FConfigProxy.h"
#include "services/FProgressoServicos.h"
#include "services/ServicosVeltra.h"
#include "tests/data/GatewayFake.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/TestPrinc.h"

namespace {

// The fake services answer at once, or not at all while they are made slow:
// a request that is not the slow case waits far longer than any answer
// takes, so that a loaded machine never turns an answer into a time-out.
constexpr long kTempoFolgadoMs = 60000;

using servicosfake::TPedido;
using servicosfake::TResposta;
using servicosfake::TServicosFake;
using testprinc::TVariavelAmbiente;

// Returns the address of a fake whose server has already been stopped and destroyed, for tests of
// unreachable services.
QString Fechado() {
  TServicosFake desligado;
  return desligado.Endereco();
}

class ServicosTest : public ::testing::Test {
 protected:
  ServicosTest() { servicosfake::GarantirAplicacao(); }

  // The user and password are the ones RelatoriosTest's login handler accepts. The report limit
  // follows the same value, so slow cases can shorten both.
  TConfigServicos Config(const QString& endereco, long tempoLimiteMs = kTempoFolgadoMs) const {
    TConfigServicos c;
    c.Endereco = endereco;
    c.Usuario = QStringLiteral("VELTRA");
    c.Senha = QStringLiteral("d3f7a0b2c6e95d18f4a27c0b9e3d6158");
    c.UsuarioProxyDesenvolvimento = QStringLiteral("atendimento");
    c.SenhaProxyDesenvolvimento = QStringLiteral("kol947");
    c.TempoLimiteMs = tempoLimiteMs;
    c.TempoLimiteRelatoriosMs = tempoLimiteMs;
    return c;
  }
  std::unique_ptr<TServicosVeltra> Servicos(const TConfigServicos& c) {
    auto s = std::make_unique<TServicosVeltra>(c, TLogServicos(Log()));
    // Each window type is recorded in order. The Progresso writes into the fixture, so maximo_ and
    // posicao_ keep their last values after the window is destroyed.
    s->SetFabricaProgresso([this](TJanelaProgresso tipo) {
      janelas_.push_back(tipo);
      return std::unique_ptr<TProgresso>(new Progresso(this));
    });
    return s;
  }
  std::unique_ptr<TServicosVeltra> Servicos(long tempoLimiteMs = kTempoFolgadoMs) {
    return Servicos(Config(fake_.Endereco(), tempoLimiteMs));
  }
  QString Log() const { return dir_.filePath(QStringLiteral("log.log")); }
  QString TextoLog() const {
    QFile f(Log());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  struct Progresso : TProgresso {
    explicit Progresso(ServicosTest* t) : teste(t) {}
    void SetMaximo(int m) override { teste->maximo_ = m; }
    void SetPosicao(int p) override { teste->posicao_ = p; }
    int Posicao() const override { return teste->posicao_; }
    ServicosTest* teste;
  };

  QTemporaryDir dir_;
  TServicosFake fake_;
  std::vector<TJanelaProgresso> janelas_;
  int maximo_ = -1;
  int posicao_ = -1;
};

// ---- Login ----

TEST_F(ServicosTest, LoginVeltra) {
  // The handler uses at(), so a login without usuario or senha throws inside the server callback
  // and does not count as a success.
  fake_.Responder("login/validatec", [](const TPedido& p) {
    if (p.parametros.at("usuario") == "ana" && p.parametros.at("senha") == "0cc175b9")
      return TResposta{200, R"({"success":true,"pid":"sessao-1"})"};
    return TResposta{200, R"({"success":false,"message":"Usuário ou senha inválidos."})"};
  });
  auto servicos = Servicos();
  // An empty string means success, and the pid from the reply becomes the session.
  EXPECT_EQ(servicos->LoginVeltra(QStringLiteral("ana"), QStringLiteral("0cc175b9")), QString());
  EXPECT_EQ(servicos->SessaoVeltra(), QStringLiteral("sessao-1"));
  EXPECT_EQ(servicos->LoginVeltra(QStringLiteral("ana"), QStringLiteral("errada")),
            QStringLiteral("Usuário ou senha inválidos."));
  // Credentials go by POST, not in the query.
  EXPECT_EQ(fake_.Pedidos().back().metodo, "POST");

  fake_.Responder("login/validatec", R"({"success":false})");
  // A refusal without a message gets the client's own default text.
  EXPECT_EQ(servicos->LoginVeltra(QStringLiteral("ana"), QStringLiteral("x")),
            QStringLiteral("O login foi recusado pelos serviços."));
  fake_.Responder("login/validatec", "<html>erro</html>");
  // A reply that is not JSON gets the same "Falha ao conectar" prefix as a server that cannot be
  // reached.
  EXPECT_TRUE(servicos->LoginVeltra(QStringLiteral("ana"), QStringLiteral("x"))
                  .startsWith(QStringLiteral("Falha ao conectar com o servidor.\n\rErro: ")));
  auto desligado = Servicos(Config(Fechado()));
  EXPECT_TRUE(desligado->LoginVeltra(QStringLiteral("ana"), QStringLiteral("x"))
                  .startsWith(QStringLiteral("Falha ao conectar com o servidor.\n\rErro: ")));
}

// ---- Switches ----

TEST_F(ServicosTest, SwitchesAreOnOnlyWhenTheServicesSaySo) {
  struct Caso {
    const char* nome;
    TResposta resposta;
    bool esperado;
  };
  // Only success true with the switch equal to "1" or the number 1 turns it on. A refusal, a
  // missing field, a non-object body or an HTTP 500 all mean off.
  const Caso casos[] = {
      {"on", {200, R"({"success":true,"impressao2via":"1","boletobbcobranca":"1"})"}, true},
      {"number 1", {200, R"({"success":true,"impressao2via":1,"boletobbcobranca":1})"}, true},
      {"off", {200, R"({"success":true,"impressao2via":"0","boletobbcobranca":"0"})"}, false},
      {"refused", {200, R"({"success":false,"impressao2via":"1","boletobbcobranca":"1"})"}, false},
      {"missing", {200, R"({"success":true})"}, false},
      {"not json", {200, "1"}, false},
      {"server error", {500, R"({"success":true,"impressao2via":"1","boletobbcobranca":"1"})"}, false},
  };
  auto servicos = Servicos();
  for (const Caso& c : casos) {
    // By value: the slow request at the end is answered after this test's
    // cases are gone.
    fake_.Responder("sistema/segundaviaboleto", [r = c.resposta](const TPedido&) { return r; });
    fake_.Responder("sistema/boletobbcobranca", [r = c.resposta](const TPedido&) { return r; });
    EXPECT_EQ(servicos->getImprimir2via(QStringLiteral("EMP 1&x=2")), c.esperado) << c.nome;
    // The company code with a space and "&x=2" arrives as one parameter, so the client must encode
    // it and not add a second field.
    EXPECT_EQ(fake_.Pedidos().back().parametros["cod_empresa"], "EMP 1&x=2") << c.nome;
    EXPECT_EQ(servicos->getImprimirBoletoBB(QStringLiteral("EMP")), c.esperado) << c.nome;
  }
  auto desligado = Servicos(Config(Fechado()));
  EXPECT_FALSE(desligado->getImprimir2via(QStringLiteral("EMP")));
  fake_.SetLento(true);
  // With a 300 ms limit the held request times out and the switch reads as off. The request stays
  // held until fake_ goes away.
  auto lento = Servicos(300);
  EXPECT_FALSE(lento->getImprimirBoletoBB(QStringLiteral("EMP")));
}

// ---- Report templates ----

struct Modelo {
  const char* nomearquivo;
  const char* formulario;
  const char* relatorio;
  const char* alteracao;
};

// Builds one template record. relatorio holds the file's bytes as hex text, in upper or lower case
// as the expectations below show, and descricao is "Desc " followed by the file name.
std::string ModeloJson(const Modelo& m) {
  return std::string(R"({"nomearquivo":")") + m.nomearquivo + R"(","formulario":")" + m.formulario +
         R"(","relatorio":")" + m.relatorio + R"(","descricao":"Desc )" + m.nomearquivo +
         R"(","ordem":"1","sistema":"6","alteracao":")" + m.alteracao + R"("})";
}

class RelatoriosTest : public ServicosTest {
 protected:
  // erp_ is the connection to the embedded test database, opened before any test body runs.
  RelatoriosTest() : erp_(db_.Connect()) {}

  // Three templates, answered in pages of two and one.
  void Publicar(const std::vector<Modelo>& modelos, const char* contagem = R"({"success":true,"registros":3})") {
    // The login only succeeds with the fixture's configured user and password, so a test can force
    // a refusal by changing the password.
    fake_.Responder("login/validatec", [](const TPedido& p) {
      const bool ok = p.parametros.at("usuario") == "VELTRA" &&
                      p.parametros.at("senha") == "d3f7a0b2c6e95d18f4a27c0b9e3d6158";
      return TResposta{200, ok ? R"({"success":true,"pid":"p1"})" : R"({"success":false,"message":"não"})"};
    });
    fake_.Responder("relatorios/atualizacoes", [modelos, contagem = std::string(contagem)](const TPedido& p) {
      // A request with "contar" gets the count body. Any other request gets a page of up to two
      // models starting at "lidos": 0 gives models 0 and 1, and 2 gives model 2.
      if (p.parametros.count("contar")) return TResposta{200, contagem};
      const std::size_t lidos = std::stoul(p.parametros.at("lidos"));
      std::string corpo = "[";
      for (std::size_t i = lidos; i < modelos.size() && i < lidos + 2; ++i)
        corpo += (i > lidos ? "," : "") + ModeloJson(modelos[i]);
      return TResposta{200, corpo + "]"};
    });
  }
  int Contar(const char* sql) {
    QSqlQuery q(erp_);
    // -1 tells a failed query or no row apart from a real count of 0.
    return q.exec(QString::fromUtf8(sql)) && q.next() ? q.value(0).toInt() : -1;
  }
  QVariant Valor(const char* sql) {
    QSqlQuery q(erp_);
    return q.exec(QString::fromUtf8(sql)) && q.next() ? q.value(0) : QVariant();
  }

  testdb::TestDatabase db_;
  QSqlDatabase erp_;
};

TEST_F(RelatoriosTest, TemplatesAreDownloadedInPagesAndStored) {
  Publicar({{"Boletos.fr3", "TESSALY_FRMBOLETOS", "4a6B00", "05/03/2024 10:00:00"},
            {"Retorno.fr3", "Tessaly_frmRetorno", "ff", "06/03/2024 11:30:00"},
            {"Remessa.fr3", "Tessaly_frmEnvio", "", "07/03/2024 12:45:10"}});
  const int antes = Contar("select count(*) from REPORTS");
  // gen_id with increment 0 reads the generator without moving it, so new templates must get
  // gerador + 1 and gerador + 2.
  const int gerador = Contar("select gen_id(COD_REPORTS, 0) from RDB$DATABASE");
  auto servicos = Servicos();
  EXPECT_EQ(servicos->AtualizarRelatorios(erp_), 3);

  std::vector<std::string> lidos;
  for (const TPedido& p : fake_.Pedidos()) {
    if (p.caminho != "relatorios/atualizacoes") continue;
    EXPECT_EQ(p.parametros.at("pid"), "p1");
    EXPECT_EQ(p.parametros.at("sistema"), "6");
    EXPECT_EQ(p.parametros.at("data"), "1899-12-30 00:00:00");
    lidos.push_back(p.parametros.count("lidos") ? p.parametros.at("lidos") : "contar");
  }
  // The count request comes first, then pages at offsets 0 and 2, and each page advances lidos by
  // the number of records received.
  EXPECT_EQ(lidos, (std::vector<std::string>{"contar", "0", "2"}));
  EXPECT_EQ(janelas_, std::vector<TJanelaProgresso>{TJanelaProgresso::RelatoriosDownload});
  EXPECT_EQ(maximo_, 3);
  // The window's maximum is the announced count, and its position ends at the number stored.
  EXPECT_EQ(posicao_, 3);

  // The fixture's Boletos.fr3 of Tessaly_frmBoletos is updated, not
  // duplicated; the two others are new standard templates with codes from
  // the generator.
  EXPECT_EQ(Contar("select count(*) from REPORTS"), antes + 2);
  EXPECT_EQ(Valor("select ARQUIVO_RP from REPORTS where CODIGO_RP = 1").toByteArray(), QByteArray("\x4a\x6b\x00", 3));
  EXPECT_EQ(Valor("select DESCRICAO_RP from REPORTS where CODIGO_RP = 1").toString(), QStringLiteral("Desc Boletos.fr3"));
  // The upper-case formulario still matched the existing row, and the stored formulario keeps its
  // own spelling.
  EXPECT_EQ(Valor("select FORMULARIO_RP from REPORTS where CODIGO_RP = 1").toString(), QStringLiteral("Tessaly_frmBoletos"));
  EXPECT_EQ(Valor("select CODIGO_RP from REPORTS where NOMEARQUIVO_RP = 'Retorno.fr3'").toInt(), gerador + 1);
  EXPECT_EQ(Valor("select CODIGO_RP from REPORTS where NOMEARQUIVO_RP = 'Remessa.fr3'").toInt(), gerador + 2);
  EXPECT_EQ(Valor("select PADRAO_RP from REPORTS where NOMEARQUIVO_RP = 'Retorno.fr3'").toInt(), 1);
  EXPECT_EQ(Valor("select SISTEMA_RP from REPORTS where NOMEARQUIVO_RP = 'Retorno.fr3'").toInt(), 6);
  EXPECT_EQ(Valor("select ORDEM_RP from REPORTS where NOMEARQUIVO_RP = 'Retorno.fr3'").toString(), QStringLiteral("1"));
  EXPECT_EQ(Valor("select ARQUIVO_RP from REPORTS where NOMEARQUIVO_RP = 'Retorno.fr3'").toByteArray(), QByteArray("\xff"));
  EXPECT_EQ(Valor("select DTALTER_RP from REPORTS where NOMEARQUIVO_RP = 'Remessa.fr3'").toDateTime(),
            QDateTime(QDate(2024, 3, 7), QTime(12, 45, 10)));
  // CONFIG keeps the alteracao of the newest stored template. It is sent back as the next "data".
  EXPECT_EQ(Valor("select data_relatorio_cobranca from CONFIG").toDateTime(),
            QDateTime(QDate(2024, 3, 7), QTime(12, 45, 10)));

  // The next login asks from the date of the newest template.
  Publicar({}, R"({"success":true,"registros":0})");
  EXPECT_EQ(servicos->AtualizarRelatorios(erp_), 0);
  // The date received as dd/MM/yyyy HH:mm:ss is sent as yyyy-MM-dd HH:mm:ss.
  EXPECT_EQ(fake_.Pedidos().back().parametros.at("data"), "2024-03-07 12:45:10");
}

TEST_F(RelatoriosTest, AMalformedTemplateStopsTheDownloadWhereItIs) {
  Publicar({{"A.fr3", "Tessaly_frmA", "0102", "05/03/2024 10:00:00"},
            {"B.fr3", "Tessaly_frmB", "0a", "06/03/2024 10:00:00"},
            {"C.fr3", "Tessaly_frmC", "4a 6", "07/03/2024 10:00:00"}});
  auto servicos = Servicos();
  EXPECT_EQ(servicos->AtualizarRelatorios(erp_), 2);
  EXPECT_EQ(Contar("select count(*) from REPORTS where NOMEARQUIVO_RP = 'C.fr3'"), 0);
  EXPECT_EQ(Valor("select data_relatorio_cobranca from CONFIG").toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
  EXPECT_TRUE(TextoLog().contains(QStringLiteral("\nAtualizar relatórios: "))) << TextoLog().toStdString();
}

TEST_F(RelatoriosTest, NothingHappensWithoutALoginOrAnythingNew) {
  struct Caso {
    const char* nome;
    const char* senha;
    const char* contagem;
    int pedidosDeRelatorios;
  };
  // A refused login makes no report request. A zero, refused or malformed count makes exactly one,
  // the count, and stores nothing.
  const Caso casos[] = {
      {"refused login", "errada", R"({"success":true,"registros":3})", 0},
      {"nothing new", "d3f7a0b2c6e95d18f4a27c0b9e3d6158", R"({"success":true,"registros":0})", 1},
      {"refused count", "d3f7a0b2c6e95d18f4a27c0b9e3d6158", R"({"success":false,"registros":3})", 1},
      {"bad count", "d3f7a0b2c6e95d18f4a27c0b9e3d6158", "[]", 1},
  };
  const int antes = Contar("select count(*) from REPORTS");
  for (const Caso& c : casos) {
    Publicar({{"A.fr3", "Tessaly_frmA", "0102", "05/03/2024 10:00:00"}}, c.contagem);
    TConfigServicos config = Config(fake_.Endereco());
    config.Senha = QString::fromUtf8(c.senha);
    // This local antes hides the outer one and counts only report requests before the case.
    const int antes = fake_.Contar("relatorios/atualizacoes");
    EXPECT_EQ(Servicos(config)->AtualizarRelatorios(erp_), 0) << c.nome;
    EXPECT_EQ(fake_.Contar("relatorios/atualizacoes") - antes, c.pedidosDeRelatorios) << c.nome;
  }
  EXPECT_TRUE(janelas_.empty());
  EXPECT_EQ(Contar("select count(*) from REPORTS"), antes);
  // The configured password must never reach the log, not even on a refused login.
  EXPECT_FALSE(TextoLog().contains(QStringLiteral("d3f7a0b2c6e95d18f4a27c0b9e3d6158")));
}

// ---- Proxy ----

class ProxyTest : public ServicosTest {
 protected:
  // The other proxy variables are emptied and http_proxy points at the fake, which also acts as
  // the proxy.
  ProxyTest()
      : httpsProxy_("https_proxy", QString()),
        httpsProxyM_("HTTPS_PROXY", QString()),
        httpProxyM_("HTTP_PROXY", QString()),
        noProxy_("no_proxy", QString()),
        noProxyM_("NO_PROXY", QString()),
        httpProxy_("http_proxy", fake_.ComoProxy()) {
    // The services' host exists only behind the proxy.
    fake_.Responder("versao/testeproxy", [](const TPedido& p) {
      // A direct request gets 400, wrong or missing proxy credentials get 407, and only the
      // expected Basic credentials through the proxy get ok.
      if (!p.viaProxy) return TResposta{400, "\"direto\""};
      if (p.proxyAutorizacao != "Basic " + QByteArray("ana:certa").toBase64().toStdString())
        return TResposta{407, "autenticação necessária", "text/plain"};
      return TResposta{200, "\"ok\""};
    });
    fake_.Responder("login/validatec", R"({"success":true,"pid":"x"})");
    // Messages shown by the code under test go to mensagens_ and not to real dialogs. The
    // destructor removes that hook.
    SetMensagens(&mensagens_);
  }
  ~ProxyTest() override { SetMensagens(nullptr); }

  std::unique_ptr<TServicosVeltra> ServicosComDialogo(std::vector<std::pair<QString, QString>> respostas) {
    // The .invalid host never resolves, so a reply can only come through the proxy.
    auto s = Servicos(Config(QStringLiteral("http://servicos.invalid/index.php/")));
    s->SetDialogoProxy([this, respostas](net::HttpClient& request) {
      // Each dialog takes the next pair of credentials. at() throws if the code shows more dialogs
      // than the case provides.
      const auto& [usuario, senha] = respostas.at(static_cast<std::size_t>(dialogos_++));
      AplicarProxy(request, usuario, senha);
    });
    return s;
  }

  TVariavelAmbiente httpsProxy_, httpsProxyM_, httpProxyM_, noProxy_, noProxyM_, httpProxy_;
  TMensagensRoteiro mensagens_;
  int dialogos_ = 0;
};

TEST_F(ProxyTest, TheDialogIsShownAtMostTwice) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<QString, QString>> respostas;
    int dialogos;
    int testes;
    const char* mensagem;
  };
  // There is always one test more than dialogs, because the first test goes without credentials.
  // After two wrong tries the dialog stops, and one failure message is shown.
  const Caso casos[] = {
      {"right at the first try", {{"ana", "certa"}}, 1, 2, nullptr},
      {"right at the second try", {{"ana", "errada"}, {"ana", "certa"}}, 2, 3, nullptr},
      {"wrong twice", {{"ana", "errada"}, {"bia", "x"}}, 2, 3, "Falha na autenticação. Usuário ou senha inválidos."},
  };
  for (const Caso& c : casos) {
    dialogos_ = 0;
    mensagens_.Limpar();
    const int antes = fake_.Contar("versao/testeproxy");
    auto servicos = ServicosComDialogo(c.respostas);
    servicos->ValidarProxy();
    EXPECT_EQ(dialogos_, c.dialogos) << c.nome;
    EXPECT_EQ(fake_.Contar("versao/testeproxy") - antes, c.testes) << c.nome;
    if (c.mensagem) {
      ASSERT_EQ(mensagens_.Mostradas().size(), 1u) << c.nome;
      EXPECT_EQ(mensagens_.Mostradas()[0].Texto, QString::fromUtf8(c.mensagem)) << c.nome;
    } else {
      EXPECT_TRUE(mensagens_.Mostradas().empty()) << c.nome;
      // Later calls go through the proxy with the credentials typed.
      EXPECT_EQ(servicos->LoginVeltra(QStringLiteral("u"), QStringLiteral("s")), QString()) << c.nome;
      EXPECT_EQ(fake_.Pedidos().back().proxyAutorizacao, "Basic " + QByteArray("ana:certa").toBase64().toStdString());
    }
  }
}

TEST_F(ProxyTest, AProxyThatLetsThroughNeedsNoDialog) {
  // A proxy that answers ok without credentials is passed on the first test.
  fake_.Responder("versao/testeproxy", R"("ok")");
  auto servicos = ServicosComDialogo({});
  servicos->ValidarProxy();
  EXPECT_EQ(dialogos_, 0);
  EXPECT_TRUE(mensagens_.Mostradas().empty());
  ASSERT_EQ(fake_.Contar("versao/testeproxy"), 1);
  EXPECT_TRUE(fake_.Pedidos().back().viaProxy);
}

TEST_F(ProxyTest, AnHttpsTunnelRefusedByTheProxyAsksForCredentials) {
  servicosfake::TProxyRecusa proxy;
  // For the https address the client opens a CONNECT tunnel through TProxyRecusa, which always
  // answers 407.
  TVariavelAmbiente httpsProxy("https_proxy", proxy.Endereco());
  auto servicos = Servicos(Config(QStringLiteral("https://servicos.invalid/index.php/")));
  servicos->SetDialogoProxy([this](net::HttpClient& request) {
    ++dialogos_;
    AplicarProxy(request, QStringLiteral("ana"), QStringLiteral("errada"));
  });
  servicos->ValidarProxy();
  EXPECT_EQ(dialogos_, 2);
  // Three tunnels for two dialogs: the first try without credentials and one after each dialog.
  EXPECT_EQ(proxy.Tuneis(), 3);
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, QStringLiteral("Falha na autenticação. Usuário ou senha inválidos."));
}

TEST_F(ProxyTest, NoProxyNoTestAndAFailureIsToldOnce) {
  {
    TVariavelAmbiente semProxy("http_proxy", QString());
    // Without a proxy there is nothing to validate, and no request reaches the fake.
    ServicosComDialogo({})->ValidarProxy();
    EXPECT_EQ(fake_.Pedidos().size(), 0u);
  }
  {
    TVariavelAmbiente proxyDesligado("http_proxy", Fechado().section(QLatin1Char('/'), 0, 2));
    ServicosComDialogo({})->ValidarProxy();
    EXPECT_EQ(dialogos_, 0);
    ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
    // An unreachable proxy shows one error and never the credentials dialog.
    EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  }
}

TEST_F(ProxyTest, TheDevelopmentMachineLogsInThroughTheProxyWithItsCredentials) {
  auto servicos = Servicos(Config(QStringLiteral("http://servicos.invalid/index.php/")));
  // On the development machine the configured development proxy credentials are sent without any
  // dialog.
  servicos->SetMaquinaDesenvolvimento(true);
  EXPECT_EQ(servicos->LoginVeltra(QStringLiteral("u"), QStringLiteral("s")), QString());
  EXPECT_EQ(fake_.Pedidos().back().proxyAutorizacao,
            "Basic " + QByteArray("atendimento:kol947").toBase64().toStdString());
}

TEST_F(ProxyTest, TheCredentialsDialogAppliesWhatWasTypedHoweverItCloses) {
  // The typed credentials must be applied both when Enter is pressed and when the window is just
  // closed.
  for (bool enter : {true, false}) {
    net::HttpClient request;
    TfrmConfigProxy dialogo(nullptr, request);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Configurações do  Servidor Proxy"));
    EXPECT_EQ(dialogo.edSenha()->echoMode(), QLineEdit::Password);
    dialogo.show();
    QTest::keyClicks(dialogo.edUsuario(), QStringLiteral("ana"));
    QTest::keyClicks(dialogo.edSenha(), QStringLiteral("certa"));
    if (enter)
      QTest::keyClick(dialogo.edSenha(), Qt::Key_Return);
    else
      dialogo.close();
    EXPECT_FALSE(dialogo.isVisible());
    const net::ProxySettings& p = request.Proxy();
    EXPECT_EQ(p.mode, net::ProxySettings::Mode::Explicit);
    EXPECT_EQ(p.host, "http://127.0.0.1");
    EXPECT_EQ(p.user, "ana");
    EXPECT_EQ(p.password, "certa");
  }
}

// ---- HTTPS ----

TEST(ServicosHttps, CallsAreVerifiedAgainstTheConfiguredAuthority) {
  servicosfake::GarantirAplicacao();
  nettest::TempDir pasta;
  const nettest::TestPki pki = nettest::MakeTestPki(pasta.Path());
  // The fake serves HTTPS with a server certificate signed by the test authority.
  TServicosFake fake(pki.serverCert.string(), pki.serverKey.string());
  fake.Responder("login/validatec", R"({"success":true,"pid":"seguro"})");
  fake.Responder("sistema/segundaviaboleto", R"({"success":true,"impressao2via":"1"})");
  TConfigServicos c;
  c.Endereco = fake.Endereco();
  // Verification uses this CA file, so the calls succeed only when it is configured.
  c.ArquivoCA = QString::fromStdString(pki.caCert.string());
  TServicosVeltra servicos(c, TLogServicos(QString::fromStdString((pasta.Path() / "log.log").string())));
  EXPECT_EQ(servicos.LoginVeltra(QStringLiteral("u"), QStringLiteral("s")), QString());
  EXPECT_EQ(servicos.SessaoVeltra(), QStringLiteral("seguro"));
  EXPECT_TRUE(servicos.getImprimir2via(QStringLiteral("E")));

  c.ArquivoCA.clear();  // the system's store does not know the test's authority
  TServicosVeltra semCA(c, TLogServicos(QString::fromStdString((pasta.Path() / "log.log").string())));
  // Without the CA the handshake fails. The switch reads as off, and the login reports a
  // connection failure.
  EXPECT_FALSE(semCA.getImprimir2via(QStringLiteral("E")));
  EXPECT_TRUE(semCA.LoginVeltra(QStringLiteral("u"), QStringLiteral("s")).startsWith(QStringLiteral("Falha ao conectar")));
}

// ---- Windows ----

TEST(ProgressoServicos, TheWindowsOfTheDownloads) {
  servicosfake::GarantirAplicacao();
  // The window is shown on creation and stays on top. Position reads back what was set.
  auto ocorrencias = CriarJanelaProgresso(TJanelaProgresso::AtualizacaoOcorrencias);
  auto* janela = dynamic_cast<TfrmAtualizacaoOcorrencias*>(ocorrencias.get());
  ASSERT_NE(janela, nullptr);
  EXPECT_TRUE(janela->isVisible());
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Tessaly - Atualizando o sistema"));
  EXPECT_EQ(janela->Status(), QStringLiteral("Atualizando ocorrências"));
  EXPECT_TRUE(janela->windowFlags() & Qt::WindowStaysOnTopHint);
  janela->SetMaximo(10);
  janela->SetPosicao(4);
  EXPECT_EQ(janela->Posicao(), 4);
  auto relatorios = CriarJanelaProgresso(TJanelaProgresso::RelatoriosDownload);
  auto* r = dynamic_cast<TfrmRelatoriosDownload*>(relatorios.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->windowTitle(), QStringLiteral("Atualizando os relatórios"));
  EXPECT_EQ(r->Texto(), QStringLiteral("Foram encontradas algumas alterações para os relatórios. Aguarde enquanto o "
                                       "download é efetuado."));
}

// ---- Update check ----

TEST(AtualizacaoPrograma, TellsTheUserOfANewerVersionAndDownloadsNothing) {
  struct Caso {
    const char* nome;
    bool gateway;
    const char* anunciada;  // nullptr: none announced
    const char* instalada;
    bool nova;
  };
  // Versions compare by numeric parts, so "1.10.0" is newer than "1.9.0" and "2.0.100" is newer
  // than "2.0.99". The announcement comes either from the services or, once a host is set, from
  // the gateway.
  const Caso casos[] = {
      {"newer from the services", false, "1.10.0", "1.9.0", true},
      {"same version", false, "1.1.0", "1.1.0", false},
      {"older", false, "1.0.9", "1.1.0", false},
      {"none announced", false, nullptr, "1.1.0", false},
      {"newer from the gateway", true, "2.0.100", "2.0.99", true},
  };
  const TSettings base = testprinc::SettingsTeste();
  for (const Caso& c : casos) {
    gatewayfake::TGatewayFake gateway(testprinc::TabelaTeste(), base.GatewayUsuario(), base.GatewaySenha());
    TSettings settings = base;
    settings.SetEnderecoServicos(gateway.EnderecoServicos());
    TOrbelConnection conexao(settings);
    // Setting the gateway host makes the check ask the gateway and not the services address.
    if (c.gateway) conexao.SetHost(gateway.Host());
    if (c.anunciada) {
      const QString v = QString::fromUtf8(c.anunciada);
      if (c.gateway)
        gateway.SetVersao(kProgramaAtualizacao, QStringLiteral(R"({"success":true,"version":"%1"})").arg(v).toUtf8());
      else
        gateway.SetVersaoServicos(kProgramaAtualizacao, ("\"" + v + "\"").toUtf8());
    }
    TMensagensRoteiro mensagens;
    TMensagensInstaladas instaladas(mensagens);
    const TVerificacaoAtualizacao r = VerificarAtualizacaoPrograma(conexao, QString::fromUtf8(c.instalada));
    EXPECT_EQ(r.NovaVersao, c.nova) << c.nome;
    EXPECT_EQ(r.Anunciada, c.anunciada ? QString::fromUtf8(c.anunciada) : QString()) << c.nome;
    // Exactly one message, built by MensagemNovaVersao, is shown only for a newer version. Equal,
    // older or missing versions show none.
    ASSERT_EQ(mensagens.Mostradas().size(), c.nova ? 1u : 0u) << c.nome;
    if (c.nova) {
      EXPECT_EQ(mensagens.Mostradas()[0].Texto,
                MensagemNovaVersao(QString::fromUtf8(c.anunciada), QString::fromUtf8(c.instalada)));
    }
  }
}

}  // namespace
