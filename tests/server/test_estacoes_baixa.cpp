// One return processed by two workstations. One after the other, the
// second from a copy of the return under another file name, both imported
// before either processed: the receivable is settled once (the second finds
// the occurrence's fee record, which does not depend on the file's name).
// At the same moment: one result, and neither rolls back.
#include <gtest/gtest.h>

#include "tests/server/ProcessamentoEstacoes.h"

namespace {

const QString kJaAplicadas = QStringLiteral("já tinham sido aplicadas por outro processamento deste retorno");

TEST(ProcessamentoEmEstacoes, SameReturnUnderAnotherNameAfterTheFirstSettlesOnce) {
  estacaoteste::ProcessamentoEstacoes t;
  auto a = t.Processar(QStringLiteral("importado"));
  auto b = t.Processar(QStringLiteral("importado"), QStringLiteral("CB150325-COPIA.RET"));
  ASSERT_TRUE(a->AguardarPausa()) << a->Terminar().saida.toStdString();
  ASSERT_TRUE(b->AguardarPausa()) << b->Terminar().saida.toStdString();
  a->Continuar();
  const estacaoteste::Resultado ra = a->Terminar();
  b->Continuar();
  const estacaoteste::Resultado rb = b->Terminar();
  EXPECT_EQ(ra.codigo, 0) << ra.saida.toStdString();
  EXPECT_EQ(rb.codigo, 0) << rb.saida.toStdString();
  EXPECT_EQ(t.Baixa().section(QLatin1Char('|'), 0, 3), "Q|1500.75|1|1")
      << ra.saida.toStdString() << rb.saida.toStdString();
}

// Two workstations process one return (the same file, so the same fee
// keys) at the same moment: one applies every occurrence, the payment and
// the entry confirmation; the other commits too, applying none and listing
// each as already applied. Neither rolls back.
TEST(ProcessamentoEmEstacoes, SameReturnAtOnceGivesOneResultAndNeitherRollsBack) {
  for (int volta = 0; volta < 2; ++volta) {
    SCOPED_TRACE(volta);
    estacaoteste::ProcessamentoEstacoes t;
    auto a = t.Processar(QStringLiteral("importado"));
    auto b = t.Processar(QStringLiteral("importado"));
    ASSERT_TRUE(a->AguardarPausa()) << a->Terminar().saida.toStdString();
    ASSERT_TRUE(b->AguardarPausa()) << b->Terminar().saida.toStdString();
    a->Continuar();
    b->Continuar();
    const estacaoteste::Resultado ra = a->Terminar();
    const estacaoteste::Resultado rb = b->Terminar();
    const std::string saidas = ra.saida.toStdString() + "\n---\n" + rb.saida.toStdString();
    EXPECT_EQ(ra.codigo, 0) << saidas;
    EXPECT_EQ(rb.codigo, 0) << saidas;
    for (const QString& saida : {ra.saida, rb.saida})
      EXPECT_FALSE(saida.contains(QStringLiteral("Falha ao executar o script"))) << saidas;
    // Settled once; both processings committed their history.
    EXPECT_EQ(t.Baixa(), "Q|1500.75|1|1|2") << saidas;
    EXPECT_EQ(
        estacaoteste::Valor(
            t.con_, QStringLiteral("SELECT (SELECT COUNT(*) FROM TARIFAS_DUPLIC), (SELECT COUNT(*) FROM "
                                   "RETORNO_COBRANCA_DUPL), (SELECT SITUACAO_RD FROM "
                                   "REMESSA_COBRANCA_DUPL WHERE COD_RD = 10) || (SELECT SITUACAO_RD FROM "
                                   "REMESSA_COBRANCA_DUPL WHERE COD_RD = 11) FROM RDB$DATABASE")),
        "2|2|QP")
        << saidas;
    const bool aVenceu = ra.saida.contains(QStringLiteral("Baixa(s) efetuda(s) com sucesso"));
    const QString& vencedora = aVenceu ? ra.saida : rb.saida;
    const QString& perdedora = aVenceu ? rb.saida : ra.saida;
    EXPECT_TRUE(vencedora.contains(QStringLiteral("Baixa(s) efetuda(s) com sucesso"))) << saidas;
    EXPECT_FALSE(vencedora.contains(kJaAplicadas)) << saidas;
    EXPECT_FALSE(perdedora.contains(QStringLiteral("Baixa(s) efetuda(s) com sucesso"))) << saidas;
    EXPECT_TRUE(perdedora.contains(kJaAplicadas)) << saidas;
    EXPECT_TRUE(perdedora.contains(QStringLiteral("Duplicata 000101/A (filial 1), ocorrência 06: ")))
        << saidas;
    EXPECT_TRUE(perdedora.contains(QStringLiteral("Duplicata 000102/A (filial 1), ocorrência 02: ")))
        << saidas;
  }
}

}  // namespace
