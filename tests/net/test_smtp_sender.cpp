// SmtpSender against a real SMTP server (aiosmtpd) on 127.0.0.1, started by
// each test on a free port. What the server received is read back as the
// server and Python's standard e-mail parser saw it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "net/SmtpSender.h"

namespace {

using net::MailAttachment;
using net::MailDisposition;
using net::MailMessage;
using net::NetError;
using net::NetErrorKind;
using net::SmtpSecurity;
using net::SmtpSender;
using net::SmtpSettings;
using nettest::SmtpServerOptions;
using nettest::SmtpTestServer;
using nettest::TempDir;

// The login the TLS test server is started with and that Secure sends; the failure tests also
// check that the password never shows up in an error's text.
constexpr const char* kUser = "boletos@empresa.com.br";
constexpr const char* kPassword = "S3nha-Correta!";

// Settings for an unencrypted session on loopback with no user or password set; the other tests
// start from these and change the security mode, the credentials or the host.
SmtpSettings Plain(int port) {
  SmtpSettings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.security = SmtpSecurity::None;
  s.connectTimeoutMs = 10000;
  s.responseTimeoutMs = 20000;
  return s;
}

// The smallest message the tests build on: a sender whose display name has a non-ASCII letter, one
// recipient, a subject and a text body, each replaced where a test needs it.
MailMessage Message() {
  MailMessage m;
  m.from = {"cobranca@empresa.com.br", "Cobrança Empresa"};
  m.to = {{"cliente@exemplo.com", "Cliente"}};
  m.subject = "Boleto";
  m.textBody = "Segue o boleto.";
  return m;
}

// Removes the CR of every CRLF pair so a part as sent over SMTP can be compared with the LF text
// it was built from: "a\r\nb" becomes "a\nb". Each find starts again from the start of the string,
// and a lone CR not followed by LF is kept.
std::string Unix(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// Every byte value from 0 to 255, forty times over (10240 bytes), including NUL, CR, LF and bytes
// above 0x7F. It only comes back equal if the attachment is carried in a binary-safe encoding.
std::string AllBytes() {
  std::string s;
  for (int vez = 0; vez < 40; ++vez)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Returns the failure's cause as callers read it (Other when nothing failed).
net::SmtpFailureCause ExpectFailure(SmtpSender sender, const MailMessage& m, NetErrorKind kind,
                                    const std::vector<std::string>& mustNotAppear = {}) {
  // The sender is taken by value, so callers can pass a temporary built in place.
  try {
    sender.Send(m);
    // Send returned normally: this records a non-fatal failure and falls through to return Other.
    ADD_FAILURE() << "the message was reported as sent";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), kind) << e.what();
    // Each string listed here, usually a password, must be missing from the error's text.
    for (const auto& secret : mustNotAppear)
      EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << secret << " in " << e.what();
    return net::SmtpCause(e);
  }
  return net::SmtpFailureCause::Other;
}

// Each test gets its own temporary directory, which the test server and the TLS fixture's
// certificates use.
class SmtpSenderTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(SmtpSenderTest, RecipientsAndCopiesAsReceived) {
  SmtpTestServer server(dir_.Path());
  MailMessage m = Message();
  m.to = {{"primeiro@exemplo.com", ""}, {"", ""}, {"Segundo Cliente <segundo@exemplo.com>", ""}, {"  ", ""}};
  m.cc = {{"copia@empresa.com.br", "Financeiro"}, {"", ""}};
  // A blind copy must reach the envelope but show up neither in the headers nor anywhere in the
  // raw text.
  m.bcc = {{"oculta@empresa.com.br", ""}};
  SmtpSender(Plain(server.Port())).Send(m);

  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  const auto& mail = mails[0];
  EXPECT_EQ(mail.mailFrom, "cobranca@empresa.com.br");
  // The envelope order is To, then Cc, then Bcc, with the display names left out.
  EXPECT_EQ(mail.recipients, (std::vector<std::string>{"primeiro@exemplo.com", "segundo@exemplo.com",
                                                       "copia@empresa.com.br", "oculta@empresa.com.br"}));
  EXPECT_EQ(mail.headers.at("from"), "Cobrança Empresa <cobranca@empresa.com.br>");
  EXPECT_EQ(mail.headers.at("to"), "primeiro@exemplo.com, Segundo Cliente <segundo@exemplo.com>");
  EXPECT_EQ(mail.headers.at("cc"), "Financeiro <copia@empresa.com.br>");
  EXPECT_EQ(mail.headers.count("bcc"), 0u);
  EXPECT_EQ(mail.raw.find("oculta@"), std::string::npos);
  EXPECT_EQ(mail.headers.count("date"), 1u);
  // "@empresa.com.br>" is 16 characters, so this holds only if the first place that text occurs is
  // the very end of the Message-ID, that is, if the ID ends with the sender's domain.
  EXPECT_EQ(mail.headers.at("message-id").find("@empresa.com.br>"),
            mail.headers.at("message-id").size() - 16);
  EXPECT_TRUE(mail.defects.empty());
  // No login takes place in a Plain session.
  EXPECT_TRUE(mail.authUser.empty());
}

TEST_F(SmtpSenderTest, HtmlBodyWithPlainTextAlternative) {
  SmtpTestServer server(dir_.Path());
  MailMessage m = Message();
  // The line holding only "." would end the DATA phase unless the sender dot-stuffs it. The text
  // part is read back below and compared against this body.
  m.textBody = "Prezado cliente,\nsegue o boleto de R$ 1.234,50.\n.\nAté logo.";
  m.htmlBody =
      "<html><body><p>Prezado cliente,</p><p>segue o boleto de <b>R$ 1.234,50</b>.</p>"
      "<p>Até logo.</p></body></html>";
  SmtpSender(Plain(server.Port())).Send(m);

  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  const auto& parts = mails[0].parts;
  // The parts come as the parser walks them: the multipart container first, then its text and HTML
  // children.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].type, "multipart/alternative");
  EXPECT_EQ(parts[1].type, "text/plain");
  EXPECT_EQ(parts[1].charset, "utf-8");
  EXPECT_EQ(parts[2].type, "text/html");
  // Unix is needed here because the part arrives with CRLF line ends.
  EXPECT_EQ(Unix(mails[0].PartBytes(1)), m.textBody);  // the lone "." line survived SMTP
  EXPECT_EQ(Unix(mails[0].PartBytes(2)), m.htmlBody);
  EXPECT_TRUE(mails[0].defects.empty());
}

TEST_F(SmtpSenderTest, AttachmentNamesDispositionsAndBytes) {
  SmtpTestServer server(dir_.Path());
  const auto pdf = dir_.Path() / "boleto-000123.pdf";
  // A PDF header followed by every byte value, written to a file so FromFile reads it from disk.
  const std::string pdfBytes = "%PDF-1.4\n" + AllBytes();
  nettest::WriteFile(pdf, pdfBytes);

  MailMessage m = Message();
  m.htmlBody = "<p>Boleto em anexo</p><img src=\"cid:logo-banco\">";
  // The PNG signature holds CR, LF and 0x1a bytes. The empty third argument sits between the file
  // name and the Inline disposition.
  auto logo = MailAttachment::FromBytes("\x89PNG\r\n\x1a\n", "001.png", "", MailDisposition::Inline);
  logo.contentId = "logo-banco";
  // The PDF is given first, yet the expected walk puts the PNG, the one with a content id, before
  // it.
  m.attachments = {MailAttachment::FromFile(pdf, MailDisposition::Inline), logo,
                   MailAttachment::FromBytes("linha 1\nlinha 2", "relatório de março.txt")};
  SmtpSender(Plain(server.Port())).Send(m);

  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  const auto& mail = mails[0];
  std::vector<std::string> types;
  for (const auto& p : mail.parts) types.push_back(p.type);
  EXPECT_EQ(types, (std::vector<std::string>{"multipart/mixed", "multipart/related", "multipart/alternative",
                                             "text/plain", "text/html", "image/png", "application/pdf",
                                             "text/plain"}));
  const auto& png = mail.parts[5];
  EXPECT_EQ(png.disposition, "inline");
  EXPECT_EQ(png.fileName, "001.png");
  // The content id is set without angle brackets but must be sent inside them.
  EXPECT_EQ(png.contentId, "<logo-banco>");
  EXPECT_EQ(mail.PartBytes(5), std::string("\x89PNG\r\n\x1a\n"));

  const auto& boleto = mail.parts[6];
  // The file name comes from the path given to FromFile, and the Inline disposition holds even
  // without a content id.
  EXPECT_EQ(boleto.disposition, "inline");
  EXPECT_EQ(boleto.fileName, "boleto-000123.pdf");
  EXPECT_EQ(mail.PartBytes(6), pdfBytes);

  const auto& report = mail.parts[7];
  EXPECT_EQ(report.disposition, "attachment");
  EXPECT_EQ(report.fileName, "relatório de março.txt");
  EXPECT_EQ(mail.PartBytes(7), "linha 1\nlinha 2");
  EXPECT_TRUE(mail.defects.empty());
}

TEST_F(SmtpSenderTest, Utf8SubjectAndNames) {
  SmtpTestServer server(dir_.Path());
  MailMessage m = Message();
  // A long subject full of non-ASCII characters, which must arrive intact after header encoding.
  m.subject = "Boleto nº 000123 — vencimento 10/01/2025 — Associação Beneficente São João, parcela 3 de 12";
  m.to = {{"cliente@exemplo.com", "José Ação da Conceição"}};
  SmtpSender(Plain(server.Port())).Send(m);

  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].headers.at("subject"), m.subject);
  EXPECT_EQ(mails[0].headers.at("to"), "José Ação da Conceição <cliente@exemplo.com>");
  // The header block is everything before the first empty line (CRLF CRLF).
  const std::string head = mails[0].raw.substr(0, mails[0].raw.find("\r\n\r\n"));
  // The subject must be sent as a base64 UTF-8 encoded word.
  EXPECT_NE(head.find("Subject: =?UTF-8?B?"), std::string::npos);
  for (char c : head) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);  // headers are pure ASCII
}

// Before each test, SetUp makes a fresh certificate authority plus server certificate and key
// under dir_/pki. The server options and client settings below are both built from them.
class SmtpTlsTest : public SmtpSenderTest {
 protected:
  void SetUp() override {
    pkiDir_ = dir_.Path() / "pki";
    std::filesystem::create_directories(pkiDir_);
    pki_ = nettest::MakeTestPki(pkiDir_);
  }
  // With implicit set the server speaks TLS from connect; otherwise it offers STARTTLS. Either way
  // it requires the kUser/kPassword login.
  SmtpServerOptions TlsOptions(bool implicit) const {
    SmtpServerOptions o;
    o.cert = pki_.serverCert;
    o.key = pki_.serverKey;
    o.implicitTls = implicit;
    o.user = kUser;
    o.password = kPassword;
    return o;
  }
  // Plain settings plus the security mode, trust in the test's own CA file, and the login.
  SmtpSettings Secure(int port, SmtpSecurity security) const {
    SmtpSettings s = Plain(port);
    s.security = security;
    s.caFile = pki_.caCert.string();
    s.user = kUser;
    s.password = kPassword;
    return s;
  }

  std::filesystem::path pkiDir_;
  nettest::TestPki pki_;
};

TEST_F(SmtpTlsTest, StartTlsWithOwnAuthorityAndCheckedLogin) {
  SmtpTestServer server(dir_.Path(), TlsOptions(false));
  SmtpSender(Secure(server.Port(), SmtpSecurity::StartTls)).Send(Message());
  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  // authUser being set shows the login happened over the upgraded session.
  EXPECT_EQ(mails[0].authUser, kUser);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"cliente@exemplo.com"});
}

TEST_F(SmtpTlsTest, ImplicitTls) {
  SmtpTestServer server(dir_.Path(), TlsOptions(true));
  SmtpSender(Secure(server.Port(), SmtpSecurity::ImplicitTls)).Send(Message());
  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].authUser, kUser);
}

TEST_F(SmtpTlsTest, UntrustedCertificateIsRefused) {
  SmtpTestServer server(dir_.Path(), TlsOptions(false));
  SmtpSettings settings = Secure(server.Port(), SmtpSecurity::StartTls);
  settings.caFile.clear();  // the system's store does not know the test's authority
  EXPECT_EQ(ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Tls, {kPassword}),
            net::SmtpFailureCause::CertificateNotTrusted);

  // A CA from a second, unrelated test PKI must fail with a Tls error too; the cause is not
  // checked in this case.
  TempDir other;
  settings.caFile = nettest::MakeTestPki(other.Path()).caCert.string();
  ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Tls, {kPassword});
  // Neither refused handshake may have delivered anything.
  EXPECT_TRUE(server.Messages().empty());
}

TEST_F(SmtpTlsTest, WrongPasswordIsAFailure) {
  SmtpTestServer server(dir_.Path(), TlsOptions(false));
  SmtpSettings settings = Secure(server.Port(), SmtpSecurity::StartTls);
  // With the wrong password the error must be of kind Login, and its text must show neither the
  // wrong password nor the right one.
  settings.password = "senha-errada-42";
  EXPECT_EQ(
      ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Login, {"senha-errada-42", kPassword}),
      net::SmtpFailureCause::LoginRefused);
  EXPECT_TRUE(server.Messages().empty());
}

TEST_F(SmtpTlsTest, LoginRequiredButNotGivenIsAFailure) {
  SmtpTestServer server(dir_.Path(), TlsOptions(false));
  SmtpSettings settings = Secure(server.Port(), SmtpSecurity::StartTls);
  // With the credentials cleared, the server's demand for a login must end as Refused with the
  // LoginRequired cause.
  settings.user.clear();
  settings.password.clear();
  EXPECT_EQ(ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Refused),
            net::SmtpFailureCause::LoginRequired);
  EXPECT_TRUE(server.Messages().empty());
}

TEST_F(SmtpSenderTest, StartTlsRequiredButNotOfferedIsRefused) {
  // A server started without TLS options offers no STARTTLS, so asking for it must fail before
  // anything is sent.
  SmtpTestServer server(dir_.Path());
  SmtpSettings settings = Plain(server.Port());
  settings.security = SmtpSecurity::StartTls;
  EXPECT_EQ(ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Tls),
            net::SmtpFailureCause::StartTlsNotOffered);
  EXPECT_TRUE(server.Messages().empty());
}

// A refused recipient is left out and named with the server's answer; the
// others still get the message. With every recipient refused nothing goes
// and the failure names each.
TEST_F(SmtpSenderTest, RefusedRecipientIsNamedAndTheOthersGetTheMessage) {
  SmtpTestServer server(dir_.Path());
  // One sender is used across three sends, to show what Refused() holds after each of them.
  SmtpSender sender(Plain(server.Port()));
  MailMessage m = Message();
  // The test server answers 550 for the recusado addresses, as the checks below expect.
  m.cc = {{"recusado@exemplo.com", ""}, {"copia@exemplo.com", ""}};
  sender.Send(m);
  ASSERT_EQ(server.Messages().size(), 1u);
  EXPECT_EQ(server.Messages()[0].recipients,
            (std::vector<std::string>{"cliente@exemplo.com", "copia@exemplo.com"}));
  // Each refusal keeps the address, the numeric code and the server's whole reply line.
  ASSERT_EQ(sender.Refused().size(), 1u);
  EXPECT_EQ(sender.Refused()[0].address, "recusado@exemplo.com");
  EXPECT_EQ(sender.Refused()[0].code, 550);
  EXPECT_EQ(sender.Refused()[0].reply, "550 5.1.1 Mailbox unavailable");

  m.to = {{"recusado-1@exemplo.com", ""}};
  m.cc = {{"recusado-2@exemplo.com", ""}};
  // With every recipient refused, Send throws Refused carrying the 550 code, and its text names
  // each address with the reply.
  try {
    sender.Send(m);
    ADD_FAILURE() << "the message was reported as sent";
  } catch (const NetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Refused) << e.what();
    EXPECT_EQ(e.ResponseCode(), 550);
    EXPECT_EQ(net::SmtpCause(e), net::SmtpFailureCause::Refused);
    for (const char* nome : {"recusado-1@exemplo.com: 550 5.1.1 Mailbox unavailable",
                             "recusado-2@exemplo.com: 550 5.1.1 Mailbox unavailable"})
      EXPECT_NE(std::string(e.what()).find(nome), std::string::npos) << e.what();
  }
  // After the failed send, Refused() still lists both refusals.
  ASSERT_EQ(sender.Refused().size(), 2u);
  EXPECT_EQ(sender.Refused()[1].address, "recusado-2@exemplo.com");
  // The all-refused send delivered nothing, so only the first message is on the server.
  EXPECT_EQ(server.Messages().size(), 1u);

  // A later message that goes to all starts with no refusal of its own.
  sender.Send(Message());
  EXPECT_TRUE(sender.Refused().empty());
}

TEST_F(SmtpSenderTest, HeaderInjectionIsRefusedBeforeConnecting) {
  SmtpTestServer server(dir_.Path());
  MailMessage m = Message();
  // The CRLF would add a Bcc header. It must fail as Invalid, before anything reaches the server.
  m.subject = "Boleto\r\nBcc: vitima@exemplo.com";
  ExpectFailure(SmtpSender(Plain(server.Port())), m, NetErrorKind::Invalid);
  m = Message();
  // The CRLF in the address would slip a second RCPT command into the session.
  m.to = {{"cliente@exemplo.com>\r\nRCPT TO:<vitima@exemplo.com", ""}};
  ExpectFailure(SmtpSender(Plain(server.Port())), m, NetErrorKind::Invalid);
  EXPECT_TRUE(server.Messages().empty());
}

TEST_F(SmtpSenderTest, ServerNotListeningIsAConnectionFailure) {
  // Finds a loopback port nobody listens on: bind to port 0, read back the port the system gave,
  // then close the socket.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  SmtpSettings settings = Plain(ntohs(a.sin_port));
  // The credentials are set only so the test can check that the password stays out of the
  // connection error.
  settings.user = "alguem";
  settings.password = "segredo-nunca-mostrado";
  EXPECT_EQ(
      ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Connection, {"segredo-nunca-mostrado"}),
      net::SmtpFailureCause::Connection);
}

// A server that took the connection and died in the middle of the session
// is a connection lost, not one never made.
TEST_F(SmtpSenderTest, ServerDyingMidSessionIsAConnectionLost) {
  SmtpTestServer server(dir_.Path());
  MailMessage m = Message();
  // The test server drops the session at this recipient, as the expected ConnectionLost cause
  // bears out.
  m.to = {{"derruba@exemplo.com", ""}};
  EXPECT_EQ(ExpectFailure(SmtpSender(Plain(server.Port())), m, NetErrorKind::Connection),
            net::SmtpFailureCause::ConnectionLost);
}

TEST_F(SmtpSenderTest, InvalidServerSettingsAreRefused) {
  // No server listens here. Each of these settings must be refused as Invalid: a host with "/" and
  // "..", an empty host, and a password containing CRLF.
  SmtpSettings settings = Plain(25);
  settings.host = "smtp.exemplo.com/../x";
  ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Invalid);
  settings.host.clear();
  ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Invalid);
  settings = Plain(25);
  settings.password = "a\r\nb";
  settings.user = "u";
  ExpectFailure(SmtpSender(settings), Message(), NetErrorKind::Invalid);
}

}  // namespace
