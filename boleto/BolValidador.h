#pragma once
// The weighted-sum check-digit engine of the boleto model and the CPF/CNPJ
// validator.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "boleto/BolEnumeracoes.h"

namespace bol {

// One weighted-sum check-digit routine, parameterised by its weights and by
// the formula that turns the sum into a digit. The settings persist between
// uses: every caller sets what it relies on (as a rule CalculoPadrao() first,
// then its own weights), assigns Documento, calls Calcular() and reads
// DigitoFinal or ModuloFinal. Calcular() never fails and allocates nothing;
// assigning Documento reuses the capacity of the previous text.
class TBolCalcDigito {
 public:
  // Digits to weigh, rightmost first; any other character counts as 0 and
  // still takes its weight.
  std::string Documento;
  int MultiplicadorInicial = 2;  // first weight, and the one the cycle returns to
  int MultiplicadorFinal = 9;    // last weight of the cycle
  // Starting weight, used only when it lies between the two above (inclusive).
  int MultiplicadorAtual = 0;
  TBolCalcDigFormula FormulaDigito = TBolCalcDigFormula::frModulo11;

  int SomaDigitos = 0;   // result: the weighted sum
  int ModuloFinal = 0;   // result: the remainder of the sum
  int DigitoFinal = 0;   // result: the check digit, 0 to 9

  // Weights 2 to 9 from the right, modulo 11; Documento and results stay.
  void CalculoPadrao();
  void Calcular();
  // The results of the weighted sum `soma`, as Calcular sets them.
  void Concluir(int soma);
};

// The check digit of documents made of a prefix most of them share (the
// beneficiary's agency, account, carteira) and a short number of their own
// (a nosso número), with the results Calcular gives over the whole text: the
// prefix's share of the sum is weighed once while the prefix, the number's
// width and the calculator's settings stay the same, and each digit of the
// number is looked up in a table of what its position's weight makes of it,
// made once per settings. Nothing is built per document.
class TBolDigitoComPrefixo {
 public:
  // m's results as m.Calcular() gives them for Documento = the parts of
  // `prefixo` one after the other, then `numero` zero-filled on the left to
  // `largura` characters. m.Documento is assigned that text only when the
  // number is not digits or is wider than the tables (then it is weighed
  // by Calcular itself); otherwise it is left as it was.
  void Calcular(TBolCalcDigito& m, std::initializer_list<std::string_view> prefixo, std::string_view numero,
                std::size_t largura);

 private:
  static constexpr std::size_t kMaximo = 16;  // the widest number the tables take

  bool MesmosAjustes(const TBolCalcDigito& m) const;
  // The lookup tables for m's settings (made again when they changed).
  void Tabelas(const TBolCalcDigito& m);
  // m's results from the tables; false, m untouched, when the number is not digits.
  bool Somar(TBolCalcDigito& m, std::initializer_list<std::string_view> prefixo, std::string_view numero,
             std::size_t largura);
  bool MesmoPrefixo(std::initializer_list<std::string_view> prefixo) const;

  TBolCalcDigito calc_;  // its settings are those the tables were made with
  bool tabelas_ = false;
  int valor_[kMaximo][10] = {};  // [position from the right][digit]
  std::string prefixo_;
  std::size_t partes_[4] = {};
  std::size_t nPartes_ = 0;
  bool prefixoValido_ = false;
  int somaPrefixo_[kMaximo + 1] = {};  // by the number's width; -1 not yet weighed
};

// Validation of a CPF or CNPJ. The characters ".", "/" and "-" are ignored;
// short numbers are not padded. Each returns the empty text for a valid
// number and otherwise the message to show, as:
//   "CPF deve ter 11 dígitos. (Apenas números)", "CPF inválido !" (eleven equal
//   digits), "CPF inválido." (check digits), "CNPJ deve ter 14 dígitos. (Apenas
//   números)", "CNPJ inválido." (all zeros or check digits).
std::string ValidarCPF(std::string_view documento);
std::string ValidarCNPJ(std::string_view documento);

// "123.456.789-09" from 11 digits and "12.345.678/0001-95" from 14 digits;
// any other text comes back unchanged.
std::string FormatarCPF(std::string_view digitos);
std::string FormatarCNPJ(std::string_view digitos);

}  // namespace bol
