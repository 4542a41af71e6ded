// Reuse, cancellation and release of remittances from the remittance
// screen: the Enter-mode refusals, the dialogs' filters and confirmation
// words, the questions, and the rows written (all in one transaction: a
// failure halfway leaves every row as it was).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/PesquisaConsultas.h"
#include "controls/uPesquisaDialogos.h"
#include "remittance/uReutilizacaoRemessa.h"
#include "tests/remittance/EnvioTeste.h"

using namespace envioteste;

namespace {

// Fixture: remittance 1 is named CB051201, receivables 8 and 9 point to it, and account BB01 keeps
// its remittance files in a fresh temporary folder.
class Reutilizacao : public EnvioTeste {
 protected:
  Reutilizacao() {
    inst_.Erp().Exec("UPDATE REMESSA_COBRANCA SET REMESSA_RC = 'CB051201' WHERE COD_RC = 1");
    // Its receivables carry the remittance's name, as an export writes it.
    inst_.Erp().Exec("UPDATE DUPLICATAS SET REMESSA_DP = 'CB051201' WHERE ID_DP IN (8, 9)");
    // The cancel dialog lists and deletes files in this folder, so it must be the temporary one.
    inst_.Erp().Exec(
        QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1' WHERE COD_CO = 'BB01'").arg(pasta_.path()));
  }
  // Types a word into a confirmation edit as the user does.
  static void Digitar(QLineEdit* e, const char* palavra) {
    // Key clicks go through the edit's own input handling, such as the upper-casing the tests rely
    // on; setText would bypass it.
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(palavra));
  }
  void CriarArquivo(const char* nome) {
    QFile f(QDir(pasta_.path()).filePath(QString::fromLatin1(nome)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // No test here reads the content; the dialogs only need the file to exist under this name.
    f.write("01REMESSA\r\n");
  }
  int Auditoria(const char* campo) {
    // Counts audit rows for one field across every table audited.
    return Escalar(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE CAMPO_AU = '%1'").arg(campo)).toInt();
  }
  QString Dup(int id, const char* coluna) {
    // The assertions expect "<null>" for a NULL column and "" for an empty one.
    return Escalar(QStringLiteral("SELECT %1 FROM DUPLICATAS WHERE ID_DP = %2").arg(coluna).arg(id));
  }
  QString Rd(int id, const char* coluna) {
    return Escalar(
        QStringLiteral("SELECT %1 FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = %2").arg(coluna).arg(id));
  }
  // The situation picker answers "05".
  static int Situacao05(QDialog& d) {
    // Stands in for the situation picker: it sets the edit and returns Accepted without showing
    // the dialog.
    d.findChild<QLineEdit*>("edSit")->setText("05");
    return QDialog::Accepted;
  }
  QTemporaryDir pasta_{QStringLiteral("/tmp/rem-XXXXXX")};
};

// In Enter mode each of the three buttons fails with its own message before opening its dialog.
TEST_F(Reutilizacao, ModoEnterRecusaAsTresAcoes) {
  TfrmEnvio& t = Tela();
  Dm().SetEnterModo(true);
  bool aberto = false;
  // The comma operator records that the dialog was reached and still returns a dialog result of 0.
  t.ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas&) { return aberto = true, 0; };
  t.ExecutarCancelamento = [&](TfrmCancelarRemessa&) { return aberto = true, 0; };
  t.ExecutarLiberacao = [&](TfrmLiberarCancelamentoNF&) { return aberto = true, 0; };
  EXPECT_EQ(Falha([&] { t.btReutilizarClick(); }),
            "Falha ao reutilizar a remessa. Se o problema persistir entre em contato com o suporte técnico.");
  EXPECT_EQ(Falha([&] { t.btCancelarClick(); }),
            "Falha ao cancelar a remessa. Se o problema persistir entre em contato com o suporte técnico.");
  EXPECT_EQ(
      Falha([&] { t.btCancNFClick(); }),
      "Falha ao liberar a nota fiscal. Se o problema persistir entre em contato com o suporte técnico.");
  EXPECT_FALSE(aberto);
}

// Walks the reuse dialog: the empty-filter refusal, a search by file name, a wrong confirmation
// word, then the right one with a situation change.
TEST_F(Reutilizacao, FiltroObrigatorioEPalavraDeConfirmacao) {
  TfrmEnvio& t = Tela();
  t.ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas& d) {
    // A search with no filter is refused, and the message lists the five filters that can satisfy
    // it.
    EXPECT_EQ(
        Falha([&] { d.btnSearchClick(); }),
        "É necessário informar um dos filtros abaixo para continuar:\n\r- Código da Remessa\n\r- Arquivo de "
        "Remessa\n\r- Número da duplicata\n\r- Data de Emissão\n\r- Data de Vencimento");
    d.edtArqRem()->setText("CB051201");
    d.btnSearchClick();
    // The two receivables of CB051201, 8 and 9.
    EXPECT_EQ(d.cdsSearch().RecordCount(), 2);
    d.btTodosClick();
    // A wrong word keeps the dialog open: the result stays 0 and the prompt asking for REUTILIZAR
    // is shown.
    Digitar(d.edConf(), "REUSAR");
    d.btnOKClick();
    EXPECT_EQ(d.result(), 0);
    // Lower-case typing ends up in upper case, so the word is accepted however it is typed.
    Digitar(d.edConf(), "reutilizar");
    EXPECT_EQ(d.edConf()->text(), "REUTILIZAR");
    d.chkAlterarSituacao()->setChecked(true);
    d.ExecutarSituacao = Situacao05;
    d.btnOKClick();
    EXPECT_EQ(d.FSituacaoAlterar, "05");
    return d.result();
  };
  // The scripted answer "yes" goes to the question about unprocessed receivables.
  roteiro_.ResponderSim();
  t.btReutilizarClick();
  EXPECT_EQ(
      Textos(),
      (QStringList{"Reutilizar duplicatas: Digite REUTILIZAR para confirmar a reutilização das "
                   "duplicatas.",
                   "Reutilizar duplicatas: Existem duplicatas selecionadas que ainda não foram "
                   "processadas pelo sistema. Deseja realmente reutilizar as duplicatas "
                   "selecionadas?",
                   "Reutilizar duplicatas: 2 duplicata(s) reutilizada(s): podem ir em uma nova remessa."}));
  // The progress reached 2, one step for each reused receivable.
  EXPECT_EQ(t.UltimoProgresso(), 2);
  for (int id : {8, 9}) {
    // Reuse sets the remittance, collection type, wallet and bordereau date to NULL but the bank
    // account and bank number to empty strings. It writes the chosen situation and marks the
    // detail row "U".
    EXPECT_EQ(Dup(id, "REMESSA_DP"), "<null>");
    EXPECT_EQ(Dup(id, "TPCOBRANCA_DP"), "<null>");
    EXPECT_EQ(Dup(id, "CARTEIRA_DP"), "<null>");
    EXPECT_EQ(Dup(id, "DTBORDERO_DP"), "<null>");
    EXPECT_EQ(Dup(id, "CONTABANCO_DP"), "");
    EXPECT_EQ(Dup(id, "NUMDUPBANCO_DP"), "");
    EXPECT_EQ(Dup(id, "SIT_DP"), "05");
    EXPECT_EQ(Rd(id, "SITUACAO_RD"), "U");
  }
  // The detail row keeps its nosso número even though the receivable's bank number is emptied.
  EXPECT_EQ(Rd(8, "NOSSONUMERO_RD"), "12345670000000008");
  // One audit row for each of the two receivables on each field written.
  EXPECT_EQ(Auditoria("REMESSA_DP"), 2);
  EXPECT_EQ(Auditoria("TPCOBRANCA_DP"), 2);
  EXPECT_EQ(Auditoria("SITUACAO_RD"), 2);
  EXPECT_EQ(Auditoria("SIT_DP"), 2);
  // Reused rows are not offered again.
  t.ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas& d) {
    d.edtArqRem()->setText("CB051201");
    d.btnSearchClick();
    EXPECT_EQ(d.cdsSearch().RecordCount(), 0);
    return 0;
  };
  t.btReutilizarClick();
}

// Answering no writes nothing. A database error on the second receivable then undoes the first
// one's changes and audit rows too.
TEST_F(Reutilizacao, RespostaNaoNaoGravaEFalhaNoMeioDesfazTudo) {
  TfrmEnvio& t = Tela();
  // Every detail row is set to "P", which switches the question to the wording for receivables
  // whose return was already processed.
  inst_.Erp().Exec("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'P'");
  t.ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas& d) {
    // Leaving the start number copies it into the end number; the end is then widened so both 90
    // and 91 fall in range.
    d.edtNumDupIni()->setText("000090");
    d.edtNumDupIniExit();
    EXPECT_EQ(d.edtNumDupFim()->text(), "000090");
    d.edtNumDupFim()->setText("000091");
    d.btnSearchClick();
    d.btTodosClick();
    Digitar(d.edConf(), "REUTILIZAR");
    d.btnOKClick();
    return d.result();
  };
  roteiro_.ResponderNao();
  t.btReutilizarClick();
  // Both have their return processed: the question says what sending them
  // again does.
  EXPECT_EQ(Textos(),
            QStringList{"Reutilizar duplicatas: O banco já confirmou 2 das duplicatas selecionadas (retorno "
                        "processado): se forem enviadas de novo sem antes serem baixadas no banco, ficarão "
                        "registradas duas vezes. Deseja realmente reutilizar as duplicatas selecionadas?"});
  EXPECT_EQ(Dup(8, "REMESSA_DP"), "CB051201");

  // A trigger makes any update of receivable 9 raise a database exception during the reuse.
  inst_.Erp().Exec("CREATE EXCEPTION E_TESTE 'falha de teste'");
  inst_.Erp().Exec(
      "CREATE TRIGGER T_FALHA FOR DUPLICATAS BEFORE UPDATE AS BEGIN IF (NEW.ID_DP = 9) THEN "
      "EXCEPTION E_TESTE; END");
  roteiro_.ResponderSim();
  // The error shown carries the database exception's text.
  EXPECT_TRUE(Falha([&] { t.btReutilizarClick(); }).contains("falha de teste"));
  EXPECT_EQ(Dup(8, "REMESSA_DP"), "CB051201");
  // Receivable 8's rows and audit stay as they were, so its updates ran in the same transaction
  // that was rolled back.
  EXPECT_EQ(Rd(8, "SITUACAO_RD"), "P");
  EXPECT_EQ(Auditoria("REMESSA_DP"), 0);
}

TEST_F(Reutilizacao, CancelarRemessaLiberaDuplicatasMarcaARemessaEApagaOArquivo) {
  // A second remittance of the account, with no receivable left in it; a
  // file of the folder that no remittance of the account wrote is not
  // listed.
  inst_.Erp().Exec(
      "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC, "
      "REMESSA_RC) VALUES (90, '2024-03-01', 1, '01', 'E', 'ZZ999999')");
  // Only CB051201.rem and ZZ999999.TXT are expected in the list: AB170301 matches no remittance,
  // and the ".doc" file is neither listed nor deleted.
  CriarArquivo("CB051201.rem");
  CriarArquivo("ZZ999999.TXT");
  CriarArquivo("AB170301.rem");
  CriarArquivo("CB051201.doc");
  TfrmEnvio& t = Tela();
  t.ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
    // Searching before an account is chosen shows a message instead of listing files.
    d.btnSearchClick();
    EXPECT_EQ(Textos(),
              QStringList{"Cancelar Remessa: É necessário informar uma conta de cobrança para a pesquisa."});
    // Changing the index by code does not call the handler, so the test calls it as the combo
    // would.
    d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(1));
    d.cbContaCobrancaChange();
    d.btnSearchClick();
    // The current file is CB051201.rem, and Records counts its two receivables.
    EXPECT_EQ(d.cdsFiles().RecordCount(), 2);
    EXPECT_EQ(d.cdsFiles().FieldByName("Nome").AsString(), "CB051201.rem");
    EXPECT_EQ(d.Records(), 2);
    d.dbgArquivosTitleClick("Nome");  // by name, descending; the current file stays
    EXPECT_EQ(d.cdsFiles().FieldByName("Nome").AsString(), "CB051201.rem");
    d.cdsFiles().First();
    // Descending by name puts ZZ999999.TXT first; the grid then shows that remittance's
    // receivables, which are none of 8 and 9.
    EXPECT_EQ(d.cdsFiles().FieldByName("Nome").AsString(), "ZZ999999.TXT");
    // Its own remittance's rows: none of the other file's receivables.
    for (int id : {8, 9}) EXPECT_FALSE(d.cdsSearch().Locate("ID_DP", {id})) << id;
    // Moving back to CB051201.rem reloads its two rows.
    d.cdsFiles().Next();
    EXPECT_EQ(d.Records(), 2);
    d.dbgArquivosTitleClick("Nome");  // ascending again
    d.cdsFiles().First();
    EXPECT_EQ(d.cdsFiles().FieldByName("Nome").AsString(), "CB051201.rem");
    EXPECT_EQ(d.cdsSearch().FieldByName("SITUACAO").AsString(), "Válida");
    // "cancela" is refused with the prompt; "cancelar" in lower case is accepted, as in the reuse
    // dialog.
    Digitar(d.edConf(), "cancela");
    d.btnOKClick();
    EXPECT_EQ(d.result(), 0);
    Digitar(d.edConf(), "cancelar");
    d.chkAlterarSituacao()->setChecked(true);
    d.ExecutarSituacao = Situacao05;
    d.btnOKClick();
    // The dialog hands back the remittance code and the full path of the file to delete.
    EXPECT_EQ(d.FIDRemessa, 1);
    EXPECT_EQ(d.FArquivoSelecionado, QDir(pasta_.path()).filePath("CB051201.rem"));
    return d.result();
  };
  roteiro_.ResponderSim();
  t.btCancelarClick();
  // The question is the next-to-last message and the result the last; the confirmation prompt from
  // the refused word comes earlier.
  ASSERT_GE(Textos().size(), 2);
  EXPECT_EQ(Textos()[Textos().size() - 2],
            "Cancelar Remessa: Deseja realmente cancelar a remessa selecionada? Isto irá reutilizar "
            "as duplicatas e irá excluir o arquivo selecionado.");
  EXPECT_EQ(Textos().last(),
            "Cancelar Remessa: A remessa 1 foi cancelada: 2 duplicata(s) liberada(s) para uma nova remessa.");
  EXPECT_TRUE(
      Textos().contains("Cancelar Remessa: Digite CANCELAR para confirmar o cancelamento da remessa."));
  // The header is marked "C", the receivables are freed with the chosen situation, and their
  // detail rows are marked "U".
  EXPECT_EQ(Escalar("SELECT SITUACAO_RC FROM REMESSA_COBRANCA WHERE COD_RC = 1"), "C");
  for (int id : {8, 9}) {
    EXPECT_EQ(Dup(id, "REMESSA_DP"), "<null>");
    EXPECT_EQ(Dup(id, "SIT_DP"), "05");
    EXPECT_EQ(Rd(id, "SITUACAO_RD"), "U");
  }
  // Only the selected file is deleted; the ".doc" with the same name stays.
  EXPECT_FALSE(QFile::exists(QDir(pasta_.path()).filePath("CB051201.rem")));
  EXPECT_TRUE(QFile::exists(QDir(pasta_.path()).filePath("CB051201.doc")));
}

// With BANCO_NOSSONUMERO_CC "S" on collection account 1, the remittance shows as having a return
// and cannot be cancelled.
TEST_F(Reutilizacao, RemessaComRetornoNaoPodeSerCancelada) {
  CriarArquivo("CB051201.rem");
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET BANCO_NOSSONUMERO_CC = 'S' WHERE COD_CC = 1");
  TfrmEnvio& t = Tela();
  t.ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
    // OK before any file is chosen is refused.
    EXPECT_EQ(Falha([&] { d.btnOKClick(); }),
              "É necessário selecionar um dos arquivos de remessa para o cancelamento.");
    d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(1));
    d.btnSearchClick();
    EXPECT_EQ(d.cdsSearch().FieldByName("SITUACAO").AsString(), "Possui retorno");
    Digitar(d.edConf(), "CANCELAR");
    EXPECT_EQ(
        Falha([&] { d.btnOKClick(); }),
        "Não é possível cancelar esta remessa pois uma ou mais duplicatas já foram reutilizadas ou possuem "
        "retorno do banco.");
    return d.result();
  };
  // No answer is scripted: the refusal comes before any question, so header and file stay as they
  // were.
  t.btCancelarClick();
  EXPECT_EQ(Escalar("SELECT SITUACAO_RC FROM REMESSA_COBRANCA WHERE COD_RC = 1"), "E");
  EXPECT_TRUE(QFile::exists(QDir(pasta_.path()).filePath("CB051201.rem")));
}

// The branch lists of the reuse and release dialogs name each branch; the
// search takes the codes ticked.
TEST_F(Reutilizacao, FiliaisPeloNome) {
  // Both dialogs are built directly on the data module to test the shared base without the screen.
  TfrmPesquisarDuplicatas reutilizar(Dm());
  TfrmLiberarCancelamentoNF liberar(Dm());
  for (TfrmPesquisaRemessaBase* d : {static_cast<TfrmPesquisaRemessaBase*>(&reutilizar),
                                     static_cast<TfrmPesquisaRemessaBase*>(&liberar)}) {
    QStringList textos;
    // Each item reads "code - name" of a branch.
    for (int i = 0; i < d->cbFilial()->count(); ++i) textos << d->cbFilial()->item(i)->text();
    EXPECT_EQ(textos, (QStringList{"1 - Matriz Comércio Ltda", "2 - Filial Campinas"}));
    d->cbFilial()->item(1)->setCheckState(Qt::Checked);
    // FiliaisMarcadas returns the codes of the checked items only.
    EXPECT_EQ(d->FiliaisMarcadas(), "2");
  }
}

// Releasing a receivable for invoice cancellation clears only its remittance name and leaves its
// bank data and detail row alone.
TEST_F(Reutilizacao, LiberarNotaLimpaSoARemessaDasMarcadas) {
  TfrmEnvio& t = Tela();
  t.ExecutarLiberacao = [&](TfrmLiberarCancelamentoNF& d) {
    // "0009" matches both receivables 8 and 9; only 8 is then ticked.
    d.edtNumDup()->setText("0009");
    d.btnSearchClick();
    EXPECT_EQ(d.cdsSearch().RecordCount(), 2);
    d.cdsSearch().Locate("ID_DP", {8});
    d.cdsSearch().Edit();
    d.cdsSearch().FieldByName("SELEC_DP").SetAsBoolean(true);
    d.cdsSearch().Post();
    // "LIBERA" is refused, and lower-case "liberar" is accepted.
    Digitar(d.edConf(), "LIBERA");
    d.btnOKClick();
    EXPECT_EQ(d.result(), 0);
    Digitar(d.edConf(), "liberar");
    d.btnOKClick();
    return d.result();
  };
  roteiro_.ResponderSim();
  t.btCancNFClick();
  EXPECT_EQ(Textos(),
            (QStringList{"Liberar Cancelamento de Nota Fiscal: Digite LIBERAR para confirmar a liberação das "
                         "notas.",
                         "Liberar Nota: Deseja realmente liberar para cancelamento a nota fiscal "
                         "selecionada? Isto irá limpar o campo Remessa do cadastro das duplicatas."}));
  // Receivable 8 keeps its bank number and account, its detail row stays "E", and receivable 9,
  // unticked, keeps its remittance.
  EXPECT_EQ(Dup(8, "REMESSA_DP"), "<null>");
  EXPECT_EQ(Dup(8, "NUMDUPBANCO_DP"), "12345670000000008");
  EXPECT_EQ(Dup(8, "CONTABANCO_DP"), "BB01");
  EXPECT_EQ(Rd(8, "SITUACAO_RD"), "E");
  EXPECT_EQ(Dup(9, "REMESSA_DP"), "CB051201");
  // The audit row keeps the remittance name that was cleared.
  EXPECT_EQ(Escalar("SELECT VRANT_AU FROM AUDITORIA WHERE CAMPO_AU = 'REMESSA_DP'"), "CB051201");
}

}  // namespace

namespace {

// The magnifiers of the reuse and release dialogs: the client search fills
// the code and the client's name, the remittance search the remittance code.
TEST_F(Reutilizacao, LupasDeClienteERemessa) {
  // One magnifier to try: which dialog, which edit, the expected search title, the key and code to
  // pick, and the texts expected afterwards.
  struct Caso {
    const char* dialogo;
    const char* campo;
    const char* titulo;  // of the search
    const char* chave;
    QVariant codigo;
    const char* texto;
    const char* nome;  // beside the client code
  };
  const Caso casos[] = {
      {"Reutilizar", "beCliente", "Pesquisar clientes", "COD_CL", 2, "2", "Comércio Ação & Cia Ltda"},
      {"Reutilizar", "beRemessa", "Pesquisar Remessa", "COD_RC", 1, "1", ""},
      {"Liberar", "beCliente", "Pesquisar clientes", "COD_CL", 3, "3", "Maria da Graça Müller"},
      {"Liberar", "beRemessa", "Pesquisar Remessa", "COD_RC", 1, "1", ""},
  };
  for (const Caso& c : casos) {
    // A fresh dialog for each case, so no case sees another's filled edits.
    std::unique_ptr<TfrmPesquisaRemessaBase> d;
    if (QString::fromLatin1(c.dialogo) == "Reutilizar")
      d = std::make_unique<TfrmPesquisarDuplicatas>(Dm());
    else
      d = std::make_unique<TfrmLiberarCancelamentoNF>(Dm());
    auto* campo = d->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
    ASSERT_NE(campo, nullptr) << c.campo;
    QString titulo;
    // The magnifier opens the search modally and blocks; the zero-delay timer runs inside that
    // modal loop, drives the search and closes it. If OK left it open, reject ends the loop so the
    // test cannot hang.
    QTimer::singleShot(0, [&] {
      auto* pesquisa = qobject_cast<TfrmPesquisaBase*>(QApplication::activeModalWidget());
      ASSERT_NE(pesquisa, nullptr) << c.dialogo << " " << c.campo;
      titulo = pesquisa->windowTitle();
      pesquisa->btnSearch()->click();
      EXPECT_TRUE(pesquisa->cdsSearch().Locate(QString::fromLatin1(c.chave), {c.codigo}));
      pesquisa->btnOK()->click();
      if (pesquisa->isVisible()) pesquisa->reject();
    });
    // The magnifier is an action named "botaoPesquisa" inside the line edit.
    auto* lupa = campo->findChild<QAction*>(QStringLiteral("botaoPesquisa"));
    ASSERT_NE(lupa, nullptr) << c.dialogo << " " << c.campo;
    lupa->trigger();
    EXPECT_EQ(titulo, QString::fromUtf8(c.titulo)) << c.dialogo << " " << c.campo;
    EXPECT_EQ(campo->text(), QString::fromLatin1(c.texto)) << c.dialogo << " " << c.campo;
    // An empty name means the case has no client label to check.
    if (*c.nome) {
      EXPECT_EQ(d->lblCliente()->text(), QString::fromUtf8(c.nome)) << c.dialogo;
    }
  }
  // No message box was shown during any of the picks.
  EXPECT_TRUE(roteiro_.Mostradas().empty());
}

}  // namespace

namespace {

// A filter date that is not a date is refused by every search of the
// remittance dialogs, naming the field, instead of being left out of it.
TEST_F(Reutilizacao, DatasQueNaoSaoDatasSaoRecusadas) {
  // The remittance search dialog is built on these queries rather than on the data module.
  TConsultasPesquisaPrinc consultas(Dm());
  struct Caso {
    const char* nome;
    // A factory per case, so each dialog gets its own setup before the date is typed.
    std::function<std::unique_ptr<QDialog>()> criar;
    const char* campo;
    const char* rotulo;
  };
  const Caso casos[] = {
      {"reutilizar", [&] { return std::make_unique<TfrmPesquisarDuplicatas>(Dm()); }, "EmissIni",
       "Emissão Inicial"},
      {"liberar", [&] { return std::make_unique<TfrmLiberarCancelamentoNF>(Dm()); }, "VenctoFim",
       "Vencimento Final"},
      {"pesquisa de remessas", [&] { return std::make_unique<TfrmPesquisarRemessas>(consultas); }, "DATA_INI",
       "Data Inicial"},
      {"cancelar remessa",
       [&] {
         // An account is chosen first; otherwise the search would stop at the missing-account
         // message before reaching the date.
         auto d = std::make_unique<TfrmCancelarRemessa>(Dm());
         d->cbContaCobranca()->setCurrentIndex(d->cbContaCobranca()->findData(1));
         return d;
       },
       "DataFim", "Data Final"},
  };
  for (const Caso& c : casos) {
    std::unique_ptr<QDialog> d = c.criar();
    auto* data = d->findChild<TVTDateEdit*>(QString::fromLatin1(c.campo));
    ASSERT_NE(data, nullptr) << c.nome;
    // Eight digits fill the mask as "99/99/9999", the text the message quotes.
    data->setText("99999999");
    const QString falha = Falha([&] {
      // Dialogs on the search base use its button handler; the cancel dialog has its own.
      if (auto* base = qobject_cast<TfrmPesquisaBase*>(d.get()))
        base->btnSearchClick();
      else
        static_cast<TfrmCancelarRemessa*>(d.get())->btnSearchClick();
    });
    EXPECT_EQ(falha, QString("A data \"99/99/9999\" informada em %1 não é uma data válida. Informe a data como "
                             "dd/mm/aaaa ou deixe o campo em branco.")
                         .arg(QString::fromUtf8(c.rotulo)))
        << c.nome;
  }
}

}  // namespace
