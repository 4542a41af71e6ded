// Standard messages of a title: which lines, in which order, with the exact
// wording, money and date formats.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boleto/BolBoleto.h"

namespace {

using namespace bol;
using Linhas = std::vector<std::string>;

// Every case measures its dates from this one. TDate arithmetic is in whole days, so kVencimento +
// 1 prints as 11/01/2025 and kVencimento - 5 as 05/01/2025 in the expected lines.
const TDate kVencimento = EncodeDate(2025, 1, 10);  // a Friday

// Parse's result is dereferenced directly, so each text passed here must be one Parse accepts,
// such as "1234.5", "0.0333" or "-10".
Money Reais(const char* texto) { return *Money::Parse(texto); }

// One table row: nome labels the failure output, preparar sets fields on a fresh title, and
// esperado is the exact list of lines, in order, that the boleto must append.
struct Caso {
  const char* nome;
  std::function<void(TBolTitulo&)> preparar;
  Linhas esperado;
};

// A new TBolBoleto per call keeps the cases apart. The title is created in that boleto's list,
// preparar runs before the messages are built, and the list starts empty, so the result holds only
// what AdicionarMensagensPadroes added.
Linhas Mensagens(const std::function<void(TBolTitulo&)>& preparar) {
  TBolBoleto boleto;
  TBolTitulo& t = boleto.CriarTituloNaLista();
  preparar(t);
  Linhas lista;
  boleto.AdicionarMensagensPadroes(t, lista);
  return lista;
}

void ExpectCasos(const std::vector<Caso>& casos) {
  // EXPECT rather than ASSERT lets every case run after a failure, and streaming nome names the
  // case that failed.
  for (const Caso& c : casos) EXPECT_EQ(Mensagens(c.preparar), c.esperado) << c.nome;
}

TEST(MensagensPadroes, ProtestoENegativacao) {
  ExpectCasos({
      {"protesto só com a data, sem vencimento nem dias, em dias úteis",
       [](TBolTitulo& t) {
         // There is no due date and no day count, only a protest date under diUteis, so the line
         // falls back to the first working day.
         t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
         t.SetDataProtesto(kVencimento);
       },
       {"Protestar no 1º dia útil após o vencimento"}},
      {"protesto no 3º dia útil",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
         // SetDiasDeProtesto gives the count directly, and under diUteis the number is printed as
         // an ordinal ("3º").
         t.SetDiasDeProtesto(3);
       },
       {"Protestar no 3º dia útil após o vencimento"}},
      {"protesto em dias corridos conta os dias entre as datas",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         // With no type set, the count is in calendar days and comes from the dates: DataProtesto
         // minus Vencimento is 12, so no day count needs to be set.
         t.SetDataProtesto(kVencimento + 12);
       },
       {"Protestar em 12 dias corridos após o vencimento"}},
      {"negativação em dias úteis, sem dias",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.TipoDiasNegativacao = TBolTipoDiasIntrucao::diUteis;
         t.DataNegativacao = kVencimento + 3;
         // Under working days a zero day count gives the first day, even though the date lies
         // three days after the due date; the date is not counted here.
         t.DiasDeNegativacao = 0;
       },
       {"Negativar no 1º dia útil após o vencimento"}},
      {"negativação em dias corridos",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         // Negativação has no setters, so its fields are assigned directly, and the count is
         // DataNegativacao minus Vencimento, here 30.
         t.DataNegativacao = kVencimento + 30;
       },
       {"Negativar em 30 dias corridos após o vencimento"}},
      {"negativação antes do vencimento: dias em valor absoluto",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         // The difference is -4. The message prints its absolute value and still says "após o
         // vencimento".
         t.DataNegativacao = kVencimento - 4;
       },
       {"Negativar em 4 dias corridos após o vencimento"}},
  });
}

TEST(MensagensPadroes, AbatimentoEDescontos) {
  using TD = TBolTipoDesconto;
  ExpectCasos({
      {"abatimento com data ('ate' sem acento)",
       [](TBolTitulo& t) {
         // Amounts are written after "R$ " with a dot for thousands, a comma for decimals and
         // always two decimals, so 1234.5 becomes 1.234,50. In the next cases 1234567.891 is
         // rounded to 1.234.567,89 and -10 puts its sign before the symbol. The abatimento line
         // spells "ate" without the accent that the desconto lines carry.
         t.ValorAbatimento = Reais("1234.5");
         t.DataAbatimento = EncodeDate(2025, 1, 5);
       },
       {"Conceder abatimento de R$ 1.234,50 para pagamento ate 05/01/2025"}},
      {"abatimento sem data", [](TBolTitulo& t) { t.ValorAbatimento = Reais("1234567.891"); },
       {"Conceder abatimento de R$ 1.234.567,89"}},
      {"abatimento negativo ainda gera a linha", [](TBolTitulo& t) { t.ValorAbatimento = Reais("-10"); },
       {"Conceder abatimento de -R$ 10,00"}},
      {"sem desconto definido, com data",
       [](TBolTitulo& t) {
         // With TipoDesconto left unset, three forms follow. A date gives the "até" form; no date
         // and a positive value give the per-day anticipation form; a negative value appends an
         // empty line rather than none.
         t.ValorDesconto = Reais("15");
         t.DataDesconto = EncodeDate(2025, 1, 3);
       },
       {"Conceder desconto de R$ 15,00 para pagamento até 03/01/2025"}},
      {"sem desconto definido, sem data, valor positivo", [](TBolTitulo& t) { t.ValorDesconto = Reais("0.5"); },
       {"Conceder desconto de R$ 0,50 por dia de antecipaçao corrido."}},
      {"sem desconto definido, sem data, valor negativo: linha vazia",
       [](TBolTitulo& t) { t.ValorDesconto = Reais("-1"); }, {""}},
      {"valor fixo até a data, sem data: linha vazia",
       [](TBolTitulo& t) {
         // tdValorFixoAteDataInformada needs DataDesconto. Without it the entry still adds a line,
         // but an empty one.
         t.TipoDesconto = TD::tdValorFixoAteDataInformada;
         t.ValorDesconto = Reais("20");
       },
       {""}},
      {"valor fixo até a data",
       [](TBolTitulo& t) {
         t.TipoDesconto = TD::tdValorFixoAteDataInformada;
         t.ValorDesconto = Reais("20");
         t.DataDesconto = EncodeDate(2024, 12, 31);
       },
       {"Conceder desconto de R$ 20,00 para pagamento até 31/12/2024"}},
      {"percentual até a data: o valor é a porcentagem do documento",
       [](TBolTitulo& t) {
         // A percentage desconto is turned into money: 2.5% of 1000 is 25,00.
         t.SetValorDocumento(Reais("1000"));
         t.TipoDesconto = TD::tdPercentualAteDataInformada;
         t.ValorDesconto = Reais("2.5");
         t.DataDesconto = EncodeDate(2025, 1, 8);
       },
       {"Conceder desconto de R$ 25,00 para pagamento até 08/01/2025"}},
      {"antecipação por dia corrido e por dia útil, nos descontos 2 e 3",
       [](TBolTitulo& t) {
         // Descontos 2 and 3 carry their own type and value and come out in that order. Corrido
         // and útil change only the last word, and "antecipaçao" keeps its exact spelling.
         t.TipoDesconto2 = TD::tdValorAntecipacaoDiaCorrido;
         t.ValorDesconto2 = Reais("1.1");
         t.TipoDesconto3 = TD::tdValorAntecipacaoDiaUtil;
         t.ValorDesconto3 = Reais("2.2");
       },
       {"Conceder desconto de R$ 1,10 por dia de antecipaçao corrido.",
        "Conceder desconto de R$ 2,20 por dia de antecipaçao útil."}},
      {"percentual sobre o valor nominal, arredondado aos centavos",
       [](TBolTitulo& t) {
         // The percentage is taken on the document value and shown rounded to cents: 1% of 333.33
         // is 3.3333, shown as 3,33, and 10% is 33.333, shown as 33,33.
         t.SetValorDocumento(Reais("333.33"));
         t.TipoDesconto = TD::tdPercentualSobreValorNominalDiaCorrido;
         t.ValorDesconto = Reais("1");
         t.TipoDesconto2 = TD::tdPercentualSobreValorNominalDiaUtil;
         t.ValorDesconto2 = Reais("10");
       },
       {"Conceder desconto de R$ 3,33 por dia de antecipaçao corrido.",
        "Conceder desconto de R$ 33,33 por dia de antecipaçao útil."}},
      {"cancelamento de desconto: linha vazia",
       [](TBolTitulo& t) {
         // A cancellation type yields an empty line, whatever value and date the entry holds.
         t.TipoDesconto3 = TD::tdCancelamentoDesconto;
         t.ValorDesconto3 = Reais("5");
         t.DataDesconto3 = kVencimento;
       },
       {""}},
      {"cada desconto usa a sua data",
       [](TBolTitulo& t) {
         // Each desconto reads its own date field; none borrows the first one's date.
         t.ValorDesconto = Reais("3");
         t.DataDesconto = EncodeDate(2025, 1, 1);
         t.ValorDesconto2 = Reais("2");
         t.DataDesconto2 = EncodeDate(2025, 1, 5);
         t.ValorDesconto3 = Reais("1");
         t.DataDesconto3 = EncodeDate(2025, 1, 9);
       },
       {"Conceder desconto de R$ 3,00 para pagamento até 01/01/2025",
        "Conceder desconto de R$ 2,00 para pagamento até 05/01/2025",
        "Conceder desconto de R$ 1,00 para pagamento até 09/01/2025"}},
  });
}

TEST(MensagensPadroes, JurosMultaELimite) {
  ExpectCasos({
      {"juros por dia, sem data de início",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         // Without DataMoraJuros the line says "após o vencimento", and the value is a daily
         // amount written in money format.
         t.ValorMoraJuros = Reais("1234.5");
       },
       {"Cobrar juros de R$ 1.234,50 por dia de atraso para pagamento após o vencimento."}},
      {"juros com início no próprio vencimento",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.ValorMoraJuros = Reais("0.33");
         // A start date equal to the due date is treated like no date at all.
         t.DataMoraJuros = kVencimento;
       },
       {"Cobrar juros de R$ 0,33 por dia de atraso para pagamento após o vencimento."}},
      {"juros com data de início",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.ValorMoraJuros = Reais("0.33");
         // A later start date is printed: kVencimento + 1 gives "a partir de 11/01/2025".
         t.DataMoraJuros = kVencimento + 1;
       },
       {"Cobrar juros de R$ 0,33 por dia de atraso para pagamento a partir de 11/01/2025."}},
      {"taxa mensal em forma geral",
       [](TBolTitulo& t) {
         // Monthly codes print the value as a percentage with a decimal comma and only the
         // decimals it has. So 1.5 shows as "1,5", 2 as "2" and 0.0333 as "0,0333", never as
         // money.
         t.CodigoMoraJuros = TBolCodigoJuros::cjTaxaMensal;
         t.ValorMoraJuros = Reais("1.5");
       },
       {"Cobrar juros de 1,5% ao mês de atraso para pagamento após o vencimento."}},
      {"valor mensal inteiro",
       [](TBolTitulo& t) {
         t.CodigoMoraJuros = TBolCodigoJuros::cjValorMensal;
         t.ValorMoraJuros = Reais("2");
       },
       {"Cobrar juros de 2% ao mês de atraso para pagamento após o vencimento."}},
      {"código de mora 2 do banco também é mensal",
       [](TBolTitulo& t) {
         // The bank's text code "2" selects the same monthly form as cjTaxaMensal.
         t.SetCodigoMora("2");
         t.ValorMoraJuros = Reais("0.0333");
       },
       {"Cobrar juros de 0,0333% ao mês de atraso para pagamento após o vencimento."}},
      {"multa percentual sobre o documento",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.SetValorDocumento(Reais("61725"));
         // PercentualMulta is a percentage of the document value, and 2% of 61725 is 1234.50. The
         // multa line writes "R$" with no space before the amount, unlike the juros and desconto
         // lines.
         t.PercentualMulta = 2;
       },
       {"Cobrar multa de R$1.234,50 para pagamento após o vencimento."}},
      {"multa de valor fixo",
       [](TBolTitulo& t) {
         t.MultaValorFixo = true;
         // With MultaValorFixo the percentage field holds the amount itself. So 7.5 gives R$7,50,
         // and the document value of 1000 is not used.
         t.PercentualMulta = 7.5;
         t.SetValorDocumento(Reais("1000"));
       },
       {"Cobrar multa de R$7,50 para pagamento após o vencimento."}},
      {"multa a partir de uma data depois do vencimento",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.SetValorDocumento(Reais("100"));
         t.PercentualMulta = 2;
         // A multa date after the due date is printed: kVencimento + 5 is 15/01/2025.
         t.DataMulta = kVencimento + 5;
       },
       {"Cobrar multa de R$2,00 para pagamento a partir de 15/01/2025."}},
      {"multa com data antes do vencimento vale após o vencimento",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.SetValorDocumento(Reais("100"));
         t.PercentualMulta = 2;
         // A date before the due date does not move the fine earlier; the line reads as if no date
         // were given.
         t.DataMulta = kVencimento - 1;
       },
       {"Cobrar multa de R$2,00 para pagamento após o vencimento."}},
      {"limite igual ao vencimento",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         // A limit on or before the due date gives the fixed "o Vencimento" wording. Only a later
         // limit is counted in days.
         t.DataLimitePagto = kVencimento;
       },
       {"Não Receber após o Vencimento"}},
      {"limite depois do vencimento",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         // The count is DataLimitePagto minus Vencimento, here 30.
         t.DataLimitePagto = kVencimento + 30;
       },
       {"Não Receber após 30 dias"}},
      {"limite antes do vencimento",
       [](TBolTitulo& t) {
         t.SetVencimento(kVencimento);
         t.DataLimitePagto = kVencimento - 2;
       },
       {"Não Receber após o Vencimento"}},
  });
}

// The fine rounds to cents half to even on the exact amount.
TEST(MensagensPadroes, MultaArredondaMeioCentavoParaOPar) {
  const struct {
    const char* documento;
    double percentual;
    const char* valor;
  } casos[] = {
      {"12.50", 1, "0,12"},     // 0.125 -> 0.12
      {"13.50", 1, "0,14"},     // 0.135 -> 0.14
      {"100.50", 2.5, "2,51"},  // 2.5125
      {"0.50", 1, "0,00"},      // 0.005 -> 0.00
      {"1.50", 1, "0,02"},      // 0.015 -> 0.02
      {"10.01", 0.05, "0,01"},  // 0.0050050: above half
  };
  for (const auto& c : casos) {
    // The lambda captures c by reference. Mensagens calls it before it returns, so c is alive
    // throughout.
    const Linhas linhas = Mensagens([&](TBolTitulo& t) {
      t.SetValorDocumento(Reais(c.documento));
      t.PercentualMulta = c.percentual;
    });
    // Each expected line is rebuilt from the case's two-decimal text, and the streamed document
    // and percentage name the case that failed.
    EXPECT_EQ(linhas, Linhas{"Cobrar multa de R$" + std::string(c.valor) + " para pagamento após o vencimento."})
        << c.documento << " " << c.percentual;
  }
}

TEST(MensagensPadroes, ExemploDeTresLinhasNaOrdem) {
  // The fields are set protesto, multa, then juros, yet the lines come out protesto, juros, multa.
  // The boleto fixes the order, not the order of the setters.
  const Linhas linhas = Mensagens([](TBolTitulo& t) {
    t.SetVencimento(kVencimento);
    t.SetDiasDeProtesto(5);
    t.SetValorDocumento(Reais("100"));
    t.PercentualMulta = 2;
    // A DataMulta equal to the due date keeps the "após o vencimento" wording, as for juros.
    t.DataMulta = kVencimento;
    t.ValorMoraJuros = Reais("0.03");
  });
  EXPECT_EQ(linhas, (Linhas{"Protestar em 5 dias corridos após o vencimento",
                            "Cobrar juros de R$ 0,03 por dia de atraso para pagamento após o vencimento.",
                            "Cobrar multa de R$2,00 para pagamento após o vencimento."}));
}

TEST(MensagensPadroes, AsNoveLinhasNaOrdemDepoisDasQueJaHavia) {
  TBolBoleto boleto;
  TBolTitulo& t = boleto.CriarTituloNaLista();
  t.SetVencimento(kVencimento);
  t.SetDiasDeProtesto(10);
  t.DataNegativacao = kVencimento + 20;
  t.ValorAbatimento = Reais("5");
  t.ValorDesconto = Reais("1");
  t.DataDesconto = kVencimento - 5;
  t.ValorDesconto2 = Reais("2");
  t.DataDesconto2 = kVencimento - 3;
  t.ValorDesconto3 = Reais("3");
  t.DataDesconto3 = kVencimento - 1;
  t.ValorMoraJuros = Reais("0.1");
  t.SetValorDocumento(Reais("50"));
  // 10% of the document value of 50 gives the R$5,00 fine in the expected list.
  t.PercentualMulta = 10;
  t.DataLimitePagto = kVencimento + 60;
  t.Mensagem = {"Linha própria do título"};

  // The list already holds one line. The standard lines are appended after it, and the title's own
  // Mensagem lines are not among them.
  Linhas lista = {"já estava aqui"};
  boleto.AdicionarMensagensPadroes(t, lista);
  EXPECT_EQ(lista, (Linhas{"já estava aqui",
                           "Protestar em 10 dias corridos após o vencimento",
                           "Negativar em 20 dias corridos após o vencimento",
                           "Conceder abatimento de R$ 5,00",
                           "Conceder desconto de R$ 1,00 para pagamento até 05/01/2025",
                           "Conceder desconto de R$ 2,00 para pagamento até 07/01/2025",
                           "Conceder desconto de R$ 3,00 para pagamento até 09/01/2025",
                           "Cobrar juros de R$ 0,10 por dia de atraso para pagamento após o vencimento.",
                           "Cobrar multa de R$5,00 para pagamento após o vencimento.",
                           "Não Receber após 60 dias"}));
  // The title itself is left as it was.
  EXPECT_EQ(t.Mensagem, Linhas{"Linha própria do título"});

  // Switched off: nothing is added, whatever the title holds.
  boleto.ImprimirMensagemPadrao = false;
  // With ImprimirMensagemPadrao false the call leaves the list exactly as it was, even for a title
  // that produced nine lines.
  Linhas outra = {"só esta"};
  boleto.AdicionarMensagensPadroes(t, outra);
  EXPECT_EQ(outra, Linhas{"só esta"});
}

TEST(MensagensPadroes, TituloSemEncargosNaoGeraLinhas) {
  // A due date and a document value alone produce nothing; each line needs its own charge field
  // set.
  EXPECT_TRUE(Mensagens([](TBolTitulo& t) {
                t.SetVencimento(kVencimento);
                t.SetValorDocumento(Reais("100"));
              }).empty());
}

}  // namespace
