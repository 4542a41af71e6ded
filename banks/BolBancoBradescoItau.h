#pragma once
// What the Bradesco (237) and Itaú (341) layouts share besides the helpers of
// banks/BolBancoComum.h: the start of their CNAB 240 detail segments and the
// remittance movement code of a command taken from a per-layout table.
// Internal to banks/; no other layout includes it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "banks/BolBancoComum.h"
#include "boleto/BolBancoClass.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol::banco_comum {

// The fields every CNAB 240 detail segment of these layouts starts with, the
// rest of the record blank: a segment's own table overrides the letter at 14
// and splits 18-240 into its fields (reg::Override). The context gives
// `banco` and `sequencia` (integers) and `movimento` (text, the movement
// code; one that does not fit its two digits is refused).
template <class Ctx>
inline constexpr reg::Field<Ctx> kSegmentoComum[] = {
    {"código do banco", 1, 3, reg::Num, [](const Ctx& c) { return static_cast<std::int64_t>(c.banco); }},
    {"lote de serviço", 4, 7, reg::Num, reg::Lit("0001")},
    {"tipo de registro", 8, 8, reg::Num, reg::Lit("3")},
    {"número sequencial do registro no lote", 9, 13, reg::Num,
     [](const Ctx& c) { return static_cast<std::int64_t>(c.sequencia); }},
    {"código do segmento", 14, 14, reg::Alpha, reg::Blanks},
    {"reservado", 15, 15, reg::Alpha, reg::Blanks},
    {"código de movimento", 16, 17, reg::Num, [](const Ctx& c) { return std::string_view(c.movimento); }, reg::Fail},
    {"dados do segmento", 18, 240, reg::Alpha, reg::Blanks},
};

// One row of a movement-code table: the code a command is written with in a
// CNAB 240 and in a CNAB 400 remittance.
struct CodigoMovimento {
  TBolTipoOcorrencia tipo;
  std::string_view cnab240;
  std::string_view cnab400;
};

// The code of `tipo` for the component's LayoutRemessa; "01" (register) for a
// command the table does not list.
inline std::string CodigoMovimentoRemessa(std::span<const CodigoMovimento> tabela, TBolTipoOcorrencia tipo,
                                          TBolLayoutRemessa layout) {
  for (const CodigoMovimento& m : tabela)
    if (m.tipo == tipo) return std::string(layout == TBolLayoutRemessa::c240 ? m.cnab240 : m.cnab400);
  return "01";
}

}  // namespace bol::banco_comum
