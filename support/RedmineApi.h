#pragma once
// TRedmineApi: the client of the maker's Redmine issue tracker (its JSON REST
// interface), with which the support-ticket form logs a user in, fills its
// lists, uploads attachments and creates the issue.
//
// Contract:
// - Every address is Servidor() followed by a path ("users/current.json").
//   Lists are asked for with limit=100 and no further pages are fetched.
// - The API key travels in the "X-Redmine-API-Key" header, never in the
//   address, so it stays out of the tracker's and any proxy's access logs and
//   out of our error messages. It is never logged or shown.
// - The lists that act for the logged user need a Key(); without one they
//   raise ERedmine "É necessário efetuar o login." before any request.
//   ListaUsuarios() uses the administrator key of the settings instead.
// - Transport failures (no connection, time-out, TLS) raise net::NetError
//   unchanged. A reply that is not 2xx, or whose body is not the JSON
//   expected, raises ERedmine naming the operation and the HTTP status.
// - Redirects are not followed: a redirected request would carry the key to
//   the new address. A 3xx reply raises ERedmine asking for the address to be
//   fixed in the settings.
// - HTTPS is verified (peer and host name) as net::HttpClient always does.
//
// UI thread only; each call blocks until its reply arrives or the time-out
// passes.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>

namespace net {
class HttpClient;
struct HttpResponse;
}  // namespace net

// A failure of the tracker's client with its message for the user.
class ERedmine : public std::runtime_error {
 public:
  explicit ERedmine(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Message() const { return mensagem_; }

 private:
  QString mensagem_;
};

// The tracker's settings, section [Redmine] of the program's settings file.
struct TRedmineConfig {
  // Base address, ending with "/" (added when missing).
  QString Servidor = QStringLiteral("http://redmine:3000/");
  // The administrator's API key, used only to list every user.
  QString ChaveAdministrador;
  // Connection and response time-out of every request.
  long TempoLimiteMs = 60000;

  // [Redmine] Servidor, ChaveAdministrador, TempoLimiteMs of `arquivo`, each
  // key missing there taken from `padrao` (the shipped file), and from the
  // values above when both lack it. Missing files count as empty. ERedmine
  // when a file cannot be read or the time-out is not a positive number.
  static TRedmineConfig Ler(const QString& arquivo, const QString& padrao = {});
  // The program's settings: the user's file over the shipped one (see
  // TSettings::ArquivoUsuario and TSettings::ArquivoPadrao).
  static TRedmineConfig Carregar();
};

struct TRedmineItem {
  int Id = 0;
  QString Nome;
  bool operator==(const TRedmineItem&) const = default;
};

struct TRedmineProjeto {
  int Id = 0;
  QString Nome;
  int Pai = 0;  // the parent project's id; 0 when it has none
  bool operator==(const TRedmineProjeto&) const = default;
};

struct TRedmineUsuario {
  int Id = 0;
  QString PrimeiroNome;
  QString Sobrenome;
};

// One uploaded file as the new issue refers to it.
struct TRedmineUpload {
  QString Token;
  QString NomeArquivo;  // the attachment's name on the tracker
  QString TipoConteudo;
};

struct TRedmineNovaTarefa {
  int Projeto = 0;
  int Tipo = 0;
  int Situacao = 0;
  int Prioridade = 0;
  int AtribuidoPara = 0;
  QString Titulo;
  QString Descricao;
  QList<TRedmineUpload> Uploads;
};

// The tracker's answer to a new issue.
struct TRedmineResultado {
  long Status = 0;    // HTTP status
  int Id = 0;         // the new issue's id; 0 when none was created
  QStringList Erros;  // the "errors" the tracker gave, in its words
  // Created only with a 2xx reply carrying the new issue's id.
  bool Criada() const { return Id > 0; }
};

class TRedmineApi {
 public:
  explicit TRedmineApi(const TRedmineConfig& config = {});
  ~TRedmineApi();
  TRedmineApi(const TRedmineApi&) = delete;
  TRedmineApi& operator=(const TRedmineApi&) = delete;

  const QString& Servidor() const { return servidor_; }
  void SetServidor(const QString& servidor);
  // The logged user's API key; empty when nobody is logged in.
  const QString& Key() const { return key_; }
  void SetKey(const QString& key) { key_ = key; }
  // The tracker's id of the logged user.
  int Usuario() const { return usuario_; }

  // Logs in with Basic credentials (UTF-8) and takes the user's id and key.
  // ERedmine "Usuário e/ou Senha Inválidos." when the tracker refuses them
  // (401 or an empty reply).
  bool Login(const QString& usuario, const QString& senha);
  // Every project, in the tracker's order.
  QList<TRedmineProjeto> ListaProjetos();
  // The trackers (issue types) of a project.
  QList<TRedmineItem> ListaTiposProjeto(int projeto);
  QList<TRedmineItem> ListaPrioridades();
  // Every user (administrator key). ERedmine when the settings have no
  // administrator key.
  QList<TRedmineUsuario> ListaUsuarios();
  // The users that are members of a project (group memberships are
  // skipped), as (user id, name).
  QList<TRedmineItem> ListaUsuariosProjeto(int projeto);
  // The logged user's projects (the ids of his memberships, in order); also
  // refreshes Usuario().
  QList<int> ListaUsuariosProjeto();
  // Uploads the file's bytes as `nomeArquivo` and returns the upload token.
  // ERedmine when the file cannot be read or the reply carries no token.
  QString GerarTokenArquivo(const QString& caminhoArquivo, const QString& nomeArquivo);
  // Creates the issue. A refusal by the tracker is a result, not an error.
  TRedmineResultado NovaTarefa(const TRedmineNovaTarefa& tarefa);

  // The JSON body NovaTarefa sends (members in a fixed order; CR LF in the
  // description sent as a line feed).
  static QByteArray CorpoNovaTarefa(const TRedmineNovaTarefa& tarefa);

 private:
  void ExigirLogin() const;
  // Servidor() + caminho; ERedmine when no address is configured.
  std::string Url(const QString& caminho) const;
  net::HttpResponse Get(const QString& caminho, const QString& chave);
  // Raises ERedmine for a redirect, and for any other status than 2xx when
  // `so2xx`.
  void ConferirStatus(const net::HttpResponse& resposta, const QString& operacao, bool so2xx = true) const;

  std::unique_ptr<net::HttpClient> http_;
  QString servidor_;
  QString chaveAdministrador_;
  QString key_;
  int usuario_ = 0;
};
