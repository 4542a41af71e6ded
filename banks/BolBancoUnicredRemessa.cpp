// Unicred do Brasil (136) remittance records: the CNAB 400 header (the
// generic one) and detail "1"; the CNAB 240 file and batch headers (the
// generic tables with this bank's fields) and segments P, Q and R. The
// generic trailers close both files: the CNAB 240 segments are numbered one
// after the other as they are written, and the trailers count those written
// (QtdRegsLote).
//
// Each record is a position table of the record engine, as the bank's layout
// gives it. A title's records are built completely before anything is
// appended or changed on the title, so a value that does not fit (EBolError
// naming the record, the field and its positions) leaves the remittance and
// the title as they were. Numeric fields refuse a value that does not fit
// instead of cutting it.
#include <cstdint>

#include "banks/BolBancoComum.h"
#include "banks/BolBancoUnicred.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace bol::reg;
namespace febraban = cnab::febraban;

// LayoutVersaoLote 944 asks for the short bank name and batch version 044.
constexpr int kVersaoNomeCurto = 944;
constexpr std::string_view kNomeCurto = "UNICRED";

using banco_comum::Primeiro;

// The digits of a text as an integer (0 without digits; a text of more than
// 18 digits reads as 0 and is refused by no field, as no such number exists
// in these fields).
std::int64_t Inteiro(std::string_view texto) { return StrToInt64Def(OnlyNumbers(texto), 0); }

// Fine of a title in cents by its fine code. "1" (an amount): the amount
// itself when MultaValorFixo says PercentualMulta holds one, else
// PercentualMulta percent of ValorDocumento; both cut to whole cents. "2" (a
// percentage): PercentualMulta with two implied decimals, rounded. Any other
// code, or no fine, 0.
std::int64_t ValorMulta(const TBolTitulo& t, std::string_view codigo) {
  if (!(t.PercentualMulta > 0)) return 0;
  const Money multa = Money::FromDouble(t.PercentualMulta);
  if (codigo == "1") {
    if (t.MultaValorFixo) return multa.Raw() / 100;
    // value (1/10000) x rate (1/10000) / 100 %, in cents: / 10^8.
    const __int128 produto = static_cast<__int128>(t.ValorDocumento().Raw()) * multa.Raw();
    return static_cast<std::int64_t>(produto / 100'000'000);
  }
  if (codigo == "2") return multa.ToCents();
  return 0;
}

// ===========================================================================
// CNAB 400

struct Titulo400 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::int64_t sequencia = 0;  // records already in the remittance, plus 1
  std::string comando;         // TipoOcorrenciaToCodRemessa
  std::string nossoNumero;     // DefineNossoNumeroRemessa: number and check digit
  std::string_view codigoMulta;
  std::int64_t valorMulta = 0;  // cents
  std::string_view codigoJuros;
  std::string_view tipoProtesto;  // "1", "2" or "3"
  std::int64_t diasProtesto = 0;
  TDate dataDesconto = 0;  // 0 before 2000
  std::string tipoSacado;  // DefineTipoInscricaoSacado
};

// Fine code of positions 94: "1" a fixed amount, "2" a percentage, "3" none.
std::string_view CodigoMulta400(const TBolTitulo& t, TBolCodigoMulta codigo) {
  if (!(t.PercentualMulta > 0)) return "3";
  switch (codigo) {
    case TBolCodigoMulta::cmValorFixo: return "1";
    case TBolCodigoMulta::cmPercentual: return "2";
    default: return "3";
  }
}

// Interest code of position 105; "5" (exempt) without interest.
std::string_view CodigoJuros400(const TBolTitulo& t) {
  if (t.ValorMoraJuros.IsZero()) return "5";
  switch (t.CodigoMoraJuros) {
    case TBolCodigoJuros::cjValorDia: return "1";
    case TBolCodigoJuros::cjTaxaMensal: return "2";
    case TBolCodigoJuros::cjValorMensal: return "3";
    case TBolCodigoJuros::cjTaxaDiaria: return "4";
    default: return "5";
  }
}

std::string_view Seu(const Titulo400& c) { return c.t->SeuNumero; }

// Detail "1" (Unicred CNAB 400).
constexpr Field<Titulo400> kDetalhe400[] = {
    {"identificação do registro", 1, 1, Num, Lit("1")},
    {"agência do beneficiário", 2, 6, Num, [](const Titulo400& c) { return Inteiro(c.ced->Agencia()); }},
    {"dígito da agência", 7, 7, Alpha, [](const Titulo400& c) { return std::string_view(c.ced->AgenciaDigito); }},
    // The account is written with seven digits, zero-filled to twelve.
    {"zeros da conta corrente", 8, 12, Num, Zeros},
    {"conta corrente", 13, 19, Num, [](const Titulo400& c) { return Inteiro(c.ced->Conta()); }},
    {"dígito da conta corrente", 20, 20, Alpha, [](const Titulo400& c) { return std::string_view(c.ced->ContaDigito); }},
    {"zero", 21, 21, Num, Lit("0")},
    {"código da carteira", 22, 24, Num,
     [](const Titulo400& c) { return StrToInt64Def(Trim(c.t->Carteira()), 0); }},
    {"zeros", 25, 37, Num, Zeros},
    {"número de controle do participante", 38, 62, Alpha, &Seu},
    {"código do banco", 63, 65, Num, Lit("136")},
    {"zeros", 66, 67, Num, Lit("00")},
    {"brancos", 68, 92, Alpha, Blanks},
    {"filler", 93, 93, Num, Lit("0")},
    {"código da multa", 94, 94, Alpha, [](const Titulo400& c) { return c.codigoMulta; }},
    {"valor ou percentual da multa", 95, 104, Num, [](const Titulo400& c) { return c.valorMulta; }},
    {"código dos juros", 105, 105, Alpha, [](const Titulo400& c) { return c.codigoJuros; }},
    {"indicador de boleto DDA", 106, 106, Alpha, Lit("N")},
    {"brancos", 107, 108, Alpha, Blanks},
    {"código da ocorrência", 109, 110, Num, [](const Titulo400& c) { return std::string_view(c.comando); }, Fail},
    {"seu número", 111, 120, Alpha, &Seu},
    {"data de vencimento", 121, 126, Date("ddmmyy"), [](const Titulo400& c) { return c.t->Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Titulo400& c) { return c.t->ValorDocumento(); }},
    {"filler", 140, 142, Num, Lit("000")},
    {"filler", 143, 147, Num, Lit("00000")},
    {"filler", 148, 149, Num, Lit("00")},
    {"código do desconto", 150, 150, Alpha,
     [](const Titulo400& c) {
       return std::string_view(c.t->CodigoDesconto == TBolCodigoDesconto::cdValorFixo ? "1" : "0");
     }},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Titulo400& c) { return c.t->DataDocumento; }},
    {"filler", 157, 157, Num, Lit("0")},
    {"código de protesto", 158, 158, Alpha, [](const Titulo400& c) { return c.tipoProtesto; }},
    {"número de dias para protesto", 159, 160, Num, [](const Titulo400& c) { return c.diasProtesto; }},
    {"valor dos juros", 161, 173, Num(2), [](const Titulo400& c) { return c.t->ValorMoraJuros; }},
    {"data limite para o desconto", 174, 179, Date("ddmmyy"), [](const Titulo400& c) { return c.dataDesconto; }},
    {"valor do desconto", 180, 192, Num(2), [](const Titulo400& c) { return c.t->ValorDescontoAntDia; }},
    {"nosso número", 193, 203, Num, [](const Titulo400& c) { return std::string_view(c.nossoNumero); }, Fail},
    {"zeros", 204, 205, Num, Lit("00")},
    {"valor do abatimento", 206, 218, Num(2),
     [](const Titulo400& c) { return c.comando == "04" ? c.t->ValorAbatimento : Money(); }},
    {"tipo de inscrição do pagador", 219, 220, Num, [](const Titulo400& c) { return std::string_view(c.tipoSacado); }},
    {"número de inscrição do pagador", 221, 234, Num,
     [](const Titulo400& c, Scratch& s) { return s.Digits(c.t->Sacado->CNPJCPF); }, Fail},
    {"nome do pagador", 235, 274, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"endereço do pagador", 275, 314, Alpha,
     [](const Titulo400& c, Scratch& s) {
       return s.Append(c.t->Sacado->Logradouro).Append(' ').Append(c.t->Sacado->Numero).View();
     }},
    {"bairro do pagador", 315, 326, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->Bairro); }},
    // As stored (the remittance screen stores its digits); a formatted code
    // that would be cut ("12345-678") goes as its digits instead.
    {"CEP do pagador", 327, 334, Alpha,
     [](const Titulo400& c, Scratch& s) {
       const std::string& cep = c.t->Sacado->CEP;
       return Utf8Length(cep) <= 8 ? s.Set(cep) : s.Digits(cep);
     },
     Fail},
    {"cidade do pagador", 335, 354, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 355, 356, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->UF); }},
    {"brancos", 357, 394, Alpha, Blanks},
    {"número sequencial do registro", 395, 400, Num, [](const Titulo400& c) { return c.sequencia; }},
};
static_assert(Covers(kDetalhe400, 400));
constexpr Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, Upper};

// ===========================================================================
// CNAB 240 headers: the generic tables with this bank's fields.

// File header: no agreement, the beneficiary code at 59-72, and a tail of
// "000" and "REMESSA-PRODUCAO ".
constexpr Field<cnab::Header240> kArquivoUnicred[] = {
    {"código do convênio no banco", 33, 52, Alpha, Blanks},
    {"código do cedente", 59, 72, Num, cnab::Membro<&cnab::Header240::codigoCedente>, Fail},
    {"reservado", 172, 174, Num, Lit("000")},
    {"identificação do ambiente", 175, 191, Alpha, Lit("REMESSA-PRODUCAO ")},
    {"uso exclusivo FEBRABAN/CNAB", 192, 240, Alpha, Blanks},
};
constexpr auto kHeaderArquivo = Override(cnab::kHeaderArquivo240Codigo, kArquivoUnicred);
static_assert(Covers(kHeaderArquivo, 240));
constexpr Record kRegHeaderArquivo{"header de arquivo CNAB 240", 240, kHeaderArquivo, Upper};

// Batch header: no agreement, the account in 13 digits and its digit, and
// "00" before the closing blanks.
constexpr Field<cnab::Header240> kLoteUnicred[] = {
    {"código do convênio no banco", 34, 53, Alpha, Blanks},
    {"número da conta corrente", 60, 72, Num, cnab::Membro<&cnab::Header240::conta>, Fail},
    {"dígito verificador da conta", 73, 73, Alpha, cnab::Membro<&cnab::Header240::digitoConta>},
    {"zeros", 208, 209, Num, Lit("00")},
    {"uso exclusivo FEBRABAN/CNAB", 210, 240, Alpha, Blanks},
};
constexpr auto kHeaderLote = Override(cnab::kHeaderLote240, kLoteUnicred);
static_assert(Covers(kHeaderLote, 240));
constexpr Record kRegHeaderLote{"header de lote CNAB 240", 240, kHeaderLote, Upper};

// ===========================================================================
// CNAB 240 segments

struct Titulo240 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::int64_t sequencia = 0;  // of the segment being written
  std::string movimento;
  std::string nossoNumero;  // number and check digit
  std::string aceite;
  std::string codigoJuros;
  std::string codigoDesconto;
  std::string dataDesconto;  // "ddmmyyyy" or zeros
  std::string codigoProtesto;
  std::int64_t prazoProtesto = 0;
  std::string codigoMulta;
  std::int64_t valorMulta = 0;  // cents
  std::string numeroDocumento;  // as segment P writes it
};

std::int64_t Sequencia(const Titulo240& c) { return c.sequencia; }
std::string_view Movimento(const Titulo240& c) { return c.movimento; }
// The control fields of every segment, the bank's code at 1-3; each
// segment's own fields replace the rest (Override).
constexpr cnab::febraban::Controle<Titulo240> kControle{Lit("136"), &Sequencia, &Movimento};
using banco_comum::Positivo;

// Segment P (Unicred CNAB 240).
constexpr Field<Titulo240> kCamposSegmentoP[] = {
    {"agência mantenedora da conta", 18, 22, Num, [](const Titulo240& c) { return std::string_view(c.ced->Agencia()); },
     Fail},
    {"dígito verificador da agência", 23, 23, Alpha, [](const Titulo240& c) { return Primeiro(c.ced->AgenciaDigito, " "); }},
    {"número da conta corrente", 24, 35, Num, [](const Titulo240& c) { return std::string_view(c.ced->Conta()); }, Fail},
    {"dígito verificador da conta", 36, 36, Alpha, [](const Titulo240& c) { return Primeiro(c.ced->ContaDigito, "0"); }},
    {"dígito verificador da agência/conta", 37, 37, Num, Lit("0")},
    // Left-aligned, zero-filled on the right.
    {"nosso número", 38, 48, Alpha, [](const Titulo240& c) { return std::string_view(c.nossoNumero); }, Fail},
    {"uso exclusivo FEBRABAN/CNAB", 49, 56, Alpha, Blanks},
    {"código da carteira", 57, 58, Num, [](const Titulo240& c) { return std::string_view(c.t->Carteira()); }, Fail},
    {"uso exclusivo FEBRABAN/CNAB", 59, 62, Alpha, Blanks},
    {"número do documento de cobrança", 63, 77, Alpha,
     [](const Titulo240& c) { return std::string_view(c.numeroDocumento); }},
    {"data de vencimento do título", 78, 85, Date("ddmmyyyy"), [](const Titulo240& c) { return c.t->Vencimento(); }},
    {"valor nominal do título", 86, 100, Num(2), [](const Titulo240& c) { return c.t->ValorDocumento(); }},
    {"uso exclusivo FEBRABAN/CNAB", 101, 106, Alpha, Blanks},
    {"campo fixo", 107, 107, Alpha, Lit("N")},
    {"uso exclusivo FEBRABAN/CNAB", 108, 108, Alpha, Blanks},
    {"identificação de título aceito/não aceito", 109, 109, Alpha,
     [](const Titulo240& c) { return std::string_view(c.aceite); }},
    {"data da emissão do título", 110, 117, Date("ddmmyyyy"), [](const Titulo240& c) { return c.t->DataDocumento; }},
    {"código do juros de mora", 118, 118, Alpha, [](const Titulo240& c) { return std::string_view(c.codigoJuros); }},
    {"uso exclusivo FEBRABAN/CNAB", 119, 126, Alpha, Blanks},
    {"juros de mora por dia/taxa", 127, 141, Num(2),
     [](const Titulo240& c) { return c.codigoJuros == "5" ? Money() : Positivo(c.t->ValorMoraJuros); }},
    {"código do desconto 1", 142, 142, Alpha, [](const Titulo240& c) { return std::string_view(c.codigoDesconto); }},
    {"data do desconto 1", 143, 150, Num, [](const Titulo240& c) { return std::string_view(c.dataDesconto); }, Fail},
    {"valor/percentual a ser concedido", 151, 165, Num(2), [](const Titulo240& c) { return Positivo(c.t->ValorDesconto); }},
    {"uso exclusivo FEBRABAN/CNAB", 166, 180, Alpha, Blanks},
    {"valor do abatimento", 181, 195, Num(2), [](const Titulo240& c) { return c.t->ValorAbatimento; }},
    {"identificação do título na empresa", 196, 220, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->SeuNumero); }},
    {"código para protesto", 221, 221, Alpha, [](const Titulo240& c) { return std::string_view(c.codigoProtesto); }},
    {"número de dias para protesto", 222, 223, Num, [](const Titulo240& c) { return c.prazoProtesto; }},
    {"uso exclusivo FEBRABAN/CNAB", 224, 227, Alpha, Blanks},
    {"código da moeda", 228, 229, Num, Lit("09")},
    {"uso exclusivo FEBRABAN/CNAB", 230, 239, Num, Zeros},
    {"uso exclusivo FEBRABAN/CNAB", 240, 240, Alpha, Blanks},
};
constexpr auto kSegmentoP = Override(febraban::Segmento(kControle, 'P'), kCamposSegmentoP);
static_assert(Covers(kSegmentoP, 240));
constexpr Record kRegSegmentoP{"segmento P", 240, kSegmentoP, Upper};

// Segment Q (Unicred CNAB 240).
constexpr Field<Titulo240> kCamposSegmentoQ[] = {
    {"tipo de inscrição do pagador", 18, 18, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->Sacado->Pessoa == TBolPessoa::pJuridica ? "2" : "1"); }},
    {"número de inscrição do pagador", 19, 33, Num,
     [](const Titulo240& c, Scratch& s) { return s.Digits(c.t->Sacado->CNPJCPF); }, Fail},
    {"nome do pagador", 34, 73, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"endereço do pagador", 74, 113, Alpha,
     [](const Titulo240& c, Scratch& s) {
       const TBolSacado& p = *c.t->Sacado;
       return s.Append(p.Logradouro).Append(' ').Append(p.Numero).Append(' ').Append(p.Complemento).View();
     }},
    {"bairro do pagador", 114, 128, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->Bairro); }},
    {"CEP do pagador", 129, 136, Num, [](const Titulo240& c, Scratch& s) { return s.Digits(c.t->Sacado->CEP); }, Fail},
    {"cidade do pagador", 137, 151, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 152, 153, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->UF); }},
    {"tipo de inscrição do sacador/avalista", 154, 154, Alpha,
     [](const Titulo240& c) {
       const TBolSacadoAvalista& a = c.t->Sacado->SacadoAvalista;
       if (a.Pessoa == TBolPessoa::pJuridica) return std::string_view("2");
       return std::string_view(Trim(a.CNPJCPF).empty() ? "0" : "1");
     }},
    {"número de inscrição do sacador/avalista", 155, 169, Num,
     [](const Titulo240& c, Scratch& s) { return s.Digits(c.t->Sacado->SacadoAvalista.CNPJCPF); }, Fail},
    {"nome do sacador/avalista", 170, 209, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    {"uso exclusivo FEBRABAN/CNAB", 210, 232, Alpha, Blanks},
    {"uso exclusivo FEBRABAN/CNAB", 233, 240, Alpha, Blanks},
};
constexpr auto kSegmentoQ = Override(febraban::Segmento(kControle, 'Q'), kCamposSegmentoQ);
static_assert(Covers(kSegmentoQ, 240));
constexpr Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, Upper};

// Segment R (Unicred CNAB 240): the fine only.
constexpr Field<Titulo240> kCamposSegmentoR[] = {
    {"descontos 2 e 3", 18, 65, Alpha, Blanks},
    {"código da multa", 66, 66, Alpha, [](const Titulo240& c) { return std::string_view(c.codigoMulta); }},
    {"data da multa", 67, 74, Alpha, Blanks},
    {"valor/percentual a ser aplicado", 75, 89, Num, [](const Titulo240& c) { return c.valorMulta; }},
    {"informação ao pagador", 90, 99, Alpha, Blanks},
    {"mensagem 3", 100, 139, Alpha, Blanks},
    {"mensagem 4", 140, 179, Alpha, Blanks},
    {"uso exclusivo FEBRABAN/CNAB", 180, 199, Alpha, Blanks},
    {"dados do débito", 200, 231, Alpha, Blanks},
    {"uso exclusivo FEBRABAN/CNAB", 232, 240, Alpha, Blanks},
};
constexpr auto kSegmentoR = Override(febraban::Segmento(kControle, 'R'), kCamposSegmentoR);
static_assert(Covers(kSegmentoR, 240));
constexpr Record kRegSegmentoR{"segmento R", 240, kSegmentoR, Upper};

// Protest or negativation period of segment P: the days that the code asks
// for, which must be given; "00" for any other code.
std::int64_t PrazoProtesto(const TBolTitulo& t, std::string_view codigo) {
  if (codigo == "1" || codigo == "2") {
    if (t.DiasDeProtesto() < 1) throw EBolError("Informar a propriedade DiasDeProtesto !");
    return t.DiasDeProtesto();
  }
  if (codigo == "4" || codigo == "5") {
    if (t.DiasDeNegativacao < 1) throw EBolError("Informar a propriedade DiasDeNegativacao !");
    return t.DiasDeNegativacao;
  }
  return 0;
}

// The document number of a beneficiary in Santa Catarina: its first ten
// characters, right-aligned in fifteen. Taken from the trimmed number, so a
// title written twice keeps the same number.
std::string NumeroDocumentoSC(std::string_view numero) {
  const std::string_view dez = Utf8Left(Trim(numero), 10);
  return std::string(15 - Utf8Length(dez), ' ') + std::string(dez);
}

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 400

void TBolBancoUnicredES::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  cnab::Header400 c = cnab::ContextoHeader400(*this, NumeroRemessa);
  if (fLayoutVersaoLote == kVersaoNomeCurto) c.nomeBanco = kNomeCurto;
  ARemessa.emplace_back(cnab::Escritor().Write<cnab::kRegHeader400>(c));
}

void TBolBancoUnicredES::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  const TBolNossoNumeroRemessa nn = DefineNossoNumeroRemessa(ATitulo);
  // A fixed fine is written as a fixed amount, whatever CodigoMulta says.
  const TBolCodigoMulta codigoMulta = ATitulo.MultaValorFixo ? TBolCodigoMulta::cmValorFixo : ATitulo.CodigoMulta;

  Titulo400 c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  c.sequencia = static_cast<std::int64_t>(aRemessa.size()) + 1;
  c.comando = TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  c.nossoNumero = nn.NossoNumero + nn.Digito;
  c.codigoMulta = CodigoMulta400(ATitulo, codigoMulta);
  c.valorMulta = ValorMulta(ATitulo, c.codigoMulta);
  c.codigoJuros = CodigoJuros400(ATitulo);
  const bool protesto = ATitulo.DataProtesto() > 0 && ATitulo.DiasDeProtesto() > 0;
  c.tipoProtesto = protesto ? (ATitulo.TipoDiasProtesto() == TBolTipoDiasIntrucao::diUteis ? "2" : "1") : "3";
  c.diasProtesto = protesto ? ATitulo.DiasDeProtesto() : 0;
  c.dataDesconto = banco_comum::DesteSeculo(ATitulo.DataDesconto);
  c.tipoSacado = DefineTipoInscricaoSacado(ATitulo);

  aRemessa.emplace_back(cnab::Escritor().Write<kRegDetalhe400>(c));
  ATitulo.CodigoMulta = codigoMulta;
}

// ---------------------------------------------------------------------------
// CNAB 240

std::string TBolBancoUnicredES::GerarRegistroHeader240(int NumeroRemessa) {
  cnab::Header240 c = cnab::ContextoHeader240(*this, NumeroRemessa);
  if (fLayoutVersaoLote == kVersaoNomeCurto) {
    c.nomeBanco = kNomeCurto;
    c.versaoLote = 44;
  }
  QtdRegsLote = 0;  // a new batch
  return cnab::DoisRegistros240<kRegHeaderArquivo, kRegHeaderLote>(c);
}

std::string TBolBancoUnicredES::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  const TBolNossoNumeroRemessa nn = DefineNossoNumeroRemessa(ATitulo);
  const bool multa = ATitulo.PercentualMulta > 0;

  Titulo240 c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  c.movimento = TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  c.nossoNumero = PadRight(nn.NossoNumero + nn.Digito, 11, '0');
  c.aceite = DefineAceite(ATitulo);
  c.codigoJuros = DefineCodigoMoraJuros(ATitulo);
  c.codigoDesconto = DefineCodigoDesconto(ATitulo);
  c.dataDesconto = DefineDataDesconto(ATitulo, "ddmmyyyy");
  c.codigoProtesto = DefineCodigoProtesto(ATitulo);
  c.codigoMulta = DefineCodigoMulta(ATitulo);
  c.valorMulta = ValorMulta(ATitulo, c.codigoMulta);
  const bool sc = Cedente().UF == "SC";
  c.numeroDocumento = sc ? NumeroDocumentoSC(ATitulo.NumeroDocumento) : ATitulo.NumeroDocumento;
  c.prazoProtesto = PrazoProtesto(ATitulo, c.codigoProtesto);

  LineWriter& w = cnab::Escritor();
  std::string texto;
  texto.reserve(3 * 242);
  // The segments continue the batch's numbering without gaps: a title
  // without R takes two numbers, one with R three.
  c.sequencia = QtdRegsLote + 1;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoP>(c));
  ++c.sequencia;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoQ>(c));
  if (multa) {
    ++c.sequencia;
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoR>(c));
  }

  // Every segment is written: now the title and the batch take the changes.
  if (sc) ATitulo.NumeroDocumento = c.numeroDocumento;
  QtdRegsLote = static_cast<int>(c.sequencia);
  return texto;
}

}  // namespace bol
