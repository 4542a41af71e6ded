// The corpus of a fuzz target replayed once, for the test suite of a build
// without the fuzzer: every file of the folders (or files) given runs through
// the target's LLVMFuzzerTestOneInput. A crash or a sanitizer report fails the
// test as it would fail the fuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

namespace {

void Rodar(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int rodados = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      std::vector<std::filesystem::path> arquivos;
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) arquivos.push_back(e.path());
      std::sort(arquivos.begin(), arquivos.end());
      for (const auto& a : arquivos) {
        Rodar(a);
        ++rodados;
      }
    } else {
      Rodar(p);
      ++rodados;
    }
  }
  if (rodados == 0) {
    std::cerr << "nenhuma entrada para repetir\n";
    return 1;
  }
  std::cout << rodados << " entradas repetidas\n";
  return 0;
}
