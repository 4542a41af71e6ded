#pragma once
// Synchronous HTTP(S) client over libcurl, without Qt.
//
// One HttpClient is one session: cookies set by the server are kept and sent
// back on later calls of the same client, and connections are reused. It is
// not thread-safe: use one client per thread. Each call blocks until the
// reply is complete or a time-out passes.
//
// Contract:
// - A transport failure (no connection, time-out, TLS, malformed reply) raises
//   NetError with a Portuguese message that includes libcurl's error text and
//   the URL without its user part and query string. Credentials never appear
//   in messages.
// - An HTTP error status (4xx, 5xx) is NOT an exception: the reply is returned
//   and the caller decides; HttpResponse::ThrowIfError() turns it into an
//   HttpStatusError. Download() is the exception: it raises on a status >= 400
//   because an error page must never become the downloaded file.
// - Redirects are followed (http and https only); Basic credentials are sent
//   only to the host and port of the original URL, never to the target of a
//   redirect elsewhere.
// - TLS is verified (peer and host name) unless a site explicitly turns it
//   off; the CA file replaces the system's store when given.
// - Proxy: by default taken from the environment (http_proxy, https_proxy,
//   no_proxy), the Linux stand-in for the Windows system proxy; it can be set
//   explicitly or turned off.
// - Time-outs are in milliseconds. The connection time-out covers name
//   resolution, connect and the TLS handshake; the response time-out is the
//   longest time without any byte sent or received once connected, so a
//   long download that keeps moving is never cut.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/NetError.h"

namespace net {

// Header lines in order; names compare without regard to letter case.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
// Form fields in order (name, value), UTF-8.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// Progress of a transfer: bytes received so far and the expected total (0
// when the server did not announce it). Return false to cancel: the call then
// raises NetError of kind Cancelled.
using ProgressCallback = std::function<bool(std::int64_t received, std::int64_t total)>;

struct HttpResponse {
  long status = 0;           // 200, 404...
  std::string reason;        // "OK", "Not Found"; a standard text for HTTP/2, which has none
  std::string statusLine;    // "HTTP/1.1 404 Not Found" as received (no line end)
  HttpHeaders headers;       // of the final reply, after redirects, in order
  std::string body;          // bytes as received (decompressed when the server compressed them)
  std::string effectiveUrl;  // URL of the final reply, after redirects

  bool Ok() const { return status >= 200 && status < 300; }
  // First header of that name (case-insensitive), empty optional when absent.
  std::optional<std::string> Header(std::string_view name) const;
  // Raises HttpStatusError (status, reason, body) when status >= 400.
  const HttpResponse& ThrowIfError() const;
};

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, DELETE, PATCH, HEAD
  std::string url;
  HttpHeaders headers;      // extra headers for this call (after the client's defaults)
  std::string body;         // request body (bytes); sent for every method but GET and HEAD
  std::string contentType;  // Content-Type of the body; "application/octet-stream" when a body has none
  // Per-call time-outs; the client's settings when empty.
  std::optional<long> connectTimeoutMs;
  std::optional<long> responseTimeoutMs;
  // Progress of the reply body; may cancel.
  ProgressCallback progress;
};

struct ProxySettings {
  enum class Mode {
    Environment,  // http_proxy / https_proxy / no_proxy (libcurl reads them)
    Explicit,     // host and port below
    None,         // direct connection, the environment is ignored
  };
  Mode mode = Mode::Environment;
  std::string host;  // "proxy.local" or "http://proxy.local"
  int port = 0;      // 0: the scheme's default (1080 for http:// proxies in libcurl)
  std::string user;  // optional proxy credentials
  std::string password;
};

struct TlsSettings {
  std::string caFile;      // PEM bundle replacing the system's store; empty = system store
  bool verifyPeer = true;  // off only by an explicit site decision (never by default)
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Settings kept for every later call.
  void SetConnectTimeoutMs(long ms);   // default 5000
  void SetResponseTimeoutMs(long ms);  // default 5000
  long ConnectTimeoutMs() const;
  long ResponseTimeoutMs() const;
  void SetUserAgent(std::string userAgent);  // sent as given (a leading blank is kept)
  // Basic authentication for every call until cleared. The password is kept in
  // memory only and never appears in errors.
  void SetBasicAuth(std::string user, std::string password);
  void ClearBasicAuth();
  // A header sent on every call (replaces one of the same name); empty value removes it.
  void SetDefaultHeader(std::string name, std::string value);
  void SetProxy(ProxySettings proxy);
  const ProxySettings& Proxy() const;
  void SetTls(TlsSettings tls);
  const TlsSettings& Tls() const;
  void SetFollowRedirects(bool follow, long maxRedirects = 10);
  // Forgets every cookie of this session.
  void ClearCookies();

  // The general call. Raises NetError on transport failures (see above).
  HttpResponse Perform(const HttpRequest& request);

  HttpResponse Get(const std::string& url, const HttpHeaders& headers = {});
  HttpResponse Post(const std::string& url, std::string body, std::string contentType,
                    const HttpHeaders& headers = {});
  // POST of form fields as application/x-www-form-urlencoded (UTF-8).
  HttpResponse PostForm(const std::string& url, const FormFields& fields, const HttpHeaders& headers = {});
  HttpResponse Put(const std::string& url, std::string body, std::string contentType,
                   const HttpHeaders& headers = {});

  // GET into a file. The reply is written to a temporary file in the
  // destination's folder and renamed onto `destination` only when complete
  // and of a status below 400, so a failure leaves no half file and keeps an
  // older file of that name. Raises NetError (HttpStatusError for a status >=
  // 400). Returns the reply with an empty body.
  HttpResponse Download(const std::string& url, const std::filesystem::path& destination,
                        ProgressCallback progress = {}, const HttpHeaders& headers = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Percent-encoding of RFC 3986: unreserved characters (letters, digits,
// "-._~") stay, every other byte becomes %XX (upper-case hex).
std::string UrlEncode(std::string_view text);
// name=value pairs joined by "&", both parts UrlEncode'd.
std::string FormEncode(const FormFields& fields);
// The URL without user part, password, query string and fragment, for logs and
// messages: "https://user:pw@host:8080/a/b?key=x" -> "https://host:8080/a/b".
std::string RedactUrl(std::string_view url);

}  // namespace net
