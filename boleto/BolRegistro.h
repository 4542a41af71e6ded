#pragma once
// The fixed-position record engine: every CNAB 240 / CNAB 400 record of the
// program is a constexpr table of fields written and read by this one engine.
// A bank file never slices or pads strings by hand.
//
// A record, as the layout document gives it (positions 1-based, inclusive):
//
//   // CNAB 400 trailer, context: the sequence number
//   struct Trailer400 { int64_t sequencia; };
//   using namespace bol::reg;
//   constexpr Field<Trailer400> kTrailer400[] = {
//       {"tipo de registro",     1,   1, Num,   Lit("9")},
//       {"brancos",              2, 394, Alpha, Blanks},
//       {"número sequencial",  395, 400, Num,
//        [](const Trailer400& c) { return c.sequencia; }},
//   };
//   static_assert(Covers(kTrailer400, 400));       // no gap, no overlap
//   constexpr Record kRegTrailer400{"trailer CNAB 400", 400, kTrailer400, Upper};
//
//   LineWriter w;                                  // one per file, reused
//   std::string_view linha = w.Write<kRegTrailer400>(Trailer400{4});
//
// Fields: {name, first, last, picture, source [, options]}. Name the record
// and its layout once, above the table; the field names are the layout
// document's.
//
// Two ways to write, same output and same errors (the tests hold them equal):
//   w.Write<kRecord>(ctx)  the compiled form, for a constexpr Record of static
//                          storage (namespace scope, or static constexpr): each
//                          field's picture, width and source are constants and
//                          the common cases compile to a few stores. Use it in
//                          remittance writers: about twice as fast.
//   w.Write(record, ctx)   a loop over the table, for any Record (also one
//                          built at run time).
//
// Pictures (what the layout calls 9(n), 9(n)V99, X(n), dates):
//   Num         zero-filled on the left. An integer source writes its digits;
//               a text source is zero-filled as it is (the source gives digits).
//   Num(N)      money with N decimals (0..8): the bol::Money amount times 10^N,
//               rounded half to even, zero-filled. Needs a Money source.
//   Alpha       left-aligned, blank-filled, cut to the width.
//   AlphaRight  right-aligned, blank-filled on the left ("MX" in 3 -> " MX").
//   Date(fmt)   an integer source read as bol::TDate, written in fmt with the
//               tokens dd, mm, yy, yyyy (other characters copied); the field's
//               width is the format's length; a zero date writes zeros.
//
// Sources (called once per field, in table order, with the record's context):
//   Lit("01REMESSA01"), Blanks, Zeros       literal text; checked to fit.
//   std::string_view (*)(const Ctx&)        a view into the context (or into
//                                           storage that outlives the call).
//   std::string_view (*)(const Ctx&, Scratch&)  text built into the writer's
//                                           scratch buffer (no allocation).
//   int64_t (*)(const Ctx&)                 integers and dates (TDate).
//   bol::Money (*)(const Ctx&)              amounts.
//   Captureless lambdas are accepted too, with any of these shapes, and also
//   returning int/TDate/bool, const std::string&, or a single char (written as
//   one character). A source returning std::string by value is refused at
//   compile time: it would allocate per field; build it in the Scratch.
//
// Options (combine with |): KeepLeft, KeepRight, KeepWords or Fail say what
// happens to a value longer than its field: keep its first or last
// characters, keep its first whole words (a line of a message: cut where a
// word ends, bol::CortarNaPalavra), or refuse.
// Defaults: text values keep their first characters (a longer value keeps
// its first n characters); integer and money values refuse (Fail): a lost
// digit of an amount is a wrong amount. A table whose layout cuts an
// over-long number to its first digits says KeepLeft.
// Signed lets a Num field take a negative number ('-' in its first position,
// then the zero-filled digits). Upper writes the text as the banks' files
// take it, upper case without accents (bol::MaiusculasSemAcentos: "Conceição"
// is "CONCEICAO"), converted before it is fitted, so the field keeps its
// width whatever the text held; Upper applies to one field, or to a whole
// Record (its last argument), where KeepCase exempts a field that names
// something exactly (an e-mail address).
//
// Overriding fields of a shared table (e.g. a bank's changes to FEBRABAN
// segment P): a list of fields at the same positions as the base fields they
// replace, or re-splitting a range of whole base fields:
//
//   constexpr FieldOverride<SegCtx> kBancoobP[] = {
//       {"nosso número", 38, 57, Alpha, &Bancoob::NossoNumeroSegmentoP}};
//   constexpr auto kSegmentoPBancoob = Override(kSegmentoP, kBancoobP);
//   constexpr Record kRegP{"segmento P", 240, kSegmentoPBancoob};
//
// Override() fails to compile when an override covers part of a base field or
// the merged table has a gap or an overlap.
//
// Compile-time checks: Covers(table, width) is true when the fields, in
// ascending order, cover 1..width with no gap and no overlap and every field is
// consistent (picture and source, literal fits, date format matches the
// width). Inside static_assert a failure names the problem and the position in
// the compiler's message ("array subscript value '101' is outside the bounds
// of array 'bol::reg::detail::table_has_gap_at_position'"). A constexpr Record
// makes the same check; a Record built at run time throws EBolError instead.
// Check() returns the problem, the field and the position for tests.
//
// Writing contract:
// - Every record comes out exactly its width in characters (UTF-8 code
//   points: "Ação" occupies 4 positions). Control characters (below 32, and
//   127) in a value are written as blanks, so no value splits a record; an
//   invalid UTF-8 byte is written as '?'.
// - A number that does not fit (or a negative one in a field without Signed)
//   throws bol::EBolError naming the record, the field and its positions:
//   "Registro header, campo número da remessa (posições 111 a 117): o valor
//   12345678 não cabe em 7 dígitos". The writer stays usable.
// - Ownership and allocation: tables are constexpr data with static storage; a
//   Record holds a span of its table. LineWriter owns one line buffer and one
//   Scratch; Write returns a view into that buffer, valid until the next
//   Write. After the first record no field and no record allocates (Upper
//   converts a text outside ASCII in a buffer of the thread, reused).
// - A LineWriter is not thread-safe; use one per thread.
//
// Reading: LineReader over one line (UTF-8, without its line end) and its
// 1-based line number gives fields by position: Raw/Text (blanks trimmed),
// Int (strict: digits only, else EBolError), IntOr (lenient, as
// StrToInt64Def: blanks trimmed, signed, a non-number or a control character
// reads as the default), Money (lenient, N
// decimals: 2 reads cents), Date (zeros or an invalid date read as 0; yy is
// 20yy). A field beyond the end of the line throws
// "Linha 3: registro com 120 caracteres, campo <nome> (posições 111 a 117)
// fora do registro". No locale, no allocation, no exception on the normal
// path; where a line is ASCII positions are bytes, past its first non-ASCII
// byte it is walked by code point. The reader holds a view: the line must
// outlive it.
//
// Table-driven reading (optional): ReadField<Ctx>{name, first, last, as::X,
// setter} rows read by Read(table, reader, ctx), setters called in table
// order. An error stops the reading between two setters: read into a fresh
// object and drop it on failure.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "boleto/BolData.h"
#include "boleto/BolMoney.h"
#include "boleto/BolTextoBanco.h"

namespace bol::reg {

// ---------------------------------------------------------------- pictures

enum class PicKind : std::uint8_t { Num, Alpha, AlphaRight, Date };

struct Picture {
  PicKind kind = PicKind::Alpha;
  int decimals = 0;           // Num(N) with a Money source
  std::string_view format{};  // Date
};

struct NumPicture : Picture {
  constexpr Picture operator()(int decimals) const { return Picture{PicKind::Num, decimals, {}}; }
};

inline constexpr NumPicture Num{{PicKind::Num, 0, {}}};
inline constexpr Picture Alpha{PicKind::Alpha, 0, {}};
inline constexpr Picture AlphaRight{PicKind::AlphaRight, 0, {}};
constexpr Picture Date(std::string_view format) {
  return Picture{PicKind::Date, 0, format};
}

// ----------------------------------------------------------------- options

struct Opt {
  std::uint8_t bits = 0;
  friend constexpr Opt operator|(Opt a, Opt b) { return Opt{static_cast<std::uint8_t>(a.bits | b.bits)}; }
  constexpr bool Has(Opt o) const { return (bits & o.bits) != 0; }
};

inline constexpr Opt KeepLeft{1};    // a longer value keeps its first characters
inline constexpr Opt KeepRight{2};   // a longer value keeps its last characters
inline constexpr Opt Fail{4};        // a longer value throws EBolError
inline constexpr Opt Signed{8};      // Num: a negative value is written with '-'
inline constexpr Opt Upper{16};      // upper case without accents (bol::MaiusculasSemAcentos)
inline constexpr Opt KeepWords{64};  // a longer text keeps its first whole words
inline constexpr Opt KeepCase{128};  // the field is outside its record's Upper
inline constexpr Opt kFitMask{1 | 2 | 4 | 64};

// ---------------------------------------------------------------- literals

struct Literal {
  std::string_view text{};
  char fill = 0;  // Blanks and Zeros: the whole field of this character
};
constexpr Literal Lit(std::string_view text) {
  return Literal{text, 0};
}
inline constexpr Literal Blanks{{}, ' '};
inline constexpr Literal Zeros{{}, '0'};

// ----------------------------------------------------------------- scratch

// A fixed buffer in which a source builds a text value without allocating.
// The writer clears it before each call of a scratch source; the returned view
// stays valid until the next field. Text past the capacity is dropped (cut on
// a code-point boundary): no field is that wide.
class Scratch {
 public:
  static constexpr std::size_t kCapacity = 2048;

  void Clear() { n_ = 0; }
  std::string_view View() const { return {buf_, n_}; }
  Scratch& Append(std::string_view s);
  Scratch& Append(char c) {
    if (n_ < kCapacity) buf_[n_++] = c;
    return *this;
  }
  Scratch& AppendInt(std::int64_t v);
  Scratch& AppendDigits(std::string_view s);  // only the characters 0 to 9 of s

  std::string_view Set(std::string_view s) { return (Clear(), Append(s).View()); }
  std::string_view Set(char c) { return (Clear(), Append(c).View()); }
  std::string_view Digits(std::string_view s);  // Set of the characters 0 to 9 of s

 private:
  // Append of a text the buffer cannot hold whole.
  Scratch& AppendCut(std::string_view s);

  char buf_[kCapacity];
  std::size_t n_ = 0;
};

// ----------------------------------------------------------------- sources

enum class SrcKind : std::uint8_t { None, Literal, Text, Scratch, Int, Money };

namespace detail {
template <class>
inline constexpr bool kAlwaysFalse = false;

template <class Ctx, class F>
std::string_view TextThunk(const Ctx& c) {
  return std::string_view(F{}(c));
}
template <class Ctx, class F>
std::string_view ScratchThunk(const Ctx& c, Scratch& s) {
  return std::string_view(F{}(c, s));
}
template <class Ctx, class F>
std::string_view CharThunk(const Ctx& c, Scratch& s) {
  return s.Set(static_cast<char>(F{}(c)));
}
template <class Ctx, class F>
std::int64_t IntThunk(const Ctx& c) {
  return static_cast<std::int64_t>(F{}(c));
}
template <class Ctx, class F>
bol::Money MoneyThunk(const Ctx& c) {
  return F{}(c);
}
}  // namespace detail

template <class Ctx>
struct Source {
  using TextFn = std::string_view (*)(const Ctx&);
  using ScratchFn = std::string_view (*)(const Ctx&, Scratch&);
  using IntFn = std::int64_t (*)(const Ctx&);
  using MoneyFn = bol::Money (*)(const Ctx&);

  SrcKind kind = SrcKind::None;
  Literal lit{};
  TextFn text = nullptr;
  ScratchFn scratch = nullptr;
  IntFn integer = nullptr;
  MoneyFn money = nullptr;

  constexpr Source() = default;
  constexpr Source(Literal l) : kind(SrcKind::Literal), lit(l) {}
  constexpr Source(TextFn f) : kind(SrcKind::Text), text(f) {}
  constexpr Source(ScratchFn f) : kind(SrcKind::Scratch), scratch(f) {}
  constexpr Source(IntFn f) : kind(SrcKind::Int), integer(f) {}
  constexpr Source(MoneyFn f) : kind(SrcKind::Money), money(f) {}

  // Captureless lambdas (and other empty, default-constructible callables).
  template <class F>
  requires(std::is_class_v<F>&& std::is_empty_v<F>&& std::is_default_constructible_v<F>) constexpr Source(F) {
    if constexpr (std::is_invocable_v<F, const Ctx&, Scratch&>) {
      using R = std::invoke_result_t<F, const Ctx&, Scratch&>;
      static_assert(std::is_convertible_v<R, std::string_view> && !std::is_same_v<R, std::string>,
                    "a scratch source returns the std::string_view of its Scratch");
      kind = SrcKind::Scratch;
      scratch = &detail::ScratchThunk<Ctx, F>;
    } else if constexpr (std::is_invocable_v<F, const Ctx&>) {
      using R = std::invoke_result_t<F, const Ctx&>;
      using D = std::remove_cvref_t<R>;
      if constexpr (std::is_same_v<R, std::string>) {
        static_assert(detail::kAlwaysFalse<F>,
                      "a source returning std::string allocates per field: return a std::string_view "
                      "into the context, or build the text with a (const Ctx&, Scratch&) source");
      } else if constexpr (std::is_same_v<D, bol::Money>) {
        kind = SrcKind::Money;
        money = &detail::MoneyThunk<Ctx, F>;
      } else if constexpr (std::is_same_v<D, char>) {
        kind = SrcKind::Scratch;
        scratch = &detail::CharThunk<Ctx, F>;
      } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        kind = SrcKind::Int;
        integer = &detail::IntThunk<Ctx, F>;
      } else if constexpr (std::is_convertible_v<R, std::string_view>) {
        kind = SrcKind::Text;
        text = &detail::TextThunk<Ctx, F>;
      } else {
        static_assert(detail::kAlwaysFalse<F>,
                      "a source returns std::string_view, an integer, a TDate, bol::Money or a char");
      }
    } else {
      static_assert(detail::kAlwaysFalse<F>,
                    "a source is called as f(const Ctx&) or f(const Ctx&, Scratch&)");
    }
  }
};

// ------------------------------------------------------------------ fields

template <class Ctx>
struct Field {
  std::string_view name;  // as the layout document says, in Portuguese
  int first = 0;          // 1-based, inclusive
  int last = 0;
  Picture pic{};
  Source<Ctx> src{};
  Opt opt{};

  constexpr int Width() const { return last - first + 1; }
};

// A field replacing base fields at the same positions (see Override).
template <class Ctx>
using FieldOverride = Field<Ctx>;

// A table built at compile time (the result of Override).
template <class Ctx, std::size_t Cap>
struct Table {
  std::array<Field<Ctx>, Cap> items{};
  std::size_t count = 0;

  constexpr std::span<const Field<Ctx>> Fields() const { return {items.data(), count}; }
  constexpr operator std::span<const Field<Ctx>>() const { return Fields(); }
  constexpr std::size_t size() const { return count; }
  constexpr const Field<Ctx>& operator[](std::size_t i) const { return items[i]; }
  constexpr const Field<Ctx>* begin() const { return items.data(); }
  constexpr const Field<Ctx>* end() const { return items.data() + count; }
};

// ------------------------------------------------------------------ checks

enum class Problem : std::uint8_t {
  None,
  NoFields,         // empty table, or width below 1
  BadField,         // positions, picture, source, literal or options inconsistent
  OutOfOrder,       // a field starts before the one above it
  Gap,              // position not covered
  Overlap,          // position covered twice
  PastWidth,        // a field ends after the record's width
  ShortOfWidth,     // the table ends before the record's width
  PartialOverride,  // an override covers part of a base field
  BadRecordOption,  // a record option other than Upper
};

struct CheckResult {
  Problem problem = Problem::None;
  int field = -1;    // 0-based index of the field concerned, -1 when none
  int position = 0;  // the position concerned
  constexpr bool ok() const { return problem == Problem::None; }
};

namespace detail {

constexpr std::size_t Utf8Chars(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

constexpr bool HasControl(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

constexpr bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The width a date format writes when it is a valid one (tokens dd, mm, yy,
// yyyy and at least one of them; other characters, not letters, copied), else 0.
constexpr int DateFormatWidth(std::string_view f) {
  bool token = false;
  for (std::size_t i = 0; i < f.size();) {
    std::string_view r = f.substr(i);
    if (r.starts_with("yyyy")) {
      token = true;
      i += 4;
    } else if (r.starts_with("yy") || r.starts_with("dd") || r.starts_with("mm")) {
      token = true;
      i += 2;
    } else if (static_cast<unsigned char>(f[i]) < 32 || static_cast<unsigned char>(f[i]) >= 127 ||
               (f[i] >= 'a' && f[i] <= 'z') || (f[i] >= 'A' && f[i] <= 'Z'))
      return 0;  // other characters are copied: separators, never letters
    else
      ++i;
  }
  return token ? static_cast<int>(f.size()) : 0;
}

template <class Ctx>
constexpr bool ValidField(const Field<Ctx>& f) {
  if (f.name.empty() || f.first < 1 || f.last < f.first) return false;
  const int fit = f.opt.bits & kFitMask.bits;
  if (fit != 0 && fit != KeepLeft.bits && fit != KeepRight.bits && fit != KeepWords.bits && fit != Fail.bits)
    return false;
  const int w = f.Width();
  const PicKind k = f.pic.kind;
  const bool num = k == PicKind::Num;
  // Words are cut in a left-aligned text.
  if (fit == KeepWords.bits &&
      !(k == PicKind::Alpha && (f.src.kind == SrcKind::Text || f.src.kind == SrcKind::Scratch)))
    return false;
  if (f.opt.Has(Signed) && !(num && (f.src.kind == SrcKind::Int || f.src.kind == SrcKind::Money)))
    return false;
  if (f.pic.decimals != 0 && !(num && f.src.kind == SrcKind::Money)) return false;
  if (k == PicKind::Date && (DateFormatWidth(f.pic.format) != w || f.src.kind != SrcKind::Int)) return false;
  switch (f.src.kind) {
    case SrcKind::None:
      return false;
    case SrcKind::Literal:
      if (k == PicKind::Date || HasControl(f.src.lit.text)) return false;
      if (f.src.lit.fill != 0) return f.src.lit.text.empty();
      if (num && !AllDigits(f.src.lit.text)) return false;
      return Utf8Chars(f.src.lit.text) <= static_cast<std::size_t>(w);
    case SrcKind::Text:
    case SrcKind::Scratch:
      return k != PicKind::Date;
    case SrcKind::Int:
      return true;
    case SrcKind::Money:
      return num && f.pic.decimals >= 0 && f.pic.decimals <= 8;
  }
  return false;
}

}  // namespace detail

// The table's problem, if any: fields in ascending order covering 1..width
// exactly, each one consistent.
template <class Ctx>
constexpr CheckResult Check(std::span<const Field<Ctx>> t, int width) {
  if (width < 1 || t.empty()) return {Problem::NoFields, -1, 0};
  int next = 1;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Field<Ctx>& f = t[i];
    const int idx = static_cast<int>(i);
    if (!detail::ValidField(f)) return {Problem::BadField, idx, f.first};
    if (f.first < next) {
      if (i > 0 && f.first <= t[i - 1].first) return {Problem::OutOfOrder, idx, f.first};
      return {Problem::Overlap, idx, f.first};
    }
    if (f.first > next) return {Problem::Gap, idx, next};
    if (f.last > width) return {Problem::PastWidth, idx, f.last};
    next = f.last + 1;
  }
  if (next <= width) return {Problem::ShortOfWidth, -1, next};
  return {};
}
template <class Ctx, std::size_t N>
constexpr CheckResult Check(const Field<Ctx> (&t)[N], int width) {
  return Check(std::span<const Field<Ctx>>(t), width);
}
template <class Ctx, std::size_t N>
constexpr CheckResult Check(const Table<Ctx, N>& t, int width) {
  return Check(t.Fields(), width);
}
template <class Ctx, std::size_t N>
constexpr CheckResult Check(const std::array<Field<Ctx>, N>& t, int width) {
  return Check(std::span<const Field<Ctx>>(t), width);
}

namespace detail {

// In a constant expression a failed check reads past one of these arrays, so
// the compiler's message names the problem and the position (or the 1-based
// field number) as the subscript value.
inline constexpr char table_is_empty_or_width_below_1[1] = {};
inline constexpr char table_has_invalid_field_starting_at_position[1] = {};
inline constexpr char table_field_out_of_order_at_position[1] = {};
inline constexpr char table_has_gap_at_position[1] = {};
inline constexpr char table_has_overlap_at_position[1] = {};
inline constexpr char table_passes_record_width_at_position[1] = {};
inline constexpr char table_ends_before_record_width_at_position[1] = {};
inline constexpr char override_covers_part_of_base_field_at_position[1] = {};
inline constexpr char record_option_other_than_Upper[1] = {};

constexpr bool RefuseAtCompileTime(const CheckResult& r) {
  const int i = r.position >= 1 ? r.position : r.position - 1;  // always out of bounds
  switch (r.problem) {
    case Problem::None:
      return true;
    case Problem::NoFields:
      return table_is_empty_or_width_below_1[i] == 0;
    case Problem::BadField:
      return table_has_invalid_field_starting_at_position[i] == 0;
    case Problem::OutOfOrder:
      return table_field_out_of_order_at_position[i] == 0;
    case Problem::Gap:
      return table_has_gap_at_position[i] == 0;
    case Problem::Overlap:
      return table_has_overlap_at_position[i] == 0;
    case Problem::PastWidth:
      return table_passes_record_width_at_position[i] == 0;
    case Problem::ShortOfWidth:
      return table_ends_before_record_width_at_position[i] == 0;
    case Problem::PartialOverride:
      return override_covers_part_of_base_field_at_position[i] == 0;
    case Problem::BadRecordOption:
      return record_option_other_than_Upper[i] == 0;
  }
  return false;
}

// Portuguese description of a check result ("lacuna na posição 101").
std::string DescribeProblem(const CheckResult& r, std::string_view fieldName);
[[noreturn]] void ThrowInvalidTable(std::string_view record, const CheckResult& r,
                                    std::string_view fieldName);

template <class Ctx>
constexpr bool Enforce(std::string_view record, std::span<const Field<Ctx>> t, const CheckResult& r) {
  if (r.ok()) return true;
  if (std::is_constant_evaluated()) return RefuseAtCompileTime(r);
  ThrowInvalidTable(record, r, r.field >= 0 ? t[static_cast<std::size_t>(r.field)].name : std::string_view{});
}

}  // namespace detail

// True when the table covers 1..width with no gap and no overlap and each
// field is consistent. Meant for static_assert; at run time it returns false.
template <class Ctx>
constexpr bool Covers(std::span<const Field<Ctx>> t, int width) {
  const CheckResult r = Check(t, width);
  if (!r.ok() && std::is_constant_evaluated()) return detail::RefuseAtCompileTime(r);
  return r.ok();
}
template <class Ctx, std::size_t N>
constexpr bool Covers(const Field<Ctx> (&t)[N], int width) {
  return Covers(std::span<const Field<Ctx>>(t), width);
}
template <class Ctx, std::size_t N>
constexpr bool Covers(const Table<Ctx, N>& t, int width) {
  return Covers(t.Fields(), width);
}
template <class Ctx, std::size_t N>
constexpr bool Covers(const std::array<Field<Ctx>, N>& t, int width) {
  return Covers(std::span<const Field<Ctx>>(t), width);
}

// ---------------------------------------------------------------- override

namespace detail {

template <class Ctx, std::size_t Cap>
constexpr Table<Ctx, Cap> Merge(std::span<const Field<Ctx>> base, std::span<const Field<Ctx>> over) {
  Table<Ctx, Cap> t;
  auto overridden = [&](int pos) {
    for (const Field<Ctx>& o : over)
      if (pos >= o.first && pos <= o.last) return true;
    return false;
  };
  CheckResult r;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const Field<Ctx>& b = base[i];
    bool touched = false, whole = true;
    int uncovered = 0;
    for (int p = b.first; p <= b.last; ++p) {
      if (overridden(p)) {
        touched = true;
      } else if (whole) {
        whole = false;
        uncovered = p;
      }
    }
    if (!touched)
      t.items[t.count++] = b;
    else if (!whole && r.ok())
      r = {Problem::PartialOverride, static_cast<int>(i), uncovered};
  }
  for (const Field<Ctx>& o : over) t.items[t.count++] = o;
  for (std::size_t i = 1; i < t.count; ++i)  // insertion sort by first position
    for (std::size_t j = i; j > 0 && t.items[j].first < t.items[j - 1].first; --j) {
      Field<Ctx> x = t.items[j];
      t.items[j] = t.items[j - 1];
      t.items[j - 1] = x;
    }
  if (r.ok()) r = Check(t.Fields(), base.empty() ? 0 : base.back().last);
  if (!r.ok()) {
    std::span<const Field<Ctx>> named = r.problem == Problem::PartialOverride ? base : t.Fields();
    Enforce(std::string_view("override"), named, r);
  }
  return t;
}

}  // namespace detail

// The base table with the override fields in place of the base fields they
// cover; an override must cover whole base fields (same positions, or a range
// re-split or joined), and the result must cover the base's range exactly.
template <class Ctx, std::size_t NB, std::size_t NO>
constexpr Table<Ctx, NB + NO> Override(const Field<Ctx> (&base)[NB], const Field<Ctx> (&over)[NO]) {
  return detail::Merge<Ctx, NB + NO>(base, over);
}
template <class Ctx, std::size_t NB, std::size_t NO>
constexpr Table<Ctx, NB + NO> Override(const Table<Ctx, NB>& base, const Field<Ctx> (&over)[NO]) {
  return detail::Merge<Ctx, NB + NO>(base.Fields(), over);
}

// ------------------------------------------------------------------ record

// A named record of a fixed width over a checked table. A constexpr Record
// fails to compile when its table does not cover its width; one built at run
// time throws EBolError.
template <class Ctx>
struct Record {
  std::string_view name;
  int width;
  std::span<const Field<Ctx>> fields;
  Opt opt;

  constexpr Record(std::string_view name_, int width_, std::span<const Field<Ctx>> fields_, Opt opt_ = {})
      : name(name_), width(width_), fields(fields_), opt(opt_) {
    CheckResult r = Check(fields, width);
    if (r.ok() && (opt.bits & ~Upper.bits) != 0) r = {Problem::BadRecordOption, -1, 0};
    detail::Enforce(name, fields, r);
  }
};

template <class Ctx, std::size_t N>
Record(std::string_view, int, const Field<Ctx> (&)[N]) -> Record<Ctx>;
template <class Ctx, std::size_t N>
Record(std::string_view, int, const Field<Ctx> (&)[N], Opt) -> Record<Ctx>;
template <class Ctx, std::size_t N>
Record(std::string_view, int, const Table<Ctx, N>&) -> Record<Ctx>;
template <class Ctx, std::size_t N>
Record(std::string_view, int, const Table<Ctx, N>&, Opt) -> Record<Ctx>;
template <class Ctx, std::size_t N>
Record(std::string_view, int, const std::array<Field<Ctx>, N>&) -> Record<Ctx>;
template <class Ctx, std::size_t N>
Record(std::string_view, int, const std::array<Field<Ctx>, N>&, Opt) -> Record<Ctx>;

// ------------------------------------------------------------------ writer

namespace detail {

// Each writes exactly the field's w characters at p and returns the end, or
// nullptr when the value is refused (too long under Fail, negative without
// Signed); the caller then throws with the field's name. They may store up to
// 7 bytes past the end: the next field overwrites them, and the line buffer
// has room for the last one.
char* PutLiteral(char* p, const Literal& lit, int w, const Picture& pic, Opt opt);
char* PutText(char* p, std::string_view v, int w, const Picture& pic, Opt opt);
char* PutInt(char* p, std::int64_t v, int w, const Picture& pic, Opt opt);
char* PutMoney(char* p, bol::Money v, int w, const Picture& pic, Opt opt);
char* PutDate(char* p, bol::TDate d, std::string_view format);
// The options a field is written with: its own, and its record's Upper
// unless the field says KeepCase.
constexpr Opt FieldOpt(Opt field, Opt record) {
  return field.Has(KeepCase) ? field : Opt{static_cast<std::uint8_t>(field.bits | (record.bits & Upper.bits))};
}

// The refusals, with the record, the field and its positions.
struct FieldPlace {
  std::string_view record;
  std::string_view field;
  int first;
  int last;
  Picture pic;
  Opt opt;
};
[[noreturn]] void ThrowText(const FieldPlace& f, std::string_view v);
[[noreturn]] void ThrowInt(const FieldPlace& f, std::int64_t v);
[[noreturn]] void ThrowMoney(const FieldPlace& f, bol::Money v);

// Word-at-a-time functions (8 bytes, SWAR) shared by both writers.
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

inline std::uint64_t Load8(const char* s) {
  std::uint64_t x;
  std::memcpy(&x, s, 8);
  return x;
}
inline void Store8(char* p, std::uint64_t x) {
  std::memcpy(p, &x, 8);
}

// Whether eight ASCII bytes are all digits. A byte outside '0'..'9' fails
// its own test: its high half is not 3, or adding 6 carries it out of 3
// (the carry of a byte of 0xFA or more into the next one only happens when
// that byte has failed already).
inline bool AllDigits8(std::uint64_t x) {
  constexpr std::uint64_t kNibbles = 0xF0F0F0F0F0F0F0F0ULL, kThrees = 0x3030303030303030ULL;
  return (x & kNibbles) == kThrees && ((x + 6 * kOnes) & kNibbles) == kThrees;
}
// Eight ASCII bytes (the first character in the lowest byte) as the number
// they write, or false when one of them is not a digit.
inline bool Digits8(std::uint64_t x, std::uint64_t& v) {
  if (!AllDigits8(x)) return false;
  std::uint64_t d = x - 0x3030303030303030ULL;
  d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFULL;        // pairs of digits
  d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFULL;      // groups of four
  v = (d * 10000 + (d >> 32)) & 0x00000000FFFFFFFFULL;    // the eight
  return true;
}

// The number written by s[0..n), 1 <= n <= 16, when every byte is a digit;
// false otherwise (and for n outside that range). Reads only inside s.
[[gnu::always_inline]] inline bool Digits16(const char* s, std::size_t n, std::uint64_t& v) {
  if (n == 0 || n > 16) return false;
  if (n < 8 || std::endian::native != std::endian::little) {  // digit by digit
    std::uint64_t r = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned d = static_cast<unsigned char>(s[i]) - '0';
      if (d > 9) return false;
      r = r * 10 + d;
    }
    v = r;
    return true;
  } else {
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    std::uint64_t alto;
    if (!Digits8(Load8(s), alto)) return false;
    const std::size_t resto = n - 8;
    if (resto == 0) {
      v = alto;
      return true;
    }
    // The last eight bytes, with those already read (the low ones) made '0'.
    const std::uint64_t lidos = (std::uint64_t{1} << (8 * (8 - resto))) - 1;
    std::uint64_t baixo;
    if (!Digits8((Load8(s + n - 8) & ~lidos) | (kZeros & lidos), baixo)) return false;
    static constexpr std::uint64_t kPot[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    v = alto * kPot[resto] + baixo;
    return true;
  }
}

// The eight bytes with a..z (ASCII only) made A..Z.
inline std::uint64_t Upper8(std::uint64_t x) {
  const std::uint64_t low = x & ~kHigh;
  const std::uint64_t atLeastA = low + (0x80 - 'a') * kOnes;
  const std::uint64_t aboveZ = low + (0x80 - 'z' - 1) * kOnes;
  return x ^ ((atLeastA & ~aboveZ & ~x & kHigh) >> 2);
}
inline char Upper1(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The bytes of x that are not printable ASCII (32..126) have their high bit
// set in the result. Each byte is looked at through its low seven bits, so
// no carry crosses into the next byte.
inline std::uint64_t NotPlain8(std::uint64_t x) {
  const std::uint64_t low = x & ~kHigh;
  return (x | (low + kOnes) | ~(low + 0x60 * kOnes)) & kHigh;
}

#if defined(__SSE2__)
// Of sixteen bytes, those that are printable ASCII (32..126) as 0xFF, the
// others as 0. A byte b is printable when b + 1, as a signed byte, is above
// 32: 127 becomes -128, bytes outside ASCII -127 to 0, and those below 32
// stay at or below 32.
[[gnu::always_inline]] inline __m128i Printable16(__m128i x) {
  return _mm_cmpgt_epi8(_mm_add_epi8(x, _mm_set1_epi8(1)), _mm_set1_epi8(32));
}
// Sixteen bytes with a..z made A..Z: the bytes above '`' and below '{' as
// signed bytes, with 0x20 cleared.
[[gnu::always_inline]] inline __m128i Upper16(__m128i x) {
  const __m128i minuscula = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('a' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), x));
  return _mm_xor_si128(x, _mm_and_si128(minuscula, _mm_set1_epi8(0x20)));
}
#endif

// True when s[0..n) is printable ASCII (32..126): each byte is one character
// and nothing needs blanking.
inline bool PlainAscii(const char* s, std::size_t n) {
  std::uint64_t bad = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {  // sixteen at a time, the last sixteen overlapping (as in CopyPlain)
    __m128i ok = _mm_set1_epi8(-1);
    const auto olhar = [&](std::size_t k) {
      ok = _mm_and_si128(ok, Printable16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k))));
    };
    for (; i + 16 < n; i += 16) olhar(i);
    olhar(n - 16);
    return _mm_movemask_epi8(ok) == 0xFFFF;
  }
#endif
  for (; i + 8 <= n; i += 8) bad |= NotPlain8(Load8(s + i));
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c >= 127) return false;
  }
  return bad == 0;
}

// Copies n bytes without a library call for the short values of most fields.
inline void CopyBytes(char* p, const char* s, std::size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(p, s, n);
      return;
    }
    const std::uint64_t a = Load8(s), b = Load8(s + n - 8);
    Store8(p, a);
    Store8(p + n - 8, b);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
  } else if (n > 0) {
    p[0] = s[0];
    p[n / 2] = s[n / 2];
    p[n - 1] = s[n - 1];
  }
}

}  // namespace detail

// A short text (most parts of an address) copied inline, not through a
// library call.
inline Scratch& Scratch::Append(std::string_view s) {
  if (s.size() > kCapacity - n_) return AppendCut(s);
  detail::CopyBytes(buf_ + n_, s.data(), s.size());
  n_ += s.size();
  return *this;
}

namespace detail {

// The digits of a CPF, a CNPJ or a postal code written in its usual form
// (000.000.000-00, 00.000.000/0000-00, 00000-000), or of 8 to 16 digits
// alone, copied to `out` (room for 16 bytes) by the places of its
// separators; how many there are, or -1 for any other text. A group of
// three or four is copied as four bytes, in order, the separator after it
// written over by the next group; the digits are checked once copied.
inline int FormattedDigits(char* out, std::string_view s) {
  const char* t = s.data();
  const auto grupo = [&](std::size_t de, std::size_t para) {
    std::uint32_t x;
    std::memcpy(&x, t + de, 4);
    std::memcpy(out + para, &x, 4);
  };
  const auto par = [&](std::size_t de, std::size_t para) {
    std::uint16_t x;
    std::memcpy(&x, t + de, 2);
    std::memcpy(out + para, &x, 2);
  };
  std::size_t n = 0;
  switch (s.size()) {
    case 14:  // 000.000.000-00
      if (t[3] != '.' || t[7] != '.' || t[11] != '-') return -1;
      grupo(0, 0), grupo(4, 3), grupo(8, 6), par(12, 9);
      n = 11;
      break;
    case 18:  // 00.000.000/0000-00
      if (t[2] != '.' || t[6] != '.' || t[10] != '/' || t[15] != '-') return -1;
      grupo(0, 0), grupo(3, 2), grupo(7, 5), grupo(11, 8), par(16, 12);
      n = 14;
      break;
    case 9:  // 00000-000: the last three first, from the separator on
      if (t[5] != '-') return -1;
      grupo(5, 4), grupo(0, 0);
      out[4] = t[4];
      n = 8;
      break;
    default:
      if (s.size() < 8 || s.size() > 16) return -1;
      CopyBytes(out, t, s.size());
      n = s.size();
  }
  if (!AllDigits8(Load8(out)) || !AllDigits8(Load8(out + n - 8))) return -1;
  return static_cast<int>(n);
}

}  // namespace detail

inline std::string_view Scratch::Digits(std::string_view s) {
  Clear();
  if (const int n = detail::FormattedDigits(buf_, s); n >= 0) {
    n_ = static_cast<std::size_t>(n);
    return View();
  }
  return AppendDigits(s).View();
}

namespace detail {

// CopyBytes upper-casing a..z on the way: the bytes are changed in registers,
// never read back from the line (reading back bytes just stored in small
// pieces stalls the processor).
inline void CopyUpper(char* p, const char* s, std::size_t n) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) p[i] = Upper1(s[i]);
    return;
  }
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) Store8(p + i, Upper8(Load8(s + i)));
  if (i < n) Store8(p + n - 8, Upper8(Load8(s + n - 8)));
}

// Copies n bytes (a..z made A..Z with kUpper) and tells whether they were
// all printable ASCII, in one pass of eight bytes at a time. Stores only
// inside [p, p + n); what it stored for a value that was not plain is to be
// written again.
template <bool kUpper>
[[gnu::always_inline]] inline bool CopyPlain(char* p, const char* s, std::size_t n) {
  const auto conv = [](std::uint64_t x) { return kUpper ? Upper8(x) : x; };
#if defined(__SSE2__)
  if (n >= 4) {
    // Sixteen bytes at a time, the last sixteen overlapping; a shorter value
    // as its first and last eight (or four) bytes side by side in one
    // register, stored back to where they came from.
    const auto upper = [](__m128i x) { return kUpper ? Upper16(x) : x; };
    if (n >= 16) {
      __m128i ok = _mm_set1_epi8(-1);
      const auto copy16 = [&](std::size_t i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        ok = _mm_and_si128(ok, Printable16(x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), upper(x));
      };
      for (std::size_t i = 0; i + 16 < n; i += 16) copy16(i);
      copy16(n - 16);
      return _mm_movemask_epi8(ok) == 0xFFFF;
    }
    if (n >= 8) {
      const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 8)));
      if (_mm_movemask_epi8(Printable16(x)) != 0xFFFF) return false;
      const __m128i y = upper(x);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), y);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 8), _mm_unpackhi_epi64(y, y));
      return true;
    }
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    const __m128i x = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    // Only the low eight bytes are the value's: the rest are zeros.
    if ((_mm_movemask_epi8(Printable16(x)) & 0xFF) != 0xFF) return false;
    const __m128i y = upper(x);
    a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(y));
    b = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(y, 32)));
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
    return true;
  }
#endif
  if (n >= 8) {
    std::uint64_t bad = 0;
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) {
      const std::uint64_t x = Load8(s + i);
      bad |= NotPlain8(x);
      Store8(p + i, conv(x));
    }
    const std::uint64_t x = Load8(s + n - 8);  // the last eight, overlapping
    bad |= NotPlain8(x);
    Store8(p + n - 8, conv(x));
    return bad == 0;
  }
  if (n >= 4) {  // the first four and the last four, overlapping
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    const std::uint64_t x = a | (std::uint64_t{b} << 32);
    if (NotPlain8(x) != 0) return false;
    const std::uint64_t y = conv(x);
    a = static_cast<std::uint32_t>(y);
    b = static_cast<std::uint32_t>(y >> 32);
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
    return true;
  }
  if (n == 0) return true;
  // One to three bytes: the first, the middle and the last, the other five
  // bytes of the word blanks.
  const std::uint64_t x = static_cast<unsigned char>(s[0]) |
                          (std::uint64_t{static_cast<unsigned char>(s[n / 2])} << 8) |
                          (std::uint64_t{static_cast<unsigned char>(s[n - 1])} << 16) | 0x2020202020000000ULL;
  if (NotPlain8(x) != 0) return false;
  const std::uint64_t y = conv(x);
  p[0] = static_cast<char>(y);
  p[n / 2] = static_cast<char>(y >> 8);
  p[n - 1] = static_cast<char>(y >> 16);
  return true;
}

// Fills [p, p + n) with c; may store up to 7 bytes past the end.
[[gnu::always_inline]] inline char* Fill(char* p, char c, std::size_t n) {
  if (n > 64) {
    std::memset(p, c, n);
    return p + n;
  }
  const std::uint64_t x = static_cast<unsigned char>(c) * kOnes;
  for (std::size_t i = 0; i < n; i += 8) Store8(p + i, x);
  return p + n;
}

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The eight zero-filled ASCII digits of v < 10^8, the first in the lowest
// byte: the number split into two groups of four, each group into two pairs,
// each pair into two digits, every split done on all the groups at once with
// a multiplication (x * 10486 >> 20 is x / 100 below 10,000, x * 103 >> 10
// is x / 10 below 100).
[[gnu::always_inline]] inline std::uint64_t Ascii8(std::uint32_t v) {
  const std::uint64_t x = v;
  const std::uint64_t quatros = (x / 10000) | ((x % 10000) << 32);
  const std::uint64_t centenas = ((quatros * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pares = ((quatros - 100 * centenas) << 16) | centenas;
  const std::uint64_t dezenas = ((pares * 103) >> 10) & 0x000F000F000F000FULL;
  return (((pares - 10 * dezenas) << 8) | dezenas) + 0x3030303030303030ULL;
}

inline constexpr std::uint32_t kPow10Digits[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};

// PutDigits of a number of more than eight digits: a pair at a time.
[[gnu::noinline]] inline bool PutLongDigits(char* p, std::uint64_t m, std::size_t w) {
  Fill(p, '0', w);
  char* q = p + w;
  while (m >= 100 && q - p >= 2) {
    const std::size_t pair = static_cast<std::size_t>(m % 100) * 2;
    m /= 100;
    q -= 2;
    q[0] = kDigitPairs[pair];
    q[1] = kDigitPairs[pair + 1];
  }
  while (m != 0 && q > p) {
    *--q = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  return m == 0;
}

// Zero-filled digits of m in [p, p + w); false when m has more than w digits.
// Up to eight digits in one store of eight bytes (for a field narrower than
// eight, its digits and zero bytes past its end).
[[gnu::always_inline]] inline bool PutDigits(char* p, std::uint64_t m, std::size_t w) {
  if (m == 0 && w != 0) {  // an amount or a count not given: zeros alone
    Fill(p, '0', w);
    return true;
  }
  if (m >= kPow10Digits[8] || w == 0) return PutLongDigits(p, m, w);
  const std::uint64_t x = Ascii8(static_cast<std::uint32_t>(m));
  if (w >= 8) {
    Fill(p, '0', w - 8);
    Store8(p + w - 8, x);
    return true;
  }
  if (m >= kPow10Digits[w]) return false;
  Store8(p, x >> (64 - 8 * w));
  return true;
}

// DecodeDate of the dates from 1 March 1900 to 28 February 2100 (day counts
// 61 to 73109), whose leap years are every fourth one: counted in years that
// start on 1 March, so that the leap day ends a year. Other dates go to
// DecodeDate.
inline void SplitDate(bol::TDate dt, int& y, int& m, int& d) {
  if (dt < 61 || dt > 73109) {
    bol::DecodeDate(dt, y, m, d);
    return;
  }
  const auto n = static_cast<std::uint32_t>(dt - 61);
  const std::uint32_t anos = (4 * n + 3) / 1461;
  const std::uint32_t dia = n - 1461 * anos / 4;  // of the year from 1 March
  const std::uint32_t mes = (5 * dia + 2) / 153;  // 0 is March
  d = static_cast<int>(dia - (153 * mes + 2) / 5 + 1);
  m = static_cast<int>(mes < 10 ? mes + 3 : mes - 9);
  y = static_cast<int>(1900 + anos + (m <= 2));
}

// The two digits of v, 0 <= v <= 99 (a day, a month, a year's hundreds or
// its last two digits).
[[gnu::always_inline]] inline char* Put2(char* p, int v) {
  std::memcpy(p, kDigitPairs + 2 * v, 2);
  return p + 2;
}

// Money amount in cents (raw >= 0 only: the common case inline), half to even.
inline std::int64_t CentsOf(std::int64_t raw) {
  std::int64_t q = raw / 100, r = raw % 100;
  if (r > 50 || (r == 50 && (q & 1))) ++q;
  return q;
}

// The printable ASCII byte MaiusculasSemAcentos makes of each character
// U+0080 to U+00FF (C2 80 to C3 BF in UTF-8: the accented letters), by the
// low bit of its first byte and the low six of its second; 0 where it makes
// anything else (no byte, two bytes). Asked of MaiusculasSemAcentos itself,
// once.
inline const char* Latin1Maiusculas() {
  static const struct Tabela {
    char byte[128] = {};
    Tabela() {
      for (unsigned c = 0x80; c <= 0xFF; ++c) {
        const char utf8[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        char out[16];
        const char* fim = MaiusculasSemAcentos(std::string_view(utf8, 2), out, out + 2);
        if (fim == out + 1 && out[0] >= 32 && out[0] < 127) byte[c - 0x80] = out[0];
      }
    }
  } tabela;
  return tabela.byte;
}

// An Upper text field, left-aligned and cut on the right, whose text is not
// printable ASCII: its MaiusculasSemAcentos form fitted in the w bytes at p
// and blank-filled, as PutText writes it, when the text holds only ASCII and
// characters of Latin1Maiusculas (the names and addresses of most payers).
// False for any other text, which is left to PutText. Stores up to 15 bytes
// past the field, and reads only inside the text.
inline bool PutUpperLatin1(char* p, std::string_view v, std::size_t w) {
  const char* tabela = Latin1Maiusculas();
  const char* s = v.data();
  const std::size_t n = v.size();
  std::size_t i = 0, o = 0;
  while (i < n && o < w) {
#if defined(__SSE2__)
    // Sixteen, eight or four bytes at a time: all of them stored
    // upper-cased, those before the first one that is not printable ASCII
    // kept.
    if (i + 4 <= n) {
      __m128i x;
      unsigned todos;
      if (i + 16 <= n) {
        x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + o), Upper16(x));
        todos = 0xFFFF;
      } else if (i + 8 <= n) {
        x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + o), Upper16(x));
        todos = 0xFF;
      } else {
        std::uint32_t a;
        std::memcpy(&a, s + i, 4);
        x = _mm_cvtsi32_si128(static_cast<int>(a));
        a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(Upper16(x)));
        std::memcpy(p + o, &a, 4);
        todos = 0xF;
      }
      const unsigned bons = static_cast<unsigned>(_mm_movemask_epi8(Printable16(x))) & todos;
      const unsigned k = static_cast<unsigned>(std::countr_one(bons));
      i += k;
      o += k;
      if (bons == todos || o >= w) continue;
    }
#endif
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {  // a control character is a blank
      p[o++] = c < 32 || c == 127 ? ' ' : Upper1(static_cast<char>(c));
      ++i;
      continue;
    }
    if ((c != 0xC2 && c != 0xC3) || i + 1 >= n) return false;
    const auto d = static_cast<unsigned char>(s[i + 1]);
    const char b = (d & 0xC0) == 0x80 ? tabela[((c & 1u) << 6) | (d & 0x3Fu)] : 0;
    if (b == 0) return false;
    p[o++] = b;
    i += 2;
  }
  if (o < w) Fill(p + o, ' ', w - o);
  return true;
}

constexpr bool PlainAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) return false;
  return true;
}

// The bytes of a printable ASCII literal in its field, computed at compile time.
template <std::size_t W>
constexpr std::array<char, W> RenderLiteral(std::string_view text, PicKind kind, bool upper) {
  std::array<char, W> r{};
  const std::size_t pad = W - text.size();
  const std::size_t at = kind == PicKind::Alpha ? 0 : pad;
  for (std::size_t i = 0; i < W; ++i) r[i] = kind == PicKind::Num ? '0' : ' ';
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    r[at + i] = c;
  }
  return r;
}

// One field of a compiled record (LineWriter::Write<R>): its picture, width
// and source are constants, so the common cases compile to a few stores; the
// rest goes to the routines above, with the same output and errors.
// `plain` is cleared when what the field wrote may hold a byte that is not
// printable ASCII: the inline cases write digits, blanks and plain text
// only; what the routines wrote is looked at.
template <const auto& R, std::size_t I, class Ctx>
[[gnu::always_inline]] inline char* WriteFixedField(char* p, const Ctx& ctx, Scratch& scratch, bool& plain) {
  // Static: a field passed by reference to the routines (its picture) is
  // read from the table, not copied to the stack for every record.
  static constexpr Field<Ctx> f = R.fields[I];
  constexpr int w = f.last - f.first + 1;
  constexpr auto uw = static_cast<std::size_t>(w);
  constexpr Opt o = FieldOpt(f.opt, R.opt);
  constexpr int fit = o.bits & kFitMask.bits;
  constexpr bool plainNum = f.pic.kind == PicKind::Num && !o.Has(Signed) && fit == 0;
  constexpr std::string_view fmt = f.pic.format;
  char* q = nullptr;
  if constexpr (f.src.kind == SrcKind::Literal) {
    if constexpr (f.src.lit.fill != 0) {
      Fill(p, f.src.lit.fill, uw);
      q = p + w;
      if constexpr (!PlainAscii(std::string_view(&f.src.lit.fill, 1))) plain = false;
    } else if constexpr (PlainAscii(f.src.lit.text)) {
      static constexpr auto kBytes = RenderLiteral<uw>(f.src.lit.text, f.pic.kind, o.Has(Upper));
      CopyBytes(p, kBytes.data(), uw);
      q = p + w;
    } else {
      q = PutLiteral(p, f.src.lit, w, f.pic, o);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else if constexpr (f.src.kind == SrcKind::Text || f.src.kind == SrcKind::Scratch) {
    std::string_view v;
    if constexpr (f.src.kind == SrcKind::Text) {
      v = f.src.text(ctx);
    } else {
      scratch.Clear();
      v = f.src.scratch(ctx, scratch);
    }
    const std::size_t n = v.size() < uw ? v.size() : uw;
    // A plain value that fits is written alike whatever the field does with
    // a longer one; a longer one keeps its first characters here only when
    // the field says so. The value is copied and looked at in one pass; one
    // that is not printable ASCII is written again by PutText.
    constexpr bool keepLeft = fit == 0 || fit == KeepLeft.bits;
    const bool fits = v.size() <= uw;
    bool copied = false;
    if (f.pic.kind == PicKind::Alpha && (keepLeft || fits)) {
      copied = CopyPlain<o.Has(Upper)>(p, v.data(), n);
      if (copied) Fill(p + n, ' ', uw - n);
      // A text with accents, in a field that keeps its first characters.
      if constexpr (o.Has(Upper) && keepLeft)
        if (!copied) copied = PutUpperLatin1(p, v, uw);
    } else if (f.pic.kind != PicKind::Alpha && fits) {
      Fill(p, f.pic.kind == PicKind::Num ? '0' : ' ', uw - n);  // right-aligned
      copied = CopyPlain<o.Has(Upper)>(p + (uw - n), v.data(), n);
    }
    if (copied) {
      q = p + w;
    } else {
      q = PutText(p, v, w, f.pic, o);
      if (!q) ThrowText({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else if constexpr (f.src.kind == SrcKind::Int) {
    const std::int64_t v = f.src.integer(ctx);
    if constexpr (plainNum) {
      if (v < 0 || !PutDigits(p, static_cast<std::uint64_t>(v), uw))
        ThrowInt({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      q = p + w;
    } else if constexpr (f.pic.kind == PicKind::Date && (fmt == "ddmmyy" || fmt == "ddmmyyyy")) {
      int y = 0, m = 0, d = 0;
      if (v != 0) SplitDate(static_cast<bol::TDate>(v), y, m, d);
      if (y < 0) y = -y;
      q = Put2(Put2(p, d), m);
      if constexpr (fmt.size() == 8) q = Put2(q, y / 100 % 100);
      q = Put2(q, y % 100);
    } else if constexpr (f.pic.kind == PicKind::Date) {
      q = PutDate(p, static_cast<bol::TDate>(v), fmt);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    } else {
      q = PutInt(p, v, w, f.pic, o);
      if (!q) ThrowInt({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else if constexpr (f.src.kind == SrcKind::Money) {
    const bol::Money v = f.src.money(ctx);
    if (plainNum && f.pic.decimals == 2 && v.Raw() >= 0) {
      if (!PutDigits(p, static_cast<std::uint64_t>(CentsOf(v.Raw())), uw))
        ThrowMoney({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      q = p + w;
    } else {  // a negative amount may still round to zero: scaled first
      q = PutMoney(p, v, w, f.pic, o);
      if (!q) ThrowMoney({R.name, f.name, f.first, f.last, f.pic, f.opt}, v);
      plain = plain && PlainAscii(p, static_cast<std::size_t>(q - p));
    }
  } else {
    q = p;  // no source: refused by the Record's check
  }
  return q;
}

template <const auto& R, class Ctx, std::size_t... I>
inline char* WriteFixedFields(char* p, const Ctx& ctx, Scratch& scratch, bool& plain, std::index_sequence<I...>) {
  ((p = WriteFixedField<R, I>(p, ctx, scratch, plain)), ...);
  return p;
}

}  // namespace detail

// Writes records into one reused line buffer, or where a target gives room.
// Not thread-safe: one per thread.
class LineWriter {
 public:
  // Where records are written instead of the writer's own buffer: the end of
  // a file being made, which can take a record where it was written.
  class Target {
   public:
    // Room for `bytes` bytes, valid until the target's next change.
    virtual char* Room(std::size_t bytes) = 0;

   protected:
    ~Target() = default;
  };
  // Records from now on written into `t` (nullptr: the writer's own buffer);
  // returns the previous target.
  Target* SetTarget(Target* t) {
    Target* previous = target_;
    target_ = t;
    return previous;
  }

  // The record written from ctx: exactly rec.width characters of UTF-8, no
  // line end. The view is valid until the next call. Throws EBolError when a
  // value does not fit; the writer stays usable.
  template <class Ctx>
  std::string_view Write(const Record<Ctx>& rec, const Ctx& ctx);

  // The same for a constexpr Record of static storage, compiled field by
  // field (about twice as fast): w.Write<kRegDetalhe400>(ctx). Same output
  // and errors as Write(rec, ctx).
  template <const auto& R, class Ctx>
  std::string_view Write(const Ctx& ctx);

  // Appends the record to out (e.g. the text of a whole file).
  template <class Ctx>
  void Append(std::string& out, const Record<Ctx>& rec, const Ctx& ctx) {
    out.append(Write(rec, ctx));
  }
  template <const auto& R, class Ctx>
  void Append(std::string& out, const Ctx& ctx) {
    out.append(Write<R>(ctx));
  }

  // Whether `line` is the record this writer wrote last, with Write<R>, and
  // it holds only printable ASCII (32..126): a file can take its bytes as
  // they are, without looking at them again.
  bool PlainAscii(std::string_view line) const {
    return plain_ && line.data() == begin_ && line.size() == size_;
  }

 private:
  char* Begin(int width);
  std::string_view Finish(char* end);

  Target* target_ = nullptr;
  char* begin_ = nullptr;  // where the last record was written
  std::string buf_;
  Scratch scratch_;
  bool plain_ = false;    // the last record, if written by Write<R>, is printable ASCII
  std::size_t size_ = 0;  // its size
};

template <class Ctx>
std::string_view LineWriter::Write(const Record<Ctx>& rec, const Ctx& ctx) {
  char* p = Begin(rec.width);
  for (const Field<Ctx>& f : rec.fields) {
    const int w = f.last - f.first + 1;
    const Opt o = detail::FieldOpt(f.opt, rec.opt);
    char* q = nullptr;
    switch (f.src.kind) {
      case SrcKind::Literal:
        q = detail::PutLiteral(p, f.src.lit, w, f.pic, o);
        break;
      case SrcKind::Text:
      case SrcKind::Scratch: {
        std::string_view v;
        if (f.src.kind == SrcKind::Text) {
          v = f.src.text(ctx);
        } else {
          scratch_.Clear();
          v = f.src.scratch(ctx, scratch_);
        }
        q = detail::PutText(p, v, w, f.pic, o);
        if (!q) detail::ThrowText({rec.name, f.name, f.first, f.last, f.pic, f.opt}, v);
        break;
      }
      case SrcKind::Int: {
        const std::int64_t v = f.src.integer(ctx);
        q = detail::PutInt(p, v, w, f.pic, o);
        if (!q) detail::ThrowInt({rec.name, f.name, f.first, f.last, f.pic, f.opt}, v);
        break;
      }
      case SrcKind::Money: {
        const bol::Money v = f.src.money(ctx);
        q = detail::PutMoney(p, v, w, f.pic, o);
        if (!q) detail::ThrowMoney({rec.name, f.name, f.first, f.last, f.pic, f.opt}, v);
        break;
      }
      case SrcKind::None:
        q = p;
        break;  // refused by the Record's check
    }
    p = q;
  }
  return Finish(p);
}

template <const auto& R, class Ctx>
std::string_view LineWriter::Write(const Ctx& ctx) {
  static_assert(std::is_same_v<std::remove_cvref_t<decltype(R)>, Record<Ctx>>,
                "Write<R>(ctx): R is a constexpr Record<Ctx> of static storage");
  char* p = Begin(R.width);
  bool plain = true;
  p = detail::WriteFixedFields<R>(p, ctx, scratch_, plain, std::make_index_sequence<R.fields.size()>());
  const std::string_view line = Finish(p);
  plain_ = plain;
  size_ = line.size();
  return line;
}

// ------------------------------------------------------------------ reader

class LineReader {
 public:
  // line: one record, UTF-8, without its line end; number: 1-based line
  // number for messages. The reader keeps a view: line must outlive it.
  LineReader(std::string_view line, int number) noexcept;
  // A line the caller knows to hold only ASCII bytes (TBolLinhasRetorno::
  // Ascii): positions are bytes from the start, without looking at it.
  LineReader(std::string_view line, int number, bool ascii) noexcept
      : line_(line), number_(number), asciiPrefix_(ascii ? line.size() : 0) {}

  int Number() const { return number_; }
  std::string_view Line() const { return line_; }
  std::size_t Length() const;        // in characters
  bool Reaches(int position) const;  // the line holds this position
  // The line is known to be ASCII as far as `position`, so that positions
  // up to it are bytes: a line read as ASCII, or one whose fields read so
  // far reached that far. False does not say the line is not ASCII there.
  bool AsciiThrough(int position) const {
    return position >= 1 && static_cast<std::size_t>(position) <= asciiPrefix_;
  }

  // The characters first..last as they are. Throws EBolError naming the line,
  // the field and the positions when the line ends before last.
  std::string_view Raw(int first, int last, std::string_view field = {}) const {
    // Inside the known ASCII start (never past the line's end) the field is
    // there whole: a view made without substr's checks, which a reader of
    // twenty fields a record would pay for every one of them.
    if (first >= 1 && last >= first && static_cast<std::size_t>(last) <= asciiPrefix_)
      return std::string_view(line_.data() + (first - 1), static_cast<std::size_t>(last - first + 1));
    return SlowRaw(first, last, field);
  }
  // Raw without the blanks on both sides (a control character is kept).
  std::string_view Text(int first, int last, std::string_view field = {}) const;
  // Strict: every character a digit, else EBolError naming line and positions.
  std::int64_t Int(int first, int last, std::string_view field = {}) const;
  // Lenient: the trimmed field as a signed integer, def when it is not one.
  // A field of digits only (a code, a bank number) is read inline.
  std::int64_t IntOr(int first, int last, std::int64_t def, std::string_view field = {}) const;
  // Lenient amount with `decimals` decimals (2: cents); a non-number reads 0.
  bol::Money Money(int first, int last, int decimals = 2, std::string_view field = {}) const;
  // Date in fmt ("ddmmyy", "ddmmyyyy"; yy is 20yy); zeros or invalid read 0.
  bol::TDate Date(int first, int last, std::string_view fmt, std::string_view field = {}) const;

 private:
  std::string_view SlowRaw(int first, int last, std::string_view field) const;
  // Extends the known ASCII start of the line as far as byte `need` (or to
  // its first byte >= 0x80).
  void CheckAscii(std::size_t need) const;
  static std::int64_t IntOrText(std::string_view s, std::int64_t def);  // IntOr of a field that is not plain digits

  std::string_view line_;
  int number_;
  // Bytes at the start of the line known to be ASCII (so positions there are
  // bytes), checked as far as the fields read need: a line is looked at once.
  mutable std::size_t asciiPrefix_ = 0;
  mutable bool nonAscii_ = false;  // a byte >= 0x80 was found at asciiPrefix_
  // Non-ASCII lines: the last position looked up and its byte offset, so that
  // fields read in ascending order walk the line once.
  mutable std::size_t curChar_ = 0;
  mutable std::size_t curByte_ = 0;
};

[[gnu::always_inline]] inline std::int64_t LineReader::IntOr(int first, int last, std::int64_t def,
                                                           std::string_view field) const {
  const std::string_view s = Raw(first, last, field);
  if (std::uint64_t v = 0; detail::Digits16(s.data(), s.size(), v)) return static_cast<std::int64_t>(v);
  return IntOrText(s, def);
}

// ------------------------------------------------- what a read field holds

// A record read from outside (a bank's return) declares beside its positions
// what each field may hold; whatever it does not list is free text (the
// bank's own use, names, texts). Every record read is checked against its
// declaration (Conferir) before its values are trusted: a character
// inserted or lost shifts the fields after it, and a shifted field rarely
// keeps its shape.
enum class Conteudo : std::uint8_t {
  Digitos,           // digits from end to end: codes, counts, amounts
  DigitosOuBrancos,  // digits, or blanks from end to end (the layout's "none")
  Data,              // a calendar date in `formato`, or only zeros and blanks ("none")
  Brancos,           // blanks only (a filler)
  Zeros,             // zeros only (a filler)
  Fixo,              // exactly `formato` (a literal of the layout)
  CodigoOuBrancos,   // digits or letters from end to end (a code such as "03" or "A1"), or blanks from end to end
};

struct Campo {
  int first = 0, last = 0;  // 1-based, inclusive
  Conteudo conteudo = Conteudo::Digitos;
  std::string_view formato{};  // Data: "ddmmyy" or "ddmmyyyy"; Fixo: the text
  std::string_view nome{};     // as the layout names it, for the refusal
};

// True when the fields are in ascending order without overlap, inside
// 1..width, and every Data field is as wide as its format and every Fixo
// field as its text. For static_assert.
template <std::size_t N>
constexpr bool Declarada(const Campo (&t)[N], int width) {
  int depois = 1;
  for (const Campo& c : t) {
    if (c.first < depois || c.last < c.first || c.last > width) return false;
    const int w = c.last - c.first + 1;
    if (c.conteudo == Conteudo::Data && !((c.formato == "ddmmyy" && w == 6) || (c.formato == "ddmmyyyy" && w == 8)))
      return false;
    if (c.conteudo == Conteudo::Fixo && static_cast<int>(c.formato.size()) != w) return false;
    depois = c.last + 1;
  }
  return true;
}

class LineReader;
// Whether `valor` holds what `c` declares.
bool Cabe(const Campo& c, std::string_view valor);
// Checks every declared field of the record `r`; the first that does not
// hold what it declares throws EBolError naming the line, the record, the
// field, its positions, what was expected and what was found: "Linha 7:
// registro tipo 1, campo valor pago (posições 254 a 266): esperados só
// dígitos, há \"000000015007 \"; o arquivo de retorno está danificado". A
// line too short for a field is refused likewise. No allocation unless it
// throws.
void Conferir(std::span<const Campo> campos, const LineReader& r, std::string_view registro);

// A declaration compiled into what its record's line must look like,
// position by position: a given byte (a filler, a literal), a digit, a
// digit or a blank, a digit, letter or blank, or anything (free text). A
// line is then looked at 64 bytes at a time, each byte once: its bytes
// sorted into those classes side by side (SSE2), and the faults of all its
// positions found with a few operations on masks of 64 bits. What a
// position cannot say by itself is worked out on the masks too, for the
// fields that need it: "digits, or blanks from end to end" is a field
// whose blanks do not begin or end inside it. Only a date's calendar is
// looked at field by field.
//
// The fast path only answers "the line holds what it declares"; a line it
// cannot pass (a fault, a line of fewer bytes, a byte outside ASCII, where
// positions are no longer bytes) goes to Conferir, which finds the first
// fault and names it, or passes the line. So the same lines pass and the
// same refusals are given, word for word, as with Conferir alone.
class Molde {
 public:
  Molde() = default;
  // `campos` as Declarada accepts them (ascending, no overlap).
  explicit Molde(std::span<const Campo> campos);

  // True when `linha` (its bytes) certainly holds what every field
  // declares. `ascii`: the line is known to hold only ASCII bytes;
  // otherwise its bytes up to the last declared position are looked at.
  bool Confere(std::string_view linha, bool ascii) const noexcept;
  // The same for a line known to hold only ASCII bytes, and in the same
  // pass over its bytes its HashDaLinha(linha, semDe, semAte) into `hash`
  // (whatever the answer).
  bool Confere(std::string_view linha, std::size_t semDe, std::size_t semAte, std::uint64_t& hash) const noexcept;

 private:
  // 64 positions from `inicio` (a byte offset), each bit one position.
  struct Bloco {
    unsigned char byte[64];     // the byte expected where `fixo` has its bit
    std::uint64_t fixo = 0;     // exactly `byte`
    std::uint64_t digito = 0;   // 0-9
    std::uint64_t digitoOuBranco = 0;
    std::uint64_t codigoOuBranco = 0;  // 0-9, A-Z, a-z or a blank
    // The position is a blank exactly when the one before it is (both
    // in the same field that is blank from end to end or not at all).
    std::uint64_t comoAnterior = 0;
    std::uint32_t inicio = 0;
  };
  struct DataDeclarada {
    std::uint32_t inicio;  // byte offset
    std::uint32_t largura;  // 6 or 8
  };
  template <bool ComHash, bool Avx2>
  bool ConfereComHash(std::string_view linha, bool ascii, std::size_t semDe, std::size_t semAte,
                      std::uint64_t* hash) const noexcept;
  template <bool ComHash>
  bool ConfereAvx2(std::string_view linha, bool ascii, std::size_t semDe, std::size_t semAte,
                   std::uint64_t* hash) const noexcept;

  std::vector<Bloco> blocos_;  // ascending and contiguous
  std::vector<DataDeclarada> datas_;
  std::size_t alcance_ = 0;  // bytes the line needs: the last declared position
  bool pronto_ = false;      // compiled (a table Declarada refuses is not: Conferir reads every line)
};

// A hash of the line's bytes but those in [semDe, semAte) (a record's
// sequence number): lines equal but for those bytes hash alike. The whole
// line when it ends before semAte. For finding lines that may be equal:
// lines that hash alike are to be compared.
std::uint64_t HashDaLinha(std::string_view linha, std::size_t semDe, std::size_t semAte) noexcept;

// The compiled form of `campos`, made the first time it is asked for and
// kept for the process (declarations are tables of static storage; a table
// at the same place with other fields is compiled again). For a check of
// many lines: ask once, check each line with it.
std::shared_ptr<const Molde> MoldeDe(std::span<const Campo> campos);

// Conferir, with the compiled form first: the line is looked at field by
// field only when it does not pass the fast check.
inline void Conferir(const Molde& molde, std::span<const Campo> campos, const LineReader& r,
                     std::string_view registro, bool ascii) {
  if (!molde.Confere(r.Line(), ascii)) Conferir(campos, r, registro);
}

// ------------------------------------------------------ table-driven reading

enum class ReadKind : std::uint8_t { Text, Raw, Int, IntOr, Money, Date };

struct ReadAs {
  ReadKind kind = ReadKind::Text;
  int decimals = 0;           // Money
  std::int64_t def = 0;       // IntOr
  std::string_view format{};  // Date
};

namespace as {
inline constexpr ReadAs Text{ReadKind::Text, 0, 0, {}};  // trimmed
inline constexpr ReadAs Raw{ReadKind::Raw, 0, 0, {}};
inline constexpr ReadAs Int{ReadKind::Int, 0, 0, {}};  // strict
constexpr ReadAs IntOr(std::int64_t def) {
  return ReadAs{ReadKind::IntOr, 0, def, {}};
}
constexpr ReadAs Money(int decimals) {
  return ReadAs{ReadKind::Money, decimals, 0, {}};
}
constexpr ReadAs Date(std::string_view fmt) {
  return ReadAs{ReadKind::Date, 0, 0, fmt};
}
}  // namespace as

enum class SetKind : std::uint8_t { None, Text, Int, Money };

namespace detail {
template <class Ctx, class F>
void SetTextThunk(Ctx& c, std::string_view v) {
  F{}(c, v);
}
template <class Ctx, class F>
void SetIntThunk(Ctx& c, std::int64_t v) {
  F{}(c, v);
}
template <class Ctx, class F>
void SetMoneyThunk(Ctx& c, bol::Money v) {
  F{}(c, v);
}
}  // namespace detail

template <class Ctx>
struct Setter {
  using TextFn = void (*)(Ctx&, std::string_view);
  using IntFn = void (*)(Ctx&, std::int64_t);
  using MoneyFn = void (*)(Ctx&, bol::Money);

  SetKind kind = SetKind::None;
  TextFn text = nullptr;
  IntFn integer = nullptr;
  MoneyFn money = nullptr;

  constexpr Setter() = default;
  constexpr Setter(TextFn f) : kind(SetKind::Text), text(f) {}
  constexpr Setter(IntFn f) : kind(SetKind::Int), integer(f) {}
  constexpr Setter(MoneyFn f) : kind(SetKind::Money), money(f) {}

  template <class F>
  requires(std::is_class_v<F>&& std::is_empty_v<F>&& std::is_default_constructible_v<F>) constexpr Setter(F) {
    constexpr bool t = std::is_invocable_v<F, Ctx&, std::string_view>;
    constexpr bool m = std::is_invocable_v<F, Ctx&, bol::Money>;
    constexpr bool i = std::is_invocable_v<F, Ctx&, std::int64_t>;
    static_assert(int(t) + int(m) + int(i) == 1,
                  "a setter takes (Ctx&, std::string_view), (Ctx&, integer) or (Ctx&, bol::Money)");
    if constexpr (t) {
      kind = SetKind::Text;
      text = &detail::SetTextThunk<Ctx, F>;
    } else if constexpr (m) {
      kind = SetKind::Money;
      money = &detail::SetMoneyThunk<Ctx, F>;
    } else {
      kind = SetKind::Int;
      integer = &detail::SetIntThunk<Ctx, F>;
    }
  }
};

template <class Ctx>
struct ReadField {
  std::string_view name;
  int first = 0;
  int last = 0;
  ReadAs as{};
  Setter<Ctx> set{};
};

// True when every row has valid positions and a setter that takes what its
// ReadAs gives (text, integer or date, money). For static_assert.
template <class Ctx>
constexpr bool ValidReadTable(std::span<const ReadField<Ctx>> t) {
  for (const ReadField<Ctx>& f : t) {
    if (f.name.empty() || f.first < 1 || f.last < f.first) return false;
    switch (f.as.kind) {
      case ReadKind::Text:
      case ReadKind::Raw:
        if (f.set.kind != SetKind::Text) return false;
        break;
      case ReadKind::Int:
      case ReadKind::IntOr:
        if (f.set.kind != SetKind::Int) return false;
        break;
      case ReadKind::Date:
        if (f.set.kind != SetKind::Int || detail::DateFormatWidth(f.as.format) != f.last - f.first + 1)
          return false;
        break;
      case ReadKind::Money:
        if (f.set.kind != SetKind::Money || f.as.decimals < 0 || f.as.decimals > 8) return false;
        break;
    }
  }
  return true;
}
template <class Ctx, std::size_t N>
constexpr bool ValidReadTable(const ReadField<Ctx> (&t)[N]) {
  return ValidReadTable(std::span<const ReadField<Ctx>>(t));
}

namespace detail {
[[noreturn]] void ThrowBadReadField(std::string_view field);
}

// Reads each row of the table from r and hands the value to its setter, in
// table order. Errors as the LineReader's (EBolError naming the line).
template <class Ctx>
void Read(std::span<const ReadField<Ctx>> t, const LineReader& r, Ctx& ctx) {
  for (const ReadField<Ctx>& f : t) {
    switch (f.as.kind) {
      case ReadKind::Text:
        if (f.set.kind != SetKind::Text) detail::ThrowBadReadField(f.name);
        f.set.text(ctx, r.Text(f.first, f.last, f.name));
        break;
      case ReadKind::Raw:
        if (f.set.kind != SetKind::Text) detail::ThrowBadReadField(f.name);
        f.set.text(ctx, r.Raw(f.first, f.last, f.name));
        break;
      case ReadKind::Int:
        if (f.set.kind != SetKind::Int) detail::ThrowBadReadField(f.name);
        f.set.integer(ctx, r.Int(f.first, f.last, f.name));
        break;
      case ReadKind::IntOr:
        if (f.set.kind != SetKind::Int) detail::ThrowBadReadField(f.name);
        f.set.integer(ctx, r.IntOr(f.first, f.last, f.as.def, f.name));
        break;
      case ReadKind::Date:
        if (f.set.kind != SetKind::Int) detail::ThrowBadReadField(f.name);
        f.set.integer(ctx, r.Date(f.first, f.last, f.as.format, f.name));
        break;
      case ReadKind::Money:
        if (f.set.kind != SetKind::Money) detail::ThrowBadReadField(f.name);
        f.set.money(ctx, r.Money(f.first, f.last, f.as.decimals, f.name));
        break;
    }
  }
}
template <class Ctx, std::size_t N>
void Read(const ReadField<Ctx> (&t)[N], const LineReader& r, Ctx& ctx) {
  Read(std::span<const ReadField<Ctx>>(t), r, ctx);
}

}  // namespace bol::reg
