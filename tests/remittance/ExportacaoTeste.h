/*
 * Builds remittance export cases on the embedded ERP database. A case fills `Linha` values
 * (defaults, or read back by `LinhaDoBanco`), appends them to the fixture's selection with
 * `Adicionar`, and may switch the account's bank with `ContaDoBanco`. `GravarComoNaTela` then
 * writes the account and every selected row back to the database, so the export finds them as the
 * screen showed them. The fixture sets the clock before connecting, loads account 1 into the
 * context and creates the selection; `Valor` and `Contar` read results afterwards.
 */
#pragma once
// The remittance export engine on the embedded ERP test database: an open
// connection, the fixture's collection account 1 (Banco do Brasil on BB01)
// as the chosen account, a context with the remittance action, an empty
// selection dataset and a fixed clock (11/12/2026 09:30).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "accounts/ContaCobranca.h"
#include "boleto/BolData.h"
#include "data/VTClientDataset.h"
#include "remittance/ContextoRemessa.h"
#include "tests/data/TestDatabase.h"

namespace exportacaoteste {

// Dereferences the parse result unchecked, so it is meant only for literals that parse as money.
inline bol::Money M(const char* texto) {
  return *bol::Money::Parse(texto);
}

// One receivable row of the selection; every member has a value that a
// title accepts for every bank, so a case changes only what it tests.
struct Linha {
  int ID_DP = 3;
  QString NUM_DP = QStringLiteral("000102");
  QString ORD_DP = QStringLiteral("A");
  int FILIAL_DP = 1;
  int REPRES_DP = 1;
  QDate EMISSAO_DP = QDate(2026, 11, 2);
  QDate VENCTO_DP = QDate(2027, 1, 15);
  QString NUMDUPBANCO_DP;
  QString VINCULA_DP = QStringLiteral("N");
  bol::Money PERCDESC_DP;
  bol::Money VRDESCTO_DP;
  bol::Money ABATIMENTO_DP;
  bol::Money VALORDEV_DP;
  bol::Money VALORPEND = M("2345.60");
  QString NOME_CL = QStringLiteral("Comércio Ação & Cia Ltda");
  QString CGC_CL = QStringLiteral("11.222.333/0001-81");
  QString EMAIL_CL = QStringLiteral("contato@acao.example.com; outro@acao.example.com");
  QString RUA_EN = QStringLiteral("Rua do Faturamento");
  QString BAIRRO_EN = QStringLiteral("Brás");
  QString CIDADE_EN = QStringLiteral("São Paulo");
  QString UF_EN = QStringLiteral("SP");
  QString CEP_EN = QStringLiteral("03001-000");
  QString BAIRRO_CL = QStringLiteral("Bela Vista");
  QString CIDADE_CL = QStringLiteral("São Paulo");
  QString UF_CL = QStringLiteral("SP");
  QString CEP_CL = QStringLiteral("01310-200");
  QString CHAVE_NFE_NS = QStringLiteral("35240312345678000195550010000001021000001020");
  QString DOCTO_NS = QStringLiteral("000102");
  bol::Money VALOR_NS = M("2345.60");
  QDate EMISSAO_NS = QDate(2026, 11, 2);
  int DIAS_PROTESTO_CC = 5;
  bol::Money JUROS_CC = M("0.33");
  bol::Money MULTA_CC = M("2.00");
  QString BAIXAR_COBRANCA = QStringLiteral("<<Não informado>>");
  int BAIXAR_COBRANCA_DIAS_CC = 0;
  bol::Money VALOR_ABATIMENTO;
  bol::Money VALOR_DESCONTO;
  bool SELEC = true;
  bool SELEC_PROTESTO = false;
  bool ENDERECO_INCOMPLETO = false;
  QString INSTRUCAO_COBRANCA = QStringLiteral("Não receber após 30 dias do vencimento.");
  QString TIPO_SACADOR_AVALISTA = QStringLiteral("Isento/Não Informado");
  QString NOME_SACADOR_AVALISTA;
  QString CNPJ_SACADOR_AVALISTA;
  QString ENDERECO_ENVIO = QStringLiteral("Rua do Faturamento,88,Fundos");
  bol::Money VALORCALC = M("2345.60");
};

// The row of receivable `id` as a search reads it from the database (its
// number, dates, amounts, discounts and "nosso número", its client's name,
// document and addresses); the grid's columns keep the defaults above.
inline Linha LinhaDoBanco(QSqlDatabase con, int id) {
  QSqlQuery q(con);
  // Column 12 is the pending amount: VALOR_DP less abatement, devolution and the net paid (paid
  // minus interest and expenses, plus discounts and abatements). It is cast to NUMERIC(15,2) and
  // then to text, so `Money::Parse` reads a two-decimal string. The LEFT JOINs keep a receivable
  // with no client or no type '01' address; those columns come back null and become empty strings.
  q.prepare(
      "SELECT NUM_DP, ORD_DP, FILIAL_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, NUMDUPBANCO_DP, VINCULA_DP, "
      "CAST(PERCDESC_DP AS VARCHAR(40)), CAST(VRDESCTO_DP AS VARCHAR(40)), CAST(ABATIMENTO_DP AS "
      "VARCHAR(40)), "
      "CAST(VALORDEV_DP AS VARCHAR(40)), CAST(CAST((VALOR_DP - ABATIMENTO_DP - VALORDEV_DP - (TOTALPAGO_DP - "
      "TOTALJUROS_DP - TOTALDESPE_DP + TOTALDESCTO_DP + TOTALABAT_DP)) AS NUMERIC(15,2)) AS VARCHAR(40)), "
      "CL.NOME_CL, CL.BAIRRO_CL, CL.CIDADE_CL, CL.UF_CL, CL.CEP_CL, EN.RUA_EN, EN.BAIRRO_EN, EN.CIDADE_EN, "
      "EN.UF_EN, EN.CEP_EN, CL.CGC_CL FROM DUPLICATAS LEFT JOIN CLIENTE CL ON CL.COD_CL = CLIENTE_DP LEFT JOIN ENDERCLI "
      "EN "
      "ON EN.CODCLI_EN = CLIENTE_DP AND EN.TIPO_EN = '01' WHERE ID_DP = ?");
  q.addBindValue(id);
  Linha l;
  l.ID_DP = id;
  // A missing receivable records a failure but still returns the defaults carrying `id`, so the
  // test runs on and reports more.
  if (!q.exec() || !q.next()) {
    ADD_FAILURE() << "duplicata " << id << " não encontrada";
    return l;
  }
  // A null column (empty text) or text that does not parse gives a default-constructed Money
  // instead of failing.
  auto money = [&](int i) {
    const auto m = bol::Money::Parse(q.value(i).toString().trimmed().toStdString());
    return m ? *m : bol::Money();
  };
  l.NUM_DP = q.value(0).toString().trimmed();
  l.ORD_DP = q.value(1).toString().trimmed();
  l.FILIAL_DP = q.value(2).toInt();
  l.REPRES_DP = q.value(3).toInt();
  l.EMISSAO_DP = q.value(4).toDate();
  l.VENCTO_DP = q.value(5).toDate();
  l.NUMDUPBANCO_DP = q.value(6).toString().trimmed();
  l.VINCULA_DP = q.value(7).toString().trimmed();
  l.PERCDESC_DP = money(8);
  l.VRDESCTO_DP = money(9);
  l.ABATIMENTO_DP = money(10);
  l.VALORDEV_DP = money(11);
  l.VALORPEND = money(12);
  // The computed amount starts equal to the pending one, as the defaults have both at 2345.60.
  l.VALORCALC = l.VALORPEND;
  // The pointers follow the SELECT's columns 13 to 22 in order, and column 23 is read separately.
  // Reordering the query means reordering this array.
  QString* const cliente[] = {&l.NOME_CL, &l.BAIRRO_CL, &l.CIDADE_CL, &l.UF_CL, &l.CEP_CL,
                              &l.RUA_EN,  &l.BAIRRO_EN, &l.CIDADE_EN, &l.UF_EN, &l.CEP_EN};
  for (int i = 0; i < static_cast<int>(std::size(cliente)); ++i)
    *cliente[i] = q.value(13 + i).toString().trimmed();
  l.CGC_CL = q.value(23).toString().trimmed();
  return l;
}

// Appends the row to the selection dataset and leaves it current.
inline void Adicionar(TVTClientDataSet& ds, const Linha& l) {
  ds.Append();
  auto set = [&](const char* nome, const QVariant& v) {
    ds.FieldByName(QString::fromLatin1(nome)).SetValue(v);
  };
  auto money = [&](const char* nome, bol::Money v) {
    ds.FieldByName(QString::fromLatin1(nome)).SetAsMoney(v);
  };
  set("ID_DP", l.ID_DP);
  set("NUM_DP", l.NUM_DP);
  set("ORD_DP", l.ORD_DP);
  set("FILIAL_DP", l.FILIAL_DP);
  set("REPRES_DP", l.REPRES_DP);
  set("EMISSAO_DP", QDateTime(l.EMISSAO_DP, QTime(0, 0)));
  set("VENCTO_DP", QDateTime(l.VENCTO_DP, QTime(0, 0)));
  // An empty bank number is left unset rather than written as an empty string, so a row can stand
  // for a receivable with no bank number. The street and the NF-e key below work the same way.
  if (!l.NUMDUPBANCO_DP.isEmpty()) set("NUMDUPBANCO_DP", l.NUMDUPBANCO_DP);
  set("VINCULA_DP", l.VINCULA_DP);
  // Money columns go through SetAsMoney. Default members write zero amounts, not nulls.
  money("PERCDESC_DP", l.PERCDESC_DP);
  money("VRDESCTO_DP", l.VRDESCTO_DP);
  money("ABATIMENTO_DP", l.ABATIMENTO_DP);
  money("VALORDEV_DP", l.VALORDEV_DP);
  money("VALORPEND", l.VALORPEND);
  set("NOME_CL", l.NOME_CL);
  set("CGC_CL", l.CGC_CL);
  set("EMAIL_CL", l.EMAIL_CL);
  if (!l.RUA_EN.isEmpty()) set("RUA_EN", l.RUA_EN);
  set("BAIRRO_EN", l.BAIRRO_EN);
  set("CIDADE_EN", l.CIDADE_EN);
  set("UF_EN", l.UF_EN);
  set("CEP_EN", l.CEP_EN);
  set("BAIRRO_CL", l.BAIRRO_CL);
  set("CIDADE_CL", l.CIDADE_CL);
  set("UF_CL", l.UF_CL);
  set("CEP_CL", l.CEP_CL);
  if (!l.CHAVE_NFE_NS.isEmpty()) set("CHAVE_NFE_NS", l.CHAVE_NFE_NS);
  set("DOCTO_NS", l.DOCTO_NS);
  money("VALOR_NS", l.VALOR_NS);
  set("EMISSAO_NS", QDateTime(l.EMISSAO_NS, QTime(0, 0)));
  set("DIAS_PROTESTO_CC", l.DIAS_PROTESTO_CC);
  money("JUROS_CC", l.JUROS_CC);
  money("MULTA_CC", l.MULTA_CC);
  set("BAIXAR_COBRANCA", l.BAIXAR_COBRANCA);
  set("BAIXAR_COBRANCA_DIAS_CC", l.BAIXAR_COBRANCA_DIAS_CC);
  money("VALOR_ABATIMENTO", l.VALOR_ABATIMENTO);
  money("VALOR_DESCONTO", l.VALOR_DESCONTO);
  set("SELEC", l.SELEC);
  set("SELEC_PROTESTO", l.SELEC_PROTESTO);
  set("ENDERECO_INCOMPLETO", l.ENDERECO_INCOMPLETO);
  set("INSTRUCAO_COBRANCA", l.INSTRUCAO_COBRANCA);
  set("TIPO_SACADOR_AVALISTA", l.TIPO_SACADOR_AVALISTA);
  set("NOME_SACADOR_AVALISTA", l.NOME_SACADOR_AVALISTA);
  set("CNPJ_SACADOR_AVALISTA", l.CNPJ_SACADOR_AVALISTA);
  set("ENDERECO_ENVIO", l.ENDERECO_ENVIO);
  money("VALORCALC", l.VALORCALC);
  ds.Post();
}

// The database as the screen would have read it before the export: the
// context's account (its CONTAS_COBRANCA row and its ERP bank account's
// columns) and every receivable of the selection hold the values the
// context and the rows show, as after a search. The export compares both
// with what it reads under its lock and refuses what differs.
inline void GravarComoNaTela(QSqlDatabase con, const TContextoRemessa& ctx, TVTClientDataSet& sel) {
  // The account is saved against its stored version when COD_CC is set and found, and against a
  // new record otherwise. Its ERP bank account columns are then written to the CONTA row keyed by
  // COD_CO.
  if (ctx.Conta) {
    TContaCobranca conta = *ctx.Conta;
    TCadastroContasCobranca cadastro(con);
    const std::optional<TContaCobranca> lida = conta.COD_CC ? cadastro.Ler(*conta.COD_CC) : std::nullopt;
    cadastro.Gravar(conta, lida ? *lida : TContaCobranca::Nova());
    QSqlQuery q(con);
    q.prepare(
        "UPDATE CONTA SET BANCO_CO = ?, NUMINSC_CO = ?, NOMETITULAR_CO = ?, TPINSC_CO = ?, INICIAISCOB_CO = ?, "
        "REMESSA_CO = ?, AVALISTA_CO = ?, NUMINSC_AVALISTA_CO = ?, TPINSC_AVALISTA_CO = ? WHERE COD_CO = ?");
    // Bind order follows the placeholders, with COD_CO last for the WHERE.
    for (const QString& v : {conta.BANCO_CO, conta.NUMINSC_CO, conta.NOMETITULAR_CO, conta.TPINSC_CO,
                             conta.INICIAISCOB_CO, conta.REMESSA_CO, conta.AVALISTA_CO, conta.NUMINSC_AVALISTA_CO,
                             conta.TPINSC_AVALISTA_CO, conta.COD_CO})
      q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  // With an inactive selection only the account is written.
  if (!sel.Active()) return;
  // The walk below moves the cursor, so the current record is remembered and restored afterwards.
  // A position of 0 or less is not restored.
  const int posicao = sel.RecNo();
  QSqlQuery q(con);
  q.prepare(
      "UPDATE DUPLICATAS SET NUM_DP = ?, ORD_DP = ?, FILIAL_DP = ?, REPRES_DP = ?, EMISSAO_DP = ?, VENCTO_DP = ?, "
      "NUMDUPBANCO_DP = ?, VINCULA_DP = ?, PERCDESC_DP = ?, VRDESCTO_DP = ?, ABATIMENTO_DP = ?, VALORDEV_DP = ?, "
      "VALOR_DP = ?, TOTALPAGO_DP = 0, TOTALJUROS_DP = 0, TOTALDESPE_DP = 0, TOTALDESCTO_DP = 0, "
      "TOTALABAT_DP = 0 WHERE ID_DP = ?");
  // A null money field counts as zero, matching what `Adicionar` writes for default amounts.
  auto money = [&](const char* nome) {
    const TField& f = sel.FieldByName(QString::fromLatin1(nome));
    return f.IsNull() ? bol::Money() : f.AsMoney();
  };
  auto texto = [](bol::Money m) { return QString::fromStdString(m.ToString()); };
  for (sel.First(); !sel.Eof(); sel.Next()) {
    for (const char* nome : {"NUM_DP", "ORD_DP", "FILIAL_DP", "REPRES_DP", "EMISSAO_DP", "VENCTO_DP",
                             "NUMDUPBANCO_DP", "VINCULA_DP"})
      q.addBindValue(sel.FieldByName(QString::fromLatin1(nome)).Value());
    for (const char* nome : {"PERCDESC_DP", "VRDESCTO_DP", "ABATIMENTO_DP", "VALORDEV_DP"})
      q.addBindValue(texto(money(nome)));
    // VALOR_DP is rebuilt so that the query in `LinhaDoBanco` gives back VALORPEND, with every
    // total set to 0. For example, pending 2345.60, abatement 100.00 and devolution 0 give
    // VALOR_DP 2445.60, and 2445.60 − 100.00 − 0 − 0 = 2345.60.
    q.addBindValue(texto(money("VALORPEND") + money("ABATIMENTO_DP") + money("VALORDEV_DP")));
    q.addBindValue(sel.FieldByName(QStringLiteral("ID_DP")).Value());
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  if (posicao > 0) sel.SetRecNo(posicao);
}

// The account of the case: the fixture's account 1 (Banco do Brasil, BB01,
// company numbering, CNAB 240) with the bank set to `banco` and a carteira
// the bank's layout takes.
inline void ContaDoBanco(TContaCobranca& c, const QString& banco) {
  // Only this account object changes: the context's BancoConta, copied in the fixture's
  // constructor, keeps the bank read from the database.
  c.BANCO_CO = banco;
  c.TIPO_CONFIG_CC = 1;
  // The digits the layouts' check of the beneficiary asks for.
  if (c.DIG_AGENCIA_CC.isEmpty()) c.DIG_AGENCIA_CC = "0";
  if (c.DIG_CONTA_CC.isEmpty()) c.DIG_CONTA_CC = "0";
  // Each listed bank gets a carteira its layout accepts, and "001" also gets a convênio. Any other
  // bank falls back to carteira "1".
  if (banco == "756")
    c.CARTEIRA_CC = "1";
  else if (banco == "341")
    c.CARTEIRA_CC = "109";
  else if (banco == "237")
    c.CARTEIRA_CC = "09";
  else if (banco == "104")
    c.CARTEIRA_CC = "RG";
  else if (banco == "001") {
    c.CARTEIRA_CC = "17";
    c.CONVENIO_CC = "1234567";
  } else
    c.CARTEIRA_CC = "1";
}

// Gives each test a fresh database connection, a fixed clock, a context on account 1 with the
// remittance action and user TESTE, and an empty selection dataset. Members are built in
// declaration order, so the clock exists before the database is connected. The destructor unsets
// the clock before the members go away.
class ExportacaoTeste : public ::testing::Test {
 protected:
  ExportacaoTeste() : relogio_(bol::EncodeDateTime(2026, 12, 11, 9, 30, 0)) {
    // Only the first fixture in the process creates the application, which is never deleted. Its
    // argc and argv are static so they outlive it.
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char nome[] = "test_exportacao_remessa";
      static char* argv[] = {nome, nullptr};
      new QCoreApplication(argc, argv);
    }
    bol::SetClock(&relogio_);
    con_ = db_.Connect();
    // Requires account 1 in the test database, since the read result is dereferenced unchecked.
    ctx_.Conta = *TCadastroContasCobranca(con_).Ler(1);
    ctx_.Conta->TIPO_CONFIG_CC = 1;
    ctx_.Acao = QStringLiteral("01 - Remessa");
    ctx_.Usuario = QStringLiteral("TESTE");
    ctx_.BancoConta = ctx_.Conta->BANCO_CO;
    selecao_.reset(CriarDataSetSelecao());
  }
  ~ExportacaoTeste() override { bol::SetClock(nullptr); }

  TContaCobranca& Conta() { return *ctx_.Conta; }

  // Returns the first column of the first row, or a null QVariant when the query yields no row. A
  // failed query records a failure with its SQL.
  QVariant Valor(const QString& sql) {
    QSqlQuery q(con_);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  // A null result, such as no row, counts as 0.
  int Contar(const QString& sql) { return Valor(sql).toInt(); }

  bol::FixedClock relogio_;
  testdb::TestDatabase db_;
  QSqlDatabase con_;
  TContextoRemessa ctx_;
  std::unique_ptr<TVTClientDataSet> selecao_;
};

}  // namespace exportacaoteste
