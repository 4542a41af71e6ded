// BTG Pactual (208): return codes with their types and texts, rejection
// motives, liquidation and write-off channels, tariffs, and the movement
// codes of the remittance segments. Every table is data; the functions below
// only look rows up.
#include "banks/BolBancoBTGPactual.h"

#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// One row of the return occurrence table. CodOcorrenciaToTipo searches it by code and takes the
// first match, while LinhaDoTipo searches it by type and takes the last match. Codes with no row
// here, such as 1, 10, 16, 18, 21, 22, 31, 32 and anything above 65, come back from
// CodOcorrenciaToTipo as toRetornoOutrasOcorrencias.
struct Ocorrencia {
  // The code as an integer; TipoOcorrenciaToCod pads it back to two digits, so 2 is written "02".
  int codigo;
  // Several codes may share one type (62 and 63 do), so going from code to type and back to code
  // can give a different code.
  TO tipo;
  // When present, the text already begins with its own code, so TipoOcorrenciaToDescricao hands it
  // out unchanged.
  std::string_view descricao;  // empty for the codes the bank gives no text
};

// Return occurrence codes of segment T, positions 16-17. 62 and 63 are the
// same type; the type gives back 63 (its later row).
constexpr Ocorrencia kOcorrencias[] = {
    {2, TO::toRetornoRegistroConfirmado, "02 – Entrada confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03 – Entrada Rejeitada"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04 – Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05 – Transferência de Carteira/Baixa"},
    {6, TO::toRetornoLiquidado, "06 – Liquidação"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, ""},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto, ""},
    {9, TO::toRetornoBaixaAutomatica, "09 – Baixa"},
    {11, TO::toRetornoTituloEmSer, "11 – Títulos em Carteira (em ser)"},
    {12, TO::toRetornoAbatimentoConcedido, "12 – Confirmação Recebimento Instrução de Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "13 – Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, TO::toRetornoVencimentoAlterado, "14 – Confirmação Recebimento Instrução Alteração de Vencimento"},
    {15, TO::toRetornoBaixadoFrancoPagamento, "15 – Franco de Pagamento"},
    {17, TO::toRetornoLiquidadoSemRegistro, "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19 – Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, TO::toRetornoEntradaEmCartorio, "23 – Remessa a Cartório"},
    {24, TO::toRetornoRetiradoDeCartorio, "24 – Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25 – Protestado e Baixado"},
    {26, TO::toRetornoInstrucaoRejeitada, "26 – Instrução Rejeitada"},
    {27, TO::toRetornoAlteracaoUsoCedente, "27 – Confirmação do Pedido de Alteração de Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28 – Débito de Tarifas/Custas"},
    {29, TO::toRetornoOcorrenciasDoSacado, "29 – Ocorrências do Sacado"},
    {30, TO::toRetornoAlteracaoDadosRejeitados, "30 – Alteração de Dados Rejeitada"},
    {33, TO::toRetornoAcertoDadosRateioCredito, ""},
    {34, TO::toRetornoCancelamentoDadosRateio, ""},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, ""},
    {36, TO::toRetornoConfirmacaoEmailSMS, ""},
    {37, TO::toRetornoEmailSMSRejeitado, ""},
    {38, TO::toRetornoAlterarPrazoLimiteRecebimento, ""},
    {39, TO::toRetornoDispensarPrazoLimiteRecebimento, ""},
    {40, TO::toRetornoAlteracaoSeuNumero, ""},
    {41, TO::toRetornoAcertoControleParticipante, ""},
    {42, TO::toRetornoDadosAlterados, ""},
    {43, TO::toRetornoAlterarSacadorAvalista, ""},
    {44, TO::toRetornoChequeDevolvido, "44 – Título pago com cheque devolvido"},
    {45, TO::toRetornoChequeCompensado, ""},
    {46, TO::toRetornoProtestoSustado, ""},
    {47, TO::toRetornoProtestoImediatoFalencia, ""},
    {48, TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca, ""},
    {49, TO::toRetornoTipoCobrancaAlterado, ""},
    {50, TO::toRetornoChequePendenteCompensacao, "50 – Título pago com cheque pendente de compensação"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, ""},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, ""},
    {53, TO::toRetornoTituloDDARecusadoCIP, ""},
    {54, TO::toRetornoBaixaTituloNegativadoSemProtesto, ""},
    {55, TO::toRetornoConfirmacaoPedidoDispensaMulta, ""},
    {56, TO::toRetornoConfirmacaoPedidoCobrancaMulta, ""},
    {57, TO::toRetornoRecebimentoInstrucaoAlterarJuros, ""},
    {58, TO::toRetornoAlterarDataDesconto, ""},
    {59, TO::toRetornoConfirmacaoPedidoAlteracaoBeneficiarioTitulo, ""},
    {60, TO::toRetornoRecebimentoInstrucaoDispensarJuros, ""},
    {61, TO::toRetornoConfirmacaoAlteracaoValorNominal, ""},
    {62, TO::toRetornoTituloSustadoJudicialmente, ""},
    {63, TO::toRetornoTituloSustadoJudicialmente, ""},
    {64, TO::toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual, ""},
    {65, TO::toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual, ""},
};

// The row of a type: the last one, so that the type of 62 and 63 gives 63.
const Ocorrencia* LinhaDoTipo(TO tipo) {
  // Starting from null means a type with no row gives nullptr, and both callers turn that into an
  // empty string.
  const Ocorrencia* linha = nullptr;
  // The loop never breaks, so every call scans all rows and a later row replaces an earlier one.
  // Reordering rows that share a type changes which code and text the type gives back.
  for (const auto& o : kOcorrencias)
    if (o.tipo == tipo) linha = &o;
  // Null when no row has this type, for example toTipoOcorrenciaNenhum, toRetornoOutrasOcorrencias
  // or any remittance type.
  return linha;
}

// One row of a motive table: the motive code of the return and its text, which begins with the
// code as "NN-".
struct Motivo {
  // Unique within each table, but the same number means different things in different tables.
  int codigo;
  // Points to a string literal, so copying it into a std::string is the only allocation a lookup
  // makes.
  std::string_view descricao;
};

// Rejection motives of entries confirmed or refused, refused instructions
// and refused changes (segment T, 214-223). 90 has no row.
constexpr Motivo kRejeicoes[] = {
    {1, "01-Código do Banco Inválido"},
    {2, "02-Código do Registro Detalhe Inválido"},
    {3, "03-Código do Segmento Inválido"},
    {4, "04-Código de Movimento Não Permitido para Carteira"},
    {5, "05-Código de Movimento Inválido"},
    {6, "06-Tipo/Número de Inscrição do Beneficiário Inválidos"},
    {7, "07-Agência/Conta/DV Inválido"},
    {8, "08-Nosso Número Inválido"},
    {9, "09-Nosso Número Duplicado"},
    {10, "10-Carteira Inválida"},
    {11, "11-Forma de Cadastramento do Título Inválido"},
    {12, "12-Tipo de Documento Inválido"},
    {13, "13-Identificação da Emissão do Boleto Inválida"},
    {14, "14-Identificação da Distribuição do Boleto Inválida"},
    {15, "15-Características da Cobrança Incompatíveis"},
    {16, "16-Data de Vencimento Inválida"},
    {17, "17-Data de Vencimento Anterior a Data de Emissão"},
    {18, "18-Vencimento Fora do Prazo de Operação"},
    {19, "19-Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
    {20, "20-Valor do Título Inválido"},
    {21, "21-Espécie do Título Inválida"},
    {22, "22-Espécie do Título Não Permitida para a Carteira"},
    {23, "23-Aceite Inválido"},
    {24, "24-Data da Emissão Inválida"},
    {25, "25-Data da Emissão Posterior a Data de Entrada"},
    {26, "26-Código de Juros de Mora Inválido"},
    {27, "27-Valor/Taxa de Juros de Mora Inválido"},
    {28, "28-Código do Desconto Inválido"},
    {29, "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
    {30, "30-Desconto a Conceder Não Confere"},
    {31, "31-Concessão de Desconto - Já Existe Desconto Anterior"},
    {32, "32-Valor do IOF Inválido"},
    {33, "33-Valor do Abatimento Inválido"},
    {34, "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {35, "35-Valor a Conceder Não Confere"},
    {36, "36-Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {37, "37-Código para Protesto Inválido"},
    {38, "38-Prazo para Protesto Inválido"},
    {39, "39-Pedido de Protesto Não Permitido para o Título"},
    {40, "40-Título com Ordem de Protesto Emitida"},
    {41, "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {42, "42-Código para Baixa/Devolução Inválido"},
    {43, "43-Prazo para Baixa/Devolução Inválido"},
    {44, "44-Código da Moeda Inválido"},
    {45, "45-Nome do Pagador Não Informado"},
    {46, "46-Tipo/Número de Inscrição do Pagador Inválidos"},
    {47, "47-Endereço do Pagador Não Informado"},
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
    {60, "60-Movimento para Título Não Cadastrado"},
    {61, "61-Alteração da Agência Cobradora/DV Inválida"},
    {62, "62-Tipo de Impressão Inválido"},
    {63, "63-Entrada para Título já Cadastrado"},
    {64, "64-Número da Linha Inválido"},
    {65, "65-Código do Banco para Débito Inválido"},
    {66, "66-Agência/Conta/DV para Débito Inválido"},
    {67, "67-Dados para Débito Incompatíveis com a Identificação da Emissão do Boleto"},
    {68, "68-Débito Automático Agendado"},
    {69, "69-Débito Não Agendado - Erro nos Dados da Remessa"},
    {70, "70-Débito Não Agendado - Pagador Não Consta do Cadastro de Autorizante"},
    {71, "71-Débito Não Agendado - Beneficiário Não Autorizado pelo Pagador"},
    {72, "72-Débito Não Agendado - Beneficiário Não Participa da Modalidade Débito Automático"},
    {73, "73-Débito Não Agendado - Código de Moeda Diferente de Real (R$)"},
    {74, "74-Débito Não Agendado - Data de Vencimento Inválida"},
    {75, "75-Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
    {76, "76-Débito Não Agendado, Tipo/Número de Inscrição do Debitado Inválido"},
    {77, "77-Transferência para Desconto Não Permitida para a Carteira do Título"},
    {78, "78-Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {79, "79-Data de Juros de Mora Inválida"},
    {80, "80-Data do Desconto Inválida"},
    {81, "81-Tentativas de Débito Esgotadas - Baixado"},
    {82, "82-Tentativas de Débito Esgotadas - Pendente"},
    {83, "83-Limite Excedido"},
    {84, "84-Número de Autorização Inexistente"},
    {85, "85-Título com Pagamento Vinculado"},
    {86, "86-Seu Número Inválido"},
    {87, "87-E-mail/SMS Enviado"},
    {88, "88-E-mail Lido"},
    {89, "89-E-mail/SMS Devolvido - Endereço de E-mail ou Número do Celular Incorreto"},
    {91, "91-E-mail/Número do Celular do Pagador Não Informado"},
    {92, "92-Pagador Optante por Boleto Eletrônico - E-mail Não Enviado"},
    {93, "93-Código para Emissão de Boleto Não Permite Envio de E-mail"},
    {94, "94-Código da Carteira Inválido para Envio de E-mail"},
    {95, "95-Contrato Não Permite o Envio de E-mail"},
    {96, "96-Número de Contrato Inválido"},
    {97, "97-Rejeição da Alteração do Prazo Limite de Recebimento"},
    {98, "98-Rejeição de Dispensa de Prazo Limite de Recebimento"},
    {99, "99-Rejeição da alteração do número do título dado pelo Beneficiário"},
};

// Liquidation channels (06, 17) and write-off reasons (09): one list.
constexpr Motivo kLiquidacaoBaixa[] = {
    {1, "01-Por Saldo"},
    {2, "02-Por Conta"},
    {3, "03-Liquidação no Guichê de Caixa em Dinheiro"},
    {4, "04-Compensação Eletrônica"},
    {5, "05-Compensação Convencional"},
    {6, "06-Por Meio Eletrônico"},
    {7, "07-Após Feriado Local"},
    {8, "08-Em Cartório"},
    {9, "09-Comandada Banco"},
    {10, "10-Comandada Cliente Arquivo"},
    {11, "11-Comandada Cliente On-line"},
    {12, "12-Decurso Prazo - Cliente"},
    {13, "13-Decurso Prazo - Banco"},
    {14, "14-Protestado"},
    {15, "15-Título Excluído"},
    {30, "30-Liquidação no Guichê de Caixa em Cheque"},
    {31, "31-Liquidação em Banco Correspondente"},
    {32, "32-Liquidação em Terminal de Auto-Atendimento"},
    {33, "33-Liquidação na Internet (Home banking)"},
    {34, "34-Liquidado Office Banking"},
    {35, "35-Liquidado Correspondente em Dinheiro"},
    {36, "36-Liquidado Correspondente em Cheque"},
    {37, "37-Liquidado por Meio de Central de Atendimento (Telefone)"},
};

// Tariffs and costs debited (28).
constexpr Motivo kTarifas[] = {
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
    {19, "19-Tarifa Sobre Arquivo Mensal (Em Ser)"},
    {20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
};

// Linear search of any motive table. N is deduced from the array reference, so each table is
// passed without its size. The first row with the code wins.
template <std::size_t N>
const Motivo* Procurar(const Motivo (&tabela)[N], int codigo) {
  // The tables are short (at most about a hundred rows), so a plain scan is used rather than an
  // index keyed on the code.
  for (const auto& m : tabela)
    if (m.codigo == codigo) return &m;
  // Null for an unknown code; each caller picks its own fallback: "XX-Outros motivos" for
  // rejections, empty text otherwise.
  return nullptr;
}

// Maps a remittance command type to the two-character movement code of segments P to S.
struct Movimento {
  TO tipo;
  // A view on a literal, so the view CodigoMovimento returns stays valid after the call. The
  // segment context keeps it only as a view, without copying.
  std::string_view codigo;
};

// Movement codes of the remittance segments (16-17); any other command is
// "01", an entry.
constexpr Movimento kMovimentos[] = {
    {TO::toRemessaBaixar, "02"},
    {TO::toRemessaConcederAbatimento, "04"},
    {TO::toRemessaAlterarVencimento, "06"},
    {TO::toRemessaConcederDesconto, "07"},
    {TO::toRemessaProtestar, "09"},
    {TO::toRemessaSustarProtesto, "11"},
};

}  // namespace

// Return codes that refuse an instruction (CNAB 240; the layout reads no
// CNAB 400): "26 – Instrução Rejeitada", "30 – Alteração de Dados
// Rejeitada".
namespace {
using R = TBolRecusaInstrucao;
// The two refusal codes, 26 and 30, are the same two occurrence codes whose types
// CodMotivoRejeicaoToDescricao sends to the rejection motive table.
constexpr TBolCodigoRecusa kRecusas240[] = {
    {26, R::riInstrucao},
    {30, R::riAlteracao},
};
}  // namespace

// Pairs kRecusas240 with an empty second list, so no CNAB 400 code is ever treated as a refusal.
TBolRecusasDoLayout TBolBancoBTGPactual::RecusasInstrucao() const { return {kRecusas240, {}}; }

// Code to type, e.g. 62 and 63 both give toRetornoTituloSustadoJudicialmente, 10 gives
// toRetornoOutrasOcorrencias, and 0 gives toTipoOcorrenciaNenhum.
TBolTipoOcorrencia TBolBancoBTGPactual::CodOcorrenciaToTipo(int CodOcorrencia) {
  // Zero and negative values are tested before the table, so a code field read as 0 means no
  // occurrence rather than an unknown one.
  if (CodOcorrencia < 1) return TO::toTipoOcorrenciaNenhum;
  // Codes are unique in kOcorrencias, so first-match order does not matter here, unlike in
  // LinhaDoTipo.
  for (const auto& o : kOcorrencias)
    if (o.codigo == CodOcorrencia) return o.tipo;
  return TO::toRetornoOutrasOcorrencias;
}

// Type to code through the last matching row, e.g. toRetornoLiquidado gives row 6 and so "06", and
// the type of 62 and 63 gives "63".
std::string TBolBancoBTGPactual::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  const Ocorrencia* o = LinhaDoTipo(TipoOcorrencia);
  // Empty for a type not in the table, including every remittance type and
  // toRetornoOutrasOcorrencias; the caller gets no code rather than an error.
  if (!o) return {};
  // Pads to two digits: 6 becomes "06", while 23 is left as it is.
  return PadLeft(IntToStr(o->codigo), 2, '0');
}

// Uses the same row as TipoOcorrenciaToCod, so code and text always agree. For the type of 62 and
// 63 it is row 63, whose text is empty.
std::string TBolBancoBTGPactual::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  const Ocorrencia* o = LinhaDoTipo(TipoOcorrencia);
  // An unlisted type and a listed row with empty text both give an empty string; the result alone
  // cannot tell them apart.
  return o ? std::string(o->descricao) : std::string();
}

// Picks the table by the occurrence type, because one motive number reads differently per type:
// motive 14 is "14-Protestado" for a liquidation or write-off, "14-Identificação da Distribuição
// do Boleto Inválida" for a rejection, and "14-Tarifa Sobre Reapresentação Automática" for
// tariffs.
std::string TBolBancoBTGPactual::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia,
                                                              int CodMotivo) {
  switch (TipoOcorrencia) {
    // Four occurrence types (02, 03, 26 and 30) share the rejection table; a confirmed entry (02)
    // can also carry these motives.
    case TO::toRetornoAlteracaoDadosRejeitados:
    case TO::toRetornoInstrucaoRejeitada:
    case TO::toRetornoRegistroConfirmado:
    case TO::toRetornoRegistroRecusado: {
      const Motivo* m = Procurar(kRejeicoes, CodMotivo);
      // Only this branch falls back to a text: motive 90, which has no row, and motive 0 both give
      // "XX-Outros motivos".
      return std::string(m ? m->descricao : "XX-Outros motivos");
    }
    // Occurrences 06, 09 and 17 read their motives from one shared list of channels and reasons.
    case TO::toRetornoBaixaAutomatica:
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoSemRegistro: {
      const Motivo* m = Procurar(kLiquidacaoBaixa, CodMotivo);
      // An unknown channel gives empty text, unlike the rejection branch above.
      return m ? std::string(m->descricao) : std::string();
    }
    // Only occurrence 28, the debit of tariffs and costs, reads the tariff table.
    case TO::toRetornoDebitoTarifas: {
      const Motivo* m = Procurar(kTarifas, CodMotivo);
      return m ? std::string(m->descricao) : std::string();
    }
    // Any other type, for example toRetornoTituloEmSer, gives empty text even when the file
    // carries a nonzero motive.
    default: return {};
  }
}

// Static, so it reads no layout state. It does a linear scan of six rows, e.g. toRemessaProtestar
// gives "09". The remittance writes write-off days only when this function returns "01".
std::string_view TBolBancoBTGPactual::CodigoMovimento(TBolTipoOcorrencia TipoOcorrencia) {
  for (const auto& m : kMovimentos)
    if (m.tipo == TipoOcorrencia) return m.codigo;
  // A view on a literal, so it outlives the call. Any command not listed above, including a
  // new-entry command, is written as "01".
  return "01";
}

}  // namespace bol
