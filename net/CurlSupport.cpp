/*
 * Holds the libcurl mechanics shared inside net/: a one-time global start-up, creation of owning
 * easy and multi handles, growth of header lists, and a loop that drives one easy handle through a
 * multi handle. After each perform step, the loop compares transfer counters to detect inactivity
 * and to report progress. Attachment detaches the handle on every way out. The remaining functions
 * map a CURLcode to a NetErrorKind, build the Portuguese message, and trim libcurl's text and
 * blank secrets out of it.
 */
#include "net/CurlSupport.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace net::detail {

void EnsureCurlGlobal() {
  static std::once_flag once;
  // When the lambda throws, std::call_once leaves the flag unset, so the next handle creation
  // tries the initialisation again.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw NetError(NetErrorKind::Protocol, "Falha ao iniciar a biblioteca de rede (libcurl).");
  });
}

EasyHandle NewEasy() {
  EnsureCurlGlobal();
  EasyHandle h(curl_easy_init());
  if (!h) throw NetError(NetErrorKind::Protocol, "Falha ao criar a conexão de rede (libcurl).");
  return h;
}

MultiHandle NewMulti() {
  EnsureCurlGlobal();
  MultiHandle h(curl_multi_init());
  if (!h) throw NetError(NetErrorKind::Protocol, "Falha ao criar a conexão de rede (libcurl).");
  return h;
}

void Append(Slist& list, const std::string& line) {
  // On failure libcurl returns null and leaves the old list untouched, still owned by `list`.
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) throw NetError(NetErrorKind::Protocol, "Memória insuficiente para a requisição.");
  (void)list.release();  // curl_slist_append returned the same head (or a new one for an empty list)
  list.reset(grown);
}

namespace {

// Removes the easy handle from the multi handle on every way out, so an
// exception of a progress callback or a time-out aborts the transfer cleanly
// (libcurl closes a connection whose transfer was not finished).
class Attachment {
 public:
  Attachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {}
  ~Attachment() { curl_multi_remove_handle(multi_, easy_); }
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

 private:
  CURLM* multi_;
  CURL* easy_;
};

struct Counters {
  curl_off_t up = -1, down = -1, total = -1;
  long header = -1;
  bool operator==(const Counters&) const = default;
};

Counters ReadCounters(CURL* easy) {
  Counters c;
  curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &c.up);
  curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &c.down);
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &c.total);
  curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &c.header);
  return c;
}

bool Connected(CURL* easy) {
  curl_off_t pretransfer = 0;
  curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  // This value is in microseconds and stays 0 until the transfer is about to start, so zero means
  // the handle is still connecting.
  return pretransfer > 0;
}

}  // namespace

TransferOutcome RunTransfer(CURLM* multi, CURL* easy, long responseTimeoutMs,
                            const std::function<bool(std::int64_t, std::int64_t)>& progress) {
  using Clock = std::chrono::steady_clock;
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return {CURLE_FAILED_INIT};
  Attachment attached(multi, easy);

  const auto limit = std::chrono::milliseconds(responseTimeoutMs);
  auto lastActivity = Clock::now();
  Counters last;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return {CURLE_FAILED_INIT};

    const Counters now = ReadCounters(easy);
    // While still connecting only the connection time-out (libcurl's) applies.
    if (!(now == last) || !Connected(easy)) lastActivity = Clock::now();
    if (progress && (now.down != last.down || now.total != last.total)) {
      // An unknown length (-1) is passed as 0. When the callback returns false, the transfer is
      // aborted with cancelled set, and Attachment removes the handle.
      if (!progress(now.down, std::max<curl_off_t>(now.total, 0)))
        return {CURLE_ABORTED_BY_CALLBACK, false, true};
    }
    last = now;
    if (!running) break;

    int waitMs = 100;
    if (responseTimeoutMs > 0) {
      const auto idle = Clock::now() - lastActivity;
      if (idle >= limit) return {CURLE_OPERATION_TIMEDOUT, true, false};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - idle).count();
      // Example: with a limit of 30000 ms and 29950 ms idle, 50 ms are left and the poll waits 50
      // ms. With 5000 ms left it waits the 100 ms cap, and it never waits less than 1 ms.
      waitMs = static_cast<int>(std::clamp<long long>(left, 1, 100));
    }
    curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
  }

  int queued = 0;
  // The result comes from this handle's DONE message; other messages are skipped, and finding none
  // counts as success.
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) return {msg->data.result};
  }
  return {CURLE_OK};
}

NetErrorKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
      return NetErrorKind::Invalid;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_PROXY:
      return NetErrorKind::Connection;
    case CURLE_OPERATION_TIMEDOUT:
      return NetErrorKind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return NetErrorKind::Tls;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      return NetErrorKind::Login;
    case CURLE_ABORTED_BY_CALLBACK:
      return NetErrorKind::Cancelled;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
      return NetErrorKind::File;
    default:
      // Every code not listed here, unknown ones included, is a protocol failure.
      return NetErrorKind::Protocol;
  }
}

std::string DescribeFailure(NetErrorKind kind, std::string_view where, std::string_view detail) {
  struct Prefix {
    NetErrorKind kind;
    const char* text;
  };
  static constexpr Prefix kPrefixes[] = {
      {NetErrorKind::Invalid, "Requisição inválida para "},
      {NetErrorKind::Connection, "Falha de conexão com "},
      {NetErrorKind::Timeout, "Tempo esgotado na comunicação com "},
      {NetErrorKind::Tls, "Falha na conexão segura (TLS) com "},
      {NetErrorKind::Login, "Usuário ou senha recusados por "},
      {NetErrorKind::Refused, "Mensagem recusada por "},
      {NetErrorKind::HttpStatus, "Resposta de erro de "},
      {NetErrorKind::Cancelled, "Transferência cancelada: "},
      {NetErrorKind::File, "Falha de arquivo na transferência com "},
      {NetErrorKind::Protocol, "Falha na comunicação com "},
  };
  // The Protocol text is the default for any kind the table lacks. Example: Timeout, "servidor"
  // and "x" give "Tempo esgotado na comunicação com servidor: x".
  std::string text = "Falha na comunicação com ";
  for (const Prefix& p : kPrefixes)
    if (p.kind == kind) text = p.text;
  text += where;
  if (!detail.empty()) {
    text += ": ";
    text += detail;
  }
  return text;
}

std::string CurlText(CURLcode code, const char* errorBuffer) {
  std::string text = (errorBuffer && *errorBuffer) ? errorBuffer : curl_easy_strerror(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string Scrub(std::string text, std::initializer_list<std::string_view> secrets) {
  for (std::string_view secret : secrets) {
    // A secret of one to three characters would blank out ordinary words
    // ("p" in "http"); libcurl's texts never hold credentials anyway.
    if (secret.size() < 4) continue;
    // The search resumes past the three asterisks, so replaced text is not searched again: with
    // the secret "segredo1", "login segredo1 ok" becomes "login *** ok".
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

bool HasLineBreak(std::string_view text) {
  // Giving the length 3 keeps the NUL in the set; a plain C string literal would end at it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace net::detail
