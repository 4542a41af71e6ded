#pragma once
// The lookups of a bank's occurrence code table, made once when the program
// is built: for every two-digit code and for every occurrence type, the row
// a search of the table's rows in order would find. A return reads a code
// and gives back a type's code for every title; with the index each is one
// array read instead of a walk over the table's rows.
//
//   constexpr auto kIndice400 = CodeIndex<Ocorrencia>(
//       [](const Ocorrencia& o) { return true; },   // rows a code finds
//       [](const Ocorrencia& o) { return true; },   // rows a type finds
//       kOcorrencias400, kOcorrenciasComuns);        // searched in this order
//   const Ocorrencia* o = kIndice400.PorCodigo(codigo);   // nullptr: none
#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "boleto/BolEnumeracoes.h"

namespace bol {

template <class Linha>
class CodeIndex {
 public:
  // Codes 0..99, the occurrence codes of every layout.
  static constexpr int kCodigos = 100;
  static constexpr std::size_t kTipos = EnumCount<TBolTipoOcorrencia>();

  // `porCodigo(linha)` and `porTipo(linha)`: whether a search by code (by
  // type) may find the row. Rows carry `codigo` (int) and `tipo`.
  template <class PorCodigo, class PorTipo, class... Tabelas>
  consteval CodeIndex(PorCodigo porCodigo, PorTipo porTipo, const Tabelas&... tabelas) {
    (Indexar(std::span<const Linha>(tabelas), porCodigo, porTipo), ...);
  }

  // The first row of the code (nullptr when none, or outside 0..99).
  constexpr const Linha* PorCodigo(int codigo) const {
    return codigo >= 0 && codigo < kCodigos ? porCodigo_[static_cast<std::size_t>(codigo)] : nullptr;
  }
  // The first row of the type (nullptr when none).
  constexpr const Linha* PorTipo(TBolTipoOcorrencia tipo) const {
    const auto i = static_cast<std::size_t>(tipo);
    return i < kTipos ? porTipo_[i] : nullptr;
  }

 private:
  template <class PorCodigo, class PorTipo>
  consteval void Indexar(std::span<const Linha> tabela, PorCodigo porCodigo, PorTipo porTipo) {
    for (const Linha& l : tabela) {
      // A code outside 0..99 stops the build here: the index would miss it.
      if (l.codigo < 0 || l.codigo >= kCodigos) throw "código de ocorrência fora de 0..99";
      const auto c = static_cast<std::size_t>(l.codigo), t = static_cast<std::size_t>(l.tipo);
      if (porCodigo(l) && !porCodigo_[c]) porCodigo_[c] = &l;
      if (porTipo(l) && !porTipo_[t]) porTipo_[t] = &l;
    }
  }

  std::array<const Linha*, kCodigos> porCodigo_{};
  std::array<const Linha*, kTipos> porTipo_{};
};

// A two-digit code as a return file writes it ("06").
inline std::string CodigoDoisDigitos(int codigo) {
  return std::string{static_cast<char>('0' + codigo / 10 % 10), static_cast<char>('0' + codigo % 10)};
}

}  // namespace bol
