// Bradesco (237): "nosso número" check digit, free field, barcode, digitable
// line, printed fields, remittance "nosso número", and the occurrence,
// movement and motive code tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "BancoTeste.h"
#include "banks/BolBancoBradesco.h"
#include "boleto/BolErro.h"

namespace {

using namespace bol;
using bancoteste::ConferirCodigoDeBarras;
using TO = TBolTipoOcorrencia;

// Fixture: each test constructs a fresh TBolBoleto bound to Bradesco, so titles created with
// CriarTituloNaLista accumulate only within one test. The beneficiary's agency 1234, account
// 0001234 and digit 6 are the defaults the barcode cases overwrite per case.
class BradescoTest : public ::testing::Test {
 protected:
  // Selects the Bradesco charge type on the boleto, so that boleto.Banco().BancoClass() holds the
  // TBolBancoBradesco that Banco() below casts to.
  BradescoTest() {
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);
    TBolCedente& c = boleto.Cedente();
    c.SetAgencia("1234");
    c.SetConta("0001234");
    c.ContaDigito = "6";
  }
  // A reference dynamic_cast throws std::bad_cast if the bank class is of another type. The cast
  // gives access to members called only on TBolBancoBradesco here, such as CodParametroMovimento,
  // ModuloMultiplicadorFinal and DefineNossoNumeroRemessa.
  TBolBancoBradesco& Banco() { return dynamic_cast<TBolBancoBradesco&>(boleto.Banco().BancoClass()); }
  // Appends a new title on every call and returns it, so loop cases never see a previous case's
  // carteira or "nosso número".
  TBolTitulo& Titulo(std::string_view carteira, std::string_view nossoNumero) {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nossoNumero);
    return t;
  }
  // The code tables switch on LayoutRemessa: the same number can mean different types in 240 and
  // 400, so tests set the layout before each lookup.
  void Layout(TBolLayoutRemessa l) { boleto.LayoutRemessa = l; }

  TBolBoleto boleto;
};

// ---------------------------------------------------------------------------
// Identity

TEST_F(BradescoTest, Identidade) {
  // Checks the bank's fixed identity: number, check digit, name, field sizes, layout versions and
  // recording density.
  TBolBanco& b = boleto.Banco();
  EXPECT_EQ(b.Numero(), 237);
  EXPECT_EQ(b.Digito(), 2);
  EXPECT_EQ(b.Nome(), "BRADESCO");
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 11);
  EXPECT_EQ(b.TamanhoAgencia(), 4);
  EXPECT_EQ(b.TamanhoConta(), 7);
  EXPECT_EQ(b.TamanhoCarteira(), 2);
  EXPECT_EQ(b.LayoutVersaoArquivo(), 84);
  EXPECT_EQ(b.LayoutVersaoLote(), 42);
  EXPECT_EQ(b.DensidadeGravacao(), "06250");
  // Bradesco-only values reached through the cast in Banco(), not through the facade.
  EXPECT_EQ(Banco().CodParametroMovimento(), "MX");
  EXPECT_EQ(Banco().ModuloMultiplicadorFinal(), 7);
  // The static lookup from bank number to charge type leads 237 back to the same type the fixture
  // set.
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(237), TBolTipoCobranca::cobBradesco);
}

// ---------------------------------------------------------------------------
// "Nosso número" check digit

struct DigitoCaso {
  // Carteira as two digits; it is part of the weighted string together with the "nosso número".
  const char* carteira;
  // Up to 11 digits; an empty string is weighted as zeros, leaving only the carteira's digits in
  // the sum.
  const char* nossoNumero;
  // Expected digit as text, since it can be the letter "P".
  const char* digito;
};

// Worked check for the first case: over "0900000000002" from the right, 2×2 = 4 and the carteira's
// 9 falls on weight 7, giving 63, so 67 in all; 67 % 11 = 1 gives "P".
TEST_F(BradescoTest, DigitoNossoNumero) {
  const DigitoCaso casos[] = {
      {"09", "00000000002", "P"},  // 0900000000002: sum 67, remainder 1
      {"09", "00000000007", "0"},  // sum 77, remainder 0
      {"09", "00000000001", "1"},  // sum 65, remainder 10
      {"19", "00000000002", "8"},  // sum 69, remainder 3
      {"09", "", "3"},             // zeros: the carteira alone, sum 63, remainder 8
  };
  // Each case gets its own title; the bank class and the boleto's facade are both asked and must
  // give the same digit.
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo(c.carteira, c.nossoNumero);
    EXPECT_EQ(Banco().CalcularDigitoVerificador(t), c.digito) << c.carteira << "/" << c.nossoNumero;
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), c.digito) << "through the facade";
  }
}

// Independent formula: weights 2..7 from the right over carteira (2) and
// "nosso número" (11), modulo 11; remainder 0 -> "0", 1 -> "P", else 11 - r.
std::string DigitoEsperado(const std::string& documento) {
  // Assumes every character is a digit, as the exhaustive test builds them.
  int soma = 0, peso = 2;
  for (auto it = documento.rbegin(); it != documento.rend(); ++it) {
    soma += (*it - '0') * peso;
    // Weights run 2,3,4,5,6,7 and then start again at 2, moving right to left.
    peso = peso == 7 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  // For r from 2 to 10, 11 - r runs from 9 down to 1, so the result is always one character.
  // Example: carteira 09 with "00000000001" sums 1×2 + 9×7 = 65, 65 % 11 = 10, digit "1".
  return r == 0 ? "0" : r == 1 ? "P" : std::to_string(11 - r);
}

// Compares 4 carteiras × 3000 numbers, 12000 digits, against the independent formula on one reused
// title. ASSERT_EQ stops at the first mismatch, so a wrong table doesn't flood the output.
TEST_F(BradescoTest, DigitoNossoNumeroExaustivo) {
  TBolTitulo& t = boleto.CriarTituloNaLista();
  int letrasP = 0;
  for (const char* carteira : {"06", "09", "19", "26"}) {
    t.SetCarteira(carteira);
    for (int n = 0; n < 3000; ++n) {
      // Left-pads n with zeros to 11 characters, e.g. 42 becomes "00000000042".
      const std::string nn = std::string(11 - std::to_string(n).size(), '0') + std::to_string(n);
      t.SetNossoNumero(nn);
      const std::string esperado = DigitoEsperado(std::string(carteira) + nn);
      ASSERT_EQ(Banco().CalcularDigitoVerificador(t), esperado) << carteira << "/" << nn;
      // Counts the expected "P" digits so the check below proves the remainder-1 branch was
      // actually reached.
      letrasP += esperado == "P";
    }
  }
  // At least one P must appear, or the run never reached the letter branch.
  EXPECT_GT(letrasP, 0);
}

// Printed layout is carteira/nosso-número-digit.
TEST_F(BradescoTest, CampoNossoNumeroImpresso) {
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(Titulo("09", "00000000002")), "09/00000000002-P");
  // Short inputs come out padded: carteira "9" to "09" and "7" to eleven digits; the digit "0"
  // matches the sum-77 case above.
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(Titulo("9", "7")), "09/00000000007-0");
}

// ---------------------------------------------------------------------------
// Free field, barcode and digitable line

struct CodigoBarrasCaso {
  // Label printed with any failure of this case.
  const char* nome;
  int ano, mes, dia;
  // Money as text, read with Money::Parse; both cases use a decimal point.
  const char* valor;
  const char* agencia;
  const char* conta;
  const char* carteira;
  const char* nossoNumero;
  // Expected free field: 4-digit agency, 2-digit carteira, 11-digit "nosso número", 7-digit
  // account and a final 0, 25 digits in all.
  const char* campoLivre;
  const char* codigoBarras;
  const char* linhaDigitavel;
};

// In the first case the barcode is "237", currency "9", check digit 9, factor 1016, value
// 0000015000 and then the free field; the second case's factor is 1000.
TEST_F(BradescoTest, CodigoBarrasELinhaDigitavel) {
  const CodigoBarrasCaso casos[] = {
      // The layout's worked example: factor 1016.
      {"exemplo", 2025, 3, 10, "150.00", "1234", "0001234", "09", "00000000002", "1234090000000000200012340",
       "23799101600000150001234090000000000200012340", "23791.23405 90000.000001 02000.123402 9 10160000015000"},
      // Agency and account given short are zero-filled.
      {"agência e conta curtas", 2025, 2, 22, "1.00", "12", "987", "06", "12345678901",
       "0012061234567890100009870", "23791100000000001000012061234567890100009870",
       "23790.01205 61234.567891 01000.098705 1 10000000000100"},
  };
  // Agency and account are set on the shared beneficiary every iteration, so each case carries its
  // own values. The fixture's account digit 6 does not enter the free field: both expected fields
  // end in 0 after the seven-digit account.
  for (const auto& c : casos) {
    TBolCedente& ced = boleto.Cedente();
    ced.SetAgencia(c.agencia);
    ced.SetConta(c.conta);
    TBolTitulo& t = Titulo(c.carteira, c.nossoNumero);
    t.SetVencimento(EncodeDate(c.ano, c.mes, c.dia));
    // Money::Parse is dereferenced without a check; each case's value text must parse.
    t.SetValorDocumento(*Money::Parse(c.valor));
    // Compares the free field, the full barcode and the digitable line, tagged with the case name.
    ConferirCodigoDeBarras(boleto, t, c.campoLivre, c.codigoBarras, c.linhaDigitavel, c.nome);
  }
}

TEST_F(BradescoTest, ExemploFatorDeVencimento) {
  // The same factor as digits 6 to 9 of the first barcode case.
  EXPECT_EQ(Banco().CalcularFatorVencimento(EncodeDate(2025, 3, 10)), "1016");
}

// An account with a hyphen stops barcode assembly with EBolError instead of yielding a code.
TEST_F(BradescoTest, CampoLivreRecusaContaNaoNumerica) {
  boleto.Cedente().SetConta("12345-6");
  TBolTitulo& t = Titulo("09", "1");
  t.SetVencimento(EncodeDate(2025, 3, 10));
  t.SetValorDocumento(Money::FromUnits(10));
  EXPECT_THROW(boleto.Banco().MontarCodigoBarras(t), EBolError);
}

// ---------------------------------------------------------------------------
// Remittance "nosso número"

struct NossoNumeroRemessaCaso {
  // Case label printed on failure.
  const char* nome;
  // Who issues the slip; it is set on the beneficiary, not on the title.
  TBolResponEmissao emissao;
  // A nullptr here skips SetNossoNumero, which differs from setting "0".
  const char* nossoNumero;  // nullptr: never set
  const char* esperado;
  const char* digito;
};

// When the bank issues, an unset or zero number comes out as eleven zeros with digit "0". When the
// client issues, an unset number comes out empty, still with digit "0". Numbered titles get the
// same digits as the check-digit test, e.g. "2" gives "P".
TEST_F(BradescoTest, NossoNumeroRemessa) {
  using R = TBolResponEmissao;
  const NossoNumeroRemessaCaso casos[] = {
      {"banco emite, título sem número", R::tbBancoEmite, nullptr, "00000000000", "0"},
      {"banco emite, número zerado", R::tbBancoEmite, "0", "00000000000", "0"},
      {"banco emite, título numerado", R::tbBancoEmite, "2", "00000000002", "P"},
      {"cliente emite", R::tbCliEmite, "7", "00000000007", "0"},
      {"cliente emite, número 1", R::tbCliEmite, "1", "00000000001", "1"},
      {"cliente emite, título sem número", R::tbCliEmite, nullptr, "", "0"},
      {"banco reemite", R::tbBancoReemite, "2", "00000000002", "P"},
  };
  // ResponEmissao is reset on the shared beneficiary before each new title, so no case inherits
  // the previous case's mode.
  for (const auto& c : casos) {
    boleto.Cedente().ResponEmissao = c.emissao;
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("09");
    if (c.nossoNumero) t.SetNossoNumero(c.nossoNumero);
    const TBolNossoNumeroRemessa r = Banco().DefineNossoNumeroRemessa(t);
    EXPECT_EQ(r.NossoNumero, c.esperado) << c.nome;
    EXPECT_EQ(r.Digito, c.digito) << c.nome;
  }
}

// ---------------------------------------------------------------------------
// Return occurrence codes

struct OcorrenciaCaso {
  // Occurrence code as read from a return file, compared as an integer.
  int codigo;
  TO tipo;
  // Expected description: the code with two digits, a hyphen and the text.
  const char* descricao;
};

// Codes only the CNAB 240 table reads. Some numbers differ from CNAB 400 in meaning (15, 24, 25,
// 27, 33, 34), and some types sit under another number there, e.g.
// toRetornoAcertoControleParticipante is 41 here and 21 in 400.
const OcorrenciaCaso kSo240[] = {
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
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
    {40, TO::toRetornoAlteracaoSeuNumero, "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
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

// Codes only the CNAB 400 table reads.
const OcorrenciaCaso kSo400[] = {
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

// Codes read the same way, with the same text, in both layouts.
const OcorrenciaCaso kAmbos[] = {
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

// Pads one-digit codes with a leading zero (4 → "04") and leaves longer ones as they are (116 →
// "116").
std::string DoisDigitos(int codigo) { return (codigo < 10 ? "0" : "") + std::to_string(codigo); }

// Reads each code in its layout (and the shared codes in both): the type, the
// code back from the type, and the text.
void ConferirOcorrencias(TBolBanco& banco, std::span<const OcorrenciaCaso> casos, const char* layout) {
  for (const auto& c : casos) {
    EXPECT_EQ(banco.CodOcorrenciaToTipo(c.codigo), c.tipo) << layout << " " << c.codigo;
    // In 240 both 20 and 46 read as the protest-cancel type, whose code comes back as 46 (see the
    // edge cases below). The shared entry 20 therefore can't round-trip there and is only checked
    // in the code-to-type direction.
    if (c.tipo == TO::toRetornoRecebimentoInstrucaoSustarProtesto && std::string(layout) == "240") continue;
    EXPECT_EQ(banco.TipoOcorrenciaToCod(c.tipo), DoisDigitos(c.codigo)) << layout << " " << c.codigo;
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(c.tipo), c.descricao) << layout << " " << c.codigo;
  }
}

// Each layout checks its own table plus the shared one, with the layout switched before each pair.
TEST_F(BradescoTest, OcorrenciasDeRetorno) {
  Layout(TBolLayoutRemessa::c240);
  ConferirOcorrencias(boleto.Banco(), kSo240, "240");
  ConferirOcorrencias(boleto.Banco(), kAmbos, "240");
  Layout(TBolLayoutRemessa::c400);
  ConferirOcorrencias(boleto.Banco(), kSo400, "400");
  ConferirOcorrencias(boleto.Banco(), kAmbos, "400");
}

// Every code from -1 to 100 that a layout's table doesn't list must fall back to "other
// occurrences"; the listed ones are left to the tests above.
TEST_F(BradescoTest, CodigoDeOutroLayoutEDesconhecido) {
  std::set<int> codigos400, codigos240;
  for (const auto& c : kSo400) codigos400.insert(c.codigo);
  for (const auto& c : kSo240) codigos240.insert(c.codigo);
  // The comma operator puts each shared code into both sets in one statement.
  for (const auto& c : kAmbos) codigos400.insert(c.codigo), codigos240.insert(c.codigo);
  // Every code that the layout does not list reads as "other occurrences".
  for (int codigo = -1; codigo <= 100; ++codigo) {
    // The layout is set again before each lookup because the loop alternates between 400 and 240.
    Layout(TBolLayoutRemessa::c400);
    if (!codigos400.count(codigo)) {
      EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipo(codigo), TO::toRetornoOutrasOcorrencias) << "400 " << codigo;
    }
    Layout(TBolLayoutRemessa::c240);
    if (!codigos240.count(codigo)) {
      EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipo(codigo), TO::toRetornoOutrasOcorrencias) << "240 " << codigo;
    }
  }
}

// Codes whose meaning depends on the layout, and what the reverse lookups return for types outside
// the table.
TEST_F(BradescoTest, OcorrenciasCasosDeBorda) {
  TBolBanco& b = boleto.Banco();
  // 15: notary liquidation in CNAB 400, paid "franco de pagamento" in CNAB 240.
  Layout(TBolLayoutRemessa::c400);
  EXPECT_EQ(b.CodOcorrenciaToTipo(15), TO::toRetornoLiquidadoEmCartorio);
  Layout(TBolLayoutRemessa::c240);
  EXPECT_EQ(b.CodOcorrenciaToTipo(15), TO::toRetornoBaixadoFrancoPagamento);
  // 99 reads as "other occurrences", whose code and text are the entry's.
  for (auto l : {TBolLayoutRemessa::c240, TBolLayoutRemessa::c400}) {
    Layout(l);
    EXPECT_EQ(b.CodOcorrenciaToTipo(99), TO::toRetornoOutrasOcorrencias);
    // An unknown type falls back to code "02" and its description, the same result the remittance
    // type toRemessaRegistrar gets.
    EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoOutrasOcorrencias), "02");
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRemessaRegistrar), "02-Entrada Confirmada");
  }
  // In CNAB 240 both 20 and 46 read as the protest-cancel type, which gives 46.
  Layout(TBolLayoutRemessa::c240);
  EXPECT_EQ(b.CodOcorrenciaToTipo(20), TO::toRetornoRecebimentoInstrucaoSustarProtesto);
  EXPECT_EQ(b.CodOcorrenciaToTipo(46), TO::toRetornoRecebimentoInstrucaoSustarProtesto);
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoRecebimentoInstrucaoSustarProtesto), "46");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoRecebimentoInstrucaoSustarProtesto),
            "46-Instrução para Cancelar Protesto Confirmada");
  // CNAB 400 has only 20.
  Layout(TBolLayoutRemessa::c400);
  // CNAB 400 has no 46, so the same type comes back as 20.
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoRecebimentoInstrucaoSustarProtesto), "20");
  // A type of the other layout is unknown here.
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoBaixadoFrancoPagamento), "02");
  // 48 of CNAB 240 reads as a remittance type and comes back as 48.
  Layout(TBolLayoutRemessa::c240);
  // The 240 table maps 48 to a remittance type, and the reverse lookup still returns 48 for it.
  EXPECT_EQ(b.CodOcorrenciaToTipo(48), TO::toRemessaTransferenciaCarteira);
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRemessaTransferenciaCarteira), "48");
}

// ---------------------------------------------------------------------------
// Remittance movement codes

TEST_F(BradescoTest, MovimentoRecebidoParaTipo) {
  // One table for both layouts: the received movement code maps to the same remittance type in 240
  // and 400.
  const std::pair<int, TO> casos[] = {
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
  // listados is rebuilt per layout and holds each code checked above.
  for (auto l : {TBolLayoutRemessa::c240, TBolLayoutRemessa::c400}) {
    Layout(l);
    std::set<int> listados;
    for (const auto& [codigo, tipo] : casos) {
      EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(codigo), tipo) << codigo;
      listados.insert(codigo);
    }
    // Every other code from 0 to 99 reads as toRemessaRegistrar in both layouts.
    for (int codigo = 0; codigo <= 99; ++codigo) {
      if (listados.count(codigo)) continue;
      EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(codigo), TO::toRemessaRegistrar) << codigo;
    }
  }
}

struct MovimentoCaso {
  // Type whose outgoing movement code is looked up.
  TO tipo;
  // Expected code in CNAB 240; "01" where that layout has no code of its own.
  const char* cnab240;
  // Expected code in CNAB 400. Several match the received-movement table above (18, 19, 23, 24,
  // 31), while 240 uses its own numbers for the same types (10, 11).
  const char* cnab400;
};

TEST_F(BradescoTest, TipoParaMovimentoEnviado) {
  // Where only one layout has a movement for a type, the other falls back to "01".
  // ConcederDesconto, for example, is "07" in 240 and "01" in 400.
  const MovimentoCaso casos[] = {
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
      // Not listed: register.
      {TO::toRemessaRegistrar, "01", "01"},
      {TO::toRemessaSustarProtesto, "01", "01"},
      {TO::toRetornoLiquidado, "01", "01"},
  };
  // The layout is switched before each lookup, so each type is checked in both.
  for (const auto& c : casos) {
    Layout(TBolLayoutRemessa::c240);
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(c.tipo), c.cnab240) << ToString(c.tipo);
    Layout(TBolLayoutRemessa::c400);
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(c.tipo), c.cnab400) << ToString(c.tipo);
  }
}

// ---------------------------------------------------------------------------
// Motive texts

std::string Motivo(TBolTipoOcorrencia tipo, std::string_view codigo, TBolBancoClass& banco) {
  // Goes through the string overload of the bank class. A TBolBancoBradesco& from Banco() binds to
  // the TBolBancoClass& parameter.
  return banco.CodMotivoRejeicaoToDescricao(tipo, codigo);
}

// The same motive code can read differently by type: P8 has one text for registered titles and
// another for abatement and due-date changes. Unlisted codes read "<code> - Outros Motivos", with
// spaces around the hyphen.
TEST_F(BradescoTest, MotivosCitados) {
  struct Caso {
    TO tipo;
    const char* codigo;
    const char* texto;
  };
  // Texts differ in case and accents between groups (e.g. "Titulo" without an accent, "Pagador
  // alega..."); they are matched exactly.
  const Caso casos[] = {
      {TO::toRetornoRegistroConfirmado, "P1", "P1-Registrado com QR CODE PIX"},
      {TO::toRetornoRegistroConfirmado, "P2", "P2-Registrado sem QR CODE PIX"},
      {TO::toRetornoRegistroConfirmado, "P3", "P3-Chave Pix Inválida"},
      {TO::toRetornoRegistroConfirmado, "P4", "P4-Chave Pix sem Cadastro no DICT"},
      {TO::toRetornoRegistroConfirmado, "P5", "P5-Chave Pix não Compatível CNPJ/CPF ou Agência/Conta Informada"},
      {TO::toRetornoRegistroConfirmado, "P6", "P6-Identificador (TXID) em Duplicidade"},
      {TO::toRetornoRegistroConfirmado, "P7", "P7-Identificador (TXID) Inválido ou Não Encontrado"},
      {TO::toRetornoRegistroConfirmado, "P8",
       "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário recebedor"},
      {TO::toRetornoAbatimentoConcedido, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
      {TO::toRetornoAbatimentoCancelado, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
      {TO::toRetornoVencimentoAlterado, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
      {TO::toRetornoAbatimentoConcedido, "P1", "P1 - Outros Motivos"},
      {TO::toRetornoAbatimentoConcedido, "00", "00 - Outros Motivos"},
      {TO::toRetornoBaixadoInstAgencia, "00", "00-Baixado conforme instrucoes na agencia"},
      {TO::toRetornoBaixadoInstAgencia, "14", "14-Titulo protestado"},
      {TO::toRetornoBaixadoInstAgencia, "15", "15-Titulo excluido"},
      {TO::toRetornoBaixadoInstAgencia, "16", "16-Titulo baixado pelo banco por decurso de prazo"},
      {TO::toRetornoBaixadoInstAgencia, "20", "20-Titulo baixado e transferido para desconto"},
      {TO::toRetornoBaixadoViaArquivo, "00", "00-Ocorrencia aceita"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, "81", "81-Tentativas esgotadas, baixado"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, "82", "82-Tentativas esgotadas, pendente"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, "83",
       "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, "84", "84-Cancelado pelo Pagador e baixado, conforme negociação"},
      {TO::toRetornoEntradaRejeitaCEPIrregular, "48", "48-CEP invalido"},
      {TO::toRetornoLiquidado, "00", "00-Titulo pago com dinheiro"},
      {TO::toRetornoLiquidado, "15", "15-Titulo pago com cheque"},
      {TO::toRetornoLiquidado, "42", "42-Rateio nao efetuado"},
      {TO::toRetornoLiquidado, "99", "99 - Outros Motivos"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "00", "00-Pago com dinheiro"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "15", "15-Pago com cheque"},
      {TO::toRetornoLiquidadoEmCartorio, "00", "00-Pago com dinheiro"},
      {TO::toRetornoLiquidadoEmCartorio, "15", "15-Pago com cheque"},
      {TO::toRetornoOcorrenciasDoSacado, "78", "78-Pagador alega que faturamento e indevido"},
      {TO::toRetornoOcorrenciasDoSacado, "116", "116-Pagador aceita/reconhece o faturamento"},
      {TO::toRetornoRegistroRecusado, "08", "Nosso numero invalido"},
      // Compared by integer value: "0" and "00" are the same key.
      {TO::toRetornoLiquidado, "0", "00-Titulo pago com dinheiro"},
      // Not a number: matches no numeric key.
      {TO::toRetornoLiquidado, "AB", "AB - Outros Motivos"},
      // Types without a group.
      {TO::toRetornoTituloEmSer, "00", "00 - Outros Motivos"},
      {TO::toRetornoOutrasOcorrencias, "P1", "P1 - Outros Motivos"},
  };
  // Each failure names the type and code.
  for (const auto& c : casos) EXPECT_EQ(Motivo(c.tipo, c.codigo, Banco()), c.texto) << ToString(c.tipo) << " " << c.codigo;
}

// The codes each group lists: every one has a text of its own, every other
// code reads "<code> - Outros Motivos".
struct GrupoCaso {
  // Types that share one motive table, like the three abatement and due-date types.
  std::vector<TO> tipos;
  // Numeric codes the group lists; they are checked as two-digit strings, or three digits from 100
  // up.
  std::vector<int> codigos;
  // Letter codes the group lists, out of P1 to P9.
  std::vector<std::string> letras;
};

// Appends de..ate inclusive to v. For the tariff group, {2,3,4,5,6,8,110} plus 12 to 107 gives 7 +
// 96 = 103 codes.
std::vector<int> Intervalo(std::vector<int> v, int de, int ate) {
  for (int i = de; i <= ate; ++i) v.push_back(i);
  return v;
}

// For each type, every code from 0 to 120 and each of P1 to P9 is read. Listed codes must have
// their own text, and all others must read as the fallback.
TEST_F(BradescoTest, MotivosCobremOsGrupos) {
  const GrupoCaso grupos[] = {
      {{TO::toRetornoAbatimentoCancelado, TO::toRetornoAbatimentoConcedido, TO::toRetornoVencimentoAlterado},
       {},
       {"P8"}},
      {{TO::toRetornoAlteracaoOutrosDadosRejeitada},
       {1, 4, 5, 8, 15, 16, 17, 18, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 38, 39, 40, 42, 46, 48, 53, 54, 57, 58, 60, 79,
        80, 85, 88, 91},
       {}},
      {{TO::toRetornoBaixadoInstAgencia}, {0, 14, 15, 16, 20}, {}},
      {{TO::toRetornoBaixadoViaArquivo}, {0, 10}, {}},
      {{TO::toRetornoBaixaRejeitada}, {4, 7, 8, 10, 15, 40, 42, 60, 77, 85}, {}},
      {{TO::toRetornoComandoRecusado},
       {1,  2,  4,  5,  7,  8,  10, 15, 16, 17, 18, 20, 21, 22, 24, 28, 29, 30, 31,
        33, 34, 36, 38, 39, 40, 41, 42, 45, 46, 47, 48, 50, 53, 60, 85, 86, 94},
       {}},
      {{TO::toRetornoDebitoTarifas}, Intervalo({2, 3, 4, 5, 6, 8, 110}, 12, 107), {}},
      {{TO::toRetornoDesagendamentoDebitoAutomatico}, {81, 82, 83, 84}, {}},
      {{TO::toRetornoEntradaRejeitaCEPIrregular}, {48}, {}},
      {{TO::toRetornoLiquidado}, {0, 15, 42}, {}},
      {{TO::toRetornoLiquidadoAposBaixaOuNaoRegistro}, {0, 15}, {}},
      {{TO::toRetornoLiquidadoEmCartorio}, {0, 15}, {}},
      {{TO::toRetornoOcorrenciasDoSacado}, {78, 116}, {}},
      {{TO::toRetornoRegistroConfirmado},
       {0, 1, 4, 15, 17, 21, 24, 38, 39, 43, 45, 46, 47, 48, 50, 53, 54, 67, 68, 69, 70, 71, 72, 73, 75, 76, 86, 89, 90},
       {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}},
      {{TO::toRetornoRegistroRecusado},
       {2, 3, 4, 5, 7, 8, 9, 10, 13, 16, 18, 20, 21, 22, 24, 28, 38, 44, 45, 46, 47, 48, 50, 63, 65, 66, 68, 69, 70, 71,
        72, 73, 74, 75},
       {}},
  };
  // Counts listed codes once per group, not once per type, so the P8 shared by the three abatement
  // types adds 1.
  int linhas = 0;
  for (const auto& g : grupos) {
    linhas += static_cast<int>(g.codigos.size() + g.letras.size());
    const std::set<int> listados(g.codigos.begin(), g.codigos.end());
    for (TO tipo : g.tipos) {
      // Going up to 120 reaches the three-digit codes 110 and 116 and checks the codes above them
      // as fallbacks.
      for (int codigo = 0; codigo <= 120; ++codigo) {
        // Two-digit strings, so code 0 is asked as "00".
        const std::string cod = DoisDigitos(codigo);
        const std::string texto = Motivo(tipo, cod, Banco());
        if (!listados.count(codigo)) {
          EXPECT_EQ(texto, cod + " - Outros Motivos") << ToString(tipo);
          continue;
        }
        // Texts begin with the code and "-", except the rejected entries' from 07 on.
        const bool semPrefixo = tipo == TO::toRetornoRegistroRecusado && codigo >= 7;
        if (semPrefixo)
          EXPECT_TRUE(texto.size() > 3 && texto.rfind(cod, 0) != 0 && texto.find("Outros Motivos") == std::string::npos)
              << ToString(tipo) << " " << cod << ": " << texto;
        else
          EXPECT_EQ(texto.rfind(cod + "-", 0), 0u) << ToString(tipo) << " " << cod << ": " << texto;
      }
      // P9 is in no group's list, so it always reads as the fallback.
      for (const char* letra : {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}) {
        const bool listado = std::find(g.letras.begin(), g.letras.end(), letra) != g.letras.end();
        const std::string texto = Motivo(tipo, letra, Banco());
        if (listado)
          EXPECT_EQ(texto.rfind(std::string(letra) + "-", 0), 0u) << ToString(tipo) << " " << letra;
        else
          EXPECT_EQ(texto, std::string(letra) + " - Outros Motivos") << ToString(tipo);
      }
    }
  }
  // 277 listed entries in all. The tariff group alone gives 103 and the registered group 37, 29
  // codes plus 8 letters.
  EXPECT_EQ(linhas, 277);
}

// The integer overload returns an empty string for codes the string overload does describe, such
// as motive 08 of a refused entry.
TEST_F(BradescoTest, MotivoComCodigoInteiroNaoTemTexto) {
  // CNAB 240 motives are looked up by integer code: this layout has no texts.
  EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 0), "");
  EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 8), "");
}

}  // namespace
