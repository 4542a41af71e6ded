// Cresol family remittance records. CNAB 400 (family base): header, detail
// "1" and message record "2" (the generic trailer closes the file). CNAB 240
// (bank 133): the generic headers under the bank's own name, segments P, Q
// and R of every title, the generic trailers.
//
// Each record is a position table of the record engine as the bank's layout
// gives it. A title's values are worked out once into a context; the sources
// read from it. A title's records are all built before anything is appended,
// counted or changed on the title, so a value that does not fit (EBolError
// naming the record, the field and its positions) leaves the remittance, the
// batch counter and the title as they were.
#include <algorithm>
#include <charconv>

#include "banks/BolBancoComum.h"
#include "banks/BolBancoCresol.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace reg;
using TO = TBolTipoOcorrencia;

using banco_comum::Juntar;
namespace febraban = cnab::febraban;
using banco_comum::ValorInteiro;

// A postal code as its digits, for a field of eight: "01310-100" is
// 01310100. More than eight digits are refused naming the record, not cut.
std::string Cep(std::string_view cep, std::string_view registro, std::string_view posicoes) {
  // Every character that is not a digit is dropped first, so "01310-100" and "01.310-100" both
  // give 01310100. A code with fewer digits, or an empty one, is returned as it is, with fewer
  // digits. The record and position texts are used only in the error message.
  std::string d = OnlyNumbers(cep);
  // Refused rather than cut: dropping a digit would send the title to another postal code, so nine
  // digits or more stop the record before anything is appended.
  if (d.size() > 8)
    throw EBolError("Registro " + std::string(registro) + ", campo CEP do pagador (posições " +
                    std::string(posicoes) + "): o CEP \"" + std::string(cep) + "\" tem mais de 8 dígitos");
  return d;
}

// The fine as a percentage times 100 (2.5 % is 250), rounded half to even.
// A fine given as an amount (MultaValorFixo) becomes the share of the value it
// is (0 when the value is not positive).
int64_t TaxaMulta(const TBolTitulo& t) {
  // The percentage goes through Money, the same conversion the CNAB 240 fine uses, so both layouts
  // round a fine such as 2.5 the same way before it is scaled.
  const Money multa = Money::FromDouble(t.PercentualMulta);
  // A fine that is zero or negative writes rate 0. The "campo de multa" flag of the detail is then
  // '0' for a zero fine, because it also tests PercentualMulta > 0.
  if (!(multa > Money())) return 0;
  if (!t.MultaValorFixo) return DivRoundHalfEven(multa.Raw(), 100);
  const Money valor = t.ValorDocumento();
  // Division by the value is only reached when the value is above zero; a zero value would
  // otherwise divide by zero.
  if (!(valor > Money())) return 0;
  // The Raw scales cancel, so the share comes out directly in hundredths of a percent. For
  // example, a fine of 5.00 on a value of 200.00 gives 5 × 10000 / 200 = 250, that is 2.5 %,
  // rounded half to even.
  return DivRoundHalfEven(multa.Raw() * 10000, valor.Raw());
}

using banco_comum::Positivo;

// A kind of document as the title holds it, paired with the two-digit code the layout's table
// gives for it.
struct Especie {
  std::string_view especie;
  std::string_view codigo;
};

// Kind of document, CNAB 400: any other kind is written as it is.
constexpr Especie kEspecies400[] = {
    {"CH", "01"}, {"DM", "02"}, {"DS", "04"}, {"DR", "06"},  {"LC", "07"}, {"NP", "12"}, {"RC", "17"},
    {"ND", "19"}, {"WR", "26"}, {"DE", "27"}, {"DAM", "28"}, {"DU", "29"}, {"EC", "30"}, {"OU", "99"},
};

// Kind of document, CNAB 240: any other kind is "99".
constexpr Especie kEspecies240[] = {
    {"CH", "01"}, {"DM", "02"}, {"DMI", "02"}, {"DS", "04"}, {"DSI", "04"}, {"DR", "06"},
    {"LC", "07"}, {"NP", "12"}, {"RC", "17"},  {"ND", "19"}, {"BDP", "32"},
};

// The kind is looked up by exact comparison, case included, and the first entry that matches is
// taken. The result is nullptr when the kind is not in the table, and each caller decides what to
// write for that case.
template <std::size_t N>
const Especie* ProcurarEspecie(const Especie (&tabela)[N], std::string_view especie) {
  for (const Especie& e : tabela)
    if (e.especie == especie) return &e;
  return nullptr;
}

// ===========================================================================
// CNAB 400

// Header (Cresol CNAB 400).
struct Header400 {
  // Pointer to the beneficiary, read by the company code and company name fields. It must stay
  // valid until Write returns.
  const TBolCedente* ced = nullptr;
  int64_t numeroBanco = 0;
  // A view of the layout's fNome: it is written as the bank name for as long as the header is
  // being built.
  std::string_view nomeBanco;
  TDate data = 0;  // today
  // The caller's remittance number, written zero-filled into positions 111 to 117.
  int64_t numeroRemessa = 0;
};

// The sequence field is the fixed text 000001, so this header must be the first line of the file.
// The details number themselves from the count of lines already in the remittance.
constexpr Field<Header400> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal serviço", 12, 26, Alpha, Lit("COBRANCA")},
    {"código da empresa", 27, 46, Num, [](const Header400& c) { return std::string_view(c.ced->Convenio); }},
    {"nome da empresa", 47, 76, AlphaRight, [](const Header400& c) { return std::string_view(c.ced->Nome); }},
    {"número do banco", 77, 79, Num, cnab::Membro<&Header400::numeroBanco>},
    {"nome do banco", 80, 94, Alpha, cnab::Membro<&Header400::nomeBanco>},
    {"data da gravação do arquivo", 95, 100, Date("ddmmyy"), cnab::Membro<&Header400::data>},
    {"brancos", 101, 108, Alpha, Blanks},
    {"identificação do sistema", 109, 110, Alpha, Blanks},
    {"número sequencial da remessa", 111, 117, Num, cnab::Membro<&Header400::numeroRemessa>},
    {"brancos", 118, 394, Alpha, Blanks},
    {"número sequencial do registro", 395, 400, Num, Lit("000001")},
};
// Checked at compile time, so a table whose fields do not cover all 400 positions does not build.
static_assert(Covers(kHeader400, 400));
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

// Detail "1" (Cresol CNAB 400).
struct Detalhe400 {
  // The title whose own fields the T(c) sources read. It is set before Write and must outlive it.
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  // Integers taken from ValorInteiro, so leading zeros of the held texts do not count against the
  // field's width. For example, carteira "09" is 9.
  int64_t carteira = 0, agencia = 0, conta = 0;
  // Worked out once by DefineNossoNumeroRemessa, so the number and its digit in positions 71 to 82
  // come from one call.
  TBolNossoNumeroRemessa nossoNumero;
  // TaxaMulta's result, for example 250 for 2.5 %. It fills the four positions 67 to 70.
  int64_t multa = 0;  // rate times 100
  // The command code given by CodigoComando400 for the title's original occurrence type; any type
  // outside its table gives "01".
  std::string_view comando;
  // Either the table code or, for a kind missing from kEspecies400, the trimmed kind itself.
  std::string especie;
  // The text DefineTipoInscricaoSacado gives, placed into positions 219 and 220.
  std::string tipoSacado;
  std::string cnpjcpf;  // digits
  std::string endereco;
  std::string cep;  // digits
  // The discount date after DesteSeculo, so a date before 2000, or no date at all, is 0.
  TDate dataDesconto = 0;
  // The line number this detail will have in the file: the lines already in the remittance plus
  // one.
  int64_t sequencia = 0;
};

// The caller must set c.t first: every T(c) source dereferences it without a check.
const TBolTitulo& T(const Detalhe400& c) {
  return *c.t;
}

// Each row holds the field name used in error messages, its first and last positions, how the
// field is written, and the source that reads the context.
constexpr Field<Detalhe400> kDetalhe400[] = {
    {"identificação do registro", 1, 1, Num, Lit("1")},
    {"brancos", 2, 20, Alpha, Blanks},
    {"zero", 21, 21, Num, Lit("0")},
    {"carteira", 22, 24, Num, cnab::Membro<&Detalhe400::carteira>},
    {"agência", 25, 29, Num, cnab::Membro<&Detalhe400::agencia>},
    {"conta corrente", 30, 36, Num, cnab::Membro<&Detalhe400::conta>},
    // As held: its first character, a blank when there is none.
    {"dígito da conta", 37, 37, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.ced->ContaDigito); }},
    {"número de controle do participante", 38, 62, Alpha,
     [](const Detalhe400& c) { return std::string_view(T(c).SeuNumero); }},
    {"brancos", 63, 65, Alpha, Blanks},
    {"campo de multa", 66, 66, Num, [](const Detalhe400& c) { return T(c).PercentualMulta > 0 ? '2' : '0'; }},
    {"percentual de multa", 67, 70, Num, cnab::Membro<&Detalhe400::multa>},
    {"nosso número", 71, 81, Num,
     [](const Detalhe400& c) { return std::string_view(c.nossoNumero.NossoNumero); }, Fail},
    {"dígito do nosso número", 82, 82, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.nossoNumero.Digito); }, Fail},
    {"brancos", 83, 92, Alpha, Blanks},
    {"emissão do boleto", 93, 93, Num,
     [](const Detalhe400& c) { return T(c).CarteiraEnvio == TBolCarteiraEnvio::tceCedente ? '2' : '1'; }},
    {"branco", 94, 94, Alpha, Blanks},
    {"brancos", 95, 104, Alpha, Blanks},
    {"branco", 105, 105, Alpha, Blanks},
    {"constante", 106, 106, Num, Lit("2")},
    {"brancos", 107, 108, Alpha, Blanks},
    {"identificação da ocorrência", 109, 110, Num, cnab::Membro<&Detalhe400::comando>, Fail},
    {"número do documento", 111, 120, Alpha,
     [](const Detalhe400& c) { return std::string_view(T(c).NumeroDocumento); }},
    {"data de vencimento", 121, 126, Date("ddmmyy"), [](const Detalhe400& c) { return T(c).Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Detalhe400& c) { return T(c).ValorDocumento(); }},
    {"brancos", 140, 147, Alpha, Blanks},
    {"espécie do título", 148, 149, Alpha, cnab::Membro<&Detalhe400::especie>},
    {"branco", 150, 150, Alpha, Blanks},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Detalhe400& c) { return T(c).DataDocumento; }},
    {"brancos", 157, 160, Alpha, Blanks},
    {"valor de mora por dia", 161, 173, Num(2), [](const Detalhe400& c) { return T(c).ValorMoraJuros; }},
    {"data limite para o desconto", 174, 179, Date("ddmmyy"), cnab::Membro<&Detalhe400::dataDesconto>},
    {"valor do desconto", 180, 192, Num(2), [](const Detalhe400& c) { return T(c).ValorDesconto; }},
    {"valor do IOF", 193, 205, Num(2), [](const Detalhe400& c) { return T(c).ValorIOF; }},
    {"valor do abatimento", 206, 218, Num(2), [](const Detalhe400& c) { return T(c).ValorAbatimento; }},
    {"tipo de inscrição do pagador", 219, 220, Num, cnab::Membro<&Detalhe400::tipoSacado>, Fail},
    {"número de inscrição do pagador", 221, 234, Num, cnab::Membro<&Detalhe400::cnpjcpf>, Fail},
    {"nome do pagador", 235, 274, Alpha,
     [](const Detalhe400& c) { return std::string_view(T(c).Sacado->NomeSacado); }},
    {"endereço do pagador", 275, 314, Alpha, cnab::Membro<&Detalhe400::endereco>},
    {"brancos", 315, 326, Alpha, Blanks},
    {"CEP do pagador", 327, 334, Num, cnab::Membro<&Detalhe400::cep>, Fail},
    {"brancos", 335, 394, Alpha, Blanks},
    {"número sequencial do registro", 395, 400, Num, cnab::Membro<&Detalhe400::sequencia>},
};
// Checked at compile time, so a table whose fields do not cover all 400 positions of the detail
// does not build.
static_assert(Covers(kDetalhe400, 400));
constexpr Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, Upper};

// Message record "2": the generic record, its message lines upper case
// without accents, as in the detail.
constexpr FieldOverride<cnab::Mensagem400> kLinhasMensagem[] = {
    {"mensagem 1", 2, 81, Alpha, [](const cnab::Mensagem400& c) { return c.linha[0]; }, KeepWords},
    {"mensagem 2", 82, 161, Alpha, [](const cnab::Mensagem400& c) { return c.linha[1]; }, KeepWords},
    {"mensagem 3", 162, 241, Alpha, [](const cnab::Mensagem400& c) { return c.linha[2]; }, KeepWords},
    {"mensagem 4", 242, 321, Alpha, [](const cnab::Mensagem400& c) { return c.linha[3]; }, KeepWords},
};
// The generic message record with its four line fields swapped for the ones above. Its other
// fields (carteira, agency, account, "nosso número", digit and sequence) are filled by
// MontaInstrucoesCNAB400.
constexpr auto kMensagem400 = Override(cnab::kMensagem400, kLinhasMensagem);
static_assert(Covers(kMensagem400, 400));
constexpr Record kRegMensagem400{"mensagem CNAB 400", 400, kMensagem400, Upper};

// ===========================================================================
// CNAB 240 segments P, Q and R (bank 133)

struct Segmento240 {
  // The title read by the T(c) sources. The segments are built while it is still unchanged;
  // GerarRegistroTransacao240 writes back to it only after every segment has been built.
  const TBolTitulo* t = nullptr;
  // fNumero of the layout, 133 for TBolBancoCresol. It goes into the control fields of each
  // segment.
  int64_t banco = 0;
  // This number is changed between the Write calls, so P, Q and R each get their own number in the
  // batch.
  int64_t sequencia = 0;  // of the segment being written
  std::string_view movimento;
  // Digit strings rather than integers, so leading zeros count against the field's width here,
  // unlike the CNAB 400 detail.
  std::string agencia, conta;  // digits
  std::string contaDigito;
  // For example, "00000000001" with check digit "1" gives "000000000011", which fills exactly the
  // twelve positions 46 to 57.
  std::string nossoNumero;  // NossoNumero and its check digit
  // Empty when Carteira is empty.
  std::string carteira;     // first character of Carteira
  std::string_view emissao;
  std::string especie;
  std::string aceite;
  // Either the title's own code, the code derived from CodigoMoraJuros, or "0".
  std::string codigoMora;  // as settled for the title
  // 0 when the title has no interest, so no interest date is sent.
  TDate dataMora = 0;
  std::string codigoDesconto;
  TDate dataDesconto = 0;
  // "1" when the title has protest days, "3" when it has none.
  std::string_view codigoProtesto;
  int64_t diasProtesto = 0;
  // Q
  TBolPessoa pessoa = TBolPessoa::pFisica;  // from the payer's document
  // The payer's document as digits only. Its length also decides pessoa.
  std::string cnpjcpf, endereco, cep;
  // R
  std::string desconto2, desconto3;
  TDate dataDesconto2 = 0, dataDesconto3 = 0;
  Money valorDesconto2, valorDesconto3;
  // dataMulta is already text in ddmmyyyy form, as DefineDataMulta returns it, and it fills the
  // numeric positions 67 to 74.
  std::string codigoMulta, dataMulta;
  // The fine times 100, as given: a rate or, with MultaValorFixo, an amount in cents.
  int64_t multa = 0;
};

// As for the detail: the caller must set c.t before any segment is written.
const TBolTitulo& T(const Segmento240& c) {
  return *c.t;
}

// The control fields of every segment; each segment's own fields replace
// the rest (Override).
constexpr cnab::febraban::Controle<Segmento240> kControle{cnab::Membro<&Segmento240::banco>,
                                                          cnab::Membro<&Segmento240::sequencia>,
                                                          cnab::Membro<&Segmento240::movimento>};

// Only positions 18 to 240. Positions 1 to 17 (bank, batch, record type, sequence, segment letter
// and movement) come from the generic segment built on kControle.
constexpr Field<Segmento240> kCamposSegmentoP[] = {
    {"agência mantenedora da conta", 18, 22, Num, cnab::Membro<&Segmento240::agencia>, Fail},
    {"dígito verificador da agência", 23, 23, Num, Lit("0")},
    {"número da conta corrente", 24, 35, Num, cnab::Membro<&Segmento240::conta>, Fail},
    {"dígito verificador da conta", 36, 36, Alpha, cnab::Membro<&Segmento240::contaDigito>},
    {"dígito verificador da agência/conta", 37, 37, Alpha, Blanks},
    {"zeros", 38, 45, Num, Lit("00000000")},
    {"nosso número", 46, 57, Num, cnab::Membro<&Segmento240::nossoNumero>, Fail},
    {"código da carteira", 58, 58, Alpha, cnab::Membro<&Segmento240::carteira>},
    {"forma de cadastramento", 59, 59, Num, Lit("0")},
    {"tipo de documento", 60, 60, Num, Lit("0")},
    {"identificação da emissão do boleto", 61, 61, Num, cnab::Membro<&Segmento240::emissao>},
    {"identificação da distribuição do boleto", 62, 62, Num,
     [](const Segmento240& c) { return T(c).CarteiraEnvio == TBolCarteiraEnvio::tceCedente ? '2' : '1'; }},
    {"número do documento de cobrança", 63, 77, Alpha,
     [](const Segmento240& c) { return std::string_view(T(c).NumeroDocumento); }},
    {"data de vencimento do título", 78, 85, Date("ddmmyyyy"),
     [](const Segmento240& c) { return T(c).Vencimento(); }},
    {"valor nominal do título", 86, 100, Num(2), [](const Segmento240& c) { return T(c).ValorDocumento(); }},
    {"agência encarregada da cobrança", 101, 105, Num, Lit("00000")},
    {"dígito verificador da agência", 106, 106, Alpha, Blanks},
    {"espécie do título", 107, 108, Num, cnab::Membro<&Segmento240::especie>, Fail},
    {"identificação de título aceito/não aceito", 109, 109, Alpha, cnab::Membro<&Segmento240::aceite>},
    {"data da emissão do título", 110, 117, Date("ddmmyyyy"),
     [](const Segmento240& c) { return T(c).DataDocumento; }},
    {"código do juros de mora", 118, 118, Alpha, cnab::Membro<&Segmento240::codigoMora>},
    {"data do juros de mora", 119, 126, Date("ddmmyyyy"), cnab::Membro<&Segmento240::dataMora>},
    {"juros de mora por dia/taxa", 127, 141, Num(2),
     [](const Segmento240& c) { return T(c).ValorMoraJuros; }},
    {"código do desconto 1", 142, 142, Alpha, cnab::Membro<&Segmento240::codigoDesconto>},
    {"data do desconto 1", 143, 150, Date("ddmmyyyy"), cnab::Membro<&Segmento240::dataDesconto>},
    {"valor/percentual a ser concedido", 151, 165, Num(2),
     [](const Segmento240& c) { return Positivo(T(c).ValorDesconto); }},
    {"valor do IOF a ser recolhido", 166, 180, Num(2), [](const Segmento240& c) { return T(c).ValorIOF; }},
    {"valor do abatimento", 181, 195, Num(2), [](const Segmento240& c) { return T(c).ValorAbatimento; }},
    {"identificação do título na empresa", 196, 220, Alpha,
     [](const Segmento240& c) { return std::string_view(T(c).SeuNumero); }},
    {"código para protesto", 221, 221, Num, cnab::Membro<&Segmento240::codigoProtesto>},
    {"número de dias para protesto", 222, 223, Num, cnab::Membro<&Segmento240::diasProtesto>},
    {"código para baixa/devolução", 224, 224, Num, Lit("0")},
    {"número de dias para baixa/devolução", 225, 227, Alpha, Blanks},
    {"código da moeda", 228, 229, Num, Lit("09")},
    {"número do contrato da operação de crédito", 230, 240, Num, Lit("00000000000")},
};
// The generic segment with letter 'P' and its control fields, with the fields above put in place
// of the rest.
constexpr auto kSegmentoP = Override(febraban::Segmento(kControle, 'P'), kCamposSegmentoP);
// Checked at compile time, so a segment P whose fields do not cover all 240 positions does not
// build.
static_assert(Covers(kSegmentoP, 240));
constexpr Record kRegSegmentoP{"segmento P", 240, kSegmentoP, Upper};

// Only segment Q's own fields. The payer's type is '2' for a legal person and '1' otherwise, taken
// from the pessoa already settled.
constexpr Field<Segmento240> kCamposSegmentoQ[] = {
    {"tipo de inscrição do pagador", 18, 18, Num,
     [](const Segmento240& c) { return c.pessoa == TBolPessoa::pJuridica ? '2' : '1'; }},
    {"número de inscrição do pagador", 19, 33, Num, cnab::Membro<&Segmento240::cnpjcpf>, Fail},
    {"nome do pagador", 34, 73, Alpha,
     [](const Segmento240& c) { return std::string_view(T(c).Sacado->NomeSacado); }},
    {"endereço do pagador", 74, 113, Alpha, cnab::Membro<&Segmento240::endereco>},
    {"bairro do pagador", 114, 128, Alpha,
     [](const Segmento240& c) { return std::string_view(T(c).Sacado->Bairro); }},
    {"CEP do pagador", 129, 136, Num, cnab::Membro<&Segmento240::cep>, Fail},
    {"cidade do pagador", 137, 151, Alpha,
     [](const Segmento240& c) { return std::string_view(T(c).Sacado->Cidade); }},
    {"UF do pagador", 152, 153, Alpha, [](const Segmento240& c) { return std::string_view(T(c).Sacado->UF); }},
    {"tipo de inscrição do sacador/avalista", 154, 154, Num, Lit("0")},
    {"número de inscrição do sacador/avalista", 155, 169, Num, Zeros},
    {"nome do sacador/avalista", 170, 209, Alpha, Blanks},
    {"código do banco correspondente", 210, 212, Num, Lit("000")},
    {"uso exclusivo FEBRABAN/CNAB", 213, 240, Alpha, Blanks},
};
// The generic segment with letter 'Q' and its control fields, with the payer fields above put in
// place of the rest.
constexpr auto kSegmentoQ = Override(febraban::Segmento(kControle, 'Q'), kCamposSegmentoQ);
static_assert(Covers(kSegmentoQ, 240));
constexpr Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, Upper};

// Only segment R's own fields. The fine value is written as a plain Num from the integer multa,
// with no money scaling.
constexpr Field<Segmento240> kCamposSegmentoR[] = {
    {"código do desconto 2", 18, 18, Alpha, cnab::Membro<&Segmento240::desconto2>},
    {"data do desconto 2", 19, 26, Date("ddmmyyyy"), cnab::Membro<&Segmento240::dataDesconto2>},
    {"valor/percentual a ser concedido 2", 27, 41, Num(2), cnab::Membro<&Segmento240::valorDesconto2>},
    {"código do desconto 3", 42, 42, Alpha, cnab::Membro<&Segmento240::desconto3>},
    {"data do desconto 3", 43, 50, Date("ddmmyyyy"), cnab::Membro<&Segmento240::dataDesconto3>},
    {"valor/percentual a ser concedido 3", 51, 65, Num(2), cnab::Membro<&Segmento240::valorDesconto3>},
    {"código da multa", 66, 66, Alpha, cnab::Membro<&Segmento240::codigoMulta>},
    {"data da multa", 67, 74, Num, cnab::Membro<&Segmento240::dataMulta>, Fail},
    {"valor/percentual a ser aplicado", 75, 89, Num, cnab::Membro<&Segmento240::multa>},
    {"informação ao pagador", 90, 99, Alpha, Blanks},
    {"mensagem 3", 100, 139, Alpha, Blanks},
    {"mensagem 4", 140, 179, Alpha, Blanks},
    {"uso exclusivo FEBRABAN/CNAB", 180, 199, Alpha, Blanks},
    {"código de ocorrência do pagador", 200, 207, Num, Zeros},
    {"código do banco na conta do débito", 208, 210, Num, Zeros},
    {"código da agência do débito", 211, 215, Num, Zeros},
    {"dígito verificador da agência do débito", 216, 216, Alpha, Blanks},
    {"conta corrente para débito", 217, 228, Num, Zeros},
    {"dígito verificador da conta do débito", 229, 229, Alpha, Blanks},
    {"dígito verificador da agência/conta do débito", 230, 230, Alpha, Blanks},
    {"aviso para débito automático", 231, 231, Num, Lit("0")},
    {"uso exclusivo FEBRABAN/CNAB", 232, 240, Alpha, Blanks},
};
// The generic segment with letter 'R' and its control fields, with the discount and fine fields
// above put in place of the rest.
constexpr auto kSegmentoR = Override(febraban::Segmento(kControle, 'R'), kCamposSegmentoR);
static_assert(Covers(kSegmentoR, 240));
constexpr Record kRegSegmentoR{"segmento R", 240, kSegmentoR, Upper};

// Movement codes of the segments; any other command is "01".
std::string_view Movimento240(TO tipo) {
  // Only the seven commands below have their own code. Any other type, whatever it is, is sent as
  // "01".
  switch (tipo) {
    case TO::toRemessaBaixar:
      return "02";
    case TO::toRemessaConcederAbatimento:
      return "04";
    case TO::toRemessaCancelarAbatimento:
      return "05";
    case TO::toRemessaAlterarVencimento:
      return "06";
    case TO::toRemessaProtestar:
      return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa:
      return "10";
    case TO::toRemessaCancelarInstrucaoProtesto:
      return "11";
    default:
      return "01";
  }
}

// Who issues the boleto, as segment P codes it.
std::string_view Emissao240(TBolResponEmissao r) {
  switch (r) {
    case TBolResponEmissao::tbCliEmite:
      return "2";
    case TBolResponEmissao::tbBancoEmite:
      return "1";
    case TBolResponEmissao::tbBancoReemite:
      return "3";
    case TBolResponEmissao::tbBancoNaoReemite:
      return "4";
    // Any other value of the enumeration leaves the switch and reaches the throw below. This
    // happens before any segment is built, so nothing is written.
    default:
      break;
  }
  // The layout has no code for a boleto pre-issued by the bank; guessing one
  // would tell the bank the wrong issuer.
  throw EBolError(
      "Responsável pela emissão \"banco pré-emite\" não é aceito pelo layout CNAB240 do banco Cresol. "
      "Informe outro responsável pela emissão do boleto.");
}

// GerarRegistroTransacao240 uses this one test both to fill R's fields and to write R, so the two
// can never disagree.
bool TemSegmentoR(const TBolTitulo& t) {
  return t.TipoDesconto2 != TBolTipoDesconto::tdNaoConcederDesconto ||
         t.TipoDesconto3 != TBolTipoDesconto::tdNaoConcederDesconto || t.PercentualMulta > 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 400 (family base)

void TBolBancoCresolSCRS::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  // Built on the stack for one Write call. The pointers and the view into fNome are only read
  // during that call.
  Header400 c;
  c.ced = &Cedente();
  c.numeroBanco = fNumero;
  c.nomeBanco = fNome;
  c.data = Today();
  c.numeroRemessa = NumeroRemessa;
  ARemessa.emplace_back(cnab::Escritor().Write<kRegHeader400>(c));
}

// The message record's sequence comes from the caller. GerarRegistroTransacao400 passes the
// detail's own number, so the message gets the next number.
std::string TBolBancoCresolSCRS::MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) {
  // The first line of Mensagem is not written; the record carries lines 2
  // to 5.
  if (ATitulo.Mensagem.size() <= 1) return {};
  // The beneficiary supplies the same carteira, agency and account values as the detail, so the
  // two records identify the same title.
  const TBolCedente& cedente = Cedente();
  cnab::Mensagem400 c;
  const std::size_t linhas = std::min<std::size_t>(ATitulo.Mensagem.size() - 1, 4);
  for (std::size_t i = 0; i < linhas; ++i) c.linha[i] = ATitulo.Mensagem[i + 1];
  // A carteira that is not a number, or a number with more than 18 significant digits, raises
  // EBolError naming "Carteira".
  c.carteira = ValorInteiro(ATitulo.Carteira(), "Carteira");
  c.agencia = ValorInteiro(OnlyNumbers(cedente.Agencia()), "Agência");
  c.conta = ValorInteiro(OnlyNumbers(cedente.Conta()), "Conta");
  c.contaDigito = cedente.ContaDigito;
  // DefineNossoNumeroRemessa is called again here, with the same title, so it gives the same
  // number and digit as the detail.
  TBolNossoNumeroRemessa nn = DefineNossoNumeroRemessa(ATitulo);
  c.nossoNumero = std::move(nn.NossoNumero);
  c.digito = std::move(nn.Digito);
  // For example, with the header and one detail already written, the new detail is 3 and its
  // message record is 4.
  c.sequencia = static_cast<int64_t>(nRegistro) + 1;
  return std::string(cnab::Escritor().Write<kRegMensagem400>(c));
}

// The whole title is built first: ValorInteiro, Cep, Write and MontaInstrucoesCNAB400 may each
// throw, and any throw leaves aRemessa as it was.
void TBolBancoCresolSCRS::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  const TBolCedente& cedente = Cedente();
  const TBolSacado& sacado = *ATitulo.Sacado;
  // Counts the header and every earlier detail and message line, so each record's sequence equals
  // its line number in the file.
  const int jaEscritas = static_cast<int>(aRemessa.size());

  Detalhe400 d;
  d.t = &ATitulo;
  d.ced = &cedente;
  d.carteira = ValorInteiro(ATitulo.Carteira(), "Carteira");
  d.agencia = ValorInteiro(OnlyNumbers(cedente.Agencia()), "Agência");
  d.conta = ValorInteiro(OnlyNumbers(cedente.Conta()), "Conta");
  d.nossoNumero = DefineNossoNumeroRemessa(ATitulo);
  d.multa = TaxaMulta(ATitulo);
  d.comando = CodigoComando400(ATitulo.OcorrenciaOriginal.Tipo);
  // Blanks around the kind are ignored for the lookup and for what is written. For example, " DM "
  // gives "02", and an unlisted "XY" is written as "XY".
  const std::string_view especie = Trim(ATitulo.EspecieDoc);
  const Especie* e = ProcurarEspecie(kEspecies400, especie);
  d.especie = e ? std::string(e->codigo) : std::string(especie);
  d.tipoSacado = DefineTipoInscricaoSacado(ATitulo);
  d.cnpjcpf = OnlyNumbers(sacado.CNPJCPF);
  // An empty part still takes its blank. For example, an empty Numero gives "RUA A  CENTRO ..."
  // with two blanks in a row.
  d.endereco = Juntar({sacado.Logradouro, sacado.Numero, sacado.Bairro, sacado.Cidade, sacado.UF});
  // Refused here, before the detail is built, when the postal code has more than eight digits.
  d.cep = Cep(sacado.CEP, "detalhe CNAB 400", "327 a 334");
  // A title without a discount date (0), or with a date before 2000, writes no date.
  d.dataDesconto = banco_comum::DesteSeculo(ATitulo.DataDesconto);
  d.sequencia = jaEscritas + 1;

  // The detail is built first and then the message. Only after both are built is either one
  // appended, so a failure in the message leaves no detail without its message.
  std::string detalhe(cnab::Escritor().Write<kRegDetalhe400>(d));
  std::string mensagem = MontaInstrucoesCNAB400(ATitulo, jaEscritas + 1);
  aRemessa.push_back(std::move(detalhe));
  if (!mensagem.empty()) aRemessa.push_back(std::move(mensagem));
}

std::string TBolBancoCresolSCRS::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  (void)ATitulo;
  // Only TBolBancoCresol writes CNAB 240 segments. The family base goes straight to
  // RecusarNoLayout.
  RecusarNoLayout();
}

// ---------------------------------------------------------------------------
// CNAB 240 (bank 133)

void TBolBancoCresol::IniciarRemessa() {
  // The base class's start runs first. The segment counter then goes to zero, so a new remittance
  // never continues the last batch's numbering.
  TBolBancoCresolSCRS::IniciarRemessa();
  FNumeroSequencialRegistroNoLote = 0;
}

// Each header starts a batch. The counter is reset only after the base header succeeds, so a
// failed header leaves the running batch count as it was.
std::string TBolBancoCresol::GerarRegistroHeader240(int NumeroRemessa) {
  // The headers carry the cooperative's full name; the layout's Nome comes
  // back however they end.
  struct NomeTemporario {
    std::string& nome;
    std::string antigo;
    ~NomeTemporario() { nome = std::move(antigo); }
  } restaurar{fNome, fNome};
  fNome = "CRESOL CONFEDERAÇÃO";
  std::string texto = TBolBancoCresolSCRS::GerarRegistroHeader240(NumeroRemessa);
  // A new batch starts, so the next title's segment P is numbered 1.
  FNumeroSequencialRegistroNoLote = 0;
  return texto;
}

// The settling of the title and the counter happens at the end. Everything before it only fills s,
// so any throw, from Emissao240, the interest code, Cep or a Write, changes nothing.
std::string TBolBancoCresol::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  const TBolCedente& cedente = Cedente();
  const TBolSacado& sacado = *ATitulo.Sacado;

  Segmento240 s;
  s.t = &ATitulo;
  s.banco = fNumero;
  s.movimento = Movimento240(ATitulo.OcorrenciaOriginal.Tipo);
  s.agencia = OnlyNumbers(cedente.Agencia());
  s.conta = OnlyNumbers(cedente.Conta());
  s.contaDigito = DefineDigitoContaRemessa();
  // A "nosso número" of zeros goes as it is, without a check digit.
  const std::string& nosso = ATitulo.NossoNumero();
  // An empty "nosso número" also counts as zeros, because it has no character other than '0'. It
  // then goes empty, without a check digit.
  s.nossoNumero = nosso.find_first_not_of('0') == std::string::npos
                      ? nosso
                      : ReplaceAll(MontarCampoNossoNumero(ATitulo), "-", "");
  // The first character counted as UTF-8, not as a byte.
  s.carteira = std::string(Utf8Left(ATitulo.Carteira(), 1));
  s.emissao = Emissao240(cedente.ResponEmissao);
  // Looked up as held, not trimmed, unlike the CNAB 400 detail. Any kind missing from kEspecies240
  // is "99".
  const Especie* e = ProcurarEspecie(kEspecies240, ATitulo.EspecieDoc);
  s.especie = e ? std::string(e->codigo) : std::string("99");
  s.aceite.assign(1, ATitulo.Aceite == TBolAceiteTitulo::atSim ? 'A' : 'N');

  // Interest without a code of the bank takes the code of its kind.
  s.codigoMora = ATitulo.CodigoMora();
  // A code the title already has is kept as it is. Only interest without a code needs
  // CodigoMoraJuros. For example, 0.50 with cjTaxaMensal gives "2".
  if (s.codigoMora.empty() && ATitulo.ValorMoraJuros > Money()) {
    if (ATitulo.CodigoMoraJuros == TBolCodigoJuros::cjValorDia)
      s.codigoMora.assign(1, '1');
    else if (ATitulo.CodigoMoraJuros == TBolCodigoJuros::cjTaxaMensal)
      s.codigoMora.assign(1, '2');
    else
      throw EBolError("Informar CodigoMoraJuros (cjValordia/cjTaxaMensal) !");
  }
  // No interest and no code: "0" is written, but it is never stored on the title (see below).
  if (s.codigoMora.empty()) s.codigoMora.assign(1, '0');
  s.dataMora = ATitulo.ValorMoraJuros > Money() ? ATitulo.DataMoraJuros : 0;
  s.codigoDesconto = TipoDescontoToString(ATitulo.TipoDesconto);
  s.dataDesconto = ATitulo.ValorDesconto > Money() ? ATitulo.DataDesconto : 0;
  // DiasDeProtesto is read again below, so the code and the days come from the same test.
  const bool protesto = ATitulo.DiasDeProtesto() > 0;
  s.codigoProtesto = protesto ? "1" : "3";
  s.diasProtesto = protesto ? ATitulo.DiasDeProtesto() : 0;

  // Q: the payer's kind follows the length of the document.
  s.cnpjcpf = OnlyNumbers(sacado.CNPJCPF);
  // Up to 11 digits, an individual's document, or even none, is an individual. From 12 digits on,
  // for example a 14-digit company document, it is a legal person.
  s.pessoa = s.cnpjcpf.size() < 12 ? TBolPessoa::pFisica : TBolPessoa::pJuridica;
  // Bairro is not part of this text because it has its own field in segment Q. Empty parts still
  // take their blank, as Juntar does.
  s.endereco = sacado.Logradouro + " " + sacado.Numero.str() + " " + sacado.Complemento.str();
  s.cep = Cep(sacado.CEP, "segmento Q", "129 a 136");

  // R: a discount's date and value go only when the discount is granted.
  const bool temR = TemSegmentoR(ATitulo);
  // The discount codes are filled even when a discount is not granted. Only the date and value
  // depend on d2 and d3.
  if (temR) {
    const bool d2 = ATitulo.TipoDesconto2 != TBolTipoDesconto::tdNaoConcederDesconto;
    const bool d3 = ATitulo.TipoDesconto3 != TBolTipoDesconto::tdNaoConcederDesconto;
    s.desconto2 = TipoDescontoToString(ATitulo.TipoDesconto2);
    s.desconto3 = TipoDescontoToString(ATitulo.TipoDesconto3);
    s.dataDesconto2 = d2 ? ATitulo.DataDesconto2 : 0;
    s.dataDesconto3 = d3 ? ATitulo.DataDesconto3 : 0;
    // A negative value becomes zero through Positivo, and a discount that is not granted writes
    // zero as well.
    s.valorDesconto2 = d2 ? Positivo(ATitulo.ValorDesconto2) : Money();
    s.valorDesconto3 = d3 ? Positivo(ATitulo.ValorDesconto3) : Money();
    // The same switch as the value below: DefineCodigoMulta gives "1" for a fixed amount, which
    // the value then carries in cents. This differs from the CNAB 400 detail, whose TaxaMulta
    // turns an amount into a share.
    s.codigoMulta = DefineCodigoMulta(ATitulo);
    s.dataMulta = DefineDataMulta(ATitulo, "ddmmyyyy");
    // The fine as given, times 100: a rate (2.5 % is 250) or, with
    // MultaValorFixo, the amount in cents.
    s.multa = ATitulo.PercentualMulta > 0
                  ? DivRoundHalfEven(Money::FromDouble(ATitulo.PercentualMulta).Raw(), 100)
                  : 0;
  }

  // Every segment is built before the title, the counter or the batch change.
  LineWriter& w = cnab::Escritor();
  // The segments are joined into this one text, which the caller receives as the title's whole
  // CNAB 240 part.
  std::string texto;
  // A local copy of the counter: a throw during any Write leaves FNumeroSequencialRegistroNoLote
  // unchanged.
  int64_t n = FNumeroSequencialRegistroNoLote;
  // For example, after two earlier titles with P and Q only (counter 4), this title's P is 5, its
  // Q is 6 and its R is 7.
  s.sequencia = ++n;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoP>(s));
  s.sequencia = ++n;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoQ>(s));
  if (temR) {
    s.sequencia = ++n;
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoR>(s));
  }
  // Only a code derived here ("1" or "2") is stored on the title. The fallback "0" is never
  // stored, and a code the title already had is rewritten only if it differs.
  if (s.codigoMora != "0" && ATitulo.CodigoMora() != s.codigoMora) ATitulo.SetCodigoMora(s.codigoMora);
  // The payer's kind as worked out from the document length. The CNAB 240 trailers then see the
  // payer as Q described it.
  ATitulo.Sacado->Pessoa = s.pessoa;
  // The counter moves only after every segment has been built.
  FNumeroSequencialRegistroNoLote = n;
  // The batch's record count becomes the number of segments written so far in this batch.
  QtdRegsLote = static_cast<int>(n);
  return texto;
}

}  // namespace bol
