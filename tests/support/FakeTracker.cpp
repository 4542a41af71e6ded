/*
 * Runs a loopback HTTP server that imitates a tracker's JSON API for tests. The constructor
 * registers every route, binds a free port and runs the listener on its own thread; the destructor
 * stops and joins it. Each route first records its request under a mutex, then checks the API key
 * header and answers fixed JSON. Public flags switch particular routes to failure answers. Tests
 * read the recorded requests through Pedidos and PedidosDe, clear them with Limpar, and get client
 * settings pointing at the server from Config.
 */
#include "FakeTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace supporttest {

namespace {

constexpr char kJson[] = "application/json; charset=utf-8";

// Header names are lowercased before they are stored, so tests look them up in one casing, e.g.
// "X-Redmine-API-Key" is kept as "x-redmine-api-key".
std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

FakeTracker::FakeTracker() {
  server_.set_keep_alive_timeout(1);
  // Each handler records its request before answering, so the test sees a
  // request as soon as its call returns.
  auto registrado = [this](httplib::Server::Handler h) {
    return [this, h](const httplib::Request& req, httplib::Response& res) {
      Registrar(req);
      h(req, res);
    };
  };

  server_.Get("/users/current.json", registrado([this](const httplib::Request& req, httplib::Response& res) {
    // With "include" the route is the membership lookup under the user key. The list holds project
    // 84 twice and project 500, which /projects.json never returns.
    if (req.has_param("include")) {
      if (!Autorizado(req, res, kUserKey)) return;
      res.set_content(
          R"({"user":{"id":7,"login":"ana","memberships":[)"
          R"({"id":1,"project":{"id":84,"name":"Filho"},"roles":[]},)"
          R"({"id":2,"project":{"id":83,"name":"Suporte"},"roles":[]},)"
          R"({"id":3,"project":{"id":59,"name":"Desenvolvimento"},"roles":[]},)"
          R"({"id":4,"project":{"id":84,"name":"Filho"},"roles":[]},)"
          R"({"id":5,"project":{"id":500,"name":"Fora"},"roles":[]}],"groups":[]}})",
          kJson);
      return;
    }
    if (req.get_header_value("Authorization") != "Basic YW5hOnNlZ3JlZG8=") {  // ana:segredo
      res.status = 401;
      return;
    }
    // With loginCorpoVazio set, a correct login gets status 200 and no body at all.
    if (loginCorpoVazio) return;
    res.set_content(std::string(R"({"user":{"id":7,"login":"ana","firstname":"Ana","api_key":")") + kUserKey +
                        R"("}})",
                    kJson);
  }));
  server_.Get("/users.json", registrado([this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req, res, kAdminKey)) return;
    res.set_content(R"({"users":[{"id":9,"firstname":"Caio","lastname":"Reis"},)"
                    R"({"id":7,"firstname":"Ana","lastname":"Lima"},)"
                    R"({"id":8,"firstname":"Bruno","lastname":"Souza"}],"total_count":3})",
                    kJson);
  }));
  server_.Get("/projects.json", registrado([this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req, res, kUserKey)) return;
    // The parent links form a chain: 84 under 83 under 1; 59 and 90 have no parent.
    res.set_content(R"({"projects":[{"id":1,"name":"Raiz"},)"
                    R"({"id":83,"name":"Suporte","parent":{"id":1,"name":"Raiz"}},)"
                    R"({"id":59,"name":"Desenvolvimento"},)"
                    R"({"id":84,"name":"Filho","parent":{"id":83,"name":"Suporte"}},)"
                    R"({"id":90,"name":"Sem Ana"}],"total_count":5})",
                    kJson);
  }));
  server_.Get(R"(/projects/(\d+)\.json)", registrado([this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req, res, kUserKey)) return;
    // The regex capture is the project id: 59 gets two trackers, and any other id gets a single
    // one with that id echoed back.
    if (req.matches[1] == "59")
      res.set_content(R"({"project":{"id":59,"trackers":[{"id":8,"name":"Backlog"},{"id":3,"name":"Bug"}]}})", kJson);
    else
      res.set_content(R"({"project":{"id":)" + std::string(req.matches[1]) +
                          R"(,"trackers":[{"id":4,"name":"Tarefa"}]}})",
                      kJson);
  }));
  server_.Get(R"(/projects/(\d+)/memberships\.json)", registrado([this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req, res, kUserKey)) return;
    // Project 83 mixes users, a group entry and user 999, who is absent from /users.json; project
    // 59 has two users; any other project has none.
    if (req.matches[1] == "83")
      res.set_content(R"({"memberships":[{"id":1,"user":{"id":8,"name":"Bruno Souza"}},)"
                      R"({"id":2,"user":{"id":7,"name":"Ana Lima"}},)"
                      R"({"id":3,"group":{"id":40,"name":"Suporte N1"}},)"
                      R"({"id":4,"user":{"id":999,"name":"Fora da Lista"}}]})",
                      kJson);
    else if (req.matches[1] == "59")
      res.set_content(R"({"memberships":[{"id":5,"user":{"id":9,"name":"Caio Reis"}},)"
                      R"({"id":6,"user":{"id":7,"name":"Ana Lima"}}]})",
                      kJson);
    else
      res.set_content(R"({"memberships":[]})", kJson);
  }));
  server_.Get("/enumerations/issue_priorities.json", registrado([this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req, res, kUserKey)) return;
    if (falharPrioridades) {
      res.status = 500;
      return;
    }
    res.set_content(R"({"issue_priorities":[{"id":1,"name":"Baixa"},{"id":2,"name":"Normal"},)"
                    R"({"id":3,"name":"Alta"}]})",
                    kJson);
  }));
  server_.Post("/uploads.json", registrado([this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req, res, kUserKey)) return;
    res.status = 201;
    if (uploadSemToken) {
      res.set_content(R"({"upload":{}})", kJson);
      return;
    }
    // The counter is taken under the mutex because the server may run handlers on several threads.
    // The token joins the count and the file name, e.g. the second upload of a.png gets id 2 and
    // token "2.tok-a.png".
    int n;
    {
      std::lock_guard<std::mutex> l(mutex_);
      n = ++uploads_;
    }
    res.set_content(R"({"upload":{"id":)" + std::to_string(n) + R"(,"token":")" + std::to_string(n) +
                        ".tok-" + req.get_param_value("filename") + R"("}})",
                    kJson);
  }));
  server_.Post("/issues.json", registrado([this](const httplib::Request& req, httplib::Response& res) {
    if (!Autorizado(req, res, kUserKey)) return;
    // recusarTarefa takes precedence over tarefaSemId; the first gives 422 with an error list, the
    // second 201 with no issue in the body.
    if (recusarTarefa) {
      res.status = 422;
      res.set_content(R"({"errors":["Atribuído para não é válido","Assunto não pode ficar vazio"]})", kJson);
    } else if (tarefaSemId) {
      res.status = 201;
      res.set_content("{}", kJson);
    } else {
      res.status = 201;
      res.set_content(R"({"issue":{"id":4321,"subject":"x"}})", kJson);
    }
  }));

  port_ = server_.bind_to_any_port("127.0.0.1");
  EXPECT_GT(port_, 0);
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // Polls once a millisecond, at most 5000 times (about five seconds), for the listener thread to
  // be running.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(server_.is_running());
}

FakeTracker::~FakeTracker() {
  // stop must come first, since listen_after_bind blocks the thread until the server stops and
  // join would otherwise never return.
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

QString FakeTracker::Servidor() const {
  return QStringLiteral("http://127.0.0.1:%1/").arg(port_);
}

TRedmineConfig FakeTracker::Config() const {
  TRedmineConfig c;
  c.Servidor = Servidor();
  c.ChaveAdministrador = QString::fromLatin1(kAdminKey);
  c.TempoLimiteMs = 60000;  // far past any answer of this tracker, which answers at once
  return c;
}

// The key must match exactly; on a mismatch the status is set to 401 and the caller must return
// without writing a body.
bool FakeTracker::Autorizado(const httplib::Request& req, httplib::Response& res, const std::string& key) {
  if (req.get_header_value("X-Redmine-API-Key") == key) return true;
  res.status = 401;
  return false;
}

// The copy is built before the lock is taken, so the lock only guards the append. The target keeps
// the query string, and path does not.
void FakeTracker::Registrar(const httplib::Request& req) {
  Pedido p;
  p.method = req.method;
  p.path = req.path;
  p.target = req.target;
  p.params = {req.params.begin(), req.params.end()};
  for (const auto& [nome, valor] : req.headers) p.headers[Minusculas(nome)] = valor;
  p.body = req.body;
  std::lock_guard<std::mutex> l(mutex_);
  pedidos_.push_back(std::move(p));
}

std::vector<Pedido> FakeTracker::Pedidos() const {
  std::lock_guard<std::mutex> l(mutex_);
  // Returns a copy, so a test can walk the list while server threads keep appending.
  return pedidos_;
}

std::vector<Pedido> FakeTracker::PedidosDe(const std::string& path) const {
  std::vector<Pedido> r;
  // Matches on the path without the query string.
  for (const Pedido& p : Pedidos())
    if (p.path == path) r.push_back(p);
  return r;
}

void FakeTracker::Limpar() {
  // Only the recorded requests are cleared; the upload counter keeps counting, so later tokens do
  // not restart at 1.
  std::lock_guard<std::mutex> l(mutex_);
  pedidos_.clear();
}

}  // namespace supporttest
