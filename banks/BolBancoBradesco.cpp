#include "banks/BolBancoBradesco.h"

namespace bol {

TBolBancoBradesco::TBolBancoBradesco(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fNumero = 237;
  fDigito = 2;
  fNome = "BRADESCO";
  fTamanhoMaximoNossoNum = 11;
  fTamanhoAgencia = 4;
  fTamanhoConta = 7;
  fTamanhoCarteira = 2;
  fLayoutVersaoArquivo = 84;
  fLayoutVersaoLote = 42;
  fDensidadeGravacao = "06250";
  fModuloMultiplicadorInicial = 0;
  fModuloMultiplicadorFinal = 7;  // check digit weights 2 to 7
  fCodParametroMovimento = "MX";
}

}  // namespace bol
