/*
 * Declares the boleto model's enumerations through one X-macro pattern. Each value list is a macro
 * that BOL_DEFINE_ENUM expands twice: once into the enum class members and once into the
 * EnumNames<Tipo>::kNomes array of stringized names, so each value's ordinal is its index in
 * kNomes. The generic templates, limited by the BolEnum concept to types with such a
 * specialisation, derive count, ordinal conversion and name lookup from that array alone. Each
 * per-enumeration FromString function forwards to EnumFromString. static_asserts pin the size of
 * the bank and occurrence lists and the ordinal of toTipoOcorrenciaNenhum. TBolRecusaInstrucao is
 * declared directly, with no names array, so the generic functions do not apply to it.
 */
#pragma once
// Enumerations of the boleto model, each with its values in ordinal order
// (a value is stored as its ordinal, starting at 0). Every enumeration has:
//   - ToString(value): the value's name ("toRetornoLiquidado"), empty for an
//     ordinal outside the enumeration;
//   - <Name>FromString(text): the value of a name, compared without regard to
//     the case of a-z (names are unique that way), std::nullopt when unknown;
//   - EnumCount<T>(), Ord(value) and EnumFromOrd<T>(ordinal).
// The names are the ones the tools read and print, so they never change.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "boleto/BolTexto.h"

namespace bol {

// Names of an enumeration in ordinal order; one specialisation per enumeration.
template <typename E>
struct EnumNames;

// Holds only for types given an EnumNames specialisation with a kNomes member. This keeps the
// generic templates below from matching other types, such as TBolRecusaInstrucao, which has none.
template <typename E>
concept BolEnum = requires { EnumNames<E>::kNomes; };

template <BolEnum E>
constexpr std::size_t EnumCount() {
  // The count is the length of kNomes, which has one name per enumerator because both come from
  // the same list macro. Being constexpr, it can feed static_assert, as it does for
  // TBolTipoCobranca (56 values, ordinals 0 to 55).
  return std::size(EnumNames<E>::kNomes);
}

template <BolEnum E>
constexpr int Ord(E v) {
  // Every enumerator keeps its default value, so the cast gives its position in the list. For
  // example, Ord(TBolTipoOcorrencia::toTipoOcorrenciaNenhum) is 302.
  return static_cast<int>(v);
}

template <BolEnum E>
constexpr std::optional<E> EnumFromOrd(int ordinal) {
  // The range is checked before casting because casting an out-of-range int would give a value
  // with no enumerator and no name. Negative ordinals and any ordinal >= EnumCount give
  // std::nullopt: EnumFromOrd<TBolLayoutRemessa>(2) is empty, since only c400 (0) and c240 (1)
  // exist.
  if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= EnumCount<E>()) return std::nullopt;
  // The values run contiguously from 0, so a valid ordinal maps to its value by a plain cast.
  return static_cast<E>(ordinal);
}

template <BolEnum E>
constexpr std::string_view ToString(E v) {
  // The value is widened to size_t before the bound check. An out-of-range value held in the enum,
  // such as one cast from a bad stored ordinal, then gets an empty view instead of an
  // out-of-bounds read. Valid values return a view into the static kNomes array, which stays valid
  // for the whole program.
  const auto i = static_cast<std::size_t>(v);
  return i < EnumCount<E>() ? EnumNames<E>::kNomes[i] : std::string_view{};
}

template <BolEnum E>
std::optional<E> EnumFromString(std::string_view nome) {
  // Scans linearly in ordinal order and returns the first name SameText accepts. The cost grows
  // with the list, up to 345 comparisons for TBolTipoOcorrencia when the name is unknown or last.
  for (std::size_t i = 0; i < EnumCount<E>(); ++i)
    if (SameText(EnumNames<E>::kNomes[i], nome)) return static_cast<E>(i);
  // An unknown name yields std::nullopt rather than a default value, so callers must check before
  // using the result.
  return std::nullopt;
}

// Emits an enumerator followed by a comma. A trailing comma is legal in an enumerator list, so the
// last item needs no special case.
#define BOL_ENUM_ITEM(v) v,
// Emits the stringized name followed by a comma, which an array initializer also accepts at the
// end. For example, X(atSim) becomes "atSim",.
#define BOL_ENUM_TEXT(v) #v,
// Expands one value list with both item macros, so enumerators and their names stay in the same
// order by construction. A new value needs only one X(...) entry, but inserting it anywhere except
// the end changes the ordinal of every later value. The names array is static constexpr inside the
// EnumNames specialisation, which is what lets ToString hand out views into it. FromString becomes
// an inline free function in namespace bol.
#define BOL_DEFINE_ENUM(Tipo, FromString, LISTA)                          \
  enum class Tipo : uint16_t { LISTA(BOL_ENUM_ITEM) };                     \
  template <>                                                              \
  struct EnumNames<Tipo> {                                                 \
    static constexpr std::string_view kNomes[] = {LISTA(BOL_ENUM_TEXT)};   \
  };                                                                       \
  inline std::optional<Tipo> FromString(std::string_view nome) {           \
    return EnumFromString<Tipo>(nome);                                     \
  }

// A list macro takes the item macro X as its parameter, and each X(name) becomes both an
// enumerator and its name string.
#define BOL_LIST_TBOLACEITETITULO(X) \
  X(atSim) X(atNao)

// Example: TBolAceiteTitulo gets atSim = 0 and atNao = 1, named "atSim" and "atNao", and
// AceiteTituloFromString("atNao") gives atNao. Enum class scopes its enumerators, so two lists may
// reuse a name: TBolPessoa and TBolPessoaCedente both have pFisica and pJuridica, in the same
// first two positions, which is why ToPessoa can convert by cast.
BOL_DEFINE_ENUM(TBolAceiteTitulo, AceiteTituloFromString, BOL_LIST_TBOLACEITETITULO)

#define BOL_LIST_TBOLTIPODIASINTRUCAO(X) \
  X(diCorridos) X(diUteis)

BOL_DEFINE_ENUM(TBolTipoDiasIntrucao, TipoDiasIntrucaoFromString, BOL_LIST_TBOLTIPODIASINTRUCAO)

#define BOL_LIST_TBOLTIPOIMPRESSAO(X) \
  X(tipCarne) X(tipNormal)

BOL_DEFINE_ENUM(TBolTipoImpressao, TipoImpressaoFromString, BOL_LIST_TBOLTIPOIMPRESSAO)

#define BOL_LIST_TBOLCARTEIRAENVIO(X) \
  X(tceCedente) X(tceBanco) X(tceBancoEmail)

BOL_DEFINE_ENUM(TBolCarteiraEnvio, CarteiraEnvioFromString, BOL_LIST_TBOLCARTEIRAENVIO)

#define BOL_LIST_TBOLCODIGODESCONTO(X) \
  X(cdSemDesconto) X(cdValorFixo) X(cdPercentual)

BOL_DEFINE_ENUM(TBolCodigoDesconto, CodigoDescontoFromString, BOL_LIST_TBOLCODIGODESCONTO)

#define BOL_LIST_TBOLCODIGOJUROS(X) \
  X(cjValorDia) X(cjTaxaMensal) X(cjIsento) X(cjValorMensal) X(cjTaxaDiaria)

BOL_DEFINE_ENUM(TBolCodigoJuros, CodigoJurosFromString, BOL_LIST_TBOLCODIGOJUROS)

#define BOL_LIST_TBOLCODIGOMULTA(X) \
  X(cmValorFixo) X(cmPercentual) X(cmIsento)

BOL_DEFINE_ENUM(TBolCodigoMulta, CodigoMultaFromString, BOL_LIST_TBOLCODIGOMULTA)

#define BOL_LIST_TBOLCODIGONEGATIVACAO(X) \
  X(cnNenhum) X(cnProtestarCorrido) X(cnProtestarUteis) X(cnNaoProtestar) X(cnNegativar) \
  X(cnNaoNegativar) X(cnCancelamento) X(cnNegativarUteis)

BOL_DEFINE_ENUM(TBolCodigoNegativacao, CodigoNegativacaoFromString, BOL_LIST_TBOLCODIGONEGATIVACAO)

#define BOL_LIST_TTIPO_PAGAMENTO(X) \
  X(tpAceita_Qualquer_Valor) X(tpAceita_Valores_entre_Minimo_Maximo) \
  X(tpNao_Aceita_Valor_Divergente) X(tpSomente_Valor_Minimo)

BOL_DEFINE_ENUM(TTipo_Pagamento, TipoPagamentoFromString, BOL_LIST_TTIPO_PAGAMENTO)

#define BOL_LIST_TBOLTIPODESCONTO(X) \
  X(tdNaoConcederDesconto) X(tdValorFixoAteDataInformada) X(tdPercentualAteDataInformada) \
  X(tdValorAntecipacaoDiaCorrido) X(tdValorAntecipacaoDiaUtil) \
  X(tdPercentualSobreValorNominalDiaCorrido) X(tdPercentualSobreValorNominalDiaUtil) \
  X(tdCancelamentoDesconto)

BOL_DEFINE_ENUM(TBolTipoDesconto, TipoDescontoFromString, BOL_LIST_TBOLTIPODESCONTO)

#define BOL_LIST_TBOLCARACTITULO(X) \
  X(tcSimples) X(tcVinculada) X(tcCaucionada) X(tcDescontada) X(tcVendor) X(tcDireta) \
  X(tcSimplesRapComReg) X(tcCaucionadaRapComReg) X(tcDiretaEspecial)

BOL_DEFINE_ENUM(TBolCaracTitulo, CaracTituloFromString, BOL_LIST_TBOLCARACTITULO)

#define BOL_LIST_TBOLPESSOA(X) \
  X(pFisica) X(pJuridica) X(pOutras) X(pNenhum)

BOL_DEFINE_ENUM(TBolPessoa, PessoaFromString, BOL_LIST_TBOLPESSOA)

#define BOL_LIST_TBOLPESSOACEDENTE(X) \
  X(pFisica) X(pJuridica)

BOL_DEFINE_ENUM(TBolPessoaCedente, PessoaCedenteFromString, BOL_LIST_TBOLPESSOACEDENTE)

#define BOL_LIST_TBOLTIPOCARTEIRA(X) \
  X(tctSimples) X(tctRegistrada) X(tctEletronica)

BOL_DEFINE_ENUM(TBolTipoCarteira, TipoCarteiraFromString, BOL_LIST_TBOLTIPOCARTEIRA)

#define BOL_LIST_TBOLRESPONEMISSAO(X) \
  X(tbCliEmite) X(tbBancoEmite) X(tbBancoReemite) X(tbBancoNaoReemite) X(tbBancoPreEmite)

BOL_DEFINE_ENUM(TBolResponEmissao, ResponEmissaoFromString, BOL_LIST_TBOLRESPONEMISSAO)

#define BOL_LIST_TBOLIDENTDISTRIBUICAO(X) \
  X(tbBancoDistribui) X(tbClienteDistribui)

BOL_DEFINE_ENUM(TBolIdentDistribuicao, IdentDistribuicaoFromString, BOL_LIST_TBOLIDENTDISTRIBUICAO)

#define BOL_LIST_TBOLPIXTIPOCHAVE(X) \
  X(tchNenhuma) X(tchEmail) X(tchCPF) X(tchCNPJ) X(tchCelular) X(tchAleatoria)

BOL_DEFINE_ENUM(TBolPIXTipoChave, PIXTipoChaveFromString, BOL_LIST_TBOLPIXTIPOCHAVE)

#define BOL_LIST_TBOLCOMPLEMENTOOCORRENCIAOUTROSDADOS(X) \
  X(TCompDesconto) X(TCompJurosDia) X(TCompDescontoDiasAntecipacao) X(TCompDataLimiteDesconto) \
  X(TCompCancelaProtestoAutomatico) X(TCompCarteiraCobranca) X(TCompCancelaNegativacaoAutomatica)

BOL_DEFINE_ENUM(TBolComplementoOcorrenciaOutrosDados, ComplementoOcorrenciaOutrosDadosFromString, BOL_LIST_TBOLCOMPLEMENTOOCORRENCIAOUTROSDADOS)

#define BOL_LIST_TBOLLAYOUTREMESSA(X) \
  X(c400) X(c240)

BOL_DEFINE_ENUM(TBolLayoutRemessa, LayoutRemessaFromString, BOL_LIST_TBOLLAYOUTREMESSA)

#define BOL_LIST_TBOLBOLETOFCFILTRO(X) \
  X(fiNenhum) X(fiPDF) X(fiHTML) X(fiJPG)

BOL_DEFINE_ENUM(TBolBoletoFCFiltro, BoletoFCFiltroFromString, BOL_LIST_TBOLBOLETOFCFILTRO)

#define BOL_LIST_TBOLBOLLAYOUT(X) \
  X(lPadrao) X(lCarne) X(lFatura) X(lPadraoEntrega) X(lReciboTopo) X(lPadraoEntrega2) \
  X(lFaturaDetal) X(lTermica80mm) X(lPadraoPIX) X(lPrestaServicos) X(lCarneA5)

BOL_DEFINE_ENUM(TBolBolLayOut, BolLayOutFromString, BOL_LIST_TBOLBOLLAYOUT)

#define BOL_LIST_TBOLCALCDIGFORMULA(X) \
  X(frModulo11) X(frModulo10PIS) X(frModulo10)

BOL_DEFINE_ENUM(TBolCalcDigFormula, CalcDigFormulaFromString, BOL_LIST_TBOLCALCDIGFORMULA)

// Bank layout that the bank facade builds; one value per layout class, 0 none.
#define BOL_LIST_TBOLTIPOCOBRANCA(X) \
  X(cobNenhum) /* 0 */ \
  X(cobBancoDoBrasil) /* 1 */ \
  X(cobSantander) /* 2 */ \
  X(cobCaixaEconomica) /* 3 */ \
  X(cobCaixaSicob) /* 4 */ \
  X(cobBradesco) /* 5 */ \
  X(cobItau) /* 6 */ \
  X(cobBancoMercantil) /* 7 */ \
  X(cobSicred) /* 8 */ \
  X(cobBancoob) /* 9 */ \
  X(cobBanrisul) /* 10 */ \
  X(cobBanestes) /* 11 */ \
  X(cobHSBC) /* 12 */ \
  X(cobBancoDoNordeste) /* 13 */ \
  X(cobBRB) /* 14 */ \
  X(cobBicBanco) /* 15 */ \
  X(cobBradescoSICOOB) /* 16 */ \
  X(cobBancoSafra) /* 17 */ \
  X(cobSafraBradesco) /* 18 */ \
  X(cobBancoCECRED) /* 19 */ \
  X(cobBancoDaAmazonia) /* 20 */ \
  X(cobBancoDoBrasilSICOOB) /* 21 */ \
  X(cobUniprime) /* 22 */ \
  X(cobUnicredRS) /* 23 */ \
  X(cobBanese) /* 24 */ \
  X(cobCrediSIS) /* 25 */ \
  X(cobUnicredES) /* 26 */ \
  X(cobBancoCresolSCRS) /* 27 */ \
  X(cobCitiBank) /* 28 */ \
  X(cobBancoABCBrasil) /* 29 */ \
  X(cobDaycoval) /* 30 */ \
  X(cobUniprimeNortePR) /* 31 */ \
  X(cobBancoPine) /* 32 */ \
  X(cobBancoPineBradesco) /* 33 */ \
  X(cobUnicredSC) /* 34 */ \
  X(cobBancoAlfa) /* 35 */ \
  X(cobBancoDoBrasilAPI) /* 36 */ \
  X(cobBancoDoBrasilWS) /* 37 */ \
  X(cobBancoCresol) /* 38 */ \
  X(cobMoneyPlus) /* 39 */ \
  X(cobBancoC6) /* 40 */ \
  X(cobBancoRendimento) /* 41 */ \
  X(cobBancoInter) /* 42 */ \
  X(cobBancoSofisaSantander) /* 43 */ \
  X(cobBS2) /* 44 */ \
  X(cobPenseBankAPI) /* 45 */ \
  X(cobBTGPactual) /* 46 */ \
  X(cobBancoOriginal) /* 47 */ \
  X(cobBancoVotorantim) /* 48 */ \
  X(cobBancoPefisa) /* 49 */ \
  X(cobBancoFibra) /* 50 */ \
  X(cobBancoSofisaItau) /* 51 */ \
  X(cobBancoIndustrialBrasil) /* 52 */ \
  X(cobBancoAthenaBradesco) /* 53 */ \
  X(cobBancoQITechSCD) /* 54 */ \
  X(cobBancoUY3) /* 55 */
BOL_DEFINE_ENUM(TBolTipoCobranca, TipoCobrancaFromString, BOL_LIST_TBOLTIPOCOBRANCA)

// The common vocabulary of remittance commands (0 to 90, prefix toRemessa) and
// return occurrences (91 to 301 and 303 to 344, prefix toRetorno); 302 is
// toTipoOcorrenciaNenhum. The ordinals are fixed by this order.
#define BOL_LIST_TBOLTIPOOCORRENCIA(X) \
  X(toRemessaRegistrar) /* 0 */ \
  X(toRemessaBaixar) /* 1 */ \
  X(toRemessaDebitarEmConta) /* 2 */ \
  X(toRemessaConcederAbatimento) /* 3 */ \
  X(toRemessaCancelarAbatimento) /* 4 */ \
  X(toRemessaConcederDesconto) /* 5 */ \
  X(toRemessaCancelarDesconto) /* 6 */ \
  X(toRemessaAlterarVencimento) /* 7 */ \
  X(toRemessaAlterarVencimentoSustarProtesto) /* 8 */ \
  X(toRemessaProtestar) /* 9 */ \
  X(toRemessaSustarProtesto) /* 10 */ \
  X(toRemessaCancelarInstrucaoProtestoBaixa) /* 11 */ \
  X(toRemessaCancelarInstrucaoProtesto) /* 12 */ \
  X(toRemessaDispensarJuros) /* 13 */ \
  X(toRemessaAlterarNomeEnderecoSacado) /* 14 */ \
  X(toRemessaAlterarNumeroControle) /* 15 */ \
  X(toRemessaOutrasOcorrencias) /* 16 */ \
  X(toRemessaAlterarControleParticipante) /* 17 */ \
  X(toRemessaAlterarSeuNumero) /* 18 */ \
  X(toRemessaTransfCessaoCreditoIDProd10) /* 19 */ \
  X(toRemessaTransferenciaCarteira) /* 20 */ \
  X(toRemessaDevTransferenciaCarteira) /* 21 */ \
  X(toRemessaDesagendarDebitoAutomatico) /* 22 */ \
  X(toRemessaAcertarRateioCredito) /* 23 */ \
  X(toRemessaCancelarRateioCredito) /* 24 */ \
  X(toRemessaAlterarUsoEmpresa) /* 25 */ \
  X(toRemessaNaoProtestar) /* 26 */ \
  X(toRemessaProtestoFinsFalimentares) /* 27 */ \
  X(toRemessaBaixaporPagtoDiretoCedente) /* 28 */ \
  X(toRemessaCancelarInstrucao) /* 29 */ \
  X(toRemessaAlterarVencSustarProtesto) /* 30 */ \
  X(toRemessaCedenteDiscordaSacado) /* 31 */ \
  X(toRemessaCedenteSolicitaDispensaJuros) /* 32 */ \
  X(toRemessaOutrasAlteracoes) /* 33 */ \
  X(toRemessaAlterarModalidade) /* 34 */ \
  X(toRemessaAlterarExclusivoCliente) /* 35 */ \
  X(toRemessaNaoCobrarJurosMora) /* 36 */ \
  X(toRemessaCobrarJurosMora) /* 37 */ \
  X(toRemessaAlterarValorTitulo) /* 38 */ \
  X(toRemessaExcluirSacadorAvalista) /* 39 */ \
  X(toRemessaAlterarNumeroDiasProtesto) /* 40 */ \
  X(toRemessaAlterarPrazoProtesto) /* 41 */ \
  X(toRemessaAlterarPrazoDevolucao) /* 42 */ \
  X(toRemessaAlterarOutrosDados) /* 43 */ \
  X(toRemessaAlterarDadosEmissaoBloqueto) /* 44 */ \
  X(toRemessaAlterarProtestoDevolucao) /* 45 */ \
  X(toRemessaAlterarDevolucaoProtesto) /* 46 */ \
  X(toRemessaNegativacaoSerasa) /* 47 */ \
  X(toRemessaExcluirNegativacaoSerasa) /* 48 */ \
  X(toRemessaAlterarJurosMora) /* 49 */ \
  X(toRemessaAlterarMulta) /* 50 */ \
  X(toRemessaDispensarMulta) /* 51 */ \
  X(toRemessaAlterarDesconto) /* 52 */ \
  X(toRemessaNaoConcederDesconto) /* 53 */ \
  X(toRemessaAlterarValorAbatimento) /* 54 */ \
  X(toRemessaAlterarPrazoLimiteRecebimento) /* 55 */ \
  X(toRemessaDispensarPrazoLimiteRecebimento) /* 56 */ \
  X(toRemessaAlterarNumeroTituloBeneficiario) /* 57 */ \
  X(toRemessaAlterarDadosPagador) /* 58 */ \
  X(toRemessaAlterarDadosSacadorAvalista) /* 59 */ \
  X(toRemessaRecusaAlegacaoPagador) /* 60 */ \
  X(toRemessaAlterarDadosRateioCredito) /* 61 */ \
  X(toRemessaPedidoCancelamentoDadosRateioCredito) /* 62 */ \
  X(toRemessaPedidoDesagendamentoDebietoAutom) /* 63 */ \
  X(toRemessaAlterarEspecieTitulo) /* 64 */ \
  X(toRemessaAlterarContratoCobran) /* 65 */ \
  X(toRemessaNegativacaoSemProtesto) /* 66 */ \
  X(toRemessaBaixaTituloNegativadoSemProtesto) /* 67 */ \
  X(toRemessaAlterarValorMinimo) /* 68 */ \
  X(toRemessaAlterarValorMaximo) /* 69 */ \
  X(toRemessaExcluirNegativacaoSerasaBaixar) /* 70 */ \
  X(toRemessaPedidoNegativacao) /* 71 */ \
  X(toRemessaExcluirNegativacaoBaixar) /* 72 */ \
  X(toRemessaExcluirNegativacaoManterEmCarteira) /* 73 */ \
  X(toRemessaSustarProtestoBaixarTitulo) /* 74 */ \
  X(toRemessaSustarProtestoManterCarteira) /* 75 */ \
  X(toRemessaRecusaAlegacaoSacado) /* 76 */ \
  X(toRemessaProtestoAutomatico) /* 77 */ \
  X(toRemessaAlterarStatusDesconto) /* 78 */ \
  X(toRemessaProtestarUrgente) /* 79 */ \
  X(toRemessaRegistrarDireta) /* 80 */ \
  X(toRemessaAlterarNumeroDiasBaixa) /* 81 */ \
  X(toRemessaAlterarValorMinimoMaximo) /* 82 */ \
  X(toRemessaAlteracaoQuantidadeParcela) /* 83 */ \
  X(toRemessaAlteracaoValorNominal) /* 84 */ \
  X(toRemessaNaoBaixarAutomaticamente) /* 85 */ \
  X(toRemessaAlteracaoPercentualParaMinimo) /* 86 */ \
  X(toRemessaAlteracaoPercentualParaMaximo) /* 87 */ \
  X(toRemessaAlteracaoPercentualParaMinimoMaximo) /* 88 */ \
  X(toRemessaProrrogarVencimento) /* 89 */ \
  X(toRemessaHibrido) /* 90 */ \
  X(toRetornoAbatimentoCancelado) /* 91 */ \
  X(toRetornoAbatimentoConcedido) /* 92 */ \
  X(toRetornoAcertoControleParticipante) /* 93 */ \
  X(toRetornoAcertoDadosRateioCredito) /* 94 */ \
  X(toRetornoAcertoDepositaria) /* 95 */ \
  X(toRetornoAguardandoAutorizacaoProtestoEdital) /* 96 */ \
  X(toRetornoAlegacaoDoSacado) /* 97 */ \
  X(toRetornoAlteracaoDadosBaixa) /* 98 */ \
  X(toRetornoAlteracaoDadosNovaEntrada) /* 99 */ \
  X(toRetornoAlteracaoDadosRejeitados) /* 100 */ \
  X(toRetornoAlteracaoDataEmissao) /* 101 */ \
  X(toRetornoAlteracaoEspecie) /* 102 */ \
  X(toRetornoAlteracaoInstrucao) /* 103 */ \
  X(toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada) /* 104 */ \
  X(toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada) /* 105 */ \
  X(toRetornoAlteracaoOutrosDadosRejeitada) /* 106 */ \
  X(toRetornoAlteracaoReemissaoBloquetoConfirmada) /* 107 */ \
  X(toRetornoAlteracaoSeuNumero) /* 108 */ \
  X(toRetornoAlteracaoUsoCedente) /* 109 */ \
  X(toRetornoAlterarDataDesconto) /* 110 */ \
  X(toRetornoAlterarPrazoLimiteRecebimento) /* 111 */ \
  X(toRetornoAlterarSacadorAvalista) /* 112 */ \
  X(toRetornoBaixaAutomatica) /* 113 */ \
  X(toRetornoBaixaCreditoCCAtravesSispag) /* 114 */ \
  X(toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp) /* 115 */ \
  X(toRetornoBaixado) /* 116 */ \
  X(toRetornoBaixadoFrancoPagamento) /* 117 */ \
  X(toRetornoBaixadoInstAgencia) /* 118 */ \
  X(toRetornoBaixadoPorDevolucao) /* 119 */ \
  X(toRetornoBaixadoViaArquivo) /* 120 */ \
  X(toRetornoBaixaLiquidadoEdital) /* 121 */ \
  X(toRetornoBaixaManualConfirmada) /* 122 */ \
  X(toRetornoBaixaOuLiquidacaoEstornada) /* 123 */ \
  X(toRetornoBaixaPorProtesto) /* 124 */ \
  X(toRetornoBaixaPorTerSidoLiquidado) /* 125 */ \
  X(toRetornoBaixaRejeitada) /* 126 */ \
  X(toRetornoBaixaSimples) /* 127 */ \
  X(toRetornoBaixaSolicitada) /* 128 */ \
  X(toRetornoBaixaTituloNegativadoSemProtesto) /* 129 */ \
  X(toRetornoBaixaTransferenciaParaDesconto) /* 130 */ \
  X(toRetornoCancelamentoDadosRateio) /* 131 */ \
  X(toRetornoChequeCompensado) /* 132 */ \
  X(toRetornoChequeDevolvido) /* 133 */ \
  X(toRetornoChequePendenteCompensacao) /* 134 */ \
  X(toRetornoCobrancaContratual) /* 135 */ \
  X(toRetornoCobrancaCreditar) /* 136 */ \
  X(toRetornoComandoRecusado) /* 137 */ \
  X(toRetornoConfCancelamentoNegativacaoExpressaTarifa) /* 138 */ \
  X(toRetornoConfEntradaNegativacaoExpressaTarifa) /* 139 */ \
  X(toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa) /* 140 */ \
  X(toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca) /* 141 */ \
  X(toRetornoConfirmacaoAlteracaoBancoSacado) /* 142 */ \
  X(toRetornoConfirmacaoAlteracaoJurosMora) /* 143 */ \
  X(toRetornoConfirmacaoEmailSMS) /* 144 */ \
  X(toRetornoConfirmacaoEntradaCobrancaSimples) /* 145 */ \
  X(toRetornoConfirmacaoExclusaoBancoSacado) /* 146 */ \
  X(toRetornoConfirmacaoInclusaoBancoSacado) /* 147 */ \
  X(toRetornoConfirmacaoPedidoExclNegativacao) /* 148 */ \
  X(toRetornoConfirmacaoRecebPedidoNegativacao) /* 149 */ \
  X(toRetornoConfirmaRecebimentoInstrucaoNaoNegativar) /* 150 */ \
  X(toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa) /* 151 */ \
  X(toRetornoConfRecebimentoInstEntradaNegativacaoExpressa) /* 152 */ \
  X(toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa) /* 153 */ \
  X(toRetornoCustasCartorio) /* 154 */ \
  X(toRetornoCustasCartorioDistribuidor) /* 155 */ \
  X(toRetornoCustasEdital) /* 156 */ \
  X(toRetornoCustasIrregularidade) /* 157 */ \
  X(toRetornoCustasProtesto) /* 158 */ \
  X(toRetornoCustasSustacao) /* 159 */ \
  X(toRetornoCustasSustacaoJudicial) /* 160 */ \
  X(toRetornoDadosAlterados) /* 161 */ \
  X(toRetornoDebitoCustasAntecipadas) /* 162 */ \
  X(toRetornoDebitoDiretoAutorizado) /* 163 */ \
  X(toRetornoDebitoDiretoNaoAutorizado) /* 164 */ \
  X(toRetornoDebitoEmConta) /* 165 */ \
  X(toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos) /* 166 */ \
  X(toRetornoDebitoMensalTarifasExtradoPosicao) /* 167 */ \
  X(toRetornoDebitoMensalTarifasManutencaoTitulosVencidos) /* 168 */ \
  X(toRetornoDebitoMensalTarifasOutrasInstrucoes) /* 169 */ \
  X(toRetornoDebitoMensalTarifasOutrasOcorrencias) /* 170 */ \
  X(toRetornoDebitoMensalTarifasProtestos) /* 171 */ \
  X(toRetornoDebitoMensalTarifasSustacaoProtestos) /* 172 */ \
  X(toRetornoDebitoTarifas) /* 173 */ \
  X(toRetornoDesagendamentoDebitoAutomatico) /* 174 */ \
  X(toRetornoDescontoCancelado) /* 175 */ \
  X(toRetornoDescontoConcedido) /* 176 */ \
  X(toRetornoDescontoRetificado) /* 177 */ \
  X(toRetornoDespesaCartorio) /* 178 */ \
  X(toRetornoDespesasProtesto) /* 179 */ \
  X(toRetornoDespesasSustacaoProtesto) /* 180 */ \
  X(toRetornoDevolvidoPeloCartorio) /* 181 */ \
  X(toRetornoDispensarIndexador) /* 182 */ \
  X(toRetornoDispensarPrazoLimiteRecebimento) /* 183 */ \
  X(toRetornoEmailSMSRejeitado) /* 184 */ \
  X(toRetornoEmissaoBloquetoBancoSacado) /* 185 */ \
  X(toRetornoEncaminhadoACartorio) /* 186 */ \
  X(toRetornoEnderecoSacadoAlterado) /* 187 */ \
  X(toRetornoEntradaBorderoManual) /* 188 */ \
  X(toRetornoEntradaConfirmadaRateioCredito) /* 189 */ \
  X(toRetornoEntradaEmCartorio) /* 190 */ \
  X(toRetornoEntradaRegistradaAguardandoAvaliacao) /* 191 */ \
  X(toRetornoEntradaRejeitaCEPIrregular) /* 192 */ \
  X(toRetornoEntradaRejeitadaCarne) /* 193 */ \
  X(toRetornoEntradaTituloBancoSacadoRejeitada) /* 194 */ \
  X(toRetornoEqualizacaoVendor) /* 195 */ \
  X(toRetornoEstornoBaixaLiquidacao) /* 196 */ \
  X(toRetornoEstornoPagamento) /* 197 */ \
  X(toRetornoEstornoProtesto) /* 198 */ \
  X(toRetornoInstrucaoCancelada) /* 199 */ \
  X(toRetornoInstrucaoNegativacaoExpressaRejeitada) /* 200 */ \
  X(toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente) /* 201 */ \
  X(toRetornoInstrucaoRejeitada) /* 202 */ \
  X(toRetornoIOFInvalido) /* 203 */ \
  X(toRetornoJurosDispensados) /* 204 */ \
  X(toRetornoLiquidado) /* 205 */ \
  X(toRetornoLiquidadoAposBaixaOuNaoRegistro) /* 206 */ \
  X(toRetornoLiquidadoEmCartorio) /* 207 */ \
  X(toRetornoLiquidadoParcialmente) /* 208 */ \
  X(toRetornoLiquidadoPorConta) /* 209 */ \
  X(toRetornoLiquidadoSaldoRestante) /* 210 */ \
  X(toRetornoLiquidadoSemRegistro) /* 211 */ \
  X(toRetornoManutencaoBancoSacadoRejeitada) /* 212 */ \
  X(toRetornoManutencaoSacadoRejeitada) /* 213 */ \
  X(toRetornoManutencaoTituloVencido) /* 214 */ \
  X(toRetornoNegativacaoExpressaInformacional) /* 215 */ \
  X(toRetornoNomeSacadoAlterado) /* 216 */ \
  X(toRetornoOcorrenciasDoSacado) /* 217 */ \
  X(toRetornoOutrasOcorrencias) /* 218 */ \
  X(toRetornoOutrasTarifasAlteracao) /* 219 */ \
  X(toRetornoPagadorDDA) /* 220 */ \
  X(toRetornoPrazoDevolucaoAlterado) /* 221 */ \
  X(toRetornoPrazoProtestoAlterado) /* 222 */ \
  X(toRetornoProtestado) /* 223 */ \
  X(toRetornoProtestoImediatoFalencia) /* 224 */ \
  X(toRetornoProtestoOuSustacaoEstornado) /* 225 */ \
  X(toRetornoProtestoSustado) /* 226 */ \
  X(toRetornoRecebimentoInstrucaoAlterarDados) /* 227 */ \
  X(toRetornoRecebimentoInstrucaoAlterarEnderecoSacado) /* 228 */ \
  X(toRetornoRecebimentoInstrucaoAlterarJuros) /* 229 */ \
  X(toRetornoRecebimentoInstrucaoAlterarNomeSacado) /* 230 */ \
  X(toRetornoRecebimentoInstrucaoAlterarTipoCobranca) /* 231 */ \
  X(toRetornoRecebimentoInstrucaoAlterarValorTitulo) /* 232 */ \
  X(toRetornoRecebimentoInstrucaoAlterarVencimento) /* 233 */ \
  X(toRetornoRecebimentoInstrucaoBaixar) /* 234 */ \
  X(toRetornoRecebimentoInstrucaoCancelarAbatimento) /* 235 */ \
  X(toRetornoRecebimentoInstrucaoCancelarDesconto) /* 236 */ \
  X(toRetornoRecebimentoInstrucaoConcederAbatimento) /* 237 */ \
  X(toRetornoRecebimentoInstrucaoConcederDesconto) /* 238 */ \
  X(toRetornoRecebimentoInstrucaoDispensarJuros) /* 239 */ \
  X(toRetornoRecebimentoInstrucaoNaoProtestar) /* 240 */ \
  X(toRetornoRecebimentoInstrucaoProtestar) /* 241 */ \
  X(toRetornoRecebimentoInstrucaoSustarProtesto) /* 242 */ \
  X(toRetornoReembolsoDevolucaoDescontoVendor) /* 243 */ \
  X(toRetornoReembolsoNaoEfetuado) /* 244 */ \
  X(toRetornoReembolsoTransferenciaDescontoVendor) /* 245 */ \
  X(toRetornoRegistroConfirmado) /* 246 */ \
  X(toRetornoRegistroRecusado) /* 247 */ \
  X(toRetornoRelacaoDeTitulos) /* 248 */ \
  X(toRetornoRemessaRejeitada) /* 249 */ \
  X(toRetornoReservado) /* 250 */ \
  X(toRetornoRetiradoDeCartorio) /* 251 */ \
  X(toRetornoSegundaViaInstrumentoProtesto) /* 252 */ \
  X(toRetornoSegundaViaInstrumentoProtestoCartorio) /* 253 */ \
  X(toRetornoSolicitacaoImpressaoTituloConfirmada) /* 254 */ \
  X(toRetornoSustacaoEnvioCartorio) /* 255 */ \
  X(toRetornoSustadoJudicial) /* 256 */ \
  X(toRetornoTarifaAvisoCobranca) /* 257 */ \
  X(toRetornoTarifaDeManutencaoDeTitulosVencidos) /* 258 */ \
  X(toRetornoTarifaDeRelacaoDasLiquidacoes) /* 259 */ \
  X(toRetornoTarifaEmailCobrancaAtivaEletronica) /* 260 */ \
  X(toRetornoTarifaEmissaoAvisoMovimentacaoTitulos) /* 261 */ \
  X(toRetornoTarifaEmissaoBoletoEnvioDuplicata) /* 262 */ \
  X(toRetornoTarifaExtratoPosicao) /* 263 */ \
  X(toRetornoTarifaInstrucao) /* 264 */ \
  X(toRetornoTarifaMensalBaixasBancosCorrespCarteira) /* 265 */ \
  X(toRetornoTarifaMensalBaixasCarteira) /* 266 */ \
  X(toRetornoTarifaMensalCancelamentoNegativacaoExpressa) /* 267 */ \
  X(toRetornoTarifaMensalEmailCobrancaAtivaEletronica) /* 268 */ \
  X(toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata) /* 269 */ \
  X(toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa) /* 270 */ \
  X(toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao) /* 271 */ \
  X(toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira) /* 272 */ \
  X(toRetornoTarifaMensalLiquidacoesCarteira) /* 273 */ \
  X(toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica) /* 274 */ \
  X(toRetornoTarifaMensalRefEntradasBancosCorrespCarteira) /* 275 */ \
  X(toRetornoTarifaMensalSMSCobrancaAtivaEletronica) /* 276 */ \
  X(toRetornoTarifaOcorrencias) /* 277 */ \
  X(toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica) /* 278 */ \
  X(toRetornoTarifaSMSCobrancaAtivaEletronica) /* 279 */ \
  X(toRetornoTipoCobrancaAlterado) /* 280 */ \
  X(toRetornoTituloDDANaoReconhecidoPagador) /* 281 */ \
  X(toRetornoTituloDDAReconhecidoPagador) /* 282 */ \
  X(toRetornoTituloDDARecusadoCIP) /* 283 */ \
  X(toRetornoTituloEmSer) /* 284 */ \
  X(toRetornoTituloJaBaixado) /* 285 */ \
  X(toRetornoTituloNaoExiste) /* 286 */ \
  X(toRetornoTituloPagamentoCancelado) /* 287 */ \
  X(toRetornoTituloPagoEmCheque) /* 288 */ \
  X(toRetornoTituloSustadoJudicialmente) /* 289 */ \
  X(toRetornoTransferenciaCarteira) /* 290 */ \
  X(toRetornoTransferenciaCarteiraBaixa) /* 291 */ \
  X(toRetornoTransferenciaCarteiraEntrada) /* 292 */ \
  X(toRetornoTransferenciaCedente) /* 293 */ \
  X(toRetornoTransitoPagoCartorio) /* 294 */ \
  X(toRetornoVencimentoAlterado) /* 295 */ \
  X(toRetornoRejeicaoSacado) /* 296 */ \
  X(toRetornoAceiteSacado) /* 297 */ \
  X(toRetornoLiquidadoOnLine) /* 298 */ \
  X(toRetornoEstornoLiquidacaoOnLine) /* 299 */ \
  X(toRetornoConfirmacaoAlteracaoValorNominal) /* 300 */ \
  X(toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo) /* 301 */ \
  X(toTipoOcorrenciaNenhum) /* 302 */ \
  X(toRetornoConfRecPedidoNegativacao) /* 303 */ \
  X(toRetornoConfRecPedidoExclusaoNegativacao) /* 304 */ \
  X(toRetornoConfEntradaNegativacao) /* 305 */ \
  X(toRetornoEntradaNegativacaoRejeitada) /* 306 */ \
  X(toRetornoConfExclusaoNegativacao) /* 307 */ \
  X(toRetornoExclusaoNegativacaoRejeitada) /* 308 */ \
  X(toRetornoExcusaoNegativacaoOutrosMotivos) /* 309 */ \
  X(toRetornoOcorrenciaInfOutrosMotivos) /* 310 */ \
  X(toRetornoInclusaoNegativacao) /* 311 */ \
  X(toRetornoExclusaoNegativacao) /* 312 */ \
  X(toRetornoEmTransito) /* 313 */ \
  X(toRetornoLiquidadoEmCartorioEmCondicionalComChequeDoDevedor) /* 314 */ \
  X(toRetornoProtestoSustadoDefinitivo) /* 315 */ \
  X(toRetornoLiquidadoTituloDescontado) /* 316 */ \
  X(toRetornoProtestadoEmCartorio) /* 317 */ \
  X(toRetornoSustacaoSolicitada) /* 318 */ \
  X(toRetornoTituloDescontado) /* 319 */ \
  X(toRetornoTituloDescontavel) /* 320 */ \
  X(toRetornoIntensaoPagamento) /* 321 */ \
  X(toRetornoEntradaConfirmadaNaCip) /* 322 */ \
  X(toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual) /* 323 */ \
  X(toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual) /* 324 */ \
  X(toRetornoConfirmacaoPedidoDispensaMulta) /* 325 */ \
  X(toRetornoConfirmacaoPedidoCobrancaMulta) /* 326 */ \
  X(toRetornoConfirmacaoPedidoAlteracaoBeneficiarioTitulo) /* 327 */ \
  X(toRetornoExcluirProtestoCartaAnuencia) /* 328 */ \
  X(toRetornoConfirmacaoCancelamentoBaixaAutomatica) /* 329 */ \
  X(toRetornoConfAlteracaoDiasBaixaAutomatica) /* 330 */ \
  X(toRetornoConfInstrucaoProtesto) /* 331 */ \
  X(toRetornoConfInstrucaoSustacaoProtesto) /* 332 */ \
  X(toRetornoConfInstrucaoNaoProtestar) /* 333 */ \
  X(toRetornoConfInstrucaoNaoBaixarAutomaticamente) /* 334 */ \
  X(toRetornoAlteracaoPercentualMinimo) /* 335 */ \
  X(toRetornoAlteracaoPercentualMaximo) /* 336 */ \
  X(toRetornoAlteracaoPercentualMinimoMaximo) /* 337 */ \
  X(toRetornoRecebimentoInstrucaoNaoBaixar) /* 338 */ \
  X(toRetornoConfirmacaoProtesto) /* 339 */ \
  X(toRetornoConfirmacaoSustacao) /* 340 */ \
  X(toRetornoProtestoSustadoJudicialmente) /* 341 */ \
  X(toRetornoConfInstrucaoSustarProtesto) /* 342 */ \
  X(toRetornoConfInstrucaoAlteracaoDiasBaixaAutomatica) /* 343 */ \
  X(toRetornoAlteracaoQuantidadeParcela) /* 344 */
BOL_DEFINE_ENUM(TBolTipoOcorrencia, TipoOcorrenciaFromString, BOL_LIST_TBOLTIPOOCORRENCIA)

#undef BOL_DEFINE_ENUM
#undef BOL_ENUM_TEXT
#undef BOL_ENUM_ITEM

static_assert(EnumCount<TBolTipoCobranca>() == 56);
// Pins the size of the occurrence list: 91 remittance commands (0 to 90), 253 return occurrences
// and toTipoOcorrenciaNenhum make 345. Like the check above for the 56 bank layouts, adding or
// dropping an entry fails to compile until the count is updated.
static_assert(EnumCount<TBolTipoOcorrencia>() == 345);
// toTipoOcorrenciaNenhum sits in the middle of the list, not at 0, so a value-initialised
// TBolTipoOcorrencia is toRemessaRegistrar. This check catches any insertion or removal before it
// that would move the no-occurrence value off ordinal 302.
static_assert(TBolTipoOcorrencia::toTipoOcorrenciaNenhum == static_cast<TBolTipoOcorrencia>(302));

// What a return's answer refuses of the instructions the beneficiary sent,
// as each layout's table of its codes tells (TBolBancoClass::RecusaInstrucao):
// riNenhuma, no instruction refused (an entry's refusal among them: it
// refuses the registration); riInstrucao, an instruction or command of any
// kind; riBaixa, a write-off request; riAlteracao, a change of the title's
// data (any instruction but the write-off); riProtesto, an instruction about
// protest or negativation (the bank's own instructions, none of which the
// program sends).
enum class TBolRecusaInstrucao : uint8_t { riNenhuma, riInstrucao, riBaixa, riAlteracao, riProtesto };

// The beneficiary's person kind is the first two values of TBolPessoa.
constexpr TBolPessoa ToPessoa(TBolPessoaCedente p) { return static_cast<TBolPessoa>(p); }

}  // namespace bol
