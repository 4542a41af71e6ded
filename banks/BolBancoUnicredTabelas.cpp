// Unicred do Brasil (136): remittance commands of both layouts, return
// occurrences and their texts, remittance codes read back, protest codes,
// movement complements and liquidation channels. Every table is data; the
// functions below only look rows up.
#include <string_view>

#include "banks/BolBancoUnicred.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// ---------------------------------------------------------------------------
// Remittance commands: the two layouts number some commands apart, and a
// command one layout lacks is sent there as an entry ("01").

struct Comando {
  TO tipo;
  std::string_view cod400;
  std::string_view cod240;
  std::string_view descricao;  // text of the command read back in a return
};

constexpr Comando kComandos[] = {
    {TO::toRemessaBaixar, "02", "02", "02-Pedido de Baixa"},
    {TO::toRemessaConcederAbatimento, "04", "04", "04-Concessão de Abatimento"},
    {TO::toRemessaCancelarAbatimento, "05", "05", "05-Cancelamento de Abatimento concedido"},
    {TO::toRemessaAlterarVencimento, "06", "06", "06-Alteração de vencimento"},
    {TO::toRemessaProtestar, "09", "09", "09-Pedido de protesto"},
    {TO::toRemessaSustarProtestoManterCarteira, "11", "01", "11-Sustar protesto e manter em carteira"},
    {TO::toRemessaCancelarInstrucaoProtesto, "01", "11", ""},
    {TO::toRemessaAlterarSeuNumero, "22", "01", "22-Alteração do seu número"},
    {TO::toRemessaAlterarControleParticipante, "01", "22", ""},
    {TO::toRemessaAlterarDadosPagador, "23", "23", "23-Alteração de dados do pagador"},
    {TO::toRemessaSustarProtestoBaixarTitulo, "25", "01", "25-Sustar protesto e baixar título"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "01", "25", ""},
    {TO::toRemessaProtestoAutomatico, "26", "01", "26-Protesto automático"},
    {TO::toRemessaAlterarStatusDesconto, "40", "01", "40-Alteração de status desconto"},
};

const Comando* ComandoDoTipo(TO tipo) {
  for (const Comando& c : kComandos)
    if (c.tipo == tipo) return &c;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Return occurrences (both layouts).

struct Ocorrencia {
  int codigo;
  TO tipo;
  std::string_view descricao;
};

constexpr Ocorrencia kOcorrencias[] = {
    {1, TO::toRetornoLiquidadoEmCartorio, "01-Título Protestado Pago em Cartório"},
    {2, TO::toRetornoRegistroConfirmado, "02-Instrução Confirmada"},
    {3, TO::toRetornoInstrucaoRejeitada, "03-Instrução Rejeitada"},
    {4, TO::toRetornoSustadoJudicial, "04-Título protestado sustado judicialmente"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoEmCartorioEmCondicionalComChequeDoDevedor,
     "07-Título Liquidado em Cartório Com Cheque do Próprio Devedor"},
    {8, TO::toRetornoProtestoSustadoDefinitivo, "08-Título Protestado Sustado Judicialmente em Definitivo"},
    {9, TO::toRetornoLiquidadoTituloDescontado, "09-Liquidação de Título Descontado"},
    {10, TO::toRetornoProtestado, "10-Protesto Solicitado"},
    {11, TO::toRetornoProtestadoEmCartorio, "11-Protesto em Cartório"},
    {12, TO::toRetornoSustacaoSolicitada, "12-Sustação Solicitada"},
    {13, TO::toRetornoTituloDescontado, "13-Título Utilizado Como Garantia em Operação de Desconto"},
    {14, TO::toRetornoTituloDescontavel, "14-Título Com Desistência de Garantia em Operação de Desconto"},
};

const Ocorrencia* OcorrenciaDoTipo(TO tipo) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.tipo == tipo) return &o;
  return nullptr;
}

const Ocorrencia* OcorrenciaDoCodigo(int codigo) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.codigo == codigo) return &o;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Movement complements: the motive of an occurrence, numeric or a letter and
// digits. Each text begins with the code as the file writes it.

struct Complemento {
  std::string_view codigo;
  std::string_view texto;
};

// Rows with a wording of their own here (the motives the bank shares with
// the FEBRABAN table keep that table's wording); every other row of the
// bank's table carries kComplementoGeral after its code.
constexpr Complemento kComplementosDescritos[] = {
    {"01", "01 - Código do Banco Inválido"},
    {"04", "04 - Código do Movimento não permitido para a carteira"},
    {"05", "05 - Código do Movimento Inválido"},
    {"06", "06 - Tipo/Número de Inscrição do Beneficiário Inválidos"},
    {"07", "07 - Agência/Conta/DV Inválido"},
    {"08", "08 - Nosso Número Inválido"},
    {"09", "09 - Nosso Número Duplicado"},
    {"10", "10 - Carteira Inválida"},
    {"15", "15 - Data de Vencimento inferior a 5 dias uteis para remessa gráfica"},
    {"16", "16 - Data de Vencimento Inválida"},
    {"17", "17 - Data de Vencimento Anterior à Data de Emissão"},
    {"20", "20 - Valor do Título Inválido"},
    {"24", "24 - Data de Emissão Inválida"},
    {"26", "26 - Código de Juros de Mora Inválido"},
    {"27", "27 – Valor/Taxa de Juros de Mora Inválido"},
    {"28", "28 – Código do Desconto Inválido"},
    {"29", "29 – Valor do Desconto Maior ou Igual ao Valor do Título"},
    {"33", "33 - Valor do Abatimento Inválido"},
    {"34", "34 - Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {"37", "37 - Código para Protesto Inválido"},
    {"38", "38 - Prazo para Protesto Inválido"},
    {"41",
     "41 - Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto ou Instrução de Protesto não "
     "confirmada pelo cartório"},
    {"45", "45 - Nome do Pagador Não Informado"},
    {"46", "46 - Tipo/Número de Inscrição do Pagador Inválidos"},
    {"47", "47 - Endereço do Pagador Não Informado"},
    {"48", "48 - CEP Inválido"},
    {"52", "52 - Unidade da Federação Inválida"},
    {"57", "57 – Código da Multa Inválido"},
    {"58", "58 – Data da Multa Inválida"},
    {"59", "59 – Valor/Percentual da Multa Inválido"},
    {"60", "60 - Movimento para Título Não Cadastrado"},
    {"63", "63 - Entrada para Título já cadastrado"},
    {"79", "79 – Data de Juros de Mora Inválida"},
    {"80", "80 – Data do Desconto Inválida"},
    {"86", "86 - Seu Número Inválido"},
    {"101", "101 - Data da apresentação inferior à data de vencimento"},
    {"170", "170 - Dados do Cedente em branco ou inválido"},
    {"A5", "A5 - Título Liquidado"},
    {"C0", "C0 – Sistema Intermitente – Entre em contato com sua Cooperativa"},
    {"D0", "D0 – Beneficiário não autorizado a operar com produto Desconto"},
    {"E0", "E0 - CEP indicado para o endereço do Pagador não compatível com os Correios"},
    {"E23", "E23 – Quantidade de pagamentos parciais, deve ser 99"},
    {"E24", "E24 – Quantidade de pagamentos parciais não deve ser informado"},
};

// The text of a row of the table without wording of its own here.
constexpr std::string_view kComplementoGeral = "Complemento do movimento: consulte a cooperativa";

// Every numeric row of the table (the notary's return reasons are 101 to 170).
constexpr int kComplementosNumericos[] = {1,  4,  5,  6,  7,  8,  9,  10, 12, 15, 16, 17, 18, 20,
                                          24, 25, 26, 27, 28, 29, 30, 33, 34, 37, 38, 39, 40, 41,
                                          45, 46, 47, 48, 52, 57, 58, 59, 60, 63, 79, 80, 86};
constexpr int kPrimeiroCartorio = 101;
constexpr int kUltimoCartorio = 170;

// Every letter row of the table (C2 is not one).
constexpr std::string_view kComplementosLetras[] = {
    "A5",  "A8",  "C0",  "C1",  "C3",  "C4",  "C5",  "C6",  "C7",  "C8",  "C9",  "C10", "D0",  "D1",
    "D2",  "D3",  "E0",  "E1",  "E2",  "E3",  "E4",  "E5",  "E6",  "E7",  "E8",  "E9",  "E10", "E11",
    "E12", "E13", "E14", "E15", "E16", "E17", "E18", "E19", "E20", "E21", "E22", "E23", "E24", "E25",
};

// Rows whose code and text are separated by an en dash.
constexpr std::string_view kSeparadorTravessao[] = {
    "27", "28", "29", "57", "58", "59", "79", "80", "C0", "C7", "C8", "C9", "D0", "D1", "D2",
    "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10", "E17", "E19", "E20", "E21", "E22", "E23", "E24",
};

template <class T, std::size_t N>
bool Contem(const T (&tabela)[N], const T& valor) {
  for (const T& v : tabela)
    if (v == valor) return true;
  return false;
}

// The text of a row of the table, by its code as the file writes it.
std::string TextoDoComplemento(std::string_view codigo) {
  for (const Complemento& c : kComplementosDescritos)
    if (c.codigo == codigo) return std::string(c.texto);
  const std::string_view separador = Contem(kSeparadorTravessao, codigo) ? " – " : " - ";
  return std::string(codigo) + std::string(separador) + std::string(kComplementoGeral);
}

// ---------------------------------------------------------------------------
// Liquidation channels (CNAB 240 segment U).

struct Canal {
  int codigo;
  std::string_view texto;
};

constexpr Canal kCanais[] = {
    {0, "000 Sem informação relevante"}, {161, "161 Internet Banking"}, {162, "162 ATM"},
    {163, "163 Caixa"},                  {164, "164 Retaguarda"},       {165, "165 Monitor de TED"},
    {166, "166 Compe"},                  {167, "167 DDA"},              {168, "168 Banco Correspondente"},
    {190, "190 Lotérica"},               {234, "234 Agendamento"},      {268, "268 Mobile"},
    {308, "308 Cartório"},               {333, "333 Pix"},
};

}  // namespace

// ---------------------------------------------------------------------------
// Remittance

std::string TBolBancoUnicredES::DefineCodigoProtesto(const TBolTitulo& ATitulo) {
  switch (ATitulo.CodigoNegativacao) {
    case TBolCodigoNegativacao::cnProtestarCorrido: return "1";
    case TBolCodigoNegativacao::cnProtestarUteis: return "2";
    case TBolCodigoNegativacao::cnNaoProtestar: return "3";
    case TBolCodigoNegativacao::cnNegativar: return "4";
    case TBolCodigoNegativacao::cnNegativarUteis: return "5";
    case TBolCodigoNegativacao::cnNaoNegativar: return "6";
    default: return "0";  // none, or a cancellation
  }
}

std::string TBolBancoUnicredES::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  const Comando* c = ComandoDoTipo(TipoOcorrencia);
  if (!c) return "01";
  return std::string(Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? c->cod240 : c->cod400);
}

// ---------------------------------------------------------------------------
// Return

TBolTipoOcorrencia TBolBancoUnicredES::CodOcorrenciaToTipo(int CodOcorrencia) {
  const Ocorrencia* o = OcorrenciaDoCodigo(CodOcorrencia);
  return o ? o->tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TBolBancoUnicredES::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  const Ocorrencia* o = OcorrenciaDoTipo(TipoOcorrencia);
  return o ? FormatarNumero(o->codigo, 2, "Código de ocorrência") : "02";
}

std::string TBolBancoUnicredES::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  // A command read back from a return (CNAB 400, 327-328) has its own text.
  if (const Comando* c = ComandoDoTipo(TipoOcorrencia); c && !c->descricao.empty()) return std::string(c->descricao);
  const Ocorrencia* o = OcorrenciaDoCodigo(StrToIntDef(TipoOcorrenciaToCod(TipoOcorrencia), 0));
  return o ? std::string(o->descricao) : std::string();
}

TBolTipoOcorrencia TBolBancoUnicredES::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  for (const Comando& c : kComandos)
    if (c.cod400 != "01" && StrToIntDef(c.cod400, -1) == CodOcorrencia) return c.tipo;
  return TO::toRemessaRegistrar;
}

std::string TBolBancoUnicredES::CodComplementoMovimento(std::string_view Codigo) {
  if (Codigo == "00") return "00 - Sem Complemento a informar";
  if (Codigo.empty()) return {};
  if (IsAllDigits(Codigo)) {
    const int n = StrToIntDef(Codigo, 0);
    if (n < 1) return {};
    const bool linha = Contem(kComplementosNumericos, n) || (n >= kPrimeiroCartorio && n <= kUltimoCartorio);
    if (!linha) return {};
    // "8" and "008" are row 08: the text carries the code as the table does.
    return TextoDoComplemento(n < 100 ? FormatarNumero(n, 2, "Complemento") : IntToStr(n));
  }
  if (!Contem(kComplementosLetras, Codigo)) return {};
  return TextoDoComplemento(Codigo);
}

std::string TBolBancoUnicredES::CodigoLiquidacaoDescricao(int Codigo) {
  for (const Canal& c : kCanais)
    if (c.codigo == Codigo) return std::string(c.texto);
  return {};
}

}  // namespace bol
