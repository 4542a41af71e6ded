// The remittance selection grid: the amount to receive, the mailing line,
// the address test, the protest limit of bank 104 and the average days as
// plain rules; on the screen, ticks with their refusals, counters, totals,
// status, bulk ticks, protest marks, colours, sorting and the editors.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include "controls/VTDBGrid.h"
#include "remittance/uGradeRemessa.h"
#include "tests/remittance/EnvioTeste.h"

using namespace envioteste;
using bol::Money;

namespace {

Money Reais(int64_t centavos) {
  return Money::FromCents(centavos);
}

// Builds Money from a count of centavos, so Reais(20000) reads as R$ 200,00 in every case below.
TEST(GradeRemessa, ValorACalcular) {
  struct Caso {
    const char* nome;
    grade::TValoresDuplicata v;
    bool abatimento;
    Money esperado;
  };
  // Traced cases: 200,00 less 10% gives 180,00. Adding 5,00 off gives 175,00, so the percentage is
  // taken on the gross 200,00 and not on 195,00. The fourth flag set returns the gross untouched.
  // 100,00 plus 1,50 and 0,50 gives 102,00. 10% of 33,33 is 3,333, rounded to 3,33, which leaves
  // 30,00. The stored 30,00 abatement is added to 100,00 only when the second argument is true.
  const Caso casos[] = {
      {"10% de 200,00",
       {Reais(20000), Money(), Money::FromUnits(10), false, {}, {}, {}},
       false,
       Reais(18000)},
      {"desconto em valor e percentual",
       {Reais(20000), Reais(500), Money::FromUnits(10), false, {}, {}, {}},
       false,
       Reais(17500)},
      {"vinculada ignora descontos",
       {Reais(20000), Reais(500), Money::FromUnits(10), true, {}, {}, {}},
       false,
       Reais(20000)},
      {"acréscimos somados",
       {Reais(10000), Money(), Money(), false, Reais(150), Reais(50), {}},
       false,
       Reais(10200)},
      {"percentual arredondado ao centavo",
       {Reais(3333), Money(), Money::FromUnits(10), false, {}, {}, {}},
       false,
       Reais(3000)},
      {"abatimento na remessa",
       {Reais(10000), Money(), Money(), false, {}, {}, Reais(3000)},
       true,
       Reais(13000)},
      {"abatimento fora do modo",
       {Reais(10000), Money(), Money(), false, {}, {}, Reais(3000)},
       false,
       Reais(10000)},
  };
  // Streams the case name into the failure output so a failing row can be found.
  for (const Caso& c : casos) EXPECT_EQ(grade::ValorACalcular(c.v, c.abatimento), c.esperado) << c.nome;
}

// EnderecoEnvio joins street, number and complement with commas and drops an empty complement. It
// falls back to the second trio when the first street is empty. EnderecoCompleto fails on a
// seven-digit postcode, an empty neighbourhood or an empty state.
TEST(GradeRemessa, EnderecoEnvioECompletude) {
  EXPECT_EQ(grade::EnderecoEnvio("Rua A", "10", "Fundos", "Rua B", "20", "Sala"), "Rua A,10,Fundos");
  EXPECT_EQ(grade::EnderecoEnvio("Rua A", "10", "", "Rua B", "20", "Sala"), "Rua A,10");
  EXPECT_EQ(grade::EnderecoEnvio("", "10", "X", "Rua B", "20", ""), "Rua B,20");
  EXPECT_TRUE(grade::EnderecoCompleto("Rua", "Centro", "Campinas", "13010970", "SP"));
  EXPECT_FALSE(grade::EnderecoCompleto("Rua", "Centro", "Campinas", "1301097", "SP"));
  EXPECT_FALSE(grade::EnderecoCompleto("Rua", "", "Campinas", "13010-970", "SP"));
  EXPECT_FALSE(grade::EnderecoCompleto("Rua", "Centro", "Campinas", "13010-970", ""));
}

// The expected dates fit a limit of the due date plus (days − 2) business days, never before the
// due date. With 5 days, Monday 04/03 plus 3 business days is Thursday 07/03. With 2 or 0 days the
// limit stays on the due date. Friday 08/03 with 3 days crosses the weekend to 11/03.
TEST(GradeRemessa, LimiteDeAlteracaoDaCaixa) {
  // Due on Monday 04/03/2024.
  EXPECT_EQ(grade::LimiteAlteracaoProtesto(QDate(2024, 3, 4), 5), QDate(2024, 3, 7));
  EXPECT_EQ(grade::LimiteAlteracaoProtesto(QDate(2024, 3, 4), 2), QDate(2024, 3, 4));
  EXPECT_EQ(grade::LimiteAlteracaoProtesto(QDate(2024, 3, 4), 0), QDate(2024, 3, 4));
  // Friday plus one business day is Monday.
  EXPECT_EQ(grade::LimiteAlteracaoProtesto(QDate(2024, 3, 8), 3), QDate(2024, 3, 11));
}

// MediaDias weights each due date by its amount. With true, the base is the given today, so 10 and
// 20 days at equal weight give 15. With false, the base is the earliest due date, so the same
// items sit at 0 and 10 days and give 5.
TEST(GradeRemessa, MediaDias) {
  const QDate hoje(2024, 3, 20);
  const std::vector<grade::TItemMedia> dois = {{hoje.addDays(10), Reais(10000)},
                                               {hoje.addDays(20), Reais(10000)}};
  EXPECT_DOUBLE_EQ(grade::MediaDias(dois, true, hoje), 15.0);
  EXPECT_DOUBLE_EQ(grade::MediaDias(dois, false, hoje), 5.0);
  // 7.9 days: truncated in the default mode, kept in mode "S".
  const std::vector<grade::TItemMedia> fracao = {{hoje, Reais(1000)}, {hoje.addDays(10), Reais(3762)}};
  // Weights are 10,00 at 0 days and 37,62 at 10 days, and 376,2 / 47,62 ≈ 7,9. The earliest due
  // date is today here, so both modes share a base and differ only by truncation.
  EXPECT_DOUBLE_EQ(grade::MediaDias(fracao, false, hoje), 7.0);
  EXPECT_NEAR(grade::MediaDias(fracao, true, hoje), 7.9, 0.001);
  EXPECT_EQ(grade::FormatarMedia(grade::MediaDias(fracao, true, hoje)), "7,9");
  // With no items the total weight is zero, and the expected average is 0.
  EXPECT_DOUBLE_EQ(grade::MediaDias({}, true, hoje), 0.0);
  // The average text ends with a trailing space. The amount uses dot thousands and a comma
  // decimal: 123450 centavos is R$ 1.234,50.
  EXPECT_EQ(grade::StatusMedia(15), "Média de Vencto: 15 dias ");
  EXPECT_EQ(grade::StatusValor(Reais(123450)), "Valor: R$ 1.234,50");
}

// The helpers drive the shipping screen's search and read grid fields by receivable id.
class Grade : public EnvioTeste {
 protected:
  // Account 1, remittance action, searched.
  void Pesquisar(int conta = 1, int acao = 0, QDate ini = QDate(2024, 3, 21)) {
    // The account is chosen first, then the action index and the start of the due range, then the
    // search that fills cdsListarDuplicatas.
    Escolher(conta);
    Tela().cbAcoesCobranca()->setCurrentIndex(acao);
    Tela().VenctoIni()->SetDate(ini);
    Tela().btPesquisarClick();
  }
  QVariant Campo(int id, const char* campo) {
    TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
    // An id that is not listed gives an invalid QVariant, so it compares unequal to any expected
    // value instead of reading another row.
    if (!ds.Locate("ID_DP", {id})) return {};
    return ds.FieldByName(QString::fromLatin1(campo)).Value();
  }
};

TEST_F(Grade, MarcarContaSomaEMostraNoStatus) {
  Pesquisar();
  TfrmEnvio& t = Tela();
  // The search lists six receivables; the status counters then follow each tick.
  EXPECT_EQ(t.status(0)->text(), "Duplicatas: 6");
  Marcar(1);
  Marcar(3);
  EXPECT_EQ(t.FSelecionados, 2);
  // 1500,75 + 2345,60 = 3846,35, the same amount the status bar shows below.
  EXPECT_EQ(t.FTotal, Reais(150075 + 234560));
  // Base date: the earlier due date 01/04; 02/04 is one day later, weighted.
  EXPECT_EQ(t.status(1)->text(), "Selecionadas: 2");
  EXPECT_EQ(t.status(2)->text(), "Valor: R$ 3.846,35");
  // Weights of 1500,75 at 0 days and 2345,60 at 1 day give 2345,60 / 3846,35 ≈ 0,61, truncated to
  // 0 in the default mode.
  EXPECT_EQ(t.status(3)->text(), "Média de Vencto: 0 dias ");
  // Unticking removes both the count and the amount of receivable 1.
  Marcar(1, false);
  EXPECT_EQ(t.FSelecionados, 1);
  EXPECT_EQ(t.FTotal, Reais(234560));
  // Receivable 12: 99,99 less 49,99 paid less 10,00 abatement.
  EXPECT_EQ(Campo(12, "VALORCALC").value<Money>(), Reais(4000));
}

TEST_F(Grade, MediaComDataBaseHoje) {
  // The parameter moves the base date to today, so a single ticked item averages its own distance
  // from today.
  inst_.Erp().Exec("INSERT INTO PARAM VALUES ('TESSALY', 'MEDIA_DTBASE_DATAATUAL', 'S')");
  Pesquisar();
  Marcar(1);  // due 01/04: 12 days
  EXPECT_DOUBLE_EQ(Tela().FMediaDias, 12.0);
  EXPECT_EQ(Tela().status(3)->text(), "Média de Vencto: 12 dias ");
}

// Receivables 3 and 8 become discounted. In the remittance action (index 0), receivable 3 is still
// ticked and no message is shown.
TEST_F(Grade, DescontadaSoNaRemessa) {
  inst_.Erp().Exec("UPDATE DUPLICATAS SET DESCONTADA_DP = 'S' WHERE ID_DP IN (3, 8)");
  Pesquisar();
  Marcar(3);
  EXPECT_EQ(Tela().FSelecionados, 1);
  EXPECT_TRUE(roteiro_.Mostradas().empty());

  // Under action 1 with an earlier start, the discounted receivable is refused with a message.
  Pesquisar(1, 1, QDate(2024, 3, 1));
  // The other accounts of the branch list these receivables too: "Todos"
  // asks first.
  roteiro_.ResponderSim();
  Tela().btTodosClick();
  ASSERT_EQ(Textos().size(), 2);
  EXPECT_TRUE(Textos()[0].startsWith("Marcar todas: ")) << Textos()[0].toStdString();
  EXPECT_EQ(Textos()[1], "Duplicata descontada: Esta duplicata foi descontada.");
  // Only 9 ends up ticked, so the count is 1 and the total is its 640,00 alone.
  EXPECT_FALSE(Campo(8, "SELEC").toBool());
  EXPECT_TRUE(Campo(9, "SELEC").toBool());
  EXPECT_EQ(Tela().FSelecionados, 1);
  EXPECT_EQ(Tela().FTotal, Reais(64000));
  // "Nenhum" clears every tick along with the counters.
  Tela().btNenhumClick();
  EXPECT_EQ(Tela().FSelecionados, 0);
  EXPECT_FALSE(Campo(9, "SELEC").toBool());
  // Inverting from no ticks ticks 9 again but leaves 8 unticked, so the discounted refusal also
  // holds for inversion.
  Tela().btInverterSelecaoClick();
  EXPECT_EQ(Tela().FSelecionados, 1);
  EXPECT_TRUE(Campo(9, "SELEC").toBool());
}

// The limit is 11/03 plus 3 business days (5 − 2): 12, 13 and 14/03.
TEST_F(Grade, CaixaComProtestoLimitaAlteracoes) {
  // Account 5 (104, protest after 5 days): receivables 8 and 9 moved to it,
  // due on Monday 11/03/2024: the limit is Thursday 14/03.
  inst_.Erp().Exec(
      "UPDATE DUPLICATAS SET CONTABANCO_DP = 'CEF01', VENCTO_DP = '2024-03-11' WHERE ID_DP IN (8, 9)");
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET CONTA_CC = 'CEF01' WHERE COD_CC = 5");
  inst_.Erp().Exec("INSERT INTO CONTA_FILIAL VALUES ('CEF01', 2)");
  // At 09:00 on the limit day 14/03 the tick of 8 is accepted. The next day the tick of 9 is
  // refused, so the limit day itself still allows changes.
  relogio_.Set(bol::EncodeDateTime(2024, 3, 14, 9, 0, 0));
  Pesquisar(5, 1, QDate(2024, 3, 1));
  Marcar(8);
  EXPECT_EQ(Tela().FSelecionados, 1);
  relogio_.Set(bol::EncodeDateTime(2024, 3, 15, 9, 0, 0));
  Marcar(9);
  EXPECT_FALSE(Campo(9, "SELEC").toBool());
  EXPECT_EQ(Tela().FSelecionados, 1);
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, "Duplicata a protestar");
  EXPECT_TRUE(roteiro_.Mostradas()[0].Texto.startsWith("Esta duplicata não pode sofrer alterações."));
}

TEST_F(Grade, EnderecoIncompletoAvisaMarcaEPintaDeVermelho) {
  inst_.Erp().Exec("UPDATE CLIENTE SET BAIRRO_CL = NULL WHERE COD_CL = 1");
  inst_.Erp().Exec(
      "UPDATE ENDERCLI SET RUA_EN = 'Rua do Faturamento Comprido Centro', NUMERO_EN = '88' "
      "WHERE CODCLI_EN = 2");
  Pesquisar();
  // An empty neighbourhood only warns: the tick is kept and the row turns red.
  Marcar(1);
  EXPECT_EQ(Textos(), QStringList{"Aviso: O cliente dessa duplicata esta com o endereço incompleto."});
  EXPECT_EQ(Tela().FSelecionados, 1);
  TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
  auto cor = [&](int id) {
    ds.Locate("ID_DP", {id});
    // CorLinha takes a zero-based row, while RecNo counts from 1.
    return Tela().CorLinha(ds.RecNo() - 1);
  };
  EXPECT_EQ(cor(1), QColor(Qt::red));
  // Client 2's collection address: 44 characters, above 40.
  EXPECT_EQ(Campo(3, "ENDERECO_ENVIO").toString(), "Rua do Faturamento Comprido Centro,88,Fundos");
  // The street alone is 34 characters, and ",88" and ",Fundos" bring it to 44. An address over 40
  // gives the teal row colour.
  EXPECT_EQ(cor(3), QColor(0x00, 0x80, 0x80));
  // Client 3 without a collection address: its own street, 40 or fewer.
  EXPECT_EQ(Campo(11, "ENDERECO_ENVIO").toString(), "Caixa Postal 10,S/N");
  // A 19-character address on a complete record leaves the row with no colour at all, an empty
  // optional.
  EXPECT_FALSE(cor(11).has_value());
}

TEST_F(Grade, ProtestoMarcadoAoAbrirERecusadoEmCidadeSemProtesto) {
  // Bank 001 protests in São Paulo ("1"), not in Campinas ("0").
  inst_.Erp().Exec("UPDATE COBRANCA_BCO_PROC_CIDADE SET PROTESTO_PC = '1' WHERE COD_BANCO_PC = '001'");
  inst_.Erp().Exec("INSERT INTO COBRANCA_BCO_PROC_CIDADE VALUES ('001', 3509502, 'S', '0')");
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET PROTESTO_CC = 'S' WHERE COD_CC = 1");
  Pesquisar();
  // Client 2 protests, collection address in São Paulo; client 4 in Campinas.
  EXPECT_TRUE(Campo(3, "SELEC_PROTESTO").toBool());
  EXPECT_FALSE(Campo(11, "SELEC_PROTESTO").toBool());
  EXPECT_FALSE(Campo(1, "SELEC_PROTESTO").toBool());  // client 1 does not protest
  EXPECT_TRUE(roteiro_.Mostradas().empty());
  // The bulk mark ignores the client's own protest setting and ticks receivable 1. It still
  // refuses 11, whose city has no protest, with one message.
  Tela().MarcarProtestoTodas(true);
  EXPECT_EQ(Textos(), QStringList{"Protesto inválido: A cidade do cliente selecionado não possui protesto."});
  EXPECT_FALSE(Campo(11, "SELEC_PROTESTO").toBool());
  EXPECT_TRUE(Campo(1, "SELEC_PROTESTO").toBool());
  // Clearing all removes the mark from 1; the message log then holds two entries.
  Tela().MarcarProtestoTodas(false);
  EXPECT_EQ(roteiro_.Mostradas().size(), 2u);
  EXPECT_FALSE(Campo(1, "SELEC_PROTESTO").toBool());
}

// The account parameter turns on abatement mode at search. VALORCALC of 12 becomes 40,00 plus the
// stored 10,00. Only the abatement column is shown; the discount and NF-e key columns stay hidden.
TEST_F(Grade, AbatimentoNaRemessaSomaOAbatimentoGuardado) {
  inst_.Erp().Exec("INSERT INTO CONTAS_COBRANCA_PARAMETROS VALUES (10, 1, 'PreencherAbatRemessa', 'S')");
  Pesquisar();
  EXPECT_TRUE(Tela().FAbatimento);
  EXPECT_EQ(Campo(12, "VALORCALC").value<Money>(), Reais(5000));
  EXPECT_EQ(Campo(12, "VALOR_ABATIMENTO").value<Money>(), Reais(1000));
  EXPECT_FALSE(Tela().dbgDup()->isColumnHidden(Tela().dbgDup()->Model()->ColumnOfField("VALOR_ABATIMENTO")));
  EXPECT_TRUE(Tela().dbgDup()->isColumnHidden(Tela().dbgDup()->Model()->ColumnOfField("VALOR_DESCONTO")));
  EXPECT_TRUE(Tela().dbgDup()->isColumnHidden(Tela().dbgDup()->Model()->ColumnOfField("CHAVE_NFE_NS")));
}

// Action index 4 turns on discount mode without abatement, and the discount column is shown.
TEST_F(Grade, ColunaDoDescontoSoNaConcessaoDeDesconto) {
  Pesquisar(1, 4, QDate(2024, 3, 1));
  EXPECT_TRUE(Tela().FDesconto);
  EXPECT_FALSE(Tela().FAbatimento);
  EXPECT_FALSE(Tela().dbgDup()->isColumnHidden(Tela().dbgDup()->Model()->ColumnOfField("VALOR_DESCONTO")));
}

TEST_F(Grade, OrdemPorTitulo) {
  Pesquisar();
  TfrmEnvio& t = Tela();
  // Clicking the tick column's header leaves the index empty, so the grid is never sorted by
  // ticks.
  t.dbgDupTitleClick("SELEC");
  EXPECT_TRUE(t.cdsListarDuplicatas().IndexFieldNames().isEmpty());
  t.dbgDupTitleClick("NUM_DP");
  // Sorting by number adds ORD_DP as a second key.
  EXPECT_EQ(t.cdsListarDuplicatas().IndexFieldNames(), "NUM_DP;ORD_DP");
  // After sorting by the computed amount, receivable 12 (40,00) is expected first.
  t.dbgDupTitleClick("VALORCALC");
  t.cdsListarDuplicatas().First();
  EXPECT_EQ(t.cdsListarDuplicatas().FieldByName("ID_DP").AsInteger(), 12);
}

TEST_F(Grade, EditoresDeInstrucaoEEndereco) {
  Pesquisar();
  TfrmEnvio& t = Tela();
  QString vistoEndereco;
  // Replaces the modal run of the editor dialogs. The instruction dialog gets a fixed text. The
  // address dialog first records its prefilled address and neighbourhood label, then gets a new
  // address. Both report Accepted.
  t.FExecutarDialogo = [&](QDialog& d) {
    if (auto* e = d.findChild<QLineEdit*>("edtInstrucao")) {
      e->setText("Protestar após 5 dias");
    } else if (auto* e2 = d.findChild<QLineEdit*>("edtEndereco")) {
      vistoEndereco = e2->text() + "|" + d.findChild<QLabel*>("lblBairro")->text();
      e2->setText("Rua Nova,1");
    }
    return static_cast<int>(QDialog::Accepted);
  };
  // Receivable 3 is made current before both edit buttons; the Campo call between them locates 3
  // as well.
  t.cdsListarDuplicatas().Locate("ID_DP", {3});
  t.dbgDupEditButtonClick("INSTRUCAO_COBRANCA");
  EXPECT_EQ(Campo(3, "INSTRUCAO_COBRANCA").toString(), "Protestar após 5 dias");
  t.dbgDupEditButtonClick("ENDERECO_ENVIO");
  // The address dialog opens with the stored sending address and the client's neighbourhood.
  EXPECT_EQ(vistoEndereco, "Rua do Faturamento,88,Fundos|Brás");
  EXPECT_EQ(Campo(3, "ENDERECO_ENVIO").toString(), "Rua Nova,1");

  // One instruction for all, after the question.
  roteiro_.ResponderSim();
  // After the confirmation, the dialog's text goes into each of the six listed receivables.
  t.btInstrucaoCobrancaClick();
  for (int id : {1, 2, 3, 4, 11, 12})
    EXPECT_EQ(Campo(id, "INSTRUCAO_COBRANCA").toString(), "Protestar após 5 dias");
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, "Alterar Instrução Cobrança");
  // Clearing the screen leaves no charge account, so the bulk instruction fails with this message.
  t.btLimparClick();
  EXPECT_EQ(Falha([&] { t.btInstrucaoCobrancaClick(); }), "É necessário informar uma conta de cobrança.");
}

TEST_F(Grade, CliqueNaCaixaDaGradeMarca) {
  Pesquisar();
  TfrmEnvio& t = Tela();
  DataSetModel* m = t.dbgDup()->Model();
  // Toggle on the SELEC cell goes through the same tick path as Marcar. Ticking and unticking row
  // 0 returns the count to 0 and the total to zero.
  ASSERT_TRUE(m->Toggle(0, m->ColumnOfField("SELEC")));
  EXPECT_EQ(t.FSelecionados, 1);
  ASSERT_TRUE(m->Toggle(0, m->ColumnOfField("SELEC")));
  EXPECT_EQ(t.FSelecionados, 0);
  EXPECT_EQ(t.FTotal, Money());
}

TEST_F(Grade, ListasDeEscolhaDaBaixaEDoSacador) {
  Pesquisar();
  TVTDBGrid* g = Tela().dbgDup();
  // The source index is mapped through the sort proxy because the delegate is given the view's
  // indexes.
  const QModelIndex celula =
      g->Proxy()->mapFromSource(g->Model()->index(0, g->Model()->ColumnOfField("BAIXAR_COBRANCA")));
  QStyleOptionViewItem opcao;
  std::unique_ptr<QWidget> editor(g->itemDelegate()->createEditor(g->viewport(), opcao, celula));
  auto* combo = qobject_cast<QComboBox*>(editor.get());
  ASSERT_NE(combo, nullptr);
  // There are three choices. An empty value shows "<<Não informado>>", and choice 1 writes "Baixar
  // e devolver" into row 0.
  EXPECT_EQ(combo->count(), 3);
  g->itemDelegate()->setEditorData(combo, celula);
  EXPECT_EQ(combo->currentText(), "<<Não informado>>");
  combo->setCurrentIndex(1);
  g->itemDelegate()->setModelData(combo, g->model(), celula);
  TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
  EXPECT_EQ(ds.RowValue(0, ds.FieldByName("BAIXAR_COBRANCA").Index()).toString(), "Baixar e devolver");
  // The guarantor's columns stay read-only unless the account allows them.
  EXPECT_TRUE(ds.FieldByName("TIPO_SACADOR_AVALISTA").ReadOnly());
  editor.reset();  // a child of the grid: it goes before the screen
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET SACADOR_DUPLICATA_CC = 'S' WHERE COD_CC = 1");
  // The screen is rebuilt so the new search reads the account's changed guarantor setting.
  tela_.reset();
  Pesquisar();
  EXPECT_FALSE(Tela().cdsListarDuplicatas().FieldByName("NOME_SACADOR_AVALISTA").ReadOnly());
}

}  // namespace
