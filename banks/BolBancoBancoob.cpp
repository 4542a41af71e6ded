#include "banks/BolBancoBancoob.h"

namespace bol {

TBolBancoob::TBolBancoob(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 0;
  fNome = "SICOOB";
  fNumero = 756;
  fTamanhoMaximoNossoNum = 8;
  fTamanhoCarteira = 1;
  fTamanhoConta = 12;
  fCodigosMoraAceitos = "012";
  fLayoutVersaoArquivo = 81;
  fLayoutVersaoLote = 40;
}

}  // namespace bol
