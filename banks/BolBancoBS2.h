#pragma once
// Bank layout of Banco BS2: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Banco BS2, bank 218.
class TBolBancoBS2 : public TBolBancoClass {
 public:
  explicit TBolBancoBS2(TBolBanco* AOwner);
};

}  // namespace bol
