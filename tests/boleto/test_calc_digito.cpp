// The check-digit calculator and the CPF/CNPJ validator.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "boleto/BolValidador.h"

namespace {

using bol::TBolCalcDigFormula;
using bol::TBolCalcDigito;

struct CalcCase {
  const char* nome;
  const char* documento;
  int inicial, final_, atual;
  TBolCalcDigFormula formula;
  int soma, modulo, digito;
};

// The three formulas under test share the weight cycling and differ only in how the remainder
// becomes the digit, as the rows of kCalc show.
constexpr auto M11 = TBolCalcDigFormula::frModulo11;
constexpr auto M10 = TBolCalcDigFormula::frModulo10;
constexpr auto PIS = TBolCalcDigFormula::frModulo10PIS;

// Each row holds the settings and then the expected SomaDigitos, ModuloFinal and DigitoFinal.
// Weights run from the rightmost byte. For "123" with weights 2 to 9: 3x2 + 2x3 + 1x4 = 16, 16 %
// 11 = 5, digit 11 - 5 = 6. Any byte that is not a digit adds 0 but still uses up a weight.
const CalcCase kCalc[] = {
    {"vazio, modulo 11", "", 2, 9, 0, M11, 0, 0, 0},
    {"vazio, modulo 10", "", 1, 2, 2, M10, 0, 0, 0},
    {"vazio, modulo 10 PIS", "", 2, 9, 0, PIS, 0, 0, 0},
    {"123 padrão: 3x2 + 2x3 + 1x4", "123", 2, 9, 0, M11, 16, 5, 6},
    {"letra vale 0 mas ocupa o peso", "12a3", 2, 9, 0, M11, 19, 8, 3},
    {"pesos decrescentes 9 a 2", "123", 9, 2, 0, M11, 50, 6, 5},
    {"atual fora da faixa vazia não muda nada", "123", 9, 2, 5, M11, 50, 6, 5},
    {"modulo 10 com pesos 2,1,2: 10 vira 0", "123", 1, 2, 2, M10, 10, 0, 0},
    {"pesos 2 a 7, resto 10", "0900000000001", 2, 7, 0, M11, 65, 10, 1},
    {"pesos 2 a 7, resto 3", "1900000000002", 2, 7, 0, M11, 69, 3, 8},
    {"modulo 10: 9 x 2 conta 1 + 8", "9", 1, 2, 2, M10, 9, 9, 1},
    {"modulo 11 resto 10 dá 1", "5", 2, 9, 0, M11, 10, 10, 1},
    {"modulo 11 resto 1", "6", 2, 9, 0, M11, 12, 1, 0},
    {"modulo 11 resto 0", "0", 2, 9, 0, M11, 0, 0, 0},
    {"PIS: 11 - resto 0 = 11 vira 0", "0", 2, 9, 0, PIS, 0, 0, 0},
    {"PIS: 11 - resto 1 = 10 vira 0", "6", 2, 9, 0, PIS, 12, 1, 0},
    {"PIS: resto 5 dá 6", "123", 2, 9, 0, PIS, 16, 5, 6},
    {"atual dentro da faixa inicia o ciclo", "111", 2, 9, 9, M11, 9 + 2 + 3, 3, 8},
    {"ciclo volta ao inicial depois do final", "1111111111", 2, 9, 0, M11, 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 2 + 3, 5, 6},
    {"modulo 10 com pesos decrescentes 2, 1: 9 x 2 conta 1 + 8", "99", 2, 1, 0, M10, 9 + 9, 8, 2},
    {"pesos decrescentes voltam ao inicial depois do final", "1111", 3, 2, 0, M11, 3 + 2 + 3 + 2, 10, 1},
    {"bytes fora do ASCII valem 0 e ocupam o peso", "1\xC3\xA9", 2, 9, 0, M11, 4, 4, 7},
};

// One calculator serves every row. Each row sets all four settings and the document before
// Calcular, so nothing left by an earlier row reaches the next.
TEST(TBolCalcDigito, Vetores) {
  TBolCalcDigito calc;
  for (const auto& c : kCalc) {
    calc.MultiplicadorInicial = c.inicial;
    calc.MultiplicadorFinal = c.final_;
    calc.MultiplicadorAtual = c.atual;
    calc.FormulaDigito = c.formula;
    calc.Documento = c.documento;
    calc.Calcular();
    EXPECT_EQ(calc.SomaDigitos, c.soma) << c.nome;
    EXPECT_EQ(calc.ModuloFinal, c.modulo) << c.nome;
    EXPECT_EQ(calc.DigitoFinal, c.digito) << c.nome;
  }
}

// This checks the defaults: weights 2 to 9, current weight 0, modulo 11.
TEST(TBolCalcDigito, ValoresIniciaisECalculoPadrao) {
  TBolCalcDigito calc;
  EXPECT_EQ(calc.Documento, "");
  EXPECT_EQ(calc.MultiplicadorInicial, 2);
  EXPECT_EQ(calc.MultiplicadorFinal, 9);
  EXPECT_EQ(calc.MultiplicadorAtual, 0);
  EXPECT_EQ(calc.FormulaDigito, M11);
  EXPECT_EQ(calc.SomaDigitos, 0);

  calc.MultiplicadorInicial = 1;
  calc.MultiplicadorFinal = 2;
  calc.MultiplicadorAtual = 2;
  calc.FormulaDigito = M10;
  calc.Documento = "123";
  calc.Calcular();
  // SomaDigitos 10 comes from the modulo 10 run on "123" with weights 2, 1, 2: 6 + 2 + 2.
  calc.CalculoPadrao();
  EXPECT_EQ(calc.MultiplicadorInicial, 2);
  EXPECT_EQ(calc.MultiplicadorFinal, 9);
  EXPECT_EQ(calc.MultiplicadorAtual, 0);
  EXPECT_EQ(calc.FormulaDigito, M11);
  // CalculoPadrao leaves the document and the results as they were.
  EXPECT_EQ(calc.Documento, "123");
  EXPECT_EQ(calc.SomaDigitos, 10);
}

// Independent formula: weights 2..9 cycling from the right, modulo 11.
int Modulo11Independente(const std::string& s) {
  // i % 8 maps positions 0, 1, ..., 7, 8 to weights 2, ..., 9, 2. Remainders 0 and 1 give 0, and
  // any other remainder r gives 11 - r. So remainder 10 gives 1, which matches the "resto 10 dá 1"
  // row.
  int soma = 0;
  for (std::size_t i = 0; i < s.size(); ++i) soma += (s[s.size() - 1 - i] - '0') * static_cast<int>(2 + i % 8);
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// The calculator keeps its default settings here. ASSERT stops at the first mismatch so one fault
// does not flood the output.
TEST(TBolCalcDigito, TodosOsDocumentosDeQuatroDigitos) {
  TBolCalcDigito calc;
  for (int n = 0; n < 10000; ++n) {
    std::string doc = std::to_string(n);
    // Pads with leading zeros to four characters: "7" becomes "0007".
    doc.insert(0, 4 - doc.size(), '0');
    calc.Documento = doc;
    calc.Calcular();
    ASSERT_EQ(calc.DigitoFinal, Modulo11Independente(doc)) << doc;
  }
}

// The prefix's share kept from one document to the next gives what the whole
// text gives: the settings of every case of kCalc, prefixes that change and
// come back, numbers of every width zero-filled or not, with a letter, or
// wider than the lookup tables.
TEST(TBolDigitoComPrefixo, IgualAoDocumentoInteiro) {
  // Unlisted parts are empty string_views, so {{}} is a prefix with no text at all.
  struct Prefixo {
    std::string_view partes[3];
  };
  // The first prefix comes back in fourth place. This tests that state kept across calls follows a
  // prefix that changes and then returns.
  const Prefixo prefixos[] = {
      {{"0057", "12345", "109"}}, {{"", "", "116"}}, {{"09"}}, {{"0057", "12345", "109"}},
      {{"12a3", "", "9"}},        {{"0057", "1234", "5109"}}, {{}},  {{"1\xC3\xA9", "7", ""}},
  };
  // "12345678901234567" has 17 characters, one more than the widest padding of 16.
  const std::string_view numeros[] = {"", "0", "7", "12345678", "99999999", "00000001", "1234567890123456",
                                      "12345678901234567", "12x4", "98765"};
  // digito lives across every iteration, so its state carries from one call to the next, exactly
  // as the test intends.
  bol::TBolDigitoComPrefixo digito;
  TBolCalcDigito m, inteiro;
  for (const auto& c : kCalc) {
    for (const Prefixo& p : prefixos) {
      for (const std::string_view numero : numeros) {
        // One pass uses the number's own width, so there is no padding. The other passes pad to 8
        // and to 16.
        for (const std::size_t largura : {numero.size(), std::size_t{8}, std::size_t{16}}) {
          // Both calculators get identical settings, so any difference comes only from how the
          // document is fed in.
          for (TBolCalcDigito* calc : {&m, &inteiro}) {
            calc->MultiplicadorInicial = c.inicial;
            calc->MultiplicadorFinal = c.final_;
            calc->MultiplicadorAtual = c.atual;
            calc->FormulaDigito = c.formula;
          }
          inteiro.Documento.clear();
          for (const std::string_view parte : p.partes) inteiro.Documento.append(parte);
          // A width smaller than the number adds no zeros. The number is not cut.
          inteiro.Documento.append(largura > numero.size() ? largura - numero.size() : 0, '0').append(numero);
          inteiro.Calcular();
          // The result lands in m and must equal the result of running the whole concatenated text
          // through inteiro.
          digito.Calcular(m, {p.partes[0], p.partes[1], p.partes[2]}, numero, largura);
          const std::string onde = std::string(c.nome) + ", documento " + inteiro.Documento;
          ASSERT_EQ(m.SomaDigitos, inteiro.SomaDigitos) << onde;
          ASSERT_EQ(m.ModuloFinal, inteiro.ModuloFinal) << onde;
          ASSERT_EQ(m.DigitoFinal, inteiro.DigitoFinal) << onde;
        }
      }
    }
  }
}

struct DocCase {
  const char* documento;
  // An empty message means the document is valid.
  const char* mensagem;  // "" when valid
};

TEST(Validador, CPF) {
  // For "12345678909", weights 10 to 2 over 123456789 sum to 210, and 210 % 11 = 1 gives first
  // digit 0. Weights 11 to 2 over 1234567890 sum to 255, and 255 % 11 = 2 gives 11 - 2 = 9. Dots
  // and dashes are accepted. A repeated digit gets its own message, "inválido !".
  const DocCase casos[] = {
      {"12345678909", ""},
      {"123.456.789-09", ""},
      {"00000000191", ""},
      {"12345678900", "CPF inválido."},
      {"12345678919", "CPF inválido."},
      {"11111111111", "CPF inválido !"},
      {"00000000000", "CPF inválido !"},
      {"1234567890", "CPF deve ter 11 dígitos. (Apenas números)"},
      {"123456789090", "CPF deve ter 11 dígitos. (Apenas números)"},
      {"1234567890a", "CPF deve ter 11 dígitos. (Apenas números)"},
      {"", "CPF deve ter 11 dígitos. (Apenas números)"},
  };
  for (const auto& c : casos) EXPECT_EQ(bol::ValidarCPF(c.documento), c.mensagem) << c.documento;
}

TEST(Validador, CNPJ) {
  // Unlike CPF, all zeros here gets the checksum message "CNPJ inválido.".
  const DocCase casos[] = {
      {"11222333000181", ""},
      {"11.222.333/0001-81", ""},
      {"12345678000195", ""},
      {"00000000000191", ""},
      {"11222333000182", "CNPJ inválido."},
      {"11222333000191", "CNPJ inválido."},
      {"00000000000000", "CNPJ inválido."},
      {"1122233300018", "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {"112223330001811", "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {"1122233300018x", "CNPJ deve ter 14 dígitos. (Apenas números)"},
  };
  for (const auto& c : casos) EXPECT_EQ(bol::ValidarCNPJ(c.documento), c.mensagem) << c.documento;
}

// Input of the wrong length comes back unchanged.
TEST(Validador, Formatos) {
  EXPECT_EQ(bol::FormatarCPF("12345678909"), "123.456.789-09");
  EXPECT_EQ(bol::FormatarCNPJ("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(bol::FormatarCPF("123"), "123");
  EXPECT_EQ(bol::FormatarCNPJ("123"), "123");
}

}  // namespace
