// The PIX BR Code builder and the dynamic PIX charge of a title.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/BolPix.h"

namespace {

using bol::EBolError;
using bol::TBolPixBRCode;

TEST(BRCode, CRC16) {
  EXPECT_EQ(bol::CRC16BRCode("123456789"), 0x29B1);  // CRC-16/CCITT-FALSE check value
  EXPECT_EQ(bol::CRC16BRCode(""), 0xFFFF);
  // Every pair of bytes against the definition, bit by bit: each byte value
  // meets every register's top byte.
  const auto porBit = [](std::string_view dados) {
    // The reference form of the same CRC. The register starts at 0xFFFF and each byte is fed from
    // its top bit down. The polynomial 0x1021 is applied when the bit shifted out differs from the
    // data bit. There is no final xor, which is why the empty text gives 0xFFFF.
    uint16_t crc = 0xFFFF;
    for (unsigned char c : dados) {
      for (int i = 7; i >= 0; --i) {
        const bool topo = ((crc >> 15) & 1) != ((c >> i) & 1);
        crc = static_cast<uint16_t>(crc << 1);
        if (topo) crc ^= 0x1021;
      }
    }
    return crc;
  };
  // All two-byte inputs are compared. ASSERT stops at the first mismatch, so one broken entry does
  // not flood the log.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const char par[2] = {static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(bol::CRC16BRCode(std::string_view(par, 2)), porBit(std::string_view(par, 2))) << a << ' ' << b;
    }
  }
}

TEST(BRCode, CodigoEstaticoDoManual) {
  // A static code names a key rather than a URL. Each field is written as a two-digit id, a
  // two-digit length and the value, and the payload ends with "6304" and four hex digits of the
  // CRC.
  TBolPixBRCode br;
  br.Chave = "123e4567-e12b-12d1-a456-426655440000";
  br.NomeRecebedor = "Fulano de Tal";
  br.Cidade = "BRASILIA";
  EXPECT_EQ(br.Montar(),
            "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
            "5913Fulano de Tal6008BRASILIA62070503***63041D3D");
}

TEST(BRCode, CodigoEstaticoComValorTxIdEInformacao) {
  TBolPixBRCode br;
  br.Chave = "fulano@example.com";
  br.NomeRecebedor = "Fulano";
  br.Cidade = "SAO PAULO";
  // Valor 10.5 is written with two decimals as "10.50". InfoAdicional goes inside the key's field
  // as its own subfield, and TxId takes the place of the "***" in field 62.
  br.Valor = bol::Money::Parse("10.5");
  br.TxId = "PEDIDO1";
  br.InfoAdicional = "Teste";
  const std::string esperado_sem_crc =
      "000201"
      "2649" "0014br.gov.bcb.pix" "0118fulano@example.com" "0205Teste"
      "52040000" "5303986" "540510.50" "5802BR" "5906Fulano" "6009SAO PAULO"
      "6211" "0507PEDIDO1"
      "6304";
  const std::string payload = br.Montar();
  ASSERT_EQ(payload.substr(0, payload.size() - 4), esperado_sem_crc);
  char crc[5];
  // The CRC covers everything before it, including the "6304" that announces it. It is printed as
  // four uppercase hex digits, zero-padded.
  std::snprintf(crc, sizeof crc, "%04X", bol::CRC16BRCode(esperado_sem_crc));
  EXPECT_EQ(payload.substr(payload.size() - 4), crc);
}

TEST(BRCode, CodigoDinamicoSemEsquemaComCEPEAcentosRemovidos) {
  TBolPixBRCode br;
  // The URL is written without its scheme. After accents are removed, the name keeps 25 characters
  // and the city 15, and the CEP keeps only its digits.
  br.URL = "https://pix.example.com/8b3da2f39a4140d1a91abd93113bd441";
  br.NomeRecebedor = "Construções Ação Ltda e Filhos Reunidos";  // cut to 25
  br.Cidade = "São José dos Campos";                             // cut to 15
  br.CEP = "12345-678";
  const std::string esperado_sem_crc =
      "000201" "010212"
      "2670" "0014br.gov.bcb.pix" "2548pix.example.com/8b3da2f39a4140d1a91abd93113bd441"
      "52040000" "5303986" "5802BR"
      "5925Construcoes Acao Ltda e F"
      "6015Sao Jose dos Ca"
      "610812345678"
      "62070503***"
      "6304";
  const std::string payload = br.Montar();
  ASSERT_EQ(payload.substr(0, payload.size() - 4), esperado_sem_crc);
  char crc[5];
  std::snprintf(crc, sizeof crc, "%04X", bol::CRC16BRCode(esperado_sem_crc));
  EXPECT_EQ(payload.substr(payload.size() - 4), crc);
}

// Runs f and returns the EBolError's message, or "(sem erro)" when nothing is thrown. Any other
// exception passes through.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

TBolPixBRCode Br(const char* chave, const char* url, const char* nome, const char* cidade, const char* cep = "") {
  TBolPixBRCode br;
  br.Chave = chave;
  br.URL = url;
  br.NomeRecebedor = nome;
  br.Cidade = cidade;
  br.CEP = cep;
  return br;
}

// A return's URL may hold characters outside ASCII: lengths and limits
// count characters, as the reader counts them, not their UTF-8 bytes.
TEST(BRCode, TamanhosContadosEmCaracteres) {
  std::string caminho;
  for (int i = 0; i < 60; ++i) caminho += "ç";
  TBolPixBRCode br;
  // Lengths count characters: 16 + 60 = 76 gives "2576", and field 26 then holds 18 + 4 + 76 = 98
  // characters, hence "2698". The URL itself takes 136 bytes.
  br.URL = "pix.example.com/" + caminho;  // 76 characters, 136 bytes
  br.NomeRecebedor = "Empresa";
  br.Cidade = "Recife";
  const std::string payload = br.Montar();
  EXPECT_NE(payload.find("2698" "0014br.gov.bcb.pix" "2576pix.example.com/" + caminho + "5204"), std::string::npos);
  // 78 characters exceed the field's 77, so the validating build throws.
  br.URL += "çç";  // 78 characters
  EXPECT_THROW(br.Montar(), EBolError);
  // Without validation it is cut to 77 characters, never inside one.
  EXPECT_NE(br.Montar(false).find("2577pix.example.com/" + caminho + "ç5204"), std::string::npos);
}

TEST(BRCode, ValidacaoComMensagens) {
  struct Caso {
    const char* nome;
    TBolPixBRCode br;
    const char* mensagem;
  };
  // Each case breaks one rule. Key and URL are exclusive, so both empty and both set give the same
  // message. A single blank city counts as missing, and a CEP of four digits fails the eight-digit
  // rule.
  const Caso casos[] = {
      {"sem chave nem URL", Br("", "", "Nome", "Cidade"), "PIX: informe a chave ou a URL da cobrança, não ambas"},
      {"chave e URL", Br("k", "u.example", "Nome", "Cidade"), "PIX: informe a chave ou a URL da cobrança, não ambas"},
      {"sem nome", Br("k", "", "", "Cidade"), "PIX: nome do recebedor não informado"},
      {"sem cidade", Br("k", "", "Nome", " "), "PIX: cidade do recebedor não informada"},
      {"CEP curto", Br("k", "", "Nome", "Cidade", "1234"), "PIX: o CEP deve ter 8 dígitos"},
  };
  for (const auto& c : casos) {
    try {
      c.br.Montar();
      ADD_FAILURE() << c.nome;
    } catch (const EBolError& e) {
      EXPECT_STREQ(e.what(), c.mensagem) << c.nome;
    }
  }
  TBolPixBRCode longo = Br("", std::string(78, 'u').c_str(), "Nome", "Cidade");
  EXPECT_EQ(Mensagem([&] { longo.Montar(); }), "PIX: a URL tem mais de 77 caracteres");
  // Without validation the URL is cut to the 77 characters its field holds.
  EXPECT_NE(longo.Montar(false).find("2577" + std::string(77, 'u') + "52040000"), std::string::npos);
  TBolPixBRCode txid = Br("k", "", "Nome", "Cidade");
  txid.TxId = std::string(26, 'T');
  EXPECT_EQ(Mensagem([&] { txid.Montar(); }), "PIX: o identificador da transação tem mais de 25 caracteres");
  // Field 26 holds 99 characters. The domain takes 18, the key 4 + 70, and the information 4 + 16,
  // which makes 112. Without validation the information is cut to the 3 characters that fit,
  // "inf", for exactly 99.
  TBolPixBRCode info = Br(std::string(70, 'k').c_str(), "", "Nome", "Cidade");
  info.InfoAdicional = "informação longa";
  EXPECT_EQ(Mensagem([&] { info.Montar(); }),
            "PIX: chave e informação adicional não cabem nos 99 caracteres do campo 26");
  EXPECT_NE(info.Montar(false).find("2699" "0014br.gov.bcb.pix" "0170" + std::string(70, 'k') + "0203inf52040000"),
            std::string::npos);
  TBolPixBRCode negativo = Br("k", "", "Nome", "Cidade");
  // The validating build refuses a negative value, even one of a single cent.
  negativo.Valor = bol::Money::FromCents(-1);
  EXPECT_THROW(negativo.Montar(), EBolError);
  // Without validation the payload is built from what there is.
  EXPECT_EQ(TBolPixBRCode{}.Montar(false).substr(0, 6), "000201");
}

TEST(TBolBoletoPIXQRCode, CobrancaDinamicaDoTitulo) {
  bol::TBolBoleto boleto;
  boleto.Cedente().Nome = "Empresa Exemplo";
  boleto.Cedente().Cidade = "Curitiba";
  boleto.Cedente().CEP = "80010-000";
  auto& titulo = boleto.CriarTituloNaLista();
  EXPECT_EQ(titulo.QrCode().emv, "");

  // PIXQRCodeDinamico stores the URL and TXID as given. It builds emv from the URL without its
  // scheme, the cedente's name and city, and the digits of the CEP, matching a builder filled by
  // hand.
  titulo.QrCode().PIXQRCodeDinamico("https://pix.example.com/cobv/abc", "TX123", titulo);
  EXPECT_EQ(titulo.QrCode().url, "https://pix.example.com/cobv/abc");
  EXPECT_EQ(titulo.QrCode().txId, "TX123");
  TBolPixBRCode br;
  br.URL = "pix.example.com/cobv/abc";
  br.NomeRecebedor = "Empresa Exemplo";
  br.Cidade = "Curitiba";
  br.CEP = "80010000";
  EXPECT_EQ(titulo.QrCode().emv, br.Montar());
  EXPECT_NE(titulo.QrCode().emv.find("610880010000"), std::string::npos);

  // An empty URL or an empty TXID throws before anything is stored, so url, txId and emv keep the
  // previous charge's values.
  for (auto [url, tx] : {std::pair{"", "TX"}, std::pair{"u", ""}}) {
    try {
      titulo.QrCode().PIXQRCodeDinamico(url, tx, titulo);
      ADD_FAILURE() << url << "/" << tx;
    } catch (const EBolError& e) {
      EXPECT_STREQ(e.what(), "URL e TXID é obrigatório!");
    }
  }
  // A failed charge leaves the record as it was.
  EXPECT_EQ(titulo.QrCode().txId, "TX123");
}

TEST(TBolBoletoPIXQRCode, ErrosDoConstrutorSaoIgnorados) {
  bol::TBolBoleto boleto;  // no name, city or postal code
  auto& titulo = boleto.CriarTituloNaLista();
  // With no cedente data, the builder's validation errors do not reach the caller. The payload is
  // built anyway, and the missing CEP is written as eight zeros.
  titulo.QrCode().PIXQRCodeDinamico("pix.example.com/x", "T", titulo);
  EXPECT_NE(titulo.QrCode().emv.find("610800000000"), std::string::npos);
  EXPECT_EQ(titulo.QrCode().emv.substr(0, 12), "000201010212");
}

}  // namespace
