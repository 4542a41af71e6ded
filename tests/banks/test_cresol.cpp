// Cresol (133): the "nosso número" check digit, the barcode and the printed
// fields, and the occurrence and motive tables. The expected values come from
// the bank's description (weights, positions, codes and texts), not from the
// layout's own tables.
#include <gtest/gtest.h>

#include <string>

#include "test_cresol_comum.h"

namespace {

using namespace bol;
using namespace cresol_teste;
using TO = TBolTipoOcorrencia;
using CresolLayout = CresolFixture;

// ===========================================================================
// "Nosso número" check digit

// Carteira + "nosso número" weighed 2, 3, 4, 5, 6, 7, 2, ... from the right;
// remainder 1 is "P", 0 is "0", any other r is 11 - r.
std::string DigitoIndependente(const std::string& carteira, const std::string& nosso) {
  // The carteira comes first, so its two digits take the highest weights. For carteira 09 with 11
  // digits of "nosso número", the 9 sits twelfth from the right, is weighed 7, and adds 63 to
  // every sum.
  const std::string s = carteira + nosso;
  int soma = 0, peso = 2;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    // Weights run 2 to 7 and wrap back to 2, so a 13-digit input is weighed 2 to 7, 2 to 7, then
    // 2.
    peso = peso == 7 ? 2 : peso + 1;
  }
  // Worked: 09 + 00000000001 gives 2 + 63 = 65, 65 % 11 = 10, digit 11 - 10 = 1. With ...02 the
  // sum 67 leaves 1, giving "P". With ...07 the sum 77 leaves 0, giving "0".
  const int r = soma % 11;
  // Remainders 0 and 1 are caught first because 11 - r would give 11 or 10 for them, which are not
  // single digits.
  return r == 1 ? "P" : r == 0 ? "0" : std::to_string(11 - r);
}

// The layout's digit is checked against the independent formula above rather than its own tables:
// first on the three fixed examples, then on a sweep of numbers.
TEST_F(CresolLayout, DigitoDoNossoNumero) {
  // The worked examples of the layout, carteira 09.
  const std::pair<const char*, const char*> exemplos[] = {
      {"00000000001", "1"}, {"00000000002", "P"}, {"00000000007", "0"}};
  // Each Titulo call adds a new title to the component's list, with carteira 09 set by the
  // fixture.
  for (const auto& [nosso, digito] : exemplos)
    EXPECT_EQ(Cresol().CalcularDigitoVerificador(Titulo(nosso)), digito) << nosso;

  // Every number of a range and two carteiras against the formula.
  TBolTitulo& t = Titulo();
  // Both carteiras are run because the carteira enters the weighted sum: "19" puts a 1 weighed 2
  // in front of the 9, so the same number can get another digit.
  for (const char* carteira : {"09", "19"}) {
    t.SetCarteira(carteira);
    // Steps of 7 from 0 to 2996 give 429 numbers per carteira.
    for (int n = 0; n < 3000; n += 7) {
      // Multiplying by 1000003 spreads the numbers over many digits. n stays below 3000, so the
      // product stays under 3.1e9 and the modulo never cuts it. For example, n = 7 gives 7000021,
      // padded to "00007000021".
      const std::string nosso = PadLeft(std::to_string(n * 1000003LL % 100000000000LL), 11, '0');
      t.SetNossoNumero(nosso);
      // ASSERT stops the sweep at the first mismatch instead of reporting hundreds of failures;
      // the message carries carteira and number.
      ASSERT_EQ(Cresol().CalcularDigitoVerificador(t), DigitoIndependente(carteira, nosso))
          << carteira << nosso;
    }
  }
}

// ===========================================================================
// Barcode and printed fields

TEST_F(CresolLayout, CodigoDeBarrasELinhaDigitavel) {
  // 133, 9, factor of 10 March 2025 (1016), 123.45, agency 3099, carteira 09,
  // "nosso número" 00000000001, account 0123456, 0; general digit 1.
  TBolTitulo& a = Titulo();
  // The 44 digits split as 133, 9, general digit 1, factor 1016 and value 0000012345. They are
  // followed by a free field of 25 built from agency 3099, carteira 09, "nosso número"
  // 00000000001, account 0123456 and a final 0.
  EXPECT_EQ(boleto.Banco().MontarCodigoBarras(a), "13391101600000123453099090000000000101234560");
  // The typed line regroups the same digits. It starts with 1339 and the first five free-field
  // digits 30990 plus a check digit. Next come free-field digits 6 to 15 and 16 to 25, each with a
  // check digit. It ends with the general digit 1, and the factor followed by the value.
  EXPECT_EQ(boleto.Banco().MontarLinhaDigitavel("13391101600000123453099090000000000101234560", a),
            "13393.09906 90000.000001 01012.345607 1 10160000012345");
  // 15 April 2025 (1052), 1000.00, "nosso número" 00000000002: digit 7.
  TBolTitulo& b = Titulo("00000000002");
  // From 10 March to 15 April is 36 days, so the factor grows from 1016 to 1052.
  b.SetVencimento(EncodeDate(2025, 4, 15));
  // 100000 cents is 1000.00, written as 0000100000 in the ten value digits.
  b.SetValorDocumento(Money::FromCents(100000));
  // Compared with the first code, only the general digit, factor, value and "nosso número" change;
  // the agency, carteira and account part of the free field is the same.
  EXPECT_EQ(boleto.Banco().MontarCodigoBarras(b), "13397105200001000003099090000000000201234560");
  // The free-field hook is not used: the barcode is built whole.
  EXPECT_EQ(Cresol().DefineCampoLivreCodigoBarras(a), "");
}

// Each case breaks one input the barcode must fit, and the full message thrown by
// MontarCodigoBarras is compared.
TEST_F(CresolLayout, CodigoDeBarrasRecusaCampoQueNaoCabe) {
  struct Caso {
    const char* name;
    std::function<void(TBolTitulo&)> preparar;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"agency of five digits", [&](TBolTitulo&) { Cedente().SetAgencia("12345"); },
       "Agência: o valor 12345 não cabe em 4 dígitos"},
      {"no carteira", [](TBolTitulo& t) { t.SetCarteira(""); },
       "Carteira \"\" inválido para o código de barras: deve ter 2 dígitos"},
      {"letters in the carteira", [](TBolTitulo& t) { t.SetCarteira("RG"); },
       "Carteira \"RG\" inválido para o código de barras: deve ter 2 dígitos"},
      {"negative value", [](TBolTitulo& t) { t.SetValorDocumento(Money::FromCents(-1)); },
       "Valor do documento negativo não pode ir ao código de barras: -0,01"},
  };
  for (const auto& c : casos) {
    // The agency is reset before each case because the first case changes the shared beneficiary,
    // which would otherwise leak into every later case.
    Cedente().SetAgencia("3099");
    // A new title each time, so a carteira or value changed by one case does not reach the next.
    TBolTitulo& t = Titulo();
    c.preparar(t);
    // Mensagem runs the call and returns the text it throws; the messages name the offending
    // value, such as -0,01 for -1 cent.
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }), c.mensagem) << c.name;
  }
}

TEST_F(CresolLayout, CamposImpressos) {
  // Number 00000000002 is used because its check digit is "P", showing the letter in the printed
  // field.
  TBolTitulo& t = Titulo("00000000002");
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), "00000000002-P");
  // The field is the agency and its digit, then the account padded to 7 digits (123456 becomes
  // 0123456) and its digit, all from the fixture's beneficiary.
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "3099-5/0123456-7");
  EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), "09");
  EXPECT_EQ(boleto.Banco().LocalPagamento(), "Pagar preferencialmente nas agencias do Cresol");
}

// ===========================================================================
// Occurrence tables

TEST_F(CresolLayout, CodigosDeOcorrenciaDoRetorno) {
  using L = TBolLayoutRemessa;
  struct Caso {
    L layout;
    int codigo;
    TO tipo;
  };
  // The same code can mean different events in the two layouts (15, 25). A code a layout does not
  // list falls back to toRetornoOutrasOcorrencias (48 in CNAB 400, 99 in CNAB 240).
  const Caso casos[] = {
      {L::c400, 15, TO::toRetornoLiquidadoEmCartorio},
      {L::c240, 15, TO::toRetornoBaixadoFrancoPagamento},
      {L::c400, 6, TO::toRetornoLiquidado},
      {L::c240, 6, TO::toRetornoLiquidado},
      {L::c400, 25, TO::toRetornoProtestoImediatoFalencia},
      {L::c240, 25, TO::toRetornoBaixaPorProtesto},
      {L::c240, 48, TO::toRemessaTransferenciaCarteira},
      {L::c400, 48, TO::toRetornoOutrasOcorrencias},
      {L::c400, 74, TO::toRetornoConfirmacaoPedidoExclNegativacao},
      {L::c240, 73, TO::toRetornoConfirmacaoRecebPedidoNegativacao},
      {L::c240, 99, TO::toRetornoOutrasOcorrencias},
  };
  for (const auto& c : casos) {
    // The mapping reads the component's current layout, so the layout is set before each lookup.
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo << " " << ToString(c.layout);
  }
}

TEST_F(CresolLayout, CodigoETextoDeUmTipo) {
  using L = TBolLayoutRemessa;
  struct Caso {
    L layout;
    TO tipo;
    const char* codigo;
    const char* texto;
  };
  // Paired rows show one type getting different codes per layout. The last two rows show the
  // fallback to "02" for types a layout has no code for.
  const Caso casos[] = {
      {L::c400, TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
      {L::c240, TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
      {L::c400, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20",
       "20-Confirmação Recebimento Instrução Sustação de Protesto"},
      {L::c240, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "46",
       "46-Instrução para Cancelar Protesto Confirmada"},
      {L::c400, TO::toRetornoComandoRecusado, "32", "32-Instrução Rejeitada"},
      {L::c240, TO::toRetornoComandoRecusado, "26", "26-Instrução Rejeitada"},
      {L::c400, TO::toRetornoAcertoControleParticipante, "21", "21-Acerto do Controle do Participante"},
      {L::c240, TO::toRetornoAcertoControleParticipante, "41",
       "41-Confirmação da Alteração do Número Controle do Participante"},
      {L::c240, TO::toRemessaTransferenciaCarteira, "48",
       "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
      {L::c400, TO::toRetornoConfirmacaoPedidoExclNegativacao, "74",
       "74-Confirmação Pedido de Exclusão de Negatativação"},
      // A type the layout has no code for reads as an entry confirmed.
      {L::c400, TO::toRetornoBaixaPorProtesto, "02", "02-Entrada Confirmada"},
      {L::c240, TO::toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"},
  };
  for (const auto& c : casos) {
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCod(c.tipo), c.codigo)
        << ToString(c.tipo) << " " << ToString(c.layout);
    // The description is the code, a hyphen and the text, so one string checks both the code table
    // and the text table.
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToDescricao(c.tipo), c.texto) << ToString(c.tipo);
  }
  // The remittance side keeps the base: "01", and registration for any code.
  EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(TO::toRemessaBaixar), "01");
  // Any code, here 2, reads back as registration on the remittance side.
  EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(2), TO::toRemessaRegistrar);
}

TEST_F(CresolLayout, TextosDosMotivos) {
  struct Caso {
    TO tipo;
    const char* codigo;
    const char* texto;
  };
  // Texts are looked up by occurrence type and code. A type with its own group but an unknown code
  // gives "NN - Outros Motivos", and a type with no group gives "NN - Motivos não identificados".
  // Both put spaces around the hyphen, unlike the known texts.
  const Caso casos[] = {
      {TO::toRetornoRegistroConfirmado, "00", "00-Ocorrência aceita, entrada confirmada"},
      {TO::toRetornoRegistroRecusado, "08", "08-Nosso Número Inválido"},
      {TO::toRetornoRegistroRecusado, "48", "48-CEP Inválido"},
      {TO::toRetornoComandoRecusado, "99", "99-Rejeição da alteração do número do título dado pelo cedente"},
      {TO::toRetornoAlteracaoOutrosDadosRejeitada, "A1",
       "A1-Rejeição da alteração do número controle do participante"},
      {TO::toRetornoInstrucaoRejeitada, "B1", "B1-Autoriza recebimento parcial"},
      {TO::toRetornoRegistroRecusado, "B2", "B2 - Outros Motivos"},
      {TO::toRetornoLiquidado, "00", "00-Ocorrência aceita, liquidação normal"},
      {TO::toRetornoLiquidado, "04", "04-Compensação Eletrônica"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "37",
       "37-Liquidado por meio de Central de Atendimento (Telefone)"},
      {TO::toRetornoBaixadoViaArquivo, "16", "16 - Outros Motivos"},
      {TO::toRetornoBaixadoInstAgencia, "00", "00-Baixado conforme instrucoes na agencia"},
      {TO::toRetornoBaixadoInstAgencia, "16", "16-Titulo baixado pelo banco por decurso de prazo"},
      {TO::toRetornoBaixadoInstAgencia, "99", "99 - Outros Motivos"},
      {TO::toRetornoDebitoTarifas, "01", "01-Tarifa de Extrato de Posição"},
      {TO::toRetornoDebitoTarifas, "20", "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
      {TO::toRetornoDebitoTarifas, "21", "21 - Outros Motivos"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, "81", "81-Tentativas esgotadas, baixado"},
      {TO::toRetornoEntradaEmCartorio, "G2", "G2-Título aceito: sem a assinatura do sacado"},
      {TO::toRetornoEntradaRejeitaCEPIrregular, "48", "48-CEP irregular"},
      {TO::toRetornoOcorrenciasDoSacado, "M2", "M2-Não reconhecimento da dívida pelo sacado"},
      {TO::toRetornoOcorrenciasDoSacado, "78", "78-Sacado alega que faturamento e indevido"},
      {TO::toRetornoOcorrenciasDoSacado, "116", "116-Sacado aceita/reconhece o faturamento"},
      {TO::toRetornoRecebimentoInstrucaoProtestar, "A", "A-Aceito"},
      {TO::toRetornoRecebimentoInstrucaoProtestar, "D", "D-Desprezado"},
      {TO::toRetornoRecebimentoInstrucaoProtestar, "X", "0X - Outros Motivos"},
      {TO::toRetornoAbatimentoConcedido, "00", "00-Ocorrência aceita, abatimento concedido"},
      {TO::toRetornoAbatimentoCancelado, "00", "00-Ocorrência aceita, abatimento cancelado"},
      {TO::toRetornoVencimentoAlterado, "00", "00-Ocorrência aceita, vencimento alterado"},
      {TO::toRetornoLiquidadoEmCartorio, "00", "00-Ocorrência aceita, liquidação em cartório"},
      {TO::toRetornoRecebimentoInstrucaoSustarProtesto, "00", "00-Ocorrência aceita, sustação de protesto"},
      {TO::toRetornoEntradaNegativacaoRejeitada, "S1",
       "S1 – Rejeitado pela empresa de negativação parceira."},
      {TO::toRetornoExclusaoNegativacaoRejeitada, "S2", "S2 - Motivos não identificados"},
      {TO::toRetornoExcusaoNegativacaoOutrosMotivos, "N1", "N1-Decurso de Prazo"},
      {TO::toRetornoOcorrenciaInfOutrosMotivos, "N5", "N5-Diversos"},
      {TO::toRetornoOcorrenciaInfOutrosMotivos, "N1", "N1 - Outros Motivos"},
      // Numbers compare as integers: "8" is "08"; a letter code never
      // matches a number.
      {TO::toRetornoRegistroRecusado, "8", "08-Nosso Número Inválido"},
      {TO::toRetornoAbatimentoConcedido, "0A", "0A - Outros Motivos"},
      // A type without a group; a longer code keeps its first two characters.
      {TO::toRetornoTituloEmSer, "5", "05 - Motivos não identificados"},
      {TO::toRetornoTituloEmSer, "123", "12 - Motivos não identificados"},
      {TO::toRetornoBaixadoInstAgencia, "116", "11 - Outros Motivos"},
  };
  // The string_view overload holds the texts. Passing the code as text lets letter codes,
  // one-character codes (padded with a leading 0, as "X" becomes "0X") and longer ones be tried.
  for (const auto& c : casos)
    EXPECT_EQ(Cresol().CodMotivoRejeicaoToDescricao(c.tipo, std::string_view(c.codigo)), c.texto)
        << ToString(c.tipo) << " " << c.codigo;
  // Every number 00 to 99 has its own text in the registration group.
  for (int n = 0; n <= 99; ++n) {
    // Padding gives 00 to 99. Only the first three characters are compared: "NN-" with no space
    // means the group's own text was found, since the fallback writes "NN - ".
    const std::string codigo = PadLeft(std::to_string(n), 2, '0');
    EXPECT_EQ(Cresol()
                  .CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string_view(codigo))
                  .substr(0, 3),
              codigo + "-")
        << codigo;
  }
  // The integer form is the base's: no texts.
  EXPECT_EQ(Cresol().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 8), "");
}

}  // namespace
