#pragma once
// The record engine's tables (boleto/BolRegistro.h): pictures, options,
// literals, sources, fields, the compile-time checks of a table, Override
// and Record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "boleto/BolData.h"
#include "boleto/BolMoney.h"
#include "boleto/registro/Scratch.h"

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

}  // namespace bol::reg
