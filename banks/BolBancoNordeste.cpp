// Banco do Nordeste (004): construction values, the "nosso número" check
// digit, the barcode free field, the printed fields, the occurrence and motive
// tables, the CNAB 400 remittance records and the CNAB 400 return reader.
#include "banks/BolBancoNordeste.h"

#include "banks/BolBancoComum.h"

#include <cstdint>
#include <span>

#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace bol::reg;
using TO = TBolTipoOcorrencia;

// ---------------------------------------------------------------------------
// Return occurrences

struct Ocorrencia {
  // Return occurrence code, as read from columns 109-110 of a CNAB 400 detail.
  int codigo;
  TO tipo;
  // Text shown for the occurrence; it starts with the code in two digits.
  std::string_view texto;
};

// Named separately because it is both the first row of kOcorrencias and the fallback that
// OcorrenciaDoTipo returns for any type not in the table.
constexpr Ocorrencia kEntradaConfirmada{2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"};
// Codes and types are each unique here, so both the code-to-type scan and the type-to-code scan
// find at most one row, and the table works as a one-to-one map. Codes not listed, such as 03 or
// 05, read as toRetornoOutrasOcorrencias.
constexpr Ocorrencia kOcorrencias[] = {
    kEntradaConfirmada,
    {4, TO::toRetornoAlteracaoUsoCedente, "04-Alteraçao"},
    {6, TO::toRetornoLiquidado, "06-Liquidação normal"},
    {7, TO::toRetornoLiquidadoPorConta, "07-Pagamento por Conta"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
    {10, TO::toRetornoBaixaPorProtesto, "10-Devolvido/Protestado"},
    {11, TO::toRetornoTituloEmSer, "11-Titulo em Ser"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaAutomatica, "15-Baixa Automática"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação de Sustar Protesto"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoAlteracaoSeuNumero, "22-Alteração de Seu Número"},
    {51, TO::toRetornoRegistroRecusado, "51-Entrada Rejeitada"},
};

// Returns a reference into the namespace-scope constexpr tables, which have static storage, so
// callers may keep it after the call. A type not in kOcorrencias, such as
// toRetornoOutrasOcorrencias, gets the entry confirmation row with code 2.
const Ocorrencia& OcorrenciaDoTipo(TO tipo) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.tipo == tipo) return o;
  return kEntradaConfirmada;
}

// Remittance commands with a code of their own; CodOcorrenciaToTipoRemessa
// reads the table the other way.
struct Comando {
  // Remittance occurrence type that the row encodes.
  TO tipo;
  // Two-character code, written as it is into columns 109-110 of the detail.
  std::string_view codigo;
};

// Each type and each code appears once. Types not listed, toRemessaRegistrar among them, go out as
// "01" through CodigoComando.
constexpr Comando kComandos[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaCancelarAbatimento, "05"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaAlterarNumeroControle, "08"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "18"},
    {TO::toRemessaCancelarInstrucaoProtesto, "19"},
    {TO::toRemessaOutrasOcorrencias, "31"},
};

// ---------------------------------------------------------------------------
// Reasons of the return detail's flag columns 280 to 356, in column order.

constexpr std::string_view kMotivosColuna[] = {
    "01-Falta valor do IOC.",
    "02-Não permite desconto/ abatimento.",
    "03-Código do serviço inválido",
    "04-Novo vencimento igual/ menor que o da entrada.",
    "05-Novo vencimento igual ao do Título.",
    "06-Espécie Documento Inválida.",
    "07-Espécie Documento Inexistente.",
    "08-Tipo Operação Inválida.",
    "09-Tipo Operação Inexistente.",
    "10-Contrato Proibido para esta Carteira.",
    "11-Falta Número do Contrato.",
    "12-Proibido Informar Tipo de Conta.",
    "13-Tipo de Conta do Contrato Inexistente.",
    "14-Dígito de Contrato não confere.",
    "15-Contrato Inexistente.",
    "16-Data de Emissão Inválida.",
    "17-Falta Valor do Título.",
    "18-Vencimento Inválido.",
    "19-Data Vencimento Anterior a Emissão.",
    "20-Falta Vencimento Desconto.",
    "21-Data Desconto Inválida.",
    "22-Data Desconto Posterior ao Vencimento.",
    "23-Falta Valor Desconto.",
    "24-Falta Mora-1-Dia.",
    "25-Banco/Agência Cobrador Inexistente.",
    "26-BCO/AGE Cobrador não Cadastrado.",
    "27-Código Pessoa Inválido.",
    "28-Falta CEP, Banco e Agência Cobrador.",
    "29-Falta Nome Sacado.",
    "30-Falta Endereço.",
    "31-Falta Cidade.",
    "32-Falta Estado.",
    "33-Estado Inválido.",
    "34-Falta CPF/ CGC do Sacado.",
    "35-Falta numeração - Bloquete emitido.",
    "36-Título Pré-Numerado já Existente.",
    "37-Dígito do Título Não Confere.",
    "38-Proibido Protestar.",
    "39-Proibido título pré-numerado p/ Correspondente.",
    "40-Dígito Cliente/ Contrato com Erro.",
    "41-Dígito Nosso Número com Erro.",
    "42-Título Inexistente.",
    "43-Título Liquidado.",
    "44-Título Não Pode Ser Baixado.",
    "45-Valor Nominal Incorreto.",
    "46-Proibido Taxa – Multa p/ Correspondente.",
    "47-Falta Tipo de Conta do Contrato.",
    "48-Tipo de Conta Inexistente.",
    "49-Dígito Contrato Não Confere.",
    "50-Dígito do Título Não Confere.",
    "51-Título Inexistente ou Liquidado.",
    "52-Valor Abatimento Inválido.",
    "53-Data Vencimento Inválida.",
    "54-Estado Inválido.",
    "55-Falta Tipo de Pessoa P/ Alteração de CGC/ CPF.",
    "56-CPF/ CGC com Erro.",
    "57-Data Emissão Inválida.",
    "58-Data Vencimento Desconto Inválida.",
    "59-Aceite Inválido para Espécie Documento.",
    "60-Não Aceite Inválido para Espécie Documento.",
    "61-Banco/ Agência Cobrador Inválido.",
    "62-Limite Operacional Não Cadastrado.",
    "63-Título já em situação de protesto.",
    "64-Proibido alterar vencimento título descontado.",
    "65-Proibido informar nosso número p/ cod. carteira.",
    "66-Falta vencimento desconto-2.",
    "67-Data desconto-2 inválida.",
    "68-Data desconto-2 posterior ao vencimento.",
    "69-Falta valor desconto-2.",
    "70-Data vencimento desconto-2 inválida.",
    "71-IOC maior que valor do título.",
    "72-CEP não pertence ao Estado.",
    "73-Seu número já existente.",
    "74-Moeda Inválida para o tipo de Operação.",
    "75-Moeda inexistente.",
    "76-Nosso número/ dígito com erro.",
    "77-Dias vencidos superior ao prazo de devolução.",
};
// Ties the table to the column span: 356 - 280 + 1 = 77 flags, with one text per flag.
// MotivoRejeicaoColuna can therefore index the table directly once its range test has passed.
static_assert(std::size(kMotivosColuna) == 77);

// First flag column; kMotivosColuna[0] belongs to it.
constexpr int kPrimeiraColuna = 280;
// Last flag column, inclusive.
constexpr int kUltimaColuna = 356;

// ---------------------------------------------------------------------------
// Rejection motives by occurrence type (CNAB 240 returns and the facade).

struct Motivo {
  // Motive code as received. It may have more than two digits; kMotivosTarifas goes up to 110.
  int codigo;
  std::string_view texto;
};

constexpr Motivo kMotivosAlteracaoRejeitada[] = {
    {1, "01-Código do Banco inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Código da ocorrência não numérico"},
    {8, "08-Nosso número inválido"},
    {15, "15-Característica da cobrança incompatível"},
    {16, "16-Data de vencimento inválida"},
    {17, "17-Data de vencimento anterior à data de emissão"},
    {18, "18-Vencimento fora do prazo de operação"},
    {24, "24-Data de emissão inválida"},
    {26, "26-Código de juros de mora inválido"},
    {27, "27-Valor/taxa de juros de mora inválido"},
    {28, "28-Código de desconto inválido"},
    {29, "29-Valor do desconto maior ou igual ao valor do título"},
    {30, "30-Desconto a conceder não confere"},
    {31, "31-Concessão de desconto - já existe desconto anterior"},
    {32, "32-Valor do IOF inválido"},
    {33, "33-Valor do abatimento inválido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do título"},
    {38, "38-Prazo para protesto inválido"},
    {39, "39-Pedido de protesto não permitido para o título"},
    {40, "40-Título com ordem de protesto emitida"},
    {42, "42-Código para baixa/devolução inválido"},
    {46, "46-Tipo/número de inscrição do sacado inválidos"},
    {48, "48-Cep Inválido"},
    {53, "53-Tipo/número de inscrição do sacador/avalista inválidos"},
    {54, "54-Sacador/avalista não informado"},
    {57, "57-Código da multa inválido"},
    {58, "58-Data da multa inválida"},
    {60, "60-Movimento para título não cadastrado"},
    {79, "79-Data de juros de mora inválida"},
    {80, "80-Data do desconto inválida"},
    {85, "85-Título com pagamento vinculado"},
    {88, "88-E-mail do sacado não lido no prazo de 5 dias"},
    {91, "91-E-mail do sacado não recebido"},
};

// Motives of a title taken down on the agency's instruction; 00 is the plain case.
constexpr Motivo kMotivosBaixadoAgencia[] = {
    {0, "00-Baixado conforme instrucoes na agencia"},
    {14, "14-Titulo protestado"},
    {15, "15-Titulo excluido"},
    {16, "16-Titulo baixado pelo banco por decurso de prazo"},
    {20, "20-Titulo baixado e transferido para desconto"},
};

constexpr Motivo kMotivosBaixadoArquivo[] = {
    {0, "00-Ocorrencia aceita"},
    {10, "10=Baixa comandada pelo cliente"},
};

constexpr Motivo kMotivosBaixaRejeitada[] = {
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {7, "07-Agência/conta/dígito inválidos"},
    {8, "08-Nosso número inválido"},
    {10, "10-Carteira inválida"},
    {15, "15-Características da cobrança incompatíveis"},
    {40, "40-Título com ordem de protesto emitida"},
    {42, "42-Código para baixa/devolução inválido"},
    {60, "60-Movimento para título não cadastrado"},
    {77, "70-Transferencia para desconto nao permitido para a carteira"},
    {85, "85-Título com pagamento vinculado"},
};

constexpr Motivo kMotivosComandoRecusado[] = {
    {1, "01-Código do Banco inválido"},
    {2, "02-Código do registro detalhe inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Código de ocorrência não numérico"},
    {7, "07-Agência/conta/dígito inválidos"},
    {8, "08-Nosso número inválido"},
    {10, "10-Carteira inválida"},
    {15, "15-Características da cobrança incompatíveis"},
    {16, "16-Data de vencimento inválida"},
    {17, "17-Data de vencimento anterior à data de emissão"},
    {18, "18-Vencimento fora do prazo de operação"},
    {20, "20-Valor do título inválido"},
    {21, "21-Espécie do título inválida"},
    {22, "22-Espécie não permitida para a carteira"},
    {24, "24-Data de emissão inválida"},
    {28, "28-Código do desconto inválido"},
    {29, "29-Valor do desconto maior ou igual ao valor do título"},
    {30, "30-Desconto a conceder não confere"},
    {31, "31-Concessão de desconto - já existe desconto anterior"},
    {33, "33-Valor do abatimento inválido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do título"},
    {36, "36-Concessão de abatimento - já existe abatimento anterior"},
    {38, "38-Prazo para protesto inválido"},
    {39, "39-Pedido de protesto não permitido para o título"},
    {40, "40-Título com ordem de protesto emitida"},
    {41, "41-Pedido de cancelamento/sustação para título sem instrução de protesto"},
    {42, "42-Código para baixa/devolução inválido"},
    {45, "45-Nome do sacado não informado"},
    {46, "46-Tipo/número de inscrição do sacado inválidos"},
    {47, "47-Endereço do sacado não informado"},
    {48, "48-CEP inválido"},
    {50, "50-CEP referente a um banco correspondente"},
    {53, "53-Tipo de inscrição do sacador/avalista inválido"},
    {60, "60-Movimento para título não cadastrado"},
    {85, "85-Título com pagamento vinculado"},
    {86, "86-Seu número inválido"},
    {94, "94-Título penhorado - instrução não liberada pela agência"},
};

// The only table with codes above 99. CodMotivoRejeicaoToDescricao compares codes as whole ints,
// so 104 is found as it stands.
constexpr Motivo kMotivosTarifas[] = {
    {2, "02-Tarifa de permanência título cadastrado"},
    {3, "03-Tarifa de sustação"},
    {4, "04-Tarifa de protesto"},
    {5, "05-Tarifa de outras instruções"},
    {6, "06-Tarifa de outras ocorrências"},
    {8, "08-Custas de protesto"},
    {12, "12-Tarifa de registro"},
    {13, "13-Tarifa de título pago no banco"},
    {14, "14-Tarifa de título pago em compensação"},
    {15, "15-Tarifa de título baixado não pago"},
    {16, "16-Tarifa de alteração de vencimento"},
    {17, "17-Tarifa de concessão de abatimento"},
    {18, "18-Tarifa de cancelamento de abatimento"},
    {19, "19-Tarifa de concessão de desconto"},
    {20, "20-Tarifa de cancelamento de desconto"},
    {21, "21-Tarifa de título pago em terminal on-line"},
    {22, "22-Tarifa de título pago pela internet"},
    {23, "23-Tarifa de título pago em terminal de autoatendimento"},
    {24, "24-Tarifa de título pago em correspondente"},
    {25, "25-Tarifa de título pago por telefone"},
    {26, "26-Tarifa de título com débito de postagem"},
    {27, "27-Tarifa de impressão de títulos pendentes"},
    {28, "28-Tarifa de título pago em outro canal"},
    {29, "29-Tarifa de título pago em terminal multifunção"},
    {30, "30-Impressão de títulos baixados"},
    {31, "31-Impressão de títulos pagos"},
    {32, "32-Tarifa de título pago por débito em conta"},
    {33, "33-Tarifa de registro/pagamento no caixa"},
    {34, "34-Tarifa de título pago na retaguarda"},
    {35, "35-Tarifa de título pago em posto de atendimento"},
    {36, "36-Tarifa de título pago com cartão de crédito"},
    {37, "37-Tarifa de título pago em compensação eletrônica"},
    {38, "38-Tarifa de título baixado por pagamento em cartório"},
    {39, "39-Tarifa de título baixado por acerto do banco"},
    {40, "40-Baixa de registro em duplicidade"},
    {41, "41-Tarifa de título baixado por decurso de prazo"},
    {42, "42-Tarifa de título baixado judicialmente"},
    {43, "43-Tarifa de título baixado via remessa"},
    {44, "44-Tarifa de título baixado por rastreamento"},
    {45, "45-Tarifa de título baixado conforme pedido"},
    {46, "46-Tarifa de título baixado protestado"},
    {47, "47-Tarifa de título baixado para devolução"},
    {48, "48-Tarifa de título baixado franco de pagamento"},
    {49, "49-Tarifa de título baixado sustado/retirado de cartório"},
    {50, "50-Tarifa de título baixado sustado sem remessa a cartório"},
    {51, "51-Tarifa de título transferido para desconto"},
    {52, "52-Tarifa de baixa manual"},
    {53, "53-Baixa por acerto do cliente"},
    {54, "54-Tarifa de baixa por contabilidade"},
    {55, "55-Tarifa de tentativa de débito automático"},
    {56, "56-Tarifa de crédito on-line"},
    {57, "57-Tarifa de registro/pagamento em posto avançado"},
    {58, "58-Tarifa de emissão de bloqueto"},
    {59, "59-Tarifa de fornecimento de bloqueto semipreenchido"},
    {60, "60-Acondicionador de bloquetos"},
    {61, "61-Acondicionador de bloquetos personalizado"},
    {62, "62-Bloqueto em formulário branco"},
    {63, "63-Formulário A4 serrilhado"},
    {64, "64-Fornecimento de software de transmissão"},
    {65, "65-Fornecimento de software de consulta"},
    {66, "66-Fornecimento de microcomputador"},
    {67, "67-Fornecimento de modem"},
    {68, "68-Fornecimento de máquina de fax"},
    {69, "69-Fornecimento de leitora ótica"},
    {70, "70-Fornecimento de impressora"},
    {71, "71-Reativação de título"},
    {72, "72-Alteração de produto negociado"},
    {73, "73-Tarifa de emissão de contrarrecibo"},
    {74, "74-Tarifa de emissão de segunda via de bloqueto"},
    {75, "75-Tarifa de regravação de arquivo retorno"},
    {76, "76-Arquivo de títulos a vencer mensal"},
    {77, "77-Listagem auxiliar de crédito"},
    {78, "78-Tarifa de cadastro de instrução permanente"},
    {79, "79-Canalização de crédito"},
    {80, "80-Cadastro de mensagem fixa"},
    {81, "81-Tarifa de reapresentação automática de título"},
    {82, "82-Tarifa de registro de título com débito automático"},
    {83, "83-Tarifa de rateio de crédito"},
    {84, "84-Emissão de bloqueto sem valor"},
    {85, "85-Sem uso"},
    {86, "86-Cadastro de reembolso de diferença"},
    {87, "87-Relatório de fluxo de pagamento"},
    {88, "88-Emissão de extrato de movimentação da carteira"},
    {89, "89-Mensagem no campo local de pagamento"},
    {90, "90-Troca de instrução da carteira"},
    {91, "91-Tarifa de manutenção de título vencido"},
    {92, "92-Tarifa de alteração de dados do título"},
    {93, "93-Tarifa de alteração de dados do sacado"},
    {94, "94-Tarifa de alteração de dados do sacador/avalista"},
    {95, "95-Tarifa de envio de e-mail ao sacado"},
    {96, "96-Tarifa de envio de SMS ao sacado"},
    {97, "97-Tarifa de registro de título no DDA"},
    {98, "98-Tarifa de título pago via DDA"},
    {99, "99-Tarifa de negativação"},
    {100, "100-Tarifa de exclusão de negativação"},
    {101, "101-Tarifa de rateio de crédito por beneficiário"},
    {102, "102-Tarifa de título pago em correspondente bancário"},
    {103, "103-Tarifa de título pago em canal digital"},
    {104, "104-Tarifa de título pago com QR Code PIX"},
    {105, "105-Tarifa de registro de QR Code PIX"},
    {106, "106-Tarifa de cancelamento de QR Code PIX"},
    {107, "107-Tarifa de alteração de QR Code PIX"},
    {110, "110-Tarifa de consulta de título"},
};

constexpr Motivo kMotivosDesagendamento[] = {
    {81, "81-Tentativas esgotadas, baixado"},
    {82, "82-Tentativas esgotadas, pendente"},
    {83, "83-Cancelado pelo Sacado e Mantido Pendente, conforme negociação"},
    {84, "84-Cancelado pelo sacado e baixado, conforme negociação"},
};

constexpr Motivo kMotivosCepIrregular[] = {
    {48, "48-CEP invalido"},
};

constexpr Motivo kMotivosLiquidado[] = {
    {0, "00-Titulo pago com dinheiro"},
    {15, "15-Titulo pago com cheque"},
    {42, "42-Rateio nao efetuado"},
};

// Shared by two types in kGruposMotivos: liquidation after a take-down or without registration,
// and liquidation at the notary's office.
constexpr Motivo kMotivosPagoDinheiroCheque[] = {
    {0, "00-Pago com dinheiro"},
    {15, "15-Pago com cheque"},
};

constexpr Motivo kMotivosOcorrenciaSacado[] = {
    {78, "78-Sacado alega que faturamento e indevido"},
    {116, "116-Sacado aceita/reconhece o faturamento"},
};

constexpr Motivo kMotivosEntradaConfirmada[] = {
    {0, "00-Ocorrencia aceita"},
    {1, "01-Código do Banco inválido"},
    {4, "04-Código do movimento não permitido para a carteira"},
    {15, "15-Características da cobrança incompatíveis"},
    {17, "17-Data de vencimento anterior à data de emissão"},
    {21, "21-Espécie do título inválida"},
    {24, "24-Data de emissão inválida"},
    {38, "38-Prazo para protesto inválido"},
    {39, "39-Pedido de protesto não permitido para o título"},
    {43, "43-Prazo para baixa e devolução inválido"},
    {45, "45-Nome do sacado inválido"},
    {46, "46-Tipo/número de inscrição do sacado inválidos"},
    {47, "47-Endereço do sacado não informado"},
    {48, "48-CEP inválido"},
    {50, "50-CEP referente a banco correspondente"},
    {53, "53-Número de inscrição do sacador/avalista inválido"},
    {54, "54-Sacador/avalista não informado"},
    {67, "67-Débito automático agendado"},
    {68, "68-Débito não agendado - erro nos dados de remessa"},
    {69, "69-Débito não agendado - sacado não consta no cadastro de autorizante"},
    {70, "70-Débito não agendado - cedente não autorizado pelo sacado"},
    {71, "71-Débito não agendado - cedente não participa do débito automático"},
    {72, "72-Débito não agendado - código de moeda diferente de real"},
    {73, "73-Débito não agendado - data de vencimento inválida"},
    {75, "75-Débito não agendado - tipo de inscrição do debitado inválido"},
    {86, "86-Seu número do documento inválido"},
    {89, "89-E-mail do sacado não enviado - título com débito automático"},
    {90, "90-E-mail do sacado não enviado - título sem registro"},
};

// From code 07 on the bank gives the text without its code.
constexpr Motivo kMotivosEntradaRejeitada[] = {
    {2, "02-Código do registro detalhe inválido"},
    {3, "03-Código da ocorrência inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Código de ocorrência não numérico"},
    {7, "Agencia/conta/digito invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {13, "Identificacao da emissao do bloqueto invalida"},
    {16, "Data de vencimento invalida"},
    {18, "Vencimento fora do prazo de operacao"},
    {20, "Valor do titulo invalido"},
    {21, "Especie do titulo invalida"},
    {22, "Especie nao permitida para a carteira"},
    {24, "Data de emissao invalida"},
    {28, "Codigo do desconto invalido"},
    {38, "Prazo para protesto invalido"},
    {44, "Agencia do cedente nao prevista"},
    {45, "Nome do sacado nao informado"},
    {46, "Tipo/numero de inscricao do sacado invalidos"},
    {47, "Endereco do sacado nao informado"},
    {48, "CEP invalido"},
    {50, "CEP irregular - banco correspondente"},
    {63, "Entrada para titulo ja cadastrado"},
    {65, "Limite excedido"},
    {66, "Numero de autorizacao inexistente"},
    {68, "Debito nao agendado - erro nos dados de remessa"},
    {69, "Debito nao agendado - sacado nao consta no cadastro de autorizante"},
    {70, "Debito nao agendado - cedente nao autorizado pelo sacado"},
    {71, "Debito nao agendado - cedente nao participa do debito automatico"},
    {72, "Debito nao agendado - codigo de moeda diferente de real"},
    {73, "Debito nao agendado - data de vencimento invalida"},
    {74, "Debito nao agendado - conforme seu pedido, titulo nao registrado"},
    {75, "Debito nao agendado - tipo de inscricao do debitado invalido"},
};

// Binds an occurrence type to its motive table; the span views a constexpr array with static
// storage.
struct GrupoMotivos {
  TO tipo;
  std::span<const Motivo> motivos;
};

// Each type appears once, so CodMotivoRejeicaoToDescricao can stop at the first group whose type
// matches. The order of the groups does not matter.
constexpr GrupoMotivos kGruposMotivos[] = {
    {TO::toRetornoAlteracaoOutrosDadosRejeitada, kMotivosAlteracaoRejeitada},
    {TO::toRetornoBaixadoInstAgencia, kMotivosBaixadoAgencia},
    {TO::toRetornoBaixadoViaArquivo, kMotivosBaixadoArquivo},
    {TO::toRetornoBaixaRejeitada, kMotivosBaixaRejeitada},
    {TO::toRetornoComandoRecusado, kMotivosComandoRecusado},
    {TO::toRetornoDebitoTarifas, kMotivosTarifas},
    {TO::toRetornoDesagendamentoDebitoAutomatico, kMotivosDesagendamento},
    {TO::toRetornoEntradaRejeitaCEPIrregular, kMotivosCepIrregular},
    {TO::toRetornoLiquidado, kMotivosLiquidado},
    {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, kMotivosPagoDinheiroCheque},
    {TO::toRetornoLiquidadoEmCartorio, kMotivosPagoDinheiroCheque},
    {TO::toRetornoOcorrenciasDoSacado, kMotivosOcorrenciaSacado},
    {TO::toRetornoRegistroConfirmado, kMotivosEntradaConfirmada},
    {TO::toRetornoRegistroRecusado, kMotivosEntradaRejeitada},
};

// ---------------------------------------------------------------------------
// CNAB 400 records

using banco_comum::Significativos;

using banco_comum::DigitosNoCampo;
using banco_comum::Primeiro;

// Input of the header record. ced must point to a beneficiary, because the field lambdas
// dereference it without a check.
struct Header400 {
  const TBolCedente* ced = nullptr;
  // Written as ddmmyy in columns 95-100.
  TDate data = 0;  // today
};

// Header (Banco do Nordeste CNAB 400).
constexpr Field<Header400> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal serviço", 12, 26, Alpha, Lit("COBRANCA")},
    {"agência", 27, 30, Num,
     [](const Header400& c, Scratch& s) { return Significativos(s, c.ced->Agencia()); }, Fail},
    {"zeros", 31, 32, Num, Lit("00")},
    {"conta corrente", 33, 39, Num,
     [](const Header400& c, Scratch& s) { return Significativos(s, c.ced->Conta()); }, Fail},
    {"dígito da conta", 40, 40, Alpha, [](const Header400& c) { return Primeiro(c.ced->ContaDigito, "0"); }},
    {"brancos", 41, 46, Alpha, Blanks},
    {"nome da empresa", 47, 76, Alpha, [](const Header400& c) { return std::string_view(c.ced->Nome); }},
    {"número do banco", 77, 79, Num, Lit("004")},
    {"nome do banco", 80, 94, Alpha, Lit("B. DO NORDESTE")},
    {"data de gravação", 95, 100, Date("ddmmyy"), [](const Header400& c) { return c.data; }},
    {"brancos", 101, 394, Alpha, Blanks},
    {"número sequencial do registro", 395, 400, Num, Lit("000001")},
};
// static_assert over Covers with the length 400; a field list that fails it stops the build.
static_assert(Covers(kHeader400, 400));
// The header's record description: its name, 400 columns, the fields above and Upper.
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

// Everything the detail's fields need, gathered by GerarRegistroTransacao400 before the record is
// written. The lambdas dereference t, ced and t->Sacado without checks, so all three must be set.
struct Detalhe400 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::string digito;  // of the "nosso número"
  // Whole percentage from PercentualMulta, written into the two columns 32-33.
  std::int64_t multa = 0;
  // One character from CodigoCarteira: "1", "2", "4", "5" or "I".
  std::string_view carteira;
  std::string_view comando;
  // Either a view into kEspecies or, for an unknown kind, a view into the title's own EspecieDoc.
  // In the second case it is valid only while that title lives, which covers the Write call in
  // GerarRegistroTransacao400.
  std::string_view especie;
  std::string tipoSacado;  // DefineTipoInscricaoSacado: "01", "02", "99"
  // Line number of the detail, counting the remittance's lines from 1.
  std::int64_t sequencia = 0;
};

// The fine as a whole percentage: PercentualMulta itself, or, when it holds
// a fixed amount, that amount as a percentage of the title's value;
// truncated.
std::int64_t PercentualMulta(const TBolTitulo& t) {
  const Money multa = Money::FromDouble(t.PercentualMulta);
  // A zero or negative fine gives 0.
  if (multa <= Money()) return 0;
  // As a percentage, dividing the raw value by the scale drops the fraction, so 2.5 % is written
  // as 2.
  if (!t.MultaValorFixo) return multa.Raw() / Money::kScale;
  const Money valor = t.ValorDocumento();
  // Without a positive title value there is nothing to divide by, so the fine is written as 0.
  if (valor <= Money()) return 0;
  // Both raw values use the same scale, so it cancels out. A fixed 15.00 on a 400.00 title gives
  // 1500 / 400 = 3 (3.75 truncated).
  return multa.Raw() * 100 / valor.Raw();
}

// Carteira code: simple or linked collection, issued by the bank or by the
// company; "I" for any other characteristic.
std::string_view CodigoCarteira(const TBolCedente& c) {
  // Only tbBancoEmite counts as the bank issuing; every other responsibility picks the company's
  // code.
  const bool bancoEmite = c.ResponEmissao == TBolResponEmissao::tbBancoEmite;
  switch (c.CaracTitulo) {
    case TBolCaracTitulo::tcSimples:
      return bancoEmite ? "1" : "4";
    case TBolCaracTitulo::tcVinculada:
      return bancoEmite ? "2" : "5";
    default:
      // Used for any characteristic other than simple or linked collection.
      return "I";
  }
}

// Species abbreviation and the two-digit code that the detail's columns 148-149 carry.
struct Especie {
  std::string_view especie;
  std::string_view codigo;
};
constexpr Especie kEspecies[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},
                                 {"CS", "04"}, {"ND", "11"}, {"DS", "12"}};

// Trims the kind, then compares exactly and with case; " DM" gives "01".
std::string_view CodigoEspecie(std::string_view especie) {
  const std::string_view aparada = Trim(especie);
  for (const Especie& e : kEspecies)
    if (e.especie == aparada) return e.codigo;
  // An unknown kind goes out as given, untrimmed; for example, "DV" is written as "DV".
  return especie;
}

// The discount's limit date: zeros without one or before 2000.
std::int64_t DataDesconto(const Detalhe400& c) {
  return banco_comum::DesteSeculo(c.t->DataDesconto);
}

// Detail "1" (Banco do Nordeste CNAB 400).
constexpr Field<Detalhe400> kDetalhe400[] = {
    {"identificação do registro", 1, 1, Num, Lit("1")},
    {"brancos", 2, 17, Alpha, Blanks},
    {"agência", 18, 21, Num,
     [](const Detalhe400& c, Scratch& s) { return Significativos(s, c.ced->Agencia()); }, Fail},
    {"zeros", 22, 23, Num, Lit("00")},
    {"conta corrente", 24, 30, Num,
     [](const Detalhe400& c, Scratch& s) { return Significativos(s, c.ced->Conta()); }, Fail},
    {"dígito da conta", 31, 31, Alpha, [](const Detalhe400& c) { return Primeiro(c.ced->ContaDigito, "0"); }},
    {"percentual de multa", 32, 33, Num, [](const Detalhe400& c) { return c.multa; }},
    {"brancos", 34, 37, Alpha, Blanks},
    {"número de controle do participante", 38, 62, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->SeuNumero); }},
    {"nosso número", 63, 69, Num, [](const Detalhe400& c) { return std::string_view(c.t->NossoNumero()); },
     Fail},
    {"dígito do nosso número", 70, 70, Alpha, [](const Detalhe400& c) { return std::string_view(c.digito); },
     Fail},
    {"número do contrato", 71, 80, Num, Zeros},
    {"data do segundo desconto", 81, 86, Num, Zeros},
    {"valor do segundo desconto", 87, 99, Num(2), [](const Detalhe400& c) { return c.t->ValorDesconto; }},
    {"brancos", 100, 107, Alpha, Blanks},
    {"carteira", 108, 108, Alpha, [](const Detalhe400& c) { return c.carteira; }},
    {"código de ocorrência", 109, 110, Num, [](const Detalhe400& c) { return c.comando; }},
    {"seu número", 111, 120, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->NumeroDocumento); }},
    {"data de vencimento", 121, 126, Date("ddmmyy"), [](const Detalhe400& c) { return c.t->Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Detalhe400& c) { return c.t->ValorDocumento(); }},
    {"zeros", 140, 146, Num, Zeros},
    {"branco", 147, 147, Alpha, Blanks},
    {"espécie do título", 148, 149, Alpha, [](const Detalhe400& c) { return c.especie; }},
    {"aceite", 150, 150, Alpha,
     [](const Detalhe400& c) {
       // Only atSim prints "S"; every other aceite value prints "N".
       return std::string_view(c.t->Aceite == TBolAceiteTitulo::atSim ? "S" : "N");
     }},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Detalhe400& c) { return c.t->DataDocumento; }},
    {"primeira instrução", 157, 158, Num, [](const Detalhe400& c) { return Trim(c.t->Instrucao1); }, Fail},
    {"segunda instrução", 159, 160, Num, [](const Detalhe400& c) { return Trim(c.t->Instrucao2); }, Fail},
    {"juros de mora por dia", 161, 173, Num(2), [](const Detalhe400& c) { return c.t->ValorMoraJuros; }},
    {"data limite para desconto", 174, 179, Date("ddmmyy"), &DataDesconto},
    {"valor do desconto", 180, 192, Num(2), [](const Detalhe400& c) { return c.t->ValorDesconto; }},
    {"valor do IOF", 193, 205, Num(2), [](const Detalhe400& c) { return c.t->ValorIOF; }},
    {"valor do abatimento", 206, 218, Num(2), [](const Detalhe400& c) { return c.t->ValorAbatimento; }},
    {"tipo de inscrição do sacado", 219, 220, Num, cnab::Membro<&Detalhe400::tipoSacado>},
    {"número de inscrição do sacado", 221, 234, Num,
     [](const Detalhe400& c, Scratch& s) { return Significativos(s, c.t->Sacado->CNPJCPF); }, Fail},
    {"nome do sacado", 235, 274, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->Sacado->NomeSacado); }},
    {"endereço do sacado", 275, 314, Alpha,
     [](const Detalhe400& c, Scratch& s) {
       // Street and number share the 40 columns 275-314, joined by one space; the complement has
       // its own field.
       return s.Append(c.t->Sacado->Logradouro).Append(' ').Append(c.t->Sacado->Numero).View();
     }},
    {"complemento do endereço", 315, 326, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->Sacado->Complemento); }},
    // The postal code's eight digits: "12345-678" is 12345678.
    {"CEP do sacado", 327, 334, Num,
     [](const Detalhe400& c, Scratch& s) { return Significativos(s, c.t->Sacado->CEP); }, Fail},
    {"cidade do sacado", 335, 349, Alpha,
     [](const Detalhe400& c) { return std::string_view(c.t->Sacado->Cidade); }},
    {"UF do sacado", 350, 351, Alpha, [](const Detalhe400& c) { return std::string_view(c.t->Sacado->UF); }},
    {"mensagem", 352, 391, Alpha,
     [](const Detalhe400& c) {
       // Only the first message line goes into the detail; an empty message list writes an empty
       // field.
       return c.t->Mensagem.empty() ? std::string_view() : std::string_view(c.t->Mensagem.front());
     },
     KeepWords},
    // "99": no protest.
    {"prazo de protesto", 392, 393, Num,
     [](const Detalhe400& c) { return c.t->DiasDeProtesto() < 1 ? 99 : c.t->DiasDeProtesto(); }},
    {"moeda", 394, 394, Num, Lit("0")},
    {"número sequencial do registro", 395, 400, Num, [](const Detalhe400& c) { return c.sequencia; }},
};
// The same 400-column Covers check that the header has.
static_assert(Covers(kDetalhe400, 400));
constexpr Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, Upper};

}  // namespace

// Sets the bank's sizes and numbers. The remittance writers and the return reader below depend on
// several of these values.
TBolBancoNordeste::TBolBancoNordeste(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 3;
  fNome = "Banco do Nordeste";
  // Bank number 4, the same bank the header writes literally as "004" at 77-79.
  fNumero = 4;
  // Seven digits, the width of the detail's nosso número columns 63-69.
  fTamanhoMaximoNossoNum = 7;
  // Also sets the width LerRetorno400 uses to read the header agency: 27 to 27 + 4 - 1 = 30.
  fTamanhoAgencia = 4;
  // Likewise gives the return's account columns, 33 to 39.
  fTamanhoConta = 7;
  // Two characters, the width of the carteira codes CarteiraToTipoOperacao compares.
  fTamanhoCarteira = 2;
}

// ---------------------------------------------------------------------------
// Numbering, barcode and printed fields

std::string TBolBancoNordeste::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  // The standard calculator with weights 2 to 8; the layout's own multiplier
  // members keep their defaults.
  Modulo().CalculoPadrao();
  Modulo().MultiplicadorFinal = 8;
  // The input is the nosso número alone, from MontarDocumentoNossoNumero, with no agency or
  // account mixed in.
  Modulo().Documento.assign(MontarDocumentoNossoNumero(ATitulo));
  Modulo().Calcular();
  // This digit appears in three places: the barcode's free field, the printed nosso número and
  // column 70 of the detail. A change here moves all three together.
  return FormatarDigitoNossoNumero();
}

// Input of the check digit: only the title's nosso número.
std::string TBolBancoNordeste::MontarDocumentoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.NossoNumero();
}

// Builds the barcode free field by concatenation: the agency in 4 digits, the account in 7, the
// account digit, the nosso número, its check digit, the carteira's operation type and "000". With
// a seven-digit nosso número and a two-character operation type, that is 4 + 7 + 1 + 7 + 1 + 2 + 3
// = 25 characters.
std::string TBolBancoNordeste::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  return DigitosNoCampo(c.Agencia(), 4, "Agência") + DigitosNoCampo(c.Conta(), 7, "Conta") +
         std::string(Primeiro(c.ContaDigito, "0")) + ATitulo.NossoNumero() +
         CalcularDigitoVerificador(ATitulo) + CarteiraToTipoOperacao(ATitulo.Carteira()) + "000";
}

// Printed as the nosso número, a hyphen and the check digit.
std::string TBolBancoNordeste::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  return ATitulo.NossoNumero() + "-" + CalcularDigitoVerificador(ATitulo);
}

// Agency, " / ", account, "-" and account digit. For example, agency "1234", account "0012345" and
// digit "6" print "1234 / 0012345-6". The title does not enter into it.
std::string TBolBancoNordeste::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const TBolCedente& c = Cedente();
  return c.Agencia() + " / " + c.Conta() + "-" + c.ContaDigito;
}

// The printed carteira is the operation type, so carteira "01" prints "21".
std::string TBolBancoNordeste::MontarCampoCarteira(const TBolTitulo& ATitulo) {
  return CarteiraToTipoOperacao(ATitulo.Carteira());
}

// Exact comparisons: "01" and "04" give "21", "02" and "05" give "41", "06" gives "31" and "I"
// gives "51". Any other text comes back unchanged, so " 01" with a space, or a code that is
// already "21", passes through as it is.
std::string TBolBancoNordeste::CarteiraToTipoOperacao(std::string_view Carteira) {
  if (Carteira == "01" || Carteira == "04") return "21";
  if (Carteira == "02" || Carteira == "05") return "41";
  if (Carteira == "06") return "31";
  if (Carteira == "I") return "51";
  return std::string(Carteira);
}

// Maps a flag column to its reason text. For example, column 283 is index 3, "04-Novo vencimento
// igual/ menor que o da entrada.".
std::string_view TBolBancoNordeste::MotivoRejeicaoColuna(int Coluna) {
  // Columns outside 280-356 give an empty view, so the index below never leaves the 77-entry
  // table.
  if (Coluna < kPrimeiraColuna || Coluna > kUltimaColuna) return {};
  return kMotivosColuna[Coluna - kPrimeiraColuna];
}

// ---------------------------------------------------------------------------
// Occurrence and motive tables

// Return codes that refuse an instruction: none. The layout reads CNAB 400
// only, and of its return codes only "51-Entrada Rejeitada" refuses
// anything: the entry. A refused instruction of this bank comes back under
// no code of its own (it reads as toRetornoOutrasOcorrencias).
namespace {
using R = TBolRecusaInstrucao;
}  // namespace

TBolRecusasDoLayout TBolBancoNordeste::RecusasInstrucao() const { return {{}, {}}; }

// Linear scan of kOcorrencias. A code not listed, such as 3, gives toRetornoOutrasOcorrencias; 51
// gives toRetornoRegistroRecusado.
TBolTipoOcorrencia TBolBancoNordeste::CodOcorrenciaToTipo(int CodOcorrencia) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.codigo == CodOcorrencia) return o.tipo;
  return TO::toRetornoOutrasOcorrencias;
}

std::string TBolBancoNordeste::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  // Goes through OcorrenciaDoTipo, so an unlisted type gives "02". The code is zero-filled to two
  // digits, so 4 becomes "04".
  return FormatarNumero(OcorrenciaDoTipo(TipoOcorrencia).codigo, 2, "Código de ocorrência");
}

std::string TBolBancoNordeste::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  // Uses the same row as the code, so code and text always agree; an unlisted type reads
  // "02-Entrada Confirmada".
  return std::string(OcorrenciaDoTipo(TipoOcorrencia).texto);
}

// Reads kComandos backwards. Each code text is parsed as a number (-1 if it does not parse) and
// compared with the given code, so 9 gives toRemessaProtestar and 2 gives toRemessaBaixar.
TBolTipoOcorrencia TBolBancoNordeste::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  for (const Comando& c : kComandos)
    if (StrToIntDef(c.codigo, -1) == CodOcorrencia) return c.tipo;
  // Any code not in kComandos, 01 included, means registering the title.
  return TO::toRemessaRegistrar;
}

// Code of the remittance command for a type; the first row with that type wins.
std::string_view TBolBancoNordeste::CodigoComando(TBolTipoOcorrencia TipoOcorrencia) {
  for (const Comando& c : kComandos)
    if (c.tipo == TipoOcorrencia) return c.codigo;
  // Registration and every type not in kComandos go out as "01", which CodOcorrenciaToTipoRemessa
  // reads back as toRemessaRegistrar.
  return "01";
}

// First finds the group of the type, then the motive inside it. For example,
// (toRetornoRegistroRecusado, 9) gives "Nosso numero duplicado", and (toRetornoDebitoTarifas, 104)
// gives the PIX fee text.
std::string TBolBancoNordeste::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia,
                                                            int CodMotivo) {
  for (const GrupoMotivos& g : kGruposMotivos) {
    if (g.tipo != TipoOcorrencia) continue;
    for (const Motivo& m : g.motivos)
      if (m.codigo == CodMotivo) return std::string(m.texto);
    // Types are unique in kGruposMotivos, so once the type's own group has no match, no other
    // group can have one; the generic text follows.
    break;
  }
  // Zero-filled to two digits; a longer code as it is.
  return banco_comum::ComZeros(CodMotivo, 2) + " - Outros Motivos";
}

// ---------------------------------------------------------------------------
// CNAB 400 remittance

void TBolBancoNordeste::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  (void)NumeroRemessa;  // the bank's header carries no remittance number
  // Today() is read when the header is built. The header's sequence number is the literal
  // "000001", so it must be the first line of the remittance.
  const Header400 c{&Cedente(), Today()};
  // Writes one 400-column line and appends it.
  ARemessa.emplace_back(cnab::Escritor().Write<kRegHeader400>(c));
}

// Fills Detalhe400 with every derived value first, then writes the record from it in one call.
void TBolBancoNordeste::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  Detalhe400 c;
  c.t = &ATitulo;
  c.ced = &Cedente();
  // Computed once per title; it is the same digit that MontarCampoNossoNumero and the barcode use.
  c.digito = CalcularDigitoVerificador(ATitulo);
  c.multa = PercentualMulta(ATitulo);
  c.carteira = CodigoCarteira(Cedente());
  c.comando = CodigoComando(ATitulo.OcorrenciaOriginal.Tipo);
  // May be a view into ATitulo.EspecieDoc (see CodigoEspecie), which stays valid through the Write
  // below.
  c.especie = CodigoEspecie(ATitulo.EspecieDoc);
  c.tipoSacado = DefineTipoInscricaoSacado(ATitulo);
  // The new line's number is the count of lines already present plus one. After the header alone,
  // the first detail is 2, which follows the header's fixed 000001.
  c.sequencia = static_cast<std::int64_t>(aRemessa.size()) + 1;
  aRemessa.emplace_back(cnab::Escritor().Write<kRegDetalhe400>(c));
}

// ---------------------------------------------------------------------------
// CNAB 400 return

namespace {

// Fills one title from a detail line. The layout passed in supplies the occurrence mapping and
// keeps the raw code.
void LerDetalhe400(TBolBancoClass& layout, const LineReader& r, TBolTitulo& t) {
  // Read back from 38-62, the columns the remittance writes SeuNumero into.
  t.SeuNumero = r.Raw(38, 62, "número de controle do participante");
  // In the return, the document number sits at 117-126, after the occurrence date at 111-116; the
  // remittance writes it at 111-120 instead.
  t.NumeroDocumento = r.Raw(117, 126, "seu número");
  // The code is parsed as a number to get the type, and kept as raw text by
  // GuardarCodigoOcorrencia two lines below.
  const TO tipo = layout.CodOcorrenciaToTipo(static_cast<int>(cnab::Numero(r, 109, 110, "código de ocorrência")));
  t.OcorrenciaOriginal.Tipo = tipo;
  layout.GuardarCodigoOcorrencia(t, r.Raw(109, 110, "código de ocorrência"));
  // Only code 06 (toRetornoLiquidado) counts here; 07 and 08 are read with all 77 flag columns.
  const bool liquidado = tipo == TO::toRetornoLiquidado;
  // One flag per reason; a paid title carries its credit date in 296-301.
  for (int coluna = kPrimeiraColuna; coluna <= kUltimaColuna; ++coluna) {
    // Without this skip, a '1' among the digits of a liquidated title's credit date would be taken
    // for a reason.
    if (liquidado && coluna >= 296 && coluna <= 301) continue;
    // Only a '1' marks a reason; blanks, zeros and any other character are ignored.
    if (r.Raw(coluna, coluna, "motivo de rejeição") != "1") continue;
    // The reason number is column - 280 + 1, zero-filled, so column 280 gives "01" and column 356
    // gives "77". The text added next comes from the same column, so the two lists stay the same
    // length and in step.
    t.MotivoRejeicaoComando.push_back(FormatarNumero(coluna - kPrimeiraColuna + 1, 2, "Motivo de rejeição"));
    t.DescricaoMotivoRejeicaoComando.emplace_back(TBolBancoNordeste::MotivoRejeicaoColuna(coluna));
  }
  // An absent date leaves DataOcorrencia as it was.
  if (const auto d = cnab::DataInformada(r, 111, 116, "ddmmyy", "data da ocorrência")) t.DataOcorrencia = *d;
  // An absent due date likewise leaves the title's due date unchanged.
  if (const auto d = cnab::DataInformada(r, 147, 152, "ddmmyy", "data de vencimento")) t.SetVencimento(*d);
  t.SetValorDocumento(cnab::Valor(r, 153, 165, "valor do título"));
  t.ValorDespesaCobranca = cnab::Valor(r, 176, 188, "despesas de cobrança");
  t.ValorOutrasDespesas = cnab::Valor(r, 189, 201, "outras despesas");
  t.ValorIOF = cnab::Valor(r, 215, 227, "valor do IOF");
  t.ValorAbatimento = cnab::Valor(r, 228, 240, "valor do abatimento");
  t.ValorDesconto = cnab::Valor(r, 241, 253, "valor do desconto");
  // The same columns 254-266 that kRecebido declares for the return grammar.
  t.ValorRecebido = cnab::Valor(r, 254, 266, "valor recebido");
  t.ValorMoraJuros = cnab::Valor(r, 267, 279, "valor dos juros de mora");
  // The nosso número comes from 63-69, where the remittance writes it; the check digit in column
  // 70 is not read here.
  cnab::NossoNumero(t, r.Number(), r.Raw(63, 69, "nosso número"));
  // The one-character carteira from column 108, as CodigoCarteira writes it.
  t.SetCarteira(r.Raw(108, 108, "carteira"));
  // A paid title's 296-301 are its credit date only when they give one: the
  // bank may leave its reason flags there ("001110"), which are no date.
  if (liquidado)
    if (const TDate d = r.Date(296, 301, "ddmmyy", "data do crédito"); d != 0) t.DataCredito = d;
}

}  // namespace

// Reads a whole CNAB 400 return in order: first the header values, then a check of agency, account
// and document, then every detail through LerDetalhe400. Only after that are the beneficiary and
// the file-level fields of the boleto changed.
void TBolBancoNordeste::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  // guarda is concluded only on the last line, after all values are set; an exception anywhere
  // earlier leaves it unconcluded.
  cnab::ListaVaziaSeFalhar guarda(lista);

  // Uses the bank number columns 77-79, the ones the remittance header fills with "004".
  const LineReader header = HeaderDoRetorno(ARetorno, 77, 79, "número do banco");

  const std::string nome(header.Text(47, 76, "nome da empresa"));
  // Width comes from fTamanhoAgencia: columns 27-30.
  const std::string agencia(header.Text(27, 27 + fTamanhoAgencia - 1, "agência"));
  // Width comes from fTamanhoConta: columns 33-39.
  const std::string conta(header.Text(33, 33 + fTamanhoConta - 1, "conta corrente"));
  const std::string contaDigito(header.Raw(40, 40, "dígito da conta"));
  const int numeroArquivo = static_cast<int>(cnab::Numero(header, 109, 113, "número do arquivo"));
  // If the header has no date, the boleto's current value is kept.
  const TDate dataArquivo =
      cnab::DataInformada(header, 95, 100, "ddmmyy", "data de gravação").value_or(boleto.DataArquivo);
  // The same applies to the credit date at 120-125.
  const TDate dataCredito =
      cnab::DataInformada(header, 120, 125, "ddmmyy", "data do crédito").value_or(boleto.DataCreditoLanc);

  // The inscription of the first detail; a file of header and trailer has
  // none to give.
  std::int64_t tipoInscricao = 0;
  std::string documento;
  // Needs at least a header, one more line and a trailer, and the line after the header must start
  // with "1". Otherwise tipoInscricao stays 0 and documento stays empty.
  if (ARetorno.size() >= 3 && StartsWith(ARetorno[1], "1")) {
    const LineReader primeiro(ARetorno[1], 2);
    // The type is read from columns 2-3, and is 0 when it does not parse.
    tipoInscricao = primeiro.IntOr(2, 3, 0, "tipo de inscrição da empresa");
    // Type 11 reads the eleven CPF columns 7-17; any other type reads the fourteen columns 4-17.
    documento = tipoInscricao == 11 ? primeiro.Raw(7, 17, "CPF da empresa")
                                    : primeiro.Raw(4, 17, "CNPJ/CPF da empresa");
  }
  // Runs before any detail is read, and before the beneficiary is touched.
  ValidarDadosRetorno(agencia, conta, documento);

  // The lambda hands each detail line and its title to LerDetalhe400, together with this layout.
  cnab::LerDetalhes400(boleto, ARetorno, "registro de detalhe CNAB 400",
                       [&](const LineReader& r, TBolTitulo& titulo) { LerDetalhe400(*this, r, titulo); });

  // Every line is read: the beneficiary and the component take the file's
  // values. The beneficiary's identification is replaced only when the
  // component reads it from the file; otherwise it was checked against the
  // file above and keeps its own (the file has no agency digit, say).
  const TBolPessoaCedente antes = cedente.TipoInscricao();
  // 1 or 11 mark a person and 2 or 14 a company; any other value, 0 included, leaves the type as
  // it was. These lines run even when LeCedenteRetorno is off.
  if (tipoInscricao == 1 || tipoInscricao == 11) cedente.SetTipoInscricao(TBolPessoaCedente::pFisica);
  if (tipoInscricao == 2 || tipoInscricao == 14) cedente.SetTipoInscricao(TBolPessoaCedente::pJuridica);
  if (boleto.LeCedenteRetorno) {
    try {
      if (!documento.empty()) cedente.SetCNPJCPF(documento);
    } catch (const EBolError& e) {
      cedente.SetTipoInscricao(antes);
      cnab::RelancarNaLinha(2, e);
    }
    cedente.Nome = nome;
    cedente.SetAgencia(agencia);
    cedente.AgenciaDigito = "0";
    cedente.SetConta(conta);
    cedente.ContaDigito = contaDigito;
  }
  // Set only after every detail has been read.
  boleto.NumeroArquivo = numeroArquivo;
  boleto.DataArquivo = dataArquivo;
  boleto.DataCreditoLanc = dataCredito;
  guarda.Concluir();
}

// ---------------------------------------------------------------------------
// CNAB 240 remittance: the bank has no such records.

std::string TBolBancoNordeste::GerarRegistroHeader240(int) {
  // Each of the three CNAB 240 generators only calls RecusarNoLayout and builds no record.
  RecusarNoLayout();
}
std::string TBolBancoNordeste::GerarRegistroTransacao240(TBolTitulo&) {
  RecusarNoLayout();
}
std::string TBolBancoNordeste::GerarRegistroTrailler240(TBolLinhas&) {
  RecusarNoLayout();
}

// The CNAB 400 return grammar (see TBolRegraRetorno): details "1" with the
// generic detail's fields up to the amounts; from 280 on the detail holds
// its flags of rejection reasons (the credit date of a paid title among
// them), each its own.
namespace {
using reg::Conteudo;
// The paid amount is the manual's "valor recebido"; from 280 on the flags
// are the bank's own.
inline constexpr reg::Campo kRecebido[] = {cnab::Valor400(254, "valor recebido")};
// The columns given to Sobrepor as free: 280-292, and 296-301, where a liquidated title's credit
// date sits.
inline constexpr cnab::Livre kLivres[] = {{280, 292}, {296, 301}};
// The generic CNAB 400 detail fields, with kRecebido and kLivres laid over them.
inline constexpr auto kCamposDetalhe = cnab::Sobrepor(cnab::kCamposDetalhe400, kRecebido, kLivres);
static_assert(reg::Declarada(kCamposDetalhe, 400));
// Lines starting with '1' are titles read with kCamposDetalhe; lines starting with '4' are
// complements read with the PIX fields.
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, kCamposDetalhe},
    {'4', TBolPapelRetorno::Complemento, false, cnab::kCamposPix400},
};
}  // namespace

// Returns the static table above.
TBolGramaticaRetorno TBolBancoNordeste::GramaticaRetorno400() const { return kGramatica400; }

}  // namespace bol
