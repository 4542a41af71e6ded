// The REPORTS store on the ERP test database, and the standard templates the
// login seeds there.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "app/ModelosRelatorio.h"
#include "controls/DFastReport.h"
#include "data/ReportStore.h"
#include "report/StandardTemplates.h"
#include "tests/data/TestDatabase.h"

namespace {

using TStore = TReportStoreSql<controls::TReportStore, controls::TReportRow>;

// Round-trips a row through insert, read by code, update and read by file name. The content holds
// a zero byte and 0xff, so it is compared byte for byte.
TEST(TReportStoreSql, WritesAndReadsEveryColumn) {
  testdb::TestDatabase erp;
  QSqlDatabase db = erp.Connect();
  TStore store(db);
  controls::TReportRow r;
  r.Codigo = store.NewCode();
  r.Descricao = "Retorno por cliente";
  r.NomeArquivo = "RetornoCliente.rep";
  // The explicit length 20 keeps the embedded zero byte from ending the array early.
  r.Arquivo = QByteArray("modelo\0com bytes \xff\x01", 20);
  r.Formulario = "Tessaly_frmRetorno";
  r.Padrao = 0;
  r.Ordem = "NOME_CL;VENCTO_DP";
  r.DtAlter = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));
  store.Insert(r);

  const auto lido = store.ByCode(r.Codigo);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->Descricao, r.Descricao);
  EXPECT_EQ(lido->NomeArquivo, r.NomeArquivo);
  EXPECT_EQ(lido->Arquivo, r.Arquivo);
  EXPECT_EQ(lido->Formulario, r.Formulario);
  EXPECT_EQ(lido->Padrao, 0);
  EXPECT_EQ(lido->Ordem, r.Ordem);
  // Sistema was never set on the row, yet it reads back as the collection system, so the store
  // writes that value itself.
  EXPECT_EQ(lido->Sistema, controls::kSistemaCobranca);
  EXPECT_EQ(lido->DtAlter, r.DtAlter);

  r.Descricao = "Retorno por cliente (2)";
  r.Arquivo = "novo";
  store.Update(r);
  EXPECT_EQ(store.ByFileName("RetornoCliente.rep")->Descricao, "Retorno por cliente (2)");
  EXPECT_EQ(store.ByFileName("RetornoCliente.rep")->Arquivo, "novo");
  // A name carrying a quote and an OR clause matches nothing: it is compared as a literal file
  // name, not run as SQL.
  EXPECT_FALSE(store.ByFileName("RetornoCliente.rep' OR '1'='1"));
  // A code 100 past the inserted one finds no row.
  EXPECT_FALSE(store.ByCode(r.Codigo + 100));

  // The form's rows of this program, by description (the schema scripts
  // brought one).
  const auto doRetorno = store.TemplatesOfForm("Tessaly_frmRetorno");
  // The two rows are the one the schema scripts brought plus the updated insert, ordered by
  // description.
  ASSERT_EQ(doRetorno.size(), 2u);
  EXPECT_EQ(doRetorno[0].Descricao, "Retorno de Remessa");
  EXPECT_EQ(doRetorno[1].Descricao, "Retorno por cliente (2)");
  EXPECT_TRUE(store.TemplatesOfForm("Tessaly_frmNada").empty());
}

// Seeding matches standard rows by file name. A second seeding keeps the row's code and rewrites
// its content. It leaves rows with Padrao 0 alone and adds no duplicates.
TEST(SemearModelosRelatorio, InsertsEachStandardTemplateOnceAndKeepsDerivedOnes) {
  testdb::TestDatabase erp;
  QSqlDatabase db = erp.Connect();
  SemearModelosRelatorio(db);
  TStore store(db);
  const auto& padroes = report::StandardTemplates();
  ASSERT_FALSE(padroes.empty());
  const report::TStandardTemplate& primeiro = padroes.front();
  auto linha = store.ByFileName(primeiro.fileName);
  ASSERT_TRUE(linha);
  EXPECT_EQ(linha->Padrao, 1);
  EXPECT_EQ(linha->Arquivo, primeiro.content);
  const int codigo = linha->Codigo;
  auto total = [&db] {
    QSqlQuery q(db);
    return q.exec("SELECT COUNT(*) FROM REPORTS") && q.next() ? q.value(0).toInt() : -1;
  };
  const int antes = total();

  // An older standard row is refreshed; a derived row is left alone.
  linha->Arquivo = "antigo";
  store.Update(*linha);
  // The derived row copies the standard one and changes only its code, file name, flag and
  // content.
  controls::TReportRow derivado = *linha;
  derivado.Codigo = store.NewCode();
  derivado.NomeArquivo = "Derivado.rep";
  derivado.Padrao = 0;
  derivado.Arquivo = "meu";
  store.Insert(derivado);
  SemearModelosRelatorio(db);
  EXPECT_EQ(store.ByFileName(primeiro.fileName)->Codigo, codigo);
  EXPECT_EQ(store.ByFileName(primeiro.fileName)->Arquivo, primeiro.content);
  EXPECT_EQ(store.ByFileName("Derivado.rep")->Arquivo, "meu");
  // The count grows by one since the first seeding: only the derived insert, with no standard row
  // added again.
  EXPECT_EQ(total(), antes + 1);  // the derived row only
  for (const report::TStandardTemplate& t : padroes) EXPECT_TRUE(store.ByFileName(t.fileName)) << t.fileName.toStdString();
}

}  // namespace
