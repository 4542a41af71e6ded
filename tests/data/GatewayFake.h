#pragma once
// A fake access gateway on 127.0.0.1 (cpp-httplib, in a thread of the test)
// that speaks the gateway's frames: the catalogue, logins, program versions
// and update files, plus the maker's version list under /index.php/. It
// checks the Basic credentials of every gateway call and records what it
// received. Replies can be made slow (held until the fake is destroyed or
// released) or replaced by raw bytes, for the time-out and bad-frame tests.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace gatewayfake {

// A reply frame: start index and length (little-endian), then the text XORed
// with the key table from `inicio` on, compressed with zlib.
QByteArray MontarQuadro(const QByteArray& texto, quint32 inicio, const QByteArray& tabela);
// A frame with the given header over an arbitrary zlib stream of `dados`
// (no scrambling): for frames whose header lies.
QByteArray QuadroComCabecalho(quint32 inicio, qint32 tamanho, const QByteArray& dados);
// The zlib stream of `dados`.
QByteArray Comprimir(const QByteArray& dados);

class TGatewayFake {
 public:
  TGatewayFake(QByteArray tabela, QString usuario, QString senha);
  ~TGatewayFake();
  TGatewayFake(const TGatewayFake&) = delete;
  TGatewayFake& operator=(const TGatewayFake&) = delete;

  // "127.0.0.1:port", for TOrbelConnection::SetHost.
  QString Host() const;
  // The base address of the fake maker's services ("http://.../index.php/").
  QString EnderecoServicos() const;

  // The JSON text of the catalogue, scrambled into each reply.
  void SetCatalogo(const QByteArray& json);
  // Raw bytes for the catalogue and login replies instead of a frame.
  void SetRespostaBruta(const QByteArray& bytes);
  // The reply text of a login, scrambled; the default answers success.
  void SetRespostaLogin(const QByteArray& json);
  // The JSON text of /version/<programa>, scrambled.
  void SetVersao(const QString& programa, const QByteArray& json);
  // The plain body of the services' versao/listar?programa=<programa>.
  void SetVersaoServicos(const QString& programa, const QByteArray& corpo);
  // A file of /atualizacoes/.
  void SetArquivo(const QString& nome, const QByteArray& bytes);
  // While true, every reply waits until Liberar() or the destructor.
  void SetLento(bool lento);
  void Liberar();

  // Requests received so far (any path).
  int Pedidos() const;
  // The last login's path and body as received.
  QString UltimoCaminhoLogin() const;
  QByteArray UltimoCorpoLogin() const;

 private:
  bool Autorizado(const std::string& cabecalho) const;
  void Esperar();

  QByteArray tabela_;
  std::string autorizacao_;  // the expected "Basic ..." header
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable liberado_;
  bool lento_ = false;
  bool liberar_ = false;
  int pedidos_ = 0;
  QByteArray catalogo_ = "[]";
  QByteArray bruta_;
  QByteArray respostaLogin_ = R"({"success":true,"message":""})";
  std::map<QString, QByteArray> versoes_;
  std::map<QString, QByteArray> versoesServicos_;
  std::map<QString, QByteArray> arquivos_;
  QString ultimoCaminhoLogin_;
  QByteArray ultimoCorpoLogin_;
};

}  // namespace gatewayfake
