// The structure of a PDF as libqpdf reads it, in plain standard types: what
// the PDF writer's tests look at. Kept apart from the tests because
// libqpdf's headers do not compile as C++20 under clang 14; this header
// and its source use C++17 only.
#pragma once

#include <string>
#include <vector>

namespace reporttest {

struct TPdfFonte {
  std::string chave;  // its name in the page's /Font resources
  std::string subtipo, codificacao, nomeBase;
  bool temToUnicode = false;
  std::string subtipoCid, cidParaGid;
  bool larguras = false;    // the descendant font's /W is an array
  std::string arquivo;      // the bytes of /FontFile2 (empty when absent)
  int objeto = 0;           // the font's object number
};

struct TPdfImagem {
  std::string subtipo;
  bool mascara = false;  // a /SMask stream
};

struct TPdfPagina {
  double largura = 0, altura = 0;  // /MediaBox
  bool temFontes = false, temImagens = false;
  std::vector<TPdfFonte> fontes;
  std::vector<TPdfImagem> imagens;
  // The operators of the page's content and of its forms that stand where
  // they may not: inside a text object (BT ... ET) only state, colour, text
  // positioning and showing; a text object closed before its stream ends.
  std::vector<std::string> foraDoLugar;
};

struct TPdfEstrutura {
  bool avisos = false;  // libqpdf warned while reading
  std::string titulo, autor, produtor;
  std::vector<TPdfPagina> paginas;
};

// Throws what libqpdf throws when the bytes are not a PDF it can read.
TPdfEstrutura LerEstruturaPdf(const char* dados, std::size_t tamanho);

}  // namespace reporttest
