// Cresol (133) remittance records. The golden files of tests/fixtures/133
// (written by scripts/regenerate-golden through bolfile, never by a test) are
// first checked field by field against positions written here from the
// bank's CNAB 400 and CNAB 240 layouts, then the model, given the same JSON
// case, must write them byte for byte. The rules of single fields (command
// codes, kinds of document, interest, fine, issuer, counters, refusals) are
// checked on the records the layout writes for small titles.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_cresol_comum.h"

namespace {

using namespace bol;
using namespace cresol_teste;
using TO = TBolTipoOcorrencia;
using CresolRemessa = CresolFixture;

// ===========================================================================
// CNAB 400 golden file: two titles (remessa400-cresol.json).

TEST(CresolGolden, Remessa400) {
  // LinhasDoGolden reads the fixture file and splits it into records. The fields are checked
  // before the regenerated bytes are compared, so a wrong golden file fails here rather than
  // agreeing with a wrong writer.
  const std::vector<std::string> l = LinhasDoGolden("133", "remessa400-cresol.rem");
  // There are five records: the header, the detail and record "2" of title 1, the detail of title
  // 2 (without a record "2"), and the trailer. Positions 395-400 number them 000001 to 000005.
  ASSERT_EQ(l.size(), 5u);

  // The name of 20 characters stands right-aligned; the date is today's.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"},
                  {12, 26, Texto("COBRANCA", 15)},
                  {27, 46, "00000000000001234567"},
                  {47, 76, Brancos(10) + "EMPRESA MODELO LTDA."},
                  {77, 79, "133"},
                  {80, 94, Texto("CRESOL", 15)},
                  {95, 100, "120325"},
                  {101, 108, Brancos(8)},
                  {109, 110, Brancos(2)},
                  {111, 117, "0000015"},
                  {118, 394, Brancos(277)},
                  {395, 400, "000001"}},
                 "header");

  // Title 1: carteira 9 and "nosso número" 1 as the title holds them (09,
  // 00000000001, digit 1), fine of 2 %, distributed by the bank, kind DM,
  // interest, discount, IOF and abatement, a payer CPF; three message lines:
  // the first is not written, the other two go into a record "2".
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"},
                  {2, 20, Brancos(19)},
                  {21, 21, "0"},
                  {22, 24, "009"},
                  {25, 29, "03099"},
                  {30, 36, "0123456"},
                  {37, 37, "7"},
                  {38, 62, Texto("SEU-1", 25)},
                  {63, 65, Brancos(3)},
                  {66, 66, "2"},
                  {67, 70, "0200"},
                  {71, 81, "00000000001"},
                  {82, 82, "1"},
                  {83, 92, Brancos(10)},
                  {93, 93, "1"},
                  {94, 94, " "},
                  {95, 104, Brancos(10)},
                  {105, 105, " "},
                  {106, 106, "2"},
                  {107, 108, "  "},
                  {109, 110, "01"},
                  {111, 120, Texto("NF1001", 10)},
                  {121, 126, "100325"},
                  {127, 139, "0000000012345"},
                  {140, 147, Brancos(8)},
                  {148, 149, "02"},
                  {150, 150, " "},
                  {151, 156, "010325"},
                  {157, 160, Brancos(4)},
                  {161, 173, "0000000000015"},
                  {174, 179, "050325"},
                  {180, 192, "0000000000500"},
                  {193, 205, "0000000000038"},
                  {206, 218, "0000000000150"},
                  {219, 220, "01"},
                  {221, 234, "00012345678909"},
                  {235, 274, Texto("JOAO DA SILVA", 40)},
                  {275, 314, Texto("RUA DAS FLORES 100 CENTRO SAO PAULO SP", 40)},
                  {315, 326, Brancos(12)},
                  {327, 334, "12345678"},
                  {335, 394, Brancos(60)},
                  {395, 400, "000002"}},
                 "detalhe, título 1");
  // Record "2" repeats the detail's identification at 367-394 (carteira 009, agency 03099, account
  // 0123456 and digit 7, "nosso número" and digit) so it can be matched to its title. Unused
  // message slots are blanks, and the four date/value pairs at 322-359 are zeros.
  ConferirCampos(l[2], 400,
                 {{1, 1, "2"},
                  {2, 81, Texto("NAO RECEBER APOS 30 DIAS", 80)},
                  {82, 161, Texto("JUROS DE R$ 0,15 AO DIA", 80)},
                  {162, 241, Brancos(80)},
                  {242, 321, Brancos(80)},
                  {322, 327, Zeros(6)},
                  {328, 340, Zeros(13)},
                  {341, 346, Zeros(6)},
                  {347, 359, Zeros(13)},
                  {360, 366, Brancos(7)},
                  {367, 369, "009"},
                  {370, 374, "03099"},
                  {375, 381, "0123456"},
                  {382, 382, "7"},
                  {383, 393, "00000000001"},
                  {394, 394, "1"},
                  {395, 400, "000003"}},
                 "mensagem, título 1");
  // Title 2: write-off (02), check digit P, distributed by the beneficiary, a
  // kind outside the table written as it is, a fine of 5.00 on 100.00 given
  // as an amount (5 %), a discount date before 2000 (zeros), a legal entity,
  // an address cut at 40.
  ConferirCampos(l[3], 400,
                 {{1, 1, "1"},
                  {2, 20, Brancos(19)},
                  {21, 21, "0"},
                  {22, 24, "009"},
                  {25, 29, "03099"},
                  {30, 36, "0123456"},
                  {37, 37, "7"},
                  {38, 62, Texto("SEU-2", 25)},
                  {63, 65, Brancos(3)},
                  {66, 66, "2"},
                  {67, 70, "0500"},
                  {71, 81, "00000000002"},
                  {82, 82, "P"},
                  {83, 92, Brancos(10)},
                  {93, 93, "2"},
                  {94, 105, Brancos(12)},
                  {106, 106, "2"},
                  {107, 108, "  "},
                  {109, 110, "02"},
                  {111, 120, Texto("NF1002", 10)},
                  {121, 126, "150425"},
                  {127, 139, "0000000010000"},
                  {140, 147, Brancos(8)},
                  {148, 149, "XY"},
                  {150, 150, " "},
                  {151, 156, "020325"},
                  {157, 160, Brancos(4)},
                  {161, 173, Zeros(13)},
                  {174, 179, "000000"},
                  {180, 192, "0000000001000"},
                  {193, 205, Zeros(13)},
                  {206, 218, Zeros(13)},
                  {219, 220, "02"},
                  {221, 234, "11444777000161"},
                  {235, 274, Texto("COMERCIO EXEMPLO S/A", 40)},
                  {275, 314, "AVENIDA PAULISTA 2000 BELA VISTA SAO PAU"},
                  {315, 326, Brancos(12)},
                  {327, 334, "01310100"},
                  {335, 394, Brancos(60)},
                  {395, 400, "000004"}},
                 "detalhe, título 2");
  // The trailer holds only its type and the last sequence number, which equals the count of
  // records.
  ConferirCampos(l[4], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000005"}}, "trailer");

  // RemessaDoCaso builds the remittance from the JSON case through the model. The comparison is
  // byte for byte, so padding and line endings count too.
  EXPECT_EQ(RemessaDoCaso("133", "remessa400-cresol.json"), LerBytes(Fixture("remessa400-cresol.rem")));
}

// ===========================================================================
// CNAB 240 golden file: two titles (remessa240-cresol.json).

TEST(CresolGolden, Remessa240) {
  // There are nine records: file header, batch header, segments P, Q and R of title 1, P and Q of
  // title 2, batch trailer and file trailer.
  const std::vector<std::string> l = LinhasDoGolden("133", "remessa240-cresol.rem");
  ASSERT_EQ(l.size(), 9u);
  const std::string nome = Texto("EMPRESA MODELO LTDA", 30);

  // The agency sits at 53-57 with its digit at 58, and the account fills 12 digits at 59-70 with
  // its digit at 71. The name is padded to 30, and the file number 15 is at 158-163, the number
  // the CNAB 400 header writes in 7 digits. Date and time at 144-157 come from the clock, so the
  // golden file holds only under a fixed one.
  ConferirCampos(l[0], 240,
                 {{1, 3, "133"},
                  {4, 7, "0000"},
                  {8, 8, "0"},
                  {9, 17, Brancos(9)},
                  {18, 18, "2"},
                  {19, 32, "11222333000181"},
                  {33, 52, "00000000000001234567"},
                  {53, 57, "03099"},
                  {58, 58, "5"},
                  {59, 70, "000000123456"},
                  {71, 71, "7"},
                  {72, 72, " "},
                  {73, 102, nome},
                  {103, 132, Texto("CRESOL CONFEDERACAO", 30)},
                  {133, 142, Brancos(10)},
                  {143, 143, "1"},
                  {144, 151, "12032025"},
                  {152, 157, "093015"},
                  {158, 163, "000015"},
                  {164, 166, "084"},
                  {167, 171, "00000"},
                  {172, 191, Brancos(20)},
                  {192, 211, Texto("REMESSA-PRODUCAO", 20)},
                  {212, 240, Brancos(29)}},
                 "header de arquivo");
  // The batch header has batch 0001, record type 1, operation R and layout version 042 at 14-16.
  // The CNPJ widens to 15 digits with a leading zero, and the file number appears again as
  // 00000015 at 184-191.
  ConferirCampos(l[1], 240,
                 {{1, 3, "133"},
                  {4, 7, "0001"},
                  {8, 8, "1"},
                  {9, 9, "R"},
                  {10, 11, "01"},
                  {12, 13, "  "},
                  {14, 16, "042"},
                  {17, 17, " "},
                  {18, 18, "2"},
                  {19, 33, "011222333000181"},
                  {34, 53, "00000000000001234567"},
                  {54, 58, "03099"},
                  {59, 59, "5"},
                  {60, 71, "000000123456"},
                  {72, 72, "7"},
                  {73, 73, " "},
                  {74, 103, nome},
                  {104, 143, Brancos(40)},
                  {144, 183, Brancos(40)},
                  {184, 191, "00000015"},
                  {192, 199, "12032025"},
                  {200, 207, "00000000"},
                  {208, 240, Brancos(33)}},
                 "header de lote");

  // Title 1: kind DMI (02), accepted, interest per day without a code (code
  // 1), discounts 1 and 2, IOF, abatement, fine of 2 % from 11 March,
  // protest in 30 days; a CPF on a payer held as a legal entity (type 1).
  ConferirCampos(l[2], 240,
                 {{1, 3, "133"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00001"},
                  {14, 14, "P"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 22, "03099"},
                  {23, 23, "0"},
                  {24, 35, "000000123456"},
                  {36, 36, "7"},
                  {37, 37, " "},
                  {38, 45, "00000000"},
                  {46, 57, "000000000011"},
                  {58, 58, "0"},
                  {59, 59, "0"},
                  {60, 60, "0"},
                  {61, 61, "2"},
                  {62, 62, "1"},
                  {63, 77, Texto("NF1001", 15)},
                  {78, 85, "10032025"},
                  {86, 100, "000000000012345"},
                  {101, 105, "00000"},
                  {106, 106, " "},
                  {107, 108, "02"},
                  {109, 109, "A"},
                  {110, 117, "01032025"},
                  {118, 118, "1"},
                  {119, 126, "11032025"},
                  {127, 141, "000000000000015"},
                  {142, 142, "1"},
                  {143, 150, "05032025"},
                  {151, 165, "000000000000500"},
                  {166, 180, "000000000000038"},
                  {181, 195, "000000000000150"},
                  {196, 220, Texto("SEU-1", 25)},
                  {221, 221, "1"},
                  {222, 223, "30"},
                  {224, 224, "0"},
                  {225, 227, Brancos(3)},
                  {228, 229, "09"},
                  {230, 240, Zeros(11)}},
                 "segmento P, título 1");
  // Segment Q numbers on in the batch (00002 after the P). The 11-digit CPF is padded to 15, and
  // type 1 marks a CPF even though the payer was held as a legal entity.
  ConferirCampos(l[3], 240,
                 {{1, 3, "133"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00002"},
                  {14, 14, "Q"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 18, "1"},
                  {19, 33, "000012345678909"},
                  {34, 73, Texto("JOAO DA SILVA", 40)},
                  {74, 113, Texto("RUA DAS FLORES 100 APTO 2", 40)},
                  {114, 128, Texto("CENTRO", 15)},
                  {129, 136, "12345678"},
                  {137, 151, Texto("SAO PAULO", 15)},
                  {152, 153, "SP"},
                  {154, 154, "0"},
                  {155, 169, Zeros(15)},
                  {170, 209, Brancos(40)},
                  {210, 212, "000"},
                  {213, 240, Brancos(28)}},
                 "segmento Q, título 1");
  // Segment R holds discount 2 (code 1, 7 March, 200) and an empty discount 3. Last is the fine,
  // with code 2 for a percentage, dated 11 March (the day after the 10 March due date), its 2 %
  // written as 200 with two decimals.
  ConferirCampos(l[4], 240,
                 {{1, 3, "133"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00003"},
                  {14, 14, "R"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 18, "1"},
                  {19, 26, "07032025"},
                  {27, 41, "000000000000200"},
                  {42, 42, "0"},
                  {43, 50, Zeros(8)},
                  {51, 65, Zeros(15)},
                  {66, 66, "2"},
                  {67, 74, "11032025"},
                  {75, 89, "000000000000200"},
                  {90, 99, Brancos(10)},
                  {100, 139, Brancos(40)},
                  {140, 179, Brancos(40)},
                  {180, 199, Brancos(20)},
                  {200, 207, Zeros(8)},
                  {208, 210, "000"},
                  {211, 215, "00000"},
                  {216, 216, " "},
                  {217, 228, Zeros(12)},
                  {229, 229, " "},
                  {230, 230, " "},
                  {231, 231, "0"},
                  {232, 240, Brancos(9)}},
                 "segmento R, título 1");

  // Title 2: write-off (02), check digit P, distributed by the beneficiary,
  // kind BDP (32), no interest, discount, fine or protest (code 3, 00); a
  // CNPJ on a payer held as a natural person (type 2). No segment R.
  ConferirCampos(l[5], 240,
                 {{1, 3, "133"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00004"},
                  {14, 14, "P"},
                  {15, 15, " "},
                  {16, 17, "02"},
                  {18, 22, "03099"},
                  {23, 23, "0"},
                  {24, 35, "000000123456"},
                  {36, 36, "7"},
                  {37, 37, " "},
                  {38, 45, "00000000"},
                  {46, 57, "00000000002P"},
                  {58, 58, "0"},
                  {59, 59, "0"},
                  {60, 60, "0"},
                  {61, 61, "2"},
                  {62, 62, "2"},
                  {63, 77, Texto("NF1002", 15)},
                  {78, 85, "15042025"},
                  {86, 100, "000000000100000"},
                  {101, 105, "00000"},
                  {106, 106, " "},
                  {107, 108, "32"},
                  {109, 109, "N"},
                  {110, 117, "02032025"},
                  {118, 118, "0"},
                  {119, 126, Zeros(8)},
                  {127, 141, Zeros(15)},
                  {142, 142, "0"},
                  {143, 150, Zeros(8)},
                  {151, 165, Zeros(15)},
                  {166, 180, Zeros(15)},
                  {181, 195, Zeros(15)},
                  {196, 220, Texto("SEU-2", 25)},
                  {221, 221, "3"},
                  {222, 223, "00"},
                  {224, 224, "0"},
                  {225, 227, Brancos(3)},
                  {228, 229, "09"},
                  {230, 240, Zeros(11)}},
                 "segmento P, título 2");
  // Type 2 follows the 14-digit CNPJ, not the payer's held kind. Title 2 has no fine and no
  // discount, and no segment R is written for it.
  ConferirCampos(l[6], 240,
                 {{1, 3, "133"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00005"},
                  {14, 14, "Q"},
                  {15, 15, " "},
                  {16, 17, "02"},
                  {18, 18, "2"},
                  {19, 33, "011444777000161"},
                  {34, 73, Texto("COMERCIO EXEMPLO S/A", 40)},
                  {74, 113, Texto("AVENIDA BRASIL 2000", 40)},
                  {114, 128, Texto("JARDIM", 15)},
                  {129, 136, "70000000"},
                  {137, 151, Texto("BRASILIA", 15)},
                  {152, 153, "DF"},
                  {154, 154, "0"},
                  {155, 169, Zeros(15)},
                  {170, 209, Brancos(40)},
                  {210, 212, "000"},
                  {213, 240, Brancos(28)}},
                 "segmento Q, título 2");

  // Five segments: seven records in the batch, nine in the file.
  ConferirCampos(l[7], 240,
                 {{1, 3, "133"},
                  {4, 7, "0001"},
                  {8, 8, "5"},
                  {9, 17, Brancos(9)},
                  {18, 23, "000007"},
                  {24, 29, "000000"},
                  {30, 46, Zeros(17)},
                  {47, 115, Zeros(69)},
                  {116, 240, Brancos(125)}},
                 "trailer de lote");
  // The file trailer counts one batch and nine records, both headers and both trailers included.
  ConferirCampos(l[8], 240,
                 {{1, 3, "133"},
                  {4, 7, "9999"},
                  {8, 8, "9"},
                  {9, 17, Brancos(9)},
                  {18, 23, "000001"},
                  {24, 29, "000009"},
                  {30, 35, "000000"},
                  {36, 240, Brancos(205)}},
                 "trailer de arquivo");

  // The same byte-for-byte check as for CNAB 400, against the CNAB 240 golden file.
  EXPECT_EQ(RemessaDoCaso("133", "remessa240-cresol.json"), LerBytes(Fixture("remessa240-cresol.rem")));
}

// ===========================================================================
// CNAB 400 rules on single titles

TEST_F(CresolRemessa, Header400NomeLongoEData) {
  // A name of more than 30 characters keeps its first 30; the date is today's
  // even when the component has a file date of its own.
  Cedente().Nome = "Cooperativa de Exemplo do Oeste Catarinense";
  // A file date of the component's own is set to show the header ignores it and writes the clock's
  // date, 120325.
  boleto.DataArquivo = EncodeDate(2024, 1, 2);
  TBolLinhas remessa;
  // The first argument is the file number, written at 111-117 as 0000007.
  Cresol().GerarRegistroHeader400(7, remessa);
  ASSERT_EQ(remessa.size(), 1u);
  // The name is upper-cased and cut to its first 30 characters, so no blanks pad it on the left as
  // they do for the shorter name of the golden file.
  EXPECT_EQ(Campo(remessa[0], 47, 76), "COOPERATIVA DE EXEMPLO DO OEST");
  EXPECT_EQ(Campo(remessa[0], 95, 100), "120325");
  EXPECT_EQ(Campo(remessa[0], 111, 117), "0000007");
}

TEST_F(CresolRemessa, CodigosDeComando400) {
  // Each remittance type maps to its command code at 109-110. toRemessaConcederDesconto has no
  // code of its own and is written as 01, like a registration.
  const std::pair<TO, const char*> casos[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaProtestoFinsFalimentares, "03"},
      {TO::toRemessaConcederAbatimento, "04"},
      {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaAlterarControleParticipante, "07"},
      {TO::toRemessaAlterarNumeroControle, "08"},
      {TO::toRemessaProtestar, "09"},
      {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
      {TO::toRemessaCancelarInstrucaoProtesto, "11"},
      {TO::toRemessaAlterarValorTitulo, "20"},
      {TO::toRemessaTransferenciaCarteira, "23"},
      {TO::toRemessaDevTransferenciaCarteira, "24"},
      {TO::toRemessaOutrasOcorrencias, "31"},
      {TO::toRemessaConcederDesconto, "01"},
  };
  for (const auto& [tipo, codigo] : casos) {
    TBolTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = tipo;
    // The list starts with one line standing for the header, so the detail appends at index 1.
    TBolLinhas remessa{"header"};
    Cresol().GerarRegistroTransacao400(t, remessa);
    EXPECT_EQ(Campo(remessa[1], 109, 110), codigo) << ToString(tipo);
  }
}

TEST_F(CresolRemessa, EspeciesDoDocumento) {
  // CNAB 400: trimmed, any other kind as it is; CNAB 240: as held, any other
  // kind 99.
  struct Caso {
    const char* especie;
    const char* cnab400;
    const char* cnab240;
  };
  // CNAB 400 trims a kind and writes the table's code when it knows it (" NP " becomes 12).
  // Otherwise it writes the kind upper-cased and cut to two characters (DMI as DM, BDP as BD, np
  // as NP). CNAB 240 knows DMI, DSI and BDP (02, 04, 32) but writes 99 for WR to EC and for an
  // untrimmed or lower-case kind.
  const Caso casos[] = {
      {"CH", "01", "01"}, {"DM", "02", "02"},  {"DMI", "DM", "02"},  {"DS", "04", "04"}, {"DSI", "DS", "04"},
      {"DR", "06", "06"}, {"LC", "07", "07"},  {"NP", "12", "12"},   {"RC", "17", "17"}, {"ND", "19", "19"},
      {"WR", "26", "99"}, {"DE", "27", "99"},  {"DAM", "28", "99"},  {"DU", "29", "99"}, {"EC", "30", "99"},
      {"OU", "99", "99"}, {"BDP", "BD", "32"}, {" NP ", "12", "99"}, {"np", "NP", "99"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.EspecieDoc = c.especie;
    TBolLinhas remessa{"header"};
    Cresol().GerarRegistroTransacao400(t, remessa);
    EXPECT_EQ(Campo(remessa[1], 148, 149), c.cnab400) << c.especie;
    // Registros splits the lines GerarRegistroTransacao240 returns; index 0 is segment P, where
    // the kind sits at 107-108.
    EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(t))[0], 107, 108), c.cnab240) << c.especie;
  }
}

TEST_F(CresolRemessa, MultaDoDetalhe400) {
  struct Caso {
    const char* name;
    double multa;
    bool valorFixo;
    int64_t valorCentavos;
    const char* campo;  // 66-70
  };
  // Positions 66-70 hold code 2 whenever a fine is given, then the percentage with two decimals.
  // An amount becomes a percentage of the value: 1.00 on 300.00 is 0.333 %, written 033. On a
  // title of no value an amount gives 0 %, but the code stays 2.
  const Caso casos[] = {
      {"no fine", 0, false, 10000, "00000"},
      {"2.5 %", 2.5, false, 10000, "20250"},
      {"5.00 on 100.00 is 5 %", 5, true, 10000, "20500"},
      {"1.00 on 300.00 is 0.33 %", 1, true, 30000, "20033"},
      {"an amount on a title of no value", 5, true, 0, "20000"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.PercentualMulta = c.multa;
    t.MultaValorFixo = c.valorFixo;
    t.SetValorDocumento(Money::FromCents(c.valorCentavos));
    TBolLinhas remessa{"header"};
    Cresol().GerarRegistroTransacao400(t, remessa);
    EXPECT_EQ(Campo(remessa[1], 66, 70), c.campo) << c.name;
  }
}

TEST_F(CresolRemessa, NossoNumeroDoDetalheQuandoOBancoEmite) {
  struct Caso {
    const char* name;
    TBolResponEmissao emissao;
    const char* nosso;
    const char* campo;  // 71-82
  };
  // Positions 71-82 hold the 11-digit "nosso número" and its digit. When the bank issues, an empty
  // or zero number is 12 zeros with no digit. When the beneficiary issues, zeros get a digit: 09 +
  // 00000000000 sums only 9 × 7 = 63, 63 % 11 = 8, digit 11 - 8 = 3.
  const Caso casos[] = {
      {"bank issues, no number", TBolResponEmissao::tbBancoEmite, "", "000000000000"},
      {"bank issues, zeros", TBolResponEmissao::tbBancoEmite, "0", "000000000000"},
      {"bank issues, a number", TBolResponEmissao::tbBancoEmite, "2", "00000000002P"},
      // Zeros are a number for the beneficiary: its check digit is written.
      {"beneficiary issues, zeros", TBolResponEmissao::tbCliEmite, "", "000000000003"},
      {"beneficiary issues", TBolResponEmissao::tbCliEmite, "7", "000000000070"},
  };
  for (const auto& c : casos) {
    Cedente().ResponEmissao = c.emissao;
    TBolTitulo& t = Titulo(c.nosso);
    // Two message lines force a record "2", whose 383-394 must repeat the same number and digit.
    t.Mensagem = {"1", "2"};
    TBolLinhas remessa{"header"};
    Cresol().GerarRegistroTransacao400(t, remessa);
    ASSERT_EQ(remessa.size(), 3u) << c.name;
    EXPECT_EQ(Campo(remessa[1], 71, 82), c.campo) << c.name;
    EXPECT_EQ(Campo(remessa[2], 383, 394), c.campo) << c.name;
  }
  // A title whose "nosso número" was never set: zeros and digit "0".
  Cedente().ResponEmissao = TBolResponEmissao::tbCliEmite;
  // Made directly with only the carteira set, so SetNossoNumero is never called; the digit then
  // reads "0", not the 3 the formula gives for zeros.
  TBolTitulo& t = boleto.CriarTituloNaLista();
  t.SetCarteira("09");
  TBolLinhas remessa{"header"};
  Cresol().GerarRegistroTransacao400(t, remessa);
  EXPECT_EQ(Campo(remessa[1], 71, 82), "000000000000");
}

TEST_F(CresolRemessa, RegistroDeMensagem400) {
  // One line: no record "2". Six lines: lines 2 to 5 written, the sixth not;
  // the sequence follows the lines already in the remittance.
  TBolLinhas remessa{"header", "outro"};
  // The list already holds two lines, so the detail takes sequence 000003.
  TBolTitulo& t = Titulo();
  // A single line writes nothing extra: only lines from the second on go into record "2", so no
  // record "2" appears.
  t.Mensagem = {"só esta"};
  Cresol().GerarRegistroTransacao400(t, remessa);
  ASSERT_EQ(remessa.size(), 3u);
  EXPECT_EQ(Campo(remessa[2], 395, 400), "000003");

  t.Mensagem = {"1", "linha 2", "linha 3", "linha 4", std::string(90, 'x'), "linha 6"};
  Cresol().GerarRegistroTransacao400(t, remessa);
  ASSERT_EQ(remessa.size(), 5u);
  EXPECT_EQ(Campo(remessa[3], 395, 400), "000004");
  const std::string& m = remessa[4];
  EXPECT_EQ(Campo(m, 1, 1), "2");
  EXPECT_EQ(Campo(m, 2, 81), Texto("LINHA 2", 80));
  EXPECT_EQ(Campo(m, 82, 161), Texto("LINHA 3", 80));
  EXPECT_EQ(Campo(m, 162, 241), Texto("LINHA 4", 80));
  EXPECT_EQ(Campo(m, 242, 321), std::string(80, 'X'));
  EXPECT_EQ(Campo(m, 395, 400), "000005");
}

// Three refusals in a row: a nine-digit CEP, a carteira that is not a number, and an agency whose
// digits exceed five. Each message names the field and, where given, the record and positions.
TEST_F(CresolRemessa, CampoQueNaoCabeNaoAcrescentaNada400) {
  TBolLinhas remessa{"header"};
  TBolTitulo& t = Titulo();
  t.Mensagem = {"1", "2"};
  t.Sacado->CEP = "123456789";
  EXPECT_EQ(Mensagem([&] { Cresol().GerarRegistroTransacao400(t, remessa); }),
            "Registro detalhe CNAB 400, campo CEP do pagador (posições 327 a 334): o CEP \"123456789\" tem "
            "mais de 8 "
            "dígitos");
  t.Sacado->CEP = "12345678";
  t.SetCarteira("RG");
  EXPECT_EQ(Mensagem([&] { Cresol().GerarRegistroTransacao400(t, remessa); }),
            "Carteira: \"RG\" não é um número");
  t.SetCarteira("09");
  // The hyphen is dropped before the length check, as the value 123456 in the message shows.
  Cedente().SetAgencia("1234-56");
  EXPECT_EQ(
      Mensagem([&] { Cresol().GerarRegistroTransacao400(t, remessa); }),
      "Registro detalhe CNAB 400, campo agência (posições 25 a 29): o valor 123456 não cabe em 5 dígitos");
  // After all three refusals the list still holds only its header, so a failing detail appends
  // neither its record "1" nor its record "2".
  EXPECT_EQ(remessa.size(), 1u);
}

// ===========================================================================
// CNAB 240 rules on single titles

TEST_F(CresolRemessa, JurosDoSegmentoP) {
  // Each case sets the title's interest and reads 118-141 of segment P as a code (1), a date (8)
  // and a value (15). It then reads back the mora code the writer leaves on the title.
  struct Caso {
    const char* name;
    const char* codigoAntes;
    TBolCodigoJuros tipo;
    int64_t centavos;
    TDate data;
    const char* campo;  // 118-141
    const char* codigoDepois;
  };
  const TDate d = EncodeDate(2025, 3, 11);
  // With no code set, cjValorDia gives 1 and cjTaxaMensal gives 2, and the code is stored on the
  // title. A code already set wins over the kind, and a zero date writes zeros. With no interest
  // value the date is ignored and the code stays empty, but a code set beforehand is still
  // written.
  const Caso casos[] = {
      {"per day, no code", "", TBolCodigoJuros::cjValorDia, 15, d, "111032025000000000000015", "1"},
      {"monthly rate, no code", "", TBolCodigoJuros::cjTaxaMensal, 200, d, "211032025000000000000200", "2"},
      {"code kept", "2", TBolCodigoJuros::cjValorDia, 15, d, "211032025000000000000015", "2"},
      {"no date", "", TBolCodigoJuros::cjValorDia, 15, 0, "100000000000000000000015", "1"},
      {"no interest, date ignored", "", TBolCodigoJuros::cjTaxaDiaria, 0, d, "000000000000000000000000", ""},
      {"no interest, code kept", "1", TBolCodigoJuros::cjValorDia, 0, d, "100000000000000000000000", "1"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    // SetCodigoMora is called only for a non-empty code, so the other cases start from a title
    // whose code was never set.
    if (*c.codigoAntes) t.SetCodigoMora(c.codigoAntes);
    t.CodigoMoraJuros = c.tipo;
    t.ValorMoraJuros = Money::FromCents(c.centavos);
    t.DataMoraJuros = c.data;
    EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(t))[0], 118, 141), c.campo) << c.name;
    EXPECT_EQ(t.CodigoMora(), c.codigoDepois) << c.name;
  }
}

TEST_F(CresolRemessa, JurosSemCodigoRecusadosSemMudarNada) {
  // A header and one title put the batch counter at 2 (its P and Q), the baseline every refusal
  // below must leave unchanged.
  Cresol().GerarRegistroHeader240(1);
  Cresol().GerarRegistroTransacao240(Titulo());
  ASSERT_EQ(Cresol().NumeroSequencialRegistroNoLote(), 2);
  // With no code set and a non-zero value, these kinds have no code to derive and are refused.
  for (TBolCodigoJuros tipo :
       {TBolCodigoJuros::cjTaxaDiaria, TBolCodigoJuros::cjValorMensal, TBolCodigoJuros::cjIsento}) {
    TBolTitulo& t = Titulo();
    // The payer is held as a legal entity with the fixture's CPF, so a write that reached segment
    // Q would switch it to a natural person.
    t.Sacado->Pessoa = TBolPessoa::pJuridica;  // the writer would make it pFisica
    t.CodigoMoraJuros = tipo;
    t.ValorMoraJuros = Money::FromCents(15);
    EXPECT_EQ(Mensagem([&] { Cresol().GerarRegistroTransacao240(t); }),
              "Informar CodigoMoraJuros (cjValordia/cjTaxaMensal) !")
        << ToString(tipo);
    // The mora code, payer kind, sequence counter and QtdRegsLote are all unchanged, so a later
    // title numbers on from 2.
    EXPECT_EQ(t.CodigoMora(), "");
    EXPECT_EQ(t.Sacado->Pessoa, TBolPessoa::pJuridica);
    EXPECT_EQ(Cresol().NumeroSequencialRegistroNoLote(), 2);
    EXPECT_EQ(Cresol().QtdRegsLote, 2);
  }
}

TEST_F(CresolRemessa, ProtestoEEmissaoDoSegmentoP) {
  // Positions 221-223 hold the protest code and days. 0 days gives code 3 with 00; any other count
  // gives code 1 with that count in two digits.
  for (const auto& [dias, campo] : {std::pair{0, "300"}, std::pair{30, "130"}, std::pair{5, "105"}}) {
    TBolTitulo& t = Titulo();
    t.SetDiasDeProtesto(dias);
    EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(t))[0], 221, 223), campo) << dias;
  }
  // Position 61 holds who issues the boleto, taken from the beneficiary's ResponEmissao at each
  // write.
  const std::pair<TBolResponEmissao, const char*> emissoes[] = {
      {TBolResponEmissao::tbCliEmite, "2"},
      {TBolResponEmissao::tbBancoEmite, "1"},
      {TBolResponEmissao::tbBancoReemite, "3"},
      {TBolResponEmissao::tbBancoNaoReemite, "4"},
  };
  for (const auto& [r, codigo] : emissoes) {
    Cedente().ResponEmissao = r;
    EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(Titulo()))[0], 61, 61), codigo)
        << ToString(r);
  }
  // No code of the layout for a boleto pre-issued by the bank: refused.
  Cedente().ResponEmissao = TBolResponEmissao::tbBancoPreEmite;
  // The pre-issue kind has no code, and the detail throws rather than writing some other code.
  EXPECT_EQ(Mensagem([&] { Cresol().GerarRegistroTransacao240(Titulo()); }),
            "Responsável pela emissão \"banco pré-emite\" não é aceito pelo layout CNAB240 do banco Cresol. "
            "Informe "
            "outro responsável pela emissão do boleto.");
}

TEST_F(CresolRemessa, MovimentoENossoNumeroDosSegmentos) {
  // Positions 16-17 carry the movement code in every segment of a title;
  // toRemessaOutrasOcorrencias is written as 01.
  const std::pair<TO, const char*> movimentos[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"},
      {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaProtestar, "09"},
      {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
      {TO::toRemessaCancelarInstrucaoProtesto, "11"},
      {TO::toRemessaOutrasOcorrencias, "01"},
  };
  for (const auto& [tipo, codigo] : movimentos) {
    TBolTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = tipo;
    // A fine makes the writer add segment R, so all three segments are checked.
    t.PercentualMulta = 1;
    const auto r = Registros(Cresol().GerarRegistroTransacao240(t));
    ASSERT_EQ(r.size(), 3u);
    for (const std::string& s : r) EXPECT_EQ(Campo(s, 16, 17), codigo) << ToString(tipo);
  }
  // A "nosso número" of zeros goes without a check digit.
  EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(Titulo("0")))[0], 46, 57), Zeros(12));
  // In CNAB 240 zeros give 12 zeros with no digit, even with the fixture's beneficiary issuing. 7
  // carries digit 0 because 09 + 00000000007 sums 14 + 63 = 77, which 11 divides.
  EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(Titulo("7")))[0], 46, 57), "000000000070");
}

TEST_F(CresolRemessa, SegmentoRDescontosEMulta) {
  // Positions 18-89 of segment R hold three groups of 24 (discount 2, discount 3, fine), each a
  // code, a date of 8 and a value of 15.
  struct Caso {
    const char* name;
    std::function<void(TBolTitulo&)> preparar;
    const char* campos;  // R 18-89
  };
  const TDate d2 = EncodeDate(2025, 3, 7), d3 = EncodeDate(2025, 3, 8);
  // A percentage fine without a date is dated 11032025, the day after the due date, with code 2
  // and 2.5 % written as 250. An amount keeps its own date and is written in cents under code 1.
  // Without a fine, the fine group still carries code 1 and zeros.
  const Caso casos[] = {
      {"percentage fine, its day after the due date", [](TBolTitulo& t) { t.PercentualMulta = 2.5; },
       "000000000000000000000000"
       "000000000000000000000000"
       "211032025000000000000250"},
      {"fine as an amount: code 1, the amount in cents",
       [](TBolTitulo& t) {
         t.PercentualMulta = 5;
         t.MultaValorFixo = true;
         t.DataMulta = EncodeDate(2025, 3, 20);
       },
       "000000000000000000000000"
       "000000000000000000000000"
       "120032025000000000000500"},
      {"second and third discounts",
       [&](TBolTitulo& t) {
         // Discount 2 as an amount gives code 1 and discount 3 as a percentage gives code 2, each
         // with its date and its value in cents.
         t.TipoDesconto2 = TBolTipoDesconto::tdValorFixoAteDataInformada;
         t.ValorDesconto2 = Money::FromCents(200);
         t.DataDesconto2 = d2;
         t.TipoDesconto3 = TBolTipoDesconto::tdPercentualAteDataInformada;
         t.ValorDesconto3 = Money::FromCents(150);
         t.DataDesconto3 = d3;
       },
       "107032025000000000000200"
       "208032025000000000000150"
       "100000000000000000000000"},
      {"a discount granted without value or date",
       [](TBolTitulo& t) {
         // A discount type alone fills the group's code, with date and value zero; a value and
         // date without a type are left out.
         t.TipoDesconto3 = TBolTipoDesconto::tdValorFixoAteDataInformada;
         t.ValorDesconto2 = Money::FromCents(200);  // not granted: not written
         t.DataDesconto2 = EncodeDate(2025, 3, 7);
       },
       "000000000000000000000000"
       "100000000000000000000000"
       "100000000000000000000000"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    c.preparar(t);
    const auto r = Registros(Cresol().GerarRegistroTransacao240(t));
    // Discounts 2 and 3 also bring segment R, even with no fine.
    ASSERT_EQ(r.size(), 3u) << c.name;
    EXPECT_EQ(Campo(r[2], 18, 89), c.campos) << c.name;
  }
}

TEST_F(CresolRemessa, SegmentosNumeradosEContadosNoLote) {
  TBolBancoCresol& b = Cresol();
  // The header resets the batch counter. The three titles then write 2, 3 and 2 segments, numbered
  // 1 to 7 in one sequence across titles.
  b.GerarRegistroHeader240(1);
  TBolTitulo& comR = Titulo();
  comR.PercentualMulta = 2;
  std::vector<std::string> segmentos;
  for (TBolTitulo* t : {&Titulo(), &comR, &Titulo()})
    for (const std::string& r : Registros(b.GerarRegistroTransacao240(*t))) segmentos.push_back(r);
  ASSERT_EQ(segmentos.size(), 7u);
  // Only the middle title has a fine, so only it gets segment R.
  const char* letras = "PQPQRPQ";
  for (int i = 0; i < 7; ++i) {
    // FormatarNumero pads i + 1 to five digits, the sequence expected at 9-13.
    EXPECT_EQ(Campo(segmentos[static_cast<std::size_t>(i)], 9, 13), FormatarNumero(i + 1, 5, "n")) << i;
    EXPECT_EQ(Campo(segmentos[static_cast<std::size_t>(i)], 14, 14), std::string(1, letras[i])) << i;
  }
  EXPECT_EQ(b.NumeroSequencialRegistroNoLote(), 7);
  TBolLinhas itens{"header", "1", "2", "3"};
  // Two records come back. The batch trailer's 9 is the 7 segments plus the batch header and
  // trailer; the file trailer's 11 adds the file header and trailer.
  const auto trailers = Registros(b.GerarRegistroTrailler240(itens));
  EXPECT_EQ(Campo(trailers[0], 18, 23), "000009");
  EXPECT_EQ(Campo(trailers[1], 24, 29), "000011");
  // A header starts a new batch.
  b.GerarRegistroHeader240(2);
  EXPECT_EQ(b.NumeroSequencialRegistroNoLote(), 0);
}

TEST_F(CresolRemessa, NomeDoHeader240Restaurado) {
  TBolBancoCresol& b = Cresol();
  // The header writes the longer name at 103-132, while the bank's Nome() still reads the short
  // one afterwards.
  EXPECT_EQ(Campo(Registros(b.GerarRegistroHeader240(1))[0], 103, 132), Texto("CRESOL CONFEDERACAO", 30));
  EXPECT_EQ(b.Nome(), "Cresol");
  // Also when the header fails.
  boleto.Banco().SetLayoutVersaoArquivo(1000);
  EXPECT_NE(Mensagem([&] { b.GerarRegistroHeader240(1); }), "(sem erro)");
  EXPECT_EQ(b.Nome(), "Cresol");
}

TEST_F(CresolRemessa, PagadorDoSegmentoQ) {
  struct Caso {
    const char* name;
    TBolPessoa antes;
    const char* documento;
    TBolPessoa depois;
    const char* tipo;
  };
  // The type at 18 of segment Q follows the document's digits, not the held kind, and the writer
  // sets the payer's kind to match; an empty document counts as a CPF.
  const Caso casos[] = {
      {"CPF of a legal entity", TBolPessoa::pJuridica, "123.456.789-09", TBolPessoa::pFisica, "1"},
      {"CNPJ of a natural person", TBolPessoa::pFisica, "11.444.777/0001-61", TBolPessoa::pJuridica, "2"},
      {"no document", TBolPessoa::pOutras, "", TBolPessoa::pFisica, "1"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.Sacado->Pessoa = c.antes;
    t.Sacado->CNPJCPF = c.documento;
    EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(t))[1], 18, 18), c.tipo) << c.name;
    EXPECT_EQ(t.Sacado->Pessoa, c.depois) << c.name;
  }
  TBolTitulo& t = Titulo();
  t.Sacado->CEP = "12.345-678";
  // The CEP is written with its dot and hyphen removed.
  EXPECT_EQ(Campo(Registros(Cresol().GerarRegistroTransacao240(t))[1], 129, 136), "12345678");
}

// ===========================================================================
// Refusals of the whole remittance

TEST_F(CresolRemessa, RemessaRecusadaNaoEscreveNada) {
  // Refusing one title aborts the whole remittance: the same interest refusal as on a single title
  // reaches GerarRemessaStream.
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  TBolTitulo& t = Titulo();
  t.CodigoMoraJuros = TBolCodigoJuros::cjTaxaDiaria;
  t.ValorMoraJuros = Money::FromCents(10);
  std::ostringstream s;
  EXPECT_EQ(Mensagem([&] { boleto.GerarRemessaStream(1, s); }),
            "Informar CodigoMoraJuros (cjValordia/cjTaxaMensal) !");
  // The empty stream shows not even the header was written before the refusal.
  EXPECT_TRUE(s.str().empty());
}

TEST(CresolSCRS, SemDetalheCnab240) {
  // The family base writes CNAB 400 as bank 237 with the same records, but
  // has no CNAB 240 detail of its own.
  FixedClock relogio(EncodeDateTime(2025, 3, 12, 9, 30, 15));
  // The clock is a process-wide pointer to this local object, so it is cleared at the end; EXPECT
  // failures do not return early.
  SetClock(&relogio);
  TBolBoleto boleto;
  // Choosing the collection type changes the bank class behind boleto.Banco().
  boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoCresolSCRS);
  TBolTitulo& t = boleto.CriarTituloNaLista();
  EXPECT_EQ(Mensagem([&] { boleto.Banco().GerarRegistroTransacao240(t); }),
            "Não permitido para o layout deste banco.");
  TBolLinhas remessa;
  boleto.Banco().GerarRegistroHeader400(3, remessa);
  // Positions 77-94 hold the other bank's code 237 and its name padded to 15.
  EXPECT_EQ(Campo(remessa[0], 77, 94), "237BRADESCO       ");
  SetClock(nullptr);
}

}  // namespace
