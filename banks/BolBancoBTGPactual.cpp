// BTG Pactual (208): construction values, the "nosso número" check digit,
// the barcode free field, the printed fields, the CNAB 400 refusals and the
// hooks of the generic CNAB 240 return reader.
#include "banks/BolBancoBTGPactual.h"

#include <cstdint>

#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

constexpr std::string_view kNaoPermitido400 = "Não permitido para o layout CNAB400 deste banco.";

[[noreturn]] void RecusarCnab400() { RecusarNoLayout(kNaoPermitido400); }

// The carteira as an integer: the printed "nosso número" and the barcode
// cannot be built from a carteira that is not one ("RG", or empty).
int64_t CarteiraInteira(const TBolTitulo& ATitulo) {
  const int64_t carteira = StrToInt64Def(ATitulo.Carteira(), INT64_MIN);
  if (carteira == INT64_MIN)
    throw EBolError("Carteira: '" + ATitulo.Carteira() + "' não é um valor inteiro válido");
  return carteira;
}

// Characters pos..pos+n-1 (1-based) of a line, or what there is of them.
std::string_view Trecho(std::string_view linha, std::size_t pos, std::size_t n) {
  return Utf8Mid(linha, pos - 1, n);
}

}  // namespace

TBolBancoBTGPactual::TBolBancoBTGPactual(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 1;
  fNome = "BTG Pactual";
  fNumero = 208;
  fTamanhoMaximoNossoNum = 11;
  fTamanhoNumeroDocumento = 20;
  fTamanhoAgencia = 4;
  fTamanhoConta = 7;
  fTamanhoCarteira = 2;
  fCodigosMoraAceitos = "123";  // "3" is the code of a title without interest
  fDensidadeGravacao = "01600";
  fModuloMultiplicadorFinal = 7;  // check digit weights 2 to 7
  fLayoutVersaoLote = 60;
  fLayoutVersaoArquivo = 103;
}

// ---------------------------------------------------------------------------
// "Nosso número" check digit, barcode, printed fields

std::string TBolBancoBTGPactual::FormatarDigitoNossoNumero() {
  // Remainder 1 would give the two-digit 10: the bank writes the letter P.
  if (fModulo.ModuloFinal == 1) return "P";
  return IntToStr(fModulo.DigitoFinal);
}

std::string TBolBancoBTGPactual::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  const std::string conta = c.Conta();
  // The base barcode refuses a free field that is not 25 digits, so an
  // agency or account that does not fit its place stops there.
  return c.Agencia() + FormatarNumero(CarteiraInteira(ATitulo), 2, "Carteira") + ATitulo.NossoNumero() +
         std::string(Utf8Right(conta, 7)) + "0";
}

std::string TBolBancoBTGPactual::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return FormatarNumero(CarteiraInteira(ATitulo), 3, "Carteira") + "/" + ATitulo.NossoNumero() + "-" +
         CalcularDigitoVerificador(ATitulo);
}

std::string TBolBancoBTGPactual::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const TBolCedente& c = Cedente();
  return std::string(Utf8Right(c.Agencia(), 4)) + "/" + c.CodigoCedente;
}

// ---------------------------------------------------------------------------
// CNAB 400: not served by this bank

void TBolBancoBTGPactual::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  (void)NumeroRemessa;
  (void)ARemessa;
  RecusarCnab400();
}

void TBolBancoBTGPactual::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  (void)ATitulo;
  (void)aRemessa;
  RecusarCnab400();
}

void TBolBancoBTGPactual::GerarRegistroTrailler400(TBolLinhas& ARemessa) {
  (void)ARemessa;
  RecusarCnab400();
}

void TBolBancoBTGPactual::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  (void)ARetorno;
  RecusarCnab400();
}

// ---------------------------------------------------------------------------
// CNAB 240 return hooks

std::string TBolBancoBTGPactual::DefineDataOcorrenciaRetorno(std::string_view ARetorno) {
  return std::string(Trecho(ARetorno, 158, 2)) + "/" + std::string(Trecho(ARetorno, 160, 2)) + "/" +
         std::string(Trecho(ARetorno, 162, 4));
}

std::string TBolBancoBTGPactual::DefineNumeroDocumentoRetorno(std::string_view ARetorno) {
  return std::string(Trecho(ARetorno, 59, 15));
}

std::string TBolBancoBTGPactual::DefinerCnpjCPFRetorno240(std::string_view ARetorno) {
  const std::string digitos = OnlyNumbers(Trecho(ARetorno, 19, 14));
  // The header carries a CPF zero-filled to fourteen digits; it is read as
  // the eleven the beneficiary holds (as the refusal then names it).
  if (Trecho(ARetorno, 18, 1) == "1" && digitos.size() > 11) return std::string(Utf8Right(digitos, 11));
  return digitos;
}

void TBolBancoBTGPactual::LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoClass::LerRetorno240SegmentoT(ALinha, ATitulo);
}

// Segment U: the payer's occurrence date of FEBRABAN (158-165) is where
// this layout writes the payment date (DefineDataOcorrenciaRetorno): a
// calendar date, or zeros for none, never digits of no date.
namespace {
inline constexpr reg::Campo kPagamentoEOcorrenciaDoPagadorU[] = {
    cnab::Data(158, "ddmmyyyy", "data do pagamento"),
    cnab::Valor240(166, "valor da ocorrência do pagador"),
    {211, 213, reg::Conteudo::DigitosOuBrancos, {}, "banco correspondente"},
    {214, 233, reg::Conteudo::CodigoOuBrancos, {}, "nosso número do banco correspondente"},
    {234, 240, reg::Conteudo::Brancos, {}, "uso exclusivo FEBRABAN/CNAB"},
};
inline constexpr auto kCamposSegmentoU =
    reg::Juntar(cnab::kCamposSegmentoUAteCodigoDoPagador, kPagamentoEOcorrenciaDoPagadorU);
static_assert(reg::Declarada(kCamposSegmentoU, 240));
inline constexpr TBolRegraRetorno kGramatica240[] = {
    {'T', TBolPapelRetorno::Titulo, false, cnab::kCamposSegmentoT},
    {'U', TBolPapelRetorno::Complemento, true, kCamposSegmentoU},
    {'W', TBolPapelRetorno::Anexo},
    {'Y', TBolPapelRetorno::Anexo},
};
}  // namespace

TBolGramaticaRetorno TBolBancoBTGPactual::GramaticaRetorno240() const { return kGramatica240; }

}  // namespace bol
