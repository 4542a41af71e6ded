// The classification rules of return occurrences, as tables of cases; the
// charges of an updated boleto on an embedded ERP test database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "returns/ClassificacaoRetorno.h"
#include "returns/ImportacaoRetorno.h"
#include "tests/data/TestDatabase.h"
#include "tests/returns/ImportacaoTeste.h"

using bol::Money;
using bol::TBolTipoOcorrencia;
using ::testing::ElementsAre;

namespace {

// Turns a decimal literal of the tables into Money by dereferencing the parse result, so every
// literal passed here has to be text that Money::Parse accepts, such as "1500.75" or "0".
Money M(const char* texto) {
  return *Money::Parse(texto);
}
// Renders an optional amount as text, or "<vazio>" when it holds nothing. This lets a table tell
// interest left unset apart from interest of zero.
std::string T(const std::optional<Money>& m) {
  return m ? m->ToString() : "<vazio>";
}

// The two starting points of every case: a default occurrence, and the same occurrence with only
// CobreBemX set. A case's result can therefore differ between them only through that flag.
TOcorrenciaRetorno Boleto() {
  return {};
}
TOcorrenciaRetorno CobreBemX() {
  TOcorrenciaRetorno o;
  o.CobreBemX = true;
  return o;
}

// Interest and fine per bank and per reading path, as the cases expect. Itaú carteira 358 books no
// interest even with a mora of 5. Banco do Brasil reads other credits 3 as the fine; with
// bbNaoSomarMulta it adds them to the mora, 5 + 3 = 8, and the fine is 0. On CobreBemX, Itaú and
// other banks add interest and fine into interest (2 + 3 = 5). Banco do Brasil keeps them apart
// unless the flag is set.
TEST(ClassificacaoRetorno, JurosEMultaPorBancoEMotor) {
  struct Caso {
    const char* nome;
    bool cobreBemX;
    const char* banco;
    const char* carteira;
    bool bbNaoSomarMulta;
    const char *mora, *outrosCreditos, *juros, *multa;  // of the title / occurrence
    // Expected values are text: interest goes through T, so "<vazio>" is possible, while the fine
    // is always a plain amount.
    std::string jurosEsperado, multaEsperada;
  };
  const Caso casos[] = {
      {"Itaú, carteira 358", false, "341", "358", false, "5", "0", "0", "0", "0", "0"},
      {"Itaú with interest", false, "341", "109", false, "5", "0", "0", "0", "5", "0"},
      {"Itaú without interest: left unset", false, "341", "109", false, "0", "0", "0", "0", "<vazio>", "0"},
      {"Itaú CobreBemX: the fine as interest", true, "341", "109", false, "0", "0", "0", "4", "4", "0"},
      {"Itaú CobreBemX: interest and fine, both", true, "341", "109", false, "0", "0", "1", "4", "5", "0"},
      {"Banco do Brasil: other credits are the fine", false, "001", "17", false, "5", "3", "0", "0", "5",
       "3"},
      {"Banco do Brasil, fine not added: other credits and mora, both", false, "001", "17", true, "5", "3", "0",
       "0", "8", "0"},
      {"Banco do Brasil, fine not added, no credits", false, "001", "17", true, "5", "0", "0", "0", "5", "0"},
      {"Banco do Brasil CobreBemX", true, "001", "17", false, "0", "0", "2", "3", "2", "3"},
      {"Banco do Brasil CobreBemX, fine not added: fine and interest", true, "001", "17", true, "0", "0", "2", "3",
       "5", "0"},
      {"other bank: mora", false, "237", "09", false, "5", "3", "0", "0", "5", "0"},
      {"other bank CobreBemX with a fine: fine and interest", true, "237", "09", false, "0", "0", "2", "3", "5",
       "0"},
      {"other bank CobreBemX without a fine", true, "237", "09", false, "0", "0", "2", "0", "2", "0"},
  };
  for (const Caso& c : casos) {
    TOcorrenciaRetorno o = c.cobreBemX ? CobreBemX() : Boleto();
    o.Carteira = QString::fromLatin1(c.carteira);
    o.ValorMoraJuros = M(c.mora);
    o.ValorOutrosCreditos = M(c.outrosCreditos);
    o.ValorJurosPago = M(c.juros);
    o.ValorMultaPaga = M(c.multa);
    // Each case builds a fresh occurrence, so no field set by an earlier case leaks into a later
    // one.
    const TJurosMulta r = JurosMulta(o, QString::fromLatin1(c.banco), c.bbNaoSomarMulta);
    EXPECT_EQ(T(r.Juros), c.jurosEsperado) << c.nome;
    // Multa is compared through ToString directly, because the cases expect it always to hold an
    // amount and never to be left unset.
    EXPECT_EQ(r.Multa.ToString(), c.multaEsperada) << c.nome;
  }
}

// How the paid amount is chosen. Without somarJuros a boleto takes the amount paid, falling back
// to the credit when that is 0. With it, the credit is taken, and Itaú adds the tariff: 98 + 2.5 =
// 100.5. A CobreBemX occurrence has no fallback, so paid 0 stays 0. It adds the tariff to the
// credit only when somarTarifa is set.
TEST(ClassificacaoRetorno, ValorPago) {
  struct Caso {
    const char* nome;
    bool cobreBemX;
    const char* banco;
    bool somarJuros, somarTarifa;
    const char *pago, *credito;
    std::string esperado;
  };
  const Caso casos[] = {
      {"paid amount", false, "237", false, false, "100", "98", "100"},
      {"no paid amount: the credit", false, "237", false, false, "0", "98", "98"},
      {"credit", false, "237", true, false, "100", "98", "98"},
      {"Itaú credit plus tariff", false, "341", true, false, "100", "98", "100.5"},
      {"CobreBemX paid amount", true, "237", false, true, "0", "98", "0"},
      {"CobreBemX credit", true, "237", true, false, "100", "98", "98"},
      {"CobreBemX credit plus tariff by the account", true, "237", true, true, "100", "98", "100.5"},
  };
  for (const Caso& c : casos) {
    TOcorrenciaRetorno o = c.cobreBemX ? CobreBemX() : Boleto();
    o.ValorPago = M(c.pago);
    o.ValorCredito = M(c.credito);
    // The tariff is fixed at 2.5 in every case, so each "plus tariff" expectation reads 98 + 2.5 =
    // 100.5.
    o.ValorTarifa = M("2.5");
    EXPECT_EQ(ValorPagoOcorrencia(o, QString::fromLatin1(c.banco), c.somarJuros, c.somarTarifa).ToString(),
              c.esperado)
        << c.nome;
  }
}

// Which credit date is shown and which is stored. A credit date in the file wins. A payment
// without one takes the occurrence date, and no payment gives neither. Sicoob counts the business
// days passed as the last argument (2) from Friday the 14th: Monday 17, Tuesday 18. That date is
// shown but not stored. CobreBemX Bradesco carteira 028 and CobreBemX Itaú show the occurrence
// date without storing it.
TEST(ClassificacaoRetorno, DatasDeCredito) {
  // This Friday is both the occurrence date and the base the Sicoob case counts business days
  // from.
  const QDate sexta(2025, 3, 14);
  struct Caso {
    const char* nome;
    bool cobreBemX;
    const char* banco;
    const char* carteira;
    bool pagamento;
    QDate credito;
    QDate esperada, gravar;
  };
  const Caso casos[] = {
      {"credit date of the file", false, "237", "09", true, QDate(2025, 3, 17), QDate(2025, 3, 17),
       QDate(2025, 3, 17)},
      {"payment without credit: the occurrence date", false, "237", "09", true, {}, sexta, sexta},
      {"no payment, no credit", false, "237", "09", false, {}, {}, {}},
      {"Sicoob: two business days, nothing to store", false, "756", "1", true, {}, QDate(2025, 3, 18), {}},
      {"CobreBemX Bradesco carteira 028", true, "237", "028", true, {}, sexta, {}},
      {"CobreBemX Bradesco other carteira", true, "237", "09", true, {}, {}, {}},
      {"CobreBemX Itaú", true, "341", "109", true, {}, sexta, {}},
  };
  for (const Caso& c : casos) {
    TOcorrenciaRetorno o = c.cobreBemX ? CobreBemX() : Boleto();
    o.Carteira = QString::fromLatin1(c.carteira);
    o.DataCredito = c.credito;
    // The stored date is checked apart from the shown one, because several cases show a date yet
    // expect nothing to be stored.
    const TDatasCredito d = DatasCredito(o, QString::fromLatin1(c.banco), c.pagamento, sexta, 2);
    EXPECT_EQ(d.DataCredito, c.esperada) << c.nome;
    EXPECT_EQ(d.DataCreditoGravar, c.gravar) << c.nome;
  }
}

TEST(ClassificacaoRetorno, PagamentoAcimaDoDebitoEmMaisDeDezPorCento) {
  struct Caso {
    const char* nome;
    bool pagamento;
    const char *pago, *debito;
    bool acima;
    std::string principal;
  };
  const Caso casos[] = {
      {"15 % above", true, "115", "100", true, "113"},
      {"exactly 10 % above", true, "112", "100", false, "110"},
      {"just above 10 %", true, "112.01", "100", true, "110.01"},
      {"no debit (matched by nosso número)", true, "500", "0", false, "498"},
      {"not a payment", false, "500", "100", false, "0"},
  };
  for (const Caso& c : casos) {
    TOcorrenciaRetorno o = Boleto();
    o.ValorPago = M(c.pago);
    // These two amounts add up to 2, the difference between each case's paid and expected
    // principal.
    o.ValorOutrasDespesas = M("1.5");
    o.ValorIOF = M("0.5");
    const TPagamentoAcimaDoDebito r =
        PagamentoAcimaDoDebito(o, QStringLiteral("237"), c.pagamento, false, false, M(c.debito));
    EXPECT_EQ(r.Acima, c.acima) << c.nome;
    EXPECT_EQ(r.PrincipalPago.ToString(), c.principal) << c.nome;
  }
}

// The other side of the same margin: the principal (paid less interest,
// fine and other credits) against the debit less the discount and
// abatement that the file states.
TEST(ClassificacaoRetorno, PagamentoAbaixoDoDevidoEmMaisDeDezPorCento) {
  // Worked cases of the margin. 95 less interest 3 and other credits 3 gives 89, below 90. A
  // discount of 15 makes the amount owed 85, and 80 is not below 76.5. For Banco do Brasil, 93
  // less other credits 3 gives 90, exactly at the margin, so it is not below. A debit of 0, or a
  // row that is not a payment, is never below.
  struct Caso {
    const char* nome;
    const char* banco;
    bool pagamento;
    const char *pago, *juros, *outrosCreditos, *desconto, *debito;
    bool abaixo;
    std::string principal, devido;
  };
  const Caso casos[] = {
      {"exactly 10 % below", "237", true, "90", "0", "0", "0", "100", false, "90", "100"},
      {"just below 10 %", "237", true, "89.99", "0", "0", "0", "100", true, "89.99", "100"},
      {"interest and other credits are not principal", "237", true, "95", "3", "3", "0", "100", true, "89",
       "100"},
      {"the file's discount is not owed", "237", true, "80", "0", "0", "15", "100", false, "80", "85"},
      {"Banco do Brasil's other credits are its fine, counted once", "001", true, "93", "0", "3", "0", "100",
       false, "90", "100"},
      {"no debit (matched by nosso número)", "237", true, "1", "0", "0", "0", "0", false, "1", "0"},
      {"not a payment", "237", false, "1", "0", "0", "0", "100", false, "0", "0"},
  };
  for (const Caso& c : casos) {
    TOcorrenciaRetorno o = Boleto();
    o.ValorPago = M(c.pago);
    o.ValorMoraJuros = M(c.juros);
    o.ValorOutrosCreditos = M(c.outrosCreditos);
    o.ValorDesconto = M(c.desconto);
    const TPagamentoAbaixoDoDevido r =
        PagamentoAbaixoDoDevido(o, QString::fromLatin1(c.banco), c.pagamento, false, false, M(c.debito));
    EXPECT_EQ(r.Abaixo, c.abaixo) << c.nome;
    EXPECT_EQ(r.PrincipalPago.ToString(), c.principal) << c.nome;
    EXPECT_EQ(r.Devido.ToString(), c.devido) << c.nome;
  }
}

// Payment tests. For boletos, a liquidation counts with procedure 2 or 16 but not with
// kProcNaoBaixar. Partial liquidation and liquidation after a write-off never count. For
// CobreBemX, the table shows that with no reasons and procedure 2 it is a payment. Banco do Brasil
// 06 and Bradesco 66 are payments whatever the flag. "Não baixar" overrides the flag, and
// otherwise the component's flag decides.
TEST(ClassificacaoRetorno, TestesDePagamento) {
  using TO = TBolTipoOcorrencia;
  EXPECT_TRUE(VerificaPagamentoBol(TO::toRetornoLiquidado, 2));
  EXPECT_TRUE(VerificaPagamentoBol(TO::toRetornoLiquidadoEmCartorio, 16));
  EXPECT_TRUE(VerificaPagamentoBol(TO::toRetornoLiquidadoPorConta, 2));
  EXPECT_FALSE(VerificaPagamentoBol(TO::toRetornoLiquidado, kProcNaoBaixar));
  EXPECT_FALSE(VerificaPagamentoBol(TO::toRetornoLiquidadoParcialmente, 2));
  EXPECT_FALSE(VerificaPagamentoBol(TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 2));

  struct Caso {
    const char* nome;
    const char* banco;
    const char* codigo;
    int procedimento;
    bool comMotivo, flag, esperado;
  };
  const Caso casos[] = {
      {"no reasons, procedure Baixar", "237", "17", 2, false, false, true},
      {"Banco do Brasil 06 whatever the component says", "001", "06", 8, true, false, true},
      {"Bradesco 66 whatever the component says", "237", "66", 11, true, false, true},
      {"Não baixar", "237", "06", kProcNaoBaixar, true, true, false},
      {"the component's flag", "237", "06", 2, true, true, true},
      {"the component's flag, not paid", "237", "06", 2, true, false, false},
  };
  for (const Caso& c : casos) {
    TOcorrenciaRetorno o = CobreBemX();
    o.CodigoOcorrencia = QString::fromLatin1(c.codigo);
    o.PagamentoComponente = c.flag;
    // A single reason "00" is enough to move the decision off the no-reasons rule and onto the
    // code, the procedure or the flag.
    if (c.comMotivo) o.Motivos.push_back({QStringLiteral("00"), QStringLiteral("Motivo")});
    EXPECT_EQ(PagamentoCobreBemX(o, QString::fromLatin1(c.banco), c.procedimento), c.esperado) << c.nome;
  }
}

// A kind of liquidation the settlement does not apply, stating an amount
// paid, is named with that amount; a payment, a row that states none, the
// company's "Não baixar" and CobreBemX occurrences are not.
TEST(ClassificacaoRetorno, CreditoNaoAplicado) {
  using TO = TBolTipoOcorrencia;
  // Each case sets the kind, the procedure and the two amounts. The message, when expected, is the
  // same text for every case that names one.
  struct Caso {
    const char* nome;
    bool cobreBemX;
    TO tipo;
    int procedimento;
    const char *pago, *recebido;
    QString motivo;
  };
  // The amount is written in Brazilian format and the bank's description "Tipo" appears in
  // parentheses. The partial case states only the amount received (ValorCredito), yet the same
  // text is expected, so the received amount stands in when nothing paid is stated.
  const QString naoAplicado = QStringLiteral(
      "Pagamento de R$ 1.500,75 creditado pelo banco e não aplicado (Tipo): a duplicata não foi baixada.");
  const Caso casos[] = {
      {"paid after a write-off", false, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 2, "1500.75", "0",
       naoAplicado},
      {"partly, the amount received", false, TO::toRetornoLiquidadoParcialmente, 8, "0", "1500.75", naoAplicado},
      {"a remaining balance", false, TO::toRetornoLiquidadoSaldoRestante, 2, "1500.75", "0", naoAplicado},
      {"no amount stated", false, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 2, "0", "0", {}},
      {"Não baixar", false, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, kProcNaoBaixar, "1500.75", "0", {}},
      {"a payment", false, TO::toRetornoLiquidado, 2, "1500.75", "0", {}},
      {"no liquidation", false, TO::toRetornoBaixaSimples, 2, "1500.75", "0", {}},
      {"CobreBemX", true, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 8, "1500.75", "0", {}},
  };
  for (const Caso& c : casos) {
    TOcorrenciaRetorno o = c.cobreBemX ? CobreBemX() : Boleto();
    o.Tipo = c.tipo;
    o.DescricaoBanco = QStringLiteral("Tipo");
    o.CodigoOcorrencia = QStringLiteral("17");
    o.ValorPago = M(c.pago);
    o.ValorCredito = M(c.recebido);
    // Every case carries a reason, so a case that names nothing does so because of its kind,
    // amount, procedure or CobreBemX flag.
    o.Motivos.push_back({QStringLiteral("00"), QStringLiteral("Motivo")});
    EXPECT_EQ(MotivoCreditoNaoAplicado(o, QStringLiteral("237"), c.procedimento, false), c.motivo) << c.nome;
  }
}

// Bradesco code 10 in a CNAB400 file becomes a protest only when the reasons include "14". Reasons
// without it, a CNAB240 layout, or Itaú keep the procedure passed in (2).
TEST(ClassificacaoRetorno, ProtestoBradescoPorMotivo) {
  const QStringList com14{QStringLiteral("03"), QStringLiteral("14")};
  EXPECT_EQ(
      ProcedimentoPorMotivo(2, QStringLiteral("237"), QStringLiteral("10"), QStringLiteral("CNAB400"), com14),
      kProcProtesto);
  EXPECT_EQ(ProcedimentoPorMotivo(2, QStringLiteral("237"), QStringLiteral("10"), QStringLiteral("CNAB400"),
                                  {QStringLiteral("03")}),
            2);
  EXPECT_EQ(
      ProcedimentoPorMotivo(2, QStringLiteral("237"), QStringLiteral("10"), QStringLiteral("CNAB240"), com14),
      2);
  EXPECT_EQ(
      ProcedimentoPorMotivo(2, QStringLiteral("341"), QStringLiteral("10"), QStringLiteral("CNAB400"), com14),
      2);
}

// Bank "001" matches the catalogue's bank 1, and codes "06" and "6" both match code 6. A CNAB240
// lookup takes its procedure from the FEBRABAN240 row (2, not the CNAB240 row's 9) but its
// description from the CNAB240 row. A code missing from the catalogue yields kProcNaoCadastrado
// and an empty description.
TEST(ClassificacaoRetorno, CatalogoCnab240ProcuraProcedimentoEmFebraban240) {
  TVTClientDataSet cat;
  importacaoteste::PreencherCatalogo(cat, {{1, "FEBRABAN240", 6, "Liquidação FEBRABAN", 2},
                                           {1, "CNAB240", 6, "Liquidação", 9},
                                           {237, "CNAB400", 6, "Liquidação Bradesco", 2}});
  EXPECT_EQ(
      ProcedimentoOcorrencia(cat, QStringLiteral("001"), QStringLiteral("CNAB240"), QStringLiteral("06")), 2);
  EXPECT_EQ(DescricaoOcorrencia(cat, QStringLiteral("001"), QStringLiteral("CNAB240"), QStringLiteral("06")),
            QStringLiteral("Liquidação"));
  EXPECT_EQ(
      ProcedimentoOcorrencia(cat, QStringLiteral("237"), QStringLiteral("CNAB400"), QStringLiteral("6")), 2);
  EXPECT_EQ(
      ProcedimentoOcorrencia(cat, QStringLiteral("237"), QStringLiteral("CNAB400"), QStringLiteral("02")),
      kProcNaoCadastrado);
  // A code that is not a number is simply not in the catalogue.
  EXPECT_EQ(
      ProcedimentoOcorrencia(cat, QStringLiteral("237"), QStringLiteral("CNAB400"), QStringLiteral("A1")),
      kProcNaoCadastrado);
  EXPECT_EQ(DescricaoOcorrencia(cat, QStringLiteral("237"), QStringLiteral("CNAB400"), QStringLiteral("A1")),
            QString());
}

// Without reasons, the description is the code, " - " and the text passed in. With reasons on
// Itaú, the result carries the B9 text written for Itaú in place of "Motivo não encontrado". On
// Bradesco it is C1's own text.
TEST(ClassificacaoRetorno, DescricaoEMotivosCobreBemX) {
  TOcorrenciaRetorno o = CobreBemX();
  o.CodigoOcorrencia = QStringLiteral("06");
  EXPECT_EQ(DescricaoMotivo(o, QStringLiteral("237"), QStringLiteral("Liquidação")),
            QStringLiteral("06 - Liquidação"));
  o.Motivos = {{QStringLiteral("B8"), QStringLiteral("Motivo não encontrado")},
               {QStringLiteral("B9"), QStringLiteral("Motivo não encontrado")},
               {QStringLiteral("C1"), QStringLiteral("Outro")}};
  EXPECT_EQ(DescricaoMotivo(o, QStringLiteral("341"), QStringLiteral("Liquidação")),
            QStringLiteral("06 - Liquidação normal - Outros bancos - Mobile - A compensar"));
  EXPECT_EQ(DescricaoMotivo(o, QStringLiteral("237"), QStringLiteral("Liquidação")),
            QStringLiteral("06 - Outro"));
  // Itaú keeps two of the three reasons, the second being B9 with the Itaú text; Bradesco keeps
  // all three.
  std::vector<TMotivoRetorno> m = MotivosOcorrencia(o, QStringLiteral("341"));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].Codigo, QStringLiteral("B9"));
  EXPECT_EQ(m[1].Descricao, QStringLiteral("Liquidação normal - Outros bancos - Mobile - A compensar"));
  EXPECT_EQ(MotivosOcorrencia(o, QStringLiteral("237")).size(), 3u);
}

// For Itaú code 79, reasons are joined two by two: "60" and "49" become one reason "6049" whose
// description is the code and the pair's text. The occurrence's motivo is replaced by the first
// pair's text. Four reasons give two pairs, and "9999" falls back to "Motivo Não Encontrado". Any
// other code leaves the list as it was.
TEST(ClassificacaoRetorno, NegativacaoItauJuntaOsMotivosEmPares) {
  std::vector<TMotivoRetorno> motivos{{QStringLiteral("60"), QStringLiteral("a")},
                                      {QStringLiteral("49"), QStringLiteral("b")}};
  QString motivo = QStringLiteral("79 - antes");
  ParearNegativacaoItau(QStringLiteral("341"), QStringLiteral("79"), motivos, motivo);
  const QString texto =
      QStringLiteral("79 - Negativação Expressa Informacional - Informação dos Correios – Mudou-se");
  ASSERT_EQ(motivos.size(), 1u);
  EXPECT_EQ(motivos[0].Codigo, QStringLiteral("6049"));
  EXPECT_EQ(motivos[0].Descricao, texto);
  EXPECT_EQ(motivo, texto);

  std::vector<TMotivoRetorno> quatro{{QStringLiteral("64"), {}},
                                     {QStringLiteral("78"), {}},
                                     {QStringLiteral("99"), {}},
                                     {QStringLiteral("99"), {}}};
  ParearNegativacaoItau(QStringLiteral("341"), QStringLiteral("79"), quatro, motivo);
  ASSERT_EQ(quatro.size(), 2u);
  EXPECT_EQ(quatro[0].Descricao,
            QStringLiteral("79 - Negativação Expressa Informacional - AR - Entregue com Sucesso"));
  EXPECT_EQ(quatro[1].Descricao,
            QStringLiteral("79 - Negativação Expressa Informacional - Motivo Não Encontrado"));
  EXPECT_EQ(motivo, quatro[0].Descricao);

  std::vector<TMotivoRetorno> outroCodigo{{QStringLiteral("60"), {}}, {QStringLiteral("49"), {}}};
  ParearNegativacaoItau(QStringLiteral("341"), QStringLiteral("06"), outroCodigo, motivo);
  EXPECT_EQ(outroCodigo.size(), 2u);
}

TEST(ClassificacaoRetorno, SegmentosWDeCnab240) {
  // A blank 240-column line with "W" at index 13, "02" at indexes 15–16 and the three-character
  // reason code at indexes 28–30.
  auto linhaW = [](const char* codigo) {
    QString l(240, QLatin1Char(' '));
    l.replace(13, 1, QStringLiteral("W"));
    l.replace(15, 2, QStringLiteral("02"));
    l.replace(28, 3, QString::fromLatin1(codigo));
    return l;
  };
  const QString cabecalho(240, QLatin1Char('0'));
  QString outroSegmento = linhaW("001");
  // The same line with "01" at indexes 15–16. Its code 001 does not reach the result, so only
  // lines carrying "02" there are read.
  outroSegmento.replace(15, 2, QStringLiteral("01"));
  TVTClientDataSet motivos;
  importacaoteste::PreencherMotivos(motivos, {{1, "Convênio inválido"}, {12, "Agência inválida"}});
  // Expected in file order: code 001 finds "Convênio inválido"; 007 is missing from the catalogue
  // and is reported with its number, 7; "12 " with a trailing space still finds code 12.
  const QStringList linhas{cabecalho, linhaW("001"), outroSegmento, linhaW("007"), linhaW("12 ")};
  EXPECT_EQ(
      MotivosSegmentoW(linhas, QStringLiteral("001"), QStringLiteral("17"), motivos),
      QStringList({QStringLiteral("Convênio inválido"), QStringLiteral("Erro não identificado. Código:7"),
                   QStringLiteral("Agência inválida")}));
  // Caixa with a SIG carteira reads two digits.
  EXPECT_EQ(
      MotivosSegmentoW({cabecalho, linhaW("129")}, QStringLiteral("104"), QStringLiteral("SIGCB"), motivos),
      QStringList({QStringLiteral("Agência inválida")}));
  // An empty catalogue: every code is not identified.
  TVTClientDataSet vazio;
  // An empty catalogue still has to be filled through the helper before it is searched.
  importacaoteste::PreencherMotivos(vazio, {});
  EXPECT_EQ(MotivosSegmentoW({cabecalho, linhaW("001")}, QStringLiteral("001"), QString(), vazio),
            QStringList({QStringLiteral("Erro não identificado. Código:1")}));
  // Only CNAB 240 files have them.
  EXPECT_TRUE(MotivosSegmentoW({QString(400, QLatin1Char('0')), linhaW("001")}, QStringLiteral("001"),
                               QString(), motivos)
                  .isEmpty());
  // A code with a letter in it makes the call throw EDatabaseError instead of being reported as
  // not identified.
  EXPECT_THROW(MotivosSegmentoW({cabecalho, linhaW("0X1")}, QStringLiteral("001"), QString(), motivos),
               EDatabaseError);
}

// A nosso número made only of zeros and spaces becomes empty; any other is kept as is, leading and
// trailing zeros included. The file name is the base name up to its first dot.
TEST(ClassificacaoRetorno, TextosAuxiliares) {
  EXPECT_EQ(LimparNossoNumero(QStringLiteral("000 000")), QString());
  EXPECT_EQ(LimparNossoNumero(QStringLiteral("00012300")), QStringLiteral("00012300"));
  EXPECT_EQ(NomeArquivoRetorno(QStringLiteral("/srv/retornos/CB150325.01.RET")), QStringLiteral("CB150325"));
  EXPECT_EQ(NomeArquivoRetorno(QStringLiteral("/srv/retornos/retorno")), QStringLiteral("retorno"));
}

// Two update logs of receivable 1. The latest row (the 5th of March, 5 days at 0.45) adds 2.25 to
// the interest of 1, giving 3.25, and the fine becomes 30. An amount of 1539.99, not the logged
// 1540.00, adds nothing. A receivable without logs leaves the fine as it was.
TEST(ClassificacaoRetorno, EncargosDeBoletoAtualizado) {
  testdb::TestDatabase db;
  db.Exec(
      QStringLiteral("INSERT INTO COBRANCA_BOLETO_ATUALIZ_LOG (ID_CB, DUPLICATA_CB, DIAS_CB, VRRECEBER_CB, "
                     "VRATUALIZADO_CB, VRJUROS_DIA_CB, VRMULTA_CB, DATA_CB) VALUES "
                     "(1, 1, 3, 1500.75, 1540.00, 0.50, 30.00, '2025-03-01 10:00')"));
  db.Exec(
      QStringLiteral("INSERT INTO COBRANCA_BOLETO_ATUALIZ_LOG (ID_CB, DUPLICATA_CB, DIAS_CB, VRRECEBER_CB, "
                     "VRATUALIZADO_CB, VRJUROS_DIA_CB, VRMULTA_CB, DATA_CB) VALUES "
                     "(2, 1, 5, 1500.75, 1540.00, 0.45, 30.00, '2025-03-05 10:00')"));
  const QSqlDatabase con = db.Connect();
  Money juros = M("1");
  Money multa;
  SomarEncargosAtualizacao(con, 1, M("1540"), juros, multa);
  EXPECT_EQ(juros.ToString(), "3.25");  // the latest row: 5 days of 0.45
  EXPECT_EQ(multa.ToString(), "30");
  SomarEncargosAtualizacao(con, 1, M("1539.99"), juros, multa);
  EXPECT_EQ(juros.ToString(), "3.25");
  SomarEncargosAtualizacao(con, 2, M("1540"), juros, multa);
  EXPECT_EQ(multa.ToString(), "30");
}

// Limits a liquidation must keep. A discount of 100 and an abatement of 50 sit exactly at what is
// registered and are accepted. 100.01 of discount, or 50.01 of abatement, is reported. A discount
// of 1450.75 plus an abatement of 50.01 gives 1500.76, past the 1500.75 open. Only the sum is
// reported, though the abatement alone also passes 50.
TEST(ClassificacaoRetorno, LimitesDaLiquidacao) {
  TRegistroDuplicata r;
  r.EmAberto = M("1500.75");
  r.Desconto = M("100");
  r.Abatimento = M("50");
  const QString naoBaixada = QStringLiteral(": a duplicata não foi baixada.");
  struct Caso {
    const char *desconto, *abatimento;
    QString motivo;
  } casos[] = {
      {"100", "50", {}},
      {"0", "0", {}},
      {"100.01", "0", "Desconto de R$ 100,01 maior que o registrado para a duplicata (R$ 100,00)" + naoBaixada},
      {"0", "50.01",
       "Abatimento de R$ 50,01 maior que o registrado no banco para a duplicata (R$ 50,00) e que o abatimento que "
       "ela tem (R$ 0,00)" + naoBaixada},
      {"1450.75", "50.01",
       "Desconto de R$ 1.450,75 e abatimento de R$ 50,01 somam mais que o valor em aberto da duplicata (R$ "
       "1.500,75)" + naoBaixada},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(MotivoDescontoAlemDoRegistro(M(c.desconto), M(c.abatimento), r), c.motivo) << c.desconto;

  // A payment dated after the file is refused. Without a file date, today bounds it instead, and a
  // payment without a date is never refused here.
  const QDate arquivo(2025, 3, 15);
  const QDate hoje(2025, 3, 20);
  EXPECT_EQ(MotivoPagamentoPosterior(arquivo, arquivo, hoje), QString());
  EXPECT_EQ(MotivoPagamentoPosterior(QDate(2025, 3, 16), arquivo, hoje),
            "Data de pagamento (16/03/2025) posterior à data do arquivo (15/03/2025)" + naoBaixada);
  // A file without a date: today bounds the payment.
  EXPECT_EQ(MotivoPagamentoPosterior(hoje, QDate(), hoje), QString());
  EXPECT_EQ(MotivoPagamentoPosterior(QDate(2025, 3, 21), QDate(), hoje),
            "Data de pagamento (21/03/2025) posterior à data de hoje (20/03/2025), e o arquivo não tem data" +
                naoBaixada);
  EXPECT_EQ(MotivoPagamentoPosterior(QDate(), arquivo, hoje), QString());

  // A tariff equal to the face value passes and one cent more is refused. A face value of Money()
  // is not compared at all.
  EXPECT_EQ(MotivoTarifaAcimaDoTitulo(M("1500.75"), M("1500.75")), QString());
  EXPECT_EQ(MotivoTarifaAcimaDoTitulo(M("1500.76"), M("1500.75")),
            "Tarifa de R$ 1.500,76 maior que o valor do título (R$ 1.500,75): a ocorrência não foi aplicada.");
  EXPECT_EQ(MotivoTarifaAcimaDoTitulo(M("2.10"), Money()), QString());  // no face value to compare with
  // Every amount the row books or stores, the first one above named.
  const QString acima = QStringLiteral(" que o valor do título (R$ 100,00): a ocorrência não foi aplicada.");
  // Each case names one member of TValoresDaLinha through a pointer to member, with the message
  // expected when that member alone passes the face value.
  const struct {
    Money TValoresDaLinha::*campo;
    QString motivo;
  } valores[] = {
      {&TValoresDaLinha::Tarifa, "Tarifa de R$ 100,01 maior" + acima},
      {&TValoresDaLinha::OutrasDespesas, "Outras despesas de R$ 100,01 maiores" + acima},
      {&TValoresDaLinha::IOF, "IOF de R$ 100,01 maior" + acima},
      {&TValoresDaLinha::Juros, "Juros de R$ 100,01 maiores" + acima},
      {&TValoresDaLinha::Multa, "Multa de R$ 100,01 maior" + acima},
      {&TValoresDaLinha::OutrosCreditos, "Outros créditos de R$ 100,01 maiores" + acima},
  };
  for (const auto& v : valores) {
    // All six amounts equal the face value of 100 and are accepted, so the single 0.01 raise that
    // follows is the only cause of the message.
    TValoresDaLinha linha{M("100"), M("100"), M("100"), M("100"), M("100"), M("100")};
    EXPECT_EQ(MotivoValorAcimaDoTitulo(linha, M("100")), QString());
    linha.*v.campo = M("100.01");
    EXPECT_EQ(MotivoValorAcimaDoTitulo(linha, M("100")), v.motivo);
  }

  // The dates the file allows: an occurrence not after the file nor before
  // the receivable's issue, a credit not before the occurrence nor more than
  // fourteen days after the file (today's date for a file without one).
  const QDate emissao(2025, 3, 1);
  // The 29th is 14 days after the file's 15th and is accepted; the 30th, 15 days after, is
  // refused. Without a file date, today (the 20th) is the base: 3 April passes and 4 April does
  // not. When the last argument is false, messages end with "a ocorrência não foi aplicada"
  // instead of "a duplicata não foi baixada".
  EXPECT_EQ(MotivoDataForaDoArquivo(arquivo, QDate(2025, 3, 29), emissao, arquivo, hoje, true), QString());
  EXPECT_EQ(MotivoDataForaDoArquivo(QDate(2025, 2, 28), QDate(2025, 3, 3), emissao, arquivo, hoje, true),
            "Data de pagamento (28/02/2025) anterior à emissão da duplicata (01/03/2025)" + naoBaixada);
  EXPECT_EQ(MotivoDataForaDoArquivo(arquivo, QDate(2025, 3, 14), emissao, arquivo, hoje, true),
            "Data de crédito (14/03/2025) anterior à data de pagamento (15/03/2025)" + naoBaixada);
  EXPECT_EQ(MotivoDataForaDoArquivo(arquivo, QDate(2025, 3, 30), emissao, arquivo, hoje, true),
            "Data de crédito (30/03/2025) mais de 14 dias depois da data do arquivo (15/03/2025)" + naoBaixada);
  EXPECT_EQ(MotivoDataForaDoArquivo(QDate(), QDate(2025, 4, 4), emissao, QDate(), hoje, false),
            QStringLiteral("Data de crédito (04/04/2025) mais de 14 dias depois da data de hoje (20/03/2025): a "
                           "ocorrência não foi aplicada."));
  EXPECT_EQ(MotivoDataForaDoArquivo(QDate(), QDate(2025, 4, 3), emissao, QDate(), hoje, false), QString());
  // Any other occurrence, dated after its file.
  EXPECT_EQ(MotivoDataForaDoArquivo(QDate(2025, 3, 16), QDate(), emissao, arquivo, hoje, false),
            QStringLiteral("Data da ocorrência (16/03/2025) posterior à data do arquivo (15/03/2025): a ocorrência "
                           "não foi aplicada."));
}

// The standing terms of a receivable, as each remittance the program sends
// and each answer of the bank change them: the entry's, then every
// instruction sent after it (a cancelled remittance and a row freed for
// reuse count for nothing), an abatement never above the one the
// receivable still holds.
TEST(ClassificacaoRetorno, CondicoesVigentesDaDuplicata) {
  testdb::TestDatabase db;
  // Receivable 3 starts holding an abatement of 40, yet nothing sent means nothing may be taken
  // off.
  db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 40 WHERE ID_DP = 3");
  const QSqlDatabase con = db.Connect();
  int cod = 10;
  // Inserts one remittance with its action and state, plus one line for receivable 3 with its own
  // state, discount and abatement. cod gives each line a new key starting at 10.
  auto enviar = [&](int remessa, const char* acao, const char* situacaoRemessa, const char* situacaoLinha,
                    const char* desconto, const char* abatimento) {
    db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, "
                           "SITUACAO_RC) VALUES (%1, '2025-03-01', 2, '%2', '%3')")
                .arg(remessa)
                .arg(QLatin1String(acao), QLatin1String(situacaoRemessa)));
    db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, "
                           "SITUACAO_RD, VALOR_DESCTO_RD, VALOR_ABAT_RD) VALUES (%1, %2, 3, '%3', %4, %5)")
                .arg(cod++)
                .arg(remessa)
                .arg(QLatin1String(situacaoLinha), QLatin1String(desconto), QLatin1String(abatimento)));
  };
  auto texto = [&](int id, int remessa) {
    const std::optional<TRegistroDuplicata> r = RegistroDuplicata(con, id, remessa);
    // Renders open amount, discount and abatement joined by "|", or "<nenhum>" when no record is
    // found.
    return r ? r->EmAberto.ToString() + "|" + r->Desconto.ToString() + "|" + r->Abatimento.ToString()
             : std::string("<nenhum>");
  };
  // Without anything sent: nothing may be taken off.
  EXPECT_EQ(texto(3, 2), "2345.6|0|0");
  // The entry's line sends a discount of 100 and an abatement of 40, and both stand.
  enviar(2, "01", "E", "Q", "100", "40");
  EXPECT_EQ(texto(3, 2), "2345.6|100|40");
  // An abatement instruction adds what it sent (the export raised the held
  // abatement with it).
  enviar(3, "04", "E", "P", "0", "30");
  db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 70 WHERE ID_DP = 3");
  // 40 held plus 30 sent gives 70, which the receivable now also holds.
  EXPECT_EQ(texto(3, 2), "2345.6|100|70");
  // A discount instruction of a cancelled remittance never went; one freed
  // for reuse was undone.
  enviar(4, "07", "C", "E", "400", "0");
  enviar(5, "07", "E", "U", "300", "0");
  EXPECT_EQ(texto(3, 2), "2345.6|100|70");
  // A discount instruction replaces the discount, its cancel clears it.
  enviar(6, "07", "E", "E", "50", "0");
  EXPECT_EQ(texto(3, 2), "2345.6|50|70");
  enviar(7, "08", "E", "E", "0", "0");
  EXPECT_EQ(texto(3, 2), "2345.6|0|70");
  // The bank cancelled the abatement (processing cleared the receivable's);
  // a new one of 25 is sent after it.
  db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 0 WHERE ID_DP = 3");
  // The held abatement falls to 0, and with it the standing abatement of 70, since the abatement
  // is never above what the receivable holds.
  EXPECT_EQ(texto(3, 2), "2345.6|0|0");
  enviar(8, "04", "E", "E", "0", "25");
  db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 25 WHERE ID_DP = 3");
  EXPECT_EQ(texto(3, 2), "2345.6|0|25");
  // The program's cancel of the abatement.
  enviar(9, "05", "E", "E", "0", "0");
  EXPECT_EQ(texto(3, 2), "2345.6|0|0");
  // Matched by nosso número: from the latest entry, as well.
  EXPECT_EQ(texto(3, -3), "2345.6|0|0");
  // Receivable 1 was never sent; receivable 999 does not exist.
  EXPECT_EQ(texto(1, 2), "1500.75|0|0");
  EXPECT_EQ(texto(999, 2), "<nenhum>");
  // An abatement instruction the bank refused ("R") counts for nothing.
  enviar(10, "04", "E", "R", "0", "60");
  // The refused line's 60 is ignored, and the cancel of remittance 9 still stands.
  EXPECT_EQ(texto(3, 2), "2345.6|0|0");
  // The bank's answer stating an abatement of 25.00 (granted at its
  // agency) after the cancel: it stands, up to what the receivable holds.
  db.Exec("INSERT INTO RETORNO_COBRANCA_DUPL (COD_RD, DUPLICATA_RD, LIQUIDADO_RD, VALOR_ABATIMENTO_RD, "
          "DATA_OCORRENCIA_RD) VALUES (1, 3, 'N', 30, '2025-03-02')");
  // The return row states 30, but the receivable holds 25, so 25 stands.
  EXPECT_EQ(texto(3, 2), "2345.6|0|25");
}

}  // namespace
