// Caixa's remittance records: CNAB 240 (one batch: file header, batch header,
// segments P, Q, R and S per title, batch trailer, file trailer) and CNAB 400
// (header, detail "1", message record "2", trailer), as position tables of
// the record engine. Field names are the bank's layout document's.
//
// Allocation: each title builds one small context (a few short texts) and
// its records; no field allocates.
#include <algorithm>
#include <cstdint>

#include "banks/BolBancoCaixa.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

namespace reg = bol::reg;
namespace febraban = bol::cnab::febraban;

// The line writer of the calling thread, reused by every record.
reg::LineWriter& Escritor() {
  thread_local reg::LineWriter escritor;
  return escritor;
}

void Juntar(std::string& texto, std::string_view registro) {
  if (!texto.empty()) texto += "\r\n";
  texto += registro;
}

// Emission and distribution code (who prints the boleto, who delivers it):
// 11 the bank issues and delivers, 20 the beneficiary issues, 41 the bank
// reissues, 50 the bank does not reissue. Pre-printed boletos (tbBancoPreEmite)
// have no code of their own in Caixa's layout: the bank prints and delivers
// them, as for 11 but with the pre-printing kind 3 first.
std::string_view CodigoEmissao(TBolResponEmissao r) {
  switch (r) {
    case TBolResponEmissao::tbCliEmite:
      return "20";
    case TBolResponEmissao::tbBancoEmite:
      return "11";
    case TBolResponEmissao::tbBancoReemite:
      return "41";
    case TBolResponEmissao::tbBancoNaoReemite:
      return "50";
    case TBolResponEmissao::tbBancoPreEmite:
      return "31";
  }
  return "20";
}

std::string_view LinhaMensagem(const TBolTitulo& t, std::size_t i) {
  return i < t.Mensagem.size() ? std::string_view(t.Mensagem[i]) : std::string_view();
}

// Days from the due date to a later date; 0 when the date is not later.
int64_t DiasAposVencimento(const TBolTitulo& t, TDate data) {
  return data > 0 && data > t.Vencimento() ? static_cast<int64_t>(data) - t.Vencimento() : 0;
}

Money SePositivo(Money v) {
  return v > Money() ? v : Money();
}

// `percentual` per cent of `valor` in cents, half to even, rounded once: the
// product of the two raw values is the cents times 10^8 (wide enough for any
// amount and rate; a result past 64 bits is refused by the field anyway).
int64_t CentavosDoPercentual(Money valor, Money percentual) {
  const __int128 produto = static_cast<__int128>(valor.Raw()) * percentual.Raw();
  const __int128 divisor = static_cast<__int128>(Money::kScale) * Money::kScale;
  __int128 q = produto / divisor;
  const __int128 r = produto % divisor;
  const __int128 dobro = (r < 0 ? -r : r) * 2;
  if (dobro > divisor || (dobro == divisor && (q % 2 != 0))) q += produto < 0 ? -1 : 1;
  if (q > INT64_MAX) return INT64_MAX;
  if (q < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(q);
}

}  // namespace

// ===========================================================================
// CNAB 240

namespace {

// File header and batch header: the shared ones (cnab::Header240) with what
// this bank's manual changes. The beneficiary code of seven (convenio) stands
// where FEBRABAN has the agreement and the account, zeros around it; the
// document and the agency (digits) are refused when they do not fit.

using H = cnab::Header240;
using cnab::Membro;
constexpr cnab::Ajuste240 kRecusa{.identificacao = reg::Fail};

// File header (record type 0): zeros for the density, the file's situation
// in the reserved part.
constexpr reg::Field<H> kArquivoCaixa[] = {
    {"uso exclusivo CAIXA", 33, 52, reg::Num, reg::Zeros},
    {"código do convênio no banco", 59, 65, reg::Alpha, Membro<&H::convenio>},
    {"uso exclusivo CAIXA", 66, 71, reg::Num, reg::Zeros},
    {"uso exclusivo CAIXA", 72, 72, reg::Num, reg::Lit("0")},
    {"nome do banco", 103, 132, reg::Alpha, reg::Lit("CAIXA ECONOMICA FEDERAL")},
    {"densidade de gravação do arquivo", 167, 171, reg::Num, reg::Zeros},
    {"para uso reservado do banco", 172, 191, reg::Alpha, reg::Blanks},
    {"situação do arquivo", 192, 211, reg::Alpha,
     [](const H& c) { return std::string_view(c.homologacao ? "REMESSA-TESTE" : "REMESSA-PRODUCAO"); }},
    {"uso exclusivo FEBRABAN/CNAB", 212, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kHeaderArquivo = cnab::HeaderArquivo240(kArquivoCaixa, kRecusa);
constexpr reg::Record kRegHeaderArquivo{"header de arquivo CNAB 240", 240, kHeaderArquivo, reg::Upper};

// Batch header (record type 1): zeros where FEBRABAN has blanks at 12-13;
// the code of the batch (codigoCedente) and zeros where FEBRABAN has the
// account.
constexpr reg::Field<H> kLoteCaixa[] = {
    {"uso exclusivo FEBRABAN/CNAB", 12, 13, reg::Num, reg::Lit("00")},
    {"código do convênio no banco", 34, 40, reg::Alpha, Membro<&H::convenio>},
    {"uso exclusivo CAIXA", 41, 53, reg::Num, reg::Zeros},
    {"código do cedente", 60, 65, reg::Alpha, Membro<&H::codigoCedente>},
    {"código do modelo personalizado", 66, 72, reg::Num, reg::Zeros},
    {"uso exclusivo CAIXA", 73, 73, reg::Num, reg::Lit("0")},
};
constexpr auto kHeaderLote = cnab::HeaderLote240(kLoteCaixa, kRecusa);
constexpr reg::Record kRegHeaderLote{"header de lote CNAB 240", 240, kHeaderLote, reg::Upper};

// One title's segments.
struct Titulo240 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* c = nullptr;
  int64_t banco = 0;
  int64_t sequencia = 0;  // of the record in the batch
  std::string movimento;
  std::string agencia;  // digits
  std::string digitoAgencia;
  std::string codigo7;
  std::string prefixo;      // modality
  std::string nossoNumero;  // 15 digits
  std::string_view emissao;
  std::string especie;
  bool correspondenteBrancos = false;  // layout version 50
};

using T240 = Titulo240;

// The control fields of every segment (cnab::febraban::Segmento), as this
// bank's manual names them; each segment replaces the part from 18 to 240.
constexpr febraban::Controle<T240> kControle{
    [](const T240& c) { return c.banco; },
    [](const T240& c) { return c.sequencia; },
    [](const T240& c) { return std::string_view(c.movimento); },
    {.segmento = "código do segmento do registro detalhe", .dadosSegmento = "dados do segmento"}};

// Segment P: the title.
constexpr reg::FieldOverride<T240> kP[] = {
    {"agência mantenedora da conta", 18, 22, reg::Num,
     [](const T240& c) { return std::string_view(c.agencia); }, reg::Fail},
    {"dígito verificador da agência", 23, 23, reg::Alpha,
     [](const T240& c) { return std::string_view(c.digitoAgencia); }},
    {"código do convênio no banco", 24, 30, reg::Alpha,
     [](const T240& c) { return std::string_view(c.codigo7); }},
    {"uso exclusivo CAIXA", 31, 40, reg::Num, reg::Zeros},
    {"modalidade da carteira", 41, 42, reg::Num, [](const T240& c) { return std::string_view(c.prefixo); }},
    {"identificação do título no banco", 43, 57, reg::Num,
     [](const T240& c) { return std::string_view(c.nossoNumero); }, reg::Fail},
    {"código da carteira", 58, 58, reg::Num, reg::Lit("1")},
    {"forma de cadastramento do título no banco", 59, 59, reg::Num, reg::Lit("1")},
    {"tipo de documento", 60, 60, reg::Alpha, reg::Lit("2")},
    {"identificação da emissão e da distribuição do bloqueto", 61, 62, reg::Num,
     [](const T240& c) { return c.emissao; }},
    {"número do documento de cobrança", 63, 73, reg::Alpha,
     [](const T240& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"uso exclusivo CAIXA", 74, 77, reg::Alpha, reg::Blanks},
    {"data de vencimento do título", 78, 85, reg::Date("ddmmyyyy"),
     [](const T240& c) { return c.t->Vencimento(); }},
    {"valor nominal do título", 86, 100, reg::Num(2), [](const T240& c) { return c.t->ValorDocumento(); }},
    {"agência encarregada da cobrança", 101, 105, reg::Num, reg::Lit("00000")},
    {"dígito verificador da agência", 106, 106, reg::Num, reg::Lit("0")},
    {"espécie do título", 107, 108, reg::Alpha, [](const T240& c) { return std::string_view(c.especie); }},
    {"identificação de título aceito/não aceito", 109, 109, reg::Alpha,
     [](const T240& c) { return c.t->Aceite == TBolAceiteTitulo::atSim ? 'A' : 'N'; }},
    {"data da emissão do título", 110, 117, reg::Date("ddmmyyyy"),
     [](const T240& c) { return c.t->DataDocumento; }},
    {"código do juros de mora", 118, 118, reg::Alpha,
     [](const T240& c) {
       // The bank's own code when the title has one; else daily interest
       // when there is an amount, and exempt without.
       const std::string& codigo = c.t->CodigoMora();
       if (!codigo.empty()) return codigo[0];
       return c.t->ValorMoraJuros > Money() ? '1' : '3';
     }},
    {"data do juros de mora", 119, 126, reg::Date("ddmmyyyy"),
     [](const T240& c) {
       return c.t->ValorMoraJuros > Money() && c.t->DataMoraJuros > 0 ? c.t->DataMoraJuros : TDate(0);
     }},
    {"juros de mora por dia/taxa", 127, 141, reg::Num(2),
     [](const T240& c) { return SePositivo(c.t->ValorMoraJuros); }},
    {"código do desconto 1", 142, 142, reg::Alpha,
     [](const T240& c) {
       if (!(c.t->ValorDesconto > Money())) return '0';
       return c.t->TipoDesconto == TBolTipoDesconto::tdPercentualAteDataInformada ? '2' : '1';
     }},
    {"data do desconto 1", 143, 150, reg::Date("ddmmyyyy"),
     [](const T240& c) {
       return c.t->ValorDesconto > Money() ? std::max(c.t->DataDesconto, TDate(0)) : TDate(0);
     }},
    {"valor/percentual a ser concedido", 151, 165, reg::Num(2),
     [](const T240& c) { return SePositivo(c.t->ValorDesconto); }},
    {"valor do IOF a ser recolhido", 166, 180, reg::Num(2), [](const T240& c) { return c.t->ValorIOF; }},
    {"valor do abatimento", 181, 195, reg::Num(2), [](const T240& c) { return c.t->ValorAbatimento; }},
    {"identificação do título na empresa", 196, 220, reg::Alpha,
     [](const T240& c) {
       return std::string_view(c.t->SeuNumero.empty() ? c.t->NumeroDocumento : c.t->SeuNumero);
     }},
    {"código para protesto", 221, 221, reg::Num,
     [](const T240& c) { return c.t->DataProtesto() > 0 && c.t->DiasDeProtesto() > 0 ? '1' : '3'; }},
    {"número de dias para protesto", 222, 223, reg::Num,
     [](const T240& c) {
       return c.t->DataProtesto() > 0 && c.t->DiasDeProtesto() > 0 ? c.t->DiasDeProtesto() : 0;
     }},
    {"código para baixa/devolução", 224, 224, reg::Num,
     [](const T240& c) {
       // A title headed for protest is not written off, unless a write-off
       // date after the due date is given.
       const bool protesto = DiasAposVencimento(*c.t, c.t->DataProtesto()) > 0;
       const bool baixa = DiasAposVencimento(*c.t, c.t->DataBaixa) > 0;
       return protesto && !baixa ? '2' : '1';
     }},
    {"número de dias para baixa/devolução", 225, 227, reg::Num,
     [](const T240& c) { return DiasAposVencimento(*c.t, c.t->DataBaixa); }},
    {"código da moeda", 228, 229, reg::Num, reg::Lit("09")},
    {"uso exclusivo CAIXA", 230, 239, reg::Num, reg::Zeros},
    {"uso exclusivo FEBRABAN/CNAB", 240, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kSegmentoP = reg::Override(febraban::Segmento(kControle, 'P'), kP);
static_assert(reg::Covers(kSegmentoP, 240));
constexpr reg::Record kRegSegmentoP{"segmento P", 240, kSegmentoP, reg::Upper};

// Segment Q: payer and guarantor.
constexpr reg::FieldOverride<T240> kQ[] = {
    {"tipo de inscrição do sacado", 18, 18, reg::Num,
     [](const T240& c) { return c.t->Sacado->Pessoa == TBolPessoa::pJuridica ? '2' : '1'; }},
    {"número de inscrição do sacado", 19, 33, reg::Num,
     [](const T240& c, reg::Scratch& s) { return s.Digits(c.t->Sacado->CNPJCPF); }, reg::Fail},
    {"nome do sacado", 34, 73, reg::Alpha,
     [](const T240& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"endereço do sacado", 74, 113, reg::Alpha,
     [](const T240& c, reg::Scratch& s) {
       const TBolSacado& p = *c.t->Sacado;
       return s.Append(p.Logradouro).Append(' ').Append(p.Numero).Append(' ').Append(p.Complemento).View();
     }},
    {"bairro do sacado", 114, 128, reg::Alpha,
     [](const T240& c) { return std::string_view(c.t->Sacado->Bairro); }},
    {"CEP do sacado", 129, 136, reg::Num,
     [](const T240& c, reg::Scratch& s) { return s.Digits(c.t->Sacado->CEP); }, reg::Fail},
    {"cidade do sacado", 137, 151, reg::Alpha,
     [](const T240& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"unidade da federação do sacado", 152, 153, reg::Alpha,
     [](const T240& c) { return std::string_view(c.t->Sacado->UF); }},
    {"tipo de inscrição do sacador/avalista", 154, 154, reg::Num,
     [](const T240& c) {
       const TBolSacadoAvalista& a = c.t->Sacado->SacadoAvalista;
       if (a.NomeAvalista.empty()) return '0';
       return a.Pessoa == TBolPessoa::pJuridica ? '2' : '1';
     }},
    {"número de inscrição do sacador/avalista", 155, 169, reg::Num,
     [](const T240& c, reg::Scratch& s) { return s.Digits(c.t->Sacado->SacadoAvalista.CNPJCPF); }, reg::Fail},
    {"nome do sacador/avalista", 170, 209, reg::Alpha,
     [](const T240& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    // Version 50 leaves the correspondent bank blank; later versions zero it.
    {"código do banco correspondente na compensação", 210, 212, reg::Alpha,
     [](const T240& c) { return std::string_view(c.correspondenteBrancos ? "   " : "000"); }},
    {"uso exclusivo FEBRABAN/CNAB", 213, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kSegmentoQ = reg::Override(febraban::Segmento(kControle, 'Q'), kQ);
static_assert(reg::Covers(kSegmentoQ, 240));
constexpr reg::Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, reg::Upper};

// Messages 3 and 4 of segment R carry the title's first two message lines
// when it has three or more: segment S then carries lines 3 to 7, so without
// them lines 1 and 2 would never reach the boleto. With one or two lines
// segment S carries them and these fields stay blank.
std::string_view LinhaNoSegmentoR(const TBolTitulo& t, std::size_t i) {
  return t.Mensagem.size() >= 3 ? LinhaMensagem(t, i) : std::string_view();
}

// Segment R: fine, e-mail, messages.
constexpr reg::FieldOverride<T240> kR[] = {
    {"código do desconto 2", 18, 18, reg::Num, reg::Lit("0")},
    {"data do desconto 2", 19, 26, reg::Num, reg::Zeros},
    {"valor/percentual a ser concedido 2", 27, 41, reg::Num, reg::Zeros},
    {"código do desconto 3", 42, 42, reg::Num, reg::Lit("0")},
    {"data do desconto 3", 43, 50, reg::Num, reg::Zeros},
    {"valor/percentual a ser concedido 3", 51, 65, reg::Num, reg::Zeros},
    {"código da multa", 66, 66, reg::Num,
     [](const T240& c) {
       if (!(c.t->PercentualMulta > 0)) return '0';
       return c.t->MultaValorFixo ? '1' : '2';
     }},
    {"data da multa", 67, 74, reg::Date("ddmmyyyy"),
     [](const T240& c) {
       if (!(c.t->PercentualMulta > 0)) return TDate(0);
       // Without a date of its own the fine starts the day after the due date.
       return c.t->DataMulta > 0 ? c.t->DataMulta : static_cast<TDate>(c.t->Vencimento() + 1);
     }},
    {"valor/percentual a ser aplicado", 75, 89, reg::Num,
     [](const T240& c) {
       return c.t->PercentualMulta > 0 ? Money::FromDouble(c.t->PercentualMulta).ToCents() : int64_t{0};
     }},
    {"informação ao sacado", 90, 99, reg::Alpha, reg::Blanks},
    {"mensagem 3", 100, 139, reg::Alpha, [](const T240& c) { return LinhaNoSegmentoR(*c.t, 0); }, reg::KeepWords},
    {"mensagem 4", 140, 179, reg::Alpha, [](const T240& c) { return LinhaNoSegmentoR(*c.t, 1); }, reg::KeepWords},
    {"e-mail do sacado para envio do bloqueto", 180, 229, reg::Alpha,
     [](const T240& c) { return std::string_view(c.t->Sacado->Email); }, reg::KeepCase},
    {"uso exclusivo FEBRABAN/CNAB", 230, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kSegmentoR = reg::Override(febraban::Segmento(kControle, 'R'), kR);
static_assert(reg::Covers(kSegmentoR, 240));
constexpr reg::Record kRegSegmentoR{"segmento R", 240, kSegmentoR, reg::Upper};

// Segment S, print type 2: one or two message lines in one text.
constexpr reg::FieldOverride<T240> kS2[] = {
    {"tipo de impressão", 18, 18, reg::Num, reg::Lit("2")},
    {"uso exclusivo CAIXA", 19, 20, reg::Num, reg::Lit("00")},
    {"mensagem a ser impressa", 21, 160, reg::Alpha,
     [](const T240& c, reg::Scratch& s) {
       s.Append(LinhaMensagem(*c.t, 0));
       if (c.t->Mensagem.size() >= 2) s.Append(" / ").Append(LinhaMensagem(*c.t, 1));
       return s.View();
     },
     reg::KeepWords},
    {"uso exclusivo CAIXA", 161, 162, reg::Num, reg::Lit("00")},
    {"uso exclusivo FEBRABAN/CNAB", 163, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kSegmentoS2 = reg::Override(febraban::Segmento(kControle, 'S'), kS2);
static_assert(reg::Covers(kSegmentoS2, 240));
constexpr reg::Record kRegSegmentoS2{"segmento S", 240, kSegmentoS2, reg::Upper};

// Segment S, print type 3: message lines 3 to 7, forty characters each.
constexpr reg::FieldOverride<T240> kS3[] = {
    {"tipo de impressão", 18, 18, reg::Num, reg::Lit("3")},
    {"informação 5", 19, 58, reg::Alpha, [](const T240& c) { return LinhaMensagem(*c.t, 2); }, reg::KeepWords},
    {"informação 6", 59, 98, reg::Alpha, [](const T240& c) { return LinhaMensagem(*c.t, 3); }, reg::KeepWords},
    {"informação 7", 99, 138, reg::Alpha, [](const T240& c) { return LinhaMensagem(*c.t, 4); }, reg::KeepWords},
    {"informação 8", 139, 178, reg::Alpha, [](const T240& c) { return LinhaMensagem(*c.t, 5); }, reg::KeepWords},
    {"informação 9", 179, 218, reg::Alpha, [](const T240& c) { return LinhaMensagem(*c.t, 6); }, reg::KeepWords},
    {"uso exclusivo FEBRABAN/CNAB", 219, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kSegmentoS3 = reg::Override(febraban::Segmento(kControle, 'S'), kS3);
static_assert(reg::Covers(kSegmentoS3, 240));
constexpr reg::Record kRegSegmentoS3{"segmento S", 240, kSegmentoS3, reg::Upper};

// Batch trailer and file trailer.
struct Trailer240 {
  int64_t banco = 0;
  int64_t qtRegLote = 0;  // segments of the batch
  int64_t titulos = 0;
  Money valorTotal;
};

constexpr reg::Field<Trailer240> kCamposTrailerLote[] = {
    // The segments with the batch's header and trailer.
    {"quantidade de registros no lote", 18, 23, reg::Num,
     [](const Trailer240& c) { return c.qtRegLote + 2; }},
    {"quantidade de títulos em cobrança simples", 24, 29, reg::Num,
     [](const Trailer240& c) { return c.titulos; }},
    {"valor total dos títulos em cobrança simples", 30, 46, reg::Num(2),
     [](const Trailer240& c) { return c.valorTotal; }},
    {"quantidade de títulos em cobrança caucionada", 47, 52, reg::Num, reg::Zeros},
    {"valor total dos títulos em cobrança caucionada", 53, 69, reg::Num, reg::Zeros},
    {"quantidade de títulos em cobrança descontada", 70, 75, reg::Num, reg::Zeros},
    {"valor total dos títulos em cobrança descontada", 76, 92, reg::Num, reg::Zeros},
    {"uso exclusivo FEBRABAN/CNAB", 93, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kTrailerLote = reg::Override(
    febraban::TrailerLote<Trailer240>([](const Trailer240& c) { return c.banco; }), kCamposTrailerLote);
static_assert(reg::Covers(kTrailerLote, 240));
constexpr reg::Record kRegTrailerLote{"trailer de lote CNAB 240", 240, kTrailerLote, reg::Upper};

// The batch's records and the file's header and trailer; blanks after them.
constexpr reg::Field<Trailer240> kSemContas[] = {
    {"uso exclusivo FEBRABAN/CNAB", 30, 240, reg::Alpha, reg::Blanks},
};
constexpr auto kTrailerArquivo = reg::Override(
    febraban::TrailerArquivo<Trailer240>([](const Trailer240& c) { return c.banco; },
                                         [](const Trailer240& c) { return c.qtRegLote + 4; }),
    kSemContas);
static_assert(reg::Covers(kTrailerArquivo, 240));
constexpr reg::Record kRegTrailerArquivo{"trailer de arquivo CNAB 240", 240, kTrailerArquivo, reg::Upper};

std::string DigitoAgencia(const TBolCedente& c) {
  return c.AgenciaDigito.empty() ? std::string("0") : std::string(Utf8Left(c.AgenciaDigito, 1));
}

}  // namespace

std::string TBolCaixaEconomica::GerarRegistroHeader240(int NumeroRemessa) {
  // A new file starts a new batch, whatever an earlier remittance left.
  fQtRegLote = 0;
  fValorTotalDocs = Money();

  const TBolCedente& cedente = Cedente();
  cnab::Header240 c = cnab::ContextoComumHeader240(*this, NumeroRemessa);
  // Made a string before the assignment: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal assigned here.
  c.tipoInscricao = std::string(cedente.TipoInscricao() == TBolPessoaCedente::pFisica ? "1" : "2");
  c.cnpjcpf = OnlyNumbers(cedente.CNPJCPF());
  c.agenciaDigitos = OnlyNumbers(cedente.Agencia());
  c.agencia = c.agenciaDigitos;  // the batch header's agency is its digits too
  c.digitoAgencia = DigitoAgencia(cedente);
  // The code of seven (FormatarCodigoCedente followed by "0" up to 7); the
  // batch's of six, or "000000" in seven-digit mode.
  const std::string codigo = FormatarCodigoCedente();
  c.convenio = PadRight(codigo, 7, '0');
  c.codigoCedente = Modo7Digitos() ? std::string("000000") : codigo;
  return cnab::DoisRegistros240<kRegHeaderArquivo, kRegHeaderLote>(c);
}

std::string TBolCaixaEconomica::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  const TBolCedente& cedente = Cedente();
  T240 c;
  c.t = &ATitulo;
  c.c = &cedente;
  // The carteira first: an unknown one fails before any segment exists.
  c.prefixo = MontarPrefixoNossoNumero(ATitulo);
  c.nossoNumero = FormatarNossoNumeroCompleto(ATitulo).substr(2);
  c.movimento = TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  c.banco = fNumero;
  c.agencia = OnlyNumbers(cedente.Agencia());
  c.digitoAgencia = DigitoAgencia(cedente);
  c.codigo7 = PadRight(FormatarCodigoCedente(), 7, '0');
  c.emissao = CodigoEmissao(cedente.ResponEmissao);
  c.especie = DefineEspecieDoc(ATitulo);
  c.correspondenteBrancos = fLayoutVersaoArquivo == 50;

  // Counted only once every segment is written: a refused field leaves the
  // batch as it was.
  std::string texto;
  int64_t sequencia = fQtRegLote;
  const auto escrever = [&](std::string_view registro) { Juntar(texto, registro); };
  c.sequencia = ++sequencia;
  escrever(Escritor().Write<kRegSegmentoP>(c));
  c.sequencia = ++sequencia;
  escrever(Escritor().Write<kRegSegmentoQ>(c));
  c.sequencia = ++sequencia;
  escrever(Escritor().Write<kRegSegmentoR>(c));
  if (!ATitulo.Mensagem.empty()) {
    c.sequencia = ++sequencia;
    if (ATitulo.Mensagem.size() <= 2)
      escrever(Escritor().Write<kRegSegmentoS2>(c));
    else
      escrever(Escritor().Write<kRegSegmentoS3>(c));
  }
  fQtRegLote = static_cast<int32_t>(sequencia);
  fValorTotalDocs += ATitulo.ValorDocumento();
  return texto;
}

std::string TBolCaixaEconomica::GerarRegistroTrailler240(TBolLinhas& ARemessa) {
  Trailer240 c;
  c.banco = fNumero;
  c.qtRegLote = fQtRegLote;
  // One item per title after the header's.
  c.titulos = ARemessa.empty() ? 0 : static_cast<int64_t>(ARemessa.size()) - 1;
  c.valorTotal = fValorTotalDocs;
  fQtRegLote = 0;
  fValorTotalDocs = Money();

  return cnab::DoisRegistros240<kRegTrailerLote, kRegTrailerArquivo>(c);
}

// ===========================================================================
// CNAB 400

namespace {

struct Header400 {
  std::string agencia;  // last four characters as stored
  std::string codigo;   // FormatarCodigoCedente
  std::string nome;
  TDate data = 0;
  bool modo7 = false;
  int64_t numeroRemessa = 0;
};

// CNAB 400 header (record type 0), upper-cased.
constexpr reg::Field<Header400> kHeader400[] = {
    {"identificação do registro header", 1, 1, reg::Num, reg::Lit("0")},
    {"tipo de operação", 2, 2, reg::Num, reg::Lit("1")},
    {"identificação por extenso do tipo de operação", 3, 9, reg::Alpha, reg::Lit("REMESSA")},
    {"identificação do tipo de serviço", 10, 11, reg::Num, reg::Lit("01")},
    {"identificação por extenso do tipo de serviço", 12, 26, reg::Alpha, reg::Lit("COBRANCA")},
    {"código da agência", 27, 30, reg::Alpha, [](const Header400& c) { return std::string_view(c.agencia); }},
    {"código do beneficiário", 31, 37, reg::Alpha,
     [](const Header400& c) { return std::string_view(c.codigo); }},
    {"uso exclusivo CAIXA", 38, 46, reg::Alpha, reg::Blanks},
    {"nome da empresa", 47, 76, reg::Alpha, [](const Header400& c) { return std::string_view(c.nome); }},
    {"código do banco", 77, 79, reg::Num, reg::Lit("104")},
    {"nome do banco", 80, 94, reg::Alpha, reg::Lit("C ECON FEDERAL")},
    {"data de geração", 95, 100, reg::Date("ddmmyy"), [](const Header400& c) { return c.data; }},
    // Seven-digit beneficiary codes are announced in the header.
    {"versão do leiaute", 101, 103, reg::Alpha,
     [](const Header400& c) { return std::string_view(c.modo7 ? "007" : "   "); }},
    {"uso exclusivo CAIXA", 104, 389, reg::Alpha, reg::Blanks},
    {"número sequencial da remessa", 390, 394, reg::Num, [](const Header400& c) { return c.numeroRemessa; }},
    {"número sequencial do registro no arquivo", 395, 400, reg::Num, reg::Lit("000001")},
};
static_assert(reg::Covers(kHeader400, 400));
constexpr reg::Record kRegHeader400{"header CNAB 400", 400, kHeader400, reg::Upper};

struct Titulo400 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* c = nullptr;
  std::string identificacao;  // agency and code, 10 digits
  std::string agencia4;       // last four digits of the agency
  std::string codigo;         // FormatarCodigoCedente
  std::string_view emissao;
  std::string prefixo;
  std::string nossoNumero;  // 15
  std::string movimento;
  std::string_view especie;
  std::string instrucao1;
  TDate dataJuros = 0;
  char codigoDesconto = '0';
  std::string dataDesconto;  // "ddmmyy", "777777" or "000000"
  TDate dataMulta = 0;
  int64_t multa = 0;  // cents
  int64_t dias = 0;   // of protest or write-off
  int64_t sequencia = 0;
};

using T400 = Titulo400;

char TipoInscricaoBeneficiario(const TBolCedente& c) {
  return c.TipoInscricao() == TBolPessoaCedente::pFisica ? '1' : '2';
}

// CNAB 400 detail record "1", upper-cased.
constexpr reg::Field<T400> kDetalhe400[] = {
    {"identificação do registro detalhe", 1, 1, reg::Num, reg::Lit("1")},
    {"tipo de inscrição da empresa", 2, 3, reg::Num,
     [](const T400& c) { return TipoInscricaoBeneficiario(*c.c); }},
    {"número de inscrição da empresa", 4, 17, reg::Num,
     [](const T400& c, reg::Scratch& s) { return s.Digits(c.c->CNPJCPF()); }, reg::Fail},
    {"identificação da empresa na CAIXA", 18, 27, reg::Num,
     [](const T400& c) { return std::string_view(c.identificacao); }, reg::Fail},
    {"identificação da emissão e da entrega do bloqueto", 28, 29, reg::Num,
     [](const T400& c) { return c.emissao; }},
    {"taxa de comissão de permanência", 30, 31, reg::Num, reg::Lit("00")},
    {"identificação do título na empresa", 32, 56, reg::Alpha,
     [](const T400& c) { return std::string_view(c.t->SeuNumero); }},
    {"modalidade de identificação", 57, 58, reg::Num,
     [](const T400& c) { return std::string_view(c.prefixo); }},
    {"identificação do título na CAIXA", 59, 73, reg::Num,
     [](const T400& c) { return std::string_view(c.nossoNumero); }, reg::Fail},
    {"brancos", 74, 77, reg::Alpha, reg::Blanks},
    {"data dos juros de mora", 78, 83, reg::Date("ddmmyy"), [](const T400& c) { return c.dataJuros; }},
    {"código do desconto", 84, 84, reg::Num, [](const T400& c) { return c.codigoDesconto; }},
    {"brancos", 85, 106, reg::Alpha, reg::Blanks},
    {"código da carteira", 107, 108, reg::Num, reg::Lit("01")},
    {"código de ocorrência", 109, 110, reg::Num, [](const T400& c) { return std::string_view(c.movimento); },
     reg::Fail},
    {"número do documento", 111, 120, reg::Alpha,
     [](const T400& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"data de vencimento", 121, 126, reg::Date("ddmmyy"), [](const T400& c) { return c.t->Vencimento(); }},
    {"valor nominal do título", 127, 139, reg::Num(2), [](const T400& c) { return c.t->ValorDocumento(); }},
    {"código do banco", 140, 142, reg::Num, reg::Lit("104")},
    {"agência cobradora", 143, 147, reg::Num, reg::Lit("00000")},
    {"espécie do título", 148, 149, reg::Num, [](const T400& c) { return c.especie; }},
    {"aceite", 150, 150, reg::Alpha,
     [](const T400& c) { return c.t->Aceite == TBolAceiteTitulo::atSim ? 'A' : 'N'; }},
    {"data de emissão do título", 151, 156, reg::Date("ddmmyy"),
     [](const T400& c) { return c.t->DataDocumento; }},
    {"primeira instrução de cobrança", 157, 158, reg::Num,
     [](const T400& c) { return std::string_view(c.instrucao1); }},
    {"segunda instrução de cobrança", 159, 160, reg::Num, reg::Lit("00")},
    {"juros de mora por dia de atraso", 161, 173, reg::Num(2),
     [](const T400& c) { return c.t->ValorMoraJuros; }},
    {"data limite para concessão de desconto", 174, 179, reg::Alpha,
     [](const T400& c) { return std::string_view(c.dataDesconto); }},
    {"valor do desconto", 180, 192, reg::Num(2), [](const T400& c) { return c.t->ValorDesconto; }},
    {"valor do IOF", 193, 205, reg::Num(2), [](const T400& c) { return c.t->ValorIOF; }},
    {"valor do abatimento", 206, 218, reg::Num(2), [](const T400& c) { return c.t->ValorAbatimento; }},
    {"tipo de inscrição do pagador", 219, 220, reg::Num,
     [](const T400& c) { return std::string_view(c.t->Sacado->Pessoa == TBolPessoa::pFisica ? "01" : "02"); }},
    {"número de inscrição do pagador", 221, 234, reg::Num,
     [](const T400& c, reg::Scratch& s) { return s.Digits(c.t->Sacado->CNPJCPF); }, reg::Fail},
    {"nome do pagador", 235, 274, reg::Alpha,
     [](const T400& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"endereço do pagador", 275, 314, reg::Alpha,
     [](const T400& c, reg::Scratch& s) {
       const TBolSacado& p = *c.t->Sacado;
       return s.Append(Trim(p.Logradouro))
           .Append(", ")
           .Append(Trim(p.Numero))
           .Append(' ')
           .Append(Trim(p.Complemento))
           .View();
     }},
    {"bairro do pagador", 315, 326, reg::Alpha,
     [](const T400& c) { return std::string_view(c.t->Sacado->Bairro); }},
    {"CEP do pagador", 327, 334, reg::Num,
     [](const T400& c, reg::Scratch& s) { return s.Digits(c.t->Sacado->CEP); }, reg::Fail},
    {"cidade do pagador", 335, 349, reg::Alpha, [](const T400& c) { return Trim(c.t->Sacado->Cidade); }},
    {"UF do pagador", 350, 351, reg::Alpha, [](const T400& c) { return std::string_view(c.t->Sacado->UF); }},
    {"data da multa", 352, 357, reg::Date("ddmmyy"), [](const T400& c) { return c.dataMulta; }},
    {"valor da multa", 358, 367, reg::Num, [](const T400& c) { return c.multa; }},
    {"nome do sacador/avalista", 368, 389, reg::Alpha,
     [](const T400& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    {"terceira instrução de cobrança", 390, 391, reg::Num,
     [](const T400& c) { return std::string_view(c.t->Instrucao3); }, reg::Fail},
    {"número de dias para início do protesto/devolução", 392, 393, reg::Num,
     [](const T400& c) { return c.dias; }},
    {"código da moeda", 394, 394, reg::Num, reg::Lit("1")},
    {"número sequencial do registro no arquivo", 395, 400, reg::Num,
     [](const T400& c) { return c.sequencia; }},
};
static_assert(reg::Covers(kDetalhe400, 400));
constexpr reg::Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, reg::Upper};

// CNAB 400 message record "2": message lines 1 to 6, upper-cased.
constexpr reg::Field<T400> kMensagem400[] = {
    {"identificação do registro", 1, 1, reg::Num, reg::Lit("2")},
    {"tipo de inscrição da empresa", 2, 3, reg::Num,
     [](const T400& c) { return TipoInscricaoBeneficiario(*c.c); }},
    {"número de inscrição da empresa", 4, 17, reg::Num,
     [](const T400& c, reg::Scratch& s) { return s.Digits(c.c->CNPJCPF()); }, reg::Fail},
    {"código da agência", 18, 21, reg::Num, [](const T400& c) { return std::string_view(c.agencia4); }},
    {"código do beneficiário", 22, 28, reg::Alpha, [](const T400& c) { return std::string_view(c.codigo); }},
    {"uso exclusivo CAIXA", 29, 56, reg::Alpha, reg::Blanks},
    {"modalidade de identificação", 57, 58, reg::Num,
     [](const T400& c) { return std::string_view(c.prefixo); }},
    {"identificação do título na CAIXA", 59, 73, reg::Num,
     [](const T400& c) { return std::string_view(c.nossoNumero); }, reg::Fail},
    {"uso exclusivo CAIXA", 74, 106, reg::Alpha, reg::Blanks},
    {"código da carteira", 107, 108, reg::Num, reg::Lit("01")},
    {"código de ocorrência", 109, 110, reg::Num, [](const T400& c) { return std::string_view(c.movimento); },
     reg::Fail},
    {"uso exclusivo CAIXA", 111, 139, reg::Alpha, reg::Blanks},
    {"código do banco", 140, 142, reg::Num, reg::Lit("104")},
    {"mensagem 1", 143, 182, reg::Alpha, [](const T400& c) { return LinhaMensagem(*c.t, 0); }},
    {"mensagem 2", 183, 222, reg::Alpha, [](const T400& c) { return LinhaMensagem(*c.t, 1); }},
    {"mensagem 3", 223, 262, reg::Alpha, [](const T400& c) { return LinhaMensagem(*c.t, 2); }},
    {"mensagem 4", 263, 302, reg::Alpha, [](const T400& c) { return LinhaMensagem(*c.t, 3); }},
    {"mensagem 5", 303, 342, reg::Alpha, [](const T400& c) { return LinhaMensagem(*c.t, 4); }},
    {"mensagem 6", 343, 382, reg::Alpha, [](const T400& c) { return LinhaMensagem(*c.t, 5); }},
    {"uso exclusivo CAIXA", 383, 394, reg::Alpha, reg::Blanks},
    {"número sequencial do registro no arquivo", 395, 400, reg::Num,
     [](const T400& c) { return c.sequencia + 1; }},
};
static_assert(reg::Covers(kMensagem400, 400));
constexpr reg::Record kRegMensagem400{"mensagem CNAB 400", 400, kMensagem400, reg::Upper};

struct Trailer400 {
  int64_t sequencia = 0;
};

constexpr reg::Field<Trailer400> kTrailer400[] = {
    {"identificação do registro trailer", 1, 1, reg::Num, reg::Lit("9")},
    {"uso exclusivo CAIXA", 2, 394, reg::Alpha, reg::Blanks},
    {"número sequencial do registro no arquivo", 395, 400, reg::Num,
     [](const Trailer400& c) { return c.sequencia; }},
};
static_assert(reg::Covers(kTrailer400, 400));
constexpr reg::Record kRegTrailer400{"trailer CNAB 400", 400, kTrailer400, reg::Upper};

// Kind of document of the CNAB 400 detail, compared exactly (case matters).
std::string_view Especie400(std::string_view especie) {
  struct Par {
    std::string_view especie, codigo;
  };
  static constexpr Par kEspecies[] = {{"DM", "01"}, {"NP", "02"}, {"DS", "03"},
                                      {"NS", "05"}, {"LC", "06"}, {"OU", "09"}};
  for (const Par& p : kEspecies)
    if (p.especie == especie) return p.codigo;
  return "00";
}

// Discount code: the kind's position in its enumeration for the six kinds
// with a date or a rate, "1" for any other.
char CodigoDesconto400(TBolTipoDesconto tipo) {
  const int ordem = Ord(tipo);
  if (ordem >= Ord(TBolTipoDesconto::tdValorFixoAteDataInformada) &&
      ordem <= Ord(TBolTipoDesconto::tdPercentualSobreValorNominalDiaUtil))
    return static_cast<char>('0' + ordem);
  return '1';
}

}  // namespace

void TBolCaixaEconomica::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  const TBolCedente& cedente = Cedente();
  Header400 c;
  c.agencia = Utf8Right(cedente.Agencia(), 4);
  c.codigo = FormatarCodigoCedente();
  c.nome = cedente.Nome;
  c.data = Today();
  c.modo7 = Modo7Digitos();
  c.numeroRemessa = NumeroRemessa;
  ARemessa.emplace_back(Escritor().Write<kRegHeader400>(c));
}

void TBolCaixaEconomica::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  const TBolCedente& cedente = Cedente();
  const TBolTitulo& t = ATitulo;
  T400 c;
  c.t = &t;
  c.c = &cedente;
  // The carteira first: an unknown one fails before anything is appended.
  c.prefixo = MontarPrefixoNossoNumero(t);
  const int modalidade = CodigoModalidadeCarteira(t.Carteira(), t);
  // Registered titles issued by the bank are numbered by the bank.
  c.nossoNumero = modalidade == 11 ? std::string(15, '0') : FormatarNossoNumeroCompleto(t).substr(2);

  const std::string codigo = FormatarCodigoCedente();
  const std::string agenciaDigitos = OnlyNumbers(cedente.Agencia());
  c.agencia4 = Utf8Right(agenciaDigitos, 4);
  c.identificacao = Modo7Digitos() ? "000" + codigo : c.agencia4 + codigo;
  c.codigo = codigo;
  c.emissao = CodigoEmissao(cedente.ResponEmissao);
  c.movimento = TipoOcorrenciaToCodRemessa400(t.OcorrenciaOriginal.Tipo);
  c.especie = Especie400(t.EspecieDoc);

  const int64_t diasProtesto = DiasAposVencimento(t, t.DataProtesto());
  const int64_t diasBaixa = DiasAposVencimento(t, t.DataBaixa);
  c.instrucao1 = diasProtesto > 0 ? "01" : "02";  // protest, or return to the beneficiary
  c.dias = diasProtesto > 0 ? diasProtesto : diasBaixa > 0 ? diasBaixa : 99;

  c.dataJuros = t.ValorMoraJuros > Money() && t.DataMoraJuros > 0 ? t.DataMoraJuros : 0;
  if (t.ValorDesconto > Money()) {
    // A discount date not after 1 Jan 2000 is the bank's "777777": discount
    // up to the due date.
    static const TDate k2000 = EncodeDate(2000, 1, 1);
    c.dataDesconto = t.DataDesconto <= k2000 ? std::string("777777") : FormatDate(t.DataDesconto, "ddmmyy");
    c.codigoDesconto = CodigoDesconto400(t.TipoDesconto);
  } else {
    c.dataDesconto = "000000";
    c.codigoDesconto = '0';
  }
  if (t.PercentualMulta > 0) {
    c.dataMulta = t.DataMulta > 0 ? t.DataMulta : c.dataJuros;
    // The field is an amount. A fixed fine already is one (taking it as a
    // percentage would charge 10% for a fine of 10.00); a percentage is taken
    // of the value, in cents, half to even, in one rounding: raw value times
    // raw percentage is cents times 10^8.
    const Money multa = Money::FromDouble(t.PercentualMulta);
    c.multa = t.MultaValorFixo ? multa.ToCents() : CentavosDoPercentual(t.ValorDocumento(), multa);
  }
  c.sequencia = static_cast<int64_t>(aRemessa.size()) + 1;

  std::string detalhe(Escritor().Write<kRegDetalhe400>(c));
  std::string mensagem;
  if (!t.Mensagem.empty()) mensagem = Escritor().Write<kRegMensagem400>(c);

  aRemessa.push_back(std::move(detalhe));
  if (!mensagem.empty()) aRemessa.push_back(std::move(mensagem));
  // The instructions written stay on the title.
  ATitulo.Instrucao1 = c.instrucao1;
  ATitulo.Instrucao2 = "00";
}

void TBolCaixaEconomica::GerarRegistroTrailler400(TBolLinhas& ARemessa) {
  const Trailer400 c{static_cast<int64_t>(ARemessa.size()) + 1};
  ARemessa.emplace_back(Escritor().Write<kRegTrailer400>(c));
}

}  // namespace bol
