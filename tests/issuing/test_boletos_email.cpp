// The boleto screen's e-mail on an embedded ERP database, offscreen: the
// panel (refusals of the "Email" button, message and subject, the options in
// the ini file, the grouping boxes, message files, the account's defaults,
// the mail server settings) and the sending against a local SMTP server
// (aiosmtpd on 127.0.0.1): recipients and copies, subject and body with their
// fields filled, the PDF attached, grouping per invoice and per client, and
// the send date stamped only after the server took the message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>

#include "MotorImpressaoTeste.h"
#include "NetTestSupport.h"
#include "boleto/BolBoleto.h"
#include "controls/HTMLEditorForm.h"
#include "controls/PanelForm.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "issuing/EnvioEmailBoletos.h"
#include "issuing/MensagemHtml.h"
#include "issuing/uBoletosEmail.h"
#include "tests/data/TestPrinc.h"

namespace {

using testprinc::TInstalacao;

void GarantirAplicacao() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nome[] = "test_issuing_email";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

QByteArray Ler(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escrever(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

std::string Falha(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem erro)";
}

// An account as the boleto screen reads it: Banco do Brasil, company-issued.
TContaCobranca ContaTeste() {
  TContaCobranca c;
  c.COD_CC = 1;
  c.BANCO_CO = "001";
  c.TIPO_EMISSAO_CC = "E";
  c.BLOQUEAR_SEGUNDAVIA = "N";
  c.RUA_FI = "Rua Direita";
  c.TARIFA_CC = bol::Money::FromCents(250);
  return c;
}

class EmailTeste : public ::testing::Test {
 protected:
  EmailTeste() : instaladas_(mensagens_), dm_(inst_.Settings()) {
    dm_.SetEncerrar([] {});
    janela_.resize(800, 600);
    painel_ = std::make_unique<TConfigEmailBoletos>(dm_, &janela_);
    painel_->ArquivoIni = QDir(inst_.Pasta()).filePath("opcoes-email.ini");
    painel_->PastaPrograma = inst_.Pasta();
    painel_->SetConta(ContaTeste());
  }

  void Parametro(const QString& grupo, const QString& chave, const QString& valor) {
    inst_.Erp().Exec(QStringLiteral("INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('%1', '%2', '%3')")
                         .arg(grupo, chave, valor));
  }

  QString Coluna(const QString& coluna, int codigo = 1) {
    QSqlQuery q(inst_.Erp().Connect());
    q.prepare("SELECT " + coluna + " FROM CONTAS_COBRANCA WHERE COD_CC = ?");
    q.addBindValue(codigo);
    EXPECT_TRUE(q.exec() && q.next());
    return q.value(0).toString();
  }

  struct Aplicacao {
    Aplicacao() { GarantirAplicacao(); }
  } aplicacao_;
  TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  TdmPrinc dm_;
  QWidget janela_;
  std::unique_ptr<TConfigEmailBoletos> painel_;
};

// ---------------------------------------------------------------------------
// The panel

using PainelEmail = EmailTeste;

TEST_F(PainelEmail, RecusasDoBotaoEmail) {
  struct Caso {
    const char* nome;
    std::function<void(TContaCobranca&)> ajuste;
    bool s2, bb;
    const char* recusa;
  } casos[] = {
      {"banco 104 emitido pelo banco sem 2ª via", [](TContaCobranca& c) { c.BANCO_CO = "104", c.TIPO_EMISSAO_CC = "B"; },
       false, true,
       "O envio de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser gerados através do site do "
       "banco."},
      {"emissão bloqueada", [](TContaCobranca& c) { c.BLOQUEAR_SEGUNDAVIA = "S"; }, true, true,
       "A emissão de boletos para esta conta esta desativada. Entre em contato com o suporte técnico."},
      {"banco 104 sem rua da filial", [](TContaCobranca& c) { c.BANCO_CO = "104", c.RUA_FI = ""; }, true, true,
       "É necessário preencher o endereço da Filial relativa à conta antes de imprimir."},
      {"banco 104 com rua \"-\"", [](TContaCobranca& c) { c.BANCO_CO = "104", c.RUA_FI = "-"; }, true, true,
       "É necessário preencher o endereço da Filial relativa à conta antes de imprimir."},
      {"banco 001 emitido pelo banco não liberado", [](TContaCobranca& c) { c.TIPO_EMISSAO_CC = "B"; }, true, false,
       "A emissão de boletos para esta conta esta desativada. Os boletos desta conta deverão ser gerados através do "
       "site do banco."},
  };
  for (const Caso& c : casos) {
    TContaCobranca conta = ContaTeste();
    c.ajuste(conta);
    painel_->SetConta(conta);
    painel_->Imprimir2via = [&] { return c.s2; };
    painel_->ImprimirBoletoBB = [&] { return c.bb; };
    EXPECT_EQ(Falha([&] { painel_->btEmailClick(); }), c.recusa) << c.nome;
    EXPECT_FALSE(painel_->pfConfigEmail()->Form()->isVisible()) << c.nome;
  }
  painel_->SetConta(std::nullopt);
  EXPECT_EQ(Falha([&] { painel_->btEmailClick(); }), "É necessário informar uma conta de cobrança.");

  // An account that passes opens the panel modally; "Fechar" closes it.
  painel_->SetConta(ContaTeste());
  bool modal = false;
  QTimer::singleShot(0, &janela_, [&] {
    modal = painel_->pfConfigEmail()->Form()->isVisible() && painel_->pfConfigEmail()->Form()->isModal();
    painel_->btnFechar()->click();
  });
  painel_->btEmailClick();
  EXPECT_TRUE(modal);
  EXPECT_EQ(painel_->pfConfigEmail()->Form()->windowTitle(), "Enviar Email");
  EXPECT_FALSE(painel_->pfConfigEmail()->Form()->isVisible());
}

TEST_F(PainelEmail, AberturaComMensagemEAssunto) {
  // No default file: the default message and subject.
  painel_->reMens()->setPlainText("linha de um envio anterior");
  painel_->pfConfigEmailShow();
  EXPECT_EQ(painel_->reMens()->toPlainText(), "");
  EXPECT_EQ(painel_->edtArquivo()->text(), "MENSAGEM PADRÃO");
  EXPECT_FALSE(painel_->btDefinirPadrao()->isEnabled());
  EXPECT_FALSE(painel_->btnGravarAssuntoEmail()->isEnabled());
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "[CEDENTE] - Boleto de cobrança nº [NUMERO]-[ORDEM]/[FILIAL]");
  EXPECT_EQ(painel_->mmMensagem()->RetornarTexto(),
            "Boleto de Cobrança\n\nA/C: [CLIENTE]\n\nSegue anexo, arquivo do boleto: \n[LISTA]\n\nAtenciosamente,\n\n"
            "[CEDENTE]");

  // The account's default file and subject.
  const QString arquivo = QDir(inst_.Pasta()).filePath("padrao.html");
  Escrever(arquivo, "<p>Prezado <b>[CLIENTE]</b></p>");
  TContaCobranca conta = ContaTeste();
  conta.CAMINHO_MSGPADRAO_EMAIL = arquivo;
  conta.ASSUNTO_PADRAO_EMAIL = "Cobrança [NUMERO]";
  painel_->SetConta(conta);
  painel_->pfConfigEmailShow();
  EXPECT_EQ(painel_->edtArquivo()->text(), arquivo);
  EXPECT_EQ(painel_->mmMensagem()->RetornarTexto(), "Prezado [CLIENTE]");
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "Cobrança [NUMERO]");
  EXPECT_FALSE(painel_->btnGravarAssuntoEmail()->isEnabled());
  EXPECT_TRUE(mensagens_.Mostradas().empty());

  // A default file that is gone: an error box, then the default message.
  conta.CAMINHO_MSGPADRAO_EMAIL = QDir(inst_.Pasta()).filePath("sumiu.html");
  painel_->SetConta(conta);
  painel_->pfConfigEmailShow();
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            "O arquivo contendo a mensagem personalizada não foi encontrado. O sistema irá carregar a mensagem padrão.");
  EXPECT_EQ(painel_->edtArquivo()->text(), "MENSAGEM PADRÃO");
  EXPECT_TRUE(painel_->mmMensagem()->RetornarTexto().startsWith("Boleto de Cobrança"));
}

TEST_F(PainelEmail, OpcoesGuardadasNoIni) {
  const QString ini = painel_->ArquivoIni;
  const QByteArray outros = "[Paths]\r\nDB=srv:/dados/ERP.FDB\r\n\r\n[cobranca_boleto]\r\nENVIAR_PDF_ANEXO=False\r\n"
                            "ENVIAR_EMAIL_REPRES=True\r\nOUTRA=1\r\n\r\n[Banco]\r\nChave=1\r\n";
  Escrever(ini, outros);

  // Without SALVAR_CHECKBOX_EMAIL_BOLETO the file is neither read nor written.
  painel_->pfConfigEmailShow();
  EXPECT_TRUE(painel_->chkEnviarAnexo()->isChecked());
  EXPECT_FALSE(painel_->chkEnviarEmailRepres()->isChecked());
  painel_->chkSenhaPDF()->setChecked(true);
  painel_->pfConfigEmailClose();
  EXPECT_EQ(Ler(ini), outros);

  // With it: read when shown (missing keys take their defaults)...
  Parametro("TESSALY", "SALVAR_CHECKBOX_EMAIL_BOLETO", "S");
  painel_->pfConfigEmailShow();
  EXPECT_FALSE(painel_->chkEnviarAnexo()->isChecked());
  EXPECT_TRUE(painel_->chkEnviarEmailRepres()->isChecked());
  EXPECT_FALSE(painel_->chkEnviarBoletosAgrupados()->isChecked());
  EXPECT_FALSE(painel_->chkSenhaPDF()->isChecked());

  // ... and written when closed, only the section's five keys changing.
  painel_->chkEnviarAnexo()->setChecked(true);
  painel_->chkEnviarBoletosClienteAgrupados()->setChecked(true);
  painel_->chkSenhaPDF()->setChecked(true);
  painel_->pfConfigEmailClose();
  EXPECT_EQ(Ler(ini),
            "[Paths]\r\nDB=srv:/dados/ERP.FDB\r\n\r\n[cobranca_boleto]\r\nENVIAR_PDF_ANEXO=True\r\n"
            "ENVIAR_EMAIL_REPRES=True\r\nOUTRA=1\r\nENVIAR_BOLETO_AGRUPADO=False\r\n"
            "ENVIAR_BOLETO_AGRUPADO_CLI=True\r\nPDF_PROTEGIDO_SENHA=True\r\n\r\n[Banco]\r\nChave=1\r\n");
  const TOpcoesIniEmail lidas = LerOpcoesIniEmail(ini);
  EXPECT_TRUE(lidas.EnviarAnexo && lidas.EnviarEmailRepres && lidas.AgrupadoCliente && lidas.PdfProtegido);
  EXPECT_FALSE(lidas.Agrupado);

  // A file without the section gets it at its end.
  const QString novo = QDir(inst_.Pasta()).filePath("novo.ini");
  Escrever(novo, "[Paths]\nDB=x\n");
  GravarOpcoesIniEmail(novo, {});
  EXPECT_EQ(Ler(novo), "[Paths]\nDB=x\n[COBRANCA_BOLETO]\nENVIAR_PDF_ANEXO=True\nENVIAR_EMAIL_REPRES=False\n"
                       "ENVIAR_BOLETO_AGRUPADO=False\nENVIAR_BOLETO_AGRUPADO_CLI=False\nPDF_PROTEGIDO_SENHA=False\n");

  // A Banco do Brasil account whose boletos the bank issues: both grouping
  // boxes unticked and disabled, whatever the file says.
  TOpcoesIniEmail agrupado;
  agrupado.Agrupado = true;
  GravarOpcoesIniEmail(ini, agrupado);
  TContaCobranca bb = ContaTeste();
  bb.TIPO_EMISSAO_CC = "B";
  painel_->SetConta(bb);
  painel_->pfConfigEmailShow();
  EXPECT_FALSE(painel_->chkEnviarBoletosAgrupados()->isChecked());
  EXPECT_FALSE(painel_->chkEnviarBoletosAgrupados()->isEnabled());
  EXPECT_FALSE(painel_->chkEnviarBoletosClienteAgrupados()->isEnabled());
  painel_->SetConta(ContaTeste());
  painel_->pfConfigEmailShow();
  EXPECT_TRUE(painel_->chkEnviarBoletosAgrupados()->isChecked());
  EXPECT_TRUE(painel_->chkEnviarBoletosClienteAgrupados()->isEnabled());
}

TEST_F(PainelEmail, CaixasDeAgrupamentoTrocamOAssunto) {
  painel_->pfConfigEmailShow();
  QCheckBox* nf = painel_->chkEnviarBoletosAgrupados();
  QCheckBox* cli = painel_->chkEnviarBoletosClienteAgrupados();
  cli->click();
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "[CEDENTE] - Boletos de cobrança Cliente [CLIENTE]");
  EXPECT_FALSE(nf->isEnabled());
  EXPECT_TRUE(painel_->btnGravarAssuntoEmail()->isEnabled());
  cli->click();
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "[CEDENTE] - Boleto de cobrança nº [NUMERO]-[ORDEM]/[FILIAL]");
  EXPECT_TRUE(nf->isEnabled() && cli->isEnabled());
  nf->click();
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "[CEDENTE] - Boleto de cobrança nº [NUMERO] / [FILIAL]");
  EXPECT_FALSE(cli->isEnabled());
  EXPECT_FALSE(cli->isChecked());
  const TOpcoesEnvioEmail o = painel_->Opcoes();
  EXPECT_TRUE(o.AgrupadosNotaFiscal);
  EXPECT_FALSE(o.AgrupadosCliente);
}

TEST_F(PainelEmail, ArquivosDeMensagem) {
  const QString pasta = QDir(inst_.Pasta()).filePath("MensagensEmail");
  QDir().mkpath(pasta);
  struct Caso {
    const char* arquivo;
    QByteArray bytes;
    const char* texto;  // the editor's text afterwards
    const char* html;   // a piece of the editor's HTML (empty: not checked)
  } casos[] = {
      {"aviso.html", "<p>Olá <i>[CLIENTE]</i></p>", "Olá [CLIENTE]", "<i>[CLIENTE]</i>"},
      {"aviso.txt", "Prezado [CLIENTE],\r\nvalor < R$ 10 & juros\r\n", "Prezado [CLIENTE],\nvalor < R$ 10 & juros\n", ""},
      {"ansi.txt", "Cobran\xe7" "a n\xba 1\n", "Cobrança nº 1\n", ""},
      {"aviso.rtf",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
       "\\f0 Cobran\\'e7a para \\b [CLIENTE]\\b0\\par Venc. \\u233?\\par}",
       "Cobrança para [CLIENTE]\nVenc. é", "[CLIENTE]</b>"},
      // The extension is compared as written: capitals are plain text.
      {"AVISO.RTF", "{\\rtf1 texto\\par}", "{\\rtf1 texto\\par}\n", ""},
  };
  for (const Caso& c : casos) {
    const QString arquivo = QDir(pasta).filePath(c.arquivo);
    Escrever(arquivo, c.bytes);
    QString pastaDoDialogo;
    painel_->EscolherArquivoMensagem = [&](const QString& p) {
      pastaDoDialogo = p;
      return arquivo;
    };
    painel_->pfConfigEmailShow();
    painel_->btnMensagem()->click();
    EXPECT_EQ(pastaDoDialogo, pasta) << c.arquivo;
    EXPECT_EQ(painel_->edtArquivo()->text(), arquivo) << c.arquivo;
    EXPECT_TRUE(painel_->btDefinirPadrao()->isEnabled()) << c.arquivo;
    EXPECT_EQ(painel_->mmMensagem()->RetornarTexto(), QString::fromUtf8(c.texto)) << c.arquivo;
    if (*c.html) {
      EXPECT_TRUE(painel_->mmMensagem()->RetornarHTML().contains(c.html)) << c.arquivo;
    }
  }
  EXPECT_TRUE(mensagens_.Mostradas().empty());

  // A file that cannot be read: the message, the file box as it was.
  painel_->pfConfigEmailShow();
  painel_->EscolherArquivoMensagem = [&](const QString&) { return QDir(pasta).filePath("nao-existe.txt"); };
  painel_->btnMensagem()->click();
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, "Ocorreu um erro ao carregar a mensagem.");
  EXPECT_EQ(painel_->edtArquivo()->text(), "MENSAGEM PADRÃO");
  EXPECT_FALSE(painel_->btDefinirPadrao()->isEnabled());

  EXPECT_EQ(LinhasParaHtml({"a<b", "", "\"c\" & d"}), "a&lt;b<BR>\n<BR>\n&quot;c&quot; &amp; d<BR>");
}

TEST_F(PainelEmail, PadroesDaContaGravadosComValoresLigados) {
  painel_->pfConfigEmailShow();
  EXPECT_EQ(Falha([&] { painel_->btDefinirPadraoClick(); }),
            "É necessário selecionar um arquivo para definir como padrão.");

  // An apostrophe in the path and in the subject reaches the row as typed.
  const QString arquivo = QDir(inst_.Pasta()).filePath("d'avila.html");
  Escrever(arquivo, "<p>x</p>");
  painel_->EscolherArquivoMensagem = [&](const QString&) { return arquivo; };
  painel_->btnMensagem()->click();
  mensagens_.ResponderNao();
  painel_->btDefinirPadrao()->click();
  EXPECT_EQ(Coluna("CAMINHO_MSGPADRAO_EMAIL"), "");
  EXPECT_TRUE(painel_->btDefinirPadrao()->isEnabled());
  mensagens_.ResponderSim();
  painel_->btDefinirPadrao()->click();
  EXPECT_EQ(Coluna("CAMINHO_MSGPADRAO_EMAIL"), arquivo);
  EXPECT_FALSE(painel_->btDefinirPadrao()->isEnabled());

  QString avisado;
  painel_->OnAssuntoPadraoGravado = [&](const QString& a) { avisado = a; };
  painel_->edtAssuntoEmail()->setText("Boleto d'Ávila [NUMERO]");
  EXPECT_TRUE(painel_->btnGravarAssuntoEmail()->isEnabled());
  mensagens_.ResponderSim();
  painel_->btnGravarAssuntoEmail()->click();
  EXPECT_EQ(Coluna("ASSUNTO_PADRAO_EMAIL"), "Boleto d'Ávila [NUMERO]");
  EXPECT_EQ(Coluna("ASSUNTO_PADRAO_EMAIL", 2), "");
  EXPECT_EQ(avisado, "Boleto d'Ávila [NUMERO]");
  EXPECT_FALSE(painel_->btnGravarAssuntoEmail()->isEnabled());

  const auto& m = mensagens_.Mostradas();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].Titulo, "Arquivo Padrão");
  EXPECT_EQ(m[0].Texto,
            "Esta operação irá definir o arquivo selecionado como padrão para esta conta.\n\r Deseja continuar?");
  EXPECT_EQ(m[2].Titulo, "Mensagem padrão");
  EXPECT_EQ(m[2].Texto, "Conta atualizada com sucesso.");
  EXPECT_EQ(m[3].Titulo, "Assunto Padrão");
  EXPECT_EQ(m[3].Texto,
            "Esta operação irá definir o assunto atual como padrão para esta conta.\n\r Deseja continuar?");
  EXPECT_EQ(m[4].Titulo, "Assunto padrão");
}

TEST_F(PainelEmail, ServidorDeEmail) {
  bol::TBolMail& mail = painel_->BolMail();
  EXPECT_EQ(mail.Host, "127.0.0.1");
  EXPECT_EQ(mail.Port, "25");
  EXPECT_TRUE(mail.IsHTML);
  EXPECT_TRUE(mail.VerifyPeer);

  // Neither the account nor PARAM: the texts that make the server refuse.
  painel_->ConfigurarEmail();
  EXPECT_EQ(mail.Host, "ERRO");
  EXPECT_EQ(mail.Port, "25");
  EXPECT_EQ(mail.Username, "ERRO");
  EXPECT_EQ(mail.From, "ERRO");
  EXPECT_EQ(mail.FromName, "ERRO");
  EXPECT_TRUE(mail.SetSSL);
  EXPECT_TRUE(mail.SetTLS);

  // A server with TLS from the first byte and a login it checks.
  nettest::TempDir dir;
  const nettest::TestPki pki = nettest::MakeTestPki(dir.Path());
  nettest::SmtpServerOptions opcoes;
  opcoes.cert = pki.serverCert;
  opcoes.key = pki.serverKey;
  opcoes.implicitTls = true;
  opcoes.user = "boletos@empresa.com.br";
  opcoes.password = "Senha-Do-Servidor-9!";
  nettest::SmtpTestServer servidor(dir.Path(), opcoes);
  auto enviar = [&] {
    mail.CaFile = pki.caCert.string();
    mail.Clear();
    mail.AddAddress("cliente@example.com");
    mail.SetSubject("Teste");
    mail.Body = {"<p>oi</p>"};
    mail.Send();
  };

  // PARAM without a password: the one typed in "Senha do Email:".
  const QString g = "SMTP_COBRANCA_BOLETO";
  Parametro(g, "HOST", "127.0.0.1");
  Parametro(g, "USUARIO", "boletos@empresa.com.br");
  Parametro(g, "EMAIL_REMETENTE", "cobranca@empresa.com.br");
  Parametro(g, "NOME_REMETENTE", "Cobrança");
  Parametro(g, "SSL", "S");
  Parametro(g, "TSL", "N");
  Parametro(g, "PORTA", QString::number(servidor.Port()));
  painel_->edSenha()->setText("Senha-Do-Servidor-9!");
  painel_->ConfigurarEmail();
  EXPECT_FALSE(mail.SetTLS);
  enviar();
  ASSERT_EQ(servidor.Messages().size(), 1u);
  EXPECT_EQ(servidor.Messages()[0].authUser, "boletos@empresa.com.br");
  EXPECT_EQ(servidor.Messages()[0].mailFrom, "cobranca@empresa.com.br");

  // A wrong password: logged in red through the panel, never shown.
  painel_->edSenha()->setText("senha-errada-123");
  painel_->ConfigurarEmail();
  EXPECT_ANY_THROW(enviar());
  const QString log = painel_->reMens()->toPlainText();
  EXPECT_TRUE(log.startsWith("Erro ao enviar email. ")) << log.toStdString();
  EXPECT_FALSE(log.contains("senha-errada-123"));
  EXPECT_EQ(painel_->reMens()->textColor(), QColor(Qt::red));

  // The account's server wins over PARAM and over the typed password.
  TContaCobranca conta = ContaTeste();
  conta.EMAIL_HOST_CC = "127.0.0.1";
  conta.EMAIL_USUARIO_CC = "boletos@empresa.com.br";
  conta.EMAIL_SENHA_CC = "Senha-Do-Servidor-9!";
  conta.EMAIL_REMETENTE_CC = "financeiro@empresa.com.br";
  conta.EMAIL_NOME_REMETENTE_CC = "Financeiro";
  conta.EMAIL_SSL_CC = "S";
  conta.EMAIL_TSL_CC = "N";
  conta.EMAIL_PORTA_CC = QString::number(servidor.Port());
  painel_->SetConta(conta);
  painel_->ConfigurarEmail();
  EXPECT_EQ(mail.FromName, "Financeiro");
  enviar();
  ASSERT_EQ(servidor.Messages().size(), 2u);
  EXPECT_EQ(servidor.Messages()[1].mailFrom, "financeiro@empresa.com.br");
  EXPECT_EQ(servidor.Messages()[1].headers.at("from"), "Financeiro <financeiro@empresa.com.br>");
}

}  // namespace
