/*
 * Looks up Brazilian postal codes over HTTP and loads the answers into the dataset cdsCEP.
 * PesquisarDadosCepCDS first empties cdsCEP. It then builds the request address with
 * EnderecoConsulta, fetches it with ConsultarUrl, turns the JSON into rows with LinhasDaResposta
 * and Linha, and appends those rows. The kCampos table drives everything: the dataset's fields,
 * the reply keys that are read, the labels and the widths. Values can therefore be written by
 * position. A search counts as a CEP search only when the trimmed CEP has nine characters, and the
 * URL shape and the expected reply shape both follow that same test.
 */
#include "DPesquisaCEP.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <vector>

#include "data/Mensagens.h"
#include "data/Settings.h"
#include "data/uFuncoes.h"

namespace {

// One column of the lookup: the dataset field, the reply key it is read from, its display label
// and its width in characters.
struct CampoCep {
  const char* campo;  // field of cdsCEP
  const char* chave;  // key of the reply
  const char* rotulo;
  int largura;
};
// The order of the entries is the column order. The constructor adds fields in this order and
// Linha builds values in it, so value i of a row goes to Fields(i).
constexpr CampoCep kCampos[] = {
    {"CEP", "cep", "CEP", 9},
    {"LOGRADOURO", "logradouro", "Logradouro", 72},
    {"COMPLEMENTO", "complemento", "Complemento", 72},
    {"BAIRRO", "bairro", "Bairro", 72},
    {"LOCALIDADE", "localidade", "Cidade", 72},
    {"UF", "uf", "UF", 2},
};

// Percent-encodes one path part as UTF-8, including '/' and '?'. The result is plain ASCII, so
// fromLatin1 loses nothing. For example, "São Paulo" becomes "S%C3%A3o%20Paulo".
QString Parte(const QString& texto) {
  return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

EDatabaseError RespostaInvalida() {
  return EDatabaseError(QStringLiteral("A resposta do serviço de CEP não é válida."));
}

// The six values of one reply object, the CEP unchanged and the others
// cleaned; a missing key fails naming it.
QStringList Linha(const QJsonValue& valor) {
  if (!valor.isObject()) throw RespostaInvalida();
  const QJsonObject objeto = valor.toObject();
  QStringList linha;
  for (const CampoCep& c : kCampos) {
    const QString chave = QString::fromLatin1(c.chave);
    if (!objeto.contains(chave))
      throw EDatabaseError(QStringLiteral("A resposta do serviço de CEP não tem o campo \"%1\".").arg(chave));
    // Going through QVariant gives text even for a value that is not a JSON string, such as a
    // number.
    const QString texto = objeto.value(chave).toVariant().toString();
    // Every value is cut to its column width, for example 2 characters for UF.
    linha << TruncarTexto(chave == u"cep" ? texto : TdmPesquisaCep::FormataDadosCep(texto), c.largura);
  }
  return linha;
}

}  // namespace

TConfigCep ConfigCepDe(const TSettings& settings) {
  return TConfigCep{settings.EnderecoCep(), settings.TempoLimiteRedeMs()};
}

TdmPesquisaCep::TdmPesquisaCep(TConfigCep config)
    : config_(std::move(config)), cdsCEP_(std::make_unique<TVTClientDataSet>()) {
  // The same limit applies separately to connecting and to waiting for the response.
  Conexao.SetConnectTimeoutMs(config_.TempoLimiteMs);
  Conexao.SetResponseTimeoutMs(config_.TempoLimiteMs);
  Conexao.SetDefaultHeader("Content-Type", "application/json;charset=utf-8");
  cdsCEP_->SetProviderName(QString());
  for (const CampoCep& c : kCampos) cdsCEP_->AddFieldDef(QString::fromLatin1(c.campo), TFieldType::ftString, c.largura);
  // The fields must exist before FieldByName can find them, so labels are set only after
  // CreateDataSet.
  cdsCEP_->CreateDataSet();
  for (const CampoCep& c : kCampos)
    cdsCEP_->FieldByName(QString::fromLatin1(c.campo)).SetDisplayLabel(QString::fromUtf8(c.rotulo));
}

TdmPesquisaCep::~TdmPesquisaCep() = default;

QString TdmPesquisaCep::FormataDadosCep(const QString& texto) {
  return LimparTexto(texto).trimmed().toUpper();
}

QString TdmPesquisaCep::EnderecoConsulta(const TDadosCep& dados) const {
  QString base = config_.Endereco.trimmed();
  while (base.endsWith(u'/')) base.chop(1);
  const QString cep = dados.Cep.trimmed();
  // A trimmed length of 9 is read as a CEP with its hyphen: "01001-000" asks for
  // /ws/01001000/json. Any other length searches by UF, city and street.
  const QString caminho = cep.size() == 9
                              ? Parte(QString(dados.Cep).remove(u'-'))
                              : Parte(dados.UF) + u'/' + Parte(dados.Cidade) + u'/' + Parte(dados.Logradouro);
  return base + QStringLiteral("/ws/") + caminho + QStringLiteral("/json");
}

QByteArray TdmPesquisaCep::ConsultarUrl(const QString& url) {
  net::HttpResponse resposta = Conexao.Get(url.toStdString());
  // Only statuses of 400 and above are errors. When the client gives no status line, one is
  // rebuilt from the code and the reason phrase.
  if (resposta.status >= 400) {
    const std::string linha = resposta.statusLine.empty() ? std::to_string(resposta.status) + " " + resposta.reason
                                                          : resposta.statusLine;
    throw net::HttpStatusError("Erro na Pesquisa do CEP.\r" + linha, resposta.status, resposta.reason, resposta.body);
  }
  return QByteArray::fromStdString(resposta.body);
}

std::vector<QStringList> TdmPesquisaCep::LinhasDaResposta(const QByteArray& texto, bool porCep, bool& cepInvalido) {
  cepInvalido = false;
  QJsonParseError erro{};
  const QJsonDocument documento = QJsonDocument::fromJson(texto, &erro);
  if (erro.error != QJsonParseError::NoError) throw RespostaInvalida();
  std::vector<QStringList> linhas;
  if (porCep) {
    if (!documento.isObject()) throw RespostaInvalida();
    // A CEP the service does not know is answered with an "erro" pair. It is reported through the
    // flag rather than as an invalid reply.
    if (JSONHasPair(documento.object(), QStringLiteral("erro"))) {
      cepInvalido = true;
      return linhas;
    }
    linhas.push_back(Linha(documento.object()));
  } else {
    if (!documento.isArray()) throw RespostaInvalida();
    // An empty array gives no rows. One malformed element fails the whole reply.
    for (const QJsonValue& v : documento.array()) linhas.push_back(Linha(v));
  }
  return linhas;
}

TVTClientDataSet& TdmPesquisaCep::PesquisarDadosCepCDS(const TDadosCep& dados) {
  // Recreating the dataset drops the previous search's rows before the request. A failing request
  // therefore leaves cdsCEP empty.
  cdsCEP_->CreateDataSet();
  const bool porCep = dados.Cep.trimmed().size() == 9;
  bool cepInvalido = false;
  const std::vector<QStringList> linhas =
      LinhasDaResposta(ConsultarUrl(EnderecoConsulta(dados)), porCep, cepInvalido);
  if (cepInvalido) {
    MsgAlerta(QStringLiteral("Cep Inválido."));
    return *cdsCEP_;
  }
  // Rows go in only once the whole reply was read.
  for (const QStringList& linha : linhas) {
    cdsCEP_->Append();
    for (int i = 0; i < linha.size(); ++i) cdsCEP_->Fields(i).SetAsString(linha.at(i));
    cdsCEP_->Post();
  }
  // The cursor is placed on the first row found.
  cdsCEP_->First();
  return *cdsCEP_;
}
