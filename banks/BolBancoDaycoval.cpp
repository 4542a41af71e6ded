// Banco Daycoval (707): construction values, the "nosso número" check digit,
// the barcode free field, the printed "nosso número", the occurrence tables,
// the CNAB 400 remittance records and the CNAB 400 return reader.
#include "banks/BolBancoDaycoval.h"

#include "banks/BolBancoComum.h"

#include <algorithm>
#include <cstdint>

#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace bol::reg;
using TO = TBolTipoOcorrencia;

// Carteiras whose "nosso número" check digit leaves the agency out.
constexpr std::string_view kCarteirasSemAgencia[] = {"116", "117", "119", "134", "135", "136",
                                                     "104", "147", "105", "112", "212", "166",
                                                     "113", "126", "131", "145", "150", "168"};

using banco_comum::NumeroNoCampo;

// ---------------------------------------------------------------------------
// Occurrence codes of the return

struct Ocorrencia {
  int codigo;
  TO tipo;
  std::string_view texto;
  bool principal;  // the code a type of several codes is written with
};

// Codes are unique, but several codes may share a type: toRetornoDebitoTarifas has 28, 40 and
// 96-99, and toRetornoAlteracaoSeuNumero has 05 and 22. The principal flag decides which of them
// CodigoDoTipo hands back, so 28 and 05 win.
constexpr Ocorrencia kOcorrencias[] = {
    {1, TO::toRetornoEntradaConfirmadaNaCip, "01 Entrada Confirmada na CIP", false},
    {2, TO::toRetornoRegistroConfirmado, "02 Entrada Confirmada", false},
    {3, TO::toRetornoRegistroRecusado, "03 Entrada Rejeitada", false},
    {5, TO::toRetornoAlteracaoSeuNumero, "05 Campo Livre Alterado", true},
    {6, TO::toRetornoLiquidado, "06 Liquidação Normal", false},
    {8, TO::toRetornoLiquidadoEmCartorio, "08 Liquidação em Cartório", false},
    {9, TO::toRetornoBaixaAutomatica, "09 Baixa Automática", false},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado, "10 Baixa pôr ter sido liquidado", false},
    {12, TO::toRetornoAbatimentoConcedido, "12 Confirma Abatimento", false},
    {13, TO::toRetornoAbatimentoCancelado, "13 Abatimento Cancelado", false},
    {14, TO::toRetornoVencimentoAlterado, "14 Vencimento Alterado", false},
    {15, TO::toRetornoBaixaRejeitada, "15 Baixa Rejeitada", false},
    {16, TO::toRetornoInstrucaoRejeitada, "16 Instrução Rejeitada", false},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19 Confirma Recebimento de Ordem de Protesto", false},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20 Confirma Recebimento de Ordem de Sustação",
     false},
    {22, TO::toRetornoAlteracaoSeuNumero, "22 Seu Número Alterado", false},
    {23, TO::toRetornoEncaminhadoACartorio, "23 Título enviado para Cartório", false},
    {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "24 Confirma recebimento de ordem de não protestar",
     false},
    {28, TO::toRetornoDebitoTarifas, "28 Débito de tarifas/custas – Correspondentes", true},
    {40, TO::toRetornoDebitoTarifas, "40 Tarifa de entrada (debitada na liquidação)", false},
    {43, TO::toRetornoProtestado, "43 Baixado por ter sido protestado", false},
    {96, TO::toRetornoDebitoTarifas, "96 Tarifa sobre instruções – Mês anterior", false},
    {97, TO::toRetornoDebitoTarifas, "97 Tarifa sobre baixas – Mês anterior", false},
    {98, TO::toRetornoDebitoTarifas, "98 Tarifa sobre entradas – Mês anterior", false},
    {99, TO::toRetornoDebitoTarifas, "99 Tarifa sobre instrução de protesto/sustação – mês anterior", false},
};

// Linear scan that returns the first entry with the code, or nullptr. CodOcorrenciaToTipo turns
// nullptr into toRetornoOutrasOcorrencias.
const Ocorrencia* OcorrenciaPorCodigo(int codigo) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.codigo == codigo) return &o;
  return nullptr;
}

// The principal code of a type, or its only one; "02" for a type not listed.
int CodigoDoTipo(TO tipo) {
  // Zero means "none found yet". This works because no entry uses code 0.
  int codigo = 0;
  for (const Ocorrencia& o : kOcorrencias) {
    if (o.tipo != tipo) continue;
    // A principal entry wins wherever it sits in the table. Otherwise the first listed code is
    // kept: toRetornoLiquidado gives 6, toRetornoDebitoTarifas gives 28 and
    // toRetornoAlteracaoSeuNumero gives 5.
    if (o.principal) return o.codigo;
    if (codigo == 0) codigo = o.codigo;
  }
  // Types that have no entry fall back to 2, which is itself a listed code ("02 Entrada
  // Confirmada").
  return codigo != 0 ? codigo : 2;
}

// Remittance commands with a code of their own.
struct Comando {
  TO tipo;
  std::string_view codigo;
};

// Each type appears once, so the order of entries does not matter. CodigoComando sends any type
// missing here to "01".
constexpr Comando kComandos[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaDispensarJuros, "11"},
    {TO::toRemessaAlterarSeuNumero, "08"},
    {TO::toRemessaAlterarUsoEmpresa, "07"},
    {TO::toRemessaNaoProtestar, "10"},
};

// ---------------------------------------------------------------------------
// CNAB 400 records

using banco_comum::Significativos;

// Context for the header field lambdas. ced is dereferenced by them, so it must point to the
// beneficiary before Write is called.
struct Header400 {
  const TBolCedente* ced = nullptr;
  TDate data = 0;  // today
};

// Header (Daycoval CNAB 400).
constexpr Field<Header400> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal serviço", 12, 26, Alpha, Lit("COBRANCA")},
    {"código da empresa", 27, 46, Alpha,
     [](const Header400& c) { return std::string_view(c.ced->CodigoCedente); }},
    {"nome da empresa", 47, 76, Alpha, [](const Header400& c) { return std::string_view(c.ced->Nome); }},
    {"número do banco", 77, 79, Num, Lit("707")},
    {"nome do banco", 80, 94, Alpha, Lit("BANCO DAYCOVAL")},
    {"data de gravação", 95, 100, Date("ddmmyy"), [](const Header400& c) { return c.data; }},
    {"brancos", 101, 394, Alpha, Blanks},
    {"número sequencial do registro", 395, 400, Num, Lit("000001")},
};
// Compilation stops if Covers rejects the header table for a 400-character record.
static_assert(Covers(kHeader400, 400));
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

// Context for one detail line. GerarRegistroTransacao400 fills every member before writing, and
// the lambdas dereference t, ced and t->Sacado without checks.
struct Detalhe400 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  char codigoRemessa = '6';  // '3', '4' or '6'
  std::string_view comando;
  std::string_view especie;
  // Record number in the file: the count of lines already in the remittance plus one.
  std::int64_t sequencia = 0;
};

// The title's "nosso número" (digits only, as its setter keeps it) without
// the zeros on its left.
std::string_view NossoNumeroSignificativo(const TBolTitulo& t) {
  // Strips left zeros only: "0000123" becomes "123", and a number of all zeros becomes empty.
  std::string_view n = t.NossoNumero();
  while (!n.empty() && n.front() == '0') n.remove_prefix(1);
  return n;
}

// Adapts NossoNumeroSignificativo to the field signature. The Fail marker on positions 63-70 is
// what refuses a number longer than their eight places.
std::string_view NossoNumeroOitoDigitos(const Detalhe400& c) {
  return NossoNumeroSignificativo(*c.t);
}

// Remittance code 4 repeats the "nosso número" here as thirteen digits (a
// number of more than eight is refused by positions 63-70 first).
std::string_view NossoNumeroDoCodigo4(const Detalhe400& c, Scratch& s) {
  // Codes '3' and '6' leave positions 71-83 as an empty value.
  if (c.codigoRemessa != '4') return {};
  const std::string_view n = NossoNumeroSignificativo(*c.t);
  // Pads on the left to thirteen: "123" becomes ten zeros followed by "123". A longer number gets
  // no zeros.
  for (std::size_t i = n.size(); i < 13; ++i) s.Append('0');
  return s.Append(n).View();
}

// Street, number and complement are joined by single spaces, so an empty complement leaves a
// trailing space before the 40-character field takes it.
std::string_view Endereco(const Detalhe400& c, Scratch& s) {
  const TBolSacado& p = *c.t->Sacado;
  return s.Append(p.Logradouro).Append(' ').Append(p.Numero).Append(' ').Append(p.Complemento).View();
}

// The postal code's digits followed by zeros: "12345" is 12345000.
std::string_view Cep(const Detalhe400& c, Scratch& s) {
  // Pads on the right up to eight characters. A postal code that already has eight or more digits
  // is not shortened here.
  s.Digits(c.t->Sacado->CEP);
  while (s.View().size() < 8) s.Append('0');
  return s.View();
}

// Detail "1" (Daycoval CNAB 400). Interest, fine, abatement, IOF and protest
// are not written.
constexpr Field<Detalhe400> kDetalhe400[] = {
    {"identificação do registro", 1, 1, Num, Lit("1")},
    {"tipo de inscrição da empresa", 2, 3, Num,
     [](const Detalhe400& c) {
       // Only pFisica gives "01"; every other beneficiary type is written as "02".
       return std::string_view(c.ced->TipoInscricao() == TBolPessoaCedente::pFisica ? "01" : "02");
     }},
    {"número de inscrição da empresa", 4, 17, Num,
     [](const Detalhe400& c, Scratch& s) { return Significativos(s, c.ced->CNPJCPF()); }, Fail},
    {"código da empresa", 18, 37, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.ced->CodigoCedente); }},
    {"uso da empresa", 38, 62, Alpha, [](const Detalhe400& c) { return std::string_view(c.t->SeuNumero); }},
    {"nosso número", 63, 70, Num, &NossoNumeroOitoDigitos, Fail},
    {"nosso número do código de remessa 4", 71, 83, Alpha, &NossoNumeroDoCodigo4},
    {"brancos", 84, 107, Alpha, Blanks},
    {"código de remessa", 108, 108, Num, [](const Detalhe400& c) { return c.codigoRemessa; }},
    {"código de ocorrência", 109, 110, Num, [](const Detalhe400& c) { return c.comando; }},
    {"seu número", 111, 120, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"data de vencimento", 121, 126, Date("ddmmyy"), [](const Detalhe400& c) { return c.t->Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Detalhe400& c) { return c.t->ValorDocumento(); }},
    {"código do banco", 140, 142, Num, Lit("707")},
    {"agência cobradora", 143, 147, Num, Lit("00000")},
    {"espécie do título", 148, 149, Alpha, [](const Detalhe400& c) { return c.especie; }, Fail},
    {"aceite", 150, 150, Alpha, Lit("N")},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Detalhe400& c) { return c.t->DataDocumento; }},
    {"primeira instrução", 157, 158, Num, Lit("00")},
    {"segunda instrução", 159, 160, Num, Lit("00")},
    {"juros de mora por dia", 161, 173, Num, Zeros},
    {"data limite para desconto", 174, 179, Date("ddmmyy"),
     [](const Detalhe400& c) { return c.t->DataDesconto; }},
    {"valor do desconto", 180, 192, Num(2), [](const Detalhe400& c) { return c.t->ValorDesconto; }},
    {"valor do IOF", 193, 205, Num, Zeros},
    {"valor do abatimento", 206, 218, Num, Zeros},
    {"tipo de inscrição do sacado", 219, 220, Num,
     [](const Detalhe400& c) {
       // The payer's person type maps to 01 for pFisica, 02 for pJuridica and 03 for anything
       // else.
       switch (c.t->Sacado->Pessoa) {
         case TBolPessoa::pFisica:
           return std::string_view("01");
         case TBolPessoa::pJuridica:
           return std::string_view("02");
         default:
           return std::string_view("03");
       }
     }},
    {"número de inscrição do sacado", 221, 234, Num,
     [](const Detalhe400& c, Scratch& s) { return Significativos(s, c.t->Sacado->CNPJCPF); }, Fail},
    {"nome do sacado", 235, 264, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"brancos", 265, 274, Alpha, Blanks},
    {"endereço do sacado", 275, 314, Alpha, &Endereco},
    {"bairro do sacado", 315, 326, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->Sacado->Bairro); }},
    {"CEP do sacado", 327, 334, Num, &Cep, Fail},
    {"cidade do sacado", 335, 349, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do sacado", 350, 351, Alpha, [](const Detalhe400& c) { return std::string_view(c.t->Sacado->UF); }},
    {"sacador/avalista", 352, 381, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->Sacado->Avalista()); }},
    {"brancos", 382, 385, Alpha, Blanks},
    {"brancos", 386, 391, Alpha, Blanks},
    {"prazo de protesto", 392, 393, Num, Lit("00")},
    {"moeda", 394, 394, Num, Lit("0")},
    {"número sequencial do registro", 395, 400, Num, [](const Detalhe400& c) { return c.sequencia; }},
};
// Same compile-time coverage check for the 400-character detail line.
static_assert(Covers(kDetalhe400, 400));
constexpr Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, Upper};

// Invoice record "4": up to three invoice blocks of 80 characters; a block
// without an invoice is empty (blank number, zero value, date and key).
struct NotasFiscais400 {
  // GerarRegistroTransacao400 points unused slots at kNotaVazia, so the block lambdas can always
  // dereference them.
  const TBolDadosNFe* nfe[3] = {nullptr, nullptr, nullptr};  // never null when written
  // Record number, continuing on from the detail line it follows.
  std::int64_t sequencia = 0;
};

// Block I (0 to 2) spans positions 2+80I to 81+80I. For I=1 that gives number 82-96, value 97-109,
// date 110-117 and key 118-161. Block 2 ends at 241, which is why the blanks start at 242.
template <int I>
constexpr Field<NotasFiscais400> kBlocoNFe[] = {
    {"número da nota fiscal", 2 + 80 * I, 16 + 80 * I, Alpha,
     [](const NotasFiscais400& c) { return std::string_view(c.nfe[I]->NumNFe); }},
    {"valor da nota fiscal", 17 + 80 * I, 29 + 80 * I, Num(2),
     [](const NotasFiscais400& c) { return c.nfe[I]->ValorNFe; }},
    {"data de emissão da nota fiscal", 30 + 80 * I, 37 + 80 * I, Date("ddmmyyyy"),
     [](const NotasFiscais400& c) { return c.nfe[I]->EmissaoNFe; }},
    {"chave de acesso da nota fiscal", 38 + 80 * I, 81 + 80 * I, Num,
     [](const NotasFiscais400& c) { return Trim(c.nfe[I]->ChaveNFe); }, Fail},
};

// Each block's four fields are copied in explicitly, in position order, so the table stays a flat
// constexpr array that Covers can check.
constexpr Field<NotasFiscais400> kNotasFiscais400[] = {
    {"identificação do registro", 1, 1, Num, Lit("4")},
    kBlocoNFe<0>[0],
    kBlocoNFe<0>[1],
    kBlocoNFe<0>[2],
    kBlocoNFe<0>[3],
    kBlocoNFe<1>[0],
    kBlocoNFe<1>[1],
    kBlocoNFe<1>[2],
    kBlocoNFe<1>[3],
    kBlocoNFe<2>[0],
    kBlocoNFe<2>[1],
    kBlocoNFe<2>[2],
    kBlocoNFe<2>[3],
    { "brancos", 242, 394, Alpha, Blanks },
    { "número sequencial do registro", 395, 400, Num, [](const NotasFiscais400& c) { return c.sequencia; } },
};
static_assert(Covers(kNotasFiscais400, 400));
constexpr Record kRegNotasFiscais400{"notas fiscais CNAB 400", 400, kNotasFiscais400, Upper};

// Default-constructed invoice that fills the empty slots of the last invoice record.
const TBolDadosNFe kNotaVazia{};

// Kinds of document with a code of their own (letter case ignored).
struct Especie {
  std::string_view especie;
  std::string_view codigo;
};
// Only these five kinds are translated. CodigoEspecie passes anything else through unchanged to
// positions 148-149.
constexpr Especie kEspecies[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"DS", "09"}};

// The match ignores case: "dm" gives "01". "XX" stays "XX", and a value that does not fit the two
// positions is refused by the field's Fail marker.
std::string_view CodigoEspecie(std::string_view especie) {
  for (const Especie& e : kEspecies)
    if (SameText(e.especie, especie)) return e.codigo;
  return especie;
}

}  // namespace

// The nosso número limit of 10 matches the ten-digit padding used by the check digit, the free
// field and the printed number.
TBolBancoDaycoval::TBolBancoDaycoval(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 2;
  fNome = "Banco Daycoval";
  fNumero = 707;
  fTamanhoMaximoNossoNum = 10;
  fTamanhoAgencia = 4;
  fTamanhoConta = 7;
  fTamanhoCarteira = 3;
}

// ---------------------------------------------------------------------------
// Numbering, barcode and printed fields

std::string TBolBancoDaycoval::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  // The digit is computed over the carteira followed by the nosso número padded to ten digits. The
  // four-digit agency goes in front unless the carteira is in kCarteirasSemAgencia. For example,
  // agency "1234", carteira "109" and number "123" give "12341090000000123", while carteira "116"
  // gives "1160000000123".
  const std::string& carteira = ATitulo.Carteira();
  std::string documento = carteira + PadLeft(ATitulo.NossoNumero(), 10, '0');
  if (std::find(std::begin(kCarteirasSemAgencia), std::end(kCarteirasSemAgencia), carteira) ==
      std::end(kCarteirasSemAgencia))
    documento = NumeroNoCampo(Cedente().Agencia(), 4, "Agência") + documento;
  // Weights 2, 1, 2 ... from the rightmost digit; a product above 9 counts as
  // the sum of its digits; 10 minus the remainder, 0 for 10.
  fModulo.FormulaDigito = TBolCalcDigFormula::frModulo10;
  // fModulo is a member, so every setting is assigned before Calcular instead of being left over
  // from an earlier call.
  fModulo.MultiplicadorInicial = 1;
  fModulo.MultiplicadorFinal = 2;
  fModulo.MultiplicadorAtual = 2;
  fModulo.Documento.assign(documento);
  fModulo.Calcular();
  // DigitoFinal becomes a single-digit string, which both the free field and the printed number
  // append.
  return IntToStr(fModulo.DigitoFinal);
}

// 4 agency + 3 carteira + 7 operação + 10 nosso número + 1 check digit gives 25 digits. The check
// digit is computed from the same title, so it uses the agency only for carteiras outside the
// list.
std::string TBolBancoDaycoval::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  return NumeroNoCampo(c.Agencia(), 4, "Agência") + NumeroNoCampo(ATitulo.Carteira(), 3, "Carteira") +
         NumeroNoCampo(c.Operacao, 7, "Operação") + NumeroNoCampo(ATitulo.NossoNumero(), 10, "Nosso número") +
         CalcularDigitoVerificador(ATitulo);
}

// Printed as carteira, slash, ten-digit number, hyphen and digit, for example "109/0000000123-"
// followed by the digit. The carteira is written as stored, without the padding the free field
// applies.
std::string TBolBancoDaycoval::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.Carteira() + "/" + PadLeft(ATitulo.NossoNumero(), 10, '0') + "-" +
         CalcularDigitoVerificador(ATitulo);
}

// ---------------------------------------------------------------------------
// Occurrence tables

// Return codes that refuse an instruction (CNAB 400; the layout reads no
// CNAB 240): "15 Baixa Rejeitada", "16 Instrução Rejeitada".
namespace {
using R = TBolRecusaInstrucao;
// The codes match the entries 15 and 16 in kOcorrencias.
constexpr TBolCodigoRecusa kRecusas400[] = {
    {15, R::riBaixa},
    {16, R::riInstrucao},
};
}  // namespace

// The first member (CNAB 240) is empty and the second holds the CNAB 400 refusals.
TBolRecusasDoLayout TBolBancoDaycoval::RecusasInstrucao() const { return {{}, kRecusas400}; }

// A code with no entry, such as 7, becomes toRetornoOutrasOcorrencias.
TBolTipoOcorrencia TBolBancoDaycoval::CodOcorrenciaToTipo(int CodOcorrencia) {
  const Ocorrencia* o = OcorrenciaPorCodigo(CodOcorrencia);
  return o ? o->tipo : TO::toRetornoOutrasOcorrencias;
}

// Two digits from CodigoDoTipo: toRetornoDebitoTarifas gives "28", and an unlisted type gives
// "02".
std::string TBolBancoDaycoval::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  return FormatarNumero(CodigoDoTipo(TipoOcorrencia), 2, "Código de ocorrência");
}

// Uses the same code choice as TipoOcorrenciaToCod, so the text shown always matches the code
// written. An unlisted type therefore gets the text of entry 2.
std::string TBolBancoDaycoval::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  const int codigo = CodigoDoTipo(TipoOcorrencia);
  const Ocorrencia* o = OcorrenciaPorCodigo(codigo);
  return o ? std::string(o->texto) : IntToStr(codigo) + " Ocorrência desconhecida";
}

// First match wins. Types without a command of their own, such as a new registration, get "01".
std::string_view TBolBancoDaycoval::CodigoComando(TBolTipoOcorrencia TipoOcorrencia) {
  for (const Comando& c : kComandos)
    if (c.tipo == TipoOcorrencia) return c.codigo;
  return "01";
}

// ---------------------------------------------------------------------------
// CNAB 400 remittance

void TBolBancoDaycoval::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  (void)NumeroRemessa;  // the bank's header carries no remittance number
  // The header uses today's date. NumeroRemessa is not written, and the header always numbers
  // itself 000001.
  const Header400 c{&Cedente(), Today()};
  ARemessa.emplace_back(cnab::Escritor().Write<kRegHeader400>(c));
}

void TBolBancoDaycoval::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  // The detail context is filled in full before any field is written.
  Detalhe400 c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  // Lot layout versions 3 and 4 give their own remittance code; any other version gives '6'.
  c.codigoRemessa = fLayoutVersaoLote == 3 ? '3' : fLayoutVersaoLote == 4 ? '4' : '6';
  c.comando = CodigoComando(ATitulo.OcorrenciaOriginal.Tipo);
  c.especie = CodigoEspecie(ATitulo.EspecieDoc);
  // With only the header in the remittance, the first detail is number 2.
  c.sequencia = static_cast<std::int64_t>(aRemessa.size()) + 1;

  LineWriter& w = cnab::Escritor();
  // Lines are collected locally and moved into aRemessa only after every Write has returned, so a
  // write that throws leaves no partial lines of this title behind.
  TBolLinhas registros;
  registros.emplace_back(w.Write<kRegDetalhe400>(c));
  // Three invoices to a record, each record numbered on.
  const TBolListadeNFes& notas = ATitulo.ListaDadosNFe();
  // Groups of three: five invoices make two records holding [0,1,2] and [3,4,empty]. No invoice
  // means no record "4".
  for (int i = 0; i < notas.Count(); i += 3) {
    NotasFiscais400 n;
    for (int k = 0; k < 3; ++k) n.nfe[k] = i + k < notas.Count() ? &notas[i + k] : &kNotaVazia;
    // Invoice records carry on the count after the detail: detail 2 is followed by 3, then 4.
    n.sequencia = c.sequencia + static_cast<std::int64_t>(registros.size());
    registros.emplace_back(w.Write<kRegNotasFiscais400>(n));
  }
  for (std::string& r : registros) aRemessa.push_back(std::move(r));
}

// ---------------------------------------------------------------------------
// CNAB 400 return

namespace {

// What the header and the first detail say of the beneficiary.
struct CedenteArquivo {
  // Code and name from header positions 27-46 and 47-76.
  std::string codigoEmpresa;
  std::string nome;
  bool temDetalhe = false;
  // True only when the detail's inscription type reads 1.
  bool cpf = false;
  std::string documento;
};

// Fills one title from a detail line. The type is set before the reason is read because
// CodMotivoRejeicaoToDescricao is given that type.
void LerDetalhe400(TBolBancoClass& layout, const LineReader& r, TBolTitulo& t) {
  t.SeuNumero = r.Raw(38, 62, "uso da empresa");
  t.NumeroDocumento = r.Raw(117, 126, "seu número");
  t.OcorrenciaOriginal.Tipo =
      layout.CodOcorrenciaToTipo(static_cast<int>(cnab::Numero(r, 109, 110, "código de ocorrência")));
  // The raw two-character code is stored as well as the mapped type.
  layout.GuardarCodigoOcorrencia(t, r.Raw(109, 110, "código de ocorrência"));
  // The reason in 378-379 is added only when the text is not empty, so the two lists grow
  // together.
  const std::string_view motivo = r.Text(378, 379, "motivo da ocorrência");
  if (!motivo.empty()) {
    t.MotivoRejeicaoComando.emplace_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(
        layout.CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, motivo));
  }
  t.DataOcorrencia = cnab::Data(r, 111, 116, "ddmmyy", "data da ocorrência");
  // The due date is replaced only when DataInformada yields a date.
  if (const auto d = cnab::DataInformada(r, 147, 152, "ddmmyy", "data de vencimento")) t.SetVencimento(*d);
  t.SetValorDocumento(cnab::Valor(r, 153, 165, "valor do título"));
  t.ValorIOF = cnab::Valor(r, 215, 227, "valor do IOF");
  t.ValorAbatimento = cnab::Valor(r, 228, 240, "valor do abatimento");
  t.ValorDesconto = cnab::Valor(r, 241, 253, "valor do desconto");
  t.ValorMoraJuros = cnab::Valor(r, 267, 279, "valor dos juros de mora");
  t.ValorRecebido = cnab::Valor(r, 254, 266, "valor recebido");
  // The ten positions 63-72 go to cnab::NossoNumero together with the line number.
  cnab::NossoNumero(t, r.Number(), r.Raw(63, 72, "nosso número"));
  // The carteira comes from the single position 108.
  t.SetCarteira(r.Raw(108, 108, "carteira"));
  t.ValorDespesaCobranca = cnab::Valor(r, 176, 188, "despesas de cobrança");
}

}  // namespace

void TBolBancoDaycoval::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  // guarda is concluded only on the last line, after every step that can throw.
  cnab::ListaVaziaSeFalhar guarda(lista);

  // An empty file is sent to the same check before ARetorno[0] is read.
  if (ARetorno.empty()) cnab::ExigirLinhasAposHeader(ARetorno);
  const LineReader header(ARetorno[0], 1);
  // A bank number that cannot be read gives -1, so it never equals 707.
  if (header.IntOr(77, 79, -1, "número do banco") != fNumero)
    throw EBolError(boleto.NomeArqRetorno + " não é um arquivo de retorno do " + fNome);
  // The line-count check runs only after the file is known to be this bank's.
  cnab::ExigirLinhasAposHeader(ARetorno);

  CedenteArquivo arq;
  arq.codigoEmpresa = header.Text(27, 46, "código da empresa");
  arq.nome = header.Text(47, 76, "nome da empresa");
  // Number and date are held here and assigned at the end, so a failed reading does not change
  // them.
  const int numeroArquivo = static_cast<int>(cnab::Numero(header, 109, 113, "número do arquivo"));
  const TDate dataArquivo = cnab::Data(header, 95, 100, "ddmmyy", "data de gravação");

  // The beneficiary's document comes from the first detail (line 2 of a
  // file with titles); a file of header and trailer has none to give.
  if (ARetorno.size() >= 3 && StartsWith(ARetorno[1], "1")) {
    const LineReader primeiro(ARetorno[1], 2);
    arq.temDetalhe = true;
    // Inscription type 01 means CPF. Any other value, including an unreadable one (0), is read as
    // CNPJ.
    arq.cpf = primeiro.IntOr(2, 3, 0, "tipo de inscrição da empresa") == 1;
    // A CPF is 11 digits in 7-17 and a CNPJ is 14 digits in 4-17.
    arq.documento = arq.cpf ? primeiro.Raw(7, 17, "CPF da empresa") : primeiro.Raw(4, 17, "CNPJ da empresa");
  }
  // Without LeCedenteRetorno, the file code must equal CodigoCedente left-padded with zeros to 20:
  // "12345" must read as fifteen zeros then "12345".
  if (!boleto.LeCedenteRetorno && arq.codigoEmpresa != PadLeft(cedente.CodigoCedente, 20, '0'))
    throw EBolError("Código da Empresa do arquivo inválido.");

  // Each detail line is read by LerDetalhe400 into the title that LerDetalhes400 provides.
  cnab::LerDetalhes400(boleto, ARetorno, "registro de detalhe CNAB 400",
                       [&](const LineReader& r, TBolTitulo& titulo) { LerDetalhe400(*this, r, titulo); });

  // Every line is read: the beneficiary and the component take the file's
  // values. A document the validation refuses leaves the beneficiary as it
  // was and stops the reading.
  if (arq.temDetalhe) {
    // Kept so that a refused document can restore the earlier inscription type.
    const TBolPessoaCedente antes = cedente.TipoInscricao();
    // The inscription type follows the file even when LeCedenteRetorno is false.
    cedente.SetTipoInscricao(arq.cpf ? TBolPessoaCedente::pFisica : TBolPessoaCedente::pJuridica);
    if (boleto.LeCedenteRetorno) {
      try {
        cedente.SetCNPJCPF(arq.documento);
      } catch (const EBolError& e) {
        cedente.SetTipoInscricao(antes);
        cnab::RelancarNaLinha(2, e);
      }
    }
  }
  // Code and name are replaced only when the beneficiary is read from the file.
  if (boleto.LeCedenteRetorno) {
    cedente.CodigoCedente = arq.codigoEmpresa;
    cedente.Nome = arq.nome;
  }
  // Applied after every detail and the beneficiary have been read without error.
  boleto.NumeroArquivo = numeroArquivo;
  boleto.DataArquivo = dataArquivo;
  guarda.Concluir();
}

// ---------------------------------------------------------------------------
// CNAB 240: the bank has no such layout.

std::string TBolBancoDaycoval::GerarRegistroHeader240(int) {
  // Every CNAB 240 entry point calls RecusarNoLayout.
  RecusarNoLayout();
}
std::string TBolBancoDaycoval::GerarRegistroTransacao240(TBolTitulo&) {
  RecusarNoLayout();
}
std::string TBolBancoDaycoval::GerarRegistroTrailler240(TBolLinhas&) {
  RecusarNoLayout();
}
void TBolBancoDaycoval::LerRetorno240(const TBolLinhasRetorno&) {
  RecusarNoLayout();
}

}  // namespace bol
