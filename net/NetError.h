#pragma once
// The one failure type of net/. Every failure of the HTTP client and of the
// SMTP sender is a NetError (or, for the HTTP status check, an
// HttpStatusError). Messages are in Portuguese and carry libcurl's own error
// text where there is one; they never hold a password, a user name given for
// authentication, nor the query string or user part of a URL. Callers that
// need a message of their own (the program's own texts) switch on Kind().
#include <stdexcept>
#include <string>

namespace net {

enum class NetErrorKind {
  Invalid,     // the request itself is refused before anything is sent (CR/LF in a header, bad address...)
  Connection,  // name not resolved, connection refused, connection lost, proxy unreachable
  Timeout,     // connection time-out or response (inactivity) time-out
  Tls,         // certificate not trusted, name mismatch, handshake failure, STARTTLS not offered
  Login,       // credentials refused (SMTP AUTH)
  Refused,     // the SMTP server refused the sender, a recipient or the message
  HttpStatus,  // an HTTP status >= 400 turned into an error (HttpStatusError), or a failed download
  Cancelled,   // the caller's progress callback asked to stop
  File,        // a local file could not be read or written
  Protocol,    // anything else the transport reports (bad reply, too many redirects...)
};

class NetError : public std::runtime_error {
 public:
  // curlCode: the CURLcode when libcurl reported the failure, else 0.
  // responseCode: the last HTTP status or SMTP reply code seen, else 0.
  NetError(NetErrorKind kind, const std::string& message, int curlCode = 0, long responseCode = 0)
      : std::runtime_error(message), kind_(kind), curlCode_(curlCode), responseCode_(responseCode) {}

  NetErrorKind Kind() const { return kind_; }
  int CurlCode() const { return curlCode_; }
  long ResponseCode() const { return responseCode_; }

 private:
  NetErrorKind kind_;
  int curlCode_;
  long responseCode_;
};

// An HTTP reply whose status is >= 400, raised only on request
// (HttpResponse::ThrowIfError, HttpClient::Download). what() is the status
// line as received ("HTTP/1.1 404 Not Found"), which is what the postal-code
// lookup shows as the text of the HTTP error.
class HttpStatusError : public NetError {
 public:
  HttpStatusError(const std::string& message, long status, std::string reason, std::string body)
      : NetError(NetErrorKind::HttpStatus, message, 0, status),
        reason_(std::move(reason)),
        body_(std::move(body)) {}

  long Status() const { return ResponseCode(); }
  const std::string& Reason() const { return reason_; }
  // The reply's body (bytes), empty for downloads.
  const std::string& Body() const { return body_; }

 private:
  std::string reason_;
  std::string body_;
};

}  // namespace net
