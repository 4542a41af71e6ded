// The bank layout base class: due-date factor, barcode, digitable line,
// "nosso número" digit, the hooks' code tables, return checks, file names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <unistd.h>

#include "boleto/BolBancoClass.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/CodeIndex.h"

namespace {

using namespace bol;
using TO = TBolTipoOcorrencia;

// A layout of our own for the tests: bank 001 with a fixed free field, motive
// texts that show which form was asked, and movement code "31" for
// toRemessaAlterarOutrosDados.
class LayoutTeste : public TBolBancoClass {
 public:
  // The default free field is the one of the published example in kBarras, so a layout built
  // without an argument makes that barcode for bank 001. Tests that need another free field or
  // bank build their own and call SetNumero. The constructor sets only the number, name and
  // carteira width; every other width keeps the base's value.
  explicit LayoutTeste(TBolBanco* banco, std::string livre = "0500940144816060680935031")
      : TBolBancoClass(banco), livre_(std::move(livre)) {
    fNumero = 1;
    fNome = "Banco Teste";
    fTamanhoCarteira = 2;
  }
  // Returns the stored text whatever its length or characters, so the barcode tests can give the
  // base a three-digit or lettered free field and see it refused.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo&) override { return livre_; }
  // Numeric motive codes land here. std::to_string drops the leading zeros, so the code read from
  // "03" shows as "motivo 3". This lets GanchosDeRetorno tell which overload the base chose.
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia, int codigo) override {
    return "motivo " + std::to_string(codigo);
  }
  // Codes that are not numbers, such as "A1", land here as text and show as "texto A1".
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia, std::string_view codigo) override {
    return "texto " + std::string(codigo);
  }
  // Only toRemessaAlterarOutrosDados maps to "31"; every other type maps to "01". The "movimento
  // 31" protest case depends on this to get "9999".
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia tipo) override {
    return tipo == TO::toRemessaAlterarOutrosDados ? "31" : "01";
  }
  // Sets the last weight of the "nosso número" modulus. DigitoDoNossoNumero uses 7 for weights
  // 2..7 and 0 for the cases its comments call weights 2..9.
  void SetModuloFinal(int v) { fModuloMultiplicadorFinal = v; }
  void SetNumero(int v) { fNumero = v; }

 private:
  std::string livre_;
};

// Runs f and returns the message of an EBolError it throws, or "(sem erro)" if it returns
// normally. Any other exception passes through and fails the test.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// Members are built in the order they are declared. boleto must come first, because layout takes
// its facade and titulo refers to a title created in its list.
class BancoClassTest : public ::testing::Test {
 protected:
  BancoClassTest() : layout(&boleto.Banco()), titulo(boleto.CriarTituloNaLista()) {
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);  // carteira 2, nosso número 11
  }
  TBolBoleto boleto;
  LayoutTeste layout;
  TBolTitulo& titulo;
};

// ---------------------------------------------------------------------------
// Due-date factor

TEST_F(BancoClassTest, FatorDeVencimento) {
  // fator is the expected four-character text.
  struct Caso {
    int a, m, d;
    const char* fator;
  };
  // Worked anchors: 2000-07-03 is factor 1000. 1997-10-07 lies 1000 days before it, so it and
  // every earlier day give "0000". 2025-02-21 is the last "9999" before the cycle starts again at
  // 1000. 2000-01-01 lies 184 days before 2000-07-03, which gives 1000 - 184 = 816.
  const Caso casos[] = {
      {2000, 7, 3, "1000"},  {2025, 2, 21, "9999"}, {2025, 2, 22, "1000"}, {2025, 2, 23, "1001"},
      {2000, 1, 1, "0816"},  {1997, 10, 7, "0000"}, {1997, 10, 8, "0001"}, {1997, 1, 1, "0000"},
      {1975, 1, 1, "0000"},  {2007, 12, 31, "3737"}, {2049, 10, 13, "9999"}, {2049, 10, 14, "1000"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(layout.CalcularFatorVencimento(EncodeDate(c.a, c.m, c.d)), c.fator) << c.a << "-" << c.m << "-" << c.d;
  // A zero date, meaning no due date, also gives "0000".
  EXPECT_EQ(layout.CalcularFatorVencimento(0), "0000");
}

// Every day from 1990 to 2070 against a formula on std::chrono dates.
TEST_F(BancoClassTest, FatorDeVencimentoExaustivo) {
  using namespace std::chrono;
  // The base day is factor 1000, and zero is the last day that gives factor 0.
  const sys_days base = year{2000} / July / 3;
  const sys_days zero = year{1997} / October / 7;
  for (sys_days dia = year{1990} / January / 1; dia <= sys_days(year{2070} / December / 31); dia += days{1}) {
    const year_month_day ymd{dia};
    const long desde = (dia - base).count();
    // Days after zero and before base give desde + 1000, which is 1..999. From base on, the factor
    // wraps every 9000 days. 9000 days after base (2025-02-22) and 18000 days after it
    // (2049-10-14) are both 1000 again.
    const long esperado = dia <= zero ? 0 : desde >= 0 ? desde % 9000 + 1000 : desde + 1000;
    char texto[8];
    // %04ld zero-fills to four digits. The largest value, 9999, needs 5 bytes with its terminator,
    // which fits in 8.
    std::snprintf(texto, sizeof texto, "%04ld", esperado);
    const TDate d = EncodeDate(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    // ASSERT stops at the first wrong day, so a broken formula gives one failure rather than one
    // for each of about 29,600 days.
    ASSERT_EQ(layout.CalcularFatorVencimento(d), texto) << int(ymd.year()) << "-" << unsigned(ymd.month());
  }
}

// ---------------------------------------------------------------------------
// Barcode and digitable line

TEST_F(BancoClassTest, DigitoGeralDoCodigoDeBarras) {
  // The 43 digits are the first barcode of kBarras without its fifth character. The digit computed
  // here, 3, is the one that barcode carries in position 5.
  EXPECT_EQ(layout.CalcularDigitoCodigoBarras("0019373700000001000500940144816060680935031"), "3");
  // Remainders 0 and 1 both write "1".
  EXPECT_EQ(layout.CalcularDigitoCodigoBarras(std::string(43, '0')), "1");
  // Only the last digit is nonzero, and it counts with weight 2: 6 × 2 = 12, remainder 1.
  EXPECT_EQ(layout.CalcularDigitoCodigoBarras(std::string(42, '0') + "6"), "1");
  EXPECT_EQ(layout.CalcularDigitoCodigoBarras(std::string(42, '0') + "5"), "1");  // remainder 10: 11 - 10
  // 1 × 2 = 2, and 11 - 2 = 9.
  EXPECT_EQ(layout.CalcularDigitoCodigoBarras(std::string(42, '0') + "1"), "9");
}

// One barcode case. linha is nullptr where the digitable line is not compared.
struct BarrasCase {
  const char* nome;
  int banco;
  int a, m, d;  // due date, a = 0 for none
  const char* valor;
  const char* livre;
  const char* barras;
  const char* linha;
};

// The second case falls on the day the factor restarts, so "1000" shows in barcode positions 6-9.
// The case with no due date and no value zero-fills both fields. The last case fills the 10-digit
// value field with 9999999999.
const BarrasCase kBarras[] = {
    {"exemplo publicado do Banco do Brasil", 1, 2007, 12, 31, "1.00", "0500940144816060680935031",
     "00193373700000001000500940144816060680935031", "00190.50095 40144.816069 06809.350314 3 37370000000100"},
    {"vencimento no recomeço do fator", 341, 2025, 2, 22, "100.00", "1090000000112345678901230",
     "34192100000000100001090000000112345678901230", "34191.09008 00000.112342 56789.012301 2 10000000010000"},
    {"fator e valor quaisquer", 237, 2025, 3, 10, "1234.56", "1234567890123456789012345",
     "23798101600001234561234567890123456789012345", "23791.23454 67890.123457 67890.123457 8 10160000123456"},
    {"sem vencimento e sem valor", 1, 0, 0, 0, "0", "0000000000000000000000000",
     "00195000000000000000000000000000000000000000", "00190.00009 00000.000000 00000.000000 5 00000000000000"},
    {"maior valor que cabe", 1, 0, 0, 0, "99999999.99", "0000000000000000000000000",
     "00198000099999999990000000000000000000000000", nullptr},
};

TEST_F(BancoClassTest, CodigoDeBarrasELinhaDigitavel) {
  for (const auto& c : kBarras) {
    // The free field is fixed when a layout is built, so each case builds its own layout and then
    // sets the bank number on it.
    LayoutTeste l(&boleto.Banco(), c.livre);
    l.SetNumero(c.banco);
    // a == 0 stands for no due date, so the title's due date is set to 0.
    titulo.SetVencimento(c.a ? EncodeDate(c.a, c.m, c.d) : 0);
    titulo.SetValorDocumento(*Money::Parse(c.valor));
    const std::string barras = l.MontarCodigoBarras(titulo);
    EXPECT_EQ(barras, c.barras) << c.nome;
    if (c.linha) {
      const std::string linha = l.MontarLinhaDigitavel(barras, titulo);
      EXPECT_EQ(linha, c.linha) << c.nome;
      // The 54 characters are three dotted groups of 11 and 12 characters, the general digit and
      // the factor-plus-value group, with single spaces between them.
      EXPECT_EQ(linha.size(), 54u) << c.nome;
    }
  }
}

TEST_F(BancoClassTest, LinhaDigitavelTemSempreMoeda9NoCampo1) {
  // Position 4 of this barcode holds 8: field 1 still carries 9 and its check
  // digit is the one of "00195009" + "5".
  const std::string barras = "00183373700000001000500940144816060680935031";
  // The expected text is the same as for the published example, whose barcode has 9 in position 4,
  // so position 4 of the barcode is not read into field 1.
  EXPECT_EQ(layout.MontarLinhaDigitavel(barras, titulo), "00190.50095 40144.816069 06809.350314 3 37370000000100");
  // The calculator stays at modulo 10 with weights 2, 1.
  EXPECT_EQ(layout.Modulo().FormulaDigito, TBolCalcDigFormula::frModulo10);
  EXPECT_EQ(layout.Modulo().MultiplicadorInicial, 1);
  EXPECT_EQ(layout.Modulo().MultiplicadorFinal, 2);
  EXPECT_EQ(layout.Modulo().MultiplicadorAtual, 2);
}

TEST_F(BancoClassTest, CodigoDeBarrasRecusaValoresQueNaoCabem) {
  titulo.SetVencimento(EncodeDate(2025, 3, 10));
  // 100,000,000.00 is 10,000,000,000 cents, which needs 11 digits for a 10-digit field.
  titulo.SetValorDocumento(*Money::Parse("100000000.00"));
  EXPECT_EQ(Mensagem([&] { layout.MontarCodigoBarras(titulo); }),
            "Valor do documento 100.000.000,00 excede o máximo do código de barras (99.999.999,99)");
  titulo.SetValorDocumento(*Money::Parse("-0.01"));
  EXPECT_EQ(Mensagem([&] { layout.MontarCodigoBarras(titulo); }),
            "Valor do documento negativo não pode ir ao código de barras: -0,01");
  titulo.SetValorDocumento(*Money::Parse("99999999.994"));  // rounds to 99,999,999.99
  // substr(9, 10) is positions 10-19, the value field.
  EXPECT_EQ(layout.MontarCodigoBarras(titulo).substr(9, 10), "9999999999");
}

TEST_F(BancoClassTest, CodigoDeBarrasExigeCampoLivreDe25Digitos) {
  // The base layout gives an empty free field, and its bank number 0 prints as "000" in the
  // message.
  TBolBancoClass base(&boleto.Banco());  // no free field
  EXPECT_EQ(Mensagem([&] { base.MontarCodigoBarras(titulo); }),
            "Campo livre do código de barras do banco 000 deve ter 25 dígitos: \"\"");
  LayoutTeste curto(&boleto.Banco(), "123");
  EXPECT_EQ(Mensagem([&] { curto.MontarCodigoBarras(titulo); }),
            "Campo livre do código de barras do banco 001 deve ter 25 dígitos: \"123\"");
  LayoutTeste letras(&boleto.Banco(), "12345678901234567890123A5");
  // Only checks that a letter is refused; the message text is not fixed here.
  EXPECT_NE(Mensagem([&] { letras.MontarCodigoBarras(titulo); }), "(sem erro)");
  // The digitable line is refused for any barcode that is not 44 digits long.
  EXPECT_EQ(Mensagem([&] { layout.MontarLinhaDigitavel("0019", titulo); }),
            "Código de barras deve ter 44 dígitos para montar a linha digitável: \"0019\"");
}

// ---------------------------------------------------------------------------
// "Nosso número"

TEST_F(BancoClassTest, DigitoDoNossoNumero) {
  struct Caso {
    int moduloFinal;
    const char* carteira;
    const char* nosso;
    const char* digito;
  };
  const Caso casos[] = {
      {7, "09", "00000000001", "1"},  // weights 2..7: remainder 10
      {7, "09", "00000000002", "0"},  // remainder 1
      {7, "09", "00000000007", "0"},  // remainder 0
      {0, "00", "00123456", "0"},     // weights 2..9
      {0, "00", "00000001", "9"},
  };
  for (const auto& c : casos) {
    layout.SetModuloFinal(c.moduloFinal);
    titulo.SetCarteira(c.carteira);
    titulo.SetNossoNumero(c.nosso);
    EXPECT_EQ(layout.CalcularDigitoVerificador(titulo), c.digito) << c.carteira << c.nosso;
    // Compares against the title's stored "nosso número" rather than the input, since the title
    // may reshape what it is given.
    EXPECT_EQ(layout.Modulo().Documento, std::string(c.carteira) + titulo.NossoNumero());
  }
}

TEST_F(BancoClassTest, NossoNumeroDaRemessa) {
  // On a fresh title the number is empty and the digit defaults to "0".
  auto r = layout.DefineNossoNumeroRemessa(titulo);  // never set
  EXPECT_EQ(r.NossoNumero, "");
  EXPECT_EQ(r.Digito, "0");
  titulo.SetCarteira("09");
  titulo.SetNossoNumero("1");
  layout.SetModuloFinal(7);
  r = layout.DefineNossoNumeroRemessa(titulo);
  // "1" is zero-filled to 11 places; with carteira "09" and weights 2..7 its digit is 1, as in
  // DigitoDoNossoNumero.
  EXPECT_EQ(r.NossoNumero, "00000000001");
  EXPECT_EQ(r.Digito, "1");
  // When the bank issues the title, the number sent is all zeros and the digit is "0".
  boleto.Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite;
  r = layout.DefineNossoNumeroRemessa(titulo);
  EXPECT_EQ(r.NossoNumero, "0000000000");  // the layout's own width: 10
  EXPECT_EQ(r.Digito, "0");
}

// ---------------------------------------------------------------------------
// Instructions, kinds of document, dates

TEST_F(BancoClassTest, InstrucoesDeProtesto) {
  const TDate venc = EncodeDate(2025, 3, 10);
  struct Caso {
    const char* nome;
    const char* i1;
    const char* i2;
    int diasProtesto;  // 0: no protest date
    int diasBaixa;     // 0: no write-off date
    TBolTipoOcorrencia tipo;
    const char* esperado;
  };
  // Read from the expected texts: a protest with no instruction gives "06" plus the days. An
  // instruction is trimmed and zero-filled (" 1 " becomes "01"), and the protest days take the
  // second pair. "00" counts as no instruction. Write-off days follow instruction 2 ("44" then
  // "30"). A blank instruction becomes "00". Zero-filling counts characters, so "é" becomes "0é".
  const Caso casos[] = {
      {"protesto sem instrução", "", "", 5, 0, TO::toRemessaRegistrar, "0605"},
      {"protesto com instrução", " 1 ", "2", 10, 0, TO::toRemessaRegistrar, "0110"},
      {"protesto com instrução 00", "00", "", 7, 0, TO::toRemessaRegistrar, "0607"},
      {"movimento 31", "01", "02", 0, 30, TO::toRemessaAlterarOutrosDados, "9999"},
      {"baixa 30 dias depois", "01", "44", 0, 30, TO::toRemessaRegistrar, "4430"},
      {"só instruções", "1", "2", 0, 0, TO::toRemessaRegistrar, "0102"},
      {"instruções de duas letras e vazia", "AB", " ", 0, 0, TO::toRemessaRegistrar, "AB00"},
      {"instrução fora do ASCII zerada à esquerda", "é", "12", 0, 0, TO::toRemessaRegistrar, "0é12"},
  };
  for (const auto& c : casos) {
    // Each case gets a fresh title so that dates set by one case do not carry into the next.
    auto& t = boleto.CriarTituloNaLista();
    t.SetVencimento(venc);
    t.Instrucao1 = c.i1;
    t.Instrucao2 = c.i2;
    // 0 days leaves the protest date unset rather than setting it to the due date.
    if (c.diasProtesto) t.SetDataProtesto(venc + c.diasProtesto);
    if (c.diasBaixa) t.DataBaixa = venc + c.diasBaixa;
    t.OcorrenciaOriginal.Tipo = c.tipo;
    EXPECT_EQ(layout.DefineInstrucoesProtesto(t), c.esperado) << c.nome;
  }
  // A base layout never gives "31".
  TBolBancoClass base(&boleto.Banco());
  EXPECT_EQ(base.TipoOcorrenciaToCodRemessa(TO::toRemessaAlterarOutrosDados), "01");
}

TEST_F(BancoClassTest, InstrucoesQueNaoCabemSaoRecusadas) {
  const TDate venc = EncodeDate(2025, 3, 10);
  titulo.SetVencimento(venc);
  // 120 days needs three digits and the field has two.
  titulo.SetDataProtesto(venc + 120);
  EXPECT_EQ(Mensagem([&] { layout.DefineInstrucoesProtesto(titulo); }),
            "Dias de protesto: o valor 120 não cabe em 2 dígitos");
  titulo.SetDataProtesto(0);
  titulo.DataBaixa = venc + 100;
  EXPECT_EQ(Mensagem([&] { layout.DefineInstrucoesProtesto(titulo); }),
            "Dias para baixa: o valor 100 não cabe em 2 dígitos");
  // DataBaixa is still 100 days out here, yet the message is about instruction 1, so the
  // instruction is checked before the write-off days.
  titulo.Instrucao1 = "123";
  EXPECT_EQ(Mensagem([&] { layout.DefineInstrucoesProtesto(titulo); }),
            "Instrução 1: o código \"123\" não cabe em 2 caracteres");
}

TEST_F(BancoClassTest, EspecieDoDocumento) {
  struct Caso {
    TBolLayoutRemessa layoutRemessa;
    const char* especie;
    const char* codigo;
  };
  // CNAB 240 matches kinds without regard to case and maps unknown or empty kinds to "99". CNAB
  // 400 has its own table ("DM" gives "01", not "02") and passes unknown kinds through exactly as
  // written, lower case included.
  const Caso casos[] = {
      {TBolLayoutRemessa::c240, "dm", "02"},   {TBolLayoutRemessa::c240, "CH", "01"},
      {TBolLayoutRemessa::c240, "cpr", "25"},  {TBolLayoutRemessa::c240, "FAT", "18"},
      {TBolLayoutRemessa::c240, "XYZ", "99"},  {TBolLayoutRemessa::c240, "", "99"},
      {TBolLayoutRemessa::c400, "DM", "01"},   {TBolLayoutRemessa::c400, "rec", "05"},
      {TBolLayoutRemessa::c400, "BDP", "32"},  {TBolLayoutRemessa::c400, "OU", "99"},
      {TBolLayoutRemessa::c400, "XYZ", "XYZ"}, {TBolLayoutRemessa::c400, "dmi", "dmi"},
  };
  for (const auto& c : casos) {
    boleto.LayoutRemessa = c.layoutRemessa;
    titulo.EspecieDoc = c.especie;
    EXPECT_EQ(layout.DefineEspecieDoc(titulo), c.codigo) << c.especie;
  }
}

TEST_F(BancoClassTest, DatasDeMultaJurosEDesconto) {
  titulo.SetVencimento(EncodeDate(2025, 3, 10));
  // With no fine percentage, both the fine date and its code are zeros. The zeros follow the width
  // of the format: six for "ddmmyy", eight for "ddmmyyyy".
  EXPECT_EQ(layout.DefineDataMulta(titulo, "ddmmyy"), "000000");
  EXPECT_EQ(layout.DefineCodigoMulta(titulo), "0");
  titulo.PercentualMulta = 2;
  EXPECT_EQ(layout.DefineDataMulta(titulo, "ddmmyy"), "110325");  // the day after the due date
  EXPECT_EQ(layout.DefineCodigoMulta(titulo), "2");
  titulo.DataMulta = EncodeDate(2025, 3, 15);
  // An explicit DataMulta replaces the day-after-due default.
  EXPECT_EQ(layout.DefineDataMulta(titulo, "ddmmyyyy"), "15032025");

  EXPECT_EQ(layout.DefineDataMoraJuros(titulo, "ddmmyyyy"), "00000000");
  titulo.DataMoraJuros = EncodeDate(2025, 3, 11);
  // A date alone is not enough; the interest date stays zeros until the title has an interest
  // value.
  EXPECT_EQ(layout.DefineDataMoraJuros(titulo, "ddmmyyyy"), "00000000");  // no interest value
  titulo.ValorMoraJuros = Money::FromCents(15);
  EXPECT_EQ(layout.DefineDataMoraJuros(titulo, "ddmmyy"), "110325");

  EXPECT_EQ(layout.DefineDataDesconto(titulo, "ddmmyy"), "000000");
  EXPECT_EQ(layout.DefineCodigoDesconto(titulo), "0");
  // The discount date and code appear only once both a value and a date are set. The code then
  // follows TipoDesconto.
  titulo.ValorDesconto = Money::FromCents(100);
  titulo.DataDesconto = EncodeDate(2025, 3, 5);
  EXPECT_EQ(layout.DefineDataDesconto(titulo, "ddmmyyyy"), "05032025");
  EXPECT_EQ(layout.DefineCodigoDesconto(titulo), "1");
  titulo.TipoDesconto = TBolTipoDesconto::tdPercentualAteDataInformada;
  EXPECT_EQ(layout.DefineCodigoDesconto(titulo), "2");
}

TEST_F(BancoClassTest, CodigoDeMoraJuros) {
  // With no interest value the code is "3", whatever CodigoMoraJuros says.
  EXPECT_EQ(layout.DefineCodigoMoraJuros(titulo), "3");
  titulo.ValorMoraJuros = Money::FromCents(1);
  const std::pair<TBolCodigoJuros, const char*> casos[] = {
      {TBolCodigoJuros::cjValorDia, "1"},   {TBolCodigoJuros::cjTaxaMensal, "2"}, {TBolCodigoJuros::cjIsento, "1"},
      {TBolCodigoJuros::cjValorMensal, "2"}, {TBolCodigoJuros::cjTaxaDiaria, "1"},
  };
  for (auto [codigo, esperado] : casos) {
    titulo.CodigoMoraJuros = codigo;
    EXPECT_EQ(layout.DefineCodigoMoraJuros(titulo), esperado) << ToString(codigo);
  }
  // A code set through SetCodigoMora wins over the kind of interest.
  titulo.SetCodigoMora("2");
  titulo.CodigoMoraJuros = TBolCodigoJuros::cjValorDia;
  EXPECT_EQ(layout.DefineCodigoMoraJuros(titulo), "2");
}

TEST_F(BancoClassTest, ValorDeMoraJuros) {
  titulo.ValorMoraJuros = *Money::Parse("1.235");
  EXPECT_EQ(layout.FormatarValorMoraJuros(15, titulo), "000000000000124");  // 123.5 half to even
  // 1.225 is 122.5 cents, and half to even rounds it down to 122.
  titulo.ValorMoraJuros = *Money::Parse("1.225");
  EXPECT_EQ(layout.FormatarValorMoraJuros(15, titulo), "000000000000122");
  // The message shows the value in cents (122), which needs three digits.
  EXPECT_EQ(Mensagem([&] { layout.FormatarValorMoraJuros(2, titulo); }),
            "Valor de mora/juros: o valor 122 não cabe em 2 dígitos");
}

TEST_F(BancoClassTest, TabelasDeCodigos) {
  using P = TBolPessoa;
  // The payer's code has two digits, and pNenhum shares "99" with pOutras. The guarantor's code
  // below has one digit, and pNenhum gives "0".
  const std::pair<P, const char*> sacado[] = {{P::pFisica, "01"}, {P::pJuridica, "02"}, {P::pOutras, "99"}, {P::pNenhum, "99"}};
  for (auto [p, c] : sacado) {
    titulo.Sacado->Pessoa = p;
    EXPECT_EQ(layout.DefineTipoInscricaoSacado(titulo), c);
  }
  const std::pair<P, const char*> avalista[] = {{P::pFisica, "1"}, {P::pJuridica, "2"}, {P::pOutras, "9"}, {P::pNenhum, "0"}};
  for (auto [p, c] : avalista) {
    titulo.Sacado->SacadoAvalista.Pessoa = p;
    EXPECT_EQ(layout.DefineTipoInscricaoAvalista(titulo), c);
  }
  titulo.CarteiraEnvio = TBolCarteiraEnvio::tceCedente;
  EXPECT_EQ(layout.DefineCarteiraEnvio(titulo), "2");
  titulo.CarteiraEnvio = TBolCarteiraEnvio::tceBancoEmail;
  EXPECT_EQ(layout.DefineCarteiraEnvio(titulo), "1");

  // Ordinals 0-4 give "1".."5", and every later ordinal falls back to "1".
  const char* carac[] = {"1", "2", "3", "4", "5", "1", "1", "1", "1"};
  for (int i = 0; i < 9; ++i) {
    titulo.CaracTitulo = *EnumFromOrd<TBolCaracTitulo>(i);
    EXPECT_EQ(layout.DefineCaracteristicaTitulo(titulo), carac[i]) << i;
  }
  // Ordinals 4 and 5 map to "7" and "8"; ordinals 6 and 7 give "0".
  const char* protesto[] = {"0", "1", "2", "3", "7", "8", "0", "0"};
  for (int i = 0; i < 8; ++i) {
    titulo.CodigoNegativacao = *EnumFromOrd<TBolCodigoNegativacao>(i);
    EXPECT_EQ(layout.DefineCodigoProtesto(titulo), protesto[i]) << i;
  }
  EXPECT_EQ(layout.DefineTipoDiasProtesto(titulo), "1");
  titulo.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
  EXPECT_EQ(layout.DefineTipoDiasProtesto(titulo), "2");
  EXPECT_EQ(layout.DefineAceite(titulo), "N");
  EXPECT_EQ(layout.DefineAceiteSN(titulo), "N");
  titulo.Aceite = TBolAceiteTitulo::atSim;
  EXPECT_EQ(layout.DefineAceite(titulo), "A");
  EXPECT_EQ(layout.DefineAceiteSN(titulo), "S");
  // Each discount kind's code is its own ordinal as text.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(layout.TipoDescontoToString(*EnumFromOrd<TBolTipoDesconto>(i)), std::to_string(i));

  auto& cedente = boleto.Cedente();
  EXPECT_EQ(layout.DefineTipoInscricaoCedente(), "2");
  cedente.SetTipoInscricao(TBolPessoaCedente::pFisica);
  EXPECT_EQ(layout.DefineTipoInscricaoCedente(), "1");
  // ResponEmissao ordinals 0..4; the first and the last both give "2".
  const char* emissao[] = {"2", "1", "4", "5", "2"};
  for (int i = 0; i < 5; ++i) {
    cedente.ResponEmissao = *EnumFromOrd<TBolResponEmissao>(i);
    EXPECT_EQ(layout.DefineIdentificacaoEmissao(), emissao[i]) << i;
  }
  EXPECT_EQ(layout.DefineTipoDocumento(), "1");
  cedente.TipoDocumento = 2;
  EXPECT_EQ(layout.DefineTipoDocumento(), "2");
  // A document type outside the known ones falls back to the default "1".
  cedente.TipoDocumento = 7;
  EXPECT_EQ(layout.DefineTipoDocumento(), "1");
}

TEST_F(BancoClassTest, DadosDoCedenteNaRemessa) {
  auto& cedente = boleto.Cedente();
  // Empty agency and account digits give "0", while the agency-account digit gives a blank.
  EXPECT_EQ(layout.DefineDigitoAgenciaRemessa(), "0");
  EXPECT_EQ(layout.DefineDigitoContaRemessa(), "0");
  EXPECT_EQ(layout.DefineDigitoAgenciaContaRemessa(), " ");
  cedente.AgenciaDigito = "X1";
  cedente.ContaDigito = "7";
  cedente.DigitoVerificadorAgenciaConta = "5";
  // Only the first character of a longer agency digit is kept.
  EXPECT_EQ(layout.DefineDigitoAgenciaRemessa(), "X");
  EXPECT_EQ(layout.DefineDigitoContaRemessa(), "7");
  EXPECT_EQ(layout.DefineDigitoAgenciaContaRemessa(), "5");
  cedente.Convenio = "1234567";
  EXPECT_EQ(layout.DefineConvenioRemessa(20), "00000000000001234567");
  EXPECT_EQ(Mensagem([&] { layout.DefineConvenioRemessa(6); }), "Convênio: o código \"1234567\" não cabe em 6 caracteres");
  const std::string reservado = layout.DefineReservadoHeaderArquivo();
  EXPECT_EQ(reservado.size(), 69u);
  // 20 blanks, then "REMESSA-PRODUCAO" padded to 20, then 29 blanks, 69 in all.
  EXPECT_EQ(reservado, std::string(20, ' ') + "REMESSA-PRODUCAO    " + std::string(29, ' '));
  EXPECT_EQ(layout.DefineCodigoCedenteHeader240(), "");

  boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoob);  // agency 4, account 12
  cedente.SetAgencia("3099");
  cedente.SetConta("12345");
  cedente.AgenciaDigito = "1";
  cedente.ContaDigito = "9";
  // The account is zero-filled to 12 places and joined as agency-digit/account-digit.
  EXPECT_EQ(layout.MontarCampoCodigoCedente(titulo), "3099-1/000000012345-9");
  titulo.SetCarteira("1");
  EXPECT_EQ(layout.MontarCampoCarteira(titulo), "1");
  // The payment place text ends with the layout's own name.
  EXPECT_EQ(layout.GetLocalPagamento(), "Pagar preferencialmente nas agencias do Banco Teste");
}

// ---------------------------------------------------------------------------
// Return hooks

TEST_F(BancoClassTest, GanchosDeRetorno) {
  // A blank CNAB 240 line. Each replace starts at the 0-based offset, one less than the 1-based
  // position noted beside it.
  std::string linha(240, ' ');
  linha.replace(18, 14, "11222333000181");                       // 19-32
  linha.replace(38, 2, "09");                                     // 39
  linha.replace(45, 10, "0000012345");                            // 46
  linha.replace(58, 15, "DOC-0001       ");                       // 59
  linha.replace(105, 25, "SEU NUMERO 77            ");            // 106-130
  linha.replace(137, 8, "05032025");                              // 138-145
  // Positions 214-223 hold five 2-character motives: "03", "  ", "00", "A1", "17".
  linha.replace(213, 10, "03  00A117");                           // 214-223
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  EXPECT_EQ(layout.DefinePosicaoNossoNumeroRetorno(), 46);
  EXPECT_EQ(layout.DefinePosicaoCarteiraRetorno(), 39);
  EXPECT_EQ(layout.DefineNossoNumeroRetorno(linha), "0000012345");
  // The ddmmyyyy date read at 138 comes back as dd/mm/yyyy.
  EXPECT_EQ(layout.DefineDataOcorrenciaRetorno(linha), "05/03/2025");
  // The field is returned with its trailing blanks, all 25 characters of it.
  EXPECT_EQ(layout.DefineSeuNumeroRetorno(linha), "SEU NUMERO 77            ");
  EXPECT_EQ(layout.DefinerCnpjCPFRetorno240(linha), "11222333000181");
  EXPECT_EQ(layout.DefineNumeroDocumentoRetorno(linha), "DOC-0001       ");
  EXPECT_EQ(layout.DefineTamanhoContaRetorno(), 10);
  EXPECT_EQ(layout.DefineTamanhoAgenciaRetorno(), 4);
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  EXPECT_EQ(layout.DefinePosicaoNossoNumeroRetorno(), 71);
  EXPECT_EQ(layout.DefinePosicaoCarteiraRetorno(), 22);
  // A line too short to reach the field gives an empty text rather than an error.
  EXPECT_EQ(layout.DefineNossoNumeroRetorno("short"), "");

  // Motive codes: blanks and "00" are skipped; a letter code asks the text form.
  titulo.OcorrenciaOriginal.Tipo = TO::toRetornoRegistroRecusado;
  // Only a rejected occurrence reads motives here; the type is set first for that reason.
  layout.DefineRejeicaoComplementoRetorno(linha, titulo);
  EXPECT_EQ(titulo.MotivoRejeicaoComando, (TBolLinhas{"03", "A1", "17"}));
  EXPECT_EQ(titulo.DescricaoMotivoRejeicaoComando, (TBolLinhas{"motivo 3", "texto A1", "motivo 17"}));
  layout.DefineCanalLiquidacaoRetorno240(linha, titulo);  // base: nothing
  layout.LerRetorno400Transacao4(titulo, linha);          // base: nothing
  // The three motives are still there, so neither base hook changed the title.
  EXPECT_EQ(titulo.MotivoRejeicaoComando.size(), 3u);
}

// The texts a read keeps (an occurrence type's code, a motive's text) are
// told apart by all they depend on: occurrence or motive, the type (types
// whose values share a low byte too), the code (none, one or two
// characters, each byte; a longer one is never kept) and the file layout.
// Asked twice in turn, each is the tables' own, including past the number
// of texts kept.
TEST_F(BancoClassTest, TextosDoRetornoLembradosNaoSeConfundem) {
  // Both texts end with the current layout, so a kept text reused across layouts or types would
  // show the wrong suffix or number.
  class LayoutDosTextos : public LayoutTeste {
   public:
    using LayoutTeste::LayoutTeste;
    std::string TipoOcorrenciaToCod(TO tipo) override {
      return "ocorrência " + std::to_string(int(tipo)) + Layout();
    }
    std::string CodMotivoRejeicaoToDescricao(TO tipo, std::string_view codigo) override {
      return "motivo " + std::to_string(int(tipo)) + " [" + std::string(codigo) + "]" + Layout();
    }

   private:
    std::string Layout() const { return Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? " 240" : " 400"; }
  } textos(&boleto.Banco());
  // The third type is toTipoOcorrenciaNenhum minus 256, so it shares that type's low byte.
  const TO tipos[] = {TO::toRetornoLiquidado, TO::toTipoOcorrenciaNenhum,
                      static_cast<TO>(static_cast<int>(TO::toTipoOcorrenciaNenhum) - 256),
                      TO::toRetornoRegistroRecusado};
  // Codes of length 0, 1 and 2: blanks on either side, a letter, a single non-ASCII byte, "000"
  // (too long to be kept), and "0" followed by a NUL, which must not match "0".
  const std::string_view codigos[] = {
      "", "0", "00", "0 ", " 0", "01", "10", "A", "\xC3", "000", std::string_view("0\0", 2)};
  // Starts from an empty store, so the first pass fills it and the second pass reads from it.
  textos.EsquecerTextosDoRetorno();
  // The same type and code in both layouts one after the other: the text
  // found last differs from the one asked for by the layout alone.
  for (int volta = 0; volta < 2; ++volta)
    for (const TO tipo : tipos)
      for (const std::string_view codigo : codigos)
        for (const TBolLayoutRemessa layout : {TBolLayoutRemessa::c400, TBolLayoutRemessa::c240}) {
          boleto.LayoutRemessa = layout;
          const std::string sufixo = layout == TBolLayoutRemessa::c240 ? " 240" : " 400";
          EXPECT_EQ(textos.CodigoOcorrenciaDoRetorno(tipo), "ocorrência " + std::to_string(int(tipo)) + sufixo)
              << volta;
          const std::string esperado = "motivo " + std::to_string(int(tipo)) + " [" + std::string(codigo) + "]" + sufixo;
          EXPECT_EQ(textos.DescricaoMotivoDoRetorno(tipo, codigo), esperado) << volta << " " << codigo.size();
        }
}

TEST_F(BancoClassTest, NossoNumeroDoRetornoCompleto) {
  // A layout that reads 8 characters of the 10 unless told to read them all.
  class Layout8 : public LayoutTeste {
   public:
    using LayoutTeste::LayoutTeste;
    // Reads 8 of the field's characters unless LerNossoNumeroCompleto is set.
    int DefineTamanhoNossoNumeroRetorno() override { return 8; }
  } l(&boleto.Banco());
  std::string linha(400, ' ');
  linha.replace(70, 12, "123456789012");
  EXPECT_EQ(l.DefineNossoNumeroRetorno(linha), "12345678");
  boleto.LerNossoNumeroCompleto = true;
  // With the flag set, the hook's width of 8 is ignored and 10 characters are read from position
  // 71.
  EXPECT_EQ(l.DefineNossoNumeroRetorno(linha), "1234567890");
}

TEST_F(BancoClassTest, NossoNumeroDaLinhaLida) {
  // The reader's view of the field is the hook's text for every line: taken
  // by bytes only where the line is known to be ASCII that far, by
  // characters past a character of two bytes, cut short with the line.
  std::string ascii(400, ' ');
  ascii.replace(70, 11, "12345678901");
  std::string acento = ascii;
  // Two bytes replace one character before the field, so the field begins one byte later while its
  // character position stays 71.
  acento.replace(9, 1, "\xC3\xA9");  // "é" at position 10: the field starts a byte later
  struct Caso {
    const char* nome;
    std::string linha;
    bool lidaComoAscii;
    std::string_view esperado;
  } casos[] = {
      {"ASCII, lida como tal", ascii, true, "1234567890"},
      {"ASCII, sem o saber", ascii, false, "1234567890"},
      {"acento antes do campo", acento, false, "1234567890"},
      {"termina dentro do campo", ascii.substr(0, 75), true, "12345"},
      {"termina antes do campo", ascii.substr(0, 60), true, ""},
  };
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  for (const Caso& c : casos) {
    // The flag says whether the reader may take the line as ASCII. Both the reader path and the
    // plain-text hook must give the same field.
    const reg::LineReader r(c.linha, 2, c.lidaComoAscii);
    EXPECT_EQ(layout.NossoNumeroDoRetorno(r), c.esperado) << c.nome;
    EXPECT_EQ(layout.DefineNossoNumeroRetorno(c.linha), c.esperado) << c.nome;
  }
}

TEST_F(BancoClassTest, ValidarDadosDoRetorno) {
  auto& c = boleto.Cedente();
  c.SetCNPJCPF("11222333000181");
  c.SetAgencia("3099");
  c.SetConta("12345");  // Bradesco: zero-filled to 0012345
  c.CodigoCedente = "000123";
  struct Caso {
    const char* nome;
    const char* agencia;
    const char* conta;
    const char* cnpj;
    bool codCedente;
    const char* mensagem;  // nullptr: passes
  };
  // Empty file fields are not compared. "03099" matches agency 3099 despite the leading zero, and
  // the file's "12345" matches the end of 0012345. With codCedente the file's account is compared
  // with CodigoCedente "000123", so "123" passes and "124" fails.
  const Caso casos[] = {
      {"nada a comparar", "", "", "", false, nullptr},
      {"CNPJ igual", "", "", "11222333000181", false, nullptr},
      {"CNPJ diferente", "", "", "11222333000182", false,
       "CNPJ\\CPF: 11222333000182 do arquivo não corresponde aos dados do Cedente!"},
      {"conta inteira, agência com zero", "03099", "0012345", "", false, nullptr},
      {"fim da conta", "3099", "12345", "", false, nullptr},
      {"conta diferente", "3099", "0012346", "", false,
       "Agencia: 3099 \\ Conta: 0012346 do arquivo não correspondem aos dados do Cedente!"},
      {"agência diferente", "3098", "0012345", "", false,
       "Agencia: 3098 \\ Conta: 0012345 do arquivo não correspondem aos dados do Cedente!"},
      {"agência que não é número", "AB", "0012345", "", false,
       "Agencia: AB \\ Conta: 0012345 do arquivo não correspondem aos dados do Cedente!"},
      {"código do cedente", "3099", "123", "", true, nullptr},
      {"código do cedente diferente", "3099", "124", "", true,
       "Agencia: 3099 \\ Conta: 124 do arquivo não correspondem aos dados do Cedente!"},
  };
  for (const auto& k : casos) {
    // The EXPECT inside the lambda catches a false return, while a throw shows up as the message.
    const std::string m =
        Mensagem([&] { EXPECT_TRUE(layout.ValidarDadosRetorno(k.agencia, k.conta, k.cnpj, k.codCedente)); });
    EXPECT_EQ(m, k.mensagem ? k.mensagem : "(sem erro)") << k.nome;
  }
  // The file's 0012345 against a beneficiary account of 12345: the last seven
  // characters of 12345 are 12345, so it fails.
  boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobItau);  // account width 5
  c.SetConta("12345");
  EXPECT_EQ(c.Conta(), "12345");
  EXPECT_EQ(Mensagem([&] { layout.ValidarDadosRetorno("3099", "0012345"); }),
            "Agencia: 3099 \\ Conta: 0012345 do arquivo não correspondem aos dados do Cedente!");
  // A CPF comes zero-filled to the file's width (CNAB 240 headers: 14 or 15
  // positions); the leading zeros do not make it another number.
  c.SetTipoInscricao(TBolPessoaCedente::pFisica);
  c.SetCNPJCPF("123.456.789-09");
  // The same CPF, zero-filled to 14 and then to 15 places.
  EXPECT_TRUE(layout.ValidarDadosRetorno("", "", "00012345678909"));
  EXPECT_TRUE(layout.ValidarDadosRetorno("", "", "000012345678909"));
  // A different digit is still refused once the zeros are put aside.
  EXPECT_EQ(Mensagem([&] { layout.ValidarDadosRetorno("", "", "00012345678919"); }),
            "CNPJ\\CPF: 00012345678919 do arquivo não corresponde aos dados do Cedente!");
  // Nothing is compared while the beneficiary is read from the file.
  boleto.LeCedenteRetorno = true;
  EXPECT_TRUE(layout.ValidarDadosRetorno("1", "2", "3"));
}

// ---------------------------------------------------------------------------
// Remittance file name, mandatory data, defaults

class NomeArquivoTest : public BancoClassTest {
 protected:
  // Fixes the clock at 10 March 2025 so the names are predictable. The folder includes the process
  // id and is emptied before use, so leftovers from earlier runs cannot take a name.
  NomeArquivoTest() : relogio(EncodeDateTime(2025, 3, 10, 9, 30, 0)) {
    SetClock(&relogio);
    pasta = std::filesystem::temp_directory_path() / ("bol_remessa_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    boleto.DirArqRemessa = pasta.string();
  }
  ~NomeArquivoTest() override {
    // The clock is cleared before relogio is destroyed, so later tests do not see a dangling
    // clock.
    SetClock(nullptr);
    std::filesystem::remove_all(pasta);
  }
  // Writes a one-byte file only to take up the name.
  void Criar(const std::string& nome) { std::ofstream(pasta / nome) << "x"; }
  FixedClock relogio;
  std::filesystem::path pasta;
};

TEST_F(NomeArquivoTest, NomeDoArquivoDeRemessa) {
  // For 10 March the name is "cb", then 1003, then a two-digit sequence starting at 01, then
  // ".rem".
  EXPECT_EQ(layout.CalcularNomeArquivoRemessa(), (pasta / "cb100301.rem").string());
  Criar("cb100301.rem");
  Criar("cb100303.rem");
  // With 01 and 03 taken, the first free number, 02, is chosen rather than one past the highest.
  EXPECT_EQ(layout.CalcularNomeArquivoRemessa(), (pasta / "cb100302.rem").string());
  boleto.NomeArqRemessa = "REM0001.TXT";
  // A given NomeArqRemessa is used as is inside the folder.
  EXPECT_EQ(layout.CalcularNomeArquivoRemessa(), (pasta / "REM0001.TXT").string());
}

TEST_F(NomeArquivoTest, MaisDe99ArquivosNoDiaSaoRecusados) {
  // Takes every name from 01 to 99, leaving none free.
  for (int i = 1; i <= 99; ++i) Criar("cb1003" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".rem");
  EXPECT_EQ(Mensagem([&] { layout.CalcularNomeArquivoRemessa(); }),
            "Não há nome livre para o arquivo de remessa de hoje em \"" + pasta.string() +
                "\": cb100301.rem a cb100399.rem já existem. Informe NomeArqRemessa.");
}

TEST_F(BancoClassTest, DadosObrigatoriosNaOrdemDoComponente) {
  auto& c = boleto.Cedente();
  // Each call shows the first missing item, so filling them in one at a time walks through the
  // order: name, account, account digit, agency, agency digit.
  const auto checar = [&] { return Mensagem([&] { boleto.ChecarDadosObrigatorios(); }); };
  EXPECT_EQ(checar(), "Nome do cedente não informado");
  c.Nome = "Empresa";
  EXPECT_EQ(checar(), "Conta não informada");
  c.SetConta("1234");
  EXPECT_EQ(checar(), "Dígito da conta não informado");
  c.ContaDigito = "5";
  EXPECT_EQ(checar(), "Agência não informada");
  c.SetAgencia("99");
  EXPECT_EQ(checar(), "Dígito da agência não informado");
  c.AgenciaDigito = "0";
  EXPECT_EQ(checar(), "(sem erro)");
}

TEST_F(BancoClassTest, ValoresDaBaseEPadroes) {
  TBolBancoClass base(&boleto.Banco());
  EXPECT_EQ(base.Numero(), 0);
  EXPECT_EQ(base.Digito(), 0);
  EXPECT_EQ(base.Nome(), "Não definido");
  EXPECT_EQ(base.TamanhoMaximoNossoNum(), 10);
  EXPECT_EQ(base.TamanhoNumeroDocumento(), 15);
  EXPECT_EQ(base.TamanhoAgencia(), 4);
  EXPECT_EQ(base.TamanhoConta(), 10);
  EXPECT_EQ(base.TamanhoCarteira(), 0);
  EXPECT_TRUE(base.OrientacoesBanco().empty());
  EXPECT_EQ(base.CodigosMoraAceitos(), "12");
  EXPECT_EQ(base.CodigosGeracaoAceitos(), "0123456789");
  EXPECT_EQ(base.NumeroCorrespondente(), 0);
  EXPECT_EQ(base.LayoutVersaoArquivo(), 0);
  EXPECT_EQ(base.LayoutVersaoLote(), 0);
  EXPECT_EQ(base.CasasDecimaisMoraJuros(), 2);
  EXPECT_EQ(base.ModuloMultiplicadorInicial(), 0);
  EXPECT_EQ(base.ModuloMultiplicadorFinal(), 0);
  EXPECT_EQ(base.ModuloMultiplicadorAtual(), 0);
  EXPECT_EQ(base.CodParametroMovimento(), "");
  EXPECT_EQ(base.DensidadeGravacao(), "");
  EXPECT_EQ(base.QtdRegsLote, 0);
  EXPECT_EQ(base.QtdRegsCobranca, 0);
  EXPECT_EQ(base.VlrRegsCobranca, Money());
  EXPECT_EQ(base.LocalPagamento(), "Pagar preferencialmente nas agencias do Não definido");
  // The base gives 10 for these arguments, the same as TamanhoMaximoNossoNum.
  EXPECT_EQ(base.CalcularTamMaximoNossoNumero("09", "1", "123"), 10);

  // Goes through every occurrence type by ordinal. The base maps each one to "01" and to empty
  // texts, and ASSERT stops at the first type that does not.
  for (int i = 0; i < static_cast<int>(EnumCount<TBolTipoOcorrencia>()); ++i) {
    const auto tipo = *EnumFromOrd<TBolTipoOcorrencia>(i);
    ASSERT_EQ(base.TipoOcorrenciaToCodRemessa(tipo), "01");
    ASSERT_EQ(base.TipoOcorrenciaToDescricao(tipo), "");
    ASSERT_EQ(base.TipoOcorrenciaToCod(tipo), "");
    ASSERT_EQ(base.CodMotivoRejeicaoToDescricao(tipo, 3), "");
    ASSERT_EQ(base.CodMotivoRejeicaoToDescricao(tipo, std::string_view("A1")), "");
  }
  // The base maps codes 6 and 2 to toRemessaRegistrar in both directions asked here.
  EXPECT_EQ(base.CodOcorrenciaToTipo(6), TO::toRemessaRegistrar);
  EXPECT_EQ(base.CodOcorrenciaToTipoRemessa(2), TO::toRemessaRegistrar);
  EXPECT_EQ(base.CompOcorrenciaOutrosDadosToDescricao(TBolComplementoOcorrenciaOutrosDados::TCompJurosDia), "");
  EXPECT_EQ(base.CompOcorrenciaOutrosDadosToCodigo(TBolComplementoOcorrenciaOutrosDados::TCompJurosDia), "");
  // The base writes no details: an empty CNAB 240 text, and a CNAB 400 list still holding only its
  // header.
  EXPECT_EQ(base.GerarRegistroTransacao240(titulo), "");
  TBolLinhas remessa{"header"};
  base.GerarRegistroTransacao400(titulo, remessa);
  EXPECT_EQ(remessa.size(), 1u);
  titulo.SetNossoNumero("42");
  // The base's "nosso número" field is the title's stored value unchanged.
  EXPECT_EQ(base.MontarCampoNossoNumero(titulo), titulo.NossoNumero());
}

TEST_F(BancoClassTest, JurosEMultaDeUmTituloPagoHoje) {
  // A local clock 10 days after the due date. It must be cleared before the test ends, while
  // relogio still exists.
  FixedClock relogio(EncodeDate(2025, 3, 20));
  SetClock(&relogio);
  titulo.SetVencimento(EncodeDate(2025, 3, 10));
  titulo.SetValorDocumento(*Money::Parse("300.00"));
  titulo.ValorMoraJuros = *Money::Parse("0.50");
  EXPECT_EQ(layout.CalcularPadraoJuros(titulo), *Money::Parse("5.00"));  // 10 days x 0.50
  titulo.CodigoMoraJuros = TBolCodigoJuros::cjTaxaMensal;
  titulo.ValorMoraJuros = *Money::Parse("3");
  // 3% of 300.00 is 9.00 a month, and 10 days of a 30-day month gives 3.00.
  EXPECT_EQ(layout.CalcularPadraoJuros(titulo), *Money::Parse("3.00"));  // 3% a month for 10 days
  titulo.PercentualMulta = 2;
  // 2% of 300.00 is 6.00.
  EXPECT_EQ(layout.CalcularPadraoMulta(titulo), *Money::Parse("6.00"));
  titulo.MultaValorFixo = true;
  // With MultaValorFixo the 2 is taken as an amount, 2.00.
  EXPECT_EQ(layout.CalcularPadraoMulta(titulo), *Money::Parse("2.00"));
  relogio.Set(EncodeDate(2025, 3, 10));
  // Paid on the due date, so neither interest nor fine is charged.
  EXPECT_EQ(layout.CalcularPadraoJuros(titulo), Money());
  EXPECT_EQ(layout.CalcularPadraoMulta(titulo), Money());
  SetClock(nullptr);
}

TEST(CamposNumericos, FormatarNumeroNomeiaOCampo) {
  // Zero-fills to the width and names the field when it refuses a value that does not fit or is
  // negative.
  EXPECT_EQ(FormatarNumero(42, 5, "Quantidade"), "00042");
  EXPECT_EQ(FormatarNumero(0, 3, "Quantidade"), "000");
  EXPECT_EQ(FormatarNumero(99999, 5, "Quantidade"), "99999");
  EXPECT_EQ(Mensagem([] { FormatarNumero(100000, 5, "Quantidade"); }), "Quantidade: o valor 100000 não cabe em 5 dígitos");
  EXPECT_EQ(Mensagem([] { FormatarNumero(-1, 5, "Quantidade"); }), "Quantidade: valor negativo não é permitido (-1)");
  EXPECT_EQ(FormatarCodigo("7", 2, "Instrução"), "07");
  // An empty code is zero-filled to "00".
  EXPECT_EQ(FormatarCodigo("", 2, "Instrução"), "00");
}

// The index of an occurrence table finds what a search of its rows in
// order finds: the first table's row before the second's, a row left out of
// one direction found only in the other, nothing outside 0..99.
struct LinhaIndice {
  int codigo;
  TBolTipoOcorrencia tipo;
  // A row marked soCodigo can be found only by its code.
  bool soCodigo = false;
};
// Code 6 is in both tables with different types; a lookup returns the row from this first table.
constexpr LinhaIndice kProprias[] = {
    {6, TBolTipoOcorrencia::toRetornoLiquidado},
    {17, TBolTipoOcorrencia::toRetornoLiquidado},
    {9, TBolTipoOcorrencia::toRetornoBaixaAutomatica, true},
};
constexpr LinhaIndice kComuns[] = {
    {6, TBolTipoOcorrencia::toRetornoRegistroConfirmado},
    {2, TBolTipoOcorrencia::toRetornoRegistroConfirmado},
    {99, TBolTipoOcorrencia::toRetornoBaixaAutomatica},
    {0, TBolTipoOcorrencia::toRetornoAlteracaoQuantidadeParcela},
};
// The cases below show the first predicate choosing rows for lookup by code and the second for
// lookup by type. Rows marked soCodigo are therefore skipped only when looking up by type.
constexpr CodeIndex<LinhaIndice> kIndiceTeste([](const LinhaIndice&) { return true; },
                                             [](const LinhaIndice& l) { return !l.soCodigo; }, kProprias, kComuns);

TEST(CodeIndex, AchaAPrimeiraLinhaNaOrdemDasTabelas) {
  using TO = TBolTipoOcorrencia;
  struct Caso {
    int codigo;
    const LinhaIndice* linha;
  };
  // Code 0 is inside the range and found. Code 5 is absent, and -1 and 100 lie outside 0..99, so
  // all three give nullptr.
  for (const Caso& c : {Caso{6, &kProprias[0]}, Caso{17, &kProprias[1]}, Caso{9, &kProprias[2]},
                        Caso{2, &kComuns[1]}, Caso{99, &kComuns[2]}, Caso{0, &kComuns[3]}, Caso{5, nullptr},
                        Caso{-1, nullptr}, Caso{100, nullptr}})
    EXPECT_EQ(kIndiceTeste.PorCodigo(c.codigo), c.linha) << "código " << c.codigo;
  struct CasoTipo {
    TO tipo;
    const LinhaIndice* linha;
  };
  // RegistroConfirmado finds kComuns[0], its first row in table order. BaixaAutomatica skips the
  // soCodigo row in kProprias. A type in no table gives nullptr.
  for (const CasoTipo& c : {CasoTipo{TO::toRetornoLiquidado, &kProprias[0]},
                            CasoTipo{TO::toRetornoRegistroConfirmado, &kComuns[0]},
                            CasoTipo{TO::toRetornoBaixaAutomatica, &kComuns[2]},
                            CasoTipo{TO::toRetornoAlteracaoQuantidadeParcela, &kComuns[3]},
                            CasoTipo{TO::toRemessaRegistrar, nullptr}})
    EXPECT_EQ(kIndiceTeste.PorTipo(c.tipo), c.linha) << "tipo " << Ord(c.tipo);
  // Zero-fills a code to two digits.
  EXPECT_EQ(CodigoDoisDigitos(6), "06");
  EXPECT_EQ(CodigoDoisDigitos(46), "46");
}

TEST(TBolBancoClass, PrecisaDeUmaFachada) {
  // A layout needs its facade, so building one with nullptr throws at once.
  EXPECT_EQ(Mensagem([] { TBolBancoClass sem(nullptr); }), "O layout do banco deve ser criado pelo TBolBanco");
}

}  // namespace
