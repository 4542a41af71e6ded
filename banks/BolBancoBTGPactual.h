#pragma once
// Bank layout of BTG Pactual: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "banks/BolBancoSemRegistros.h"

namespace bol {

// BTG Pactual, bank 208.
class TBolBancoBTGPactual : public TBolBancoSemRegistros {
 public:
  explicit TBolBancoBTGPactual(TBolBanco* AOwner);
};

}  // namespace bol
