#include "controls/DFastReport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "boleto/BolData.h"
#include "controls/FFastRepSaveAs.h"
#include "controls/FOrdemRel.h"
#include "controls/FSelecRel.h"
#include "report/ReportEditor.h"
#include "report/ReportPreview.h"

#include "report/ReportOutput.h"
#include "report/ReportTemplate.h"
#include "report/StandardTemplates.h"

namespace controls {
namespace {

const QString kPrincipal = QStringLiteral("frxDBDataset1");

QString Aspas(const QString& s) { return QStringLiteral("\"%1\"").arg(s); }

// "Now" from the model's injectable clock.
QDateTime Agora() {
  const bol::TDateTime now = bol::Now();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  bol::DecodeDate(bol::DateOf(now), y, mo, d);
  bol::DecodeTime(now, h, mi, s);
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace

TdmFastReport::TdmFastReport(TReportStore& store, TReportModuleUi& ui, TReportModuleSettings settings)
    : store_(store), ui_(ui), settings_(std::move(settings)) {
  // The default base, "RelatorioBase2.fr3", is a FastReport
  // file: without a parameter of its own the module uses our base template.
  nomeRelBase_ = settings_.RelatorioBase.trimmed().isEmpty() ? QString(report::kBaseTemplateName)
                                                             : settings_.RelatorioBase.trimmed();
}

QStringList TReportClientDataSet::FieldNames() const {
  QStringList names;
  for (int i = 0; i < dataset_->FieldCount(); ++i) names << dataset_->Fields(i).FieldName();
  return names;
}

void TdmFastReport::SetDataSetPrincipal(const report::TReportDataSet* dataset) {
  cliente_ = nullptr;
  clienteLido_.reset();
  principal_ = dataset;
}

void TdmFastReport::SetDataSetPrincipal(TVTClientDataSet* dataset) {
  cliente_ = dataset;
  clienteLido_ = dataset ? std::make_unique<TReportClientDataSet>(dataset) : nullptr;
  principal_ = clienteLido_.get();
}

void TdmFastReport::AddDataSet(const QString& name, const report::TReportDataSet* dataset) {
  for (auto& e : extras_) {
    if (e.first.compare(name, Qt::CaseInsensitive) == 0) {
      e.second = dataset;
      return;
    }
  }
  extras_.append({name, dataset});
}

QStringList TdmFastReport::OrdemList() const {
  QStringList list;
  for (const QString& f : ordem_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (!f.trimmed().isEmpty()) list << f.trimmed();
  }
  return list;
}

bool TdmFastReport::AbrirModelosDoFormulario() {
  linhas_ = store_.TemplatesOfForm(nomeForm_);
  linhaAtual_ = linhas_.empty() ? -1 : 0;
  if (!linhas_.empty()) return true;
  ui_.Warning(QStringLiteral("DMFastReport: Não existe nenhum relatório configurado para o formulário %1.")
                  .arg(Aspas(nomeForm_)));
  return false;
}

const TReportRow* TdmFastReport::LinhaAtual() const {
  if (linhaAtual_ < 0 || linhaAtual_ >= static_cast<int>(linhas_.size())) return nullptr;
  return &linhas_[static_cast<size_t>(linhaAtual_)];
}

void TdmFastReport::SelecionarLinha(int codigo) {
  for (size_t i = 0; i < linhas_.size(); ++i) {
    if (linhas_[i].Codigo == codigo) linhaAtual_ = static_cast<int>(i);
  }
}

void TdmFastReport::GuardarIndiceOriginal() {
  if (cliente_) indexOrig_ = cliente_->IndexFieldNames();
}

// The field order on a main client dataset. Our client dataset has no named
// indexes, so an empty order always clears its sort fields. Names the dataset
// does not have are left out (an order stored for another dataset must not
// stop the report); with none left the dataset keeps its order.
void TdmFastReport::AplicarOrdem() {
  if (!cliente_) return;
  if (ordem_.isEmpty()) {
    cliente_->SetIndexFieldNames(QString());
    return;
  }
  QStringList campos;
  for (const QString& nome : OrdemList()) {
    if (cliente_->FindField(nome)) campos << nome;
  }
  if (!campos.isEmpty()) cliente_->SetIndexFieldNames(campos.join(QLatin1Char(';')));
}

// Gives the main client dataset back a sort order it had. This runs on the
// way out, also after an error, so it must not throw: the order came from the
// dataset itself, and the report left no edit pending.
void TdmFastReport::RestaurarIndice(const QString& indice) noexcept {
  if (!cliente_) return;
  try {
    cliente_->SetIndexFieldNames(indice);
  } catch (...) {
  }
}

bool TdmFastReport::SelecionarRelatorio() {
  codigo_ = 0;
  GuardarIndiceOriginal();
  if (nomeForm_.isEmpty()) {
    ui_.Warning(QStringLiteral("DMFastReport: Formulário de origem não informado"));
    return false;
  }
  if (!AbrirModelosDoFormulario()) return false;
  int codigo = linhas_.front().Codigo;
  if (linhas_.size() > 1 || PodeDesenhar()) codigo = ui_.ChooseTemplate(*this, linhas_, settings_.UsuarioMaster);
  codigo_ = codigo;
  SelecionarLinha(codigo);
  return codigo_ > 0;
}

void TdmFastReport::CarregarRelatorio(int codigo, const QString& nomeArquivo) {
  const std::optional<TReportRow> row =
      codigo >= 1 ? store_.ByCode(codigo) : store_.ByFileName(QFileInfo(nomeArquivo).fileName());
  if (row) modelo_ = row->Arquivo;
}

bool TdmFastReport::VisualizarRel() {
  const bool escolhido = SelecionarRelatorio();
  try {
    if (escolhido) {
      designing_ = false;
      CarregarRelatorio(codigo_, QString());
      if (const TReportRow* row = LinhaAtual()) SetOrdem(row->Ordem);
      AplicarOrdem();
      ui_.ShowPreview(Preparar(modelo_, true), titulo_);
    }
  } catch (...) {
    RestaurarIndice(indexOrig_);
    throw;
  }
  RestaurarIndice(indexOrig_);
  return escolhido;
}

QString TdmFastReport::ExportarPDF(const QString& pasta, const QString& nomeArquivo) {
  if (!QDir(pasta).exists() && !QDir().mkpath(pasta)) {
    throw report::TReportError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
  }
  const QString caminho = QDir(pasta).filePath(report::CleanFileNamePart(nomeArquivo));
  if (!AbrirModelosDoFormulario()) return {};
  const TReportRow& first = linhas_.front();
  if (first.Arquivo.trimmed().isEmpty()) {
    ui_.Warning(QStringLiteral("DMFastReport: Arquivo não encontrado para o relatório do formulário %1.")
                    .arg(Aspas(nomeForm_)));
    return {};
  }
  codigo_ = first.Codigo;
  designing_ = false;
  CarregarRelatorio(codigo_, QString());
  SetOrdem(first.Ordem);
  // As designed, the export stores the field order without
  // applying it: the PDF keeps the screen's own order.
  report::ExportPdf(Preparar(modelo_, false), caminho, {titulo_, QStringLiteral("Cobrança")});
  return caminho;
}

void TdmFastReport::ModificarRel(int codigo) {
  designing_ = true;
  GuardarIndiceOriginal();
  const QString indiceAntes = indexOrig_;
  if (linhas_.empty() && !nomeForm_.isEmpty()) linhas_ = store_.TemplatesOfForm(nomeForm_);
  modelo_.clear();
  CarregarRelatorio(codigo, QString());
  codigo_ = codigo;
  SelecionarLinha(codigo);
  const TReportRow* row = LinhaAtual();
  if (row) SetOrdem(row->Ordem);
  if (report::IsFastReportTemplate(modelo_)) {
    const QString nome = row && row->Codigo == codigo ? row->Descricao : QString::number(codigo);
    ui_.Warning(QStringLiteral("O relatório %1 está gravado no formato do FastReport, que este programa não "
                               "consegue abrir. Para alterá-lo, abra o relatório padrão deste formulário e use "
                               "a opção \"Salvar Como\".")
                    .arg(Aspas(nome)));
    return;
  }
  // The design's preview shows the template's order; the dataset gets its
  // own back when the design window closes.
  try {
    AplicarOrdem();
    ui_.Design(*this, modelo_);
  } catch (...) {
    RestaurarIndice(indiceAntes);
    throw;
  }
  RestaurarIndice(indiceAntes);
}

bool TdmFastReport::EscolherOrdem() {
  if (!PodeOrdenar()) return false;
  QStringList campos;
  for (int i = 0; i < cliente_->FieldCount(); ++i) campos << cliente_->Fields(i).FieldName();
  const std::optional<QString> escolha = ui_.ChooseOrder(campos, OrdemList());
  if (!escolha) return false;
  SetOrdem(*escolha);
  // The choice stands even when the dataset cannot be sorted now (a screen's
  // check refusing the pending edit): saving writes it all the same.
  try {
    AplicarOrdem();
  } catch (const std::exception&) {
  }
  return true;
}

bool TdmFastReport::DescricaoValida(const QString& descricao) const {
  for (const TReportRow& r : linhas_) {
    if (r.Descricao == descricao) return false;
  }
  return true;
}

bool TdmFastReport::SalvarDesenho(bool salvarComo, const QByteArray& texto) {
  try {
    Analisar(texto);
  } catch (const report::TReportError& e) {
    ui_.Warning(QStringLiteral("O relatório não foi gravado: %1").arg(e.Message()));
    return false;
  }
  const TReportRow* atual = LinhaAtual();
  TReportRow row;
  if (salvarComo) {
    QStringList existentes;
    for (const TReportRow& r : linhas_) existentes << r.Descricao;
    const std::optional<QString> descricao = ui_.AskDescription(atual ? atual->Descricao : QString(), existentes);
    if (!descricao || descricao->trimmed().isEmpty() || !DescricaoValida(*descricao)) return false;
    row.Codigo = store_.NewCode();
    row.Descricao = *descricao;
    row.Padrao = 0;
    row.Formulario = nomeForm_;
    row.Sistema = kSistemaCobranca;
    row.DtAlter = Agora();
  } else {
    const std::optional<TReportRow> stored = store_.ByCode(codigo_);
    if (!stored) return false;
    if (stored->Padrao == 1 && !settings_.ModoDesenvolvedor) {
      ui_.Warning(QStringLiteral("O relatório padrão não pode ser alterado. Use a opção \"Salvar Como\", e crie um "
                                 "relatório derivado do relatório padrão."));
      return false;
    }
    row = *stored;
  }
  row.Arquivo = texto;
  row.Ordem = ordem_;
  if (salvarComo) {
    store_.Insert(row);
    // The new row becomes the current template, so a later plain save
    // writes over it and never over the template it came from.
    linhas_.push_back(row);
    linhaAtual_ = static_cast<int>(linhas_.size()) - 1;
    codigo_ = row.Codigo;
  } else {
    store_.Update(row);
    for (TReportRow& r : linhas_) {
      if (r.Codigo != row.Codigo) continue;
      r.Arquivo = row.Arquivo;
      r.Ordem = row.Ordem;
    }
  }
  modelo_ = texto;
  return true;
}

std::optional<QByteArray> TdmFastReport::ModeloBase() const {
  // Whatever parent a template names, the configured base is loaded.
  if (const std::optional<TReportRow> row = store_.ByFileName(nomeRelBase_)) {
    if (!row->Arquivo.trimmed().isEmpty() && !report::IsFastReportTemplate(row->Arquivo)) return row->Arquivo;
  }
  if (const auto own = report::StandardTemplateByFileName(nomeRelBase_)) return own->content;
  if (const auto base = report::StandardTemplateByFileName(report::kBaseTemplateName)) return base->content;
  return std::nullopt;
}

report::TReportTemplate TdmFastReport::Analisar(const QByteArray& texto) const {
  return report::ParseTemplate(texto, [this](const QString&) { return ModeloBase(); });
}

QByteArray TdmFastReport::ModeloRenderizavel(const QByteArray& texto) const {
  if (!report::IsFastReportTemplate(texto)) return texto;
  const std::vector<TReportRow> rows = linhas_.empty() ? store_.TemplatesOfForm(nomeForm_) : linhas_;
  for (const TReportRow& r : rows) {
    if (r.Padrao == 1 && !r.Arquivo.trimmed().isEmpty() && !report::IsFastReportTemplate(r.Arquivo)) {
      return r.Arquivo;
    }
  }
  if (const auto own = report::StandardTemplateOfKind(nomeForm_)) return own->content;
  return report::StandardTemplateByFileName(report::kListTemplateName)->content;
}

report::TPreparedReport TdmFastReport::Preparar(const QByteArray& texto, bool sorted) const {
  const report::TReportTemplate tmpl = Analisar(ModeloRenderizavel(texto));
  std::unique_ptr<report::TReportSortedView> view;
  report::TReportData data;
  if (principal_) {
    if (sorted && !cliente_ && !OrdemList().isEmpty())
      view = std::make_unique<report::TReportSortedView>(principal_, OrdemList());
    data.AddDataSet(kPrincipal, view ? view.get() : principal_);
  }
  for (const auto& e : extras_) data.AddDataSet(e.first, e.second);
  for (const auto& i : images_) data.SetImage(i.first, i.second);
  data.SetImageFolder(settings_.PastaImagens);
  data.SetVariable(QStringLiteral("TITULO_RELATORIO"), titulo_);
  data.SetVariable(QStringLiteral("NOME_EMPRESA"), settings_.NomeEmpresa);
  data.SetVariable(QStringLiteral("COD_EMPRESA"), QString());
  data.SetVariable(QStringLiteral("CODIGO_RELATORIO"), codigo_);
  return report::PrepareReport(tmpl, data);
}

void TdmFastReport::SemearModelosPadrao(TReportStore& store, const QDateTime& agora) {
  for (const report::TStandardTemplate& t : report::StandardTemplates()) {
    std::optional<TReportRow> row = store.ByFileName(t.fileName);
    if (!row) {
      TReportRow novo;
      novo.Codigo = store.NewCode();
      novo.Descricao = t.description;
      novo.NomeArquivo = t.fileName;
      novo.Arquivo = t.content;
      novo.Formulario = t.formKey;
      novo.Padrao = 1;
      novo.Sistema = kSistemaCobranca;
      novo.DtAlter = agora;
      store.Insert(novo);
    } else if (row->Padrao == 1 && (row->Sistema == kSistemaCobranca || row->Sistema == 0) &&
               row->Arquivo != t.content && !report::IsFastReportTemplate(row->Arquivo)) {
      // A standard row that is empty or holds an older version of ours. One
      // in FastReport's format came from the maker's services: it stays, and
      // our template of its kind stands in for it when it is rendered.
      row->Arquivo = t.content;
      row->Sistema = kSistemaCobranca;
      row->DtAlter = agora;
      store.Update(*row);
    }
  }
}

// ---- the Qt dialogs ----------------------------------------------------------

// Warnings of the report module are shown in a plain warning box over the
// calling screen; tests replace the whole TReportUi.
void TReportQtUi::Warning(const QString& text) {
  QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Atenção"), text, QMessageBox::Ok, parent_);
  caixa.setTextFormat(Qt::PlainText);  // a template's or a folder's name is no markup
  caixa.exec();
}

int TReportQtUi::ChooseTemplate(TdmFastReport& module, const std::vector<TReportRow>& rows, bool master) {
  TfrmFastRepSelec chooser(rows, master, parent_);
  chooser.SetAlterar([&module](int codigo) { module.ModificarRel(codigo); });
  chooser.exec();
  return chooser.CodigoRelatorio();
}

std::optional<QString> TReportQtUi::AskDescription(const QString& current, const QStringList& existing) {
  TfrmFastRepSaveAs prompt(current, existing, parent_);
  prompt.SetAviso([this](const QString& text) { Warning(text); });
  if (prompt.exec() != QDialog::Accepted) return std::nullopt;
  return prompt.Descricao();
}

void TReportQtUi::ShowPreview(const report::TPreparedReport& report, const QString& title) {
  report::TReportPreviewDialog dialog(report, title, parent_);
  dialog.exec();
}

void TReportQtUi::Design(TdmFastReport& module, const QByteArray& text) {
  report::TReportEditor editor([&module](const QByteArray& t) { return module.Preparar(t, true); },
                               [&module](bool saveAs, const QByteArray& t) { return module.SalvarDesenho(saveAs, t); },
                               parent_);
  if (module.PodeOrdenar()) editor.SetOrderHandler([&module] { return module.EscolherOrdem(); });
  editor.SetText(text);
  editor.exec();
}

std::optional<QString> TReportQtUi::ChooseOrder(const QStringList& fields, const QStringList& chosen) {
  // Opened from the design window: over it, not over the screen.
  QWidget* pai = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_;
  TfrmOrdemRel dialog(fields, chosen, pai);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Ordem();
}

}  // namespace controls
