// Banco Daycoval (707): check digit, barcode and printed fields, the CNAB 400
// remittance (golden file of tests/fixtures/707 checked field by field
// against positions written here from the bank's layout, then byte for byte
// against the model), the rules of single detail fields, the invoice records,
// the return reader over tests/fixtures/707/retorno400.ret, the occurrence
// table and the refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BancoTeste.h"
#include "banks/BolBancoDaycoval.h"

namespace {

using namespace bol;
using namespace bancoteste;
using TO = TBolTipoOcorrencia;

// Passes the bank number "707" as the fixture folder, so the calls below need to name only the
// file.
std::string Fixture(const std::string& nome) {
  return bancoteste::Fixture("707", nome);
}

// The invoice access key of the golden case's invoice n.
std::string Chave(int n) {
  // The invoice number, zero-padded to nine digits, appears twice. The 25 fixed digits, plus 9,
  // plus "1", plus 9 make the 44 characters of positions 38 to 81; for n = 1001, s is "000001001".
  const std::string s = PadLeft(IntToStr(n), 9, '0');
  return "3525031122233300018155001" + s + "1" + s;
}

// Every test here starts from one beneficiary: agency 0001-9, account 1234567-8, code 123456 and
// operation 1234567. The barcode, free field and printed fields below are checked against these
// values.
class Daycoval : public BancoFixture {
 protected:
  Daycoval() : BancoFixture(TBolTipoCobranca::cobDaycoval, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0001");
    c.AgenciaDigito = "9";
    c.SetConta("1234567");
    c.ContaDigito = "8";
    c.CodigoCedente = "123456";
    c.Operacao = "1234567";
  }

  // A dynamic_cast to a reference throws std::bad_cast when the configured bank class is not the
  // Daycoval one, so a wrong cobrança type fails at once instead of testing another layout.
  TBolBancoDaycoval& Layout() { return dynamic_cast<TBolBancoDaycoval&>(boleto.Banco().BancoClass()); }

  // Each call appends a new title to the boleto's list and returns a reference to it, so titles
  // pile up unless a test clears the list. The defaults give a due date of 10 Mar 2025 and a value
  // of 123.45, that is 12345 cents.
  TBolTitulo& Titulo(std::string_view nosso = "12345", std::string_view carteira = "116") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(12345));
    return t;
  }

  // The records a title adds to a remittance that holds only its header.
  TBolLinhas Registros(TBolTitulo& t) {
    // The placeholder header makes the generator number the title's first record 000002, as it
    // would in a real file. It is erased afterwards, so element 0 is the detail and any invoice
    // records follow it.
    TBolLinhas remessa{"header"};
    Layout().GerarRegistroTransacao400(t, remessa);
    remessa.erase(remessa.begin());
    return remessa;
  }
};

// ===========================================================================
// Identity, check digit, barcode and printed fields

TEST_F(Daycoval, Identidade) {
  const TBolBanco& b = boleto.Banco();
  EXPECT_EQ(b.Numero(), 707);
  EXPECT_EQ(b.Digito(), 2);
  EXPECT_EQ(b.Nome(), "Banco Daycoval");
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 10);
  EXPECT_EQ(b.TamanhoAgencia(), 4);
  EXPECT_EQ(b.TamanhoConta(), 7);
  EXPECT_EQ(b.TamanhoCarteira(), 3);
  EXPECT_EQ(b.TamanhoNumeroDocumento(), 15);
  // Version 0 here; CodigoDeRemessa shows that version 0 is written as remittance code 6.
  EXPECT_EQ(b.LayoutVersaoLote(), 0);
}

TEST_F(Daycoval, DigitoDoNossoNumero) {
  struct Caso {
    const char* carteira;
    const char* agencia;
    const char* nosso;
    const char* digito;
  };
  // The layout's own examples, and a carteira outside the list with another
  // agency.
  const Caso casos[] = {
      {"116", "0001", "0000012345", "9"}, {"116", "0001", "0000000001", "2"},
      {"121", "0001", "0000012345", "8"}, {"116", "9999", "0000012345", "9"},
      {"121", "0000", "0000012345", "9"},
  };
  // The agency is set before each title is made, and the digit is recomputed for every case. For
  // 116/0000012345, from the right: 5·2→1, 4, 3·2=6, 2, 1·2=2, 6·2=12→3, 1, 1·2=2, a sum of 21, so
  // the digit is (10−1)%10 = 9. Carteira 121 also sums 21 on its own, but agency 0001 adds its
  // last 1 to make 22, giving digit 8; agency 0000 leaves the digit at 9.
  for (const auto& c : casos) {
    Cedente().SetAgencia(c.agencia);
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(Titulo(c.nosso, c.carteira)), c.digito)
        << c.carteira << " " << c.agencia << " " << c.nosso;
  }
}

// Modulo 10 with weights 2, 1 from the right, written independently.
int Modulo10(const std::string& documento) {
  // Each product counts as the sum of its digits, so 6·2 = 12 adds 3. The final % 10 turns a sum
  // such as 40 into 0 rather than 10.
  int soma = 0, peso = 2;
  for (auto it = documento.rbegin(); it != documento.rend(); ++it) {
    const int p = (*it - '0') * peso;
    soma += p / 10 + p % 10;
    peso = peso == 2 ? 1 : 2;
  }
  return (10 - soma % 10) % 10;
}

TEST_F(Daycoval, DigitoDoNossoNumeroExaustivo) {
  // Every carteira of the list leaves the agency out; any other takes it.
  for (const char* carteira : {"116", "117", "119", "134", "135", "136", "104", "147", "105", "112",
                               "212", "166", "113", "126", "131", "145", "150", "168", "121", "001"}) {
    // Among these carteiras only 121 and 001 weigh the agency. The reference string is therefore
    // agency 0001 + carteira + nosso número for those two, and carteira + nosso número for the
    // rest.
    const bool semAgencia = std::string(carteira) != "121" && std::string(carteira) != "001";
    for (int n = 0; n < 2000; n += 7) {
      // n·4999 reaches at most 1995·4999 = 9 973 005, which has seven digits, so the padding to
      // ten always adds zeros.
      const std::string nosso = PadLeft(IntToStr(n * 4999), 10, '0');
      const std::string documento = (semAgencia ? "" : "0001") + std::string(carteira) + nosso;
      // ASSERT ends the whole test at the first mismatch, so only one failing carteira and number
      // is reported.
      ASSERT_EQ(boleto.Banco().CalcularDigitoVerificador(Titulo(nosso, carteira)),
                IntToStr(Modulo10(documento)))
          << carteira << " " << nosso;
      // Clearing after each check keeps the list at one title, instead of letting 286 titles per
      // carteira build up.
      boleto.ListadeBoletos().Clear();
    }
  }
}

TEST_F(Daycoval, CodigoDeBarrasECamposImpressos) {
  TBolTitulo& t = Titulo();
  // 707, 9, factor 1000 + (3 Jul 2000 .. 10 Mar 2025) mod 9000 = 1016, value,
  // agency 0001, carteira 116, operation 1234567, nosso número, digit 9; the
  // general digit 1 (modulo 11) fifth.
  ConferirCodigoDeBarras(boleto, t, "0001116123456700000123459",
                         "70791101600000123450001116123456700000123459",
                         "70790.00118 16123.456705 00001.234590 1 10160000012345", "carteira 116");
  // The printed nosso número is the carteira, a slash, the number padded to ten digits, a hyphen
  // and the digit computed above. The beneficiary field is agency-digit/account-digit.
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), "116/0000012345-9");
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "0001-9/1234567-8");
  EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), "116");

  // A part that is not a number of its width is refused, not cut.
  Cedente().Operacao = "12345678";
  EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }),
            "Operação: o valor 12345678 não cabe em 7 dígitos");
  // A shorter numeric operation is zero-padded on the left, so "00123" becomes 0000123 in the free
  // field. The field's 25 characters are agency 4 + carteira 3 + operation 7 + nosso número 10 +
  // digit 1.
  Cedente().Operacao = "00123";
  EXPECT_EQ(boleto.Banco().BancoClass().DefineCampoLivreCodigoBarras(t), "0001116000012300000123459");
  // Non-numeric text gets its own message, separate from the width message above.
  Cedente().Operacao = "AB";
  EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }), "Operação: \"AB\" não é numérico");
}

// ===========================================================================
// CNAB 400 golden file: remittance code 4, a title with four invoices and a
// write-off (remessa400-daycoval.json).

TEST(DaycovalGolden, Remessa400) {
  // Six lines: the header, title 1's detail, its two invoice records, title 2's detail and the
  // trailer.
  const std::vector<std::string> l = LinhasDoGolden("707", "remessa400-daycoval.rem");
  ASSERT_EQ(l.size(), 6u);

  // Each triple is a 1-based inclusive range and its expected text. The sequence number in 395-400
  // counts every record from 000001, invoice records included.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"},
                  {12, 26, Texto("COBRANCA", 15)},
                  {27, 46, Texto("123456", 20)},
                  {47, 76, Texto("EMPRESA MODELO LTDA", 30)},
                  {77, 79, "707"},
                  {80, 94, Texto("BANCO DAYCOVAL", 15)},
                  {95, 100, "120325"},
                  {101, 394, Brancos(294)},
                  {395, 400, "000001"}},
                 "header");

  // Title 1: kind "dm" (01), a discount, a payer CPF, a postal code with a
  // hyphen, a guarantor; texts upper case without accents.
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"},
                  {2, 3, "02"},
                  {4, 17, "11222333000181"},
                  {18, 37, Texto("123456", 20)},
                  {38, 62, Texto("SEU-1", 25)},
                  {63, 70, "00012345"},
                  {71, 83, "0000000012345"},
                  {84, 107, Brancos(24)},
                  {108, 108, "4"},
                  {109, 110, "01"},
                  {111, 120, Texto("NF1001", 10)},
                  {121, 126, "100325"},
                  {127, 139, "0000000012345"},
                  {140, 142, "707"},
                  {143, 147, "00000"},
                  {148, 149, "01"},
                  {150, 150, "N"},
                  {151, 156, "010325"},
                  {157, 158, "00"},
                  {159, 160, "00"},
                  {161, 173, Zeros(13)},
                  {174, 179, "050325"},
                  {180, 192, "0000000000250"},
                  {193, 205, Zeros(13)},
                  {206, 218, Zeros(13)},
                  {219, 220, "01"},
                  {221, 234, "00012345678909"},
                  {235, 264, Texto("JOAO DA SILVA", 30)},
                  {265, 274, Brancos(10)},
                  {275, 314, Texto("RUA DAS FLORES 100 APTO 2", 40)},
                  {315, 326, Texto("CENTRO", 12)},
                  {327, 334, "12345678"},
                  {335, 349, Texto("SAO PAULO", 15)},
                  {350, 351, "SP"},
                  {352, 381, Texto("AVALISTA SA", 30)},
                  {382, 385, Brancos(4)},
                  {386, 391, Brancos(6)},
                  {392, 393, "00"},
                  {394, 394, "0"},
                  {395, 400, "000002"}},
                 "detalhe, título 1");
  // Its four invoices: three to a record, every one transmitted.
  ConferirCampos(l[2], 400,
                 {{1, 1, "4"},
                  {2, 16, Texto("1001", 15)},
                  {17, 29, "0000000005000"},
                  {30, 37, "01032025"},
                  {38, 81, Chave(1001)},
                  {82, 96, Texto("1002", 15)},
                  {97, 109, "0000000003000"},
                  {110, 117, "01032025"},
                  {118, 161, Chave(1002)},
                  {162, 176, Texto("1003", 15)},
                  {177, 189, "0000000002000"},
                  {190, 197, "02032025"},
                  {198, 241, Chave(1003)},
                  {242, 394, Brancos(153)},
                  {395, 400, "000003"}},
                 "notas fiscais 1 a 3");
  // The second invoice record carries only invoice 1004. Its two unused blocks hold blanks for the
  // number and zeros for the value, date and key.
  ConferirCampos(l[3], 400,
                 {{1, 1, "4"},
                  {2, 16, Texto("1004", 15)},
                  {17, 29, "0000000002345"},
                  {30, 37, "03032025"},
                  {38, 81, Chave(1004)},
                  {82, 96, Brancos(15)},
                  {97, 109, Zeros(13)},
                  {110, 117, Zeros(8)},
                  {118, 161, Zeros(44)},
                  {162, 176, Brancos(15)},
                  {177, 189, Zeros(13)},
                  {190, 197, Zeros(8)},
                  {198, 241, Zeros(44)},
                  {242, 394, Brancos(153)},
                  {395, 400, "000004"}},
                 "nota fiscal 4");
  // Title 2: write-off (02), kind NS (03), no discount, a payer CNPJ, a
  // postal code of five digits followed by zeros, no guarantor.
  ConferirCampos(l[4], 400,
                 {{1, 1, "1"},
                  {2, 3, "02"},
                  {4, 17, "11222333000181"},
                  {18, 37, Texto("123456", 20)},
                  {38, 62, Texto("SEU-2", 25)},
                  {63, 70, "00000678"},
                  {71, 83, "0000000000678"},
                  {84, 107, Brancos(24)},
                  {108, 108, "4"},
                  {109, 110, "02"},
                  {111, 120, Texto("NF1002", 10)},
                  {121, 126, "150425"},
                  {127, 139, "0000000100000"},
                  {140, 142, "707"},
                  {143, 147, "00000"},
                  {148, 149, "03"},
                  {150, 150, "N"},
                  {151, 156, "020325"},
                  {157, 158, "00"},
                  {159, 160, "00"},
                  {161, 173, Zeros(13)},
                  {174, 179, "000000"},
                  {180, 192, Zeros(13)},
                  {193, 205, Zeros(13)},
                  {206, 218, Zeros(13)},
                  {219, 220, "02"},
                  {221, 234, "11444777000161"},
                  {235, 264, Texto("COMERCIO EXEMPLO S/A", 30)},
                  {265, 274, Brancos(10)},
                  {275, 314, Texto("AVENIDA BRASIL 2000", 40)},
                  {315, 326, Texto("JARDIM", 12)},
                  {327, 334, "70000000"},
                  {335, 349, Texto("BRASILIA", 15)},
                  {350, 351, "DF"},
                  {352, 381, Brancos(30)},
                  {382, 385, Brancos(4)},
                  {386, 391, Brancos(6)},
                  {392, 393, "00"},
                  {394, 394, "0"},
                  {395, 400, "000005"}},
                 "detalhe, título 2");
  // The trailer carries nothing but its record type and the last sequence number.
  ConferirCampos(l[5], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000006"}}, "trailer");

  // After the field checks, the remittance generated from the JSON case must match the fixture
  // file byte for byte. This also pins line endings and every position the field lists leave out.
  EXPECT_EQ(RemessaDoCaso("707", "remessa400-daycoval.json"), LerBytes(Fixture("remessa400-daycoval.rem")));
}

// ===========================================================================
// Rules of single detail fields

TEST_F(Daycoval, CodigoDeRemessa) {
  // Each case sets the batch layout version and checks three things: position 108, the nosso
  // número in 63-70, and positions 71-83, which only version 4 fills.
  struct Caso {
    int versao;
    const char* codigo;    // position 108
    std::string posicoes;  // positions 71-83
  };
  const Caso casos[] = {
      {3, "3", Brancos(13)}, {4, "4", "0000000012345"},
      {6, "6", Brancos(13)}, {0, "6", Brancos(13)},  // the configured default
      {7, "6", Brancos(13)},
  };
  for (const auto& c : casos) {
    // Each pass sets the version on the bank and builds a fresh title, so no case depends on the
    // one before it.
    boleto.Banco().SetLayoutVersaoLote(c.versao);
    const std::string d = Registros(Titulo("0000012345"))[0];
    // The ten-character "0000012345" fits the eight places of 63-70 because only its significant
    // digits must fit. CampoQueNaoCabeNaoAcrescentaNada shows ten significant digits being
    // refused.
    EXPECT_EQ(Campo(d, 63, 70), "00012345") << c.versao;
    EXPECT_EQ(Campo(d, 71, 83), c.posicoes) << c.versao;
    EXPECT_EQ(Campo(d, 108, 108), c.codigo) << c.versao;
  }
}

TEST_F(Daycoval, CodigoDeComando) {
  // toRemessaConcederDesconto has no command of its own and is written as 01, the same as a
  // registration.
  const std::pair<TO, const char*> casos[] = {
      {TO::toRemessaRegistrar, "01"},          {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"}, {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},  {TO::toRemessaAlterarUsoEmpresa, "07"},
      {TO::toRemessaAlterarSeuNumero, "08"},   {TO::toRemessaProtestar, "09"},
      {TO::toRemessaNaoProtestar, "10"},       {TO::toRemessaDispensarJuros, "11"},
      {TO::toRemessaConcederDesconto, "01"},
  };
  // Each type gets a new title, and only its command in positions 109-110 is checked.
  for (const auto& [tipo, codigo] : casos) {
    TBolTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = tipo;
    EXPECT_EQ(Campo(Registros(t)[0], 109, 110), codigo) << ToString(tipo);
  }
}

TEST_F(Daycoval, EspecieSacadoECep) {
  // Known kinds are matched without regard to case. An unknown two-letter kind is written as
  // given, and an empty one as two blanks.
  const std::pair<const char*, const char*> especies[] = {
      {"DM", "01"}, {"dm", "01"}, {"NP", "02"}, {"ns", "03"},
      {"RC", "05"}, {"Ds", "09"}, {"CS", "CS"}, {"", "  "},
  };
  for (const auto& [especie, codigo] : especies) {
    TBolTitulo& t = Titulo();
    t.EspecieDoc = especie;
    EXPECT_EQ(Campo(Registros(t)[0], 148, 149), codigo) << especie;
  }
  // pOutras and pNenhum both give 03.
  const std::pair<TBolPessoa, const char*> pessoas[] = {{TBolPessoa::pFisica, "01"},
                                                        {TBolPessoa::pJuridica, "02"},
                                                        {TBolPessoa::pOutras, "03"},
                                                        {TBolPessoa::pNenhum, "03"}};
  for (const auto& [pessoa, codigo] : pessoas) {
    TBolTitulo& t = Titulo();
    t.Sacado->Pessoa = pessoa;
    EXPECT_EQ(Campo(Registros(t)[0], 219, 220), codigo) << ToString(pessoa);
  }
  // The hyphen is dropped, five digits are completed with three zeros on the right, and an empty
  // code becomes eight zeros.
  const std::pair<const char*, const char*> ceps[] = {
      {"12345-678", "12345678"}, {"12345678", "12345678"}, {"12345", "12345000"}, {"", "00000000"}};
  for (const auto& [cep, campo] : ceps) {
    TBolTitulo& t = Titulo();
    t.Sacado->CEP = cep;
    EXPECT_EQ(Campo(Registros(t)[0], 327, 334), campo) << cep;
  }
  // A beneficiary that is a natural person.
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("123.456.789-09");
  // Positions 2-3 become 01 for a CPF. The punctuated CPF is written as its eleven digits,
  // zero-padded to fourteen: "00012345678909".
  EXPECT_EQ(Campo(Registros(Titulo())[0], 2, 17), "0100012345678909");
}

TEST_F(Daycoval, SemNotasFiscaisNenhumRegistro4) {
  // Without invoices only the detail is appended, numbered 000002 after the header.
  TBolLinhas remessa{"header"};
  Layout().GerarRegistroTransacao400(Titulo(), remessa);
  ASSERT_EQ(remessa.size(), 2u);
  EXPECT_EQ(Campo(remessa[1], 395, 400), "000002");
  // One invoice: one record, two empty blocks.
  TBolTitulo& t = Titulo();
  t.ListaDadosNFe().Add(TBolDadosNFe{"77", Money::FromCents(1), EncodeDate(2025, 1, 2), "123"});
  // The second title goes into the same remittance, so its detail is numbered 000003 and its
  // invoice record 000004; numbering carries on across titles.
  Layout().GerarRegistroTransacao400(t, remessa);
  ASSERT_EQ(remessa.size(), 4u);
  // An invoice block holds the number left-aligned in 15 places, the value in cents in 13, the
  // date as DDMMYYYY, and the key zero-padded on the left to 44.
  EXPECT_EQ(Campo(remessa[3], 1, 81),
            "4" + Texto("77", 15) + "0000000000001" + "02012025" + PadLeft("123", 44, '0'));
  // Each empty block is 15 blanks and 65 zeros, the zeros covering the 13 + 8 + 44 places of
  // value, date and key.
  EXPECT_EQ(Campo(remessa[3], 82, 241), Brancos(15) + Zeros(65) + Brancos(15) + Zeros(65));
  EXPECT_EQ(Campo(remessa[3], 395, 400), "000004");
}

TEST_F(Daycoval, CampoQueNaoCabeNaoAcrescentaNada) {
  // Every case must throw a message naming the record, the field and its positions. The remittance
  // must still hold only its header, so a refused title adds no partial records.
  struct Caso {
    const char* name;
    void (*preparar)(TBolTitulo&);
    std::string mensagem;
  };
  const Caso casos[] = {
      {"kind of three characters", [](TBolTitulo& t) { t.EspecieDoc = "DMI"; },
       "Registro detalhe CNAB 400, campo espécie do título (posições 148 a 149): o texto \"DMI\" não cabe em "
       "2 "
       "caracteres"},
      {"nosso número of ten significant digits", [](TBolTitulo& t) { t.SetNossoNumero("1234567890"); },
       "Registro detalhe CNAB 400, campo nosso número (posições 63 a 70): o texto \"1234567890\" não cabe em "
       "8 "
       "caracteres"},
      {"postal code of nine digits", [](TBolTitulo& t) { t.Sacado->CEP = "123456789"; },
       "Registro detalhe CNAB 400, campo CEP do sacado (posições 327 a 334): o texto \"123456789\" não cabe "
       "em 8 "
       "caracteres"},
      // The detail is written, the invoice record refuses: neither goes in.
      {"invoice key of 45 digits",
       [](TBolTitulo& t) {
         // An empty amount and date 0 are accepted here; only the 45-digit key is too long for its
         // 44 places.
         t.ListaDadosNFe().Add(TBolDadosNFe{"1", Money(), 0, std::string(45, '1')});
       },
       "Registro notas fiscais CNAB 400, campo chave de acesso da nota fiscal (posições 38 a 81): o texto "
       "\"" +
           std::string(45, '1') + "\" não cabe em 44 caracteres"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    c.preparar(t);
    // A fresh remittance per case, so the size check sees only this title's effect.
    TBolLinhas remessa{"header"};
    EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTransacao400(t, remessa); }), c.mensagem) << c.name;
    EXPECT_EQ(remessa.size(), 1u) << c.name;
  }
}

// ===========================================================================
// Return

TEST_F(Daycoval, Retorno400) {
  // Preset so the check below shows the reader replacing it with the file's number, 321.
  boleto.NumeroArquivo = 5;
  Ler400(LinhasDoFixture("707", "retorno400.ret"));
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(Cedente().Nome, "Empresa Modelo Ltda");  // not taken without LeCedenteRetorno
  EXPECT_EQ(Cedente().CodigoCedente, "123456");
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);  // the record "4" is skipped

  // T(i) is the i-th title the reading created. In the fixture the amounts agree: 123.45 less the
  // 2.50 discount plus 0.30 interest is the 121.25 received, while the 2.50 tariff sits in its own
  // field, ValorDespesaCobranca.
  const TBolTitulo& t = T(0);  // paid with discount, interest and tariff
  EXPECT_EQ(t.SeuNumero, Texto("SEU-1", 25));
  EXPECT_EQ(t.NumeroDocumento, Texto("NF1001", 10));
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.OcorrenciaOriginal.Descricao(), "06 Liquidação Normal");
  EXPECT_TRUE(t.MotivoRejeicaoComando.empty());
  EXPECT_EQ(t.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(t.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(t.ValorDocumento(), Money::FromCents(12345));
  EXPECT_EQ(t.ValorDespesaCobranca, Money::FromCents(250));
  EXPECT_EQ(t.ValorDesconto, Money::FromCents(250));
  EXPECT_EQ(t.ValorMoraJuros, Money::FromCents(30));
  EXPECT_EQ(t.ValorRecebido, Money::FromCents(12125));
  EXPECT_EQ(t.ValorIOF, Money());
  EXPECT_EQ(t.ValorAbatimento, Money());
  EXPECT_EQ(t.NossoNumero(), "0000012345");
  EXPECT_EQ(t.Carteira(), "006");

  const TBolTitulo& r = T(1);  // rejected, motive 12, no due date
  EXPECT_EQ(r.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(r.MotivoRejeicaoComando, TBolLinhas{"12"});
  // The motive code is kept, but its description is an empty line, matching what Ocorrencias
  // checks for CodMotivoRejeicaoToDescricao.
  EXPECT_EQ(r.DescricaoMotivoRejeicaoComando, TBolLinhas{""});
  // A missing due date is read as 0, not refused.
  EXPECT_EQ(r.Vencimento(), 0);
  // The document value is still read on a rejected entry: 1000.00 here.
  EXPECT_EQ(r.ValorDocumento(), Money::FromCents(100000));
  EXPECT_EQ(r.NossoNumero(), "0000000678");

  const TBolTitulo& f = T(2);  // tariff debit, code 97: the text of code 28
  EXPECT_EQ(f.OcorrenciaOriginal.Tipo, TO::toRetornoDebitoTarifas);
  // Several codes map to one type, so the code given back is that type's own, 28, not the 97 that
  // was read.
  EXPECT_EQ(f.OcorrenciaOriginal.CodigoBanco(), "28");
  EXPECT_EQ(f.OcorrenciaOriginal.Descricao(), "28 Débito de tarifas/custas – Correspondentes");
  EXPECT_EQ(f.ValorDespesaCobranca, Money::FromCents(180));
  EXPECT_EQ(f.Carteira(), "004");

  const TBolTitulo& o = T(3);  // a code the tables do not list
  // A code outside the table falls to toRetornoOutrasOcorrencias, whose text here is that of code
  // 02.
  EXPECT_EQ(o.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(o.OcorrenciaOriginal.Descricao(), "02 Entrada Confirmada");
  EXPECT_EQ(o.ValorIOF, Money::FromCents(12));
  EXPECT_EQ(o.ValorAbatimento, Money::FromCents(1000));
}

TEST_F(Daycoval, RetornoLeCedente) {
  // With this flag the reader takes the beneficiary from the file. The preset type and code differ
  // from the file's, so the checks show that they were replaced.
  boleto.LeCedenteRetorno = true;
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().CodigoCedente = "999";
  Ler400(LinhasDoFixture("707", "retorno400.ret"));
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(Cedente().CNPJCPF(), "11.222.333/0001-81");
  // The code is kept as twenty characters with its leading zeros, and the name as the file writes
  // it, in upper case.
  EXPECT_EQ(Cedente().CodigoCedente, "00000000000000123456");
  EXPECT_EQ(Cedente().Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 4);

  // A CPF inscription (type 01) reads the CPF from positions 7-17; an invalid
  // one stops the reading and leaves the beneficiary and the list as they were.
  TBolLinhas linhas = LinhasDoFixture("707", "retorno400.ret");
  linhas[1] = Trocar(linhas[1], 2, "01000123456789");
  // Reset so the check below can show that a failed reading leaves the file number untouched.
  boleto.NumeroArquivo = 5;
  EXPECT_EQ(Mensagem([&] { Ler400(linhas); }), "Linha 2: CPF inválido.");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.NumeroArquivo, 5);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(Cedente().CNPJCPF(), "11.222.333/0001-81");
  // Type 01, three zeros in positions 4-6, and a valid CPF in positions 7-17.
  linhas[1] = Trocar(linhas[1], 2,
                     "01000"
                     "12345678909");
  Ler400(linhas);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);
  // The CPF is stored formatted with dots and a hyphen.
  EXPECT_EQ(Cedente().CNPJCPF(), "123.456.789-09");
}

TEST_F(Daycoval, RetornoRecusado) {
  const TBolLinhas bom = LinhasDoFixture("707", "retorno400.ret");
  boleto.NomeArqRetorno = "daycoval.ret";
  struct Caso {
    const char* name;
    TBolLinhas linhas;
    const char* codigoCedente;
    std::string mensagem;
  };
  // Three copies of the good file, each damaged in one place: bank number 341 at position 77 of
  // the first line, the third line cut to 399 characters, and an X inside the amount at 153-165.
  TBolLinhas outroBanco = bom, curta = bom, valor = bom;
  outroBanco[0] = Trocar(outroBanco[0], 77, "341");
  curta[2] = curta[2].substr(0, 399);
  valor[1] = Trocar(valor[1], 153, "00000000123X5");
  const Caso casos[] = {
      {"another bank", outroBanco, "123456", "daycoval.ret não é um arquivo de retorno do Banco Daycoval"},
      {"another company", bom, "654321", "Código da Empresa do arquivo inválido."},
      {"short detail", curta, "123456",
       "Linha 3: registro com 399 caracteres; o registro de detalhe CNAB 400 tem 400"},
      {"damaged amount", valor, "123456",
       "Linha 2, campo valor do título (posições 153 a 165): \"00000000123X5\" não é um número"},
  };
  for (const auto& c : casos) {
    // Only the second case sets a company code that the file does not carry.
    Cedente().CodigoCedente = c.codigoCedente;
    Titulo();  // a list that the failed reading leaves empty
    EXPECT_EQ(Mensagem([&] { Ler400(c.linhas); }), c.mensagem) << c.name;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.name;
  }
}

// ===========================================================================
// Occurrence table

TEST_F(Daycoval, Ocorrencias) {
  // For each code the table checks three things: the type the code gives, the code that type gives
  // back, and the type's text. Because 22, 40, 96-99 and unknown codes share a type with another
  // code, they come back as that other code.
  struct Caso {
    int codigo;
    TO tipo;
    const char* cod;  // TipoOcorrenciaToCod of the type
    const char* texto;
  };
  const Caso casos[] = {
      {1, TO::toRetornoEntradaConfirmadaNaCip, "01", "01 Entrada Confirmada na CIP"},
      {2, TO::toRetornoRegistroConfirmado, "02", "02 Entrada Confirmada"},
      {3, TO::toRetornoRegistroRecusado, "03", "03 Entrada Rejeitada"},
      {5, TO::toRetornoAlteracaoSeuNumero, "05", "05 Campo Livre Alterado"},
      {6, TO::toRetornoLiquidado, "06", "06 Liquidação Normal"},
      {8, TO::toRetornoLiquidadoEmCartorio, "08", "08 Liquidação em Cartório"},
      {9, TO::toRetornoBaixaAutomatica, "09", "09 Baixa Automática"},
      {10, TO::toRetornoBaixaPorTerSidoLiquidado, "10", "10 Baixa pôr ter sido liquidado"},
      {12, TO::toRetornoAbatimentoConcedido, "12", "12 Confirma Abatimento"},
      {13, TO::toRetornoAbatimentoCancelado, "13", "13 Abatimento Cancelado"},
      {14, TO::toRetornoVencimentoAlterado, "14", "14 Vencimento Alterado"},
      {15, TO::toRetornoBaixaRejeitada, "15", "15 Baixa Rejeitada"},
      {16, TO::toRetornoInstrucaoRejeitada, "16", "16 Instrução Rejeitada"},
      {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19", "19 Confirma Recebimento de Ordem de Protesto"},
      {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20",
       "20 Confirma Recebimento de Ordem de Sustação"},
      {22, TO::toRetornoAlteracaoSeuNumero, "05", "05 Campo Livre Alterado"},
      {23, TO::toRetornoEncaminhadoACartorio, "23", "23 Título enviado para Cartório"},
      {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "24",
       "24 Confirma recebimento de ordem de não protestar"},
      {28, TO::toRetornoDebitoTarifas, "28", "28 Débito de tarifas/custas – Correspondentes"},
      {40, TO::toRetornoDebitoTarifas, "28", "28 Débito de tarifas/custas – Correspondentes"},
      {43, TO::toRetornoProtestado, "43", "43 Baixado por ter sido protestado"},
      {96, TO::toRetornoDebitoTarifas, "28", "28 Débito de tarifas/custas – Correspondentes"},
      {97, TO::toRetornoDebitoTarifas, "28", "28 Débito de tarifas/custas – Correspondentes"},
      {98, TO::toRetornoDebitoTarifas, "28", "28 Débito de tarifas/custas – Correspondentes"},
      {99, TO::toRetornoDebitoTarifas, "28", "28 Débito de tarifas/custas – Correspondentes"},
      {0, TO::toRetornoOutrasOcorrencias, "02", "02 Entrada Confirmada"},
      {4, TO::toRetornoOutrasOcorrencias, "02", "02 Entrada Confirmada"},
      {50, TO::toRetornoOutrasOcorrencias, "02", "02 Entrada Confirmada"},
  };
  TBolBanco& b = boleto.Banco();
  for (const auto& c : casos) {
    EXPECT_EQ(b.CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToCod(c.tipo), c.cod) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(c.tipo), c.texto) << c.codigo;
  }
  // The remittance side and the motives keep the base behaviour.
  EXPECT_EQ(b.TipoOcorrenciaToCodRemessa(TO::toRemessaBaixar), "01");
  EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 12), "");
}

// ===========================================================================
// Refusals: the bank has no CNAB 240 layout.

TEST_F(Daycoval, Cnab240NaoPermitido) {
  // Every CNAB 240 entry point, whether writer or reader, throws this same message.
  const std::string msg = "Não permitido para o layout deste banco.";
  TBolTitulo& t = Titulo();
  TBolLinhas linhas{"x"};
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroHeader240(1); }), msg);
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTransacao240(t); }), msg);
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTrailler240(linhas); }), msg);
  EXPECT_EQ(Mensagem([&] { Ler240(linhas); }), msg);

  // Through the frame: no file.
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  std::ostringstream s;
  EXPECT_EQ(Mensagem([&] { boleto.GerarRemessaStream(1, s); }), msg);
  // The stream stays empty because the refusal comes before any byte is written.
  EXPECT_TRUE(s.str().empty());
}

}  // namespace
