// BTG Pactual (208): construction values, the "nosso número" check digit,
// free field, barcode, digitable line, printed fields, mandatory data, the
// refusal of CNAB 400, and the occurrence, motive and movement tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "test_btg_comum.h"

namespace {

using namespace bol;
using namespace btg_teste;
using TO = TBolTipoOcorrencia;
using BtgTest = BtgFixture;

// Each expected value is read from the bank object the fixture built for code 208. The title
// checks below depend on TamanhoMaximoNossoNum and TamanhoCarteira, which pad "12345" to eleven
// digits and carteira "1" to "01".
TEST_F(BtgTest, ValoresDeConstrucao) {
  TBolBancoBTGPactual& b = Btg();
  EXPECT_EQ(b.Numero(), 208);
  EXPECT_EQ(b.Digito(), 1);
  EXPECT_EQ(b.Nome(), "BTG Pactual");
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 11);
  EXPECT_EQ(b.TamanhoNumeroDocumento(), 20);
  EXPECT_EQ(b.TamanhoAgencia(), 4);
  EXPECT_EQ(b.TamanhoConta(), 7);
  EXPECT_EQ(b.TamanhoCarteira(), 2);
  EXPECT_EQ(b.CodigosMoraAceitos(), "123");
  EXPECT_EQ(b.DensidadeGravacao(), "01600");
  EXPECT_EQ(b.ModuloMultiplicadorFinal(), 7);
  EXPECT_EQ(b.LayoutVersaoArquivo(), 103);
  EXPECT_EQ(b.LayoutVersaoLote(), 60);
  // A fresh bank starts with empty batch counters, and the remittance tests expect them back at
  // zero after each file.
  EXPECT_EQ(b.QtdRegsLote, 0);
  EXPECT_EQ(b.ValorTotalLote(), Money());
  // The payment place is read through the component's bank wrapper rather than the BTG object.
  EXPECT_EQ(boleto.Banco().LocalPagamento(), "Pagar preferencialmente nas agencias do BTG Pactual");
  // Eleven digits of "nosso número", two of carteira.
  TBolTitulo& t = Titulo("12345");
  EXPECT_EQ(t.NossoNumero(), "00000012345");
  EXPECT_EQ(t.Carteira(), "01");
  // Twelve digits is one past TamanhoMaximoNossoNum, so the number is refused and the limit
  // appears in the text.
  EXPECT_EQ(Mensagem([&] { Titulo("123456789012"); }), "Tamanho Máximo do Nosso Número é: 11");
  // Interest codes 1, 2 and 3 ("3": no interest).
  for (const char* codigo : {"1", "2", "3"}) {
    t.SetCodigoMora(codigo);
    EXPECT_EQ(t.CodigoMora(), codigo);
  }
  // Only the characters of CodigosMoraAceitos pass. "0" is outside "123", so it is refused.
  EXPECT_EQ(Mensagem([&] { t.SetCodigoMora("0"); }),
            "Código de Mora/Juros informado não é permitido para este banco!");
}

// With both check digits blank the mandatory-data check still reports "(sem erro)", so these two
// fields are optional for this bank.
TEST_F(BtgTest, DigitosDaAgenciaEDaContaNaoSaoObrigatorios) {
  Titulo();
  Cedente().AgenciaDigito.clear();
  Cedente().ContaDigito.clear();
  EXPECT_EQ(Mensagem([&] { boleto.ChecarDadosObrigatorios(); }), "(sem erro)");
  // The others still are.
  Cedente().SetConta("");
  EXPECT_EQ(Mensagem([&] { boleto.ChecarDadosObrigatorios(); }), "Conta não informada");
}

// ---------------------------------------------------------------------------
// "Nosso número" check digit

// The bank's check digit, written here from its description: carteira (2) and
// "nosso número" (11) weighed 2, 3, ... 7, 2, 3 ... from the rightmost digit;
// remainder r of the sum by 11: "P" for 1, "0" for 0, else 11 - r.
std::string DigitoBtg(const std::string& carteira, const std::string& nosso) {
  // The two-digit carteira goes in front, so its digits take the highest positions. With "01" and
  // an eleven-digit number, the carteira's "1" is twelfth from the right and weighs 7.
  const std::string documento = carteira + nosso;
  int soma = 0, peso = 2;
  // The loop runs from the last character to the first. The test i-- > 0 on the unsigned size
  // stops after index 0 without wrapping.
  for (auto i = documento.size(); i-- > 0;) {
    soma += (documento[i] - '0') * peso;
    // Weights cycle from 2 to 7 and then restart: positions 1 to 6 from the right weigh 2 to 7,
    // and position 7 weighs 2 again.
    peso = peso == 7 ? 2 : peso + 1;
  }
  // Example 2 traced: 5·2 + 4·3 + 3·4 + 2·5 + 1·6 = 50, plus the carteira's 1·7 gives 57. Then 57
  // % 11 = 2, so the digit is 11 - 2 = 9.
  const int r = soma % 11;
  // A remainder of 1 would give 10, which is not one digit, so the letter P is used. A remainder
  // of 0 gives "0" rather than 11.
  if (r == 1) return "P";
  return r == 0 ? "0" : std::to_string(11 - r);
}

struct DigitoCase {
  const char* name;
  const char* carteira;
  const char* nosso;
  const char* digito;
};

// The fixture pads carteira "1" to "01", so every sum here includes 1·7 from the carteira. Example
// 1: 1·2 + 7 = 9, so the digit is 11 - 9 = 2. Example 3: 2·2 + 7 = 11, remainder 0, digit "0".
// Example 4: 8·2 + 7 = 23, remainder 1, digit P.
const DigitoCase kDigitos[] = {
    // The layout's own examples, carteira "01".
    {"example 1: sum 9", "1", "00000000001", "2"},
    {"example 2: sum 57", "1", "00000012345", "9"},
    {"example 3: remainder 0", "1", "00000000002", "0"},
    {"example 4: remainder 1 is P", "1", "00000000008", "P"},
    // The weights wrap after 7: the seventh digit from the right weighs 2.
    {"weights wrap after 7", "1", "00001000000", "2"},
    {"carteira weighed too", "2", "12345678901", "5"},
};

// The same digit is checked through the concrete BTG class and through the component's bank
// wrapper, so both paths must agree.
TEST_F(BtgTest, DigitoVerificador) {
  for (const auto& c : kDigitos) {
    TBolTitulo& t = Titulo(c.nosso, c.carteira);
    EXPECT_EQ(Btg().CalcularDigitoVerificador(t), c.digito) << c.name;
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), c.digito) << c.name;
  }
}

TEST_F(BtgTest, DigitoVerificadorContraAFormula) {
  TBolTitulo& t = Titulo();
  // Steps through the eleven-digit range in strides of 7,654,321. Each step compares the bank's
  // method with DigitoBtg on the padded number the title stores, not on the raw value given.
  for (long n = 0; n <= 99'999'999'999; n += 7'654'321) {
    t.SetNossoNumero(std::to_string(n));
    ASSERT_EQ(Btg().CalcularDigitoVerificador(t), DigitoBtg("01", t.NossoNumero())) << n;
  }
  // Every remainder, over a small range.
  for (long n = 0; n < 200; ++n) {
    // SetNossoNumero pads each small value to eleven digits before the formula sees it.
    t.SetNossoNumero(std::to_string(n));
    ASSERT_EQ(Btg().CalcularDigitoVerificador(t), DigitoBtg("01", t.NossoNumero())) << n;
  }
}

// ---------------------------------------------------------------------------
// Free field, barcode, digitable line, printed fields

struct BarrasCase {
  const char* name;
  const char* carteira;
  const char* nosso;
  TDate vencimento;
  int64_t centavos;
  // The 25-character free field that closes the barcode.
  const char* livre;
  // The 44-digit barcode.
  const char* barras;
  const char* linha;
  // The printed "nosso número": carteira in three digits, "/", the number, "-" and the check
  // digit, as in 001/00000000001-2.
  const char* nossoImpresso;
};

// Free field: agency (4), carteira (2), "nosso número" (11), the account's
// last seven characters, "0". Factor 1000 again from 22 Feb 2025.
const BarrasCase kBarras[] = {
    {"factor 1016, 100.00", "1", "00000000001", EncodeDate(2025, 3, 10), 10000, "0001010000000000112345670",
     "20899101600000100000001010000000000112345670", "20890.00109 10000.000009 01123.456707 9 10160000010000",
     "001/00000000001-2"},
    {"check digit P", "1", "00000000008", EncodeDate(2025, 4, 15), 5050, "0001010000000000812345670",
     "20893105200000050500001010000000000812345670", "20890.00109 10000.000009 08123.456702 3 10520000005050",
     "001/00000000008-P"},
    {"carteira 2, full number", "2", "12345678901", EncodeDate(2026, 12, 31), 9876543, "0001021234567890112345670",
     "20891167700098765430001021234567890112345670", "20890.00109 21234.567895 01123.456707 1 16770009876543",
     "002/12345678901-5"},
};

TEST_F(BtgTest, CodigoDeBarras) {
  for (const auto& c : kBarras) {
    TBolTitulo& t = Titulo(c.nosso, c.carteira);
    // The due date sets the factor. 10 March 2025 is sixteen days after 22 February, giving 1016,
    // and 15 April gives 1052.
    t.SetVencimento(c.vencimento);
    t.SetValorDocumento(Money::FromCents(c.centavos));
    // Case 1's barcode is 208, 9, check digit 9, factor 1016, value 0000010000 in cents, then the
    // free field 0001 01 00000000001 1234567 0.
    ConferirCodigoDeBarras(boleto, t, c.livre, c.barras, c.linha, c.name);
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), c.nossoImpresso) << c.name;
  }
}

TEST_F(BtgTest, ContaDeOutroTamanhoNoCampoLivre) {
  // The last seven characters of the account: a longer one (stored as given
  // when it does not read as a number) is cut on its left.
  Cedente().SetConta("12-3456789");
  TBolTitulo& t = Titulo();
  // The free field now ends in "34567890": the account's last seven characters "3456789" followed
  // by the fixed "0".
  EXPECT_EQ(Btg().DefineCampoLivreCodigoBarras(t), "0001010000000000134567890");
}

TEST_F(BtgTest, CarteiraQueNaoEInteiro) {
  TBolTitulo& t = Titulo();
  // A letter carteira and an empty one are both refused, with the text quoted. The barcode and the
  // printed number refuse alike.
  for (const char* carteira : {"RG", ""}) {
    t.SetCarteira(carteira);
    const std::string m = std::string("Carteira: '") + carteira + "' não é um valor inteiro válido";
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }), m) << carteira;
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCampoNossoNumero(t); }), m) << carteira;
  }
}

TEST_F(BtgTest, CampoCodigoCedenteECarteira) {
  TBolTitulo& t = Titulo();
  // Agency "1" is padded to "0001", then "/" and CodigoCedente as given.
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "0001/123456");
  // The last four characters of the agency as stored.
  Cedente().SetAgencia("AG-12");
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "G-12/123456");
  EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), "01");
}

// ---------------------------------------------------------------------------
// CNAB 400 is not served

TEST_F(BtgTest, Cnab400Recusado) {
  // Every CNAB 400 entry point, whether writing or reading, raises this same text.
  const std::string m = "Não permitido para o layout CNAB400 deste banco.";
  TBolTitulo& t = Titulo();
  TBolLinhas linhas;
  EXPECT_EQ(Mensagem([&] { Btg().GerarRegistroHeader400(1, linhas); }), m);
  EXPECT_EQ(Mensagem([&] { Btg().GerarRegistroTransacao400(t, linhas); }), m);
  EXPECT_EQ(Mensagem([&] { Btg().GerarRegistroTrailler400(linhas); }), m);
  // The refused writers append nothing to the lines passed in.
  EXPECT_TRUE(linhas.empty());
  // Reading a 400-column return file is refused as well.
  EXPECT_EQ(Mensagem([&] { Ler400(LinhasDoFixture("208", "retorno400.ret")); }), m);
  // Only the title created by Titulo above is in the list, so the refused read added no titles.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);  // the title of this test only

  // Through the component: no file.
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  std::ostringstream s;
  // Through the component, layout c400 raises the same text and leaves the stream empty.
  EXPECT_EQ(Mensagem([&] { boleto.GerarRemessaStream(1, s); }), m);
  EXPECT_TRUE(s.str().empty());
}

// ---------------------------------------------------------------------------
// Occurrence tables

struct OcorrenciaCase {
  int codigo;
  TO tipo;
  const char* descricao;
};

// The bank's return codes, types and texts.
const OcorrenciaCase kOcorrencias[] = {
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
    {63, TO::toRetornoTituloSustadoJudicialmente, ""},
    {64, TO::toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual, ""},
    {65, TO::toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual, ""},
};

TEST_F(BtgTest, TabelaDeOcorrencias) {
  TBolBanco& banco = boleto.Banco();
  for (const auto& c : kOcorrencias) {
    // Codes are compared as two-digit text: 7 becomes "07" and 44 stays "44".
    const std::string codigo = (c.codigo < 10 ? "0" : "") + std::to_string(c.codigo);
    EXPECT_EQ(banco.CodOcorrenciaToTipo(c.codigo), c.tipo) << codigo;
    // The reverse lookup must give back the same code, so each type in the table maps to one code
    // only.
    EXPECT_EQ(banco.TipoOcorrenciaToCod(c.tipo), codigo) << codigo;
    // Texts must match exactly, including the dash. Types paired with "" in the table have no
    // text.
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(c.tipo), c.descricao) << codigo;
  }
  // 62 and 63 are one type, which gives back 63.
  EXPECT_EQ(banco.CodOcorrenciaToTipo(62), TO::toRetornoTituloSustadoJudicialmente);
  // Codes outside the table.
  for (int codigo : {1, 10, 16, 18, 21, 22, 31, 32, 66, 99})
    EXPECT_EQ(banco.CodOcorrenciaToTipo(codigo), TO::toRetornoOutrasOcorrencias) << codigo;
  // Zero and negative codes mean no occurrence at all. The unknown positive codes above fall into
  // toRetornoOutrasOcorrencias instead.
  for (int codigo : {0, -1}) EXPECT_EQ(banco.CodOcorrenciaToTipo(codigo), TO::toTipoOcorrenciaNenhum) << codigo;
  // Types outside the table: no code, no text.
  for (TO tipo : {TO::toRetornoOutrasOcorrencias, TO::toTipoOcorrenciaNenhum, TO::toRetornoBaixaSimples,
                  TO::toRemessaRegistrar}) {
    // Ord prints the type's ordinal in the failure message.
    EXPECT_EQ(banco.TipoOcorrenciaToCod(tipo), "") << Ord(tipo);
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(tipo), "") << Ord(tipo);
  }
  // The remittance tables are the base's.
  EXPECT_EQ(banco.TipoOcorrenciaToCodRemessa(TO::toRemessaBaixar), "01");
}

struct MotivoCase {
  const char* name;
  TO tipo;
  int codigo;
  const char* descricao;
};

// Motives are looked up by occurrence type. All the rejection-like types share one list, so code
// 08 reads the same under a confirmed entry as under a refused one.
const MotivoCase kMotivos[] = {
    // One rejection list for entries, refused instructions and changes.
    {"rejection 01", TO::toRetornoRegistroRecusado, 1, "01-Código do Banco Inválido"},
    {"rejection 02", TO::toRetornoRegistroRecusado, 2, "02-Código do Registro Detalhe Inválido"},
    {"rejection 08", TO::toRetornoRegistroConfirmado, 8, "08-Nosso Número Inválido"},
    {"rejection 48", TO::toRetornoInstrucaoRejeitada, 48, "48-CEP Inválido"},
    {"rejection 99", TO::toRetornoAlteracaoDadosRejeitados, 99,
     "99-Rejeição da alteração do número do título dado pelo Beneficiário"},
    {"rejection 90 has no row", TO::toRetornoRegistroRecusado, 90, "XX-Outros motivos"},
    {"rejection 0", TO::toRetornoRegistroRecusado, 0, "XX-Outros motivos"},
    {"rejection 100", TO::toRetornoInstrucaoRejeitada, 100, "XX-Outros motivos"},
    // Liquidation channels and write-off reasons.
    {"liquidation 01", TO::toRetornoLiquidado, 1, "01-Por Saldo"},
    {"liquidation 03", TO::toRetornoLiquidado, 3, "03-Liquidação no Guichê de Caixa em Dinheiro"},
    {"write-off 14", TO::toRetornoBaixaAutomatica, 14, "14-Protestado"},
    {"after write-off 33", TO::toRetornoLiquidadoSemRegistro, 33, "33-Liquidação na Internet (Home banking)"},
    {"liquidation 16 not listed", TO::toRetornoLiquidado, 16, ""},
    {"liquidation 38 not listed", TO::toRetornoLiquidado, 38, ""},
    // Tariffs.
    {"tariff 01", TO::toRetornoDebitoTarifas, 1, "01-Tarifa de Extrato de Posição"},
    {"tariff 08", TO::toRetornoDebitoTarifas, 8, "08-Custas de Protesto"},
    {"tariff 20", TO::toRetornoDebitoTarifas, 20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
    {"tariff 21 not listed", TO::toRetornoDebitoTarifas, 21, ""},
    // Other types have no motives.
    {"other type", TO::toRetornoVencimentoAlterado, 1, ""},
    {"no occurrence", TO::toTipoOcorrenciaNenhum, 8, ""},
};

// Each case is looked up by type and numeric code. An empty expected text means the type or code
// has no row. A rejection code outside its list gives "XX-Outros motivos" instead of an empty
// text.
TEST_F(BtgTest, TabelasDeMotivos) {
  for (const auto& c : kMotivos)
    EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(c.tipo, c.codigo), c.descricao) << c.name;
}

TEST_F(BtgTest, ListasDeMotivosCompletas) {
  // Every row begins with its two-digit code and "-"; the rejection list has
  // 01 to 99 but 90, liquidation 01 to 15 and 30 to 37, tariffs 01 to 20.
  const struct {
    TO tipo;
    int de, ate;
    int sem;  // a code without a row in the range, or 0
  } listas[] = {{TO::toRetornoRegistroRecusado, 1, 99, 90},
                {TO::toRetornoLiquidado, 1, 15, 0},
                {TO::toRetornoLiquidado, 30, 37, 0},
                {TO::toRetornoDebitoTarifas, 1, 20, 0}};
  for (const auto& l : listas) {
    for (int codigo = l.de; codigo <= l.ate; ++codigo) {
      // The skipped code is the one the list leaves without a row, and a zero skips nothing.
      if (codigo == l.sem) continue;
      const std::string prefixo = (codigo < 10 ? "0" : "") + std::to_string(codigo) + "-";
      const std::string d = boleto.Banco().CodMotivoRejeicaoToDescricao(l.tipo, codigo);
      // Text must follow the prefix, so a bare "07-" row fails.
      EXPECT_TRUE(StartsWith(d, prefixo) && d.size() > prefixo.size()) << codigo << ": " << d;
    }
  }
}

// CodigoMovimento is static, so no fixture or component is needed.
TEST(BtgMovimento, CodigosDeMovimento) {
  const struct {
    TO tipo;
    const char* codigo;
  } casos[] = {
      {TO::toRemessaRegistrar, "01"},          {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "04"}, {TO::toRemessaAlterarVencimento, "06"},
      {TO::toRemessaConcederDesconto, "07"},   {TO::toRemessaProtestar, "09"},
      {TO::toRemessaSustarProtesto, "11"},     {TO::toRemessaCancelarAbatimento, "01"},
      {TO::toRemessaDispensarJuros, "01"},
  };
  // Cancelling an abatement and waiving interest have no code of their own and come back as "01",
  // the same as an entry.
  for (const auto& c : casos) EXPECT_EQ(TBolBancoBTGPactual::CodigoMovimento(c.tipo), c.codigo) << Ord(c.tipo);
}

}  // namespace
