#pragma once
// TfrmContasCobranca: the collection-account setup screen ("Contas de
// cobrança"), a tab of the main window that only master users reach. The
// user finds, creates, edits, copies and deletes collection accounts with
// their parameters and situation rows, and edits on the same screen the
// folders, counters and guarantor of the ERP bank account (CONTA) beneath
// each account.
//
// The screen follows the account's engine (TIPO_CONFIG_CC): "Interno" (1)
// offers the boleto model's choices; "CobreBemX" (0) asks the CobreBemX
// component for layouts, document types, edit masks, the captions of two
// extra fields and default margins. The component is lent by the main
// window; without it every step that needs it is refused with
// MensagemCobreBemXAusente, while the account's stored values stay shown.
// An account whose engine is not chosen yet behaves as "Interno", except
// that its bank is not tested when the ERP account is chosen.
//
// Saving ("Gravar") checks the account (RegrasContaCobranca.h), writes the
// account row, then the parameter rows, the CONTA row, the procedure
// situations and the carteira situations, each in its own write; new
// detail rows, and listed parameters bound to no account, are bound to the
// account first. Every change is audited (the e-mail password as a mask),
// each dataset just before it is written, so that audit rows carry the keys
// the rows are stored under. After every write to CONTAS_COBRANCA the main
// data module's account datasets are refreshed (AtualizarContasCobranca).
//
// The operations are public and throw on failure (EDatabaseError with the
// Portuguese text, ECobreBemX without the component, or the database's
// message); the buttons show the message through the message interface.
// UI thread only.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "accounts/ContaCobranca.h"
#include "controls/VTDBGrid.h"
#include "controls/uCadastroPadrao.h"
#include "data/uFuncoes.h"

class TdmPrinc;
class TJanelaPrincipal;
class TCobreBemX;

class TfrmContasCobranca : public TfrmCadastroPadrao {
  Q_OBJECT

 public:
  // Works on the ERP connection of `dm` (connected here when needed).
  // `principal` names the user of the audit rows.
  TfrmContasCobranca(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);
  ~TfrmContasCobranca() override;

  // The main window's copy of the shared automation object: an empty
  // variant on this platform, kept as given.
  void SetCobreBemX(const QVariant& valor) { FCobreBemX = valor; }
  const QVariant& CobreBemX() const { return FCobreBemX; }
  // The component itself (not owned), for a workstation that has one;
  // nullptr: none.
  void SetCobreBemX(TCobreBemX* objeto) { cobreBemX_ = objeto; }

  // Show or hide the first / second extra CobreBemX field with its caption
  // (the component's CabecalhoOutroDadoConfiguracao1 or 2 and ":").
  void SetConfig1(bool mostrar);
  void SetConfig2(bool mostrar);

  // How modal dialogs are run: exec() unless replaced (tests act on the
  // shown dialog and return its result).
  std::function<int(QDialog&)> ExecutarDialogo;
  // The postal-code search: given the CEP to start from, the chosen
  // [postal code, city, state, street, complement, district], or nothing
  // when cancelled. Unless replaced, the postal-code dialog.
  std::function<std::optional<QStringList>(const QString& cep)> PesquisarCep;
  // The occurrence catalogue's download ("Ocorrências"; true on success),
  // its reload after a success, and why a download failed. Unset: the
  // catalogue cannot be imported here.
  std::function<bool()> ImportarOcorrencias;
  std::function<void()> CarregarOcorrencias;
  std::function<QString()> MotivoFalhaOcorrencias;

  // ---- Operations ----

  // "Pesquisar": the collection-account search; on OK that account is read
  // with its detail rows, engine look, carteira step and document types.
  void btPesquisarClick() override;
  // "Novo": a new account with its defaults; the detail grids list the rows
  // bound to no account; "Copiar Conta" enabled.
  void btInserirClick() override;
  // "Alterar": the account and its CONTA row into edit mode.
  void btAlterarClick() override;
  // "Desistir": the account, its CONTA row and the pending detail rows are
  // given up; "Copiar Conta" disabled.
  void btDesistirClick() override;
  // "Gravar": see the header comment. A refusal leaves everything typed.
  void btGravarClick() override;
  // "Excluir": the base form's question and delete; the account's detail
  // rows and CONTA row stay in the database.
  void btExcluirClick() override;
  // "Copiar Conta": the search; on OK the chosen account's settings and
  // detail rows go into the new account.
  void btCopiarClick();
  // "Ocorrências".
  void ToolButton2Click();
  // "Atualizar Dados": the ERP bank accounts read again.
  void btAtualizarDadosClick();

  void ValidateRecord() override;
  void BeforeApplyUpdates() override;
  void cdsCadastroBeforePost() override;
  void cdsCadastroStateChanged() override;

  // Field reactions (the handlers of the user's choices).
  void cbTipoConfigChange();
  void cbContaChange();
  void cbCarteiraChange();
  void cbLayoutEnvioChange();
  void cbTipoEmissaoChange();
  void cbBaixarCobrancaChange();
  void chkProtestarClick();
  void chkUtilizarNumRemContaCobrancaClick();
  void cbTipoChange();
  void popupRemoverMascaraClick();
  void btPesquisaCEPClick();
  void btInserirParametroClick();
  void btExcluirParametroClick();
  void btNovaSituacaoClick();
  void btExcluirSituacaoClick();
  void tbNovaSituacaoCarteiraClick();
  void tbExcluirSituacaoCarteiraClick();
  // Shows the page of that name ("Dados", "Outros", "Impressao",
  // "Parametros", "SituacoesDuplicatas", "Avalista").
  void MostrarPagina(const QString& nome);

  // ---- Datasets and controls (tests read them) ----
  TVTClientDataSet& cdsContas() { return *cdsContas_; }
  TVTClientDataSet& cdsParametros() { return *cdsParametros_; }
  TVTClientDataSet& cdsSituacoesDuplicatas() { return *cdsSituacoesDuplicatas_; }
  TVTClientDataSet& cdsSituacoesCarteiras() { return *cdsSituacoesCarteiras_; }

  QTabBar* tabs = nullptr;
  QStackedWidget* pages = nullptr;
  QToolButton* btOcorrencias = nullptr;
  QToolButton* btCopiar = nullptr;
  QToolButton* btAtualizarDados = nullptr;
  // "Dados"
  QComboBox* cbTipoConfig = nullptr;
  QLineEdit* edNome = nullptr;
  QComboBox* cbTipoEmissao = nullptr;
  QComboBox* cbConta = nullptr;
  QComboBox* cbCarteira = nullptr;
  QLineEdit* edAgencia = nullptr;
  QLineEdit* edDigAgencia = nullptr;
  QLineEdit* edNumConta = nullptr;
  QLineEdit* edDigConta = nullptr;
  QLineEdit* edInicioNossoNum = nullptr;
  QLineEdit* edFimNossoNum = nullptr;
  QLineEdit* edMulta = nullptr;
  QLineEdit* edJuros = nullptr;
  QLineEdit* edProxRemessaConta = nullptr;  // NO_REM_COB_CC
  QLineEdit* edProxRemessaErp = nullptr;    // CONTA.NO_REM_COB_CO
  QLineEdit* edCodAceite = nullptr;
  QComboBox* cbLayoutEnvio = nullptr;
  QComboBox* cbLayoutRetorno = nullptr;
  QComboBox* cbTipoCobranca = nullptr;
  QLineEdit* edTarifa = nullptr;
  QLineEdit* edCedente = nullptr;
  QComboBox* cbBaixarCobranca = nullptr;
  QLineEdit* edDiasBaixa = nullptr;
  QLineEdit* edInstCob1 = nullptr;
  QLineEdit* edInstCob2 = nullptr;
  QLineEdit* edProxNossoNum = nullptr;  // CONTA.PROXIMO_NUMERO_CO
  QComboBox* cbTpBaixa = nullptr;
  QPlainTextEdit* mmInstrucoes = nullptr;
  QPlainTextEdit* mmDemonstrativo = nullptr;
  QLineEdit* edDiasProtesto = nullptr;
  QCheckBox* chkBancoNossoNumero = nullptr;
  QCheckBox* chkAceite = nullptr;
  QCheckBox* chkProtestar = nullptr;
  QCheckBox* chkUtilizarNumRemContaCobranca = nullptr;
  QCheckBox* chkSomarJurosPagoRet = nullptr;
  QCheckBox* chkInativo = nullptr;
  QLabel* lbConfig1 = nullptr;
  QLineEdit* edConfig1 = nullptr;
  QLabel* lbConfig2 = nullptr;
  QLineEdit* edConfig2 = nullptr;
  // "Outros"
  QComboBox* cbTipoCarteira = nullptr;
  QComboBox* cbCaracTitulo = nullptr;
  QLineEdit* edCodTransmissao = nullptr;
  QLineEdit* edConvenio = nullptr;
  QLineEdit* edModalidade = nullptr;
  QLineEdit* edOperacao = nullptr;
  QComboBox* cbTipoDocto = nullptr;
  // "Impressao"
  QComboBox* cbLayoutImpressao = nullptr;
  QLineEdit* edLogotipo = nullptr;
  QCheckBox* chkPreview = nullptr;
  QLineEdit* edMargemEsquerda = nullptr;
  QLineEdit* edMargemSuperior = nullptr;
  QCheckBox* chkBloquearSegundaVia = nullptr;
  QComboBox* cbTipoImpressao = nullptr;
  QCheckBox* chkGerarPdf = nullptr;
  QCheckBox* chkOrdemNomeArqPdf = nullptr;
  QCheckBox* chkClienteNomeArqPdf = nullptr;
  QLineEdit* edDestinoPdf = nullptr;
  QCheckBox* chkMsgJurosAuto = nullptr;
  QCheckBox* chkMsgMultaAuto = nullptr;
  QCheckBox* chkMsgProtestoAuto = nullptr;
  QLineEdit* edMsgPadrao = nullptr;
  QLineEdit* edAssuntoPadrao = nullptr;
  QLineEdit* edEmailHost = nullptr;
  QLineEdit* edEmailRemetente = nullptr;
  QLineEdit* edEmailPorta = nullptr;
  QLineEdit* edEmailNomeRemetente = nullptr;
  QComboBox* cbEmailSsl = nullptr;
  QComboBox* cbEmailTls = nullptr;
  QLineEdit* edEmailUsuario = nullptr;
  QLineEdit* edEmailSenha = nullptr;
  // "Parametros" and "SituacoesDuplicatas"
  TVTDBGrid* gridParametros = nullptr;
  TVTDBGrid* gridSituacoesCarteiras = nullptr;
  TVTDBGrid* gridSituacoesDuplicatas = nullptr;
  // "Avalista"
  QComboBox* cbTipoAvalista = nullptr;
  QLabel* lbDocumentoAvalista = nullptr;
  QLineEdit* edDocumentoAvalista = nullptr;
  QLineEdit* edNomeAvalista = nullptr;
  QCheckBox* chkDescontada = nullptr;
  QCheckBox* chkNossoNumNumDoc = nullptr;
  QCheckBox* chkAtualizarCarteiraRetorno = nullptr;
  QLineEdit* edCreditoDias = nullptr;
  QCheckBox* chkNossoNumNumDup = nullptr;
  QCheckBox* chkSacadorDuplicata = nullptr;
  QLineEdit* edIdentificEntrega = nullptr;
  QLineEdit* edtRemessa = nullptr;
  QLineEdit* edtRetorno = nullptr;
  QLineEdit* edEnderRua = nullptr;
  QLineEdit* edEnderNumero = nullptr;
  QLineEdit* edEnderComplemento = nullptr;
  QLineEdit* edEnderBairro = nullptr;
  QLineEdit* edEnderCep = nullptr;
  QToolButton* btPesquisaCEP = nullptr;
  QLineEdit* edEnderCidade = nullptr;
  QComboBox* cbEnderUf = nullptr;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // A daily interest or a fine beyond what a site uses asks before saving;
  // false when the user keeps editing.
  bool ConfirmarPercentuais();
  void MontarTela();
  QWidget* MontarDados();
  QWidget* MontarOutros();
  QWidget* MontarImpressao();
  QWidget* MontarParametros();
  QWidget* MontarSituacoes();
  QWidget* MontarAvalista();
  void Vincular();
  void CarregarContasErp();
  // Runs a handler; a failure is shown as an error box.
  void Executar(void (TfrmContasCobranca::*operacao)());
  int Mostrar(QDialog& dialogo);
  TCobreBemX& Componente();

  bool Editando() const;
  bool MotorCobreBemX() const;
  bool MotorInterno() const;
  QString Texto(const char* campo) const;
  void Definir(const char* campo, const QVariant& valor);
  QString BancoContaErp() const;

  QString TextoConta(const char* campo) const;
  std::optional<int> ChaveConta() const;
  void MostrarControles();
  void MostrarMensagensAuto();

  void cdsCadastroAfterOpen();
  // Re-opens the three detail datasets for that account (none: a new
  // account, which lists the rows bound to no account).
  void AbrirDetalhes(std::optional<int> codigo);
  // The account as stored now, with its detail rows and ERP account; what
  // was typed is given up.
  void RelerConta();
  void SincronizarConta();
  void EditarContaErp();
  void edtRemessaChange();
  void edtRetornoChange();
  void AjustarTipoConfig();
  void ContaEscolhida();
  void AplicarCarteira();
  void CarregarCarteiras();
  void CarregarLayouts();
  void CarregarLayoutsImpressao();
  void CarregarTiposCobranca();
  void AjustarProximaRemessa();
  void RemoverMascaras();
  void PreencherEndereco(const QStringList& resultado);
  void NovaLinhaDetalhe(TVTClientDataSet& ds, const char* chave, const char* dono);
  void NovaLinha(TVTClientDataSet& ds);
  // Binds the dataset's new rows and rows bound to no account to the
  // account, audits and writes it.
  void GravarDetalhes(TVTClientDataSet& ds, const char* chave, const char* dono, const char* generator,
                      const QString& tabela);
  void AuditarEGravar(TVTClientDataSet& ds, const QString& tabela);
  // Writes the dataset's changes in the save's transaction, keeping its log
  // until the transaction commits (gravados_).
  void AplicarSemConfirmar(TVTClientDataSet& ds);
  std::vector<TVTClientDataSet*> gravados_;

  TdmPrinc& dm_;
  QSqlDatabase conexao_;
  TCadastroContasCobranca cadastro_;
  TLogAlteracoes log_;
  QVariant FCobreBemX;
  TCobreBemX* cobreBemX_ = nullptr;
  TVTClientDataSet* cdsContas_;
  TVTClientDataSet* cdsCarteiras_;
  TVTClientDataSet* cdsParametros_;
  TVTClientDataSet* cdsSituacoesDuplicatas_;
  TVTClientDataSet* cdsSituacoesCarteiras_;
  TDataSource* dsContas_;
  QHash<QString, QWidget*> controlesCampo_;
  // The choice lists and their columns (written by their own handlers).
  std::vector<std::pair<QComboBox*, QString>> combos_;
  // The flag check boxes and their columns (written when clicked).
  std::vector<std::pair<QCheckBox*, QString>> caixas_;
  // The automatic-message check boxes and their columns (written when
  // clicked; shown by MostrarMensagensAuto, not with the flags above).
  std::vector<std::pair<QCheckBox*, const char*>> mensagensAuto_;
  // The edits that may carry the component's masks (written when typed).
  std::vector<std::pair<QLineEdit*, QString>> mascarados_;
  bool mostrando_ = false;
  // BANCO_CO of each ERP bank account offered under "Conta:".
  QHash<QString, QString> bancoPorConta_;
};
