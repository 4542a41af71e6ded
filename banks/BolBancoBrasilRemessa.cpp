// Banco do Brasil: CNAB 240 and CNAB 400 remittance records, as position
// tables of the record engine. Each table reads like the bank's layout: name,
// first and last position, picture, source.
//
// Allocation: a title's context holds a few short texts computed once per
// title (codes of one or two characters, the nosso-número field); the fields
// themselves are views into the title or built in the writer's scratch.
#include <algorithm>
#include <string>
#include <string_view>

#include "banks/BolBancoBrasil.h"
#include "banks/BolBancoComum.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;
using reg::Alpha;
using reg::AlphaRight;
using reg::Blanks;
using reg::Lit;
using reg::Num;
using reg::Zeros;
namespace febraban = cnab::febraban;

// Each thread gets its own writer, reused by every record this file writes, so threads never share
// one. The callers copy or append each written record before the next Write on it.
reg::LineWriter& Escritor() {
  thread_local reg::LineWriter w;
  return w;
}

// Joins records with a CRLF between them, never before the first or after the last. Example: ""
// then "P" gives "P"; then "Q" gives "P\r\nQ".
void Juntar(std::string& texto, std::string_view registro) {
  if (!texto.empty()) texto += "\r\n";
  texto.append(registro);
}

using banco_comum::Primeiro;

// The digits of a number without its leading zeros: what a narrower
// zero-filled field can hold without losing a digit.
std::string SemZerosAEsquerda(std::string_view s) {
  // Punctuation goes first, then the leading zeros. Example: "0123-4" gives "01234", then "1234".
  // An account of zeros only gives an empty text, which the zero-filled field writes as zeros.
  std::string d = OnlyNumbers(s);
  const auto p = d.find_first_not_of('0');
  return p == std::string::npos ? std::string() : d.substr(p);
}

// Also true for an empty text, so a title with no nosso número counts as unnumbered, just as one
// of zeros does.
bool SoZeros(std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; }

// The title's Carteira as an integer, 0 when it is not a number.
int64_t CarteiraNumero(const TBolTitulo& t) { return StrToInt64Def(Trim(t.Carteira()), 0); }

// Whole days from `inicio` to the later of two dates, when that is after it.
int64_t DiasAteMaiorData(TDate inicio, TDate a, TDate b) {
  // Example: inicio 100, a 110, b 105 gives 10. If neither date is after inicio, for instance both
  // zero, the result is 0.
  const TDate fim = std::max(a, b);
  return fim > inicio ? static_cast<int64_t>(fim) - inicio : 0;
}

// Weekdays d (Monday to Friday) with inicio < d <= fim.
int64_t DiasUteisApos(TDate inicio, TDate fim) {
  // Counts whole weeks at five weekdays each, then tests only the leftover days one by one with
  // IsWeekend. Example: inicio to fim is 10 days, which gives 5 for the week plus whichever of the
  // days inicio+8 to inicio+10 are weekdays.
  if (fim <= inicio) return 0;
  const int64_t total = static_cast<int64_t>(fim) - inicio;
  int64_t uteis = total / 7 * 5;
  for (int64_t d = inicio + total / 7 * 7 + 1; d <= fim; ++d)
    if (!IsWeekend(static_cast<TDate>(d))) ++uteis;
  return uteis;
}

// ===========================================================================
// CNAB 240
// ===========================================================================

// Movement code by the title's remittance command.
struct Movimento {
  // One command type and the two-character code it is written with.
  TO tipo;
  std::string_view codigo;
};
// Remittance commands of CNAB 240 that are not listed here are written as "01", and the writer
// then treats them as a registration.
constexpr Movimento kMovimentos240[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaConcederDesconto, "07"},
    {TO::toRemessaCancelarDesconto, "08"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaCancelarInstrucaoProtesto, "10"},
    {TO::toRemessaAlterarNomeEnderecoSacado, "12"},
    {TO::toRemessaDispensarJuros, "31"},
};

// Command code of a CNAB 400 detail.
constexpr Movimento kComandos400[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaAlterarControleParticipante, "07"},
    {TO::toRemessaAlterarNumeroControle, "08"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
    {TO::toRemessaCancelarInstrucaoProtesto, "10"},
    {TO::toRemessaDispensarJuros, "11"},
    {TO::toRemessaAlterarNomeEnderecoSacado, "12"},
    {TO::toRemessaConcederDesconto, "31"},
    {TO::toRemessaCancelarDesconto, "32"},
    {TO::toRemessaDispensarMulta, "36"},
    {TO::toRemessaDispensarPrazoLimiteRecebimento, "38"},
    {TO::toRemessaAlterarPrazoLimiteRecebimento, "39"},
    {TO::toRemessaAlterarModalidade, "40"},
};

// Linear search in which the first match wins. In the CNAB 400 table two types share "10".
template <std::size_t N>
std::string_view CodigoMovimento(const Movimento (&tabela)[N], TO tipo) {
  for (const Movimento& m : tabela)
    if (m.tipo == tipo) return m.codigo;
  // Any unlisted type gives "01", so both writers go on to add the registration extras: the
  // deadline days, and in CNAB 400 the fine record.
  return "01";  // registration, and any other command
}

// Kind of document of a CNAB 240 segment P.
struct Especie {
  // The species acronym, compared without regard to case.
  std::string_view especie;
  // The two-digit code that the layout writes for it.
  std::string_view codigo;
};
// CNAB 240 codes. A title whose species is missing from this table keeps its own text in positions
// 107-108.
constexpr Especie kEspecies240[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"}, {"DSI", "05"}, {"DR", "06"},
    {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},
    {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},  {"NS", "16"}, {"RC", "17"},  {"FAT", "18"},
    {"ND", "19"},  {"AP", "20"},  {"ME", "21"},  {"PC", "22"},
};
// CNAB 400 accepts fewer species. Any other species is written as "00" by the detail writer.
constexpr Especie kEspecies400[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"LC", "08"}, {"DS", "12"}, {"ND", "13"},
};

// Returns a pointer into the static table, so it stays valid, or nullptr when no acronym matches.
template <std::size_t N>
const Especie* ProcurarEspecie(const Especie (&tabela)[N], std::string_view especie) {
  for (const Especie& e : tabela)
    if (SameText(e.especie, especie)) return &e;
  return nullptr;
}

// File layout version and the batch version that goes with it; any other
// value of LayoutVersaoArquivo writes version 30.
struct Versao {
  // The file layout version written at 164-166.
  int arquivo;
  // The batch layout version that goes with it, handed to the shared batch header.
  int lote;
};
// Pairs of file version and batch version. The first pair is also the fallback.
constexpr Versao kVersoes[] = {{30, 20}, {40, 30}, {80, 40}, {82, 41}, {83, 42}, {84, 43}, {87, 45}};

// Example: 84 gives file 84 and batch 43. 50 is not listed, so it gives file 30 and batch 20.
Versao VersaoLayout(int arquivo) {
  for (const Versao& v : kVersoes)
    if (v.arquivo == arquivo) return v;
  return kVersoes[0];
}

// ---------------------------------------------------------------- CNAB 240

// The bank's code, at 1-3 of every CNAB 240 record, and the names the
// bank's manual gives the control fields.
constexpr reg::Literal kBanco = Lit("001");
// These texts name the shared control fields of every CNAB 240 record, including in the messages
// of a refused field.
constexpr febraban::Nomes kNomes{.banco = "código do banco",
                                 .reservado = "brancos",
                                 .versaoLote = "versão do layout do lote",
                                 .sequencia = "número do registro",
                                 .segmento = "segmento",
                                 .movimento = "código de movimento",
                                 .lotes = "quantidade de lotes"};

// ---------------------------------------------------------------- headers

// File header and batch header: the shared ones (cnab::Header240) with what
// the manual changes: its names for the control fields and for every field a
// refusal names; the agreement block as agreement, "0014", portfolio (of the
// first title) and variation; the document, agreement, portfolio, variation,
// agency and account (digits) refused when they do not fit; no agency/account
// digit.

using H = cnab::Header240;
using cnab::Membro;

// File header (record type 0): zeros for the density, and the paperless
// collection mark of layout 030 in the reserved part.
constexpr reg::Field<H> kArquivoBrasil[] = {
    {"número de inscrição do cedente", 19, 32, Num, Membro<&H::cnpjcpf>, reg::Fail},
    {"convênio", 33, 41, Num, Membro<&H::convenio>, reg::Fail},
    {"cobrança cedente", 42, 45, Num, Lit("0014")},
    {"carteira", 46, 47, Alpha, Membro<&H::carteira>, reg::Fail},
    {"variação da carteira", 48, 50, Num, Membro<&H::modalidade>, reg::Fail},
    {"brancos", 51, 52, Alpha, Blanks},
    {"agência", 53, 57, Num, Membro<&H::agencia>, reg::Fail},
    {"conta corrente", 59, 70, Num, Membro<&H::conta>, reg::Fail},
    {"versão do layout do arquivo", 164, 166, Num, Membro<&H::versaoArquivo>},
    {"densidade de gravação", 167, 171, Num, Lit("00000")},
    {"brancos", 172, 191, Alpha, Blanks},
    {"zeros", 192, 211, Num, Zeros},
    {"brancos", 212, 222, Alpha, Blanks},
    {"identificação cobrança sem papel", 223, 225, Alpha,
     [](const H& c) { return std::string_view(c.versaoArquivo == 30 ? "CSP" : ""); }},
    {"uso exclusivo das VANs", 226, 228, Alpha,
     [](const H& c) { return std::string_view(c.versaoArquivo == 30 ? "000" : ""); }},
    {"brancos", 229, 240, Alpha, Blanks},
};
// Merges the bank's table into the shared file header. The shared part fills the positions the
// table leaves out.
constexpr auto kHeaderArquivo = cnab::HeaderArquivo240(kArquivoBrasil, {.nomes = kNomes});
// A 240-wide record with the Upper option. The e-mail field of segment S opts out of it with
// KeepCase.
constexpr reg::Record kRegHeaderArquivo{"header de arquivo CNAB 240", 240, kHeaderArquivo, reg::Upper};

// Batch header (record type 1): "TS" for a test remittance.
constexpr reg::Field<H> kLoteBrasil[] = {
    {"número de inscrição do cedente", 19, 33, Num, Membro<&H::cnpjcpf>, reg::Fail},
    {"convênio", 34, 42, Num, Membro<&H::convenio>, reg::Fail},
    {"cobrança cedente", 43, 46, Num, Lit("0014")},
    {"carteira", 47, 48, Alpha, Membro<&H::carteira>, reg::Fail},
    {"variação da carteira", 49, 51, Num, Membro<&H::modalidade>, reg::Fail},
    {"remessa de teste", 52, 53, Alpha, [](const H& c) { return std::string_view(c.homologacao ? "TS" : ""); }},
    {"agência", 54, 58, Num, Membro<&H::agencia>, reg::Fail},
    {"conta corrente", 60, 71, Num, Membro<&H::conta>, reg::Fail},
    {"número remessa", 184, 191, Num, Membro<&H::numeroRemessa>},
};
// The shared batch header with this bank's positions 19-71 and 184-191.
constexpr auto kHeaderLote = cnab::HeaderLote240(kLoteBrasil, {.nomes = kNomes});
constexpr reg::Record kRegHeaderLote{"header de lote CNAB 240", 240, kHeaderLote, reg::Upper};

// ---------------------------------------------------------------- segments

struct Segmento240 {
  // A title's context, filled once per title by the CNAB 240 writer. Every segment reads the same
  // context.
  const TBolTitulo* titulo = nullptr;
  // Points to the beneficiary of the component, valid only while the writer runs.
  const TBolCedente* cedente = nullptr;
  int64_t registro = 0;  // number of the record in the batch
  // Movement code from the CNAB 240 table, "01" when the command is not listed.
  std::string_view movimento;
  // The beneficiary's agency as digits only, refused by the field when it does not fit.
  std::string agencia;  // digits
  std::string_view digitoAgencia;
  std::string conta;  // digits
  std::string_view digitoConta;
  std::string nossoNumero;  // positions 38-57
  // Overwritten by the writer for each title.
  char carteira = '7';
  std::string tipoDocumento;
  std::string_view emissao;
  std::string_view especie;
  // Overwritten from the title's mora code, which is first given a default when empty.
  char codigoMora = '3';
  // Shared by segment P and by discounts 2 and 3 in segment R.
  char codigoDesconto = '0';
  // Stays zero unless the title has both a discount value and a date.
  TDate dataDesconto = 0;
  // Stays '3' with zero days unless a protest or negativation with a positive day count is found.
  char codigoProtesto = '3';
  // Protest days, or negativation days when the code is '8'.
  int64_t diasProtesto = 0;
  int64_t diasBaixa = -1;  // -1: blanks
  // "0" when no guarantor document is given, else "1" or "2".
  std::string_view tipoAvalista;
};

// Dereferences titulo, so it must be set before any field is written.
const TBolTitulo& T(const Segmento240& c) { return *c.titulo; }
// Also needs the title's Sacado pointer to be set.
const TBolSacado& Sacado(const Segmento240& c) { return *c.titulo->Sacado; }
using banco_comum::Positivo;

// The control fields of every detail segment; each segment's own fields
// replace the rest (Override).
constexpr febraban::Controle<Segmento240> kControle{
    kBanco, [](const Segmento240& c) { return c.registro; }, [](const Segmento240& c) { return c.movimento; },
    kNomes};

// Segment P
constexpr reg::Field<Segmento240> kCamposSegmentoP[] = {
    {"agência", 18, 22, Num, [](const Segmento240& c) { return std::string_view(c.agencia); }, reg::Fail},
    {"dígito da agência", 23, 23, Alpha, [](const Segmento240& c) { return c.digitoAgencia; }},
    {"conta corrente", 24, 35, Num, [](const Segmento240& c) { return std::string_view(c.conta); }, reg::Fail},
    {"dígito da conta", 36, 36, Alpha, [](const Segmento240& c) { return c.digitoConta; }},
    {"brancos", 37, 37, Alpha, Blanks},
    {"nosso número", 38, 57, Alpha, [](const Segmento240& c) { return std::string_view(c.nossoNumero); }, reg::Fail},
    {"código da carteira", 58, 58, Alpha, [](const Segmento240& c) { return c.carteira; }},
    {"forma de cadastramento", 59, 59, Num, Lit("1")},
    {"tipo de documento", 60, 60, Alpha, [](const Segmento240& c) { return std::string_view(c.tipoDocumento); }},
    {"emissão e distribuição do bloqueto", 61, 62, Num, [](const Segmento240& c) { return c.emissao; }},
    {"número do documento", 63, 77, Alpha, [](const Segmento240& c) { return std::string_view(T(c).NumeroDocumento); }},
    {"vencimento", 78, 85, reg::Date("ddmmyyyy"), [](const Segmento240& c) { return T(c).Vencimento(); }},
    {"valor do título", 86, 100, Num(2), [](const Segmento240& c) { return T(c).ValorDocumento(); }},
    {"agência cobradora", 101, 105, Num, Lit("00000")},
    {"dígito da agência cobradora", 106, 106, Alpha, Blanks},
    {"espécie do título", 107, 108, Alpha, [](const Segmento240& c) { return c.especie; }},
    {"aceite", 109, 109, Alpha,
     [](const Segmento240& c) { return T(c).Aceite == TBolAceiteTitulo::atSim ? 'A' : 'N'; }},
    {"data de emissão", 110, 117, reg::Date("ddmmyyyy"), [](const Segmento240& c) { return T(c).DataDocumento; }},
    {"código de juros de mora", 118, 118, Alpha, [](const Segmento240& c) { return c.codigoMora; }},
    {"data de juros de mora", 119, 126, reg::Date("ddmmyyyy"),
     [](const Segmento240& c) {
       // A mora date is written only when the title has both a positive mora value and a date.
       // Otherwise the date is zero.
       return T(c).ValorMoraJuros > Money() && T(c).DataMoraJuros > 0 ? T(c).DataMoraJuros : TDate(0);
     }},
    {"juros de mora por dia/taxa", 127, 141, Num(2), [](const Segmento240& c) { return Positivo(T(c).ValorMoraJuros); }},
    {"código do desconto", 142, 142, Alpha, [](const Segmento240& c) { return c.codigoDesconto; }},
    {"data do desconto", 143, 150, reg::Date("ddmmyyyy"), [](const Segmento240& c) { return c.dataDesconto; }},
    {"valor do desconto", 151, 165, Num(2), [](const Segmento240& c) { return Positivo(T(c).ValorDesconto); }},
    {"valor do IOF", 166, 180, Num(2), [](const Segmento240& c) { return T(c).ValorIOF; }},
    {"valor do abatimento", 181, 195, Num(2), [](const Segmento240& c) { return T(c).ValorAbatimento; }},
    {"uso da empresa", 196, 220, Alpha, [](const Segmento240& c) { return std::string_view(T(c).SeuNumero); }},
    {"código para protesto", 221, 221, Alpha, [](const Segmento240& c) { return c.codigoProtesto; }},
    {"prazo para protesto", 222, 223, Num, [](const Segmento240& c) { return c.diasProtesto; }},
    {"código para baixa/devolução", 224, 224, Num, Lit("0")},
    {"prazo para baixa/devolução", 225, 227, Alpha,
     [](const Segmento240& c, reg::Scratch& s) {
       // The three-character deadline, left-padded with '0'. -1 writes blanks. 5 gives "005", 42
       // gives "042", 123 gives "123". 1000 gives four characters, which the Fail option refuses.
       if (c.diasBaixa < 0) return s.Set("");
       s.Clear();
       if (c.diasBaixa < 100) s.Append('0');
       if (c.diasBaixa < 10) s.Append('0');
       return s.AppendInt(c.diasBaixa).View();
     },
     reg::Fail},
    {"código da moeda", 228, 229, Num, Lit("09")},
    {"número do contrato", 230, 239, Num, Zeros},
    {"uso livre banco/empresa", 240, 240, Alpha, Blanks},
};
// The generic segment 'P' carries the control fields, and this table replaces the rest. The
// static_assert then checks at compile time that all 240 positions are covered.
constexpr auto kSegmentoP = reg::Override(febraban::Segmento(kControle, 'P'), kCamposSegmentoP);
static_assert(reg::Covers(kSegmentoP, 240));
constexpr reg::Record kRegSegmentoP{"segmento P", 240, kSegmentoP, reg::Upper};

// Segment Q
constexpr reg::Field<Segmento240> kCamposSegmentoQ[] = {
    {"tipo de inscrição do sacado", 18, 18, Alpha,
     [](const Segmento240& c) { return Sacado(c).Pessoa == TBolPessoa::pJuridica ? '2' : '1'; }},
    {"número de inscrição do sacado", 19, 33, Num,
     [](const Segmento240& c, reg::Scratch& s) { return s.Digits(Sacado(c).CNPJCPF); }, reg::Fail},
    {"nome do sacado", 34, 73, Alpha, [](const Segmento240& c) { return std::string_view(Sacado(c).NomeSacado); }},
    {"endereço do sacado", 74, 113, Alpha,
     [](const Segmento240& c, reg::Scratch& s) {
       // Street, number and complement joined by single spaces without trimming. Example: "Rua A",
       // "10", "" gives "Rua A 10 ".
       const TBolSacado& p = Sacado(c);
       return s.Append(p.Logradouro).Append(' ').Append(p.Numero).Append(' ').Append(p.Complemento).View();
     }},
    {"bairro do sacado", 114, 128, Alpha, [](const Segmento240& c) { return std::string_view(Sacado(c).Bairro); }},
    {"CEP do sacado", 129, 136, Num, [](const Segmento240& c, reg::Scratch& s) { return s.Digits(Sacado(c).CEP); },
     reg::Fail},
    {"cidade do sacado", 137, 151, Alpha, [](const Segmento240& c) { return std::string_view(Sacado(c).Cidade); }},
    {"UF do sacado", 152, 153, Alpha, [](const Segmento240& c) { return std::string_view(Sacado(c).UF); }},
    {"tipo de inscrição do sacador/avalista", 154, 154, Alpha, [](const Segmento240& c) { return c.tipoAvalista; }},
    {"número de inscrição do sacador/avalista", 155, 169, Num,
     [](const Segmento240& c, reg::Scratch& s) { return s.Digits(Sacado(c).SacadoAvalista.CNPJCPF); }, reg::Fail},
    {"nome do sacador/avalista", 170, 209, Alpha,
     [](const Segmento240& c) { return std::string_view(Sacado(c).SacadoAvalista.NomeAvalista); }},
    {"banco correspondente", 210, 212, Num, Lit("000")},
    {"brancos", 213, 240, Alpha, Blanks},
};
// Segment 'Q' with the payer's and guarantor's data over the shared control fields.
constexpr auto kSegmentoQ = reg::Override(febraban::Segmento(kControle, 'Q'), kCamposSegmentoQ);
static_assert(reg::Covers(kSegmentoQ, 240));
constexpr reg::Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, reg::Upper};

// The second discount date is written only when its value is positive and its date is strictly
// after the first. Example: both dates 10 gives zero.
TDate DataDesconto2(const Segmento240& c) {
  const TBolTitulo& t = T(c);
  return t.ValorDesconto2 > Money() && t.DataDesconto2 > t.DataDesconto ? t.DataDesconto2 : 0;
}
// The same rule for the third discount, compared with the second date.
TDate DataDesconto3(const Segmento240& c) {
  const TBolTitulo& t = T(c);
  return t.ValorDesconto3 > Money() && t.DataDesconto3 > t.DataDesconto2 ? t.DataDesconto3 : 0;
}
// The fine in cents of a percentage point (or of the amount, when fixed).
int64_t MultaCentesimos(const TBolTitulo& t) {
  // The percentage is turned into hundredths. Example: 2.5 gives 250. The field is a plain Num, so
  // it holds 250.
  return t.PercentualMulta > 0 ? Money::FromDouble(t.PercentualMulta).ToCents() : 0;
}

// Segment R
constexpr reg::Field<Segmento240> kCamposSegmentoR[] = {
    {"código do desconto 2", 18, 18, Alpha, [](const Segmento240& c) { return c.codigoDesconto; }},
    {"data do desconto 2", 19, 26, reg::Date("ddmmyyyy"), [](const Segmento240& c) { return DataDesconto2(c); }},
    {"valor do desconto 2", 27, 41, Num(2), [](const Segmento240& c) { return Positivo(T(c).ValorDesconto2); }},
    {"código do desconto 3", 42, 42, Alpha, [](const Segmento240& c) { return c.codigoDesconto; }},
    {"data do desconto 3", 43, 50, reg::Date("ddmmyyyy"), [](const Segmento240& c) { return DataDesconto3(c); }},
    {"valor do desconto 3", 51, 65, Num(2), [](const Segmento240& c) { return Positivo(T(c).ValorDesconto3); }},
    {"código da multa", 66, 66, Alpha,
     [](const Segmento240& c) {
       // Fine code: '1' when MultaValorFixo, '2' otherwise, and '0' when there is no positive
       // percentage.
       const TBolTitulo& t = T(c);
       return t.PercentualMulta > 0 ? (t.MultaValorFixo ? '1' : '2') : '0';
     }},
    {"data da multa", 67, 74, reg::Date("ddmmyyyy"),
     [](const Segmento240& c) { return T(c).PercentualMulta > 0 ? T(c).DataMulta : TDate(0); }},
    {"valor/percentual da multa", 75, 89, Num, [](const Segmento240& c) { return MultaCentesimos(T(c)); }},
    {"brancos", 90, 99, Alpha, Blanks},
    {"mensagem 3", 100, 139, Alpha,
     [](const Segmento240& c) {
       // Only the first message line is written, and nothing when there are no messages.
       return T(c).Mensagem.empty() ? std::string_view() : std::string_view(T(c).Mensagem.front());
     },
     reg::KeepWords},
    {"brancos", 140, 199, Alpha, Blanks},
    {"zeros", 200, 231, Num, Zeros},
    {"brancos", 232, 240, Alpha, Blanks},
};
// Segment 'R' carries discounts 2 and 3, the fine and one message line.
constexpr auto kSegmentoR = reg::Override(febraban::Segmento(kControle, 'R'), kCamposSegmentoR);
static_assert(reg::Covers(kSegmentoR, 240));
constexpr reg::Record kRegSegmentoR{"segmento R", 240, kSegmentoR, reg::Upper};

// Segment S: the payer's e-mail, for a title the bank e-mails.
constexpr reg::Field<Segmento240> kCamposSegmentoS[] = {
    {"tipo de impressão", 18, 18, Num, Lit("8")},
    {"zeros", 19, 20, Num, Lit("00")},
    {"e-mail do sacado", 21, 160, Alpha, [](const Segmento240& c) { return std::string_view(Sacado(c).Email); },
     reg::KeepCase},
    {"zeros", 161, 162, Num, Lit("00")},
    {"brancos", 163, 240, Alpha, Blanks},
};
// Segment 'S' is written only for titles the bank e-mails, see the transaction writer.
constexpr auto kSegmentoS = reg::Override(febraban::Segmento(kControle, 'S'), kCamposSegmentoS);
static_assert(reg::Covers(kSegmentoS, 240));
constexpr reg::Record kRegSegmentoS{"segmento S", 240, kSegmentoS, reg::Upper};

// ---------------------------------------------------------------- trailers

struct Trailer240 {
  // Holds 3 per title plus 1 per e-mailed title, as worked out by the trailer writer.
  int64_t registrosLote = 0;  // detail records of the batch
};

// Batch trailer (record type 5)
constexpr reg::Field<Trailer240> kCamposTrailerLote[] = {
    {"quantidade de registros do lote", 18, 23, Num, [](const Trailer240& c) { return c.registrosLote + 2; }},
    {"quantidade de títulos em cobrança simples", 24, 29, Num, Zeros},
    {"valor dos títulos em cobrança simples", 30, 46, Num, Zeros},
    {"quantidade de títulos em cobrança vinculada", 47, 52, Num, Zeros},
    {"valor dos títulos em cobrança vinculada", 53, 69, Num, Zeros},
    {"quantidade de títulos em cobrança caucionada", 70, 75, Num, Zeros},
    {"valor dos títulos em cobrança caucionada", 76, 92, Num, Zeros},
    {"quantidade de títulos em cobrança descontada", 93, 98, Num, Zeros},
    {"valor dos títulos em cobrança descontada", 99, 115, Num, Zeros},
    {"brancos", 116, 240, Alpha, Blanks},
};
// The batch count adds the batch header and trailer. Example: two titles without e-mail give 6 + 2
// = 8.
constexpr auto kTrailerLote = reg::Override(febraban::TrailerLote<Trailer240>(kBanco, kNomes), kCamposTrailerLote);
static_assert(reg::Covers(kTrailerLote, 240));
constexpr reg::Record kRegTrailerLote{"trailer de lote CNAB 240", 240, kTrailerLote, reg::Upper};

// File trailer (record type 9)
// The batch's records and the file's header and trailer; blanks after them.
constexpr reg::Field<Trailer240> kSemContas[] = {
    {"brancos", 30, 240, Alpha, Blanks},
};
// The file count adds the file and batch headers and trailers. Two titles without e-mail give 6 +
// 4 = 10.
constexpr auto kTrailerArquivo = reg::Override(
    febraban::TrailerArquivo<Trailer240>(kBanco, [](const Trailer240& c) { return c.registrosLote + 4; }, kNomes),
    kSemContas);
static_assert(reg::Covers(kTrailerArquivo, 240));
constexpr reg::Record kRegTrailerArquivo{"trailer de arquivo CNAB 240", 240, kTrailerArquivo, reg::Upper};

// ===========================================================================
// CNAB 400
// ===========================================================================

struct Header400 {
  // Context of the CNAB 400 header record, built once per file.
  const TBolCedente* cedente = nullptr;
  std::string agencia;  // digits without leading zeros
  std::string_view digitoAgencia;
  std::string conta;  // digits without leading zeros
  std::string_view digitoConta;
  std::string_view convenio;  // trimmed
  // True when the trimmed convenio has more than 6 characters. Then 41-46 holds zeros and the
  // convenio goes to 130-136.
  bool convenioLongo = false;
  std::string nomeBanco;
  TDate data = 0;
  int64_t numeroRemessa = 0;
};

// Header (record type 0)
constexpr reg::Field<Header400> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal serviço", 12, 26, Alpha, Lit("COBRANCA")},
    {"prefixo da agência", 27, 30, Num, [](const Header400& c) { return std::string_view(c.agencia); }, reg::Fail},
    {"dígito da agência", 31, 31, Alpha, [](const Header400& c) { return c.digitoAgencia; }},
    {"conta corrente", 32, 39, Num, [](const Header400& c) { return std::string_view(c.conta); }, reg::Fail},
    {"dígito da conta", 40, 40, Alpha, [](const Header400& c) { return c.digitoConta; }},
    {"convênio", 41, 46, Num,
     [](const Header400& c) { return c.convenioLongo ? std::string_view("000000") : c.convenio; }, reg::Fail},
    {"nome do cedente", 47, 76, Alpha, [](const Header400& c) { return std::string_view(c.cedente->Nome); }},
    {"código do banco", 77, 79, Num, Lit("001")},
    {"nome do banco", 80, 94, Alpha, [](const Header400& c) { return std::string_view(c.nomeBanco); }},
    {"data de gravação", 95, 100, reg::Date("ddmmyy"), [](const Header400& c) { return c.data; }},
    {"sequencial da remessa", 101, 107, Num, [](const Header400& c) { return c.numeroRemessa; }},
    {"brancos", 108, 129, Alpha, Blanks},
    {"convênio líder", 130, 136, Alpha,
     [](const Header400& c, reg::Scratch& s) {
       // A long convenio is left-padded to 7 in the leader field. For a short one the field is
       // empty.
       return c.convenioLongo ? s.Set(PadLeft(c.convenio, 7)) : s.Set("");
     },
     reg::Fail},
    {"brancos", 137, 394, Alpha, Blanks},
    {"número sequencial do registro", 395, 400, Num, Lit("000001")},
};
static_assert(reg::Covers(kHeader400, 400));
constexpr reg::Record kRegHeader400{"header CNAB 400", 400, kHeader400, reg::Upper};

// A title's context for the CNAB 400 detail and fine records. Every text the fields view must
// outlive the Write calls.
struct Detalhe400 {
  const TBolTitulo* titulo = nullptr;
  const TBolCedente* cedente = nullptr;
  // "01" for a natural-person beneficiary. Any other kind gives "02".
  std::string_view tipoInscricao;  // "01" or "02"
  std::string cnpjcpf;             // digits
  std::string agencia;             // digits
  std::string_view digitoAgencia;
  // Leading zeros removed, so the 8-digit field zero-fills from the left again.
  std::string conta;  // digits without leading zeros
  std::string_view digitoConta;
  // The trimmed convenio, right-aligned in its field.
  std::string_view convenio;  // trimmed
  // 11 characters for type "1" and 17 for type "7", or all zeros when the bank numbers the title.
  std::string nossoNumero;    // full number, or zeros
  std::string_view digito;    // check digit of type "1", or a blank
  // Set only when the guarantor has a document and no message fills the observation field.
  bool avalista = false;      // the guarantor is written in the observation
  std::string modalidade;     // trimmed
  std::string_view tipoCobranca;
  std::string_view comando;
  std::string_view especie;
  std::string instrucoes;     // 4 characters
  std::string dataDesconto;   // 6 characters
  std::string diasProtesto;   // text P, or the negativation days
  std::string observacao;
  std::string diasLimite;     // 3 characters: blanks or days
  int64_t sequencia = 0;
};

const TBolTitulo& T(const Detalhe400& c) { return *c.titulo; }
const TBolSacado& Sacado(const Detalhe400& c) { return *c.titulo->Sacado; }

// Payer kind: "01" for a natural person, "02" for a legal entity, "00" for anything else.
std::string_view TipoInscricaoSacado400(const Detalhe400& c) {
  switch (Sacado(c).Pessoa) {
    case TBolPessoa::pFisica: return "01";
    case TBolPessoa::pJuridica: return "02";
    default: return "00";
  }
}

// Detail of a convenio of up to six characters (record type 1). The type "7"
// record below changes positions 1 and 32 to 101 of it.
constexpr reg::Field<Detalhe400> kDetalhe400[] = {
    {"tipo de registro", 1, 1, Num, Lit("1")},
    {"tipo de inscrição do cedente", 2, 3, Num, [](const Detalhe400& c) { return c.tipoInscricao; }},
    {"número de inscrição do cedente", 4, 17, Num, [](const Detalhe400& c) { return std::string_view(c.cnpjcpf); },
     reg::Fail},
    {"prefixo da agência", 18, 21, Num, [](const Detalhe400& c) { return std::string_view(c.agencia); }, reg::Fail},
    {"dígito da agência", 22, 22, Alpha, [](const Detalhe400& c) { return c.digitoAgencia; }},
    {"conta corrente", 23, 30, Num, [](const Detalhe400& c) { return std::string_view(c.conta); }, reg::Fail},
    {"dígito da conta", 31, 31, Alpha, [](const Detalhe400& c) { return c.digitoConta; }},
    {"convênio", 32, 37, AlphaRight, [](const Detalhe400& c) { return c.convenio; }, reg::Fail},
    {"número de controle do participante", 38, 62, Alpha,
     [](const Detalhe400& c) { return std::string_view(T(c).SeuNumero); }},
    {"nosso número", 63, 73, AlphaRight, [](const Detalhe400& c) { return std::string_view(c.nossoNumero); },
     reg::Fail},
    {"dígito do nosso número", 74, 74, Alpha, [](const Detalhe400& c) { return c.digito; }},
    {"número da prestação", 75, 78, Num, Lit("0000")},
    {"brancos", 79, 81, Alpha, Blanks},
    {"indicativo de sacador/avalista", 82, 82, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.avalista ? "A" : ""); }},
    {"brancos", 83, 85, Alpha, Blanks},
    {"variação da carteira", 86, 88, Num, [](const Detalhe400& c) { return std::string_view(c.modalidade); },
     reg::Fail},
    {"zeros", 89, 101, Num, Zeros},
    {"tipo de cobrança", 102, 106, Alpha, [](const Detalhe400& c) { return c.tipoCobranca; }},
    {"carteira", 107, 108, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Carteira()); }, reg::Fail},
    {"comando", 109, 110, Num, [](const Detalhe400& c) { return c.comando; }},
    {"seu número", 111, 120, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).NumeroDocumento); }},
    {"data de vencimento", 121, 126, reg::Date("ddmmyy"), [](const Detalhe400& c) { return T(c).Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Detalhe400& c) { return T(c).ValorDocumento(); }},
    {"número do banco", 140, 142, Num, Lit("001")},
    {"prefixo da agência cobradora", 143, 146, Num, Lit("0000")},
    {"dígito da agência cobradora", 147, 147, Alpha, Blanks},
    {"espécie de título", 148, 149, Num, [](const Detalhe400& c) { return c.especie; }},
    {"aceite do título", 150, 150, Alpha,
     [](const Detalhe400& c) { return T(c).Aceite == TBolAceiteTitulo::atSim ? 'A' : 'N'; }},
    {"data de emissão", 151, 156, reg::Date("ddmmyy"), [](const Detalhe400& c) { return T(c).DataDocumento; }},
    {"instruções codificadas", 157, 160, Alpha, [](const Detalhe400& c) { return std::string_view(c.instrucoes); },
     reg::Fail},
    {"juros de mora por dia de atraso", 161, 173, Num(2), [](const Detalhe400& c) { return T(c).ValorMoraJuros; }},
    {"data limite para concessão de desconto", 174, 179, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.dataDesconto); }, reg::Fail},
    {"valor do desconto", 180, 192, Num(2), [](const Detalhe400& c) { return T(c).ValorDesconto; }},
    {"valor do IOF", 193, 205, Num(2), [](const Detalhe400& c) { return T(c).ValorIOF; }},
    {"valor do abatimento", 206, 218, Num(2), [](const Detalhe400& c) { return T(c).ValorAbatimento; }},
    {"tipo de inscrição do sacado", 219, 220, Num, &TipoInscricaoSacado400},
    {"número de inscrição do sacado", 221, 234, Num,
     [](const Detalhe400& c, reg::Scratch& s) { return s.Digits(Sacado(c).CNPJCPF); }, reg::Fail},
    {"nome do sacado", 235, 271, Alpha, [](const Detalhe400& c) { return std::string_view(Sacado(c).NomeSacado); }},
    {"brancos", 272, 274, Alpha, Blanks},
    {"endereço do sacado", 275, 314, Alpha,
     [](const Detalhe400& c, reg::Scratch& s) {
       // Each part is trimmed and joined with ", ". An empty complement still leaves the trailing
       // ", ".
       const TBolSacado& p = Sacado(c);
       return s.Append(Trim(p.Logradouro)).Append(", ").Append(Trim(p.Numero)).Append(", ").Append(Trim(p.Complemento))
           .View();
     }},
    {"bairro do sacado", 315, 326, Alpha, [](const Detalhe400& c) { return Trim(Sacado(c).Bairro); }},
    // The postal code's digits, zero-filled (never blank-filled: it is a number).
    {"CEP do endereço do sacado", 327, 334, Num,
     [](const Detalhe400& c, reg::Scratch& s) { return s.Digits(Sacado(c).CEP); }, reg::Fail},
    {"cidade do sacado", 335, 349, Alpha, [](const Detalhe400& c) { return Trim(Sacado(c).Cidade); }},
    {"UF da praça do sacado", 350, 351, Alpha, [](const Detalhe400& c) { return std::string_view(Sacado(c).UF); }},
    {"observações/mensagem ou sacador/avalista", 352, 391, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.observacao); }, reg::KeepWords},
    {"número de dias para protesto", 392, 393, Num, [](const Detalhe400& c) { return std::string_view(c.diasProtesto); },
     reg::Fail},
    {"brancos", 394, 394, Alpha, Blanks},
    {"sequencial do registro", 395, 400, Num, [](const Detalhe400& c) { return c.sequencia; }},
};
// Checks at compile time that the type "1" table covers all 400 positions.
static_assert(reg::Covers(kDetalhe400, 400));
constexpr reg::Record kRegDetalhe400{"detalhe CNAB 400 (tipo 1)", 400, kDetalhe400, reg::Upper};

// Detail of a convenio of seven characters (record type 7): the convenio and
// the 17-digit nosso número widen positions 32 to 101.
constexpr reg::FieldOverride<Detalhe400> kDetalhe400Tipo7[] = {
    {"tipo de registro", 1, 1, Num, Lit("7")},
    {"convênio", 32, 38, AlphaRight, [](const Detalhe400& c) { return c.convenio; }, reg::Fail},
    {"número de controle do participante", 39, 63, Alpha,
     [](const Detalhe400& c) { return std::string_view(T(c).SeuNumero); }},
    {"nosso número", 64, 80, Num, [](const Detalhe400& c) { return std::string_view(c.nossoNumero); }, reg::Fail},
    {"número da prestação", 81, 84, Num, Lit("0000")},
    {"brancos", 85, 87, Alpha, Blanks},
    {"indicativo de sacador/avalista", 88, 88, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.avalista ? "A" : ""); }},
    {"brancos", 89, 91, Alpha, Blanks},
    {"variação da carteira", 92, 94, Num, [](const Detalhe400& c) { return std::string_view(c.modalidade); },
     reg::Fail},
    {"zeros", 95, 101, Num, Zeros},
};
// Replaces position 1 and positions 32-101 of the type "1" table. The check digit at 74 falls
// inside the 17-digit nosso número at 64-80, so type "7" has no digit.
constexpr auto kDetalhe400Convenio7 = reg::Override(kDetalhe400, kDetalhe400Tipo7);
static_assert(reg::Covers(kDetalhe400Convenio7, 400));
constexpr reg::Record kRegDetalhe400Convenio7{"detalhe CNAB 400 (tipo 7)", 400, kDetalhe400Convenio7, reg::Upper};

// Fine record (type 5), after a registration.
constexpr reg::Field<Detalhe400> kMulta400[] = {
    {"tipo de registro", 1, 1, Num, Lit("5")},
    {"tipo de serviço", 2, 3, Num, Lit("99")},
    {"código da multa", 4, 4, Alpha,
     [](const Detalhe400& c) {
       // Unlike segment R, no fine writes '9' here.
       const TBolTitulo& t = T(c);
       return t.PercentualMulta > 0 ? (t.MultaValorFixo ? '1' : '2') : '9';
     }},
    {"data de início da multa", 5, 10, reg::Date("ddmmyy"),
     [](const Detalhe400& c) { return T(c).PercentualMulta > 0 ? T(c).DataMulta : TDate(0); }},
    {"valor/percentual da multa", 11, 22, Num, [](const Detalhe400& c) { return MultaCentesimos(T(c)); }},
    {"dias para o prazo limite de recebimento", 23, 25, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.diasLimite); }, reg::Fail},
    {"brancos", 26, 394, Alpha, Blanks},
    {"sequencial do registro", 395, 400, Num, [](const Detalhe400& c) { return c.sequencia + 1; }},
};
// The fine record always follows its detail, so its sequence is the detail's plus one.
static_assert(reg::Covers(kMulta400, 400));
constexpr reg::Record kRegMulta400{"multa CNAB 400 (tipo 5)", 400, kMulta400, reg::Upper};

// ---------------------------------------------------------------- 400 rules

// The instruction field (positions 157-160) and the protest-days text P of a
// CNAB 400 detail. Stores the normalised instructions back into the title.
struct Instrucoes400 {
  // Four characters, two codes of two digits each.
  std::string campo;
  // The protest-days text. It is blank, empty or a number of days, depending on the branch taken.
  std::string dias;  // P
};

// Instructions that fix the protest days themselves.
constexpr int kInstrucoesComPrazo[] = {3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45};

// Builds the instruction codes and protest days in several passes. Each later pass can overwrite
// what an earlier one set, so their order decides the result.
Instrucoes400 DefinirInstrucoes400(TBolTitulo& t, std::string_view comando) {
  // Both instructions are trimmed and "00" is cleared. The cleaned values are written back to the
  // title before any check.
  std::string i1(Trim(t.Instrucao1)), i2(Trim(t.Instrucao2));
  if (i1 == "00") i1.clear();
  if (i2 == "00") i2.clear();
  t.Instrucao1 = i1;
  t.Instrucao2 = i2;
  // Two equal non-empty instructions are refused. Example: "06" and "06" throws, while two empty
  // ones pass.
  if ((!i1.empty() || !i2.empty()) && i1 == i2) throw EBolError("A Instrução1 não pode ser igual a Instrução2.");

  const auto pad = [](std::string_view i) { return FormatarCodigo(i, 2, "Instrução"); };
  // True when the slot is free or already holds that code.
  const auto vazioOu = [](const std::string& i, std::string_view codigo) { return i.empty() || i == codigo; };
  // Drops a "06" (protest in N days) where another instruction fixes the days.
  const auto sem06 = [&t, &i1, &i2] {
    // Writes "00" both to the title and to the local copy, so later tests see the change.
    if (i1 == "06") t.Instrucao1 = i1 = "00";
    if (i2 == "06") t.Instrucao2 = i2 = "00";
  };

  Instrucoes400 r;
  // Instruction 88 takes the title's protest days as given. 06 is dropped and no other rule runs.
  if (i1 == "88" || i2 == "88") {
    sem06();
    r.dias = IntToStr(t.DiasDeProtesto());
    r.campo = pad(i1) + pad(i2);
    return r;
  }

  r.campo = pad(i1) + pad(i2);
  const TDate vencimento = t.Vencimento();
  // Used only when the protest date falls after the due date. dc counts calendar days. w counts
  // calendar days or weekdays, depending on the title's kind of days.
  if (t.DataProtesto() > 0 && t.DataProtesto() > vencimento) {
    r.dias = "  ";
    const int64_t dc = static_cast<int64_t>(t.DataProtesto()) - vencimento;
    const bool corridos = t.TipoDiasProtesto() == TBolTipoDiasIntrucao::diCorridos;
    const int64_t w = corridos ? dc : DiasUteisApos(vencimento, t.DataProtesto());
    // Example: due on day 100 and protest on day 104 in calendar days gives w = 4. Code "04" goes
    // into the first slot that is free or already "04", and the days text stays blank.
    if (w >= 3 && w <= 5) {
      // Instructions 03 to 05: protest on the 3rd to 5th day, no day count.
      const std::string d = FormatarNumero(w, 2, "Dias de protesto");
      if (vazioOu(i1, d))
        r.campo = d + (i2 == d ? "00" : pad(i2));
      else if (vazioOu(i2, d))
        r.campo = pad(i1) + d;
    } else {
      // For other counts, code 06 takes a free slot and the days are written. Example: 10 calendar
      // days gives "06" and "10".
      if (vazioOu(i1, "06"))
        r.campo = "06" + (i2 == "06" ? std::string("00") : pad(i2));
      else if (vazioOu(i2, "06"))
        r.campo = pad(i1) + "06";
      r.dias = IntToStr(dc);
    }
    // With calendar days of 6 or more, code 06 is placed again in a slot that is free or already
    // 06, with dc as the days.
    if (corridos && dc >= 6 && (vazioOu(i1, "06") || vazioOu(i2, "06"))) {
      if (vazioOu(i1, "06")) r.campo = "06" + pad(i2);
      if (vazioOu(i2, "06") && i1 != "06") r.campo = pad(i1) + "06";
      r.dias = IntToStr(dc);
    }
  } else if (comando != "02") {
    r.dias = "  ";
  }

  // An empty code reads as -1, so it never matches the list. "03" reads as 3 and matches.
  const auto comPrazo = [](const std::string& i) {
    const int64_t n = StrToInt64Def(i, -1);
    return std::find(std::begin(kInstrucoesComPrazo), std::end(kInstrucoesComPrazo), n) !=
           std::end(kInstrucoesComPrazo);
  };
  // An instruction from the list sets its own days. 06 is dropped, the days text is blanked and
  // the field is rebuilt, replacing all earlier results.
  if (comPrazo(i1) || comPrazo(i2)) {
    sem06();
    r.dias = "  ";
    r.campo = pad(i1) + pad(i2);
  }
  return r;
}

// The carteira must be all digits, or the title is refused. Only carteiras 11 and 17 get a
// collection type. Example: 17 with a tcVinculada beneficiary gives "02VIN". Anything else is
// empty.
std::string_view TipoCobranca400(const TBolTitulo& t, const TBolCedente& cedente) {
  const std::string_view carteira = Trim(t.Carteira());
  if (carteira.empty() || !IsAllDigits(carteira))
    throw EBolError("Carteira \"" + t.Carteira() + "\" não é um número válido");
  const int64_t k = StrToInt64Def(carteira, 0);
  if (k != 11 && k != 17) return "";
  switch (cedente.CaracTitulo) {
    case TBolCaracTitulo::tcVinculada: return "02VIN";
    case TBolCaracTitulo::tcDescontada: return "04DSC";
    case TBolCaracTitulo::tcVendor: return "08VDR";
    default: return "";
  }
}

std::string Observacao400(const TBolTitulo& t) {
  // The first message line takes the whole field. The guarantor is then not written, which matches
  // the avalista flag.
  if (!t.Mensagem.empty()) return t.Mensagem.front();
  const TBolSacadoAvalista& a = t.Sacado->SacadoAvalista;
  // A guarantor with a name but no document leaves the observation empty.
  if (a.CNPJCPF.empty()) return {};
  // Name and document share the 40 positions: 21 + " CNPJ" + 14 digits, or
  // 25 + " CPF" + 11 digits. The name is converted before it is cut: a
  // letter that becomes two (ß) must not push the document out.
  const std::string nome = MaiusculasSemAcentos(a.NomeAvalista);
  if (a.Pessoa == TBolPessoa::pJuridica) return std::string(Utf8Left(nome, 21)) + " CNPJ" + OnlyNumbers(a.CNPJCPF);
  return std::string(Utf8Left(nome, 25)) + " CPF" + OnlyNumbers(a.CNPJCPF);
}

}  // namespace

// ===========================================================================
// CNAB 240 writers

std::string TBolBancoBrasil::GerarRegistroHeader240(int NumeroRemessa) {
  // The header needs the title list because its carteira comes from the first title.
  const TBolBoleto& boleto = Boleto();
  const TBolCedente& cedente = Cedente();
  if (boleto.ListadeBoletos().Count() == 0)
    throw EBolError(fNome + ": a remessa CNAB 240 precisa de ao menos um título (o header leva a carteira do primeiro).");
  cnab::Header240 c = cnab::ContextoComumHeader240(*this, NumeroRemessa);
  // Made a string before the assignment: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal assigned here.
  c.tipoInscricao = std::string(cedente.TipoInscricao() == TBolPessoaCedente::pJuridica ? "2" : "1");
  c.cnpjcpf = OnlyNumbers(cedente.CNPJCPF());
  c.convenio = cedente.Convenio;
  // Only the first title's carteira goes into both headers, whatever the later titles hold.
  c.carteira = boleto.ListadeBoletos()[0].Carteira();
  c.modalidade = Trim(cedente.Modalidade);
  c.agencia = OnlyNumbers(cedente.Agencia());
  c.digitoAgencia = Primeiro(cedente.AgenciaDigito, "0");
  c.conta = OnlyNumbers(cedente.Conta());
  c.digitoConta = Primeiro(cedente.ContaDigito, "0");
  // The component's layout version picks the pair. Unknown values fall back to 30/20.
  const Versao versao = VersaoLayout(fLayoutVersaoArquivo);
  c.versaoArquivo = versao.arquivo;
  c.versaoLote = versao.lote;

  // The segments are numbered from the first title on.
  QtdRegsLote = 0;
  // Resetting here numbers the first title's segments from 1. The header must therefore be written
  // before the titles, and the trailer after them.
  fQtMsg = 0;
  return cnab::DoisRegistros240<kRegHeaderArquivo, kRegHeaderLote>(c);
}

// Writes the title's segments P, Q and R, and S for an e-mailed title, as one CRLF-joined text. It
// also writes the species code and the default mora code back into the title.
std::string TBolBancoBrasil::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  const TBolCedente& cedente = Cedente();
  Segmento240 c;
  c.titulo = &ATitulo;
  c.cedente = &cedente;
  c.movimento = CodigoMovimento(kMovimentos240, ATitulo.OcorrenciaOriginal.Tipo);
  c.agencia = OnlyNumbers(cedente.Agencia());
  c.digitoAgencia = Primeiro(cedente.AgenciaDigito, "0");
  c.conta = OnlyNumbers(cedente.Conta());
  c.digitoConta = Primeiro(cedente.ContaDigito, "0");

  // Nosso número: the bank numbers a title of these carteiras that has none.
  const int64_t k = CarteiraNumero(ATitulo);
  // The bank numbers a title when the carteira is 11, 12, 15, 17, 31 or 51, the beneficiary does
  // not emit, and the nosso número is empty or zeros. The field is then twenty zeros.
  const bool bancoNumera = (k == 11 || k == 12 || k == 15 || k == 17 || k == 31 || k == 51) &&
                           cedente.ResponEmissao != TBolResponEmissao::tbCliEmite && SoZeros(ATitulo.NossoNumero());
  if (bancoNumera) {
    c.nossoNumero = std::string(20, '0');
  } else {
    // Convenios under 7 digits get the check digit appended with no separator, giving 11 + 1 = 12
    // characters. The 7-digit and free 17-digit forms get none.
    c.nossoNumero = FormatarNossoNumero(ATitulo);
    if (!(TamanhoConvenio() == 7 || NossoNumeroLivre(ATitulo))) c.nossoNumero += CalcularDigitoVerificador(ATitulo);
  }

  // Carteira code from the title's kind of collection.
  char base = '1';
  switch (ATitulo.CaracTitulo) {
    case TBolCaracTitulo::tcVinculada: base = '2'; break;
    case TBolCaracTitulo::tcCaucionada: base = '3'; break;
    case TBolCaracTitulo::tcDescontada: base = '4'; break;
    case TBolCaracTitulo::tcVendor: base = '5'; break;
    case TBolCaracTitulo::tcDiretaEspecial: base = '7'; break;
    default: break;
  }
  // Carteiras 11 and 12 in simple collection give '1'. 11 or 17 with a tied or pledged kind, or
  // any 31, give that kind's code. 11 or 17 discounted, or any 51, give '4' or the kind's code.
  // Everything else, for instance 17 in simple collection, gives '7'.
  if ((k == 11 || k == 12) && base == '1')
    c.carteira = '1';
  else if (((k == 11 || k == 17) && (base == '2' || base == '3')) || k == 31)
    c.carteira = base;
  else if (((k == 11 || k == 17) && base == '4') || k == 51)
    c.carteira = base;
  else
    c.carteira = '7';

  c.tipoDocumento = DefineTipoDocumento();
  // An e-mailed title moves the bank-emission codes to 13 and 43, and adds segment S.
  const bool email = ATitulo.CarteiraEnvio == TBolCarteiraEnvio::tceBancoEmail;
  switch (cedente.ResponEmissao) {
    case TBolResponEmissao::tbBancoEmite: c.emissao = email ? "13" : "11"; break;
    case TBolResponEmissao::tbBancoReemite: c.emissao = email ? "43" : "41"; break;
    case TBolResponEmissao::tbBancoNaoReemite: c.emissao = "52"; break;
    default: c.emissao = "22"; break;  // the beneficiary emits, or the bank pre-emits
  }

  // The title keeps the species code it was written with.
  if (const Especie* e = ProcurarEspecie(kEspecies240, ATitulo.EspecieDoc)) ATitulo.EspecieDoc = e->codigo;
  c.especie = ATitulo.EspecieDoc;

  // An empty mora code is set on the title: "1" with a positive mora value, "3" without one. Only
  // its first non-blank character is written. An all-blank code writes ' '.
  if (ATitulo.CodigoMora().empty()) ATitulo.SetCodigoMora(ATitulo.ValorMoraJuros > Money() ? "1" : "3");
  c.codigoMora = Trim(ATitulo.CodigoMora()).empty() ? ' ' : Trim(ATitulo.CodigoMora()).front();

  // With a value and a date the code is '2' for a percentage and '1' otherwise, and the date is
  // copied. With a value but no date the code is '3' and there is no date. Without a value it is
  // '0'.
  if (ATitulo.ValorDesconto > Money() && ATitulo.DataDesconto > 0) {
    c.codigoDesconto = ATitulo.TipoDesconto == TBolTipoDesconto::tdPercentualAteDataInformada ? '2' : '1';
    c.dataDesconto = ATitulo.DataDesconto;
  } else {
    c.codigoDesconto = ATitulo.ValorDesconto > Money() ? '3' : '0';
  }

  char protesto;
  // Negativation writes '8'. For codes not listed, the kind of protest days picks '1' for calendar
  // days or '2' for weekdays.
  switch (ATitulo.CodigoNegativacao) {
    case TBolCodigoNegativacao::cnProtestarCorrido: protesto = '1'; break;
    case TBolCodigoNegativacao::cnProtestarUteis: protesto = '2'; break;
    case TBolCodigoNegativacao::cnNaoProtestar: protesto = '3'; break;
    case TBolCodigoNegativacao::cnNegativar: protesto = '8'; break;
    default: protesto = ATitulo.TipoDiasProtesto() == TBolTipoDiasIntrucao::diCorridos ? '1' : '2'; break;
  }
  // Negativation uses its own days. Not protesting counts 0 days.
  const int64_t dias =
      protesto == '8' ? ATitulo.DiasDeNegativacao : (protesto == '3' ? 0 : ATitulo.DiasDeProtesto());
  // A zero count keeps the defaults '3' and 0. Example: cnProtestarUteis with 0 days writes '3'
  // and 00.
  if (protesto != '3' && dias > 0) {
    c.codigoProtesto = protesto;
    c.diasProtesto = dias;
  }

  // The deadline is written only on registrations. Example: due on day 100 and the later of limit
  // and write-off on day 130 gives "030".
  if (c.movimento == "01") {
    const int64_t d = DiasAteMaiorData(ATitulo.Vencimento(), ATitulo.DataLimitePagto, ATitulo.DataBaixa);
    if (d > 0) c.diasBaixa = d;
  }

  // The guarantor's kind only when a guarantor is written.
  const TBolSacadoAvalista& avalista = ATitulo.Sacado->SacadoAvalista;
  // The guarantor's kind is "0" when its document has no digits. Segment Q still writes the
  // document's digits at 155-169.
  if (OnlyNumbers(avalista.CNPJCPF).empty())
    c.tipoAvalista = "0";
  else
    c.tipoAvalista = avalista.Pessoa == TBolPessoa::pJuridica ? "2" : "1";

  std::string texto;
  reg::LineWriter& w = Escritor();
  // Numbering goes on from the last title's final record. Example: after one title without e-mail,
  // the next title's P, Q and R are 4, 5 and 6.
  c.registro = QtdRegsLote + 1;
  Juntar(texto, w.Write<kRegSegmentoP>(c));
  ++c.registro;
  Juntar(texto, w.Write<kRegSegmentoQ>(c));
  ++c.registro;
  Juntar(texto, w.Write<kRegSegmentoR>(c));
  if (email) {
    ++c.registro;
    Juntar(texto, w.Write<kRegSegmentoS>(c));
  }
  // Counted only once the whole title is written.
  QtdRegsLote = static_cast<int>(c.registro);
  if (email) ++fQtMsg;
  return texto;
}

// Each title's segments arrive as one item, so the item count minus the header gives the titles.
// Example: header and 2 items with one e-mailed title give 6 + 1 = 7.
std::string TBolBancoBrasil::GerarRegistroTrailler240(TBolLinhas& ARemessa) {
  // Three segments per title (the first item is the header), one more for
  // each e-mailed title.
  const int64_t titulos = ARemessa.empty() ? 0 : static_cast<int64_t>(ARemessa.size()) - 1;
  const Trailer240 c{3 * titulos + fQtMsg};
  // Clears the counts so the next remittance starts fresh.
  fQtMsg = 0;
  QtdRegsLote = 0;
  QtdRegsCobranca = 0;
  VlrRegsCobranca = Money();
  return cnab::DoisRegistros240<kRegTrailerLote, kRegTrailerArquivo>(c);
}

// ===========================================================================
// CNAB 400 writers

void TBolBancoBrasil::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  // The header strips leading zeros from agency and account. Missing digits become a blank.
  const TBolCedente& cedente = Cedente();
  Header400 c;
  c.cedente = &cedente;
  // Example: agency "01234" gives "1234". An agency of zeros gives an empty text, which the field
  // zero-fills.
  c.agencia = SemZerosAEsquerda(cedente.Agencia());
  c.digitoAgencia = Primeiro(cedente.AgenciaDigito, " ");
  c.conta = SemZerosAEsquerda(cedente.Conta());
  c.digitoConta = Primeiro(cedente.ContaDigito, " ");
  c.convenio = Trim(cedente.Convenio);
  // The same test of more than 6 trimmed characters picks type "7" in the details, so header and
  // details agree on the form.
  c.convenioLongo = Utf8Length(c.convenio) > 6;
  c.nomeBanco = fNome;
  // The recording date is the machine's current date.
  c.data = Today();
  c.numeroRemessa = NumeroRemessa;
  ARemessa.emplace_back(Escritor().Write<kRegHeader400>(c));
}

// Appends the detail, plus the fine record on registrations, to the remittance. It writes the
// cleaned instructions back to the title, and clears them for command 39.
void TBolBancoBrasil::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  const TBolCedente& cedente = Cedente();
  Detalhe400 c;
  c.titulo = &ATitulo;
  c.cedente = &cedente;
  c.convenio = Trim(cedente.Convenio);
  const bool convenio7 = Utf8Length(c.convenio) > 6;
  c.tipoInscricao = cedente.TipoInscricao() == TBolPessoaCedente::pFisica ? "01" : "02";
  c.cnpjcpf = OnlyNumbers(cedente.CNPJCPF());
  // Unlike the header, the detail keeps the agency's leading zeros.
  c.agencia = OnlyNumbers(cedente.Agencia());
  c.digitoAgencia = Primeiro(cedente.AgenciaDigito, " ");
  c.conta = SemZerosAEsquerda(cedente.Conta());
  c.digitoConta = Primeiro(cedente.ContaDigito, " ");
  c.modalidade = Trim(cedente.Modalidade);

  // Nosso número: zeros where the bank numbers the title.
  const int64_t k = CarteiraNumero(ATitulo);
  // Carteiras 11, 31 and 51 always send zeros, and 12, 15 and 17 do so unless the beneficiary
  // emits. Unlike CNAB 240, the title's own nosso número is not looked at here.
  const bool bancoNumera = k == 11 || k == 31 || k == 51 ||
                           ((k == 12 || k == 15 || k == 17) && cedente.ResponEmissao != TBolResponEmissao::tbCliEmite);
  std::string digito;  // the check digit of type "1"; c.digito views it
  if (bancoNumera) {
    // 17 zeros fill the type "7" field and 11 the type "1" field.
    c.nossoNumero = std::string(convenio7 ? 17 : 11, '0');
  } else {
    // The type "1" record has room for the 11-digit number only.
    if (!convenio7 && NossoNumeroLivre(ATitulo))
      throw EBolError(fNome + ": o Nosso Número livre de 17 dígitos (convênio de 6 dígitos) não cabe no registro "
                              "CNAB 400 de tipo 1; use o CNAB 240.");
    c.nossoNumero = FormatarNossoNumero(ATitulo);
    // Only type "1" has a check-digit position. For type "7", c.digito stays empty.
    if (!convenio7) digito = CalcularDigitoVerificador(ATitulo);
  }
  c.digito = digito;

  // The guarantor goes into the observation only when no message takes it.
  c.avalista = !ATitulo.Sacado->SacadoAvalista.CNPJCPF.empty() && ATitulo.Mensagem.empty();
  c.tipoCobranca = TipoCobranca400(ATitulo, cedente);
  c.comando = CodigoMovimento(kComandos400, ATitulo.OcorrenciaOriginal.Tipo);
  const Especie* especie = ProcurarEspecie(kEspecies400, ATitulo.EspecieDoc);
  // The title's species text is not replaced here, unlike in CNAB 240.
  c.especie = especie ? especie->codigo : "00";

  // This rewrites Instrucao1 and Instrucao2 on the title, and the rule chooses between blank and
  // empty days.
  Instrucoes400 instrucoes = DefinirInstrucoes400(ATitulo, c.comando);
  c.instrucoes = std::move(instrucoes.campo);

  c.dataDesconto = "000000";
  // No discount gives "000000". A date on or before 1 January 2000 gives "777777". Anything else
  // gives ddmmyy.
  if (ATitulo.ValorDesconto > Money())
    c.dataDesconto =
        ATitulo.DataDesconto <= EncodeDate(2000, 1, 1) ? "777777" : FormatDate(ATitulo.DataDesconto, "ddmmyy");

  c.diasLimite = "   ";
  // Only registrations and command 39 carry deadline days. A count over 999 does not fit in three
  // digits.
  if (c.comando == "01" || c.comando == "39") {
    const int64_t d = DiasAteMaiorData(ATitulo.Vencimento(), ATitulo.DataLimitePagto, ATitulo.DataBaixa);
    if (d > 0) c.diasLimite = FormatarNumero(d, 3, "Dias para o prazo limite de recebimento");
  }
  // Command 39 clears both instructions on the title, zero-fills the instruction field and moves
  // the days into the discount-date field. Example: "030" gives "030000", and with no days it
  // gives "   000".
  if (c.comando == "39") {
    ATitulo.Instrucao1 = "00";
    ATitulo.Instrucao2 = "00";
    c.instrucoes = "0000";
    c.dataDesconto = c.diasLimite + "000";
  }

  c.observacao = Observacao400(ATitulo);
  // Negativation days take the protest-days position in place of the instruction rule's text.
  c.diasProtesto = ATitulo.DiasDeNegativacao > 0 ? IntToStr(ATitulo.DiasDeNegativacao) : std::move(instrucoes.dias);
  // The sequence counts every record already in the remittance, header included. Example: header
  // plus one registration (detail and fine) gives 4 for the next detail and 5 for its fine.
  c.sequencia = static_cast<int64_t>(aRemessa.size()) + 1;

  reg::LineWriter& w = Escritor();
  // The detail is copied into its own string before the fine record is written with the same
  // writer.
  std::string detalhe(convenio7 ? w.Write<kRegDetalhe400Convenio7>(c) : w.Write<kRegDetalhe400>(c));
  // Only a registration is followed by its fine record. Both are appended in that order.
  if (c.comando == "01") {
    std::string multa(w.Write<kRegMulta400>(c));
    aRemessa.push_back(std::move(detalhe));
    aRemessa.push_back(std::move(multa));
  } else {
    aRemessa.push_back(std::move(detalhe));
  }
}

}  // namespace bol
