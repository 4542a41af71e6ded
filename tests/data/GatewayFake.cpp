#include "tests/data/GatewayFake.h"

#include <httplib.h>
#include <zlib.h>

#include <QtEndian>
#include <chrono>
#include <stdexcept>

namespace gatewayfake {

QByteArray Comprimir(const QByteArray& dados) {
  // Sizes the output for the worst case, then shrinks it to the length compress2 wrote back into
  // tamanho. Any result other than Z_OK throws.
  uLongf tamanho = compressBound(static_cast<uLong>(dados.size()));
  QByteArray saida(static_cast<qsizetype>(tamanho), '\0');
  if (compress2(reinterpret_cast<Bytef*>(saida.data()), &tamanho, reinterpret_cast<const Bytef*>(dados.constData()),
                static_cast<uLong>(dados.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("compress2 failed");
  saida.resize(static_cast<qsizetype>(tamanho));
  return saida;
}

// The 8-byte header holds inicio as unsigned at bytes 0–3 and tamanho as signed at bytes 4–7, both
// little-endian. tamanho is written as given, never checked against dados.
QByteArray QuadroComCabecalho(quint32 inicio, qint32 tamanho, const QByteArray& dados) {
  QByteArray quadro(8, '\0');
  qToLittleEndian<quint32>(inicio, quadro.data());
  qToLittleEndian<qint32>(tamanho, quadro.data() + 4);
  return quadro + Comprimir(dados);
}

QByteArray MontarQuadro(const QByteArray& texto, quint32 inicio, const QByteArray& tabela) {
  QByteArray embaralhado = texto;
  qsizetype k = inicio;
  // Each byte is XORed with tabela[k], with k starting at inicio and going back to 0 at the
  // table's end. With a 4096-byte table and inicio 4000, text bytes 0–95 use entries 4000–4095 and
  // byte 96 uses entry 0. inicio has to be below tabela.size().
  for (qsizetype j = 0; j < embaralhado.size(); ++j) {
    embaralhado[j] = static_cast<char>(embaralhado[j] ^ tabela[k]);
    if (++k == tabela.size()) k = 0;
  }
  // The header's length is the text's own size, which XOR leaves unchanged.
  return QuadroComCabecalho(inicio, static_cast<qint32>(texto.size()), embaralhado);
}

TGatewayFake::TGatewayFake(QByteArray tabela, QString usuario, QString senha)
    : tabela_(std::move(tabela)), server_(std::make_unique<httplib::Server>()) {
  // Built once as "Basic " plus base64 of "usuario:senha" in UTF-8. Autorizado accepts only this
  // exact string.
  autorizacao_ = "Basic " + QByteArray((usuario + QLatin1Char(':') + senha).toUtf8()).toBase64().toStdString();
  auto& s = *server_;
  s.set_keep_alive_timeout(1);
  // Counts before any check, so Pedidos includes rejected, unknown and held requests.
  const auto contar = [this] {
    std::lock_guard lock(mutex_);
    ++pedidos_;
  };
  const auto quadro = [this](const QByteArray& texto) {
    // tabela_ is set only in the constructor, so quadro reads it without the mutex.
    const QByteArray q = MontarQuadro(texto, 4000, tabela_);  // wraps past the table's end
    return std::string(q.constData(), static_cast<std::size_t>(q.size()));
  };
  const auto responder = [this, quadro](httplib::Response& res, const QByteArray& texto) {
    std::lock_guard lock(mutex_);
    // Raw bytes, when set, replace the frame for the catalogue and login, which are the only
    // routes that go through responder.
    const std::string corpo = bruta_.isEmpty() ? quadro(texto) : bruta_.toStdString();
    res.set_content(corpo, "application/octet-stream");
  };

  s.Get("/services/rest/TAccessMethods/ListDatabases",
        [this, contar, responder](const httplib::Request& req, httplib::Response& res) {
          contar();
          // Runs before the credential check, so while the fake is slow even unauthorised requests
          // are held.
          Esperar();
          if (!Autorizado(req.get_header_value("Authorization"))) {
            res.status = 401;
            return;
          }
          QByteArray catalogo;
          {
            std::lock_guard lock(mutex_);
            // The copy is taken in its own scope because responder locks mutex_ again, and
            // std::mutex cannot be locked twice by one thread.
            catalogo = catalogo_;
          }
          responder(res, catalogo);
        });
  s.Post(R"(/services/rest/TAccessMethods/Login/(\d+))",
         [this, contar, responder](const httplib::Request& req, httplib::Response& res) {
           contar();
           Esperar();
           if (!Autorizado(req.get_header_value("Authorization"))) {
             res.status = 401;
             return;
           }
           QByteArray resposta;
           {
             std::lock_guard lock(mutex_);
             // Keeps the whole path, number included, and the body exactly as received.
             ultimoCaminhoLogin_ = QString::fromStdString(req.path);
             ultimoCorpoLogin_ = QByteArray::fromStdString(req.body);
             resposta = respostaLogin_;
           }
           responder(res, resposta);
         });
  s.Get(R"(/services/rest/TAccessMethods/version/(.+))",
        [this, contar, quadro](const httplib::Request& req, httplib::Response& res) {
          contar();
          Esperar();
          if (!Autorizado(req.get_header_value("Authorization"))) {
            res.status = 401;
            return;
          }
          std::lock_guard lock(mutex_);
          const auto it = versoes_.find(QString::fromStdString(req.matches[1]));
          if (it == versoes_.end()) {
            res.status = 404;
            return;
          }
          // Unlike the catalogue and login, a version is always framed, even when raw bytes are
          // set.
          res.set_content(quadro(it->second), "application/octet-stream");
        });
  s.Get("/index.php/versao/listar", [this, contar](const httplib::Request& req, httplib::Response& res) {
    contar();
    Esperar();
    std::lock_guard lock(mutex_);
    // The maker's services are another server: the gateway's credentials
    // must not reach them.
    if (!req.get_header_value("Authorization").empty()) {
      res.status = 400;
      return;
    }
    // No credential check here: a request carrying any Authorization header gets 400, and a
    // program with no body set gets 404. The body goes out plain, not framed.
    const auto it = versoesServicos_.find(QString::fromStdString(req.get_param_value("programa")));
    if (it == versoesServicos_.end()) {
      res.status = 404;
      return;
    }
    res.set_content(it->second.toStdString(), "application/json");
  });
  s.Get(R"(/atualizacoes/(.+))", [this, contar](const httplib::Request& req, httplib::Response& res) {
    contar();
    Esperar();
    std::lock_guard lock(mutex_);
    // Served to any caller, with or without credentials, unframed; unknown names get 404.
    const auto it = arquivos_.find(QString::fromStdString(req.matches[1]));
    if (it == arquivos_.end()) {
      res.status = 404;
      return;
    }
    res.set_content(it->second.toStdString(), "application/octet-stream");
  });

  // Lets the system choose a free port; a value of 0 or below means binding failed.
  port_ = s.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the fake gateway could not bind a port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Polls every millisecond for up to about 5 s, so that once the constructor returns the server
  // is already accepting requests.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server_->is_running()) throw std::runtime_error("the fake gateway did not start");
}

TGatewayFake::~TGatewayFake() {
  // Without this, handlers held in Esperar would keep stop() and join() waiting for up to 20 s.
  Liberar();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

QString TGatewayFake::Host() const {
  return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString TGatewayFake::EnderecoServicos() const {
  return QStringLiteral("http://127.0.0.1:%1/index.php/").arg(port_);
}

bool TGatewayFake::Autorizado(const std::string& cabecalho) const {
  return cabecalho == autorizacao_;
}

void TGatewayFake::Esperar() {
  std::unique_lock lock(mutex_);
  // Returns at once unless slow. Otherwise it waits for Liberar, and after 20 s the request goes
  // on regardless. The predicate is checked under the lock, so a notify before the wait is not
  // lost.
  liberado_.wait_for(lock, std::chrono::seconds(20), [this] { return !lento_ || liberar_; });
}

void TGatewayFake::SetCatalogo(const QByteArray& json) {
  std::lock_guard lock(mutex_);
  catalogo_ = json;
}

void TGatewayFake::SetRespostaBruta(const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  bruta_ = bytes;
}

void TGatewayFake::SetRespostaLogin(const QByteArray& json) {
  std::lock_guard lock(mutex_);
  respostaLogin_ = json;
}

void TGatewayFake::SetVersao(const QString& programa, const QByteArray& json) {
  std::lock_guard lock(mutex_);
  versoes_[programa] = json;
}

void TGatewayFake::SetVersaoServicos(const QString& programa, const QByteArray& corpo) {
  std::lock_guard lock(mutex_);
  versoesServicos_[programa] = corpo;
}

void TGatewayFake::SetArquivo(const QString& nome, const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  arquivos_[nome] = bytes;
}

void TGatewayFake::SetLento(bool lento) {
  std::lock_guard lock(mutex_);
  lento_ = lento;
  // Clears any earlier release, so a new slow period holds requests again.
  liberar_ = false;
}

void TGatewayFake::Liberar() {
  {
    std::lock_guard lock(mutex_);
    // liberar_ stays set until the next SetLento, so requests arriving after the release are not
    // held either.
    liberar_ = true;
  }
  liberado_.notify_all();
}

int TGatewayFake::Pedidos() const {
  std::lock_guard lock(mutex_);
  return pedidos_;
}

QString TGatewayFake::UltimoCaminhoLogin() const {
  std::lock_guard lock(mutex_);
  return ultimoCaminhoLogin_;
}

QByteArray TGatewayFake::UltimoCorpoLogin() const {
  std::lock_guard lock(mutex_);
  return ultimoCorpoLogin_;
}

}  // namespace gatewayfake
