// The CobreBemX interface as the screens drive it: the refusal on a
// workstation without the component, the collections, and one remittance and
// return pass through a small fake.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "accounts/CobreBemX.h"
#include "tests/accounts/CobreBemXFalso.h"

namespace {

TEST(CobreBemX, MissingComponentIsRefusedWithAClearMessage) {
  // `FAIL()` runs only if `CobreBemXDisponivel(nullptr)` returns normally; the refusal jumps
  // straight to the catch.
  try {
    CobreBemXDisponivel(nullptr);
    FAIL() << "no refusal";
  } catch (const ECobreBemX& e) {
    EXPECT_EQ(e.Message(),
              "O componente CobreBemX não está instalado nesta estação. Contas de cobrança do tipo CobreBemX "
              "não podem ser usadas aqui.");
  }
  TCobreBemXFalso componente;
  // With a component present, the same object comes back, compared by address, so callers work on
  // the object they passed in.
  EXPECT_EQ(&CobreBemXDisponivel(&componente), &componente);
}

TEST(CobreBemX, CollectionsKeepTheirItemsInPlaceUntilClear) {
  TCobreBemXColecao<TCobreBemXMeuDado> dados;
  TCobreBemXMeuDado& primeiro = dados.Add();
  primeiro.Nome = "CodigoConvenioLider";
  // One hundred more `Add` calls are made after keeping a reference to the first item. The address
  // check below shows that growth does not move earlier items.
  for (int i = 0; i < 100; ++i) dados.Add().Valor = QString::number(i);
  EXPECT_EQ(&dados.Item(0), &primeiro);
  EXPECT_EQ(dados.Item(0).Nome, "CodigoConvenioLider");
  EXPECT_EQ(dados.Count(), 101);
  // Valid indexes run from 0 to `Count()` - 1; 101 and -1 both throw `std::out_of_range`.
  EXPECT_THROW(dados.Item(101), std::out_of_range);
  EXPECT_THROW(dados.Item(-1), std::out_of_range);
  dados.Clear();
  EXPECT_EQ(dados.Count(), 0);
}

TEST(CobreBemX, DocumentTypesFollowTheRemittanceLayout) {
  TCobreBemXFalso componente;
  // Lists are stored by layout name. `TiposDocumentosCobranca` returns the list for the current
  // `ArquivoRemessa.Layout`, and an empty one for a layout without an entry.
  componente.TiposPorLayout["CBR641"] = {{"01", "Duplicata Mercantil"}, {"12", "Duplicata de Serviço"}};
  componente.ArquivoRemessa.Layout = "CBR641";
  ASSERT_EQ(componente.TiposDocumentosCobranca().size(), 2u);
  EXPECT_EQ(componente.TiposDocumentosCobranca()[1].Nome, "Duplicata de Serviço");
  componente.ArquivoRemessa.Layout = "CNAB240";
  EXPECT_TRUE(componente.TiposDocumentosCobranca().empty());
}

TEST(CobreBemX, RemittanceAndReturnThroughTheInterface) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  TCobreBemXFalso falso;
  // From here on, every call goes through the `TCobreBemX&` returned by `CobreBemXDisponivel`.
  TCobreBemX& componente = CobreBemXDisponivel(&falso);

  componente.ProximoNossoNumero = 41;
  componente.DocumentosCobranca.Clear();
  TCobreBemXDocumento& a = componente.DocumentosCobranca.Add();
  a.NumeroControle = "000101,A,1,1,7";
  a.BancoGeraNossoNumero = false;
  TCobreBemXDocumento& b = componente.DocumentosCobranca.Add();
  b.NumeroControle = "000102,A,1,3,7";
  b.NossoNumero = "900";  // already numbered: kept
  // Document `a` has no number and `BancoGeraNossoNumero` false, so it takes 41 and the counter
  // moves to 42. Document `b` already holds "900", keeps it and uses no number.
  componente.CalcularDadosBoletos();
  EXPECT_EQ(a.NossoNumero, "41");
  EXPECT_EQ(b.NossoNumero, "900");
  EXPECT_EQ(componente.ProximoNossoNumero, 42);

  componente.ArquivoRemessa.Diretorio = pasta.path() + "/";
  componente.ArquivoRemessa.Arquivo = "CB1212A.buf";
  componente.GravaArquivoRemessa();
  QFile remessa(pasta.filePath("CB1212A.buf"));
  ASSERT_TRUE(remessa.open(QIODevice::ReadOnly));
  // Each line is `NumeroControle`, ";", `NossoNumero`, ended by CRLF, in the order the documents
  // were added.
  EXPECT_EQ(remessa.readAll(), QByteArray("000101,A,1,1,7;41\r\n000102,A,1,3,7;900\r\n"));

  QFile retorno(pasta.filePath("ret.txt"));
  ASSERT_TRUE(retorno.open(QIODevice::WriteOnly));
  // Each return line is an occurrence code, the control number and the nosso número, separated by
  // ";" and ended by CRLF.
  retorno.write("06;000101,A,1,1,7;41\r\n02;000102,A,1,3,7;900\r\n");
  retorno.close();
  componente.ArquivoRetorno.Diretorio = pasta.path() + "/";
  componente.ArquivoRetorno.Arquivo = "ret.txt";
  componente.OcorrenciasCobranca.Clear();
  componente.CarregaArquivosRetorno();
  ASSERT_EQ(componente.OcorrenciasCobranca.Count(), 2);
  EXPECT_EQ(componente.OcorrenciasCobranca.Item(0).CodigoOcorrencia, "06");
  EXPECT_EQ(componente.OcorrenciasCobranca.Item(1).NumeroControle, "000102,A,1,3,7");
  // `Sequencia` stands at 2 after loading this two-line return file.
  EXPECT_EQ(componente.ArquivoRetorno.Sequencia, 2);
}

}  // namespace
