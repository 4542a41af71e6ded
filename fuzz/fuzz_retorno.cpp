// A return file read through the whole frame (bytes, decoding, lines,
// recognition, the layout's reader and the checks of the file) by the layout
// of one of the twelve banks the program serves. The first byte picks the bank and
// whether the beneficiary is taken from the file (then every reader gets
// past its beneficiary checks); the rest is the file, read as CNAB 240 or
// 400 by its first line. A refusal is EBolError and leaves no title.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/BolBancoFabrica.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 1) return 0;
  std::vector<bol::TBolTipoCobranca> servidos;
  for (const bol::TBolLinhaBanco& b : bol::TabelaBancos())
    if (b.Servido) servidos.push_back(b.Tipo);
  bol::TBolBoleto boleto;
  boleto.Banco().SetTipoCobranca(servidos[(dados[0] >> 1) % servidos.size()]);
  boleto.LeCedenteRetorno = (dados[0] & 1) != 0;
  boleto.Cedente().SetCNPJCPF("11.222.333/0001-81");
  boleto.Cedente().SetAgencia("1234");
  boleto.Cedente().SetConta("12345");
  std::istringstream s(std::string(reinterpret_cast<const char*>(dados) + 1, tamanho - 1));
  try {
    boleto.LerRetorno(&s);
  } catch (const bol::EBolError&) {
    if (boleto.ListadeBoletos().Count() != 0) __builtin_trap();  // a refused file read in part
  }
  return 0;
}
