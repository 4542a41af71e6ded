#include "banks/BolBancoItau.h"

namespace bol {

TBolBancoItau::TBolBancoItau(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 7;
  fNome = "BANCO ITAU SA";
  fNumero = 341;
  fTamanhoMaximoNossoNum = 8;
  fTamanhoAgencia = 4;
  fTamanhoConta = 5;
  fTamanhoCarteira = 3;
  fTamanhoNumeroDocumento = 10;
  fLayoutVersaoArquivo = 40;
  fLayoutVersaoLote = 30;
  fDensidadeGravacao = "0";
  fModuloMultiplicadorInicial = 1;
  fModuloMultiplicadorFinal = 2;
  fModuloMultiplicadorAtual = 2;  // weights 2, 1, 2, 1 ... from the right
  fCodigosMoraAceitos = "123590919305";
}

}  // namespace bol
