// Sicoob (756): return codes and their types, the code and text of a type,
// rejection motives, liquidation and write-off channels, tariffs, remittance
// codes and the movement codes of both remittance layouts. CNAB 240 and
// CNAB 400 share every return table. Every table is data; the functions
// below only look rows up.
#include <algorithm>
#include <span>

#include "banks/BolBancoBancoob.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// One row of a code-to-type table, used both for return codes (kRetorno) and for CNAB 400
// remittance codes (kRemessa). Lookups scan the rows in order and stop at the first match, so if a
// code appeared twice only its first row would ever be read.
struct CodigoTipo {
  // The code as an integer, so a file field "02" must be parsed to 2 before it is compared here.
  int codigo;
  TO tipo;
};

// Return code to type; any other code is toRetornoOutrasOcorrencias.
constexpr CodigoTipo kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoTransferenciaCarteiraEntrada},
    {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
    {9, TO::toRetornoBaixaSimples},
    {10, TO::toRetornoBaixaSolicitada},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoLiquidadoEmCartorio},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, TO::toRetornoRecebimentoInstrucaoProtestar},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {25, TO::toRetornoBaixaPorProtesto},
    {26, TO::toRetornoInstrucaoRejeitada},
    {27, TO::toRetornoDadosAlterados},
    {28, TO::toRetornoDebitoTarifas},
    {30, TO::toRetornoAlteracaoDadosRejeitados},
    {40, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {43, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {48, TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca},
    {51, TO::toRetornoTarifaMensalRefEntradasBancosCorrespCarteira},
    {52, TO::toRetornoTarifaMensalBaixasCarteira},
    {53, TO::toRetornoTarifaMensalBaixasBancosCorrespCarteira},
    {98, TO::toRetornoProtestado},
    {99, TO::toRetornoRegistroRecusado},
};

// One row of the type-to-text direction. Code and description come from the same row, so the two
// functions that read it can never disagree about a type.
struct TipoCodigo {
  TO tipo;
  // Kept as text so that the leading zero survives: callers get "03", not "3".
  std::string_view codigo;
  // Each description starts with its own two-digit code and a hyphen, so it reads on its own
  // without the code beside it.
  std::string_view descricao;
};

// Type to code and text; any other type reads as the confirmed entry.
constexpr TipoCodigo kEntradaConfirmada{TO::toRetornoRegistroConfirmado, "02", "02-CONFIRMAÇÃO ENTRADA TÍTULO"};
// The confirmed entry is kept outside this array because it doubles as the fallback. A lookup for
// toRetornoRegistroConfirmado finds no row here and still ends on "02" through that fallback.
constexpr TipoCodigo kCodigos[] = {
    {TO::toRetornoRegistroRecusado, "03", "03-COMANDO RECUSADO"},
    {TO::toRetornoTransferenciaCarteiraEntrada, "04", "04-TRANSFERENCIA DE CARTEIRA - ENTRADA"},
    {TO::toRetornoTransferenciaCarteiraBaixa, "05", "05-LIQUIDAÇÃO SEM REGISTRO"},
    {TO::toRetornoLiquidado, "06", "06-LIQUIDAÇÃO NORMAL"},
    {TO::toRetornoBaixaTransferenciaParaDesconto, "07", ""},
    {TO::toRetornoBaixaSimples, "09", "09-BAIXA DE TÍTULO"},
    {TO::toRetornoBaixaSolicitada, "10", "10-BAIXA SOLICITADA"},
    {TO::toRetornoTituloEmSer, "11", "11-TÍTULOS EM SER"},
    {TO::toRetornoAbatimentoConcedido, "12", "12-ABATIMENTO CONCEDIDO"},
    {TO::toRetornoAbatimentoCancelado, "13", "13-ABATIMENTO CANCELADO"},
    {TO::toRetornoVencimentoAlterado, "14", "14-ALTERAÇÃO DE VENCIMENTO"},
    {TO::toRetornoLiquidadoEmCartorio, "15", "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {TO::toRetornoRecebimentoInstrucaoProtestar, "19", "19-CONFIRMAÇÃO INSTRUÇÃO PROTESTO"},
    {TO::toRetornoDebitoEmConta, "20", "20-DÉBITO EM CONTA"},
    {TO::toRetornoNomeSacadoAlterado, "21", "21-ALTERAÇÃO DE NOME DO SACADO"},
    {TO::toRetornoEnderecoSacadoAlterado, "22", "22-ALTERAÇÃO DE ENDEREÇO SACADO"},
    {TO::toRetornoEncaminhadoACartorio, "23", "23-ENCAMINHADO A PROTESTO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24", "24-SUSTAR PROTESTO"},
    {TO::toRetornoBaixaPorProtesto, "25", "25-BAIXADO E PROTESTADO"},
    {TO::toRetornoInstrucaoRejeitada, "26", "26-INSTRUÇÃO REJEITADA"},
    {TO::toRetornoDadosAlterados, "27", "27-CONFIRMAÇÃO ALTERAÇÃO DADOS"},
    {TO::toRetornoDebitoTarifas, "28", "28-DÉBITO DE TARIFAS/CUSTAS"},
    {TO::toRetornoAlteracaoDadosRejeitados, "30", "30-ALTERAÇÃO DADOS REJEITADA"},
    {TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca, "48",
     "48-CONFIRMAÇÃO INSTR. TRANSFERENCIA DE CARTEIRA"},
    {TO::toRetornoDespesasProtesto, "96", "96-DESPESAS DE PROTESTO"},
    {TO::toRetornoDespesasSustacaoProtesto, "97", "97-DESPESAS DE SUSTAÇÃO DE PROTESTO"},
    {TO::toRetornoDebitoCustasAntecipadas, "98", "98-DESPESAS DE CUSTAS ANTECIPADAS"},
};

// Linear scan that returns a reference into constexpr storage. The string_views therefore stay
// valid for the whole run, and callers copy them into std::string only when they return.
const TipoCodigo& LinhaDoTipo(TO tipo) {
  for (const auto& l : kCodigos)
    if (l.tipo == tipo) return l;
  // The code and the text both come through this one function, so an unlisted type always yields
  // the pair "02" and "02-CONFIRMAÇÃO ENTRADA TÍTULO" together.
  return kEntradaConfirmada;
}

// Remittance code (as the CNAB 400 details number the commands) to command.
constexpr CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {11, TO::toRemessaDispensarJuros},
    {12, TO::toRemessaAlterarDadosPagador},
    {31, TO::toRemessaOutrasOcorrencias},
    {34, TO::toRemessaBaixaporPagtoDiretoCedente},
};

// One row of a command-to-movement-code table. There is one table per layout because the two
// layouts number the same command differently. For example, toRemessaDispensarJuros is "13" in
// CNAB 240 and "11" in CNAB 400, and toRemessaAlterarDadosPagador is "23" against "12".
struct Movimento {
  TO tipo;
  // Two-digit text that is written into the remittance as it stands.
  std::string_view codigo;
};

// Movement codes of the CNAB 240 segments; any other command is "01".
constexpr Movimento kMovimento240[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaConcederDesconto, "07"},
    {TO::toRemessaCancelarDesconto, "08"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
    {TO::toRemessaCancelarInstrucaoProtesto, "11"},
    {TO::toRemessaAlterarJurosMora, "12"},
    {TO::toRemessaDispensarJuros, "13"},
    {TO::toRemessaAlterarMulta, "14"},
    {TO::toRemessaDispensarMulta, "15"},
    {TO::toRemessaAlterarPrazoLimiteRecebimento, "19"},
    {TO::toRemessaDispensarPrazoLimiteRecebimento, "20"},
    {TO::toRemessaAlterarDadosPagador, "23"},
    {TO::toRemessaOutrasOcorrencias, "31"},
    {TO::toRemessaAlterarOutrosDados, "31"},
};

// Movement codes of the CNAB 400 detail; any other command is "01".
constexpr Movimento kMovimento400[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaAlterarNumeroControle, "08"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
    {TO::toRemessaDispensarJuros, "11"},
    {TO::toRemessaAlterarDadosPagador, "12"},
    {TO::toRemessaOutrasOcorrencias, "31"},
    {TO::toRemessaAlterarOutrosDados, "31"},
    {TO::toRemessaBaixaporPagtoDiretoCedente, "34"},
};

// Templated on the array length so that both movement tables, which have different sizes, share
// one scan without decaying to pointers. The first matching row wins.
template <std::size_t N>
std::string_view ProcurarMovimento(const Movimento (&tabela)[N], TO tipo) {
  for (const auto& m : tabela)
    if (m.tipo == tipo) return m.codigo;
  // A string literal has static storage, so the returned view stays valid after the call.
  // toRemessaRegistrar appears in neither table, so registering a title always takes this path.
  return "01";
}

// A code with its text, shared by the rejection, channel and tariff tables. The same number means
// different things in each table: 9 is "Nosso Número Duplicado" among rejections, "Comandada
// Banco" among channels and "Custas de Sustação de Protesto" among tariffs. A motive can only be
// read once the occurrence type has chosen the table.
struct Motivo {
  int codigo;
  std::string_view descricao;
};

// Rejection motives of a refused entry, instruction or change (FEBRABAN
// numbering; the bank's A1 to A9 are 101 to 109, B1 to B5 201 to 205). 90 and
// 100 are not used.
constexpr Motivo kRejeicoes[] = {
    {0, "Outros Motivos"},
    {1, "Código do Banco Inválido"},
    {2, "Código do Registro Detalhe Inválido"},
    {3, "Código do Segmento Inválido"},
    {4, "Código de Movimento Não Permitido para Carteira"},
    {5, "Código de Movimento Inválido"},
    {6, "Tipo/Número de Inscrição do Beneficiário Inválidos"},
    {7, "Agência/Conta/DV Inválido"},
    {8, "Nosso Número Inválido"},
    {9, "Nosso Número Duplicado"},
    {10, "Carteira Inválida"},
    {11, "Forma de Cadastramento do Título Inválida"},
    {12, "Tipo de Documento Inválido"},
    {13, "Identificação da Emissão do Boleto Inválida"},
    {14, "Identificação da Distribuição do Boleto Inválida"},
    {15, "Características da Cobrança Incompatíveis"},
    {16, "Data de Vencimento Inválida"},
    {17, "Data de Vencimento Anterior à Data de Emissão"},
    {18, "Vencimento Fora do Prazo de Operação"},
    {19, "Título a Cargo de Bancos Correspondentes com Vencimento Inferior ao Prazo"},
    {20, "Valor do Título Inválido"},
    {21, "Espécie do Título Inválida"},
    {22, "Espécie do Título Não Permitida para a Carteira"},
    {23, "Aceite Inválido"},
    {24, "Data da Emissão Inválida"},
    {25, "Data da Emissão Posterior à Data de Entrada"},
    {26, "Código de Juros de Mora Inválido"},
    {27, "Valor/Taxa de Juros de Mora Inválido"},
    {28, "Código do Desconto Inválido"},
    {29, "Valor do Desconto Maior ou Igual ao Valor do Título"},
    {30, "Desconto a Conceder Não Confere"},
    {31, "Concessão de Desconto - Já Existe Desconto Anterior"},
    {32, "Valor do IOF Inválido"},
    {33, "Valor do Abatimento Inválido"},
    {34, "Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {35, "Valor do Abatimento a Conceder Não Confere"},
    {36, "Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {37, "Código para Protesto Inválido"},
    {38, "Prazo para Protesto Inválido"},
    {39, "Pedido de Protesto Não Permitido para o Título"},
    {40, "Título com Ordem de Protesto Emitida"},
    {41, "Pedido de Cancelamento/Sustação para Título sem Instrução de Protesto"},
    {42, "Código para Baixa/Devolução Inválido"},
    {43, "Prazo para Baixa/Devolução Inválido"},
    {44, "Código da Moeda Inválido"},
    {45, "Nome do Pagador Não Informado"},
    {46, "Tipo/Número de Inscrição do Pagador Inválidos"},
    {47, "Endereço do Pagador Não Informado"},
    {48, "CEP Inválido"},
    {49, "CEP sem Praça de Cobrança"},
    {50, "CEP Referente a um Banco Correspondente"},
    {51, "CEP Incompatível com a Unidade da Federação"},
    {52, "Unidade da Federação Inválida"},
    {53, "Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {54, "Sacador/Avalista Não Informado"},
    {55, "Nosso Número no Banco Correspondente Não Informado"},
    {56, "Código do Banco Correspondente Não Informado"},
    {57, "Código da Multa Inválido"},
    {58, "Data da Multa Inválida"},
    {59, "Valor/Percentual da Multa Inválido"},
    {60, "Movimento para Título Não Cadastrado"},
    {61, "Alteração da Agência Cobradora/DV Inválida"},
    {62, "Tipo de Impressão Inválido"},
    {63, "Entrada para Título já Cadastrado"},
    {64, "Número da Linha Inválido"},
    {65, "Código do Banco para Débito Inválido"},
    {66, "Agência/Conta/DV para Débito Inválido"},
    {67, "Dados para Débito Incompatíveis com a Identificação da Emissão do Boleto"},
    {68, "Débito Automático Agendado"},
    {69, "Débito Não Agendado - Erro nos Dados da Remessa"},
    {70, "Débito Não Agendado - Pagador Não Consta do Cadastro de Autorizante"},
    {71, "Débito Não Agendado - Beneficiário Não Autorizado pelo Pagador"},
    {72, "Débito Não Agendado - Beneficiário Não Participa da Modalidade Débito Automático"},
    {73, "Débito Não Agendado - Código de Moeda Diferente de Real"},
    {74, "Débito Não Agendado - Data de Vencimento Inválida"},
    {75, "Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
    {76, "Débito Não Agendado - Tipo/Número de Inscrição do Debitado Inválido"},
    {77, "Transferência para Desconto Não Permitida para a Carteira do Título"},
    {78, "Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {79, "Data de Juros de Mora Inválida"},
    {80, "Data do Desconto Inválida"},
    {81, "Tentativas de Débito Esgotadas - Baixado"},
    {82, "Tentativas de Débito Esgotadas - Pendente"},
    {83, "Limite Excedido"},
    {84, "Número de Autorização Inexistente"},
    {85, "Título com Pagamento Vinculado"},
    {86, "Seu Número Inválido"},
    {87, "E-mail/SMS Enviado"},
    {88, "E-mail Lido"},
    {89, "E-mail/SMS Devolvido - Endereço de E-mail ou Número do Celular Incorreto"},
    {91, "E-mail/Número do Celular do Pagador Não Informado"},
    {92, "Pagador Optante por Boleto Eletrônico - E-mail Não Enviado"},
    {93, "Código de Emissão do Boleto Não Permite Envio de E-mail"},
    {94, "Código da Carteira Inválido para Envio de E-mail"},
    {95, "Contrato Não Permite o Envio de E-mail"},
    {96, "Número de Contrato Inválido"},
    {97, "Rejeição da Alteração do Prazo Limite de Recebimento"},
    {98, "Rejeição de Dispensa de Prazo Limite de Recebimento"},
    {99, "Rejeição da Alteração do Número do Título Dado pelo Beneficiário"},
    {101, "Rejeição da Alteração do Número de Controle do Participante"},
    {102, "Rejeição da Alteração dos Dados do Pagador"},
    {103, "Rejeição da Alteração dos Dados do Sacador/Avalista"},
    {104, "Pagador DDA"},
    {105, "Registro Rejeitado – Título já Liquidado"},
    {106, "Código do Convenente Inválido ou Encerrado"},
    {107, "Título já se Encontra na Situação Pretendida"},
    {108, "Valor do Abatimento Inválido para Cancelamento"},
    {109, "Não autoriza pagamento parcial"},
    {201, "Autoriza recebimento parcial"},
    {202, "Valor Nominal do Título Conflitante"},
    {203, "Tipo de Pagamento Inválido"},
    {204, "Valor Máximo/Percentual Inválido"},
    {205, "Valor Mínimo/Percentual Inválido"},
};

// Channels of a liquidation, and how a title was written off.
constexpr Motivo kCanais[] = {
    {1, "Por Saldo"},
    {2, "Por Conta"},
    {3, "Liquidação no Guichê de Caixa em Dinheiro"},
    {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"},
    {6, "Por Meio Eletrônico"},
    {7, "Após Feriado Local"},
    {8, "Em Cartório"},
    {9, "Comandada Banco"},
    {10, "Comandada Cliente Arquivo"},
    {11, "Comandada Cliente On-line"},
    {12, "Decurso Prazo - Cliente"},
    {13, "Decurso Prazo - Banco"},
    {14, "Protestado"},
    {15, "Título Excluído"},
    {30, "Liquidação no Guichê de Caixa em Cheque"},
    {31, "Liquidação em banco correspondente"},
    {32, "Liquidação Terminal de Auto-Atendimento"},
    {33, "Liquidação na Internet (Home banking)"},
    {34, "Liquidado Office Banking"},
    {35, "Liquidado Correspondente em Dinheiro"},
    {36, "Liquidado Correspondente em Cheque"},
    {37, "Liquidado por meio de Central de Atendimento (Telefone)"},
};

// Tariffs and costs of a debit of tariffs.
constexpr Motivo kTarifas[] = {
    {1, "Tarifa de Extrato de Posição"},
    {2, "Tarifa de Manutenção de Título Vencido"},
    {3, "Tarifa de Sustação"},
    {4, "Tarifa de Protesto"},
    {5, "Tarifa de Outras Instruções"},
    {6, "Tarifa de Outras Ocorrências"},
    {7, "Tarifa de Envio de Duplicata ao Pagador"},
    {8, "Custas de Protesto"},
    {9, "Custas de Sustação de Protesto"},
    {10, "Custas de Cartório Distribuidor"},
    {11, "Custas de Edital"},
    {12, "Tarifa Sobre Devolução de Título Vencido"},
    {13, "Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "Tarifa Sobre Reapresentação Automática"},
    {15, "Tarifa Sobre Rateio de Crédito"},
    {16, "Tarifa Sobre Informações Via Fax"},
    {17, "Tarifa Sobre Prorrogação de Vencimento"},
    {18, "Tarifa Sobre Alteração de Abatimento/Desconto"},
    {19, "Tarifa Sobre Arquivo mensal (Em Ser)"},
    {20, "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
};

// The group of motive texts an occurrence type reads its motives in.
struct Grupo {
  // The occurrence type whose motives are read from this group. find_if stops at the first row for
  // a type, so only one group per type can take effect.
  TO tipo;
  // A span over a whole table, built at compile time from the array, so the table's length travels
  // with it and the motive scan needs no separate count.
  std::span<const Motivo> motivos;
};

// Four types read rejection motives, five read liquidation and write-off channels, and only the
// tariff debit reads tariffs. Any type without a row here gets no motive text at all.
constexpr Grupo kGrupos[] = {
    {TO::toRetornoAlteracaoDadosRejeitados, kRejeicoes},
    {TO::toRetornoInstrucaoRejeitada, kRejeicoes},
    {TO::toRetornoRegistroConfirmado, kRejeicoes},
    {TO::toRetornoRegistroRecusado, kRejeicoes},
    {TO::toRetornoBaixaPorProtesto, kCanais},
    {TO::toRetornoBaixaSimples, kCanais},
    {TO::toRetornoLiquidado, kCanais},
    {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, kCanais},
    {TO::toRetornoTransferenciaCarteira, kCanais},
    {TO::toRetornoDebitoTarifas, kTarifas},
};

}  // namespace

// Return codes that refuse an instruction, the same in both layouts:
// "26-INSTRUÇÃO REJEITADA", "30-ALTERAÇÃO DADOS REJEITADA". Not "03", the
// entry's refusal, nor "24", which the bank names "SUSTAR PROTESTO".
namespace {
using R = TBolRecusaInstrucao;
// Pairs each refusing return code with the kind of instruction it refuses: 26 refuses an
// instruction and 30 refuses a data change.
constexpr TBolCodigoRecusa kRecusas[] = {
    {26, R::riInstrucao},
    {30, R::riAlteracao},
};
}  // namespace

// Both halves of the result are built from the same array, because CNAB 240 and CNAB 400 share
// these return codes.
TBolRecusasDoLayout TBolBancoob::RecusasInstrucao() const { return {kRecusas, kRecusas}; }

TBolTipoOcorrencia TBolBancoob::CodOcorrenciaToTipo(int CodOcorrencia) {
  // Scans kRetorno from the top and returns the first row whose code matches. Several codes share
  // a type: 19 and 21 both give toRetornoRecebimentoInstrucaoProtestar, 40, 42 and 43 all give
  // toRetornoRecebimentoInstrucaoAlterarTipoCobranca, and 3 and 99 both give
  // toRetornoRegistroRecusado. A code absent from the table, such as 16, falls through to the line
  // below.
  for (const auto& l : kRetorno)
    if (l.codigo == CodOcorrencia) return l.tipo;
  // Also reached for 0, for negative codes and for any code above 99.
  return TO::toRetornoOutrasOcorrencias;
}

// The round trip is not the identity. Code 21 maps to toRetornoRecebimentoInstrucaoProtestar,
// which comes back here as "19"; code 99 maps to toRetornoRegistroRecusado, which comes back as
// "03".
std::string TBolBancoob::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  return std::string(LinhaDoTipo(TipoOcorrencia).codigo);
}

// Reads the same row as TipoOcorrenciaToCod, so the text always begins with the code that function
// returns.
std::string TBolBancoob::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  return std::string(LinhaDoTipo(TipoOcorrencia).descricao);
}

// Works in two steps: the occurrence type chooses the table through kGrupos, then the motive code
// is looked up in that table alone. Worked example: (toRetornoLiquidado, 4) gives "Compensação
// Eletrônica" from the channels, while (toRetornoRegistroRecusado, 4) gives "Código de Movimento
// Não Permitido para Carteira" from the rejections.
std::string TBolBancoob::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) {
  const auto grupo = std::find_if(std::begin(kGrupos), std::end(kGrupos),
                                  [&](const Grupo& g) { return g.tipo == TipoOcorrencia; });
  // A type with no group, such as toRetornoTituloEmSer, returns an empty string rather than the
  // "Outros Motivos" text. This lets callers tell "no motives for this type" apart from "unknown
  // motive".
  if (grupo == std::end(kGrupos)) return {};
  // Code 0 in the rejection group matches its own "Outros Motivos" row directly, without the
  // padded form below.
  for (const auto& m : grupo->motivos)
    if (m.codigo == CodMotivo) return std::string(m.descricao);
  // Two digits at least: a code of three (a 1xx rejection) keeps all three.
  const std::string codigo = IntToStr(CodMotivo);
  // Worked examples: channel code 0 is not in kCanais and becomes "00 - Outros Motivos"; channel
  // code 25 becomes "25 - Outros Motivos"; rejection code 90, left out of kRejeicoes, becomes "90
  // - Outros Motivos"; and code 150 stays "150 - Outros Motivos".
  return (codigo.size() < 2 ? PadLeft(codigo, 2, '0') : codigo) + " - Outros Motivos";
}

// Reads CNAB 400 remittance codes. Every code in kRemessa gives back the same code through
// CodigoMovimento400: for example, 11 maps to toRemessaDispensarJuros, which returns "11". Through
// CodigoMovimento240 the same command gives "13".
TBolTipoOcorrencia TBolBancoob::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  for (const auto& l : kRemessa)
    if (l.codigo == CodOcorrencia) return l.tipo;
  // Any unlisted code, including 1, is taken as a request to register the title, which then writes
  // back as "01" in either layout.
  return TO::toRemessaRegistrar;
}

// Some commands exist only in this layout: toRemessaConcederDesconto is "07" here but "01" through
// CodigoMovimento400. Both toRemessaOutrasOcorrencias and toRemessaAlterarOutrosDados write "31",
// so the code alone cannot tell them apart on the way back.
std::string_view TBolBancoob::CodigoMovimento240(TBolTipoOcorrencia TipoOcorrencia) {
  return ProcurarMovimento(kMovimento240, TipoOcorrencia);
}

// toRemessaAlterarNumeroControle ("08") and toRemessaBaixaporPagtoDiretoCedente ("34") have codes
// only here. The CNAB 240 table has no row for either, so there they come out as "01".
std::string_view TBolBancoob::CodigoMovimento400(TBolTipoOcorrencia TipoOcorrencia) {
  return ProcurarMovimento(kMovimento400, TipoOcorrencia);
}

}  // namespace bol
