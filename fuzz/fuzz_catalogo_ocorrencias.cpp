// The occurrence catalogue's data packet (the local file and the one the
// maker's services send): its rows and its version. A packet that is not
// one is refused with EServicos.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "services/CatalogoOcorrencias.h"
#include "services/ServicosVeltra.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const QByteArray xml(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  VersaoDoPacote(xml);
  try {
    LerPacoteOcorrencias(xml);
  } catch (const EServicos&) {
  }
  return 0;
}
