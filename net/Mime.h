#pragma once
// An e-mail message and its MIME form (RFC 5322, 2045-2047, 2231), built by
// us and sent by SmtpSender. Text is UTF-8 throughout.
//
// Shape of the built message:
//   multipart/mixed            only when there are attachments without a content id
//     multipart/related        only when there are attachments with a content id
//       multipart/alternative  only when there are both a text and an HTML body
//         text/plain; charset=UTF-8 (quoted-printable)
//         text/html;  charset=UTF-8 (quoted-printable)
//       parts with Content-ID (base64)
//     other attachments (base64), disposition inline or attachment
// A message without any body gets an empty text/plain part.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct MailAddress {
  // "fulano@example.com"; "Fulano <fulano@example.com>" is also accepted when
  // `name` is empty. Blank addresses are skipped where a list is read.
  std::string address;
  std::string name;  // display name, any UTF-8; empty for none
};

enum class MailDisposition { Attachment, Inline };

struct MailAttachment {
  // The file is read when the message is built (a missing file raises
  // NetError File). When `path` is empty, `data` holds the bytes.
  std::filesystem::path path;
  std::string data;
  std::string fileName;     // name shown; default: the file name of `path`
  std::string contentType;  // default: ContentTypeForFile(fileName)
  MailDisposition disposition = MailDisposition::Attachment;
  std::string contentId;  // without angle brackets; referenced as "cid:..." from the HTML body

  static MailAttachment FromFile(std::filesystem::path path,
                                 MailDisposition disposition = MailDisposition::Attachment,
                                 std::string fileName = {});
  static MailAttachment FromBytes(std::string data, std::string fileName, std::string contentType = {},
                                  MailDisposition disposition = MailDisposition::Attachment);
};

struct MailMessage {
  MailAddress from;
  std::vector<MailAddress> to;
  std::vector<MailAddress> cc;
  std::vector<MailAddress> bcc;  // envelope only, never written into the headers
  std::vector<MailAddress> replyTo;
  std::string subject;
  std::string textBody;  // plain text; LF or CR LF line ends
  std::string htmlBody;  // HTML; with textBody both go as multipart/alternative
  std::vector<MailAttachment> attachments;
  // Header values that tests fix; generated when empty.
  std::optional<std::chrono::system_clock::time_point> date;  // default: now
  std::string messageId;  // without angle brackets; default: random @ the sender's domain
};

// The whole message, headers and body, lines ended by CR LF. Raises NetError
// Invalid (CR/LF or a bad address, no sender, no recipient, text not UTF-8)
// or File (an attachment that cannot be read).
std::string BuildMimeMessage(const MailMessage& message);
// The sender's address as the envelope's MAIL FROM uses it.
std::string EnvelopeSender(const MailMessage& message);
// Every To, Cc and Bcc address, blank ones skipped, each once (letter case
// ignored), in that order. Raises NetError Invalid like BuildMimeMessage.
std::vector<std::string> EnvelopeRecipients(const MailMessage& message);

// True when BuildMimeMessage takes `text` as a recipient: a dot-atom address
// ("fulano@example.com"), or one in angle brackets after a name, blanks
// around allowed. Blank text is not an address.
bool IsValidMailAddress(std::string_view text);

// Pieces, public for the tests and for callers that need them.
// Base64 (RFC 4648) in lines of `lineLength` characters joined by CR LF (no
// final line end); 0 = one line.
std::string EncodeBase64(std::string_view bytes, size_t lineLength = 76);
// Quoted-printable (RFC 2045): line ends (LF, CR LF or CR) become CR LF,
// lines of at most 76 characters, a leading "." encoded.
std::string EncodeQuotedPrintable(std::string_view text);
// RFC 2047 "B" encoded words of UTF-8 text, each at most 75 characters and
// never splitting a character, joined by a blank.
std::string EncodeWords(std::string_view text);
// "Thu, 12 Dec 2024 14:35:00 +0000" (RFC 5322, in UTC).
std::string FormatMailDate(std::chrono::system_clock::time_point when);
// application/pdf, image/png... from the extension; application/octet-stream otherwise.
std::string ContentTypeForFile(std::string_view fileName);

}  // namespace net
