// bolfile: drives the boleto model from a JSON case file (a developer tool
// for golden-file tests; see tools/bolfile/Caso.h for the case's form).
//
//   bolfile remessa CASE.json OUTFILE    writes the remittance file of the case
//   bolfile boletos CASE.json            prints each title's numbers as JSON
//   bolfile retorno CASE.json RETFILE    reads a return with the case's bank,
//                                        beneficiary and settings; prints JSON
//
// Errors go to standard error with the model's message; the exit status is 0
// only on success (1 for a refused case or a failed operation, 2 for a wrong
// command line).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/bolfile/Caso.h"

namespace {

namespace fs = std::filesystem;

int Uso() {
  std::cerr << "uso: bolfile remessa CASO.json ARQUIVO\n"
               "     bolfile boletos CASO.json\n"
               "     bolfile retorno CASO.json ARQUIVO_RETORNO\n";
  return 2;
}

bolfile::Json LerCaso(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw bolfile::ErroCaso("não foi possível abrir o caso " + caminho);
  const std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  try {
    return bolfile::LerJson(texto);
  } catch (const bolfile::ErroCaso& e) {
    throw bolfile::ErroCaso(caminho + ": " + e.what());
  }
}

int Executar(int argc, char** argv) {
  if (argc < 3) return Uso();
  const std::string comando = argv[1];
  if ((comando == "remessa" || comando == "retorno") ? argc != 4 : (comando != "boletos" || argc != 3)) return Uso();

  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, LerCaso(argv[2]));
  bol::TBolBoleto& boleto = sessao.boleto;

  if (comando == "remessa") {
    const fs::path saida(argv[3]);
    boleto.DirArqRemessa = saida.has_parent_path() ? saida.parent_path().string() : std::string(".");
    boleto.NomeArqRemessa = saida.filename().string();
    boleto.GerarRemessa(sessao.NumeroRemessa);
  } else if (comando == "boletos") {
    std::cout << bolfile::JsonBoletos(sessao);
  } else {
    boleto.NomeArqRetorno = argv[3];
    boleto.LerRetorno();
    bolfile::JsonRetorno(sessao, std::cout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Executar(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "bolfile: " << e.what() << "\n";
    return 1;
  }
}
