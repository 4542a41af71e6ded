// Bradesco (237): the code tables of its collection layouts, as the bank's
// layout documents list them: return occurrence codes (per layout and shared),
// remittance movement codes in both directions, and the motive texts of CNAB
// 400 returns by occurrence.
#include <span>

#include "banks/BolBancoBradesco.h"
#include "banks/BolBancoBradescoItau.h"
#include "boleto/CodeIndex.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// ---------------------------------------------------------------------------
// Return occurrence codes

struct Ocorrencia {
  // The occurrence code as the return file carries it, held as an integer, so a file's "06" and a
  // table's 6 compare equal once the caller has parsed the field.
  int codigo;
  // The library type this code stands for. One type may sit under different codes in the two
  // layouts: toRetornoRetiradoDeCartorio is 24 in CNAB 240 and 34 in CNAB 400.
  TO tipo;
  // Text given back to the caller as it stands, already prefixed with the two-digit code and a
  // hyphen, so callers show it without adding the code again.
  std::string_view descricao;
};

// Codes that only CNAB 240 returns carry.
constexpr Ocorrencia kOcorrencias240[] = {
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {15, TO::toRetornoBaixadoFrancoPagamento, "15-Franco de Pagamento"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {26, TO::toRetornoComandoRecusado, "26-Instrução Rejeitada"},
    {27, TO::toRetornoRecebimentoInstrucaoAlterarDados, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {33, TO::toRetornoAcertoDadosRateioCredito, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, TO::toRetornoCancelamentoDadosRateio, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {36, TO::toRetornoConfirmacaoEmailSMS, "36-Confirmação de Envio de E-mail/SMS"},
    {37, TO::toRetornoEmailSMSRejeitado, "37-Envio de E-mail/SMS Rejeitado"},
    {38, TO::toRetornoAlterarPrazoLimiteRecebimento, "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {39, TO::toRetornoDispensarPrazoLimiteRecebimento, "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {40, TO::toRetornoAlteracaoSeuNumero,
     "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {41, TO::toRetornoAcertoControleParticipante, "41-Confirmação da Alteração do Número Controle do Participante"},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado, "42-Confirmação da Alteração dos Dados do Pagador"},
    {43, TO::toRetornoAlterarSacadorAvalista, "43-Confirmação da Alteração dos Dados do Beneficiário Final"},
    {44, TO::toRetornoChequeDevolvido, "44-Título Pago com Cheque Devolvido"},
    {45, TO::toRetornoChequeCompensado, "45-Título Pago com Cheque Compensado"},
    {46, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "46-Instrução para Cancelar Protesto Confirmada"},
    {47, TO::toRetornoProtestoImediatoFalencia, "47-Instrução para Protesto para Fins Falimentares Confirmada"},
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

// Codes that only CNAB 400 returns carry.
constexpr Ocorrencia kOcorrencias400[] = {
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções da Agência"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoTituloPagoEmCheque, "16-Titulo Pago em Cheque - Vinculado"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoTituloPagamentoCancelado, "22-Titulo com Pagamento Cancelado"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada Rejeitada por CEP Irregular"},
    {25, TO::toRetornoProtestoImediatoFalencia, "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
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

// Codes both layouts share.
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
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {29, TO::toRetornoOcorrenciasDoSacado, "29-Ocorrências do Pagador"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
    {73, TO::toRetornoConfirmacaoRecebPedidoNegativacao, "73-Confirmação Recebimento Pedido de Negativação"},
};

// The code that every type without a code of its own gives back.
constexpr Ocorrencia kEntradaConfirmada = kOcorrenciasComuns[0];

// Each layout's codes first, then the shared ones: in CNAB 240 the
// protest-cancel type is read from 20 and 46 and gives back the layout's own
// 46.
constexpr auto kTodas = [](const Ocorrencia&) { return true; };
// The CNAB 240 index over the layout table and the shared one, built at compile time. kTodas is
// passed for both predicates and returns true for any row. Within these two tables no code appears
// twice, so a lookup by code finds one row at most. Code 15 here is
// toRetornoBaixadoFrancoPagamento, not the CNAB 400 meaning.
constexpr CodeIndex<Ocorrencia> kIndice240(kTodas, kTodas, kOcorrencias240, kOcorrenciasComuns);
// The CNAB 400 index is built the same way. Its own codes 15, 24, 25, 33 and 34 mean other things
// than the same numbers in CNAB 240: for example, 24 is the entry rejected for an irregular CEP,
// not the removal from the notary.
constexpr CodeIndex<Ocorrencia> kIndice400(kTodas, kTodas, kOcorrencias400, kOcorrenciasComuns);

// Picks the index for the layout. Only c240 selects the CNAB 240 tables; every other layout value,
// not just c400, is read with the CNAB 400 tables.
const CodeIndex<Ocorrencia>& IndiceDoLayout(TBolLayoutRemessa layout) {
  return layout == TBolLayoutRemessa::c240 ? kIndice240 : kIndice400;
}

// The row of a code.
const Ocorrencia* OcorrenciaPorCodigo(TBolLayoutRemessa layout, int codigo) {
  // Null when the code is in neither the layout table nor the shared one, such as 99 in either
  // layout or 48 in CNAB 400. Callers must test the pointer before using the row.
  return IndiceDoLayout(layout).PorCodigo(codigo);
}

// The row of a type; a type without a code of its own gives back the
// confirmed entry's.
const Ocorrencia& OcorrenciaPorTipo(TBolLayoutRemessa layout, TO tipo) {
  // Null when the type has no row in this layout's index, for example toRetornoEstornoPagamento
  // asked of CNAB 240, because that type is listed only in the CNAB 400 table.
  const Ocorrencia* o = IndiceDoLayout(layout).PorTipo(tipo);
  // Falls back to the row for code 2, so this function never yields null, and any unlisted type is
  // reported as code 2 with the confirmed-entry text.
  return o ? *o : kEntradaConfirmada;
}

// ---------------------------------------------------------------------------
// Remittance movement codes

struct MovimentoRemessa {
  // The movement code as read from a remittance detail, compared as an integer.
  int codigo;
  // The remittance command that code is read back as.
  TO tipo;
};

// Movement code read back as a command (the same in both layouts).
constexpr MovimentoRemessa kMovimentosRecebidos[] = {
    {2, TO::toRemessaBaixar},
    {3, TO::toRemessaProtestoFinsFalimentares},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {19, TO::toRemessaCancelarInstrucaoProtesto},
    {22, TO::toRemessaTransfCessaoCreditoIDProd10},
    {23, TO::toRemessaTransferenciaCarteira},
    {24, TO::toRemessaDevTransferenciaCarteira},
    {31, TO::toRemessaOutrasOcorrencias},
    {68, TO::toRemessaAcertarRateioCredito},
    {69, TO::toRemessaCancelarRateioCredito},
};

// The movement code written for a command; "01" (register) for the rest.
constexpr banco_comum::CodigoMovimento kMovimentosEnviados[] = {
    {TO::toRemessaBaixar, "02", "02"},
    {TO::toRemessaConcederAbatimento, "04", "04"},
    {TO::toRemessaCancelarAbatimento, "05", "05"},
    {TO::toRemessaConcederDesconto, "07", "01"},
    {TO::toRemessaCancelarDesconto, "08", "01"},
    {TO::toRemessaAlterarVencimento, "06", "06"},
    {TO::toRemessaProtestar, "09", "09"},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10", "18"},
    {TO::toRemessaCancelarInstrucaoProtesto, "11", "19"},
    {TO::toRemessaDispensarJuros, "13", "01"},
    {TO::toRemessaAlterarNomeEnderecoSacado, "31", "01"},
    {TO::toRemessaAlterarNumeroControle, "01", "08"},
    {TO::toRemessaOutrasOcorrencias, "01", "31"},
    {TO::toRemessaAlterarControleParticipante, "01", "07"},
    {TO::toRemessaTransferenciaCarteira, "01", "23"},
    {TO::toRemessaDevTransferenciaCarteira, "01", "24"},
    {TO::toRemessaProtestoFinsFalimentares, "01", "03"},
    {TO::toRemessaAlterarValorTitulo, "01", "20"},
    {TO::toRemessaDispensarMulta, "15", "01"},
    {TO::toRemessaNegativacaoSemProtesto, "45", "01"},
    {TO::toRemessaBaixaTituloNegativadoSemProtesto, "46", "01"},
};

// The index over kMovimentosEnviados, built at compile time. Each row carries two code columns,
// and CodigoMovimento passes the layout so the index can choose between them. The columns differ
// for several commands: toRemessaCancelarInstrucaoProtestoBaixa holds "10" in one column and "18"
// in the other.
constexpr banco_comum::IndiceMovimentos kIndiceMovimentosEnviados(kMovimentosEnviados);

// ---------------------------------------------------------------------------
// Motive texts of CNAB 400 returns, by occurrence

// A motive: a number compared by its integer value ("00" is 0), or a letter
// code (P1 to P8) compared as text.
struct Motivo {
  // The numeric key. The letter constructor sets it to -1, and ProcurarMotivo compares it only on
  // rows whose letter is empty, so a letter row never matches by number.
  int numero;
  // Empty on numeric rows, and ProcurarMotivo uses that emptiness to tell the two kinds apart. On
  // letter rows the trimmed code from the file must equal this text exactly, with the same case.
  std::string_view letra;
  // The full text given back, usually prefixed with the code. Some rows of the rejected-entry
  // table carry the bare text instead.
  std::string_view texto;
  // The numeric form, used by brace rows such as {15, "..."}: the letter stays empty.
  constexpr Motivo(int n, std::string_view t) : numero(n), letra(), texto(t) {}
  // The letter form, used by rows such as {"P8", "..."}: the number becomes -1.
  constexpr Motivo(std::string_view l, std::string_view t) : numero(-1), letra(l), texto(t) {}
};

// 12, 13, 14: abatement and due-date changes of a title with a PIX QR code.
constexpr Motivo kMotivosAlteracaoQrCode[] = {
    {"P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
};

// 30: other data change rejected.
constexpr Motivo kMotivosAlteracaoRejeitada[] = {
    {1, "01-Codigo do banco invalido"},
    {4, "04-Codigo de ocorrencia nao permitido para a carteira"},
    {5, "05-Codigo da ocorrencia nao numerico"},
    {8, "08-Nosso numero invalido"},
    {15, "15-Caracteristica da cobranca incompativel"},
    {16, "16-Data de vencimento invalida"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {18, "18-Vencimento fora do prazo de operacao"},
    {24, "24-Data de emissao invalida"},
    {26, "26-Codigo de juros de mora invalido"},
    {27, "27-Valor/taxa de juros de mora invalido"},
    {28, "28-Codigo de desconto invalido"},
    {29, "29-Valor do desconto maior ou igual ao valor do titulo"},
    {30, "30-Desconto a conceder nao confere"},
    {31, "31-Concessao de desconto - ja existe desconto anterior"},
    {32, "32-Valor do IOF invalido"},
    {33, "33-Valor do abatimento invalido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do titulo"},
    {38, "38-Prazo para protesto/negativacao invalido"},
    {39, "39-Pedido de protesto/negativacao nao permitido para o titulo"},
    {40, "40-Titulo com ordem/pedido de protesto/negativacao emitido"},
    {42, "42-Codigo para baixa/devolucao invalido"},
    {46, "46-Tipo/numero de inscricao do pagador invalidos"},
    {48, "48-CEP invalido"},
    {53, "53-Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "54-Sacador/avalista nao informado"},
    {57, "57-Codigo da multa invalido"},
    {58, "58-Data da multa invalida"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {79, "79-Data de juros de mora invalida"},
    {80, "80-Data do desconto invalida"},
    {85, "85-Titulo com pagamento vinculado"},
    {88, "88-E-mail do pagador nao lido no prazo de 5 dias"},
    {91, "91-E-mail do pagador nao recebido"},
};

// 10: written off as the agency instructed.
constexpr Motivo kMotivosBaixadoAgencia[] = {
    {0, "00-Baixado conforme instrucoes na agencia"},
    {14, "14-Titulo protestado"},
    {15, "15-Titulo excluido"},
    {16, "16-Titulo baixado pelo banco por decurso de prazo"},
    {20, "20-Titulo baixado e transferido para desconto"},
};

// 09: written off through the remittance file.
constexpr Motivo kMotivosBaixadoArquivo[] = {
    {0, "00-Ocorrencia aceita"},
    {10, "10-Baixa comandada pelo cliente"},
};

// 27: write-off rejected.
constexpr Motivo kMotivosBaixaRejeitada[] = {
    {4, "04-Codigo de ocorrencia nao permitido para a carteira"},
    {7, "07-Agencia/conta/digito invalidos"},
    {8, "08-Nosso numero invalido"},
    {10, "10-Carteira invalida"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {40, "40-Titulo com ordem de protesto emitido"},
    {42, "42-Codigo para baixa/devolucao invalido"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {77, "77-Transferencia para desconto nao permitida para a carteira do titulo"},
    {85, "85-Titulo com pagamento vinculado"},
};

// 32 (CNAB 400) and 26 (CNAB 240): instruction rejected.
constexpr Motivo kMotivosInstrucaoRejeitada[] = {
    {1, "01-Codigo do banco invalido"},
    {2, "02-Codigo do registro detalhe invalido"},
    {4, "04-Codigo de ocorrencia nao permitido para a carteira"},
    {5, "05-Codigo de ocorrencia nao numerico"},
    {7, "07-Agencia/conta/digito invalidos"},
    {8, "08-Nosso numero invalido"},
    {10, "10-Carteira invalida"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {16, "16-Data de vencimento invalida"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {18, "18-Vencimento fora do prazo de operacao"},
    {20, "20-Valor do titulo invalido"},
    {21, "21-Especie do titulo invalida"},
    {22, "22-Especie nao permitida para a carteira"},
    {24, "24-Data de emissao invalida"},
    {28, "28-Codigo do desconto invalido"},
    {29, "29-Valor do desconto maior ou igual ao valor do titulo"},
    {30, "30-Desconto a conceder nao confere"},
    {31, "31-Concessao de desconto - ja existe desconto anterior"},
    {33, "33-Valor do abatimento invalido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do titulo"},
    {36, "36-Concessao de abatimento - ja existe abatimento anterior"},
    {38, "38-Prazo para protesto/negativacao invalido"},
    {39, "39-Pedido de protesto/negativacao nao permitido para o titulo"},
    {40, "40-Titulo com ordem de protesto/negativacao emitido"},
    {41, "41-Pedido de cancelamento/sustacao para titulo sem instrucao de protesto"},
    {42, "42-Codigo para baixa/devolucao invalido"},
    {45, "45-Nome do pagador nao informado"},
    {46, "46-Tipo/numero de inscricao do pagador invalidos"},
    {47, "47-Endereco do pagador nao informado"},
    {48, "48-CEP invalido"},
    {50, "50-CEP referente a um banco correspondente"},
    {53, "53-Tipo de inscricao do sacador/avalista invalido"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {85, "85-Titulo com pagamento vinculado"},
    {86, "86-Seu numero invalido"},
    {94, "94-Titulo penhorado - instrucao nao liberada pela agencia"},
};

// 28: the fee or service the debit charged.
constexpr Motivo kMotivosTarifas[] = {
    {2, "02-Tarifa de permanencia de titulo cadastrado"},
    {3, "03-Tarifa de sustacao/exclusao de negativacao"},
    {4, "04-Tarifa de protesto"},
    {5, "05-Tarifa de outras instrucoes"},
    {6, "06-Tarifa de outras ocorrencias"},
    {8, "08-Custas de protesto"},
    {12, "12-Tarifa de registro"},
    {13, "13-Tarifa de titulo pago no Bradesco"},
    {14, "14-Tarifa de titulo pago em compensacao"},
    {15, "15-Tarifa de titulo baixado nao pago"},
    {16, "16-Tarifa de alteracao de vencimento"},
    {17, "17-Tarifa de concessao de abatimento"},
    {18, "18-Tarifa de cancelamento de abatimento"},
    {19, "19-Tarifa de concessao de desconto"},
    {20, "20-Tarifa de cancelamento de desconto"},
    {21, "21-Tarifa de titulo pago em terminal on-line"},
    {22, "22-Tarifa de titulo pago pela Internet"},
    {23, "23-Tarifa de titulo pago em terminal gerencial de servicos"},
    {24, "24-Tarifa de titulo pago no Pag-Contas"},
    {25, "25-Tarifa de titulo pago pelo Fone Facil"},
    {26, "26-Tarifa de titulo com debito de postagem"},
    {27, "27-Tarifa de impressao de titulos pendentes"},
    {28, "28-Tarifa de titulo pago no BDN"},
    {29, "29-Tarifa de titulo pago em terminal multifuncao"},
    {30, "30-Impressao de titulos baixados"},
    {31, "31-Impressao de titulos pagos"},
    {32, "32-Tarifa de titulo pago pelo Pagfor"},
    {33, "33-Tarifa de registro/pagamento no guiche de caixa"},
    {34, "34-Tarifa de titulo pago na retaguarda"},
    {35, "35-Tarifa de titulo pago em subcentro"},
    {36, "36-Tarifa de titulo pago com cartao de credito"},
    {37, "37-Tarifa de titulo pago em compensacao eletronica"},
    {38, "38-Tarifa de titulo baixado por pagamento em cartorio"},
    {39, "39-Tarifa de titulo baixado por acerto do banco"},
    {40, "40-Baixa de registro em duplicidade"},
    {41, "41-Tarifa de titulo baixado por decurso de prazo"},
    {42, "42-Tarifa de titulo baixado judicialmente"},
    {43, "43-Tarifa de titulo baixado via remessa"},
    {44, "44-Tarifa de titulo baixado por rastreamento"},
    {45, "45-Tarifa de titulo baixado conforme pedido"},
    {46, "46-Tarifa de titulo baixado protestado"},
    {47, "47-Tarifa de titulo baixado para devolucao"},
    {48, "48-Tarifa de titulo baixado franco de pagamento"},
    {49, "49-Tarifa de titulo baixado sustado/retirado de cartorio"},
    {50, "50-Tarifa de titulo baixado sustado sem remessa a cartorio"},
    {51, "51-Tarifa de titulo transferido para desconto"},
    {52, "52-Cobranca de baixa manual"},
    {53, "53-Baixa por acerto do cliente"},
    {54, "54-Tarifa de baixa por contabilidade"},
    {55, "55-Tarifa de tentativa de debito automatico"},
    {56, "56-Tarifa de credito on-line"},
    {57, "57-Tarifa de registro/pagamento no Bradesco Expresso"},
    {58, "58-Tarifa de emissao de papeleta"},
    {59, "59-Tarifa de fornecimento de papeleta semipreenchida"},
    {60, "60-Acondicionador de papeletas"},
    {61, "61-Acondicionador de papeletas personalizado"},
    {62, "62-Papeleta em formulario branco"},
    {63, "63-Formulario A4 serrilhado"},
    {64, "64-Fornecimento de software de transmissao"},
    {65, "65-Fornecimento de software de consulta"},
    {66, "66-Fornecimento de microcomputador completo"},
    {67, "67-Fornecimento de modem"},
    {68, "68-Fornecimento de maquina de fax"},
    {69, "69-Fornecimento de maquinas oticas"},
    {70, "70-Fornecimento de impressoras"},
    {71, "71-Reativacao de titulo"},
    {72, "72-Alteracao de produto negociado"},
    {73, "73-Tarifa de emissao de contra-recibo"},
    {74, "74-Tarifa de emissao de segunda via de papeleta"},
    {75, "75-Tarifa de regravacao de arquivo retorno"},
    {76, "76-Arquivo de titulos a vencer mensal"},
    {77, "77-Listagem auxiliar de credito"},
    {78, "78-Tarifa de cadastro de cartela de instrucao permanente"},
    {79, "79-Canalizacao de credito"},
    {80, "80-Cadastro de mensagem fixa"},
    {81, "81-Tarifa de reapresentacao automatica de titulo"},
    {82, "82-Tarifa de registro de titulo com debito automatico"},
    {83, "83-Tarifa de rateio de credito"},
    {84, "84-Emissao de papeleta sem valor"},
    {85, "85-Sem uso"},
    {86, "86-Cadastro de reembolso de diferenca"},
    {87, "87-Relatorio de fluxo de pagamento"},
    {88, "88-Emissao de extrato de movimentacao da carteira"},
    {89, "89-Mensagem no campo local de pagamento"},
    {90, "90-Troca de instrucao da carteira"},
    {91, "91-Tarifa de manutencao de titulo vencido"},
    {92, "92-Tarifa de alteracao de dados do titulo"},
    {93, "93-Tarifa de alteracao de dados do pagador"},
    {94, "94-Tarifa de alteracao de dados do sacador/avalista"},
    {95, "95-Tarifa de envio de e-mail ao pagador"},
    {96, "96-Tarifa de envio de SMS ao pagador"},
    {97, "97-Tarifa de registro de titulo no DDA"},
    {98, "98-Tarifa de titulo pago via DDA"},
    {99, "99-Tarifa de negativacao"},
    {100, "100-Tarifa de exclusao de negativacao"},
    {101, "101-Tarifa de rateio de credito por beneficiario"},
    {102, "102-Tarifa de titulo pago em correspondente"},
    {103, "103-Tarifa de titulo pago em canal digital"},
    {104, "104-Tarifa de titulo pago com QR Code PIX"},
    {105, "105-Tarifa de registro de QR Code PIX"},
    {106, "106-Tarifa de cancelamento de QR Code PIX"},
    {107, "107-Tarifa de alteracao de QR Code PIX"},
    {110, "110-Tarifa de consulta de titulo"},
};

// 35: automatic debit unscheduled.
constexpr Motivo kMotivosDesagendamento[] = {
    {81, "81-Tentativas esgotadas, baixado"},
    {82, "82-Tentativas esgotadas, pendente"},
    {83, "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
    {84, "84-Cancelado pelo Pagador e baixado, conforme negociação"},
};

// 24: entry rejected for an irregular postal code.
constexpr Motivo kMotivosCepIrregular[] = {
    {48, "48-CEP invalido"},
};

// 06: paid.
constexpr Motivo kMotivosLiquidado[] = {
    {0, "00-Titulo pago com dinheiro"},
    {15, "15-Titulo pago com cheque"},
    {42, "42-Rateio nao efetuado"},
};

// 15 (CNAB 400) and 17: paid at a notary's office, or after write-off.
constexpr Motivo kMotivosPagoDinheiroCheque[] = {
    {0, "00-Pago com dinheiro"},
    {15, "15-Pago com cheque"},
};

// 29: the payer's answer to an invoice.
constexpr Motivo kMotivosOcorrenciaPagador[] = {
    {78, "78-Pagador alega que faturamento e indevido"},
    {116, "116-Pagador aceita/reconhece o faturamento"},
};

// 02: entry confirmed, with remarks (and the registration of its PIX QR code).
constexpr Motivo kMotivosEntradaConfirmada[] = {
    {0, "00-Ocorrencia aceita"},
    {1, "01-Codigo do banco invalido"},
    {4, "04-Codigo do movimento nao permitido para a carteira"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {21, "21-Especie do titulo invalida"},
    {24, "24-Data da emissao invalida"},
    {38, "38-Prazo para protesto/negativacao invalido"},
    {39, "39-Pedido para protesto/negativacao nao permitido para o titulo"},
    {43, "43-Prazo para baixa e devolucao invalido"},
    {45, "45-Nome do pagador invalido"},
    {46, "46-Tipo/numero de inscricao do pagador invalidos"},
    {47, "47-Endereco do pagador nao informado"},
    {48, "48-CEP invalido"},
    {50, "50-CEP referente a banco correspondente"},
    {53, "53-Numero de inscricao do pagador/avalista invalido (CPF/CNPJ)"},
    {54, "54-Sacador/avalista nao informado"},
    {67, "67-Debito automatico agendado"},
    {68, "68-Debito nao agendado - erro nos dados de remessa"},
    {69, "69-Debito nao agendado - pagador nao consta no cadastro de autorizante"},
    {70, "70-Debito nao agendado - beneficiario nao autorizado pelo pagador"},
    {71, "71-Debito nao agendado - beneficiario nao participa do debito automatico"},
    {72, "72-Debito nao agendado - codigo de moeda diferente de R$"},
    {73, "73-Debito nao agendado - data de vencimento invalida"},
    {75, "75-Debito nao agendado - tipo do numero de inscricao do debitado invalido"},
    {76, "76-Pagador eletronico DDA"},
    {86, "86-Seu numero do documento invalido"},
    {89, "89-E-mail do pagador nao enviado - titulo com debito automatico"},
    {90, "90-E-mail do pagador nao enviado - titulo de cobranca sem registro"},
    {"P1", "P1-Registrado com QR CODE PIX"},
    {"P2", "P2-Registrado sem QR CODE PIX"},
    {"P3", "P3-Chave Pix Inválida"},
    {"P4", "P4-Chave Pix sem Cadastro no DICT"},
    {"P5", "P5-Chave Pix não Compatível CNPJ/CPF ou Agência/Conta Informada"},
    {"P6", "P6-Identificador (TXID) em Duplicidade"},
    {"P7", "P7-Identificador (TXID) Inválido ou Não Encontrado"},
    {"P8", "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário recebedor"},
};

// 03: entry rejected. From 07 on the bank gives the text without its code.
constexpr Motivo kMotivosEntradaRejeitada[] = {
    {2, "02-Codigo do registro detalhe invalido"},
    {3, "03-Codigo da ocorrencia invalida"},
    {4, "04-Codigo de ocorrencia nao permitida para a carteira"},
    {5, "05-Codigo de ocorrencia nao numerico"},
    {7, "Agencia/conta/digito invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {13, "Identificacao da emissao do boleto invalida"},
    {16, "Data de vencimento invalida"},
    {18, "Vencimento fora do prazo de operacao"},
    {20, "Valor do titulo invalido"},
    {21, "Especie do titulo invalida"},
    {22, "Especie nao permitida para a carteira"},
    {24, "Data de emissao invalida"},
    {28, "Codigo do desconto invalido"},
    {38, "Prazo para protesto/negativacao invalido"},
    {44, "Agencia do beneficiario nao prevista"},
    {45, "Nome do pagador nao informado"},
    {46, "Tipo/numero de inscricao do pagador invalidos"},
    {47, "Endereco do pagador nao informado"},
    {48, "CEP invalido"},
    {50, "CEP irregular - banco correspondente"},
    {63, "Entrada para titulo ja cadastrado"},
    {65, "Limite excedido"},
    {66, "Numero de autorizacao inexistente"},
    {68, "Debito nao agendado - erro nos dados de remessa"},
    {69, "Debito nao agendado - pagador nao consta no cadastro de autorizante"},
    {70, "Debito nao agendado - beneficiario nao autorizado pelo pagador"},
    {71, "Debito nao agendado - beneficiario nao participa do debito automatico"},
    {72, "Debito nao agendado - codigo de moeda diferente de R$"},
    {73, "Debito nao agendado - data de vencimento invalida"},
    {74, "Debito nao agendado - conforme seu pedido, titulo nao registrado"},
    {75, "Debito nao agendado - tipo de numero de inscricao do debitado invalido"},
};

// Binds an occurrence type to the motive table read for it. The span views one of the static
// arrays above, so it stays valid for the whole program.
struct GrupoMotivos {
  // The occurrence type the caller already resolved from the file's code. Motives are chosen by
  // type, not by layout or code, so CNAB 400 code 32 and CNAB 240 code 26 both reach
  // kMotivosInstrucaoRejeitada through toRetornoComandoRecusado.
  TO tipo;
  std::span<const Motivo> motivos;
};

// Each type appears at most once, and CodMotivoRejeicaoToDescricao stops at the first row for a
// type, so a second row for the same type would never be read. Several types share one table. The
// abatement-granted, abatement-cancelled and due-date-changed types all read the single P8 row.
// Paid after write-off and paid at the notary both read the cash-or-cheque table.
constexpr GrupoMotivos kGruposMotivos[] = {
    {TO::toRetornoAbatimentoCancelado, kMotivosAlteracaoQrCode},
    {TO::toRetornoAbatimentoConcedido, kMotivosAlteracaoQrCode},
    {TO::toRetornoVencimentoAlterado, kMotivosAlteracaoQrCode},
    {TO::toRetornoAlteracaoOutrosDadosRejeitada, kMotivosAlteracaoRejeitada},
    {TO::toRetornoBaixadoInstAgencia, kMotivosBaixadoAgencia},
    {TO::toRetornoBaixadoViaArquivo, kMotivosBaixadoArquivo},
    {TO::toRetornoBaixaRejeitada, kMotivosBaixaRejeitada},
    {TO::toRetornoComandoRecusado, kMotivosInstrucaoRejeitada},
    {TO::toRetornoDebitoTarifas, kMotivosTarifas},
    {TO::toRetornoDesagendamentoDebitoAutomatico, kMotivosDesagendamento},
    {TO::toRetornoEntradaRejeitaCEPIrregular, kMotivosCepIrregular},
    {TO::toRetornoLiquidado, kMotivosLiquidado},
    {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, kMotivosPagoDinheiroCheque},
    {TO::toRetornoLiquidadoEmCartorio, kMotivosPagoDinheiroCheque},
    {TO::toRetornoOcorrenciasDoSacado, kMotivosOcorrenciaPagador},
    {TO::toRetornoRegistroConfirmado, kMotivosEntradaConfirmada},
    {TO::toRetornoRegistroRecusado, kMotivosEntradaRejeitada},
};

// A motive code that is not a number matches no numeric key.
constexpr int kMotivoNaoNumerico = 999;

// Finds the row for a motive code taken from a file in two passes: numeric rows by integer value
// first, then letter rows by exact text. Returns null when neither pass matches, and the caller
// then builds its own text.
const Motivo* ProcurarMotivo(std::span<const Motivo> motivos, std::string_view codigo) {
  // File fields come padded, so " 06" or "P1 " must lose their blanks before either comparison.
  // Otherwise "P1 " would miss the letter row and " 06" might not parse.
  const std::string_view aparado = Trim(codigo);
  // Text that is not a number, such as "P3", becomes 999, a value no table uses as a key. For
  // example, "06" becomes 6 and "116" becomes 116.
  const int numero = StrToIntDef(aparado, kMotivoNaoNumerico);
  // The numeric pass. Because the code is compared as an integer, "0", "00" and "000" all reach
  // the row keyed 0.
  for (const Motivo& m : motivos)
    if (m.letra.empty() && m.numero == numero) return &m;
  // The letter pass runs only when no numeric row matched. "P8" gives 999 in the first pass, so it
  // is found here. "p8" in lower case finds no row.
  for (const Motivo& m : motivos)
    if (!m.letra.empty() && m.letra == aparado) return &m;
  // No match in either pass, for example "99" in a table without 99, or a letter code in a table
  // that holds numbers only.
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------

// Return codes that refuse an instruction. CNAB 240: "26-Instrução
// Rejeitada", "30-Alteração de Outros Dados Rejeitados". CNAB 400:
// "27-Baixa Rejeitada", "30-Alteração de Outros Dados Rejeitados",
// "32-Instrução Rejeitada".
namespace {
using R = TBolRecusaInstrucao;
// CNAB 240 return codes that refuse something, each tagged with the kind of instruction that was
// refused. Code 26 maps to toRetornoComandoRecusado in kOcorrencias240.
constexpr TBolCodigoRecusa kRecusas240[] = {
    {26, R::riInstrucao},
    {30, R::riAlteracao},
};
// CNAB 400 refusal codes. Code 30 is the shared code for a rejected data change, which is why it
// appears in both lists, while 27 and 32 exist only in the CNAB 400 occurrence table.
constexpr TBolCodigoRecusa kRecusas400[] = {
    {27, R::riBaixa},
    {30, R::riAlteracao},
    {32, R::riInstrucao},
};
}  // namespace

// Hands back both lists at once, in the order the braces give them: CNAB 240 first, then CNAB 400.
// The spans view static arrays, so the result stays valid after the call.
TBolRecusasDoLayout TBolBancoBradesco::RecusasInstrucao() const { return {kRecusas240, kRecusas400}; }

// Maps a return occurrence code to its type, reading the layout currently set on Boleto() at each
// call, so the same code can give different types. Code 15 gives toRetornoBaixadoFrancoPagamento
// under c240 and toRetornoLiquidadoEmCartorio under any other layout.
TBolTipoOcorrencia TBolBancoBradesco::CodOcorrenciaToTipo(int CodOcorrencia) {
  const Ocorrencia* o = OcorrenciaPorCodigo(Boleto().LayoutRemessa, CodOcorrencia);
  // A code found in neither table becomes toRetornoOutrasOcorrencias. That type has no row of its
  // own, so passing it back to TipoOcorrenciaToCod gives code 2, not the code that was read.
  return o ? o->tipo : TO::toRetornoOutrasOcorrencias;
}

// The reverse mapping: from the type's row in the current layout to that row's code as text.
// toRetornoLiquidado gives the code 6. A type unknown to the layout gives the confirmed entry's
// code 2.
std::string TBolBancoBradesco::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  // In CNAB 240, toRetornoRecebimentoInstrucaoSustarProtesto gives 46, the layout's own row, not
  // the shared 20.
  return CodigoDoisDigitos(OcorrenciaPorTipo(Boleto().LayoutRemessa, TipoOcorrencia).codigo);
}

// Finds the description by going from type to code and then from code back to the row, so the text
// always matches the code that TipoOcorrenciaToCod would give for the same type and layout.
std::string TBolBancoBradesco::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  const TBolLayoutRemessa layout = Boleto().LayoutRemessa;
  // The code lookup runs in the same layout's index as the type lookup, so a code taken from a row
  // or the fallback code 2 finds its row.
  const Ocorrencia* o = OcorrenciaPorCodigo(layout, OcorrenciaPorTipo(layout, TipoOcorrencia).codigo);
  // If no row is found, the text used is that of the confirmed entry, the same row the type
  // fallback gives.
  return std::string(o ? o->descricao : kEntradaConfirmada.descricao);
}

// Gives the text of a motive code under an occurrence type. (toRetornoDebitoTarifas, "04") gives
// "04-Tarifa de protesto", and (toRetornoRegistroConfirmado, "P1 ") gives "P1-Registrado com QR
// CODE PIX" once it is trimmed. The layout is not consulted here.
std::string TBolBancoBradesco::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia,
                                                             std::string_view CodMotivo) {
  // A linear scan of the group table. It is short, and each type appears once.
  for (const GrupoMotivos& g : kGruposMotivos) {
    if (g.tipo != TipoOcorrencia) continue;
    // When the type has a group but the code is not in it, this line finds nothing and control
    // falls through to the break.
    if (const Motivo* m = ProcurarMotivo(g.motivos, CodMotivo)) return std::string(m->texto);
    // Stops at the first group whose type matches, whether or not the motive was found, so no
    // later group is ever tried for this type.
    break;
  }
  // The fallback for an unlisted motive, or for a type without a group such as
  // toRetornoEstornoPagamento. It keeps the code as received, blanks included:
  // (toRetornoLiquidado, "99") gives "99 - Outros Motivos".
  return std::string(CodMotivo) + " - Outros Motivos";
}

// Reads a movement code from a remittance back as a command. The table is the same for both
// layouts, so the current layout is not read.
TBolTipoOcorrencia TBolBancoBradesco::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  // A linear search, where the first row with a matching code wins. Codes in the table are unique,
  // so at most one row matches.
  for (const MovimentoRemessa& m : kMovimentosRecebidos)
    if (m.codigo == CodOcorrencia) return m.tipo;
  // Any unlisted code, including 1 and codes such as 10 or 45 that kMovimentosEnviados can write,
  // comes back as the register command.
  return TO::toRemessaRegistrar;
}

// Gives a copy of the movement code, so the caller owns the text independently of the static table
// behind CodigoMovimento.
std::string TBolBancoBradesco::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  return std::string(CodigoMovimento(TipoOcorrencia));
}

// The movement code written for a command under the current layout. Commands not in
// kMovimentosEnviados are written as "01", as the comment on that table states.
std::string_view TBolBancoBradesco::CodigoMovimento(TBolTipoOcorrencia TipoOcorrencia) const {
  // The layout is read from Boleto() at each call. It chooses between the two columns of the
  // command's row, so toRemessaConcederDesconto writes "07" in one layout and "01" in the other.
  return kIndiceMovimentosEnviados.Codigo(TipoOcorrencia, Boleto().LayoutRemessa);
}

}  // namespace bol
