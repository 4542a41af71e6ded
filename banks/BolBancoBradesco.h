#pragma once
// Bank layout of Bradesco: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Bradesco, bank 237.
class TBolBancoBradesco : public TBolBancoClass {
 public:
  explicit TBolBancoBradesco(TBolBanco* AOwner);
};

}  // namespace bol
