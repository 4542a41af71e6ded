// The MIME message built for the SMTP sender, checked without a server.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "NetTestSupport.h"
#include "net/Mime.h"
#include "net/NetError.h"

namespace {

using net::MailAddress;
using net::MailAttachment;
using net::MailDisposition;
using net::MailMessage;
using net::NetError;
using net::NetErrorKind;

// Independent decoders for the round trips.
std::string DecodeQuotedPrintable(const std::string& in) {
  // Walks the encoded text once: a '=' followed by CRLF is a soft line break and is dropped, any
  // other '=' takes the next two characters as a hex byte, so "=3D" yields '=' and "a=\r\nb"
  // yields "ab".
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out += in[i];
    } else if (in.compare(i, 3, "=\r\n") == 0) {
      i += 2;
    } else {
      out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
  }
  return out;
}

// Splits on CRLF only, and always pushes the text after the last break, so "a\r\n" gives {"a", ""}
// and an empty string gives {""}; a bare LF stays inside a line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

// The smallest message the builder accepts: a sender whose display name is non-ASCII, one
// recipient with no name, a plain subject and a short text body.
MailMessage Basic() {
  MailMessage m;
  m.from = {"cobranca@empresa.com.br", "Cobrança"};
  m.to = {{"cliente@exemplo.com", ""}};
  m.subject = "Boleto";
  m.textBody = "Olá";
  return m;
}

// Cuts at the first blank line, which ends the headers; if there is none, find returns npos and
// substr keeps the whole string.
std::string HeaderBlock(const std::string& mime) {
  return mime.substr(0, mime.find("\r\n\r\n"));
}

TEST(Mime, Base64) {
  struct Case {
    std::string_view in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string_view("\xff\xfe\x00", 3), "//4A"}};
  // A second argument of 0 gives one unbroken line, which these exact-output cases compare
  // against.
  for (const auto& c : cases) EXPECT_EQ(net::EncodeBase64(c.in, 0), c.out) << c.out;
  // 100 bytes make 34 groups of 4, so 136 characters; with the default width that becomes one line
  // of 76 and one of 60, with no CRLF after the last line, since Lines returns exactly 2 entries.
  const std::string wrapped = net::EncodeBase64(std::string(100, 'a'));
  const auto lines = Lines(wrapped);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 76u);
  EXPECT_EQ(lines[0] + lines[1], net::EncodeBase64(std::string(100, 'a'), 0));
}

TEST(Mime, QuotedPrintableCases) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  // These cases show the rules the encoder keeps: non-ASCII bytes and '=' become =XX, a blank or
  // tab at the end of a line is encoded, a dot at the start of a line becomes =2E, and LF, CR and
  // CRLF each become a single CRLF.
  const Case cases[] = {
      {"accents", "Olá ação", "Ol=C3=A1 a=C3=A7=C3=A3o"},
      {"equals", "a=b", "a=3Db"},
      {"blank before line end", "fim \nnovo\t", "fim=20\r\nnovo=09"},
      {"leading dot", ".\n.linha", "=2E\r\n=2Elinha"},
      {"CR LF kept as one break", "a\r\nb\rc", "a\r\nb\r\nc"},
      {"plain", "R$ 1.234,50", "R$ 1.234,50"},
  };
  for (const auto& c : cases) EXPECT_EQ(net::EncodeQuotedPrintable(c.in), c.out) << c.name;
}

TEST(Mime, QuotedPrintableLongLinesRoundTrip) {
  std::string text;
  // The repeated sentence adds accented characters that expand to =XX, while the runs of 200 dots
  // and 150 '=' (450 encoded characters) force many soft breaks, some of which land right before a
  // dot.
  for (int i = 0; i < 40; ++i) text += "Pagável em qualquer banco até o vencimento. ";
  text += "\n" + std::string(200, '.') + "\n" + std::string(150, '=') + " \n";
  const std::string encoded = net::EncodeQuotedPrintable(text);
  // Every output line, soft-broken ones included, must fit in 76 characters and must not begin
  // with a dot.
  for (const auto& line : Lines(encoded)) {
    EXPECT_LE(line.size(), 76u) << line;
    EXPECT_NE(line.front(), '.') << line;
  }
  std::string expected;
  // The decoder gives back CRLF breaks, so the expected text is the input with each LF replaced by
  // CRLF.
  for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(DecodeQuotedPrintable(encoded), expected);
}

TEST(Mime, EncodedWords) {
  // A non-ASCII subject becomes a single UTF-8 base64 encoded word when it is short enough.
  EXPECT_EQ(net::EncodeWords("Boleto nº 123"), "=?UTF-8?B?Qm9sZXRvIG7CuiAxMjM=?=");
  // Long text: several words, each at most 75 characters, none cutting a character.
  std::string text;
  for (int i = 0; i < 10; ++i) text += "ação çãõ ";
  const std::string words = net::EncodeWords(text);
  // Reading with >> splits the result on whitespace, so each token is one encoded word.
  std::istringstream in(words);
  std::string word;
  int count = 0;
  while (in >> word) {
    ++count;
    // Each word must stay within the 75-character encoded-word limit and start with the UTF-8
    // base64 prefix, and the text must need more than one word.
    EXPECT_LE(word.size(), 75u);
    EXPECT_EQ(word.rfind("=?UTF-8?B?", 0), 0u);
  }
  EXPECT_GT(count, 1);
}

TEST(Mime, DateHeaderIsRfc5322InUtc) {
  // The date is expected in the RFC 5322 form, always in UTC with a +0000 offset; time zero is
  // checked as well.
  EXPECT_EQ(net::FormatMailDate(std::chrono::system_clock::from_time_t(1734014100)),
            "Thu, 12 Dec 2024 14:35:00 +0000");
  EXPECT_EQ(net::FormatMailDate(std::chrono::system_clock::from_time_t(0)),
            "Thu, 01 Jan 1970 00:00:00 +0000");
}

TEST(Mime, ContentTypeFromExtension) {
  struct Case {
    const char* name;
    const char* type;
  };
  // The extension match ignores case, and an unknown extension or a name without one falls back to
  // application/octet-stream.
  const Case cases[] = {{"boleto.pdf", "application/pdf"},
                        {"BOLETO.PDF", "application/pdf"},
                        {"logo.png", "image/png"},
                        {"foto.jpeg", "image/jpeg"},
                        {"boleto.html", "text/html"},
                        {"remessa.rem", "application/octet-stream"},
                        {"sem-extensao", "application/octet-stream"}};
  for (const auto& c : cases) EXPECT_EQ(net::ContentTypeForFile(c.name), c.type) << c.name;
}

TEST(Mime, HeadersOfASimpleMessage) {
  MailMessage m = Basic();
  m.date = std::chrono::system_clock::from_time_t(1734014100);
  m.messageId = "id123@empresa.com.br";
  m.cc = {{"financeiro@empresa.com.br", "Financeiro"}};
  m.replyTo = {{"resposta@empresa.com.br", ""}};
  const std::string mime = net::BuildMimeMessage(m);
  // Fixes the full header order; an empty display name gives the bare address, the non-ASCII
  // sender name is an encoded word, and the Message-ID gets angle brackets.
  EXPECT_EQ(HeaderBlock(mime),
            "Date: Thu, 12 Dec 2024 14:35:00 +0000\r\n"
            "From: =?UTF-8?B?Q29icmFuw6dh?= <cobranca@empresa.com.br>\r\n"
            "Reply-To: resposta@empresa.com.br\r\n"
            "To: cliente@exemplo.com\r\n"
            "Cc: Financeiro <financeiro@empresa.com.br>\r\n"
            "Subject: Boleto\r\n"
            "Message-ID: <id123@empresa.com.br>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: quoted-printable");
  // A message with only a text body is a single quoted-printable part whose body ends with CRLF.
  EXPECT_EQ(mime.substr(mime.find("\r\n\r\n")), "\r\n\r\nOl=C3=A1\r\n");
}

TEST(Mime, NamesWithSpecialsAreQuoted) {
  MailMessage m = Basic();
  m.to = {{"a@x.com", "Silva, Joao \"Jr\""}, {"Fulano de Tal <b@x.com>", ""}, {"c@x.com", "Ana Maria"}};
  const std::string headers = HeaderBlock(net::BuildMimeMessage(m));
  // A name holding a comma or quotes is quoted, with backslashes before the inner quotes; an
  // address field that already holds "name <addr>" with no name is written as given; the header
  // folds before the third recipient.
  EXPECT_NE(headers.find(
                "To: \"Silva, Joao \\\"Jr\\\"\" <a@x.com>, Fulano de Tal <b@x.com>,\r\n Ana Maria <c@x.com>"),
            std::string::npos)
      << headers;
}

TEST(Mime, BccIsNeverWrittenAndEmptyPiecesAreSkipped) {
  MailMessage m = Basic();
  // Addresses are trimmed, entries left empty by trimming are skipped, and Bcc entries reach only
  // the envelope, never the headers.
  m.to = {{"", ""}, {"  a@x.com ", ""}, {" ", ""}};
  m.cc = {{"b@x.com", ""}, {"A@X.COM", ""}};
  m.bcc = {{"oculto@x.com", "Oculto"}, {"", ""}};
  const std::string mime = net::BuildMimeMessage(m);
  EXPECT_EQ(mime.find("oculto"), std::string::npos);
  EXPECT_EQ(mime.find("Bcc"), std::string::npos);
  EXPECT_NE(mime.find("To: a@x.com\r\n"), std::string::npos);
  EXPECT_EQ(net::EnvelopeRecipients(m), (std::vector<std::string>{"a@x.com", "b@x.com", "oculto@x.com"}));
  EXPECT_EQ(net::EnvelopeSender(m), "cobranca@empresa.com.br");
}

TEST(Mime, LineBreaksAreRefusedEverywhereInHeaders) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because every lambda below captures nothing.
    void (*change)(MailMessage&);
  };
  const Case cases[] = {
      {"from address", [](MailMessage& m) { m.from.address = "a@x.com\r\nBcc: vitima@x.com"; }},
      {"from name", [](MailMessage& m) { m.from.name = "Nome\nBcc: vitima@x.com"; }},
      {"to address", [](MailMessage& m) { m.to[0].address = "a@x.com\n"; }},
      {"to name", [](MailMessage& m) { m.to[0].name = "x\ry"; }},
      {"cc address",
       [](MailMessage& m) {
         m.cc = {{"b@x.com\r\n", ""}};
       }},
      {"bcc address",
       [](MailMessage& m) {
         m.bcc = {{"b@x.com\nRCPT TO:<c@x.com>", ""}};
       }},
      {"reply-to",
       [](MailMessage& m) {
         m.replyTo = {{"r@x.com", "a\nb"}};
       }},
      {"subject", [](MailMessage& m) { m.subject = "Boleto\r\nBcc: vitima@x.com"; }},
      {"subject LF", [](MailMessage& m) { m.subject = "Boleto\n"; }},
      {"attachment name",
       [](MailMessage& m) { m.attachments = {MailAttachment::FromBytes("x", "a\r\nb.pdf")}; }},
      {"attachment type",
       [](MailMessage& m) {
         m.attachments = {MailAttachment::FromBytes("x", "a.pdf", "application/pdf\r\nX: 1")};
       }},
      {"attachment content id",
       [](MailMessage& m) {
         auto a = MailAttachment::FromBytes("x", "a.png");
         a.contentId = "logo\r\nX: 1";
         m.attachments = {a};
       }},
      {"message id", [](MailMessage& m) { m.messageId = "a\r\nb"; }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh valid message and changes a single field, so any refusal comes
    // from that field.
    MailMessage m = Basic();
    c.change(m);
    try {
      net::BuildMimeMessage(m);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const NetError& e) {
      EXPECT_EQ(e.Kind(), NetErrorKind::Invalid) << c.name;
      // Besides the Invalid kind, the error text must contain this phrase, so callers get the same
      // reason for every field.
      EXPECT_NE(std::string(e.what()).find("quebra de linha"), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

TEST(Mime, BadAddressesAndMissingPartiesAreRefused) {
  // Each of these is refused as Invalid: missing or doubled '@', empty local part or domain, a
  // blank, a non-ASCII local part, an empty domain label, a leading dot, a comma, or a stray '<'.
  for (const char* bad : {"semarroba", "a@", "@b.com", "a b@c.com", "a@b@c.com", "ação@x.com", "a@x..com",
                          ".a@x.com", "a,b@x.com", "<a@x.com"}) {
    MailMessage m = Basic();
    m.to = {{bad, ""}};
    try {
      net::BuildMimeMessage(m);
      ADD_FAILURE() << bad << ": accepted";
    } catch (const NetError& e) {
      EXPECT_EQ(e.Kind(), NetErrorKind::Invalid) << bad;
    }
  }
  MailMessage noSender = Basic();
  // A sender that trims to nothing is refused even with a display name.
  noSender.from = {" ", "Nome"};
  EXPECT_THROW(net::BuildMimeMessage(noSender), NetError);
  MailMessage noRecipient = Basic();
  // Entries that leave no usable recipient make the build throw, whether it is a lone ";" or only
  // empty entries.
  noRecipient.to = {{"", ""}, {";", ""}};
  EXPECT_THROW(net::BuildMimeMessage(noRecipient), NetError);
  noRecipient.to = {{"", ""}};
  EXPECT_THROW(net::BuildMimeMessage(noRecipient), NetError);
  MailMessage badUtf8 = Basic();
  // A UTF-8 lead byte with no continuation byte makes the subject invalid.
  badUtf8.subject = "Boleto \xC3";
  EXPECT_THROW(net::BuildMimeMessage(badUtf8), NetError);
}

TEST(Mime, LongSubjectsAreFolded) {
  MailMessage m = Basic();
  m.subject =
      "Boleto de cobrança referente às parcelas de janeiro, fevereiro e março de 2025 — vencimento 10/04";
  std::string headers = HeaderBlock(net::BuildMimeMessage(m));
  // Folded header lines must fit in 78 characters.
  for (const auto& line : Lines(headers)) EXPECT_LE(line.size(), 78u) << line;
  // "Subject: " plus 120 letters is already 129 characters, but with no blank inside the run it
  // stays whole and the fold happens only at the single blank.
  m.subject = std::string(120, 'a') + " " + std::string(10, 'b');  // ASCII: folded at the blank
  headers = HeaderBlock(net::BuildMimeMessage(m));
  EXPECT_NE(headers.find("Subject: " + std::string(120, 'a') + "\r\n " + std::string(10, 'b')),
            std::string::npos);
}

TEST(Mime, StructureFollowsBodiesAndAttachments) {
  MailMessage m = Basic();
  m.htmlBody = "<p>Olá</p><img src=\"cid:logo\">";
  auto logo = MailAttachment::FromBytes("PNG", "logo.png", "", MailDisposition::Inline);
  logo.contentId = "logo";
  m.attachments = {logo, MailAttachment::FromBytes("%PDF", "boleto.pdf", "", MailDisposition::Inline)};
  const std::string mime = net::BuildMimeMessage(m);
  // Positions of each part header in the output; their order below shows the nesting.
  const size_t mixed = mime.find("Content-Type: multipart/mixed;");
  const size_t related = mime.find("Content-Type: multipart/related;\r\n type=\"multipart/alternative\"");
  const size_t alternative = mime.find("Content-Type: multipart/alternative;");
  const size_t plain = mime.find("Content-Type: text/plain; charset=UTF-8");
  const size_t html = mime.find("Content-Type: text/html; charset=UTF-8");
  const size_t png = mime.find("Content-Type: image/png;\r\n name=\"logo.png\"");
  const size_t pdf = mime.find("Content-Type: application/pdf;\r\n name=\"boleto.pdf\"");
  for (size_t at : {mixed, related, alternative, plain, html, png, pdf})
    ASSERT_NE(at, std::string::npos) << mime;
  // Expected nesting: mixed holds related, related holds alternative (text then HTML) followed by
  // the logo, and the PDF comes last.
  EXPECT_LT(mixed, related);
  EXPECT_LT(related, alternative);
  EXPECT_LT(alternative, plain);
  EXPECT_LT(plain, html);
  EXPECT_LT(html, png);
  EXPECT_LT(png, pdf);
  EXPECT_NE(mime.find("Content-ID: <logo>"), std::string::npos);
  // The PDF keeps its inline disposition even though it has no Content-ID.
  EXPECT_NE(mime.find("Content-Disposition: inline;\r\n filename=\"boleto.pdf\""), std::string::npos);

  MailMessage htmlOnly = Basic();
  htmlOnly.textBody.clear();
  htmlOnly.htmlBody = "<b>x</b>";
  // With no text body and no attachments, the top-level type is the HTML part itself, not a
  // multipart.
  EXPECT_NE(HeaderBlock(net::BuildMimeMessage(htmlOnly)).find("Content-Type: text/html; charset=UTF-8"),
            std::string::npos);
}

TEST(Mime, NonAsciiFileNamesUseRfc2231) {
  MailMessage m = Basic();
  m.attachments = {MailAttachment::FromBytes("x", "relatório.txt")};
  std::string mime = net::BuildMimeMessage(m);
  // A non-ASCII file name uses the RFC 2231 form, UTF-8 with percent-escaped bytes.
  EXPECT_NE(mime.find("Content-Disposition: attachment;\r\n filename*=UTF-8''relat%C3%B3rio.txt"),
            std::string::npos)
      << mime;
  m.attachments = {
      MailAttachment::FromBytes("x", std::string(30, 'a') + "çãõ" + std::string(40, 'b') + ".pdf")};
  mime = net::BuildMimeMessage(m);
  EXPECT_NE(mime.find("filename*0*=UTF-8''"), std::string::npos) << mime;
  EXPECT_NE(mime.find(";\r\n filename*1*="), std::string::npos) << mime;
}

TEST(Mime, MissingAttachmentFileIsAFileError) {
  MailMessage m = Basic();
  // FromFile does not fail for a missing path; the failure comes when the message is built.
  m.attachments = {MailAttachment::FromFile("/nao/existe/boleto.pdf", MailDisposition::Inline)};
  try {
    net::BuildMimeMessage(m);
    FAIL() << "accepted";
  } catch (const NetError& e) {
    // A missing file is reported as a File error, not Invalid, and its message names the path.
    EXPECT_EQ(e.Kind(), NetErrorKind::File);
    EXPECT_NE(std::string(e.what()).find("/nao/existe/boleto.pdf"), std::string::npos);
  }
}

}  // namespace
