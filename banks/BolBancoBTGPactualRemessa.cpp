// BTG Pactual (208) CNAB 240 remittance records: file and batch headers,
// segments P and Q of every title, R when the title has a fine or messages,
// S when it has more than two message lines, batch and file trailers.
//
// Each record is a position table of the record engine, as the bank's layout
// gives it. The context of a record holds the title and what the layout works
// out once per title; the sources read from it. A title's segments are built
// completely before the batch counter and total change, so a value that does
// not fit (EBolError naming the record, the field and its positions) leaves
// the batch as it was. Numeric fields refuse a value that does not fit
// instead of cutting it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "banks/BolBancoBTGPactual.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace bol::reg;
namespace febraban = cnab::febraban;
using TO = TBolTipoOcorrencia;

// The bank's code, at 1-3 of every CNAB 240 record.
constexpr Literal kBanco = Lit("208");

// ---------------------------------------------------------------------------
// File header and batch header: the shared ones (cnab::Header240) with what
// this bank's manual changes. Both refuse a document, agency or account that
// does not fit, and write the account's digits only.

using H = cnab::Header240;
using cnab::Membro;
constexpr cnab::Ajuste240 kRecusa{.identificacao = Fail};

// File header: the agency as stored, no agency/account digit, the bank's
// name, the density refused when it does not fit.
constexpr Field<H> kArquivoBtg[] = {
    {"agência mantenedora da conta", 53, 57, Num, Membro<&H::agencia>, Fail},
    {"dígito verificador da agência/conta", 72, 72, Alpha, Blanks},
    {"nome do banco", 103, 132, Alpha, Lit("BANCO BTG PACTUAL S.A.")},
    {"densidade de gravação do arquivo", 167, 171, Num, Membro<&H::densidade>, Fail},
};
constexpr auto kHeaderArquivo = cnab::HeaderArquivo240(kArquivoBtg, kRecusa);
constexpr Record kRegHeaderArquivo{"header de arquivo", 240, kHeaderArquivo, Upper};

// Batch header: zeros for the remittance number.
constexpr Field<H> kLoteBtg[] = {{"número remessa/retorno", 184, 191, Num, Zeros}};
constexpr auto kHeaderLote = cnab::HeaderLote240(kLoteBtg, kRecusa);
constexpr Record kRegHeaderLote{"header de lote", 240, kHeaderLote, Upper};

// ---------------------------------------------------------------------------
// Segments of a title

struct Titulo240 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::int64_t sequencia = 0;  // of the segment being written
  char segmento = 'P';         // its letter
  std::string_view movimento;
  std::string_view especie;
  std::string_view codigoMora;  // first character of the trimmed CodigoMora
  std::string_view codigoDesconto;
  TDate dataDesconto = 0;
  std::string_view codigoProtesto;
  std::int64_t diasProtesto = 0;
  std::string_view codigoBaixa;
  std::string diasBaixa;  // three digits, or three blanks
  std::string_view tipoSacado;
  std::string_view tipoAvalista;
  std::string documentoAvalista;  // digits
};

std::int64_t Sequencia(const Titulo240& c) { return c.sequencia; }
std::string_view Movimento(const Titulo240& c) { return c.movimento; }
std::string_view AgenciaT(const Titulo240& c) { return c.ced->Agencia(); }
std::string_view ContaT(const Titulo240& c, Scratch& s) { return s.Digits(c.ced->Conta()); }
std::string_view Linha(const TBolTitulo& t, std::size_t i) {
  return i < t.Mensagem.size() ? std::string_view(t.Mensagem[i]) : std::string_view();
}

// The control fields of every segment (bank, batch, record type, the
// segment's number in the batch, its letter and the movement code); each
// segment's own fields replace the rest (Override).
constexpr febraban::Controle<Titulo240> kControle{kBanco, &Sequencia, &Movimento};
constexpr auto kInicioSegmento = febraban::Segmento(kControle, [](const Titulo240& c) { return c.segmento; });

// Segment P (BTG Pactual CNAB 240).
constexpr Field<Titulo240> kCamposP[] = {
    {"agência mantenedora da conta", 18, 22, Num, &AgenciaT, Fail},
    {"dígito verificador da agência", 23, 23, Alpha, Blanks},
    {"número da conta corrente", 24, 35, Num, &ContaT, Fail},
    {"dígito verificador da conta", 36, 36, Alpha,
     [](const Titulo240& c) { return std::string_view(c.ced->ContaDigito); }},
    {"dígito verificador da agência/conta", 37, 37, Alpha, Blanks},
    {"nosso número", 38, 57, Alpha, [](const Titulo240& c) { return std::string_view(c.t->NossoNumero()); }},
    {"código da carteira", 58, 58, Alpha,
     [](const Titulo240& c) {
       switch (c.t->CaracTitulo) {
         case TBolCaracTitulo::tcVinculada: return std::string_view("2");
         case TBolCaracTitulo::tcCaucionada: return std::string_view("3");
         case TBolCaracTitulo::tcDescontada: return std::string_view("4");
         case TBolCaracTitulo::tcVendor: return std::string_view("5");
         default: return std::string_view("1");
       }
     }},
    {"forma de cadastramento do título no banco", 59, 59, Alpha,
     [](const Titulo240& c) {
       return std::string_view(c.ced->TipoCarteira == TBolTipoCarteira::tctSimples ? "2" : "1");
     }},
    {"tipo de documento", 60, 60, Alpha,
     [](const Titulo240& c) { return std::string_view(c.ced->TipoDocumento == 2 ? "2" : "1"); }},
    {"identificação da emissão do boleto", 61, 61, Alpha,
     [](const Titulo240& c) {
       return std::string_view(c.ced->ResponEmissao == TBolResponEmissao::tbBancoEmite ? "1" : "2");
     }},
    {"identificação da distribuição do boleto", 62, 62, Alpha,
     [](const Titulo240& c) {
       return std::string_view(c.ced->IdentDistribuicao == TBolIdentDistribuicao::tbBancoDistribui ? "1" : "2");
     }},
    {"número do documento de cobrança", 63, 77, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"data de vencimento do título", 78, 85, Date("ddmmyyyy"), [](const Titulo240& c) { return c.t->Vencimento(); }},
    {"valor nominal do título", 86, 100, Num(2), [](const Titulo240& c) { return c.t->ValorDocumento(); }},
    {"agência encarregada da cobrança", 101, 105, Num, Zeros},
    {"dígito verificador da agência", 106, 106, Alpha, Blanks},
    {"espécie do título", 107, 108, Num, [](const Titulo240& c) { return c.especie; }},
    {"identificação de título aceito/não aceito", 109, 109, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->Aceite == TBolAceiteTitulo::atSim ? "A" : "N"); }},
    {"data da emissão do título", 110, 117, Date("ddmmyyyy"), [](const Titulo240& c) { return c.t->DataDocumento; }},
    {"código do juros de mora", 118, 118, Alpha, [](const Titulo240& c) { return c.codigoMora; }},
    {"data do juros de mora", 119, 126, Date("ddmmyyyy"),
     [](const Titulo240& c) {
       return c.t->ValorMoraJuros > Money() && c.t->DataMoraJuros > 0 ? c.t->DataMoraJuros : 0;
     }},
    {"juros de mora por dia/taxa", 127, 141, Num(2), [](const Titulo240& c) { return c.t->ValorMoraJuros; }},
    {"código do desconto 1", 142, 142, Alpha, [](const Titulo240& c) { return c.codigoDesconto; }},
    {"data do desconto 1", 143, 150, Date("ddmmyyyy"), [](const Titulo240& c) { return c.dataDesconto; }},
    {"valor/percentual a ser concedido", 151, 165, Num(2), [](const Titulo240& c) { return c.t->ValorDesconto; }},
    {"valor do IOF a ser recolhido", 166, 180, Num(2), [](const Titulo240& c) { return c.t->ValorIOF; }},
    {"valor do abatimento", 181, 195, Num(2), [](const Titulo240& c) { return c.t->ValorAbatimento; }},
    {"identificação do título na empresa", 196, 220, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->SeuNumero); }},
    {"código para protesto", 221, 221, Alpha, [](const Titulo240& c) { return c.codigoProtesto; }},
    {"número de dias para protesto", 222, 223, Num, [](const Titulo240& c) { return c.diasProtesto; }},
    {"código para baixa/devolução", 224, 224, Alpha, [](const Titulo240& c) { return c.codigoBaixa; }},
    {"número de dias para baixa/devolução", 225, 227, Alpha,
     [](const Titulo240& c) { return std::string_view(c.diasBaixa); }, Fail},
    {"código da moeda", 228, 229, Num, Lit("09")},
    {"número do contrato da operação de crédito", 230, 239, Num, Zeros},
    {"uso livre banco/empresa", 240, 240, Alpha, Blanks},
};
constexpr auto kSegmentoP = Override(kInicioSegmento, kCamposP);
static_assert(Covers(kSegmentoP, 240));
constexpr Record kRegSegmentoP{"segmento P", 240, kSegmentoP, Upper};

// Segment Q (BTG Pactual CNAB 240).
constexpr Field<Titulo240> kCamposQ[] = {
    {"tipo de inscrição do pagador", 18, 18, Alpha, [](const Titulo240& c) { return c.tipoSacado; }},
    {"número de inscrição do pagador", 19, 33, Num,
     [](const Titulo240& c, Scratch& s) { return s.Digits(c.t->Sacado->CNPJCPF); }, Fail},
    {"nome do pagador", 34, 73, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    // "Rua das Flores, 100"; without a number, the street alone.
    {"endereço do pagador", 74, 113, Alpha,
     [](const Titulo240& c, Scratch& s) {
       const TBolSacado& p = *c.t->Sacado;
       s.Append(p.Logradouro);
       if (!Trim(p.Numero).empty()) s.Append(", ").Append(p.Numero);
       return Trim(s.View());
     }},
    {"bairro do pagador", 114, 128, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->Bairro); }},
    // CEP (129-133) and its suffix (134-136): the postal code's eight digits,
    // "12345-678" is 12345678.
    {"CEP e sufixo do CEP do pagador", 129, 136, Num,
     [](const Titulo240& c, Scratch& s) { return s.Digits(c.t->Sacado->CEP); }, Fail},
    {"cidade do pagador", 137, 151, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 152, 153, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->UF); }},
    {"tipo de inscrição do sacador/avalista", 154, 154, Alpha, [](const Titulo240& c) { return c.tipoAvalista; }},
    {"número de inscrição do sacador/avalista", 155, 169, Num,
     [](const Titulo240& c) { return std::string_view(c.documentoAvalista); }, Fail},
    {"nome do sacador/avalista", 170, 209, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    {"código do banco correspondente na compensação", 210, 212, Num, Lit("000")},
    {"nosso número no banco correspondente", 213, 232, Num, Zeros},
    {"uso exclusivo FEBRABAN/CNAB", 233, 240, Alpha, Blanks},
};
constexpr auto kSegmentoQ = Override(kInicioSegmento, kCamposQ);
static_assert(Covers(kSegmentoQ, 240));
constexpr Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, Upper};

// The fine as a four-decimal amount; written with two decimals it is the
// percentage (or the amount) times 100.
Money Multa(const TBolTitulo& t) { return t.PercentualMulta > 0 ? Money::FromDouble(t.PercentualMulta) : Money(); }

// Segment R (BTG Pactual CNAB 240): the fine and the first two message lines.
constexpr Field<Titulo240> kCamposR[] = {
    {"código do desconto 2", 18, 18, Num, Lit("0")},
    {"data do desconto 2", 19, 26, Num, Zeros},
    {"valor/percentual a ser concedido 2", 27, 41, Num, Zeros},
    {"código do desconto 3", 42, 42, Num, Lit("0")},
    {"data do desconto 3", 43, 50, Num, Zeros},
    {"valor/percentual a ser concedido 3", 51, 65, Num, Zeros},
    {"código da multa", 66, 66, Alpha,
     [](const Titulo240& c) {
       if (!(c.t->PercentualMulta > 0)) return std::string_view("0");
       return std::string_view(c.t->MultaValorFixo ? "1" : "2");
     }},
    {"data da multa", 67, 74, Date("ddmmyyyy"),
     [](const Titulo240& c) { return c.t->PercentualMulta > 0 ? c.t->DataMulta : 0; }},
    {"valor/percentual a ser aplicado", 75, 89, Num(2), [](const Titulo240& c) { return Multa(*c.t); }},
    {"informação ao pagador", 90, 99, Alpha, Blanks},
    {"mensagem 3", 100, 139, Alpha, [](const Titulo240& c) { return Linha(*c.t, 0); }, KeepWords},
    {"mensagem 4", 140, 179, Alpha, [](const Titulo240& c) { return Linha(*c.t, 1); }, KeepWords},
    {"uso exclusivo FEBRABAN/CNAB", 180, 240, Alpha, Blanks},
};
constexpr auto kSegmentoR = Override(kInicioSegmento, kCamposR);
static_assert(Covers(kSegmentoR, 240));
constexpr Record kRegSegmentoR{"segmento R", 240, kSegmentoR, Upper};

// Segment S (BTG Pactual CNAB 240): message lines 3 to 7.
constexpr Field<Titulo240> kCamposS[] = {
    {"tipo de impressão", 18, 18, Num, Lit("2")},
    {"mensagem 5", 19, 58, Alpha, [](const Titulo240& c) { return Linha(*c.t, 2); }, KeepWords},
    {"mensagem 6", 59, 98, Alpha, [](const Titulo240& c) { return Linha(*c.t, 3); }, KeepWords},
    {"mensagem 7", 99, 138, Alpha, [](const Titulo240& c) { return Linha(*c.t, 4); }, KeepWords},
    {"mensagem 8", 139, 178, Alpha, [](const Titulo240& c) { return Linha(*c.t, 5); }, KeepWords},
    {"mensagem 9", 179, 218, Alpha, [](const Titulo240& c) { return Linha(*c.t, 6); }, KeepWords},
    {"uso exclusivo FEBRABAN/CNAB", 219, 240, Alpha, Blanks},
};
constexpr auto kSegmentoS = Override(kInicioSegmento, kCamposS);
static_assert(Covers(kSegmentoS, 240));
constexpr Record kRegSegmentoS{"segmento S", 240, kSegmentoS, Upper};

// ---------------------------------------------------------------------------
// Batch trailer and file trailer

struct Trailer240 {
  std::int64_t segmentos = 0;  // title segments of the batch
  Money total;
};

constexpr Field<Trailer240> kCamposTrailerLote[] = {
    // The segments, the batch header and the batch trailer.
    {"quantidade de registros do lote", 18, 23, Num, [](const Trailer240& c) { return c.segmentos + 2; }},
    {"quantidade de títulos em cobrança", 24, 29, Num, Zeros},
    {"valor total dos títulos em carteiras", 30, 46, Num(2), [](const Trailer240& c) { return c.total; }},
    {"totais das outras carteiras", 47, 115, Num, Zeros},
    {"uso exclusivo FEBRABAN/CNAB", 116, 240, Alpha, Blanks},
};
constexpr auto kTrailerLote = Override(febraban::TrailerLote<Trailer240>(kBanco), kCamposTrailerLote);
static_assert(Covers(kTrailerLote, 240));
constexpr Record kRegTrailerLote{"trailer de lote", 240, kTrailerLote, Upper};

// The batch's records and the file's header and trailer.
constexpr auto kTrailerArquivo =
    febraban::TrailerArquivo<Trailer240>(kBanco, [](const Trailer240& c) { return c.segmentos + 4; });
static_assert(Covers(kTrailerArquivo, 240));
constexpr Record kRegTrailerArquivo{"trailer de arquivo", 240, kTrailerArquivo, Upper};

// ---------------------------------------------------------------------------
// Codes of a title

struct Especie {
  std::string_view especie;
  std::string_view codigo;
};

// Kinds of document of segment P, numbered by their place in the bank's list;
// compared upper-cased, any other kind is "99".
constexpr Especie kEspecies[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"},  {"LC", "07"},
    {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},
    {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},  {"ME", "21"},
    {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"}, {"WAA", "26"}, {"DAE", "27"}, {"DAM", "28"},
    {"DAU", "29"}, {"EC", "30"},  {"CCC", "31"}, {"DPD", "32"}, {"BDA", "33"},
};

std::string_view CodigoEspecie(std::string_view especie) {
  for (const auto& e : kEspecies)
    if (SameText(e.especie, especie)) return e.codigo;
  return "99";
}

std::string_view TipoPessoa(TBolPessoa p) {
  switch (p) {
    case TBolPessoa::pFisica: return "1";
    case TBolPessoa::pJuridica: return "2";
    default: return "9";
  }
}

// Discount code and date: "1" (an amount) or "2" (a percentage) until the
// date; "3" for a discount without a date; "0" without a discount.
void Desconto(const TBolTitulo& t, Titulo240& c) {
  c.dataDesconto = 0;
  if (!(t.ValorDesconto > Money())) {
    c.codigoDesconto = "0";
  } else if (t.DataDesconto > 0) {
    c.codigoDesconto = t.TipoDesconto == TBolTipoDesconto::tdPercentualAteDataInformada ? "2" : "1";
    c.dataDesconto = t.DataDesconto;
  } else {
    c.codigoDesconto = "3";
  }
}

// Protest: "1" and the days to a protest date after the due date, else "3"
// and no days. Write-off: "1" for a write-off date after the due date, else
// "2"; the days to the later of the payment limit and the write-off date go
// with an entry only.
void ProtestoEBaixa(const TBolTitulo& t, Titulo240& c) {
  const TDate vencimento = t.Vencimento();
  const TDate protesto = t.DataProtesto();
  if (protesto > 0 && protesto > vencimento) {
    c.codigoProtesto = "1";
    c.diasProtesto = protesto - vencimento;
  } else {
    c.codigoProtesto = "3";
    c.diasProtesto = 0;
  }
  c.codigoBaixa = t.DataBaixa > 0 && t.DataBaixa > vencimento ? "1" : "2";
  const TDate limite = std::max(t.DataLimitePagto, t.DataBaixa);
  if (c.movimento == "01" && limite > vencimento) {
    // Zero-filled by hand: a fourth digit must reach the field, which refuses
    // it, rather than be cut here.
    c.diasBaixa = IntToStr(limite - vencimento);
    if (c.diasBaixa.size() < 3) c.diasBaixa.insert(0, 3 - c.diasBaixa.size(), '0');
  } else {
    c.diasBaixa = "   ";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

std::string TBolBancoBTGPactual::GerarRegistroHeader240(int NumeroRemessa) {
  // A new batch: a remittance that failed half-way leaves nothing behind.
  QtdRegsLote = 0;
  VlrRegsCobranca = Money();

  const TBolCedente& ced = Cedente();
  cnab::Header240 c = cnab::ContextoComumHeader240(*this, NumeroRemessa);
  c.tipoInscricao = DefineTipoInscricaoCedente();
  c.cnpjcpf = OnlyNumbers(ced.CNPJCPF());
  c.convenio = ced.Convenio;
  c.agencia = ced.Agencia();
  c.digitoAgencia = ced.AgenciaDigito;
  c.conta = OnlyNumbers(ced.Conta());
  c.digitoConta = ced.ContaDigito;
  c.digitoAgenciaConta = ced.DigitoVerificadorAgenciaConta;
  return cnab::DoisRegistros240<kRegHeaderArquivo, kRegHeaderLote>(c);
}

std::string TBolBancoBTGPactual::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  const TBolTitulo& t = ATitulo;
  Titulo240 c;
  c.t = &t;
  c.ced = &Cedente();
  c.movimento = CodigoMovimento(t.OcorrenciaOriginal.Tipo);
  c.especie = CodigoEspecie(t.EspecieDoc);
  c.codigoMora = Utf8Left(Trim(t.CodigoMora()), 1);
  Desconto(t, c);
  ProtestoEBaixa(t, c);
  c.tipoSacado = TipoPessoa(t.Sacado->Pessoa);
  // No guarantor: no document, or one of zeros only.
  const TBolSacadoAvalista& avalista = t.Sacado->SacadoAvalista;
  c.documentoAvalista = OnlyNumbers(avalista.CNPJCPF);
  const bool semAvalista = c.documentoAvalista.find_first_not_of('0') == std::string::npos;
  c.tipoAvalista = semAvalista ? "0" : TipoPessoa(avalista.Pessoa);

  const bool segmentoR = t.PercentualMulta > 0 || !t.Mensagem.empty();
  const bool segmentoS = t.Mensagem.size() > 2;

  LineWriter& w = cnab::Escritor();
  std::string texto;
  texto.reserve(4 * 242);
  c.sequencia = QtdRegsLote + 1;
  c.segmento = 'P';
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoP>(c));
  ++c.sequencia;
  c.segmento = 'Q';
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoQ>(c));
  if (segmentoR) {
    ++c.sequencia;
    c.segmento = 'R';
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoR>(c));
  }
  if (segmentoS) {
    ++c.sequencia;
    c.segmento = 'S';
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoS>(c));
  }

  // Every segment is written: now the batch counts them.
  QtdRegsLote = static_cast<int>(c.sequencia);
  VlrRegsCobranca += t.ValorDocumento();
  return texto;
}

std::string TBolBancoBTGPactual::GerarRegistroTrailler240(TBolLinhas& ARemessa) {
  (void)ARemessa;
  const ZerarContadoresDoLote zerar(*this);

  const Trailer240 c{QtdRegsLote, VlrRegsCobranca};
  return cnab::DoisRegistros240<kRegTrailerLote, kRegTrailerArquivo>(c);
}

}  // namespace bol
