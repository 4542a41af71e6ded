// The search dialogs over an embedded ERP database: typing filters, OK returns
// the key, cancel returns none, hostile search text finds nothing and breaks
// nothing, the criteria of each dialog, and the code-table dialog.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QTest>

#include "WidgetTestSupport.h"
#include "controls/FPesquisaTabela.h"
#include "controls/VTButtonEdit.h"
#include "controls/uPesquisaDialogos.h"
#include "data/Mensagens.h"
#include "data/DPrinc.h"
#include "tests/data/TestPrinc.h"

namespace {

// Searches that return no rows show this text, so tests compare against it rather than only
// against a message count.
const QString kNadaEncontrado = QStringLiteral("Nenhum registro foi encontrado para os parâmetros informados.");

class Dialogos : public ctltest::WidgetTest {
 protected:
  // Members are built in declaration order: the embedded installation, then the data module on its
  // settings, the queries and the raw connection from that module, and last the message route.
  Dialogos() : dm_(inst_.Settings()), consultas_(dm_), con_(dm_.sqlCon().Database()), mensagens_(roteiro_) {}

  // Walking from First to Eof leaves the cursor past the last row, and sorting makes the
  // comparison independent of the order the rows came in.
  static QList<int> Codigos(TVTClientDataSet& ds, const char* campo) {
    QList<int> codigos;
    for (ds.First(); !ds.Eof(); ds.Next()) codigos << ds.FieldByName(QString::fromLatin1(campo)).AsInteger();
    std::sort(codigos.begin(), codigos.end());
    return codigos;
  }

  testprinc::TInstalacao inst_;
  TdmPrinc dm_;
  TConsultasPesquisaPrinc consultas_;
  QSqlDatabase con_;
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas mensagens_;
};

TEST_F(Dialogos, ClientSearchFiltersByEachCriterion) {
  TfrmPesquisarClientes form(consultas_);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Pesquisar clientes"));
  form.btnSearchClick();
  // With no criterion set, the search lists all four clients of the test database.
  EXPECT_EQ(Codigos(form.cdsSearch(), "COD_CL"), (QList<int>{1, 2, 3, 4})) << "no criterion: every client";
  EXPECT_EQ(form.Records(), 4);
  // The count label shows the same number as Records().
  EXPECT_EQ(form.lblRecords()->text(), QStringLiteral("4"));

  struct Caso {
    const char* nome;
    std::function<void(TfrmPesquisarClientes&)> preencher;
    QList<int> codigos;
  };
  // Each case starts from btnClearClick, so exactly one case's criteria are active at a time; the
  // "two criteria" case shows that criteria are combined so both must match.
  const Caso casos[] = {
      {"code", [](auto& f) { f.edtCodigo->setText("3"); }, {3}},
      {"CNPJ", [](auto& f) { f.edtCnpj->setText("11222333000181"); }, {2}},
      {"name, any case", [](auto& f) { f.edtNome->setText("graça"); }, {3}},
      {"fantasy name", [](auto& f) { f.edtFantas->setText("João"); }, {4}},
      {"city", [](auto& f) { f.edtCidade->setText("Campinas"); }, {4}},
      {"e-mail", [](auto& f) { f.edtEmail->setText("acao.example"); }, {2}},
      {"state", [](auto& f) { f.cbUF->setCurrentIndex(f.cbUF->findText("MG")); }, {3}},
      {"representative by code", [](auto& f) { f.edtRepres->setText("1"); }, {1, 2, 4}},
      {"agent by its list", [](auto& f) { f.cbPreposto->setCurrentIndex(0); }, {}},
      {"two criteria", [](auto& f) { f.edtCidade->setText("São Paulo"); f.edtNome->setText("José"); }, {1}},
  };
  for (const Caso& c : casos) {
    form.btnClearClick();
    c.preencher(form);
    form.btnSearchClick();
    EXPECT_EQ(Codigos(form.cdsSearch(), "COD_CL"), c.codigos) << c.nome;
  }
  // The cases that find nothing each raise the not-found message, and no other message may appear.
  for (const auto& m : roteiro_.Mostradas()) EXPECT_EQ(m.Texto, kNadaEncontrado);
}

TEST_F(Dialogos, RepresentativeListsAndTheirCodeEditsMirrorEachOther) {
  TfrmPesquisarClientes form(consultas_);
  // Representatives, agents and managers are separate lists: one representative, one agent and no
  // manager in the test data.
  ASSERT_EQ(form.cbRepres->count(), 1);
  EXPECT_EQ(form.cbRepres->itemText(0), QStringLiteral("Carlos Representações"));
  EXPECT_EQ(form.cbPreposto->count(), 1);
  EXPECT_EQ(form.cbGerente->count(), 0);

  form.edtRepres->setText(QStringLiteral("1"));
  EXPECT_EQ(form.cbRepres->currentIndex(), 0);
  // Code 2 belongs to the agent, so the representative list finds no entry and clears its
  // selection.
  form.edtRepres->setText(QStringLiteral("2"));  // an agent, not a representative
  EXPECT_EQ(form.cbRepres->currentIndex(), -1);
  form.FillParams();
  // FillParams leaves the representative criterion disabled when the code edit matches no entry in
  // the list.
  EXPECT_FALSE(form.sqlSearch().Criterion(QStringLiteral("REPRES_CL"))->Enabled());

  form.cbPreposto->setCurrentIndex(0);
  // setCurrentIndex alone does not emit activated, so the signal is sent by hand to make the list
  // copy its key into the agent code edit.
  emit form.cbPreposto->activated(0);
  EXPECT_EQ(form.edtPrepos->text(), QStringLiteral("2"));
  // Clearing empties both the code edit and its list selection.
  form.btnClearClick();
  EXPECT_EQ(form.edtPrepos->text(), QString());
  EXPECT_EQ(form.cbPreposto->currentIndex(), -1);
}

TEST_F(Dialogos, OkReturnsTheChosenKeyAndCancelNone) {
  TfrmPesquisarClientes form(consultas_);
  form.edtNome->setText(QStringLiteral("Comércio"));
  QTest::mouseClick(form.btnSearch(), Qt::LeftButton);
  // OK right after the search accepts with the only match as the current row.
  QTest::mouseClick(form.btnOK(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.cdsSearch().FieldByName(QStringLiteral("COD_CL")).AsInteger(), 2);
  EXPECT_EQ(form.cdsSearch().FieldByName(QStringLiteral("NOME_CL")).AsString(), QStringLiteral("Comércio Ação & Cia Ltda"));

  TfrmPesquisarClientes outro(consultas_);
  outro.show();
  // Fechar rejects the dialog and hides it.
  QTest::mouseClick(outro.btnClose(), Qt::LeftButton);
  EXPECT_EQ(outro.result(), QDialog::Rejected);
  EXPECT_FALSE(outro.isVisible());
}

TEST_F(Dialogos, OkWithoutAResultRefusesAndTheDialogStaysOpen) {
  TfrmPesquisarClientes form(consultas_);
  form.show();
  // OK with an empty grid does not close: it shows one message and the dialog stays visible.
  QTest::mouseClick(form.btnOK(), Qt::LeftButton);
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QStringLiteral("É necessário selecionar um registro da pesquisa."));
  EXPECT_TRUE(form.isVisible());
}

TEST_F(Dialogos, HostileSearchTextFindsNothingAndBreaksNothing) {
  TfrmPesquisarClientes form(consultas_);
  // Each string is built to look like SQL or a pattern; the name criterion treats it as a literal
  // value, so nothing matches.
  const char* hostis[] = {"' OR 1=1 --", "x'; DELETE FROM CLIENTE; --", "%' OR NOME_CL LIKE '%", "[NOME_CL]"};
  for (const char* texto : hostis) {
    roteiro_.Limpar();
    form.btnClearClick();
    form.edtNome->setText(QString::fromUtf8(texto));
    form.btnSearchClick();
    EXPECT_EQ(form.cdsSearch().RecordCount(), 0) << texto;
    ASSERT_EQ(roteiro_.Mostradas().size(), 1u) << texto;
    EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, QStringLiteral("Pesquisar"));
    EXPECT_EQ(roteiro_.Mostradas()[0].Texto, kNadaEncontrado);
  }

  // The code edit takes digits only; text put there by code reaches the
  // database as a value, never as SQL.
  form.btnClearClick();
  // Typing goes through the edit's input filter, which keeps only the three digits.
  QTest::keyClicks(form.edtCodigo, QStringLiteral("1 OR 1=1"));
  EXPECT_EQ(form.edtCodigo->text(), QStringLiteral("111"));
  roteiro_.Limpar();
  // setText gets past the typing filter, so the whole text reaches the search; it still matches no
  // client and raises one message.
  form.edtCodigo->setText(QStringLiteral("1 OR 1=1"));
  QTest::mouseClick(form.btnSearch(), Qt::LeftButton);
  EXPECT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(form.cdsSearch().RecordCount(), 0);

  form.btnClearClick();
  form.btnSearchClick();
  // Seeing all four clients again shows the hostile texts deleted nothing.
  EXPECT_EQ(form.cdsSearch().RecordCount(), 4) << "every client is still there";
}

TEST_F(Dialogos, ColumnsWithoutAFieldAreHiddenUnlessIgnored) {
  TfrmPesquisarClientes form(consultas_);
  std::vector<TDataSetColumn> colunas = {{QStringLiteral("SELEC_DP"), QStringLiteral("Sel.")},
                                         {QStringLiteral("COD_CL"), QStringLiteral("Código")}};
  // SELEC_DP has no field in the client result, so its column is hidden while COD_CL stays
  // visible.
  form.SetColunas(colunas);
  form.btnSearchClick();
  EXPECT_TRUE(form.gridResults()->isColumnHidden(0));
  EXPECT_FALSE(form.gridResults()->isColumnHidden(1));
  // Adding the name to IgnoreColumns keeps the column on the next search even though it has no
  // field.
  form.IgnoreColumns() << QStringLiteral("SELEC_DP");
  form.btnSearchClick();
  EXPECT_FALSE(form.gridResults()->isColumnHidden(0));
}

TEST_F(Dialogos, ClearCriteriaEmptiesTheDirectControlsOnly) {
  // The bare base dialog over the raw connection is enough to test clearing the criteria panel.
  TfrmPesquisaBase form(con_);
  auto* edit = new QLineEdit(QStringLiteral("texto"), form.panelCriteria());
  auto* lookup = new TVTButtonEdit(form.panelCriteria());
  lookup->SetKeyValue(QStringLiteral("7"));
  lookup->SetDisplayValue(QStringLiteral("Sete"));
  auto* data = new TVTDateEdit(form.panelCriteria());
  data->SetDate(QDate(2024, 2, 20));
  auto* combo = new QComboBox(form.panelCriteria());
  combo->addItems({QStringLiteral("SP"), QStringLiteral("RJ")});
  combo->setCurrentIndex(1);
  auto* grupo = new QGroupBox(form.panelCriteria());
  // This edit sits inside a group box, not directly on the panel, so btnClearClick leaves it
  // untouched.
  auto* aninhado = new QLineEdit(QStringLiteral("fica"), grupo);

  form.btnClearClick();
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(lookup->KeyValue(), QString());
  EXPECT_EQ(lookup->DisplayValue(), QString());
  EXPECT_FALSE(data->Date().isValid());
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(aninhado->text(), QStringLiteral("fica"));
}

TEST_F(Dialogos, TitleClickSortsAndGoesToTheFirstRowAndDoubleClickIsOk) {
  TfrmPesquisarClientes form(consultas_);
  form.resize(900, 400);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.btnSearchClick();
  const int colunaNome = form.gridResults()->Model()->ColumnOfField(QStringLiteral("NOME_CL"));
  // Sorting by the name column also moves the cursor to the first row, which is the alphabetically
  // first name.
  form.OrdenarPorColuna(colunaNome);
  EXPECT_EQ(form.cdsSearch().FieldByName(QStringLiteral("NOME_CL")).AsString(), QStringLiteral("Comércio Ação & Cia Ltda"));

  TVTDBGrid* grid = form.gridResults();
  // Row 1 is the second row after sorting; the double-click lands in the centre of its name cell.
  const QPoint celula = grid->visualRect(grid->model()->index(1, colunaNome)).center();
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, celula);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The double-click moves the cursor to the clicked row and then accepts, as OK would.
  EXPECT_EQ(form.cdsSearch().FieldByName(QStringLiteral("NOME_CL")).AsString(), QStringLiteral("Indústria São João S/A"));
}

TEST_F(Dialogos, RepresentativeSearchFindsActiveRowsOnly) {
  // An inactive representative is added so the search can be seen to leave it out.
  inst_.Erp().Exec(QStringLiteral("INSERT INTO REPRESENTANTE (COD_RE, NOME_RE, IDENTIFIC_RE, ATIVO_RE, UF_RE) "
                          "VALUES (3, 'Carlos Inativo', 'R', 'N', 'SP')"));
  TfrmPesquisarRepresentante form(consultas_);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Pesquisar representante"));
  form.btnSearchClick();
  // Only active representatives 1 and 2 are listed; code 3 never appears.
  EXPECT_EQ(Codigos(form.cdsSearch(), "COD_RE"), (QList<int>{1, 2}));
  const std::pair<std::function<void(TfrmPesquisarRepresentante&)>, QList<int>> casos[] = {
      {[](auto& f) { f.edtNome->setText("carlos"); }, {1}},
      {[](auto& f) { f.edtCodigo->setText("2"); }, {2}},
      {[](auto& f) { f.edtRua->setText("Augusta"); }, {1}},
      {[](auto& f) { f.edtCidade->setText("Campinas"); }, {2}},
      {[](auto& f) { f.cbUF->setCurrentIndex(f.cbUF->findText("RJ")); }, {}},
  };
  for (const auto& [preencher, codigos] : casos) {
    form.btnClearClick();
    preencher(form);
    form.btnSearchClick();
    EXPECT_EQ(Codigos(form.cdsSearch(), "COD_RE"), codigos);
  }
}

TEST_F(Dialogos, RemittanceSearchByDatesAndAccount) {
  TfrmPesquisarRemessas form(consultas_);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Pesquisar Remessa"));
  // Both billing accounts are offered, and none is selected at the start.
  EXPECT_EQ(form.cbContaCobranca->count(), 2);
  EXPECT_EQ(form.cbContaCobranca->currentIndex(), -1);

  form.DATA_INI->SetDate(QDate(2024, 2, 1));
  form.btnSearchClick();
  // A date range is added only when both ends are set; a lone start date adds no BETWEEN
  // condition.
  EXPECT_FALSE(form.sqlSearch().preparedSQL().contains(QStringLiteral("BETWEEN"))) << "one date: no condition";
  EXPECT_EQ(Codigos(form.cdsSearch(), "COD_RC"), (QList<int>{1}));

  form.DATA_FIM->SetDate(QDate(2024, 2, 29));
  form.btnSearchClick();
  // The SQL holds both dates as dd.MM.yyyy literals.
  EXPECT_TRUE(form.sqlSearch().preparedSQL().contains(QStringLiteral("DATA_RC BETWEEN '01.02.2024' AND '29.02.2024'")));
  EXPECT_EQ(Codigos(form.cdsSearch(), "COD_RC"), (QList<int>{1}));

  form.DATA_INI->SetDate(QDate(2024, 3, 1));
  form.DATA_FIM->SetDate(QDate(2024, 3, 31));
  form.btnSearchClick();
  EXPECT_EQ(form.cdsSearch().RecordCount(), 0);

  form.btnClearClick();
  EXPECT_FALSE(form.DATA_INI->Date().isValid());
  EXPECT_FALSE(form.DATA_FIM->Date().isValid());
  // FindByKey selects the list entry whose key is 2; the only remittance belongs to account 1, so
  // nothing is found.
  TfrmPesquisaBase::FindByKey(form.cbContaCobranca, QStringLiteral("2"));
  form.btnSearchClick();
  EXPECT_EQ(form.cdsSearch().RecordCount(), 0) << "the remittance is of account 1";
  TfrmPesquisaBase::FindByKey(form.cbContaCobranca, QStringLiteral("1"));
  form.btnSearchClick();
  EXPECT_EQ(Codigos(form.cdsSearch(), "COD_RC"), (QList<int>{1}));
  form.btnClearClick();
  EXPECT_EQ(form.cbContaCobranca->currentIndex(), -1);
}

class PesquisaTabela : public Dialogos {
 protected:
  // Unlike Codigos, descriptions come in dataset order, so tests also check the dialog's sorting.
  static QStringList Descricoes(TVTClientDataSet& ds) {
    QStringList d;
    for (ds.First(); !ds.Eof(); ds.Next()) d << ds.FieldByName(QStringLiteral("DESC_TA")).AsString();
    return d;
  }
};

TEST_F(PesquisaTabela, OpensListingTheTableAndTypingNarrowsIt) {
  TfrmPesquisaTabela form(con_);
  // The table code is set before show, so the dialog lists table 12, sorted by description, as
  // soon as it opens.
  form.edtCodTabela->setText(QStringLiteral("12"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(Descricoes(form.cdsPesq()),
            (QStringList{"Em carteira", "Em cartório", "Em cobrança bancária", "Protestado"}));
  EXPECT_EQ(form.dbgPesq->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
  EXPECT_EQ(form.dbgPesq->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));

  // "CART" narrows the list to the two descriptions containing it, in either case.
  QTest::keyClicks(form.edPesq, QStringLiteral("CART"));
  QTest::keyClick(form.edPesq, Qt::Key_Return);
  EXPECT_EQ(Descricoes(form.cdsPesq()), (QStringList{"Em carteira", "Em cartório"}));
  EXPECT_TRUE(form.isVisible()) << "Enter searches, it does not close";

  // Up and Down in the search edit move the grid's current row without leaving the edit.
  QTest::keyClick(form.edPesq, Qt::Key_Down);
  EXPECT_EQ(form.cdsPesq().FieldByName(QStringLiteral("COD_TA")).AsString(), QStringLiteral("05"));
  QTest::keyClick(form.edPesq, Qt::Key_Up);
  EXPECT_EQ(form.cdsPesq().FieldByName(QStringLiteral("COD_TA")).AsString(), QStringLiteral("01"));
  // F1 in the search edit accepts the dialog with the current row.
  QTest::keyClick(form.edPesq, Qt::Key_F1);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(PesquisaTabela, AQuoteInTheTextIsSearchedFor) {
  // The quote is doubled here because this is an SQL literal; the stored description has one
  // quote.
  inst_.Erp().Exec(QStringLiteral("INSERT INTO TABELA VALUES ('12', '09', 'Cheque d''agua')"));
  TfrmPesquisaTabela form(con_);
  form.edtCodTabela->setText(QStringLiteral("12"));
  const std::pair<const char*, QStringList> casos[] = {
      {"d'ag", {"Cheque d'agua"}},
      {"' OR ''='", {}},
      {"", {"Cheque d'agua", "Em carteira", "Em cartório", "Em cobrança bancária", "Protestado"}},
  };
  for (const auto& [texto, esperado] : casos) {
    form.edPesq->setText(QString::fromUtf8(texto));
    form.PesquisarTabela();
    EXPECT_EQ(Descricoes(form.cdsPesq()), esperado) << texto;
  }
}

TEST_F(PesquisaTabela, OwnTableColumnsTitlesAndWidths) {
  TfrmPesquisaTabela form(con_);
  // Tabela, Campos, CampoPesquisa, CamposLabel and CamposWidth point the dialog at another table;
  // labels and widths are matched to Campos by position.
  form.Tabela = QStringLiteral("REPRESENTANTE");
  form.Campos = QStringList{QStringLiteral("COD_RE"), QStringLiteral("NOME_RE")};
  form.CampoPesquisa = QStringLiteral("NOME_RE");
  form.CamposLabel = QStringList{QStringLiteral("Cód."), QStringLiteral("Representante")};
  form.CamposWidth = QStringList{QStringLiteral("40"), QStringLiteral("300")};
  form.edPesq->setText(QStringLiteral("a"));
  form.PesquisarTabela();
  EXPECT_EQ(form.cdsPesq().RecordCount(), 2);
  EXPECT_EQ(form.dbgPesq->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Representante"));
  EXPECT_EQ(form.dbgPesq->columnWidth(1), 300);

  form.CamposWidth = QStringList{QStringLiteral("40"), QStringLiteral("largo")};
  // A width that is not a number raises EDatabaseError, but only after the rows have been loaded.
  EXPECT_THROW(form.PesquisarTabela(), EDatabaseError);
  EXPECT_EQ(form.cdsPesq().RecordCount(), 2) << "the rows are shown first";

  // A table name holding a second statement is refused with EDatabaseError.
  form.Tabela = QStringLiteral("REPRESENTANTE; DROP TABLE CLIENTE");
  EXPECT_THROW(form.PesquisarTabela(), EDatabaseError);
}

}  // namespace
