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
//
// The file header's body (18-240) is FEBRABAN's too: HeaderArquivo with a
// CorpoHeaderArquivo gives the whole record from the layout's sources, each
// with what the manual changes in that field (its name, reg::Fail), and the
// layout's own fields over the ones its manual lays out otherwise:
//
//   constexpr reg::Field<Header240> kProprios[] = {{"uso reservado", 172, 240, reg::Alpha, reg::Blanks}};
//   constexpr auto kHeaderArquivo = febraban::HeaderArquivo<Header240>(
//       kCodigoBanco, {.tipoInscricao = &Tipo, .documento = {&Documento, reg::Fail}, ...}, kProprios);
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

// One field of the file header's body as a layout fills it: the source, what
// its manual adds (reg::Fail where a value that does not fit is refused
// rather than cut) and, where the manual names the field otherwise, that name
// (empty: the FEBRABAN name).
template <class Ctx>
struct Fonte {
  reg::Source<Ctx> src{};
  reg::Opt opt{};
  std::string_view nome{};

  constexpr Fonte() = default;
  template <class S>
  requires std::is_constructible_v<reg::Source<Ctx>, S>
  constexpr Fonte(S s, reg::Opt o = {}, std::string_view n = {}) : src(s), opt(o), nome(n) {}
  template <class S>
  requires std::is_constructible_v<reg::Source<Ctx>, S>
  constexpr Fonte(S s, std::string_view n) : src(s), nome(n) {}
};

// The variable fields of the file header's body (18-240). A field a layout
// replaces by its own positions (reg::Override) needs no source here.
template <class Ctx>
struct CorpoHeaderArquivo {
  Fonte<Ctx> tipoInscricao{};         // 18
  Fonte<Ctx> documento{};             // 19-32
  Fonte<Ctx> convenio{};              // 33-52
  Fonte<Ctx> agencia{};               // 53-57
  Fonte<Ctx> digitoAgencia{};         // 58
  Fonte<Ctx> conta{};                 // 59-70
  Fonte<Ctx> digitoConta{};           // 71
  Fonte<Ctx> digitoAgenciaConta{};    // 72
  Fonte<Ctx> nome{};                  // 73-102
  Fonte<Ctx> nomeBanco{};             // 103-132
  Fonte<Ctx> data{};                  // 144-151
  Fonte<Ctx> hora{};                  // 152-157
  Fonte<Ctx> numeroRemessa{};         // 158-163
  Fonte<Ctx> versao{};                // 164-166
  Fonte<Ctx> densidade{};             // 167-171
  Fonte<Ctx> reservado{reg::Blanks};  // 172-240
};

namespace detail {
template <class Ctx>
constexpr reg::Field<Ctx> Campo(std::string_view nome, int primeira, int ultima, reg::Picture pic,
                                const Fonte<Ctx>& f) {
  return {f.nome.empty() ? nome : f.nome, primeira, ultima, pic, f.src, f.opt};
}
}  // namespace detail

// The whole file header: the control fields and the FEBRABAN body from the
// layout's sources (a field without a source is refused when the table is
// checked: static_assert(reg::Covers(...)) or its reg::Record).
template <class Ctx>
constexpr reg::Table<Ctx, 22> HeaderArquivo(reg::Source<Ctx> banco, const CorpoHeaderArquivo<Ctx>& f,
                                            const Nomes& n = {}) {
  using detail::Campo;
  const reg::Field<Ctx> corpo[] = {
      Campo("tipo de inscrição da empresa", 18, 18, reg::Alpha, f.tipoInscricao),
      Campo("número de inscrição da empresa", 19, 32, reg::Num, f.documento),
      Campo("código do convênio no banco", 33, 52, reg::Alpha, f.convenio),
      Campo("agência mantenedora da conta", 53, 57, reg::Num, f.agencia),
      Campo("dígito verificador da agência", 58, 58, reg::Alpha, f.digitoAgencia),
      Campo("número da conta corrente", 59, 70, reg::Num, f.conta),
      Campo("dígito verificador da conta", 71, 71, reg::Alpha, f.digitoConta),
      Campo("dígito verificador da agência/conta", 72, 72, reg::Alpha, f.digitoAgenciaConta),
      Campo("nome da empresa", 73, 102, reg::Alpha, f.nome),
      Campo("nome do banco", 103, 132, reg::Alpha, f.nomeBanco),
      {n.reservado, 133, 142, reg::Alpha, reg::Blanks},
      {"código remessa/retorno", 143, 143, reg::Num, reg::Lit("1")},
      Campo("data de geração do arquivo", 144, 151, reg::Date("ddmmyyyy"), f.data),
      Campo("hora de geração do arquivo", 152, 157, reg::Num, f.hora),
      Campo("número sequencial do arquivo", 158, 163, reg::Num, f.numeroRemessa),
      Campo("número da versão do layout do arquivo", 164, 166, reg::Num, f.versao),
      Campo("densidade de gravação do arquivo", 167, 171, reg::Num, f.densidade),
      Campo("reservado", 172, 240, reg::Alpha, f.reservado),
  };
  // The control fields (1-17) and the body after them.
  reg::Table<Ctx, 22> t;
  for (const reg::Field<Ctx>& c : HeaderArquivo(banco, n))
    if (c.last < 18) t.items[t.count++] = c;
  for (const reg::Field<Ctx>& c : corpo) t.items[t.count++] = c;
  return t;
}

// The same with the layout's own fields laid over it where its manual
// splits, joins or writes a field otherwise (another picture, a fixed value):
// a field replaced here needs no source in `f`.
template <class Ctx, std::size_t N>
constexpr reg::Table<Ctx, 22 + N> HeaderArquivo(reg::Source<Ctx> banco, const CorpoHeaderArquivo<Ctx>& f,
                                                const reg::Field<Ctx> (&proprios)[N], const Nomes& n = {}) {
  return reg::Override(HeaderArquivo(banco, f, n), proprios);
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
