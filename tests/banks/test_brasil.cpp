// Banco do Brasil (001): construction values, the maximum length of the nosso
// número with its messages, the full number, its check digit (with "X"),
// both forms of the barcode's free field, barcode, digitable line, printed
// fields, and the occurrence, description and motive tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BancoTeste.h"
#include "banks/BolBancoBrasil.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"

namespace {

using namespace bol;
using bancoteste::ConferirCodigoDeBarras;
using bancoteste::Mensagem;
using TO = TBolTipoOcorrencia;

// Fixture for Banco do Brasil tests. Each test starts from agency 3073-2 and account 12345-6.
// Convenio, Modalidade and the account live on the shared cedente, so changing them in one step
// also changes what every title already in the list reads. The tests show the bank class reads the
// convenio again at each call.
class BrasilTest : public ::testing::Test {
 protected:
  BrasilTest() {
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoDoBrasil);
    Cedente().SetAgencia("3073");
    Cedente().AgenciaDigito = "2";
    Cedente().SetConta("12345");
    Cedente().ContaDigito = "6";
  }
  // The dynamic_cast to a reference throws std::bad_cast if the bank class is not TBolBancoBrasil;
  // the constructor's SetTipoCobranca is what makes the cast hold.
  TBolBancoBrasil& BB() { return dynamic_cast<TBolBancoBrasil&>(boleto.Banco().BancoClass()); }
  TBolCedente& Cedente() { return boleto.Cedente(); }
  // The order matters: SetNossoNumero checks the number against a maximum that needs both the
  // convenio and the carteira. Setting the number before the carteira raises "carteira seja
  // informada antes do Nosso Número", as SetterDoNossoNumeroUsaOMaximo shows.
  TBolTitulo& Titulo(std::string_view convenio, std::string_view carteira, std::string_view nosso) {
    Cedente().Convenio = convenio;
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nosso);
    return t;
  }

  // Owns the title list; CriarTituloNaLista hands out references into it, which tests hold only
  // until the list is cleared.
  TBolBoleto boleto;
};

TEST_F(BrasilTest, ValoresDeConstrucao) {
  TBolBancoBrasil& b = BB();
  EXPECT_EQ(b.Numero(), 1);
  EXPECT_EQ(b.Digito(), 9);
  EXPECT_EQ(b.Nome(), "Banco do Brasil");
  EXPECT_EQ(b.TamanhoAgencia(), 4);
  EXPECT_EQ(b.TamanhoConta(), 12);
  EXPECT_EQ(b.TamanhoCarteira(), 2);
  // The fixed maximum is 0 here; the real limit of each title comes from
  // CalcularTamMaximoNossoNumero, which depends on convenio, carteira and the number itself.
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 0);
  EXPECT_EQ(b.CodigosMoraAceitos(), "123");
  EXPECT_EQ(b.QtMsg(), 0);
  // The setters pad to the layout's widths.
  EXPECT_EQ(Cedente().Agencia(), "3073");
  // The account setter left-pads to TamanhoConta (12): "12345" becomes seven zeros followed by
  // 12345, while the agency already has its 4 digits.
  EXPECT_EQ(Cedente().Conta(), "000000012345");
}

// ---------------------------------------------------------------------------
// Maximum length of the nosso número

TEST_F(BrasilTest, TamanhoMaximoPorConvenioECarteira) {
  // One row per call: the cedente's convenio, the title's carteira, the candidate nosso número and
  // the maximum expected back.
  struct Caso {
    const char* convenio;
    const char* carteira;
    const char* nosso;
    int maximo;
  };
  // Read from the rows: convenios of up to 4 digits allow 7. Those of 5 allow 5. Those of 7 allow
  // 10 unless the number is long. For 6 digits the carteira decides: 11 and a short 16 give 11,
  // while 12, 15, 17 and a short 18 give 5. A 16 or 18 with more than 10 characters switches to
  // the 17-digit free form.
  const Caso casos[] = {
      {"1", "17", "", 7},
      {"1234", "18", "1", 7},
      {"12345", "17", "1", 5},
      {"12345", "16", "12345678901", 5},
      {"123456", "12", "1", 5},
      {"123456", "15", "1", 5},
      {"123456", "17", "1", 5},
      {"123456", "18", "1", 5},
      {"123456", "11", "1", 11},
      {"123456", "16", "12345", 11},           // not the free form: 10 digits or fewer
      {"123456", "16", "12345678901234567", 17},
      {"123456", "18", "12345678901", 17},
      {"123456", "17", "12345678901", 5},      // the free form is for 16 and 18 only
      {"1234567", "17", "123", 10},
      {"1234567", "17", "12345678901234567", 17},
      {"1234567", "18", "12345678901", 17},
      {"1234567", "11", "12345678901234567", 10},
      {" 123456 ", "16", "12345678901234567", 17},  // trimmed
      // Characters are counted, not bytes: a six-character convenio in
      // seven bytes, and a number of ten characters in eleven bytes (not
      // the free form) or of ten digits between blanks.
      {"12345\u00e9", "16", "12345678901", 17},
      {"123456", "16", "123456789\u00e9", 11},
      {"123456", "18", " 1234567890 ", 5},
  };
  // The convenio goes on the cedente before each call because the maximum reads it from there, not
  // from the arguments; the third argument is the same in every row.
  for (const auto& c : casos) {
    Cedente().Convenio = c.convenio;
    EXPECT_EQ(BB().CalcularTamMaximoNossoNumero(c.carteira, c.nosso, "ignorado"), c.maximo)
        << c.convenio << " / " << c.carteira << " / " << c.nosso;
  }
}

// Error texts of the maximum. An empty convenio and one of only blanks give the same message, so
// the convenio is trimmed before it is checked. A valid convenio with an empty carteira gives the
// carteira message, and an 8-digit convenio is refused outright.
TEST_F(BrasilTest, TamanhoMaximoMensagens) {
  Cedente().Convenio = "";
  EXPECT_EQ(Mensagem([&] { BB().CalcularTamMaximoNossoNumero("17", "1"); }),
            "Banco do Brasil requer que o Convênio do Cedente seja informado.");
  Cedente().Convenio = "   ";
  EXPECT_EQ(Mensagem([&] { BB().CalcularTamMaximoNossoNumero("17", "1"); }),
            "Banco do Brasil requer que o Convênio do Cedente seja informado.");
  Cedente().Convenio = "1234567";
  EXPECT_EQ(Mensagem([&] { BB().CalcularTamMaximoNossoNumero("", "1"); }),
            "Banco do Brasil requer que a carteira seja informada antes do Nosso Número.");
  // Agreements longer than 7 digits are refused, not composed short.
  Cedente().Convenio = "12345678";
  EXPECT_EQ(Mensagem([&] { BB().CalcularTamMaximoNossoNumero("17", "1"); }),
            "Banco do Brasil: Convênio do Cedente com mais de 7 dígitos não é aceito (\"12345678\").");
}

TEST_F(BrasilTest, SetterDoNossoNumeroUsaOMaximo) {
  // Convenio of 7 with carteira 11 allows 10 digits, so "123" is stored left-padded to 10.
  TBolTitulo& t = Titulo("1234567", "11", "123");
  EXPECT_EQ(t.NossoNumero(), "0000000123");
  // Eleven digits exceed the maximum of 10; the setter raises and the stored value stays as it
  // was.
  EXPECT_EQ(Mensagem([&] { t.SetNossoNumero("12345678901"); }), "Tamanho Máximo do Nosso Número é: 10");
  EXPECT_EQ(t.NossoNumero(), "0000000123");

  // Without the carteira, or without the convenio, the title is unchanged.
  TBolTitulo& semCarteira = boleto.CriarTituloNaLista();
  // This title was created with the convenio still set to 1234567, so only the missing carteira
  // can cause the refusal, and the number stays empty.
  EXPECT_EQ(Mensagem([&] { semCarteira.SetNossoNumero("1"); }),
            "Banco do Brasil requer que a carteira seja informada antes do Nosso Número.");
  EXPECT_EQ(semCarteira.NossoNumero(), "");
  Cedente().Convenio = "";
  // Clearing the convenio on the shared cedente affects the earlier title t as well: its setter
  // now fails and the old number is kept.
  EXPECT_EQ(Mensagem([&] { t.SetNossoNumero("5"); }), "Banco do Brasil requer que o Convênio do Cedente seja informado.");
  EXPECT_EQ(t.NossoNumero(), "0000000123");
}

// ---------------------------------------------------------------------------
// Full number, check digit, printed nosso número

TEST_F(BrasilTest, NossoNumeroCompletoDigitoEImpresso) {
  // For each case: what the setter stores, the full number (convenio plus number), the check
  // digit, and the printed field, which adds "-digit" only for the shorter forms.
  struct Caso {
    const char* nome;
    const char* convenio;
    const char* carteira;
    const char* nosso;
    const char* guardado;
    const char* completo;
    const char* digito;
    const char* impresso;
  };
  // Worked case for "1234"/"1": full 12340000001. From the right, the weights
  // 9,8,7,6,5,4,3,2,9,8,7 give 1·9 + 4·2 + 3·9 + 2·8 + 1·7 = 67, and 67 mod 11 is 1. With "2" the
  // sum is 76, remainder 10, printed as X. A 5-digit convenio is padded to 6 ("012345"). Carteira
  // 11 keeps 11 digits but composes with the five rightmost ones.
  const Caso casos[] = {
      {"convênio de 7: sem dígito impresso", "1234567", "17", "123", "0000000123", "12345670000000123", "0",
       "12345670000000123"},
      {"convênio de 4, soma ponderada 67, resto 1", "1234", "18", "1", "0000001", "12340000001", "1", "12340000001-1"},
      {"convênio de 4, resto 10: X", "1234", "18", "2", "0000002", "12340000002", "X", "12340000002-X"},
      {"convênio de 5 completado a 6", "12345", "17", "42", "00042", "01234500042", "4", "01234500042-4"},
      {"convênio de 6, carteira 11: os cinco dígitos da direita", "123456", "11", "123", "00000000123", "12345600123",
       "4", "12345600123-4"},
      {"convênio de 6, carteira 11, número devolvido com o convênio", "123456", "11", "12345600123", "12345600123",
       "12345600123", "4", "12345600123-4"},
      {"convênio de 6, carteira 16, 17 dígitos: livre, sem dígito", "123456", "16", "12345678901234567",
       "12345678901234567", "12345678901234567", "5", "12345678901234567"},
      {"convênio de 6, carteira 16, 5 dígitos: forma do convênio", "123456", "16", "123", "00000000123", "12345600123",
       "4", "12345600123-4"},
  };
  // Each case makes a new title under the case's convenio; earlier titles are not checked again
  // after the convenio changes.
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo(c.convenio, c.carteira, c.nosso);
    EXPECT_EQ(t.NossoNumero(), c.guardado) << c.nome;
    EXPECT_EQ(BB().FormatarNossoNumero(t), c.completo) << c.nome;
    EXPECT_EQ(BB().CalcularDigitoVerificador(t), c.digito) << c.nome;
    EXPECT_EQ(BB().MontarCampoNossoNumero(t), c.impresso) << c.nome;
  }
}

// The check digit against the bank's rule written out: weights 9, 8, ... 2,
// 9, ... from the right, the remainder modulo 11 itself, 10 as "X".
std::string DigitoIndependente(const std::string& numero) {
  // Assumes a string of decimal digits only. The weight cycles 9, 8, … 2 and then back to 9,
  // starting from the rightmost digit. The remainder itself is the digit, not 11 minus it.
  // Seventeen digits give at most 17·9·9 = 1377, well inside an int.
  int soma = 0, peso = 9;
  for (auto it = numero.rbegin(); it != numero.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 2 ? 9 : peso - 1;
  }
  return soma % 11 == 10 ? "X" : std::to_string(soma % 11);
}

// Numbers from 0 to 9999999 in steps of 7919, 1263 titles in all. Each fits the 7 digits a 4-digit
// convenio allows, and each full number is checked against DigitoIndependente.
TEST_F(BrasilTest, DigitoContraFormulaIndependente) {
  // Every sequence of a 4-digit convenio, in steps; the digit 0 to 9 and X all occur.
  std::string vistos;
  for (int n = 0; n <= 9999999; n += 7919) {
    TBolTitulo& t = Titulo("4321", "18", std::to_string(n));
    const std::string numero = BB().FormatarNossoNumero(t);
    const std::string d = DigitoIndependente(numero);
    ASSERT_EQ(BB().CalcularDigitoVerificador(t), d) << numero;
    // vistos gathers each distinct digit once, so 11 at the end means 0 to 9 and X all occurred.
    if (vistos.find(d) == std::string::npos) vistos += d;
    // Clears the list so titles do not pile up; t is not used after this line.
    boleto.ListadeBoletos().Clear();
  }
  EXPECT_EQ(vistos.size(), 11u);
}

// The convenio is cleared after the title was built, yet the printed field, the check digit and
// the barcode all refuse with the same message.
TEST_F(BrasilTest, SemConvenioNadaSeCompoe) {
  TBolTitulo& t = Titulo("1234", "18", "1");
  Cedente().Convenio = "";
  const std::string msg = "Banco do Brasil requer que o Convênio do Cedente seja informado.";
  EXPECT_EQ(Mensagem([&] { BB().MontarCampoNossoNumero(t); }), msg);
  EXPECT_EQ(Mensagem([&] { BB().CalcularDigitoVerificador(t); }), msg);
  EXPECT_EQ(Mensagem([&] { BB().MontarCodigoBarras(t); }), msg);
}

// ---------------------------------------------------------------------------
// Free field, barcode and digitable line. Expected barcodes and lines were
// worked out by hand from the bank's rules (factor from 3 Jul 2000, modulo 11
// general digit, modulo 10 fields).

TEST_F(BrasilTest, CampoLivreCodigoDeBarrasELinhaDigitavel) {
  // The free field has 25 characters in every form. For example, convenio 7 gives "000000" + 17
  // digits + carteira, and convenio 4 gives 7-digit number + agency + 8-digit account + carteira.
  // The barcode is 001, 9, the general digit, a 4-digit factor, 10 digits of value, then the free
  // field.
  struct Caso {
    const char* nome;
    const char* convenio;
    const char* carteira;
    const char* nosso;
    TDate vencimento;
    int64_t centavos;
    const char* livre;
    const char* barras;
    const char* linha;
  };
  // Worked factors from the rows: 21 Feb 2025 gives 9999 and 22 Feb 2025 gives 1000. So 10 Mar
  // 2025, 16 days later, is 1016, and 20 Dec 2024, 63 days before 9999, is 9936. The value of
  // 15000 cents appears as 0000015000.
  const Caso casos[] = {
      {"convênio de 7: 000000, 17 dígitos, carteira", "1234567", "17", "123", EncodeDate(2025, 3, 10), 15000,
       "0000001234567000000012317", "00191101600000150000000001234567000000012317",
       "00190.00009 01234.567004 00000.123174 1 10160000015000"},
      {"convênio de 4: número, agência, conta, carteira", "1234", "18", "1", EncodeDate(2024, 12, 20), 123456,
       "1234000000130730001234518", "00195993600001234561234000000130730001234518",
       "00191.23405 00000.130732 00012.345187 5 99360000123456"},
      {"convênio de 6, número livre: convênio, 17 dígitos, 21", "123456", "16", "12345678901234567",
       EncodeDate(2025, 2, 22), 99, "1234561234567890123456721", "00199100000000000991234561234567890123456721",
       "00191.23454 61234.567891 01234.567210 9 10000000000099"},
      {"convênio de 6, carteira 11", "123456", "11", "123", EncodeDate(2025, 1, 1), 100000,
       "1234560012330730001234511", "00198994800001000001234560012330730001234511",
       "00191.23454 60012.330738 00012.345112 8 99480000100000"},
      {"convênio de 5", "12345", "17", "42", EncodeDate(2025, 2, 21), 2500, "0123450004230730001234517",
       "00195999900000025000123450004230730001234517", "00190.12343 50004.230731 00012.345179 5 99990000002500"},
  };
  // The title gets its due date and value before the free field, barcode and digitable line are
  // checked against the row, with the row's name as the label.
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo(c.convenio, c.carteira, c.nosso);
    t.SetVencimento(c.vencimento);
    t.SetValorDocumento(Money::FromCents(c.centavos));
    ConferirCodigoDeBarras(boleto, t, c.livre, c.barras, c.linha, c.nome);
  }
}

// The 9-digit account passes the 12-digit setter but not the 8 digits the convenio-4 free field
// has for the account, so building the free field raises.
TEST_F(BrasilTest, ContaLongaDemaisParaOCodigoDeBarras) {
  Cedente().SetConta("123456789");
  TBolTitulo& t = Titulo("1234", "18", "1");
  EXPECT_EQ(Mensagem([&] { BB().DefineCampoLivreCodigoBarras(t); }), "Conta: o valor 123456789 não cabe em 8 dígitos");
}

// ---------------------------------------------------------------------------
// Printed fields

TEST_F(BrasilTest, CamposImpressos) {
  // The printed code is agency-digit/account-digit with the account's leading zeros dropped. A
  // non-numeric account such as "ABC" prints as 0.
  TBolTitulo& t = Titulo("1234567", "17", "1");
  EXPECT_EQ(BB().MontarCampoCodigoCedente(t), "3073-2/12345-6");
  Cedente().SetConta("ABC");
  EXPECT_EQ(BB().MontarCampoCodigoCedente(t), "3073-2/0-6");

  // The carteira prints alone until the cedente has a Modalidade, then as carteira/modalidade.
  EXPECT_EQ(BB().MontarCampoCarteira(t), "17");
  Cedente().Modalidade = "019";
  EXPECT_EQ(BB().MontarCampoCarteira(t), "17/019");
}

// ---------------------------------------------------------------------------
// Occurrence tables

TEST_F(BrasilTest, CodigoTipoCodigoEDescricao) {
  // Each row checks the code-to-type mapping, the type back to its code, and the type's
  // description. The same code can mean another type in each layout (3, 17, 23). Unknown codes
  // such as 0 and 77 read as toRetornoOutrasOcorrencias, whose code back is "02" with the
  // entry-confirmation text.
  struct Caso {
    TBolLayoutRemessa layout;
    int codigo;
    TO tipo;
    const char* codigoDeVolta;
    const char* descricao;
  };
  const auto c240 = TBolLayoutRemessa::c240, c400 = TBolLayoutRemessa::c400;
  const Caso casos[] = {
      {c400, 6, TO::toRetornoLiquidado, "06", "06-Liquidação Normal"},
      {c240, 6, TO::toRetornoLiquidado, "06", "06 – Liquidação"},
      {c400, 23, TO::toRetornoEncaminhadoACartorio, "23", "23-Indicação de encaminhamento a cartório"},
      {c240, 23, TO::toRetornoEntradaEmCartorio, "23", "23 – Remessa a Cartório"},
      {c400, 17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17",
       "17-Liquidação Após Baixa ou Liquidação de Título Não Registrado"},
      {c240, 17, TO::toRetornoLiquidadoSemRegistro, "17",
       "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
      {c400, 77, TO::toRetornoOutrasOcorrencias, "02", "02-Confirmação de Entrada de Título"},
      {c240, 77, TO::toRetornoOutrasOcorrencias, "02", "02 – Entrada confirmada"},
      {c400, 2, TO::toRetornoRegistroConfirmado, "02", "02-Confirmação de Entrada de Título"},
      {c400, 3, TO::toRetornoComandoRecusado, "03", "03-Comando recusado"},
      {c240, 3, TO::toRetornoRegistroRecusado, "03", "03 – Entrada Rejeitada"},
      {c400, 9, TO::toRetornoBaixaAutomatica, "09", "09-Baixa de Título"},
      {c240, 9, TO::toRetornoBaixaAutomatica, "09", "09 – Baixa"},
      {c400, 46, TO::toRetornoChequePendenteCompensacao, "46", "46-Título pago com cheque, aguardando compensação"},
      {c240, 50, TO::toRetornoChequePendenteCompensacao, "50", "50 – Título pago com cheque pendente de compensação"},
      {c400, 85, TO::toRetornoInclusaoNegativacao, "85", "85 – Inclusão de Negativação"},
      {c240, 86, TO::toRetornoExclusaoNegativacao, "86", "86 – Exclusão de Negativação"},
      {c400, 44, TO::toRetornoChequeDevolvido, "44", "44-Título pago com cheque devolvido"},
      {c400, 0, TO::toRetornoOutrasOcorrencias, "02", "02-Confirmação de Entrada de Título"},
  };
  for (const auto& c : casos) {
    // The tables are chosen by boleto.LayoutRemessa at each call, so the layout is set before the
    // three lookups.
    boleto.LayoutRemessa = c.layout;
    const std::string onde = std::string(c.layout == c240 ? "240" : "400") + " código " + std::to_string(c.codigo);
    EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipo(c.codigo), c.tipo) << onde;
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCod(c.tipo), c.codigoDeVolta) << onde;
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToDescricao(c.tipo), c.descricao) << onde;
  }
}

// Some types map to a code but are never read back from it. toRetornoTituloPagoEmCheque gives
// "46", while code 46 reads as toRetornoChequePendenteCompensacao. A type with no row in the
// current layout, or a remittance type, gives "02".
TEST_F(BrasilTest, TiposSoDeIdaParaOCodigo) {
  struct Caso {
    TBolLayoutRemessa layout;
    TO tipo;
    const char* codigo;
  };
  const Caso casos[] = {
      {TBolLayoutRemessa::c400, TO::toRetornoNomeSacadoAlterado, "21"},
      {TBolLayoutRemessa::c400, TO::toRetornoEnderecoSacadoAlterado, "22"},
      {TBolLayoutRemessa::c400, TO::toRetornoTituloPagoEmCheque, "46"},
      {TBolLayoutRemessa::c240, TO::toRetornoBaixaAutomatica, "09"},
      {TBolLayoutRemessa::c240, TO::toRetornoNomeSacadoAlterado, "02"},  // a 400 row only
      {TBolLayoutRemessa::c400, TO::toRetornoInstrucaoRejeitada, "02"},  // a 240 row only
      {TBolLayoutRemessa::c400, TO::toRemessaRegistrar, "02"},
  };
  for (const auto& c : casos) {
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCod(c.tipo), c.codigo) << ToString(c.tipo);
  }
  // Types read only from 400 codes, never from 240 ones.
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  // Codes 21 and 46 have rows only in the 400 table, so under 240 they read as other occurrences.
  EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipo(21), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipo(46), TO::toRetornoOutrasOcorrencias);
}

// Every code of the bank's tables comes back as itself through its type.
TEST_F(BrasilTest, CodigosDasTabelasVoltamAoMesmoCodigo) {
  // The codes each layout's table knows; every other code from 0 to 99 must read as
  // toRetornoOutrasOcorrencias.
  const std::vector<int> codigos240 = {2,  3,  4,  5,  6,  9,  11, 12, 13, 14, 15, 17, 19, 20,
                                       23, 24, 25, 26, 27, 28, 29, 30, 44, 50, 85, 86};
  const std::vector<int> codigos400 = {2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 19, 20,
                                       21, 22, 23, 24, 25, 28, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 44,
                                       46, 72, 85, 86, 96, 97, 98};
  for (auto [layout, codigos] : {std::pair{TBolLayoutRemessa::c240, codigos240},
                                 std::pair{TBolLayoutRemessa::c400, codigos400}}) {
    boleto.LayoutRemessa = layout;
    // Every code from 0 to 99 is known exactly when its type is not toRetornoOutrasOcorrencias. A
    // known code must come back as the same two-digit code, and its description must start with
    // that code.
    for (int codigo = 0; codigo <= 99; ++codigo) {
      const TO tipo = boleto.Banco().CodOcorrenciaToTipo(codigo);
      const bool conhecido = std::find(codigos.begin(), codigos.end(), codigo) != codigos.end();
      EXPECT_EQ(tipo != TO::toRetornoOutrasOcorrencias, conhecido) << codigo;
      if (!conhecido) continue;
      // Builds the zero-padded two-digit code, for example 5 becomes "05", with the terminating
      // null.
      char esperado[3] = {static_cast<char>('0' + codigo / 10), static_cast<char>('0' + codigo % 10), 0};
      EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCod(tipo), esperado) << codigo;
      EXPECT_TRUE(boleto.Banco().TipoOcorrenciaToDescricao(tipo).starts_with(esperado)) << codigo;
    }
  }
}

// A motive text depends on the layout, the type and the number. A number missing from its group's
// table gives either "" or "NN - Outros Motivos", depending on the group. Numbers above 99 are
// written whole ("123 - …"), and rejection texts from 101 up carry no number prefix.
TEST_F(BrasilTest, Motivos) {
  struct Caso {
    TBolLayoutRemessa layout;
    TO tipo;
    int motivo;
    const char* texto;
  };
  const auto c240 = TBolLayoutRemessa::c240, c400 = TBolLayoutRemessa::c400;
  const Caso casos[] = {
      {c240, TO::toRetornoLiquidado, 8, "08-Em cartorio"},
      {c240, TO::toRetornoLiquidadoSemRegistro, 99, "99-Liquidado por agendamento"},
      {c240, TO::toRetornoLiquidado, 15, ""},  // in a group, not in its table
      {c240, TO::toRetornoBaixaAutomatica, 15, "15-Título Excluído"},  // the second stage replaces
      {c240, TO::toRetornoBaixaAutomatica, 1, "01-Por saldo"},        // the first stage stays
      {c240, TO::toRetornoBaixaSolicitada, 5, "05 - Outros Motivos"},
      {c240, TO::toRetornoBaixaSolicitada, 14, "14-Protestado"},
      {c240, TO::toRetornoDebitoEmConta, 0, "00-Solicitada pelo cliente"},
      {c240, TO::toRetornoRegistroConfirmado, 0, "00-Por meio magnético"},
      {c240, TO::toRetornoRegistroConfirmado, 5, "05 - Outros Motivos"},
      {c240, TO::toRetornoRegistroRecusado, 1, "01-Codigo do banco invalido"},
      {c240, TO::toRetornoRegistroRecusado, 8, "08-Nosso numero invalido"},
      {c240, TO::toRetornoRegistroRecusado, 9, "09-Nosso numero duplicado"},
      {c240, TO::toRetornoRegistroRecusado, 16, "16-Data de vencimento invalida"},
      {c240, TO::toRetornoRegistroRecusado, 48, "48-CEP invalido"},
      {c240, TO::toRetornoRegistroRecusado, 63, "63-Entrada para titulo ja cadastrado"},
      {c240, TO::toRetornoRegistroRecusado, 88, "88-Arquivo em duplicidade"},
      {c240, TO::toRetornoRegistroRecusado, 99, "99-Contrato inexistente"},
      {c240, TO::toRetornoRegistroRecusado, 68, ""},
      {c240, TO::toRetornoRegistroRecusado, 101, "Rejeição da alteração do número controle do participante"},
      {c240, TO::toRetornoRegistroRecusado, 105, "Registro Rejeitado – Título já Liquidado"},
      {c240, TO::toRetornoRegistroRecusado, 109, "Não autoriza pagamento parcial"},
      {c240, TO::toRetornoExclusaoNegativacao, 15, "09-Exclusão negativação recusada - motivos diversos"},
      {c240, TO::toRetornoExclusaoNegativacao, 9, ""},
      {c240, TO::toRetornoConfirmacaoRecebPedidoNegativacao, 1, "01-Negativação aceita no BB"},
      {c240, TO::toRetornoDebitoTarifas, 20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
      {c240, TO::toRetornoComandoRecusado, 3, "03 - Outros Motivos"},  // a 400 group only
      {c400, TO::toRetornoLiquidado, 9, "09-Liquidação em cartório"},
      {c400, TO::toRetornoChequePendenteCompensacao, 4, "04-Liquidação com cheque a compensar"},
      {c400, TO::toRetornoComandoRecusado, 1, "01-Identificação inválida"},
      {c400, TO::toRetornoComandoRecusado, 21, "21-Carteira inválida"},
      {c400, TO::toRetornoComandoRecusado, 33, "33-Nosso número já existente"},
      {c400, TO::toRetornoComandoRecusado, 46, "46-Convenio encerrado"},
      {c400, TO::toRetornoComandoRecusado, 63, "63-DV do nosso número inválido"},
      {c400, TO::toRetornoComandoRecusado, 80, "80-Nosso número inválido"},
      {c400, TO::toRetornoComandoRecusado, 99, "99-Outros motivos"},
      {c400, TO::toRetornoComandoRecusado, 78, ""},
      {c400, TO::toRetornoRegistroConfirmado, 7, "07 - Outros Motivos"},
      {c400, TO::toRetornoBaixaAutomatica, 15, "15 - Outros Motivos"},  // the 240 second stage only
      {c400, TO::toRetornoTituloPagoEmCheque, 52, "52-Reembolso de título vendor ou descontado"},
      {c400, TO::toRetornoTipoCobrancaAlterado, 0,
       "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
      {c400, TO::toRetornoInclusaoNegativacao, 15, "15-Negativação recusada - motivos diversos"},
      {c400, TO::toRetornoRegistroConfirmado, 123, "123 - Outros Motivos"},
  };
  // Sets the layout first, since the motive tables are chosen by it.
  for (const auto& c : casos) {
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(c.tipo, c.motivo), c.texto)
        << ToString(c.tipo) << " " << c.motivo;
  }
}

// The two long rejection tables: every listed number has its own text,
// starting with its two digits (a hyphen, or an en dash for 73 to 77).
TEST_F(BrasilTest, TabelasDeRejeicaoCompletas) {
  // The CNAB 240 rejection table lists 1 to 67, 88, 99 and 101 to 109: 67 + 1 + 1 + 9 = 78
  // entries. Only those below 100 start with their number.
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  int linhas = 0;
  for (int m = 0; m <= 110; ++m) {
    const std::string t = boleto.Banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, m);
    const bool listado = (m >= 1 && m <= 67) || m == 88 || m == 99 || (m >= 101 && m <= 109);
    EXPECT_EQ(!t.empty(), listado) << m;
    if (listado && m < 100) {
      EXPECT_TRUE(t.starts_with((m < 10 ? "0" : "") + std::to_string(m) + "-")) << t;
    }
    linhas += listado;
  }
  EXPECT_EQ(linhas, 78);

  // The CNAB 400 command-rejection table lists 1 to 77, 80 to 84 and 99: 77 + 5 + 1 = 83 entries.
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  linhas = 0;
  for (int m = 0; m <= 100; ++m) {
    const std::string t = boleto.Banco().CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, m);
    const bool listado = (m >= 1 && m <= 77) || (m >= 80 && m <= 84) || m == 99;
    EXPECT_EQ(!t.empty(), listado) << m;
    // Texts 73 to 77 are separated from their number by an en dash, all others by a hyphen.
    const std::string separador = m >= 73 && m <= 77 ? "–" : "-";
    if (listado) {
      EXPECT_TRUE(t.starts_with((m < 10 ? "0" : "") + std::to_string(m) + separador)) << t;
    }
    linhas += listado;
  }
  EXPECT_EQ(linhas, 83);
}

}  // namespace
