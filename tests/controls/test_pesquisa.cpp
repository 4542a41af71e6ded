// The search registry and the search combo edit: registrations, the code
// tables, TextQuote, the key filter, collecting codes from the registered
// dialogs over an embedded database, and the description lookup and code
// check with hostile text.
#include <gtest/gtest.h>

#include <QSet>
#include <QTest>
#include <QTimer>

#include "WidgetTestSupport.h"
#include "controls/FPesquisaTabela.h"
#include "controls/PesquisaRegistro.h"
#include "controls/VTComboEditPesq.h"
#include "controls/uPesquisaDialogos.h"
#include "data/DPrinc.h"
#include "data/ErrosBanco.h"
#include "data/Mensagens.h"
#include "tests/data/TestPrinc.h"

namespace {

using TP = TVTTabelaPesquisa;
using LT = TVTListaTabelas;

// A factory that creates no dialog, enough for registry tests that never open a search.
QDialog* Nenhum(QWidget*) {
  return nullptr;
}

// The registry keeps duplicate kinds: lookup returns the first one registered, removal takes out
// only that first one, so gridB then answers, and removing an unregistered kind such as tpUF
// changes nothing.
TEST(ConfigPesq, AddsFindsAndRemovesTheFirstEntryOfAKind) {
  TVTConfigPesq config;
  EXPECT_EQ(config.RetornaFormaPesquisa(TP::tpCliente), nullptr);
  config.AddFormPesquisa(TP::tpCliente, Nenhum, "gridA", "COD_CL");
  config.AddFormPesquisa(TP::tpTabelas, Nenhum, "dbgPesq", "COD_TA");
  config.AddFormPesquisa(TP::tpCliente, Nenhum, "gridB", "COD_CL");
  EXPECT_EQ(config.Count(), 3);
  EXPECT_EQ(config.RetornaFormaPesquisa(TP::tpCliente)->NomeGrid, "gridA") << "the first entry is not replaced";
  config.RemoveFormPesquisa(TP::tpCliente);
  EXPECT_EQ(config.RetornaFormaPesquisa(TP::tpCliente)->NomeGrid, "gridB");
  config.RemoveFormPesquisa(TP::tpUF);
  EXPECT_EQ(config.Count(), 2);
}

TEST(ConfigPesq, TheProgramRegistersItsThreeSearchesInOrder) {
  TVTConfigPesq config;
  testprinc::TInstalacao inst;
  // The data module is built from the test installation's settings so that ConfigurarFormsPesquisa
  // has queries to bind its dialogs to.
  TdmPrinc dm(inst.Settings());
  TConsultasPesquisaPrinc consultas(dm);
  ConfigurarFormsPesquisa(config, consultas);
  ASSERT_EQ(config.Count(), 3);
  // Exactly three searches are expected, in this order, each with its grid name and the field
  // whose value it returns.
  const std::tuple<TP, const char*, const char*> esperado[] = {
      {TP::tpRepresPrepGerente, "gridResults", "COD_RE"},
      {TP::tpTabelas, "dbgPesq", "COD_TA"},
      {TP::tpCliente, "gridResults", "COD_CL"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(config.ListaFormPesquisa(i).Tabela, std::get<0>(esperado[i]));
    EXPECT_EQ(config.ListaFormPesquisa(i).NomeGrid, std::get<1>(esperado[i]));
    EXPECT_EQ(config.ListaFormPesquisa(i).CampoPesquisa, std::get<2>(esperado[i]));
  }
}

TEST(ListaTabelas, CodesAreTwoCharactersAndDistinct) {
  QSet<QString> vistos;
  EXPECT_EQ(CodigoListaTabela(LT::ltNenhumaTabela), QString());
  // Index 0 is ltNenhumaTabela, with an empty code, so the loop starts at 1; every other kind up
  // to kQuantidadeListaTabelas must have a distinct two-character code.
  for (int i = 1; i < kQuantidadeListaTabelas; ++i) {
    const QString codigo = CodigoListaTabela(static_cast<LT>(i));
    EXPECT_EQ(codigo.size(), 2) << i;
    EXPECT_FALSE(vistos.contains(codigo)) << codigo.toStdString();
    vistos.insert(codigo);
  }
  EXPECT_EQ(CodigoListaTabela(LT::ltGrupoDeCliente), "31");
  EXPECT_EQ(CodigoListaTabela(LT::ltSituacaoDocto), "12");
  EXPECT_EQ(CodigoListaTabela(LT::ltCategoria), "CA");
  // Search-kind codes can be one or two characters, and tpCliente has an empty code.
  EXPECT_EQ(CodigoPesquisaTabela(TP::tpRepresentante), "1");
  EXPECT_EQ(CodigoPesquisaTabela(TP::tpOrigemPed), "32");
  EXPECT_EQ(CodigoPesquisaTabela(TP::tpCliente), QString());
}

class ComboEdit : public ctltest::WidgetTest {
 protected:
  TVTComboEditPesq edit_;
};

TEST_F(ComboEdit, StartsOnClientsWithoutCodeTable) {
  EXPECT_EQ(edit_.Tabelas(), TP::tpCliente);
  EXPECT_EQ(edit_.TabelasGerais(), LT::ltNenhumaTabela);
  EXPECT_EQ(edit_.CodigoTabela(), QString());
}

// A known code selects its table and a table sets its code; an unknown code such as "ZZ" is stored
// as it is while the table stays, so the two can disagree.
TEST_F(ComboEdit, CodeTableAndItsCodeFollowEachOther) {
  edit_.SetCodigoTabela(QStringLiteral("31"));
  EXPECT_EQ(edit_.TabelasGerais(), LT::ltGrupoDeCliente);
  edit_.SetTabelasGerais(LT::ltSituacaoDocto);
  EXPECT_EQ(edit_.CodigoTabela(), "12");
  edit_.SetCodigoTabela(QStringLiteral("ZZ"));
  EXPECT_EQ(edit_.CodigoTabela(), "ZZ");
  EXPECT_EQ(edit_.TabelasGerais(), LT::ltSituacaoDocto) << "an unknown code leaves the table";
}

TEST_F(ComboEdit, TextQuoteMakesAQuotedList) {
  // TextQuote splits on commas, trims spaces, single-quotes each part and joins with ", "; an
  // empty part gives '', double quotes keep a comma inside one part, and a single quote is
  // doubled.
  const std::pair<const char*, const char*> casos[] = {
      {"1, 2,3", "'1', '2', '3'"},
      {"Loja 2", "'Loja 2'"},
      {"", ""},
      {"1,,2", "'1', '', '2'"},
      {"\"a,b\",c", "'a,b', 'c'"},
      {"O'Brien", "'O''Brien'"},  // a quote never closes the literal
  };
  for (const auto& [texto, esperado] : casos) {
    edit_.setText(QString::fromUtf8(texto));
    EXPECT_EQ(edit_.TextQuote(), QString::fromUtf8(esperado)) << texto;
  }
}

TEST_F(ComboEdit, KeyFilterOfNumericEdits) {
  struct Caso {
    bool umCodigo;
    const char* digitado;
    const char* texto;
  };
  // With numbers only, letters are dropped; a comma is allowed unless only one code is permitted,
  // so "12,3a4" becomes "12,34" or "1234".
  const Caso casos[] = {{false, "12,3a4", "12,34"}, {true, "12,3a4", "1234"}};
  for (const Caso& c : casos) {
    TVTComboEditPesq edit;
    edit.PermitirApenasNumeros = true;
    edit.PermitirApenasUmCodigo = c.umCodigo;
    QTest::keyClicks(&edit, QString::fromLatin1(c.digitado));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.texto));
    // Backspace still deletes under the filter, removing the last character.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.texto).chopped(1));
  }
  // With no restriction set, any characters go through.
  TVTComboEditPesq livre;
  QTest::keyClicks(&livre, QStringLiteral("a,b"));
  EXPECT_EQ(livre.text(), QStringLiteral("a,b"));
}

TEST_F(ComboEdit, OpeningAKindWithoutRegistrationSaysSo) {
  TVTConfigPesq config;
  edit_.SetConfigPesquisa(&config);
  // Opening throws EDatabaseError both when the kind has no registration and when the registered
  // dialog has no grid with the registered name.
  EXPECT_THROW(edit_.AbrirPesquisa(), EDatabaseError);
  config.AddFormPesquisa(TP::tpCliente, [](QWidget* p) { return new QDialog(p); }, "gridResults", "COD_CL");
  EXPECT_THROW(edit_.AbrirPesquisa(), EDatabaseError) << "a dialog without the named grid";
}

class ComboEditNoBanco : public ctltest::WidgetTest {
 protected:
  // The members are initialised in declaration order, which matches this list; messages shown
  // during a test land in roteiro_, which the tests read through Mostradas.
  ComboEditNoBanco() : dm_(inst_.Settings()), consultas_(dm_), con_(dm_.sqlCon().Database()), mensagens_(roteiro_) {
    ConfigurarFormsPesquisa(config_, consultas_);
    edit_.SetConfigPesquisa(&config_);
  }

  // Opens the search and runs `passos` on the dialog once it is shown.
  void Pesquisar(std::function<void(QDialog*)> passos) {
    // pesquisaAberta hands over the dialog; the connection fires only once, and the zero-delay
    // timer runs the steps once the dialog is processing events, so AbrirPesquisa returns only
    // after the steps close it.
    QObject::connect(&edit_, &TVTComboEditPesq::pesquisaAberta, &edit_, [passos](QDialog* form) {
      QTimer::singleShot(0, form, [form, passos] { passos(form); });
    }, Qt::SingleShotConnection);
    edit_.AbrirPesquisa();
  }

  testprinc::TInstalacao inst_;
  TdmPrinc dm_;
  TConsultasPesquisaPrinc consultas_;
  QSqlDatabase con_;
  TVTConfigPesq config_;
  TVTComboEditPesq edit_;
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas mensagens_;
};

TEST_F(ComboEditNoBanco, DoubleClicksCollectCodesAndOkAddsTheCurrentRowOnce) {
  // In list mode each double click appends the current row's code, 3 then 1, and keeps the dialog
  // open; OK adds the current row only when it is not listed yet, so the text stays "3,1".
  Pesquisar([](QDialog* form) {
    auto* clientes = qobject_cast<TfrmPesquisarClientes*>(form);
    ASSERT_NE(clientes, nullptr);
    clientes->btnSearchClick();
    TVTClientDataSet& r = clientes->cdsSearch();
    ASSERT_TRUE(r.Locate(QStringLiteral("COD_CL"), {3}));
    clientes->gridResults()->OnDblClick();
    ASSERT_TRUE(r.Locate(QStringLiteral("COD_CL"), {1}));
    clientes->gridResults()->OnDblClick();
    EXPECT_TRUE(form->isVisible()) << "list mode keeps the dialog open";
    clientes->btnOKClick();  // row 1 is listed already
  });
  EXPECT_EQ(edit_.text(), QStringLiteral("3,1"));
  EXPECT_EQ(edit_.TextQuote(), QStringLiteral("'3', '1'"));

  // The grid's own double click is back once the dialog is closed.
  auto* grid = edit_.FormPesquisa()->findChild<TVTDBGrid*>(QStringLiteral("gridResults"));
  ASSERT_TRUE(grid->OnDblClick);
  grid->OnDblClick();
  EXPECT_EQ(edit_.text(), QStringLiteral("3,1"));
}

TEST_F(ComboEditNoBanco, OneCodeModePicksAndClosesOnADoubleClickOfTheCodeTable) {
  // In one-code mode the dialog opens with code table "12" filled in and its four rows listed; a
  // double click on "05" replaces "99" and closes the dialog.
  edit_.SetTabelas(TP::tpTabelas);
  edit_.SetTabelasGerais(LT::ltSituacaoDocto);
  edit_.PermitirApenasUmCodigo = true;
  edit_.setText(QStringLiteral("99"));
  Pesquisar([](QDialog* form) {
    auto* tabela = qobject_cast<TfrmPesquisaTabela*>(form);
    ASSERT_NE(tabela, nullptr);
    EXPECT_EQ(tabela->edtCodTabela->text(), "12");
    EXPECT_EQ(tabela->cdsPesq().RecordCount(), 4) << "the table is listed at once";
    ASSERT_TRUE(tabela->cdsPesq().Locate(QStringLiteral("COD_TA"), {QStringLiteral("05")}));
    tabela->dbgPesq->OnDblClick();
  });
  EXPECT_EQ(edit_.text(), QStringLiteral("05"));
  EXPECT_FALSE(edit_.FormPesquisa()->isVisible());
}

TEST_F(ComboEditNoBanco, CancellingTheSearchChangesNothing) {
  edit_.setText(QStringLiteral("2"));
  // Closing with btnCloseClick leaves the edit's text as it was.
  Pesquisar([](QDialog* form) { qobject_cast<TfrmPesquisaBase*>(form)->btnCloseClick(); });
  EXPECT_EQ(edit_.text(), QStringLiteral("2"));
}

class DescricaoNoBanco : public ComboEditNoBanco {
 protected:
  // The description is read from DESC_TA of TABELA where COD_TA matches the edit's code, and
  // written into descricao_.
  DescricaoNoBanco() {
    edit_.SqlConnection = con_;
    edit_.Descricao_Edit = &descricao_;
    edit_.Descricao_Tabela = QStringLiteral("TABELA");
    edit_.Descricao_CampoPesquisa = QStringLiteral("COD_TA");
    edit_.Descricao_CampoRetorno = QStringLiteral("DESC_TA");
    edit_.SetTabelasGerais(LT::ltSituacaoDocto);
  }
  QLineEdit descricao_;
};

// Each setText runs the lookup: unknown or empty codes clear the description, and the injection
// text finds nothing because the code is bound as a value.
TEST_F(DescricaoNoBanco, DescriptionOfTheTypedCodeWithTheTextBound) {
  edit_.Descricao_Ativar = true;
  const std::pair<const char*, const char*> casos[] = {
      {"01", "Em carteira"},
      {"06", "Protestado"},
      {"77", ""},
      {"01' OR '1'='1", ""},
      {"", ""},
  };
  for (const auto& [codigo, descricao] : casos) {
    descricao_.setText(QStringLiteral("antes"));
    edit_.setText(QString::fromUtf8(codigo));
    EXPECT_EQ(descricao_.text(), QString::fromUtf8(descricao)) << codigo;
  }
  // Turning on the description lookup also leaves PermitirApenasUmCodigo set, and no message is
  // shown for any of the cases.
  EXPECT_TRUE(edit_.PermitirApenasUmCodigo);
  EXPECT_TRUE(roteiro_.Mostradas().empty());
}

TEST_F(DescricaoNoBanco, MissingPropertiesAndNamesThatAreNotIdentifiers) {
  edit_.Descricao_Ativar = true;
  // With the return field empty, a message naming the property is shown, exactly once.
  edit_.Descricao_CampoRetorno.clear();
  edit_.setText(QStringLiteral("01"));
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QStringLiteral("A propriedade Descricao_CampoRetorno deve ser preenchida!"));

  // A return field name that is not an identifier makes BuscarDescricao throw EDatabaseError.
  edit_.Descricao_CampoRetorno = QStringLiteral("DESC_TA FROM TABELA; --");
  EXPECT_THROW(edit_.BuscarDescricao(), EDatabaseError);
}

TEST_F(DescricaoNoBanco, UnknownCodeOnLeavingIsReported) {
  edit_.Descricao_ValidarCodigo = true;
  // ValidarCodigo reports unknown codes and the injection text once each, with the fixed message;
  // a known code and a blank code give no message.
  const std::pair<const char*, bool> casos[] = {{"02", false}, {"77", true}, {"x' OR ''='", true}, {"  ", false}};
  for (const auto& [codigo, invalido] : casos) {
    roteiro_.Limpar();
    edit_.setText(QString::fromUtf8(codigo));
    edit_.ValidarCodigo();
    EXPECT_EQ(roteiro_.Mostradas().size(), invalido ? 1u : 0u) << codigo;
    if (invalido) {
      EXPECT_EQ(roteiro_.Mostradas()[0].Texto,
                QStringLiteral("Código Inválido! Verifique se o código digitado está correto e tente novamente."));
    }
  }
}

// What an action's failure shows: a failure of the database server in
// Portuguese with the server's words below it; the program's own refusals,
// and a message already told in Portuguese, as they are.
TEST(ExecutarMostrandoErro, ShowsDatabaseFailuresInPortugueseAndOwnRefusalsAsTheyAre) {
  struct Caso {
    const char* nome;
    QString lancada;
    QString inicio;  // what the shown text begins with
  };
  // Text that MensagemErroBanco has already built is the "already in Portuguese" case, and it must
  // pass through unchanged.
  const QString jaDita = MensagemErroBanco(QStringLiteral("deadlock\nupdate conflicts with concurrent update"),
                                           QStringLiteral("gravar a conta"));
  const Caso casos[] = {
      {"servidor parado", "Unable to complete network request to host \"srv\".\nFailed to establish a connection.",
       "Não foi possível concluir a operação: o servidor de banco de dados não respondeu."},
      {"recusa do programa", "É necessário informar uma conta de cobrança.",
       "É necessário informar uma conta de cobrança."},
      {"já em português", jaDita, jaDita},
  };
  for (const Caso& c : casos) {
    TMensagensRoteiro roteiro;
    TMensagensInstaladas instaladas(roteiro);
    // The action throws, and ExecutarMostrandoErro catches the error and shows exactly one
    // message.
    ExecutarMostrandoErro(QStringLiteral("Envio"), [&] { throw EDatabaseError(c.lancada); });
    ASSERT_EQ(roteiro.Mostradas().size(), 1u) << c.nome;
    const QString texto = roteiro.Mostradas()[0].Texto;
    EXPECT_TRUE(texto.startsWith(c.inicio)) << c.nome << ": " << texto.toStdString();
    // A server failure is shown translated and ends with "Detalhe do banco de dados: " plus the
    // original text; the program's own refusals and already-translated messages are shown exactly
    // as thrown.
    if (c.lancada != c.inicio)
      EXPECT_TRUE(texto.endsWith("Detalhe do banco de dados: " + c.lancada)) << texto.toStdString();
    else
      EXPECT_EQ(texto, c.lancada) << c.nome;
  }
}

}  // namespace
