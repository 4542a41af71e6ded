#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"

using namespace bol;

TEST(Texto, WidthsCountCharactersNotBytes) {
  EXPECT_EQ(Utf8Length("Ação"), 4u);
  EXPECT_EQ(PadRight("Ação", 6), "Ação  ");
  EXPECT_EQ(PadRight("Ação São", 5), "Ação ");
  EXPECT_EQ(PadRight("ÇÇÇ", 2), "ÇÇ");
  EXPECT_EQ(PadLeft("Ç1", 4), "00Ç1");
  EXPECT_EQ(PadLeft("123456", 4), "1234");  // a longer value keeps its first n characters
  EXPECT_EQ(PadLeftKeepRight("123456", 4), "3456");
  EXPECT_EQ(PadRight("", 3), "   ");
  EXPECT_EQ(Utf8Right("Ação", 2), "ão");
  EXPECT_EQ(Utf8Mid("Ação", 1, 2), "çã");
}

// Long ASCII runs are walked eight bytes at a time: a character of two,
// three or four bytes, or a stray byte, at any place around those runs must
// still count as one character.
TEST(Texto, WidthsAcrossAsciiRuns) {
  for (const std::string_view especial : {"ç", "€", "\xF0\x9F\x98\x80", "\xFF", "\xC3"}) {
    for (std::size_t onde = 0; onde < 20; ++onde) {
      std::vector<std::string_view> chars(24, "a");
      chars[onde] = especial;
      chars[onde + 3] = especial;
      std::string s;
      for (const auto c : chars) s += c;
      SCOPED_TRACE(std::string(especial) + " em " + std::to_string(onde));
      EXPECT_EQ(Utf8Length(s), chars.size());
      std::size_t bytes = 0;
      for (std::size_t k = 0; k <= chars.size(); ++k) {
        EXPECT_EQ(Utf8Offset(s, k), bytes) << k;
        if (k < chars.size()) bytes += chars[k].size();
      }
      EXPECT_EQ(Utf8Mid(s, onde, 4), std::string(especial) + "aa" + std::string(especial));
      EXPECT_EQ(PadLeft(s, 30).size(), s.size() + 6);
    }
  }
}

// Digits and ASCII are checked a word at a time: a single byte out of place,
// at any position of a text of any length (whole words, a tail, both), must
// fail the check. '/' and ':' sit right around the digits; 0xFA and above
// would carry into the next byte of a word.
TEST(Texto, DigitsAndAsciiAtAnyPlace) {
  const char intrusos[] = {'/', ':', ' ', 'a', '\0', '\x80', '\xF9', '\xFA', '\xFF'};
  for (const std::size_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 45u, 63u, 64u, 65u, 82u, 100u}) {
    const std::string digitos(n, '9');
    EXPECT_TRUE(IsAllDigits(digitos)) << n;
    EXPECT_TRUE(IsAscii(digitos)) << n;
    for (std::size_t onde = 0; onde < n; ++onde) {
      for (const char c : intrusos) {
        std::string s = digitos;
        s[onde] = c;
        SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(c)) + " em " + std::to_string(onde) +
                     " de " + std::to_string(n));
        EXPECT_FALSE(IsAllDigits(s));
        EXPECT_EQ(IsAscii(s), static_cast<unsigned char>(c) < 0x80);
      }
    }
  }
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123456789"));
}

TEST(Texto, DigitsCaseAndTrim) {
  EXPECT_EQ(OnlyNumbers("12.345-6/ x9"), "1234569");
  EXPECT_EQ(Trim("  a b \t"), "a b");
  // Settled at once when neither end is blank; a blank at one end only.
  for (const auto& [texto, aparado] : std::vector<std::pair<std::string, std::string>>{
           {"a b", "a b"}, {"", ""}, {" ", ""}, {"a ", "a"}, {"\x01" "a", "a"}, {"\xC3\xA7 ", "\xC3\xA7"}})
    EXPECT_EQ(Trim(texto), aparado) << texto;
  // A name padded to its field: blanks and control characters taken off the
  // right in runs of any length, up to the last byte above ' ', whatever its
  // place in a run of eight (a byte outside ASCII, or '!', just above ' ').
  for (const std::string fim : {"a", "!", "\xC3\xA7", "\x80", "\xFF", "Z\x7F"})
    for (std::size_t brancos = 0; brancos <= 20; ++brancos)
      for (const char branco : {' ', '\t', '\x01', '\x20'}) {
        const std::string nome = "JOSE " + fim;
        const std::string campo = nome + std::string(brancos, branco);
        EXPECT_EQ(TrimRight(campo), nome) << '"' << campo << '"';
        EXPECT_EQ(TrimRight(std::string(brancos, ' ') + campo), std::string(brancos, ' ') + nome) << brancos;
      }
  EXPECT_EQ(TrimRight(std::string(20, ' ')), "");
  EXPECT_EQ(StrToIntDef(" 012 ", -1), 12);
  EXPECT_EQ(StrToIntDef("1234-5", -1), -1);
  EXPECT_EQ(StrToIntDef("", 0), 0);
  EXPECT_TRUE(SameText("dm", "DM"));
}

// The UTF-8 bytes of a code point (a surrogate too, as its own three bytes).
namespace {
std::string BytesUtf8(char32_t cp) {
  std::string r;
  if (cp < 0x80) {
    r += static_cast<char>(cp);
  } else if (cp < 0x800) {
    r += static_cast<char>(0xC0 | (cp >> 6));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    r += static_cast<char>(0xE0 | (cp >> 12));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    r += static_cast<char>(0xF0 | (cp >> 18));
    r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return r;
}
}  // namespace

// Every letter of Windows-1252, the signs that have an ASCII form, and what
// falls outside the code page.
TEST(Texto, MaiusculasSemAcentos) {
  struct {
    const char* nome;
    const char* in;
    const char* out;
  } casos[] = {
      {"vogais acentuadas", "ÀÁÂÃÄÅàáâãäå ÈÉÊËèéêë ÌÍÎÏìíîï ÒÓÔÕÖòóôõö ÙÚÛÜùúûü",
       "AAAAAAAAAAAA EEEEEEEE IIIIIIII OOOOOOOOOO UUUUUUUU"},
      {"consoantes e y", "ÇçÑñÝýÿŸŠšŽžƒ", "CCNNYYYYSSZZF"},
      {"letras que viram duas", "ÆæŒœßÞþ", "AEAEOEOESSTHTH"},
      {"outras letras do Latin-1", "ÐðØøªº", "DDOOAO"},
      {"sinais com forma ASCII", "× ÷ ¹²³ «x» ¦ ‘a’ “b” ‚c„ – — … D´Ávila",
       "X / 123 \"X\" | 'A' \"B\" 'C\" - - ... D'AVILA"},
      {"sinais sem forma ASCII viram brancos", "€¢£§©®°±µ¶·•†‡‰‹›™ˆ˜¿¡¬¯¨¸¼½¾¤¥", "                               "},
      {"espaço rígido e hífen opcional", "a\u00A0b\u00ADc", "A BC"},
      {"fora do Windows-1252", "Łódź İstanbul Ţară Ĳssel ŉ", "LODZ ISTANBUL TARA IJSSEL 'N"},
      {"acento combinado (forma decomposta)", "Jose\u0301 Conceic\u0327a\u0303o", "JOSE CONCEICAO"},
      {"outros alfabetos e símbolos viram brancos", "日本 ✓ Ω 😀", "        "},
      {"controles viram brancos", "a\tb\r\nc\x7f", "A B  C "},
      {"byte que não é UTF-8", "caf\xE9 \xC3", "CAF? ?"},
      {"ASCII fica, a a z em maiúsculas", "abc XYZ 0-9 @#$%&*()_+={}[]:;\"'<>,.?/\\|~`^!",
       "ABC XYZ 0-9 @#$%&*()_+={}[]:;\"'<>,.?/\\|~`^!"},
  };
  for (const auto& c : casos) EXPECT_EQ(MaiusculasSemAcentos(c.in), c.out) << c.nome;
}

// Whatever the character, the result is printable ASCII and never has more
// bytes than the text: a field is fitted after the conversion.
TEST(Texto, MaiusculasSemAcentosDeTodoCaractere) {
  std::string saida;
  for (char32_t cp = 0; cp < 0x30000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string in = BytesUtf8(cp);
    MaiusculasSemAcentos(in, saida);
    ASSERT_LE(saida.size(), in.size()) << std::hex << static_cast<unsigned>(cp);
    for (const char c : saida)
      ASSERT_TRUE(c >= 32 && c <= 126 && !(c >= 'a' && c <= 'z')) << std::hex << static_cast<unsigned>(cp);
  }
}

// A text's conversion is its characters' conversions one after the other,
// wherever a character falls between the runs of ASCII the conversion takes
// eight bytes at a time, and written into a buffer of limited room it is the
// same conversion's start: for every UTF-16 unit (a surrogate alone written
// as its own three bytes, as a lenient encoder does), some surrogate pairs,
// and bytes that are not UTF-8.
TEST(Texto, MaiusculasSemAcentosEmQualquerPosicao) {
  std::vector<std::string> caracteres;
  for (char32_t u = 0; u <= 0xFFFF; ++u) caracteres.push_back(BytesUtf8(u));
  for (char32_t cp : {0x10000u, 0x1D11Eu, 0x1F600u, 0x10FFFFu}) {
    caracteres.push_back(BytesUtf8(cp));
    const char32_t alto = 0xD800 + ((cp - 0x10000) >> 10), baixo = 0xDC00 + ((cp - 0x10000) & 0x3FF);
    caracteres.push_back(BytesUtf8(alto) + BytesUtf8(baixo));
  }
  for (const char* b : {"\xFF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80", "\xC3\xC3"}) caracteres.push_back(b);
  // ASCII around it, of lengths that put it before, inside and after a run
  // of eight, with lower case, a control character and DEL.
  const std::string ascii = "ab\tc de\x7f f-g;h.ij\x01k";
  auto asciiConvertido = [](std::string_view a) {
    std::string r;
    for (const char c : a) r += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : (c < 32 || c == 127) ? ' ' : c;
    return r;
  };
  char saida[64];
  for (const std::string& ch : caracteres) {
    const std::string sozinho = MaiusculasSemAcentos(ch);
    for (std::size_t antes : {0, 1, 7, 8, 9, 16}) {
      for (std::size_t depois : {0, 3, 8}) {
        const std::string texto = ascii.substr(0, antes) + ch + ascii.substr(ascii.size() - depois);
        const std::string esperado = asciiConvertido(ascii.substr(0, antes)) + sozinho +
                                     asciiConvertido(ascii.substr(ascii.size() - depois));
        ASSERT_EQ(MaiusculasSemAcentos(texto), esperado) << texto;
        // Every limit from just before the character's conversion to just after it.
        const std::size_t de = antes > 0 ? antes - 1 : 0;
        for (std::size_t limite = de; limite <= std::min(antes + sozinho.size() + 1, esperado.size()); ++limite) {
          const auto n = static_cast<std::size_t>(MaiusculasSemAcentos(texto, saida, saida + limite) - saida);
          ASSERT_GE(n, limite) << texto;
          ASSERT_EQ(std::string_view(saida, std::min(n, esperado.size())), std::string_view(esperado).substr(0, n))
              << texto << " limite " << limite;
        }
      }
    }
  }
}

TEST(Texto, CortarNaPalavra) {
  struct {
    const char* nome;
    const char* in;
    std::size_t largura;
    const char* out;
  } casos[] = {
      {"cabe inteiro", "ABC DEF", 7, "ABC DEF"},
      {"o corte cai num branco", "ABC DEF GHI", 7, "ABC DEF"},
      {"o corte cai no meio de uma palavra", "ABC DEF GHI", 9, "ABC DEF"},
      {"os brancos antes do corte saem", "ABC   DEFGHI", 8, "ABC"},
      {"primeira palavra maior que a largura", "ABCDEFGHIJ KL", 4, "ABCD"},
      {"brancos no início e palavra maior que a largura", "  ABCDEFGH", 5, "  ABC"},
      {"caracteres, não bytes", "AÇÃO ÚNICA", 6, "AÇÃO"},
      {"largura zero", "ABC", 0, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(CortarNaPalavra(c.in, c.largura), c.out) << c.nome;
}

TEST(Texto, AccentRemoval) {
  struct { const char* in; const char* out; } cases[] = {
      {"ÀÁÂÃÄÅ àáâãäå", "AAAAAA aaaaaa"},
      {"ÇçÑñ", "CcNn"},
      {"ÈÉÊË èéêë ÌÍÎÏ ìíîï", "EEEE eeee IIII iiii"},
      {"ÒÓÔÕÖ òóôõö ÙÚÛÜ ùúûü Ýýÿ", "OOOOO ooooo UUUU uuuu Yyy"},
      {"× Øø Þþ ß ÷ ð", "x 00 bb B / o"},
      {"a\tb", "a b"},
      {"a\bb\nc\rd", "a\bb\nc\rd"},
      {"€ ¢ 日", "     "},  // three characters outside 32..126, two blanks
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveAcentos(c.in), c.out) << c.in;
  EXPECT_EQ(BlankControls("a\r\nb\tc"), "a  b c");
  // In a message, a control character is written out, never a blank.
  EXPECT_EQ(ControlesVisiveis(std::string("0\t1\r\n2\0003\x1F\x7F ação", 17)), "0\\t1\\r\\n2\\x003\\x1f\\x7f ação");
}
