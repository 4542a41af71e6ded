// A reply of the postal-code service, as a search by CEP (the first byte odd)
// or by address reads it. A reply that is not what the service sends is
// refused with EDatabaseError.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "controls/DPesquisaCEP.h"
#include "data/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 1) return 0;
  const QByteArray texto(reinterpret_cast<const char*>(dados) + 1, static_cast<qsizetype>(tamanho - 1));
  bool cepInvalido = false;
  try {
    TdmPesquisaCep::LinhasDaResposta(texto, (dados[0] & 1) != 0, cepInvalido);
  } catch (const EDatabaseError&) {
  }
  return 0;
}
