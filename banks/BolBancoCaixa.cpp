#include "banks/BolBancoCaixa.h"

namespace bol {

TBolCaixaEconomica::TBolCaixaEconomica(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 0;
  fNome = "Caixa Economica Federal";
  fNumero = 104;
  fTamanhoAgencia = 5;
  fTamanhoMaximoNossoNum = 15;
  fTamanhoCarteira = 2;
  fLayoutVersaoArquivo = 50;
  fLayoutVersaoLote = 30;
  fCodigosMoraAceitos = "123";
  // One guidance text of three lines.
  fOrientacoesBanco.push_back(
      "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
      "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
      "Ouvidoria: 0800 725 7474 - caixa.gov.br");
}

}  // namespace bol
