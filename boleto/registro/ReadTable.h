/*
 * Reads one fixed-width line into a caller's context from a table of rows. Each row gives 1-based
 * positions, how the text there is read (ReadAs) and a setter that receives the value. Read walks
 * the rows in table order. For each row it calls the LineReader method chosen by the row's
 * ReadKind and passes the result to the setter of the matching kind. Setter turns captureless
 * lambdas into plain function pointers, so a table can be a constant expression; ValidReadTable
 * checks at compile time the same kind pairing that Read checks again at run time.
 */
#pragma once
// Table-driven reading of a line (boleto/BolRegistro.h): ReadField rows
// read by Read, each value handed to its setter in table order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "boleto/BolMoney.h"
#include "boleto/registro/Fields.h"
#include "boleto/registro/Reader.h"

namespace bol::reg {

// ------------------------------------------------------ table-driven reading

enum class ReadKind : std::uint8_t { Text, Raw, Int, IntOr, Money, Date };

// Each kind reads only its own extra member: decimals for Money, def for IntOr, format for Date.
// The others stay zero.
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
// def is handed to LineReader::IntOr together with the row's positions.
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

// None is what a default-constructed Setter holds; ValidReadTable refuses it for every ReadKind,
// and Read throws on it.
enum class SetKind : std::uint8_t { None, Text, Int, Money };

namespace detail {
// F is empty and default-constructible, so a fresh F{} acts as the lambda given to Setter. The
// thunk's address is an ordinary function pointer that fits in a constexpr table.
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
    // A lambda with an auto parameter is invocable with all three argument types, so the
    // static_assert below refuses it. A lambda taking int passes only the integer test, through
    // the implicit conversion from std::int64_t.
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
  // Rows are checked one by one: rows may come in any order and may overlap, since nothing
  // compares one row with another.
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
        // The width must match the format: "ddmmyy" needs 6 positions, for example 10 to 15.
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
  // Each case checks the setter's kind first. ThrowBadReadField does not return, so a null pointer
  // of the wrong kind is never called. When a row throws, the setters of the rows before it have
  // already changed ctx.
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
        // A date reaches the integer setter as the std::int64_t that LineReader::Date returns.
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
