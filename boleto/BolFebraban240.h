#pragma once
// The control fields of the FEBRABAN CNAB 240 records, declared once for
// every layout: what a file header, a batch header, a detail segment, a
// batch trailer and a file trailer hold before their own fields (the bank's
// code, the batch, the record type, the segment's number, letter and
// movement code; the file trailer whole but for its record count).
//
// Each function gives a table of the record engine (reg::Table) whose part
// after the control fields is one blank field: a layout's record is that
// table with its own fields over that part (reg::Override), and over any
// control field its manual writes otherwise (Caixa's batch header has "00"
// at 12-13):
//
//   constexpr febraban::Controle<Titulo240> k240{kCodigoBanco, &Sequencia, &Movimento};
//   constexpr auto kSegmentoP = reg::Override(febraban::Segmento(k240, 'P'), kCamposP);
//   constexpr reg::Record kRegSegmentoP{"segmento P", 240, kSegmentoP, reg::Upper};
//
// The layout gives the sources that differ between banks (the bank's code,
// a literal or the layout's number; the segment's number and movement code
// from its context) and, where its manual names a control field otherwise,
// that name (Nomes): a refusal names the field as the manual does.
// Everything here is constexpr data: the records compile as any other table
// (LineWriter::Write<R>), with no cost of their own.
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "boleto/BolRegistro.h"

namespace bol::cnab::febraban {

// The names of the control fields, as the layout's document gives them.
struct Nomes {
  std::string_view banco = "código do banco na compensação";
  std::string_view lote = "lote de serviço";
  std::string_view tipo = "tipo de registro";
  std::string_view reservado = "uso exclusivo FEBRABAN/CNAB";
  // Batch header
  std::string_view operacao = "tipo de operação";
  std::string_view servico = "tipo de serviço";
  std::string_view versaoLote = "número da versão do layout do lote";
  // Segments
  std::string_view sequencia = "número sequencial do registro no lote";
  std::string_view segmento = "código do segmento";
  std::string_view movimento = "código de movimento remessa";
  std::string_view dadosSegmento = "campos do segmento";
  // File trailer
  std::string_view lotes = "quantidade de lotes do arquivo";
  std::string_view registros = "quantidade de registros do arquivo";
  std::string_view contas = "quantidade de contas para conciliação";
};

// What a layout's detail segments take from their context: the bank's
// code (1-3), the segment's number in the batch (9-13) and its movement
// code (16-17, two digits; a longer one is refused).
template <class Ctx>
struct Controle {
  reg::Source<Ctx> banco;
  reg::Source<Ctx> sequencia{};
  reg::Source<Ctx> movimento{};
  Nomes nomes{};
};

namespace detail {
inline constexpr char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The segment letter `l` (A to Z) as a literal of static storage.
constexpr reg::Literal Letra(char l) {
  return reg::Lit(std::string_view(kLetras + (l - 'A'), 1));
}
template <class Ctx, std::size_t N>
constexpr reg::Table<Ctx, N> Tabela(const reg::Field<Ctx> (&campos)[N]) {
  reg::Table<Ctx, N> t;
  for (const reg::Field<Ctx>& f : campos) t.items[t.count++] = f;
  return t;
}
}  // namespace detail

// A detail segment (record type 3) up to its movement code, the segment's
// letter from `letra`; 18-240 are the segment's own.
template <class Ctx>
constexpr reg::Table<Ctx, 8> Segmento(const Controle<Ctx>& c, std::type_identity_t<reg::Source<Ctx>> letra) {
  const Nomes& n = c.nomes;
  const reg::Field<Ctx> campos[] = {
      {n.banco, 1, 3, reg::Num, c.banco},
      {n.lote, 4, 7, reg::Num, reg::Lit("0001")},
      {n.tipo, 8, 8, reg::Num, reg::Lit("3")},
      {n.sequencia, 9, 13, reg::Num, c.sequencia},
      {n.segmento, 14, 14, reg::Alpha, letra},
      {n.reservado, 15, 15, reg::Alpha, reg::Blanks},
      {n.movimento, 16, 17, reg::Num, c.movimento, reg::Fail},
      {n.dadosSegmento, 18, 240, reg::Alpha, reg::Blanks},
  };
  return detail::Tabela(campos);
}
// The segment of letter `letra` ('P', 'Q', ...).
template <class Ctx>
constexpr reg::Table<Ctx, 8> Segmento(const Controle<Ctx>& c, char letra) {
  return Segmento(c, reg::Source<Ctx>(detail::Letra(letra)));
}

// File header (record type 0) up to its filler at 9-17; 18-240 are the
// layout's.
template <class Ctx>
constexpr reg::Table<Ctx, 5> HeaderArquivo(reg::Source<Ctx> banco, const Nomes& n = {}) {
  const reg::Field<Ctx> campos[] = {
      {n.banco, 1, 3, reg::Num, banco},
      {n.lote, 4, 7, reg::Num, reg::Lit("0000")},
      {n.tipo, 8, 8, reg::Num, reg::Lit("0")},
      {n.reservado, 9, 17, reg::Alpha, reg::Blanks},
      {"campos do header de arquivo", 18, 240, reg::Alpha, reg::Blanks},
  };
  return detail::Tabela(campos);
}

// Batch header (record type 1) of a collection batch ("R", service "01")
// up to its filler at 17, the layout version of the batch from `versao`;
// 18-240 are the layout's.
template <class Ctx>
constexpr reg::Table<Ctx, 9> HeaderLote(reg::Source<Ctx> banco, reg::Source<Ctx> versao, const Nomes& n = {}) {
  const reg::Field<Ctx> campos[] = {
      {n.banco, 1, 3, reg::Num, banco},
      {n.lote, 4, 7, reg::Num, reg::Lit("0001")},
      {n.tipo, 8, 8, reg::Num, reg::Lit("1")},
      {n.operacao, 9, 9, reg::Alpha, reg::Lit("R")},
      {n.servico, 10, 11, reg::Num, reg::Lit("01")},
      {n.reservado, 12, 13, reg::Alpha, reg::Blanks},
      {n.versaoLote, 14, 16, reg::Num, versao},
      {n.reservado, 17, 17, reg::Alpha, reg::Blanks},
      {"campos do header de lote", 18, 240, reg::Alpha, reg::Blanks},
  };
  return detail::Tabela(campos);
}

// Batch trailer (record type 5) up to its filler at 9-17; 18-240 (the
// batch's counts and totals) are the layout's.
template <class Ctx>
constexpr reg::Table<Ctx, 5> TrailerLote(reg::Source<Ctx> banco, const Nomes& n = {}) {
  const reg::Field<Ctx> campos[] = {
      {n.banco, 1, 3, reg::Num, banco},
      {n.lote, 4, 7, reg::Num, reg::Lit("0001")},
      {n.tipo, 8, 8, reg::Num, reg::Lit("5")},
      {n.reservado, 9, 17, reg::Alpha, reg::Blanks},
      {"campos do trailer de lote", 18, 240, reg::Alpha, reg::Blanks},
  };
  return detail::Tabela(campos);
}

// File trailer (record type 9) of a file of one batch, whole: the file's
// records counted by `registros`, no accounts for reconciliation.
template <class Ctx>
constexpr reg::Table<Ctx, 8> TrailerArquivo(reg::Source<Ctx> banco, reg::Source<Ctx> registros,
                                            const Nomes& n = {}) {
  const reg::Field<Ctx> campos[] = {
      {n.banco, 1, 3, reg::Num, banco},
      {n.lote, 4, 7, reg::Num, reg::Lit("9999")},
      {n.tipo, 8, 8, reg::Num, reg::Lit("9")},
      {n.reservado, 9, 17, reg::Alpha, reg::Blanks},
      {n.lotes, 18, 23, reg::Num, reg::Lit("000001")},
      {n.registros, 24, 29, reg::Num, registros},
      {n.contas, 30, 35, reg::Num, reg::Zeros},
      {n.reservado, 36, 240, reg::Alpha, reg::Blanks},
  };
  return detail::Tabela(campos);
}

}  // namespace bol::cnab::febraban
