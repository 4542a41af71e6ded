// Banco BS2 (218): construction values, the "nosso número" check digit, the
// barcode free field, the printed fields and the refusal of CNAB 240.
#include "banks/BolBancoBS2.h"

#include "boleto/BolTexto.h"

namespace bol {

TBolBancoBS2::TBolBancoBS2(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 6;
  fNome = "Banco Bs2";
  fNumero = 218;
  fTamanhoMaximoNossoNum = 11;
  fTamanhoAgencia = 4;
  fTamanhoConta = 8;
  fTamanhoCarteira = 2;
  fCodigosMoraAceitos = "012";
}

std::string TBolBancoBS2::GetLocalPagamento() { return "Pagavel em qualquer banco até o vencimento."; }

// ---------------------------------------------------------------------------
// "Nosso número" check digit

std::string TBolBancoBS2::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  fModulo.CalculoPadrao();
  fModulo.Documento.assign(ATitulo.NossoNumero());
  fModulo.Calcular();
  // Remainders 0 and 1 would give 11 and 10: the bank writes 1 for both.
  const int resto = fModulo.ModuloFinal;
  return resto <= 1 ? "1" : IntToStr(11 - resto);
}

// ---------------------------------------------------------------------------
// Barcode and printed fields

std::string TBolBancoBS2::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  return "001" + FormatarCodigo(Cedente().CodigoCedente, 10, "Código do cedente") + MontarCampoNossoNumero(ATitulo) +
         "8";
}

std::string TBolBancoBS2::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return std::string(Utf8Mid(ATitulo.NossoNumero(), 1, 10)) + CalcularDigitoVerificador(ATitulo);
}

std::string TBolBancoBS2::MontarCampoCodigoCedente(const TBolTitulo&) {
  return Cedente().Agencia() + "/" + Cedente().CodigoCedente;
}

// ---------------------------------------------------------------------------
// CNAB 240

std::string TBolBancoBS2::GerarRegistroHeader240(int) { RecusarNoLayout(); }
std::string TBolBancoBS2::GerarRegistroTransacao240(TBolTitulo&) { RecusarNoLayout(); }
void TBolBancoBS2::LerRetorno240(const TBolLinhasRetorno&) { RecusarNoLayout(); }

}  // namespace bol
