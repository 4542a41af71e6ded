#include "banks/BolBancoNordeste.h"

namespace bol {

TBolBancoNordeste::TBolBancoNordeste(TBolBanco* AOwner) : TBolBancoSemRegistros(AOwner) {
  fNumero = 4;
  fDigito = 3;
  fNome = "Banco do Nordeste";
  fTamanhoMaximoNossoNum = 7;
  fTamanhoAgencia = 4;
  fTamanhoConta = 7;
  fTamanhoCarteira = 2;
}

}  // namespace bol
