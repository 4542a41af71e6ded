#include "banks/BolBancoCresol.h"

namespace bol {

TBolBancoCresolSCRS::TBolBancoCresolSCRS(TBolBanco* AOwner) : TBolBancoSemRegistros(AOwner) {
  fNumero = 237;
  fDigito = 2;
  fNome = "Bradesco";
  fNumeroCorrespondente = 133;
  fTamanhoMaximoNossoNum = 11;
  fTamanhoAgencia = 5;
  fTamanhoConta = 7;
  fTamanhoCarteira = 2;
}

TBolBancoCresol::TBolBancoCresol(TBolBanco* AOwner) : TBolBancoCresolSCRS(AOwner) {
  fNome = "Cresol";
  fNumero = 133;
  fDigito = 3;
  fCodigosMoraAceitos = "012";
  fNumeroCorrespondente = 0;
  fLayoutVersaoArquivo = 84;
  fLayoutVersaoLote = 42;
}

}  // namespace bol
