// Shared records and lists, and the message boxes answered by a script.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "data/Mensagens.h"
#include "data/uClasses.h"

using bol::Money;

// ---- TReferenceList ----

TEST(TReferenceList, JoinsWithCrLf) {
  // An empty list gives empty strings for both joins.
  TReferenceList l;
  EXPECT_EQ(l.DisplayListToString(), "");
  EXPECT_EQ(l.KeyListToString(), "");
  l.Add("10", "ACME LTDA");
  EXPECT_EQ(l.DisplayListToString(), "ACME LTDA");
  l.Add("20", "BETA S/A");
  // The separator CRLF goes only between items, never after the last.
  EXPECT_EQ(l.DisplayListToString(), "ACME LTDA\r\nBETA S/A");
  EXPECT_EQ(l.KeyListToString(), "10\r\n20");
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.Items(1).Key, "20");
}

namespace {
// Starts with one old item, so getting exactly two items after FillComboBox shows it cleared the
// combo before adding.
struct ComboFalso {
  std::vector<std::pair<QString, QVariant>> itens{{"velho", QVariant()}};
  void clear() { itens.clear(); }
  void addItem(const QString& texto, const QVariant& dado) { itens.emplace_back(texto, dado); }
};
}  // namespace

TEST(TReferenceList, FillComboBoxGivesBackTheKey) {
  TReferenceList l;
  l.Add("10", "ACME LTDA");
  l.Add("20", "BETA S/A");
  ComboFalso combo;
  l.FillComboBox(combo);
  ASSERT_EQ(combo.itens.size(), 2u);
  EXPECT_EQ(combo.itens[0].first, "ACME LTDA");
  EXPECT_EQ(combo.itens[0].second.toString(), "10");
  EXPECT_EQ(combo.itens[1].first, "BETA S/A");
  EXPECT_EQ(combo.itens[1].second.toString(), "20");
}

// ---- TLancamentos ----

TEST(TLancamentos, SameBranchAndDateSumIntoOnePosting) {
  const QDate dia(2024, 3, 4);
  TLancamentos l;
  EXPECT_EQ(l.IndexOf(1, dia), -1);
  // Entries are keyed by branch and date: 10.25 plus 0.75 gives one posting of 11, and the batch
  // number stays that of the first call.
  l.AddValue(1, 500, Money::Parse("10.25").value(), dia);
  l.AddValue(1, 501, Money::Parse("0.75").value(), dia);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l.Items(0).Valor, Money::FromUnits(11));
  EXPECT_EQ(l.Items(0).NumBaixa, 500);  // the first call's batch

  // A different branch or a different day each makes a new entry, appended in call order at
  // indices 1 and 2.
  l.AddValue(2, 502, Money::FromUnits(1), dia);
  l.AddValue(1, 503, Money::FromUnits(2), dia.addDays(1));
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.IndexOf(2, dia), 1);
  EXPECT_EQ(l.IndexOf(1, dia.addDays(1)), 2);
  EXPECT_EQ(l.Items(2).Filial, 1);
  EXPECT_EQ(l.Items(2).Data, dia.addDays(1));
  EXPECT_EQ(l.Items(2).NumBaixa, 503);
}

// ---- TBaixas ----

TEST(TBaixas, AmountsGoToTheirTotals) {
  const QDateTime momento(QDate(2024, 3, 4), QTime(10, 0, 0));
  TBaixas b;
  EXPECT_EQ(b.IndexOf(7), -1);
  // The order of AddValue is discounted, credited, received.
  b.AddValue(7, Money::FromUnits(1), Money::FromUnits(20), Money::FromUnits(300), momento);
  b.AddValue(7, Money::FromUnits(2), Money::FromUnits(40), Money::FromUnits(600), momento.addDays(1));
  ASSERT_EQ(b.Count(), 1);
  EXPECT_EQ(b.Items(0).TotalDescontadas, Money::FromUnits(3));
  EXPECT_EQ(b.Items(0).TotalCredito, Money::FromUnits(60));
  EXPECT_EQ(b.Items(0).TotalRecebido, Money::FromUnits(900));
  EXPECT_EQ(b.Items(0).Data, momento);  // the first date stays

  b.AddValue(8, Money(), Money(), Money::FromUnits(5), momento.addDays(2));
  EXPECT_EQ(b.IndexOf(8), 1);
  EXPECT_EQ(b.Items(1).NumBaixa, 8);
}

TEST(TBaixas, IndexOfDataMatchesOnlyTheSameMoment) {
  const QDateTime momento(QDate(2024, 3, 4), QTime(10, 0, 0));
  TBaixas b;
  b.AddValue(1, Money(), Money(), Money(), momento);
  // The QDateTime overload needs the exact moment; one second later, or midnight of the same day,
  // finds nothing.
  EXPECT_EQ(b.IndexOf(momento), 0);
  EXPECT_EQ(b.IndexOf(momento.addSecs(1)), -1);
  EXPECT_EQ(b.IndexOf(QDateTime(QDate(2024, 3, 4), QTime(0, 0))), -1);  // the day alone is another moment
  EXPECT_EQ(b.IndexOf(1), 0);                                           // by batch number
}

// ---- Records ----

TEST(Registros, ClearedValues) {
  const TNumeroControle nc;
  EXPECT_EQ(nc.Remessa, -2);
  EXPECT_EQ(nc.Filial, 0);
  EXPECT_EQ(nc.ID, 0);
  EXPECT_TRUE(nc.Num.isEmpty() && nc.Ord.isEmpty() && nc.Texto.isEmpty());
  const TConnectionParams p;
  EXPECT_FALSE(p.Loaded);
}

// ---- Message boxes ----

TEST(Mensagens, FourKindsWithTheirCaptions) {
  TMensagensRoteiro roteiro;
  TMensagensInstaladas instaladas(roteiro);
  // Answers queue in order: the first confirmation gets Sim and the second gets Não, while alerts,
  // errors and information take no answer but are still recorded among the five shown.
  roteiro.ResponderSim();
  roteiro.ResponderNao();
  MsgAlerta("cuidado");
  MsgErro("falhou");
  MsgInformacao("pronto");
  EXPECT_TRUE(MsgConfirmacao("continuar?"));
  EXPECT_FALSE(MsgConfirmacao("mesmo?"));
  const auto& m = roteiro.Mostradas();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].Tipo, TTipoMensagem::Alerta);
  EXPECT_EQ(m[0].Titulo, "Alerta");
  EXPECT_EQ(m[0].Texto, "cuidado");
  EXPECT_EQ(m[1].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(m[1].Titulo, "Erro");
  EXPECT_EQ(m[2].Tipo, TTipoMensagem::Informacao);
  EXPECT_EQ(m[2].Titulo, QString::fromUtf8("Informação"));
  EXPECT_EQ(m[3].Tipo, TTipoMensagem::Confirmacao);
  EXPECT_EQ(m[3].Titulo, QString::fromUtf8("Confirmação"));
  EXPECT_EQ(m[4].Texto, "mesmo?");
  EXPECT_EQ(roteiro.RespostasPendentes(), 0);
}

TEST(Mensagens, TypedConfirmationWord) {
  TMensagensRoteiro roteiro;
  TMensagensInstaladas instaladas(roteiro);
  // The first typed word matches; the lowercase one does not, so the comparison is case-sensitive.
  roteiro.Digitar("CANCELAR");
  roteiro.Digitar("cancelar");
  EXPECT_TRUE(Mensagens().ConfirmarPalavra("Cancelar Remessa", "Digite CANCELAR", "CANCELAR"));
  EXPECT_FALSE(Mensagens().ConfirmarPalavra("Cancelar Remessa", "Digite CANCELAR", "CANCELAR"));
  EXPECT_EQ(roteiro.Mostradas().back().Titulo, "Cancelar Remessa");
}

TEST(Mensagens, UnscriptedQuestionFailsTheTest) {
  TMensagensRoteiro roteiro;
  TMensagensInstaladas instaladas(roteiro);
  // A question with no queued answer throws, and so does one whose queued answer is of the other
  // kind: a typed word does not answer Sim/Não, and Sim does not answer a word prompt.
  EXPECT_THROW(MsgConfirmacao("sem resposta?"), std::logic_error);
  roteiro.Digitar("SIM");
  EXPECT_THROW(MsgConfirmacao("Sim/Não com palavra?"), std::logic_error);
  roteiro.ResponderSim();
  EXPECT_THROW(Mensagens().ConfirmarPalavra("t", "palavra com Sim?", "X"), std::logic_error);
}

TEST(Mensagens, WithoutAnImplementationNothingBlocksAndTheAnswerIsNo) {
  // With no implementation installed, alerts return at once and every confirmation comes back as
  // false.
  SetMensagens(nullptr);
  MsgAlerta("só no log");
  EXPECT_FALSE(MsgConfirmacao("apagar tudo?"));
  EXPECT_FALSE(Mensagens().ConfirmarPalavra("t", "x", "CANCELAR"));
}

TEST(Mensagens, InstalledOnlyForTheScope) {
  TMensagensRoteiro fora, dentro;
  TMensagensInstaladas a(fora);
  {
    TMensagensInstaladas b(dentro);
    MsgAlerta("1");
  }
  MsgAlerta("2");
  EXPECT_EQ(dentro.Mostradas().size(), 1u);
  EXPECT_EQ(fora.Mostradas().size(), 1u);
}
