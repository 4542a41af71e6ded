#pragma once
// Bank layout of Banco Daycoval: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "banks/BolBancoSemRegistros.h"

namespace bol {

// Banco Daycoval, bank 707.
class TBolBancoDaycoval : public TBolBancoSemRegistros {
 public:
  explicit TBolBancoDaycoval(TBolBanco* AOwner);
};

}  // namespace bol
