/*
 * Runs the e-mail panel of the boleto screen and keeps its five options in a section of the ini
 * file. LerOpcoesIniEmail and GravarOpcoesIniEmail walk one table of keys, so a key read is always
 * the key written; the writer changes only those keys and keeps every other line.
 * TConfigEmailBoletos builds a modal popup that refreshes itself from the chosen account each time
 * it opens and saves the options when it closes. "Enviar" fills the mail component from the
 * account or the SMTP parameters and hands a snapshot of the panel to OnEnviar. LigarEmailBoletos
 * creates one panel per screen and links it to TEnvioEmailBoletos through callbacks; SetConta must
 * run before btEmailClick, as tela.OnEmail does.
 */
#include "issuing/uBoletosEmail.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/PerfisBanco.h"
#include "boleto/BolBoleto.h"
#include "controls/HTMLEditorForm.h"
#include "controls/PanelForm.h"
#include "data/DPrinc.h"
#include "data/MapeamentoCaminhos.h"
#include "data/Mensagens.h"
#include "data/Settings.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "issuing/uBoletosImpressao.h"
#include "issuing/BoletosTitulos.h"
#include "issuing/uMensagemHtml.h"
#include "issuing/uBoletos.h"
#include "report/FileDialogs.h"

namespace {

// The ini section that holds the panel's options; GravarOpcoesIniEmail matches its header
// case-insensitively.
const QString kSecao = QStringLiteral("COBRANCA_BOLETO");
// Shown in the file field when no file is loaded; btDefinirPadraoClick treats this text as "no
// file" and refuses it.
const QString kMensagemPadrao = QStringLiteral("MENSAGEM PADRÃO");
// The subject used when the account has no subject of its own and when neither grouping option is
// ticked; the bracketed tokens are left as they are by this file.
const QString kAssuntoPadrao = QStringLiteral("[CEDENTE] - Boleto de cobrança nº [NUMERO]-[ORDEM]/[FILIAL]");
// Set as the subject when boletos of one invoice go in one e-mail.
const QString kAssuntoNotaFiscal = QStringLiteral("[CEDENTE] - Boleto de cobrança nº [NUMERO] / [FILIAL]");
// Set as the subject when boletos of one client go in one e-mail.
const QString kAssuntoCliente = QStringLiteral("[CEDENTE] - Boletos de cobrança Cliente [CLIENTE]");

// Pairs an ini key with a bool member of TOpcoesIniEmail, so reading and writing share one table.
struct ChaveIni {
  const char* nome;
  bool TOpcoesIniEmail::*campo;
};
// Five entries; their order is the order in which missing keys are appended to the section.
const ChaveIni kChaves[] = {
    {"ENVIAR_PDF_ANEXO", &TOpcoesIniEmail::EnviarAnexo},
    {"ENVIAR_EMAIL_REPRES", &TOpcoesIniEmail::EnviarEmailRepres},
    {"ENVIAR_BOLETO_AGRUPADO", &TOpcoesIniEmail::Agrupado},
    {"ENVIAR_BOLETO_AGRUPADO_CLI", &TOpcoesIniEmail::AgrupadoCliente},
    {"PDF_PROTEGIDO_SENHA", &TOpcoesIniEmail::PdfProtegido},
};

// Accepts "True"/"False" in any case or an integer, nonzero meaning true; anything else, and a
// missing key (read as empty), gives the default. Examples: " 0 " gives false, "2" gives true,
// "sim" gives padrao.
bool LerBooleano(const TIniFile& ini, const char* chave, bool padrao) {
  const QString v = ini.ReadString(kSecao, QString::fromLatin1(chave), QString()).trimmed();
  if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n != 0 : padrao;
}

// The name of a section line ("[NAME]" with blanks around), or empty.
QByteArray NomeSecao(const QByteArray& linha) {
  QByteArray t = linha.trimmed();
  // Without this, a file saved with a byte-order mark would not match its first header, and a
  // second section of the same name would be appended.
  if (t.startsWith("\xEF\xBB\xBF")) t = t.mid(3);  // a UTF-8 byte-order mark before the first section
  // A bare "[" or a line not opening with "[" is no header.
  if (t.size() < 2 || !t.startsWith('[')) return {};
  const qsizetype fim = t.indexOf(']');
  // Text after "]" is ignored: "[COBRANCA_BOLETO] x" gives "COBRANCA_BOLETO"; a line with no "]"
  // is no header.
  return fim < 0 ? QByteArray() : t.mid(1, fim - 1).trimmed();
}

// The key of a "key=value" line, or empty.
QByteArray NomeChave(const QByteArray& linha) {
  const QByteArray t = linha.trimmed();
  // Comment lines never match, so a commented-out "ENVIAR_PDF_ANEXO=..." is left alone and the
  // live key is added after it.
  if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) return {};
  const qsizetype igual = t.indexOf('=');
  // A line with no "=" has no key and is never overwritten.
  return igual < 0 ? QByteArray() : t.left(igual).trimmed();
}

// The line the panel logs for a failure of the mail server: its cause as a
// sentence of its own.
QString ErroDeEmail(const std::exception& e) {
  // Example: a cause "conexão recusada" becomes "Erro ao enviar email. Conexão recusada."
  QString causa = DescreverFalhaEmail(e).Causa;
  if (!causa.isEmpty()) causa[0] = causa[0].toUpper();
  return QStringLiteral("Erro ao enviar email. ") + causa + QLatin1Char('.');
}

// Exactly "S", case-sensitive: "s" or "Sim" are false; callers trim first.
bool Sim(const QString& valor) {
  return valor == QLatin1String("S");
}

// Writes one column of one collection account through the data layer (which
// encodes text for the database's character set); refused unless exactly the
// account's row changed.
void GravarColunaConta(QSqlDatabase db, const char* coluna, const QString& valor, int codigo) {
  // The column name is put into the SQL text, while the value and the account code go as
  // parameters.
  TVTSQLQuery q;
  q.SetSQLConnection(std::move(db));
  q.SetSQL(QStringLiteral("UPDATE CONTAS_COBRANCA SET %1 = :VALOR WHERE COD_CC = :CONTA")
               .arg(QLatin1String(coluna)));
  q.ParamByName(QStringLiteral("VALOR")).SetAsString(valor);
  q.ParamByName(QStringLiteral("CONTA")).SetAsInteger(codigo);
  // Any count but one stops here; a missing account code, passed by the callers as -1, reaches
  // this too.
  if (q.ExecSQL() != 1)
    throw EDatabaseError(
        QStringLiteral("A conta de cobrança não foi encontrada: outra estação pode tê-la excluído. "
                       "Nada foi gravado."));
}

}  // namespace

// ---------------------------------------------------------------------------
// The options in the ini file

TOpcoesIniEmail LerOpcoesIniEmail(const QString& arquivo) {
  // The struct's own initial values stand for a missing file and for each key missing or
  // unreadable.
  TOpcoesIniEmail o;
  if (!QFileInfo::exists(arquivo)) return o;
  const TIniFile ini = TIniFile::Ler(arquivo);
  // Each field's current value is its default, so a bad key keeps the initial value.
  for (const ChaveIni& c : kChaves) o.*c.campo = LerBooleano(ini, c.nome, o.*c.campo);
  return o;
}

// Rewrites the file in place of editing through TIniFile, so comments, other sections and key
// order survive; only the five keys of the first matching section are set.
void GravarOpcoesIniEmail(const QString& arquivo, const TOpcoesIniEmail& opcoes) {
  QByteArray conteudo;
  {
    QFile f(arquivo);
    // A missing file reads as empty and is created by the write below.
    if (f.exists()) {
      if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QLatin1Char('.'));
      conteudo = f.readAll();
    }
  }
  // Keeps the file's line-break style: CRLF when any CRLF is present or the file is new, otherwise
  // LF; an LF-only file stays LF.
  const QByteArray quebra =
      conteudo.contains("\r\n") || conteudo.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
  QList<QByteArray> linhas = conteudo.split('\n');
  // A final line break leaves one empty element after split ("a\nb\n" gives "a","b",""); dropping
  // it keeps the rewrite from adding a blank line each time.
  if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
  // Stripped so key matching and the rewrite do not carry a stray carriage return.
  for (QByteArray& l : linhas)
    if (l.endsWith('\r')) l.chop(1);

  // Writes "True"/"False", which LerBooleano reads back.
  auto valor = [&](const ChaveIni& c) {
    return QByteArray(c.nome) + '=' + (opcoes.*c.campo ? QByteArray("True") : QByteArray("False"));
  };
  const QByteArray secao = kSecao.toLatin1();
  qsizetype inicio = -1;  // the section's header line
  for (qsizetype i = 0; i < linhas.size(); ++i)
    if (NomeSecao(linhas[i]).compare(secao, Qt::CaseInsensitive) == 0) {
      inicio = i;
      break;
    }
  // No section yet: its header is appended at the end of the file.
  if (inicio < 0) {
    linhas << ('[' + secao + ']');
    inicio = linhas.size() - 1;
  }
  qsizetype fim = inicio + 1;  // one past the section's last line
  while (fim < linhas.size() && NomeSecao(linhas[fim]).isEmpty()) ++fim;
  for (const ChaveIni& c : kChaves) {
    bool escrita = false;
    for (qsizetype i = inicio + 1; i < fim; ++i)
      if (NomeChave(linhas[i]).compare(QByteArray(c.nome), Qt::CaseInsensitive) == 0) {
        linhas[i] = valor(c);
        escrita = true;
        break;
      }
    if (!escrita) {
      // After the section's last key, before the blank lines that close it.
      qsizetype pos = fim;
      while (pos > inicio + 1 && linhas[pos - 1].trimmed().isEmpty()) --pos;
      linhas.insert(pos, valor(c));
      // Keeps the range covering the inserted line, so the next key's search and insertion see it.
      ++fim;
    }
  }

  // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failure
  // keeps the old file whole.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly))
    throw EDatabaseError(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QLatin1Char('.'));
  // Every line, the last included, ends with the chosen break.
  for (const QByteArray& l : linhas) f.write(l + quebra);
  if (!f.commit())
    throw EDatabaseError(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QLatin1Char('.'));
}

// ---------------------------------------------------------------------------
// The panel

TConfigEmailBoletos::TConfigEmailBoletos(TdmPrinc& dm, QWidget* owner)
    : QObject(owner),
      ArquivoIni(TdmPrinc::ArquivoParametros()),
      PastaPrograma(DiretorioDados()),
      ArquivoResumo(DiretorioDados() + QStringLiteral("/envio-email-boletos.log")),
      dm_(dm) {
  // The popup window that shows painel_ (set below); both are created with owner as parent.
  pfConfigEmail_ = new TVTPanelForm(owner);
  pfConfigEmail_->setObjectName(QStringLiteral("pfConfigEmail"));
  TFormConfig& config = pfConfigEmail_->FormConfig();
  config.Caption = QStringLiteral("Enviar Email");
  config.BorderIcons = 0;
  config.BorderStyle = TFormBorderStyle::bsToolWindow;
  config.Position = TPosition::poScreenCenter;

  painel_ = new TVTDesignPanel(owner);
  painel_->resize(589, 458);
  mmMensagem_ = new THTMLEditor(painel_);
  mmMensagem_->setObjectName(QStringLiteral("mmMensagem"));
  edSenha_ = new QLineEdit(painel_);
  edSenha_->setEchoMode(QLineEdit::Password);
  // The text is set before the textChanged connection below, so the save button starts disabled.
  edtAssuntoEmail_ = new QLineEdit(kAssuntoPadrao, painel_);
  edtAssuntoEmail_->setMaxLength(200);
  btnGravarAssuntoEmail_ = new QToolButton(painel_);
  // Named as well as drawn: without an icon theme on the machine the button
  // would otherwise be blank.
  btnGravarAssuntoEmail_->setText(QStringLiteral("&Gravar"));
  btnGravarAssuntoEmail_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnGravarAssuntoEmail_->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
  btnGravarAssuntoEmail_->setToolTip(QStringLiteral("Definir o assunto como padrão da conta"));
  edtArquivo_ = new QLineEdit(painel_);
  edtArquivo_->setReadOnly(true);
  btnMensagem_ = new QPushButton(QStringLiteral("&Mensagem"), painel_);
  btDefinirPadrao_ = new QPushButton(QStringLiteral("&Definir Padrão"), painel_);
  // Enabled only after btnMensagemClick loads a file.
  btDefinirPadrao_->setEnabled(false);
  chkEnviarAnexo_ = new QCheckBox(QStringLiteral("Enviar PDF do boleto como Anexo"), painel_);
  // On by default; btnOKClick asks for confirmation when it is unticked.
  chkEnviarAnexo_->setChecked(true);
  chkEnviarEmailRepres_ = new QCheckBox(QStringLiteral("Enviar email para o representante"), painel_);
  chkEnviarBoletosAgrupados_ =
      new QCheckBox(QStringLiteral("Enviar boletos da mesma Nota Fiscal agrupados"), painel_);
  chkEnviarBoletosClienteAgrupados_ =
      new QCheckBox(QStringLiteral("Enviar boletos da mesmo Cliente agrupado"), painel_);
  chkSenhaPDF_ =
      new QCheckBox(QStringLiteral("PDF protegido por senha (6 primeiros digitos CPF/CNPJ)"), painel_);
  reMens_ = new QTextEdit(painel_);
  reMens_->setReadOnly(true);
  // Long lines (a failure's cause, the summary) wrap instead of being cut at
  // the right.
  reMens_->setLineWrapMode(QTextEdit::WidgetWidth);
  reMens_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  btnOK_ = new QPushButton(QStringLiteral("&Enviar"), painel_);
  btnFechar_ = new QPushButton(QStringLiteral("&Fechar"), painel_);

  auto* grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("Senha do Email:"), painel_), 0, 0);
  grade->addWidget(edSenha_, 0, 1);
  grade->addWidget(new QLabel(QStringLiteral("Assunto:"), painel_), 1, 0);
  auto* assunto = new QHBoxLayout;
  assunto->addWidget(edtAssuntoEmail_);
  assunto->addWidget(btnGravarAssuntoEmail_);
  grade->addLayout(assunto, 1, 1);
  grade->addWidget(new QLabel(QStringLiteral("Arquivo Msg:"), painel_), 2, 0);
  auto* arquivo = new QHBoxLayout;
  arquivo->addWidget(edtArquivo_);
  arquivo->addWidget(btnMensagem_);
  arquivo->addWidget(btDefinirPadrao_);
  grade->addLayout(arquivo, 2, 1);

  // One option per line: side by side, the longer captions do not fit the
  // panel's width.
  auto* opcoes = new QVBoxLayout;
  opcoes->setSpacing(2);
  for (QCheckBox* c : {chkEnviarAnexo_, chkEnviarEmailRepres_, chkEnviarBoletosAgrupados_,
                       chkEnviarBoletosClienteAgrupados_, chkSenhaPDF_})
    opcoes->addWidget(c);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnFechar_);

  auto* layout = new QVBoxLayout(painel_);
  layout->addWidget(new QLabel(QStringLiteral("Mensagem:"), painel_));
  layout->addWidget(mmMensagem_, 3);
  layout->addLayout(grade);
  layout->addLayout(opcoes);
  layout->addWidget(reMens_, 1);
  layout->addLayout(botoes);
  pfConfigEmail_->SetPanel(painel_);

  // Each opening refreshes the panel from the account currently given by SetConta.
  pfConfigEmail_->OnShow = [this](QWidget*) { pfConfigEmailShow(); };
  // Every way out of the modal popup (the button, the window's close, Esc)
  // hides it.
  pfConfigEmail_->OnHide = [this](QWidget*) { Executar([this] { pfConfigEmailClose(); }); };

  connect(btnMensagem_, &QPushButton::clicked, this, [this] { Executar([this] { btnMensagemClick(); }); });
  connect(btDefinirPadrao_, &QPushButton::clicked, this,
          [this] { Executar([this] { btDefinirPadraoClick(); }); });
  connect(btnGravarAssuntoEmail_, &QToolButton::clicked, this,
          [this] { Executar([this] { btnGravarAssuntoEmailClick(); }); });
  // textChanged fires for setText too, so any programmatic subject change also enables the save
  // button; pfConfigEmailShow disables it after setting the text.
  connect(edtAssuntoEmail_, &QLineEdit::textChanged, this, [this] { edtAssuntoEmailChange(); });
  // clicked fires only on the user's click, never on setChecked, so loading options in
  // pfConfigEmailShow does not rewrite the subject.
  connect(chkEnviarBoletosAgrupados_, &QCheckBox::clicked, this,
          [this] { chkEnviarBoletosAgrupadosClick(); });
  connect(chkEnviarBoletosClienteAgrupados_, &QCheckBox::clicked, this,
          [this] { chkEnviarBoletosAgrupadosClick(); });
  connect(btnOK_, &QPushButton::clicked, this, [this] { Executar([this] { btnOKClick(); }); });
  // Closing the window runs OnHide, which saves the options.
  connect(btnFechar_, &QPushButton::clicked, this, [this] { pfConfigEmail_->Form()->close(); });

  // Replaceable; the default opens a file dialog in the given folder, and an empty result means
  // cancelled.
  EscolherArquivoMensagem = [owner](const QString& pasta) {
    return EscolherArquivoAbrir(owner, QStringLiteral("Mensagem"), pasta);
  };

  // The mail component as designed: a local server, HTML messages, UTF-8.
  bolMail_.Host = "127.0.0.1";
  bolMail_.Port = "25";
  bolMail_.SetSSL = false;
  bolMail_.SetTLS = false;
  bolMail_.IsHTML = true;
  bolMail_.SetSubject("Boletos");
  // Also marks the run as a mail failure, so Executar formats its error the same way as the log
  // line.
  bolMail_.OnMailException = [this](const std::exception& e) { BolMailMailException(e); };
}

TConfigEmailBoletos::~TConfigEmailBoletos() {
  // The popup window outlives the panel object when the screen frees it
  // first: its events must not reach this object any more.
  if (pfConfigEmail_) {
    pfConfigEmail_->OnShow = nullptr;
    pfConfigEmail_->OnHide = nullptr;
    if (TVTPanelWindow* w = pfConfigEmail_->Form()) {
      w->OnShow = nullptr;
      w->OnHide = nullptr;
    }
  }
}

// The flag is reset first, so it describes only this action. EAbort ends the action silently
// because its reason was already shown; any other std::exception is shown in an error box, with
// the mail-failure wording when the mail component reported one during the action.
void TConfigEmailBoletos::Executar(const std::function<void()>& acao) {
  falhaDeEmail_ = false;
  try {
    acao();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    const QString texto = falhaDeEmail_ ? ErroDeEmail(e) : QString::fromUtf8(e.what());
    Mensagens().Mostrar(TTipoMensagem::Erro, TituloPadrao(TTipoMensagem::Erro), texto);
  }
}

// Parameter TESSALY / SALVAR_CHECKBOX_EMAIL_BOLETO, read at every opening and closing; its default
// "N" means the options are neither loaded nor saved, and the boxes keep what they had in the last
// opening.
bool TConfigEmailBoletos::SalvarOpcoes() {
  return Sim(dm_.parametro(QStringLiteral("TESSALY"), QStringLiteral("SALVAR_CHECKBOX_EMAIL_BOLETO"),
                           QStringLiteral("N")));
}

// True only with an account whose bank profile allows bank-issued boletos only in the bank's
// layout and whose emission type is "B"; used to forbid grouped sending.
bool TConfigEmailBoletos::BancoEmiteBB() const {
  return conta_ && PerfilBanco(conta_->BANCO_CO.trimmed()).EmissaoBancoSoLayoutDoBanco &&
         conta_->TIPO_EMISSAO_CC.trimmed() == QLatin1String("B");
}

// Checks run in a fixed order and the first failure is thrown. A switch left unset counts as
// false, so an account of a bank that allows only second copies, with emission type "B", is
// refused when Imprimir2via is missing.
void TConfigEmailBoletos::VerificarConta() {
  if (!conta_) throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
  const bool s2 = Imprimir2via ? Imprimir2via() : false;
  const bool bb = ImprimirBoletoBB ? ImprimirBoletoBB() : false;
  const TContaCobranca& c = *conta_;
  const TPerfilBanco& perfil = PerfilBanco(c.BANCO_CO.trimmed());
  const bool emissaoBanco = c.TIPO_EMISSAO_CC.trimmed() == QLatin1String("B");
  if (perfil.EmissaoBancoSoSegundaVia && emissaoBanco && !s2)
    throw EDatabaseError(
        QStringLiteral("O envio de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser "
                       "gerados através do site do "
                       "banco."));
  // Blocks the account whatever its bank.
  if (Sim(c.BLOQUEAR_SEGUNDAVIA.trimmed()))
    throw EDatabaseError(QStringLiteral(
        "A emissão de boletos para esta conta esta desativada. Entre em contato com o suporte técnico."));
  const QString rua = c.RUA_FI.trimmed();
  // An address of "-" counts as empty.
  if (perfil.ExigeEnderecoBeneficiario && (rua.isEmpty() || rua == QLatin1String("-")))
    throw EDatabaseError(
        QStringLiteral("É necessário preencher o endereço da Filial relativa à conta antes de imprimir."));
  if (perfil.EmissaoBancoSoLayoutDoBanco && emissaoBanco && !bb)
    throw EDatabaseError(
        QStringLiteral("A emissão de boletos para esta conta esta desativada. Os boletos desta conta deverão "
                       "ser gerados através do "
                       "site do banco."));
}

// The popup opens only when every check passes; a refusal propagates to the caller.
void TConfigEmailBoletos::btEmailClick() {
  VerificarConta();
  pfConfigEmail_->ShowModal();
}

void TConfigEmailBoletos::pfConfigEmailShow() {
  // Clears what the previous opening left: the log, the file shown and the enabled "Definir
  // Padrão".
  reMens_->clear();
  edtArquivo_->setText(kMensagemPadrao);
  btDefinirPadrao_->setEnabled(false);

  // No account means no stored file, so the standard message is loaded.
  QString arquivo = conta_ ? conta_->CAMINHO_MSGPADRAO_EMAIL.trimmed() : QString();
  // The file stored in the database, as this workstation reaches it; an
  // unmapped Windows path is reported and the standard message shown.
  try {
    arquivo = CaminhoLocal(arquivo);
  } catch (const EDatabaseError& e) {
    Mensagens().Mostrar(TTipoMensagem::Erro, TituloPadrao(TTipoMensagem::Erro), e.Message());
    arquivo.clear();
  }
  // Three outcomes: no file gives the standard message; a readable file is loaded and named in the
  // field; a missing or unreadable file is reported and the standard message is loaded, with the
  // field keeping the standard label.
  if (arquivo.isEmpty()) {
    MensagemPadraoEmail();
  } else if (QFileInfo::exists(arquivo)) {
    try {
      CarregarMensagemArquivo(arquivo);
      edtArquivo_->setText(arquivo);
    } catch (const EDatabaseError& e) {
      Mensagens().Mostrar(TTipoMensagem::Erro, TituloPadrao(TTipoMensagem::Erro), e.Message());
      MensagemPadraoEmail();
    }
  } else {
    Mensagens().Mostrar(
        TTipoMensagem::Erro, TituloPadrao(TTipoMensagem::Erro),
        QStringLiteral("O arquivo contendo a mensagem personalizada não foi encontrado. O sistema "
                       "irá carregar a mensagem padrão."));
    MensagemPadraoEmail();
  }

  if (SalvarOpcoes()) {
    const TOpcoesIniEmail o = LerOpcoesIniEmail(ArquivoIni);
    chkEnviarAnexo_->setChecked(o.EnviarAnexo);
    chkEnviarEmailRepres_->setChecked(o.EnviarEmailRepres);
    chkEnviarBoletosAgrupados_->setChecked(o.Agrupado);
    chkEnviarBoletosClienteAgrupados_->setChecked(o.AgrupadoCliente);
    chkSenhaPDF_->setChecked(o.PdfProtegido);
  }

  // Re-enabled first: a previous opening for a bank-issued account may have disabled them.
  chkEnviarBoletosAgrupados_->setEnabled(true);
  chkEnviarBoletosClienteAgrupados_->setEnabled(true);
  // Grouped sending is turned off for these accounts whatever the ini file held.
  if (BancoEmiteBB()) {
    chkEnviarBoletosAgrupados_->setChecked(false);
    chkEnviarBoletosClienteAgrupados_->setChecked(false);
    chkEnviarBoletosAgrupados_->setEnabled(false);
    chkEnviarBoletosClienteAgrupados_->setEnabled(false);
  }

  const QString assunto = conta_ ? conta_->ASSUNTO_PADRAO_EMAIL : QString();
  // A subject of only blanks counts as none.
  edtAssuntoEmail_->setText(assunto.trimmed().isEmpty() ? kAssuntoPadrao : assunto);
  // After setText, whose textChanged had just enabled the button.
  btnGravarAssuntoEmail_->setEnabled(false);
}

// Writes the boxes as they are when the popup closes, including grouping forced off by
// BancoEmiteBB.
void TConfigEmailBoletos::pfConfigEmailClose() {
  if (!SalvarOpcoes()) return;
  TOpcoesIniEmail o;
  o.EnviarAnexo = chkEnviarAnexo_->isChecked();
  o.EnviarEmailRepres = chkEnviarEmailRepres_->isChecked();
  o.Agrupado = chkEnviarBoletosAgrupados_->isChecked();
  o.AgrupadoCliente = chkEnviarBoletosClienteAgrupados_->isChecked();
  o.PdfProtegido = chkSenhaPDF_->isChecked();
  GravarOpcoesIniEmail(ArquivoIni, o);
}

void TConfigEmailBoletos::MensagemPadraoEmail() {
  // Lines joined by line breaks; [CLIENTE], [LISTA] and [CEDENTE] stay as tokens in the HTML.
  mmMensagem_->CarregarHtml(QStringList{
      QStringLiteral("Boleto de Cobrança<BR>"), QStringLiteral("<BR>"), QStringLiteral("A/C: [CLIENTE]<BR>"),
      QStringLiteral("<BR>"), QStringLiteral("Segue anexo, arquivo do boleto: <BR>"),
      QStringLiteral("[LISTA]<BR>"), QStringLiteral("<BR>"), QStringLiteral("Atenciosamente,<BR>"),
      QStringLiteral("<BR>"), QStringLiteral("[CEDENTE]")}
                                .join(QLatin1Char('\n')));
}

// A read failure throws EDatabaseError before the editor changes; callers then fall back or keep
// the previous message.
void TConfigEmailBoletos::CarregarMensagemArquivo(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EDatabaseError(QStringLiteral("Ocorreu um erro ao carregar a mensagem."));
  const QString texto = TextoArquivoMensagem(f.readAll());
  // The extension is compared as written: ".RTF" is plain text.
  const QString nome = QFileInfo(arquivo).fileName();
  QString html;
  if (nome.endsWith(QLatin1String(".rtf")))
    html = RtfParaHtml(texto);
  else if (nome.endsWith(QLatin1String(".html")))
    html = texto;
  else {
    // Plain text: "Olá\r\nAté\r\n" becomes the two lines "Olá" and "Até" before conversion to
    // HTML.
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& l : linhas)
      if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    html = LinhasParaHtml(linhas);
  }
  mmMensagem_->CarregarHtml(html);
}

void TConfigEmailBoletos::btnMensagemClick() {
  // The dialog starts in the MensagensEmail folder under the program's data folder.
  const QString pasta = QDir(PastaPrograma).filePath(QStringLiteral("MensagensEmail"));
  const QString arquivo = EscolherArquivoMensagem ? EscolherArquivoMensagem(pasta) : QString();
  if (arquivo.isEmpty()) return;
  // Loaded before the field changes, so a file that fails to load leaves the field naming the
  // previous one.
  CarregarMensagemArquivo(arquivo);
  edtArquivo_->setText(arquivo);
  btDefinirPadrao_->setEnabled(true);
}

// Stores the field's text as it stands; pfConfigEmailShow passes the stored path through
// CaminhoLocal when it reads it back.
void TConfigEmailBoletos::btDefinirPadraoClick() {
  const QString arquivo = edtArquivo_->text();
  if (arquivo.isEmpty() || arquivo == kMensagemPadrao)
    throw EDatabaseError(QStringLiteral("É necessário selecionar um arquivo para definir como padrão."));
  if (!conta_) throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
  if (!Mensagens().Perguntar(
          QStringLiteral("Arquivo Padrão"),
          QStringLiteral("Esta operação irá definir o arquivo selecionado como padrão para esta "
                         "conta.\n\r Deseja continuar?")))
    return;
  GravarColunaConta(dm_.sqlCon().Database(), "CAMINHO_MSGPADRAO_EMAIL", arquivo, conta_->COD_CC.value_or(-1));
  // The shared account list is reloaded and the panel's copy updated, so the next opening uses the
  // new file without another lookup.
  dm_.AtualizarContasCobranca();
  conta_->CAMINHO_MSGPADRAO_EMAIL = arquivo;
  Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Mensagem padrão"),
                      QStringLiteral("Conta atualizada com sucesso."));
  btDefinirPadrao_->setEnabled(false);
}

// Stores the current text even when empty; an empty stored subject makes the next opening fall
// back to the standard one.
void TConfigEmailBoletos::btnGravarAssuntoEmailClick() {
  if (!conta_) throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
  if (!Mensagens().Perguntar(QStringLiteral("Assunto Padrão"),
                             QStringLiteral("Esta operação irá definir o assunto atual como padrão para esta "
                                            "conta.\n\r Deseja continuar?")))
    return;
  const QString assunto = edtAssuntoEmail_->text();
  GravarColunaConta(dm_.sqlCon().Database(), "ASSUNTO_PADRAO_EMAIL", assunto, conta_->COD_CC.value_or(-1));
  dm_.AtualizarContasCobranca();
  Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Assunto padrão"),
                      QStringLiteral("Conta atualizada com sucesso."));
  btnGravarAssuntoEmail_->setEnabled(false);
  conta_->ASSUNTO_PADRAO_EMAIL = assunto;
  // Lets the screen update its own row of the account, which the panel's copy does not reach.
  if (OnAssuntoPadraoGravado) OnAssuntoPadraoGravado(assunto);
}

void TConfigEmailBoletos::edtAssuntoEmailChange() {
  btnGravarAssuntoEmail_->setEnabled(true);
}

// Both grouping boxes run this, so the two stay exclusive: a ticked invoice grouping wins and
// disables the client one, a ticked client grouping disables the invoice one, and none ticked
// re-enables both. Each branch overwrites any subject the user typed.
void TConfigEmailBoletos::chkEnviarBoletosAgrupadosClick() {
  if (chkEnviarBoletosAgrupados_->isChecked()) {
    edtAssuntoEmail_->setText(kAssuntoNotaFiscal);
    chkEnviarBoletosClienteAgrupados_->setChecked(false);
    chkEnviarBoletosClienteAgrupados_->setEnabled(false);
  } else if (chkEnviarBoletosClienteAgrupados_->isChecked()) {
    edtAssuntoEmail_->setText(kAssuntoCliente);
    chkEnviarBoletosAgrupados_->setChecked(false);
    chkEnviarBoletosAgrupados_->setEnabled(false);
  } else {
    edtAssuntoEmail_->setText(kAssuntoPadrao);
    chkEnviarBoletosAgrupados_->setEnabled(true);
    chkEnviarBoletosClienteAgrupados_->setEnabled(true);
  }
}

// A snapshot of the panel at the moment of sending; the message is the editor's HTML with its
// tokens unreplaced.
TOpcoesEnvioEmail TConfigEmailBoletos::Opcoes() const {
  TOpcoesEnvioEmail o;
  o.EnviarAnexo = chkEnviarAnexo_->isChecked();
  o.EnviarEmailRepres = chkEnviarEmailRepres_->isChecked();
  o.AgrupadosNotaFiscal = chkEnviarBoletosAgrupados_->isChecked();
  o.AgrupadosCliente = chkEnviarBoletosClienteAgrupados_->isChecked();
  o.SenhaPDF = chkSenhaPDF_->isChecked();
  o.Assunto = edtAssuntoEmail_->text();
  o.Mensagem = mmMensagem_->RetornarHTML();
  return o;
}

void TConfigEmailBoletos::btnOKClick() {
  if (!chkEnviarAnexo_->isChecked() &&
      !Mensagens().Perguntar(
          QStringLiteral("Enviar Email"),
          QStringLiteral("A opção Enviar PDF do boleto como Anexo foi desmarcada. O email será "
                         "enviado sem anexo. Deseja continuar?")))
    return;
  // The log is cleared before the server settings are checked, so a missing server shows as the
  // only line.
  reMens_->clear();
  // Throws when server or sender is missing, so OnEnviar is not reached and nothing is sent.
  ConfigurarEmail();
  if (OnEnviar) OnEnviar(Opcoes());
}

void TConfigEmailBoletos::ConfigurarEmail() {
  QString host, usuario, senha, remetente, nome, ssl, tls, porta;
  // The account's own SMTP settings are used only when its user field is non-blank; otherwise
  // every value comes from the parameters.
  const bool daConta = conta_ && !conta_->EMAIL_USUARIO_CC.trimmed().isEmpty();
  if (daConta) {
    const TContaCobranca& c = *conta_;
    host = c.EMAIL_HOST_CC;
    usuario = c.EMAIL_USUARIO_CC;
    senha = c.EMAIL_SENHA_CC;
    remetente = c.EMAIL_REMETENTE_CC;
    nome = c.EMAIL_NOME_REMETENTE_CC;
    ssl = c.EMAIL_SSL_CC;
    tls = c.EMAIL_TSL_CC;
    porta = c.EMAIL_PORTA_CC;
  } else {
    // A missing row is an empty setting (never a placeholder text that would
    // reach the server or a message); a server or sender left empty stops
    // the sending below.
    const QString grupo = QStringLiteral("SMTP_COBRANCA_BOLETO");
    host = dm_.parametro(grupo, QStringLiteral("HOST"), QString());
    usuario = dm_.parametro(grupo, QStringLiteral("USUARIO"), QString());
    senha = dm_.parametro(grupo, QStringLiteral("SENHA"), QString());
    remetente = dm_.parametro(grupo, QStringLiteral("EMAIL_REMETENTE"), QString());
    nome = dm_.parametro(grupo, QStringLiteral("NOME_REMETENTE"), QString());
    // Missing parameters give SSL "S", TLS "S" and port "25"; "S" makes Sim true.
    ssl = dm_.parametro(grupo, QStringLiteral("SSL"), QStringLiteral("S"));
    tls = dm_.parametro(grupo, QStringLiteral("TSL"), QStringLiteral("S"));
    porta = dm_.parametro(grupo, QStringLiteral("PORTA"), QStringLiteral("25"));
  }
  FaltaServidorDeEmail(daConta, host, remetente);
  bolMail_.Host = host.trimmed().toStdString();
  bolMail_.Port = porta.trimmed().toStdString();
  bolMail_.Username = usuario.trimmed().toStdString();
  bolMail_.SetSSL = Sim(ssl.trimmed());
  bolMail_.SetTLS = Sim(tls.trimmed());
  // An empty stored password falls back to the one typed in the panel.
  bolMail_.SetPassword((senha.isEmpty() ? edSenha_->text() : senha).toStdString());
  bolMail_.From = remetente.trimmed().toStdString();
  bolMail_.FromName = nome.trimmed().toStdString();
}

// The host is checked before the sender, so only one missing setting is named at a time. The text
// is logged in the panel and thrown; Executar shows it in an error box as well.
void TConfigEmailBoletos::FaltaServidorDeEmail(bool daConta, const QString& host, const QString& remetente) {
  const auto vazio = [](const QString& v) {
    // "ERRO" is what older installations stored for "not configured".
    return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("ERRO");
  };
  QString falta;
  // Example: a host of "ERRO" or blanks counts as missing and gives the "Servidor de email não
  // configurado" text.
  if (vazio(host))
    falta = daConta ? QStringLiteral("o campo \"Host:\" do grupo SMTP da conta de cobrança")
                    : QStringLiteral("o parâmetro HOST do grupo SMTP_COBRANCA_BOLETO (ou o \"Host:\" e o "
                                     "\"Usuário:\" do grupo SMTP da conta de cobrança)");
  else if (vazio(remetente))
    falta = daConta ? QStringLiteral("o campo \"Rementente:\" do grupo SMTP da conta de cobrança")
                    : QStringLiteral("o parâmetro EMAIL_REMETENTE do grupo SMTP_COBRANCA_BOLETO");
  if (falta.isEmpty()) return;
  const QString texto = (vazio(host) ? QStringLiteral("Servidor de email não configurado: informe ")
                                     : QStringLiteral("Remetente do email não configurado: informe ")) +
                        falta + QStringLiteral(". Nenhum email foi enviado.");
  AdicionarMensagem(texto, TTipoLogEmail::Erro);
  throw EDatabaseError(texto);
}

void TConfigEmailBoletos::AdicionarMensagem(const QString& texto, TTipoLogEmail tipo) {
  // Inserted as plain text: a client's name or an address holding markup
  // ("<br>", "<b>") shows as typed, never as a forged line of the log.
  QTextCursor cursor(reMens_->document());
  cursor.movePosition(QTextCursor::End);
  // A new paragraph for each entry but the first, so the log has no leading blank line.
  if (!reMens_->document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat formato;
  // Red for errors, black for the other kinds.
  formato.setForeground(tipo == TTipoLogEmail::Erro ? Qt::red : Qt::black);
  cursor.insertText(TextoNumaLinha(texto), formato);
  reMens_->moveCursor(QTextCursor::End);
  reMens_->ensureCursorVisible();
  // Lets the log repaint between entries of a long sending.
  QCoreApplication::processEvents();
}

void TConfigEmailBoletos::BolMailMailException(const std::exception& e) {
  // Read by Executar to word the thrown error like this log line.
  falhaDeEmail_ = true;
  // The mail layer's text (in part libcurl's, in English) names the server
  // and the protocol step: kept for whoever looks into the failure. It never
  // holds the password.
  qWarning("Falha no envio de email de boleto: %s", e.what());
  AdicionarMensagem(ErroDeEmail(e), TTipoLogEmail::Erro);
}

void TConfigEmailBoletos::MostrarResumo(const QString& resumo) {
  QString guardado;
  {
    const QString conta =
        conta_ && conta_->COD_CC ? QStringLiteral(", conta de cobrança %1").arg(*conta_->COD_CC) : QString();
    QFile f(ArquivoResumo);
    // Each record begins with a header line holding the time (day/month/year hour:minute:second)
    // and, when known, the account code, and is appended to the file.
    const QByteArray registro =
        (QStringLiteral("=== Envio de emails de boletos em ") +
         QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + conta +
         QStringLiteral(" ===\n") + resumo + QStringLiteral("\n\n"))
            .toUtf8();
    // The folder is created when missing; a short write counts as a failure, and the dialog then
    // says why the summary was not kept.
    if (QDir().mkpath(QFileInfo(ArquivoResumo).absolutePath()) &&
        f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(registro) == registro.size())
      guardado = QStringLiteral("Este resumo foi guardado em ") + QDir::toNativeSeparators(ArquivoResumo) +
                 QLatin1Char('.');
    else
      guardado = QStringLiteral("Não foi possível guardar este resumo em ") +
                 QDir::toNativeSeparators(ArquivoResumo) + QStringLiteral(": ") + f.errorString();
  }

  // A summary still open from an earlier sending is closed first, so only the latest is shown.
  if (dlgResumo_) dlgResumo_->close();
  // Parented to the popup window when it exists, otherwise to the panel's parent widget.
  QWidget* pai = pfConfigEmail_ && pfConfigEmail_->Form() ? static_cast<QWidget*>(pfConfigEmail_->Form())
                                                          : qobject_cast<QWidget*>(parent());
  auto* dialogo = new QDialog(pai);
  dialogo->setObjectName(QStringLiteral("dlgResumo"));
  // Frees itself on close; shown without blocking.
  dialogo->setAttribute(Qt::WA_DeleteOnClose);
  dialogo->setWindowTitle(QStringLiteral("Resumo do envio de emails"));
  dialogo->setSizeGripEnabled(true);
  auto* texto = new QPlainTextEdit(resumo, dialogo);
  texto->setObjectName(QStringLiteral("mmResumo"));
  texto->setReadOnly(true);
  texto->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  auto* onde = new QLabel(guardado, dialogo);
  onde->setTextFormat(Qt::PlainText);  // a folder's name is no markup
  onde->setWordWrap(true);
  onde->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* botoes = new QDialogButtonBox(dialogo);
  botoes->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
  connect(botoes, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialogo);
  layout->addWidget(texto, 1);
  layout->addWidget(onde);
  layout->addWidget(botoes);
  dialogo->resize(720, 420);
  dlgResumo_ = dialogo;
  dialogo->show();
}

// ---------------------------------------------------------------------------
// The boleto screen

TConfigEmailBoletos* LigarEmailBoletos(TfrmBoletos& tela, TdmPrinc& dm) {
  // The screen wires its panel at creation; a later call (the main window's)
  // gets that panel instead of a second one.
  if (auto* existente = tela.findChild<TConfigEmailBoletos*>(QString(), Qt::FindDirectChildrenOnly))
    return existente;
  // Parented to the screen, which lets the findChild lookup above find it on a later call.
  auto* painel = new TConfigEmailBoletos(dm, &tela);
  // The boleto component sends through the panel's mail component, which ConfigurarEmail fills
  // before each sending.
  tela.BolBoleto().SetMAIL(&painel->BolMail());
  // The screen may replace its printing pieces (Montagem, Impressao): they are
  // looked up at each use, never kept.
  auto envio = std::make_shared<TEnvioEmailBoletos>(dm, tela.cdsListarDuplicatas(), tela.BolBoleto());
  // Shared by the callbacks below; OnEnviar sets it before EnviarEmail, so ConfigurarBoleto and
  // AdicionarTitulo dereference an account that is present.
  auto conta = std::make_shared<std::optional<TContaCobranca>>();
  // False when the screen's printing has no switch set.
  auto segundaVia = [&tela] { return tela.Impressao().Imprimir2Via && tela.Impressao().Imprimir2Via(); };

  envio->ConfigurarBoleto = [&tela, conta] {
    // An "Operação" warning of the set-up ends the sending; it was shown.
    if (!tela.Montagem().Configurar(**conta)) throw EAbort();
  };
  envio->AdicionarTitulo = [&tela, conta] {
    tela.Montagem().AdicionarTitulo(**conta, tela.cdsListarDuplicatas());
  };
  envio->SalvarPDFBanco = [&tela](int id, const QString& arquivo) {
    tela.Impressao().SalvarPDFBanco(id, arquivo);
  };
  envio->Imprimir2via = segundaVia;
  envio->AdicionarMensagem = [painel](const QString& texto, TTipoLogEmail tipo) {
    painel->AdicionarMensagem(texto, tipo);
  };
  envio->IniciarProgresso = [&tela](int maximo, const QString& texto) {
    // Progress is shown only when the printing pieces have a progress display.
    if (TProgressoPDF* p = tela.Impressao().Progresso) p->Mostrar(maximo, texto);
  };
  envio->PassoProgresso = [&tela] {
    if (TProgressoPDF* p = tela.Impressao().Progresso) p->Passo();
  };
  envio->FimProgresso = [&tela] {
    if (TProgressoPDF* p = tela.Impressao().Progresso) p->Fechar();
  };
  envio->OnResumo = [painel](const QString& resumo) { painel->MostrarResumo(resumo); };

  painel->Imprimir2via = segundaVia;
  painel->ImprimirBoletoBB = [&tela] {
    return tela.Impressao().ImprimirBoletoBB && tela.Impressao().ImprimirBoletoBB();
  };
  painel->OnEnviar = [&tela, envio, conta](const TOpcoesEnvioEmail& opcoes) {
    *conta = tela.ContaEscolhida();
    if (!*conta) throw EDatabaseError(QStringLiteral("É necessário informar uma conta de cobrança."));
    // The sender's own folder is kept when the screen has no default folder.
    if (!tela.Impressao().PastaBoletosPadrao.isEmpty())
      envio->PastaBoletos = tela.Impressao().PastaBoletosPadrao;
    // The listing shows the dates the sending wrote, also when it stopped
    // half-way: the next "Enviar" is judged by the database anyway.
    const TfrmBoletos::TReleituraCarimbos releitura{tela};
    envio->EnviarEmail(**conta, opcoes);
  };
  painel->OnAssuntoPadraoGravado = [&tela](const QString& assunto) {
    TVTClientDataSet& contas = tela.cdsContasCobrancas();
    // A closed or empty listing is left as is; otherwise the subject goes into its current row.
    if (!contas.Active() || contas.IsEmpty()) return;
    contas.Edit();
    contas.FieldByName(QStringLiteral("ASSUNTO_PADRAO_EMAIL")).SetAsString(assunto);
    contas.Post();
  };
  tela.OnEmail = [&tela, painel] {
    // The account is handed to the panel before the checks and the opening, which both read it.
    painel->SetConta(tela.ContaEscolhida());
    painel->btEmailClick();
  };
  return painel;
}
