// Caixa's code tables: remittance commands (movement codes of CNAB 240 and of
// CNAB 400), return occurrences of each layout, motive texts and liquidation
// channels. The tables are data; the functions below only look them up.
#include <span>

#include "banks/BolBancoCaixa.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// ---------------------------------------------------------------------------
// Remittance commands

struct Comando {
  // Movement code as it appears in the remittance field. CodigoDoComando pads it to two digits, so
  // 2 is written as "02".
  int codigo;
  // Instruction type the code stands for. Within each table every type appears in only one row, so
  // reading and writing agree row by row.
  TO tipo;
  // CodigoDoComando skips rows whose flag is false. CodOcorrenciaToTipoRemessa ignores the flag,
  // so such a row only works one way: a read code 48 becomes toRemessaAlterarValorMinimo, but that
  // type is written as "01".
  bool codigoDeVolta;  // false: the code reads as the type, the type writes "01"
};

// CNAB 240 movement codes. Code 48 (minimum value) is read but never written:
// the bank takes a change of minimum value as a new registration.
constexpr Comando kComandos240[] = {
    {2, TO::toRemessaBaixar, true},
    {4, TO::toRemessaConcederAbatimento, true},
    {5, TO::toRemessaCancelarAbatimento, true},
    {6, TO::toRemessaAlterarVencimento, true},
    {7, TO::toRemessaConcederDesconto, true},
    {8, TO::toRemessaCancelarDesconto, true},
    {9, TO::toRemessaProtestar, true},
    {10, TO::toRemessaCancelarInstrucaoProtestoBaixa, true},
    {11, TO::toRemessaCancelarInstrucaoProtesto, true},
    {12, TO::toRemessaAlterarJurosMora, true},
    {13, TO::toRemessaDispensarJuros, true},
    {14, TO::toRemessaAlterarMulta, true},
    {15, TO::toRemessaDispensarMulta, true},
    {16, TO::toRemessaAlterarDesconto, true},
    {17, TO::toRemessaNaoConcederDesconto, true},
    {18, TO::toRemessaAlterarValorAbatimento, true},
    {31, TO::toRemessaAlterarNomeEnderecoSacado, true},
    {33, TO::toRemessaAlterarDadosRateioCredito, true},
    {34, TO::toRemessaPedidoCancelamentoDadosRateioCredito, true},
    {37, TO::toRemessaAlterarDadosPagador, true},
    {47, TO::toRemessaAlterarValorTitulo, true},
    {48, TO::toRemessaAlterarValorMinimo, false},
};

// CNAB 400 movement codes: the bank numbers them differently from CNAB 240.
constexpr Comando kComandos400[] = {
    {2, TO::toRemessaBaixar, true},
    {3, TO::toRemessaConcederAbatimento, true},
    {4, TO::toRemessaCancelarAbatimento, true},
    {5, TO::toRemessaAlterarVencimento, true},
    {6, TO::toRemessaAlterarUsoEmpresa, true},
    {7, TO::toRemessaAlterarPrazoProtesto, true},
    {8, TO::toRemessaAlterarPrazoDevolucao, true},
    {9, TO::toRemessaAlterarOutrosDados, true},
    {10, TO::toRemessaAlterarDadosEmissaoBloqueto, true},
    {11, TO::toRemessaAlterarProtestoDevolucao, true},
    {12, TO::toRemessaAlterarDevolucaoProtesto, true},
    {13, TO::toRemessaAlterarValorTitulo, true},
};

// Scans the given table in order and returns the first row whose type matches and whose flag
// allows writing, padded to two digits. Example: toRemessaAlterarVencimento gives "06" from the
// CNAB 240 table and "05" from the CNAB 400 table. toRemessaAlterarPrazoProtesto is absent from
// the 240 table, so it falls through to "01" there. An empty table always gives "01".
std::string CodigoDoComando(std::span<const Comando> tabela, TO tipo) {
  // Every row is visited even after an early hit is impossible. The tables are small, and the
  // order matters only because the first match wins.
  for (const Comando& c : tabela)
    if (c.tipo == tipo && c.codigoDeVolta) return PadLeft(IntToStr(c.codigo), 2, '0');
  return "01";  // registration, and every command the bank has no code for
}

// ---------------------------------------------------------------------------
// Return occurrences

struct Ocorrencia {
  // Occurrence code as read from the return file. It is the key for CodOcorrenciaToTipo and the
  // value TipoOcorrenciaToCod gives back.
  int codigo;
  // Occurrence type the code stands for. A type may appear in both layouts under different codes.
  TO tipo;
  // Empty: the code reads as the type, but the type has no code back and no
  // description.
  std::string_view descricao;
};

// CNAB 240 return occurrences. Every non-empty description starts with the two-digit code. Code 17
// has an empty description, so CodOcorrenciaToTipo reads 17 as
// toRetornoLiquidadoAposBaixaOuNaoRegistro, while TipoOcorrenciaToCod and
// TipoOcorrenciaToDescricao give "" for that type.
constexpr Ocorrencia kOcorrencias240[] = {
    {1, TO::toRetornoSolicitacaoImpressaoTituloConfirmada,
     "01-Solicitação de Impressão de Títulos Confirmada"},
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {6, TO::toRetornoLiquidado, "06-Liquidação"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto,
     "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, TO::toRetornoBaixado, "09-Baixa"},
    {12, TO::toRetornoRecebimentoInstrucaoConcederAbatimento,
     "12-Confirmação Recebimento Instrução de Abatimento"},
    {13, TO::toRetornoRecebimentoInstrucaoCancelarAbatimento,
     "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, TO::toRetornoRecebimentoInstrucaoAlterarVencimento,
     "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, ""},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado (Baixa por ter sido protestado)"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, TO::toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Dados Rejeitada"},
    {35, TO::toRetornoConfirmacaoInclusaoBancoSacado, "35-Confirmação de Inclusão Banco de Sacado"},
    {36, TO::toRetornoConfirmacaoAlteracaoBancoSacado, "36-Confirmação de Alteração Banco de Sacado"},
    {37, TO::toRetornoConfirmacaoExclusaoBancoSacado, "37-Confirmação de Exclusão Banco de Sacado"},
    {38, TO::toRetornoEmissaoBloquetoBancoSacado, "38-Emissão de Bloquetos de Banco de Sacado"},
    {39, TO::toRetornoManutencaoSacadoRejeitada, "39-Manutenção de Sacado Rejeitada"},
    {40, TO::toRetornoEntradaTituloBancoSacadoRejeitada,
     "40-Entrada de Título via Banco de Sacado Rejeitada"},
    {41, TO::toRetornoManutencaoBancoSacadoRejeitada, "41-Manutenção de Banco de Sacado Rejeitada"},
    {44, TO::toRetornoBaixaOuLiquidacaoEstornada, "44-Estorno de Baixa / Liquidação"},
    {45, TO::toRetornoRecebimentoInstrucaoAlterarDados, "45-Alteração de Dados"},
    {46, TO::toRetornoLiquidadoOnLine, "46-Liquidação On-line"},
    {47, TO::toRetornoEstornoLiquidacaoOnLine, "47-Estorno de Liquidação On-line"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {53, TO::toRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {61, TO::toRetornoConfirmacaoAlteracaoValorNominal,
     "61-Confirmação de Alteração do Valor Nominal do Título"},
    {62, TO::toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo,
     "62-Confirmação de Alteração do Valor/Percentual Mínimo/Máximo"},
};

// CNAB 400 return occurrences. Several types share names with CNAB 240 but carry other codes:
// toRetornoLiquidado is 21 here against 06, toRetornoRegistroRecusado is 99 against 03, and
// toRetornoDebitoTarifas is 34 against 28. Writing a type back therefore depends on the boleto's
// layout.
constexpr Ocorrencia kOcorrencias400[] = {
    {1, TO::toRetornoRegistroConfirmado, "01-Entrada Confirmada"},
    {2, TO::toRetornoBaixaManualConfirmada, "02-Baixa Manual Confirmada"},
    {3, TO::toRetornoAbatimentoConcedido, "03-Abatimento Concedido"},
    {4, TO::toRetornoAbatimentoCancelado, "04-Abatimento Cancelado"},
    {5, TO::toRetornoVencimentoAlterado, "05-Vencimento Alterado"},
    {6, TO::toRetornoAlteracaoUsoCedente, "06-Uso da Empresa Alterado"},
    {7, TO::toRetornoPrazoProtestoAlterado, "07-Prazo de Protesto Alterado"},
    {8, TO::toRetornoPrazoDevolucaoAlterado, "08-Prazo de Devolução Alterado"},
    {9, TO::toRetornoDadosAlterados, "09-Alteração Confirmada"},
    {10, TO::toRetornoAlteracaoReemissaoBloquetoConfirmada,
     "10-Alteração com Reemissão de Bloqueto Confirmada"},
    {11, TO::toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada,
     "11-Alteração da Opção de Protesto para Devolução Confirmada"},
    {12, TO::toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada,
     "12-Alteração da Opção de Devolução para Protesto Confirmada"},
    {20, TO::toRetornoTituloEmSer, "20-Em Ser"},
    {21, TO::toRetornoLiquidado, "21-Liquidação"},
    {22, TO::toRetornoLiquidadoEmCartorio, "22-Liquidação em Cartório"},
    {23, TO::toRetornoBaixadoPorDevolucao, "23-Baixa por Devolução"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Baixa por Protesto"},
    {26, TO::toRetornoEncaminhadoACartorio, "26-Título Enviado para Cartório"},
    {27, TO::toRetornoProtestoSustado, "27-Sustação de Protesto"},
    {28, TO::toRetornoEstornoProtesto, "28-Estorno de Protesto"},
    {29, TO::toRetornoProtestoOuSustacaoEstornado, "29-Estorno de Sustação de Protesto"},
    {30, TO::toRetornoRecebimentoInstrucaoAlterarDados, "30-Alteração de Título"},
    {31, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, "31-Tarifa sobre Título Vencido"},
    {32, TO::toRetornoOutrasTarifasAlteracao, "32-Outras Tarifas de Alteração"},
    {33, TO::toRetornoEstornoBaixaLiquidacao, "33-Estorno de Baixa / Liquidação"},
    {34, TO::toRetornoDebitoTarifas, "34-Tarifas Diversas"},
    {99, TO::toRetornoRegistroRecusado, "99-Rejeição do Título"},
};

// ---------------------------------------------------------------------------
// Motive texts

struct Motivo {
  // Motive code read from the return detail. TextoDoMotivo compares it exactly, so it has no
  // padding.
  int codigo;
  // Text returned for the code. An empty text would be indistinguishable from "not found" in
  // TextoDoMotivo, so each row needs a non-empty one.
  std::string_view texto;
};

// CNAB 240 rejection motives, codes 1 to 99 without gaps. Any two-digit code therefore finds a
// text, and the "Outros Motivos" branch is reached only for codes outside 1 to 99. The group table
// uses it for four occurrence types, including the entry confirmation.
constexpr Motivo kRejeicoes240[] = {
    {1, "01-Código do Banco Inválido"},
    {2, "02-Código do Registro Detalhe Inválido"},
    {3, "03-Código do Segmento Inválido"},
    {4, "04-Código de Movimento Não Permitido para Carteira"},
    {5, "05-Código de Movimento Inválido"},
    {6, "06-Tipo/Número de Inscrição do Cedente Inválidos"},
    {7, "07-Agencia/Conta/DV Inválidos"},
    {8, "08-Nosso Número Inválido"},
    {9, "09-Nosso Número Duplicado"},
    {10, "10-Carteira Inválida"},
    {11, "11-Forma de Cadastramento do Título Inválida"},
    {12, "12-Tipo de Documento Inválido"},
    {13, "13-Identificação da Emissão do Bloqueto Inválida"},
    {14, "14-Identificação da Distribuição do Bloqueto Inválida"},
    {15, "15-Características da Cobrança Incompatíveis"},
    {16, "16-Data de Vencimento Inválida"},
    {17, "17-Data de Vencimento Anterior à Data de Emissão"},
    {18, "18-Vencimento Fora do Prazo de Operação"},
    {19, "19-Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
    {20, "20-Valor do Título Inválido"},
    {21, "21-Espécie do Título Inválida"},
    {22, "22-Espécie do Título Não Permitida para a Carteira"},
    {23, "23-Aceite Inválido"},
    {24, "24-Data da Emissão Inválida"},
    {25, "25-Data da Emissão Posterior à Data de Entrada"},
    {26, "26-Código de Juros de Mora Inválido"},
    {27, "27-Valor/Taxa de Juros de Mora Inválido"},
    {28, "28-Código do Desconto Inválido"},
    {29, "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
    {30, "30-Desconto a Conceder Não Confere"},
    {31, "31-Concessão de Desconto - Já Existe Desconto Anterior"},
    {32, "32-Valor do IOF Inválido"},
    {33, "33-Valor do Abatimento Inválido"},
    {34, "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {35, "35-Abatimento a Conceder Não Confere"},
    {36, "36-Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {37, "37-Código para Protesto Inválido"},
    {38, "38-Prazo para Protesto Inválido"},
    {39, "39-Pedido de Protesto Não Permitido para o Título"},
    {40, "40-Título com Ordem de Protesto Emitida"},
    {41, "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {42, "42-Código para Baixa/Devolução Inválido"},
    {43, "43-Prazo para Baixa/Devolução Inválido"},
    {44, "44-Código da Moeda Inválido"},
    {45, "45-Nome do Sacado Não Informado"},
    {46, "46-Tipo/Número de Inscrição do Sacado Inválidos"},
    {47, "47-Endereço do Sacado Não Informado"},
    {48, "48-CEP Inválido"},
    {49, "49-CEP Sem Praça de Cobrança (Não Localizado)"},
    {50, "50-CEP Referente a um Banco Correspondente"},
    {51, "51-CEP Incompatível com a Unidade da Federação"},
    {52, "52-Unidade da Federação Inválida"},
    {53, "53-Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {54, "54-Sacador/Avalista Não Informado"},
    {55, "55-Nosso Número no Banco Correspondente Não Informado"},
    {56, "56-Código do Banco Correspondente Não Informado"},
    {57, "57-Código da Multa Inválido"},
    {58, "58-Data da Multa Inválida"},
    {59, "59-Valor/Percentual da Multa Inválido"},
    {60, "60-Movimento para Título Não Cadastrado. Erro genérico para as situações:"},
    {61, "61-Alteração da Agência Cobradora/DV Inválida"},
    {62, "62-Tipo de Impressão Inválido"},
    {63, "63-Entrada para Título já Cadastrado"},
    {64, "64-Número da Linha Inválido"},
    {65, "65-Código do Banco para Débito Inválido"},
    {66, "66-Agência/Conta/DV para Débito Inválido"},
    {67, "67-Dados para Débito Incompatíveis com a Identificação da Emissão do Bloqueto"},
    {68, "68-Débito Automático Agendado"},
    {69, "69-Débito Não Agendado - Erro nos Dados da Remessa"},
    {70, "70-Débito Não Agendado - Sacado Não Consta do Cadastro de Autorizante"},
    {71, "71-Débito Não Agendado - Cedente Não Autorizado pelo Sacado"},
    {72, "72-Débito Não Agendado - Cedente Não Participa da Modalidade Débito Automático"},
    {73, "73-Código do Cedente inválido"},
    {74, "74-Débito Não Agendado - Data de Vencimento Inválida"},
    {75, "75-Débito Não Agendado - Título Não Registrado"},
    {76, "76-Débito Não Agendado - Tipo/Número de Inscrição do Debitado Inválido"},
    {77, "77-Transferência para Desconto Não Permitida para a Carteira do Título"},
    {78, "78-Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {79, "79-Data de Juros de Mora Inválida"},
    {80, "80-Data do Desconto Inválida"},
    {81, "81-Literal REMESSA-TESTE - Válido só p/ fase testes"},
    {82, "82-Literal REMESSA-TESTE - Obrigatório p/ fase testes"},
    {83, "83-Tipo de Pagamento Inválido"},
    {84, "84-Quantidade de Pagamentos Parciais Inválida"},
    {85, "85-Valor/Percentual Mínimo Inválido"},
    {86, "86-Valor/Percentual Máximo Inválido"},
    {87, "87-Número do Documento Inválido"},
    {88, "88-Data Limite de Pagamento Inválida"},
    {89, "89-Seu Número Inválido"},
    {90, "90-Título Já Baixado ou Liquidado"},
    {91, "91-Título Não Disponível para Alteração"},
    {92, "92-Alteração de Dados Não Permitida para o Título"},
    {93, "93-Sacado Não Cadastrado no Banco de Sacados"},
    {94, "94-Banco de Sacados Inválido"},
    {95, "95-Endereço de E-mail do Sacado Inválido"},
    {96, "96-Número de Celular do Sacado Inválido"},
    {97, "97-Instrução em Duplicidade"},
    {98, "98-Quantidade de Registros do Lote Inválida"},
    {99, "99-Código de DDD inválido"},
};

// CNAB 240 channels for the baixa and liquidation types. Codes run from 2 to 14, so a code such as
// 1 or 15 falls to "Outros Motivos".
constexpr Motivo kCanais240[] = {
    {2, "02-Casa Lotérica"},
    {3, "03-Agências CAIXA"},
    {4, "04-Compensação Eletrônica"},
    {5, "05-Compensação Convencional"},
    {6, "06-Internet Banking"},
    {7, "07-Correspondente Bancário"},
    {8, "08-Em Cartório"},
    {9, "09-Comandada Banco"},
    {10, "10-Comandada Cliente via Arquivo"},
    {11, "11-Comandada Cliente On-line"},
    {12, "12-Decurso Prazo - Cliente"},
    {13, "13-Decurso Prazo - Banco"},
    {14, "14-Protestado"},
};

// CNAB 240 fee motives for toRetornoDebitoTarifas. Codes 22 to 30, 32 to 41, 43, 44 and 46 upward
// are absent; for example, 25 comes back as "25 - Outros Motivos".
constexpr Motivo kTarifas240[] = {
    {1, "01-Tarifa de Extrato de Posição"},
    {2, "02-Tarifa de Manutenção de Título Vencido"},
    {3, "03-Tarifa de Sustação"},
    {4, "04-Tarifa de Protesto"},
    {5, "05-Tarifa de Outras Instruções"},
    {6, "06-Tarifa de Outras Ocorrências"},
    {7, "07-Tarifa de Envio de Duplicata ao Sacado"},
    {8, "08-Custas de Protesto"},
    {9, "09-Custas de Sustação de Protesto"},
    {10, "10-Custas de Cartório Distribuidor"},
    {11, "11-Custas de Edital"},
    {12, "12-Redisponibilização de Arquivo Retorno Eletrônico"},
    {13, "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "14-Tarifa Sobre Reapresentação Automática"},
    {15, "15-Banco de Sacados"},
    {16, "16-Tarifa Sobre Informações Via Fax"},
    {17, "17-Entrega Aviso Disp Bloqueto via e-amail ao sacado (s/ emissão Bloqueto)"},
    {18, "18-Emissão de Bloqueto Pré-impresso CAIXA matricial"},
    {19, "19-Emissão de Bloqueto Pré-impresso CAIXA A4"},
    {20, "20-Emissão de Bloqueto Padrão CAIXA"},
    {21, "21-Emissão de Bloqueto/Carnê"},
    {31, "31-Emissão de Aviso de Vencido"},
    {42, "42-Alteração cadastral de dados do título - sem emissão de aviso"},
    {45, "45-Emissão de 2ª via de Bloqueto Cobrança Registrada"},
};

// CNAB 400 channels. Unlike CNAB 240, this table has no 5 or 12 to 14, so a liquidation with
// motive 5 in CNAB 400 gives "05 - Outros Motivos".
constexpr Motivo kCanais400[] = {
    {2, "02-Unidade Lotérica"},
    {3, "03-Agências CAIXA"},
    {4, "04-Compensação Eletrônica"},
    {6, "06-Internet Banking"},
    {7, "07-Correspondente CAIXAqui"},
    {8, "08-Em Cartório"},
    {9, "09-Comandada Banco"},
    {10, "10-Comandada Cliente via Arquivo"},
    {11, "11-Comandada Cliente On-line"},
};

// CNAB 400 rejection motives. The texts carry no code prefix, and their group turns off "Outros
// Motivos", so a code above 71 (or 0) gives an empty string. Codes 56 to 59 share one text.
constexpr Motivo kRejeicoes400[] = {
    {1, "Remessa sem registro tipo 0"},
    {2, "Identificação inválida da Empresa na CAIXA"},
    {3, "Beneficiário não cadastrado para Cobrança na CAIXA"},
    {4, "Beneficiário não cadastrado para a modalidade informada"},
    {5, "Data de gravação do arquivo inválida"},
    {6, "Número sequencial da remessa inválido"},
    {7, "Tipo de inscrição do Beneficiário inválido"},
    {8, "Número de inscrição do Beneficiário inválido"},
    {9, "Código de ocorrência (comando) inválido"},
    {10, "Data de vencimento inválida"},
    {11, "Data de vencimento anterior à data de emissão"},
    {12, "Valor do título inválido"},
    {13, "Espécie do título inválida"},
    {14, "Aceite inválido"},
    {15, "Data de emissão inválida"},
    {16, "Valor de juros de mora inválido"},
    {17, "Identificação na CAIXA inválida (Nosso Número)"},
    {18, "Código da Carteira inválido"},
    {19, "Código da moeda inválido"},
    {20, "Tipo de inscrição do Pagador inválido"},
    {21, "Número de inscrição do Pagador inválido"},
    {22, "Nome do Pagador não informado"},
    {23, "Endereço do Pagador não informado"},
    {24, "Nosso Número inválido para Cobrança Registrada emissão Beneficiário (14)"},
    {25, "Dígito do Nosso Número não confere"},
    {26, "CEP do Pagador inválido"},
    {27, "Cidade do Pagador não informada"},
    {28, "UF do Pagador inválida"},
    {29, "Data de desconto inválida"},
    {30, "Valor de desconto inválido"},
    {31, "Valor de desconto maior ou igual ao valor do título"},
    {32, "Valor de IOF inválido"},
    {33, "Valor de abatimento inválido"},
    {34, "Valor de abatimento maior ou igual ao valor do título"},
    {35, "Instrução de protesto/devolução inválida"},
    {36, "Prazo de protesto/devolução inválido"},
    {37, "Data de multa inválida"},
    {38, "Valor de multa inválido"},
    {39, "Nome do Sacador/Avalista inválido"},
    {40, "Título não cadastrado na CAIXA"},
    {41, "Título já liquidado"},
    {42, "Título já baixado"},
    {43, "Título já enviado a cartório"},
    {44, "Pedido de protesto não permitido para o título"},
    {45, "Pedido de sustação para título sem instrução de protesto"},
    {46, "Alteração de vencimento não permitida"},
    {47, "Concessão de abatimento não permitida"},
    {48, "Cancelamento de abatimento para título sem abatimento"},
    {49, "Alteração de dados não permitida para o título"},
    {50, "Título já cadastrado na CAIXA"},
    {51, "Número do documento não informado"},
    {52, "Seu Número não informado"},
    {53, "Quantidade de registros do arquivo não confere"},
    {54, "Remessa sem registro tipo 9"},
    {55, "Número da remessa já processado"},
    {56, "Identificacao inválida da empresa na CAIXA"},
    {57, "Identificacao inválida da empresa na CAIXA"},
    {58, "Identificacao inválida da empresa na CAIXA"},
    {59, "Identificacao inválida da empresa na CAIXA"},
    {60, "Tipo de registro inválido"},
    {61, "Código de serviço inválido"},
    {62, "Literal de remessa inválida"},
    {63, "Código do banco inválido"},
    {64, "Código de emissão do bloqueto inválido"},
    {65, "Número de celular do Pagador inválido"},
    {66, "E-mail inválido"},
    {67, "Forma de envio do bloqueto inválida"},
    {68, "Data de juros de mora inválida"},
    {69, "Código de distribuição do bloqueto inválido"},
    {70, "Pedido de reenvio de SMS para título sem SMS"},
    {71, "Reenvio de SMS diferente de SMS ou SMS e postagem inválido"},
};

// CNAB 400 motives for toRetornoTarifaDeManutencaoDeTitulosVencidos. Their codes follow the CNAB
// 400 command numbering, 1 being the entry. An unlisted code gives "", because the group turns off
// "Outros Motivos".
constexpr Motivo kComandosTarifados400[] = {
    {1, "01-Entrada de Título"},
    {2, "02-Pedido de Baixa"},
    {3, "03-Concessão de Abatimento"},
    {4, "04-Cancelamento de Abatimento"},
    {5, "05-Alteração de Vencimento"},
    {6, "06-Alteração do uso da Empresa"},
    {7, "07-Alteração do Prazo de Protesto"},
    {8, "08-Alteração do Prazo de Devolução"},
    {9, "09-Alteração de outros dados"},
    {10, "10-Alt de dados c/ emissão / emissão de bloqueto"},
    {11, "11-Alteração da opção de Protesto para Devolução"},
    {12, "12-Alteração da opção de Devolução para Protesto"},
};

// Liquidation channels without the code prefix, read by CodigoLiquidacao_Descricao for either
// layout. The codes are those of kCanais240, so 5 resolves here even though kCanais400 lacks it.
constexpr Motivo kCanaisLiquidacao[] = {
    {2, "Casa Lotérica"},
    {3, "Agências CAIXA"},
    {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"},
    {6, "Internet Banking"},
    {7, "Correspondente Bancário"},
    {8, "Em Cartório"},
    {9, "Comandada Banco"},
    {10, "Comandada Cliente via Arquivo"},
    {11, "Comandada Cliente On-line"},
    {12, "Decurso Prazo - Cliente"},
    {13, "Decurso Prazo - Banco"},
    {14, "Protestado"},
};

// Which motive table serves an occurrence type in a layout, and what an
// unlisted code gives.
struct GrupoMotivos {
  // Layout the group applies to, compared with the boleto's LayoutRemessa.
  TBolLayoutRemessa layout;
  // Occurrence types that select this group. A type listed here picks this group even when the
  // motive code is not in it.
  std::span<const TO> tipos;
  // Motive table searched by TextoDoMotivo once the group is chosen.
  std::span<const Motivo> motivos;
  bool outrosMotivos;  // an unlisted code gives "NN - Outros Motivos", else ""
};

// Four CNAB 240 types read their motive from the rejection table, the entry confirmation among
// them, so a confirmation's motive code is also shown with a rejection text.
constexpr TO kTiposRejeicao240[] = {TO::toRetornoAlteracaoOutrosDadosRejeitada,
                                    TO::toRetornoInstrucaoRejeitada, TO::toRetornoRegistroConfirmado,
                                    TO::toRetornoRegistroRecusado};
// Shared by both layouts. Each layout pairs it with its own channel table.
constexpr TO kTiposCanal[] = {TO::toRetornoBaixado, TO::toRetornoLiquidado};
// Only the fee debit reads the CNAB 240 fee table. The CNAB 400 fee types are not listed here.
constexpr TO kTiposTarifa240[] = {TO::toRetornoDebitoTarifas};
// Only the title rejection (99 in CNAB 400) reads the CNAB 400 rejection table.
constexpr TO kTiposRejeicao400[] = {TO::toRetornoRegistroRecusado};
// Only the overdue-title fee (31 in CNAB 400) reads the table of charged commands.
constexpr TO kTiposTarifa400[] = {TO::toRetornoTarifaDeManutencaoDeTitulosVencidos};

// CodMotivoRejeicaoToDescricao stops at the first group whose layout and type list both match.
// Within each layout here no type sits in two groups, so at most one group can match and the row
// order does not change any result.
constexpr GrupoMotivos kGruposMotivos[] = {
    {TBolLayoutRemessa::c240, kTiposRejeicao240, kRejeicoes240, true},
    {TBolLayoutRemessa::c240, kTiposCanal, kCanais240, true},
    {TBolLayoutRemessa::c240, kTiposTarifa240, kTarifas240, true},
    {TBolLayoutRemessa::c400, kTiposCanal, kCanais400, true},
    {TBolLayoutRemessa::c400, kTiposRejeicao400, kRejeicoes400, false},
    {TBolLayoutRemessa::c400, kTiposTarifa400, kComandosTarifados400, false},
};

// Linear scan returning the first text whose code matches, or an empty view when none does. Every
// table passed in is a constexpr array of literals, so the view stays valid after the call.
std::string_view TextoDoMotivo(std::span<const Motivo> tabela, int codigo) {
  for (const Motivo& m : tabela)
    if (m.codigo == codigo) return m.texto;
  // The empty view is the "not found" signal that CodMotivoRejeicaoToDescricao tests.
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Remittance commands

std::string TBolCaixaEconomica::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  // Always uses the CNAB 240 table and does not look at the boleto's layout. Callers choose
  // between this and the 400 variant.
  return CodigoDoComando(kComandos240, TipoOcorrencia);
}

std::string TBolCaixaEconomica::TipoOcorrenciaToCodRemessa400(TBolTipoOcorrencia TipoOcorrencia) {
  // CNAB 400 counterpart. For example, toRemessaAlterarValorTitulo gives "13" here but "47" from
  // the 240 variant.
  return CodigoDoComando(kComandos400, TipoOcorrencia);
}

// Reads a movement code against the CNAB 240 table only, ignoring the write-back flag. So 48 gives
// toRemessaAlterarValorMinimo, while 1, 3 or any unlisted code gives toRemessaRegistrar, matching
// the "01" that CodigoDoComando writes for a registration.
TBolTipoOcorrencia TBolCaixaEconomica::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  for (const Comando& c : kComandos240)
    if (c.codigo == CodOcorrencia) return c.tipo;
  // The fallback makes an unknown code look like a new registration rather than an error.
  return TO::toRemessaRegistrar;
}

// ---------------------------------------------------------------------------
// Return occurrences

namespace {

// Only c240 selects the CNAB 240 table. Every other layout value, not just c400, falls through to
// the CNAB 400 table.
std::span<const Ocorrencia> OcorrenciasDo(TBolLayoutRemessa layout) {
  if (layout == TBolLayoutRemessa::c240) return kOcorrencias240;
  return kOcorrencias400;
}

// Finds the row used to write a type back. Rows with an empty description are skipped, so
// toRetornoLiquidadoAposBaixaOuNaoRegistro yields nullptr in CNAB 240 and nothing can be written
// for it. The first matching row wins.
const Ocorrencia* OcorrenciaDoTipo(TBolLayoutRemessa layout, TO tipo) {
  for (const Ocorrencia& o : OcorrenciasDo(layout))
    if (o.tipo == tipo && !o.descricao.empty()) return &o;
  // A null result makes both callers return an empty string.
  return nullptr;
}

}  // namespace

// Return codes that refuse an instruction. CNAB 240: "26-Instrução
// Rejeitada" and "30-Alteração de Dados Rejeitada" (the refusals of the
// payers' database service, 39 to 41, answer no instruction on a title).
// CNAB 400: "99-Rejeição do Título", the one refusal of the layout, for a
// detail of any command (its reasons are the record's, not the entry's):
// an entry's refusal finds no instruction to undo.
namespace {
using R = TBolRecusaInstrucao;
// Each code maps to the kind of refusal it reports. Both codes are also rows of kOcorrencias240,
// where they read as toRetornoInstrucaoRejeitada and toRetornoAlteracaoOutrosDadosRejeitada.
constexpr TBolCodigoRecusa kRecusas240[] = {
    {26, R::riInstrucao},
    {30, R::riAlteracao},
};
// One row: code 99, the only refusal occurrence in kOcorrencias400, counted as a refused
// instruction.
constexpr TBolCodigoRecusa kRecusas400[] = {
    {99, R::riInstrucao},
};
}  // namespace

// Hands over the CNAB 240 list first and the CNAB 400 list second. The boleto's layout is not
// consulted here, so choosing between them is left to the caller.
TBolRecusasDoLayout TBolCaixaEconomica::RecusasInstrucao() const { return {kRecusas240, kRecusas400}; }

// Resolves a return code against the table of the boleto's current layout. For example, 21 gives
// toRetornoLiquidado in CNAB 400, but toTipoOcorrenciaNenhum in CNAB 240, where 21 is not listed.
// Rows with an empty description still resolve here.
TBolTipoOcorrencia TBolCaixaEconomica::CodOcorrenciaToTipo(int CodOcorrencia) {
  // The layout is read on each call, so the boleto's LayoutRemessa must already be set when return
  // lines are parsed.
  for (const Ocorrencia& o : OcorrenciasDo(Boleto().LayoutRemessa))
    if (o.codigo == CodOcorrencia) return o.tipo;
  return TO::toTipoOcorrenciaNenhum;
}

// Reverse of CodOcorrenciaToTipo for the current layout, padded to two digits. toRetornoLiquidado
// gives "06" in CNAB 240 and "21" in CNAB 400. A type with no row, or only a row with an empty
// description, gives "".
std::string TBolCaixaEconomica::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  const Ocorrencia* o = OcorrenciaDoTipo(Boleto().LayoutRemessa, TipoOcorrencia);
  return o ? PadLeft(IntToStr(o->codigo), 2, '0') : std::string();
}

// Same lookup as TipoOcorrenciaToCod, returning the description instead. In both tables the
// description already carries the code prefix, such as "06-Liquidação".
std::string TBolCaixaEconomica::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  const Ocorrencia* o = OcorrenciaDoTipo(Boleto().LayoutRemessa, TipoOcorrencia);
  return o ? std::string(o->descricao) : std::string();
}

// Picks the motive table from the layout and occurrence type through kGruposMotivos, then looks up
// the code. Examples: CNAB 240 toRetornoLiquidado with 7 gives "07-Correspondente Bancário"; CNAB
// 240 toRetornoDebitoTarifas with 25 gives "25 - Outros Motivos"; CNAB 400
// toRetornoRegistroRecusado with 80 gives "".
std::string TBolCaixaEconomica::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia,
                                                             int CodMotivo) {
  // Read once so that every group is compared against the same layout.
  const TBolLayoutRemessa layout = Boleto().LayoutRemessa;
  for (const GrupoMotivos& g : kGruposMotivos) {
    if (g.layout != layout) continue;
    // Membership test of the type in the group's list. The loop keeps going after a hit, but the
    // || leaves the flag set.
    bool doGrupo = false;
    for (TO t : g.tipos) doGrupo = doGrupo || t == TipoOcorrencia;
    if (!doGrupo) continue;
    // A found text is returned at once. Otherwise the chosen group alone decides the fallback, and
    // no later group is tried.
    const std::string_view texto = TextoDoMotivo(g.motivos, CodMotivo);
    if (!texto.empty()) return std::string(texto);
    // Groups with outrosMotivos false, both in CNAB 400, give an empty string for an unlisted
    // code.
    if (!g.outrosMotivos) return {};
    // Two digits as the bank writes them; a code out of that range (never
    // read from a two-character field) is written as it is.
    const std::string codigo =
        CodMotivo >= 0 && CodMotivo <= 99 ? PadLeft(IntToStr(CodMotivo), 2, '0') : IntToStr(CodMotivo);
    // With the padding above, a code of 5 gives "05 - Outros Motivos". Note the spaced hyphen,
    // unlike the "05-" prefix inside the tables.
    return codigo + " - Outros Motivos";
  }
  // Reached when no group of the layout lists the type, for example toRetornoRegistroConfirmado in
  // CNAB 400. The result is then an empty string whatever the code.
  return {};
}

// Same channel table for both layouts, with no check of the boleto's layout. An unlisted code,
// such as 1 or 15, gives an empty view. The view points into a static literal, so the caller may
// keep it.
std::string_view TBolCaixaEconomica::CodigoLiquidacao_Descricao(int CodLiquidacao) {
  return TextoDoMotivo(kCanaisLiquidacao, CodLiquidacao);
}

}  // namespace bol
