// The collection-account setup screen over an embedded ERP database,
// offscreen: opening an account, the engine, ERP account and carteira
// choices with the fields each engine and bank shows, the refusals of a save
// and their texts, and what saving, deleting and copying write (with the
// shared account datasets refreshed). The rules behind the refusals are
// also checked on their own over a table of banks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

#include "accounts/CobreBemX.h"
#include "accounts/RegrasContaCobranca.h"
#include "accounts/BancosBolBoleto.h"
#include "accounts/uPadraoExportacao.h"
#include "accounts/uPesquisaContas.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/data/TestPrinc.h"

namespace {

// Creates the one QApplication the widgets need, once per process: when an instance already exists
// it returns at once. With no platform set in the environment it picks the offscreen one, so the
// screen runs with no display. argc and argv are static because QApplication keeps references to
// them for as long as it lives, and the instance is never deleted.
void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_contas_cobranca_tela";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

class Janela : public TJanelaPrincipal {
 public:
  QString Usuario() const override { return QStringLiteral("TESTE"); }
  bool Master() const override { return true; }
};

// The page (a scroll area's contents) a control lies on.
QWidget* Pagina(QWidget* w) {
  // Climbs the parents until it reaches a widget whose grandparent is a QScrollArea, which is the
  // contents widget sitting in the area's viewport. It returns null when the control is on no
  // scroll-area page. The tests pass the result to isEnabledTo, so a control's enabled state is
  // judged only up to its page, and the panel that browsing disables above it is left out.
  while (w && !(w->parentWidget() && qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget())))
    w = w->parentWidget();
  return w;
}

// Returns the combo's items in display order: their data by default, or their visible texts when
// dados is false.
QStringList Itens(const QComboBox* c, bool dados = true) {
  QStringList l;
  for (int i = 0; i < c->count(); ++i) l << (dados ? c->itemData(i).toString() : c->itemText(i));
  return l;
}

// The fixture's ERP database: account 2 (Bradesco, 237) of the boleto-model
// engine, account 1 (Banco do Brasil) of the CobreBemX engine; an ERP
// account of bank 033, which the boleto model does not serve.
class TelaContas : public ::testing::Test {
 protected:
  // roteiro_ is declared before mensagens_, so it already exists when mensagens_ is built from it.
  // The ERP rows are changed before the screen is made, because the screen's list of ERP accounts
  // does not pick up later rows until btAtualizarDados is clicked. The updates make account 2 an
  // engine-1 account with check digits, carteira type and title characteristic filled, make
  // account 1 engine 0, give BRD01 its folders, and add SAN01 with bank 033.
  TelaContas() : mensagens_(roteiro_) {
    EnsureApp();
    auto& erp = inst_.Erp();
    erp.Exec(
        "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5', "
        "TIPO_CARTEIRA_CC = 'R', CARAC_TITULO_CC = 'SIM' WHERE COD_CC = 2");
    erp.Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 1");
    erp.Exec(
        "UPDATE CONTA SET REMESSA_CO = '/dados/remessa', RETORNO_CO = '/dados/retorno' WHERE COD_CO = "
        "'BRD01'");
    erp.Exec(
        "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, AGENCIA_CO, DIGITO_AG_CO, CONTA_CO, "
        "DIGITO_CO_CO, "
        "CODCOBRANCA_CO, DESATIVA_CO) VALUES ('SAN01', 'Santander', '033', '0101', '1', '1300', '2', '777', "
        "'N')");
    tela_ = std::make_unique<TfrmContasCobranca>(Dm(), janela_);
    // Replaces the search dialog's exec. With escolha_ at 0 it answers as a cancel. For any other
    // value it locates that COD_CC among the dialog's rows and accepts, and the test fails if the
    // code is not there.
    tela_->ExecutarDialogo = [this](QDialog& d) {
      auto& pesquisa = static_cast<TfrmPesquisaBase&>(d);
      if (escolha_ == 0) return static_cast<int>(QDialog::Rejected);
      EXPECT_TRUE(pesquisa.cdsSearch().Locate(QStringLiteral("COD_CC"), {escolha_}));
      return static_cast<int>(QDialog::Accepted);
    };
  }

  // Creates the data module on first use, over the installation's settings. The constructor calls
  // it to build the screen, so every test has the module before its first line runs.
  TdmPrinc& Dm() {
    if (!dm_) dm_ = std::make_unique<TdmPrinc>(inst_.Settings());
    return *dm_;
  }
  TfrmContasCobranca& Tela() { return *tela_; }
  TVTClientDataSet& Conta() { return tela_->cdsCadastro(); }
  QString Campo(const char* nome) { return Conta().FieldByName(QString::fromLatin1(nome)).AsString(); }
  void Definir(const char* nome, const QVariant& v) {
    Conta().FieldByName(QString::fromLatin1(nome)).SetValue(v);
  }

  // Opens an account the way the user does, through the search button. The dialog hook above
  // answers with this code.
  void Abrir(int codigo) {
    escolha_ = codigo;
    tela_->btPesquisar()->click();
  }

  // Picks the item whose data is `dado`, as the user does.
  static void Escolher(QComboBox* c, const QString& dado) {
    // setCurrentIndex never emits activated, because Qt emits that signal only for user
    // interaction, so the helper emits it itself to reach the screen's handlers. When no item
    // carries the data, the ASSERT leaves this helper only and the calling test goes on.
    const int i = c->findData(dado);
    ASSERT_GE(i, 0) << dado.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
  }

  // A new account of the boleto-model engine over `contaErp` with what every
  // bank needs, and what the banks 001, 104, 756 need besides.
  void NovaInterna(const QString& contaErp) {
    // The engine is chosen before the ERP account. Choosing the account copies agency and account
    // in the chosen engine's form, and with engine 1 it refuses a bank the model does not serve,
    // as the engine tests below expect.
    tela_->btInserir()->click();
    Escolher(tela_->cbTipoConfig, QStringLiteral("1"));
    Escolher(tela_->cbConta, contaErp);
    Definir("NOME_CC", QStringLiteral("Nova conta"));
    Definir("TIPO_EMISSAO_CC", QStringLiteral("E"));
    Definir("CARTEIRA_CC", QStringLiteral("09"));
    Definir("LAYOUT_ENVIO_CC", QStringLiteral("CNAB400"));
    Definir("LAYOUT_RETORNO_CC", QStringLiteral("CNAB400"));
    Definir("INICIO_NOSSO_NUM_CC", QStringLiteral("1"));
    Definir("FIM_NOSSO_NUM_CC", QStringLiteral("99999"));
    // The ERP account's check digits, where it has them.
    if (Campo("DIG_AGENCIA_CC").isEmpty()) Definir("DIG_AGENCIA_CC", QStringLiteral("0"));
    if (Campo("DIG_CONTA_CC").isEmpty()) Definir("DIG_CONTA_CC", QStringLiteral("0"));
    Definir("TIPO_CARTEIRA_CC", QStringLiteral("R"));
    Definir("CARAC_TITULO_CC", QStringLiteral("SIM"));
    Definir("MODALIDADE_CC", QStringLiteral("01"));
    Definir("CONVENIO_CC", QStringLiteral("1234567"));
    Definir("TIPO_DOCTO_CC", QStringLiteral("1"));
    Definir("JUROS_CC", QStringLiteral("0.33"));
  }

  // "Gravar" as the button runs it, with the answer to its one question if
  // given; the text of the error box, if any.
  QString Gravar(std::optional<bool> resposta = std::nullopt) {
    // The script is cleared first, so only this save's messages are read. At most one answer is
    // scripted. Only the first error box counts; questions and information boxes are not returned.
    roteiro_.Limpar();
    if (resposta) *resposta ? roteiro_.ResponderSim() : roteiro_.ResponderNao();
    tela_->btGravar()->click();
    for (const auto& m : roteiro_.Mostradas())
      if (m.Tipo == TTipoMensagem::Erro) return m.Texto;
    return QString();
  }

  // Reads the ERP database directly rather than the screen's datasets, so it shows what a save
  // actually wrote. Every value is trimmed, so padded text columns compare as plain strings. A
  // failed query fails the test and yields no rows.
  QList<QStringList> Linhas(const QString& sql) {
    QSqlQuery q(inst_.Erp().Connect());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QList<QStringList> linhas;
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString().trimmed();
      linhas << l;
    }
    return linhas;
  }
  // QList::value returns a default for a missing index, so a query that returns no rows counts as
  // 0.
  int Contar(const QString& sql) { return Linhas(sql).value(0).value(0).toInt(); }

  // Returns every message shown since the script was last cleared, in order. Only Gravar clears
  // it, so after Abrir this includes the messages from opening the account.
  QStringList Textos() const {
    QStringList t;
    for (const auto& m : roteiro_.Mostradas()) t << m.Texto;
    return t;
  }

  // Members are destroyed in reverse order. The screen goes first, then the messages, the data
  // module and last the installation and its database, so nothing outlives what it reads.
  testprinc::TInstalacao inst_;
  std::unique_ptr<TdmPrinc> dm_;
  Janela janela_;
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas mensagens_;
  std::unique_ptr<TfrmContasCobranca> tela_;
  // The COD_CC the search hook picks; 0 makes the dialog end as cancelled.
  int escolha_ = 0;
};

// --- opening an account ---

TEST_F(TelaContas, OpeningAnAccountOfTheBoletoModelShowsItsValuesAndTheModelsLists) {
  Abrir(2);
  EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" | ").toStdString();
  EXPECT_EQ(Tela().edNome->text(), QStringLiteral("Bradesco carteira 09"));
  EXPECT_EQ(Tela().cbConta->currentData().toString(), QStringLiteral("BRD01"));
  EXPECT_EQ(Tela().cbCarteira->currentData().toString(), QStringLiteral("09"));
  // Bank 237 offers carteira 09 only, so the list holds just the stored value.
  EXPECT_EQ(Itens(Tela().cbCarteira), QStringList{"09"}) << "the carteiras of bank 237 only";
  EXPECT_EQ(Itens(Tela().cbLayoutEnvio), (QStringList{"CNAB240", "CNAB400"}));
  EXPECT_EQ(Tela().cbLayoutEnvio->currentText(), QStringLiteral("CNAB400"));
  // The model's print layouts: eleven entries, with lPadrao first.
  EXPECT_EQ(Itens(Tela().cbLayoutImpressao).size(), 11);
  EXPECT_EQ(Itens(Tela().cbLayoutImpressao).first(), QStringLiteral("lPadrao"));
  EXPECT_EQ(Itens(Tela().cbTipoCobranca), QStringList{"DM"});
  // The boleto-model look: check digits shown, automatic messages off.
  EXPECT_TRUE(Tela().edDigAgencia->isVisibleTo(&Tela()));
  EXPECT_EQ(Tela().edDigAgencia->text(), QStringLiteral("9"));
  EXPECT_FALSE(Tela().chkMsgJurosAuto->isEnabledTo(Pagina(Tela().chkMsgJurosAuto)));
  EXPECT_FALSE(Tela().chkMsgJurosAuto->isChecked());
  EXPECT_FALSE(Tela().edConfig1->isVisibleTo(&Tela()));
  // The ERP account's folders, and loading changes nothing in CONTA.
  EXPECT_EQ(Tela().edtRemessa->text(), QStringLiteral("/dados/remessa"));
  EXPECT_EQ(Tela().edtRetorno->text(), QStringLiteral("/dados/retorno"));
  // Filling the folder edits from CONTA leaves that dataset browsing with no pending change, so a
  // save that touches nothing there writes nothing for CONTA.
  EXPECT_EQ(Tela().cdsContas().State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Tela().cdsContas().ChangeCount(), 0);
  // Its own parameters and those bound to no account.
  EXPECT_EQ(Tela().cdsParametros().RecordCount(), 1) << "account 2 has none of its own";
  EXPECT_FALSE(Tela().panelCadastro()->isEnabled());
  EXPECT_TRUE(Tela().tabs->isEnabled()) << "pages switch while browsing";
}

TEST_F(TelaContas, ACobreBemXAccountWithoutTheComponentIsShownAndTheComponentsStepsRefused) {
  Abrir(1);
  // With no component set, opening an engine-0 account shows exactly one message. The fields still
  // show the stored row, the folders stay empty, and the ERP dataset is still placed on BB01.
  EXPECT_EQ(Textos(), QStringList{MensagemCobreBemXAusente()});
  EXPECT_EQ(Tela().edNome->text(), QStringLiteral("Banco do Brasil carteira 17"));
  EXPECT_EQ(Tela().cbLayoutEnvio->currentText(), QStringLiteral("CNAB240")) << "the stored value stays shown";
  EXPECT_FALSE(Tela().edDigAgencia->isVisibleTo(&Tela()));
  EXPECT_TRUE(Tela().chkMsgJurosAuto->isEnabledTo(Pagina(Tela().chkMsgJurosAuto)));
  EXPECT_EQ(Tela().edtRemessa->text(), QString());
  EXPECT_EQ(Tela().cdsContas().FieldByName(QStringLiteral("COD_CO")).AsString(), QStringLiteral("BB01"));
}

TEST_F(TelaContas, ACobreBemXAccountTakesListsMasksAndExtraFieldsFromTheComponent) {
  // The fake component supplies the first extra field's label, the document types for layout
  // CBR641 and a left margin of 7 for printed boletos.
  TCobreBemXFalso componente;
  componente.Cabecalho1 = QStringLiteral("Posto");
  componente.TiposPorLayout[QStringLiteral("CBR641")] = {{QStringLiteral("01"), QStringLiteral("Duplicata")}};
  componente.PadroesBoleto.PadroesBoletoImpresso.MargemEsquerda = 7;
  Tela().SetCobreBemX(&componente);
  Abrir(1);
  EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" | ").toStdString();
  // Opening the account hands its account and agency numbers to the component.
  EXPECT_EQ(componente.NumeroContaCorrente, QStringLiteral("12345"));
  EXPECT_EQ(componente.CodigoAgencia, QStringLiteral("1234"));
  EXPECT_EQ(Itens(Tela().cbLayoutEnvio), (QStringList{"CBR641", "CNAB240"}));
  EXPECT_EQ(Itens(Tela().cbLayoutRetorno), (QStringList{"CBR643", "CNAB240"}));
  EXPECT_EQ(Itens(Tela().cbLayoutImpressao), (QStringList{"Padrão", "Carnê"}));
  // These masks come from the component, so they apply only to engine-0 accounts shown through it.
  EXPECT_EQ(Tela().edInicioNossoNum->inputMask(), QStringLiteral("0000000000"));
  EXPECT_EQ(Tela().edAgencia->inputMask(), QStringLiteral("0000-0"));
  EXPECT_EQ(Tela().edCedente->inputMask(), QStringLiteral("0000000"));
  EXPECT_TRUE(Tela().edConfig1->isVisibleTo(&Tela()));
  EXPECT_EQ(Tela().lbConfig1->text(), QStringLiteral("Posto:"));
  EXPECT_FALSE(Tela().edConfig2->isVisibleTo(&Tela()));

  // Editing: the remittance layout decides the document types; a new
  // carteira clears both extra values and fills an empty margin.
  Tela().btAlterar()->click();
  Definir("OUTRODADOCONFIGURACAO1_CC", QStringLiteral("X1"));
  Definir("OUTRODADOCONFIGURACAO2_CC", QStringLiteral("X2"));
  // Choosing CBR641 sets the component's remittance layout, and the document-type list then
  // follows that layout.
  Escolher(Tela().cbLayoutEnvio, QStringLiteral("CBR641"));
  EXPECT_EQ(componente.ArquivoRemessa.Layout, QStringLiteral("CBR641"));
  // The component gives only "Duplicata" for CBR641. The stored "DM" is appended so the current
  // value still has an item to show.
  EXPECT_EQ(Itens(Tela().cbTipoCobranca, false), (QStringList{"Duplicata", "DM"}))
      << "the stored DM is kept visible";
  // Carteira 18 is not among the stored values. Choosing it nulls both extra fields and copies the
  // component's margin, 7, into the empty MARGEM_ESQUERDA.
  Escolher(Tela().cbCarteira, QStringLiteral("18"));
  EXPECT_TRUE(Conta().FieldByName(QStringLiteral("OUTRODADOCONFIGURACAO1_CC")).IsNull());
  EXPECT_TRUE(Conta().FieldByName(QStringLiteral("OUTRODADOCONFIGURACAO2_CC")).IsNull());
  EXPECT_EQ(Campo("MARGEM_ESQUERDA"), QStringLiteral("7"));
  EXPECT_EQ(Campo("CARTEIRA_CC"), QStringLiteral("18"));

  // "Remover máscara" frees the beneficiary code.
  Tela().popupRemoverMascaraClick();
  EXPECT_EQ(Tela().edCedente->inputMask(), QString());
}

TEST_F(TelaContas, SavingAnAccountShownThroughTheComponentsMasksKeepsItsStoredValues) {
  TCobreBemXFalso componente;
  Tela().SetCobreBemX(&componente);
  Abrir(1);
  // The stored agency "1234" goes through the mask 0000-0 and reads "1234-": four digits, the
  // literal dash, and an empty fifth place.
  EXPECT_EQ(Tela().edAgencia->text(), QStringLiteral("1234-")) << "shown through the mask 0000-0";
  Tela().btAlterar()->click();
  // A save with no edits writes back the stored values, not the masked texts. The columns stay
  // 1234, 12345 and 1234567 and no audit row appears.
  ASSERT_EQ(Gravar(), QString());
  EXPECT_EQ(Linhas("SELECT AGENCIA_CC, NUMCONTA_CC, CEDENTE_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1"),
            (QList<QStringList>{{"1234", "12345", "1234567"}}));
  EXPECT_EQ(Linhas("SELECT CAMPO_AU, VRANT_AU, VRATU_AU FROM AUDITORIA WHERE ARQ_AU = 'CONTAS_COBRANCA'"),
            QList<QStringList>{})
      << "nothing changed in the account row";

  // What the user types is stored as typed.
  Tela().btAlterar()->click();
  // Typed "43210" fills the mask as "4321-0", and textEdited carries that text into the field, so
  // the column gets the dash too.
  Tela().edAgencia->setText(QStringLiteral("43210"));
  emit Tela().edAgencia->textEdited(Tela().edAgencia->text());
  ASSERT_EQ(Gravar(), QString());
  EXPECT_EQ(Linhas("SELECT AGENCIA_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1"),
            (QList<QStringList>{{"4321-0"}}));
}

// --- engine and ERP account ---

TEST_F(TelaContas, ANewAccountStartsWithItsDefaultsAndTheRowsBoundToNoAccount) {
  Tela().btInserir()->click();
  EXPECT_EQ(Conta().State(), TDataSetState::dsInsert);
  EXPECT_TRUE(Tela().btCopiar->isEnabled());
  // Every default below is set on insert, but the engine is left null, so a save that skips
  // choosing one is refused (see the rule table).
  EXPECT_TRUE(Conta().FieldByName(QStringLiteral("TIPO_CONFIG_CC")).IsNull())
      << "the user chooses the engine";
  for (auto [campo, valor] :
       std::initializer_list<std::pair<const char*, const char*>>{{"TIPO_COBRANCA_CC", "DM"},
                                                                  {"BLOQUEAR_SEGUNDAVIA", "S"},
                                                                  {"BANCO_NOSSONUMERO_CC", "S"},
                                                                  {"NO_REM_COB_CC", "1"},
                                                                  {"CREDITO_DIAS_CC", "1"},
                                                                  {"LAYOUT_IMPRESSAO", "Padrão"},
                                                                  {"IDENTIFIC_ENTREGA_CC", "1"},
                                                                  {"INATIVO_CC", "N"},
                                                                  {"MSG_JUROS_AUTO_CC", "S"}})
    EXPECT_EQ(Campo(campo), QString::fromUtf8(valor)) << campo;
  ASSERT_EQ(Tela().cdsParametros().RecordCount(), 1);
  // The list holds only the row bound to no account, and that row reads -1 in the screen's
  // dataset.
  EXPECT_EQ(Tela().cdsParametros().FieldByName(QStringLiteral("CONTA_COBRANCA_CP")).AsInteger(), -1);
  EXPECT_EQ(Tela().tabs->currentIndex(), 0);
}

TEST_F(TelaContas, TheBoletoModelEngineAcceptsOnlyItsBanksAndCopiesAgencyAndAccountWithDigits) {
  Tela().btInserir()->click();
  Escolher(Tela().cbTipoConfig, QStringLiteral("1"));
  Escolher(Tela().cbConta, QStringLiteral("BRD01"));
  EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" | ").toStdString();
  // With engine 1, agency and account are split from their digits: 0001 plus 9, and 0001234 plus
  // 5. The beneficiary code takes the account number without its digit.
  EXPECT_EQ(Campo("AGENCIA_CC"), QStringLiteral("0001"));
  EXPECT_EQ(Campo("DIG_AGENCIA_CC"), QStringLiteral("9"));
  EXPECT_EQ(Campo("NUMCONTA_CC"), QStringLiteral("0001234"));
  EXPECT_EQ(Campo("DIG_CONTA_CC"), QStringLiteral("5"));
  EXPECT_EQ(Campo("CEDENTE_CC"), QStringLiteral("0001234"));
  EXPECT_EQ(Itens(Tela().cbCarteira), QStringList{"09"});
  EXPECT_EQ(Tela().edtRemessa->text(), QStringLiteral("/dados/remessa"));

  // SAN01 is bank 033, which the boleto model does not serve.
  Escolher(Tela().cbConta, QStringLiteral("SAN01"));
  EXPECT_EQ(Textos(), QStringList{MensagemBancoNaoSuportado()});
  EXPECT_EQ(Campo("CONTA_CC"), QStringLiteral("SAN01")) << "the field keeps the chosen account";
  // The refusal leaves the ERP-account dataset where it was, on BRD01, even though CONTA_CC now
  // reads SAN01.
  EXPECT_EQ(Tela().cdsContas().FieldByName(QStringLiteral("COD_CO")).AsString(), QStringLiteral("BRD01"))
      << "nothing else happens";
  // The save runs the same bank check, so the unsupported bank is refused a second time and the
  // screen stays inserting.
  EXPECT_EQ(Gravar(), MensagemBancoNaoSuportado()) << "saving refuses it again";
  EXPECT_EQ(Conta().State(), TDataSetState::dsInsert);
}

TEST_F(TelaContas, SwitchingTheEngineRewritesAgencyAndAccountInTheNewEnginesForm) {
  Tela().btInserir()->click();
  Escolher(Tela().cbTipoConfig, QStringLiteral("0"));
  Escolher(Tela().cbConta, QStringLiteral("BRD01"));
  // Engine 0 stores each number with its digit appended: agency 0001 with digit 9 becomes 00019,
  // and account 0001234 with digit 5 becomes 00012345. The separate digit edits are hidden.
  EXPECT_EQ(Campo("AGENCIA_CC"), QStringLiteral("00019"));
  EXPECT_EQ(Campo("NUMCONTA_CC"), QStringLiteral("00012345"));
  EXPECT_FALSE(Tela().edDigConta->isVisibleTo(&Tela()));

  Escolher(Tela().cbTipoConfig, QStringLiteral("1"));
  // Switching back to engine 1 splits the same numbers again into agency, account and their
  // digits.
  EXPECT_EQ(Campo("AGENCIA_CC"), QStringLiteral("0001"));
  EXPECT_EQ(Campo("DIG_AGENCIA_CC"), QStringLiteral("9"));
  EXPECT_EQ(Campo("NUMCONTA_CC"), QStringLiteral("0001234"));
  EXPECT_EQ(Campo("DIG_CONTA_CC"), QStringLiteral("5"));
  EXPECT_TRUE(Tela().edDigConta->isVisibleTo(&Tela()));
  EXPECT_TRUE(Conta().FieldByName(QStringLiteral("CARTEIRA_CC")).IsNull()) << "the carteira follows the bank";

  // With the engine "Interno" an unsupported bank is refused; without an
  // engine it is not tested.
  Escolher(Tela().cbConta, QStringLiteral("SAN01"));
  EXPECT_EQ(Textos(), QStringList{MensagemBancoNaoSuportado()});
}

TEST_F(TelaContas, FieldReactions) {
  Abrir(2);
  Tela().btAlterar()->click();
  // Alterar puts the CONTA row into edit as well as the account, so folder changes made while
  // editing go into the same save.
  EXPECT_EQ(Tela().cdsContas().State(), TDataSetState::dsEdit) << "Alterar edits the CONTA row too";
  Escolher(Tela().cbTipoEmissao, QStringLiteral("B"));
  // Emission type B sets BANCO_NOSSONUMERO_CC to S, and E sets it back to N. This flag later
  // decides whether the end of the range and the beneficiary code are required.
  EXPECT_EQ(Campo("BANCO_NOSSONUMERO_CC"), QStringLiteral("S"));
  Escolher(Tela().cbTipoEmissao, QStringLiteral("E"));
  EXPECT_EQ(Campo("BANCO_NOSSONUMERO_CC"), QStringLiteral("N"));

  Definir("PROTESTO_CC", QStringLiteral("S"));
  Definir("PROTESTO_DIAS_CC", 5);
  // The field holds S, so the click turns protest off. That also resets the days, from 5 to 0.
  Tela().chkProtestar->click();
  EXPECT_EQ(Campo("PROTESTO_CC"), QStringLiteral("N"));
  EXPECT_EQ(Campo("PROTESTO_DIAS_CC"), QStringLiteral("0"));

  Definir("BAIXAR_COBRANCA", QStringLiteral("1"));
  Definir("BAIXAR_COBRANCA_DIAS_CC", 10);
  // Write-off option 1 keeps the 10 days set above. Option 2 resets them to 0.
  Escolher(Tela().cbBaixarCobranca, QStringLiteral("1"));
  EXPECT_EQ(Campo("BAIXAR_COBRANCA_DIAS_CC"), QStringLiteral("10"));
  Escolher(Tela().cbBaixarCobranca, QStringLiteral("2"));
  EXPECT_EQ(Campo("BAIXAR_COBRANCA_DIAS_CC"), QStringLiteral("0"));

  EXPECT_TRUE(Tela().edProxRemessaErp->isVisibleTo(&Tela()));
  // The check box switches the next remittance number shown from the ERP's edit to the account's
  // own edit.
  Tela().chkUtilizarNumRemContaCobranca->click();
  EXPECT_TRUE(Tela().edProxRemessaConta->isVisibleTo(&Tela()));
  EXPECT_FALSE(Tela().edProxRemessaErp->isVisibleTo(&Tela()));

  Escolher(Tela().cbTipoAvalista, QStringLiteral("1"));
  EXPECT_EQ(Tela().lbDocumentoAvalista->text(), QStringLiteral("CPF:"));
  Escolher(Tela().cbTipoAvalista, QStringLiteral("2"));
  EXPECT_EQ(Tela().lbDocumentoAvalista->text(), QStringLiteral("CNPJ:"));
}

TEST_F(TelaContas, DetailRowsOfAnAccountAreChosenFromTheirLists) {
  Abrir(2);
  Tela().btAlterar()->click();
  // A new duplicate-situation row gets key -1 until it is saved. Because account 2 is already
  // stored, the row is bound to it at once.
  Tela().btNovaSituacaoClick();
  TVTClientDataSet& situacoes = Tela().cdsSituacoesDuplicatas();
  EXPECT_EQ(situacoes.FieldByName(QStringLiteral("COD_ST")).AsInteger(), -1);
  EXPECT_EQ(situacoes.FieldByName(QStringLiteral("CONTA_COBRANCA_ST")).AsInteger(), 2)
      << "an account already stored owns its new rows at once";

  TVTDBGrid* grid = Tela().gridSituacoesDuplicatas;
  struct Coluna {
    int coluna;
    int itens;
    const char* escolhido;
    const char* campo;
  };
  // For each grid column, the delegate's editor must be a combo with the expected number of items:
  // 16 procedures and 4 situations. setModelData must write the chosen item's data, 4 or 05, into
  // the row's field.
  for (const Coluna& c : {Coluna{0, 16, "4", "PROCEDIMENTO_ST"}, Coluna{1, 4, "05", "SITUACAO_ST"}}) {
    const QModelIndex indice = grid->model()->index(0, c.coluna);
    QAbstractItemDelegate* delegado = grid->itemDelegateForColumn(c.coluna);
    ASSERT_NE(delegado, nullptr);
    std::unique_ptr<QWidget> editor(delegado->createEditor(grid->viewport(), QStyleOptionViewItem(), indice));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), c.itens) << c.campo;
    combo->setCurrentIndex(combo->findData(QString::fromLatin1(c.escolhido)));
    delegado->setModelData(combo, grid->model(), indice);
    EXPECT_EQ(situacoes.FieldByName(QString::fromLatin1(c.campo)).AsString(),
              QString::fromLatin1(c.escolhido));
  }
  // The grid shows code and description together, while the field holds only the code.
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("4 - Protesto"));
  // The situation shows with its description, under the heading "Situação",
  // in both grids of "Situação das duplicata"; no column is headed by a
  // field's name.
  EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("05 - Em cartório"));
  const std::pair<TVTDBGrid*, QStringList> grades[] = {
      {grid, {QStringLiteral("Procedimento"), QStringLiteral("Situação")}},
      {Tela().gridSituacoesCarteiras, {QStringLiteral("Carteira"), QStringLiteral("Situação")}}};
  for (const auto& [grade, titulos] : grades) {
    QStringList lidos;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
      if (!grade->isColumnHidden(c)) lidos << grade->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(lidos, titulos) << grade->objectName().toStdString();
  }

  Tela().btExcluirSituacaoClick();
  EXPECT_EQ(situacoes.RecordCount(), 0);
  // The only row is gone, so this second delete finds nothing to remove and must show no message.
  Tela().btExcluirSituacaoClick();  // an empty grid: nothing to delete
  EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" | ").toStdString();
}

TEST_F(TelaContas, UpdatingTheDataOffersAccountsCreatedInTheErpMeanwhile) {
  inst_.Erp().Exec(
      "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, DESATIVA_CO) VALUES ('NOVA1', 'Nova', '341', 'N')");
  // NOVA1 was inserted after the screen was built, so the list does not offer it until the data is
  // refreshed.
  EXPECT_LT(Tela().cbConta->findData(QStringLiteral("NOVA1")), 0);
  Tela().btAtualizarDados->click();
  EXPECT_GE(Tela().cbConta->findData(QStringLiteral("NOVA1")), 0);
}

TEST_F(TelaContas, CopyAccountIsOfferedOnlyWhileANewAccountIsBeingInserted) {
  EXPECT_FALSE(Tela().btCopiar->isEnabled());
  Tela().btInserir()->click();
  EXPECT_TRUE(Tela().btCopiar->isEnabled());
  // Giving up on the insert disables copying again.
  Tela().btDesistir()->click();
  EXPECT_FALSE(Tela().btCopiar->isEnabled());
}

TEST_F(TelaContas, PostalCodeSearchFillsTheBeneficiaryAddress) {
  struct Caso {
    const char* devolvido;
    const char* gravado;
  };
  for (const Caso& c :
       {Caso{"01310100", "01310-100"}, Caso{"01310-100", "01310-100"}, Caso{"0131010", "0131010"}}) {
    // Each case reopens account 2 and ends by giving up, so it starts from the stored row with
    // nothing left over from the previous case.
    Abrir(2);
    Tela().btAlterar()->click();
    Definir("ENDER_BENEF_COMPLEMENTO_CC", QStringLiteral("Sala 1"));
    Definir("ENDER_BENEF_CEP_CC", QStringLiteral("01000-000"));
    QString inicial;
    // The hook receives the CEP in the field and returns, in order, the CEP, city, state, street,
    // complement and district. The complement item is left empty on purpose.
    Tela().PesquisarCep = [&](const QString& cep) -> std::optional<QStringList> {
      inicial = cep;
      return QStringList{
          QString::fromLatin1(c.devolvido), "São Paulo", "SP", "Avenida Paulista", "", "Bela Vista"};
    };
    Tela().btPesquisaCEP->click();
    EXPECT_EQ(inicial, QStringLiteral("01000-000"));
    EXPECT_EQ(Campo("ENDER_BENEF_CEP_CC"), QString::fromLatin1(c.gravado)) << c.devolvido;
    EXPECT_EQ(Campo("ENDER_BENEF_RUA_CC"), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(Campo("ENDER_BENEF_CIDADE_CC"), QStringLiteral("São Paulo"));
    EXPECT_EQ(Campo("ENDER_BENEF_UF_CC"), QStringLiteral("SP"));
    EXPECT_EQ(Campo("ENDER_BENEF_BAIRRO_CC"), QStringLiteral("Bela Vista"));
    EXPECT_EQ(Campo("ENDER_BENEF_COMPLEMENTO_CC"), QStringLiteral("Sala 1"))
        << "an empty item is not written";
    Tela().btDesistir()->click();
  }
}

// The first click runs the screen's own import and is expected to report the failure with its
// reason. The second click uses a hook that succeeds. Exactly two messages are expected, one from
// each click.
TEST_F(TelaContas, OccurrenceImportReportsItsResult) {
  Tela().btOcorrencias->click();
  Tela().ImportarOcorrencias = [] { return true; };
  Tela().btOcorrencias->click();
  ASSERT_EQ(roteiro_.Mostradas().size(), 2u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto,
            QStringLiteral("Falha ao importar as ocorrências.\n\nMotivo: Os serviços do fabricante não estão "
                           "disponíveis."));
  EXPECT_EQ(roteiro_.Mostradas()[1].Tipo, TTipoMensagem::Informacao);
  EXPECT_EQ(roteiro_.Mostradas()[1].Titulo, QStringLiteral("Importar ocorrências"));
  EXPECT_EQ(roteiro_.Mostradas()[1].Texto, QStringLiteral("Ocorrências importadas com sucesso."));
}

// --- refusals ---

// The checks on their own, by bank and engine.
TEST(RegrasContaCobranca, RefusalsByBankAndEngine) {
  // An engine-1 account carrying what every bank needs: both check digits, carteira type, title
  // characteristic and an interest rate. Each case changes only what it tests.
  auto base = [] {
    TContaCobranca c = TContaCobranca::Nova();
    c.TIPO_CONFIG_CC = 1;
    c.DIG_AGENCIA_CC = "0";
    c.DIG_CONTA_CC = "0";
    c.TIPO_CARTEIRA_CC = "R";
    c.CARAC_TITULO_CC = "SIM";
    c.JUROS_CC = *bol::Money::Parse("0.33");
    return c;
  };
  struct Caso {
    const char* nome;
    const char* banco;
    std::function<void(TContaCobranca&, TContaErpGravacao&)> mudar;
    const char* mensagem;  // nullptr: accepted
    const char* pagina;
  };
  // Each case gives a name, a bank, the change to apply, the expected message (null means
  // accepted) and the page the refusal points to. Pages are empty for the checks that name none.
  const Caso casos[] = {
      {"237 needs nothing more", "237", [](auto&, auto&) {}, nullptr, ""},
      {"no engine", "237", [](TContaCobranca& c, auto&) { c.TIPO_CONFIG_CC.reset(); },
       "É necessário informar o tipo de configuração da conta.", ""},
      {"033 on the boleto model", "033", [](auto&, auto&) {},
       "Banco não suportado para este tipo de configuração.", ""},
      {"033 on CobreBemX", "033", [](TContaCobranca& c, auto&) { c.TIPO_CONFIG_CC = 0; }, nullptr, ""},
      {"104 protest 4 days", "104",
       [](TContaCobranca& c, auto&) {
         // Bank 104 with protest: 4 days are refused with a message saying only 5 are allowed, and
         // the next case shows 5 is accepted.
         c.MODALIDADE_CC = "1";
         c.PROTESTO_CC = "S";
         c.PROTESTO_DIAS_CC = 4;
       },
       "Esta conta aceita apenas 5 dias para protesto.", ""},
      {"104 protest 5 days", "104",
       [](TContaCobranca& c, auto&) {
         c.MODALIDADE_CC = "1";
         c.PROTESTO_CC = "S";
         c.PROTESTO_DIAS_CC = 5;
       },
       nullptr, ""},
      {"756 protest 0 days", "756",
       [](TContaCobranca& c, auto&) {
         // Banks 756 and 707 accept protest with no days. Bank 341 refuses both 0 days and null
         // days in the cases below.
         c.MODALIDADE_CC = "1";
         c.PROTESTO_CC = "S";
       },
       nullptr, ""},
      {"707 protest 0 days", "707",
       [](TContaCobranca& c, auto&) {
         c.OPERACAO_CC = "1";
         c.PROTESTO_CC = "S";
       },
       nullptr, ""},
      {"341 protest 0 days", "341", [](TContaCobranca& c, auto&) { c.PROTESTO_CC = "S"; },
       "É necessário informar o número de dias para protesto.", ""},
      {"341 protest without days", "341",
       [](TContaCobranca& c, auto&) {
         c.PROTESTO_CC = "S";
         c.PROTESTO_DIAS_CC.reset();
       },
       "É necessário informar o número de dias para protesto.", ""},
      {"write-off without days", "237", [](TContaCobranca& c, auto&) { c.BAIXAR_COBRANCA = "1"; },
       "É necessário informar os dias para baixa e devolução.", ""},
      {"write-off with days", "237",
       [](TContaCobranca& c, auto&) {
         c.BAIXAR_COBRANCA = "1";
         c.BAIXAR_COBRANCA_DIAS_CC = 30;
       },
       nullptr, ""},
      {"PDF without folder", "237", [](TContaCobranca& c, auto&) { c.GERAR_PDF_BOLETO_CC = "S"; },
       "É necessário informar o caminho para salvar os arquivos PDF.", ""},
      {"001 without interest, CobreBemX", "001",
       [](TContaCobranca& c, auto&) {
         // Bank 001 requires interest even on engine 0, so a default Money for JUROS_CC is refused
         // there.
         c.TIPO_CONFIG_CC = 0;
         c.JUROS_CC = bol::Money();
       },
       "É necessário informar o percentual de juros cobrados para boletos vencidos.", ""},
      {"guarantor without document", "237", [](auto&, TContaErpGravacao& e) { e.Avalista = "Fulano"; },
       "É necessário informar o número do documento do Avalista.", ""},
      {"account digit", "237", [](TContaCobranca& c, auto&) { c.DIG_CONTA_CC = ""; },
       "É necessário informar o Dígito da Conta.", "Dados"},
      {"agency digit", "237", [](TContaCobranca& c, auto&) { c.DIG_AGENCIA_CC.clear(); },
       "É necessário informar o Dígito da Agência.", "Dados"},
      {"carteira type", "237", [](TContaCobranca& c, auto&) { c.TIPO_CARTEIRA_CC.clear(); },
       "É necessário informar o Tipo de Carteira.", "Outros"},
      {"title characteristic", "237", [](TContaCobranca& c, auto&) { c.CARAC_TITULO_CC.clear(); },
       "É necessário informar a Característica do Título.", "Outros"},
      // Every missing field in one message, the first one's page focused.
      {"001 modality, agreement and document type", "001", [](auto&, auto&) {},
       "É necessário informar a Modalidade.\nÉ necessário informar o Convênio.\n"
       "É necessário informar o Tipo de Documento.",
       "Outros"},
      {"001 agreement and document type", "001", [](TContaCobranca& c, auto&) { c.MODALIDADE_CC = "1"; },
       "É necessário informar o Convênio.\nÉ necessário informar o Tipo de Documento.", "Outros"},
      {"account digit and agency digit", "237",
       [](TContaCobranca& c, auto&) {
         // With both digits missing, the refusal is one message listing the account digit first
         // and then the agency digit, and it points to the first check's page, "Dados".
         c.DIG_CONTA_CC.clear();
         c.DIG_AGENCIA_CC.clear();
       },
       "É necessário informar o Dígito da Conta.\nÉ necessário informar o Dígito da Agência.", "Dados"},
      {"001 document type", "001",
       [](TContaCobranca& c, auto&) {
         c.MODALIDADE_CC = "1";
         c.CONVENIO_CC = "1";
       },
       "É necessário informar o Tipo de Documento.", "Outros"},
      {"001 complete without operation", "001",
       [](TContaCobranca& c, auto&) {
         c.MODALIDADE_CC = "1";
         c.CONVENIO_CC = "1";
         c.TIPO_DOCTO_CC = "1";
       },
       nullptr, ""},
      {"218 agreement", "218", [](TContaCobranca& c, auto&) { c.MODALIDADE_CC = "1"; },
       "É necessário informar o Convênio.", "Outros"},
      {"133 agreement", "133", [](auto&, auto&) {}, "É necessário informar o Convênio.", "Outros"},
      {"707 operation", "707", [](auto&, auto&) {}, "É necessário informar a Operação.", "Outros"},
      {"756 modality", "756", [](auto&, auto&) {}, "É necessário informar a Modalidade.", "Outros"},
      {"CobreBemX skips the model's fields", "237",
       [](TContaCobranca& c, auto&) {
         // Engine 0 skips the model-only checks, so a missing account digit passes, just as bank
         // 033 passed above.
         c.TIPO_CONFIG_CC = 0;
         c.DIG_CONTA_CC.clear();
       },
       nullptr, ""},
  };
  for (const Caso& caso : casos) {
    // A fresh base for each case, so no change carries over to the next.
    TContaCobranca c = base();
    // The ERP side of the check: the bank code and two empty members, one of them the guarantor
    // that one case fills.
    TContaErpGravacao erp{QString::fromLatin1(caso.banco), {}, {}};
    caso.mudar(c, erp);
    const auto recusa = VerificarContaCobranca(c, erp);
    if (!caso.mensagem) {
      EXPECT_FALSE(recusa) << caso.nome << ": " << (recusa ? recusa->Mensagem.toStdString() : "");
      continue;
    }
    ASSERT_TRUE(recusa) << caso.nome;
    EXPECT_EQ(recusa->Mensagem, QString::fromUtf8(caso.mensagem)) << caso.nome;
    EXPECT_EQ(recusa->Pagina, QString::fromLatin1(caso.pagina)) << caso.nome;
  }
}

TEST(RegrasContaCobranca, RequiredColumnsInOrder) {
  // A default account fails first on its name. Each pass checks the current message and then fills
  // that field, so the next message proves the order of the nine checks.
  TContaCobranca c;
  const QString msgs[] = {
      "É necessário informar um nome para a cobrança",
      "É necessário informar o tipo da cobrança",
      "É necessário informar a conta para da cobrança",
      "É necessário informar a carteira da cobrança",
      "É necessário informar o layout de envio da cobrança",
      "É necessário informar o layout de retorno da cobrança",
      "É necessário informar o início nosso número",
      "É necessário informar o fim nosso número",
      "É necessário informar o código do cedente",
  };
  QString* campos[] = {
      &c.NOME_CC,           &c.TIPO_EMISSAO_CC,     &c.CONTA_CC,         &c.CARTEIRA_CC, &c.LAYOUT_ENVIO_CC,
      &c.LAYOUT_RETORNO_CC, &c.INICIO_NOSSO_NUM_CC, &c.FIM_NOSSO_NUM_CC, &c.CEDENTE_CC};
  // With the bank not numbering the titles, all nine fields are required, the end of the range and
  // the beneficiary code included.
  c.BANCO_NOSSONUMERO_CC = "N";
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(VerificarCamposObrigatorios(c).value_or(QString()), msgs[i]);
    *campos[i] = "x";
  }
  EXPECT_FALSE(VerificarCamposObrigatorios(c));
  // The bank numbering the titles lets the end of the range and the code go.
  c.FIM_NOSSO_NUM_CC.clear();
  c.CEDENTE_CC = "";
  c.BANCO_NOSSONUMERO_CC = "S";
  EXPECT_FALSE(VerificarCamposObrigatorios(c));
}

TEST_F(TelaContas, ARefusedSaveShowsItsMessageAndPageAndWritesNothing) {
  // The ERP account BB01 gets the full engine-1 account from NovaInterna, and then its modality is
  // removed.
  NovaInterna(QStringLiteral("BB01"));
  Definir("MODALIDADE_CC", QVariant());
  EXPECT_EQ(Gravar(), QStringLiteral("É necessário informar a Modalidade."));
  // Tab 1 is the page "Outros", the page this refusal points to in the rule table.
  EXPECT_EQ(Tela().tabs->currentIndex(), 1) << "the page \"Outros\"";
  EXPECT_EQ(Conta().State(), TDataSetState::dsInsert);
  // The count stays at the fixture's two accounts, so the refused save inserted nothing.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA"), 2);

  Definir("MODALIDADE_CC", QStringLiteral("01"));
  Definir("NOME_CC", QVariant());
  EXPECT_EQ(Gravar(), QStringLiteral("É necessário informar um nome para a cobrança"));
  Definir("NOME_CC", QStringLiteral("Nova conta"));
  // BANCO_NOSSONUMERO_CC set to N makes the beneficiary code required, so clearing it is refused.
  // Setting S afterwards lets the same row save, and the count becomes 3.
  Definir("BANCO_NOSSONUMERO_CC", QStringLiteral("N"));
  Definir("CEDENTE_CC", QVariant());
  EXPECT_EQ(Gravar(), QStringLiteral("É necessário informar o código do cedente"));
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA"), 2);
  // No refused save left an audit row behind.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA"), 0);
  Definir("BANCO_NOSSONUMERO_CC", QStringLiteral("S"));
  EXPECT_EQ(Gravar(), QString());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA"), 3);
}

// --- saving, deleting, copying ---

TEST_F(TelaContas, SavingANewAccountWritesTheRowDetailsAndErpAccountAndRefreshesTheSharedDatasets) {
  // The data module's shared dataset of accounts is opened before the save. The final check shows
  // the save re-reads it, because its count goes from 2 to 3.
  TVTClientDataSet* copia = Dm().ContasCobranca();
  copia->Open();
  ASSERT_EQ(copia->RecordCount(), 2);

  NovaInterna(QStringLiteral("BRD01"));
  // One parameter, two carteira situations and one duplicate situation are added while inserting,
  // so the save must bind all of them to a key that did not exist yet.
  Tela().btInserirParametroClick();
  Tela().cdsParametros().Edit();
  Tela()
      .cdsParametros()
      .FieldByName(QStringLiteral("PARAMETRO_CP"))
      .SetAsString(QStringLiteral("BancoEnviaEmail"));
  Tela().cdsParametros().FieldByName(QStringLiteral("VALOR_CP")).SetAsString(QStringLiteral("S"));
  for (const char* carteira : {"09", "10"}) {
    Tela().tbNovaSituacaoCarteiraClick();
    Tela().cdsSituacoesCarteiras().Edit();
    Tela().cdsSituacoesCarteiras().FieldByName(QStringLiteral("CARTEIRA_SC")).SetAsString(carteira);
    Tela()
        .cdsSituacoesCarteiras()
        .FieldByName(QStringLiteral("SITUACAO_SC"))
        .SetAsString(QStringLiteral("02"));
  }
  Tela().btNovaSituacaoClick();
  Tela().cdsSituacoesDuplicatas().Edit();
  Tela().cdsSituacoesDuplicatas().FieldByName(QStringLiteral("PROCEDIMENTO_ST")).SetAsInteger(2);
  Tela()
      .cdsSituacoesDuplicatas()
      .FieldByName(QStringLiteral("SITUACAO_ST"))
      .SetAsString(QStringLiteral("06"));
  Tela().edtRemessa->setText(QStringLiteral("/novo/remessa"));
  // textEdited is emitted because setText alone does not emit it, and the remittance folder
  // reaches CONTA through that signal.
  emit Tela().edtRemessa->textEdited(Tela().edtRemessa->text());
  Tela().edDestinoPdf->setText(QStringLiteral("/pdf"));
  Tela().edLogotipo->setText(QStringLiteral("/img/logo.jpg"));

  ASSERT_EQ(Gravar(), QString());
  EXPECT_EQ(Conta().State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(Tela().btCopiar->isEnabled());
  // The new account gets COD_CC 3, the next key after the fixture's accounts 1 and 2.
  EXPECT_EQ(
      Linhas(
          "SELECT COD_CC, NOME_CC, TIPO_CONFIG_CC, CONTA_CC, AGENCIA_CC, DIG_AGENCIA_CC, TIPO_COBRANCA_CC, "
          "BLOQUEAR_SEGUNDAVIA, NO_REM_COB_CC, LOGOTIPO, CAMINHO_SALVAR_PDF_BOLETO_CC "
          "FROM CONTAS_COBRANCA WHERE COD_CC = 3"),
      (QList<QStringList>{
          {"3", "Nova conta", "1", "BRD01", "0001", "9", "DM", "S", "1", "/img/logo.jpg", "/pdf"}}));
  EXPECT_EQ(
      Linhas(
          "SELECT COD_CP, CONTA_COBRANCA_CP, PARAMETRO_CP FROM CONTAS_COBRANCA_PARAMETROS ORDER BY COD_CP"),
      (QList<QStringList>{
          {"1", "3", "ESPECIE_DOC"}, {"2", "1", "LOCAL_PAGAMENTO"}, {"3", "3", "BancoEnviaEmail"}}))
      << "the listed row bound to no account becomes the account's own";
  EXPECT_EQ(
      Linhas(
          "SELECT CONTA_COBRANCA_SC, CARTEIRA_SC, SITUACAO_SC FROM CONTAS_COBRANCA_SIT_CART ORDER BY COD_SC"),
      (QList<QStringList>{{"3", "09", "02"}, {"3", "10", "02"}}));
  // No carteira row is stored under a temporary key below 1; the new rows got real keys.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_SIT_CART WHERE COD_SC < 1"), 0);
  EXPECT_EQ(Linhas("SELECT CONTA_COBRANCA_ST, PROCEDIMENTO_ST, SITUACAO_ST FROM CONTAS_COBRANCA_SITDUP"),
            (QList<QStringList>{{"3", "2", "06"}}));
  // Only the remittance folder changed; the return folder keeps the fixture's value.
  EXPECT_EQ(Linhas("SELECT REMESSA_CO, RETORNO_CO FROM CONTA WHERE COD_CO = 'BRD01'"),
            (QList<QStringList>{{"/novo/remessa", "/dados/retorno"}}));
  // Audit rows carry the keys the rows are stored under.
  EXPECT_EQ(
      Linhas("SELECT ARQ_AU, CHAVE_AU, CAMPO_AU FROM AUDITORIA WHERE CAMPO_AU = 'INSERIDO' ORDER BY ID_AU"),
      (QList<QStringList>{{"CONTAS_COBRANCA", "3", "INSERIDO"},
                          {"CONTAS_COBRANCA_PARAM", "3", "INSERIDO"},
                          {"CONTAS_COBRANCA_SITDUP", "1", "INSERIDO"},
                          {"CONTAS_COBRANCA_SIT_CART", "1", "INSERIDO"},
                          {"CONTAS_COBRANCA_SIT_CART", "2", "INSERIDO"}}));
  // The CONTA change is audited once, for REMESSA_CO alone.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE ARQ_AU = 'CONTA' AND CAMPO_AU = 'REMESSA_CO'"), 1);
  // The shared copy opened before the save now counts the new account.
  EXPECT_EQ(copia->RecordCount(), 3) << "the registered copies were read again";
}

TEST_F(TelaContas, EditingAnAccountWritesOnlyWhatChangedAndMasksThePasswordInTheAudit) {
  Abrir(2);
  Tela().btAlterar()->click();
  // The password column starts empty in the fixture, which is why the audit's old value is empty.
  Definir("EMAIL_SENHA_CC", QStringLiteral("segredo"));
  Definir("INICIO_NOSSO_NUM_CC", QStringLiteral("100"));
  ASSERT_EQ(Gravar(), QString());
  EXPECT_EQ(Linhas("SELECT EMAIL_SENHA_CC, INICIO_NOSSO_NUM_CC FROM CONTAS_COBRANCA WHERE COD_CC = 2"),
            (QList<QStringList>{{"segredo", "100"}}));
  // Only the two changed fields are audited. The password's new value is written as ******** and
  // the number range keeps its old and new values, 1 and 100.
  EXPECT_EQ(Linhas("SELECT CAMPO_AU, VRANT_AU, VRATU_AU FROM AUDITORIA WHERE ARQ_AU = 'CONTAS_COBRANCA' "
                   "ORDER BY CAMPO_AU"),
            (QList<QStringList>{{"EMAIL_SENHA_CC", "", "********"}, {"INICIO_NOSSO_NUM_CC", "1", "100"}}));
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE ARQ_AU = 'CONTA'"), 0)
      << "the CONTA row was not changed";
  // The plain password appears nowhere in the audit table, in any column compared here.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE VRATU_AU = 'segredo'"), 0);
}

// Percentages and the fee as Brazil writes them, typed back the same way.
TEST_F(TelaContas, PercentagesAndFeeInBrazilsForm) {
  Abrir(2);
  Tela().btAlterar()->click();
  const struct {
    QLineEdit* edit;
    const char* digitado;
    const char* gravado;
    const char* mostrado;
  } casos[] = {
      {Tela().edJuros, "0,33", "0.33", "0,33"},
      {Tela().edMulta, "1,5", "1.5", "1,50"},
      {Tela().edTarifa, "1.234,56", "1234.56", "1.234,56"},
  };
  for (const auto& c : casos) {
    c.edit->setText(QString::fromLatin1(c.digitado));
    emit c.edit->textEdited(c.edit->text());
  }
  ASSERT_EQ(Gravar(), QString());
  // The columns are cast to four decimals, so they come back as texts like 0.3300. They are
  // compared as Money, not as strings, to ignore the trailing zeros.
  const QStringList gravados =
      Linhas("SELECT CAST(JUROS_CC AS NUMERIC(15,4)), CAST(MULTA_CC AS NUMERIC(15,4)), "
             "CAST(TARIFA_CC AS NUMERIC(15,4)) FROM CONTAS_COBRANCA WHERE COD_CC = 2")
          .value(0);
  ASSERT_EQ(gravados.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(bol::Money::Parse(gravados[i].toStdString()), bol::Money::Parse(casos[i].gravado)) << casos[i].digitado;
  // Reopening loads the saved values from the database, so the edits show how stored numbers are
  // formatted, not what was typed.
  Abrir(2);
  for (const auto& c : casos) EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.mostrado));
}

// Outside editing the pages still scroll, so the groups lower down (the
// e-mail's SMTP settings) can be read; their controls are not editable
// until "Alterar".
TEST_F(TelaContas, PagesScrollWhileBrowsing) {
  // The window is made only 420 high so that some page is taller than it and has to scroll.
  Tela().resize(900, 420);
  Tela().show();
  Abrir(2);
  ASSERT_FALSE(Tela().panelCadastro()->isEnabled());
  int rolaram = 0;
  for (int i = 0; i < Tela().pages->count(); ++i) {
    auto* rolagem = qobject_cast<QScrollArea*>(Tela().pages->widget(i));
    ASSERT_NE(rolagem, nullptr);
    Tela().tabs->setCurrentIndex(i);
    // Events are processed after each tab switch so the page lays out and its scroll bar gets a
    // real maximum before it is read.
    QApplication::processEvents();
    EXPECT_TRUE(rolagem->isEnabled()) << i;
    EXPECT_TRUE(rolagem->verticalScrollBar()->isEnabled()) << i;
    // While browsing, the scroll area and its bar stay enabled, but the page inside them does not.
    EXPECT_FALSE(rolagem->widget()->isEnabled()) << i;
    if (rolagem->verticalScrollBar()->maximum() > 0) {
      rolagem->verticalScrollBar()->setValue(rolagem->verticalScrollBar()->maximum());
      EXPECT_GT(rolagem->verticalScrollBar()->value(), 0) << i;
      ++rolaram;
    }
  }
  // A run in which no page scrolled proves nothing, so it fails instead of passing.
  EXPECT_GT(rolaram, 0) << "no page taller than the window: the test shows nothing";
  Tela().btAlterar()->click();
  EXPECT_TRUE(Tela().edJuros->isEnabled());
  Tela().btDesistir()->click();
  EXPECT_FALSE(Tela().edJuros->isEnabled());
}

// A daily interest above 1 % or a fine above 20 % asks before it is saved;
// "Não" keeps the screen editing with the field in focus and writes nothing.
TEST_F(TelaContas, RatesBeyondWhatASiteUsesAskBeforeSaving) {
  const struct {
    const char *juros, *multa;
    const char* pergunta;  // empty: saved without a question
  } casos[] = {
      {"1", "20", ""},
      {"1234.5", "2",
       "A conta tem juros de 1.234,50 % ao dia (o usual fica abaixo de 1,00 % ao dia). Esses "
       "valores vão para todos os boletos da conta. Deseja gravar assim mesmo?"},
      {"0.33", "20.01",
       "A conta tem multa de 20,01 % (o usual fica abaixo de 20,00 %). Esses valores vão para "
       "todos os boletos da conta. Deseja gravar assim mesmo?"},
      {"1.01", "25",
       "A conta tem juros de 1,01 % ao dia (o usual fica abaixo de 1,00 % ao dia) e multa de "
       "25,00 % (o usual fica abaixo de 20,00 %). Esses valores vão para todos os boletos da "
       "conta. Deseja gravar assim mesmo?"},
  };
  // Reads the stored interest and fine, cast to two decimals.
  auto gravado = [&] {
    return Linhas(
               "SELECT CAST(JUROS_CC AS NUMERIC(15,2)), CAST(MULTA_CC AS NUMERIC(15,2)) FROM "
               "CONTAS_COBRANCA WHERE COD_CC = 2")
        .value(0);
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.juros);
    Abrir(2);
    // The stored rates are taken before editing, so a refused question can be shown to have
    // written nothing.
    const QStringList antes = gravado();
    Tela().btAlterar()->click();
    Definir("JUROS_CC", QString::fromLatin1(c.juros));
    Definir("MULTA_CC", QString::fromLatin1(c.multa));
    if (QString::fromUtf8(c.pergunta).isEmpty()) {
      // No answer scripted: a question would fail the save.
      EXPECT_EQ(Gravar(), QString());
      EXPECT_EQ(Conta().State(), TDataSetState::dsBrowse);
      continue;
    }
    // Answering "Não" gives no error box. The account stays in edit and the stored rates equal
    // those read before.
    EXPECT_EQ(Gravar(false), QString());
    ASSERT_FALSE(roteiro_.Mostradas().empty());
    EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, QStringLiteral("Confirmar percentuais"));
    EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QString::fromUtf8(c.pergunta));
    EXPECT_EQ(Conta().State(), TDataSetState::dsEdit);
    EXPECT_EQ(gravado(), antes);
    // Answering "Sim" to the same question saves, and the stored interest then equals the typed
    // value.
    EXPECT_EQ(Gravar(true), QString());
    EXPECT_EQ(Conta().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(bol::Money::Parse(gravado().value(0).toStdString()), bol::Money::Parse(c.juros));
  }
}

// Saving is one transaction: a failure at the last write (the carteira
// situation meets a key taken meanwhile) leaves the account, its parameters,
// its ERP account, its situations and the audit rows as they were; the
// screen keeps the changes and the next save writes them once.
TEST_F(TelaContas, AFailureHalfwayThroughASaveLeavesTheDatabaseAsItWas) {
  // Six queries cover every table the save writes. estado reads them all, so a partial write would
  // show up as a difference.
  const QStringList consultas = {
      "SELECT INICIO_NOSSO_NUM_CC FROM CONTAS_COBRANCA WHERE COD_CC = 2",
      "SELECT COD_CP, CONTA_COBRANCA_CP, PARAMETRO_CP, VALOR_CP FROM CONTAS_COBRANCA_PARAMETROS ORDER BY COD_CP",
      "SELECT REMESSA_CO FROM CONTA WHERE COD_CO = 'BRD01'",
      "SELECT COD_ST, CONTA_COBRANCA_ST FROM CONTAS_COBRANCA_SITDUP ORDER BY COD_ST",
      "SELECT COD_SC, CONTA_COBRANCA_SC, CARTEIRA_SC FROM CONTAS_COBRANCA_SIT_CART ORDER BY COD_SC",
      "SELECT ARQ_AU, CHAVE_AU, CAMPO_AU, VRATU_AU FROM AUDITORIA ORDER BY ID_AU"};
  auto estado = [&] {
    QList<QList<QStringList>> e;
    for (const QString& sql : consultas) e << Linhas(sql);
    return e;
  };
  // The key the save's carteira situation will draw is already taken.
  const int proxima = Contar("SELECT GEN_ID(CONTAS_COBRANCA_SIT_CART, 0) + 1 FROM RDB$DATABASE");
  inst_.Erp().Exec(QStringLiteral("INSERT INTO CONTAS_COBRANCA_SIT_CART (COD_SC, CONTA_COBRANCA_SC, CARTEIRA_SC, "
                                  "SITUACAO_SC) VALUES (%1, 1, '99', '01')")
                       .arg(proxima));
  const auto antes = estado();

  Abrir(2);
  Tela().btAlterar()->click();
  Definir("INICIO_NOSSO_NUM_CC", QStringLiteral("100"));
  Tela().btInserirParametroClick();
  Tela().cdsParametros().Edit();
  Tela().cdsParametros().FieldByName(QStringLiteral("PARAMETRO_CP")).SetAsString(QStringLiteral("BancoEnviaEmail"));
  Tela().cdsParametros().FieldByName(QStringLiteral("VALOR_CP")).SetAsString(QStringLiteral("S"));
  Tela().btNovaSituacaoClick();
  Tela().cdsSituacoesDuplicatas().Edit();
  Tela().cdsSituacoesDuplicatas().FieldByName(QStringLiteral("PROCEDIMENTO_ST")).SetAsInteger(2);
  Tela().cdsSituacoesDuplicatas().FieldByName(QStringLiteral("SITUACAO_ST")).SetAsString(QStringLiteral("06"));
  Tela().tbNovaSituacaoCarteiraClick();
  Tela().cdsSituacoesCarteiras().Edit();
  Tela().cdsSituacoesCarteiras().FieldByName(QStringLiteral("CARTEIRA_SC")).SetAsString(QStringLiteral("09"));
  Tela().cdsSituacoesCarteiras().FieldByName(QStringLiteral("SITUACAO_SC")).SetAsString(QStringLiteral("02"));
  Tela().edtRemessa->setText(QStringLiteral("/novo/remessa"));
  emit Tela().edtRemessa->textEdited(Tela().edtRemessa->text());

  // The save fails with an error box. The database must then read exactly as before, even though
  // the account, the parameter, the duplicate situation and the folder come before the carteira
  // situation.
  EXPECT_FALSE(Gravar().isEmpty());
  EXPECT_EQ(estado(), antes);

  // Once the cause is gone, the next save writes everything, each audit
  // row once.
  inst_.Erp().Exec(QStringLiteral("DELETE FROM CONTAS_COBRANCA_SIT_CART WHERE COD_SC = %1").arg(proxima));
  ASSERT_EQ(Gravar(), QString());
  EXPECT_EQ(Linhas(consultas[0]), (QList<QStringList>{{"100"}}));
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_PARAMETROS WHERE CONTA_COBRANCA_CP = 2 AND "
                   "PARAMETRO_CP = 'BancoEnviaEmail'"),
            1);
  EXPECT_EQ(Linhas(consultas[2]), (QList<QStringList>{{"/novo/remessa"}}));
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_SITDUP WHERE CONTA_COBRANCA_ST = 2"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_SIT_CART WHERE CONTA_COBRANCA_SC = 2"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE CAMPO_AU = 'INICIO_NOSSO_NUM_CC'"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE CAMPO_AU = 'REMESSA_CO'"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE ARQ_AU = 'CONTAS_COBRANCA_SIT_CART'"), 1);
}

TEST_F(TelaContas, DeletingAnAccountLeavesItsDetailRows) {
  inst_.Erp().Exec(
      "INSERT INTO CONTAS_COBRANCA_SIT_CART (COD_SC, CARTEIRA_SC, SITUACAO_SC, CONTA_COBRANCA_SC) "
      "VALUES (50, '17', '02', 1)");
  TVTClientDataSet* copia = Dm().ContasCobranca();
  copia->Open();
  Abrir(1);
  // "Não" to the delete question must keep the account.
  roteiro_.ResponderNao();
  Tela().btExcluir()->click();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA WHERE COD_CC = 1"), 1);

  roteiro_.ResponderSim();
  Tela().btExcluir()->click();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA WHERE COD_CC = 1"), 0);
  // The delete removes only the account row. Its parameters and carteira situations stay in their
  // tables.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_PARAMETROS WHERE CONTA_COBRANCA_CP = 1"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_SIT_CART WHERE CONTA_COBRANCA_SC = 1"), 1);
  // The one audit row is the delete, under key 1.
  EXPECT_EQ(Linhas("SELECT CHAVE_AU, CAMPO_AU FROM AUDITORIA"), (QList<QStringList>{{"1", "EXCLUIDO"}}));
  EXPECT_TRUE(Conta().IsEmpty());
  // The shared copy is re-read after the delete and drops to one account.
  EXPECT_EQ(copia->RecordCount(), 1);
}

TEST_F(TelaContas, CopyingAnAccountTakesItsSettingsAndDetailRowsUnderTheNewKey) {
  auto& erp = inst_.Erp();
  // Account 1 is made a complete engine-1 account so that its copy can be saved. Its sequence is
  // nulled and its remittance-numbering settings are set to see what the copy resets.
  erp.Exec(
      "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, DIG_AGENCIA_CC = '3', DIG_CONTA_CC = '6', "
      "TIPO_CARTEIRA_CC = 'R', CARAC_TITULO_CC = 'SIM', MODALIDADE_CC = '01', CONVENIO_CC = '99', "
      "TIPO_DOCTO_CC = '1', LOGOTIPO = '/img/bb.jpg', UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', "
      "NO_REM_COB_CC = 40, SEQUENCIA_CC = NULL WHERE COD_CC = 1");
  // These inserts give no column list, so the values follow the tables' column order. For the
  // carteira situations that order is key, carteira, situation, account, the same as the named
  // insert in the delete test.
  erp.Exec("INSERT INTO CONTAS_COBRANCA_SIT_CART VALUES (50, '17', '02', 1)");
  erp.Exec("INSERT INTO CONTAS_COBRANCA_SIT_CART VALUES (51, '18', '05', 1)");
  erp.Exec("INSERT INTO CONTAS_COBRANCA_SITDUP VALUES (60, 3, '05', 1)");
  // The generators are set to the highest keys inserted above, so the copied rows are given 52 and
  // 53.
  erp.Exec("SET GENERATOR CONTAS_COBRANCA_SIT_CART TO 51");
  erp.Exec("SET GENERATOR CONTAS_COBRANCA_SITDUP TO 60");

  Tela().btInserir()->click();
  escolha_ = 0;
  // The search is cancelled, so nothing is copied and the name stays empty.
  Tela().btCopiar->click();
  EXPECT_EQ(Campo("NOME_CC"), QString()) << "cancelled: nothing copied";
  escolha_ = 1;
  Tela().btCopiar->click();
  // The copy takes account 1's name with " - CÓPIA" appended.
  EXPECT_EQ(Campo("NOME_CC"), QStringLiteral("Banco do Brasil carteira 17 - CÓPIA"));
  EXPECT_EQ(Campo("CONTA_CC"), QStringLiteral("BB01"));
  EXPECT_EQ(Campo("CONVENIO_CC"), QStringLiteral("99"));
  // A null SEQUENCIA_CC becomes 0 in the copy.
  EXPECT_EQ(Campo("SEQUENCIA_CC"), QStringLiteral("0")) << "an empty number becomes 0";
  EXPECT_EQ(Campo("UTILIZAR_NUM_REM_CONTA_COB_CC"), QStringLiteral("N")) << "not copied";
  // The remittance numbering is not copied: the flag becomes N and NO_REM_COB_CC goes from 40 back
  // to 1.
  EXPECT_EQ(Campo("NO_REM_COB_CC"), QStringLiteral("1"));
  EXPECT_EQ(Tela().cdsContas().FieldByName(QStringLiteral("COD_CO")).AsString(), QStringLiteral("BB01"));
  // Two parameters are listed: account 1's LOCAL_PAGAMENTO and the row bound to no account. That
  // unbound row is listed once, not twice.
  EXPECT_EQ(Tela().cdsParametros().RecordCount(), 2) << "the row bound to no account is not listed twice";
  EXPECT_EQ(Tela().cdsSituacoesCarteiras().RecordCount(), 2);

  ASSERT_EQ(Gravar(), QString());
  EXPECT_EQ(
      Linhas(
          "SELECT COD_SC, CARTEIRA_SC, SITUACAO_SC FROM CONTAS_COBRANCA_SIT_CART WHERE CONTA_COBRANCA_SC = 3 "
          "ORDER BY COD_SC"),
      (QList<QStringList>{{"52", "17", "02"}, {"53", "18", "05"}}));
  // Account 1 keeps its own two carteira rows; the copy wrote new ones.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_SIT_CART WHERE CONTA_COBRANCA_SC = 1"), 2);
  EXPECT_EQ(
      Linhas("SELECT PROCEDIMENTO_ST, SITUACAO_ST FROM CONTAS_COBRANCA_SITDUP WHERE CONTA_COBRANCA_ST = 3"),
      (QList<QStringList>{{"3", "05"}}));
  EXPECT_EQ(
      Linhas(
          "SELECT PARAMETRO_CP FROM CONTAS_COBRANCA_PARAMETROS WHERE CONTA_COBRANCA_CP = 3 ORDER BY COD_CP"),
      (QList<QStringList>{{"ESPECIE_DOC"}, {"LOCAL_PAGAMENTO"}}));
  // Three parameter rows in total: ESPECIE_DOC, which became account 3's own, account 1's
  // LOCAL_PAGAMENTO, and a new LOCAL_PAGAMENTO row for account 3.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_PARAMETROS"), 3);
  EXPECT_EQ(Linhas("SELECT LOGOTIPO, NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = 3"),
            (QList<QStringList>{{"/img/bb.jpg", "1"}}));
}

TEST_F(TelaContas, GivingUpDropsTheAccountAndItsPendingRows) {
  Abrir(2);
  Tela().btAlterar()->click();
  Tela().btInserirParametroClick();
  Tela().cdsParametros().Edit();
  Tela().cdsParametros().FieldByName(QStringLiteral("PARAMETRO_CP")).SetAsString(QStringLiteral("X"));
  Tela().edtRemessa->setText(QStringLiteral("/outra"));
  emit Tela().edtRemessa->textEdited(Tela().edtRemessa->text());
  // Giving up drops the pending parameter and the CONTA change together with the account's own
  // edits.
  Tela().btDesistir()->click();
  EXPECT_EQ(Tela().cdsParametros().ChangeCount(), 0);
  EXPECT_EQ(Tela().cdsContas().ChangeCount(), 0);
  // The folder edit is refilled from the stored CONTA row.
  EXPECT_EQ(Tela().edtRemessa->text(), QStringLiteral("/dados/remessa"));
  Tela().btAlterar()->click();
  // A save after giving up must not write the parameter that was dropped.
  ASSERT_EQ(Gravar(), QString());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_PARAMETROS WHERE PARAMETRO_CP = 'X'"), 0);
}

}  // namespace
