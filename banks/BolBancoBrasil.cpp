#include "banks/BolBancoBrasil.h"

namespace bol {

TBolBancoBrasil::TBolBancoBrasil(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fNumero = 1;
  fDigito = 9;
  fNome = "Banco do Brasil";
  fTamanhoAgencia = 4;
  fTamanhoConta = 12;
  fTamanhoCarteira = 2;
  fTamanhoMaximoNossoNum = 0;  // the maximum comes from the convenio, not from this width
  fCodigosMoraAceitos = "123";
}

}  // namespace bol
