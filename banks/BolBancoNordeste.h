#pragma once
// Bank layout of Banco do Nordeste: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Banco do Nordeste, bank 004.
class TBolBancoNordeste : public TBolBancoClass {
 public:
  explicit TBolBancoNordeste(TBolBanco* AOwner);
};

}  // namespace bol
