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
  // The occurrence type the row serves; each type has a single row, so the first match
  // ComandoDoTipo finds is the only one.
  TO tipo;
  // Code sent in a CNAB 400 remittance; "01" marks a command this layout lacks, and
  // CodOcorrenciaToTipoRemessa skips such rows when it reads codes back.
  std::string_view cod400;
  // Code sent in a CNAB 240 remittance; here too "01" means the command is sent as an entry.
  std::string_view cod240;
  // Empty only on the rows whose command exists in CNAB 240 alone (cod400 "01");
  // TipoOcorrenciaToDescricao then looks past this table to the occurrence texts.
  std::string_view descricao;  // text of the command read back in a return
};

// The same number can mean different commands in the two layouts: "11" is sustar protesto e manter
// em carteira in CNAB 400 but cancelar instrução de protesto in CNAB 240. Likewise
// toRemessaAlterarSeuNumero goes out as "22" in CNAB 400 and as "01" in CNAB 240.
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

// Linear scan of kComandos. A type with no row, such as toRemessaRegistrar, gives nullptr, which
// TipoOcorrenciaToCodRemessa turns into "01".
const Comando* ComandoDoTipo(TO tipo) {
  for (const Comando& c : kComandos)
    if (c.tipo == tipo) return &c;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Return occurrences (both layouts).

struct Ocorrencia {
  // The occurrence number as a plain int, so "06" read from the file and 6 are the same row; each
  // number appears once.
  int codigo;
  // Each type also appears once, so OcorrenciaDoTipo and OcorrenciaDoCodigo are inverse lookups
  // over this table.
  TO tipo;
  // Text shown to the user, led by the code in two digits.
  std::string_view descricao;
};

// Numbers 1 to 14 except 5; any other code read from a return has no row, becomes
// toRetornoOutrasOcorrencias and gets no text from here.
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

// First row whose type matches; used by TipoOcorrenciaToCod to go from a type back to its number.
const Ocorrencia* OcorrenciaDoTipo(TO tipo) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.tipo == tipo) return &o;
  return nullptr;
}

// First row whose number matches; nullptr for a code outside the table, such as 5 or 15.
const Ocorrencia* OcorrenciaDoCodigo(int codigo) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.codigo == codigo) return &o;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Movement complements: the motive of an occurrence, numeric or a letter and
// digits. Each text begins with the code as the file writes it.

// The separator the bank's manual prints between a row's code and its text.
enum Separador { kHifen, kTravessao };

// One row of the bank's complement table; CodComplementoMovimento builds the text from its three
// fields.
struct Complemento {
  // Compared as exact, case-sensitive text, so codes of three characters ("101", "C10", "E10")
  // match only when written that way.
  std::string_view codigo;  // as the file writes it: two digits for 1-99
  // Picks " - " or " – " between code and text, so each built text matches the manual's printing.
  Separador separador;
  // The wording without its code; CodComplementoMovimento puts the code and separator in front.
  std::string_view texto;
};

// The bank's table of complement codes, every row in the manual's order and
// wording (the notary's return reasons are 101 to 170; 49, I0 and PX came in
// the manual's later revisions).
constexpr Complemento kComplementos[] = {
    {"00", kHifen, "Sem Complemento a informar"},
    {"01", kHifen, "Código do Banco Inválido"},
    {"04", kHifen, "Código de Movimento não permitido para a carteira"},
    {"05", kHifen, "Código de Movimento Inválido"},
    {"06", kHifen, "Número de Inscrição do Beneficiário Inválido"},
    {"07", kHifen, "Agência - Conta Inválida"},
    {"08", kHifen, "Nosso Número Inválido"},
    {"09", kHifen, "Nosso Número Duplicado"},
    {"10", kHifen, "Carteira inválida"},
    {"12", kHifen, "Tipo de Documento Inválido"},
    {"15", kHifen, "Data de Vencimento inferior a 5 dias uteis para remessa gráfica"},
    {"16", kHifen, "Data de Vencimento Inválida"},
    {"17", kHifen, "Data de Vencimento Anterior à Data de Emissão"},
    {"18", kHifen, "Vencimento fora do Prazo de Operação"},
    {"20", kHifen, "Valor do Título Inválido"},
    {"24", kHifen, "Data de Emissão Inválida"},
    {"25", kHifen, "Data de Emissão Posterior à data de Entrega"},
    {"26", kHifen, "Código de juros inválido"},
    {"27", kTravessao, "Valor de juros inválido"},
    {"28", kTravessao, "Código de Desconto inválido"},
    {"29", kTravessao, "Valor de Desconto inválido"},
    {"30", kHifen, "Alteração de Dados Rejeitada"},
    {"33", kHifen, "Valor de Abatimento Inválido"},
    {"34", kHifen, "Valor do Abatimento Maior ou Igual ao Valor do título"},
    {"37", kHifen, "Código para Protesto Inválido; (Protesto via SGR, não é CRA)"},
    {"38", kHifen, "Prazo para Protesto Inválido; (Protesto via SGR, não é CRA)"},
    {"39", kHifen, "Pedido de Protesto Não Permitido para o Título"},
    {"40", kHifen, "Título com Ordem de Protesto Emitida"},
    {"41", kHifen,
     "Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto ou Instrução de Protesto não "
     "confirmada pelo cartório"},
    {"45", kHifen, "Nome do Pagador não informado"},
    {"46", kHifen, "Número de Inscrição do Pagador Inválido"},
    {"47", kHifen, "Endereço do Pagador Não Informado"},
    {"48", kHifen, "CEP Inválido"},
    {"49", kHifen, "Titulo em processo de Protesto, não pode ser baixado por Decurso de Prazo"},
    {"52", kHifen, "Unidade Federativa Inválida"},
    {"57", kTravessao, "Código de Multa inválido"},
    {"58", kTravessao, "Data de Multa inválido"},
    {"59", kTravessao, "Valor / percentual de Multa inválido"},
    {"60", kHifen, "Movimento para Título não Cadastrado"},
    {"63", kHifen, "Entrada para Título já cadastrado"},
    {"79", kTravessao, "Data de Juros inválida"},
    {"80", kTravessao, "Data de Desconto inválida"},
    {"86", kHifen, "Seu Número Inválido"},
    {"A5", kHifen, "Título Liquidado"},
    {"A8", kHifen, "Valor do Abatimento Inválido para Cancelamento"},
    {"C0", kTravessao, "Sistema Intermitente – Entre em contato com sua Cooperativa"},
    {"C1", kHifen, "Situação do título Aberto"},
    {"C3", kHifen, "Status do Borderô Inválido"},
    {"C4", kHifen, "Nome do Beneficiário Inválido"},
    {"C5", kHifen, "Documento Inválido"},
    {"C6", kHifen, "Instrução não Atualiza Cadastro do Título"},
    {"C7", kTravessao, "Título não registrado na CIP"},
    {"C8", kTravessao, "Situação do Borderô inválida"},
    {"C9", kTravessao, "Título inválido conforme situação CIP"},
    {"C10", kHifen, "Protesto: Título precisa estar em Aberto"},
    {"D0", kTravessao, "Beneficiário não autorizado a operar com produto Desconto"},
    {"D1", kTravessao, "Alteração de status de desconto não permitido para título"},
    {"D2", kTravessao, "Operação de desconto não permitida para título vencido"},
    {"D3", kHifen, "Alteração de status de desconto não permitido para situação do título"},
    {"E0", kHifen, "CEP indicado para o endereço do Pagador não compatível com os Correios"},
    {"E1", kHifen,
     "Logradouro para o endereço do Pagador não compatível com os Correios, para o CEP indicado"},
    {"E2", kTravessao,
     "Tipo de logradouro para o endereço do Pagador não compatível com os Correios, para o CEP indicado"},
    {"E3", kTravessao,
     "Bairro para o endereço do Pagador não compatível com os Correios, para o CEP indicado"},
    {"E4", kTravessao,
     "Cidade para o endereço do Pagador não compatível com os Correios, para o CEP indicado"},
    {"E5", kTravessao, "UF para o endereço do Pagador não compatível com os Correios, para o CEP indicado"},
    {"E6", kTravessao,
     "Dados do segmento/registro opcional de endereço do pagador, incompletos no arquivo remessa"},
    {"E7", kTravessao, "Beneficiário não autorizado a enviar boleto por e-mail"},
    {"E8", kTravessao,
     "Indicativo para pagador receber boleto por e-mail sinalizado, porém sem o endereço do e-mail"},
    {"E9", kTravessao, "Beneficiário não autorizado a enviar títulos para protesto"},
    {"E10", kTravessao,
     "Instrução ‘09 – Protestar’, usada erroneamente para título a vencer ou ainda dentro do período de "
     "Carência de ‘1 dia’ do vencimento, referente a liquidação por Compensação"},
    {"E11", kHifen, "Instrução ‘26 – Protesto Automático’, usada erroneamente para título vencido"},
    {"E12", kHifen,
     "Cancelamento de protesto automático não permitido, título não possui configuração de protesto "
     "automático"},
    {"E13", kHifen,
     "Configuração de Número de Dias para Protesto, foi informado para cancelamento de protesto automático"},
    {"E14", kHifen,
     "Configuração de Número de Dias para Protesto, não foi informado para protesto automático"},
    {"E15", kHifen, "Cancelamento de protesto automático não permitido, para protesto já enviado a cartório"},
    {"E16", kHifen, "Código para Protesto inválido"},
    {"E17", kTravessao, "Instrução não permitida para título descontado"},
    {"E18", kHifen,
     "Configuração de Número de Dias para Protesto, foi informado para opção de não protestar"},
    {"E19", kTravessao, "Baixa por decurso de prazo foi encaminhada em duplicidade pela CIP"},
    {"E20", kTravessao,
     "Títulos com múltiplos pagamentos devem ter permissão para receber qualquer valor de pagamento"},
    {"E21", kTravessao, "Instrução não permitida para títulos com múltiplos pagamentos"},
    {"E22", kTravessao, "Funcionalidade para títulos com múltiplos pagamentos não está habilitada"},
    {"E23", kTravessao, "Quantidade de pagamentos parciais, deve ser 99"},
    {"E24", kTravessao, "Quantidade de pagamentos parciais não deve ser informado"},
    {"E25", kHifen, "Modelo de calculo invalido para titulo com pagamentos parciais"},
    {"I0", kHifen, "Título possui baixa operacional ativa na cip"},
    {"PX", kHifen, "Não foi possível registrar o título com QR Code, por favor, tente novamente"},
    {"101", kHifen, "Data da apresentação inferior à data de vencimento"},
    {"102", kHifen, "Falta de comprovante da prestação de serviço"},
    {"103", kHifen, "Nome do sacado incompleto/incorreto"},
    {"104", kHifen, "Nome do cedente incompleto/incorreto"},
    {"105", kHifen, "Nome do sacador incompleto/incorreto"},
    {"106", kHifen, "Endereço do sacado insuficiente"},
    {"107", kHifen, "CNPJ/CPF do sacado inválido/incorreto"},
    {"108", kHifen, "CNPJ/CPF incompatível c/ o nome do sacado/sacador/avalista"},
    {"109", kHifen, "CNPJ/CPF do sacado incompatível com o tipo de documento"},
    {"110", kHifen, "CNPJ/CPF do sacador incompatível com a espécie"},
    {"111", kHifen, "Título aceito sem a assinatura do sacado"},
    {"112", kHifen, "Título aceito rasurado ou rasgado"},
    {"113", kHifen, "Título aceito – falta título (ag ced: enviar)"},
    {"114", kHifen, "CEP incorreto"},
    {"115", kHifen, "Praça de pagamento incompatível com endereço"},
    {"116", kHifen, "Falta número do título"},
    {"117", kHifen, "Título sem endosso do cedente ou irregular"},
    {"118", kHifen, "Falta data de emissão do título"},
    {"119", kHifen, "Título aceito: valor por extenso diferente do valor por numérico"},
    {"120", kHifen, "Data de emissão posterior ao vencimento"},
    {"121", kHifen, "Espécie inválida para protesto"},
    {"122", kHifen, "CEP do sacado incompatível com a praça de protesto"},
    {"123", kHifen, "Falta espécie do título"},
    {"124", kHifen, "Saldo maior que o valor do título"},
    {"125", kHifen, "Tipo de endosso inválido"},
    {"126", kHifen, "Devolvido por ordem judicial"},
    {"127", kHifen, "Dados do título não conferem com disquete"},
    {"128", kHifen, "Sacado e Sacador/Avalista são a mesma pessoa"},
    {"129", kHifen, "Corrigir a espécie do título"},
    {"130", kHifen, "Aguardar um dia útil após o vencimento para protestar"},
    {"131", kHifen, "Data do vencimento rasurada"},
    {"132", kHifen, "Vencimento – extenso não confere com número"},
    {"133", kHifen, "Falta data de vencimento no título"},
    {"134", kHifen, "DM/DMI sem comprovante autenticado ou declaração"},
    {"135", kHifen, "Comprovante ilegível para conferência e microfilmagem"},
    {"136", kHifen, "Nome solicitado não confere com emitente ou sacado"},
    {"137", kHifen, "Confirmar se são 2 emitentes. Se sim, indicar os dados dos 2"},
    {"138", kHifen, "Endereço do sacado igual ao do sacador ou do portador"},
    {"139", kHifen, "Endereço do apresentante incompleto ou não informado"},
    {"140", kHifen, "Rua / Número inexistente no endereço"},
    {"141", kHifen, "Informar a qualidade do endosso (M ou T)"},
    {"142", kHifen, "Falta endosso do favorecido para o apresentante"},
    {"143", kHifen, "Data da emissão rasurada"},
    {"144", kHifen, "Protesto de cheque proibido – motivo 20/25/28/30 ou 35"},
    {"145", kHifen, "Falta assinatura do emitente no cheque"},
    {"146", kHifen, "Endereço do emitente no cheque igual ao do banco sacado"},
    {"147", kHifen, "Falta o motivo da devolução no cheque ou motivo ilegível"},
    {"148", kHifen, "Falta assinatura do sacador no título"},
    {"149", kHifen, "Nome do apresentante não informado/incompleto/incorreto"},
    {"150", kHifen, "Erro de preenchimento do título"},
    {"151", kHifen, "Título com direito de regresso vencido"},
    {"152", kHifen, "Título apresentado em duplicidade"},
    {"153", kHifen, "Título já protestado"},
    {"154", kHifen, "Letra de Câmbio vencida – falta aceite do sacado"},
    {"155", kHifen, "Título – falta tradução por tradutor público"},
    {"156", kHifen, "Falta declaração de saldo assinada no título"},
    {"157", kHifen, "Contrato de Câmbio – falta conta gráfica"},
    {"158", kHifen, "Ausência do Documento Físico"},
    {"159", kHifen, "Sacado Falecido"},
    {"160", kHifen, "Sacado Apresentou Quitação do Título"},
    {"161", kHifen, "Título de outra jurisdição territorial"},
    {"162", kHifen, "Título com emissão anterior à concordata do sacado"},
    {"163", kHifen, "Sacado consta na lista de falência"},
    {"164", kHifen, "Apresentante não aceita publicação de edital"},
    {"165", kHifen, "Dados do sacador em branco ou inválido"},
    {"166", kHifen, "Título sem autorização para protesto por edital"},
    {"167", kHifen, "Valor divergente entre título e comprovante"},
    {"168", kHifen, "Condomínio não pode ser protestado para fins falimentares"},
    {"169", kHifen, "Vedada a intimação por edital para protesto falimentar"},
    {"170", kHifen, "Dados do Cedente em branco ou inválido"},
};

// Exact text lookup with no normalisation. CodComplementoMovimento pads a number before calling
// it; ComplementoDaTabela passes its code unchanged, so there "8" is not a row while "08" is.
const Complemento* ComplementoDoCodigo(std::string_view codigo) {
  for (const Complemento& c : kComplementos)
    if (c.codigo == codigo) return &c;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Liquidation channels (CNAB 240 segment U).

struct Canal {
  // Channel number as the three-character field of segment U parses to.
  int codigo;
  // Text led by the code in three digits, as the field holds it.
  std::string_view texto;
};

// Row 0 answers both "000" and a field that DefineCanalLiquidacaoRetorno240 cannot parse, since
// StrToIntDef falls back to 0 there; a number with no row, such as 999, gets an empty text.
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
  // Maps the título's protest or negativação choice to the one-digit code of the remittance.
  switch (ATitulo.CodigoNegativacao) {
    case TBolCodigoNegativacao::cnProtestarCorrido: return "1";
    case TBolCodigoNegativacao::cnProtestarUteis: return "2";
    case TBolCodigoNegativacao::cnNaoProtestar: return "3";
    case TBolCodigoNegativacao::cnNegativar: return "4";
    case TBolCodigoNegativacao::cnNegativarUteis: return "5";
    case TBolCodigoNegativacao::cnNaoNegativar: return "6";
    // Every value without a case of its own is sent as "0".
    default: return "0";  // none, or a cancellation
  }
}

// Commands with no row go out as "01", an entry; for the others the layout picks the column, and
// any layout other than c240 takes the CNAB 400 code.
std::string TBolBancoUnicredES::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  const Comando* c = ComandoDoTipo(TipoOcorrencia);
  if (!c) return "01";
  // For example, toRemessaSustarProtestoManterCarteira gives "11" in CNAB 400 and "01" in CNAB
  // 240.
  return std::string(Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? c->cod240 : c->cod400);
}

// ---------------------------------------------------------------------------
// Return

// Return codes that refuse an instruction, the same in both layouts:
// "03-Instrução Rejeitada".
namespace {
using R = TBolRecusaInstrucao;
// A single refusing code: 3; every other occurrence code counts as no refusal.
constexpr TBolCodigoRecusa kRecusas[] = {
    {3, R::riInstrucao},
};
}  // namespace

// The same table is given for both layouts, so code 3 refuses in CNAB 400 and CNAB 240 alike.
TBolRecusasDoLayout TBolBancoUnicredES::RecusasInstrucao() const { return {kRecusas, kRecusas}; }

// Occurrence number to type; a code with no row, such as 5, becomes toRetornoOutrasOcorrencias.
TBolTipoOcorrencia TBolBancoUnicredES::CodOcorrenciaToTipo(int CodOcorrencia) {
  const Ocorrencia* o = OcorrenciaDoCodigo(CodOcorrencia);
  return o ? o->tipo : TO::toRetornoOutrasOcorrencias;
}

// Type to its two-digit code: toRetornoLiquidado gives row 6 and so "06". A type with no row gives
// "02".
std::string TBolBancoUnicredES::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  const Ocorrencia* o = OcorrenciaDoTipo(TipoOcorrencia);
  return o ? FormatarNumero(o->codigo, 2, "Código de ocorrência") : "02";
}

// Two paths. A command type with its own text returns that text directly. Any other type goes
// through its code and back: toRetornoLiquidado gives "06", which parses to 6 and returns
// "06-Liquidação Normal".
std::string TBolBancoUnicredES::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  // A command read back from a return (CNAB 400, 327-328) has its own text.
  if (const Comando* c = ComandoDoTipo(TipoOcorrencia); c && !c->descricao.empty()) return std::string(c->descricao);
  const Ocorrencia* o = OcorrenciaDoCodigo(StrToIntDef(TipoOcorrenciaToCod(TipoOcorrencia), 0));
  return o ? std::string(o->descricao) : std::string();
}

// Reverse lookup for the remittance command that LerDetalhe400 reads at 327-328, by CNAB 400 code
// only. Rows coded "01" are skipped, since that code is shared by several commands. For example,
// 22 gives toRemessaAlterarSeuNumero and 11 gives toRemessaSustarProtestoManterCarteira. A number
// with no row, 1 included, gives toRemessaRegistrar.
TBolTipoOcorrencia TBolBancoUnicredES::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  for (const Comando& c : kComandos)
    if (c.cod400 != "01" && StrToIntDef(c.cod400, -1) == CodOcorrencia) return c.tipo;
  return TO::toRemessaRegistrar;
}

// Builds "code separator text" for a complement code, or an empty string when the code has no row.
// Numeric codes are normalised first, so "8", "08" and "008" all give "08 - Nosso Número
// Inválido". Codes with letters, such as "E10", are looked up as they stand.
std::string TBolBancoUnicredES::CodComplementoMovimento(std::string_view Codigo) {
  std::string codigo(Codigo);
  // "00" skips normalisation and is found as its own row, "00 - Sem Complemento a informar".
  if (IsAllDigits(Codigo) && Codigo != "00") {
    // "8" and "008" are row 08; a number below 1 has no row.
    const int n = StrToIntDef(Codigo, 0);
    // "000" parses to 0 and so returns empty here, although "00" has a row.
    if (n < 1) return {};
    // Numbers 1 to 99 are padded to two digits to match the table ("27"); numbers from 100 keep
    // their digits ("101").
    codigo = n < 100 ? FormatarNumero(n, 2, "Complemento") : IntToStr(n);
  }
  // The lookup uses the normalised code, and the returned text begins with that code, not with the
  // file's spelling: "027" comes out as "27 – Valor de juros inválido".
  const Complemento* c = ComplementoDoCodigo(codigo);
  if (!c) return {};
  // The en dash is used for the rows the manual prints with it, the hyphen for all the others.
  return codigo + (c->separador == kTravessao ? " – " : " - ") + std::string(c->texto);
}

// DefineRejeicaoComplementoRetorno uses this to refuse a non-empty segment T complement that is
// not a row; the code is compared exactly as passed, with no padding.
bool TBolBancoUnicredES::ComplementoDaTabela(std::string_view codigo) { return ComplementoDoCodigo(codigo) != nullptr; }

// Linear scan of kCanais; a channel number with no row gives an empty description.
std::string TBolBancoUnicredES::CodigoLiquidacaoDescricao(int Codigo) {
  for (const Canal& c : kCanais)
    if (c.codigo == Codigo) return std::string(c.texto);
  return {};
}

}  // namespace bol
