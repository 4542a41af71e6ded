#pragma once
// TfrmRetorno: the return screen, a tab of the main window. The user picks a
// collection account and a return file, imports it (ImportacaoRetorno.h),
// inspects the accepted occurrences, the irregular ones and the fees on
// three tabs, marks receivables for reuse, processes the return
// (ProcessamentoRetorno.h) and prints the return report, which is also saved
// as a PDF in the account's report folder.
//
// The screen holds no rules of its own beyond what it shows: the import,
// the processing and the settlement live in their classes, which read the
// return datasets (DadosRetorno.h) this screen owns. Messages and questions
// go through the message interface (Mensagens.h); the report module's
// dialogs through a TReportModuleUi that tests may replace.
//
// UI thread only.
#include <QColor>
#include <QDate>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/ContaCobranca.h"
#include "boleto/BolMoney.h"
#include "data/DPrinc.h"
#include "returns/DadosRetorno.h"

struct TEntradaProcessamento;

class QAction;
class QCheckBox;
class QDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TCobreBemX;
class TVTDBGrid;
namespace bol {
class TBolBoleto;
}
namespace report {
class TReportDataSet;
}
namespace controls {
class TdmFastReport;
class TReportModuleUi;
class TReportStore;
class TReportClientDataSet;
}  // namespace controls
class TVisaoFiltrada;

class TfrmRetorno : public QWidget {
  Q_OBJECT

 public:
  TfrmRetorno(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);
  ~TfrmRetorno() override;

  // The CobreBemX automation object, written by the main window after
  // construction; empty on a workstation without the component.
  QVariant FCobrebemX;
  // The component behind it for CobreBemX accounts (nullptr: none). Not owned.
  void SetCobreBemX(TCobreBemX* componente) { cobreBemX_ = componente; }
  // The occurrence catalogue the import classifies with (not owned); without
  // one every occurrence lacks a procedure and processing refuses.
  void SetCatalogoOcorrencias(const TVTClientDataSet* catalogo) { catalogo_ = catalogo; }
  // The catalogue's download and reload ("Ocorrências"), and why a download
  // failed; without them the download fails.
  std::function<bool()> ImportarOcorrencias;
  std::function<void()> CarregarOcorrencias;
  std::function<QString()> MotivoFalhaOcorrencias;
  // The report module's dialogs (default: Qt dialogs). Not owned.
  void SetReportUi(controls::TReportModuleUi* ui) { reportUi_ = ui; }

  // ---- Components ----
  QToolButton* btImportar() const { return btImportar_; }
  QToolButton* btImprimir() const { return btImprimir_; }
  QToolButton* btnProcessar() const { return btnProcessar_; }
  QToolButton* btnOcorrencias() const { return btnOcorrencias_; }
  QComboBox* cbContaCobranca() const { return cbContaCobranca_; }
  QCheckBox* chkImprimirOutrasOcorrencias() const { return chkImprimirOutrasOcorrencias_; }
  QLineEdit* edtArquivoRetorno() const { return edtArquivoRetorno_; }
  QTabBar* tbsDupls() const { return tbsDupls_; }
  QStackedWidget* noteDuplicatas() const { return noteDuplicatas_; }
  TVTDBGrid* dbgDup() const { return dbgDup_; }
  TVTDBGrid* dbgDupIrregulares() const { return dbgDupIrregulares_; }
  TVTDBGrid* dbgTarifas() const { return dbgTarifas_; }
  QLabel* lblRemessa() const { return lblRemessa_; }
  QLabel* lblTotalDuplic() const { return lblTotalDuplic_; }
  QLabel* lblTotalTitulo() const { return lblTotalTitulo_; }
  QLabel* lblTotalRecebido() const { return lblTotalRecebido_; }
  QLabel* lblTarifas() const { return lblTarifas_; }
  QLabel* lblOutrosValores() const { return lblOutrosValores_; }
  QLabel* lblTotalTarifas() const { return lblTotalTarifas_; }
  // The whole reason of the current irregular receivable.
  QLabel* lblMotivoIrregular() const { return lblMotivoIrregular_; }
  QAction* acTodos() const { return acTodos_; }
  QAction* acNenhum() const { return acNenhum_; }

  // ---- Data ----
  TDadosRetorno& Dados() { return dados_; }
  TVTClientDataSet& cdsOcorrencias() { return dados_.cdsOcorrencias(); }
  TVTClientDataSet& cdsDuplIrregular() { return dados_.cdsDuplIrregular(); }
  TVTClientDataSet& cdsTarifas() { return dados_.cdsTarifas(); }
  TVTClientDataSet& cdsParametros() { return *cdsParametros_; }
  TVTClientDataSet* cdsContasCobrancas() const { return FcdsContasCobrancas; }
  // Stores the account dataset and lists its accounts in the lookup.
  void SetcdsContasCobrancas(TVTClientDataSet* dataset);
  // The selected account (the lookup's row), or none.
  std::optional<TContaCobranca> ContaSelecionada() const;
  void SelecionarConta(int codigo);

  // Labels under the grids: each setter does nothing for the same value.
  int Remessa() const { return FRemessa; }
  void SetRemessa(int valor);
  bol::Money TotalDuplic() const { return FTotalDuplic; }
  void SetTotalDuplic(bol::Money valor);
  bol::Money TotalTitulo() const { return FTotalTitulo; }
  void SetTotalTitulo(bol::Money valor);
  bol::Money TotalReceb() const { return FTotalReceb; }
  void SetTotalReceb(bol::Money valor);
  bol::Money Tarifas() const { return FTarifas; }
  void SetTarifas(bol::Money valor);  // also the fee total
  bol::Money OutrosValores() const { return FOutrosValores; }
  void SetOutrosValores(bol::Money valor);  // also the fee total
  bol::Money TotalTarifas() const { return FTotalTarifas; }
  void SetTotalTarifas(bol::Money valor);

  // State the import leaves for processing.
  bool FMotivoCadastrado = false;
  bool FBaixaSemPago = false;
  bool FImportado = false;  // the datasets hold what an import left
  QDate FDataArquivo;       // the date the imported file was written (null: none)
  TParametros Parametros;

  // ---- Handlers ----
  void btImportarClick();
  void btnProcessarClick();
  // What "Processar" hands the processing: the account, the parameters and
  // what the import left.
  TEntradaProcessamento EntradaProcessamento() const;
  void btImprimirClick();
  void btnOcorrenciasClick();
  void cbContaCobrancaChange();
  void edtArquivoRetornoChange();
  void tbsDuplsTabSelected(int indice);
  // Sorts the occurrences by a field; processing visits them in that order.
  void dbgDupTitleClick(const QString& campo);
  // "Todos" (true) marks every row that is not a payment; "Nenhum" (false)
  // clears every row.
  void SelecionarReutilizar(bool valor);
  // The "Ocorrência" column's button (a double click on that column): the
  // reasons of the current occurrence in the modal reason viewer.
  void dbgDupEditButtonClick();
  // How modal dialogs are shown (default: exec); tests answer them.
  std::function<int(QDialog&)> ExibirModal;
  // The reuse mark of the current row; a payment refuses a mark with
  // "Não é possível reutilizar uma duplicata que será quitada.".
  void MarcarReutilizar(bool valor);
  void RemoverFiltroReport();
  // The start folder of the file dialog: the account's return folder, or
  // empty without an account.
  QString edtArquivoRetornoBeforeDialog() const;

  // The colours the occurrence grid gives a dataset row (invalid: the
  // grid's own), and whether its text is red. Sets FBaixaSemPago for a
  // liquidation ("06") that is not a payment.
  struct TCorLinha {
    QColor Fundo;
    bool FonteVermelha = false;
  };
  TCorLinha CorOcorrencia(int linha);
  // The background of an irregular row (its DESTACAR colour), or invalid.
  QColor CorIrregular(int linha);

  // Caminho + NomeArquivo (+ "_" + Variacao when not 0) + ".pdf", the first
  // such file that does not exist.
  static QString GeraNomeArquivo(const QString& caminho, const QString& nomeArquivo, int variacao);
  // The account's report folder: the data folder's "Reports/" + NOME_CC + "/".
  QString PastaRelatorio() const;
  // The PDF the last report wrote.
  const QString& UltimoPdf() const { return ultimoPdf_; }
  // The report filters in force (fees with a value; reasons that were found).
  bool FiltrosReport() const;
  // The report's fee and reason datasets as the template reads them
  // (nullptr before the first report).
  const report::TReportDataSet* frxTarifas() const;
  const report::TReportDataSet* frxMotivosOcorrencia() const;

 private:
  void MontarTela();
  void MontarGrades();
  void Executar(const std::function<void()>& acao);
  void AtualizarDescontadas();
  void LimparDados();
  void CriarReportModule();
  QString Dinheiro(bol::Money valor) const;
  void DefinirDinheiro(bol::Money& campo, QLabel* rotulo, bol::Money valor);

  TdmPrinc& dm_;
  const TJanelaPrincipal& principal_;
  TDadosRetorno dados_;
  std::unique_ptr<TVTClientDataSet> cdsParametros_;
  TVTClientDataSet* FcdsContasCobrancas = nullptr;
  TCobreBemX* cobreBemX_ = nullptr;
  const TVTClientDataSet* catalogo_ = nullptr;
  // What the import classifies with when no catalogue was given: a closed
  // dataset, in which no occurrence has a procedure.
  TVTClientDataSet catalogoVazio_;
  std::unique_ptr<bol::TBolBoleto> boleto_;

  // The report module and what it reads.
  controls::TReportModuleUi* reportUi_ = nullptr;
  std::unique_ptr<controls::TReportModuleUi> reportUiPadrao_;
  std::unique_ptr<controls::TReportStore> reportStore_;
  std::unique_ptr<controls::TdmFastReport> FDmFastReport;
  std::unique_ptr<controls::TReportClientDataSet> frxParametros_;
  std::unique_ptr<controls::TReportClientDataSet> frxDuplicIrregular_;
  std::unique_ptr<controls::TReportClientDataSet> frxDadosOcorrencia_;
  std::unique_ptr<TVisaoFiltrada> frxTarifas_;
  std::unique_ptr<TVisaoFiltrada> frxMotivosOcorrencia_;
  QString ultimoPdf_;
  // The key under which the import on the screen keeps the answers it names
  // (RegistrarRespostasImportadas); empty without one.
  QString chaveImportacao_;

  int FRemessa = 0;
  bol::Money FTotalDuplic;
  bol::Money FTotalTitulo;
  bol::Money FTotalReceb;
  bol::Money FTarifas;
  bol::Money FOutrosValores;
  bol::Money FTotalTarifas;

  QToolButton* btImportar_ = nullptr;
  QToolButton* btImprimir_ = nullptr;
  QToolButton* btnProcessar_ = nullptr;
  QToolButton* btnOcorrencias_ = nullptr;
  QComboBox* cbContaCobranca_ = nullptr;
  QCheckBox* chkImprimirOutrasOcorrencias_ = nullptr;
  QLineEdit* edtArquivoRetorno_ = nullptr;
  QTabBar* tbsDupls_ = nullptr;
  QStackedWidget* noteDuplicatas_ = nullptr;
  TVTDBGrid* dbgDup_ = nullptr;
  TVTDBGrid* dbgDupIrregulares_ = nullptr;
  TVTDBGrid* dbgTarifas_ = nullptr;
  QLabel* lblRemessa_ = nullptr;
  QLabel* lblMotivoIrregular_ = nullptr;
  QLabel* lblTotalDuplic_ = nullptr;
  QLabel* lblTotalTitulo_ = nullptr;
  QLabel* lblTotalRecebido_ = nullptr;
  QLabel* lblTarifas_ = nullptr;
  QLabel* lblOutrosValores_ = nullptr;
  QLabel* lblTotalTarifas_ = nullptr;
  QMenu* popupReutilizar_ = nullptr;
  QAction* acTodos_ = nullptr;
  QAction* acNenhum_ = nullptr;
  QStringList colunasDup_;
};
