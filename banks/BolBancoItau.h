#pragma once
// Bank layout of Itaú: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Itaú, bank 341.
class TBolBancoItau : public TBolBancoClass {
 public:
  explicit TBolBancoItau(TBolBanco* AOwner);
};

}  // namespace bol
