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

// What the session's transcript tells: the server's last refusal ("550
// 5.1.1 Mailbox unavailable") for the failure's message, and the answer to
// each RCPT TO, so that a refused recipient is named. libcurl sends the
// recipients one RCPT at a time and waits for each answer, so the answer
// after the n-th RCPT is the n-th recipient's.
struct Transcript {
  const std::vector<std::string>* recipients = nullptr;
  std::string lastRefusal;
  std::size_t rcptSent = 0;
  bool awaitingRcpt = false;
  std::vector<RefusedRecipient> refused;
};

// Of what we send only the start of a line is looked at, to know that an
// RCPT went out: nothing of it is kept or printed. AUTH data (base64, or
// the login's own words after a base64 prompt) never starts with "RCPT TO:".
int ReadTranscript(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* t = static_cast<Transcript*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    if (std::string_view(data, size).substr(0, 8) == "RCPT TO:") {
      ++t->rcptSent;
      t->awaitingRcpt = true;
    }
    return 0;
  }
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string_view rest(data, size);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !std::isdigit(static_cast<unsigned char>(line[1])) ||
        !std::isdigit(static_cast<unsigned char>(line[2])))
      continue;
    const bool refusal = line[0] == '4' || line[0] == '5';
    if (refusal) t->lastRefusal = std::string(line.substr(0, 300));
    // "550-..." continues the reply; "550 ..." (or a bare code) ends it.
    const bool last = line.size() == 3 || line[3] == ' ';
    if (!last || !t->awaitingRcpt) continue;
    t->awaitingRcpt = false;
    if (refusal && t->recipients && t->rcptSent >= 1 && t->rcptSent <= t->recipients->size())
      t->refused.push_back({(*t->recipients)[t->rcptSent - 1], std::stol(std::string(line.substr(0, 3))),
                            std::string(line.substr(0, 300))});
  }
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

void SmtpSender::Send(const MailMessage& message) {
  refused_.clear();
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
  const std::vector<std::string> addresses = EnvelopeRecipients(message);
  detail::Slist recipients;
  for (const std::string& address : addresses) detail::Append(recipients, '<' + address + '>');

  const int port = s.port ? s.port : DefaultPort(s.security);
  const std::string where = std::string(s.security == SmtpSecurity::ImplicitTls ? "smtps://" : "smtp://") +
                            host + ":" + std::to_string(port);
  const std::string url = where + "/" + s.heloName;

  detail::EasyHandle easy = detail::NewEasy();
  detail::MultiHandle multi = detail::NewMulti();
  CURL* h = easy.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Transcript transcript;
  transcript.recipients = &addresses;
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
  // A refused recipient does not stop the message for the others; the
  // transcript names it. The option's first name (libcurl before 8.2) has
  // three L's.
#if LIBCURL_VERSION_NUM >= 0x080200
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
#endif
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadMessage);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &ReadTranscript);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transcript);
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);  // feeds ReadTranscript only; nothing is printed

  const detail::TransferOutcome outcome = detail::RunTransfer(multi.get(), h, s.responseTimeoutMs, {});
  refused_ = std::move(transcript.refused);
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
    if (!refused_.empty() && refused_.size() == addresses.size()) {
      // Every recipient refused: each is named with its answer.
      detail += " (todos os destinatários recusados:";
      for (const RefusedRecipient& r : refused_) detail += " " + r.address + ": " + r.reply + ";";
      detail.back() = ')';
    } else if (!transcript.lastRefusal.empty()) {
      detail += " (" + transcript.lastRefusal + ")";
    }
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
