#pragma once
// TImpressaoBoletos: what the boleto screen's "Imprimir" and "PDF" buttons do
// with the ticked rows of its listing, apart from the widgets.
//
// "Imprimir" checks the account, prints every ticked boleto in one run
// through the printing bridge (its preview first), then writes one PDF per
// boleto into the account's boleto folder and stamps the print date on each
// receivable. "PDF" writes one PDF per ticked open receivable, named as the
// printed ones are. Both say which files they wrote (TPDFsGerados), for the
// screen to tell the user. Every PDF of an open receivable is also copied
// into the PDF store (PDF_DUPLICATAS of the second database), which stamps
// the PDF date.
//
// The PDFs of one run are made together: the ticked rows' titles in one
// list, one file per title from one layout run (TBolBoletoFCFR::GerarPDFs),
// written as a batch (TBolLoteArquivos) that waits for the disk once; then,
// row by row, the PDF store and the stamps. A failure while making the PDFs
// handles no row; one in the store or the stamps ends the run there, the
// files of all rows written.
//
// Folders: CAMINHO_SALVAR_PDF_BOLETO_CC of the account, or "Boletos" in the
// data folder (the program folder is not writable here), then one folder per
// due month, "yyyymm". File names after printing: the document number (or
// its part before the first "-"), then, with the account's rule, a blank and
// the payer's name; separators in these parts are dropped, so a name can
// never leave its folder. Two boletos of one run that would get the same
// name (installments of one receivable without the order rule) do not
// overwrite each other: the later one is named by its whole document number.
//
// The e-mail sending uses the same operations: Montagem() (set-up and titles),
// PastaBoleto, NomeArquivoBoletoPDF, GerarPDFTitulo and SalvarPDFBanco.
//
// Refusals are EBoletos with the user's text, raised before anything is
// printed; errors of the bridge, the file system or the databases reach the
// caller and end the run, the rows already handled keeping their files,
// store rows and dates. Stamps carry the workstation's date and time, each
// written by a bound statement of its own on the ERP connection. UI thread
// only; the loops let pending window events run after each boleto.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "boleto/BolData.h"

namespace bol {
class TBolBoleto;
class TBolTitulo;
}
class TBolBoletoFCFR;
class TdmPrinc;
class TMontagemBoletos;
class TVTClientDataSet;
struct TContaCobranca;

class EBoletos : public std::runtime_error {
 public:
  explicit EBoletos(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// The "Gerando PDF" window of the PDF loops.
class TProgressoPDF {
 public:
  virtual ~TProgressoPDF() = default;
  virtual void Mostrar(int maximo, const QString& texto) = 0;
  virtual void Passo() = 0;
  virtual void Fechar() = 0;
};

// The PDF files a run wrote: how many, and the folder they are in (the
// account's boleto folder when they went to several due months).
struct TPDFsGerados {
  int Quantidade = 0;
  QString Pasta;
  bool VariasPastas = false;
};

class TImpressaoBoletos {
 public:
  // Nothing is owned; all must outlive the object.
  TImpressaoBoletos(TdmPrinc& dm, bol::TBolBoleto& boleto, TBolBoletoFCFR& fr, TMontagemBoletos& montagem);

  // The per-company switches of the maker's services, fetched at the start
  // of each check: second copies allowed, bank-issued Banco do Brasil
  // boletos allowed. Unset: false, as when the services cannot be reached.
  std::function<bool()> Imprimir2Via;
  std::function<bool()> ImprimirBoletoBB;
  // The progress window (not owned); may be null.
  TProgressoPDF* Progresso = nullptr;
  // Base of the boleto folders of accounts that name none.
  QString PastaBoletosPadrao;

  TMontagemBoletos& Montagem() { return montagem_; }

  // "Imprimir": the checks, then ImprimirBoletos. `conta` is null when no
  // account is chosen.
  TPDFsGerados Imprimir(const TContaCobranca* conta, bool filialMarcada, TVTClientDataSet& listagem);
  TPDFsGerados ImprimirBoletos(const TContaCobranca& conta, TVTClientDataSet& listagem);

  // "PDF": the checks, then GerarPDFBol (or the refusal of bank-issued Banco
  // do Brasil boletos). `selecionados` is the screen's count of ticked rows.
  TPDFsGerados SalvarPDF(const TContaCobranca* conta, TVTClientDataSet& listagem, int selecionados);
  TPDFsGerados GerarPDFBol(const TContaCobranca& conta, TVTClientDataSet& listagem, int selecionados);

  // The account's boleto folder: its own, or the default one.
  QString PastaBase(const TContaCobranca& conta) const;
  // The folder of a boleto due on `vencimento` (created with its parents),
  // kept in FCaminhoBoleto, ending in "/".
  QString PastaBoleto(const TContaCobranca& conta, bol::TDate vencimento);
  // The file of the only title of the list after printing, by the rules in
  // FOrdemNomeArq and FClienteNomeArq; creates its folder.
  QString NomeArquivoBoletoPDF(const TContaCobranca& conta);
  // The same for the title `t`.
  QString NomeArquivoBoletoPDF(const TContaCobranca& conta, const bol::TBolTitulo& t);
  // The PDF of the only title of the list into `arquivo`; the name written.
  QString GerarPDFTitulo(const QString& arquivo);

  // Whether the PDF store database is configured.
  bool PdfStoreConfigurado() const;
  // Copies the file into the PDF store (one row per company and receivable,
  // replaced when it exists) and stamps DT_SALVAPDF_BOLETO_DP. Nothing
  // happens without a PDF store.
  void SalvarPDFBanco(int idDuplicata, const QString& arquivo);

  QString FCaminhoBoleto;
  bool FOrdemNomeArq = false;
  bool FClienteNomeArq = false;

 private:
  void Carimbar(const char* coluna, int idDuplicata);
  // The file of title `t` for a run that already chose
  // `gravados`: its usual name, or its whole document number when that name
  // was taken in this run.
  QString NomeArquivoNaExecucao(const TContaCobranca& conta, const bol::TBolTitulo& t, const QStringList& gravados);
  bool Switch(const std::function<bool()>& f) const { return f && f(); }

  TdmPrinc& dm_;
  bol::TBolBoleto& boleto_;
  TBolBoletoFCFR& fr_;
  TMontagemBoletos& montagem_;
};
