#include "banks/BolBancoBS2.h"

namespace bol {

TBolBancoBS2::TBolBancoBS2(TBolBanco* AOwner) : TBolBancoSemRegistros(AOwner) {
  fDigito = 6;
  fNome = "Banco Bs2";
  fNumero = 218;
  fTamanhoMaximoNossoNum = 11;
  fTamanhoAgencia = 4;
  fTamanhoConta = 8;
  fTamanhoCarteira = 2;
  fCodigosMoraAceitos = "012";
}

}  // namespace bol
