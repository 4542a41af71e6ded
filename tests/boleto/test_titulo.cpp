// Titles and beneficiary: the normalising setters, their messages, protest
// and negativation dates, new titles and the owning lists.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string_view>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"

namespace {

using namespace bol;
using TC = TBolTipoCobranca;

// Runs f and returns the text of the EBolError it throws, or the marker "(sem erro)" when it
// returns normally, so a refusal and a success can each be checked with one EXPECT_EQ on a string.
// Only EBolError is caught: any other exception leaves the call and fails the test that made it.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// Each test gets a fresh TBolBoleto. Titles are created inside it, and the bank layout chosen on
// it applies to the whole component. Titles made earlier therefore see a later layout change too,
// which the Carteira and AgenciaEConta tests rely on.
class TituloTest : public ::testing::Test {
 protected:
  // The layout is set before the title is created so that creation already sees that bank. The
  // returned reference points into the boleto's own list; ListasDonas checks that earlier titles
  // keep their address when more are appended.
  TBolTitulo& NovoTitulo(TC tipo) {
    boleto.Banco().SetTipoCobranca(tipo);
    return boleto.CriarTituloNaLista();
  }
  TBolBoleto boleto;
};

// ---------------------------------------------------------------------------
// Nosso número, carteira, interest code, value

TEST_F(TituloTest, NossoNumero) {
  // One row per value written: the layout, the text given, and what the title must hold
  // afterwards.
  struct Caso {
    TC banco;
    const char* valor;
    const char* guardado;  // nullptr: refused
  };
  // The stored widths follow from the rows: base layout 10, Bradesco 11, Itau 8, Caixa 15. Shorter
  // values are padded with zeros on the left and punctuation is dropped ("12.345-6" keeps its six
  // digits, padded to "0000123456"). An empty value under the base layout becomes ten zeros. One
  // digit more than the width is refused.
  const Caso casos[] = {
      {TC::cobNenhum, "", "0000000000"},          {TC::cobNenhum, "12.345-6", "0000123456"},
      {TC::cobNenhum, "1234567890", "1234567890"}, {TC::cobNenhum, "12345678901", nullptr},
      {TC::cobBradesco, "1", "00000000001"},       {TC::cobBradesco, "123456789012", nullptr},
      {TC::cobItau, "12345678", "12345678"},       {TC::cobItau, "123456789", nullptr},
      {TC::cobCaixaEconomica, "12", "000000000000012"},
  };
  // Every row gets its own new title in the same boleto, with the layout switched first.
  for (const auto& c : casos) {
    auto& t = NovoTitulo(c.banco);
    // A valid value is written first, so a refused row can show that the title still holds it, in
    // its padded form.
    t.SetNossoNumero("7");
    // Captured after the seed is stored, so it is the padded text the layout made of "7", not "7"
    // itself.
    const std::string antes = t.NossoNumero();
    const std::string m = Mensagem([&] { t.SetNossoNumero(c.valor); });
    if (c.guardado) {
      EXPECT_EQ(m, "(sem erro)") << c.valor;
      EXPECT_EQ(t.NossoNumero(), c.guardado) << c.valor;
    } else {
      // The expected message is built from the current layout's maximum, so it changes with each
      // bank row.
      EXPECT_EQ(m, "Tamanho Máximo do Nosso Número é: " + std::to_string(boleto.Banco().TamanhoMaximoNossoNum()))
          << c.valor;
      EXPECT_EQ(t.NossoNumero(), antes) << c.valor;
    }
  }
}

// Bradesco's carteira width is 2. The steps below run in order on one title, and each assertion
// depends on what the previous step left stored.
TEST_F(TituloTest, Carteira) {
  auto& t = NovoTitulo(TC::cobBradesco);  // carteira width 2
  t.SetCarteira("9");
  EXPECT_EQ(t.Carteira(), "09");
  // Surrounding spaces are trimmed before padding, so " 9 " ends the same as "9".
  t.SetCarteira(" 9 ");
  EXPECT_EQ(t.Carteira(), "09");
  // Text that is not a number is stored exactly as given, with no padding and no error.
  t.SetCarteira("RG");
  EXPECT_EQ(t.Carteira(), "RG");
  // "0" is left as "0" rather than padded to "00", and "-5" below is kept as text, not read as a
  // number.
  t.SetCarteira("0");
  EXPECT_EQ(t.Carteira(), "0");
  t.SetCarteira("-5");
  EXPECT_EQ(t.Carteira(), "-5");
  // Digits as a return gives them: zeros on the left beyond the width go,
  // all zeros stay as given.
  t.SetCarteira("009");
  // Extra left zeros are dropped only down to the width: "009" becomes "09".
  EXPECT_EQ(t.Carteira(), "09");
  t.SetCarteira("00");
  EXPECT_EQ(t.Carteira(), "00");
  // A number wider than the layout's width is refused, naming the field.
  t.SetCarteira("17");
  // The refusal names the field, the value and the layout width, and the title keeps "17".
  EXPECT_EQ(Mensagem([&] { t.SetCarteira("109"); }), "Carteira: o valor 109 não cabe em 2 dígitos");
  EXPECT_EQ(t.Carteira(), "17");
  // The stored value written again is not processed again, even under
  // another layout.
  boleto.Banco().SetTipoCobranca(TC::cobBancoob);  // width 1
  // "17" has two digits and would not fit the new width of 1. It is accepted only because it
  // matches the stored text, which is not checked again.
  t.SetCarteira("17");
  EXPECT_EQ(t.Carteira(), "17");
  // A different value is processed under the new layout: "3" fits one digit and needs no padding.
  t.SetCarteira("3");
  EXPECT_EQ(t.Carteira(), "3");
  // The base layout has no carteira width.
  auto& base = NovoTitulo(TC::cobNenhum);
  // With width 0, any numeric carteira is refused, while a non-numeric one such as "SR" is still
  // stored as given.
  EXPECT_EQ(Mensagem([&] { base.SetCarteira("1"); }), "Carteira: o valor 1 não cabe em 0 dígitos");
  base.SetCarteira("SR");
  EXPECT_EQ(base.Carteira(), "SR");
}

// A list's titles given the same carteira one after another (as a return's
// are) keep what a title of a new component keeps, whatever came before:
// another value, another layout's width, a refusal.
TEST_F(TituloTest, CarteiraRepetidaEmTitulosSeguidos) {
  // A sequence of layouts and carteiras chosen so that each row follows a repeat, a different
  // value, a layout switch or a refusal.
  const std::pair<TC, const char*> casos[] = {
      {TC::cobBradesco, "009"}, {TC::cobBradesco, "009"}, {TC::cobBradesco, "9"},  {TC::cobBradesco, "009"},
      {TC::cobBancoob, "009"},  {TC::cobBancoob, "009"},  {TC::cobBradesco, "009"}, {TC::cobBradesco, "109"},
      {TC::cobBradesco, "109"}, {TC::cobBradesco, "RG"},  {TC::cobBradesco, "RG"},  {TC::cobNenhum, "1"},
      {TC::cobNenhum, "1"},     {TC::cobBradesco, "1"},   {TC::cobBradesco, "00"},  {TC::cobBradesco, "00"},
  };
  // For each row, a separate boleto with a single title gives the reference result. The fixture's
  // next title, created after all the earlier rows, must give the same message and stored value.
  for (const auto& [banco, valor] : casos) {
    // A separate component, so nothing from the fixture's earlier titles or its layout history can
    // affect the reference.
    TBolBoleto novo;
    novo.Banco().SetTipoCobranca(banco);
    TBolTitulo& sozinho = novo.CriarTituloNaLista();
    const std::string esperada = Mensagem([&] { sozinho.SetCarteira(valor); });
    TBolTitulo& t = NovoTitulo(banco);
    // Compares message texts, so a refusal on one side and success on the other ("(sem erro)")
    // shows as a mismatch.
    EXPECT_EQ(Mensagem([&] { t.SetCarteira(valor); }), esperada) << valor;
    EXPECT_EQ(t.Carteira(), sozinho.Carteira()) << valor;
  }
}

// The carteira is stored first, and the nosso número written after it is padded to Bradesco's 11
// digits.
TEST_F(TituloTest, NossoNumeroDependeDaCarteiraJaGravada) {
  auto& t = NovoTitulo(TC::cobBradesco);
  t.SetCarteira("9");
  t.SetNossoNumero("123");
  EXPECT_EQ(t.Carteira(), "09");
  EXPECT_EQ(t.NossoNumero(), "00000000123");
  // The check digit reached through the boleto's bank and through its layout class must be equal
  // for the same title.
  EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), boleto.Banco().BancoClass().CalcularDigitoVerificador(t));
}

// The base layout accepts codes from "12". The rows show that "12", "1" and "2" are accepted but
// "21" is refused, so a code must appear as a contiguous piece of the list, not just be made of
// allowed characters.
TEST_F(TituloTest, CodigoMora) {
  auto& t = NovoTitulo(TC::cobNenhum);  // accepts "12"
  for (const char* aceito : {"12", "1", "2"}) {
    t.SetCodigoMora(aceito);
    EXPECT_EQ(t.CodigoMora(), aceito);
  }
  const char* kRecusado = "Código de Mora/Juros informado não é permitido para este banco!";
  EXPECT_EQ(Mensagem([&] { t.SetCodigoMora("3"); }), kRecusado);
  EXPECT_EQ(Mensagem([&] { t.SetCodigoMora("21"); }), kRecusado);
  // An empty code is refused when it is written; afterwards the title still holds "2" from the
  // accepted loop.
  EXPECT_EQ(Mensagem([&] { t.SetCodigoMora(""); }), kRecusado);  // clearing a stored code fails
  EXPECT_EQ(t.CodigoMora(), "2");
  t.SetCodigoMora("2");  // the stored value again: nothing

  auto& itau = NovoTitulo(TC::cobItau);  // "123590919305"
  // Under Itau, a two-character code that appears in the layout's list is stored as written.
  itau.SetCodigoMora("05");
  EXPECT_EQ(itau.CodigoMora(), "05");
  EXPECT_EQ(Mensagem([&] { itau.SetCodigoMora("4"); }), kRecusado);
  // A new title's empty code is never checked.
  EXPECT_EQ(NovoTitulo(TC::cobBancoob).CodigoMora(), "");
}

TEST_F(TituloTest, ValorDocumentoArredondaMetadeParaPar) {
  auto& t = NovoTitulo(TC::cobNenhum);
  const std::pair<const char*, const char*> casos[] = {
      {"10.005", "10.00"}, {"10.015", "10.02"}, {"10.0051", "10.01"}, {"10.0049", "10.00"},
      {"0.125", "0.12"},   {"-0.125", "-0.12"}, {"1234.5", "1234.50"},
  };
  // Both sides are parsed from text, so the half-cent digits are exact rather than binary
  // approximations.
  for (auto [valor, esperado] : casos) {
    t.SetValorDocumento(*Money::Parse(valor));
    EXPECT_EQ(t.ValorDocumento(), *Money::Parse(esperado)) << valor;
  }
}

// ---------------------------------------------------------------------------
// Beneficiary

TEST_F(TituloTest, AgenciaEConta) {
  boleto.Banco().SetTipoCobranca(TC::cobBradesco);  // agency 4, account 7
  // Taken by reference so every setter below changes the boleto's own beneficiary.
  auto& c = boleto.Cedente();
  struct Caso {
    const char* valor;
    const char* agencia;  // nullptr: refused
  };
  // Agency rows: the value is trimmed and then padded to 4 digits. A value with a hyphen is kept
  // as given, "0" stays "0", five digits are refused, and empty stays empty.
  const Caso agencias[] = {{" 12 ", "0012"}, {"1234-5", "1234-5"}, {"0", "0"}, {"9999", "9999"}, {"12345", nullptr},
                           {"", ""}};
  for (const auto& k : agencias) {
    // A known value is stored before each row; it is padded to "0077", which is what a refusal
    // must leave in place.
    c.SetAgencia("77");
    const std::string m = Mensagem([&] { c.SetAgencia(k.valor); });
    if (k.agencia) {
      EXPECT_EQ(c.Agencia(), k.agencia) << k.valor;
    } else {
      EXPECT_EQ(m, std::string("Agência: o valor ") + k.valor + " não cabe em 4 dígitos");
      EXPECT_EQ(c.Agencia(), "0077");
    }
  }
  c.SetConta("12345");
  // Five digits are padded to the Bradesco account width of 7.
  EXPECT_EQ(c.Conta(), "0012345");
  c.SetConta("12345-6");
  // A value with a dash is stored as given and is not padded.
  EXPECT_EQ(c.Conta(), "12345-6");
  EXPECT_EQ(Mensagem([&] { c.SetConta("123456789"); }), "Conta: o valor 123456789 não cabe em 7 dígitos");
  EXPECT_EQ(c.Conta(), "12345-6");
  // Normalised values keep their form when another bank is selected.
  c.SetConta("12345");
  // Switching the bank does not reformat values already stored; the 7-digit form remains.
  boleto.Banco().SetTipoCobranca(TC::cobBancoob);
  EXPECT_EQ(c.Conta(), "0012345");
  c.SetConta("0012345");  // same text: not processed again
  EXPECT_EQ(c.Conta(), "0012345");
  // A text different from the stored one is processed under Bancoob and padded to 12 digits.
  c.SetConta("12345");
  EXPECT_EQ(c.Conta(), "000000012345");
}

// The document number is validated and formatted according to the beneficiary's person type, with
// different messages for wrong length, repeated digits and wrong check digits.
TEST_F(TituloTest, CNPJCPF) {
  using P = TBolPessoaCedente;
  struct Caso {
    const char* nome;
    P tipo;
    const char* valor;
    const char* guardado;  // nullptr: refused with `mensagem`
    const char* mensagem;
  };
  // With legal-person type, 11 digits are taken as a CPF, 12 or 13 digits are refused, and more
  // than 14 keep the rightmost 14. With natural-person type, 14 digits keep the rightmost 11. A
  // CPF of one repeated digit gets its own message. A text with no digits at all, like the empty
  // one, is stored as empty.
  const Caso casos[] = {
      {"CNPJ sem pontuação", P::pJuridica, "11222333000181", "11.222.333/0001-81", nullptr},
      {"CNPJ com pontuação", P::pJuridica, "11.222.333/0001-81", "11.222.333/0001-81", nullptr},
      {"jurídica com 11 dígitos é CPF", P::pJuridica, "12345678909", "123.456.789-09", nullptr},
      {"12 dígitos", P::pJuridica, "112223330001", nullptr, "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {"13 dígitos", P::pJuridica, "1122233300018", nullptr, "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {"mais de 14: os 14 da direita", P::pJuridica, "9911222333000181", "11.222.333/0001-81", nullptr},
      {"CNPJ com dígito errado", P::pJuridica, "11222333000182", nullptr, "CNPJ inválido."},
      {"CNPJ de zeros", P::pJuridica, "00000000000000", nullptr, "CNPJ inválido."},
      {"física com 14 dígitos: os 11 da direita", P::pFisica, "00012345678909", "123.456.789-09", nullptr},
      {"física com 10 dígitos", P::pFisica, "1234567890", nullptr, "CPF deve ter 11 dígitos. (Apenas números)"},
      {"CPF repetido", P::pFisica, "111.111.111-11", nullptr, "CPF inválido !"},
      {"CPF com dígito errado", P::pFisica, "123.456.789-00", nullptr, "CPF inválido."},
      {"sem dígitos", P::pFisica, "-./", "", nullptr},
      {"vazio", P::pJuridica, "", "", nullptr},
  };
  auto& c = boleto.Cedente();
  for (const auto& k : casos) {
    // Each row starts from a valid, formatted CNPJ, stored under legal-person type, and only then
    // switches to the row's type. A refused row can then show that this CNPJ is kept.
    c.SetTipoInscricao(P::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetTipoInscricao(k.tipo);
    const std::string m = Mensagem([&] { c.SetCNPJCPF(k.valor); });
    if (k.guardado) {
      EXPECT_EQ(m, "(sem erro)") << k.nome;
      EXPECT_EQ(c.CNPJCPF(), k.guardado) << k.nome;
    } else {
      EXPECT_EQ(m, k.mensagem) << k.nome;
      EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81") << k.nome;
    }
  }
}

// The defaults of the beneficiary owned by a new boleto.
TEST_F(TituloTest, CedenteNovo) {
  const TBolCedente& c = boleto.Cedente();
  EXPECT_EQ(c.Name, "Cedente");
  // The beneficiary points back to the boleto that owns it.
  EXPECT_EQ(c.BolBoleto(), &boleto);
  EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(c.TipoCarteira, TBolTipoCarteira::tctSimples);
  EXPECT_EQ(c.ResponEmissao, TBolResponEmissao::tbCliEmite);
  EXPECT_EQ(c.CaracTitulo, TBolCaracTitulo::tcSimples);
  EXPECT_EQ(c.IdentDistribuicao, TBolIdentDistribuicao::tbClienteDistribui);
  EXPECT_EQ(c.TipoDocumento, 1);
  EXPECT_EQ(c.PIX.Name, "PIX");
  EXPECT_EQ(c.PIX.TipoChavePIX, TBolPIXTipoChave::tchNenhuma);
  EXPECT_EQ(c.PIX.Chave, "");
  EXPECT_EQ(c.CNPJCPF(), "");
  EXPECT_EQ(c.Agencia(), "");
  EXPECT_EQ(c.Conta(), "");
}

// ---------------------------------------------------------------------------
// Protest and negativation

class ProtestoTest : public TituloTest {
 protected:
  // The title is created under the base layout in the constructor, after the TituloTest base, and
  // with it the boleto, has been constructed.
  ProtestoTest() : t(NovoTitulo(TC::cobNenhum)) {}
  TBolTitulo& t;
  // Dates below are written as offsets from this Friday, so weekday arithmetic can be read
  // directly.
  const TDate sexta = EncodeDate(2025, 3, 7);  // a Friday
};

// Three business days from a Friday skip the weekend and land on Wednesday; three calendar days
// land on Monday. Changing the kind of days recomputes the date from the stored count, and the
// count is unchanged.
TEST_F(ProtestoTest, DiasUteisDepoisDeUmaSexta) {
  t.SetVencimento(sexta);
  t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
  t.SetDiasDeProtesto(3);
  EXPECT_EQ(t.DataProtesto(), EncodeDate(2025, 3, 12));  // Wednesday
  t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diCorridos);
  EXPECT_EQ(t.DataProtesto(), EncodeDate(2025, 3, 10));  // Monday
  EXPECT_EQ(t.DiasDeProtesto(), 3);
}

// Business days are counted both ways: days to date, and date back to days.
TEST_F(ProtestoTest, DiasUteisContados) {
  struct Caso {
    TDate vencimento;
    int dias;
    TDate data;
  };
  // From a Friday, 1 business day is Monday, 5 is the next Friday, 10 is two Fridays on, and 11
  // the Monday after. A weekend start counts as the Friday before it. 250 days are exactly 50
  // working weeks, i.e. 350 calendar days, which shows only weekends are skipped.
  const Caso casos[] = {
      {sexta, 1, EncodeDate(2025, 3, 10)},       {sexta, 5, EncodeDate(2025, 3, 14)},
      {sexta, 10, EncodeDate(2025, 3, 21)},      {sexta, 11, EncodeDate(2025, 3, 24)},
      {sexta + 1, 5, EncodeDate(2025, 3, 14)},   // from a Saturday
      {sexta + 2, 1, EncodeDate(2025, 3, 10)},   // from a Sunday
      {sexta + 3, 5, EncodeDate(2025, 3, 17)},   // Monday + 5 = next Monday
      {sexta - 1, 2, EncodeDate(2025, 3, 10)},   // Thursday + 2
      {sexta, 250, EncodeDate(2026, 2, 20)},
  };
  for (const auto& c : casos) {
    // A fresh title per row, so no earlier protest values carry over.
    auto& x = boleto.CriarTituloNaLista();
    x.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
    x.SetVencimento(c.vencimento);
    x.SetDiasDeProtesto(c.dias);
    EXPECT_EQ(x.DataProtesto(), c.data) << FormatDate(c.vencimento, "dd/mm/yyyy") << " + " << c.dias;
    // And back: the date gives the same count of business days.
    auto& y = boleto.CriarTituloNaLista();
    y.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
    y.SetVencimento(c.vencimento);
    y.SetDataProtesto(c.data);
    EXPECT_EQ(y.DiasDeProtesto(), c.dias) << FormatDate(c.data, "dd/mm/yyyy");
  }
}

TEST_F(ProtestoTest, DataAntesDoVencimento) {
  // With no due date yet, the date is stored as given and the count stays 0.
  t.SetDataProtesto(EncodeDate(2025, 3, 20));
  EXPECT_EQ(t.DataProtesto(), EncodeDate(2025, 3, 20));
  EXPECT_EQ(t.DiasDeProtesto(), 0);
  t.SetVencimento(sexta);
  // Once the due date is set, the days are computed from it: 13 calendar days from the Friday.
  EXPECT_EQ(t.DiasDeProtesto(), 13);
  // A new due date keeps the date and recomputes the days (calendar days are
  // counted either way).
  t.SetVencimento(EncodeDate(2025, 3, 25));
  EXPECT_EQ(t.DataProtesto(), EncodeDate(2025, 3, 20));
  // The protest date is now before the due date, yet the count is 5, the distance without sign.
  EXPECT_EQ(t.DiasDeProtesto(), 5);
}

TEST_F(ProtestoTest, DataUtilNoFimDeSemanaVaiParaSegunda) {
  t.SetVencimento(sexta);
  t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
  t.SetDataProtesto(EncodeDate(2025, 3, 15));  // Saturday
  // Under business days, a weekend date moves to the following Monday. From the Friday due date
  // that Monday is 6 business days away.
  EXPECT_EQ(t.DataProtesto(), EncodeDate(2025, 3, 17));
  EXPECT_EQ(t.DiasDeProtesto(), 6);
  t.SetDataProtesto(EncodeDate(2025, 3, 16));  // Sunday
  EXPECT_EQ(t.DataProtesto(), EncodeDate(2025, 3, 17));
  // Date 0 clears the protest: both the date and the count read 0.
  t.SetDataProtesto(0);
  EXPECT_EQ(t.DataProtesto(), 0);
  EXPECT_EQ(t.DiasDeProtesto(), 0);
  t.SetDataProtesto(sexta - 2);  // before the due date: no business days
  EXPECT_EQ(t.DiasDeProtesto(), 0);
  t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diCorridos);
  EXPECT_EQ(t.DiasDeProtesto(), 2);  // calendar days count either way
}

TEST_F(ProtestoTest, DiasRecomputamAData) {
  t.SetVencimento(sexta);
  // Calendar days by default: the date is the due date plus the count.
  t.SetDiasDeProtesto(10);
  EXPECT_EQ(t.DataProtesto(), sexta + 10);
  t.SetDiasDeProtesto(0);
  // Zero days clears the date instead of making it equal to the due date.
  EXPECT_EQ(t.DataProtesto(), 0);
  // Days beyond the calendar are refused and the title keeps its values.
  t.SetDiasDeProtesto(5);
  // A count whose date would fall past the last supported day is refused, and the earlier count
  // and date both stay.
  EXPECT_EQ(Mensagem([&] { t.SetDiasDeProtesto(INT_MAX); }),
            "Dias de protesto: a data calculada sai do calendário (até 31/12/9999)");
  EXPECT_EQ(t.DiasDeProtesto(), 5);
  EXPECT_EQ(t.DataProtesto(), sexta + 5);
}

TEST_F(ProtestoTest, NegativacaoSegueOVencimento) {
  // Negativation uses public fields. Setting the due date is what computes DataNegativacao from
  // the days and the kind of days.
  t.DiasDeNegativacao = 5;
  t.SetVencimento(sexta);
  EXPECT_EQ(t.DataNegativacao, sexta + 5);
  t.TipoDiasNegativacao = TBolTipoDiasIntrucao::diUteis;
  // Cleared first, so the next assertion can only pass if the new due date writes the date again.
  t.DataNegativacao = 0;
  t.SetVencimento(sexta + 7);
  // Five business days from the next Friday land on the Friday after it.
  EXPECT_EQ(t.DataNegativacao, EncodeDate(2025, 3, 21));
  // No due date: nothing is computed.
  auto& x = boleto.CriarTituloNaLista();
  // Without a due date, the count is kept but no date is computed until a due date arrives.
  x.SetDiasDeProtesto(4);
  EXPECT_EQ(x.DataProtesto(), 0);
  x.SetVencimento(sexta);
  EXPECT_EQ(x.DataProtesto(), sexta + 4);
}

// ---------------------------------------------------------------------------
// New titles and lists

TEST_F(TituloTest, TituloNovo) {
  // A fixed clock, so the processing date a new title takes can be compared exactly. It is removed
  // right after the title is created.
  FixedClock relogio(EncodeDateTime(2025, 3, 10, 14, 5, 0));
  SetClock(&relogio);
  // The layout and the beneficiary's characteristic are set before creation, and the new title
  // copies them: LocalPagamento comes from the bank, CaracTitulo from the beneficiary.
  boleto.Banco().SetTipoCobranca(TC::cobBradesco);
  boleto.Cedente().CaracTitulo = TBolCaracTitulo::tcDescontada;
  auto& t = boleto.CriarTituloNaLista();
  SetClock(nullptr);

  EXPECT_EQ(t.BolBoleto(), &boleto);
  EXPECT_EQ(t.LocalPagamento, "Pagar preferencialmente nas agencias do BRADESCO");
  EXPECT_EQ(t.CarteiraEnvio, TBolCarteiraEnvio::tceCedente);
  EXPECT_EQ(t.CaracTitulo, TBolCaracTitulo::tcDescontada);
  EXPECT_EQ(t.DataProcessamento, EncodeDateTime(2025, 3, 10, 14, 5, 0));
  EXPECT_EQ(t.EspecieDoc, "DM");
  EXPECT_EQ(t.Aceite, TBolAceiteTitulo::atNao);
  EXPECT_EQ(t.CodigoGeracao, "2");
  EXPECT_EQ(t.TipoImpressao, TBolTipoImpressao::tipNormal);
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TBolTipoOcorrencia::toRemessaRegistrar);
  EXPECT_EQ(t.OcorrenciaOriginal.ComplementoOutrosDados, TBolComplementoOcorrenciaOutrosDados::TCompDesconto);
  EXPECT_EQ(t.CodigoMoraJuros, TBolCodigoJuros::cjValorDia);
  EXPECT_EQ(t.CodigoMulta, TBolCodigoMulta::cmValorFixo);
  EXPECT_EQ(t.CodigoDesconto, TBolCodigoDesconto::cdSemDesconto);
  EXPECT_EQ(t.TipoDesconto3, TBolTipoDesconto::tdNaoConcederDesconto);
  EXPECT_EQ(t.TipoDiasProtesto(), TBolTipoDiasIntrucao::diCorridos);
  EXPECT_EQ(t.TipoDiasNegativacao, TBolTipoDiasIntrucao::diCorridos);
  EXPECT_EQ(t.CodigoNegativacao, TBolCodigoNegativacao::cnNenhum);
  EXPECT_EQ(t.TipoPagamento, TTipo_Pagamento::tpAceita_Qualquer_Valor);
  EXPECT_EQ(t.Sacado->Pessoa, TBolPessoa::pFisica);
  EXPECT_EQ(t.Sacado->SacadoAvalista.Pessoa, TBolPessoa::pFisica);
  EXPECT_EQ(t.NossoNumero(), "");
  EXPECT_EQ(t.Carteira(), "");
  EXPECT_EQ(t.CodigoMora(), "");
  EXPECT_EQ(t.Vencimento(), 0);
  EXPECT_EQ(t.ValorDocumento(), Money());
  EXPECT_EQ(t.QrCode().emv, "");
  EXPECT_EQ(t.ListaDadosNFe().Count(), 0);
  EXPECT_FALSE(t.Verso);
  EXPECT_FALSE(t.MultaValorFixo);

  // Any other issuer than the beneficiary itself: the bank sends it.
  boleto.Cedente().ResponEmissao = TBolResponEmissao::tbBancoReemite;
  // Issued by the bank rather than the beneficiary, a new title is marked as sent by the bank.
  EXPECT_EQ(boleto.CriarTituloNaLista().CarteiraEnvio, TBolCarteiraEnvio::tceBanco);
  // Later changes do not reach existing titles.
  EXPECT_EQ(t.CarteiraEnvio, TBolCarteiraEnvio::tceCedente);
}

// A title taken out of the list and set back for the next one (the list
// reuses its place) holds a new title's values in every field, whatever
// the previous title held. Each row puts a value other than a new title's
// into one field and reads the field back as text.
struct CampoDoTitulo {
  // A row names one title field, writes a non-default value into it, and reads it back as text, so
  // every kind of field can be compared the same way.
  const char* nome;
  std::function<void(TBolTitulo&)> preencher;
  std::function<std::string(const TBolTitulo&)> ler;
};

// Turns an enumeration into its ordinal as text.
template <class E>
std::string Ordinal(E valor) {
  return std::to_string(Ord(valor));
}

// The line count comes first, so an empty list ("0") differs from a list with one empty line
// ("1|").
std::string Juntar(const TBolLinhas& linhas) {
  std::string r = std::to_string(linhas.size());
  for (const std::string& l : linhas) r += "|" + l;
  return r;
}

// The table is built once, on the first call, and reused by every test that walks it. Each small
// factory below makes the row for one kind of field.
const std::vector<CampoDoTitulo>& CamposDoTitulo() {
  using T = TBolTitulo;
  // Longer than common short-string buffers, so the stored text needs memory outside the object.
  const std::string longo = "um texto longo o bastante para não caber no próprio objeto";
  // Generic over the member's type, so it serves plain strings and the rare-text types alike;
  // reading goes through a conversion to std::string.
  auto texto = []<class V>(const char* nome, V T::*campo, std::string valor) {
    return CampoDoTitulo{nome, [campo, valor](T& t) { t.*campo = valor; },
                         [campo](const T& t) { return std::string(t.*campo); }};
  };
  // Dates are compared as their numeric value in text.
  auto data = [](const char* nome, TDate T::*campo) {
    return CampoDoTitulo{nome, [campo](T& t) { t.*campo = EncodeDate(2024, 7, 15); },
                         [campo](const T& t) { return std::to_string(t.*campo); }};
  };
  auto valor = [](const char* nome, Money T::*campo) {
    return CampoDoTitulo{nome, [campo](T& t) { t.*campo = Money::FromCents(12345); },
                         [campo](const T& t) { return (t.*campo).ToString(); }};
  };
  auto inteiro = [](const char* nome, int T::*campo) {
    return CampoDoTitulo{nome, [campo](T& t) { t.*campo = 7; }, [campo](const T& t) { return std::to_string(t.*campo); }};
  };
  // The pointer may name a member of a class other than the title itself, provided the title can
  // use it; the second line is long for the same heap reason.
  auto linhas = []<class C, class V>(const char* nome, V C::*campo) {
    return CampoDoTitulo{nome, [campo](T& t) { t.*campo = {"primeira", "segunda linha, longa o bastante para o heap"}; },
                         [campo](const T& t) { return Juntar(t.*campo); }};
  };
  // Writes through the title's payer object; operator* and -> reach the same object.
  auto sacado = []<class V>(const char* nome, V TBolSacado::*campo) {
    return CampoDoTitulo{nome, [campo](T& t) { t.Sacado.operator*().*campo = "do sacado"; },
                         [campo](const T& t) { return std::string((*t.Sacado).*campo); }};
  };
  auto avalista = []<class V>(const char* nome, V TBolSacadoAvalista::*campo) {
    return CampoDoTitulo{nome, [campo](T& t) { t.Sacado->SacadoAvalista.*campo = "do avalista"; },
                         [campo](const T& t) { return std::string(t.Sacado->SacadoAvalista.*campo); }};
  };
  // Rows run in table order. Vencimento comes before DiasDeProtesto and DiasDeNegativacao, since
  // setting the due date recomputes the protest and negativation dates.
  static const std::vector<CampoDoTitulo> campos = {
      // Lists of lines, and the objects the title holds: payer, guarantor, occurrence, NF-e list, QR code
      linhas("Mensagem", &T::Mensagem),
      linhas("Informativo", &T::Informativo),
      linhas("Detalhamento", &T::Detalhamento),
      linhas("MotivoRejeicaoComando", &T::MotivoRejeicaoComando),
      linhas("DescricaoMotivoRejeicaoComando", &T::DescricaoMotivoRejeicaoComando),
      {"Sacado.Pessoa", [](T& t) { t.Sacado->Pessoa = TBolPessoa::pJuridica; },
       [](const T& t) { return Ordinal(t.Sacado->Pessoa); }},
      sacado("Sacado.NomeSacado", &TBolSacado::NomeSacado),
      sacado("Sacado.CNPJCPF", &TBolSacado::CNPJCPF),
      sacado("Sacado.Logradouro", &TBolSacado::Logradouro),
      sacado("Sacado.Numero", &TBolSacado::Numero),
      sacado("Sacado.Complemento", &TBolSacado::Complemento),
      sacado("Sacado.Bairro", &TBolSacado::Bairro),
      sacado("Sacado.Cidade", &TBolSacado::Cidade),
      sacado("Sacado.UF", &TBolSacado::UF),
      sacado("Sacado.CEP", &TBolSacado::CEP),
      sacado("Sacado.Email", &TBolSacado::Email),
      sacado("Sacado.Fone", &TBolSacado::Fone),
      sacado("Sacado.Mensagem", &TBolSacado::Mensagem),
      {"Avalista.Pessoa", [](T& t) { t.Sacado->SacadoAvalista.Pessoa = TBolPessoa::pJuridica; },
       [](const T& t) { return Ordinal(t.Sacado->SacadoAvalista.Pessoa); }},
      avalista("Avalista.NomeAvalista", &TBolSacadoAvalista::NomeAvalista),
      avalista("Avalista.CNPJCPF", &TBolSacadoAvalista::CNPJCPF),
      avalista("Avalista.Logradouro", &TBolSacadoAvalista::Logradouro),
      avalista("Avalista.Numero", &TBolSacadoAvalista::Numero),
      avalista("Avalista.Complemento", &TBolSacadoAvalista::Complemento),
      avalista("Avalista.Bairro", &TBolSacadoAvalista::Bairro),
      avalista("Avalista.Cidade", &TBolSacadoAvalista::Cidade),
      avalista("Avalista.UF", &TBolSacadoAvalista::UF),
      avalista("Avalista.CEP", &TBolSacadoAvalista::CEP),
      avalista("Avalista.Email", &TBolSacadoAvalista::Email),
      avalista("Avalista.Fone", &TBolSacadoAvalista::Fone),
      avalista("Avalista.InscricaoNr", &TBolSacadoAvalista::InscricaoNr),
      {"OcorrenciaOriginal.Tipo", [](T& t) { t.OcorrenciaOriginal.Tipo = TBolTipoOcorrencia::toRetornoLiquidado; },
       [](const T& t) { return Ordinal(t.OcorrenciaOriginal.Tipo); }},
      {"OcorrenciaOriginal.ComplementoOutrosDados",
       [](T& t) { t.OcorrenciaOriginal.ComplementoOutrosDados = TBolComplementoOcorrenciaOutrosDados::TCompJurosDia; },
       [](const T& t) { return Ordinal(t.OcorrenciaOriginal.ComplementoOutrosDados); }},
      {"OcorrenciaOriginal.CodigoOriginal", [](T& t) { t.OcorrenciaOriginal.CodigoOriginal = "99"; },
       [](const T& t) { return t.OcorrenciaOriginal.CodigoOriginal; }},
      {"ListaDadosNFe", [](T& t) { t.ListaDadosNFe().Add(TBolDadosNFe{"123", Money::FromCents(5), 1, "chave"}); },
       [](const T& t) { return std::to_string(t.ListaDadosNFe().Count()); }},
      {"QrCode.emv", [](T& t) { t.QrCode().emv = "000201"; }, [](const T& t) { return t.QrCode().emv; }},
      {"QrCode.url", [](T& t) { t.QrCode().url = "pix.exemplo/1"; }, [](const T& t) { return t.QrCode().url; }},
      {"QrCode.txId", [](T& t) { t.QrCode().txId = "TX1"; }, [](const T& t) { return t.QrCode().txId; }},
      // Texts
      texto("LocalPagamento", &T::LocalPagamento, "outro local"),
      texto("NumeroDocumento", &T::NumeroDocumento, "DOC-1"),
      texto("SeuNumero", &T::SeuNumero, longo),
      texto("NossoNumeroCorrespondente", &T::NossoNumeroCorrespondente, "55"),
      texto("EspecieDoc", &T::EspecieDoc, "DS"),
      texto("EspecieMod", &T::EspecieMod, "R$"),
      texto("UsoBanco", &T::UsoBanco, "X"),
      texto("CodigoGeracao", &T::CodigoGeracao, longo),
      texto("Instrucao1", &T::Instrucao1, "01"),
      texto("Instrucao2", &T::Instrucao2, "02"),
      texto("Instrucao3", &T::Instrucao3, "03"),
      texto("OrgaoNegativador", &T::OrgaoNegativador, "SERASA"),
      texto("HoraBaixa", &T::HoraBaixa, "10:30"),
      texto("CodigoLiquidacao", &T::CodigoLiquidacao, "LQ"),
      texto("CodigoLiquidacaoDescricao", &T::CodigoLiquidacaoDescricao, "liquidação"),
      texto("Referencia", &T::Referencia, "ref"),
      texto("Versao", &T::Versao, "v2"),
      texto("Competencia", &T::Competencia, "07/2024"),
      texto("TextoLivre", &T::TextoLivre, longo),
      texto("ArquivoLogoEmp", &T::ArquivoLogoEmp, "/tmp/logo.png"),
      // Plain values
      {"CarteiraEnvio", [](T& t) { t.CarteiraEnvio = TBolCarteiraEnvio::tceBancoEmail; },
       [](const T& t) { return Ordinal(t.CarteiraEnvio); }},
      {"Aceite", [](T& t) { t.Aceite = TBolAceiteTitulo::atSim; }, [](const T& t) { return Ordinal(t.Aceite); }},
      data("DataDocumento", &T::DataDocumento),
      {"DataProcessamento", [](T& t) { t.DataProcessamento = 1.5; },
       [](const T& t) { return std::to_string(t.DataProcessamento); }},
      inteiro("Parcela", &T::Parcela),
      inteiro("TotalParcelas", &T::TotalParcelas),
      {"CaracTitulo", [](T& t) { t.CaracTitulo = TBolCaracTitulo::tcVinculada; },
       [](const T& t) { return Ordinal(t.CaracTitulo); }},
      {"TipoImpressao", [](T& t) { t.TipoImpressao = TBolTipoImpressao::tipCarne; },
       [](const T& t) { return Ordinal(t.TipoImpressao); }},
      {"CodigoMoraJuros", [](T& t) { t.CodigoMoraJuros = TBolCodigoJuros::cjIsento; },
       [](const T& t) { return Ordinal(t.CodigoMoraJuros); }},
      valor("ValorMoraJuros", &T::ValorMoraJuros),
      data("DataMoraJuros", &T::DataMoraJuros),
      {"CodigoMulta", [](T& t) { t.CodigoMulta = TBolCodigoMulta::cmPercentual; },
       [](const T& t) { return Ordinal(t.CodigoMulta); }},
      {"PercentualMulta", [](T& t) { t.PercentualMulta = 2.5; },
       [](const T& t) { return std::to_string(t.PercentualMulta); }},
      {"MultaValorFixo", [](T& t) { t.MultaValorFixo = true; },
       [](const T& t) { return std::to_string(t.MultaValorFixo); }},
      data("DataMulta", &T::DataMulta),
      {"CodigoDesconto", [](T& t) { t.CodigoDesconto = TBolCodigoDesconto::cdValorFixo; },
       [](const T& t) { return Ordinal(t.CodigoDesconto); }},
      {"TipoDesconto", [](T& t) { t.TipoDesconto = TBolTipoDesconto::tdValorFixoAteDataInformada; },
       [](const T& t) { return Ordinal(t.TipoDesconto); }},
      {"TipoDesconto2", [](T& t) { t.TipoDesconto2 = TBolTipoDesconto::tdValorFixoAteDataInformada; },
       [](const T& t) { return Ordinal(t.TipoDesconto2); }},
      {"TipoDesconto3", [](T& t) { t.TipoDesconto3 = TBolTipoDesconto::tdValorFixoAteDataInformada; },
       [](const T& t) { return Ordinal(t.TipoDesconto3); }},
      valor("ValorDesconto", &T::ValorDesconto),
      valor("ValorDesconto2", &T::ValorDesconto2),
      valor("ValorDesconto3", &T::ValorDesconto3),
      data("DataDesconto", &T::DataDesconto),
      data("DataDesconto2", &T::DataDesconto2),
      data("DataDesconto3", &T::DataDesconto3),
      valor("ValorDescontoAntDia", &T::ValorDescontoAntDia),
      valor("ValorAbatimento", &T::ValorAbatimento),
      data("DataAbatimento", &T::DataAbatimento),
      data("DataLimitePagto", &T::DataLimitePagto),
      {"CodigoNegativacao", [](T& t) { t.CodigoNegativacao = TBolCodigoNegativacao::cnNegativar; },
       [](const T& t) { return Ordinal(t.CodigoNegativacao); }},
      data("DataNegativacao", &T::DataNegativacao),
      {"TipoDiasNegativacao", [](T& t) { t.TipoDiasNegativacao = TBolTipoDiasIntrucao::diUteis; },
       [](const T& t) { return Ordinal(t.TipoDiasNegativacao); }},
      {"TipoPagamento", [](T& t) { t.TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente; },
       [](const T& t) { return Ordinal(t.TipoPagamento); }},
      inteiro("QtdePagamentoParcial", &T::QtdePagamentoParcial),
      inteiro("QtdeParcelas", &T::QtdeParcelas),
      valor("ValorMinPagamento", &T::ValorMinPagamento),
      valor("ValorMaxPagamento", &T::ValorMaxPagamento),
      valor("PercentualMinPagamento", &T::PercentualMinPagamento),
      valor("PercentualMaxPagamento", &T::PercentualMaxPagamento),
      data("DataOcorrencia", &T::DataOcorrencia),
      data("DataCredito", &T::DataCredito),
      data("DataBaixa", &T::DataBaixa),
      valor("ValorDespesaCobranca", &T::ValorDespesaCobranca),
      valor("ValorIOF", &T::ValorIOF),
      valor("ValorOutrasDespesas", &T::ValorOutrasDespesas),
      valor("ValorOutrosCreditos", &T::ValorOutrosCreditos),
      valor("ValorRecebido", &T::ValorRecebido),
      valor("ValorPago", &T::ValorPago),
      {"Verso", [](T& t) { t.Verso = true; }, [](const T& t) { return std::to_string(t.Verso); }},
      // Settlement and the fields behind setters
      {"Liquidacao.Banco", [](T& t) { t.Liquidacao.Banco = 341; },
       [](const T& t) { return std::to_string(t.Liquidacao.Banco); }},
      {"Liquidacao.Agencia", [](T& t) { t.Liquidacao.Agencia = "1234"; },
       [](const T& t) { return t.Liquidacao.Agencia; }},
      {"Liquidacao.Origem", [](T& t) { t.Liquidacao.Origem = "caixa"; }, [](const T& t) { return t.Liquidacao.Origem; }},
      {"Liquidacao.FormaPagto", [](T& t) { t.Liquidacao.FormaPagto = "dinheiro"; },
       [](const T& t) { return t.Liquidacao.FormaPagto; }},
      {"Carteira", [](T& t) { t.SetCarteira("RG"); }, [](const T& t) { return t.Carteira(); }},
      {"NossoNumero", [](T& t) { t.SetNossoNumero("123"); }, [](const T& t) { return t.NossoNumero(); }},
      {"CodigoMora", [](T& t) { t.SetCodigoMora("1"); }, [](const T& t) { return t.CodigoMora(); }},
      {"ValorDocumento", [](T& t) { t.SetValorDocumento(Money::FromCents(999)); },
       [](const T& t) { return t.ValorDocumento().ToString(); }},
      {"TipoDiasProtesto", [](T& t) { t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis); },
       [](const T& t) { return Ordinal(t.TipoDiasProtesto()); }},
      {"Vencimento", [](T& t) { t.SetVencimento(EncodeDate(2024, 8, 1)); },
       [](const T& t) { return std::to_string(t.Vencimento()); }},
      {"DiasDeProtesto", [](T& t) { t.SetDiasDeProtesto(5); },
       [](const T& t) { return std::to_string(t.DiasDeProtesto()); }},
      // Given by the due date and the days above.
      {"DataProtesto", [](T&) {}, [](const T& t) { return std::to_string(t.DataProtesto()); }},
      // After the due date, which recomputes it.
      inteiro("DiasDeNegativacao", &T::DiasDeNegativacao),
  };
  // Returns the same static vector on every call.
  return campos;
}

// Every row is written into one title, the list is cleared, and the next creation must reuse that
// title's memory and read exactly like a fresh title.
TEST_F(TituloTest, TituloReaproveitadoComoNovo) {
  FixedClock relogio(EncodeDateTime(2025, 3, 10, 14, 5, 0));
  // The clock is fixed before both creations, so the reused title's processing date can match the
  // reference title's.
  SetClock(&relogio);
  // A new title of a component of the same settings, to compare with.
  TBolBoleto outro;
  TBolTitulo& novo = outro.CriarTituloNaLista();

  TBolTitulo& usado = boleto.CriarTituloNaLista();
  for (const CampoDoTitulo& c : CamposDoTitulo()) c.preencher(usado);
  // Guards the table itself: a row whose write leaves the field at its new-title value would prove
  // nothing.
  for (const CampoDoTitulo& c : CamposDoTitulo())
    EXPECT_NE(c.ler(usado), c.ler(novo)) << c.nome << ": the row does not change the field";

  // Empties the list; the next creation is expected to reuse the place the cleared title held.
  boleto.ListadeBoletos().Clear();
  TBolTitulo& reaproveitado = boleto.CriarTituloNaLista();
  SetClock(nullptr);
  // Without reuse, the comparisons below would only test a fresh title, so the test stops here.
  ASSERT_EQ(&reaproveitado, &usado) << "the list did not reuse the title's place";
  for (const CampoDoTitulo& c : CamposDoTitulo()) EXPECT_EQ(c.ler(reaproveitado), c.ler(novo)) << c.nome;
  // The reused title again points back to its boleto.
  EXPECT_EQ(reaproveitado.BolBoleto(), &boleto);
}

TEST_F(TituloTest, TituloReaproveitadoComUmCampoMudado) {
  // The texts that are mostly empty are looked at together when a title is
  // set back: a title of which only one field was changed comes back as new
  // all the same, whichever field it was.
  FixedClock relogio(EncodeDateTime(2025, 3, 10, 14, 5, 0));
  SetClock(&relogio);
  TBolBoleto outro;
  const TBolTitulo& novo = outro.CriarTituloNaLista();
  // For each row alone: clear, create, change that one field, clear, create again, and compare all
  // fields with the reference.
  for (const CampoDoTitulo& c : CamposDoTitulo()) {
    // Clearing first leaves a single title, whose place the next creation reuses.
    boleto.ListadeBoletos().Clear();
    TBolTitulo& usado = boleto.CriarTituloNaLista();
    c.preencher(usado);
    boleto.ListadeBoletos().Clear();
    TBolTitulo& reaproveitado = boleto.CriarTituloNaLista();
    ASSERT_EQ(&reaproveitado, &usado) << "the list did not reuse the title's place";
    for (const CampoDoTitulo& d : CamposDoTitulo())
      EXPECT_EQ(d.ler(reaproveitado), d.ler(novo)) << d.nome << ", after " << c.nome << " was changed";
  }
  SetClock(nullptr);
}

TEST_F(TituloTest, MotivosDeTitulosReaproveitados) {
  // A long motive text takes the memory a title set back gave up: every
  // title, new or reused, in any order, holds exactly the motives it was
  // given, and none of an earlier title's.
  const std::string longo = "06 - Liquidação normal, título pago em dinheiro";
  const std::string medio = "09 - Baixado automaticamente";
  // Longer than the other texts, so it needs more memory than any earlier motive left.
  const std::string maior(90, 'x');
  struct Motivo {
    std::string codigo, texto;
  };
  // Each entry is one title's list of motives as code and text pairs. The empty entry gives a
  // title no motives at all.
  const std::vector<std::vector<Motivo>> titulos = {
      {{"06", longo}},
      {{"00", medio}, {"09", "Sem Motivo"}},
      {{"03", maior}, {"04", longo}},
      {},
      {{"05", medio}, {"A1", ""}},
      // Texts of the sizes where a short copy changes its moves, over the
      // memory of texts of other sizes and contents.
      {{"01", std::string(16, 'a')}},
      {{"02", std::string(32, 'b')}, {"3", "c"}},
      {{"04", std::string(17, 'd')}, {"05", std::string(8, 'e')}, {"06", std::string(33, 'f')}},
      {{"123", std::string(31, 'g')}, {"07", std::string(15, 'h')}, {"08", std::string(4, 'i')},
       {"09", std::string(2, 'j')}, {"10", std::string(7, 'k')}, {"11", std::string(3, 'l')}},
  };
  // Clears the list, creates titles in the given order (reusing earlier places), adds each one's
  // motives, and then checks every title's two motive lists in position order.
  auto ler = [&](const std::vector<std::size_t>& ordem) {
    boleto.ListadeBoletos().Clear();
    for (const std::size_t i : ordem) {
      TBolTitulo& t = boleto.CriarTituloNaLista();
      for (const Motivo& m : titulos[i]) t.AcrescentarMotivo(m.codigo, m.texto);
    }
    for (std::size_t k = 0; k < ordem.size(); ++k) {
      TBolLinhas codigos, textos;
      for (const Motivo& m : titulos[ordem[k]]) {
        codigos.push_back(m.codigo);
        textos.push_back(m.texto);
      }
      // The list's operator[] takes an int index.
      const TBolTitulo& t = boleto.ListadeBoletos()[static_cast<int>(k)];
      EXPECT_EQ(t.MotivoRejeicaoComando, codigos) << "title " << ordem[k];
      EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, textos) << "title " << ordem[k];
    }
  };
  ler({0, 1, 2, 3, 4});
  // The same five sets of motives in reverse order, so each reused place receives motives of
  // another length.
  ler({4, 3, 2, 1, 0});  // reused titles, each given another one's motives
  ler({2, 0, 0, 1});
  // Repeats sets within one pass and mixes sizes around short-string limits.
  ler({5, 6, 7, 8, 5, 8, 6, 7, 0});
  ler({8, 7, 6, 5, 1, 6, 8, 7, 2});
}

// The guarantor's name written on the sacado's guarantor is what Avalista() returns, and the
// payer's document number is stored without any check.
TEST_F(TituloTest, SacadoEAvalista) {
  auto& t = NovoTitulo(TC::cobNenhum);
  t.Sacado->SacadoAvalista.NomeAvalista = "Avalista S.A.";
  EXPECT_EQ(t.Sacado->Avalista(), "Avalista S.A.");
  t.Sacado->CNPJCPF = "não é validado";
  EXPECT_EQ(t.Sacado->CNPJCPF, "não é validado");
}

// Under the base layout, an occurrence has no description and no bank code.
TEST_F(TituloTest, OcorrenciaPeloLayout) {
  auto& t = NovoTitulo(TC::cobNenhum);
  t.OcorrenciaOriginal.Tipo = TBolTipoOcorrencia::toRetornoLiquidado;
  EXPECT_EQ(t.OcorrenciaOriginal.Descricao(), "");  // the base layout knows no texts
  EXPECT_EQ(t.OcorrenciaOriginal.CodigoBanco(), "");
}

// The boleto's list owns its titles: count, positional access and the reference returned on
// creation all name the same objects.
TEST_F(TituloTest, ListasDonas) {
  auto& lista = boleto.ListadeBoletos();
  EXPECT_EQ(lista.Count(), 0);
  auto& a = boleto.CriarTituloNaLista();
  auto& b = boleto.CriarTituloNaLista();
  EXPECT_EQ(lista.Count(), 2);
  EXPECT_EQ(&lista.GetObject(0), &a);
  EXPECT_EQ(&lista[1], &b);
  // Index one past the end and a negative index both throw std::out_of_range.
  EXPECT_THROW(lista.GetObject(2), std::out_of_range);
  EXPECT_THROW(lista.GetObject(-1), std::out_of_range);

  TBolDadosNFe nfe;
  nfe.NumNFe = "123";
  nfe.ValorNFe = Money::FromCents(1050);
  nfe.ChaveNFe = std::string(44, '1');
  // Add accepts an object or a unique_ptr, and returns the new item's position.
  EXPECT_EQ(a.ListaDadosNFe().Add(nfe), 0);
  EXPECT_EQ(a.ListaDadosNFe().Add(std::make_unique<TBolDadosNFe>()), 1);
  EXPECT_EQ(a.ListaDadosNFe().Count(), 2);
  EXPECT_EQ(a.ListaDadosNFe().GetObject(0).NumNFe, "123");
  EXPECT_EQ(a.ListaDadosNFe()[0].ValorNFe, Money::FromCents(1050));
  // Clearing one title's NF-e list leaves the boleto's list of titles unchanged.
  a.ListaDadosNFe().Clear();
  EXPECT_EQ(a.ListaDadosNFe().Count(), 0);

  lista.Clear();
  EXPECT_EQ(lista.Count(), 0);
}

// ---------------------------------------------------------------------------
// A text most titles leave empty (a guarantor's address, a return's hour)

// Whatever it was given, and however, it reads as that text; a copy is a
// text of its own; a text given from its own characters is kept whole.
TEST(TextoRaro, LeOTextoQueRecebeu) {
  // Long enough not to fit a short-string buffer, so the heap case is exercised.
  const std::string longo = "um texto longo o bastante para não caber num texto curto";
  struct Caso {
    const char* nome;
    std::function<std::string()> fazer;
    std::string esperado;
  };
  // Each case builds a value in one way and returns its text, compared with the expected result.
  const std::vector<Caso> casos = {
      {"novo", [] { return TBolTextoRaro().str(); }, ""},
      {"de um literal", [] { return TBolTextoRaro("abc").str(); }, "abc"},
      {"de um texto",
       [&] {
         TBolTextoRaro t;
         t = longo;
         return t.str();
       },
       longo},
      {"de um texto temporário",
       [&] {
         TBolTextoRaro t;
         t = std::string(longo);
         return t.str();
       },
       longo},
      {"de uma vista",
       [&] {
         TBolTextoRaro t;
         // Assigned from a view of part of another string: "texto" starts at offset 3 and is 5
         // characters long.
         t = std::string_view(longo).substr(3, 5);
         return t.str();
       },
       "texto"},
      {"esvaziado por um texto vazio",
       [] {
         TBolTextoRaro t("abc");
         t = "";
         // The size is appended to show that an empty assignment leaves a size of 0.
         return t.str() + std::to_string(t.size());
       },
       "0"},
      {"esvaziado por clear",
       [&] {
         TBolTextoRaro t(longo);
         t.clear();
         return t.str() + (t.empty() ? "vazio" : "cheio");
       },
       "vazio"},
      {"de si mesmo",
       [&] {
         TBolTextoRaro t(longo);
         // Self-assignment must keep the text whole.
         t = t;
         return t.str();
       },
       longo},
      {"de uma parte de si mesmo",
       [&] {
         TBolTextoRaro t(longo);
         // The view points into the object's own characters while it is being overwritten; the
         // result must still be the full tail.
         t = t.view().substr(3);
         return t.str();
       },
       longo.substr(3)},
      {"cópia, o original mudado depois",
       [&] {
         TBolTextoRaro a(longo);
         TBolTextoRaro b(a);
         // Changing the original after copying must not change the copy.
         a = "x";
         return b.str() + "|" + a.str();
       },
       longo + "|x"},
      {"cópia atribuída de um vazio",
       [] {
         TBolTextoRaro a("abc");
         const TBolTextoRaro b;
         a = b;
         return a.str() + (a.empty() ? "vazio" : "cheio");
       },
       "vazio"},
      {"movido",
       [&] {
         TBolTextoRaro a(longo);
         TBolTextoRaro b("y");
         b = std::move(a);
         return b.str();
       },
       longo},
      {"num texto e numa vista",
       [&] {
         const TBolTextoRaro t("abc");
         // The type converts to both const std::string& and std::string_view, and both read the
         // same text.
         const std::string& s = t;
         const std::string_view v = t;
         return s + std::string(v);
       },
       "abcabc"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.fazer(), c.esperado) << c.nome;

  // Comparison works with the rare text on either side, and a new one equals the empty string.
  const TBolTextoRaro t("abc");
  EXPECT_TRUE(t == "abc");
  EXPECT_TRUE(std::string("abc") == t);
  EXPECT_FALSE(t == "ab");
  EXPECT_TRUE(TBolTextoRaro() == "");
}

// A text with a value of its own until given another (a title's kind of
// document, "DM"): it reads as that value without memory of its own, and
// any other text, the empty one too, is kept as given.
TEST(TextoRaro, ComValorInicialLeEsseValorAteReceberOutro) {
  using Texto = TBolTextoRaroDe<TBolEspecieDocPadrao>;
  struct Caso {
    const char* nome;
    std::function<Texto()> fazer;
    std::string esperado;
    bool comMemoria;  // JaTeveTexto
  };
  // Giving "DM" to a new object leaves it without memory. Any other value, even the empty string
  // or clear(), marks it, and the mark stays after going back to "DM". A copy of an unmarked
  // object is unmarked.
  const std::vector<Caso> casos = {
      {"novo", [] { return Texto(); }, "DM", false},
      {"dado o mesmo valor", [] { return Texto("DM"); }, "DM", false},
      {"dado outro", [] { return Texto("DS"); }, "DS", true},
      {"dado o texto vazio", [] { return Texto(""); }, "", true},
      {"esvaziado por clear",
       [] {
         Texto t;
         t.clear();
         return t;
       },
       "", true},
      {"outro e de volta ao valor",
       [] {
         Texto t("DS");
         t = "DM";
         return t;
       },
       "DM", true},
      {"cópia de um novo",
       [] {
         const Texto novo;
         return Texto(novo);
       },
       "DM", false},
  };
  // All accessors must agree with the expected text, and the memory flag must match.
  for (const Caso& c : casos) {
    const Texto t = c.fazer();
    EXPECT_EQ(t.str(), c.esperado) << c.nome;
    EXPECT_EQ(t.view(), c.esperado) << c.nome;
    EXPECT_EQ(t.size(), c.esperado.size()) << c.nome;
    EXPECT_EQ(t.empty(), c.esperado.empty()) << c.nome;
    EXPECT_EQ(t.JaTeveTexto(), c.comMemoria) << c.nome;
  }
}

// Lines most titles leave empty read as the lines they were given, however
// given; an empty list given to lines that held some empties them.
TEST(LinhasRaras, LeAsLinhasQueRecebeu) {
  // Long enough to need heap memory when stored.
  const std::string longa = "uma linha longa o bastante para não caber num texto curto";
  struct Caso {
    const char* nome;
    std::function<void(TBolLinhasRaras&)> fazer;
    TBolLinhas esperadas;
    bool comMemoria;  // JaTeveLinhas
  };
  // A new list, or one given an empty list, has no memory of lines. Any lines given, even if later
  // cleared, mark it.
  const std::vector<Caso> casos = {
      {"novas", [](TBolLinhasRaras&) {}, {}, false},
      {"dada uma lista vazia", [](TBolLinhasRaras& l) { l = TBolLinhas(); }, {}, false},
      {"dadas numa lista", [&](TBolLinhasRaras& l) { l = {"a", longa}; }, {"a", longa}, true},
      {"uma a uma",
       [&](TBolLinhasRaras& l) {
         l.push_back("a");
         // Builds the string from the first 4 characters of longa, "uma ".
         l.emplace_back(longa, 0, 4);
       },
       {"a", "uma "}, true},
      {"esvaziadas",
       [&](TBolLinhasRaras& l) {
         l = {longa};
         l.clear();
       },
       {}, true},
      {"esvaziadas por uma lista vazia",
       [&](TBolLinhasRaras& l) {
         l = {longa};
         l = TBolLinhas();
       },
       {}, true},
      {"dadas de novo, menos",
       [&](TBolLinhasRaras& l) {
         l = {"a", longa};
         const TBolLinhas outras = {"b"};
         l = outras;
       },
       {"b"}, true},
  };
  // Each case starts from new lines and is read back as TBolLinhas, through iterators, size and
  // empty, and through the memory flag.
  for (const Caso& c : casos) {
    TBolLinhasRaras l;
    c.fazer(l);
    // The conversion to const TBolLinhas& must give the same lines as iteration does.
    const TBolLinhas& lidas = l;
    EXPECT_EQ(lidas, c.esperadas) << c.nome;
    EXPECT_EQ(TBolLinhas(l.begin(), l.end()), c.esperadas) << c.nome;
    EXPECT_EQ(l.size(), c.esperadas.size()) << c.nome;
    EXPECT_EQ(l.empty(), c.esperadas.empty()) << c.nome;
    EXPECT_EQ(l.JaTeveLinhas(), c.comMemoria) << c.nome;
  }
}

}  // namespace
