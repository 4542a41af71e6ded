#pragma once
// The dialogs that undo what an export recorded, opened by the remittance
// screen's toolbar:
// - TfrmPesquisarDuplicatas ("Reutilizar duplicatas"): receivables of
//   earlier remittances to free for a new one;
// - TfrmLiberarCancelamentoNF ("Liberar Cancelamento de Nota Fiscal"):
//   receivables whose remittance mark is cleared so that their invoice can
//   be cancelled;
// - TfrmCancelarRemessa ("Cancelar Remessa"): one remittance file of an
//   account, with its receivables.
// Each confirms by a typed word (REUTILIZAR, LIBERAR, CANCELAR): a wrong word
// shows an error box and the dialog stays open. The screen then asks its
// Yes/No question and writes (TfrmEnvio::btReutilizarClick and the others).
// UI thread only.
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <vector>

#include "controls/uPesquisaPadrao.h"
#include "remittance/RecusasRemessa.h"
#include "remittance/uDialogosRemessa.h"

class QComboBox;
class TdmPrinc;
class TVTClientDataSet;

// The criteria and bottom panels shared by the reuse and release dialogs.
class TfrmPesquisaRemessaBase : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  // `palavra`: the confirmation word; `erroPalavra`: the error box of
  // another word; `rotulo`: the instruction beside the edit.
  TfrmPesquisaRemessaBase(TdmPrinc& dm, const QString& titulo, const QString& palavra,
                          const QString& erroPalavra, const QString& rotulo, QWidget* parent = nullptr);

  TVTDateEdit* EmissIni() const { return EmissIni_; }
  TVTDateEdit* EmissFim() const { return EmissFim_; }
  TVTDateEdit* VenctoIni() const { return VenctoIni_; }
  TVTDateEdit* VenctoFim() const { return VenctoFim_; }
  QLineEdit* beCliente() const { return beCliente_; }
  QLabel* lblCliente() const { return lblCliente_; }
  QListWidget* cbFilial() const { return cbFilial_; }
  QLineEdit* beRemessa() const { return beRemessa_; }
  QLineEdit* edtArqRem() const { return edtArqRem_; }
  QLineEdit* edConf() const { return edConf_; }

  // The ticked branch codes joined by ",".
  QString FiliaisMarcadas() const;
  void CarregarFiliais();
  void btTodosClick() { Marcar(true); }
  void btNenhumClick() { Marcar(false); }
  // A typed client code: its name, or "Não foi encontrado nenhum cliente com
  // esse código." (display cleared); an empty key clears the display.
  void beClienteKeyChanged();
  // A typed remittance code: "Não foi encontrado nenhuma remessa com esse
  // código." when there is none.
  void beRemessaKeyChanged();
  // The magnifiers: the client search takes COD_CL and shows NOME_CL, the
  // remittance search takes COD_RC.
  void beClienteButtonClick();
  void beRemessaButtonClick();
  void btnClearClick() override;
  // A date that is not a date is refused before any filter is read; the
  // descendants run this first.
  void FillParams() override;
  // The typed word, then the descendant's extra step, then the base's OK.
  void btnOKClick() override;
  // The ticked rows (SELEC_DP) as the screen reads them.
  int Marcadas() const;

 protected:
  // Between the word check and the base's OK; may end the OK by returning false.
  virtual bool AntesDeConfirmar() { return true; }
  void Marcar(bool valor);
  void PreencherComuns(TVTSQLQuery& q);
  QGridLayout* grade_ = nullptr;
  TdmPrinc& dm_;

 private:
  QString palavra_;
  QString erroPalavra_;
  TVTDateEdit* EmissIni_;
  TVTDateEdit* EmissFim_;
  TVTDateEdit* VenctoIni_;
  TVTDateEdit* VenctoFim_;
  QLineEdit* beCliente_;
  QLabel* lblCliente_;
  QListWidget* cbFilial_;
  QLineEdit* beRemessa_;
  QLineEdit* edtArqRem_;
  QLineEdit* edConf_;
};

class TfrmPesquisarDuplicatas : public TfrmPesquisaRemessaBase {
  Q_OBJECT

 public:
  explicit TfrmPesquisarDuplicatas(TdmPrinc& dm, QWidget* parent = nullptr);

  QLineEdit* edtNumDupIni() const { return edtNumDupIni_; }
  QLineEdit* edtNumDupFim() const { return edtNumDupFim_; }
  QCheckBox* chkAlterarSituacao() const { return chkAlterarSituacao_; }
  // The situation to apply to every reused receivable; empty for none.
  QString FSituacaoAlterar;
  // How the situation picker is run (tests act on it).
  TExecutarDialogo ExecutarSituacao;

  // The filter check ("É necessário informar um dos filtros abaixo para
  // continuar:" and the list), then criteria and placeholders.
  void FillParams() override;
  void btnClearClick() override;
  void edtNumDupIniExit() { edtNumDupFim_->setText(edtNumDupIni_->text()); }

 protected:
  bool AntesDeConfirmar() override;

 private:
  QLineEdit* edtNumDupIni_;
  QLineEdit* edtNumDupFim_;
  QCheckBox* chkAlterarSituacao_;
};

class TfrmLiberarCancelamentoNF : public TfrmPesquisaRemessaBase {
  Q_OBJECT

 public:
  explicit TfrmLiberarCancelamentoNF(TdmPrinc& dm, QWidget* parent = nullptr);
  QLineEdit* edtNumDup() const { return edtNumDup_; }
  void FillParams() override;
  void btnClearClick() override;

 private:
  QLineEdit* edtNumDup_;
};

class TfrmCancelarRemessa : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCancelarRemessa(TdmPrinc& dm, QWidget* parent = nullptr);
  ~TfrmCancelarRemessa() override;

  QComboBox* cbContaCobranca() const { return cbContaCobranca_; }
  TVTDateEdit* DataIni() const { return DataIni_; }
  TVTDateEdit* DataFim() const { return DataFim_; }
  TVTDBGrid* dbgArquivos() const { return dbgArquivos_; }
  TVTDBGrid* gridResults() const { return gridResults_; }
  QLineEdit* edConf() const { return edConf_; }
  QCheckBox* chkAlterarSituacao() const { return chkAlterarSituacao_; }
  QLabel* lblRecords() const { return lblRecords_; }
  // Names another collection account's live remittance of the same name.
  QLabel* lblOutraRemessa() const { return lblOutraRemessa_; }
  TVTClientDataSet& cdsFiles() { return *cdsFiles_; }
  TVTClientDataSet& cdsSearch() { return *cdsSearch_; }

  QString FArquivoSelecionado;
  int FIDRemessa = 0;
  QString FSituacaoAlterar;
  int Records() const { return FRecords; }
  TExecutarDialogo ExecutarSituacao;

  void cbContaCobrancaChange();
  void btnSearchClick();
  void CarregaArquivosDiretorio(const QString& pasta);
  // Sorts the file list by a field ("Nome", "Data"): ascending first, then
  // descending on the next click.
  void dbgArquivosTitleClick(const QString& campo);
  // Reads the receivables of the current file.
  void BuscaDuplicatas();
  void btnOKClick();
  void btnCloseClick() { reject(); }

 private:
  struct Arquivo {
    QString Nome;
    QDateTime Data;
  };
  void PreencherArquivos();
  QString ContaSelecionada() const;

  TdmPrinc& dm_;
  std::unique_ptr<TVTClientDataSet> FcdsContasCobrancas;
  std::unique_ptr<TVTClientDataSet> cdsFiles_;
  std::unique_ptr<TVTClientDataSet> cdsSearch_;
  std::vector<Arquivo> arquivos_;
  QString indice_ = QStringLiteral("idxNomeA");
  int FRecords = 0;
  // What holds the receivables the list shows (remessa::RecusasDesfazer).
  QList<remessa::TRecusa> recusas_;
  QComboBox* cbContaCobranca_;
  TVTDateEdit* DataIni_;
  TVTDateEdit* DataFim_;
  TVTDBGrid* dbgArquivos_;
  TVTDBGrid* gridResults_;
  QLineEdit* edConf_;
  QCheckBox* chkAlterarSituacao_;
  QLabel* lblRecords_;
  QLabel* lblOutraRemessa_ = nullptr;
};
