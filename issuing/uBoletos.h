#pragma once
// TfrmBoletos ("Boletos"): the boleto screen, a tab of the main window. It
// lists the receivables of one collection account that went to the bank in a
// remittance with the action "01" and carry a "nosso número", narrows them
// with filters, lets the user tick rows and acts on the ticked rows: print
// (with one PDF per boleto), PDF files by receivable id, e-mail and the
// account's print settings ("Configurar").
//
// The rules live in plain classes: the search in BoletosPesquisa.h, the
// set-up of the boleto component and its titles in BoletosTitulos.h, the
// printing and the PDF files in uBoletosImpressao.h. The screen wires them to
// its controls and shows refusals and errors through the message interface.
//
// The e-mail panel is built elsewhere: it goes into panelEmail(), and the
// "Email" button calls OnEmail. What the sending needs is public here: the
// chosen account, the listing with its ticks, the configured boleto component
// (Montagem) and the PDF operations (Impressao).
//
// The main window writes the shared CobreBemX object into FCobrebemX (a
// QVariant holding a TCobreBemX*, empty on a workstation without the
// component) and may set the two per-company switches of the maker's
// services (SetInterruptores). UI thread only.
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/ContaCobranca.h"
#include "boleto/BolMoney.h"
#include "issuing/uBoletosImpressao.h"
#include "issuing/BoletosPesquisa.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TdmPrinc;
class TJanelaPrincipal;
class TBolBoletoFCFR;
class TBolBoletoFCFRUi;
class TCobreBemX;
class TMontagemBoletos;
class TVTClientDataSet;
class TVTCheckComboBox;
class TVTComboEditPesq;
class TVTDBGrid;
namespace bol {
class TBolBoleto;
}

class TfrmBoletos : public QWidget {
  Q_OBJECT

 public:
  TfrmBoletos(TdmPrinc& dm, const TJanelaPrincipal& principal, QWidget* parent = nullptr);
  ~TfrmBoletos() override;

  // The CobreBemX automation object, written by the main window after
  // construction; empty on a workstation without the component.
  QVariant FCobrebemX;

  // The two per-company switches (second copies, bank-issued Banco do Brasil
  // boletos); false until set, as when the services cannot be reached.
  void SetInterruptores(std::function<bool()> imprimir2Via, std::function<bool()> imprimirBoletoBB);
  // Replaces the dialogs of the printing bridge (tests).
  void SetInterfaceImpressao(std::unique_ptr<TBolBoletoFCFRUi> ui);
  // Shows a modal dialog; tests answer it instead (default: exec).
  std::function<int(QDialog&)> ExecutarDialogo;

  // ---- What the other parts of the screen use ----
  int FSelecionados = 0;
  bol::Money FTotal;
  QList<int> FSelecao;
  QStringList FBancosBol;
  TVTClientDataSet& cdsContasCobrancas() { return *cdsContasCobrancas_; }
  TVTClientDataSet& cdsRemessas() { return *cdsRemessas_; }
  TVTClientDataSet& cdsListarDuplicatas() { return *cdsListarDuplicatas_; }
  // The chosen account (its row of cdsContasCobrancas); empty when none.
  std::optional<TContaCobranca> ContaEscolhida() const;
  bol::TBolBoleto& BolBoleto() { return *bolBoleto_; }
  TBolBoletoFCFR& BolBoletoFastReport() { return *bolBoletoFastReport_; }
  TMontagemBoletos& Montagem() { return *montagem_; }
  TImpressaoBoletos& Impressao() { return *impressao_; }
  TCobreBemX* CobreBemX() const;
  QStringList FiliaisSelecionadas() const;
  // The container of the e-mail panel, and what the "Email" button runs.
  QWidget* panelEmail() const { return panelEmail_; }
  std::function<void()> OnEmail;

  // ---- Handlers (each raises its refusal; the buttons show it) ----
  void cbFilialChange();
  void cbContaCobrancaChange();
  void btPesquisarClick();
  void btTodosClick();
  void btNenhumClick();
  void Selecionar(bool valor);
  void dbgDupTitleClick(const QString& campo);
  void edDupIniExit();
  void edDupFimExit();
  void btnAddClick();
  void btnRemClick();
  void btLimparClick();
  void btImprimirClick();
  void btSalvarPDFClick();
  void btConfigurarClick();
  void AtualizarStatus();
  // The ticked rows' print, e-mail and PDF dates read again from the
  // database: after a print, a "PDF" or a sending, also one that failed
  // half-way, the listing shows what was written.
  void AtualizarCarimbos();
  // Calls AtualizarCarimbos when it goes out of scope, however the run
  // ended; a failed reread leaves the old dates (the run's own outcome is
  // what the user is told, and the next search corrects them).
  struct TReleituraCarimbos {
    TfrmBoletos& tela;
    ~TReleituraCarimbos();
  };
  // The information box that says where the PDFs of a print or of "PDF" are.
  void AvisarPDFs(const QString& titulo, const TPDFsGerados& r, QString detalhe);

  // ---- Controls ----
  QCheckBox* chkHomologacao() const { return chkHomologacao_; }
  QPushButton* btConfigurar() const { return btConfigurar_; }
  TVTCheckComboBox* cbFilial() const { return cbFilial_; }
  // Ticks exactly these branch codes of cbFilial (then cbFilialChange).
  void MarcarFiliais(const QStringList& codigos);
  QComboBox* cbContaCobranca() const { return cbContaCobranca_; }
  // Chooses the account of that code (-1: none), then cbContaCobrancaChange.
  void EscolherConta(int codigo);
  QComboBox* cobApExCliente() const { return cobApExCliente_; }
  QComboBox* cobApExRepres() const { return cobApExRepres_; }
  QComboBox* cobApExGrEcon() const { return cobApExGrEcon_; }
  TVTComboEditPesq* edpCliente() const { return edpCliente_; }
  TVTComboEditPesq* edpRepres() const { return edpRepres_; }
  TVTComboEditPesq* edpGrEcon() const { return edpGrEcon_; }
  QComboBox* cbSituacao() const { return cbSituacao_; }
  QLineEdit* EmissIni() const { return datas_[0]; }
  QLineEdit* EmissFim() const { return datas_[1]; }
  QLineEdit* VenctoIni() const { return datas_[2]; }
  QLineEdit* VenctoFim() const { return datas_[3]; }
  QLineEdit* BorderoIni() const { return datas_[4]; }
  QLineEdit* BorderoFim() const { return datas_[5]; }
  QComboBox* cbRemessa() const { return cbRemessa_; }
  QComboBox* cbStatus() const { return cbStatus_; }
  QComboBox* cbImpresso() const { return cbImpresso_; }
  QComboBox* cbEnviado() const { return cbEnviado_; }
  QComboBox* cbPDFSalvo() const { return cbPDFSalvo_; }
  QTabWidget* pgDupl() const { return pgDupl_; }
  QLineEdit* edDupIni() const { return edDupIni_; }
  QLineEdit* edDupFim() const { return edDupFim_; }
  QLineEdit* edOrdIni() const { return edOrdIni_; }
  QLineEdit* edOrdFim() const { return edOrdFim_; }
  QLineEdit* edtDupl() const { return edtDupl_; }
  QListWidget* lstDupl() const { return lstDupl_; }
  QPushButton* btnAdd() const { return btnAdd_; }
  QPushButton* btnRem() const { return btnRem_; }
  TVTDBGrid* dbgDup() const { return dbgDup_; }
  QLabel* statusPainel(int i) const { return status_[i]; }
  QPushButton* btPesquisar() const { return btPesquisar_; }
  QPushButton* btImprimir() const { return btImprimir_; }
  QPushButton* btLimpar() const { return btLimpar_; }
  QPushButton* btTodos() const { return btTodos_; }
  QPushButton* btNenhum() const { return btNenhum_; }
  QPushButton* btEmail() const { return btEmail_; }
  QPushButton* btSalvarPDF() const { return btSalvarPDF_; }
  QDialog* pfGerarPDF() const { return pfGerarPDF_; }
  QLabel* lblGerarPDF() const { return lblGerarPDF_; }
  QProgressBar* pbPDF() const { return pbPDF_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  class TProgressoTela;
  void CriarControles(const TJanelaPrincipal& principal);
  void CriarComponentes();
  void CriarImpressao(std::unique_ptr<TBolBoletoFCFRUi> ui);
  TFiltroBoletos Filtro() const;
  void PrepararListagem();
  void AjustarColunas();
  void ContasCarregadas();
  void SelecChange(int campo);
  void AdicionarDuplicataDigitada();
  QStringList ListaDuplicatasDigitadas() const;
  // Runs a handler of a button, showing its refusal or error.
  void Executar(const std::function<void()>& acao);

  TdmPrinc& dm_;
  std::unique_ptr<TVTClientDataSet> cdsContasCobrancas_;
  std::unique_ptr<TVTClientDataSet> cdsRemessas_;
  std::unique_ptr<TVTClientDataSet> cdsListarDuplicatas_;
  std::unique_ptr<bol::TBolBoleto> bolBoleto_;
  std::unique_ptr<TBolBoletoFCFR> bolBoletoFastReport_;
  std::unique_ptr<TMontagemBoletos> montagem_;
  std::unique_ptr<TImpressaoBoletos> impressao_;
  std::unique_ptr<TProgressoTela> progresso_;
  std::function<bool()> imprimir2Via_;
  std::function<bool()> imprimirBoletoBB_;
  bool carregando_ = false;  // the tick's change handler is detached

  QCheckBox* chkHomologacao_ = nullptr;
  TVTCheckComboBox* cbFilial_ = nullptr;
  QComboBox* cbContaCobranca_ = nullptr;
  QComboBox* cobApExCliente_ = nullptr;
  QComboBox* cobApExRepres_ = nullptr;
  QComboBox* cobApExGrEcon_ = nullptr;
  TVTComboEditPesq* edpCliente_ = nullptr;
  TVTComboEditPesq* edpRepres_ = nullptr;
  TVTComboEditPesq* edpGrEcon_ = nullptr;
  QComboBox* cbSituacao_ = nullptr;
  QLineEdit* datas_[6] = {};
  QComboBox* cbRemessa_ = nullptr;
  QComboBox* cbStatus_ = nullptr;
  QComboBox* cbImpresso_ = nullptr;
  QComboBox* cbEnviado_ = nullptr;
  QComboBox* cbPDFSalvo_ = nullptr;
  QTabWidget* pgDupl_ = nullptr;
  QLineEdit* edDupIni_ = nullptr;
  QLineEdit* edDupFim_ = nullptr;
  QLineEdit* edOrdIni_ = nullptr;
  QLineEdit* edOrdFim_ = nullptr;
  QLineEdit* edtDupl_ = nullptr;
  QListWidget* lstDupl_ = nullptr;
  QPushButton* btnAdd_ = nullptr;
  QPushButton* btnRem_ = nullptr;
  TVTDBGrid* dbgDup_ = nullptr;
  QLabel* status_[3] = {};
  QPushButton* btPesquisar_ = nullptr;
  QPushButton* btImprimir_ = nullptr;
  QPushButton* btLimpar_ = nullptr;
  QPushButton* btTodos_ = nullptr;
  QPushButton* btNenhum_ = nullptr;
  QPushButton* btEmail_ = nullptr;
  QPushButton* btSalvarPDF_ = nullptr;
  QPushButton* btConfigurar_ = nullptr;
  QWidget* panelEmail_ = nullptr;
  QDialog* pfGerarPDF_ = nullptr;
  QLabel* lblGerarPDF_ = nullptr;
  QProgressBar* pbPDF_ = nullptr;
};
