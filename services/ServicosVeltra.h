#pragma once
// TServicosVeltra: the client of the maker's web services (HTTPS), under the
// base address of the settings (TConfigServicos::Endereco, ending in
// "index.php/"):
//
//   POST login/validatec                          usuario, senha -> {"success", "pid" | "message"}
//   POST relatorios/atualizacoes?pid=<session>    data, sistema, contar -> {"success", "registros"}
//   POST relatorios/atualizacoes?pid=<session>    data, sistema, lidos  -> [templates]
//   GET  versao/testeproxy                        -> "ok"
//   GET  sistema/segundaviaboleto?cod_empresa=<c> -> {"success", "impressao2via"}
//   GET  sistema/boletobbcobranca?cod_empresa=<c> -> {"success", "boletobbcobranca"}
//
// (the occurrence catalogue's calls are in CatalogoOcorrencias.h). All calls
// share one session (`Request`: cookies kept, redirects followed, TLS
// verified) whose proxy the proxy test sets. Every call is synchronous and
// bounded by the settings' time-outs; none raises to its caller: failures
// fall back (a false switch, a failure text, a download that stops) and are
// written to the service log without secrets. Replies are outside input:
// anything that is not the JSON described is a failure, never a crash.
//
// UI thread only.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "net/HttpClient.h"
#include "services/FProgressoServicos.h"
#include "services/LogServicos.h"
#include "services/ServicosConfig.h"

// A failure of a call to the services: the transport's message, or what was
// wrong with the reply.
class EServicos : public std::runtime_error {
 public:
  explicit EServicos(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
  QString Mensagem() const { return QString::fromUtf8(what()); }
};

class TServicosVeltra {
 public:
  // `config` and the log of the program (or of a test).
  TServicosVeltra(TConfigServicos config, TLogServicos log);
  ~TServicosVeltra();
  TServicosVeltra(const TServicosVeltra&) = delete;
  TServicosVeltra& operator=(const TServicosVeltra&) = delete;

  const TConfigServicos& Config() const { return config_; }
  TLogServicos& Log() { return log_; }
  net::HttpClient& Request() { return *request_; }

  // ---- Calls ----

  // The base address followed by `caminho`. EServicos when no address is set.
  QString Url(const QString& caminho) const;
  // The body of a GET / a form POST with both time-outs set to `tempoLimiteMs`.
  // EServicos for a transport failure or an HTTP status of 400 or more.
  QByteArray Get(const QString& caminho, long tempoLimiteMs);
  QByteArray PostForm(const QString& caminho, const net::FormFields& campos, long tempoLimiteMs);

  // ---- Login ----

  // Logs `usuario` in with `senha` (the caller's MD5 text). Returns the
  // message to show: empty on success (SessaoVeltra then holds the session),
  // the services' "message" when they refuse ("O login foi recusado pelos
  // serviços." when they give none), or "Falha ao conectar com o
  // servidor." LF CR "Erro: " and the reason when the call fails.
  QString LoginVeltra(const QString& usuario, const QString& senha);
  const QString& SessaoVeltra() const { return sessaoVeltra_; }
  // On the maker's development machines the login goes through the system
  // proxy with the development credentials of the settings.
  void SetMaquinaDesenvolvimento(bool desenvolvimento) { desenvolvimento_ = desenvolvimento; }

  // ---- Proxy ----

  // The start-up proxy test: when the workstation names a proxy, `Request`
  // uses it and versao/testeproxy must answer "ok" through it; otherwise the
  // credentials dialog is shown (at most twice) and the test repeats. A
  // failure of the test shows its message and start-up goes on. No address
  // of the services: nothing to test.
  void ValidarProxy();
  // Shows the credentials dialog for `request` and applies what was typed;
  // the default is TfrmConfigProxy, modal. Tests answer through it.
  using TDialogoProxy = std::function<void(net::HttpClient& request)>;
  void SetDialogoProxy(TDialogoProxy dialogo) { dialogoProxy_ = std::move(dialogo); }
  // Copies the proxy settings of `origem` to `destino`.
  static void CopyProxyConfig(const net::HttpClient& origem, net::HttpClient& destino);

  // ---- Per-company switches ----

  // True exactly when the services answer "success" true and the switch "1"
  // for the company code; false when anything fails.
  bool getImprimir2via(const QString& codEmpresa);
  bool getImprimirBoletoBB(const QString& codEmpresa);

  // ---- Report templates ----

  // Downloads the templates changed since CONFIG.data_relatorio_cobranca
  // into REPORTS of the ERP database `erp`, page by page, each stored and
  // the date advanced at once, so that a download that stops halfway
  // resumes at the next login. Silent: failures end it and are logged.
  // Returns the number of templates stored.
  int AtualizarRelatorios(QSqlDatabase erp);
  void SetFabricaProgresso(TFabricaProgresso fabrica) { fabricaProgresso_ = std::move(fabrica); }
  std::unique_ptr<TProgresso> CriarProgresso(TJanelaProgresso tipo) const;

 private:
  QByteArray Enviar(net::HttpRequest pedido, long tempoLimiteMs);
  bool Interruptor(const QString& caminho, const QString& membro);
  void ConfigurarCliente(net::HttpClient& cliente) const;

  TConfigServicos config_;
  TLogServicos log_;
  std::unique_ptr<net::HttpClient> request_;
  QString sessaoVeltra_;
  bool desenvolvimento_ = false;
  TDialogoProxy dialogoProxy_;
  TFabricaProgresso fabricaProgresso_;
};

// Sets the proxy of `request` to the workstation's (the http_proxy /
// https_proxy environment) with the given user and password (the
// environment's own when the user is empty); when the workstation names
// none, the request goes back to the environment's rules. True when a proxy
// was set.
bool AplicarProxy(net::HttpClient& request, const QString& usuario, const QString& senha,
                  const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());

// Hexadecimal digits to bytes, leniently: pairs of digits (either case) make
// a byte; any other character ends a pending single digit as a byte of its
// own; a single digit left at the end is dropped. "4a6B" -> 4A 6B,
// "4a 6" -> 4A 06, "4a6" -> 4A.
QByteArray HexParaTexto(QByteArrayView texto);
// True when the text is an even number of hexadecimal digits and nothing
// else: what a template download accepts.
bool HexValido(QByteArrayView texto);
