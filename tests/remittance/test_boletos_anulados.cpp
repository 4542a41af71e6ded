// A boleto that a cancel or a reuse voids is no longer counted as sent nor
// printed. Through the remittance and boleto screens on the embedded ERP
// database: receivables exported, their boletos mailed (to a mail server of
// the test) and printed, the remittance cancelled, or the receivables
// reused, and exported again: the boleto screen's "Enviado: Não" and
// "Impresso: Não" list the new boletos, and the change log keeps when the
// void ones were sent and printed.
#include <QComboBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "issuing/uBolBoletoFCFR.h"
#include "issuing/uBoletos.h"
#include "issuing/uBoletosEmail.h"
#include "tests/net/NetTestSupport.h"
#include "tests/remittance/ExportacaoTela.h"

using namespace envioteste;

namespace {

class UiImpressao : public TBolBoletoFCFRUi {
 public:
  bool Imprimir(const report::TPreparedReport&, const TBolImpressaoPedido&) override { return true; }
  void Visualizar(const report::TPreparedReport&, const QString&, const QString&) override {}
  std::optional<QString> EscolherArquivo(const QString& s, const QString&) override { return s; }
};

class BoletosAnulados : public ExportacaoTela {
 public:
  BoletosAnulados() : servidor_(dir_.Path()) {
    auto& erp = Instalacao().Erp();
    erp.Exec(
        "UPDATE CONTAS_COBRANCA SET TIPO_COBRANCA_CC = 'DM', BLOQUEAR_SEGUNDAVIA = 'N', "
        "ORDEM_NOME_ARQ_PDF_CC = "
        "'N', CLIENTE_NOME_ARQ_PDF_CC = 'N' WHERE COD_CC = 2");
    erp.Exec("UPDATE CLIENTE SET EMAIL_CL = 'cliente' || COD_CL || '@example.com'");
    const struct {
      const char* chave;
      QString valor;
    } smtp[] = {{"HOST", "127.0.0.1"},
                {"EMAIL_REMETENTE", "cobranca@acme.com.br"},
                {"NOME_REMETENTE", "ACME"},
                {"SSL", "N"},
                {"TSL", "N"},
                {"PORTA", QString::number(servidor_.Port())}};
    for (const auto& p : smtp)
      erp.Exec(
          QStringLiteral("INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('SMTP_COBRANCA_BOLETO', "
                         "'%1', '%2')")
              .arg(QString::fromLatin1(p.chave), p.valor));
    Dm().CarregarConfiguracoes();
  }

  std::unique_ptr<TfrmBoletos> TelaBoletos(const QString& enviado, const QString& impresso,
                                           const QString& pdfSalvo = "Todas") {
    auto tela = std::make_unique<TfrmBoletos>(Dm(), janela_);
    tela->SetInterfaceImpressao(std::make_unique<UiImpressao>());
    tela->SetInterruptores([] { return true; }, [] { return true; });
    tela->MarcarFiliais({"1", "2"});
    tela->EscolherConta(2);
    tela->cbEnviado()->setCurrentText(enviado);
    tela->cbImpresso()->setCurrentText(impresso);
    tela->cbPDFSalvo()->setCurrentText(pdfSalvo);
    tela->btPesquisar()->click();
    return tela;
  }

  static QList<int> Listados(TfrmBoletos& t) {
    QList<int> ids;
    TVTClientDataSet& ds = t.cdsListarDuplicatas();
    if (!ds.Active()) return ids;
    for (int i = 0; i < ds.RecordCount(); ++i) ids << ds.RowValue(i, ds.FieldByName("ID_DP").Index()).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // What the boleto screen lists for account 2 with these filters.
  QList<int> Listados(const QString& enviado, const QString& impresso, const QString& pdfSalvo = "Todas") {
    return Listados(*TelaBoletos(enviado, impresso, pdfSalvo));
  }

  // The receivables whose PDF the PDF store holds.
  QList<int> PdfsGuardados() {
    QList<int> ids;
    {
      QSqlDatabase xml = QSqlDatabase::addDatabase("QIBASE", "xml-anulados");
      xml.setDatabaseName(Instalacao().Xml());
      xml.setUserName("SYSDBA");
      EXPECT_TRUE(xml.open());
      QSqlQuery q(xml);
      EXPECT_TRUE(q.exec("SELECT ID_DUPLICATA_PD FROM PDF_DUPLICATAS ORDER BY ID_DUPLICATA_PD"));
      while (q.next()) ids << q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("xml-anulados");
    return ids;
  }

  // The boletos of these receivables mailed and printed on the boleto screen.
  void EnviarEImprimir(const QList<int>& ids) {
    auto tela = TelaBoletos("Todas", "Todas");
    const QList<int> listados = Listados(*tela);
    for (int id : ids)
      ASSERT_TRUE(tela->dbgDup()->Model()->Toggle(static_cast<int>(listados.indexOf(id)), 0)) << id;
    auto* painel = tela->findChild<TConfigEmailBoletos*>();
    ASSERT_NE(painel, nullptr);
    QTimer::singleShot(0, tela.get(), [painel] {
      painel->btnOK()->click();
      painel->btnFechar()->click();
    });
    tela->btEmail()->click();
    tela->btImprimir()->click();
    for (const auto& m : roteiro_.Mostradas())
      EXPECT_TRUE(m.Tipo != TTipoMensagem::Erro && m.Tipo != TTipoMensagem::Alerta) << m.Texto.toStdString();
    for (int id : ids)
      EXPECT_EQ(Escalar(QStringLiteral(
                            "SELECT IIF(DT_ENVIO_BOLETO_DP IS NULL, 'N', 'S') || "
                            "IIF(DT_IMPRESSAO_BOLETO_DP IS NULL, 'N', 'S') FROM DUPLICATAS WHERE ID_DP = %1")
                            .arg(id)),
                "SS")
          << id;
    roteiro_.Limpar();
  }

  // The account's newest remittance file name.
  QString UltimaRemessa() {
    return Escalar(
        "SELECT REMESSA_RC FROM REMESSA_COBRANCA WHERE COD_RC = (SELECT MAX(COD_RC) FROM "
        "REMESSA_COBRANCA WHERE CONTA_COBRANCA_RC = 2)");
  }

  nettest::TempDir dir_;
  nettest::SmtpTestServer servidor_;
};

TEST_F(BoletosAnulados, CancelarEReutilizarDeixamOsNovosBoletosNaoEnviadosENaoImpressos) {
  const QList<int> ids{3, 11};
  struct Caso {
    const char* nome;
    std::function<QString(BoletosAnulados&)> desfazer;
    const char* titulo;
  } casos[] = {
      {"cancelamento", [](BoletosAnulados& t) { return t.Cancelar(2, [] {}); }, "Cancelar Remessa"},
      {"reutilização", [](BoletosAnulados& t) { return t.Reutilizar(t.UltimaRemessa(), [] {}); },
       "Reutilizar duplicatas"},
  };
  Pesquisar(2, ids);
  ASSERT_EQ(Exportar(), "");
  // Each undoes the remittance the one before exported.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    roteiro_.Limpar();
    const int mensagens = static_cast<int>(servidor_.Messages().size());
    EnviarEImprimir(ids);
    EXPECT_EQ(static_cast<int>(servidor_.Messages().size()), mensagens + 2);
    EXPECT_EQ(Listados("Não", "Todas"), QList<int>{});
    EXPECT_EQ(Listados("Todas", "Não"), QList<int>{});
    EXPECT_EQ(Listados("Todas", "Todas", "Não"), QList<int>{});
    EXPECT_EQ(PdfsGuardados(), ids);
    const QString anterior = UltimaRemessa();

    roteiro_.Limpar();
    ASSERT_EQ(c.desfazer(*this), "");
    // The closing word says what was done and that the old boletos are void.
    ASSERT_FALSE(roteiro_.Mostradas().empty());
    const auto& fim = roteiro_.Mostradas().back();
    EXPECT_EQ(fim.Titulo, c.titulo);
    EXPECT_TRUE(fim.Texto.contains("2 duplicata(s)")) << fim.Texto.toStdString();
    EXPECT_TRUE(fim.Texto.contains("2 boleto(s) já enviado(s), impresso(s) ou salvo(s) em PDF ficaram sem valor"))
        << fim.Texto.toStdString();
    // Each void boleto named with its payer, for the clerk to warn them.
    for (int id : ids) {
      const QString boleto =
          Escalar(QStringLiteral("SELECT '- duplicata ' || TRIM(D.NUM_DP) || '-' || TRIM(D.ORD_DP) || ', ' || "
                                 "TRIM(C.NOME_CL) FROM DUPLICATAS D JOIN CLIENTE C ON C.COD_CL = D.CLIENTE_DP "
                                 "WHERE D.ID_DP = %1")
                      .arg(id));
      EXPECT_TRUE(fim.Texto.split('\n').contains(boleto)) << boleto.toStdString() << "\n" << fim.Texto.toStdString();
    }
    EXPECT_TRUE(fim.Texto.contains("O PDF guardado desses boletos foi apagado.")) << fim.Texto.toStdString();
    // The stored PDFs, with the old nosso número, are gone.
    EXPECT_EQ(PdfsGuardados(), QList<int>{});
    EXPECT_EQ(Listados("Todas", "Todas", "Sim"), QList<int>{});
    // The log keeps when the void boletos went out and that their PDFs went.
    for (int id : ids)
      EXPECT_NE(Escalar(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ARQ_AU = 'PDF_DUPLICATAS' AND "
                                       "CHAVE_AU = '%1'")
                            .arg(id)),
                "0")
          << id;
    for (int id : ids)
      for (const char* campo : {"DT_ENVIO_BOLETO_DP", "DT_IMPRESSAO_BOLETO_DP", "DT_SALVAPDF_BOLETO_DP"})
        EXPECT_NE(
            Escalar(QStringLiteral("SELECT MAX(VRANT_AU) FROM AUDITORIA WHERE ARQ_AU = 'DUPLICATAS' AND "
                                   "CAMPO_AU = '%1' AND CHAVE_AU = '%2' AND COALESCE(VRATU_AU, '') = ''")
                        .arg(QString::fromLatin1(campo))
                        .arg(id)),
            "<null>")
            << campo << " " << id;

    roteiro_.Limpar();
    Pesquisar(2, ids);
    ASSERT_EQ(Exportar(), "");
    ASSERT_NE(UltimaRemessa(), anterior);
    // The new boletos: not sent, not printed, no stored PDF.
    EXPECT_EQ(Listados("Não", "Todas"), ids);
    EXPECT_EQ(Listados("Todas", "Não"), ids);
    EXPECT_EQ(Listados("Todas", "Todas", "Não"), ids);
    EXPECT_EQ(Listados("Sim", "Todas"), QList<int>{});
    EXPECT_EQ(Listados("Todas", "Sim"), QList<int>{});
  }
}

}  // namespace
