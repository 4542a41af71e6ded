#pragma once
// Small helpers that several bank layouts share word for word: the amount
// the records write for a value that may be negative, and the file's own
// occurrence code kept on a return title whose code the layout's tables do
// not give back. Internal to banks/.
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"
#include "boleto/BolTexto.h"

namespace bol::banco_comum {

// After a return title got its occurrence type from the file's code: a code
// outside the tables reads as toRetornoOutrasOcorrencias, whose code back is
// "02" (entry confirmed), and a code the bank reuses for a type (Bradesco's
// 20 and 46 in CNAB 240) gives back the other one. The file's own code is then
// kept as OcorrenciaOriginal.CodigoOriginal, so that later steps tell them
// apart. Two blanks are the code 00, as the readers take them.
inline void GuardarCodigoOriginal(TBolBancoClass& layout, TBolTitulo& titulo, std::string_view codigoArquivo) {
  const std::string codigo = Trim(codigoArquivo).empty() ? std::string("00") : std::string(codigoArquivo);
  if (layout.TipoOcorrenciaToCod(titulo.OcorrenciaOriginal.Tipo) != codigo)
    titulo.OcorrenciaOriginal.CodigoOriginal = codigo;
}

// A money value, or zero when it is not above zero (the records write no
// negative amounts).
inline Money Positivo(Money v) { return v > Money() ? v : Money(); }

}  // namespace bol::banco_comum
