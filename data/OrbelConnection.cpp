/*
 * Talks to the access gateway over HTTP and turns its replies into the catalogue, login results
 * and versions. Each gateway request sets Basic credentials on the shared client, builds its URL
 * from url_, and reads the body through HttpGet or HttpPost. Those unscramble and inflate the body
 * with DecodificarQuadroGateway when encrypt_ is set, then take it as UTF-8 or Latin-1 text. The
 * readers of the anonymous namespace check the JSON and throw EDatabaseError through
 * RespostaInvalida on any unexpected shape; ListDatabase, Login and Version catch it, keep its
 * text in ultimoErro_, log it and return their fallback. Requests to other servers use a fresh
 * client with the same time-outs and no credentials.
 */
#include "OrbelConnection.h"

#include <zlib.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <limits>

#include "Mensagens.h"
#include "net/HttpClient.h"
#include "uFuncoes.h"

namespace {

const QString kVersaoDesconhecida = QStringLiteral("1.0.0");
const QString kMetodos = QStringLiteral("/services/rest/TAccessMethods/");

// Every fault of a reply goes through here, so each message carries the same prefix and the catch
// blocks of ListDatabase, Login and Version record it as UltimoErro.
[[noreturn]] void RespostaInvalida(const QString& motivo) {
  throw EDatabaseError(QStringLiteral("Resposta do gateway inválida: ") + motivo);
}

// A whole number of a reply: a JSON number without a fraction, or a text
// holding one (the gateway writes some keys as text).
int Inteiro(const QJsonValue& valor, const QString& onde) {
  // For example 3.0 gives 3, while 3.5 and 1e12 are refused, and the text " 42 " gives 42; the
  // range test comes before the cast because converting a double outside int's range is undefined
  // behaviour.
  if (valor.isDouble()) {
    const double d = valor.toDouble();
    if (std::trunc(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
      return static_cast<int>(d);
  } else if (valor.isString()) {
    bool ok = false;
    const int v = valor.toString().trimmed().toInt(&ok);
    if (ok) return v;
  }
  // Reached for booleans, objects, nulls, missing members and failed checks alike;
  // RespostaInvalida never returns, so no return value is needed after it.
  RespostaInvalida(onde + QStringLiteral(" não é um número inteiro."));
}

// A missing or null member gives an empty text when optional and an error when `obrigatorio`; a
// present member of any type other than text is always an error.
QString Texto(const QJsonObject& objeto, const QString& membro, const QString& onde, bool obrigatorio) {
  const QJsonValue valor = objeto.value(membro);
  if (valor.isUndefined() || valor.isNull()) {
    if (obrigatorio) RespostaInvalida(onde + QStringLiteral(" não tem \"%1\".").arg(membro));
    return {};
  }
  if (!valor.isString()) RespostaInvalida(onde + QStringLiteral(": \"%1\" não é um texto.").arg(membro));
  return valor.toString();
}

// An empty optional from ParseJSON becomes an invalid-reply error rather than an empty value.
QJsonValue Json(const QString& texto) {
  const std::optional<QJsonValue> valor = ParseJSON(texto.toUtf8());
  if (!valor) RespostaInvalida(QStringLiteral("o texto não é JSON."));
  return *valor;
}

QJsonObject ObjetoJson(const QString& texto) {
  const QJsonValue valor = Json(texto);
  if (!valor.isObject()) RespostaInvalida(QStringLiteral("era esperado um objeto JSON."));
  return valor.toObject();
}

// A JSON text member: the value written with JSON's escapes.
QString JsonTexto(const QString& texto) {
  // Serialises a one-element array and strips its brackets, leaving the quoted, escaped string:
  // the text a"b becomes ["a\"b"], and the result is "a\"b" with its quotes, ready to be placed in
  // the login body.
  const QByteArray array = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString NomeComputador() {
  // The gateway records the workstation by its Windows name; a Linux
  // workstation has its host name instead unless COMPUTERNAME is set.
  const QString nome = qEnvironmentVariable("COMPUTERNAME");
  return nome.isEmpty() ? QSysInfo::machineHostName() : nome;
}

QString Descrever(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

}  // namespace

QString CodigoSistema(TSistema sistema) {
  switch (sistema) {
    case TSistema::Orbel:
      return QStringLiteral("5");
    case TSistema::Pelvio:
      return QStringLiteral("8");
    case TSistema::Marstead:
      return QStringLiteral("7");
    case TSistema::Tessaly:
      return QStringLiteral("6");
  }
  // Reached only for a value outside the four enumerators, giving an empty code.
  return {};
}

TDatabaseKind KindDaLetra(const QString& letra) {
  if (letra == QLatin1String("G")) return TDatabaseKind::dtOrbel;
  if (letra == QLatin1String("A")) return TDatabaseKind::dtAcesso;
  if (letra == QLatin1String("O")) return TDatabaseKind::dtContabil;
  if (letra == QLatin1String("C")) return TDatabaseKind::dtCatalogo;
  if (letra == QLatin1String("F")) return TDatabaseKind::dtPelvio;
  return TDatabaseKind::dtOrbel;
}

// ---- TCompanyInfo ----

TDatabaseInfo& TCompanyInfo::AddDatabase() {
  // Each database lives in its own heap block, so the reference returned here and the pointers in
  // TDatabaseInfoArray stay valid when the vector grows; Company points back to the owner for
  // SelectedCompany.
  databases_.push_back(std::make_unique<TDatabaseInfo>());
  databases_.back()->Company = this;
  return *databases_.back();
}

TDatabaseInfoArray TCompanyInfo::FilterDatabase(TDatabaseKind kind, int parent) const {
  TDatabaseInfoArray resultado;
  for (const auto& db : databases_)
    if (db->Kind == kind && (parent <= 0 || db->Parent == parent)) resultado.push_back(db.get());
  return resultado;
}

const TDatabaseInfo* TCompanyInfo::GetDatabase(TDatabaseKind kind, int parent, bool orfao) const {
  TDatabaseInfoArray lista = FilterDatabase(kind, parent);
  // When `parent` is positive and none matches, -1 drops the parent test, so the first database of
  // that kind in catalogue order is used; with `parent` <= 0 the second call only repeats the
  // first.
  if (lista.empty() && orfao) lista = FilterDatabase(kind, -1);
  return lista.empty() ? nullptr : lista.front();
}

// ---- Frame ----

QByteArray DecodificarQuadroGateway(const QByteArray& quadro, const QByteArray& tabela, qsizetype limite) {
  // The table is checked before the frame, so a missing key configuration reports itself instead
  // of an invalid reply.
  if (tabela.size() != TSettings::kTamanhoTabelaChaves)
    throw EDatabaseError(QStringLiteral("A tabela de chaves do gateway não está configurada."));
  if (quadro.size() < 8) RespostaInvalida(QStringLiteral("o quadro tem menos de 8 bytes."));
  const auto* p = reinterpret_cast<const uchar*>(quadro.constData());
  const quint32 inicio = qFromLittleEndian<quint32>(p);
  // The length is read signed so a negative value is refused below instead of wrapping to a huge
  // size; both words are little-endian whatever the host's byte order.
  const qint32 tamanho = qFromLittleEndian<qint32>(p + 4);
  if (inicio >= static_cast<quint32>(tabela.size()))
    RespostaInvalida(QStringLiteral("o índice inicial %1 está fora da tabela de chaves.").arg(inicio));
  if (tamanho < 0 || tamanho > limite)
    RespostaInvalida(QStringLiteral("o tamanho %1 do texto está fora do limite de %2 bytes.").arg(tamanho).arg(limite));

  // The output buffer is exactly `tamanho` bytes and is allocated only after that length passed
  // the `limite` test.
  QByteArray texto(tamanho, Qt::Uninitialized);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EDatabaseError(QStringLiteral("Falha ao iniciar a descompressão."));
  zs.next_in = const_cast<Bytef*>(p + 8);
  zs.avail_in = static_cast<uInt>(quadro.size() - 8);
  zs.next_out = reinterpret_cast<Bytef*>(texto.data());
  zs.avail_out = static_cast<uInt>(tamanho);
  int rc = Z_OK;
  // Only the announced number of bytes is inflated: whatever the stream holds
  // beyond it is never expanded.
  while (zs.avail_out > 0 && rc == Z_OK) rc = inflate(&zs, Z_NO_FLUSH);
  const uInt faltando = zs.avail_out;
  inflateEnd(&zs);
  // Z_BUF_ERROR means inflate could make no progress, as when the input runs out; it is accepted
  // here because the short output it leaves is reported by the check below, as is a Z_STREAM_END
  // before n bytes.
  if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
    RespostaInvalida(QStringLiteral("os dados compactados estão danificados."));
  if (faltando > 0)
    RespostaInvalida(QStringLiteral("os dados compactados terminam antes dos %1 bytes indicados.").arg(tamanho));

  auto* b = reinterpret_cast<uchar*>(texto.data());
  const auto* chaves = reinterpret_cast<const uchar*>(tabela.constData());
  // The key index starts at the frame's own index and wraps at the table's end: with a 4096-byte
  // table and a start of 4094, four bytes use keys 4094, 4095, 0 and 1.
  qsizetype k = inicio;
  for (qsizetype j = 0; j < tamanho; ++j) {
    b[j] ^= chaves[k];
    if (++k == tabela.size()) k = 0;
  }
  return texto;
}

QString TextoRespostaGateway(const QByteArray& bytes) {
  // Bytes that are not valid UTF-8 are read as Latin-1, one character per byte, so a lone byte
  // 0xE9 becomes é instead of a replacement character.
  return TextoUTF8Valido(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// ---- TOrbelConnection ----

TOrbelConnection::TOrbelConnection(const TSettings& settings)
    : cliente_(std::make_unique<net::HttpClient>()),
      usuarioPadrao_(settings.GatewayUsuario()),
      senhaPadrao_(settings.GatewaySenha()),
      tabela_(settings.TabelaChaves()),
      enderecoServicos_(settings.EnderecoServicos()) {
  // One gateway time-out bounds both connecting and waiting for the reply.
  cliente_->SetConnectTimeoutMs(settings.GatewayTempoLimiteMs());
  cliente_->SetResponseTimeoutMs(settings.GatewayTempoLimiteMs());
  SetHost(QString());
  SetSistema(TSistema::Orbel);
}

TOrbelConnection::~TOrbelConnection() = default;

void TOrbelConnection::SetHost(const QString& valor) {
  const int doisPontos = valor.indexOf(QLatin1Char(':'));
  host_ = doisPontos < 0 ? valor : valor.left(doisPontos);
  port_ = 8080;
  if (doisPontos >= 0) {
    bool ok = false;
    const int porta = valor.mid(doisPontos + 1).toInt(&ok);
    if (ok && porta >= 1 && porta <= 65535) port_ = porta;
  }
  // url_ is assigned only here, so GatewayUrl always matches host_ and port_.
  url_ = QStringLiteral("http://%1:%2").arg(host_).arg(port_);
}

void TOrbelConnection::SetSistema(TSistema sistema) {
  sistema_ = sistema;
  if (sistema == TSistema::Orbel || sistema == TSistema::Pelvio) {
    usuario_ = usuarioPadrao_;
    senha_ = senhaPadrao_;
  }
}

const TCompanyInfo* TOrbelConnection::SelectedCompany() const {
  return selected_ ? selected_->Company : nullptr;
}

void TOrbelConnection::SetBasicAuth() {
  // libcurl builds the same "Authorization: Basic base64(user:password)"
  // header, and never sends it on to another host after a redirect.
  cliente_->SetBasicAuth(usuario_.toStdString(), senha_.toStdString());
}

// A new client with only the two time-outs copied from cliente_; no Basic credentials are set on
// it.
net::HttpClient TOrbelConnection::ClienteSemCredenciais() const {
  net::HttpClient cliente;
  cliente.SetConnectTimeoutMs(cliente_->ConnectTimeoutMs());
  cliente.SetResponseTimeoutMs(cliente_->ResponseTimeoutMs());
  return cliente;
}

QString TOrbelConnection::Decrypt(const QByteArray& resposta) const {
  return TextoRespostaGateway(DecodificarQuadroGateway(resposta, tabela_));
}

// `plano` reads the body as text without frame decoding even when encrypt_ is set; otherwise an
// encrypted reply must be a frame, and a plain body then fails as an invalid reply.
QString TOrbelConnection::HttpGet(const QString& url, bool plano) {
  const net::HttpResponse r = cliente_->Get(url.toStdString());
  r.ThrowIfError();
  const QByteArray corpo = QByteArray::fromStdString(r.body);
  return encrypt_ && !plano ? Decrypt(corpo) : TextoRespostaGateway(corpo);
}

// The key is appended to the path after a slash; Login passes the database id, so id 12 posts to
// .../Login/12.
QString TOrbelConnection::HttpPost(const QString& url, const QString& chave, const QString& corpo) {
  const net::HttpResponse r = cliente_->Post((url + QLatin1Char('/') + chave).toStdString(),
                                             corpo.toStdString(), "application/json");
  r.ThrowIfError();
  const QByteArray bytes = QByteArray::fromStdString(r.body);
  // The JSON parser reads \u00XX escapes itself: the text is not rewritten.
  return encrypt_ ? Decrypt(bytes) : TextoRespostaGateway(bytes);
}

// selected_ is cleared before companys_ because it points into the old catalogue, whose databases
// clear() destroys; offline_ stays true unless LerCatalogo completes.
void TOrbelConnection::ListDatabase() {
  SetBasicAuth();
  offline_ = true;
  selected_ = nullptr;
  companys_.clear();
  try {
    LerCatalogo(HttpGet(url_ + kMetodos + QStringLiteral("ListDatabases"), false));
    ultimoErro_.clear();
  } catch (const std::exception& e) {
    // On failure the catalogue is empty and Offline is true, so a following Login succeeds without
    // asking the gateway.
    companys_.clear();
    offline_ = true;
    ultimoErro_ = Descrever(e);
    qWarning("Gateway de acesso: %s", qUtf8Printable(ultimoErro_));
  }
}

void TOrbelConnection::LerCatalogo(const QString& texto) {
  const QJsonValue valor = Json(texto);
  if (!valor.isArray()) RespostaInvalida(QStringLiteral("o catálogo não é uma lista JSON."));
  // The reply must be a JSON list for any system, but only Orbel's list is read: for the others
  // the function returns here, leaving the catalogue empty and offline_ true as ListDatabase set
  // it.
  if (sistema_ != TSistema::Orbel) return;
  // Companies are built into a local vector and moved into companys_ only after all of them
  // passed, so a bad entry anywhere leaves no partial catalogue.
  std::vector<std::unique_ptr<TCompanyInfo>> catalogo;
  const QJsonArray empresas = valor.toArray();
  for (qsizetype i = 0; i < empresas.size(); ++i) {
    const QString ondeEmpresa = QStringLiteral("a empresa %1 do catálogo").arg(i + 1);
    if (!empresas.at(i).isObject()) RespostaInvalida(ondeEmpresa + QStringLiteral(" não é um objeto."));
    const QJsonObject e = empresas.at(i).toObject();
    auto empresa = std::make_unique<TCompanyInfo>();
    empresa->Codigo = Inteiro(e.value(QStringLiteral("codigo")), ondeEmpresa + QStringLiteral(": \"codigo\""));
    empresa->Nome = Texto(e, QStringLiteral("nome"), ondeEmpresa, false);
    // A missing or non-object "config" gives an empty object rather than an error.
    empresa->Config = e.value(QStringLiteral("config")).toObject();
    const QJsonValue bancos = e.value(QStringLiteral("bancos"));
    if (!bancos.isArray()) RespostaInvalida(ondeEmpresa + QStringLiteral(" não tem a lista \"bancos\"."));
    const QJsonArray lista = bancos.toArray();
    for (qsizetype j = 0; j < lista.size(); ++j) {
      const QString onde = QStringLiteral("o banco %1 da empresa %2").arg(j + 1).arg(i + 1);
      if (!lista.at(j).isObject()) RespostaInvalida(onde + QStringLiteral(" não é um objeto."));
      const QJsonObject b = lista.at(j).toObject();
      TDatabaseInfo& db = empresa->AddDatabase();
      db.ID = Inteiro(b.value(QStringLiteral("id")), onde + QStringLiteral(": \"id\""));
      db.Host = Texto(b, QStringLiteral("host"), onde, true);
      db.Password = Texto(b, QStringLiteral("password"), onde, false);
      db.Kind = KindDaLetra(Texto(b, QStringLiteral("type"), onde, true));
      db.Description = Texto(b, QStringLiteral("description"), onde, false);
      const QJsonValue pai = b.value(QStringLiteral("parent"));
      // A missing or null "parent" is stored as 0, meaning no parent.
      db.Parent = pai.isUndefined() || pai.isNull() ? 0 : Inteiro(pai, onde + QStringLiteral(": \"parent\""));
    }
    catalogo.push_back(std::move(empresa));
  }
  companys_ = std::move(catalogo);
  // offline_ turns false only here, after the whole catalogue was accepted.
  offline_ = false;
}

TBooleanEvent TOrbelConnection::Login(const QString& usuario, const QString& senha) {
  // Offline, the login is accepted without any request and with an empty message.
  if (offline_) return {true, QString()};
  TBooleanEvent resultado;
  try {
    // Thrown inside the try, so a missing selection also ends as Success false with its reason in
    // UltimoErro.
    if (!selected_) throw EDatabaseError(QStringLiteral("Nenhum banco selecionado para o login no gateway."));
    // The id travels twice: as a JSON text in the body (12 becomes "12") and as the last path
    // segment; the system code is inserted without quotes, so it is a JSON number such as 5.
    const QString id = QString::number(selected_->ID);
    // Members in the order the gateway documents them.
    const QString corpo = QStringLiteral("{\"username\":%1,\"password\":%2,\"database\":%3,\"computer\":%4,\"system\":%5}")
                              .arg(JsonTexto(usuario), JsonTexto(senha), JsonTexto(id),
                                   JsonTexto(NomeComputador()), CodigoSistema(sistema_));
    SetBasicAuth();
    const QJsonObject r = ObjetoJson(HttpPost(url_ + kMetodos + QStringLiteral("Login"), id, corpo));
    const QJsonValue sucesso = r.value(QStringLiteral("success"));
    // A reply without a boolean "success" is refused rather than read as false.
    if (!sucesso.isBool()) RespostaInvalida(QStringLiteral("o login não tem \"success\"."));
    resultado.Message = Texto(r, QStringLiteral("message"), QStringLiteral("o login"), false);
    resultado.Success = sucesso.toBool();
    ultimoErro_.clear();
  } catch (const std::exception& e) {
    // Whatever was read before the fault is dropped: any failure gives Success false and an empty
    // Message.
    resultado = {false, QString()};
    ultimoErro_ = Descrever(e);
    qWarning("Gateway de acesso: %s", qUtf8Printable(ultimoErro_));
  }
  return resultado;
}

QString TOrbelConnection::Version(const QString& programa, bool local) {
  // Percent-encoding keeps the name inside one path segment or query value: "a b" becomes a%20b.
  const QString codigo = QString::fromLatin1(QUrl::toPercentEncoding(programa));
  try {
    QString versao = kVersaoDesconhecida;
    if (local) {
      SetBasicAuth();
      const QJsonObject r = ObjetoJson(HttpGet(url_ + kMetodos + QStringLiteral("version/") + codigo, false));
      // A reply whose "success" is false or missing keeps "1.0.0" without an error; only a
      // successful reply must carry a text "version".
      if (r.value(QStringLiteral("success")).toBool(false))
        versao = Texto(r, QStringLiteral("version"), QStringLiteral("a versão"), true);
    } else {
      if (enderecoServicos_.isEmpty())
        throw EDatabaseError(QStringLiteral("O endereço dos serviços não está configurado."));
      // The maker's services are another server: no gateway credentials.
      const net::HttpResponse r =
          ClienteSemCredenciais().Get((enderecoServicos_ + QStringLiteral("versao/listar?programa=") + codigo).toStdString());
      r.ThrowIfError();
      const QString texto = TextoRespostaGateway(QByteArray::fromStdString(r.body));
      // An empty body keeps "1.0.0"; any other body must be a JSON string, such as "2.3.1" with
      // its quotes.
      if (!texto.isEmpty()) {
        const QJsonValue valor = Json(texto);
        if (!valor.isString()) RespostaInvalida(QStringLiteral("a versão não é um texto JSON."));
        versao = valor.toString();
      }
    }
    ultimoErro_.clear();
    return versao;
  } catch (const std::exception& e) {
    ultimoErro_ = Descrever(e);
    qWarning("Versão de %s: %s", qUtf8Printable(programa), qUtf8Printable(ultimoErro_));
    return kVersaoDesconhecida;
  }
}

TDownloadStatus TOrbelConnection::Download(const QString& arquivo, const QString& destino, bool fullPath) {
  const QString url = fullPath ? arquivo : url_ + QStringLiteral("/atualizacoes/") + arquivo;
  // The window comes from the screens' factory when one was set; without it the download runs with
  // no progress display.
  std::unique_ptr<TJanelaDownload> janela = janela_ ? janela_() : nullptr;
  TDownloadStatus status = TDownloadStatus::usDownloading;
  try {
    // A full path may name another server: no gateway credentials.
    net::HttpClient cliente = ClienteSemCredenciais();
    cliente.Download(url.toStdString(), destino.toStdString(), [&janela](std::int64_t recebidos, std::int64_t total) {
      if (janela) janela->Progresso(recebidos, total);
      return true;
    });
    // usDownloading is only the initial value; the function returns usComplete or usError.
    status = TDownloadStatus::usComplete;
  } catch (const std::exception& e) {
    status = TDownloadStatus::usError;
    Mensagens().Mostrar(TTipoMensagem::Erro, QString(), Descrever(e));
  }
  if (janela) janela->Fechar();
  return status;
}

int TOrbelConnection::CompareVersion(const QString& v1, const QString& v2) {
  const auto valor = [](const QString& versao) {
    const QStringList partes = versao.split(QLatin1Char('.'));
    // Eight parts of two digits fit a 64-bit integer.
    if (partes.size() > 8) throw EDatabaseError(QStringLiteral("Não foi possível comparar as versões."));
    qint64 total = 0;
    for (qsizetype i = 0; i < partes.size(); ++i) {
      bool ok = false;
      const int parte = partes.at(i).trimmed().toInt(&ok);
      if (!ok || parte < 0 || parte > 99) throw EDatabaseError(QStringLiteral("Não foi possível comparar as versões."));
      qint64 peso = 1;
      // The weight depends on the part's distance from the end: "1.10" gives 10000 + 10*100 =
      // 11000 and "1.9" gives 10900, so 1.10 counts as newer.
      for (qsizetype e = 0; e < 2 * (partes.size() - i); ++e) peso *= 10;
      total += parte * peso;
    }
    return total;
  };
  const qint64 a = valor(v1);
  const qint64 b = valor(v2);
  if (a == b) return 0;
  return a < b ? 1 : 2;
}
