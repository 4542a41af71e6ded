// HttpClient against fake services on 127.0.0.1 (cpp-httplib), each on a free
// port in a thread of the test.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "NetTestSupport.h"
#include "net/HttpClient.h"

namespace {

using net::HttpClient;
using net::HttpRequest;
using net::HttpStatusError;
using net::NetError;
using net::NetErrorKind;
using nettest::TempDir;

// A cpp-httplib server on a free port of 127.0.0.1, listening in its own
// thread from Start() until destruction.
class FakeServer {
 public:
  explicit FakeServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    server_->set_keep_alive_timeout(1);
    server_->set_tcp_nodelay(true);
  }
  ~FakeServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  httplib::Server& operator*() { return *server_; }
  httplib::Server* operator->() { return server_.get(); }
  void Start(const std::string& scheme = "http") {
    scheme_ = scheme;
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the loop runs would be lost and leave the thread in accept().
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server_->is_running());
  }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::string scheme_;
  int port_ = 0;
};

std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

const std::string kFile = Bytes(300000);

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = *server_;
    s.Get("/texto", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Resposta", "sim");
      res.set_content("olá, mundo", "text/plain; charset=utf-8");
    });
    s.Get("/eco-cabecalhos", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("X-Teste=" + req.get_header_value("X-Teste") +
                          "\nUser-Agent=" + req.get_header_value("User-Agent") +
                          "\nAuthorization=" + req.get_header_value("Authorization") +
                          "\nX-Padrao=" + req.get_header_value("X-Padrao"),
                      "text/plain");
    });
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      res.set_header("X-Metodo", req.method);
      res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
      res.set_content(req.body, "application/octet-stream");
    };
    s.Post("/eco", echo);
    s.Put("/eco", echo);
    s.Get("/eco", echo);
    s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("usuario=" + req.get_param_value("usuario") +
                          "\nsenha=" + req.get_param_value("senha") + "\nraw=" + req.body,
                      "text/plain");
    });
    s.Get("/protegido", [](const httplib::Request& req, httplib::Response& res) {
      // "Basic " + base64("veltra:s3nh@ forte")
      if (req.get_header_value("Authorization") == "Basic dmVsdHJhOnMzbmhAIGZvcnRl") {
        res.set_content("entrou", "text/plain");
      } else {
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"teste\"");
      }
    });
    s.Get("/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "sessao=abc123; Path=/");
      res.set_content("ok", "text/plain");
    });
    s.Get("/quem", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("cookie=" + req.get_header_value("Cookie"), "text/plain");
    });
    s.Get("/antigo", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/novo"); });
    s.Get("/novo",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("novo", "text/plain"); });
    s.Get("/erro", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("falhou", "text/plain");
    });
    s.Get("/lento", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      res.set_content("tarde", "text/plain");
    });
    s.Get("/gotejando", [](const httplib::Request&, httplib::Response& res) {
      // Not a text type: httplib would compress text and hold the bytes back.
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         if (offset >= 10) {
                                           sink.done();
                                           return true;
                                         }
                                         std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                         return sink.write("x", 1);
                                       });
    });
    s.Get("/arquivo", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kFile, "application/octet-stream");
    });
    s.Get("/arquivo-cortado", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kFile.size(), "application/octet-stream",
                               [](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (offset >= 100000) return false;  // the connection drops
                                 const size_t n = std::min(length, size_t{100000} - offset);
                                 return sink.write(kFile.data() + offset, n);
                               });
    });
    server_.Start();
  }

  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

  FakeServer server_;
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

TEST_F(HttpClientTest, GetReturnsStatusReasonHeadersAndBody) {
  HttpClient client;
  const auto r = client.Get(server_.Url("/texto"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.reason, "OK");
  EXPECT_EQ(r.statusLine, "HTTP/1.1 200 OK");
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.body, "olá, mundo");
  EXPECT_EQ(r.Header("x-resposta"), "sim");
  EXPECT_EQ(r.Header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_FALSE(r.Header("X-Ausente"));
  EXPECT_EQ(r.effectiveUrl, server_.Url("/texto"));
}

TEST_F(HttpClientTest, PostAndPutSendBodyAndContentType) {
  HttpClient client;
  const std::string json = R"({"issue":{"subject":"Erro açúcar"}})";
  auto r = client.Post(server_.Url("/eco"), json, "application/json;charset=utf-8");
  EXPECT_EQ(r.Header("X-Metodo"), "POST");
  EXPECT_EQ(r.Header("X-Content-Type"), "application/json;charset=utf-8");
  EXPECT_EQ(r.body, json);

  const std::string binary = Bytes(5000);  // larger than libcurl's Expect: 100-continue threshold
  r = client.Post(server_.Url("/eco"), binary, "application/octet-stream");
  EXPECT_EQ(r.Header("X-Content-Type"), "application/octet-stream");
  EXPECT_EQ(r.body, binary);

  r = client.Put(server_.Url("/eco"), "corpo", "text/plain");
  EXPECT_EQ(r.Header("X-Metodo"), "PUT");
  EXPECT_EQ(r.Header("X-Content-Type"), "text/plain");
  EXPECT_EQ(r.body, "corpo");

  HttpRequest bare;  // a body without a type goes as octet-stream
  bare.method = "POST";
  bare.url = server_.Url("/eco");
  bare.body = "abc";
  EXPECT_EQ(client.Perform(bare).Header("X-Content-Type"), "application/octet-stream");
}

TEST_F(HttpClientTest, PostFormEncodesFieldsAsUtf8) {
  HttpClient client;
  const auto r = client.PostForm(server_.Url("/form"), {{"usuario", "joão da silva"}, {"senha", "a&b=c+d"}});
  EXPECT_EQ(r.body,
            "usuario=joão da silva\nsenha=a&b=c+d\nraw=usuario=jo%C3%A3o%20da%20silva&senha=a%26b%3Dc%2Bd");
}

TEST_F(HttpClientTest, HeadersUserAgentAndDefaults) {
  HttpClient client;
  client.SetUserAgent("Mozilla/5.0 (teste)");
  client.SetDefaultHeader("X-Padrao", "sempre");
  auto r = client.Get(server_.Url("/eco-cabecalhos"), {{"X-Teste", "valor 1"}});
  EXPECT_EQ(r.body, "X-Teste=valor 1\nUser-Agent=Mozilla/5.0 (teste)\nAuthorization=\nX-Padrao=sempre");
  // A call's own header replaces the default of that name; an empty default value removes it.
  r = client.Get(server_.Url("/eco-cabecalhos"), {{"X-Padrao", "trocado"}});
  EXPECT_NE(r.body.find("X-Padrao=trocado"), std::string::npos);
  client.SetDefaultHeader("X-Padrao", "");
  r = client.Get(server_.Url("/eco-cabecalhos"));
  EXPECT_EQ(r.body.substr(r.body.rfind('\n') + 1), "X-Padrao=");
}

TEST_F(HttpClientTest, BasicAuthentication) {
  HttpClient client;
  auto r = client.Get(server_.Url("/protegido"));
  EXPECT_EQ(r.status, 401);  // not an exception: the caller decides
  client.SetBasicAuth("veltra", "errada");
  EXPECT_EQ(client.Get(server_.Url("/protegido")).status, 401);
  client.SetBasicAuth("veltra", "s3nh@ forte");
  r = client.Get(server_.Url("/protegido"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "entrou");
  client.ClearBasicAuth();
  EXPECT_EQ(client.Get(server_.Url("/protegido")).status, 401);
}

TEST_F(HttpClientTest, CookiesAreKeptAcrossCallsOfOneClient) {
  HttpClient client;
  EXPECT_EQ(client.Get(server_.Url("/quem")).body, "cookie=");
  client.Get(server_.Url("/login"));
  EXPECT_EQ(client.Get(server_.Url("/quem")).body, "cookie=sessao=abc123");
  EXPECT_EQ(client.Post(server_.Url("/eco"), "x", "text/plain").status, 200);  // another method in between
  EXPECT_EQ(client.Get(server_.Url("/quem")).body, "cookie=sessao=abc123");

  HttpClient other;
  EXPECT_EQ(other.Get(server_.Url("/quem")).body, "cookie=");

  client.ClearCookies();
  EXPECT_EQ(client.Get(server_.Url("/quem")).body, "cookie=");
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
  HttpClient client;
  auto r = client.Get(server_.Url("/antigo"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "novo");
  EXPECT_EQ(r.effectiveUrl, server_.Url("/novo"));
  EXPECT_FALSE(r.Header("Location"));  // headers are those of the final reply

  client.SetFollowRedirects(false);
  r = client.Get(server_.Url("/antigo"));
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(r.Header("Location"), "/novo");
}

TEST_F(HttpClientTest, CredentialsDoNotFollowARedirectToAnotherHost) {
  FakeServer elsewhere;
  elsewhere->Get("/destino", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("Authorization=" + req.get_header_value("Authorization"), "text/plain");
  });
  elsewhere.Start();
  const std::string target = elsewhere.Url("/destino");
  server_->Get("/pula",
               [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });

  HttpClient client;
  client.SetBasicAuth("veltra", "s3nh@ forte");
  const auto r = client.Get(server_.Url("/pula"));
  EXPECT_EQ(r.effectiveUrl, target);
  EXPECT_EQ(r.body, "Authorization=");
}

TEST_F(HttpClientTest, ErrorStatusIsAReplyAndThrowIfErrorRaisesIt) {
  HttpClient client;
  const auto missing = client.Get(server_.Url("/nao-existe"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.reason, "Not Found");
  EXPECT_FALSE(missing.Ok());
  try {
    missing.ThrowIfError();
    FAIL() << "no error raised";
  } catch (const HttpStatusError& e) {
    EXPECT_EQ(e.Status(), 404);
    EXPECT_EQ(e.Reason(), "Not Found");
    EXPECT_EQ(e.Kind(), NetErrorKind::HttpStatus);
    EXPECT_STREQ(e.what(), "HTTP/1.1 404 Not Found");
  }

  const auto failed = client.Get(server_.Url("/erro"));
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, "falhou");
  try {
    failed.ThrowIfError();
    FAIL() << "no error raised";
  } catch (const HttpStatusError& e) {
    EXPECT_EQ(e.Status(), 500);
    EXPECT_EQ(e.Body(), "falhou");
  }
  EXPECT_NO_THROW(client.Get(server_.Url("/texto")).ThrowIfError());
}

TEST_F(HttpClientTest, SlowReplyRaisesTimeout) {
  HttpClient client;
  client.SetResponseTimeoutMs(200);
  try {
    client.Get(server_.Url("/lento"));
    FAIL() << "no time-out";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Timeout) << e.what();
    EXPECT_NE(std::string(e.what()).find("Tempo esgotado"), std::string::npos) << e.what();
  }
}

TEST_F(HttpClientTest, PerCallTimeoutOverridesTheClients) {
  HttpClient client;  // 5000 ms by default
  EXPECT_EQ(client.ResponseTimeoutMs(), 5000);
  EXPECT_EQ(client.ConnectTimeoutMs(), 5000);
  HttpRequest request;
  request.url = server_.Url("/lento");
  request.responseTimeoutMs = 200;
  try {
    client.Perform(request);
    FAIL() << "no time-out";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Timeout) << e.what();
  }
  // The client is still usable after a time-out.
  EXPECT_EQ(client.Get(server_.Url("/texto")).status, 200);
}

TEST_F(HttpClientTest, ResponseTimeoutIsInactivityNotTotalTime) {
  // Ten bytes 200 ms apart: about 2 s in all, longer than the time-out,
  // while each pause stays far below it.
  HttpClient client;
  client.SetResponseTimeoutMs(1500);
  EXPECT_EQ(client.Get(server_.Url("/gotejando")).body, "xxxxxxxxxx");
}

TEST_F(HttpClientTest, TransportFailureCarriesNoCredentials) {
  HttpClient client;
  client.SetBasicAuth("veltra", "senhaSecreta1");
  const std::string url =
      "http://usuario:segredoUrl@127.0.0.1:" + std::to_string(ClosedPort()) + "/caminho?key=chaveApi";
  try {
    client.Get(url);
    FAIL() << "no error raised";
  } catch (const NetError& e) {
    const std::string text = e.what();
    EXPECT_EQ(e.Kind(), NetErrorKind::Connection) << text;
    EXPECT_NE(e.CurlCode(), 0);
    EXPECT_NE(text.find("127.0.0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("/caminho"), std::string::npos) << text;
    for (const char* secret : {"senhaSecreta1", "segredoUrl", "chaveApi", "usuario"})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }
}

TEST_F(HttpClientTest, HeaderInjectionIsRefusedBeforeSending) {
  HttpClient client;
  const int before = requests_;
  for (const std::string& value :
       {std::string("a\r\nX-Injetado: 1"), std::string("a\nb"), std::string("a\rb")}) {
    try {
      client.Get(server_.Url("/eco"), {{"X-Teste", value}});
      FAIL() << "accepted a header with a line break";
    } catch (const NetError& e) {
      EXPECT_EQ(e.Kind(), NetErrorKind::Invalid);
    }
  }
  EXPECT_THROW(client.Get(server_.Url("/eco"), {{"X Teste", "v"}}), NetError);
  EXPECT_THROW(client.SetDefaultHeader("X-Teste", "a\r\nb"), NetError);
  EXPECT_THROW(client.SetUserAgent("a\r\nb"), NetError);
  HttpRequest request;
  request.method = "POST";
  request.url = server_.Url("/eco");
  request.contentType = "text/plain\r\nX-Injetado: 1";
  EXPECT_THROW(client.Perform(request), NetError);
  EXPECT_EQ(requests_, before);
}

// --- downloads --------------------------------------------------------------

TEST_F(HttpClientTest, DownloadWritesTheFileAndReportsProgress) {
  TempDir dir;
  const auto target = dir.Path() / "atualizacao.zip";
  std::vector<std::pair<std::int64_t, std::int64_t>> seen;
  HttpClient client;
  const auto r = client.Download(server_.Url("/arquivo"), target, [&](std::int64_t now, std::int64_t total) {
    seen.emplace_back(now, total);
    return true;
  });
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(nettest::ReadFile(target), kFile);
  EXPECT_EQ(nettest::ListFolder(dir.Path()), std::vector<std::string>{"atualizacao.zip"});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().first, static_cast<std::int64_t>(kFile.size()));
  EXPECT_EQ(seen.back().second, static_cast<std::int64_t>(kFile.size()));
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1].first, seen[i].first);
}

TEST_F(HttpClientTest, InterruptedDownloadLeavesNoHalfFileAndKeepsTheOldOne) {
  TempDir dir;
  const auto target = dir.Path() / "novo.bin";
  HttpClient client;
  try {
    client.Download(server_.Url("/arquivo-cortado"), target);
    FAIL() << "a cut download succeeded";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Connection) << e.what();
  }
  EXPECT_TRUE(nettest::ListFolder(dir.Path()).empty());

  const auto old = dir.Path() / "antigo.bin";
  nettest::WriteFile(old, "versão anterior");
  EXPECT_THROW(client.Download(server_.Url("/arquivo-cortado"), old), NetError);
  EXPECT_EQ(nettest::ReadFile(old), "versão anterior");
  EXPECT_EQ(nettest::ListFolder(dir.Path()), std::vector<std::string>{"antigo.bin"});
}

TEST_F(HttpClientTest, DownloadOfAnErrorStatusRaisesAndWritesNothing) {
  TempDir dir;
  HttpClient client;
  try {
    client.Download(server_.Url("/nao-existe"), dir.Path() / "x.bin");
    FAIL() << "a 404 became a file";
  } catch (const HttpStatusError& e) {
    EXPECT_EQ(e.Status(), 404);
  }
  EXPECT_TRUE(nettest::ListFolder(dir.Path()).empty());
}

TEST_F(HttpClientTest, DownloadCancelledByProgressWritesNothing) {
  TempDir dir;
  HttpClient client;
  try {
    client.Download(server_.Url("/arquivo"), dir.Path() / "x.bin",
                    [](std::int64_t, std::int64_t) { return false; });
    FAIL() << "not cancelled";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Cancelled) << e.what();
  }
  EXPECT_TRUE(nettest::ListFolder(dir.Path()).empty());
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderIsAFileError) {
  TempDir dir;
  HttpClient client;
  try {
    client.Download(server_.Url("/arquivo"), dir.Path() / "nao-existe" / "x.bin");
    FAIL() << "no error raised";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::File) << e.what();
  }
}

// --- proxies ----------------------------------------------------------------

class ProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A forward proxy receives the absolute URL in the request line.
    proxy_->Get(".*", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("via proxy " + req.path + " auth=" + req.get_header_value("Proxy-Authorization"),
                      "text/plain");
    });
    proxy_.Start();
    direct_->Get("/direto", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("direto", "text/plain");
    });
    direct_.Start();
  }
  void TearDown() override {
    unsetenv("http_proxy");
    unsetenv("no_proxy");
  }
  std::string ProxyUrl() const { return "http://127.0.0.1:" + std::to_string(proxy_.Port()); }

  FakeServer proxy_;
  FakeServer direct_;
};

TEST_F(ProxyTest, ExplicitProxyWithCredentials) {
  HttpClient client;
  net::ProxySettings proxy;
  proxy.mode = net::ProxySettings::Mode::Explicit;
  proxy.host = "http://127.0.0.1";
  proxy.port = proxy_.Port();
  proxy.user = "atendimento";
  proxy.password = "kol947";
  client.SetProxy(proxy);
  EXPECT_EQ(client.Proxy().port, proxy_.Port());
  const auto r = client.Get("http://servicos.invalid/index.php/versao/testeproxy");
  // "Basic " + base64("atendimento:kol947")
  EXPECT_EQ(
      r.body,
      "via proxy http://servicos.invalid/index.php/versao/testeproxy auth=Basic YXRlbmRpbWVudG86a29sOTQ3");
}

TEST_F(ProxyTest, ProxyFromTheEnvironmentAndNoProxy) {
  setenv("http_proxy", ProxyUrl().c_str(), 1);
  HttpClient client;
  EXPECT_EQ(client.Get("http://servicos.invalid/x").body, "via proxy http://servicos.invalid/x auth=");

  setenv("no_proxy", "127.0.0.1", 1);
  EXPECT_EQ(client.Get(direct_.Url("/direto")).body, "direto");
  unsetenv("no_proxy");

  net::ProxySettings none;
  none.mode = net::ProxySettings::Mode::None;
  client.SetProxy(none);
  EXPECT_EQ(client.Get(direct_.Url("/direto")).body, "direto");
}

TEST_F(ProxyTest, ExplicitProxyNeedsAHost) {
  HttpClient client;
  net::ProxySettings proxy;
  proxy.mode = net::ProxySettings::Mode::Explicit;
  EXPECT_THROW(client.SetProxy(proxy), NetError);
}

// --- TLS --------------------------------------------------------------------

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pki_ = nettest::MakeTestPki(dir_.Path());
    server_ = std::make_unique<FakeServer>(
        std::make_unique<httplib::SSLServer>(pki_.serverCert.c_str(), pki_.serverKey.c_str()));
    ASSERT_TRUE((**server_).is_valid());
    (**server_).Get("/seguro", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("seguro", "text/plain");
    });
    server_->Start("https");
  }

  TempDir dir_;
  nettest::TestPki pki_;
  std::unique_ptr<FakeServer> server_;
};

TEST_F(HttpsTest, VerifiedWithTheGivenCaFile) {
  HttpClient client;
  client.SetTls({pki_.caCert.string(), true});
  EXPECT_EQ(client.Get(server_->Url("/seguro")).body, "seguro");
}

TEST_F(HttpsTest, UntrustedCertificateIsRefused) {
  HttpClient client;  // the system's store does not know the test's authority
  try {
    client.Get(server_->Url("/seguro"));
    FAIL() << "an untrusted server was accepted";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Tls) << e.what();
  }
  TempDir other;
  const auto otherPki = nettest::MakeTestPki(other.Path());
  client.SetTls({otherPki.caCert.string(), true});
  try {
    client.Get(server_->Url("/seguro"));
    FAIL() << "a server of another authority was accepted";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Tls) << e.what();
  }
}

// --- URL texts ---------------------------------------------------------------

TEST(HttpUrlTexts, UrlEncode) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a b", "a%20b"},
      {"Maceió", "Macei%C3%B3"},
      {"a&b=c+d/e?f#g%", "a%26b%3Dc%2Bd%2Fe%3Ff%23g%25"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(net::UrlEncode(c.in), c.out) << c.in;
  EXPECT_EQ(net::FormEncode({{"data", "2024-01-02 10:00:00"}, {"sistema", "6"}}),
            "data=2024-01-02%2010%3A00%3A00&sistema=6");
}

TEST(HttpUrlTexts, RedactUrl) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"https://user:pw@host:8080/a/b?key=x#f", "https://host:8080/a/b"},
      {"http://host/issues.json?key=abc", "http://host/issues.json"},
      {"http://u@host", "http://host"},
      {"http://host:3000/", "http://host:3000/"},
      {"host/path?q=1", "host/path"},
  };
  for (const auto& c : cases) EXPECT_EQ(net::RedactUrl(c.in), c.out) << c.in;
}

}  // namespace
