/*
 * Implements Caixa's boleto rules: a 17-digit nosso número made of a two-digit prefix (carteira
 * kind, then issuer) and 15 zero-padded digits, modulo-11 check digits for that number and for the
 * beneficiary code, a barcode free field that interleaves both, and reading a printed nosso número
 * back into a title. Whether the beneficiary code has six or seven digits follows the layout
 * version fields through Modo7Digitos. Every check digit goes through the shared fModulo member,
 * set up again on each call before Calcular. An unrecognised carteira throws EBolError wherever
 * the prefix or modality is needed.
 */
#include "banks/BolBancoCaixa.h"

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// Thrown by ExigirCarteira and CodigoModalidadeCarteira; the \r\n breaks it into two lines.
const char* const kMensagemCarteira = "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"";

// Carteira kind: 1 registered ("RG"), 2 without registration ("SR"); 0 for
// any other text (lower case included: the bank's codes are upper case).
char DigitoCarteira(std::string_view carteira) {
  if (carteira == "RG") return '1';
  if (carteira == "SR") return '2';
  return '0';
}

// Who issues the boleto: 4 the beneficiary, 1 the bank (by e-mail or not).
char DigitoEmissao(const TBolTitulo& titulo) {
  // Any CarteiraEnvio other than tceCedente counts as bank issue.
  return titulo.CarteiraEnvio == TBolCarteiraEnvio::tceCedente ? '4' : '1';
}

}  // namespace

// The default versions 50 and 30 leave Modo7Digitos false, so the beneficiary code is six digits
// followed by its check digit unless the versions change.
TBolCaixaEconomica::TBolCaixaEconomica(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 0;
  fNome = "Caixa Economica Federal";
  fNumero = 104;
  fTamanhoAgencia = 5;
  // Matches the 15-digit width that FormatarNossoNumeroCompleto pads and checks.
  fTamanhoMaximoNossoNum = 15;
  fTamanhoCarteira = 2;
  fLayoutVersaoArquivo = 50;
  fLayoutVersaoLote = 30;
  fCodigosMoraAceitos = "123";
  // One guidance text of three lines.
  fOrientacoesBanco.clear();
  fOrientacoesBanco.push_back(
      "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
      "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
      "Ouvidoria: 0800 725 7474 - caixa.gov.br");
}

// ---------------------------------------------------------------------------
// Printed fields and mandatory data

std::string TBolCaixaEconomica::GetLocalPagamento() {
  return "Preferencialmente nas Casas Lotéricas até o valor limite";
}

std::string TBolCaixaEconomica::DefineAceiteSN(const TBolTitulo& ATitulo) {
  return ATitulo.Aceite == TBolAceiteTitulo::atSim ? "A" : "N";
}

void TBolCaixaEconomica::EhObrigatorioAgenciaDV() {}

// ---------------------------------------------------------------------------
// Modality, "nosso número" and beneficiary code

bool TBolCaixaEconomica::Modo7Digitos() const {
  // Seven-digit mode needs the exact pair 107/67 or file version 7 on its own; 107 with lot
  // version 30 stays six-digit.
  return (fLayoutVersaoArquivo == 107 && fLayoutVersaoLote == 67) || fLayoutVersaoArquivo == 7;
}

void TBolCaixaEconomica::ExigirCarteira(const TBolTitulo& ATitulo) const {
  if (DigitoCarteira(ATitulo.Carteira()) == '0') throw EBolError(kMensagemCarteira);
}

std::string TBolCaixaEconomica::MontarPrefixoNossoNumero(const TBolTitulo& ATitulo) {
  ExigirCarteira(ATitulo);
  // Two characters, e.g. "RG" issued by the beneficiary gives "14", "SR" issued by the bank gives
  // "21".
  return {DigitoCarteira(ATitulo.Carteira()), DigitoEmissao(ATitulo)};
}

std::string TBolCaixaEconomica::FormatarNossoNumeroCompleto(const TBolTitulo& ATitulo) {
  std::string numero = MontarPrefixoNossoNumero(ATitulo);
  const std::string digitos = OnlyNumbers(ATitulo.NossoNumero());
  // The title's setter already keeps it to TamanhoMaximoNossoNum digits; a
  // wider value written through the facade must not lose digits here.
  if (digitos.size() > 15) throw EBolError("Nosso número: o valor " + digitos + " não cabe em 15 dígitos");
  // Prefix plus 15 digits makes 17, e.g. "14" + "000000000001234".
  numero += PadLeft(digitos, 15, '0');
  return numero;
}

int TBolCaixaEconomica::CodigoModalidadeCarteira(std::string_view Carteira, const TBolTitulo& ATitulo) {
  const char kind = DigitoCarteira(Carteira);
  if (kind == '0') throw EBolError(kMensagemCarteira);
  // Example: "SR" issued by the beneficiary gives 2 * 10 + 4 = 24, one of the four values
  // ModalidadeToCarteira accepts.
  return (kind - '0') * 10 + (DigitoEmissao(ATitulo) - '0');
}

// Inverse of CodigoModalidadeCarteira; only 11, 14, 21 and 24 are known, anything else throws.
std::string TBolCaixaEconomica::ModalidadeToCarteira(int Modalidade) {
  switch (Modalidade) {
    case 11:
    case 14:
      return "RG";
    case 21:
    case 24:
      return "SR";
    default:
      throw EBolError("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\"");
  }
}

std::string TBolCaixaEconomica::FormatarCodigoCedente() const {
  return PadLeft(Cedente().CodigoCedente, Modo7Digitos() ? 7 : 6, '0');
}

char TBolCaixaEconomica::DigitoModulo11(std::string_view documento) {
  // fModulo is shared by every check digit, so each setting is applied again before Calcular.
  fModulo.CalculoPadrao();
  fModulo.MultiplicadorFinal = 2;
  fModulo.MultiplicadorInicial = 9;
  fModulo.Documento.assign(documento);
  fModulo.Calcular();
  // Caixa writes the remainder itself; 10 has no digit and is written "0".
  const int resto = fModulo.ModuloFinal;
  return resto == 10 ? '0' : static_cast<char>('0' + resto);
}

std::string TBolCaixaEconomica::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  return std::string(1, DigitoModulo11(FormatarNossoNumeroCompleto(ATitulo)));
}

std::string TBolCaixaEconomica::CalcularDVCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  // The title is not used; the digit depends only on the padded beneficiary code.
  return std::string(1, DigitoModulo11(FormatarCodigoCedente()));
}

// ---------------------------------------------------------------------------
// Barcode and printed fields

std::string TBolCaixaEconomica::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const std::string n17 = FormatarNossoNumeroCompleto(ATitulo);
  // Seven-digit codes fill the block; six-digit codes carry their check digit.
  std::string livre = FormatarCodigoCedente();
  if (!Modo7Digitos()) livre += CalcularDVCedente(ATitulo);
  // The 17 digits interleaved: 3-5, 1, 6-8, 2, 9-17 (1-based).
  livre.append(n17, 2, 3).append(1, n17[0]).append(n17, 5, 3).append(1, n17[1]).append(n17, 8, 9);
  livre += DigitoModulo11(livre);
  return livre;
}

std::string TBolCaixaEconomica::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return FormatarNossoNumeroCompleto(ATitulo) + "-" + CalcularDigitoVerificador(ATitulo);
}

std::string TBolCaixaEconomica::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  // The code is written as stored, unpadded, but its check digit is computed over the padded form.
  return std::string(Utf8Right(c.Agencia(), 4)) + "/" + c.CodigoCedente + "-" + CalcularDVCedente(ATitulo);
}

void TBolCaixaEconomica::DefineTituloImpresso(TBolTitulo& ATitulo, std::string_view /*Carteira*/,
                                              std::string_view NossoNumero) {
  const std::string_view prefixo = Utf8Left(NossoNumero, 2);
  // Fifteen characters starting "00" are kept whole; anything else is read as a two-character
  // prefix followed by the number.
  if (Utf8Length(NossoNumero) == 15 && prefixo == "00") {
    ATitulo.SetNossoNumero(NossoNumero);
  } else {
    // Only prefix "14" means beneficiary issue, and carteira is set to "RG" even when the prefix
    // starts with 2.
    ATitulo.CarteiraEnvio = prefixo == "14" ? TBolCarteiraEnvio::tceCedente : TBolCarteiraEnvio::tceBanco;
    ATitulo.SetCarteira("RG");
    ATitulo.SetNossoNumero(Utf8Mid(NossoNumero, 2, 15));
  }
  // Set on both branches, separately from the text GetLocalPagamento returns.
  ATitulo.LocalPagamento = "EM TODA A REDE BANCÁRIA E SEUS CORRESPONDENTES ATÉ O VALOR LIMITE";
}

}  // namespace bol
