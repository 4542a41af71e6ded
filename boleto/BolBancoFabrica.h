#pragma once
// The layout factory: bank number to layout type (TBolBoleto::GetTipoCobranca)
// and layout type to layout class (CriarBancoClass), each from one table.
// The model knows no bank: the layout classes are listed by the banks
// themselves (banks/BolBancoRegistro.cpp) and reached through
// LayoutsDosBancos.
#include <memory>
#include <span>

#include "boleto/BolEnumeracoes.h"

namespace bol {

class TBolBanco;
class TBolBancoClass;

// One row of the bank-number table. For 637 and 643 the carteira decides:
// read as an integer, CarteiraAlternativa selects TipoAlternativo.
struct TBolLinhaBanco {
  int Numero;
  TBolTipoCobranca Tipo;
  bool Servido;  // one of the twelve banks the program serves, with its own layout
  int CarteiraAlternativa = 0;
  TBolTipoCobranca TipoAlternativo = TBolTipoCobranca::cobNenhum;
};

// Every bank number GetTipoCobranca knows, in ascending order.
std::span<const TBolLinhaBanco> TabelaBancos();

// One row of the layout table: a layout type and the function that builds
// its class.
struct TBolLayoutBanco {
  TBolTipoCobranca Tipo;
  std::unique_ptr<TBolBancoClass> (*Criar)(TBolBanco* banco);
};

// Every layout class of banks/, one row per type. Defined in banks/ and
// called by the factory, so the static library always links it in.
std::span<const TBolLayoutBanco> LayoutsDosBancos();

// A new layout object of the type, owned by the caller, with `banco` as its
// facade. Types without a layout of their own (cobNenhum and the banks the
// program does not serve) get the base layout.
std::unique_ptr<TBolBancoClass> CriarBancoClass(TBolTipoCobranca tipo, TBolBanco* banco);

}  // namespace bol
