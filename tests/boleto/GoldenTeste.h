#pragma once
// Shared by the golden-file tests of the remittance: the lines of a golden
// file after checking its bytes, and the bytes the model writes for the JSON
// case that the file was made from (as bolfile writes them).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/Win1252.h"
#include "tools/bolfile/Caso.h"

namespace goldenteste {

inline std::string LerBytes(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  EXPECT_TRUE(f.good()) << caminho;
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The golden file's lines, decoded from Windows-1252, after checking that it
// has no byte-order mark and that every line (the last included) ends with CR
// LF and nothing else breaks one.
inline std::vector<std::string> LinhasDoGolden(const std::string& caminho) {
  const std::string bytes = LerBytes(caminho);
  EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "byte-order mark";
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t p; (p = bytes.find("\r\n", inicio)) != std::string::npos; inicio = p + 2) {
    const std::string l = bytes.substr(inicio, p - inicio);
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in line " << linhas.size() + 1;
    linhas.push_back(bol::Win1252ToUtf8(l));
  }
  EXPECT_EQ(inicio, bytes.size());
  return linhas;
}

// The bytes the model writes for a JSON case.
inline std::string RemessaDoCaso(const std::string& caso) {
  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(LerBytes(caso)));
  std::ostringstream s;
  sessao.boleto.GerarRemessaStream(sessao.NumeroRemessa, s);
  return s.str();
}

}  // namespace goldenteste
