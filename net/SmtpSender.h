#pragma once
// SMTP sender over libcurl (smtp:// and smtps://), without Qt. The mail
// component TBolMail of the boleto model is a thin layer over it.
//
// Contract:
// - Send() builds the whole MIME message in memory (BuildMimeMessage in
//   net/Mime.h) and sends it in one SMTP session: sender, every To, Cc and Bcc
//   recipient (Bcc only in the envelope, never in the headers), the message.
// - The message goes to every recipient the server accepts: a recipient it
//   refuses (RCPT TO answered 4xx/5xx) is left out and the others still get
//   it. Refused() then names each refused address with the server's answer.
// - It returns only when the server accepted the message for at least one
//   recipient. A refused login, a refused sender, every recipient refused, a
//   refused message, a certificate that is not trusted, STARTTLS not offered
//   when required, or a time-out raise NetError (kinds Login, Refused, Tls,
//   Timeout, Connection...).
// - Before anything is sent, a CR or LF in an address, a name, the subject, an
//   attachment's name, type or content id is refused (NetError Invalid): no
//   header injection. Recipients whose address is empty or blank are skipped.
// - The server's certificate is verified by default (peer and host name);
//   the CA file replaces the system's store when given.
// - The password is never logged (net/ logs nothing) and never appears in a
//   message; it is kept only in the settings.
// Not thread-safe: one sender per thread. Each Send opens its own connection.
#include <string>
#include <vector>

#include "net/Mime.h"
#include "net/NetError.h"

namespace net {

enum class SmtpSecurity {
  None,         // plain SMTP (port 25); only for a trusted local relay
  StartTls,     // plain connection upgraded with STARTTLS, which the server must offer (port 587)
  ImplicitTls,  // TLS from the first byte, smtps (port 465)
};

struct SmtpSettings {
  std::string host;
  int port = 0;  // 0: 25, 587 or 465 after the security
  SmtpSecurity security = SmtpSecurity::StartTls;
  std::string user;  // empty: no AUTH
  std::string password;
  std::string caFile;              // PEM bundle replacing the system's store; empty = system store
  bool verifyPeer = true;          // off only by an explicit site decision
  long connectTimeoutMs = 15000;   // resolve, connect, TLS, greeting, EHLO, AUTH
  long responseTimeoutMs = 60000;  // longest wait for a reply of the server once connected
  std::string heloName;            // name given in EHLO; empty: libcurl's default
};

// A recipient the server refused, with its answer as given
// ("550 5.1.1 Mailbox unavailable").
struct RefusedRecipient {
  std::string address;
  long code = 0;
  std::string reply;
};

// What an SMTP failure (a NetError raised by Send) says about the server, for
// callers that explain it in their own words.
enum class SmtpFailureCause {
  StartTlsNotOffered,     // STARTTLS asked for and not offered by the server
  CertificateNotTrusted,  // the server's certificate did not verify (unknown authority, other name, expired)
  TlsHandshake,           // any other failure of the secure connection
  LoginRefused,           // the user or the password refused
  LoginRequired,          // the server requires a login and none was given (reply 530)
  ServiceUnavailable,     // the server is closing or refusing service (reply 421)
  Refused,                // the sender, a recipient or the message refused
  Connection,             // not reached: name not resolved, connection refused
  ConnectionLost,         // reached, then the connection broke off (the server closed it or died)
  Timeout,
  Invalid,  // refused before connecting (line break in a header, bad host or port)
  Other,
};
SmtpFailureCause SmtpCause(const NetError& error);

class SmtpSender {
 public:
  explicit SmtpSender(SmtpSettings settings);

  const SmtpSettings& Settings() const { return settings_; }
  void SetSettings(SmtpSettings settings) { settings_ = std::move(settings); }

  // Sends one message; see the contract above. Raises NetError.
  void Send(const MailMessage& message);
  // The recipients the server refused during the last Send, in the order
  // they were given, whether the message went to the others or Send failed.
  const std::vector<RefusedRecipient>& Refused() const { return refused_; }

 private:
  SmtpSettings settings_;
  std::vector<RefusedRecipient> refused_;
};

}  // namespace net
