// TfrmCadastroPadrao offscreen over an embedded ERP database: the toolbar
// through insert, edit, post and cancel, generator keys, the validation and
// apply hooks, deletion asked first, and the data-aware controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include "WidgetTestSupport.h"
#include "controls/uCadastroPadrao.h"
#include "data/Mensagens.h"
#include "tests/data/TestDatabase.h"

namespace {

// A maintenance screen of collection accounts reduced to the name: what the
// account screen does with the base form, in a few lines.
class TfrmContasTeste : public TfrmCadastroPadrao {
 public:
  // Sets the generator and key the base form uses for new rows, then a search on COD_CC whose
  // parameter starts at -1, so the first open finds no row.
  explicit TfrmContasTeste(QSqlDatabase db) : TfrmCadastroPadrao(db) {
    Generator = QStringLiteral("COD_CONTAS_COBRANCA");
    KeyField = QStringLiteral("COD_CC");
    cdsCadastro().SetSQL(QStringList{
        QStringLiteral("SELECT COD_CC, NOME_CC, TIPO_EMISSAO_CC, CONTA_CC, CARTEIRA_CC FROM CONTAS_COBRANCA"),
        QStringLiteral("ORDER BY COD_CC")});
    cdsCadastro().Criteria().Add(QStringLiteral("COD_CC"), QStringLiteral("COD_CC = [COD_CC]"));
    cdsCadastro().Loaded();
    cdsCadastro().SetStringParam(QStringLiteral("COD_CC"), QStringLiteral("-1"));
    cdsCadastro().PrepareSQL();
    cdsCadastro().SetKeyFields({QStringLiteral("COD_CC")});
    // Fills the other columns on every new record, so in these tests an empty name is the only
    // refusal a new row meets.
    cdsCadastro().OnNewRecord = [](TVTClientDataSet& ds) {
      ds.FieldByName(QStringLiteral("TIPO_EMISSAO_CC")).SetAsString(QStringLiteral("E"));
      ds.FieldByName(QStringLiteral("CONTA_CC")).SetAsString(QStringLiteral("BB01"));
      ds.FieldByName(QStringLiteral("CARTEIRA_CC")).SetAsString(QStringLiteral("17"));
    };
    edtNome = new QLineEdit(panelCadastro());
    edtOutro = new QLineEdit(panelCadastro());
    // Vincular ties each edit to its field: typing writes the field, and field changes show in the
    // edit, as the tests check.
    dsCadastro().Vincular(edtNome, QStringLiteral("NOME_CC"));
    dsCadastro().Vincular(edtOutro, QStringLiteral("CARTEIRA_CC"));
  }

  // Opens the account of that code (-1: an empty result).
  void Pesquisar(int codigo) {
    cdsCadastro().Close();
    cdsCadastro().SetStringParam(QStringLiteral("COD_CC"), QString::number(codigo));
    cdsCadastro().PrepareSQL();
    cdsCadastro().Open();
    // The search button's handler runs after the open, so the toolbar matches the new result as
    // after a user's search.
    btPesquisarClick();
  }

  // Counts calls and refuses a null or empty name with EDatabaseError; the tests expect one call
  // per Gravar.
  void ValidateRecord() override {
    ++validacoes;
    if (FieldIsEmpty(QStringLiteral("NOME_CC")))
      throw EDatabaseError(QStringLiteral("É necessário informar um nome para a cobrança"));
  }
  void BeforeApplyUpdates() override {
    // Calls the base hook first, then records ChangeCount: 1 here shows the post has happened and
    // the apply has not.
    TfrmCadastroPadrao::BeforeApplyUpdates();
    ++antesDeAplicar;
    alteracoesPendentes = cdsCadastro().ChangeCount();
  }

  QLineEdit* edtNome;
  QLineEdit* edtOutro;
  int validacoes = 0;
  int antesDeAplicar = 0;
  int alteracoesPendentes = 0;
};

class CadastroPadrao : public ctltest::WidgetTest {
 protected:
  // Members are built in declaration order: db_ before con_, con_ before the form that takes it,
  // roteiro_ before mensagens_, which is given it; WidgetTest's constructor has already created
  // the application.
  CadastroPadrao() : con_(db_.Connect()), form_(con_), mensagens_(roteiro_) {}

  // The enabled buttons and panel in a fixed order: P(anel) G(ravar)
  // D(esistir) N(ovo) A(lterar) E(xcluir) S (pesquisar); "-" when disabled.
  std::string Estado() {
    std::string s;
    // For example, "---NAES" is browsing with a row, with panel, Gravar and Desistir disabled;
    // "PGD----" is editing or inserting.
    const std::pair<char, QWidget*> itens[] = {
        {'P', form_.panelCadastro()}, {'G', form_.btGravar()},  {'D', form_.btDesistir()},
        {'N', form_.btInserir()},     {'A', form_.btAlterar()}, {'E', form_.btExcluir()},
        {'S', form_.btPesquisar()}};
    for (const auto& [letra, w] : itens) s += w->isEnabled() ? letra : '-';
    return s;
  }

  qint64 Gerador() {
    QSqlQuery q(con_);
    // A step of 0 reads the generator without advancing it, so tests can compare values before and
    // after.
    q.exec(QStringLiteral("SELECT GEN_ID(COD_CONTAS_COBRANCA, 0) FROM RDB$DATABASE"));
    q.next();
    return q.value(0).toLongLong();
  }

  QString NomeNoBanco(int codigo) {
    QSqlQuery q(con_);
    q.prepare(QStringLiteral("SELECT NOME_CC FROM CONTAS_COBRANCA WHERE COD_CC = ?"));
    q.addBindValue(codigo);
    q.exec();
    // "<nenhum>" marks a missing row, so a deletion reads back as that text.
    return q.next() ? q.value(0).toString() : QStringLiteral("<nenhum>");
  }

  testdb::TestDatabase db_;
  QSqlDatabase con_;
  TfrmContasTeste form_;
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas mensagens_;
};

TEST_F(CadastroPadrao, ToolbarFollowsTheStatesThroughInsertEditPostAndCancel) {
  EXPECT_EQ(Estado(), "---NA-S") << "closed";
  form_.Pesquisar(1);
  EXPECT_EQ(Estado(), "---NAES") << "browse with a row";
  form_.btAlterarClick();
  EXPECT_EQ(Estado(), "PGD----") << "edit";
  form_.btDesistirClick();
  EXPECT_EQ(Estado(), "---NAES") << "cancelled";
  form_.btInserirClick();
  EXPECT_EQ(Estado(), "PGD----") << "insert";
  form_.edtNome->setText(QStringLiteral("Itaú carteira 109"));
  form_.btGravarClick();
  EXPECT_EQ(Estado(), "---NAES") << "posted";
  form_.btAlterarClick();
  form_.btDesistirClick();
  EXPECT_EQ(Estado(), "---NAES");
}

TEST_F(CadastroPadrao, AnEmptySearchLeavesAlterarEnabledButItRefuses) {
  form_.Pesquisar(-1);
  EXPECT_EQ(Estado(), "---NA-S");
  try {
    // Called directly, the handler throws to the caller; clicked, below, the same error is shown
    // as an Erro message and the dataset stays in browse.
    form_.btAlterarClick();
    FAIL() << "Alterar on an empty result must refuse";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("É necessário pesquisar antes de editar."));
  }
  EXPECT_EQ(form_.cdsCadastro().State(), TDataSetState::dsBrowse);

  // Through the button the message reaches the user and nothing breaks.
  QTest::mouseClick(form_.btAlterar(), Qt::LeftButton);
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QStringLiteral("É necessário pesquisar antes de editar."));
  EXPECT_EQ(Estado(), "---NA-S");
}

TEST_F(CadastroPadrao, NewRowTakesOneGeneratorValueAndAnEditTakesNone) {
  const qint64 antes = Gerador();
  form_.btInserirClick();
  form_.edtNome->setText(QStringLiteral("Caixa carteira RG"));
  form_.btGravarClick();
  // The insert takes exactly one generator value, and that value becomes the row's key.
  EXPECT_EQ(Gerador(), antes + 1);
  EXPECT_EQ(form_.cdsCadastro().FieldByName(QStringLiteral("COD_CC")).AsInteger(), antes + 1);
  EXPECT_EQ(NomeNoBanco(static_cast<int>(antes + 1)), QStringLiteral("Caixa carteira RG"));
  EXPECT_EQ(form_.validacoes, 1);
  EXPECT_EQ(form_.antesDeAplicar, 1);
  EXPECT_EQ(form_.alteracoesPendentes, 1) << "BeforeApplyUpdates runs after the post, before the apply";
  EXPECT_EQ(form_.cdsCadastro().ChangeCount(), 0);

  form_.Pesquisar(1);
  EXPECT_EQ(form_.edtNome->text(), QStringLiteral("Banco do Brasil carteira 17")) << "controls show the record";
  form_.btAlterarClick();
  form_.edtNome->setText(QStringLiteral("BB carteira 17 variação 19"));
  form_.btGravarClick();
  // Editing an existing row leaves the generator where the insert left it.
  EXPECT_EQ(Gerador(), antes + 1);
  EXPECT_EQ(form_.cdsCadastro().FieldByName(QStringLiteral("COD_CC")).AsInteger(), 1);
  EXPECT_EQ(NomeNoBanco(1), QStringLiteral("BB carteira 17 variação 19"));
}

TEST_F(CadastroPadrao, ARefusedRecordStaysInInsertWithoutAKeyAndTheCursorComesBack) {
  const qint64 antes = Gerador();
  form_.btInserirClick();
  try {
    form_.btGravarClick();
    FAIL() << "an empty name must be refused";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("É necessário informar um nome para a cobrança"));
  }
  EXPECT_EQ(form_.cdsCadastro().State(), TDataSetState::dsInsert);
  // The generator has not moved, so a key is taken only after validation passes;
  // BeforeApplyUpdates never ran.
  EXPECT_EQ(Gerador(), antes);
  EXPECT_EQ(form_.antesDeAplicar, 0);
  EXPECT_NE(form_.cursor().shape(), Qt::WaitCursor) << "the hourglass must not stay";
  EXPECT_EQ(Estado(), "PGD----");
}

TEST_F(CadastroPadrao, AFailedApplyKeepsThePostedChangeForTheNextGravar) {
  form_.Pesquisar(2);
  form_.btAlterarClick();
  // The long name posts to the dataset but fails when applied, so Gravar throws while the change
  // stays in the log.
  form_.edtNome->setText(QString(80, u'x'));  // NOME_CC holds 75 characters
  EXPECT_THROW(form_.btGravarClick(), EDatabaseError);
  EXPECT_EQ(form_.cdsCadastro().ChangeCount(), 1);
  EXPECT_NE(form_.cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(NomeNoBanco(2), QStringLiteral("Bradesco carteira 09"));

  // A new edit of the same record followed by Gravar succeeds, and the log empties.
  form_.btAlterarClick();
  form_.edtNome->setText(QStringLiteral("Bradesco carteira 09 (nova)"));
  form_.btGravarClick();
  EXPECT_EQ(form_.cdsCadastro().ChangeCount(), 0);
  EXPECT_EQ(NomeNoBanco(2), QStringLiteral("Bradesco carteira 09 (nova)"));
}

TEST_F(CadastroPadrao, ExcluirAsksFirstAndDeletesOnlyOnYes) {
  form_.Pesquisar(2);
  // With the scripted answer set to no, the row stays, no apply runs and the toolbar is unchanged.
  roteiro_.ResponderNao();
  form_.btExcluirClick();
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, QStringLiteral("Excluir"));
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QStringLiteral("Deseja realmente excluir o registro?"));
  EXPECT_EQ(NomeNoBanco(2), QStringLiteral("Bradesco carteira 09"));
  EXPECT_EQ(form_.antesDeAplicar, 0);
  EXPECT_EQ(Estado(), "---NAES");

  // Answering yes deletes and applies; with the result now empty, Excluir is disabled.
  roteiro_.ResponderSim();
  form_.btExcluirClick();
  EXPECT_EQ(NomeNoBanco(2), QStringLiteral("<nenhum>"));
  EXPECT_EQ(form_.antesDeAplicar, 1);
  EXPECT_EQ(Estado(), "---NA-S") << "nothing left to delete";
}

TEST_F(CadastroPadrao, FieldIsEmptyForNullAndEmptyTextOnly) {
  form_.btInserirClick();
  TField& nome = form_.cdsCadastro().FieldByName(QStringLiteral("NOME_CC"));
  const std::pair<QVariant, bool> casos[] = {
      {QVariant(), true}, {QString(), true}, {QStringLiteral(" "), false}, {QStringLiteral("x"), false}};
  for (const auto& [valor, vazio] : casos) {
    nome.SetValue(valor);
    EXPECT_EQ(form_.FieldIsEmpty(QStringLiteral("NOME_CC")), vazio) << valor.toString().toStdString();
  }
}

TEST_F(CadastroPadrao, AFieldSetFromCodeShowsWithoutLosingWhatWasTyped) {
  form_.Pesquisar(1);
  form_.btAlterarClick();
  form_.edtNome->setText(QStringLiteral("digitado"));
  // Setting a field from code updates its bound edit while the name edit keeps its unposted
  // typing.
  form_.cdsCadastro().FieldByName(QStringLiteral("CARTEIRA_CC")).SetAsString(QStringLiteral("18"));
  EXPECT_EQ(form_.edtOutro->text(), QStringLiteral("18"));
  EXPECT_EQ(form_.edtNome->text(), QStringLiteral("digitado"));
  form_.btDesistirClick();
  EXPECT_EQ(form_.edtNome->text(), QStringLiteral("Banco do Brasil carteira 17")) << "Desistir shows the record again";
  EXPECT_EQ(form_.edtOutro->text(), QStringLiteral("17"));
}

TEST_F(CadastroPadrao, EnterMovesToTheNextControl) {
  form_.Pesquisar(1);
  form_.btAlterarClick();
  // Focus moves only in a shown, active window, so the form is shown and activated before the key
  // press.
  form_.show();
  QApplication::setActiveWindow(&form_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  form_.edtNome->setFocus();
  QTest::keyClick(form_.edtNome, Qt::Key_Return);
  EXPECT_TRUE(form_.edtOutro->hasFocus());
}

}  // namespace
