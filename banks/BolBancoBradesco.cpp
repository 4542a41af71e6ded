// Bradesco (237): identity, "nosso número" check digit, barcode free field
// and printed "nosso número".
#include "banks/BolBancoBradesco.h"
#include "banks/BolBancoBradescoItau.h"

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

namespace {

// Modulo 11 gives the digit 0 for both remainders 0 and 1; the bank writes
// remainder 1 as the letter P.
char DigitoDoModulo(const TBolCalcDigito& m) {
  return m.ModuloFinal == 1 ? 'P' : static_cast<char>('0' + m.DigitoFinal);
}

}  // namespace

std::string TBolBancoBradesco::FormatarDigitoNossoNumero() { return std::string(1, DigitoDoModulo(fModulo)); }

char TBolBancoBradesco::DigitoNossoNumero(const TBolTitulo& ATitulo) {
  // The document is the carteira and the number: the carteira's share of the
  // sum weighed once while it stays the same, the number's digits looked up.
  TBolCalcDigito& modulo = banco_comum::ModuloDoNossoNumero(*this);
  const std::string& nosso = ATitulo.NossoNumero();
  fDigitoNossoNumero.Calcular(modulo, {ATitulo.Carteira()}, nosso, nosso.size());
  return DigitoDoModulo(modulo);
}

std::string TBolBancoBradesco::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  return std::string(1, DigitoNossoNumero(ATitulo));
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

std::string_view TBolBancoBradesco::NossoNumeroRemessa(const TBolTitulo& ATitulo, std::string& zeros, char& digito) {
  const std::string& nossoNumero = ATitulo.NossoNumero();
  digito = '0';
  if (Cedente().ResponEmissao == TBolResponEmissao::tbBancoEmite) {
    // A number of as many zeros as the layout's width is no number.
    const bool semNumero = nossoNumero.empty() ||
                           (nossoNumero.size() == static_cast<std::size_t>(std::max(fTamanhoMaximoNossoNum, 0)) &&
                            nossoNumero.find_first_not_of('0') == std::string::npos);
    if (!semNumero) {
      digito = DigitoNossoNumero(ATitulo);
      return nossoNumero;
    }
    const int tamanho = CalcularTamMaximoNossoNumero(ATitulo.Carteira(), nossoNumero, "");
    zeros.assign(static_cast<std::size_t>(std::max(tamanho, 0)), '0');
    return zeros;
  }
  if (!nossoNumero.empty()) digito = DigitoNossoNumero(ATitulo);
  return nossoNumero;
}

TBolNossoNumeroRemessa TBolBancoBradesco::DefineNossoNumeroRemessa(const TBolTitulo& ATitulo) {
  TBolNossoNumeroRemessa r;
  std::string zeros;
  char digito = '0';
  r.NossoNumero = std::string(NossoNumeroRemessa(ATitulo, zeros, digito));
  r.Digito = std::string(1, digito);
  return r;
}

std::string TBolBancoBradesco::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.Carteira() + "/" + ATitulo.NossoNumero() + "-" + CalcularDigitoVerificador(ATitulo);
}

}  // namespace bol
