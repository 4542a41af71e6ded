#pragma once
// TConfigEmailBoletos: the e-mail panel of the boleto screen. The screen's "Email"
// button calls btEmailClick, which checks the account and shows the panel
// pfConfigEmail ("Enviar Email", a modal popup) in which the user edits the
// HTML message and the subject, chooses the sending options and presses
// "Enviar", watching the log of what was sent.
//
// The panel holds:
// - the message: the default one, the account's default file
//   (CAMINHO_MSGPADRAO_EMAIL) or a file picked from "MensagensEmail" (.html as
//   it is, .rtf converted, any other file as plain lines);
// - the subject, with the account's default (ASSUNTO_PADRAO_EMAIL) and the
//   subjects of the grouping options;
// - the five options, kept in the section "COBRANCA_BOLETO" of Parametros.ini
//   when PARAM TESSALY/SALVAR_CHECKBOX_EMAIL_BOLETO is "S";
// - the mail component BolMail, configured from the account's mail server
//   columns, or else from the PARAM group "SMTP_COBRANCA_BOLETO"; without a
//   server or a sender address nothing is sent and the panel names the
//   setting to fill.
//
// The two account updates (default message file, default subject) bind their
// values. The mail password (account, PARAM or typed) goes into the mail
// component only; it is never logged or shown. The screen links its boleto
// component's MAIL to BolMail() and sets OnEnviar, which runs the sending
// (TEnvioEmailBoletos) with Opcoes().
//
// Refusals are EDatabaseError with the user's text. UI thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "accounts/ContaCobranca.h"
#include "boleto/BolMail.h"
#include "controls/PanelForm.h"
#include "issuing/EnvioEmailBoletos.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class QWidget;
class TdmPrinc;
class TfrmBoletos;
class THTMLEditor;

// The options as kept in the ini file.
struct TOpcoesIniEmail {
  bool EnviarAnexo = true;
  bool EnviarEmailRepres = false;
  bool Agrupado = false;
  bool AgrupadoCliente = false;
  bool PdfProtegido = false;
};

// Section "COBRANCA_BOLETO" of an ini file: the keys ENVIAR_PDF_ANEXO,
// ENVIAR_EMAIL_REPRES, ENVIAR_BOLETO_AGRUPADO, ENVIAR_BOLETO_AGRUPADO_CLI and
// PDF_PROTEGIDO_SENHA, written as "True" and "False". Reading: a missing file
// or key gives the default (True for the attachment, False for the rest); a
// value reads as true when it is "True" (any letter case) or a non-zero
// number. Writing replaces or adds only those keys and keeps every other line
// and byte of the file; the file is written under a temporary name and
// renamed. EDatabaseError when it cannot be written.
TOpcoesIniEmail LerOpcoesIniEmail(const QString& arquivo);
void GravarOpcoesIniEmail(const QString& arquivo, const TOpcoesIniEmail& opcoes);

class TConfigEmailBoletos : public QObject {
  Q_OBJECT

 public:
  // The popup belongs to `owner` (the screen). `dm` must outlive the panel.
  TConfigEmailBoletos(TdmPrinc& dm, QWidget* owner);
  ~TConfigEmailBoletos() override;

  // ---- Inputs ----------------------------------------------------------------
  // The chosen account (empty: none chosen).
  void SetConta(std::optional<TContaCobranca> conta) { conta_ = std::move(conta); }
  const std::optional<TContaCobranca>& Conta() const { return conta_; }
  // The ini file of the options (default: the program's Parametros.ini).
  QString ArquivoIni;
  // The program folder in which "MensagensEmail" lies (default: the data folder).
  QString PastaPrograma;
  // The maker's switches: second copies allowed, bank-issued Banco do Brasil
  // boletos allowed. Empty: false, as when the service cannot be reached.
  std::function<bool()> Imprimir2via;
  std::function<bool()> ImprimirBoletoBB;
  // The sending, run by "Enviar" after ConfigurarEmail.
  std::function<void(const TOpcoesEnvioEmail&)> OnEnviar;
  // Told the new default subject, for the screen's account row.
  std::function<void(const QString&)> OnAssuntoPadraoGravado;
  // The open-file dialog of "Mensagem" (argument: the folder it starts in);
  // an empty answer is a cancel.
  std::function<QString(const QString&)> EscolherArquivoMensagem;
  // The file that keeps every run's summary, beside the program's message
  // file (default: "envio-email-boletos.log" in the data folder).
  QString ArquivoResumo;

  // The mail component the screen's boleto component links as MAIL.
  bol::TBolMail& BolMail() { return bolMail_; }

  // ---- Handlers -------------------------------------------------------------
  // The checks of the screen's "Email" button, then the panel, modally.
  void btEmailClick();
  // The checks alone (the refusals of btEmailClick).
  void VerificarConta();
  void pfConfigEmailShow();
  void pfConfigEmailClose();
  void MensagemPadraoEmail();
  // Loads a message file into the editor; "Ocorreu um erro ao carregar a
  // mensagem." when it cannot be read.
  void CarregarMensagemArquivo(const QString& arquivo);
  void btnMensagemClick();
  void btDefinirPadraoClick();
  void btnGravarAssuntoEmailClick();
  void edtAssuntoEmailChange();
  void chkEnviarBoletosAgrupadosClick();
  void btnOKClick();
  void ConfigurarEmail();
  void AdicionarMensagem(const QString& texto, TTipoLogEmail tipo);
  // Logs the failure in the clerk's words; the mail layer's own text goes to
  // the program's message file only.
  void BolMailMailException(const std::exception& e);
  // The summary of a run: appended to ArquivoResumo and shown in a window of
  // its own that wraps its lines and can be enlarged (not modal: the panel
  // stays usable).
  void MostrarResumo(const QString& resumo);
  QDialog* dlgResumo() const { return dlgResumo_; }

  // The options, subject and message as "Enviar" hands them on.
  TOpcoesEnvioEmail Opcoes() const;

  // ---- Controls ---------------------------------------------------------------
  TVTPanelForm* pfConfigEmail() const { return pfConfigEmail_; }
  THTMLEditor* mmMensagem() const { return mmMensagem_; }
  QLineEdit* edSenha() const { return edSenha_; }
  QLineEdit* edtAssuntoEmail() const { return edtAssuntoEmail_; }
  QToolButton* btnGravarAssuntoEmail() const { return btnGravarAssuntoEmail_; }
  QLineEdit* edtArquivo() const { return edtArquivo_; }
  QPushButton* btnMensagem() const { return btnMensagem_; }
  QPushButton* btDefinirPadrao() const { return btDefinirPadrao_; }
  QCheckBox* chkEnviarAnexo() const { return chkEnviarAnexo_; }
  QCheckBox* chkEnviarEmailRepres() const { return chkEnviarEmailRepres_; }
  QCheckBox* chkEnviarBoletosAgrupados() const { return chkEnviarBoletosAgrupados_; }
  QCheckBox* chkEnviarBoletosClienteAgrupados() const { return chkEnviarBoletosClienteAgrupados_; }
  QCheckBox* chkSenhaPDF() const { return chkSenhaPDF_; }
  QTextEdit* reMens() const { return reMens_; }
  QPushButton* btnOK() const { return btnOK_; }
  QPushButton* btnFechar() const { return btnFechar_; }

 private:
  bool SalvarOpcoes();
  // Refuses (logged and raised, naming the setting) a server or a sender
  // address that is not configured.
  void FaltaServidorDeEmail(bool daConta, const QString& host, const QString& remetente);
  bool BancoEmiteBB() const;
  // Runs a handler from a button: a failure becomes an error box.
  void Executar(const std::function<void()>& acao);

  TdmPrinc& dm_;
  std::optional<TContaCobranca> conta_;
  bol::TBolMail bolMail_;
  bool falhaDeEmail_ = false;  // the last failure came from the mail component (already logged)

  QPointer<TVTPanelForm> pfConfigEmail_;
  TVTDesignPanel* painel_;
  THTMLEditor* mmMensagem_;
  QLineEdit* edSenha_;
  QLineEdit* edtAssuntoEmail_;
  QToolButton* btnGravarAssuntoEmail_;
  QLineEdit* edtArquivo_;
  QPushButton* btnMensagem_;
  QPushButton* btDefinirPadrao_;
  QCheckBox* chkEnviarAnexo_;
  QCheckBox* chkEnviarEmailRepres_;
  QCheckBox* chkEnviarBoletosAgrupados_;
  QCheckBox* chkEnviarBoletosClienteAgrupados_;
  QCheckBox* chkSenhaPDF_;
  QTextEdit* reMens_;
  QPushButton* btnOK_;
  QPushButton* btnFechar_;
  QPointer<QDialog> dlgResumo_;
};

// Puts the e-mail into the boleto screen: the panel (a child of the screen),
// the screen's boleto component mailing through the panel's BolMail, the
// "Email" button (OnEmail) opening the panel for the chosen account, and
// "Enviar" running TEnvioEmailBoletos over the screen's listing with its
// set-up, titles, PDF store, switches and progress window, taken from the
// screen at each use. Returns the panel (owned by the screen); a screen that
// already has its panel is left as it is and its panel returned.
TConfigEmailBoletos* LigarEmailBoletos(TfrmBoletos& tela, TdmPrinc& dm);
