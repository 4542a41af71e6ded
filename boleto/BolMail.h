#pragma once
// The mail component the boleto component links (MAIL): one message at a
// time, built with Clear, AddAddress, Subject, IsHTML, Body, AltBody,
// AddAttachment and AddCC, and sent by Send over SMTP (net/SmtpSender.h):
// implicit TLS or STARTTLS, login, an HTML body with a plain-text
// alternative, attachments, copies, UTF-8 headers.
//
// Safety: the server's certificate is verified by default (VerifyPeer); an
// address, a name, the subject or an attachment's description holding CR or
// LF is refused when it is given (EBolError), before anything is rendered or
// sent; the password can be written but never read back, and no failure
// message holds it.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "boleto/BolComponente.h"
#include "net/Mime.h"
#include "net/SmtpSender.h"

namespace bol {

using TBolLinhas = std::vector<std::string>;

enum class TBolMailDisposicao { adAttachment, adInline };

// The pieces of a recipient list: split at ";" when the text holds one,
// otherwise at ","; blanks and control characters after a separator (and at
// the start) are skipped; a piece that starts with a double quote is read up
// to the closing quote (two quotes inside stand for one), and what follows
// it up to the separator is kept. Blank pieces (a separator at the end, two
// separators in a row) are left out.
std::vector<std::string> SplitRecipients(std::string_view lista);

// The plain text of an HTML message, as a reader sees it: line breaks
// ("<br>") and the ends of blocks (paragraphs, divisions, list items, rows,
// headings) become line ends, a paragraph is followed by an empty line, runs
// of blanks and source line ends inside the text become one blank (as a
// browser shows them), character references (named, "&#233;", "&#xE9;") are
// decoded to UTF-8, and the contents of head, style, script and comments are
// left out. A "<" that opens no tag, and an unknown reference, are kept as
// written. Lines end in "\n"; no blank line opens or closes the text.
std::string TextoDoHtml(std::string_view html);

class TBolMail : public TBolComponent {
 public:
  explicit TBolMail(std::string nome = "MAIL") : TBolComponent(std::move(nome)) {}

  // ---- Server and sender (kept by Clear) ----------------------------------
  std::string Host;
  std::string Port;        // decimal port; empty: 25, 587 or 465 after the security
  std::string Username;    // empty: no login
  bool SetSSL = false;     // TLS from the first byte (smtps); wins over SetTLS
  bool SetTLS = false;     // STARTTLS, which the server must then offer
  std::string From;        // sender's address
  std::string FromName;    // sender's name
  std::string CaFile;      // PEM authorities replacing the system's store; empty: the system's
  bool VerifyPeer = true;  // off only by an explicit decision of the site
  // Written only; used for the login and nowhere else.
  void SetPassword(std::string_view senha) { password_ = senha; }

  // Called with every failure of Send before it reaches Send's caller.
  std::function<void(const std::exception&)> OnMailException;

  // ---- The message ----------------------------------------------------------
  bool IsHTML = false;  // Body is HTML (sent with AltBody as its plain-text alternative)
  TBolLinhas Body;      // the message; HTML when IsHTML
  TBolLinhas AltBody;   // plain text; what a plain-text message carries

  const std::string& Subject() const { return subject_; }
  void SetSubject(std::string_view valor);

  // Empties the message: recipients, copies, subject, bodies, attachments.
  void Clear();
  void AddAddress(std::string_view endereco, std::string_view nome = {});
  void AddCC(std::string_view endereco, std::string_view nome = {});
  void ClearAttachments() { anexos_.clear(); }
  // The file is read when the message is sent. `descricao` is the name the
  // receiver sees (the file's own name when empty).
  void AddAttachment(std::string_view arquivo, std::string_view descricao = {},
                     TBolMailDisposicao disposicao = TBolMailDisposicao::adInline);

  const std::vector<net::MailAddress>& Destinatarios() const { return para_; }
  const std::vector<net::MailAddress>& Copias() const { return copias_; }
  const std::vector<net::MailAttachment>& Anexos() const { return anexos_; }

  // Sends the message to every recipient the server accepts; returns only
  // when the server accepted it for at least one. Failures (net::NetError
  // from the transport, every recipient refused among them; EBolError for a
  // bad port) reach the caller after OnMailException.
  void Send();
  // The recipients the server refused during the last Send, with its
  // answers, whether the others got the message or Send failed.
  const std::vector<net::RefusedRecipient>& Recusados() const { return recusados_; }

 private:
  std::vector<net::RefusedRecipient> recusados_;
  std::string password_;
  std::string subject_;
  std::vector<net::MailAddress> para_;
  std::vector<net::MailAddress> copias_;
  std::vector<net::MailAttachment> anexos_;
};

}  // namespace bol
