// The main data module's shared lookups on the ERP test database: system
// and account parameters, references, branches, states, generators, the
// lookup datasets, the collection-account copies, the reuse of a receivable
// and the Banco do Brasil interest check.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "tests/data/TestPrinc.h"

namespace {

using testprinc::TInstalacao;

class DPrincConsultasTest : public ::testing::Test {
 protected:
  // Messages are installed before the module. The end callback does nothing, so a refusal that
  // would end the program lets the test go on.
  DPrincConsultasTest() : instaladas_(mensagens_), dm_(inst_.Settings()) { dm_.SetEncerrar([] {}); }

  // One value read on a connection of the test's own.
  QVariant Valor(const QString& sql) {
    // A connection of the test's own, so the value is read without the module.
    QSqlQuery q(inst_.Erp().Connect());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    // No row gives an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
  }

  TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  TdmPrinc dm_;
};

TEST_F(DPrincConsultasTest, ParametersFallBackOnTheirDefaultOnlyWithoutARow) {
  // An empty value and a HOST row are added to the fixture, so the cases can set an empty value
  // against a missing row.
  inst_.Erp().Exec("INSERT INTO PARAM VALUES ('TESSALY', 'DEPTO_ENVIO_EMAIL_BOLETO', '')");
  inst_.Erp().Exec("INSERT INTO PARAM VALUES ('SMTP_COBRANCA_BOLETO', 'HOST', 'smtp.example.com')");
  struct Caso {
    const char* grupo;
    const char* chave;
    const char* padrao;
    const char* esperado;
  };
  const Caso casos[] = {
      {"TESSALY", "EXIBIR_MSG_JUROS_BB", "S", "S"},              // the fixture's row
      {"TESSALY", "PROCESSAR_PAGTO_VELTRA", "N", "N"},           // no row: the default
      {"SMTP_COBRANCA_BOLETO", "USUARIO", "ERRO", "ERRO"},       // a missing setting
      {"SMTP_COBRANCA_BOLETO", "HOST", "ERRO", "smtp.example.com"},
      {"TESSALY", "DEPTO_ENVIO_EMAIL_BOLETO", "X", ""},          // an empty value is not the default
      {"CONFIG_RELATORIOS", "NOME_EMPRESA", "", ""},
      {"tessaly", "EXIBIR_MSG_JUROS_BB", "?", "?"},              // groups compare exactly
      {"TESSALY' OR '1'='1", "EXIBIR_MSG_JUROS_BB", "-", "-"},   // a value, never SQL
  };
  // parametro returns the default only when no row matches. An empty stored value is returned as
  // it is, the group must match case and all, and quotes in the group are bound as data.
  for (const Caso& c : casos) EXPECT_EQ(dm_.parametro(c.grupo, c.chave, c.padrao), c.esperado) << c.grupo << "/" << c.chave;
}

TEST_F(DPrincConsultasTest, AccountParametersOfExactlyThatCode) {
  auto nomes = [](const TParametros& ps) {
    QStringList l;
    for (const TParametro& p : ps) l << p.ParamName + "=" + p.ParamValue;
    return l;
  };
  // Codes -1, 1 and 2 each return only their own rows; 2 has none.
  EXPECT_EQ(nomes(dm_.CarteiraParametros(-1)), QStringList{"ESPECIE_DOC=DM"});
  EXPECT_EQ(nomes(dm_.CarteiraParametros(1)), QStringList{"LOCAL_PAGAMENTO=Pagável em qualquer banco até o vencimento"});
  EXPECT_TRUE(dm_.CarteiraParametros(2).isEmpty());
}

TEST_F(DPrincConsultasTest, BranchesStatesAndGenerators) {
  // Each branch is followed by CRLF, the last one included. The states come back sorted.
  EXPECT_EQ(dm_.filiais(), "1\r\n2\r\n");
  EXPECT_EQ(dm_.UFS(), (QStringList{"MG", "PR", "RJ", "SP"}));
  const int primeiro = dm_.getGenerator("COD_REMESSA_COBRANCA");
  // The fixture's generator yields 2 first. A lowercase name reaches the same generator and
  // returns the next value.
  EXPECT_EQ(primeiro, 2);
  EXPECT_EQ(dm_.getGenerator("cod_remessa_cobranca"), primeiro + 1);
  // A name carrying SQL text throws EDatabaseError instead of running.
  EXPECT_THROW(dm_.getGenerator("COD_REMESSA_COBRANCA,1) FROM RDB$DATABASE --"), EDatabaseError);

}

TEST_F(DPrincConsultasTest, ClientsRepresentativesAndRemittances) {
  auto pares = [](const TReferenceList& l) {
    QStringList r;
    for (const TReference& x : l) r << x.Key + ":" + x.Display;
    return r;
  };
  // An empty code lists all four clients. A code lists just that client, and an unknown code lists
  // none.
  const QStringList clientes = pares(dm_.Clientes(""));
  EXPECT_EQ(clientes.size(), 4);
  EXPECT_TRUE(clientes.contains("1:José Conceição"));
  EXPECT_EQ(pares(dm_.Clientes("1")), QStringList{"1:José Conceição"});
  EXPECT_TRUE(dm_.Clientes("999").Count() == 0);

  // Arguments are code and type. An empty type lists both, ordered by name, while type text
  // carrying SQL matches nothing.
  EXPECT_EQ(pares(dm_.Representantes("", "")), (QStringList{"2:Ana Preposta", "1:Carlos Representações"}));
  EXPECT_EQ(pares(dm_.Representantes("", "R")), QStringList{"1:Carlos Representações"});
  EXPECT_EQ(pares(dm_.Representantes("2", "P")), QStringList{"2:Ana Preposta"});
  EXPECT_EQ(dm_.Representantes("1", "P").Count(), 0);
  EXPECT_EQ(dm_.Representantes("", "R' OR '1'='1").Count(), 0);

  EXPECT_EQ(pares(dm_.Remessas("1")), QStringList{"1:1"});
  EXPECT_EQ(dm_.Remessas("2").Count(), 0);
  // No query at all: the ERP connection stays as it was.
  TdmPrinc outro(inst_.Settings());
  EXPECT_EQ(outro.Remessas("").Count(), 0);
  EXPECT_EQ(outro.Remessas("1 OR 1=1").Count(), 0);
  EXPECT_FALSE(outro.sqlCon().Connected());
}

TEST_F(DPrincConsultasTest, TheCompanyCodeComesFromConfig) {
  EXPECT_EQ(dm_.BuscaCodEmpresa(), "VELTRA TESTE");
}

TEST_F(DPrincConsultasTest, LookupDatasetsOpenWhenTheErpConnects) {
  EXPECT_FALSE(dm_.cdsContas().Active());
  // Opening the ERP connection opens the lookup datasets. The counts come from the fixture.
  dm_.sqlCon().Open();
  ASSERT_TRUE(dm_.cdsContas().Active());
  EXPECT_EQ(dm_.cdsContas().RecordCount(), 5);
  EXPECT_EQ(dm_.cdsContas().FieldCount(), 35);
  ASSERT_TRUE(dm_.cdsSit().Active());
  EXPECT_EQ(dm_.cdsSit().FieldByName("DESC_TA").AsString(), "Em carteira");  // ordered by description
  EXPECT_EQ(dm_.cdsSit().RecordCount(), 4);
  EXPECT_EQ(dm_.cdsTiposBaixa().RecordCount(), 2);

  // The carteiras follow the current bank account.
  auto carteiras = [this] {
    QStringList l;
    for (dm_.cdsCarteiras().First(); !dm_.cdsCarteiras().Eof(); dm_.cdsCarteiras().Next())
      l << dm_.cdsCarteiras().FieldByName("BANCO_CA").AsString() + "/" +
               dm_.cdsCarteiras().FieldByName("CODIGO_CA").AsString();
    l.sort();
    return l;
  };
  ASSERT_TRUE(dm_.cdsContas().Locate("COD_CO", {"BB01"}));
  EXPECT_EQ(carteiras(), (QStringList{"001/17", "001/18"}));
  ASSERT_TRUE(dm_.cdsContas().Locate("COD_CO", {"ITA01"}));
  EXPECT_EQ(carteiras(), QStringList{"341/109"});

  TVTSQLQuery& busca = dm_.sqlBuscaCarteira();
  busca.ParamByName("BANCO").SetAsString("237");
  busca.ParamByName("CODIGO").SetAsString("09");
  busca.Open();
  EXPECT_EQ(busca.FieldByName("DESCRICAO_CA").AsString(), "Carteira 09");
  busca.Close();

  // The row is changed behind the module's back; AtualizaDados must re-read it.
  inst_.Erp().Exec("UPDATE CONTA SET DESCRICAO_CO = 'Nova' WHERE COD_CO = 'BB01'");
  dm_.AtualizaDados();
  ASSERT_TRUE(dm_.cdsContas().Locate("COD_CO", {"BB01"}));
  EXPECT_EQ(dm_.cdsContas().FieldByName("DESCRICAO_CO").AsString(), "Nova");
}

TEST_F(DPrincConsultasTest, AccountCopiesHaveTheCriteriaAndAreRefreshedTogether) {
  // Each call returns a new dataset, so the two copies filter independently. Their criteria start
  // disabled.
  TVTClientDataSet* todas = dm_.ContasCobranca();
  TVTClientDataSet* ativas = dm_.ContasCobranca();
  ASSERT_NE(todas, ativas);
  EXPECT_FALSE(todas->Active());
  for (const char* nome : {"FILIAL_CO", "CONTA_FILIAL", "ATIVO"}) {
    ASSERT_NE(todas->Criterion(nome), nullptr) << nome;
    EXPECT_FALSE(todas->Criterion(nome)->Enabled()) << nome;
  }
  todas->Open();
  EXPECT_EQ(todas->RecordCount(), 2);
  EXPECT_NE(todas->FindField("DIASPROTESTO_CC"), nullptr);

  ativas->Criterion("ATIVO")->SetEnabled(true);
  ativas->Criterion("FILIAL_CO")->SetEnabled(true);
  // The branch list goes into the SQL as text, checked by PrepareSQL.
  ativas->SetStringParam("FILIAL", "1, 2");
  ativas->PrepareSQL();
  ativas->Open();
  EXPECT_EQ(ativas->RecordCount(), 2);
  // The branch list is SQL text: anything but codes is refused.
  ativas->SetStringParam("FILIAL", "1) OR (1=1");
  EXPECT_THROW(ativas->PrepareSQL(), EDatabaseError);
  ativas->SetStringParam("FILIAL", "1, 2");

  ASSERT_TRUE(todas->Locate("COD_CC", {2}));
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET INATIVO_CC = 'S', NOME_CC = 'Bradesco inativa' WHERE COD_CC = 2");
  // AtualizarContasCobranca refreshes both copies. todas stays on account 2, and ativas loses the
  // account now marked inactive.
  dm_.AtualizarContasCobranca();
  EXPECT_EQ(todas->FieldByName("NOME_CC").AsString(), "Bradesco inativa");  // still on account 2
  EXPECT_EQ(ativas->RecordCount(), 1);
}

TEST_F(DPrincConsultasTest, ReuseFreesTheReceivableAndWritesThreeAuditRows) {
  inst_.Erp().Exec("UPDATE DUPLICATAS SET REMESSA_DP = 'CB2002.REM', TPCOBRANCA_DP = 'S', CONTABANCO_DP = 'BB01', "
                   "NUMDUPBANCO_DP = '12345670000000008' WHERE ID_DP = 8");
  dm_.SetUsuario("ANA");
  // The module frees receivable 8's remittance fields, marks its remittance row "U" (keeping the
  // bank number) and writes audit rows as the module's user. Receivable 9 keeps "E".
  TReutilizacao r;
  r.ID = 8;
  r.NossoNumero = "12345670000000008";
  r.ArqRemessa = "CB2002.REM";
  r.TpCobranca = "S";
  r.RemessaCobranca = 1;
  r.Situacao = "E";
  dm_.Reutilizar(r);

  EXPECT_TRUE(Valor("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 8").isNull());
  EXPECT_EQ(Valor("SELECT CONTABANCO_DP || '|' || NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 8").toString(), "|");
  EXPECT_EQ(Valor("SELECT SITUACAO_RD || '|' || NOSSONUMERO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 8")
                .toString(),
            "U|12345670000000008");
  EXPECT_EQ(Valor("SELECT TRIM(SITUACAO_RD) FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 9").toString(), "E");

  QSqlQuery q(inst_.Erp().Connect());
  ASSERT_TRUE(q.exec("SELECT CHAVE_AU, ARQ_AU, CAMPO_AU, USUARIO_AU, COALESCE(VRANT_AU, ''), COALESCE(VRATU_AU, '') "
                     "FROM AUDITORIA ORDER BY ID_AU"));
  QStringList linhas;
  while (q.next()) {
    QStringList c;
    for (int i = 0; i < 6; ++i) c << q.value(i).toString();
    linhas << c.join("|");
  }
  // Three audit rows in ID order: two for the cleared DUPLICATAS fields with no new value, and one
  // for the situation changing from E to U.
  EXPECT_EQ(linhas, (QStringList{"8|DUPLICATAS|REMESSA_DP|ANA|CB2002.REM|",
                                 "8|DUPLICATAS|TPCOBRANCA_DP|ANA|S|",
                                 "8|REMESSA_COBRANCA_DUPL|SITUACAO_RD|ANA|E|U"}));
}

TEST_F(DPrincConsultasTest, BancoDoBrasilAccountsWithInterestAreAnnouncedOnce) {
  // With every active account holding interest, an information message is shown once.
  // EXIBIR_MSG_JUROS_BB is set to "N", so a second call shows nothing.
  dm_.ValidarContasBB();
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Informacao);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, "Tessaly");
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            QString::fromUtf8("As contas do Banco do Brasil cadastradas JÁ ESTÃO em conformidade com as novas regras de cálculo de "
            "juros exigidas pelo banco."));
  EXPECT_EQ(dm_.parametro("TESSALY", "EXIBIR_MSG_JUROS_BB", "S"), "N");
  dm_.ValidarContasBB();
  EXPECT_EQ(mensagens_.Mostradas().size(), 1u);
}

TEST_F(DPrincConsultasTest, BancoDoBrasilAccountsWithoutInterestAreAnErrorAtEveryLogin) {
  // An account without interest gives an error at every call, and the parameter keeps "S".
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET JUROS_CC = NULL WHERE COD_CC = 1");
  for (int vez = 0; vez < 2; ++vez) dm_.ValidarContasBB();
  ASSERT_EQ(mensagens_.Mostradas().size(), 2u);
  for (const auto& m : mensagens_.Mostradas()) {
    EXPECT_EQ(m.Tipo, TTipoMensagem::Erro);
    EXPECT_EQ(m.Texto,
              QString::fromUtf8("Existem contas do Banco do Brasil cadastradas que NÃO ESTÃO em conformidade com as novas regras de "
              "cálculo de juros exigidas pelo banco. Favor entrar em contato com o suporte para a correção."));
  }
  EXPECT_EQ(dm_.parametro("TESSALY", "EXIBIR_MSG_JUROS_BB", "?"), "S");
}

TEST_F(DPrincConsultasTest, WithoutActiveBancoDoBrasilAccountsNothingIsShown) {
  // With no active account to check, ValidarContasBB shows nothing.
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET INATIVO_CC = 'S' WHERE COD_CC = 1");
  dm_.ValidarContasBB();
  EXPECT_TRUE(mensagens_.Mostradas().empty());
}

}  // namespace
