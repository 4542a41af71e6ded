#pragma once
// Bank layout of C6 Bank: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "banks/BolBancoSemRegistros.h"

namespace bol {

// C6 Bank, bank 336.
class TBolBancoC6 : public TBolBancoSemRegistros {
 public:
  explicit TBolBancoC6(TBolBanco* AOwner);
};

}  // namespace bol
