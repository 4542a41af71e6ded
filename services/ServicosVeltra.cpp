#include "services/ServicosVeltra.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "services/FConfigProxy.h"

namespace {

const QString kPrefixoRelatorios = QStringLiteral("Atualizar relatórios: ");
const QString kSistema = QStringLiteral("6");

std::string Utf8(const QString& s) {
  return s.toStdString();
}

QJsonValue Json(const QByteArray& corpo) {
  const auto valor = ParseJSON(corpo);
  if (!valor) throw EServicos(QStringLiteral("A resposta dos serviços não é um JSON válido."));
  return *valor;
}

QJsonObject JsonObjeto(const QByteArray& corpo) {
  const QJsonValue v = Json(corpo);
  if (!v.isObject()) throw EServicos(QStringLiteral("A resposta dos serviços não é um objeto JSON."));
  return v.toObject();
}

// A member read as text: strings as they are, numbers in decimal.
QString Texto(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
  return {};
}

// "alteracao": the change time in the workstation's (Brazilian) format, or ISO.
QDateTime LerDataHora(const QString& texto) {
  for (const char* formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                              "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(texto.trimmed(), QLatin1String(formato));
    if (dt.isValid()) return dt;
  }
  return {};
}

int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- Small functions ----

bool AplicarProxy(net::HttpClient& request, const QString& usuario, const QString& senha,
                  const QProcessEnvironment& ambiente) {
  const std::optional<TProxySistema> sistema = LerProxySistema(ambiente);
  net::ProxySettings proxy;
  if (!sistema) {
    request.SetProxy(proxy);
    return false;
  }
  proxy.mode = net::ProxySettings::Mode::Explicit;
  proxy.host = Utf8(sistema->Esquema + QStringLiteral("://") + sistema->Host);
  proxy.port = sistema->Porta;
  proxy.user = Utf8(usuario.isEmpty() ? sistema->Usuario : usuario);
  proxy.password = Utf8(usuario.isEmpty() ? sistema->Senha : senha);
  request.SetProxy(proxy);
  return true;
}

QByteArray HexParaTexto(QByteArrayView texto) {
  QByteArray saida;
  int pendente = 0;
  int digitos = 0;
  for (char c : texto) {
    const int v = ValorHex(c);
    if (v < 0) {
      if (digitos > 0) saida.append(static_cast<char>(pendente));
      pendente = digitos = 0;
      continue;
    }
    pendente = pendente * 16 + v;
    if (++digitos == 2) {
      saida.append(static_cast<char>(pendente));
      pendente = digitos = 0;
    }
  }
  return saida;
}

bool HexValido(QByteArrayView texto) {
  if (texto.size() % 2 != 0) return false;
  for (char c : texto)
    if (ValorHex(c) < 0) return false;
  return true;
}

// ---- TServicosVeltra ----

TServicosVeltra::TServicosVeltra(TConfigServicos config, TLogServicos log)
    : config_(std::move(config)), log_(std::move(log)), request_(std::make_unique<net::HttpClient>()) {
  log_.AdicionarSegredo(config_.Senha);
  log_.AdicionarSegredo(config_.SenhaProxyDesenvolvimento);
  ConfigurarCliente(*request_);
  dialogoProxy_ = [](net::HttpClient& request) {
    if (!JanelasDisponiveis()) return;
    TfrmConfigProxy dialogo(nullptr, request);
    dialogo.exec();
  };
  fabricaProgresso_ = CriarJanelaProgresso;
}

TServicosVeltra::~TServicosVeltra() = default;

void TServicosVeltra::ConfigurarCliente(net::HttpClient& cliente) const {
  cliente.SetFollowRedirects(true);
  cliente.SetConnectTimeoutMs(config_.TempoLimiteMs);
  cliente.SetResponseTimeoutMs(config_.TempoLimiteMs);
  if (!config_.ArquivoCA.isEmpty()) cliente.SetTls({Utf8(config_.ArquivoCA), true});
}

std::unique_ptr<TProgresso> TServicosVeltra::CriarProgresso(TJanelaProgresso tipo) const {
  return fabricaProgresso_ ? fabricaProgresso_(tipo) : CriarJanelaProgresso(tipo);
}

QString TServicosVeltra::Url(const QString& caminho) const {
  if (config_.Endereco.trimmed().isEmpty())
    throw EServicos(QStringLiteral("O endereço dos serviços não está configurado."));
  return config_.Endereco.trimmed() + caminho;
}

QByteArray TServicosVeltra::Enviar(net::HttpRequest pedido, long tempoLimiteMs) {
  pedido.connectTimeoutMs = tempoLimiteMs;
  pedido.responseTimeoutMs = tempoLimiteMs;
  try {
    const net::HttpResponse resposta = request_->Perform(pedido);
    resposta.ThrowIfError();
    return QByteArray::fromStdString(resposta.body);
  } catch (const net::NetError& e) {
    throw EServicos(QString::fromUtf8(e.what()));
  }
}

QByteArray TServicosVeltra::Get(const QString& caminho, long tempoLimiteMs) {
  net::HttpRequest pedido;
  pedido.url = Utf8(Url(caminho));
  return Enviar(std::move(pedido), tempoLimiteMs);
}

QByteArray TServicosVeltra::PostForm(const QString& caminho, const net::FormFields& campos, long tempoLimiteMs) {
  net::HttpRequest pedido;
  pedido.method = "POST";
  pedido.url = Utf8(Url(caminho));
  pedido.body = net::FormEncode(campos);
  pedido.contentType = "application/x-www-form-urlencoded";
  return Enviar(std::move(pedido), tempoLimiteMs);
}

// ---- Login ----

QString TServicosVeltra::LoginVeltra(const QString& usuario, const QString& senha) {
  if (desenvolvimento_)
    AplicarProxy(*request_, config_.UsuarioProxyDesenvolvimento, config_.SenhaProxyDesenvolvimento);
  try {
    const QJsonObject r = JsonObjeto(PostForm(QStringLiteral("login/validatec"),
                                              {{"usuario", Utf8(usuario)}, {"senha", Utf8(senha)}},
                                              config_.TempoLimiteMs));
    if (r.value(QStringLiteral("success")).toBool()) {
      sessaoVeltra_ = Texto(r.value(QStringLiteral("pid")));
      return {};
    }
    // A refusal must never read as a success: without a text of its own it
    // still gets one.
    const QString mensagem = Texto(r.value(QStringLiteral("message")));
    return mensagem.isEmpty() ? QStringLiteral("O login foi recusado pelos serviços.") : mensagem;
  } catch (const EServicos& e) {
    return QStringLiteral("Falha ao conectar com o servidor.\n\rErro: ") + log_.Limpar(e.Mensagem());
  }
}

// ---- Proxy ----

void TServicosVeltra::CopyProxyConfig(const net::HttpClient& origem, net::HttpClient& destino) {
  destino.SetProxy(origem.Proxy());
}

void TServicosVeltra::ValidarProxy() {
  if (!LerProxySistema()) return;
  if (config_.Endereco.trimmed().isEmpty()) return;
  AplicarProxy(*request_, QString(), QString());
  // Each credentials typed are tested: the dialog is shown at most twice,
  // and the failure is told once the second ones are refused too.
  for (int dialogos = 0;; ++dialogos) {
    net::HttpClient teste;
    ConfigurarCliente(teste);
    CopyProxyConfig(*request_, teste);
    try {
      const net::HttpResponse r = teste.Get(Utf8(Url(QStringLiteral("versao/testeproxy"))));
      if (r.body == "\"ok\"") return;
    } catch (const net::NetError& e) {
      // A proxy that asks for credentials gets them from the dialog; any
      // other failure is told and start-up goes on. Through an HTTPS tunnel
      // the proxy's 407 answers the CONNECT, which libcurl reports only in
      // its error text ("CONNECT tunnel failed, response 407").
      if (e.ResponseCode() != 407 && !QString::fromUtf8(e.what()).contains(QLatin1String("response 407"))) {
        MsgErro(log_.Limpar(QString::fromUtf8(e.what())));
        return;
      }
    }
    if (dialogos == 2) {
      MsgErro(QStringLiteral("Falha na autenticação. Usuário ou senha inválidos."));
      return;
    }
    if (dialogoProxy_) dialogoProxy_(*request_);
  }
}

// ---- Switches ----

bool TServicosVeltra::Interruptor(const QString& caminho, const QString& membro) {
  try {
    const QJsonObject r = JsonObjeto(Get(caminho, config_.TempoLimiteMs));
    return r.value(QStringLiteral("success")).toBool() && Texto(r.value(membro)) == QLatin1String("1");
  } catch (const EServicos&) {
    return false;
  }
}

bool TServicosVeltra::getImprimir2via(const QString& codEmpresa) {
  // The code goes into the query string encoded, so that a code holding "&"
  // or "#" cannot change the request.
  return Interruptor(QStringLiteral("sistema/segundaviaboleto?cod_empresa=") +
                         QString::fromStdString(net::UrlEncode(Utf8(codEmpresa))),
                     QStringLiteral("impressao2via"));
}

bool TServicosVeltra::getImprimirBoletoBB(const QString& codEmpresa) {
  return Interruptor(QStringLiteral("sistema/boletobbcobranca?cod_empresa=") +
                         QString::fromStdString(net::UrlEncode(Utf8(codEmpresa))),
                     QStringLiteral("boletobbcobranca"));
}

// ---- Report templates ----

namespace {

struct TModelo {
  QString nomeArquivo;
  QString formulario;
  QByteArray arquivo;
  QString descricao;
  QString ordem;
  QString sistema;
  QDateTime alteracao;
};

TModelo LerModelo(const QJsonValue& v) {
  if (!v.isObject()) throw EServicos(QStringLiteral("Um relatório da resposta não é um objeto JSON."));
  const QJsonObject o = v.toObject();
  TModelo m;
  m.nomeArquivo = Texto(o.value(QStringLiteral("nomearquivo")));
  m.formulario = Texto(o.value(QStringLiteral("formulario")));
  if (m.nomeArquivo.isEmpty() || m.formulario.isEmpty())
    throw EServicos(QStringLiteral("Um relatório da resposta não tem nome de arquivo ou formulário."));
  const QByteArray hex = Texto(o.value(QStringLiteral("relatorio"))).toLatin1();
  // The template is data for the report module: a body that is not clean
  // hexadecimal is refused rather than stored half decoded.
  if (!HexValido(hex))
    throw EServicos(QStringLiteral("O relatório %1 (%2) não é um hexadecimal válido.").arg(m.nomeArquivo, m.formulario));
  m.arquivo = HexParaTexto(hex);
  m.descricao = Texto(o.value(QStringLiteral("descricao")));
  m.ordem = Texto(o.value(QStringLiteral("ordem")));
  m.sistema = Texto(o.value(QStringLiteral("sistema")));
  m.alteracao = LerDataHora(Texto(o.value(QStringLiteral("alteracao"))));
  if (!m.alteracao.isValid())
    throw EServicos(QStringLiteral("O relatório %1 (%2) tem uma data de alteração inválida.").arg(m.nomeArquivo, m.formulario));
  return m;
}

void DefinirSeExiste(TVTClientDataSet& ds, const QString& campo, const QVariant& valor) {
  if (TField* f = ds.FindField(campo)) f->SetValue(valor);
}

void GravarModelo(TVTClientDataSet& cdsRelatorio, QSqlDatabase erp, const TModelo& m) {
  cdsRelatorio.Close();
  cdsRelatorio.ParamByName(QStringLiteral("arquivo")).SetValue(m.nomeArquivo);
  cdsRelatorio.ParamByName(QStringLiteral("formulario")).SetValue(m.formulario);
  cdsRelatorio.Open();
  if (cdsRelatorio.IsEmpty()) {
    cdsRelatorio.Append();
    cdsRelatorio.FieldByName(QStringLiteral("CODIGO_RP")).SetAsInteger(ProximoValorGenerator(QStringLiteral("COD_REPORTS"), erp));
    cdsRelatorio.FieldByName(QStringLiteral("NOMEARQUIVO_RP")).SetAsString(m.nomeArquivo);
    cdsRelatorio.FieldByName(QStringLiteral("FORMULARIO_RP")).SetAsString(m.formulario);
    cdsRelatorio.FieldByName(QStringLiteral("PADRAO_RP")).SetAsInteger(1);
  } else {
    cdsRelatorio.Edit();
  }
  DefinirSeExiste(cdsRelatorio, QStringLiteral("DESCRICAO_RP"), m.descricao);
  DefinirSeExiste(cdsRelatorio, QStringLiteral("ORDEM_RP"), m.ordem);
  DefinirSeExiste(cdsRelatorio, QStringLiteral("SISTEMA_RP"), m.sistema.isEmpty() ? QVariant() : QVariant(m.sistema));
  cdsRelatorio.FieldByName(QStringLiteral("DTALTER_RP")).SetAsDateTime(m.alteracao);
  cdsRelatorio.FieldByName(QStringLiteral("ARQUIVO_RP")).SetValue(m.arquivo);
  cdsRelatorio.Post();
  cdsRelatorio.ApplyUpdates();

  QSqlQuery q(erp);
  q.prepare(QStringLiteral("update CONFIG set data_relatorio_cobranca = ?"));
  q.addBindValue(m.alteracao);
  if (!q.exec()) throw EDatabaseError(DatabaseMessage(q.lastError()));
}

QString DataUltimaAtualizacao(QSqlDatabase erp) {
  QSqlQuery q(erp);
  if (!q.exec(QStringLiteral("select data_relatorio_cobranca from CONFIG")))
    throw EDatabaseError(DatabaseMessage(q.lastError()));
  QDateTime data;
  if (q.next()) data = q.value(0).toDateTime();
  // Never downloaded: every template is newer than the ERP's zero date.
  if (!data.isValid()) data = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  return data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

int TServicosVeltra::AtualizarRelatorios(QSqlDatabase erp) {
  int gravados = 0;
  std::unique_ptr<TProgresso> progresso;
  try {
    const QJsonObject login = JsonObjeto(PostForm(
        QStringLiteral("login/validatec"), {{"usuario", Utf8(config_.Usuario)}, {"senha", Utf8(config_.Senha)}},
        config_.TempoLimiteMs));
    if (!login.value(QStringLiteral("success")).toBool()) {
      log_.Registrar(kPrefixoRelatorios, QStringLiteral("login recusado pelos serviços."));
      return 0;
    }
    const QString caminho = QStringLiteral("relatorios/atualizacoes?pid=") +
                            QString::fromStdString(net::UrlEncode(Utf8(Texto(login.value(QStringLiteral("pid"))))));
    const std::string data = Utf8(DataUltimaAtualizacao(erp));

    const QJsonObject contagem = JsonObjeto(PostForm(
        caminho, {{"data", data}, {"sistema", Utf8(kSistema)}, {"contar", "true"}}, config_.TempoLimiteRelatoriosMs));
    const int registros = Texto(contagem.value(QStringLiteral("registros"))).toInt();
    if (!contagem.value(QStringLiteral("success")).toBool() || registros <= 0) return 0;

    progresso = CriarProgresso(TJanelaProgresso::RelatoriosDownload);
    progresso->SetMaximo(registros);
    progresso->SetPosicao(0);

    TVTClientDataSet cdsRelatorio;
    cdsRelatorio.SetSQLConnection(erp);
    cdsRelatorio.SetSQL(QStringLiteral("select * from reports where UPPER(nomearquivo_rp) = UPPER(:arquivo) and "
                                       "UPPER(formulario_rp) = UPPER(:formulario)"));
    // Rows are found by their code alone.
    cdsRelatorio.SetKeyFields({QStringLiteral("CODIGO_RP")});

    int lidos = 0;
    while (lidos < registros) {
      const QJsonValue pagina = Json(PostForm(
          caminho, {{"data", data}, {"sistema", Utf8(kSistema)}, {"lidos", std::to_string(lidos)}},
          config_.TempoLimiteRelatoriosMs));
      if (!pagina.isArray()) throw EServicos(QStringLiteral("A página de relatórios não é uma lista JSON."));
      const QJsonArray modelos = pagina.toArray();
      if (modelos.isEmpty()) break;
      lidos += static_cast<int>(modelos.size());
      for (const QJsonValue& v : modelos) {
        QCoreApplication::processEvents();
        GravarModelo(cdsRelatorio, erp, LerModelo(v));
        ++gravados;
        progresso->SetPosicao(progresso->Posicao() + 1);
      }
    }
  } catch (const EServicos& e) {
    log_.Registrar(kPrefixoRelatorios, e.Mensagem());
  } catch (const EDatabaseError& e) {
    log_.Registrar(kPrefixoRelatorios, e.Message());
  }
  return gravados;
}
