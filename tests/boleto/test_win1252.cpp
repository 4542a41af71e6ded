#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "boleto/Win1252.h"

using namespace bol;

TEST(Win1252, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(byte)), byte) << "byte " << b;
  }
}

TEST(Win1252, KnownCharacters) {
  struct { const char* utf8; const char* cp; } cases[] = {
      {"Ação", "A\xE7\xE3o"}, {"€", "\x80"}, {"“x”", "\x93x\x94"}, {"Š", "\x8A"}, {"ÿ", "\xFF"},
      {"日", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWin1252(c.utf8), c.cp) << c.utf8;
}

TEST(Win1252, DecodeTextFileDetectsByteOrderMarks) {
  const std::string expected = "Ação\r\n";
  EXPECT_EQ(DecodeTextFile("A\xE7\xE3o\r\n"), expected);
  EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF" "Ação\r\n"), expected);
  EXPECT_EQ(DecodeTextFile(std::string("\xFF\xFE" "A\0\xE7\0\xE3\0o\0\r\0\n\0", 14)), expected);
  EXPECT_EQ(DecodeTextFile(std::string("\xFE\xFF\0A\0\xE7\0\xE3\0o\0\r\0\n", 14)), expected);
}

TEST(Win1252, SplitLinesOnAnyTerminator) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitLines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(SplitLines("a\nb"), (V{"a", "b"}));
  EXPECT_EQ(SplitLines("a\rb\r"), (V{"a", "b"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitLines(""), V{});
}

// Splitting into a vector that held another file's lines gives the same
// lines as a new one: longer, shorter and fewer lines than before.
TEST(Win1252, SplitLinesIntoReusedLines) {
  using V = std::vector<std::string>;
  V linhas;
  SplitLines(std::string(400, 'x') + "\r\nb\r\nc\r\nd", linhas);
  EXPECT_EQ(linhas, (V{std::string(400, 'x'), "b", "c", "d"}));
  const V textos{"a\r\n" + std::string(500, 'y') + "\n", "\r\n\n\r", "a\rb\r\nc", ""};
  for (const std::string& texto : textos) {
    SplitLines(texto, linhas);
    EXPECT_EQ(linhas, SplitLines(texto));
  }
}

// A text given in pieces of any size, a CR LF or a character cut between
// two of them, splits into the lines of the whole text.
TEST(Win1252, LineSplitterInPiecesSplitsAsTheWhole) {
  using V = std::vector<std::string>;
  const std::string textos[] = {
      "a\r\nb\r\n",
      "a\rb\r",
      "\r\n\n\r\r\n",
      "A\xE7\xE3o\r\nS\xC3O\rPAULO\n\xE9",
      std::string(70, 'x') + "\r\n" + std::string(3, '\xC7') + std::string(90, 'y') + "\r",
      "",
  };
  for (const std::string& texto : textos) {
    for (const std::size_t tamanho : {1, 2, 3, 5, 64, 1000}) {
      V comWin1252{"lixo de outro arquivo"}, semConverter;
      LineSplitter a(comWin1252, true), b(semConverter, false);
      // Views: over pieces that live in copies of their own (the views must
      // not look into the splitter's buffer for a line cut between pieces).
      std::deque<std::string> pedacos, copias;
      std::vector<std::string_view> vistas;
      LineSplitter c(vistas, copias, true);
      for (std::size_t i = 0; i < texto.size(); i += tamanho) {
        a.Add(std::string_view(texto).substr(i, tamanho));
        b.Add(std::string_view(texto).substr(i, tamanho));
        c.Add(pedacos.emplace_back(texto.substr(i, tamanho)));
      }
      a.Finish();
      b.Finish();
      c.Finish();
      EXPECT_EQ(comWin1252, SplitLines(Win1252ToUtf8(texto))) << tamanho;
      EXPECT_EQ(semConverter, SplitLines(texto)) << tamanho;
      EXPECT_EQ(V(vistas.begin(), vistas.end()), comWin1252) << tamanho;
    }
  }
}

// Lines found byte by byte: the terminators and the bytes outside ASCII
// may fall anywhere in the blocks the splitter looks at several bytes at a
// time, at the start or end of a block or in the middle, in lines short
// and long. The splitter must find the same lines as this plain reading,
// decode exactly those with a byte outside ASCII, and keep each line's
// first byte.
TEST(Win1252, LineSplitterFindsEveryTerminatorAndByteOutsideAscii) {
  struct Referencia {
    std::vector<std::string> linhas;
    bool ascii = true;
  };
  auto referencia = [](const std::string& t) {
    Referencia r;
    std::string linha;
    bool aberta = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '\r' || c == '\n') {
        r.linhas.push_back(linha);
        linha.clear();
        aberta = false;
        if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        continue;
      }
      linha += c;
      aberta = true;
      if (static_cast<unsigned char>(c) >= 0x80) r.ascii = false;
    }
    if (aberta) r.linhas.push_back(linha);
    return r;
  };
  // Pseudo-random texts (a fixed sequence): lines of 0 to 140 bytes ended
  // by CR, LF or CR LF, some with one or two bytes outside ASCII, the last
  // sometimes without a terminator. Half the texts are records of one width
  // (the splitter then looks for each line's end where the previous line's
  // width puts it first, and takes lines of that width in a loop of their
  // own, with checks of their own for CNAB's 240 and 400), some with a
  // terminator or another control character inside a record, which must
  // end it or be kept as it is.
  std::uint32_t semente = 12345;
  auto sorteio = [&](std::uint32_t n) {
    semente = semente * 1103515245u + 12345u;
    return (semente >> 8) % n;
  };
  const char* fins[] = {"\r\n", "\n", "\r"};
  // Both scans, where the processor has the wider one.
  const bool avx2 = LinhasComAvx2();
  struct Restaurar {
    bool v;
    ~Restaurar() { UsarAvx2NasLinhas(v); }
  } restaurar{avx2};
  for (int caso = 0; caso < (avx2 ? 600 : 300); ++caso) {
    UsarAvx2NasLinhas(avx2 && caso % 2 == 0);
    std::string texto;
    const std::uint32_t linhas = 1 + sorteio(12);
    const bool registros = sorteio(2) == 0;
    const std::uint32_t largura = sorteio(4) == 0 ? (sorteio(2) == 0 ? 240 : 400) : sorteio(141);
    for (std::uint32_t l = 0; l < linhas; ++l) {
      std::string linha(registros ? largura : sorteio(4) == 0 ? sorteio(8) : sorteio(141), 'a');
      for (std::size_t i = 0; i < linha.size(); ++i) linha[i] = static_cast<char>('0' + sorteio(40));
      if (!linha.empty() && sorteio(6) == 0)
        linha[sorteio(static_cast<std::uint32_t>(linha.size()))] = "\r\n\t\x01"[sorteio(4)];
      for (std::uint32_t k = sorteio(5) == 0 ? 1 + sorteio(2) : 0; k > 0 && !linha.empty(); --k)
        linha[sorteio(static_cast<std::uint32_t>(linha.size()))] = static_cast<char>(0x80 + sorteio(128));
      texto += linha;
      if (l + 1 < linhas || sorteio(3) != 0) texto += fins[sorteio(3)];
    }
    const Referencia r = referencia(texto);
    std::vector<std::string> decodificadas;
    for (const std::string& l : r.linhas) decodificadas.push_back(Win1252ToUtf8(l));
    for (const std::size_t tamanho : {texto.size(), std::size_t{7}, std::size_t{64}}) {
      std::deque<std::string> pedacos, copias;
      std::vector<std::string_view> vistas;
      std::vector<char> primeiros;
      std::vector<std::string> semConverter;
      LineSplitter v(vistas, copias, true), b(semConverter, false);
      v.GuardarPrimeiros(primeiros);
      for (std::size_t i = 0; i < texto.size(); i += std::max<std::size_t>(tamanho, 1)) {
        v.Add(pedacos.emplace_back(texto.substr(i, tamanho)));
        b.Add(std::string_view(texto).substr(i, tamanho));
      }
      v.Finish();
      b.Finish();
      ASSERT_EQ(std::vector<std::string>(vistas.begin(), vistas.end()), decodificadas) << caso << " " << tamanho;
      EXPECT_EQ(semConverter, r.linhas) << caso << " " << tamanho;
      EXPECT_EQ(v.TodasAscii(), r.ascii) << caso << " " << tamanho;
      ASSERT_EQ(primeiros.size(), vistas.size());
      for (std::size_t i = 0; i < vistas.size(); ++i)
        EXPECT_EQ(primeiros[i], vistas[i].empty() ? '\0' : vistas[i][0]) << caso << " " << i;
    }
  }
}

// A file of records (LimitarMemoria): lines of blanks or Ctrl-Z held back,
// a line that starts with a blank and has text kept, Ctrl-Z at the end
// dropped. Read whole, lines of one width go through the loop that takes
// them in a row; read a byte at a time, never: both must give the same lines.
TEST(Win1252, LineSplitterOfRecordsTakesTheSameLinesInOnePieceAsByteByByte) {
  const std::string r400(400, '1'), r240 = "3" + std::string(239, '0');
  const std::string textos[] = {
      r400 + "\r\n" + r400 + "\r\n" + std::string(400, ' ') + "\r\n" + r400 + "\r\n\x1A",
      r240 + "\n" + " " + r240.substr(1) + "\n" + r240 + "\n\n" + r240 + "\n   \n\x1A\n",
      r400 + "\r\n" + r400 + "\r" + r400 + "\n" + r400.substr(0, 399) + "\r\n" + r400 + "\x1A",
      std::string(40, '7') + "\n" + std::string(40, '7') + "\n" + "\x1A" + std::string(39, '7') + "\n" +
          std::string(40, '7') + "\r\n",
  };
  for (const std::string& texto : textos) {
    std::vector<std::string_view> vistas[2];
    std::vector<char> primeiros[2];
    std::deque<std::string> pedacos, copias;
    for (int umAUm = 0; umAUm < 2; ++umAUm) {
      LineSplitter divisor(vistas[umAUm], copias, true);
      divisor.LimitarMemoria(2);
      divisor.GuardarPrimeiros(primeiros[umAUm]);
      const std::size_t passo = umAUm ? 1 : texto.size();
      for (std::size_t i = 0; i < texto.size(); i += passo) divisor.Add(pedacos.emplace_back(texto.substr(i, passo)));
      divisor.Finish();
    }
    EXPECT_EQ(vistas[0], vistas[1]) << texto.size();
    EXPECT_EQ(primeiros[0], primeiros[1]) << texto.size();
  }
}

// The memory limit stops a file of empty lines followed by records at the
// line where the lines kept pass it, records taken in a row included:
// line n is refused when n strings take more than twice the file's bytes
// and 64 KB. 4500 empty lines and 1000 records of 40 bytes (45,500 bytes):
// n * 32 > 156,536 from line 4892, the 392nd record.
TEST(Win1252, LineSplitterOfRecordsRefusesTheLinePastTheMemoryLimit) {
  const std::string texto = std::string(4500, '\n') + [] {
    std::string r;
    for (int i = 0; i < 1000; ++i) r += std::string(40, '5') + "\n";
    return r;
  }();
  std::vector<std::string_view> vistas;
  std::deque<std::string> copias;
  LineSplitter divisor(vistas, copias, true);
  divisor.LimitarMemoria(2);
  try {
    divisor.Add(texto);
    divisor.Finish();
    ADD_FAILURE() << "no limit";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Linha 4892: o arquivo tem linhas vazias ou curtas demais para um arquivo de registros CNAB");
  }
}

TEST(Win1252, JoinRecordsEndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinRecordsWin1252({"Ação", "b"}), "A\xE7\xE3o\r\nb\r\n");
}
