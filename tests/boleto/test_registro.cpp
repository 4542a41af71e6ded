/*
 * Checks the fixed-width record layer. A table of Field entries gives each 1-based position range
 * a picture and a source, which may be a function, a literal, Blanks or Zeros, and a Record joins
 * a table to its width and options. LineWriter writes a record by walking the table or through the
 * compiled template form, and WriteBoth demands that both agree. Check, Covers and Override shape
 * tables at compile time. LineReader and Read take fields back by character position, and Molde
 * checks and hashes whole lines against a Campo declaration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"
#include "boleto/Win1252.h"
#include "boleto/registro/Bytes.h"

using namespace bol::reg;
using bol::EBolError;
using bol::Money;
using bol::TDate;

namespace {

// Parse's result is dereferenced directly, so every text passed here must be a well-formed amount.
Money M(const char* text) {
  return *Money::Parse(text);
}

// The message of the EBolError that f throws ("" when it throws none).
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "";
}

// Every constexpr record goes through both writers, the table loop and the
// compiled form, which must agree byte for byte and message for message.
template <const auto& R, class Ctx>
std::string WriteBoth(const Ctx& ctx) {
  LineWriter a, b;
  const std::string x(a.Write(R, ctx));
  const std::string y(b.Write<R>(ctx));
  EXPECT_EQ(x, y) << R.name;
  return x;
}

template <const auto& R, class Ctx>
std::string ErrorBoth(const Ctx& ctx) {
  LineWriter a, b;
  const std::string x = ErrorOf([&] { a.Write(R, ctx); });
  const std::string y = ErrorOf([&] { b.Write<R>(ctx); });
  EXPECT_EQ(x, y) << R.name;
  return x;
}

// --------------------------------------------------------------- pictures
//
// Each list of cases becomes one record at compile time: one field per case,
// side by side, whose source returns the case's input. The written record is
// then cut at the same character positions and compared with each case.

struct TextCase {
  const char* name;
  Picture pic;
  Opt opt;
  int width;
  const char* in;
  const char* out;
  // Pic and Width give CaseTable one interface over the five case kinds. MoneyCase and DateCase
  // compute theirs instead of storing them.
  constexpr Picture Pic() const { return pic; }
  constexpr int Width() const { return width; }
};

struct NumCase {
  const char* name;
  Picture pic;
  Opt opt;
  int width;
  std::int64_t value;
  const char* out;
  constexpr Picture Pic() const { return pic; }
  constexpr int Width() const { return width; }
};

struct MoneyCase {
  const char* name;
  int decimals;
  int width;
  Opt opt;
  const char* amount;
  const char* out;
  constexpr Picture Pic() const { return Num(decimals); }
  constexpr int Width() const { return width; }
};

struct DateCase {
  const char* name;
  const char* format;
  int y, m, d;  // 0, 0, 0: no date
  const char* out;
  Opt opt{};
  constexpr Picture Pic() const { return Date(format); }
  // A date field is as wide as its format: "ddmmyy" gives 6 and "dd/mm/yyyy" gives 10.
  constexpr int Width() const { return static_cast<int>(std::string_view(format).size()); }
};

struct LiteralCase {
  const char* name;
  Picture pic;
  Literal lit;
  int width;
  const char* out;
  Opt opt{};
  constexpr Picture Pic() const { return pic; }
  constexpr int Width() const { return width; }
};

struct Cases {};  // the sources read the case lists themselves

// Each (list, index) pair instantiates its own function, so a plain function pointer with no
// captures can still return the K-th case's input.
template <const auto& L, std::size_t K>
std::string_view TextIn(const Cases&) {
  return L[K].in;
}
template <const auto& L, std::size_t K>
std::int64_t NumIn(const Cases&) {
  return L[K].value;
}
template <const auto& L, std::size_t K>
Money MoneyIn(const Cases&) {
  return M(L[K].amount);
}
template <const auto& L, std::size_t K>
std::int64_t DateIn(const Cases&) {
  // The rows given as 0, 0, 0 pass whatever EncodeDate returns for them, and those rows expect
  // every digit position written as zero.
  return bol::EncodeDate(L[K].y, L[K].m, L[K].d);
}

// Picks the source at compile time by the list's element type. A LiteralCase hands over its
// Literal instead of a function, so one Field type takes either.
template <const auto& L, std::size_t K>
constexpr Source<Cases> SourceOf() {
  using C = std::remove_cvref_t<decltype(L[0])>;
  if constexpr (std::is_same_v<C, TextCase>)
    return &TextIn<L, K>;
  else if constexpr (std::is_same_v<C, NumCase>)
    return &NumIn<L, K>;
  else if constexpr (std::is_same_v<C, MoneyCase>)
    return &MoneyIn<L, K>;
  else if constexpr (std::is_same_v<C, DateCase>)
    return &DateIn<L, K>;
  else
    return L[K].lit;
}

template <const auto& L>
constexpr int CasesWidth() {
  int w = 0;
  for (const auto& c : L) w += c.Width();
  return w;
}

// Lays the cases side by side from position 1: widths 5, 5 and 3 give fields 1-5, 6-10 and 11-13.
// A comma fold is evaluated left to right, which lets each assignment read pos before the
// following increment.
template <const auto& L, std::size_t... K>
constexpr auto CaseTable(std::index_sequence<K...>) {
  std::array<Field<Cases>, sizeof...(K)> t{};
  int pos = 1;
  ((t[K] = Field<Cases>{L[K].name, pos, pos + L[K].Width() - 1, L[K].Pic(), SourceOf<L, K>(), L[K].opt},
    pos += L[K].Width()),
   ...);
  return t;
}

// A variable template gives each list one table with static storage. kCaseRecord can refer to it,
// and WriteBoth can take that record as a template argument.
template <const auto& L>
inline constexpr auto kCaseTable = CaseTable<L>(std::make_index_sequence<std::size(L)>());
template <const auto& L>
inline constexpr Record<Cases> kCaseRecord{"casos", CasesWidth<L>(), kCaseTable<L>};

template <const auto& L>
void CheckCases() {
  // A list whose fields left a gap or overlapped would not compile.
  static_assert(Covers(kCaseTable<L>, CasesWidth<L>()));
  const std::string line = WriteBoth<kCaseRecord<L>>(Cases{});
  // Widths count characters, not bytes, because outputs such as "Ação  " take more bytes than
  // positions.
  EXPECT_EQ(bol::Utf8Length(line), static_cast<std::size_t>(CasesWidth<L>()));
  std::size_t pos = 0;
  for (const auto& c : L) {
    // Utf8Mid cuts by character, so each slice lines up with its field whatever multi-byte
    // characters came before it.
    EXPECT_EQ(bol::Utf8Mid(line, pos, static_cast<std::size_t>(c.Width())), c.out) << c.name;
    pos += static_cast<std::size_t>(c.Width());
  }
}

// Alpha pads and cuts on the right. AlphaRight pads on the left but still keeps the first
// characters unless KeepRight is set. Num text pads with zeros on the left. Controls become
// blanks, and invalid or truncated UTF-8 becomes '?'. Upper removes accents, writes characters
// outside Windows-1252 as blanks and converts before cutting, so "Straße" gives "STRASS"; a
// combining accent takes no position. KeepWords cuts at the last blank that fits, and cuts hard
// when the first word is longer than the field.
constexpr TextCase kTextCases[] = {
    {"alfa completa com brancos", Alpha, {}, 5, "ABC", "ABC  "},
    {"alfa corta à direita", Alpha, {}, 5, "ABCDEFG", "ABCDE"},
    {"alfa exata", Alpha, {}, 3, "ABC", "ABC"},
    {"alfa vazia", Alpha, {}, 4, "", "    "},
    {"alfa longa", Alpha, {}, 40, "Rua das Flores, 123, sala 4", "Rua das Flores, 123, sala 4             "},
    {"alfa longa cortada", Alpha, {}, 20, "Rua das Flores, 123, sala 4", "Rua das Flores, 123,"},
    {"alfa guarda os últimos", Alpha, KeepRight, 4, "12345678", "5678"},
    {"alfa à direita (CodParametroMovimento)", AlphaRight, {}, 3, "MX", " MX"},
    {"alfa à direita vazia", AlphaRight, {}, 3, "", "   "},
    {"alfa à direita corta à direita", AlphaRight, {}, 3, "ABCD", "ABC"},
    {"alfa à direita guarda os últimos", AlphaRight, KeepRight, 3, "ABCD", "BCD"},
    {"texto com zeros à esquerda", Num, {}, 6, "123", "000123"},
    {"texto numérico longo guarda os primeiros", Num, {}, 4, "123456", "1234"},
    {"texto numérico guarda os últimos", Num, KeepRight, 4, "123456", "3456"},
    {"texto numérico vazio", Num, {}, 3, "", "000"},
    {"UTF-8 conta caracteres", Alpha, {}, 6, "Ação", "Ação  "},
    {"UTF-8 cortado em caracteres", Alpha, {}, 5, "Ação São", "Ação "},
    {"UTF-8 à direita", AlphaRight, {}, 6, "Ação", "  Ação"},
    {"UTF-8 guarda os últimos", Alpha, KeepRight, 4, "São João", "João"},
    {"UTF-8 de 3 e 4 bytes", Alpha, {}, 4, "€𝄞a", "€𝄞a "},
    {"CR e LF viram brancos", Alpha, {}, 7, "A\r\nB\tC", "A  B C "},
    {"outros controles viram brancos", Alpha, {}, 4, "\x01X\x1f\x7f", " X  "},
    {"controles em campo à direita", AlphaRight, {}, 4, "a\nb", " a b"},
    {"controles em campo numérico", Num, {}, 4, "1\r\n", "01  "},
    {"byte inválido vira interrogação",
     Alpha,
     {},
     4,
     "A\xFF"
     "B",
     "A?B "},
    {"sequência truncada vira interrogação", Alpha, {}, 3, "A\xC3", "A? "},
    {"maiúsculas sem acentos", Alpha, Upper, 9, "ação abc", "ACAO ABC "},
    {"maiúsculas sem acentos mantêm a largura", Alpha, Upper, 6, "Ação", "ACAO  "},
    {"maiúsculas à direita", AlphaRight, Upper, 6, "São", "   SAO"},
    {"maiúsculas, fora do Windows-1252 vira branco", Alpha, Upper, 4, "a日b", "A B "},
    {"maiúsculas, convertido antes de cortar", Alpha, Upper, 6, "Straße Nº 5", "STRASS"},
    {"maiúsculas, acento combinado não ocupa posição", Alpha, Upper, 4, "Jose\u0301", "JOSE"},
    {"maiúsculas, controles viram brancos", Alpha, Upper, 4, "é\r\né", "E  E"},
    {"maiúsculas guardam os últimos", Alpha, Upper | KeepRight, 4, "São João", "JOAO"},
    {"palavras inteiras", Alpha, KeepWords, 12, "Juros de 1% ao mês", "Juros de 1% "},
    {"palavras inteiras, corte num branco", Alpha, KeepWords, 8, "Juros de 1%", "Juros de"},
    {"palavras inteiras, palavra maior que o campo", Alpha, KeepWords, 5, "Pagável após", "Pagáv"},
    {"palavras inteiras que cabem", Alpha, KeepWords, 12, "Pagável", "Pagável     "},
    {"palavras inteiras em maiúsculas", Alpha, KeepWords | Upper, 10, "Não receber após", "NAO       "},
    {"texto que cabe com Fail", Alpha, Fail, 5, "ABCDE", "ABCDE"},
    {"texto UTF-8 que cabe com Fail", Alpha, Fail, 4, "Ação", "Ação"},
    // Values of each length the writer copies in words (1 to 3 bytes, 4 to
    // 7, 8 and more), with the byte that is not plain ASCII where each kind
    // of copy looks last.
    {"um byte fora do ASCII", Alpha, {}, 3, "\xC3", "?  "},
    {"três bytes, controle no meio", Alpha, {}, 4, "a\tb", "a b "},
    {"seis bytes, controle no quinto", Alpha, Upper, 7,
     "abcd\x01"
     "f",
     "ABCD F "},
    {"oito bytes em maiúsculas", Alpha, Upper, 8, "abcdefgh", "ABCDEFGH"},
    {"dez bytes, acento no fim", Alpha, Upper, 10, "abcdefgé", "ABCDEFGE  "},
    {"dezessete bytes, controle no nono", Alpha, {}, 18, "abcdefgh\x7fijklmnop", "abcdefgh ijklmnop "},
    {"cinco bytes à direita em maiúsculas", AlphaRight, Upper, 7, "xyz12", "  XYZ12"},
    // Upper outside ASCII, left-aligned: the conversion written in place,
    // cut where the field ends, also inside what one character became.
    {"maiúsculas, ß cortado no meio", Alpha, Upper, 5, "ßßß", "SSSSS"},
    {"maiúsculas, reticências cortadas", Alpha, Upper, 4, "ab…cd", "AB.."},
    {"maiúsculas, acento depois de oito ASCII", Alpha, Upper, 12, "rua das flõres", "RUA DAS FLOR"},
    {"maiúsculas, controle e acento em texto longo", Alpha, Upper, 20, "avenida\tsão joão, 1\r\n",
     "AVENIDA SAO JOAO, 1 "},
    {"maiúsculas, exatamente a largura", Alpha, Upper, 4, "Ação", "ACAO"},
    {"maiúsculas, vazio depois da conversão", Alpha, Upper, 3, "\u00AD\u0301", "   "},
    {"texto numérico de nove com controle", Num, {}, 10, "1234\r6789", "01234 6789"},
};

// Integers pad with zeros. A value wider than its field is cut only under KeepLeft or KeepRight;
// otherwise it is an error, as the overflow tests show. Signed puts '-' in the first position,
// taking a digit's place (-5 in 4 is "-005"), and adds nothing for zero or positive values. Under
// Alpha pictures the number is written as text, aligned with blanks.
constexpr NumCase kNumCases[] = {
    {"zeros à esquerda", Num, {}, 7, 15, "0000015"},
    {"zero", Num, {}, 3, 0, "000"},
    {"exato", Num, {}, 7, 1234567, "1234567"},
    {"um dígito", Num, {}, 1, 9, "9"},
    {"longo guarda os primeiros", Num, KeepLeft, 4, 123456, "1234"},
    {"longo guarda os últimos", Num, KeepRight, 4, 123456, "3456"},
    {"com sinal negativo", Num, Signed, 4, -5, "-005"},
    {"com sinal positivo", Num, Signed, 4, 5, "0005"},
    {"maior int64", Num, {}, 19, INT64_MAX, "9223372036854775807"},
    {"maior int64 em 20", Num, {}, 20, INT64_MAX, "09223372036854775807"},
    {"menor int64 com sinal", Num, Signed, 20, INT64_MIN, "-9223372036854775808"},
    {"inteiro em campo alfa", Alpha, {}, 5, 42, "42   "},
    {"inteiro em campo alfa à direita", AlphaRight, {}, 5, 42, "   42"},
    {"negativo em campo alfa", Alpha, {}, 4, -7, "-7  "},
    {"oito dígitos em oito", Num, {}, 8, 99999999, "99999999"},
    {"oito dígitos em campo largo", Num, {}, 15, 12345678, "000000012345678"},
    {"nove dígitos", Num, {}, 10, 100000000, "0100000000"},
    {"campo estreito cheio", Num, {}, 5, 99999, "99999"},
    {"zero em um dígito", Num, {}, 1, 0, "0"},
    {"zero em campo largo", Num, {}, 20, 0, "00000000000000000000"},
    {"zero com sinal", Num, Signed, 4, 0, "0000"},
    {"dez dígitos guardam os últimos", Num, KeepRight, 6, 1234567890, "567890"},
};

// The amount is scaled by ten to the power of the decimals and rounded half to even. So 0.125 at 2
// decimals is 12.5, written 12; 11.5 at 0 decimals is written 12; 0.0015 at 3 is 1.5, written 2;
// 1.2345 at 5 is exactly 123450. A percentage is just an amount, so 2.5 at two decimals is 250.
constexpr MoneyCase kMoneyCases[] = {
    {"centavos", 2, 13, {}, "123.45", "0000000012345"},
    {"zero", 2, 13, {}, "0", "0000000000000"},
    {"zero em um dígito", 2, 1, {}, "0", "0"},
    {"meio centavo arredonda a zero", 2, 5, {}, "0.005", "00000"},
    {"meio centavo par desce", 2, 5, {}, "0.125", "00012"},
    {"meio centavo ímpar sobe", 2, 5, {}, "0.135", "00014"},
    {"acima do meio sobe", 2, 5, {}, "0.1251", "00013"},
    {"abaixo do meio desce", 2, 5, {}, "0.1349", "00013"},
    {"sem decimais, meio par", 0, 4, {}, "10.5", "0010"},
    {"sem decimais, meio ímpar", 0, 4, {}, "11.5", "0012"},
    {"três decimais", 3, 6, {}, "0.0015", "000002"},
    {"quatro decimais exatos", 4, 10, {}, "1.2345", "0000012345"},
    {"cinco decimais", 5, 8, {}, "1.2345", "00123450"},
    {"percentual vezes 100", 2, 12, {}, "2.5", "000000000250"},
    {"negativo com sinal", 2, 5, Signed, "-1.50", "-0150"},
    {"negativo com sinal, meio par", 2, 5, Signed, "-0.125", "-0012"},
    {"17 dígitos (total de lote)", 2, 17, {}, "99999999999.99", "00009999999999999"},
    {"guarda os últimos", 2, 4, KeepRight, "123.45", "2345"},
};

// A date with no value is written as zeros in the shape of its format, slashes kept. A two-digit
// year keeps only the last two digits, so 2100 is written "00".
constexpr DateCase kDateCases[] = {
    {"ddmmyy", "ddmmyy", 2025, 1, 2, "020125"},
    {"ddmmyyyy", "ddmmyyyy", 2025, 1, 2, "02012025"},
    {"yyyymmdd", "yyyymmdd", 2025, 12, 31, "20251231"},
    {"yymmdd", "yymmdd", 2009, 3, 10, "090310"},
    {"com barras", "dd/mm/yyyy", 2024, 2, 29, "29/02/2024"},
    {"data zero ddmmyy", "ddmmyy", 0, 0, 0, "000000"},
    {"data zero ddmmyyyy", "ddmmyyyy", 0, 0, 0, "00000000"},
    {"data zero com barras", "dd/mm/yyyy", 0, 0, 0, "00/00/0000"},
    {"século anterior", "ddmmyyyy", 1999, 12, 31, "31121999"},
    // Around the range whose leap years are every fourth one (1 March 1900
    // to 28 February 2100), decoded inline.
    {"fim de fevereiro de 1900", "ddmmyyyy", 1900, 2, 28, "28021900"},
    {"primeiro de março de 1900", "ddmmyyyy", 1900, 3, 1, "01031900"},
    {"dia bissexto de 2000", "ddmmyy", 2000, 2, 29, "290200"},
    {"fim de fevereiro de 2100", "ddmmyyyy", 2100, 2, 28, "28022100"},
    {"primeiro de março de 2100", "ddmmyy", 2100, 3, 1, "010300"},
    {"dia seguinte ao zero", "ddmmyyyy", 1899, 12, 31, "31121899"},
};

// Literals are padded the way their picture pads text: Num with zeros on the left, AlphaRight with
// blanks on the left. Upper raises a literal's lower-case letters but leaves accented letters as
// written, so "COBRANÇA" keeps its Ç.
constexpr LiteralCase kLiteralCases[] = {
    {"literal exato", Alpha, Lit("01REMESSA01"), 11, "01REMESSA01"},
    {"literal alfa completado", Alpha, Lit("COBRANCA"), 15, "COBRANCA       "},
    {"literal numérico com zeros", Num, Lit("1"), 3, "001"},
    {"literal à direita", AlphaRight, Lit("R"), 2, " R"},
    {"brancos", Alpha, Blanks, 7, "       "},
    {"zeros", Num, Zeros, 13, "0000000000000"},
    {"muitos brancos", Alpha, Blanks, 277,
     "                                                                                                       "
     "                                                                                                       "
     "                                                                       "},
    {"literal vazio alfa", Alpha, Lit(""), 3, "   "},
    {"literal vazio numérico", Num, Lit(""), 3, "000"},
    {"literal com acento", Alpha, Lit("AÇÃO"), 5, "AÇÃO "},
    {"literal em minúsculas com Upper", Alpha, Lit("remessa"), 8, "REMESSA ", Upper},
    {"literal do layout com acento fica com Upper", Alpha, Lit("COBRANÇA"), 8, "COBRANÇA", Upper},
};

TEST(Registro, TextPictures) {
  CheckCases<kTextCases>();
}
TEST(Registro, IntegerPictures) {
  CheckCases<kNumCases>();
}
TEST(Registro, MoneyPicturesRoundHalfToEven) {
  CheckCases<kMoneyCases>();
}
TEST(Registro, DatePictures) {
  CheckCases<kDateCases>();
}
TEST(Registro, Literals) {
  CheckCases<kLiteralCases>();
}

TEST(Registro, RecordOptionsApplyToTheWholeRecord) {
  struct Two {
    std::string_view a, b;
  };
  static constexpr Field<Two> kTable[] = {
      {"a", 1, 5, Alpha, [](const Two& t) { return t.a; }},
      {"literal", 6, 8, Alpha, Lit("xy")},
      {"b", 9, 14, AlphaRight, [](const Two& t) { return t.b; }},
  };
  static_assert(Covers(kTable, 14));
  // The record's Upper reaches every field, the literal included, so "xy" is written "XY".
  static constexpr Record kUpper{"maiúsculas", 14, kTable, Upper};
  EXPECT_EQ(WriteBoth<kUpper>(Two{"ação", "são"}), "ACAO XY    SAO");
  // Upper converts before cutting. Six ç become six C, of which five fit. Eight ß become sixteen
  // S, and the right-aligned field keeps six of them.
  EXPECT_EQ(WriteBoth<kUpper>(Two{"çççççç", "ßßßßßßßß"}), "CCCCCXY SSSSSS");
  // A field that names something exactly keeps its case under the record's Upper.
  static constexpr Field<Two> kEmail[] = {
      {"a", 1, 5, Alpha, [](const Two& t) { return t.a; }},
      {"e-mail", 6, 14, Alpha, [](const Two& t) { return t.b; }, KeepCase},
  };
  static constexpr Record kUpperEmail{"maiúsculas", 14, kEmail, Upper};
  EXPECT_EQ(WriteBoth<kUpperEmail>(Two{"joão", "jo@ex.com"}), "JOAO jo@ex.com");
}

// Whether the record just written is printable ASCII, which lets a file take
// its bytes without looking at them again: every way a byte outside it can
// come out of a field says no, a text made plain by Upper says yes, and only
// the writer's last record (of the compiled form) is vouched for.
TEST(Registro, PlainAsciiOfTheLastRecord) {
  struct Two {
    std::string_view a, b;
  };
  static constexpr Field<Two> kTable[] = {
      {"a", 1, 5, Alpha, [](const Two& t) { return t.a; }},
      {"b", 6, 14, AlphaRight, [](const Two& t) { return t.b; }, KeepCase},
  };
  static constexpr Record kUpper{"maiúsculas", 14, kTable, Upper};
  // The same table with no record option, so each accent or sign case can be seen with and without
  // Upper.
  static constexpr Record kAsIs{"como está", 14, kTable};
  struct Case {
    const char* name;
    Two values;
    bool upper, plain;
  } const cases[] = {
      {"plain text", {"ab", "cd"}, false, true},
      {"accent kept as UTF-8", {"ação", "cd"}, false, false},
      {"accent removed by Upper", {"ação", "cd"}, true, true},
      {"accent in a field outside Upper", {"ab", "são"}, true, false},
      {"control character blanked", {"a\tb", "cd"}, false, true},
      {"invalid byte written as ?", {"a\xFF", "cd"}, true, true},
      {"a sign Upper writes in ASCII", {"1º", "cd"}, true, true},
      {"the same sign as it is", {"1º", "cd"}, false, false},
      {"over-long plain text cut", {"abcdefgh", "cd"}, false, true},
  };
  // One writer serves every case, so each PlainAscii call refers to the record that writer has
  // just written.
  LineWriter w;
  for (const Case& c : cases) {
    // The compiled form records whether the line it just wrote is printable ASCII. PlainAscii
    // answers only for the exact view the writer returned.
    const std::string_view line = c.upper ? w.Write<kUpper>(c.values) : w.Write<kAsIs>(c.values);
    bool ascii = true;
    for (const char ch : line) ascii = ascii && static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) < 127;
    EXPECT_EQ(ascii, c.plain) << c.name;  // the case says what the bytes are
    EXPECT_EQ(w.PlainAscii(line), c.plain) << c.name;
    const std::string copy(line);
    // A copy has the same bytes at another address, so it is not vouched for.
    EXPECT_FALSE(w.PlainAscii(copy)) << c.name << ": not the writer's record";
  }
  const std::string_view plain = w.Write<kAsIs>(Two{"ab", "cd"});
  ASSERT_TRUE(w.PlainAscii(plain));
  // The loop form does not look at its record; nor is a record vouched for
  // once the next one is begun.
  const std::string_view loop = w.Write(kAsIs, Two{"ab", "cd"});
  EXPECT_FALSE(w.PlainAscii(loop));
}

// Texts copied sixteen bytes at a time: every length around the blocks'
// ends, the letters a and z beside the bytes around them, and a byte that is
// not printable ASCII at every position, in each kind of field, written as
// the loop form writes them and vouched for as plain only when they are.
TEST(Registro, TextsAroundTheSixteenByteCopy) {
  struct Um {
    std::string v;
  };
  // The same text goes into four 40-position fields: left-aligned, right-aligned, numeric, and
  // exempt from Upper.
  static constexpr Field<Um> kCampos[] = {
      {"alfa", 1, 40, Alpha, [](const Um& u) -> std::string_view { return u.v; }},
      {"à direita", 41, 80, AlphaRight, [](const Um& u) -> std::string_view { return u.v; }},
      {"numérico", 81, 120, Num, [](const Um& u) -> std::string_view { return u.v; }},
      {"como está", 121, 160, Alpha, [](const Um& u) -> std::string_view { return u.v; }, KeepCase},
  };
  static constexpr Record kUpper{"maiúsculas", 160, kCampos, Upper};
  static constexpr Record kAsIs{"como está", 160, kCampos};
  // Each letter sits beside bytes just outside its range ('`' and '{' around a..z, '@' and '['
  // around A..Z), so a conversion that touched a neighbour would show. The pattern repeats to fill
  // n.
  const std::string_view letras = "`az{@AZ[09 ~!";
  LineWriter w;
  // Lengths on both sides of 16 and 32 bytes, the 40-position field width, and beyond it.
  for (const std::size_t n : {15, 16, 17, 31, 32, 33, 40, 48}) {
    std::string limpo;
    for (std::size_t i = 0; i < n; ++i) limpo += letras[i % letras.size()];
    // A control below the blank, DEL, and a byte that is never valid UTF-8.
    for (const char fora : {'\x1F', '\x7F', '\xFF'}) {
      for (std::size_t k = 0; k <= n; ++k) {  // k == n: none
        Um u{limpo};
        // When k == n the text stays clean; that case is also checked against a hand-made line
        // below.
        if (k < n) u.v[k] = fora;
        const std::string onde = "n " + std::to_string(n) + ", byte " + std::to_string(k);
        // The reference lines come from fresh writers, while w is reused for every write, so state
        // left over from earlier records would show as a difference.
        const std::string maiusculas = WriteBoth<kUpper>(u);
        const std::string comoEsta = WriteBoth<kAsIs>(u);
        for (const bool upper : {true, false}) {
          const std::string_view linha = upper ? w.Write<kUpper>(u) : w.Write<kAsIs>(u);
          EXPECT_EQ(linha, upper ? maiusculas : comoEsta) << onde;
          bool ascii = true;
          for (const char ch : linha) ascii = ascii && static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) < 127;
          // The writer may vouch for a line only when every byte is printable ASCII, under both
          // record options.
          EXPECT_EQ(w.PlainAscii(linha), ascii) << onde << (upper ? ", maiúsculas" : ", como está");
        }
        if (k == n) {
          // With no bad byte, the first field is the text's first 40 bytes with only a..z raised,
          // padded with blanks. The KeepCase field at 121-160 holds the same text unchanged.
          std::string esperado = limpo.substr(0, 40);
          for (char& ch : esperado) ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
          EXPECT_EQ(maiusculas.substr(0, 40), esperado + std::string(40 - esperado.size(), ' ')) << onde;
          EXPECT_EQ(maiusculas.substr(120, 40), limpo.substr(0, 40) + std::string(40 - std::min<std::size_t>(n, 40), ' '))
              << onde;
        }
      }
    }
  }
}

// Upper texts with a character outside ASCII, converted inline when it is a
// letter of Latin-1: every length around the sixteen, eight and four bytes
// looked at together, the character at every position, the field cut
// before, inside and after it, each written as the loop form writes it (by
// the conversion of the whole text) and vouched for as plain ASCII. The
// characters are accented letters, signs of Latin-1 that stay one byte and
// those that do not (ß, a soft hyphen), and what is no such letter: a
// combining accent, a three-byte character, a byte that is not UTF-8 and a
// first byte without its second.
TEST(Registro, UpperTextsWithLatin1Letters) {
  struct Um {
    std::string v;
  };
  static constexpr Field<Um> kCampos[] = {
      {"largo", 1, 40, Alpha, [](const Um& u) -> std::string_view { return u.v; }},
      {"estreito", 41, 46, Alpha, [](const Um& u) -> std::string_view { return u.v; }},
      {"um", 47, 47, Alpha, [](const Um& u) -> std::string_view { return u.v; }},
      {"médio", 48, 66, Alpha, [](const Um& u) -> std::string_view { return u.v; }, KeepLeft},
  };
  // The four fields cut the same text at 40, 6, 1 and 19 positions, so the inserted character
  // falls before, inside and after each cut.
  static constexpr Record kUpper{"maiúsculas", 66, kCampos, Upper};
  const std::string_view letras = "`az{@AZ[09 ~!";
  const char* const fora[] = {"é", "Ç", "ã", "º", "\u00A0", "×", "ÿ", "ß", "\u00AD", "\u0301", "€", "\xC3",
                              "\xC3" "A", "\xC3" "0", "\xC3\xC3", "\xFF", "\t"};
  LineWriter w;
  // Lengths on both sides of 4, 8, 16 and 32 bytes and of the 40-position field; n = 0 leaves only
  // the inserted character.
  for (const std::size_t n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 20, 24, 31, 32, 33, 45}) {
    std::string limpo;
    for (std::size_t i = 0; i < n; ++i) limpo += letras[i % letras.size()];
    for (const char* f : fora) {
      for (std::size_t k = 0; k <= n; ++k) {
        // The character goes in before byte k, so every place from the start to the end is tried.
        const Um u{limpo.substr(0, k) + f + limpo.substr(k)};
        const std::string onde = "n " + std::to_string(n) + ", \"" + f + "\" em " + std::to_string(k);
        const std::string linha = WriteBoth<kUpper>(u);
        // Under Upper every character of these texts comes out as one byte, so 66 positions are
        // also 66 bytes.
        EXPECT_EQ(linha.size(), 66u) << onde;
        const std::string_view escrita = w.Write<kUpper>(u);
        bool ascii = true;
        for (const char ch : escrita) ascii = ascii && static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) < 127;
        // Whatever was inserted, Upper leaves only printable ASCII, and the writer must vouch for
        // it.
        EXPECT_TRUE(ascii) << onde;
        EXPECT_EQ(w.PlainAscii(escrita), ascii) << onde;
      }
    }
  }
  // The 23 characters fill the 40-position field with 17 blanks. The 6-position field keeps "JOSE
  // D" and the single position keeps "J".
  EXPECT_EQ(WriteBoth<kUpper>(Um{"José da Silva Conceição"}).substr(0, 47),
            "JOSE DA SILVA CONCEICAO                 JOSE DJ");
}

// --------------------------------------------------------- lambda sources

struct Titulo {
  std::string nome;
  std::string cnpj;
  int dias = 0;
  TDate vencimento = 0;
  bool aceite = false;
  Money valor;
};

// Sources may return const std::string&, string_view, integers, TDate, char, bool or Money, and
// may take a Scratch to build their text. A bool is written as a digit, 1 for true.
constexpr Field<Titulo> kLambdas[] = {
    {"nome (const std::string&)", 1, 10, Alpha, [](const Titulo& t) -> const std::string& { return t.nome; }},
    {"CNPJ (dígitos no Scratch)", 11, 24, Num, [](const Titulo& t, Scratch& s) { return s.Digits(t.cnpj); }},
    {"dias (int)", 25, 26, Num, [](const Titulo& t) { return t.dias; }},
    {"vencimento (TDate)", 27, 32, Date("ddmmyy"), [](const Titulo& t) { return t.vencimento; }},
    {"aceite (char)", 33, 33, Alpha, [](const Titulo& t) { return t.aceite ? 'A' : 'N'; }},
    {"aceite (bool)", 34, 34, Num, [](const Titulo& t) { return t.aceite; }},
    {"valor (Money)", 35, 47, Num(2), [](const Titulo& t) { return t.valor; }},
    {"nome e dias (Scratch)", 48, 60, Alpha,
     [](const Titulo& t, Scratch& s) { return s.Append(t.nome).Append('/').AppendInt(t.dias).View(); }},
};
static_assert(Covers(kLambdas, 60));
constexpr Record kRegLambdas{"lambdas", 60, kLambdas};

TEST(Registro, LambdaSourcesOfEveryShape) {
  // 1500.5 under Num(2) is 150050 cents in 13 digits. The CNPJ keeps its 14 digits, and the last
  // field reads "Maria/5" padded with blanks.
  Titulo t{"Maria", "12.345.678/0001-90", 5, bol::EncodeDate(2025, 3, 10), true, M("1500.5")};
  EXPECT_EQ(WriteBoth<kRegLambdas>(t),
            "Maria     "       // 1-10
            "12345678000190"   // 11-24
            "05"               // 25-26
            "100325"           // 27-32
            "A"                // 33
            "1"                // 34
            "0000000150050"    // 35-47
            "Maria/5      ");  // 48-60
}

TEST(Registro, ScratchCutsOnACodePointBoundary) {
  Scratch s;
  std::string many;
  for (int i = 0; i < 1500; ++i) many += "ç";  // 3000 bytes
  std::string_view v = s.Set(many);
  // The copy holds kCapacity bytes and half as many characters: the cut falls between two-byte
  // characters, never inside one.
  EXPECT_EQ(v.size(), Scratch::kCapacity);
  EXPECT_EQ(bol::Utf8Length(v), Scratch::kCapacity / 2);
  s.Set(std::string(Scratch::kCapacity - 1, 'x'));
  // A character that does not fit whole is dropped whole, leaving the last byte of room empty.
  s.Append("ç");  // two bytes, one byte of room: dropped whole
  EXPECT_EQ(s.View().size(), Scratch::kCapacity - 1);
  // Digits replaces the contents with only the digits of its argument.
  EXPECT_EQ(s.Digits("12.345-6/x9"), "1234569");
  s.Clear();
  // After Clear the appenders chain: AppendInt keeps a negative sign, and AppendDigits keeps only
  // digits.
  EXPECT_EQ(s.AppendInt(-42).Append(' ').AppendDigits("a1b2").View(), "-42 12");
}

// The digits of a text, whatever stands between them: a byte above ASCII
// whose low seven bits are a digit's is no digit, nor are '/' and ':'.
TEST(Registro, ScratchDigits) {
  const struct {
    const char* nome;
    std::string in;
    const char* out;
  } casos[] = {
      {"vazio", "", ""},
      {"oito dígitos", "12345678", "12345678"},
      {"dezesseis dígitos", "1234567890123456", "1234567890123456"},
      {"CPF formatado", "123.456.789-09", "12345678909"},
      {"CNPJ formatado", "12.345.678/0001-90", "12345678000190"},
      {"CEP", "01001-000", "01001000"},
      {"bytes acima do ASCII com dígitos nos sete bits", "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9" "7", "7"},
      {"vizinhos dos dígitos", "/0123456789:", "0123456789"},
      {"letras entre dígitos", "a1b2c3d4e5f6g7h8i9", "123456789"},
      {"acentos entre dígitos", "1é2ç3ã4õ5", "12345"},
      {"dígitos depois de nove letras", "abcdefghi12", "12"},
      // The usual forms of a CPF, a CNPJ and a CEP, and digits alone, are
      // taken by the places of their separators: a letter in each group, a
      // separator elsewhere, the lengths next to theirs.
      {"CPF com letra no primeiro grupo", "1a3.456.789-09", "1345678909"},
      {"CPF com letra no último grupo", "123.456.789-0x", "1234567890"},
      {"CPF com letra no terceiro grupo", "123.456.7x9-09", "1234567909"},
      {"CPF com separadores trocados", "123-456.789.09", "12345678909"},
      {"CPF com barra no lugar do ponto", "123/456.789-09", "12345678909"},
      {"CPF com dígito no lugar do ponto", "123.4567789-09", "123456778909"},
      {"CNPJ com dígito no lugar da barra", "12.345.67810001-90", "123456781000190"},
      {"CEP com dígito no lugar do hífen", "010017000", "010017000"},
      {"CPF com bytes acima do ASCII", "123.4\xB5" "6.789-09", "1234678909"},
      {"CPF sem formato", "12345678909", "12345678909"},
      {"CPF com um dígito a menos", "123.456.789-0", "1234567890"},
      {"CNPJ com letra", "12.345.678/0001-9a", "1234567800019"},
      {"CNPJ com letra no quarto grupo", "12.345.678/00x1-90", "123456780019" "0"},
      {"CNPJ com ponto no lugar da barra", "12.345.678.0001-90", "12345678000190"},
      {"CNPJ sem formato", "12345678000190", "12345678000190"},
      {"CEP com branco", "01001 000", "01001000"},
      {"CEP com hífen fora do lugar", "0100-1000", "01001000"},
      {"CEP com letra", "0100a-000", "0100000"},
      {"CEP com letra depois do hífen", "01001-0a0", "0100100"},
      {"sete dígitos", "1234567", "1234567"},
      {"oito com letra no fim", "1234567x", "1234567"},
      {"dezesseis com letra no nono", "12345678x0123456", "123456780123456"},
      {"dezessete dígitos", "12345678901234567", "12345678901234567"},
      {"nove sem separador", "010010000", "010010000"},
      {"catorze brancos", "              ", ""},
  };
  // One Scratch is reused across all cases, so a longer earlier result must not leak into a
  // shorter one.
  Scratch s;
  for (const auto& c : casos) {
    EXPECT_EQ(s.Digits(c.in), c.out) << c.nome;
    // After one byte, AppendDigits must append the same digits that Digits gives from the start.
    s.Set("x");
    EXPECT_EQ(s.AppendDigits(c.in).View(), std::string("x") + c.out) << c.nome << ", depois de um byte";
  }
  // Eight digits into the last eight bytes of room, and more digits than fit.
  s.Set(std::string(Scratch::kCapacity - 8, 'x'));
  // Eight digits fill exactly the last eight bytes of room.
  EXPECT_EQ(s.AppendDigits("1.2.3.4.5.6.7.8").View().substr(Scratch::kCapacity - 8), "12345678");
  s.Set(std::string(Scratch::kCapacity - 10, 'x'));
  // Ten bytes of room take the first ten of sixteen digits. The rest are dropped and the Scratch
  // ends full.
  EXPECT_EQ(s.AppendDigits("1234567890123456").View().substr(Scratch::kCapacity - 10), "1234567890");
  EXPECT_EQ(s.View().size(), Scratch::kCapacity);
}

// ------------------------------------------------------------ real tables

// CNAB 400 remittance header, as a bank layout would write it.
struct Header400 {
  std::string_view codigoCedente;
  std::string_view nome;
  std::int64_t numeroBanco = 0;
  std::string_view nomeBanco;
  TDate dataArquivo = 0;
  std::string_view codParametroMovimento;
  std::int64_t numeroRemessa = 0;
};

// A remittance header in 1-based inclusive positions. Fixed fields use Lit, Blanks or Zeros, and
// the record's Upper applies to every field.
constexpr Field<Header400> kHeader400[] = {
    {"identificação do arquivo", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal de serviço", 12, 26, Alpha, Lit("COBRANCA")},
    {"código da empresa", 27, 46, Num, [](const Header400& h) { return h.codigoCedente; }},
    {"nome da empresa", 47, 76, Alpha, [](const Header400& h) { return h.nome; }},
    {"número do banco", 77, 79, Num, [](const Header400& h) { return h.numeroBanco; }},
    {"nome do banco", 80, 94, Alpha, [](const Header400& h) { return h.nomeBanco; }},
    {"data de gravação", 95, 100, Date("ddmmyy"), [](const Header400& h) { return h.dataArquivo; }},
    {"brancos", 101, 107, Alpha, Blanks},
    {"código do parâmetro de movimento", 108, 110, AlphaRight,
     [](const Header400& h) { return h.codParametroMovimento; }},
    {"número da remessa", 111, 117, Num, [](const Header400& h) { return h.numeroRemessa; }},
    {"brancos", 118, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, Lit("000001")},
};
static_assert(Covers(kHeader400, 400));
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

TEST(Registro, Header400OfPart1112FieldByField) {
  // Fields come out upper case without accents, and numbers are zero-padded to their width: "4567"
  // in 20 positions, 237 in 3, 15 in 7.
  Header400 h{"4567", "Empresa Ação Ltda", 237, "Bradesco", bol::EncodeDate(2025, 1, 2), "MX", 15};
  const std::string line = WriteBoth<kRegHeader400>(h);
  // Converts 1-based inclusive positions to a character offset and count: at(47, 76) is
  // Utf8Mid(line, 46, 30).
  auto at = [&](int first, int last) { return bol::Utf8Mid(line, first - 1, last - first + 1); };
  EXPECT_EQ(bol::Utf8Length(line), 400u);
  EXPECT_EQ(at(1, 11), "01REMESSA01");
  EXPECT_EQ(at(12, 26), "COBRANCA       ");
  EXPECT_EQ(at(27, 46), "00000000000000004567");
  EXPECT_EQ(at(47, 76), "EMPRESA ACAO LTDA             ");  // upper case without accents
  EXPECT_EQ(at(77, 79), "237");
  EXPECT_EQ(at(80, 94), "BRADESCO       ");
  EXPECT_EQ(at(95, 100), "020125");
  EXPECT_EQ(at(101, 107), "       ");
  EXPECT_EQ(at(108, 110), " MX");
  EXPECT_EQ(at(111, 117), "0000015");
  EXPECT_EQ(at(118, 394), std::string(277, ' '));
  EXPECT_EQ(at(395, 400), "000001");

  // An empty value in the AlphaRight field gives blanks, not zeros. Offset 107 is position 108.
  h.codParametroMovimento = "";
  EXPECT_EQ(bol::Utf8Mid(WriteBoth<kRegHeader400>(h), 107, 3), "   ");
}

// CNAB 240 batch trailer.
struct TrailerLote {
  std::int64_t banco = 0;
  std::int64_t qtdRegsLote = 0;
  std::int64_t qtdRegsCobranca = 0;
  Money vlrRegsCobranca;
};

// One lambda derives its value as qtdRegsLote + 2, so 6 is written as 000008.
constexpr Field<TrailerLote> kTrailerLote240[] = {
    {"banco", 1, 3, Num, [](const TrailerLote& t) { return t.banco; }},
    {"lote", 4, 7, Num, Lit("0001")},
    {"tipo de registro", 8, 8, Num, Lit("5")},
    {"brancos", 9, 17, Alpha, Blanks},
    {"quantidade de registros do lote", 18, 23, Num, [](const TrailerLote& t) { return t.qtdRegsLote + 2; }},
    {"quantidade de títulos em cobrança", 24, 29, Num,
     [](const TrailerLote& t) { return t.qtdRegsCobranca; }},
    {"valor dos títulos em cobrança", 30, 46, Num(2), [](const TrailerLote& t) { return t.vlrRegsCobranca; }},
    {"zeros", 47, 52, Num, Zeros},
    {"zeros", 53, 69, Num, Zeros},
    {"zeros", 70, 75, Num, Zeros},
    {"zeros", 76, 92, Num, Zeros},
    {"zeros", 93, 98, Num, Zeros},
    {"zeros", 99, 115, Num, Zeros},
    {"brancos", 116, 123, Alpha, Blanks},
    {"brancos", 124, 240, Alpha, Blanks},
};
static_assert(Covers(kTrailerLote240, 240));
constexpr Record kRegTrailerLote240{"trailer de lote", 240, kTrailerLote240};

TEST(Registro, BatchTrailer240OfPart1113) {
  // 1234.565 is 123456.5 cents and goes to the even 123456.
  const std::string line = WriteBoth<kRegTrailerLote240>(TrailerLote{756, 6, 2, M("1234.565")});
  ASSERT_EQ(line.size(), 240u);
  // The first 17 positions: bank 756, the literals 0001 and 5, then nine blanks.
  EXPECT_EQ(line.substr(0, 17), "75600015         ");
  EXPECT_EQ(line.substr(17, 6), "000008");
  EXPECT_EQ(line.substr(23, 6), "000002");
  EXPECT_EQ(line.substr(29, 17), "00000000000123456");  // 1234.565 -> 123456 cents, half to even
  // Positions 47-115 are the six zero fields, 69 digits in all. From 116 on, 125 blanks reach
  // position 240.
  EXPECT_EQ(line.substr(46, 69), std::string(69, '0'));
  EXPECT_EQ(line.substr(115), std::string(125, ' '));
}

// ------------------------------------------------------ overflow messages

struct Remessa {
  std::int64_t numero = 0;
  Money valor;
  std::string_view nome;
};

// The same numero feeds a one-digit field at 8 and a seven-digit field at 111-117, so the error
// names the first field, in table order, that the value overflows. The record's name is used only
// in messages.
constexpr Field<Remessa> kOverflow[] = {
    {"brancos", 1, 7, Alpha, Blanks},
    {"tipo", 8, 8, Num, [](const Remessa& r) { return r.numero; }},
    {"brancos", 9, 110, Alpha, Blanks},
    {"número da remessa", 111, 117, Num, [](const Remessa& r) { return r.numero; }},
    {"valor do título", 118, 124, Num(2), [](const Remessa& r) { return r.valor; }},
    {"nome", 125, 129, Alpha, [](const Remessa& r) { return r.nome; }, Fail},
    {"saldo", 130, 133, Num(2), [](const Remessa& r) { return r.valor; }, Signed},
};
static_assert(Covers(kOverflow, 133));
constexpr Record kRegOverflow{"header CNAB 400", 133, kOverflow};

constexpr Field<Remessa> kWide[] = {
    {"brancos", 1, 110, Alpha, Blanks},
    {"número da remessa", 111, 117, Num, [](const Remessa& r) { return r.numero; }},
};
constexpr Record kRegWide{"header CNAB 400", 117, kWide};

constexpr Field<Remessa> kSignedOnly[] = {
    {"saldo", 1, 4, Num(2), [](const Remessa& r) { return r.valor; }, Signed}};
constexpr Record kRegSigned{"saldo", 4, kSignedOnly};

TEST(Registro, NumberThatDoesNotFitNamesRecordFieldAndPositions) {
  // 12345678 overflows the one-digit "tipo" first. A single position is written "posição 8" and
  // one digit "1 dígito".
  EXPECT_EQ(ErrorBoth<kRegOverflow>(Remessa{12345678, {}, ""}),
            "Registro header CNAB 400, campo tipo (posição 8): o valor 12345678 não cabe em 1 dígito");
  EXPECT_EQ(ErrorBoth<kRegWide>(Remessa{12345678, {}, ""}),
            "Registro header CNAB 400, campo número da remessa (posições 111 a 117): "
            "o valor 12345678 não cabe em 7 dígitos");
  // 10000000 is the smallest eight-digit value, one past the largest that fits.
  EXPECT_EQ(ErrorBoth<kRegWide>(Remessa{10000000, {}, ""}),
            "Registro header CNAB 400, campo número da remessa (posições 111 a 117): "
            "o valor 10000000 não cabe em 7 dígitos");
  EXPECT_EQ(ErrorBoth<kRegOverflow>(Remessa{10, {}, ""}),
            "Registro header CNAB 400, campo tipo (posição 8): o valor 10 não cabe em 1 dígito");
  // A negative integer in a field without Signed fails, even though "-5" would fit.
  EXPECT_EQ(ErrorBoth<kRegWide>(Remessa{-5, {}, ""}),
            "Registro header CNAB 400, campo número da remessa (posições 111 a 117): "
            "o valor -5 é negativo e o campo não aceita sinal");
  LineWriter w;
  EXPECT_NE(ErrorOf([&] { w.Write<kRegWide>(Remessa{12345678, {}, ""}); }), "");
  // A writer that threw is still usable: the next write returns a whole line.
  EXPECT_EQ(w.Write<kRegWide>(Remessa{9999999, {}, ""}).substr(110), "9999999");  // still usable
  EXPECT_EQ(w.Write(kRegWide, Remessa{42, {}, ""}).substr(110), "0000042");
}

TEST(Registro, MoneyTextAndSignedOverflow) {
  // Money overflow counts cents: 123456.78 is 12345678, eight digits for seven positions. The
  // message shows the amount with a decimal comma.
  EXPECT_EQ(ErrorBoth<kRegOverflow>(Remessa{1, M("123456.78"), ""}),
            "Registro header CNAB 400, campo valor do título (posições 118 a 124): "
            "o valor 123456,78 não cabe em 7 dígitos");
  EXPECT_EQ(ErrorBoth<kRegOverflow>(Remessa{1, M("0.05"), "ABCDEF"}),
            "Registro header CNAB 400, campo nome (posições 125 a 129): o texto \"ABCDEF\" não cabe em 5 "
            "caracteres");
  // The message shows the text with its controls blanked, as it would have been written.
  EXPECT_EQ(ErrorBoth<kRegOverflow>(Remessa{1, M("0.05"), "Ação\nSão"}),
            "Registro header CNAB 400, campo nome (posições 125 a 129): o texto \"Ação São\" não cabe em 5 "
            "caracteres");
  EXPECT_EQ(ErrorBoth<kRegOverflow>(Remessa{1, M("-1.23"), "ABC"}),
            "Registro header CNAB 400, campo valor do título (posições 118 a 124): "
            "o valor -1,23 é negativo e o campo não aceita sinal");
  // -0.004 rounds to zero cents before the sign is checked, so the unsigned field takes it.
  EXPECT_EQ(ErrorBoth<kRegOverflow>(Remessa{1, M("-0.004"), "ABC"}), "");  // rounds to zero cents
  // With Signed, the sign takes the first of four positions: -9.99 is "-999", but -10.00 needs
  // four digits after the sign and fails with "3 dígitos". Positive values use all four positions,
  // so 99.99 fits.
  EXPECT_EQ(WriteBoth<kRegSigned>(Remessa{0, M("-9.99"), ""}), "-999");
  EXPECT_EQ(ErrorBoth<kRegSigned>(Remessa{0, M("-10.00"), ""}),
            "Registro saldo, campo saldo (posições 1 a 4): o valor -10,00 não cabe em 3 dígitos");
  EXPECT_EQ(WriteBoth<kRegSigned>(Remessa{0, M("0.05"), ""}), "0005");
  EXPECT_EQ(WriteBoth<kRegSigned>(Remessa{0, M("99.99"), ""}), "9999");
}

TEST(Registro, WholeRecordIsItsWidthInCharacters) {
  // CR and LF are written as blanks, so the line holds no line break and stays 133 characters
  // long. Positions 125-129 read "Ção  ".
  const std::string line = WriteBoth<kRegOverflow>(Remessa{1, M("0.01"), "Ção\r\n"});
  EXPECT_EQ(bol::Utf8Length(line), 133u);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\r'), std::string::npos);
  EXPECT_EQ(bol::Utf8Mid(line, 124, 5), "Ção  ");
}

// -------------------------------------------------------------- coverage

struct Nada {};

// Small tables for Check, each with one defect: a gap at 5, an overlap at 5, a field back at 1
// after 10, a literal longer than its field, a letter in a Num literal, no source, a reversed
// range, and two keep options together.
constexpr Field<Nada> kGood[] = {{"a", 1, 4, Alpha, Blanks}, {"b", 5, 10, Num, Zeros}};
constexpr Field<Nada> kGap[] = {{"a", 1, 4, Alpha, Blanks}, {"b", 6, 10, Num, Zeros}};
constexpr Field<Nada> kOverlap[] = {{"a", 1, 5, Alpha, Blanks}, {"b", 5, 10, Num, Zeros}};
constexpr Field<Nada> kOutOfOrder[] = {
    {"a", 1, 4, Alpha, Blanks}, {"b", 5, 10, Num, Zeros}, {"a2", 1, 4, Alpha, Blanks}};
constexpr Field<Nada> kLongLiteral[] = {{"a", 1, 4, Alpha, Lit("ABCDE")}, {"b", 5, 10, Num, Zeros}};
constexpr Field<Nada> kLetterInNum[] = {{"a", 1, 4, Alpha, Blanks}, {"b", 5, 10, Num, Lit("12A")}};
constexpr Field<Nada> kNoSource[] = {{"a", 1, 4, Alpha, Blanks}, {"b", 5, 10, Num}};
constexpr Field<Nada> kBackwards[] = {{"a", 1, 4, Alpha, Blanks}, {"b", 10, 5, Num, Zeros}};
constexpr Field<Nada> kTwoFits[] = {{"a", 1, 4, Alpha, Blanks, KeepLeft | KeepRight},
                                    {"b", 5, 10, Num, Zeros}};

// A constexpr function used as an integer source through a pointer; NoMoney supplies a Money
// source the same way.
constexpr std::int64_t Zero(const Nada&) {
  return 0;
}
Money NoMoney(const Nada&) {
  return {};
}
// Each of these is refused as BadField: a date format wider than its field, a format that is not a
// date, a Money source in a text picture, decimals on an integer source, Signed on text, and
// KeepWords on a number.
constexpr Field<Nada> kDateWidth[] = {{"data", 1, 6, Date("ddmmyyyy"), &Zero}};
constexpr Field<Nada> kBadFormat[] = {{"data", 1, 6, Date("abcdef"), &Zero}};
constexpr Field<Nada> kMoneyInAlpha[] = {{"valor", 1, 6, Alpha, &NoMoney}};
constexpr Field<Nada> kDecimalsOnInt[] = {{"valor", 1, 6, Num(2), &Zero}};
constexpr Field<Nada> kSignedText[] = {{"texto", 1, 6, Alpha, Blanks, Signed}};
constexpr Field<Nada> kWordsInNum[] = {{"número", 1, 6, Num, [](const Nada&) { return std::string_view("1 2"); }, KeepWords}};

// Check returns the problem, a 1-based position and a 0-based field index. kGood at width 11 is
// short at 11, the first position no field covers. At width 9 it is past the width at 10, the
// first position beyond it.
static_assert(Covers(kGood, 10));
static_assert(Check(kGood, 10).ok());
static_assert(Check(kGood, 11).problem == Problem::ShortOfWidth && Check(kGood, 11).position == 11);
static_assert(Check(kGood, 9).problem == Problem::PastWidth && Check(kGood, 9).position == 10);
// The gap is reported at position 5 against field 1, b, the field that should have started there.
static_assert(Check(kGap, 10).problem == Problem::Gap && Check(kGap, 10).position == 5 &&
              Check(kGap, 10).field == 1);
static_assert(Check(kOverlap, 10).problem == Problem::Overlap && Check(kOverlap, 10).position == 5);
// The third field starts again at 1, so field 2 is out of order.
static_assert(Check(kOutOfOrder, 10).problem == Problem::OutOfOrder && Check(kOutOfOrder, 10).field == 2);
static_assert(Check(kLongLiteral, 10).problem == Problem::BadField && Check(kLongLiteral, 10).field == 0);
static_assert(Check(kLetterInNum, 10).problem == Problem::BadField && Check(kLetterInNum, 10).field == 1);
static_assert(Check(kNoSource, 10).problem == Problem::BadField);
static_assert(Check(kBackwards, 10).problem == Problem::BadField);
static_assert(Check(kTwoFits, 10).problem == Problem::BadField);
static_assert(Check(kDateWidth, 6).problem == Problem::BadField);
static_assert(Check(kBadFormat, 6).problem == Problem::BadField);
static_assert(Check(kMoneyInAlpha, 6).problem == Problem::BadField);
static_assert(Check(kDecimalsOnInt, 6).problem == Problem::BadField);
static_assert(Check(kSignedText, 6).problem == Problem::BadField);
static_assert(Check(kWordsInNum, 6).problem == Problem::BadField);
// An empty table is NoFields, whatever the width.
static_assert(Check(std::span<const Field<Nada>>(), 10).problem == Problem::NoFields);

TEST(Registro, CoverageAtRunTime) {
  EXPECT_TRUE(Covers(kGood, 10));
  EXPECT_FALSE(Covers(kGap, 10));  // false at run time; a compile error in static_assert
  EXPECT_FALSE(Covers(kGood, 400));
  // The Record constructor checks its table at run time as well, and throws an EBolError naming
  // the record, the problem, the position and the field.
  EXPECT_EQ(ErrorOf([] { Record<Nada> r("header", 10, kGap); }),
            "Tabela do registro header: lacuna na posição 5, campo b");
  EXPECT_EQ(ErrorOf([] { Record<Nada> r("header", 10, kOverlap); }),
            "Tabela do registro header: sobreposição na posição 5, campo b");
  EXPECT_EQ(ErrorOf([] { Record<Nada> r("header", 12, kGood); }),
            "Tabela do registro header: a tabela termina antes da largura do registro, na posição 11");
  // Upper is the only option a whole record takes; Signed is refused there.
  EXPECT_EQ(ErrorOf([] { Record<Nada> r("header", 10, kGood, Signed); }),
            "Tabela do registro header: opção de registro inválida (só Upper)");
}

// -------------------------------------------------------------- overrides

struct Segmento {
  std::string_view nossoNumero;
  std::int64_t agencia = 0;
};

// A FEBRABAN-like segment P, cut short: enough to show the overrides.
constexpr Field<Segmento> kSegmentoP[] = {
    {"banco", 1, 3, Num, Lit("001")},
    {"lote", 4, 7, Num, Lit("0001")},
    {"tipo de registro", 8, 8, Num, Lit("3")},
    {"segmento", 9, 9, Alpha, Lit("P")},
    {"agência", 10, 14, Num, [](const Segmento& s) { return s.agencia; }},
    {"dígito da agência", 15, 15, Alpha, Blanks},
    {"nosso número", 16, 35, Alpha, [](const Segmento& s) { return s.nossoNumero; }},
    {"brancos", 36, 40, Alpha, Blanks},
};
static_assert(Covers(kSegmentoP, 40));

// Same positions: only the source and the picture change.
constexpr FieldOverride<Segmento> kMesmaPosicao[] = {
    {"nosso número", 16, 35, Num, [](const Segmento& s) { return s.nossoNumero; }},
};
// Override returns a new table in which each override replaces the base fields it covers exactly.
// At the same positions the count stays at 8.
constexpr auto kSegPMesma = Override(kSegmentoP, kMesmaPosicao);
static_assert(Covers(kSegPMesma, 40) && kSegPMesma.size() == 8);

// Re-split: 16-35 becomes three fields; 10-15 joined into one.
constexpr FieldOverride<Segmento> kRedivide[] = {
    {"nosso número", 16, 25, Num, [](const Segmento& s) { return s.nossoNumero; }},
    {"parcela", 26, 27, Num, Lit("01")},
    {"modalidade", 28, 35, Alpha, Lit("MOD")},
    {"agência e dígito", 10, 15, Num, [](const Segmento& s) { return s.agencia; }},
};
// 16-35 becomes three fields (two more), and 10-15 merges two base fields into one (one fewer): 8
// + 2 - 1 = 9. Overrides need not be in order, because the result is in position order, which puts
// "agência e dígito" at index 4.
constexpr auto kSegPRedivide = Override(kSegmentoP, kRedivide);
static_assert(Covers(kSegPRedivide, 40) && kSegPRedivide.size() == 9);

// An override of an override (a family base, then one bank).
constexpr FieldOverride<Segmento> kBanco[] = {{"banco", 1, 3, Num, Lit("756")}};
// An override table serves as a base like any other, so one table can be overridden again.
constexpr auto kSegPBanco = Override(kSegPRedivide, kBanco);
static_assert(Covers(kSegPBanco, 40));

constexpr Record kRegP{"P", 40, kSegmentoP};
constexpr Record kRegPMesma{"P", 40, kSegPMesma};
constexpr Record kRegPRedivide{"P", 40, kSegPRedivide};
constexpr Record kRegPBanco{"P", 40, kSegPBanco};

TEST(Registro, OverridesReplaceOnlyTheirFields) {
  const Segmento s{"12345", 42};
  // The agency 42 takes five digits, then comes a blank check digit, and the nosso número is
  // left-aligned text.
  EXPECT_EQ(WriteBoth<kRegP>(s), "00100013P00042 12345                    ");
  // Only the picture changed: the same text is now zero-padded as Num over the same 20 positions.
  EXPECT_EQ(WriteBoth<kRegPMesma>(s), "00100013P00042 00000000000000012345     ");
  EXPECT_EQ(WriteBoth<kRegPRedivide>(s),
            "00100013P0000420000012345"
            "01"
            "MOD     "
            "     ");
  EXPECT_EQ(WriteBoth<kRegPBanco>(s),
            "75600013P0000420000012345"
            "01"
            "MOD     "
            "     ");
  EXPECT_EQ(kSegPRedivide[4].name, "agência e dígito");
  LineWriter w;  // a Record made at run time over an override table
  // A Record built at run time over an override table writes what the compiled form writes.
  EXPECT_EQ(w.Write(Record{"P", 40, kSegPBanco}, s), WriteBoth<kRegPBanco>(s));
}

TEST(Registro, OverrideMustCoverWholeBaseFields) {
  static constexpr FieldOverride<Segmento> kParcial[] = {{"nosso número", 16, 30, Alpha, Blanks}};
  // 16-30 covers only part of the base field 16-35, so the error names position 31, the first
  // position left out.
  EXPECT_EQ(ErrorOf([] { Override(kSegmentoP, kParcial); }),
            "Tabela do registro override: substituição cobre só parte de um campo, falta a posição 31, "
            "campo nosso número");
  static constexpr FieldOverride<Segmento> kSobrepoe[] = {{"a", 16, 25, Alpha, Blanks},
                                                          {"b", 20, 35, Alpha, Blanks}};
  EXPECT_EQ(ErrorOf([] { Override(kSegmentoP, kSobrepoe); }),
            "Tabela do registro override: sobreposição na posição 20, campo b");
  static constexpr FieldOverride<Segmento> kAlem[] = {{"a", 36, 45, Alpha, Blanks}};
  // A field past the end of the base table is refused too.
  EXPECT_NE(ErrorOf([] { Override(kSegmentoP, kAlem); }), "");
}

// ----------------------------------------------------------------- reader

TEST(Registro, ReaderFieldsByPosition) {
  // One field of each kind the reader takes: padded text, zero-padded digits, a non-number, a
  // signed value, an amount and a date, then two free characters.
  const std::string l = std::string("1")   // 1
                        + "AB  CD  "       // 2-9
                        + "0012345"        // 10-16
                        + " 12A"           // 17-20
                        + "-42"            // 21-23
                        + "0000000012345"  // 24-36
                        + "020125"         // 37-42
                        + "xx";            // 43-44
  // The second argument is the line number used in error messages.
  LineReader r(l, 5);
  EXPECT_EQ(r.Number(), 5);
  EXPECT_EQ(r.Length(), 44u);
  EXPECT_EQ(r.Raw(2, 7), "AB  CD");
  // Raw returns the positions as they are. Text drops the trailing blanks and keeps the ones
  // inside.
  EXPECT_EQ(r.Text(2, 9), "AB  CD");
  EXPECT_EQ(r.Int(10, 16), 12345);
  // IntOr returns the default instead of throwing: " 12A" is no number, "-42" is one, and two
  // blanks give the default.
  EXPECT_EQ(r.IntOr(17, 20, -1), -1);  // " 12A": not a number
  EXPECT_EQ(r.IntOr(21, 23, 0), -42);  // signed in the lenient form
  EXPECT_EQ(r.IntOr(4, 5, 0), 0);      // blanks
  EXPECT_EQ(r.IntOr(10, 16, 0), 12345);
  // The last argument is the number of implied decimals, 2 by default. 12345 with 5 decimals is
  // 0.12345, rounded half to even to Money's four decimals.
  EXPECT_EQ(r.Money(24, 36), M("123.45"));
  EXPECT_EQ(r.Money(24, 36, 0), M("12345"));
  EXPECT_EQ(r.Money(24, 36, 4), M("1.2345"));
  EXPECT_EQ(r.Money(24, 36, 5), M("0.1234"));  // 0.12345 -> half to even
  // A text field reads as zero Money rather than failing.
  EXPECT_EQ(r.Money(2, 7), Money());           // text reads 0
  EXPECT_EQ(r.Date(37, 42, "ddmmyy"), bol::EncodeDate(2025, 1, 2));
  // A format longer than the field gives 0, the no-date value, and raises no error.
  EXPECT_EQ(r.Date(37, 42, "ddmmyyyy"), 0);  // format longer than the field
  EXPECT_TRUE(r.Reaches(44));
  EXPECT_FALSE(r.Reaches(45));
  // Positions are 1-based: Reaches(0) is false, and Reaches(n) holds only when the line has at
  // least n characters.
  EXPECT_FALSE(r.Reaches(0));
}

struct DateReadCase {
  const char* name;
  const char* text;
  const char* format;
  TDate date;
};

// Any date that is blank, all zeros, not digits, or not a real day reads as 0.
const DateReadCase kDateReads[] = {
    {"ddmmyy", "311224", "ddmmyy", bol::EncodeDate(2024, 12, 31)},
    {"ddmmyyyy", "29022024", "ddmmyyyy", bol::EncodeDate(2024, 2, 29)},
    {"zeros", "000000", "ddmmyy", 0},
    {"zeros longos", "00000000", "ddmmyyyy", 0},
    {"dia inexistente", "30022024", "ddmmyyyy", 0},
    {"brancos", "      ", "ddmmyy", 0},
    {"letras", "AB0125", "ddmmyy", 0},
    {"com barras zeradas", "00/00/0000", "dd/mm/yyyy", 0},
    {"com barras", "02/01/2025", "dd/mm/yyyy", bol::EncodeDate(2025, 1, 2)},
};

// Date never throws for these texts, each field lying wholly inside its line.
TEST(Registro, ReaderDatesNeverThrow) {
  for (const auto& c : kDateReads) {
    LineReader r(c.text, 1);
    const int w = static_cast<int>(std::string_view(c.text).size());
    EXPECT_EQ(r.Date(1, w, c.format), c.date) << c.name;
  }
}

struct LenientCase {
  const char* text;
  std::int64_t value;  // with -1 as the default
};

// Blanks on either side and one leading sign are accepted. A blank inside, an all-blank field,
// letters, or a value beyond int64 give the default.
const LenientCase kLenient[] = {
    {"0042", 42},
    {"  42", 42},
    {"42  ", 42},
    {"+42", 42},
    {"-42", -42},
    {"4 2", -1},
    {"    ", -1},
    {"AB", -1},
    {"0", 0},
    {"0000000000000000000", 0},
    {"99999999999999999999", -1},
    {"123456789012345678", 123456789012345678},
    // Eight to sixteen digits, and a character just outside '0'..'9' in the
    // first eight, where the last ones overlap them, and at the end.
    {"12345678", 12345678},
    {"1234567890123", 1234567890123},
    {"9999999999999999", 9999999999999999},
    {"1234/678901234", -1},
    {"1234567:9012", -1},
    {"12345678901234@", -1},
    {"0000000000000A", -1},
};

TEST(Registro, ReaderLenientIntegers) {
  for (const auto& c : kLenient) {
    LineReader r(c.text, 1);
    const int w = static_cast<int>(std::string_view(c.text).size());
    EXPECT_EQ(r.IntOr(1, w, -1), c.value) << c.text;
    // The same texts through StrToInt64Def, with the same default, give the same answers.
    EXPECT_EQ(r.IntOr(1, w, -1), bol::StrToInt64Def(c.text, -1)) << c.text;  // the model's rule
  }
}

// A digit field as the readers take it (a code of two digits, a sequence
// number of six, an amount of thirteen: eight bytes at a time from eight
// on) gives what reading it digit by digit gives, at every width, and fails
// at any byte that is not a digit, wherever it stands; bytes around the
// field are never part of it.
TEST(Registro, DigitFieldsOfEveryWidthReadAsDigitByDigit) {
  // The reference reader fails at the first non-digit, and accepts only 1 to 16 bytes.
  const auto porDigito = [](std::string_view s, std::uint64_t& v) {
    v = 0;
    for (const char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return !s.empty() && s.size() <= 16;
  };
  const std::string digitos = "9081726354453627";
  for (std::size_t n = 1; n <= 16; ++n) {
    // Between non-digits, so a read outside the field shows.
    const std::string linha = "X" + digitos.substr(0, n) + "Y";
    std::uint64_t v = 0, esperado = 0;
    ASSERT_TRUE(porDigito(linha.substr(1, n), esperado));
    EXPECT_TRUE(detail::Digits16(linha.data() + 1, n, v)) << n;
    EXPECT_EQ(v, esperado) << n;
    // Each position gets the neighbours of the digits ('/' and ':'), a blank, a letter, and a byte
    // with the top bit set.
    for (std::size_t k = 0; k < n; ++k)
      for (const char ruim : {' ', '/', ':', 'A', '\x80'}) {
        std::string errado = linha;
        errado[1 + k] = ruim;
        EXPECT_FALSE(detail::Digits16(errado.data() + 1, n, v)) << n << " " << k << " '" << ruim << "'";
      }
  }
}

TEST(Registro, ReaderLineThatTurnsNonAsciiHalfWay) {
  // 300 A, one two-byte é and 99 B: 400 characters in 401 bytes.
  const std::string line = std::string(300, 'A') + "é" + std::string(99, 'B');  // 400 characters
  LineReader r(line, 8);
  EXPECT_EQ(r.Raw(1, 3), "AAA");
  // Positions count characters on both sides of the accent: 301 is the é and 302 is the first B.
  EXPECT_EQ(r.Raw(299, 302), "AAéB");
  EXPECT_EQ(r.Raw(298, 298), "A");  // before the accent: still by bytes
  EXPECT_EQ(r.Raw(400, 400), "B");
  EXPECT_EQ(r.Raw(301, 301), "é");
  EXPECT_EQ(r.Length(), 400u);
  EXPECT_TRUE(r.Reaches(400));
  EXPECT_FALSE(r.Reaches(401));
  // A range that runs past the last character is reported with the field's name and the line's
  // length in characters.
  EXPECT_EQ(ErrorOf([&] { r.Raw(395, 401, "fim"); }),
            "Linha 8: registro com 400 caracteres, campo fim (posições 395 a 401) fora do registro");
}

TEST(Registro, ReaderErrorsNameTheLine) {
  const std::string l(110, '0');
  LineReader r(l, 3);
  // Messages name the line, the record's length in characters, and the field when one is given;
  // otherwise they give just the positions. A single position reads "posição".
  EXPECT_EQ(
      ErrorOf([&] { r.Int(111, 117, "número da remessa"); }),
      "Linha 3: registro com 110 caracteres, campo número da remessa (posições 111 a 117) fora do registro");
  EXPECT_EQ(ErrorOf([&] { r.Raw(100, 111); }),
            "Linha 3: registro com 110 caracteres, posições 100 a 111 fora do registro");
  EXPECT_EQ(ErrorOf([&] { r.Money(111, 111, 2, "valor"); }),
            "Linha 3: registro com 110 caracteres, campo valor (posição 111) fora do registro");
  EXPECT_EQ(ErrorOf([&] { r.Date(105, 112, "ddmmyyyy"); }),
            "Linha 3: registro com 110 caracteres, posições 105 a 112 fora do registro");
  // Position 0 is reported as invalid rather than as out of the record.
  EXPECT_EQ(ErrorOf([&] { r.Raw(0, 3, "x"); }),
            "Linha 3: registro com 110 caracteres, campo x (posições 0 a 3) inválido");

  LineReader n("0012A4  -123", 7);
  // Int is strict: a letter, blanks and a sign all fail, where IntOr took surrounding blanks and a
  // sign.
  EXPECT_EQ(ErrorOf([&] { n.Int(3, 6, "código"); }),
            "Linha 7, campo código (posições 3 a 6): \"12A4\" não é um número");
  EXPECT_EQ(ErrorOf([&] { n.Int(7, 8); }), "Linha 7, posições 7 a 8: \"  \" não é um número");
  EXPECT_EQ(ErrorOf([&] { n.Int(9, 12); }), "Linha 7, posições 9 a 12: \"-123\" não é um número");
  // "00" reads as 0.
  EXPECT_EQ(n.Int(1, 2), 0);

  const std::string big(20, '9');
  LineReader b(big, 9);
  // Twenty nines exceed int64 and fail as not a number.
  EXPECT_EQ(ErrorOf([&] { b.Int(1, 20); }), "Linha 9, posições 1 a 20: \"" + big + "\" não é um número");
  // Seventeen nines at two decimals exceed Money's limit, while fifteen nines read as
  // 9999999999999.99.
  EXPECT_EQ(
      ErrorOf([&] { b.Money(1, 17, 2, "total"); }),
      "Linha 9, campo total (posições 1 a 17): o valor \"99999999999999999\" excede o limite dos valores");
  EXPECT_EQ(b.Money(1, 15), M("9999999999999.99"));
}

TEST(Registro, ReaderCountsCharactersOfUtf8Lines) {
  //               1   5    10   15
  LineReader r("1Ação São Paulo00042ÇÃ", 2);
  // "Ação" at positions 2-5 takes six bytes, so every later field lies further on in bytes than
  // its position says.
  EXPECT_EQ(r.Length(), 22u);
  EXPECT_EQ(r.Raw(2, 5), "Ação");
  EXPECT_EQ(r.Text(6, 15), "São Paulo");
  EXPECT_EQ(r.Int(16, 20), 42);
  EXPECT_EQ(r.Raw(21, 22), "ÇÃ");
  // The reader moves on after each read, and reading backwards from there still gives the right
  // characters.
  EXPECT_EQ(r.Raw(1, 1), "1");  // backwards after the cursor moved on
  EXPECT_EQ(r.Raw(4, 4), "ã");
  EXPECT_EQ(ErrorOf([&] { r.Raw(21, 23, "fim"); }),
            "Linha 2: registro com 22 caracteres, campo fim (posições 21 a 23) fora do registro");
}

TEST(Registro, WrittenUtf8RecordReadsBackByTheSamePositions) {
  // Written without Upper, accented and non-Latin characters survive as UTF-8, and reading by the
  // same positions gives them back.
  Header400 h{"4567", "Associação Çalışkan", 341, "Itaú", bol::EncodeDate(2025, 7, 9), "", 123};
  static constexpr Record<Header400> kPlain("header", 400, kHeader400);
  const std::string line = WriteBoth<kPlain>(h);
  LineReader r(line, 1);
  EXPECT_EQ(r.Length(), 400u);
  EXPECT_EQ(r.Text(47, 76), "Associação Çalışkan");
  EXPECT_EQ(r.Int(77, 79), 341);
  EXPECT_EQ(r.Text(80, 94), "Itaú");
  EXPECT_EQ(r.Date(95, 100, "ddmmyy"), bol::EncodeDate(2025, 7, 9));
  EXPECT_EQ(r.Int(111, 117), 123);
  // The fixed sequence number still lands at 395-400 after the multi-byte characters.
  EXPECT_EQ(r.Raw(395, 400), "000001");
}

// ------------------------------------------------------ table-driven read

struct Retorno {
  std::string seuNumero;
  std::int64_t ocorrencia = -1;
  TDate vencimento = 0;
  Money valor;
  std::int64_t banco = 0;
};

// Each setter's parameter matches its kind: Text gives a string_view, IntOr and Date an int64, and
// Money a Money. ValidReadTable checks this, and the date widths, at compile time.
constexpr ReadField<Retorno> kDetalheRetorno[] = {
    {"seu número", 2, 11, as::Text, [](Retorno& r, std::string_view v) { r.seuNumero = v; }},
    {"ocorrência", 12, 13, as::IntOr(0), [](Retorno& r, std::int64_t v) { r.ocorrencia = v; }},
    {"vencimento", 14, 19, as::Date("ddmmyy"),
     [](Retorno& r, std::int64_t v) { r.vencimento = static_cast<TDate>(v); }},
    {"valor do título", 20, 32, as::Money(2), [](Retorno& r, Money v) { r.valor = v; }},
    {"banco cobrador", 33, 35, as::IntOr(-1), [](Retorno& r, std::int64_t v) { r.banco = v; }},
};
static_assert(ValidReadTable(kDetalheRetorno));

void SetBanco(Retorno& r, std::int64_t v) {
  r.banco = v;
}
// A Text field paired with an int64 setter, and a six-character date over three positions: both
// tables are refused.
constexpr ReadField<Retorno> kMismatch[] = {{"banco", 1, 3, as::Text, &SetBanco}};
constexpr ReadField<Retorno> kDateWidthRead[] = {{"banco", 1, 3, as::Date("ddmmyy"), &SetBanco}};
static_assert(!ValidReadTable(kMismatch));
static_assert(!ValidReadTable(kDateWidthRead));

TEST(Registro, TableDrivenRead) {
  Retorno r;
  const std::string line = std::string("1")   // 1
                           + "DOC-77    "     // 2-11
                           + "  "             // 12-13
                           + "300325"         // 14-19
                           + "0000000015005"  // 20-32
                           + "1X ";           // 33-35
  // Fields are read in table order into r. "  " under IntOr(0) gives 0, "300325" is 30/03/2025,
  // 15005 is 150.05 at two decimals, and "1X " falls back to -1.
  Read(kDetalheRetorno, LineReader(line, 4), r);
  EXPECT_EQ(r.seuNumero, "DOC-77");
  EXPECT_EQ(r.ocorrencia, 0);  // two blanks
  EXPECT_EQ(r.vencimento, bol::EncodeDate(2025, 3, 30));
  EXPECT_EQ(r.valor, M("150.05"));
  EXPECT_EQ(r.banco, -1);  // "1X " is not a number
  // A line too short for the first field fails with the reader's out-of-record message.
  EXPECT_EQ(ErrorOf([&] { Read(kDetalheRetorno, LineReader("1DOC", 6), r); }),
            "Linha 6: registro com 4 caracteres, campo seu número (posições 2 a 11) fora do registro");
  // At run time the mismatched table throws rather than reading.
  EXPECT_EQ(ErrorOf([&] { Read(kMismatch, LineReader("001", 1), r); }),
            "Tabela de leitura: o campo banco não combina com o seu destino");
}

// ---------------------------------------------------------------------------
// A declaration compiled (Molde): the lines it passes are the lines the
// field-by-field check passes. Fields of every kind, two of them across a
// block of 64 positions, one of a single position.
constexpr Campo kCamposMolde[] = {
    {3, 4, Conteudo::Digitos, {}, "código"},
    {10, 14, Conteudo::Fixo, "ABC12", "literal"},
    {20, 25, Conteudo::Data, "ddmmyy", "data curta"},
    {30, 37, Conteudo::Data, "ddmmyyyy", "data longa"},
    {40, 50, Conteudo::Brancos, {}, "brancos"},
    {55, 58, Conteudo::Zeros, {}, "zeros"},
    {60, 70, Conteudo::DigitosOuBrancos, {}, "valor"},
    {71, 72, Conteudo::CodigoOuBrancos, {}, "código curto"},
    {120, 135, Conteudo::CodigoOuBrancos, {}, "código longo"},
    {136, 136, Conteudo::DigitosOuBrancos, {}, "dígito"},
};
// Declarada checks the declaration against a 140-position line at compile time.
static_assert(Declarada(kCamposMolde, 140));

// Builds a line every check should pass: 140 blanks with each field filled by a value of its kind.
// Positions outside the fields, such as 1-2 and 137-139, hold free text.
std::string LinhaDoMolde() {
  std::string l(140, ' ');
  // Writes v at the 1-based position first, replacing as many bytes as v has.
  const auto por = [&](int first, std::string_view v) { l.replace(static_cast<std::size_t>(first - 1), v.size(), v); };
  por(1, "XY12");
  por(10, "ABC12");
  por(20, "150125");
  por(30, "29022024");
  por(55, "0000");
  por(60, "12345678901");
  por(71, "A1");
  por(120, "ABCDEFGH12345678");
  por(136, "7");
  por(137, "fim");
  return l;
}

// The field-by-field reference: Conferir throws an EBolError for any line it refuses.
bool ConferirAceita(const std::string& linha) {
  try {
    Conferir(kCamposMolde, LineReader(linha, 1), "registro teste");
    return true;
  } catch (const EBolError&) {
    return false;
  }
}

// Run with each of the processor's ways of checking a line (AVX2 where it
// has it, and the 16-byte one every x86-64 has): both give the same answers
// and the same hash.
class RegistroMolde : public ::testing::TestWithParam<bool> {
 protected:
  // The current choice is saved before the parameter overrides it, and TearDown puts it back, so
  // other tests see the earlier setting.
  void SetUp() override {
    antes_ = bol::LinhasComAvx2();
    bol::UsarAvx2NasLinhas(GetParam());
    // LinhasComAvx2 is read after the request, so it is false on a processor without AVX2, and
    // that run is skipped.
    if (GetParam() && !bol::LinhasComAvx2()) GTEST_SKIP() << "o processador não tem AVX2";
  }
  void TearDown() override { bol::UsarAvx2NasLinhas(antes_); }

 private:
  bool antes_ = false;
};
// Names the two instances Sse2 and Avx2.
INSTANTIATE_TEST_SUITE_P(Processador, RegistroMolde, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Avx2" : "Sse2"; });

TEST_P(RegistroMolde, DeclaracaoCompiladaAceitaSoOQueOCampoACampoAceita) {
  const Molde molde(kCamposMolde);
  std::vector<std::string> linhas;
  const std::string base = LinhaDoMolde();
  linhas.push_back(base);
  // Every position, each of these characters.
  const std::string_view trocas[] = {"0", "5", "9", " ", "A", "z", "/", ":", "-", std::string_view("\0", 1),
                                     "\t", "\x7F", "\xC3\x87"};
  // Every byte of the line is replaced in turn, including NUL, DEL and a two-byte Ç that makes the
  // line one byte longer.
  for (std::size_t p = 0; p < base.size(); ++p)
    for (const std::string_view t : trocas) linhas.push_back(std::string(base).replace(p, 1, t));
  // Whole fields: what each kind takes and what it refuses.
  const std::pair<int, std::vector<std::string_view>> campos[] = {
      {20, {"000000", "      ", "00 000", "290225", "290224", "311225", "310425", "001225", "011325", "0101 5"}},
      {30, {"00000000", "        ", "29022100", "29022000", "31122099", "01010000", "3112209 "}},
      {60, {"           ", "00000000000", "0000000001 ", " 0000000001", "00000 00000", "     000000"}},
      {71, {"  ", "ZZ", "a9", "A ", " 1"}},
      {120, {"                ", "0000000000000000", "ABCDEFGH 2345678", " BCDEFGH12345678", "ABCDEFGH1234567 ",
             "         1234567"}},
      {136, {" ", "0", "x"}},
      {3, {"  ", "1 ", "99"}},
      {10, {"ABC13", "abc12", "ABC12"}},
  };
  // Whole-field values on each side of each kind's rule: dates near a month's end, blanks mixed
  // into digits, and lower case or a changed character against the fixed literal.
  for (const auto& [first, valores] : campos)
    for (const std::string_view v : valores)
      linhas.push_back(std::string(base).replace(static_cast<std::size_t>(first - 1), v.size(), v));
  // Shorter and longer lines.
  for (const std::size_t n : {0, 3, 63, 64, 65, 128, 135, 136})
    linhas.push_back(base.substr(0, n));
  // Besides the cut lines: three blanks past the end, two-byte characters after position 136, and
  // one at the start.
  linhas.push_back(base + "   ");
  linhas.push_back(base.substr(0, 136) + "\xC3\x87\xC3\x87");
  linhas.push_back("\xC3\x87" + base.substr(1));
  // A character of two bytes in the free stretch moves the later fields by
  // a byte: read by bytes they would pass (the code field's trailing blank
  // lands on the one-position field), read by characters they do not.
  std::string deslocada = base;
  deslocada.replace(118, 18, "XABCDEFGH1234567 7");
  deslocada.replace(99, 1, "\xC3\x87");
  linhas.push_back(deslocada);

  int aceitas = 0, recusadas = 0;
  for (const std::string& linha : linhas) {
    // Each line goes through the reference check once. The second argument of Confere says whether
    // the caller knows the line is ASCII.
    const bool aceita = ConferirAceita(linha);
    const bool ascii = std::all_of(linha.begin(), linha.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    SCOPED_TRACE("\"" + linha + "\"");
    // A line that the compiled form passes is one the field check passes;
    // an ASCII line of all its positions that the field check passes, the
    // compiled form passes too, with or without knowing it is ASCII.
    EXPECT_FALSE(molde.Confere(linha, false) && !aceita);
    if (ascii) {
      // The hash worked out with the check is the line's, the sequence's
      // bytes (here 3-4) left out.
      std::uint64_t hash = 0;
      // The hash overload leaves out bytes from index 2 up to, but not including, 4, and must
      // accept exactly what Confere(linha, true) accepts.
      EXPECT_EQ(molde.Confere(linha, 2, 4, hash), molde.Confere(linha, true));
      EXPECT_EQ(hash, HashDaLinha(linha, 2, 4));
      EXPECT_FALSE(molde.Confere(linha, true) && !aceita);
      // Lines of at least 136 bytes reach the last field, and for them the two checks must agree
      // both ways.
      if (linha.size() >= 136) {
        EXPECT_EQ(molde.Confere(linha, true), aceita);
        EXPECT_EQ(molde.Confere(linha, false), aceita);
      }
    }
    (aceita ? aceitas : recusadas)++;
  }
  // The table above has both.
  EXPECT_GT(aceitas, 100);
  EXPECT_GT(recusadas, 100);
}

TEST_P(RegistroMolde, DataCompiladaEhADoCampoACampo) {
  // The compiled check reads a date field's bytes together: every day and
  // month from 00 to 39 and 00 to 19 in years of each kind (leap or not,
  // century, 0000), and every mix of zeros, digits and blanks in the short
  // date, are answered as the field by field check answers them.
  const Molde molde(kCamposMolde);
  const std::string base = LinhaDoMolde();
  const auto conferir = [&](int first, const std::string& data) {
    const std::string linha = std::string(base).replace(static_cast<std::size_t>(first - 1), data.size(), data);
    SCOPED_TRACE("\"" + data + "\"");
    EXPECT_EQ(molde.Confere(linha, true), ConferirAceita(linha));
    EXPECT_EQ(molde.Confere(linha, false), ConferirAceita(linha));
  };
  // The two digits of n, so 7 gives "07".
  const auto dois = [](int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; };
  // Days 00-39 and months 00-19 run past every real day and month, in both the short and the long
  // date.
  for (int d = 0; d < 40; ++d)
    for (int m = 0; m < 20; ++m) {
      for (const char* ano : {"00", "24", "25", "99"}) conferir(20, dois(d) + dois(m) + ano);
      for (const char* ano : {"0000", "0001", "1900", "2000", "2024", "2025", "2100"}) conferir(30, dois(d) + dois(m) + ano);
    }
  const std::string_view letras = "0129 ";
  // k is read in base 5 to pick one of "0129 " for each of six positions: 5^6 = 15625 short dates.
  for (int k = 0; k < 5 * 5 * 5 * 5 * 5 * 5; ++k) {
    std::string data;
    for (int i = 0, r = k; i < 6; ++i, r /= 5) data += letras[static_cast<std::size_t>(r % 5)];
    conferir(20, data);
  }
  // Partly blank long dates, all zeros, and a nonzero year of 0001.
  for (const char* data : {"        ", "0000 000", "00000000", "2902202 ", " 1012024", "00000001"}) conferir(30, data);
}

TEST_P(RegistroMolde, HashDaConferenciaEhODaLinhaEmQualquerLargura) {
  // The check works the hash out in steps of 32 bytes where it can: every
  // line width around those steps, with the bytes left out at the start,
  // across a step's edge, at a CNAB 240 or 400 line's sequence, where the
  // key starts again (512 bytes) and past the end, gives the line's own
  // hash.
  const Molde molde(kCamposMolde);
  std::string longa;
  // Printable ASCII from '0' to 'Z' in a pattern of period 43, so no 32-byte block equals the
  // next.
  for (int i = 0; i < 1100; ++i) longa += static_cast<char>('0' + (i * 7) % 43);
  const std::pair<std::size_t, std::size_t> fora[] = {{0, 0},     {2, 4},     {8, 13},    {30, 34},  {31, 64},
                                                      {394, 400}, {470, 480}, {500, 530}, {40, 40}, {700, 1100}};
  // Every width up to 70, around 400 and around 512, and every thirteenth width elsewhere.
  for (std::size_t n = 0; n <= longa.size(); n += (n < 70 || (n > 380 && n < 420) || (n > 500 && n < 530)) ? 1 : 13) {
    const std::string_view linha(longa.data(), n);
    for (const auto& [de, ate] : fora) {
      SCOPED_TRACE(std::to_string(n) + " bytes, sem " + std::to_string(de) + " a " + std::to_string(ate));
      std::uint64_t hash = 0;
      // Only the hash is compared; the line need not pass the check.
      molde.Confere(linha, de, ate, hash);
      EXPECT_EQ(hash, HashDaLinha(linha, de, ate));
    }
  }
  // Lines equal but for the bytes left out hash alike; a byte elsewhere
  // changes the hash.
  std::string outra = longa.substr(0, 400);
  // Replacing only the left-out bytes 394-399 keeps the hash.
  outra.replace(394, 6, "999999");
  EXPECT_EQ(HashDaLinha(outra, 394, 400), HashDaLinha(std::string_view(longa).substr(0, 400), 394, 400));
  // One byte changed outside them changes the hash.
  outra[200] = outra[200] == 'A' ? 'B' : 'A';
  EXPECT_NE(HashDaLinha(outra, 394, 400), HashDaLinha(std::string_view(longa).substr(0, 400), 394, 400));
}

TEST(Registro, DeclaracaoCompiladaUmaVezPorTabela) {
  // The same table gives the same compiled form; a table that the check
  // could not have compiled passes no line by the fast path.
  EXPECT_EQ(MoldeDe(kCamposMolde).get(), MoldeDe(kCamposMolde).get());
  constexpr Campo kSobrepostos[] = {{5, 10, Conteudo::Digitos, {}, "a"}, {8, 12, Conteudo::Digitos, {}, "b"}};
  // A table with overlapping fields compiles to a Molde that refuses even a line of all digits.
  EXPECT_FALSE(Molde(kSobrepostos).Confere(std::string(20, '1'), true));
  constexpr Campo kNenhum[] = {{1, 1, Conteudo::Digitos, {}, "a"}};
  // An empty declaration passes the empty line.
  EXPECT_TRUE(Molde(std::span<const Campo>(kNenhum, 0)).Confere("", true));
}

}  // namespace
