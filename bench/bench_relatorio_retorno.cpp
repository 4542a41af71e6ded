// The return report of a large return file: 10,000 occurrences in the return
// screen's own dataset, laid out by the standard return template (layout
// only) and written as PDF through the report module, as "Imprimir" does.
// The output is checked (every row laid out, a PDF written) before timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "controls/DFastReport.h"
#include "report/ReportEngine.h"
#include "report/StandardTemplates.h"
#include "returns/DadosRetorno.h"
#include "tests/controls/MemoryReportStore.h"

namespace {

constexpr int kRows = 10000;

// Built once and shared by both benchmarks: the return dataset, the one-row parameter set,
// wrappers over the fee and irregular-duplicate datasets, an in-memory template store and the
// report module that reads from all of them.
struct Fixture {
  TDadosRetorno dados;
  // Nine columns; the single row added in the constructor must give its values in this same order.
  report::TReportMemoryDataSet parametros{
      {"IMPRIMIR_OCOR", "BANCO", "AGENCIA", "CONTA", "CARTEIRA", "REMESSA", "NOME_CEDENTE", "ARQUIVO",
       "IMPRIMIR_REPRES"}};
  // Declared after dados, so these wrappers are destroyed before the datasets they point into,
  // since members are destroyed in reverse order.
  std::unique_ptr<controls::TReportClientDataSet> tarifas, irregulares;
  controlstest::TMemoryReportStore store;
  controlstest::TScriptedUi ui;
  // Declared after store and ui, so both exist when the module is built from them.
  std::unique_ptr<controls::TdmFastReport> modulo;
  // Temporary folder the PDF export writes into; QTemporaryDir deletes it when the fixture is
  // destroyed.
  QTemporaryDir pasta;

  Fixture() {
    TVTClientDataSet& ds = dados.cdsOcorrencias();
    auto campo = [&ds](const char* nome) -> TField& { return ds.FieldByName(QString::fromLatin1(nome)); };
    for (int i = 0; i < kRows; ++i) {
      // One row in three (i = 0, 3, 6, …) is unpaid: occurrence 02, zero paid and credit values,
      // and no credit date.
      const bool pago = i % 3 != 0;
      // Amount in cents is 10000 + (i·7919) mod 900000, between 100.00 and 9099.99; for example, i
      // = 1 gives 17919 cents, which is 179.19.
      const bol::Money valor = bol::Money::FromCents(10000 + (i * 7919) % 900000);
      ds.Append();
      campo("Filial").SetAsInteger(1 + i % 3);
      // Numbers run from 100000 to 109999, so each starts with "1". Together with Ord "A", this is
      // what the layout check below counts.
      campo("Num").SetAsString(QStringLiteral("%1").arg(100000 + i));
      campo("Ord").SetAsString(QStringLiteral("A"));
      campo("Codigo").SetAsInteger(i);
      campo("Sacado").SetAsString(QStringLiteral("CLIENTE DE EXEMPLO NUMERO %1 LTDA").arg(i));
      campo("NossoNumero").SetAsString(QStringLiteral("%1").arg(1234567000000000LL + i));
      campo("CodigoOcorrencia").SetAsString(pago ? QStringLiteral("06") : QStringLiteral("02"));
      campo("Motivo").SetAsString(pago ? QStringLiteral("06-Liquidação Normal") : QStringLiteral("02-Entrada Confirmada"));
      campo("DataVencimento").SetAsDate(QDate(2025, 3, 1).addDays(i % 60));
      campo("ValorDuplicata").SetAsMoney(valor);
      campo("ValorJurosPago").SetAsMoney(bol::Money());
      campo("ValorMultaPaga").SetAsMoney(bol::Money());
      campo("ValorDesconto").SetAsMoney(bol::Money());
      campo("ValorPago").SetAsMoney(pago ? valor : bol::Money());
      campo("ValorCredito").SetAsMoney(pago ? valor : bol::Money());
      if (pago) campo("DataCredito").SetAsDate(QDate(2025, 3, 17));
      campo("Pagamento").SetAsBoolean(pago);
      ds.Post();
    }
    // Orders the rows by branch and then by occurrence code.
    ds.SetIndexFieldNames(QStringLiteral("Filial;CodigoOcorrencia"));
    parametros.AddRow(QVariantList{false, "237", "0001", "0001234", "09", "000105", "Empresa Exemplo Ltda",
                                   "/dados/retornos/CB170325.RET", false});
    tarifas = std::make_unique<controls::TReportClientDataSet>(&dados.cdsTarifas());
    irregulares = std::make_unique<controls::TReportClientDataSet>(&dados.cdsDuplIrregular());
    // The standard templates must be in the store, with a fixed timestamp, before the module is
    // built on it.
    controls::TdmFastReport::SemearModelosPadrao(store, QDateTime(QDate(2025, 3, 17), QTime(8, 0)));
    controls::TReportModuleSettings ajustes;
    ajustes.NomeEmpresa = QStringLiteral("Empresa Exemplo Ltda");
    modulo = std::make_unique<controls::TdmFastReport>(store, ui, ajustes);
    modulo->SetDataSetPrincipal(&ds);
    modulo->SetTituloRelatorio(QStringLiteral("Retorno de remessa"));
    modulo->SetNomeFormOrigem(QString::fromLatin1(report::kRetornoFormKey));
    modulo->AddDataSet(QStringLiteral("frxParametros"), &parametros);
    modulo->AddDataSet(QStringLiteral("frxTarifas"), tarifas.get());
    modulo->AddDataSet(QStringLiteral("frxDuplicIrregular"), irregulares.get());
  }
};

// A function-local static is built on first use, so it is created after main has made the
// QApplication.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Layout only: the template over the dataset, into prepared pages.
void BM_RelatorioRetornoLayout(benchmark::State& state) {
  Fixture& f = TheFixture();
  // The template bytes are read once, outside the timed loop.
  const QByteArray modelo = report::StandardTemplateByFileName(report::kRetornoTemplateName)->content;
  const report::TPreparedReport r = f.modulo->Preparar(modelo, false);
  int linhas = 0;
  // Counts page texts that start with "1" and end in " A", one per occurrence row, so the total
  // must equal kRows exactly.
  for (int p = 0; p < r.PageCount(); ++p)
    for (const QString& t : r.Texts(p)) linhas += t.startsWith(QStringLiteral("1")) && t.endsWith(QStringLiteral(" A"));
  if (linhas != kRows) {
    state.SkipWithError("the report did not lay out every occurrence");
    return;
  }
  // Each iteration runs the full layout; PageCount is kept so the call is not optimized away.
  for (auto _ : state) benchmark::DoNotOptimize(f.modulo->Preparar(modelo, false).PageCount());
  state.counters["paginas"] = r.PageCount();
  // Items are rows per iteration, so the reported rate is occurrences laid out per second.
  state.SetItemsProcessed(state.iterations() * kRows);
}

// What "Imprimir" writes: the module's PDF export of the form's template.
void BM_RelatorioRetornoPdf(benchmark::State& state) {
  Fixture& f = TheFixture();
  const QString caminho = f.modulo->ExportarPDF(f.pasta.path(), QStringLiteral("CB170325.pdf"));
  QFile pdf(caminho);
  // The export must give a path, the file must open, and it must start with the %PDF signature,
  // with no warning raised through the scripted UI.
  if (caminho.isEmpty() || !pdf.open(QIODevice::ReadOnly) || !pdf.read(5).startsWith("%PDF") ||
      !f.ui.warnings.isEmpty()) {
    state.SkipWithError("the report module wrote no PDF");
    return;
  }
  state.counters["bytes"] = static_cast<double>(pdf.size());
  // Each iteration exports again to the same name in the same folder.
  for (auto _ : state) benchmark::DoNotOptimize(f.modulo->ExportarPDF(f.pasta.path(), QStringLiteral("CB170325.pdf")));
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Times in milliseconds, with at least two seconds of measurement per benchmark.
BENCHMARK(BM_RelatorioRetornoLayout)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RelatorioRetornoPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Uses the offscreen platform unless the caller chose one, so the run needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Reads and removes the benchmark flags from argc and argv after QApplication has taken its own.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
