#include "net/SmtpSender.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "net/CurlSupport.h"

namespace net {

namespace {

[[noreturn]] void Refuse(const std::string& what) {
  throw NetError(NetErrorKind::Invalid, what);
}

int DefaultPort(SmtpSecurity security) {
  switch (security) {
    case SmtpSecurity::None:
      return 25;
    case SmtpSecurity::StartTls:
      return 587;
    case SmtpSecurity::ImplicitTls:
      return 465;
  }
  return 25;
}

// A host name, an IPv4 address or an IPv6 address (bare or bracketed); the
// URL is built from it, so nothing that could change the URL's meaning.
std::string HostForUrl(const std::string& host) {
  if (host.empty()) Refuse("Servidor SMTP não informado.");
  const bool ipv6 = host.find(':') != std::string::npos;
  for (char c : host) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
                    (ipv6 && (c == ':' || c == '[' || c == ']'));
    if (!ok) Refuse("Nome de servidor SMTP inválido: \"" + host + "\".");
  }
  if (ipv6 && host.front() != '[') return "[" + host + "]";
  return host;
}

void CheckHelo(const std::string& name) {
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
      Refuse("Nome de apresentação (EHLO) inválido: \"" + name + "\".");
}

struct Upload {
  const std::string* data;
  size_t sent = 0;
};

size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, upload->data->size() - upload->sent);
  std::memcpy(buffer, upload->data->data() + upload->sent, n);
  upload->sent += n;
  return n;
}

// Keeps the server's last refusal ("550 5.1.1 Mailbox unavailable") for the
// message. Only the server's replies are read: what we send (AUTH data among
// it) is never looked at, kept or printed.
int KeepServerReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string_view line(data, size);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.size() >= 3 && (line[0] == '4' || line[0] == '5') &&
      std::isdigit(static_cast<unsigned char>(line[1])))
    *static_cast<std::string*>(user) = std::string(line.substr(0, 300));
  return 0;
}

NetErrorKind SmtpKind(CURLcode code, long reply) {
  // libcurl reports a refused MAIL FROM, RCPT TO or DATA as a send error or
  // a weird reply; with a 4xx/5xx reply it is the server refusing, not the
  // connection failing.
  if ((code == CURLE_SEND_ERROR || code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_RECV_ERROR) &&
      reply >= 400)
    return NetErrorKind::Refused;
  return detail::KindOf(code);
}

}  // namespace

SmtpSender::SmtpSender(SmtpSettings settings) : settings_(std::move(settings)) {}

void SmtpSender::Send(const MailMessage& message) const {
  const SmtpSettings& s = settings_;
  const std::string host = HostForUrl(s.host);
  if (s.port < 0 || s.port > 65535) Refuse("Porta SMTP inválida: " + std::to_string(s.port) + ".");
  CheckHelo(s.heloName);
  if (detail::HasLineBreak(s.user) || detail::HasLineBreak(s.password))
    Refuse("O usuário ou a senha do SMTP contém quebra de linha (CR/LF).");

  const std::string mime = BuildMimeMessage(message);
  // One-character texts as characters: GCC's -Wrestrict misreads
  // "<" + std::string&& at -O3.
  const std::string sender = '<' + EnvelopeSender(message) + '>';
  detail::Slist recipients;
  for (const std::string& address : EnvelopeRecipients(message))
    detail::Append(recipients, '<' + address + '>');

  const int port = s.port ? s.port : DefaultPort(s.security);
  const std::string where = std::string(s.security == SmtpSecurity::ImplicitTls ? "smtps://" : "smtp://") +
                            host + ":" + std::to_string(port);
  const std::string url = where + "/" + s.heloName;

  detail::EasyHandle easy = detail::NewEasy();
  detail::MultiHandle multi = detail::NewMulti();
  CURL* h = easy.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string lastRefusal;
  Upload upload{&mime};

  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_PROXY, "");  // mail goes direct; HTTP proxies of the environment are not for it
  curl_easy_setopt(h, CURLOPT_USE_SSL,
                   static_cast<long>(s.security == SmtpSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, s.verifyPeer ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, s.verifyPeer ? 2L : 0L);
  if (!s.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.c_str());
  if (!s.user.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, s.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, s.password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, sender.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadMessage);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &KeepServerReply);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &lastRefusal);
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);  // feeds KeepServerReply only; nothing is printed

  const detail::TransferOutcome outcome = detail::RunTransfer(multi.get(), h, s.responseTimeoutMs, {});
  if (outcome.code == CURLE_OK && !outcome.responseTimedOut) return;

  long reply = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
  NetErrorKind kind = SmtpKind(outcome.code, reply);
  std::string detail;
  if (outcome.responseTimedOut) {
    kind = NetErrorKind::Timeout;
    detail = "sem resposta do servidor em " + std::to_string(s.responseTimeoutMs) + " ms";
  } else {
    detail = detail::CurlText(outcome.code, errorBuffer);
    if (!lastRefusal.empty()) detail += " (" + lastRefusal + ")";
  }
  std::string text = detail::DescribeFailure(kind, where, detail);
  text = detail::Scrub(std::move(text), {s.password});
  throw NetError(kind, text, outcome.code, reply);
}

SmtpFailureCause SmtpCause(const NetError& error) {
  const long reply = error.ResponseCode();
  switch (error.Kind()) {
    case NetErrorKind::Tls:
      if (error.CurlCode() == CURLE_USE_SSL_FAILED) return SmtpFailureCause::StartTlsNotOffered;
      if (error.CurlCode() == CURLE_PEER_FAILED_VERIFICATION) return SmtpFailureCause::CertificateNotTrusted;
      return SmtpFailureCause::TlsHandshake;
    case NetErrorKind::Login:
      return SmtpFailureCause::LoginRefused;
    case NetErrorKind::Refused:
      if (reply == 530) return SmtpFailureCause::LoginRequired;
      if (reply == 421) return SmtpFailureCause::ServiceUnavailable;
      return SmtpFailureCause::Refused;
    case NetErrorKind::Connection:
      switch (error.CurlCode()) {
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
          return SmtpFailureCause::ConnectionLost;
        default:
          return SmtpFailureCause::Connection;
      }
    case NetErrorKind::Timeout:
      return SmtpFailureCause::Timeout;
    case NetErrorKind::Invalid:
      return SmtpFailureCause::Invalid;
    default:
      return SmtpFailureCause::Other;
  }
}

}  // namespace net
