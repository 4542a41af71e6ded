// Golden remittance files of the generic records (tests/fixtures/generic,
// written by scripts/regenerate-golden through bolfile, never by a test).
// Each golden file is first checked field by field against positions written
// here from the CNAB 400 and CNAB 240 layouts, and for its bytes (Windows-1252,
// CR LF after every line, the last included, no byte-order mark); then the
// model, given the same JSON case, must write it byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "boleto/BolTexto.h"
#include "tests/boleto/CnabTeste.h"

namespace {

using namespace bol;

std::string Fixture(const std::string& nome) {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  return std::string(raiz ? raiz : "tests/fixtures") + "/generic/" + nome;
}

using goldenteste::LerBytes;

std::vector<std::string> LinhasDoGolden(const std::string& nome) { return goldenteste::LinhasDoGolden(Fixture(nome)); }

std::string Pos(std::string_view linha, int first, int last) {
  return std::string(Utf8Mid(linha, static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

struct Campo {
  int first, last;
  std::string esperado;
};

void Conferir(const std::string& linha, std::size_t largura, std::initializer_list<Campo> campos,
              const std::string& onde) {
  EXPECT_EQ(Utf8Length(linha), largura) << onde;
  for (const Campo& c : campos)
    EXPECT_EQ(Pos(linha, c.first, c.last), c.esperado) << onde << " posições " << c.first << " a " << c.last;
}

std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Z(int n) { return std::string(static_cast<std::size_t>(n), '0'); }

std::string RemessaDoCaso(const std::string& caso) { return goldenteste::RemessaDoCaso(Fixture(caso)); }

// The base layout (no bank): Numero 0, Nome "Não definido"; it writes no
// detail records, so a CNAB 400 file is its header and trailer.
TEST(RemessaGolden, Cnab400Base) {
  const auto l = LinhasDoGolden("remessa400-base.rem");
  ASSERT_EQ(l.size(), 2u);
  // header; its texts upper case without accents.
  Conferir(l[0], 400,
           {{1, 11, "01REMESSA01"},
            {12, 26, "COBRANCA" + B(7)},
            {27, 46, "00000000000004567890"},
            {47, 76, "EMPRESA DE TESTE ACAO LTDA" + B(4)},
            {77, 79, "000"},
            {80, 94, "NAO DEFINIDO" + B(3)},
            {95, 100, "030125"},
            {101, 107, B(7)},
            {108, 110, B(3)},
            {111, 117, "0000015"},
            {118, 394, B(277)},
            {395, 400, "000001"}},
           "header");
  Conferir(l[1], 400, {{1, 1, "9"}, {2, 394, B(393)}, {395, 400, "000002"}}, "trailer");
  EXPECT_EQ(RemessaDoCaso("remessa400-base.json"), LerBytes(Fixture("remessa400-base.rem")));
}

TEST(RemessaGolden, Cnab400SemAcentos) {
  const auto l = LinhasDoGolden("remessa400-sem-acentos.rem");
  ASSERT_EQ(l.size(), 2u);
  // The texts upper case without accents, as without the file's accent
  // removal. DataArquivo 0: today (the case's Agora).
  Conferir(l[0], 400,
           {{47, 76, "EMPRESA DE TESTE ACAO LTDA" + B(4)},
            {80, 94, "NAO DEFINIDO" + B(3)},
            {95, 100, "020125"},
            {111, 117, "0000001"}},
           "header");
  const std::string bytes = LerBytes(Fixture("remessa400-sem-acentos.rem"));
  for (const char c : bytes)
    EXPECT_TRUE((c >= 32 && c <= 126) || c == '\r' || c == '\n') << static_cast<int>(static_cast<unsigned char>(c));
  EXPECT_EQ(RemessaDoCaso("remessa400-sem-acentos.json"), bytes);
}

TEST(RemessaGolden, Cnab240Base) {
  const auto l = LinhasDoGolden("remessa240-base.rem");
  // File and batch headers, one empty line per title (the base writes no
  // segments), batch and file trailers.
  ASSERT_EQ(l.size(), 6u);
  const std::string nome = "EMPRESA DE TESTE ACAO LTDA" + B(4);
  // Conta 12345 stored 0000012345 (TamanhoConta 10), zero-filled to 12; the
  // account digit "1X" gives "1" and its last character "X" as the
  // agency/account digit.
  const std::string bloco = "0000000123451X";
  Conferir(l[0], 240,
           {{1, 3, "000"},
            {4, 7, "0000"},
            {8, 8, "0"},
            {9, 17, B(9)},
            {18, 18, "2"},
            {19, 32, "11222333000181"},
            {33, 52, "00000000000000123456"},
            {53, 57, "01234"},
            {58, 58, "5"},
            {59, 72, bloco},
            {73, 102, nome},
            {103, 132, "NAO DEFINIDO" + B(18)},
            {133, 142, B(10)},
            {143, 143, "1"},
            {144, 151, "02012025"},
            {152, 157, "101112"},
            {158, 163, "000007"},
            {164, 166, "087"},
            {167, 171, "01600"},
            {172, 191, B(20)},
            {192, 211, "REMESSA-PRODUCAO" + B(4)},
            {212, 240, B(29)}},
           "header de arquivo");
  Conferir(l[1], 240,
           {{1, 3, "000"},
            {4, 7, "0001"},
            {8, 8, "1"},
            {9, 9, "R"},
            {10, 11, "01"},
            {12, 13, B(2)},
            {14, 16, "045"},
            {17, 17, " "},
            {18, 18, "2"},
            {19, 33, "011222333000181"},
            {34, 53, "00000000000000123456"},
            {54, 58, "01234"},
            {59, 59, "5"},
            {60, 73, bloco},
            {74, 103, nome},
            {104, 183, B(80)},
            {184, 191, "00000007"},
            {192, 199, "02012025"},
            {200, 207, "00000000"},
            {208, 240, B(33)}},
           "header de lote");
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[3], "");
  // Without counts of the layout: 3 x 2 titles + 2, and + 4.
  Conferir(l[4], 240,
           {{1, 3, "000"},
            {4, 7, "0001"},
            {8, 8, "5"},
            {9, 17, B(9)},
            {18, 23, "000008"},
            {24, 29, "000000"},
            {30, 46, Z(17)},
            {47, 115, Z(69)},
            {116, 240, B(125)}},
           "trailer de lote");
  Conferir(l[5], 240,
           {{1, 3, "000"}, {4, 7, "9999"}, {8, 8, "9"}, {9, 17, B(9)}, {18, 23, "000001"}, {24, 29, "000010"},
            {30, 35, "000000"}, {36, 240, B(205)}},
           "trailer de arquivo");
  EXPECT_EQ(RemessaDoCaso("remessa240-base.json"), LerBytes(Fixture("remessa240-base.rem")));
}

}  // namespace
