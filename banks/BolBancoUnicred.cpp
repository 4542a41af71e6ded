#include "banks/BolBancoUnicred.h"

namespace bol {

TBolBancoUnicredRS::TBolBancoUnicredRS(TBolBanco* AOwner) : TBolBancoSemRegistros(AOwner) {
  fNumero = 91;
  fDigito = 4;
  fNome = "UNICRED";
  fTamanhoMaximoNossoNum = 10;
  fTamanhoAgencia = 4;
  fTamanhoConta = 7;
  fTamanhoCarteira = 3;
  fCodParametroMovimento = "113";
  fModuloMultiplicadorInicial = 0;
  fModuloMultiplicadorFinal = 7;  // check digit weights 2 to 7
}

TBolBancoUnicredES::TBolBancoUnicredES(TBolBanco* AOwner) : TBolBancoUnicredRS(AOwner) {
  fNumero = 136;
  fDigito = 8;
  fNome = "UNICRED DO BRASIL";
  fTamanhoMaximoNossoNum = 10;
  fTamanhoAgencia = 4;
  fTamanhoConta = 10;
  fTamanhoCarteira = 2;
  fCodParametroMovimento = "000";
  fCodigosMoraAceitos = "125";
  fModuloMultiplicadorFinal = 9;  // check digit weights 2 to 9
  fLayoutVersaoLote = 44;
  fLayoutVersaoArquivo = 85;
}

}  // namespace bol
