#include "MemoryReportStore.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace controlstest {

// Creates one QApplication per process, forcing the offscreen platform when none is set. argc and
// argv are static because QApplication keeps references to them.
void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_controls";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

using controls::TReportRow;

// Keeps only the form's rows for kSistemaCobranca. The stable sort leaves rows with equal
// Descricao in rows_ iteration order.
std::vector<TReportRow> TMemoryReportStore::TemplatesOfForm(const QString& formKey) {
  std::vector<TReportRow> out;
  for (const auto& [code, row] : rows_) {
    if (row.Formulario == formKey && row.Sistema == controls::kSistemaCobranca) out.push_back(row);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const TReportRow& a, const TReportRow& b) { return a.Descricao < b.Descricao; });
  return out;
}

std::optional<TReportRow> TMemoryReportStore::ByCode(int codigo) {
  const auto it = rows_.find(codigo);
  if (it == rows_.end()) return std::nullopt;
  return it->second;
}

// With duplicate file names, returns the first in rows_ iteration order.
std::optional<TReportRow> TMemoryReportStore::ByFileName(const QString& nomeArquivo) {
  for (const auto& [code, row] : rows_) {
    if (row.NomeArquivo == nomeArquivo) return row;
  }
  return std::nullopt;
}

void TMemoryReportStore::Insert(const TReportRow& row) {
  if (failWrites) throw std::runtime_error("falha de gravação");
  if (rows_.count(row.Codigo)) throw std::runtime_error("violação de chave primária");
  rows_[row.Codigo] = row;
  ++writes;
}

void TMemoryReportStore::Update(const TReportRow& row) {
  if (failWrites) throw std::runtime_error("falha de gravação");
  if (!rows_.count(row.Codigo)) throw std::runtime_error("linha inexistente");
  rows_[row.Codigo] = row;
  ++writes;
}

// Any Codigo passed in is replaced by NewCode().
int TMemoryReportStore::Add(TReportRow row) {
  row.Codigo = NewCode();
  rows_[row.Codigo] = row;
  return row.Codigo;
}

int TScriptedUi::ChooseTemplate(controls::TdmFastReport&, const std::vector<TReportRow>& rows, bool) {
  std::vector<int> codes;
  for (const TReportRow& r : rows) codes.push_back(r.Codigo);
  chooserShown.push_back(codes);
  return chooserAnswer;
}

std::optional<QString> TScriptedUi::AskDescription(const QString& current, const QStringList& existing) {
  askedFrom = current;
  askedExisting = existing;
  return description;
}

void TScriptedUi::ShowPreview(const report::TPreparedReport& report, const QString& title) {
  previews.emplace_back(title, report);
}

void TScriptedUi::Design(controls::TdmFastReport& module, const QByteArray& text) {
  designs.push_back(text);
  // designer is optional; when set, it lets a test act on the module as the designer would.
  if (designer) designer(module);
}

std::optional<QString> TScriptedUi::ChooseOrder(const QStringList& fields, const QStringList& chosen) {
  orderShown.emplace_back(fields, chosen);
  return orderAnswer;
}

}  // namespace controlstest
