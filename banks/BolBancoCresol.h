#pragma once
// Bank layouts of the Cresol family: the base TBolBancoCresolSCRS and bank
// 133 (TBolBancoCresol). Construction values; the banks' own operations
// override TBolBancoClass as they are built.
#include "banks/BolBancoSemRegistros.h"

namespace bol {

// Cresol SC/RS: a correspondent layout presented as Bradesco (237) with
// correspondent 133; the family base that bank 133 builds on.
class TBolBancoCresolSCRS : public TBolBancoSemRegistros {
 public:
  explicit TBolBancoCresolSCRS(TBolBanco* AOwner);
};

// Cresol, bank 133.
class TBolBancoCresol : public TBolBancoCresolSCRS {
 public:
  explicit TBolBancoCresol(TBolBanco* AOwner);
};

}  // namespace bol
