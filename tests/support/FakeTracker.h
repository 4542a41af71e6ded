#pragma once
// A fake issue tracker on 127.0.0.1 (cpp-httplib), answering the few REST
// calls the ticket form makes, and recording every request it gets. It
// listens in a thread of the test from construction to destruction.
//
// Its data: users 7 "Ana Lima" (login ana, password segredo, key kUserKey),
// 8 "Bruno Souza", 9 "Caio Reis"; projects 1 "Raiz", 83 "Suporte" (child of
// 1), 84 "Filho" (child of 83), 59 "Desenvolvimento", 90 "Sem Ana"; Ana is a
// member of 84, 83, 59 and 500 (not in the project list). Project 83 has
// members 8 and 7, a group and user 999 (not in the users' list); project 59
// has members 9 and 7 and trackers 8 "Backlog", 3 "Bug".
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "support/RedmineApi.h"

namespace supporttest {

inline constexpr char kUserKey[] = "0123456789abcdef0123456789abcdef01234567";
inline constexpr char kAdminKey[] = "fedcba9876543210fedcba9876543210fedcba98";

struct Pedido {
  std::string method;
  std::string path;    // without the query
  std::string target;  // path and query as sent
  std::multimap<std::string, std::string> params;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
  }
  std::string Param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
  }
};

class FakeTracker {
 public:
  FakeTracker();
  ~FakeTracker();
  FakeTracker(const FakeTracker&) = delete;
  FakeTracker& operator=(const FakeTracker&) = delete;

  // "http://127.0.0.1:PORT/"
  QString Servidor() const;
  // Settings pointing at this tracker, with the administrator key.
  TRedmineConfig Config() const;

  std::vector<Pedido> Pedidos() const;
  std::vector<Pedido> PedidosDe(const std::string& path) const;
  void Limpar();

  // How the next replies go.
  std::atomic<bool> recusarTarefa{false};    // issues.json: 422 with errors
  std::atomic<bool> tarefaSemId{false};      // issues.json: 201 with an empty object
  std::atomic<bool> uploadSemToken{false};   // uploads.json: 201 without a token
  std::atomic<bool> loginCorpoVazio{false};  // users/current.json login: 200 with no body
  std::atomic<bool> falharPrioridades{false};  // issue_priorities.json: 500

 private:
  bool Autorizado(const httplib::Request& req, httplib::Response& res, const std::string& key);
  void Registrar(const httplib::Request& req);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Pedido> pedidos_;
  int uploads_ = 0;
};

}  // namespace supporttest
