// The boleto screen on an embedded ERP database, offscreen: the search of
// receivables already sent to the bank and the ticks, the titles the boleto
// component gets for Banco do Brasil, Bradesco and Caixa accounts, printing
// and the PDF files in the account's folder tree and in the PDF store (read
// back with pdftotext and zbarimg), the stamps, and the refusals.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ReportTestSupport.h"
#include "TelaGravada.h"
#include "accounts/CobreBemX.h"
#include "accounts/RegrasContaCobranca.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "controls/VTCheckComboBox.h"
#include "controls/VTComboEditPesq.h"
#include "controls/VTDBGrid.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "issuing/uBolBoletoFCFR.h"
#include "issuing/BoletosPesquisa.h"
#include "issuing/BoletosTitulos.h"
#include "issuing/uBoletos.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/data/TestPrinc.h"

namespace {

using bol::Money;
using testprinc::TInstalacao;
using testprinc::TVariavelAmbiente;

class Janela : public TJanelaPrincipal {
 public:
  QString Usuario() const override { return QStringLiteral("TESTE"); }
  bool Master() const override { return master; }
  // Starts as true, so the homologation box and the configure button are shown; CreationDefaults
  // sets it to false and then builds a second screen to see both hidden.
  bool master = true;
};

// The bridge's dialogs: previews and prints are recorded, with the number
// of messages shown before the preview opened.
struct UiRegistro {
  // Counts Visualizar calls; refused runs must leave it at zero, and a successful print leaves
  // exactly one.
  int previews = 0;
  int paginas = 0;
  // A copy of the last report shown, which PreviewShowsWhatThePdfPrints renders to PNG and paints
  // through TelaGravada.
  report::TPreparedReport previewado;
  // Null unless a test points it at the message script; when set, each preview records how many
  // messages had already been shown.
  const TMensagensRoteiro* mensagens = nullptr;
  std::size_t mensagensAntesDoPreview = 0;
};
// Print-bridge double: Imprimir reports success without a printer, Visualizar only records into
// the shared UiRegistro, and EscolherArquivo returns the proposed name unchanged, so no dialog
// ever waits for input.
class UiTeste : public TBolBoletoFCFRUi {
 public:
  explicit UiTeste(UiRegistro& r) : r_(r) {}
  bool Imprimir(const report::TPreparedReport&, const TBolImpressaoPedido&) override { return true; }
  void Visualizar(const report::TPreparedReport& rel, const QString&, const QString&) override {
    ++r_.previews;
    // Taken from the prepared report; two ticked receivables give two pages in
    // PrintWritesPdfsStoreRowsAndStamps.
    r_.paginas = rel.PageCount();
    r_.previewado = rel;
    // The count is taken as the preview opens, so a test can check that nothing was announced
    // before printing.
    if (r_.mensagens) r_.mensagensAntesDoPreview = r_.mensagens->Mostradas().size();
  }
  std::optional<QString> EscolherArquivo(const QString& s, const QString&) override { return s; }

 private:
  // A reference to the fixture's ui_. That member outlives every screen, because each screen from
  // Tela() is a local of a test body.
  UiRegistro& r_;
};

// Remittances of the fixture's accounts: 1 (Banco do Brasil, receivables 8
// and 9 open, 10 paid), 2 (Bradesco, receivables 3 and 7) and a Caixa
// account 3 (receivable 11, nosso número "123").
const char* const kDados[] = {
    "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N', TIPO_COBRANCA_CC = 'DM', "
    "BLOQUEAR_SEGUNDAVIA = 'N', ORDEM_NOME_ARQ_PDF_CC = 'N', CLIENTE_NOME_ARQ_PDF_CC = 'N'",
    "UPDATE CONTAS_COBRANCA SET CONVENIO_CC = '1234567', DIG_AGENCIA_CC = '3', DIG_CONTA_CC = '6' WHERE "
    "COD_CC = 1",
    "UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE COD_CC = 2",
    "UPDATE CONTAS_COBRANCA SET PROTESTO_DIAS_CC = 5 WHERE COD_CC = 2",
    "INSERT INTO CONTAS_COBRANCA (COD_CC, NOME_CC, TIPO_EMISSAO_CC, CONTA_CC, CARTEIRA_CC, ACEITE_CC, "
    "TARIFA_CC, "
    "JUROS_CC, MULTA_CC, AGENCIA_CC, NUMCONTA_CC, CEDENTE_CC, TIPO_CONFIG_CC, INATIVO_CC, TIPO_COBRANCA_CC, "
    "BLOQUEAR_SEGUNDAVIA, INSTRUCOES_CC) VALUES (3, 'Caixa RG', 'E', 'CEF01', 'RG', 'S', 0, 0, 0, '0001', "
    "'123456', "
    "'123456', 1, 'N', 'DM', 'N', 'Pagar na lotérica.')",
    "UPDATE DUPLICATAS SET STATUS_DP = 'Q', NUMDUPBANCO_DP = '12345670000000010' WHERE ID_DP = 10",
    "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '00000000031' WHERE ID_DP = 3",
    "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '00000000071' WHERE ID_DP = 7",
    "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '123' WHERE ID_DP = 11",
    "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) VALUES "
    "(2, '2024-03-10', 2, '01', 'E')",
    "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) VALUES "
    "(3, '2024-03-10', 3, '01', 'E')",
    "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) VALUES "
    "(4, '2024-03-11', 1, '02', 'E')",
    "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) VALUES (3, "
    "1, 10, 'Q')",
    "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) VALUES (4, "
    "2, 3, 'E')",
    "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) VALUES (5, "
    "2, 7, 'E')",
    "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) VALUES (6, "
    "3, 11, 'E')",
    // A remittance with another action never lists its rows.
    "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) VALUES (7, "
    "4, 1, 'E')",
    "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '12345670000000001' WHERE ID_DP = 1",
};

// Fixture: a temporary folder, an embedded installation, the data-folder variable, a message
// script, the data module and a fixed clock. Each test builds screens through Tela() and reads
// results through Erros(), Listados() and Coluna().
class Boletos : public ::testing::Test {
 protected:
  // Members are built in declaration order: pasta_ comes before dados_, which needs its path;
  // inst_ comes before dm_, which reads its settings; mensagens_ comes before instaladas_. The
  // initializer list follows that order.
  Boletos()
      : dados_("COBRANCA_DATA", pasta_.filePath(QStringLiteral("dados"))),
        instaladas_(mensagens_),
        dm_(inst_.Settings()),
        relogio_(bol::EncodeDateTime(2024, 3, 12, 9, 30, 0)) {
    reporttest::EnsureApp();
    // Processing dates and stamps come from this clock; the destructor unregisters it so no later
    // code keeps a pointer to a destroyed clock.
    bol::SetClock(&relogio_);
    // An empty action is registered, so whenever the module calls SetEncerrar's action nothing
    // happens inside the test run.
    dm_.SetEncerrar([] {});
    dm_.CarregarConfiguracoes();
    // The statements run in array order. The first UPDATE has no WHERE and resets every existing
    // account before the per-account changes. Account 3 is inserted later with its own values, so
    // it never gets that first reset.
    for (const char* sql : kDados) inst_.Erp().Exec(QString::fromUtf8(sql));
    // Only account 1 gets a PDF folder of its own. Accounts 2 and 3 fall back to "Boletos" under
    // the data folder, as PdfFileNames and PreviewShowsWhatThePdfPrints rely on.
    Executar(QStringLiteral("UPDATE CONTAS_COBRANCA SET CAMINHO_SALVAR_PDF_BOLETO_CC = '%1' WHERE COD_CC = 1")
                 .arg(PastaPdf()));
  }
  ~Boletos() override { bol::SetClock(nullptr); }

  // Runs on the ERP database without checking the result; tests that need a value use Coluna.
  void Executar(const QString& sql) { inst_.Erp().Exec(sql); }
  QString PastaPdf() const { return pasta_.filePath(QStringLiteral("pdf")); }

  // Each call gives a fresh screen wired to the same ui_ record and to an images folder inside the
  // temporary directory.
  std::unique_ptr<TfrmBoletos> Tela() {
    auto tela = std::make_unique<TfrmBoletos>(dm_, janela_);
    tela->SetInterfaceImpressao(std::make_unique<UiTeste>(ui_));
    tela->Montagem().PastaImagens = pasta_.filePath(QStringLiteral("Imagens"));
    // The lambdas capture this, so s2_ and bb_ are read at each click. A test can change them
    // after Tela() and before clicking.
    tela->SetInterruptores([this] { return s2_; }, [this] { return bb_; });
    return tela;
  }

  // Ticks the branches and selects the account (-1 selects none). It clears the messages just
  // before the click, so Erros() sees only what the search reported.
  void Pesquisar(TfrmBoletos& t, const QStringList& filiais, int conta) {
    t.MarcarFiliais(filiais);
    t.EscolherConta(conta);
    mensagens_.Limpar();
    t.btPesquisar()->click();
  }

  // Returns the ID_DP of each record in the dataset's current order, or an empty list when the
  // dataset is closed, for example after a refused search.
  static QList<int> Listados(TfrmBoletos& t) {
    QList<int> ids;
    TVTClientDataSet& ds = t.cdsListarDuplicatas();
    if (!ds.Active()) return ids;
    for (int i = 0; i < ds.RecordCount(); ++i) ids << ds.RowValue(i, ds.FieldByName("ID_DP").Index()).toInt();
    return ids;
  }

  // Ticks the rows of these receivables through the grid's check box.
  static void Marcar(TfrmBoletos& t, const QList<int>& ids) {
    // An id that is not listed makes indexOf give -1; the assertion then reports that id.
    const QList<int> listados = Listados(t);
    for (int id : ids)
      ASSERT_TRUE(t.dbgDup()->Model()->Toggle(static_cast<int>(listados.indexOf(id)), 0)) << id;
  }

  // Only errors and alerts count. Information messages, such as where the PDFs went, leave this
  // empty. Several messages are joined with '|', as the last check in Refusals expects.
  QString Erros() const {
    QStringList textos;
    for (const auto& m : mensagens_.Mostradas())
      if (m.Tipo == TTipoMensagem::Erro || m.Tipo == TTipoMensagem::Alerta) textos << m.Texto;
    return textos.join('|');
  }

  // Returns the first column of the first row, or an invalid QVariant when no row comes back. A
  // failed query is reported but the test goes on.
  QVariant Coluna(const QString& sql) {
    QSqlQuery q(inst_.Erp().Connect());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }

  // First member, so the temporary tree exists before any path is taken from it and is removed
  // only after everything else is gone.
  QTemporaryDir pasta_;
  TInstalacao inst_;
  TVariavelAmbiente dados_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  TdmPrinc dm_;
  Janela janela_;
  UiRegistro ui_;
  bol::FixedClock relogio_;
  // Both switches start on. The Caixa tests and some Refusals cases set s2_ to false, and one case
  // sets bb_ to false.
  bool s2_ = true;
  bool bb_ = true;
};

// ---------------------------------------------------------------------------
// Search and selection

TEST_F(Boletos, CreationDefaults) {
  // The settings come from the fixture's installation, so the branch names, the bank list and the
  // PDF store are those of the installed data.
  auto t = Tela();
  EXPECT_EQ(t->windowTitle(), "Boletos");
  ASSERT_EQ(t->cbFilial()->count(), 2);
  // Each branch by its code and name; the filters take the code.
  EXPECT_EQ(t->cbFilial()->itemText(0), "1 - Matriz Comércio Ltda");
  EXPECT_EQ(t->cbFilial()->itemText(1), "2 - Filial Campinas");
  EXPECT_TRUE(t->FiliaisSelecionadas().isEmpty());
  EXPECT_EQ(t->cbStatus()->currentText(), "Abertas");
  EXPECT_EQ(t->cbImpresso()->currentText(), "Todas");
  EXPECT_EQ(t->pgDupl()->tabText(t->pgDupl()->currentIndex()), "Sequencial");
  // The order is kept as stored; SearchRefusals depends on code 033 being absent from this list.
  EXPECT_EQ(t->FBancosBol.join(','), "707,756,001,341,104,218,237,136,336,133,208,004");
  EXPECT_FALSE(t->btSalvarPDF()->isHidden());  // the PDF store is configured
  EXPECT_TRUE(QFileInfo(pasta_.filePath("dados/MensagensEmail")).isDir());
  EXPECT_EQ(t->statusPainel(0)->text(), "Boletos: 0");
  // No branch: no account is offered.
  EXPECT_EQ(t->cbContaCobranca()->count(), 0);
  t->MarcarFiliais({"1"});
  EXPECT_EQ(t->cbContaCobranca()->count(), 3);
  t->MarcarFiliais({"2"});
  EXPECT_EQ(t->FiliaisSelecionadas(), QStringList{"2"});
  EXPECT_EQ(t->cbFilial()->TextoExibido(), "2 - Filial Campinas");
  ASSERT_EQ(t->cbContaCobranca()->count(), 1);
  EXPECT_EQ(t->cbContaCobranca()->itemText(0), "Banco do Brasil carteira 17");

  // The flag is flipped and a new screen is built, so the check covers what a non-master user sees
  // when the screen is created.
  janela_.master = false;
  auto outra = Tela();
  EXPECT_TRUE(outra->chkHomologacao()->isHidden());
  EXPECT_TRUE(outra->btConfigurar()->isHidden());
}

// In the main window's page (830 x 468) the number ranges are whole and the
// listing has room for several rows.
TEST_F(Boletos, FitsTheMainWindowsPage) {
  auto t = Tela();
  // 830 x 468 is the page size given in the comment above the test.
  t->resize(830, 468);
  t->show();
  // Lets the layout run before any size is read.
  QApplication::processEvents();
  EXPECT_LE(t->minimumSizeHint().height(), 468);
  for (QLineEdit* e : {t->edDupIni(), t->edDupFim(), t->edOrdIni(), t->edOrdFim()}) {
    EXPECT_TRUE(e->isVisible()) << e->objectName().toStdString();
    EXPECT_GE(e->height(), e->minimumSizeHint().height()) << e->objectName().toStdString();
  }
  // At least four rows of the default height fit in the visible listing.
  EXPECT_GE(t->dbgDup()->viewport()->height(), 4 * t->dbgDup()->verticalHeader()->defaultSectionSize());
}

TEST_F(Boletos, SearchRefusals) {
  auto t = Tela();
  // Nothing is chosen, so the branch is the first thing checked.
  t->btPesquisar()->click();
  EXPECT_EQ(Erros(), "É necessário informar a filial.");
  Pesquisar(*t, {"1"}, -1);
  EXPECT_EQ(Erros(), "É necessário informar uma conta de cobrança.");
  // Moves the account behind charging account 2 to bank code 033, which is not in FBancosBol, so
  // the search is refused before listing.
  Executar("UPDATE CONTA SET BANCO_CO = '033' WHERE COD_CO = 'BRD01'");
  t->MarcarFiliais({"1"});
  Pesquisar(*t, {"1"}, 2);
  EXPECT_EQ(Erros(), "Banco não suportado para este tipo de configuração.");
  // A refused search leaves the dataset closed, so Listados() would return an empty list.
  EXPECT_FALSE(t->cdsListarDuplicatas().Active());
}

TEST_F(Boletos, FiltersListTheRowsTheyName) {
  // Each case gets a fresh screen, so no filter carries over; the sort below compares the ids as a
  // set.
  struct Caso {
    const char* nome;
    std::function<void(TfrmBoletos&)> filtro;
    QList<int> esperados;
  };
  const Caso casos[] = {
      {"open rows of the account", [](TfrmBoletos&) {}, {8, 9}},
      {"paid: situations E, P and Q", [](TfrmBoletos& t) { t.cbStatus()->setCurrentIndex(2); }, {10}},
      {"all statuses", [](TfrmBoletos& t) { t.cbStatus()->setCurrentIndex(0); }, {8, 9, 10}},
      {"client only", [](TfrmBoletos& t) { t.edpCliente()->setText("2"); }, {9}},
      {"client except",
       [](TfrmBoletos& t) {
         t.edpCliente()->setText("2");
         t.cobApExCliente()->setCurrentIndex(1);
       },
       {8}},
      {"group except keeps none here",
       [](TfrmBoletos& t) {
         // Group-code "except" filter: with code 001 excluded, account 1 lists nothing in this
         // fixture.
         t.edpGrEcon()->setText("001");
         t.cobApExGrEcon()->setCurrentIndex(1);
       },
       {}},
      {"due from 2024-03-16", [](TfrmBoletos& t) { t.VenctoIni()->setText("16/03/2024"); }, {9}},
      {"number range", [](TfrmBoletos& t) { t.edDupIni()->setText("000091"); }, {9}},
      {"typed list",
       [](TfrmBoletos& t) {
         // Page 1 is the typed-number list (page 0 is "Sequencial"); 90 is padded to 000090, the
         // number of receivable 8.
         t.pgDupl()->setCurrentIndex(1);
         t.edtDupl()->setText("90");
         t.btnAdd()->click();
       },
       {8}},
      {"not printed", [](TfrmBoletos& t) { t.cbImpresso()->setCurrentIndex(2); }, {9}},
      {"printed", [](TfrmBoletos& t) { t.cbImpresso()->setCurrentIndex(1); }, {8}},
      {"situation 02",
       [](TfrmBoletos& t) { t.cbSituacao()->setCurrentIndex(t.cbSituacao()->findData("02")); },
       {8, 9}},
      {"homologation: every account",
       [](TfrmBoletos& t) { t.chkHomologacao()->setChecked(true); },
       {3, 7, 8, 9, 11}},
  };
  // Only receivable 8 gets a print stamp, which splits the "printed" and "not printed" cases
  // between 8 and 9.
  Executar("UPDATE DUPLICATAS SET DT_IMPRESSAO_BOLETO_DP = '2024-03-01 10:00:00' WHERE ID_DP = 8");
  for (const Caso& c : casos) {
    auto t = Tela();
    c.filtro(*t);
    Pesquisar(*t, {"1"}, 1);
    EXPECT_EQ(Erros(), "") << c.nome;
    QList<int> ids = Listados(*t);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.esperados) << c.nome;
  }
  // A remittance chosen in the filter: that remittance only.
  auto t = Tela();
  t->MarcarFiliais({"1"});
  t->EscolherConta(2);
  // Account 2 has one remittance in kDados, so the list holds "Todas" plus that one.
  ASSERT_EQ(t->cbRemessa()->count(), 2);
  EXPECT_EQ(t->cbRemessa()->itemText(0), "Todas");
  t->cbRemessa()->setCurrentIndex(1);
  t->btPesquisar()->click();
  EXPECT_EQ(Listados(*t), (QList<int>{3, 7}));
}

TEST_F(Boletos, TypedCodesNeverBecomeSql) {
  auto t = Tela();
  // A code holding SQL text is refused with a message, and no listing is opened.
  t->edpCliente()->setText("1) OR (1=1");
  Pesquisar(*t, {"1"}, 1);
  EXPECT_NE(Erros(), "");
  EXPECT_FALSE(t->cdsListarDuplicatas().Active());
}

// Each row gets its own representative's name and e-mail, whatever the rows
// before it had; a row without a representative gets neither.
TEST_F(Boletos, EachRowGetsItsOwnRepresentative) {
  // The cases run in order on one screen, so a later case would show any value left over from an
  // earlier one. Receivable 9 is read after 8, so it also shows whether 8's representative leaks
  // into it.
  struct Caso {
    const char* repres8;
    const char* repres9;
    const char* nome8;
    const char* email8;
    const char* nome9;
    const char* email9;
  } casos[] = {
      {"1", "1", "Carlos Representações", "carlos@example.com", "Carlos Representações", "carlos@example.com"},
      {"2", "1", "Ana Preposta", "ana@example.com", "Carlos Representações", "carlos@example.com"},
      {"NULL", "2", "", "", "Ana Preposta", "ana@example.com"},
      {"1", "NULL", "Carlos Representações", "carlos@example.com", "", ""},
      {"99", "2", "", "", "Ana Preposta", "ana@example.com"},
  };
  // One screen for all cases; each Pesquisar reads the database again.
  auto t = Tela();
  for (const Caso& c : casos) {
    Executar(QString("UPDATE DUPLICATAS SET REPRES_DP = %1 WHERE ID_DP = 8").arg(c.repres8));
    Executar(QString("UPDATE DUPLICATAS SET REPRES_DP = %1 WHERE ID_DP = 9").arg(c.repres9));
    Pesquisar(*t, {"1"}, 1);
    TVTClientDataSet& ds = t->cdsListarDuplicatas();
    ASSERT_EQ(Listados(*t), (QList<int>{8, 9})) << c.repres8 << "/" << c.repres9;
    ASSERT_TRUE(ds.Locate("ID_DP", {8}));
    EXPECT_EQ(ds.FieldByName("NOME_REPRES").AsString(), QString::fromUtf8(c.nome8)) << c.repres8;
    EXPECT_EQ(ds.FieldByName("EMAIL_REPRES").AsString(), c.email8) << c.repres8;
    ASSERT_TRUE(ds.Locate("ID_DP", {9}));
    EXPECT_EQ(ds.FieldByName("NOME_REPRES").AsString(), QString::fromUtf8(c.nome9)) << c.repres9;
    EXPECT_EQ(ds.FieldByName("EMAIL_REPRES").AsString(), c.email9) << c.repres9;
  }
}

TEST_F(Boletos, RowsAreFilledAndTicksSurviveANewSearch) {
  // 'N' means not tied, so both discounts apply: 10% of 90.00 is 9.00.
  Executar(
      "UPDATE DUPLICATAS SET VINCULA_DP = 'N', VRDESCTO_DP = 5, PERCDESC_DP = 10, VALOR_DP = 90 WHERE ID_DP "
      "= 9");
  auto t = Tela();
  Pesquisar(*t, {"1"}, 1);
  TVTClientDataSet& ds = t->cdsListarDuplicatas();
  ASSERT_EQ(Listados(*t), (QList<int>{8, 9}));
  ASSERT_TRUE(ds.Locate("ID_DP", {9}));
  EXPECT_EQ(ds.FieldByName("VALORCALC").AsMoney(), Money::FromCents(7600));  // 90 - 5 - 9
  EXPECT_EQ(ds.FieldByName("INSTRUCAO_COBRANCA").AsString(), "Não receber após 30 dias do vencimento.");
  EXPECT_EQ(ds.FieldByName("NOME_REPRES").AsString(), "Carlos Representações");
  EXPECT_EQ(ds.FieldByName("EMAIL_REPRES").AsString(), "carlos@example.com");

  // Ticking updates the count and the total: 76.00 for receivable 9 alone.
  Marcar(*t, {9});
  EXPECT_EQ(t->FSelecionados, 1);
  EXPECT_EQ(t->statusPainel(1)->text(), "Selecionados: 1");
  EXPECT_EQ(t->statusPainel(2)->text(), "Valor: R$ 76,00");
  // A new search reads the rows again, yet the tick on 9 and the totals stay the same.
  t->btPesquisar()->click();
  ASSERT_EQ(Erros(), "");
  ASSERT_TRUE(ds.Locate("ID_DP", {9}));
  EXPECT_EQ(ds.FieldByName("SELEC").AsInteger(), 1);
  EXPECT_EQ(t->FSelecionados, 1);
  EXPECT_EQ(t->FTotal, Money::FromCents(7600));
  EXPECT_EQ(t->statusPainel(0)->text(), "Boletos: 2");

  t->btNenhum()->click();
  EXPECT_EQ(t->FSelecionados, 0);
  // Receivable 8 is worth 350.00, so both rows give 350.00 + 76.00 = 426.00.
  t->btTodos()->click();
  EXPECT_EQ(t->FSelecionados, 2);
  EXPECT_EQ(t->FTotal, Money::FromCents(35000 + 7600));

  // The space bar ticks the current row too.
  t->btNenhum()->click();
  // Row 0 is receivable 8, so the space bar ticks 350.00.
  t->dbgDup()->setCurrentIndex(t->dbgDup()->model()->index(0, 0));
  QTest::keyClick(t->dbgDup(), Qt::Key_Space);
  EXPECT_EQ(t->FSelecionados, 1);
  EXPECT_EQ(t->FTotal, Money::FromCents(35000));
  // From any column: the next row ticked from its client's cell, then unticked.
  t->dbgDup()->setCurrentIndex(t->dbgDup()->model()->index(1, 10));
  ASSERT_EQ(t->dbgDup()->model()->headerData(10, Qt::Horizontal).toString(), "Cliente");
  QTest::keyClick(t->dbgDup(), Qt::Key_Space);
  EXPECT_EQ(t->FSelecionados, 2);
  QTest::keyClick(t->dbgDup(), Qt::Key_Space);
  EXPECT_EQ(t->FSelecionados, 1);

  // Sorting by a title; the number sorts by number and order.
  t->dbgDupTitleClick("VALORCALC");
  EXPECT_EQ(Listados(*t), (QList<int>{9, 8}));
  t->dbgDupTitleClick("NUM_DP");
  EXPECT_EQ(ds.IndexFieldNames(), "NUM_DP;ORD_DP");

  // An account change closes the listing; "Limpar" resets everything.
  t->EscolherConta(2);
  EXPECT_FALSE(ds.Active());
  t->btLimpar()->click();
  EXPECT_TRUE(t->FiliaisSelecionadas().isEmpty());
  EXPECT_EQ(t->cbContaCobranca()->currentIndex(), -1);
  EXPECT_EQ(t->cbStatus()->currentText(), "Abertas");
  EXPECT_EQ(t->statusPainel(1)->text(), "Selecionados: 0");
}

TEST_F(Boletos, SelectAllStopsBeforeRow500) {
  // 600 new receivables plus 8 and 9 give 602 rows once both branches are ticked.
  inst_.Erp().AddReceivables(600);
  // Each new nosso número is 1234567 followed by the id padded to 10 digits, the same 17-character
  // form as receivable 10's.
  Executar("UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '1234567' || LPAD(ID_DP, 10, '0') WHERE ID_DP > 1000");
  Executar(
      "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) "
      "SELECT ID_DP, 1, ID_DP, 'E' FROM DUPLICATAS WHERE ID_DP > 1000");
  auto t = Tela();
  Pesquisar(*t, {"1", "2"}, 1);
  ASSERT_EQ(t->cdsListarDuplicatas().RecordCount(), 602);
  // Select-all ticks rows 0 to 498 and stops, leaving row 499 and the rest unticked.
  t->btTodos()->click();
  EXPECT_EQ(t->FSelecionados, 499);
  TVTClientDataSet& ds = t->cdsListarDuplicatas();
  const int selec = ds.FieldByName("SELEC").Index();
  EXPECT_EQ(ds.RowValue(498, selec).toInt(), 1);
  EXPECT_EQ(ds.RowValue(499, selec).toInt(), 0);
}

TEST_F(Boletos, TypedNumbers) {
  auto t = Tela();
  t->pgDupl()->setCurrentIndex(1);
  t->edtDupl()->setText("123");
  // Return in the edit adds the number just as the button does. The second "123" is not added
  // again, so the list keeps one padded item.
  QTest::keyClick(t->edtDupl(), Qt::Key_Return);
  t->edtDupl()->setText("123");
  t->btnAdd()->click();
  ASSERT_EQ(t->lstDupl()->count(), 1);
  EXPECT_EQ(t->lstDupl()->item(0)->text(), "000123");
  EXPECT_EQ(t->edtDupl()->text(), "");
  t->edDupIni()->setText("45");
  // Leaving the range edit pads the number to six digits: 45 becomes 000045.
  t->edDupIniExit();
  EXPECT_EQ(t->edDupIni()->text(), "000045");

  // With no selection, removal is refused. Row 0 is then removed, and a third click finds the list
  // empty. Every message is collected here, not only errors.
  t->lstDupl()->clearSelection();
  t->btnRem()->click();
  t->lstDupl()->setCurrentRow(0);
  t->btnRem()->click();
  t->btnRem()->click();
  QStringList textos;
  for (const auto& m : mensagens_.Mostradas()) textos << m.Texto;
  EXPECT_EQ(textos,
            (QStringList{"Clique no item que deseja excluir!", "Não existe nenhum item para ser excluído!"}));
}

// Worked cases, in cents: 9000 + 1000 = 10000 when the abatement goes to the bank; 9000 - 500 -
// 10% of 9000 = 7600 when untied; 1005 less 5% (50.25) = 954.75, which rounds to 955; tied, so
// discounts are ignored, 10000 + 250 = 10250.
TEST(BoletosValor, ValueToReceive) {
  struct Caso {
    const char* nome;
    const char* gerarAbatimento;
    const char* vincula;
    int64_t pendente, abatimento, desconto, percentual, acrescimo, esperado;  // cents (percent in hundredths)
  } casos[] = {
      {"abatement sent to the bank", "S", "S", 9000, 1000, 0, 0, 0, 10000},
      {"discounts of an untied receivable", "N", "N", 9000, 0, 500, 1000, 0, 7600},
      {"rounding half away from zero", "N", "N", 1005, 0, 0, 500, 0, 955},
      {"increase", "N", "S", 10000, 0, 500, 1000, 250, 10250},
  };
  for (const Caso& c : casos) {
    TVTClientDataSet ds;
    for (const char* campo : {"VALORPEND", "ABATIMENTO_DP", "VRDESCTO_DP", "PERCDESC_DP", "VRACRESCIMO_DP"})
      ds.AddFieldDef(campo, TFieldType::ftBCD, 0, 2);
    ds.AddFieldDef("GERAR_ABATIMENTO_COBRANCA_DP", TFieldType::ftString, 1);
    ds.AddFieldDef("VINCULA_DP", TFieldType::ftString, 1);
    // A one-record dataset per case; ValorACalcular reads the posted current record.
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("VALORPEND").SetAsMoney(Money::FromCents(c.pendente));
    ds.FieldByName("ABATIMENTO_DP").SetAsMoney(Money::FromCents(c.abatimento));
    ds.FieldByName("VRDESCTO_DP").SetAsMoney(Money::FromCents(c.desconto));
    ds.FieldByName("PERCDESC_DP").SetAsMoney(Money::FromCents(c.percentual));
    ds.FieldByName("VRACRESCIMO_DP").SetAsMoney(Money::FromCents(c.acrescimo));
    ds.FieldByName("GERAR_ABATIMENTO_COBRANCA_DP").SetAsString(c.gerarAbatimento);
    ds.FieldByName("VINCULA_DP").SetAsString(c.vincula);
    ds.Post();
    EXPECT_EQ(ValorACalcular(ds), Money::FromCents(c.esperado)) << c.nome;
  }
}

// ---------------------------------------------------------------------------
// Set-up and titles

TEST_F(Boletos, TitlesOfBancoDoBrasilAndBradesco) {
  // Tied with 10% off: the discount is 10% of the document value 351.50, that is 35.15.
  Executar("UPDATE DUPLICATAS SET VINCULA_DP = 'S', PERCDESC_DP = 10 WHERE ID_DP = 8");
  // The instruction codes ' 6' and '7' come out as "06" and "07".
  Executar("UPDATE CONTAS_COBRANCA SET INST_COB1_CC = ' 6', INST_COB2_CC = '7' WHERE COD_CC = 1");
  // A PIX key left in an account's parameters prints no QR code: a payment
  // to the company's key would never come back in a return.
  Executar("INSERT INTO CONTAS_COBRANCA_PARAMETROS VALUES (3, 1, 'ChavePix', '12345678000195')");
  auto t = Tela();
  Pesquisar(*t, {"1"}, 1);
  const TContaCobranca bb = *t->ContaEscolhida();
  // The boleto is configured for this account before titles are added, so bank, beneficiary and
  // layout come from it.
  ASSERT_TRUE(t->Montagem().Configurar(bb));
  bol::TBolBoleto& b = t->BolBoleto();
  EXPECT_EQ(b.Banco().Numero(), 1);
  EXPECT_EQ(b.Cedente().Convenio, "1234567");
  EXPECT_EQ(b.Cedente().CodigoCedente, "12345");
  EXPECT_EQ(b.Cedente().Nome, "Matriz Comércio Ltda");
  EXPECT_EQ(b.Cedente().Logradouro, "Rua da Consolação");
  EXPECT_EQ(b.Cedente().CEP, "01302000");
  EXPECT_EQ(b.Cedente().Telefone, "(11) 3333-4444");
  // Cleared so that items 0 and 1 below are exactly the two titles added next.
  b.ListadeBoletos().Clear();
  TVTClientDataSet& ds = t->cdsListarDuplicatas();
  ASSERT_TRUE(ds.Locate("ID_DP", {8}));
  // AdicionarTitulo reads the dataset's current record, so each call is preceded by a Locate.
  t->Montagem().AdicionarTitulo(bb, ds);
  ASSERT_TRUE(ds.Locate("ID_DP", {9}));
  t->Montagem().AdicionarTitulo(bb, ds);
  ASSERT_EQ(b.ListadeBoletos().Count(), 2);

  const bol::TBolTitulo& a = b.ListadeBoletos()[0];
  EXPECT_EQ(a.Vencimento(), bol::EncodeDate(2024, 3, 15));
  EXPECT_EQ(a.DataDocumento, bol::EncodeDate(2024, 2, 15));
  EXPECT_EQ(a.DataProcessamento, bol::EncodeDate(2024, 3, 12));
  EXPECT_EQ(a.NumeroDocumento, "000090-A");
  EXPECT_EQ(a.EspecieMod, "R$");
  EXPECT_EQ(a.EspecieDoc, "DM");
  EXPECT_EQ(a.Aceite, bol::TBolAceiteTitulo::atNao);
  EXPECT_EQ(a.Carteira(), "17");
  EXPECT_EQ(a.NossoNumero(), "0000000008");  // 7-digit convênio: 10 characters from position 8
  EXPECT_EQ(a.LocalPagamento, "Pagável em qualquer banco");
  EXPECT_EQ(a.CarteiraEnvio, bol::TBolCarteiraEnvio::tceBanco);
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(35150));  // 350.00 + fee 1.50
  // 351.50 x 0.0033 = 1.15995, stored as 11600 ten-thousandths (1.16).
  EXPECT_EQ(a.ValorMoraJuros, Money::FromRaw(11600));      // 0.33 % of 351.50, ten-thousandths
  EXPECT_EQ(a.DataDesconto, a.Vencimento());
  EXPECT_EQ(a.ValorDesconto, Money::FromCents(3515));
  EXPECT_DOUBLE_EQ(a.PercentualMulta, 2.0);
  EXPECT_EQ(a.DataProtesto(), 0);
  EXPECT_EQ(a.Mensagem, (bol::TBolLinhas{"Não receber após 30 dias do vencimento."}));
  EXPECT_EQ(a.TextoLivre, "Referente à nota fiscal.");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, bol::TBolTipoOcorrencia::toRemessaBaixar);
  EXPECT_EQ(a.Instrucao1, "06");
  EXPECT_EQ(a.Instrucao2, "07");
  EXPECT_EQ(a.ValorOutrosCreditos, Money());
  EXPECT_EQ(a.QrCode().emv, "");
  EXPECT_EQ(a.Sacado->NomeSacado, "José Conceição");
  EXPECT_EQ(a.Sacado->CNPJCPF, "12345678909");
  EXPECT_EQ(a.Sacado->Logradouro, "Rua das Flores");
  EXPECT_EQ(a.Sacado->CEP, "04010000");
  EXPECT_EQ(a.Sacado->Email, "jose@example.com");
  // With no guarantor the field is 57 blanks and the label. With one, the name is padded to 70
  // before the label and the document number.
  EXPECT_EQ(a.Sacado->SacadoAvalista.NomeAvalista, std::string(57, ' ') + " CPF / CNPJ: ");
  // The client's billing address is used when there is one.
  const bol::TBolTitulo& c = b.ListadeBoletos()[1];
  EXPECT_EQ(c.Sacado->Logradouro, "Rua do Faturamento");
  EXPECT_EQ(c.Sacado->Numero, "88");
  EXPECT_EQ(c.Sacado->CEP, "03001000");
  EXPECT_EQ(c.ValorDesconto, Money());

  // "Imprimir Num. Docto Simplificado": the number alone.
  ASSERT_TRUE(ds.Locate("ID_DP", {8}));
  // RecNo is 1-based and the model row is 0-based; column 16 switches on the short document
  // number.
  ASSERT_TRUE(t->dbgDup()->Model()->Toggle(ds.RecNo() - 1, 16));
  b.ListadeBoletos().Clear();
  t->Montagem().AdicionarTitulo(bb, ds);
  EXPECT_EQ(b.ListadeBoletos()[0].NumeroDocumento, "90");

  // Bradesco, with a guarantor on the remittance row and protest.
  Executar("UPDATE CONTA SET COBRANCA_COM_PROTESTO_CO = 'S' WHERE COD_CO = 'BRD01'");
  // The guarantor comes from the remittance row of receivable 3; type '2' gives a legal person.
  Executar(
      "UPDATE REMESSA_COBRANCA_DUPL SET SACADOR_DUPLICATA_RD = 'S', NOME_SACADOR_RD = 'Avalista Ltda', "
      "CNPJ_SACADOR_RD = '11444777000161', TIPO_SACADOR_RD = '2' WHERE COD_RD = 4");
  Pesquisar(*t, {"1"}, 2);
  const TContaCobranca brd = *t->ContaEscolhida();
  ASSERT_TRUE(t->Montagem().Configurar(brd));
  b.ListadeBoletos().Clear();
  ASSERT_TRUE(ds.Locate("ID_DP", {3}));
  t->Montagem().AdicionarTitulo(brd, ds);
  const bol::TBolTitulo& d = b.ListadeBoletos()[0];
  EXPECT_EQ(b.Banco().Numero(), 237);
  EXPECT_EQ(b.Cedente().CodigoCedente, "0001234");
  EXPECT_EQ(d.Carteira(), "09");
  EXPECT_EQ(d.NossoNumero(), "00000000031");
  // 2345.60 plus the account's fee of 2.10.
  EXPECT_EQ(d.ValorDocumento(), Money::FromCents(234560 + 210));
  // Protest falls on the due date plus the 5 days set on account 2 in kDados.
  EXPECT_EQ(d.DataProtesto(), d.Vencimento() + 5);
  EXPECT_EQ(d.Mensagem, (bol::TBolLinhas{"Sujeito a protesto após 5 dias."}));
  EXPECT_EQ(d.Sacado->SacadoAvalista.Pessoa, bol::TBolPessoa::pJuridica);
  EXPECT_EQ(d.Sacado->SacadoAvalista.CNPJCPF, "11444777000161");
  EXPECT_EQ(d.Sacado->SacadoAvalista.NomeAvalista,
            QString("Avalista Ltda").leftJustified(70).toStdString() + " CPF / CNPJ: 11444777000161");
}

TEST_F(Boletos, CaixaNossoNumeroIsCompletedOnce) {
  struct Caso {
    const char* nn;
    const char* digito;
  } casos[] = {{"123", "6"}, {"0000000000", "1"}, {"9999999999", "1"}, {"1234567890", "1"}};
  // The check digit is computed over the digits alone: "123" gives 6. Each of the three 10-digit
  // cases gives 1.
  for (const Caso& c : casos) EXPECT_EQ(TMontagemBoletos::DigitoNossoNumeroCaixa(c.nn), c.digito) << c.nn;
  // A non-digit character raises EBolError.
  EXPECT_THROW(TMontagemBoletos::DigitoNossoNumeroCaixa("12A"), bol::EBolError);

  auto t = Tela();
  Pesquisar(*t, {"1"}, 3);
  ASSERT_EQ(Listados(*t), (QList<int>{11}));
  const TContaCobranca cef = *t->ContaEscolhida();
  ASSERT_TRUE(t->Montagem().Configurar(cef));
  t->BolBoleto().ListadeBoletos().Clear();
  t->Montagem().AdicionarTitulo(cef, t->cdsListarDuplicatas());
  // Adding the title stores the completed number: "123" padded to ten digits plus digit 6 gives
  // "00000001236".
  EXPECT_EQ(Coluna("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 11").toString(), "00000001236");
  // A stored 11-character number is used as it is.
  EXPECT_EQ(t->Montagem().AjustarNossoNumero("104", "00000001236", 11), "00000001236");
  EXPECT_EQ(t->Montagem().AjustarNossoNumero("237", "123", 11), "123");
  // 6-digit beneficiary code: layout versions 101 and 60.
  EXPECT_EQ(t->BolBoleto().Banco().LayoutVersaoArquivo(), 101);
  EXPECT_EQ(t->BolBoleto().Banco().LayoutVersaoLote(), 60);
  const bol::TBolTitulo& a = t->BolBoleto().ListadeBoletos()[0];
  EXPECT_EQ(a.Aceite, bol::TBolAceiteTitulo::atSim);
  EXPECT_EQ(a.Sacado->Logradouro, "Caixa Postal 10");
}

TEST_F(Boletos, TemplateAndSetUpRefusals) {
  // The flag picks the variant name for code 104; an unknown code gives an empty name.
  EXPECT_EQ(TMontagemBoletos::PalavraBanco("104", true), "CaixaSIGCB");
  EXPECT_EQ(TMontagemBoletos::PalavraBanco("104", false), "Caixa");
  EXPECT_EQ(TMontagemBoletos::PalavraBanco("756", false), "Sicoob");
  EXPECT_EQ(TMontagemBoletos::PalavraBanco("999", false), "");

  auto t = Tela();
  Pesquisar(*t, {"1"}, 1);
  const TContaCobranca bb = *t->ContaEscolhida();
  // A row in FastReport's format: the standard template.
  QSqlQuery q(inst_.Erp().Connect());
  // One prepared insert is reused with new values for a second template row.
  q.prepare(
      "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, ARQUIVO_RP) "
      "VALUES (?, 'Boleto BB', 'CobrancaBoletoBB.fr3', 'Tessaly_frmBoletos', 1, ?)");
  q.addBindValue(10);
  q.addBindValue(QByteArray("<?xml version=\"1.0\"?><TfrxReport/>"));
  ASSERT_TRUE(q.exec());
  // A template in the other format is not used: no model file is named.
  ASSERT_TRUE(t->Montagem().ConfigurarBolBoleto(bb));
  EXPECT_EQ(t->Montagem().ArquivoModelo(), "");
  // One of ours: written to the data folder and used.
  const QByteArray nosso = R"({"format": "cobranca-report", "version": 1, "name": "BB",
    "bands": [{"type": "data", "name": "T", "dataset": "Titulo", "height": 10,
      "objects": [{"name": "Doc", "x": 0, "y": 0, "width": 100, "height": 5, "text": "[Titulo.NumeroDocumento]"}]}]})";
  // The JSON template is written under the data folder as Boleto.fr3, byte for byte, and becomes
  // the model file.
  q.addBindValue(11);
  q.addBindValue(nosso);
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(t->Montagem().ConfigurarBolBoleto(bb));
  EXPECT_EQ(t->Montagem().ArquivoModelo(), pasta_.filePath("dados/Boleto.fr3"));
  QFile f(t->Montagem().ArquivoModelo());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), nosso);

  // A JPEG logo is turned once into the bitmap the template loads, in the
  // data folder; without any logo file the folder of the logos stays put.
  EXPECT_EQ(t->BolBoletoFastReport().DirLogo(), pasta_.filePath("Imagens").toStdString());
  QDir().mkpath(pasta_.filePath("Imagens"));
  QImage logo(60, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkYellow);
  // A 60 x 20 JPEG becomes a BMP of the same size in dados/Imagens, and the logo folder and file
  // then point there.
  ASSERT_TRUE(logo.save(pasta_.filePath("Imagens/001.jpg"), "JPG"));
  ASSERT_TRUE(t->Montagem().ConfigurarBolBoleto(bb));
  EXPECT_TRUE(QImage(pasta_.filePath("dados/Imagens/001.bmp"), "BMP").size() == QSize(60, 20));
  EXPECT_EQ(t->BolBoletoFastReport().DirLogo(), pasta_.filePath("dados/Imagens").toStdString());
  EXPECT_EQ(t->BolBoletoFastReport().ArquivoLogo(), pasta_.filePath("dados/Imagens/001.bmp").toStdString());

  // Engine 0 of Banco do Brasil needs the component; Daycoval needs its operation.
  TContaCobranca motor0 = bb;
  // Engine 0 without an injected component throws ECobreBemX with the standard message;
  // ADD_FAILURE catches a missing throw.
  motor0.TIPO_CONFIG_CC = 0;
  try {
    t->Montagem().Configurar(motor0);
    ADD_FAILURE() << "no refusal";
  } catch (const ECobreBemX& e) {
    EXPECT_EQ(e.Message(), MensagemCobreBemXAusente());
  }
  TContaCobranca daycoval = bb;
  // Code 707 needs an operation value; the message names the account for engine 1 and the
  // parameters for engine 0.
  daycoval.BANCO_CO = "707";
  mensagens_.Limpar();
  EXPECT_FALSE(t->Montagem().ConfigurarBolBoleto(daycoval));
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, "Tessaly");
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, "É necessário preencher a Operação na Conta de Cobrança.");
  daycoval.TIPO_CONFIG_CC = 0;
  mensagens_.Limpar();
  EXPECT_FALSE(t->Montagem().ConfigurarBolBoleto(daycoval));
  EXPECT_EQ(mensagens_.Mostradas().at(0).Texto,
            "É necessário preencher a Operação nos parâmetros da Conta de Cobrança.");

  // "Configurar" on an account of the boleto model: its own eleven print
  // layouts, no component asked for.
  QStringList layouts;
  // The hook stands in for running the dialog. It reads the combo's item data and returns
  // Rejected, so nothing is saved.
  t->ExecutarDialogo = [&](QDialog& d) {
    const auto* c = d.findChild<QComboBox*>();
    // What each item stores: the layout's own name (the list shows its
    // name on screen).
    for (int i = 0; c && i < c->count(); ++i) layouts << c->itemData(i).toString();
    return int(QDialog::Rejected);
  };
  mensagens_.Limpar();
  t->btConfigurar()->click();
  EXPECT_EQ(Erros(), "");
  EXPECT_EQ(layouts, LayoutsImpressaoInternos());
  // On the CobreBemX engine it needs the component's layouts: refused without it.
  Executar("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 1");
  Pesquisar(*t, {"1"}, 1);
  layouts.clear();
  mensagens_.Limpar();
  t->btConfigurar()->click();
  EXPECT_EQ(Erros(), MensagemCobreBemXAusente());
  EXPECT_TRUE(layouts.isEmpty());
  // With no account selected, Configurar asks for one.
  t->EscolherConta(-1);
  mensagens_.Limpar();
  t->btConfigurar()->click();
  EXPECT_EQ(Erros(), "É necessário selecionar uma conta de cobrança.");
}

TEST_F(Boletos, CobreBemXAccountsPrintThroughTheBoletoModel) {
  Executar(
      "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0, CEDENTE_CC = '1234567', OUTRODADOCONFIGURACAO1_CC = "
      "'019', "
      "MARGEM_ESQUERDA = 12, LAYOUT_IMPRESSAO = 'Carnê', MSG_JUROS_AUTO_CC = 'N', MSG_MULTA_AUTO_CC = 'S' "
      "WHERE COD_CC = 1");
  // The fake component supplies carteira "18019"; the title keeps its first two characters, "18".
  TCobreBemXFalso falso;
  falso.Carteira = "18019";
  auto t = Tela();
  // The fake is handed to the screen through FCobrebemX, so no real component is needed.
  t->FCobrebemX = QVariant::fromValue<TCobreBemX*>(&falso);
  Pesquisar(*t, {"1"}, 1);
  Marcar(*t, {8});
  t->btImprimir()->click();
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(falso.CodigoAgencia, "1234");
  EXPECT_EQ(falso.NumeroContaCorrente, "12345");
  EXPECT_EQ(falso.CodigoCedente, "1234567");
  EXPECT_EQ(falso.PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto, "Carnê");
  EXPECT_EQ(falso.PadroesBoleto.PadroesBoletoImpresso.MargemEsquerda, 12);
  // No top margin is configured, so it stays at -1 while the left margin takes the account's 12.
  EXPECT_EQ(falso.PadroesBoleto.PadroesBoletoImpresso.MargemSuperior, -1);
  bol::TBolBoleto& b = t->BolBoleto();
  EXPECT_EQ(b.Cedente().Convenio, "1234567");
  EXPECT_EQ(b.Cedente().Modalidade, "019");
  // The account number is left-padded with zeros to 12 characters.
  EXPECT_EQ(b.Cedente().Conta(), "000000012345");
  EXPECT_EQ(b.Cedente().ContaDigito, "6");
  EXPECT_EQ(b.Cedente().AgenciaDigito, "3");
  const bol::TBolTitulo& titulo = b.ListadeBoletos()[0];
  EXPECT_EQ(titulo.Carteira(), "18");  // the component's carteira, two characters
  EXPECT_EQ(titulo.NossoNumero(), "0000000008");
  // MSG_JUROS_AUTO_CC 'N' gives no interest value; MSG_MULTA_AUTO_CC 'S' keeps the 2% fine.
  EXPECT_EQ(titulo.ValorMoraJuros, Money());  // no automatic interest message
  EXPECT_DOUBLE_EQ(titulo.PercentualMulta, 2.0);
  EXPECT_TRUE(QFileInfo::exists(PastaPdf() + "/202403/000090.pdf"));

  // "Configurar" shows the component's layouts.
  QStringList layouts;
  t->ExecutarDialogo = [&](QDialog& d) {
    const auto* c = d.findChild<QComboBox*>();
    // Here the item text is read, so the names are the component's own layout names.
    for (int i = 0; c && i < c->count(); ++i) layouts << c->itemText(i);
    return int(QDialog::Rejected);
  };
  t->btConfigurar()->click();
  EXPECT_EQ(Erros(), "");
  EXPECT_EQ(layouts, (QStringList{"Padrao", "Carne"}));

  // A beneficiary code of 8 characters is refused.
  Executar("UPDATE CONTAS_COBRANCA SET CEDENTE_CC = '12345678' WHERE COD_CC = 1");
  Pesquisar(*t, {"1"}, 1);
  Marcar(*t, {8});
  t->btImprimir()->click();
  EXPECT_EQ(Erros(), "Código de cedente incorreto.");
}

// ---------------------------------------------------------------------------
// Printing and PDF files

// The dates printed under each `rotulo` of a page read by pdftotext -layout,
// which keeps the columns: on the next line with text, the date nearest to
// the label's column.
QStringList DatasSob(const QString& texto, const QString& rotulo) {
  // Example: a label at column 40 and a next line with dates starting at 2 and 42 gives the date
  // at 42, distance 2 against 38.
  static const QRegularExpression data(QStringLiteral("\\d\\d/\\d\\d/\\d{4}"));
  const QStringList linhas = texto.split(QLatin1Char('\n'));
  QStringList datas;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    // A line may hold the label more than once; only its first column is used.
    const qsizetype coluna = linhas[i].indexOf(rotulo);
    if (coluna < 0) continue;
    qsizetype j = i + 1;
    while (j < linhas.size() && linhas[j].trimmed().isEmpty()) ++j;
    // A label with no text line after it ends the search for every later label too.
    if (j == linhas.size()) break;
    QString maisPerto;
    qsizetype distancia = -1;
    for (auto it = data.globalMatch(linhas[j]); it.hasNext();) {
      const auto m = it.next();
      const qsizetype d = qAbs(m.capturedStart() - coluna);
      if (distancia < 0 || d < distancia) {
        distancia = d;
        maisPerto = m.captured();
      }
    }
    // If the line holds no date, an empty string is added, so the count still matches the labels
    // found.
    datas << maisPerto;
  }
  return datas;
}

TEST_F(Boletos, PrintWritesPdfsStoreRowsAndStamps) {
  auto t = Tela();
  Pesquisar(*t, {"1"}, 1);
  Marcar(*t, {8, 9});
  // Set before the click, so the preview records how many messages came before it.
  ui_.mensagens = &mensagens_;
  t->btImprimir()->click();
  ASSERT_EQ(Erros(), "");
  // Nothing is announced before the print; afterwards the user is told
  // where the PDFs are.
  EXPECT_EQ(ui_.mensagensAntesDoPreview, 0u);
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Informacao);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, "Boletos");
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, QString("2 arquivos PDF foram salvos em \"%1/202403\".\n"
                                                     "Verifique as informações geradas.")
                                                 .arg(PastaPdf()));
  EXPECT_EQ(ui_.previews, 1);
  EXPECT_EQ(ui_.paginas, 2);
  // The progress bar counts two boletos and ends full; the PDF panel is hidden once the run
  // finishes.
  EXPECT_EQ(t->pbPDF()->maximum(), 2);
  EXPECT_EQ(t->pbPDF()->value(), 2);
  EXPECT_EQ(t->lblGerarPDF()->text(), "Gerando PDF das duplicatas selecionadas");
  EXPECT_FALSE(t->pfGerarPDF()->isVisible());

  // One file per boleto in the due month's folder, named by the number.
  const QString pdf = PastaPdf() + "/202403/000090.pdf";
  ASSERT_TRUE(QFileInfo::exists(pdf));
  ASSERT_TRUE(QFileInfo::exists(PastaPdf() + "/202403/000091.pdf"));
  // Kept in the build folder for a look at the printed page.
  const QString copia = QStringLiteral(COBRANCA_TEST_OUTPUT) + "/boleto-tela-000091.pdf";
  QFile::remove(copia);
  QFile::copy(PastaPdf() + "/202403/000091.pdf", copia);
  bol::TBolBoleto& b = t->BolBoleto();
  // The list holds the run's titles in the listing's order: 000091 last.
  const bol::TBolTitulo& titulo = b.ListadeBoletos()[b.ListadeBoletos().Count() - 1];
  // The barcode is built from the same title, and the digitable line derived from it must appear
  // in the PDF text.
  const std::string barras = b.Banco().MontarCodigoBarras(titulo);
  const QString texto = reporttest::PdfText(PastaPdf() + "/202403/000091.pdf");
  EXPECT_TRUE(texto.contains(QString::fromStdString(b.Banco().MontarLinhaDigitavel(barras, titulo))))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains("Comércio Ação & Cia Ltda"));
  EXPECT_TRUE(texto.contains("000091-A"));
  // The document's date is the receivable's issue (15/02/2024), on the
  // receipt and on the slip; the processing date is the day of printing.
  EXPECT_EQ(DatasSob(texto, "Data do Documento"), (QStringList{"15/02/2024", "15/02/2024"})) << texto.toStdString();
  EXPECT_EQ(DatasSob(texto, "Data do Processamento"), (QStringList{"12/03/2024"}));
  // Page 1's symbols are decoded; the interleaved 2 of 5 code must carry the same digits as the
  // barcode.
  EXPECT_TRUE(reporttest::DecodeSymbols(PastaPdf() + "/202403/000091.pdf", 1)
                  .contains("I2/5:" + QString::fromStdString(barras)));

  // Store rows with the files' bytes, and the stamps.
  QSqlDatabase xml = QSqlDatabase::addDatabase("QIBASE", "xml-leitura");
  xml.setDatabaseName(inst_.Xml());
  xml.setUserName("SYSDBA");
  ASSERT_TRUE(xml.open());
  {
    QSqlQuery s(xml);
    // The cast to binary subtype 0 makes the content come back as raw bytes, which are compared
    // with the file.
    ASSERT_TRUE(
        s.exec("SELECT ID_DUPLICATA_PD, NOME_EMPRESA_CONFIG_PD, CAST(PDF_PD AS BLOB SUB_TYPE 0) "
               "FROM PDF_DUPLICATAS ORDER BY ID_DUPLICATA_PD"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toInt(), 8);
    EXPECT_EQ(s.value(1).toString(), "VELTRA TESTE");
    EXPECT_EQ(s.value(2).toByteArray(), f.readAll());
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toInt(), 9);
    EXPECT_FALSE(s.next());
  }
  // Printing stamps both the print date and the saved-PDF date on each ticked receivable.
  for (int id : {8, 9}) {
    EXPECT_FALSE(
        Coluna(QString("SELECT DT_IMPRESSAO_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = %1").arg(id)).isNull());
    EXPECT_FALSE(
        Coluna(QString("SELECT DT_SALVAPDF_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = %1").arg(id)).isNull());
  }

  // A second print replaces the file and the store row.
  t->btImprimir()->click();
  ASSERT_EQ(Erros(), "");
  QSqlQuery s(xml);
  ASSERT_TRUE(s.exec("SELECT COUNT(*) FROM PDF_DUPLICATAS"));
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toInt(), 2);
  // The query is finished before the connection closes, so no open result holds it.
  s.finish();
  xml.close();
}

// Caixa's second copy switched off: "Imprimir" twice in a row prints the
// boleto once. The second click is refused by what the database holds (the
// listing was read before the first print), and the listing shows the print.
TEST_F(Boletos, CaixaPrintedTwiceInARowPrintsOnce) {
  // Gives account 3 its account digit; without it every run is refused, as in Refusals.
  Executar("UPDATE CONTAS_COBRANCA SET DIG_CONTA_CC = '7' WHERE COD_CC = 3");
  // Turns off the Caixa second copy; the screen reads it at the click.
  s2_ = false;
  auto t = Tela();
  Pesquisar(*t, {"1"}, 3);
  ASSERT_EQ(Listados(*t), QList<int>{11});
  Marcar(*t, {11});
  t->btImprimir()->click();
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(ui_.previews, 1);
  // The print stamps the receivable in the database, and the listing is refreshed to the same
  // value.
  const QVariant impresso = Coluna("SELECT DT_IMPRESSAO_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 11");
  ASSERT_FALSE(impresso.isNull());
  // The listing shows the print and the stored PDF, the tick kept.
  TVTClientDataSet& ds = t->cdsListarDuplicatas();
  ASSERT_TRUE(ds.Locate("ID_DP", {11}));
  EXPECT_EQ(ds.FieldByName("DT_IMPRESSAO_BOLETO_DP").AsDateTime(), impresso.toDateTime());
  EXPECT_FALSE(ds.FieldByName("DT_SALVAPDF_BOLETO_DP").IsNull());
  EXPECT_TRUE(ds.FieldByName("SELEC").AsBoolean());

  mensagens_.Limpar();
  // The second click is checked against the stored stamp, formatted as dd/MM/yyyy HH:mm. No second
  // preview opens and the stamp is unchanged.
  t->btImprimir()->click();
  EXPECT_EQ(Erros(), "O boleto referente a duplicata 000107-A já foi impresso no dia " +
                         impresso.toDateTime().toString("dd/MM/yyyy HH:mm") +
                         ". Não será possível gerar uma segunda via. Qualquer dúvida entre em contato com o "
                         "suporte.");
  EXPECT_EQ(ui_.previews, 1);
  EXPECT_EQ(Coluna("SELECT DT_IMPRESSAO_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 11"), impresso);
}

// Another workstation printed the boleto after this listing was read: the
// database decides.
TEST_F(Boletos, CaixaPrintedElsewhereIsRefusedFromTheDatabase) {
  s2_ = false;
  auto t = Tela();
  Pesquisar(*t, {"1"}, 3);
  Marcar(*t, {11});
  // The stamp is written after the search, so the listing read before it shows no print.
  Executar("UPDATE DUPLICATAS SET DT_IMPRESSAO_BOLETO_DP = '2024-03-11 08:05:00' WHERE ID_DP = 11");
  mensagens_.Limpar();
  t->btImprimir()->click();
  EXPECT_EQ(Erros(),
            "O boleto referente a duplicata 000107-A já foi impresso no dia 11/03/2024 08:05. Não será possível "
            "gerar uma segunda via. Qualquer dúvida entre em contato com o suporte.");
  EXPECT_EQ(ui_.previews, 0);
  // The refused run still shows what the database holds.
  EXPECT_EQ(t->cdsListarDuplicatas().FieldByName("DT_IMPRESSAO_BOLETO_DP").AsDateTime(),
            QDateTime(QDate(2024, 3, 11), QTime(8, 5)));
}

// What the preview shows of a boleto is what its PDF prints, compared as
// text: the values set at the right edge of their boxes come whole (Banco do
// Brasil's 17-digit nosso número), a bank's name longer than its box goes on
// two lines (Caixa's), and no text of the page is cut at its box.
TEST_F(Boletos, PreviewShowsWhatThePdfPrints) {
  // Account 3 needs its digit to print at all.
  Executar("UPDATE CONTAS_COBRANCA SET DIG_CONTA_CC = '7' WHERE COD_CC = 3");
  struct Caso {
    const char* nome;
    int conta;
    int id;
    QString pdf;
    const char* procurado;  // in the PDF's text
  } casos[] = {
      {"Banco do Brasil", 1, 8, PastaPdf() + "/202403/000090.pdf", "\\b\\d{17}\\b"},
      {"Caixa", 3, 11, QString(), "Caixa Econ\\S+\\s+Federal"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // ui_ is reset so each case sees exactly one preview of its own.
    ui_ = {};
    auto t = Tela();
    Pesquisar(*t, {"1"}, c.conta);
    Marcar(*t, {c.id});
    t->btImprimir()->click();
    ASSERT_EQ(Erros(), "");
    ASSERT_EQ(ui_.previews, 1);
    QString arquivo = c.pdf;
    // Account 3 has no PDF folder, so the file is searched under dados/Boletos; the loop stops at
    // the first match because the condition checks that the name is still empty.
    for (QDirIterator it(pasta_.filePath("dados/Boletos"), {"000107.pdf"}, QDir::Files,
                         QDirIterator::Subdirectories);
         arquivo.isEmpty() && it.hasNext();)
      arquivo = it.next();
    const QString pdf = reporttest::PdfText(arquivo);
    // For account 1 the pattern is 17 digits as a whole word; for account 3 it is the bank name
    // split over lines.
    const QRegularExpressionMatch achado = QRegularExpression(c.procurado).match(pdf);
    ASSERT_TRUE(achado.hasMatch()) << pdf.toStdString();

    // Both kept in the build folder, for a look at them side by side.
    const QString saida = QStringLiteral(COBRANCA_TEST_OUTPUT) + "/preview-" + c.nome;
    QFile::remove(saida + ".pdf");
    QFile::copy(arquivo, saida + ".pdf");
    ui_.previewado.RenderPage(0, 96).save(saida + ".png");

    // TelaGravada records each text painted: the full text and the visible part that fits its box.
    TelaGravada tela;
    {
      QPainter p(&tela);
      ui_.previewado.PaintPage(p, 0);
    }
    QStringList visiveis, cortados;
    for (const auto& d : tela.textos) {
      visiveis << d.visivel;
      if (d.visivel != d.texto) cortados << d.texto + " -> " + d.visivel;
    }
    // Any text whose visible part differs from the full text is listed; none may be cut.
    EXPECT_EQ(cortados.join('\n').toStdString(), "");
    // Whitespace is collapsed on both sides, so a name painted on two lines still matches.
    EXPECT_TRUE(visiveis.join(' ').simplified().contains(achado.captured().simplified()))
        << achado.captured().toStdString();
    // Everything the preview shows is in the PDF too.
    for (const QString& v : visiveis) {
      if (!v.trimmed().isEmpty()) {
        EXPECT_TRUE(pdf.simplified().contains(v.simplified())) << v.toStdString();
      }
    }
  }
}

TEST_F(Boletos, PdfButtonWritesOpenReceivablesNamedAsPrintedAndSaysWhere) {
  auto t = Tela();
  // Index 0 includes the paid receivable 10, listed first.
  t->cbStatus()->setCurrentIndex(0);  // "Todas": the paid one too
  Pesquisar(*t, {"1"}, 1);
  ASSERT_EQ(Listados(*t), (QList<int>{10, 8, 9}));
  Marcar(*t, {8, 9, 10});
  t->btSalvarPDF()->click();
  ASSERT_EQ(Erros(), "");
  EXPECT_EQ(ui_.previews, 0);
  // Three ticked but only the two open receivables get files, so the bar stops at 2 of 3.
  EXPECT_EQ(t->pbPDF()->maximum(), 3);
  EXPECT_EQ(t->pbPDF()->value(), 2);
  EXPECT_EQ(t->lblGerarPDF()->text(), "Gerando PDF dos boletos selecionados.");
  // The files carry the receivables' numbers, as the printed ones do.
  EXPECT_EQ(QDir(PastaPdf() + "/202403").entryList(QDir::Files), (QStringList{"000090.pdf", "000091.pdf"}));
  // No month folder is created for the paid receivable.
  EXPECT_FALSE(QFileInfo::exists(PastaPdf() + "/202402"));
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, "PDF");
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            QString("2 arquivos PDF foram salvos em \"%1/202403\".").arg(PastaPdf()));
  // The PDF button stamps only the saved-PDF date, never the print date, and leaves the paid
  // receivable without either.
  EXPECT_TRUE(Coluna("SELECT DT_IMPRESSAO_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 8").isNull());
  EXPECT_FALSE(Coluna("SELECT DT_SALVAPDF_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 8").isNull());
  EXPECT_TRUE(Coluna("SELECT DT_SALVAPDF_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 10").isNull());
}

TEST_F(Boletos, PdfButtonWithOnlyPaidReceivablesSaysNothingWasSaved) {
  auto t = Tela();
  t->cbStatus()->setCurrentIndex(0);
  Pesquisar(*t, {"1"}, 1);
  Marcar(*t, {10});
  // All ticked rows are paid, so the message says nothing was saved and why.
  t->btSalvarPDF()->click();
  ASSERT_EQ(Erros(), "");
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            "Nenhum arquivo PDF foi salvo.\nSó as duplicatas marcadas que estão em aberto têm PDF gerado.");
}

// Two installments of one receivable would get one name without the order
// rule: the second keeps its own file instead of overwriting the first.
TEST_F(Boletos, InstallmentsOfOneReceivableKeepTheirOwnFiles) {
  // Receivable 9 becomes the same number as 8 with order B.
  Executar("UPDATE DUPLICATAS SET NUM_DP = '000090', ORD_DP = 'B' WHERE ID_DP = 9");
  auto t = Tela();
  Pesquisar(*t, {"1"}, 1);
  Marcar(*t, {8, 9});
  t->btSalvarPDF()->click();
  ASSERT_EQ(Erros(), "");
  // The names stay apart; the list is sorted by name, and '-' sorts before '.', so "000090-B.pdf"
  // comes first.
  EXPECT_EQ(QDir(PastaPdf() + "/202403").entryList(QDir::Files), (QStringList{"000090-B.pdf", "000090.pdf"}));
  EXPECT_NE(reporttest::PdfText(PastaPdf() + "/202403/000090.pdf"),
            reporttest::PdfText(PastaPdf() + "/202403/000090-B.pdf"));
}

TEST_F(Boletos, PdfFileNames) {
  struct Caso {
    const char* nome;
    const char* documento;
    // The two flags add the order suffix and the payer name to the file name.
    bool ordem, cliente;
    const char* arquivo;
  } casos[] = {
      {"number only", "012345-01", false, false, "012345.pdf"},
      {"with the order", "012345-01", true, false, "012345-01.pdf"},
      {"with the payer", "012345-01", true, true, "012345-01 ACMELTDA.pdf"},
      {"plain number", "12345", false, true, "12345 ACMELTDA.pdf"},
      {"separators in the number", "../x-1", false, false, "..x.pdf"},
  };
  auto t = Tela();
  // A default account has no folder, so the month folder from the due date goes under
  // dados/Boletos.
  TContaCobranca conta;  // no folder of its own: "Boletos" of the data folder
  for (const Caso& c : casos) {
    bol::TBolBoleto& b = t->BolBoleto();
    b.ListadeBoletos().Clear();
    bol::TBolTitulo& titulo = b.CriarTituloNaLista();
    titulo.SetVencimento(bol::EncodeDate(2024, 3, 5));
    titulo.NumeroDocumento = c.documento;
    // The slash is dropped from the payer name, giving "ACMELTDA".
    titulo.Sacado->NomeSacado = "ACME/LTDA";
    t->Impressao().FOrdemNomeArq = c.ordem;
    t->Impressao().FClienteNomeArq = c.cliente;
    EXPECT_EQ(t->Impressao().NomeArquivoBoletoPDF(conta),
              pasta_.filePath("dados/Boletos/202403/") + c.arquivo)
        << c.nome;
  }
  // The call also stores the folder it chose and creates it on disk.
  EXPECT_EQ(t->Impressao().FCaminhoBoleto, pasta_.filePath("dados/Boletos/202403/"));
  EXPECT_TRUE(QFileInfo(t->Impressao().FCaminhoBoleto).isDir());
}

TEST_F(Boletos, Refusals) {
  struct Caso {
    const char* nome;
    const char* sql;
    int conta;
    bool s2, bb;
    bool imprimir;  // "Imprimir", else "PDF"
    const char* texto;
  } casos[] = {
      {"104 issued by the bank, print", "UPDATE CONTAS_COBRANCA SET TIPO_EMISSAO_CC = 'B' WHERE COD_CC = 3",
       3, false, true, true,
       "A emissão de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser gerados através do "
       "site "
       "do banco."},
      {"104 issued by the bank, PDF", "UPDATE CONTAS_COBRANCA SET TIPO_EMISSAO_CC = 'B' WHERE COD_CC = 3", 3,
       false, true, false,
       "O envio de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser gerados através do "
       "site do "
       "banco."},
      {"blocked account", "UPDATE CONTAS_COBRANCA SET BLOQUEAR_SEGUNDAVIA = 'S' WHERE COD_CC = 1", 1, true,
       true, true,
       "A emissão de boletos para esta conta esta desativada. Entre em contato com o suporte técnico."},
      {"104 without street", "UPDATE FILIAL SET RUA_FI = '-' WHERE COD_FI = 1", 3, true, true, false,
       "É necessário preencher o endereço da Filial relativa à conta antes de imprimir."},
      {"BB issued by the bank", "UPDATE CONTAS_COBRANCA SET TIPO_EMISSAO_CC = 'B' WHERE COD_CC = 1", 1, true,
       false, true,
       "A emissão de boletos para esta conta esta desativada. Os boletos desta conta deverão ser gerados "
       "através do "
       "site do banco."},
      {"nothing ticked", "", 1, true, true, true, "É necessário selecionar no mínimo uma duplicata."},
      // The bank's check of the beneficiary names where the data is fixed.
      {"account without its digit, print", "", 3, true, true, true,
       "Dígito da conta não informado no cadastro da conta de cobrança \"Caixa RG\" (tela Contas de cobrança)."},
      {"account without its digit, PDF", "", 3, true, true, false,
       "Dígito da conta não informado no cadastro da conta de cobrança \"Caixa RG\" (tela Contas de cobrança)."},
      {"already printed 104 boleto",
       "UPDATE DUPLICATAS SET DT_IMPRESSAO_BOLETO_DP = '2024-03-10 14:30:00' WHERE ID_DP = 11", 3, false,
       true, true,
       "O boleto referente a duplicata 000107-A já foi impresso no dia 10/03/2024 14:30. Não será possível "
       "gerar uma "
       "segunda via. Qualquer dúvida entre em contato com o suporte."},
  };
  for (const Caso& c : casos) {
    // The statement runs before the screen is built; the undo list below resets all three changed
    // columns after each case.
    if (*c.sql) Executar(c.sql);
    s2_ = c.s2;
    bb_ = c.bb;
    auto t = Tela();
    Pesquisar(*t, {"1"}, c.conta);
    ASSERT_EQ(Erros(), "") << c.nome;
    // Every listed row is ticked except in the "nothing ticked" case.
    if (std::string(c.nome) != "nothing ticked") Marcar(*t, Listados(*t));
    mensagens_.Limpar();
    ui_ = {};
    (c.imprimir ? t->btImprimir() : t->btSalvarPDF())->click();
    EXPECT_EQ(Erros(), c.texto) << c.nome;
    EXPECT_EQ(ui_.previews, 0) << c.nome;
    // Account 3 keeps its missing digit from kDados, yet "104 without street" expects the street
    // message, so the street check comes first.
    for (const char* desfazer :
         {"UPDATE CONTAS_COBRANCA SET TIPO_EMISSAO_CC = 'E', BLOQUEAR_SEGUNDAVIA = 'N'",
          "UPDATE FILIAL SET RUA_FI = 'Rua da Consolação' WHERE COD_FI = 1",
          "UPDATE DUPLICATAS SET DT_IMPRESSAO_BOLETO_DP = NULL"})
      Executar(desfazer);
  }
  // Without an account.
  auto t = Tela();
  t->MarcarFiliais({"1"});
  mensagens_.Limpar();
  // Print with no search asks for a search first; PDF with no account asks for an account.
  t->btImprimir()->click();
  t->btSalvarPDF()->click();
  EXPECT_EQ(Erros(),
            "É necessário pesquisar as duplicatas antes de exportar.|"
            "É necessário informar uma conta de cobrança.");
}

// What the search button tells: nothing found, or a date filter that is not
// a date (refused, the listing left as it was); a date typed without its
// slashes is a date.
TEST_F(Boletos, SearchFeedback) {
  struct Caso {
    const char* nome;
    const char* campo;  // a date edit, or the typed-number list
    const char* texto;
    TTipoMensagem tipo;
    const char* mensagem;  // empty: none
  } casos[] = {
      {"nothing found", "edtDupl", "999999", TTipoMensagem::Informacao,
       "Nenhuma duplicata foi encontrada para os filtros informados."},
      {"digits only", "EmissIni", "99999999", TTipoMensagem::Erro,
       "A data \"99999999\" informada em Emissão Inicial não é uma data válida. Informe a data como dd/mm/aaaa "
       "ou deixe o campo em branco."},
      {"no such day", "VenctoFim", "31/02/2024", TTipoMensagem::Erro,
       "A data \"31/02/2024\" informada em Vencto Final não é uma data válida. Informe a data como dd/mm/aaaa "
       "ou deixe o campo em branco."},
      {"bordero", "BorderoIni", "99/99/9999", TTipoMensagem::Erro,
       "A data \"99/99/9999\" informada em Bordero Inicial não é uma data válida. Informe a data como "
       "dd/mm/aaaa ou deixe o campo em branco."},
      {"a date without slashes", "EmissIni", "01011990", TTipoMensagem::Informacao, ""},
  };
  for (const Caso& c : casos) {
    auto t = Tela();
    // The field is found by its object name.
    auto* campo = t->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
    ASSERT_NE(campo, nullptr) << c.nome;
    campo->setText(QString::fromUtf8(c.texto));
    // A typed number must be added to the list with Return before the search uses it.
    if (QString::fromLatin1(c.campo) == "edtDupl") {
      t->pgDupl()->setCurrentIndex(1);
      QTest::keyClick(campo, Qt::Key_Return);
    }
    Pesquisar(*t, {"1"}, 1);
    if (!*c.mensagem) {
      EXPECT_TRUE(mensagens_.Mostradas().empty()) << c.nome;
      // A date typed without slashes is accepted: no message, and both open rows are listed.
      EXPECT_EQ(Listados(*t).size(), 2) << c.nome;
      continue;
    }
    ASSERT_EQ(mensagens_.Mostradas().size(), 1u) << c.nome;
    EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, c.tipo) << c.nome;
    EXPECT_EQ(mensagens_.Mostradas()[0].Texto, QString::fromUtf8(c.mensagem)) << c.nome;
    // A refused date leaves the dataset closed.
    if (c.tipo == TTipoMensagem::Erro) {
      EXPECT_FALSE(t->cdsListarDuplicatas().Active()) << c.nome;
    }
  }
}

// The branch picker shows what is ticked, and the account list says why it
// is empty.
TEST_F(Boletos, BranchPickerShowsTheTickedBranchesAndWhyNoAccountIsListed) {
  // All cases share one screen, so each case starts from the branches and accounts the previous
  // one left.
  auto t = Tela();
  struct Caso {
    QStringList filiais;
    const char* sql;  // run before ticking
    const char* exibido;
    int contas;
    const char* vazia;
  } casos[] = {
      {{}, "", "Nenhuma filial marcada", 0, "Marque uma filial para ver as contas de cobrança"},
      {{"1"}, "", "1 - Matriz Comércio Ltda", 3, "Selecione uma conta de cobrança"},
      {{"1", "2"}, "", "1 - Matriz Comércio Ltda, 2 - Filial Campinas", 3, "Selecione uma conta de cobrança"},
      {{"1"}, "UPDATE CONTAS_COBRANCA SET INATIVO_CC = 'S'", "1 - Matriz Comércio Ltda", 0,
       "Nenhuma conta de cobrança ativa nas filiais marcadas"},
  };
  for (const Caso& c : casos) {
    if (*c.sql) Executar(c.sql);
    t->MarcarFiliais(c.filiais);
    EXPECT_EQ(t->cbFilial()->TextoExibido(), QString::fromUtf8(c.exibido)) << c.exibido;
    // Ticking never makes an item current, whatever is ticked.
    EXPECT_EQ(t->cbFilial()->currentIndex(), -1) << "no branch shown as if chosen";
    EXPECT_EQ(t->cbContaCobranca()->count(), c.contas) << c.exibido;
    EXPECT_EQ(t->cbContaCobranca()->placeholderText(), QString::fromUtf8(c.vazia)) << c.exibido;
  }
  // Undoes the fourth case so the accounts are active again.
  Executar("UPDATE CONTAS_COBRANCA SET INATIVO_CC = 'N'");

  // A click in the open list ticks the branch, keeps the list open and
  // reloads the accounts.
  t->MarcarFiliais({});
  // The popup can only open on a shown window.
  t->show();
  t->cbFilial()->showPopup();
  QAbstractItemView* lista = t->cbFilial()->view();
  // Clicks the centre of the first branch's row.
  QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
  EXPECT_EQ(t->FiliaisSelecionadas(), QStringList{"1"});
  EXPECT_TRUE(lista->isVisible());
  EXPECT_EQ(t->cbContaCobranca()->count(), 3);
  t->cbFilial()->hidePopup();
}

TEST_F(Boletos, WithoutPdfStoreNoRowsAndNoButton) {
  // Raw parameters with an empty DB_XML path, so there is no PDF store.
  const QString texto = QString("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=\r\n[Banco]\r\nChave=1\r\n")
                            .arg(inst_.Erp().Path(), inst_.Acesso());
  inst_.EscreverParametrosBrutos(texto.toUtf8());
  // A separate data module reads the rewritten settings; the fixture's dm_ still holds the old
  // ones.
  TdmPrinc dm(inst_.Settings());
  dm.SetEncerrar([] {});
  dm.CarregarConfiguracoes();
  TfrmBoletos t(dm, janela_);
  t.SetInterfaceImpressao(std::make_unique<UiTeste>(ui_));
  EXPECT_TRUE(t.btSalvarPDF()->isHidden());
  t.MarcarFiliais({"1"});
  t.EscolherConta(1);
  t.btPesquisar()->click();
  Marcar(t, {8});
  t.btImprimir()->click();
  ASSERT_EQ(Erros(), "");
  // Printing still writes account 1's file and stamps the print date, but the saved-PDF date stays
  // null with no store.
  EXPECT_TRUE(QFileInfo::exists(PastaPdf() + "/202403/000090.pdf"));
  EXPECT_FALSE(Coluna("SELECT DT_IMPRESSAO_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 8").isNull());
  EXPECT_TRUE(Coluna("SELECT DT_SALVAPDF_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = 8").isNull());
}

}  // namespace
