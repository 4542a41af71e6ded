#pragma once
// Bank layout of Banco Daycoval: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Banco Daycoval, bank 707.
class TBolBancoDaycoval : public TBolBancoClass {
 public:
  explicit TBolBancoDaycoval(TBolBanco* AOwner);
};

}  // namespace bol
