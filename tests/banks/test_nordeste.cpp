// Banco do Nordeste (004): check digit, barcode and printed fields, the CNAB
// 400 remittance (golden file of tests/fixtures/004 checked field by field
// against positions written here from the bank's layout, then byte for byte
// against the model), the rules of single detail fields, the return reader
// over tests/fixtures/004/retorno400.ret with its reason flags, a CNAB 240
// return through the generic reader, the occurrence and motive tables and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "BancoTeste.h"
#include "banks/BolBancoNordeste.h"

namespace {

using namespace bol;
using namespace bancoteste;
using TO = TBolTipoOcorrencia;

// Resolves a fixture name inside the folder of bank 004, so each test in this file only names the
// file and never repeats the bank number.
std::string Fixture(const std::string& nome) {
  return bancoteste::Fixture("004", nome);
}

// Holds a boleto set to the Banco do Nordeste with its clock fixed at 12 Mar 2025 09:30:15. Its
// tests share one beneficiary, which keeps the expected barcodes, header fields and return-file
// checks the same from test to test.
class Nordeste : public BancoFixture {
 protected:
  // The beneficiary is a legal entity with CNPJ 11222333000181, agency 0123-4 and account
  // 1234567-8. The return tests compare the file's header against these values, so changing any of
  // them changes which files are refused.
  Nordeste() : BancoFixture(TBolTipoCobranca::cobBancoDoNordeste, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0123");
    c.AgenciaDigito = "4";
    c.SetConta("1234567");
    c.ContaDigito = "8";
  }

  // dynamic_cast on a reference throws std::bad_cast instead of giving null, so a bank class of
  // another type fails the test right away.
  TBolBancoNordeste& Layout() { return dynamic_cast<TBolBancoNordeste&>(boleto.Banco().BancoClass()); }

  // Each call appends a new title to the boleto's list, and the list keeps it. Loops that build
  // many titles either let the list grow or clear it. The defaults, due 10 Mar 2025 and 100.00,
  // are the ones behind factor 1016 and the value field in the barcode test.
  TBolTitulo& Titulo(std::string_view nosso = "1", std::string_view carteira = "1") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(10000));
    return t;
  }

  // The detail a title writes after a header.
  std::string Detalhe(TBolTitulo& t) {
    // The list starts with one line, so the generator appends the detail as the second line. The
    // size check catches a generator that writes nothing or writes more than one record.
    TBolLinhas remessa{"header"};
    Layout().GerarRegistroTransacao400(t, remessa);
    EXPECT_EQ(remessa.size(), 2u);
    // Returns only the appended record, so callers slice its 400 characters with Campo and never
    // see the seeded line.
    return remessa.back();
  }
};

// ===========================================================================
// Identity, check digit, barcode and printed fields

TEST_F(Nordeste, Identidade) {
  const TBolBanco& b = boleto.Banco();
  // Bank number 4 with check digit 3, as in the "004" prefix of the barcode and the "0049" of the
  // digitable line.
  EXPECT_EQ(b.Numero(), 4);
  EXPECT_EQ(b.Digito(), 3);
  EXPECT_EQ(b.Nome(), "Banco do Nordeste");
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 7);
  EXPECT_EQ(b.TamanhoAgencia(), 4);
  EXPECT_EQ(b.TamanhoConta(), 7);
  EXPECT_EQ(b.TamanhoCarteira(), 2);
  // The "nosso número" is zero-filled to seven and refused longer; a
  // numeric carteira to two.
  TBolTitulo& t = Titulo("1", "1");
  // A one-digit "nosso número" is padded on the left to the bank's maximum of seven, and carteira
  // "1" to two digits.
  EXPECT_EQ(t.NossoNumero(), "0000001");
  EXPECT_EQ(t.Carteira(), "01");
  // Mensagem runs the lambda and returns the text of the exception it raises, so the test checks
  // the exact wording given to the user.
  EXPECT_EQ(Mensagem([&] { t.SetNossoNumero("12345678"); }), "Tamanho Máximo do Nosso Número é: 7");
}

// Weights 2 to 8 from the right, modulo 11, written independently.
int DigitoModulo11(const std::string& nosso) {
  // Worked example for "0000010": the last digit 0 times weight 2 plus the next digit 1 times
  // weight 3 gives 3. 3 % 11 = 3, and 11 - 3 = 8, the digit the layout lists.
  int soma = 0, peso = 2;
  for (auto it = nosso.rbegin(); it != nosso.rend(); ++it) {
    soma += (*it - '0') * peso;
    // The weight runs 2, 3, …, 8 and then starts again at 2, so digits past the seventh reuse the
    // cycle.
    peso = peso == 8 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  // Remainders 0 and 1 both give 0, since 11 - r would be 11 or 10, neither a single digit.
  // Example: "0000006" gives 6 × 2 = 12, r = 1, digit 0. "0000005" gives 10, r = 10, digit 1.
  return r < 2 ? 0 : 11 - r;
}

TEST_F(Nordeste, DigitoDoNossoNumero) {
  // The layout's examples.
  const std::pair<const char*, const char*> casos[] = {
      {"0000001", "9"}, {"0000002", "7"}, {"0000010", "8"}, {"0000005", "1"}, {"0000006", "0"}};
  // Each example builds a fresh title with the default carteira. The expected digits follow from
  // the helper above: "0000001" gives 2, so 9, and "0000002" gives 4, so 7.
  for (const auto& [nosso, digito] : casos)
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(Titulo(nosso)), digito) << nosso;
  // The carteira does not enter the digit.
  for (int n = 0; n < 10'000'000; n += 9973) {
    // The number is padded to seven digits by hand, so the helper and the bank weigh the same
    // string.
    const std::string nosso = PadLeft(IntToStr(n), 7, '0');
    // Odd numbers use carteira "06" and even ones "I". A digit that depended on the carteira would
    // then disagree with the helper for one half.
    ASSERT_EQ(boleto.Banco().CalcularDigitoVerificador(Titulo(nosso, n % 2 ? "06" : "I")),
              IntToStr(DigitoModulo11(nosso)))
        << nosso;
    // Without this every iteration would leave one more title in the list, about a thousand in
    // all.
    boleto.ListadeBoletos().Clear();
  }
}

TEST_F(Nordeste, CodigoDeBarrasECamposImpressos) {
  // The title uses the fixture's defaults: nosso número "1", carteira "1", due 10 Mar 2025,
  // 100.00.
  TBolTitulo& t = Titulo();
  // 004, 9, factor 1016 (10 Mar 2025), 100.00; agency 0123, account 1234567,
  // digit 8, nosso número 0000001, its digit 9, operation 21 (carteira 01),
  // 000; the general digit 5 fifth.
  ConferirCodigoDeBarras(boleto, t, "0123123456780000001921000",
                         "00495101600000100000123123456780000001921000",
                         "00490.12313 23456.780008 00019.210004 5 10160000010000", "carteira 01");
  // The printed "nosso número" is the padded number, a hyphen, and the digit from the modulo 11
  // above.
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), "0000001-9");
  // The printed beneficiary code is the agency, " / ", then the account and its digit, all as the
  // fixture set them.
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "0123 / 1234567-8");
  // An empty account digit goes into the barcode as 0.
  Cedente().ContaDigito = "";
  // Free field split: agency "0123", account "1234567", account digit now "0", nosso número
  // "0000001", its digit "9", operation "21", then "000", which makes 25 characters.
  EXPECT_EQ(boleto.Banco().BancoClass().DefineCampoLivreCodigoBarras(t), "0123123456700000001921000");
  // An agency of five significant digits is refused, not cut.
  Cedente().SetAgencia("12-345");
  EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }),
            "Agência: o valor 12345 não cabe em 4 dígitos");
}

TEST_F(Nordeste, TipoDeOperacaoDaCarteira) {
  // Carteiras "1" and "04" give operation 21, "2" and "05" give 41, "06" gives 31 and "I" gives
  // 51. Any other carteira, even a non-numeric one, passes through unchanged.
  const std::pair<const char*, const char*> casos[] = {
      {"1", "21"},  {"04", "21"}, {"2", "41"},  {"05", "41"},
      {"06", "31"}, {"I", "51"},  {"03", "03"}, {"XY", "XY"},
  };
  for (const auto& [carteira, operacao] : casos) {
    TBolTitulo& t = Titulo("1", carteira);
    // The printed carteira field and the static mapping are checked against the same operation, so
    // the two cannot drift apart.
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), operacao) << carteira;
    EXPECT_EQ(TBolBancoNordeste::CarteiraToTipoOperacao(t.Carteira()), operacao) << carteira;
  }
  // Positions 21-22 of the free field follow 4 agency, 7 account, 1 digit, 7 nosso número and 1
  // digit characters, and must hold the operation "51" rather than the carteira "I".
  EXPECT_EQ(Campo(boleto.Banco().BancoClass().DefineCampoLivreCodigoBarras(Titulo("1", "I")), 21, 22), "51");
}

// ===========================================================================
// CNAB 400 golden file: two titles (remessa400-nordeste.json).

TEST(NordesteGolden, Remessa400) {
  // The golden remittance has exactly four lines: the header, one detail per title and the
  // trailer.
  const std::vector<std::string> l = LinhasDoGolden("004", "remessa400-nordeste.rem");
  ASSERT_EQ(l.size(), 4u);

  // Each entry is a 1-based inclusive start, an end and the expected text. The first argument is
  // the record length the whole line must have, and the last names the record in failure messages.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"},
                  {12, 26, Texto("COBRANCA", 15)},
                  {27, 30, "0123"},
                  {31, 32, "00"},
                  {33, 39, "1234567"},
                  {40, 40, "8"},
                  {41, 46, Brancos(6)},
                  {47, 76, Texto("EMPRESA MODELO LTDA", 30)},
                  {77, 79, "004"},
                  {80, 94, Texto("B. DO NORDESTE", 15)},
                  {95, 100, "120325"},
                  {101, 394, Brancos(294)},
                  {395, 400, "000001"}},
                 "header");

  // Title 1: simple collection issued by the company (carteira code 4), a
  // fixed fine of 2.50 on 100.00 (2%), instruction "6" alone, interest,
  // discount (twice), IOF, protest in 5 days, a CPF, the first message line;
  // texts upper case without accents.
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"},
                  {2, 17, Brancos(16)},
                  {18, 21, "0123"},
                  {22, 23, "00"},
                  {24, 30, "1234567"},
                  {31, 31, "8"},
                  {32, 33, "02"},
                  {34, 37, Brancos(4)},
                  {38, 62, Texto("SEU-1", 25)},
                  {63, 69, "0000001"},
                  {70, 70, "9"},
                  {71, 80, Zeros(10)},
                  {81, 86, Zeros(6)},
                  {87, 99, "0000000000150"},
                  {100, 107, Brancos(8)},
                  {108, 108, "4"},
                  {109, 110, "01"},
                  {111, 120, Texto("NF2001", 10)},
                  {121, 126, "100325"},
                  {127, 139, "0000000010000"},
                  {140, 146, Zeros(7)},
                  {147, 147, " "},
                  {148, 149, "01"},
                  {150, 150, "S"},
                  {151, 156, "010325"},
                  {157, 160, "0600"},
                  {161, 173, "0000000000033"},
                  {174, 179, "050325"},
                  {180, 192, "0000000000150"},
                  {193, 205, "0000000000010"},
                  {206, 218, Zeros(13)},
                  {219, 220, "01"},
                  {221, 234, "00012345678909"},
                  {235, 274, Texto("JOAO DA SILVA", 40)},
                  {275, 314, Texto("RUA DAS FLORES 100", 40)},
                  {315, 326, Texto("APTO 2", 12)},
                  {327, 334, "12345678"},
                  {335, 349, Texto("FORTALEZA", 15)},
                  {350, 351, "CE"},
                  {352, 391, Texto("NAO RECEBER APOS O VENCIMENTO", 40)},
                  {392, 393, "05"},
                  {394, 394, "0"},
                  {395, 400, "000002"}},
                 "detalhe, título 1");
  // Title 2: cancellation of the protest instruction (19), kind DMI cut to
  // two characters, no acceptance, a fine of 2.9% truncated, no
  // instructions, no discount date, an abatement, a CNPJ, no protest (99),
  // no message.
  ConferirCampos(l[2], 400,
                 {{1, 1, "1"},
                  {2, 17, Brancos(16)},
                  {18, 21, "0123"},
                  {22, 23, "00"},
                  {24, 30, "1234567"},
                  {31, 31, "8"},
                  {32, 33, "02"},
                  {34, 37, Brancos(4)},
                  {38, 62, Texto("SEU-2", 25)},
                  {63, 69, "0000010"},
                  {70, 70, "8"},
                  {71, 80, Zeros(10)},
                  {81, 86, Zeros(6)},
                  {87, 99, Zeros(13)},
                  {100, 107, Brancos(8)},
                  {108, 108, "4"},
                  {109, 110, "19"},
                  {111, 120, Texto("NF2002", 10)},
                  {121, 126, "150425"},
                  {127, 139, "0000000100000"},
                  {140, 146, Zeros(7)},
                  {147, 147, " "},
                  {148, 149, "DM"},
                  {150, 150, "N"},
                  {151, 156, "020325"},
                  {157, 160, "0000"},
                  {161, 173, Zeros(13)},
                  {174, 179, "000000"},
                  {180, 192, Zeros(13)},
                  {193, 205, Zeros(13)},
                  {206, 218, "0000000000500"},
                  {219, 220, "02"},
                  {221, 234, "11444777000161"},
                  {235, 274, Texto("COMERCIO EXEMPLO S/A", 40)},
                  {275, 314, Texto("AVENIDA SANTOS DUMONT 2000", 40)},
                  {315, 326, Brancos(12)},
                  {327, 334, "60150160"},
                  {335, 349, Texto("FORTALEZA", 15)},
                  {350, 351, "CE"},
                  {352, 391, Brancos(40)},
                  {392, 393, "99"},
                  {394, 394, "0"},
                  {395, 400, "000003"}},
                 "detalhe, título 2");
  // The trailer carries only its type and the sequence number 000004, one past the last detail.
  ConferirCampos(l[3], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000004"}}, "trailer");

  // After the field-by-field checks, the remittance rebuilt from the JSON case must match the
  // golden file byte for byte.
  EXPECT_EQ(RemessaDoCaso("004", "remessa400-nordeste.json"), LerBytes(Fixture("remessa400-nordeste.rem")));
}

// ===========================================================================
// Rules of single detail fields

TEST_F(Nordeste, Multa) {
  // One fine case: the percentage, whether the fine is a fixed value, the document value in cents,
  // and the expected two-character field.
  struct Caso {
    const char* name;
    double percentual;
    bool fixo;
    int64_t valorCentavos;
    const char* campo;  // 32-33
  };
  const Caso casos[] = {
      {"fixed 2.50 on 100.00", 2.5, true, 10000, "02"},
      {"fixed 1.99 on 100.00", 1.99, true, 10000, "01"},
      {"fixed on no value", 5, true, 0, "00"},
      {"2.9% truncated", 2.9, false, 10000, "02"},
      {"3% held as 2.9999999", 2.9999999, false, 10000, "03"},
      {"no fine", 0, false, 10000, "00"},
      {"negative", -1, false, 10000, "00"},
  };
  // Each case starts from a fresh default title, so settings from one case do not carry into the
  // next.
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.PercentualMulta = c.percentual;
    t.MultaValorFixo = c.fixo;
    t.SetValorDocumento(Money::FromCents(c.valorCentavos));
    // The fixed fine of 1.99 on 100.00 is 1.99 % and writes "01", so the percentage is cut, not
    // rounded. The fixed fine on a value of 0 writes "00" instead of dividing by zero. The case
    // 2.9999999 expects "03", so a value that just misses a whole number still counts as that
    // number.
    EXPECT_EQ(Campo(Detalhe(t), 32, 33), c.campo) << c.name;
  }
}

// Natural persons write "01" and legal entities "02". Both pOutras and pNenhum fall to "99".
TEST_F(Nordeste, TipoDeInscricaoDoSacado) {
  // A payer that is neither a natural person nor a legal entity is "99".
  for (const auto& [pessoa, campo] :
       {std::pair{TBolPessoa::pFisica, "01"}, std::pair{TBolPessoa::pJuridica, "02"},
        std::pair{TBolPessoa::pOutras, "99"}, std::pair{TBolPessoa::pNenhum, "99"}}) {
    TBolTitulo& t = Titulo();
    t.Sacado->Pessoa = pessoa;
    // The enum is cast to int so the failure message shows which case failed.
    EXPECT_EQ(Campo(Detalhe(t), 219, 220), campo) << static_cast<int>(pessoa);
  }
}

TEST_F(Nordeste, InstrucoesProtestoEDesconto) {
  struct Instrucao {
    const char* i1;
    const char* i2;
    const char* campo;  // 157-160
  };
  // Each instruction is trimmed and zero-padded to two digits. " 1 " and "2" give "0102", and "  "
  // and " 9" give "0009". An empty or blank instruction becomes "00".
  for (const auto& c : {Instrucao{"", "", "0000"}, Instrucao{"6", "", "0600"}, Instrucao{" 1 ", "2", "0102"},
                        Instrucao{"  ", " 9", "0009"}}) {
    TBolTitulo& t = Titulo();
    t.Instrucao1 = c.i1;
    t.Instrucao2 = c.i2;
    EXPECT_EQ(Campo(Detalhe(t), 157, 160), c.campo) << c.i1 << "|" << c.i2;
  }
  // Zero or negative protest days write "99", the same code as 99 days, and 5 writes "05".
  for (const auto& [dias, campo] :
       {std::pair{0, "99"}, std::pair{-3, "99"}, std::pair{5, "05"}, std::pair{99, "99"}}) {
    TBolTitulo& t = Titulo();
    t.SetDiasDeProtesto(dias);
    EXPECT_EQ(Campo(Detalhe(t), 392, 393), campo) << dias;
  }
  // Dates before 1 Jan 2000, and an unset date of 0, leave the discount date all zeros. 1 Jan 2000
  // is written as DDMMYY, "010100".
  for (const auto& [data, campo] :
       {std::pair{0, "000000"}, std::pair{int(EncodeDate(1999, 12, 31)), "000000"},
        std::pair{int(EncodeDate(2000, 1, 1)), "010100"}}) {
    TBolTitulo& t = Titulo();
    t.DataDesconto = data;
    EXPECT_EQ(Campo(Detalhe(t), 174, 179), campo) << data;
  }
}

TEST_F(Nordeste, CarteiraComandoEspecieECep) {
  using CT = TBolCaracTitulo;
  using RE = TBolResponEmissao;
  // The beneficiary's title characteristic and issuing party together choose the one-character
  // carteira code at position 108.
  const struct {
    CT carac;
    RE emissao;
    const char* codigo;
  } carteiras[] = {
      {CT::tcSimples, RE::tbBancoEmite, "1"},   {CT::tcSimples, RE::tbCliEmite, "4"},
      {CT::tcSimples, RE::tbBancoReemite, "4"}, {CT::tcVinculada, RE::tbBancoEmite, "2"},
      {CT::tcVinculada, RE::tbCliEmite, "5"},   {CT::tcCaucionada, RE::tbBancoEmite, "I"},
      {CT::tcDescontada, RE::tbCliEmite, "I"},
  };
  // Both beneficiary settings are written on every iteration, so each row alone decides the code
  // even though the beneficiary is shared.
  for (const auto& c : carteiras) {
    Cedente().CaracTitulo = c.carac;
    Cedente().ResponEmissao = c.emissao;
    // In the rows shown, a simple title gives "1" only when the bank issues it and "4" otherwise.
    // A bound title gives "2" or "5", and caucionada and descontada both give "I".
    EXPECT_EQ(Campo(Detalhe(Titulo()), 108, 108), c.codigo)
        << ToString(c.carac) << " " << ToString(c.emissao);
  }

  // The remittance command written at positions 109-110 for each occurrence type. Granting a
  // discount shares "01" with registration.
  const std::pair<TO, const char*> comandos[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"},
      {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaAlterarNumeroControle, "08"},
      {TO::toRemessaProtestar, "09"},
      {TO::toRemessaCancelarInstrucaoProtestoBaixa, "18"},
      {TO::toRemessaCancelarInstrucaoProtesto, "19"},
      {TO::toRemessaOutrasOcorrencias, "31"},
      {TO::toRemessaConcederDesconto, "01"},
  };
  for (const auto& [tipo, codigo] : comandos) {
    TBolTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = tipo;
    EXPECT_EQ(Campo(Detalhe(t), 109, 110), codigo) << ToString(tipo);
    // The remittance code reads back as its command.
    const TO volta = std::string(codigo) == "01" ? TO::toRemessaRegistrar : tipo;
    EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(StrToIntDef(codigo, 0)), volta) << codigo;
  }
  // Code 7 is unlisted and reads back as registration.
  EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(7), TO::toRemessaRegistrar);

  // Trimmed kinds compared exactly; any other written as it is, cut to two.
  const std::pair<const char*, const char*> especies[] = {
      {"DM", "01"}, {" NP ", "02"}, {"NS", "03"},  {"CS", "04"}, {"ND", "11"},
      {"DS", "12"}, {"dm", "DM"},   {"DMI", "DM"}, {"X", "X "},  {"", "  "},
  };
  for (const auto& [especie, codigo] : especies) {
    TBolTitulo& t = Titulo();
    t.EspecieDoc = especie;
    EXPECT_EQ(Campo(Detalhe(t), 148, 149), codigo) << especie;
  }

  // The postal code's eight digits, whichever way it is held.
  for (const char* cep : {"12345-678", "12345678", "12.345-678"}) {
    TBolTitulo& t = Titulo();
    t.Sacado->CEP = cep;
    EXPECT_EQ(Campo(Detalhe(t), 327, 334), "12345678") << cep;
  }
}

TEST_F(Nordeste, CampoQueNaoCabeNaoAcrescentaNada) {
  // Each case spoils one field. The test expects the exact error naming the record, field and
  // positions, and no line added to the remittance.
  struct Caso {
    const char* name;
    void (*preparar)(TBolTitulo&);
    const char* mensagem;
  };
  const Caso casos[] = {
      {"protest days above 99", [](TBolTitulo& t) { t.SetDiasDeProtesto(100); },
       "Registro detalhe CNAB 400, campo prazo de protesto (posições 392 a 393): o valor 100 não cabe em 2 "
       "dígitos"},
      {"fine of 100%", [](TBolTitulo& t) { t.PercentualMulta = 100; },
       "Registro detalhe CNAB 400, campo percentual de multa (posições 32 a 33): o valor 100 não cabe em 2 "
       "dígitos"},
      {"instruction of three characters", [](TBolTitulo& t) { t.Instrucao1 = "123"; },
       "Registro detalhe CNAB 400, campo primeira instrução (posições 157 a 158): o texto \"123\" não cabe "
       "em 2 "
       "caracteres"},
      {"postal code of nine digits", [](TBolTitulo& t) { t.Sacado->CEP = "123456789"; },
       "Registro detalhe CNAB 400, campo CEP do sacado (posições 327 a 334): o texto \"123456789\" não cabe "
       "em 8 "
       "caracteres"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    c.preparar(t);
    TBolLinhas remessa{"header"};
    EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTransacao400(t, remessa); }), c.mensagem) << c.name;
    // The list still holds only its seeded line, so a refused field adds no partial record.
    EXPECT_EQ(remessa.size(), 1u) << c.name;
  }
  // The beneficiary's account of eight significant digits, in the header too.
  Cedente().SetConta("12-345678");
  TBolLinhas remessa;
  EXPECT_EQ(
      Mensagem([&] { Layout().GerarRegistroHeader400(1, remessa); }),
      "Registro header CNAB 400, campo conta corrente (posições 33 a 39): o texto \"12345678\" não cabe em 7 "
      "caracteres");
  // The header generator also appends nothing when it fails.
  EXPECT_TRUE(remessa.empty());
}

// ===========================================================================
// Return

TEST_F(Nordeste, Retorno400) {
  // Reads the fixture's header, four details and trailer into the boleto.
  Ler400(LinhasDoFixture("004", "retorno400.ret"));
  // File number 45, file date 14 Mar 2025 and credit date 15 Mar 2025 come from the return header.
  EXPECT_EQ(boleto.NumeroArquivo, 45);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  EXPECT_EQ(boleto.DataCreditoLanc, EncodeDate(2025, 3, 15));
  // Without LeCedenteRetorno the beneficiary keeps its own identification.
  EXPECT_EQ(Cedente().Nome, "Empresa Modelo Ltda");
  EXPECT_EQ(Cedente().AgenciaDigito, "4");
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);

  const TBolTitulo& t = T(0);  // paid; its credit date is no reason
  // Seu número and document number keep their fixed-width padding as read, 25 and 10 characters.
  EXPECT_EQ(t.SeuNumero, Texto("SEU-1", 25));
  EXPECT_EQ(t.NumeroDocumento, Texto("NF2001", 10));
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.OcorrenciaOriginal.Descricao(), "06-Liquidação normal");
  EXPECT_TRUE(t.MotivoRejeicaoComando.empty());
  EXPECT_TRUE(t.DescricaoMotivoRejeicaoComando.empty());
  EXPECT_EQ(t.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(t.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(t.DataCredito, EncodeDate(2025, 3, 13));
  EXPECT_EQ(t.ValorDocumento(), Money::FromCents(10000));
  EXPECT_EQ(t.ValorDespesaCobranca, Money::FromCents(180));
  EXPECT_EQ(t.ValorOutrasDespesas, Money::FromCents(20));
  EXPECT_EQ(t.ValorIOF, Money::FromCents(10));
  EXPECT_EQ(t.ValorAbatimento, Money());
  EXPECT_EQ(t.ValorDesconto, Money::FromCents(150));
  EXPECT_EQ(t.ValorRecebido, Money::FromCents(9893));
  EXPECT_EQ(t.ValorMoraJuros, Money::FromCents(33));
  EXPECT_EQ(t.NossoNumero(), "0000001");
  EXPECT_EQ(t.Carteira(), "04");

  const TBolTitulo& r = T(1);  // rejected with the flags of reasons 1, 11 and 77
  EXPECT_EQ(r.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(r.OcorrenciaOriginal.Descricao(), "51-Entrada Rejeitada");
  // Reason n is flagged at column 279 + n, so these three come from columns 280, 290 and 356. The
  // lists keep the order of the columns.
  EXPECT_EQ(r.MotivoRejeicaoComando, (TBolLinhas{"01", "11", "77"}));
  EXPECT_EQ(r.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"01-Falta valor do IOC.", "11-Falta Número do Contrato.",
                        "77-Dias vencidos superior ao prazo de devolução."}));
  // A rejected entry has no credit date, which stays 0.
  EXPECT_EQ(r.DataCredito, 0);

  const TBolTitulo& o = T(2);  // a code the tables do not list
  EXPECT_EQ(o.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  // Unlisted codes get the catch-all type, and its description falls back to the text of code 02.
  // The Ocorrencias test checks the same fallback.
  EXPECT_EQ(o.OcorrenciaOriginal.Descricao(), "02-Entrada Confirmada");
  EXPECT_EQ(o.ValorAbatimento, Money::FromCents(500));

  // Zero-filled dates give 0 and not a parsed date, and a "2" in a reason column adds no reason.
  const TBolTitulo& b = T(3);  // dates of zeros stay unset; a "2" is no flag
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoBaixaSimples);
  EXPECT_EQ(b.DataOcorrencia, 0);
  EXPECT_EQ(b.Vencimento(), 0);
  EXPECT_TRUE(b.MotivoRejeicaoComando.empty());
}

TEST_F(Nordeste, RetornoLeCedente) {
  // With this flag set, the return header overwrites the beneficiary's data. Every field below is
  // first set to a value the file will replace.
  boleto.LeCedenteRetorno = true;
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("");
  Cedente().SetAgencia("9999");
  Cedente().SetConta("7654321");
  Cedente().ContaDigito = "1";
  TBolLinhas linhas = LinhasDoFixture("004", "retorno400.ret");
  Ler400(linhas);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);  // inscription 02
  // The CNPJ is stored formatted with dots, slash and hyphen.
  EXPECT_EQ(Cedente().CNPJCPF(), "11.222.333/0001-81");
  EXPECT_EQ(Cedente().Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(Cedente().Agencia(), "0123");
  // The agency digit from the file is "0", replacing the fixture's "4".
  EXPECT_EQ(Cedente().AgenciaDigito, "0");
  EXPECT_EQ(Cedente().Conta(), "1234567");
  EXPECT_EQ(Cedente().ContaDigito, "8");

  // Inscription 11: the CPF of positions 7-17; an invalid one stops the
  // reading and leaves the beneficiary and the list as they were.
  linhas[1] = Trocar(linhas[1], 2, "11000123456789");
  EXPECT_EQ(Mensagem([&] { Ler400(linhas); }), "Linha 2: CPF inválido.");
  // The failed reading leaves the list empty and the beneficiary with its earlier CNPJ and kind.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(Cedente().CNPJCPF(), "11.222.333/0001-81");
  // This time the text covers positions 2-17, so 7-17 read 12345678909, a CPF with valid digits.
  linhas[1] = Trocar(linhas[1], 2, "1100012345678909");
  Ler400(linhas);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);
  EXPECT_EQ(Cedente().CNPJCPF(), "123.456.789-09");
  // Any other inscription type leaves the kind as it was.
  linhas[1] = Trocar(linhas[1], 2, "0700012345678909");
  Ler400(linhas);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);
}

TEST_F(Nordeste, RetornoRecusado) {
  const TBolLinhas bom = LinhasDoFixture("004", "retorno400.ret");
  boleto.NomeArqRetorno = "nordeste.ret";
  // Each copy spoils one thing in the good file, so every case has exactly one reason to be
  // refused.
  TBolLinhas outroBanco = bom, outroCnpj = bom, outraAgencia = bom, curta = bom, data = bom;
  outroBanco[0] = Trocar(outroBanco[0], 77, "237");
  outroCnpj[1] = Trocar(outroCnpj[1], 4, "11444777000161");
  outraAgencia[0] = Trocar(outraAgencia[0], 27, "0124");
  // The fourth line, a detail, is cut to 300 characters.
  curta[3] = curta[3].substr(0, 300);
  // Letters inside the occurrence date of the third line make it non-numeric.
  data[2] = Trocar(data[2], 111, "12AB25");
  const struct {
    const char* name;
    const TBolLinhas& linhas;
    const char* mensagem;
  } casos[] = {
      {"another bank", outroBanco, "nordeste.retnão é um arquivo de retorno do Banco do Nordeste"},
      {"another document", outroCnpj,
       "CNPJ\\CPF: 11444777000161 do arquivo não corresponde aos dados do Cedente!"},
      {"another agency", outraAgencia,
       "Agencia: 0124 \\ Conta: 1234567 do arquivo não correspondem aos dados do Cedente!"},
      {"short detail", curta, "Linha 4: registro com 300 caracteres; o registro de detalhe CNAB 400 tem 400"},
      {"damaged date", data,
       "Linha 3, campo data da ocorrência (posições 111 a 116): \"12AB25\" não é um número"},
  };
  for (const auto& c : casos) {
    // A title is added and the file number set before each reading. The checks below then show the
    // failed reading cleared the list but left the file number unchanged.
    Titulo();  // a list that the failed reading leaves empty
    boleto.NumeroArquivo = 7;
    EXPECT_EQ(Mensagem([&] { Ler400(c.linhas); }), c.mensagem) << c.name;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.name;
    EXPECT_EQ(boleto.NumeroArquivo, 7) << c.name;
  }
}

// A CNAB 240 return of bank 004 through the generic reader, with this
// layout's occurrence and motive tables.
TEST_F(Nordeste, Retorno240) {
  // Builds a 240-character line of blanks and writes each text at its 1-based position,
  // overwriting as many characters as the text has.
  auto linha = [](std::initializer_list<std::pair<int, std::string>> campos) {
    std::string l(240, ' ');
    for (const auto& [pos, texto] : campos) l.replace(static_cast<std::size_t>(pos - 1), texto.size(), texto);
    return l;
  };
  // A header, a batch header, segments T and U of one title, the batch trailer and the file
  // trailer.
  const TBolLinhas linhas = {
      linha({{1, "0040000"},
             {8, "0"},
             {18, "2"},
             {19, "11222333000181"},
             {53, "001234"},
             {59, "0000012345678"},
             {73, "EMPRESA MODELO LTDA"},
             {143, "2"},
             {144, "14032025"},
             {158, "000045"}}),
      linha({{1, "0040001"}, {8, "1"}}),
      linha({{1, "0040001"},
             {8, "3"},
             {9, "00001"},
             {14, "T"},
             {16, "51"},
             {39, "21"},
             {46, "0000010"},
             {58, "1"},
             {59, "NF2002"},
             {74, "15042025"},
             {82, "000000000100000"},
             {106, "SEU-2"},
             {199, "000000000000180"},
             {214, "4899000000"}}),
      linha({{1, "0040001"},
             {8, "3"},
             {9, "00002"},
             {14, "U"},
             {16, "51"},
             {78, "000000000000000"},
             {138, "12032025"},
             {146, "00000000"}}),
      linha({{1, "0040001"}, {8, "5"}, {18, "000004"}}),
      linha({{1, "0049999"}, {8, "9"}, {18, "000001"}, {24, "000006"}}),
  };
  // The generic CNAB 240 reader turns the T and U pair into a single title.
  Ler240(linhas);
  EXPECT_EQ(boleto.NumeroArquivo, 45);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TBolTitulo& t = T(0);
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // Position 214 holds two-digit motive codes. Only "48" and "99" are kept, and the zero pairs
  // after them are not.
  EXPECT_EQ(t.MotivoRejeicaoComando, (TBolLinhas{"48", "99"}));
  // 48 has its own text for the rejected-entry type, while 99 is unlisted and gets the catch-all
  // text.
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (TBolLinhas{"CEP invalido", "99 - Outros Motivos"}));
  EXPECT_EQ(t.NossoNumero(), "0000010");
  EXPECT_EQ(t.Carteira(), "21");
  EXPECT_EQ(t.ValorDocumento(), Money::FromCents(100000));
  EXPECT_EQ(t.ValorDespesaCobranca, Money::FromCents(180));
  EXPECT_EQ(t.DataOcorrencia, EncodeDate(2025, 3, 12));
}

// ===========================================================================
// Occurrence, reason and motive tables

TEST_F(Nordeste, Ocorrencias) {
  const struct {
    int codigo;
    TO tipo;
    const char* texto;
  } casos[] = {
      {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
      {4, TO::toRetornoAlteracaoUsoCedente, "04-Alteraçao"},
      {6, TO::toRetornoLiquidado, "06-Liquidação normal"},
      {7, TO::toRetornoLiquidadoPorConta, "07-Pagamento por Conta"},
      {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
      {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
      {10, TO::toRetornoBaixaPorProtesto, "10-Devolvido/Protestado"},
      {11, TO::toRetornoTituloEmSer, "11-Titulo em Ser"},
      {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
      {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
      {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
      {15, TO::toRetornoBaixaAutomatica, "15-Baixa Automática"},
      {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
      {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Protesto"},
      {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação de Sustar Protesto"},
      {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
      {22, TO::toRetornoAlteracaoSeuNumero, "22-Alteração de Seu Número"},
      {51, TO::toRetornoRegistroRecusado, "51-Entrada Rejeitada"},
  };
  // Each row is checked both ways: code to type, type back to the two-digit code, and type to its
  // description.
  TBolBanco& b = boleto.Banco();
  for (const auto& c : casos) {
    EXPECT_EQ(b.CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToCod(c.tipo), FormatarNumero(c.codigo, 2, "código")) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(c.tipo), c.texto) << c.codigo;
  }
  // Codes missing from the table map to the catch-all type.
  for (int codigo : {0, 1, 3, 5, 16, 99})
    EXPECT_EQ(b.CodOcorrenciaToTipo(codigo), TO::toRetornoOutrasOcorrencias) << codigo;
  // The catch-all type writes back as "02", and its description, like that of the unmapped
  // debit-of-fees type, is the text of code 02.
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoOutrasOcorrencias), "02");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoDebitoTarifas), "02-Entrada Confirmada");
}

TEST_F(Nordeste, MotivosPorColuna) {
  // Column 279 falls just before the first reason and 357 just after the last, and both give an
  // empty text.
  EXPECT_EQ(TBolBancoNordeste::MotivoRejeicaoColuna(279), "");
  EXPECT_EQ(TBolBancoNordeste::MotivoRejeicaoColuna(280), "01-Falta valor do IOC.");
  EXPECT_EQ(TBolBancoNordeste::MotivoRejeicaoColuna(316), "37-Dígito do Título Não Confere.");
  EXPECT_EQ(TBolBancoNordeste::MotivoRejeicaoColuna(356), "77-Dias vencidos superior ao prazo de devolução.");
  EXPECT_EQ(TBolBancoNordeste::MotivoRejeicaoColuna(357), "");
  // Every column's text starts with its reason number.
  for (int c = 280; c <= 356; ++c)
    EXPECT_TRUE(StartsWith(TBolBancoNordeste::MotivoRejeicaoColuna(c), FormatarNumero(c - 279, 2, "n") + "-"))
        << c;
}

TEST_F(Nordeste, MotivosPorTipo) {
  const struct {
    TO tipo;
    int codigo;
    const char* texto;
  } casos[] = {
      {TO::toRetornoAlteracaoOutrosDadosRejeitada, 1, "01-Código do Banco inválido"},
      {TO::toRetornoAlteracaoOutrosDadosRejeitada, 8, "08-Nosso número inválido"},
      {TO::toRetornoAlteracaoOutrosDadosRejeitada, 48, "48-Cep Inválido"},
      {TO::toRetornoAlteracaoOutrosDadosRejeitada, 2, "02 - Outros Motivos"},
      {TO::toRetornoBaixadoInstAgencia, 0, "00-Baixado conforme instrucoes na agencia"},
      {TO::toRetornoBaixadoInstAgencia, 20, "20-Titulo baixado e transferido para desconto"},
      {TO::toRetornoBaixadoViaArquivo, 10, "10=Baixa comandada pelo cliente"},
      {TO::toRetornoBaixaRejeitada, 77, "70-Transferencia para desconto nao permitido para a carteira"},
      {TO::toRetornoDebitoTarifas, 2, "02-Tarifa de permanência título cadastrado"},
      {TO::toRetornoDebitoTarifas, 4, "04-Tarifa de protesto"},
      {TO::toRetornoDebitoTarifas, 12, "12-Tarifa de registro"},
      {TO::toRetornoDebitoTarifas, 7, "07 - Outros Motivos"},
      {TO::toRetornoDebitoTarifas, 108, "108 - Outros Motivos"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, 84,
       "84-Cancelado pelo sacado e baixado, conforme negociação"},
      {TO::toRetornoEntradaRejeitaCEPIrregular, 48, "48-CEP invalido"},
      {TO::toRetornoLiquidado, 42, "42-Rateio nao efetuado"},
      {TO::toRetornoLiquidadoEmCartorio, 15, "15-Pago com cheque"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 0, "00-Pago com dinheiro"},
      {TO::toRetornoOcorrenciasDoSacado, 116, "116-Sacado aceita/reconhece o faturamento"},
      {TO::toRetornoRegistroConfirmado, 0, "00-Ocorrencia aceita"},
      {TO::toRetornoRegistroConfirmado, 76, "76 - Outros Motivos"},
      {TO::toRetornoRegistroRecusado, 5, "05-Código de ocorrência não numérico"},
      {TO::toRetornoRegistroRecusado, 8, "Nosso numero invalido"},
      {TO::toRetornoLiquidadoPorConta, 5, "05 - Outros Motivos"},
      {TO::toRetornoOutrasOcorrencias, 99, "99 - Outros Motivos"},
  };
  // The description depends on both the type and the code. The same code 48 reads differently
  // under two types, and an unlisted code gives its number followed by " - Outros Motivos".
  for (const auto& c : casos)
    EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(c.tipo, c.codigo), c.texto)
        << ToString(c.tipo) << " " << c.codigo;

  // Each type's codes, as the bank lists them: every listed code has a text
  // of its own, the first code after the list does not.
  const struct {
    TO tipo;
    std::vector<int> codigos;
  } listas[] = {
      {TO::toRetornoAlteracaoOutrosDadosRejeitada,
       {1,  4,  5,  8,  15, 16, 17, 18, 24, 26, 27, 28, 29, 30, 31, 32, 33,
        34, 38, 39, 40, 42, 46, 48, 53, 54, 57, 58, 60, 79, 80, 85, 88, 91}},
      {TO::toRetornoBaixaRejeitada, {4, 7, 8, 10, 15, 40, 42, 60, 77, 85}},
      {TO::toRetornoComandoRecusado,
       {1,  2,  4,  5,  7,  8,  10, 15, 16, 17, 18, 20, 21, 22, 24, 28, 29, 30, 31,
        33, 34, 36, 38, 39, 40, 41, 42, 45, 46, 47, 48, 50, 53, 60, 85, 86, 94}},
      {TO::toRetornoRegistroConfirmado, {0,  1,  4,  15, 17, 21, 24, 38, 39, 43, 45, 46, 47, 48,
                                         50, 53, 54, 67, 68, 69, 70, 71, 72, 73, 75, 86, 89, 90}},
      {TO::toRetornoRegistroRecusado, {2,  3,  4,  5,  7,  8,  9,  10, 13, 16, 18, 20, 21, 22, 24, 28, 38,
                                       44, 45, 46, 47, 48, 50, 63, 65, 66, 68, 69, 70, 71, 72, 73, 74, 75}},
  };
  // For every code from 0 to 120, only a listed code may have its own text, and every other code
  // gets the catch-all text.
  for (const auto& l : listas) {
    for (int codigo = 0; codigo <= 120; ++codigo) {
      const bool listado = std::find(l.codigos.begin(), l.codigos.end(), codigo) != l.codigos.end();
      const std::string texto = boleto.Banco().CodMotivoRejeicaoToDescricao(l.tipo, codigo);
      EXPECT_EQ(texto.ends_with(" - Outros Motivos"), !listado)
          << ToString(l.tipo) << " " << codigo << ": " << texto;
    }
  }
  // The fees type lists 2 to 6, 8, every code from 12 to 107, and 110.
  std::vector<int> tarifas = {2, 3, 4, 5, 6, 8, 110};
  for (int c = 12; c <= 107; ++c) tarifas.push_back(c);
  for (int codigo = 0; codigo <= 120; ++codigo) {
    const bool listado = std::find(tarifas.begin(), tarifas.end(), codigo) != tarifas.end();
    const std::string texto = boleto.Banco().CodMotivoRejeicaoToDescricao(TO::toRetornoDebitoTarifas, codigo);
    EXPECT_EQ(texto.ends_with(" - Outros Motivos"), !listado) << codigo << ": " << texto;
    if (listado) {
      // Codes above 99 carry a three-digit prefix, so 110 starts with "110-", while 12 starts with
      // "12-".
      EXPECT_TRUE(StartsWith(texto, FormatarNumero(codigo, codigo > 99 ? 3 : 2, "n") + "-")) << texto;
    }
  }
}

// ===========================================================================
// Refusals: the bank has no CNAB 240 remittance records.

TEST_F(Nordeste, Remessa240NaoPermitida) {
  // All three 240 record generators, and the stream generation in 240 layout, fail with this one
  // message.
  const std::string msg = "Não permitido para o layout deste banco.";
  TBolTitulo& t = Titulo();
  TBolLinhas linhas{"x"};
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroHeader240(1); }), msg);
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTransacao240(t); }), msg);
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTrailler240(linhas); }), msg);

  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  std::ostringstream s;
  EXPECT_EQ(Mensagem([&] { boleto.GerarRemessaStream(1, s); }), msg);
  // The stream stays empty, so a refused 240 remittance writes nothing before it fails.
  EXPECT_TRUE(s.str().empty());
}

}  // namespace
