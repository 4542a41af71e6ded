// Sicoob (756) remittance records. The golden files of tests/fixtures/756
// (written by scripts/regenerate-golden through bolfile, never by a test) are
// first checked field by field against positions written here from the
// bank's CNAB 240 and CNAB 400 layouts, then the model, given the same JSON
// case, must write them byte for byte. The rules of single fields (interest,
// protest, postal code, messages, counters, refusals) are checked on the
// records the layout writes for small titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_bancoob_comum.h"

namespace {

using namespace bol;
using namespace bancoob_teste;
using TO = TBolTipoOcorrencia;
using BancoobRemessa = BancoobFixture;

// ===========================================================================
// CNAB 240 golden file: two titles (remessa240-bancoob.json).

TEST(BancoobGolden, Remessa240) {
  const std::vector<std::string> l = LinhasDoGolden("756", "remessa240-bancoob.rem");
  ASSERT_EQ(l.size(), 12u);
  const std::string nome = Texto("EMPRESA MODELO LTDA", 30);

  ConferirCampos(l[0], 240,
                 {{1, 3, "756"}, {4, 7, "0000"}, {8, 8, "0"}, {9, 17, Brancos(9)}, {18, 18, "2"},
                  {19, 32, "11222333000181"}, {33, 52, Texto("1234567", 20)}, {53, 53, "0"}, {54, 57, "3099"},
                  {58, 58, "5"}, {59, 70, "000000123456"}, {71, 71, "7"}, {72, 72, "0"}, {73, 102, nome},
                  {103, 132, Texto("SICOOB", 30)}, {133, 142, Brancos(10)}, {143, 143, "1"},
                  {144, 151, "12032025"}, {152, 157, "093015"}, {158, 163, "000015"}, {164, 166, "081"},
                  {167, 171, "00000"}, {172, 240, Brancos(69)}},
                 "header de arquivo");
  ConferirCampos(l[1], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "1"}, {9, 9, "R"}, {10, 11, "01"}, {12, 13, "  "},
                  {14, 16, "040"}, {17, 17, " "}, {18, 18, "2"}, {19, 33, "011222333000181"}, {34, 53, Brancos(20)},
                  {54, 54, "0"}, {55, 58, "3099"}, {59, 59, "5"}, {60, 71, "000000123456"}, {72, 72, "7"},
                  {73, 73, " "}, {74, 103, nome}, {104, 183, Brancos(80)}, {184, 191, "00000015"},
                  {192, 199, "12032025"}, {200, 207, "00000000"}, {208, 240, Brancos(33)}},
                 "header de lote");

  // Title 1: a payer CPF (the payer becomes a natural person), interest per
  // day without a code (code 1), discounts, fine, protest in 5 calendar days,
  // two message lines.
  ConferirCampos(l[2], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "0"}, {19, 22, "3099"}, {23, 23, "5"}, {24, 35, "000000123456"},
                  {36, 36, "7"}, {37, 37, " "}, {38, 47, "0000001230"}, {48, 49, "01"}, {50, 51, "01"},
                  {52, 52, "4"}, {53, 57, Brancos(5)}, {58, 58, "1"}, {59, 59, "0"}, {60, 60, " "}, {61, 61, "2"},
                  {62, 62, "2"}, {63, 77, Texto("NF1001", 15)}, {78, 85, "10032025"}, {86, 100, "000000000012345"},
                  {101, 105, "00000"}, {106, 106, " "}, {107, 108, "02"}, {109, 109, "A"}, {110, 117, "01032025"},
                  {118, 118, "1"}, {119, 126, "11032025"}, {127, 141, "000000000000015"}, {142, 142, "1"},
                  {143, 150, "05032025"}, {151, 165, "000000000000500"}, {166, 180, Zeros(15)},
                  {181, 195, "000000000000150"}, {196, 220, Texto("SEU-1", 25)}, {221, 221, "1"}, {222, 223, "05"},
                  {224, 224, "0"}, {225, 227, Brancos(3)}, {228, 229, "09"}, {230, 239, Zeros(10)},
                  {240, 240, " "}},
                 "segmento P, título 1");
  ConferirCampos(l[3], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00002"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "1"}, {19, 33, "000012345678909"}, {34, 73, Texto("JOAO DA SILVA", 40)},
                  {74, 113, Texto("RUA DAS FLORES 100 APTO 2", 40)}, {114, 128, Texto("CENTRO", 15)},
                  {129, 136, "12345678"}, {137, 151, Texto("SAO PAULO", 15)}, {152, 153, "SP"}, {154, 154, "2"},
                  {155, 169, "011444777000161"}, {170, 199, Texto("AVALISTA SA", 30)}, {200, 209, Brancos(10)},
                  {210, 212, "000"}, {213, 240, Brancos(28)}},
                 "segmento Q, título 1");
  ConferirCampos(l[4], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00003"}, {14, 14, "R"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "1"}, {19, 26, "07032025"}, {27, 41, "000000000000200"}, {42, 42, "0"},
                  {43, 50, Zeros(8)}, {51, 65, Zeros(15)}, {66, 66, "2"}, {67, 74, "11032025"},
                  {75, 89, "000000000000200"}, {90, 99, Brancos(10)},
                  {100, 139, Texto("NAO RECEBER APOS 30 DIAS DO VENCIMENTO", 40)},
                  {140, 179, Texto("JUROS DE R$ 0,15 AO DIA", 40)}, {180, 199, Brancos(20)}, {200, 207, "10042025"},
                  {208, 210, "000"}, {211, 215, "00000"}, {216, 216, " "}, {217, 228, Zeros(12)},
                  {229, 230, Brancos(2)}, {231, 231, "0"}, {232, 240, Brancos(9)}},
                 "segmento R, título 1");
  // The two lines joined by a blank, in lines of 40 that end where a word
  // ends: the last word of line 1 and the first of line 2 stay apart.
  ConferirCampos(l[5], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00004"}, {14, 14, "S"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "3"}, {19, 58, Texto("NAO RECEBER APOS 30 DIAS DO VENCIMENTO", 40)},
                  {59, 98, Texto("JUROS DE R$ 0,15 AO DIA", 40)}, {99, 218, Brancos(120)}, {219, 240, Brancos(22)}},
                 "segmento S, título 1");

  // Title 2: a write-off command, carteira 3, parcel 2, distributed by the
  // bank, a payer CNPJ
  // written as a natural person (it becomes a legal entity), a code "1"
  // without interest (it becomes "0"), negativation in 15 days, no guarantor,
  // no messages.
  ConferirCampos(l[6], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00005"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "02"}, {18, 18, "0"}, {19, 22, "3099"}, {23, 23, "5"}, {24, 35, "000000123456"},
                  {36, 36, "7"}, {37, 37, " "}, {38, 47, "0000000010"}, {48, 49, "02"}, {50, 51, "01"},
                  {52, 52, "4"}, {53, 57, Brancos(5)}, {58, 58, "3"}, {59, 59, "0"}, {60, 60, " "}, {61, 61, "2"},
                  {62, 62, "1"}, {63, 77, Texto("NF1002", 15)}, {78, 85, "15042025"}, {86, 100, "000000000100000"},
                  {101, 105, "00000"}, {106, 106, " "}, {107, 108, "32"}, {109, 109, "N"}, {110, 117, "02032025"},
                  {118, 118, "0"}, {119, 126, Zeros(8)}, {127, 141, Zeros(15)}, {142, 142, "0"},
                  {143, 150, Zeros(8)}, {151, 165, Zeros(15)}, {166, 180, Zeros(15)}, {181, 195, Zeros(15)},
                  {196, 220, Texto("SEU-2", 25)}, {221, 221, "8"}, {222, 223, "15"}, {224, 224, "0"},
                  {225, 227, Brancos(3)}, {228, 229, "09"}, {230, 239, Zeros(10)}, {240, 240, " "}},
                 "segmento P, título 2");
  ConferirCampos(l[7], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00006"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "02"}, {18, 18, "2"}, {19, 33, "011444777000161"},
                  {34, 73, Texto("COMERCIO EXEMPLO S/A", 40)}, {74, 113, Texto("AVENIDA BRASIL 2000", 40)},
                  {114, 128, Texto("JARDIM", 15)}, {129, 136, "70000000"}, {137, 151, Texto("BRASILIA", 15)},
                  {152, 153, "DF"}, {154, 154, "0"}, {155, 169, Zeros(15)}, {170, 199, Brancos(30)},
                  {200, 209, Brancos(10)}, {210, 212, "000"}, {213, 240, Brancos(28)}},
                 "segmento Q, título 2");
  ConferirCampos(l[8], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00007"}, {14, 14, "R"}, {15, 15, " "},
                  {16, 17, "02"}, {18, 18, "0"}, {19, 26, Zeros(8)}, {27, 41, Zeros(15)}, {42, 42, "0"},
                  {43, 50, Zeros(8)}, {51, 65, Zeros(15)}, {66, 66, "0"}, {67, 74, Zeros(8)}, {75, 89, Zeros(15)},
                  {90, 99, Brancos(10)}, {100, 139, Brancos(40)}, {140, 179, Brancos(40)}, {180, 199, Brancos(20)},
                  {200, 207, Zeros(8)}, {208, 210, "000"}, {211, 215, "00000"}, {216, 216, " "},
                  {217, 228, Zeros(12)}, {229, 230, Brancos(2)}, {231, 231, "0"}, {232, 240, Brancos(9)}},
                 "segmento R, título 2");
  ConferirCampos(l[9], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00008"}, {14, 14, "S"}, {15, 15, " "},
                  {16, 17, "02"}, {18, 18, "3"}, {19, 218, Brancos(200)}, {219, 240, Brancos(22)}},
                 "segmento S, título 2");

  // Ten records in the batch (header, eight segments, trailer), two titles,
  // 123.45 + 1000.00; twelve in the file.
  ConferirCampos(l[10], 240,
                 {{1, 3, "756"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, Brancos(9)}, {18, 23, "000010"},
                  {24, 29, "000002"}, {30, 46, "00000000000112345"}, {47, 115, Zeros(69)},
                  {116, 240, Brancos(125)}},
                 "trailer de lote");
  ConferirCampos(l[11], 240,
                 {{1, 3, "756"}, {4, 7, "9999"}, {8, 8, "9"}, {9, 17, Brancos(9)}, {18, 23, "000001"},
                  {24, 29, "000012"}, {30, 35, "000000"}, {36, 240, Brancos(205)}},
                 "trailer de arquivo");

  EXPECT_EQ(RemessaDoCaso("756", "remessa240-bancoob.json"), LerBytes(Fixture("remessa240-bancoob.rem")));
}

// ===========================================================================
// CNAB 400 golden file: two titles (remessa400-bancoob.json).

TEST(BancoobGolden, Remessa400) {
  const std::vector<std::string> l = LinhasDoGolden("756", "remessa400-bancoob.rem");
  ASSERT_EQ(l.size(), 4u);

  // A name of 20 characters stands right-aligned, ten blanks before it.
  ConferirCampos(l[0], 400,
                 {{1, 1, "0"}, {2, 2, "1"}, {3, 9, "REMESSA"}, {10, 11, "01"}, {12, 19, "COBRANÇA"},
                  {20, 26, Brancos(7)}, {27, 30, "3099"}, {31, 31, "5"}, {32, 40, "001234567"}, {41, 46, Brancos(6)},
                  {47, 76, Brancos(10) + "EMPRESA MODELO LTDA."}, {77, 94, Texto("756BANCOOBCED", 18)},
                  {95, 100, "120325"}, {101, 107, "0000015"}, {108, 394, Brancos(287)}, {395, 400, "000001"}},
                 "header");

  // Title 1: distributed by the bank, kind DMI written as its first two
  // characters, instructions
  // zero-filled, interest rate 1.5 and fine 2 with four decimals, a discount
  // date without value, three message lines trimmed and joined by blanks,
  // the words that fit in 40.
  // The record's texts are upper case without accents.
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"}, {2, 3, "02"}, {4, 17, "11222333000181"}, {18, 21, "3099"}, {22, 22, "5"},
                  {23, 30, "00123456"}, {31, 31, "7"}, {32, 37, "000000"}, {38, 62, Texto("SEU-1", 25)},
                  {63, 74, "000000001230"}, {75, 76, "01"}, {77, 78, "00"}, {79, 85, Brancos(7)}, {86, 88, "000"},
                  {89, 89, "0"}, {90, 94, "00000"}, {95, 95, "0"}, {96, 101, "000000"}, {102, 105, Brancos(4)},
                  {106, 106, "2"}, {107, 108, "01"}, {109, 110, "01"}, {111, 120, Texto("NF1001", 10)},
                  {121, 126, "100325"}, {127, 139, "0000000012345"}, {140, 142, "756"}, {143, 146, "3099"},
                  {147, 147, "5"}, {148, 149, "DM"}, {150, 150, "1"}, {151, 156, "010325"}, {157, 158, "01"},
                  {159, 160, "02"}, {161, 166, "015000"}, {167, 172, "020000"}, {173, 173, "1"},
                  {174, 179, "050325"}, {180, 192, Zeros(13)}, {193, 193, "9"}, {194, 218, Zeros(25)},
                  {219, 220, "01"}, {221, 234, "00012345678909"}, {235, 274, Texto("JOAO DA SILVA", 40)},
                  {275, 311, Texto("RUA DAS FLORES 100", 37)}, {312, 326, Texto("CENTRO", 15)},
                  {327, 334, "12345678"}, {335, 349, Texto("SAO PAULO", 15)}, {350, 351, "SP"},
                  {352, 391, Texto("PAGAR ATE O VENCIMENTO APOS, JUROS", 40)}, {392, 393, "05"}, {394, 394, " "},
                  {395, 400, "000002"}},
                 "detalhe, título 1");
  // Title 2: due-date change (06), parcel 3, kind NP (02), distributed by the
  // beneficiary, discount, a payer of another kind (99), no messages.
  ConferirCampos(l[2], 400,
                 {{1, 1, "1"}, {2, 3, "02"}, {4, 17, "11222333000181"}, {18, 21, "3099"}, {22, 22, "5"},
                  {23, 30, "00123456"}, {31, 31, "7"}, {32, 37, "000000"}, {38, 62, Texto("SEU-2", 25)},
                  {63, 74, "000000000010"}, {75, 76, "03"}, {77, 78, "00"}, {79, 85, Brancos(7)}, {86, 88, "000"},
                  {89, 89, "0"}, {90, 94, "00000"}, {95, 95, "0"}, {96, 101, "000000"}, {102, 105, Brancos(4)},
                  {106, 106, "2"}, {107, 108, "01"}, {109, 110, "06"}, {111, 120, Texto("NF1002", 10)},
                  {121, 126, "150425"}, {127, 139, "0000000100000"}, {140, 142, "756"}, {143, 146, "3099"},
                  {147, 147, "5"}, {148, 149, "02"}, {150, 150, "0"}, {151, 156, "020325"}, {157, 158, "00"},
                  {159, 160, "00"}, {161, 166, "000000"}, {167, 172, "000000"}, {173, 173, "2"},
                  {174, 179, "100425"}, {180, 192, "0000000001000"}, {193, 193, "9"}, {194, 218, Zeros(25)},
                  {219, 220, "99"}, {221, 234, "11444777000161"}, {235, 274, Texto("COMERCIO EXEMPLO S/A", 40)},
                  {275, 311, Texto("AVENIDA PAULISTA 2000", 37)}, {312, 326, Texto("BELA VISTA", 15)},
                  {327, 334, "01310100"}, {335, 349, Texto("SAO PAULO", 15)}, {350, 351, "SP"},
                  {352, 391, Brancos(40)}, {392, 393, "00"}, {394, 394, " "}, {395, 400, "000003"}},
                 "detalhe, título 2");
  ConferirCampos(l[3], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000004"}}, "trailer");

  EXPECT_EQ(RemessaDoCaso("756", "remessa400-bancoob.json"), LerBytes(Fixture("remessa400-bancoob.rem")));
}

// ===========================================================================
// CNAB 240 rules on single titles

TEST_F(BancoobRemessa, Segmentos240NumeradosNoLoteEZeradosPeloHeader) {
  TBolBancoob& b = Bancoob();
  b.GerarRegistroHeader240(1);
  std::vector<std::string> segmentos;
  for (int i = 0; i < 2; ++i)
    for (const std::string& r : Registros(b.GerarRegistroTransacao240(Titulo()))) segmentos.push_back(r);
  ASSERT_EQ(segmentos.size(), 8u);
  const char* letras = "PQRSPQRS";
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Campo(segmentos[static_cast<std::size_t>(i)], 9, 13), FormatarNumero(i + 1, 5, "n")) << i;
    EXPECT_EQ(Campo(segmentos[static_cast<std::size_t>(i)], 14, 14), std::string(1, letras[i])) << i;
  }
  EXPECT_EQ(b.NumeroSequencialRegistroNoLote(), 8);
  EXPECT_EQ(b.ValorTotalDocs(), Money::FromCents(24690));

  // A header starts a new batch, also after a remittance left unfinished.
  b.GerarRegistroHeader240(2);
  EXPECT_EQ(b.NumeroSequencialRegistroNoLote(), 0);
  EXPECT_EQ(b.ValorTotalDocs(), Money());
  EXPECT_EQ(Campo(Registros(b.GerarRegistroTransacao240(Titulo()))[0], 9, 13), "00001");

  // The trailer counts the list's items and clears the total.
  TBolLinhas itens{"header", "título"};
  const auto trailers = Registros(b.GerarRegistroTrailler240(itens));
  ASSERT_EQ(trailers.size(), 2u);
  EXPECT_EQ(Campo(trailers[0], 18, 23), "000006");
  EXPECT_EQ(Campo(trailers[0], 24, 29), "000001");
  EXPECT_EQ(Campo(trailers[0], 30, 46), "00000000000012345");
  EXPECT_EQ(Campo(trailers[1], 24, 29), "000008");
  EXPECT_EQ(b.ValorTotalDocs(), Money());
}

TEST_F(BancoobRemessa, JurosDoSegmentoP) {
  struct Caso {
    const char* name;
    const char* codigoAntes;  // empty: no CodigoMora
    TBolCodigoJuros tipo;
    int64_t centavos;
    TDate data;
    std::string codigo;      // P 118 and the title's CodigoMora afterwards
    std::string dataCampo;   // P 119-126
    std::string valorCampo;  // P 127-141
  };
  const TDate d = EncodeDate(2025, 3, 11);
  const Caso casos[] = {
      {"per day, no code", "", TBolCodigoJuros::cjValorDia, 15, d, "1", "11032025", "000000000000015"},
      {"monthly rate, no code", "", TBolCodigoJuros::cjTaxaMensal, 200, d, "2", "11032025", "000000000000200"},
      {"other kind, no code", "", TBolCodigoJuros::cjIsento, 15, d, "0", "11032025", Zeros(15)},
      {"code kept", "2", TBolCodigoJuros::cjValorDia, 15, d, "2", "11032025", "000000000000015"},
      {"no date", "", TBolCodigoJuros::cjValorDia, 15, 0, "1", "00000000", "000000000000015"},
      // No interest: code 0 whatever the title said.
      {"code 1 without interest", "1", TBolCodigoJuros::cjValorDia, 0, d, "0", "00000000", Zeros(15)},
      {"nothing", "", TBolCodigoJuros::cjValorDia, 0, 0, "0", "00000000", Zeros(15)},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    if (*c.codigoAntes) t.SetCodigoMora(c.codigoAntes);
    t.CodigoMoraJuros = c.tipo;
    t.ValorMoraJuros = Money::FromCents(c.centavos);
    t.DataMoraJuros = c.data;
    const std::string p = Registros(Bancoob().GerarRegistroTransacao240(t))[0];
    EXPECT_EQ(Campo(p, 118, 118), c.codigo) << c.name;
    EXPECT_EQ(Campo(p, 119, 126), c.dataCampo) << c.name;
    EXPECT_EQ(Campo(p, 127, 141), c.valorCampo) << c.name;
    EXPECT_EQ(t.CodigoMora(), c.codigo) << c.name;
  }
}

TEST_F(BancoobRemessa, ProtestoDoSegmentoP) {
  using CN = TBolCodigoNegativacao;
  struct Caso {
    const char* name;
    CN codigo;
    TBolTipoDiasIntrucao tipoDias;
    int diasProtesto;
    int diasNegativacao;
    const char* campo;  // P 221-223
  };
  const Caso casos[] = {
      {"calendar days", CN::cnProtestarCorrido, TBolTipoDiasIntrucao::diUteis, 5, 0, "105"},
      {"business days", CN::cnProtestarUteis, TBolTipoDiasIntrucao::diCorridos, 5, 0, "205"},
      {"by the kind of days, calendar", CN::cnNenhum, TBolTipoDiasIntrucao::diCorridos, 30, 0, "130"},
      {"by the kind of days, business", CN::cnNaoNegativar, TBolTipoDiasIntrucao::diUteis, 10, 0, "210"},
      {"negativation", CN::cnNegativar, TBolTipoDiasIntrucao::diCorridos, 5, 15, "815"},
      {"no protest days", CN::cnProtestarCorrido, TBolTipoDiasIntrucao::diCorridos, 0, 0, "300"},
      {"negativation without days", CN::cnNegativar, TBolTipoDiasIntrucao::diCorridos, 5, 0, "300"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.CodigoNegativacao = c.codigo;
    t.SetTipoDiasProtesto(c.tipoDias);
    t.SetDiasDeProtesto(c.diasProtesto);
    t.DiasDeNegativacao = c.diasNegativacao;
    EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(t))[0], 221, 223), c.campo) << c.name;
  }
}

TEST_F(BancoobRemessa, CodigosDoSegmentoP) {
  // Emission code by who issues the boleto (a pre-emitted boleto is the
  // bank's).
  const std::pair<TBolResponEmissao, const char*> emissoes[] = {
      {TBolResponEmissao::tbCliEmite, "2"},       {TBolResponEmissao::tbBancoEmite, "1"},
      {TBolResponEmissao::tbBancoReemite, "3"},   {TBolResponEmissao::tbBancoNaoReemite, "4"},
      {TBolResponEmissao::tbBancoPreEmite, "1"},
  };
  for (const auto& [r, codigo] : emissoes) {
    Cedente().ResponEmissao = r;
    EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(Titulo()))[0], 61, 61), codigo) << ToString(r);
  }
  // Kinds of document, compared exactly.
  const std::pair<const char*, const char*> especies[] = {
      {"CH", "01"}, {"DM", "02"}, {"DMI", "03"}, {"NP", "12"}, {"DD", "24"}, {"BDP", "32"},
      {"CPR", "99"}, {"dm", "99"}, {"XYZ", "99"},
  };
  for (const auto& [especie, codigo] : especies) {
    TBolTitulo& t = Titulo();
    t.EspecieDoc = especie;
    EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(t))[0], 107, 108), codigo) << especie;
  }
  // An empty modality is "02"; parcel 0 is "01"; a carteira the barcode
  // refuses is written as it is.
  Cedente().Modalidade = " ";
  TBolTitulo& t = Titulo("1230", "2");
  const std::string p = Registros(Bancoob().GerarRegistroTransacao240(t))[0];
  EXPECT_EQ(Campo(p, 48, 49), "01");
  EXPECT_EQ(Campo(p, 50, 51), "02");
  EXPECT_EQ(Campo(p, 58, 58), "2");
  // Operation number: its digits, zero-filled.
  Cedente().Operacao = "12.345-6";
  EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(Titulo()))[0], 230, 239), "0000123456");
}

TEST_F(BancoobRemessa, PagadorDoSegmentoQ) {
  struct Caso {
    const char* name;
    TBolPessoa antes;
    const char* documento;
    TBolPessoa depois;
    const char* tipo;
  };
  const Caso casos[] = {
      {"CPF of a legal entity", TBolPessoa::pJuridica, "123.456.789-09", TBolPessoa::pFisica, "1"},
      {"CNPJ of a natural person", TBolPessoa::pFisica, "11.444.777/0001-61", TBolPessoa::pJuridica, "2"},
      {"no document", TBolPessoa::pOutras, "", TBolPessoa::pFisica, "1"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.Sacado->Pessoa = c.antes;
    t.Sacado->CNPJCPF = c.documento;
    EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(t))[1], 18, 18), c.tipo) << c.name;
    EXPECT_EQ(t.Sacado->Pessoa, c.depois) << c.name;
  }
  // The postal code's eight digits, whichever way it is held.
  for (const char* cep : {"12345-678", "12345678", "12.345-678"}) {
    TBolTitulo& t = Titulo();
    t.Sacado->CEP = cep;
    EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(t))[1], 129, 136), "12345678") << cep;
  }
  // Guarantor kinds.
  const std::pair<TBolPessoa, const char*> avalistas[] = {
      {TBolPessoa::pFisica, "1"}, {TBolPessoa::pJuridica, "2"}, {TBolPessoa::pOutras, "9"}, {TBolPessoa::pNenhum, " "}};
  for (const auto& [pessoa, tipo] : avalistas) {
    TBolTitulo& t = Titulo();
    t.Sacado->SacadoAvalista.Pessoa = pessoa;
    t.Sacado->SacadoAvalista.CNPJCPF = "123.456.789-09";
    EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(t))[1], 154, 169), std::string(tipo) + "000012345678909")
        << ToString(pessoa);
  }
}

TEST_F(BancoobRemessa, MensagensDoSegmentoS) {
  // Three lines of 30 characters, each one word: joined by blanks, two do
  // not fit in 40, so each chunk holds one line; a CR or LF inside a line
  // is dropped, and an empty line adds no blank.
  TBolTitulo& t = Titulo();
  const std::string a(30, 'A'), b(30, 'B'), c(30, 'C');
  t.Mensagem = {a, b + "\r\n", " ", c};
  const auto r = Registros(Bancoob().GerarRegistroTransacao240(t));
  EXPECT_EQ(Campo(r[3], 19, 58), Texto(a, 40));
  EXPECT_EQ(Campo(r[3], 59, 98), Texto(b, 40));
  EXPECT_EQ(Campo(r[3], 99, 218), Texto(c, 40) + Brancos(80));
  // Short lines share a chunk, a blank between them.
  t.Mensagem = {"PAGAR ATE O VENCIMENTO", "APOS, JUROS"};
  EXPECT_EQ(Campo(Registros(Bancoob().GerarRegistroTransacao240(t))[3], 19, 58),
            Texto("PAGAR ATE O VENCIMENTO APOS, JUROS", 40));
  // Segment R carries the first 40 characters of lines 1 and 2.
  EXPECT_EQ(Campo(r[2], 100, 139), Texto(a, 40));
  EXPECT_EQ(Campo(r[2], 140, 179), Texto(b, 40));
  // A word longer than a chunk is cut every 40 characters; beyond 200
  // characters nothing is written.
  t.Mensagem = {std::string(150, 'X'), std::string(100, 'Y')};
  const auto s = Registros(Bancoob().GerarRegistroTransacao240(t))[3];
  EXPECT_EQ(Campo(s, 179, 218), std::string(40, 'Y'));
  EXPECT_EQ(Campo(s, 219, 240), Brancos(22));
}

TEST_F(BancoobRemessa, CampoQueNaoCabeNaoMudaNada240) {
  TBolBancoob& b = Bancoob();
  b.GerarRegistroHeader240(1);
  TBolTitulo& t = Titulo();
  t.Sacado->Pessoa = TBolPessoa::pJuridica;
  t.Sacado->CNPJCPF = "123.456.789-09";
  t.SetCodigoMora("1");  // no interest: the writer would settle it to "0"
  t.Sacado->CEP = "123456789";
  EXPECT_EQ(Mensagem([&] { b.GerarRegistroTransacao240(t); }),
            "Registro segmento Q, campo CEP do pagador (posições 129 a 136): o texto \"123456789\" não cabe em 8 "
            "caracteres");
  EXPECT_EQ(t.Sacado->Pessoa, TBolPessoa::pJuridica);
  EXPECT_EQ(t.CodigoMora(), "1");
  EXPECT_EQ(b.NumeroSequencialRegistroNoLote(), 0);
  EXPECT_EQ(b.ValorTotalDocs(), Money());

  TBolTitulo& u = Titulo();
  u.SetDiasDeProtesto(120);
  EXPECT_EQ(Mensagem([&] { b.GerarRegistroTransacao240(u); }),
            "Registro segmento P, campo número de dias para protesto (posições 222 a 223): o valor 120 não cabe em 2 "
            "dígitos");
}

// ===========================================================================
// CNAB 400 rules on single titles

TEST_F(BancoobRemessa, Detalhe400) {
  TBolLinhas remessa{"header"};
  TBolTitulo& t = Titulo();
  t.Mensagem = {"A ", " B", "C"};
  t.DataDesconto = EncodeDate(2025, 3, 5);
  Bancoob().GerarRegistroTransacao400(t, remessa);
  ASSERT_EQ(remessa.size(), 2u);
  const std::string& d = remessa[1];
  EXPECT_EQ(Campo(d, 352, 391), Texto("A B C", 40));
  // A discount date without a value is still written.
  EXPECT_EQ(Campo(d, 174, 192), "050325" + Zeros(13));
  EXPECT_EQ(Campo(d, 75, 76), "01");
  EXPECT_EQ(Campo(d, 395, 400), "000002");
  // The writer leaves the title and the CNAB 240 counters alone.
  EXPECT_EQ(t.CodigoMora(), "");
  EXPECT_EQ(Bancoob().NumeroSequencialRegistroNoLote(), 0);

  const std::pair<const char*, const char*> especies[] = {
      {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"ND", "11"}, {"DS", "12"},
      {" DM ", "01"}, {"DMI", "DM"}, {"LC", "LC"}, {"ds", "DS"}, {"", "  "},
  };
  for (const auto& [especie, codigo] : especies) {
    TBolTitulo& u = Titulo();
    u.EspecieDoc = especie;
    Bancoob().GerarRegistroTransacao400(u, remessa);
    EXPECT_EQ(Campo(remessa.back(), 148, 149), codigo) << especie;
  }
}

TEST_F(BancoobRemessa, BeneficiarioNoCnab400) {
  // A CPF is preceded by blanks, not zeros; an account of ten digits with
  // zeros in front keeps its last eight.
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("012.345.678-90");
  Cedente().SetConta("0012345678");
  TBolLinhas remessa;
  Bancoob().GerarRegistroTransacao400(Titulo(), remessa);
  EXPECT_EQ(Campo(remessa[0], 2, 31), "01   01234567890309951234567" "87");

  // An account with more than eight significant digits is refused, not cut.
  Cedente().SetConta("1234567890");
  EXPECT_EQ(Mensagem([&] { Bancoob().GerarRegistroTransacao400(Titulo(), remessa); }),
            "Registro detalhe CNAB 400, campo conta corrente (posições 23 a 30): o texto \"1234567890\" não cabe em 8 "
            "caracteres");
  EXPECT_EQ(remessa.size(), 1u);
}

TEST_F(BancoobRemessa, CarteiraVaziaNoCnab400) {
  TBolLinhas remessa;
  TBolTitulo& t = Titulo("1230", "");
  EXPECT_EQ(Mensagem([&] { Bancoob().GerarRegistroTransacao400(t, remessa); }), "Carteira Inválida.\r\n");
  EXPECT_TRUE(remessa.empty());
  // Any other carteira is written (upper-cased with the record).
  t.SetCarteira("9");
  EXPECT_NO_THROW(Bancoob().GerarRegistroTransacao400(t, remessa));
  EXPECT_EQ(remessa.size(), 1u);
}

TEST_F(BancoobRemessa, Header400ComDataDoRelogio) {
  TBolLinhas remessa;
  boleto.DataArquivo = EncodeDate(2024, 1, 2);  // the header takes today's date, not this one
  Cedente().Nome = "Uma razão social bem mais longa que trinta letras";
  Bancoob().GerarRegistroHeader400(7, remessa);
  ASSERT_EQ(remessa.size(), 1u);
  EXPECT_EQ(Campo(remessa[0], 95, 107), "1203250000007");
  EXPECT_EQ(Campo(remessa[0], 47, 76), "UMA RAZAO SOCIAL BEM MAIS LONG");
}

}  // namespace
