/*
 * Default behaviour of a bank layout for boletos: it turns a title's and its beneficiary's data
 * into the codes, dates and zero-filled fields of CNAB 240 and 400 remittance records, builds the
 * 44-digit barcode and its typeable line, and pulls fields and occurrence codes out of return-file
 * lines. Each layout object is created with its owning TBolBanco and reaches the boleto and
 * beneficiary through it on every call. Many hooks here give a plain default: an empty text, a
 * fixed code or nothing at all. One check-digit calculator, fModulo, is shared by the barcode,
 * typeable-line and nosso número calculations, and each of them sets its formula and weights
 * before running it. Texts looked up while reading returns are remembered by key in bounded caches
 * and handed out by reference.
 */
#include "boleto/BolBancoClass.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <type_traits>

#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// Characters [pos, pos + n) of a line, pos 1-based; what there is when the
// line is shorter.
std::string_view Trecho(std::string_view linha, int pos, int n) {
  // A position before the first character or a non-positive count gives an empty view, so an unset
  // position yields no text rather than an error; e.g. Trecho("ABCDEF", 2, 3) is "BCD" and
  // Trecho("AB", 2, 3) is "B". The view points into the line, which must outlive it.
  if (pos < 1 || n <= 0) return {};
  return Utf8Mid(linha, static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n));
}
// An owned copy, for callers that build a new string from the part or keep it after the line is
// gone.
std::string Copiar(std::string_view linha, int pos, int n) { return std::string(Trecho(linha, pos, n)); }

std::string PrimeiroCaractere(std::string_view s, std::string_view seVazio) {
  // Used for one-character check digits: an empty digit falls back to seVazio, and a longer one
  // keeps only its first character, so "12" gives "1".
  return std::string(s.empty() ? seVazio : Utf8Left(s, 1));
}

// The digits of a text as a number without its leading zeros ("0" when it has
// none or is not a number), so that numbers of any length compare as
// integers would, without overflow.
std::string ValorInteiro(std::string_view s) {
  // Surrounding spaces are dropped first, so " 0042 " gives "42", "000" gives "0" and "12a" gives
  // "0"; comparing two results as strings then compares their values.
  s = Trim(s);
  if (s.empty() || !IsAllDigits(s)) return "0";
  const auto p = s.find_first_not_of('0');
  return p == std::string_view::npos ? "0" : std::string(s.substr(p));
}

// A pair from a species table: the species abbreviation as a title carries it, and the code
// written for it in the remittance record.
struct EspecieCodigo {
  std::string_view especie;
  std::string_view codigo;
};

// CNAB 240 species codes; a species absent here is written "99" by DefineEspecieDoc.
constexpr EspecieCodigo kEspecies240[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"}, {"LC", "07"},
    {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},
    {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"}, {"ME", "21"},
    {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"},
};

// CNAB 400 species codes; a species absent here is written as the title's own text.
constexpr EspecieCodigo kEspecies400[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"},
    {"LC", "10"}, {"ND", "11"}, {"DS", "12"}, {"BDP", "32"}, {"OU", "99"},
};

template <std::size_t N>
const EspecieCodigo* ProcurarEspecie(const EspecieCodigo (&tabela)[N], std::string_view especie) {
  // Linear walk comparing with SameText; the first matching entry wins, and nullptr means none
  // matched.
  for (const auto& e : tabela)
    if (SameText(e.especie, especie)) return &e;
  return nullptr;
}

// Zeros as long as a date format.
std::string ZerosDoFormato(std::string_view formato) { return std::string(formato.size(), '0'); }

// FormatDate of a positive date; the records' two forms, ddmmyy and
// ddmmyyyy, written here digit by digit (a title's dates, once per record).
std::string DataNoFormato(TDate d, std::string_view formato) {
  // Any other format goes to FormatDate unchanged, as does a year outside four digits.
  const bool curta = formato == "ddmmyy";
  if (!curta && formato != "ddmmyyyy") return FormatDate(d, formato);
  int ano = 0, mes = 0, dia = 0;
  reg::detail::SplitDate(d, ano, mes, dia);  // DecodeDate, inline for 1900 to 2100
  if (ano < 1000 || ano > 9999) return FormatDate(d, formato);
  char t[8];
  // Eight bytes hold the long form; the short form skips the century part and writes six. Example:
  // 5 Mar 2024 gives parts 5, 3, 20, 24, so "05032024", or "050324" for ddmmyy.
  const int partes[] = {dia, mes, ano / 100, ano % 100};
  std::size_t n = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (curta && i == 2) continue;
    t[n++] = static_cast<char>('0' + partes[i] / 10);
    t[n++] = static_cast<char>('0' + partes[i] % 10);
  }
  return std::string(t, n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fields

void FormatarNumero(char* destino, int64_t valor, std::size_t largura, std::string_view campo) {
  // Digits are written right to left into exactly largura bytes, zero-filled on the left and with
  // no terminator; e.g. 123 in 5 gives "00123". A negative value is refused before anything is
  // written.
  if (valor < 0)
    throw EBolError(std::string(campo) + ": valor negativo não é permitido (" + IntToStr(valor) + ")");
  int64_t v = valor;
  for (std::size_t i = largura; i-- > 0;) {
    destino[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  // Anything left after the last position means the number needs more digits: 123456 in 4 leaves
  // 12 and throws.
  if (v != 0)
    throw EBolError(std::string(campo) + ": o valor " + IntToStr(valor) + " não cabe em " +
                    IntToStr(static_cast<int64_t>(largura)) + " dígitos");
}

std::string FormatarNumero(int64_t valor, std::size_t largura, std::string_view campo) {
  // Owned-string form: a buffer of zeros that the pointer form fills in place.
  std::string s(largura, '0');
  FormatarNumero(s.data(), valor, largura, campo);
  return s;
}

// Width counts characters, not bytes; a shorter code is zero-filled on the left, so "7" in 3 gives
// "007", while a code longer than largura throws instead of being cut.
std::string FormatarCodigo(std::string_view codigo, std::size_t largura, std::string_view campo) {
  if (Utf8Length(codigo) > largura)
    throw EBolError(std::string(campo) + ": o código \"" + std::string(codigo) + "\" não cabe em " +
                    IntToStr(static_cast<int64_t>(largura)) + " caracteres");
  return PadLeft(codigo, largura, '0');
}

// FormatarCodigo(codigo, 2, campo) into `destino`: a code of up to two
// printable ASCII characters zero-filled there without allocating, any other
// text (longer, or outside ASCII) as FormatarCodigo gives or refuses it, in
// `longo`. Returns the code.
static std::string_view Codigo2(char (&destino)[2], std::string_view codigo, std::string_view campo,
                                std::string& longo) {
  // On the fast path "" gives "00", "6" gives "06" and "AB" stays "AB". The returned view points
  // into destino or into longo, so both must outlive it.
  if (codigo.size() <= 2 && std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= 32 && c < 127; })) {
    destino[0] = codigo.size() == 2 ? codigo[0] : '0';
    destino[1] = codigo.empty() ? '0' : codigo.back();
    return {destino, 2};
  }
  longo = FormatarCodigo(codigo, 2, campo);
  return longo;
}

// Always throws EBolError carrying the message unchanged; it never returns.
void RecusarNoLayout(std::string_view mensagem) { throw EBolError(std::string(mensagem)); }

// ---------------------------------------------------------------------------
// Construction

TBolBancoClass::TBolBancoClass(TBolBanco* AOwner) : bolBanco_(AOwner) {
  // Without an owner, every later call that reaches Boleto() or Cedente() would dereference null,
  // so construction refuses it.
  if (!AOwner) throw EBolError("O layout do banco deve ser criado pelo TBolBanco");
}

TBolBancoClass::~TBolBancoClass() = default;

// Both accessors go through the owning TBolBanco on each call, so they see whichever boleto it
// holds at that moment.
TBolBoleto& TBolBancoClass::Boleto() const { return *bolBanco_->BolBoleto(); }
TBolCedente& TBolBancoClass::Cedente() const { return Boleto().Cedente(); }

// ---------------------------------------------------------------------------
// Hooks

std::string TBolBancoClass::GetLocalPagamento() { return "Pagar preferencialmente nas agencias do " + fNome; }

void TBolBancoClass::DefineTituloImpresso(TBolTitulo& ATitulo, std::string_view Carteira,
                                          std::string_view NossoNumero) {
  ATitulo.SetCarteira(Carteira);
  // A positive TamanhoNossoNumeroImpresso cuts the number to that many leading characters, so a
  // size of 8 turns "1234567890" into "12345678"; zero or less keeps the number whole.
  const int tamanho = TamanhoNossoNumeroImpresso();
  ATitulo.SetNossoNumero(tamanho > 0 ? Utf8Left(NossoNumero, static_cast<std::size_t>(tamanho)) : NossoNumero);
}

std::string TBolBancoClass::CalcularFatorVencimento(TDate DataVencimento) {
  // Zero means there is no due date, and it gets the factor "0000".
  if (DataVencimento == 0) return "0000";
  static const TDate kBase = EncodeDate(2000, 7, 3);  // factor 1000
  // Worked: ten days after 3 Jul 2000 gives dias 10 and "1010"; 999 days before gives -999 % 9000
  // = -999 (C++ keeps the sign) and "0001".
  const int64_t dias = static_cast<int64_t>(DataVencimento) - kBase;
  // 7 Oct 1997 (factor 0) and every earlier date: the remainder would start
  // a new cycle below 1997, and such a date has no factor.
  if (dias <= -1000) return "0000";
  // The factor restarts at 1000 every 9000 days: 22 Feb 2025 is 1000 again.
  return FormatarNumero(dias % 9000 + 1000, 4, "Fator de vencimento");
}

std::string TBolBancoClass::CalcularDigitoCodigoBarras(std::string_view CodigoBarras) {
  // CalculoPadrao resets the shared calculator first, because MontarLinhaDigitavel and
  // CalcularDigitoVerificador leave their own formula and weights in it.
  fModulo.CalculoPadrao();
  fModulo.Documento.assign(CodigoBarras);
  fModulo.Calcular();
  // Any value above 9 is also written 1, so the result is always a single digit from '1' to '9'.
  const int d = fModulo.DigitoFinal;
  // A barcode's check digit is never 0: remainders 0 and 1 are written 1.
  return std::string(1, (d == 0 || d > 9) ? '1' : static_cast<char>('0' + d));
}

std::string TBolBancoClass::FormatarValorMoraJuros(int Tamanho, const TBolTitulo& ATitulo) {
  // escala is 10 to the power fCasasDecimaisMoraJuros, so the amount is written with that many
  // implied decimals. With two decimals, 1.235 becomes 123.5 and DivRoundHalfEven gives 124, while
  // 0.125 becomes 12.5 and gives 12. The result is zero-filled to Tamanho and throws if it is
  // wider.
  int64_t escala = 1;
  for (int i = 0; i < fCasasDecimaisMoraJuros; ++i) escala *= 10;
  const Money ajustado = ATitulo.ValorMoraJuros.MulDiv(escala, 1);
  return FormatarNumero(DivRoundHalfEven(ajustado.Raw(), Money::kScale), static_cast<std::size_t>(Tamanho),
                        "Valor de mora/juros");
}

std::string TBolBancoClass::MontarDocumentoNossoNumero(const TBolTitulo& ATitulo) {
  // The text that the nosso número check digit is calculated over: the carteira followed by the
  // number, so "09" and "123" give "09123".
  return ATitulo.Carteira() + ATitulo.NossoNumero();
}

// DigitoFinal as a plain integer; the calculator must already have run, as it has in
// CalcularDigitoVerificador.
std::string TBolBancoClass::FormatarDigitoNossoNumero() { return IntToStr(fModulo.DigitoFinal); }

std::string TBolBancoClass::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  return {};
}

TBolNossoNumeroRemessa TBolBancoClass::DefineNossoNumeroRemessa(const TBolTitulo& ATitulo) {
  TBolNossoNumeroRemessa r;
  // When the bank emits the number, the remittance carries zeros of the layout's maximum length
  // and no digit; a negative length gives an empty number.
  if (Cedente().ResponEmissao == TBolResponEmissao::tbBancoEmite) {
    const int tamanho = CalcularTamMaximoNossoNumero(ATitulo.Carteira(), ATitulo.NossoNumero(), "");
    r.NossoNumero = std::string(static_cast<std::size_t>(std::max(tamanho, 0)), '0');
    return r;
  }
  r.NossoNumero = ATitulo.NossoNumero();
  // The check digit is calculated only for a non-empty number; otherwise Digito keeps its default.
  if (!ATitulo.NossoNumero().empty()) r.Digito = CalcularDigitoVerificador(ATitulo);
  return r;
}

std::string TBolBancoClass::DefineEspecieDoc(const TBolTitulo& ATitulo) {
  // The species is looked up in the table of the current remittance layout. Only 240 falls back to
  // "99"; 400 writes an unknown species as the title gave it.
  if (Boleto().LayoutRemessa == TBolLayoutRemessa::c240) {
    const auto* e = ProcurarEspecie(kEspecies240, ATitulo.EspecieDoc);
    return std::string(e ? e->codigo : "99");
  }
  const auto* e = ProcurarEspecie(kEspecies400, ATitulo.EspecieDoc);
  return e ? std::string(e->codigo) : ATitulo.EspecieDoc.str();
}

std::string TBolBancoClass::DefineTipoInscricaoSacado(const TBolTitulo& ATitulo) {
  return std::string(CodigoTipoInscricaoSacado(ATitulo));
}

std::string_view TBolBancoClass::CodigoTipoInscricaoSacado(const TBolTitulo& ATitulo) {
  // Two-digit codes: "01" for a natural person, "02" for a legal entity and "99" for any other
  // value.
  switch (ATitulo.Sacado->Pessoa) {
    case TBolPessoa::pFisica: return "01";
    case TBolPessoa::pJuridica: return "02";
    default: return "99";
  }
}

std::string TBolBancoClass::DefineTipoInscricaoAvalista(const TBolTitulo& ATitulo) {
  // The guarantor's code has one digit, and any kind not listed gives "0".
  switch (ATitulo.Sacado->SacadoAvalista.Pessoa) {
    case TBolPessoa::pFisica: return "1";
    case TBolPessoa::pJuridica: return "2";
    case TBolPessoa::pOutras: return "9";
    default: return "0";
  }
}

std::string_view TBolBancoClass::CodigoCarteiraEnvio(const TBolTitulo& ATitulo) {
  // Only tceCedente maps to "2"; every other value gives "1".
  return ATitulo.CarteiraEnvio == TBolCarteiraEnvio::tceCedente ? "2" : "1";
}

std::string TBolBancoClass::DefineCarteiraEnvio(const TBolTitulo& ATitulo) {
  return std::string(CodigoCarteiraEnvio(ATitulo));
}

std::string TBolBancoClass::DefineInstrucoesProtesto(const TBolTitulo& ATitulo) {
  // The 16 bytes hold two parts of up to eight bytes each. The view that InstrucoesProtesto
  // returns is copied into a string before destino goes out of scope.
  char destino[16];
  return std::string(
      InstrucoesProtesto(ATitulo, TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo), destino));
}

std::string_view TBolBancoClass::InstrucoesProtesto(const TBolTitulo& ATitulo, std::string_view movimento,
                                                    char (&destino)[16]) const {
  // Two parts of two characters each (up to eight bytes each outside ASCII).
  const auto juntar = [&destino](std::string_view a, std::string_view b) {
    reg::detail::CopyBytes(destino, a.data(), a.size());
    reg::detail::CopyBytes(destino + a.size(), b.data(), b.size());
    return std::string_view(destino, a.size() + b.size());
  };
  // i1, i2, longo1 and longo2 back c1 and c2, and juntar copies from them into destino, so the
  // returned view depends only on destino or on a literal.
  char i1[2], i2[2];
  std::string longo1, longo2;
  const std::string_view c1 = Codigo2(i1, Trim(ATitulo.Instrucao1), "Instrução 1", longo1);
  const std::string_view c2 = Codigo2(i2, Trim(ATitulo.Instrucao2), "Instrução 2", longo2);
  const TDate vencimento = ATitulo.Vencimento();
  char dias[2];
  // Order of precedence: a protest date after the due date, then movement "31", then a write-off
  // date after the due date, then the two instructions as they stand. Example: due 10 Mar, protest
  // 15 Mar and an empty Instrucao1 give c1 "00", which is replaced by "06", so the result is
  // "0605". A count of 100 days or more throws, since it has only two digits.
  if (ATitulo.DataProtesto() > 0 && ATitulo.DataProtesto() > vencimento) {
    FormatarNumero(dias, ATitulo.DataProtesto() - vencimento, 2, "Dias de protesto");
    return juntar(c1 == "00" ? "06" : c1, {dias, 2});
  }
  // "9999" is a literal with static storage, so this view stays valid after destino is gone.
  if (movimento == "31") return "9999";
  if (ATitulo.DataBaixa > 0 && ATitulo.DataBaixa > vencimento) {
    FormatarNumero(dias, ATitulo.DataBaixa - vencimento, 2, "Dias para baixa");
    return juntar(c2, {dias, 2});
  }
  // Both instructions as codes, so "1" and "" give "0100".
  return juntar(c1, c2);
}

std::string TBolBancoClass::DefineCaracteristicaTitulo(const TBolTitulo& ATitulo) {
  // Any characteristic not listed gives "1".
  switch (ATitulo.CaracTitulo) {
    case TBolCaracTitulo::tcVinculada: return "2";
    case TBolCaracTitulo::tcCaucionada: return "3";
    case TBolCaracTitulo::tcDescontada: return "4";
    case TBolCaracTitulo::tcVendor: return "5";
    default: return "1";
  }
}

std::string TBolBancoClass::DefineCodigoProtesto(const TBolTitulo& ATitulo) {
  // Any value not listed gives "0".
  switch (ATitulo.CodigoNegativacao) {
    case TBolCodigoNegativacao::cnProtestarCorrido: return "1";
    case TBolCodigoNegativacao::cnProtestarUteis: return "2";
    case TBolCodigoNegativacao::cnNaoProtestar: return "3";
    case TBolCodigoNegativacao::cnNegativar: return "7";
    case TBolCodigoNegativacao::cnNaoNegativar: return "8";
    default: return "0";
  }
}

std::string TBolBancoClass::DefineTipoDiasProtesto(const TBolTitulo& ATitulo) {
  // Only business days give "2"; every other kind of count gives "1".
  return ATitulo.TipoDiasProtesto() == TBolTipoDiasIntrucao::diUteis ? "2" : "1";
}

std::string TBolBancoClass::DefineAceite(const TBolTitulo& ATitulo) {
  return ATitulo.Aceite == TBolAceiteTitulo::atSim ? "A" : "N";
}

std::string TBolBancoClass::DefineCodigoMoraJuros(const TBolTitulo& ATitulo) {
  // An explicit mora code on the title wins over the one derived here.
  if (!ATitulo.CodigoMora().empty()) return ATitulo.CodigoMora();
  // With a positive amount, the two monthly kinds give "2" and any other kind gives "1"; no
  // positive amount gives "3".
  if (ATitulo.ValorMoraJuros > Money()) {
    const bool mensal = ATitulo.CodigoMoraJuros == TBolCodigoJuros::cjTaxaMensal ||
                        ATitulo.CodigoMoraJuros == TBolCodigoJuros::cjValorMensal;
    return mensal ? "2" : "1";
  }
  return "3";
}

TDate TBolBancoClass::DataMoraJurosRemessa(const TBolTitulo& ATitulo) {
  // The date is sent only with a positive amount and a date of its own; otherwise the result is 0,
  // which DefineDataMoraJuros turns into zeros.
  return ATitulo.ValorMoraJuros > Money() && ATitulo.DataMoraJuros > 0 ? ATitulo.DataMoraJuros : 0;
}

std::string TBolBancoClass::DefineDataMoraJuros(const TBolTitulo& ATitulo, std::string_view AFormat) {
  const TDate data = DataMoraJurosRemessa(ATitulo);
  // The zeros match the format's length, so "ddmmyy" gives "000000".
  return data > 0 ? DataNoFormato(data, AFormat) : ZerosDoFormato(AFormat);
}

std::string TBolBancoClass::DefineCodigoDesconto(const TBolTitulo& ATitulo) {
  // A discount that is not positive gives "0"; only a percentage up to a given date gives "2", and
  // every other kind gives "1".
  if (!(ATitulo.ValorDesconto > Money())) return "0";
  return ATitulo.TipoDesconto == TBolTipoDesconto::tdPercentualAteDataInformada ? "2" : "1";
}

TDate TBolBancoClass::DataDescontoRemessa(const TBolTitulo& ATitulo) {
  // As with mora, the date is sent only with a positive discount.
  return ATitulo.ValorDesconto > Money() && ATitulo.DataDesconto > 0 ? ATitulo.DataDesconto : 0;
}

std::string TBolBancoClass::DefineDataDesconto(const TBolTitulo& ATitulo, std::string_view AFormat) {
  const TDate data = DataDescontoRemessa(ATitulo);
  return data > 0 ? DataNoFormato(data, AFormat) : ZerosDoFormato(AFormat);
}

std::string TBolBancoClass::DefineCodigoMulta(const TBolTitulo& ATitulo) {
  // Any positive percentage gives "2", even one flagged MultaValorFixo.
  return ATitulo.PercentualMulta > 0 ? "2" : "0";
}

std::string TBolBancoClass::DefineDataMulta(const TBolTitulo& ATitulo, std::string_view AFormat) {
  // Without a positive percentage there is no fine date, only zeros of the format's length.
  // Example: a due date of 10 Mar with no DataMulta gives 11 Mar.
  if (!(ATitulo.PercentualMulta > 0)) return ZerosDoFormato(AFormat);
  // Without a date of its own the fine starts the day after the due date.
  return DataNoFormato(ATitulo.DataMulta > 0 ? ATitulo.DataMulta : ATitulo.Vencimento() + 1, AFormat);
}

std::string_view TBolBancoClass::DefineNossoNumeroRetorno(std::string_view Retorno) {
  // A line not known to be ASCII anywhere: read by characters.
  return NossoNumeroDoRetorno(reg::LineReader(Retorno, 0));
}

std::string_view TBolBancoClass::NossoNumeroDoRetorno(const reg::LineReader& Retorno) {
  // LerNossoNumeroCompleto reads the layout's maximum length instead of the return-length hook,
  // which in the base layout gives the same number.
  const int tamanho = Boleto().LerNossoNumeroCompleto ? fTamanhoMaximoNossoNum : DefineTamanhoNossoNumeroRetorno();
  const int pos = DefinePosicaoNossoNumeroRetorno();
  // Characters are bytes there: Trecho's text, without a look at the line's
  // start for characters of more than one byte.
  if (pos >= 1 && tamanho > 0 && Retorno.AsciiThrough(pos + tamanho - 1))
    return Retorno.Line().substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(tamanho));
  // Otherwise the field is read by counting characters, and a zero position or length gives an
  // empty view. Either way the view points into the line, which must outlive it.
  return Trecho(Retorno.Line(), pos, tamanho);
}

int TBolBancoClass::DefineTamanhoContaRetorno() { return fTamanhoConta; }
int TBolBancoClass::DefineTamanhoAgenciaRetorno() { return fTamanhoAgencia; }

int TBolBancoClass::DefinePosicaoNossoNumeroRetorno() {
  // 1-based character position of the nosso número: 46 in CNAB 240 lines, 71 otherwise.
  return Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? 46 : 71;
}

int TBolBancoClass::DefineTamanhoNossoNumeroRetorno() { return fTamanhoMaximoNossoNum; }

int TBolBancoClass::DefinePosicaoCarteiraRetorno() {
  // 1-based character position of the carteira: 39 in CNAB 240 lines, 22 otherwise.
  return Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? 39 : 22;
}

std::string TBolBancoClass::DefineDataOcorrenciaRetorno(std::string_view ARetorno) {
  // The field once (a walk over the line's characters), then its parts.
  const std::string_view data = Utf8Mid(ARetorno, 137, 8);
  // Characters 138 to 145 (1-based; Utf8Mid counts from 0) are read as ddmmyyyy and returned as
  // dd/mm/yyyy, so "05032024" gives "05/03/2024". A short line gives short parts, but both slashes
  // are always there.
  return Copiar(data, 1, 2) + "/" + Copiar(data, 3, 2) + "/" + Copiar(data, 5, 4);
}

// Characters 106 to 130: 25 characters, spaces kept.
std::string TBolBancoClass::DefineSeuNumeroRetorno(std::string_view ARetorno) { return Copiar(ARetorno, 106, 25); }

std::string TBolBancoClass::DefinerCnpjCPFRetorno240(std::string_view ARetorno) {
  // Characters 19 to 32 with every non-digit dropped, so a masked or space-filled field still
  // gives its digits.
  return OnlyNumbers(Copiar(ARetorno, 19, 14));
}

std::string TBolBancoClass::DefineNumeroDocumentoRetorno(std::string_view ARetorno) {
  // Starts at character 59 and runs fTamanhoNumeroDocumento characters; a length of zero or less
  // gives empty.
  return Copiar(ARetorno, 59, fTamanhoNumeroDocumento);
}

void TBolBancoClass::DefineRejeicaoComplementoRetorno(std::string_view ALinha, TBolTitulo& Titulo) {
  // The five codes of positions 214 to 223, the field found once.
  const std::string_view codigos = Utf8Mid(ALinha, 213, 10);
  // Pairs start at characters 1, 3, 5, 7 and 9 of the field. A blank or "00" pair is skipped, so
  // both lists grow in step, one description for each code kept.
  for (int pos = 1; pos <= 9; pos += 2) {
    const std::string codigo = Copiar(codigos, pos, 2);
    if (Trim(codigo).empty() || codigo == "00") continue;
    Titulo.MotivoRejeicaoComando.push_back(codigo);
    // Motive codes are numbers in most tables; a bank's letter code is
    // looked up in its text table instead of failing the whole return.
    const std::string descricao =
        IsAllDigits(codigo) ? CodMotivoRejeicaoToDescricao(Titulo.OcorrenciaOriginal.Tipo, StrToIntDef(codigo, 0))
                            : CodMotivoRejeicaoToDescricao(Titulo.OcorrenciaOriginal.Tipo, std::string_view(codigo));
    Titulo.DescricaoMotivoRejeicaoComando.push_back(descricao);
  }
}

// Does nothing in the base layout; the line and the title are left as they are.
void TBolBancoClass::DefineCanalLiquidacaoRetorno240(std::string_view ALinha, TBolTitulo& Titulo) {
  (void)ALinha;
  (void)Titulo;
}

std::string TBolBancoClass::DefineTipoInscricaoCedente() {
  // Only a natural-person beneficiary gives "1"; every other kind gives "2".
  return Cedente().TipoInscricao() == TBolPessoaCedente::pFisica ? "1" : "2";
}

std::string TBolBancoClass::DefineIdentificacaoEmissao() {
  // Any responsibility not listed gives "2".
  switch (Cedente().ResponEmissao) {
    case TBolResponEmissao::tbBancoEmite: return "1";
    case TBolResponEmissao::tbBancoReemite: return "4";
    case TBolResponEmissao::tbBancoNaoReemite: return "5";
    default: return "2";
  }
}

std::string TBolBancoClass::DefineConvenioRemessa(int Tamanho) {
  // A negative width counts as 0, which refuses any non-empty convenio and gives "" for an empty
  // one.
  return FormatarCodigo(Cedente().Convenio, static_cast<std::size_t>(std::max(Tamanho, 0)), "Convênio");
}

// Single-character digits: an empty agency or account digit is sent as "0", and an empty
// agency-account digit as a space.
std::string TBolBancoClass::DefineDigitoAgenciaRemessa() { return PrimeiroCaractere(Cedente().AgenciaDigito, "0"); }
std::string TBolBancoClass::DefineDigitoContaRemessa() { return PrimeiroCaractere(Cedente().ContaDigito, "0"); }
std::string TBolBancoClass::DefineDigitoAgenciaContaRemessa() {
  return PrimeiroCaractere(Cedente().DigitoVerificadorAgenciaConta, " ");
}

std::string TBolBancoClass::DefineReservadoHeaderArquivo() {
  // 69 characters: 20 spaces, the label padded to 20, then 29 spaces.
  return std::string(20, ' ') + PadRight("REMESSA-PRODUCAO", 20) + std::string(29, ' ');
}

// Empty in the base layout.
std::string TBolBancoClass::DefineCodigoCedenteHeader240() { return {}; }

// Only a TipoDocumento of 2 gives "2"; anything else, 0 included, gives "1".
std::string TBolBancoClass::DefineTipoDocumento() { return Cedente().TipoDocumento == 2 ? "2" : "1"; }

std::string TBolBancoClass::DefineAceiteSN(const TBolTitulo& ATitulo) {
  // The same test as DefineAceite, with "S" instead of "A" for yes.
  return ATitulo.Aceite == TBolAceiteTitulo::atSim ? "S" : "N";
}

void TBolBancoClass::EhObrigatorioAgencia() {
  // Each EhObrigatorio check throws when its field is empty and returns nothing otherwise; a field
  // of only spaces passes.
  if (Cedente().Agencia().empty()) throw EBolError("Agência não informada");
}
void TBolBancoClass::EhObrigatorioAgenciaDV() {
  if (Cedente().AgenciaDigito.empty()) throw EBolError("Dígito da agência não informado");
}
void TBolBancoClass::EhObrigatorioConta() {
  if (Cedente().Conta().empty()) throw EBolError("Conta não informada");
}
void TBolBancoClass::EhObrigatorioContaDV() {
  if (Cedente().ContaDigito.empty()) throw EBolError("Dígito da conta não informado");
}
void TBolBancoClass::EhObrigatorioNomeBeneficiario() {
  if (Cedente().Nome.empty()) throw EBolError("Nome do cedente não informado");
}

// ---------------------------------------------------------------------------
// Operations

std::string TBolBancoClass::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  fModulo.CalculoPadrao();
  // Each layout multiplier replaces the default only when it is positive, so 0 keeps what
  // CalculoPadrao set.
  if (fModuloMultiplicadorInicial > 0) fModulo.MultiplicadorInicial = fModuloMultiplicadorInicial;
  if (fModuloMultiplicadorFinal > 0) fModulo.MultiplicadorFinal = fModuloMultiplicadorFinal;
  if (fModuloMultiplicadorAtual > 0) fModulo.MultiplicadorAtual = fModuloMultiplicadorAtual;
  // assign() keeps the calculator's buffer (a move would drop it, and the
  // next barcode would allocate it again).
  fModulo.Documento.assign(MontarDocumentoNossoNumero(ATitulo));
  fModulo.Calcular();
  // The digit is formatted from the calculator's state, so nothing may use fModulo between
  // Calcular and this call.
  return FormatarDigitoNossoNumero();
}

int TBolBancoClass::CalcularTamMaximoNossoNumero(std::string_view Carteira, std::string_view NossoNumero,
                                                 std::string_view Convenio) {
  (void)Carteira;
  (void)NossoNumero;
  (void)Convenio;
  // The base layout ignores all three arguments and returns the fixed maximum length.
  return fTamanhoMaximoNossoNum;
}

// Writes the enum's ordinal as decimal text.
std::string TBolBancoClass::TipoDescontoToString(TBolTipoDesconto AValue) { return IntToStr(Ord(AValue)); }

// Base tables: every occurrence type and motive maps to an empty text, every numeric code to
// toRemessaRegistrar, and every remittance occurrence to "01".
std::string TBolBancoClass::TipoOcorrenciaToDescricao(TBolTipoOcorrencia) { return {}; }
TBolTipoOcorrencia TBolBancoClass::CodOcorrenciaToTipo(int) { return TBolTipoOcorrencia::toRemessaRegistrar; }
std::string TBolBancoClass::TipoOcorrenciaToCod(TBolTipoOcorrencia) { return {}; }
std::string TBolBancoClass::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia, int) { return {}; }
std::string TBolBancoClass::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia, std::string_view) { return {}; }
std::string TBolBancoClass::CompOcorrenciaOutrosDadosToDescricao(TBolComplementoOcorrenciaOutrosDados) { return {}; }
std::string TBolBancoClass::CompOcorrenciaOutrosDadosToCodigo(TBolComplementoOcorrenciaOutrosDados) { return {}; }
TBolTipoOcorrencia TBolBancoClass::CodOcorrenciaToTipoRemessa(int) { return TBolTipoOcorrencia::toRemessaRegistrar; }
std::string TBolBancoClass::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia) { return "01"; }

TBolRecusaInstrucao TBolBancoClass::RecusaInstrucao(int CodOcorrencia) const {
  // The table follows the remittance layout. The first entry with the code wins, and an unknown
  // code means no refusal.
  const TBolRecusasDoLayout tabelas = RecusasInstrucao();
  const auto tabela = Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? tabelas.Cnab240 : tabelas.Cnab400;
  for (const TBolCodigoRecusa& r : tabela)
    if (r.Codigo == CodOcorrencia) return r.Recusa;
  return TBolRecusaInstrucao::riNenhuma;
}

std::string TBolBancoClass::MontarCodigoBarras(const TBolTitulo& ATitulo) {
  // The 43 characters without the check digit, in one fixed buffer.
  char cb[43];
  // Layout of cb: 0–2 bank, 3 currency, 4–7 factor, 8–17 value in cents and 18–42 the free field;
  // the check digit is inserted between 3 and 4 at the end.
  FormatarNumero(cb, fNumero, 3, "Número do banco");
  cb[3] = '9';  // currency: real

  // The factor must be exactly four characters, as CalcularFatorVencimento gives; any other length
  // throws.
  const std::string fator = CalcularFatorVencimento(ATitulo.Vencimento());
  if (fator.size() != 4) throw EBolError("Fator de vencimento deve ter 4 dígitos: \"" + fator + "\"");
  std::memcpy(cb + 4, fator.data(), 4);

  const Money valor = ATitulo.ValorDocumento();
  if (valor < Money())
    throw EBolError("Valor do documento negativo não pode ir ao código de barras: " + valor.FormatBR());
  // Example: 1.234,56 gives 123456 cents, written "0000123456" in positions 8 to 17.
  const int64_t centavos = valor.ToCents();
  if (centavos > 9'999'999'999)
    throw EBolError("Valor do documento " + valor.FormatBR() +
                    " excede o máximo do código de barras (99.999.999,99)");
  FormatarNumero(cb + 8, centavos, 10, "Valor do documento");

  const std::string livre = DefineCampoLivreCodigoBarras(ATitulo);
  // The free field must be exactly 25 digits; the base hook's empty text fails this test.
  if (livre.size() != 25 || !IsAllDigits(livre))
    throw EBolError("Campo livre do código de barras do banco " + FormatarNumero(fNumero, 3, "Número do banco") +
                    " deve ter 25 dígitos: \"" + livre + "\"");
  std::memcpy(cb + 18, livre.data(), 25);

  // The digit is calculated over the 43 characters without it, then placed at index 4: the first
  // four characters, the digit, then the other 39, for 44 in all.
  const std::string dv = CalcularDigitoCodigoBarras(std::string_view(cb, 43));
  std::string barras;
  barras.reserve(44);
  barras.append(cb, 4).append(dv).append(cb + 4, 39);
  return barras;
}

std::string TBolBancoClass::MontarCampoNossoNumero(const TBolTitulo& ATitulo) { return ATitulo.NossoNumero(); }

std::string TBolBancoClass::MontarLinhaDigitavel(std::string_view CodigoBarras, const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const std::string_view cb = CodigoBarras;
  // Only a full 44-digit barcode is split; anything else throws, with the barcode in the message.
  if (cb.size() != 44 || !IsAllDigits(cb))
    throw EBolError("Código de barras deve ter 44 dígitos para montar a linha digitável: \"" + std::string(cb) + "\"");

  // Modulo 10 with the weights 2, 1, 2, 1 ... from the right.
  fModulo.FormulaDigito = TBolCalcDigFormula::frModulo10;
  fModulo.MultiplicadorInicial = 1;
  fModulo.MultiplicadorFinal = 2;
  fModulo.MultiplicadorAtual = 2;

  std::string linha;
  // 54 characters: field 1 takes 12 (9 digits, dot, digit, space), fields 2 and 3 take 13 each,
  // then come the barcode's digit, a space and 14 digits of factor and value.
  linha.reserve(54);
  // A field: its first five characters, ".", the rest, its check digit.
  const auto escreverCampo = [&](std::string_view digitos) {
    fModulo.Documento.assign(digitos);
    fModulo.Calcular();
    // E.g. "001912345" is written "00191.2345", followed by its digit and a space.
    linha.append(digitos.substr(0, 5)).append(".").append(digitos.substr(5));
    linha += static_cast<char>('0' + fModulo.DigitoFinal);
    linha += ' ';
  };
  // Field 1 always carries the currency "9" as its fourth digit.
  char campo1[9];
  std::memcpy(campo1, cb.data(), 3);
  campo1[3] = '9';
  // Field 1: the bank code, the currency, then the barcode's indexes 19 to 23 (the free field's
  // first five). Fields 2 and 3 take indexes 24 to 33 and 34 to 43.
  std::memcpy(campo1 + 4, cb.data() + 19, 5);
  escreverCampo(std::string_view(campo1, 9));
  escreverCampo(cb.substr(24, 10));
  escreverCampo(cb.substr(34, 10));
  // Index 4 is the barcode's check digit, written alone; indexes 5 to 18 are the factor and the
  // value.
  linha += cb[4];
  linha += ' ';
  linha.append(cb.substr(5, 14));
  return linha;
}

std::string TBolBancoClass::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const TBolCedente& c = Cedente();
  // Digits are written as stored: agency 0123 with digit 4 and account 56789 with digit 0 give
  // "0123-4/56789-0", and an empty digit leaves its dash in place.
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

std::string TBolBancoClass::MontarCampoCarteira(const TBolTitulo& ATitulo) { return ATitulo.Carteira(); }

// ---------------------------------------------------------------------------
// Records

void TBolBancoClass::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  (void)ATitulo;
  (void)aRemessa;
}

void TBolBancoClass::EscreverTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa,
                                          cnab::DestinoRegistros&) {
  // The destination is ignored; the base hook called here does nothing.
  GerarRegistroTransacao400(ATitulo, aRemessa);
}

std::string TBolBancoClass::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  (void)ATitulo;
  // Empty in the base layout.
  return {};
}

void TBolBancoClass::LerCodigoOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo) {
  const std::string_view codigo = Trim(CodigoArquivo);
  // The type is set before the code is stored, because GuardarCodigoOcorrencia compares the file's
  // code with the type's own code. A code that is not a number reads as 0.
  ATitulo.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToInt64Def(codigo, 0)));
  GuardarCodigoOcorrencia(ATitulo, CodigoArquivo);
}

void TBolBancoClass::GuardarCodigoOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo) {
  std::string_view codigo = Trim(CodigoArquivo);
  // A blank code is kept as "00".
  if (codigo.empty()) codigo = "00";
  std::string& original = ATitulo.OcorrenciaOriginal.CodigoOriginal;
  // A code is two characters: compared here, without a call.
  const std::string& daTabela = CodigoOcorrenciaLembrado(ATitulo.OcorrenciaOriginal.Tipo);
  const auto mesmo = [&] {
    if (daTabela.size() != codigo.size()) return false;
    for (std::size_t i = 0; i < codigo.size(); ++i)
      if (daTabela[i] != codigo[i]) return false;
    return true;
  };
  // When the type's code equals the file's code, CodigoOriginal is cleared, so it holds text only
  // when the file used a code that the type does not map back to. E.g. a type code of "02" and a
  // file code of "2" differ, so "2" is kept.
  if (mesmo())
    original.clear();
  else
    Atribuir(original, codigo);
  // The refusal is the file's code's, whatever type the reader gave it.
  int numero = 0;
  // Only a code read whole as a number picks a refusal: "07" gives 7, while "7A" or "AB" gives
  // riNenhuma.
  const bool numerico = std::from_chars(codigo.data(), codigo.data() + codigo.size(), numero).ptr ==
                        codigo.data() + codigo.size();
  ATitulo.OcorrenciaOriginal.Recusa = numerico ? RecusaInstrucao(numero) : TBolRecusaInstrucao::riNenhuma;
}

// Made part of its callers: the text found last is a comparison, the
// calculation behind it is built only when it is called.
template <class Calcular>
[[gnu::always_inline]] inline const std::string& TBolBancoClass::TextoDoRetornoLembrado(TBolTipoOcorrencia tipo,
                                                                                        bool motivo,
                                                                                        std::string_view codigo,
                                                                                        Calcular&& calcular) {
  // A code longer than kCodigoDoTexto has no key, so its text is calculated on every call into the
  // shared spare string. The reference returned then is overwritten by the next unkeyed text, so
  // callers must copy it first.
  if (codigo.size() > kCodigoDoTexto) return TextoDoRetornoProcurado(std::nullopt, motivo, calcular);
  // The last text found for this kind is checked first, so repeated lines with the same code skip
  // the search.
  if (const std::string* texto = UltimoTextoDoRetorno(tipo, motivo, codigo)) return *texto;
  return TextoDoRetornoProcurado(ChaveDoTexto(Boleto().LayoutRemessa, tipo, motivo, codigo), motivo, calcular);
}

template <class Calcular>
const std::string& TBolBancoClass::TextoDoRetornoProcurado(std::optional<std::uint64_t> chave, bool motivo,
                                                           Calcular& calcular) {
  TextosLembrados& l = Lembrados();
  // Without a key the text goes to avulso, replacing the previous one.
  if (!chave) return l.avulso = calcular();
  // ultimo has one entry per kind, motives and occurrence codes apart, so the two lookups do not
  // replace each other's last hit.
  std::size_t& ultimo = l.ultimo[motivo];
  for (std::size_t i = 0; i < l.textos.size(); ++i)
    if (l.textos[i].chave == *chave) {
      ultimo = i;
      return l.textos[i].texto;
    }
  // Once kTextosDoRetorno texts are kept no new key is added; the text for a new key is calculated
  // on each call into avulso.
  if (l.textos.size() >= kTextosDoRetorno) return l.avulso = calcular();
  // Room for all of them at once: a text kept never moves while it is kept.
  if (l.textos.capacity() < kTextosDoRetorno) l.textos.reserve(kTextosDoRetorno);
  TextoDoRetorno& novo = l.textos.emplace_back(TextoDoRetorno{*chave, calcular()});
  ultimo = l.textos.size() - 1;
  return novo.texto;
}

// Caches are only added, never removed. Each is held through unique_ptr, so each keeps its address
// while the vector grows.
void TBolBancoClass::PrepararPartesDaLeitura(std::size_t partes) {
  while (lembradosDasPartes_.size() < partes) lembradosDasPartes_.push_back(std::make_unique<TextosLembrados>());
}

inline const std::string& TBolBancoClass::CodigoOcorrenciaLembrado(TBolTipoOcorrencia TipoOcorrencia) {
  // An occurrence code has no motive code, so its key comes from the layout and the type alone.
  return TextoDoRetornoLembrado(TipoOcorrencia, false, {}, [&] { return TipoOcorrenciaToCod(TipoOcorrencia); });
}

const std::string& TBolBancoClass::CodigoOcorrenciaDoRetorno(TBolTipoOcorrencia TipoOcorrencia) {
  return CodigoOcorrenciaLembrado(TipoOcorrencia);
}

const std::string& TBolBancoClass::DescricaoMotivoProcurada(TBolTipoOcorrencia TipoOcorrencia,
                                                            std::string_view CodMotivo) {
  // Keyed by layout, type and motive code; a motive code longer than the key allows is
  // recalculated on each call.
  return TextoDoRetornoLembrado(TipoOcorrencia, true, CodMotivo,
                                [&] { return CodMotivoRejeicaoToDescricao(TipoOcorrencia, CodMotivo); });
}

// Does nothing for this record in the base layout.
void TBolBancoClass::LerRetorno400Transacao4(TBolTitulo& ATitulo, std::string_view ALinha) {
  (void)ATitulo;
  (void)ALinha;
}

Money TBolBancoClass::CalcularPadraoJuros(const TBolTitulo& ATitulo) {
  const TDate vencimento = ATitulo.Vencimento();
  // Days late count from Today(). There are none on or before the due date, and none without a due
  // date.
  const int64_t dias = vencimento > 0 ? std::max<int64_t>(0, Today() - vencimento) : 0;
  if (dias == 0) return Money();
  const Money taxa = ATitulo.ValorMoraJuros;  // an amount or a percentage, by CodigoMoraJuros
  const Money valor = ATitulo.ValorDocumento();
  Money juros;
  switch (ATitulo.CodigoMoraJuros) {
    // Examples: cjValorDia 0,50 for 3 days gives 1,50; cjValorMensal 3,00 for 10 days gives 1,00;
    // cjTaxaDiaria 0,1 on 1.000,00 for 3 days gives 3,00; cjTaxaMensal 3 on 1.000,00 for 10 days
    // gives 10,00. cjIsento and any value not listed leave zero.
    case TBolCodigoJuros::cjValorDia: juros = taxa * dias; break;
    case TBolCodigoJuros::cjValorMensal: juros = taxa.MulDiv(dias, 30); break;
    case TBolCodigoJuros::cjTaxaDiaria: juros = valor.MulDiv(taxa.Raw() * dias, 100 * Money::kScale); break;
    case TBolCodigoJuros::cjTaxaMensal: juros = valor.MulDiv(taxa.Raw() * dias, 30 * 100 * Money::kScale); break;
    case TBolCodigoJuros::cjIsento: break;
  }
  // The amount is rounded to cents only at the end.
  return juros.RoundTo2();
}

Money TBolBancoClass::CalcularPadraoMulta(const TBolTitulo& ATitulo) {
  const TDate vencimento = ATitulo.Vencimento();
  // A fine applies only from the day after the due date. It is zero when there is no due date,
  // when the title is exempt, or when the percentage is not positive.
  if (vencimento <= 0 || Today() <= vencimento || ATitulo.CodigoMulta == TBolCodigoMulta::cmIsento ||
      !(ATitulo.PercentualMulta > 0))
    return Money();
  const Money multa = Money::FromDouble(ATitulo.PercentualMulta);
  if (ATitulo.MultaValorFixo) return multa.RoundTo2();
  // With MultaValorFixo set, PercentualMulta is the amount itself; otherwise it is a percentage,
  // so 2 on 500,00 gives 10,00.
  return ATitulo.ValorDocumento().MulDiv(multa.Raw(), 100 * Money::kScale).RoundTo2();
}

std::string TBolBancoClass::CalcularNomeArquivoRemessa() {
  namespace fs = std::filesystem;
  const TBolBoleto& boleto = Boleto();
  const fs::path pasta(boleto.DirArqRemessa);
  // A NomeArqRemessa that is set is joined to the folder and used as given, with no check whether
  // the file exists.
  if (!boleto.NomeArqRemessa.empty()) return (pasta / boleto.NomeArqRemessa).string();

  // Automatic names are "cb", the day and month, a two-digit sequence and ".rem"; on 5 Mar the
  // first is cb050301.rem.
  const std::string prefixo = "cb" + FormatDate(Today(), "ddmm");
  std::string nome;
  for (int sequencia = 1; sequencia <= 99; ++sequencia) {
    nome = prefixo + FormatarNumero(sequencia, 2, "Sequência do arquivo de remessa") + ".rem";
    std::error_code erro;
    // The first name not present wins. A failed existence check also counts as not present,
    // because exists with an error_code reports false then.
    if (!fs::exists(pasta / nome, erro)) return (pasta / nome).string();
  }
  // The two-digit sequence has no 100th value: refuse rather than overwrite.
  throw EBolError("Não há nome livre para o arquivo de remessa de hoje em \"" + pasta.string() + "\": " + prefixo +
                  "01.rem a " + prefixo + "99.rem já existem. Informe NomeArqRemessa.");
}

bool TBolBancoClass::ValidarDadosRetorno(std::string_view AAgencia, std::string_view AContaCedente,
                                         std::string_view ACNPJCPF, bool AValidaCodCedente) {
  const TBolBoleto& boleto = Boleto();
  // With LeCedenteRetorno set, nothing is checked.
  if (boleto.LeCedenteRetorno) return true;
  const TBolCedente& cedente = boleto.Cedente();

  // A CPF arrives zero-filled on the left to the file's 14 or 15 positions:
  // the two numbers are compared without their leading zeros.
  auto semZeros = [](std::string_view v) {
    const std::size_t i = v.find_first_not_of('0');
    return i == std::string_view::npos ? std::string_view() : v.substr(i);
  };
  const std::string doc = OnlyNumbers(cedente.CNPJCPF());
  // An empty document from the file skips this check. Two all-zero numbers both become empty views
  // and compare equal.
  if (!ACNPJCPF.empty() && semZeros(ACNPJCPF) != semZeros(doc))
    throw EBolError("CNPJ\\CPF: " + std::string(ACNPJCPF) + " do arquivo não corresponde aos dados do Cedente!");

  // Agency and account are checked only when the file gives an account.
  if (!AContaCedente.empty()) {
    // Agencies compare as numbers, so "0123" matches "123", and a non-numeric side compares as
    // "0".
    bool confere = ValorInteiro(AAgencia) == ValorInteiro(OnlyNumbers(cedente.Agencia()));
    if (AValidaCodCedente) {
      // With AValidaCodCedente set, the account is compared as a number with CodigoCedente.
      // Otherwise the file's account must equal the same number of last characters of the
      // beneficiary's account digits, so "1234-5" gives "12345", which a file account of "2345"
      // matches.
      confere = confere && ValorInteiro(AContaCedente) == ValorInteiro(OnlyNumbers(cedente.CodigoCedente));
    } else {
      const std::string conta = OnlyNumbers(cedente.Conta());
      confere = confere && Utf8Right(conta, Utf8Length(AContaCedente)) == AContaCedente;
    }
    if (!confere)
      throw EBolError("Agencia: " + std::string(AAgencia) + " \\ Conta: " + std::string(AContaCedente) +
                      " do arquivo não correspondem aos dados do Cedente!");
  }
  // Returns true whenever it does not throw.
  return true;
}

}  // namespace bol
