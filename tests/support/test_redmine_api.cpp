// The tracker's client against the fake tracker on 127.0.0.1: requests as
// the tracker's REST interface wants them, the key kept out of addresses,
// refusals reported as refusals, and the settings.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "FakeTracker.h"
#include "tests/net/NetTestSupport.h"
#include "net/HttpClient.h"
#include "net/NetError.h"
#include "support/RedmineApi.h"

namespace {

using supporttest::FakeTracker;
using supporttest::kAdminKey;
using supporttest::kUserKey;
using supporttest::Pedido;

// Each test gets a fresh fake tracker, a client built from its settings (which carry the
// administrator key) and a temporary folder. Members are initialised in declaration order, so
// `tracker_` must stay above `api_`, whose initialiser calls `tracker_.Config()`.
class RedmineApiTest : public ::testing::Test {
 protected:
  // Puts the user's key in place without a login request, so nothing reaches the tracker's log
  // before the test's own calls.
  TRedmineApi& Logado() {
    api_.SetKey(QString::fromLatin1(kUserKey));
    return api_;
  }
  void EscreverArquivo(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    // An ASSERT in a void helper returns only from the helper. The calling test goes on with a
    // missing or empty file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  FakeTracker tracker_;
  TRedmineApi api_{tracker_.Config()};
  QTemporaryDir pasta_;
};

TEST_F(RedmineApiTest, LoginSendsBasicCredentialsAndTakesTheUsersKey) {
  // The key and the user id both come from the tracker's reply to the Basic login, not from the
  // client.
  EXPECT_TRUE(api_.Login("ana", "segredo"));
  EXPECT_EQ(api_.Key(), kUserKey);
  EXPECT_EQ(api_.Usuario(), 7);
  const auto pedidos = tracker_.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].method, "GET");
  EXPECT_EQ(pedidos[0].target, "/users/current.json");
  EXPECT_EQ(pedidos[0].Header("authorization"), "Basic YW5hOnNlZ3JlZG8=");
  // A login carries only the Basic credentials and no API key header.
  EXPECT_EQ(pedidos[0].Header("x-redmine-api-key"), "");
  // (The fake's parser drops the leading blank the program sends.)
  EXPECT_EQ(pedidos[0].Header("user-agent"),
            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/89.0.4389.90 Safari/537.36");
}

TEST_F(RedmineApiTest, ARefusedLoginKeepsTheFormerKey) {
  api_.SetKey("anterior");
  // Two refusals are checked: a wrong password, and the right password answered by a 200 with no
  // body. Each must give the same message and leave the former key untouched.
  for (bool corpoVazio : {false, true}) {
    tracker_.loginCorpoVazio = corpoVazio;
    try {
      api_.Login("ana", corpoVazio ? "segredo" : "errada");
      ADD_FAILURE() << "login accepted, empty body: " << corpoVazio;
    } catch (const ERedmine& e) {
      EXPECT_EQ(e.Message(), "Usuário e/ou Senha Inválidos.");
    }
    EXPECT_EQ(api_.Key(), "anterior");
  }
}

TEST_F(RedmineApiTest, ListsNeedALoginAndSendNothingWithoutIt) {
  const std::vector<std::pair<const char*, std::function<void()>>> operacoes = {
      {"ListaProjetos", [this] { api_.ListaProjetos(); }},
      {"ListaTiposProjeto", [this] { api_.ListaTiposProjeto(59); }},
      {"ListaPrioridades", [this] { api_.ListaPrioridades(); }},
      {"ListaUsuariosProjeto(83)", [this] { api_.ListaUsuariosProjeto(83); }},
      {"ListaUsuariosProjeto()", [this] { api_.ListaUsuariosProjeto(); }},
      {"NovaTarefa", [this] { api_.NovaTarefa({}); }},
  };
  // Every operation must throw before any network call, so the tracker's log stays empty through
  // the whole loop.
  for (const auto& [nome, operacao] : operacoes) {
    try {
      operacao();
      ADD_FAILURE() << nome << " ran without a key";
    } catch (const ERedmine& e) {
      EXPECT_EQ(e.Message(), "É necessário efetuar o login.") << nome;
    }
  }
  EXPECT_TRUE(tracker_.Pedidos().empty());
}

TEST_F(RedmineApiTest, ListsAreReadFromTheReplies) {
  TRedmineApi& api = Logado();
  const QList<TRedmineProjeto> projetos = api.ListaProjetos();
  // Five projects, in the order the fake lists them: Raiz, Suporte, Filho, Desenvolvimento, Sem
  // Ana.
  ASSERT_EQ(projetos.size(), 5);
  EXPECT_EQ(projetos[0], (TRedmineProjeto{1, "Raiz", 0}));
  // A project with no parent reads as parent 0. Filho keeps its parent 83.
  EXPECT_EQ(projetos[3], (TRedmineProjeto{84, "Filho", 83}));
  EXPECT_EQ(api.ListaTiposProjeto(59), (QList<TRedmineItem>{{8, "Backlog"}, {3, "Bug"}}));
  EXPECT_EQ(api.ListaPrioridades(), (QList<TRedmineItem>{{1, "Baixa"}, {2, "Normal"}, {3, "Alta"}}));
  // The group's membership adds nobody.
  EXPECT_EQ(api.ListaUsuariosProjeto(83),
            (QList<TRedmineItem>{{8, "Bruno Souza"}, {7, "Ana Lima"}, {999, "Fora da Lista"}}));
  // With no project given, the call returns the ids of the current user's memberships as the reply
  // lists them. Duplicates such as 84 stay, and so does 500, though no project lists it.
  EXPECT_EQ(api.ListaUsuariosProjeto(), (QList<int>{84, 83, 59, 84, 500}));
  // The current-user call also sets the user id, without any login.
  EXPECT_EQ(api.Usuario(), 7);
  const QList<TRedmineUsuario> usuarios = api.ListaUsuarios();
  ASSERT_EQ(usuarios.size(), 3);
  EXPECT_EQ(usuarios[1].Id, 7);
  // The tracker's full name is split into first name and surname.
  EXPECT_EQ(usuarios[1].PrimeiroNome, "Ana");
  EXPECT_EQ(usuarios[1].Sobrenome, "Lima");

  // Paths and queries as the tracker expects them; the key in its header,
  // never in the address (the administrator's only for the users' list).
  const std::vector<std::string> esperados = {
      "/projects.json?limit=100",
      "/projects/59.json?include=trackers&limit=100",
      "/enumerations/issue_priorities.json?limit=100",
      "/projects/83/memberships.json?limit=100",
      "/users/current.json?include=memberships,groups",
      "/users.json?limit=100",
  };
  const auto pedidos = tracker_.Pedidos();
  // One request per call above, in the same order. The calls that raise no request would break
  // this count.
  ASSERT_EQ(pedidos.size(), esperados.size());
  for (size_t i = 0; i < pedidos.size(); ++i) {
    EXPECT_EQ(pedidos[i].target, esperados[i]);
    // Only the last request, the users' list, carries the administrator key. All the others carry
    // the user's key.
    EXPECT_EQ(pedidos[i].Header("x-redmine-api-key"), i + 1 == pedidos.size() ? kAdminKey : kUserKey)
        << esperados[i];
    // Neither key may ever appear as a query parameter.
    EXPECT_EQ(pedidos[i].target.find("key="), std::string::npos);
  }
}

TEST_F(RedmineApiTest, TheUsersListNeedsTheAdministratorKeyOfTheSettings) {
  TRedmineConfig config = tracker_.Config();
  // With no administrator key in the settings, the users' list fails before it sends anything.
  config.ChaveAdministrador.clear();
  TRedmineApi api(config);
  EXPECT_THROW(api.ListaUsuarios(), ERedmine);
  EXPECT_TRUE(tracker_.Pedidos().empty());
}

TEST_F(RedmineApiTest, AnUploadSendsTheFilesBytesUnderItsEncodedName) {
  // An accented name with a space checks that the filename is sent percent-encoded as UTF-8.
  const QString caminho = pasta_.filePath("relatório final.png");
  // The length is given explicitly, so the embedded zero byte is kept. The body must then arrive
  // byte for byte.
  const QByteArray bytes("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
  EscreverArquivo(caminho, bytes);
  const QString token = Logado().GerarTokenArquivo(caminho, "relatório final.png");
  // The token is the one the fake makes for its first upload, returned to the caller unchanged.
  EXPECT_EQ(token, "1.tok-relatório final.png");
  const auto pedidos = tracker_.PedidosDe("/uploads.json");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].method, "POST");
  // The accented character becomes its two UTF-8 bytes in %XX form, and the space becomes %20.
  EXPECT_EQ(pedidos[0].target, "/uploads.json?filename=relat%C3%B3rio%20final.png");
  EXPECT_EQ(pedidos[0].Header("content-type"), "application/octet-stream");
  EXPECT_EQ(pedidos[0].Header("x-redmine-api-key"), kUserKey);
  EXPECT_EQ(pedidos[0].body, bytes.toStdString());
}

TEST_F(RedmineApiTest, AnUploadWithoutATokenOrWithoutAFileIsAnError) {
  const QString caminho = pasta_.filePath("a.txt");
  EscreverArquivo(caminho, "abc");
  // Here the tracker replies 201 without a token, which must count as an error rather than an
  // empty token.
  tracker_.uploadSemToken = true;
  EXPECT_THROW(Logado().GerarTokenArquivo(caminho, "a.txt"), ERedmine);
  tracker_.uploadSemToken = false;
  // With the log cleared, the next check sees only what the missing-file upload sends. It sends
  // nothing, so the file is read before any request goes out.
  tracker_.Limpar();
  EXPECT_THROW(api_.GerarTokenArquivo(pasta_.filePath("nao-existe.txt"), "nao-existe.txt"), ERedmine);
  EXPECT_TRUE(tracker_.Pedidos().empty());
}

// The texts hold quotes, a CRLF, non-ASCII characters and a backslash, to exercise the JSON
// escaping.
TRedmineNovaTarefa Tarefa() {
  TRedmineNovaTarefa t;
  t.Projeto = 83;
  t.Tipo = 15;
  t.Situacao = 1;
  t.Prioridade = 2;
  t.AtribuidoPara = 8;
  t.Titulo = "Ticket 12 - Erro \"grave\"";
  t.Descricao = "Linha 1\r\nLinha 2 – ação\\fim";
  return t;
}

TEST_F(RedmineApiTest, TheIssueBodyKeepsItsMembersInOrder) {
  TRedmineNovaTarefa t = Tarefa();
  // Members come in a fixed order. CRLF turns into a single \n, quotes and backslashes are
  // escaped, and non-ASCII text is kept as is.
  EXPECT_EQ(TRedmineApi::CorpoNovaTarefa(t).toStdString(),
            R"({"issue":{"project_id":83,"tracker_id":15,"status_id":1,"priority_id":2,"assigned_to_id":8,)"
            R"("subject":"Ticket 12 - Erro \"grave\"","description":"Linha 1\nLinha 2 – ação\\fim"}})");
  // The uploads array is added, after the description, only when there are attachments.
  t.Uploads = {{"1.tok", "ImgForm.jpg", "image/jpeg"}, {"2.tok", "nota.txt", "text/plain"}};
  EXPECT_EQ(TRedmineApi::CorpoNovaTarefa(t).toStdString(),
            R"({"issue":{"project_id":83,"tracker_id":15,"status_id":1,"priority_id":2,"assigned_to_id":8,)"
            R"("subject":"Ticket 12 - Erro \"grave\"","description":"Linha 1\nLinha 2 – ação\\fim",)"
            R"("uploads":[{"token":"1.tok","filename":"ImgForm.jpg","content_type":"image/jpeg"},)"
            R"({"token":"2.tok","filename":"nota.txt","content_type":"text/plain"}]}})");
}

TEST_F(RedmineApiTest, AnIssueIsCreatedOnlyWithA2xxReplyCarryingItsId) {
  const TRedmineResultado criada = Logado().NovaTarefa(Tarefa());
  EXPECT_TRUE(criada.Criada());
  // 4321 is the id the fake returns for a created issue.
  EXPECT_EQ(criada.Id, 4321);
  const auto pedidos = tracker_.PedidosDe("/issues.json");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].method, "POST");
  EXPECT_EQ(pedidos[0].target, "/issues.json");
  EXPECT_EQ(pedidos[0].Header("content-type"), "application/json;charset=utf-8");
  // The body sent is exactly what `CorpoNovaTarefa` builds.
  EXPECT_EQ(pedidos[0].body, TRedmineApi::CorpoNovaTarefa(Tarefa()).toStdString());

  tracker_.recusarTarefa = true;
  // Unlike the lists, a refused issue does not throw. The result carries the status and the
  // tracker's error strings, in their order.
  const TRedmineResultado recusada = api_.NovaTarefa(Tarefa());
  EXPECT_FALSE(recusada.Criada());
  EXPECT_EQ(recusada.Status, 422);
  EXPECT_EQ(recusada.Erros, (QStringList{"Atribuído para não é válido", "Assunto não pode ficar vazio"}));

  tracker_.recusarTarefa = false;
  // A 201 whose object carries no id is still not a creation.
  tracker_.tarefaSemId = true;
  EXPECT_FALSE(api_.NovaTarefa(Tarefa()).Criada());

  // A key the tracker does not know: 401 with no body.
  tracker_.tarefaSemId = false;
  // An unknown key gets 401 with no body, which is also returned as a result rather than thrown.
  api_.SetKey("desconhecida");
  const TRedmineResultado semAcesso = api_.NovaTarefa(Tarefa());
  EXPECT_FALSE(semAcesso.Criada());
  EXPECT_EQ(semAcesso.Status, 401);
}

TEST_F(RedmineApiTest, ARefusedListIsAnErrorNamingTheStatus) {
  api_.SetKey("desconhecida");
  try {
    api_.ListaProjetos();
    FAIL() << "no error";
  } catch (const ERedmine& e) {
    // A refused list throws, and the message names the operation and the HTTP status.
    EXPECT_EQ(e.Message(), "O Redmine recusou a requisição ao listar os projetos (HTTP 401).");
  }
}

TEST(RedmineApiSemServidor, ARedirectIsNotFollowedAndTheKeyStaysHome) {
  httplib::Server server;
  // Counts the requests that reach the redirect target. It must stay at zero.
  std::atomic<int> destino{0};
  server.Get("/projects.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://127.0.0.1:9/outro/projects.json?limit=100");
  });
  server.Get("/outro/projects.json", [&](const httplib::Request&, httplib::Response&) { ++destino; });
  // The server binds to a free port on loopback and listens in its own thread. The loop below
  // waits until it runs, so the client does not connect too early.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  TRedmineConfig config;
  // The address is given without a final slash, and `Servidor()` must add one.
  config.Servidor = QStringLiteral("http://127.0.0.1:%1").arg(port);  // no final slash
  TRedmineApi api(config);
  EXPECT_EQ(api.Servidor(), QStringLiteral("http://127.0.0.1:%1/").arg(port));
  api.SetKey(kUserKey);
  try {
    api.ListaProjetos();
    ADD_FAILURE() << "redirect followed";
  } catch (const ERedmine& e) {
    EXPECT_TRUE(e.Message().contains("HTTP 302")) << e.what();
    // The quoted address in the message ends at the path, so the redirect's query does not appear
    // in it.
    EXPECT_TRUE(e.Message().contains("http://127.0.0.1:9/outro/projects.json\"")) << e.what();
  }
  EXPECT_EQ(destino, 0);
  // Stop before join, or the listening thread never returns.
  server.stop();
  t.join();
}

TEST(RedmineApiSemServidor, TransportFailuresReachTheCallerWithoutTheKey) {
  // A port of 127.0.0.1 that nobody listens on.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding with port zero lets the kernel choose a free port. Closing the socket without
  // listening leaves that port with nobody behind it.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  const int port = ntohs(a.sin_port);
  TRedmineConfig config;
  config.Servidor = QStringLiteral("http://127.0.0.1:%1/").arg(port);
  // A bounded timeout keeps the test from hanging if the connection is not refused at once.
  config.TempoLimiteMs = 2000;
  TRedmineApi api(config);
  api.SetKey(kUserKey);
  try {
    api.ListaPrioridades();
    FAIL() << "no error";
  } catch (const net::NetError& e) {
    // The transport error's text must not contain the user's key.
    EXPECT_EQ(std::string(e.what()).find(kUserKey), std::string::npos) << e.what();
  }
}

TEST(RedmineApiSemServidor, AnHttpsTrackerMustShowATrustedCertificate) {
  nettest::TempDir pasta;
  const nettest::TestPki pki = nettest::MakeTestPki(pasta.Path());
  httplib::SSLServer server(pki.serverCert.c_str(), pki.serverKey.c_str());
  // `is_valid` fails if the test certificate or key did not load, and the rest of the test would
  // be meaningless.
  ASSERT_TRUE(server.is_valid());
  std::atomic<int> atendidos{0};
  server.Get("/users/current.json", [&](const httplib::Request&, httplib::Response& res) {
    ++atendidos;
    res.set_content(R"({"user":{"id":7,"api_key":"k"}})", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  TRedmineConfig config;
  config.Servidor = QStringLiteral("https://127.0.0.1:%1/").arg(port);
  TRedmineApi api(config);
  try {
    api.Login("ana", "segredo");
    ADD_FAILURE() << "the credentials went to an untrusted server";
  } catch (const net::NetError& e) {
    // The client does not trust the test PKI, so the handshake fails as a TLS error.
    EXPECT_EQ(e.Kind(), net::NetErrorKind::Tls) << e.what();
  }
  // The handler never ran, so the Basic credentials were never sent.
  EXPECT_EQ(atendidos, 0);
  server.stop();
  t.join();
}

// ---- Settings ----

class RedmineConfigTest : public ::testing::Test {
 protected:
  QString Arquivo(const QString& nome, const QByteArray& texto) {
    const QString caminho = pasta_.filePath(nome);
    QFile f(caminho);
    // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
    return caminho;
  }
  QTemporaryDir pasta_;
};

TEST_F(RedmineConfigTest, TheUsersFileOverridesTheShippedOneKeyByKey) {
  const QString padrao = Arquivo("padrao.conf",
                                 "[Redmine]\nServidor=http://tracker.example:3000/\n"
                                 "ChaveAdministrador=abc\nTempoLimiteMs=60000\n");
  // The section name and the key name differ in case, and there are blanks around '='. Both are
  // still read, and the value gains a final slash.
  const QString usuario = Arquivo("usuario.conf", "[redmine]\nservidor = https://suporte.example\n");
  const TRedmineConfig c = TRedmineConfig::Ler(usuario, padrao);
  EXPECT_EQ(c.Servidor, "https://suporte.example/");
  // Keys missing from the user's file come from the shipped file, one by one.
  EXPECT_EQ(c.ChaveAdministrador, "abc");
  EXPECT_EQ(c.TempoLimiteMs, 60000);

  // Neither file exists, so the built-in defaults apply.
  const TRedmineConfig nada = TRedmineConfig::Ler(pasta_.filePath("falta.conf"));
  EXPECT_EQ(nada.Servidor, "http://redmine:3000/");
  EXPECT_EQ(nada.ChaveAdministrador, "");
  EXPECT_EQ(nada.TempoLimiteMs, 60000);
}

TEST_F(RedmineConfigTest, ABadTimeOutIsRefused) {
  // Zero, a negative number and a non-number are each refused with an error, never replaced by the
  // default.
  for (const char* valor : {"0", "-5", "rápido"}) {
    const QString arquivo = Arquivo("c.conf", QByteArray("[Redmine]\nTempoLimiteMs=") + valor + "\n");
    EXPECT_THROW(TRedmineConfig::Ler(arquivo), ERedmine) << valor;
  }
}

TEST_F(RedmineConfigTest, TheShippedSettingsNameTheTracker) {
  // An empty user path, with the shipped settings file named by a build macro.
  const TRedmineConfig c = TRedmineConfig::Ler({}, QStringLiteral(COBRANCA_SHIPPED_CONF));
  EXPECT_EQ(c.Servidor, "http://redmine:3000/");
  EXPECT_EQ(c.ChaveAdministrador, "");  // no key is built in: the site sets its own
  EXPECT_EQ(c.TempoLimiteMs, 60000);
}

}  // namespace
