// Bradesco (237): the remittance records of a title. CNAB 400: detail "1",
// message record "2" and guarantor record "7"; CNAB 240: segments P, Q and R
// between the generic headers and trailers.
//
// Each record is a position table as the bank's layout gives it. The values
// a record needs are gathered once per title into a context (the hooks return
// text); the tables' sources are views into it, so no field allocates.
#include <algorithm>
#include <charconv>
#include <utility>

#include "banks/BolBancoBradesco.h"
#include "banks/BolBancoBradescoItau.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"

namespace bol {

namespace {

using namespace reg;

// ---------------------------------------------------------------------------
// Values shared by the records

using banco_comum::Juntar;
using banco_comum::ValorInteiro;

// Joins street, number, complement and neighbourhood through banco_comum::Juntar into a new
// string. Only segment Q uses it; the CNAB 400 detail joins the same four parts into the reused
// buffer of Valores400 instead.
std::string EnderecoSacado(const TBolSacado& s) {
  return Juntar({s.Logradouro, s.Numero, s.Complemento, s.Bairro});
}

// The fine as a percentage with two decimals, times 100 (2.5% is 250). A
// fine given as an amount (MultaValorFixo) becomes its share of the value.
int64_t MultaPercentualCentesimos(const TBolTitulo& t) {
  // Both cases give the rate times 100. A percentage is the raw money value divided by 100,
  // rounded half to even. A fixed amount becomes fine × 10000 / value, which does not depend on
  // the money scale: a fine of 5.00 on a value of 200.00 gives 5/200 × 10000 = 250, that is 2.50%.
  const Money multa = Money::FromDouble(t.PercentualMulta);
  if (!t.MultaValorFixo) return DivRoundHalfEven(multa.Raw(), 100);
  const Money valor = t.ValorDocumento();
  // A zero or negative document value would have nothing to divide by, so it yields 0, as a
  // negative fine does.
  if (!(valor > Money()) || multa.Raw() < 0) return 0;
  return DivRoundHalfEven(multa.Raw() * 10000, valor.Raw());
}

using banco_comum::Positivo;

// ---------------------------------------------------------------------------
// CNAB 400 detail record "1"

// What the detail takes from the beneficiary and from settings most titles
// share, computed again only when its text changes, and the memory of the
// texts the detail builds, kept from title to title. One per thread, as the
// line writer.
struct Valores400 {
  // Integers parsed from the carteira, agency and account texts. The parse, which may throw, runs
  // again only when the text differs from the previous title's.
  banco_comum::PorTexto<int64_t> agencia, conta, carteira;
  // The CNAB 400 document-kind code, and the first message line in its record form, each kept
  // while its source text stays the same.
  banco_comum::PorTexto<std::string> especie, mensagem;
  // `zeros` backs the nosso número view when a title goes out as zeros, and `endereco` is the
  // joined address. The detail's views point into both, so they hold only until the next title on
  // the same thread.
  std::string zeros, endereco;
  // Digit-only copies of the payer's CNPJ/CPF, CEP and guarantor document. The detail takes views
  // into them.
  Scratch cnpjcpf, cep, avalistaDocumento;  // digits of the payer's texts
};

// thread_local gives each thread its own caches and buffers, so concurrent remittances never share
// the texts their contexts point into.
Valores400& Valores() {
  thread_local Valores400 v;
  return v;
}

// The context of detail "1". Its text fields are views into the title, the cedente, Valores400 or
// bufInstrucoes, filled by EscreverTransacao400 right before the write.
struct Detalhe400 {
  const TBolTitulo* titulo = nullptr;
  int64_t carteira = 0, agencia = 0, conta = 0;
  std::string_view contaDigito;
  std::string_view nossoNumero;
  // Written at 82 as one character, so it can carry the "P" of remainder 1.
  char digitoNossoNumero = '0';
  // Fine rate times 100, from MultaPercentualCentesimos; it goes into the four digits 67-70, so
  // 2.50% is written 0250.
  int64_t multa = 0;
  std::string_view carteiraEnvio, ocorrencia, especie;
  std::string_view instrucoes, tipoInscricao;
  // InstrucoesProtesto writes here and `instrucoes` views this array. The context must therefore
  // be written where it was filled: a copy would still view the original's buffer.
  char bufInstrucoes[16];  // where instrucoes is written
  std::string_view cnpjcpf, endereco, cep, mensagem1, avalistaDocumento;
  TDate dataDesconto = 0;
  int64_t sequencia = 0;
};

// Positions 1 to 400 of detail "1", as first and last position (both inclusive), kind and source.
// The carteira, agency and account are integers, so Num fields zero-fill them. "campo de multa" is
// '2' exactly when PercentualMulta is positive, whether the fine is a rate or an amount.
constexpr Field<Detalhe400> kDetalhe1[] = {
    {"tipo de registro", 1, 1, Num, Lit("1")},
    {"débito automático", 2, 20, Num, Zeros},
    {"zero", 21, 21, Num, Lit("0")},
    {"carteira", 22, 24, Num, cnab::Membro<&Detalhe400::carteira>},
    {"agência", 25, 29, Num, cnab::Membro<&Detalhe400::agencia>},
    {"conta corrente", 30, 36, Num, cnab::Membro<&Detalhe400::conta>},
    {"dígito da conta", 37, 37, Num, cnab::Membro<&Detalhe400::contaDigito>},
    {"número de controle do participante", 38, 62, Alpha,
     [](const Detalhe400& c) -> std::string_view { return c.titulo->SeuNumero; }},
    {"código do banco", 63, 65, Num, Lit("000")},
    {"campo de multa", 66, 66, Num, [](const Detalhe400& c) { return c.titulo->PercentualMulta > 0 ? '2' : '0'; }},
    {"percentual de multa", 67, 70, Num, cnab::Membro<&Detalhe400::multa>},
    {"nosso número", 71, 81, Num, cnab::Membro<&Detalhe400::nossoNumero>, Fail},
    {"dígito do nosso número", 82, 82, Alpha,
     [](const Detalhe400& c) { return std::string_view(&c.digitoNossoNumero, 1); }},
    {"desconto por dia", 83, 92, Num(2), [](const Detalhe400& c) { return c.titulo->ValorDescontoAntDia; }},
    {"emissão do boleto", 93, 93, Alpha, cnab::Membro<&Detalhe400::carteiraEnvio>},
    {"débito automático em conta", 94, 94, Alpha, Blanks},
    {"operação no banco", 95, 104, Alpha, Blanks},
    {"rateio de crédito", 105, 105, Alpha, Blanks},
    {"aviso de débito automático", 106, 106, Num, Lit("2")},
    {"brancos", 107, 108, Alpha, Blanks},
    {"identificação da ocorrência", 109, 110, Num,
     cnab::Membro<&Detalhe400::ocorrencia>, Fail},
    {"número do documento", 111, 120, Alpha,
     [](const Detalhe400& c) -> std::string_view { return c.titulo->NumeroDocumento; }},
    {"vencimento", 121, 126, Date("ddmmyy"), [](const Detalhe400& c) { return c.titulo->Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Detalhe400& c) { return c.titulo->ValorDocumento(); }},
    {"banco e agência cobradora", 140, 147, Num, Zeros},
    {"espécie de título", 148, 149, Alpha, cnab::Membro<&Detalhe400::especie>},
    {"identificação", 150, 150, Alpha, Lit("N")},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Detalhe400& c) { return c.titulo->DataDocumento; }},
    {"instruções", 157, 160, Alpha, cnab::Membro<&Detalhe400::instrucoes>},
    {"mora por dia", 161, 173, Num(2), [](const Detalhe400& c) { return c.titulo->ValorMoraJuros; }},
    {"data limite do desconto", 174, 179, Date("ddmmyy"), cnab::Membro<&Detalhe400::dataDesconto>},
    {"valor do desconto", 180, 192, Num(2), [](const Detalhe400& c) { return c.titulo->ValorDesconto; }},
    {"valor do IOF", 193, 205, Num(2), [](const Detalhe400& c) { return c.titulo->ValorIOF; }},
    {"valor do abatimento", 206, 218, Num(2), [](const Detalhe400& c) { return c.titulo->ValorAbatimento; }},
    {"tipo de inscrição do pagador", 219, 220, Num,
     cnab::Membro<&Detalhe400::tipoInscricao>, Fail},
    {"CNPJ/CPF do pagador", 221, 234, Num, cnab::Membro<&Detalhe400::cnpjcpf>, Fail},
    {"nome do pagador", 235, 274, Alpha,
     [](const Detalhe400& c) -> std::string_view { return c.titulo->Sacado->NomeSacado; }},
    {"endereço do pagador", 275, 314, Alpha, cnab::Membro<&Detalhe400::endereco>},
    {"primeira mensagem", 315, 326, Alpha,
     [](const Detalhe400& c) -> std::string_view { return c.titulo->Sacado->Mensagem; }},
    {"CEP do pagador", 327, 334, Num, cnab::Membro<&Detalhe400::cep>, Fail},
    {"segunda mensagem", 335, 394, Alpha, cnab::Membro<&Detalhe400::mensagem1>},
    {"número sequencial", 395, 400, Num, cnab::Membro<&Detalhe400::sequencia>},
};
// Checked at compile time, so a field added or moved with wrong positions stops the build instead
// of shifting the line.
static_assert(Covers(kDetalhe1, 400));

// With a guarantor's CNPJ/CPF, 335-394 carry the guarantor instead of the
// first message line.
constexpr FieldOverride<Detalhe400> kSacadorAvalista[] = {
    {"CNPJ/CPF do sacador avalista", 335, 349, Num,
     cnab::Membro<&Detalhe400::avalistaDocumento>, Fail},
    {"brancos", 350, 351, Alpha, Blanks},
    {"nome do sacador avalista", 352, 394, Alpha,
     [](const Detalhe400& c) -> std::string_view { return c.titulo->Sacado->SacadoAvalista.NomeAvalista; }},
};
// Same table, with 335-394 replaced. A title with a guarantor document loses its first message
// line there; the other fields keep their positions.
constexpr auto kDetalhe1Avalista = Override(kDetalhe1, kSacadorAvalista);

// Upper records get their text in the MaiusculasSemAcentos form from the writer. Both variants
// share the name shown in the writer's messages.
constexpr Record kRegDetalhe1{"detalhe 1", 400, kDetalhe1, Upper};
constexpr Record kRegDetalhe1Avalista{"detalhe 1", 400, kDetalhe1Avalista, Upper};

// The invoice key a title with invoice data carries after position 400 of
// its detail "1" (positions 401 to 444), written as a record of its own.
constexpr Field<std::string_view> kChaveNFe[] = {
    {"chave da NF-e", 1, 44, Alpha, [](const std::string_view& c) { return c; }},
};
// Written right after the detail and appended to the same string, so a title with invoices has a
// line of 444 characters.
constexpr Record kRegChaveNFe{"detalhe 1 (chave da NF-e, posições 401 a 444)", 44, kChaveNFe, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 message record "2"

struct Mensagem400 {
  const TBolTitulo* titulo = nullptr;
  // Empty views for lines the title does not have; only Mensagem[1] to Mensagem[4] are used.
  std::string_view linhas[4];  // lines 2 to 5 of Mensagem
  int64_t carteira = 0, agencia = 0, conta = 0;
  // The pair from the virtual DefineNossoNumeroRemessa, owning its strings, unlike the detail's
  // view.
  TBolNossoNumeroRemessa nossoNumero;
  int64_t sequencia = 0;
};

// One function per index, so each field of the constant table can name a plain function pointer
// instead of a capturing lambda.
template <int I>
std::string_view LinhaMensagem(const Mensagem400& c) {
  return c.linhas[I];
}

// Messages, discounts 2 and 3, and at 367-394 the same carteira, agency, account and nosso número
// as the detail. The final 395-400 is the line number in the file.
constexpr Field<Mensagem400> kMensagem2[] = {
    {"tipo de registro", 1, 1, Num, Lit("2")},
    {"mensagem 1", 2, 81, Alpha, &LinhaMensagem<0>, KeepWords},
    {"mensagem 2", 82, 161, Alpha, &LinhaMensagem<1>, KeepWords},
    {"mensagem 3", 162, 241, Alpha, &LinhaMensagem<2>, KeepWords},
    {"mensagem 4", 242, 321, Alpha, &LinhaMensagem<3>, KeepWords},
    {"data limite do desconto 2", 322, 327, Date("ddmmyy"), [](const Mensagem400& c) { return c.titulo->DataDesconto2; }},
    {"valor do desconto 2", 328, 340, Num(2), [](const Mensagem400& c) { return c.titulo->ValorDesconto2; }},
    {"data limite do desconto 3", 341, 346, Date("ddmmyy"), [](const Mensagem400& c) { return c.titulo->DataDesconto3; }},
    {"valor do desconto 3", 347, 359, Num(2), [](const Mensagem400& c) { return c.titulo->ValorDesconto3; }},
    {"reserva", 360, 366, Alpha, Blanks},
    {"carteira", 367, 369, Num, cnab::Membro<&Mensagem400::carteira>},
    {"agência", 370, 374, Num, cnab::Membro<&Mensagem400::agencia>},
    {"conta corrente", 375, 381, Num, cnab::Membro<&Mensagem400::conta>},
    {"dígito da conta", 382, 382, Alpha,
     [](const Mensagem400& c) -> std::string_view { return c.titulo->BolBoleto()->Cedente().ContaDigito; }},
    {"nosso número", 383, 393, Num,
     [](const Mensagem400& c) -> std::string_view { return c.nossoNumero.NossoNumero; }, Fail},
    {"dígito do nosso número", 394, 394, Alpha,
     [](const Mensagem400& c) -> std::string_view { return c.nossoNumero.Digito; }},
    {"número sequencial", 395, 400, Num, cnab::Membro<&Mensagem400::sequencia>},
};
constexpr Record kRegMensagem2{"mensagem 2", 400, kMensagem2, Upper};

// ---------------------------------------------------------------------------
// CNAB 400 guarantor record "7"

struct Avalista400 {
  // Owns its texts; this record is built only for titles whose guarantor has a name, so it does
  // not use the thread's buffers.
  const TBolTitulo* titulo = nullptr;
  std::string endereco, cep, agencia, conta;
  TBolNossoNumeroRemessa nossoNumero;
  int64_t sequencia = 0;
};

const TBolSacadoAvalista& AvalistaDe(const Avalista400& c) { return c.titulo->Sacado->SacadoAvalista; }

// Guarantor address block, then 367-400 repeating the title's keys as record "2" does. Here the
// carteira is taken as text straight from the title.
constexpr Field<Avalista400> kAvalista7[] = {
    {"tipo de registro", 1, 1, Num, Lit("7")},
    {"endereço do sacador avalista", 2, 46, Alpha, cnab::Membro<&Avalista400::endereco>},
    {"CEP do sacador avalista", 47, 54, Num, cnab::Membro<&Avalista400::cep>, Fail},
    {"cidade do sacador avalista", 55, 74, Alpha,
     [](const Avalista400& c) -> std::string_view { return AvalistaDe(c).Cidade; }},
    {"UF do sacador avalista", 75, 76, Alpha, [](const Avalista400& c) -> std::string_view { return AvalistaDe(c).UF; }},
    {"reserva", 77, 366, Alpha, Blanks},
    {"carteira", 367, 369, Num, [](const Avalista400& c) -> std::string_view { return c.titulo->Carteira(); }, Fail},
    {"agência", 370, 374, Num, cnab::Membro<&Avalista400::agencia>, Fail},
    {"conta corrente", 375, 381, Num, cnab::Membro<&Avalista400::conta>, Fail},
    {"dígito da conta", 382, 382, Alpha,
     [](const Avalista400& c) -> std::string_view { return c.titulo->BolBoleto()->Cedente().ContaDigito; }},
    {"nosso número", 383, 393, Num,
     [](const Avalista400& c) -> std::string_view { return c.nossoNumero.NossoNumero; }, Fail},
    {"dígito do nosso número", 394, 394, Alpha,
     [](const Avalista400& c) -> std::string_view { return c.nossoNumero.Digito; }},
    {"número sequencial", 395, 400, Num, cnab::Membro<&Avalista400::sequencia>},
};
constexpr Record kRegAvalista7{"sacador avalista 7", 400, kAvalista7, Upper};

// ---------------------------------------------------------------------------
// CNAB 240 segments P, Q and R

struct Segmento240 {
  const TBolTitulo* titulo = nullptr;
  int64_t banco = 0;
  int64_t sequencia = 0;
  // Read through kControle240 as the movement code; one longer than its two digits is refused.
  std::string movimento;
  // P
  std::string agencia, agenciaDigito, conta, contaDigito, digitoNossoNumero, caracteristica, emissao;
  std::string especie, aceite, codigoMora, dataMora, codigoDesconto, dataDesconto;
  std::string_view seuNumero;
  std::string tipoDiasProtesto;
  int64_t diasProtesto = 0;
  // '2' with zero days unless GerarRegistroTransacao240 finds a write-off date after the due date.
  char codigoBaixa = '2';
  int64_t diasBaixa = 0;
  // Q
  std::string cnpjcpf, endereco, cep, avalistaDocumento;
  // R
  std::string desconto2, desconto3, codigoMulta, dataMulta;
  TDate dataDesconto2 = 0, dataDesconto3 = 0;
  Money valorDesconto2, valorDesconto3;
  int64_t multa = 0;
};

// Shorthand for the tables: the title the segment is written for; it must be set before any write.
const TBolTitulo& T(const Segmento240& c) { return *c.titulo; }

// Fields from position 18 on. The positions before them come from cnab::febraban::Segmento with
// kControle240's bank, sequence and movement, and the segment letter. Emission and distribution
// (61 and 62) both take DefineIdentificacaoEmissao's value.
constexpr FieldOverride<Segmento240> kCamposP[] = {
    {"agência", 18, 22, Num, cnab::Membro<&Segmento240::agencia>, Fail},
    {"dígito da agência", 23, 23, Alpha, cnab::Membro<&Segmento240::agenciaDigito>},
    {"conta corrente", 24, 35, Num, cnab::Membro<&Segmento240::conta>, Fail},
    {"dígito da conta", 36, 36, Alpha, cnab::Membro<&Segmento240::contaDigito>},
    {"dígito da agência/conta", 37, 37, Alpha, Blanks},
    {"carteira", 38, 40, Num, [](const Segmento240& c) -> std::string_view { return T(c).Carteira(); }, Fail},
    {"zeros", 41, 45, Num, Lit("00000")},
    {"nosso número", 46, 56, Num, [](const Segmento240& c) -> std::string_view { return T(c).NossoNumero(); }, Fail},
    {"dígito do nosso número", 57, 57, Num,
     cnab::Membro<&Segmento240::digitoNossoNumero>},
    {"código da carteira", 58, 58, Num, cnab::Membro<&Segmento240::caracteristica>},
    {"forma de cadastramento", 59, 59, Num, Lit("1")},
    {"tipo de documento", 60, 60, Num, Lit("1")},
    {"emissão do boleto", 61, 61, Alpha, cnab::Membro<&Segmento240::emissao>},
    {"distribuição do boleto", 62, 62, Alpha, cnab::Membro<&Segmento240::emissao>},
    {"número do documento", 63, 77, Alpha,
     [](const Segmento240& c) -> std::string_view { return T(c).NumeroDocumento; }},
    {"vencimento", 78, 85, Date("ddmmyyyy"), [](const Segmento240& c) { return T(c).Vencimento(); }},
    {"valor do título", 86, 100, Num(2), [](const Segmento240& c) { return T(c).ValorDocumento(); }},
    {"agência cobradora", 101, 105, Num, Lit("00000")},
    {"dígito da agência cobradora", 106, 106, Num, Lit("0")},
    {"espécie do título", 107, 108, Alpha, cnab::Membro<&Segmento240::especie>},
    {"aceite", 109, 109, Alpha, cnab::Membro<&Segmento240::aceite>},
    {"data de emissão", 110, 117, Date("ddmmyyyy"), [](const Segmento240& c) { return T(c).DataDocumento; }},
    {"código de juros de mora", 118, 118, Alpha, cnab::Membro<&Segmento240::codigoMora>},
    {"data de juros de mora", 119, 126, Num, cnab::Membro<&Segmento240::dataMora>, Fail},
    {"juros de mora", 127, 141, Num(2), [](const Segmento240& c) { return Positivo(T(c).ValorMoraJuros); }},
    {"código do desconto 1", 142, 142, Alpha,
     cnab::Membro<&Segmento240::codigoDesconto>},
    {"data do desconto 1", 143, 150, Num, cnab::Membro<&Segmento240::dataDesconto>, Fail},
    {"valor do desconto 1", 151, 165, Num(2), [](const Segmento240& c) { return Positivo(T(c).ValorDesconto); }},
    {"valor do IOF", 166, 180, Num(2), [](const Segmento240& c) { return T(c).ValorIOF; }},
    {"valor do abatimento", 181, 195, Num(2), [](const Segmento240& c) { return T(c).ValorAbatimento; }},
    {"uso da empresa", 196, 220, Alpha, cnab::Membro<&Segmento240::seuNumero>},
    {"código para protesto", 221, 221, Alpha,
     cnab::Membro<&Segmento240::tipoDiasProtesto>},
    {"prazo para protesto", 222, 223, Num, cnab::Membro<&Segmento240::diasProtesto>},
    {"código para baixa/devolução", 224, 224, Alpha, cnab::Membro<&Segmento240::codigoBaixa>},
    {"prazo para baixa/devolução", 225, 227, Num, cnab::Membro<&Segmento240::diasBaixa>},
    {"código da moeda", 228, 229, Num, Lit("09")},
    {"número do contrato", 230, 239, Num, Zeros},
    {"uso livre", 240, 240, Alpha, Blanks},
};
// The generic segment layout with P's fields laid over it; the same pattern builds Q and R.
constexpr auto kSegmentoP = Override(cnab::febraban::Segmento(banco_comum::kControle240<Segmento240>, 'P'), kCamposP);
constexpr Record kRegSegmentoP{"segmento P", 240, kSegmentoP, Upper};

// The two CEP fields take the first five and the last three characters of `cep`. They rely on
// GerarRegistroTransacao240 having padded it to exactly eight digits: "01001000" splits into 01001
// and 000.
constexpr FieldOverride<Segmento240> kCamposQ[] = {
    {"tipo de inscrição do pagador", 18, 18, Num,
     [](const Segmento240& c) { return T(c).Sacado->Pessoa == TBolPessoa::pJuridica ? '2' : '1'; }},
    {"número de inscrição do pagador", 19, 33, Num,
     cnab::Membro<&Segmento240::cnpjcpf>, Fail},
    {"nome do pagador", 34, 73, Alpha, [](const Segmento240& c) -> std::string_view { return T(c).Sacado->NomeSacado; }},
    {"endereço do pagador", 74, 113, Alpha, cnab::Membro<&Segmento240::endereco>},
    {"bairro do pagador", 114, 128, Alpha, [](const Segmento240& c) -> std::string_view { return T(c).Sacado->Bairro; }},
    {"CEP do pagador", 129, 133, Num, [](const Segmento240& c) { return std::string_view(c.cep).substr(0, 5); }},
    {"sufixo do CEP do pagador", 134, 136, Alpha, [](const Segmento240& c) { return std::string_view(c.cep).substr(5); }},
    {"cidade do pagador", 137, 151, Alpha, [](const Segmento240& c) -> std::string_view { return T(c).Sacado->Cidade; }},
    {"UF do pagador", 152, 153, Alpha, [](const Segmento240& c) -> std::string_view { return T(c).Sacado->UF; }},
    {"tipo de inscrição do sacador avalista", 154, 154, Num, Lit("0")},
    {"número de inscrição do sacador avalista", 155, 169, Num,
     cnab::Membro<&Segmento240::avalistaDocumento>, Fail},
    {"nome do sacador avalista", 170, 209, Alpha,
     [](const Segmento240& c) -> std::string_view { return T(c).Sacado->SacadoAvalista.NomeAvalista; }},
    {"banco correspondente", 210, 212, Num, Lit("000")},
    {"nosso número no correspondente", 213, 232, Alpha, Blanks},
    {"uso FEBRABAN", 233, 240, Alpha, Blanks},
};
constexpr auto kSegmentoQ = Override(cnab::febraban::Segmento(banco_comum::kControle240<Segmento240>, 'Q'), kCamposQ);
constexpr Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, Upper};

// Discounts 2 and 3, the fine, then constants and blanks up to 240. The fine goes at 75-89 as an
// integer: its value times 100.
constexpr FieldOverride<Segmento240> kCamposR[] = {
    {"código do desconto 2", 18, 18, Alpha, cnab::Membro<&Segmento240::desconto2>},
    {"data do desconto 2", 19, 26, Date("ddmmyyyy"), cnab::Membro<&Segmento240::dataDesconto2>},
    {"valor do desconto 2", 27, 41, Num(2), cnab::Membro<&Segmento240::valorDesconto2>},
    {"código do desconto 3", 42, 42, Alpha, cnab::Membro<&Segmento240::desconto3>},
    {"data do desconto 3", 43, 50, Date("ddmmyyyy"), cnab::Membro<&Segmento240::dataDesconto3>},
    {"valor do desconto 3", 51, 65, Num(2), cnab::Membro<&Segmento240::valorDesconto3>},
    {"código da multa", 66, 66, Alpha, cnab::Membro<&Segmento240::codigoMulta>},
    {"data da multa", 67, 74, Num, cnab::Membro<&Segmento240::dataMulta>, Fail},
    {"valor/percentual da multa", 75, 89, Num, cnab::Membro<&Segmento240::multa>},
    {"informação ao pagador", 90, 99, Alpha, Blanks},
    {"mensagem 3", 100, 127, Alpha, Blanks},
    {"data limite de pagamento", 128, 135, Num, Lit("00000000")},
    {"reservado", 136, 139, Alpha, Blanks},
    {"mensagem 4", 140, 179, Alpha, Blanks},
    {"uso FEBRABAN", 180, 199, Alpha, Blanks},
    {"código de ocorrência do pagador", 200, 207, Num, Lit("00000000")},
    {"banco da conta do débito", 208, 210, Num, Lit("000")},
    {"agência do débito", 211, 215, Num, Lit("00000")},
    {"dígito da agência do débito", 216, 216, Alpha, Blanks},
    {"conta corrente do débito", 217, 228, Num, Lit("000000000000")},
    {"dígito da conta do débito", 229, 229, Alpha, Blanks},
    {"dígito da agência/conta do débito", 230, 230, Alpha, Blanks},
    {"aviso para débito automático", 231, 231, Num, Lit("3")},
    {"uso FEBRABAN", 232, 240, Alpha, Blanks},
};
constexpr auto kSegmentoR = Override(cnab::febraban::Segmento(banco_comum::kControle240<Segmento240>, 'R'), kCamposR);
constexpr Record kRegSegmentoR{"segmento R", 240, kSegmentoR, Upper};

// Decides whether segment R is written. It goes by the discount types and the fine rate, whereas
// the CNAB 400 message record (TemDesconto2ou3) goes by the discount values.
bool TemSegmentoR(const TBolTitulo& t) {
  return t.TipoDesconto2 != TBolTipoDesconto::tdNaoConcederDesconto ||
         t.TipoDesconto3 != TBolTipoDesconto::tdNaoConcederDesconto || t.PercentualMulta > 0;
}

// True when discount 2 or 3 has a positive value, whatever its type.
bool TemDesconto2ou3(const TBolTitulo& t) { return t.ValorDesconto2 > Money() || t.ValorDesconto3 > Money(); }

// A text of only spaces counts as absent, so a blank guarantor document or name does not switch
// the detail table or add record "7".
bool Preenchido(std::string_view s) { return !Trim(s).empty(); }

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 400

std::string TBolBancoBradesco::MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) {
  // The record carries the discounts 2 and 3 too: a title with them gets it
  // even without a second message line, so they are never silently dropped.
  if (ATitulo.Mensagem.size() <= 1 && !TemDesconto2ou3(ATitulo)) return {};
  // Agency and account come from the component's cedente, not from the title.
  const TBolCedente& cedente = Cedente();
  Mensagem400 c;
  c.titulo = &ATitulo;
  // Shifted by one because Mensagem[0] already went into the detail. A title with three lines
  // fills linhas[0] and linhas[1] and leaves the rest empty; lines after the fifth are not
  // written.
  for (std::size_t i = 0; i < 4; ++i)
    if (i + 1 < ATitulo.Mensagem.size()) c.linhas[i] = ATitulo.Mensagem[i + 1];
  // Parsed again on every call, not from Valores400, because this method can also be called on its
  // own through the virtual hook.
  c.carteira = ValorInteiro(ATitulo.Carteira(), "Carteira");
  c.agencia = ValorInteiro(OnlyNumbers(cedente.Agencia()), "Agência");
  c.conta = ValorInteiro(OnlyNumbers(cedente.Conta()), "Conta");
  c.nossoNumero = DefineNossoNumeroRemessa(ATitulo);
  // The caller passes the detail's own number, so with 10 lines already written the detail is 11
  // and this record 12.
  c.sequencia = nRegistro + 1;
  // Copied out because the writer's next Write reuses the text it returned.
  return std::string(cnab::Escritor().Write<kRegMensagem2>(c));
}

void TBolBancoBradesco::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  // A default destination; every other step is EscreverTransacao400's.
  cnab::DestinoRegistros linhas;
  EscreverTransacao400(ATitulo, aRemessa, linhas);
}

void TBolBancoBradesco::EscreverTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa,
                                             cnab::DestinoRegistros& destino) {
  const TBolCedente& cedente = Cedente();
  const TBolSacado& sacado = *ATitulo.Sacado;
  const TBolSacadoAvalista& avalista = sacado.SacadoAvalista;
  // Lines already in the remittance, header included; the title's numbers continue from there.
  const int jaEscritas = static_cast<int>(aRemessa.size());
  Valores400& v = Valores();

  Detalhe400 d;
  d.titulo = &ATitulo;
  // The lambdas run only when the text differs from the one cached on this thread, so a file with
  // one cedente parses agency and account once.
  d.carteira = v.carteira.Obter(ATitulo.Carteira(), [&] { return ValorInteiro(ATitulo.Carteira(), "Carteira"); });
  d.agencia = v.agencia.Obter(cedente.Agencia(), [&] { return ValorInteiro(OnlyNumbers(cedente.Agencia()), "Agência"); });
  d.conta = v.conta.Obter(cedente.Conta(), [&] { return ValorInteiro(OnlyNumbers(cedente.Conta()), "Conta"); });
  d.contaDigito = Trim(cedente.ContaDigito);
  // Returns a view into the title or into v.zeros and stores the check digit in d; this call does
  // not allocate.
  d.nossoNumero = NossoNumeroRemessa(ATitulo, v.zeros, d.digitoNossoNumero);
  d.multa = MultaPercentualCentesimos(ATitulo);
  d.carteiraEnvio = CodigoCarteiraEnvio(ATitulo);
  // A view into the compile-time movement table: the CNAB 400 code of the title's command.
  d.ocorrencia = CodigoMovimento(ATitulo.OcorrenciaOriginal.Tipo);
  // The kind's code depends on the layout too: kept for the CNAB 400 one.
  std::string especie;
  // The cache is keyed only by EspecieDoc's text, so only the CNAB 400 result goes into it. Under
  // another layout the code goes into the local `especie`, which keeps the view alive until the
  // record is written.
  if (Boleto().LayoutRemessa == TBolLayoutRemessa::c400)
    d.especie = v.especie.Obter(ATitulo.EspecieDoc, [&] { return DefineEspecieDoc(ATitulo); });
  else
    d.especie = especie = DefineEspecieDoc(ATitulo);
  // The base rules of DefineInstrucoesProtesto and DefineTipoInscricaoSacado,
  // which Bradesco keeps, without a text made per title.
  d.instrucoes = InstrucoesProtesto(ATitulo, d.ocorrencia, d.bufInstrucoes);
  d.tipoInscricao = CodigoTipoInscricaoSacado(ATitulo);
  // Views into the thread's scratch buffers, valid until the next title.
  d.cnpjcpf = v.cnpjcpf.Digits(sacado.CNPJCPF);
  d.endereco = banco_comum::JuntarEm(v.endereco, {sacado.Logradouro, sacado.Numero, sacado.Complemento, sacado.Bairro});
  // A postal code goes as its digits ("01001-000" is 01001000).
  d.cep = v.cep.Digits(sacado.CEP);
  // An empty Mensagem leaves an empty view, written as blanks at 335-394.
  if (!ATitulo.Mensagem.empty()) d.mensagem1 = banco_comum::TextoDoRegistro(v.mensagem, ATitulo.Mensagem.front());
  d.dataDesconto = banco_comum::DesteSeculo(ATitulo.DataDesconto);
  d.avalistaDocumento = v.avalistaDocumento.Digits(avalista.CNPJCPF);
  // The detail is the first line of this title.
  d.sequencia = jaEscritas + 1;

  // The title's lines are appended as they are written; a line that fails
  // takes those already appended out again.
  LineWriter& w = cnab::Escritor();
  // Guards the lines appended from here on. If anything below throws before Concluir, the lines
  // this title already added are taken out again, so the remittance never holds half a title.
  cnab::RegistrosDoTitulo linhas(aRemessa);
  // The table is chosen by the guarantor's document, while record "7" later depends on the
  // guarantor's name.
  const std::string_view detalhe =
      Preenchido(avalista.CNPJCPF) ? w.Write<kRegDetalhe1Avalista>(d) : w.Write<kRegDetalhe1>(d);
  // Read through the constant title: asking the title for its list would
  // make an empty one for every title without invoices.
  const TBolListadeNFes& notas = std::as_const(ATitulo).ListaDadosNFe();
  // Only the first invoice's key is written, even when the list holds more.
  if (notas.Count() > 0) {
    // The key goes on the same line: the detail is copied before the writer
    // makes the key.
    std::string linha(detalhe);
    // The key's Write reuses the writer's text, hence the copy of the detail in `linha` first.
    linha += w.Write<kRegChaveNFe>(std::string_view(notas[0].ChaveNFe));
    destino.Acrescentar(aRemessa, linha);
  } else {
    destino.Acrescentar(aRemessa, detalhe);
  }

  // Called after the detail is appended: its Write reuses the buffer `detalhe` views. It gets the
  // detail's number so that its own number follows it.
  const std::string mensagem = MontaInstrucoesCNAB400(ATitulo, jaEscritas + 1);
  if (!mensagem.empty()) destino.Acrescentar(aRemessa, mensagem);

  // The guarantor's name alone decides record "7", so a guarantor with a name but no document gets
  // this record and the plain detail.
  if (Preenchido(avalista.NomeAvalista)) {
    Avalista400 a;
    a.titulo = &ATitulo;
    // Street, number and neighbourhood only; unlike the payer's address, the complement is left
    // out.
    a.endereco = std::string(Trim(Juntar({avalista.Logradouro, avalista.Numero, avalista.Bairro})));
    a.cep = OnlyNumbers(avalista.CEP);
    a.agencia = OnlyNumbers(cedente.Agencia());
    a.conta = OnlyNumbers(cedente.Conta());
    // Copied into owned strings because d.nossoNumero may view into v.zeros; both the number and
    // the digit match the detail's.
    a.nossoNumero.NossoNumero = std::string(d.nossoNumero);
    a.nossoNumero.Digito = std::string(1, d.digitoNossoNumero);
    // Numbered after the lines now in aRemessa, so it is 2 after the detail and 3 when a message
    // record came in between.
    a.sequencia = static_cast<int>(aRemessa.size()) + 1;
    destino.Acrescentar(aRemessa, w.Write<kRegAvalista7>(a));
  }
  // Marks the title complete so the guard keeps its lines; skipping it would take them out.
  linhas.Concluir();
}

// ---------------------------------------------------------------------------
// CNAB 240

std::string TBolBancoBradesco::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  const TBolCedente& cedente = Cedente();
  const TBolSacado& sacado = *ATitulo.Sacado;
  const TDate vencimento = ATitulo.Vencimento();

  Segmento240 s;
  s.titulo = &ATitulo;
  // The bank number goes into the control fields of every segment through kControle240.
  s.banco = fNumero;
  s.movimento = TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  // P
  s.agencia = OnlyNumbers(cedente.Agencia());
  s.agenciaDigito = DefineDigitoAgenciaRemessa();
  s.conta = OnlyNumbers(cedente.Conta());
  s.contaDigito = DefineDigitoContaRemessa();
  // The same digit as the printed number, so it can be "P".
  s.digitoNossoNumero = CalcularDigitoVerificador(ATitulo);
  s.caracteristica = DefineCaracteristicaTitulo(ATitulo);
  s.emissao = DefineIdentificacaoEmissao();
  s.especie = DefineEspecieDoc(ATitulo);
  s.aceite = DefineAceite(ATitulo);
  s.codigoMora = DefineCodigoMoraJuros(ATitulo);
  s.dataMora = DefineDataMoraJuros(ATitulo, "ddmmyyyy");
  s.codigoDesconto = DefineCodigoDesconto(ATitulo);
  s.dataDesconto = DefineDataDesconto(ATitulo, "ddmmyyyy");
  // Falls back to the document number when SeuNumero is empty; both are views into the title.
  s.seuNumero = ATitulo.SeuNumero.empty() ? std::string_view(ATitulo.NumeroDocumento) : ATitulo.SeuNumero;
  // Protest needs both a date and a positive number of days. Otherwise code "3" goes with 0 days.
  const bool protesto = ATitulo.DataProtesto() > 0 && ATitulo.DiasDeProtesto() > 0;
  s.tipoDiasProtesto = protesto ? DefineTipoDiasProtesto(ATitulo) : "3";
  s.diasProtesto = protesto ? ATitulo.DiasDeProtesto() : 0;
  // Only a write-off date after the due date counts. With a due date and DataBaixa 30 days later,
  // the code is '1' and 225-227 hold 030; an earlier or absent date gives '2' and 000.
  const bool baixa = ATitulo.DataBaixa > 0 && ATitulo.DataBaixa > vencimento;
  s.codigoBaixa = baixa ? '1' : '2';
  s.diasBaixa = baixa ? ATitulo.DataBaixa - vencimento : 0;
  // Q: document numbers and the postal code as their digits.
  s.cnpjcpf = OnlyNumbers(sacado.CNPJCPF);
  s.endereco = EnderecoSacado(sacado);
  // Digits only, then left-padded to eight: "1001-000" becomes 1001000, then 01001000. More than
  // eight digits throws here, naming the field, before segment Q could split a wrong value.
  s.cep = OnlyNumbers(sacado.CEP);
  if (s.cep.size() > 8)
    throw EBolError("Segmento Q, campo CEP do pagador (posições 129 a 136): o CEP \"" + sacado.CEP +
                    "\" tem mais de 8 dígitos");
  s.cep.insert(0, 8 - s.cep.size(), '0');
  s.avalistaDocumento = OnlyNumbers(sacado.SacadoAvalista.CNPJCPF);
  // R: a discount's date and value go only when the discount is granted.
  const bool temR = TemSegmentoR(ATitulo);
  if (temR) {
    const bool d2 = ATitulo.TipoDesconto2 != TBolTipoDesconto::tdNaoConcederDesconto;
    const bool d3 = ATitulo.TipoDesconto3 != TBolTipoDesconto::tdNaoConcederDesconto;
    // Both type codes go even when one discount is not granted; only that discount's date and
    // value are zeroed.
    s.desconto2 = TipoDescontoToString(ATitulo.TipoDesconto2);
    s.desconto3 = TipoDescontoToString(ATitulo.TipoDesconto3);
    s.dataDesconto2 = d2 ? ATitulo.DataDesconto2 : 0;
    s.dataDesconto3 = d3 ? ATitulo.DataDesconto3 : 0;
    // Positivo is applied only to granted discounts; a discount that is not granted writes a zero
    // value.
    s.valorDesconto2 = d2 ? Positivo(ATitulo.ValorDesconto2) : Money();
    s.valorDesconto3 = d3 ? Positivo(ATitulo.ValorDesconto3) : Money();
    s.codigoMulta = DefineCodigoMulta(ATitulo);
    s.dataMulta = DefineDataMulta(ATitulo, "ddmmyyyy");
    // The fine as given, times 100 (no conversion of an amount into a rate).
    s.multa = ATitulo.PercentualMulta > 0 ? DivRoundHalfEven(Money::FromDouble(ATitulo.PercentualMulta).Raw(), 100) : 0;
  }

  // The batch counts the segments only once all of them are built.
  LineWriter& w = cnab::Escritor();
  std::string texto;
  // Numbers continue from the batch's count: with QtdRegsLote 4, P is 5, Q is 6 and R is 7.
  s.sequencia = QtdRegsLote + 1;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoP>(s));
  s.sequencia = QtdRegsLote + 2;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoQ>(s));
  if (temR) {
    s.sequencia = QtdRegsLote + 3;
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoR>(s));
  }
  // Updated only after every Write has succeeded, so a segment that throws leaves the batch count
  // as it was.
  QtdRegsLote += temR ? 3 : 2;
  return texto;
}

}  // namespace bol
