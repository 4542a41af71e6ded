#pragma once
// The remittance screen exporting, cancelling, reusing and releasing as the
// user runs it, on the embedded ERP test database, with the helpers that
// stand for another window or another station meanwhile.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>

#include "data/FbConnection.h"
#include "remittance/ExportacaoRemessa.h"
#include "remittance/uReciboRemessa.h"
#include "remittance/uReutilizacaoRemessa.h"
#include "tests/data/TestPrinc.h"
#include "tests/remittance/EnvioTeste.h"

namespace envioteste {

// The Bradesco account (2, CNAB 400 on BRD01, initials CB) exports into a
// folder of the test; the clock says 20 March, so sequence 7 is CB200307.
class ExportacaoTela : public EnvioTeste {
 public:
  ExportacaoTela() {
    dados_ = std::make_unique<testprinc::TVariavelAmbiente>("COBRANCA_DATA", pasta_.filePath("dados"));
    QDir().mkpath(Pasta());
    auto& erp = inst_.Erp();
    erp.Exec(QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1', NO_REM_COB_CO = 7 WHERE COD_CO = 'BRD01'")
                 .arg(Pasta()));
    erp.Exec("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE COD_CC = 2");
    QSqlQuery q(erp.Connect());
    q.prepare(
        "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, "
        "SISTEMA_RP) VALUES (50, 'Recibo', 'ReciboRemessa.json', ?, 'Tessaly_frmEnvio', 1, 6)");
    q.addBindValue(recibo::ModeloRecibo());
    EXPECT_TRUE(q.exec());
  }

  testprinc::TInstalacao& Instalacao() { return inst_; }
  using EnvioTeste::Conta;
  using EnvioTeste::Dm;
  using EnvioTeste::Escalar;
  using EnvioTeste::Escolher;
  using EnvioTeste::Ids;
  using EnvioTeste::Marcar;
  using EnvioTeste::roteiro_;
  using EnvioTeste::Tela;
  using EnvioTeste::Textos;

  QString Pasta() const { return pasta_.filePath("remessas"); }
  QStringList Arquivos() const { return QDir(Pasta()).entryList(QDir::Files, QDir::Name); }
  QByteArray Conteudo(const QString& nome) const {
    QFile f(QDir(Pasta()).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int Contar(const QString& sql) { return Escalar(sql).toInt(); }

  // Searches the chosen account and ticks every row of these receivables
  // (a receivable listed twice gets both rows ticked).
  void Pesquisar(int conta, const QList<int>& marcar) {
    TfrmEnvio& t = Tela();
    t.SetReportUi(&ui_);
    t.SetPastaRelatorios(pasta_.filePath("relatorios"));
    Escolher(conta);
    t.btPesquisarClick();
    TVTClientDataSet& ds = t.cdsListarDuplicatas();
    for (int i = 1; i <= ds.RecordCount(); ++i) {
      ds.SetRecNo(i);
      if (!marcar.contains(ds.FieldByName("ID_DP").AsInteger())) continue;
      ds.Edit();
      ds.FieldByName("SELEC").SetAsBoolean(true);
      ds.Post();
    }
  }
  // The export button; the text of its refusal, empty when none.
  QString Exportar() {
    return Falha([&] { Tela().btExportarClick(); });
  }

  // Another window of the program on the same connection: it chooses the
  // account, searches, ticks these receivables and exports.
  QString ExportarEmOutraJanela(int conta, const QList<int>& marcar) {
    TfrmEnvio outra(Dm(), janela_);
    outra.SetReportUi(&ui_);
    outra.SetPastaRelatorios(pasta_.filePath("relatorios"));
    outra.cbContaCobranca()->setCurrentIndex(outra.cbContaCobranca()->findData(conta));
    outra.cbContaCobrancaChange();
    outra.btPesquisarClick();
    TVTClientDataSet& ds = outra.cdsListarDuplicatas();
    for (int id : marcar) {
      EXPECT_TRUE(ds.Locate("ID_DP", {id}));
      ds.Edit();
      ds.FieldByName("SELEC").SetAsBoolean(true);
      ds.Post();
    }
    return Falha([&] { outra.btExportarClick(); });
  }

  // The search and export of the screen's engine with the workstation lost
  // right after the commit: the file stays under its pending name.
  void ExportarEPerderAEstacao(int conta, const QList<int>& marcar) {
    Pesquisar(conta, marcar);
    TExportacaoRemessa exportacao(Dm().sqlCon().Database(), Tela().Boleto(), nullptr);
    exportacao.AposEtapa = [](const QString& etapa) {
      if (etapa == QLatin1String("CommitTransaction")) throw std::runtime_error("estação desligada");
    };
    EXPECT_EQ(Falha([&] { exportacao.Exportar(Tela().ContextoExportacao(), Tela().cdsListarDuplicatas()); }),
              "estação desligada");
  }

  // The reuse (or release) dialog on the file `remessa`, every row ticked
  // and the word typed; `enquantoAberto` runs after its OK, before the
  // screen writes.
  template <class Dialogo>
  static int ConfirmarArquivo(Dialogo& d, const QString& remessa, const char* palavra,
                              const std::function<void()>& enquantoAberto) {
    d.edtArqRem()->setText(remessa);
    d.btnSearchClick();
    d.btTodosClick();
    d.edConf()->setText(QString::fromLatin1(palavra));
    d.btnOKClick();
    enquantoAberto();
    return d.result();
  }

  // The reuse dialog on the file `remessa`. The refusal, empty when none.
  QString Reutilizar(const QString& remessa, const std::function<void()>& enquantoAberto) {
    Tela().ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas& d) {
      return ConfirmarArquivo(d, remessa, "REUTILIZAR", enquantoAberto);
    };
    roteiro_.ResponderSim();
    return Falha([&] { Tela().btReutilizarClick(); });
  }

  // The cancel dialog on the account's newest file, likewise.
  QString Cancelar(int conta, const std::function<void()>& enquantoAberto) {
    Tela().ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
      d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(conta));
      d.cbContaCobrancaChange();
      d.btnSearchClick();
      avisoDoDialogo_ = d.lblOutraRemessa()->text();
      d.edConf()->setText("CANCELAR");
      d.btnOKClick();
      enquantoAberto();
      return d.result();
    };
    roteiro_.ResponderSim();
    return Falha([&] { Tela().btCancelarClick(); });
  }

  // The release dialog on the file `remessa`, likewise.
  QString Liberar(const QString& remessa, const std::function<void()>& enquantoAberto) {
    Tela().ExecutarLiberacao = [&](TfrmLiberarCancelamentoNF& d) {
      return ConfirmarArquivo(d, remessa, "LIBERAR", enquantoAberto);
    };
    roteiro_.ResponderSim();
    return Falha([&] { Tela().btCancNFClick(); });
  }

  // Another station's export through the screen's engine, stopped where
  // `etapa` of its step log is done: `acao` runs there.
  QString ExportarParandoEm(const QString& etapa, const std::function<void()>& acao) {
    TExportacaoRemessa exportacao(Dm().sqlCon().Database(), Tela().Boleto(), nullptr);
    exportacao.AposEtapa = [&](const QString& e) {
      if (e == etapa) acao();
    };
    return Falha([&] { exportacao.Exportar(Tela().ContextoExportacao(), Tela().cdsListarDuplicatas()); });
  }

  // The remittance screen closed and opened again.
  void ReabrirTela() {
    tela_.reset();
    Tela();
  }

  // Receivables a search lists for the chosen action ("06 - Alteração de
  // Vencimento", say), ticked.
  void PesquisarAcao(int conta, const QString& acao, const QList<int>& marcar) {
    Escolher(conta);
    QComboBox* acoes = Tela().cbAcoesCobranca();
    acoes->setCurrentIndex(acoes->findText(acao));
    Tela().SetReportUi(&ui_);
    Tela().SetPastaRelatorios(pasta_.filePath("relatorios"));
    Tela().btPesquisarClick();
    for (int id : marcar) Marcar(id);
  }

  QString COD_RC(const QString& remessa, int conta) {
    return Escalar(QStringLiteral("SELECT MAX(COD_RC) FROM REMESSA_COBRANCA WHERE REMESSA_RC = '%1' AND "
                                  "CONTA_COBRANCA_RC = %2")
                       .arg(remessa)
                       .arg(conta));
  }

  QString avisoDoDialogo_;

  // What another station's reuse writes, from the receivable as it stands.
  void ReutilizarEmOutraEstacao(int id) {
    QSqlQuery q(Instalacao().Erp().Connect());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT D.NUMDUPBANCO_DP, D.REMESSA_DP, D.TPCOBRANCA_DP, R.SITUACAO_RD, "
                                      "R.REMESSA_COBRANCA_RD FROM DUPLICATAS D JOIN REMESSA_COBRANCA_DUPL R ON "
                                      "R.DUPLICATA_RD = D.ID_DP WHERE D.ID_DP = %1 AND R.SITUACAO_RD <> 'U'")
                           .arg(id)) &&
                q.next());
    TReutilizacao r;
    r.ID = id;
    r.NossoNumero = q.value(0).toString();
    r.ArqRemessa = q.value(1).toString();
    r.TpCobranca = q.value(2).toString();
    r.Situacao = q.value(3).toString().trimmed();
    r.RemessaCobranca = q.value(4).toInt();
    TTransactionScope transacao(Dm().sqlCon().Database());
    Dm().Reutilizar(r);
    transacao.Commit();
  }

 protected:
  QTemporaryDir pasta_{QStringLiteral("/tmp/rem-XXXXXX")};
  std::unique_ptr<testprinc::TVariavelAmbiente> dados_;
  ReportUiMuda ui_;
};

}  // namespace envioteste
