#pragma once
// Bank layout of Banco BS2: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "banks/BolBancoSemRegistros.h"

namespace bol {

// Banco BS2, bank 218.
class TBolBancoBS2 : public TBolBancoSemRegistros {
 public:
  explicit TBolBancoBS2(TBolBanco* AOwner);
};

}  // namespace bol
