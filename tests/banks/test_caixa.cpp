// Caixa (104): construction values, modality prefix, the 17-digit "nosso
// número" and its check digit, the beneficiary code and its check digit, free
// field, barcode, digitable line, printed fields, and the occurrence, motive,
// liquidation and remittance-command tables.
#include <gtest/gtest.h>

#include <string>

#include "test_caixa_comum.h"

namespace {

using namespace bol;
using namespace caixa_teste;
using TO = TBolTipoOcorrencia;
using CaixaTest = CaixaFixture;

// The bank's check digit, written here from its description: weights 9, 8,
// ... 2 from the rightmost digit, then 9 again; the digit is the weighted sum
// modulo 11, and a remainder of 10 is written 0.
char DigitoCaixa(const std::string& s) {
  // Walks the digits from the right. Non-digit characters are not filtered, so callers pass only
  // digit strings. For "14000000000000001" the weights run 9 to 2 twice and then 9, giving 1 x 9 +
  // 4 x 2 + 1 x 9 = 26, and 26 mod 11 = 4.
  int soma = 0;
  int peso = 9;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    // Weights cycle 9, 8, ..., 2 and then restart at 9, so strings longer than eight digits reuse
    // the weights.
    peso = peso == 2 ? 9 : peso - 1;
  }
  const int resto = soma % 11;
  // Remainders 0 and 10 both give '0'. The other remainders are the digit itself, with no
  // subtraction from 11: 89 mod 11 = 1 gives '1'.
  return resto == 10 ? '0' : static_cast<char>('0' + resto);
}

// Pins the bank's fixed parameters right after the fixture builds it, including the empty counters
// and the zero total before any remittance.
TEST_F(CaixaTest, ValoresDeConstrucao) {
  TBolCaixaEconomica& b = Caixa();
  EXPECT_EQ(b.Numero(), 104);
  EXPECT_EQ(b.Digito(), 0);
  EXPECT_EQ(b.Nome(), "Caixa Economica Federal");
  EXPECT_EQ(b.TamanhoAgencia(), 5);
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 15);
  EXPECT_EQ(b.TamanhoCarteira(), 2);
  EXPECT_EQ(b.TamanhoConta(), 10);
  EXPECT_EQ(b.TamanhoNumeroDocumento(), 15);
  EXPECT_EQ(b.LayoutVersaoArquivo(), 50);
  EXPECT_EQ(b.LayoutVersaoLote(), 30);
  EXPECT_EQ(b.CodigosMoraAceitos(), "123");
  EXPECT_EQ(b.CodigosGeracaoAceitos(), "0123456789");
  EXPECT_EQ(b.CasasDecimaisMoraJuros(), 2);
  EXPECT_EQ(b.NumeroCorrespondente(), 0);
  EXPECT_EQ(b.QtRegLote(), 0);
  EXPECT_EQ(b.ValorTotalDocs(), Money());
  // Exactly one guidance text. Only its opening is pinned, so whatever follows the ombudsman
  // number is free to change.
  ASSERT_EQ(b.OrientacoesBanco().size(), 1u);
  const std::string& orientacao = b.OrientacoesBanco()[0];
  EXPECT_TRUE(StartsWith(orientacao,
                         "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
                         "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
                         "Ouvidoria: 0800 725 7474 - "))
      << orientacao;
  // Read through the boleto's generic bank reference rather than the Caixa accessor, so the value
  // must be visible through that path too.
  EXPECT_EQ(boleto.Banco().LocalPagamento(), "Preferencialmente nas Casas Lotéricas até o valor limite");
  // For "RG" the computed maximum equals the fixed maximum of 15 checked above.
  EXPECT_EQ(b.CalcularTamMaximoNossoNumero("RG"), 15);
}

// The beneficiary-code mode follows the file and lot layout versions set through Versoes. Among
// these pairs, seven-digit mode holds only for 107/67 together or for file version 7 with any lot.
// Either 107 or 67 alone stays in six-digit mode.
TEST_F(CaixaTest, ModoDoCodigoDoCedente) {
  struct Caso {
    int arquivo, lote;
    bool sete;
  };
  // The file version 7 cases show that the lot version is ignored there, since lots 0 and 67 both
  // give seven digits.
  const Caso casos[] = {{50, 30, false},  {101, 60, false}, {107, 67, true}, {107, 60, false},
                        {101, 67, false}, {7, 0, true},     {7, 67, true}};
  for (const Caso& c : casos) {
    Versoes(c.arquivo, c.lote);
    EXPECT_EQ(Caixa().Modo7Digitos(), c.sete) << c.arquivo << "/" << c.lote;
  }
}

// ---------------------------------------------------------------------------
// Modality, "nosso número", check digits

TEST_F(CaixaTest, PrefixoENossoNumeroCompleto) {
  // The first prefix digit comes from the carteira (RG 1, SR 2). The second comes from who sends
  // the document: the beneficiary gives 4, and the bank, with or without e-mail, gives 1.
  struct Caso {
    const char* carteira;
    TBolCarteiraEnvio envio;
    const char* prefixo;
    int modalidade;
    const char* completo;
  };
  const Caso casos[] = {
      {"RG", TBolCarteiraEnvio::tceCedente, "14", 14, "14000000000000001"},
      {"RG", TBolCarteiraEnvio::tceBanco, "11", 11, "11000000000000001"},
      {"RG", TBolCarteiraEnvio::tceBancoEmail, "11", 11, "11000000000000001"},
      {"SR", TBolCarteiraEnvio::tceCedente, "24", 24, "24000000000000001"},
      {"SR", TBolCarteiraEnvio::tceBanco, "21", 21, "21000000000000001"},
  };
  // The full number is the two-digit prefix followed by the nosso número zero-padded to 15, which
  // makes 17 digits. The numeric modality equals the prefix read as an integer.
  for (const Caso& c : casos) {
    TBolTitulo& t = Titulo(c.carteira, "1", c.envio);
    EXPECT_EQ(Caixa().MontarPrefixoNossoNumero(t), c.prefixo) << c.carteira << " " << ToString(c.envio);
    EXPECT_EQ(Caixa().CodigoModalidadeCarteira(c.carteira, t), c.modalidade) << c.carteira;
    EXPECT_EQ(Caixa().FormatarNossoNumeroCompleto(t), c.completo) << c.carteira;
  }
  // The beneficiary's Modalidade plays no part.
  Cedente().Modalidade = "99";
  // A 15-digit nosso número fills the padded part exactly, and the beneficiary's Modalidade of
  // "99" still yields prefix 14.
  EXPECT_EQ(Caixa().FormatarNossoNumeroCompleto(Titulo("RG", "123456789012345")), "14123456789012345");
}

TEST_F(CaixaTest, DigitoDoNossoNumero) {
  struct Caso {
    const char* nome;
    const char* carteira;
    TBolCarteiraEnvio envio;
    const char* nosso;
    const char* digito;
    const char* impresso;
  };
  // Each digit here matches DigitoCaixa on the 17-digit number. For "9" the sum is 81 + 8 + 9 =
  // 98, whose remainder is 10, written 0. For "3" the sum is 27 + 17 = 44, remainder 0.
  const Caso casos[] = {
      // Weighted sum 26: 1 x 9 + 4 x 2 + 1 x 9.
      {"exemplo do banco", "RG", TBolCarteiraEnvio::tceCedente, "1", "4", "14000000000000001-4"},
      {"resto 10 vale 0", "RG", TBolCarteiraEnvio::tceCedente, "9", "0", "14000000000000009-0"},
      {"resto 0", "RG", TBolCarteiraEnvio::tceCedente, "3", "0", "14000000000000003-0"},
      {"resto 1 vale 1", "RG", TBolCarteiraEnvio::tceCedente, "8", "1", "14000000000000008-1"},
      {"emitido pelo banco", "RG", TBolCarteiraEnvio::tceBanco, "1", "9", "11000000000000001-9"},
      {"sem registro", "SR", TBolCarteiraEnvio::tceCedente, "1", "2", "24000000000000001-2"},
      {"quinze dígitos", "SR", TBolCarteiraEnvio::tceBanco, "987654321", "4", "21000000987654321-4"},
  };
  for (const Caso& c : casos) {
    TBolTitulo& t = Titulo(c.carteira, c.nosso, c.envio);
    EXPECT_EQ(Caixa().CalcularDigitoVerificador(t), c.digito) << c.nome;
    // The printed field is the 17-digit number, a hyphen and the check digit. "11...1" gives 9 + 2
    // + 9 = 20, so the digit is 9.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), c.impresso) << c.nome;
  }
}

// The whole small domain of the first numbers of each modality, against the
// description's formula.
TEST_F(CaixaTest, DigitoDoNossoNumeroContraAFormula) {
  // Cross-checks the bank's check digit against the local formula for all four RG/SR sender
  // combinations.
  struct Modalidade {
    const char* carteira;
    TBolCarteiraEnvio envio;
    const char* prefixo;
  };
  const Modalidade modalidades[] = {{"RG", TBolCarteiraEnvio::tceCedente, "14"},
                                    {"RG", TBolCarteiraEnvio::tceBanco, "11"},
                                    {"SR", TBolCarteiraEnvio::tceCedente, "24"},
                                    {"SR", TBolCarteiraEnvio::tceBanco, "21"}};
  // One título is reused and only its carteira, sender and number change, so every state comes
  // through setters rather than the fixture helper.
  TBolTitulo& t = Titulo();
  for (const Modalidade& m : modalidades) {
    t.SetCarteira(m.carteira);
    t.CarteiraEnvio = m.envio;
    // n * 7919 + n is n * 7920, from 0 up to 23,752,080 at n = 2999. That stays at eight digits,
    // well within the 15-digit field, and n = 0 gives "0", padded to 15 zeros.
    for (int n = 0; n < 3000; ++n) {
      const std::string numero = std::to_string(n * 7919 + n);
      t.SetNossoNumero(numero);
      const std::string completo = m.prefixo + PadLeft(numero, 15, '0');
      // ASSERT stops the test at the first mismatch, so a broken formula reports a single case
      // instead of 12,000.
      ASSERT_EQ(Caixa().CalcularDigitoVerificador(t), std::string(1, DigitoCaixa(completo))) << completo;
    }
  }
}

// The beneficiary-code digit uses the same weights and remainder as DigitoCaixa. The code is
// padded to six digits in six-digit mode and taken as seven digits in seven-digit mode.
TEST_F(CaixaTest, DigitoDoCodigoDoCedente) {
  struct Caso {
    const char* codigo;
    int arquivo, lote;
    const char* digito;
    const char* impresso;
  };
  // For 123456: 6x9 + 5x8 + 4x7 + 3x6 + 2x5 + 1x4 = 154, and 154 mod 11 = 0. For 1234567 in
  // seven-digit mode the sum is 196, remainder 9.
  const Caso casos[] = {
      {"123456", 101, 60, "0", "1234/123456-0"},  // weighted sum 154
      {"654321", 101, 60, "9", "1234/654321-9"},
      {"1", 101, 60, "9", "1234/1-9"},  // over 000001
      {"1234567", 107, 67, "9", "1234/1234567-9"},
      {"7654321", 107, 67, "8", "1234/7654321-8"},
      // Six-digit mode cuts a seven-character code to its first six; the
      // printed code keeps the code as stored.
      {"1234567", 101, 60, "0", "1234/1234567-0"},
  };
  // Code and versions are set before Titulo() is fetched, so the mode each case reads is that
  // case's own.
  for (const Caso& c : casos) {
    Cedente().CodigoCedente = c.codigo;
    Versoes(c.arquivo, c.lote);
    const TBolTitulo& t = Titulo();
    EXPECT_EQ(Caixa().CalcularDVCedente(t), c.digito) << c.codigo;
    // The printed field is "1234/", the code exactly as stored, a hyphen and the digit. It is not
    // padded: "1" prints as "1234/1-9".
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), c.impresso) << c.codigo;
  }
}

// ---------------------------------------------------------------------------
// Barcode and digitable line

TEST_F(CaixaTest, CodigoDeBarrasELinhaDigitavel) {
  // Each case gives the beneficiary code, layout versions, carteira, sender, nosso número, due
  // date and value in cents, together with the 25-digit free field, 44-digit barcode and digitable
  // line they must produce.
  struct Caso {
    const char* nome;
    const char* codigo;
    int arquivo, lote;
    const char* carteira;
    TBolCarteiraEnvio envio;
    const char* nosso;
    TDate vencimento;
    int64_t centavos;
    const char* livre;
    const char* barras;
    const char* linha;
  };
  // Free field in six-digit mode: code, code digit, number digits 3-5, prefix digit 1, digits 6-8,
  // prefix digit 2, digits 9-17, final digit. For 123456 this reads
  // 123456|0|000|1|000|4|000000001|3. Seven-digit mode drops the code digit to make room:
  // 1234567|000|1|000|4|000000001|4.
  const Caso casos[] = {
      {"exemplo do banco, código de seis dígitos", "123456", 101, 60, "RG", TBolCarteiraEnvio::tceCedente,
       "1", EncodeDate(2025, 3, 10), 12345, "1234560000100040000000013",
       "10497101600000123451234560000100040000000013",
       "10491.23456 60000.100044 00000.000133 7 10160000012345"},
      {"exemplo do banco, código de sete dígitos", "1234567", 107, 67, "RG", TBolCarteiraEnvio::tceCedente,
       "1", EncodeDate(2025, 3, 10), 12345, "1234567000100040000000014",
       "10491101600000123451234567000100040000000014",
       "10491.23456 67000.100049 00000.000141 1 10160000012345"},
      {"código de sete caracteres em modo de seis", "1234567", 101, 60, "RG", TBolCarteiraEnvio::tceCedente,
       "1", EncodeDate(2025, 3, 10), 12345, "1234560000100040000000013",
       "10497101600000123451234560000100040000000013",
       "10491.23456 60000.100044 00000.000133 7 10160000012345"},
      {"sem registro, emitido pelo banco", "654321", 50, 30, "SR", TBolCarteiraEnvio::tceBanco, "987654321",
       EncodeDate(2025, 2, 22), 100, "6543219000200019876543216",
       "10491100000000001006543219000200019876543216",
       "10496.54328 19000.200014 98765.432160 1 10000000000100"},
      {"maior valor e fator 9999", "7654321", 107, 67, "SR", TBolCarteiraEnvio::tceCedente, "123456789012345",
       EncodeDate(2025, 2, 21), 9999999999, "7654321123245647890123453",
       "10491999999999999997654321123245647890123453",
       "10497.65439 21123.245645 78901.234530 1 99999999999999"},
  };
  for (const Caso& c : casos) {
    Cedente().CodigoCedente = c.codigo;
    Versoes(c.arquivo, c.lote);
    TBolTitulo& t = Titulo(c.carteira, c.nosso, c.envio);
    t.SetVencimento(c.vencimento);
    t.SetValorDocumento(Money::FromCents(c.centavos));
    // The expected free field, barcode and digitable line all go to the shared checker, with the
    // case name attached to its failures.
    ConferirCodigoDeBarras(boleto, t, c.livre, c.barras, c.linha, c.nome);
  }
}

// Carteira matching is exact and case-sensitive. Lowercase, unknown, empty and one-letter values
// all raise the same carteira message, from both the Caixa methods and the generic bank methods.
TEST_F(CaixaTest, CarteiraInvalida) {
  for (const char* carteira : {"rg", "sr", "XX", "", "R"}) {
    // The título is built valid and then given the bad carteira through the setter, so the
    // rejection cannot come from the fixture helper.
    TBolTitulo& t = Titulo("RG");
    t.SetCarteira(carteira);
    EXPECT_EQ(Mensagem([&] { Caixa().CalcularDigitoVerificador(t); }), kMensagemCarteira) << carteira;
    EXPECT_EQ(Mensagem([&] { Caixa().MontarPrefixoNossoNumero(t); }), kMensagemCarteira) << carteira;
    EXPECT_EQ(Mensagem([&] { Caixa().FormatarNossoNumeroCompleto(t); }), kMensagemCarteira) << carteira;
    EXPECT_EQ(Mensagem([&] { Caixa().CodigoModalidadeCarteira(carteira, t); }), kMensagemCarteira)
        << carteira;
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCodigoBarras(t); }), kMensagemCarteira) << carteira;
    EXPECT_EQ(Mensagem([&] { boleto.Banco().MontarCampoNossoNumero(t); }), kMensagemCarteira) << carteira;
    // Printing the carteira field does not validate it and returns the value as set, even when
    // empty.
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), carteira);
  }
}

// A static lookup that needs no fixture: modalities 11 and 14 map to RG, and 21 and 24 map to SR.
TEST(CaixaModalidade, ModalidadeToCarteira) {
  EXPECT_EQ(TBolCaixaEconomica::ModalidadeToCarteira(11), "RG");
  EXPECT_EQ(TBolCaixaEconomica::ModalidadeToCarteira(14), "RG");
  EXPECT_EQ(TBolCaixaEconomica::ModalidadeToCarteira(21), "SR");
  EXPECT_EQ(TBolCaixaEconomica::ModalidadeToCarteira(24), "SR");
  // Neighbours of valid codes (12, 22), zero, 99 and a negative value all raise the modality
  // error.
  for (int m : {0, 1, 12, 22, 99, -1})
    EXPECT_EQ(Mensagem([&] { TBolCaixaEconomica::ModalidadeToCarteira(m); }),
              "Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\"")
        << m;
}

TEST_F(CaixaTest, AceiteEDadosObrigatorios) {
  TBolTitulo& t = Titulo();
  t.Aceite = TBolAceiteTitulo::atSim;
  // DefineAceiteSN returns "A" for yes, not "S".
  EXPECT_EQ(Caixa().DefineAceiteSN(t), "A");
  t.Aceite = TBolAceiteTitulo::atNao;
  EXPECT_EQ(Caixa().DefineAceiteSN(t), "N");

  // An empty agency check digit is accepted; an empty account digit is not.
  Cedente().AgenciaDigito.clear();
  EXPECT_EQ(Mensagem([&] { boleto.ChecarDadosObrigatorios(); }), "(sem erro)");
  Cedente().ContaDigito.clear();
  EXPECT_EQ(Mensagem([&] { boleto.ChecarDadosObrigatorios(); }), "Dígito da conta não informado");
}

// ---------------------------------------------------------------------------
// Return occurrences

TEST_F(CaixaTest, OcorrenciasDoRetorno) {
  struct Caso {
    TBolLayoutRemessa layout;
    int codigo;
    TO tipo;
    const char* cod;
    const char* descricao;
  };
  const auto c240 = TBolLayoutRemessa::c240;
  const auto c400 = TBolLayoutRemessa::c400;
  // In CNAB 240, code 17 reads as a settlement type that has no code or text of its own. Codes 21,
  // 99 and 0 read as no occurrence. In CNAB 400, codes 17 and 24 read as no occurrence.
  const Caso casos[] = {
      {c240, 1, TO::toRetornoSolicitacaoImpressaoTituloConfirmada, "01",
       "01-Solicitação de Impressão de Títulos Confirmada"},
      {c240, 2, TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
      {c240, 3, TO::toRetornoRegistroRecusado, "03", "03-Entrada Rejeitada"},
      {c240, 6, TO::toRetornoLiquidado, "06", "06-Liquidação"},
      {c240, 9, TO::toRetornoBaixado, "09", "09-Baixa"},
      {c240, 17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "", ""},
      {c240, 25, TO::toRetornoBaixaPorProtesto, "25",
       "25-Protestado e Baixado (Baixa por ter sido protestado)"},
      {c240, 28, TO::toRetornoDebitoTarifas, "28", "28-Débito de Tarifas/Custas"},
      {c240, 46, TO::toRetornoLiquidadoOnLine, "46", "46-Liquidação On-line"},
      {c240, 62, TO::toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo, "62",
       "62-Confirmação de Alteração do Valor/Percentual Mínimo/Máximo"},
      {c240, 21, TO::toTipoOcorrenciaNenhum, "", ""},
      {c240, 99, TO::toTipoOcorrenciaNenhum, "", ""},
      {c240, 0, TO::toTipoOcorrenciaNenhum, "", ""},
      {c400, 1, TO::toRetornoRegistroConfirmado, "01", "01-Entrada Confirmada"},
      {c400, 2, TO::toRetornoBaixaManualConfirmada, "02", "02-Baixa Manual Confirmada"},
      {c400, 21, TO::toRetornoLiquidado, "21", "21-Liquidação"},
      {c400, 22, TO::toRetornoLiquidadoEmCartorio, "22", "22-Liquidação em Cartório"},
      {c400, 31, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, "31", "31-Tarifa sobre Título Vencido"},
      {c400, 99, TO::toRetornoRegistroRecusado, "99", "99-Rejeição do Título"},
      {c400, 6, TO::toRetornoAlteracaoUsoCedente, "06", "06-Uso da Empresa Alterado"},
      {c400, 3, TO::toRetornoAbatimentoConcedido, "03", "03-Abatimento Concedido"},
      {c400, 17, TO::toTipoOcorrenciaNenhum, "", ""},
      {c400, 24, TO::toTipoOcorrenciaNenhum, "", ""},
  };
  // Each code is tested in both directions: code to type, then that type back to its two-digit
  // code and its "NN-" description.
  for (const Caso& c : casos) {
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(Caixa().CodOcorrenciaToTipo(c.codigo), c.tipo) << ToString(c.layout) << " " << c.codigo;
    EXPECT_EQ(Caixa().TipoOcorrenciaToCod(c.tipo), c.cod) << ToString(c.layout) << " " << c.codigo;
    EXPECT_EQ(Caixa().TipoOcorrenciaToDescricao(c.tipo), c.descricao)
        << ToString(c.layout) << " " << c.codigo;
  }
}

// Each layout's table: the number of codes the bank lists, and every code
// read back through its type (code 17 of CNAB 240 excepted).
TEST_F(CaixaTest, TabelasDeOcorrenciasIdaEVolta) {
  struct Layout {
    TBolLayoutRemessa layout;
    int codigos;
  };
  for (const Layout& l : {Layout{TBolLayoutRemessa::c240, 38}, Layout{TBolLayoutRemessa::c400, 27}}) {
    boleto.LayoutRemessa = l.layout;
    int listados = 0;
    for (int codigo = 0; codigo <= 100; ++codigo) {
      const TO tipo = Caixa().CodOcorrenciaToTipo(codigo);
      if (tipo == TO::toTipoOcorrenciaNenhum) continue;
      ++listados;
      const std::string cod = Caixa().TipoOcorrenciaToCod(tipo);
      // Code 17 is counted before this skip but not read back, because its type yields an empty
      // code.
      if (l.layout == TBolLayoutRemessa::c240 && codigo == 17) continue;
      const std::string dois = PadLeft(std::to_string(codigo), 2, '0');
      EXPECT_EQ(cod, dois) << ToString(l.layout);
      EXPECT_TRUE(StartsWith(Caixa().TipoOcorrenciaToDescricao(tipo), dois + "-"))
          << ToString(l.layout) << codigo;
    }
    EXPECT_EQ(listados, l.codigos) << ToString(l.layout);
  }
  // A remittance type has no return code.
  EXPECT_EQ(Caixa().TipoOcorrenciaToCod(TO::toRemessaRegistrar), "");
  EXPECT_EQ(Caixa().TipoOcorrenciaToDescricao(TO::toRemessaRegistrar), "");
}

// Motive texts depend on layout, occurrence type and code together. Codes outside a list fall back
// in one of two ways, shown in the cases below.
TEST_F(CaixaTest, MotivosDeRejeicaoECanais) {
  struct Caso {
    TBolLayoutRemessa layout;
    TO tipo;
    int codigo;
    const char* texto;
  };
  const auto c240 = TBolLayoutRemessa::c240;
  const auto c400 = TBolLayoutRemessa::c400;
  // One fallback is "NN - Outros Motivos", padded to at least two digits (so 100 stays "100"). The
  // other is an empty string, used by some types and by the unnumbered CNAB 400 rejection list.
  // CNAB 240 also returns texts for confirmed entries.
  const Caso casos[] = {
      {c240, TO::toRetornoRegistroRecusado, 1, "01-Código do Banco Inválido"},
      {c240, TO::toRetornoRegistroRecusado, 7, "07-Agencia/Conta/DV Inválidos"},
      {c240, TO::toRetornoRegistroRecusado, 48, "48-CEP Inválido"},
      {c240, TO::toRetornoRegistroConfirmado, 9, "09-Nosso Número Duplicado"},
      {c240, TO::toRetornoInstrucaoRejeitada, 60,
       "60-Movimento para Título Não Cadastrado. Erro genérico para as situações:"},
      {c240, TO::toRetornoAlteracaoOutrosDadosRejeitada, 81,
       "81-Literal REMESSA-TESTE - Válido só p/ fase testes"},
      {c240, TO::toRetornoRegistroRecusado, 99, "99-Código de DDD inválido"},
      {c240, TO::toRetornoRegistroRecusado, 0, "00 - Outros Motivos"},
      {c240, TO::toRetornoRegistroRecusado, 100, "100 - Outros Motivos"},
      {c240, TO::toRetornoLiquidado, 5, "05-Compensação Convencional"},
      {c240, TO::toRetornoBaixado, 14, "14-Protestado"},
      {c240, TO::toRetornoLiquidado, 1, "01 - Outros Motivos"},
      {c240, TO::toRetornoLiquidado, 15, "15 - Outros Motivos"},
      {c240, TO::toRetornoDebitoTarifas, 17,
       "17-Entrega Aviso Disp Bloqueto via e-amail ao sacado (s/ emissão Bloqueto)"},
      {c240, TO::toRetornoDebitoTarifas, 45, "45-Emissão de 2ª via de Bloqueto Cobrança Registrada"},
      {c240, TO::toRetornoDebitoTarifas, 22, "22 - Outros Motivos"},
      {c240, TO::toRetornoBaixaPorProtesto, 1, ""},
      {c400, TO::toRetornoLiquidado, 5, "05 - Outros Motivos"},
      {c400, TO::toRetornoLiquidado, 2, "02-Unidade Lotérica"},
      {c400, TO::toRetornoBaixado, 7, "07-Correspondente CAIXAqui"},
      {c400, TO::toRetornoBaixado, 12, "12 - Outros Motivos"},
      {c400, TO::toRetornoRegistroRecusado, 1, "Remessa sem registro tipo 0"},
      {c400, TO::toRetornoRegistroRecusado, 25, "Dígito do Nosso Número não confere"},
      {c400, TO::toRetornoRegistroRecusado, 24,
       "Nosso Número inválido para Cobrança Registrada emissão Beneficiário (14)"},
      {c400, TO::toRetornoRegistroRecusado, 54, "Remessa sem registro tipo 9"},
      {c400, TO::toRetornoRegistroRecusado, 71, "Reenvio de SMS diferente de SMS ou SMS e postagem inválido"},
      {c400, TO::toRetornoRegistroRecusado, 72, ""},
      {c400, TO::toRetornoRegistroRecusado, 0, ""},
      {c400, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, 1, "01-Entrada de Título"},
      {c400, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, 10,
       "10-Alt de dados c/ emissão / emissão de bloqueto"},
      {c400, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, 13, ""},
      {c400, TO::toRetornoRegistroConfirmado, 1, ""},
  };
  // The generic bank interface is used here, so motive routing must behave the same through it.
  for (const Caso& c : casos) {
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(c.tipo, c.codigo), c.texto)
        << ToString(c.layout) << " " << ToString(c.tipo) << " " << c.codigo;
  }
}

// The two long rejection lists: one text per code, CNAB 240 texts numbered,
// CNAB 400 texts not (four codes share one text).
TEST_F(CaixaTest, ListasDeRejeicaoCompletas) {
  // Every CNAB 240 rejection code from 1 to 99 has its own numbered text, longer than the "NN-"
  // prefix, with no fallback among them.
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  for (int codigo = 1; codigo <= 99; ++codigo) {
    const std::string texto = Caixa().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, codigo);
    EXPECT_TRUE(StartsWith(texto, PadLeft(std::to_string(codigo), 2, '0') + "-")) << texto;
    EXPECT_GT(texto.size(), 4u) << codigo;
    EXPECT_EQ(texto.find("Outros Motivos"), std::string::npos) << codigo;
  }
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  // CNAB 400 rejection codes 1 to 71 all have text, none of it starting with a digit.
  for (int codigo = 1; codigo <= 71; ++codigo) {
    const std::string texto = Caixa().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, codigo);
    ASSERT_FALSE(texto.empty()) << codigo;
    EXPECT_FALSE(texto[0] >= '0' && texto[0] <= '9') << texto;
  }
  // Codes 56 to 59 share one text.
  for (int codigo = 56; codigo <= 59; ++codigo)
    EXPECT_EQ(Caixa().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, codigo),
              "Identificacao inválida da empresa na CAIXA");
}

// A static lookup of settlement channels. Unlisted codes return an empty string, not the "Outros
// Motivos" fallback.
TEST(CaixaLiquidacao, CanaisDeLiquidacao) {
  struct Caso {
    int codigo;
    const char* texto;
  };
  const Caso casos[] = {{2, "Casa Lotérica"},
                        {3, "Agências CAIXA"},
                        {5, "Compensação Convencional"},
                        {7, "Correspondente Bancário"},
                        {11, "Comandada Cliente On-line"},
                        {12, "Decurso Prazo - Cliente"},
                        {14, "Protestado"},
                        {1, ""},
                        {15, ""},
                        {0, ""}};
  for (const Caso& c : casos)
    EXPECT_EQ(TBolCaixaEconomica::CodigoLiquidacao_Descricao(c.codigo), c.texto) << c.codigo;
}

// ---------------------------------------------------------------------------
// Remittance commands

TEST_F(CaixaTest, ComandosDeRemessa240) {
  struct Caso {
    int codigo;
    TO tipo;
    const char* escrito;
  };
  const Caso casos[] = {
      {1, TO::toRemessaRegistrar, "01"},
      {2, TO::toRemessaBaixar, "02"},
      {4, TO::toRemessaConcederAbatimento, "04"},
      {6, TO::toRemessaAlterarVencimento, "06"},
      {9, TO::toRemessaProtestar, "09"},
      {10, TO::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
      {18, TO::toRemessaAlterarValorAbatimento, "18"},
      {31, TO::toRemessaAlterarNomeEnderecoSacado, "31"},
      {34, TO::toRemessaPedidoCancelamentoDadosRateioCredito, "34"},
      {37, TO::toRemessaAlterarDadosPagador, "37"},
      {47, TO::toRemessaAlterarValorTitulo, "47"},
      // Read, but written as a registration.
      {48, TO::toRemessaAlterarValorMinimo, "01"},
      {3, TO::toRemessaRegistrar, "01"},
      {99, TO::toRemessaRegistrar, "01"},
  };
  // Code 48 reads as a minimum-value change, but that type writes "01", so it does not round-trip.
  for (const Caso& c : casos) {
    EXPECT_EQ(boleto.Banco().CodOcorrenciaToTipoRemessa(c.codigo), c.tipo) << c.codigo;
    EXPECT_EQ(boleto.Banco().TipoOcorrenciaToCodRemessa(c.tipo), c.escrito) << c.codigo;
  }
  // Types without a Caixa code.
  EXPECT_EQ(Caixa().TipoOcorrenciaToCodRemessa(TO::toRemessaAlterarUsoEmpresa), "01");
  EXPECT_EQ(Caixa().TipoOcorrenciaToCodRemessa(TO::toRetornoLiquidado), "01");
}

// CNAB 400 numbers commands differently from CNAB 240: abatement is 03 here but 04 there, and
// due-date change is 05 here but 06 there. Protest and discount have no CNAB 400 code and write
// "01".
TEST(CaixaComandos400, CodigosDeMovimento400) {
  struct Caso {
    TO tipo;
    const char* codigo;
  };
  const Caso casos[] = {
      {TO::toRemessaRegistrar, "01"},
      {TO::toRemessaBaixar, "02"},
      {TO::toRemessaConcederAbatimento, "03"},
      {TO::toRemessaCancelarAbatimento, "04"},
      {TO::toRemessaAlterarVencimento, "05"},
      {TO::toRemessaAlterarUsoEmpresa, "06"},
      {TO::toRemessaAlterarPrazoProtesto, "07"},
      {TO::toRemessaAlterarPrazoDevolucao, "08"},
      {TO::toRemessaAlterarOutrosDados, "09"},
      {TO::toRemessaAlterarDadosEmissaoBloqueto, "10"},
      {TO::toRemessaAlterarProtestoDevolucao, "11"},
      {TO::toRemessaAlterarDevolucaoProtesto, "12"},
      {TO::toRemessaAlterarValorTitulo, "13"},
      {TO::toRemessaProtestar, "01"},
      {TO::toRemessaConcederDesconto, "01"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TBolCaixaEconomica::TipoOcorrenciaToCodRemessa400(c.tipo), c.codigo) << ToString(c.tipo);
}

}  // namespace
