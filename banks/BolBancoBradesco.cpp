// Bradesco (237): identity, "nosso número" check digit, barcode free field
// and printed "nosso número".
#include "banks/BolBancoBradesco.h"

#include <algorithm>

#include "boleto/BolTexto.h"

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

// ---------------------------------------------------------------------------
// Numbering and barcode

std::string TBolBancoBradesco::FormatarDigitoNossoNumero() {
  // Modulo 11 gives the digit 0 for both remainders 0 and 1; the bank writes
  // remainder 1 as the letter P.
  if (fModulo.ModuloFinal == 1) return "P";
  return IntToStr(fModulo.DigitoFinal);
}

std::string TBolBancoBradesco::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const std::string_view conta = Cedente().Conta();
  std::string livre;
  livre.reserve(25);
  livre += FormatarCodigo(OnlyNumbers(Cedente().Agencia()), static_cast<std::size_t>(fTamanhoAgencia), "Agência");
  livre += ATitulo.Carteira();
  livre += ATitulo.NossoNumero();
  // The account as stored: a text account ("12345-6") makes the free field
  // fail the barcode's 25-digit check rather than give a wrong barcode.
  livre += PadLeft(Utf8Right(conta, 7), 7, '0');
  livre += '0';
  return livre;
}

TBolNossoNumeroRemessa TBolBancoBradesco::DefineNossoNumeroRemessa(const TBolTitulo& ATitulo) {
  TBolNossoNumeroRemessa r;
  const std::string& nossoNumero = ATitulo.NossoNumero();
  if (Cedente().ResponEmissao == TBolResponEmissao::tbBancoEmite) {
    const std::string semNumero(static_cast<std::size_t>(std::max(fTamanhoMaximoNossoNum, 0)), '0');
    if (!nossoNumero.empty() && nossoNumero != semNumero) {
      r.NossoNumero = nossoNumero;
      r.Digito = CalcularDigitoVerificador(ATitulo);
    } else {
      const int tamanho = CalcularTamMaximoNossoNumero(ATitulo.Carteira(), nossoNumero, "");
      r.NossoNumero = std::string(static_cast<std::size_t>(std::max(tamanho, 0)), '0');
    }
    return r;
  }
  r.NossoNumero = nossoNumero;
  if (!nossoNumero.empty()) r.Digito = CalcularDigitoVerificador(ATitulo);
  return r;
}

std::string TBolBancoBradesco::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.Carteira() + "/" + ATitulo.NossoNumero() + "-" + CalcularDigitoVerificador(ATitulo);
}

}  // namespace bol
