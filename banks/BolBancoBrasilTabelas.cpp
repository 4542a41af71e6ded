// Banco do Brasil: the bank's return codes and the model's occurrence types,
// the occurrence descriptions and the motive descriptions, for CNAB 240 and
// CNAB 400 files (the component's LayoutRemessa chooses). Every meaning is a
// row of a table; the functions only look rows up.
#include <span>
#include <string_view>

#include "banks/BolBancoBrasil.h"
#include "boleto/CodeIndex.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// ---------------------------------------------------------------------------
// Return code and occurrence type

enum class Sentido : unsigned char {
  // This is every row's default. For example, code 6 reads as toRetornoLiquidado and
  // toRetornoLiquidado gives back 6, in both layouts.
  Ambos,         // code to type and type to code
  // Only code 2 uses this. Reading "02" gives toRetornoRegistroConfirmado, but that type finds no
  // row going the other way, so it is CodigoDoTipo's fallback that turns it back into 2.
  SoCodigo,      // only code to type
  // This adds a second type for a code that already reads as another. In CNAB 400,
  // toRetornoNomeSacadoAlterado writes 21, while reading 21 gives
  // toRetornoRecebimentoInstrucaoAlterarNomeSacado from its Ambos row.
  SoTipo,        // only type to code
};

// One row of a code-and-type table. The same code or type may stand in several rows and tables,
// and the layout's table is consulted before the shared one.
struct CodigoTipo {
  // The bank's number for the occurrence as the file writes it, from 2 to 98 in these tables.
  int codigo;
  TO tipo;
  // Ambos unless the row says otherwise. kDeCodigo and kDeTipo read this field to keep a row out
  // of one direction.
  Sentido sentido = Sentido::Ambos;
};

// CNAB 240 rows, looked up before kCodigosComuns. Here code 17 reads as
// toRetornoLiquidadoSemRegistro, where CNAB 400 uses 5 for that same type.
constexpr CodigoTipo kCodigos240[] = {
    {3, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoTransferenciaCarteiraEntrada},
    {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {15, TO::toRetornoBaixadoFrancoPagamento},
    {17, TO::toRetornoLiquidadoSemRegistro},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {24, TO::toRetornoRetiradoDeCartorio},
    {25, TO::toRetornoBaixaPorProtesto},
    {26, TO::toRetornoInstrucaoRejeitada},
    {27, TO::toRetornoAlteracaoUsoCedente},
    {28, TO::toRetornoDebitoTarifas},
    {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoDadosRejeitados},
    {50, TO::toRetornoChequePendenteCompensacao},
    {85, TO::toRetornoInclusaoNegativacao},
    {86, TO::toRetornoExclusaoNegativacao},
    {9, TO::toRetornoBaixaAutomatica, Sentido::SoTipo},
};

// CNAB 400 rows, looked up before kCodigosComuns, so a code found in both takes this table's type.
// Code 23 reads as toRetornoEncaminhadoACartorio, while toRetornoEntradaEmCartorio still writes 23
// through the shared row. Reading 46 gives toRetornoChequePendenteCompensacao, and
// toRetornoTituloPagoEmCheque writes 46 as well.
constexpr CodigoTipo kCodigos400[] = {
    {3, TO::toRetornoComandoRecusado},
    {5, TO::toRetornoLiquidadoSemRegistro},
    {7, TO::toRetornoLiquidadoPorConta},
    {8, TO::toRetornoLiquidadoSaldoRestante},
    {10, TO::toRetornoBaixaSolicitada},
    {15, TO::toRetornoLiquidadoEmCartorio},
    {16, TO::toRetornoConfirmacaoAlteracaoJurosMora},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {20, TO::toRetornoDebitoEmConta},
    {21, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado},
    {22, TO::toRetornoRecebimentoInstrucaoAlterarEnderecoSacado},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoProtestoSustado},
    {25, TO::toRetornoJurosDispensados},
    {28, TO::toRetornoManutencaoTituloVencido},
    {31, TO::toRetornoDescontoConcedido},
    {32, TO::toRetornoDescontoCancelado},
    {33, TO::toRetornoDescontoRetificado},
    {34, TO::toRetornoAlterarDataDesconto},
    {35, TO::toRetornoRecebimentoInstrucaoAlterarJuros},
    {36, TO::toRetornoRecebimentoInstrucaoDispensarJuros},
    {37, TO::toRetornoDispensarIndexador},
    {38, TO::toRetornoDispensarPrazoLimiteRecebimento},
    {39, TO::toRetornoAlterarPrazoLimiteRecebimento},
    {41, TO::toRetornoAcertoControleParticipante},
    {46, TO::toRetornoChequePendenteCompensacao},
    {72, TO::toRetornoTipoCobrancaAlterado},
    {85, TO::toRetornoInclusaoNegativacao},
    {86, TO::toRetornoExclusaoNegativacao},
    {96, TO::toRetornoDespesasProtesto},
    {97, TO::toRetornoDespesasSustacaoProtesto},
    {98, TO::toRetornoDebitoCustasAntecipadas},
    {21, TO::toRetornoNomeSacadoAlterado, Sentido::SoTipo},
    {22, TO::toRetornoEnderecoSacadoAlterado, Sentido::SoTipo},
    {46, TO::toRetornoTituloPagoEmCheque, Sentido::SoTipo},
};

// Consulted for both layouts after the layout's own table.
constexpr CodigoTipo kCodigosComuns[] = {
    {2, TO::toRetornoRegistroConfirmado, Sentido::SoCodigo},
    {6, TO::toRetornoLiquidado},
    {9, TO::toRetornoBaixaAutomatica},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {23, TO::toRetornoEntradaEmCartorio},
    {44, TO::toRetornoChequeDevolvido},
};

// Each layout's table first, then the shared one; a row goes only the ways
// its Sentido says.
constexpr auto kDeCodigo = [](const CodigoTipo& r) { return r.sentido != Sentido::SoTipo; };
// Keeps SoCodigo rows out of the type-to-code lookup, just as kDeCodigo keeps SoTipo rows out of
// code-to-type.
constexpr auto kDeTipo = [](const CodigoTipo& r) { return r.sentido != Sentido::SoCodigo; };
// The index and its tables are constexpr objects at namespace scope, so a row that PorCodigo or
// PorTipo hands back lives for the whole program.
constexpr CodeIndex<CodigoTipo> kIndice240(kDeCodigo, kDeTipo, kCodigos240, kCodigosComuns);
// Uses the same shared table as kIndice240. Codes 2, 6, 9, 11 to 14, 19, 23 and 44 therefore read
// alike in both layouts, except where the layout's own table lists a code first, as CNAB 400 does
// with 23.
constexpr CodeIndex<CodigoTipo> kIndice400(kDeCodigo, kDeTipo, kCodigos400, kCodigosComuns);

// ---------------------------------------------------------------------------
// Occurrence descriptions by code

struct CodigoTexto {
  // The occurrence or motive number the text belongs to. Each number appears once in every table
  // here, so Procurar's first match is the only one.
  int codigo;
  // Each view points into a string literal, so a view taken from a row never dangles.
  std::string_view texto;
};

// CNAB 240 text by return code, reached through DescricaoDoTipo, which turns a type into its code
// first. A type with no row in kIndice240 therefore gets code 2's text, "02 – Entrada confirmada".
constexpr CodigoTexto kDescricoes240[] = {
    {2, "02 – Entrada confirmada"},
    {3, "03 – Entrada Rejeitada"},
    {4, "04 – Transferência de Carteira/Entrada"},
    {5, "05 – Transferência de Carteira/Baixa"},
    {6, "06 – Liquidação"},
    {9, "09 – Baixa"},
    {11, "11 – Títulos em Carteira (em ser)"},
    {12, "12 – Confirmação Recebimento Instrução de Abatimento"},
    {13, "13 – Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, "14 – Confirmação Recebimento Instrução Alteração de Vencimento"},
    {15, "15 – Franco de Pagamento"},
    {17, "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, "19 – Confirmação Recebimento Instrução de Protesto"},
    {20, "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, "23 – Remessa a Cartório"},
    {24, "24 – Retirada de Cartório e Manutenção em Carteira"},
    {25, "25 – Protestado e Baixado"},
    {26, "26 – Instrução Rejeitada"},
    {27, "27 – Confirmação do Pedido de Alteração de Outros Dados"},
    {28, "28 – Débito de Tarifas/Custas"},
    {29, "29 – Ocorrências do Sacado"},
    {30, "30 – Alteração de Dados Rejeitada"},
    {44, "44 – Título pago com cheque devolvido"},
    {50, "50 – Título pago com cheque pendente de compensação"},
    {85, "85 – Inclusão de Negativação"},
    {86, "86 – Exclusão de Negativação"},
};

// CNAB 400 text by return code. Rows 85 and 86 use the en dash of the CNAB 240 table, while the
// other rows use a plain hyphen.
constexpr CodigoTexto kDescricoes400[] = {
    {2, "02-Confirmação de Entrada de Título"},
    {3, "03-Comando recusado"},
    {5, "05-Liquidado sem registro"},
    {6, "06-Liquidação Normal"},
    {7, "07-Liquidação por Conta"},
    {8, "08-Liquidação por Saldo"},
    {9, "09-Baixa de Título"},
    {10, "10-Baixa Solicitada"},
    {11, "11-Titulos em Ser"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Alteração de Vencimento do Titulo"},
    {15, "15-Liquidação em Cartório"},
    {16, "16-Confirmação de alteração de juros de mora"},
    {17, "17-Liquidação Após Baixa ou Liquidação de Título Não Registrado"},
    {19, "19-Confirmação de recebimento de instruções para protesto"},
    {20, "20-Débito em Conta"},
    {21, "21-Alteração do Nome do Sacado"},
    {22, "22-Alteração do Endereço do Sacado"},
    {23, "23-Indicação de encaminhamento a cartório"},
    {24, "24-Sustar Protesto"},
    {25, "25-Dispensar Juros"},
    {26, "26-Alteração do número do título dado pelo Cedente (Seu número) - 10 e 15 posições"},
    {28, "28-Manutenção de titulo vencido"},
    {31, "31-Conceder desconto"},
    {32, "32-Não conceder desconto"},
    {33, "33-Retificar desconto"},
    {34, "34-Alterar data para desconto"},
    {35, "35-Cobrar multa"},
    {36, "36-Dispensar multa"},
    {37, "37-Dispensar indexador"},
    {38, "38-Dispensar prazo limite para recebimento"},
    {39, "39-Alterar prazo limite para recebimento"},
    {41, "41-Alteração do número do controle do participante (25 posições)"},
    {44, "44-Título pago com cheque devolvido"},
    {46, "46-Título pago com cheque, aguardando compensação"},
    {72, "72-Alteração de tipo de cobrança"},
    {85, "85 – Inclusão de Negativação"},
    {86, "86 – Exclusão de Negativação"},
    {96, "96-Despesas de Protesto"},
    {97, "97-Despesas de Sustação de Protesto"},
    {98, "98-Débito de Custas Antecipadas"},
};

// A linear scan over fewer than a hundred rows. It returns the first row with the number, or an
// empty view when no row has it; callers need ListadoNoGrupo to tell that apart from an empty
// text.
std::string_view Procurar(std::span<const CodigoTexto> tabela, int codigo) {
  for (const CodigoTexto& r : tabela)
    if (r.codigo == codigo) return r.texto;
  // For an absent number, DescricaoDoTipo passes this empty view on, and DescricaoDoMotivo wraps
  // it as a present but empty text.
  return {};
}

// ---------------------------------------------------------------------------
// Motive descriptions. A group is a set of occurrence types sharing a table
// of motive numbers; a number missing from the group's table has no text.

constexpr CodigoTexto kMotivosLiquidacao240[] = {
    {1, "01-Por saldo"},
    {2, "02-Parcial"},
    {3, "03-No proprio banco"},
    {4, "04-Compensacao eletronica"},
    {5, "05-Compensacao convencional"},
    {6, "06-Por meio eletronico"},
    {7, "07-Apos feriado local"},
    {8, "08-Em cartorio"},
    {9, "09-Comandada banco"},
    {10, "10-Comandada cliente arquivo"},
    {11, "11-Comandada cliente on-line"},
    {12, "12-Decurso prazo - cliente"},
    {13, "13-Decurso prazo - banco"},
    {30, "30-Liquidação no Guichê de Caixa em cheque"},
    {99, "99-Liquidado por agendamento"},
};

// Shared by CNAB 240 and CNAB 400 through kTiposExclusaoNegativacao. Motive 9 has no row, so it
// gets an empty text, not the "09" text stored under 15.
constexpr CodigoTexto kMotivosExclusaoNegativacao[] = {
    {1, "01-Exclusão cancelada"},
    {2, "02-Negativação excluída no agente negativador"},
    {3, "03-Negativação excluída - devolução pelos correios"},
    {4, "04-Negativação excluída - data de ocorrência decursada"},
    {5, "05-Negativação excluída - determinação judicial"},
    {6, "06-Negativação excluída - contestação do interessado"},
    {7, "07-Negativação excluída - carta não retornou do correio"},
    {8, "08-Exclusão negativação recusada - registro inexistente"},
    {15, "09-Exclusão negativação recusada - motivos diversos"},  // the bank's number 15, text "09"
};

// Also shared by both layouts. It holds numbers 1 to 15 with no gaps, so only a number outside
// that range gets an empty text.
constexpr CodigoTexto kMotivosInclusaoNegativacao[] = {
    {1, "01-Negativação aceita no BB"},
    {2, "02-Negativação aceita no agente negativador"},
    {3, "03-Inclusão cancelada"},
    {4, "04-Negativação recusada - pagador menor de idade"},
    {5, "05-Negativação recusada - espécie do boleto não permitida"},
    {6, "06-Negativação recusada - beneficiário não é PJ"},
    {7, "07-Negativação recusada - moeda do boleto não é Real"},
    {8, "08-Negativação recusada - endereço do pagador inválido"},
    {9, "09-Negativação recusada pelo agente negativado"},
    {10, "10-Negativação recusada - situação do boleto não permite NGTV"},
    {11, "11-Negativação recusada - cadastro do benef. desatualizado"},
    {12, "12-Negativação recusada - boleto inexistente"},
    {13, "13-Negativação recusada - pagador não identificado"},
    {14, "14-Recusa de tarifação de negativação"},
    {15, "15-Negativação recusada - motivos diversos"},
};

// Motives of a CNAB 240 fee debit, code 28, numbered 1 to 20.
constexpr CodigoTexto kMotivosTarifas240[] = {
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
    {12, "12-Tarifa Sobre Devolução de Título Vencido"},
    {13, "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {14, "14-Tarifa Sobre Reapresentação Automática"},
    {15, "15-Tarifa Sobre Rateio de Crédito"},
    {16, "16-Tarifa Sobre Informações Via Fax"},
    {17, "17-Tarifa Sobre Prorrogação de Vencimento"},
    {18, "18-Tarifa Sobre Alteração de Abatimento/Desconto"},
    {19, "19-Tarifa Sobre Arquivo mensal (Em Ser)"},
    {20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
};

// Rejections of a CNAB 240 entry; 101 to 109 are the letter motives A1 to A9.
constexpr CodigoTexto kMotivosRejeicao240[] = {
    {1, "01-Codigo do banco invalido"},
    {2, "02-Codigo do registro detalhe invalido"},
    {3, "03-Codigo do segmento invalido"},
    {4, "04-Codigo de movimento nao permitido para carteira"},
    {5, "05-Codigo de movimento invalido"},
    {6, "06-Tipo/numero de inscricao do cedente invalidos"},
    {7, "07-Agencia/conta/DV invalido"},
    {8, "08-Nosso numero invalido"},
    {9, "09-Nosso numero duplicado"},
    {10, "10-Carteira invalida"},
    {11, "11-Forma de cadastramento do titulo invalido"},
    {12, "12-Tipo de documento invalido"},
    {13, "13-Identificacao da emissao do bloqueto invalida"},
    {14, "14-Identificacao da distribuicao do bloqueto invalida"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {16, "16-Data de vencimento invalida"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {18, "18-Vencimento fora do prazo de operacao"},
    {19, "19-Titulo a cargo de bancos correspondentes com vencimento inferior a XX dias"},
    {20, "20-Valor do titulo invalido"},
    {21, "21-Especie do titulo invalida"},
    {22, "22-Especie nao permitida para a carteira"},
    {23, "23-Aceite invalido"},
    {24, "24-Data da emissao invalida"},
    {25, "25-Data da emissao posterior a data de entrada"},
    {26, "26-Codigo de juros de mora invalido"},
    {27, "27-Valor/taxa de juros de mora invalido"},
    {28, "28-Codigo do desconto invalido"},
    {29, "29-Valor do desconto maior ou igual ao valor do titulo"},
    {30, "30-Desconto a conceder nao confere"},
    {31, "31-Concessao de desconto - ja existe desconto anterior"},
    {32, "32-Valor do IOF invalido"},
    {33, "33-Valor do abatimento invalido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do titulo"},
    {35, "35-Abatimento a conceder nao confere"},
    {36, "36-Concessao de abatimento - ja existe abatimento anterior"},
    {37, "37-Codigo para protesto invalido"},
    {38, "38-Prazo para protesto invalido"},
    {39, "39-Pedido de protesto nao permitido para o titulo"},
    {40, "40-Titulo com ordem de protesto emitida"},
    {41, "41-Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
    {42, "42-Codigo para baixa/devolucao invalido"},
    {43, "43-Prazo para baixa/devolucao invalido"},
    {44, "44-Codigo da moeda invalido"},
    {45, "45-Nome do sacado nao informado"},
    {46, "46-Tipo/numero de inscricao do sacado invalidos"},
    {47, "47-Endereco do sacado nao informado"},
    {48, "48-CEP invalido"},
    {49, "49-CEP sem praca de cobranca (nao localizada)"},
    {50, "50-CEP referente a um banco correspondente"},
    {51, "51-CEP incompativel com a unidade da federacao"},
    {52, "52-Unidade da federacao invalida"},
    {53, "53-Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "54-Sacador/avalista nao informado"},
    {55, "55-Nosso numero no banco correspondente nao informado"},
    {56, "56-Codigo do banco correspondente nao informado"},
    {57, "57-Codigo da multa invalido"},
    {58, "58-Data da multa invalida"},
    {59, "59-Valor/percentual da multa invalido"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {61, "61-Alteracao da agencia cobradora/DV invalida"},
    {62, "62-Tipo de impressao invalido"},
    {63, "63-Entrada para titulo ja cadastrado"},
    {64, "64-Numero da linha invalido"},
    {65, "65-Codigo do banco para debito invalido"},
    {66, "66-Agencia/conta/DV para debito invalido"},
    {67, "67-Dados para debito incompativel com a identificacao da emissao do bloqueto"},
    {88, "88-Arquivo em duplicidade"},
    {99, "99-Contrato inexistente"},
    {101, "Rejeição da alteração do número controle do participante"},
    {102, "Rejeição da alteração dos dados do Pagador"},
    {103, "Rejeição da alteração dos dados do Sacador/avalista"},
    {104, "Pagador DDA"},
    {105, "Registro Rejeitado – Título já Liquidado"},
    {106, "Código do Convenente Inválido ou Encerrado"},
    {107, "Título já se encontra na situação Pretendida"},
    {108, "Valor do Abatimento inválido para cancelamento"},
    {109, "Não autoriza pagamento parcial"},
};

// A second-stage table. For toRetornoBaixaAutomatica, motive 14 gives "14-Protestado" here; motive
// 1 is not listed, falls through to the first stage's liquidation group and gives "01-Por saldo".
constexpr CodigoTexto kMotivosBaixa240[] = {
    {0, "00-Solicitada pelo cliente"},
    {14, "14-Protestado"},
    {15, "15-Título Excluído"},
    {18, "18-Por alteração de carteira"},
    {19, "19-Débito automático"},
    {31, "31-Liquidado anteriormente"},
    {32, "32-Habilitado em processo"},
    {33, "33-Incobrável por nosso intermédio"},
    {34, "34-Transferido para créditos em liquidação"},
    {46, "46-Por alteração da variação"},
    {47, "47-Por alteração da variação"},
    {51, "51-Acerto"},
    {90, "90-Baixa automática"},
};

// Only the second stage lists toRetornoRegistroConfirmado. So motive 11 gives "11-Por via
// convencional", while an unlisted motive such as 5 finds no first-stage group and becomes "05 -
// Outros Motivos".
constexpr CodigoTexto kMotivosEntrada240[] = {
    {0, "00-Por meio magnético"},
    {11, "11-Por via convencional"},
    {16, "16-Por alteração do código do cedente"},
    {17, "17-Por alteração da variação"},
    {18, "18-Por alteração de carteira"},
};

// CNAB 400 liquidation motives. Numbers 6 and 8 have no row, so they give an empty text for all
// six liquidation types.
constexpr CodigoTexto kMotivosLiquidacao400[] = {
    {1, "01-Liquidação normal"},
    {2, "02-Liquidação parcial"},
    {3, "03-Liquidação por saldo"},
    {4, "04-Liquidação com cheque a compensar"},
    {5, "05-Liquidação de título sem registro (carteira 7 tipo 4)"},
    {7, "07-Liquidação na apresentação"},
    {9, "09-Liquidação em cartório"},
};

// Rejections of a CNAB 400 command.
constexpr CodigoTexto kMotivosRecusa400[] = {
    {1, "01-Identificação inválida"},
    {2, "02-Variação da carteira inválida"},
    {3, "03-Valor dos juros por um dia inválido"},
    {4, "04-Valor do desconto inválido"},
    {5, "05-Espécie de título inválida para carteira/variação"},
    {6, "06-Espécie de valor variável inválido"},
    {7, "07-Prefixo da agência usuária inválido"},
    {8, "08-Valor do título/apólice inválido"},
    {9, "09-Data de vencimento inválida"},
    {10, "10-Fora do prazo/só admissível na carteira"},
    {11, "11-Inexistência de margem para desconto"},
    {12, "12-O banco não tem agência na praça do sacado"},
    {13, "13-Razões cadastrais"},
    {14, "14-Sacado interligado com o sacador"},
    {15, "15-Título sacado contra órgão do poder público"},
    {16, "16-Título preenchido de forma irregular"},
    {17, "17-Título rasurado"},
    {18, "18-Endereço do sacado não localizado ou incompleto"},
    {19, "19-Código do cedente inválido"},
    {20, "20-Nome/endereço do cliente não informado"},
    {21, "21-Carteira inválida"},
    {22, "22-Quantidade de valor variável inválida"},
    {23, "23-Faixa nosso número excedida"},
    {24, "24-Valor do abatimento inválido"},
    {25, "25-Novo número do título dado pelo cedente inválido"},
    {26, "26-Valor do IOF de seguro inválido"},
    {27, "27-Nome do sacado/cedente inválido"},
    {28, "28-Data do novo vencimento inválida"},
    {29, "29-Endereço não informado"},
    {30, "30-Registro de título já liquidado"},
    {31, "31-Número do borderô inválido"},
    {32, "32-Nome da pessoa autorizada inválido"},
    {33, "33-Nosso número já existente"},
    {34, "34-Número da prestação do contrato inválido"},
    {35, "35-Percentual de desconto inválido"},
    {36, "36-Dias para fichamento de protesto inválido"},
    {37, "37-Data de emissão do título inválida"},
    {38, "38-Data do vencimento anterior à data da emissão do título"},
    {39, "39-Comando de alteração indevido para a carteira"},
    {40, "40-Tipo de moeda inválido"},
    {41, "41-Abatimento não permitido"},
    {42, "42-CEP/UF inválido/não compatíveis"},
    {43, "43-Código de unidade variável incompatível com a data de emissão do título"},
    {44, "44-Dados para débito ao sacado inválidos"},
    {45, "45-Carteira/variação encerrada"},
    {46, "46-Convenio encerrado"},
    {47, "47-Título tem valor diverso do informado"},
    {48, "48-Motivo de baixa inválido para a carteira"},
    {49, "49-Abatimento a cancelar não consta do título"},
    {50, "50-Comando incompatível com a carteira"},
    {51, "51-Código do convenente inválido"},
    {52, "52-Abatimento igual ou maior que o valor do título"},
    {53, "53-Título já se encontra na situação pretendida"},
    {54, "54-Título fora do prazo admitido para a conta 1"},
    {55, "55-Novo vencimento fora dos limites"},
    {56, "56-Título não pode ser protestado"},
    {57, "57-Sacado sem endereço para protesto"},
    {58, "58-Prazo de protesto inválido"},
    {59, "59-Título já protestado"},
    {60, "60-Título não consta da carteira"},
    {61, "61-Comando de protesto sem instrução de protesto"},
    {62, "62-Comando de sustação de protesto indevido"},
    {63, "63-DV do nosso número inválido"},
    {64, "64-Título não passível de débito/baixa - situação anormal"},
    {65, "65-Título com ordem de não protestar - não pode ser encaminhado a cartório"},
    {66, "66-Número do documento do sacado (CNPJ/CPF) inválido"},
    {67, "67-Título/carnê rejeitado"},
    {68, "68-Código/data/percentual de multa inválido"},
    {69, "69-Valor/percentual de juros inválido"},
    {70, "70-Título já se encontra isento de juros"},
    {71, "71-Código de juros inválido"},
    {72, "72-Prefixo da agência cobradora inválido"},
    {73, "73–Número do controle do participante inválido"},
    {74, "74–Cliente não cadastrado no CIOPE (desconto/vendor)"},
    {75, "75–Quantidade de dias do prazo limite para recebimento de título vencido inválida"},
    {76, "76–Título excluído automaticamente por decurso de prazo CIOPE"},
    {77, "77–Título vencido transferido para a conta 1 - carteira vinculada"},
    {80, "80-Nosso número inválido"},
    {81, "81-Data para concessão do desconto inválida"},
    {82, "82-CEP do sacado inválido"},
    {83, "83-Carteira/variação não localizada no cedente"},
    {84, "84-Título não localizado na existência"},
    {99, "99-Outros motivos"},
};

// Serves toRetornoTipoCobrancaAlterado and toRetornoTituloPagoEmCheque in CNAB 400. Any number
// other than 0 and 52 gives an empty text.
constexpr CodigoTexto kMotivosTipoCobranca400[] = {
    {0, "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
    {52, "52-Reembolso de título vendor ou descontado"},
};

// Ties a set of occurrence types to one motive table. Both spans view static constexpr arrays, so
// the views stay valid wherever a group is copied or pointed to.
struct GrupoMotivos {
  // GrupoDe stops at the first group that lists a type, so a type listed in two groups of one
  // stage would only ever reach the first of them.
  std::span<const TO> tipos;
  std::span<const CodigoTexto> motivos;
};

// toRetornoBaixaAutomatica appears here and also in kTiposBaixa240. The second stage answers for
// the numbers kMotivosBaixa240 lists, and this group answers for the rest.
constexpr TO kTiposLiquidacao240[] = {TO::toRetornoBaixaAutomatica, TO::toRetornoLiquidado,
                                      TO::toRetornoLiquidadoSemRegistro};
// Used in both kGrupos240 and kGrupos400, so an exclusion's motives read alike in either layout.
constexpr TO kTiposExclusaoNegativacao[] = {TO::toRetornoConfirmacaoPedidoExclNegativacao,
                                            TO::toRetornoExclusaoNegativacao};
// The same holds for inclusion: the confirmation type and the occurrence type share one table in
// both layouts.
constexpr TO kTiposInclusaoNegativacao[] = {TO::toRetornoConfirmacaoRecebPedidoNegativacao,
                                            TO::toRetornoInclusaoNegativacao};
// The type that CNAB 240 code 28 reads as.
constexpr TO kTiposTarifas240[] = {TO::toRetornoDebitoTarifas};
// The type that CNAB 240 code 3 reads as. Its motives include the letter motives A1 to A9, which
// NumeroMotivo240 turns into 101 to 109.
constexpr TO kTiposRejeicao240[] = {TO::toRetornoRegistroRecusado};
// These are second-stage types. toRetornoBaixaSolicitada and toRetornoDebitoEmConta have no
// first-stage group in CNAB 240, so for them a motive missing from kMotivosBaixa240 becomes "NN -
// Outros Motivos".
constexpr TO kTiposBaixa240[] = {TO::toRetornoBaixaAutomatica, TO::toRetornoBaixaSolicitada,
                                 TO::toRetornoDebitoEmConta};
// Listed in the second stage only; CNAB 240 code 2 reads as this type.
constexpr TO kTiposEntrada240[] = {TO::toRetornoRegistroConfirmado};
// In listing order, these are the types that CNAB 400 codes 46, 6, 15, 7, 8 and 5 read as.
constexpr TO kTiposLiquidacao400[] = {TO::toRetornoChequePendenteCompensacao, TO::toRetornoLiquidado,
                                      TO::toRetornoLiquidadoEmCartorio,     TO::toRetornoLiquidadoPorConta,
                                      TO::toRetornoLiquidadoSaldoRestante,  TO::toRetornoLiquidadoSemRegistro};
// The type that CNAB 400 code 3 reads as; its motives come from kMotivosRecusa400.
constexpr TO kTiposRecusa400[] = {TO::toRetornoComandoRecusado};
// Through TipoDoCodigo, reading code 46 gives toRetornoChequePendenteCompensacao, not
// toRetornoTituloPagoEmCheque. A title read from a file therefore comes here through code 72.
constexpr TO kTiposTipoCobranca400[] = {TO::toRetornoTipoCobrancaAlterado, TO::toRetornoTituloPagoEmCheque};

// CNAB 240, first stage.
constexpr GrupoMotivos kGrupos240[] = {
    {kTiposLiquidacao240, kMotivosLiquidacao240},
    {kTiposExclusaoNegativacao, kMotivosExclusaoNegativacao},
    {kTiposInclusaoNegativacao, kMotivosInclusaoNegativacao},
    {kTiposTarifas240, kMotivosTarifas240},
    {kTiposRejeicao240, kMotivosRejeicao240},
};

// CNAB 240, second stage: a number listed here replaces the first stage's text.
constexpr GrupoMotivos kGrupos240Segundos[] = {
    {kTiposBaixa240, kMotivosBaixa240},
    {kTiposEntrada240, kMotivosEntrada240},
};

constexpr GrupoMotivos kGrupos400[] = {
    {kTiposLiquidacao400, kMotivosLiquidacao400},
    {kTiposRecusa400, kMotivosRecusa400},
    {kTiposExclusaoNegativacao, kMotivosExclusaoNegativacao},
    {kTiposInclusaoNegativacao, kMotivosInclusaoNegativacao},
    {kTiposTipoCobranca400, kMotivosTipoCobranca400},
};

// The first group in the span that lists the type wins. The result is a pointer into a static
// array, or null when no group lists the type, which DescricaoDoMotivo turns into nullopt.
const GrupoMotivos* GrupoDe(std::span<const GrupoMotivos> grupos, TO tipo) {
  for (const GrupoMotivos& g : grupos)
    for (TO t : g.tipos)
      if (t == tipo) return &g;
  return nullptr;
}

// Tells a listed number from an absent one, which Procurar's empty result cannot do. Only the
// second stage needs this, because there an absent number must fall through to the first stage.
bool ListadoNoGrupo(const GrupoMotivos& g, int motivo) {
  for (const CodigoTexto& r : g.motivos)
    if (r.codigo == motivo) return true;
  return false;
}

// A type of no group: the number and " - Outros Motivos".
std::string OutrosMotivos(int motivo) {
  // Motives come from two-character fields, but CNAB 240 letter motives arrive as 101 to 109, so
  // the number may have three digits.
  std::string numero = IntToStr(motivo);
  // A leading "0" is added only for 0 to 9. So 7 gives "07 - Outros Motivos", 105 stays "105 -
  // Outros Motivos", and a negative number gets no padding.
  if (motivo >= 0 && motivo < 10) numero.insert(0, 1, '0');
  return numero + " - Outros Motivos";
}

}  // namespace

// Read from the component on every call, so the wrappers without a c240 argument follow
// LayoutRemessa as it stands at the moment of the call.
bool TBolBancoBrasil::Layout240() const { return Boleto().LayoutRemessa == TBolLayoutRemessa::c240; }

// Takes the layout as an argument instead of reading LayoutRemessa, as the CNAB 400 reader does
// with its c240 flag. A code with no row, or with only a SoTipo row, gives
// toRetornoOutrasOcorrencias. For example, code 23 gives toRetornoEncaminhadoACartorio in CNAB 400
// and toRetornoEntradaEmCartorio in CNAB 240.
TBolTipoOcorrencia TBolBancoBrasil::TipoDoCodigo(bool c240, int CodOcorrencia) {
  const CodigoTipo* r = (c240 ? kIndice240 : kIndice400).PorCodigo(CodOcorrencia);
  return r ? r->tipo : TO::toRetornoOutrasOcorrencias;
}

// Return codes that refuse an instruction. CNAB 240: "26 – Instrução
// Rejeitada" and "30 – Alteração de Dados Rejeitada". CNAB 400: "03-Comando
// recusado", the one answer for a refused command of any kind (an entry's
// refusal among them, which finds no instruction to undo).
namespace {
using R = TBolRecusaInstrucao;
// In CNAB 240, code 26 is a refused instruction and 30 a refused change of data. GuardarCodigo
// passes the code's number to RecusaInstrucao only when the title's type writes back the same two
// digits.
constexpr TBolCodigoRecusa kRecusas240[] = {
    {26, R::riInstrucao},
    {30, R::riAlteracao},
};
// Code 3 reads as toRetornoComandoRecusado, and that type writes 3 again, so an "03" read from a
// file passes GuardarCodigo's check.
constexpr TBolCodigoRecusa kRecusas400[] = {
    {3, R::riInstrucao},
};
}  // namespace

// Returns both layouts' tables, CNAB 240 first, for the caller to choose between.
TBolRecusasDoLayout TBolBancoBrasil::RecusasInstrucao() const { return {kRecusas240, kRecusas400}; }

// TipoDoCodigo with the layout that LayoutRemessa names at the moment of the call; LerSegmentoT
// reads its codes through this.
TBolTipoOcorrencia TBolBancoBrasil::CodOcorrenciaToTipo(int CodOcorrencia) {
  return TipoDoCodigo(Layout240(), CodOcorrencia);
}

// Type to code, the layout's rows first and then the shared rows. A type with no row in either
// gives 2, which is also how toRetornoRegistroConfirmado, kept out by its SoCodigo row, comes back
// as 2.
int TBolBancoBrasil::CodigoDoTipo(bool c240, TBolTipoOcorrencia TipoOcorrencia) {
  const CodigoTipo* r = (c240 ? kIndice240 : kIndice400).PorTipo(TipoOcorrencia);
  return r ? r->codigo : 2;
}

// Takes CodigoDoTipo's number under the current layout and hands it to CodigoDoisDigitos. In CNAB
// 400, for example, toRetornoNomeSacadoAlterado gives 21.
std::string TBolBancoBrasil::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  return CodigoDoisDigitos(CodigoDoTipo(Layout240(), TipoOcorrencia));
}

// Goes from type to code to text, so two types that share a code share its text. In CNAB 400, both
// toRetornoChequePendenteCompensacao and toRetornoTituloPagoEmCheque give "46-Título pago com
// cheque, aguardando compensação". A code with no text row gives an empty view.
std::string_view TBolBancoBrasil::DescricaoDoTipo(bool c240, TBolTipoOcorrencia TipoOcorrencia) {
  const int codigo = CodigoDoTipo(c240, TipoOcorrencia);
  return c240 ? Procurar(kDescricoes240, codigo) : Procurar(kDescricoes400, codigo);
}

// Copies the view into a string; an empty view gives an empty string.
std::string TBolBancoBrasil::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  return std::string(DescricaoDoTipo(Layout240(), TipoOcorrencia));
}

// There are three outcomes: a text; an empty text when the type has a group but the number has no
// row; or nullopt when no consulted group lists the type. On nullopt, CodMotivoRejeicaoToDescricao
// produces "NN - Outros Motivos".
std::optional<std::string_view> TBolBancoBrasil::DescricaoDoMotivo(bool c240, TBolTipoOcorrencia TipoOcorrencia,
                                                                  int CodMotivo) {
  // CNAB 240's second stage: a number it lists replaces the first stage's text.
  if (c240) {
    // A type in no second-stage group, or a number its group does not list, goes on unchanged to
    // the first stage.
    const GrupoMotivos* segundo = GrupoDe(kGrupos240Segundos, TipoOcorrencia);
    // In CNAB 240, toRetornoBaixaAutomatica with motive 90 gives "90-Baixa automática" here; with
    // motive 2 it goes on and gives "02-Parcial" from kMotivosLiquidacao240.
    if (segundo && ListadoNoGrupo(*segundo, CodMotivo)) return Procurar(segundo->motivos, CodMotivo);
  }
  // CNAB 400 has a single stage, kGrupos400.
  const GrupoMotivos* grupo = GrupoDe(c240 ? std::span(kGrupos240) : std::span(kGrupos400), TipoOcorrencia);
  // For example, CNAB 240 toRetornoBaixaSolicitada with motive 1 arrives here with no first-stage
  // group.
  if (!grupo) return std::nullopt;
  // The result is present even when it is empty: CNAB 400 toRetornoLiquidado with motive 6 returns
  // an empty view, not nullopt.
  return Procurar(grupo->motivos, CodMotivo);
}

// The layout comes from LayoutRemessa at the moment of the call, not from the file being read.
std::string TBolBancoBrasil::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) {
  // A present text is copied even when it is empty, so only a type with no group reaches
  // OutrosMotivos.
  if (const auto texto = DescricaoDoMotivo(Layout240(), TipoOcorrencia, CodMotivo)) return std::string(*texto);
  // For example, under a CNAB 400 layout, toRetornoOutrasOcorrencias with motive 4 gives "04 -
  // Outros Motivos".
  return OutrosMotivos(CodMotivo);
}

}  // namespace bol
