/*
 * Maps bank numbers to layout types and layout types to layout objects. GetTipoCobranca scans
 * kBancos for the bank number. Where a row has a CarteiraAlternativa, the carteira is parsed as an
 * integer and picks between two types. CriarBancoClass scans the layout table from banks/ and
 * falls back to the base TBolBancoClass.
 */
#include "boleto/BolBancoFabrica.h"

#include <algorithm>

#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using T = TBolTipoCobranca;

// Several numbers share a type (8, 33 and 353 all give cobSantander); only 637 and 643 set an
// alternative carteira.
constexpr TBolLinhaBanco kBancos[] = {
    {1, T::cobBancoDoBrasil, true},
    {3, T::cobBancoDaAmazonia, false},
    {4, T::cobBancoDoNordeste, true},
    {8, T::cobSantander, false},
    {21, T::cobBanestes, false},
    {25, T::cobBancoAlfa, false},
    {33, T::cobSantander, false},
    {41, T::cobBanrisul, false},
    {47, T::cobBanese, false},
    {70, T::cobBRB, false},
    {77, T::cobBancoInter, false},
    {84, T::cobUniprimeNortePR, false},
    {85, T::cobBancoCECRED, false},
    {91, T::cobUnicredRS, false},
    {97, T::cobCrediSIS, false},
    {99, T::cobUniprime, false},
    {104, T::cobCaixaEconomica, true},
    {133, T::cobBancoCresol, true},
    {136, T::cobUnicredES, true},
    {174, T::cobBancoPefisa, false},
    {208, T::cobBTGPactual, true},
    {212, T::cobBancoOriginal, false},
    {218, T::cobBS2, true},
    {224, T::cobBancoFibra, false},
    {237, T::cobBradesco, true},
    {246, T::cobBancoABCBrasil, false},
    {274, T::cobMoneyPlus, false},
    {329, T::cobBancoQITechSCD, false},
    {336, T::cobBancoC6, true},
    {341, T::cobItau, true},
    {353, T::cobSantander, false},
    {389, T::cobBancoMercantil, false},
    {399, T::cobHSBC, false},
    {422, T::cobBancoSafra, false},
    {457, T::cobBancoUY3, false},
    {604, T::cobBancoIndustrialBrasil, false},
    {633, T::cobBancoRendimento, false},
    {637, T::cobBancoSofisaSantander, false, 109, T::cobBancoSofisaItau},
    {643, T::cobBancoPine, false, 9, T::cobBancoPineBradesco},
    {655, T::cobBancoVotorantim, false},
    {707, T::cobDaycoval, true},
    {745, T::cobCitiBank, false},
    {748, T::cobSicred, false},
    {756, T::cobBancoob, true},
};

}  // namespace

std::span<const TBolLinhaBanco> TabelaBancos() { return kBancos; }

std::unique_ptr<TBolBancoClass> CriarBancoClass(TBolTipoCobranca tipo, TBolBanco* banco) {
  // The first row whose Tipo matches builds the object, so a duplicate later row is never reached.
  for (const TBolLayoutBanco& l : LayoutsDosBancos())
    if (l.Tipo == tipo) return l.Criar(banco);
  // Types absent from the layout table get the base class.
  return std::make_unique<TBolBancoClass>(banco);
}

TBolTipoCobranca TBolBoleto::GetTipoCobranca(int NumeroBanco, std::string_view Carteira) {
  const auto it = std::find_if(std::begin(kBancos), std::end(kBancos),
                               [&](const TBolLinhaBanco& l) { return l.Numero == NumeroBanco; });
  if (it == std::end(kBancos))
    throw EBolError("Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: " + IntToStr(NumeroBanco));
  // Rows without an alternative never look at Carteira, so a non-numeric carteira is accepted
  // here.
  if (it->CarteiraAlternativa == 0) return it->Tipo;
  const std::string_view texto = Trim(Carteira);
  // INT64_MIN marks a failed parse.
  const int64_t carteira = StrToInt64Def(texto, INT64_MIN);
  // The message quotes Carteira as passed in, not the trimmed text.
  if (carteira == INT64_MIN) throw EBolError("'" + std::string(Carteira) + "' não é um valor inteiro válido");
  // Bank 643 with carteira 9 gives cobBancoPineBradesco; any other integer gives cobBancoPine.
  return carteira == it->CarteiraAlternativa ? it->TipoAlternativo : it->Tipo;
}

}  // namespace bol
