#pragma once
// Internal to net/: what HttpClient and SmtpSender share over libcurl (global
// start-up, owning handles, the transfer loop with the inactivity time-out,
// and the translation of libcurl's failures into NetError). Not for callers.
#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "net/NetError.h"

namespace net::detail {

// curl_global_init once per process, before the first handle.
void EnsureCurlGlobal();

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
  void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

EasyHandle NewEasy();
MultiHandle NewMulti();
// Appends a line to a list (raises NetError on allocation failure).
void Append(Slist& list, const std::string& line);

struct TransferOutcome {
  CURLcode code = CURLE_OK;
  bool responseTimedOut = false;  // our inactivity time-out fired
  bool cancelled = false;         // the progress callback said stop
};

// Runs one transfer of `easy` (options already set) inside `multi`, waiting
// at most `responseTimeoutMs` (0 = no limit) without any byte moving once
// connected. `progress` (may be empty) sees the reply body's bytes.
TransferOutcome RunTransfer(CURLM* multi, CURL* easy, long responseTimeoutMs,
                            const std::function<bool(std::int64_t, std::int64_t)>& progress);

NetErrorKind KindOf(CURLcode code);
// The Portuguese message of a failure: a prefix for the kind, the place
// (already redacted) and the detail (libcurl's text).
std::string DescribeFailure(NetErrorKind kind, std::string_view where, std::string_view detail);
// libcurl's error buffer when filled, else curl_easy_strerror.
std::string CurlText(CURLcode code, const char* errorBuffer);
// Replaces every occurrence of each secret of 4 characters or more by "***"
// (defence in depth: our messages never insert secrets, this guards
// libcurl's text).
std::string Scrub(std::string text, std::initializer_list<std::string_view> secrets);

// True when the text holds a CR or LF (header injection) or a NUL.
bool HasLineBreak(std::string_view text);

}  // namespace net::detail
