// Banco do Brasil remittance records, checked position by position against
// tables written here from the bank's CNAB 240 and CNAB 400 layouts (not
// taken from the writer's tables), and the rules of each coded field. The
// golden files of tests/fixtures/001 (written by scripts/regenerate-golden
// through bolfile, never by a test) hold the same titles: they are checked
// against the same tables, then the model must write them byte for byte.
#include <string>
#include <vector>

#include "test_brasil_comum.h"

namespace {

using namespace bbteste;
using TO = TBolTipoOcorrencia;

// ===========================================================================
// CNAB 240

// Expected records of the two-title remittance of Remessa240DoisTitulos:
// remittance 15 written on 5 Mar 2025 at 14:30:15.
std::vector<Esperado> HeaderArquivo240() {
  // The file header of the fixture beneficiary for remittance 15. Agency 3073 is widened to
  // "03073", account 12345 to twelve digits and convenio 1234567 to nine. Positions 46-47 carry
  // "17", the carteira of the first title in the list. The fixed clock is written as 05032025 and
  // 143015, and the remittance number as 000015. Version "030" at 164-166 goes with "CSP000" at
  // 223-228, as VersaoDoLayoutEHomologacao shows for the default version.
  return {{1, 3, "001"},
          {4, 7, "0000"},
          {8, 8, "0"},
          {9, 17, Brancos(9)},
          {18, 18, "2"},
          {19, 32, "11444777000161"},
          {33, 41, "001234567"},
          {42, 45, "0014"},
          {46, 47, "17"},
          {48, 50, "019"},
          {51, 52, Brancos(2)},
          {53, 57, "03073"},
          {58, 58, "2"},
          {59, 70, "000000012345"},
          {71, 71, "6"},
          {72, 72, Brancos(1)},
          {73, 102, Texto("EMPRESA EXEMPLO LTDA", 30)},
          {103, 132, Texto("BANCO DO BRASIL", 30)},
          {133, 142, Brancos(10)},
          {143, 143, "1"},
          {144, 151, "05032025"},
          {152, 157, "143015"},
          {158, 163, "000015"},
          {164, 166, "030"},
          {167, 171, "00000"},
          {172, 191, Brancos(20)},
          {192, 211, Zeros(20)},
          {212, 222, Brancos(11)},
          {223, 225, "CSP"},
          {226, 228, "000"},
          {229, 240, Brancos(12)}};
}

std::vector<Esperado> HeaderLote240() {
  // The batch header repeats the beneficiary block one position later. The CNPJ takes 15 digits
  // here ("011444777000161") against 14 in the file header, so each later field is shifted by one.
  // Batch layout "020" pairs with file version 030. Positions 184-191 repeat remittance 15 in
  // eight digits and 192-199 the recording date.
  return {{1, 3, "001"},
          {4, 7, "0001"},
          {8, 8, "1"},
          {9, 9, "R"},
          {10, 11, "01"},
          {12, 13, Brancos(2)},
          {14, 16, "020"},
          {17, 17, Brancos(1)},
          {18, 18, "2"},
          {19, 33, "011444777000161"},
          {34, 42, "001234567"},
          {43, 46, "0014"},
          {47, 48, "17"},
          {49, 51, "019"},
          {52, 53, Brancos(2)},
          {54, 58, "03073"},
          {59, 59, "2"},
          {60, 71, "000000012345"},
          {72, 72, "6"},
          {73, 73, Brancos(1)},
          {74, 103, Texto("EMPRESA EXEMPLO LTDA", 30)},
          {104, 183, Brancos(80)},
          {184, 191, "00000015"},
          {192, 199, "05032025"},
          {200, 207, Zeros(8)},
          {208, 240, Brancos(33)}};
}

// Positions 1-17 are shared by every detail segment: bank 001, batch 0001, record type 3, the
// five-digit sequence within the batch, the segment letter and the movement code. All segments of
// one title carry the same movement code, as CodigoDeMovimento checks.
std::vector<Esperado> Inicio240(const char* registro, const char* segmento, const char* movimento) {
  return {{1, 3, "001"},    {4, 7, "0001"},     {8, 8, "3"},         {9, 13, registro},
          {14, 14, segmento}, {15, 15, Brancos(1)}, {16, 17, movimento}};
}

// Takes a by value and appends b, so the vector the caller passed as a is left as it was.
std::vector<Esperado> Mais(std::vector<Esperado> a, const std::vector<Esperado>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Title 1: registration, carteira 17, nosso número 123 of convenio 1234567.
std::vector<Esperado> SegmentoP1() {
  // Nosso número of a seven-digit convenio: 1234567 then 123 in ten digits, 17 characters
  // left-aligned in 20. Position 58 holds "7", the code CodigoDaCarteira gives carteira 17 for a
  // simple title, and 61-62 "22" is the client-emits code. Positions 86-100 hold 150.00 as 15000
  // cents and 107-108 "02" is DM turned into its code. Interest code "1" runs from 11 Mar.
  // Discount code "1" runs to 8 Mar. "205" is protest after 5 business days. "030" is the 30 days
  // from the 10 Mar due date to DataBaixa, 9 Apr.
  return Mais(Inicio240("00001", "P", "01"),
              {{18, 22, "03073"},
               {23, 23, "2"},
               {24, 35, "000000012345"},
               {36, 36, "6"},
               {37, 37, Brancos(1)},
               {38, 57, Texto("12345670000000123", 20)},  // convenio of 7: no check digit
               {58, 58, "7"},
               {59, 59, "1"},
               {60, 60, "1"},
               {61, 62, "22"},
               {63, 77, Texto("NF-1001", 15)},
               {78, 85, "10032025"},
               {86, 100, "000000000015000"},
               {101, 105, "00000"},
               {106, 106, Brancos(1)},
               {107, 108, "02"},
               {109, 109, "N"},
               {110, 117, "01032025"},
               {118, 118, "1"},
               {119, 126, "11032025"},
               {127, 141, "000000000000005"},
               {142, 142, "1"},
               {143, 150, "08032025"},
               {151, 165, "000000000000500"},
               {166, 180, Zeros(15)},
               {181, 195, Zeros(15)},
               {196, 220, Texto("1001,1,1,55,7", 25)},
               {221, 221, "2"},
               {222, 223, "05"},
               {224, 224, "0"},
               {225, 227, "030"},
               {228, 229, "09"},
               {230, 239, Zeros(10)},
               {240, 240, Brancos(1)}});
}

std::vector<Esperado> SegmentoQ1() {
  // Payer of title 1, "1" for a natural person. The CPF loses its dots and hyphen and is padded to
  // 15. Name, street and city are upper case without accents. The address is street, number and
  // complement joined by single spaces, and the CEP loses its hyphen. Position 154 is "0", with
  // zeros after it, because no guarantor is filled in.
  return Mais(Inicio240("00002", "Q", "01"), {{18, 18, "1"},
                                              {19, 33, "000012345678909"},
                                              {34, 73, Texto("JOSE DA SILVA", 40)},
                                              {74, 113, Texto("RUA DAS FLORES 100 APTO 12", 40)},
                                              {114, 128, Texto("CENTRO", 15)},
                                              {129, 136, "01310100"},
                                              {137, 151, Texto("SAO PAULO", 15)},
                                              {152, 153, "SP"},
                                              {154, 154, "0"},
                                              {155, 169, Zeros(15)},
                                              {170, 209, Brancos(40)},
                                              {210, 212, "000"},
                                              {213, 240, Brancos(28)}});
}

std::vector<Esperado> SegmentoR1() {
  // The code positions of the second and third discounts, 18 and 42, hold "1": the first
  // discount's code, repeated even with zero dates and values. ProtestoDescontoMultaEEspecie
  // checks this repetition. Fine code "2" marks a percentage, so 2.5 % from 11 Mar is written as
  // 250. The title's single message fills 100-139 in upper case without accents.
  return Mais(Inicio240("00003", "R", "01"), {{18, 18, "1"},
                                              {19, 26, Zeros(8)},
                                              {27, 41, Zeros(15)},
                                              {42, 42, "1"},
                                              {43, 50, Zeros(8)},
                                              {51, 65, Zeros(15)},
                                              {66, 66, "2"},
                                              {67, 74, "11032025"},
                                              {75, 89, "000000000000250"},
                                              {90, 99, Brancos(10)},
                                              {100, 139, Texto("NAO RECEBER APOS 30 DIAS", 40)},
                                              {140, 199, Brancos(60)},
                                              {200, 231, Zeros(32)},
                                              {232, 240, Brancos(9)}});
}

// Title 2: write-off of a title e-mailed by the bank, carteira 18, a legal
// entity with a guarantor, a fixed fine, a second discount, no protest.
std::vector<Esperado> SegmentoP2() {
  // Title 2 continues the batch sequence at 00004, with movement 02 for the write-off. Emission
  // stays "22" because the beneficiary still emits; the e-mail delivery only adds segment S.
  // Species XYZ is cut to "XY" and aceite atSim gives "A". Zero interest gives code "3" with no
  // date or value, and no first discount gives "0". IOF 1.23 and abatement 10.00 fill 166-195.
  // cnNaoProtestar gives "300" although 30 protest days are set. Positions 225-227 stay blank.
  return Mais(Inicio240("00004", "P", "02"),
              {{18, 22, "03073"},
               {23, 23, "2"},
               {24, 35, "000000012345"},
               {36, 36, "6"},
               {37, 37, Brancos(1)},
               {38, 57, Texto("12345670000000456", 20)},
               {58, 58, "7"},
               {59, 59, "1"},
               {60, 60, "1"},
               {61, 62, "22"},
               {63, 77, Texto("NF-1002", 15)},
               {78, 85, "10032025"},
               {86, 100, "000000000015000"},
               {101, 105, "00000"},
               {106, 106, Brancos(1)},
               {107, 108, "XY"},
               {109, 109, "A"},
               {110, 117, "01032025"},
               {118, 118, "3"},
               {119, 126, Zeros(8)},
               {127, 141, Zeros(15)},
               {142, 142, "0"},
               {143, 150, Zeros(8)},
               {151, 165, Zeros(15)},
               {166, 180, "000000000000123"},
               {181, 195, "000000000001000"},
               {196, 220, Texto("1001,1,1,55,7", 25)},
               {221, 221, "3"},
               {222, 223, "00"},
               {224, 224, "0"},
               {225, 227, Brancos(3)},  // not a registration
               {228, 229, "09"},
               {230, 239, Zeros(10)},
               {240, 240, Brancos(1)}});
}

std::vector<Esperado> SegmentoQ2() {
  // The payer is a legal entity ("2"), with its CNPJ stripped of punctuation and padded to 15.
  // Guarantor kind "2", its document and its name fill 154-209, because this title fills
  // SacadoAvalista.
  return Mais(Inicio240("00005", "Q", "02"), {{18, 18, "2"},
                                              {19, 33, "011444777000161"},
                                              {34, 73, Texto("COMERCIO EXEMPLO SA", 40)},
                                              {74, 113, Texto("RUA DAS FLORES 100 APTO 12", 40)},
                                              {114, 128, Texto("CENTRO", 15)},
                                              {129, 136, "01310100"},
                                              {137, 151, Texto("SAO PAULO", 15)},
                                              {152, 153, "SP"},
                                              {154, 154, "2"},
                                              {155, 169, "011444777000161"},
                                              {170, 209, Texto("AVALISTA SA", 40)},
                                              {210, 212, "000"},
                                              {213, 240, Brancos(28)}});
}

std::vector<Esperado> SegmentoR2() {
  // The repeated first-discount code is "0" here, since title 2 has no first discount. The second
  // discount, 3.00 to 12 Mar, fills 19-41. The third discount keeps its value of 2.00 but gets a
  // zero date, because it falls on the same day as the second. The fixed fine is code "1" with
  // 10.00 as 1000 cents. With no message, 100-139 stay blank.
  return Mais(Inicio240("00006", "R", "02"), {{18, 18, "0"},
                                              {19, 26, "12032025"},
                                              {27, 41, "000000000000300"},
                                              {42, 42, "0"},
                                              {43, 50, Zeros(8)},  // third discount not after the second
                                              {51, 65, "000000000000200"},
                                              {66, 66, "1"},
                                              {67, 74, "11032025"},
                                              {75, 89, "000000000001000"},
                                              {90, 99, Brancos(10)},
                                              {100, 139, Brancos(40)},
                                              {140, 199, Brancos(60)},
                                              {200, 231, Zeros(32)},
                                              {232, 240, Brancos(9)}});
}

std::vector<Esperado> SegmentoS2() {
  // Segment S of the e-mailed title: type "8", then the payer's e-mail left-aligned in 140
  // characters.
  return Mais(Inicio240("00007", "S", "02"), {{18, 18, "8"},
                                              {19, 20, "00"},
                                              {21, 160, Texto("jose@example.com", 140)},
                                              {161, 162, "00"},
                                              {163, 240, Brancos(78)}});
}

std::vector<Esperado> TrailerLote240() {
  // Batch trailer counting 9 records: the batch header, the 3 segments of title 1, the 4 of title
  // 2, and the trailer itself. All totals from 24 to 115 are zeros in this remittance.
  return {{1, 3, "001"},        {4, 7, "0001"},          {8, 8, "5"},         {9, 17, Brancos(9)},
          {18, 23, "000009"},   {24, 29, Zeros(6)},      {30, 46, Zeros(17)}, {47, 52, Zeros(6)},
          {53, 69, Zeros(17)},  {70, 75, Zeros(6)},      {76, 92, Zeros(17)}, {93, 98, Zeros(6)},
          {99, 115, Zeros(17)}, {116, 240, Brancos(125)}};
}

std::vector<Esperado> TrailerArquivo240() {
  // File trailer with one batch and 11 records: the two headers, the seven segments and the two
  // trailers.
  return {{1, 3, "001"},      {4, 7, "9999"},         {8, 8, "9"}, {9, 17, Brancos(9)}, {18, 23, "000001"},
          {24, 29, "000011"}, {30, 240, Brancos(211)}};
}

class BrasilRemessa240 : public BrasilBase {
 protected:
  // Runs before any title is built, so every test of this fixture writes CNAB 240.
  BrasilRemessa240() { boleto.LayoutRemessa = TBolLayoutRemessa::c240; }

  // Only adds a write-off date of 9 Apr 2025 to TituloCompleto; that date is what segment P turns
  // into "030".
  TBolTitulo& Titulo1() {
    TBolTitulo& t = TituloCompleto("17", "123");
    t.DataBaixa = EncodeDate(2025, 4, 9);
    return t;
  }
  // Overrides enough of TituloCompleto that most coded fields of P, Q and R differ from title 1's.
  // The e-mail delivery also gives this write-off a segment S.
  TBolTitulo& Titulo2() {
    TBolTitulo& t = TituloCompleto("18", "456");
    t.NumeroDocumento = "NF-1002";
    t.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
    t.CarteiraEnvio = TBolCarteiraEnvio::tceBancoEmail;
    t.EspecieDoc = "XYZ";
    t.Aceite = TBolAceiteTitulo::atSim;
    // A default Money is zero, which makes the writer set interest code "3" and write no date or
    // value.
    t.ValorMoraJuros = Money();
    t.ValorDesconto = Money();
    t.ValorDesconto2 = Money::FromCents(300);
    t.DataDesconto2 = EncodeDate(2025, 3, 12);
    t.ValorDesconto3 = Money::FromCents(200);
    // The same date as the second discount: SegmentoR2 expects zeros for this date, and the value
    // is still written.
    t.DataDesconto3 = EncodeDate(2025, 3, 12);
    t.ValorIOF = Money::FromCents(123);
    t.ValorAbatimento = Money::FromCents(1000);
    // With cnNaoProtestar the protest field is "300", so the 30 days set just below are not
    // written.
    t.CodigoNegativacao = TBolCodigoNegativacao::cnNaoProtestar;
    t.SetDiasDeProtesto(30);
    t.PercentualMulta = 10.0;
    // With MultaValorFixo the 10.0 is read as an amount, 10.00, rather than a percentage.
    t.MultaValorFixo = true;
    t.Mensagem.clear();
    t.DataBaixa = EncodeDate(2025, 4, 9);
    t.Sacado->Pessoa = TBolPessoa::pJuridica;
    // A punctuated CNPJ, which the writer reduces to its digits.
    t.Sacado->CNPJCPF = "11.444.777/0001-61";
    t.Sacado->NomeSacado = "Comércio Exemplo SA";
    t.Sacado->SacadoAvalista.Pessoa = TBolPessoa::pJuridica;
    t.Sacado->SacadoAvalista.CNPJCPF = "11444777000161";
    t.Sacado->SacadoAvalista.NomeAvalista = "Avalista SA";
    return t;
  }
};

TEST_F(BrasilRemessa240, DoisTitulosPosicaoAPosicao) {
  // Both titles enter the boleto's list before the header is written, because the header takes the
  // carteira of the first title.
  TBolTitulo& t1 = Titulo1();
  TBolTitulo& t2 = Titulo2();
  TBolLinhas remessa;
  // A single header call yields both the file header and the batch header; Registros splits that
  // entry into two records.
  remessa.push_back(BB().GerarRegistroHeader240(15));
  remessa.push_back(BB().GerarRegistroTransacao240(t1));
  remessa.push_back(BB().GerarRegistroTransacao240(t2));
  // The writer's QtMsg counter reads 1 after the two details and 0 once the trailer is written.
  // That state is shared between the detail calls and the trailer of one file.
  EXPECT_EQ(BB().QtMsg(), 1);
  // The trailer is given the whole remittance so far, from which it takes its counts.
  remessa.push_back(BB().GerarRegistroTrailler240(remessa));
  EXPECT_EQ(BB().QtMsg(), 0);

  const auto header = Registros(remessa[0]);
  ASSERT_EQ(header.size(), 2u);
  ConferirCampos(header[0], 240, HeaderArquivo240(), "header de arquivo");
  ConferirCampos(header[1], 240, HeaderLote240(), "header de lote");

  const auto r1 = Registros(remessa[1]);
  ASSERT_EQ(r1.size(), 3u);
  ConferirCampos(r1[0], 240, SegmentoP1(), "segmento P, título 1");
  ConferirCampos(r1[1], 240, SegmentoQ1(), "segmento Q, título 1");
  ConferirCampos(r1[2], 240, SegmentoR1(), "segmento R, título 1");

  const auto r2 = Registros(remessa[2]);
  ASSERT_EQ(r2.size(), 4u);
  ConferirCampos(r2[0], 240, SegmentoP2(), "segmento P, título 2");
  ConferirCampos(r2[1], 240, SegmentoQ2(), "segmento Q, título 2");
  ConferirCampos(r2[2], 240, SegmentoR2(), "segmento R, título 2");
  ConferirCampos(r2[3], 240, SegmentoS2(), "segmento S, título 2");

  const auto trailer = Registros(remessa[3]);
  ASSERT_EQ(trailer.size(), 2u);
  ConferirCampos(trailer[0], 240, TrailerLote240(), "trailer de lote");
  ConferirCampos(trailer[1], 240, TrailerArquivo240(), "trailer de arquivo");

  // What the writer leaves in the titles.
  EXPECT_EQ(t1.EspecieDoc, "02");
  // XYZ has no code, so only its first two letters reach the file and the title keeps all three.
  // DM, by contrast, is replaced in the title by "02".
  EXPECT_EQ(t2.EspecieDoc, "XYZ");
  // The writer stores "1" for the title with interest and "3" for the title whose interest is
  // zero.
  EXPECT_EQ(t1.CodigoMora(), "1");
  EXPECT_EQ(t2.CodigoMora(), "3");
}

TEST_F(BrasilRemessa240, NomeDoHeaderEmMaiusculasSemAcentos) {
  // An accented name, to show that the header folds accents and case.
  Cedente().Nome = "Associação Ação";
  Titulo1();
  const auto header = Registros(BB().GerarRegistroHeader240(1));
  // File and batch headers: upper case without accents.
  EXPECT_EQ(Utf8Mid(header[0], 72, 30), Texto("ASSOCIACAO ACAO", 30));
  // Utf8Mid counts from zero: 72 and 73 are positions 73 and 74, where the name starts in the file
  // header and in the batch header.
  EXPECT_EQ(Utf8Mid(header[1], 73, 30), Texto("ASSOCIACAO ACAO", 30));
}

TEST_F(BrasilRemessa240, VersaoDoLayoutEHomologacao) {
  struct Caso {
    int versao;
    const char* arquivo;
    const char* lote;
    const char* csp;
  };
  // Versions 0, 30 and the unknown 50 all fall back to file version 030 and batch version 020,
  // with CSP000. Every other listed version writes its own file version and a batch version of its
  // own, and leaves 223-228 blank.
  const Caso casos[] = {{0, "030", "020", "CSP000"}, {30, "030", "020", "CSP000"}, {40, "040", "030", "      "},
                        {80, "080", "040", "      "},  {82, "082", "041", "      "},  {83, "083", "042", "      "},
                        {84, "084", "043", "      "},  {87, "087", "045", "      "},  {50, "030", "020", "CSP000"}};
  // At least one title must exist, since the header reads the carteira of the first one.
  Titulo1();
  for (const auto& c : casos) {
    boleto.Banco().SetLayoutVersaoArquivo(c.versao);
    const auto header = Registros(BB().GerarRegistroHeader240(1));
    EXPECT_EQ(Campo(header[0], 164, 166), c.arquivo) << c.versao;
    EXPECT_EQ(Campo(header[0], 223, 228), c.csp) << c.versao;
    EXPECT_EQ(Campo(header[1], 14, 16), c.lote) << c.versao;
  }
  // Homologacao marks the batch header with "TS" at 52-53, where production files have blanks.
  boleto.Homologacao = true;
  EXPECT_EQ(Campo(Registros(BB().GerarRegistroHeader240(1))[1], 52, 53), "TS");
}

TEST_F(BrasilRemessa240, ListaVaziaNaoTemCarteiraParaOHeader) {
  // With no title in the list there is no carteira for the header, so the call raises this message
  // instead of writing.
  EXPECT_EQ(Mensagem([&] { BB().GerarRegistroHeader240(1); }),
            "Banco do Brasil: a remessa CNAB 240 precisa de ao menos um título (o header leva a carteira do primeiro).");
}

// Positions 38-57: the nosso-número field, and zeros when the bank numbers.
TEST_F(BrasilRemessa240, CampoNossoNumero) {
  struct Caso {
    const char* nome;
    const char* convenio;
    const char* carteira;
    const char* nosso;  // nullptr: not set
    TBolResponEmissao emissao;
    std::string campo;
  };
  const auto cli = TBolResponEmissao::tbCliEmite, banco = TBolResponEmissao::tbBancoEmite;
  // Bank-emitted titles with no number, or with zero, get a zero field so the bank numbers them.
  // Convenio 4 gives convenio + seven-digit number + check digit, 12 characters; a number of 2
  // gets the digit X. Convenio 6 with a 17-digit free number on carteira 16 is written as given,
  // with no digit.
  const Caso casos[] = {
      {"convênio de 7, carteira 17, banco emite, sem número: o banco numera", "1234567", "17", nullptr, banco,
       Zeros(20)},
      {"o mesmo com número zero", "1234567", "17", "0", banco, Zeros(20)},
      {"carteira 11 com banco emitindo", "1234567", "11", nullptr, TBolResponEmissao::tbBancoReemite,
       Zeros(20)},
      {"carteira 17 e cedente emitindo: o número completo", "1234567", "17", "5", cli,
       Texto("12345670000000005", 20)},
      {"carteira 18, convênio de 7: 17 dígitos e três brancos", "1234567", "18", "99", banco,
       Texto("12345670000000099", 20)},
      {"convênio de 4: número e dígito", "1234", "18", "1", cli, Texto("123400000011", 20)},
      {"convênio de 4, dígito X", "1234", "18", "2", cli, Texto("12340000002X", 20)},
      {"convênio de 6, número livre: sem dígito", "123456", "16", "12345678901234567", cli,
       Texto("12345678901234567", 20)},
  };
  for (const auto& c : casos) {
    Cedente().Convenio = c.convenio;
    Cedente().ResponEmissao = c.emissao;
    // TituloCompleto is called with "1", and the case's number, or an empty one for nullptr,
    // replaces it right after.
    TBolTitulo& t = TituloCompleto(c.carteira, "1");
    t.SetNossoNumero(c.nosso ? c.nosso : "");
    const auto r = Registros(BB().GerarRegistroTransacao240(t));
    // Each iteration adds one more title to the list; only the title just built is written.
    EXPECT_EQ(Campo(r[0], 38, 57), c.campo) << c.nome;
  }
}

TEST_F(BrasilRemessa240, CodigoDaCarteira) {
  struct Caso {
    const char* carteira;
    TBolCaracTitulo carac;
    char codigo;
  };
  using C = TBolCaracTitulo;
  // The code depends on carteira and characteristic together: carteira 11 gives 1, 2, 4 or 7 by
  // characteristic. Carteira 17 as a simple title gives 7 where 11 gives 1, and each pair not
  // matched in this table falls to 7.
  const Caso casos[] = {
      {"11", C::tcSimples, '1'},    {"12", C::tcSimples, '1'},   {"11", C::tcVinculada, '2'},
      {"17", C::tcCaucionada, '3'}, {"17", C::tcVinculada, '2'}, {"31", C::tcVendor, '5'},
      {"31", C::tcSimples, '1'},    {"11", C::tcDescontada, '4'}, {"17", C::tcDescontada, '4'},
      {"51", C::tcSimples, '1'},    {"51", C::tcDescontada, '4'}, {"17", C::tcSimples, '7'},
      {"18", C::tcVinculada, '7'},  {"12", C::tcVinculada, '7'}, {"11", C::tcDiretaEspecial, '7'},
      {"11", C::tcVendor, '7'},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = TituloCompleto(c.carteira, "1");
    t.CaracTitulo = c.carac;
    // Index 57 counts from zero, so this is position 58 of segment P.
    EXPECT_EQ(Registros(BB().GerarRegistroTransacao240(t))[0][57], c.codigo)
        << c.carteira << " " << ToString(c.carac);
  }
}

TEST_F(BrasilRemessa240, EmissaoEDistribuicaoESegmentoS) {
  struct Caso {
    TBolResponEmissao emissao;
    TBolCarteiraEnvio envio;
    const char* codigo;
    std::size_t segmentos;
  };
  using R = TBolResponEmissao;
  using V = TBolCarteiraEnvio;
  // Emission and distribution map to two digits at 61-62. Each case with e-mail delivery adds a
  // fourth segment, S. tbBancoPreEmite falls back to "22", the same code as the client emitting.
  const Caso casos[] = {
      {R::tbCliEmite, V::tceCedente, "22", 3},       {R::tbBancoEmite, V::tceBanco, "11", 3},
      {R::tbBancoEmite, V::tceBancoEmail, "13", 4},  {R::tbBancoReemite, V::tceBanco, "41", 3},
      {R::tbBancoReemite, V::tceBancoEmail, "43", 4}, {R::tbBancoNaoReemite, V::tceBancoEmail, "52", 4},
      {R::tbBancoPreEmite, V::tceBanco, "22", 3},
  };
  for (const auto& c : casos) {
    Cedente().ResponEmissao = c.emissao;
    TBolTitulo& t = TituloCompleto("17", "1");
    t.CarteiraEnvio = c.envio;
    const auto r = Registros(BB().GerarRegistroTransacao240(t));
    EXPECT_EQ(Campo(r[0], 61, 62), c.codigo) << ToString(c.emissao);
    ASSERT_EQ(r.size(), c.segmentos) << ToString(c.emissao);
    // The e-mail is 16 characters long, so positions 21-36 hold all of it.
    if (c.segmentos == 4) {
      EXPECT_EQ(Campo(r[3], 21, 36), "jose@example.com");
    }
  }
}

TEST_F(BrasilRemessa240, NumeracaoDosRegistrosETrailers) {
  // Three titles: the middle one e-mailed. Records 1-3, 4-7, 8-10.
  TBolLinhas remessa;
  // The first title exists before the header, which needs its carteira; the loop reuses it as
  // title 0.
  TituloCompleto();
  remessa.push_back(BB().GerarRegistroHeader240(1));
  for (int i = 0; i < 3; ++i) {
    // Titles 1 and 2 are created here. Only the middle one gets e-mail delivery, which adds its S
    // segment and pushes the third title to 00008.
    TBolTitulo& t = i == 0 ? boleto.ListadeBoletos()[0] : TituloCompleto();
    if (i == 1) t.CarteiraEnvio = TBolCarteiraEnvio::tceBancoEmail;
    remessa.push_back(BB().GerarRegistroTransacao240(t));
  }
  std::vector<std::string> numeros;
  for (std::size_t i = 1; i < remessa.size(); ++i)
    for (const auto& r : Registros(remessa[i])) numeros.push_back(Campo(r, 9, 13) + r[13]);
  EXPECT_EQ(numeros, (std::vector<std::string>{"00001P", "00002Q", "00003R", "00004P", "00005Q", "00006R", "00007S",
                                               "00008P", "00009Q", "00010R"}));
  const auto trailer = Registros(BB().GerarRegistroTrailler240(remessa));
  EXPECT_EQ(Campo(trailer[0], 18, 23), "000012");  // 3 × 3 + 1 + 2
  // File trailer counting 14 records: the 12 of the batch plus the file header and file trailer.
  EXPECT_EQ(Campo(trailer[1], 24, 29), "000014");

  // A new file counts afresh.
  TBolLinhas outra{BB().GerarRegistroHeader240(2), BB().GerarRegistroTransacao240(boleto.ListadeBoletos()[0])};
  EXPECT_EQ(Campo(Registros(outra[1])[0], 9, 13), "00001");
  const auto t2 = Registros(BB().GerarRegistroTrailler240(outra));
  // 5 is the batch header, the three segments of the title and the batch trailer; the file trailer
  // adds the two file records for 7.
  EXPECT_EQ(Campo(t2[0], 18, 23), "000005");
  EXPECT_EQ(Campo(t2[1], 24, 29), "000007");
}

TEST_F(BrasilRemessa240, CodigoDeMovimento) {
  struct Caso {
    TO tipo;
    const char* codigo;
  };
  // Sustar protesto and dispensar multa have no code of their own in CNAB 240 and are written as
  // "01".
  const Caso casos[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"},
      {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaConcederDesconto, "07"},
      {TO::toRemessaCancelarDesconto, "08"},
      {TO::toRemessaProtestar, "09"},
      {TO::toRemessaCancelarInstrucaoProtesto, "10"},
      {TO::toRemessaAlterarNomeEnderecoSacado, "12"},
      {TO::toRemessaDispensarJuros, "31"},
      {TO::toRemessaSustarProtesto, "01"},
      {TO::toRemessaDispensarMulta, "01"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = TituloCompleto();
    t.OcorrenciaOriginal.Tipo = c.tipo;
    // The movement code is checked on every segment of the title, not only on P.
    for (const auto& r : Registros(BB().GerarRegistroTransacao240(t)))
      EXPECT_EQ(Campo(r, 16, 17), c.codigo) << ToString(c.tipo) << " segmento " << r[13];
  }
}

TEST_F(BrasilRemessa240, ProtestoDescontoMultaEEspecie) {
  using CN = TBolCodigoNegativacao;
  struct Protesto {
    CN codigo;
    TBolTipoDiasIntrucao tipo;
    int diasProtesto;
    int diasNegativacao;
    const char* campo;  // 221-223
  };
  // The first digit follows the code: 1 for calendar days, 2 for business days, 3 for no protest,
  // 8 for negativation. The next two digits hold the days. Negativation with zero negativation
  // days falls to "300", as does cnNenhum with zero protest days. Otherwise cnNenhum takes its
  // first digit from the kind of days.
  const Protesto protestos[] = {
      {CN::cnProtestarCorrido, TBolTipoDiasIntrucao::diCorridos, 10, 0, "110"},
      {CN::cnProtestarUteis, TBolTipoDiasIntrucao::diUteis, 5, 0, "205"},
      {CN::cnNaoProtestar, TBolTipoDiasIntrucao::diCorridos, 30, 0, "300"},
      {CN::cnNegativar, TBolTipoDiasIntrucao::diCorridos, 10, 15, "815"},
      {CN::cnNegativar, TBolTipoDiasIntrucao::diCorridos, 10, 0, "300"},
      {CN::cnNenhum, TBolTipoDiasIntrucao::diCorridos, 7, 0, "107"},
      {CN::cnNenhum, TBolTipoDiasIntrucao::diUteis, 7, 0, "207"},
      {CN::cnNenhum, TBolTipoDiasIntrucao::diUteis, 0, 0, "300"},
  };
  for (const auto& c : protestos) {
    TBolTitulo& t = TituloCompleto();
    t.CodigoNegativacao = c.codigo;
    t.SetTipoDiasProtesto(c.tipo);
    t.SetDiasDeProtesto(c.diasProtesto);
    t.DiasDeNegativacao = c.diasNegativacao;
    EXPECT_EQ(Campo(Registros(BB().GerarRegistroTransacao240(t))[0], 221, 223), c.campo) << ToString(c.codigo);
  }
  // Protest days that do not fit their two digits are refused, not cut.
  TBolTitulo& longo = TituloCompleto();
  // 120 needs three digits, so the writer raises the message below instead of writing "20".
  longo.SetDiasDeProtesto(120);
  EXPECT_EQ(Mensagem([&] { BB().GerarRegistroTransacao240(longo); }),
            "Registro segmento P, campo prazo para protesto (posições 222 a 223): o valor 120 não cabe em 2 dígitos");

  struct Desconto {
    int64_t centavos;
    TDate data;
    TBolTipoDesconto tipo;
    std::string campo;  // 142-165
  };
  // A fixed amount gives code 1, a percentage code 2, and a zero date code 3 with the value still
  // written. A zero value gives "0" and zeros even when a date is set.
  const Desconto descontos[] = {
      {500, EncodeDate(2025, 3, 8), TBolTipoDesconto::tdValorFixoAteDataInformada, "108032025000000000000500"},
      {500, EncodeDate(2025, 3, 8), TBolTipoDesconto::tdPercentualAteDataInformada, "208032025000000000000500"},
      {500, 0, TBolTipoDesconto::tdValorFixoAteDataInformada, "300000000000000000000500"},
      {0, EncodeDate(2025, 3, 8), TBolTipoDesconto::tdValorFixoAteDataInformada, "0" + Zeros(23)},
  };
  for (const auto& c : descontos) {
    TBolTitulo& t = TituloCompleto();
    t.ValorDesconto = Money::FromCents(c.centavos);
    t.DataDesconto = c.data;
    t.TipoDesconto = c.tipo;
    const auto r = Registros(BB().GerarRegistroTransacao240(t));
    EXPECT_EQ(Campo(r[0], 142, 165), c.campo) << c.centavos;
    EXPECT_EQ(r[2][17], c.campo[0]);  // repeated for the second and third discounts
    EXPECT_EQ(r[2][41], c.campo[0]);
  }

  struct Multa {
    double percentual;
    bool fixa;
    std::string campo;  // 66-89
  };
  // Percentage 2.5 gives code "2" and 250. A fixed fine of 10.0 gives code "1" and 1000, from the
  // 11 Mar fine date. A zero fine gives "0" and zeros.
  const Multa multas[] = {
      {2.5, false, "211032025000000000000250"},
      {10.0, true, "111032025000000000001000"},
      {0, false, "0" + Zeros(23)},
  };
  for (const auto& c : multas) {
    TBolTitulo& t = TituloCompleto();
    t.PercentualMulta = c.percentual;
    t.MultaValorFixo = c.fixa;
    EXPECT_EQ(Campo(Registros(BB().GerarRegistroTransacao240(t))[2], 66, 89), c.campo) << c.percentual;
  }

  struct Especie {
    const char* especie;
    const char* campo;
    const char* depois;
  };
  // Known species map to their code, lower case included. NF is written as NF. Unknown XYZ is cut
  // to two letters. An empty species gives two blanks.
  const Especie especies[] = {{"CH", "01", "01"}, {"DM", "02", "02"}, {"dm", "02", "02"}, {"NCR", "11", "11"},
                              {"FAT", "18", "18"}, {"PC", "22", "22"}, {"NF", "NF", "NF"}, {"XYZ", "XY", "XYZ"},
                              {"", "  ", ""}};
  for (const auto& c : especies) {
    TBolTitulo& t = TituloCompleto();
    t.EspecieDoc = c.especie;
    EXPECT_EQ(Campo(Registros(BB().GerarRegistroTransacao240(t))[0], 107, 108), c.campo) << c.especie;
    // After writing, a known species is replaced in the title by its code; NF, XYZ and the empty
    // species stay as they were.
    EXPECT_EQ(t.EspecieDoc, c.depois);
  }
}

TEST_F(BrasilRemessa240, AvalistaSoQuandoEscrito) {
  TBolTitulo& t = TituloCompleto();
  t.Sacado->SacadoAvalista.Pessoa = TBolPessoa::pJuridica;  // kind without a document: no guarantor
  // Position 154 "0" then 15 zeros: no guarantor was written.
  EXPECT_EQ(Campo(Registros(BB().GerarRegistroTransacao240(t))[1], 154, 169), "0" + Zeros(15));
  t.Sacado->SacadoAvalista.Pessoa = TBolPessoa::pFisica;
  t.Sacado->SacadoAvalista.CNPJCPF = "123.456.789-09";
  // Kind "1" for a natural person, then the CPF digits padded to 15.
  EXPECT_EQ(Campo(Registros(BB().GerarRegistroTransacao240(t))[1], 154, 169), "1000012345678909");
}

TEST_F(BrasilRemessa240, NumerosQueNaoCabemSaoRecusados) {
  TBolTitulo& t = TituloCompleto();
  // A nine-digit CEP, one more than the 8 positions of segment Q.
  t.Sacado->CEP = "013101000";
  EXPECT_EQ(Mensagem([&] { BB().GerarRegistroTransacao240(t); }),
            "Registro segmento Q, campo CEP do sacado (posições 129 a 136): o texto \"013101000\" não cabe em 8 "
            "caracteres");
}

// ===========================================================================
// CNAB 400

std::vector<Esperado> Header400(bool longo) {
  // Header of a CNAB 400 remittance. longo is a seven-digit convenio: it leaves 41-46 as zeros and
  // places the convenio at 130-136. A six-digit convenio goes at 41-46 and blanks run to 394. The
  // date is DDMMYY and remittance 15 takes seven digits.
  std::vector<Esperado> c = {{1, 11, "01REMESSA01"},
                          {12, 26, Texto("COBRANCA", 15)},
                          {27, 30, "3073"},
                          {31, 31, "2"},
                          {32, 39, "00012345"},
                          {40, 40, "6"},
                          {41, 46, longo ? "000000" : "123456"},
                          {47, 76, Texto("EMPRESA EXEMPLO LTDA", 30)},
                          {77, 79, "001"},
                          {80, 94, Texto("BANCO DO BRASIL", 15)},
                          {95, 100, "050325"},
                          {101, 107, "0000015"}};
  if (longo)
    c.insert(c.end(), {{108, 129, Brancos(22)}, {130, 136, "1234567"}, {137, 394, Brancos(258)}});
  else
    c.push_back({108, 394, Brancos(287)});
  // The header is always record 000001 of the file.
  c.push_back({395, 400, "000001"});
  return c;
}

// Positions 102 to 400 of the detail of TituloCompleto (carteira 17).
std::vector<Esperado> Detalhe400Comum(const char* sequencia) {
  // In CNAB 400 the species DM is "01", and "0500" is protest instruction 05 in the first slot.
  // The address is joined with commas, unlike CNAB 240. The payer's name is cut to 37 and the
  // message fills the observation field. The days of protest at 392-393 stay blank, because
  // instruction 05 carries them.
  return {{102, 106, Brancos(5)},
          {107, 108, "17"},
          {109, 110, "01"},
          {111, 120, Texto("NF-1001", 10)},
          {121, 126, "100325"},
          {127, 139, "0000000015000"},
          {140, 142, "001"},
          {143, 146, "0000"},
          {147, 147, Brancos(1)},
          {148, 149, "01"},
          {150, 150, "N"},
          {151, 156, "010325"},
          {157, 160, "0500"},  // protest on the 5th day: instruction 05
          {161, 173, "0000000000005"},
          {174, 179, "080325"},
          {180, 192, "0000000000500"},
          {193, 205, Zeros(13)},
          {206, 218, Zeros(13)},
          {219, 220, "01"},
          {221, 234, "00012345678909"},
          {235, 271, Texto("JOSE DA SILVA", 37)},
          {272, 274, Brancos(3)},
          {275, 314, Texto("RUA DAS FLORES, 100, APTO 12", 40)},
          {315, 326, Texto("CENTRO", 12)},
          {327, 334, "01310100"},
          {335, 349, Texto("SAO PAULO", 15)},
          {350, 351, "SP"},
          {352, 391, Texto("NAO RECEBER APOS 30 DIAS", 40)},
          {392, 393, Brancos(2)},
          {394, 394, Brancos(1)},
          {395, 400, sequencia}};
}

std::vector<Esperado> Detalhe400Tipo7() {
  // Type 7, used for a seven-digit convenio. "02" marks the beneficiary's CNPJ. The convenio fills
  // 32-38, and the 17-digit nosso número without a check digit fills 64-80. The variation 019 sits
  // at 92-94.
  return Mais({{1, 1, "7"},
               {2, 3, "02"},
               {4, 17, "11444777000161"},
               {18, 21, "3073"},
               {22, 22, "2"},
               {23, 30, "00012345"},
               {31, 31, "6"},
               {32, 38, "1234567"},
               {39, 63, Texto("1001,1,1,55,7", 25)},
               {64, 80, "12345670000000123"},
               {81, 84, "0000"},
               {85, 87, Brancos(3)},
               {88, 88, Brancos(1)},
               {89, 91, Brancos(3)},
               {92, 94, "019"},
               {95, 101, Zeros(7)}},
              Detalhe400Comum("000002"));
}

std::vector<Esperado> Detalhe400Tipo1() {
  // Type 1, for a six-digit convenio. Its 11-digit nosso número is 123456 plus 00123, followed by
  // its check digit 4 at 74. Each later field sits six positions earlier than in type 7, up to
  // 101.
  return Mais({{1, 1, "1"},
               {2, 3, "02"},
               {4, 17, "11444777000161"},
               {18, 21, "3073"},
               {22, 22, "2"},
               {23, 30, "00012345"},
               {31, 31, "6"},
               {32, 37, "123456"},
               {38, 62, Texto("1001,1,1,55,7", 25)},
               {63, 73, "12345600123"},
               {74, 74, "4"},
               {75, 78, "0000"},
               {79, 81, Brancos(3)},
               {82, 82, Brancos(1)},
               {83, 85, Brancos(3)},
               {86, 88, "019"},
               {89, 101, Zeros(13)}},
              Detalhe400Comum("000002"));
}

std::vector<Esperado> Multa400() {
  // Fine record, type 5 and "99". Code "2" means percentage: 2.5 % from 11 Mar as 250. "030" is
  // the 30 days from the 10 Mar due date to the 9 Apr DataBaixa. It is record 3, right after its
  // detail.
  return {{1, 1, "5"},          {2, 3, "99"},     {4, 4, "2"},         {5, 10, "110325"}, {11, 22, "000000000250"},
          {23, 25, "030"},      {26, 394, Brancos(369)}, {395, 400, "000003"}};
}

std::vector<Esperado> Trailer400(const char* sequencia) {
  // Trailer: type 9, blanks, and the sequence given by the caller.
  return {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, sequencia}};
}

class BrasilRemessa400 : public BrasilBase {
 protected:
  // Run before any title is built, so each test of this fixture writes CNAB 400.
  BrasilRemessa400() { boleto.LayoutRemessa = TBolLayoutRemessa::c400; }
  // Adds a write-off date of 9 Apr 2025, which the fine record turns into "030".
  TBolTitulo& Titulo(std::string_view carteira = "17", std::string_view nosso = "123") {
    TBolTitulo& t = TituloCompleto(carteira, nosso);
    t.DataBaixa = EncodeDate(2025, 4, 9);
    return t;
  }
  // The detail of a title written after a header: its first line.
  std::string Detalhe(TBolTitulo& t) {
    // A placeholder header line so the writer appends after it, the way it would in a real file.
    // l.at(1) throws if the writer appended nothing.
    TBolLinhas l{"header"};
    BB().GerarRegistroTransacao400(t, l);
    return l.at(1);
  }
};

TEST_F(BrasilRemessa400, ConvenioDeSeteTipo7PosicaoAPosicao) {
  TBolTitulo& t = Titulo();
  TBolLinhas remessa;
  BB().GerarRegistroHeader400(15, remessa);
  BB().GerarRegistroTransacao400(t, remessa);
  BB().GerarRegistroTrailler400(remessa);
  // The header, one detail, the fine record that follows a registration, and the trailer.
  ASSERT_EQ(remessa.size(), 4u);
  ConferirCampos(remessa[0], 400, Header400(true), "header");
  ConferirCampos(remessa[1], 400, Detalhe400Tipo7(), "detalhe tipo 7");
  ConferirCampos(remessa[2], 400, Multa400(), "multa tipo 5");
  ConferirCampos(remessa[3], 400, Trailer400("000004"), "trailer");
}

TEST_F(BrasilRemessa400, ConvenioDeSeisTipo1PosicaoAPosicao) {
  // A six-digit convenio switches the detail to type 1 and moves the convenio into header
  // positions 41-46.
  Cedente().Convenio = "123456";
  TBolTitulo& t = Titulo("17", "123");
  TBolLinhas remessa;
  BB().GerarRegistroHeader400(15, remessa);
  BB().GerarRegistroTransacao400(t, remessa);
  // No trailer is written here, so three lines: header, detail and fine record.
  ASSERT_EQ(remessa.size(), 3u);
  ConferirCampos(remessa[0], 400, Header400(false), "header");
  ConferirCampos(remessa[1], 400, Detalhe400Tipo1(), "detalhe tipo 1");
  ConferirCampos(remessa[2], 400, Multa400(), "multa tipo 5");
}

TEST_F(BrasilRemessa400, NossoNumero) {
  struct Caso {
    const char* nome;
    const char* convenio;
    const char* carteira;
    const char* nosso;
    TBolResponEmissao emissao;
    int de, ate;
    std::string campo;
  };
  const auto cli = TBolResponEmissao::tbCliEmite, banco = TBolResponEmissao::tbBancoEmite;
  // Carteiras 11 and 31, and carteira 17 with the bank emitting, give 11 zeros and a blank digit.
  // Carteiras 12 and 18 write convenio, number and check digit. A five-digit convenio is
  // zero-padded to six ("012345"), with the number in five digits. Type 7 uses 64-80: zeros for
  // carteira 17 with the bank emitting, the full 17 digits for carteira 18.
  const Caso casos[] = {
      {"carteira 11 com o cedente emitindo: zeros", "123456", "11", "5", cli, 63, 74, Zeros(11) + " "},
      {"carteira 31: zeros", "123456", "31", "5", cli, 63, 74, Zeros(11) + " "},
      {"carteira 17 com o banco emitindo: zeros mesmo com número", "123456", "17", "5", banco, 63, 74,
       Zeros(11) + " "},
      {"carteira 12 com o cedente emitindo: o número", "123456", "12", "5", cli, 63, 74, "12345600005X"},
      {"carteira 18 com o banco emitindo: o número", "1234", "18", "1", banco, 63, 74, "123400000011"},
      {"dígito X", "1234", "18", "2", cli, 63, 74, "12340000002X"},
      {"convênio de 5", "12345", "18", "42", cli, 63, 74, "012345000424"},
      {"tipo 7, carteira 17, banco emite: 17 zeros", "1234567", "17", "5", banco, 64, 80, Zeros(17)},
      {"tipo 7, carteira 18", "1234567", "18", "5", banco, 64, 80, "12345670000000005"},
  };
  for (const auto& c : casos) {
    Cedente().Convenio = c.convenio;
    Cedente().ResponEmissao = c.emissao;
    TBolTitulo& t = Titulo(c.carteira, c.nosso);
    // The checked range is 63-74 for type 1 and 64-80 for type 7.
    EXPECT_EQ(Campo(Detalhe(t), c.de, c.ate), c.campo) << c.nome;
  }
}

TEST_F(BrasilRemessa400, NumeroLivreNaoCabeNoTipo1) {
  Cedente().Convenio = "123456";
  // A free number of 17 digits is longer than the 11 positions of type 1.
  TBolTitulo& t = Titulo("16", "12345678901234567");
  TBolLinhas l{"header"};
  EXPECT_EQ(Mensagem([&] { BB().GerarRegistroTransacao400(t, l); }),
            "Banco do Brasil: o Nosso Número livre de 17 dígitos (convênio de 6 dígitos) não cabe no registro CNAB 400 "
            "de tipo 1; use o CNAB 240.");
  // The failing call appends nothing, so only the placeholder header is left.
  EXPECT_EQ(l.size(), 1u);
}

TEST_F(BrasilRemessa400, TipoDeCobranca) {
  using C = TBolCaracTitulo;
  struct Caso {
    const char* carteira;
    C carac;
    const char* campo;
  };
  // Only three pairs get a code, each a number with three letters: 11 vinculada, 17 descontada and
  // 11 vendor. Each other carteira and characteristic pair leaves 102-106 blank.
  const Caso casos[] = {{"11", C::tcVinculada, "02VIN"}, {"17", C::tcDescontada, "04DSC"}, {"11", C::tcVendor, "08VDR"},
                        {"17", C::tcSimples, "     "},   {"11", C::tcCaucionada, "     "}, {"18", C::tcVinculada, "     "},
                        {"12", C::tcDescontada, "     "}};
  for (const auto& c : casos) {
    Cedente().CaracTitulo = c.carac;  // the beneficiary's, not the title's
    TBolTitulo& t = Titulo(c.carteira, "1");
    // The title is made simple, so it is the beneficiary's characteristic that decides the field.
    t.CaracTitulo = C::tcSimples;
    EXPECT_EQ(Campo(Detalhe(t), 102, 106), c.campo) << c.carteira << " " << ToString(c.carac);
  }
  TBolTitulo& rg = Titulo("17", "1");
  // A carteira that is not a number: the writer raises the message below when it parses it.
  rg.SetCarteira("RG");
  TBolLinhas l{"header"};
  EXPECT_EQ(Mensagem([&] { BB().GerarRegistroTransacao400(rg, l); }), "Carteira \"RG\" não é um número válido");
}

TEST_F(BrasilRemessa400, ComandoEspecieERegistroDeMulta) {
  struct Comando {
    TO tipo;
    const char* codigo;
  };
  // The 400 codes differ from the 240 ones: dispensar juros is 11 here and 31 there, conceder
  // desconto 31 here and 07 there. Sustar protesto again falls back to "01".
  const Comando comandos[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"},
      {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaAlterarControleParticipante, "07"},
      {TO::toRemessaAlterarNumeroControle, "08"},
      {TO::toRemessaProtestar, "09"},
      {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
      {TO::toRemessaCancelarInstrucaoProtesto, "10"},
      {TO::toRemessaDispensarJuros, "11"},
      {TO::toRemessaAlterarNomeEnderecoSacado, "12"},
      {TO::toRemessaConcederDesconto, "31"},
      {TO::toRemessaCancelarDesconto, "32"},
      {TO::toRemessaDispensarMulta, "36"},
      {TO::toRemessaDispensarPrazoLimiteRecebimento, "38"},
      {TO::toRemessaAlterarPrazoLimiteRecebimento, "39"},
      {TO::toRemessaAlterarModalidade, "40"},
      {TO::toRemessaSustarProtesto, "01"},
  };
  for (const auto& c : comandos) {
    TBolTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = c.tipo;
    TBolLinhas l{"header"};
    BB().GerarRegistroTransacao400(t, l);
    EXPECT_EQ(Campo(l[1], 109, 110), c.codigo) << ToString(c.tipo);
    // Only a registration is followed by the fine record.
    EXPECT_EQ(l.size(), std::string_view(c.codigo) == "01" ? 3u : 2u) << ToString(c.tipo);
  }

  // The 400 species table differs from the 240 one: DM is 01 here. CH and the unknown XYZ both
  // give 00.
  const std::pair<const char*, const char*> especies[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                                          {"LC", "08"}, {"DS", "12"}, {"ND", "13"}, {"CH", "00"},
                                                          {"XYZ", "00"}};
  for (const auto& [especie, codigo] : especies) {
    TBolTitulo& t = Titulo();
    t.EspecieDoc = especie;
    EXPECT_EQ(Campo(Detalhe(t), 148, 149), codigo) << especie;
    // Unlike CNAB 240, the 400 writer leaves the title's species as it was.
    EXPECT_EQ(t.EspecieDoc, especie);
  }

  TBolTitulo& semMulta = Titulo();
  semMulta.PercentualMulta = 0;
  TBolLinhas l{"header"};
  BB().GerarRegistroTransacao400(semMulta, l);
  // With no fine, the fine record still follows the registration, with code 9, a zero date and a
  // zero value.
  EXPECT_EQ(Campo(l[2], 1, 22), "5999000000" + Zeros(12));
  TBolTitulo& fixa = Titulo();
  fixa.PercentualMulta = 10;
  fixa.MultaValorFixo = true;
  // A zero write-off date leaves the days of the fine record, 23-25, blank.
  fixa.DataBaixa = 0;
  TBolLinhas l2{"header"};
  BB().GerarRegistroTransacao400(fixa, l2);
  EXPECT_EQ(Campo(l2[2], 1, 25), "5991110325000000001000   ");
}

// Positions 157-160 (instructions) and 392-393 (protest days), and the
// instructions the title keeps.
TEST_F(BrasilRemessa400, InstrucoesEDiasDeProtesto) {
  struct Caso {
    const char* nome;
    const char* i1;
    const char* i2;
    TDate protesto;  // 0: none
    TBolTipoDiasIntrucao tipo;
    TO comando;
    int diasNegativacao;
    const char* campo;
    const char* dias;
    const char* depois1;
    const char* depois2;
  };
  const TDate venc = EncodeDate(2025, 3, 7);  // a Friday
  const auto corr = TBolTipoDiasIntrucao::diCorridos, uteis = TBolTipoDiasIntrucao::diUteis;
  const TO reg = TO::toRemessaRegistrar;
  // Each case puts a protest date against the due date of 7 Mar. Day 12 is the 5th calendar day:
  // instruction 05 goes in the first free slot. 15 calendar days give instruction 06 in the second
  // slot and 15 at 392-393. Day 13 is the 4th business day, Monday 10 to Thursday 13. Day 21 is
  // the 10th business day and gives 06 with 14 calendar days. Instructions 10 and 88 drop the 06
  // in the title. Command 39 zeroes both instructions.
  const Caso casos[] = {
      {"\"00\" e vazio são vazios; sem protesto", "00", "", 0, corr, reg, 0, "0000", "  ", "", ""},
      {"protesto no 5º dia corrido: instrução 05", "", "", venc + 5, corr, reg, 0, "0500", "  ", "", ""},
      {"5º dia com a segunda instrução", "", "07", venc + 5, corr, reg, 0, "0507", "  ", "", "07"},
      {"5º dia já na segunda", "07", "05", venc + 5, corr, reg, 0, "0705", "  ", "07", "05"},
      {"15 dias corridos, sem instruções: 06 em segundo", "", "", venc + 15, corr, reg, 0, "0006", "15", "", ""},
      {"15 dias com a primeira ocupada", "07", "", venc + 15, corr, reg, 0, "0706", "15", "07", ""},
      {"4 dias úteis (sexta a quinta)", "", "", venc + 6, uteis, reg, 0, "0400", "  ", "", ""},
      {"10 dias úteis: 06 e dias corridos", "", "", venc + 14, uteis, reg, 0, "0600", "14", "", ""},
      {"instrução de prazo fixo tira o 06", "10", "06", venc + 15, corr, reg, 0, "1000", "  ", "10", "00"},
      {"88 tira o 06 e leva os dias de protesto", "88", "06", venc + 12, corr, reg, 0, "8800", "12", "88", "00"},
      {"negativação: seus dias", "", "", venc + 15, corr, reg, 5, "0006", "05", "", ""},
      {"baixa sem protesto: dias 00", "", "", 0, corr, TO::toRemessaBaixar, 0, "0000", "00", "", ""},
      {"comando 39: instruções zeradas", "07", "08", venc + 15, corr, TO::toRemessaAlterarPrazoLimiteRecebimento, 0,
       "0000", "15", "00", "00"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.SetVencimento(venc);
    t.Instrucao1 = c.i1;
    t.Instrucao2 = c.i2;
    t.SetTipoDiasProtesto(c.tipo);
    // Zero protest days with a protest date: the days come from the distance between the due date
    // and that date.
    t.SetDiasDeProtesto(0);
    t.SetDataProtesto(c.protesto);
    t.DiasDeNegativacao = c.diasNegativacao;
    t.OcorrenciaOriginal.Tipo = c.comando;
    const std::string d = Detalhe(t);
    EXPECT_EQ(Campo(d, 157, 160), c.campo) << c.nome;
    EXPECT_EQ(Campo(d, 392, 393), c.dias) << c.nome;
    EXPECT_EQ(t.Instrucao1, c.depois1) << c.nome;
    EXPECT_EQ(t.Instrucao2, c.depois2) << c.nome;
  }

  TBolTitulo& iguais = Titulo();
  iguais.Instrucao1 = "06";
  // " 06 " equals "06" once its spaces are trimmed, so the writer refuses the pair.
  iguais.Instrucao2 = " 06 ";
  TBolLinhas l{"header"};
  EXPECT_EQ(Mensagem([&] { BB().GerarRegistroTransacao400(iguais, l); }), "A Instrução1 não pode ser igual a Instrução2.");
  // Refused before writing: only the placeholder header is left.
  EXPECT_EQ(l.size(), 1u);
}

TEST_F(BrasilRemessa400, DataDeDescontoEPrazoLimite) {
  struct Caso {
    int64_t desconto;
    TDate data;
    TO comando;
    TDate limite;
    const char* campo;   // 174-179
    const char* prazo;   // 23-25 of the fine record, or "" without one
  };
  const TO reg = TO::toRemessaRegistrar;
  // A zero discount gives zeros. A discount with no date, or dated 1 Jan 2000, gives "777777",
  // while 2 Jan 2000 is written as a date. A payment limit of 19 Apr moves the fine record's days
  // to 40, counted from the 10 Mar due date. Command 39 writes "020000" in place of the discount
  // date.
  const Caso casos[] = {
      {0, EncodeDate(2025, 3, 8), reg, 0, "000000", "030"},
      {500, 0, reg, 0, "777777", "030"},
      {500, EncodeDate(2000, 1, 1), reg, 0, "777777", "030"},
      {500, EncodeDate(2000, 1, 2), reg, 0, "020100", "030"},
      {500, EncodeDate(2025, 3, 8), reg, EncodeDate(2025, 4, 19), "080325", "040"},
      {500, EncodeDate(2025, 3, 8), TO::toRemessaAlterarPrazoLimiteRecebimento, EncodeDate(2025, 3, 30), "020000", ""},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.ValorDesconto = Money::FromCents(c.desconto);
    t.DataDesconto = c.data;
    t.DataLimitePagto = c.limite;
    // Only a registration gets a write-off date; for command 39 it is zero.
    t.DataBaixa = c.comando == reg ? EncodeDate(2025, 4, 9) : 0;
    t.OcorrenciaOriginal.Tipo = c.comando;
    TBolLinhas l{"header"};
    BB().GerarRegistroTransacao400(t, l);
    EXPECT_EQ(Campo(l[1], 174, 179), c.campo) << c.campo;
    // An empty prazo means the case expects no fine record, so none is read.
    if (*c.prazo) {
      EXPECT_EQ(Campo(l.at(2), 23, 25), c.prazo) << c.campo;
    }
  }
}

TEST_F(BrasilRemessa400, ObservacaoEIndicativoDeAvalista) {
  struct Caso {
    const char* nome;
    TBolPessoa pessoa;
    const char* documento;
    bool mensagem;
    const char* indicativo;
    std::string observacao;
  };
  // A guarantor's name and document fill the 40-character observation, cut to fit, with "A" at 88.
  // A message takes that place and leaves 88 blank. A guarantor with no document leaves both
  // blank.
  const Caso casos[] = {
      {"avalista PJ", TBolPessoa::pJuridica, "11.444.777/0001-61", false, "A",
       Texto("AVALISTA COMERCIAL DE CNPJ11444777000161", 40)},
      {"avalista PF", TBolPessoa::pFisica, "123.456.789-09", false, "A",
       Texto("AVALISTA COMERCIAL DE PRO CPF12345678909", 40)},
      {"a mensagem toma o lugar do avalista", TBolPessoa::pFisica, "12345678909", true, " ",
       Texto("NAO RECEBER APOS 30 DIAS", 40)},
      {"sem avalista", TBolPessoa::pJuridica, "", false, " ", Brancos(40)},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    // The message is removed except in the case that shows it taking precedence over the
    // guarantor.
    if (!c.mensagem) t.Mensagem.clear();
    t.Sacado->SacadoAvalista.Pessoa = c.pessoa;
    t.Sacado->SacadoAvalista.CNPJCPF = c.documento;
    t.Sacado->SacadoAvalista.NomeAvalista = "Avalista Comercial de Produtos SA";
    const std::string d = Detalhe(t);
    EXPECT_EQ(Campo(d, 88, 88), c.indicativo) << c.nome;
    EXPECT_EQ(Campo(d, 352, 391), c.observacao) << c.nome;
  }
}

TEST_F(BrasilRemessa400, SequenciaDosRegistros) {
  TBolTitulo& t1 = Titulo();
  TBolTitulo& t2 = Titulo();
  t2.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  TBolTitulo& t3 = Titulo();
  TBolLinhas remessa;
  BB().GerarRegistroHeader400(1, remessa);
  for (TBolTitulo* t : {&t1, &t2, &t3}) BB().GerarRegistroTransacao400(*t, remessa);
  BB().GerarRegistroTrailler400(remessa);
  std::vector<std::string> seq;
  for (const auto& l : remessa) seq.push_back(Campo(l, 1, 1) + Campo(l, 395, 400));
  // A registration gives detail 7 and fine 5, and the write-off of title 2 gives only its 7.
  // Sequence numbers run unbroken across all of them, from the header's 1 to the trailer's 7.
  EXPECT_EQ(seq, (std::vector<std::string>{"0000001", "7000002", "5000003", "7000004", "7000005", "5000006",
                                          "9000007"}));
}

// ===========================================================================
// Golden files: the titles above, as bolfile cases

TEST(BrasilGolden, Remessa240) {
  // The golden file holds the same two titles as DoisTitulosPosicaoAPosicao, so its 11 lines are
  // checked against the same tables.
  const auto l = LinhasDoGolden("001", "remessa240-bb.rem");
  ASSERT_EQ(l.size(), 11u);
  ConferirCampos(l[0], 240, HeaderArquivo240(), "header de arquivo");
  ConferirCampos(l[1], 240, HeaderLote240(), "header de lote");
  ConferirCampos(l[2], 240, SegmentoP1(), "segmento P, título 1");
  ConferirCampos(l[3], 240, SegmentoQ1(), "segmento Q, título 1");
  ConferirCampos(l[4], 240, SegmentoR1(), "segmento R, título 1");
  ConferirCampos(l[5], 240, SegmentoP2(), "segmento P, título 2");
  ConferirCampos(l[6], 240, SegmentoQ2(), "segmento Q, título 2");
  ConferirCampos(l[7], 240, SegmentoR2(), "segmento R, título 2");
  ConferirCampos(l[8], 240, SegmentoS2(), "segmento S, título 2");
  ConferirCampos(l[9], 240, TrailerLote240(), "trailer de lote");
  ConferirCampos(l[10], 240, TrailerArquivo240(), "trailer de arquivo");
  // The remittance written from the JSON case must equal the golden file byte for byte.
  EXPECT_EQ(RemessaDoCaso("001", "remessa240-bb.json"), BytesFixture("remessa240-bb.rem"));
}

TEST(BrasilGolden, Remessa400) {
  struct Caso {
    const char* golden;
    const char* json;
    bool convenio7;
  };
  // The seven-digit convenio writes a type 7 detail and the six-digit one a type 1 detail. Each
  // golden file has four lines: header, detail, fine record and trailer.
  for (const Caso& c : {Caso{"remessa400-convenio7.rem", "remessa400-convenio7.json", true},
                        Caso{"remessa400-convenio6.rem", "remessa400-convenio6.json", false}}) {
    // Names the golden file in each failure raised inside this iteration.
    SCOPED_TRACE(c.golden);
    const auto l = LinhasDoGolden("001", c.golden);
    ASSERT_EQ(l.size(), 4u);
    ConferirCampos(l[0], 400, Header400(c.convenio7), "header");
    ConferirCampos(l[1], 400, c.convenio7 ? Detalhe400Tipo7() : Detalhe400Tipo1(), "detalhe");
    ConferirCampos(l[2], 400, Multa400(), "multa tipo 5");
    ConferirCampos(l[3], 400, Trailer400("000004"), "trailer");
    EXPECT_EQ(RemessaDoCaso("001", c.json), BytesFixture(c.golden));
  }
}

}  // namespace
