// Banco BS2 (218) CNAB 400 remittance records: header and detail "1". The
// generic trailer ("9", 393 blanks, sequence) is the bank's own trailer.
//
// Each record is a position table of the record engine, as the bank's layout
// gives it; the values a record needs are gathered once into a context, so no
// field allocates. Every record's texts are written upper case without
// accents.
#include <algorithm>
#include <charconv>
#include <cstdint>

#include "banks/BolBancoBS2.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace bol::reg;

// The integer a text holds (blanks around it allowed). An empty text or one
// that is not a whole number is refused naming the field: the records need
// the number itself.
std::int64_t Inteiro(std::string_view texto, std::string_view campo) {
  // Blanks around the text are dropped first, so " 0042 " reads as 42.
  const std::string_view t = Trim(texto);
  // The digits after the leading zeros, found so the length test below counts only significant
  // digits: "000123" keeps "123", and an all-zero text like "0000" keeps an empty view because
  // find_first_not_of gives npos and min clamps it to the size.
  const std::string_view semZeros = t.substr(std::min(t.find_first_not_of('0'), t.size()));
  // Stays 0 when every digit is a zero, since from_chars is then skipped.
  std::int64_t v = 0;
  // Eighteen significant digits always fit in an int64_t and nineteen may not, so longer numbers
  // are refused before parsing rather than left to overflow.
  if (t.empty() || !IsAllDigits(t) || semZeros.size() > 18 ||
      (!semZeros.empty() &&
       std::from_chars(semZeros.data(), semZeros.data() + semZeros.size(), v).ec != std::errc()))
    throw EBolError(std::string(campo) + ": \"" + std::string(t) + "\" não é um número");
  return v;
}

// ---------------------------------------------------------------------------
// Header

struct Header400 {
  // Header values gathered before writing, so every field lambda only reads them.
  const TBolCedente* ced = nullptr;
  TDate data = 0;  // today
  std::int64_t agencia = 0;
  // Parsed from CodigoCedente, so a code with letters is refused before the record is written.
  std::int64_t codigoCedente = 0;
  // Taken from the component, not from the NumeroRemessa argument of GerarRegistroHeader400.
  std::int64_t numeroArquivo = 0;  // the component's NumeroArquivo
};

// Positions are 1-based and inclusive: the literal "01REMESSA01" fills 1 to 11, its eleven
// characters.
constexpr Field<Header400> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal serviço", 12, 26, Alpha, Lit("COBRANCA")},
    {"agência", 27, 30, Num, cnab::Membro<&Header400::agencia>},
    {"zeros", 31, 32, Num, Lit("00")},
    {"código do beneficiário", 33, 40, Num, cnab::Membro<&Header400::codigoCedente>},
    {"brancos", 41, 46, Alpha, Blanks},
    {"nome da empresa", 47, 76, Alpha, [](const Header400& c) { return std::string_view(c.ced->Nome); }},
    {"número do banco", 77, 79, Num, Lit("218")},
    {"nome do banco", 80, 94, Alpha, Lit("BS2")},
    {"data de gravação", 95, 102, Date("ddmmyyyy"), [](const Header400& c) { return c.data; }},
    {"zeros", 103, 111, Num, Zeros},
    {"zeros", 112, 119, Num, Zeros},
    {"modalidade", 120, 122, Num, [](const Header400& c) { return std::string_view(c.ced->Modalidade); }, Fail},
    {"brancos", 123, 286, Alpha, Blanks},
    {"versão do layout", 287, 289, Num, Lit("005")},
    {"brancos", 290, 389, Alpha, Blanks},
    {"número do arquivo", 390, 394, Num, cnab::Membro<&Header400::numeroArquivo>},
    {"número sequencial do registro", 395, 400, Num, Lit("000001")},
};
// Checked at compile time, so a gap or overlap in the table stops the build rather than shifting a
// record.
static_assert(Covers(kHeader400, 400));
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

// ---------------------------------------------------------------------------
// Detail "1"

struct Detalhe400 {
  // Points to the title being written; each field lambda reaches it through T.
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::string nossoNumero;  // eleven zeros, or the printed "nosso número"
  // The two-digit command from CodigoComandoRemessa.
  std::string_view comando;
  std::string tipoCedente;  // DefineTipoInscricaoCedente: "1", "2"
  std::string tipoSacado;   // DefineTipoInscricaoSacado: "01", "02", "99"
  // '2' when the title has a fine percentage, '1' when it has none.
  char codigoMulta = '1';
  std::int64_t multa = 0;  // percentage times 100
  // Zero when the title has no discount, so no limit date is sent without a value.
  TDate dataDesconto = 0;
  // The record's line number in the remittance file.
  std::int64_t sequencia = 0;
};

// Shorthand for the title; valid only once t has been set, as GerarRegistroTransacao400 does
// before writing.
const TBolTitulo& T(const Detalhe400& c) { return *c.t; }

// Same 1-based inclusive positions as the header; each title field is read straight from the title
// through T.
constexpr Field<Detalhe400> kDetalhe400[] = {
    {"tipo de registro", 1, 1, Num, Lit("1")},
    {"zeros", 2, 11, Num, Zeros},
    {"brancos", 12, 16, Alpha, Blanks},
    {"tipo de inscrição do beneficiário", 17, 17, Num, cnab::Membro<&Detalhe400::tipoCedente>},
    {"CNPJ/CPF do beneficiário", 18, 31, Num,
     [](const Detalhe400& c, Scratch& s) { return s.Digits(c.ced->CNPJCPF()); }, Fail},
    {"brancos", 32, 34, Alpha, Blanks},
    {"uso da empresa", 35, 59, Alpha, [](const Detalhe400& c) { return Trim(T(c).SeuNumero); }},
    {"nosso número", 60, 70, Num, cnab::Membro<&Detalhe400::nossoNumero>, Fail},
    {"convênio", 71, 80, Num, [](const Detalhe400& c) { return std::string_view(c.ced->Convenio); }, Fail},
    {"brancos", 81, 90, Alpha, Blanks},
    {"código da multa", 91, 91, Num, cnab::Membro<&Detalhe400::codigoMulta>},
    {"zeros", 92, 103, Num, Zeros},
    {"percentual de multa", 104, 107, Num, cnab::Membro<&Detalhe400::multa>},
    {"carteira", 108, 109, Num, [](const Detalhe400& c) { return Trim(T(c).Carteira()); }, Fail},
    {"código de ocorrência", 110, 111, Num, cnab::Membro<&Detalhe400::comando>, Fail},
    {"número do documento", 112, 121, Num, [](const Detalhe400& c) { return std::string_view(T(c).NumeroDocumento); }},
    {"data de vencimento", 122, 129, Date("ddmmyyyy"), [](const Detalhe400& c) { return T(c).Vencimento(); }},
    {"valor do título", 130, 142, Num(2), [](const Detalhe400& c) { return T(c).ValorDocumento(); }},
    {"brancos", 143, 149, Alpha, Blanks},
    {"aceite", 150, 150, Alpha, Lit("N")},
    {"data de emissão", 151, 158, Date("ddmmyyyy"), [](const Detalhe400& c) { return T(c).DataDocumento; }},
    {"brancos", 159, 160, Alpha, Blanks},
    {"código dos juros", 161, 161, Num, Lit("0")},
    {"juros de mora", 162, 173, Num(2), [](const Detalhe400& c) { return T(c).ValorMoraJuros; }},
    {"data limite do desconto", 174, 181, Date("ddmmyyyy"), cnab::Membro<&Detalhe400::dataDesconto>},
    {"valor do desconto", 182, 194, Num(2), [](const Detalhe400& c) { return T(c).ValorDesconto; }},
    {"brancos", 195, 205, Alpha, Blanks},
    {"valor do abatimento", 206, 218, Num(2), [](const Detalhe400& c) { return T(c).ValorAbatimento; }},
    {"tipo de inscrição do pagador", 219, 220, Num, cnab::Membro<&Detalhe400::tipoSacado>},
    {"CNPJ/CPF do pagador", 221, 234, Num,
     [](const Detalhe400& c, Scratch& s) { return s.Digits(T(c).Sacado->CNPJCPF); }, Fail},
    {"nome do pagador", 235, 274, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->NomeSacado); }},
    {"endereço do pagador", 275, 314, Alpha,
     [](const Detalhe400& c) { return std::string_view(T(c).Sacado->Logradouro); }},
    {"bairro do pagador", 315, 326, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->Bairro); }},
    // The postal code's eight digits: "01310-100" is 01310100.
    {"CEP do pagador", 327, 334, Num, [](const Detalhe400& c, Scratch& s) { return s.Digits(T(c).Sacado->CEP); },
     Fail},
    {"cidade do pagador", 335, 349, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->Cidade); }},
    {"UF do pagador", 350, 351, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->UF); }},
    {"nome do beneficiário", 352, 391, Alpha, [](const Detalhe400& c) { return std::string_view(c.ced->Nome); }},
    {"dias para protesto", 392, 393, Num, [](const Detalhe400& c) { return T(c).DiasDeProtesto(); }},
    {"zero", 394, 394, Num, Lit("0")},
    {"número sequencial do registro", 395, 400, Num, cnab::Membro<&Detalhe400::sequencia>},
};
// As with the header, the build fails unless the detail table covers all 400 positions.
static_assert(Covers(kDetalhe400, 400));
constexpr Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, Upper};

// The fine as a percentage with two decimals, times 100, half to even (2.5 %
// is 250). The layout always reads PercentualMulta as a percentage.
std::int64_t MultaCentesimos(const TBolTitulo& t) {
  // A zero, negative or NaN percentage all give 0, matching code '1' set by
  // GerarRegistroTransacao400.
  if (!(t.PercentualMulta > 0)) return 0;
  return DivRoundHalfEven(Money::FromDouble(t.PercentualMulta).Raw(), 100);
}

}  // namespace

// The remittance number argument is unused: the header carries the component's NumeroArquivo.
void TBolBancoBS2::GerarRegistroHeader400(int, TBolLinhas& ARemessa) {
  const TBolCedente& ced = Cedente();
  Header400 c;
  c.ced = &ced;
  c.data = Today();
  // Agency and beneficiary code are parsed before anything is appended, so a refused one leaves
  // ARemessa untouched.
  c.agencia = Inteiro(ced.Agencia(), "Agência");
  c.codigoCedente = Inteiro(ced.CodigoCedente, "Código do cedente");
  c.numeroArquivo = Boleto().NumeroArquivo;
  // The header's sequence is the literal 000001, so it must be the first line appended to the
  // remittance.
  ARemessa.emplace_back(cnab::Escritor().Write<kRegHeader400>(c));
}

void TBolBancoBS2::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  const TBolCedente& ced = Cedente();
  Detalhe400 d;
  d.t = &ATitulo;
  d.ced = &ced;
  // A "nosso número" of zero, such as "0000", is sent as eleven zeros instead of the printed field
  // with its check digit; a non-numeric one throws here, before any line is added.
  d.nossoNumero = Inteiro(ATitulo.NossoNumero(), "Nosso número") == 0 ? std::string(11, '0')
                                                                       : MontarCampoNossoNumero(ATitulo);
  // The title's original command picks the code, "01" for commands without one of their own.
  d.comando = CodigoComandoRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  d.tipoCedente = DefineTipoInscricaoCedente();
  d.tipoSacado = DefineTipoInscricaoSacado(ATitulo);
  d.codigoMulta = ATitulo.PercentualMulta > 0 ? '2' : '1';
  d.multa = MultaCentesimos(ATitulo);
  // Only a positive discount carries its date; otherwise the field gets 0, like the struct's
  // default.
  d.dataDesconto = ATitulo.ValorDesconto > Money() ? ATitulo.DataDesconto : 0;
  d.sequencia = static_cast<std::int64_t>(aRemessa.size()) + 1;
  // The line is appended only after Write returns, so a refused field leaves the remittance as it
  // was.
  aRemessa.emplace_back(cnab::Escritor().Write<kRegDetalhe400>(d));
}

}  // namespace bol
