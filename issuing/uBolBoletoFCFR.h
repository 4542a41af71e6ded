#pragma once
// TBolBoletoFCFR: the printing component of the boleto model on our report
// engine (report/). It turns the linked boleto component into three
// datasets that a boleto template reads:
//   Banco   (one row)  Numero, Digito, Nome, DirLogo, OrientacoesBanco, CIP
//   Cedente (one row)  the beneficiary: Nome, CodigoCedente, Agencia, ...
//   Titulo  (a row per printed title) NossoNum, CodCedente, CodBarras,
//                      LinhaDigitavel, TipoDoc, Vencimento, ... EMV, Sacado_*
// loads the template (FastReportFile: a file whose name holds ".FR3", or the
// template's own text), lays it out and sends the pages where the base's
// Filtro says: the printer or the preview (fiNenhum), a PDF file or stream
// (fiPDF), an HTML file (fiHTML) or JPEG files (fiJPG).
//
// Objects of the template the component fills by name: "ImgEmvQrcode" (the
// title's PIX QR code, shown only when the title has an EMV text) and
// "Logo_1", "Logo_2", "Logo_3" (the bank logo, CarregaLogo of the base).
// The variable "LogoCarregado" is "S" when a logo was loaded, so that a
// template can print the bank's name in its place otherwise.
//
// Dialogs, the preview and the printer are reached through TBolBoletoFCFRUi,
// which tests replace. Failures raise EBolBoletoFCFR (an EBolError) with the
// user's text; the base's checks raise their own messages. UI thread only.
// PdfSenha is never logged nor put in a message.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <ostream>

#include "boleto/BolBoleto.h"
#include "boleto/BolBoletoFC.h"
#include "boleto/BolErro.h"
#include "issuing/ModeloBoleto.h"
#include "issuing/PdfProtection.h"
#include "report/ReportDataSet.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/ReportTemplate.h"

class QPrinter;
class QWidget;

namespace report {
class TReportPreview;
}

class EBolBoletoFCFR : public bol::EBolError {
 public:
  using bol::EBolError::EBolError;
};

// A print job as the component asks for it.
struct TBolImpressaoPedido {
  QString impressora;  // printer name; empty: the system's default printer
  int copias = 1;
  bool mostrarDialogo = false;  // the print dialog before printing
  QString nomeDocumento;        // the job's name
};

// What the component asks of the user and of the printing system.
class TBolBoletoFCFRUi {
 public:
  virtual ~TBolBoletoFCFRUi() = default;
  // Prints the pages; false when the user cancelled the print dialog.
  virtual bool Imprimir(const report::TPreparedReport& relatorio, const TBolImpressaoPedido& pedido) = 0;
  // The preview window (modal). Its "Exportar PDF" proposes `nomeArquivo`
  // (the boletos' numbers, without folder and extension).
  virtual void Visualizar(const report::TPreparedReport& relatorio, const QString& titulo,
                          const QString& nomeArquivo) = 0;
  // The export dialog: the file name chosen from `sugestao`; empty when the
  // user cancelled. `filtro` is the dialog's file filter ("PDF (*.pdf)").
  virtual std::optional<QString> EscolherArquivo(const QString& sugestao, const QString& filtro) = 0;
};

// The Qt dialogs: QPrintDialog, the report preview dialog, QFileDialog.
class TBolBoletoFCFRQtUi : public TBolBoletoFCFRUi {
 public:
  explicit TBolBoletoFCFRQtUi(QWidget* parent = nullptr) : parent_(parent) {}
  bool Imprimir(const report::TPreparedReport& relatorio, const TBolImpressaoPedido& pedido) override;
  // "Exportar PDF" opens in the folder its last export went to (the user's
  // documents before the first).
  void Visualizar(const report::TPreparedReport& relatorio, const QString& titulo,
                  const QString& nomeArquivo) override;
  std::optional<QString> EscolherArquivo(const QString& sugestao, const QString& filtro) override;

 private:
  QWidget* parent_;
  QString ultimaPasta_;
};

// Also the boleto set-up's view of it (issuing/ModeloBoleto.h): the logos'
// folder and the template, checked with the report engine.
class TBolBoletoFCFR : public bol::TBolBoletoFCClass, public TModeloBoleto {
 public:
  // `ui` may be null: the Qt dialogs over no parent window.
  explicit TBolBoletoFCFR(std::unique_ptr<TBolBoletoFCFRUi> ui = nullptr, std::string nome = "BolBoletoFCFR");
  ~TBolBoletoFCFR() override;

  // ---- Settings -------------------------------------------------------------
  // The template: a path whose upper-case form holds ".FR3" (the file is read
  // as our own template format, whatever its extension says), or else the
  // template's own text.
  std::string FastReportFile;
  // Printer name; when not empty it replaces the base's PrinterName.
  std::string Impressora;
  // Unattended: no dialogs and no preview; a template read from a file is
  // read once and kept for the component's lifetime.
  bool ModoThread = false;
  // Shown in place of the preview window when set (not owned).
  report::TReportPreview* CustomPreview() const { return customPreview_; }
  void SetCustomPreview(report::TReportPreview* preview) { customPreview_ = preview; }

  // The first title of the linked component's list (the beneficiary code of
  // the Cedente row is built for it). std::out_of_range on an empty list.
  bol::TBolTitulo& Titulo() const;

  // The datasets of the last run (empty before the first).
  const report::TReportMemoryDataSet& Banco() const { return banco_; }
  const report::TReportMemoryDataSet& Cedente() const { return cedente_; }
  const report::TReportMemoryDataSet& TituloDataSet() const { return titulo_; }
  // The current title's message lines, as the Titulo row's Mensagem holds them.
  const bol::TBolLinhas& MensagemPadrao() const { return mensagemPadrao_; }

  // ---- Operations -------------------------------------------------------------
  void Imprimir() override;
  void Imprimir(std::ostream* AStream) override;

  // One PDF per title of the linked component's list: title i into
  // arquivos[i] with its extension replaced by ".pdf", each file with the
  // pages, text and barcodes GerarPDF writes for a list holding that title
  // alone; the names written, NomeArquivo left at the last. The titles are
  // laid out one by one and drawn as one document, which is then split into
  // the files, so its fonts are made once for all of them. The checks of
  // GerarPDF, and EBolBoletoFCFR when the list and the names differ in
  // number; a failure writes none of the files.
  std::vector<std::string> GerarPDFs(const std::vector<std::string>& arquivos);

  // The laid-out pages without output, after the mandatory-data checks and
  // the base's checks. Template and layout errors are raised, not hidden.
  report::TPreparedReport PreparedReport();

  // ---- Batches of files ------------------------------------------------------
  // Between IniciarLote and ConcluirLote every file the component writes is
  // still written complete under a temporary name and renamed over its name,
  // but without waiting for the disk each time; ConcluirLote waits once for
  // all of them and raises EBolBoletoFCFR when the disk reports a failure.
  // TBolLoteArquivos does both around a loop.
  void IniciarLote();
  void ConcluirLote();

  // Loads the template into the component: true when it came from a file,
  // false when FastReportFile held the template itself.
  // "Caminho ou o arquivo de impressão do boleto não assinalado." when
  // empty; "Caminho do arquivo de impressão do boleto "<path>" inválido."
  // for a missing file; the engine's message for a template it cannot read.
  bool CarregaFastReportFile();

  // ---- The boleto set-up's view (TModeloBoleto) ---------------------------------
  // SetDirLogo; the form "Tessaly_frmBoletos"; a template that is not
  // FastReport's and that report::ParseTemplate reads (its parents among the
  // standard templates); FastReportFile set to the file, or to the standard
  // boleto template's text.
  void PastaLogos(const QString& pasta) override;
  QString FormularioModelos() const override;
  bool ModeloUtilizavel(const QByteArray& conteudo) const override;
  void UsarModelo(const QString& arquivo) override;
  void UsarModeloPadrao() override;

 private:
  report::TPreparedReport PrepararRelatorio(report::TPageSink* paginas = nullptr);
  void PreencherDados();
  void PreencherBanco();
  // The Cedente row; its beneficiary code is built for `primeiro`.
  void PreencherCedente(const bol::TBolTitulo& primeiro);
  void PreencherTitulo(const bol::TBolTitulo& t);
  void AjustarObjetos();
  report::TReportData DadosDoRelatorio();
  void GravarArquivo(const QString& caminho, const QByteArray& bytes);
  report::TPdfInfo InfoPdf() const;
  issuing::TPdfProperties PropriedadesPdf() const;
  void ExportarPdf(const report::TPreparedReport& r, report::TPdfWriting* escrito = nullptr);
  void ExportarHtml(const report::TPreparedReport& r);
  void ExportarJpg(const report::TPreparedReport& r);
  void ImprimirOuVisualizar(const report::TPreparedReport& r);
  // The name the preview's "Exportar PDF" proposes: the boleto's document
  // number, or the first and the last of several.
  QString NomeExportacao() const;
  // The output file: NomeArquivo, or what the user picks in the export
  // dialog when the settings ask for it. Empty when the user cancelled.
  QString ArquivoDeSaida(const QString& filtro);

  std::unique_ptr<TBolBoletoFCFRUi> ui_;
  report::TReportPreview* customPreview_ = nullptr;
  std::optional<report::TReportTemplate> modelo_;
  QString arquivoModelo_;  // the file the kept template came from (unattended mode)
  QByteArray textoModelo_;  // the text modelo_ was parsed from
  bool temLogo_ = false;    // modelo_ has logo pictures
  std::string bytesLogo_;   // the last logo loaded, and its picture
  QImage imagemLogo_;
  bol::TBolLinhas mensagemPadrao_;
  // The titles of a run share their processing date: its local date-time
  // (which asks the system's zone rules) made once for them.
  bol::TDateTime dataProcessamento_ = 0;
  QVariant valorDataProcessamento_;
  report::TReportMemoryDataSet banco_;
  report::TReportMemoryDataSet cedente_;
  report::TReportMemoryDataSet titulo_;
  std::ostream* stream_ = nullptr;  // the PDF goes here instead of a file while set
  std::optional<std::set<QString>> pastasLote_;  // in a batch: the folders written to
};

// A batch of files around a loop: IniciarLote at construction; Concluir at
// the loop's normal end raises the disk's failure; the destructor concludes
// a batch left by an exception without raising.
class TBolLoteArquivos {
 public:
  explicit TBolLoteArquivos(TBolBoletoFCFR& fr) : fr_(fr) { fr_.IniciarLote(); }
  ~TBolLoteArquivos();
  TBolLoteArquivos(const TBolLoteArquivos&) = delete;
  TBolLoteArquivos& operator=(const TBolLoteArquivos&) = delete;
  void Concluir() { fr_.ConcluirLote(); }

 private:
  TBolBoletoFCFR& fr_;
};
