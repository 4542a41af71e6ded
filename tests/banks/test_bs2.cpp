// Banco BS2 (218): the "nosso número" check digit, the barcode and printed
// fields, the CNAB 400 remittance (the golden file of tests/fixtures/218
// checked field by field against positions written here from the bank's
// layout, then byte for byte against what the model writes for its JSON
// case), the rules of single fields, the refusals (CNAB 240, numbers that are
// not numbers or do not fit), the occurrence and motive tables, and the
// bank's CNAB 400 return reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BancoTeste.h"
#include "banks/BolBancoBS2.h"

namespace {

using namespace bol;
using namespace bancoteste;
using TO = TBolTipoOcorrencia;

// Resolves a file of the bank's fixture directory "218" through bancoteste::Fixture, so the return
// tests name only the file.
std::string Fixture218(const std::string& nome) { return bancoteste::Fixture("218", nome); }

// Gives every test one BS2 boleto with a fixed clock and the same legal-entity beneficiary (agency
// 0001-0, account 12345678-9, code 1234567) and CNAB 400 layout. Tests change single fields from
// there.
class BS2 : public BancoFixture {
 protected:
  // The date-time passed here fixes the clock the model sees, so dates written into the file do
  // not depend on when the test runs.
  BS2() : BancoFixture(TBolTipoCobranca::cobBS2, EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Comércio Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0001");
    c.AgenciaDigito = "0";
    c.SetConta("12345678");
    c.ContaDigito = "9";
    c.CodigoCedente = "1234567";
    c.Convenio = "12345";
    c.Modalidade = "1";
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  }

  // The dynamic_cast to a reference throws std::bad_cast if the bank class is not TBolBancoBS2.
  // This lets tests call the CNAB 240 entry points and the motive table directly.
  TBolBancoBS2& Layout() { return dynamic_cast<TBolBancoBS2&>(boleto.Banco().BancoClass()); }

  // Appends a fresh title to the list with a value of 123,45, a due date of 10/03/2025 and an
  // individual payer. It does not clear the list, so tests that need one title per file clear it
  // before each call.
  TBolTitulo& Titulo(std::string_view nosso = "00000012345") {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("1");
    t.SetNossoNumero(nosso);
    t.SeuNumero = "1001,1,1,5501,15";
    t.NumeroDocumento = "1001";
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.SetVencimento(EncodeDate(2025, 3, 10));
    t.SetValorDocumento(Money::FromCents(12345));
    t.Sacado->Pessoa = TBolPessoa::pFisica;
    t.Sacado->NomeSacado = "Ana";
    t.Sacado->CNPJCPF = "12345678909";
    t.Sacado->CEP = "01310100";
    return t;
  }

  // Generates the remittance through Remessa400 with 15 and returns its lines. The first line is
  // the header.
  std::vector<std::string> Remessa() { return Remessa400(15); }
  // Takes the line after the header, which is the first title's detail. at() throws if the file
  // has no detail.
  std::string Detalhe() { return Remessa().at(1); }
};

// ===========================================================================
// "Nosso número", barcode and printed fields

TEST_F(BS2, DigitoDoNossoNumero) {
  // The layout's examples: 11 minus the remainder, "1" for remainders 0 and 1.
  const struct {
    const char* nosso;
    const char* digito;
  } exemplos[] = {{"00000000001", "9"}, {"00000012345", "5"}, {"00000000005", "1"},
                  {"00000000006", "1"}, {"00000000010", "8"}};
  // Titles pile up in the list across iterations. The digit is asked of each title alone, so the
  // others do not matter. Trace of 00000012345: the digits from the right, weighted 2 to 6, give
  // 5×2+4×3+3×4+2×5+1×6 = 50. 50 % 11 = 6, and 11−6 = 5.
  for (const auto& e : exemplos) {
    TBolTitulo& t = Titulo(e.nosso);
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), e.digito) << e.nosso;
  }
}

// Checks 5000 spread-out numbers against the rule computed here. The largest, 4999×7919 =
// 39586081, has 8 digits, so the zero-padding to 11 always applies.
TEST_F(BS2, DigitoDoNossoNumeroContraFormulaIndependente) {
  for (int n = 0; n < 5000; ++n) {
    const std::string nosso = PadLeft(IntToStr(n * 7919), 11, '0');
    // Weights run 2 to 9 from the rightmost digit and restart at 2. So the ninth digit from the
    // right has weight 2 again.
    int soma = 0, peso = 2;
    for (auto it = nosso.rbegin(); it != nosso.rend(); ++it) {
      soma += (*it - '0') * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // Remainders 0 and 1 both give "1". Every other remainder r gives 11−r, which is 1 to 9.
    // Remainder 10 also yields "1", as 00000000005 shows above.
    const std::string esperado = r <= 1 ? "1" : IntToStr(11 - r);
    // Clears the list so it does not grow to 5000 titles.
    boleto.ListadeBoletos().Clear();
    // ASSERT stops at the first mismatch instead of reporting up to 5000 failures.
    ASSERT_EQ(boleto.Banco().CalcularDigitoVerificador(Titulo(nosso)), esperado) << nosso;
  }
}

// Expected values worked out from the layout: "218", "9", the general check
// digit, the due-date factor, the value, then "001", the code zero-filled to
// 10, the printed "nosso número" and "8".
TEST_F(BS2, CodigoDeBarrasECamposImpressos) {
  TBolTitulo& t = Titulo();
  TBolBanco& b = boleto.Banco();
  // The printed "nosso número" is the 11 digits followed by their check digit 5.
  EXPECT_EQ(b.MontarCampoNossoNumero(t), "00000123455");
  // The printed beneficiary field joins the agency and the code with a slash.
  EXPECT_EQ(b.MontarCampoCodigoCedente(t), "0001/1234567");
  EXPECT_EQ(b.LocalPagamento(), "Pagavel em qualquer banco até o vencimento.");
  // The free field splits as "001" + "0001234567" (the code zero-filled to 10) + "00000123455" +
  // "8". The full barcode is "218", "9", check digit "5", factor "1016", value "0000012345"
  // (123,45 in cents), then the free field.
  ConferirCodigoDeBarras(boleto, t, "0010001234567000001234558", "21895101600000123450010001234567000001234558",
                         "21890.01007 01234.567004 00012.345583 5 10160000012345", "título 1");
  // Eleven characters cannot be zero-filled into the 10 the free field holds, so building the
  // barcode is refused.
  Cedente().CodigoCedente = "12345678901";
  EXPECT_EQ(Mensagem([&] { b.MontarCodigoBarras(t); }),
            "Código do cedente: o código \"12345678901\" não cabe em 10 caracteres");
}

// ===========================================================================
// CNAB 400 golden file: three titles (remessa400-bs2.json)

TEST(BS2Golden, Remessa400) {
  // The golden file is read as lines of the fixture directory for bank 218.
  const std::vector<std::string> l = LinhasDoGolden("218", "remessa400-bs2.rem");
  // The five lines are the header, one detail per title of the JSON case, and the trailer.
  ASSERT_EQ(l.size(), 5u);

  // The beneficiary's name keeps its accent in the header (upper-cased in a
  // to z only), and loses it in the details.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"}, {12, 26, Texto("COBRANCA", 15)}, {27, 30, "0001"}, {31, 32, "00"},
                  {33, 40, "01234567"}, {41, 46, Brancos(6)}, {47, 76, Texto("COMERCIO MODELO LTDA", 30)},
                  {77, 79, "218"}, {80, 94, Texto("BS2", 15)}, {95, 102, "12032025"}, {103, 111, Zeros(9)},
                  {112, 119, Zeros(8)}, {120, 122, "001"}, {123, 286, Brancos(164)}, {287, 289, "005"},
                  {290, 389, Brancos(100)}, {390, 394, "00015"}, {395, 400, "000001"}},
                 "header");

  // The beneficiary name padded to 40 fills positions 352 to 391 of every detail, so it is built
  // once.
  const std::string cedente = Texto("COMERCIO MODELO LTDA", 40);
  // Title 1: SeuNumero trimmed, fine of 2.5 %, discount with its date,
  // interest, abatement, protest in 5 days, a street and city with accents.
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"}, {2, 11, Zeros(10)}, {12, 16, Brancos(5)}, {17, 17, "2"}, {18, 31, "11222333000181"},
                  {32, 34, Brancos(3)}, {35, 59, Texto("1001,1,1,5501,15", 25)}, {60, 70, "00000123455"},
                  {71, 80, "0000012345"}, {81, 90, Brancos(10)}, {91, 91, "2"}, {92, 103, Zeros(12)},
                  {104, 107, "0250"}, {108, 109, "01"}, {110, 111, "01"}, {112, 121, "0000001001"},
                  {122, 129, "10032025"}, {130, 142, "0000000012345"}, {143, 149, Brancos(7)}, {150, 150, "N"},
                  {151, 158, "01032025"}, {159, 160, Brancos(2)}, {161, 161, "0"}, {162, 173, "000000000015"},
                  {174, 181, "05032025"}, {182, 194, "0000000000500"}, {195, 205, Brancos(11)},
                  {206, 218, "0000000000100"}, {219, 220, "01"}, {221, 234, "00012345678909"},
                  {235, 274, Texto("JOAO DA SILVA", 40)}, {275, 314, Texto("PRACA DA SE", 40)},
                  {315, 326, Texto("SE", 12)}, {327, 334, "01001000"}, {335, 349, Texto("SAO PAULO", 15)},
                  {350, 351, "SP"}, {352, 391, cedente}, {392, 393, "05"}, {394, 394, "0"}, {395, 400, "000002"}},
                 "detalhe, título 1");
  // Title 2: "nosso número" zero, write-off, no fine, a discount date without
  // a discount, a document number with letters zero-filled as it is.
  ConferirCampos(l[2], 400,
                 {{1, 1, "1"}, {2, 11, Zeros(10)}, {12, 16, Brancos(5)}, {17, 17, "2"}, {18, 31, "11222333000181"},
                  {32, 34, Brancos(3)}, {35, 59, Texto("1002,1,1,5502,15", 25)}, {60, 70, Zeros(11)},
                  {71, 80, "0000012345"}, {81, 90, Brancos(10)}, {91, 91, "1"}, {92, 103, Zeros(12)},
                  {104, 107, "0000"}, {108, 109, "02"}, {110, 111, "02"}, {112, 121, "0000NF1002"},
                  {122, 129, "15042025"}, {130, 142, "0000000100000"}, {143, 149, Brancos(7)}, {150, 150, "N"},
                  {151, 158, "02032025"}, {159, 160, Brancos(2)}, {161, 161, "0"}, {162, 173, Zeros(12)},
                  {174, 181, Zeros(8)}, {182, 194, Zeros(13)}, {195, 205, Brancos(11)}, {206, 218, Zeros(13)},
                  {219, 220, "02"}, {221, 234, "11444777000161"}, {235, 274, Texto("COMERCIO EXEMPLO S/A", 40)},
                  {275, 314, Texto("AVENIDA PAULISTA", 40)}, {315, 326, Texto("BELA VISTA", 12)},
                  {327, 334, "01310100"}, {335, 349, Texto("SAO PAULO", 15)}, {350, 351, "SP"}, {352, 391, cedente},
                  {392, 393, "00"}, {394, 394, "0"}, {395, 400, "000003"}},
                 "detalhe, título 2");
  // Title 3: change of SeuNumero (08), a payer of another kind.
  ConferirCampos(l[3], 400,
                 {{1, 1, "1"}, {2, 11, Zeros(10)}, {12, 16, Brancos(5)}, {17, 17, "2"}, {18, 31, "11222333000181"},
                  {32, 34, Brancos(3)}, {35, 59, Texto("1003,1,1,5503,15", 25)}, {60, 70, "00000000019"},
                  {71, 80, "0000012345"}, {81, 90, Brancos(10)}, {91, 91, "1"}, {92, 103, Zeros(12)},
                  {104, 107, "0000"}, {108, 109, "01"}, {110, 111, "08"}, {112, 121, "0000001003"},
                  {122, 129, "20042025"}, {130, 142, "0000000005000"}, {143, 149, Brancos(7)}, {150, 150, "N"},
                  {151, 158, "03032025"}, {159, 160, Brancos(2)}, {161, 161, "0"}, {162, 173, Zeros(12)},
                  {174, 181, Zeros(8)}, {182, 194, Zeros(13)}, {195, 205, Brancos(11)}, {206, 218, Zeros(13)},
                  {219, 220, "99"}, {221, 234, "98765432000198"}, {235, 274, Texto("MARIA SOUZA", 40)},
                  {275, 314, Texto("RUA UM", 40)}, {315, 326, Texto("CENTRO", 12)}, {327, 334, "20000000"},
                  {335, 349, Texto("RIO DE JANEIRO", 15)}, {350, 351, "RJ"}, {352, 391, cedente},
                  {392, 393, "00"}, {394, 394, "0"}, {395, 400, "000004"}},
                 "detalhe, título 3");
  // The trailer carries only its type and sequence number. The sequence counts the header as 1, so
  // the trailer after three details is 000005.
  ConferirCampos(l[4], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000005"}}, "trailer");

  // Compares whole bytes, not fields. Anything the field checks do not see, such as what separates
  // or ends the 400-character lines, must also match the golden file.
  EXPECT_EQ(RemessaDoCaso("218", "remessa400-bs2.json"), LerBytes(Fixture218("remessa400-bs2.rem")));
}

// ===========================================================================
// Single fields of the detail

TEST_F(BS2, Multa) {
  // The fine is always a percentage, MultaValorFixo or not.
  const struct {
    double percentual;
    bool valorFixo;
    const char* codigo;
    const char* valor;
  } casos[] = {{0.0, false, "1", "0000"}, {2.0, false, "2", "0200"}, {2.5, false, "2", "0250"},
               {2.5, true, "2", "0250"},  {0.125, false, "2", "0012"}, {-1.0, false, "1", "0000"}};
  // Position 91 holds the fine code: "2" when the percentage is above zero, "1" otherwise.
  // Positions 104 to 107 hold the percentage times 100. Zero and negative percentages both give
  // code "1" and zeros.
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    TBolTitulo& t = Titulo();
    // 0,125 % times 100 is 12,5, which comes out as "0012", so the half is dropped. MultaValorFixo
    // true with 2,5 still writes "0250".
    t.PercentualMulta = c.percentual;
    t.MultaValorFixo = c.valorFixo;
    const std::string d = Detalhe();
    EXPECT_EQ(Campo(d, 91, 91), c.codigo) << c.percentual;
    EXPECT_EQ(Campo(d, 104, 107), c.valor) << c.percentual;
  }
}

TEST_F(BS2, CamposDoDetalhe) {
  TBolTitulo& t = Titulo();
  // A discount date alone, with no discount value, leaves the date field zero-filled. The second
  // half of the test shows the date is written once a value exists.
  t.DataDesconto = EncodeDate(2025, 3, 5);
  // The street loses its accents and is upper-cased ("PRACA DA SE"), and the CEP loses its hyphen.
  t.Sacado->Logradouro = "Praça da Sé";
  t.Sacado->CEP = "01001-000";
  // A beneficiary who is a person writes "1" at position 17 and the 11-digit CPF zero-filled to 14
  // at 18 to 31.
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("12345678909");
  std::string d = Detalhe();
  EXPECT_EQ(Campo(d, 174, 181), Zeros(8)) << "sem valor de desconto, sem data";
  EXPECT_EQ(Campo(d, 275, 314), Texto("PRACA DA SE", 40));
  EXPECT_EQ(Campo(d, 327, 334), "01001000");
  EXPECT_EQ(Campo(d, 17, 17), "1");
  EXPECT_EQ(Campo(d, 18, 31), "00012345678909");
  // 2,50 in cents is written as 13 digits, and the date appears as DDMMYYYY.
  t.ValorDesconto = Money::FromCents(250);
  d = Detalhe();
  EXPECT_EQ(Campo(d, 174, 181), "05032025");
  EXPECT_EQ(Campo(d, 182, 194), "0000000000250");
}

// Each command type must write its two-digit code at positions 110 to 111 of the detail.
TEST_F(BS2, CodigosDeComando) {
  const struct {
    TO tipo;
    const char* codigo;
  } detalhe[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"},
      {TO::toRemessaCancelarAbatimento, "05"},
      {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaAlterarSeuNumero, "08"},
      {TO::toRemessaProtestar, "09"},
      {TO::toRemessaNaoProtestar, "10"},
      {TO::toRemessaSustarProtestoBaixarTitulo, "18"},
      {TO::toRemessaSustarProtestoManterCarteira, "19"},
      {TO::toRemessaAlterarOutrosDados, "31"},
      {TO::toRemessaConcederDesconto, "01"},
  };
  for (const auto& c : detalhe) {
    // Clears the list so Detalhe reads the title whose occurrence was just set.
    boleto.ListadeBoletos().Clear();
    Titulo().OcorrenciaOriginal.Tipo = c.tipo;
    // toRemessaConcederDesconto writes "01", the same as registering. So two rows share the
    // message "01".
    EXPECT_EQ(Campo(Detalhe(), 110, 111), c.codigo) << c.codigo;
  }
  // The code-to-command table is its own.
  const struct {
    int codigo;
    TO tipo;
  } remessa[] = {
      {2, TO::toRemessaBaixar},
      {4, TO::toRemessaConcederAbatimento},
      {5, TO::toRemessaCancelarAbatimento},
      {6, TO::toRemessaAlterarVencimento},
      {7, TO::toRemessaAlterarUsoEmpresa},
      {8, TO::toRemessaAlterarSeuNumero},
      {9, TO::toRemessaProtestar},
      {10, TO::toRemessaCancelarInstrucaoProtesto},
      {11, TO::toRemessaProtestoFinsFalimentares},
      {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
      {30, TO::toRemessaExcluirSacadorAvalista},
      {31, TO::toRemessaOutrasAlteracoes},
      {34, TO::toRemessaBaixaporPagtoDiretoCedente},
      {35, TO::toRemessaCancelarInstrucao},
      {37, TO::toRemessaAlterarVencimentoSustarProtesto},
      {38, TO::toRemessaCedenteDiscordaSacado},
      {47, TO::toRemessaCedenteSolicitaDispensaJuros},
      {19, TO::toRemessaRegistrar},
      {1, TO::toRemessaRegistrar},
  };
  // Reading codes back goes through a separate table. A code written above can read as another
  // type: 19, written for toRemessaSustarProtestoManterCarteira, reads as toRemessaRegistrar, and
  // 10 reads as toRemessaCancelarInstrucaoProtesto.
  for (const auto& c : remessa) EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(c.codigo), c.tipo) << c.codigo;
}

// ===========================================================================
// Refusals

TEST_F(BS2, Recusas) {
  // Each case alters the title or the beneficiary before generating, and names the message the
  // generation must raise.
  const struct {
    const char* caso;
    // The captureless lambdas below convert to this plain function pointer.
    void (*preparar)(TBolTitulo&, TBolCedente&);
    const char* mensagem;
  } casos[] = {
      {"agência não numérica", [](TBolTitulo&, TBolCedente& c) { c.SetAgencia("12A4"); },
       "Agência: \"12A4\" não é um número"},
      {"código do cedente vazio", [](TBolTitulo&, TBolCedente& c) { c.CodigoCedente = ""; },
       "Código do cedente: \"\" não é um número"},
      {"código do cedente de nove dígitos", [](TBolTitulo&, TBolCedente& c) { c.CodigoCedente = "123456789"; },
       "Registro header CNAB 400, campo código do beneficiário (posições 33 a 40): o valor 123456789 não cabe em "
       "8 dígitos"},
      {"dias de protesto acima de 99", [](TBolTitulo& t, TBolCedente&) { t.SetDiasDeProtesto(100); },
       "Registro detalhe CNAB 400, campo dias para protesto (posições 392 a 393): o valor 100 não cabe em 2 "
       "dígitos"},
  };
  // Each case runs on a fresh title list.
  for (const auto& c : casos) {
    boleto.ListadeBoletos().Clear();
    // The beneficiary outlives the loop, so agency and code are reset to values that pass.
    // Otherwise one case's change would leak into the next.
    Cedente().SetAgencia("0001");
    Cedente().CodigoCedente = "1234567";
    TBolTitulo& t = Titulo();
    c.preparar(t, Cedente());
    EXPECT_EQ(Mensagem([&] { Remessa(); }), c.mensagem) << c.caso;
  }
}

// CNAB 240 is refused on every path: generating to a stream, building a 240 detail directly, and
// reading 240-character lines.
TEST_F(BS2, Cnab240Recusado) {
  Titulo();
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  std::ostringstream s;
  EXPECT_EQ(Mensagem([&] { boleto.GerarRemessaStream(1, s); }), "Não permitido para o layout deste banco.");
  // The stream stays empty, so the refusal happens before any line is written.
  EXPECT_TRUE(s.str().empty());
  // T(0) is the title created at the start of this test.
  EXPECT_EQ(Mensagem([&] { Layout().GerarRegistroTransacao240(T(0)); }), "Não permitido para o layout deste banco.");
  EXPECT_EQ(Mensagem([&] { Ler240({std::string(240, ' '), std::string(240, ' ')}); }),
            "Não permitido para o layout deste banco.");
}

// ===========================================================================
// Occurrence and motive tables

TEST_F(BS2, OcorrenciasDoRetorno) {
  // Each row is checked three ways: code to type, type back to a two-digit code, and type to text.
  const struct {
    int codigo;
    TO tipo;
    const char* texto;
  } casos[] = {
      {2, TO::toRetornoRegistroConfirmado, "02 - Entrada Confirmada"},
      {3, TO::toRetornoRegistroRecusado, "03 - Entrada Rejeitada"},
      {6, TO::toRetornoLiquidado, "06 - Liquidação Normal"},
      {9, TO::toRetornoBaixaManualConfirmada, "09 - Baixado automaticamente"},
      {10, TO::toRetornoBaixaAutomatica, "10 - Baixado Conforme Instrução da Agência"},
      {11, TO::toRetornoBaixaPorProtesto, "11 - Baixado por ter sido protestado"},
      {12, TO::toRetornoAbatimentoConcedido, "12 - Abatimento concedido"},
      {13, TO::toRetornoAbatimentoCancelado, "13 - Abatimento cancelado"},
      {14, TO::toRetornoVencimentoAlterado, "14 - Vencimento alterado"},
      {15, TO::toRetornoLiquidadoEmCartorio, "15 - Liquidação em cartório"},
      {16, TO::toRetornoLiquidadoPorConta, "16 - Liquidação por compensação (pago em outro banco)"},
      {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19 - Confirmação de recebimento de instrução de protesto"},
      {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
       "20 – Confirmação de recebimento de instrução de “Sustar Protesto”"},
      {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar,
       "21 – Confirmação de recebimento de instrução “Não Protestar”"},
      {22, TO::toRetornoAlteracaoSeuNumero, "22 - Alteração do campo “Seu número”"},
      {33, TO::toRetornoRecebimentoInstrucaoAlterarDados,
       "33 – Confirmação de pedido de alteração de “Outros Dados”"},
      {99, TO::toRetornoInstrucaoRejeitada, "99 - Instrução rejeitada"},
  };
  TBolBanco& b = boleto.Banco();
  for (const auto& c : casos) {
    EXPECT_EQ(b.CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
    // The round trip zero-pads the code to two digits, so 2 must come back as "02".
    EXPECT_EQ(b.TipoOcorrenciaToCod(c.tipo), PadLeft(IntToStr(c.codigo), 2, '0')) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(c.tipo), c.texto) << c.codigo;
  }
  // Code 07 is not listed: no type, whose text is the confirmed entry's.
  EXPECT_EQ(b.CodOcorrenciaToTipo(7), TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toTipoOcorrenciaNenhum), "02 - Entrada Confirmada");
  // A return type outside the table also maps to the code "02".
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoDebitoTarifas), "02");
}

TEST_F(BS2, MotivosDeRejeicao) {
  // Goes through the base-class reference, so the BS2 table is reached through the shared
  // interface.
  TBolBancoClass& l = Layout();
  const struct {
    TO tipo;
    int codigo;
    const char* texto;
  } casos[] = {
      {TO::toRetornoRegistroConfirmado, 1, "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
      {TO::toRetornoInstrucaoCancelada, 1156, "NÃO PROTESTAR"},
      {TO::toRetornoInstrucaoCancelada, 2261, "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},
      // The rejected carnê entry shares the rejected entry's list.
      {TO::toRetornoEntradaRejeitadaCarne, 8, "NOSSO NÚMERO INVÁLIDO"},
      {TO::toRetornoRegistroRecusado, 8, "NOSSO NÚMERO INVÁLIDO"},
      // Not listed for the type, or a type without motives.
      {TO::toRetornoRegistroConfirmado, 2, "02 - Outros Motivos"},
      {TO::toRetornoRegistroRecusado, 6, "06 - Outros Motivos"},
      {TO::toRetornoLiquidado, 1, "01 - Outros Motivos"},
      {TO::toRetornoInstrucaoCancelada, 1234, "1234 - Outros Motivos"},
  };
  // When a code is not listed for the type, the text is the code, at least two digits wide, plus "
  // - Outros Motivos". So 1 becomes "01" and 1234 stays "1234".
  for (const auto& c : casos) EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(c.tipo, c.codigo), c.texto) << c.codigo;
}

// Every code the layout lists for a type has a text of its own.
TEST_F(BS2, TodoMotivoListadoTemTexto) {
  const struct {
    TO tipo;
    std::vector<int> codigos;
  } listas[] = {
      {TO::toRetornoAlegacaoDoSacado,
       {1313, 1321, 1339, 1347, 1354, 1362, 1370, 1388, 1396, 1404, 1412, 1420, 1438, 1446, 1453, 1461,
        1479, 1487, 1495, 1503, 1719, 1727, 1735, 1750, 1768, 1776, 1784, 1792, 1800, 1818, 1826}},
      {TO::toRetornoAlteracaoDadosRejeitados, {2, 4, 5, 6, 8, 9, 11, 13, 16, 21, 53, 54, 55, 56, 57, 60, 61, 66, 81}},
      {TO::toRetornoBaixaRejeitada, {1, 4, 5, 6, 7, 8}},
      {TO::toRetornoChequeDevolvido, {11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                      40, 41, 42, 43, 44, 45, 48, 49}},
      {TO::toRetornoCobrancaContratual, {16, 40, 41, 42}},
      {TO::toRetornoRegistroRecusado,
       {3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 18, 19, 21, 22, 26, 27, 29, 30, 31, 35, 36, 37,
        42, 52, 53, 54, 55, 56, 57, 60, 61, 63, 64, 65, 66, 67, 68, 69, 70, 78, 80, 81, 82, 83, 84, 85,
        86, 87, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99}},
      {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
       {1610, 3111, 3228, 3244, 3269, 3301, 3319, 3327, 3335, 3343, 3350, 3368, 3376, 3384, 3392, 3400, 3418,
        3426, 3434, 3442, 3459, 3467, 3475, 3483}},
      {TO::toRetornoInstrucaoRejeitada, {1, 6, 9, 10, 14, 15, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                         33, 34, 35, 36, 37}},
  };
  // Checks every listed code against the fallback text, which would hide a missing entry, and
  // against an empty text.
  for (const auto& lista : listas)
    for (int codigo : lista.codigos) {
      const std::string texto = Layout().CodMotivoRejeicaoToDescricao(lista.tipo, codigo);
      EXPECT_EQ(texto.find("Outros Motivos"), std::string::npos) << codigo;
      EXPECT_FALSE(texto.empty()) << codigo;
    }
}

// ===========================================================================
// CNAB 400 return

TEST_F(BS2, Retorno400) {
  // NumeroArquivo is set to 7 before reading, so that reading provably sets it to 0.
  boleto.NumeroArquivo = 7;
  boleto.NomeArqRetorno = Fixture218("retorno400.ret");
  // Reads the file named in NomeArqRetorno and fills the title list from its details.
  boleto.LerRetorno();
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  // The layout's file carries no number: none is kept from a previous file.
  EXPECT_EQ(boleto.NumeroArquivo, 0);
  // ASSERT stops here, because T(2) below would otherwise index past the list.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3) << "o registro 4 é pulado";

  const TBolTitulo& a = T(0);
  // SeuNumero is kept with its padding to 25, not trimmed. NumeroDocumento keeps its zero fill to
  // 10.
  EXPECT_EQ(a.SeuNumero, Texto("1001,1,1,5501,15", 25));
  EXPECT_EQ(a.NumeroDocumento, "0000001001");
  EXPECT_EQ(a.NossoNumero(), "00000123455");
  EXPECT_EQ(a.Carteira(), "01");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.EspecieDoc, "DM");
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 13));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 14));
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(12345));
  EXPECT_EQ(a.ValorPago, Money::FromCents(12650));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(12650));
  EXPECT_EQ(a.ValorAbatimento, Money::FromCents(100));
  EXPECT_EQ(a.ValorDesconto, Money::FromCents(500));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  // The return's interest and additions fields are added together: 1,00 + 0,50 gives 150 cents.
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(150)) << "1,00 de juros mais 0,50 de acréscimos";
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());

  // Code 07 is not listed; no due date and no credit date.
  const TBolTitulo& b = T(1);
  // The unlisted code 07 leaves no type, and the description falls back to the confirmed entry's
  // text.
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(b.OcorrenciaOriginal.Descricao(), "02 - Entrada Confirmada");
  EXPECT_EQ(b.NumeroDocumento, "0000NF1002");
  // Zero-filled dates read as 0 and an absent payment as an empty Money.
  EXPECT_EQ(b.Vencimento(), 0);
  EXPECT_EQ(b.DataCredito, 0);
  EXPECT_EQ(b.ValorPago, Money());

  const TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoPorConta);
  EXPECT_EQ(c.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(c.DataCredito, EncodeDate(2025, 3, 13));
  EXPECT_EQ(c.ValorPago, Money::FromCents(5000));
}

TEST_F(BS2, RetornoRecusado) {
  // Each case below alters a copy of the fixture's lines, so the cases stay independent.
  const TBolLinhas linhas = LinhasDoFixture("218", "retorno400.ret");
  boleto.NomeArqRetorno = "ret.txt";
  // A preset date that a refused read must leave untouched.
  boleto.DataArquivo = EncodeDate(2020, 1, 1);

  TBolLinhas outroBanco = linhas;
  // Puts "341" at position 77 of the header, where the bank code is checked, so the file reads as
  // another bank's. The message joins the file name and the text with no space.
  outroBanco[0] = Trocar(outroBanco[0], 77, "341");
  EXPECT_EQ(Mensagem([&] { Ler400(outroBanco); }), "ret.txtnão é um arquivo de retorno do Banco Bs2");

  // A damaged amount is refused naming its line; nothing is taken.
  TBolLinhas danificado = linhas;
  // Position 253 of the fifth line gets a letter inside an amount.
  danificado[4] = Trocar(danificado[4], 253, "00000000A5000");
  const std::string erro = Mensagem([&] { Ler400(danificado); });
  // The reported line number counts from 1, so index 4 is "Linha 5".
  EXPECT_TRUE(StartsWith(erro, "Linha 5")) << erro;
  // The read is all or nothing: no title is kept from the lines before the bad one, and the file
  // date is not set.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2020, 1, 1));

  TBolLinhas curto = linhas;
  curto[1].resize(300);
  // gtest evaluates the streamed message only when the expectation fails. So the second read
  // happens just to show the message.
  EXPECT_TRUE(StartsWith(Mensagem([&] { Ler400(curto); }), "Linha 2")) << Mensagem([&] { Ler400(curto); });
  // A line cut to 300 characters is refused, and again no title is kept.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

}  // namespace
