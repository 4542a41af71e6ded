// The fee rows of an import: the same occurrences registered through the
// index an import keeps and through a walk of the dataset give the same rows
// and totals, also when the dataset received rows the index has not seen.
#include <gtest/gtest.h>

#include "returns/DadosRetorno.h"
#include "returns/TarifasRetorno.h"

namespace {

bol::Money M(const char* texto) {
  return *bol::Money::Parse(texto);
}

TTarifaOcorrencia Tarifa(const char* num, const char* ord, int filial, const char* codigo, int dia,
                         const char* valor, const char* outros = "0") {
  TTarifaOcorrencia t;
  t.Num = QString::fromUtf8(num);
  t.Ord = QString::fromUtf8(ord);
  t.Filial = filial;
  t.ID = filial * 1000 + dia;
  t.Banco = QStringLiteral("237");
  t.Codigo = QString::fromUtf8(codigo);
  t.NomeArquivo = QStringLiteral("CB150325");
  t.Data = QDate(2025, 3, dia);
  t.Tarifa = M(valor);
  t.OutrosValores = M(outros);
  return t;
}

QStringList Linhas(TVTClientDataSet& ds) {
  QStringList linhas;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    QStringList v;
    for (const char* campo : {"NUM_TA", "ORD_TA", "FILIAL_TA", "CODIGO_TA", "DATA_TA", "VALOR_TA", "VROUTROS_TA"})
      v << ds.FieldByName(QString::fromLatin1(campo)).AsString();
    linhas << v.join(QLatin1Char('|'));
  }
  return linhas;
}

TEST(TarifasRetorno, IndiceDaImportacaoDaOMesmoQueAProcura) {
  const std::vector<TTarifaOcorrencia> ocorrencias = {
      Tarifa("000101", "A", 1, "06", 15, "2.10"),
      Tarifa("000102", "A", 1, "06", 15, "1.50", "0.20"),
      Tarifa("000101", "A", 1, "06", 15, "0.40", "0.05"),  // same key as the first: merged
      Tarifa("000101", "A", 2, "06", 15, "1.00"),          // another branch
      Tarifa("000101", "A", 1, "06", 16, "1.00"),          // another day
      Tarifa("000101", "A", 1, "02", 15, "0.30"),          // another code
      Tarifa("0001019", "AB", 1, "06", 15, "0.70"),        // cut to the column widths
      Tarifa("000101", "A", 1, "06", 15, "0.10"),
      Tarifa("000000", "0", 0, "28", 17, "5.00"),
      Tarifa("000000", "0", 0, "28", 17, "5.00"),
  };
  TDadosRetorno procurando, indexando;
  TTotaisTarifas totaisProcurando, totaisIndexando;
  TIndiceTarifas indice;
  const QDate hoje(2025, 3, 20);
  for (std::size_t i = 0; i < ocorrencias.size(); ++i) {
    RegistrarTarifa(procurando.cdsTarifas(), ocorrencias[i], hoje, totaisProcurando);
    RegistrarTarifa(indexando.cdsTarifas(), ocorrencias[i], hoje, totaisIndexando, &indice);
    if (i == 4) {
      // A row the index has not seen, added by someone else, is found too.
      const TTarifaOcorrencia alheia = Tarifa("000555", "A", 1, "06", 15, "9.00");
      RegistrarTarifa(procurando.cdsTarifas(), alheia, hoje, totaisProcurando);
      RegistrarTarifa(indexando.cdsTarifas(), alheia, hoje, totaisIndexando);
      RegistrarTarifa(procurando.cdsTarifas(), alheia, hoje, totaisProcurando);
      RegistrarTarifa(indexando.cdsTarifas(), alheia, hoje, totaisIndexando, &indice);
    }
  }
  const QStringList esperadas = Linhas(procurando.cdsTarifas());
  EXPECT_EQ(esperadas.size(), 8);
  TVTClientDataSet& ds = indexando.cdsTarifas();
  ds.First();  // the first key, merged three times
  EXPECT_EQ(ds.FieldByName("VALOR_TA").AsMoney(), M("2.60"));
  EXPECT_EQ(ds.FieldByName("VROUTROS_TA").AsMoney(), M("0.05"));
  EXPECT_EQ(Linhas(indexando.cdsTarifas()), esperadas);
  EXPECT_EQ(totaisIndexando.Tarifas, totaisProcurando.Tarifas);
  EXPECT_EQ(totaisIndexando.OutrosValores, totaisProcurando.OutrosValores);
}

}  // namespace
