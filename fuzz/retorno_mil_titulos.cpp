// A return of a thousand titles read by one component, the leak checker
// run while the component holds them (as a fuzzer's leak check runs between
// inputs, its component kept), and again at the end. The titles' blocks
// after the first and the later regions of the payers' arena are mapped
// memory (boleto/HugePages.h), which the leak checker does not scan unless
// the program registers it: without that, the heap blocks that only those
// regions point to (the titles' texts) are reported as leaked. Built with
// the address sanitizer (build-fuzz, run by scripts/build-fuzz with leak
// checking on), it must find nothing; in the other builds it is a plain
// test of a long return read whole.
//
//   retorno_mil_titulos [FIXTURES]   (default: the source tree's tests/fixtures)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COM_LSAN 1
#endif
#endif
#if !defined(COM_LSAN) && defined(__SANITIZE_ADDRESS__)
#define COM_LSAN 1
#endif
#ifdef COM_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::string Ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw std::runtime_error("fixture ausente: " + caminho);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The Bradesco CNAB 400 fixture's header, its first title `n` times (each
// with its own nosso número) and its trailer, each record with its own
// sequence.
std::string RetornoLongo(const std::string& fixture, int n) {
  std::vector<std::string> linhas;
  std::istringstream in(fixture);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) linhas.push_back(l);
  }
  if (linhas.size() < 3 || linhas[1].size() != 400 || linhas[1][0] != '1')
    throw std::runtime_error("fixture 237/retorno400.ret inesperada");
  auto seq = [](std::string& l, int s) {
    const std::string d = std::to_string(s);
    l.replace(394, 6, std::string(6 - d.size(), '0') + d);
  };
  std::string r = linhas.front() + "\r\n";
  for (int i = 0; i < n; ++i) {
    std::string t = linhas[1];
    // A title of its own: the nosso número (positions 71-81) numbered.
    const std::string d = std::to_string(i + 1);
    t.replace(70, 11, std::string(11 - d.size(), '0') + d);
    seq(t, i + 2);
    r += t + "\r\n";
  }
  std::string trailer = linhas.back();
  seq(trailer, n + 2);
  return r + trailer + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string raiz = argc > 1 ? argv[1] : COBRANCA_FIXTURES_FUZZ;
  constexpr int kTitulos = 1000;
  try {
    bolfile::Sessao sessao;
    bolfile::AplicarCaso(sessao, bolfile::LerJson(Ler(raiz + "/237/retorno400-bradesco.json")));
    std::istringstream entrada(RetornoLongo(Ler(raiz + "/237/retorno400.ret"), kTitulos));
    sessao.boleto.LerRetorno(&entrada);
    const bol::TListadeBoletos& titulos = sessao.boleto.ListadeBoletos();
    if (titulos.Count() != kTitulos) {
      std::fprintf(stderr, "%d títulos lidos de %d\n", titulos.Count(), kTitulos);
      return 1;
    }
#ifdef COM_LSAN
    if (__lsan_do_recoverable_leak_check() != 0) {
      std::fprintf(stderr, "vazamento apontado com %d títulos no componente\n", titulos.Count());
      return 1;
    }
#endif
    std::printf("%d títulos lidos num componente\n", titulos.Count());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "retorno de %d títulos recusado: %s\n", kTitulos, e.what());
    return 1;
  }
  return 0;
}
