// C6 Bank (336): the "nosso número" check digit, the barcode, the CNAB 400
// remittance (the golden file of tests/fixtures/336 checked field by field
// against positions written here from the bank's layout, then byte for byte
// against what the model writes for its JSON case), the rules of single
// fields, the refusals, the occurrence and motive tables, and a return file
// read by the generic CNAB 400 reader with this bank's tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BancoTeste.h"
#include "banks/BolBancoC6.h"

namespace {

using namespace bol;
using namespace bancoteste;
using TO = TBolTipoOcorrencia;

// Every fixture this file opens lives under the bank's "336" folder; the name is joined to it by
// the shared helper.
std::string Fixture336(const std::string& nome) { return bancoteste::Fixture("336", nome); }

// Fixture for C6 Bank: it builds a beneficiary set to CNAB 400, and helpers add titles to the
// component's list and render the remittance lines. Tests that call Titulo more than once clear
// the list first, so the title just made is the one Detalhe reads.
class C6 : public BancoFixture {
 protected:
  // The fixed date and time reach BancoFixture, so anything the layout stamps from "now" is the
  // same on every run.
  C6() : BancoFixture(TBolTipoCobranca::cobBancoC6, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0001");
    c.AgenciaDigito = "0";
    c.SetConta("12345678");
    c.ContaDigito = "9";
    // Seven characters, zero-filled to twelve in the barcode's free field ("000001234567");
    // thirteen do not fit and are refused (see CodigoDeBarras and Recusas).
    c.CodigoCedente = "1234567";
    // With the beneficiary issuing, the free field ends in "4"; with the bank issuing, it ends in
    // "3".
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
    // Cnab240Recusado switches this to c240 to check the refusal.
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  }

  // dynamic_cast to a reference throws std::bad_cast if the bank class is not TBolBancoC6. It
  // reaches members called on the C6 class itself, such as GerarRegistroTransacao240 and the int
  // overload of CodMotivoRejeicaoToDescricao.
  TBolBancoC6& Layout() { return dynamic_cast<TBolBancoC6&>(boleto.Banco().BancoClass()); }

  // Each call appends a new title to the list and returns it. The defaults are "nosso número"
  // "0000000001", carteira "20", a value of 123.45 due on 10 March 2025, and an individual payer.
  TBolTitulo& Titulo(std::string_view nosso = "0000000001", std::string_view carteira = "20") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    t.SeuNumero = "RM00000123";
    t.NumeroDocumento = "NF1001";
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    // 12345 cents shows up in the barcode as the ten-digit value "0000012345".
    t.SetValorDocumento(Money::FromCents(12345));
    t.Sacado->Pessoa = TBolPessoa::pFisica;
    t.Sacado->NomeSacado = "Ana";
    t.Sacado->CNPJCPF = "12345678909";
    t.Sacado->CEP = "01310100";
    return t;
  }

  // The lines the layout writes for the titles of the list (header, details
  // and messages, trailer).
  std::vector<std::string> Remessa() { return Remessa400(15); }
  // Index 0 is the header, so index 1 is the first title's detail. at() throws if the remittance
  // has fewer lines.
  std::string Detalhe() { return Remessa().at(1); }
};

// ===========================================================================
// "Nosso número" and barcode

TEST_F(C6, DigitoDoNossoNumero) {
  // The layout's examples, carteira 20.
  const struct {
    // Ten-digit "nosso número" passed to Titulo.
    const char* nosso;
    // Expected check digit as text; it can be the letter "P".
    const char* digito;
  } exemplos[] = {{"0000000001", "6"}, {"0000000002", "4"}, {"0000000004", "0"}, {"0000000013", "P"}};
  // The list is not cleared here, but each digit is asked of the title just made.
  for (const auto& e : exemplos) {
    TBolTitulo& t = Titulo(e.nosso);
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), e.digito) << e.nosso;
  }
}

// Checks the digit against the rule written out below. Worked case: carteira "20" with
// "0000000001" gives "200000000001"; the 1 takes weight 2 and the leading 2 takes weight 7
// (2,3,4,5,6,7,2,3,4,5,6,7 from the right), so the sum is 2+14=16. 16 % 11 = 5 and 11−5 = 6, which
// matches "6" above. For "...13" the sum is 6+3+14=23, remainder 1, so the digit is "P".
TEST_F(C6, DigitoDoNossoNumeroContraFormulaIndependente) {
  // Weights 2 to 7 from the right over carteira and "nosso número"; remainder
  // 1 is "P", 0 is "0", else 11 minus the remainder.
  for (const char* carteira : {"10", "20"}) {
    // 3000 numbers per carteira cover every remainder 0 to 10 many times.
    for (int n = 0; n < 3000; ++n) {
      const std::string nosso = PadLeft(IntToStr(n), 10, '0');
      const std::string doc = std::string(carteira) + nosso;
      int soma = 0, peso = 2;
      // Walks the twelve characters from the right; the weight goes back to 2 after 7.
      for (auto it = doc.rbegin(); it != doc.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 7 ? 2 : peso + 1;
      }
      // Remainder 1 is handled on its own, so 11−r is at most 9 and always a single digit.
      const int r = soma % 11;
      const std::string esperado = r == 1 ? "P" : r == 0 ? "0" : IntToStr(11 - r);
      // Clearing keeps the list from growing to 6000 titles. ASSERT stops at the first mismatch
      // instead of reporting thousands.
      boleto.ListadeBoletos().Clear();
      TBolTitulo& t = Titulo(nosso, carteira);
      ASSERT_EQ(boleto.Banco().CalcularDigitoVerificador(t), esperado) << carteira << "/" << nosso;
    }
  }
}

// The printed field is fourteen characters. It ends with the ten-digit number and its check digit,
// here "0000000001" then "6".
TEST_F(C6, NossoNumeroImpresso) {
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(Titulo("0000000001")), "02000000000016");
  // The letter digit "P" is printed as it stands, not turned into a number.
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(Titulo("0000000013")), "0200000000013P");
}

// Expected values worked out from the layout: "336", "9", the general check
// digit, the due-date factor, the value in cents, then the code (12), the
// "nosso número" (10), the carteira and the issuer ("4" the beneficiary, "3"
// the bank).
TEST_F(C6, CodigoDeBarras) {
  // The free field is code (12) + number (10) + carteira + issuer: "000001234567" + "0000000001" +
  // "20" + "4". The full barcode places "336", "9", check digit "2", factor "1016" and value
  // "0000012345" in front of it.
  TBolTitulo& t = Titulo("0000000001");
  ConferirCodigoDeBarras(boleto, t, "0000012345670000000001204", "33692101600000123450000012345670000000001204",
                         "33690.00009 12345.670009 00000.012047 2 10160000012345", "emitido pelo beneficiário");
  // Only the issuer changes, so only the last character of the free field changes, from "4" to
  // "3".
  Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite;
  EXPECT_EQ(boleto.Banco().BancoClass().DefineCampoLivreCodigoBarras(t), "0000012345670000000001203");
  // Thirteen characters overflow the twelve-character code slot, so assembling the barcode throws
  // instead of truncating.
  Cedente().CodigoCedente = "1234567890123";
  EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }),
            "Código do cedente: o código \"1234567890123\" não cabe em 12 caracteres");
}

// ===========================================================================
// CNAB 400 golden file: three titles (remessa400-c6.json)

TEST(C6Golden, Remessa400) {
  // Six lines: the header, title 1's detail and its message record, the details of titles 2 and 3,
  // and the trailer.
  const std::vector<std::string> l = LinhasDoGolden("336", "remessa400-c6.rem");
  // ASSERT so that the l[5] below cannot read past the vector.
  ASSERT_EQ(l.size(), 6u);

  // ConferirCampos checks the line length and each field by 1-based, inclusive start and end
  // positions, named "header" in its failures.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"}, {12, 19, "COBRANCA"}, {20, 26, Brancos(7)}, {27, 38, "000001234567"},
                  {39, 46, Brancos(8)}, {47, 76, Texto("EMPRESA MODELO LTDA", 30)}, {77, 79, "336"},
                  {80, 94, Brancos(15)}, {95, 100, "120325"}, {101, 108, Brancos(8)}, {109, 120, "000012345678"},
                  {121, 386, Brancos(266)}, {387, 394, "00000015"}, {395, 400, "000001"}},
                 "header");

  // Title 1: carteira 20, distributed by the beneficiary, NF-e key, interest,
  // discount, fine of 2 %, three message lines. Upper case without accents.
  // Protest in 5 days: the instructions are the first one ("01") and the
  // days from the due date to the protest date.
  ConferirCampos(l[1], 444,
                 {{1, 2, "10"}, {3, 3, "2"}, {4, 17, "11222333000181"}, {18, 29, "000012345678"},
                  {30, 37, Brancos(8)}, {38, 62, Texto("NF1001", 25)}, {63, 74, "000000000016"},
                  {75, 82, Brancos(8)}, {83, 85, "336"}, {86, 106, Brancos(21)}, {107, 108, "20"},
                  {109, 110, "01"}, {111, 120, "RM00000123"}, {121, 126, "100325"}, {127, 139, "0000000012345"},
                  {140, 147, Brancos(8)}, {148, 149, "01"}, {150, 150, "N"}, {151, 156, "010325"},
                  {157, 160, "0105"}, {161, 173, "0000000000015"}, {174, 179, "050325"},
                  {180, 192, "0000000000500"}, {193, 198, "110325"}, {199, 205, Brancos(7)},
                  {206, 218, "0000000000100"}, {219, 220, "01"}, {221, 234, "00012345678909"},
                  {235, 274, Texto("JOAO DA SILVA", 40)}, {275, 314, Texto("RUA DAS FLORES 100 APTO 2", 40)},
                  {315, 326, Texto("CENTRO", 12)}, {327, 334, "01310100"}, {335, 349, Texto("SAO PAULO", 15)},
                  {350, 351, "SP"}, {352, 381, Brancos(30)}, {382, 382, "2"}, {383, 384, "02"}, {385, 385, " "},
                  {386, 391, "110325"}, {392, 393, "05"}, {394, 394, " "}, {395, 400, "000002"},
                  {401, 444, "35250311222333000181550010000010011000010010"}},
                 "detalhe, título 1");
  // Lines two and three of its messages; the first is not written.
  ConferirCampos(l[2], 400,
                 {{1, 1, "2"}, {2, 81, Texto("NAO RECEBER APOS O VENCIMENTO", 80)},
                  {82, 161, Texto("JUROS DE 1% AO MES", 80)}, {162, 241, Brancos(80)}, {242, 321, Brancos(80)},
                  {322, 365, Brancos(44)}, {366, 375, "RM00000123"}, {376, 381, "100325"},
                  {382, 394, "0000000012345"}, {395, 400, "000003"}},
                 "mensagem, título 1");
  // Title 2: write-off, check digit "P", kind NP, a fine of R$ 20.00 on R$
  // 1000.00 (2 %), a discount date before 2000 and no fine date, one message
  // line (no record "2").
  ConferirCampos(l[3], 400,
                 {{1, 2, "10"}, {3, 3, "2"}, {4, 17, "11222333000181"}, {18, 29, "000012345678"},
                  {30, 37, Brancos(8)}, {38, 62, Texto("NF1002", 25)}, {63, 74, "00000000013P"},
                  {75, 82, Brancos(8)}, {83, 85, "336"}, {86, 106, Brancos(21)}, {107, 108, "20"},
                  {109, 110, "02"}, {111, 120, "RM00000124"}, {121, 126, "150425"}, {127, 139, "0000000100000"},
                  {140, 147, Brancos(8)}, {148, 149, "02"}, {150, 150, "N"}, {151, 156, "020325"},
                  {157, 160, "0000"}, {161, 173, Zeros(13)}, {174, 179, "000000"}, {180, 192, Zeros(13)},
                  {193, 198, "000000"}, {199, 205, Brancos(7)}, {206, 218, Zeros(13)}, {219, 220, "02"},
                  {221, 234, "11444777000161"}, {235, 274, Texto("COMERCIO EXEMPLO S/A", 40)},
                  {275, 314, Texto("AVENIDA PAULISTA 2000", 40)}, {315, 326, Texto("BELA VISTA", 12)},
                  {327, 334, "01310100"}, {335, 349, Texto("SAO PAULO", 15)}, {350, 351, "SP"},
                  {352, 381, Brancos(30)}, {382, 382, "2"}, {383, 384, "02"}, {385, 385, " "},
                  {386, 391, "000000"}, {392, 393, "00"}, {394, 394, " "}, {395, 400, "000004"}},
                 "detalhe, título 2");
  // Title 3: carteira 10 (no bank code at 83-85), due-date change, kind DS,
  // a payer of another kind, no fine.
  ConferirCampos(l[4], 400,
                 {{1, 2, "10"}, {3, 3, "2"}, {4, 17, "11222333000181"}, {18, 29, "000012345678"},
                  {30, 37, Brancos(8)}, {38, 62, Texto("NF1003", 25)}, {63, 74, "000000000047"},
                  {75, 82, Brancos(8)}, {83, 85, Brancos(3)}, {86, 106, Brancos(21)}, {107, 108, "10"},
                  {109, 110, "06"}, {111, 120, "RM00000125"}, {121, 126, "200425"}, {127, 139, "0000000005000"},
                  {140, 147, Brancos(8)}, {148, 149, "12"}, {150, 150, "N"}, {151, 156, "030325"},
                  {157, 160, "0000"}, {161, 173, Zeros(13)}, {174, 179, "000000"}, {180, 192, Zeros(13)},
                  {193, 198, "000000"}, {199, 205, Brancos(7)}, {206, 218, Zeros(13)}, {219, 220, "99"},
                  {221, 234, "98765432000198"}, {235, 274, Texto("MARIA SOUZA", 40)},
                  {275, 314, Texto("PRACA DA SE 1", 40)}, {315, 326, Texto("SE", 12)}, {327, 334, "01001000"},
                  {335, 349, Texto("SAO PAULO", 15)}, {350, 351, "SP"}, {352, 381, Brancos(30)},
                  {382, 382, "0"}, {383, 384, "00"}, {385, 385, " "}, {386, 391, "000000"}, {392, 393, "00"},
                  {394, 394, " "}, {395, 400, "000005"}},
                 "detalhe, título 3");
  // The trailer's sequence "000006" equals the line count: the message record is numbered like the
  // other records.
  ConferirCampos(l[5], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000006"}}, "trailer");

  // The byte-for-byte check covers every byte the field lists above do not reach, against what the
  // model writes from the JSON case.
  EXPECT_EQ(RemessaDoCaso("336", "remessa400-c6.json"), LerBytes(Fixture336("remessa400-c6.rem")));
}

// ===========================================================================
// Single fields of the detail

TEST_F(C6, Multa) {
  const struct {
    // Label printed with each failure.
    const char* caso;
    // PercentualMulta as given to the title.
    double percentual;
    // When true, the percentage field is taken as money rather than a rate (MultaValorFixo).
    bool valorFixo;
    // Document value in cents. A fixed fine is weighed against it: 5.00 over 200.00 is 2.5 %.
    int64_t valor;
    // Expected position 382: "2" when there is a fine, "0" when there is none.
    const char* codigo;
    // Expected positions 383-384, a whole percentage. Halves round to even: 2.5 gives "02", 3.5
    // gives "04".
    const char* percentualEsperado;
  } casos[] = {
      {"valor fixo de 2,00 sobre 100,00", 2.0, true, 10000, "2", "02"},
      {"percentual 2,4", 2.4, false, 10000, "2", "02"},
      {"percentual 2,5: empate ao par", 2.5, false, 10000, "2", "02"},
      {"percentual 3,5: empate ao par", 3.5, false, 10000, "2", "04"},
      {"valor fixo de 5,00 sobre 200,00 (2,5 %)", 5.0, true, 20000, "2", "02"},
      {"sem multa", 0.0, false, 10000, "0", "00"},
  };
  // Each case clears the list so that Detalhe renders only this case's title.
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    // The value is set before the fine, since a fixed fine is converted against it.
    t.SetValorDocumento(Money::FromCents(c.valor));
    t.PercentualMulta = c.percentual;
    t.MultaValorFixo = c.valorFixo;
    const std::string d = Detalhe();
    // 382 is a single position, so start and end are the same.
    EXPECT_EQ(Campo(d, 382, 382), c.codigo) << c.caso;
    EXPECT_EQ(Campo(d, 383, 384), c.percentualEsperado) << c.caso;
  }
}

// Covers the fields left blank or zero under the bank's distribution, carteira 10 and dates before
// 2000.
TEST_F(C6, DistribuicaoCarteiraDiasDeProtestoEDatas) {
  // Carteira "10", which leaves 83-85 blank.
  TBolTitulo& t = Titulo("0000000004", "10");
  // Five days reach positions 392-393 as "05".
  t.SetDiasDeProtesto(5);
  t.ValorDesconto = Money::FromCents(100);
  // Dates before 2000 are written as "000000"; 1 January 2000 is the first written in full
  // ("010100").
  t.DataDesconto = EncodeDate(1999, 12, 31);
  t.DataMulta = EncodeDate(2000, 1, 1);
  t.DataMoraJuros = EncodeDate(1998, 5, 5);
  // With the bank distributing, the detail leaves 63-74 blank.
  Cedente().IdentDistribuicao = TBolIdentDistribuicao::tbBancoDistribui;
  const std::string d = Detalhe();
  // The text after << names the case in the failure output.
  EXPECT_EQ(Campo(d, 63, 74), Brancos(12)) << "o banco distribui: sem nosso número no detalhe";
  EXPECT_EQ(Campo(d, 83, 85), Brancos(3)) << "carteira 10";
  EXPECT_EQ(Campo(d, 392, 393), "05");
  EXPECT_EQ(Campo(d, 174, 179), "000000") << "desconto antes de 2000";
  EXPECT_EQ(Campo(d, 193, 198), "010100") << "multa em 1/1/2000";
  EXPECT_EQ(Campo(d, 386, 391), "000000") << "juros antes de 2000";
  // The barcode still carries the "nosso número".
  EXPECT_EQ(boleto.Banco().BancoClass().DefineCampoLivreCodigoBarras(t), "0000012345670000000004104");
}

// Shows which message lines reach the "2" record and how the record shifts the sequence numbers.
TEST_F(C6, RegistroDeMensagem) {
  const struct {
    const char* caso;
    TBolLinhas linhas;
    // Expected text of each 80-character block. An empty vector means no "2" record is written at
    // all.
    std::vector<std::string> blocos;  // the four blocks of 80; none: no record
  } casos[] = {
      {"sem mensagem", {}, {}},
      {"uma linha", {"Linha 1"}, {}},
      {"três linhas", {"Linha 1", "Linha 2", "Linha 3"}, {"LINHA 2", "LINHA 3", "", ""}},
      {"sete linhas: da sexta em diante não vão",
       {"L1", "L2", "L3", "L4", "L5", "L6", "L7"},
       {"L2", "L3", "L4", "L5"}},
  };
  // The list is cleared so each case's remittance holds only its own title.
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    t.Mensagem = c.linhas;
    const std::vector<std::string> r = Remessa();
    // No record: only the header, detail and trailer, so a single message line adds nothing.
    if (c.blocos.empty()) {
      EXPECT_EQ(r.size(), 3u) << c.caso;
      continue;
    }
    // ASSERT, as r[2] and r[3] are read below.
    ASSERT_EQ(r.size(), 4u) << c.caso;
    const std::string& m = r[2];
    ASSERT_EQ(m.size(), 400u) << c.caso;
    EXPECT_EQ(Campo(m, 1, 1), "2") << c.caso;
    // Blocks sit at 2-81, 82-161, 162-241 and 242-321. Message lines two to five fill them in
    // upper case, and empty lines pad to blanks.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Campo(m, 2 + 80 * i, 81 + 80 * i), Texto(c.blocos[i], 80)) << c.caso;
    // The "2" record takes sequence 3, right after the detail it belongs to.
    EXPECT_EQ(Campo(m, 395, 400), "000003") << c.caso;
    // The trailer moves to 4, so a reader that skipped the message record would miss a number.
    EXPECT_EQ(Campo(r[3], 395, 400), "000004") << c.caso << ": o trailer conta o registro 2";
  }
}

// Without an NF-e the detail is 400 characters; with one, 44 more are added. Utf8Length counts
// characters, not bytes.
TEST_F(C6, DetalheComEsemNFe) {
  TBolTitulo& t = Titulo();
  EXPECT_EQ(Utf8Length(Detalhe()), 400u);
  // A short key of only four digits, to show the padding.
  TBolDadosNFe nfe;
  nfe.ChaveNFe = "1234";
  t.ListaDadosNFe().Add(std::move(nfe));
  const std::string d = Detalhe();
  EXPECT_EQ(Utf8Length(d), 444u);
  // The key is zero-filled on the left to 44: forty zeros, then "1234".
  EXPECT_EQ(Campo(d, 401, 444), Zeros(40) + "1234");
}

// Maps each remittance command to its two-digit code and back.
TEST_F(C6, CodigoDeOcorrenciaDaRemessa) {
  const struct {
    TO tipo;
    const char* codigo;
  } casos[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"},
      {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaAlterarUsoEmpresa, "07"},
      {TO::toRemessaProtestar, "09"},
      {TO::toRemessaNaoProtestar, "10"},
      {TO::toRemessaCancelarInstrucaoProtestoBaixa, "18"},
      {TO::toRemessaCancelarInstrucaoProtesto, "19"},
      {TO::toRemessaOutrasOcorrencias, "31"},
      {TO::toRemessaBaixaporPagtoDiretoCedente, "34"},
      {TO::toRemessaOutrasAlteracoes, "90"},
      {TO::toRemessaConcederDesconto, "01"},
  };
  // The code names the failing case.
  for (const auto& c : casos) {
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(c.tipo), c.codigo) << c.codigo;
    // Granting a discount shares "01" with registering, and "01" reads back as registering. That
    // is why the reverse check skips it.
    if (c.tipo != TO::toRemessaConcederDesconto) {
      EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(std::stoi(c.codigo)), c.tipo) << c.codigo;
    }
  }
  // Code 3 is not in the table and falls back to registering.
  EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(3), TO::toRemessaRegistrar);
  // The command reaches positions 109-110; command 31 makes the instructions
  // "9999".
  Titulo().OcorrenciaOriginal.Tipo = TO::toRemessaOutrasOcorrencias;
  // Detalhe renders this title because it is the only one in the list.
  const std::string d = Detalhe();
  EXPECT_EQ(Campo(d, 109, 110), "31");
  // Command 31 makes the instructions "9999" instead of protest data.
  EXPECT_EQ(Campo(d, 157, 160), "9999");
}

// ===========================================================================
// Refusals

TEST_F(C6, Recusas) {
  // Each case prepares one fault, renders the remittance and compares the thrown message.
  const struct {
    const char* caso;
    // Plain function pointer: the lambdas below capture nothing, so they convert to it.
    void (*preparar)(TBolTitulo&, TBolCedente&);
    const char* mensagem;
  } casos[] = {
      {"espécie sem código de dois caracteres", [](TBolTitulo& t, TBolCedente&) { t.EspecieDoc = "DMI"; },
       "Espécie de documento \"DMI\" sem código de 2 caracteres no layout do C6BANK."},
      {"espécie de um caractere", [](TBolTitulo& t, TBolCedente&) { t.EspecieDoc = "X"; },
       "Espécie de documento \"X\" sem código de 2 caracteres no layout do C6BANK."},
      {"dias de protesto acima de 99", [](TBolTitulo& t, TBolCedente&) { t.SetDiasDeProtesto(100); },
       "Dias de protesto: o valor 100 não cabe em 2 dígitos"},
      {"código do beneficiário de 13 caracteres", [](TBolTitulo&, TBolCedente& c) { c.CodigoCedente = "1234567890123"; },
       "Registro header CNAB 400, campo código do beneficiário (posições 27 a 38): o texto \"1234567890123\" não cabe em 12 "
       "caracteres"},
  };
  // Each case clears the list and restores CodigoCedente, since the last case overwrites it.
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    Cedente().CodigoCedente = "1234567";
    TBolTitulo& t = Titulo();
    // The fault is applied after Titulo's defaults, so it is the only difference.
    c.preparar(t, Cedente());
    // Renders the whole remittance, header included. That is why the beneficiary code fails with
    // the header's position range.
    const std::string erro = Mensagem([&] { Remessa(); });
    EXPECT_EQ(erro, c.mensagem) << c.caso;
  }
}

// Checks that a failing title leaves the output list untouched.
TEST_F(C6, TituloRecusadoNaoDeixaLinhas) {
  // The two message lines would add a "2" record. The checks below show that no detail and no
  // message record is added before the refusal.
  TBolTitulo& t = Titulo();
  t.Mensagem = {"a", "b"};
  t.SetDiasDeProtesto(100);
  TBolLinhas l{"header"};
  // The protest days overflow, so the call is expected to throw rather than return the no-error
  // text.
  EXPECT_NE(Mensagem([&] { boleto.Banco().GerarRegistroTransacao400(t, l); }), "(sem erro)");
  // The list still holds only what was in it before.
  EXPECT_EQ(l, TBolLinhas{"header"});
}

// This bank writes CNAB 400 only.
TEST_F(C6, Cnab240Recusado) {
  // A title in the list, so the refusal is not caused by an empty remittance.
  Titulo();
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  std::ostringstream s;
  // File number 1. The refusal comes before anything reaches the stream.
  EXPECT_EQ(Mensagem([&] { boleto.GerarRemessaStream(1, s); }), "Não permitido para o layout deste banco.");
  EXPECT_TRUE(s.str().empty());
  // The 240 detail method refuses too when called on its own.
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTransacao240(T(0)); }), "Não permitido para o layout deste banco.");
}

// ===========================================================================
// Occurrence and motive tables

TEST_F(C6, OcorrenciasDoRetorno) {
  // Table of return codes: each code reads to its type, the type maps back to the same two-digit
  // code, and the type has this text.
  const struct {
    int codigo;
    TO tipo;
    const char* texto;
  } casos[] = {
      {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
      {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
      {4, TO::toRetornoAlteracaoDadosNovaEntrada, "04-Alteração de Dados (Entrada)"},
      {5, TO::toRetornoAlteracaoDadosBaixa, "05-Alteração de Dados (Baixa)"},
      {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
      {7, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "07-Liquidação após Baixa"},
      {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
      {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
      {10, TO::toRetornoBaixadoViaArquivo, "10-Baixa comandada do cliente arquivo"},
      {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
      {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
      {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
      {15, TO::toRetornoBaixaRejeitada, "15-Baixa rejeitada"},
      {16, TO::toRetornoInstrucaoRejeitada, "16-Instrução rejeitada"},
      {17, TO::toRetornoAlteracaoDadosRejeitados, "17-Alterações de dados rejeitados"},
      {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirma instrução de protesto"},
      {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma instruão de sustação de protesto"},
      {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "21-Confirma instrução de não protestar"},
      {23, TO::toRetornoEncaminhadoACartorio, "23-Protesto enviado a cartório"},
      {32, TO::toRetornoBaixaPorProtesto, "32-Baixa por ter sido protestado"},
      {35, TO::toRetornoAlegacaoDoSacado, "35-Alegações do sacado"},
      {36, TO::toRetornoCustasEdital, "36-Custas de Edital"},
      {37, TO::toRetornoCustasSustacaoJudicial, "37-Custas de sustação judicial"},
      {38, TO::toRetornoTituloSustadoJudicialmente, "38-Título sustado judicialmente"},
      {65, TO::toRetornoChequePendenteCompensacao, "65-Pagamento com Cheque - Aguardando compensação"},
      {69, TO::toRetornoChequeDevolvido, "69-Cancelamento de Liquidação por Cheque Devolvido"},
      {71, TO::toRetornoDevolvidoPeloCartorio, "71-Protesto cancelado pelo Cartório"},
      {75, TO::toRetornoLiquidadoParcialmente, "75-Pagamento Parcial"},
      {90, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "90-Instrução de Protesto Rejeitada"},
      {95, TO::toRetornoAlteracaoUsoCedente, "95-Troca Uso Empresa"},
      {96, TO::toRetornoTarifaExtratoPosicao, "96-Emissão Extrato Mov. Carteira"},
      {97, TO::toRetornoDespesasSustacaoProtesto, "97-Tarifa de sustação de protesto"},
      {98, TO::toRetornoDespesasProtesto, "98-Tarifa de protesto"},
      {99, TO::toRetornoCustasProtesto, "99-Custas de protesto"},
  };
  // Generic bank interface, backed by the C6 tables.
  TBolBanco& b = boleto.Banco();
  for (const auto& c : casos) {
    EXPECT_EQ(b.CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
    // Codes under 10 come back zero-filled: 2 gives "02".
    EXPECT_EQ(b.TipoOcorrenciaToCod(c.tipo), PadLeft(IntToStr(c.codigo), 2, '0')) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(c.tipo), c.texto) << c.codigo;
  }
  // 11 is not listed and reads as other occurrences.
  EXPECT_EQ(b.CodOcorrenciaToTipo(11), TO::toRetornoOutrasOcorrencias);
  // Other occurrences maps back to "02". Together with the line above, 11 does not come back as
  // 11.
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoOutrasOcorrencias), "02");
  // A type this bank does not list gets the description of code 02. Retorno400 below shows the
  // same text for title c.
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoDebitoTarifas), "02-Entrada Confirmada");
}

// Motive texts by occurrence type, via the C6 class's int overload.
TEST_F(C6, MotivosDeRejeicao) {
  // Layout() gives the C6 class, where the int overload is called.
  TBolBancoClass& l = Layout();
  const struct {
    TO tipo;
    int codigo;
    const char* texto;
  } casos[] = {
      {TO::toRetornoRegistroRecusado, 9012, "9012-Uf sacado inválido"},
      {TO::toRetornoRegistroRecusado, 9021, "9021-Digito do nosso numero inválido"},
      {TO::toRetornoRegistroRecusado, 9999, "9999-Cep do sacado inválido"},
      {TO::toRetornoAlteracaoDadosRejeitados, 9052, "9052-Data de desconto 2 inválida"},
      {TO::toRetornoAlteracaoDadosRejeitados, 9104, "9104-Impedido pela legislação vigente"},
      {TO::toRetornoAlegacaoDoSacado, 9238, "9238-Pagador Rejeita Boleto"},
      {TO::toRetornoAlegacaoDoSacado, 9239, "9239-Pagador Aceita Boleto"},
      {TO::toRetornoBaixadoViaArquivo, 0, "0000-Baixa comandada cliente arquivo"},
      {TO::toRetornoTituloSustadoJudicialmente, 0, "0000-Título sustado judicialmente"},
      {TO::toRetornoBaixaPorProtesto, 9203, "9203-Baixa protestado"},
      {TO::toRetornoBaixaSimples, 9202, "9202-Baixa decurso prazo - banco"},
      {TO::toRetornoBaixaSimples, 9237, "9237-Baixa por outros motivos"},
      {TO::toRetornoCustasEdital, 9207, "9207-Custas de edital"},
      {TO::toRetornoCustasProtesto, 9206, "9206-Custas de protesto"},
      {TO::toRetornoCustasSustacaoJudicial, 9208, "9208-Custas de sustação de protesto"},
      {TO::toRetornoDespesasProtesto, 9205, "9205-Tarifa de protesto"},
      {TO::toRetornoDespesasSustacaoProtesto, 9204, "9204-Tarifa de sustacao de protesto"},
      {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 9108,
       "9108-Título pertence a uma espécie que não pode ser protestada"},
      {TO::toRetornoLiquidado, 9105, "9105-Crédito retido"},
      {TO::toRetornoLiquidado, 9210, "9210-Liquidação em cheque"},
      {TO::toRetornoLiquidadoEmCartorio, 9201, "9201-Liquidação em cartório"},
      {TO::toRetornoTarifaExtratoPosicao, 9213, "9213-Tarifa de manutenção de título vencido"},
      {TO::toRetornoTarifaExtratoPosicao, 9222, "9222-Emissão extrato mov. carteira"},
      // The table common to every type.
      {TO::toRetornoLiquidado, 9030, "9030-Não foi possível conceder o abatimento"},
      {TO::toRetornoRegistroConfirmado, 9024, "9024-Identificação do título inválida"},
      {TO::toRetornoOutrasOcorrencias, 9059, "9059-Código de ocorrência inválida ou inexistente"},
      {TO::toRetornoBaixaSimples, 9052, "9052-Data de desconto 2 inválida"},
      // Neither: the code and " - Outros Motivos".
      {TO::toRetornoRegistroRecusado, 12, "0012 - Outros Motivos"},
      {TO::toRetornoLiquidadoParcialmente, 9210, "9210 - Outros Motivos"},
      {TO::toRetornoRegistroRecusado, 9203, "9203 - Outros Motivos"},
      {TO::toRetornoLiquidado, 0, "0000 - Outros Motivos"},
      {TO::toRetornoLiquidado, 12345, "12345 - Outros Motivos"},
  };
  // The code is zero-filled to four digits (12 gives "0012", 0 gives "0000"); 12345 keeps all
  // five. The type's own list is tried, then the list common to all types, then " - Outros
  // Motivos". So 9052 under simple write-off is found in the common list, while 9210 is listed
  // under liquidation but not under partial payment.
  for (const auto& c : casos) EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(c.tipo, c.codigo), c.texto) << c.codigo;
  // The text form is the base one.
  EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string_view("9012")), "");
}

// Every code the layout lists, for its type or for all, has a text of its
// own ("NNNN-..."), never the fallback.
TEST_F(C6, TodoMotivoListadoTemTexto) {
  // Inclusive range of motive codes listed for one type.
  struct Faixa {
    TO tipo;
    // Both ends are inclusive: 9113 to 9114 covers two codes.
    int de, ate;
  };
  // Ranges with other occurrences as their type stand for the common list, as no type-specific
  // list applies there.
  const Faixa faixas[] = {
      {TO::toRetornoAlteracaoDadosRejeitados, 9052, 9052}, {TO::toRetornoAlteracaoDadosRejeitados, 9104, 9104},
      {TO::toRetornoAlteracaoDadosRejeitados, 9113, 9114}, {TO::toRetornoAlteracaoDadosRejeitados, 9230, 9230},
      {TO::toRetornoAlteracaoDadosRejeitados, 9250, 9255}, {TO::toRetornoAlteracaoDadosRejeitados, 9258, 9267},
      {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 9108, 9110},
      {TO::toRetornoLiquidado, 9216, 9219}, {TO::toRetornoLiquidado, 9223, 9223},
      {TO::toRetornoLiquidadoParcialmente, 9105, 9105}, {TO::toRetornoLiquidadoParcialmente, 9216, 9219},
      {TO::toRetornoLiquidadoParcialmente, 9223, 9223},
      {TO::toRetornoRegistroRecusado, 9000, 9023}, {TO::toRetornoRegistroRecusado, 9052, 9052},
      {TO::toRetornoRegistroRecusado, 9081, 9081}, {TO::toRetornoRegistroRecusado, 9084, 9087},
      {TO::toRetornoRegistroRecusado, 9089, 9093}, {TO::toRetornoRegistroRecusado, 9097, 9101},
      {TO::toRetornoRegistroRecusado, 9103, 9104}, {TO::toRetornoRegistroRecusado, 9106, 9106},
      {TO::toRetornoRegistroRecusado, 9230, 9230}, {TO::toRetornoRegistroRecusado, 9232, 9236},
      {TO::toRetornoRegistroRecusado, 9240, 9240}, {TO::toRetornoRegistroRecusado, 9250, 9252},
      {TO::toRetornoRegistroRecusado, 9254, 9255}, {TO::toRetornoRegistroRecusado, 9258, 9267},
      // Common to all types.
      {TO::toRetornoOutrasOcorrencias, 9024, 9038}, {TO::toRetornoOutrasOcorrencias, 9040, 9042},
      {TO::toRetornoOutrasOcorrencias, 9045, 9047}, {TO::toRetornoOutrasOcorrencias, 9049, 9060},
      {TO::toRetornoOutrasOcorrencias, 9062, 9068}, {TO::toRetornoOutrasOcorrencias, 9070, 9075},
      {TO::toRetornoOutrasOcorrencias, 9078, 9079}, {TO::toRetornoOutrasOcorrencias, 9083, 9083},
      {TO::toRetornoOutrasOcorrencias, 9107, 9107}, {TO::toRetornoOutrasOcorrencias, 9224, 9224},
  };
  // Every code here has four digits, so IntToStr needs no padding to match the "NNNN-" prefix.
  for (const Faixa& f : faixas)
    for (int codigo = f.de; codigo <= f.ate; ++codigo)
      EXPECT_TRUE(StartsWith(Layout().CodMotivoRejeicaoToDescricao(f.tipo, codigo), IntToStr(codigo) + "-")) << codigo;
}

// ===========================================================================
// Return: the generic CNAB 400 reader with this bank's tables

TEST_F(C6, Retorno400) {
  // The return file is named by NomeArqRetorno, and LerRetorno reads from it.
  boleto.NomeArqRetorno = Fixture336("retorno400.ret");
  boleto.LerRetorno();
  // File number and date come from the header.
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  // ASSERT, as T(0) to T(2) are read below.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.NossoNumero(), "0000000001");
  EXPECT_EQ(a.Carteira(), "20");
  // The 25-character padded text lands in SeuNumero and the ten-character one in NumeroDocumento.
  EXPECT_EQ(a.SeuNumero, Texto("NF1001", 25));
  EXPECT_EQ(a.NumeroDocumento, "RM00000123");
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 13));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 14));
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(12345));
  // 126.50 received is the 123.45 nominal value plus 3.05 interest; the 2.50 charge is held apart.
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(12650));
  EXPECT_EQ(a.ValorPago, Money::FromCents(12650));
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(305));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  // A payment keeps its first motive even when it is 00; the bank's texts
  // are four-digit codes, so the two-character motives have none.
  EXPECT_EQ(a.MotivoRejeicaoComando, TBolLinhas{"00"});
  // A motive list with one entry gets a description list with one entry, empty here.
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, TBolLinhas{""});

  const TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.NossoNumero(), "0000000013");
  EXPECT_EQ(b.Carteira(), "10");
  // Motives come through as the file's two-character codes.
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"12", "34"}));
  // Two-character codes find no four-digit text, so each gets an empty description.
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (TBolLinhas{"", ""}));

  const TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.OcorrenciaOriginal.Descricao(), "02-Entrada Confirmada");
  // Unlike the payment above, this occurrence's "00" reads as "Sem Motivo".
  EXPECT_EQ(c.MotivoRejeicaoComando, TBolLinhas{"00"});
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, TBolLinhas{"Sem Motivo"});
}

// The return reader refuses another beneficiary's code and a file from another bank.
TEST_F(C6, RetornoRecusado) {
  boleto.NomeArqRetorno = Fixture336("retorno400-outro-cedente.ret");
  // Nothing is left in the list after the refusal.
  EXPECT_EQ(Mensagem([&] { boleto.LerRetorno(); }), "Código da Empresa do arquivo inválido");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  // Same file, with the bank code in the header's positions 77-79 replaced.
  TBolLinhas linhas = LinhasDoFixture("336", "retorno400.ret");
  linhas[0] = Trocar(linhas[0], 77, "237");
  // The message starts with this name, glued directly to the text that follows.
  boleto.NomeArqRetorno = "ret.txt";
  // Ler400 reads lines given in memory.
  EXPECT_EQ(Mensagem([&] { Ler400(linhas); }), "ret.txtnão é um arquivo de retorno do C6BANK");
}

}  // namespace
