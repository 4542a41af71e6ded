#pragma once
// TOrbelConnection: the client of the ERP maker's access gateway, an HTTP
// server in the company's network that knows the companies and their
// databases and checks logins.
//
// Paths under GatewayUrl():
//   GET  /services/rest/TAccessMethods/ListDatabases       the catalogue
//   POST /services/rest/TAccessMethods/Login/<database id> a login
//   GET  /services/rest/TAccessMethods/version/<program>   a program's version
//   GET  /atualizacoes/<file>                              update files
// Requests carry Basic credentials (for the systems Orbel and Pelvio those of
// the settings file). Replies of the first three come in a scrambled,
// compressed frame (DecodificarQuadroGateway) holding a JSON text.
//
// Replies are outside input: a frame whose start index or length is out of
// range, whose zlib stream is damaged or short, or whose JSON does not hold
// what is read gives a clear error (UltimoErro) and the operation's fallback:
// an empty catalogue, a refused login, the version "1.0.0". No operation
// raises except CompareVersion. Nothing logged or kept in UltimoErro holds a
// password. The proxy comes from the environment (http_proxy, no_proxy).
//
// Synchronous, UI thread only; every request is bounded by the settings'
// time-out (5000 ms by default).
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "DataError.h"
#include "Settings.h"

namespace net {
class HttpClient;
}

// The system the client speaks for, with the code the gateway knows it by.
enum class TSistema { Orbel, Pelvio, Marstead, Tessaly };
// "5", "8", "7", "6".
QString CodigoSistema(TSistema sistema);

// The kind of a catalogue database, by the catalogue's type letter: dtOrbel
// "G" (the ERP company database), dtAcesso "A", dtContabil "O", dtCatalogo
// "C", dtPelvio "F". dtXML (the PDF store) has no letter. Any other letter
// gives dtOrbel.
enum class TDatabaseKind { dtOrbel, dtAcesso, dtContabil, dtCatalogo, dtPelvio, dtXML };
TDatabaseKind KindDaLetra(const QString& letra);

struct TBooleanEvent {
  bool Success = false;
  QString Message;
};

class TCompanyInfo;

// One database of the catalogue; owned by its company.
struct TDatabaseInfo {
  int ID = 0;
  QString Host;      // Firebird connection text: server and path
  QString Password;  // its SYSDBA password (a secret: never logged)
  TDatabaseKind Kind = TDatabaseKind::dtOrbel;
  QString Description;  // shown in the login's company choice
  const TCompanyInfo* Company = nullptr;
  int Parent = 0;  // ID of the database it belongs to, 0 for none
};

// Databases of a company in catalogue order (not owned).
using TDatabaseInfoArray = std::vector<const TDatabaseInfo*>;

class TInfo {
 public:
  int Codigo = 0;
};

class TCompanyInfo : public TInfo {
 public:
  QString Nome;
  QJsonObject Config;  // the company's "config" object as received

  const std::vector<std::unique_ptr<TDatabaseInfo>>& Databases() const { return databases_; }
  TDatabaseInfo& AddDatabase();

  // The databases of that kind whose Parent equals `parent`, or all of that
  // kind when `parent` <= 0; catalogue order.
  TDatabaseInfoArray FilterDatabase(TDatabaseKind kind, int parent) const;
  // The first of FilterDatabase(kind, parent); when there is none and
  // `orfao`, the first of that kind with any parent; nullptr when none.
  const TDatabaseInfo* GetDatabase(TDatabaseKind kind, int parent, bool orfao) const;

 private:
  std::vector<std::unique_ptr<TDatabaseInfo>> databases_;
};

// Decodes a reply frame of the gateway with the 4096-byte key table:
//   offset 0, 4 bytes: start index k into the table (0..4095), little-endian
//   offset 4, 4 bytes: n, the number of bytes of the text, little-endian
//   offset 8: a zlib stream whose first n bytes, each XORed with table[k]
//             (k advancing and wrapping after 4095), are the text.
// Only n bytes are inflated, and n may not exceed `limite`, so a small frame
// cannot make the program inflate gigabytes. EDatabaseError naming the fault
// for a short header, an index out of range, a length out of bounds, a
// damaged stream or one that ends before n bytes.
QByteArray DecodificarQuadroGateway(const QByteArray& quadro, const QByteArray& tabela,
                                    qsizetype limite = 16 * 1024 * 1024);
// The reply text of decoded bytes: UTF-8 when they are valid UTF-8, else one
// character per byte (the gateway's plain 8-bit text).
QString TextoRespostaGateway(const QByteArray& bytes);

// The download window of the update files, supplied by the screens. The
// client calls Progresso while bytes arrive (it may process events there)
// and then Fechar; a failure's message is shown through the message
// interface before Fechar.
class TJanelaDownload {
 public:
  virtual ~TJanelaDownload() = default;
  // `total` is 0 when the server did not announce the size.
  virtual void Progresso(qint64 recebidos, qint64 total) = 0;
  virtual void Fechar() = 0;
};
using TFabricaJanelaDownload = std::function<std::unique_ptr<TJanelaDownload>()>;

enum class TDownloadStatus { usDownloading, usComplete, usError };

class TOrbelConnection {
 public:
  // Offline and Encrypt true, no host, no selected database, Sistema Orbel
  // (credentials from the settings), time-out and key table from `settings`.
  explicit TOrbelConnection(const TSettings& settings);
  ~TOrbelConnection();
  TOrbelConnection(const TOrbelConnection&) = delete;
  TOrbelConnection& operator=(const TOrbelConnection&) = delete;

  // "name" or "name:port"; a port that is not a number from 1 to 65535 gives
  // 8080, as does a missing one. Sets GatewayUrl "http://name:port".
  void SetHost(const QString& valor);
  const QString& Host() const { return host_; }
  int Port() const { return port_; }
  const QString& GatewayUrl() const { return url_; }

  // Orbel and Pelvio take the gateway credentials of the settings; the other
  // systems keep the credentials set before.
  void SetSistema(TSistema sistema);
  TSistema Sistema() const { return sistema_; }

  bool Encrypt() const { return encrypt_; }
  void SetEncrypt(bool encrypt) { encrypt_ = encrypt; }
  // Logins succeed without asking the gateway while true.
  bool Offline() const { return offline_; }
  void SetOffline(bool offline) { offline_ = offline; }

  // The catalogue read by the last ListDatabase.
  int CompanyCount() const { return static_cast<int>(companys_.size()); }
  const TCompanyInfo& Company(int index) const { return *companys_.at(static_cast<std::size_t>(index)); }

  // The database chosen for the login (one of the catalogue's, or nullptr).
  const TDatabaseInfo* SelectedDatabase() const { return selected_; }
  void SetSelectedDatabase(const TDatabaseInfo* database) { selected_ = database; }
  // The company of SelectedDatabase, nullptr when none is selected.
  const TCompanyInfo* SelectedCompany() const;

  // Reads the catalogue. Offline becomes true, and false again after a
  // successful listing for Orbel (only Orbel's catalogue is kept). Any
  // failure leaves an empty catalogue and Offline true. The selected database
  // is cleared with the old catalogue.
  void ListDatabase();
  // Logs `usuario` in against the selected database. Offline: success with
  // no request. Any failure: Success false, empty Message.
  TBooleanEvent Login(const QString& usuario, const QString& senha);
  // The version of a program: from the gateway when `local`, else from the
  // maker's services. "1.0.0" (unknown) on any failure.
  QString Version(const QString& programa, bool local);
  // Downloads `arquivo` (a full URL when `fullPath`, else a file of the
  // gateway's /atualizacoes/) to `destino`, replacing it only when complete.
  // Shows the download window while it runs, when one is supplied.
  TDownloadStatus Download(const QString& arquivo, const QString& destino, bool fullPath);
  void SetJanelaDownload(TFabricaJanelaDownload fabrica) { janela_ = std::move(fabrica); }

  // 0 when equal, 1 when `v1` is older than `v2`, 2 when newer. Each part
  // counts two decimal places (a.b.c = a*10^6 + b*10^4 + c*10^2, so 1.2 and
  // 1.2.0 differ); EDatabaseError "Não foi possível comparar as versões."
  // for a part above 99 or one that is not a number.
  static int CompareVersion(const QString& v1, const QString& v2);

  // The reason of the last failure of ListDatabase, Login or Version (empty
  // after a success); for logs and support.
  const QString& UltimoErro() const { return ultimoErro_; }

 private:
  QString HttpGet(const QString& url, bool plano);
  QString HttpPost(const QString& url, const QString& chave, const QString& corpo);
  QString Decrypt(const QByteArray& resposta) const;
  void SetBasicAuth();
  net::HttpClient ClienteSemCredenciais() const;
  void LerCatalogo(const QString& texto);

  std::unique_ptr<net::HttpClient> cliente_;
  QString host_;
  int port_ = 8080;
  QString url_;
  TSistema sistema_ = TSistema::Orbel;
  QString usuario_;
  QString senha_;
  QString usuarioPadrao_;  // the settings' credentials for Orbel and Pelvio
  QString senhaPadrao_;
  QByteArray tabela_;
  QString enderecoServicos_;
  std::vector<std::unique_ptr<TCompanyInfo>> companys_;
  const TDatabaseInfo* selected_ = nullptr;
  bool encrypt_ = true;
  bool offline_ = true;
  TFabricaJanelaDownload janela_;
  QString ultimoErro_;
};
