#pragma once
// What the Bradesco (237) and Itaú (341) layouts share besides the functions of
// banks/BolBancoComum.h: the control fields of their CNAB 240 detail segments and the
// remittance movement code of a command taken from a per-layout table.
// Internal to banks/; no other layout includes it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "banks/BolBancoComum.h"
#include "boleto/BolBancoClass.h"
#include "boleto/BolFebraban240.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"

namespace bol::banco_comum {

// The control fields of the CNAB 240 detail segments of these layouts
// (cnab::febraban::Segmento), with the names their manuals give them: the
// context gives `banco` and `sequencia` (integers) and `movimento` (text,
// the movement code; one that does not fit its two digits is refused).
template <class Ctx>
inline constexpr cnab::febraban::Controle<Ctx> kControle240{
    [](const Ctx& c) { return static_cast<std::int64_t>(c.banco); },
    [](const Ctx& c) { return static_cast<std::int64_t>(c.sequencia); },
    [](const Ctx& c) { return std::string_view(c.movimento); },
    {.banco = "código do banco",
     .reservado = "reservado",
     .movimento = "código de movimento",
     .dadosSegmento = "dados do segmento"}};

// The layout's calculator set for the nosso número's check digit as the base
// CalcularDigitoVerificador sets it: the standard values, then the layout's
// own weights where it has them.
inline TBolCalcDigito& ModuloDoNossoNumero(TBolBancoClass& layout) {
  TBolCalcDigito& m = layout.Modulo();
  m.CalculoPadrao();
  if (layout.ModuloMultiplicadorInicial() > 0) m.MultiplicadorInicial = layout.ModuloMultiplicadorInicial();
  if (layout.ModuloMultiplicadorFinal() > 0) m.MultiplicadorFinal = layout.ModuloMultiplicadorFinal();
  if (layout.ModuloMultiplicadorAtual() > 0) m.MultiplicadorAtual = layout.ModuloMultiplicadorAtual();
  return m;
}

// Whether `s` is one of the codes of `lista` (a carteira among a layout's
// few), compared character by character inline: for codes of a few
// characters a library call per entry costs more than the comparison.
template <std::size_t N>
bool UmDosCodigos(const std::string_view (&lista)[N], std::string_view s) {
  for (const std::string_view e : lista) {
    if (e.size() != s.size()) continue;
    std::size_t i = 0;
    while (i < e.size() && e[i] == s[i]) ++i;
    if (i == e.size()) return true;
  }
  return false;
}

// One row of a movement-code table: the code a command is written with in a
// CNAB 240 and in a CNAB 400 remittance.
struct CodigoMovimento {
  TBolTipoOcorrencia tipo;
  std::string_view cnab240;
  std::string_view cnab400;
};

// A movement-code table as two arrays indexed by the command, one per layout,
// built at compile time: a command the table does not list is "01"
// (register), and of two rows for the same command the first one counts.
struct IndiceMovimentos {
  std::array<std::string_view, EnumCount<TBolTipoOcorrencia>()> cnab240{}, cnab400{};

  template <std::size_t N>
  constexpr explicit IndiceMovimentos(const CodigoMovimento (&tabela)[N]) {
    cnab240.fill("01");
    cnab400.fill("01");
    for (std::size_t i = N; i-- > 0;) {
      const auto k = static_cast<std::size_t>(Ord(tabela[i].tipo));
      cnab240[k] = tabela[i].cnab240;
      cnab400[k] = tabela[i].cnab400;
    }
  }

  // The code of `tipo` for the component's LayoutRemessa.
  constexpr std::string_view Codigo(TBolTipoOcorrencia tipo, TBolLayoutRemessa layout) const {
    const auto k = static_cast<std::size_t>(Ord(tipo));
    if (k >= cnab400.size()) return "01";
    return layout == TBolLayoutRemessa::c240 ? cnab240[k] : cnab400[k];
  }
};

// The last value computed from a text, kept while the text stays the same:
// the values a remittance takes from the beneficiary or from settings most
// titles share (carteira, document kind) are computed once per file instead
// of once per title. `calcular` may throw; the kept value is then left as it
// was, for its own text.
template <class V>
class PorTexto {
 public:
  template <class F>
  const V& Obter(std::string_view texto, F&& calcular) {
    if (!valido_ || texto != chave_) {
      V v = calcular();
      chave_.assign(texto);
      valor_ = std::move(v);
      valido_ = true;
    }
    return valor_;
  }

 private:
  std::string chave_;
  V valor_{};
  bool valido_ = false;
};

// A text for a field of an Upper record (a message line most titles share):
// one outside printable ASCII goes as its MaiusculasSemAcentos form, which
// the line writer would make before fitting it into the field, converted once
// while the text stays the same instead of once per title. The writer then
// fits it as it fits the converted text. A plain text goes as it is.
inline std::string_view TextoDoRegistro(PorTexto<std::string>& convertido, std::string_view texto) {
  if (reg::detail::PlainAscii(texto.data(), texto.size())) return texto;
  const std::string& c = convertido.Obter(texto, [&] { return MaiusculasSemAcentos(texto); });
  return reg::detail::PlainAscii(c.data(), c.size()) ? std::string_view(c) : texto;
}

}  // namespace bol::banco_comum
