// Opening 100,000 receivables (DUPLICATAS, every column) from an embedded
// database: through the client dataset (typed values in memory, CHAR trimmed,
// NUMERIC read into Money) against a bare Qt SQL loop that only fetches the
// driver's values. Both results are checked (row count, total of VALOR_DP)
// before timing.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>
#include <memory>

#include "data/VTClientDataset.h"
#include "tests/data/TestDatabase.h"

namespace {

constexpr int kRows = 100000;
const QString kSql = QStringLiteral("SELECT * FROM DUPLICATAS");

struct Fixture {
  testdb::TestDatabase erp;
  QSqlDatabase db;
  qint64 expectedCents = 0;

  Fixture() {
    QSqlDatabase setup = erp.Connect();
    QSqlQuery count(setup);
    count.exec("SELECT COUNT(*) FROM DUPLICATAS");
    count.next();
    erp.AddReceivables(kRows - count.value(0).toInt());
    db = erp.Connect();
    QSqlQuery total(db);
    total.exec("SELECT CAST(SUM(VALOR_DP) * 100 AS BIGINT), COUNT(*) FROM DUPLICATAS");
    total.next();
    expectedCents = total.value(0).toLongLong();
    if (total.value(1).toInt() != kRows)
      std::fprintf(stderr, "fixture has %d rows\n", total.value(1).toInt());
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

bool CheckDataSet(TVTClientDataSet& ds, qint64 expectedCents) {
  if (ds.RecordCount() != kRows) return false;
  qint64 cents = 0;
  const TField& valor = ds.FieldByName("VALOR_DP");
  for (ds.First(); !ds.Eof(); ds.Next()) cents += valor.AsMoney().ToCents();
  return cents == expectedCents;
}

void BM_ClientDataSetOpen(benchmark::State& state) {
  Fixture& f = TheFixture();
  TVTClientDataSet ds;
  ds.SetSQLConnection(f.db);
  ds.SetSQL(kSql);
  ds.SetKeyFields({"ID_DP"});
  ds.Open();
  if (!CheckDataSet(ds, f.expectedCents)) {
    state.SkipWithError("the client dataset read wrong values");
    return;
  }
  for (auto _ : state) {
    ds.Close();
    ds.Open();
    benchmark::DoNotOptimize(ds.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// What a caller of Qt SQL does at the least: fetch every row and take every
// value from the driver.
qint64 BareLoop(QSqlDatabase db, int valorColumn, int& rows) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.exec(kSql);
  const int columns = q.record().count();
  qint64 cents = 0;
  rows = 0;
  while (q.next()) {
    for (int i = 0; i < columns; ++i) {
      QVariant v = q.value(i);
      benchmark::DoNotOptimize(v);
      if (i == valorColumn) cents += std::llround(v.toDouble() * 100);
    }
    ++rows;
  }
  return cents;
}

void BM_BareQtSqlLoop(benchmark::State& state) {
  Fixture& f = TheFixture();
  QSqlQuery probe(f.db);
  probe.exec(kSql + " WHERE 1 = 0");
  const int valorColumn = probe.record().indexOf("VALOR_DP");
  probe.finish();
  int rows = 0;
  if (BareLoop(f.db, valorColumn, rows) != f.expectedCents || rows != kRows) {
    state.SkipWithError("the bare loop read wrong values");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BareLoop(f.db, valorColumn, rows));
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_BareQtSqlLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClientDataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
