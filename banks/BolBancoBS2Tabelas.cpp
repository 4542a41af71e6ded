// Banco BS2 (218): remittance command codes (those a detail is written with,
// and those a remittance code is read as), return occurrence codes with their
// types and texts, and rejection motives by occurrence type. Every table is
// data; the functions below only look rows up.
#include "banks/BolBancoBS2.h"
#include "banks/BolBancoComum.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// ---------------------------------------------------------------------------
// Remittance commands

struct Comando {
  // Occurrence type a remittance instruction is asked for; CodigoComandoRemessa compares its
  // argument against this field, row by row.
  TO tipo;
  // Two-character command code written as is at positions 110-111. It views a string literal,
  // which has static storage duration, so the view CodigoComandoRemessa returns stays valid after
  // the call.
  std::string_view codigo;
};

// Written at positions 110-111 of a detail; any other command is "01".
constexpr Comando kComandosDetalhe[] = {
    {TO::toRemessaRegistrar, "01"},
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaAlterarSeuNumero, "08"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaNaoProtestar, "10"},
    {TO::toRemessaSustarProtestoBaixarTitulo, "18"},
    {TO::toRemessaSustarProtestoManterCarteira, "19"},
    {TO::toRemessaAlterarOutrosDados, "31"},
};

// A remittance code read back as a command; any other code is a registration.
struct CodigoComando {
  // Numeric command code as read from a remittance. Because it is compared as an int, a field "02"
  // converted to 2 matches the row {2, ...}; leading zeros play no part.
  int codigo;
  // Type CodOcorrenciaToTipoRemessa returns when codigo matches.
  TO tipo;
};

// Lookup table for CodOcorrenciaToTipoRemessa, kept apart from kComandosDetalhe and looked up only
// by number. Code 1 has no row and falls to the registration default. Codes such as 7, 11, 30 or
// 47 appear here but not in kComandosDetalhe. Example: 31 gives toRemessaOutrasAlteracoes, 3 gives
// toRemessaRegistrar.
constexpr CodigoComando kCodigosRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarUsoEmpresa},
    {8, TO::toRemessaAlterarSeuNumero},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaCancelarInstrucaoProtesto},
    {11, TO::toRemessaProtestoFinsFalimentares},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {30, TO::toRemessaExcluirSacadorAvalista},
    {31, TO::toRemessaOutrasAlteracoes},
    {34, TO::toRemessaBaixaporPagtoDiretoCedente},
    {35, TO::toRemessaCancelarInstrucao},
    {37, TO::toRemessaAlterarVencimentoSustarProtesto},
    {38, TO::toRemessaCedenteDiscordaSacado},
    {47, TO::toRemessaCedenteSolicitaDispensaJuros},
};

// ---------------------------------------------------------------------------
// Return occurrences: any other code is toTipoOcorrenciaNenhum, and a type
// not listed reads as the confirmed entry. The texts keep the bank's
// typographic dashes and quotes.

struct Ocorrencia {
  // Bank's numeric return code. CodOcorrenciaToTipo matches it against an int, and
  // TipoOcorrenciaToCod turns it back into two characters.
  int codigo;
  // Type the code maps to. Within kOcorrencias each type appears in one row only, so
  // OcorrenciaDoTipo finds at most one match.
  TO tipo;
  // Description returned by TipoOcorrenciaToDescricao. Each text starts with its own two-digit
  // code, so callers get code and text in one string.
  std::string_view texto;
};

// Named on its own so the same object is both the first row of kOcorrencias and the fallback of
// OcorrenciaDoTipo. Any type without a row therefore answers code "02" and the text "02 - Entrada
// Confirmada".
constexpr Ocorrencia kEntradaConfirmada{2, TO::toRetornoRegistroConfirmado, "02 - Entrada Confirmada"};
// 17 rows with distinct codes and distinct types, so the code-to-type lookup and the type-to-row
// lookup are each one-to-one inside the table. Codes 1, 4, 5, 7, 8, 17, 18 and 23 to 98 except 33
// have no row. CodOcorrenciaToTipo maps them to toTipoOcorrenciaNenhum.
constexpr Ocorrencia kOcorrencias[] = {
    kEntradaConfirmada,
    {3, TO::toRetornoRegistroRecusado, "03 - Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06 - Liquidação Normal"},
    {9, TO::toRetornoBaixaManualConfirmada, "09 - Baixado automaticamente"},
    {10, TO::toRetornoBaixaAutomatica, "10 - Baixado Conforme Instrução da Agência"},
    {11, TO::toRetornoBaixaPorProtesto, "11 - Baixado por ter sido protestado"},
    {12, TO::toRetornoAbatimentoConcedido, "12 - Abatimento concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13 - Abatimento cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14 - Vencimento alterado"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15 - Liquidação em cartório"},
    {16, TO::toRetornoLiquidadoPorConta, "16 - Liquidação por compensação (pago em outro banco)"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19 - Confirmação de recebimento de instrução de protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20 – Confirmação de recebimento de instrução de “Sustar Protesto”"},
    {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar,
     "21 – Confirmação de recebimento de instrução “Não Protestar”"},
    {22, TO::toRetornoAlteracaoSeuNumero, "22 - Alteração do campo “Seu número”"},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados,
     "33 – Confirmação de pedido de alteração de “Outros Dados”"},
    {99, TO::toRetornoInstrucaoRejeitada, "99 - Instrução rejeitada"},
};

// Linear scan from the top, returning the first row whose type matches. The result refers to a
// constexpr object of static storage, so the reference outlives the call and the callers copy from
// it.
const Ocorrencia& OcorrenciaDoTipo(TO tipo) {
  // Only 17 rows, so a plain scan is enough; no index or map is built.
  for (const Ocorrencia& o : kOcorrencias)
    if (o.tipo == tipo) return o;
  // Fallback, for example for toRetornoAlegacaoDoSacado, which has motives in kMotivos but no
  // occurrence row: TipoOcorrenciaToCod then answers "02" and TipoOcorrenciaToDescricao "02 -
  // Entrada Confirmada".
  return kEntradaConfirmada;
}

// ---------------------------------------------------------------------------
// Rejection motives, by occurrence type. toRetornoEntradaRejeitadaCarne
// shares the rows of toRetornoRegistroRecusado.

struct Motivo {
  // Occurrence type the motive belongs to; the same motive number means different things under
  // different types.
  TO tipo;
  // Motive number, from one digit (1) to four (3483) within the same table. It is compared as an
  // int, so the caller's conversion decides how leading zeros are dropped.
  int codigo;
  // Motive text in upper case, returned as a new std::string by CodMotivoRejeicaoToDescricao.
  std::string_view texto;
};

// The key is the pair (tipo, codigo), not the code alone. For example, code 6 reads "ALTERAÇÃO NÃO
// PERMITIDA PARA O TÍTULO" under toRetornoAlteracaoDadosRejeitados but "TÍTULO JÁ BAIXADO" under
// toRetornoBaixaRejeitada. Rows are grouped by type only for reading; the search needs both fields
// to match, so group order does not change any result.
constexpr Motivo kMotivos[] = {
    {TO::toRetornoRegistroConfirmado, 1, "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},

    {TO::toRetornoAlegacaoDoSacado, 1313, "SOLICITA A PRORROGAÇÃO DO VENCIMENTO E NOVO BOLETO"},
    {TO::toRetornoAlegacaoDoSacado, 1321, "NÃO RECONHECE A COMPRA"},
    {TO::toRetornoAlegacaoDoSacado, 1339, "MERCADORIA NÃO RECEBIDA"},
    {TO::toRetornoAlegacaoDoSacado, 1347, "MERCADORIA RECEBIDA COM DEFEITO"},
    {TO::toRetornoAlegacaoDoSacado, 1354, "MERCADORIA EM DESACORDO COM O PEDIDO"},
    {TO::toRetornoAlegacaoDoSacado, 1362, "MERCADORIA DEVOLVIDA"},
    {TO::toRetornoAlegacaoDoSacado, 1370, "SERVIÇO NÃO PRESTADO"},
    {TO::toRetornoAlegacaoDoSacado, 1388, "SERVIÇO EM DESACORDO COM O CONTRATADO"},
    {TO::toRetornoAlegacaoDoSacado, 1396, "VALOR EM DESACORDO COM O COMBINADO"},
    {TO::toRetornoAlegacaoDoSacado, 1404, "VENCIMENTO EM DESACORDO COM O COMBINADO"},
    {TO::toRetornoAlegacaoDoSacado, 1412, "TÍTULO JÁ PAGO"},
    {TO::toRetornoAlegacaoDoSacado, 1420, "PAGAMENTO FEITO DIRETAMENTE AO BENEFICIÁRIO"},
    {TO::toRetornoAlegacaoDoSacado, 1438, "DESCONTO OU ABATIMENTO NÃO CONCEDIDO"},
    {TO::toRetornoAlegacaoDoSacado, 1446, "JUROS OU MULTA INDEVIDOS"},
    {TO::toRetornoAlegacaoDoSacado, 1453, "DESCONHECE O BENEFICIÁRIO"},
    {TO::toRetornoAlegacaoDoSacado, 1461, "DADOS DO PAGADOR INCORRETOS"},
    {TO::toRetornoAlegacaoDoSacado, 1479, "PAGADOR EM RECUPERAÇÃO JUDICIAL"},
    {TO::toRetornoAlegacaoDoSacado, 1487, "PAGADOR FALECIDO"},
    {TO::toRetornoAlegacaoDoSacado, 1495, "SOLICITA O CANCELAMENTO DO TÍTULO"},
    {TO::toRetornoAlegacaoDoSacado, 1503, "AGUARDA CONTATO DO BENEFICIÁRIO"},
    {TO::toRetornoAlegacaoDoSacado, 1719, "PEDIDO CANCELADO"},
    {TO::toRetornoAlegacaoDoSacado, 1727, "COMPRA EM DUPLICIDADE"},
    {TO::toRetornoAlegacaoDoSacado, 1735, "NOTA FISCAL NÃO RECEBIDA"},
    {TO::toRetornoAlegacaoDoSacado, 1750, "NOTA FISCAL COM DADOS INCORRETOS"},
    {TO::toRetornoAlegacaoDoSacado, 1768, "PAGARÁ EM DATA POSTERIOR"},
    {TO::toRetornoAlegacaoDoSacado, 1776, "PAGARÁ PARCIALMENTE"},
    {TO::toRetornoAlegacaoDoSacado, 1784, "DIVERGÊNCIA DE PREÇO"},
    {TO::toRetornoAlegacaoDoSacado, 1792, "DIVERGÊNCIA DE QUANTIDADE"},
    {TO::toRetornoAlegacaoDoSacado, 1800, "ENTREGA FORA DO PRAZO"},
    {TO::toRetornoAlegacaoDoSacado, 1818, "PRODUTO EM GARANTIA"},
    {TO::toRetornoAlegacaoDoSacado, 1826, "OUTRAS ALEGAÇÕES DO PAGADOR"},

    {TO::toRetornoAlteracaoDadosRejeitados, 2, "CÓDIGO DO REGISTRO DETALHE INVÁLIDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 4, "CÓDIGO DE OCORRÊNCIA NÃO PERMITIDO PARA A CARTEIRA"},
    {TO::toRetornoAlteracaoDadosRejeitados, 5, "CÓDIGO DE OCORRÊNCIA NÃO NUMÉRICO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 6, "ALTERAÇÃO NÃO PERMITIDA PARA O TÍTULO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 8, "NOSSO NÚMERO INVÁLIDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 9, "NOSSO NÚMERO DUPLICADO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 11, "VENCIMENTO ANTERIOR À DATA DE EMISSÃO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 13, "VALOR DO TÍTULO INVÁLIDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 16, "NOVA DATA DE VENCIMENTO INVÁLIDA"},
    {TO::toRetornoAlteracaoDadosRejeitados, 21, "ESPÉCIE DO TÍTULO INVÁLIDA"},
    {TO::toRetornoAlteracaoDadosRejeitados, 53, "TIPO DE INSCRIÇÃO DO PAGADOR INVÁLIDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 54, "NÚMERO DE INSCRIÇÃO DO PAGADOR INVÁLIDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 55, "NOME DO PAGADOR NÃO INFORMADO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 56, "ENDEREÇO DO PAGADOR NÃO INFORMADO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 57, "CEP DO PAGADOR INVÁLIDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 60, "CIDADE DO PAGADOR NÃO INFORMADA"},
    {TO::toRetornoAlteracaoDadosRejeitados, 61, "UF DO PAGADOR INVÁLIDA"},
    {TO::toRetornoAlteracaoDadosRejeitados, 66, "VALOR DO ABATIMENTO INVÁLIDO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 81, "DADOS NÃO CONFEREM COM O REGISTRO DO TÍTULO"},

    {TO::toRetornoBaixaRejeitada, 1, "TÍTULO NÃO ENCONTRADO"},
    {TO::toRetornoBaixaRejeitada, 4, "CÓDIGO DE OCORRÊNCIA NÃO PERMITIDO PARA A CARTEIRA"},
    {TO::toRetornoBaixaRejeitada, 5, "CÓDIGO DE OCORRÊNCIA NÃO NUMÉRICO"},
    {TO::toRetornoBaixaRejeitada, 6, "TÍTULO JÁ BAIXADO"},
    {TO::toRetornoBaixaRejeitada, 7, "TÍTULO JÁ LIQUIDADO"},
    {TO::toRetornoBaixaRejeitada, 8, "TÍTULO EM CARTÓRIO"},

    {TO::toRetornoChequeDevolvido, 11, "CHEQUE SEM FUNDOS - PRIMEIRA APRESENTAÇÃO"},
    {TO::toRetornoChequeDevolvido, 12, "CHEQUE SEM FUNDOS - SEGUNDA APRESENTAÇÃO"},
    {TO::toRetornoChequeDevolvido, 13, "CONTA ENCERRADA"},
    {TO::toRetornoChequeDevolvido, 14, "PRÁTICA ESPÚRIA"},
    {TO::toRetornoChequeDevolvido, 20, "FOLHA CANCELADA A PEDIDO DO CORRENTISTA"},
    {TO::toRetornoChequeDevolvido, 21, "CONTRAORDEM OU OPOSIÇÃO AO PAGAMENTO"},
    {TO::toRetornoChequeDevolvido, 22, "DIVERGÊNCIA OU INSUFICIÊNCIA DE ASSINATURA"},
    {TO::toRetornoChequeDevolvido, 23, "CHEQUE DE ÓRGÃO PÚBLICO SEM VISTO"},
    {TO::toRetornoChequeDevolvido, 24, "BLOQUEIO JUDICIAL OU DETERMINAÇÃO DO BANCO CENTRAL"},
    {TO::toRetornoChequeDevolvido, 25, "TALONÁRIO CANCELADO PELO BANCO SACADO"},
    {TO::toRetornoChequeDevolvido, 28, "CONTRAORDEM POR FURTO OU ROUBO"},
    {TO::toRetornoChequeDevolvido, 29, "RECEBIMENTO DO TALONÁRIO NÃO CONFIRMADO"},
    {TO::toRetornoChequeDevolvido, 30, "FURTO OU ROUBO DE MALOTES"},
    {TO::toRetornoChequeDevolvido, 31, "ERRO FORMAL DE PREENCHIMENTO"},
    {TO::toRetornoChequeDevolvido, 32, "IRREGULARIDADE DO CARIMBO DE COMPENSAÇÃO"},
    {TO::toRetornoChequeDevolvido, 33, "DIVERGÊNCIA DE ENDOSSO"},
    {TO::toRetornoChequeDevolvido, 34, "APRESENTADO POR BANCO DIFERENTE DO CRUZAMENTO"},
    {TO::toRetornoChequeDevolvido, 35, "CHEQUE FRAUDADO OU ADULTERADO"},
    {TO::toRetornoChequeDevolvido, 36, "CHEQUE COM MAIS DE UM ENDOSSO"},
    {TO::toRetornoChequeDevolvido, 40, "MOEDA INVÁLIDA"},
    {TO::toRetornoChequeDevolvido, 41, "APRESENTADO A BANCO QUE NÃO O SACADO"},
    {TO::toRetornoChequeDevolvido, 42, "CHEQUE NÃO COMPENSÁVEL NA SESSÃO"},
    {TO::toRetornoChequeDevolvido, 43, "DEVOLVIDO ANTES, NÃO PASSÍVEL DE REAPRESENTAÇÃO"},
    {TO::toRetornoChequeDevolvido, 44, "CHEQUE PRESCRITO"},
    {TO::toRetornoChequeDevolvido, 45, "EMITENTE OBRIGADO A USAR ORDEM BANCÁRIA"},
    {TO::toRetornoChequeDevolvido, 48, "ACIMA DO LIMITE SEM IDENTIFICAÇÃO DO BENEFICIÁRIO"},
    {TO::toRetornoChequeDevolvido, 49, "REMESSA NULA OU CHEQUE EM DUPLICIDADE"},

    {TO::toRetornoCobrancaContratual, 16, "ABATIMENTO OU ALTERAÇÃO DO VALOR DO TÍTULO"},
    {TO::toRetornoCobrancaContratual, 40, "PRORROGAÇÃO DO VENCIMENTO"},
    {TO::toRetornoCobrancaContratual, 41, "ALTERAÇÃO DOS DADOS DO PAGADOR"},
    {TO::toRetornoCobrancaContratual, 42, "PEDIDO DE BAIXA"},

    {TO::toRetornoRegistroRecusado, 3, "CÓDIGO DA OCORRÊNCIA INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 4, "CÓDIGO DE OCORRÊNCIA NÃO PERMITIDO PARA A CARTEIRA"},
    {TO::toRetornoRegistroRecusado, 5, "CÓDIGO DE OCORRÊNCIA NÃO NUMÉRICO"},
    {TO::toRetornoRegistroRecusado, 7, "AGÊNCIA/CONTA/DÍGITO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 8, "NOSSO NÚMERO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 9, "NOSSO NÚMERO DUPLICADO"},
    {TO::toRetornoRegistroRecusado, 10, "CARTEIRA INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 11, "FORMA DE CADASTRAMENTO DO TÍTULO INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 12, "TIPO DE DOCUMENTO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 13, "IDENTIFICAÇÃO DA EMISSÃO DO BOLETO INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 14, "IDENTIFICAÇÃO DA DISTRIBUIÇÃO DO BOLETO INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 15, "CARACTERÍSTICAS DA COBRANÇA INCOMPATÍVEIS"},
    {TO::toRetornoRegistroRecusado, 18, "VENCIMENTO FORA DO PRAZO DE OPERAÇÃO"},
    {TO::toRetornoRegistroRecusado, 19, "DATA DE VENCIMENTO INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 21, "ESPÉCIE DO TÍTULO INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 22, "ESPÉCIE NÃO PERMITIDA PARA A CARTEIRA"},
    {TO::toRetornoRegistroRecusado, 26, "CÓDIGO DE JUROS DE MORA INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 27, "VALOR OU TAXA DE JUROS DE MORA INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 29, "DESCONTO MAIOR OU IGUAL AO VALOR DO TÍTULO"},
    {TO::toRetornoRegistroRecusado, 30, "DESCONTO A CONCEDER NÃO CONFERE"},
    {TO::toRetornoRegistroRecusado, 31, "CONCESSÃO DE DESCONTO NÃO PERMITIDA"},
    {TO::toRetornoRegistroRecusado, 35, "VALOR DO ABATIMENTO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 36, "CONCESSÃO DE ABATIMENTO NÃO PERMITIDA"},
    {TO::toRetornoRegistroRecusado, 37, "CÓDIGO PARA PROTESTO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 42, "CÓDIGO PARA BAIXA OU DEVOLUÇÃO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 52, "TIPO DE INSCRIÇÃO DO PAGADOR INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 53, "NÚMERO DE INSCRIÇÃO DO PAGADOR INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 54, "NOME DO PAGADOR NÃO INFORMADO"},
    {TO::toRetornoRegistroRecusado, 55, "ENDEREÇO DO PAGADOR NÃO INFORMADO"},
    {TO::toRetornoRegistroRecusado, 56, "CEP DO PAGADOR INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 57, "CIDADE DO PAGADOR NÃO INFORMADA"},
    {TO::toRetornoRegistroRecusado, 60, "UF DO PAGADOR INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 61, "BAIRRO DO PAGADOR NÃO INFORMADO"},
    {TO::toRetornoRegistroRecusado, 63, "ENTRADA PARA TÍTULO JÁ CADASTRADO"},
    {TO::toRetornoRegistroRecusado, 64, "ENTRADA INVÁLIDA PARA COBRANÇA CAUCIONADA"},
    {TO::toRetornoRegistroRecusado, 65, "LIMITE EXCEDIDO"},
    {TO::toRetornoRegistroRecusado, 66, "NÚMERO DE AUTORIZAÇÃO INEXISTENTE"},
    {TO::toRetornoRegistroRecusado, 67, "DÉBITO AUTOMÁTICO AGENDADO"},
    {TO::toRetornoRegistroRecusado, 68, "DÉBITO NÃO AGENDADO - ERRO NOS DADOS DA REMESSA"},
    {TO::toRetornoRegistroRecusado, 69, "DÉBITO NÃO AGENDADO - PAGADOR SEM AUTORIZAÇÃO CADASTRADA"},
    {TO::toRetornoRegistroRecusado, 70, "DÉBITO NÃO AGENDADO - BENEFICIÁRIO NÃO AUTORIZADO PELO PAGADOR"},
    {TO::toRetornoRegistroRecusado, 78, "DATA DE EMISSÃO INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 80, "TIPO DE INSCRIÇÃO DO SACADOR AVALISTA INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 81, "NÚMERO DE INSCRIÇÃO DO SACADOR AVALISTA INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 82, "NOME DO SACADOR AVALISTA NÃO INFORMADO"},
    {TO::toRetornoRegistroRecusado, 83, "VALOR DO IOF INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 84, "DATA DE MULTA INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 85, "PERCENTUAL DE MULTA INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 86, "SEU NÚMERO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 87, "NÚMERO DA REMESSA INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 90, "CONVÊNIO INVÁLIDO"},
    {TO::toRetornoRegistroRecusado, 91, "MODALIDADE INVÁLIDA"},
    {TO::toRetornoRegistroRecusado, 92, "BENEFICIÁRIO BLOQUEADO"},
    {TO::toRetornoRegistroRecusado, 93, "CONTA DO BENEFICIÁRIO ENCERRADA"},
    {TO::toRetornoRegistroRecusado, 94, "VALOR DO TÍTULO ABAIXO DO MÍNIMO"},
    {TO::toRetornoRegistroRecusado, 95, "VALOR DO TÍTULO ACIMA DO MÁXIMO"},
    {TO::toRetornoRegistroRecusado, 96, "DIAS PARA PROTESTO INVÁLIDOS"},
    {TO::toRetornoRegistroRecusado, 97, "TÍTULO JÁ REGISTRADO NO BANCO"},
    {TO::toRetornoRegistroRecusado, 98, "TÍTULO REPETIDO NO ARQUIVO"},
    {TO::toRetornoRegistroRecusado, 99, "REGISTRO RECUSADO POR OUTROS MOTIVOS"},

    {TO::toRetornoInstrucaoCancelada, 1156, "NÃO PROTESTAR"},
    {TO::toRetornoInstrucaoCancelada, 2261, "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},

    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 1610, "DOCUMENTAÇÃO SOLICITADA AO BENEFICIÁRIO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3111, "SUSTAÇÃO JUDICIAL DE PROTESTO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3228, "TÍTULO SEM ASSINATURA DO EMITENTE"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3244, "ENDEREÇO DO PAGADOR INSUFICIENTE"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3269, "PAGADOR NÃO LOCALIZADO PELO CARTÓRIO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3301, "TÍTULO PAGO EM CARTÓRIO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3319, "TÍTULO RETIRADO DO CARTÓRIO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3327, "SEM CARTÓRIO NA PRAÇA DO PAGADOR"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3335, "ESPÉCIE DE TÍTULO NÃO PROTESTÁVEL"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3343, "DATA DE VENCIMENTO INVÁLIDA PARA PROTESTO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3350, "VALOR INVÁLIDO PARA PROTESTO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3368, "CNPJ/CPF DO PAGADOR INVÁLIDO PARA PROTESTO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3376, "NOME DO PAGADOR INVÁLIDO PARA PROTESTO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3384, "CEP DO PAGADOR INVÁLIDO PARA PROTESTO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3392, "CUSTAS DE PROTESTO NÃO RECOLHIDAS"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3400, "PROTESTO PENDENTE DE DOCUMENTAÇÃO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3418, "TÍTULO JÁ PROTESTADO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3426, "TÍTULO COM INSTRUÇÃO DE NÃO PROTESTAR"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3434, "PRAZO PARA PROTESTO EXPIRADO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3442, "SUSTAÇÃO DE PROTESTO PENDENTE"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3459, "PROTESTO SUSTADO A PEDIDO DO BENEFICIÁRIO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3467, "PROTESTO CANCELADO PELO CARTÓRIO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3475, "IRREGULARIDADE NOS DADOS DO TÍTULO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3483, "PROTESTO REJEITADO POR OUTROS MOTIVOS"},

    {TO::toRetornoInstrucaoRejeitada, 1, "TÍTULO NÃO ENCONTRADO"},
    {TO::toRetornoInstrucaoRejeitada, 6, "TÍTULO JÁ BAIXADO"},
    {TO::toRetornoInstrucaoRejeitada, 9, "TÍTULO JÁ LIQUIDADO"},
    {TO::toRetornoInstrucaoRejeitada, 10, "TÍTULO EM CARTÓRIO"},
    {TO::toRetornoInstrucaoRejeitada, 14, "NOVA DATA DE VENCIMENTO INVÁLIDA"},
    {TO::toRetornoInstrucaoRejeitada, 15, "VALOR DO ABATIMENTO INVÁLIDO"},
    {TO::toRetornoInstrucaoRejeitada, 21, "INSTRUÇÃO NÃO PERMITIDA PARA A CARTEIRA"},
    {TO::toRetornoInstrucaoRejeitada, 22, "INSTRUÇÃO NÃO PERMITIDA PARA TÍTULO VENCIDO"},
    {TO::toRetornoInstrucaoRejeitada, 23, "INSTRUÇÃO JÁ SOLICITADA"},
    {TO::toRetornoInstrucaoRejeitada, 24, "ABATIMENTO MAIOR OU IGUAL AO VALOR DO TÍTULO"},
    {TO::toRetornoInstrucaoRejeitada, 25, "ABATIMENTO INEXISTENTE PARA CANCELAMENTO"},
    {TO::toRetornoInstrucaoRejeitada, 26, "DESCONTO NÃO PERMITIDO"},
    {TO::toRetornoInstrucaoRejeitada, 27, "DESCONTO INEXISTENTE PARA CANCELAMENTO"},
    {TO::toRetornoInstrucaoRejeitada, 28, "PRAZO PARA PROTESTO INVÁLIDO"},
    {TO::toRetornoInstrucaoRejeitada, 29, "TÍTULO SEM INSTRUÇÃO DE PROTESTO"},
    {TO::toRetornoInstrucaoRejeitada, 30, "SUSTAÇÃO DE PROTESTO NÃO PERMITIDA"},
    {TO::toRetornoInstrucaoRejeitada, 31, "ALTERAÇÃO DO SEU NÚMERO NÃO PERMITIDA"},
    {TO::toRetornoInstrucaoRejeitada, 32, "ALTERAÇÃO DE OUTROS DADOS NÃO PERMITIDA"},
    {TO::toRetornoInstrucaoRejeitada, 33, "DADOS DA INSTRUÇÃO INCOMPLETOS"},
    {TO::toRetornoInstrucaoRejeitada, 34, "VALOR DE JUROS INVÁLIDO"},
    {TO::toRetornoInstrucaoRejeitada, 35, "DATA DE JUROS INVÁLIDA"},
    {TO::toRetornoInstrucaoRejeitada, 36, "VALOR DE MULTA INVÁLIDO"},
    {TO::toRetornoInstrucaoRejeitada, 37, "DATA DE MULTA INVÁLIDA"},
};

using banco_comum::ComZeros;

}  // namespace

// ---------------------------------------------------------------------------

std::string_view TBolBancoBS2::CodigoComandoRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  // First row whose type matches wins. The 11 rows hold distinct types, so at most one can match.
  for (const Comando& c : kComandosDetalhe)
    if (c.tipo == TipoOcorrencia) return c.codigo;
  // Default for any type not listed, for example toRemessaAlterarUsoEmpresa or a return type
  // passed by mistake. It equals the code of the toRemessaRegistrar row, so such a detail is
  // written as a registration.
  return "01";
}

// Reads a remittance command number back as a type. The caller converts the two characters to int
// first, so "09" arrives as 9 and gives toRemessaProtestar.
TBolTipoOcorrencia TBolBancoBS2::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  // Scans kCodigosRemessa in order; its codes are distinct, so the first match is the only one.
  for (const CodigoComando& c : kCodigosRemessa)
    if (c.codigo == CodOcorrencia) return c.tipo;
  // Catch-all: 1, 0, 3, a negative number or any code not in the table is taken as a registration
  // rather than rejected.
  return TO::toRemessaRegistrar;
}

// Return codes that refuse an instruction (CNAB 400; the layout reads no
// CNAB 240): "99 - Instrução rejeitada".
namespace {
using R = TBolRecusaInstrucao;
// CNAB 400 return codes that mean the bank refused an instruction: only 99, the same code that
// kOcorrencias maps to toRetornoInstrucaoRejeitada with the text "99 - Instrução rejeitada".
constexpr TBolCodigoRecusa kRecusas400[] = {
    {99, R::riInstrucao},
};
}  // namespace

// First member is the CNAB 240 list, left empty because this layout reads no CNAB 240 return; the
// second is the CNAB 400 list above.
TBolRecusasDoLayout TBolBancoBS2::RecusasInstrucao() const { return {{}, kRecusas400}; }

// Maps a return occurrence number to its type, using the same table TipoOcorrenciaToCod uses in
// reverse. The CNAB 400 reader calls it with positions 110-111 of each detail: "06" gives
// toRetornoLiquidado, "15" gives toRetornoLiquidadoEmCartorio.
TBolTipoOcorrencia TBolBancoBS2::CodOcorrenciaToTipo(int CodOcorrencia) {
  // Linear scan of the 17 occurrence rows; codes are distinct, so at most one matches.
  for (const Ocorrencia& o : kOcorrencias)
    if (o.codigo == CodOcorrencia) return o.tipo;
  // Any code without a row, for example 7 or 0, maps to toTipoOcorrenciaNenhum rather than raising
  // an error, so the title is still read.
  return TO::toTipoOcorrenciaNenhum;
}

// Reverse of CodOcorrenciaToTipo for listed types: toRetornoLiquidado gives 6, padded to "06". A
// type with no row gets the fallback row's code, "02".
std::string TBolBancoBS2::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  // Every code in kOcorrencias is at most 99, so padding to width 2 with '0' always yields exactly
  // two characters: 2 becomes "02", 99 stays "99".
  return PadLeft(IntToStr(OcorrenciaDoTipo(TipoOcorrencia).codigo), 2, '0');
}

// Text of the row found by OcorrenciaDoTipo, copied into a new std::string. A type with no row
// gets "02 - Entrada Confirmada", the text of the fallback row.
std::string TBolBancoBS2::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  // Builds the std::string from the view's data and length, so the result owns its characters and
  // does not depend on the table's storage.
  return std::string(OcorrenciaDoTipo(TipoOcorrencia).texto);
}

// Looks a rejection motive up by occurrence type and motive number together. Either one matching
// alone is not enough, so a known code under the wrong type falls through to the generic text.
std::string TBolBancoBS2::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) {
  // toRetornoEntradaRejeitadaCarne has no rows of its own. It is swapped for
  // toRetornoRegistroRecusado before the search, so its code 19 reads "DATA DE VENCIMENTO
  // INVÁLIDA" like a refused registration.
  const TO tipo = TipoOcorrencia == TO::toRetornoEntradaRejeitadaCarne ? TO::toRetornoRegistroRecusado : TipoOcorrencia;
  // Full scan over all motive rows until both fields match. Pairs are unique, so the first match
  // is the only one.
  for (const Motivo& m : kMotivos)
    if (m.tipo == tipo && m.codigo == CodMotivo) return std::string(m.texto);
  // Fallback for any pair without a row: the code formatted by ComZeros with width 2, followed by
  // " - Outros Motivos". For example, toRetornoBaixaRejeitada with code 9 has no row and ends
  // here. So does every call whose type, such as toRetornoLiquidado, has no motive rows at all.
  return ComZeros(CodMotivo, 2) + " - Outros Motivos";
}

}  // namespace bol
