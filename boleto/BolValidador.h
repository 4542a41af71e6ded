#pragma once
// The weighted-sum check-digit engine of the boleto model and the CPF/CNPJ
// validator.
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
