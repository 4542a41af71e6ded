// Itaú (341) remittance records: CNAB 240 segments P, Q and R (the generic
// headers and trailers of TBolBancoClass carry Itaú's header hooks), and the
// CNAB 400 header and detail records "1", "2", "5", "61", "62" and "3" (the
// generic trailer closes the file).
//
// Each record is a position table of the record engine, as the bank's layout
// document gives it. The context of a record holds the title and the values
// the layout's hooks compute once per title; the sources read from it.
// A title's records are built completely before anything is appended or
// counted, so a value that does not fit leaves the remittance and the batch
// counters as they were.
#include <algorithm>
#include <cstdint>

#include "banks/BolBancoItau.h"
#include "banks/BolBancoBradescoItau.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace bol::reg;

using banco_comum::Positivo;
using cnab::Escritor;

// What a title's records read besides the title itself.
struct TituloItau {
  // Not owned: points at the caller's title only for one call of GerarRegistroTransacao240 or
  // EscreverTransacao400, and every source reads the title through it.
  const TBolTitulo* t = nullptr;
  // Set from Cedente() by both writers before Beneficiario runs, which reads it.
  const TBolCedente* ced = nullptr;
  // Neither writer assigns it, so every title keeps 341.
  std::int64_t banco = 341;
  // Reassigned just before each Write, so each record of a title carries its own number.
  std::int64_t sequencia = 0;    // CNAB 240: in the batch; CNAB 400: in the file
  std::string movimento;         // TipoOcorrenciaToCodRemessa
  std::string digito;            // "nosso número" check digit
  std::string especie;           // DefineEspecieDoc
  std::string aceite;            // DefineAceite
  std::string dataMora;          // DefineDataMoraJuros (CNAB 240)
  std::string dataDesconto;      // DefineDataDesconto (CNAB 240)
  std::string codigoProtesto;    // DefineCodigoProtesto
  // Comes from DiasProtestoNegativacaoImpressos, so it is 0 unless the protest or negativation
  // date is set and later than the due date.
  std::int64_t diasProtesto = 0; // printed term of protest or negativation
  // Only the CNAB 240 writer sets it, as diasBaixa > 0; the CNAB 400 writer leaves it false.
  bool baixa = false;            // DataBaixa after the due date
  // Filled by DiasAposVencimento from DataBaixa. For example, a write-off 15 days after the due
  // date gives 15; an unset DataBaixa, or one on or before the due date, gives 0.
  std::int64_t diasBaixa = 0;
  std::string tipoSacado;        // DefineTipoInscricaoSacado
  std::string tipoAvalista;      // DefineTipoInscricaoAvalista
  std::string tipoEmpresa;       // DefineTipoInscricaoEmpresa (CNAB 400)
  // A view of the string cached in Valores().docEmpresa. It stays valid only while that per-thread
  // cache holds the same text.
  std::string_view docEmpresa;   // the digits of the document of that kind (CNAB 400)
  // Views of the strings cached in Valores() by Beneficiario, valid on this thread until the
  // beneficiary's texts change.
  std::string_view agencia, conta;  // the digits of the beneficiary's
};

// The digits of the beneficiary's agency and account, made again only when
// its texts change: once per file instead of once per record. One per
// thread, as the line writer.
struct ValoresItau {
  // Each member keeps the last text it was asked for and the value made from it. Obter runs the
  // given function again only for a different text.
  banco_comum::PorTexto<std::string> agencia, conta;
  // The digits of the CNAB 400 detail's company document (the beneficiary's
  // for most titles), as Scratch::Digits gives them.
  banco_comum::PorTexto<std::string> docEmpresa;
  // The CNAB 400 code of the title's kind, which most titles share.
  banco_comum::PorTexto<std::string> especie;
};

// Because it is thread_local, each thread has its own caches without locking. The views a context
// takes from them belong to the thread that built that context.
ValoresItau& Valores() {
  thread_local ValoresItau v;
  return v;
}

// The beneficiary's digits into the context.
void Beneficiario(TituloItau& c) {
  // Both writers call this right after setting c.ced. It must run before any record is written,
  // because AgenciaDigitos and ContaDigitos return what it stores.
  ValoresItau& v = Valores();
  // OnlyNumbers keeps the digits: an agency "0057" stays "0057". The four-position field with Fail
  // refuses a result that does not fit.
  c.agencia = v.agencia.Obter(c.ced->Agencia(), [&] { return OnlyNumbers(c.ced->Agencia()); });
  c.conta = v.conta.Obter(c.ced->Conta(), [&] { return OnlyNumbers(c.ced->Conta()); });
}

// ---- Sources shared by the tables ------------------------------------------

std::string_view AgenciaDigitos(const TituloItau& c) { return c.agencia; }
// The account's digits, e.g. "12.345" gives "12345" for the five-position fields.
std::string_view ContaDigitos(const TituloItau& c) { return c.conta; }
// The account check digit is taken as written, not reduced to digits; the header uses "0" in its
// place when it is empty.
std::string_view ContaDigito(const TituloItau& c) { return c.ced->ContaDigito; }
std::string_view Carteira(const TituloItau& c) { return c.t->Carteira(); }
// The raw "nosso número"; the eight-position fields carry Fail, so a longer number is refused
// naming the field.
std::string_view NossoNumero(const TituloItau& c) { return c.t->NossoNumero(); }
std::string_view Movimento(const TituloItau& c) { return c.movimento; }
// Whatever the writer last stored in the context, so each record's number is set just before its
// Write.
std::int64_t Sequencia(const TituloItau& c) { return c.sequencia; }
// The due date passed to the Date fields, which format it as each table asks ("ddmmyyyy" or
// "ddmmyy").
std::int64_t Vencimento(const TituloItau& c) { return c.t->Vencimento(); }
Money ValorDocumento(const TituloItau& c) { return c.t->ValorDocumento(); }

// Joins street, number and complement with one blank between each, into the scratch. For example,
// "RUA A", "12" and "" give "RUA A 12 ".
std::string_view Endereco(Scratch& s, std::string_view logradouro, std::string_view numero,
                          std::string_view complemento) {
  // No address (a title without a guarantor): the blanks between its parts.
  if (logradouro.empty() && numero.empty() && complemento.empty()) return "  ";
  // The appends chain on the scratch, so the view covers the whole joined text. It lives as long
  // as the scratch that the record engine passes in.
  return s.Append(logradouro).Append(' ').Append(numero).Append(' ').Append(complemento).View();
}
// The payer's address for segment Q, record "1" and record "61".
std::string_view EnderecoSacado(const TituloItau& c, Scratch& s) {
  const TBolSacado& p = *c.t->Sacado;
  return Endereco(s, p.Logradouro, p.Numero, p.Complemento);
}
// Only record "5" reads the guarantor's address.
std::string_view EnderecoAvalista(const TituloItau& c, Scratch& s) {
  const TBolSacadoAvalista& a = c.t->Sacado->SacadoAvalista;
  return Endereco(s, a.Logradouro, a.Numero, a.Complemento);
}
// The payer's document as Scratch::Digits gives it. The fields that read it carry Fail, so a
// document too long for 15 (CNAB 240) or 14 (CNAB 400) positions is refused.
std::string_view DocSacado(const TituloItau& c, Scratch& s) { return s.Digits(c.t->Sacado->CNPJCPF); }
// The same for the guarantor. An empty document gives an empty field, which a title without a
// guarantor writes.
std::string_view DocAvalista(const TituloItau& c, Scratch& s) {
  return s.Digits(c.t->Sacado->SacadoAvalista.CNPJCPF);
}
// The eight-position postal-code fields carry Fail, so more than eight digits raise EBolError
// instead of being cut.
std::string_view CepSacado(const TituloItau& c, Scratch& s) { return s.Digits(c.t->Sacado->CEP); }
std::string_view CepAvalista(const TituloItau& c, Scratch& s) { return s.Digits(c.t->Sacado->SacadoAvalista.CEP); }

// A fine percentage (or amount, when MultaValorFixo) held as a double, as a
// four-decimal amount; written with two decimals it is the value times 100.
Money Multa(const TBolTitulo& t) { return t.PercentualMulta > 0 ? Money::FromDouble(t.PercentualMulta) : Money(); }

// "ddmmyy" of a date into the scratch.
std::string_view DataCurta(Scratch& s, TDate d) {
  // DecodeDate fills year, month and day in that order.
  int a = 0, m = 0, dia = 0;
  DecodeDate(d, a, m, dia);
  // Only the last two digits of the year are kept. A day or month is at most two digits, so the
  // divisions by 10 below always give two characters.
  const int partes[] = {dia, m, a % 100};
  // Each part is written as two characters: day 5 becomes "05" and month 11 becomes "11".
  for (int p : partes) s.Append(static_cast<char>('0' + p / 10)).Append(static_cast<char>('0' + p % 10));
  // The view covers what the scratch holds after these appends.
  return s.View();
}

// An amount in cents zero-filled to `largura`, or nothing (the field stays
// blank) when it is not above zero. A longer amount is left long, so that the
// field's Fail option refuses it naming the field.
std::string_view CentavosOuNada(Scratch& s, Money v, std::size_t largura) {
  // Zero and negative amounts give an empty view, so the Alpha field of record "5" stays blank
  // instead of showing zeros.
  if (!(v > Money())) return {};
  // For example, 12.34 gives 1234 cents.
  const std::int64_t cents = v.ToCents();
  std::size_t digitos = 1;
  // Counts the decimal digits of the cents: 1234 has 4.
  for (std::int64_t x = cents; x >= 10; x /= 10) ++digitos;
  // Pads on the left up to the width: with a width of 13, 1234 gets nine zeros and becomes
  // "0000000001234". When the cents already have 13 or more digits, no zero is added.
  for (std::size_t i = digitos; i < largura; ++i) s.Append('0');
  return s.AppendInt(cents).View();
}

// ---------------------------------------------------------------------------
// CNAB 240 segment P (Itaú)

constexpr FieldOverride<TituloItau> kCamposP[] = {
    {"zero", 18, 18, Num, Lit("0")},
    {"agência", 19, 22, Num, &AgenciaDigitos, Fail},
    {"brancos", 23, 23, Alpha, Blanks},
    {"zeros", 24, 30, Num, Zeros},
    {"conta", 31, 35, Num, &ContaDigitos, Fail},
    {"brancos", 36, 36, Alpha, Blanks},
    {"dac da agência/conta", 37, 37, Alpha, &ContaDigito},
    {"carteira", 38, 40, AlphaRight, &Carteira, Fail},
    {"nosso número", 41, 48, Num, &NossoNumero, Fail},
    {"dac do nosso número", 49, 49, Alpha, [](const TituloItau& c) { return std::string_view(c.digito); }, Fail},
    {"brancos", 50, 57, Alpha, Blanks},
    {"zeros", 58, 62, Num, Zeros},
    {"número do documento", 63, 72, Alpha, [](const TituloItau& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"brancos", 73, 77, Alpha, Blanks},
    {"vencimento", 78, 85, Date("ddmmyyyy"), &Vencimento},
    {"valor do título", 86, 100, Num(2), &ValorDocumento},
    {"agência cobradora", 101, 105, Num, Zeros},
    {"zero", 106, 106, Num, Lit("0")},
    {"espécie do título", 107, 108, Alpha, [](const TituloItau& c) { return std::string_view(c.especie); }},
    {"aceite", 109, 109, Alpha, [](const TituloItau& c) { return std::string_view(c.aceite); }},
    {"data de emissão", 110, 117, Date("ddmmyyyy"), [](const TituloItau& c) { return c.t->DataDocumento; }},
    {"zero", 118, 118, Num, Lit("0")},
    {"data de juros de mora", 119, 126, Num, [](const TituloItau& c) { return std::string_view(c.dataMora); }, Fail},
    {"juros de mora", 127, 141, Num(2), [](const TituloItau& c) { return Positivo(c.t->ValorMoraJuros); }},
    {"zero", 142, 142, Num, Lit("0")},
    {"data do desconto", 143, 150, Num, [](const TituloItau& c) { return std::string_view(c.dataDesconto); }, Fail},
    {"valor do desconto", 151, 165, Num(2), [](const TituloItau& c) { return Positivo(c.t->ValorDesconto); }},
    {"valor do IOF", 166, 180, Num(2), [](const TituloItau& c) { return c.t->ValorIOF; }},
    {"valor do abatimento", 181, 195, Num(2), [](const TituloItau& c) { return c.t->ValorAbatimento; }},
    {"identificação do título na empresa", 196, 220, Alpha,
     [](const TituloItau& c) { return std::string_view(c.t->SeuNumero); }},
    {"código de protesto", 221, 221, Alpha, [](const TituloItau& c) { return std::string_view(c.codigoProtesto); }},
    {"prazo de protesto", 222, 223, Num, [](const TituloItau& c) { return c.diasProtesto; }},
    {"código de baixa", 224, 224, Num, [](const TituloItau& c) { return c.baixa ? 1 : 0; }},
    {"prazo de baixa", 225, 226, Num, [](const TituloItau& c) { return c.diasBaixa; }},
    {"zeros e branco", 227, 240, Alpha, Lit("0000000000000 ")},
};
// Starts from the generic segment P and replaces the positions that kCamposP lists.
constexpr auto kSegmentoP = Override(cnab::febraban::Segmento(banco_comum::kControle240<TituloItau>, 'P'), kCamposP);
// Checked at build time: an edited position that leaves part of the 240 uncovered stops the
// compilation.
static_assert(Covers(kSegmentoP, 240));
constexpr Record kRegSegmentoP{"segmento P", 240, kSegmentoP, Upper};

// ---------------------------------------------------------------------------
// CNAB 240 segment Q (Itaú)

constexpr FieldOverride<TituloItau> kCamposQ[] = {
    {"tipo de inscrição do pagador", 18, 18, Alpha, [](const TituloItau& c) { return std::string_view(c.tipoSacado); }},
    {"número de inscrição do pagador", 19, 33, Num, &DocSacado, Fail},
    {"nome do pagador", 34, 63, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"brancos", 64, 73, Alpha, Blanks},
    {"logradouro do pagador", 74, 113, Alpha, &EnderecoSacado},
    {"bairro do pagador", 114, 128, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->Bairro); }},
    {"CEP do pagador", 129, 136, Num, &CepSacado, Fail},
    {"cidade do pagador", 137, 151, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 152, 153, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->UF); }},
    {"tipo de inscrição do sacador avalista", 154, 154, Alpha,
     [](const TituloItau& c) { return std::string_view(c.tipoAvalista); }},
    {"número de inscrição do sacador avalista", 155, 169, Num, &DocAvalista, Fail},
    {"nome do sacador avalista", 170, 199, Alpha,
     [](const TituloItau& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    {"brancos", 200, 209, Alpha, Blanks},
    {"zeros", 210, 212, Num, Zeros},
    {"brancos", 213, 240, Alpha, Blanks},
};
// Segment Q is built from the generic segment in the same way.
constexpr auto kSegmentoQ = Override(cnab::febraban::Segmento(banco_comum::kControle240<TituloItau>, 'Q'), kCamposQ);
static_assert(Covers(kSegmentoQ, 240));
constexpr Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, Upper};

// ---------------------------------------------------------------------------
// CNAB 240 segment R (Itaú): second and third discounts and the fine

constexpr FieldOverride<TituloItau> kCamposR[] = {
    {"zero", 18, 18, Num, Lit("0")},
    {"data do desconto 2", 19, 26, Date("ddmmyyyy"),
     [](const TituloItau& c) { return c.t->ValorDesconto2 > Money() ? c.t->DataDesconto2 : TDate(0); }},
    {"valor do desconto 2", 27, 41, Num(2), [](const TituloItau& c) { return c.t->ValorDesconto2; }},
    {"zero", 42, 42, Num, Lit("0")},
    {"data do desconto 3", 43, 50, Date("ddmmyyyy"),
     [](const TituloItau& c) { return c.t->ValorDesconto3 > Money() ? c.t->DataDesconto3 : TDate(0); }},
    {"valor do desconto 3", 51, 65, Num(2), [](const TituloItau& c) { return c.t->ValorDesconto3; }},
    {"código da multa", 66, 66, Num,
     [](const TituloItau& c) { return c.t->PercentualMulta > 0 ? (c.t->MultaValorFixo ? 1 : 2) : 0; }},
    {"data da multa", 67, 74, Date("ddmmyyyy"),
     [](const TituloItau& c) { return c.t->PercentualMulta > 0 ? c.t->DataMulta : TDate(0); }},
    {"valor/percentual da multa", 75, 89, Num(2), [](const TituloItau& c) { return Multa(*c.t); }},
    {"brancos", 90, 99, Alpha, Blanks},
    {"mensagem 3", 100, 139, Alpha, Blanks},
    {"mensagem 4", 140, 199, Alpha, Blanks},
    {"zeros", 200, 207, Num, Zeros},
    {"zeros", 208, 215, Num, Zeros},
    {"brancos", 216, 216, Alpha, Blanks},
    {"zeros", 217, 228, Num, Zeros},
    {"brancos", 229, 230, Alpha, Blanks},
    {"zero", 231, 231, Num, Lit("0")},
    {"brancos", 232, 240, Alpha, Blanks},
};
// Segment R is written only when GerarRegistroTransacao240 decides it is needed.
constexpr auto kSegmentoR = Override(cnab::febraban::Segmento(banco_comum::kControle240<TituloItau>, 'R'), kCamposR);
static_assert(Covers(kSegmentoR, 240));
constexpr Record kRegSegmentoR{"segmento R", 240, kSegmentoR, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 header (Itaú)

struct HeaderItau {
  // The header needs only the beneficiary and the date, so it has its own context and no title.
  const TBolCedente* ced = nullptr;
  // Read once by GerarRegistroHeader400 from Today().
  TDate hoje = 0;
};

// A complete table of its own, not overrides of a generic one; the number literal "000001" makes
// the header always the file's first line.
constexpr Field<HeaderItau> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal de serviço", 12, 26, Alpha, Lit("COBRANCA")},
    {"agência", 27, 30, Num, [](const HeaderItau& c, Scratch& s) { return s.Digits(c.ced->Agencia()); }, Fail},
    {"zeros", 31, 32, Num, Lit("00")},
    {"conta", 33, 37, Num, [](const HeaderItau& c) { return std::string_view(c.ced->Conta()); }, Fail},
    {"dac", 38, 38, Alpha,
     [](const HeaderItau& c) { return c.ced->ContaDigito.empty() ? std::string_view("0") : std::string_view(c.ced->ContaDigito); }},
    {"brancos", 39, 46, Alpha, Blanks},
    {"nome da empresa", 47, 76, Alpha, [](const HeaderItau& c) { return std::string_view(c.ced->Nome); }},
    {"código do banco", 77, 79, Num, Lit("341")},
    {"nome do banco", 80, 94, Alpha, Lit("BANCO ITAU SA")},
    {"data de geração", 95, 100, Date("ddmmyy"), [](const HeaderItau& c) { return c.hoje; }},
    {"brancos", 101, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, Lit("000001")},
};
// Checked at build time to cover all 400 positions, as for every CNAB 400 table here.
static_assert(Covers(kHeader400, 400));
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 detail record "1" (Itaú)

constexpr Field<TituloItau> kDetalhe1[] = {
    {"tipo de registro", 1, 1, Num, Lit("1")},
    {"código de inscrição", 2, 3, Num, [](const TituloItau& c) { return std::string_view(c.tipoEmpresa); }, Fail},
    {"número de inscrição", 4, 17, Num, [](const TituloItau& c) { return c.docEmpresa; }, Fail},
    {"agência", 18, 21, Num, &AgenciaDigitos, Fail},
    {"zeros", 22, 23, Num, Lit("00")},
    {"conta", 24, 28, Num, &ContaDigitos, Fail},
    {"dac", 29, 29, Alpha, &ContaDigito},
    {"brancos", 30, 33, Alpha, Blanks},
    {"instrução/alegação", 34, 37, Num, Zeros},
    {"uso da empresa", 38, 62, Alpha, [](const TituloItau& c) { return std::string_view(c.t->SeuNumero); }},
    {"nosso número", 63, 70, Num, &NossoNumero, Fail},
    {"quantidade de moeda", 71, 83, Num, Zeros},
    {"número da carteira", 84, 86, AlphaRight, &Carteira, Fail},
    {"uso do banco", 87, 107, Alpha, Blanks},
    {"carteira", 108, 108, Alpha, Lit("I")},
    {"código de ocorrência", 109, 110, Num, &Movimento, Fail},
    {"número do documento", 111, 120, Alpha, [](const TituloItau& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"vencimento", 121, 126, Date("ddmmyy"), &Vencimento},
    {"valor do título", 127, 139, Num(2), &ValorDocumento},
    {"código do banco", 140, 142, Num, Lit("341")},
    {"agência cobradora", 143, 147, Num, Zeros},
    {"espécie", 148, 149, Num, [](const TituloItau& c) { return std::string_view(c.especie); }, Fail},
    {"aceite", 150, 150, Alpha, [](const TituloItau& c) { return std::string_view(c.aceite); }},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const TituloItau& c) { return c.t->DataDocumento; }},
    {"instrução 1", 157, 158, Num, [](const TituloItau& c) { return Trim(c.t->Instrucao1); }, Fail},
    {"instrução 2", 159, 160, Num, [](const TituloItau& c) { return Trim(c.t->Instrucao2); }, Fail},
    {"juros de 1 dia", 161, 173, Num(2), [](const TituloItau& c) { return c.t->ValorMoraJuros; }},
    {"desconto até", 174, 179, Date("ddmmyy"),
     [](const TituloItau& c) { return TBolBancoClass::DataDescontoRemessa(*c.t); }},
    {"valor do desconto", 180, 192, Num(2), [](const TituloItau& c) { return Positivo(c.t->ValorDesconto); }},
    {"valor do IOF", 193, 205, Num(2), [](const TituloItau& c) { return c.t->ValorIOF; }},
    {"abatimento", 206, 218, Num(2), [](const TituloItau& c) { return c.t->ValorAbatimento; }},
    {"código de inscrição do pagador", 219, 220, Num, [](const TituloItau& c) { return std::string_view(c.tipoSacado); }, Fail},
    {"número de inscrição do pagador", 221, 234, Num, &DocSacado, Fail},
    {"nome do pagador", 235, 264, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"brancos", 265, 274, Alpha, Blanks},
    {"logradouro do pagador", 275, 314, Alpha, &EnderecoSacado},
    {"bairro do pagador", 315, 326, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->Bairro); }},
    {"CEP do pagador", 327, 334, Num, &CepSacado, Fail},
    {"cidade do pagador", 335, 349, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 350, 351, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->UF); }},
    {"sacador/avalista", 352, 381, Alpha,
     [](const TituloItau& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    {"brancos", 382, 385, Alpha, Blanks},
    {"data de mora", 386, 391, Date("ddmmyy"),
     [](const TituloItau& c) { return TBolBancoClass::DataMoraJurosRemessa(*c.t); }},
    {"prazo", 392, 393, Num, [](const TituloItau& c) { return c.diasProtesto; }},
    {"brancos", 394, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, &Sequencia},
};
// The main detail, used for every carteira outside kCarteirasRegistro61.
static_assert(Covers(kDetalhe1, 400));
constexpr Record kRegDetalhe1{"detalhe CNAB 400 (registro 1)", 400, kDetalhe1, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 record "2" (Itaú): fine

constexpr Field<TituloItau> kMulta2[] = {
    {"tipo de registro", 1, 1, Num, Lit("2")},
    {"código da multa", 2, 2, Num, [](const TituloItau& c) { return c.t->MultaValorFixo ? 1 : 2; }},
    {"data da multa", 3, 10, Date("ddmmyyyy"), [](const TituloItau& c) { return c.t->DataMulta; }},
    {"multa", 11, 23, Num(2), [](const TituloItau& c) { return Multa(*c.t); }},
    {"brancos", 24, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, &Sequencia},
};
// Written only when PercentualMulta is above zero, so the fine code here is 1 for a fixed amount
// and 2 for a percentage.
static_assert(Covers(kMulta2, 400));
constexpr Record kRegMulta2{"multa CNAB 400 (registro 2)", 400, kMulta2, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 record "5" (Itaú): e-mail, guarantor, second and third discounts

constexpr Field<TituloItau> kComplemento5[] = {
    {"tipo de registro", 1, 1, Num, Lit("5")},
    {"e-mail do pagador", 2, 121, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->Email); }},
    {"código de inscrição do sacador avalista", 122, 123, Num,
     [](const TituloItau& c) { return std::string_view(c.tipoAvalista); }, Fail},
    {"número de inscrição do sacador avalista", 124, 137, Num, &DocAvalista, Fail},
    {"logradouro do sacador avalista", 138, 177, Alpha, &EnderecoAvalista},
    {"bairro do sacador avalista", 178, 189, Alpha,
     [](const TituloItau& c) { return std::string_view(c.t->Sacado->SacadoAvalista.Bairro); }},
    {"CEP do sacador avalista", 190, 197, Num, &CepAvalista, Fail},
    {"cidade do sacador avalista", 198, 212, Alpha,
     [](const TituloItau& c) { return std::string_view(c.t->Sacado->SacadoAvalista.Cidade); }},
    {"UF do sacador avalista", 213, 214, Alpha,
     [](const TituloItau& c) { return std::string_view(c.t->Sacado->SacadoAvalista.UF); }},
    {"brancos", 215, 353, Alpha, Blanks},
    {"data do desconto 2", 354, 359, Alpha,
     [](const TituloItau& c, Scratch& s) {
       // The date is written only with a second discount above zero; otherwise the empty view
       // leaves the field blank, matching the blank amount.
       return c.t->ValorDesconto2 > Money() ? DataCurta(s, c.t->DataDesconto2) : std::string_view();
     }},
    {"valor do desconto 2", 360, 372, Alpha,
     [](const TituloItau& c, Scratch& s) { return CentavosOuNada(s, c.t->ValorDesconto2, 13); }, Fail},
    {"data do desconto 3", 373, 378, Alpha,
     [](const TituloItau& c, Scratch& s) {
       // The third discount follows the same rule as the second.
       return c.t->ValorDesconto3 > Money() ? DataCurta(s, c.t->DataDesconto3) : std::string_view();
     }},
    {"valor do desconto 3", 379, 391, Alpha,
     [](const TituloItau& c, Scratch& s) { return CentavosOuNada(s, c.t->ValorDesconto3, 13); }, Fail},
    {"brancos", 392, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, &Sequencia},
};
static_assert(Covers(kComplemento5, 400));
constexpr Record kRegComplemento5{"complemento CNAB 400 (registro 5)", 400, kComplemento5, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 record "61" (Itaú): the direct-mail carteiras

constexpr Field<TituloItau> kDetalhe61[] = {
    {"tipo de registro", 1, 2, Num, Lit("61")},
    {"agência", 3, 6, Num, &AgenciaDigitos, Fail},
    {"zeros", 7, 8, Num, Lit("00")},
    {"conta", 9, 13, Num, &ContaDigitos, Fail},
    {"dac", 14, 14, Alpha, &ContaDigito},
    {"carteira", 15, 17, AlphaRight, &Carteira, Fail},
    {"nosso número", 18, 25, Num, &NossoNumero, Fail},
    {"dac do nosso número", 26, 26, Alpha, [](const TituloItau& c) { return std::string_view(c.digito); }},
    {"zero", 27, 27, Num, Lit("0")},
    {"moeda", 28, 31, Alpha, Lit("R$")},
    {"valor do título", 32, 44, Num(2), &ValorDocumento},
    {"seu número", 45, 54, Alpha, [](const TituloItau& c) { return std::string_view(c.t->SeuNumero); }},
    {"vencimento", 55, 60, Date("ddmmyy"), &Vencimento},
    {"espécie", 61, 62, Num, [](const TituloItau& c) { return std::string_view(c.especie); }, Fail},
    {"aceite", 63, 63, Alpha, [](const TituloItau& c) { return std::string_view(c.aceite); }},
    {"data de emissão", 64, 69, Date("ddmmyy"), [](const TituloItau& c) { return c.t->DataDocumento; }},
    {"código de inscrição do pagador", 70, 71, Num, [](const TituloItau& c) { return std::string_view(c.tipoSacado); }, Fail},
    {"número de inscrição do pagador", 72, 86, Num, &DocSacado, Fail},
    {"nome do pagador", 87, 116, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"brancos", 117, 125, Alpha, Blanks},
    {"logradouro do pagador", 126, 165, Alpha, &EnderecoSacado},
    {"bairro do pagador", 166, 177, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->Bairro); }},
    {"CEP do pagador", 178, 185, Num, &CepSacado, Fail},
    {"cidade do pagador", 186, 200, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 201, 202, Alpha, [](const TituloItau& c) { return std::string_view(c.t->Sacado->UF); }},
    {"sacador/avalista", 203, 232, Alpha,
     [](const TituloItau& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    {"brancos", 233, 236, Alpha, Blanks},
    {"local de pagamento", 237, 291, Alpha, [](const TituloItau& c) { return std::string_view(c.t->LocalPagamento); }},
    {"brancos", 292, 346, Alpha, Blanks},
    {"código de inscrição do sacador avalista", 347, 348, Num, Lit("01")},
    {"número de inscrição do sacador avalista", 349, 363, Num, &DocAvalista, Fail},
    {"brancos", 364, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, &Sequencia},
};
// Takes the place of record "1" for the carteiras of kCarteirasRegistro61. The guarantor's kind is
// the literal "01".
static_assert(Covers(kDetalhe61, 400));
constexpr Record kRegDetalhe61{"detalhe CNAB 400 (registro 61)", 400, kDetalhe61, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 record "62" (Itaú): the first five message lines

struct Mensagem62 {
  // Views of the title's own Mensagem strings; lines the title does not have stay empty and are
  // written as blanks.
  std::string_view linha[5];
  // Set to nRegistro + 1 by MontaInstrucoesCNAB400.
  std::int64_t sequencia = 0;
};

constexpr Field<Mensagem62> kMensagem62[] = {
    {"tipo de registro", 1, 2, Num, Lit("62")},
    {"mensagem 1", 3, 71, Alpha, [](const Mensagem62& c) { return c.linha[0]; }, KeepWords},
    {"mensagem 2", 72, 140, Alpha, [](const Mensagem62& c) { return c.linha[1]; }, KeepWords},
    {"mensagem 3", 141, 209, Alpha, [](const Mensagem62& c) { return c.linha[2]; }, KeepWords},
    {"mensagem 4", 210, 278, Alpha, [](const Mensagem62& c) { return c.linha[3]; }, KeepWords},
    {"mensagem 5", 279, 347, Alpha, [](const Mensagem62& c) { return c.linha[4]; }, KeepWords},
    {"brancos", 348, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, [](const Mensagem62& c) { return c.sequencia; }},
};
// Written only for titles with at least one message line, after record "61".
static_assert(Covers(kMensagem62, 400));
constexpr Record kRegMensagem62{"mensagem CNAB 400 (registro 62)", 400, kMensagem62, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 record "3" (Itaú): PIX

constexpr Field<TituloItau> kPix3[] = {
    {"tipo de registro", 1, 1, Num, Lit("3")},
    {"chave PIX", 2, 78, Alpha, [](const TituloItau& c) { return std::string_view(c.ced->PIX.Chave); }},
    {"txid", 79, 142, Alpha, [](const TituloItau& c) { return std::string_view(c.t->QrCode().txId); }},
    {"brancos", 143, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, &Sequencia},
};
// Written for every title while the beneficiary has a PIX key, whichever detail precedes it.
static_assert(Covers(kPix3, 400));
constexpr Record kRegPix3{"PIX CNAB 400 (registro 3)", 400, kPix3, Upper};

// Carteiras written as record "61" (with "62").
constexpr std::string_view kCarteirasRegistro61[] = {"102", "103", "107", "172", "173", "196"};

// Whole days from the due date to `data`, when `data` is after it; else 0.
std::int64_t DiasAposVencimento(const TBolTitulo& t, TDate data) {
  // TDate counts whole days, so the difference is the number of days. For example, a date 15 days
  // after the due date gives 15. A date of 0 counts as unset and gives 0.
  return data != 0 && data > t.Vencimento() ? static_cast<std::int64_t>(data) - t.Vencimento() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 240

std::string TBolBancoItau::DefineConvenioRemessa(int Tamanho) { return std::string(std::max(Tamanho, 0), ' '); }
// Segment headers get a blank agency digit; the account digit travels only in the agency/account
// digit.
std::string TBolBancoItau::DefineDigitoAgenciaRemessa() { return " "; }
std::string TBolBancoItau::DefineDigitoContaRemessa() { return " "; }
// The first character of the account digit, counted in UTF-8 characters: "8" gives "8". An empty
// digit gives "0".
std::string TBolBancoItau::DefineDigitoAgenciaContaRemessa() {
  const std::string& dv = Cedente().ContaDigito;
  return dv.empty() ? std::string("0") : std::string(Utf8Left(dv, 1));
}
// 54 blanks, "000" and 12 blanks: 69 characters.
std::string TBolBancoItau::DefineReservadoHeaderArquivo() {
  return std::string(54, ' ') + "000" + std::string(12, ' ');
}

// Builds the whole context first: every hook that can raise runs before any segment is written,
// and the segments before any counter moves.
std::string TBolBancoItau::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  TituloItau c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  Beneficiario(c);
  // Also kept in fTipoOcorrenciaRemessa, which TipoOcorrenciaRemessa() returns; the CNAB 400
  // writer does not update it.
  c.movimento = TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  fTipoOcorrenciaRemessa = c.movimento;
  // Raises EBolError for a "nosso número" that does not fit eight digits, before anything is
  // written.
  c.digito = CalcularDigitoVerificador(ATitulo);
  c.especie = DefineEspecieDoc(ATitulo);
  c.aceite = DefineAceite(ATitulo);
  c.codigoProtesto = DefineCodigoProtesto(ATitulo);
  // Must come before the next step: DiasProtestoNegativacaoImpressos reads the date and days this
  // stores.
  DefineDataProtestoNegativacao(ATitulo);
  c.diasProtesto = DiasProtestoNegativacaoImpressos(ATitulo);
  c.dataMora = DefineDataMoraJuros(ATitulo, "ddmmyyyy");
  c.dataDesconto = DefineDataDesconto(ATitulo, "ddmmyyyy");
  c.tipoSacado = DefineTipoInscricaoSacado(ATitulo);
  c.tipoAvalista = DefineTipoInscricaoAvalista(ATitulo);
  // Segment P's write-off code is 1 only when this count is positive, so a DataBaixa on or before
  // the due date writes code 0 with term 0.
  c.diasBaixa = DiasAposVencimento(ATitulo, ATitulo.DataBaixa);
  c.baixa = c.diasBaixa > 0;

  // Segment R only for movement "01", and only when there is a second or third discount or a fine
  // above zero.
  const bool segmentoR = c.movimento == "01" && (ATitulo.ValorDesconto2 > Money() ||
                                                 ATitulo.ValorDesconto3 > Money() || ATitulo.PercentualMulta > 0);
  LineWriter& w = Escritor();
  std::string texto;
  // A local copy: if a Write raises, QtdRegsLote is left unchanged. For example, with 4 records
  // already in the batch, P gets 5, Q 6 and R 7, and the count becomes 7.
  int lote = QtdRegsLote;
  c.sequencia = ++lote;
  // JuntarRegistro joins the segments with CR LF into the one text this method returns.
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoP>(c));
  c.sequencia = ++lote;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoQ>(c));
  if (segmentoR) {
    c.sequencia = ++lote;
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoR>(c));
  }
  // Counted only once every segment of the title is written.
  QtdRegsLote = lote;
  // The title and its value are counted once, whatever the number of segments.
  ++QtdRegsCobranca;
  VlrRegsCobranca += ATitulo.ValorDocumento();
  return texto;
}

// ---------------------------------------------------------------------------
// CNAB 400

void TBolBancoItau::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  (void)NumeroRemessa;  // Itaú's header carries no remittance number
  // Today() is read once; the literal sequence "000001" ignores NumeroRemessa.
  HeaderItau c{&Cedente(), Today()};
  // Appended directly: the header is a single record with nothing to roll back.
  ARemessa.emplace_back(Escritor().Write<kRegHeader400>(c));
}

// Counts only ASCII digits. For example, "123.456.789-09" has 11 and gives "3"; a document with 11
// or 14 digits therefore selects the guarantor's kind whatever its punctuation.
std::string TBolBancoItau::DefineTipoInscricaoEmpresa(const TBolTitulo& ATitulo) {
  std::size_t digitos = 0;  // of the guarantor's document
  for (const char ch : ATitulo.Sacado->SacadoAvalista.CNPJCPF) digitos += ch >= '0' && ch <= '9' ? 1 : 0;
  if (digitos == 11) return "3";
  if (digitos == 14) return "4";
  if (digitos > 0) return "9";
  // Without any guarantor digits, the beneficiary's kind: "1" for a natural person, else "2".
  return Cedente().TipoInscricao() == TBolPessoaCedente::pFisica ? "1" : "2";
}

// Returns empty when there are no message lines, and the caller then appends nothing. Lines after
// the fifth are left out.
std::string TBolBancoItau::MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) {
  if (ATitulo.Mensagem.empty()) return {};
  Mensagem62 c;
  for (std::size_t i = 0; i < 5 && i < ATitulo.Mensagem.size(); ++i) c.linha[i] = ATitulo.Mensagem[i];
  // nRegistro counts the lines already in the remittance, so this record takes the next number.
  c.sequencia = nRegistro + 1;
  // Copied into a string the caller owns, apart from the line writer.
  return std::string(Escritor().Write<kRegMensagem62>(c));
}

// A fresh destination for each call; EscreverTransacao400 takes the destination as a parameter, so
// callers can supply their own.
void TBolBancoItau::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  cnab::DestinoRegistros linhas;
  EscreverTransacao400(ATitulo, aRemessa, linhas);
}

// Same pattern as the CNAB 240 writer: the context first, then the records. Here each record is
// appended as it is written, under the RegistrosDoTitulo guard.
void TBolBancoItau::EscreverTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa,
                                         cnab::DestinoRegistros& destino) {
  TituloItau c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  Beneficiario(c);
  // Unlike the CNAB 240 writer, this does not update fTipoOcorrenciaRemessa.
  c.movimento = TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  c.aceite = DefineAceite(ATitulo);
  // The kind's code depends on the layout too: kept for the CNAB 400 one.
  if (Boleto().LayoutRemessa == TBolLayoutRemessa::c400)
    c.especie = Valores().especie.Obter(ATitulo.EspecieDoc, [&] { return DefineEspecieDoc(ATitulo); });
  else
    c.especie = DefineEspecieDoc(ATitulo);
  // Decides both the code at positions 2-3 and whose document fills positions 4-17.
  c.tipoEmpresa = DefineTipoInscricaoEmpresa(ATitulo);
  // Only "3" and "4" take the guarantor's document. For "9", "1" and "2" the beneficiary's
  // document is written.
  const std::string_view docEmpresa = (c.tipoEmpresa == "3" || c.tipoEmpresa == "4")
                                           ? std::string_view(ATitulo.Sacado->SacadoAvalista.CNPJCPF)
                                           : std::string_view(c.ced->CNPJCPF());
  // Keyed by the raw document text: while titles share the beneficiary's document, its digits are
  // made once per thread.
  c.docEmpresa = Valores().docEmpresa.Obter(docEmpresa, [&] {
    // A local scratch: its view is copied into the returned string before the scratch is
    // destroyed.
    Scratch digitos;
    return std::string(digitos.Digits(docEmpresa));
  });
  c.tipoSacado = DefineTipoInscricaoSacado(ATitulo);
  c.tipoAvalista = DefineTipoInscricaoAvalista(ATitulo);
  // Writes into the caller's title, and must come before record "1" is written because positions
  // 157-158 read Instrucao1. The change stays on the title even when a later record fails.
  AplicarInstrucaoProtesto(ATitulo);
  // Must come before the next step, which reads the date and days this stores.
  DefineDataProtestoNegativacao(ATitulo);
  c.diasProtesto = DiasProtestoNegativacaoImpressos(ATitulo);
  // Like the other hooks, this raises before any record is appended.
  c.digito = CalcularDigitoVerificador(ATitulo);

  // The title's records, numbered on from the lines already in the file,
  // appended as they are written; a record that fails takes the title's
  // records already appended out again.
  LineWriter& w = Escritor();
  // Remembers the remittance as it is now. Unless Concluir is reached, the records this title
  // appended are removed.
  cnab::RegistrosDoTitulo registros(aRemessa);
  // The number of the line about to be appended. With only the header in the file, the detail is
  // 2, record "2" is 3, and so on.
  const auto proximo = [&] { return static_cast<std::int64_t>(aRemessa.size()) + 1; };
  // Trimmed before the lookup, so a carteira with surrounding blanks still selects record "61".
  const std::string_view carteira = Trim(ATitulo.Carteira());
  const bool registro61 = banco_comum::UmDosCodigos(kCarteirasRegistro61, carteira);
  if (registro61) {
    c.sequencia = proximo();
    destino.Acrescentar(aRemessa, w.Write<kRegDetalhe61>(c));
    std::string mensagem = MontaInstrucoesCNAB400(ATitulo, static_cast<int>(proximo() - 1));
    if (!mensagem.empty()) destino.Acrescentar(aRemessa, mensagem);
  } else {
    c.sequencia = proximo();
    destino.Acrescentar(aRemessa, w.Write<kRegDetalhe1>(c));
    // Record "2" carries only the fine, so a title without one has none.
    if (ATitulo.PercentualMulta > 0) {
      c.sequencia = proximo();
      destino.Acrescentar(aRemessa, w.Write<kRegMulta2>(c));
    }
    // Record "5" also carries the second and third discounts: a title with
    // them gets it even without an e-mail or a guarantor document.
    const TBolSacado& sacado = *ATitulo.Sacado;
    if (!sacado.Email.empty() || !sacado.SacadoAvalista.CNPJCPF.empty() || ATitulo.ValorDesconto2 > Money() ||
        ATitulo.ValorDesconto3 > Money()) {
      c.sequencia = proximo();
      destino.Acrescentar(aRemessa, w.Write<kRegComplemento5>(c));
    }
  }
  // Record "3" comes last among the title's records; the return grammar reads it as completing the
  // title before it.
  if (!c.ced->PIX.Chave.empty()) {
    c.sequencia = proximo();
    destino.Acrescentar(aRemessa, w.Write<kRegPix3>(c));
  }
  // Reached only when every Write succeeded, so from here the title's records stay in the
  // remittance.
  registros.Concluir();
}

}  // namespace bol
