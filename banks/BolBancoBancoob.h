#pragma once
// Bank layout of Sicoob: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Sicoob, bank 756.
class TBolBancoob : public TBolBancoClass {
 public:
  explicit TBolBancoob(TBolBanco* AOwner);
};

}  // namespace bol
