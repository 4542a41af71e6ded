// Bradesco (237) return reading: the PIX data of a CNAB 400 detail "4".
#include <gtest/gtest.h>

#include <string>

#include "banks/BolBancoBradesco.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace {

using namespace bol;

// A detail "4" with the PIX location at 29-105 and the txid at 106-140.
std::string Detalhe4(std::string_view url, std::string_view txid, std::size_t largura = 400) {
  std::string linha = "4" + std::string(27, '0') + PadRight(url, 77) + PadRight(txid, 35);
  return PadRight(linha, largura);
}

class BradescoRetornoTest : public ::testing::Test {
 protected:
  BradescoRetornoTest() {
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);
    boleto.Cedente().Nome = "Empresa Teste Ltda";
    boleto.Cedente().Cidade = "Sao Paulo";
    boleto.Cedente().CEP = "01001-000";
  }
  TBolBancoClass& Banco() { return boleto.Banco().BancoClass(); }
  TBolBoleto boleto;
};

TEST_F(BradescoRetornoTest, Detalhe4DaOQrCodeDinamico) {
  TBolTitulo& t = boleto.CriarTituloNaLista();
  Banco().LerRetorno400Transacao4(t, Detalhe4("  pix.bradesco.com.br/qr/v2/cobv/abc123", "TXID0001  "));
  EXPECT_EQ(t.QrCode().url, "pix.bradesco.com.br/qr/v2/cobv/abc123");
  EXPECT_EQ(t.QrCode().txId, "TXID0001");
  // The BR Code of a dynamic charge carries the location, not the txid.
  EXPECT_NE(t.QrCode().emv.find("pix.bradesco.com.br/qr/v2/cobv/abc123"), std::string::npos) << t.QrCode().emv;
  EXPECT_EQ(t.QrCode().emv.rfind("000201", 0), 0u) << t.QrCode().emv;
}

TEST_F(BradescoRetornoTest, Detalhe4IncompletoNaoMexe) {
  struct Caso {
    const char* nome;
    const char* url;
    const char* txid;
  };
  const Caso casos[] = {{"URL sem txid", "pix.exemplo/qr/1", ""}, {"txid sem URL", "", "TX1"}, {"nada", "", ""}};
  for (const auto& c : casos) {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.QrCode().url = "anterior";
    t.QrCode().txId = "ANTERIOR";
    t.QrCode().emv = "EMV";
    Banco().LerRetorno400Transacao4(t, Detalhe4(c.url, c.txid));
    EXPECT_EQ(t.QrCode().url, "anterior") << c.nome;
    EXPECT_EQ(t.QrCode().txId, "ANTERIOR") << c.nome;
    EXPECT_EQ(t.QrCode().emv, "EMV") << c.nome;
  }
}

TEST_F(BradescoRetornoTest, Detalhe4CurtoFalhaSemInventarLinha) {
  TBolTitulo& t = boleto.CriarTituloNaLista();
  try {
    Banco().LerRetorno400Transacao4(t, Detalhe4("pix.exemplo/qr/1", "TX1", 139));
    FAIL() << "a detail 4 that ends before the txid must fail";
  } catch (const EBolError& e) {
    // The reader that knows the line's number puts it in front.
    EXPECT_EQ(std::string(e.what()), "registro de detalhe 4 com 139 caracteres; os dados PIX vão até a posição 140");
  }
  EXPECT_TRUE(t.QrCode().url.empty());
}

}  // namespace
