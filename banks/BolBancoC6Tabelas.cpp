// C6 Bank (336): remittance command codes, return occurrence codes with their
// types and texts, and the bank's four-digit rejection motives. Every table
// is data; the functions below only look rows up.
#include <algorithm>
#include <iterator>

#include "banks/BolBancoC6.h"
#include "banks/BolBancoComum.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// ---------------------------------------------------------------------------
// Remittance commands: any other command is written "01" (register), and a
// code not listed reads as a registration.

struct Comando {
  // The remittance occurrence type a command stands for; each type appears in one row only, so
  // TipoOcorrenciaToCodRemessa finds at most one match.
  TO tipo;
  // The bank's command code as a plain integer, written zero-padded to two characters, so 2
  // becomes "02" and 31 stays "31"; codes are unique too, so the reverse lookup is unambiguous.
  int codigo;
};

// No row holds toRemessaRegistrar: registration comes only from the fallbacks, "01" for an
// unlisted type and toRemessaRegistrar for an unlisted code. A code such as 3 therefore does not
// round-trip; it reads as toRemessaRegistrar and is written back as "01".
constexpr Comando kComandos[] = {
    {TO::toRemessaBaixar, 2},
    {TO::toRemessaConcederAbatimento, 4},
    {TO::toRemessaCancelarAbatimento, 5},
    {TO::toRemessaAlterarVencimento, 6},
    {TO::toRemessaAlterarUsoEmpresa, 7},
    {TO::toRemessaProtestar, 9},
    {TO::toRemessaNaoProtestar, 10},
    {TO::toRemessaCancelarInstrucaoProtestoBaixa, 18},
    {TO::toRemessaCancelarInstrucaoProtesto, 19},
    {TO::toRemessaOutrasOcorrencias, 31},
    {TO::toRemessaBaixaporPagtoDiretoCedente, 34},
    {TO::toRemessaOutrasAlteracoes, 90},
};

// ---------------------------------------------------------------------------
// Return occurrences: any other code is toRetornoOutrasOcorrencias, and a
// type not listed reads as the confirmed entry.

struct Ocorrencia {
  // The two-digit occurrence code read from a return file; codes are unique in kOcorrencias, so
  // CodOcorrenciaToTipo's first match is the only one.
  int codigo;
  // The type the code maps to; types are unique as well, so OcorrenciaDoTipo's linear scan also
  // finds at most one row.
  TO tipo;
  // Description handed out as is by TipoOcorrenciaToDescricao, already prefixed with the code and
  // a hyphen.
  std::string_view texto;
};

// Kept as a named constant so OcorrenciaDoTipo can return a reference to it when no row matches;
// it is also the table's first row, so code 2 resolves through the table like any other.
constexpr Ocorrencia kEntradaConfirmada{2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"};
// Both directions scan linearly. An unknown code such as 11 becomes toRetornoOutrasOcorrencias,
// which has no row, so asking that type back for its code gives "02" and its text "02-Entrada
// Confirmada".
constexpr Ocorrencia kOcorrencias[] = {
    kEntradaConfirmada,
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoAlteracaoDadosNovaEntrada, "04-Alteração de Dados (Entrada)"},
    {5, TO::toRetornoAlteracaoDadosBaixa, "05-Alteração de Dados (Baixa)"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "07-Liquidação após Baixa"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
    {10, TO::toRetornoBaixadoViaArquivo, "10-Baixa comandada do cliente arquivo"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "15-Baixa rejeitada"},
    {16, TO::toRetornoInstrucaoRejeitada, "16-Instrução rejeitada"},
    {17, TO::toRetornoAlteracaoDadosRejeitados, "17-Alterações de dados rejeitados"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirma instrução de protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma instruão de sustação de protesto"},
    {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "21-Confirma instrução de não protestar"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Protesto enviado a cartório"},
    {32, TO::toRetornoBaixaPorProtesto, "32-Baixa por ter sido protestado"},
    {35, TO::toRetornoAlegacaoDoSacado, "35-Alegações do sacado"},
    {36, TO::toRetornoCustasEdital, "36-Custas de Edital"},
    {37, TO::toRetornoCustasSustacaoJudicial, "37-Custas de sustação judicial"},
    {38, TO::toRetornoTituloSustadoJudicialmente, "38-Título sustado judicialmente"},
    {65, TO::toRetornoChequePendenteCompensacao, "65-Pagamento com Cheque - Aguardando compensação"},
    {69, TO::toRetornoChequeDevolvido, "69-Cancelamento de Liquidação por Cheque Devolvido"},
    {71, TO::toRetornoDevolvidoPeloCartorio, "71-Protesto cancelado pelo Cartório"},
    {75, TO::toRetornoLiquidadoParcialmente, "75-Pagamento Parcial"},
    {90, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "90-Instrução de Protesto Rejeitada"},
    {95, TO::toRetornoAlteracaoUsoCedente, "95-Troca Uso Empresa"},
    {96, TO::toRetornoTarifaExtratoPosicao, "96-Emissão Extrato Mov. Carteira"},
    {97, TO::toRetornoDespesasSustacaoProtesto, "97-Tarifa de sustação de protesto"},
    {98, TO::toRetornoDespesasProtesto, "98-Tarifa de protesto"},
    {99, TO::toRetornoCustasProtesto, "99-Custas de protesto"},
};

// Returns a reference into static constexpr data, so the texto view stays valid for as long as the
// program runs and callers may copy it or keep it.
const Ocorrencia& OcorrenciaDoTipo(TO tipo) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.tipo == tipo) return o;
  // Reached for any type without a row, including every remittance type and
  // toRetornoOutrasOcorrencias.
  return kEntradaConfirmada;
}

// ---------------------------------------------------------------------------
// Rejection motives. The texts by code (each the code, "-" and the motive),
// shared by every occurrence type that lists the code.

struct Motivo {
  // Four-digit motive code; kTextos is searched by this key with a binary search.
  int codigo;
  // Full description starting with the code and a hyphen, e.g. "9005-Nosso número duplicado",
  // returned unchanged to the caller.
  std::string_view texto;
};

// Must stay in strictly ascending code order, since TextoDoCodigo relies on lower_bound; the
// static_assert after EmOrdem breaks the build otherwise. A text here is only reached when
// kMotivosDoTipo, for the given type, or kMotivosComuns covers its code.
constexpr Motivo kTextos[] = {
    {9000, "9000-Registro de entrada inválido"},
    {9001, "9001-Código do beneficiário inválido"},
    {9002, "9002-Conta do beneficiário inválida"},
    {9003, "9003-Carteira inválida"},
    {9004, "9004-Nosso número inválido"},
    {9005, "9005-Nosso número duplicado"},
    {9006, "9006-Número do documento não informado"},
    {9007, "9007-Data de vencimento inválida"},
    {9008, "9008-Valor do título inválido"},
    {9009, "9009-Espécie do título inválida"},
    {9010, "9010-Data de emissão inválida"},
    {9011, "9011-Nome do sacado não informado"},
    {9012, "9012-Uf sacado inválido"},
    {9013, "9013-CNPJ/CPF do sacado inválido"},
    {9014, "9014-Tipo de inscrição do sacado inválido"},
    {9015, "9015-Endereço do sacado não informado"},
    {9016, "9016-Cidade do sacado não informada"},
    {9017, "9017-Bairro do sacado não informado"},
    {9018, "9018-Vencimento anterior à data de emissão"},
    {9019, "9019-Valor do abatimento inválido"},
    {9020, "9020-Valor do desconto inválido"},
    {9021, "9021-Digito do nosso numero inválido"},
    {9022, "9022-Data de desconto inválida"},
    {9023, "9023-Valor de juros inválido"},
    {9024, "9024-Identificação do título inválida"},
    {9025, "9025-Título não encontrado"},
    {9026, "9026-Título já baixado"},
    {9027, "9027-Título já liquidado"},
    {9028, "9028-Abatimento maior ou igual ao valor do título"},
    {9029, "9029-Desconto maior ou igual ao valor do título"},
    {9030, "9030-Não foi possível conceder o abatimento"},
    {9031, "9031-Não foi possível cancelar o abatimento"},
    {9032, "9032-Não foi possível alterar o vencimento"},
    {9033, "9033-Nova data de vencimento inválida"},
    {9034, "9034-Não foi possível conceder o desconto"},
    {9035, "9035-Não foi possível cancelar o desconto"},
    {9036, "9036-Instrução não permitida para a carteira"},
    {9037, "9037-Instrução não permitida para título vencido"},
    {9038, "9038-Instrução já solicitada para o título"},
    {9040, "9040-Prazo de protesto inválido"},
    {9041, "9041-Título já enviado a cartório"},
    {9042, "9042-Título sem instrução de protesto"},
    {9045, "9045-Sustação de protesto não permitida"},
    {9046, "9046-Alteração de seu número não permitida"},
    {9047, "9047-Alteração de uso da empresa não permitida"},
    {9049, "9049-Percentual de multa inválido"},
    {9050, "9050-Data de multa inválida"},
    {9051, "9051-Código de desconto inválido"},
    {9052, "9052-Data de desconto 2 inválida"},
    {9053, "9053-Valor do desconto 2 inválido"},
    {9054, "9054-Data de desconto 3 inválida"},
    {9055, "9055-Valor do desconto 3 inválido"},
    {9056, "9056-Código de juros inválido"},
    {9057, "9057-Data de juros inválida"},
    {9058, "9058-Código de multa inválido"},
    {9059, "9059-Código de ocorrência inválida ou inexistente"},
    {9060, "9060-Ocorrência não permitida para o título"},
    {9062, "9062-Data de baixa inválida"},
    {9063, "9063-Prazo de baixa inválido"},
    {9064, "9064-Título em processo de baixa"},
    {9065, "9065-Título em processo de protesto"},
    {9066, "9066-Título em processo de liquidação"},
    {9067, "9067-Beneficiário não autorizado para a operação"},
    {9068, "9068-Conta do beneficiário bloqueada"},
    {9070, "9070-Valor mínimo de pagamento inválido"},
    {9071, "9071-Valor máximo de pagamento inválido"},
    {9072, "9072-Tipo de pagamento inválido"},
    {9073, "9073-Quantidade de pagamentos parciais inválida"},
    {9074, "9074-Pagamento parcial não permitido"},
    {9075, "9075-Valor do título abaixo do mínimo permitido"},
    {9078, "9078-Sacador avalista inválido"},
    {9079, "9079-CNPJ/CPF do sacador avalista inválido"},
    {9081, "9081-Data limite de pagamento inválida"},
    {9083, "9083-Mensagem inválida"},
    {9084, "9084-Chave da NF-e inválida"},
    {9085, "9085-Número da NF-e inválido"},
    {9086, "9086-Valor da NF-e inválido"},
    {9087, "9087-Data de emissão da NF-e inválida"},
    {9089, "9089-CEP do sacado não informado"},
    {9090, "9090-E-mail do sacado inválido"},
    {9091, "9091-Telefone do sacado inválido"},
    {9092, "9092-Nome do sacador avalista não informado"},
    {9093, "9093-Endereço do sacador avalista não informado"},
    {9097, "9097-Número do documento duplicado"},
    {9098, "9098-Seu número inválido"},
    {9099, "9099-Tipo de emissão inválido"},
    {9100, "9100-Tipo de distribuição inválido"},
    {9101, "9101-Aceite inválido"},
    {9103, "9103-Código da moeda inválido"},
    {9104, "9104-Impedido pela legislação vigente"},
    {9105, "9105-Crédito retido"},
    {9106, "9106-Título já cadastrado"},
    {9107, "9107-Título com pagamento em processamento"},
    {9108, "9108-Título pertence a uma espécie que não pode ser protestada"},
    {9109, "9109-Protesto não permitido para o sacado"},
    {9110, "9110-Título com instrução de protesto pendente"},
    {9113, "9113-Alteração de vencimento não permitida"},
    {9114, "9114-Alteração de valor não permitida"},
    {9201, "9201-Liquidação em cartório"},
    {9202, "9202-Baixa decurso prazo - banco"},
    {9203, "9203-Baixa protestado"},
    {9204, "9204-Tarifa de sustacao de protesto"},
    {9205, "9205-Tarifa de protesto"},
    {9206, "9206-Custas de protesto"},
    {9207, "9207-Custas de edital"},
    {9208, "9208-Custas de sustação de protesto"},
    {9210, "9210-Liquidação em cheque"},
    {9213, "9213-Tarifa de manutenção de título vencido"},
    {9216, "9216-Liquidação em dinheiro"},
    {9217, "9217-Liquidação por débito em conta"},
    {9218, "9218-Liquidação por PIX"},
    {9219, "9219-Liquidação por transferência"},
    {9222, "9222-Emissão extrato mov. carteira"},
    {9223, "9223-Liquidação em canal digital"},
    {9224, "9224-Instrução rejeitada pelo banco"},
    {9230, "9230-Valor do título acima do máximo permitido"},
    {9232, "9232-Data de vencimento fora do prazo permitido"},
    {9233, "9233-Dias para protesto inválidos"},
    {9234, "9234-Dias para negativação inválidos"},
    {9235, "9235-Código de protesto inválido"},
    {9236, "9236-Código de negativação inválido"},
    {9237, "9237-Baixa por outros motivos"},
    {9238, "9238-Pagador Rejeita Boleto"},
    {9239, "9239-Pagador Aceita Boleto"},
    {9240, "9240-Pagador com restrição cadastral"},
    {9250, "9250-Nome do sacado inválido"},
    {9251, "9251-Endereço do sacado inválido"},
    {9252, "9252-Cidade do sacado inválida"},
    {9253, "9253-Bairro do sacado inválido"},
    {9254, "9254-CEP incompatível com a cidade"},
    {9255, "9255-CEP incompatível com a UF"},
    {9258, "9258-Percentual de juros acima do permitido"},
    {9259, "9259-Percentual de multa acima do permitido"},
    {9260, "9260-Valor do desconto acima do permitido"},
    {9261, "9261-Data de desconto posterior ao vencimento"},
    {9262, "9262-Data de multa anterior ao vencimento"},
    {9263, "9263-Data de juros anterior ao vencimento"},
    {9264, "9264-Valor do abatimento acima do permitido"},
    {9265, "9265-Número da parcela inválido"},
    {9266, "9266-Quantidade de parcelas inválida"},
    {9267, "9267-Dados do título inconsistentes"},
    {9999, "9999-Cep do sacado inválido"},
};

// Compile-time check that each code is strictly greater than the one before it; using >= rejects
// duplicates as well as disorder, and an empty or one-row table passes.
constexpr bool EmOrdem() {
  for (std::size_t i = 1; i < std::size(kTextos); ++i)
    if (kTextos[i - 1].codigo >= kTextos[i].codigo) return false;
  return true;
}
// Without this, a row inserted out of order would make lower_bound miss codes at run time with no
// error, leaving them to fall to the generic "Outros Motivos" text.
static_assert(EmOrdem(), "kTextos em ordem crescente de código, sem repetição");

// The codes each occurrence type lists, as ranges (one code: de == ate).
struct Faixa {
  // Return occurrence type the range belongs to; one type may have many rows.
  TO tipo;
  // Lower bound, inclusive.
  int de;
  // Upper bound, inclusive; equals de for a single code.
  int ate;
};

// The same code may appear under several types (9105 under both toRetornoLiquidado and
// toRetornoLiquidadoParcialmente), since lookup filters by type before testing the range. Row
// order does not change the result, because any matching row yields TextoDoCodigo of the same
// code. Example: toRetornoRegistroRecusado with 9005 falls in 9000 to 9023 and gives "9005-Nosso
// número duplicado".
constexpr Faixa kMotivosDoTipo[] = {
    {TO::toRetornoAlegacaoDoSacado, 9238, 9239},
    {TO::toRetornoAlteracaoDadosRejeitados, 9052, 9052},
    {TO::toRetornoAlteracaoDadosRejeitados, 9104, 9104},
    {TO::toRetornoAlteracaoDadosRejeitados, 9113, 9114},
    {TO::toRetornoAlteracaoDadosRejeitados, 9230, 9230},
    {TO::toRetornoAlteracaoDadosRejeitados, 9250, 9255},
    {TO::toRetornoAlteracaoDadosRejeitados, 9258, 9267},
    {TO::toRetornoBaixaPorProtesto, 9203, 9203},
    {TO::toRetornoBaixaSimples, 9202, 9202},
    {TO::toRetornoBaixaSimples, 9237, 9237},
    {TO::toRetornoCustasEdital, 9207, 9207},
    {TO::toRetornoCustasProtesto, 9206, 9206},
    {TO::toRetornoCustasSustacaoJudicial, 9208, 9208},
    {TO::toRetornoDespesasProtesto, 9205, 9205},
    {TO::toRetornoDespesasSustacaoProtesto, 9204, 9204},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 9108, 9110},
    {TO::toRetornoLiquidado, 9105, 9105},
    {TO::toRetornoLiquidado, 9210, 9210},
    {TO::toRetornoLiquidado, 9216, 9219},
    {TO::toRetornoLiquidado, 9223, 9223},
    {TO::toRetornoLiquidadoParcialmente, 9105, 9105},
    {TO::toRetornoLiquidadoParcialmente, 9216, 9219},
    {TO::toRetornoLiquidadoParcialmente, 9223, 9223},
    {TO::toRetornoLiquidadoEmCartorio, 9201, 9201},
    {TO::toRetornoRegistroRecusado, 9000, 9023},
    {TO::toRetornoRegistroRecusado, 9052, 9052},
    {TO::toRetornoRegistroRecusado, 9081, 9081},
    {TO::toRetornoRegistroRecusado, 9084, 9087},
    {TO::toRetornoRegistroRecusado, 9089, 9093},
    {TO::toRetornoRegistroRecusado, 9097, 9101},
    {TO::toRetornoRegistroRecusado, 9103, 9104},
    {TO::toRetornoRegistroRecusado, 9106, 9106},
    {TO::toRetornoRegistroRecusado, 9230, 9230},
    {TO::toRetornoRegistroRecusado, 9232, 9236},
    {TO::toRetornoRegistroRecusado, 9240, 9240},
    {TO::toRetornoRegistroRecusado, 9250, 9252},
    {TO::toRetornoRegistroRecusado, 9254, 9255},
    {TO::toRetornoRegistroRecusado, 9258, 9267},
    {TO::toRetornoRegistroRecusado, 9999, 9999},
    {TO::toRetornoTarifaExtratoPosicao, 9213, 9213},
    {TO::toRetornoTarifaExtratoPosicao, 9222, 9222},
};

// Code 0 of the two types that give it a text of its own.
struct MotivoZero {
  // Type whose motive 0 has its own text.
  TO tipo;
  // Text returned for motive 0 of that type.
  std::string_view texto;
};

// For any other type, motive 0 gives an empty text in MotivoDoTipo, and no common range holds 0,
// so CodMotivoRejeicaoToDescricao ends with the generic " - Outros Motivos" form.
constexpr MotivoZero kMotivosZero[] = {
    {TO::toRetornoBaixadoViaArquivo, "0000-Baixa comandada cliente arquivo"},
    {TO::toRetornoTituloSustadoJudicialmente, "0000-Título sustado judicialmente"},
};

// The codes every type shares, asked when the type's own codes give nothing.
struct Intervalo {
  // Lower bound, inclusive.
  int de;
  // Upper bound, inclusive.
  int ate;
};

// Consulted only after the type's own rows give an empty text, and for every type, including types
// with no rows in kMotivosDoTipo. Example: toRetornoLiquidado with 9030 has no own range holding
// it, so {9024, 9038} supplies "9030-Não foi possível conceder o abatimento".
constexpr Intervalo kMotivosComuns[] = {
    {9024, 9038}, {9040, 9042}, {9045, 9047}, {9049, 9060}, {9062, 9068},
    {9070, 9075}, {9078, 9079}, {9083, 9083}, {9107, 9107}, {9224, 9224},
};

// lower_bound lands on the first row whose code is not below codigo; the text is returned only on
// an exact match. For 9039 it lands on 9040's row, the codes differ, and the result is an empty
// view.
std::string_view TextoDoCodigo(int codigo) {
  const auto* fim = std::end(kTextos);
  const auto* m =
      std::lower_bound(std::begin(kTextos), fim, codigo, [](const Motivo& a, int c) { return a.codigo < c; });
  // Checking against fim first keeps codes above the last row, e.g. 10000, from dereferencing past
  // the end.
  return m != fim && m->codigo == codigo ? m->texto : std::string_view();
}

// Inclusive on both ends, so a row with de == ate matches exactly that one code.
bool NaFaixa(const Faixa& f, int codigo) { return codigo >= f.de && codigo <= f.ate; }

// The motive's text from the type's own codes, or empty.
std::string_view MotivoDoTipo(TO tipo, int codigo) {
  // Motive 0 is handled apart: every range starts at 9000 or above, so the per-type zero texts are
  // the only way 0 gets a text of its own.
  if (codigo == 0) {
    for (const MotivoZero& m : kMotivosZero)
      if (m.tipo == tipo) return m.texto;
    return {};
  }
  // Stops at the first row of the type whose range holds the code.
  for (const Faixa& f : kMotivosDoTipo)
    if (f.tipo == tipo && NaFaixa(f, codigo)) return TextoDoCodigo(codigo);
  // Empty means neither a zero text nor an own range applies; the caller then tries the common
  // ranges.
  return {};
}

using banco_comum::ComZeros;

}  // namespace

// ---------------------------------------------------------------------------

std::string TBolBancoC6::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  // Example: toRemessaProtestar finds code 9 and is written "09".
  for (const Comando& c : kComandos)
    if (c.tipo == TipoOcorrencia) return PadLeft(IntToStr(c.codigo), 2, '0');
  // Every type without a row, toRemessaRegistrar included, is sent as a registration.
  return "01";
}

// Inverse of TipoOcorrenciaToCodRemessa over the same rows.
TBolTipoOcorrencia TBolBancoC6::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  for (const Comando& c : kComandos)
    if (c.codigo == CodOcorrencia) return c.tipo;
  // Code 1 and any code not in kComandos read as a registration.
  return TO::toRemessaRegistrar;
}

// Return codes that refuse an instruction (CNAB 400; the layout has no
// CNAB 240): "15-Baixa rejeitada", "16-Instrução rejeitada",
// "17-Alterações de dados rejeitados", "90-Instrução de Protesto
// Rejeitada".
namespace {
using R = TBolRecusaInstrucao;
// Each row pairs an occurrence code from kOcorrencias with the kind of instruction it refuses;
// these are the only refusals reported for this bank.
constexpr TBolCodigoRecusa kRecusas400[] = {
    {15, R::riBaixa},
    {16, R::riInstrucao},
    {17, R::riAlteracao},
    {90, R::riProtesto},
};
}  // namespace

// The first member is left empty and the second views kRecusas400, which has static storage and so
// outlives any caller.
TBolRecusasDoLayout TBolBancoC6::RecusasInstrucao() const { return {{}, kRecusas400}; }

// Linear search over kOcorrencias; unknown codes, e.g. 11 or 0, give toRetornoOutrasOcorrencias.
TBolTipoOcorrencia TBolBancoC6::CodOcorrenciaToTipo(int CodOcorrencia) {
  for (const Ocorrencia& o : kOcorrencias)
    if (o.codigo == CodOcorrencia) return o.tipo;
  return TO::toRetornoOutrasOcorrencias;
}

// Example: toRetornoLiquidado finds 6 and yields "06"; an unlisted type yields "02" through the
// fallback row.
std::string TBolBancoC6::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  return PadLeft(IntToStr(OcorrenciaDoTipo(TipoOcorrencia).codigo), 2, '0');
}

// Copies the static text into an owned string for the caller.
std::string TBolBancoC6::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  return std::string(OcorrenciaDoTipo(TipoOcorrencia).texto);
}

// Three steps in a fixed order: the type's own codes (or its zero text), then the common ranges,
// then the generic text. Example: toRetornoRegistroRecusado with 9090 matches its own range 9089
// to 9093 and returns "9090-E-mail do sacado inválido".
std::string TBolBancoC6::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) {
  if (const std::string_view t = MotivoDoTipo(TipoOcorrencia, CodMotivo); !t.empty()) return std::string(t);
  for (const Intervalo& f : kMotivosComuns)
    if (CodMotivo >= f.de && CodMotivo <= f.ate) return std::string(TextoDoCodigo(CodMotivo));
  // Reached for codes in neither list, e.g. 9500, or 0 for a type without a zero text; ComZeros
  // pads the code to four places.
  return ComZeros(CodMotivo, 4) + " - Outros Motivos";
}

}  // namespace bol
