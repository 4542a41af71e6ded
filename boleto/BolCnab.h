#pragma once
// The generic CNAB 400 and CNAB 240 records of the layout base class
// as position tables of the record engine
// (boleto/BolRegistro.h), with the context each table is written from.
//
// A bank layout builds on them:
//   - its own detail records are tables of its own, written with Escritor()
//     and appended to the remittance list (CNAB 400) or joined with
//     JuntarRegistros (CNAB 240);
//   - a header or trailer that differs in a few fields is an Override of the
//     table here, written from the same context, which the base builds:
//       constexpr reg::Field<cnab::Header400> kMeuHeader[] = {
//           {"código da empresa", 27, 46, reg::Num, cnab::Membro<&cnab::Header400::codigoCedente>}};
//       constexpr auto kHeader400Banco = reg::Override(cnab::kHeader400, kMeuHeader);
//       constexpr reg::Record kRegHeader400Banco{"header CNAB 400", 400, kHeader400Banco, reg::Upper};
//       ARemessa.emplace_back(cnab::Escritor().Write<kRegHeader400Banco>(cnab::ContextoHeader400(*this, n)));
//
// Field names are the layout documents' (Portuguese). Numbers that do not fit
// their field are refused with EBolError naming the record, the field and its
// positions (the engine's default): a cut number would be a wrong number.
// Texts keep their first characters. Control characters inside a
// value are written as blanks.
//
// Allocation: the contexts hold the texts that the layout's hooks return
// (once per file for headers and trailers); the detail paths of a layout
// should hold views into the title instead.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/BolFebraban240.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {
class TBolBancoClass;
}

namespace bol::cnab {

// A source that reads one member of the context: a std::string member is
// given as a view, any other member (integer, date, Money, view) by value.
//   {"nome da empresa", 47, 76, reg::Alpha, Membro<&Header400::nomeCedente>}
template <auto M>
inline constexpr auto Membro = [](const auto& c) {
  using V = std::remove_cvref_t<decltype(c.*M)>;
  if constexpr (std::is_same_v<V, std::string>)
    return std::string_view(c.*M);
  else
    return c.*M;
};

// The line writer of the calling thread, reused by every record of every
// remittance written on it. Write returns a view valid until the next Write
// on the same thread: append it (or copy it) at once.
reg::LineWriter& Escritor();

// Records joined by CR LF, without a line break after the last: the text of
// one CNAB 240 item (GerarRegistroHeader240, GerarRegistroTransacao240,
// GerarRegistroTrailler240).
void JuntarRegistro(std::string& texto, std::string_view registro);

// Where the records of a CNAB 400 title go, handed to the layout with the
// remittance list (TBolBancoClass::EscreverTransacao400); a layout that
// writes its records one by one gives each to Acrescentar. This one appends
// each record to the list as a line. The one of GerarRemessa and
// GerarRemessaStream puts a record for the list it makes the file from into
// the file at once, after the lines appended before it, and an empty entry
// keeps its place in the count (the sequence numbers and the trailer read
// only how many lines there are): no line of its own is allocated and
// copied, and a record the thread's line writer has just written (which it
// writes where the file goes on) is taken in where it stands. Any other
// list receives the record as a line there too.
class DestinoRegistros {
 public:
  DestinoRegistros() = default;
  DestinoRegistros(const DestinoRegistros&) = delete;
  DestinoRegistros& operator=(const DestinoRegistros&) = delete;
  virtual ~DestinoRegistros() = default;
  virtual void Acrescentar(TBolLinhas& linhas, std::string_view registro) { linhas.emplace_back(registro); }
};

// A CNAB 400 title's records appended straight to the remittance as they
// are written: destroyed before Concluir (a record of the title refused),
// it takes the title's records out again, leaving the remittance as it was.
// (A file being made ends with the refusal, and no file is left: the records
// already in it are never written out.)
class RegistrosDoTitulo {
 public:
  explicit RegistrosDoTitulo(TBolLinhas& remessa) : remessa_(remessa), antes_(remessa.size()) {}
  ~RegistrosDoTitulo() {
    if (!concluido_) remessa_.resize(antes_);
  }
  RegistrosDoTitulo(const RegistrosDoTitulo&) = delete;
  RegistrosDoTitulo& operator=(const RegistrosDoTitulo&) = delete;
  void Concluir() { concluido_ = true; }

 private:
  TBolLinhas& remessa_;
  std::size_t antes_;
  bool concluido_ = false;
};

// ---------------------------------------------------------------------------
// CNAB 400 header, GerarRegistroHeader400.

struct Header400 {
  std::string codigoCedente;  // Cedente.CodigoCedente
  std::string nomeCedente;    // Cedente.Nome
  std::int64_t numeroBanco = 0;
  std::string nomeBanco;
  TDate dataArquivo = 0;  // DataArquivo, or today when it is zero
  std::string codParametroMovimento;
  std::int64_t numeroRemessa = 0;
};

inline constexpr reg::Field<Header400> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, reg::Alpha, reg::Lit("01REMESSA01")},
    {"literal serviço", 12, 26, reg::Alpha, reg::Lit("COBRANCA")},
    // Zero-filled on the left; a longer code keeps its leftmost 20.
    {"código da empresa", 27, 46, reg::Num, Membro<&Header400::codigoCedente>},
    {"nome da empresa", 47, 76, reg::Alpha, Membro<&Header400::nomeCedente>},
    {"número do banco", 77, 79, reg::Num, Membro<&Header400::numeroBanco>},
    {"nome do banco", 80, 94, reg::Alpha, Membro<&Header400::nomeBanco>},
    {"data de gravação", 95, 100, reg::Date("ddmmyy"), Membro<&Header400::dataArquivo>},
    {"brancos", 101, 107, reg::Alpha, reg::Blanks},
    // Blank-filled on the left: "MX" is written " MX".
    {"código do sistema", 108, 110, reg::AlphaRight, Membro<&Header400::codParametroMovimento>},
    {"número da remessa", 111, 117, reg::Num, Membro<&Header400::numeroRemessa>},
    {"brancos", 118, 394, reg::Alpha, reg::Blanks},
    {"número sequencial do registro", 395, 400, reg::Num, reg::Lit("000001")},
};
static_assert(reg::Covers(kHeader400, 400));
// The whole record is written upper case without accents.
inline constexpr reg::Record kRegHeader400{"header CNAB 400", 400, kHeader400, reg::Upper};

// ---------------------------------------------------------------------------
// CNAB 400 trailer, GerarRegistroTrailler400.

struct Trailer400 {
  std::int64_t sequencia = 0;  // lines already in the remittance, plus 1
};

inline constexpr reg::Field<Trailer400> kTrailer400[] = {
    {"identificação do registro", 1, 1, reg::Num, reg::Lit("9")},
    {"brancos", 2, 394, reg::Alpha, reg::Blanks},
    {"número sequencial do registro", 395, 400, reg::Num, Membro<&Trailer400::sequencia>},
};
static_assert(reg::Covers(kTrailer400, 400));
inline constexpr reg::Record kRegTrailer400{"trailer CNAB 400", 400, kTrailer400, reg::Upper};

// ---------------------------------------------------------------------------
// CNAB 400 message record "2", MontaInstrucoesCNAB400.
//
// The layout writes its last four fields "without filling", so the record is
// 400 characters only when the account digit and the check digit are one
// character and the "nosso número" eleven. Here every record is 400
// characters: the account digit is cut to its first character (a blank when
// there is none), a shorter "nosso número" is zero-filled on the left, and a
// longer one, or a check digit of more than one character, is refused naming
// the field (cutting it would point at another title).

struct Mensagem400 {
  std::string_view linha[4];  // lines 2 to 5 of Mensagem; empty when missing
  std::int64_t carteira = 0;  // integer value of the trimmed Carteira
  std::int64_t agencia = 0;   // integer value of the digits of Cedente.Agencia
  std::int64_t conta = 0;     // integer value of the digits of Cedente.Conta
  std::string_view contaDigito;
  std::string nossoNumero;  // DefineNossoNumeroRemessa
  std::string digito;
  std::int64_t sequencia = 0;  // record count plus 1
};

inline constexpr reg::Field<Mensagem400> kMensagem400[] = {
    {"tipo do registro", 1, 1, reg::Num, reg::Lit("2")},
    {"mensagem 1", 2, 81, reg::Alpha, [](const Mensagem400& c) { return c.linha[0]; }, reg::KeepWords},
    {"mensagem 2", 82, 161, reg::Alpha, [](const Mensagem400& c) { return c.linha[1]; }, reg::KeepWords},
    {"mensagem 3", 162, 241, reg::Alpha, [](const Mensagem400& c) { return c.linha[2]; }, reg::KeepWords},
    {"mensagem 4", 242, 321, reg::Alpha, [](const Mensagem400& c) { return c.linha[3]; }, reg::KeepWords},
    {"data limite para o desconto 2", 322, 327, reg::Num, reg::Lit("000000")},
    {"valor do desconto 2", 328, 340, reg::Num, reg::Zeros},
    {"data limite para o desconto 3", 341, 346, reg::Num, reg::Lit("000000")},
    {"valor do desconto 3", 347, 359, reg::Num, reg::Zeros},
    {"reserva", 360, 366, reg::Alpha, reg::Blanks},
    {"carteira", 367, 369, reg::Num, Membro<&Mensagem400::carteira>},
    {"agência", 370, 374, reg::Num, Membro<&Mensagem400::agencia>},
    {"conta corrente", 375, 381, reg::Num, Membro<&Mensagem400::conta>},
    {"dígito da conta", 382, 382, reg::Alpha, Membro<&Mensagem400::contaDigito>},
    {"nosso número", 383, 393, reg::Num, Membro<&Mensagem400::nossoNumero>, reg::Fail},
    {"dígito do nosso número", 394, 394, reg::Alpha, Membro<&Mensagem400::digito>, reg::Fail},
    {"número sequencial do registro", 395, 400, reg::Num, Membro<&Mensagem400::sequencia>},
};
static_assert(reg::Covers(kMensagem400, 400));
// Its texts upper case without accents; a line longer than its field keeps
// the words that fit.
inline constexpr reg::Record kRegMensagem400{"mensagem CNAB 400", 400, kMensagem400, reg::Upper};

// ---------------------------------------------------------------------------
// CNAB 240 file header and batch header, GerarRegistroHeader240.
// One context serves both records, and every layout's: the comments say
// what ContextoHeader240 puts in each member; a layout whose manual has
// rules of its own for the beneficiary's identity starts from
// ContextoComumHeader240, puts there what its manual writes, and lays its
// own fields over the tables below (reg::Override).

struct Header240 {
  std::int64_t numeroBanco = 0;
  std::string tipoInscricao;       // DefineTipoInscricaoCedente
  std::string cnpjcpf;             // digits of Cedente.CNPJCPF
  std::string convenio;            // DefineConvenioRemessa(20)
  std::string agenciaDigitos;      // digits of Cedente.Agencia (file header)
  std::string agencia;             // Cedente.Agencia as stored (batch header)
  std::string digitoAgencia;       // DefineDigitoAgenciaRemessa
  std::string codigoCedente;       // DefineCodigoCedenteHeader240, trimmed
  std::string conta;               // Cedente.Conta
  std::string digitoConta;         // DefineDigitoContaRemessa
  std::string digitoAgenciaConta;  // DefineDigitoAgenciaContaRemessa
  std::string nomeCedente;
  std::string nomeBanco;
  TDate data = 0;    // today
  std::string hora;  // the present time, "hhmmss"
  std::int64_t numeroRemessa = 0;
  std::int64_t versaoArquivo = 0;  // LayoutVersaoArquivo
  std::int64_t versaoLote = 0;     // LayoutVersaoLote
  std::string densidade;           // DensidadeGravacao
  std::string reservado;           // DefineReservadoHeaderArquivo
  // What a layout's own fields read besides (empty where none writes them):
  std::string carteira;    // the first title's Carteira (Banco do Brasil)
  std::string modalidade;  // Cedente.Modalidade, trimmed (Banco do Brasil)
  bool homologacao = false;  // TBolBoleto::Homologacao: a test remittance
};

// What a layout's manual changes in the shared headers besides its own
// fields: the names it gives the control fields, and reg::Fail where a
// document, agency or account that does not fit is refused rather than cut.
struct Ajuste240 {
  febraban::Nomes nomes{};
  reg::Opt identificacao{};
};

// File header with the beneficiary code block as agency account: Conta
// zero-filled to 12, the account digit, the agency/account digit.
constexpr auto HeaderArquivo240(const Ajuste240& a = {}) {
  const reg::Opt id = a.identificacao;
  return febraban::HeaderArquivo<Header240>(Membro<&Header240::numeroBanco>,
                                            {.tipoInscricao = Membro<&Header240::tipoInscricao>,
                                             .documento = {Membro<&Header240::cnpjcpf>, id},
                                             .convenio = Membro<&Header240::convenio>,
                                             .agencia = {Membro<&Header240::agenciaDigitos>, id},
                                             .digitoAgencia = Membro<&Header240::digitoAgencia>,
                                             .conta = {Membro<&Header240::conta>, id},
                                             .digitoConta = Membro<&Header240::digitoConta>,
                                             .digitoAgenciaConta = Membro<&Header240::digitoAgenciaConta>,
                                             .nome = Membro<&Header240::nomeCedente>,
                                             .nomeBanco = Membro<&Header240::nomeBanco>,
                                             .data = Membro<&Header240::data>,
                                             .hora = Membro<&Header240::hora>,
                                             .numeroRemessa = Membro<&Header240::numeroRemessa>,
                                             .versao = Membro<&Header240::versaoArquivo>,
                                             .densidade = Membro<&Header240::densidade>,
                                             .reservado = Membro<&Header240::reservado>},
                                            a.nomes);
}
// The same with a layout's own fields laid over it.
template <std::size_t N>
constexpr auto HeaderArquivo240(const reg::Field<Header240> (&proprios)[N], const Ajuste240& a = {}) {
  return reg::Override(HeaderArquivo240(a), proprios);
}
inline constexpr auto kHeaderArquivo240 = HeaderArquivo240();
inline constexpr reg::Record kRegHeaderArquivo240{"header de arquivo CNAB 240", 240, kHeaderArquivo240, reg::Upper};

// Batch header: the file header's body one position further on (the agency
// as stored, not reduced to digits), the remittance number and date.
constexpr auto HeaderLote240(const Ajuste240& a = {}) {
  const reg::Opt id = a.identificacao;
  const reg::Field<Header240> corpo[] = {
      {"tipo de inscrição da empresa", 18, 18, reg::Alpha, Membro<&Header240::tipoInscricao>},
      {"número de inscrição da empresa", 19, 33, reg::Num, Membro<&Header240::cnpjcpf>, id},
      {"código do convênio no banco", 34, 53, reg::Alpha, Membro<&Header240::convenio>},
      {"agência mantenedora da conta", 54, 58, reg::Num, Membro<&Header240::agencia>, id},
      {"dígito verificador da agência", 59, 59, reg::Alpha, Membro<&Header240::digitoAgencia>},
      {"número da conta corrente", 60, 71, reg::Num, Membro<&Header240::conta>, id},
      {"dígito verificador da conta", 72, 72, reg::Alpha, Membro<&Header240::digitoConta>},
      {"dígito verificador da agência/conta", 73, 73, reg::Alpha, Membro<&Header240::digitoAgenciaConta>},
      {"nome da empresa", 74, 103, reg::Alpha, Membro<&Header240::nomeCedente>},
      {"mensagem 1", 104, 143, reg::Alpha, reg::Blanks},
      {"mensagem 2", 144, 183, reg::Alpha, reg::Blanks},
      {"número remessa/retorno", 184, 191, reg::Num, Membro<&Header240::numeroRemessa>},
      {"data de gravação remessa/retorno", 192, 199, reg::Date("ddmmyyyy"), Membro<&Header240::data>},
      {"data do crédito", 200, 207, reg::Num, reg::Lit("00000000")},
      {"uso exclusivo FEBRABAN/CNAB", 208, 240, reg::Alpha, reg::Blanks},
  };
  return reg::Override(
      febraban::HeaderLote<Header240>(Membro<&Header240::numeroBanco>, Membro<&Header240::versaoLote>, a.nomes),
      corpo);
}
// The same with a layout's own fields laid over it.
template <std::size_t N>
constexpr auto HeaderLote240(const reg::Field<Header240> (&proprios)[N], const Ajuste240& a = {}) {
  return reg::Override(HeaderLote240(a), proprios);
}
inline constexpr auto kHeaderLote240 = HeaderLote240();
inline constexpr reg::Record kRegHeaderLote240{"header de lote CNAB 240", 240, kHeaderLote240, reg::Upper};

// Both with the code block as the layout's DefineCodigoCedenteHeader240,
// zero-filled (file header 59-72, batch header 60-73).
inline constexpr reg::Field<Header240> kCodigoCedenteArquivo240[] = {
    {"código do cedente", 59, 72, reg::Num, Membro<&Header240::codigoCedente>}};
inline constexpr reg::Field<Header240> kCodigoCedenteLote240[] = {
    {"código do cedente", 60, 73, reg::Num, Membro<&Header240::codigoCedente>}};
inline constexpr auto kHeaderArquivo240Codigo = HeaderArquivo240(kCodigoCedenteArquivo240);
inline constexpr auto kHeaderLote240Codigo = HeaderLote240(kCodigoCedenteLote240);
inline constexpr reg::Record kRegHeaderArquivo240Codigo{"header de arquivo CNAB 240", 240, kHeaderArquivo240Codigo,
                                                        reg::Upper};
inline constexpr reg::Record kRegHeaderLote240Codigo{"header de lote CNAB 240", 240, kHeaderLote240Codigo, reg::Upper};

// ---------------------------------------------------------------------------
// CNAB 240 batch trailer and file trailer,
// GerarRegistroTrailler240.

struct Trailer240 {
  std::int64_t numeroBanco = 0;
  std::int64_t qtdRegsLote = 0;  // detail records of the batch
  std::int64_t qtdRegsCobranca = 0;
  Money vlrRegsCobranca;
};

inline constexpr reg::Field<Trailer240> kCamposTrailerLote240[] = {
    // The batch's records with its header and trailer.
    {"quantidade de registros do lote", 18, 23, reg::Num, [](const Trailer240& c) { return c.qtdRegsLote + 2; }},
    {"quantidade de títulos em cobrança", 24, 29, reg::Num, Membro<&Trailer240::qtdRegsCobranca>},
    {"valor total dos títulos em carteiras", 30, 46, reg::Num(2), Membro<&Trailer240::vlrRegsCobranca>},
    {"quantidade de títulos em cobrança vinculada", 47, 52, reg::Num, reg::Zeros},
    {"valor total dos títulos em cobrança vinculada", 53, 69, reg::Num, reg::Zeros},
    {"quantidade de títulos em cobrança caucionada", 70, 75, reg::Num, reg::Zeros},
    {"valor total dos títulos em cobrança caucionada", 76, 92, reg::Num, reg::Zeros},
    {"quantidade de títulos em cobrança descontada", 93, 98, reg::Num, reg::Zeros},
    {"valor total dos títulos em cobrança descontada", 99, 115, reg::Num, reg::Zeros},
    {"número do aviso de lançamento", 116, 123, reg::Alpha, reg::Blanks},
    {"uso exclusivo FEBRABAN/CNAB", 124, 240, reg::Alpha, reg::Blanks},
};
inline constexpr auto kTrailerLote240 =
    reg::Override(febraban::TrailerLote<Trailer240>(Membro<&Trailer240::numeroBanco>), kCamposTrailerLote240);
static_assert(reg::Covers(kTrailerLote240, 240));
inline constexpr reg::Record kRegTrailerLote240{"trailer de lote CNAB 240", 240, kTrailerLote240, reg::Upper};

// Every record of the file: the batch's, its header and trailer, and the
// file's header and trailer.
inline constexpr auto kTrailerArquivo240 = febraban::TrailerArquivo<Trailer240>(
    Membro<&Trailer240::numeroBanco>, [](const Trailer240& c) { return c.qtdRegsLote + 4; });
static_assert(reg::Covers(kTrailerArquivo240, 240));
inline constexpr reg::Record kRegTrailerArquivo240{"trailer de arquivo CNAB 240", 240, kTrailerArquivo240, reg::Upper};

// ---------------------------------------------------------------------------
// Contexts as the base builds them from the layout's identity, its hooks,
// the beneficiary and the component; a layout writing an overridden table
// starts from these.

Header400 ContextoHeader400(TBolBancoClass& layout, int NumeroRemessa);
// What the CNAB 240 headers of every layout take alike: the bank's number
// and name, the beneficiary's name, the date and time (one reading of the
// clock), the remittance number, the layout versions, the recording density
// and the test mark. The beneficiary's identity (person type, document,
// agreement, agency, account and their digits) is left empty: the hooks
// give it (ContextoHeader240), or a layout whose manual has rules of its own
// sets it. Changes nothing.
Header240 ContextoComumHeader240(const TBolBancoClass& layout, int NumeroRemessa);
// Also applies the rule first: a ContaDigito of more than one
// character with a blank DigitoVerificadorAgenciaConta gives its last
// character to DigitoVerificadorAgenciaConta. Reads the clock once.
Header240 ContextoHeader240(TBolBancoClass& layout, int NumeroRemessa);

// The text of a CNAB 240 item of two records written from one context, one
// after the other (the headers: file, then batch; the trailers: batch, then
// file), joined as JuntarRegistro joins them. A value that does not fit
// raises EBolError before the text is returned.
template <const auto& Primeiro, const auto& Segundo, class Ctx>
std::string DoisRegistros240(const Ctx& c) {
  reg::LineWriter& w = Escritor();
  std::string texto;
  texto.reserve(2 * 240 + 2);
  JuntarRegistro(texto, w.Write<Primeiro>(c));
  JuntarRegistro(texto, w.Write<Segundo>(c));
  return texto;
}

// ---------------------------------------------------------------------------
// What the return readers share, for the generic ones and a layout's own.

// A return must hold at least one line after its header (the trailer, with
// details before it): else EBolError "Linha 2: o arquivo de retorno termina
// no header (linha 1); faltam os registros de detalhe e o trailer".
void ExigirLinhasAposHeader(const TBolLinhasRetorno& ARetorno);

// A line that carries no record: empty, or only blanks and Ctrl-Z (the old
// end-of-file mark). Such lines are tolerated after the trailer. A record
// starts with another byte: it is told by that byte, here, for every line
// of a file; the rest of a line is looked at only when it starts as a blank
// one.
bool LinhaVaziaDesdeOInicio(std::string_view linha);
inline bool LinhaVazia(std::string_view linha) {
  if (!linha.empty() && linha[0] != ' ' && linha[0] != '\x1A') return false;
  return LinhaVaziaDesdeOInicio(linha);
}

// The index of the first line after the header that carries a record (not
// LinhaVazia): the batch header of a CNAB 240 file, the first detail of a
// CNAB 400 one; ARetorno.size() when there is none.
std::size_t PrimeiroRegistro(const TBolLinhasRetorno& ARetorno);

// The lines a layout reads of a return: all of them but the empty ones
// (LinhaVazia) after the last record, which must then be the trailer.
std::size_t FimDoRetorno(const TBolLinhasRetorno& ARetorno);

// The checks of a whole return that every layout's reader relies on, run
// over its lines up to FimDoRetorno (the first failure raises EBolError
// naming its line):
//   - the file ends with its trailer (CNAB 400: a record "9"; CNAB 240: a
//     file trailer "9" right after a batch trailer "5"), else "Linha N:
//     arquivo de retorno incompleto: ..." naming the last line;
//   - every record has the layout's width (ConferirLargura);
//   - every record between header and trailer is one the layout's grammar
//     allows, where it allows it (CNAB 400: the grammar's types; CNAB 240:
//     batch header "1", details "3" of the grammar's segments inside a
//     batch, batch trailer "5"); anything else is refused naming its type
//     and position, whatever its byte;
//   - a completing record follows the title record it completes, with no
//     other title in between and no second one of its type, and a record
//     that belongs to a title has one before it in the file (CNAB 240: in
//     the batch): else the file lost a title record;
//   - the counts of the CNAB 240 trailers match the records read (the batch
//     trailer's records of the batch, the file trailer's batches).
// Blank lines (LinhaVazia) carry no record and are passed over anywhere
// after the header, in every layout.
// With `partes` of 2 or more, what each line holds by itself is checked in
// that many parts side by side (on as many threads, the calling one among
// them), and the rest in order: the same files pass, and a refused file
// gets the same refusal, as with the check in order alone (`partes` 1).
void ConferirRetorno400(const TBolLinhasRetorno& ARetorno, TBolGramaticaRetorno gramatica, int partes = 1);
// The 240 check gives back the lines (from 0, in order) of the details of
// segment W, the bank's error segments, which the import shows with the
// file's header: the check has looked at every detail's segment already.
std::vector<std::size_t> ConferirRetorno240(const TBolLinhasRetorno& ARetorno, TBolGramaticaRetorno gramatica,
                                            int partes = 1);

// A CNAB 400 record of an annex type (TBolPapelRetorno::Anexo) that stands
// right after a title record and has the shape of a title record: it fits
// that title record's declaration, its occurrence code is a liquidation
// (`liquidacao` of the code), its occurrence date a calendar date and its
// paid amount above zero. Such a record may be a title whose type byte was
// damaged into the annex's: nothing tells the two apart, so the file is
// not refused; the reader takes it as the annex it says it is, and each
// gets a warning for the user naming its line: "Atenção: a linha 5 tem a
// forma de um título ...". Run on a file ConferirRetorno400 accepted.
std::vector<std::string> AnexosComFormaDeTitulo400(const TBolLinhasRetorno& ARetorno, TBolGramaticaRetorno gramatica,
                                                   const std::function<bool(std::int64_t codigo)>& liquidacao);

// A record's length must be the layout's width. Tolerated: a longer line
// whose characters past the width are all blanks, and a shorter one whose
// missing tail the layout fills with blanks (`brancosDesde`, the first
// position of that tail; largura + 1 when the record ends in data). Else
// EBolError "Linha 7: registro com 401 caracteres; o registro de detalhe
// CNAB 400 tem 400". A line known to be ASCII and of `largura` bytes is
// of the width: settled here, without counting its characters
// (ConferirLarguraContada counts them).
void ConferirLarguraContada(const reg::LineReader& linha, int largura, int brancosDesde, std::string_view registro);
inline void ConferirLargura(const reg::LineReader& linha, int largura, int brancosDesde, std::string_view registro) {
  if (linha.AsciiThrough(largura) && linha.Line().size() == static_cast<std::size_t>(largura)) return;
  ConferirLarguraContada(linha, largura, brancosDesde, registro);
}

// A detail that the reader takes must reach the record's width: else
// EBolError "Linha 7: registro com 120 caracteres; o registro de detalhe
// CNAB 400 tem 400". A line known ASCII as far as the width (a line read as
// ASCII) is settled inline.
namespace detail {
void ExigirLarguraCompleta(const reg::LineReader& linha, int largura, std::string_view registro);
}
[[gnu::always_inline]] inline void ExigirLargura(const reg::LineReader& linha, int largura,
                                                 std::string_view registro) {
  if (!linha.AsciiThrough(largura)) detail::ExigirLarguraCompleta(linha, largura, registro);
}

// An amount in cents (2 decimals) or a date of a return field: digits from
// end to end. Blanks from end to end read as 0 or no date, as the layouts
// say; anything else (letters, signs, a blank among digits, digits of no
// calendar date, a damaged field) is refused:
// EBolError "Linha 7, campo valor pago (posições 254 a 266): "12A4" não é um
// número". A damaged amount read as 0 would settle a title with the wrong
// value.
namespace detail {
Money ValorCompleto(const reg::LineReader& linha, int first, int last, std::string_view campo);
// A date of the years 2000 to 2099 (those of a six-digit date), 0 when
// there is no such day: EncodeDate's value, by a shorter way. Each month of
// the century, from a table made when the program is compiled, gives its
// first day and its number of days in one word: a date is one look-up and
// one comparison (a day of 0 wraps above any month's days).
struct MesesDoSeculo {
  // Month m (0 to 11) of year 2000 + yy, at [12 * yy + m]: its 1st day
  // shifted left by kBitsDias, and its days.
  static constexpr int kBitsDias = 5;
  std::uint32_t mes[100 * 12];
};
inline constexpr MesesDoSeculo kMesesDoSeculo = [] {
  MesesDoSeculo t{};
  constexpr int kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int dia = 36526;  // 2000-01-01
  for (int yy = 0; yy < 100; ++yy)
    for (int m = 0; m < 12; ++m) {
      const int dias = kDias[m] + (m == 1 && yy % 4 == 0);  // 2000 is a leap year, and 2100 is out of range
      t.mes[12 * yy + m] =
          static_cast<std::uint32_t>(dia) << MesesDoSeculo::kBitsDias | static_cast<std::uint32_t>(dias);
      dia += dias;
    }
  return t;
}();
[[gnu::always_inline]] inline TDate DataDoSeculo(int yy, int mes, int dia) {
  const auto m = static_cast<unsigned>(mes - 1);
  if (static_cast<unsigned>(yy) > 99 || m > 11) return 0;
  const std::uint32_t e = kMesesDoSeculo.mes[12 * yy + static_cast<int>(m)];
  constexpr std::uint32_t kDias = (1u << MesesDoSeculo::kBitsDias) - 1;
  if (static_cast<unsigned>(dia) - 1 >= (e & kDias)) return 0;
  return static_cast<TDate>(e >> MesesDoSeculo::kBitsDias) + dia - 1;
}
#if defined(__SSE2__)
// Sixteen digit values (0 to 9, one a byte) as two numbers of eight digits,
// the first eight's in the lowest 32 bits, the last eight's in the next 32:
// pairs, groups of four, groups of eight, each a multiply-add of 16-bit
// lanes (the first digit is the most significant).
[[gnu::always_inline]] inline __m128i DuasVezesOito(__m128i d) {
  const __m128i nada = _mm_setzero_si128();
  const __m128i dezUm = _mm_set1_epi32(0x0001000A);
  const __m128i pares = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(d, nada), dezUm),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(d, nada), dezUm));
  const __m128i quatro = _mm_madd_epi16(pares, _mm_set1_epi32(0x00010064));
  return _mm_madd_epi16(_mm_packs_epi32(quatro, quatro), _mm_set1_epi32(0x00012710));
}
// The n digits (1 to 16) that end at `fim` into `v`, all at once: the 16
// bytes before `fim` (which must all be in the line) are read as one, those
// before the field taken as '0'. False when one of the n is not a digit.
// Digits16's value and verdict, in a third of its instructions.
[[gnu::always_inline]] inline bool Digitos16Juntos(const char* fim, std::size_t n, std::uint64_t& v) {
  const __m128i zeros = _mm_set1_epi8('0');
  const __m128i posicao = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i antes = _mm_cmplt_epi8(posicao, _mm_set1_epi8(static_cast<char>(16 - n)));
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fim - 16));
  const __m128i d = _mm_sub_epi8(_mm_or_si128(_mm_and_si128(antes, zeros), _mm_andnot_si128(antes, x)), zeros);
  // Every byte 0 to 9 (as unsigned bytes: anything below '0' wrapped above 9).
  const __m128i nove = _mm_set1_epi8(9);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(d, nove), nove)) != 0xFFFF) return false;
  const __m128i oito = DuasVezesOito(d);
  const auto alto = static_cast<std::uint32_t>(_mm_cvtsi128_si32(oito));
  const auto baixo = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(oito, 4)));
  v = std::uint64_t{alto} * 100000000ULL + baixo;
  return true;
}
#endif
}  // namespace detail
// The usual fields, digits from end to end or blanks from end to end, are
// read inline (a return reads nine amounts a title); anything else takes the
// full path. The field is taken from where its positions (constants, in a
// reader's calls) put it inside the line's known ASCII start, so that its
// width and whether 16 bytes of the line end with it are settled when the
// reader is compiled; any other line goes to the full path, which gives the
// same.
[[gnu::always_inline]] inline Money Valor(const reg::LineReader& linha, int first, int last, std::string_view campo) {
  if (first < 1 || last < first || !linha.AsciiThrough(last)) return detail::ValorCompleto(linha, first, last, campo);
  const std::string_view s(linha.Line().data() + (first - 1), static_cast<std::size_t>(last - first + 1));
  if (s.size() >= 8 && s.size() <= 16) {
    std::uint64_t centavos = 0;
#if defined(__SSE2__)
    if (last >= 16 ? detail::Digitos16Juntos(s.data() + s.size(), s.size(), centavos)
                   : reg::detail::Digits16(s.data(), s.size(), centavos))
      return Money::FromCents(static_cast<std::int64_t>(centavos));
#else
    if (reg::detail::Digits16(s.data(), s.size(), centavos)) return Money::FromCents(static_cast<std::int64_t>(centavos));
#endif
    constexpr std::uint64_t kBrancos = 0x2020202020202020ULL;
    if (reg::detail::Load8(s.data()) == kBrancos && reg::detail::Load8(s.data() + s.size() - 8) == kBrancos)
      return Money();
  } else if constexpr (std::endian::native == std::endian::little) {
    // A shorter field (a fee of 7 digits) with at least 8 bytes of its line
    // up to its end: the word that ends with it, the bytes before it taken
    // as '0'.
    const std::size_t antes = 8 - s.size();
    if (!s.empty() && static_cast<std::size_t>(first - 1) >= antes) {
      const std::uint64_t outros = (std::uint64_t{1} << (8 * antes)) - 1;
      std::uint64_t centavos = 0;
      if (reg::detail::Digits8((reg::detail::Load8(s.data() + s.size() - 8) & ~outros) | (0x3030303030303030ULL & outros),
                               centavos))
        return Money::FromCents(static_cast<std::int64_t>(centavos));
    }
  }
  return detail::ValorCompleto(linha, first, last, campo);
}
// Two amount fields of the same width, 9 to 16 (a detail's amounts of 13
// digits), read as Valor reads each, the first before the second. The usual
// pair, digits whose first ones (all but the last eight) are zeros (any
// amount under a million), is checked and converted at once, the last eight
// digits of both in one vector; any other goes to Valor field by field, in
// order, so a refusal names the same field.
struct CampoValor {
  int first, last;
  std::string_view campo;
};
[[gnu::always_inline]] inline std::pair<Money, Money> DoisValores(const reg::LineReader& linha, CampoValor a,
                                                                  CampoValor b) {
#if defined(__SSE2__)
  if constexpr (std::endian::native == std::endian::little) {
    const int n = a.last - a.first + 1;
    if (n > 8 && n <= 16 && b.last - b.first + 1 == n && a.first >= 1 && b.first >= 1 &&
        linha.AsciiThrough(std::max(a.last, b.last))) {
      const char* pa = linha.Line().data() + (a.first - 1);
      const char* pb = linha.Line().data() + (b.first - 1);
      const auto resto = static_cast<std::size_t>(n - 8);  // the leading digits that must be zeros
      constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
      const std::uint64_t lidos = resto >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * resto)) - 1;
      if ((((reg::detail::Load8(pa) ^ kZeros) | (reg::detail::Load8(pb) ^ kZeros)) & lidos) == 0) {
        const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + resto)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + resto)));
        const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
        // Every byte 0 to 9 (as unsigned bytes: anything below '0' wrapped above 9).
        const __m128i nove = _mm_set1_epi8(9);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(d, nove), nove)) == 0xFFFF) {
          const __m128i oito = detail::DuasVezesOito(d);
          return {Money::FromCents(static_cast<std::uint32_t>(_mm_cvtsi128_si32(oito))),
                  Money::FromCents(static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(oito, 4))))};
        }
      }
    }
  }
#endif
  const Money primeiro = Valor(linha, a.first, a.last, a.campo);
  return {primeiro, Valor(linha, b.first, b.last, b.campo)};
}
// A number field (an occurrence code, a count, a sequence): its digits, 0
// when it is blank from end to end, as the layouts write "none"; anything
// else (a blank among digits too) refused as Valor refuses it.
// A field of digits only (the usual one) is read inline, the rest by the
// full path.
namespace detail {
std::int64_t NumeroCompleto(const reg::LineReader& linha, int first, int last, std::string_view campo);
std::string_view DigitosCompleto(int numeroLinha, std::string_view valor, std::string_view campo);
}  // namespace detail
[[gnu::always_inline]] inline std::int64_t Numero(const reg::LineReader& linha, int first, int last,
                                                  std::string_view campo) {
  const std::string_view s = linha.Raw(first, last, campo);
  if (std::uint64_t v = 0; reg::detail::Digits16(s.data(), s.size(), v)) return static_cast<std::int64_t>(v);
  return detail::NumeroCompleto(linha, first, last, campo);
}
// A number read from the file as a text (a "nosso número", an agreement, an
// account), which must keep every character it holds: digits with blanks
// (never control characters) around them, or nothing; anything else
// refused naming the line and the field:
// "Linha 7, campo nosso número: "0000000000X" não é um número". Returns the
// value as given.
[[gnu::always_inline]] inline std::string_view Digitos(int numeroLinha, std::string_view valor,
                                                       std::string_view campo) {
  if (std::uint64_t v = 0; reg::detail::Digits16(valor.data(), valor.size(), v)) return valor;
  return detail::DigitosCompleto(numeroLinha, valor, campo);
}
// The title's nosso número from a return's field: Digitos' check and
// refusal ("Linha 7, campo nosso número: ..."), then SetNossoNumero. A field
// of digits only (the usual one) goes to the title as it is, without the
// title looking at its characters again.
[[gnu::always_inline]] inline void NossoNumero(TBolTitulo& titulo, int numeroLinha, std::string_view valor) {
  if (std::uint64_t v = 0; reg::detail::Digits16(valor.data(), valor.size(), v))
    titulo.SetNossoNumeroDigitos(valor);
  else
    titulo.SetNossoNumero(detail::DigitosCompleto(numeroLinha, valor, "nosso número"));
}
// NossoNumero for a reader that keeps the layout's maximum width:
// `maximo(digitos)` gives the title's CalcularTamMaximoNossoNumero for a
// field of digits only, asked for where the title would ask for it.
template <class Maximo>
[[gnu::always_inline]] inline void NossoNumero(TBolTitulo& titulo, int numeroLinha, std::string_view valor,
                                               Maximo&& maximo) {
  if (std::uint64_t v = 0; reg::detail::Digits16(valor.data(), valor.size(), v))
    titulo.SetNossoNumeroDigitos(valor, maximo(valor));
  else
    titulo.SetNossoNumero(detail::DigitosCompleto(numeroLinha, valor, "nosso número"));
}
namespace detail {
// No date, for the paths of DataInformada (a date may be negative: before
// 30 Dec 1899).
inline constexpr std::int64_t kSemData = INT64_MIN;
// DataInformada's full path: the date, or kSemData.
// Refuses digits that form no calendar date (31/02, month 13, day 0):
// "Linha 7, campo data do crédito (posições 296 a 301): "310225" não é uma
// data do calendário".
[[noreturn, gnu::cold]] void DataImpossivel(const reg::LineReader& linha, int first, int last, std::string_view campo);
std::int64_t DataInformadaCompleta(const reg::LineReader& linha, int first, int last, std::string_view formato,
                                   std::string_view campo);
// Six digits ddmmyy at s, read as one word with the two bytes before them
// (`s` is at least two bytes into its line) taken as '0': the word's digit
// pairs are then 00, dd, mm and yy, each in a byte of its own, with no
// division. False when one of the six is not a digit.
[[gnu::always_inline]] inline bool DataCurta(const char* s, std::int64_t& data) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    constexpr std::uint64_t kAltos = 0xF0F0F0F0F0F0F0F0ULL, kTres = 0x3030303030303030ULL;
    const std::uint64_t x = (reg::detail::Load8(s - 2) & ~std::uint64_t{0xFFFF}) | 0x3030;
    if ((x & kAltos) != kTres || ((x + 6 * reg::detail::kOnes) & kAltos) != kTres) return false;
    const std::uint64_t d = x - kTres;
    const std::uint64_t pares = reg::detail::PairsOfDigits(d);
    const auto dia = static_cast<int>((pares >> 16) & 0xFF), mes = static_cast<int>((pares >> 32) & 0xFF),
               yy = static_cast<int>(pares >> 48);
    data = (dia | mes | yy) == 0 ? kSemData : DataDoSeculo(yy, mes, dia);  // yy is 20yy
    return true;
  }
}
// Eight digits ddmmyyyy at s, read as one word: its digit pairs are dd, mm,
// the century and yy, each in a byte of its own, with no division. False
// when one of the eight is not a digit.
[[gnu::always_inline]] inline bool DataLonga(const char* s, std::int64_t& data) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    constexpr std::uint64_t kAltos = 0xF0F0F0F0F0F0F0F0ULL, kTres = 0x3030303030303030ULL;
    const std::uint64_t x = reg::detail::Load8(s);
    if ((x & kAltos) != kTres || ((x + 6 * reg::detail::kOnes) & kAltos) != kTres) return false;
    const std::uint64_t d = x - kTres;
    const std::uint64_t pares = reg::detail::PairsOfDigits(d);
    const auto dia = static_cast<int>(pares & 0xFF), mes = static_cast<int>((pares >> 16) & 0xFF),
               seculo = static_cast<int>((pares >> 32) & 0xFF), yy = static_cast<int>(pares >> 48);
    data = (dia | mes | seculo | yy) == 0 ? kSemData
           : seculo == 20                 ? DataDoSeculo(yy, mes, dia)
                                          : EncodeDate(100 * seculo + yy, mes, dia);
    return true;
  }
}
}  // namespace detail
// A date field that may be left unfilled, read once: no value when the
// field is blank or all zeros (the title keeps its own date), else the
// date. Refuses what Data refuses, and digits that form no calendar date
// (31/02, 00/00, month 13): a damaged date is never read as "no date".
// The usual fields, six or eight digits in the CNAB forms, are read here
// inline (a return reads three or four dates a title); the rest by the full
// path.
// Always inline, with both paths giving a plain number (kSemData for none)
// and the optional made from it last: the optional then stays in registers
// (an optional met from two paths is written to memory in two parts and read
// back whole, which stalls).
[[gnu::always_inline]] inline std::optional<TDate> DataInformada(const reg::LineReader& linha, int first, int last,
                                                                 std::string_view formato, std::string_view campo) {
  // As Valor: a field inside the line's known ASCII start is taken where
  // its positions put it, so that its width and place fold when the reader
  // is compiled; the same reading either way.
  const bool ascii = first >= 1 && last >= first && linha.AsciiThrough(last);
  const std::string_view s = ascii ? std::string_view(linha.Line().data() + (first - 1),
                                                      static_cast<std::size_t>(last - first + 1))
                                   : linha.Raw(first, last, campo);
  const std::ptrdiff_t antes = ascii ? first - 1 : s.data() - linha.Line().data();
  std::uint64_t numero = 0;
  const bool curta = s.size() == 6 && formato == "ddmmyy", longa = s.size() == 8 && formato == "ddmmyyyy";
  std::int64_t data;
  // A six-digit field past the line's first two bytes, and an eight-digit
  // one, is read as one word.
  if (!(curta && antes >= 2 && detail::DataCurta(s.data(), data)) && !(longa && detail::DataLonga(s.data(), data))) {
    if ((curta || longa) && reg::detail::Digits16(s.data(), s.size(), numero)) {
      const auto n = static_cast<int>(numero);
      // ddmmyy (yy is 20yy) or ddmmyyyy; DataDoSeculo is EncodeDate's value
      // for the years 2000 to 2099.
      const int ano = curta ? 2000 + n % 100 : n % 10000;
      const int mes = curta ? n / 100 % 100 : n / 10000 % 100, dia = curta ? n / 10000 : n / 1000000;
      data = numero == 0                  ? detail::kSemData
             : ano >= 2000 && ano <= 2099 ? detail::DataDoSeculo(ano - 2000, mes, dia)
                                          : EncodeDate(ano, mes, dia);
    } else {
      data = detail::DataInformadaCompleta(linha, first, last, formato, campo);
    }
  }
  if (data == detail::kSemData) return std::nullopt;
  if (data == 0) detail::DataImpossivel(linha, first, last, campo);  // digits of no calendar date
  return static_cast<TDate>(data);
}
// A date field: DataInformada's date, 0 when the field is unfilled.
[[gnu::always_inline]] inline TDate Data(const reg::LineReader& linha, int first, int last, std::string_view formato,
                                         std::string_view campo) {
  return DataInformada(linha, first, last, formato, campo).value_or(0);
}

// Runs `ler` for the line `numero` (1-based): an EBolError that does not
// already name its line (a setter's refusal, say) is raised again with
// "Linha N: " in front of its text.
[[noreturn]] void RelancarNaLinha(int numero, const EBolError& erro);
template <class F>
void NaLinha(int numero, F&& ler) {
  try {
    ler();
  } catch (const EBolError& e) {
    RelancarNaLinha(numero, e);
  }
}

// The beneficiary as the first detail "1" of a CNAB 400 return gives it:
// its document and the agency and account it is read against. A return
// without any detail "1" before its trailer has no title and nothing to
// compare or to take (`temDetalhe` false, the texts empty).
struct Beneficiario400 {
  bool temDetalhe = false;
  int numeroLinha = 0;  // 1-based line of that detail
  bool cpf = false;     // the document is a CPF (else a CNPJ)
  std::string documento, agencia, conta, contaDigito;
};

// Finds the first detail "1" before the trailer (details of other types
// hold other fields at those positions) and lets `ler(linha, beneficiario)`
// take the fields from it at the bank's positions.
template <class F>
Beneficiario400 LerBeneficiario400(const TBolLinhasRetorno& ARetorno, F&& ler) {
  Beneficiario400 b;
  std::size_t i = 1;
  while (i + 1 < ARetorno.size() && !StartsWith(ARetorno[i], "1")) ++i;
  b.temDetalhe = i + 1 < ARetorno.size();
  b.numeroLinha = static_cast<int>(i) + 1;
  if (b.temDetalhe) ler(reg::LineReader(ARetorno[i], b.numeroLinha), b);
  return b;
}

// Gives the component's beneficiary what a CNAB 400 return says of it: the
// person type of the document, and where the component takes the
// beneficiary from the return (LeCedenteRetorno) the company code (when
// `codigoEmpresa` is given), the name, the document (an invalid one keeps the
// old value), the agency and the account (a refusal names the detail's line).
void AssumirBeneficiario400(TBolBoleto& boleto, const Beneficiario400& b, const std::string* codigoEmpresa,
                            const std::string& nomeEmpresa);

// Reads the details "1" between the header and the trailer (the last line),
// each into a new title of the component's list, which is cleared first;
// details of other types are passed over. A detail of fewer than 400
// characters raises EBolError (ExigirLargura, naming `registro`), and an
// EBolError of `ler(linha, titulo)` gets the line's number (NaLinha).
template <class F>
void LerDetalhes400(TBolBoleto& boleto, const TBolLinhasRetorno& ARetorno, std::string_view registro, F&& ler) {
  boleto.ListadeBoletos().Clear();
  for (std::size_t i = 1; i + 1 < ARetorno.size(); ++i) {
    const std::string_view linha = ARetorno[i];
    if (!StartsWith(linha, "1")) continue;
    const int numero = static_cast<int>(i) + 1;
    const reg::LineReader r(linha, numero, ARetorno.Ascii());
    ExigirLargura(r, 400, registro);
    TBolTitulo& titulo = boleto.CriarTituloNaLista();
    NaLinha(numero, [&] { ler(r, titulo); });
  }
}

// The titles of a reader of the whole file, made one by one in the list.
struct TitulosNaLista {
  TBolBoleto& boleto;
  TBolTitulo& operator()() const { return boleto.CriarTituloNaLista(); }
};

// Whether line i of a CNAB 240 return holds `segmento` (one character) at
// position 14, as a reg::LineReader over it reads it; false for a line that
// does not reach it.
inline bool Segmento240(const TBolLinhasRetorno& linhas, std::size_t i, char segmento) {
  const std::string_view linha = linhas[i];
  if (linhas.Ascii()) return linha.size() >= 14 && linha[13] == segmento;
  const reg::LineReader r(linha, static_cast<int>(i) + 1);
  return r.Reaches(14) && r.Raw(14, 14) == std::string_view(&segmento, 1);
}

// Reads the lines of a return between its header and its last line (the
// trailer), [1, size - 1), with `ler(de, ate, titulo)`, which
// reads them in order and calls titulo() for each new title of the list (as
// TBolBoleto::CriarTituloNaLista), once on each line `abre(i)` is true for
// and on no other line. A long return (TBolBoleto::PartesDaLeitura) is read
// in parts side by side (TBolBoleto::LerEmPartes): `abre` is then called on
// several threads at once, and `ler` for each part, which begins at a line
// that opens a title (the first at `de`), on a thread of its own. It must
// then write nothing but the titles it is given and what the layout keeps
// apart for each part (TBolBancoClass::LeRetornoEmPartes). When a part
// fails, the file is read again as a whole, so that the failure is the one a
// reading of the whole file meets first, and the titles are the same either
// way.
template <class Abre, class Ler>
void LerTitulos(TBolBoleto& boleto, const TBolLinhasRetorno& linhas, Abre&& abre, Ler&& ler) {
  const std::size_t de = 1, ate = std::max<std::size_t>(linhas.size(), 1) - 1;
  if (const int n = boleto.PartesDaLeitura(ate > de ? ate - de : 0); n > 1) {
    const auto contar = [&](std::size_t d, std::size_t a) {
      TBolBoleto::Contagem c{a, 0};
      for (std::size_t i = d; i < a; ++i) {
        if (!abre(i)) continue;
        if (c.titulos++ == 0) c.primeira = i;
      }
      return c;
    };
    if (boleto.LerEmPartes(de, ate, n, contar,
                           [&](std::size_t d, std::size_t a, TBolTitulosDaParte& t) { ler(d, a, t); }))
      return;
  }
  TitulosNaLista titulo{boleto};
  ler(de, ate, titulo);
}

// Empties the component's title list unless Concluir() was called: a reader
// that fails leaves no half-filled list.
class ListaVaziaSeFalhar {
 public:
  explicit ListaVaziaSeFalhar(TListadeBoletos& lista) : lista_(lista) {}
  ~ListaVaziaSeFalhar() {
    if (!concluida_) lista_.Clear();
  }
  ListaVaziaSeFalhar(const ListaVaziaSeFalhar&) = delete;
  ListaVaziaSeFalhar& operator=(const ListaVaziaSeFalhar&) = delete;
  void Concluir() { concluida_ = true; }

 private:
  TListadeBoletos& lista_;
  bool concluida_ = false;
};

}  // namespace bol::cnab
