// Sicoob (756): construction values, the "nosso número" check digit, free
// field, barcode, digitable line, printed fields, and the occurrence, motive,
// tariff, remittance-code and movement tables.
#include <gtest/gtest.h>

#include <string>

#include "test_bancoob_comum.h"

namespace {

using namespace bol;
using namespace bancoob_teste;
using TO = TBolTipoOcorrencia;
using BancoobTest = BancoobFixture;

// The bank's check digit, written here from its description: agency (4),
// beneficiary code (10) and the number (7) weighed 3, 1, 9, 7, 3, ... from
// the left; 11 minus the remainder modulo 11, 10 and 11 written 0.
int DigitoSicoob(long agencia, long codigo, long numero7) {
  // Each digit goes into a fixed 21-slot array, filled from the right: agency in slots 0–3,
  // beneficiary code in 4–13 and the number in 14–20. Shorter values come out zero-filled on the
  // left, and digits beyond a field's width are dropped by the modulo. For 3099, 1234567 and 123
  // the array reads 309900012345670000123.
  int digitos[21];
  for (int i = 3; i >= 0; --i, agencia /= 10) digitos[i] = static_cast<int>(agencia % 10);
  for (int i = 13; i >= 4; --i, codigo /= 10) digitos[i] = static_cast<int>(codigo % 10);
  for (int i = 20; i >= 14; --i, numero7 /= 10) digitos[i] = static_cast<int>(numero7 % 10);
  // The weights repeat every four slots through pesos[i % 4], so slots 0, 4, 8, 12, 16 and 20 take
  // 3, and slot 20, the number's last digit, ends the sequence on 3.
  const int pesos[] = {3, 1, 9, 7};
  int soma = 0;
  for (int i = 0; i < 21; ++i) soma += digitos[i] * pesos[i % 4];
  // d runs from 1 to 11. Remainder 0 gives 11 and remainder 1 gives 10, and both become 0 below.
  // Sum 297 leaves remainder 0 and gives 0; sum 268 leaves remainder 4 and gives 7.
  const int d = 11 - soma % 11;
  return d >= 10 ? 0 : d;
}

// Fixes the values the Sicoob class is built with and the base checks it inherits, before any
// title or beneficiary data is changed.
TEST_F(BancoobTest, ValoresDeConstrucao) {
  TBolBancoob& b = Bancoob();
  EXPECT_EQ(b.Numero(), 756);
  EXPECT_EQ(b.Digito(), 0);
  EXPECT_EQ(b.Nome(), "SICOOB");
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 8);
  EXPECT_EQ(b.TamanhoCarteira(), 1);
  EXPECT_EQ(b.TamanhoConta(), 12);
  EXPECT_EQ(b.TamanhoAgencia(), 4);
  EXPECT_EQ(b.TamanhoNumeroDocumento(), 15);
  EXPECT_EQ(b.CodigosMoraAceitos(), "012");
  EXPECT_EQ(b.LayoutVersaoArquivo(), 81);
  EXPECT_EQ(b.LayoutVersaoLote(), 40);
  EXPECT_EQ(b.NumeroCorrespondente(), 0);
  EXPECT_TRUE(b.OrientacoesBanco().empty());
  EXPECT_EQ(b.NumeroSequencialRegistroNoLote(), 0);
  EXPECT_EQ(b.ValorTotalDocs(), Money());
  EXPECT_EQ(boleto.Banco().LocalPagamento(), "Pagar preferencialmente nas agencias do SICOOB");
  // For carteira "1" the maximum stays at the eight of TamanhoMaximoNossoNum, so the carteira does
  // not widen the number.
  EXPECT_EQ(b.CalcularTamMaximoNossoNumero("1"), 8);
  // The eight digits of the number, zero-filled on the left.
  EXPECT_EQ(Titulo("1230").NossoNumero(), "00001230");
  // A nine-digit number is refused when the title is made, not cut to eight.
  EXPECT_EQ(Mensagem([&] { Titulo("123456789"); }), "Tamanho Máximo do Nosso Número é: 8");
  // All five mandatory data are the base's.
  Cedente().AgenciaDigito.clear();
  // The fixture's beneficiary passes the mandatory-data check until its agency check digit is
  // cleared, and the message names that field.
  EXPECT_EQ(Mensagem([&] { boleto.ChecarDadosObrigatorios(); }), "Dígito da agência não informado");
}

// ---------------------------------------------------------------------------
// "Nosso número" check digit

struct DigitoCase {
  // A case label, printed with any failure so the failing row can be found.
  const char* name;
  const char* agencia;
  const char* codigo;
  const char* nosso;
  const char* digito;
};

// In every row the last of the eight digits of nosso is not weighed: the first seven join the
// agency and the ten-digit code in the sum.
const DigitoCase kDigitos[] = {
    // 309900012345670000123: weighted sum 297, remainder 0, 11 -> 0.
    {"worked example, sum 297", "3099", "1234567", "00001230", "0"},
    // Sum 268, remainder 4.
    {"worked example, sum 268", "3099", "1234567", "00000010", "7"},
    // Sum 265, remainder 1: 10, written 0 like remainder 0.
    {"remainder 1", "3099", "1234567", "00000000", "0"},
    // The eighth digit is the title's own and is not weighed.
    {"eighth digit not weighed", "3099", "1234567", "00000019", "7"},
    // A code of eight digits is zero-filled to ten.
    {"code of eight digits", "3099", "12345678", "00001230", "4"},
    {"other agency", "4312", "98765", "12345670", "6"},
};

// Each row sets the agency and code again, so no row inherits the previous one's beneficiary. The
// digit is asked of the Sicoob class directly and through the component's bank, and both paths
// must give the same text.
TEST_F(BancoobTest, DigitoVerificador) {
  for (const auto& c : kDigitos) {
    Cedente().SetAgencia(c.agencia);
    Cedente().CodigoCedente = c.codigo;
    TBolTitulo& t = Titulo(c.nosso);
    // The digit is compared as a one-character string, not as a number.
    EXPECT_EQ(Bancoob().CalcularDigitoVerificador(t), c.digito) << c.name;
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), c.digito) << c.name;
  }
}

// Compares the component with DigitoSicoob over many numbers, not only the hand-worked rows of
// kDigitos.
TEST_F(BancoobTest, DigitoVerificadorContraAFormula) {
  // The seven digits of the number over a stride of their whole domain, and
  // the two-digit remainders both give 0.
  TBolTitulo& t = Titulo();
  // A stride of 613 from 0 to 9,999,999 visits 16,314 numbers and still covers the seven-digit
  // range from end to end.
  for (long n = 0; n <= 9'999'999; n += 613) {
    // n * 10 gives a number whose eighth digit is 0, and IntToStr writes it without leading zeros.
    // The expected digit uses n alone, so the check holds only when the component zero-fills the
    // number to eight digits and weighs just its first seven.
    t.SetNossoNumero(IntToStr(n * 10));
    // ASSERT stops at the first mismatch, so one wrong formula reports one n instead of thousands
    // of lines.
    ASSERT_EQ(Bancoob().CalcularDigitoVerificador(t), IntToStr(DigitoSicoob(3099, 1234567, n))) << n;
  }
}

// A code too wide or not numeric raises EBolError here, before any digit is computed.
TEST_F(BancoobTest, DigitoVerificadorRecusaOQueNaoCabe) {
  TBolTitulo& t = Titulo();
  t.SetCarteira("2");  // the carteira does not matter here
  // With the fixture's beneficiary and number the digit is 0, as in the first row of kDigitos,
  // even with carteira "2".
  EXPECT_EQ(Bancoob().CalcularDigitoVerificador(t), "0");
  // Eleven digits do not fit the ten slots the digit's sum gives the code.
  Cedente().CodigoCedente = "12345678901";
  EXPECT_EQ(Mensagem([&] { Bancoob().CalcularDigitoVerificador(t); }),
            "Código do cedente: o valor 12345678901 não cabe em 10 dígitos");
  // A hyphen is not stripped: the whole text must be numeric.
  Cedente().CodigoCedente = "123456-7";
  EXPECT_EQ(Mensagem([&] { Bancoob().CalcularDigitoVerificador(t); }),
            "Código do cedente: \"123456-7\" não é numérico");
}

// ---------------------------------------------------------------------------
// Free field, barcode, digitable line

struct BarrasCase {
  // A case label, passed to ConferirCodigoDeBarras so every failure names its row.
  const char* name;
  const char* carteira;
  const char* modalidade;
  const char* codigo;
  const char* nosso;
  int parcela;
  // Due date, from which the barcode's four-digit factor is taken.
  TDate vencimento;
  // Document value in cents, written as ten digits in the barcode.
  int64_t centavos;
  const char* livre;
  const char* barras;
  const char* linha;
};

// Free field of 25 digits: carteira (1), agency (4), modality (2), code (7), number (8), parcel
// (3). Barcode of 44: 756, currency 9, check digit, factor (4), value (10), free field. 2025-02-22
// gives factor 1000, and 2025-03-10, sixteen days later, gives 1016. Parcel 0 is written 001 and
// modality "1" as 01.
const BarrasCase kBarras[] = {
    {"worked example", "1", "01", "1234567", "00001230", 0, EncodeDate(2025, 3, 10), 12345,
     "1309901123456700001230001", "75697101600000123451309901123456700001230001",
     "75691.30995 01123.456707 00012.300018 7 10160000012345"},
    {"carteira 3, parcel 2, factor 1000 again", "3", "02", "7654321", "00000010", 2, EncodeDate(2025, 2, 22), 1000,
     "3309902765432100000010002", "75697100000000010003309902765432100000010002",
     "75693.30991 02765.432105 00000.100024 7 10000000001000"},
    {"parcel 12", "1", "1", "1234567", "12345670", 12, EncodeDate(2026, 1, 18), 9876543,
     "1309901123456712345670012", "75691133000098765431309901123456712345670012",
     "75691.30995 01123.456715 23456.700121 1 13300009876543"},
};

// The cases run on one component: modality and code are set on the beneficiary before each title,
// and the title's parcel, due date and value after.
TEST_F(BancoobTest, CampoLivreCodigoBarrasELinhaDigitavel) {
  for (const auto& c : kBarras) {
    Cedente().Modalidade = c.modalidade;
    Cedente().CodigoCedente = c.codigo;
    TBolTitulo& t = Titulo(c.nosso, c.carteira);
    t.Parcela = c.parcela;
    t.SetVencimento(c.vencimento);
    t.SetValorDocumento(Money::FromCents(c.centavos));
    // The three results are checked in order, and the digitable line is built from the barcode
    // just made.
    ConferirCodigoDeBarras(boleto, t, c.livre, c.barras, c.linha, c.name);
  }
}

// Each failing case raises EBolError when the barcode is built, and the test compares the message
// only.
TEST_F(BancoobTest, CodigoBarrasRecusa) {
  struct Caso {
    const char* name;
    std::function<void(TBolTitulo&)> preparar;
    const char* mensagem;
  };
  // The code's limit is seven here, against ten in the check digit, because the free field holds
  // seven digits of it.
  const Caso casos[] = {
      {"carteira 2", [](TBolTitulo& t) { t.SetCarteira("2"); }, "Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."},
      {"no carteira", [](TBolTitulo& t) { t.SetCarteira(""); }, "Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."},
      // The barcode holds seven digits of the code: an eighth is not cut.
      {"code of eight digits", [this](TBolTitulo&) { Cedente().CodigoCedente = "12345678"; },
       "Código do cedente: o valor 12345678 não cabe em 7 dígitos"},
      {"parcel 1000", [](TBolTitulo& t) { t.Parcela = 1000; }, "Parcela: o valor 1000 não cabe em 3 dígitos"},
      {"modality of letters", [this](TBolTitulo&) { Cedente().Modalidade = "AB"; },
       "Modalidade: \"AB\" não é numérico"},
  };
  // Code and modality are reset before each case so one case's change does not carry into the
  // next.
  for (const auto& c : casos) {
    Cedente().CodigoCedente = "1234567";
    Cedente().Modalidade = "01";
    TBolTitulo& t = Titulo();
    // preparar changes the title or, through the captured fixture, the beneficiary.
    c.preparar(t);
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }), c.mensagem) << c.name;
  }
  // A code of eight digits with a zero in front still fits.
  Cedente().Modalidade = "01";
  // The width check goes by value, not by length, so a leading zero does not push 1234567 past
  // seven digits.
  Cedente().CodigoCedente = "01234567";
  // Equal to the worked example of kBarras, so the fixture's default title has that row's due date
  // and value.
  EXPECT_EQ(boleto.Banco().MontarCodigoBarras(Titulo()), "75697101600000123451309901123456700001230001");
}

// ---------------------------------------------------------------------------
// Printed fields

TEST_F(BancoobTest, CamposImpressos) {
  TBolTitulo& t = Titulo();
  // The code is split before its last digit: 1234567 prints as 123456-7 after the agency and a
  // slash.
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "3099/123456-7");
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), "00001230");
  EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), "1");
  Cedente().CodigoCedente = "";
  // An empty code keeps the slash and hyphen, and a one-digit code leaves nothing before the
  // hyphen.
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "3099/-");
  Cedente().CodigoCedente = "7";
  EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), "3099/-7");
  // The Sicoob class marks a title with no acceptance as "N".
  EXPECT_EQ(Bancoob().DefineAceiteSN(t), "N");
}

// ---------------------------------------------------------------------------
// Occurrence tables

TEST_F(BancoobTest, CodigoDeRetornoParaTipo) {
  // Several codes share a type: 3 and 99 are both refused, 19 and 21 are both the protest
  // instruction, and 40, 42 and 43 are all the change of collection type.
  const std::pair<int, TO> kLinhas[] = {
      {2, TO::toRetornoRegistroConfirmado},
      {3, TO::toRetornoRegistroRecusado},
      {4, TO::toRetornoTransferenciaCarteiraEntrada},
      {5, TO::toRetornoTransferenciaCarteiraBaixa},
      {6, TO::toRetornoLiquidado},
      {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto},
      {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
      {9, TO::toRetornoBaixaSimples},
      {10, TO::toRetornoBaixaSolicitada},
      {11, TO::toRetornoTituloEmSer},
      {12, TO::toRetornoAbatimentoConcedido},
      {13, TO::toRetornoAbatimentoCancelado},
      {14, TO::toRetornoVencimentoAlterado},
      {15, TO::toRetornoLiquidadoEmCartorio},
      {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
      {19, TO::toRetornoRecebimentoInstrucaoProtestar},
      {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
      {21, TO::toRetornoRecebimentoInstrucaoProtestar},
      {23, TO::toRetornoEncaminhadoACartorio},
      {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
      {25, TO::toRetornoBaixaPorProtesto},
      {26, TO::toRetornoInstrucaoRejeitada},
      {27, TO::toRetornoDadosAlterados},
      {28, TO::toRetornoDebitoTarifas},
      {30, TO::toRetornoAlteracaoDadosRejeitados},
      {40, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
      {42, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
      {43, TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
      {48, TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca},
      {51, TO::toRetornoTarifaMensalRefEntradasBancosCorrespCarteira},
      {52, TO::toRetornoTarifaMensalBaixasCarteira},
      {53, TO::toRetornoTarifaMensalBaixasBancosCorrespCarteira},
      {98, TO::toRetornoProtestado},
      {99, TO::toRetornoRegistroRecusado},
      // Not listed: every other code.
      {0, TO::toRetornoOutrasOcorrencias},
      {1, TO::toRetornoOutrasOcorrencias},
      {16, TO::toRetornoOutrasOcorrencias},
      {96, TO::toRetornoOutrasOcorrencias},
      {97, TO::toRetornoOutrasOcorrencias},
      {-1, TO::toRetornoOutrasOcorrencias},
  };
  // Every code not in this table should read as other occurrences, including 0 and negative codes.
  for (const auto& [codigo, tipo] : kLinhas)
    EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipo(codigo), tipo) << codigo;
}

TEST_F(BancoobTest, TipoParaCodigoEDescricao) {
  struct Linha {
    TO tipo;
    const char* codigo;
    const char* descricao;
  };
  // Types without a Sicoob code fall back to "02" with the entry confirmation text, and
  // toRetornoRegistroConfirmado really is 02. The code and the description come from separate
  // tables: 07 has a code but an empty description.
  const Linha kLinhas[] = {
      {TO::toRetornoRegistroRecusado, "03", "03-COMANDO RECUSADO"},
      {TO::toRetornoTransferenciaCarteiraEntrada, "04", "04-TRANSFERENCIA DE CARTEIRA - ENTRADA"},
      {TO::toRetornoTransferenciaCarteiraBaixa, "05", "05-LIQUIDAÇÃO SEM REGISTRO"},
      {TO::toRetornoLiquidado, "06", "06-LIQUIDAÇÃO NORMAL"},
      {TO::toRetornoBaixaTransferenciaParaDesconto, "07", ""},
      {TO::toRetornoBaixaSimples, "09", "09-BAIXA DE TÍTULO"},
      {TO::toRetornoBaixaSolicitada, "10", "10-BAIXA SOLICITADA"},
      {TO::toRetornoTituloEmSer, "11", "11-TÍTULOS EM SER"},
      {TO::toRetornoAbatimentoConcedido, "12", "12-ABATIMENTO CONCEDIDO"},
      {TO::toRetornoAbatimentoCancelado, "13", "13-ABATIMENTO CANCELADO"},
      {TO::toRetornoVencimentoAlterado, "14", "14-ALTERAÇÃO DE VENCIMENTO"},
      {TO::toRetornoLiquidadoEmCartorio, "15", "15-LIQUIDAÇÃO EM CARTÓRIO"},
      {TO::toRetornoRecebimentoInstrucaoProtestar, "19", "19-CONFIRMAÇÃO INSTRUÇÃO PROTESTO"},
      {TO::toRetornoDebitoEmConta, "20", "20-DÉBITO EM CONTA"},
      {TO::toRetornoNomeSacadoAlterado, "21", "21-ALTERAÇÃO DE NOME DO SACADO"},
      {TO::toRetornoEnderecoSacadoAlterado, "22", "22-ALTERAÇÃO DE ENDEREÇO SACADO"},
      {TO::toRetornoEncaminhadoACartorio, "23", "23-ENCAMINHADO A PROTESTO"},
      {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24", "24-SUSTAR PROTESTO"},
      {TO::toRetornoBaixaPorProtesto, "25", "25-BAIXADO E PROTESTADO"},
      {TO::toRetornoInstrucaoRejeitada, "26", "26-INSTRUÇÃO REJEITADA"},
      {TO::toRetornoDadosAlterados, "27", "27-CONFIRMAÇÃO ALTERAÇÃO DADOS"},
      {TO::toRetornoDebitoTarifas, "28", "28-DÉBITO DE TARIFAS/CUSTAS"},
      {TO::toRetornoAlteracaoDadosRejeitados, "30", "30-ALTERAÇÃO DADOS REJEITADA"},
      {TO::toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca, "48",
       "48-CONFIRMAÇÃO INSTR. TRANSFERENCIA DE CARTEIRA"},
      {TO::toRetornoDespesasProtesto, "96", "96-DESPESAS DE PROTESTO"},
      {TO::toRetornoDespesasSustacaoProtesto, "97", "97-DESPESAS DE SUSTAÇÃO DE PROTESTO"},
      {TO::toRetornoDebitoCustasAntecipadas, "98", "98-DESPESAS DE CUSTAS ANTECIPADAS"},
      // Every type not listed reads as the confirmed entry.
      {TO::toRetornoRegistroConfirmado, "02", "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
      {TO::toRetornoRecebimentoInstrucaoConcederDesconto, "02", "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "02", "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
      {TO::toRetornoOutrasOcorrencias, "02", "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
      {TO::toRemessaRegistrar, "02", "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
  };
  // Each type is checked on both its code and its description, and ToString labels the failing
  // type.
  for (const auto& l : kLinhas) {
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCod(l.tipo), l.codigo) << ToString(l.tipo);
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToDescricao(l.tipo), l.descricao) << ToString(l.tipo);
  }
  // Not inverse: 21 reads as the protest instruction, whose code is 19.
  EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCod(boleto.Banco().CodOcorrenciaToTipo(21)), "19");
}

// Motive tables are picked by the occurrence type. Refused, confirmed, instruction rejected and
// data change rejected share the rejection table. A code missing from the chosen table reads as
// "<code> - Outros Motivos", zero-filled to at least two digits (0 gives 00, 100 stays 100). A
// type with no table gives an empty text.
TEST_F(BancoobTest, Motivos) {
  struct Linha {
    TO tipo;
    int codigo;
    const char* descricao;
  };
  const Linha kLinhas[] = {
      // Rejections: four types share the table.
      {TO::toRetornoRegistroRecusado, 0, "Outros Motivos"},
      {TO::toRetornoRegistroRecusado, 1, "Código do Banco Inválido"},
      {TO::toRetornoRegistroRecusado, 7, "Agência/Conta/DV Inválido"},
      {TO::toRetornoRegistroRecusado, 8, "Nosso Número Inválido"},
      {TO::toRetornoRegistroConfirmado, 9, "Nosso Número Duplicado"},
      {TO::toRetornoInstrucaoRejeitada, 10, "Carteira Inválida"},
      {TO::toRetornoAlteracaoDadosRejeitados, 48, "CEP Inválido"},
      {TO::toRetornoRegistroRecusado, 63, "Entrada para Título já Cadastrado"},
      {TO::toRetornoRegistroRecusado, 86, "Seu Número Inválido"},
      {TO::toRetornoRegistroRecusado, 104, "Pagador DDA"},
      {TO::toRetornoRegistroRecusado, 105, "Registro Rejeitado – Título já Liquidado"},
      {TO::toRetornoRegistroRecusado, 109, "Não autoriza pagamento parcial"},
      {TO::toRetornoRegistroRecusado, 201, "Autoriza recebimento parcial"},
      {TO::toRetornoRegistroRecusado, 205, "Valor Mínimo/Percentual Inválido"},
      // 90 and 100 are not listed; a code of three digits keeps them all.
      {TO::toRetornoRegistroRecusado, 90, "90 - Outros Motivos"},
      {TO::toRetornoRegistroRecusado, 100, "100 - Outros Motivos"},
      {TO::toRetornoRegistroRecusado, 206, "206 - Outros Motivos"},
      // Liquidation and write-off channels.
      {TO::toRetornoLiquidado, 1, "Por Saldo"},
      {TO::toRetornoLiquidado, 4, "Compensação Eletrônica"},
      {TO::toRetornoBaixaSimples, 9, "Comandada Banco"},
      {TO::toRetornoBaixaPorProtesto, 14, "Protestado"},
      {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 33, "Liquidação na Internet (Home banking)"},
      {TO::toRetornoTransferenciaCarteira, 37, "Liquidado por meio de Central de Atendimento (Telefone)"},
      {TO::toRetornoLiquidado, 16, "16 - Outros Motivos"},
      {TO::toRetornoLiquidado, 7, "Após Feriado Local"},
      // Tariffs.
      {TO::toRetornoDebitoTarifas, 1, "Tarifa de Extrato de Posição"},
      {TO::toRetornoDebitoTarifas, 7, "Tarifa de Envio de Duplicata ao Pagador"},
      {TO::toRetornoDebitoTarifas, 20, "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
      {TO::toRetornoDebitoTarifas, 21, "21 - Outros Motivos"},
      {TO::toRetornoDebitoTarifas, 0, "00 - Outros Motivos"},
      // Any other type has no motive texts.
      {TO::toRetornoTituloEmSer, 1, ""},
      {TO::toRetornoLiquidadoEmCartorio, 4, ""},
  };
  // The motive code is passed as an int, so codes above 99 need no special handling.
  for (const auto& l : kLinhas)
    EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(l.tipo, l.codigo), l.descricao)
        << ToString(l.tipo) << " " << l.codigo;
}

// Goes through codes 0 to 300 of the rejection table and checks which ones have a text of their
// own.
TEST_F(BancoobTest, TabelaDeRejeicoesCompleta) {
  // 113 rows: 0 to 89, 91 to 99, 101 to 109 and 201 to 205, each with a text
  // of its own that carries no number.
  int linhas = 0;
  // Codes above 205 are walked too, so a row added past the last range would be caught.
  for (int codigo = 0; codigo <= 300; ++codigo) {
    const std::string d = boleto.Banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, codigo);
    // The ranges count 90 + 9 + 9 + 5 = 113 codes, which gives the total checked at the end.
    const bool listado = (codigo <= 89) || (codigo >= 91 && codigo <= 99) || (codigo >= 101 && codigo <= 109) ||
                         (codigo >= 201 && codigo <= 205);
    // A listed code has no fallback text. Code 0 is listed, but its own text is "Outros Motivos",
    // so it is excused from that check.
    EXPECT_EQ(d.find("Outros Motivos") == std::string::npos || codigo == 0, listado) << codigo << " " << d;
    if (!listado) continue;
    ++linhas;
    EXPECT_FALSE(d.empty()) << codigo;
    // No listed text carries a digit, which sets it apart from the fallback form that starts with
    // the code.
    EXPECT_EQ(d.find_first_of("0123456789"), std::string::npos) << codigo << " " << d;
  }
  // 113 rows, so a row lost or added by mistake changes the count.
  EXPECT_EQ(linhas, 113);
}

// Remittance codes read back into types. 1, 7 and 99 are not in the table and all read as the
// register instruction.
TEST_F(BancoobTest, CodigoDeRemessaParaTipo) {
  const std::pair<int, TO> kLinhas[] = {
      {2, TO::toRemessaBaixar},
      {4, TO::toRemessaConcederAbatimento},
      {5, TO::toRemessaCancelarAbatimento},
      {6, TO::toRemessaAlterarVencimento},
      {8, TO::toRemessaAlterarNumeroControle},
      {9, TO::toRemessaProtestar},
      {10, TO::toRemessaCancelarInstrucaoProtestoBaixa},
      {11, TO::toRemessaDispensarJuros},
      {12, TO::toRemessaAlterarDadosPagador},
      {31, TO::toRemessaOutrasOcorrencias},
      {34, TO::toRemessaBaixaporPagtoDiretoCedente},
      {1, TO::toRemessaRegistrar},
      {7, TO::toRemessaRegistrar},
      {99, TO::toRemessaRegistrar},
  };
  // Only this direction is Sicoob's: the reverse is inherited and gives "01" for every type.
  for (const auto& [codigo, tipo] : kLinhas)
    EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(codigo), tipo) << codigo;
  // The reverse is the base's "01" for every type.
  EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(TO::toRemessaBaixar), "01");
}

// The movement code differs by layout, so one type can have two codes, for example DispensarJuros
// with 13 in CNAB 240 and 11 in CNAB 400. Types a layout lacks fall back to "01": discounts, fines
// and time limits in 400, and control-number change, direct payment and protest suspension in 240.
TEST_F(BancoobTest, CodigosDeMovimento) {
  struct Linha {
    TO tipo;
    const char* cnab240;
    const char* cnab400;
  };
  const Linha kLinhas[] = {
      {TO::toRemessaRegistrar, "01", "01"},
      {TO::toRemessaBaixar, "02", "02"},
      {TO::toRemessaConcederAbatimento, "04", "04"},
      {TO::toRemessaCancelarAbatimento, "05", "05"},
      {TO::toRemessaAlterarVencimento, "06", "06"},
      {TO::toRemessaConcederDesconto, "07", "01"},
      {TO::toRemessaCancelarDesconto, "08", "01"},
      {TO::toRemessaAlterarNumeroControle, "01", "08"},
      {TO::toRemessaProtestar, "09", "09"},
      {TO::toRemessaCancelarInstrucaoProtestoBaixa, "10", "10"},
      {TO::toRemessaCancelarInstrucaoProtesto, "11", "01"},
      {TO::toRemessaAlterarJurosMora, "12", "01"},
      {TO::toRemessaDispensarJuros, "13", "11"},
      {TO::toRemessaAlterarMulta, "14", "01"},
      {TO::toRemessaDispensarMulta, "15", "01"},
      {TO::toRemessaAlterarPrazoLimiteRecebimento, "19", "01"},
      {TO::toRemessaDispensarPrazoLimiteRecebimento, "20", "01"},
      {TO::toRemessaAlterarDadosPagador, "23", "12"},
      {TO::toRemessaOutrasOcorrencias, "31", "31"},
      {TO::toRemessaAlterarOutrosDados, "31", "31"},
      {TO::toRemessaBaixaporPagtoDiretoCedente, "01", "34"},
      {TO::toRemessaSustarProtesto, "01", "01"},
  };
  // Both methods are static on TBolBancoob and need no component or beneficiary.
  for (const auto& l : kLinhas) {
    EXPECT_EQ(TBolBancoob::CodigoMovimento240(l.tipo), l.cnab240) << ToString(l.tipo);
    EXPECT_EQ(TBolBancoob::CodigoMovimento400(l.tipo), l.cnab400) << ToString(l.tipo);
  }
}

}  // namespace
