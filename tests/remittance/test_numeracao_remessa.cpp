// Remittance numbering: the file-name rule over its widths and wrap-arounds,
// and the sequence and "nosso número" read from and advanced in the ERP test
// database.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "accounts/ContaCobranca.h"
#include "remittance/ContextoRemessa.h"
#include "remittance/NumeracaoRemessa.h"
#include "tests/data/TestDatabase.h"

namespace {

// One file-name case: bank code, initials, account number, sequence and date, with the expected
// name.
struct NomeCaso {
  const char* nome;
  const char* banco;
  const char* iniciais;
  const char* numConta;
  int sequencia;
  QDate data;
  const char* esperado;
};

// With initials, the name is the initials, two-digit day, two-digit month, then the sequence. The
// sequence width is 2, 3, 1 and 1 for two, one, three and four initials. Rows past the width's
// maximum fit subtracting that maximum once and keeping the rightmost digits: 100 − 99 = 01, 199 −
// 99 = 100 → 00, 1000 − 999 = 001, 12 − 9 = 3. Bank 218 ignores the initials. It gives DE, day,
// month, the account zero-padded to seven digits (a longer account kept whole) and two sequence
// characters.
const NomeCaso kNomes[] = {
    {"duas iniciais", "001", "AB", "", 7, QDate(2026, 12, 11), "AB111207"},
    {"duas iniciais, 99", "001", "AB", "", 99, QDate(2026, 12, 11), "AB111299"},
    {"duas iniciais, 100 volta a 1", "001", "AB", "", 100, QDate(2026, 12, 11), "AB111201"},
    {"duas iniciais, 199 dá 0", "001", "AB", "", 199, QDate(2026, 12, 11), "AB111200"},
    {"duas iniciais, 200 dá 1", "001", "AB", "", 200, QDate(2026, 12, 11), "AB111201"},
    {"uma inicial, largura 3", "237", "X", "", 1000, QDate(2026, 12, 11), "X1112001"},
    {"três iniciais", "341", "ABC", "", 9, QDate(2026, 1, 3), "ABC03019"},
    {"quatro iniciais, módulo 10", "001", "ABCD", "", 7, QDate(2026, 12, 11), "ABCD11127"},
    {"quatro iniciais, 12 dá 3", "001", "ABCD", "", 12, QDate(2026, 12, 11), "ABCD11123"},
    {"banco 218", "218", "ZZ", "12345", 5, QDate(2026, 1, 3), "DE0301001234505"},
    {"banco 218, 10 dá 01", "218", "", "12345", 10, QDate(2026, 1, 3), "DE0301001234501"},
    {"banco 218, 19 dá 00", "218", "", "12345", 19, QDate(2026, 1, 3), "DE0301001234500"},
    {"banco 218, conta longa", "218", "", "123456789", 1, QDate(2026, 1, 3), "DE030112345678901"},
};

TEST(NumeracaoRemessa, NomeDoArquivo) {
  for (const NomeCaso& c : kNomes) {
    EXPECT_EQ(TNumeracaoRemessa::NomeArquivo(c.banco, c.iniciais, c.numConta, c.sequencia, c.data),
              QString::fromUtf8(c.esperado))
        << c.nome;
  }
}

// A non-numeric account for bank 218 throws ERemessa with the integer-conversion message instead
// of giving a name.
TEST(NumeracaoRemessa, ContaNaoNumericaDoBanco218) {
  try {
    TNumeracaoRemessa::NomeArquivo("218", "", "12A45", 1, QDate(2026, 1, 3));
    FAIL() << "sem erro";
  } catch (const ERemessa& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'12A45' não é um valor inteiro válido"));
  }
}

// Among these codes only 707 gives .txt; 001 and 218 give .rem.
TEST(NumeracaoRemessa, Extensao) {
  EXPECT_EQ(TNumeracaoRemessa::Extensao("707"), ".txt");
  EXPECT_EQ(TNumeracaoRemessa::Extensao("001"), ".rem");
  EXPECT_EQ(TNumeracaoRemessa::Extensao("218"), ".rem");
}

class NumeracaoBanco : public ::testing::Test {
 protected:
  NumeracaoBanco() : con_(db_.Connect()) {
    // Charge account 1 is read through the same connection that Valor and the tests use.
    conta_ = *TCadastroContasCobranca(con_).Ler(1);  // Banco do Brasil, CONTA BB01
  }
  // Returns the first column of the first row, or an invalid QVariant when no row comes back. A
  // failed query also fails the test.
  QVariant Valor(const QString& sql) {
    QSqlQuery q(con_);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }

  testdb::TestDatabase db_;
  QSqlDatabase con_;
  TContaCobranca conta_;
};

TEST_F(NumeracaoBanco, SequenciaDaContaBancaria) {
  db_.Exec("UPDATE CONTA SET NO_REM_COB_CO = 41 WHERE COD_CO = 'BB01'");
  db_.Exec("UPDATE CONTAS_COBRANCA SET NO_REM_COB_CC = 5 WHERE COD_CC = 1");
  // With flag "N" the number comes from the bank account's NO_REM_COB_CO. Advancing raises 41 to
  // 42 there and leaves the charge account's 5 alone.
  conta_.UTILIZAR_NUM_REM_CONTA_COB_CC = "N";
  TNumeracaoRemessa n(con_, conta_);
  EXPECT_EQ(n.ProximoNumeroRemessa(), 41);
  EXPECT_EQ(n.ProximoNumeroRemessa(), 41);  // reading does not advance it
  n.AvancarSequencia();
  EXPECT_EQ(n.ProximoNumeroRemessa(), 42);
  EXPECT_EQ(Valor("SELECT NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = 1").toInt(), 5);  // untouched
}

// A NULL bank-account number is refused with a message naming the account. This differs from a
// NULL charge-account number, which reads as 0 below.
TEST_F(NumeracaoBanco, SequenciaDaContaBancariaEmBrancoRecusada) {
  db_.Exec("UPDATE CONTA SET NO_REM_COB_CO = NULL WHERE COD_CO = 'BB01'");
  conta_.UTILIZAR_NUM_REM_CONTA_COB_CC = "N";
  try {
    TNumeracaoRemessa(con_, conta_).ProximoNumeroRemessa();
    FAIL() << "sem erro";
  } catch (const ERemessa& e) {
    // Where to fill it: the account by its name, and the screen.
    EXPECT_EQ(e.Message(),
              QStringLiteral("Falha ao gerar a remessa. O campo com o número da próxima remessa no "
                             "cadastro da conta está em branco. Preencha o campo \"Próx. Remessa\" no "
                             "cadastro da conta de cobrança \"%1\" (tela Contas de cobrança).")
                  .arg(conta_.NOME_CC));
  }
}

TEST_F(NumeracaoBanco, SequenciaDaContaCobranca) {
  db_.Exec("UPDATE CONTAS_COBRANCA SET NO_REM_COB_CC = 7 WHERE COD_CC = 1");
  db_.Exec("UPDATE CONTA SET NO_REM_COB_CO = 30 WHERE COD_CO = 'BB01'");
  // With flag "S" the number comes from the charge account's NO_REM_COB_CC instead.
  conta_.UTILIZAR_NUM_REM_CONTA_COB_CC = "S";
  TNumeracaoRemessa n(con_, conta_);
  EXPECT_EQ(n.ProximoNumeroRemessa(), 7);
  n.AvancarSequencia();
  EXPECT_EQ(n.ProximoNumeroRemessa(), 8);
  EXPECT_EQ(Valor("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BB01'").toInt(), 30);  // untouched

  // An empty column counts as 0 and advances to 1; an account without a row
  // gives 1.
  db_.Exec("UPDATE CONTAS_COBRANCA SET NO_REM_COB_CC = NULL WHERE COD_CC = 1");
  // The NULL written after n was built is seen, so each call reads the database and not a kept
  // value.
  EXPECT_EQ(n.ProximoNumeroRemessa(), 0);
  n.AvancarSequencia();
  EXPECT_EQ(n.ProximoNumeroRemessa(), 1);
  n.AvancarSequencia();
  EXPECT_EQ(n.ProximoNumeroRemessa(), 2);
  // Code 99 has no row, and its first number is 1.
  conta_.COD_CC = 99;
  EXPECT_EQ(TNumeracaoRemessa(con_, conta_).ProximoNumeroRemessa(), 1);
}

TEST_F(NumeracaoBanco, NomeComASequenciaDoBanco) {
  db_.Exec("UPDATE CONTA SET NO_REM_COB_CO = 123 WHERE COD_CO = 'BB01'");
  conta_.UTILIZAR_NUM_REM_CONTA_COB_CC = "N";
  bol::FixedClock relogio(bol::EncodeDateTime(2026, 12, 11, 9, 30, 0));
  // The fixed clock supplies the 11/12 of the name. It is installed only around the call that
  // reads it.
  bol::SetClock(&relogio);
  const QString nome = TNumeracaoRemessa(con_, conta_).NomeArquivoRemessa();
  bol::SetClock(nullptr);
  EXPECT_EQ(nome, "BB111224");  // initials BB, 123 wraps to 24
}

TEST_F(NumeracaoBanco, ProximoNossoNumero) {
  TNumeracaoRemessa n(con_, conta_);
  struct Caso {
    const char* valor;
    qint64 esperado;
  };
  for (const Caso& c :
       {Caso{"0", 1}, Caso{"NULL", 1}, Caso{"-5", 1}, Caso{"57", 57}, Caso{"9876543210123", 9876543210123}}) {
    db_.Exec(QStringLiteral("UPDATE CONTA SET PROXIMO_NUMERO_CO = %1 WHERE COD_CO = 'BB01'").arg(c.valor));
    EXPECT_EQ(n.LerProximoNossoNumero(), c.esperado) << c.valor;
  }
  n.GravarProximoNossoNumero(12345678901LL);
  EXPECT_EQ(n.LerProximoNossoNumero(), 12345678901LL);
  // The write changed only BB01's row; BRD01 still reads 1.
  EXPECT_EQ(Valor("SELECT PROXIMO_NUMERO_CO FROM CONTA WHERE COD_CO = 'BRD01'").toLongLong(), 1);
}

}  // namespace
