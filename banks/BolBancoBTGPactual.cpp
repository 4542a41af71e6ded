#include "banks/BolBancoBTGPactual.h"

namespace bol {

TBolBancoBTGPactual::TBolBancoBTGPactual(TBolBanco* AOwner) : TBolBancoSemRegistros(AOwner) {
  fDigito = 1;
  fNome = "BTG Pactual";
  fNumero = 208;
  fTamanhoMaximoNossoNum = 11;
  fTamanhoNumeroDocumento = 20;
  fTamanhoAgencia = 4;
  fTamanhoConta = 7;
  fTamanhoCarteira = 2;
  fCodigosMoraAceitos = "123";  // "3" is the code of a title without interest
  fDensidadeGravacao = "01600";
  fModuloMultiplicadorFinal = 7;  // check digit weights 2 to 7
  fLayoutVersaoLote = 60;
  fLayoutVersaoArquivo = 103;
}

}  // namespace bol
