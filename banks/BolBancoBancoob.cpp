// Sicoob (756): construction values, the "nosso número" check digit, the
// barcode free field and the printed beneficiary code.
#include "banks/BolBancoBancoob.h"
#include "banks/BolBancoComum.h"

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using banco_comum::NumeroNoCampo;

// Weights of the check digit, from the leftmost digit of the 21.
constexpr int kPesos[] = {3, 1, 9, 7};

}  // namespace

TBolBancoob::TBolBancoob(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 0;
  fNome = "SICOOB";
  fNumero = 756;
  fTamanhoMaximoNossoNum = 8;
  fTamanhoCarteira = 1;
  fTamanhoConta = 12;
  fCodigosMoraAceitos = "012";
  fLayoutVersaoArquivo = 81;
  fLayoutVersaoLote = 40;
}

// ---------------------------------------------------------------------------
// "Nosso número" check digit

std::string TBolBancoob::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  // Of the eight digits of the "nosso número" the first seven are the number;
  // the eighth is the title's own and is not weighed.
  const std::string_view nosso = Trim(ATitulo.NossoNumero());
  const std::string documento = NumeroNoCampo(c.Agencia(), 4, "Agência") + NumeroNoCampo(c.CodigoCedente, 10, "Código do cedente") +
                                NumeroNoCampo(PadLeft(nosso, 7, '0'), 7, "Nosso número");
  int soma = 0;
  for (std::size_t i = 0; i < documento.size(); ++i) soma += (documento[i] - '0') * kPesos[i % 4];
  const int digito = 11 - soma % 11;
  return IntToStr(digito >= 10 ? 0 : digito);
}

// ---------------------------------------------------------------------------
// Barcode

std::string TBolBancoob::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  const int parcela = ATitulo.Parcela < 1 ? 1 : ATitulo.Parcela;
  return NumeroNoCampo(ATitulo.Carteira(), 1, "Carteira") + NumeroNoCampo(OnlyNumbers(c.Agencia()), 4, "Agência") +
         NumeroNoCampo(c.Modalidade, 2, "Modalidade") + NumeroNoCampo(c.CodigoCedente, 7, "Código do cedente") +
         NumeroNoCampo(ATitulo.NossoNumero(), 8, "Nosso número") + FormatarNumero(parcela, 3, "Parcela");
}

std::string TBolBancoob::MontarCodigoBarras(const TBolTitulo& ATitulo) {
  if (ATitulo.Carteira() != "1" && ATitulo.Carteira() != "3")
    throw EBolError("Carteira Inválida.\r\nUtilize \"1\" ou \"3\".");
  return TBolBancoClass::MontarCodigoBarras(ATitulo);
}

// ---------------------------------------------------------------------------
// Printed fields

std::string TBolBancoob::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const TBolCedente& c = Cedente();
  const std::string& codigo = c.CodigoCedente;
  const std::size_t n = Utf8Length(codigo);
  // The code's last character is its check digit.
  return c.Agencia() + "/" + std::string(Utf8Left(codigo, n == 0 ? 0 : n - 1)) + "-" +
         std::string(Utf8Right(codigo, n == 0 ? 0 : 1));
}

}  // namespace bol
