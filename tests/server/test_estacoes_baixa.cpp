// The same payment processed by two workstations one after the other, the
// second from a copy of the return under another file name, both imported
// before either processed: the receivable is settled once. The history of
// the first processing does not stop the second here (the fee rows carry
// the file's name); what must stop it is the settlement's own check that
// the receivable is still as the import read it.
#include <gtest/gtest.h>

#include "tests/server/ProcessamentoEstacoes.h"

namespace {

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

}  // namespace
