#pragma once
// The report module (unit DFastReport): screens print their
// reports through it. Templates live in the ERP table REPORTS, one or more per
// screen ("form key", FORMULARIO_RP, as "Tessaly_frmRetorno"); the module
// picks the screen's template, hands it the screen's datasets and four
// variables, and shows a preview, exports a PDF or opens the design window.
//
// FastReport does not exist here: templates are in our own format (report/
// FORMAT.md). A template stored in FastReport's format cannot be rendered: the
// preview and the export fall back to our standard template of the same kind,
// and the design operation says why it cannot open it.
//
// The module reads and writes REPORTS only through TReportStore (implemented
// by the data layer over the ERP connection) and asks the user only through
// TReportModuleUi (dialogs in the program, a script in tests). UI thread only.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "data/VTClientDataset.h"
#include "report/ReportDataSet.h"
#include "report/ReportEngine.h"

namespace controls {

// SISTEMA_RP of this program's templates.
inline constexpr int kSistemaCobranca = 6;

// One row of REPORTS.
struct TReportRow {
  int Codigo = 0;       // CODIGO_RP, from the generator COD_REPORTS
  QString Descricao;    // DESCRICAO_RP: the name in the chooser
  QString NomeArquivo;  // NOMEARQUIVO_RP
  QByteArray Arquivo;   // ARQUIVO_RP: the template
  QString Formulario;   // FORMULARIO_RP: the form key
  int Padrao = 0;       // PADRAO_RP: 1 standard, 0 derived by a user
  QString Ordem;        // ORDEM_RP: field order, names separated by ";"
  int Sistema = kSistemaCobranca;  // SISTEMA_RP
  QDateTime DtAlter;    // DTALTER_RP
};

// The module's access to REPORTS. Writes are whole: a failure throws (the
// update error reaches the user) and leaves the table as it was.
class TReportStore {
 public:
  virtual ~TReportStore() = default;
  // The rows with FORMULARIO_RP = formKey and SISTEMA_RP = 6, by DESCRICAO_RP.
  virtual std::vector<TReportRow> TemplatesOfForm(const QString& formKey) = 0;
  virtual std::optional<TReportRow> ByCode(int codigo) = 0;
  // By NOMEARQUIVO_RP (a file name without folder).
  virtual std::optional<TReportRow> ByFileName(const QString& nomeArquivo) = 0;
  // The next value of the generator COD_REPORTS.
  virtual int NewCode() = 0;
  virtual void Insert(const TReportRow& row) = 0;
  // Writes every column of the row whose CODIGO_RP is row.Codigo.
  virtual void Update(const TReportRow& row) = 0;
};

class TdmFastReport;

// A client dataset as the report engine reads it: all its fields, its rows in
// the dataset's current order. The dataset must outlive the adapter.
class TReportClientDataSet : public report::TReportDataSet {
 public:
  explicit TReportClientDataSet(const TVTClientDataSet* dataset) : dataset_(dataset) {}
  int RowCount() const override { return dataset_->RecordCount(); }
  QStringList FieldNames() const override;
  QVariant Value(int row, int field) const override { return dataset_->RowValue(row, field); }

 private:
  const TVTClientDataSet* dataset_;
};

// What the module asks of the user.
class TReportModuleUi {
 public:
  virtual ~TReportModuleUi() = default;
  // A warning with an OK button.
  virtual void Warning(const QString& text) = 0;
  // The chooser (TfrmFastRepSelec) over the form's templates: the chosen
  // code, or 0 when the user closed it. Its "Alterar" calls
  // module.ModificarRel and leaves the chooser open.
  virtual int ChooseTemplate(TdmFastReport& module, const std::vector<TReportRow>& rows, bool master) = 0;
  // The description prompt (TfrmFastRepSaveAs) starting from `current`; it
  // refuses descriptions in `existing`. Empty when the user gave up.
  virtual std::optional<QString> AskDescription(const QString& current, const QStringList& existing) = 0;
  // Shows the preview (modal) of a prepared report.
  virtual void ShowPreview(const report::TPreparedReport& report, const QString& title) = 0;
  // Opens the design window (modal) on a template text; its save buttons call
  // module.SalvarDesenho, and its "Ordenação" button module.EscolherOrdem
  // when module.PodeOrdenar().
  virtual void Design(TdmFastReport& module, const QByteArray& text) = 0;
  // The field-order dialog (TfrmOrdemRel) over the main dataset's fields,
  // starting from the chosen ones: the new order (names joined by ";"), or
  // empty when the user cancelled.
  virtual std::optional<QString> ChooseOrder(const QStringList& fields, const QStringList& chosen) = 0;
};

// The Qt dialogs of the module: warnings, TfrmFastRepSelec, TfrmFastRepSaveAs,
// the preview dialog and the design window.
class TReportQtUi : public TReportModuleUi {
 public:
  explicit TReportQtUi(QWidget* parent = nullptr) : parent_(parent) {}
  void Warning(const QString& text) override;
  int ChooseTemplate(TdmFastReport& module, const std::vector<TReportRow>& rows, bool master) override;
  std::optional<QString> AskDescription(const QString& current, const QStringList& existing) override;
  void ShowPreview(const report::TPreparedReport& report, const QString& title) override;
  void Design(TdmFastReport& module, const QByteArray& text) override;
  std::optional<QString> ChooseOrder(const QStringList& fields, const QStringList& chosen) override;

 private:
  QWidget* parent_;
};

// Settings read when the module is created.
struct TReportModuleSettings {
  QString NomeEmpresa;     // parameter (CONFIG_RELATORIOS, NOME_EMPRESA)
  QString RelatorioBase;   // parameter (CONFIG_RELATORIOS, RELATORIO_BASE); empty: our base template
  bool UsuarioMaster = false;      // the logged user is master (UsrMaster)
  bool ModoDesenvolvedor = false;  // the developer-mode setting (off by default), in place of c:\veltra.lc
  QString PastaImagens;    // folder of relative image files (logos)
};

class TdmFastReport {
 public:
  TdmFastReport(TReportStore& store, TReportModuleUi& ui, TReportModuleSettings settings);

  // The screen's dataset printed by the report, named "frxDBDataset1" in
  // templates. Not owned; it must outlive the module's use of it.
  void SetDataSetPrincipal(const report::TReportDataSet* dataset);
  // A client dataset as the main dataset: the preview sorts the dataset itself
  // by the field order and gives it back its own order afterwards. Not owned.
  void SetDataSetPrincipal(TVTClientDataSet* dataset);
  const report::TReportDataSet* DataSetPrincipal() const { return principal_; }
  TVTClientDataSet* DataSetCliente() const { return cliente_; }
  // Further datasets the screen offers its templates ("frxRemessa",
  // "frxParametros", ...). Not owned.
  void AddDataSet(const QString& name, const report::TReportDataSet* dataset);
  // Images the templates can show through a variable (a bank's logo).
  void SetImage(const QString& name, const QImage& image) { images_.append({name, image}); }

  const QString& TituloRelatorio() const { return titulo_; }
  void SetTituloRelatorio(const QString& titulo) { titulo_ = titulo; }
  const QString& NomeFormOrigem() const { return nomeForm_; }
  void SetNomeFormOrigem(const QString& nome) { nomeForm_ = nome; }
  // The field order: names separated by ";". The preview sorts a main client
  // dataset by it (its IndexFieldNames) and gives the dataset back its order
  // from before the report (IndexOrig) afterwards; any other main dataset is
  // shown through a sorted view and left untouched. Writing an empty order
  // stores IndexOrig.
  QString Ordem() const { return ordem_; }
  QStringList OrdemList() const;
  void SetOrdem(const QString& ordem) { ordem_ = ordem.isEmpty() ? indexOrig_ : ordem; }
  // The main client dataset's sort order when the report began.
  const QString& IndexOrig() const { return indexOrig_; }

  int CodigoRelatorio() const { return codigo_; }
  bool Designing() const { return designing_; }
  // The template text loaded last (as stored, possibly FastReport's).
  const QByteArray& Modelo() const { return modelo_; }
  // The base template file name derived templates inherit from.
  const QString& NomeRelBase() const { return nomeRelBase_; }
  // The user may design: master, or the developer mode is on.
  bool PodeDesenhar() const { return settings_.UsuarioMaster || settings_.ModoDesenvolvedor; }
  // The field order can be chosen: the user may design, a template is open
  // for design and the main dataset is a client dataset.
  bool PodeOrdenar() const { return PodeDesenhar() && designing_ && cliente_; }

  // Chooses the form's template (the chooser when there are several or the
  // user may design); true when one was chosen.
  bool SelecionarRelatorio();
  // Chooses, loads and previews; true when a preview was shown. Errors of the
  // template or the data raise TReportError to the screen.
  bool VisualizarRel();
  // Writes the form's first template (by description) as PDF into
  // folder/fileName (the file name cleaned of separators and ".."); returns
  // the path written, empty when there was nothing to write.
  QString ExportarPDF(const QString& pasta, const QString& nomeArquivo);
  // Opens the design window on a template.
  void ModificarRel(int codigo);
  // The design window's save (save-as when `salvarComo`); true when saved.
  bool SalvarDesenho(bool salvarComo, const QByteArray& texto);
  // The design window's field-order step: shows the field-order dialog; after
  // OK the choice becomes Ordem and the main dataset is sorted by it. True
  // when the order was chosen (the design is then modified and its preview
  // laid out again); false when cancelled or not allowed (PodeOrdenar).
  bool EscolherOrdem();

  // Lays out a template text with the module's datasets and variables,
  // falling back to the standard template of the form's kind when the text
  // is FastReport's. `sorted` applies the field order.
  report::TPreparedReport Preparar(const QByteArray& texto, bool sorted = true) const;
  // Our template text to render for a stored one (the fallback above).
  QByteArray ModeloRenderizavel(const QByteArray& texto) const;

  // Inserts our standard templates into REPORTS under their file names, or
  // fills the standard rows of those names that are empty or hold an older
  // version of ours. Derived templates, rows of other systems and templates
  // in FastReport's format are never touched.
  static void SemearModelosPadrao(TReportStore& store, const QDateTime& agora);

 private:
  bool AbrirModelosDoFormulario();
  void CarregarRelatorio(int codigo, const QString& nomeArquivo);
  const TReportRow* LinhaAtual() const;
  void SelecionarLinha(int codigo);
  report::TReportTemplate Analisar(const QByteArray& texto) const;
  std::optional<QByteArray> ModeloBase() const;
  bool DescricaoValida(const QString& descricao) const;
  void GuardarIndiceOriginal();
  void AplicarOrdem();
  void RestaurarIndice(const QString& indice) noexcept;

  TReportStore& store_;
  TReportModuleUi& ui_;
  TReportModuleSettings settings_;
  QString nomeRelBase_;
  const report::TReportDataSet* principal_ = nullptr;
  TVTClientDataSet* cliente_ = nullptr;                // the main dataset when it is a client dataset
  std::unique_ptr<TReportClientDataSet> clienteLido_;  // principal_ then
  QList<QPair<QString, const report::TReportDataSet*>> extras_;
  QList<QPair<QString, QImage>> images_;
  QString titulo_;
  QString nomeForm_;
  QString ordem_;
  QString indexOrig_;  // FIndexOrig
  int codigo_ = 0;
  bool designing_ = false;
  QByteArray modelo_;
  std::vector<TReportRow> linhas_;  // cdsRepForm: the form's templates
  int linhaAtual_ = -1;
};

}  // namespace controls
