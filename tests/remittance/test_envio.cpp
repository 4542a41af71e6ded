// The remittance screen: creation, the account choice and its context, the
// search's refusals, criteria and results, the list of single numbers and the
// reset; on the embedded ERP test database, offscreen.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

#include "accounts/CobreBemX.h"
#include "controls/DFastReport.h"
#include "controls/VTComboEditPesq.h"
#include "controls/uPesquisaPadrao.h"
#include "remittance/uReciboRemessa.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/remittance/EnvioTeste.h"

using namespace envioteste;

namespace {

const QList<int> kRemessaConta1 = {1, 2, 3, 4, 11, 12};


class Envio : public EnvioTeste {};

TEST_F(Envio, CriacaoListaContasAtivasEDatasPadrao) {
  // Account 2 is made inactive before the screen is built, so the account combo must leave it out
  // while still offering account 1.
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET INATIVO_CC = 'S' WHERE COD_CC = 2");
  TfrmEnvio& t = Tela();
  EXPECT_EQ(t.windowTitle(), "Envio");
  EXPECT_EQ(t.cbContaCobranca()->findData(2), -1);  // inactive
  EXPECT_GE(t.cbContaCobranca()->findData(1), 0);
  // No account is chosen when the screen opens: index -1 shows the placeholder, and a search in
  // this state is refused with "É necessário informar uma conta de cobrança."
  EXPECT_EQ(t.cbContaCobranca()->currentIndex(), -1);
  EXPECT_EQ(t.cbContaCobranca()->placeholderText(), "Selecione uma conta de cobrança");
  EXPECT_FALSE(t.EmissIni()->Date().isValid());
  // The emission start opens empty (an invalid QDate), while the due-date range opens from
  // 21/03/2024 to 20/05/2024, which is sixty days.
  EXPECT_EQ(t.VenctoIni()->Date(), QDate(2024, 3, 21));
  EXPECT_EQ(t.VenctoFim()->Date(), QDate(2024, 5, 20));
  EXPECT_EQ(t.cbAlterarSituacao()->currentText(), "Não alterar situação");
  EXPECT_EQ(t.SituacaoAlterar(), "-1");
  EXPECT_EQ(t.status(0)->text(), "Duplicatas: 0");
  EXPECT_EQ(t.pgDupl()->currentIndex(), 0);
  // Non-master windows keep the Debug button hidden. The next tests set janela_.master before
  // Tela() to make it visible.
  EXPECT_FALSE(t.btDebug()->isVisibleTo(&t));
}

// In the main window's page (830 x 468) every button of the screen is
// whole, the master's Debug button too.
TEST_F(Envio, BotoesCabemNaPaginaDaJanelaPrincipal) {
  // Master is set before the screen is built, so the Debug button is among the visible buttons
  // whose geometry is checked.
  janela_.master = true;
  TfrmEnvio& t = Tela();
  t.resize(830, 468);
  t.show();
  // Pending events are processed so the layout has placed the buttons before their positions and
  // sizes are read.
  QApplication::processEvents();
  for (QPushButton* b : t.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (b->isHidden()) continue;
    // mapTo turns each button's origin into screen coordinates. The rectangle must lie wholly
    // inside 830 x 468, and the width must reach the minimum size hint so the caption is not cut.
    const QRect r(b->mapTo(&t, QPoint(0, 0)), b->size());
    EXPECT_TRUE(QRect(0, 0, 830, 468).contains(r)) << b->text().toStdString();
    EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->text().toStdString();
  }
}

TEST_F(Envio, EmpresaKorvatAbreComEmissaoDeOntemEUmAno) {
  // The configured company name changes the defaults. Emission starts on 19/03/2024 and the due
  // range ends one year after its start, running from 21/03/2024 to 21/03/2025.
  inst_.Erp().Exec("UPDATE CONFIG SET NOME_EMPRESA = 'KORVAT'");
  janela_.master = true;
  TfrmEnvio& t = Tela();
  EXPECT_EQ(t.EmissIni()->Date(), QDate(2024, 3, 19));
  EXPECT_EQ(t.VenctoIni()->Date(), QDate(2024, 3, 21));
  EXPECT_EQ(t.VenctoFim()->Date(), QDate(2025, 3, 21));
  EXPECT_TRUE(t.btDebug()->isVisibleTo(&t));
}

TEST_F(Envio, ContaDoMotorBolCarregaAcoesEContexto) {
  // These columns feed the context below. 'S' gives NossoNumeroPeloBanco true, '2' gives
  // IdentificacaoEntrega, BAIXAR_COBRANCA '1' gives BaixaDevolucao 1, and 30 days gives DiasBaixa
  // 30.
  inst_.Erp().Exec(
      "UPDATE CONTAS_COBRANCA SET BANCO_NOSSONUMERO_CC = 'S', IDENTIFIC_ENTREGA_CC = '2', "
      "BAIXAR_COBRANCA = '1', BAIXAR_COBRANCA_DIAS_CC = 30 WHERE COD_CC = 1");
  Escolher(1);
  TfrmEnvio& t = Tela();
  QStringList acoes;
  for (int i = 0; i < t.cbAcoesCobranca()->count(); ++i) acoes << t.cbAcoesCobranca()->itemText(i);
  EXPECT_EQ(acoes, (QStringList{"01 - Remessa", "02 - Pedido de Baixa", "04 - Concessão de Abatimento",
                                "06 - Alteração de Vencimento", "07 - Concessão de Desconto"}));
  // AcaoCobranca is the two-digit code of the selected action, here the first item "01 - Remessa".
  EXPECT_EQ(t.AcaoCobranca(), "01");
  const TContextoContaRemessa& ctx = ContextoContaRemessa();
  EXPECT_EQ(ctx.BancoConta, "001");
  EXPECT_TRUE(ctx.NossoNumeroPeloBanco);
  EXPECT_EQ(ctx.IdentificacaoEntrega, "2");
  EXPECT_EQ(ctx.BaixaDevolucao, 1);
  EXPECT_EQ(ctx.DiasBaixa, 30);
  ASSERT_EQ(ctx.ParametrosConta.size(), 1);
  EXPECT_EQ(ctx.ParametrosConta[0].ParamName, "LOCAL_PAGAMENTO");
  ASSERT_TRUE(t.ContaAtual().has_value());
  EXPECT_EQ(*t.ContaAtual()->COD_CC, 1);
}

TEST_F(Envio, ContaRecusadaNaoMudaNada) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  // A bank the boleto model does not serve.
  t.cbContaCobranca()->setCurrentIndex(t.cbContaCobranca()->findData(6));
  EXPECT_EQ(Falha([&] { t.cbContaCobrancaChange(); }), "Banco não suportado para este tipo de configuração.");
  // A CobreBemX account on a workstation without the component.
  t.cbContaCobranca()->setCurrentIndex(t.cbContaCobranca()->findData(7));
  EXPECT_EQ(Falha([&] { t.cbContaCobrancaChange(); }), MensagemCobreBemXAusente());
  EXPECT_EQ(ContextoContaRemessa().BancoConta, "001");
  EXPECT_EQ(*t.ContaAtual()->COD_CC, 1);
  EXPECT_EQ(t.cbAcoesCobranca()->count(), 5);
}

TEST_F(Envio, ContaCobreBemXDo756TemModalidadeEAcoesDoComponente) {
  // The fake component is given to the screen before account 7 is chosen, so the account's agency
  // and current-account numbers are written onto it.
  TCobreBemXFalso componente;
  Tela().SetCobreBemX(&componente);
  // The "99" set in advance shows that choosing account 7 overwrites the modality with "45" from
  // the account.
  ContextoContaRemessa().Modalidade756 = QStringLiteral("99");
  Escolher(7);
  EXPECT_EQ(ContextoContaRemessa().Modalidade756, "45");
  EXPECT_EQ(componente.CodigoAgencia, "0057");
  EXPECT_EQ(componente.NumeroContaCorrente, "12345");
  EXPECT_EQ(Tela().cbAcoesCobranca()->itemText(0), "01 - Remessa");
  EXPECT_EQ(Tela().cbAcoesCobranca()->itemText(1), "02 - Baixa");

  // With OUTRODADOCONFIGURACAO1_CC null, the screen is rebuilt and the modality comes out as two
  // spaces instead of "45".
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET OUTRODADOCONFIGURACAO1_CC = NULL WHERE COD_CC = 7");
  tela_.reset();
  Tela().SetCobreBemX(&componente);
  Escolher(7);
  EXPECT_EQ(ContextoContaRemessa().Modalidade756, "  ");
  // Other banks keep the value.
  Escolher(1);
  EXPECT_EQ(ContextoContaRemessa().Modalidade756, "  ");
}

TEST_F(Envio, ParametrosDaContaAparadosEComparadosExatamente) {
  struct Caso {
    const char* nome;
    const char* valor;
    bool abatimento;
    bool email;
  };
  // The name and the value are trimmed, so " PreencherAbatRemessa " with " S " turns abatement on.
  // The comparison is otherwise exact: lowercase "s" leaves it off, and "BancoEnviaEmail" sets
  // only the e-mail flag.
  const Caso casos[] = {
      {" PreencherAbatRemessa ", " S ", true, false},
      {"PreencherAbatRemessa", "s", false, false},
      {"BancoEnviaEmail", "S", false, true},
  };
  for (const Caso& c : casos) {
    // Account 3's parameters are deleted before each case, so only the case's own row is read when
    // the account is chosen.
    inst_.Erp().Exec("DELETE FROM CONTAS_COBRANCA_PARAMETROS WHERE CONTA_COBRANCA_CP = 3");
    inst_.Erp().Exec(
        QStringLiteral("INSERT INTO CONTAS_COBRANCA_PARAMETROS VALUES (GEN_ID(CONTAS_COBRANCA_PARAMETROS, "
                       "1), 3, '%1', '%2')")
            .arg(QString::fromLatin1(c.nome), QString::fromLatin1(c.valor)));
    Escolher(3);
    EXPECT_EQ(Tela().PreencherAbatimentoRemessa(), c.abatimento) << c.nome << c.valor;
    EXPECT_EQ(Tela().FAbatimento, c.abatimento) << c.nome << c.valor;
    EXPECT_EQ(Tela().FBancoEnviaEmail, c.email) << c.nome << c.valor;
  }
}

TEST_F(Envio, RecusasDaPesquisa) {
  TfrmEnvio& t = Tela();
  // The refusals come in order: no account, then account 8 with no linked branch, then account 9
  // with a blank holder inscription, then no action.
  EXPECT_EQ(Falha([&] { t.btPesquisarClick(); }), "É necessário informar uma conta de cobrança.");
  Escolher(8);
  EXPECT_EQ(Falha([&] { t.btPesquisarClick(); }), "A conta selecionada não possui filiais vinculadas.");
  Escolher(9);
  EXPECT_EQ(
      Falha([&] { t.btPesquisarClick(); }),
      "O campo de Inscrição do Titular no Cadastro de Contas do Orbel está em branco. É necessário preencher "
      "esta informação para enviar a remessa.");
  Escolher(1);
  t.cbAcoesCobranca()->setCurrentIndex(-1);
  EXPECT_EQ(Falha([&] { t.btPesquisarClick(); }), "É necessário informar uma ação de cobrança.");
  t.cbAcoesCobranca()->setCurrentIndex(0);
  // In Enter mode the search query fails. The user gets the generic support message and the grid
  // stays closed.
  Dm().SetEnterModo(true);
  EXPECT_EQ(
      Falha([&] { t.btPesquisarClick(); }),
      "Falha ao pesquisar as duplicatas. Se o problema persistir entre em contato com o suporte técnico.");
  EXPECT_FALSE(t.cdsListarDuplicatas().Active());
}

// What the search button tells: nothing found, or a filter date that is not
// a date (refused, the grid left closed); and "Exportar" after a search that
// found nothing says there is nothing to export.
TEST_F(Envio, AvisosDaPesquisaEDaExportacao) {
  // %1 is the date as typed, shown as dd/mm/aaaa: "99999999" becomes "99/99/9999" and "31022024"
  // becomes "31/02/2024". %2 is the field's label.
  const QString invalida = QStringLiteral(
      "A data \"%1\" informada em %2 não é uma data válida. Informe a data como dd/mm/aaaa ou deixe o campo "
      "em branco.");
  struct Caso {
    const char* nome;
    std::function<void(TfrmEnvio&)> preparar;
    TTipoMensagem tipo;
    QString texto;
  };
  const Caso casos[] = {
      {"emissão 99999999", [](TfrmEnvio& t) { t.EmissIni()->setText("99999999"); }, TTipoMensagem::Erro,
       invalida.arg("99/99/9999", "Emissão Inicial")},
      {"vencimento 31/02", [](TfrmEnvio& t) { t.VenctoFim()->setText("31022024"); }, TTipoMensagem::Erro,
       invalida.arg("31/02/2024", "Vencimento Final")},
      {"cliente sem duplicatas", [](TfrmEnvio& t) { t.edpCliente()->setText("999"); },
       TTipoMensagem::Informacao, "Nenhuma duplicata foi encontrada para os filtros informados."},
  };
  for (const Caso& c : casos) {
    // Each case starts on a fresh screen with account 1. The messages are cleared after preparing,
    // so exactly the one message from the search is counted.
    tela_.reset();
    Escolher(1);
    TfrmEnvio& t = Tela();
    c.preparar(t);
    roteiro_.Limpar();
    t.btPesquisar()->click();
    ASSERT_EQ(roteiro_.Mostradas().size(), 1u) << c.nome;
    EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, c.tipo) << c.nome;
    EXPECT_EQ(roteiro_.Mostradas()[0].Texto, c.texto) << c.nome;
    if (c.tipo == TTipoMensagem::Erro) {
      EXPECT_FALSE(t.cdsListarDuplicatas().Active()) << c.nome;
    }
  }
  // The last search found nothing.
  roteiro_.Limpar();
  // The loop ended on the case filtered by client 999, so the grid is empty and the export button
  // reports that there is nothing to export.
  Tela().btExportar()->click();
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto,
            "A pesquisa não encontrou nenhuma duplicata: não há duplicatas para exportar. Altere os filtros e "
            "pesquise novamente.");
  // A search that finds rows says nothing.
  Tela().edpCliente()->clear();
  roteiro_.Limpar();
  // With the client filter cleared, a search that finds rows shows no message and returns the six
  // receivables of account 1.
  Tela().btPesquisar()->click();
  EXPECT_TRUE(roteiro_.Mostradas().empty());
  EXPECT_EQ(Ids(), kRemessaConta1);
}

TEST_F(Envio, DatasMinimasDoVencimento) {
  const QString mais1 =
      QStringLiteral("A data mínima do campo Vencimento Inicial deve ser a data atual + 1.");
  const QString atual = QStringLiteral("A data mínima do campo Vencimento Inicial deve ser a data atual.");
  struct Caso {
    int conta;
    int acao;
    bool master;
    QDate ini;
    QString erro;
  };
  // The cases take 20/03/2024 as today. Account 3 needs a due start of at least tomorrow, account
  // 4 accepts today but not yesterday, and a master user or action index 1 skips the minimum.
  const QDate hoje(2024, 3, 20);
  const Caso casos[] = {
      {3, 0, false, hoje, mais1},              // 341 today
      {3, 0, false, hoje.addDays(1), {}},      // 341 tomorrow
      {4, 0, false, hoje, {}},                 // 756 today
      {4, 0, false, hoje.addDays(-1), atual},  // 756 yesterday
      {3, 0, true, hoje, {}},                  // master user
      {3, 1, false, hoje, {}},                 // another action
  };
  for (const Caso& c : casos) {
    janela_.master = c.master;
    tela_.reset();
    Escolher(c.conta);
    Tela().cbAcoesCobranca()->setCurrentIndex(c.acao);
    Tela().VenctoIni()->SetDate(c.ini);
    EXPECT_EQ(Falha([&] { Tela().btPesquisarClick(); }), c.erro) << c.conta << " " << c.acao;
  }
  // The screen from the last case is reused (account 3, action index 1, not master), so only the
  // order check can fail: a start of 02/04 after an end of 01/04 is refused.
  Tela().VenctoIni()->SetDate(QDate(2024, 4, 2));
  Tela().VenctoFim()->SetDate(QDate(2024, 4, 1));
  EXPECT_EQ(Falha([&] { Tela().btPesquisarClick(); }),
            "A data de Vencimento Final não pode ser inferior a data de Vencimento Inicial");
}

TEST_F(Envio, PesquisaDaRemessaEDoPedidoDeBaixa) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  t.btPesquisarClick();
  EXPECT_EQ(Ids(), kRemessaConta1);
  EXPECT_EQ(t.status(0)->text(), "Duplicatas: 6");
  // Values of the search travel bound: the statement has no date or account.
  const QString enviado = t.cdsListarDuplicatas().InternalQuery().StatementText();
  EXPECT_FALSE(enviado.contains("BB01"));
  EXPECT_FALSE(enviado.contains("21.03.2024"));
  EXPECT_TRUE(t.cdsListarDuplicatas().preparedSQL().contains("VENCTO_DP >='21.03.2024'"));
  EXPECT_TRUE(t.cdsListarDuplicatas().preparedSQL().contains("FILIAL_DP IN (1,2)"));

  // Write-off request: sent receivables of the account, any due date.
  t.cbAcoesCobranca()->setCurrentIndex(1);
  t.VenctoIni()->SetDate(QDate(2024, 3, 1));
  t.cbAcoesCobrancaChange();
  EXPECT_EQ(Ids(), (QList<int>{8, 9}));
  EXPECT_TRUE(t.cdsListarDuplicatas().Criterion("STATUS_PEDIDO_BAIXA")->Enabled());
  EXPECT_FALSE(t.cdsListarDuplicatas().Criterion("STATUS")->Enabled());

  // Defaults of the account on every row.
  TVTClientDataSet& ds = t.cdsListarDuplicatas();
  // Locate positions the dataset on receivable 8, so the FieldByName reads below take that row's
  // account defaults.
  ASSERT_TRUE(ds.Locate("ID_DP", {8}));
  EXPECT_EQ(ds.FieldByName("MULTA_CC").AsMoney(), bol::Money::FromUnits(2));
  EXPECT_EQ(ds.FieldByName("BAIXAR_COBRANCA").AsString(), "<<Não informado>>");
  EXPECT_EQ(ds.FieldByName("INSTRUCAO_COBRANCA").AsString(), "Não receber após 30 dias do vencimento.");
  EXPECT_EQ(ds.FieldByName("TIPO_SACADOR_AVALISTA").AsString(), "Isento/Não Informado");
}

// Each action's search: a cancelled receivable (9) only for the write-off
// request; a remittance row rejected by the bank ("R", receivable 8 after
// the first pass) for none of the changes.
TEST_F(Envio, PesquisaDeCadaAcao) {
  // Receivable 9 is cancelled. Only the write-off request (index 1) still lists it; actions 2 to 4
  // ("04", "06", "07") list only receivable 8.
  inst_.Erp().Exec("UPDATE DUPLICATAS SET STATUS_DP = 'C' WHERE ID_DP = 9");
  Escolher(1);
  TfrmEnvio& t = Tela();
  struct Caso {
    int acao;
    QList<int> ids;
  };
  const Caso casos[] = {{1, {8, 9}}, {2, {8}}, {3, {8}}, {4, {8}}};
  for (const Caso& c : casos) {
    t.cbAcoesCobranca()->setCurrentIndex(c.acao);
    t.VenctoIni()->SetDate(QDate(2024, 3, 1));
    t.btPesquisarClick();
    EXPECT_EQ(Ids(), c.ids) << t.AcaoTexto().toStdString();
  }
  // Once receivable 8's remittance row is marked 'R', it drops out of both the write-off request
  // and the abatement search, leaving {9} and an empty list.
  inst_.Erp().Exec("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'R' WHERE DUPLICATA_RD = 8");
  for (int acao : {1, 2}) {
    t.cbAcoesCobranca()->setCurrentIndex(acao);
    t.btPesquisarClick();
    EXPECT_EQ(Ids(), acao == 1 ? QList<int>{9} : QList<int>{}) << acao;
  }
}

TEST_F(Envio, FiltrosApenasExceto) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  struct Caso {
    QComboBox* apEx;
    QLineEdit* edit;
    int indice;
    const char* texto;
    QList<int> ids;
    const char* sql;
  };
  // Index 0 means "only" and index 1 means "except". Client and situation codes are quoted while
  // representatives are not, and excluding a situation also keeps rows whose SIT_DP is null.
  const Caso casos[] = {
      {t.cobApExCliente(), t.edpCliente(), 1, "1, 4", {3, 4}, "CLIENTE_DP not in ('1', '4')"},
      {t.cobApExCliente(), t.edpCliente(), 0, "2", {3, 4}, "CLIENTE_DP in ('2')"},
      {t.cobApExRepres(), t.edpRepres(), 0, "1", {1, 2, 3, 4, 11, 12}, "REPRES_DP in (1)"},
      {t.cobApExSituacao(), t.edpSituacao(), 1, "01", {}, "((SIT_DP not in ('01')) or (SIT_DP is null))"},
      {t.cobApExGrEcon(), t.edpGrEcon(), 0, "001", {1, 2, 3, 4, 11, 12}, "GRUPO_CL in ('001')"},
  };
  // After the reset the due dates run to 20/05, as when the screen opened.
  for (const Caso& c : casos) {
    // Limpar clears the account, so Escolher(1) is needed before each search. Clearing the edit
    // afterwards keeps one case's filter from leaking into the next.
    t.btLimparClick();
    Escolher(1);
    c.apEx->setCurrentIndex(c.indice);
    c.edit->setText(QString::fromLatin1(c.texto));
    t.btPesquisarClick();
    EXPECT_EQ(Ids(), c.ids) << c.sql;
    EXPECT_TRUE(t.cdsListarDuplicatas().preparedSQL().contains(QString::fromLatin1(c.sql))) << c.sql;
    c.edit->clear();
  }
  // The representative list carries SQL text: only whole numbers pass.
  t.edpRepres()->setText("1) OR (1=1");
  EXPECT_FALSE(Falha([&] { t.btPesquisarClick(); }).isEmpty());
  EXPECT_FALSE(t.cdsListarDuplicatas().Active());
}

TEST_F(Envio, ListaDeNumerosAvulsos) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  // "101" is padded to "000101", and the padded duplicate and the empty text add nothing. The edit
  // is emptied after each add.
  t.edtDupl()->setText("101");
  t.AdicionarDuplicataLista();
  t.edtDupl()->setText("000101");
  t.AdicionarDuplicataLista();
  t.edtDupl()->setText("");
  t.AdicionarDuplicataLista();
  ASSERT_EQ(t.lstDupl()->count(), 1);
  EXPECT_EQ(t.lstDupl()->item(0)->text(), "000101");
  EXPECT_TRUE(t.edtDupl()->text().isEmpty());
  t.edtDupl()->setText("107");
  t.AdicionarDuplicataLista();
  // ListaDuplicatas quotes every number and joins them with ", ". The list is used by the search
  // only while page 1 of pgDupl is current.
  EXPECT_EQ(t.ListaDuplicatas(), "'000101', '000107'");
  t.pgDupl()->setCurrentIndex(1);
  t.btPesquisarClick();
  EXPECT_EQ(Ids(), (QList<int>{1, 2, 11}));
  EXPECT_TRUE(t.cdsListarDuplicatas().preparedSQL().contains("NUM_DP in ('000101', '000107')"));

  // Removing with no current row gives "Clique no item..."; removing again once the list is empty
  // gives "Não existe nenhum item...". Textos holds just those two messages.
  t.lstDupl()->clearSelection();
  t.lstDupl()->setCurrentRow(-1);
  t.btnRemClick();
  t.lstDupl()->setCurrentRow(0);
  t.btnRemClick();
  EXPECT_EQ(t.ListaDuplicatas(), "'000107'");
  t.lstDupl()->setCurrentRow(0);
  t.btnRemClick();
  t.btnRemClick();
  EXPECT_EQ(Textos(), (QStringList{"Informação: Clique no item que deseja excluir!",
                                   "Informação: Não existe nenhum item para ser excluído!"}));
}

TEST_F(Envio, MarcasSobrevivemANovaPesquisaEATrocaDeContaAsDescarta) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  t.btPesquisarClick();
  // Receivables 1 and 3 are ticked. The new search filtered by client 1 keeps the mark on 1 and
  // drops 3, so the total is 1.500,75 (150075 cents).
  Marcar(1);
  Marcar(3);
  EXPECT_EQ(t.FSelecionados, 2);
  t.edpCliente()->setText("1");
  t.btPesquisarClick();  // finds 1, 2 and 12 again; 3 is gone
  EXPECT_EQ(Ids(), (QList<int>{1, 2, 12}));
  EXPECT_EQ(t.FSelecionados, 1);
  EXPECT_EQ(t.FTotal, bol::Money::FromCents(150075));
  EXPECT_EQ(t.status(1)->text(), "Selecionadas: 1");
  EXPECT_EQ(t.status(2)->text(), "Valor: R$ 1.500,75");
  // Choosing another account closes the grid and with it the marks.
  Escolher(2);
  EXPECT_FALSE(t.cdsListarDuplicatas().Active());
}

TEST_F(Envio, LimparRepoeDatasEFechaAGrade) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  t.btPesquisarClick();
  t.edtDupl()->setText("1");
  t.AdicionarDuplicataLista();
  t.cobApExCliente()->setCurrentIndex(1);
  t.edpCliente()->setText("9");
  t.EmissIni()->SetDate(QDate(2024, 1, 1));
  // Limpar closes the grid, restores the opening dates and clears the filter text, the account and
  // the action. It keeps the "except" choice and the list of single numbers.
  t.btLimparClick();
  EXPECT_FALSE(t.cdsListarDuplicatas().Active());
  EXPECT_FALSE(t.EmissIni()->Date().isValid());
  // The dates the screen opened with: a narrower range would hide
  // receivables the first search showed.
  EXPECT_EQ(t.VenctoIni()->Date(), QDate(2024, 3, 21));
  EXPECT_EQ(t.VenctoFim()->Date(), QDate(2024, 5, 20));
  EXPECT_TRUE(t.edpCliente()->text().isEmpty());
  EXPECT_EQ(t.cobApExCliente()->currentIndex(), 1);
  EXPECT_EQ(t.lstDupl()->count(), 1);
  EXPECT_EQ(t.cbContaCobranca()->currentIndex(), -1);
  EXPECT_EQ(t.cbAcoesCobranca()->currentIndex(), -1);
  // With the account cleared, the next search is refused again.
  EXPECT_EQ(Falha([&] { t.btPesquisarClick(); }), "É necessário informar uma conta de cobrança.");
}

TEST_F(Envio, SqlDoDebugGravadoNoArquivoEscolhido) {
  janela_.master = true;
  Escolher(1);
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("pesquisa.SQL");
  // EscolherArquivoSQL is replaced so no dialog opens. With Debug checked, the search writes its
  // preparedSQL to the returned file as UTF-8.
  Tela().EscolherArquivoSQL = [&] { return arquivo; };
  Tela().btDebug()->setChecked(true);
  Tela().btPesquisarClick();
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), Tela().cdsListarDuplicatas().preparedSQL());
}

TEST_F(Envio, AbatimentoSomadoForaDaRemessaESubstituidoNela) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  struct Caso {
    int acao;
    bool acrescentar;
    const char* esperado;
  };
  // ABATIMENTO_DP is reset to 10 before each case. Under "04 - Concessão de Abatimento" with
  // acrescentar, 10 + 5 gives 15. Under the remittance action, or without acrescentar, the value
  // is replaced by 5.
  const Caso casos[] = {{2, true, "15"}, {0, true, "5"}, {2, false, "5"}};
  for (const Caso& c : casos) {
    inst_.Erp().Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 10 WHERE ID_DP = 12");
    t.cbAcoesCobranca()->setCurrentIndex(c.acao);
    t.AtualizarAbatimento(12, c.acrescentar, bol::Money::FromUnits(5));
    EXPECT_EQ(Escalar("SELECT CAST(ABATIMENTO_DP AS INTEGER) FROM DUPLICATAS WHERE ID_DP = 12"), c.esperado)
        << c.acao << c.acrescentar;
  }
}

TEST_F(Envio, ContextoDaExportacao) {
  Escolher(1);
  TfrmEnvio& t = Tela();
  // Index 2 is "04 - Concessão de Abatimento", so the context reports Abatimento true and Desconto
  // false. The situation is picked by its data, "05".
  t.cbAcoesCobranca()->setCurrentIndex(2);
  t.AtualizarColunas();
  t.cbAlterarSituacao()->setCurrentIndex(t.cbAlterarSituacao()->findData("05"));
  const TContextoRemessa c = t.ContextoExportacao();
  ASSERT_TRUE(c.Conta.has_value());
  EXPECT_EQ(*c.Conta->COD_CC, 1);
  EXPECT_EQ(c.Acao, "04 - Concessão de Abatimento");
  EXPECT_EQ(c.AcaoCobranca(), "04");
  EXPECT_EQ(c.SituacaoEscolhida, "05");
  EXPECT_TRUE(c.Abatimento);
  EXPECT_FALSE(c.Desconto);
  EXPECT_EQ(c.BancoConta, "001");
  EXPECT_EQ(c.Usuario, "TESTE");
  EXPECT_EQ(c.ParametrosConta.size(), 1);
}

// The export button end to end: Bradesco CNAB 400 through the boleto model,
// the receipt after the commit, the account read again and the search
// repeated without the exported receivable.
TEST_F(Envio, ExportarGeraArquivoReciboEPesquisaDeNovo) {
  // A short folder is used because the test schema keeps CONTA.REMESSA_CO to 30 characters.
  // COBRANCA_DATA points inside this folder, and BRD01 writes there starting from sequence 7.
  QTemporaryDir pasta(QStringLiteral("/tmp/rem-XXXXXX"));
  testprinc::TVariavelAmbiente dados("COBRANCA_DATA", pasta.filePath("dados"));
  inst_.Erp().Exec(
      QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1', NO_REM_COB_CO = 7 WHERE COD_CO = 'BRD01'")
          .arg(pasta.path()));
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE COD_CC = 2");
  {
    QSqlQuery q(inst_.Erp().Connect());
    // A receipt model bound to this screen is stored as report 50, so the receipt can be printed
    // after the commit.
    q.prepare(
        "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, "
        "SISTEMA_RP) VALUES (50, 'Recibo', 'ReciboRemessa.json', ?, 'Tessaly_frmEnvio', 1, 6)");
    q.addBindValue(recibo::ModeloRecibo());
    ASSERT_TRUE(q.exec());
  }
  Escolher(2);
  TfrmEnvio& t = Tela();
  ReportUiMuda ui;
  t.SetReportUi(&ui);
  t.SetPastaRelatorios(pasta.filePath("relatorios"));
  t.btPesquisarClick();
  EXPECT_EQ(Ids(), (QList<int>{1, 2, 3, 11}));
  Marcar(3);
  t.btExportarClick();
  // Exactly one .rem file is written, named after receivable 3's REMESSA_DP. REMESSA_COBRANCA goes
  // from the fixture's one row to two, and the PDF receipt carries the file's name.
  const QStringList arquivos = QDir(pasta.path()).entryList({"*.rem"}, QDir::Files);
  ASSERT_EQ(arquivos.size(), 1);
  EXPECT_EQ(Escalar("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 3") + ".rem", arquivos[0]);
  EXPECT_EQ(Escalar("SELECT COUNT(*) FROM REMESSA_COBRANCA"), "2");
  EXPECT_TRUE(QFile::exists(QDir(t.PastaRecibos()).filePath(arquivos[0] + ".pdf")));
  // The search is repeated without receivable 3, the marks are cleared and the account is read
  // again, so NO_REM_COB_CO has moved from 7 to 8.
  EXPECT_EQ(Ids(), (QList<int>{1, 2, 11}));
  EXPECT_EQ(t.FSelecionados, 0);
  EXPECT_TRUE(t.isEnabled());
  EXPECT_EQ(t.ContaAtual()->NO_REM_COB_CO, 8);

  // In the Enter mode the export refuses; the controls come back.
  Dm().SetEnterModo(true);
  // In Enter mode the export is refused with a message, and the screen is enabled again
  // afterwards.
  EXPECT_FALSE(Falha([&] { t.btExportarClick(); }).isEmpty());
  EXPECT_TRUE(t.isEnabled());
}

}  // namespace
