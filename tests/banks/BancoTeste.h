#pragma once
// Shared by the banks' tests: the fixture files of a bank's folder
// (tests/fixtures/<bank>/, or below COBRANCA_FIXTURES), field access by the
// layouts' 1-based positions, the check of a whole record against a table
// written from a layout, the golden remittance files, and a boleto component
// on one bank with a fixed clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolTexto.h"
#include "boleto/Win1252.h"
#include "tests/boleto/CnabTeste.h"

namespace bancoteste {

using namespace bol;

// ---------------------------------------------------------------------------
// Fixture files

// tests/fixtures/<pasta>/<nome>.
inline std::string Fixture(const std::string& pasta, const std::string& nome) {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  return std::string(raiz ? raiz : "tests/fixtures") + "/" + pasta + "/" + nome;
}

using goldenteste::LerBytes;

// The lines of a fixture as the return readers get them from the frame, to
// read or to change one before a layout reads them.
inline TBolLinhas LinhasDoFixture(const std::string& pasta, const std::string& nome) {
  return SplitLines(DecodeTextFile(LerBytes(Fixture(pasta, nome))));
}

// A line with the characters from `first` on replaced by `texto`.
inline std::string Trocar(std::string linha, int first, std::string_view texto) {
  return linha.replace(static_cast<std::size_t>(first - 1), texto.size(), texto);
}

// The lines of a golden remittance file after checking its bytes (see
// goldenteste::LinhasDoGolden), and the bytes the model writes for the JSON
// case the file was made from.
inline std::vector<std::string> LinhasDoGolden(const std::string& pasta, const std::string& nome) {
  SCOPED_TRACE(nome);
  return goldenteste::LinhasDoGolden(Fixture(pasta, nome));
}

inline std::string RemessaDoCaso(const std::string& pasta, const std::string& caso) {
  return goldenteste::RemessaDoCaso(Fixture(pasta, caso));
}

// ---------------------------------------------------------------------------
// Records

// Characters first..last (1-based, inclusive) of a record, counted in code
// points as the layouts count them.
inline std::string Campo(std::string_view linha, int first, int last) { return cnabteste::Pos(linha, first, last); }

// Texts of a field: blanks, zeros, a text blank-filled on the right (widths
// in characters).
inline std::string Brancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
inline std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '0'); }
inline std::string Texto(std::string_view s, int n) { return PadRight(s, static_cast<std::size_t>(n)); }

// One expected field: positions and content, as the bank's layout gives them.
struct Esperado {
  int first;
  int last;
  std::string valor;
};

// Checks a whole record against a table written from the layout: the table
// must cover 1..largura with no gap, each value exactly as wide as its field.
inline void ConferirCampos(std::string_view linha, int largura, std::span<const Esperado> campos,
                           const std::string& registro) {
  SCOPED_TRACE(registro);
  ASSERT_EQ(Utf8Length(linha), static_cast<std::size_t>(largura)) << registro << ": " << linha;
  int proximo = 1;
  for (const auto& c : campos) {
    EXPECT_EQ(c.first, proximo) << registro << ": the test's table has a gap or overlap at " << c.first;
    EXPECT_EQ(static_cast<std::size_t>(c.last - c.first + 1), Utf8Length(c.valor))
        << registro << " " << c.first << "-" << c.last << ": expected value of the wrong width";
    EXPECT_EQ(Campo(linha, c.first, c.last), c.valor) << registro << " positions " << c.first << "-" << c.last;
    proximo = c.last + 1;
  }
  EXPECT_EQ(proximo, largura + 1) << registro << ": the test's table stops before the end of the record";
}

inline void ConferirCampos(std::string_view linha, int largura, std::initializer_list<Esperado> campos,
                           const std::string& registro) {
  ConferirCampos(linha, largura, std::span<const Esperado>(campos.begin(), campos.size()), registro);
}

// Some fields of a record.
inline void ConferirAlguns(std::string_view linha, std::initializer_list<Esperado> campos, const std::string& nome) {
  for (const Esperado& c : campos)
    EXPECT_EQ(Campo(linha, c.first, c.last), c.valor) << nome << " positions " << c.first << "-" << c.last;
}

// The records of a text whose records are joined by CR LF (a CNAB 240 item,
// a whole file); a text ending in CR LF gives an empty last record.
inline std::vector<std::string> Registros(std::string_view texto) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fim = texto.find("\r\n", inicio);
    r.emplace_back(texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (fim == std::string_view::npos) break;
    inicio = fim + 2;
  }
  return r;
}

// The free field of the barcode, the barcode and the typeable line that the
// component's bank makes of a title.
inline void ConferirCodigoDeBarras(TBolBoleto& boleto, const TBolTitulo& t, const std::string& livre,
                                   const std::string& barras, const std::string& linha, const std::string& caso) {
  EXPECT_EQ(boleto.Banco().BancoClass().DefineCampoLivreCodigoBarras(t), livre) << caso;
  const std::string codigo = boleto.Banco().MontarCodigoBarras(t);
  EXPECT_EQ(codigo, barras) << caso;
  EXPECT_EQ(boleto.Banco().MontarLinhaDigitavel(codigo, t), linha) << caso;
}

// The message of the EBolError that f raises, or "(sem erro)".
inline std::string Mensagem(const std::function<void()>& f) { return cnabteste::Erro(f); }

// ---------------------------------------------------------------------------
// A boleto component on one bank, with the clock fixed at `agora` while the
// test runs.

class BancoFixture : public ::testing::Test {
 protected:
  BancoFixture(TBolTipoCobranca tipo, TDateTime agora) : relogio(agora) {
    SetClock(&relogio);
    boleto.Banco().SetTipoCobranca(tipo);
  }
  ~BancoFixture() override { SetClock(nullptr); }

  TBolCedente& Cedente() { return boleto.Cedente(); }

  // Return lines read by the component's bank in one layout, and the titles
  // of the list they give.
  void Ler240(const TBolLinhas& linhas) {
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    boleto.Banco().LerRetorno240(linhas);
  }
  // The lines a test made of a fixture's, each record numbered where it
  // stands (cnabteste::Numerar400).
  void Ler400(TBolLinhas linhas) {
    cnabteste::Numerar400(linhas);
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    boleto.Banco().LerRetorno400(linhas);
  }
  TBolTitulo& T(int i) { return boleto.ListadeBoletos()[i]; }

  // The CNAB 400 lines the component's bank writes for the titles of the
  // list: header (remittance `numeroRemessa`), details, trailer.
  std::vector<std::string> Remessa400(int numeroRemessa) {
    TBolLinhas l;
    TBolBanco& b = boleto.Banco();
    b.BancoClass().GerarRegistroHeader400(numeroRemessa, l);
    for (int i = 0; i < boleto.ListadeBoletos().Count(); ++i) b.GerarRegistroTransacao400(T(i), l);
    b.BancoClass().GerarRegistroTrailler400(l);
    return l;
  }

  FixedClock relogio;
  TBolBoleto boleto;
};

}  // namespace bancoteste
