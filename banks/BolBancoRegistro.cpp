// The bank layouts as the factory of boleto/ builds them: one row per layout
// type. A new bank layout is added here and nowhere in boleto/.
#include "banks/BolBancoBS2.h"
#include "banks/BolBancoBTGPactual.h"
#include "banks/BolBancoBancoob.h"
#include "banks/BolBancoBradesco.h"
#include "banks/BolBancoBrasil.h"
#include "banks/BolBancoC6.h"
#include "banks/BolBancoCaixa.h"
#include "banks/BolBancoCresol.h"
#include "banks/BolBancoDaycoval.h"
#include "banks/BolBancoItau.h"
#include "banks/BolBancoNordeste.h"
#include "banks/BolBancoUnicred.h"
#include "boleto/BolBancoFabrica.h"

namespace bol {

namespace {

using T = TBolTipoCobranca;

template <class Layout>
std::unique_ptr<TBolBancoClass> Criar(TBolBanco* banco) {
  return std::make_unique<Layout>(banco);
}

// The two family bases (Unicred RS, Cresol SCRS) are built for their own
// types too, though no served bank number selects them.
constexpr TBolLayoutBanco kLayouts[] = {
    {T::cobBancoDoBrasil, &Criar<TBolBancoBrasil>},
    {T::cobBancoDoNordeste, &Criar<TBolBancoNordeste>},
    {T::cobCaixaEconomica, &Criar<TBolCaixaEconomica>},
    {T::cobBancoCresol, &Criar<TBolBancoCresol>},
    {T::cobBancoCresolSCRS, &Criar<TBolBancoCresolSCRS>},
    {T::cobUnicredES, &Criar<TBolBancoUnicredES>},
    {T::cobUnicredRS, &Criar<TBolBancoUnicredRS>},
    {T::cobBTGPactual, &Criar<TBolBancoBTGPactual>},
    {T::cobBS2, &Criar<TBolBancoBS2>},
    {T::cobBradesco, &Criar<TBolBancoBradesco>},
    {T::cobBancoC6, &Criar<TBolBancoC6>},
    {T::cobItau, &Criar<TBolBancoItau>},
    {T::cobDaycoval, &Criar<TBolBancoDaycoval>},
    {T::cobBancoob, &Criar<TBolBancoob>},
};

}  // namespace

std::span<const TBolLayoutBanco> LayoutsDosBancos() { return kLayouts; }

}  // namespace bol
