/*
 * Sends blocking HTTP requests through one reused libcurl easy handle and provides URL and form
 * encoding helpers. Perform and Download fill a Sink (a string or a temporary file) and hand it to
 * Impl::Execute. Execute validates the request, builds the header list, resets the handle, sets
 * the connection, method and callback options, then runs the transfer. WriteBody feeds the body
 * into the Sink while ReadHeader fills the HttpResponse. On any transfer failure Fail raises
 * NetError with the URL redacted and known passwords removed. Settings in Impl apply to every
 * later call, and cookies and connections carry over between calls on the same handle.
 */
#include "net/HttpClient.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "net/CurlSupport.h"

namespace net {

using detail::HasLineBreak;

namespace {

// Starting value of both the connect and the response time-out, in milliseconds, until a setter
// replaces it.
constexpr long kDefaultTimeoutMs = 5000;
// User-Agent used until SetUserAgent replaces it; an empty user agent leaves CURLOPT_USERAGENT
// unset.
constexpr const char* kDefaultUserAgent = "Cobranca (libcurl)";

// ASCII case-insensitive comparison for header names. Lengths must match first, so "Accept" and
// "accept " differ. Bytes are cast to unsigned char before tolower so values above 127 stay in
// range.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips leading blanks and tabs, and trailing blanks, tabs, CR and LF, because raw header lines
// from libcurl end in CRLF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// RFC 9110 token characters: a header name made of anything else is refused.
bool IsToken(std::string_view s) {
  // An empty header name is not a token.
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (std::isalnum(c)) continue;
    if (std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
      return false;
  }
  return true;
}

// Every refusal in this file is a NetError of kind Invalid, raised before any network traffic.
[[noreturn]] void Refuse(const std::string& what) {
  throw NetError(NetErrorKind::Invalid, what);
}

// Used for per-call headers and for client defaults alike; a CR or LF in a value would start an
// extra header line.
void CheckHeader(const std::string& name, const std::string& value) {
  if (!IsToken(name)) Refuse("Nome de cabeçalho HTTP inválido: \"" + name + "\".");
  if (HasLineBreak(value)) Refuse("O cabeçalho HTTP \"" + name + "\" contém quebra de linha (CR/LF).");
}

// Reason texts of the common statuses, for replies that carry none (HTTP/2).
struct StatusText {
  long status;
  const char* text;
};
// Consulted only when the received status line had no reason text; a status missing here leaves
// reason empty.
constexpr StatusText kStatusTexts[] = {
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {413, "Content Too Large"},
    {415, "Unsupported Media Type"},
    {422, "Unprocessable Content"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
};

// Linear search over the table; unlisted codes such as 418 give an empty string.
std::string StandardReason(long status) {
  for (const StatusText& s : kStatusTexts)
    if (s.status == status) return s.text;
  return {};
}

// Where the reply body goes: memory, or a file being downloaded.
struct Sink {
  // Perform sets memory and Download sets file; WriteBody checks memory first and writes to file
  // only when memory is null.
  std::string* memory = nullptr;
  std::FILE* file = nullptr;
  // errno kept from a failed fwrite, so Fail can report a file error instead of libcurl's generic
  // write error.
  int fileErrno = 0;
};

// libcurl write callback. Returning fewer bytes than offered makes libcurl abort the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->memory) {
    sink->memory->append(data, bytes);
    return bytes;
  }
  if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
    // EIO stands in when fwrite leaves errno at zero, so fileErrno is nonzero and Fail takes its
    // File branch.
    sink->fileErrno = errno ? errno : EIO;
    return 0;  // libcurl stops with CURLE_WRITE_ERROR
  }
  return bytes;
}

// Keeps the status line and headers of the last reply: a redirect or an
// interim "100 Continue" starts over with its own status line.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* response = static_cast<HttpResponse*>(user);
  const size_t bytes = size * count;
  std::string_view line = Trim(std::string_view(data, bytes));
  // A line opening with "HTTP/" starts a new reply. Clearing the headers here keeps only the last
  // reply's headers: after a 302 and then a 200, only the 200's headers remain.
  if (line.rfind("HTTP/", 0) == 0) {
    response->headers.clear();
    response->statusLine = std::string(line);
    response->reason.clear();
    // For "HTTP/1.1 404 Not Found", codeAt is 8 and reasonAt is 12, so reason becomes "Not Found".
    // "HTTP/2 200" has no second space, which leaves reason empty for StandardReason to fill
    // later.
    const size_t codeAt = line.find(' ');
    const size_t reasonAt = codeAt == std::string_view::npos ? codeAt : line.find(' ', codeAt + 1);
    if (reasonAt != std::string_view::npos) response->reason = std::string(Trim(line.substr(reasonAt + 1)));
    return bytes;
  }
  // The blank line that ends the header block is skipped.
  if (line.empty()) return bytes;
  // Tests data[0] rather than the trimmed line, because Trim removed the leading blank that marks
  // a continuation. A continuation with no header before it falls through and is parsed as an
  // ordinary line.
  if ((data[0] == ' ' || data[0] == '\t') && !response->headers.empty()) {  // obsolete line folding
    response->headers.back().second += ' ';
    response->headers.back().second += line;
    return bytes;
  }
  const size_t colon = line.find(':');
  // Lines without a colon are ignored, not rejected.
  if (colon == std::string_view::npos) return bytes;
  response->headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                 std::string(Trim(line.substr(colon + 1))));
  return bytes;
}

// Lower-case hex from std::random_device, four bits per digit and up to eight digits per draw; it
// makes temporary file names unique.
std::string RandomHex(size_t digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string out;
  while (out.size() < digits) {
    unsigned value = device();
    for (int i = 0; i < 8 && out.size() < digits; ++i, value >>= 4) out += kHex[value & 15];
  }
  return out;
}

// The password of a URL's user part ("http://user:pw@host/"), to scrub it
// from libcurl's texts.
std::string_view UrlPassword(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // rfind takes the last '@', so in "u:p@ss@h" the password is "p@ss".
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {};
  std::string_view userInfo = authority.substr(0, at);
  const size_t colon = userInfo.find(':');
  return colon == std::string_view::npos ? userInfo : userInfo.substr(colon + 1);
}

// Deletes the temporary file of a download unless it was renamed.
class TempFile {
 public:
  // Owns a path and the FILE* opened on it. The destructor closes a still-open handle and removes
  // the file unless Keep was called, so any throw in Download deletes the partial file.
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TempFile() {
    if (file_) std::fclose(file_);
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Open() {
    // Fails when the name already exists, leaving errno for the caller's FileError.
    file_ = std::fopen(path_.c_str(), "wbx");  // "x": never reuse an existing name
    return file_ != nullptr;
  }
  std::FILE* Handle() const { return file_; }
  // Flushes to disk and closes; false with errno set on failure.
  bool Finish() {
    // fsync after fflush puts the data on disk before the rename makes it visible under the final
    // name. errno is saved here because fclose may overwrite it.
    bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const int savedErrno = errno;
    // fclose runs even when flushing failed, so the handle is not leaked; ok stays false if either
    // step failed.
    ok = (std::fclose(file_) == 0) && ok;
    // Cleared so the destructor does not close the same handle again.
    file_ = nullptr;
    if (!ok && savedErrno) errno = savedErrno;
    return ok;
  }
  void Keep() { kept_ = true; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool kept_ = false;
};

NetError FileError(const std::filesystem::path& path, int error) {
  return NetError(NetErrorKind::File,
                  "Falha ao gravar o arquivo " + path.string() + ": " + std::strerror(error));
}

}  // namespace

// ---------------------------------------------------------------------------

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  // Returns the first match in received order; later repeats of the same header, such as further
  // Set-Cookie lines, are not reachable through this.
  for (const auto& [key, value] : headers)
    if (EqualsNoCase(key, name)) return value;
  return std::nullopt;
}

const HttpResponse& HttpResponse::ThrowIfError() const {
  // Statuses below 400, including unfollowed redirects, return the same object for chaining.
  if (status < 400) return *this;
  std::string text = statusLine;
  // Without a received status line the text is built from the number and reason, e.g. "HTTP 503
  // Service Unavailable".
  if (text.empty()) text = "HTTP " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
  throw HttpStatusError(text, status, reason, body);
}

// ---------------------------------------------------------------------------

struct HttpClient::Impl {
  // One easy handle reused for every call, keeping libcurl's connections and cookie store for the
  // session; the multi handle is passed with it to RunTransfer.
  detail::EasyHandle easy = detail::NewEasy();
  detail::MultiHandle multi = detail::NewMulti();
  long connectTimeoutMs = kDefaultTimeoutMs;
  long responseTimeoutMs = kDefaultTimeoutMs;
  std::string userAgent = kDefaultUserAgent;
  // basicAuth alone decides whether credentials are sent; with it set, an empty password is still
  // sent.
  bool basicAuth = false;
  std::string user;
  std::string password;
  HttpHeaders defaultHeaders;
  ProxySettings proxy;
  TlsSettings tls;
  bool followRedirects = true;
  // Passed as CURLOPT_MAXREDIRS; SetFollowRedirects clamps negative values to 0.
  long maxRedirects = 10;

  HttpResponse Execute(const HttpRequest& request, Sink& sink);

 private:
  void Validate(const HttpRequest& request) const;
  detail::Slist BuildHeaders(const HttpRequest& request) const;
  void SetMethod(const HttpRequest& request) const;
  void SetConnectionOptions(const HttpRequest& request, char* errorBuffer) const;
  [[noreturn]] void Fail(const HttpRequest& request, const detail::TransferOutcome& outcome, const Sink& sink,
                         const char* errorBuffer, long responseTimeoutMs) const;
};

// Runs before the handle is touched, so a refused request sends nothing and leaves the handle as
// the last call left it. Method names are case-sensitive: "get" is refused.
void HttpClient::Impl::Validate(const HttpRequest& request) const {
  static constexpr std::array<std::string_view, 6> kMethods = {"GET",    "POST",  "PUT",
                                                               "DELETE", "PATCH", "HEAD"};
  if (std::find(kMethods.begin(), kMethods.end(), request.method) == kMethods.end())
    Refuse("Método HTTP não suportado: \"" + request.method + "\".");
  if (request.url.empty()) Refuse("Endereço (URL) não informado.");
  // The message shows the URL through RedactUrl, so credentials or query values in it are not
  // echoed.
  if (HasLineBreak(request.url) || request.url.find(' ') != std::string::npos)
    Refuse("O endereço contém espaço ou quebra de linha: " + RedactUrl(request.url));
  for (const auto& [name, value] : request.headers) CheckHeader(name, value);
  if (HasLineBreak(request.contentType)) Refuse("O tipo de conteúdo contém quebra de linha (CR/LF).");
}

// The list holds, in order: client defaults the request does not override, then the request's own
// headers, then Content-Type and Expect unless the request names them. Override matching ignores
// case, so a request "content-type" suppresses both the default and the automatic one.
detail::Slist HttpClient::Impl::BuildHeaders(const HttpRequest& request) const {
  detail::Slist list;
  auto overridden = [&](const std::string& name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const auto& h) { return EqualsNoCase(h.first, name); });
  };
  for (const auto& [name, value] : defaultHeaders)
    if (!overridden(name)) detail::Append(list, name + ": " + value);
  // "Name;" is libcurl's way to send a header with an empty value.
  for (const auto& [name, value] : request.headers)
    detail::Append(list, value.empty() ? name + ";" : name + ": " + value);
  // POST, PUT and PATCH always get a Content-Type, even with an empty body; other methods get one
  // only when they carry a body.
  const bool hasBody = !request.body.empty() || request.method == "POST" || request.method == "PUT" ||
                       request.method == "PATCH";
  if (hasBody && !overridden("Content-Type")) {
    const std::string type = request.contentType.empty() ? "application/octet-stream" : request.contentType;
    detail::Append(list, "Content-Type: " + type);
  }
  // No "Expect: 100-continue" round trip before large bodies: servers that
  // ignore it would cost a second per upload.
  if (!overridden("Expect")) detail::Append(list, "Expect:");
  return list;
}

// GET and HEAD send no body. POST and the custom verbs point libcurl at the request body with an
// explicit size, so bodies containing zero bytes are sent whole. A DELETE without a body sets only
// the verb.
void HttpClient::Impl::SetMethod(const HttpRequest& request) const {
  CURL* h = easy.get();
  const std::string& m = request.method;
  if (m == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (m == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    return;
  }
  if (m == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
  } else {
    // PUT, PATCH and DELETE go through CUSTOMREQUEST; m points into request, which stays alive for
    // all of Execute.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, m.c_str());
    if (m == "DELETE" && request.body.empty()) return;
  }
  // The body stays owned by the request, which outlives the transfer.
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
}

// Called after curl_easy_reset, so every option is set again on each call; anything not set here
// or in SetMethod is back at libcurl's default.
void HttpClient::Impl::SetConnectionOptions(const HttpRequest& request, char* errorBuffer) const {
  CURL* h = easy.get();
  // libcurl writes its detailed message into errorBuffer, a local of Execute, which clears this
  // option before returning.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps libcurl from using signals for time-outs, which matters in threaded programs.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // Only http and https are allowed, both for the first URL and for redirect targets.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookie engine on; cookies survive curl_easy_reset
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, maxRedirects);
  // An empty string asks for every encoding libcurl supports and makes it decode the body, so
  // HttpResponse::body arrives decompressed.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  // The per-call value wins over the client's. The response time-out is not set as a curl option;
  // Execute passes it to RunTransfer.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs.value_or(connectTimeoutMs));
  if (!userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.c_str());
  if (basicAuth) {
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
  }
  // Environment sets nothing and leaves libcurl to read the proxy variables; None sets an empty
  // proxy, which turns them off.
  switch (proxy.mode) {
    case ProxySettings::Mode::Environment:
      break;
    case ProxySettings::Mode::None:
      curl_easy_setopt(h, CURLOPT_PROXY, "");
      break;
    case ProxySettings::Mode::Explicit:
      curl_easy_setopt(h, CURLOPT_PROXY, proxy.host.c_str());
      // Port 0 leaves the port to proxy.host or to libcurl's default.
      if (proxy.port > 0) curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
      // Proxy credentials are set when either the user or the password is non-empty.
      if (!proxy.user.empty() || !proxy.password.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
      }
      break;
  }
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, tls.verifyPeer ? 1L : 0L);
  // Host-name checking (level 2) follows verifyPeer, so turning verification off disables both
  // checks.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, tls.verifyPeer ? 2L : 0L);
  // An empty caFile leaves libcurl's own CA setting.
  if (!tls.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, tls.caFile.c_str());
}

// Turns a failed transfer into NetError. The first true case sets kind and detail: response
// time-out, then cancellation, then a file write error, then libcurl's own code and text. The
// response code is read even on failure, so the exception carries any status already received (0
// when none).
void HttpClient::Impl::Fail(const HttpRequest& request, const detail::TransferOutcome& outcome,
                            const Sink& sink, const char* errorBuffer, long responseTimeoutMs) const {
  long code = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
  const std::string where = RedactUrl(request.url);
  NetErrorKind kind = detail::KindOf(outcome.code);
  std::string detail;
  if (outcome.responseTimedOut) {
    kind = NetErrorKind::Timeout;
    detail = "sem resposta em " + std::to_string(responseTimeoutMs) + " ms";
  } else if (outcome.cancelled) {
    kind = NetErrorKind::Cancelled;
  } else if (sink.fileErrno) {
    kind = NetErrorKind::File;
    detail = std::string("falha ao gravar o arquivo: ") + std::strerror(sink.fileErrno);
  } else {
    detail = detail::CurlText(outcome.code, errorBuffer);
  }
  std::string message = detail::DescribeFailure(kind, where, detail);
  // Removes the client password, the proxy password and any password in the URL from the final
  // message.
  message = detail::Scrub(std::move(message), {password, proxy.password, UrlPassword(request.url)});
  throw NetError(kind, message, outcome.code, code);
}

// The order matters: validate, build headers, reset, then set options, because the reset discards
// every option set before it.
HttpResponse HttpClient::Impl::Execute(const HttpRequest& request, Sink& sink) {
  Validate(request);
  // Must outlive the transfer, because CURLOPT_HTTPHEADER stores only the list's pointer.
  detail::Slist headers = BuildHeaders(request);
  // Zero-filled so its text reads as empty when libcurl wrote nothing.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  HttpResponse response;

  CURL* h = easy.get();
  curl_easy_reset(h);  // keeps connections and cookies, drops the last call's options
  SetConnectionOptions(request, errorBuffer);
  SetMethod(request);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ReadHeader);
  // ReadHeader writes straight into response, so statusLine, reason and headers describe the last
  // reply received.
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response);

  const long timeoutMs = request.responseTimeoutMs.value_or(responseTimeoutMs);
  const detail::TransferOutcome outcome = detail::RunTransfer(multi.get(), h, timeoutMs, request.progress);
  // Options point into locals of this call: drop them before leaving.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  if (outcome.code != CURLE_OK || outcome.responseTimedOut || outcome.cancelled) {
    // Cleared before Fail because Fail throws and the header list is freed during unwinding.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    Fail(request, outcome, sink, errorBuffer, timeoutMs);
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);

  // The status comes from libcurl, not from the parsed status line; reason falls back to the table
  // only when the server sent none.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  const char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    response.effectiveUrl = effective;
  if (response.reason.empty()) response.reason = StandardReason(response.status);
  return response;
}

// ---------------------------------------------------------------------------

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

void HttpClient::SetConnectTimeoutMs(long ms) {
  // Negative values are clamped to 0.
  impl_->connectTimeoutMs = std::max(0L, ms);
}
void HttpClient::SetResponseTimeoutMs(long ms) {
  impl_->responseTimeoutMs = std::max(0L, ms);
}
long HttpClient::ConnectTimeoutMs() const {
  return impl_->connectTimeoutMs;
}
long HttpClient::ResponseTimeoutMs() const {
  return impl_->responseTimeoutMs;
}

void HttpClient::SetUserAgent(std::string userAgent) {
  // Only line breaks are refused; any other text, including leading blanks, is sent as given.
  if (HasLineBreak(userAgent)) Refuse("O agente de usuário contém quebra de linha (CR/LF).");
  impl_->userAgent = std::move(userAgent);
}

void HttpClient::SetBasicAuth(std::string user, std::string password) {
  impl_->basicAuth = true;
  impl_->user = std::move(user);
  impl_->password = std::move(password);
}

void HttpClient::ClearBasicAuth() {
  impl_->basicAuth = false;
  impl_->user.clear();
  impl_->password.clear();
}

// Validates first, then drops every existing header of that name regardless of case, so the list
// never holds duplicates; an empty value only removes.
void HttpClient::SetDefaultHeader(std::string name, std::string value) {
  CheckHeader(name, value);
  auto& list = impl_->defaultHeaders;
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const auto& h) { return EqualsNoCase(h.first, name); }),
      list.end());
  if (!value.empty()) list.emplace_back(std::move(name), std::move(value));
}

void HttpClient::SetProxy(ProxySettings proxy) {
  // Explicit mode needs a host. The line-break check covers host, user and password in every mode.
  if (proxy.mode == ProxySettings::Mode::Explicit && proxy.host.empty())
    Refuse("Servidor proxy não informado.");
  if (HasLineBreak(proxy.host) || HasLineBreak(proxy.user) || HasLineBreak(proxy.password))
    Refuse("As configurações do proxy contêm quebra de linha (CR/LF).");
  impl_->proxy = std::move(proxy);
}

const ProxySettings& HttpClient::Proxy() const {
  return impl_->proxy;
}
void HttpClient::SetTls(TlsSettings tls) {
  impl_->tls = std::move(tls);
}
const TlsSettings& HttpClient::Tls() const {
  return impl_->tls;
}

void HttpClient::SetFollowRedirects(bool follow, long maxRedirects) {
  impl_->followRedirects = follow;
  impl_->maxRedirects = std::max(0L, maxRedirects);
}

void HttpClient::ClearCookies() {
  // Acts on the handle at once rather than at the next call; the cookie store outlives
  // curl_easy_reset, so this is the only way here to empty it.
  curl_easy_setopt(impl_->easy.get(), CURLOPT_COOKIELIST, "ALL");
}

// The body collects in a local string and is moved into the response after Execute; if Execute
// throws, nothing is returned.
HttpResponse HttpClient::Perform(const HttpRequest& request) {
  std::string body;
  Sink sink;
  sink.memory = &body;
  HttpResponse response = impl_->Execute(request, sink);
  response.body = std::move(body);
  return response;
}

HttpResponse HttpClient::Get(const std::string& url, const HttpHeaders& headers) {
  HttpRequest request;
  request.url = url;
  request.headers = headers;
  return Perform(request);
}

HttpResponse HttpClient::Post(const std::string& url, std::string body, std::string contentType,
                              const HttpHeaders& headers) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers = headers;
  request.body = std::move(body);
  request.contentType = std::move(contentType);
  return Perform(request);
}

HttpResponse HttpClient::PostForm(const std::string& url, const FormFields& fields,
                                  const HttpHeaders& headers) {
  // A Content-Type in headers still wins over the form type, because BuildHeaders checks the
  // request's own headers first.
  return Post(url, FormEncode(fields), "application/x-www-form-urlencoded", headers);
}

HttpResponse HttpClient::Put(const std::string& url, std::string body, std::string contentType,
                             const HttpHeaders& headers) {
  HttpRequest request;
  request.method = "PUT";
  request.url = url;
  request.headers = headers;
  request.body = std::move(body);
  request.contentType = std::move(contentType);
  return Perform(request);
}

HttpResponse HttpClient::Download(const std::string& url, const std::filesystem::path& destination,
                                  ProgressCallback progress, const HttpHeaders& headers) {
  // A path such as "dir/" has no file name and is refused before anything is created.
  if (destination.filename().empty()) Refuse("Arquivo de destino do download não informado.");
  const std::filesystem::path folder = destination.has_parent_path() ? destination.parent_path() : ".";
  // The temporary name adds 12 random hex digits and ".part", e.g. "report.pdf" becomes
  // "report.pdf.3fa9c0e1b2d4.part", in the destination's folder so the rename stays within one
  // directory.
  TempFile temp(folder / (destination.filename().string() + "." + RandomHex(12) + ".part"));
  if (!temp.Open()) throw FileError(temp.Path(), errno);

  HttpRequest request;
  request.url = url;
  request.headers = headers;
  request.progress = std::move(progress);
  Sink sink;
  sink.file = temp.Handle();
  HttpResponse response = impl_->Execute(request, sink);
  // Checked before Finish. The throw lets TempFile's destructor close and delete the partial file,
  // and an older destination file is left untouched.
  if (response.status >= 400) {
    std::string text =
        response.statusLine.empty() ? "HTTP " + std::to_string(response.status) : response.statusLine;
    throw HttpStatusError(text, response.status, response.reason, {});
  }
  // Flush or sync failure throws, and the destructor then removes the temporary file.
  if (!temp.Finish()) throw FileError(temp.Path(), errno);
  std::error_code error;
  // std::filesystem::rename replaces an existing destination of that name.
  std::filesystem::rename(temp.Path(), destination, error);
  if (error)
    throw NetError(NetErrorKind::File,
                   "Falha ao gravar o arquivo " + destination.string() + ": " + error.message());
  // Called only after the rename succeeds, so the destructor no longer tries to remove the old
  // temporary path.
  temp.Keep();
  // The body is empty because the Sink wrote it to the file.
  return response;
}

// ---------------------------------------------------------------------------

std::string UrlEncode(std::string_view text) {
  // Upper-case hex; "a b/ç" becomes "a%20b%2F%C3%A7".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // At most three output characters per input byte.
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    // c < 0x80 keeps bytes above 127 escaped even where the locale's isalnum accepts them.
    if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A space becomes %20, not '+'. No fields give an empty string, and an empty name still gives
// "=value".
std::string FormEncode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value);
  }
  return out;
}

// Cuts the query and fragment first, then the user part up to the last '@' of the authority.
// Without "://" the authority starts at 0, so "user@host/x" becomes "host/x".
std::string RedactUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const size_t scheme = url.find("://");
  const size_t authorityAt = scheme == std::string_view::npos ? 0 : scheme + 3;
  // Without a path, pathAt is the end of the string and the authority runs to the end.
  const size_t pathAt = std::min(url.find('/', authorityAt), url.size());
  const std::string_view authority = url.substr(authorityAt, pathAt - authorityAt);
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, authorityAt)) + std::string(authority.substr(at + 1)) +
         std::string(url.substr(pathAt));
}

}  // namespace net
