// C6 Bank (336): construction values, the "nosso número" check digit, the
// barcode free field and the printed "nosso número".
#include "banks/BolBancoC6.h"

#include "boleto/BolTexto.h"

namespace bol {

TBolBancoC6::TBolBancoC6(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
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

// ---------------------------------------------------------------------------
// "Nosso número" check digit

std::string TBolBancoC6::FormatarDigitoNossoNumero() {
  // A remainder of 1 would give 10, which one digit cannot hold: the bank
  // writes the letter P instead. A remainder of 0 gives 0.
  if (fModulo.ModuloFinal == 1) return "P";
  return IntToStr(fModulo.DigitoFinal);
}

// ---------------------------------------------------------------------------
// Barcode and printed fields

std::string TBolBancoC6::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const std::string codigo = FormatarCodigo(OnlyNumbers(Cedente().CodigoCedente), 12, "Código do cedente");
  const std::string_view emissao = Cedente().ResponEmissao == TBolResponEmissao::tbCliEmite ? "4" : "3";
  return codigo + ATitulo.NossoNumero() + ATitulo.Carteira() + std::string(emissao);
}

std::string TBolBancoC6::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return "0" + ATitulo.Carteira() + ATitulo.NossoNumero() + CalcularDigitoVerificador(ATitulo);
}

}  // namespace bol
