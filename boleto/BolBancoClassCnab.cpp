// Base bodies of the generic CNAB 400 and CNAB 240 records and readers of
// TBolBancoClass. Filled by the CNAB frame, which replaces this whole file
// with its own sources; until then each refuses clearly instead of writing
// or reading nothing.
#include "boleto/BolBancoClass.h"
#include "boleto/BolErro.h"

namespace bol {

namespace {
[[noreturn]] void AindaNaoDisponivel(const char* operacao) {
  throw EBolError(std::string(operacao) + ": registro CNAB genérico ainda não disponível");
}
}  // namespace

std::string TBolBancoClass::MontaInstrucoesCNAB400(const TBolTitulo&, int) {
  AindaNaoDisponivel("MontaInstrucoesCNAB400");
}
void TBolBancoClass::GerarRegistroHeader400(int, TBolLinhas&) { AindaNaoDisponivel("GerarRegistroHeader400"); }
std::string TBolBancoClass::GerarRegistroHeader240(int) { AindaNaoDisponivel("GerarRegistroHeader240"); }
void TBolBancoClass::GerarRegistroTrailler400(TBolLinhas&) { AindaNaoDisponivel("GerarRegistroTrailler400"); }
std::string TBolBancoClass::GerarRegistroTrailler240(TBolLinhas&) { AindaNaoDisponivel("GerarRegistroTrailler240"); }
void TBolBancoClass::LerRetorno400(const TBolLinhas&) { AindaNaoDisponivel("LerRetorno400"); }
void TBolBancoClass::LerRetorno240(const TBolLinhas&) { AindaNaoDisponivel("LerRetorno240"); }

}  // namespace bol
