// The branch-account screen and the account searches over an embedded ERP
// database, offscreen: each search's criteria and the key it gives back, the
// picker leaving out the branches already linked, links kept pending until
// "Gravar" or "Desistir", the refusals and their texts, and a failed write
// that keeps the links for another try.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTest>
#include <deque>

#include "accounts/uContasFilial.h"
#include "accounts/uPesquisaContas.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "tests/data/TestPrinc.h"

namespace {

// Text the message script records when a search returns no rows; the tests compare it whole, so
// any change to the wording must be made here too.
const QString kNadaEncontrado =
    QStringLiteral("Nenhum registro foi encontrado para os parâmetros informados.");
// Text recorded when OK is pressed while the search grid has no record under the cursor; the
// dialog then stays open.
const QString kSelecione = QStringLiteral("É necessário selecionar um registro da pesquisa.");

// Creates at most one QApplication per process, so every fixture built after the first reuses it.
// The offscreen platform is set only when QT_QPA_PLATFORM is empty, so a platform given in the
// environment still wins.
void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // argc and argv are static because QApplication keeps references to them for its whole life, and
  // the application is never deleted.
  static int argc = 1;
  static char name[] = "test_contas_filial";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

class Janela : public TJanelaPrincipal {
 public:
  QString Usuario() const override { return QStringLiteral("TESTE"); }
  bool Master() const override { return true; }
};

// The fixture's ERP database plus two more branches, a deactivated account
// (of bank 237, as BRD01), an account without a deactivation mark, and an
// inactive collection account.
class ContasFilial : public ::testing::Test {
 protected:
  // EnsureApp must run before any widget exists. The inserts go through inst_.Erp() before the
  // data module is created, so the screens read them like the fixture's own rows.
  ContasFilial() : mensagens_(roteiro_) {
    EnsureApp();
    auto& erp = inst_.Erp();
    erp.Exec("INSERT INTO FILIAL (COD_FI, NOME_FI) VALUES (3, 'Filial Santos')");
    erp.Exec("INSERT INTO FILIAL (COD_FI, NOME_FI) VALUES (4, 'Filial Ribeirão')");
    erp.Exec(
        "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, DESATIVA_CO) "
        "VALUES ('BRD02', 'Bradesco antiga', '237', '0009999', 'S')");
    erp.Exec(
        "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, DESATIVA_CO) "
        "VALUES ('SEM01', 'Sem marca', '237', '0008888', NULL)");
    erp.Exec(
        "INSERT INTO CONTAS_COBRANCA (COD_CC, NOME_CC, TIPO_EMISSAO_CC, CONTA_CC, CARTEIRA_CC, INATIVO_CC) "
        "VALUES (3, 'Antiga inativa', 'E', 'BRD02', '09', 'S')");
  }

  // The data module is created on first use rather than in the constructor. A test can therefore
  // change the schema first, as the failed-write test does with its check constraint, before any
  // screen opens a connection.
  TdmPrinc& Dm() {
    if (!dm_) dm_ = std::make_unique<TdmPrinc>(inst_.Settings());
    return *dm_;
  }
  // Connection of the data module. The search dialogs receive it, so they read through the same
  // connection as the screen.
  QSqlDatabase Con() { return Dm().sqlCon().Database(); }

  // Reads one field across every row, trimmed, in dataset order. An inactive dataset gives an
  // empty list. The cursor is moved back to its old record only when RecNo was above zero;
  // otherwise it is left at Eof.
  static QStringList Coluna(TVTClientDataSet& ds, const char* campo) {
    QStringList valores;
    if (!ds.Active()) return valores;
    const int recNo = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next())
      valores << ds.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
    if (recNo > 0) ds.SetRecNo(recNo);
    return valores;
  }

  // The links of an account as stored, read on a connection of the test.
  QStringList Gravadas(const QString& conta) {
    // The connection comes from the installation, not from the data module, so the result shows
    // what was written and not the screen's pending rows.
    QSqlQuery q(inst_.Erp().Connect());
    q.prepare(QStringLiteral("SELECT FILIAL_CF FROM CONTA_FILIAL WHERE CONTA_CF = ? ORDER BY FILIAL_CF"));
    q.addBindValue(conta);
    // A failed query marks the test as failed but still returns the rows read so far, which is an
    // empty list.
    EXPECT_TRUE(q.exec());
    QStringList filiais;
    while (q.next()) filiais << q.value(0).toString();
    return filiais;
  }

  // Texts of every message the script recorded since its last Limpar, in the order they were
  // shown.
  QStringList Textos() const {
    QStringList t;
    for (const auto& m : roteiro_.Mostradas()) t << m.Texto;
    return t;
  }

  testprinc::TInstalacao inst_;
  // Stays null until Dm() is first called.
  std::unique_ptr<TdmPrinc> dm_;
  Janela janela_;
  // Declared before mensagens_, so it is already built when the constructor passes it to
  // mensagens_.
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas mensagens_;
};

// --- bank-account search ---

TEST_F(ContasFilial, BankAccountSearchListsActiveAccountsAndFiltersByEachCriterion) {
  // The dialog runs its search on construction, so cdsSearch already holds the unfiltered list
  // when it is read below.
  TfrmPesquisaConta f(Con());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Pesquisar Conta"));
  // Sorted because only membership is checked, not the order of the results.
  QStringList inicial = Coluna(f.cdsSearch(), "COD_CO");
  inicial.sort();
  EXPECT_EQ(inicial, (QStringList{"BB01", "BRD01", "CEF01", "ITA01", "SIC01"}))
      << "searched when created; deactivated and unmarked accounts are never listed";
  QStringList titulos;
  for (int c = 0; c < f.gridResults()->model()->columnCount(); ++c)
    titulos << f.gridResults()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titulos, (QStringList{"Código", "Conta", "Banco", "Descrição"}));

  struct Caso {
    const char* nome;
    const char* codigo;
    const char* conta;
    const char* banco;
    QStringList contas;
  };
  // An empty field leaves that criterion out, and each expected list is sorted. In the
  // bank-and-number case, BB01 also has account 12345 but bank 001, which does not contain "75",
  // so only SIC01 remains. The hostile text must match nothing and throw nothing, which shows it
  // is bound as a value.
  const Caso casos[] = {
      {"code", "CEF01", "", "", {"CEF01"}},
      {"code of a deactivated account", "BRD02", "", "", {}},
      {"part of the account number", "", "0001", "", {"BRD01"}},
      {"end of the account number", "", "3456", "", {"CEF01"}},
      {"part of the bank", "", "", "37", {"BRD01"}},
      {"bank and account number together", "", "12345", "75", {"SIC01"}},
      {"hostile text is a value", "", "' OR 1=1 --", "", {}},
  };
  // Each case starts from cleared criteria and a cleared script, so rows and messages from the
  // previous case cannot leak into it.
  for (const Caso& c : casos) {
    roteiro_.Limpar();
    f.btnClearClick();
    f.edtCodigo->setText(QString::fromUtf8(c.codigo));
    f.edtConta->setText(QString::fromUtf8(c.conta));
    f.edtBanco->setText(QString::fromUtf8(c.banco));
    f.btnSearchClick();
    QStringList achadas = Coluna(f.cdsSearch(), "COD_CO");
    achadas.sort();
    EXPECT_EQ(achadas, c.contas) << c.nome;
    // The no-results message is expected exactly when the case expects no accounts, and no other
    // message is allowed.
    EXPECT_EQ(Textos(), c.contas.isEmpty() ? QStringList{kNadaEncontrado} : QStringList()) << c.nome;
  }
}

// Bank 104 matches only CEF01. After Accepted, the code is read from the cursor of cdsSearch,
// where the dialog leaves the chosen row.
TEST_F(ContasFilial, BankAccountSearchGivesTheChosenCode) {
  TfrmPesquisaConta f(Con());
  f.edtBanco->setText(QStringLiteral("104"));
  QTest::mouseClick(f.btnSearch(), Qt::LeftButton);
  QTest::mouseClick(f.btnOK(), Qt::LeftButton);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.cdsSearch().FieldByName(QStringLiteral("COD_CO")).AsString(), QStringLiteral("CEF01"));

  // Nothing found: OK is refused and the dialog stays.
  f.edtCodigo->setText(QStringLiteral("XX"));
  // Shown so that isVisible can prove the refused OK did not close the dialog.
  f.show();
  QTest::mouseClick(f.btnSearch(), Qt::LeftButton);
  // Cleared after the search because that search already recorded the no-results text; only what
  // OK says is checked.
  roteiro_.Limpar();
  QTest::mouseClick(f.btnOK(), Qt::LeftButton);
  EXPECT_EQ(Textos(), QStringList{kSelecione});
  EXPECT_TRUE(f.isVisible());
}

// --- collection-account search ---

TEST_F(ContasFilial, CollectionAccountSearchListsEveryAccountByCodeAndGivesTheChosenOne) {
  // No sort here: the list must already come in COD_CC order, and it includes account 3 even
  // though it is marked inactive.
  TfrmPesquisaContaCobranca f(Con());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Pesquisar conta de cobrança"));
  EXPECT_EQ(Coluna(f.cdsSearch(), "COD_CC"), (QStringList{"1", "2", "3"}))
      << "the inactive account too, in order";
  EXPECT_EQ(Coluna(f.cdsSearch(), "NOME_CC").last(), QStringLiteral("Antiga inativa"));
  // Shown first, because isVisible is false for any widget of a hidden dialog and would prove
  // nothing.
  f.show();
  EXPECT_FALSE(f.btnClear()->isVisible());
  EXPECT_FALSE(f.btnSearch()->isVisible());
  EXPECT_FALSE(f.panelCriteria()->isVisible());

  // Moves the cursor to the third row; OK must then accept, and the result is that row's code, 3.
  f.cdsSearch().SetRecNo(3);
  QTest::mouseClick(f.btnOK(), Qt::LeftButton);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.cdsSearch().FieldByName(QStringLiteral("COD_CC")).AsInteger(), 3);
}

// --- branch picker ---

TEST_F(ContasFilial, BranchPickerLeavesOutTheLinkedBranches) {
  struct Caso {
    const char* filiais;
    QStringList mostradas;
  };
  // FFiliais holds the comma-separated codes already linked. "1,3" leaves branches 2 and 4, an
  // empty string leaves all four, and "1,2,3,4" leaves none. The last case also checks the
  // no-results text and the refused OK.
  for (const Caso& c : {Caso{"1,3", {"2", "4"}}, Caso{"", {"1", "2", "3", "4"}}, Caso{"2", {"1", "3", "4"}},
                        Caso{"1,2,3,4", {}}}) {
    roteiro_.Limpar();
    TfrmPesquisaFilial f(Con());
    f.FFiliais = QString::fromLatin1(c.filiais);
    f.show();  // searches when shown
    EXPECT_EQ(Coluna(f.cdsSearch(), "COD_FI"), c.mostradas) << c.filiais;
    if (c.mostradas.isEmpty()) {
      EXPECT_EQ(Textos(), QStringList{kNadaEncontrado});
      // Cleared so only the refusal from OK is compared, not the earlier no-results text.
      roteiro_.Limpar();
      QTest::mouseClick(f.btnOK(), Qt::LeftButton);
      EXPECT_EQ(Textos(), QStringList{kSelecione}) << "an account linked to every branch cannot add one";
      EXPECT_TRUE(f.isVisible());
    }
  }
}

TEST_F(ContasFilial, BranchPickerAcceptsOnlyAListOfCodes) {
  TfrmPesquisaFilial f(Con());
  // FFiliais goes into the search, so text that is not a list of codes must raise EDatabaseError
  // instead of widening the result.
  f.FFiliais = QStringLiteral("1) OR (1=1");
  EXPECT_THROW(f.btnSearchClick(), EDatabaseError);
  // Spaces after the commas are accepted: "1, 2" leaves branches 3 and 4.
  f.FFiliais = QStringLiteral("1, 2");
  f.btnSearchClick();
  EXPECT_EQ(Coluna(f.cdsSearch(), "COD_FI"), (QStringList{"3", "4"}));
}

TEST_F(ContasFilial, BranchPickerTicksAllOrNoneKeepsItsRowAndDoubleClickDoesNotConfirm) {
  TfrmPesquisaFilial f(Con());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Adicionar filial"));
  f.FFiliais = QStringLiteral("1");
  f.resize(600, 400);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // With branch 1 linked, the rows are branches 2, 3 and 4, in that order.
  ASSERT_EQ(f.cdsSearch().RecordCount(), 3);
  EXPECT_TRUE(f.Selecionadas().isEmpty());

  // The cursor is put on the second row to prove that ticking all or none does not move it.
  f.cdsSearch().SetRecNo(2);
  QTest::mouseClick(f.btTodos, Qt::LeftButton);
  EXPECT_EQ(f.cdsSearch().RecNo(), 2);
  EXPECT_EQ(f.Selecionadas().size(), 3);
  QTest::mouseClick(f.btNenhum, Qt::LeftButton);
  EXPECT_EQ(f.cdsSearch().RecNo(), 2);
  EXPECT_TRUE(f.Selecionadas().isEmpty());

  // A click on a tick box ticks that branch; a double click on a name ticks
  // nothing and does not close the dialog.
  TVTDBGrid* grid = f.gridResults();
  // Columns are found by field name, so the clicks still land correctly if the grid's column order
  // changes.
  const int colSel = grid->Model()->ColumnOfField(QStringLiteral("SELECAO"));
  const int colNome = grid->Model()->ColumnOfField(QStringLiteral("NOME_FI"));
  // Row index 2 is branch 4, the third of 2, 3 and 4, which is why the one ticked entry below is
  // code 4.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(2, colSel)).center());
  // Row index 0 is branch 2. Its name is double-clicked to show this neither ticks it nor accepts
  // the dialog.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                     grid->visualRect(grid->model()->index(0, colNome)).center());
  EXPECT_TRUE(f.isVisible());
  ASSERT_EQ(f.Selecionadas().size(), 1);
  EXPECT_EQ(f.Selecionadas()[0].first, 4);
  EXPECT_EQ(f.Selecionadas()[0].second, QStringLiteral("Filial Ribeirão"));
  // The name column must not be editable, so a double click cannot open an editor on it.
  EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, colNome)) & Qt::ItemIsEditable);
}

// --- the branch-account screen ---

class Tela : public ContasFilial {
 protected:
  // Runs the next scripted action on the dialog the screen shows.
  void Roteirizar(TfrmContasFilial& tela) {
    // Replaces the modal run of every dialog the screen opens. Each dialog takes the next queued
    // action. A dialog with nothing queued fails the test and counts as Rejected.
    tela.ExecutarDialogo = [this](QDialog& d) {
      EXPECT_FALSE(acoes_.empty()) << "unexpected dialog " << d.windowTitle().toStdString();
      if (acoes_.empty()) return static_cast<int>(QDialog::Rejected);
      auto acao = std::move(acoes_.front());
      acoes_.pop_front();
      return acao(d);
    };
  }
  // The account search: the code typed, searched and confirmed.
  void Escolher(const QString& conta) {
    // The code is captured by value. The returned result is Accepted only when the search found
    // the account and OK accepted it.
    acoes_.push_back([conta](QDialog& d) {
      auto& f = dynamic_cast<TfrmPesquisaConta&>(d);
      f.edtCodigo->setText(conta);
      f.btnSearchClick();
      f.btnOKClick();
      return f.result();
    });
  }
  // The picker: what it offers is noted, the given branches ticked, OK.
  void Adicionar(QList<int> filiais, QStringList* oferecidas = nullptr) {
    // Showing the picker runs its search. Each listed branch whose code is in filiais gets SELECAO
    // set to 1 through Edit and Post, and codes that are not listed are simply skipped. When
    // oferecidas is given, the offered codes are copied out before any tick.
    acoes_.push_back([filiais, oferecidas](QDialog& d) {
      auto& f = dynamic_cast<TfrmPesquisaFilial&>(d);
      f.show();
      TVTClientDataSet& ds = f.cdsSearch();
      if (oferecidas) *oferecidas = Coluna(ds, "COD_FI");
      for (ds.First(); !ds.Eof(); ds.Next()) {
        if (!filiais.contains(ds.FieldByName(QStringLiteral("COD_FI")).AsInteger())) continue;
        ds.Edit();
        ds.FieldByName(QStringLiteral("SELECAO")).SetAsInteger(1);
        ds.Post();
      }
      f.btnOKClick();
      return f.result();
    });
  }
  // Closes whatever dialog comes next as Rejected, the way the user's cancel would.
  void Cancelar() {
    acoes_.push_back([](QDialog& d) {
      d.reject();
      return d.result();
    });
  }

  // First-in, first-out queue of dialog actions. Tests check it is empty at the end to prove every
  // queued dialog really opened.
  std::deque<std::function<int(QDialog&)>> acoes_;
};

TEST_F(Tela, ReadsTheChosenAccountAndItsLinks) {
  TfrmContasFilial tela(Dm(), janela_);
  Roteirizar(tela);
  EXPECT_EQ(tela.windowTitle(), QStringLiteral("Contas da filial"));
  tela.show();
  // Insert and delete are hidden; an account is reached only through the search.
  EXPECT_FALSE(tela.btInserir()->isVisible());
  EXPECT_FALSE(tela.btExcluir()->isVisible());
  EXPECT_TRUE(tela.btPesquisar()->isVisible());
  // Their accelerators, clear of the main window's toolbar (Alt+R "Retorno").
  EXPECT_EQ(tela.btAdicionar()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
  EXPECT_EQ(tela.btRemover()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_M));

  Escolher(QStringLiteral("BB01"));
  QTest::mouseClick(tela.btPesquisar(), Qt::LeftButton);
  // A successful search must show no message at all; any text shown is printed to explain the
  // failure.
  EXPECT_TRUE(roteiro_.Mostradas().empty()) << Textos().join(" | ").toStdString();
  EXPECT_EQ(tela.edCodigo()->text(), QStringLiteral("BB01"));
  EXPECT_EQ(tela.edBanco()->text(), QStringLiteral("001"));
  EXPECT_EQ(tela.edDescricao()->text(), QStringLiteral("Banco do Brasil 12345-6"));
  EXPECT_EQ(tela.edConta()->text(), QStringLiteral("12345"));
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF"), (QStringList{"1", "2"}));
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "NOME_FI"),
            (QStringList{"Matriz Comércio Ltda", "Filial Campinas"}));
  auto* modelo = tela.gridFiliais()->model();
  EXPECT_EQ(modelo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Filial"));
  EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
  EXPECT_EQ(modelo->data(modelo->index(1, 1)).toString(), QStringLiteral("Filial Campinas"));
  EXPECT_FALSE(tela.panelCadastro()->isEnabled()) << "links are edited only after Alterar";

  // A cancelled search keeps the account.
  Cancelar();
  // The account search is cancelled, and the loaded account and its links must stay as they were.
  tela.btPesquisarClick();
  EXPECT_EQ(tela.edCodigo()->text(), QStringLiteral("BB01"));

  Escolher(QStringLiteral("SIC01"));
  tela.btPesquisarClick();
  EXPECT_EQ(tela.edCodigo()->text(), QStringLiteral("SIC01"));
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF"), (QStringList{"2"}));
  // Every queued action has been used, so the screen opened exactly the three searches expected.
  EXPECT_TRUE(acoes_.empty());
}

TEST_F(Tela, AddedLinksAreWrittenByGravarAndDroppedByDesistir) {
  TfrmContasFilial tela(Dm(), janela_);
  Roteirizar(tela);
  Escolher(QStringLiteral("BRD01"));
  tela.btPesquisarClick();
  QTest::mouseClick(tela.btAlterar(), Qt::LeftButton);
  EXPECT_TRUE(tela.panelCadastro()->isEnabled());

  // Linked to 1: the picker offers 2, 3 and 4; 2 and 4 are ticked.
  QStringList oferecidas;
  // BRD01 is linked only to branch 1, so the picker offers 2, 3 and 4; only 2 and 4 are ticked.
  Adicionar({2, 4}, &oferecidas);
  QTest::mouseClick(tela.btAdicionar(), Qt::LeftButton);
  EXPECT_EQ(oferecidas, (QStringList{"2", "3", "4"}));
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF"), (QStringList{"1", "2", "4"}));
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "NOME_FI"),
            (QStringList{"Matriz Comércio Ltda", "Filial Campinas", "Filial Ribeirão"}));
  EXPECT_EQ(Gravadas("BRD01"), (QStringList{"1"})) << "nothing is written before Gravar";

  QTest::mouseClick(tela.btDesistir(), Qt::LeftButton);
  // Desistir drops the pending links and brings back the stored list, which is still branch 1
  // only.
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF"), (QStringList{"1"}));
  EXPECT_EQ(Gravadas("BRD01"), (QStringList{"1"}));
  EXPECT_FALSE(tela.panelCadastro()->isEnabled());

  tela.btAlterarClick();
  Adicionar({2, 4});
  // The action slot is called directly; it opens the same picker as the button.
  tela.acAdicionarClick();
  QTest::mouseClick(tela.btGravar(), Qt::LeftButton);
  // The save is confirmed, and nothing else is said.
  EXPECT_EQ(Textos(), QStringList{QStringLiteral("Conta e filiais vinculadas gravadas.")});
  EXPECT_EQ(Gravadas("BRD01"), (QStringList{"1", "2", "4"}));
  // No pending changes remain after a successful write.
  EXPECT_EQ(tela.cdsFiliaisConta().ChangeCount(), 0);
  EXPECT_FALSE(tela.panelCadastro()->isEnabled());
  EXPECT_EQ(Gravadas("BB01"), (QStringList{"1", "2"})) << "other accounts are left alone";

  // The next picker leaves out what is now linked.
  tela.btAlterarClick();
  QStringList depois;
  // Nothing is ticked; only the offered codes are recorded. After the save, branches 1, 2 and 4
  // are linked, so branch 3 is the only one offered.
  Adicionar({}, &depois);
  tela.acAdicionarClick();
  EXPECT_EQ(depois, (QStringList{"3"}));
  EXPECT_TRUE(acoes_.empty());

  // With every branch linked the search says it found none, and no empty
  // picker opens.
  Adicionar({3});
  tela.acAdicionarClick();
  roteiro_.Limpar();
  // The second call finds every branch linked. acoes_ is already empty here, so an opened picker
  // would fail through the unexpected-dialog check.
  tela.acAdicionarClick();
  EXPECT_EQ(Textos(), QStringList{kNadaEncontrado});
  EXPECT_TRUE(acoes_.empty());
}

TEST_F(Tela, RemovingAsksFirstAndRefusesWithoutLinks) {
  TfrmContasFilial tela(Dm(), janela_);
  Roteirizar(tela);
  Escolher(QStringLiteral("BB01"));
  tela.btPesquisarClick();
  tela.btAlterarClick();

  // Record 2 is branch 2. The script is set to answer "no" to the confirmation, so nothing is
  // removed.
  tela.cdsFiliaisConta().SetRecNo(2);
  roteiro_.ResponderNao();
  QTest::mouseClick(tela.btRemover(), Qt::LeftButton);
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, QStringLiteral("Excluir filial"));
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QStringLiteral("Deseja excluir a filial selecionada?"));
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF"), (QStringList{"1", "2"}));

  roteiro_.ResponderSim();
  tela.acRemoverClick();
  // Only the row under the cursor, branch 2, is removed after a "yes".
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF"), (QStringList{"1"})) << "the current link goes";
  roteiro_.ResponderSim();
  tela.acRemoverClick();
  EXPECT_TRUE(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF").isEmpty());

  roteiro_.Limpar();
  // With no rows left, the refusal is shown and no confirmation is asked for.
  QTest::mouseClick(tela.btRemover(), Qt::LeftButton);
  EXPECT_EQ(Textos(), QStringList{QStringLiteral("Não existem filiais para remover.")});
  // Removals stay pending until Gravar, so the stored links are unchanged.
  EXPECT_EQ(Gravadas("BB01"), (QStringList{"1", "2"}));

  // Saving with every link removed deletes the account's stored links.
  tela.btGravarClick();
  EXPECT_TRUE(Gravadas("BB01").isEmpty());

  // Removed and added again before Gravar: the link is still there after.
  Escolher(QStringLiteral("ITA01"));
  tela.btPesquisarClick();
  tela.btAlterarClick();
  roteiro_.ResponderSim();
  tela.acRemoverClick();
  QStringList oferecidas;
  Adicionar({1}, &oferecidas);
  tela.acAdicionarClick();
  // Its only link was removed before this, so all four branches are offered again. Branch 1 is
  // then re-added in the same pending batch.
  EXPECT_EQ(oferecidas, (QStringList{"1", "2", "3", "4"}));
  tela.btGravarClick();
  EXPECT_EQ(Gravadas("ITA01"), (QStringList{"1"}));
  // Every queued answer was used by a confirmation, so no removal went ahead without being asked.
  EXPECT_EQ(roteiro_.RespostasPendentes(), 0);
}

TEST_F(Tela, AnotherAccountReadsItsLinksFromTheDatabase) {
  TfrmContasFilial tela(Dm(), janela_);
  Roteirizar(tela);
  Escolher(QStringLiteral("CEF01"));
  tela.btPesquisarClick();
  tela.btAlterarClick();
  Adicionar({3});
  tela.acAdicionarClick();
  // Desistir drops the pending link to branch 3. Searching the same account again must reload its
  // links from the database.
  tela.btDesistirClick();
  Escolher(QStringLiteral("CEF01"));
  tela.btPesquisarClick();
  EXPECT_EQ(Coluna(tela.cdsFiliaisConta(), "FILIAL_CF"), (QStringList{"1"}));
  EXPECT_EQ(Gravadas("CEF01"), (QStringList{"1"}));
}

// No dialog is scripted here because none may open. Alterar must refuse with a message before any
// account is loaded.
TEST_F(Tela, AlterarBeforeAnySearchIsRefused) {
  TfrmContasFilial tela(Dm(), janela_);
  QTest::mouseClick(tela.btAlterar(), Qt::LeftButton);
  EXPECT_EQ(Textos(), QStringList{QStringLiteral("É necessário pesquisar antes de editar.")});
  EXPECT_FALSE(tela.panelCadastro()->isEnabled());
}

TEST_F(Tela, AFailedWriteKeepsTheLinksPendingAndTheAccountInEditing) {
  // The database refuses branch 4 for any account.
  inst_.Erp().Exec("ALTER TABLE CONTA_FILIAL ADD CONSTRAINT CK_SEM_FILIAL_4 CHECK (FILIAL_CF <> 4)");
  // The constraint was added before Dm() is first called, so the screen works on a schema that
  // already rejects branch 4.
  TfrmContasFilial tela(Dm(), janela_);
  Roteirizar(tela);
  Escolher(QStringLiteral("BRD01"));
  tela.btPesquisarClick();
  tela.btAlterarClick();
  Adicionar({2, 4});
  tela.acAdicionarClick();

  QTest::mouseClick(tela.btGravar(), Qt::LeftButton);
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  // The database error is shown as an error message that names the constraint.
  EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_TRUE(roteiro_.Mostradas()[0].Texto.contains(QStringLiteral("CK_SEM_FILIAL_4"), Qt::CaseInsensitive))
      << roteiro_.Mostradas()[0].Texto.toStdString();
  // The write is all or nothing: the valid link to branch 2 is not stored either.
  EXPECT_EQ(Gravadas("BRD01"), (QStringList{"1"})) << "nothing of the failed write is kept";
  // Both added links stay pending, so the user can correct them and save again without re-adding.
  EXPECT_EQ(tela.cdsFiliaisConta().ChangeCount(), 2);
  EXPECT_TRUE(tela.panelCadastro()->isEnabled());
  EXPECT_TRUE(tela.btGravar()->isEnabled());

  // Removing the refused link and saving again writes the rest.
  tela.cdsFiliaisConta().SetRecNo(3);
  // The rows are branches 1, 2 and 4, so record 3 must be branch 4 before it is removed.
  ASSERT_EQ(tela.cdsFiliaisConta().FieldByName(QStringLiteral("FILIAL_CF")).AsInteger(), 4);
  roteiro_.ResponderSim();
  tela.acRemoverClick();
  // The second save writes the one remaining pending link, branch 2.
  tela.btGravarClick();
  EXPECT_EQ(Gravadas("BRD01"), (QStringList{"1", "2"}));
}

}  // namespace
