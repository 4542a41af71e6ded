// Sicoob (756) remittance records: CNAB 240 file and batch headers, segments
// P, Q, R and S of every title, batch and file trailers; CNAB 400 header and
// detail "1" (the generic CNAB 400 trailer closes the file).
//
// Each record is a position table of the record engine, as the bank's layout
// gives it. The context of a record holds the title and what the layout works
// out once per title; the sources read from it. A title's records are built
// completely before anything is appended, counted or changed on the title, so
// a value that does not fit (EBolError naming the record, the field and its
// positions) leaves the remittance, the batch counters and the title as they
// were. Numeric fields refuse a value that does not fit instead of cutting it.
#include <array>
#include <cstdint>

#include "banks/BolBancoBancoob.h"
#include "banks/BolBancoComum.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"

namespace bol {

namespace {

using namespace bol::reg;
namespace febraban = cnab::febraban;
using TO = TBolTipoOcorrencia;

using banco_comum::Primeiro;
using banco_comum::Significativos;

// The messages of a title as one text: each line trimmed, its CR and LF
// dropped, and the lines that hold anything joined by a blank, so that the
// cut at a word end that follows never glues the last word of a line to the
// first of the next ("APOS," and "JUROS" stay two words).
std::string MensagemCorrida(const TBolLinhas& linhas) {
  std::string m;
  std::string linha;
  for (const std::string& l : linhas) {
    linha.clear();
    for (char c : l)
      if (c != '\r' && c != '\n') linha += c;
    const std::string_view texto = Trim(linha);
    if (texto.empty()) continue;
    if (!m.empty()) m += ' ';
    m += texto;
  }
  return m;
}

// ===========================================================================
// CNAB 240

// The bank's code, at 1-3 of every CNAB 240 record.
constexpr Literal kBanco = Lit("756");

// File and batch headers: the shared ones (cnab::Header240) with what this
// bank's manual changes. The agency is the cooperative's prefix, zero before
// it; document, prefix and account go without their leading zeros, and are
// refused when they do not fit; a missing digit is "0".

using H = cnab::Header240;
using cnab::Membro;
constexpr cnab::Ajuste240 kRecusa{.identificacao = Fail};

// File header: the agreement as stored, the agency/account digit ("0" when
// there is none), the bank's name, zeros for the density.
constexpr Field<H> kArquivoSicoob[] = {
    {"prefixo da cooperativa: zero", 53, 53, Num, Lit("0")},
    {"prefixo da cooperativa", 54, 57, Num, Membro<&H::agencia>, Fail},
    {"conta corrente", 59, 70, Num, Membro<&H::conta>, Fail},
    {"nome do banco", 103, 132, Alpha, Lit("SICOOB")},
    {"densidade de gravação do arquivo", 167, 171, Num, Lit("00000")},
};
constexpr auto kHeaderArquivo = cnab::HeaderArquivo240(kArquivoSicoob, kRecusa);
constexpr Record kRegHeaderArquivo{"header de arquivo", 240, kHeaderArquivo, Upper};

// Batch header: no agreement and no agency/account digit.
constexpr Field<H> kLoteSicoob[] = {
    {"código do convênio no banco", 34, 53, Alpha, Blanks},
    {"prefixo da cooperativa: zero", 54, 54, Num, Lit("0")},
    {"prefixo da cooperativa", 55, 58, Num, Membro<&H::agencia>, Fail},
    {"conta corrente", 60, 71, Num, Membro<&H::conta>, Fail},
    {"dígito verificador da agência/conta", 73, 73, Alpha, Blanks},
};
constexpr auto kHeaderLote = cnab::HeaderLote240(kLoteSicoob, kRecusa);
constexpr Record kRegHeaderLote{"header de lote", 240, kHeaderLote, Upper};

// What the four segments of a title read besides the title.
struct Titulo240 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::int64_t sequencia = 0;  // of the segment being written
  std::string_view movimento;
  std::string_view emissao;
  std::string_view especie;
  std::string_view aceite;
  std::string codigoMora;  // the title's CodigoMora once settled
  TDate dataMora = 0;
  Money valorMora;
  std::string codigoDesconto;   // TipoDescontoToString of TipoDesconto
  std::string codigoDesconto2;  // and of TipoDesconto2
  std::string_view codigoProtesto;
  std::int64_t diasProtesto = 0;
  std::string_view tipoSacado;  // "1" or "2", from the payer's document
  std::string_view tipoAvalista;
  // The messages joined (MensagemCorrida), as the file writes them (upper case without
  // accents), and in the five lines of 40 of segment S, each ending where a
  // word ends.
  std::string mensagem;
  std::array<std::string_view, 5> linhasS;
};

std::string_view Chunk(const Titulo240& c, std::size_t i) { return c.linhasS[i]; }
std::string_view Linha(const TBolTitulo& t, std::size_t i) {
  return i < t.Mensagem.size() ? std::string_view(t.Mensagem[i]) : std::string_view();
}

std::int64_t Sequencia(const Titulo240& c) { return c.sequencia; }
std::string_view Movimento(const Titulo240& c) { return c.movimento; }
// The control fields of the four segments; each segment's own fields
// replace the rest (Override).
constexpr febraban::Controle<Titulo240> kControle{kBanco, &Sequencia, &Movimento};
using banco_comum::Positivo;

// Segment P (Sicoob CNAB 240).
constexpr Field<Titulo240> kCamposSegmentoP[] = {
    {"prefixo da cooperativa: zero", 18, 18, Num, Lit("0")},
    {"prefixo da cooperativa", 19, 22, Num,
     [](const Titulo240& c, Scratch& s) { return Significativos(s, c.ced->Agencia()); }, Fail},
    {"dígito verificador do prefixo", 23, 23, Alpha,
     [](const Titulo240& c) { return Primeiro(c.ced->AgenciaDigito, "0"); }},
    {"conta corrente", 24, 35, Num, [](const Titulo240& c, Scratch& s) { return Significativos(s, c.ced->Conta()); },
     Fail},
    {"dígito verificador da conta", 36, 36, Alpha, [](const Titulo240& c) { return Primeiro(c.ced->ContaDigito, "0"); }},
    {"dígito verificador da agência/conta", 37, 37, Alpha, Blanks},
    {"nosso número", 38, 47, Num,
     [](const Titulo240& c, Scratch& s) { return Significativos(s, c.t->NossoNumero()); }, Fail},
    {"número da parcela", 48, 49, Num, [](const Titulo240& c) { return c.t->Parcela == 0 ? 1 : c.t->Parcela; }},
    {"modalidade", 50, 51, Num,
     [](const Titulo240& c) {
       const std::string_view m = Trim(c.ced->Modalidade);
       return m.empty() ? std::string_view("02") : m;
     },
     Fail},
    {"tipo de formulário", 52, 52, Num, Lit("4")},
    {"uso exclusivo FEBRABAN/CNAB", 53, 57, Alpha, Blanks},
    {"código da carteira", 58, 58, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Carteira()); }},
    {"forma de cadastramento", 59, 59, Num, Lit("0")},
    {"tipo de documento", 60, 60, Alpha, Blanks},
    {"identificação da emissão do boleto", 61, 61, Alpha, [](const Titulo240& c) { return c.emissao; }},
    {"identificação da distribuição do boleto", 62, 62, Alpha,
     [](const Titulo240& c) {
       return std::string_view(c.t->CarteiraEnvio == TBolCarteiraEnvio::tceCedente ? "2" : "1");
     }},
    {"número do documento de cobrança", 63, 77, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"data de vencimento do título", 78, 85, Date("ddmmyyyy"), [](const Titulo240& c) { return c.t->Vencimento(); }},
    {"valor nominal do título", 86, 100, Num(2), [](const Titulo240& c) { return c.t->ValorDocumento(); }},
    {"agência encarregada da cobrança", 101, 105, Num, Zeros},
    {"dígito verificador da agência", 106, 106, Alpha, Blanks},
    {"espécie do título", 107, 108, Alpha, [](const Titulo240& c) { return c.especie; }},
    {"identificação de título aceito/não aceito", 109, 109, Alpha, [](const Titulo240& c) { return c.aceite; }},
    {"data da emissão do título", 110, 117, Date("ddmmyyyy"), [](const Titulo240& c) { return c.t->DataDocumento; }},
    {"código do juros de mora", 118, 118, Alpha,
     [](const Titulo240& c) { return Primeiro(c.codigoMora, "0"); }},
    {"data do juros de mora", 119, 126, Date("ddmmyyyy"), [](const Titulo240& c) { return c.dataMora; }},
    {"juros de mora por dia/taxa", 127, 141, Num(2), [](const Titulo240& c) { return c.valorMora; }},
    {"código do desconto 1", 142, 142, Alpha, [](const Titulo240& c) { return std::string_view(c.codigoDesconto); }},
    {"data do desconto 1", 143, 150, Date("ddmmyyyy"),
     [](const Titulo240& c) { return c.t->ValorDesconto > Money() && c.t->DataDesconto > 0 ? c.t->DataDesconto : 0; }},
    {"valor/percentual a ser concedido", 151, 165, Num(2), [](const Titulo240& c) { return Positivo(c.t->ValorDesconto); }},
    {"valor do IOF a ser recolhido", 166, 180, Num(2), [](const Titulo240& c) { return c.t->ValorIOF; }},
    {"valor do abatimento", 181, 195, Num(2), [](const Titulo240& c) { return c.t->ValorAbatimento; }},
    {"identificação do título na empresa", 196, 220, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->SeuNumero); }},
    {"código para protesto", 221, 221, Alpha, [](const Titulo240& c) { return c.codigoProtesto; }},
    {"número de dias para protesto", 222, 223, Num, [](const Titulo240& c) { return c.diasProtesto; }},
    {"código para baixa/devolução", 224, 224, Num, Lit("0")},
    {"número de dias para baixa/devolução", 225, 227, Alpha, Blanks},
    {"código da moeda", 228, 229, Num, Lit("09")},
    {"número do contrato da operação de crédito", 230, 239, Num,
     [](const Titulo240& c, Scratch& s) { return Significativos(s, c.ced->Operacao); }, Fail},
    {"uso exclusivo FEBRABAN/CNAB", 240, 240, Alpha, Blanks},
};
constexpr auto kSegmentoP = Override(febraban::Segmento(kControle, 'P'), kCamposSegmentoP);
static_assert(Covers(kSegmentoP, 240));
constexpr Record kRegSegmentoP{"segmento P", 240, kSegmentoP, Upper};

// Segment Q (Sicoob CNAB 240).
constexpr Field<Titulo240> kCamposSegmentoQ[] = {
    {"tipo de inscrição do pagador", 18, 18, Alpha, [](const Titulo240& c) { return c.tipoSacado; }},
    {"número de inscrição do pagador", 19, 33, Num,
     [](const Titulo240& c, Scratch& s) { return Significativos(s, c.t->Sacado->CNPJCPF); }, Fail},
    {"nome do pagador", 34, 73, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"endereço do pagador", 74, 113, Alpha,
     [](const Titulo240& c, Scratch& s) {
       const TBolSacado& p = *c.t->Sacado;
       return s.Append(p.Logradouro).Append(' ').Append(p.Numero).Append(' ').Append(p.Complemento).View();
     }},
    {"bairro do pagador", 114, 128, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->Bairro); }},
    // The postal code's eight digits: "12345-678" is 12345678.
    {"CEP do pagador", 129, 136, Num,
     [](const Titulo240& c, Scratch& s) { return Significativos(s, c.t->Sacado->CEP); }, Fail},
    {"cidade do pagador", 137, 151, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 152, 153, Alpha, [](const Titulo240& c) { return std::string_view(c.t->Sacado->UF); }},
    {"tipo de inscrição do sacador/avalista", 154, 154, Alpha, [](const Titulo240& c) { return c.tipoAvalista; }},
    {"número de inscrição do sacador/avalista", 155, 169, Num,
     [](const Titulo240& c, Scratch& s) { return Significativos(s, c.t->Sacado->SacadoAvalista.CNPJCPF); }, Fail},
    {"nome do sacador/avalista", 170, 199, Alpha,
     [](const Titulo240& c) { return std::string_view(c.t->Sacado->SacadoAvalista.NomeAvalista); }},
    {"uso exclusivo FEBRABAN/CNAB", 200, 209, Alpha, Blanks},
    {"código do banco correspondente na compensação", 210, 212, Num, Lit("000")},
    {"uso exclusivo FEBRABAN/CNAB", 213, 240, Alpha, Blanks},
};
constexpr auto kSegmentoQ = Override(febraban::Segmento(kControle, 'Q'), kCamposSegmentoQ);
static_assert(Covers(kSegmentoQ, 240));
constexpr Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ, Upper};

// The fine as a four-decimal amount; written with two decimals it is the
// percentage (or amount) times 100.
Money Multa(const TBolTitulo& t) { return t.PercentualMulta > 0 ? Money::FromDouble(t.PercentualMulta) : Money(); }

// Segment R (Sicoob CNAB 240).
constexpr Field<Titulo240> kCamposSegmentoR[] = {
    {"código do desconto 2", 18, 18, Alpha, [](const Titulo240& c) { return std::string_view(c.codigoDesconto2); }},
    {"data do desconto 2", 19, 26, Date("ddmmyyyy"),
     [](const Titulo240& c) {
       return c.t->ValorDesconto2 > Money() && c.t->DataDesconto2 > 0 ? c.t->DataDesconto2 : 0;
     }},
    {"valor/percentual a ser concedido 2", 27, 41, Num(2),
     [](const Titulo240& c) { return Positivo(c.t->ValorDesconto2); }},
    {"código do desconto 3", 42, 42, Num, Lit("0")},
    {"data do desconto 3", 43, 50, Num, Zeros},
    {"valor/percentual a ser concedido 3", 51, 65, Num, Zeros},
    {"código da multa", 66, 66, Alpha,
     [](const Titulo240& c) {
       if (!(c.t->PercentualMulta > 0)) return std::string_view("0");
       return std::string_view(c.t->MultaValorFixo ? "1" : "2");
     }},
    {"data da multa", 67, 74, Date("ddmmyyyy"),
     [](const Titulo240& c) { return c.t->DataMulta > 0 && c.t->PercentualMulta > 0 ? c.t->DataMulta : 0; }},
    {"valor/percentual a ser aplicado", 75, 89, Num(2), [](const Titulo240& c) { return Multa(*c.t); }},
    {"informação ao pagador", 90, 99, Alpha, Blanks},
    {"mensagem 3", 100, 139, Alpha, [](const Titulo240& c) { return Linha(*c.t, 0); }, KeepWords},
    {"mensagem 4", 140, 179, Alpha, [](const Titulo240& c) { return Linha(*c.t, 1); }, KeepWords},
    {"uso exclusivo FEBRABAN/CNAB", 180, 199, Alpha, Blanks},
    {"data limite de pagamento", 200, 207, Date("ddmmyyyy"),
     [](const Titulo240& c) { return c.t->DataLimitePagto > 0 ? c.t->DataLimitePagto : 0; }},
    {"código do banco na conta do débito", 208, 210, Num, Lit("000")},
    {"código da agência do débito", 211, 215, Num, Lit("00000")},
    {"dígito verificador da agência", 216, 216, Alpha, Blanks},
    {"conta corrente para débito", 217, 228, Num, Zeros},
    {"dígitos verificadores da conta", 229, 230, Alpha, Blanks},
    {"aviso para débito automático", 231, 231, Num, Lit("0")},
    {"uso exclusivo FEBRABAN/CNAB", 232, 240, Alpha, Blanks},
};
constexpr auto kSegmentoR = Override(febraban::Segmento(kControle, 'R'), kCamposSegmentoR);
static_assert(Covers(kSegmentoR, 240));
constexpr Record kRegSegmentoR{"segmento R", 240, kSegmentoR, Upper};

// Segment S (Sicoob CNAB 240): the messages in five chunks of 40.
constexpr Field<Titulo240> kCamposSegmentoS[] = {
    {"tipo de impressão", 18, 18, Num, Lit("3")},
    {"informação 5", 19, 58, Alpha, [](const Titulo240& c) { return Chunk(c, 0); }, KeepWords},
    {"informação 6", 59, 98, Alpha, [](const Titulo240& c) { return Chunk(c, 1); }, KeepWords},
    {"informação 7", 99, 138, Alpha, [](const Titulo240& c) { return Chunk(c, 2); }, KeepWords},
    {"informação 8", 139, 178, Alpha, [](const Titulo240& c) { return Chunk(c, 3); }, KeepWords},
    {"informação 9", 179, 218, Alpha, [](const Titulo240& c) { return Chunk(c, 4); }, KeepWords},
    {"uso exclusivo FEBRABAN/CNAB", 219, 240, Alpha, Blanks},
};
constexpr auto kSegmentoS = Override(febraban::Segmento(kControle, 'S'), kCamposSegmentoS);
static_assert(Covers(kSegmentoS, 240));
constexpr Record kRegSegmentoS{"segmento S", 240, kSegmentoS, Upper};

// Batch and file trailers, counted from the items of the remittance.
struct Trailer240 {
  std::int64_t itens = 0;  // the header and one item per title
  Money total;
};

constexpr Field<Trailer240> kCamposTrailerLote[] = {
    // Four segments per title, the batch header and the batch trailer.
    {"quantidade de registros do lote", 18, 23, Num, [](const Trailer240& c) { return 4 * c.itens - 2; }},
    {"quantidade de títulos em cobrança simples", 24, 29, Num, [](const Trailer240& c) { return c.itens - 1; }},
    {"valor total dos títulos em carteiras", 30, 46, Num(2), [](const Trailer240& c) { return c.total; }},
    {"totais das outras carteiras", 47, 115, Num, Zeros},
    {"uso exclusivo FEBRABAN/CNAB", 116, 240, Alpha, Blanks},
};
constexpr auto kTrailerLote = Override(febraban::TrailerLote<Trailer240>(kBanco), kCamposTrailerLote);
static_assert(Covers(kTrailerLote, 240));
constexpr Record kRegTrailerLote{"trailer de lote", 240, kTrailerLote, Upper};

// The batch's records and the file's header and trailer.
constexpr auto kTrailerArquivo =
    febraban::TrailerArquivo<Trailer240>(kBanco, [](const Trailer240& c) { return 4 * c.itens; });
static_assert(Covers(kTrailerArquivo, 240));
constexpr Record kRegTrailerArquivo{"trailer de arquivo", 240, kTrailerArquivo, Upper};

// ---- CNAB 240 codes --------------------------------------------------------

std::string_view Emissao(TBolResponEmissao r) {
  switch (r) {
    case TBolResponEmissao::tbCliEmite: return "2";
    case TBolResponEmissao::tbBancoReemite: return "3";
    case TBolResponEmissao::tbBancoNaoReemite: return "4";
    // The bank emits, also a boleto it pre-emits: the layout has no code of
    // its own for that.
    default: return "1";
  }
}

struct Especie {
  std::string_view especie;
  std::string_view codigo;
};

// Kinds of document of segment P, compared exactly; any other is "99".
constexpr Especie kEspecies240[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"}, {"LC", "07"},
    {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},
    {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"}, {"ME", "21"},
    {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"BDP", "32"},
};

// Kinds of document of the CNAB 400 detail, compared trimmed and exactly;
// any other kind is written as it is.
constexpr Especie kEspecies400[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"ND", "11"}, {"DS", "12"},
};

template <std::size_t N>
std::string_view CodigoEspecie(const Especie (&tabela)[N], std::string_view especie, std::string_view outra) {
  for (const auto& e : tabela)
    if (e.especie == especie) return e.codigo;
  return outra;
}

// The title's CodigoMora as segment P settles it: an empty one becomes "0",
// or "1" (amount per day) or "2" (monthly rate) when there is interest; no
// interest always means "0".
std::string CodigoMoraLiquidado(const TBolTitulo& t) {
  const bool juros = t.ValorMoraJuros > Money();
  if (!juros) return "0";
  if (!t.CodigoMora().empty()) return t.CodigoMora();
  if (t.CodigoMoraJuros == TBolCodigoJuros::cjValorDia) return "1";
  if (t.CodigoMoraJuros == TBolCodigoJuros::cjTaxaMensal) return "2";
  return "0";
}

// Protest code and days: "8" and the negativation days for cnNegativar,
// else "1" (calendar days) or "2" (business days) with the protest days;
// no days at all is "3" (do not protest) and "00".
void Protesto(const TBolTitulo& t, Titulo240& c) {
  std::string_view codigo;
  int dias = t.DiasDeProtesto();
  switch (t.CodigoNegativacao) {
    case TBolCodigoNegativacao::cnNegativar:
      codigo = "8";
      dias = t.DiasDeNegativacao;
      break;
    case TBolCodigoNegativacao::cnProtestarCorrido: codigo = "1"; break;
    case TBolCodigoNegativacao::cnProtestarUteis: codigo = "2"; break;
    default: codigo = t.TipoDiasProtesto() == TBolTipoDiasIntrucao::diUteis ? "2" : "1"; break;
  }
  if (dias <= 0) {
    codigo = "3";
    dias = 0;
  }
  c.codigoProtesto = codigo;
  c.diasProtesto = dias;
}

std::string_view TipoAvalista(const TBolSacadoAvalista& a) {
  if (Trim(a.CNPJCPF).empty()) return "0";
  switch (a.Pessoa) {
    case TBolPessoa::pFisica: return "1";
    case TBolPessoa::pJuridica: return "2";
    case TBolPessoa::pOutras: return "9";
    default: return " ";
  }
}

// ===========================================================================
// CNAB 400

struct Header400 {
  const TBolCedente* ced = nullptr;
  TDate data = 0;  // today
  std::int64_t numeroRemessa = 0;
};

// Header (Sicoob CNAB 400).
constexpr Field<Header400> kHeader400[] = {
    {"identificação do registro header", 1, 1, Num, Lit("0")},
    {"tipo de operação", 2, 2, Num, Lit("1")},
    {"identificação por extenso do tipo de operação", 3, 9, Alpha, Lit("REMESSA")},
    {"identificação do tipo de serviço", 10, 11, Num, Lit("01")},
    {"identificação por extenso do tipo de serviço", 12, 19, Alpha, Lit("COBRANÇA")},
    {"complemento do registro", 20, 26, Alpha, Blanks},
    {"prefixo da cooperativa", 27, 30, AlphaRight,
     [](const Header400& c, Scratch& s) { return s.Digits(c.ced->Agencia()); }, Fail},
    {"dígito verificador do prefixo", 31, 31, Alpha,
     [](const Header400& c) { return Primeiro(c.ced->AgenciaDigito, " "); }},
    {"código do cliente/beneficiário", 32, 40, Num,
     [](const Header400& c, Scratch& s) { return Significativos(s, c.ced->CodigoCedente); }, Fail},
    {"complemento do registro", 41, 46, Alpha, Blanks},
    // Right-aligned: a short name has blanks before it.
    {"nome do beneficiário", 47, 76, AlphaRight, [](const Header400& c) { return std::string_view(c.ced->Nome); },
     KeepLeft},
    {"identificação do banco", 77, 94, Alpha, Lit("756BANCOOBCED")},
    {"data da gravação da remessa", 95, 100, Date("ddmmyy"), [](const Header400& c) { return c.data; }},
    {"sequencial da remessa", 101, 107, Num, [](const Header400& c) { return c.numeroRemessa; }},
    {"complemento do registro", 108, 394, Alpha, Blanks},
    {"sequencial do registro", 395, 400, Num, Lit("000001")},
};
static_assert(Covers(kHeader400, 400));
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

struct Titulo400 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::int64_t sequencia = 0;
  std::string_view movimento;
  std::string_view especie;
  std::string mensagem;  // the message lines joined (MensagemCorrida), 40 at most
};

// Detail "1" (Sicoob CNAB 400).
constexpr Field<Titulo400> kDetalhe400[] = {
    {"identificação do registro detalhe", 1, 1, Num, Lit("1")},
    {"tipo de inscrição do beneficiário", 2, 3, Num,
     [](const Titulo400& c) {
       return std::string_view(c.ced->TipoInscricao() == TBolPessoaCedente::pFisica ? "01" : "02");
     }},
    // Blank-filled on the left: a CPF keeps its own leading zeros.
    {"número do CPF/CNPJ do beneficiário", 4, 17, AlphaRight,
     [](const Titulo400& c, Scratch& s) { return s.Digits(c.ced->CNPJCPF()); }, Fail},
    {"prefixo da cooperativa", 18, 21, Num,
     [](const Titulo400& c, Scratch& s) { return Significativos(s, c.ced->Agencia()); }, Fail},
    {"dígito verificador do prefixo", 22, 22, Alpha,
     [](const Titulo400& c) { return Primeiro(c.ced->AgenciaDigito, "0"); }},
    // The account is twelve digits in the model; its last eight go here, and
    // a ninth significant digit is refused rather than dropped.
    {"conta corrente", 23, 30, Num,
     [](const Titulo400& c, Scratch& s) { return Significativos(s, c.ced->Conta()); }, Fail},
    {"dígito verificador da conta", 31, 31, Alpha,
     [](const Titulo400& c) { return Primeiro(c.ced->ContaDigito, " "); }},
    {"número do convênio de cobrança do beneficiário", 32, 37, Num, Lit("000000")},
    {"número de controle do participante", 38, 62, Alpha,
     [](const Titulo400& c) { return Trim(c.t->SeuNumero); }},
    {"nosso número", 63, 74, Num,
     [](const Titulo400& c, Scratch& s) { return Significativos(s, c.t->NossoNumero()); }, Fail},
    {"número da parcela", 75, 76, Num, [](const Titulo400& c) { return c.t->Parcela > 0 ? c.t->Parcela : 1; }},
    {"grupo de valor", 77, 78, Num, Lit("00")},
    {"complemento do registro", 79, 85, Alpha, Blanks},
    {"indicativo de mensagem ou sacador/avalista", 86, 88, Num, Lit("000")},
    {"prefixo do título", 89, 89, Num, Lit("0")},
    {"variação da carteira", 90, 94, Num, Lit("00000")},
    {"conta caução", 95, 95, Num, Lit("0")},
    {"número do contrato garantia", 96, 101, Num, Lit("000000")},
    {"complemento do registro", 102, 105, Alpha, Blanks},
    {"tipo de emissão", 106, 106, Num,
     [](const Titulo400& c) {
       return std::string_view(c.ced->ResponEmissao == TBolResponEmissao::tbCliEmite ? "2" : "1");
     }},
    {"modalidade", 107, 108, Num, [](const Titulo400& c) { return Trim(c.ced->Modalidade); }, Fail},
    {"comando/movimento", 109, 110, Num, [](const Titulo400& c) { return c.movimento; }, Fail},
    {"seu número/número atribuído pela empresa", 111, 120, Alpha,
     [](const Titulo400& c) { return Trim(c.t->NumeroDocumento); }},
    {"data de vencimento", 121, 126, Date("ddmmyy"), [](const Titulo400& c) { return c.t->Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Titulo400& c) { return c.t->ValorDocumento(); }},
    {"número do banco", 140, 142, Num, Lit("756")},
    {"prefixo da cooperativa", 143, 146, Num,
     [](const Titulo400& c, Scratch& s) { return Significativos(s, c.ced->Agencia()); }, Fail},
    {"dígito verificador do prefixo", 147, 147, Alpha,
     [](const Titulo400& c) { return Primeiro(c.ced->AgenciaDigito, " "); }},
    {"espécie do título", 148, 149, Alpha, [](const Titulo400& c) { return c.especie; }},
    {"aceite do título", 150, 150, Num,
     [](const Titulo400& c) { return std::string_view(c.t->Aceite == TBolAceiteTitulo::atSim ? "1" : "0"); }},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Titulo400& c) { return c.t->DataDocumento; }},
    {"primeira instrução", 157, 158, Num, [](const Titulo400& c) { return Trim(c.t->Instrucao1); }, Fail},
    {"segunda instrução", 159, 160, Num, [](const Titulo400& c) { return Trim(c.t->Instrucao2); }, Fail},
    {"taxa de mora mês", 161, 166, Num(4), [](const Titulo400& c) { return c.t->ValorMoraJuros; }},
    {"taxa de multa", 167, 172, Num(4), [](const Titulo400& c) { return Multa(*c.t); }},
    {"tipo de distribuição", 173, 173, Num,
     [](const Titulo400& c) {
       return std::string_view(c.t->CarteiraEnvio == TBolCarteiraEnvio::tceCedente ? "2" : "1");
     }},
    {"data primeiro desconto", 174, 179, Date("ddmmyy"), [](const Titulo400& c) { return c.t->DataDesconto; }},
    {"valor primeiro desconto", 180, 192, Num(2), [](const Titulo400& c) { return c.t->ValorDesconto; }},
    {"código da moeda", 193, 193, Num, Lit("9")},
    {"valor do IOF e valor do abatimento", 194, 218, Num, Zeros},
    {"tipo de inscrição do pagador", 219, 220, Num,
     [](const Titulo400& c) {
       switch (c.t->Sacado->Pessoa) {
         case TBolPessoa::pFisica: return std::string_view("01");
         case TBolPessoa::pJuridica: return std::string_view("02");
         default: return std::string_view("99");
       }
     }},
    {"número do CNPJ ou CPF do pagador", 221, 234, Num,
     [](const Titulo400& c, Scratch& s) { return Significativos(s, c.t->Sacado->CNPJCPF); }, Fail},
    {"nome do pagador", 235, 274, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"endereço do pagador", 275, 311, Alpha,
     [](const Titulo400& c, Scratch& s) {
       return s.Append(c.t->Sacado->Logradouro).Append(' ').Append(c.t->Sacado->Numero).View();
     }},
    {"bairro do pagador", 312, 326, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->Bairro); }},
    // The postal code's eight digits: "12345-678" is 12345678.
    {"CEP do pagador", 327, 334, Num,
     [](const Titulo400& c, Scratch& s) { return Significativos(s, c.t->Sacado->CEP); }, Fail},
    {"cidade do pagador", 335, 349, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do pagador", 350, 351, Alpha, [](const Titulo400& c) { return std::string_view(c.t->Sacado->UF); }},
    {"observações/mensagem", 352, 391, Alpha, [](const Titulo400& c) { return std::string_view(c.mensagem); },
     KeepWords},
    {"número de dias para protesto", 392, 393, Num, [](const Titulo400& c) { return c.t->DiasDeProtesto(); }},
    {"complemento do registro", 394, 394, Alpha, Blanks},
    {"sequencial do registro", 395, 400, Num, [](const Titulo400& c) { return c.sequencia; }},
};
static_assert(Covers(kDetalhe400, 400));
constexpr Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, Upper};

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 240

void TBolBancoob::IniciarRemessa() {
  TBolBancoClass::IniciarRemessa();
  FNumeroSequencialRegistroNoLote = 0;
  fpValorTotalDocs = Money();
}

std::string TBolBancoob::GerarRegistroHeader240(int NumeroRemessa) {
  // A new batch: a remittance that failed half-way leaves nothing behind.
  FNumeroSequencialRegistroNoLote = 0;
  fpValorTotalDocs = Money();

  const TBolCedente& ced = Cedente();
  cnab::Header240 c = cnab::ContextoComumHeader240(*this, NumeroRemessa);
  reg::Scratch s;
  // Made a string before the assignment: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal assigned here.
  c.tipoInscricao = std::string(ced.TipoInscricao() == TBolPessoaCedente::pFisica ? "1" : "2");
  c.cnpjcpf = Significativos(s, ced.CNPJCPF());
  c.convenio = ced.Convenio;
  c.agencia = Significativos(s, ced.Agencia());
  c.digitoAgencia = Primeiro(ced.AgenciaDigito, "0");
  c.conta = Significativos(s, ced.Conta());
  c.digitoConta = Primeiro(ced.ContaDigito, "0");
  c.digitoAgenciaConta = Primeiro(ced.DigitoVerificadorAgenciaConta, "0");
  return cnab::DoisRegistros240<kRegHeaderArquivo, kRegHeaderLote>(c);
}

std::string TBolBancoob::GerarRegistroTransacao240(TBolTitulo& ATitulo) {
  Titulo240 c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  // Converted before it is wrapped: a letter that becomes two (ß) must not
  // push a word past its line.
  c.mensagem = MaiusculasSemAcentos(MensagemCorrida(ATitulo.Mensagem));
  std::string_view resto = c.mensagem;
  for (std::string_view& linha : c.linhasS) {
    resto = TrimLeft(resto);
    linha = CortarNaPalavra(resto, 40);
    resto.remove_prefix(linha.size());
  }
  c.movimento = CodigoMovimento240(ATitulo.OcorrenciaOriginal.Tipo);
  // The payer's kind follows the length of its document.
  const bool fisica = OnlyNumbers(ATitulo.Sacado->CNPJCPF).size() < 12;
  c.tipoSacado = fisica ? "1" : "2";
  c.codigoMora = CodigoMoraLiquidado(ATitulo);
  if (ATitulo.ValorMoraJuros > Money()) c.dataMora = ATitulo.DataMoraJuros > 0 ? ATitulo.DataMoraJuros : 0;
  c.valorMora = c.codigoMora != "0" ? ATitulo.ValorMoraJuros : Money();
  c.emissao = Emissao(Cedente().ResponEmissao);
  c.especie = CodigoEspecie(kEspecies240, ATitulo.EspecieDoc, "99");
  c.aceite = ATitulo.Aceite == TBolAceiteTitulo::atSim ? "A" : "N";
  c.codigoDesconto = TipoDescontoToString(ATitulo.TipoDesconto);
  c.codigoDesconto2 = TipoDescontoToString(ATitulo.TipoDesconto2);
  Protesto(ATitulo, c);
  c.tipoAvalista = TipoAvalista(ATitulo.Sacado->SacadoAvalista);

  LineWriter& w = cnab::Escritor();
  std::string texto;
  texto.reserve(4 * 242);
  c.sequencia = FNumeroSequencialRegistroNoLote + 1;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoP>(c));
  ++c.sequencia;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoQ>(c));
  ++c.sequencia;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoR>(c));
  ++c.sequencia;
  cnab::JuntarRegistro(texto, w.Write<kRegSegmentoS>(c));

  // Every segment is written: now the title and the batch take the changes.
  ATitulo.Sacado->Pessoa = fisica ? TBolPessoa::pFisica : TBolPessoa::pJuridica;
  ATitulo.SetCodigoMora(c.codigoMora);
  FNumeroSequencialRegistroNoLote = c.sequencia;
  fpValorTotalDocs += ATitulo.ValorDocumento();
  return texto;
}

std::string TBolBancoob::GerarRegistroTrailler240(TBolLinhas& ARemessa) {
  const Trailer240 c{static_cast<std::int64_t>(ARemessa.size()), fpValorTotalDocs};
  fpValorTotalDocs = Money();  // the total belongs to this batch only
  return cnab::DoisRegistros240<kRegTrailerLote, kRegTrailerArquivo>(c);
}

// ---------------------------------------------------------------------------
// CNAB 400

void TBolBancoob::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  const Header400 c{&Cedente(), Today(), NumeroRemessa};
  ARemessa.emplace_back(cnab::Escritor().Write<kRegHeader400>(c));
}

void TBolBancoob::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  if (ATitulo.Carteira().empty()) throw EBolError("Carteira Inválida.\r\n");
  Titulo400 c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  c.sequencia = static_cast<std::int64_t>(aRemessa.size()) + 1;
  c.movimento = CodigoMovimento400(ATitulo.OcorrenciaOriginal.Tipo);
  const std::string_view especie = Trim(ATitulo.EspecieDoc);
  c.especie = CodigoEspecie(kEspecies400, especie, especie);
  c.mensagem = MensagemCorrida(ATitulo.Mensagem);  // the field keeps the words that fit
  aRemessa.emplace_back(cnab::Escritor().Write<kRegDetalhe400>(c));
}

}  // namespace bol
