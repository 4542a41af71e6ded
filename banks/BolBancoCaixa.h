#pragma once
// Bank layout of Caixa Econômica Federal: construction values; the bank's own
// operations override TBolBancoClass as they are built.
#include "boleto/BolBancoClass.h"

namespace bol {

// Caixa Econômica Federal, bank 104.
class TBolCaixaEconomica : public TBolBancoClass {
 public:
  explicit TBolCaixaEconomica(TBolBanco* AOwner);
};

}  // namespace bol
