// Itaú (341): return occurrence codes and their types and texts, motive
// texts, document kinds of a CNAB 400 return and liquidation channels.
// Every table is data; the functions below only look rows up.
#include <cstdint>

#include "banks/BolBancoItau.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// Which layout a row of the occurrence table applies to.
enum Alcance : std::uint8_t { kAmbos, kSo400, kSo240 };

// One row of kOcorrencias. The description must begin with the code in two digits, as every row
// here does, because TipoOcorrenciaToCod returns those first two characters and never reads
// codigo; a row whose text started otherwise would give a wrong code back.
struct OcorrenciaItau {
  // Occurrence code of the return, from 2 to 94 in this table; CodOcorrenciaToTipo compares it
  // with the number it receives.
  int codigo;
  // Library type the code stands for; TipoOcorrenciaToCod searches the table by this field.
  TO tipo;
  // Layout filter that Vale checks on every lookup; kAmbos rows answer in CNAB 240 and CNAB 400
  // alike.
  Alcance alcance;
  std::string_view descricao;  // code, hyphen, the bank's name of the occurrence
};

// One-to-one: each code gives its type and each type its code back. A row of
// one layout only is, in the other layout, as if it were not here. The codes
// 01, 22, 31, 49, 50, 58, 66 to 68, 70, 81 and 84 have no type of their own.
constexpr OcorrenciaItau kOcorrencias[] = {
    {2, TO::toRetornoRegistroConfirmado, kAmbos,
     "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, kAmbos,
     "03-Entrada Rejeitada"},
    {4, TO::toRetornoAlteracaoDadosNovaEntrada, kAmbos,
     "04-Alteração de Dados - Nova Entrada ou Alteração/Exclusão de Dados Acatada"},
    {5, TO::toRetornoAlteracaoDadosBaixa, kAmbos,
     "05-Alteração de Dados - Baixa"},
    {6, TO::toRetornoLiquidado, kAmbos,
     "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoParcialmente, kSo400,
     "07-Liquidação Parcial – Cobrança Inteligente"},
    {8, TO::toRetornoLiquidadoEmCartorio, kAmbos,
     "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaSimples, kAmbos,
     "09-Baixa Simples"},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado, kAmbos,
     "10-Baixa por ter sido Liquidado"},
    {11, TO::toRetornoTituloEmSer, kAmbos,
     "11-Em Ser"},
    {12, TO::toRetornoAbatimentoConcedido, kAmbos,
     "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, kAmbos,
     "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, kAmbos,
     "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, kAmbos,
     "15-Baixas Rejeitadas"},
    {16, TO::toRetornoInstrucaoRejeitada, kAmbos,
     "16-Instruções Rejeitadas"},
    {17, TO::toRetornoAlteracaoDadosRejeitados, kAmbos,
     "17-Alteração/Exclusão de Dados Rejeitados"},
    {18, TO::toRetornoCobrancaContratual, kAmbos,
     "18-Cobrança Contratual - Instruções/Alterações Rejeitadas/Pendentes"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, kAmbos,
     "19-Confirma Recebimento de Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, kAmbos,
     "20-Confirma Recebimento de Instrução de Sustação de Protesto/Tarifa"},
    {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar, kAmbos,
     "21-Confirma Recebimento de Instrução de não Protestar"},
    {23, TO::toRetornoEncaminhadoACartorio, kAmbos,
     "23-Título Enviado A Cartório/Tarifa"},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, kAmbos,
     "24-Instrução de Protesto Rejeitada / Sustada / Pendente"},
    {25, TO::toRetornoAlegacaoDoSacado, kAmbos,
     "25-Alegações do Pagador"},
    {26, TO::toRetornoTarifaAvisoCobranca, kAmbos,
     "26-Tarifa de Aviso de Cobrança"},
    {27, TO::toRetornoTarifaExtratoPosicao, kAmbos,
     "27-Tarifa de Extrato Posição"},
    {28, TO::toRetornoTarifaDeRelacaoDasLiquidacoes, kAmbos,
     "28-Tarifa de Relação das Liquidações"},
    {29, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, kAmbos,
     "29-Tarifa de Manutenção de Títulos Vencidos"},
    {30, TO::toRetornoDebitoTarifas, kAmbos,
     "30-Débito Mensal de Tarifas"},
    {32, TO::toRetornoBaixaPorProtesto, kAmbos,
     "32-Baixa por ter sido Protestado"},
    {33, TO::toRetornoCustasProtesto, kAmbos,
     "33-Custas de Protesto"},
    {34, TO::toRetornoCustasSustacao, kAmbos,
     "34-Custas de Sustação"},
    {35, TO::toRetornoCustasCartorioDistribuidor, kAmbos,
     "35-Custas de Cartório Distribuidor"},
    {36, TO::toRetornoCustasEdital, kAmbos,
     "36-Custas de Edital"},
    {37, TO::toRetornoTarifaEmissaoBoletoEnvioDuplicata, kAmbos,
     "37-Tarifa de Emissão de Boleto/Tarifa de Envio de Duplicata"},
    {38, TO::toRetornoTarifaInstrucao, kAmbos,
     "38-Tarifa de Instrução"},
    {39, TO::toRetornoTarifaOcorrencias, kAmbos,
     "39-Tarifa de Ocorrências"},
    {40, TO::toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata, kAmbos,
     "40-Tarifa Mensal de Emissão de Boleto/Tarifa Mensal de Envio De Duplicata"},
    {41, TO::toRetornoDebitoMensalTarifasExtradoPosicao, kAmbos,
     "41-Débito Mensal de Tarifas - Extrato de Posição"},
    {42, TO::toRetornoDebitoMensalTarifasOutrasInstrucoes, kAmbos,
     "42-Débito Mensal de Tarifas - Outras Instruções"},
    {43, TO::toRetornoDebitoMensalTarifasManutencaoTitulosVencidos, kAmbos,
     "43-Débito Mensal de Tarifas - Manutenção de Títulos Vencidos"},
    {44, TO::toRetornoDebitoMensalTarifasOutrasOcorrencias, kAmbos,
     "44-Débito Mensal de Tarifas - Outras Ocorrências"},
    {45, TO::toRetornoDebitoMensalTarifasProtestos, kAmbos,
     "45-Débito Mensal de Tarifas - Protesto"},
    {46, TO::toRetornoDebitoMensalTarifasSustacaoProtestos, kAmbos,
     "46-Débito Mensal de Tarifas - Sustação de Protesto"},
    {47, TO::toRetornoBaixaTransferenciaParaDesconto, kAmbos,
     "47-Baixa com Transferência para Desconto"},
    {48, TO::toRetornoCustasSustacaoJudicial, kAmbos,
     "48-Custas de Sustação Judicial"},
    {51, TO::toRetornoTarifaMensalRefEntradasBancosCorrespCarteira, kAmbos,
     "51-Tarifa Mensal Referente a Entradas Bancos Correspondentes na Carteira"},
    {52, TO::toRetornoTarifaMensalBaixasCarteira, kAmbos,
     "52-Tarifa Mensal Baixas na Carteira"},
    {53, TO::toRetornoTarifaMensalBaixasBancosCorrespCarteira, kAmbos,
     "53-Tarifa Mensal Baixas em Bancos Correspondentes na Carteira"},
    {54, TO::toRetornoTarifaMensalLiquidacoesCarteira, kAmbos,
     "54-Tarifa Mensal de Liquidações na Carteira"},
    {55, TO::toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira, kAmbos,
     "55-Tarifa Mensal de Liquidações em Bancos Correspondentes na Carteira"},
    {56, TO::toRetornoCustasIrregularidade, kAmbos,
     "56-Custas de Irregularidade"},
    {57, TO::toRetornoInstrucaoCancelada, kAmbos,
     "57-Instrução Cancelada"},
    {59, TO::toRetornoBaixaCreditoCCAtravesSispag, kSo400,
     "59-Baixa Por Crédito em C/C Através do Sispag"},
    {60, TO::toRetornoEntradaRejeitadaCarne, kAmbos,
     "60-Entrada Rejeitada Carnê"},
    {61, TO::toRetornoTarifaEmissaoAvisoMovimentacaoTitulos, kAmbos,
     "61-Tarifa Emissão Aviso de Movimentação de Títulos"},
    {62, TO::toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos, kAmbos,
     "62-Débito Mensal de Tarifa - Aviso de Movimentação de Títulos"},
    {63, TO::toRetornoTituloSustadoJudicialmente, kAmbos,
     "63-Título Sustado Judicialmente"},
    {64, TO::toRetornoEntradaConfirmadaRateioCredito, kSo400,
     "64-Entrada Confirmada com Rateio de Crédito"},
    {65, TO::toRetornoChequePendenteCompensacao, kSo400,
     "65-Pagamento com Cheque – Aguardando Compensação"},
    {69, TO::toRetornoChequeDevolvido, kSo400,
     "69-Cheque Devolvido"},
    {71, TO::toRetornoEntradaRegistradaAguardandoAvaliacao, kSo400,
     "71-Entrada Registrada Aguardando Avaliação"},
    {72, TO::toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp, kSo400,
     "72-Baixa Por Crédito em C/C Através do Sispag Sem Título Correspondente"},
    {73, TO::toRetornoConfirmacaoEntradaCobrancaSimples, kSo400,
     "73-Confirmação de Entrada na Cobrança Simples – Entrada não Aceita na Cobrança Contratual"},
    {74, TO::toRetornoInstrucaoNegativacaoExpressaRejeitada, kAmbos,
     "74-Instrução de Negativação Expressa Rejeitada"},
    {75, TO::toRetornoConfRecebimentoInstEntradaNegativacaoExpressa, kAmbos,
     "75-Confirmação de Recebimento de Instrução de Entrada em Negativação Expressa"},
    {76, TO::toRetornoChequeCompensado, kSo400,
     "76-Cheque Compensado"},
    {77, TO::toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa, kAmbos,
     "77-Confirmação de Recebimento de Instrução de Exclusão de Entrada em Negativação Expressa"},
    {78, TO::toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa, kAmbos,
     "78-Confirmação de Recebimento de Instrução de Cancelamento de Negativação Expressa"},
    {79, TO::toRetornoNegativacaoExpressaInformacional, kAmbos,
     "79-Negativação Expressa Informacional"},
    {80, TO::toRetornoConfEntradaNegativacaoExpressaTarifa, kAmbos,
     "80-Confirmação de Entrada em Negativação Expressa – Tarifa"},
    {82, TO::toRetornoConfCancelamentoNegativacaoExpressaTarifa, kAmbos,
     "82-Confirmação do Cancelamento de Negativação Expressa – Tarifa"},
    {83, TO::toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa, kAmbos,
     "83-Confirmação de Exclusão de Entrada em Negativação Expressa Por Liquidação – Tarifa"},
    {85, TO::toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica, kAmbos,
     "85-Tarifa Por Boleto (Até 03 Envios) Cobrança Ativa Eletrônica"},
    {86, TO::toRetornoTarifaEmailCobrancaAtivaEletronica, kAmbos,
     "86-Tarifa Email Cobrança Ativa Eletrônica"},
    {87, TO::toRetornoTarifaSMSCobrancaAtivaEletronica, kAmbos,
     "87-Tarifa SMS Cobrança Ativa Eletrônica"},
    {88, TO::toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica, kAmbos,
     "88-Tarifa Mensal Por Boleto (Até 03 Envios) Cobrança Ativa Eletrônica"},
    {89, TO::toRetornoTarifaMensalEmailCobrancaAtivaEletronica, kAmbos,
     "89-Tarifa Mensal Email Cobrança Ativa Eletrônica"},
    {90, TO::toRetornoTarifaMensalSMSCobrancaAtivaEletronica, kAmbos,
     "90-Tarifa Mensal SMS Cobrança Ativa Eletrônica"},
    {91, TO::toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa, kAmbos,
     "91-Tarifa Mensal de Exclusão de Entrada de Negativação Expressa"},
    {92, TO::toRetornoTarifaMensalCancelamentoNegativacaoExpressa, kAmbos,
     "92-Tarifa Mensal de Cancelamento de Negativação Expressa"},
    {93, TO::toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao, kAmbos,
     "93-Tarifa Mensal de Exclusão de Negativação Expressa Por Liquidação"},
    {94, TO::toRetornoConfirmaRecebimentoInstrucaoNaoNegativar, kSo240,
     "94-Confirma Recebimento de Instrução de não Negativar"},
};

// Decides whether a row exists for the active layout. kAmbos always passes, kSo400 passes only
// when cnab240 is false, and kSo240 passes only when it is true. For example, code 07 (kSo400)
// read under CNAB 240 fails here, so CodOcorrenciaToTipo(7) gives toRetornoOutrasOcorrencias
// there; code 94 (kSo240) does the same under CNAB 400.
bool Vale(const OcorrenciaItau& o, bool cnab240) {
  return o.alcance == kAmbos || o.alcance == (cnab240 ? kSo240 : kSo400);
}

// One motive text, keyed by the pair of occurrence type and motive number. The same number can
// carry different texts under different types, such as 5 under toRetornoAlteracaoDadosRejeitados
// and 5 under toRetornoBaixaRejeitada.
struct MotivoItau {
  TO tipo;
  // Motive number as CodMotivoRejeicaoToDescricao receives it; it has two digits or four,
  // depending on the occurrence.
  int motivo;
  std::string_view descricao;
};

// The motive texts this layout knows. The bank's tables list more motive
// numbers for these occurrences (and for toRetornoChequeDevolvido,
// toRetornoEntradaRejeitadaCarne ...); a motive without its text here is
// described as "NN - Outros Motivos", like any motive not in the tables.
// toRetornoEntradaRejeitadaCarne shares the rows of toRetornoRegistroRecusado.
constexpr MotivoItau kMotivos[] = {
    {TO::toRetornoAlegacaoDoSacado, 1313, "SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"},
    {TO::toRetornoAlegacaoDoSacado, 1339, "NÃO RECEBEU A MERCADORIA"},
    {TO::toRetornoAlegacaoDoSacado, 1461, "QUE PAGARÁ O TÍTULO EM:"},
    {TO::toRetornoAlegacaoDoSacado, 1842, "BOLETO DDA, DIVIDA NÃO RECONHECIDA PELO PAGADOR"},
    {TO::toRetornoAlteracaoDadosRejeitados, 5, "DATA DE VENCIMENTO INVÁLIDA OU COM O MESMO CONTEÚDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 61, "TÍTULO JÁ BAIXADO OU LIQUIDADO OU NÃO EXISTE TÍTULO CORRESPONDENTE NO SISTEMA"},
    {TO::toRetornoBaixaRejeitada, 5, "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
    {TO::toRetornoChequeDevolvido, 11, "CHEQUE SEM FUNDOS - PRIMEIRA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {TO::toRetornoCobrancaContratual, 42, "CONFIRMA RECEBIMENTO DE INSTRUÇÃO – PENDENTE DE ANÁLISE"},
    {TO::toRetornoRegistroRecusado, 14, "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
    {TO::toRetornoRegistroRecusado, 92, "DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"},
    {TO::toRetornoInstrucaoCancelada, 1156, "NÃO PROTESTAR"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3129, "TITULO NAO ENVIADO A CARTORIO"},
    {TO::toRetornoInstrucaoRejeitada, 21, "TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {TO::toRetornoRegistroConfirmado, 1, "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
    // Negativation occurrences: their four-digit motives are not in the
    // return files this layout reads (it reads two-digit motives for them),
    // but a caller that has one gets its text.
    {TO::toRetornoInstrucaoNegativacaoExpressaRejeitada, 6007, "INCLUSÃO BLOQUEADA FACE A DETERMINAÇÃO JUDICIAL"},
    {TO::toRetornoNegativacaoExpressaInformacional, 6478, "AR - ENTREGUE COM SUCESSO"},
};

// Maps the numeric document kind of a CNAB 400 return to the two-letter kind the library uses.
struct EspecieRetorno {
  int codigo;
  std::string_view especie;
};

// CodEspecieToEspecieDoc searches this table front to back, and each code appears once. A code not
// listed here, such as 10 or 14, yields "DV" there; code 0 maps to the text "99".
constexpr EspecieRetorno kEspeciesRetorno[] = {
    {0, "99"}, {1, "DM"}, {2, "NP"}, {3, "NS"},  {4, "ME"},  {5, "RC"},  {6, "CT"},  {7, "CS"},
    {8, "DS"}, {9, "LC"}, {13, "ND"}, {15, "DD"}, {16, "EC"}, {17, "PS"},
};

struct LiquidacaoItau {
  // Two-character channel code. CodigoLiquidacao_Descricao matches it against the trimmed input
  // without regard to case.
  std::string_view codigo;
  std::string_view descricao;
};

// Payment channels of a liquidation (positions 393-394 of a CNAB 400 detail).
constexpr LiquidacaoItau kLiquidacoes[] = {
    {"AA", "CAIXA ELETRÔNICO BANCO ITAÚ"},
    {"AC", "PAGAMENTO EM CARTÓRIO AUTOMATIZADO"},
    {"AO", "ACERTO ONLINE"},
    {"BC", "BANCOS CORRESPONDENTES"},
    {"BF", "ITAÚ BANKFONE"},
    {"BL", "ITAÚ BANKLINE"},
    {"B0", "OUTROS BANCOS – RECEBIMENTO OFF-LINE"},
    {"B1", "OUTROS BANCOS – PELO CÓDIGO DE BARRAS"},
    {"B2", "OUTROS BANCOS – PELA LINHA DIGITÁVEL"},
    {"B3", "OUTROS BANCOS – PELO AUTO ATENDIMENTO"},
    {"B4", "OUTROS BANCOS – RECEBIMENTO EM CASA LOTÉRICA"},
    {"B5", "OUTROS BANCOS – CORRESPONDENTE"},
    {"B6", "OUTROS BANCOS – TELEFONE"},
    {"B7", "OUTROS BANCOS – ARQUIVO ELETRÔNICO"},
    {"CC", "AGÊNCIA ITAÚ – COM CHEQUE DE OUTRO BANCO ou (CHEQUE ITAÚ)"},
    {"CI", "CORRESPONDENTE ITAÚ"},
    {"CK", "SISPAG – SISTEMA DE CONTAS A PAGAR ITAÚ"},
    {"CP", "AGÊNCIA ITAÚ – POR DÉBITO EM CONTA CORRENTE, CHEQUE ITAÚ OU DINHEIRO"},
    {"DG", "AGÊNCIA ITAÚ – CAPTURADO EM OFF-LINE"},
    {"LC", "PAGAMENTO EM CARTÓRIO DE PROTESTO COM CHEQUE"},
    {"EA", "TERMINAL DE CAIXA"},
    {"Q0", "AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA INDICADA"},
    {"RA", "DIGITAÇÃO – REALIMENTAÇÃO AUTOMÁTICA"},
    {"ST", "PAGAMENTO VIA SELTEC"},
};

}  // namespace

// Return codes that refuse an instruction, the same in both layouts:
// "15-Baixas Rejeitadas", "16-Instruções Rejeitadas", "17-Alteração/Exclusão
// de Dados Rejeitados", "24-Instrução de Protesto Rejeitada / Sustada /
// Pendente", "74-Instrução de Negativação Expressa Rejeitada". Not "18"
// (contract collection: instructions rejected or still pending, which the
// code does not tell apart).
namespace {
using R = TBolRecusaInstrucao;
// Each row pairs a return code with the kind of instruction it refuses; 24 and 74 both map to
// riProtesto.
constexpr TBolCodigoRecusa kRecusas[] = {
    {15, R::riBaixa},
    {16, R::riInstrucao},
    {17, R::riAlteracao},
    {24, R::riProtesto},
    {74, R::riProtesto},
};
}  // namespace

// Both slots of the result receive the same table. The layout is not consulted here, unlike the
// occurrence lookups below, which filter every row through Vale.
TBolRecusasDoLayout TBolBancoItau::RecusasInstrucao() const { return {kRecusas, kRecusas}; }

// Linear scan for the first row with this code that Vale admits for the active layout. Codes with
// no row (01, 22, 31 and so on) and codes whose only row belongs to the other layout fall through.
// For example, 59 gives toRetornoBaixaCreditoCCAtravesSispag in CNAB 400 and
// toRetornoOutrasOcorrencias in CNAB 240.
TBolTipoOcorrencia TBolBancoItau::CodOcorrenciaToTipo(int CodOcorrencia) {
  // Read once before the loop, so every row is filtered against the same layout.
  const bool cnab240 = Cnab240();
  for (const auto& o : kOcorrencias)
    if (o.codigo == CodOcorrencia && Vale(o, cnab240)) return o.tipo;
  // Also the result for codes outside the table's range, such as 0 or 99.
  return TO::toRetornoOutrasOcorrencias;
}

// The reverse lookup: the first row of this type that is valid in the active layout gives its
// code, cut from the description. For example, toRetornoLiquidado gives "06".
std::string TBolBancoItau::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  // Read once, as in CodOcorrenciaToTipo, so the whole scan uses one layout.
  const bool cnab240 = Cnab240();
  for (const auto& o : kOcorrencias)
    if (o.tipo == TipoOcorrencia && Vale(o, cnab240)) return std::string(o.descricao.substr(0, 2));
  // A type with no usable row comes back as the entry confirmation code "02". Examples are
  // toRetornoChequeDevolvido under CNAB 240 and toRetornoOutrasOcorrencias in either layout.
  return "02";
}

// Works through the code rather than the type. It asks TipoOcorrenciaToCod for the code, turns the
// answer back into a number, and returns the text of the row with that code. A type with no row
// therefore gets "02-Entrada Confirmada", the same fallback the code has.
std::string TBolBancoItau::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  // The default 2 matches the "02" fallback of TipoOcorrenciaToCod, so even a text that does not
  // parse lands on an existing row.
  const int codigo = StrToIntDef(TipoOcorrenciaToCod(TipoOcorrencia), 2);
  const bool cnab240 = Cnab240();
  for (const auto& o : kOcorrencias)
    if (o.codigo == codigo && Vale(o, cnab240)) return std::string(o.descricao);
  return {};  // unreachable: every code TipoOcorrenciaToCod gives has its row
}

// Looks up the pair of type and motive in kMotivos, and the first match wins; any pair not found
// becomes a generic text. For example, (toRetornoRegistroRecusado, 14) gives the "NOSSO NÚMERO"
// text, while (toRetornoLiquidado, 14) gives "14 - Outros Motivos".
std::string TBolBancoItau::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) {
  // Carnê rejections are redirected before the search, so (toRetornoEntradaRejeitadaCarne, 92)
  // finds the DAC row of toRetornoRegistroRecusado.
  const TO tipo = TipoOcorrencia == TO::toRetornoEntradaRejeitadaCarne ? TO::toRetornoRegistroRecusado : TipoOcorrencia;
  for (const auto& m : kMotivos)
    if (m.tipo == tipo && m.motivo == CodMotivo) return std::string(m.descricao);
  // Zero-filled to two digits; a longer number in full ("1234 - Outros Motivos").
  std::string numero = IntToStr(CodMotivo);
  // Motive 7 gives "7", so one '0' goes in front and the result reads "07 - Outros Motivos". A
  // four-digit motive such as 1313 under another type is left as it is.
  if (numero.size() < 2) numero.insert(0, 2 - numero.size(), '0');
  return numero + " - Outros Motivos";
}

// Exact match on the numeric kind; the first row that matches wins.
std::string TBolBancoItau::CodEspecieToEspecieDoc(int CodEspecie) {
  for (const auto& e : kEspeciesRetorno)
    if (e.codigo == CodEspecie) return std::string(e.especie);
  // Kind given for every code the table does not list.
  return "DV";
}

// Trims first, so a channel read with trailing spaces, such as "BL ", still finds ITAÚ BANKLINE.
// An unknown or blank code returns an empty string rather than a generic text.
std::string TBolBancoItau::CodigoLiquidacao_Descricao(std::string_view CodLiquidacao) {
  const std::string_view codigo = Trim(CodLiquidacao);
  for (const auto& l : kLiquidacoes)
    if (SameText(l.codigo, codigo)) return std::string(l.descricao);
  return {};
}

}  // namespace bol
