/*
 * Talks to the tracker's REST JSON API over net::HttpClient. TRedmineConfig reads the server,
 * administrator key and timeout from the user's ini, falling back to the default ini. Each call
 * builds its URL from the server base, sends the key header, passes the reply through
 * ConferirStatus and then through Objeto and Lista. Any bad status or bad shape throws ERedmine.
 * Login must succeed before the calls guarded by ExigirLogin; ListaUsuarios uses the administrator
 * key instead. NovaTarefa posts the issue with upload tokens obtained beforehand from
 * GerarTokenArquivo.
 */
#include "support/RedmineApi.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "data/DataError.h"
#include "data/Settings.h"
#include "net/HttpClient.h"
#include "net/Mime.h"

namespace {

// The user agent the tracker has always seen from this program (the leading
// blank included).
constexpr char kUserAgent[] =
    " Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/89.0.4389.90 Safari/537.36";
// The header that carries a key on authenticated requests, either the user's or the
// administrator's.
constexpr char kCabecalhoChave[] = "X-Redmine-API-Key";
// The section read from both ini files.
const QString kSecao = QStringLiteral("Redmine");

std::string Utf8(const QString& texto) {
  // toStdString encodes the text as UTF-8.
  return texto.toStdString();
}

QString Texto(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TIniFile LerIni(const QString& arquivo) {
  // An empty path or an absent file gives an empty ini, so every lookup falls through to the next
  // source.
  if (arquivo.isEmpty() || !QFile::exists(arquivo)) return {};
  try {
    return TIniFile::Ler(arquivo);
  } catch (const EDatabaseError& e) {
    // A read error is rethrown as ERedmine with the same message.
    throw ERedmine(e.Message());
  }
}

// The user's file wins, then the default file, then `valor`. An entry present but empty in the
// user's file still wins.
QString ValorIni(const TIniFile& arquivo, const TIniFile& padrao, const QString& chave, const QString& valor) {
  if (arquivo.ValueExists(kSecao, chave)) return arquivo.ReadString(kSecao, chave);
  if (padrao.ValueExists(kSecao, chave)) return padrao.ReadString(kSecao, chave);
  return valor;
}

QString ComBarraFinal(QString endereco) {
  endereco = endereco.trimmed();
  // For example, " srv/api " becomes "srv/api/". An empty address stays empty, and Url then
  // refuses it.
  if (!endereco.isEmpty() && !endereco.endsWith(QLatin1Char('/'))) endereco += QLatin1Char('/');
  return endereco;
}

// The reply's body as a JSON object; ERedmine when it is not one.
QJsonObject Objeto(const net::HttpResponse& resposta, const QString& operacao) {
  QJsonParseError erro{};
  const QJsonDocument doc = QJsonDocument::fromJson(
      QByteArray(resposta.body.data(), static_cast<qsizetype>(resposta.body.size())), &erro);
  // Both invalid JSON and a valid non-object, such as an array, are rejected, and the HTTP status
  // is included in the message.
  if (erro.error != QJsonParseError::NoError || !doc.isObject())
    throw ERedmine(QStringLiteral("Resposta inválida do Redmine ao %1 (HTTP %2).").arg(operacao).arg(resposta.status));
  return doc.object();
}

// The array `nome` of the reply; ERedmine when the member is missing.
QJsonArray Lista(const QJsonObject& objeto, const QString& nome, const QString& operacao) {
  const QJsonValue v = objeto.value(nome);
  // A member that is missing or not an array throws; an empty array is accepted.
  if (!v.isArray())
    throw ERedmine(QStringLiteral("Resposta inválida do Redmine ao %1: falta a lista \"%2\".").arg(operacao, nome));
  return v.toArray();
}

QList<TRedmineItem> Itens(const QJsonArray& lista) {
  QList<TRedmineItem> itens;
  for (const QJsonValue& v : lista) {
    const QJsonObject o = v.toObject();
    // A missing id reads as 0 and a missing name as empty text.
    itens.append({o.value(QLatin1String("id")).toInt(), o.value(QLatin1String("name")).toString()});
  }
  return itens;
}

// A JSON string (quotes and escapes included) of UTF-8 text.
QByteArray TextoJson(const QString& texto) {
  // Qt does the quoting and escaping. For example, a"b becomes ["a\"b"], and mid() keeps "a\"b"
  // with its quotes.
  QByteArray lista = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
  return lista.mid(1, lista.size() - 2);  // drop the array's brackets
}

QByteArray Membro(const char* nome, const QByteArray& valor) {
  // Gives `"nome":valor`; `valor` must already be JSON text.
  return '"' + QByteArray(nome) + "\":" + valor;
}

QByteArray Numero(int n) {
  return QByteArray::number(n);
}

}  // namespace

// ---- TRedmineConfig ----

TRedmineConfig TRedmineConfig::Ler(const QString& arquivo, const QString& padrao) {
  const TIniFile usuario = LerIni(arquivo);
  const TIniFile base = LerIni(padrao);
  TRedmineConfig c;
  c.Servidor = ComBarraFinal(ValorIni(usuario, base, QStringLiteral("Servidor"), c.Servidor));
  c.ChaveAdministrador = ValorIni(usuario, base, QStringLiteral("ChaveAdministrador"), c.ChaveAdministrador);
  // The fallback is the default timeout as text, so a timeout absent from both files passes the
  // check below.
  const QString tempo = ValorIni(usuario, base, QStringLiteral("TempoLimiteMs"), QString::number(c.TempoLimiteMs));
  bool ok = false;
  c.TempoLimiteMs = tempo.toLong(&ok);
  // Non-numeric text, zero or a negative value throws. For example, "abc" and "0" both fail.
  if (!ok || c.TempoLimiteMs <= 0)
    throw ERedmine(QStringLiteral("Definição inválida: [Redmine] TempoLimiteMs deve ser um número positivo."));
  return c;
}

TRedmineConfig TRedmineConfig::Carregar() {
  return Ler(TSettings::ArquivoUsuario(), TSettings::ArquivoPadrao());
}

// ---- TRedmineApi ----

TRedmineApi::TRedmineApi(const TRedmineConfig& config)
    : http_(std::make_unique<net::HttpClient>()),
      servidor_(ComBarraFinal(config.Servidor)),
      chaveAdministrador_(config.ChaveAdministrador) {
  http_->SetUserAgent(kUserAgent);
  http_->SetConnectTimeoutMs(config.TempoLimiteMs);
  http_->SetResponseTimeoutMs(config.TempoLimiteMs);
  // With redirects off, a 3xx reaches ConferirStatus, which reports its destination instead of
  // following it.
  http_->SetFollowRedirects(false);
}

TRedmineApi::~TRedmineApi() = default;

void TRedmineApi::SetServidor(const QString& servidor) {
  servidor_ = ComBarraFinal(servidor);
}

void TRedmineApi::ExigirLogin() const {
  // A key is set by Login or SetKey; calls made before that throw here without sending anything.
  if (key_.isEmpty()) throw ERedmine(QStringLiteral("É necessário efetuar o login."));
}

std::string TRedmineApi::Url(const QString& caminho) const {
  // The path is appended to the base. For example, "srv/" plus "issues.json" gives
  // "srv/issues.json".
  if (servidor_.isEmpty())
    throw ERedmine(QStringLiteral("O endereço do Redmine não está configurado ([Redmine] Servidor)."));
  return Utf8(servidor_ + caminho);
}

net::HttpResponse TRedmineApi::Get(const QString& caminho, const QString& chave) {
  net::HttpHeaders cabecalhos;
  // The key header is sent only when a key is given.
  if (!chave.isEmpty()) cabecalhos.emplace_back(kCabecalhoChave, Utf8(chave));
  return http_->Get(Url(caminho), cabecalhos);
}

void TRedmineApi::ConferirStatus(const net::HttpResponse& resposta, const QString& operacao, bool so2xx) const {
  // Any 3xx throws, with the Location header passed through net::RedactUrl before it is shown.
  if (resposta.status >= 300 && resposta.status < 400) {
    const QString destino = Texto(net::RedactUrl(resposta.Header("Location").value_or(std::string())));
    throw ERedmine(QStringLiteral("O Redmine redirecionou a requisição ao %1 (HTTP %2) para \"%3\". "
                                  "Corrija o endereço do Redmine nas configurações.")
                       .arg(operacao)
                       .arg(resposta.status)
                       .arg(destino));
  }
  // With `so2xx` false, any status outside 3xx passes, and the caller reads the body itself.
  if (so2xx && !resposta.Ok())
    throw ERedmine(QStringLiteral("O Redmine recusou a requisição ao %1 (HTTP %2).").arg(operacao).arg(resposta.status));
}

bool TRedmineApi::Login(const QString& usuario, const QString& senha) {
  // No key header here: the tracker would take it before the credentials.
  const std::string credenciais = Utf8(usuario + QLatin1Char(':') + senha);
  // The Basic scheme carries "usuario:senha" encoded in base64.
  const net::HttpHeaders cabecalhos = {{"Authorization", "Basic " + net::EncodeBase64(credenciais, 0)}};
  const net::HttpResponse r = http_->Get(Url(QStringLiteral("users/current.json")), cabecalhos);
  const QString operacao = QStringLiteral("efetuar o login");
  // A 401 or a blank body is reported as wrong credentials before the generic status check runs.
  if (r.status == 401 || QByteArray::fromStdString(r.body).trimmed().isEmpty())
    throw ERedmine(QStringLiteral("Usuário e/ou Senha Inválidos."));
  ConferirStatus(r, operacao);
  const QJsonObject user = Objeto(r, operacao).value(QLatin1String("user")).toObject();
  const int id = user.value(QLatin1String("id")).toInt();
  const QString chave = user.value(QLatin1String("api_key")).toString();
  // Both the id and the key are required. They are stored only after this check, so a failed login
  // keeps the previous user and key.
  if (id <= 0 || chave.isEmpty())
    throw ERedmine(QStringLiteral("O Redmine não informou a chave de acesso do usuário. "
                                  "Verifique se a API REST está habilitada."));
  usuario_ = id;
  key_ = chave;
  return true;
}

QList<TRedmineProjeto> TRedmineApi::ListaProjetos() {
  ExigirLogin();
  const QString operacao = QStringLiteral("listar os projetos");
  // A single request asking for up to 100 projects.
  const net::HttpResponse r = Get(QStringLiteral("projects.json?limit=100"), key_);
  ConferirStatus(r, operacao);
  QList<TRedmineProjeto> projetos;
  for (const QJsonValue& v : Lista(Objeto(r, operacao), QStringLiteral("projects"), operacao)) {
    const QJsonObject o = v.toObject();
    // A project without a parent gets parent id 0, since a missing object reads as empty.
    projetos.append({o.value(QLatin1String("id")).toInt(), o.value(QLatin1String("name")).toString(),
                     o.value(QLatin1String("parent")).toObject().value(QLatin1String("id")).toInt()});
  }
  return projetos;
}

QList<TRedmineItem> TRedmineApi::ListaTiposProjeto(int projeto) {
  ExigirLogin();
  const QString operacao = QStringLiteral("listar os tipos do projeto %1").arg(projeto);
  const net::HttpResponse r =
      Get(QStringLiteral("projects/%1.json?include=trackers&limit=100").arg(projeto), key_);
  ConferirStatus(r, operacao);
  const QJsonObject project = Objeto(r, operacao).value(QLatin1String("project")).toObject();
  return Itens(Lista(project, QStringLiteral("trackers"), operacao));
}

QList<TRedmineItem> TRedmineApi::ListaPrioridades() {
  ExigirLogin();
  const QString operacao = QStringLiteral("listar as prioridades");
  const net::HttpResponse r = Get(QStringLiteral("enumerations/issue_priorities.json?limit=100"), key_);
  ConferirStatus(r, operacao);
  return Itens(Lista(Objeto(r, operacao), QStringLiteral("issue_priorities"), operacao));
}

QList<TRedmineUsuario> TRedmineApi::ListaUsuarios() {
  // This list needs the configured administrator key rather than the logged user's key, so it
  // works before any login.
  if (chaveAdministrador_.isEmpty())
    throw ERedmine(QStringLiteral("A chave de administrador do Redmine não está configurada "
                                  "([Redmine] ChaveAdministrador)."));
  const QString operacao = QStringLiteral("listar os usuários");
  const net::HttpResponse r = Get(QStringLiteral("users.json?limit=100"), chaveAdministrador_);
  ConferirStatus(r, operacao);
  QList<TRedmineUsuario> usuarios;
  for (const QJsonValue& v : Lista(Objeto(r, operacao), QStringLiteral("users"), operacao)) {
    const QJsonObject o = v.toObject();
    usuarios.append({o.value(QLatin1String("id")).toInt(), o.value(QLatin1String("firstname")).toString(),
                     o.value(QLatin1String("lastname")).toString()});
  }
  return usuarios;
}

QList<TRedmineItem> TRedmineApi::ListaUsuariosProjeto(int projeto) {
  ExigirLogin();
  const QString operacao = QStringLiteral("listar os membros do projeto %1").arg(projeto);
  const net::HttpResponse r = Get(QStringLiteral("projects/%1/memberships.json?limit=100").arg(projeto), key_);
  ConferirStatus(r, operacao);
  QList<TRedmineItem> membros;
  for (const QJsonValue& v : Lista(Objeto(r, operacao), QStringLiteral("memberships"), operacao)) {
    const QJsonObject o = v.toObject();
    if (!o.contains(QLatin1String("user"))) continue;  // a group's membership
    const QJsonObject user = o.value(QLatin1String("user")).toObject();
    membros.append({user.value(QLatin1String("id")).toInt(), user.value(QLatin1String("name")).toString()});
  }
  return membros;
}

QList<int> TRedmineApi::ListaUsuariosProjeto() {
  ExigirLogin();
  const QString operacao = QStringLiteral("listar os projetos do usuário");
  const net::HttpResponse r = Get(QStringLiteral("users/current.json?include=memberships,groups"), key_);
  ConferirStatus(r, operacao);
  const QJsonObject user = Objeto(r, operacao).value(QLatin1String("user")).toObject();
  // The user id is refreshed from this reply as a side effect.
  usuario_ = user.value(QLatin1String("id")).toInt();
  QList<int> projetos;
  for (const QJsonValue& v : user.value(QLatin1String("memberships")).toArray())
    projetos.append(v.toObject().value(QLatin1String("project")).toObject().value(QLatin1String("id")).toInt());
  return projetos;
}

QString TRedmineApi::GerarTokenArquivo(const QString& caminhoArquivo, const QString& nomeArquivo) {
  QFile arquivo(caminhoArquivo);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw ERedmine(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(caminhoArquivo, arquivo.errorString()));
  // The whole file is read into memory and posted as raw bytes.
  const QByteArray bytes = arquivo.readAll();
  const QString operacao = QStringLiteral("enviar o arquivo \"%1\"").arg(nomeArquivo);
  net::HttpRequest pedido;
  pedido.method = "POST";
  // The file name is URL-encoded in UTF-8 and appended after the encoded base URL.
  pedido.url = Url(QStringLiteral("uploads.json?filename=")) + net::UrlEncode(Utf8(nomeArquivo));
  pedido.body.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  pedido.contentType = "application/octet-stream";
  if (!key_.isEmpty()) pedido.headers.emplace_back(kCabecalhoChave, Utf8(key_));
  const net::HttpResponse r = http_->Perform(pedido);
  ConferirStatus(r, operacao);
  const QString token =
      Objeto(r, operacao).value(QLatin1String("upload")).toObject().value(QLatin1String("token")).toString();
  // A missing token throws, so an issue is never built with an attachment that was not stored.
  if (token.isEmpty())
    throw ERedmine(QStringLiteral("O Redmine não devolveu o token do arquivo \"%1\"; a tarefa não foi enviada.")
                       .arg(nomeArquivo));
  return token;
}

QByteArray TRedmineApi::CorpoNovaTarefa(const TRedmineNovaTarefa& t) {
  QString descricao = t.Descricao;
  // CRLF line ends become LF, so "a\r\nb" is sent as "a\nb".
  descricao.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QList<QByteArray> membros = {
      Membro("project_id", Numero(t.Projeto)),       Membro("tracker_id", Numero(t.Tipo)),
      Membro("status_id", Numero(t.Situacao)),       Membro("priority_id", Numero(t.Prioridade)),
      Membro("assigned_to_id", Numero(t.AtribuidoPara)), Membro("subject", TextoJson(t.Titulo)),
      Membro("description", TextoJson(descricao)),
  };
  // The uploads member is left out entirely when there are no attachments.
  if (!t.Uploads.isEmpty()) {
    QList<QByteArray> uploads;
    for (const TRedmineUpload& u : t.Uploads)
      uploads.append('{' + Membro("token", TextoJson(u.Token)) + ',' + Membro("filename", TextoJson(u.NomeArquivo)) +
                     ',' + Membro("content_type", TextoJson(u.TipoConteudo)) + '}');
    membros.append(Membro("uploads", '[' + uploads.join(',') + ']'));
  }
  return "{\"issue\":{" + membros.join(',') + "}}";
}

TRedmineResultado TRedmineApi::NovaTarefa(const TRedmineNovaTarefa& tarefa) {
  ExigirLogin();
  const QByteArray corpo = CorpoNovaTarefa(tarefa);
  const net::HttpResponse r =
      http_->Post(Url(QStringLiteral("issues.json")), corpo.toStdString(), "application/json;charset=utf-8",
                  {{kCabecalhoChave, Utf8(key_)}});
  // Only a redirect throws here. Other failures come back as a result with Status and Erros.
  ConferirStatus(r, QStringLiteral("criar a tarefa"), false);
  TRedmineResultado resultado;
  resultado.Status = r.status;
  const QJsonObject objeto =
      QJsonDocument::fromJson(QByteArray(r.body.data(), static_cast<qsizetype>(r.body.size()))).object();
  for (const QJsonValue& e : objeto.value(QLatin1String("errors")).toArray()) resultado.Erros.append(e.toString());
  // The id is read only for a 2xx reply with no errors; otherwise it keeps its default.
  if (r.Ok() && resultado.Erros.isEmpty())
    resultado.Id = objeto.value(QLatin1String("issue")).toObject().value(QLatin1String("id")).toInt();
  return resultado;
}
