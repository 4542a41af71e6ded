// Unicred family: construction values, the hooks of the family base
// (check digit text, barcode free field, CNAB 240 beneficiary code and
// detail codes) and the printed "nosso número" of bank 136.
#include "banks/BolBancoUnicred.h"

#include "banks/BolBancoComum.h"

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using banco_comum::DigitosNoCampo;

}  // namespace

// ---------------------------------------------------------------------------
// Family base

TBolBancoUnicredRS::TBolBancoUnicredRS(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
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

std::string TBolBancoUnicredRS::FormatarDigitoNossoNumero() {
  // Remainder 1 would give 10: the bank writes 0, as for remainder 0.
  if (fModulo.ModuloFinal == 1) return "0";
  return IntToStr(fModulo.DigitoFinal);
}

std::string TBolBancoUnicredRS::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  // Conta is held zero-filled: its last ten characters with the digit are
  // the account as the bank numbers it.
  const std::string conta = c.Conta() + c.ContaDigito;
  return DigitosNoCampo(c.Agencia(), 4, "Agência") + PadLeft(Utf8Right(conta, 10), 10, '0') +
         DigitosNoCampo(ATitulo.NossoNumero(), 10, "Nosso número") + CalcularDigitoVerificador(ATitulo);
}

std::string TBolBancoUnicredRS::DefineCodigoCedenteHeader240() { return Cedente().CodigoCedente; }

std::string TBolBancoUnicredRS::DefineCodigoMoraJuros(const TBolTitulo& ATitulo) {
  switch (ATitulo.CodigoMoraJuros) {
    case TBolCodigoJuros::cjValorDia: return "1";
    case TBolCodigoJuros::cjTaxaMensal: return "2";
    case TBolCodigoJuros::cjTaxaDiaria: return "4";
    default: return "5";  // exempt, and a monthly amount
  }
}

std::string TBolBancoUnicredRS::DefineCodigoDesconto(const TBolTitulo& ATitulo) {
  return ATitulo.CodigoDesconto == TBolCodigoDesconto::cdSemDesconto ? "0" : "1";
}

std::string TBolBancoUnicredRS::DefineCodigoMulta(const TBolTitulo& ATitulo) {
  switch (ATitulo.CodigoMulta) {
    case TBolCodigoMulta::cmValorFixo: return "1";
    case TBolCodigoMulta::cmPercentual: return "2";
    default: return "3";
  }
}

// ---------------------------------------------------------------------------
// Bank 136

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

std::string TBolBancoUnicredES::MontarDocumentoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.NossoNumero();
}

std::string TBolBancoUnicredES::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.NossoNumero() + "-" + CalcularDigitoVerificador(ATitulo);
}

}  // namespace bol
