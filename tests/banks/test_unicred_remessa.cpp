// Unicred do Brasil (136) remittance records. The golden files of
// tests/fixtures/136 (written by scripts/regenerate-golden through bolfile,
// never by a test) are first checked field by field against positions
// written here from the bank's CNAB 400 and CNAB 240 layouts, then the model,
// given the same JSON case, must write them byte for byte. The rules of
// single fields (fine, interest, protest, discount date, abatement, the short
// bank name, Santa Catarina's document number, numbering of the segments) and
// the refusals are checked on the records the layout writes for small titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_unicred_comum.h"

namespace {

using namespace bol;
using namespace unicred_teste;
using TO = TBolTipoOcorrencia;
using UnicredRemessa = UnicredFixture;

// ===========================================================================
// CNAB 400 golden file: two titles (remessa400-unicred.json).

TEST(UnicredGolden, Remessa400) {
  // The golden file must hold exactly four records: the header, one detail for each of the two
  // titles, and the trailer. The ASSERT stops the test before l[3] is read if the count differs.
  const std::vector<std::string> l = LinhasDoGolden("136", "remessa400-unicred.rem");
  ASSERT_EQ(l.size(), 4u);

  // Each triple is a first position, a last position (1-based and inclusive, so 1 to 11 holds the
  // 11 characters of "01REMESSA01") and the exact text expected there. The sequence at 395-400
  // counts the records from 000001 in the header.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"}, {12, 26, Texto("COBRANCA", 15)}, {27, 46, "00000000000000098765"},
                  {47, 76, Texto("EMPRESA MODELO LTDA", 30)}, {77, 79, "136"}, {80, 94, "UNICRED DO BRAS"},
                  {95, 100, "120325"}, {101, 107, Brancos(7)}, {108, 110, "000"}, {111, 117, "0000015"},
                  {118, 394, Brancos(277)}, {395, 400, "000001"}},
                 "header");

  // Title 1: a fine of 2 % (code 2, 2 x 100), interest per day, a fixed
  // discount, protest in 10 business days, a company as payer. The message
  // line is not written. Texts upper case without accents.
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"}, {2, 6, "01234"}, {7, 7, "5"}, {8, 19, "000000123456"}, {20, 20, "7"}, {21, 21, "0"},
                  {22, 24, "021"}, {25, 37, Zeros(13)}, {38, 62, Texto("RM00001234", 25)}, {63, 65, "136"},
                  {66, 67, "00"}, {68, 92, Brancos(25)}, {93, 93, "0"}, {94, 94, "2"}, {95, 104, "0000000200"},
                  {105, 105, "1"}, {106, 106, "N"}, {107, 108, Brancos(2)}, {109, 110, "01"}, {111, 120, "RM00001234"},
                  {121, 126, "100325"}, {127, 139, "0000000012345"}, {140, 142, "000"}, {143, 147, "00000"},
                  {148, 149, "00"}, {150, 150, "1"}, {151, 156, "010325"}, {157, 157, "0"}, {158, 158, "2"},
                  {159, 160, "10"}, {161, 173, "0000000000015"}, {174, 179, "050325"}, {180, 192, "0000000000150"},
                  {193, 203, "00000123455"}, {204, 205, "00"}, {206, 218, Zeros(13)}, {219, 220, "02"},
                  {221, 234, "11444777000161"}, {235, 274, Texto("COMERCIO EXEMPLO S/A", 40)},
                  {275, 314, Texto("AVENIDA BRASIL 2000", 40)}, {315, 326, Texto("CENTRO", 12)},
                  {327, 334, "70000000"}, {335, 354, Texto("BRASILIA", 20)}, {355, 356, "DF"},
                  {357, 394, Brancos(38)}, {395, 400, "000002"}},
                 "detalhe, título 1");

  // Title 2: abatement command (04), so the abatement is written; no fine
  // (code 3), no interest (code 5), a percentage discount (code 0), a
  // discount date of 1999 (zeros), no protest (3, 00), a person as payer, a
  // long address and neighbourhood cut, a formatted postal code as digits.
  ConferirCampos(l[2], 400,
                 {{1, 1, "1"}, {2, 6, "01234"}, {7, 7, "5"}, {8, 19, "000000123456"}, {20, 20, "7"}, {21, 21, "0"},
                  {22, 24, "021"}, {25, 37, Zeros(13)}, {38, 62, Texto("RM00001235", 25)}, {63, 65, "136"},
                  {66, 67, "00"}, {68, 92, Brancos(25)}, {93, 93, "0"}, {94, 94, "3"}, {95, 104, Zeros(10)},
                  {105, 105, "5"}, {106, 106, "N"}, {107, 108, Brancos(2)}, {109, 110, "04"}, {111, 120, "RM00001235"},
                  {121, 126, "150425"}, {127, 139, "0000000100000"}, {140, 142, "000"}, {143, 147, "00000"},
                  {148, 149, "00"}, {150, 150, "0"}, {151, 156, "020325"}, {157, 157, "0"}, {158, 158, "3"},
                  {159, 160, "00"}, {161, 173, Zeros(13)}, {174, 179, "000000"}, {180, 192, Zeros(13)},
                  {193, 203, "00000001090"}, {204, 205, "00"}, {206, 218, "0000000002500"}, {219, 220, "01"},
                  {221, 234, "00012345678909"}, {235, 274, Texto("JOAO DA SILVA", 40)},
                  {275, 314, "RUA DAS FLORES E JARDINS DO PLANALTO CEN"}, {315, 326, "JARDIM AMERI"},
                  {327, 334, "12345678"}, {335, 354, Texto("SAO PAULO", 20)}, {355, 356, "SP"},
                  {357, 394, Brancos(38)}, {395, 400, "000003"}},
                 "detalhe, título 2");
  // The trailer carries only its type, blanks and the sequence 000004, which is also the number of
  // records in the file.
  ConferirCampos(l[3], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000004"}}, "trailer");

  // The golden bytes are checked against the layout field by field before this comparison. A wrong
  // fixture therefore fails on a named field, not only on a byte mismatch.
  EXPECT_EQ(RemessaDoCaso("136", "remessa400-unicred.json"), LerBytes(Fixture("remessa400-unicred.rem")));
}

// ===========================================================================
// CNAB 240 golden file: two titles (remessa240-unicred.json).

TEST(UnicredGolden, Remessa240) {
  // The nine records are the file header, the batch header, segments P, Q and R for title 1, P and
  // Q for title 2, the batch trailer and the file trailer.
  const std::vector<std::string> l = LinhasDoGolden("136", "remessa240-unicred.rem");
  ASSERT_EQ(l.size(), 9u);
  // The beneficiary's name, cut or padded to 30 characters, is shared by the file header (73-102)
  // and the batch header (74-103).
  const std::string nome = Texto("EMPRESA MODELO LTDA", 30);

  // The file header writes the registration as 2 with the 14-digit CNPJ at 19-32, agency 01234
  // with its digit at 58, and the beneficiary code padded to 14 digits. Positions 164-166 hold the
  // layout version 085 and 167-171 hold the density 00000.
  ConferirCampos(l[0], 240,
                 {{1, 3, "136"}, {4, 7, "0000"}, {8, 8, "0"}, {9, 17, Brancos(9)}, {18, 18, "2"},
                  {19, 32, "11222333000181"}, {33, 52, Brancos(20)}, {53, 57, "01234"}, {58, 58, "5"},
                  {59, 72, "00000000098765"}, {73, 102, nome}, {103, 132, Texto("UNICRED DO BRASIL", 30)},
                  {133, 142, Brancos(10)}, {143, 143, "1"}, {144, 151, "12032025"}, {152, 157, "093015"},
                  {158, 163, "000015"}, {164, 166, "085"}, {167, 171, "00000"}, {172, 174, "000"},
                  {175, 191, "REMESSA-PRODUCAO "}, {192, 240, Brancos(49)}},
                 "header de arquivo");
  // The batch header uses operation R, service 01 and batch version 044 at 14-16. The CNPJ is
  // padded to 15 digits here, one more than in the file header, and the account is padded to 13
  // digits at 60-72. The remittance number appears as 00000015 at 184-191.
  ConferirCampos(l[1], 240,
                 {{1, 3, "136"}, {4, 7, "0001"}, {8, 8, "1"}, {9, 9, "R"}, {10, 11, "01"}, {12, 13, Brancos(2)},
                  {14, 16, "044"}, {17, 17, " "}, {18, 18, "2"}, {19, 33, "011222333000181"}, {34, 53, Brancos(20)},
                  {54, 58, "01234"}, {59, 59, "5"}, {60, 72, "0000000123456"}, {73, 73, "7"}, {74, 103, nome},
                  {104, 143, Brancos(40)}, {144, 183, Brancos(40)}, {184, 191, "00000015"}, {192, 199, "12032025"},
                  {200, 207, "00000000"}, {208, 209, "00"}, {210, 240, Brancos(31)}},
                 "header de lote");

  // Title 1: a fine of 2 % on 100.00 as a fixed amount (code 1, 200 cents)
  // in segment R, a monthly interest rate, a fixed discount, an abatement,
  // protest in 5 calendar days, a guarantor company.
  ConferirCampos(l[2], 240,
                 {{1, 3, "136"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 22, "01234"}, {23, 23, "5"}, {24, 35, "000000123456"}, {36, 36, "7"},
                  {37, 37, "0"}, {38, 48, "00000123455"}, {49, 56, Brancos(8)}, {57, 58, "21"}, {59, 62, Brancos(4)},
                  {63, 77, Texto("NF1001", 15)}, {78, 85, "10042025"}, {86, 100, "000000000010000"},
                  {101, 106, Brancos(6)}, {107, 107, "N"}, {108, 108, " "}, {109, 109, "A"}, {110, 117, "01032025"},
                  {118, 118, "2"}, {119, 126, Brancos(8)}, {127, 141, "000000000000150"}, {142, 142, "1"},
                  {143, 150, "05042025"}, {151, 165, "000000000000500"}, {166, 180, Brancos(15)},
                  {181, 195, "000000000000150"}, {196, 220, Texto("RM00001234", 25)}, {221, 221, "1"},
                  {222, 223, "05"}, {224, 227, Brancos(4)}, {228, 229, "09"}, {230, 239, Zeros(10)},
                  {240, 240, " "}},
                 "segmento P, título 1");
  // The payer of title 1 is a person: type 1 with the CPF padded to 15 digits. The guarantor is a
  // company: type 2 at 154 with its CNPJ at 155-169.
  ConferirCampos(l[3], 240,
                 {{1, 3, "136"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00002"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "1"}, {19, 33, "000012345678909"}, {34, 73, Texto("JOAO DA SILVA", 40)},
                  {74, 113, Texto("RUA DAS FLORES 100 APTO 2", 40)}, {114, 128, Texto("CENTRO", 15)},
                  {129, 136, "12345678"}, {137, 151, Texto("SAO PAULO", 15)}, {152, 153, "SP"}, {154, 154, "2"},
                  {155, 169, "011444777000161"}, {170, 209, Texto("AVALISTA SA", 40)}, {210, 232, Brancos(23)},
                  {233, 240, Brancos(8)}},
                 "segmento Q, título 1");
  // Segment R carries only the fine: code 1 at 66 and 200 cents at 75-89. Every other field is
  // blank.
  ConferirCampos(l[4], 240,
                 {{1, 3, "136"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00003"}, {14, 14, "R"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 65, Brancos(48)}, {66, 66, "1"}, {67, 74, Brancos(8)},
                  {75, 89, "000000000000200"}, {90, 99, Brancos(10)}, {100, 139, Brancos(40)},
                  {140, 179, Brancos(40)}, {180, 199, Brancos(20)}, {200, 231, Brancos(32)}, {232, 240, Brancos(9)}},
                 "segmento R, título 1");

  // Title 2: cancel the protest instruction (11 in this layout), no fine
  // (no segment R), a monthly interest amount
  // (code 5, so no interest value), negativation in 15 days, no guarantor.
  ConferirCampos(l[5], 240,
                 {{1, 3, "136"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00004"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "11"}, {18, 22, "01234"}, {23, 23, "5"}, {24, 35, "000000123456"}, {36, 36, "7"},
                  {37, 37, "0"}, {38, 48, "00000001090"}, {49, 56, Brancos(8)}, {57, 58, "21"}, {59, 62, Brancos(4)},
                  {63, 77, Texto("NF1002", 15)}, {78, 85, "15042025"}, {86, 100, "000000000100000"},
                  {101, 106, Brancos(6)}, {107, 107, "N"}, {108, 108, " "}, {109, 109, "N"}, {110, 117, "02032025"},
                  {118, 118, "5"}, {119, 126, Brancos(8)}, {127, 141, Zeros(15)}, {142, 142, "0"},
                  {143, 150, Zeros(8)}, {151, 165, Zeros(15)}, {166, 180, Brancos(15)}, {181, 195, Zeros(15)},
                  {196, 220, Texto("RM00001235", 25)}, {221, 221, "4"}, {222, 223, "15"}, {224, 227, Brancos(4)},
                  {228, 229, "09"}, {230, 239, Zeros(10)}, {240, 240, " "}},
                 "segmento P, título 2");
  // Title 2 has no guarantor, so the guarantor's type is 0 and its document is 15 zeros.
  ConferirCampos(l[6], 240,
                 {{1, 3, "136"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00005"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "11"}, {18, 18, "2"}, {19, 33, "011444777000161"},
                  {34, 73, Texto("COMERCIO EXEMPLO S/A", 40)}, {74, 113, Texto("AVENIDA BRASIL 2000", 40)},
                  {114, 128, Texto("JARDIM", 15)}, {129, 136, "70000000"}, {137, 151, Texto("BRASILIA", 15)},
                  {152, 153, "DF"}, {154, 154, "0"}, {155, 169, Zeros(15)}, {170, 209, Brancos(40)},
                  {210, 232, Brancos(23)}, {233, 240, Brancos(8)}},
                 "segmento Q, título 2");

  // The records written: 5 details + 2 in the batch, 5 + 4 in the file; no
  // totals.
  ConferirCampos(l[7], 240,
                 {{1, 3, "136"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, Brancos(9)}, {18, 23, "000007"},
                  {24, 29, "000000"}, {30, 46, Zeros(17)}, {47, 115, Zeros(69)}, {116, 123, Brancos(8)},
                  {124, 240, Brancos(117)}},
                 "trailer de lote");
  // The file trailer holds 1 batch at 18-23 and 9 records at 24-29, counting every record in the
  // file, headers and trailers included.
  ConferirCampos(l[8], 240,
                 {{1, 3, "136"}, {4, 7, "9999"}, {8, 8, "9"}, {9, 17, Brancos(9)}, {18, 23, "000001"},
                  {24, 29, "000009"}, {30, 35, "000000"}, {36, 240, Brancos(205)}},
                 "trailer de arquivo");

  // Given the same JSON case, the model must reproduce the already checked golden file byte for
  // byte.
  EXPECT_EQ(RemessaDoCaso("136", "remessa240-unicred.json"), LerBytes(Fixture("remessa240-unicred.rem")));
}

// ===========================================================================
// CNAB 400 rules on single titles

TEST_F(UnicredRemessa, Multa400) {
  // Each case holds the title's fine settings and its value in cents. It also holds the expected
  // fine code at 94, the 10-digit fine value at 95-104, and the code the title must carry after
  // the detail is written.
  const struct {
    const char* nome;
    double percentual;
    TBolCodigoMulta codigo;
    bool valorFixo;
    int64_t valor;  // cents of the title
    const char* campo94;
    const char* campo95;
    TBolCodigoMulta codigoDepois;
  } casos[] = {
      {"2 % como valor", 2, TBolCodigoMulta::cmValorFixo, false, 10000, "1", "0000000200", TBolCodigoMulta::cmValorFixo},
      {"2 % como percentual", 2, TBolCodigoMulta::cmPercentual, false, 10000, "2", "0000000200",
       TBolCodigoMulta::cmPercentual},
      // 2.5 % of 123.45 is 3.08625: cut to 3.08.
      {"valor cortado no centavo", 2.5, TBolCodigoMulta::cmValorFixo, false, 12345, "1", "0000000308",
       TBolCodigoMulta::cmValorFixo},
      {"percentual arredondado", 2.345, TBolCodigoMulta::cmPercentual, false, 12345, "2", "0000000234",
       TBolCodigoMulta::cmPercentual},
      {"isenta", 2, TBolCodigoMulta::cmIsento, false, 10000, "3", "0000000000", TBolCodigoMulta::cmIsento},
      {"sem multa", 0, TBolCodigoMulta::cmPercentual, false, 10000, "3", "0000000000", TBolCodigoMulta::cmPercentual},
      // A fixed fine is an amount: 5.00 on 200.00 is written as 5.00, and the
      // title's code becomes the fixed one.
      {"multa de valor fixo", 5, TBolCodigoMulta::cmPercentual, true, 20000, "1", "0000000500",
       TBolCodigoMulta::cmValorFixo},
  };
  // The list is cleared on each pass, so Titulo() adds a single fresh title and earlier cases
  // leave nothing behind.
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.PercentualMulta = c.percentual;
    t.CodigoMulta = c.codigo;
    t.MultaValorFixo = c.valorFixo;
    t.SetValorDocumento(Money::FromCents(c.valor));
    // As a percentage the fine is written times 100, so 2 % gives 0000000200. As an amount it is
    // the value in cents, so 2 % of 100.00 is 2.00 and gives the same digits. Both a zero
    // percentage and an exempt code give code 3 with zeros.
    const std::string d = Detalhe400(t);
    EXPECT_EQ(Campo(d, 94, 94), c.campo94) << c.nome;
    EXPECT_EQ(Campo(d, 95, 104), c.campo95) << c.nome;
    // Writing the detail is not read-only: a title with MultaValorFixo leaves with CodigoMulta
    // switched to cmValorFixo, as the last case shows.
    EXPECT_EQ(t.CodigoMulta, c.codigoDepois) << c.nome;
  }
}

// Positions 105 and 161-173 hold the interest code and the interest value in cents. A zero value
// with cjValorDia falls back to code 5, the same code as cjIsento.
TEST_F(UnicredRemessa, JurosDescontoEProtesto400) {
  using CJ = TBolCodigoJuros;
  const struct {
    CJ codigo;
    int64_t valor;
    const char* campo105;
  } juros[] = {{CJ::cjValorDia, 15, "1"},    {CJ::cjTaxaMensal, 15, "2"}, {CJ::cjValorMensal, 15, "3"},
               {CJ::cjTaxaDiaria, 15, "4"},  {CJ::cjIsento, 15, "5"},     {CJ::cjValorDia, 0, "5"}};
  for (const auto& c : juros) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.CodigoMoraJuros = c.codigo;
    t.ValorMoraJuros = Money::FromCents(c.valor);
    const std::string d = Detalhe400(t);
    EXPECT_EQ(Campo(d, 105, 105), c.campo105) << ToString(c.codigo) << " " << c.valor;
    // Every case, the exempt one included, is expected to keep its value: 15 cents gives
    // 0000000000015 even under code 5.
    EXPECT_EQ(Campo(d, 161, 173), PadLeft(IntToStr(c.valor), 13, '0'));
  }

  // Days and date go together on the title: no days, no protest date.
  const struct {
    // Each case sets a protest date, days and a kind of days. Position 158 gets 1 for calendar
    // days and 2 for business days. Zero days give 3 and 00 even though a date is set.
    const char* nome;
    TDate dataProtesto;
    int dias;
    TBolTipoDiasIntrucao tipo;
    const char* campo158;
    const char* campo159;
  } protestos[] = {
      {"dias corridos", EncodeDate(2025, 3, 20), 7, TBolTipoDiasIntrucao::diCorridos, "1", "07"},
      {"dias úteis", EncodeDate(2025, 3, 20), 30, TBolTipoDiasIntrucao::diUteis, "2", "30"},
      {"sem dias", EncodeDate(2025, 3, 20), 0, TBolTipoDiasIntrucao::diCorridos, "3", "00"},
  };
  for (const auto& c : protestos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    // The date is set before the days and the kind, the same order Recusas400 uses.
    t.SetDataProtesto(c.dataProtesto);
    t.SetDiasDeProtesto(c.dias);
    t.SetTipoDiasProtesto(c.tipo);
    const std::string d = Detalhe400(t);
    EXPECT_EQ(Campo(d, 158, 158), c.campo158) << c.nome;
    EXPECT_EQ(Campo(d, 159, 160), c.campo159) << c.nome;
  }

  // Position 150 is 1 only for a fixed discount, and 0 for both the percentage and the no-discount
  // codes. The date at 174-179 is DDMMYY, so 1 January 2000 gives 010100. A date in 1999 and a
  // zero date both give 000000.
  const struct {
    TBolCodigoDesconto codigo;
    TDate data;
    const char* campo150;
    const char* campo174;
  } descontos[] = {
      {TBolCodigoDesconto::cdValorFixo, EncodeDate(2000, 1, 1), "1", "010100"},
      {TBolCodigoDesconto::cdPercentual, EncodeDate(1999, 12, 31), "0", "000000"},
      {TBolCodigoDesconto::cdSemDesconto, 0, "0", "000000"},
  };
  for (const auto& c : descontos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.CodigoDesconto = c.codigo;
    t.DataDesconto = c.data;
    const std::string d = Detalhe400(t);
    EXPECT_EQ(Campo(d, 150, 150), c.campo150) << ToString(c.codigo);
    EXPECT_EQ(Campo(d, 174, 179), c.campo174) << ToString(c.codigo);
  }
}

// The abatement of 25.00 is written at 206-218 only with the grant-abatement command. Registering
// and cancelling the abatement both leave 13 zeros, even though the title carries the value.
TEST_F(UnicredRemessa, AbatimentoSoComComando04) {
  for (TO tipo : {TO::toRemessaConcederAbatimento, TO::toRemessaRegistrar, TO::toRemessaCancelarAbatimento}) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.ValorAbatimento = Money::FromCents(2500);
    t.OcorrenciaOriginal.Tipo = tipo;
    const std::string d = Detalhe400(t);
    EXPECT_EQ(Campo(d, 206, 218), tipo == TO::toRemessaConcederAbatimento ? "0000000002500" : Zeros(13))
        << ToString(tipo);
  }
  // Cancelling a protest instruction has no code of its own in CNAB 400.
  boleto.ListadeBoletos().Clear();
  // Cancelling a protest instruction falls back to command 01 at 109-110.
  TBolTitulo& t = Titulo();
  t.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
  EXPECT_EQ(Campo(Detalhe400(t), 109, 110), "01");
}

// When the bank issues the boleto, the "nosso número" at 193-203 is all zeros, even though
// Titulo() sets 12345 on the title.
TEST_F(UnicredRemessa, NossoNumeroDoBanco400) {
  Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite;
  TBolTitulo& t = Titulo();
  EXPECT_EQ(Campo(Detalhe400(t), 193, 203), Zeros(11));
}

// Each case changes one thing on an otherwise valid title and expects the exact refusal text,
// which names the record, the field, its positions and the value that does not fit.
TEST_F(UnicredRemessa, Recusas400) {
  const struct {
    const char* nome;
    std::function<void(TBolTitulo&)> preparar;
    std::string mensagem;
  } casos[] = {
      {"conta de oito dígitos", [this](TBolTitulo&) { Cedente().SetConta("12345678"); },
       "Registro detalhe CNAB 400, campo conta corrente (posições 13 a 19): o valor 12345678 não cabe em 7 dígitos"},
      {"protesto em mais de 99 dias",
       [](TBolTitulo& t) {
         t.SetDataProtesto(EncodeDate(2025, 8, 1));
         t.SetDiasDeProtesto(120);
       },
       "Registro detalhe CNAB 400, campo número de dias para protesto (posições 159 a 160): o valor 120 não cabe em "
       "2 dígitos"},
  };
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    // Setting MultaValorFixo with a percentage code means a successful write would switch
    // CodigoMulta to cmValorFixo. The check below can therefore see whether the refusal left the
    // title untouched.
    t.MultaValorFixo = true;
    t.CodigoMulta = TBolCodigoMulta::cmPercentual;
    c.preparar(t);
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    TBolLinhas linhas{"header"};
    // The lambda runs the detail writer. Mensagem returns the error's text, or "(sem erro)" when
    // nothing is thrown.
    EXPECT_EQ(Mensagem([&] { Unicred().GerarRegistroTransacao400(t, linhas); }), c.mensagem) << c.nome;
    // A refused title appends nothing after the header line.
    EXPECT_EQ(linhas.size(), 1u) << c.nome;
    EXPECT_EQ(t.CodigoMulta, TBolCodigoMulta::cmPercentual) << c.nome;  // the title is left as it was
    // The first case changes the fixture's shared account, so it is restored before the next case.
    Cedente().SetConta("123456");
  }
}

// With batch version 944, the CNAB 400 header writes the short name UNICRED at 80-94. The bank's
// own Nome() stays the full name afterwards.
TEST_F(UnicredRemessa, NomeCurtoNoHeader400) {
  Titulo();
  boleto.Banco().SetLayoutVersaoLote(944);
  const std::vector<std::string> r = Remessa(TBolLayoutRemessa::c400);
  // The three records are the header, the one detail and the trailer.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(Campo(r[0], 80, 94), Texto("UNICRED", 15));
  EXPECT_EQ(boleto.Banco().Nome(), "UNICRED DO BRASIL");
}

// ===========================================================================
// CNAB 240 rules on single titles

// Segment numbers run without gaps whichever titles carry a segment R (a
// fine), and both trailers count the records actually in the file.
TEST_F(UnicredRemessa, NumeracaoDosSegmentosETotais) {
  // segmentos lists the expected segment code of each detail record in order. A title with a fine
  // adds an R after its P and Q.
  const struct {
    const char* nome;
    std::vector<bool> multas;  // per title: with a fine, so with segment R
    std::string segmentos;     // the detail records' segment codes, in order
  } casos[] = {
      {"um título sem R", {false}, "PQ"},
      {"dois títulos sem R", {false, false}, "PQPQ"},
      {"com R e sem R", {true, false}, "PQRPQ"},
      {"sem R e com R", {false, true}, "PQPQR"},
      {"sem R entre dois com R", {true, false, true}, "PQRPQPQR"},
  };
  // Numero zero-pads n to the given width, for example 7 at width 6 gives 000007. It expects n to
  // fit in that width.
  auto Numero = [](std::size_t n, int largura) {
    std::string t = std::to_string(n);
    return std::string(static_cast<std::size_t>(largura) - t.size(), '0') + t;
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    boleto.ListadeBoletos().Clear();
    // A fine of 2 % puts a segment R on the title; 0 leaves it out.
    for (bool multa : c.multas) Titulo().PercentualMulta = multa ? 2 : 0;
    // Twice: a second remittance of the same component numbers from 1 again.
    for (int numero : {15, 16}) {
      const std::vector<std::string> r = Remessa(TBolLayoutRemessa::c240, numero);
      const std::size_t detalhes = c.segmentos.size();
      // The details come between four fixed records: the file header, the batch header, the batch
      // trailer and the file trailer.
      ASSERT_EQ(r.size(), detalhes + 4);
      for (std::size_t i = 0; i < detalhes; ++i) {
        // Positions 9-13 number the details from 00001 within the batch, and 14 holds the segment
        // code. For "sem R e com R" the fifth record must read 00005R.
        const std::string esperado = Numero(i + 1, 5) + c.segmentos[i];
        EXPECT_EQ(Campo(r[2 + i], 9, 14), esperado) << i;
      }
      EXPECT_EQ(Campo(r[detalhes + 2], 8, 8), "5");
      // The batch count covers the details plus the batch header and trailer. The five details of
      // PQRPQ give 000007.
      EXPECT_EQ(Campo(r[detalhes + 2], 18, 23), Numero(detalhes + 2, 6));  // the batch's lines
      EXPECT_EQ(Campo(r[detalhes + 3], 8, 8), "9");
      // The file count equals every record returned, for example 9 for PQRPQ.
      EXPECT_EQ(Campo(r[detalhes + 3], 24, 29), Numero(r.size(), 6));  // the file's lines
    }
  }
}

// Segment P's 221-223 holds a one-digit code followed by two digits of days. Protest takes its
// days from DiasDeProtesto and negativation from DiasDeNegativacao. Codes 3, 6 and 0 write 00
// whatever days are set.
TEST_F(UnicredRemessa, ProtestoENegativacao240) {
  using CN = TBolCodigoNegativacao;
  const struct {
    const char* nome;
    CN codigo;
    int diasProtesto;
    int diasNegativacao;
    std::string campo221;  // code and period, or the refusal
  } casos[] = {
      {"protesto em 5 dias", CN::cnProtestarCorrido, 5, 0, "105"},
      {"protesto em dias úteis", CN::cnProtestarUteis, 10, 0, "210"},
      {"protesto sem dias", CN::cnProtestarCorrido, 0, 0, "Informar a propriedade DiasDeProtesto !"},
      {"negativação em 15 dias", CN::cnNegativar, 0, 15, "415"},
      {"negativação em dias úteis", CN::cnNegativarUteis, 0, 20, "520"},
      {"negativação sem dias", CN::cnNegativar, 5, 0, "Informar a propriedade DiasDeNegativacao !"},
      {"não protestar", CN::cnNaoProtestar, 5, 5, "300"},
      {"não negativar", CN::cnNaoNegativar, 5, 5, "600"},
      {"nenhum", CN::cnNenhum, 5, 5, "000"},
  };
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.CodigoNegativacao = c.codigo;
    t.SetDiasDeProtesto(c.diasProtesto);
    t.DiasDeNegativacao = c.diasNegativacao;
    std::string obtido;
    // Element 0 of the segments is segment P. If writing throws, obtido stays empty and only the
    // message is compared.
    const std::string erro = Mensagem([&] { obtido = Campo(Segmentos240(t)[0], 221, 223); });
    // A case passes either with the written field when nothing was thrown, or with the refusal
    // text.
    EXPECT_EQ(erro == "(sem erro)" ? obtido : erro, c.campo221) << c.nome;
  }
}

// In CNAB 240 the fine goes into segment R: the code at 66 and the value at 75-89. The segment is
// present only when the percentage is not zero.
TEST_F(UnicredRemessa, MultaEJuros240) {
  const struct {
    const char* nome;
    double percentual;
    TBolCodigoMulta codigo;
    bool valorFixo;
    std::size_t segmentos;
    const char* campo66;
    const char* campo75;
  } casos[] = {
      {"2 % como valor", 2, TBolCodigoMulta::cmValorFixo, false, 3, "1", "000000000000200"},
      {"2 % como percentual", 2, TBolCodigoMulta::cmPercentual, false, 3, "2", "000000000000200"},
      {"isenta", 2, TBolCodigoMulta::cmIsento, false, 3, "3", "000000000000000"},
      {"valor fixo de 3,50", 3.5, TBolCodigoMulta::cmValorFixo, true, 3, "1", "000000000000350"},
      {"sem multa: sem segmento R", 0, TBolCodigoMulta::cmPercentual, false, 2, "", ""},
  };
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    // A value of 100.00 makes 2 % come to 2.00, the same 200 cents whether the code is a fixed
    // amount or a percentage.
    t.SetValorDocumento(Money::FromCents(10000));
    t.PercentualMulta = c.percentual;
    t.CodigoMulta = c.codigo;
    t.MultaValorFixo = c.valorFixo;
    const std::vector<std::string> s = Segmentos240(t);
    ASSERT_EQ(s.size(), c.segmentos) << c.nome;
    // The case without a fine has only P and Q, so there is no R to inspect.
    if (c.segmentos < 3) continue;
    EXPECT_EQ(Campo(s[2], 14, 14), "R") << c.nome;
    EXPECT_EQ(Campo(s[2], 66, 66), c.campo66) << c.nome;
    EXPECT_EQ(Campo(s[2], 75, 89), c.campo75) << c.nome;
  }

  using CJ = TBolCodigoJuros;
  // Segment P's 118 and 127-141 hold the interest code and value. Unlike CNAB 400, cjValorDia with
  // zero keeps code 1, and an exempt code writes zeros instead of the title's 30 cents.
  const struct {
    CJ codigo;
    int64_t valor;
    const char* campo118;
    const char* campo127;
  } juros[] = {{CJ::cjValorDia, 30, "1", "000000000000030"},
               {CJ::cjTaxaDiaria, 30, "4", "000000000000030"},
               {CJ::cjIsento, 30, "5", "000000000000000"},
               {CJ::cjValorDia, 0, "1", "000000000000000"}};
  for (const auto& c : juros) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.CodigoMoraJuros = c.codigo;
    t.ValorMoraJuros = Money::FromCents(c.valor);
    const std::string p = Segmentos240(t)[0];
    EXPECT_EQ(Campo(p, 118, 118), c.campo118) << ToString(c.codigo);
    EXPECT_EQ(Campo(p, 127, 141), c.campo127) << ToString(c.codigo);
  }
}

// For a beneficiary in SP, the document number is written as it is and the title is not changed.
TEST_F(UnicredRemessa, NumeroDocumentoEmSantaCatarina) {
  TBolTitulo& t = Titulo();
  t.NumeroDocumento = "NF123456789";
  EXPECT_EQ(Campo(Segmentos240(t)[0], 63, 77), Texto("NF123456789", 15));  // SP: as it is
  EXPECT_EQ(t.NumeroDocumento, "NF123456789");

  // In SC the number is cut to its first 10 characters and right-aligned in the 15 positions with
  // leading spaces. The title's own NumeroDocumento is overwritten with that result. A second
  // write finds it already in that form and leaves it the same.
  Cedente().UF = "SC";
  EXPECT_EQ(Campo(Segmentos240(t)[0], 63, 77), "     NF12345678");
  EXPECT_EQ(t.NumeroDocumento, "     NF12345678");
  // Written again (a second remittance of the same titles): the same number.
  EXPECT_EQ(Campo(Segmentos240(t)[0], 63, 77), "     NF12345678");

  // A refused title keeps its number.
  TBolTitulo& u = Titulo();
  // This title is still under SC, but its protest has no days, so segment P is refused. The
  // refused title keeps its document number unchanged.
  u.NumeroDocumento = "NF1002";
  u.CodigoNegativacao = TBolCodigoNegativacao::cnProtestarCorrido;
  EXPECT_EQ(Mensagem([&] { Segmentos240(u); }), "Informar a propriedade DiasDeProtesto !");
  EXPECT_EQ(u.NumeroDocumento, "NF1002");
}

// In CNAB 240 as well, a bank-issued title writes zeros for the "nosso número" at 38-48.
TEST_F(UnicredRemessa, NossoNumeroDoBanco240) {
  Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite;
  TBolTitulo& t = Titulo();
  EXPECT_EQ(Campo(Segmentos240(t)[0], 38, 48), Zeros(11));
}

// The single title has no fine, so the six records are the file header, the batch header, P, Q,
// the batch trailer and the file trailer.
TEST_F(UnicredRemessa, Headers240) {
  Titulo();
  // 944: the short bank name and the batch version 044.
  boleto.Banco().SetLayoutVersaoLote(944);
  std::vector<std::string> r = Remessa(TBolLayoutRemessa::c240);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(Campo(r[0], 103, 132), Texto("UNICRED", 30));
  EXPECT_EQ(Campo(r[1], 14, 16), "044");
  EXPECT_EQ(boleto.Banco().Nome(), "UNICRED DO BRASIL");

  // Versions and density of the account's configuration; an account digit
  // of two characters gives its second to the agency/account digit.
  boleto.Banco().SetLayoutVersaoLote(45);
  // File version 87 and density 1600 fill 164-171 as three digits of version and five of density:
  // 08701600.
  boleto.Banco().SetLayoutVersaoArquivo(87);
  boleto.Banco().SetDensidadeGravacao("1600");
  // With a two-character account digit, 73 takes only the first character, 7. The second
  // character, X, becomes the title's agency/account check digit.
  Cedente().ContaDigito = "7X";
  r = Remessa(TBolLayoutRemessa::c240);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(Campo(r[0], 103, 132), Texto("UNICRED DO BRASIL", 30));
  EXPECT_EQ(Campo(r[0], 164, 171), "08701600");
  EXPECT_EQ(Campo(r[1], 14, 16), "045");
  EXPECT_EQ(Campo(r[1], 73, 73), "7");
  EXPECT_EQ(Cedente().DigitoVerificadorAgenciaConta, "X");
}

}  // namespace
