#include "banks/BolBancoC6.h"

namespace bol {

TBolBancoC6::TBolBancoC6(TBolBanco* AOwner) : TBolBancoSemRegistros(AOwner) {
  fDigito = 2;
  fNome = "C6BANK";
  fNumero = 336;
  fTamanhoMaximoNossoNum = 10;
  fTamanhoAgencia = 4;
  fTamanhoConta = 8;
  fTamanhoCarteira = 2;
  fLayoutVersaoArquivo = 22;
  fLayoutVersaoLote = 0;
  fDensidadeGravacao = "";
  fModuloMultiplicadorInicial = 2;
  fModuloMultiplicadorFinal = 7;  // check digit weights 2 to 7
  fCodParametroMovimento = "";
}

}  // namespace bol
