#pragma once
// Bank layouts of the Unicred family: the base TBolBancoUnicredRS and bank
// 136 (TBolBancoUnicredES). Construction values; the banks' own operations
// override TBolBancoClass as they are built.
#include "banks/BolBancoSemRegistros.h"

namespace bol {

// Unicred RS (bank 091): the family base that bank 136 builds on.
class TBolBancoUnicredRS : public TBolBancoSemRegistros {
 public:
  explicit TBolBancoUnicredRS(TBolBanco* AOwner);
};

// Unicred do Brasil, bank 136.
class TBolBancoUnicredES : public TBolBancoUnicredRS {
 public:
  explicit TBolBancoUnicredES(TBolBanco* AOwner);
};

}  // namespace bol
