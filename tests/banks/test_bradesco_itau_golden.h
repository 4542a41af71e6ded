#pragma once
// Shared by the Bradesco and Itaú tests: the fixtures of a bank's folder
// (tests/fixtures/<bank>/, or below COBRANCA_FIXTURES), the lines of a golden
// remittance file, and the bytes the model writes for a bolfile case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/Win1252.h"
#include "tools/bolfile/Caso.h"

namespace golden_teste {

// tests/fixtures/<pasta>/<nome>.
inline std::string Fixture(const std::string& pasta, const std::string& nome) {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  return std::string(raiz ? raiz : "tests/fixtures") + "/" + pasta + "/" + nome;
}

inline std::string LerBytes(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  EXPECT_TRUE(f.good()) << caminho;
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The golden file's lines, decoded from Windows-1252, after checking that
// every line (the last included) ends with CR LF and nothing else breaks one.
inline std::vector<std::string> LinhasDoGolden(const std::string& pasta, const std::string& nome) {
  const std::string bytes = LerBytes(Fixture(pasta, nome));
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

// The bytes the model writes for a JSON case, as bolfile does.
inline std::string RemessaDoCaso(const std::string& pasta, const std::string& caso) {
  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(LerBytes(Fixture(pasta, caso))));
  std::ostringstream s;
  sessao.boleto.GerarRemessaStream(sessao.NumeroRemessa, s);
  return s.str();
}

}  // namespace golden_teste
