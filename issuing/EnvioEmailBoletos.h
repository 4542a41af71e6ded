#pragma once
// The e-mail of boletos: TEnvioEmailBoletos mails the ticked receivables of
// the boleto screen's listing, one message per boleto, or one per invoice or
// per client with all their boletos in one PDF, to the client's boleto
// addresses and optionally to the representative's; it logs every step and
// stamps DT_ENVIO_BOLETO_DP (bound values) on a receivable only after the
// server accepted its message for the client's own address. A recipient the
// server refuses is left out and named; the others still get the message.
//
// Inputs, all given explicitly so that the screen only hosts the e-mail panel:
// - the listing: a dataset with the columns SELEC, NUM_DP, ORD_DP, FILIAL_DP,
//   ID_DP, CLIENTE_DP, NOME_CL, CGC_CL, EMAIL_CL, REPRES_DP, NOME_REPRES,
//   EMAIL_REPRES, VENCTO_DP, VALORCALC, STATUS_DP, DT_ENVIO_BOLETO_DP;
// - the boleto component, with its printing component (NomeArquivo and
//   PdfSenha are set here before each PDF) and its mail component (MAIL,
//   configured by the panel) linked;
// - AdicionarTitulo, which puts the title of the listing's current row into
//   the component's list (the boleto set-up), so that GerarPDF renders it;
// - the account (TContaCobranca) and the panel's options.
//
// Failures: a failure of the mail server (reported first through the mail
// component's OnMailException, which the panel logs in the clerk's words)
// stamps nothing and is named in the summary. When it comes from the server
// or the settings as a whole (no connection, time-out, TLS, certificate,
// STARTTLS not offered, login refused or missing, service closed, the
// component's settings refused), every later message would meet it too, and
// repeated logins can lock the site's mail account: the run stops sending
// and names every later receivable as not sent. A refusal of one message or
// of every recipient skips that message only. Failures of the PDF, of the PDF store
// and of the database end the run and reach the caller. Messages already
// sent stay sent and stamped. Missing and malformed addresses, a client's
// name that cannot go into the subject or the attachment's name (a line
// break, a control character) and refused re-sends are logged and the run
// goes on. Every run closes with a summary, counted per boleto: each message
// sent (to a client or a representative) with every boleto it carried and
// every address it went to, recipient and copies; each address left out of a
// message, with why; each receivable not mailed on a line of its own with
// the reason, each payer named; a server failure that stopped the run is
// told once, ahead of them. Control characters of any text show
// as "↵" in the log and the summary, so that no entry spans two lines.
//
// UI thread only.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "accounts/ContaCobranca.h"
#include "boleto/BolMoney.h"
#include "net/SmtpSender.h"

class TdmPrinc;
class TVTClientDataSet;
namespace bol {
class TBolBoleto;
}

// Kind of a line of the sending log: "Msg" black, "Erro" red.
enum class TTipoLogEmail { Msg, Erro };

// What the e-mail panel hands to the sending.
struct TOpcoesEnvioEmail {
  bool EnviarAnexo = true;           // "Enviar PDF do boleto como Anexo"
  bool EnviarEmailRepres = false;    // "Enviar email para o representante"
  bool AgrupadosNotaFiscal = false;  // "Enviar boletos da mesma Nota Fiscal agrupados"
  bool AgrupadosCliente = false;     // "Enviar boletos da mesmo Cliente agrupado"
  bool SenhaPDF = false;             // the PDF protected by the first 6 characters of CGC_CL
  QString Assunto;                   // with placeholders
  QString Mensagem;                  // the editor's HTML, with placeholders
};

// One boleto of a group.
struct TBoletoEmail {
  QString Numero;  // NUM_DP
  QString Ordem;   // ORD_DP
  int Filial = 0;  // FILIAL_DP
  int ID = 0;      // ID_DP
  QString NomeCliente;
  QString CNPJCliente;
  QString NomeRepres;
  QString EmailRepres;  // the representative's recipients
  QDateTime Vencimento;
  bol::Money Valor;  // VALORCALC + the account's TARIFA_CC
};
using TBoletosEmail = std::vector<TBoletoEmail>;

enum class TModoAgrupamento { Nenhum = 0, NotaFiscal = 1, Cliente = 2 };

// A text as one line of the sending log or of its summary shows it: line
// breaks and other control characters (of a client's name, an address) as
// "↵", so that what the database holds never starts a line of its own; a
// tab stays as typed.
QString TextoNumaLinha(QString texto);

// Money as the message shows it, in Brazil's form: "1.234,50".
QString FormatarValorEmail(bol::Money valor);

// The recipients of a text: split at ";", blanks around each trimmed, empty
// items left out, each address once (letter case aside), so that a message
// never carries an address as both recipient and copy.
QStringList DividirDestinatarios(const QString& destinatarios);

// A failure of the mail server as the clerk reads it.
struct TFalhaEmail {
  QString Causa;            // Portuguese, naming the cause; no password and no library text
  bool Interrompe = false;  // the server or the settings fail every message alike: the run stops
};
TFalhaEmail DescreverFalhaEmail(const std::exception& falha);

class TEnvioEmailBoletos {
 public:
  // `dm` (ERP connection and PARAM), `listagem` and `boleto` must outlive the
  // object.
  TEnvioEmailBoletos(TdmPrinc& dm, TVTClientDataSet& listagem, bol::TBolBoleto& boleto);

  // ---- What the screen plugs in ----------------------------------------------
  // Required: adds the title of the listing's current row to the boleto
  // component's list.
  std::function<void()> AdicionarTitulo;
  // Optional: the component's set-up, run once with the first row current.
  std::function<void()> ConfigurarBoleto;
  // Optional: copies a receivable's PDF into the PDF store (id, file).
  std::function<void(int, const QString&)> SalvarPDFBanco;
  // Second copies allowed for the company (the maker's switch); empty: false,
  // as when the service cannot be reached.
  std::function<bool()> Imprimir2via;
  // The log of the panel.
  std::function<void(const QString&, TTipoLogEmail)> AdicionarMensagem;
  // The progress window: shown with its maximum and label, one step, closed
  // (also after a failure).
  std::function<void(int, const QString&)> IniciarProgresso;
  std::function<void()> PassoProgresso;
  std::function<void()> FimProgresso;
  // The workstation's clock (the stamps).
  std::function<QDateTime()> Agora;
  // Told the run's closing summary, its lines joined by line feeds.
  std::function<void(const QString&)> OnResumo;
  // The boleto folder of accounts that name none (default: "Boletos" in the
  // data folder, as for printing).
  QString PastaBoletos;

  // The run. "É necessário pesquisar as duplicatas antes de enviar o Email."
  // (EDatabaseError) when the listing is closed.
  void EnviarEmail(const TContaCobranca& conta, const TOpcoesEnvioEmail& opcoes);

  // ---- Pieces of the run (on the listing's current row and the run's state) --
  QString EmailDepartamento();
  QString EmailsRepresentante();
  QString MontarAssuntoEmail() const;
  QStringList MontarMensagemEmail() const;
  QString MontarNomeArquivoPDF();
  QString ChaveGrupoEmail() const;

 private:
  void Log(const QString& texto, TTipoLogEmail tipo);
  void Passo();
  bool Selecionada() const;
  void EnviarLinha(const QString& destinatarios);
  void EnviarRepresentanteLinha();
  void AcrescentarAoGrupo();
  void EnviarEmailGrupo(const QString& destinatarios);
  // Sends one message to the first recipient with the others as copies;
  // returns the address it went to.
  QString Enviar(const QString& destinatarios, const QString& assunto, const QStringList& corpo);
  // Enviar, with a failure of the mail server caught: false, its cause in
  // `motivo`, and the run stopped when the failure says every message would
  // fail. Other failures reach the caller.
  // `recusados`: the recipients the server refused, whatever the outcome.
  bool Entregar(const QStringList& enderecos, const QString& assunto, const QStringList& corpo,
                QString& motivo, std::vector<net::RefusedRecipient>& recusados);
  // Empty when the subject and the attachment's name can go into the
  // message's header; else why not (a client's name with a line break).
  QString CabecalhoInseguro(const QString& assunto, const QString& arquivoPdf, const QString& nome) const;
  static QString MotivoInterrupcao();
  void EnviarEmailSemAnexo(const QString& para, const QString& assunto, const QStringList& copias,
                           const QStringList& corpo);
  void GravarDataEnvio(int idDuplicata);
  // The recipients whose every address a message can carry; each malformed
  // one is logged (as "Erro") and left out.
  QStringList EnderecosValidos(const QString& destinatarios, const QString& boleto, const QString& nome,
                               QStringList& invalidos);
  // The message of `boletos` (`rotulo` names them in the log) to the client,
  // or to the representative: true when the server took it for the client's
  // own address (the first; the others are copies), or, for the
  // representative, for any of his. Each address the server refused is
  // named with its answer in the log, in `mensagens.log` and in the summary.
  // Every outcome is logged and goes into the summary. `inseguro`: why the
  // message cannot be written, or empty.
  bool EnviarMensagem(const QStringList& boletos, const QString& rotulo, const QString& destinatarios,
                      const QString& nome, const QString& assunto, const QString& inseguro, bool representante);
  // "NUM_DP-ORD_DP/FILIAL_DP" of the listing's current row; of each boleto of
  // the group.
  QString BoletoDaLinha() const;
  QStringList BoletosDoGrupo() const;
  // Lines of the run's closing summary: a line for each boleto not sent, a
  // line for each message sent naming every boleto it carried.
  void NaoEnviado(const QStringList& boletos, const QString& nome, const QString& motivo);
  // A message taken by the server, naming every address it went to (the
  // recipient and the copies); counted among the e-mails, a
  // representative's too, its boletos only once (the client's).
  void Enviado(const QStringList& boletos, const QString& nome, const QStringList& enderecos, bool representante);
  void NaoEnviadoAoRepresentante(const QStringList& boletos, const QString& nome, const QString& motivo);
  // The addresses of a message's recipients that it could not carry, and why.
  void DeixadosDeFora(const QStringList& boletos, const QString& nome, const QStringList& invalidos);
  // The addresses the server refused ("address (answer)") while the message
  // went to the others, or went nowhere.
  void RecusadosPeloServidor(const QStringList& boletos, const QString& nome, const QStringList& recusados);
  static QString MotivoSemEndereco(const QString& destinatarios);
  void Resumo();
  QString PastaBaseBoletos() const;
  void PrepararPdf(const QString& arquivo, const QString& documento);
  QString Campo(const char* nome) const;

  TdmPrinc& dm_;
  TVTClientDataSet& listagem_;
  bol::TBolBoleto& boleto_;

  // State of one run.
  TContaCobranca conta_;
  TOpcoesEnvioEmail opcoes_;
  TModoAgrupamento modo_ = TModoAgrupamento::Nenhum;
  TBoletosEmail grupo_;
  QString departamento_;
  bool FOrdemNomeArq = false;
  bool FClienteNomeArq = false;
  QString FCaminhoBoleto;
  QStringList naoEnviados_;  // the summary's lines: receivables not mailed, and why
  QStringList enviadosLog_;  // the summary's lines: what was sent, to whom
  int enviados_ = 0;         // messages the server took, the representatives' included
  int boletosEnviados_ = 0;  // boletos in those messages
  int boletosNaoEnviados_ = 0;
  int destinatariosDeixados_ = 0;  // addresses left out of messages (malformed)
  QString interrupcao_;           // the server's failure that stopped the sending, or empty
  bool falhaDoServidor_ = false;  // the last failure came through the mail component's OnMailException
};
