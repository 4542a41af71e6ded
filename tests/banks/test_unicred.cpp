// Unicred do Brasil (136): construction, the "nosso número" check digit
// (exhaustively against an independent modulo-11 routine), the barcode and
// digitable line of a worked example, the printed "nosso número", the codes
// of the CNAB 240 detail, the remittance commands of both layouts, the
// return occurrences, the movement complements and the liquidation channels.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "test_unicred_comum.h"

namespace {

using namespace bol;
using namespace unicred_teste;
using TO = TBolTipoOcorrencia;
using UnicredTeste = UnicredFixture;

// ===========================================================================
// Construction

TEST_F(UnicredTeste, Construcao) {
  // Besides the fixed sizes, the layout versions and the accepted code sets below, the last check
  // shows that the static lookup by bank number, 136, gives back the collection type this bank
  // belongs to.
  TBolBancoUnicredES& u = Unicred();  // the factory builds bank 136's class
  EXPECT_EQ(u.Numero(), 136);
  EXPECT_EQ(u.Digito(), 8);
  EXPECT_EQ(u.Nome(), "UNICRED DO BRASIL");
  EXPECT_EQ(u.TamanhoMaximoNossoNum(), 10);
  EXPECT_EQ(u.TamanhoAgencia(), 4);
  EXPECT_EQ(u.TamanhoConta(), 10);
  EXPECT_EQ(u.TamanhoCarteira(), 2);
  EXPECT_EQ(u.TamanhoNumeroDocumento(), 15);
  EXPECT_EQ(u.CodParametroMovimento(), "000");
  EXPECT_EQ(u.CodigosMoraAceitos(), "125");
  EXPECT_EQ(u.CodigosGeracaoAceitos(), "0123456789");
  EXPECT_EQ(u.ModuloMultiplicadorInicial(), 0);
  EXPECT_EQ(u.ModuloMultiplicadorFinal(), 9);
  EXPECT_EQ(u.LayoutVersaoArquivo(), 85);
  EXPECT_EQ(u.LayoutVersaoLote(), 44);
  EXPECT_EQ(u.DensidadeGravacao(), "");
  EXPECT_EQ(u.NumeroCorrespondente(), 0);
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(136), TBolTipoCobranca::cobUnicredES);
}

TEST_F(UnicredTeste, CodigoMoraSoOsAceitos) {
  TBolTitulo& t = Titulo();
  for (const char* aceito : {"1", "2", "5"}) {
    t.SetCodigoMora(aceito);
    EXPECT_EQ(t.CodigoMora(), aceito);
  }
  // Mensagem runs the call and yields the text it fails with; code 3 is not among the accepted
  // "125".
  EXPECT_EQ(Mensagem([&] { t.SetCodigoMora("3"); }), "Código de Mora/Juros informado não é permitido para este banco!");
  // The refused code leaves the title as the loop left it: "5", the last accepted value, so the
  // loop's order decides what this line expects.
  EXPECT_EQ(t.CodigoMora(), "5");
}

// ===========================================================================
// "Nosso número"

// Weights 2 to 9 from the rightmost digit; 11 minus the remainder, and 0 for
// remainders 0 and 1. Written apart from the layout.
int DigitoIndependente(const std::string& nosso) {
  // Worked examples: "0000012345" weighs 5×2+4×3+3×4+2×5+1×6 = 50, 50 % 11 = 6, digit 11−6 = 5;
  // "0000000001" gives 2, so 9; "0000000005" gives 10, so 1.
  int soma = 0, peso = 2;
  for (auto i = nosso.rbegin(); i != nosso.rend(); ++i) {
    soma += (*i - '0') * peso;
    // The weight climbs 2, 3, …, 9 and wraps back to 2, so an eleventh digit from the right would
    // weigh 4 again.
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  // Remainders 0 and 1 both give 0 ("0000000006": 12 % 11 = 1); a remainder of 2 gives the largest
  // digit, 9, so the result always stays one decimal digit.
  return resto <= 1 ? 0 : 11 - resto;
}

TEST_F(UnicredTeste, DigitoDoNossoNumero) {
  // The rows trace each branch of the rule above: 9 from remainder 2, 5 from remainder 6, 1 from
  // remainder 10, and 0 from remainder 1.
  const struct {
    const char* nosso;
    const char* digito;
  } casos[] = {{"0000000001", "9"}, {"0000012345", "5"}, {"0000000005", "1"}, {"0000000006", "0"}};
  TBolTitulo& t = Titulo();
  for (const auto& c : casos) {
    t.SetNossoNumero(c.nosso);
    EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), c.digito) << c.nosso;
  }
  // The carteira is not weighed.
  t.SetCarteira("99");
  // A short number gives the same digit as "0000012345", so zeros on the left weigh nothing, and
  // the changed carteira does not move it either.
  t.SetNossoNumero("12345");
  EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), "5");
}

TEST_F(UnicredTeste, DigitoDoNossoNumeroContraFormulaIndependente) {
  TBolTitulo& t = Titulo();
  // One hundred thousand numbers compared with the independent routine; ASSERT stops at the first
  // mismatch instead of reporting thousands.
  for (int n = 0; n < 100000; ++n) {
    // Multiplying by 7919 spreads the numbers over varied digits; the largest product, 99999×7919
    // = 791892081, stays below 10^10, and padding makes every one ten digits long like a stored
    // "nosso número".
    const std::string nosso = PadLeft(IntToStr(n * 7919LL % 10000000000LL), 10, '0');
    t.SetNossoNumero(nosso);
    ASSERT_EQ(boleto.Banco().CalcularDigitoVerificador(t), IntToStr(DigitoIndependente(nosso))) << nosso;
  }
}

TEST_F(UnicredTeste, NossoNumeroImpresso) {
  TBolTitulo& t = Titulo();
  // The fixture's title holds "nosso número" 12345: printed padded to the ten digits of
  // TamanhoMaximoNossoNum, a dash, then its check digit 5 as traced above.
  EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), "0000012345-5");
  // Eleven digits exceed the maximum of ten, so the setter refuses them.
  EXPECT_EQ(Mensagem([&] { t.SetNossoNumero("12345678901"); }), "Tamanho Máximo do Nosso Número é: 10");
}

// ===========================================================================
// Barcode: agency 1234, account 0000123456 + digit 7 (its last ten:
// 0001234567), "nosso número" 0000012345-5, due 10/03/2025 (factor 1016),
// 123.45. Check digits worked out by hand from the modulo rules.

TEST_F(UnicredTeste, CodigoDeBarras) {
  TBolTitulo& t = Titulo();
  // The 25-digit free field is agency 1234, account 0001234567, "nosso número" 0000012345 and its
  // digit 5; the 44-digit barcode is bank 136, currency 9, general check digit 5, factor 1016,
  // value 0000012345, then that field; the digitable line regroups the same digits with their
  // field check digits.
  ConferirCodigoDeBarras(boleto, t, "1234000123456700000123455", "13695101600000123451234000123456700000123455",
                         "13691.23409 00123.456709 00001.234558 5 10160000012345", "exemplo");
}

TEST_F(UnicredTeste, CodigoDeBarrasRecusaAgenciaLonga) {
  TBolTitulo& t = Titulo();
  Cedente().SetAgencia("12-345");  // not a number: kept as given
  // The message quotes the digits the agency holds, 12345, five of them, which exceed
  // TamanhoAgencia's 4.
  EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }),
            "Agência: o valor 12345 não cabe em 4 dígitos");
  // Here the digits are 01234; the leading zero does not count, so 1234 fits and opens the free
  // field.
  Cedente().SetAgencia("0-1234");  // a zero on the left is not a digit of the number
  EXPECT_EQ(Unicred().DefineCampoLivreCodigoBarras(t).substr(0, 4), "1234");
}

// ===========================================================================
// Codes of the CNAB 240 detail

TEST_F(UnicredTeste, CodigosDoDetalhe240) {
  TBolTitulo& t = Titulo();
  const struct {
    TBolCodigoJuros juros;
    const char* codigo;
  } juros[] = {{TBolCodigoJuros::cjValorDia, "1"},   {TBolCodigoJuros::cjTaxaMensal, "2"},
               {TBolCodigoJuros::cjTaxaDiaria, "4"}, {TBolCodigoJuros::cjIsento, "5"},
               {TBolCodigoJuros::cjValorMensal, "5"}};
  // Two kinds share a code: cjIsento and cjValorMensal both come out as "5", so the mapping cannot
  // be read back one to one.
  for (const auto& c : juros) {
    t.CodigoMoraJuros = c.juros;
    EXPECT_EQ(Unicred().DefineCodigoMoraJuros(t), c.codigo) << ToString(c.juros);
  }
  const struct {
    TBolCodigoDesconto desconto;
    const char* codigo;
  } descontos[] = {{TBolCodigoDesconto::cdSemDesconto, "0"},
                   {TBolCodigoDesconto::cdValorFixo, "1"},
                   {TBolCodigoDesconto::cdPercentual, "1"}};
  // Fixed value and percentage discounts both map to "1"; only the absence of a discount gives
  // "0".
  for (const auto& c : descontos) {
    t.CodigoDesconto = c.desconto;
    EXPECT_EQ(Unicred().DefineCodigoDesconto(t), c.codigo) << ToString(c.desconto);
  }
  const struct {
    TBolCodigoMulta multa;
    const char* codigo;
  } multas[] = {{TBolCodigoMulta::cmValorFixo, "1"}, {TBolCodigoMulta::cmPercentual, "2"}, {TBolCodigoMulta::cmIsento, "3"}};
  for (const auto& c : multas) {
    t.CodigoMulta = c.multa;
    EXPECT_EQ(Unicred().DefineCodigoMulta(t), c.codigo) << ToString(c.multa);
  }
  using CN = TBolCodigoNegativacao;
  const struct {
    CN negativacao;
    const char* codigo;
  } protestos[] = {{CN::cnNenhum, "0"},         {CN::cnProtestarCorrido, "1"}, {CN::cnProtestarUteis, "2"},
                   {CN::cnNaoProtestar, "3"},   {CN::cnNegativar, "4"},        {CN::cnNegativarUteis, "5"},
                   {CN::cnNaoNegativar, "6"},   {CN::cnCancelamento, "0"}};
  // cnCancelamento writes "0", the same code as cnNenhum.
  for (const auto& c : protestos) {
    t.CodigoNegativacao = c.negativacao;
    EXPECT_EQ(Unicred().DefineCodigoProtesto(t), c.codigo) << ToString(c.negativacao);
  }
}

// ===========================================================================
// Remittance commands

TEST_F(UnicredTeste, ComandosDeRemessa) {
  // The same command can have different codes in each layout: sustaining a protest and keeping the
  // title in the portfolio is "11" in CNAB 400 but "01" in CNAB 240, while cancelling the protest
  // instruction is the reverse. A command a layout has no code for falls back to "01", the
  // register code.
  const struct {
    TO tipo;
    const char* cod400;
    const char* cod240;
  } casos[] = {
      {TO::toRemessaRegistrar, "01", "01"},
      {TO::toRemessaBaixar, "02", "02"},
      {TO::toRemessaConcederAbatimento, "04", "04"},
      {TO::toRemessaCancelarAbatimento, "05", "05"},
      {TO::toRemessaAlterarVencimento, "06", "06"},
      {TO::toRemessaProtestar, "09", "09"},
      {TO::toRemessaSustarProtestoManterCarteira, "11", "01"},
      {TO::toRemessaCancelarInstrucaoProtesto, "01", "11"},
      {TO::toRemessaAlterarSeuNumero, "22", "01"},
      {TO::toRemessaAlterarControleParticipante, "01", "22"},
      {TO::toRemessaAlterarDadosPagador, "23", "23"},
      {TO::toRemessaSustarProtestoBaixarTitulo, "25", "01"},
      {TO::toRemessaCancelarInstrucaoProtestoBaixa, "01", "25"},
      {TO::toRemessaProtestoAutomatico, "26", "01"},
      {TO::toRemessaAlterarStatusDesconto, "40", "01"},
      {TO::toRemessaConcederDesconto, "01", "01"},
  };
  for (const auto& c : casos) {
    // The code depends on boleto.LayoutRemessa at the moment of the call, so the layout is set
    // before each lookup.
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(c.tipo), c.cod400) << ToString(c.tipo);
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(c.tipo), c.cod240) << ToString(c.tipo);
  }
}

// ===========================================================================
// Return occurrences

TEST_F(UnicredTeste, OcorrenciasDeRetorno) {
  const struct {
    int codigo;
    TO tipo;
    const char* texto;
  } casos[] = {
      {1, TO::toRetornoLiquidadoEmCartorio, "01-Título Protestado Pago em Cartório"},
      {2, TO::toRetornoRegistroConfirmado, "02-Instrução Confirmada"},
      {3, TO::toRetornoInstrucaoRejeitada, "03-Instrução Rejeitada"},
      {4, TO::toRetornoSustadoJudicial, "04-Título protestado sustado judicialmente"},
      {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
      {7, TO::toRetornoLiquidadoEmCartorioEmCondicionalComChequeDoDevedor,
       "07-Título Liquidado em Cartório Com Cheque do Próprio Devedor"},
      {8, TO::toRetornoProtestoSustadoDefinitivo, "08-Título Protestado Sustado Judicialmente em Definitivo"},
      {9, TO::toRetornoLiquidadoTituloDescontado, "09-Liquidação de Título Descontado"},
      {10, TO::toRetornoProtestado, "10-Protesto Solicitado"},
      {11, TO::toRetornoProtestadoEmCartorio, "11-Protesto em Cartório"},
      {12, TO::toRetornoSustacaoSolicitada, "12-Sustação Solicitada"},
      {13, TO::toRetornoTituloDescontado, "13-Título Utilizado Como Garantia em Operação de Desconto"},
      {14, TO::toRetornoTituloDescontavel, "14-Título Com Desistência de Garantia em Operação de Desconto"},
  };
  TBolBanco& b = boleto.Banco();
  for (const auto& c : casos) {
    EXPECT_EQ(b.CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
    // Going back from kind to code pads to two digits, so 6 becomes "06".
    EXPECT_EQ(b.TipoOcorrenciaToCod(c.tipo), PadLeft(IntToStr(c.codigo), 2, '0')) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(c.tipo), c.texto) << c.codigo;
  }
  // A code without a row is another occurrence, whose code is "02".
  for (int codigo : {0, 5, 15, 99}) EXPECT_EQ(b.CodOcorrenciaToTipo(codigo), TO::toRetornoOutrasOcorrencias) << codigo;
  // The catch-all kind shares code and description with the confirmed instruction, row 2.
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoOutrasOcorrencias), "02");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Instrução Confirmada");
  // A simple write-off has no row of its own and also answers "02".
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoBaixaSimples), "02");
}

TEST_F(UnicredTeste, ComandosLidosNoRetorno) {
  const struct {
    int codigo;
    TO tipo;
    const char* texto;
  } casos[] = {
      {2, TO::toRemessaBaixar, "02-Pedido de Baixa"},
      {4, TO::toRemessaConcederAbatimento, "04-Concessão de Abatimento"},
      {5, TO::toRemessaCancelarAbatimento, "05-Cancelamento de Abatimento concedido"},
      {6, TO::toRemessaAlterarVencimento, "06-Alteração de vencimento"},
      {9, TO::toRemessaProtestar, "09-Pedido de protesto"},
      {11, TO::toRemessaSustarProtestoManterCarteira, "11-Sustar protesto e manter em carteira"},
      {22, TO::toRemessaAlterarSeuNumero, "22-Alteração do seu número"},
      {23, TO::toRemessaAlterarDadosPagador, "23-Alteração de dados do pagador"},
      {25, TO::toRemessaSustarProtestoBaixarTitulo, "25-Sustar protesto e baixar título"},
      {26, TO::toRemessaProtestoAutomatico, "26-Protesto automático"},
      {40, TO::toRemessaAlterarStatusDesconto, "40-Alteração de status desconto"},
  };
  TBolBanco& b = boleto.Banco();
  // Command codes are read in the CNAB 400 numbering, the one listed in the rows below.
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  for (const auto& c : casos) {
    EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(c.codigo), c.tipo) << c.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(c.tipo), c.texto) << c.codigo;
  }
  // Code 1, the register command's own number, falls into this default along with codes that have
  // no row.
  for (int codigo : {0, 1, 3, 10, 99}) EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(codigo), TO::toRemessaRegistrar) << codigo;
  // A command without a CNAB 400 code of its own reads as the confirmed one.
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRemessaCancelarInstrucaoProtesto), "02-Instrução Confirmada");
}

// ===========================================================================
// Movement complements and liquidation channels

// Every row of the bank's table of complement codes, as transcribed from
// its return manual (tests/fixtures/136/complementos.tsv: the code as the
// file writes it, the separator the manual prints, the text), read back
// through CodComplementoMovimento; and the codes that have no row.
TEST_F(UnicredTeste, TabelaDeComplementosDoBanco) {
  // Each line of the fixture is code, tab, separator, tab, text; blank lines, lines starting with
  // '#' and the header line starting "code\t" are skipped.
  std::istringstream tabela(LerBytes(Fixture("complementos.tsv")));
  std::set<std::string> codigos;
  int linhas = 0;
  for (std::string linha; std::getline(tabela, linha);) {
    if (linha.empty() || linha[0] == '#' || linha.rfind("code\t", 0) == 0) continue;
    const std::size_t a = linha.find('\t');
    const std::size_t b = linha.find('\t', a + 1);
    // A line with a single tab, or none (then a is npos, a + 1 wraps to 0 and the search finds
    // nothing), leaves b at npos and stops the test here.
    ASSERT_NE(b, std::string::npos) << linha;
    const std::string codigo = linha.substr(0, a);
    const std::string separador = linha.substr(a + 1, b - a - 1);
    // The manual prints either a hyphen or an en dash, and the lookup must give back the one the
    // row has.
    ASSERT_TRUE(separador == "-" || separador == "–") << linha;
    EXPECT_EQ(TBolBancoUnicredES::CodComplementoMovimento(codigo),
              codigo + " " + separador + " " + linha.substr(b + 1))
        << linha;
    codigos.insert(codigo);
    ++linhas;
  }
  // The count is of data lines, not of distinct codes: a duplicated code would still count twice
  // here but only once in the set.
  EXPECT_EQ(linhas, 157);
  // The three codes newer than the rest of the table are among them.
  for (const char* novo : {"49", "I0", "PX"}) EXPECT_TRUE(codigos.count(novo)) << novo;

  // Any other code a file could hold has no row: nothing is said of it.
  for (int n = 0; n <= 999; ++n) {
    // Numbers below 100 are spelled with two digits ("07") and larger ones as they are ("101"),
    // the way the table writes them; every spelling not in the table must give an empty text.
    const std::string codigo = n < 100 ? PadLeft(IntToStr(n), 2, '0') : IntToStr(n);
    if (!codigos.count(codigo)) {
      EXPECT_EQ(TBolBancoUnicredES::CodComplementoMovimento(codigo), "") << codigo;
    }
  }
  for (char l = 'A'; l <= 'Z'; ++l)
    for (const std::string resto : {"", "0", "1", "5", "9", "10", "25", "26", "X"}) {
      // Letter codes tried are a letter alone or followed by one of a few digit and letter
      // endings, again only those the table lacks.
      const std::string codigo = std::string(1, l) + resto;
      if (!codigos.count(codigo)) {
        EXPECT_EQ(TBolBancoUnicredES::CodComplementoMovimento(codigo), "") << codigo;
      }
    }
}

// A code written otherwise than the table writes it: a number is its row
// (with the code as the table writes it), a number below 1 has none.
TEST_F(UnicredTeste, CodigoDeComplementoEscritoDeOutraForma) {
  // A purely numeric code is looked up by its value and answered with the table's spelling: "1"
  // reads as "01", "008" as "08", "0101" as "101". Empty, zero, lower-case and space-led codes
  // have no row.
  const struct {
    const char* codigo;
    const char* texto;
  } casos[] = {
      {"1", "01 - Código do Banco Inválido"},
      {"008", "08 - Nosso Número Inválido"},
      {"0101", "101 - Data da apresentação inferior à data de vencimento"},
      {"", ""},
      {"0", ""},
      {"000", ""},
      {"a5", ""},
      {" A5", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(TBolBancoUnicredES::CodComplementoMovimento(c.codigo), c.texto) << c.codigo;
}

TEST_F(UnicredTeste, CanaisDeLiquidacao) {
  const struct {
    int codigo;
    const char* texto;
  } casos[] = {
      {0, "000 Sem informação relevante"}, {161, "161 Internet Banking"}, {162, "162 ATM"},
      {163, "163 Caixa"},                  {164, "164 Retaguarda"},       {165, "165 Monitor de TED"},
      {166, "166 Compe"},                  {167, "167 DDA"},              {168, "168 Banco Correspondente"},
      {190, "190 Lotérica"},               {234, "234 Agendamento"},      {268, "268 Mobile"},
      {308, "308 Cartório"},               {333, "333 Pix"},              {1, ""},
      {169, ""},                           {999, ""},
  };
  // Liquidation channels print a three-digit code, a space and the name, with no dash; 0 has the
  // "no relevant information" row, and codes outside the list, such as 1, 169 or 999, give an
  // empty text.
  for (const auto& c : casos) EXPECT_EQ(TBolBancoUnicredES::CodigoLiquidacaoDescricao(c.codigo), c.texto) << c.codigo;
}

}  // namespace
