// Cresol family: return occurrence codes and their texts (a table per layout
// and one both layouts share), the CNAB 400 command codes, and the motive
// texts of the return details by occurrence type. Every table is data; the
// functions below only look rows up.
#include <algorithm>
#include <span>

#include "banks/BolBancoCresol.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// One row of an occurrence table: the code as an integer, the type it maps to, and a description
// that already starts with the two-digit code.
struct Ocorrencia {
  // Written without zero-fill; TipoOcorrenciaToCod pads it back to two digits, so 4 becomes "04".
  int codigo;
  // A type may appear in several rows. For example, toRetornoRecebimentoInstrucaoSustarProtesto is
  // code 46 in the CNAB 240 table and code 20 in the common one, so the reverse lookup depends on
  // which table is searched first.
  TO tipo;
  std::string_view descricao;
};

// Read only in CNAB 240 files.
constexpr Ocorrencia kOcorrencias240[] = {
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto,
     "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {15, TO::toRetornoBaixadoFrancoPagamento, "15-Franco de Pagamento"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {26, TO::toRetornoComandoRecusado, "26-Instrução Rejeitada"},
    {27, TO::toRetornoRecebimentoInstrucaoAlterarDados,
     "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {33, TO::toRetornoAcertoDadosRateioCredito, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, TO::toRetornoCancelamentoDadosRateio,
     "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {36, TO::toRetornoConfirmacaoEmailSMS, "36-Confirmação de Envio de E-mail/SMS"},
    {37, TO::toRetornoEmailSMSRejeitado, "37-Envio de E-mail/SMS Rejeitado"},
    {38, TO::toRetornoAlterarPrazoLimiteRecebimento,
     "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {39, TO::toRetornoDispensarPrazoLimiteRecebimento,
     "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {40, TO::toRetornoAlteracaoSeuNumero,
     "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {41, TO::toRetornoAcertoControleParticipante,
     "41-Confirmação da Alteração do Número Controle do Participante"},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado,
     "42-Confirmação da Alteração dos Dados do Pagador"},
    {43, TO::toRetornoAlterarSacadorAvalista, "43-Confirmação da Alteração dos Dados do Sacador/Avalista"},
    {44, TO::toRetornoChequeDevolvido, "44-Título Pago com Cheque Devolvido"},
    {45, TO::toRetornoChequeCompensado, "45-Título Pago com Cheque Compensado"},
    {46, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "46-Instrução para Cancelar Protesto Confirmada"},
    {47, TO::toRetornoProtestoImediatoFalencia,
     "47-Instrução para Protesto para Fins Falimentares Confirmada"},
    {48, TO::toRemessaTransferenciaCarteira,
     "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
    {49, TO::toRetornoTipoCobrancaAlterado, "49-Alteração de Contrato de Cobrança"},
    {50, TO::toRetornoChequePendenteCompensacao, "50-Título Pago com Cheque Pendente de Liquidação"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Pagador"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA não Reconhecido pelo Pagador"},
    {53, TO::toRetornoTituloDDARecusadoCIP, "53-Título DDA recusado pela CIP"},
    {54, TO::toRetornoBaixaTituloNegativadoSemProtesto,
     "54-Confirmação da Instrução de Baixa de Título Negativado sem Protesto"},
};

// Read only in CNAB 400 files.
constexpr Ocorrencia kOcorrencias400[] = {
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções da Agência"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoTituloPagoEmCheque, "16-Titulo Pago em Cheque - Vinculado"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoTituloPagamentoCancelado, "22-Titulo com Pagamento Cancelado"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada Rejeitada por CEP Irregular"},
    {25, TO::toRetornoProtestoImediatoFalencia,
     "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
    {27, TO::toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {32, TO::toRetornoComandoRecusado, "32-Instrução Rejeitada"},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, TO::toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção Carteira"},
    {40, TO::toRetornoEstornoPagamento, "40-Estorno de Pagamento"},
    {55, TO::toRetornoTituloSustadoJudicialmente, "55-Sustado Judicial"},
    {68, TO::toRetornoAcertoDadosRateioCredito, "68-Acerto dos Dados do Rateio de Crédito"},
    {69, TO::toRetornoCancelamentoDadosRateio, "69-Cancelamento dos Dados do Rateio"},
    {74, TO::toRetornoConfirmacaoPedidoExclNegativacao, "74-Confirmação Pedido de Exclusão de Negatativação"},
};

// Read in both layouts.
constexpr Ocorrencia kOcorrenciasComuns[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {9, TO::toRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {11, TO::toRetornoTituloEmSer, "11-Em Ser - Arquivo de Títulos Pendentes"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após baixa ou Título não registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {29, TO::toRetornoOcorrenciasDoSacado, "29-Ocorrências do Pagador"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
    {73, TO::toRetornoConfirmacaoRecebPedidoNegativacao, "73-Confirmação Recebimento Pedido de Negativação"},
};

// Only c240 selects the CNAB 240 table; every other layout value falls through to the CNAB 400
// one.
std::span<const Ocorrencia> TabelaDoLayout(TBolLayoutRemessa layout) {
  if (layout == TBolLayoutRemessa::c240) return kOcorrencias240;
  return kOcorrencias400;
}

// The row of a code, or of a type, in the layout's table first, then in the
// common one; null when neither has it.
template <class Igual>
const Ocorrencia* Procurar(TBolLayoutRemessa layout, Igual igual) {
  // The braced list fixes the search order: the layout's own table, then the common one. Their
  // codes do not overlap, so a code lookup finds at most one row. Code 15, for instance, is
  // toRetornoBaixadoFrancoPagamento under c240 and toRetornoLiquidadoEmCartorio otherwise, and it
  // is absent from the common table. A type lookup can still hit both tables and takes the
  // layout's row.
  for (const std::span<const Ocorrencia> t :
       {TabelaDoLayout(layout), std::span<const Ocorrencia>(kOcorrenciasComuns)})
    for (const Ocorrencia& o : t)
      if (igual(o)) return &o;
  // No row in either table satisfies the predicate; each caller supplies its own default for this
  // case.
  return nullptr;
}

// ---------------------------------------------------------------------------
// CNAB 400 command codes

struct Comando {
  // The remittance occurrence type the caller asks about. Each type appears in at most one row, so
  // the table's order does not matter.
  TO tipo;
  // The two-character code written to a CNAB 400 remittance, kept as text so the zero-fill is
  // already in place.
  std::string_view codigo;
};

// Looked up by type only, which is why the rows need not be sorted by code.
constexpr Comando kComandos400[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
    {TO::toRemessaCancelarInstrucaoProtesto, "11"},
    {TO::toRemessaAlterarNumeroControle, "08"},
    {TO::toRemessaOutrasOcorrencias, "31"},
    {TO::toRemessaAlterarControleParticipante, "07"},
    {TO::toRemessaTransferenciaCarteira, "23"},
    {TO::toRemessaDevTransferenciaCarteira, "24"},
    {TO::toRemessaProtestoFinsFalimentares, "03"},
    {TO::toRemessaAlterarValorTitulo, "20"},
};

// ---------------------------------------------------------------------------
// Motive texts

// A motive code as the file writes it and its text. A code of digits matches
// any code of the same integer value; a code with letters only itself.
struct Motivo {
  // One to three characters as the file writes them, for example "A", "G2" or "116". MesmoCodigo
  // decides whether a file code matches this one.
  std::string_view codigo;
  // The full text returned to the caller, including its own code prefix.
  std::string_view texto;
};

// Entries, refusals and rejected instructions or changes.
constexpr Motivo kRegistro[] = {
    {"00", "00-Ocorrência aceita, entrada confirmada"},
    {"01", "01-Código do Banco Inválido"},
    {"02", "02-Código do Registro Detalhe Inválido"},
    {"03", "03-Código do Segmento Inválido"},
    {"04", "04-Código de Movimento Não Permitido para Carteira"},
    {"05", "05-Código de Movimento Inválido"},
    {"06", "06-Tipo/Número de Inscrição do Cedente Inválidos"},
    {"07", "07-Agência/Conta/DV Inválido"},
    {"08", "08-Nosso Número Inválido"},
    {"09", "09-Nosso Número Duplicado"},
    {"10", "10-Carteira Inválida"},
    {"11", "11-Forma de Cadastramento do Título Inválida"},
    {"12", "12-Tipo de Documento Inválido"},
    {"13", "13-Identificação da Emissão do Bloqueto Inválida"},
    {"14", "14-Identificação da Distribuição do Bloqueto Inválida"},
    {"15", "15-Características da Cobrança Incompatíveis"},
    {"16", "16-Data de Vencimento Inválida"},
    {"17", "17-Data de Vencimento Anterior à Data de Emissão"},
    {"18", "18-Vencimento Fora do Prazo de Operação"},
    {"19", "19-Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
    {"20", "20-Valor do Título Inválido"},
    {"21", "21-Espécie do Título Inválida"},
    {"22", "22-Espécie do Título Não Permitida para a Carteira"},
    {"23", "23-Aceite Inválido"},
    {"24", "24-Data da Emissão Inválida"},
    {"25", "25-Data da Emissão Posterior à Data de Entrada"},
    {"26", "26-Código de Juros de Mora Inválido"},
    {"27", "27-Valor/Taxa de Juros de Mora Inválido"},
    {"28", "28-Código do Desconto Inválido"},
    {"29", "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
    {"30", "30-Desconto a Conceder Não Confere"},
    {"31", "31-Concessão de Desconto - Já Existe Desconto Anterior"},
    {"32", "32-Valor do IOF Inválido"},
    {"33", "33-Valor do Abatimento Inválido"},
    {"34", "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {"35", "35-Valor a Conceder Não Confere"},
    {"36", "36-Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {"37", "37-Código para Protesto Inválido"},
    {"38", "38-Prazo para Protesto Inválido"},
    {"39", "39-Pedido de Protesto Não Permitido para o Título"},
    {"40", "40-Título com Ordem de Protesto Emitida"},
    {"41", "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {"42", "42-Código para Baixa/Devolução Inválido"},
    {"43", "43-Prazo para Baixa/Devolução Inválido"},
    {"44", "44-Código da Moeda Inválido"},
    {"45", "45-Nome do Sacado Não Informado"},
    {"46", "46-Tipo/Número de Inscrição do Sacado Inválidos"},
    {"47", "47-Endereço do Sacado Não Informado"},
    {"48", "48-CEP Inválido"},
    {"49", "49-CEP Sem Praça de Cobrança (Não Localizado)"},
    {"50", "50-CEP Referente a um Banco Correspondente"},
    {"51", "51-CEP incompatível com a Unidade da Federação"},
    {"52", "52-Unidade da Federação Inválida"},
    {"53", "53-Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {"54", "54-Sacador/Avalista Não Informado"},
    {"55", "55-Nosso número no Banco Correspondente Não Informado"},
    {"56", "56-Código do Banco Correspondente Não Informado"},
    {"57", "57-Código da Multa Inválido"},
    {"58", "58-Data da Multa Inválida"},
    {"59", "59-Valor/Percentual da Multa Inválido"},
    {"60", "60-Movimento para Título Não Cadastrado"},
    {"61", "61-Alteração da Agência Cobradora/DV Inválida"},
    {"62", "62-Tipo de Impressão Inválido"},
    {"63", "63-Entrada para Título já Cadastrado"},
    {"64", "64-Número da Linha Inválido"},
    {"65", "65-Código do Banco para Débito Inválido"},
    {"66", "66-Agência/Conta/DV para Débito Inválido"},
    {"67", "67-Dados para Débito incompatível com a Identificação da Emissão do Bloqueto"},
    {"68", "68-Débito Automático Agendado"},
    {"69", "69-Débito Não Agendado - Erro nos Dados da Remessa"},
    {"70", "70-Débito Não Agendado - Sacado Não Consta do Cadastro de Autorizante"},
    {"71", "71-Débito Não Agendado - Cedente Não Autorizado pelo Sacado"},
    {"72", "72-Débito Não Agendado - Cedente Não Participa da Modalidade Débito Automático"},
    {"73", "73-Débito Não Agendado - Código de Moeda Diferente de Real (R$)"},
    {"74", "74-Débito Não Agendado - Data Vencimento Inválida"},
    {"75", "75-Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
    {"76", "76-Débito Não Agendado, Tipo/Num. Inscrição do Debitado, Inválido"},
    {"77", "77-Transferência para Desconto Não Permitida para a Carteira do Título"},
    {"78", "78-Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {"79", "79-Data Juros de Mora Inválido"},
    {"80", "80-Data do Desconto Inválida"},
    {"81", "81-Tentativas de Débito Esgotadas - Baixado"},
    {"82", "82-Tentativas de Débito Esgotadas - Pendente"},
    {"83", "83-Limite Excedido"},
    {"84", "84-Número Autorização Inexistente"},
    {"85", "85-Título com Pagamento Vinculado"},
    {"86", "86-Seu Número Inválido"},
    {"87", "87-e-mail/SMS enviado"},
    {"88", "88-e-mail Lido"},
    {"89", "89-e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto"},
    {"90", "90-e-mail devolvido - caixa postal cheia"},
    {"91", "91-e-mail/número do celular do sacado não informado"},
    {"92", "92-Sacado optante por Bloqueto Eletrônico - e-mail não enviado"},
    {"93", "93-Código para emissão de bloqueto não permite envio de e-mail"},
    {"94", "94-Código da Carteira inválido para envio e-mail"},
    {"95", "95-Contrato não permite o envio de e-mail"},
    {"96", "96-Número de contrato inválido"},
    {"97", "97-Rejeição da alteração do prazo limite de recebimento"},
    {"98", "98-Rejeição de dispensa de prazo limite de recebimento"},
    {"99", "99-Rejeição da alteração do número do título dado pelo cedente"},
    {"A1", "A1-Rejeição da alteração do número controle do participante"},
    {"A2", "A2-Rejeição da alteração dos dados do sacado"},
    {"A3", "A3-Rejeição da alteração dos dados do sacador/avalista"},
    {"A4", "A4-Sacado DDA"},
    {"A5", "A5-Registro Rejeitado – Título já Liquidado"},
    {"A6", "A6-Código do Convenente Inválido ou Encerrado"},
    {"A7", "A7-Título já se encontra na situação Pretendida"},
    {"A8", "A8-Valor do Abatimento inválido para cancelamento"},
    {"A9", "A9-Não autoriza pagamento parcial"},
    {"B1", "B1-Autoriza recebimento parcial"},
};

// Settlements and write-offs by file: how the title was paid or written off.
constexpr Motivo kLiquidacao[] = {
    {"00", "00-Ocorrência aceita, liquidação normal"},
    {"01", "01-Por Saldo"},
    {"02", "02-Por Conta"},
    {"03", "03-Liquidação no Guichê de Caixa em Dinheiro"},
    {"04", "04-Compensação Eletrônica"},
    {"05", "05-Compensação Convencional"},
    {"06", "06-Por Meio Eletrônico"},
    {"07", "07-Após Feriado Local"},
    {"08", "08-Em Cartório"},
    {"09", "09-Comandada Banco"},
    {"10", "10-Comandada Cliente Arquivo"},
    {"11", "11-Comandada Cliente On-line"},
    {"12", "12-Decurso Prazo - Cliente"},
    {"13", "13-Decurso Prazo - Banco"},
    {"14", "14-Protestado"},
    {"15", "15-Título Excluído"},
    {"30", "30-Liquidação no Guichê de Caixa em Cheque"},
    {"31", "31-Liquidação em banco correspondente"},
    {"32", "32-Liquidação Terminal de Auto-Atendimento"},
    {"33", "33-Liquidação na Internet (Home banking)"},
    {"34", "34-Liquidado Office Banking"},
    {"35", "35-Liquidado Correspondente em Dinheiro"},
    {"36", "36-Liquidado Correspondente em Cheque"},
    {"37", "37-Liquidado por meio de Central de Atendimento (Telefone)"},
};

// Reached through toRetornoBaixadoInstAgencia, which is code 10 in the CNAB 400 table.
constexpr Motivo kBaixaAgencia[] = {
    {"00", "00-Baixado conforme instrucoes na agencia"},
    {"14", "14-Titulo protestado"},
    {"15", "15-Titulo excluido"},
    {"16", "16-Titulo baixado pelo banco por decurso de prazo"},
    {"20", "20-Titulo baixado e transferido para desconto"},
};

// Reached through toRetornoBaixaRejeitada, which is code 27 in the CNAB 400 table and one of that
// layout's refusal codes.
constexpr Motivo kBaixaRejeitada[] = {
    {"00", "00-Baixa rejeitada"},
    {"04", "04-Código de ocorrência não permitido para a carteira"},
    {"07", "07-Agência/conta/dígito inválidos"},
    {"08", "08-Nosso número inválido"},
    {"10", "10-Carteira inválida"},
    {"15", "15-Carteira/agência/conta/nosso número inválidos"},
    {"40", "40-Título com ordem de protesto emitida"},
    {"42", "42-Código para baixa/devolução inválido"},
    {"60", "60-Movimento para título não cadastrado"},
    {"70", "70-Transferência para desconto não permitida para a carteira do título"},
    {"85", "85-Título com pagamento vinculado"},
};

// This table has no "00" row, so a motive "00" on a tariff debit reads "00 - Outros Motivos".
constexpr Motivo kTarifas[] = {
    {"01", "01-Tarifa de Extrato de Posição"},
    {"02", "02-Tarifa de Manutenção de Título Vencido"},
    {"03", "03-Tarifa de Sustação"},
    {"04", "04-Tarifa de Protesto"},
    {"05", "05-Tarifa de Outras Instruções"},
    {"06", "06-Tarifa de Outras Ocorrências"},
    {"07", "07-Tarifa de Envio de Duplicata ao Sacado"},
    {"08", "08-Custas de Protesto"},
    {"09", "09-Custas de Sustação de Protesto"},
    {"10", "10-Custas de Cartório Distribuidor"},
    {"11", "11-Custas de Edital"},
    {"12", "12-Tarifa Sobre Devolução de Título Vencido"},
    {"13", "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {"14", "14-Tarifa Sobre Reapresentação Automática"},
    {"15", "15-Tarifa Sobre Rateio de Crédito"},
    {"16", "16-Tarifa Sobre Informações Via Fax"},
    {"17", "17-Tarifa Sobre Prorrogação de Vencimento"},
    {"18", "18-Tarifa Sobre Alteração de Abatimento/Desconto"},
    {"19", "19-Tarifa Sobre Arquivo mensal (Em Ser)"},
    {"20", "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
};

// Only codes 81 to 84; any other motive of an automatic-debit cancellation falls back to the
// group's "Outros Motivos" text.
constexpr Motivo kDesagendamento[] = {
    {"81", "81-Tentativas esgotadas, baixado"},
    {"82", "82-Tentativas esgotadas, pendente"},
    {"83", "83-Cancelado pelo Sacado e Mantido Pendente, conforme negociação"},
    {"84", "84-Cancelado pelo sacado e baixado, conforme negociação"},
};

// Letter codes, compared exactly. G1 and G5 are not listed and fall back, so "G5" reads "G5 -
// Outros Motivos".
constexpr Motivo kCartorio[] = {
    {"G2", "G2-Título aceito: sem a assinatura do sacado"},
    {"G3", "G3-Título aceito: assinatura do sacado incompleta"},
    {"G4", "G4-Título aceito: sem endosso do cedente"},
    {"G6", "G6-Título aceito: endereço do sacado incompleto"},
    {"G7", "G7-Título aceito: sacado desconhecido no endereço"},
};

// "48" also matches a file code "048" or "48" by value, but not a code with letters.
constexpr Motivo kCepIrregular[] = {{"48", "48-CEP irregular"}};
// The single-row groups hold only the "00" text, so every other motive of these types reads the
// group's fallback.
constexpr Motivo kAbatimentoCancelado[] = {{"00", "00-Ocorrência aceita, abatimento cancelado"}};
constexpr Motivo kAbatimentoConcedido[] = {{"00", "00-Ocorrência aceita, abatimento concedido"}};
// Reached for CNAB 400 code 15. LerRetorno400Motivos always looks up the first motive of code 15,
// so a "00" there reads this text instead of "Sem Motivo".
constexpr Motivo kLiquidadoEmCartorio[] = {{"00", "00-Ocorrência aceita, liquidação em cartório"}};
constexpr Motivo kSustacaoProtesto[] = {{"00", "00-Ocorrência aceita, sustação de protesto"}};
constexpr Motivo kVencimentoAlterado[] = {{"00", "00-Ocorrência aceita, vencimento alterado"}};

// Mixes a letter code with digit codes. "116" keeps its three digits for matching, while its
// fallback form would be cut to "11".
constexpr Motivo kSacado[] = {
    {"M2", "M2-Não reconhecimento da dívida pelo sacado"},
    {"78", "78-Sacado alega que faturamento e indevido"},
    {"116", "116-Sacado aceita/reconhece o faturamento"},
};

// These texts are used by the CNAB 240 path. LerRetorno400Motivos answers occurrence 19 with its
// own "A - Aceito" / "D - Desprezado" strings and never reaches this table.
constexpr Motivo kProtesto[] = {
    {"A", "A-Aceito"},
    {"D", "D-Desprezado"},
};

// Shared by the two negativation-refusal groups; both use kNaoIdentificados for codes not listed
// here.
constexpr Motivo kNegativacaoRejeitada[] = {
    {"S1", "S1 – Rejeitado pela empresa de negativação parceira."},
};

constexpr Motivo kExclusaoNegativacao[] = {
    {"N1", "N1-Decurso de Prazo"},
    {"N2", "N2-Pagamento do título"},
    {"N3", "N3-Acordo entre as partes"},
    {"N4", "N4-Solicitação do beneficiário"},
    {"N5", "N5-Diversos"},
};

// Holds the last two rows of kExclusaoNegativacao, so N1 to N3 fall back for this type.
constexpr Motivo kInformacaoNegativacao[] = {
    {"N4", "N4-Solicitação do beneficiário"},
    {"N5", "N5-Diversos"},
};

// Suffixes for codes no row describes. They are appended to CodigoDeDois's output, giving for
// example "07 - Outros Motivos", with spaces around the dash unlike the table texts.
constexpr std::string_view kOutrosMotivos = " - Outros Motivos";
constexpr std::string_view kNaoIdentificados = " - Motivos não identificados";

// The motive texts an occurrence type reads its motives in, and what an
// unlisted code of the group reads.
struct Grupo {
  // Each type appears in kGrupos at most once, so the find_if in CodMotivoRejeicaoToDescricao has
  // a single possible match.
  TO tipo;
  // The motives are searched in order, and the first row that MesmoCodigo accepts wins.
  std::span<const Motivo> motivos;
  // Only the two negativation-refusal groups override this default.
  std::string_view semTexto = kOutrosMotivos;
};

// Types with no group here, such as toRetornoEncaminhadoACartorio (common code 23), produce "NN -
// Motivos não identificados" for every code. Each occurrence code the CNAB 400 reader always reads
// a first motive for (2, 6, 9, 10, 15, 17) maps, through the 400 and common tables, to a type
// whose group has a "00" row.
constexpr Grupo kGrupos[] = {
    {TO::toRetornoAbatimentoCancelado, kAbatimentoCancelado},
    {TO::toRetornoAbatimentoConcedido, kAbatimentoConcedido},
    {TO::toRetornoAlteracaoDadosRejeitados, kRegistro},
    {TO::toRetornoAlteracaoOutrosDadosRejeitada, kRegistro},
    {TO::toRetornoComandoRecusado, kRegistro},
    {TO::toRetornoInstrucaoRejeitada, kRegistro},
    {TO::toRetornoRegistroConfirmado, kRegistro},
    {TO::toRetornoRegistroRecusado, kRegistro},
    {TO::toRetornoBaixadoInstAgencia, kBaixaAgencia},
    {TO::toRetornoBaixadoViaArquivo, kLiquidacao},
    {TO::toRetornoLiquidado, kLiquidacao},
    {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, kLiquidacao},
    {TO::toRetornoBaixaRejeitada, kBaixaRejeitada},
    {TO::toRetornoDebitoTarifas, kTarifas},
    {TO::toRetornoDesagendamentoDebitoAutomatico, kDesagendamento},
    {TO::toRetornoEntradaEmCartorio, kCartorio},
    {TO::toRetornoEntradaRejeitaCEPIrregular, kCepIrregular},
    {TO::toRetornoLiquidadoEmCartorio, kLiquidadoEmCartorio},
    {TO::toRetornoOcorrenciasDoSacado, kSacado},
    {TO::toRetornoRecebimentoInstrucaoProtestar, kProtesto},
    {TO::toRetornoRecebimentoInstrucaoSustarProtesto, kSustacaoProtesto},
    {TO::toRetornoVencimentoAlterado, kVencimentoAlterado},
    {TO::toRetornoEntradaNegativacaoRejeitada, kNegativacaoRejeitada, kNaoIdentificados},
    {TO::toRetornoExclusaoNegativacaoRejeitada, kNegativacaoRejeitada, kNaoIdentificados},
    {TO::toRetornoExcusaoNegativacaoOutrosMotivos, kExclusaoNegativacao},
    {TO::toRetornoOcorrenciaInfOutrosMotivos, kInformacaoNegativacao},
};

// The emptiness check matters: an empty code is treated as text rather than as a value.
bool SaoDigitos(std::string_view s) {
  // Because of this, an empty file code never matches a digit row and matches no letter row
  // either, so it always reaches the fallback.
  return !s.empty() && IsAllDigits(s);
}

// Codes of digits compare by value ("8" is "08", "116" is not "11");
// others as written.
bool MesmoCodigo(std::string_view linha, std::string_view codigo) {
  // The two defaults differ so that two codes that both fail to parse never compare equal. A digit
  // table code never matches a file code containing letters, and the reverse holds too, since the
  // text comparison below would need identical strings.
  if (SaoDigitos(linha)) return SaoDigitos(codigo) && StrToInt64Def(codigo, -1) == StrToInt64Def(linha, -2);
  // The text comparison is exact and case-sensitive: "a2" does not match "A2".
  return linha == codigo;
}

// The code as the fallback texts show it: zero-filled to two characters, a
// longer code keeping its first two.
std::string CodigoDeDois(std::string_view codigo) {
  // Traces: "7" becomes "07", "A" becomes "0A", "116" becomes "11", and an empty code becomes
  // "00".
  return PadLeft(std::string(Utf8Left(codigo, 2)), 2, '0');
}

}  // namespace

// Return codes that refuse an instruction. CNAB 240: "26-Instrução
// Rejeitada", "30-Alteração de Outros Dados Rejeitados". CNAB 400:
// "27-Baixa Rejeitada", "30-Alteração de Outros Dados Rejeitados",
// "32-Instrução Rejeitada".
namespace {
using R = TBolRecusaInstrucao;
// Code 26 is toRetornoComandoRecusado in kOcorrencias240; code 30 comes from the common table.
constexpr TBolCodigoRecusa kRecusas240[] = {
    {26, R::riInstrucao},
    {30, R::riAlteracao},
};
// Code 27 is toRetornoBaixaRejeitada and code 32 is toRetornoComandoRecusado in kOcorrencias400;
// code 30 is shared with CNAB 240 through the common table.
constexpr TBolCodigoRecusa kRecusas400[] = {
    {27, R::riBaixa},
    {30, R::riAlteracao},
    {32, R::riInstrucao},
};
}  // namespace

// The CNAB 240 list comes first and the CNAB 400 list second, in the order of
// TBolRecusasDoLayout's members.
TBolRecusasDoLayout TBolBancoCresolSCRS::RecusasInstrucao() const { return {kRecusas240, kRecusas400}; }

// The result depends on Boleto().LayoutRemessa, so the layout must be set before this is called.
TBolTipoOcorrencia TBolBancoCresolSCRS::CodOcorrenciaToTipo(int CodOcorrencia) {
  // Traces: code 20 gives toRetornoRecebimentoInstrucaoSustarProtesto in both layouts through the
  // common table. Code 15 gives a different type in each layout, as shown at Procurar.
  const Ocorrencia* o =
      Procurar(Boleto().LayoutRemessa, [&](const Ocorrencia& l) { return l.codigo == CodOcorrencia; });
  // Any code missing from both tables, such as 99, maps to toRetornoOutrasOcorrencias instead of
  // raising an error.
  return o ? o->tipo : TO::toRetornoOutrasOcorrencias;
}

// The reverse of CodOcorrenciaToTipo, though not always a round trip. Under c240, code 20 reads as
// toRetornoRecebimentoInstrucaoSustarProtesto, and that type gives back "46", because the layout
// table is searched first.
std::string TBolBancoCresolSCRS::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  const Ocorrencia* o =
      Procurar(Boleto().LayoutRemessa, [&](const Ocorrencia& l) { return l.tipo == TipoOcorrencia; });
  // A type with no row in either table yields "02".
  if (!o) return "02";
  // The integer is zero-filled to two digits, so 4 becomes "04" while 54 stays "54".
  return PadLeft(IntToStr(o->codigo), 2, '0');
}

std::string TBolBancoCresolSCRS::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  // The lookup goes through the code, so the description always belongs to the code
  // TipoOcorrenciaToCod reports. Because layout and common codes never overlap, this is the same
  // row the type lookup found.
  const int codigo = StrToIntDef(TipoOcorrenciaToCod(TipoOcorrencia), -1);
  const Ocorrencia* o =
      Procurar(Boleto().LayoutRemessa, [&](const Ocorrencia& l) { return l.codigo == codigo; });
  return o ? std::string(o->descricao) : std::string();
}

// Used by both readers: LerRetorno400Motivos and DefineRejeicaoComplementoRetorno pass the title's
// OcorrenciaOriginal.Tipo and each raw two-character code.
std::string TBolBancoCresolSCRS::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia,
                                                              std::string_view CodMotivo) {
  const auto grupo = std::find_if(std::begin(kGrupos), std::end(kGrupos),
                                  [&](const Grupo& g) { return g.tipo == TipoOcorrencia; });
  // A type with no group, given code "7", yields "07 - Motivos não identificados".
  if (grupo == std::end(kGrupos)) return CodigoDeDois(CodMotivo) + std::string(kNaoIdentificados);
  // Traces: under toRetornoLiquidado, "4" or "04" gives "04-Compensação Eletrônica", and "0" gives
  // the "00" row.
  for (const Motivo& m : grupo->motivos)
    if (MesmoCodigo(m.codigo, CodMotivo)) return std::string(m.texto);
  // The fallback text of a listed group: toRetornoLiquidado with code "20" gives "20 - Outros
  // Motivos". The negativation-refusal groups end in " - Motivos não identificados" instead.
  return CodigoDeDois(CodMotivo) + std::string(grupo->semTexto);
}

// The returned view points into the table's string literals, which last for the whole program.
std::string_view TBolBancoCresolSCRS::CodigoComando400(TBolTipoOcorrencia TipoOcorrencia) {
  for (const Comando& c : kComandos400)
    if (c.tipo == TipoOcorrencia) return c.codigo;
  // Any type not listed, including entry registration, produces command code "01".
  return "01";
}

}  // namespace bol
