#pragma once
// The remittance export engine on the embedded ERP test database: an open
// connection, the fixture's collection account 1 (Banco do Brasil on BB01)
// as the chosen account, a context with the remittance action, an empty
// selection dataset and a fixed clock (11/12/2026 09:30).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "accounts/ContaCobranca.h"
#include "boleto/BolData.h"
#include "data/VTClientDataset.h"
#include "remittance/ContextoRemessa.h"
#include "tests/data/TestDatabase.h"

namespace exportacaoteste {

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
  if (!l.NUMDUPBANCO_DP.isEmpty()) set("NUMDUPBANCO_DP", l.NUMDUPBANCO_DP);
  set("VINCULA_DP", l.VINCULA_DP);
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

// The account of the case: the fixture's account 1 (Banco do Brasil, BB01,
// company numbering, CNAB 240) with the bank set to `banco` and a carteira
// the bank's layout takes.
inline void ContaDoBanco(TContaCobranca& c, const QString& banco) {
  c.BANCO_CO = banco;
  c.TIPO_CONFIG_CC = 1;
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

class ExportacaoTeste : public ::testing::Test {
 protected:
  ExportacaoTeste() : relogio_(bol::EncodeDateTime(2026, 12, 11, 9, 30, 0)) {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char nome[] = "test_exportacao_remessa";
      static char* argv[] = {nome, nullptr};
      new QCoreApplication(argc, argv);
    }
    bol::SetClock(&relogio_);
    con_ = db_.Connect();
    ctx_.Conta = *TCadastroContasCobranca(con_).Ler(1);
    ctx_.Conta->TIPO_CONFIG_CC = 1;
    ctx_.Acao = QStringLiteral("01 - Remessa");
    ctx_.Usuario = QStringLiteral("TESTE");
    ctx_.BancoConta = ctx_.Conta->BANCO_CO;
    selecao_.reset(CriarDataSetSelecao());
  }
  ~ExportacaoTeste() override { bol::SetClock(nullptr); }

  TContaCobranca& Conta() { return *ctx_.Conta; }

  QVariant Valor(const QString& sql) {
    QSqlQuery q(con_);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  int Contar(const QString& sql) { return Valor(sql).toInt(); }

  bol::FixedClock relogio_;
  testdb::TestDatabase db_;
  QSqlDatabase con_;
  TContextoRemessa ctx_;
  std::unique_ptr<TVTClientDataSet> selecao_;
};

}  // namespace exportacaoteste
