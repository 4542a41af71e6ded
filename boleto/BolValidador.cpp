/*
 * Computes weighted-sum check digits and validates and formats CPF and CNPJ numbers.
 * TBolCalcDigito::Calcular weighs Documento from the right with a cycling weight, then Concluir
 * turns the sum into a remainder and a digit by the chosen formula. TBolDigitoComPrefixo gives the
 * same results from per-position tables made with its own calc_, and caches the shared prefix's
 * share of the sum for each number width. It falls back to a full Calcular when the number cannot
 * use the tables. The CPF and CNPJ checks strip punctuation, check the length and the digits, and
 * compare two modulo-11 digits.
 */
#include "boleto/BolValidador.h"

#include <iterator>

namespace bol {

void TBolCalcDigito::CalculoPadrao() {
  MultiplicadorInicial = 2;
  MultiplicadorFinal = 9;
  MultiplicadorAtual = 0;
  FormulaDigito = TBolCalcDigFormula::frModulo11;
}

void TBolCalcDigito::Calcular() {
  SomaDigitos = 0;
  ModuloFinal = 0;
  DigitoFinal = 0;

  const int inicial = MultiplicadorInicial;
  const int final_ = MultiplicadorFinal;
  const bool crescente = inicial <= final_;
  const bool modulo10 = FormulaDigito == TBolCalcDigFormula::frModulo10;
  // When the weights fall (inicial above final_), no value lies between them, so the start is
  // always inicial.
  int peso = (inicial <= MultiplicadorAtual && MultiplicadorAtual <= final_) ? MultiplicadorAtual : inicial;

  // One loop per kind of cycle, with nothing to decide per character but
  // whether it is a digit.
  int soma = 0;
  const auto pesar = [&](auto proximo, auto produto) {
    for (auto it = Documento.rbegin(); it != Documento.rend(); ++it) {
      // A character below '0' wraps to a large unsigned value, so only '0'..'9' pass d <= 9; any
      // other character adds 0 but still moves the weight on.
      const unsigned d = static_cast<unsigned char>(*it) - unsigned{'0'};
      soma += produto(d <= 9 ? static_cast<int>(d) * peso : 0);
      peso = proximo(peso);
    }
  };
  // With 2..9 the weights run 2, 3, ... 9, 2, 3; with 9..2 they run 9, 8, ... 2, 9.
  const auto crescendo = [&](int p) { return p >= final_ ? inicial : p + 1; };
  const auto decrescendo = [&](int p) { return p <= final_ ? inicial : p - 1; };
  const auto simples = [](int p) { return p; };
  // Modulo 10 adds the digits of a two-digit product (9 x 2 counts 1 + 8).
  const auto somaDosDigitos = [](int p) { return p > 9 ? p / 10 + p % 10 : p; };
  if (crescente)
    modulo10 ? pesar(crescendo, somaDosDigitos) : pesar(crescendo, simples);
  else
    modulo10 ? pesar(decrescendo, somaDosDigitos) : pesar(decrescendo, simples);
  Concluir(soma);
}

void TBolCalcDigito::Concluir(int soma) {
  SomaDigitos = soma;
  ModuloFinal = 0;
  DigitoFinal = 0;
  switch (FormulaDigito) {
    case TBolCalcDigFormula::frModulo11:
      ModuloFinal = soma % 11;
      // For "123" with weights 2..9, the sum is 3*2 + 2*3 + 1*4 = 16, the remainder is 5 and the
      // digit is 6; remainders 0 and 1 give 0.
      DigitoFinal = ModuloFinal <= 1 ? 0 : 11 - ModuloFinal;
      break;
    case TBolCalcDigFormula::frModulo10PIS:
      ModuloFinal = soma % 11;
      // Remainder 0 gives 11 and remainder 1 gives 10, and both become 0.
      DigitoFinal = 11 - ModuloFinal;
      if (DigitoFinal >= 10) DigitoFinal = 0;
      break;
    case TBolCalcDigFormula::frModulo10:
      ModuloFinal = soma % 10;
      // A sum of 25 gives the digit 5; a sum of 30 gives 10, which becomes 0.
      DigitoFinal = 10 - ModuloFinal;
      if (DigitoFinal >= 10) DigitoFinal = 0;
      break;
  }
}

bool TBolDigitoComPrefixo::MesmosAjustes(const TBolCalcDigito& m) const {
  return m.MultiplicadorInicial == calc_.MultiplicadorInicial && m.MultiplicadorFinal == calc_.MultiplicadorFinal &&
         m.MultiplicadorAtual == calc_.MultiplicadorAtual && m.FormulaDigito == calc_.FormulaDigito;
}

bool TBolDigitoComPrefixo::MesmoPrefixo(std::initializer_list<std::string_view> prefixo) const {
  // Each part's length is compared, so ("12","3") differs from ("1","23") although their bytes
  // join to the same text.
  if (!prefixoValido_ || prefixo.size() != nPartes_) return false;
  // Compared byte by byte inline: the parts are a few characters each, for
  // which a library call per part costs more than the comparison.
  const char* kept = prefixo_.data();
  std::size_t k = 0;
  for (const std::string_view parte : prefixo) {
    if (parte.size() != partes_[k++]) return false;
    for (const char c : parte)
      if (*kept++ != c) return false;
  }
  return true;
}

void TBolDigitoComPrefixo::Calcular(TBolCalcDigito& m, std::initializer_list<std::string_view> prefixo,
                                    std::string_view numero, std::size_t largura) {
  // Somar runs only after these checks, so the tables are indexed within kMaximo and partes_
  // within its 4 entries.
  if (numero.size() > largura || largura > kMaximo || prefixo.size() > std::size(partes_) ||
      !Somar(m, prefixo, numero, largura)) {
    m.Documento.clear();
    for (const std::string_view parte : prefixo) m.Documento.append(parte);
    m.Documento.append(largura > numero.size() ? largura - numero.size() : 0, '0').append(numero);
    m.Calcular();
  }
}

void TBolDigitoComPrefixo::Tabelas(const TBolCalcDigito& m) {
  // The tables are made again only when one of m's four settings differs from those calc_ holds.
  if (tabelas_ && MesmosAjustes(m)) return;
  // The sum is one term per position: a digit's term depends only on its
  // weight, that is on its position from the right.
  calc_.MultiplicadorInicial = m.MultiplicadorInicial;
  calc_.MultiplicadorFinal = m.MultiplicadorFinal;
  calc_.MultiplicadorAtual = m.MultiplicadorAtual;
  calc_.FormulaDigito = m.FormulaDigito;
  // valor_[j][d] is the sum of d followed by j zeros, whose zeros add nothing; with 2..9, j=1 and
  // d=7, "70" gives 7*3 = 21.
  for (std::size_t j = 0; j < kMaximo; ++j) {
    for (int d = 0; d < 10; ++d) {
      calc_.Documento.assign(1, static_cast<char>('0' + d)).append(j, '0');
      calc_.Calcular();
      valor_[j][d] = calc_.SomaDigitos;
    }
  }
  tabelas_ = true;
  // The cached prefix sums were weighed with the old settings.
  prefixoValido_ = false;
}

bool TBolDigitoComPrefixo::Somar(TBolCalcDigito& m, std::initializer_list<std::string_view> prefixo,
                                 std::string_view numero, std::size_t largura) {
  Tabelas(m);
  int soma = 0;
  const char* p = numero.data() + numero.size();
  // numero.size() <= largura <= kMaximo here, so valor stays inside the table.
  for (const int(*valor)[10] = valor_; p != numero.data(); ++valor) {
    const unsigned d = static_cast<unsigned char>(*--p) - unsigned{'0'};
    // A non-digit returns before the prefix cache or m is touched.
    if (d > 9) return false;  // weighed whole by Calcular
    soma += (*valor)[d];
  }
  if (!MesmoPrefixo(prefixo)) {
    prefixo_.clear();
    nPartes_ = 0;
    for (const std::string_view parte : prefixo) {
      prefixo_.append(parte);
      partes_[nPartes_++] = parte.size();
    }
    // A new prefix makes the sum cached for every width stale.
    for (int& s : somaPrefixo_) s = -1;
    prefixoValido_ = true;
  }
  // The widths run 0..kMaximo, hence kMaximo + 1 entries.
  int& somaPrefixo = somaPrefixo_[largura];
  if (somaPrefixo < 0) {
    // The prefix's terms, with the number's positions after it weighing zeros.
    calc_.Documento.assign(prefixo_).append(largura, '0');
    calc_.Calcular();
    somaPrefixo = calc_.SomaDigitos;
  }
  // Only the results are set; m.Documento keeps its text.
  m.Concluir(somaPrefixo + soma);
  return true;
}

namespace {

std::string SemPontuacao(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '.' && c != '/' && c != '-') out += c;
  return out;
}

// Modulo-11 check digit over `digitos` with weights 2..pesoMaximo from the
// right (a remainder below 2 gives 0).
char DigitoModulo11(std::string_view digitos, int pesoMaximo) {
  TBolCalcDigito calc;
  // The other settings stay at the defaults: start at 2, modulo 11.
  calc.MultiplicadorFinal = pesoMaximo;
  calc.Documento.assign(digitos);
  calc.Calcular();
  return static_cast<char>('0' + calc.DigitoFinal);
}

}  // namespace

std::string ValidarCPF(std::string_view documento) {
  const std::string d = SemPontuacao(documento);
  if (d.size() != 11 || !IsAllDigits(d)) return "CPF deve ter 11 dígitos. (Apenas números)";
  // Eleven equal digits are refused before the check digits are computed.
  if (d.find_first_not_of(d[0]) == std::string::npos) return "CPF inválido !";
  // Weights 2, 3, 4 ... from the right with no cycle: 9 and 10 digits never
  // reach a weight above 11, so a cycle 2..11 is the same thing.
  const char dv1 = DigitoModulo11(std::string_view(d).substr(0, 9), 11);
  // The second digit weighs the first nine digits and dv1.
  const char dv2 = DigitoModulo11(d.substr(0, 9) + dv1, 11);
  if (d[9] != dv1 || d[10] != dv2) return "CPF inválido.";
  return {};
}

std::string ValidarCNPJ(std::string_view documento) {
  const std::string d = SemPontuacao(documento);
  if (d.size() != 14 || !IsAllDigits(d)) return "CNPJ deve ter 14 dígitos. (Apenas números)";
  if (d == "00000000000000") return "CNPJ inválido.";
  // The CNPJ cycles its weights 2..9.
  const char dv1 = DigitoModulo11(std::string_view(d).substr(0, 12), 9);
  const char dv2 = DigitoModulo11(d.substr(0, 12) + dv1, 9);
  if (d[12] != dv1 || d[13] != dv2) return "CNPJ inválido.";
  return {};
}

std::string FormatarCPF(std::string_view d) {
  // A text of any other length is not checked for digits.
  if (d.size() != 11) return std::string(d);
  std::string s;
  s.reserve(14);
  s.append(d.substr(0, 3)).append(".").append(d.substr(3, 3)).append(".");
  s.append(d.substr(6, 3)).append("-").append(d.substr(9, 2));
  return s;
}

std::string FormatarCNPJ(std::string_view d) {
  if (d.size() != 14) return std::string(d);
  std::string s;
  s.reserve(18);
  s.append(d.substr(0, 2)).append(".").append(d.substr(2, 3)).append(".");
  s.append(d.substr(5, 3)).append("/").append(d.substr(8, 4)).append("-").append(d.substr(12, 2));
  return s;
}

}  // namespace bol
