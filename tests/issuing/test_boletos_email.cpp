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
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
#include "controls/VTDBGrid.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "issuing/EnvioEmailBoletos.h"
#include "issuing/uMensagemHtml.h"
#include "issuing/uBoletos.h"
#include "issuing/uBoletosEmail.h"
#include "tests/data/TestPrinc.h"

namespace {

using testprinc::TInstalacao;

// Creates the QApplication only when none exists, so every fixture can call it. It picks the
// offscreen platform unless QT_QPA_PLATFORM is already set, which lets the widgets be built and
// grabbed without a display.
void GarantirAplicacao() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // These are static because QApplication keeps references to argc and argv for its whole
  // lifetime, and locals would dangle once this function returns.
  static int argc = 1;
  static char nome[] = "test_issuing_email";
  static char* argv[] = {nome, nullptr};
  // The object is neither stored nor deleted. QCoreApplication::instance() finds it on later
  // calls, so the early return makes this run once per test process.
  new QApplication(argc, argv);
}

// Returns the whole file, or an empty array when it cannot be opened. A missing file therefore
// compares as empty instead of failing here.
QByteArray Ler(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so the file ends up holding exactly these bytes. An ASSERT inside a void
// helper returns only from the helper, and the calling test goes on without the file.
void Escrever(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Runs the action and returns what() of the std::exception it throws, so EXPECT_EQ can compare the
// refusal text. A normal return gives "(sem erro)". Exceptions not derived from std::exception
// propagate to the test.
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
  // Every test starts from these values and changes only the fields its case is about. The
  // 250-cent tariff is added to each row's value in the expected sending amounts: a row of 100.00
  // shows as R$ 102,50.
  TContaCobranca c;
  c.COD_CC = 1;
  c.BANCO_CO = "001";
  // Emission type "E", an unblocked second copy and a street that is neither empty nor "-" let the
  // "Email" button pass. RecusasDoBotaoEmail flips one of these per case to get each refusal.
  c.TIPO_EMISSAO_CC = "E";
  c.BLOQUEAR_SEGUNDAVIA = "N";
  c.RUA_FI = "Rua Direita";
  c.TARIFA_CC = bol::Money::FromCents(250);
  return c;
}

// Members are built in declaration order. aplicacao_ comes first so the QApplication exists before
// any widget. mensagens_ is built before instaladas_, which takes it, so the tests can read the
// boxes the code shows and set the answers to its questions.
class EmailTeste : public ::testing::Test {
 protected:
  // dm_ is given inst_.Settings(), which works only because inst_ is declared, and so constructed,
  // before dm_.
  EmailTeste() : instaladas_(mensagens_), dm_(inst_.Settings()) {
    dm_.SetEncerrar([] {});
    janela_.resize(800, 600);
    // The panel gets janela_ as its parent widget. The ini file, the program folder and the
    // summary log all live under the installation's folder, so each test writes its own files.
    painel_ = std::make_unique<TConfigEmailBoletos>(dm_, &janela_);
    painel_->ArquivoIni = QDir(inst_.Pasta()).filePath("opcoes-email.ini");
    painel_->PastaPrograma = inst_.Pasta();
    painel_->ArquivoResumo = QDir(inst_.Pasta()).filePath("registros/envio-email-boletos.log");
    // An account is set up front, so showing the panel, ConfigurarEmail and the sending all work
    // without each test setting one.
    painel_->SetConta(ContaTeste());
  }

  // Adds one row to PARAM, the table the panel and the sending read their SMTP_COBRANCA_BOLETO and
  // TESSALY settings from. Each call inserts a row; it does not update one.
  void Parametro(const QString& grupo, const QString& chave, const QString& valor) {
    inst_.Erp().Exec(
        QStringLiteral("INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('%1', '%2', '%3')")
            .arg(grupo, chave, valor));
  }

  // Reads one column of the account with the given code through a bound parameter. The default
  // code is the fixture's account. When no row is found the EXPECT fails and the invalid value
  // reads as an empty string.
  QString Coluna(const QString& coluna, int codigo = 1) {
    QSqlQuery q(inst_.Erp().Connect());
    q.prepare("SELECT " + coluna + " FROM CONTAS_COBRANCA WHERE COD_CC = ?");
    q.addBindValue(codigo);
    EXPECT_TRUE(q.exec() && q.next());
    return q.value(0).toString();
  }

  // Being a member declared before the others, its constructor runs before janela_ or painel_ is
  // built. A call in the fixture's constructor body would come too late.
  struct Aplicacao {
    Aplicacao() { GarantirAplicacao(); }
  } aplicacao_;
  TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  TdmPrinc dm_;
  QWidget janela_;
  // Created in the constructor body after janela_ exists. Declared after janela_, it is destroyed
  // before the window it was given as parent.
  std::unique_ptr<TConfigEmailBoletos> painel_;
};

// ---------------------------------------------------------------------------
// The panel

using PainelEmail = EmailTeste;

TEST_F(PainelEmail, RecusasDoBotaoEmail) {
  // Each case changes the account through ajuste and fixes what Imprimir2via (s2) and
  // ImprimirBoletoBB (bb) return. recusa is the exact text btEmailClick must throw.
  struct Caso {
    const char* nome;
    std::function<void(TContaCobranca&)> ajuste;
    bool s2, bb;
    const char* recusa;
  } casos[] = {
      {"banco 104 emitido pelo banco sem 2ª via",
       [](TContaCobranca& c) { c.BANCO_CO = "104", c.TIPO_EMISSAO_CC = "B"; }, false, true,
       "O envio de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser gerados através do "
       "site do "
       "banco."},
      {"emissão bloqueada", [](TContaCobranca& c) { c.BLOQUEAR_SEGUNDAVIA = "S"; }, true, true,
       "A emissão de boletos para esta conta esta desativada. Entre em contato com o suporte técnico."},
      {"banco 104 sem rua da filial", [](TContaCobranca& c) { c.BANCO_CO = "104", c.RUA_FI = ""; }, true,
       true, "É necessário preencher o endereço da Filial relativa à conta antes de imprimir."},
      {"banco 104 com rua \"-\"", [](TContaCobranca& c) { c.BANCO_CO = "104", c.RUA_FI = "-"; }, true, true,
       "É necessário preencher o endereço da Filial relativa à conta antes de imprimir."},
      {"banco 001 emitido pelo banco não liberado", [](TContaCobranca& c) { c.TIPO_EMISSAO_CC = "B"; }, true,
       false,
       "A emissão de boletos para esta conta esta desativada. Os boletos desta conta deverão ser gerados "
       "através do "
       "site do banco."},
  };
  // For every case, the refusal must match word for word and the panel's form must stay hidden, so
  // a refused click never opens the panel.
  for (const Caso& c : casos) {
    TContaCobranca conta = ContaTeste();
    c.ajuste(conta);
    painel_->SetConta(conta);
    // The switches capture c by reference and are replaced on every iteration, before btEmailClick
    // calls them.
    painel_->Imprimir2via = [&] { return c.s2; };
    painel_->ImprimirBoletoBB = [&] { return c.bb; };
    EXPECT_EQ(Falha([&] { painel_->btEmailClick(); }), c.recusa) << c.nome;
    EXPECT_FALSE(painel_->pfConfigEmail()->Form()->isVisible()) << c.nome;
  }
  // With no account at all, the button gives its first refusal before any other check.
  painel_->SetConta(std::nullopt);
  EXPECT_EQ(Falha([&] { painel_->btEmailClick(); }), "É necessário informar uma conta de cobrança.");

  // An account that passes opens the panel modally; "Fechar" closes it.
  painel_->SetConta(ContaTeste());
  // btEmailClick opens the form modally and returns only when it closes. A zero-delay timer
  // therefore runs inside that modal loop: it records visibility and modality, then clicks Fechar
  // to end the loop. Without it the test would block.
  bool modal = false;
  QTimer::singleShot(0, &janela_, [&] {
    modal = painel_->pfConfigEmail()->Form()->isVisible() && painel_->pfConfigEmail()->Form()->isModal();
    painel_->btnFechar()->click();
  });
  painel_->btEmailClick();
  EXPECT_TRUE(modal);
  EXPECT_EQ(painel_->pfConfigEmail()->Form()->windowTitle(), "Enviar Email");
  // The window title is still readable after the form closed; the form itself must be hidden by
  // now.
  EXPECT_FALSE(painel_->pfConfigEmail()->Form()->isVisible());
}

// The panel as the user sees it: no caption cut, every button says what it
// does, each button has its mnemonic; a picture goes to the build folder.
TEST_F(PainelEmail, CabeNaJanelaETemAtalhos) {
  // Filled inside the timer callback while the panel is open, and checked only after btEmailClick
  // returns.
  QImage imagem;
  QTimer::singleShot(0, &janela_, [&] {
    QWidget* janela = painel_->pfConfigEmail()->Form();
    // Only visible labels count. A label narrower than its minimumSizeHint would show a cut
    // caption.
    for (QLabel* l : janela->findChildren<QLabel*>()) {
      if (!l->isVisible()) continue;
      EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
    }
    // Check boxes are compared with sizeHint, so their full caption must fit.
    for (QCheckBox* c : janela->findChildren<QCheckBox*>()) {
      if (!c->isVisible()) continue;
      EXPECT_GE(c->width(), c->sizeHint().width()) << c->text().toStdString();
    }
    // Check boxes are skipped because their text was checked above. Every other visible button
    // needs a caption or an icon, and its tooltip names it in the failure output.
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || qobject_cast<QCheckBox*>(b)) continue;
      EXPECT_TRUE(!b->text().isEmpty() || !b->icon().isNull()) << b->toolTip().toStdString();
    }
    // In a QPushButton caption, '&' marks the next character as the Alt mnemonic, so each listed
    // button must contain one.
    for (QPushButton* b : {painel_->btnOK(), painel_->btnFechar(), painel_->btnMensagem(), painel_->btDefinirPadrao()})
      EXPECT_TRUE(b->text().contains('&')) << b->text().toStdString();
    EXPECT_EQ(painel_->btnGravarAssuntoEmail()->text(), "&Gravar");
    // grab renders the form into a pixmap even on the offscreen platform, so the picture shows the
    // layout checked above.
    imagem = janela->grab().toImage();
    painel_->btnFechar()->click();
  });
  painel_->btEmailClick();
  ASSERT_FALSE(imagem.isNull());
  // save returns false when the folder named by COBRANCA_TEST_OUTPUT cannot be written, which
  // fails the test.
  EXPECT_TRUE(imagem.save(QStringLiteral(COBRANCA_TEST_OUTPUT) + "/painel-email.png"));
}

TEST_F(PainelEmail, AberturaComMensagemEAssunto) {
  // No default file: the default message and subject.
  painel_->reMens()->setPlainText("linha de um envio anterior");
  // The log is prefilled so the check below proves that showing the panel clears the text of an
  // earlier run.
  painel_->pfConfigEmailShow();
  EXPECT_EQ(painel_->reMens()->toPlainText(), "");
  // "MENSAGEM PADRÃO" in the file box means no file is loaded. With nothing new to save, both the
  // set-as-default and the save-subject buttons stay disabled.
  EXPECT_EQ(painel_->edtArquivo()->text(), "MENSAGEM PADRÃO");
  EXPECT_FALSE(painel_->btDefinirPadrao()->isEnabled());
  EXPECT_FALSE(painel_->btnGravarAssuntoEmail()->isEnabled());
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(),
            "[CEDENTE] - Boleto de cobrança nº [NUMERO]-[ORDEM]/[FILIAL]");
  // RetornarTexto gives the editor's plain text. The bracketed fields stay as written here and are
  // filled for each message when sending.
  EXPECT_EQ(painel_->mmMensagem()->RetornarTexto(),
            "Boleto de Cobrança\n\nA/C: [CLIENTE]\n\nSegue anexo, arquivo do boleto: "
            "\n[LISTA]\n\nAtenciosamente,\n\n"
            "[CEDENTE]");

  // The account's default file and subject.
  const QString arquivo = QDir(inst_.Pasta()).filePath("padrao.html");
  // The file holds markup. RetornarTexto drops the tags, so the expected text keeps only the
  // words.
  Escrever(arquivo, "<p>Prezado <b>[CLIENTE]</b></p>");
  TContaCobranca conta = ContaTeste();
  conta.CAMINHO_MSGPADRAO_EMAIL = arquivo;
  conta.ASSUNTO_PADRAO_EMAIL = "Cobrança [NUMERO]";
  // The panel reads the account's default file and subject each time it is shown, so SetConta must
  // be followed by pfConfigEmailShow.
  painel_->SetConta(conta);
  painel_->pfConfigEmailShow();
  EXPECT_EQ(painel_->edtArquivo()->text(), arquivo);
  EXPECT_EQ(painel_->mmMensagem()->RetornarTexto(), "Prezado [CLIENTE]");
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "Cobrança [NUMERO]");
  // A subject loaded from the account equals the saved default, so the save button stays disabled.
  EXPECT_FALSE(painel_->btnGravarAssuntoEmail()->isEnabled());
  // A file that exists raises no box; this is the baseline for the single error counted next.
  EXPECT_TRUE(mensagens_.Mostradas().empty());

  // A default file that is gone: an error box, then the default message.
  conta.CAMINHO_MSGPADRAO_EMAIL = QDir(inst_.Pasta()).filePath("sumiu.html");
  // A missing default file gives exactly one error box. The panel then falls back to the built-in
  // message and shows "MENSAGEM PADRÃO" in the file box.
  painel_->SetConta(conta);
  painel_->pfConfigEmailShow();
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            "O arquivo contendo a mensagem personalizada não foi encontrado. O sistema irá carregar a "
            "mensagem padrão.");
  EXPECT_EQ(painel_->edtArquivo()->text(), "MENSAGEM PADRÃO");
  EXPECT_TRUE(painel_->mmMensagem()->RetornarTexto().startsWith("Boleto de Cobrança"));
}

TEST_F(PainelEmail, OpcoesGuardadasNoIni) {
  const QString ini = painel_->ArquivoIni;
  // The file holds other sections, an unknown key (OUTRA), CR LF endings and a lower-case section
  // header. Later byte-for-byte comparisons show what reading and writing keep, and that the
  // header is found regardless of case.
  const QByteArray outros =
      "[Paths]\r\nDB=srv:/dados/ERP.FDB\r\n\r\n[cobranca_boleto]\r\nENVIAR_PDF_ANEXO=False\r\n"
      "ENVIAR_EMAIL_REPRES=True\r\nOUTRA=1\r\n\r\n[Banco]\r\nChave=1\r\n";
  Escrever(ini, outros);

  // Without SALVAR_CHECKBOX_EMAIL_BOLETO the file is neither read nor written.
  painel_->pfConfigEmailShow();
  // Without the parameter the boxes show their defaults (attachment ticked, representative
  // unticked), even though the file says the opposite.
  EXPECT_TRUE(painel_->chkEnviarAnexo()->isChecked());
  EXPECT_FALSE(painel_->chkEnviarEmailRepres()->isChecked());
  painel_->chkSenhaPDF()->setChecked(true);
  // The password box was changed and the panel closed, yet the file must still equal what was
  // written, byte for byte.
  painel_->pfConfigEmailClose();
  EXPECT_EQ(Ler(ini), outros);

  // With it: read when shown (missing keys take their defaults)...
  Parametro("TESSALY", "SALVAR_CHECKBOX_EMAIL_BOLETO", "S");
  // Now the file is read. Its False and True override the defaults. ENVIAR_BOLETO_AGRUPADO and
  // PDF_PROTEGIDO_SENHA are absent, so they read as False, which also unticks the password box
  // ticked before.
  painel_->pfConfigEmailShow();
  EXPECT_FALSE(painel_->chkEnviarAnexo()->isChecked());
  EXPECT_TRUE(painel_->chkEnviarEmailRepres()->isChecked());
  EXPECT_FALSE(painel_->chkEnviarBoletosAgrupados()->isChecked());
  EXPECT_FALSE(painel_->chkSenhaPDF()->isChecked());

  // ... and written when closed, only the section's five keys changing.
  painel_->chkEnviarAnexo()->setChecked(true);
  painel_->chkEnviarBoletosClienteAgrupados()->setChecked(true);
  painel_->chkSenhaPDF()->setChecked(true);
  // On close, keys already present are rewritten in place and missing ones are appended after the
  // section's last key (after OUTRA), before the blank line. The lower-case header and the CR LF
  // endings are kept.
  painel_->pfConfigEmailClose();
  EXPECT_EQ(Ler(ini),
            "[Paths]\r\nDB=srv:/dados/ERP.FDB\r\n\r\n[cobranca_boleto]\r\nENVIAR_PDF_ANEXO=True\r\n"
            "ENVIAR_EMAIL_REPRES=True\r\nOUTRA=1\r\nENVIAR_BOLETO_AGRUPADO=False\r\n"
            "ENVIAR_BOLETO_AGRUPADO_CLI=True\r\nPDF_PROTEGIDO_SENHA=True\r\n\r\n[Banco]\r\nChave=1\r\n");
  // Reading the written file back gives the boxes just saved, so the writer and the reader agree
  // on the five key names.
  const TOpcoesIniEmail lidas = LerOpcoesIniEmail(ini);
  EXPECT_TRUE(lidas.EnviarAnexo && lidas.EnviarEmailRepres && lidas.AgrupadoCliente && lidas.PdfProtegido);
  EXPECT_FALSE(lidas.Agrupado);

  // A file without the section gets it at its end.
  const QString novo = QDir(inst_.Pasta()).filePath("novo.ini");
  // An LF-only file without the section gets it appended in upper case with LF endings. A default
  // TOpcoesIniEmail writes EnviarAnexo as True and the other four as False.
  Escrever(novo, "[Paths]\nDB=x\n");
  GravarOpcoesIniEmail(novo, {});
  EXPECT_EQ(Ler(novo),
            "[Paths]\nDB=x\n[COBRANCA_BOLETO]\nENVIAR_PDF_ANEXO=True\nENVIAR_EMAIL_REPRES=False\n"
            "ENVIAR_BOLETO_AGRUPADO=False\nENVIAR_BOLETO_AGRUPADO_CLI=False\nPDF_PROTEGIDO_SENHA=False\n");

  // A byte-order mark before the section's header: still that section.
  const QString bom = QDir(inst_.Pasta()).filePath("bom.ini");
  // The three bytes before the header are a UTF-8 byte-order mark. The reader must still match the
  // header after them and read ENVIAR_PDF_ANEXO as False.
  Escrever(bom, "\xEF\xBB\xBF[COBRANCA_BOLETO]\r\nENVIAR_PDF_ANEXO=False\r\n");
  EXPECT_FALSE(LerOpcoesIniEmail(bom).EnviarAnexo);
  // Writing keeps the mark at the start and the file's CR LF endings, and puts the five keys under
  // that same header.
  GravarOpcoesIniEmail(bom, {});
  EXPECT_EQ(
      Ler(bom),
      "\xEF\xBB\xBF[COBRANCA_BOLETO]\r\nENVIAR_PDF_ANEXO=True\r\nENVIAR_EMAIL_REPRES=False\r\n"
      "ENVIAR_BOLETO_AGRUPADO=False\r\nENVIAR_BOLETO_AGRUPADO_CLI=False\r\nPDF_PROTEGIDO_SENHA=False\r\n");

  // A Banco do Brasil account whose boletos the bank issues: both grouping
  // boxes unticked and disabled, whatever the file says.
  TOpcoesIniEmail agrupado;
  // Agrupado is saved as True, then a bank-001 account with TIPO_EMISSAO_CC "B" is shown: both
  // grouping boxes are forced unticked and disabled. Switching back to the fixture's account shows
  // the box ticked from the file again, so the forcing applies to the display only.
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
  // Ticking per client swaps in the per-client subject and disables the per-invoice box, since the
  // two are exclusive. Saving is enabled because the subject now differs from the account's
  // default.
  cli->click();
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "[CEDENTE] - Boletos de cobrança Cliente [CLIENTE]");
  EXPECT_FALSE(nf->isEnabled());
  EXPECT_TRUE(painel_->btnGravarAssuntoEmail()->isEnabled());
  // Unticking brings back the per-boleto subject and enables both boxes again.
  cli->click();
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(),
            "[CEDENTE] - Boleto de cobrança nº [NUMERO]-[ORDEM]/[FILIAL]");
  EXPECT_TRUE(nf->isEnabled() && cli->isEnabled());
  // The per-invoice subject has no [ORDEM], because one message covers every order of the invoice.
  nf->click();
  EXPECT_EQ(painel_->edtAssuntoEmail()->text(), "[CEDENTE] - Boleto de cobrança nº [NUMERO] / [FILIAL]");
  EXPECT_FALSE(cli->isEnabled());
  EXPECT_FALSE(cli->isChecked());
  // Opcoes() reads the boxes, so the options a sending would use match what the user sees.
  const TOpcoesEnvioEmail o = painel_->Opcoes();
  EXPECT_TRUE(o.AgrupadosNotaFiscal);
  EXPECT_FALSE(o.AgrupadosCliente);
}

TEST_F(PainelEmail, ArquivosDeMensagem) {
  // The message-file dialog must open on this folder, MensagensEmail under PastaPrograma; the loop
  // checks the folder each stub receives.
  const QString pasta = QDir(inst_.Pasta()).filePath("MensagensEmail");
  QDir().mkpath(pasta);
  struct Caso {
    const char* arquivo;
    QByteArray bytes;
    const char* texto;  // the editor's text afterwards
    const char* html;   // a piece of the editor's HTML (empty: not checked)
  } casos[] = {
      {"aviso.html", "<p>Olá <i>[CLIENTE]</i></p>", "Olá [CLIENTE]", "<i>[CLIENTE]</i>"},
      {"aviso.txt", "Prezado [CLIENTE],\r\nvalor < R$ 10 & juros\r\n",
       "Prezado [CLIENTE],\nvalor < R$ 10 & juros\n", ""},
      {"ansi.txt",
       "Cobran\xe7"
       "a n\xba 1\n",
       "Cobrança nº 1\n", ""},
      {"aviso.rtf",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
       "\\f0 Cobran\\'e7a para \\b [CLIENTE]\\b0\\par Venc. \\u233?\\par}",
       "Cobrança para [CLIENTE]\nVenc. é", "[CLIENTE]</b>"},
      // The extension is compared as written: capitals are plain text.
      {"AVISO.RTF", "{\\rtf1 texto\\par}", "{\\rtf1 texto\\par}\n", ""},
  };
  // For each case, the file is written, the dialog stub returns it, and the panel is shown again
  // so it starts from the default message before loading.
  for (const Caso& c : casos) {
    const QString arquivo = QDir(pasta).filePath(c.arquivo);
    Escrever(arquivo, c.bytes);
    QString pastaDoDialogo;
    // EscolherArquivoMensagem receives the folder to start in and returns the chosen path. The
    // lambda captures arquivo and pastaDoDialogo by reference, which stay valid for this
    // iteration.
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
    // An empty html field means only the text is checked; the RTF case also checks that the bold
    // survives as HTML.
    if (*c.html) {
      EXPECT_TRUE(painel_->mmMensagem()->RetornarHTML().contains(c.html)) << c.arquivo;
    }
  }
  // None of the readable files, whatever their format or encoding, raises a box.
  EXPECT_TRUE(mensagens_.Mostradas().empty());

  // A file that cannot be read: the message, the file box as it was.
  painel_->pfConfigEmailShow();
  // A path that does not exist makes the load fail. The error box is shown and the file box keeps
  // "MENSAGEM PADRÃO" from the last show, so set-as-default stays disabled.
  painel_->EscolherArquivoMensagem = [&](const QString&) { return QDir(pasta).filePath("nao-existe.txt"); };
  painel_->btnMensagem()->click();
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, "Ocorreu um erro ao carregar a mensagem.");
  EXPECT_EQ(painel_->edtArquivo()->text(), "MENSAGEM PADRÃO");
  EXPECT_FALSE(painel_->btDefinirPadrao()->isEnabled());

  // Each line is escaped (<, quote, &) and ends with <BR>, and lines are joined with a newline.
  // The empty middle line becomes a lone <BR>.
  EXPECT_EQ(LinhasParaHtml({"a<b", "", "\"c\" & d"}), "a&lt;b<BR>\n<BR>\n&quot;c&quot; &amp; d<BR>");
}

TEST_F(PainelEmail, PadroesDaContaGravadosComValoresLigados) {
  painel_->pfConfigEmailShow();
  // Nothing is loaded yet, so set-as-default refuses before asking anything.
  EXPECT_EQ(Falha([&] { painel_->btDefinirPadraoClick(); }),
            "É necessário selecionar um arquivo para definir como padrão.");

  // An apostrophe in the path and in the subject reaches the row as typed.
  const QString arquivo = QDir(inst_.Pasta()).filePath("d'avila.html");
  // The apostrophe is in both the file name and the subject. Reading the column back equal to the
  // typed text shows the value reached the row unchanged.
  Escrever(arquivo, "<p>x</p>");
  painel_->EscolherArquivoMensagem = [&](const QString&) { return arquivo; };
  painel_->btnMensagem()->click();
  // Answering no to the confirmation leaves the account's column empty and the button enabled, so
  // the user can try again.
  mensagens_.ResponderNao();
  painel_->btDefinirPadrao()->click();
  EXPECT_EQ(Coluna("CAMINHO_MSGPADRAO_EMAIL"), "");
  EXPECT_TRUE(painel_->btDefinirPadrao()->isEnabled());
  // Answering yes saves the path. The button is then disabled because the loaded file is now the
  // account's default.
  mensagens_.ResponderSim();
  painel_->btDefinirPadrao()->click();
  EXPECT_EQ(Coluna("CAMINHO_MSGPADRAO_EMAIL"), arquivo);
  EXPECT_FALSE(painel_->btDefinirPadrao()->isEnabled());

  QString avisado;
  // OnAssuntoPadraoGravado receives the subject that was saved, after the row is updated.
  painel_->OnAssuntoPadraoGravado = [&](const QString& a) { avisado = a; };
  painel_->edtAssuntoEmail()->setText("Boleto d'Ávila [NUMERO]");
  EXPECT_TRUE(painel_->btnGravarAssuntoEmail()->isEnabled());
  mensagens_.ResponderSim();
  painel_->btnGravarAssuntoEmail()->click();
  EXPECT_EQ(Coluna("ASSUNTO_PADRAO_EMAIL"), "Boleto d'Ávila [NUMERO]");
  // Account 2's row is untouched: only the current account's code is updated.
  EXPECT_EQ(Coluna("ASSUNTO_PADRAO_EMAIL", 2), "");
  EXPECT_EQ(avisado, "Boleto d'Ávila [NUMERO]");
  EXPECT_FALSE(painel_->btnGravarAssuntoEmail()->isEnabled());

  // Five boxes, in order: the file confirmation answered no, the one answered yes (m[1], not
  // checked), the file-saved notice, the subject confirmation and the subject-saved notice. The
  // titles differ in case and the text holds "\n\r" in that order; both are compared exactly.
  const auto& m = mensagens_.Mostradas();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].Titulo, "Arquivo Padrão");
  EXPECT_EQ(
      m[0].Texto,
      "Esta operação irá definir o arquivo selecionado como padrão para esta conta.\n\r Deseja continuar?");
  EXPECT_EQ(m[2].Titulo, "Mensagem padrão");
  EXPECT_EQ(m[2].Texto, "Conta atualizada com sucesso.");
  EXPECT_EQ(m[3].Titulo, "Assunto Padrão");
  EXPECT_EQ(m[3].Texto,
            "Esta operação irá definir o assunto atual como padrão para esta conta.\n\r Deseja continuar?");
  EXPECT_EQ(m[4].Titulo, "Assunto padrão");
}

TEST_F(PainelEmail, ServidorDeEmail) {
  // A reference to the panel's mail component. ConfigurarEmail changes it in place, and the
  // EnvioEmail fixture hands this same object to its boleto.
  bol::TBolMail& mail = painel_->BolMail();
  EXPECT_EQ(mail.Host, "127.0.0.1");
  EXPECT_EQ(mail.Port, "25");
  EXPECT_TRUE(mail.IsHTML);
  EXPECT_TRUE(mail.VerifyPeer);

  // Neither the account nor PARAM: nothing is sent, and the panel names the
  // setting to fill; no placeholder reaches the mail component.
  EXPECT_EQ(Falha([&] { painel_->ConfigurarEmail(); }),
            "Servidor de email não configurado: informe o parâmetro HOST do grupo SMTP_COBRANCA_BOLETO (ou o "
            "\"Host:\" e o \"Usuário:\" do grupo SMTP da conta de cobrança). Nenhum email foi enviado.");
  EXPECT_EQ(mail.Host, "127.0.0.1");
  EXPECT_TRUE(painel_->reMens()->toPlainText().startsWith("Servidor de email não configurado"));
  // A host and no sender: the sender's setting is named.
  Parametro("SMTP_COBRANCA_BOLETO", "HOST", "smtp.example.com");
  // With a host but no EMAIL_REMETENTE, the refusal names the sender parameter instead.
  EXPECT_EQ(Falha([&] { painel_->ConfigurarEmail(); }),
            "Remetente do email não configurado: informe o parâmetro EMAIL_REMETENTE do grupo "
            "SMTP_COBRANCA_BOLETO. Nenhum email foi enviado.");
  // The account's server without a host names the account's field.
  TContaCobranca semHost = ContaTeste();
  // Once the account has a user, its own SMTP group is the one used, so its missing host is what
  // the refusal names, even though PARAM has a host.
  semHost.EMAIL_USUARIO_CC = "boletos@empresa.com.br";
  painel_->SetConta(semHost);
  EXPECT_EQ(Falha([&] { painel_->ConfigurarEmail(); }),
            "Servidor de email não configurado: informe o campo \"Host:\" do grupo SMTP da conta de cobrança. "
            "Nenhum email foi enviado.");
  painel_->SetConta(ContaTeste());
  // The SMTP parameters are removed so the TLS section below starts from the rows it inserts
  // itself.
  inst_.Erp().Exec("DELETE FROM PARAM WHERE GRUPO_PA = 'SMTP_COBRANCA_BOLETO'");

  // A server with TLS from the first byte and a login it checks.
  nettest::TempDir dir;
  // MakeTestPki writes a test authority and a server certificate into the temporary folder. The
  // servers use the certificate, and CaFile points the client at the authority.
  const nettest::TestPki pki = nettest::MakeTestPki(dir.Path());
  nettest::SmtpServerOptions opcoes;
  opcoes.cert = pki.serverCert;
  opcoes.key = pki.serverKey;
  opcoes.implicitTls = true;
  opcoes.user = "boletos@empresa.com.br";
  opcoes.password = "Senha-Do-Servidor-9!";
  nettest::SmtpTestServer servidor(dir.Path(), opcoes);
  // Trusts the test authority, clears recipients and subject from earlier sends, and sends one
  // small message. Send throws when the server refuses or the connection fails.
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
  // SSL "S" with TSL "N" means TLS from the first byte. SetTLS, checked below, stays false in that
  // case.
  Parametro(g, "SSL", "S");
  Parametro(g, "TSL", "N");
  Parametro(g, "PORTA", QString::number(servidor.Port()));
  // PARAM has no SENHA row, so the password typed in the panel is the one used to log in.
  painel_->edSenha()->setText("Senha-Do-Servidor-9!");
  painel_->ConfigurarEmail();
  EXPECT_FALSE(mail.SetTLS);
  enviar();
  ASSERT_EQ(servidor.Messages().size(), 1u);
  // authUser is the login the server accepted and mailFrom the envelope sender, taken from USUARIO
  // and EMAIL_REMETENTE respectively.
  EXPECT_EQ(servidor.Messages()[0].authUser, "boletos@empresa.com.br");
  EXPECT_EQ(servidor.Messages()[0].mailFrom, "cobranca@empresa.com.br");

  // A wrong password: logged in red through the panel, never shown.
  painel_->edSenha()->setText("senha-errada-123");
  // A wrong password makes the server refuse the login; Send throws.
  painel_->ConfigurarEmail();
  EXPECT_ANY_THROW(enviar());
  // The last log line holds the error. It starts with a fixed Portuguese prefix and must not
  // contain the typed password.
  const QString log = painel_->reMens()->toPlainText().split('\n').last();
  EXPECT_TRUE(log.startsWith("Erro ao enviar email. ")) << log.toStdString();
  EXPECT_FALSE(log.contains("senha-errada-123"));
  // textColor is the editor's current character colour, left red after an error entry.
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
  // The account has a host and a user, so its settings replace PARAM's and the typed password. The
  // sender name comes from EMAIL_NOME_REMETENTE_CC.
  painel_->SetConta(conta);
  painel_->ConfigurarEmail();
  EXPECT_EQ(mail.FromName, "Financeiro");
  enviar();
  ASSERT_EQ(servidor.Messages().size(), 2u);
  EXPECT_EQ(servidor.Messages()[1].mailFrom, "financeiro@empresa.com.br");
  // The From header combines the account's sender name and address.
  EXPECT_EQ(servidor.Messages()[1].headers.at("from"), "Financeiro <financeiro@empresa.com.br>");
}

// ---------------------------------------------------------------------------
// The sending

// The test engine, also recording each PDF's password and title count.
class MotorEmail : public boltest::MotorTeste {
 public:
  // One record per PDF the engine printed, in printing order.
  struct Pdf {
    std::string arquivo;
    std::string senha;
    int titulos;
  };
  std::vector<Pdf> pdfs;
  // Records the output file name, the PDF password and the number of titles in the boleto's list
  // at the moment of printing, then prints as the base engine does. A missing boleto counts as
  // zero titles.
  void Imprimir() override {
    pdfs.push_back({NomeArquivo(), PdfSenha, BolBoleto() ? BolBoleto()->ListadeBoletos().Count() : 0});
    MotorTeste::Imprimir();
  }
};

// A row of the boleto screen's listing.
struct Linha {
  // Defaults let a test give only the first eight values. Then come value, status, ticked,
  // representative code (0 leaves REPRES_DP null), its name and address, the sent stamp (an
  // invalid one leaves the column null) and the document number, whose first six characters become
  // the PDF password.
  int id;
  const char* num;
  const char* ord;
  int filial;
  int cliente;
  const char* nome;
  const char* email;
  QDate vencto;
  const char* valor = "100.00";
  const char* status = "A";
  bool selec = true;
  int repres = 0;  // 0: none
  const char* nomeRepres = "";
  const char* emailRepres = "";
  QDateTime enviado = {};
  const char* cgc = "11222333000181";
};

// The fixed moment returned by envio_.Agora, so every stamp written by a sending compares with one
// fixed text.
const QDateTime kAgora(QDate(2026, 12, 12), QTime(10, 30));

// Adds a local SMTP server and an in-memory listing with the boleto screen's columns. The
// recording engine prints a boleto bound to the panel's mail component, and envio_'s callbacks all
// point at the fixture, so the tests can read the log, the progress counts and the stored PDFs.
class EnvioEmail : public EmailTeste {
 protected:
  // servidor_ takes dir_'s path, and envio_ takes references to listagem_ and boleto_. All three
  // are declared before the members that use them, so they are built first.
  EnvioEmail() : servidor_(dir_.Path()), envio_(dm_, listagem_, boleto_) {
    const struct {
      const char* nome;
      TFieldType tipo;
      int tamanho;
    } campos[] = {
        {"SELEC", TFieldType::ftBoolean, 0},        {"ID_DP", TFieldType::ftInteger, 0},
        {"NUM_DP", TFieldType::ftString, 6},        {"ORD_DP", TFieldType::ftString, 2},
        {"FILIAL_DP", TFieldType::ftInteger, 0},    {"CLIENTE_DP", TFieldType::ftInteger, 0},
        {"NOME_CL", TFieldType::ftString, 40},      {"CGC_CL", TFieldType::ftString, 20},
        {"EMAIL_CL", TFieldType::ftString, 80},     {"REPRES_DP", TFieldType::ftInteger, 0},
        {"NOME_REPRES", TFieldType::ftString, 100}, {"EMAIL_REPRES", TFieldType::ftString, 100},
        {"VENCTO_DP", TFieldType::ftTimeStamp, 0},  {"VALORCALC", TFieldType::ftBCD, 15},
        {"STATUS_DP", TFieldType::ftString, 1},     {"DT_ENVIO_BOLETO_DP", TFieldType::ftTimeStamp, 0},
    };
    listagem_.SetProviderName("");
    // VALORCALC as the screen declares it: currency with two decimals.
    for (const auto& c : campos)
      listagem_.AddFieldDef(c.nome, c.tipo, c.tamanho, c.tipo == TFieldType::ftBCD ? 2 : 0);
    listagem_.SetKeyFields({"ID_DP"});
    // CreateDataSet opens the listing empty, keyed on ID_DP; Adicionar fills it row by row.
    listagem_.CreateDataSet();

    // boleto_ prints through motor_, so every PDF the sending renders is recorded in motor_.pdfs.
    boltest::PrepararBoleto(boleto_, motor_, 0);
    // This name fills [CEDENTE] in every expected subject and body, and the sender name below
    // matches it.
    boleto_.Cedente().Nome = "ACME";
    // boleto_ sends through the panel's component, which ConfigurarEmail fills from PARAM or the
    // account.
    boleto_.SetMAIL(&painel_->BolMail());

    const QString g = "SMTP_COBRANCA_BOLETO";
    Parametro(g, "HOST", "127.0.0.1");
    // The fixture's server needs no login, so USUARIO is empty and SSL and TSL are both "N".
    Parametro(g, "USUARIO", "");
    Parametro(g, "EMAIL_REMETENTE", "cobranca@acme.com.br");
    Parametro(g, "NOME_REMETENTE", "ACME");
    Parametro(g, "SSL", "N");
    Parametro(g, "TSL", "N");
    Parametro(g, "PORTA", QString::number(servidor_.Port()));

    // Per-boleto PDFs land in a year-month folder of the due date under this path; grouped ones go
    // straight into it.
    envio_.PastaBoletos = QString::fromStdString(dir_.Path().string()) + "/Boletos";
    envio_.Agora = [] { return kAgora; };
    // Called once for each row put into a PDF. It appends a title named after the current row's
    // client, so motor_.pdfs[i].titulos counts the rows each message carries.
    envio_.AdicionarTitulo = [this] {
      bol::TBolTitulo& t = boleto_.CriarTituloNaLista();
      t.Sacado->NomeSacado = listagem_.FieldByName("NOME_CL").AsString().toStdString();
    };
    // Each entry goes to the panel and to log_, prefixed "Erro: " or "Msg: ", so the tests can
    // compare both the order and the kind of every entry.
    envio_.AdicionarMensagem = [this](const QString& texto, TTipoLogEmail tipo) {
      painel_->AdicionarMensagem(texto, tipo);
      log_ << (tipo == TTipoLogEmail::Erro ? "Erro: " : "Msg: ") + texto;
    };
    // Records which receivable's PDF was handed over for storage and the file it came from.
    envio_.SalvarPDFBanco = [this](int id, const QString& arquivo) { armazenados_.push_back({id, arquivo}); };
    envio_.IniciarProgresso = [this](int maximo, const QString& rotulo) {
      maximo_ = maximo;
      rotulo_ = rotulo;
    };
    // Both progress callbacks only count. Some tests replace PassoProgresso to stop the server
    // after a given number of messages.
    envio_.PassoProgresso = [this] { ++passos_; };
    envio_.FimProgresso = [this] { ++fins_; };
    envio_.OnResumo = [this](const QString& resumo) { painel_->MostrarResumo(resumo); };
    // Clicking the panel's OK button ends in envio_.EnviarEmail with the fixture's conta_ and the
    // options read from the panel.
    painel_->OnEnviar = [this](const TOpcoesEnvioEmail& o) { envio_.EnviarEmail(conta_, o); };
  }

  // Appends and posts one row, which becomes the listing's current record. Names are converted
  // from UTF-8. REPRES_DP and DT_ENVIO_BOLETO_DP stay null when left unset. valor must be a valid
  // amount, since the parsed result is dereferenced.
  void Adicionar(const Linha& l) {
    listagem_.Append();
    listagem_.FieldByName("SELEC").SetAsBoolean(l.selec);
    listagem_.FieldByName("ID_DP").SetAsInteger(l.id);
    listagem_.FieldByName("NUM_DP").SetAsString(l.num);
    listagem_.FieldByName("ORD_DP").SetAsString(l.ord);
    listagem_.FieldByName("FILIAL_DP").SetAsInteger(l.filial);
    listagem_.FieldByName("CLIENTE_DP").SetAsInteger(l.cliente);
    listagem_.FieldByName("NOME_CL").SetAsString(QString::fromUtf8(l.nome));
    listagem_.FieldByName("CGC_CL").SetAsString(l.cgc);
    listagem_.FieldByName("EMAIL_CL").SetAsString(l.email);
    if (l.repres) listagem_.FieldByName("REPRES_DP").SetAsInteger(l.repres);
    listagem_.FieldByName("NOME_REPRES").SetAsString(QString::fromUtf8(l.nomeRepres));
    listagem_.FieldByName("EMAIL_REPRES").SetAsString(l.emailRepres);
    listagem_.FieldByName("VENCTO_DP").SetAsDateTime(QDateTime(l.vencto, QTime(0, 0)));
    listagem_.FieldByName("VALORCALC").SetAsMoney(*bol::Money::Parse(l.valor));
    listagem_.FieldByName("STATUS_DP").SetAsString(l.status);
    if (l.enviado.isValid()) listagem_.FieldByName("DT_ENVIO_BOLETO_DP").SetAsDateTime(l.enviado);
    listagem_.Post();
  }

  // Options for one message per boleto: the per-boleto subject and a one-line body using
  // [CLIENTE], [LISTA], [VALOR] and [CEDENTE]. Every other field keeps TOpcoesEnvioEmail's
  // defaults.
  TOpcoesEnvioEmail Opcoes(const QString& mensagem = "<p>[CLIENTE]: [LISTA] R$ [VALOR] - [CEDENTE]</p>") {
    TOpcoesEnvioEmail o;
    o.Assunto = "[CEDENTE] - Boleto de cobrança nº [NUMERO]-[ORDEM]/[FILIAL]";
    o.Mensagem = mensagem;
    return o;
  }

  // Configures the mail component from PARAM or the account before sending; otherwise EnviarEmail
  // would use whatever settings the component last held.
  void Enviar(const TOpcoesEnvioEmail& o) {
    painel_->ConfigurarEmail();
    envio_.EnviarEmail(conta_, o);
  }

  // DT_ENVIO_BOLETO_DP of a receivable ("null" when not set).
  QString Enviado(int id) {
    // Reads the database rather than the listing, so the check sees the stamp the sending wrote.
    QSqlQuery q(inst_.Erp().Connect());
    q.prepare("SELECT DT_ENVIO_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = ?");
    q.addBindValue(id);
    EXPECT_TRUE(q.exec() && q.next());
    return q.value(0).isNull() ? "null" : q.value(0).toDateTime().toString("dd/MM/yyyy HH:mm");
  }

  std::vector<std::string> Recipients(const nettest::ReceivedMail& m) { return m.recipients; }
  // The first text/html part's bytes as a QString, or an empty string when the message has no such
  // part.
  QString Html(const nettest::ReceivedMail& m) {
    for (const auto& p : m.parts)
      if (p.type == "text/html") return QString::fromStdString(m.PartBytes(p.index));
    return {};
  }

  nettest::TempDir dir_;
  nettest::SmtpTestServer servidor_;
  TVTClientDataSet listagem_;
  MotorEmail motor_;
  bol::TBolBoleto boleto_;
  TContaCobranca conta_ = ContaTeste();
  TEnvioEmailBoletos envio_;
  QStringList log_;
  std::vector<std::pair<int, QString>> armazenados_;
  // maximo_ stays -1 until IniciarProgresso runs, so a sending that never starts progress is
  // visible.
  int maximo_ = -1, passos_ = 0, fins_ = 0;
  QString rotulo_;
};

TEST_F(EnvioEmail, UmaMensagemPorBoleto) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "financeiro@jose.example.com", QDate(2024, 4, 1)});
  // This row is unticked (selec false), so it gets no message and no stamp, although it lies
  // between the two sent rows.
  Adicionar({4, "000103", "A", 2, 2, "Comércio Ação & Cia Ltda", "x@acao.example.com", QDate(2024, 4, 3),
             "980.00", "A", false});
  // Status "Q": it is sent and stamped like the others, but only the status-"A" row's PDF is
  // handed to SalvarPDFBanco.
  Adicionar({3, "000102", "A", 1, 2, "Comércio Ação & Cia Ltda", "contato@acao.example.com",
             QDate(2024, 5, 2), "2345.60", "Q"});
  // The cursor is placed on the listing's second row before sending; the last check shows the
  // sending puts it back there.
  listagem_.SetRecNo(2);
  Enviar(Opcoes());

  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  // The client's address, then its contacts flagged for boletos as copies.
  EXPECT_EQ(mails[0].recipients,
            (std::vector<std::string>{"financeiro@jose.example.com", "jose@example.com"}));
  EXPECT_EQ(mails[0].headers.at("cc"), "jose@example.com");
  EXPECT_EQ(mails[0].headers.at("from"), "ACME <cobranca@acme.com.br>");
  EXPECT_EQ(mails[0].headers.at("subject"), "ACME - Boleto de cobrança nº 000101-A/1");
  // [LISTA] becomes number-order/branch with the due date, and [VALOR] the row's value plus the
  // 2.50 tariff: 100.00 gives 102,50 and 2345.60 gives 2.348,10. The "&" in the second client's
  // name is escaped as &amp; in the HTML.
  EXPECT_EQ(Html(mails[0]),
            "<p>José Conceição: Nº 000101-A/1, com vencimento em 01/04/2024. R$ 102,50 - ACME</p>");
  EXPECT_EQ(mails[1].recipients,
            (std::vector<std::string>{"contato@acao.example.com", "financeiro@acao.example.com"}));
  EXPECT_EQ(mails[1].headers.at("subject"), "ACME - Boleto de cobrança nº 000102-A/1");
  EXPECT_EQ(
      Html(mails[1]),
      "<p>Comércio Ação &amp; Cia Ltda: Nº 000102-A/1, com vencimento em 02/05/2024. R$ 2.348,10 - ACME</p>");

  // The PDF, named after the receivable, in the due month's folder.
  const auto& pdf = mails[0].parts.back();
  EXPECT_EQ(pdf.type, "application/pdf");
  EXPECT_EQ(pdf.fileName, "000101.pdf");
  // The attachment carries the engine's fixed PDF content unchanged.
  EXPECT_EQ(mails[0].PartBytes(pdf.index), boltest::MotorTeste::Conteudo(bol::TBolBoletoFCFiltro::fiPDF));
  const QString pasta = QString::fromStdString(dir_.Path().string()) + "/Boletos/";
  // Each per-boleto file goes under the year-month folder of its own due date, so the two rows
  // land in different folders.
  EXPECT_TRUE(QFile::exists(pasta + "202404/000101.pdf"));
  EXPECT_TRUE(QFile::exists(pasta + "202405/000102.pdf"));

  // Stamped only the sent ones; the open one stored without password.
  EXPECT_EQ(Enviado(1), "12/12/2026 10:30");
  EXPECT_EQ(Enviado(3), "12/12/2026 10:30");
  EXPECT_EQ(Enviado(4), "null");
  ASSERT_EQ(armazenados_.size(), 1u);
  EXPECT_EQ(armazenados_[0].first, 1);
  EXPECT_EQ(armazenados_[0].second, pasta + "202404/000101.pdf");
  // The maximum is the number of ticked rows. There is one step per message and one end for the
  // whole run.
  EXPECT_EQ(maximo_, 2);
  EXPECT_EQ(rotulo_, "Enviando Email de boletos selecionados");
  EXPECT_EQ(passos_, 2);
  EXPECT_EQ(fins_, 1);
  // Each message logs its attempt and its success. The summary follows through the same callback,
  // one entry per line; its first line is logged as an error whenever something was left unsent or
  // left out.
  EXPECT_EQ(log_,
            (QStringList{
                "Msg: Boleto: 000101-A/1. Enviando email para José Conceição (financeiro@jose.example.com).",
                "Msg: Email enviado com sucesso para financeiro@jose.example.com",
                "Msg: Boleto: 000102-A/1. Enviando email para Comércio Ação & Cia Ltda "
                "(contato@acao.example.com).",
                "Msg: Email enviado com sucesso para contato@acao.example.com",
                "Msg: Resumo: 2 boleto(s) enviado(s) em 2 email(s).",
                "Msg: Enviado: Boleto: 000101-A/1, José Conceição (financeiro@jose.example.com; cópia: "
                "jose@example.com).",
                "Msg: Enviado: Boleto: 000102-A/1, Comércio Ação & Cia Ltda (contato@acao.example.com; cópia: "
                "financeiro@acao.example.com)."}));
  // The listing is back on the row that was current.
  EXPECT_EQ(listagem_.FieldByName("ID_DP").AsInteger(), 4);
}

TEST_F(EnvioEmail, DestinatariosDoClienteEDoRepresentante) {
  // A second contact of client 2, flagged "S" for boletos, so the row without a client address has
  // two flagged contacts to choose from.
  inst_.Erp().Exec(
      "INSERT INTO CLICONTATO VALUES (2, 'Pagar', 'Contas a pagar', 'pagar@acao.example.com', 'S')");
  // No address on the client: the first flagged contact, the next as copy.
  Adicionar({3, "000102", "A", 1, 2, "Comércio Ação & Cia Ltda", "", QDate(2024, 4, 2), "10.00", "A", true, 1,
             "Carlos Representações", "carlos@example.com"});
  // No address anywhere, and a representative without one.
  Adicionar({11, "000107", "A", 1, 4, "Indústria São João S/A", "", QDate(2024, 4, 7), "10.00", "A", true, 2,
             "Ana Preposta", ""});
  // With EnviarEmailRepres, each sent boleto also goes to the row's representative; a
  // representative without an address is logged as not sent.
  TOpcoesEnvioEmail o = Opcoes();
  o.EnviarEmailRepres = true;
  Enviar(o);
  auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].recipients,
            (std::vector<std::string>{"financeiro@acao.example.com", "pagar@acao.example.com"}));
  // The representative: the row's address, then its flagged contacts.
  EXPECT_EQ(mails[1].recipients,
            (std::vector<std::string>{"carlos@example.com", "cobranca.carlos@example.com"}));
  EXPECT_EQ(mails[1].headers.at("subject"), mails[0].headers.at("subject"));
  EXPECT_EQ(Enviado(3), "12/12/2026 10:30");
  EXPECT_EQ(Enviado(11), "null");
  // Row 11 sent nothing and the representative's message adds no step, so the count is one.
  EXPECT_EQ(passos_, 1);  // the representative's message makes no step
  // mid(2) skips the client message's two entries already checked through the recipients.
  EXPECT_EQ(
      log_.mid(2),
      (QStringList{
          "Msg: Boleto: 000102-A/1. Enviando email para o representante Carlos Representações "
          "(carlos@example.com).",
          "Msg: Email enviado com sucesso para carlos@example.com",
          "Erro: Boleto: 000107-A/1. Não foi possível enviar email para Indústria São João S/A. "
          "Email não cadastrado.",
          "Erro: Boleto: 000107-A/1. Não foi possível enviar email para o representante Ana "
          "Preposta. Email não cadastrado.",
          "Erro: Resumo: 1 boleto(s) enviado(s) em 2 email(s); 1 boleto(s) não enviado(s).",
          "Msg: Enviado: Boleto: 000102-A/1, Comércio Ação & Cia Ltda (financeiro@acao.example.com; "
          "cópia: pagar@acao.example.com).",
          "Msg: Enviado ao representante: Boleto: 000102-A/1, Carlos Representações (carlos@example.com; "
          "cópia: cobranca.carlos@example.com).",
          "Erro: Não enviado: Boleto: 000107-A/1, Indústria São João S/A: email não cadastrado.",
          "Erro: Não enviado ao representante: Boleto: 000107-A/1, Ana Preposta: email não cadastrado."}));

  // With a contact department set, its first contact alone; without such a
  // contact, the client's address alone (flagged contacts not added).
  Parametro("TESSALY", "DEPTO_ENVIO_EMAIL_BOLETO", "Contas a pagar");
  // Both rows get a client address. With the department parameter set, each message must still
  // have exactly one recipient and no copies.
  listagem_.First();
  listagem_.Edit();
  listagem_.FieldByName("EMAIL_CL").SetAsString("contato@acao.example.com");
  listagem_.Post();
  listagem_.Next();
  listagem_.Edit();
  listagem_.FieldByName("EMAIL_CL").SetAsString("sj@saojoao.example.com");
  listagem_.Post();
  // Opcoes() leaves EnviarEmailRepres off, so only the two client messages are added.
  Enviar(Opcoes());
  mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 4u);
  EXPECT_EQ(mails[2].recipients, (std::vector<std::string>{"financeiro@acao.example.com"}));
  EXPECT_EQ(mails[3].recipients, (std::vector<std::string>{"sj@saojoao.example.com"}));
}

TEST_F(EnvioEmail, AgrupadosPorNotaFiscal) {
  // Three orders of one invoice, out of order in the listing, and another invoice.
  Adicionar({8, "000101", "03", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 6, 1), "30.00"});
  Adicionar(
      {3, "000102", "01", 1, 2, "Comércio Ação & Cia Ltda", "contato@acao.example.com", QDate(2024, 4, 2)});
  Adicionar({1, "000101", "01", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1), "10.00"});
  // The same number in another branch is another invoice.
  Adicionar({4, "000101", "01", 2, 3, "Maria da Graça Müller", "maria@example.com", QDate(2024, 4, 3)});
  Adicionar({2, "000101", "02", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 5, 1), "20.00"});
  // The body also uses [NUMERO]. In grouped messages the body's [NUMERO] stays as written, while
  // the subject's is filled.
  TOpcoesEnvioEmail o = Opcoes("<p>[CLIENTE]</p>\n[LISTA]\n<p>[CEDENTE] [NUMERO]</p>");
  o.AgrupadosNotaFiscal = true;
  o.Assunto = "[CEDENTE] - Boleto de cobrança nº [NUMERO] / [FILIAL]";
  Enviar(o);

  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[0].headers.at("subject"), "ACME - Boleto de cobrança nº 000101 / 1");
  // CR LF is normalised first. Each list line ends with <BR>, and the amounts again add 2.50:
  // 10.00 gives 12,50.
  EXPECT_EQ(Html(mails[0]).replace("\r\n", "\n"),
            "<p>José Conceição</p>\n"
            "Nº 000101-01/1, no valor de R$ 12,50, com vencimento em 01/04/2024.<BR>\n"
            "Nº 000101-02/1, no valor de R$ 22,50, com vencimento em 01/05/2024.<BR>\n"
            "Nº 000101-03/1, no valor de R$ 32,50, com vencimento em 01/06/2024.<BR>\n\n"
            "<p>ACME [NUMERO]</p>");
  EXPECT_EQ(mails[0].parts.back().fileName, "000101.pdf");
  EXPECT_EQ(mails[1].headers.at("subject"), "ACME - Boleto de cobrança nº 000101 / 2");
  EXPECT_EQ(mails[1].recipients, (std::vector<std::string>{"maria@example.com"}));
  EXPECT_EQ(mails[2].headers.at("subject"), "ACME - Boleto de cobrança nº 000102 / 1");
  // One PDF per group, holding the group's titles, straight in "Boletos".
  ASSERT_EQ(motor_.pdfs.size(), 3u);
  // The first group's PDF holds its three orders, the second group's its single one.
  EXPECT_EQ(motor_.pdfs[0].titulos, 3);
  EXPECT_EQ(motor_.pdfs[1].titulos, 1);
  // Grouped files are named after the invoice number and sit directly in Boletos, with no
  // year-month folder.
  EXPECT_EQ(QString::fromStdString(motor_.pdfs[0].arquivo),
            QString::fromStdString(dir_.Path().string()) + "/Boletos/000101.pdf");
  // Every row of every sent group is stamped, including the rows listed out of order.
  for (int id : {1, 2, 3, 4, 8}) EXPECT_EQ(Enviado(id), "12/12/2026 10:30") << id;
  EXPECT_EQ(passos_, 3);
  EXPECT_TRUE(armazenados_.empty());  // grouped messages store no PDF
  // The log names a group by number and branch, without an order.
  EXPECT_EQ(log_[0], "Msg: Boleto: 000101/1. Enviando email para José Conceição (jose@example.com).");
  // The listing keeps the grouping order.
  EXPECT_EQ(listagem_.IndexFieldNames(), "NUM_DP;FILIAL_DP;ORD_DP");
}

TEST_F(EnvioEmail, AgrupadosPorCliente) {
  // Client 1 has rows in branches 1 and 2 (ids 1 and 12). Both go in one message, and messages go
  // in client-code order (1, 2, 4) whatever the listing order.
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  Adicionar({11, "000107", "A", 1, 4, "Indústria São João S/A", "sj@saojoao.example.com", QDate(2024, 4, 7)});
  Adicionar(
      {3, "000102", "A", 1, 2, "Comércio Ação & Cia Ltda", "contato@acao.example.com", QDate(2024, 4, 2)});
  Adicionar({12, "000108", "A", 2, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 8)});
  TOpcoesEnvioEmail o = Opcoes();
  o.AgrupadosCliente = true;
  o.AgrupadosNotaFiscal = false;
  o.Assunto = "[CEDENTE] - Boletos de cobrança Cliente [CLIENTE]";
  // With SenhaPDF, the password is the first six characters of CGC_CL: 11222333000181 gives
  // 112223.
  o.SenhaPDF = true;
  Enviar(o);

  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[0].headers.at("subject"), "ACME - Boletos de cobrança Cliente José Conceição");
  EXPECT_EQ(mails[1].headers.at("subject"), "ACME - Boletos de cobrança Cliente Comércio Ação & Cia Ltda");
  EXPECT_EQ(mails[2].headers.at("subject"), "ACME - Boletos de cobrança Cliente Indústria São João S/A");
  // The client's name names the file, without its slash.
  EXPECT_EQ(mails[0].parts.back().fileName, "José Conceição.pdf");
  // The slash of "S/A" is dropped from the attachment's name, leaving "SA".
  EXPECT_EQ(mails[2].parts.back().fileName, "Indústria São João SA.pdf");
  ASSERT_EQ(motor_.pdfs.size(), 3u);
  EXPECT_EQ(motor_.pdfs[0].titulos, 2);
  EXPECT_EQ(motor_.pdfs[0].senha, "112223");
  EXPECT_EQ(passos_, 3);
}

// The messages as a mail reader gets them, parsed by Python's e-mail package
// in the test server: the plain-text part is the message's text (line
// breaks, no tags, no references), the PDF is a file attachment named as
// the boletos' file, each client gets all its boletos, and a malformed
// address skips its client only, named in the closing summary.
TEST_F(EnvioEmail, MensagensLidasPorUmLeitorDeEmail) {
  // Two rows of client 1 go in one message, client 3's only address is malformed, and client 4 has
  // a malformed address followed by a valid one in the same field.
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "financeiro@jose.example.com", QDate(2024, 4, 1)});
  Adicionar({2, "000101", "B", 1, 1, "José Conceição", "financeiro@jose.example.com", QDate(2024, 5, 1),
             "1234.56"});
  Adicionar({3, "000102", "A", 1, 3, "Maria da Graça Müller", "ma@@example..com", QDate(2024, 4, 2)});
  Adicionar({4, "000103", "A", 1, 4, "Comércio <Ação> & Cia", "sem-arroba.example.com; sj@saojoao.example.com",
             QDate(2024, 4, 3)});
  // The message is the built-in standard one, taken from the editor; the per-client box is ticked
  // and OK sends through the panel.
  painel_->pfConfigEmailShow();  // the standard message, as the editor holds it
  painel_->chkEnviarBoletosClienteAgrupados()->click();
  painel_->btnOK()->click();
  // The streamed text is evaluated only when the assertion fails, so [0] is read only when a box
  // was shown.
  ASSERT_TRUE(mensagens_.Mostradas().empty()) << mensagens_.Mostradas()[0].Texto.toStdString();

  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  // Returns the first part of the given MIME type, or nullptr, which the ASSERT below turns into a
  // failure.
  auto parte = [](const nettest::ReceivedMail& m, const std::string& tipo) -> const nettest::MimePartInfo* {
    for (const auto& p : m.parts)
      if (p.type == tipo) return &p;
    return nullptr;
  };
  const struct {
    const char* para;
    const char* arquivo;
    const char* texto;
  } esperados[] = {
      {"financeiro@jose.example.com", "José Conceição.pdf",
       "Boleto de Cobrança\n\nA/C: José Conceição\n\nSegue anexo, arquivo do boleto:\n"
       "Nº 000101-A/1, no valor de R$ 102,50, com vencimento em 01/04/2024.\n"
       "Nº 000101-B/1, no valor de R$ 1.237,06, com vencimento em 01/05/2024.\n\n\n"
       "Atenciosamente,\n\nACME"},
          // (The group's list ends each line with a break, and the standard
      // message's "[LISTA]<BR>" adds one: the HTML shows two empty lines.)
      // The malformed address is left out; the client's other one gets it.
      {"sj@saojoao.example.com", "Comércio <Ação> & Cia.pdf",
       "Boleto de Cobrança\n\nA/C: Comércio <Ação> & Cia\n\nSegue anexo, arquivo do boleto:\n"
       "Nº 000103-A/1, no valor de R$ 102,50, com vencimento em 03/04/2024.\n\n\n"
       "Atenciosamente,\n\nACME"},
  };
  for (size_t i = 0; i < std::size(esperados); ++i) {
    const auto& m = mails[i];
    const auto& e = esperados[i];
    EXPECT_TRUE(m.defects.empty()) << i;
    EXPECT_EQ(m.recipients.at(0), e.para);
    const nettest::MimePartInfo* texto = parte(m, "text/plain");
    const nettest::MimePartInfo* pdf = parte(m, "application/pdf");
    ASSERT_TRUE(texto && pdf && parte(m, "text/html")) << i;
    EXPECT_EQ(texto->charset, "utf-8");
    std::string lido = m.PartBytes(texto->index);
    // The server's bytes use CR LF; they are normalised to LF before comparing with the expected
    // text.
    for (size_t at; (at = lido.find("\r\n")) != std::string::npos;) lido.replace(at, 2, "\n");
    EXPECT_EQ(lido, e.texto) << i;
    EXPECT_EQ(pdf->disposition, "attachment");
    EXPECT_EQ(pdf->fileName, e.arquivo);
    EXPECT_EQ(m.PartBytes(pdf->index), boltest::MotorTeste::Conteudo(bol::TBolBoletoFCFiltro::fiPDF));
  }
  // One PDF per client holding all its boletos; none for the skipped client.
  ASSERT_EQ(motor_.pdfs.size(), 2u);
  EXPECT_EQ(motor_.pdfs[0].titulos, 2);
  EXPECT_EQ(motor_.pdfs[1].titulos, 1);
  // The client with only a malformed address gets nothing and no stamp. The client with one valid
  // address is sent and stamped.
  EXPECT_EQ(Enviado(3), "null");
  EXPECT_EQ(Enviado(4), "12/12/2026 10:30");
  EXPECT_EQ(log_.mid(2),
            (QStringList{"Erro: Boleto: 000102/1. Endereço de email inválido para Maria da Graça Müller: "
                         "\"ma@@example..com\".",
                         "Erro: Boleto: 000103/1. Endereço de email inválido para Comércio <Ação> & Cia: "
                         "\"sem-arroba.example.com\".",
                         "Msg: Boleto: 000103/1. Enviando email para Comércio <Ação> & Cia "
                         "(sj@saojoao.example.com).",
                         "Msg: Email enviado com sucesso para sj@saojoao.example.com",
                         "Erro: Resumo: 3 boleto(s) enviado(s) em 2 email(s); 1 boleto(s) não enviado(s); 1 "
                         "destinatário(s) deixado(s) de fora.",
                         "Msg: Enviado: Boletos: 000101-A/1, 000101-B/1 (2 boletos), José Conceição "
                         "(financeiro@jose.example.com; cópia: jose@example.com).",
                         "Msg: Enviado: Boleto: 000103-A/1, Comércio <Ação> & Cia (sj@saojoao.example.com).",
                         "Erro: Não enviado: Boleto: 000102-A/1, Maria da Graça Müller: endereço de email "
                         "inválido (ma@@example..com).",
                         "Erro: Destinatário deixado de fora: Boleto: 000103-A/1, Comércio <Ação> & Cia: "
                         "endereço de email inválido (sem-arroba.example.com)."}));

  // One message per boleto: the same skip, and the run goes on.
  painel_->chkEnviarBoletosClienteAgrupados()->click();
  // Unticking per client and sending again gives one message per boleto: rows 1, 2 and 4, so five
  // messages in all, the last to row 4's valid address.
  painel_->btnOK()->click();
  const auto mais = servidor_.Messages();
  ASSERT_EQ(mais.size(), 5u);
  EXPECT_EQ(mais[4].recipients.at(0), "sj@saojoao.example.com");
  // The per-boleto run reports the same skipped client and the same address left out at the end of
  // its summary.
  EXPECT_EQ(log_.mid(log_.size() - 2),
            (QStringList{"Erro: Não enviado: Boleto: 000102-A/1, Maria da Graça Müller: endereço de email "
                         "inválido (ma@@example..com).",
                         "Erro: Destinatário deixado de fora: Boleto: 000103-A/1, Comércio <Ação> & Cia: "
                         "endereço de email inválido (sem-arroba.example.com)."}));
}

// A recipient the server refuses skips that message only: nothing stamped
// for it, the cause in Portuguese, the run goes on and its summary names it.
TEST_F(EnvioEmail, DestinatarioRecusadoPulaSoAquelaMensagem) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  // The test server refuses this recipient with a 550 answer, as the expected texts below show.
  Adicionar({3, "000102", "A", 1, 3, "Maria da Graça Müller", "recusado@example.com", QDate(2024, 4, 2)});
  Adicionar({4, "000103", "A", 2, 3, "Maria da Graça Müller", "maria@example.com", QDate(2024, 4, 3)});
  painel_->pfConfigEmailShow();
  // OK sends through the panel, so its log and the summary are filled as the user would see them.
  painel_->btnOK()->click();

  ASSERT_EQ(servidor_.Messages().size(), 2u);
  EXPECT_EQ(servidor_.Messages()[1].recipients, std::vector<std::string>{"maria@example.com"});
  EXPECT_EQ(Enviado(1), "12/12/2026 10:30");
  EXPECT_EQ(Enviado(3), "null");
  EXPECT_EQ(Enviado(4), "12/12/2026 10:30");
  // Only the two delivered messages made a step; the refused one did not, yet the run ended once.
  EXPECT_EQ(passos_, 2);
  EXPECT_EQ(fins_, 1);
  EXPECT_TRUE(mensagens_.Mostradas().empty());
  const QStringList linhas = painel_->reMens()->toPlainText().split('\n');
  ASSERT_GE(linhas.size(), 4);
  EXPECT_EQ(linhas[2],
            "Boleto: 000102-A/1. Enviando email para Maria da Graça Müller (recusado@example.com).");
  EXPECT_EQ(
      linhas[3],
      "Erro ao enviar email. O servidor de email recusou a mensagem ou um dos destinatários (código 550 "
      "do servidor).");
  // Six entries (three messages with two entries each) come before the summary.
  EXPECT_EQ(log_.mid(6),
            (QStringList{"Erro: Resumo: 2 boleto(s) enviado(s) em 2 email(s); 1 boleto(s) não "
                         "enviado(s).",
                         "Msg: Enviado: Boleto: 000101-A/1, José Conceição (jose@example.com).",
                         "Msg: Enviado: Boleto: 000103-A/2, Maria da Graça Müller "
                         "(maria@example.com).",
                         "Erro: Não enviado: Boleto: 000102-A/1, Maria da Graça Müller: o servidor "
                         "de email recusou o endereço do pagador recusado@example.com (550 5.1.1 Mailbox "
                         "unavailable)."}));
}

// Declared here and defined after ListagemFechada, so the tests in between can read the summary
// window.
QString TextoResumo(TConfigEmailBoletos& painel);

// Against a server with STARTTLS and a login: a copy the server refuses is
// left out and named with its answer, in the panel's log, in the program's
// messages (mensagens.log) and in the summary, and the payer gets the boleto,
// stamped as sent; a payer's own address refused stamps nothing and the
// summary says so, while the copy still gets the message.
TEST_F(EnvioEmail, EnderecoRecusadoNomeadoEOsOutrosRecebem) {
  nettest::TempDir dir;
  const nettest::TestPki pki = nettest::MakeTestPki(dir.Path());
  nettest::SmtpServerOptions opcoes;
  opcoes.cert = pki.serverCert;
  opcoes.key = pki.serverKey;
  opcoes.user = "boletos@acme.com.br";
  opcoes.password = "Senha-Do-Servidor-9!";
  // Without implicitTls the server starts in plain text and offers STARTTLS, and it checks the
  // login.
  nettest::SmtpTestServer seguro(dir.Path(), opcoes);
  // Updates the rows the fixture inserted: the secure server's port, a user, and TSL turned on.
  for (const auto& [chave, valor] : {std::pair<QString, QString>{"PORTA", QString::number(seguro.Port())},
                                     {"USUARIO", "boletos@acme.com.br"},
                                     {"TSL", "S"}})
    inst_.Erp().Exec(
        QStringLiteral("UPDATE PARAM SET VALOR_PA = '%1' WHERE GRUPO_PA = 'SMTP_COBRANCA_BOLETO' AND "
                       "PARAM_PA = '%2'")
            .arg(valor, chave));
  painel_->edSenha()->setText("Senha-Do-Servidor-9!");
  painel_->ConfigurarEmail();
  // CaFile is set after ConfigurarEmail, just before sending, so the test's authority is trusted
  // for this run.
  painel_->BolMail().CaFile = pki.caCert.string();

  Adicionar({3, "000102", "A", 1, 3, "Maria da Graça Müller", "maria@example.com;recusado-copia@example.com",
             QDate(2024, 4, 2)});
  Adicionar({4, "000103", "A", 2, 3, "Maria da Graça Müller",
             "recusado-pagadora@example.com;copia@example.com", QDate(2024, 4, 3)});
  // Static because the handler must be a captureless lambda to convert to QtMessageHandler, and so
  // it cannot capture a local. It is cleared so every run starts empty.
  static QStringList avisos;
  avisos.clear();
  // Collects warnings during the sending only; the previous handler is restored right after.
  const QtMessageHandler anterior =
      qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
        if (tipo == QtWarningMsg) avisos << texto;
      });
  // Called directly because the mail component is already configured and its CaFile set; Enviar
  // would configure it again.
  envio_.EnviarEmail(conta_, Opcoes());
  qInstallMessageHandler(anterior);

  const auto mails = seguro.Messages();
  ASSERT_EQ(mails.size(), 2u);
  // The refused copy is left out, so the payer alone receives the first message. In the second
  // message the payer is refused and only the copy receives it.
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"maria@example.com"});
  EXPECT_EQ(mails[1].recipients, std::vector<std::string>{"copia@example.com"});
  for (const auto& m : mails) EXPECT_EQ(m.authUser, "boletos@acme.com.br");
  EXPECT_EQ(Enviado(3), "12/12/2026 10:30");
  // The second boleto is not stamped even though its copy got the message, because the payer's own
  // address was refused.
  EXPECT_EQ(Enviado(4), "null");
  EXPECT_EQ(
      TextoResumo(*painel_),
      "Resumo: 1 boleto(s) enviado(s) em 2 email(s); 1 boleto(s) não enviado(s); 1 destinatário(s) "
      "deixado(s) de fora.\n"
      "Enviado: Boleto: 000102-A/1, Maria da Graça Müller (maria@example.com).\n"
      "Destinatário recusado pelo servidor: Boleto: 000102-A/1, Maria da Graça Müller: "
      "recusado-copia@example.com (550 5.1.1 Mailbox unavailable).\n"
      "Não enviado: Boleto: 000103-A/2, Maria da Graça Müller: o servidor de email recusou o endereço do "
      "pagador recusado-pagadora@example.com (550 5.1.1 Mailbox unavailable); a mensagem foi entregue "
      "apenas a copia@example.com.");
  const QString log = painel_->reMens()->toPlainText();
  for (const char* linha :
       {"Boleto: 000102-A/1. O servidor de email recusou o endereço recusado-copia@example.com (550 5.1.1 "
        "Mailbox unavailable) de Maria da Graça Müller.",
        "Boleto: 000103-A/2. O servidor de email recusou o endereço recusado-pagadora@example.com (550 5.1.1 "
        "Mailbox unavailable) de Maria da Graça Müller."})
    EXPECT_TRUE(log.contains(QString::fromUtf8(linha))) << linha << "\n" << log.toStdString();
  // Each refused address produces one warning containing "recusado pelo servidor", so both appear
  // and each address appears once.
  EXPECT_EQ(avisos.filter("recusado pelo servidor").size(), 2) << avisos.join('\n').toStdString();
  for (const char* endereco : {"recusado-copia@example.com (550", "recusado-pagadora@example.com (550"})
    EXPECT_EQ(avisos.filter(endereco).size(), 1) << endereco;
}

// Whether a boleto was mailed is the database's answer: this listing was
// read before receivable 1 was mailed (elsewhere) and says it was not.
TEST_F(EnvioEmail, Banco104NaoReenviaSemSegundaVia) {
  conta_.BANCO_CO = "104";
  // The stamp is written to the database only; the listing row still has a null
  // DT_ENVIO_BOLETO_DP.
  inst_.Erp().Exec("UPDATE DUPLICATAS SET DT_ENVIO_BOLETO_DP = '2024-04-02 09:15:00' WHERE ID_DP = 1");
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  Adicionar({3, "000102", "A", 1, 3, "Maria da Graça Müller", "maria@example.com", QDate(2024, 4, 2)});
  // With the second copy switched off, an already-stamped receivable is refused, and the refusal
  // cites the database's stamp.
  envio_.Imprimir2via = [] { return false; };
  Enviar(Opcoes());
  ASSERT_EQ(servidor_.Messages().size(), 1u);
  EXPECT_EQ(servidor_.Messages()[0].recipients, (std::vector<std::string>{"maria@example.com"}));
  EXPECT_EQ(log_[0],
            "Erro: Não foi possível enviar novamente o email referente a duplicata 000101-A. Este email já "
            "foi enviado "
            "no dia 02/04/2024 09:15. Qualquer dúvida entre em contato com o suporte.");
  // The refused receivable keeps its earlier stamp; the run does not overwrite it.
  EXPECT_EQ(Enviado(1), "02/04/2024 09:15");

  // With the second copy allowed, both rows are sent again, making three messages in all.
  envio_.Imprimir2via = [] { return true; };
  Enviar(Opcoes());
  EXPECT_EQ(servidor_.Messages().size(), 3u);
}

TEST_F(EnvioEmail, SemAnexoEComSenha) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1), "100.00", "A"});
  // Every field is given so the document number can be an 11-digit one, which sets this row's PDF
  // password.
  Adicionar({10,
             "000080",
             "A",
             1,
             3,
             "Maria da Graça Müller",
             "maria@example.com",
             QDate(2024, 2, 10),
             "100.00",
             "Q",
             true,
             0,
             "",
             "",
             {},
             "52998224725"});
  painel_->pfConfigEmailShow();
  painel_->chkSenhaPDF()->setChecked(true);
  painel_->chkEnviarAnexo()->setChecked(false);
  // Unticking the attachment asks for confirmation; answering no sends nothing.
  mensagens_.ResponderNao();
  painel_->btnOK()->click();
  EXPECT_TRUE(servidor_.Messages().empty());
  EXPECT_EQ(mensagens_.Mostradas().at(0).Titulo, "Enviar Email");
  EXPECT_EQ(mensagens_.Mostradas().at(0).Texto,
            "A opção Enviar PDF do boleto como Anexo foi desmarcada. O email será enviado sem anexo. Deseja "
            "continuar?");

  // Answering yes sends both messages with only the text and HTML alternatives, and no attachment.
  mensagens_.ResponderSim();
  painel_->btnOK()->click();
  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  for (const auto& m : mails) {
    std::vector<std::string> tipos;
    for (const auto& p : m.parts) tipos.push_back(p.type);
    EXPECT_EQ(tipos, (std::vector<std::string>{"multipart/alternative", "text/plain", "text/html"}));
  }
  EXPECT_TRUE(Html(mails[0]).contains("A/C: José Conceição"));
  // The open boleto is still rendered once, without password, for the store.
  ASSERT_EQ(motor_.pdfs.size(), 1u);
  EXPECT_EQ(motor_.pdfs[0].senha, "");
  ASSERT_EQ(armazenados_.size(), 1u);
  EXPECT_EQ(Enviado(10), "12/12/2026 10:30");

  // With the attachment, the PDF carries the document's first six characters.
  motor_.pdfs.clear();
  // Now the order is row 1's attachment with its password, then its stored copy without one, then
  // row 10's attachment with 529982, the first six characters of its 11-digit document number.
  painel_->chkEnviarAnexo()->setChecked(true);
  painel_->btnOK()->click();
  ASSERT_EQ(motor_.pdfs.size(), 3u);
  EXPECT_EQ(motor_.pdfs[0].senha, "112223");
  EXPECT_EQ(motor_.pdfs[1].senha, "");  // the stored copy of the open boleto
  EXPECT_EQ(motor_.pdfs[2].senha, "529982");
}

TEST_F(EnvioEmail, ListagemFechada) {
  // A closed listing is refused before any connection is made, so the server receives nothing.
  listagem_.Close();
  EXPECT_EQ(Falha([&] { Enviar(Opcoes()); }),
            "É necessário pesquisar as duplicatas antes de enviar o Email.");
  EXPECT_TRUE(servidor_.Messages().empty());
}

// The summary window's text, or "(sem resumo)".
QString TextoResumo(TConfigEmailBoletos& painel) {
  // dlgResumo is null until a sending has shown a summary; the window's text is its first
  // QPlainTextEdit.
  QDialog* d = painel.dlgResumo();
  auto* texto = d ? d->findChild<QPlainTextEdit*>() : nullptr;
  return texto ? texto->toPlainText() : QStringLiteral("(sem resumo)");
}

// The sending against the local server standing for a site's real one: TLS
// from the first byte or STARTTLS, with a login it checks, through the
// account's or the parameters' settings; and each way such a server refuses.
// What the clerk sees (the panel's log and the summary window, in Portuguese,
// without the mail library's English and without the password) and what was
// sent by then (the server's messages, the stamps); each case one message per
// boleto and grouped per client.
TEST_F(EnvioEmail, ServidorComSegurancaELogin) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  Adicionar({3, "000102", "A", 1, 3, "Maria da Graça Müller", "maria@example.com", QDate(2024, 4, 2)});
  const char* const senha = "Senha-Do-Servidor-9!";
  const char* const usuario = "boletos@acme.com.br";
  nettest::TempDir pkiDir;
  const nettest::TestPki pki = nettest::MakeTestPki(pkiDir.Path());

  // Nenhuma is a plain server without TLS or login; StartTls upgrades after connecting; Implicita
  // uses TLS from the first byte.
  enum Seguranca { Nenhuma, StartTls, Implicita };
  // The Portuguese cause expected for any certificate the station does not trust, shared by the
  // two unknown-authority cases.
  const QString certificado = QStringLiteral(
      "o certificado do servidor de email não é confiável nesta estação (autoridade certificadora "
      "desconhecida, certificado vencido ou de outro servidor); se a empresa usa autoridade própria, ela "
      "deve "
      "ser instalada nos certificados do sistema");
  const struct Caso {
    const char* nome;
    Seguranca servidor;
    bool daConta;  // the account's settings, else PARAM's
    const char *ssl, *tsl, *usuario, *senha;
    bool autoridadeConhecida;  // the test's authority trusted, as a site's is in the system's store
    QString causa;             // empty: both sent
  } casos[] = {
      {"SSL com login, da conta", Implicita, true, "S", "N", usuario, senha, true, {}},
      {"TSL com login, dos parâmetros", StartTls, false, "N", "S", usuario, senha, true, {}},
      {"senha errada", StartTls, true, "N", "S", usuario, "senha-errada-123", true,
       "o servidor de email recusou o usuário ou a senha (código 535 do servidor)"},
      {"sem login num servidor que o exige", StartTls, false, "N", "S", "", "", true,
       "o servidor de email exige usuário e senha, e nenhum usuário foi informado (código 530 do servidor)"},
      {"TSL e o servidor sem STARTTLS", Nenhuma, true, "N", "S", usuario, senha, true,
       "o servidor de email não oferece conexão segura (STARTTLS), que a opção TSL exige; confira com o "
       "provedor a porta e a segurança (SSL na porta 465 ou TSL na porta 587)"},
      {"certificado de autoridade desconhecida, STARTTLS", StartTls, false, "N", "S", usuario, senha, false,
       certificado},
      {"certificado de autoridade desconhecida, SSL", Implicita, true, "S", "N", usuario, senha, false,
       certificado},
  };
  // Each case runs twice, once per boleto and once grouped per client, against a fresh server.
  for (const Caso& c : casos)
    for (const bool agrupado : {false, true}) {
      SCOPED_TRACE(c.nome + std::string(agrupado ? ", agrupados por cliente" : ", um por boleto"));
      // The panel's log names a group by its invoice; the summary names every boleto.
      const QString b1 = agrupado ? "000101/1" : "000101-A/1";
      nettest::TempDir dir;
      nettest::SmtpServerOptions o;
      // A Nenhuma server gets no certificate and no login, so a TSL setting finds no STARTTLS to
      // use.
      if (c.servidor != Nenhuma) {
        o.cert = pki.serverCert;
        o.key = pki.serverKey;
        o.implicitTls = c.servidor == Implicita;
        o.user = usuario;
        o.password = senha;
      }
      nettest::SmtpTestServer servidor(dir.Path(), o);
      // PARAM and every stamp are reset on each pass, so a pass never sees the settings or stamps
      // of the one before.
      inst_.Erp().Exec("DELETE FROM PARAM WHERE GRUPO_PA = 'SMTP_COBRANCA_BOLETO'");
      inst_.Erp().Exec("UPDATE DUPLICATAS SET DT_ENVIO_BOLETO_DP = NULL");
      conta_ = ContaTeste();
      const QString porta = QString::number(servidor.Port());
      // daConta puts the settings on the account; otherwise they go to PARAM, including SENHA.
      if (c.daConta) {
        conta_.EMAIL_HOST_CC = "127.0.0.1";
        conta_.EMAIL_USUARIO_CC = c.usuario;
        conta_.EMAIL_SENHA_CC = c.senha;
        conta_.EMAIL_REMETENTE_CC = "cobranca@acme.com.br";
        conta_.EMAIL_NOME_REMETENTE_CC = "ACME";
        conta_.EMAIL_SSL_CC = c.ssl;
        conta_.EMAIL_TSL_CC = c.tsl;
        conta_.EMAIL_PORTA_CC = porta;
      } else {
        const QString g = "SMTP_COBRANCA_BOLETO";
        Parametro(g, "HOST", "127.0.0.1");
        Parametro(g, "USUARIO", c.usuario);
        Parametro(g, "SENHA", c.senha);
        Parametro(g, "EMAIL_REMETENTE", "cobranca@acme.com.br");
        Parametro(g, "NOME_REMETENTE", "ACME");
        Parametro(g, "SSL", c.ssl);
        Parametro(g, "TSL", c.tsl);
        Parametro(g, "PORTA", porta);
      }
      painel_->SetConta(conta_);
      // An empty CaFile leaves the test's authority untrusted, which the unknown-authority cases
      // need.
      painel_->BolMail().CaFile = c.autoridadeConhecida ? pki.caCert.string() : std::string();
      painel_->pfConfigEmailShow();
      // click toggles the box, so it is clicked only when its state differs from the wanted one.
      if (painel_->chkEnviarBoletosClienteAgrupados()->isChecked() != agrupado)
        painel_->chkEnviarBoletosClienteAgrupados()->click();
      painel_->btnOK()->click();

      const auto mails = servidor.Messages();
      const QString log = painel_->reMens()->toPlainText();
      const QString resumo = TextoResumo(*painel_);
      EXPECT_TRUE(mensagens_.Mostradas().empty());
      // Success: both messages were authenticated, came from the configured sender and were
      // stamped.
      if (c.causa.isEmpty()) {
        ASSERT_EQ(mails.size(), 2u);
        for (const auto& m : mails) {
          EXPECT_EQ(m.authUser, usuario);
          EXPECT_EQ(m.mailFrom, "cobranca@acme.com.br");
        }
        EXPECT_EQ(Enviado(1), "12/12/2026 10:30");
        EXPECT_EQ(Enviado(3), "12/12/2026 10:30");
        EXPECT_EQ(resumo,
                  "Resumo: 2 boleto(s) enviado(s) em 2 email(s).\n"
                  "Enviado: Boleto: 000101-A/1, José Conceição (jose@example.com).\n"
                  "Enviado: Boleto: 000102-A/1, Maria da Graça Müller (maria@example.com).");
      } else {
        // A failure stops at the first boleto. The log's second line is the cause with a capital
        // first letter, and the third says the following boletos will not be sent.
        EXPECT_TRUE(mails.empty());
        EXPECT_EQ(Enviado(1), "null");
        EXPECT_EQ(Enviado(3), "null");
        EXPECT_EQ(
            log.split('\n').mid(0, 3),
            (QStringList{"Boleto: " + b1 + ". Enviando email para José Conceição (jose@example.com).",
                         "Erro ao enviar email. " + c.causa.left(1).toUpper() + c.causa.mid(1) + ".",
                         "Envio interrompido: " + c.causa + ". Os boletos seguintes não serão enviados."}));
        // The cause once, then each boleto it left unsent.
        EXPECT_EQ(resumo,
                  "Resumo: 0 boleto(s) enviado(s) em 0 email(s); 2 boleto(s) não enviado(s).\n"
                  "Envio interrompido pela falha do servidor de email: " +
                      c.causa +
                      ".\n"
                      "Não enviado: Boleto: 000101-A/1, José Conceição: envio interrompido pela falha do "
                      "servidor de email.\n"
                      "Não enviado: Boleto: 000102-A/1, Maria da Graça Müller: envio interrompido pela falha "
                      "do servidor de email.");
        // Fragments of the mail library's English words: "rror" matches both Error and error, and
        // "uthentication" matches both capitalisations.
        for (const char* ingles : {"failed", "denied", "rror", "uthentication", "verif", "Mailbox", "peer"})
          EXPECT_FALSE(log.contains(ingles) || resumo.contains(ingles)) << ingles;
      }
      // The summary is also appended at the end of the panel's log.
      EXPECT_TRUE(log.endsWith(resumo)) << log.toStdString();
      // The summary file accumulates across passes, so it must contain this pass's summary, not
      // equal it.
      const QString arquivo = QString::fromUtf8(Ler(painel_->ArquivoResumo));
      EXPECT_TRUE(arquivo.contains(resumo));
      // The right and the wrong password must appear in none of the log, the summary or its file.
      for (const QString& texto : {log, resumo, arquivo}) {
        EXPECT_FALSE(texto.contains(senha));
        EXPECT_FALSE(texto.contains("senha-errada-123"));
      }
    }
}

// Grouped per client, a client whose name holds a line break (which would go
// into the subject and the attachment's name) is skipped and named; the
// clients after it still get their boletos, and the summary counts boletos.
TEST_F(EnvioEmail, NomeComQuebraDeLinhaNoEnvioAgrupado) {
  // A client name containing CR LF followed by header-like text.
  const char* nome = "Maria\r\nBcc: vitima@example.com";
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  Adicionar({2, "000101", "B", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 5, 1)});
  Adicionar({3, "000102", "A", 1, 3, nome, "maria@example.com", QDate(2024, 4, 2)});
  Adicionar({4, "000104", "A", 1, 3, nome, "maria@example.com", QDate(2024, 4, 4)});
  Adicionar({5, "000105", "A", 1, 5, "Indústria São João S/A", "sj@saojoao.example.com", QDate(2024, 4, 5)});
  painel_->pfConfigEmailShow();
  painel_->chkEnviarBoletosClienteAgrupados()->click();
  painel_->btnOK()->click();

  EXPECT_TRUE(mensagens_.Mostradas().empty());
  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"jose@example.com"});
  EXPECT_EQ(mails[1].recipients, std::vector<std::string>{"sj@saojoao.example.com"});
  // No PDF is rendered for the skipped client, and the other two clients' messages still go out.
  ASSERT_EQ(motor_.pdfs.size(), 2u);  // nothing rendered for the skipped client
  for (int id : {1, 2, 5}) EXPECT_EQ(Enviado(id), "12/12/2026 10:30") << id;
  for (int id : {3, 4}) EXPECT_EQ(Enviado(id), "null") << id;
  const QString motivo =
      "o nome do cliente tem quebra de linha ou caractere de controle e não pode ir no assunto e no nome do "
      "anexo; corrija o cadastro.";
  // CR and LF are each shown as one arrow, so the name stays on the entry's single line.
  EXPECT_TRUE(painel_->reMens()->toPlainText().contains(
      "Boleto: 000102/1. Não foi possível enviar email para Maria↵↵Bcc: vitima@example.com: " + motivo));
  EXPECT_EQ(TextoResumo(*painel_),
            "Resumo: 3 boleto(s) enviado(s) em 2 email(s); 2 boleto(s) não enviado(s).\n"
            "Enviado: Boletos: 000101-A/1, 000101-B/1 (2 boletos), José Conceição (jose@example.com).\n"
            "Enviado: Boleto: 000105-A/1, Indústria São João S/A (sj@saojoao.example.com).\n"
            "Não enviado: Boleto: 000102-A/1, Maria↵↵Bcc: vitima@example.com: " +
                motivo +
                "\n"
                "Não enviado: Boleto: 000104-A/1, Maria↵↵Bcc: vitima@example.com: " +
                motivo);
}

// The server goes down after the second boleto: the third meets the refused
// connection, the run stops sending and its summary names every payer, in a
// window that wraps and can be enlarged, kept in the summary file.
TEST_F(EnvioEmail, ServidorCaiNoTerceiroBoleto) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  Adicionar(
      {2, "000102", "A", 1, 2, "Comércio Ação & Cia Ltda", "contato@acao.example.com", QDate(2024, 4, 2)});
  Adicionar({3, "000103", "A", 1, 3, "Maria da Graça Müller", "maria@example.com", QDate(2024, 4, 3)});
  Adicionar({4, "000104", "A", 1, 4, "Indústria São João S/A", "sj@saojoao.example.com", QDate(2024, 4, 4)});
  Adicionar({5, "000105", "A", 1, 5, "Padaria Pão Quente", "", QDate(2024, 4, 5)});
  Adicionar({6, "000106", "A", 1, 6, "Oficina do Zé", "ze@oficina.example.com", QDate(2024, 4, 6)});
  // Steps come after each delivered message, so stopping the server on the second step makes the
  // third boleto's connection fail.
  envio_.PassoProgresso = [this] {
    if (++passos_ == 2) servidor_.Stop();
  };
  painel_->pfConfigEmailShow();
  painel_->btnOK()->click();

  EXPECT_TRUE(mensagens_.Mostradas().empty());
  EXPECT_EQ(servidor_.Messages().size(), 2u);
  for (int id : {1, 2}) EXPECT_EQ(Enviado(id), "12/12/2026 10:30") << id;
  for (int id : {3, 4, 5, 6}) EXPECT_EQ(Enviado(id), "null") << id;
  // Even an interrupted run ends its progress once.
  EXPECT_EQ(fins_, 1);
  const QString causa =
      "não foi possível conectar ao servidor de email (fora do ar, ou servidor ou porta errados)";
  const QString interrompido = "envio interrompido pela falha do servidor de email.";
  const QString resumo = TextoResumo(*painel_);
  // The row without an address keeps its own reason; only the rows that would have been sent are
  // marked as interrupted.
  EXPECT_EQ(resumo,
            "Resumo: 2 boleto(s) enviado(s) em 2 email(s); 4 boleto(s) não enviado(s).\n"
            "Enviado: Boleto: 000101-A/1, José Conceição (jose@example.com).\n"
            "Enviado: Boleto: 000102-A/1, Comércio Ação & Cia Ltda (contato@acao.example.com; cópia: "
            "financeiro@acao.example.com).\n"
            "Envio interrompido pela falha do servidor de email: " +
                causa +
                ".\n"
                "Não enviado: Boleto: 000103-A/1, Maria da Graça Müller: " +
                interrompido +
                "\n"
                "Não enviado: Boleto: 000104-A/1, Indústria São João S/A: " +
                interrompido +
                "\n"
                "Não enviado: Boleto: 000105-A/1, Padaria Pão Quente: email não cadastrado.\n"
                "Não enviado: Boleto: 000106-A/1, Oficina do Zé: " +
                interrompido);

  // The window: wraps, has a size grip and grows; the panel's log wraps too.
  QDialog* dialogo = painel_->dlgResumo();
  ASSERT_NE(dialogo, nullptr);
  EXPECT_TRUE(dialogo->isVisible());
  // The summary window is not modal, so the panel stays usable while it is open.
  EXPECT_FALSE(dialogo->isModal());
  EXPECT_TRUE(dialogo->isSizeGripEnabled());
  EXPECT_EQ(dialogo->findChild<QPlainTextEdit*>()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // With the size grip and no fixed size, the window takes the requested size.
  dialogo->resize(1100, 800);
  EXPECT_EQ(dialogo->size(), QSize(1100, 800));
  EXPECT_EQ(painel_->reMens()->lineWrapMode(), QTextEdit::WidgetWidth);
  // Kept in the file beside the program's messages, after a heading.
  const QString arquivo = QString::fromUtf8(Ler(painel_->ArquivoResumo));
  // Each run's summary is written after a heading line that ends with " ===".
  EXPECT_TRUE(arquivo.startsWith("=== Envio de emails de boletos em ")) << arquivo.toStdString();
  EXPECT_TRUE(arquivo.contains(" ===\n" + resumo + "\n")) << arquivo.toStdString();
  // The window's label names the summary file, so the clerk can find it later.
  EXPECT_TRUE(dialogo->findChild<QLabel*>()->text().contains("envio-email-boletos.log"));
}

// An address that carries a line break and a header of its own is refused,
// one message per boleto and grouped alike: nothing goes to the injected
// address, and the panel's log, the summary and its file keep one entry per
// line, the break shown as "↵", each boleto on a line of its own.
TEST_F(EnvioEmail, EnderecoComQuebraDeLinhaNaoInjetaCabecalho) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  // An address carrying CR LF and a header line of its own.
  const char* endereco = "maria@example.com\r\nBcc: intruso@example.com";
  Adicionar({3, "000102", "A", 1, 3, "Maria da Graça Müller", endereco, QDate(2024, 4, 2)});
  Adicionar({4, "000102", "B", 1, 3, "Maria da Graça Müller", endereco, QDate(2024, 5, 2)});
  const QString recusado =
      ", Maria da Graça Müller: endereço de email inválido (maria@example.com↵↵Bcc: "
      "intruso@example.com).";
  painel_->pfConfigEmailShow();
  // The same rows are sent per boleto and then grouped per client, and both runs must give the
  // same summary.
  for (const bool agrupado : {false, true}) {
    SCOPED_TRACE(agrupado ? "agrupados por cliente" : "um por boleto");
    if (painel_->chkEnviarBoletosClienteAgrupados()->isChecked() != agrupado)
      painel_->chkEnviarBoletosClienteAgrupados()->click();
    painel_->btnOK()->click();
    EXPECT_EQ(TextoResumo(*painel_),
              "Resumo: 1 boleto(s) enviado(s) em 1 email(s); 2 boleto(s) não enviado(s).\n"
              "Enviado: Boleto: 000101-A/1, José Conceição (jose@example.com).\n"
              "Não enviado: Boleto: 000102-A/1" +
                  recusado + "\nNão enviado: Boleto: 000102-B/1" + recusado);
  }
  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  for (const auto& m : mails) {
    EXPECT_EQ(m.recipients, std::vector<std::string>{"jose@example.com"});
    // raw is the message as received, and the injected address appears nowhere in it.
    EXPECT_EQ(m.raw.find("intruso"), std::string::npos);
  }
  for (int id : {3, 4}) EXPECT_EQ(Enviado(id), "null") << id;
  const QString log = painel_->reMens()->toPlainText();
  EXPECT_TRUE(
      log.contains("Boleto: 000102/1. Endereço de email inválido para Maria da Graça Müller: "
                   "\"maria@example.com↵↵Bcc: intruso@example.com\"."))
      << log.toStdString();
  const QString arquivo = QString::fromUtf8(Ler(painel_->ArquivoResumo));
  for (const QString& texto : {log, arquivo}) {
    // No CR reaches the log or the file, and no line starts with the injected header.
    EXPECT_FALSE(texto.contains('\r'));
    for (const QString& linha : texto.split('\n'))
      EXPECT_FALSE(linha.startsWith("Bcc")) << linha.toStdString();
  }
}

// A client whose own address is also its contact flagged for boletos gets
// the address once: as the recipient, not again as a copy; with the PDF
// attached or without it.
TEST_F(EnvioEmail, EnderecoDoClienteTambemContatoUmaVez) {
  // Client 1's contact for boletos is jose@example.com.
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "Jose@Example.com", QDate(2024, 4, 1)});
  // The same single row is sent with and without the attachment; each time the last message
  // received is checked.
  for (const bool anexo : {true, false}) {
    SCOPED_TRACE(anexo ? "com anexo" : "sem anexo");
    TOpcoesEnvioEmail o = Opcoes();
    o.EnviarAnexo = anexo;
    Enviar(o);
    const auto mails = servidor_.Messages();
    ASSERT_FALSE(mails.empty());
    const auto& m = mails.back();
    // The row's address and the contact differ only in case, so they count as one. The row's
    // spelling is kept and no Cc header is written.
    EXPECT_EQ(m.recipients, std::vector<std::string>{"Jose@Example.com"});
    EXPECT_EQ(m.headers.at("to"), "Jose@Example.com");
    EXPECT_EQ(m.headers.count("cc"), 0u);
  }
}

// Grouped per invoice, the server goes down after the first message: the
// summary tells the cause once, then names every boleto of every group not
// sent, one per line with its number and order (the group that meets the
// failure and the one after it, each of several boletos); the sent group's
// line names the boletos it carried.
TEST_F(EnvioEmail, AgrupadosComFalhaDoServidor) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  Adicionar({2, "000101", "B", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 5, 1)});
  // Builds orders A, B and C of one invoice, due in consecutive months.
  for (int i = 0; i < 3; ++i)
    Adicionar({3 + i, "000102",
               i == 0   ? "A"
               : i == 1 ? "B"
                        : "C",
               1, 3, "Maria da Graça Müller", "maria@example.com", QDate(2024, 4 + i, 2)});
  Adicionar(
      {6, "000103", "A", 2, 2, "Comércio Ação & Cia Ltda", "contato@acao.example.com", QDate(2024, 4, 3)});
  Adicionar(
      {7, "000103", "B", 2, 2, "Comércio Ação & Cia Ltda", "contato@acao.example.com", QDate(2024, 5, 3)});
  // The server stops after the first message, so the second group meets the failure.
  envio_.PassoProgresso = [this] {
    if (++passos_ == 1) servidor_.Stop();
  };
  painel_->pfConfigEmailShow();
  painel_->chkEnviarBoletosAgrupados()->click();
  painel_->btnOK()->click();

  // Only the first group went out, and its two rows are the only ones stamped.
  EXPECT_EQ(servidor_.Messages().size(), 1u);
  for (int id : {1, 2}) EXPECT_EQ(Enviado(id), "12/12/2026 10:30") << id;
  for (int id : {3, 4, 5, 6, 7}) EXPECT_EQ(Enviado(id), "null") << id;
  const QString causa =
      "não foi possível conectar ao servidor de email (fora do ar, ou servidor ou porta errados)";
  const QString interrompido = ": envio interrompido pela falha do servidor de email.";
  const QString resumo = TextoResumo(*painel_);
  EXPECT_EQ(resumo,
            "Resumo: 2 boleto(s) enviado(s) em 1 email(s); 5 boleto(s) não enviado(s).\n"
            "Enviado: Boletos: 000101-A/1, 000101-B/1 (2 boletos), José Conceição (jose@example.com).\n"
            "Envio interrompido pela falha do servidor de email: " +
                causa +
                ".\n"
                "Não enviado: Boleto: 000102-A/1, Maria da Graça Müller" +
                interrompido +
                "\n"
                "Não enviado: Boleto: 000102-B/1, Maria da Graça Müller" +
                interrompido +
                "\n"
                "Não enviado: Boleto: 000102-C/1, Maria da Graça Müller" +
                interrompido +
                "\n"
                "Não enviado: Boleto: 000103-A/2, Comércio Ação & Cia Ltda" +
                interrompido +
                "\n"
                "Não enviado: Boleto: 000103-B/2, Comércio Ação & Cia Ltda" +
                interrompido);
  // The cause is written once in the summary file, not once per unsent boleto.
  EXPECT_EQ(QString::fromUtf8(Ler(painel_->ArquivoResumo)).count(causa), 1);
}

// Text from the database (a client's name, an address) as the panel's log,
// the summary window and its file show it: markup as typed (never read as
// tags that would forge a line of its own), a line break as "↵" on the
// entry's one line, a tab as typed.
TEST_F(EnvioEmail, TextoDoCadastroMostradoComoDigitado) {
  // Text shaped like a summary entry. Any line starting with it would be a forged entry.
  const QString forjado = "Enviado: Boleto: 000999-Z/9";
  // Two arrow characters, one for the CR and one for the LF.
  const QString quebra = QString(2, QChar(0x21B5));  // CR LF as the log shows it
  const struct Caso {
    const char* caso;
    QString nome, email;
    QString linhaResumo;  // the summary's entry for the boleto, as it must show
  } casos[] = {
      {"nome com marcação", "Indústria<br>" + forjado, "sj@saojoao.example.com",
       "Enviado: Boleto: 000120-A/1, Indústria<br>" + forjado + " (sj@saojoao.example.com)."},
      {"endereço com marcação", "Maria da Graça Müller", "maria@example.com<br>" + forjado,
       "Não enviado: Boleto: 000120-A/1, Maria da Graça Müller: endereço de email inválido (maria@example.com<br>" +
           forjado + ")."},
      {"nome com CR LF", "Padaria\r\n" + forjado, "padaria@example.com",
       "Enviado: Boleto: 000120-A/1, Padaria" + quebra + forjado + " (padaria@example.com)."},
      {"endereço com CR LF", "Padaria Pão Quente", "padaria@example.com\r\n" + forjado,
       "Não enviado: Boleto: 000120-A/1, Padaria Pão Quente: endereço de email inválido (padaria@example.com" +
           quebra + forjado + ")."},
      {"nome com tabulação", "Padaria\tPão <b>Quente</b>", "padaria@example.com",
       "Enviado: Boleto: 000120-A/1, Padaria\tPão <b>Quente</b> (padaria@example.com)."},
      {"endereço com tabulação", "Padaria Pão Quente", "padaria@example.com\t" + forjado,
       "Não enviado: Boleto: 000120-A/1, Padaria Pão Quente: endereço de email inválido (padaria@example.com\t" +
           forjado + ")."},
  };
  painel_->pfConfigEmailShow();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    while (!listagem_.IsEmpty()) listagem_.Delete();
    // The UTF-8 bytes are kept in named arrays, so the pointers stored in Linha stay valid while
    // Adicionar reads them.
    const QByteArray nome = c.nome.toUtf8(), email = c.email.toUtf8();
    Adicionar({20, "000120", "A", 1, 4, nome.constData(), email.constData(), QDate(2024, 4, 20)});
    log_.clear();
    // The file's size before this run, so only what this run appended is read.
    const qsizetype antes = Ler(painel_->ArquivoResumo).size();
    painel_->btnOK()->click();

    // The panel shows each entry logged on a line of its own, as logged.
    QStringList registradas;
    // Strips the "Erro: " or "Msg: " prefix, leaving the text the panel shows.
    for (const QString& l : log_) registradas << l.mid(l.indexOf(QLatin1String(": ")) + 2);
    const QStringList painel = painel_->reMens()->toPlainText().split('\n');
    EXPECT_EQ(painel, registradas);
    // One block per entry proves no entry was split into more lines.
    EXPECT_EQ(painel_->reMens()->document()->blockCount(), registradas.size());
    const QString resumo = TextoResumo(*painel_);
    const QStringList arquivo = QString::fromUtf8(Ler(painel_->ArquivoResumo).mid(antes)).split('\n');
    for (const QStringList& linhas : {painel, resumo.split('\n'), arquivo}) {
      // The boleto's entry appears exactly once in each text, and no line starts with the forged
      // entry.
      EXPECT_EQ(linhas.count(c.linhaResumo), 1) << linhas.join(" | ").toStdString();
      for (const QString& l : linhas) EXPECT_FALSE(l.startsWith(forjado)) << l.toStdString();
    }
  }
}

// Grouped per invoice, a client with a contact copied and a contact whose
// address is malformed: the summary and its file name the recipient, the
// copy, and the address left out with why.
TEST_F(EnvioEmail, AgrupadoNomeiaCopiaEDestinatarioDeixadoDeFora) {
  // Client 1 gets a second flagged contact with a malformed address, which is left out of the
  // message.
  inst_.Erp().Exec("INSERT INTO CLICONTATO VALUES (1, 'Compras', 'Compras', 'jose@@example..com', 'S')");
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "financeiro@jose.example.com", QDate(2024, 4, 1)});
  Adicionar({2, "000101", "B", 1, 1, "José Conceição", "financeiro@jose.example.com", QDate(2024, 5, 1)});
  painel_->pfConfigEmailShow();
  painel_->chkEnviarBoletosAgrupados()->click();
  painel_->btnOK()->click();

  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 1u);
  // The row's address as recipient and the valid flagged contact as copy.
  EXPECT_EQ(mails[0].recipients,
            (std::vector<std::string>{"financeiro@jose.example.com", "jose@example.com"}));
  EXPECT_EQ(mails[0].headers.at("cc"), "jose@example.com");
  const QString resumo = TextoResumo(*painel_);
  EXPECT_EQ(resumo,
            "Resumo: 2 boleto(s) enviado(s) em 1 email(s); 1 destinatário(s) deixado(s) de fora.\n"
            "Enviado: Boletos: 000101-A/1, 000101-B/1 (2 boletos), José Conceição "
            "(financeiro@jose.example.com; cópia: jose@example.com).\n"
            "Destinatário deixado de fora: Boletos: 000101-A/1, 000101-B/1 (2 boletos), José Conceição: "
            "endereço de email inválido (jose@@example..com).");
  // The file holds the summary right after its heading line.
  EXPECT_TRUE(QString::fromUtf8(Ler(painel_->ArquivoResumo)).contains(" ===\n" + resumo + "\n"));
  EXPECT_TRUE(painel_->reMens()->toPlainText().endsWith(resumo));
  for (int id : {1, 2}) EXPECT_EQ(Enviado(id), "12/12/2026 10:30") << id;
}

// A server that took the session and died in its middle: its cause is the
// connection lost, not one that could not be made; the run stops there.
TEST_F(EnvioEmail, ServidorQueCaiNoMeioDaSessao) {
  Adicionar({1, "000101", "A", 1, 1, "José Conceição", "jose@example.com", QDate(2024, 4, 1)});
  // The test server drops the connection on this recipient, as the expected cause below shows.
  Adicionar({3, "000102", "A", 1, 3, "Maria da Graça Müller", "derruba@example.com", QDate(2024, 4, 2)});
  Adicionar({4, "000103", "A", 2, 3, "Maria da Graça Müller", "maria@example.com", QDate(2024, 4, 3)});
  painel_->pfConfigEmailShow();
  painel_->btnOK()->click();

  EXPECT_TRUE(mensagens_.Mostradas().empty());
  EXPECT_EQ(servidor_.Messages().size(), 1u);
  EXPECT_EQ(Enviado(1), "12/12/2026 10:30");
  for (int id : {3, 4}) EXPECT_EQ(Enviado(id), "null") << id;
  const QString causa =
      "a conexão com o servidor de email caiu durante o envio (o servidor encerrou a conexão ou saiu do ar)";
  const QString log = painel_->reMens()->toPlainText();
  EXPECT_TRUE(log.contains("Erro ao enviar email. A conexão com o servidor de email caiu durante o envio"))
      << log.toStdString();
  // The cause must be the dropped connection, not the connection that could not be made.
  EXPECT_FALSE(log.contains("conectar")) << log.toStdString();
  EXPECT_EQ(TextoResumo(*painel_),
            "Resumo: 1 boleto(s) enviado(s) em 1 email(s); 2 boleto(s) não enviado(s).\n"
            "Enviado: Boleto: 000101-A/1, José Conceição (jose@example.com).\n"
            "Envio interrompido pela falha do servidor de email: " +
                causa +
                ".\n"
                "Não enviado: Boleto: 000102-A/1, Maria da Graça Müller: envio interrompido pela falha do "
                "servidor de email.\n"
                "Não enviado: Boleto: 000103-A/2, Maria da Graça Müller: envio interrompido pela falha do "
                "servidor de email.");
}

// ---------------------------------------------------------------------------
// On the boleto screen: the "Email" button, the panel and a real sending of
// the screen's ticked receivables, rendered by the printing bridge.

class JanelaTeste : public TJanelaPrincipal {
 public:
  // A fixed user and the master flag, so the screen runs without a login.
  QString Usuario() const override { return QStringLiteral("TESTE"); }
  bool Master() const override { return true; }
};

TEST_F(EnvioEmail, NaTelaDeBoletos) {
  const QString pasta = QString::fromStdString(dir_.Path().string());
  testprinc::TVariavelAmbiente dados("COBRANCA_DATA", pasta + "/dados");
  dm_.CarregarConfiguracoes();
  // Account 1 (Banco do Brasil) on the boleto model; its remittance holds
  // receivables 8 and 9.
  inst_.Erp().Exec(
      "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N', TIPO_COBRANCA_CC = 'DM', "
      "BLOQUEAR_SEGUNDAVIA = 'N', ORDEM_NOME_ARQ_PDF_CC = 'N', CLIENTE_NOME_ARQ_PDF_CC = 'N', CONVENIO_CC = "
      "'1234567', "
      "DIG_AGENCIA_CC = '3', DIG_CONTA_CC = '6', CAMINHO_SALVAR_PDF_BOLETO_CC = '" +
      pasta + "/pdf' WHERE COD_CC = 1");
  JanelaTeste janela;
  TfrmBoletos tela(dm_, janela);
  // Both switches return true here; the second-copy test sets the first one to false.
  tela.SetInterruptores([] { return true; }, [] { return true; });
  TConfigEmailBoletos* painel = tela.findChild<TConfigEmailBoletos*>();
  ASSERT_NE(painel, nullptr);
  // Wiring again (as the main window does) keeps the one panel.
  EXPECT_EQ(LigarEmailBoletos(tela, dm_), painel);
  EXPECT_EQ(tela.findChildren<TConfigEmailBoletos*>().size(), 1);
  // The screen's boleto sends through the panel's mail component.
  EXPECT_EQ(tela.BolBoleto().MAIL(), &painel->BolMail());

  // No account yet: the button's refusal.
  tela.btEmail()->click();
  // No account has been chosen yet, so the click shows the refusal as a message box.
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, "É necessário informar uma conta de cobrança.");
  mensagens_.Limpar();

  tela.MarcarFiliais({"1"});
  tela.EscolherConta(1);
  // The search fills the listing with the chosen account's receivables.
  tela.btPesquisar()->click();
  TVTClientDataSet& lista = tela.cdsListarDuplicatas();
  ASSERT_TRUE(lista.Active());
  // Toggle on column 0 ticks each row, the selection the sending reads.
  for (int i = 0; i < lista.RecordCount(); ++i) ASSERT_TRUE(tela.dbgDup()->Model()->Toggle(i, 0));
  ASSERT_EQ(lista.RecordCount(), 2);

  // Runs inside the modal loop that btEmail opens: OK sends, then Fechar closes the panel so the
  // click returns.
  QTimer::singleShot(0, &tela, [&] {
    painel->btnOK()->click();
    painel->btnFechar()->click();
  });
  tela.btEmail()->click();
  EXPECT_TRUE(mensagens_.Mostradas().empty()) << mensagens_.Mostradas()[0].Texto.toStdString();

  const auto mails = servidor_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  // Each receivable to its client, with its PDF rendered by the bridge.
  std::map<std::string, const nettest::ReceivedMail*> porDestino;
  // Keyed by first recipient because the test does not rely on the order of the messages.
  for (const auto& m : mails) porDestino[m.recipients.at(0)] = &m;
  ASSERT_EQ(porDestino.count("jose@example.com"), 1u);
  ASSERT_EQ(porDestino.count("contato@acao.example.com"), 1u);
  const std::string assunto = porDestino["jose@example.com"]->headers.at("subject");
  EXPECT_TRUE(QString::fromStdString(assunto).endsWith(" - Boleto de cobrança nº 000090-A/1")) << assunto;
  EXPECT_EQ(porDestino["contato@acao.example.com"]->recipients,
            (std::vector<std::string>{"contato@acao.example.com", "financeiro@acao.example.com"}));
  for (const auto& m : mails) {
    const auto& pdf = m.parts.back();
    EXPECT_EQ(pdf.type, "application/pdf");
    // The bytes start with the PDF signature, so the PDF was really rendered.
    EXPECT_EQ(m.PartBytes(pdf.index).substr(0, 5), "%PDF-");
  }
  EXPECT_NE(Enviado(8), "null");
  EXPECT_NE(Enviado(9), "null");
  // Receivable 1 is not in the search's results and stays unstamped.
  EXPECT_EQ(Enviado(1), "null");
  EXPECT_TRUE(painel->reMens()->toPlainText().contains("Email enviado com sucesso para jose@example.com"));
}

// Caixa's second copy switched off, through the boleto screen: "Enviar"
// twice in a row mails the boleto once. The second run is refused by the
// stamp the first one wrote, which the listing shows at once.
TEST_F(EnvioEmail, CaixaEnviadoDuasVezesNaTelaDeBoletos) {
  const QString pasta = QString::fromStdString(dir_.Path().string());
  testprinc::TVariavelAmbiente dados("COBRANCA_DATA", pasta + "/dados");
  dm_.CarregarConfiguracoes();
  // Creates account 3 and a remittance holding receivable 11, then gives that receivable a bank
  // number and its client an address.
  for (const char* sql : {
           "INSERT INTO CONTAS_COBRANCA (COD_CC, NOME_CC, TIPO_EMISSAO_CC, CONTA_CC, CARTEIRA_CC, ACEITE_CC, "
           "TARIFA_CC, JUROS_CC, MULTA_CC, AGENCIA_CC, NUMCONTA_CC, CEDENTE_CC, TIPO_CONFIG_CC, INATIVO_CC, "
           "TIPO_COBRANCA_CC, BLOQUEAR_SEGUNDAVIA, ORDEM_NOME_ARQ_PDF_CC, CLIENTE_NOME_ARQ_PDF_CC, DIG_CONTA_CC) "
           "VALUES (3, 'Caixa RG', 'E', 'CEF01', 'RG', 'S', 0, 0, 0, '0001', '123456', '123456', 1, 'N', 'DM', "
           "'N', 'N', 'N', '7')",
           "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '123' WHERE ID_DP = 11",
           "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) "
           "VALUES (3, '2024-03-10', 3, '01', 'E')",
           "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) VALUES "
           "(6, 3, 11, 'E')",
           "UPDATE CLIENTE SET EMAIL_CL = 'caixa@example.com' WHERE COD_CL = (SELECT CLIENTE_DP FROM "
           "DUPLICATAS WHERE ID_DP = 11)",
       })
    inst_.Erp().Exec(QString::fromUtf8(sql));
  JanelaTeste janela;
  TfrmBoletos tela(dm_, janela);
  // The first switch, the second copy, returns false.
  tela.SetInterruptores([] { return false; }, [] { return true; });
  TConfigEmailBoletos* painel = tela.findChild<TConfigEmailBoletos*>();
  ASSERT_NE(painel, nullptr);
  tela.MarcarFiliais({"1"});
  tela.EscolherConta(3);
  tela.btPesquisar()->click();
  TVTClientDataSet& lista = tela.cdsListarDuplicatas();
  ASSERT_EQ(lista.RecordCount(), 1);
  ASSERT_TRUE(tela.dbgDup()->Model()->Toggle(0, 0));
  // Clears earlier boxes, then sends and closes inside the modal loop, as in NaTelaDeBoletos.
  const auto enviar = [&] {
    mensagens_.Limpar();
    QTimer::singleShot(0, &tela, [&] {
      painel->btnOK()->click();
      painel->btnFechar()->click();
    });
    tela.btEmail()->click();
  };

  enviar();
  ASSERT_EQ(servidor_.Messages().size(), 1u) << painel->reMens()->toPlainText().toStdString();
  const QString primeiro = Enviado(11);
  ASSERT_NE(primeiro, "null");
  // The listing shows the database's stamp right after sending, and the row stays ticked, so the
  // second run selects it again.
  EXPECT_EQ(lista.FieldByName("DT_ENVIO_BOLETO_DP").AsDateTime().toString("dd/MM/yyyy HH:mm"), primeiro);
  EXPECT_TRUE(lista.FieldByName("SELEC").AsBoolean());

  // The second run is refused by the stamp, so nothing more is sent and the stamp stays as the
  // first run wrote it.
  enviar();
  EXPECT_EQ(servidor_.Messages().size(), 1u);
  EXPECT_EQ(Enviado(11), primeiro);
  EXPECT_TRUE(painel->reMens()->toPlainText().contains(
      "Não foi possível enviar novamente o email referente a duplicata 000107-A. Este email já foi enviado no "
      "dia " +
      primeiro + ". Qualquer dúvida entre em contato com o suporte."))
      << painel->reMens()->toPlainText().toStdString();
}

}  // namespace
