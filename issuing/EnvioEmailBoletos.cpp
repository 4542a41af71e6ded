/*
 * Mails the boletos of the selected listing rows, one message per row or one per group of rows
 * sharing an invoice or a client, with the PDF attached when that option is set, and optionally a
 * copy to the representative. EnviarEmail drives the run: it sorts the listing for grouping, walks
 * the selected rows, collects each group's titles through the AdicionarTitulo callback and sends a
 * group when the key changes. EnviarMensagem checks the addresses, sends through Entregar and
 * sorts the server's refusals into sent and unsent records. Counters, record lines and the first
 * interrupting server failure live in the object for the whole run and are reported by Resumo.
 * After an interruption no later message reaches the server.
 */
#include "issuing/EnvioEmailBoletos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "accounts/PerfisBanco.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolBoletoFC.h"
#include "boleto/BolErro.h"
#include "boleto/BolMail.h"
#include "data/DPrinc.h"
#include "data/MapeamentoCaminhos.h"
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "issuing/BoletosPesquisa.h"
#include "net/Mime.h"
#include "net/SmtpSender.h"

namespace {

// Only one contact of the configured department is read (FIRST 1), and its address replaces the
// client's own.
const QString kContatoEmailDepto = QStringLiteral(
    "SELECT FIRST 1 CONTATO_CO, EMAIL_CO FROM CLICONTATO CC WHERE CC.DEPTO_CO = :DEPTO AND CC.CLIENTE_CO = "
    ":CLIENTE");
// Selects every contact of the client flagged for boletos; these are added to the client's own
// address when no department is configured.
const QString kCliContatoBoleto =
    QStringLiteral("SELECT EMAIL_CO FROM CLICONTATO WHERE CLIENTE_CO = :CLIENTE AND ENVIA_BOLETO_CO = 'S'");
// Selects the representative's contacts flagged for boletos; these are added to his own address.
const QString kRepresContato =
    QStringLiteral("SELECT EMAIL_RC FROM REPRES_CONTATO WHERE REPRES_RC = :REPRES AND ENVIA_BOLETO_RC = 'S'");
// The date comes from the Agora clock.
const QString kAtualizaBoletoEmailDupl =
    QStringLiteral("UPDATE DUPLICATAS SET DT_ENVIO_BOLETO_DP = :DATA WHERE ID_DP = :DUPLICATA");

// A bound statement of the ERP database, through the data layer: text is
// encoded for the database's character set (Windows-1252 on NONE).
void Preparar(TVTSQLQuery& q, QSqlDatabase db, const QString& sql,
              const QList<QPair<QString, QVariant>>& valores) {
  q.SetSQLConnection(std::move(db));
  q.SetSQL(sql);
  // Each pair fills one named parameter; for example, {"ID", 5} fills :ID.
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
}

// The non-empty e-mail addresses of the first column of `sql`'s rows.
QStringList Emails(QSqlDatabase db, const QString& sql, const QList<QPair<QString, QVariant>>& valores) {
  TVTSQLQuery q;
  Preparar(q, std::move(db), sql, valores);
  QStringList emails;
  // The first column is read by position, so the query text decides which field it is. Blank and
  // space-only values are dropped, and duplicates are left to DividirDestinatarios.
  for (q.Open(); !q.Eof(); q.Next()) {
    const QString e = VariantAsString(q.Value(0)).trimmed();
    if (!e.isEmpty()) emails << e;
  }
  return emails;
}

// A name part of a PDF file: without the folder separators, so that a
// client's name cannot lead the file into another folder.
QString SemSeparadores(QString nome) {
  // For example, "A/B\C" becomes "ABC".
  nome.remove(QLatin1Char('/'));
  nome.remove(QLatin1Char('\\'));
  return nome;
}

QString Data(const QDateTime& d) {
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A text with a line break or another control character: it cannot be
// written into a message's header.
bool TemCaractereDeControle(const QString& texto) {
  // The tab counts here as well, unlike in TextoNumaLinha.
  return std::any_of(texto.begin(), texto.end(),
                     [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

bol::TBolLinhas ParaLinhas(const QStringList& lista) {
  bol::TBolLinhas linhas;
  linhas.reserve(lista.size());
  // Each line is converted to UTF-8 through toStdString.
  for (const QString& s : lista) linhas.push_back(s.toStdString());
  return linhas;
}

}  // namespace

QString TextoNumaLinha(QString texto) {
  // Every character that ends a line somewhere (CR, LF, vertical tab, form
  // feed, NEL, Unicode's line and paragraph separators) and every other
  // control character but the tab, which stays as typed.
  for (QChar& c : texto) {
    const char16_t u = c.unicode();
    // Each such character becomes a single ↵, so the length does not change: "Rua A\r\nCentro"
    // gives "Rua A↵↵Centro".
    if ((u < 0x20 && u != u'\t') || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029) c = QChar(0x21B5);  // ↵
  }
  return texto;
}

QString FormatarValorEmail(bol::Money valor) {
  return QString::fromStdString(valor.FormatBR());
}

QStringList DividirDestinatarios(const QString& destinatarios) {
  QStringList itens;
  for (const QString& item : destinatarios.split(QLatin1Char(';'))) {
    const QString t = item.trimmed();
    if (!t.isEmpty() && !itens.contains(t, Qt::CaseInsensitive)) itens << t;
  }
  return itens;
}

TFalhaEmail DescreverFalhaEmail(const std::exception& falha) {
  const auto* erro = dynamic_cast<const net::NetError*>(&falha);
  // The mail component's own refusals (a port that is not a number) are
  // about the settings, the same for every message; their text is ours.
  if (!erro) return {QString::fromUtf8(falha.what()), true};
  // A positive reply code is appended, e.g. 550 gives " (código 550 do servidor)"; zero or less
  // adds nothing.
  const long resposta = erro->ResponseCode();
  const QString codigo = resposta > 0 ? QStringLiteral(" (código %1 do servidor)").arg(resposta) : QString();
  using C = net::SmtpFailureCause;
  // The second member says whether the run stops: only Refused, which concerns a single message,
  // lets the run go on, while every other cause stops it.
  switch (net::SmtpCause(*erro)) {
    case C::StartTlsNotOffered:
      return {QStringLiteral("o servidor de email não oferece conexão segura (STARTTLS), que a opção TSL "
                             "exige; confira com o provedor a porta e a segurança (SSL na porta 465 ou TSL "
                             "na porta 587)"),
              true};
    case C::CertificateNotTrusted:
      return {QStringLiteral("o certificado do servidor de email não é confiável nesta estação (autoridade "
                             "certificadora desconhecida, certificado vencido ou de outro servidor); se a "
                             "empresa usa autoridade própria, ela deve ser instalada nos certificados do "
                             "sistema"),
              true};
    case C::TlsHandshake:
      return {QStringLiteral("não foi possível estabelecer a conexão segura (TLS) com o servidor de email; "
                             "confira a porta e as opções SSL e TSL"),
              true};
    case C::LoginRefused:
      return {QStringLiteral("o servidor de email recusou o usuário ou a senha") + codigo, true};
    case C::LoginRequired:
      return {QStringLiteral("o servidor de email exige usuário e senha, e nenhum usuário foi informado") +
                  codigo,
              true};
    case C::ServiceUnavailable:
      return {QStringLiteral("o servidor de email não está atendendo no momento") + codigo, true};
    case C::Refused:
      return {QStringLiteral("o servidor de email recusou a mensagem ou um dos destinatários") + codigo,
              false};
    case C::Connection:
      return {
          QStringLiteral("não foi possível conectar ao servidor de email (fora do ar, ou servidor ou porta "
                         "errados)"),
          true};
    case C::ConnectionLost:
      return {QStringLiteral("a conexão com o servidor de email caiu durante o envio (o servidor encerrou a "
                             "conexão ou saiu do ar)"),
              true};
    case C::Timeout:
      return {QStringLiteral("o servidor de email não respondeu a tempo"), true};
    case C::Invalid:
      // Written by the mail layer in Portuguese: the settings (server, user,
      // sender) as every message would meet them.
      return {QString::fromUtf8(falha.what()), true};
    case C::Other:
      break;
  }
  // Other, and any cause the switch does not name, stops the run with the generic text.
  return {QStringLiteral("falha na comunicação com o servidor de email") + codigo, true};
}

TEnvioEmailBoletos::TEnvioEmailBoletos(TdmPrinc& dm, TVTClientDataSet& listagem, bol::TBolBoleto& boleto)
    : Agora([] { return QDateTime::currentDateTime(); }),
      PastaBoletos(DiretorioDados() + QStringLiteral("/Boletos")),
      dm_(dm),
      listagem_(listagem),
      boleto_(boleto) {}

QString TEnvioEmailBoletos::Campo(const char* nome) const {
  // Field values are trimmed, so "A  " compares equal to "A" in the checks below.
  return listagem_.FieldByName(QString::fromLatin1(nome)).AsString().trimmed();
}

bool TEnvioEmailBoletos::Selecionada() const {
  return listagem_.FieldByName(QStringLiteral("SELEC")).AsBoolean();
}

void TEnvioEmailBoletos::Log(const QString& texto, TTipoLogEmail tipo) {
  // One entry, one line: what the database gave (a name, an address) cannot
  // break it into a second entry.
  if (AdicionarMensagem) AdicionarMensagem(TextoNumaLinha(texto), tipo);
}

void TEnvioEmailBoletos::Passo() {
  if (PassoProgresso) PassoProgresso();
  // processEvents keeps the screen and its progress window repainting between the messages of a
  // long run.
  QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------
// The run

void TEnvioEmailBoletos::EnviarEmail(const TContaCobranca& conta, const TOpcoesEnvioEmail& opcoes) {
  // This is checked before anything else, because every message's titles are built through this
  // callback.
  if (!AdicionarTitulo) throw EDatabaseError(QStringLiteral("Envio de email sem a montagem dos boletos."));
  // The flag is read once for the whole run; without the callback the run is not a second copy.
  const bool segundaVia = Imprimir2via ? Imprimir2via() : false;
  // These are stored for the whole run: recipients, file names, subject, body and grouping all
  // read conta_ and opcoes_ rather than the arguments.
  conta_ = conta;
  opcoes_ = opcoes;
  FOrdemNomeArq = conta.ORDEM_NOME_ARQ_PDF_CC == QLatin1String("S");
  FClienteNomeArq = conta.CLIENTE_NOME_ARQ_PDF_CC == QLatin1String("S");
  // The value is empty when the parameter is unset, and an empty value selects the client's own
  // address plus its boleto contacts.
  departamento_ =
      dm_.parametro(QStringLiteral("TESSALY"), QStringLiteral("DEPTO_ENVIO_EMAIL_BOLETO"), QString());
  // Grouping by invoice wins when both options are set.
  modo_ = opcoes.AgrupadosNotaFiscal ? TModoAgrupamento::NotaFiscal
          : opcoes.AgrupadosCliente  ? TModoAgrupamento::Cliente
                                     : TModoAgrupamento::Nenhum;
  // An empty group tells the subject and body builders that the message covers a single row.
  grupo_.clear();

  if (!listagem_.Active())
    throw EDatabaseError(QStringLiteral("É necessário pesquisar as duplicatas antes de enviar o Email."));

  // The progress window closes whatever way the run ends.
  struct Fim {
    std::function<void()> f;
    ~Fim() {
      // This runs on a normal return and on an exception alike; an empty callback is skipped.
      if (f) f();
    }
  } fim{FimProgresso};

  // The failures of the mail server are told apart from those of the PDF by
  // the mail component's own report of them.
  struct Vigia {
    bol::TBolMail* mail;
    std::function<void(const std::exception&)> anterior;
    ~Vigia() {
      // The previous handler is restored on every exit, so the wrapper, which captures this, never
      // outlives the run.
      if (mail) mail->OnMailException = anterior;
    }
  } vigia{boleto_.MAIL(), boleto_.MAIL() ? boleto_.MAIL()->OnMailException : nullptr};
  if (vigia.mail)
    vigia.mail->OnMailException = [this, anterior = vigia.anterior](const std::exception& e) {
      falhaDoServidor_ = true;
      if (anterior) anterior(e);
    };

  // The user's row is saved here and restored by LoadBookmark after Resumo.
  listagem_.SaveBookmark();
  listagem_.First();
  // The set-up callback runs with the listing on its first row.
  if (ConfigurarBoleto) ConfigurarBoleto();

  int selecionados = 0;
  // Rows are counted before the index changes; the count sizes the progress bar, which Passo
  // advances once per message sent to the client.
  for (listagem_.First(); !listagem_.Eof(); listagem_.Next())
    if (Selecionada()) ++selecionados;
  if (IniciarProgresso)
    IniciarProgresso(selecionados, QStringLiteral("Enviando Email de boletos selecionados"));

  // The rows of a group must follow each other: an invoice is its number
  // within a branch, so the branch comes before the order (the same number
  // in two branches would otherwise split both invoices into several messages).
  if (modo_ == TModoAgrupamento::NotaFiscal)
    listagem_.SetIndexFieldNames(QStringLiteral("NUM_DP;FILIAL_DP;ORD_DP"));
  else if (modo_ == TModoAgrupamento::Cliente)
    listagem_.SetIndexFieldNames(QStringLiteral("CLIENTE_DP;FILIAL_DP;NUM_DP;ORD_DP"));

  // Every counter and list starts empty, so a second run on the same object reports only its own
  // messages.
  naoEnviados_.clear();
  enviadosLog_.clear();
  enviados_ = 0;
  boletosEnviados_ = 0;
  boletosNaoEnviados_ = 0;
  destinatariosDeixados_ = 0;
  interrupcao_.clear();
  // "**" only starts the comparison: the first selected row cannot trigger a send, because the
  // list is still empty.
  QString ultimaChave = QStringLiteral("**");
  QString destinatarios;
  boleto_.ListadeBoletos().Clear();

  for (listagem_.First(); !listagem_.Eof(); listagem_.Next()) {
    if (!Selecionada()) continue;

    // Whether it was mailed is the database's answer, read just before the
    // message goes: the listing keeps what its search read.
    const QDateTime enviado =
        PerfilBanco(conta_.BANCO_CO.trimmed()).EmissaoBancoSoSegundaVia && !segundaVia
            ? CarimboNoBanco(dm_.sqlCon().Database(), TCarimbo::EnvioEmail,
                             listagem_.FieldByName(QStringLiteral("ID_DP")).AsInteger())
            : QDateTime();
    if (enviado.isValid()) {
      Log(QStringLiteral("Não foi possível enviar novamente o email referente a duplicata ") +
              Campo("NUM_DP") + QLatin1Char('-') + Campo("ORD_DP") +
              QStringLiteral(". Este email já foi enviado no dia ") +
              enviado.toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
              QStringLiteral(". Qualquer dúvida entre em contato com o suporte."),
          TTipoLogEmail::Erro);
      NaoEnviado({BoletoDaLinha()}, Campo("NOME_CL"),
                 QStringLiteral("email já enviado no dia ") +
                     enviado.toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
                     QStringLiteral(" (2ª via desativada)."));
      // The row is skipped completely: it neither joins a group nor changes the group key.
      continue;
    }

    if (modo_ != TModoAgrupamento::Nenhum) {
      const QString chave = ChaveGrupoEmail();
      // A changed key sends the group collected so far. At this point destinatarios still holds
      // the previous row's addresses, so each group goes to the addresses of its own last row.
      if (chave != ultimaChave && boleto_.ListadeBoletos().Count() > 0) {
        EnviarEmailGrupo(destinatarios);
        boleto_.ListadeBoletos().Clear();
        grupo_.clear();
      }
      ultimaChave = chave;
      // Addresses are read again for every row.
      destinatarios = EmailDepartamento();
      AcrescentarAoGrupo();
    } else {
      destinatarios = EmailDepartamento();
      EnviarLinha(destinatarios);
    }
  }

  // The last group has no key change after it, so it is sent here.
  if (modo_ != TModoAgrupamento::Nenhum && boleto_.ListadeBoletos().Count() > 0)
    EnviarEmailGrupo(destinatarios);
  grupo_.clear();
  Resumo();
  listagem_.LoadBookmark();
}

QStringList TEnvioEmailBoletos::EnderecosValidos(const QString& destinatarios, const QString& boleto,
                                                 const QString& nome, QStringList& invalidos) {
  QStringList validos;
  for (const QString& item : DividirDestinatarios(destinatarios)) {
    const std::vector<std::string> pecas = bol::SplitRecipients(item.toStdString());
    const bool valido = !pecas.empty() && std::all_of(pecas.begin(), pecas.end(), [](const std::string& p) {
      return net::IsValidMailAddress(p);
    });
    if (valido) {
      validos << item;
      continue;
    }
    invalidos << item;
    Log(boleto + QStringLiteral(". Endereço de email inválido para ") + nome + QStringLiteral(": \"") + item +
              QStringLiteral("\"."),
          TTipoLogEmail::Erro);
  }
  return validos;
}

namespace {
// A boleto as the summary names it: "NUM-ORD/FILIAL".
QString NomeDoBoleto(const QString& numero, const QString& ordem, const QString& filial) {
  // For example, number 1234, order 2 and branch 1 give "1234-2/1".
  return numero + QLatin1Char('-') + ordem + QLatin1Char('/') + filial;
}
}  // namespace

QString TEnvioEmailBoletos::BoletoDaLinha() const {
  return NomeDoBoleto(Campo("NUM_DP"), Campo("ORD_DP"), Campo("FILIAL_DP"));
}

QStringList TEnvioEmailBoletos::BoletosDoGrupo() const {
  QStringList boletos;
  // The branch is stored as an integer and formatted back to text here.
  for (const TBoletoEmail& b : grupo_) boletos << NomeDoBoleto(b.Numero, b.Ordem, QString::number(b.Filial));
  return boletos;
}

void TEnvioEmailBoletos::NaoEnviado(const QStringList& boletos, const QString& nome, const QString& motivo) {
  // Each boleto gets its own unsent line and counts once toward the summary's unsent total.
  for (const QString& boleto : boletos)
    naoEnviados_ << TextoNumaLinha(QStringLiteral("Não enviado: Boleto: ") + boleto + QStringLiteral(", ") +
                                   nome + QStringLiteral(": ") + motivo);
  boletosNaoEnviados_ += static_cast<int>(boletos.size());
}

namespace {
// The boletos of one message as the summary names them.
QString BoletosDaMensagem(const QStringList& boletos) {
  // Two boletos give "Boletos: 1-1/1, 1-2/1 (2 boletos)", one gives "Boleto: 1-1/1", and an empty
  // list gives just "Boleto: ".
  return boletos.size() > 1 ? QStringLiteral("Boletos: ") + boletos.join(QStringLiteral(", ")) +
                                  QStringLiteral(" (%1 boletos)").arg(boletos.size())
                            : QStringLiteral("Boleto: ") + boletos.value(0);
}

// Every address a message went to: the recipient, then the copies.
QString Destinos(const QStringList& enderecos) {
  // For example, ["a", "b", "c"] gives "a; cópia: b, c".
  QString texto = enderecos.value(0);
  if (enderecos.size() > 1) texto += QStringLiteral("; cópia: ") + enderecos.mid(1).join(QStringLiteral(", "));
  return texto;
}
}  // namespace

void TEnvioEmailBoletos::Enviado(const QStringList& boletos, const QString& nome, const QStringList& enderecos,
                                 bool representante) {
  enviadosLog_ << TextoNumaLinha(
      (representante ? QStringLiteral("Enviado ao representante: ") : QStringLiteral("Enviado: ")) +
      BoletosDaMensagem(boletos) + QStringLiteral(", ") + nome + QStringLiteral(" (") + Destinos(enderecos) +
      QStringLiteral(")."));
  ++enviados_;
  // A representative's message counts as an e-mail, but its boletos are counted only by the
  // client's message.
  if (representante) return;
  boletosEnviados_ += static_cast<int>(boletos.size());
}

void TEnvioEmailBoletos::NaoEnviadoAoRepresentante(const QStringList& boletos, const QString& nome,
                                                   const QString& motivo) {
  // This does not add to the unsent-boleto count, which belongs to the client's message.
  naoEnviados_ << TextoNumaLinha(QStringLiteral("Não enviado ao representante: ") + BoletosDaMensagem(boletos) +
                                 QStringLiteral(", ") + nome + QStringLiteral(": ") + motivo);
}

void TEnvioEmailBoletos::RecusadosPeloServidor(const QStringList& boletos, const QString& nome,
                                               const QStringList& recusados) {
  if (recusados.isEmpty()) return;
  // This counts addresses, not boletos.
  destinatariosDeixados_ += static_cast<int>(recusados.size());
  naoEnviados_ << TextoNumaLinha(QStringLiteral("Destinatário recusado pelo servidor: ") +
                                 BoletosDaMensagem(boletos) + QStringLiteral(", ") + nome +
                                 QStringLiteral(": ") + recusados.join(QStringLiteral(", ")) +
                                 QLatin1Char('.'));
}

void TEnvioEmailBoletos::DeixadosDeFora(const QStringList& boletos, const QString& nome,
                                        const QStringList& invalidos) {
  if (invalidos.isEmpty()) return;
  // This counts the left-out entries, not boletos.
  destinatariosDeixados_ += static_cast<int>(invalidos.size());
  naoEnviados_ << TextoNumaLinha(QStringLiteral("Destinatário deixado de fora: ") + BoletosDaMensagem(boletos) +
                                 QStringLiteral(", ") + nome + QStringLiteral(": ") +
                                 MotivoSemEndereco(invalidos.join(QLatin1Char(';'))));
}

// The cause itself is said once, at the head of the boletos it left unsent
// (Resumo).
QString TEnvioEmailBoletos::MotivoInterrupcao() {
  return QStringLiteral("envio interrompido pela falha do servidor de email.");
}

QString TEnvioEmailBoletos::CabecalhoInseguro(const QString& assunto, const QString& arquivoPdf,
                                              const QString& nome) const {
  // The attachment name is checked only when the PDF goes attached; its file name may contain the
  // client's name.
  const bool noAssunto = TemCaractereDeControle(assunto);
  const bool noAnexo = opcoes_.EnviarAnexo && TemCaractereDeControle(QFileInfo(arquivoPdf).fileName());
  if (!noAssunto && !noAnexo) return {};
  const QString onde = noAssunto && noAnexo ? QStringLiteral("no assunto e no nome do anexo")
                       : noAssunto          ? QStringLiteral("no assunto")
                                            : QStringLiteral("no nome do anexo");
  // The wording points at the client's name when the name is the source, and at the text in
  // general otherwise. An empty result means both headers can be written.
  return (TemCaractereDeControle(nome)
              ? QStringLiteral("o nome do cliente tem quebra de linha ou caractere de "
                               "controle e não pode ir ")
              : QStringLiteral("há quebra de linha ou caractere de controle ")) +
         onde + QStringLiteral("; corrija o cadastro.");
}

bool TEnvioEmailBoletos::Entregar(const QStringList& enderecos, const QString& assunto,
                                  const QStringList& corpo, QString& motivo,
                                  std::vector<net::RefusedRecipient>& recusados) {
  // The flag is reset before each send, so a flag left by an earlier message cannot classify this
  // failure.
  falhaDoServidor_ = false;
  recusados.clear();
  try {
    Enviar(enderecos.join(QLatin1Char(';')), assunto, corpo);
    // Refused recipients are read on success as well, because the server may take the message for
    // some recipients and refuse others.
    if (boleto_.MAIL()) recusados = boleto_.MAIL()->Recusados();
    return true;
  } catch (const std::exception& e) {
    if (boleto_.MAIL()) recusados = boleto_.MAIL()->Recusados();
    // A failure reported neither by the mail handler nor as a network error, such as one from the
    // PDF, is rethrown and ends the run.
    if (!falhaDoServidor_ && !dynamic_cast<const net::NetError*>(&e)) throw;
    const TFalhaEmail falha = DescreverFalhaEmail(e);
    // An interrupting failure gets the shared interruption reason; Refused keeps its own cause
    // followed by a period.
    motivo = falha.Interrompe ? MotivoInterrupcao() : falha.Causa + QLatin1Char('.');
    // Only the first interrupting cause is kept and logged; after it, EnviarMensagem no longer
    // contacts the server.
    if (falha.Interrompe && interrupcao_.isEmpty()) {
      interrupcao_ = falha.Causa;
      Log(QStringLiteral("Envio interrompido: ") + falha.Causa +
              QStringLiteral(". Os boletos seguintes não serão enviados."),
          TTipoLogEmail::Erro);
    }
    return false;
  }
}

QString TEnvioEmailBoletos::MotivoSemEndereco(const QString& destinatarios) {
  const QStringList itens = DividirDestinatarios(destinatarios);
  // An empty or separators-only list means there is no address; otherwise the entries are named,
  // e.g. "endereço de email inválido (a@; b)."
  if (itens.isEmpty()) return QStringLiteral("email não cadastrado.");
  return QStringLiteral("endereço de email inválido (") + itens.join(QStringLiteral("; ")) +
         QStringLiteral(").");
}

void TEnvioEmailBoletos::Resumo() {
  // For example: "Resumo: 3 boleto(s) enviado(s) em 2 email(s); 1 boleto(s) não enviado(s)."; any
  // unsent boleto or left-out address makes the entry an error.
  QString cabecalho =
      QStringLiteral("Resumo: %1 boleto(s) enviado(s) em %2 email(s)").arg(boletosEnviados_).arg(enviados_);
  if (boletosNaoEnviados_ > 0) cabecalho += QStringLiteral("; %1 boleto(s) não enviado(s)").arg(boletosNaoEnviados_);
  if (destinatariosDeixados_ > 0)
    cabecalho += QStringLiteral("; %1 destinatário(s) deixado(s) de fora").arg(destinatariosDeixados_);
  cabecalho += QLatin1Char('.');
  const TTipoLogEmail tipo =
      boletosNaoEnviados_ == 0 && destinatariosDeixados_ == 0 ? TTipoLogEmail::Msg : TTipoLogEmail::Erro;
  Log(cabecalho, tipo);
  QStringList naoEnviados = naoEnviados_;
  // The interruption line is prepended to this copy only, so naoEnviados_ keeps just the
  // per-message records.
  if (!interrupcao_.isEmpty())
    naoEnviados.prepend(TextoNumaLinha(QStringLiteral("Envio interrompido pela falha do servidor de email: ") +
                                       interrupcao_ + QLatin1Char('.')));
  for (const QString& linha : enviadosLog_) Log(linha, TTipoLogEmail::Msg);
  for (const QString& linha : naoEnviados) Log(linha, TTipoLogEmail::Erro);
  // The screen receives the whole summary as one newline-joined text, with every record line
  // already flattened by TextoNumaLinha.
  if (OnResumo) OnResumo((QStringList{cabecalho} + enviadosLog_ + naoEnviados).join(QLatin1Char('\n')));
}

QString TEnvioEmailBoletos::PastaBaseBoletos() const {
  const QString pasta = CaminhoLocal(conta_.CAMINHO_SALVAR_PDF_BOLETO_CC.trimmed());
  // The account's folder, mapped by CaminhoLocal, takes priority; a blank one falls back to
  // PastaBoletos.
  return pasta.isEmpty() ? PastaBoletos : pasta;
}

void TEnvioEmailBoletos::AcrescentarAoGrupo() {
  TBoletoEmail b;
  b.Numero = Campo("NUM_DP");
  b.Ordem = Campo("ORD_DP");
  b.Filial = listagem_.FieldByName(QStringLiteral("FILIAL_DP")).AsInteger();
  b.ID = listagem_.FieldByName(QStringLiteral("ID_DP")).AsInteger();
  b.NomeCliente = Campo("NOME_CL");
  b.CNPJCliente = Campo("CGC_CL");
  b.NomeRepres = Campo("NOME_REPRES");
  // Only the group's first row names the representative who gets the message.
  const bool primeira = grupo_.empty();
  if (primeira && opcoes_.EnviarEmailRepres) b.EmailRepres = EmailsRepresentante();
  b.Vencimento = listagem_.FieldByName(QStringLiteral("VENCTO_DP")).AsDateTime();
  // This is the same value as the title's document value: the computed value plus the account's
  // fee.
  b.Valor =
      listagem_.FieldByName(QStringLiteral("VALORCALC")).AsMoney() + conta_.TARIFA_CC.value_or(bol::Money());
  grupo_.push_back(std::move(b));
  // The callback adds this row's title to the boleto list, which EnviarEmail clears after each
  // group.
  AdicionarTitulo();

  // Grouped PDFs go straight into the base folder, without a month folder;
  // the folder is the same for every row of the run, so it is made ready
  // with each group's first row.
  if (!primeira) return;
  FCaminhoBoleto = PastaBaseBoletos();
  if (!QDir().mkpath(FCaminhoBoleto))
    throw EDatabaseError(QStringLiteral("Não foi possível criar a pasta ") + FCaminhoBoleto +
                         QLatin1Char('.'));
}

void TEnvioEmailBoletos::PrepararPdf(const QString& arquivo, const QString& documento) {
  bol::TBolBoletoFCClass* fc = boleto_.BolBoletoFC();
  if (!fc) throw bol::EBolError("Nenhum componente \"BolBoletoFC\" associado");
  fc->SetNomeArquivo(arquivo.toStdString());
  // With SenhaPDF the password is the first six characters of the document as stored, so
  // "12345678000190" gives "123456"; without it the password is empty.
  fc->PdfSenha = opcoes_.SenhaPDF ? documento.left(6).toStdString() : std::string();
}

bool TEnvioEmailBoletos::EnviarMensagem(const QStringList& boletos, const QString& rotulo,
                                        const QString& destinatarios, const QString& nome, const QString& assunto,
                                        const QString& inseguro, bool representante) {
  const QString para = representante ? QStringLiteral("para o representante ") : QStringLiteral("para ");
  // The lambda sends the record to the client or the representative list and always returns false
  // to the caller.
  const auto naoEnviado = [&](const QString& motivo) {
    if (representante)
      NaoEnviadoAoRepresentante(boletos, nome, motivo);
    else
      NaoEnviado(boletos, nome, motivo);
    return false;
  };
  QStringList invalidos;
  const QStringList enderecos = EnderecosValidos(destinatarios, rotulo, nome, invalidos);
  if (enderecos.isEmpty()) {
    // Invalid entries were already logged one by one; this line covers only a recipient list with
    // no entries at all.
    if (DividirDestinatarios(destinatarios).isEmpty())
      Log(rotulo + QStringLiteral(". Não foi possível enviar email ") + para + nome +
              QStringLiteral(". Email não cadastrado."),
          TTipoLogEmail::Erro);
    return naoEnviado(MotivoSemEndereco(destinatarios));
  }
  // Left-out entries are recorded even though the message still goes to the valid ones.
  DeixadosDeFora(boletos, nome, invalidos);
  // In an interrupted run, rows without addresses keep their own reason, and every other message
  // gets the interruption reason without contacting the server.
  if (!interrupcao_.isEmpty()) return naoEnviado(MotivoInterrupcao());
  if (!inseguro.isEmpty()) {
    Log(rotulo + QStringLiteral(". Não foi possível enviar email ") + para + nome + QStringLiteral(": ") +
            inseguro,
        TTipoLogEmail::Erro);
    return naoEnviado(inseguro);
  }
  // The log names the first valid entry, which becomes the To address in Enviar.
  const QString endereco = enderecos.first();
  Log(rotulo + QStringLiteral(". Enviando email ") + para + nome + QStringLiteral(" (") + endereco +
          QStringLiteral(")."),
      TTipoLogEmail::Msg);
  QString motivo;
  std::vector<net::RefusedRecipient> recusados;
  // The body is built now, from the group or from the listing row the loop stands on.
  const bool entregue = Entregar(enderecos, assunto, MontarMensagemEmail(), motivo, recusados);
  // No address was refused, so the result is either a clean send or a failure already described in
  // motivo.
  if (recusados.empty()) {
    if (!entregue) return naoEnviado(motivo);
    Enviado(boletos, nome, enderecos, representante);
    Log(QStringLiteral("Email enviado com sucesso para ") + endereco, TTipoLogEmail::Msg);
    return true;
  }

  // The server refused some recipients and took the message for the others
  // (or for none). Each refused address is named with the server's answer;
  // the boleto counts as sent only when its payer's own address took it.
  const auto mesmo = [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  };
  QStringList pecasDoPagador;
  // The payer is the first valid entry, split into its addresses.
  for (const std::string& p : bol::SplitRecipients(endereco.toStdString()))
    pecasDoPagador << QString::fromStdString(p);
  QStringList recusadasDoPagador;
  QStringList outrasRecusadas;
  QStringList enderecosRecusados;
  for (const net::RefusedRecipient& r : recusados) {
    const QString recusado = QString::fromStdString(r.address);
    const QString resposta = QString::fromStdString(r.reply);
    const QString texto = recusado + QStringLiteral(" (") + resposta + QLatin1Char(')');
    enderecosRecusados << recusado;
    Log(rotulo + QStringLiteral(". O servidor de email recusou o endereço ") + texto +
            QStringLiteral(" de ") + nome + QLatin1Char('.'),
        TTipoLogEmail::Erro);
    qWarning("Destinatário de email de boleto recusado pelo servidor: %s",
             qUtf8Printable(TextoNumaLinha(texto)));
    if (std::any_of(pecasDoPagador.begin(), pecasDoPagador.end(),
                    [&](const QString& p) { return mesmo(p, recusado); }))
      recusadasDoPagador << texto;
    else
      outrasRecusadas << texto;
  }
  // The addresses that took the message: every piece of an entry not refused.
  QStringList aceitos;
  for (const QString& item : enderecos) {
    QStringList pecas;
    for (const std::string& p : bol::SplitRecipients(item.toStdString())) {
      const QString peca = QString::fromStdString(p);
      if (std::none_of(enderecosRecusados.begin(), enderecosRecusados.end(),
                       [&](const QString& r) { return mesmo(r, peca); }))
        pecas << peca;
    }
    if (!pecas.isEmpty()) aceitos << pecas.join(QLatin1Char(','));
  }
  // The payer counts as refused only when the refusals cover every piece of its entry;
  // representative messages never take this path.
  const bool pagadorRecusado =
      !representante && !pecasDoPagador.isEmpty() && recusadasDoPagador.size() >= pecasDoPagador.size();
  // When the payer can still be reached through one piece, its refused pieces are listed with the
  // others.
  if (!pagadorRecusado) outrasRecusadas = recusadasDoPagador + outrasRecusadas;
  RecusadosPeloServidor(boletos, nome, outrasRecusadas);
  if (pagadorRecusado) {
    QString texto = QStringLiteral("o servidor de email recusou o endereço do pagador ") +
                    recusadasDoPagador.join(QStringLiteral(", "));
    // The message reached someone other than the payer, so it is counted as an e-mail and the text
    // names who got it.
    if (entregue && !aceitos.isEmpty()) {
      // A message went out (to the copies): counted among the e-mails, its
      // boletos not among those sent.
      ++enviados_;
      texto += QStringLiteral("; a mensagem foi entregue apenas a ") + aceitos.join(QStringLiteral(", "));
    }
    return naoEnviado(texto + QLatin1Char('.'));
  }
  if (!entregue) {
    // With nothing accepted, every address was refused; otherwise motivo holds the server's cause.
    if (aceitos.isEmpty())
      return naoEnviado(QStringLiteral("o servidor de email recusou todos os endereços."));
    return naoEnviado(motivo);
  }
  Enviado(boletos, nome, aceitos, representante);
  Log(QStringLiteral("Email enviado com sucesso para ") + aceitos.join(QStringLiteral(", ")),
      TTipoLogEmail::Msg);
  return true;
}

// One boleto, no grouping.
void TEnvioEmailBoletos::EnviarLinha(const QString& destinatarios) {
  // The list holds only this row's title, so the PDF covers one boleto.
  boleto_.ListadeBoletos().Clear();
  AdicionarTitulo();
  const QString arquivo = MontarNomeArquivoPDF();
  PrepararPdf(arquivo, Campo("CGC_CL"));

  const QString boleto = QStringLiteral("Boleto: ") + Campo("NUM_DP") + QLatin1Char('-') + Campo("ORD_DP") +
                         QLatin1Char('/') + Campo("FILIAL_DP");
  const QString assunto = MontarAssuntoEmail();
  const QString inseguro = CabecalhoInseguro(assunto, arquivo, Campo("NOME_CL"));
  if (EnviarMensagem({BoletoDaLinha()}, boleto, destinatarios, Campo("NOME_CL"), assunto, inseguro, false)) {
    // Stamped as soon as the server took the message, so that a failure of
    // the PDF store below cannot leave a sent boleto looking unsent.
    const int id = listagem_.FieldByName(QStringLiteral("ID_DP")).AsInteger();
    GravarDataEnvio(id);

    // Only rows with status "A" get a stored PDF copy. BolBoletoFC exists here, because
    // PrepararPdf would otherwise have thrown.
    if (Campo("STATUS_DP") == QLatin1String("A")) {
      // The stored copy is the boleto without the e-mail's password.
      boleto_.BolBoletoFC()->PdfSenha.clear();
      const QString pdf = QString::fromStdString(boleto_.GerarPDF());
      if (SalvarPDFBanco) SalvarPDFBanco(id, pdf);
    }
    // Progress advances only after a message was sent to the client.
    Passo();
  }

  // The representative gets the client's message: nothing goes to him when
  // it could not be written or the server stopped the run.
  if (!opcoes_.EnviarEmailRepres || !inseguro.isEmpty() || !interrupcao_.isEmpty()) return;
  EnviarMensagem({BoletoDaLinha()}, boleto, EmailsRepresentante(), Campo("NOME_REPRES"), assunto, {}, true);
}

void TEnvioEmailBoletos::EnviarEmailGrupo(const QString& destinatarios) {
  // The group's first row gives the client, the file name and the subject for the whole message.
  const TBoletoEmail& e = grupo_.front();
  const QString arquivo = MontarNomeArquivoPDF();
  PrepararPdf(arquivo, e.CNPJCliente);
  const QString filial = QString::number(e.Filial);
  const QString assunto = MontarAssuntoEmail();
  const QString inseguro = CabecalhoInseguro(assunto, arquivo, e.NomeCliente);
  const QString boleto = QStringLiteral("Boleto: ") + e.Numero + QLatin1Char('/') + filial;
  if (EnviarMensagem(BoletosDoGrupo(), boleto, destinatarios, e.NomeCliente, assunto, inseguro, false)) {
    // Every receivable of the group is stamped, because one message carried all of them.
    for (const TBoletoEmail& b : grupo_) GravarDataEnvio(b.ID);
    Passo();
  }

  if (!opcoes_.EnviarEmailRepres || !inseguro.isEmpty() || !interrupcao_.isEmpty()) return;
  // The group's own representative is named (not the row the loop stands on,
  // which already belongs to the next group).
  EnviarMensagem(BoletosDoGrupo(), QStringLiteral("Boleto: ") + e.Numero + QLatin1Char('-') + filial,
                 e.EmailRepres, e.NomeRepres, assunto, {}, true);
}

QString TEnvioEmailBoletos::Enviar(const QString& destinatarios, const QString& assunto,
                                   const QStringList& corpo) {
  QStringList itens = DividirDestinatarios(destinatarios);
  // The list must hold at least one entry, which EnviarMensagem ensures by sending only when valid
  // addresses exist. The first entry is the recipient and the rest go as copies.
  const QString para = itens.takeFirst();
  if (opcoes_.EnviarAnexo) {
    const bol::TBolLinhas copias = ParaLinhas(itens);
    boleto_.EnviarEmail(para.toStdString(), assunto.toStdString(), ParaLinhas(corpo), true, &copias);
  } else {
    EnviarEmailSemAnexo(para, assunto, itens, corpo);
  }
  return para;
}

void TEnvioEmailBoletos::EnviarEmailSemAnexo(const QString& para, const QString& assunto,
                                             const QStringList& copias, const QStringList& corpo) {
  bol::TBolMail* mail = boleto_.MAIL();
  if (!mail) throw bol::EBolError("Componente de e-mail não associado");
  mail->Clear();
  // The first entry may list several addresses, and each becomes a To address; copies are added as
  // whole entries.
  for (const std::string& endereco : bol::SplitRecipients(para.toStdString())) mail->AddAddress(endereco);
  mail->SetSubject(assunto.toStdString());
  mail->Body = ParaLinhas(corpo);
  // The plain-text alternative is made from the HTML body by TextoDoHtml and split back into
  // lines.
  mail->AltBody =
      ParaLinhas(QString::fromStdString(bol::TextoDoHtml(corpo.join(QLatin1Char('\n')).toStdString()))
                     .split(QLatin1Char('\n')));
  for (const QString& copia : copias) mail->AddCC(copia.toStdString());
  mail->Send();
}

void TEnvioEmailBoletos::GravarDataEnvio(int idDuplicata) {
  TVTSQLQuery q;
  Preparar(q, dm_.sqlCon().Database(), kAtualizaBoletoEmailDupl,
           {{QStringLiteral("DATA"), Agora()}, {QStringLiteral("DUPLICATA"), idDuplicata}});
  // The e-mail is gone already: a receivable another station deleted
  // meanwhile has no date to keep, which the log records.
  if (q.ExecSQL() != 1)
    qWarning("Data de envio do boleto não gravada: a duplicata %d não existe mais.", idDuplicata);
}

// ---------------------------------------------------------------------------
// Recipients

QString TEnvioEmailBoletos::EmailDepartamento() {
  const QString emailCliente = Campo("EMAIL_CL");
  const QVariant cliente = listagem_.FieldByName(QStringLiteral("CLIENTE_DP")).Value();
  QSqlDatabase db = dm_.sqlCon().Database();
  // With a department configured, only its first contact is used, and the client's own address
  // serves only when there is none. A contact with a blank address gives an empty result.
  if (!departamento_.isEmpty()) {
    TVTSQLQuery q;
    Preparar(q, db, kContatoEmailDepto,
             {{QStringLiteral("DEPTO"), departamento_}, {QStringLiteral("CLIENTE"), cliente}});
    q.Open();
    return q.Eof() ? emailCliente : q.FieldByName(QStringLiteral("EMAIL_CO")).AsString().trimmed();
  }
  QStringList emails;
  if (!emailCliente.isEmpty()) emails << emailCliente;
  // Without a department, the client's address comes first, then every boleto contact, joined with
  // ";"; DividirDestinatarios removes repeats later.
  emails << Emails(db, kCliContatoBoleto, {{QStringLiteral("CLIENTE"), cliente}});
  return emails.join(QLatin1Char(';'));
}

QString TEnvioEmailBoletos::EmailsRepresentante() {
  QStringList emails;
  const QString emailRepres = Campo("EMAIL_REPRES");
  if (!emailRepres.isEmpty()) emails << emailRepres;
  const TField& repres = listagem_.FieldByName(QStringLiteral("REPRES_DP"));
  // Contacts are looked up only for rows that have a representative.
  if (!repres.IsNull())
    emails << Emails(dm_.sqlCon().Database(), kRepresContato, {{QStringLiteral("REPRES"), repres.Value()}});
  return emails.join(QLatin1Char(';'));
}

// ---------------------------------------------------------------------------
// Subject, body, file name

QString TEnvioEmailBoletos::MontarAssuntoEmail() const {
  QString s = opcoes_.Assunto;
  const QString cedente = QString::fromStdString(boleto_.Cedente().Nome);
  // The subject is plain header text, so values go in unescaped; CabecalhoInseguro checks the
  // result afterwards.
  s.replace(QStringLiteral("[CEDENTE]"), cedente);
  if (grupo_.empty()) {
    s.replace(QStringLiteral("[NUMERO]"), Campo("NUM_DP"));
    s.replace(QStringLiteral("[ORDEM]"), Campo("ORD_DP"));
    s.replace(QStringLiteral("[FILIAL]"), Campo("FILIAL_DP"));
    s.replace(QStringLiteral("[VENCIMENTO]"),
              Data(listagem_.FieldByName(QStringLiteral("VENCTO_DP")).AsDateTime()));
    s.replace(QStringLiteral("[CLIENTE]"), Campo("NOME_CL"));
  } else {
    // In group mode only number, order, branch and client are filled, from the group's first row,
    // and [VENCIMENTO] stays as typed.
    const TBoletoEmail& e = grupo_.front();
    s.replace(QStringLiteral("[NUMERO]"), e.Numero);
    s.replace(QStringLiteral("[ORDEM]"), e.Ordem);
    s.replace(QStringLiteral("[FILIAL]"), QString::number(e.Filial));
    s.replace(QStringLiteral("[CLIENTE]"), e.NomeCliente);
  }
  return s;
}

QStringList TEnvioEmailBoletos::MontarMensagemEmail() const {
  // The body is HTML: the values go in escaped, so that a name such as
  // "Ação & Cia" or one holding "<" shows as written instead of becoming markup.
  auto h = [](const QString& valor) { return valor.toHtmlEscaped(); };
  QString m = opcoes_.Mensagem;
  const QString cedente = h(QString::fromStdString(boleto_.Cedente().Nome));
  if (grupo_.empty()) {
    // [LISTA] is replaced first, so the placeholders it brings in are filled by the replacements
    // that follow.
    m.replace(QStringLiteral("[LISTA]"),
              QStringLiteral("Nº [NUMERO]-[ORDEM]/[FILIAL], com vencimento em [VENCIMENTO]."));
    m.replace(QStringLiteral("[CLIENTE]"), h(Campo("NOME_CL")));
    m.replace(QStringLiteral("[NUMERO]"), h(Campo("NUM_DP")));
    m.replace(QStringLiteral("[ORDEM]"), h(Campo("ORD_DP")));
    // The branch and the dates are formatted numbers and go in unescaped.
    m.replace(QStringLiteral("[FILIAL]"), Campo("FILIAL_DP"));
    m.replace(QStringLiteral("[VENCIMENTO]"),
              Data(listagem_.FieldByName(QStringLiteral("VENCTO_DP")).AsDateTime()));
    m.replace(QStringLiteral("[CEDENTE]"), cedente);
    const bol::Money valor = listagem_.FieldByName(QStringLiteral("VALORCALC")).AsMoney() +
                             conta_.TARIFA_CC.value_or(bol::Money());
    m.replace(QStringLiteral("[VALOR]"), FormatarValorEmail(valor));
  } else {
    QString lista;
    // Each boleto gets one line ending in <BR> and a newline, so the split below keeps them as
    // separate body lines.
    for (const TBoletoEmail& b : grupo_)
      lista += QStringLiteral("Nº ") + h(b.Numero) + QLatin1Char('-') + h(b.Ordem) + QLatin1Char('/') +
               QString::number(b.Filial) + QStringLiteral(", no valor de R$ ") + FormatarValorEmail(b.Valor) +
               QStringLiteral(", com vencimento em ") + Data(b.Vencimento) + QStringLiteral(".<BR>\n");
    m.replace(QStringLiteral("[CLIENTE]"), h(grupo_.front().NomeCliente));
    m.replace(QStringLiteral("[LISTA]"), lista);
    m.replace(QStringLiteral("[CEDENTE]"), cedente);
  }
  return m.split(QLatin1Char('\n'));
}

QString TEnvioEmailBoletos::MontarNomeArquivoPDF() {
  if (modo_ == TModoAgrupamento::Nenhum) {
    const QDateTime vencimento = listagem_.FieldByName(QStringLiteral("VENCTO_DP")).AsDateTime();
    // A single boleto goes into a month folder named by the due date's year and month as six
    // digits, created when missing.
    FCaminhoBoleto = QDir(PastaBaseBoletos()).filePath(vencimento.toString(QStringLiteral("yyyyMM")));
    if (!QDir().mkpath(FCaminhoBoleto))
      throw EDatabaseError(QStringLiteral("Não foi possível criar a pasta ") + FCaminhoBoleto +
                           QLatin1Char('.'));
    QString nome = SemSeparadores(Campo("NUM_DP"));
    if (FOrdemNomeArq) nome += QLatin1Char('-') + SemSeparadores(Campo("ORD_DP"));
    if (FClienteNomeArq) nome += QLatin1Char(' ') + SemSeparadores(Campo("NOME_CL"));
    // For example, number "1234", order "2" and client "Cliente X", with both options on, give
    // "1234-2 Cliente X.pdf".
    return QDir(FCaminhoBoleto).filePath(nome + QStringLiteral(".pdf"));
  }
  const TBoletoEmail& e = grupo_.front();
  QString nome;
  // An invoice group is named by the first row's number, and a client group by the client's name
  // alone.
  if (modo_ == TModoAgrupamento::NotaFiscal) {
    nome = SemSeparadores(e.Numero);
    if (FClienteNomeArq) nome += QLatin1Char(' ') + SemSeparadores(e.NomeCliente);
  } else {
    nome = SemSeparadores(e.NomeCliente);
  }
  // FCaminhoBoleto was set by AcrescentarAoGrupo on the group's first row.
  return QDir(FCaminhoBoleto).filePath(nome + QStringLiteral(".pdf"));
}

QString TEnvioEmailBoletos::ChaveGrupoEmail() const {
  // For example, number 100 in branch 1 gives "100/1", a different key from "100/2".
  if (modo_ == TModoAgrupamento::NotaFiscal) return Campo("NUM_DP") + QLatin1Char('/') + Campo("FILIAL_DP");
  if (modo_ == TModoAgrupamento::Cliente) return Campo("CLIENTE_DP");
  return QString();
}
