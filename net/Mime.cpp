/*
 * Builds RFC 5322/MIME mail text and SMTP envelope addresses from a MailMessage, along with the
 * encoders it needs: base64, quoted-printable, encoded words and dates. BuildMimeMessage
 * normalizes and checks every address and header value, writes the top headers through FoldHeader,
 * then appends the body tree from MessageEntity. Text plus HTML becomes multipart/alternative,
 * attachments with a Content-ID wrap the body in multipart/related, and the other attachments wrap
 * everything in multipart/mixed. Invalid input raises NetError of kind Invalid through Refuse.
 * EnvelopeSender and EnvelopeRecipients use the same normalization, so envelope and headers agree.
 */
#include "net/Mime.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>

#include "net/NetError.h"

namespace net {

namespace {

constexpr size_t kFoldAt = 78;      // RFC 5322: lines SHOULD stay within 78 characters
constexpr size_t kLongToken = 900;  // a header word this long is encoded instead (998 is the hard limit)
constexpr const char* kHex = "0123456789ABCDEF";

[[noreturn]] void Refuse(const std::string& what) {
  throw NetError(NetErrorKind::Invalid, what);
}

// Also refuses NUL; the explicit length 3 keeps the NUL in the set, where a plain literal would
// end before it.
bool HasLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

// Strips any isspace character at both ends, including CR, LF and tabs.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when not a lead byte.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
  return 0;
}

// Checks each lead byte and that every continuation byte has the form 10xxxxxx; a sequence cut off
// at the end fails.
bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8Length(static_cast<unsigned char>(s[i]));
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Printable ASCII only: a tab or any control byte makes the text not plain.
bool IsPlainAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// RFC 5322 atext: the characters allowed unquoted in an atom.
bool IsAtext(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// Lower-case hex from random_device, up to eight digits per draw; used for boundaries and
// generated Message-IDs.
std::string RandomHex(size_t digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::string out;
  while (out.size() < digits) {
    unsigned value = device();
    for (int i = 0; i < 8 && out.size() < digits; ++i, value >>= 4) out += kDigits[value & 15];
  }
  return out;
}

// "Name: tok tok tok" folded before a token when the line would pass 78
// characters; an empty token (from two blanks in a row) is never a fold
// point, so no folded line is made of blanks only.
std::string FoldHeader(std::string_view name, const std::vector<std::string>& tokens) {
  // The length check counts the blank written before the token. The condition lineLength >
  // name.size() + 1 prevents a fold straight after "Name:", so an overlong first token stays on
  // the header line. Example: at length 75, a 5-character token gives 75 + 1 + 5 = 81 > 78, so a
  // break comes first and the new line holds " token", length 6.
  std::string out(name);
  out += ':';
  size_t lineLength = out.size();
  for (const std::string& token : tokens) {
    if (!token.empty() && lineLength + 1 + token.size() > kFoldAt && lineLength > name.size() + 1) {
      // The blank written next opens the continuation line, which folding requires.
      out += "\r\n";
      lineLength = 0;
    }
    out += ' ';
    out += token;
    lineLength += 1 + token.size();
  }
  out += "\r\n";
  return out;
}

// Splits on single blanks. Two blanks in a row give an empty part, which FoldHeader writes back as
// an extra blank, so spacing survives. An empty text gives one empty part.
std::vector<std::string> SplitBlanks(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(' ', start)) != text.npos; start = at + 1)
    parts.emplace_back(text.substr(start, at - start));
  parts.emplace_back(text.substr(start));
  return parts;
}

// Words of an unstructured header value (the subject): plain ASCII as it is,
// anything else (or a word too long to fold, or text that would read as an
// encoded word) as encoded words.
std::vector<std::string> TextTokens(std::string_view text) {
  // Plain ASCII without "=?" is kept as words unless one word exceeds kLongToken and could not
  // fold within the hard line limit.
  if (IsPlainAscii(text) && text.find("=?") == text.npos) {
    std::vector<std::string> words = SplitBlanks(text);
    if (std::none_of(words.begin(), words.end(), [](const auto& w) { return w.size() > kLongToken; }))
      return words;
  }
  // EncodeWords separates its words with blanks, so each encoded word becomes one fold token.
  return SplitBlanks(EncodeWords(text));
}

// Display name as a phrase: atoms, a quoted string, or encoded words.
std::vector<std::string> NameTokens(std::string_view name) {
  // No tokens, so AddressHeader writes the bare address.
  if (name.empty()) return {};
  if (!IsPlainAscii(name) || name.find("=?") != name.npos) return SplitBlanks(EncodeWords(name));
  // Atoms separated by single blanks, with none at either end, stay unquoted. Anything else is
  // quoted, e.g. "Silva, J." because of its comma and period.
  if (std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || IsAtext(c); }) &&
      name.find("  ") == name.npos && name.front() != ' ' && name.back() != ' ')
    return SplitBlanks(name);
  // Backslash-escapes quotes and backslashes; the quoted string is a single token and is never
  // folded inside.
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return {quoted};
}

// Dot-atom addresses only (no quoted local parts, no comments, ASCII): what
// the ERP's e-mail fields hold, and nothing that could break the header.
bool IsValidAddress(std::string_view a) {
  const size_t at = a.find('@');
  if (at == 0 || at == a.npos || at + 1 >= a.size() || a.find('@', at + 1) != a.npos) return false;
  for (char c : a) {
    if (c <= 0x20 || c >= 0x7F) return false;
    if (std::string_view("<>()[]\\,;:\"").find(c) != std::string_view::npos) return false;
  }
  const std::string_view local = a.substr(0, at), domain = a.substr(at + 1);
  // front and back are in range because the '@' checks above leave both parts non-empty.
  auto dotsOk = [](std::string_view part) {
    return part.front() != '.' && part.back() != '.' && part.find("..") == part.npos;
  };
  return dotsOk(local) && dotsOk(domain);
}

// The address checked and trimmed, or empty when blank (a piece to skip).
std::optional<MailAddress> Normalize(const MailAddress& raw, std::string_view role) {
  if (HasLineBreak(raw.address) || HasLineBreak(raw.name))
    Refuse("O endereço ou o nome do " + std::string(role) + " contém quebra de linha (CR/LF).");
  MailAddress a{std::string(Trim(raw.address)), std::string(Trim(raw.name))};
  if (a.address.empty()) return std::nullopt;
  if (a.name.empty() && a.address.back() == '>') {
    const size_t open = a.address.rfind('<');
    if (open != std::string::npos) {
      std::string_view name = Trim(std::string_view(a.address).substr(0, open));
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
      // Takes the characters from after '<' up to but not including the final '>'.
      std::string inner(Trim(std::string_view(a.address).substr(open + 1, a.address.size() - open - 2)));
      a.name = std::string(name);
      a.address = std::move(inner);
    }
  }
  if (!IsValidAddress(a.address))
    Refuse("Endereço de e-mail inválido (" + std::string(role) + "): \"" + a.address + "\".");
  // Only the name needs the UTF-8 check; IsValidAddress already limits the address to ASCII.
  if (!IsValidUtf8(a.name)) Refuse("O nome do " + std::string(role) + " não está em UTF-8.");
  return a;
}

// Blank entries are dropped; one invalid entry raises for the whole list.
std::vector<MailAddress> NormalizeList(const std::vector<MailAddress>& list, std::string_view role) {
  std::vector<MailAddress> out;
  for (const MailAddress& raw : list)
    if (auto a = Normalize(raw, role)) out.push_back(std::move(*a));
  return out;
}

// A blank sender is refused, not skipped.
MailAddress NormalizeSender(const MailMessage& m) {
  auto from = Normalize(m.from, "remetente");
  if (!from) Refuse("Remetente do e-mail não informado.");
  return *from;
}

// One token per address when it fits on a line, so that folding keeps a
// name and its address together; a long name is folded between its words.
std::string AddressHeader(std::string_view name, const std::vector<MailAddress>& list) {
  // An address of up to 76 characters, comma included, stays one token. Longer entries are split
  // into their words, so a fold may fall between name words or before the <address>. Every address
  // but the last gets a comma.
  std::vector<std::string> tokens;
  for (size_t i = 0; i < list.size(); ++i) {
    std::vector<std::string> words = NameTokens(list[i].name);
    words.push_back(words.empty() ? list[i].address : "<" + list[i].address + ">");
    if (i + 1 < list.size()) words.back() += ',';
    std::string joined;
    for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
    if (joined.size() <= kFoldAt - 2)
      tokens.push_back(std::move(joined));
    else
      tokens.insert(tokens.end(), words.begin(), words.end());
  }
  return FoldHeader(name, tokens);
}

// Text after the first '@'; the sender has passed IsValidAddress, so one is present.
std::string Domain(const std::string& address) {
  return address.substr(address.find('@') + 1);
}

// --- bodies and attachments --------------------------------------------------

struct Entity {
  std::string contentType;  // for the "type" parameter of multipart/related
  std::string text;         // its headers, a blank line, its body (no final line end)
};

// Always UTF-8 and quoted-printable, so any byte of the body survives 7-bit transport and line
// limits.
Entity TextPart(std::string_view subtype, std::string_view body) {
  Entity e;
  e.contentType = "text/" + std::string(subtype);
  e.text = "Content-Type: " + e.contentType +
           "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
           EncodeQuotedPrintable(body);
  return e;
}

Entity Multipart(std::string_view subtype, const std::vector<Entity>& parts) {
  // "=_" cannot occur in quoted-printable or base64 output, so encoded parts never contain a
  // boundary line by accident; the random digits keep nested boundaries distinct.
  const std::string boundary = "=_cobranca_" + RandomHex(24);
  Entity e;
  e.contentType = "multipart/" + std::string(subtype);
  e.text = "Content-Type: " + e.contentType + ";\r\n";
  // The type parameter names the first part, the root. parts.front() relies on MessageEntity
  // always passing the body first.
  if (subtype == "related") e.text += " type=\"" + parts.front().contentType + "\";\r\n";
  e.text += " boundary=\"" + boundary + "\"\r\n\r\n";
  // Each part opens with "--boundary" and the list closes with "--boundary--", with no final line
  // end, as Entity::text expects.
  for (const Entity& part : parts) e.text += "--" + boundary + "\r\n" + part.text + "\r\n";
  e.text += "--" + boundary + "--";
  return e;
}

// RFC 2231 value characters: the rest is percent-encoded.
std::string Percent2231(std::string_view text) {
  // Same set as URL unreserved characters, with upper-case hex: "é" (C3 A9) becomes "%C3%A9".
  std::string out;
  for (unsigned char c : text) {
    if ((std::isalnum(c) && c < 0x80) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string QuotedParam(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// filename="..." for plain ASCII; otherwise filename*=UTF-8''... split into
// continuations (filename*0*, filename*1*...) that keep lines short.
std::string FileNameParam(std::string_view name) {
  // Plain names shorter than kLongToken use a quoted filename. Others use the RFC 2231 form, in
  // one piece up to 60 encoded characters.
  if (IsPlainAscii(name) && name.size() < kLongToken) return "filename=" + QuotedParam(name);
  const std::string encoded = Percent2231(name);
  constexpr size_t kPiece = 60;
  if (encoded.size() <= kPiece) return "filename*=UTF-8''" + encoded;
  std::string out;
  size_t index = 0;
  for (size_t at = 0; at < encoded.size(); ++index) {
    // Each piece holds at most 60 characters. If that would end inside a %XX, the piece stops
    // before the '%': with '%' at offset 58, end becomes 58 and the triplet opens the next piece.
    size_t end = std::min(at + kPiece, encoded.size());
    // never cut a %XX triplet
    if (end < encoded.size() && encoded[end - 1] == '%')
      end -= 1;
    else if (end < encoded.size() && end >= 2 && encoded[end - 2] == '%')
      end -= 2;
    // Continuations are joined by ';' and a folded line break.
    if (index > 0) out += ";\r\n ";
    out += "filename*" + std::to_string(index) + "*=" + (index == 0 ? "UTF-8''" : "") +
           encoded.substr(at, end - at);
    at = end;
  }
  return out;
}

// Reads the whole file into memory in binary mode; a failed open reports errno, or ENOENT when the
// stream left errno at zero.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    throw NetError(NetErrorKind::File, "Não foi possível ler o anexo " + path.string() + ": " +
                                           std::strerror(error ? error : ENOENT));
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw NetError(NetErrorKind::File, "Falha ao ler o anexo " + path.string() + ".");
  return bytes;
}

// source points into the MailMessage, which must outlive this; fileName and contentType hold
// values with the defaults filled in.
struct ResolvedAttachment {
  const MailAttachment* source;
  std::string fileName;
  std::string contentType;
};

// Fills the file name from the path and the type from the extension when they are absent. It then
// refuses line breaks, non-UTF-8 names, types without '/' or with non-ASCII text, and Content-IDs
// with blanks, angle brackets or quotes. MessageEntity resolves every attachment before any file
// is read.
ResolvedAttachment Resolve(const MailAttachment& a) {
  ResolvedAttachment r{&a, a.fileName, a.contentType};
  if (r.fileName.empty()) r.fileName = a.path.filename().string();
  if (r.fileName.empty()) Refuse("Anexo sem nome de arquivo.");
  if (HasLineBreak(r.fileName) || HasLineBreak(r.contentType) || HasLineBreak(a.contentId))
    Refuse("O nome, o tipo ou a identificação do anexo \"" + r.fileName +
           "\" contém quebra de linha (CR/LF).");
  if (!IsValidUtf8(r.fileName)) Refuse("O nome do anexo não está em UTF-8.");
  if (r.contentType.empty()) r.contentType = ContentTypeForFile(r.fileName);
  if (r.contentType.find('/') == std::string::npos || !IsPlainAscii(r.contentType))
    Refuse("Tipo de conteúdo inválido para o anexo \"" + r.fileName + "\": \"" + r.contentType + "\".");
  if (!a.contentId.empty() &&
      (!IsPlainAscii(a.contentId) || a.contentId.find_first_of(" <>\"") != std::string::npos))
    Refuse("Identificação (Content-ID) inválida para o anexo \"" + r.fileName + "\".");
  return r;
}

Entity AttachmentPart(const ResolvedAttachment& r) {
  const MailAttachment& a = *r.source;
  // With a path the file is read now and data is ignored; otherwise data is sent.
  const std::string bytes = a.path.empty() ? a.data : ReadFile(a.path);
  // Content-Type's name parameter carries non-ASCII names as encoded words, while
  // Content-Disposition carries the RFC 2231 form.
  const std::string shownName = IsPlainAscii(r.fileName) ? r.fileName : EncodeWords(r.fileName);
  Entity e;
  e.contentType = r.contentType;
  e.text = "Content-Type: " + r.contentType + ";\r\n name=" + QuotedParam(shownName) + "\r\n";
  e.text += "Content-Transfer-Encoding: base64\r\n";
  e.text += std::string("Content-Disposition: ") +
            (a.disposition == MailDisposition::Inline ? "inline" : "attachment") + ";\r\n " +
            FileNameParam(r.fileName) + "\r\n";
  if (!a.contentId.empty()) e.text += "Content-ID: <" + a.contentId + ">\r\n";
  e.text += "\r\n" + EncodeBase64(bytes);
  return e;
}

// Text and HTML together become multipart/alternative with the plain part first. When both are
// empty, an empty text/plain part is sent.
Entity BodyEntity(const MailMessage& m) {
  const bool text = !m.textBody.empty(), html = !m.htmlBody.empty();
  if (text && html)
    return Multipart("alternative", {TextPart("plain", m.textBody), TextPart("html", m.htmlBody)});
  if (html) return TextPart("html", m.htmlBody);
  return TextPart("plain", m.textBody);
}

// Attachments with a Content-ID join the body in multipart/related; the others go into an outer
// multipart/mixed. With no attachments, the body entity is the whole message body.
Entity MessageEntity(const MailMessage& m) {
  std::vector<ResolvedAttachment> related, mixed;
  for (const MailAttachment& a : m.attachments) (a.contentId.empty() ? mixed : related).push_back(Resolve(a));

  Entity body = BodyEntity(m);
  if (!related.empty()) {
    std::vector<Entity> parts{std::move(body)};
    for (const auto& r : related) parts.push_back(AttachmentPart(r));
    body = Multipart("related", parts);
  }
  if (mixed.empty()) return body;
  std::vector<Entity> parts{std::move(body)};
  for (const auto& r : mixed) parts.push_back(AttachmentPart(r));
  return Multipart("mixed", parts);
}

}  // namespace

// ---------------------------------------------------------------------------

MailAttachment MailAttachment::FromFile(std::filesystem::path path, MailDisposition disposition,
                                        std::string fileName) {
  // contentType stays empty, so Resolve derives it from the file name.
  MailAttachment a;
  a.path = std::move(path);
  a.fileName = std::move(fileName);
  a.disposition = disposition;
  return a;
}

MailAttachment MailAttachment::FromBytes(std::string data, std::string fileName, std::string contentType,
                                         MailDisposition disposition) {
  MailAttachment a;
  a.data = std::move(data);
  a.fileName = std::move(fileName);
  a.contentType = std::move(contentType);
  a.disposition = disposition;
  return a;
}

bool IsValidMailAddress(std::string_view text) {
  try {
    return Normalize({std::string(text), {}}, "destinatário").has_value();
  } catch (const NetError&) {
    return false;
  }
}

std::string EnvelopeSender(const MailMessage& message) {
  return NormalizeSender(message).address;
}

// Order is To, Cc, Bcc. Duplicates are dropped by the whole address ignoring case, keeping the
// first spelling. Bcc addresses appear only here, never in the headers.
std::vector<std::string> EnvelopeRecipients(const MailMessage& message) {
  std::vector<std::string> out;
  std::vector<std::string> seen;
  auto add = [&](const std::vector<MailAddress>& list, std::string_view role) {
    for (const MailAddress& a : NormalizeList(list, role)) {
      std::string key = Lower(a.address);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(std::move(key));
      out.push_back(a.address);
    }
  };
  add(message.to, "destinatário");
  add(message.cc, "destinatário em cópia");
  add(message.bcc, "destinatário em cópia oculta");
  return out;
}

std::string BuildMimeMessage(const MailMessage& m) {
  const MailAddress from = NormalizeSender(m);
  const std::vector<MailAddress> to = NormalizeList(m.to, "destinatário");
  const std::vector<MailAddress> cc = NormalizeList(m.cc, "destinatário em cópia");
  const std::vector<MailAddress> replyTo = NormalizeList(m.replyTo, "endereço de resposta");
  // Also validates the Bcc list, which BuildMimeMessage does not otherwise normalize.
  if (EnvelopeRecipients(m).empty()) Refuse("Nenhum destinatário do e-mail informado.");
  if (HasLineBreak(m.subject)) Refuse("O assunto do e-mail contém quebra de linha (CR/LF).");
  if (!IsValidUtf8(m.subject)) Refuse("O assunto do e-mail não está em UTF-8.");
  if (HasLineBreak(m.messageId))
    Refuse("A identificação da mensagem (Message-ID) contém quebra de linha (CR/LF).");
  if (!IsPlainAscii(m.messageId) || m.messageId.find_first_of(" <>") != std::string::npos)
    Refuse("Identificação da mensagem (Message-ID) inválida.");

  std::string out = "Date: " + FormatMailDate(m.date.value_or(std::chrono::system_clock::now())) + "\r\n";
  out += AddressHeader("From", {from});
  if (!replyTo.empty()) out += AddressHeader("Reply-To", replyTo);
  if (!to.empty()) out += AddressHeader("To", to);
  if (!cc.empty()) out += AddressHeader("Cc", cc);
  out += FoldHeader("Subject", TextTokens(m.subject));
  // A generated Message-ID is 32 random hex digits at the sender's domain.
  const std::string id = m.messageId.empty() ? RandomHex(32) + "@" + Domain(from.address) : m.messageId;
  out += "Message-ID: <" + id + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  // The entity text opens with its own Content-Type lines, so it continues the header block, and
  // its blank line separates headers from body.
  out += MessageEntity(m).text;
  // The entity text has no final line end, so it is added here.
  out += "\r\n";
  return out;
}

// ---------------------------------------------------------------------------

std::string EncodeBase64(std::string_view bytes, size_t lineLength) {
  // Encodes whole 3-byte groups, then pads one leftover byte with "==" or two with "=": "ab" gives
  // "YWI=". With lineLength 0, or a result no longer than it, the output is one line; otherwise
  // lines of lineLength are joined by CRLF with none at the end.
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string flat;
  flat.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // i + 2 < size keeps all three reads in range.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    flat += kAlphabet[(v >> 18) & 63];
    flat += kAlphabet[(v >> 12) & 63];
    flat += kAlphabet[(v >> 6) & 63];
    flat += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    flat += kAlphabet[(v >> 18) & 63];
    flat += kAlphabet[(v >> 12) & 63];
    flat += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    flat += '=';
  }
  if (lineLength == 0 || flat.size() <= lineLength) return flat;
  std::string out;
  out.reserve(flat.size() + flat.size() / lineLength * 2);
  for (size_t at = 0; at < flat.size(); at += lineLength) {
    if (at) out += "\r\n";
    out.append(flat, at, lineLength);
  }
  return out;
}

// CR, LF or CRLF in the text each become one CRLF hard break. A blank or tab is literal except
// before a line end, where it would be lost, so "x " ends as "x=20". '=' is always encoded, and
// soft breaks "=\r\n" keep lines at 76 characters at most.
std::string EncodeQuotedPrintable(std::string_view text) {
  constexpr size_t kMaxContent = 75;  // plus the "=" of a soft break: 76
  std::string out;
  size_t lineLength = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
      lineLength = 0;
      continue;
    }
    const bool atLineEnd = i + 1 == text.size() || text[i + 1] == '\r' || text[i + 1] == '\n';
    const unsigned char u = static_cast<unsigned char>(c);
    bool literal = (u >= 33 && u <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
    // The break is decided before writing, so a 3-character escape never straddles it.
    if (lineLength + (literal ? 1 : 3) > kMaxContent) {
      out += "=\r\n";
      lineLength = 0;
    }
    // A "." opening a line is encoded so that no SMTP hop can take it for the end of data.
    if (c == '.' && lineLength == 0) literal = false;
    if (literal) {
      out += c;
      lineLength += 1;
    } else {
      out += '=';
      out += kHex[u >> 4];
      out += kHex[u & 15];
      lineLength += 3;
    }
  }
  return out;
}

// Cuts only at UTF-8 sequence boundaries, so a character is never split between two encoded words.
// A stray byte counts as one byte. A truncated sequence at the end is clamped to the text's
// length.
std::string EncodeWords(std::string_view text) {
  // 39 bytes: 52 base64 characters + "=?UTF-8?B?" + "?=" = 64, so that even
  // the first word after "Reply-To: " keeps its line within 78 characters.
  constexpr size_t kMaxBytes = 39;
  std::string out;
  size_t at = 0;
  do {
    size_t end = at;
    while (end < text.size()) {
      size_t n = Utf8Length(static_cast<unsigned char>(text[end]));
      if (n == 0) n = 1;  // a stray byte travels alone
      if (end + n - at > kMaxBytes) break;
      end = std::min(end + n, text.size());
    }
    if (end == at) end = std::min(at + 1, text.size());
    if (!out.empty()) out += ' ';
    out += "=?UTF-8?B?" + EncodeBase64(text.substr(at, end - at), 0) + "?=";
    at = end;
  } while (at < text.size());
  return out;
}

// Always UTC with "+0000" and English day and month names regardless of locale, in the form "Day,
// DD Mon YYYY HH:MM:SS +0000".
std::string FormatMailDate(std::chrono::system_clock::time_point when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  // gmtime_r fills a local tm and is reentrant, unlike gmtime.
  gmtime_r(&t, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

// Matches the text after the last dot, ignoring case, so "Relatório.PDF" gives application/pdf. No
// dot, an unknown extension or a trailing dot gives application/octet-stream.
std::string ContentTypeForFile(std::string_view fileName) {
  struct Known {
    const char* extension;
    const char* type;
  };
  static constexpr Known kTypes[] = {
      {"pdf", "application/pdf"}, {"png", "image/png"},       {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},     {"gif", "image/gif"},       {"bmp", "image/bmp"},
      {"html", "text/html"},      {"htm", "text/html"},       {"txt", "text/plain"},
      {"csv", "text/csv"},        {"xml", "application/xml"}, {"json", "application/json"},
      {"zip", "application/zip"},
  };
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string extension = Lower(fileName.substr(dot + 1));
  for (const Known& k : kTypes)
    if (extension == k.extension) return k.type;
  return "application/octet-stream";
}

}  // namespace net
