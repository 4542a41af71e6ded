// A bolfile case: the JSON text parsed, then applied to a boleto component
// as the tool applies it. Refusals are ErroCaso (the case) and EBolError
// (the model).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "boleto/BolErro.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  try {
    const bolfile::Json caso = bolfile::LerJson(std::string_view(reinterpret_cast<const char*>(dados), tamanho));
    bolfile::Sessao sessao;
    bolfile::AplicarCaso(sessao, caso);
  } catch (const bolfile::ErroCaso&) {
  } catch (const bol::EBolError&) {
  }
  return 0;
}
