// Cresol family: construction values, the "nosso número" check digit, the
// barcode and the printed fields.
#include "banks/BolBancoCresol.h"

#include <cstring>

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// The agency as the barcode and the printed code read it: its trimmed text as
// an integer, 0 when it is not one ("03099" is 3099).
int64_t AgenciaInteira(const TBolCedente& c) {
  return StrToInt64Def(Trim(c.Agencia()), 0);
}

// A text that must be `largura` digits in the barcode.
void ExigirDigitos(std::string_view valor, std::size_t largura, std::string_view campo) {
  if (valor.size() != largura || !IsAllDigits(valor))
    throw EBolError(std::string(campo) + " \"" + std::string(valor) +
                    "\" inválido para o código de barras: deve ter " +
                    IntToStr(static_cast<int64_t>(largura)) + " dígitos");
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TBolBancoCresolSCRS::TBolBancoCresolSCRS(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fNumero = 237;
  fDigito = 2;
  fNome = "Bradesco";
  fNumeroCorrespondente = 133;
  fTamanhoMaximoNossoNum = 11;
  fTamanhoAgencia = 5;
  fTamanhoConta = 7;
  fTamanhoCarteira = 2;
}

TBolBancoCresol::TBolBancoCresol(TBolBanco* AOwner) : TBolBancoCresolSCRS(AOwner) {
  fNome = "Cresol";
  fNumero = 133;
  fDigito = 3;
  fCodigosMoraAceitos = "012";
  fNumeroCorrespondente = 0;
  fLayoutVersaoArquivo = 84;
  fLayoutVersaoLote = 42;
}

// ---------------------------------------------------------------------------
// "Nosso número" check digit

std::string TBolBancoCresolSCRS::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  TBolCalcDigito& m = Modulo();
  m.CalculoPadrao();
  m.MultiplicadorFinal = 7;
  m.Documento.assign(MontarDocumentoNossoNumero(ATitulo));
  m.Calcular();
  // The calculator's own digit maps remainder 1 to 0; this bank writes "P".
  const int resto = m.SomaDigitos % 11;
  if (resto == 1) return "P";
  if (resto == 0) return "0";
  return IntToStr(11 - resto);
}

// ---------------------------------------------------------------------------
// Barcode

std::string TBolBancoCresolSCRS::MontarCodigoBarras(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  // The 43 characters without the general check digit.
  char cb[43];
  FormatarNumero(cb, fNumero, 3, "Número do banco");
  cb[3] = '9';  // currency: real
  const std::string fator = CalcularFatorVencimento(ATitulo.Vencimento());
  if (fator.size() != 4) throw EBolError("Fator de vencimento deve ter 4 dígitos: \"" + fator + "\"");
  std::memcpy(cb + 4, fator.data(), 4);

  const Money valor = ATitulo.ValorDocumento();
  if (valor < Money())
    throw EBolError("Valor do documento negativo não pode ir ao código de barras: " + valor.FormatBR());
  if (valor.ToCents() > 9'999'999'999)
    throw EBolError("Valor do documento " + valor.FormatBR() +
                    " excede o máximo do código de barras (99.999.999,99)");
  FormatarNumero(cb + 8, valor.ToCents(), 10, "Valor do documento");

  FormatarNumero(cb + 18, AgenciaInteira(c), 4, "Agência");
  ExigirDigitos(ATitulo.Carteira(), 2, "Carteira");
  std::memcpy(cb + 22, ATitulo.Carteira().data(), 2);
  ExigirDigitos(ATitulo.NossoNumero(), 11, "Nosso número");
  std::memcpy(cb + 24, ATitulo.NossoNumero().data(), 11);
  // The account's rightmost seven characters.
  const std::string conta = PadLeft(Utf8Right(c.Conta(), 7), 7, '0');
  ExigirDigitos(conta, 7, "Conta");
  std::memcpy(cb + 35, conta.data(), 7);
  cb[42] = '0';

  const std::string dv = CalcularDigitoCodigoBarras(std::string_view(cb, 43));
  std::string barras;
  barras.reserve(44);
  barras.append(cb, 4).append(dv).append(cb + 4, 39);
  return barras;
}

// ---------------------------------------------------------------------------
// Printed fields and the remittance "nosso número"

std::string TBolBancoCresolSCRS::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const TBolCedente& c = Cedente();
  return PadLeft(IntToStr(AgenciaInteira(c)), 4, '0') + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" +
         c.ContaDigito;
}

std::string TBolBancoCresol::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.NossoNumero() + "-" + CalcularDigitoVerificador(ATitulo);
}

TBolNossoNumeroRemessa TBolBancoCresolSCRS::DefineNossoNumeroRemessa(const TBolTitulo& ATitulo) {
  TBolNossoNumeroRemessa r;
  const std::string digitos = OnlyNumbers(ATitulo.NossoNumero());
  const bool semNumero = digitos.find_first_not_of('0') == std::string::npos;
  if (Cedente().ResponEmissao == TBolResponEmissao::tbBancoEmite && semNumero) {
    r.NossoNumero = std::string(static_cast<std::size_t>(fTamanhoMaximoNossoNum), '0');
    return r;
  }
  r.NossoNumero = ATitulo.NossoNumero();
  if (!ATitulo.NossoNumero().empty()) r.Digito = CalcularDigitoVerificador(ATitulo);
  return r;
}

std::string TBolBancoCresol::DefineCodigoMulta(const TBolTitulo& ATitulo) {
  // A fine given as an amount is written as its amount (code 1): code 2 would
  // have the bank read that amount as a percentage of the title's value.
  return ATitulo.PercentualMulta > 0 && !ATitulo.MultaValorFixo ? "2" : "1";
}

int TBolBancoCresol::DefinePosicaoNossoNumeroRetorno() {
  return Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? 38 : 71;
}

}  // namespace bol
