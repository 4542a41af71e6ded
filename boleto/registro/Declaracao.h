#pragma once
// What a record read from outside may hold, field by field
// (boleto/BolRegistro.h): the declarations (Campo), their check
// (Conferir) and their compiled form (Molde), which checks a line 64 bytes
// at a time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "boleto/registro/Reader.h"

namespace bol::reg {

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
constexpr bool Declarada(std::span<const Campo> t, int width) {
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

// The fields of `a` followed by those of `b`: a declaration that extends
// another (itself one that Juntar made, or not).
template <std::size_t N, std::size_t M>
constexpr std::array<Campo, N + M> Juntar(std::span<const Campo, N> a, std::span<const Campo, M> b) {
  std::array<Campo, N + M> r{};
  for (std::size_t i = 0; i < N; ++i) r[i] = a[i];
  for (std::size_t i = 0; i < M; ++i) r[N + i] = b[i];
  return r;
}
template <std::size_t N, std::size_t M>
constexpr std::array<Campo, N + M> Juntar(const Campo (&a)[N], const Campo (&b)[M]) {
  return Juntar(std::span<const Campo, N>(a), std::span<const Campo, M>(b));
}
template <std::size_t N, std::size_t M>
constexpr std::array<Campo, N + M> Juntar(const std::array<Campo, N>& a, const Campo (&b)[M]) {
  return Juntar(std::span<const Campo, N>(a), std::span<const Campo, M>(b));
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
  // The same declaration by position, 32 positions a step from the first
  // block's start, for the check with AVX2 (PassosConferem): the classes of
  // byte a position takes (a digit, a blank, a letter; any byte where
  // nothing is declared), 0xFF where it must be exactly `byte` or be a blank
  // exactly when the position before it is, and 0xFF up to the last
  // declared position.
  struct Passo {
    alignas(32) unsigned char classes[32];
    unsigned char fixo[32];
    unsigned char byte[32];
    unsigned char comoAnterior[32];
    unsigned char dentro[32];
  };
  template <bool ComHash, bool Avx2>
  bool ConfereComHash(std::string_view linha, bool ascii, std::size_t semDe, std::size_t semAte,
                      std::uint64_t* hash) const noexcept;
  bool PassosConferem(const unsigned char* s, std::size_t n, bool ascii) const noexcept;
  template <bool ComHash>
  bool ConfereAvx2(std::string_view linha, bool ascii, std::size_t semDe, std::size_t semAte,
                   std::uint64_t* hash) const noexcept;

  std::vector<Bloco> blocos_;  // ascending and contiguous
  std::vector<Passo> passos_;  // from blocos_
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

}  // namespace bol::reg
