#include "ServicosFake.h"

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace servicosfake {

// Returns at once if any Qt application already exists, so repeated calls from every fixture make
// only one. The offscreen platform is forced only when QT_QPA_PLATFORM is unset, so a value given
// by the environment wins.
void GarantirAplicacao() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // argc and argv are static because QApplication keeps references to them for its whole life. The
  // application is never deleted.
  static int argc = 1;
  static char nome[] = "test_services";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

TServicosFake::TServicosFake(const std::string& certificado, const std::string& chave) {
  if (!certificado.empty()) {
    server_ = std::make_unique<httplib::SSLServer>(certificado.c_str(), chave.c_str());
    https_ = true;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // is_valid fails, for example, when the certificate or key cannot be loaded, so a bad PKI path
  // fails the test here and not on the first request.
  if (!server_->is_valid()) throw std::runtime_error("servidor de teste inválido");
  // A one-second keep-alive limit means an idle kept-alive client connection holds a server worker
  // for about a second at most.
  server_->set_keep_alive_timeout(1);
  const auto tratar = [this](const httplib::Request& req, httplib::Response& res) { Tratar(req, res); };
  // The ".*" patterns send every path to Tratar, which does its own routing, so paths registered
  // after start-up are still served.
  server_->Get(".*", tratar);
  server_->Post(".*", tratar);
  // bind_to_any_port returns the chosen port, or a negative value when no port could be bound.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("sem porta livre para o servidor de teste");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Waiting slow requests are released before stop(), so their handler threads can finish and the
// join below does not hang on them.
TServicosFake::~TServicosFake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    encerrando_ = true;
  }
  liberado_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

QString TServicosFake::Endereco() const {
  return QStringLiteral("%1://127.0.0.1:%2/index.php/").arg(https_ ? "https" : "http").arg(port_);
}

QString TServicosFake::ComoProxy() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void TServicosFake::Responder(const std::string& caminho, TManipulador manipulador) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Registering a path again replaces its handler. Requests already running keep the copy they
  // took.
  manipuladores_[caminho] = std::move(manipulador);
}

void TServicosFake::Responder(const std::string& caminho, std::string corpo, int status) {
  // The body and status are captured by value, so the handler stays valid after the caller's
  // strings are gone. The content type is TResposta's default JSON.
  Responder(caminho, [corpo = std::move(corpo), status](const TPedido&) { return TResposta{status, corpo}; });
}

void TServicosFake::SetLento(bool lento) {
  std::lock_guard<std::mutex> lock(mutex_);
  lento_ = lento;
}

std::vector<TPedido> TServicosFake::Pedidos() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pedidos_;
}

int TServicosFake::Contar(const std::string& caminho) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  // Only exact path matches count. The bool comparison adds 0 or 1.
  for (const TPedido& p : pedidos_) n += p.caminho == caminho;
  return n;
}

void TServicosFake::Tratar(const httplib::Request& req, httplib::Response& res) {
  TPedido pedido;
  pedido.metodo = req.method;
  pedido.viaProxy = req.target.rfind("http://", 0) == 0 || req.target.rfind("https://", 0) == 0;
  pedido.proxyAutorizacao = req.get_header_value("Proxy-Authorization");
  const std::string marca = "index.php/";
  const std::size_t pos = req.path.find(marca);
  // "/index.php/login/validatec" becomes "login/validatec". A path without the marker is kept
  // whole.
  pedido.caminho = pos == std::string::npos ? req.path : req.path.substr(pos + marca.size());
  for (const auto& [nome, valor] : req.params) pedido.parametros[nome] = valor;
  // Form fields from a URL-encoded body are merged after the query, so a form field overwrites a
  // query parameter of the same name.
  if (req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") != std::string::npos) {
    httplib::Params form;
    httplib::detail::parse_query_text(req.body, form);
    for (const auto& [nome, valor] : form) pedido.parametros[nome] = valor;
  }

  TManipulador manipulador;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The request is recorded before any slow wait, so Contar and Pedidos already see requests
    // that are being held.
    pedidos_.push_back(pedido);
    // While slow, a request is held until the destructor sets encerrando_. SetLento(false) does
    // not release requests that are already waiting.
    if (lento_) liberado_.wait(lock, [this] { return encerrando_; });
    const auto it = manipuladores_.find(pedido.caminho);
    // The handler is copied so that it runs outside the lock. Handlers may then take time, and
    // tests can call Responder at the same time.
    if (it != manipuladores_.end()) manipulador = it->second;
  }
  if (!manipulador) {
    res.status = 404;
    res.set_content("não encontrado", "text/plain");
    return;
  }
  const TResposta r = manipulador(pedido);
  res.status = r.status;
  res.set_content(r.corpo, r.tipo);
}

TProxyRecusa::TProxyRecusa() {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof endereco;
  // The zeroed address has port 0, so bind picks a free loopback port and getsockname reads it
  // back.
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
      ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
    throw std::runtime_error("proxy de teste sem porta");
  port_ = ntohs(endereco.sin_port);
  thread_ = std::thread([this] {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (parar_) return;
      }
      pollfd p{socket_, POLLIN, 0};
      // The 50 ms poll limit bounds how long the loop takes to notice parar_, and so how long the
      // destructor's join waits.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int conexao = ::accept(socket_, nullptr, nullptr);
      if (conexao < 0) continue;
      std::string pedido;
      char bloco[1024];
      // Reads until the blank line that ends the headers. It gives up after 2 s without data or
      // when the peer closes, and answers in either case.
      while (pedido.find("\r\n\r\n") == std::string::npos) {
        pollfd c{conexao, POLLIN, 0};
        if (::poll(&c, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(conexao, bloco, sizeof bloco, 0);
        if (n <= 0) break;
        pedido.append(bloco, static_cast<std::size_t>(n));
      }
      if (pedido.rfind("CONNECT ", 0) == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++tuneis_;
      }
      // Every connection gets the same 407, CONNECT or not. Connection: close matches the close
      // that follows.
      const std::string resposta =
          "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"teste\"\r\n"
          "Content-Length: 0\r\nConnection: close\r\n\r\n";
      ::send(conexao, resposta.data(), resposta.size(), MSG_NOSIGNAL);
      ::close(conexao);
    }
  });
}

TProxyRecusa::~TProxyRecusa() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    parar_ = true;
  }
  if (thread_.joinable()) thread_.join();
  // The listening socket is closed only after the join, so the thread never polls a closed
  // descriptor.
  if (socket_ >= 0) ::close(socket_);
}

QString TProxyRecusa::Endereco() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

int TProxyRecusa::Tuneis() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tuneis_;
}

}  // namespace servicosfake
