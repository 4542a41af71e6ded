// E-mail of boletos: the recipient lists and tag removal, what the boleto
// component puts into the mail component, and messages as a real SMTP server
// (aiosmtpd on 127.0.0.1, started by each test on a free port) received them:
// recipients, copies, bodies, attachments; STARTTLS with a certificate
// authority the test makes and a login the server checks; an untrusted
// certificate and a wrong password as failures that never show the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MotorImpressaoTeste.h"
#include "NetTestSupport.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/BolMail.h"
#include "net/NetError.h"

namespace {

using namespace bol;
using boltest::MotorTeste;
using nettest::SmtpServerOptions;
using nettest::SmtpTestServer;
using nettest::TempDir;
using Linhas = std::vector<std::string>;
namespace fs = std::filesystem;

// The login the test server accepts. ExpectFalha searches every failure text for kSenha.
constexpr const char* kUsuario = "boletos@empresa.com.br";
constexpr const char* kSenha = "Senha-Do-Servidor-9!";

// Returns the EBolError message, or "(sem erro)" when f succeeds. Other exception types pass on to
// gtest.
std::string Falha(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// Removes the CR of each CRLF so that parts compare with \n. A lone CR stays.
std::string Unix(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// ---------------------------------------------------------------------------
// Pieces that need no server

TEST(ListaDeDestinatarios, Separadores) {
  const struct {
    const char* lista;
    Linhas pecas;
  } casos[] = {
      {"a@x.com; b@y.com", {"a@x.com", "b@y.com"}},
      {"a@x.com,b@y.com", {"a@x.com", "b@y.com"}},
      {"Silva, Jr <a@x.com>;b@y.com", {"Silva, Jr <a@x.com>", "b@y.com"}},
      {"a@x.com;", {"a@x.com"}},
      {"a@x.com,", {"a@x.com"}},
      {";;a@x.com;; ;", {"a@x.com"}},
      {"  a@x.com;\r\n\tb@y.com", {"a@x.com", "b@y.com"}},
      {"\"Silva; Filho\" <a@x.com>; b@y.com", {"Silva; Filho <a@x.com>", "b@y.com"}},
      {"\"Dito \"\"Zé\"\"\" <z@x.com>", {"Dito \"Zé\" <z@x.com>"}},
      {"", {}},
      {" \t ", {}},
  };
  for (const auto& c : casos) EXPECT_EQ(SplitRecipients(c.lista), c.pecas) << c.lista;
}

TEST(TextoDoHtml, LinhasParagrafosEReferencias) {
  const struct {
    const char* html;
    const char* texto;
  } casos[] = {
      {"<p>Prezado <b>cliente</b>,</p>", "Prezado cliente,"},
      {"<a\nhref=\"x\">boleto</a> anexo", "boleto anexo"},
      {"valor < 10 e sem fim", "valor < 10 e sem fim"},
      // Line breaks and paragraphs are kept; source line ends are blanks.
      {"Ação <br/>São João", "Ação\nSão João"},
      {"Boleto de Cobrança<BR>\n<BR>\nA/C: Fulano<BR>\n<BR>\nAtenciosamente,", "Boleto de Cobrança\n\nA/C: Fulano\n\nAtenciosamente,"},
      {"<p>Um</p><p>Dois\n   três</p>", "Um\n\nDois três"},
      {"<div>a</div><div>b</div><ul><li>c</li><li>d</li></ul>fim", "a\nb\n\nc\nd\n\nfim"},
      // References decoded; unknown ones and a lone "&" stay as written.
      {"Ação &amp; Cia &lt;Ltda&gt; &quot;x&quot; &#233; &#xE7; &atilde;o", "Ação & Cia <Ltda> \"x\" é ç ão"},
      {"R&D &naoexiste; a&b", "R&D &naoexiste; a&b"},
      {"a&nbsp;&nbsp;b", "a  b"},
      // What is not text to read.
      {"<html><head><title>T</title><style>p {color: red}</style></head><body><!-- nota -->Oi</body></html>",
       "Oi"},
      {"<br><br>Oi<br><br>", "Oi"},
  };
  // Tags are removed. br gives one line break, a closing p a blank line, and div or li one line.
  // Source newlines and blank runs become a single blank, edge breaks are trimmed, and head, style
  // and comments are dropped.
  for (const auto& c : casos) EXPECT_EQ(TextoDoHtml(c.html), c.texto) << c.html;
}

TEST(ComponenteDeEmail, QuebraDeLinhaRecusadaAoSerInformada) {
  // Each setter refuses CR or LF before storing anything, so after the refusals the subject and
  // lists are as they were.
  TBolMail mail;
  mail.SetSubject("Boleto");
  EXPECT_THROW(mail.SetSubject("Boleto\r\nBcc: vitima@exemplo.com"), EBolError);
  EXPECT_THROW(mail.SetSubject("Boleto\nX"), EBolError);
  EXPECT_EQ(mail.Subject(), "Boleto");
  EXPECT_THROW(mail.AddAddress("a@x.com\r\nRCPT TO:<v@x.com>"), EBolError);
  EXPECT_THROW(mail.AddAddress("a@x.com", "Nome\rOutro"), EBolError);
  EXPECT_THROW(mail.AddCC("c@x.com\n"), EBolError);
  EXPECT_THROW(mail.AddAttachment("/tmp/a.pdf", "a\r\n.pdf"), EBolError);
  EXPECT_TRUE(mail.Destinatarios().empty());
  EXPECT_TRUE(mail.Copias().empty());
  EXPECT_TRUE(mail.Anexos().empty());
}

class EmailDoBoleto : public ::testing::Test {
 protected:
  // The PDF base name boleto-000123 is the attachment name the server receives.
  void SetUp() override {
    boltest::PrepararBoleto(boleto_, motor_);
    boleto_.SetMAIL(&mail_);
    motor_.SetNomeArquivo((dir_.Path() / "boleto-000123").string());
    mail_.Host = "127.0.0.1";
    mail_.From = "cobranca@empresa.com.br";
    mail_.FromName = "Cobrança Empresa";
    mail_.IsHTML = true;
  }

  TempDir dir_;
  MotorTeste motor_;
  TBolMail mail_;
  TBolBoleto boleto_;
};

TEST_F(EmailDoBoleto, SemComponenteDeEmail) {
  boleto_.SetMAIL(nullptr);
  // Refused before rendering, so the engine records no call.
  EXPECT_EQ(Falha([&] { boleto_.EnviarEmail("a@x.com", "Boleto", {}, true); }), "Componente de e-mail não associado");
  EXPECT_TRUE(motor_.chamadas.empty());
}

TEST_F(EmailDoBoleto, CabecalhoInvalidoRecusadoAntesDeGerarOPDF) {
  // A line break in the recipient or subject is refused before any PDF is rendered.
  EXPECT_THROW(boleto_.EnviarEmail("a@x.com\r\nBcc: vitima@x.com", "Boleto", {}, true), EBolError);
  EXPECT_THROW(boleto_.EnviarEmail("a@x.com", "Boleto\r\nBcc: vitima@x.com", {}, true), EBolError);
  EXPECT_TRUE(motor_.chamadas.empty());
}

TEST_F(EmailDoBoleto, FalhaDoPDFInterrompeOEnvio) {
  // A PDF of an earlier run lies where the new one would go.
  boleto_.GerarPDF();
  motor_.falha = "Falha ao exportar o PDF";
  mail_.Port = "1";  // nothing listens there: reaching Send would fail differently
  // The engine's message reaches the caller, showing the send stopped before connecting.
  EXPECT_EQ(Falha([&] { boleto_.EnviarEmail("a@x.com", "Boleto", {}, true); }), "Falha ao exportar o PDF");
}

TEST_F(EmailDoBoleto, TextoSimplesSoEmAltBody) {
  mail_.IsHTML = false;
  mail_.Port = "1";
  // The send fails on port 1, but the bodies are filled first. With IsHTML false the lines go to
  // AltBody as text and Body stays empty.
  EXPECT_ANY_THROW(boleto_.EnviarEmail("a@x.com", "Boleto", {"<p>Olá</p>", "<b>fim</b>"}, true));
  EXPECT_TRUE(mail_.Body.empty());
  EXPECT_EQ(mail_.AltBody, (Linhas{"Olá", "", "fim"}));  // the paragraph break kept
}

TEST_F(EmailDoBoleto, PortaInvalida) {
  // Letters, zero, a value above 65535 and a negative value are each refused before connecting,
  // and the message quotes the port.
  for (const char* porta : {"25a", "0", "70000", "-1"}) {
    mail_.Port = porta;
    EXPECT_EQ(Falha([&] { mail_.Send(); }), "Porta do servidor de e-mail inválida: " + std::string(porta));
  }
}

// ---------------------------------------------------------------------------
// Against the server

TEST_F(EmailDoBoleto, MensagemComoOServidorRecebeu) {
  // The server takes a free port and records what it receives under the test folder.
  SmtpTestServer server(dir_.Path());
  mail_.Port = std::to_string(server.Port());
  const fs::path extra = dir_.Path() / "nota fiscal 55.xml";
  nettest::WriteFile(extra, "<nfe>1</nfe>");

  const Linhas corpo = {"<html><body>", "<p>Prezado cliente,</p>", "<p>segue o boleto de <b>R$ 1.234,50</b>.</p>",
                        "</body></html>"};
  // The empty copy entry and the blank attachment are skipped.
  const Linhas copias = {"financeiro@empresa.com.br", "", "gerente@empresa.com.br"};
  const Linhas anexos = {extra.string(), "  "};
  // The trailing ; adds no empty recipient.
  boleto_.EnviarEmail("cliente@exemplo.com; Segundo Cliente <segundo@exemplo.com>;", "Boleto nº 123 — Associação São João",
                      corpo, true, &copias, &anexos);

  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  const auto& m = mails[0];
  EXPECT_EQ(m.mailFrom, "cobranca@empresa.com.br");
  // The envelope holds the bare addresses, To first and then Cc, in order.
  EXPECT_EQ(m.recipients, (Linhas{"cliente@exemplo.com", "segundo@exemplo.com", "financeiro@empresa.com.br",
                                  "gerente@empresa.com.br"}));
  // Header fields keep display names, joined with ", ".
  EXPECT_EQ(m.headers.at("to"), "cliente@exemplo.com, Segundo Cliente <segundo@exemplo.com>");
  EXPECT_EQ(m.headers.at("cc"), "financeiro@empresa.com.br, gerente@empresa.com.br");
  EXPECT_EQ(m.headers.at("from"), "Cobrança Empresa <cobranca@empresa.com.br>");
  EXPECT_EQ(m.headers.at("subject"), "Boleto nº 123 — Associação São João");

  std::vector<std::string> tipos;
  for (const auto& p : m.parts) tipos.push_back(p.type);
  // With IsHTML true: a mixed part holding an alternative of text and HTML, then the PDF, then the
  // extra file.
  ASSERT_EQ(tipos, (Linhas{"multipart/mixed", "multipart/alternative", "text/plain", "text/html", "application/pdf",
                           "application/xml"}));
  // The plain part comes from the HTML by TextoDoHtml's rules, with each paragraph end a blank
  // line.
  EXPECT_EQ(Unix(m.PartBytes(2)), "Prezado cliente,\n\nsegue o boleto de R$ 1.234,50.");
  EXPECT_EQ(Unix(m.PartBytes(3)), "<html><body>\n<p>Prezado cliente,</p>\n<p>segue o boleto de <b>R$ 1.234,50</b>.</p>\n"
                                  "</body></html>");
  // Files to save, not pictures in the body.
  EXPECT_EQ(m.parts[4].disposition, "attachment");
  EXPECT_EQ(m.parts[4].fileName, "boleto-000123.pdf");
  // The PDF bytes are the test engine's content for fiPDF.
  EXPECT_EQ(m.PartBytes(4), MotorTeste::Conteudo(TBolBoletoFCFiltro::fiPDF));
  EXPECT_EQ(m.parts[5].disposition, "attachment");
  EXPECT_EQ(m.parts[5].fileName, "nota fiscal 55.xml");
  EXPECT_EQ(m.PartBytes(5), "<nfe>1</nfe>");
  EXPECT_TRUE(m.defects.empty());

  // The PDF was rendered with the generation's settings, then they came back.
  ASSERT_EQ(motor_.chamadas.size(), 1u);
  EXPECT_EQ(motor_.chamadas[0].filtro, TBolBoletoFCFiltro::fiPDF);
  // Filtro is back to fiNenhum after the generation.
  EXPECT_EQ(motor_.Filtro, TBolBoletoFCFiltro::fiNenhum);
}

TEST_F(EmailDoBoleto, TextoSimplesESemPDFAnexaOHTML) {
  SmtpTestServer server(dir_.Path());
  mail_.Port = std::to_string(server.Port());
  mail_.IsHTML = false;
  // With IsHTML false and the PDF flag false, the HTML rendering goes as an attachment named after
  // the file with .html.
  boleto_.EnviarEmail("cliente@exemplo.com", "Boleto", {"<p>Segue o boleto.</p>"}, false);

  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  const auto& m = mails[0];
  std::vector<std::string> tipos;
  for (const auto& p : m.parts) tipos.push_back(p.type);
  // There is no alternative part: plain text, then the attachment.
  ASSERT_EQ(tipos, (Linhas{"multipart/mixed", "text/plain", "text/html"}));
  EXPECT_EQ(Unix(m.PartBytes(1)), "Segue o boleto.");
  EXPECT_EQ(m.parts[2].disposition, "attachment");
  EXPECT_EQ(m.parts[2].fileName, "boleto-000123.html");
  EXPECT_EQ(m.PartBytes(2), MotorTeste::Conteudo(TBolBoletoFCFiltro::fiHTML));
}

class EmailSeguro : public EmailDoBoleto {
 protected:
  // Makes a test CA with a server certificate and key under pki and trusts that CA through CaFile.
  // Every exception OnMailException receives is recorded.
  void SetUp() override {
    EmailDoBoleto::SetUp();
    const fs::path pki = dir_.Path() / "pki";
    fs::create_directories(pki);
    pki_ = nettest::MakeTestPki(pki);
    mail_.Username = kUsuario;
    mail_.SetPassword(kSenha);
    mail_.CaFile = pki_.caCert.string();
    mail_.OnMailException = [this](const std::exception& e) { falhasVistas_.push_back(e.what()); };
  }
  // implicito true means TLS from the connect, false means STARTTLS on a plain connection. The
  // server checks the same user and password.
  SmtpServerOptions Opcoes(bool implicito) const {
    SmtpServerOptions o;
    o.cert = pki_.serverCert;
    o.key = pki_.serverKey;
    o.implicitTls = implicito;
    o.user = kUsuario;
    o.password = kSenha;
    return o;
  }
  // Sends and expects a transport failure of `kind` whose text, and the one
  // the failure handler saw, never hold a password.
  void ExpectFalha(net::NetErrorKind kind, const std::string& outraSenha = {}) {
    try {
      boleto_.EnviarEmail("cliente@exemplo.com", "Boleto", {"<p>Boleto</p>"}, true);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << "a mensagem foi dada como enviada";
    } catch (const net::NetError& e) {
      EXPECT_EQ(e.Kind(), kind) << e.what();
      // The handler must have seen exactly this one failure, with the same text.
      ASSERT_EQ(falhasVistas_.size(), 1u);
      EXPECT_EQ(falhasVistas_[0], e.what());
      for (const std::string& segredo : {std::string(kSenha), outraSenha}) {
        // An empty secret is skipped, since finding an empty string always succeeds at 0.
        if (!segredo.empty()) {
          EXPECT_EQ(std::string(e.what()).find(segredo), std::string::npos) << e.what();
        }
      }
    }
  }

  nettest::TestPki pki_;
  std::vector<std::string> falhasVistas_;
};

TEST_F(EmailSeguro, StartTlsComAutoridadePropriaELoginConferido) {
  SmtpTestServer server(dir_.Path(), Opcoes(false));
  mail_.Port = std::to_string(server.Port());
  // SetTLS alone means STARTTLS after a plain connect.
  mail_.SetTLS = true;
  boleto_.EnviarEmail("cliente@exemplo.com", "Boleto", {"<p>Boleto</p>"}, true);
  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  // The server recorded the user that logged in.
  EXPECT_EQ(mails[0].authUser, kUsuario);
  EXPECT_EQ(mails[0].recipients, Linhas{"cliente@exemplo.com"});
  EXPECT_TRUE(falhasVistas_.empty());
}

TEST_F(EmailSeguro, SslEhTlsDesdeOPrimeiroByte) {
  SmtpTestServer server(dir_.Path(), Opcoes(true));
  mail_.Port = std::to_string(server.Port());
  mail_.SetSSL = true;
  mail_.SetTLS = true;  // SSL wins: no STARTTLS inside TLS
  boleto_.EnviarEmail("cliente@exemplo.com", "Boleto", {"<p>Boleto</p>"}, true);
  const auto mails = server.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].authUser, kUsuario);
}

TEST_F(EmailSeguro, CertificadoNaoConfiavelRecusado) {
  SmtpTestServer server(dir_.Path(), Opcoes(false));
  mail_.Port = std::to_string(server.Port());
  mail_.SetTLS = true;
  mail_.CaFile.clear();  // the system's store does not know the test's authority
  // The send fails as a Tls error and nothing reaches the server.
  ExpectFalha(net::NetErrorKind::Tls);
  EXPECT_TRUE(server.Messages().empty());
}

TEST_F(EmailSeguro, SenhaErradaEhFalha) {
  SmtpTestServer server(dir_.Path(), Opcoes(false));
  mail_.Port = std::to_string(server.Port());
  mail_.SetTLS = true;
  mail_.SetPassword("senha-errada-77");
  // Neither the wrong password nor the configured one may appear in the failure text.
  ExpectFalha(net::NetErrorKind::Login, "senha-errada-77");
  EXPECT_TRUE(server.Messages().empty());
}

}  // namespace
