#pragma once
// TfrmEnvio: the remittance screen ("Envio"), a tab of the main window. The
// user chooses a collection account (which fixes the engine: the boleto
// model, or the CobreBemX component), a collection action and filters,
// searches the receivables that may take part in that action, ticks them in
// the grid, adjusts per receivable what the export sends, and exports them.
// The toolbar also reuses receivables of earlier remittances, cancels a
// remittance file and releases receivables for invoice cancellation.
//
// What the export reads from the screen (see "For the export" below): the
// chosen account (ContaAtual), the account context (ContextoContaRemessa),
// the action (AcaoCobranca, AcaoTexto), the situation to apply
// (SituacaoAlterar), the flags FAbatimento, FDesconto,
// PreencherAbatimentoRemessa and FBancoEnviaEmail, and the selection
// dataset cdsListarDuplicatas, whose ticked rows (SELEC true) carry:
//   ID_DP, NUM_DP, ORD_DP, FILIAL_DP, EMISSAO_DP, VENCTO_DP, VALOR_DP,
//   VALORCALC (amount to receive), VALORPEND, ABATIMENTO_DP, VRDESCTO_DP,
//   PERCDESC_DP, DESCONTADA_DP, NUMDUPBANCO_DP, REMESSA_DP, TPCOBRANCA_DP,
//   GERAR_ABATIMENTO_COBRANCA_DP, the client (COD_CL, NOME_CL, CGC_CL,
//   EMAIL_CL, the _CL address and the _EN collection address), the invoice
//   (CHAVE_NFE_NS, EMISSAO_NS, VALOR_NS, DOCTO_NS), and what the user may
//   edit per row: SELEC_PROTESTO, DIAS_PROTESTO_CC, MULTA_CC, JUROS_CC,
//   BAIXAR_COBRANCA (text), BAIXAR_COBRANCA_DIAS_CC, VALOR_ABATIMENTO,
//   VALOR_DESCONTO, INSTRUCAO_COBRANCA, TIPO_SACADOR_AVALISTA,
//   NOME_SACADOR_AVALISTA, CNPJ_SACADOR_AVALISTA, ENDERECO_ENVIO,
//   ENDERECO_INCOMPLETO; COD_REMESSA_COBRANCA_DUPL is the export's to fill.
// After a committed export, ImprimirRecibo prints the receipt.
//
// Handlers are public so that tests drive them; they throw the refusals
// (EDatabaseError, ECobreBemX, bol::EBolError) as the user sees them, and
// the buttons show those through the message interface. UI thread only.
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/ContaCobranca.h"
#include "boleto/BolMoney.h"
#include "data/DPrinc.h"
#include "remittance/BoletosAnulados.h"
#include "remittance/ContextoRemessa.h"
#include "remittance/uDialogosRemessa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TCobreBemX;
class TVTComboEditPesq;
class TVTDBGrid;
class TVTDateEdit;
class TfrmPesquisarDuplicatas;
class TfrmLiberarCancelamentoNF;
class TfrmCancelarRemessa;
namespace controls {
class TdmFastReport;
class TReportModuleUi;
class TReportStore;
}  // namespace controls
namespace report {
class TReportMemoryDataSet;
}
namespace bol {
class TBolBoleto;
}

// The account context the account choice leaves for the export and the
// CobreBemX file rewrite (one set for the program: one remittance screen
// exists at a time).
struct TContextoContaRemessa {
  QString BancoConta;                 // BANCO_CO
  bool NossoNumeroPeloBanco = false;  // BANCO_NOSSONUMERO_CC = "S"
  QString Modalidade756;              // CobreBemX, ModalidadeNoSegmentoP only: "00".."99" or two blanks
  QString IdentificacaoEntrega;       // IDENTIFIC_ENTREGA_CC
  int BaixaDevolucao = 0;             // BAIXAR_COBRANCA: 0 not informed, 1 write off and return, 2 neither
  int DiasBaixa = 0;                  // BAIXAR_COBRANCA_DIAS_CC
  TParametros ParametrosConta;        // the account's parameter pairs
};
TContextoContaRemessa& ContextoContaRemessa();

// What the receipt needs of a committed remittance.
struct TDadosRecibo {
  int CodRemessa = 0;  // COD_RC
  int Sequencia = 0;   // SEQUENCIA_RC
  QString Arquivo;     // the final path of the remittance file
};

// An export in place of the screen's own (tests); empty: TExportacaoRemessa.
using TExportarRemessa = std::function<void(class TfrmEnvio& tela)>;

// The client dataset of the receivable search, with the after-post and
// before-open hooks the grid needs.
class TcdsDuplicatas : public TVTClientDataSet {
  Q_OBJECT

 public:
  using TVTClientDataSet::TVTClientDataSet;
  std::function<void()> AfterPost;
  std::function<void()> BeforeOpen;

 protected:
  void DoBeforeOpen() override;
  void DoAfterPost() override;
};

class TfrmEnvio : public QWidget {
  Q_OBJECT

 public:
  // Opens the account list and the situations (connects the ERP database
  // when needed; EDatabaseError when it cannot).
  TfrmEnvio(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);
  ~TfrmEnvio() override;

  // The CobreBemX automation object as the main window hands it (always
  // empty on this platform), and the component itself for a replacement or
  // a test (not owned; nullptr: accounts of that engine are refused).
  QVariant FCobrebemX;
  void SetCobreBemX(TCobreBemX* componente) { cobreBemX_ = componente; }
  TCobreBemX* CobreBemX() const { return cobreBemX_; }

  QPushButton* btDebug() const { return btDebug_; }
  const QString& CodEmpresa() const { return codEmpresa_; }

  // ---- Controls ----
  QComboBox* cbContaCobranca() const { return cbContaCobranca_; }
  QComboBox* cbAcoesCobranca() const { return cbAcoesCobranca_; }
  QComboBox* cbAlterarSituacao() const { return cbAlterarSituacao_; }
  TVTDateEdit* EmissIni() const { return EmissIni_; }
  TVTDateEdit* EmissFim() const { return EmissFim_; }
  TVTDateEdit* VenctoIni() const { return VenctoIni_; }
  TVTDateEdit* VenctoFim() const { return VenctoFim_; }
  TVTComboEditPesq* edpRepres() const { return edpRepres_; }
  TVTComboEditPesq* edpCliente() const { return edpCliente_; }
  TVTComboEditPesq* edpSituacao() const { return edpSituacao_; }
  TVTComboEditPesq* edpGrEcon() const { return edpGrEcon_; }
  QComboBox* cobApExRepres() const { return cobApExRepres_; }
  QComboBox* cobApExCliente() const { return cobApExCliente_; }
  QComboBox* cobApExSituacao() const { return cobApExSituacao_; }
  QComboBox* cobApExGrEcon() const { return cobApExGrEcon_; }
  QTabWidget* pgDupl() const { return pgDupl_; }
  QLineEdit* edDupIni() const { return edDupIni_; }
  QLineEdit* edDupFim() const { return edDupFim_; }
  QLineEdit* edOrdIni() const { return edOrdIni_; }
  QLineEdit* edOrdFim() const { return edOrdFim_; }
  QLineEdit* edtDupl() const { return edtDupl_; }
  QListWidget* lstDupl() const { return lstDupl_; }
  TVTDBGrid* dbgDup() const { return dbgDup_; }
  QLabel* status(int painel) const { return status_.at(painel); }
  QPushButton* btPesquisar() const { return btPesquisar_; }
  QPushButton* btExportar() const { return btExportar_; }

  TVTClientDataSet& cdsContasCobrancas() { return *cdsContasCobrancas_; }
  TcdsDuplicatas& cdsListarDuplicatas() { return *cdsListarDuplicatas_; }

  // ---- For the export ----
  // The account in force (the last one the account choice accepted); empty
  // before one was chosen.
  const std::optional<TContaCobranca>& ContaAtual() const { return conta_; }
  // The action code: the action text before its first "-", trimmed; empty
  // when the text has no "-".
  QString AcaoCobranca() const;
  // The full action text ("01 - Remessa").
  QString AcaoTexto() const;
  // The situation chosen in "Alterar Situação:"; "-1" for none.
  QString SituacaoAlterar() const;
  bool FAbatimento = false;
  bool FDesconto = false;
  bool FBancoEnviaEmail = false;
  bool PreencherAbatimentoRemessa() const { return FPreencherAbatimentoRemessa; }
  void SetPreencherAbatimentoRemessa(bool valor);
  // ABATIMENTO_DP of the receivable: added to (when `acrescentar` and the
  // action is not "01") or replaced by `valor`.
  void AtualizarAbatimento(int idDuplicata, bool acrescentar, bol::Money valor);
  void SetExportarRemessa(TExportarRemessa exportar) { exportar_ = std::move(exportar); }
  // What the export engine receives: the account in force, its context and
  // parameters, the action, the situation, the flags, the Enter mode and the
  // user. The selection is cdsListarDuplicatas.
  TContextoRemessa ContextoExportacao() const;
  // The screen's boleto component (configured by the export).
  bol::TBolBoleto& Boleto() { return *boleto_; }

  // ---- Counters (the grid) ----
  int FSelecionados = 0;
  bol::Money FTotal;
  double FMediaDias = 0;
  bool FAbrindo = false;
  QList<int> FSelecao;
  // The account and action of the open listing's search: a new search keeps
  // the ticks only for the same ones (a tick of an abatement must not become
  // a due-date change). Cleared by an export, whose rows are gone.
  QString pesquisaDaSelecao_;

  // ---- The account and the search ----
  QString FiliaisDaConta();
  void cbContaCobrancaChange();
  void CarregarAcoesBol();
  void CarregarAcoesCobreBemX();
  void cbAcoesCobrancaChange();
  void AtualizarColunas();
  void btPesquisarClick();
  QString ListaDuplicatas() const;
  void AdicionarDuplicataLista();
  void btnRemClick();
  void btLimparClick();
  // The export button: disables the controls, exports the ticked rows
  // (TExportacaoRemessa, printing the receipt after the commit), then
  // re-reads the account list, searches again unless the export says not
  // to, and enables the controls, whatever the outcome.
  void btExportarClick();
  // Where the debug button saves the prepared SQL: a file dialog unless a
  // test sets it (empty: the user cancelled).
  std::function<QString()> EscolherArquivoSQL;

  // ---- The grid ----
  bool EnderecoIncompleto();
  bool CidadeAceitaProtesto();
  void CalcularTotais();
  void AtualizarStatus();
  void MarcarTodas(bool valor);
  void MarcarProtestoTodas(bool valor);
  void btTodosClick();
  void btNenhumClick();
  void btInverterSelecaoClick();
  void btInstrucaoCobrancaClick();
  void dbgDupTitleClick(const QString& campo);
  void dbgDupEditButtonClick(const QString& campo);
  static constexpr int TamanhoMaximoEndereco() { return 40; }
  // The text colour of a row: red for an incomplete address, teal for a
  // mailing line longer than TamanhoMaximoEndereco; none otherwise.
  std::optional<QColor> CorLinha(int linha) const;
  // How the small editors are run (tests act on them); empty: modally.
  TExecutarDialogo FExecutarDialogo;

  // ---- The receipt ----
  // Prints the receipt of a committed remittance: a PDF in the account's
  // receipt folder and the preview. Failures of the report module reach the
  // caller (the remittance stays committed).
  void ImprimirRecibo(const TDadosRecibo& dados);
  // The report module (created by the first receipt); nullptr before.
  controls::TdmFastReport* FDmFastReport() const { return dmFastReport_.get(); }
  // The report dialogs (tests script them); nullptr: the Qt dialogs.
  void SetReportUi(controls::TReportModuleUi* ui) { reportUi_ = ui; }
  // The receipt folder's root (the data folder unless a test sets it).
  void SetPastaRelatorios(const QString& pasta) { pastaRelatorios_ = pasta; }
  // The folder of a receipt: <root>/Reports/<account name>/Remessas.
  QString PastaRecibos() const;
  const report::TReportMemoryDataSet* frxRemessa() const { return frxRemessa_.get(); }

  // ---- Reuse, cancellation and release ----
  void btReutilizarClick();
  void btCancelarClick();
  void btCancNFClick();
  // How the three dialogs are run: empty: exec(); tests act on them.
  std::function<int(TfrmPesquisarDuplicatas&)> ExecutarReutilizacao;
  std::function<int(TfrmCancelarRemessa&)> ExecutarCancelamento;
  // Called once a cancel has committed, before its file is deleted (a test
  // throws here to lose the station in between).
  std::function<void()> AposConfirmarCancelamento;
  std::function<int(TfrmLiberarCancelamentoNF&)> ExecutarLiberacao;
  // The progress window of the last run (tests read it); freed at the end.
  int UltimoProgresso() const { return ultimoProgresso_; }

 private:
  void MontarTela();
  void MontarGrade();
  void Conectar();
  void Executar(const std::function<void()>& acao);
  bool EnterModo() const { return dm_.EnterModo(); }
  QDate Hoje() const;
  // The due-date and emission filters the screen opens with.
  void DatasPadrao();
  // Names of the other active accounts that share a branch with the chosen
  // one (and so list its receivables that have no account yet).
  QStringList OutrasContasDasFiliais();
  void FecharGrade();
  void RelerContas();
  // Finishes the remittance files left pending by a crash, for every
  // account of the list (remittance/ArquivoPendente.h).
  void PublicarPendentes();
  void cdsListarDuplicatasAfterOpen();
  void cdsListarDuplicatasBeforePost();
  void cdsListarDuplicatasFieldChanged(int campo);
  void cdsListarDuplicatasSELECTChange();
  void cdsListarDuplicatasSELEC_PROTESTOChange();
  void PassagemPesquisa();
  // `filiais`: the account's branches, as FiliaisDaConta gives them.
  void PrepararCriterios(const QString& filiais);
  void DefinirLeitura(const QString& campo, bool somenteLeitura);
  std::optional<bool> ProtestoCidade(const QString& cidade, const QString& uf);
  // The closing word of a cancel or reuse: what was done, the boletos it
  // voided, and the warnings (a warning box then, else an information).
  void Concluido(const QString& titulo, const QString& feito, const QList<remessa::TBoletoAnulado>& anulados,
                 const QStringList& avisos);
  void ExecutarProgresso(const QString& texto, int registros,
                         const std::function<void(std::function<void()> avancar)>& corpo);

  TdmPrinc& dm_;
  const TJanelaPrincipal& principal_;
  TCobreBemX* cobreBemX_ = nullptr;
  QString codEmpresa_;
  std::optional<TContaCobranca> conta_;
  bool FPreencherAbatimentoRemessa = false;
  TExportarRemessa exportar_;
  bool selecLigado_ = true;
  bool protestoLigado_ = true;
  bool afterPostLigado_ = true;
  QHash<QString, std::optional<bool>> cidadesProtesto_;
  int ultimoProgresso_ = 0;

  std::unique_ptr<bol::TBolBoleto> boleto_;
  std::unique_ptr<TVTClientDataSet> cdsContasCobrancas_;
  std::unique_ptr<TcdsDuplicatas> cdsListarDuplicatas_;
  std::unique_ptr<controls::TReportStore> reportStore_;
  std::unique_ptr<controls::TReportModuleUi> reportUiPadrao_;
  controls::TReportModuleUi* reportUi_ = nullptr;
  std::unique_ptr<controls::TdmFastReport> dmFastReport_;
  std::unique_ptr<report::TReportMemoryDataSet> frxRemessa_;
  QString pastaRelatorios_;

  QPushButton* btDebug_ = nullptr;
  QComboBox* cbContaCobranca_ = nullptr;
  QComboBox* cbAcoesCobranca_ = nullptr;
  QComboBox* cbAlterarSituacao_ = nullptr;
  TVTDateEdit* EmissIni_ = nullptr;
  TVTDateEdit* EmissFim_ = nullptr;
  TVTDateEdit* VenctoIni_ = nullptr;
  TVTDateEdit* VenctoFim_ = nullptr;
  TVTComboEditPesq* edpRepres_ = nullptr;
  TVTComboEditPesq* edpCliente_ = nullptr;
  TVTComboEditPesq* edpSituacao_ = nullptr;
  TVTComboEditPesq* edpGrEcon_ = nullptr;
  QComboBox* cobApExRepres_ = nullptr;
  QComboBox* cobApExCliente_ = nullptr;
  QComboBox* cobApExSituacao_ = nullptr;
  QComboBox* cobApExGrEcon_ = nullptr;
  QTabWidget* pgDupl_ = nullptr;
  QLineEdit* edDupIni_ = nullptr;
  QLineEdit* edDupFim_ = nullptr;
  QLineEdit* edOrdIni_ = nullptr;
  QLineEdit* edOrdFim_ = nullptr;
  QLineEdit* edtDupl_ = nullptr;
  QListWidget* lstDupl_ = nullptr;
  TVTDBGrid* dbgDup_ = nullptr;
  QList<QLabel*> status_;
  QPushButton* btPesquisar_ = nullptr;
  QPushButton* btExportar_ = nullptr;
};
