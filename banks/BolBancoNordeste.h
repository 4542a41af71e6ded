#pragma once
// Bank layout of Banco do Nordeste: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "banks/BolBancoSemRegistros.h"

namespace bol {

// Banco do Nordeste, bank 004.
class TBolBancoNordeste : public TBolBancoSemRegistros {
 public:
  explicit TBolBancoNordeste(TBolBanco* AOwner);
};

}  // namespace bol
