#pragma once
// TBolBancoClass, the base of every bank layout. The bank facade (TBolBanco)
// builds exactly one object of the class of its bank type and forwards to it.
// The base holds the bank's identity and field widths, owns the check-digit
// calculator, and implements what most banks share: the 44-digit barcode
// with its due-date factor and general check digit, the 47-digit digitable
// line, the "nosso número" check digit, the remittance file name, the check
// of a return file against the beneficiary, the mandatory-data checks and
// the small hooks the CNAB writers and readers ask. A bank layout sets its
// identity in its constructor and overrides the operations where it differs.
//
// Every operation is public: the hooks (GetLocalPagamento to
// EhObrigatorioNomeBeneficiario) exist for the writers and readers of this
// class and of the layouts, the rest for the facade. A number written into a
// zero-filled field that is too narrow for it raises EBolError naming the
// field (see FormatarNumero) instead of losing digits.
//
// Not thread-safe: the object belongs to one boleto component, and the
// calculator `Modulo` keeps the settings of its last user.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolValidador.h"

namespace bol {

namespace reg {
class LineReader;
}

// `valor` as a zero-filled number field of `largura` digits. A negative value,
// or one with more digits than the field, raises EBolError naming `campo`.
std::string FormatarNumero(int64_t valor, std::size_t largura, std::string_view campo);
// Writes the same field into `destino` (at least `largura` characters); the
// allocation-free form for hot paths.
void FormatarNumero(char* destino, int64_t valor, std::size_t largura, std::string_view campo);
// A code given as text (instruction, agreement) as a zero-filled field of
// `largura` characters; a longer code raises EBolError naming `campo`.
std::string FormatarCodigo(std::string_view codigo, std::size_t largura, std::string_view campo);

// The answer of an operation a bank's layout does not have (the CNAB 240
// records of a bank that exchanges CNAB 400 only, say).
inline constexpr std::string_view kMsgNaoPermitidoLayout = "Não permitido para o layout deste banco.";
// Raises EBolError with `mensagem`; the layouts' refused operations call it.
[[noreturn]] void RecusarNoLayout(std::string_view mensagem = kMsgNaoPermitidoLayout);

// The remittance "nosso número" and its check digit.
struct TBolNossoNumeroRemessa {
  std::string NossoNumero = "0";
  std::string Digito = "0";
};

// The grammar of a return layout: what each record between the header and
// the trailer is to the layout's reader, by its type (CNAB 400: position 1)
// or, for a CNAB 240 detail "3", by its segment letter (position 14). It is
// an allow-list: a record whose type or letter has no rule refuses the file
// (cnab::ConferirRetorno400/240), whatever its byte.
enum class TBolPapelRetorno : std::uint8_t {
  Titulo,       // starts a title
  Complemento,  // completes the title right before it; at most one of its type per title
  Anexo,        // belongs to the title before it (read, or known and skipped); may repeat
};
// Each rule also declares what the record's fields may hold (reg::Campo,
// the fields its reader turns into values and the fillers); every record
// of the type is checked against it, so that a record damaged into another
// type fails that type's declaration instead of being taken for it.
// A completing or following record may also say right after which record
// types it stands (Segue): one standing anywhere else, a title record
// damaged into its type say, refuses the file.
struct TBolRegraRetorno {
  char Tipo;
  TBolPapelRetorno Papel;
  bool Obrigatorio = false;  // a Complemento every title must have
  std::span<const reg::Campo> Campos{};
  std::string_view Segue{};  // the types it stands right after; empty: after any record of its title
};
using TBolGramaticaRetorno = std::span<const TBolRegraRetorno>;

namespace cnab {
class DestinoRegistros;  // BolCnab.h
using reg::Conteudo;
// A CNAB 400 amount of 13 digits, 2 decimals, at `first`; blanks are "none".
constexpr reg::Campo Valor400(int first, std::string_view nome) {
  return {first, first + 12, Conteudo::DigitosOuBrancos, {}, nome};
}
constexpr reg::Campo Valor240(int first, std::string_view nome) {
  return {first, first + 14, Conteudo::DigitosOuBrancos, {}, nome};
}
constexpr reg::Campo Data(int first, std::string_view formato, std::string_view nome) {
  return {first, first + static_cast<int>(formato.size()) - 1, Conteudo::Data, formato, nome};
}

// A part of a record that a layout's manual leaves to the bank, or fills
// otherwise: a shared declaration's fields there are not the layout's.
struct Livre {
  int first = 0, last = 0;  // 1-based, inclusive
};

// A declaration built from another (Sobrepor), of at most Cap fields.
template <std::size_t Cap = 24>
struct Declaracao {
  std::array<reg::Campo, Cap> campos{};
  std::size_t n = 0;
  constexpr operator std::span<const reg::Campo>() const { return {campos.data(), n}; }
};

// The shared declaration `base` with what a layout's manual changes: its own
// fields (`proprios`) in place of every field of `base` they overlap, and
// nothing declared where `livres` says (each must take away a field of
// `base`). The fields come out in order of position.
constexpr Declaracao<> Sobrepor(std::span<const reg::Campo> base, std::span<const reg::Campo> proprios,
                                std::span<const Livre> livres = {}) {
  const auto cruzam = [](int a1, int a2, int b1, int b2) { return a1 <= b2 && b1 <= a2; };
  Declaracao<> d;
  const auto acrescentar = [&d](const reg::Campo& c) {
    if (d.n == d.campos.size()) throw "Sobrepor: mais campos que a declaração comporta";
    std::size_t i = d.n++;
    for (; i > 0 && d.campos[i - 1].first > c.first; --i) d.campos[i] = d.campos[i - 1];
    d.campos[i] = c;
  };
  for (const Livre& l : livres) {
    bool tira = false;
    for (const reg::Campo& b : base) tira = tira || cruzam(l.first, l.last, b.first, b.last);
    if (!tira) throw "Sobrepor: uma parte livre que não tira nenhum campo";
  }
  for (const reg::Campo& b : base) {
    bool fica = true;
    for (const reg::Campo& p : proprios) fica = fica && !cruzam(p.first, p.last, b.first, b.last);
    for (const Livre& l : livres) fica = fica && !cruzam(l.first, l.last, b.first, b.last);
    if (fica) acrescentar(b);
  }
  for (const reg::Campo& p : proprios) acrescentar(p);
  return d;
}

// CNAB 400 detail "1" as the generic reader reads it. A layout's detail is
// this with what its manual changes (Sobrepor).
inline constexpr reg::Campo kCamposDetalhe400[] = {
    {109, 110, Conteudo::DigitosOuBrancos, {}, "código de ocorrência"},
    Data(111, "ddmmyy", "data da ocorrência"),
    Data(147, "ddmmyy", "data de vencimento"),
    Valor400(153, "valor do título"),
    Valor400(176, "despesas de cobrança"),
    Valor400(189, "outras despesas"),
    Valor400(215, "valor do IOF"),
    Valor400(228, "valor do abatimento"),
    Valor400(241, "valor do desconto"),
    Valor400(254, "valor pago"),
    Valor400(267, "valor dos juros de mora"),
    Valor400(280, "valor de outros créditos"),
    Data(296, "ddmmyy", "data do crédito"),
};
static_assert(reg::Declarada(kCamposDetalhe400, 400));
// A CNAB 400 detail whose credit date stands at 176-181 and the fee, in
// seven digits, at 182-188 (Banco do Brasil, Sicoob), with nothing declared
// at 296-301.
inline constexpr reg::Campo kTarifa7[] = {
    Data(176, "ddmmyy", "data do crédito"),
    {182, 188, Conteudo::DigitosOuBrancos, {}, "despesas de cobrança"},
};
inline constexpr Livre kSemCreditoAo296[] = {{296, 301}};
inline constexpr auto kCamposDetalhe400Tarifa7 = Sobrepor(kCamposDetalhe400, kTarifa7, kSemCreditoAo296);
static_assert(reg::Declarada(kCamposDetalhe400Tarifa7, 400));
// CNAB 400 detail "4", PIX data: the location (29-105) and the txid
// (106-140), nothing after them.
inline constexpr reg::Campo kCamposPix400[] = {
    {141, 394, Conteudo::Brancos, {}, "brancos"},
};
static_assert(reg::Declarada(kCamposPix400, 400));
// FEBRABAN CNAB 240 segments T and U of a return, as every layout reads
// them: the fields the readers take, and the areas the layout keeps blank.
// The rest is free text: the filler at 15, the payer's and contract
// numbers, the company's own text.
// The five motive codes at 214-223 are two digits or letters each, or two
// blanks ("00", "  ", "A1", "03"): a character inserted before them (in the
// fee, 199-213) moves a digit into a blank pair, which shows.
inline constexpr reg::Campo kCamposSegmentoTAteMotivos[] = {
    {16, 17, Conteudo::DigitosOuBrancos, {}, "código de movimento"},
    Data(74, "ddmmyyyy", "data de vencimento"),
    Valor240(82, "valor nominal do título"),
    Valor240(199, "valor da tarifa"),
    {214, 215, Conteudo::CodigoOuBrancos, {}, "motivo da ocorrência 1"},
    {216, 217, Conteudo::CodigoOuBrancos, {}, "motivo da ocorrência 2"},
    {218, 219, Conteudo::CodigoOuBrancos, {}, "motivo da ocorrência 3"},
    {220, 221, Conteudo::CodigoOuBrancos, {}, "motivo da ocorrência 4"},
    {222, 223, Conteudo::CodigoOuBrancos, {}, "motivo da ocorrência 5"},
};
// 224-240 is FEBRABAN's "uso exclusivo", blank: whatever an inserted
// character pushes out of the motive codes lands there and shows, even
// where the bank fills all five codes.
inline constexpr reg::Campo kUsoExclusivoT[] = {
    {224, 240, Conteudo::Brancos, {}, "uso exclusivo FEBRABAN/CNAB"}};
inline constexpr auto kCamposSegmentoT = reg::Juntar(kCamposSegmentoTAteMotivos, kUsoExclusivoT);
static_assert(reg::Declarada(kCamposSegmentoT, 240));
// Banco do Brasil writes a twelve-digit number of its own at 224-235 (or
// leaves it blank); the rest of the area stays blank.
inline constexpr reg::Campo kNumeroBrasilT[] = {
    {224, 235, Conteudo::DigitosOuBrancos, {}, "número do título no banco"},
    {236, 240, Conteudo::Brancos, {}, "uso exclusivo FEBRABAN/CNAB"},
};
inline constexpr auto kCamposSegmentoTBrasil = reg::Juntar(kCamposSegmentoTAteMotivos, kNumeroBrasilT);
static_assert(reg::Declarada(kCamposSegmentoTBrasil, 240));
// Segment U: the values and dates the readers take, then FEBRABAN's payer
// occurrence (its code, date and value; its complement, 181-210, is free
// text), the corresponding bank and its nosso número, which banks fill with
// digits or leave blank. The payer's occurrence date is read by no one: its
// eight digits or eight blanks, so that a digit pushed into its blanks shows.
// Banco do Brasil writes into the "uso exclusivo" of segment U (234-240),
// which is then its own text.
inline constexpr reg::Campo kCamposSegmentoUAteCodigoDoPagador[] = {
    {16, 17, Conteudo::DigitosOuBrancos, {}, "código de movimento"},
    Valor240(18, "juros, multa e encargos"),
    Valor240(33, "valor do desconto"),
    Valor240(48, "valor do abatimento"),
    Valor240(63, "valor do IOF recolhido"),
    Valor240(78, "valor pago pelo sacado"),
    Valor240(93, "valor líquido a ser creditado"),
    Valor240(108, "valor de outras despesas"),
    Valor240(123, "valor de outros créditos"),
    Data(138, "ddmmyyyy", "data da ocorrência"),
    Data(146, "ddmmyyyy", "data do crédito"),
    {154, 157, Conteudo::CodigoOuBrancos, {}, "código da ocorrência do pagador"},
};
inline constexpr reg::Campo kOcorrenciaDoPagadorU[] = {
    {158, 165, Conteudo::DigitosOuBrancos, {}, "data da ocorrência do pagador"},
    Valor240(166, "valor da ocorrência do pagador"),
    {211, 213, Conteudo::DigitosOuBrancos, {}, "banco correspondente"},
    {214, 233, Conteudo::CodigoOuBrancos, {}, "nosso número do banco correspondente"},
};
inline constexpr auto kCamposSegmentoUBrasil = reg::Juntar(kCamposSegmentoUAteCodigoDoPagador, kOcorrenciaDoPagadorU);
static_assert(reg::Declarada(kCamposSegmentoUBrasil, 240));
// Every other bank keeps 234-240, FEBRABAN's "uso exclusivo", blank.
inline constexpr reg::Campo kUsoExclusivoU[] = {
    {234, 240, Conteudo::Brancos, {}, "uso exclusivo FEBRABAN/CNAB"}};
inline constexpr auto kCamposSegmentoU = reg::Juntar(kCamposSegmentoUBrasil, kUsoExclusivoU);
static_assert(reg::Declarada(kCamposSegmentoU, 240));
}  // namespace cnab

// The generic readers' grammars: CNAB 400 details "1" with the "4" that
// completes them (PIX data); CNAB 240 segments "T" completed by their "U",
// (each T must have its U) with the error segment "W" and the optional
// segment "Y" after them.
inline constexpr TBolRegraRetorno kGramaticaRetorno400[] = {
    {'1', TBolPapelRetorno::Titulo, false, cnab::kCamposDetalhe400},
    {'4', TBolPapelRetorno::Complemento, false, cnab::kCamposPix400},
};
inline constexpr TBolRegraRetorno kGramaticaRetorno240[] = {
    {'T', TBolPapelRetorno::Titulo, false, cnab::kCamposSegmentoT},
    {'U', TBolPapelRetorno::Complemento, true, cnab::kCamposSegmentoU},
    {'W', TBolPapelRetorno::Anexo},
    {'Y', TBolPapelRetorno::Anexo},
};

// One row of a layout's table of the return codes that refuse an
// instruction: the code and what it refuses.
struct TBolCodigoRecusa {
  int Codigo;
  TBolRecusaInstrucao Recusa;
};
// A layout's tables of those codes, one for each file layout it reads (a
// layout that does not read one leaves it empty).
struct TBolRecusasDoLayout {
  std::span<const TBolCodigoRecusa> Cnab240;
  std::span<const TBolCodigoRecusa> Cnab400;
};

class TBolBancoClass {
 public:
  explicit TBolBancoClass(TBolBanco* AOwner);
  virtual ~TBolBancoClass();
  TBolBancoClass(const TBolBancoClass&) = delete;
  TBolBancoClass& operator=(const TBolBancoClass&) = delete;

  // ---- Identity and settings (set by the constructors) --------------------
  TBolBanco* BolBanco() const { return bolBanco_; }
  int Numero() const { return fNumero; }
  int Digito() const { return fDigito; }
  const std::string& Nome() const { return fNome; }
  TBolCalcDigito& Modulo() { return fModulo; }
  int TamanhoMaximoNossoNum() const { return fTamanhoMaximoNossoNum; }
  int TamanhoNumeroDocumento() const { return fTamanhoNumeroDocumento; }
  int TamanhoAgencia() const { return fTamanhoAgencia; }
  int TamanhoConta() const { return fTamanhoConta; }
  int TamanhoCarteira() const { return fTamanhoCarteira; }
  const TBolLinhas& OrientacoesBanco() const { return fOrientacoesBanco; }
  TBolLinhas& OrientacoesBanco() { return fOrientacoesBanco; }
  const std::string& CodigosMoraAceitos() const { return fCodigosMoraAceitos; }
  const std::string& CodigosGeracaoAceitos() const { return fCodigosGeracaoAceitos; }
  std::string LocalPagamento() { return GetLocalPagamento(); }
  int NumeroCorrespondente() const { return fNumeroCorrespondente; }
  int LayoutVersaoArquivo() const { return fLayoutVersaoArquivo; }
  int LayoutVersaoLote() const { return fLayoutVersaoLote; }
  int CasasDecimaisMoraJuros() const { return fCasasDecimaisMoraJuros; }
  int ModuloMultiplicadorInicial() const { return fModuloMultiplicadorInicial; }
  int ModuloMultiplicadorFinal() const { return fModuloMultiplicadorFinal; }
  int ModuloMultiplicadorAtual() const { return fModuloMultiplicadorAtual; }
  const std::string& CodParametroMovimento() const { return fCodParametroMovimento; }
  const std::string& DensidadeGravacao() const { return fDensidadeGravacao; }

  // Written by the facade's setters.
  void SetTamanhoMaximoNossoNum(int v) { fTamanhoMaximoNossoNum = v; }
  void SetLayoutVersaoArquivo(int v) { fLayoutVersaoArquivo = v; }
  void SetLayoutVersaoLote(int v) { fLayoutVersaoLote = v; }
  void SetCasasDecimaisMoraJuros(int v) { fCasasDecimaisMoraJuros = v; }
  void SetDensidadeGravacao(std::string_view v) { fDensidadeGravacao = v; }

  // Batch counters of a CNAB 240 remittance: the layouts add to them while
  // they write segments; the batch trailer reads and clears them.
  int QtdRegsLote = 0;
  int QtdRegsCobranca = 0;
  Money VlrRegsCobranca;

  // Called by the remittance frame before the first record of every
  // remittance: the base clears the three batch counters, so a remittance
  // that failed half-way cannot spoil the next file. A layout that keeps
  // counters of its own clears them here too (and calls the base).
  virtual void IniciarRemessa();
  // The three batch counters cleared when it goes, as IniciarRemessa clears
  // them: the batch trailers hold one, so the counters belong to their
  // remittance only however the trailers end.
  class ZerarContadoresDoLote {
   public:
    explicit ZerarContadoresDoLote(TBolBancoClass& layout) : layout_(layout) {}
    ~ZerarContadoresDoLote() { layout_.TBolBancoClass::IniciarRemessa(); }
    ZerarContadoresDoLote(const ZerarContadoresDoLote&) = delete;
    ZerarContadoresDoLote& operator=(const ZerarContadoresDoLote&) = delete;

   private:
    TBolBancoClass& layout_;
  };

  // ---- Hooks --------------------------------------------------------------
  // "Pagar preferencialmente nas agencias do <Nome>".
  virtual std::string GetLocalPagamento();
  // A boleto printed from what the company keeps (the boleto screen): the
  // title's carteira, "nosso número" and payment place from the account's
  // carteira and the receivable's stored number. The base: the carteira as
  // given, the first TamanhoNossoNumeroImpresso characters of the number
  // (all of it for 0), the payment place left as it is.
  virtual void DefineTituloImpresso(TBolTitulo& ATitulo, std::string_view Carteira, std::string_view NossoNumero);
  virtual int TamanhoNossoNumeroImpresso() const { return 0; }
  // Due-date factor: "0000" without a date or for 7 Oct 1997 and earlier;
  // otherwise 1000 + (days since 3 Jul 2000 modulo 9000), so 21 Feb 2025 is
  // 9999 and 22 Feb 2025 starts again at 1000.
  virtual std::string CalcularFatorVencimento(TDate DataVencimento);
  // General check digit of the 43 barcode characters (modulo 11, weights 2 to
  // 9; a digit 0 is written "1").
  virtual std::string CalcularDigitoCodigoBarras(std::string_view CodigoBarras);
  // ValorMoraJuros times 10^CasasDecimaisMoraJuros, half to even, as a
  // number field of `Tamanho`.
  virtual std::string FormatarValorMoraJuros(int Tamanho, const TBolTitulo& ATitulo);
  // The digits the "nosso número" check digit weighs: Carteira + NossoNumero.
  virtual std::string MontarDocumentoNossoNumero(const TBolTitulo& ATitulo);
  // The check digit as text, read from Modulo after Calcular.
  virtual std::string FormatarDigitoNossoNumero();
  // The 25-character free field of the barcode; the base has none (empty), so
  // a layout supplies it or builds its own barcode.
  virtual std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo);
  // The pair written into a remittance detail: zeros and "0" when the bank
  // numbers the titles (tbBancoEmite), else NossoNumero and its check digit
  // ("0" for an empty NossoNumero).
  virtual TBolNossoNumeroRemessa DefineNossoNumeroRemessa(const TBolTitulo& ATitulo);
  // The CNAB 400 message record "2" of a title, or empty. Filled by the CNAB
  // frame.
  virtual std::string MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro);
  // The document kind code of the title's EspecieDoc for LayoutRemessa.
  virtual std::string DefineEspecieDoc(const TBolTitulo& ATitulo);
  virtual std::string DefineTipoInscricaoSacado(const TBolTitulo& ATitulo);    // "01", "02", "99"
  // The base DefineTipoInscricaoSacado's code, as a view of a constant.
  static std::string_view CodigoTipoInscricaoSacado(const TBolTitulo& ATitulo);
  virtual std::string DefineTipoInscricaoAvalista(const TBolTitulo& ATitulo);  // "1", "2", "9", "0"
  virtual std::string DefineCarteiraEnvio(const TBolTitulo& ATitulo);          // "2" cedente, "1" bank
  // The base DefineCarteiraEnvio's code, as a view of a constant.
  static std::string_view CodigoCarteiraEnvio(const TBolTitulo& ATitulo);
  // Four characters: the first and second instruction, or an instruction and
  // the days to the protest or write-off date.
  virtual std::string DefineInstrucoesProtesto(const TBolTitulo& ATitulo);
  // The base DefineInstrucoesProtesto written into `destino`, for a layout
  // that keeps the base rule: `movimento` is the title's
  // TipoOcorrenciaToCodRemessa. The view is of `destino` (or of a constant);
  // the same refusals.
  std::string_view InstrucoesProtesto(const TBolTitulo& ATitulo, std::string_view movimento,
                                      char (&destino)[16]) const;
  virtual std::string DefineCaracteristicaTitulo(const TBolTitulo& ATitulo);
  virtual std::string DefineCodigoProtesto(const TBolTitulo& ATitulo);
  virtual std::string DefineTipoDiasProtesto(const TBolTitulo& ATitulo);
  virtual std::string DefineAceite(const TBolTitulo& ATitulo);  // "A" / "N"
  virtual std::string DefineCodigoMoraJuros(const TBolTitulo& ATitulo);
  virtual std::string DefineDataMoraJuros(const TBolTitulo& ATitulo, std::string_view AFormat = "ddmmyyyy");
  virtual std::string DefineCodigoDesconto(const TBolTitulo& ATitulo);
  virtual std::string DefineDataDesconto(const TBolTitulo& ATitulo, std::string_view AFormat = "ddmmyyyy");
  // The dates the base DefineDataMoraJuros and DefineDataDesconto write, or 0
  // where they write zeros: for a layout that keeps the base rules and writes
  // the date into its field as a date (reg::Date), without a text per title.
  static TDate DataMoraJurosRemessa(const TBolTitulo& ATitulo);
  static TDate DataDescontoRemessa(const TBolTitulo& ATitulo);
  virtual std::string DefineCodigoMulta(const TBolTitulo& ATitulo);
  virtual std::string DefineDataMulta(const TBolTitulo& ATitulo, std::string_view AFormat = "ddmmyyyy");
  // Return hooks. Positions are 1-based; a line shorter than a field gives
  // what there is. DefineNossoNumeroRetorno gives a view into Retorno, the
  // field that DefinePosicaoNossoNumeroRetorno and
  // DefineTamanhoNossoNumeroRetorno (or the layout's maximum, with
  // LerNossoNumeroCompleto) say; those two are the hooks a layout overrides.
  // NossoNumeroDoRetorno is the same text of a line being read, taken
  // straight from it where the line is known to be ASCII that far.
  std::string_view DefineNossoNumeroRetorno(std::string_view Retorno);
  std::string_view NossoNumeroDoRetorno(const reg::LineReader& Retorno);
  virtual int DefineTamanhoContaRetorno();
  virtual int DefineTamanhoAgenciaRetorno();
  virtual int DefinePosicaoNossoNumeroRetorno();
  virtual int DefineTamanhoNossoNumeroRetorno();
  virtual int DefinePosicaoCarteiraRetorno();
  virtual std::string DefineDataOcorrenciaRetorno(std::string_view ARetorno);
  virtual std::string DefineSeuNumeroRetorno(std::string_view ARetorno);
  virtual std::string DefinerCnpjCPFRetorno240(std::string_view ARetorno);
  virtual std::string DefineNumeroDocumentoRetorno(std::string_view ARetorno);
  virtual void DefineRejeicaoComplementoRetorno(std::string_view ALinha, TBolTitulo& Titulo);
  virtual void DefineCanalLiquidacaoRetorno240(std::string_view ALinha, TBolTitulo& Titulo);
  // Beneficiary hooks of the remittance headers.
  virtual std::string DefineTipoInscricaoCedente();
  virtual std::string DefineIdentificacaoEmissao();
  virtual std::string DefineConvenioRemessa(int Tamanho);
  virtual std::string DefineDigitoAgenciaRemessa();
  virtual std::string DefineDigitoContaRemessa();
  virtual std::string DefineDigitoAgenciaContaRemessa();
  virtual std::string DefineReservadoHeaderArquivo();
  virtual std::string DefineCodigoCedenteHeader240();
  virtual std::string DefineTipoDocumento();
  virtual std::string DefineAceiteSN(const TBolTitulo& ATitulo);  // "S" / "N"
  // Mandatory data: each raises its message when the datum is missing.
  virtual void EhObrigatorioAgencia();
  virtual void EhObrigatorioAgenciaDV();
  virtual void EhObrigatorioConta();
  virtual void EhObrigatorioContaDV();
  virtual void EhObrigatorioNomeBeneficiario();

  // ---- Operations ---------------------------------------------------------
  // The "nosso número" check digit: Modulo reset, the layout's multipliers
  // applied, MontarDocumentoNossoNumero weighed, FormatarDigitoNossoNumero.
  virtual std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo);
  virtual int CalcularTamMaximoNossoNumero(std::string_view Carteira, std::string_view NossoNumero = {},
                                           std::string_view Convenio = {});
  virtual std::string TipoDescontoToString(TBolTipoDesconto AValue);  // the ordinal, "0" to "7"
  // Occurrence tables (the layouts fill them; the base knows none).
  virtual std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia);
  virtual TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia);
  virtual std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia);
  // Two forms: an override of one hides the other inside the derived class
  // (add `using TBolBancoClass::CodMotivoRejeicaoToDescricao;` there when
  // the other form is called unqualified).
  virtual std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo);
  virtual std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, std::string_view CodMotivo);
  virtual std::string CompOcorrenciaOutrosDadosToDescricao(TBolComplementoOcorrenciaOutrosDados CompOcorrencia);
  virtual std::string CompOcorrenciaOutrosDadosToCodigo(TBolComplementoOcorrenciaOutrosDados CompOcorrencia);
  virtual TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia);
  // The layout's tables of the return codes that refuse an instruction (its
  // documents' "instrução rejeitada", "comando recusado", "alteração de
  // dados rejeitada", "baixa rejeitada"...; never the entry's refusal). The
  // base has none.
  virtual TBolRecusasDoLayout RecusasInstrucao() const { return {}; }
  // What return code `CodOcorrencia` refuses, from the table of the file
  // layout being read (LayoutRemessa); riNenhuma for a code not listed.
  TBolRecusaInstrucao RecusaInstrucao(int CodOcorrencia) const;
  virtual std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia);
  // The 44-digit barcode: bank, "9", due-date factor, value in cents (10
  // digits), free field (25); the general check digit at position 5. Refuses
  // a negative value, a value of 100,000,000.00 or more, and a free field
  // that is not 25 digits.
  virtual std::string MontarCodigoBarras(const TBolTitulo& ATitulo);
  virtual std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo);
  // The digitable line of a 44-digit barcode: five fields separated by
  // blanks, 54 characters. Leaves Modulo at modulo 10.
  virtual std::string MontarLinhaDigitavel(std::string_view CodigoBarras, const TBolTitulo& ATitulo);
  virtual std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo);
  virtual std::string MontarCampoCarteira(const TBolTitulo& ATitulo);

  // ---- Records and readers ------------------------------------------------
  // The generic CNAB 400 records and reader (and MontaInstrucoesCNAB400
  // above) live in BolCnab400.cpp, the CNAB 240 ones in BolCnab240.cpp; their
  // tables and record contexts are in boleto/BolCnab.h, for layouts that
  // override a field of them. The return readers are defensive: a short line
  // or a field that must be a number and is not raises EBolError naming the
  // line, and on any failure the title list is left empty.
  virtual void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa);
  virtual std::string GerarRegistroHeader240(int NumeroRemessa);
  virtual void GerarRegistroTrailler400(TBolLinhas& ARemessa);
  virtual std::string GerarRegistroTrailler240(TBolLinhas& ARemessa);
  virtual void LerRetorno400(const TBolLinhasRetorno& ARetorno);
  virtual void LerRetorno240(const TBolLinhasRetorno& ARetorno);
  // The grammars the readers above read by (the facade checks the file's
  // records against them, cnab::ConferirRetorno400/240).
  virtual TBolGramaticaRetorno GramaticaRetorno400() const { return kGramaticaRetorno400; }
  virtual TBolGramaticaRetorno GramaticaRetorno240() const { return kGramaticaRetorno240; }
  // The title's occurrence from the code the return file wrote: Tipo from
  // the layout's table (CodOcorrenciaToTipo of its value; blanks and a code
  // that is not a number read 0), then GuardarCodigoOcorrencia.
  void LerCodigoOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo);
  // Keeps the file's own code, trimmed (blanks are "00"), as
  // OcorrenciaOriginal.CodigoOriginal wherever the layout's table gives
  // another code back for the type it was read as (an unknown code, or a
  // code read as another occurrence); clears it otherwise. Every reader
  // calls it (through LerCodigoOcorrencia, or after setting Tipo in its own
  // way), so the import always sees the bank's code.
  void GuardarCodigoOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo);
  // What the tables give a return's titles over and over (an occurrence
  // type's code, a motive code's description), worked out once for each
  // type, code and file layout (LayoutRemessa), the only things the tables
  // answer by, and kept for the read: the facade forgets them before each
  // read (EsquecerTextosDoRetorno). The reference lives until then; a
  // motive code of more than two characters is not kept, and its reference
  // lives until the next call.
  const std::string& CodigoOcorrenciaDoRetorno(TBolTipoOcorrencia TipoOcorrencia);
  // The motive's text found last is told here, in the reader that asks.
  const std::string& DescricaoMotivoDoRetorno(TBolTipoOcorrencia TipoOcorrencia, std::string_view CodMotivo) {
    if (const std::string* texto = UltimoTextoDoRetorno(TipoOcorrencia, true, CodMotivo)) return *texto;
    return DescricaoMotivoProcurada(TipoOcorrencia, CodMotivo);
  }
  void EsquecerTextosDoRetorno() {
    lembrados_.textos.clear();
    for (auto& parte : lembradosDasPartes_) parte->textos.clear();
  }
  // Texts kept apart for each of `partes` parts of a return read side by
  // side (TBolBoleto::LerEmPartes): the thread reading a part keeps its own
  // (tParteDaLeitura).
  void PrepararPartesDaLeitura(std::size_t partes);
  // Whether the layout's return readers may read a long return's titles in
  // parts side by side: all they remember from one title to the next is
  // kept apart for each part (texts of this class, the list's carteira and
  // motive memory), and nothing else of the layout or the component is
  // written while the titles are read.
  virtual bool LeRetornoEmPartes() const { return false; }
  // Every layout writes its own details: the base appends nothing to the
  // list and returns an empty text.
  virtual void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa);
  // A title's CNAB 400 records for the remittance `aRemessa`, as a file is
  // made of them (GerarRemessa, GerarRemessaStream): every layout is given
  // the file's destination, which takes the records it is handed
  // (cnab::DestinoRegistros). The base hands it none: it asks
  // GerarRegistroTransacao400, whose lines the file takes after the call.
  virtual void EscreverTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa, cnab::DestinoRegistros& destino);
  virtual std::string GerarRegistroTransacao240(TBolTitulo& ATitulo);
  // A CNAB 400 detail of type "4": the base ignores it.
  virtual void LerRetorno400Transacao4(TBolTitulo& ATitulo, std::string_view ALinha);
  // The pieces of the generic readers, for a layout that changes one of them
  // and keeps the rest (header checks, beneficiary, loop, error handling).
  // A CNAB 400 detail of type "1" into its new title, and its motives:
  virtual void LerRetorno400Transacao1(const reg::LineReader& ALinha, TBolTitulo& ATitulo);
  virtual void LerRetorno400Motivos(const reg::LineReader& ALinha, TBolTitulo& ATitulo, int64_t CodOcorrencia);
  // A CNAB 240 segment T into its new title; a segment U into the title of
  // the latest T; any other detail segment (the base skips it, so no other
  // segment is ever read as a U; ATitulo is null before the first T).
  virtual void LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo);
  virtual void LerRetorno240SegmentoU(const reg::LineReader& ALinha, TBolTitulo& ATitulo);
  virtual void LerRetorno240OutroSegmento(const reg::LineReader& ALinha, TBolTitulo* ATitulo);

  // Interest and fine of a title paid today, for tools: the interest of the
  // days overdue by CodigoMoraJuros (an amount per day or per month, or a
  // daily or monthly rate), and the fine (a percentage of the value, or the
  // amount itself when MultaValorFixo). Nothing in the files uses them.
  virtual Money CalcularPadraoJuros(const TBolTitulo& ATitulo);
  virtual Money CalcularPadraoMulta(const TBolTitulo& ATitulo);

  // Full path of the remittance file: DirArqRemessa / NomeArqRemessa, or,
  // without a name, DirArqRemessa / "cb" ddmm NN ".rem" with the first
  // sequence NN from 01 whose file does not exist; when 01 to 99 all exist,
  // EBolError.
  virtual std::string CalcularNomeArquivoRemessa();
  // Checks a return file's beneficiary data against Cedente (nothing while
  // LeCedenteRetorno is set); raises the mismatch message, else true.
  virtual bool ValidarDadosRetorno(std::string_view AAgencia, std::string_view AContaCedente,
                                   std::string_view ACNPJCPF = {}, bool AValidaCodCedente = false);

 protected:
  // Shortcuts to what the layouts read.
  TBolBoleto& Boleto() const;
  TBolCedente& Cedente() const;
  // The header (first line) of a return file once the file is this bank's:
  // the bank number at `first`..`last` must be fNumero (else EBolError
  // "<NomeArqRetorno>não é um arquivo de retorno do <fNome>"), and at least
  // one line must follow it (cnab::ExigirLinhasAposHeader).
  reg::LineReader HeaderDoRetorno(const TBolLinhasRetorno& ARetorno, int first, int last, std::string_view campo) const;

  int fNumero = 0;
  int fDigito = 0;
  std::string fNome = "Não definido";
  TBolCalcDigito fModulo;
  int fTamanhoMaximoNossoNum = 10;
  int fTamanhoNumeroDocumento = 15;
  int fTamanhoAgencia = 4;
  int fTamanhoConta = 10;
  int fTamanhoCarteira = 0;
  TBolLinhas fOrientacoesBanco;
  std::string fCodigosMoraAceitos = "12";
  std::string fCodigosGeracaoAceitos = "0123456789";
  int fNumeroCorrespondente = 0;
  int fLayoutVersaoArquivo = 0;
  int fLayoutVersaoLote = 0;
  int fCasasDecimaisMoraJuros = 2;
  int fModuloMultiplicadorInicial = 0;
  int fModuloMultiplicadorFinal = 0;
  int fModuloMultiplicadorAtual = 0;
  std::string fCodParametroMovimento;
  std::string fDensidadeGravacao;

 private:
  TBolBanco* bolBanco_;
  // The texts kept for the return being read (CodigoOcorrenciaDoRetorno):
  // a code of up to two characters, or the occurrence code itself (motivo
  // false). A file has few of them; past kTextosDoRetorno they are asked
  // of the tables each time.
  // Its type, code and layout in one word (ChaveDoTexto), so that the one
  // asked for again is told by a single comparison.
  struct TextoDoRetorno {
    std::uint64_t chave;
    std::string texto;
  };
  // The texts kept, the one found last for an occurrence code [0] and a
  // motive [1] (looked at first: a file's titles mostly ask for the same
  // ones in turn), and a text not kept, until the next call.
  struct TextosLembrados {
    std::vector<TextoDoRetorno> textos;
    std::size_t ultimo[2] = {0, 0};
    std::string avulso;
  };
  // The calling thread's: its part's while it reads one of a return's parts
  // side by side, else the class's own.
  TextosLembrados& Lembrados() {
    const auto parte = static_cast<std::size_t>(tParteDaLeitura);
    return parte < lembradosDasPartes_.size() ? *lembradosDasPartes_[parte] : lembrados_;
  }
  const TextosLembrados& Lembrados() const { return const_cast<TBolBancoClass*>(this)->Lembrados(); }
  static constexpr std::size_t kCodigoDoTexto = 2;  // the longest code kept
  static constexpr std::size_t kTextosDoRetorno = 64;
  // A remembered text's type, code (at most two bytes) and layout in one
  // word: the layout's and the type's values, whether it is a motive, the
  // code's size and bytes, each in bytes of its own.
  static std::uint64_t ChaveDoTexto(TBolLayoutRemessa layout, TBolTipoOcorrencia tipo, bool motivo,
                                    std::string_view codigo) {
    using Layout = std::underlying_type_t<TBolLayoutRemessa>;
    using Tipo = std::underlying_type_t<TBolTipoOcorrencia>;
    static_assert(sizeof(Layout) <= 2 && sizeof(Tipo) <= 2);
    std::uint64_t chave = static_cast<std::uint16_t>(static_cast<Layout>(layout)) |
                          std::uint64_t{static_cast<std::uint16_t>(static_cast<Tipo>(tipo))} << 16 |
                          std::uint64_t{motivo} << 32 | std::uint64_t{codigo.size()} << 40;
    if (!codigo.empty()) chave |= std::uint64_t{static_cast<unsigned char>(codigo[0])} << 48;
    if (codigo.size() > 1) chave |= std::uint64_t{static_cast<unsigned char>(codigo[1])} << 56;
    return chave;
  }
  // The text found last for an occurrence code or a motive, when it is the
  // one of `tipo` and `codigo` in the component's layout; else null.
  const std::string* UltimoTextoDoRetorno(TBolTipoOcorrencia tipo, bool motivo, std::string_view codigo) const {
    if (codigo.size() > kCodigoDoTexto) return nullptr;
    const TextosLembrados& l = Lembrados();
    const std::size_t ultimo = l.ultimo[motivo];
    if (ultimo >= l.textos.size() ||
        l.textos[ultimo].chave != ChaveDoTexto(bolBanco_->BolBoleto()->LayoutRemessa, tipo, motivo, codigo))
      return nullptr;
    return &l.textos[ultimo].texto;
  }
  // DescricaoMotivoDoRetorno past the text found last.
  const std::string& DescricaoMotivoProcurada(TBolTipoOcorrencia TipoOcorrencia, std::string_view CodMotivo);
  template <class Calcular>
  const std::string& TextoDoRetornoLembrado(TBolTipoOcorrencia tipo, bool motivo, std::string_view codigo,
                                            Calcular&& calcular);
  // CodigoOcorrenciaDoRetorno, made part of the reader that asks for it
  // for every title (GuardarCodigoOcorrencia).
  const std::string& CodigoOcorrenciaLembrado(TBolTipoOcorrencia TipoOcorrencia);
  // TextoDoRetornoLembrado past the one found last, apart so that the usual
  // call stays short: the text of `chave` found or kept, or, without a key
  // (a longer code) or past kTextosDoRetorno, calculated and not kept.
  template <class Calcular>
  [[gnu::noinline]] const std::string& TextoDoRetornoProcurado(std::optional<std::uint64_t> chave, bool motivo,
                                                               Calcular& calcular);
  TextosLembrados lembrados_;
  std::vector<std::unique_ptr<TextosLembrados>> lembradosDasPartes_;
};

}  // namespace bol
