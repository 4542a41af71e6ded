#pragma once
// Bank layout of Banco do Brasil: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Banco do Brasil, bank 001.
class TBolBancoBrasil : public TBolBancoClass {
 public:
  explicit TBolBancoBrasil(TBolBanco* AOwner);
};

}  // namespace bol
