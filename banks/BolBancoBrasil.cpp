// Banco do Brasil: construction, the nosso número (its maximum length, the
// full number, its check digit), the barcode's free field and the printed
// fields.
#include "banks/BolBancoBrasil.h"

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

TBolBancoBrasil::TBolBancoBrasil(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fNumero = 1;
  fDigito = 9;
  fNome = "Banco do Brasil";
  fTamanhoAgencia = 4;
  fTamanhoConta = 12;
  fTamanhoCarteira = 2;
  fTamanhoMaximoNossoNum = 0;  // the maximum comes from the convenio, not from this width
  fCodigosMoraAceitos = "123";
}

// ---------------------------------------------------------------------------
// Nosso número

namespace {

// The characters of a text: its bytes when they are all ASCII (a convenio,
// the digits of a number), else its UTF-8 characters. Every title read from
// a return asks for the maximum width, with both texts.
std::size_t Caracteres(std::string_view s) {
  for (const char ch : s)
    if (static_cast<unsigned char>(ch) >= 0x80) return Utf8Length(s);
  return s.size();
}

}  // namespace

int TBolBancoBrasil::TamanhoConvenio() { return static_cast<int>(Caracteres(Cedente().Convenio)); }

int TBolBancoBrasil::CalcularTamMaximoNossoNumero(std::string_view Carteira, std::string_view NossoNumero,
                                                  std::string_view Convenio) {
  (void)Convenio;  // the beneficiary's convenio decides, whatever the caller passes
  const std::string_view convenio = Trim(Cedente().Convenio);
  if (convenio.empty()) throw EBolError(fNome + " requer que o Convênio do Cedente seja informado.");
  if (Carteira.empty()) throw EBolError(fNome + " requer que a carteira seja informada antes do Nosso Número.");

  const std::size_t c = Caracteres(convenio);
  // The bank's agreements have at most 7 digits: a longer one would give a
  // barcode without its 25-digit free field and garbled remittance records.
  if (c > 7)
    throw EBolError(fNome + ": Convênio do Cedente com mais de 7 dígitos não é aceito (\"" + std::string(convenio) +
                    "\").");

  const std::string_view k = Trim(Carteira);
  // The free number: more than 10 digits with a 6-digit convenio and
  // carteira 16 or 18 (or any carteira while a CNAB 240 return, which
  // carries it with a one-digit carteira code, is read), or with a 7-digit
  // convenio and carteira 17 or 18. The number's length is counted only
  // then, and only past 10 bytes (it has no more characters than bytes).
  const bool livre = c == 6 ? (k == "16" || k == "18" || fLendoNossoNumeroLivre) : c == 7 && (k == "17" || k == "18");
  if (livre) {
    const std::string_view n = Trim(NossoNumero);
    if (n.size() > 10 && Caracteres(n) > 10) return 17;
  }
  if (c <= 4) return 7;
  if (c == 5) return 5;
  if (c == 6) return (k == "12" || k == "15" || k == "17" || k == "18") ? 5 : 11;
  return 10;
}

bool TBolBancoBrasil::NossoNumeroLivre(const TBolTitulo& ATitulo) {
  // The setter padded the number to the maximum it had for the digits it was
  // given: 17 digits stored means a free number was given. (The stored
  // number itself always has more than 10 digits for these carteiras, so the
  // maximum-length rule cannot tell the two forms apart from it.)
  const std::string& k = ATitulo.Carteira();
  return (k == "16" || k == "18") && TamanhoConvenio() == 6 && Utf8Length(ATitulo.NossoNumero()) == 17;
}

std::string TBolBancoBrasil::FormatarNossoNumero(const TBolTitulo& ATitulo) {
  // The maximum-length rule raises the messages of a missing convenio or
  // carteira, and refuses a convenio that is too long.
  CalcularTamMaximoNossoNumero(ATitulo.Carteira(), ATitulo.NossoNumero());
  const std::string& convenio = Cedente().Convenio;
  const std::string& sequencia = ATitulo.NossoNumero();
  const int l = TamanhoConvenio();
  if (NossoNumeroLivre(ATitulo)) return PadLeft(sequencia, 17);
  if (l <= 4) return PadLeft(convenio, 4) + PadLeft(sequencia, 7);
  // A 6-digit convenio stores up to 11 digits for most carteiras (a return
  // brings back the whole number, convenio included): the sequence is its
  // rightmost five digits.
  if (l <= 6) return PadLeft(convenio, 6) + PadLeftKeepRight(sequencia, 5);
  return convenio + PadLeftKeepRight(sequencia, 10);
}

std::string TBolBancoBrasil::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  const std::string numero = FormatarNossoNumero(ATitulo);
  fModulo.CalculoPadrao();
  fModulo.MultiplicadorInicial = 9;
  fModulo.MultiplicadorFinal = 2;
  fModulo.Documento.assign(numero);
  fModulo.Calcular();
  // The bank writes the remainder itself (not 11 minus it); 10 is "X".
  return fModulo.ModuloFinal == 10 ? "X" : IntToStr(fModulo.ModuloFinal);
}

// ---------------------------------------------------------------------------
// Barcode and printed fields

std::string TBolBancoBrasil::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const std::string numero = FormatarNossoNumero(ATitulo);
  const TBolCedente& cedente = Cedente();
  // Free 17-digit number: convenio, number, service "21".
  if (NossoNumeroLivre(ATitulo)) return cedente.Convenio + numero + "21";

  const int l = TamanhoConvenio();
  std::string livre;
  livre.reserve(25);
  if (l == 7) livre = "000000";
  livre += numero;
  if (l < 7) {
    livre += FormatarCodigo(OnlyNumbers(cedente.Agencia()), 4, "Agência");
    livre += FormatarNumero(StrToInt64Def(OnlyNumbers(cedente.Conta()), 0), 8, "Conta");
  }
  livre += ATitulo.Carteira();
  return livre;
}

std::string TBolBancoBrasil::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  const std::string numero = FormatarNossoNumero(ATitulo);
  // 17-digit numbers are printed without a check digit.
  if (TamanhoConvenio() == 7 || NossoNumeroLivre(ATitulo)) return numero;
  return numero + "-" + CalcularDigitoVerificador(ATitulo);
}

std::string TBolBancoBrasil::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const TBolCedente& c = Cedente();
  // The account without its leading zeros.
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + IntToStr(StrToInt64Def(c.Conta(), 0)) + "-" + c.ContaDigito;
}

std::string TBolBancoBrasil::MontarCampoCarteira(const TBolTitulo& ATitulo) {
  const std::string& modalidade = Cedente().Modalidade;
  if (modalidade.empty()) return ATitulo.Carteira();
  return ATitulo.Carteira() + "/" + modalidade;
}

void TBolBancoBrasil::DefineTituloImpresso(TBolTitulo& ATitulo, std::string_view Carteira,
                                           std::string_view NossoNumero) {
  ATitulo.SetCarteira(Carteira);
  const std::size_t c = Utf8Length(Trim(Cedente().Convenio));
  const std::size_t l = Utf8Length(Trim(NossoNumero));
  if (c == 6 && l > 10 && (Carteira == "16" || Carteira == "18"))
    ATitulo.SetNossoNumero(NossoNumero);
  else if (c <= 4)
    ATitulo.SetNossoNumero(NossoNumero);
  else if (c == 5 || c == 6)
    ATitulo.SetNossoNumero(Utf8Mid(NossoNumero, 6, 5));
  else if (c == 7)
    ATitulo.SetNossoNumero(l == 10 ? NossoNumero : Utf8Mid(NossoNumero, 7, 10));
  ATitulo.LocalPagamento = "Pagável em qualquer banco";
}

}  // namespace bol
