// BTG Pactual (208) CNAB 240 remittance records. The golden file of
// tests/fixtures/208 (written by scripts/regenerate-golden through bolfile,
// never by a test) is first checked field by field against positions written
// here from the bank's CNAB 240 layout, then the model, given the same JSON
// case, must write it byte for byte. The rules of single fields (counts,
// totals, protest, write-off, discount, guarantor, kinds of document) and the
// refusals are checked on the records the layout writes for small titles.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "test_btg_comum.h"

namespace {

using namespace bol;
using namespace btg_teste;
using TO = TBolTipoOcorrencia;
using BtgRemessa = BtgFixture;

// ===========================================================================
// Golden file: two titles (remessa240-btg.json), written with the accents
// removed, as the remittance export writes this bank's files.

TEST(BtgGolden, Remessa240) {
  // Ten records make one batch of two titles: file header, batch header, six segments, batch
  // trailer and file trailer.
  const std::vector<std::string> l = LinhasDoGolden("208", "remessa240-btg.rem");
  ASSERT_EQ(l.size(), 10u);
  // Texts are upper case and padded with blanks to the field width, 30 here.
  const std::string nome = Texto("EMPRESA MODELO LTDA", 30);

  // File header: 18 is "2" with a 14-digit CNPJ, the agreement is left-aligned in 20, and the
  // agency and account are zero-padded with digit "8". Positions 144 to 157 hold the fixture's
  // clock, 12 March 2025 09:30:15. Positions 164 to 171 hold LayoutVersaoArquivo 103 and density
  // 01600.
  ConferirCampos(l[0], 240,
                 {{1, 3, "208"}, {4, 7, "0000"}, {8, 8, "0"}, {9, 17, Brancos(9)}, {18, 18, "2"},
                  {19, 32, "11222333000181"}, {33, 52, Texto("123456789", 20)}, {53, 57, "00001"}, {58, 58, " "},
                  {59, 70, "000001234567"}, {71, 71, "8"}, {72, 72, " "}, {73, 102, nome},
                  {103, 132, Texto("BANCO BTG PACTUAL S.A.", 30)}, {133, 142, Brancos(10)}, {143, 143, "1"},
                  {144, 151, "12032025"}, {152, 157, "093015"}, {158, 163, "000015"}, {164, 166, "103"},
                  {167, 171, "01600"}, {172, 240, Brancos(69)}},
                 "header de arquivo");
  // Batch header: "R" and "01" follow the record type, "060" comes from LayoutVersaoLote, and the
  // CNPJ is widened to 15 digits with a leading zero. Positions 192 to 199 repeat the clock's
  // date.
  ConferirCampos(l[1], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "1"}, {9, 9, "R"}, {10, 11, "01"}, {12, 13, "  "},
                  {14, 16, "060"}, {17, 17, " "}, {18, 18, "2"}, {19, 33, "011222333000181"},
                  {34, 53, Texto("123456789", 20)}, {54, 58, "00001"}, {59, 59, " "}, {60, 71, "000001234567"},
                  {72, 72, "8"}, {73, 73, " "}, {74, 103, nome}, {104, 183, Brancos(80)}, {184, 191, "00000000"},
                  {192, 199, "12032025"}, {200, 207, "00000000"}, {208, 240, Brancos(33)}},
                 "header de lote");

  // Title 1: an entry; "dm" in lower case, accepted; interest per day from
  // the 11th; a percentage discount until the 5th; protest 10 days after the
  // due date, write-off 30 days after, payment limit 35 days after; a fine of
  // 2%; three message lines (segments R and S); a guarantor.
  ConferirCampos(l[2], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 22, "00001"}, {23, 23, " "}, {24, 35, "000001234567"}, {36, 36, "8"},
                  {37, 37, " "}, {38, 57, Texto("00000000001", 20)}, {58, 58, "1"}, {59, 59, "1"}, {60, 60, "1"},
                  {61, 61, "2"}, {62, 62, "2"}, {63, 77, Texto("NF1001", 15)}, {78, 85, "10032025"},
                  {86, 100, "000000000010000"}, {101, 105, "00000"}, {106, 106, " "}, {107, 108, "02"},
                  {109, 109, "A"}, {110, 117, "01032025"}, {118, 118, "1"}, {119, 126, "11032025"},
                  {127, 141, "000000000000015"}, {142, 142, "2"}, {143, 150, "05032025"},
                  {151, 165, "000000000000500"}, {166, 180, "000000000000038"}, {181, 195, "000000000000150"},
                  {196, 220, Texto("SEU-1", 25)}, {221, 221, "1"}, {222, 223, "10"}, {224, 224, "1"},
                  {225, 227, "035"}, {228, 229, "09"}, {230, 239, Zeros(10)}, {240, 240, " "}},
                 "segmento P, título 1");
  // Segment Q of title 1: payer kind "1" with the CPF in 15 digits, and the address as "street,
  // number". The postal code is split into five digits and a three-digit suffix. Position 154 is
  // "2" and 155 to 169 hold the guarantor's CNPJ.
  ConferirCampos(l[3], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00002"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "1"}, {19, 33, "000012345678909"}, {34, 73, Texto("JOAO DA SILVA", 40)},
                  {74, 113, Texto("RUA DAS FLORES, 100", 40)}, {114, 128, Texto("CENTRO", 15)}, {129, 133, "12345"},
                  {134, 136, "678"}, {137, 151, Texto("SAO PAULO", 15)}, {152, 153, "SP"}, {154, 154, "2"},
                  {155, 169, "011444777000161"}, {170, 209, Texto("AVALISTA COMERCIO SA", 40)}, {210, 212, "000"},
                  {213, 232, Zeros(20)}, {233, 240, Brancos(8)}},
                 "segmento Q, título 1");
  // Segment R carries the fine: code "2" for a percentage, from the 11th, with 000000000000200 for
  // 2%. The first two message lines fill 100 to 139 and 140 to 179. Positions 18 to 65 are zero
  // codes, dates and values.
  ConferirCampos(l[4], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00003"}, {14, 14, "R"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "0"}, {19, 26, Zeros(8)}, {27, 41, Zeros(15)}, {42, 42, "0"},
                  {43, 50, Zeros(8)}, {51, 65, Zeros(15)}, {66, 66, "2"}, {67, 74, "11032025"},
                  {75, 89, "000000000000200"}, {90, 99, Brancos(10)},
                  {100, 139, Texto("NAO RECEBER APOS 30 DIAS DO VENCIMENTO", 40)},
                  {140, 179, Texto("JUROS DE R$ 0,15 AO DIA", 40)}, {180, 240, Brancos(61)}},
                 "segmento R, título 1");
  // Segment S starts with "2" at 18 and holds the third message line. It exists only because title
  // 1 has three lines.
  ConferirCampos(l[5], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00004"}, {14, 14, "S"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "2"}, {19, 58, Texto("MULTA DE 2% APOS O VENCIMENTO", 40)},
                  {59, 218, Brancos(160)}, {219, 240, Brancos(22)}},
                 "segmento S, título 1");

  // Title 2: a write-off command; an unknown kind; a discount without a
  // date; no protest, no write-off date (the payment limit is not written
  // with a command other than an entry); a guarantee title; a legal-entity
  // payer without a number in the address and a seven-digit postal code;
  // no guarantor, no fine, no messages.
  ConferirCampos(l[6], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00005"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "02"}, {18, 22, "00001"}, {23, 23, " "}, {24, 35, "000001234567"}, {36, 36, "8"},
                  {37, 37, " "}, {38, 57, Texto("00000000008", 20)}, {58, 58, "3"}, {59, 59, "1"}, {60, 60, "1"},
                  {61, 61, "2"}, {62, 62, "2"}, {63, 77, Texto("NF1002", 15)}, {78, 85, "15042025"},
                  {86, 100, "000000000005050"}, {101, 105, "00000"}, {106, 106, " "}, {107, 108, "99"},
                  {109, 109, "N"}, {110, 117, "02032025"}, {118, 118, "3"}, {119, 126, Zeros(8)},
                  {127, 141, Zeros(15)}, {142, 142, "3"}, {143, 150, Zeros(8)}, {151, 165, "000000000000200"},
                  {166, 180, Zeros(15)}, {181, 195, Zeros(15)}, {196, 220, Texto("SEU-2", 25)}, {221, 221, "3"},
                  {222, 223, "00"}, {224, 224, "2"}, {225, 227, Brancos(3)}, {228, 229, "09"}, {230, 239, Zeros(10)},
                  {240, 240, " "}},
                 "segmento P, título 2");
  // Segment Q of title 2: a legal-entity payer gives "2", and the address has no ", number". The
  // seven-digit postal code is left-padded to "07000" plus "000". Positions 154 to 169 are zeros
  // because there is no guarantor.
  ConferirCampos(l[7], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00006"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "02"}, {18, 18, "2"}, {19, 33, "011444777000161"},
                  {34, 73, Texto("COMERCIO EXEMPLO S/A", 40)}, {74, 113, Texto("AVENIDA BRASIL", 40)},
                  {114, 128, Texto("JARDIM", 15)}, {129, 133, "07000"}, {134, 136, "000"},
                  {137, 151, Texto("BRASILIA", 15)}, {152, 153, "DF"}, {154, 154, "0"}, {155, 169, Zeros(15)},
                  {170, 209, Brancos(40)}, {210, 212, "000"}, {213, 232, Zeros(20)}, {233, 240, Brancos(8)}},
                 "segmento Q, título 2");

  // Six segments: eight records in the batch, ten in the file; 100.00 +
  // 50.50.
  ConferirCampos(l[8], 240,
                 {{1, 3, "208"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, Brancos(9)}, {18, 23, "000008"},
                  {24, 29, "000000"}, {30, 46, "00000000000015050"}, {47, 115, Zeros(69)},
                  {116, 240, Brancos(125)}},
                 "trailer de lote");
  // File trailer: one batch and ten records, two more than the eight the batch trailer counts.
  ConferirCampos(l[9], 240,
                 {{1, 3, "208"}, {4, 7, "9999"}, {8, 8, "9"}, {9, 17, Brancos(9)}, {18, 23, "000001"},
                  {24, 29, "000010"}, {30, 35, "000000"}, {36, 240, Brancos(205)}},
                 "trailer de arquivo");

  // The remittance generated from the same JSON case must equal the golden file byte for byte,
  // with accents already removed.
  EXPECT_EQ(RemessaDoCaso("208", "remessa240-btg.json"), LerBytes(Fixture("remessa240-btg.rem")));
}

// ===========================================================================
// Rules of single fields, on the records of small titles

class BtgRegistros : public BtgFixture {
 protected:
  // The records of the whole remittance of the component's titles, decoded.
  std::vector<std::string> Remessa() {
    // CNAB 240 is set on each call because the component's layout setting decides which writer
    // runs.
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    std::ostringstream s;
    // The file is written to memory as Windows-1252 bytes. Win1252ToUtf8 decodes it before
    // Registros splits it on line ends.
    boleto.GerarRemessaStream(7, s);
    std::vector<std::string> r = Registros(Win1252ToUtf8(s.str()));
    EXPECT_EQ(r.back(), "");  // the file ends with CR LF
    r.pop_back();
    return r;
  }
  // The segments of one title, written by the layout.
  std::vector<std::string> Segmentos(TBolTitulo& t) { return Registros(Btg().GerarRegistroTransacao240(t)); }
};

// The cases show segment R added by a fine or by one or two message lines, and S only from the
// third line. The batch count is the segments plus two, and the file count the segments plus four.
TEST_F(BtgRegistros, SegmentosContadosNosTrailers) {
  const struct {
    const char* name;
    double multa;
    TBolLinhas mensagem;
    std::string letras;
    const char* lote;
    const char* arquivo;
  } casos[] = {
      {"no fine, no messages", 0, {}, "PQ", "000004", "000006"},
      {"a fine", 2.5, {}, "PQR", "000005", "000007"},
      {"one message line", 0, {"Linha 1"}, "PQR", "000005", "000007"},
      {"two message lines", 0, {"Linha 1", "Linha 2"}, "PQR", "000005", "000007"},
      {"three message lines", 0, {"Linha 1", "Linha 2", "Linha 3"}, "PQRS", "000006", "000008"},
  };
  for (const auto& c : casos) {
    // The list is cleared so each case writes a file with a single title.
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.PercentualMulta = c.multa;
    t.Mensagem = c.mensagem;
    const std::vector<std::string> r = Remessa();
    // Two headers and two trailers surround the title's segments.
    ASSERT_EQ(r.size(), c.letras.size() + 4) << c.name;
    for (std::size_t i = 0; i < c.letras.size(); ++i) {
      EXPECT_EQ(Campo(r[2 + i], 14, 14), std::string(1, c.letras[i])) << c.name;
      // Segment numbers restart at 00001 in each file and rise by one per segment.
      EXPECT_EQ(Campo(r[2 + i], 9, 13), "0000" + std::to_string(i + 1)) << c.name;
    }
    EXPECT_EQ(Campo(r[r.size() - 2], 18, 23), c.lote) << c.name;
    EXPECT_EQ(Campo(r[r.size() - 1], 24, 29), c.arquivo) << c.name;
    // Writing the trailers resets the bank's batch counters, so the next file starts from zero.
    EXPECT_EQ(Btg().QtdRegsLote, 0) << c.name;
    EXPECT_EQ(Btg().ValorTotalLote(), Money()) << c.name;
  }
}

// Titles of 100.00 and 50.50 give a batch total of 150.50. The batch has six records (header, two
// P and Q pairs, trailer) and the file has eight.
TEST_F(BtgRegistros, TotalDoLoteECadaRemessaDoZero) {
  Titulo().SetValorDocumento(Money::FromCents(10000));
  Titulo("2").SetValorDocumento(Money::FromCents(5050));
  for (int vez = 0; vez < 2; ++vez) {  // the second file counts from zero again
    const std::vector<std::string> r = Remessa();
    ASSERT_EQ(r.size(), 8u);
    // The first title's P is 00001 and its Q is 00002, so the second P is 00003.
    EXPECT_EQ(Campo(r[4], 9, 13), "00003");  // the second title's P
    EXPECT_EQ(Campo(r[6], 30, 46), "00000000000015050");
    EXPECT_EQ(Campo(r[6], 18, 23), "000006");
    EXPECT_EQ(Campo(r[7], 24, 29), "000008");
  }
}

TEST_F(BtgRegistros, TextosEmMaiusculasSemAcentos) {
  // Even without the file's accent removal the texts go upper case without
  // accents.
  TBolTitulo& t = Titulo();
  // The payer's "ã" must come out as plain "A" in segment Q.
  t.Sacado->NomeSacado = "João da Silva";
  const std::vector<std::string> r = Remessa();
  EXPECT_EQ(Campo(r[0], 73, 102), Texto("EMPRESA MODELO LTDA", 30));
  EXPECT_EQ(Campo(r[3], 34, 73), Texto("JOAO DA SILVA", 40));
}

// Positions 221 to 227 hold the protest code, two digits of protest days, the write-off code and
// three digits of days. No protest date, or one on the due date, gives code 3 with 00. The
// write-off code is 1 with a write-off date and 2 otherwise. The days are the later of write-off
// and payment limit, written only for an entry and only when after the due date.
TEST_F(BtgRegistros, ProtestoEBaixa) {
  const TDate venc = EncodeDate(2025, 3, 10);
  const struct {
    const char* name;
    TO tipo;
    TDate protesto, baixa, limite;
    const char* campo221a227;
  } casos[] = {
      {"protest 10 days after", TO::toRemessaRegistrar, venc + 10, 0, 0, "1102   "},
      {"no protest date", TO::toRemessaRegistrar, 0, 0, 0, "3002   "},
      {"protest date on the due date", TO::toRemessaRegistrar, venc, 0, 0, "3002   "},
      {"protest 99 days after", TO::toRemessaRegistrar, venc + 99, 0, 0, "1992   "},
      {"write-off 30 days after", TO::toRemessaRegistrar, 0, venc + 30, 0, "3001030"},
      {"payment limit later than write-off", TO::toRemessaRegistrar, 0, venc + 30, venc + 45, "3001045"},
      {"write-off later than payment limit", TO::toRemessaRegistrar, 0, venc + 30, venc + 5, "3001030"},
      {"payment limit only", TO::toRemessaRegistrar, 0, 0, venc + 120, "3002120"},
      {"payment limit before the due date", TO::toRemessaRegistrar, 0, 0, venc - 1, "3002   "},
      {"days only with an entry", TO::toRemessaAlterarVencimento, venc + 10, venc + 30, venc + 45, "1101   "},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = c.tipo;
    t.SetDataProtesto(c.protesto);
    t.DataBaixa = c.baixa;
    t.DataLimitePagto = c.limite;
    // Worked example: write-off at +30 and limit at +45 give "3001045", the days of the later
    // date.
    EXPECT_EQ(Campo(Segmentos(t)[0], 221, 227), c.campo221a227) << c.name;
  }
}

// Positions 142 to 165 hold the discount code, its date and 15 digits of value. A fixed amount
// gives 1 and a percentage 2. A discount without a date gives 3 whatever its type. No value gives
// all zeros, even with a date.
TEST_F(BtgRegistros, Desconto) {
  const struct {
    const char* name;
    int64_t centavos;
    TDate data;
    TBolTipoDesconto tipo;
    const char* campo142a165;
  } casos[] = {
      {"amount until a date", 500, EncodeDate(2025, 3, 5), TBolTipoDesconto::tdValorFixoAteDataInformada,
       "105032025000000000000500"},
      {"percentage until a date", 250, EncodeDate(2025, 3, 5), TBolTipoDesconto::tdPercentualAteDataInformada,
       "205032025000000000000250"},
      {"discount without a date", 500, 0, TBolTipoDesconto::tdPercentualAteDataInformada,
       "300000000000000000000500"},
      {"date without a discount", 0, EncodeDate(2025, 3, 5), TBolTipoDesconto::tdValorFixoAteDataInformada,
       "000000000000000000000000"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.ValorDesconto = Money::FromCents(c.centavos);
    t.DataDesconto = c.data;
    t.TipoDesconto = c.tipo;
    EXPECT_EQ(Campo(Segmentos(t)[0], 142, 165), c.campo142a165) << c.name;
  }
}

// Positions 118 to 141 hold the interest code, its start date and 15 digits of amount. The date is
// written only with code 1; code 2 keeps the amount but zeros the date. With no code set, the code
// column stays blank.
TEST_F(BtgRegistros, JurosDeMora) {
  const struct {
    const char* name;
    const char* codigo;
    int64_t centavos;
    TDate data;
    const char* campo118a141;
  } casos[] = {
      {"interest from a date", "1", 15, EncodeDate(2025, 3, 11), "111032025000000000000015"},
      {"interest without a date", "2", 15, 0, "200000000000000000000015"},
      {"a date without interest", "3", 0, EncodeDate(2025, 3, 11), "300000000000000000000000"},
      {"no code", "", 0, 0, " 00000000000000000000000"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    // An empty code leaves the title's code as Titulo created it.
    if (*c.codigo) t.SetCodigoMora(c.codigo);
    t.ValorMoraJuros = Money::FromCents(c.centavos);
    t.DataMoraJuros = c.data;
    EXPECT_EQ(Campo(Segmentos(t)[0], 118, 141), c.campo118a141) << c.name;
  }
}

// Kinds are matched without regard to case ("dm", "ec"). Unknown, empty and "BDP" all fall to 99.
TEST_F(BtgRegistros, EspecieDoDocumento) {
  const struct {
    const char* especie;
    const char* codigo;
  } casos[] = {{"CH", "01"},  {"DM", "02"},  {"dm", "02"},  {"NF", "23"},  {"CPR", "25"}, {"WAA", "26"},
               {"DAE", "27"}, {"ec", "30"},  {"DPD", "32"}, {"BDA", "33"}, {"XX", "99"},  {"", "99"},
               {"BDP", "99"}};
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.EspecieDoc = c.especie;
    EXPECT_EQ(Campo(Segmentos(t)[0], 107, 108), c.codigo) << c.especie;
  }
}

// Positions 58 to 62 hold the title's characteristic, carteira kind, document kind, issuer and
// distributor. The cases show: simple 1, linked 2, discounted 4, vendor 5, and direct written as
// simple. A simple carteira gives 2, registered or electronic 1. The company issuing or the bank
// reissuing gives 2, the bank issuing 1. Client distribution gives 2, bank 1.
TEST_F(BtgRegistros, CodigosDoBeneficiarioEDoTitulo) {
  const struct {
    const char* name;
    TBolCaracTitulo carac;
    TBolTipoCarteira carteira;
    int documento;
    TBolResponEmissao emissao;
    TBolIdentDistribuicao distribuicao;
    const char* campo58a62;
  } casos[] = {
      {"simple, all by the company", TBolCaracTitulo::tcSimples, TBolTipoCarteira::tctSimples, 1,
       TBolResponEmissao::tbCliEmite, TBolIdentDistribuicao::tbClienteDistribui, "12122"},
      {"linked, registered, bank issues and sends", TBolCaracTitulo::tcVinculada, TBolTipoCarteira::tctRegistrada,
       2, TBolResponEmissao::tbBancoEmite, TBolIdentDistribuicao::tbBancoDistribui, "21211"},
      {"discounted, electronic", TBolCaracTitulo::tcDescontada, TBolTipoCarteira::tctEletronica, 1,
       TBolResponEmissao::tbBancoReemite, TBolIdentDistribuicao::tbClienteDistribui, "41122"},
      {"vendor", TBolCaracTitulo::tcVendor, TBolTipoCarteira::tctSimples, 1, TBolResponEmissao::tbCliEmite,
       TBolIdentDistribuicao::tbClienteDistribui, "52122"},
      {"direct reads as simple", TBolCaracTitulo::tcDireta, TBolTipoCarteira::tctSimples, 1,
       TBolResponEmissao::tbCliEmite, TBolIdentDistribuicao::tbClienteDistribui, "12122"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.CaracTitulo = c.carac;
    Cedente().TipoCarteira = c.carteira;
    Cedente().TipoDocumento = c.documento;
    Cedente().ResponEmissao = c.emissao;
    Cedente().IdentDistribuicao = c.distribuicao;
    EXPECT_EQ(Campo(Segmentos(t)[0], 58, 62), c.campo58a62) << c.name;
  }
}

// Position 18 of Q is the payer kind; 154 to 169 hold the guarantor kind and number. A natural
// person gives 1, a legal entity 2, and other or none 9. A guarantor number that is empty or all
// zeros is written as no guarantor.
TEST_F(BtgRegistros, PagadorEAvalista) {
  const struct {
    const char* name;
    TBolPessoa pessoa;
    const char* documento;
    TBolPessoa pessoaAvalista;
    const char* documentoAvalista;
    const char* campo154a169;
    const char* campo18;
  } casos[] = {
      {"no guarantor", TBolPessoa::pFisica, "123.456.789-09", TBolPessoa::pJuridica, "", "0000000000000000", "1"},
      {"a guarantor of zeros", TBolPessoa::pJuridica, "11444777000161", TBolPessoa::pJuridica, "000",
       "0000000000000000", "2"},
      // The guarantor's number is right-aligned: a CPF keeps its value.
      {"a guarantor CPF", TBolPessoa::pOutras, "1", TBolPessoa::pFisica, "123.456.789-09", "1000012345678909",
       "9"},
      {"a guarantor CNPJ", TBolPessoa::pNenhum, "", TBolPessoa::pJuridica, "11.444.777/0001-61",
       "2011444777000161", "9"},
      {"a guarantor of another kind", TBolPessoa::pFisica, "", TBolPessoa::pOutras, "99", "9000000000000099",
       "1"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.Sacado->Pessoa = c.pessoa;
    t.Sacado->CNPJCPF = c.documento;
    t.Sacado->SacadoAvalista.Pessoa = c.pessoaAvalista;
    t.Sacado->SacadoAvalista.CNPJCPF = c.documentoAvalista;
    // Segmentos returns P then Q, so index 1 is segment Q.
    const std::string q = Segmentos(t)[1];
    EXPECT_EQ(Campo(q, 154, 169), c.campo154a169) << c.name;
    EXPECT_EQ(Campo(q, 18, 18), c.campo18) << c.name;
  }
}

// The address fills 74 to 113 as street, ", " and number, upper case and cut to 40. The postal
// code fills 129 to 136 with its digits left-padded by zeros, so "1234567" gives "01234567" and ""
// gives eight zeros.
TEST_F(BtgRegistros, EnderecoECep) {
  const struct {
    const char* name;
    const char* logradouro;
    const char* numero;
    const char* cep;
    std::string endereco;
    const char* campo129a136;
  } casos[] = {
      {"street and number", "Rua A", "12", "12345-678", Texto("RUA A, 12", 40), "12345678"},
      {"no number", "Rua A", "", "12345678", Texto("RUA A", 40), "12345678"},
      {"blank number", "Rua A", "  ", "1234567", Texto("RUA A", 40), "01234567"},
      // Trimmed as a whole: the street's own blanks before the comma stay.
      {"blanks around", "  Rua A ", "12 ", "", Texto("RUA A , 12", 40), "00000000"},
      {"long street keeps its start", "Avenida dos Bandeirantes do Estado de São Paulo", "1000", "1",
       "AVENIDA DOS BANDEIRANTES DO ESTADO DE SA", "00000001"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.Sacado->Logradouro = c.logradouro;
    t.Sacado->Numero = c.numero;
    t.Sacado->CEP = c.cep;
    const std::string q = Segmentos(t)[1];
    EXPECT_EQ(Campo(q, 74, 113), c.endereco) << c.name;
    EXPECT_EQ(Campo(q, 129, 136), c.campo129a136) << c.name;
  }
}

TEST_F(BtgRegistros, MultaEMensagens) {
  TBolTitulo& t = Titulo();
  // A fixed amount, without a date of its own: zeros, not the day after.
  t.PercentualMulta = 10.125;
  t.MultaValorFixo = true;
  std::vector<std::string> s = Segmentos(t);
  ASSERT_EQ(s.size(), 3u);
  // Code 1, a date of zeros, and 10.125 written with two decimals as 000000000001012.
  EXPECT_EQ(Campo(s[2], 66, 89), "100000000000000000001012");
  // Without messages both message slots of R are blank.
  EXPECT_EQ(Campo(s[2], 100, 179), Brancos(80));

  // Messages without a fine; lines past the seventh are not written, a long
  // line keeps its first 40 characters.
  t.PercentualMulta = 0;
  t.MultaValorFixo = false;
  // A fine date alone, with no fine, still gives zeros in R.
  t.DataMulta = EncodeDate(2025, 3, 11);
  // Eight lines: R takes the first two and S the next five. The seventh is 45 characters long, and
  // the eighth is dropped.
  t.Mensagem = {"1", "2", "3", "4", "5", "6", std::string(45, '7'), "8"};
  s = Segmentos(t);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(Campo(s[2], 66, 89), Zeros(24));
  EXPECT_EQ(Campo(s[2], 100, 179), Texto("1", 40) + Texto("2", 40));
  // S starts with "2" at 18, then five 40-character slots that end at 218.
  EXPECT_EQ(Campo(s[3], 18, 218),
            "2" + Texto("3", 40) + Texto("4", 40) + Texto("5", 40) + Texto("6", 40) + std::string(40, '7'));
}

// Every segment repeats bank, batch "0001" and record type 3 in 1 to 8. Each also carries the
// movement code, 09 for a protest command, in 16 to 17.
TEST_F(BtgRegistros, CodigoDeMovimentoEmTodosOsSegmentos) {
  TBolTitulo& t = Titulo();
  t.OcorrenciaOriginal.Tipo = TO::toRemessaProtestar;
  t.Mensagem = {"1", "2", "3"};
  for (const std::string& s : Segmentos(t)) {
    EXPECT_EQ(Campo(s, 1, 8), "20800013") << s;
    EXPECT_EQ(Campo(s, 15, 17), " 09") << s;
  }
}

// Each case counts one title into the batch, then breaks one field of a third. The refusal text
// names the segment, the positions and the width or value that does not fit.
TEST_F(BtgRegistros, ValorQueNaoCabeRecusado) {
  const struct {
    const char* name;
    std::function<void(TBolTitulo&)> preparar;
    const char* mensagem;
  } casos[] = {
      {"protest after 100 days", [](TBolTitulo& t) { t.SetDataProtesto(t.Vencimento() + 100); },
       "Registro segmento P, campo número de dias para protesto (posições 222 a 223): o valor 100 não cabe em 2 "
       "dígitos"},
      {"payment limit after 1000 days", [](TBolTitulo& t) { t.DataLimitePagto = t.Vencimento() + 1000; },
       "Registro segmento P, campo número de dias para baixa/devolução (posições 225 a 227): o texto \"1000\" não "
       "cabe em 3 caracteres"},
      {"postal code of nine digits", [](TBolTitulo& t) { t.Sacado->CEP = "123456789"; },
       "Registro segmento Q, campo CEP e sufixo do CEP do pagador (posições 129 a 136): o texto \"123456789\" não "
       "cabe em 8 caracteres"},
      {"negative value", [](TBolTitulo& t) { t.ValorAbatimento = Money::FromCents(-1); }, nullptr},
  };
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    Titulo("1");
    // IniciarRemessa starts the batch from zero. Title 2's segments then count two records and
    // 100.00.
    Btg().IniciarRemessa();
    Segmentos(Titulo("2"));  // one title already in the batch
    TBolTitulo& t = Titulo("3");
    c.preparar(t);
    const std::string m = Mensagem([&] { Segmentos(t); });
    // For the negative value only the refusal itself is checked, not its text.
    if (c.mensagem)
      EXPECT_EQ(m, c.mensagem) << c.name;
    else
      EXPECT_NE(m, "(sem erro)") << c.name;
    // The refused title counts for nothing.
    EXPECT_EQ(Btg().QtdRegsLote, 2) << c.name;
    // Only title 2's P and Q and its 100.00 remain in the counters.
    EXPECT_EQ(Btg().ValorTotalLote(), Money::FromCents(10000)) << c.name;
    // Through the component: no file at all.
    std::ostringstream s;
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    // The component's list still holds title 3, so the whole remittance fails and the stream must
    // stay empty.
    EXPECT_NE(Mensagem([&] { boleto.GerarRemessaStream(1, s); }), "(sem erro)") << c.name;
    EXPECT_TRUE(s.str().empty()) << c.name;
  }
}

// After one title's P and Q, the batch trailer reports four records (header, P, Q, trailer) and
// 100.00 in cents, and the counters are cleared afterwards.
TEST_F(BtgRegistros, TrailerZeraMesmoQuandoFalha) {
  TBolTitulo& t = Titulo();
  Segmentos(t);
  TBolLinhas linhas;
  // The trailer writer returns two records, the batch trailer and then the file trailer.
  const std::vector<std::string> r = Registros(Btg().GerarRegistroTrailler240(linhas));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(Campo(r[0], 18, 46), "000004000000" + std::string("00000000000010000"));
  EXPECT_EQ(Btg().QtdRegsLote, 0);
  EXPECT_EQ(Btg().ValorTotalLote(), Money());

  // A batch too big for its count fails, and is cleared all the same.
  Btg().QtdRegsLote = 999'999;
  // With 999,999 records already counted the trailer raises an error, yet QtdRegsLote is zero
  // afterwards.
  EXPECT_NE(Mensagem([&] { Btg().GerarRegistroTrailler240(linhas); }), "(sem erro)");
  EXPECT_EQ(Btg().QtdRegsLote, 0);
}

// A CPF gives kind 1 with 14 digits in the file header and 15 in the batch header. The agency
// digit goes to 58 and 59. The agency-account digit appears only in the batch header, at 73.
// Versions come from the setters, 087 and 045, and density "1600" is left-padded to 01600.
TEST_F(BtgRegistros, HeaderComOutrosDadosDoBeneficiario) {
  // A natural person; digits that the beneficiary holds; layout versions
  // and density set by the account; the agency and account digits given.
  TBolCedente& c = Cedente();
  c.SetTipoInscricao(TBolPessoaCedente::pFisica);
  c.SetCNPJCPF("123.456.789-09");
  c.AgenciaDigito = "7";
  c.DigitoVerificadorAgenciaConta = "X";
  boleto.Banco().SetLayoutVersaoArquivo(87);
  boleto.Banco().SetLayoutVersaoLote(45);
  boleto.Banco().SetDensidadeGravacao("1600");
  Titulo();
  const std::vector<std::string> r = Remessa();
  ConferirAlguns(r[0], {{18, 32, "100012345678909"}, {58, 58, "7"}, {72, 72, " "}, {164, 171, "08701600"}},
                 "header de arquivo");
  ConferirAlguns(r[1], {{14, 16, "045"}, {18, 33, "1000012345678909"}, {59, 59, "7"}, {73, 73, "X"}},
                 "header de lote");
  EXPECT_EQ(Campo(r[2], 23, 23), " ");  // segment P has no agency digit
}

}  // namespace
