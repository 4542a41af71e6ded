#pragma once
// A fake of the maker's services on 127.0.0.1 (cpp-httplib in a thread of
// the test), over HTTP or HTTPS. Every GET and POST is answered by the
// handler registered for its path after "index.php/" (query string apart),
// 404 otherwise; requests are recorded. The same server also serves as an
// HTTP proxy: a request in absolute form ("GET http://host/index.php/...")
// is answered like any other and recorded as proxied. Replies can be held
// (slow) until the fake is destroyed, for the time-out tests.
#include <QApplication>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace servicosfake {

// The offscreen QApplication of the tests, made once.
void GarantirAplicacao();

struct TPedido {
  std::string metodo;
  std::string caminho;  // after "index.php/", without the query
  std::map<std::string, std::string> parametros;  // query and form fields
  bool viaProxy = false;
  std::string proxyAutorizacao;  // the Proxy-Authorization header
};

struct TResposta {
  int status = 200;
  std::string corpo;
  std::string tipo = "application/json";
};

class TServicosFake {
 public:
  using TManipulador = std::function<TResposta(const TPedido&)>;

  // HTTPS when certificate and key are given.
  explicit TServicosFake(const std::string& certificado = {}, const std::string& chave = {});
  ~TServicosFake();
  TServicosFake(const TServicosFake&) = delete;
  TServicosFake& operator=(const TServicosFake&) = delete;

  // "http(s)://127.0.0.1:port/index.php/"
  QString Endereco() const;
  // "http://127.0.0.1:port", for http_proxy.
  QString ComoProxy() const;

  void Responder(const std::string& caminho, TManipulador manipulador);
  // A fixed JSON body.
  void Responder(const std::string& caminho, std::string corpo, int status = 200);
  void SetLento(bool lento);

  std::vector<TPedido> Pedidos() const;
  // Requests of that path so far.
  int Contar(const std::string& caminho) const;

 private:
  void Tratar(const httplib::Request& req, httplib::Response& res);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool https_ = false;
  mutable std::mutex mutex_;
  std::condition_variable liberado_;
  bool lento_ = false;
  bool encerrando_ = false;
  std::map<std::string, TManipulador> manipuladores_;
  std::vector<TPedido> pedidos_;
};

// A proxy that refuses every tunnel: each CONNECT is answered 407 (proxy
// authentication required), for the HTTPS services behind a proxy.
class TProxyRecusa {
 public:
  TProxyRecusa();
  ~TProxyRecusa();
  TProxyRecusa(const TProxyRecusa&) = delete;
  TProxyRecusa& operator=(const TProxyRecusa&) = delete;
  // "http://127.0.0.1:port", for https_proxy.
  QString Endereco() const;
  // CONNECT requests received.
  int Tuneis() const;

 private:
  int socket_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  bool parar_ = false;
  int tuneis_ = 0;
};

}  // namespace servicosfake
