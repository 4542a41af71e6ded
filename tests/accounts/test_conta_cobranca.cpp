// The collection account on the ERP test database: reading through the
// joined query, saving new and changed accounts, deleting, the detail rows,
// and the refresh of the main data module's account datasets after a write.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <type_traits>

#include "accounts/ContaCobranca.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/TestPrinc.h"

namespace {

using bol::Money;

Money Valor(const char* texto) {
  // Dereferences `Parse`'s result without checking it, so only texts known to parse may be passed.
  return *Money::Parse(texto);
}

// A member of the account as text, for messages and comparisons: "<null>"
// for NULL.
QString Texto(const TContaCobranca& c, const TColunaContaCobranca& coluna) {
  // `coluna.Campo` holds a pointer to one member, and `std::visit` picks the branch by that
  // member's type. A null `QString` becomes "<null>" while an empty one stays empty, so
  // `EsperarIguais` tells the two apart. An empty optional also gives "<null>", `Money` uses
  // `ToString`, and other numbers use `QString::number`.
  return std::visit(
      [&](auto campo) -> QString {
        const auto& m = c.*campo;
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, QString>) {
          return m.isNull() ? QStringLiteral("<null>") : m;
        } else if (!m) {
          return QStringLiteral("<null>");
        } else if constexpr (std::is_same_v<T, std::optional<Money>>) {
          return QString::fromStdString(m->ToString());
        } else {
          return QString::number(*m);
        }
      },
      coluna.Campo);
}

// Every column of CONTAS_COBRANCA equal, but for the names given.
void EsperarIguais(const TContaCobranca& a, const TContaCobranca& b, const QStringList& exceto = {}) {
  // The loop covers whatever `ColunasContasCobranca` lists, so a column added there is compared
  // with no change here. Names in `exceto` must match `c.Nome` exactly.
  for (const auto& c : ColunasContasCobranca()) {
    if (exceto.contains(QString::fromLatin1(c.Nome))) continue;
    EXPECT_EQ(Texto(a, c), Texto(b, c)) << c.Nome;
  }
}

// An account with a value in every column, texts with accents (also in the
// columns of character set NONE) and line breaks.
TContaCobranca ContaCompleta() {
  TContaCobranca c = TContaCobranca::Nova();
  c.NOME_CC = "SICOOB CARTEIRA 1 - AÇÃO";
  c.TIPO_CONFIG_CC = 1;
  c.CONTA_CC = "SIC01";
  c.TIPO_EMISSAO_CC = "E";
  c.CARTEIRA_CC = "1";
  c.AGENCIA_CC = "3069";
  c.DIG_AGENCIA_CC = "0";
  c.NUMCONTA_CC = "12345";
  c.DIG_CONTA_CC = "6";
  c.CEDENTE_CC = "123456";
  c.INATIVO_CC = "S";
  c.OUTRODADOCONFIGURACAO1_CC = "01";
  c.OUTRODADOCONFIGURACAO2_CC = "1";
  c.COD_ACEITE = "A";
  c.TIPO_IMPRESSAO_CC = 8;
  c.IDENTIFIC_ENTREGA_CC = "2";
  c.MSG_JUROS_AUTO_CC = "N";
  c.TIPO_CARTEIRA_CC = "R";
  c.CARAC_TITULO_CC = "SIM";
  c.CODIGO_TRANSMISSAO_CC = "TX123";
  c.CONVENIO_CC = "1234567";
  c.MODALIDADE_CC = "01";
  c.OPERACAO_CC = "OP1";
  c.TIPO_DOCTO_CC = "2";
  c.BANCO_NOSSONUMERO_CC = "N";
  c.INICIO_NOSSO_NUM_CC = "1";
  c.FIM_NOSSO_NUM_CC = "9999999";
  c.NOSSONUM_NUMDUP_CC = "S";
  c.UTILIZAR_NUM_REM_CONTA_COB_CC = "S";
  c.NO_REM_COB_CC = 57;
  c.SEQUENCIA_CC = 12;
  c.PREF_NOSSNUM = "PX";
  c.ACEITE_CC = "S";
  c.MULTA_CC = Valor("2.5");
  c.JUROS_CC = Valor("0.33");
  // Thirteen integer digits and two decimals, to check that a large money value survives the write
  // and the read.
  c.TARIFA_CC = Valor("1234567890123.45");
  c.INST_COB1_CC = "É1";  // character set NONE
  c.INST_COB2_CC = "09";
  c.INSTRUCOES_CC = "Não receber após 30 dias.\r\nCobrar juros de mora.";
  c.DEMONSTRATIVO_CC = "Referente à NF 123";
  c.BAIXAR_COBRANCA = "1";
  c.BAIXAR_COBRANCA_DIAS_CC = 30;
  c.PROTESTO_CC = "S";
  c.PROTESTO_DIAS_CC = 5;
  c.SACADOR_DUPLICATA_CC = "S";
  c.LAYOUT_ENVIO_CC = "CNAB240";
  c.LAYOUT_RETORNO_CC = "CNAB400";
  c.TPBAIXAINTEG_CC = "BCO";
  c.SOMAR_JUROS_PAGO_RET = "S";  // character set NONE
  c.DESCONTADA_CC = "S";
  c.ATUALIZAR_CARTEIRA_RETORNO_CC = "S";
  c.CREDITO_DIAS_CC = 2;
  c.LAYOUT_IMPRESSAO = "lPadrao";
  c.LOGOTIPO = "/srv/logos/756.jpg";
  // A negative margin, to check that the sign survives the round trip.
  c.MARGEM_ESQUERDA = -1;
  c.MARGEM_SUPERIOR = 12;
  c.PREVIEW = "N";
  c.BLOQUEAR_SEGUNDAVIA = "N";
  c.GERAR_PDF_BOLETO_CC = "S";
  c.CAMINHO_SALVAR_PDF_BOLETO_CC = "/srv/boletos";
  c.ORDEM_NOME_ARQ_PDF_CC = "N";
  c.CLIENTE_NOME_ARQ_PDF_CC = "S";
  c.CAMINHO_MSGPADRAO_EMAIL = "/srv/msg.txt";
  c.ASSUNTO_PADRAO_EMAIL = "Boleto de cobrança";
  c.EMAIL_HOST_CC = "smtp.example.com";
  c.EMAIL_PORTA_CC = "587";
  c.EMAIL_USUARIO_CC = "cobranca@example.com";
  c.EMAIL_SENHA_CC = "s3nh@";
  c.EMAIL_REMETENTE_CC = "cobranca@example.com";
  c.EMAIL_NOME_REMETENTE_CC = "Cobrança";
  c.EMAIL_SSL_CC = "N";
  c.EMAIL_TSL_CC = "S";
  c.ENDER_BENEF_RUA_CC = "Rua das Acácias";
  c.ENDER_BENEF_NUMERO_CC = "100";
  c.ENDER_BENEF_COMPLEMENTO_CC = "Sala 2";
  c.ENDER_BENEF_BAIRRO_CC = "Centro";
  c.ENDER_BENEF_CIDADE_CC = "Campinas";
  c.ENDER_BENEF_CEP_CC = "13010-000";
  c.ENDER_BENEF_UF_CC = "SP";
  return c;
}

class ContaCobrancaTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: `db_`, then `con_` from it, then `gravacoes_`, then
  // `cadastro_`. The lambda passed to `cadastro_` counts in `gravacoes_` each time an account
  // write calls it.
  ContaCobrancaTest() : con_(db_.Connect()), cadastro_(con_, [this] { ++gravacoes_; }) {}

  int Contar(const QString& sql) {
    QSqlQuery q(db_.Connect());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    // Runs on a fresh connection and returns -1 when the query yields no row, so a missing result
    // cannot pass as a count.
    return q.next() ? q.value(0).toInt() : -1;
  }

  testdb::TestDatabase db_;
  QSqlDatabase con_;
  int gravacoes_ = 0;
  TCadastroContasCobranca cadastro_;
};

TEST_F(ContaCobrancaTest, ReadsTheAccountWithItsBankAccountAndBranch) {
  // `Ler` joins the account with its ERP bank account and branch, which is why `COD_CO`,
  // `BANCO_CO`, `FILIAL_CO` and `RUA_FI` are filled.
  const auto conta = cadastro_.Ler(1);
  ASSERT_TRUE(conta);
  EXPECT_EQ(conta->COD_CC, 1);
  EXPECT_EQ(conta->NOME_CC, "Banco do Brasil carteira 17");
  EXPECT_EQ(conta->CONTA_CC, "BB01");
  EXPECT_EQ(conta->CARTEIRA_CC, "17");
  EXPECT_EQ(conta->JUROS_CC, Valor("0.33"));
  EXPECT_EQ(conta->TARIFA_CC, Valor("1.5"));
  EXPECT_EQ(conta->INSTRUCOES_CC, "Não receber após 30 dias do vencimento.");
  EXPECT_EQ(conta->LAYOUT_ENVIO_CC, "CNAB240");
  EXPECT_EQ(conta->BANCO_NOSSONUMERO_CC, "N");
  EXPECT_TRUE(conta->ENDER_BENEF_RUA_CC.isNull());
  // What the update scripts gave the rows that existed before them.
  EXPECT_EQ(conta->TIPO_CONFIG_CC, 0);
  // `MotorCobreBemX()` is true for `TIPO_CONFIG_CC` 0.
  EXPECT_TRUE(conta->MotorCobreBemX());
  EXPECT_EQ(conta->INATIVO_CC, "N");
  EXPECT_EQ(conta->BLOQUEAR_SEGUNDAVIA, "S");
  EXPECT_EQ(conta->CREDITO_DIAS_CC, 1);
  EXPECT_EQ(conta->NO_REM_COB_CC, 1);
  // The ERP bank account and its branch.
  EXPECT_EQ(conta->COD_CO, "BB01");
  EXPECT_EQ(conta->BANCO_CO, "001");
  EXPECT_EQ(conta->AGENCIA_CO, "1234");
  EXPECT_EQ(conta->DIGITO_AG_CO, "3");
  EXPECT_EQ(conta->CONTA_CO, "12345");
  EXPECT_EQ(conta->DIGITO_CO_CO, "6");
  EXPECT_EQ(conta->NOMETITULAR_CO, "Matriz Comércio Ltda");
  EXPECT_EQ(conta->FILIAL_CO, 1);
  EXPECT_EQ(conta->PROXIMO_NUMERO_CO, 1);
  EXPECT_EQ(conta->DIASPROTESTO_CC, 0);
  EXPECT_FALSE(conta->RUA_FI.isNull());

  // A key with no row gives an empty result, not a throw.
  EXPECT_FALSE(cadastro_.Ler(99));
}

TEST_F(ContaCobrancaTest, ANewAccountStoresTheDefaultsUnderTheNextKey) {
  TContaCobranca conta = TContaCobranca::Nova();
  conta.NOME_CC = "ITAU 109";
  conta.TIPO_CONFIG_CC = 1;
  conta.TIPO_EMISSAO_CC = "B";
  conta.CONTA_CC = "ITA01";
  conta.CARTEIRA_CC = "109";
  conta.LAYOUT_ENVIO_CC = "CNAB400";
  conta.LAYOUT_RETORNO_CC = "CNAB400";
  conta.INICIO_NOSSO_NUM_CC = "1";
  // A `Nova()` base makes `Gravar` insert. It returns the new key, writes it into `conta.COD_CC`,
  // and calls the hook once.
  EXPECT_EQ(cadastro_.Gravar(conta, TContaCobranca::Nova()), 3);  // the fixture's generator stands at 2
  EXPECT_EQ(conta.COD_CC, 3);
  EXPECT_EQ(gravacoes_, 1);

  const auto lida = cadastro_.Ler(3);
  ASSERT_TRUE(lida);
  EsperarIguais(*lida, conta);
  // Each name is found by scanning `ColunasContasCobranca()` for an exact match of `Nome`, so a
  // name must match a column exactly to be checked at all.
  const std::pair<const char*, QString> padroes[] = {
      {"BLOQUEAR_SEGUNDAVIA", "S"},
      {"BANCO_NOSSONUMERO_CC", "S"},
      {"TIPO_COBRANCA_CC", "DM"},
      {"NO_REM_COB_CC", "1"},
      {"CREDITO_DIAS_CC", "1"},
      {"LAYOUT_IMPRESSAO", "Padrão"},
      {"MULTA_CC", "0"},
      {"JUROS_CC", "0"},
      {"TARIFA_CC", "0"},
      {"PROTESTO_DIAS_CC", "0"},
      {"ACEITE_CC", "N"},
      {"PROTESTO_CC", "N"},
      {"BAIXAR_COBRANCA", "0"},
      {"PREVIEW", "S"},
      {"GERAR_PDF_BOLETO_CC", "N"},
      {"ORDEM_NOME_ARQ_PDF_CC", "S"},
      {"CLIENTE_NOME_ARQ_PDF_CC", "N"},
      {"CAMINHO_SALVAR_PDF_BOLETO_CC", ""},
      {"DESCONTADA_CC", "N"},
      {"NOSSONUM_NUMDOC_CC", "N"},
      {"NOSSONUM_NUMDUP_CC", "N"},
      {"ATUALIZAR_CARTEIRA_RETORNO_CC", "N"},
      {"SOMAR_JUROS_PAGO_RET", "N"},
      {"UTILIZAR_NUM_REM_CONTA_COB_CC", "N"},
      {"IDENTIFIC_ENTREGA_CC", "1"},
      {"INATIVO_CC", "N"},
      {"SACADOR_DUPLICATA_CC", "N"},
      {"MSG_JUROS_AUTO_CC", "S"},
      {"MSG_MULTA_AUTO_CC", "S"},
      {"MSG_PROTESTO_AUTO_CC", "S"},
      {"FIM_NOSSO_NUM_CC", "<null>"},
      {"CEDENTE_CC", "<null>"},
  };
  for (const auto& [nome, esperado] : padroes)
    for (const auto& c : ColunasContasCobranca())
      if (qstrcmp(c.Nome, nome) == 0) {
        EXPECT_EQ(Texto(*lida, c), esperado) << nome;
      }
  // "341" is not set on the account; it comes from the joined ERP bank account that `CONTA_CC`
  // "ITA01" names.
  EXPECT_EQ(lida->BANCO_CO, "341");
}

TEST_F(ContaCobrancaTest, AnAccountWithoutAChosenEngineGetsTheSchemaDefault) {
  TContaCobranca conta = TContaCobranca::Nova();
  conta.NOME_CC = "SEM MOTOR";
  conta.TIPO_EMISSAO_CC = "B";
  conta.CONTA_CC = "BRD01";
  conta.CARTEIRA_CC = "09";
  cadastro_.Gravar(conta, TContaCobranca::Nova());
  // `TIPO_CONFIG_CC` was never set, so the value read back is the database's own default of 0.
  EXPECT_EQ(cadastro_.Ler(*conta.COD_CC)->TIPO_CONFIG_CC, 0);
}

TEST_F(ContaCobrancaTest, EveryColumnSurvivesAWriteAndARead) {
  TContaCobranca conta = ContaCompleta();
  const int codigo = cadastro_.Gravar(conta, TContaCobranca::Nova());
  const auto lida = cadastro_.Ler(codigo);
  ASSERT_TRUE(lida);
  EsperarIguais(*lida, conta);
  EXPECT_EQ(lida->BANCO_CO, "756");
  EXPECT_FALSE(lida->MotorCobreBemX());

  // The same values written over an existing account.
  TContaCobranca outra = ContaCompleta();
  outra.COD_CC = 2;
  // Passing the row as read as the base makes this an update of account 2. The second hook call
  // brings `gravacoes_` to 2.
  cadastro_.Gravar(outra, *cadastro_.Ler(2));
  EsperarIguais(*cadastro_.Ler(2), outra);
  EXPECT_EQ(gravacoes_, 2);
}

TEST_F(ContaCobrancaTest, SavingAReadAccountWritesWhatChanged) {
  TContaCobranca conta = *cadastro_.Ler(2);
  TContaCobranca lida = conta;
  // Even a save with no changes calls the hook, as the count of 1 shows.
  cadastro_.Gravar(conta, lida);  // nothing changed: nothing to write, no failure
  EsperarIguais(*cadastro_.Ler(2), conta);
  EXPECT_EQ(gravacoes_, 1);

  conta.NOME_CC = "BRADESCO 09 - NOVO NOME";
  conta.JUROS_CC = Valor("0.5");
  conta.CARAC_TITULO_CC = "DIE";
  conta.DEMONSTRATIVO_CC = QString();  // was NULL: no change
  cadastro_.Gravar(conta, lida);
  // After each save the base is set to what was just written, so the next `Gravar` compares only
  // against the new edits.
  lida = conta;
  EsperarIguais(*cadastro_.Ler(2), conta);
  EXPECT_EQ(cadastro_.Ler(2)->JUROS_CC, Valor("0.5"));

  // NULL and the empty text are the same value unless the column holds text:
  // an empty text over a stored one is a change, over NULL it is none.
  conta.INSTRUCOES_CC = QStringLiteral("");
  conta.DEMONSTRATIVO_CC = QStringLiteral("");
  cadastro_.Gravar(conta, lida);
  lida = conta;
  // The raw SQL checks the stored value directly: `INSTRUCOES_CC` now holds '' while
  // `DEMONSTRATIVO_CC` is still NULL.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA WHERE COD_CC = 2 AND INSTRUCOES_CC = ''"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA WHERE COD_CC = 2 AND DEMONSTRATIVO_CC IS NULL"), 1);
  // The other account is untouched.
  EXPECT_EQ(cadastro_.Ler(1)->NOME_CC, "Banco do Brasil carteira 17");
}

// Another station's export advanced the account's own remittance sequence
// after this read: a save of other columns leaves it, and a save that
// changes it over the old value is refused with nothing written.
TEST_F(ContaCobrancaTest, ASaveFromAnOldReadWritesOnlyWhatItChanged) {
  // These direct updates play the other station: the row holds 7 when it is read and 8 afterwards.
  db_.Exec("UPDATE CONTAS_COBRANCA SET UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', NO_REM_COB_CC = 7 WHERE COD_CC = 2");
  const TContaCobranca lida = *cadastro_.Ler(2);
  db_.Exec("UPDATE CONTAS_COBRANCA SET NO_REM_COB_CC = 8 WHERE COD_CC = 2");

  TContaCobranca conta = lida;
  conta.NOME_CC = "BRADESCO RENOMEADA";
  // `NO_REM_COB_CC` equals the base, so it is not part of the write and the 8 stored in the
  // meantime stays.
  cadastro_.Gravar(conta, lida);
  EXPECT_EQ(cadastro_.Ler(2)->NOME_CC, "BRADESCO RENOMEADA");
  EXPECT_EQ(cadastro_.Ler(2)->NO_REM_COB_CC, 8);

  TContaCobranca outra = lida;
  outra.NO_REM_COB_CC = 20;
  outra.JUROS_CC = Valor("0.9");
  // The base says 7 but the row holds 8, so `ERegistroAlterado` is thrown. The `JUROS_CC` change
  // in the same save is not written either.
  EXPECT_THROW(cadastro_.Gravar(outra, lida), ERegistroAlterado);
  EXPECT_EQ(cadastro_.Ler(2)->NO_REM_COB_CC, 8);
  EXPECT_NE(cadastro_.Ler(2)->JUROS_CC, Valor("0.9"));

  // Changed over what it holds now, it is written.
  const TContaCobranca agora = *cadastro_.Ler(2);
  TContaCobranca explicita = agora;
  explicita.NO_REM_COB_CC = 20;
  // The base now matches the stored 8, so the change to 20 is accepted.
  cadastro_.Gravar(explicita, agora);
  EXPECT_EQ(cadastro_.Ler(2)->NO_REM_COB_CC, 20);
}

TEST_F(ContaCobrancaTest, SavingAnAccountThatIsGoneIsRefused) {
  TContaCobranca conta = ContaCompleta();
  conta.COD_CC = 99;
  try {
    // A non-`Nova()` base makes this an update. With no row 99, it fails with `EDatabaseError`,
    // calls no hook and inserts nothing.
    cadastro_.Gravar(conta, ContaCompleta());
    FAIL() << "no refusal";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Conta de cobrança 99 não encontrada.");
  }
  EXPECT_EQ(gravacoes_, 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA"), 2);
}

TEST_F(ContaCobrancaTest, AFailedInsertLeavesNoRowAndCallsNoHook) {
  TContaCobranca conta = TContaCobranca::Nova();  // no name, a required column
  conta.TIPO_EMISSAO_CC = "B";
  conta.CONTA_CC = "BB01";
  conta.CARTEIRA_CC = "17";
  EXPECT_THROW(cadastro_.Gravar(conta, TContaCobranca::Nova()), EDatabaseError);
  // `COD_CC` is written back only after a successful insert, so it stays empty here.
  EXPECT_FALSE(conta.COD_CC);
  EXPECT_EQ(gravacoes_, 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA"), 2);
}

TEST_F(ContaCobrancaTest, DeletingKeepsTheDetailRows) {
  // The fields are key, procedure, situation and account; the -1 key is replaced on insert, as
  // `SituationsByProcedureAndByCarteira` shows.
  TSituacaoProcedimento s{-1, 2, "05", 1};
  cadastro_.IncluirSituacaoProcedimento(s);
  // `Excluir` removes only the `CONTAS_COBRANCA` row. Account 1's parameters and situations are
  // still found afterwards.
  cadastro_.Excluir(1);
  EXPECT_FALSE(cadastro_.Ler(1));
  EXPECT_EQ(gravacoes_, 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_COBRANCA_PARAMETROS WHERE CONTA_COBRANCA_CP = 1"), 1);
  EXPECT_EQ(cadastro_.SituacoesProcedimento(1).size(), 1u);
}

TEST_F(ContaCobrancaTest, ParametersOfTheAccountAndThoseOfNoAccount) {
  // Formats each row as "COD_CP:CONTA_COBRANCA_CP:PARAMETRO_CP=VALOR_CP", so key, owner and value
  // are all compared.
  auto chaves = [](const std::vector<TParametroConta>& ps) {
    QStringList l;
    for (const auto& p : ps)
      l << QStringLiteral("%1:%2:%3=%4")
               .arg(p.COD_CP)
               .arg(p.CONTA_COBRANCA_CP)
               .arg(p.PARAMETRO_CP, p.VALOR_CP);
    return l;
  };
  // Rows with account -1 come back for every account, ahead of the account's own rows in key
  // order. Account 0 has none of its own, so it gets only the -1 row.
  EXPECT_EQ(
      chaves(cadastro_.Parametros(1)),
      QStringList({"1:-1:ESPECIE_DOC=DM", "2:1:LOCAL_PAGAMENTO=Pagável em qualquer banco até o vencimento"}));
  EXPECT_EQ(chaves(cadastro_.Parametros(0)), QStringList({"1:-1:ESPECIE_DOC=DM"}));

  TParametroConta p{-1, 2, "BancoEnviaEmail", "S"};
  // The new key is both returned and written into `p.COD_CP`.
  EXPECT_EQ(cadastro_.IncluirParametro(p), 3);
  EXPECT_EQ(p.COD_CP, 3);
  EXPECT_EQ(chaves(cadastro_.Parametros(2)), QStringList({"1:-1:ESPECIE_DOC=DM", "3:2:BancoEnviaEmail=S"}));
  EXPECT_EQ(gravacoes_, 0);  // detail rows do not refresh the account datasets
}

TEST_F(ContaCobrancaTest, SituationsByProcedureAndByCarteira) {
  TSituacaoProcedimento baixar{-1, 2, "05", 1};
  TSituacaoProcedimento baixarDeNovo{-1, 2, "07", 1};
  TSituacaoProcedimento outraConta{-1, 3, "09", 2};
  for (auto* s : {&baixar, &baixarDeNovo, &outraConta}) cadastro_.IncluirSituacaoProcedimento(*s);
  // Keys follow insertion order, so three inserts yield 1, 2 and 3.
  EXPECT_EQ(baixar.COD_ST, 1);
  EXPECT_EQ(baixarDeNovo.COD_ST, 2);
  TSituacaoCarteira carteira{-1, "17", "CD", 1};
  cadastro_.IncluirSituacaoCarteira(carteira);
  EXPECT_EQ(carteira.COD_SC, 1);

  EXPECT_EQ(cadastro_.SituacaoDoProcedimento(1, 2), "05");  // the first row by key
  EXPECT_FALSE(cadastro_.SituacaoDoProcedimento(1, 3));
  EXPECT_EQ(cadastro_.SituacaoDoProcedimento(2, 3), "09");
  // The arguments are the account first, then the carteira text; the carteira must match exactly
  // and belong to that account.
  EXPECT_EQ(cadastro_.SituacaoDaCarteira(1, "17"), "CD");
  EXPECT_FALSE(cadastro_.SituacaoDaCarteira(1, "18"));
  EXPECT_FALSE(cadastro_.SituacaoDaCarteira(2, "17"));

  const auto situacoes = cadastro_.SituacoesProcedimento(1);
  ASSERT_EQ(situacoes.size(), 2u);
  EXPECT_EQ(situacoes[1].SITUACAO_ST, "07");
  EXPECT_EQ(situacoes[1].PROCEDIMENTO_ST, 2);
  const auto carteiras = cadastro_.SituacoesCarteira(1);
  ASSERT_EQ(carteiras.size(), 1u);
  EXPECT_EQ(carteiras[0].CARTEIRA_SC, "17");
  EXPECT_EQ(carteiras[0].CONTA_COBRANCA_SC, 1);
}

TEST_F(ContaCobrancaTest, TheSetupRecordStartsWithTheDefaultsOfANewAccount) {
  auto ds = cadastro_.NovoDataSetConta();
  // The parameter must be set before `Open`.
  ds->ParamByName("INFORME_CODIGO").SetAsInteger(0);
  ds->Open();
  ds->Append();
  // Fills the appended record with the same values `Nova()` gives, which `EsperarIguais` then
  // checks column by column.
  PreencherNovaConta(*ds);
  const TContaCobranca nova = TContaCobranca::Nova();
  const TContaCobranca lida = TContaCobranca::LerDe(*ds);
  EsperarIguais(lida, nova);
  EXPECT_EQ(ds->FieldByName("LAYOUT_IMPRESSAO").AsString(), "Padrão");
  // Left NULL in the record, so saving it without choosing an engine stores the schema default of
  // 0.
  EXPECT_TRUE(ds->FieldByName("TIPO_CONFIG_CC").IsNull());
}

// The account read from the main data module's shared account dataset, and
// the refresh of its copies after a write through the module.
TEST(ContaCobrancaModulo, SharedDatasetAndRefreshAfterSaving) {
  testprinc::TInstalacao inst;
  TMensagensRoteiro mensagens;
  TMensagensInstaladas instaladas(mensagens);
  TdmPrinc dm(inst.Settings());
  dm.SetEncerrar([] {});

  TVTClientDataSet* copia = dm.ContasCobranca();
  copia->Open();
  // Positions the module's shared dataset on account 2 before its values are read.
  ASSERT_TRUE(copia->Locate("COD_CC", {2}));
  const TContaCobranca doModulo = TContaCobranca::LerDe(*copia);

  // Built on the module rather than on a connection, so its writes refresh the module's account
  // datasets.
  TCadastroContasCobranca cadastro(dm);
  const auto lida = cadastro.Ler(2);
  ASSERT_TRUE(lida);
  // The shared dataset has every column but the beneficiary address.
  EsperarIguais(
      doModulo, *lida,
      {"ENDER_BENEF_RUA_CC", "ENDER_BENEF_NUMERO_CC", "ENDER_BENEF_COMPLEMENTO_CC", "ENDER_BENEF_BAIRRO_CC",
       "ENDER_BENEF_CIDADE_CC", "ENDER_BENEF_CEP_CC", "ENDER_BENEF_UF_CC"});
  EXPECT_EQ(doModulo.BANCO_CO, "237");
  EXPECT_EQ(doModulo.DIASPROTESTO_CC, 5);

  TContaCobranca conta = *lida;
  conta.NOME_CC = "BRADESCO RENOMEADA";
  cadastro.Gravar(conta, *lida);
  // The refreshed dataset still stands on account 2 and already shows the new name.
  EXPECT_EQ(copia->FieldByName("COD_CC").AsInteger(), 2);  // still on its row
  EXPECT_EQ(copia->FieldByName("NOME_CC").AsString(), "BRADESCO RENOMEADA");

  // After the module's connections were closed (a new login), the record
  // follows the module's connection again.
  dm.FecharConexoes();
  // A read right after `FecharConexoes` still succeeds, through the module's current connection.
  ASSERT_TRUE(cadastro.Ler(2));
  EXPECT_EQ(cadastro.Ler(2)->NOME_CC, "BRADESCO RENOMEADA");
}

}  // namespace
