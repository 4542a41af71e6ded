#include "banks/BolBancoDaycoval.h"

namespace bol {

TBolBancoDaycoval::TBolBancoDaycoval(TBolBanco* AOwner) : TBolBancoSemRegistros(AOwner) {
  fDigito = 2;
  fNome = "Banco Daycoval";
  fNumero = 707;
  fTamanhoMaximoNossoNum = 10;
  fTamanhoAgencia = 4;
  fTamanhoConta = 7;
  fTamanhoCarteira = 3;
}

}  // namespace bol
