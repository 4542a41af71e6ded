// What a return books of a payment's charges, which credit dates it accepts,
// and what it tells of money the bank credited and no settlement applies:
// through the return screen as the clerk runs it (import, then "Processar")
// on an embedded ERP test database, with receivable 1 owing 1,500.75 in
// remittance 2 of the account. Each case asserts the receivable, receipt,
// ledger and fee rows, the irregular rows and every text shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstring>
#include <functional>

#include "controls/DFastReport.h"
#include "data/Mensagens.h"
#include "report/StandardTemplates.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/uRetorno.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/data/TestPrinc.h"
#include "tests/returns/ImportacaoTeste.h"
#include "tests/returns/RetornoTeste.h"
#include "tests/returns/TelaRetornoTeste.h"

namespace {

using telaretornoteste::GarantirAplicacao;
using telaretornoteste::TJanelaTeste;
using telaretornoteste::TReportUiTeste;

using importacaoteste::Detalhe400;
using retornoteste::Linhas;
using retornoteste::M;

// A CobreBemX component that hands over the occurrences a case prepared.
class TCobreBemXPreparado : public TCobreBemXFalso {
 public:
  std::vector<TCobreBemXOcorrencia> Preparadas;
  void CarregaArquivosRetorno() override {
    for (const TCobreBemXOcorrencia& o : Preparadas) OcorrenciasCobranca.Add() = o;
    ArquivoRetorno.Sequencia = 9;
  }
};

const char* const k1 = "000101,A,1,1,2";

// A Bradesco CNAB 400 return dated `data` (ddmmyy) with the details given.
std::string Bradesco400(const std::vector<Detalhe400>& detalhes, const std::string& data = "150325") {
  std::string bytes = importacaoteste::Retorno400Bradesco(detalhes, 105);
  bytes.replace(94, 6, data);
  return bytes;
}
// A Bradesco liquidation of receivable 1 in full, paid on `pago` and
// credited on `credito` (ddmmyy).
Detalhe400 PagamentoBradesco(const char* pago, const char* credito) {
  return Detalhe400(k1, "06").Data(pago).Valor(150075).Tarifa(210).Pago(150075).Credito(credito);
}

// A Banco do Brasil CNAB 400 return (convenio of six digits, dated
// 18/03/2025) of one liquidation of receivable 1, due on 15/03/2025 and
// paid two days late on 17/03/2025, credited on 18/03/2025, with a fee of
// 2.10: `recebido` received, `mora` as interest (267-279) and `outros` in
// "outros recebimentos" (280-292), where the bank gives the fine; in cents.
// Built on the bank's fixture, its beneficiary the account's.
std::string Brasil400(long recebido, long mora, long outros) {
  QFile modelo(testdb::FixturesDir() + QStringLiteral("/../001/retorno400convenio6.ret"));
  if (!modelo.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> fixture = modelo.readAll().split('\n');
  auto linha = [&fixture](int i) { return fixture.at(i).left(400).toStdString(); };
  using importacaoteste::Num;
  using importacaoteste::Por;
  std::string header = linha(0), detalhe = linha(1), trailer = linha(7);
  Por(header, 27, "1234" "9" "00001234" "5" "123456");  // agency, account and convenio
  Por(header, 95, "180325");
  Por(detalhe, 38, std::string(k1) + std::string(25 - std::strlen(k1), ' '));
  Por(detalhe, 109, "06170325");
  Por(detalhe, 147, "150325" + Num(150075, 13));
  Por(detalhe, 176,
      "180325" + Num(210, 7) + std::string(13 * 5, '0') + Num(recebido, 13) + Num(mora, 13) + Num(outros, 13));
  Por(detalhe, 395, "000002");
  Por(trailer, 395, "000003");
  return header + "\r\n" + detalhe + "\r\n" + trailer + "\r\n";
}

// The account made a Banco do Brasil one, reading CNAB 400; `naoSomarMulta`
// the company parameter BB_NAO_SOMAR_MULTA_DESPESA.
std::function<void(testdb::TestDatabase&)> ContaBrasil(const char* naoSomarMulta) {
  return [naoSomarMulta](testdb::TestDatabase& db) {
    db.Exec("UPDATE CONTA SET BANCO_CO = '001' WHERE COD_CO = 'BRD01'");
    db.Exec("UPDATE CONTAS_COBRANCA SET CONVENIO_CC = '123456', CARTEIRA_CC = '11' WHERE COD_CC = 2");
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('TESSALY', "
                           "'BB_NAO_SOMAR_MULTA_DESPESA', '%1') MATCHING (GRUPO_PA, PARAM_PA)")
                .arg(QLatin1String(naoSomarMulta)));
  };
}

// A CobreBemX liquidation of receivable 1 paid on 17/03/2025, two days late,
// with interest 10.00 and a fine of 30.00 handed over apart.
TCobreBemXOcorrencia JurosEMultaCobreBemX() {
  TCobreBemXOcorrencia o;
  o.NumeroControle = QString::fromLatin1(k1);
  o.CodigoOcorrencia = QStringLiteral("06");
  o.DataOcorrencia = QStringLiteral("17/03/2025");
  o.DataCredito = QStringLiteral("18/03/2025");
  o.ValorDocumento = M("1500.75");
  o.ValorPago = M("1540.75");
  o.ValorJurosPago = M("10");
  o.ValorMultaPaga = M("30");
  o.ValorTaxaCobranca = M("2.1");
  o.Pagamento = true;
  return o;
}

const QString kAvisoIrregulares =
    "Este retorno possui duplicatas com situação irregular. É possível conferir clicando na aba \"Duplicatas "
    "Irregulares\"";
const QString kContinuar = "Este retorno possui duplicatas com situação irregular. Deseja continuar o processamento?";
const QString kBaixa123 = "Baixa(s) efetuda(s) com sucesso: \n\r - 000123";
const QString kAberta = "1|A|0|0|0|0|0|1500.75";
const QString kCreditoEm2027 =
    "Data de crédito (28/02/2027) mais de 14 dias depois da data do arquivo (28/02/2025): a duplicata não foi "
    "baixada.";
const QString kPagoAposBaixa =
    "Pagamento de R$ 1.500,75 creditado pelo banco e não aplicado (17-Liquidação após baixa ou Título não "
    "registrado): a duplicata não foi baixada.";

struct TCaso {
  const char* nome;
  std::function<void(testdb::TestDatabase&)> preparar;
  // The file; none for the CobreBemX engine, which hands `cobreBemX` over.
  std::function<std::string()> arquivo;
  std::vector<TCobreBemXOcorrencia> cobreBemX;
  // Receivable 1: "ID_DP|STATUS_DP|TOTALPAGO_DP|TOTALJUROS_DP|TOTALDESPE_DP|TOTALDESCTO_DP|TOTALABAT_DP|pending
  // value"
  QString duplicata;
  // "VALORPAGO_RB|JUROS_RB|DESPESA_RB|DESCONTO_RB|ABATIMENTO_RB|BASECOMIS_RB|DATACREDITO_RB|CODBXIN_RB"
  QStringList recebimentos;
  QStringList lancamentos;  // "VALOR_LA|DOCTO_LA|DATA_LA"
  QStringList tarifas;      // "ID_DUPLICATAS_TA|CODIGO_TA|VALOR_TA|VROUTROS_TA"
  QStringList irregulares;  // "NUM_DI|ORDEM_DI|MOTIVO_DI|OCORRENCIA_DI|DESTACAR"
  QStringList historico;    // RETORNO_COBRANCA_IRREG: "DUPLICATA_RI|MOTIVO_RI"
  QStringList mensagens;    // every text shown, in order
};

void PrintTo(const TCaso& c, std::ostream* os) {
  *os << c.nome;
}

QString Irregular(const QString& motivo, const char* codigo) {
  return QStringLiteral("000101|A|%1|%2|%3").arg(motivo, QLatin1String(codigo)).arg(kCorVermelhoClaro);
}

const TCaso kCasos[] = {
    // Banco do Brasil gives the fine in "outros recebimentos": booked once,
    // as expenses, or as interest under BB_NAO_SOMAR_MULTA_DESPESA "S",
    // beside the interest the file gives at 267-279.
    {"Banco do Brasil, a fine only",
     ContaBrasil("N"),
     [] { return Brasil400(153075, 0, 3000); },
     {},
     "1|Q|1530.75|0|30|0|0|0",
     {"1530.75|0|30|0|0|1500.75|2025-03-18|123"},
     {"1530.75|123|2025-03-18"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"Banco do Brasil, interest and a fine",
     ContaBrasil("N"),
     [] { return Brasil400(154075, 1000, 3000); },
     {},
     "1|Q|1540.75|10|30|0|0|0",
     {"1540.75|10|30|0|0|1500.75|2025-03-18|123"},
     {"1540.75|123|2025-03-18"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"Banco do Brasil, the fine not in expenses, a fine only",
     ContaBrasil("S"),
     [] { return Brasil400(153075, 0, 3000); },
     {},
     "1|Q|1530.75|30|0|0|0|0",
     {"1530.75|30|0|0|0|1500.75|2025-03-18|123"},
     {"1530.75|123|2025-03-18"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"Banco do Brasil, the fine not in expenses, interest and a fine",
     ContaBrasil("S"),
     [] { return Brasil400(154075, 1000, 3000); },
     {},
     "1|Q|1540.75|40|0|0|0|0",
     {"1540.75|40|0|0|0|1500.75|2025-03-18|123"},
     {"1540.75|123|2025-03-18"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The component hands interest and fine over apart: both are interest.
    {"CobreBemX, interest and a fine",
     [](testdb::TestDatabase& db) { db.Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 2"); },
     {},
     {JurosEMultaCobreBemX()},
     "1|Q|1540.75|40|0|0|0|0",
     {"1540.75|40|0|0|0|1500.75|2025-03-18|123"},
     {"1540.75|123|2025-03-18"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"CobreBemX on Banco do Brasil, the fine not in expenses, interest and a fine",
     [](testdb::TestDatabase& db) {
       ContaBrasil("S")(db);
       db.Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 2");
     },
     {},
     {JurosEMultaCobreBemX()},
     "1|Q|1540.75|40|0|0|0|0",
     {"1540.75|40|0|0|0|1500.75|2025-03-18|123"},
     {"1540.75|123|2025-03-18"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // Files dated on the payment day, credited five business days later.
    {"paid on the Friday before Carnival, credited D+5",
     {},
     [] { return Bradesco400({PagamentoBradesco("280225", "110325")}, "280225"); },
     {},
     "1|Q|1500.75|0|0|0|0|0",
     {"1500.75|0|0|0|0|1500.75|2025-03-11|123"},
     {"1500.75|123|2025-03-11"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"paid after Christmas, credited D+5 over the year end",
     {},
     [] { return Bradesco400({PagamentoBradesco("261225", "060126")}, "261225"); },
     {},
     "1|Q|1500.75|0|0|0|0|0",
     {"1500.75|0|0|0|0|1500.75|2026-01-06|123"},
     {"1500.75|123|2026-01-06"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"a credit date two years out",
     {},
     [] { return Bradesco400({PagamentoBradesco("280225", "280227")}, "280225"); },
     {},
     kAberta,
     {},
     {},
     {},
     {Irregular(kCreditoEm2027, "06")},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({"Duplicata 000101/A (filial 1), ocorrência 06: " + kCreditoEm2027})}},
    // Bradesco's "17": the bank credited a payment of a title it had
    // written off. Its fee is stored; the clerk is told of the money.
    {"Bradesco 17, paid after a write-off",
     {},
     [] {
       return Bradesco400({Detalhe400(k1, "17").Valor(150075).Tarifa(210).Pago(150075).Credito("170325")});
     },
     {},
     kAberta,
     {},
     {},
     {"1|17|2.1|0"},
     {Irregular(kPagoAposBaixa, "17")},
     {"1|" + kPagoAposBaixa},
     {kAvisoIrregulares, kContinuar}},
};

class EncargosRetorno : public ::testing::TestWithParam<TCaso> {
 protected:
  EncargosRetorno() : dadosPasta_("COBRANCA_DATA", pasta_.path()) { GarantirAplicacao("test_encargos_retorno"); }

  void SetUp() override {
    testdb::TestDatabase& db = inst_.Erp();
    retornoteste::CompletarErp(db);
    db.Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, AGENCIA_CC = '1234' WHERE COD_CC = 2");
    db.Exec(
        "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) "
        "VALUES (2, '2025-03-01', 2, '01', 'E')");
    db.Exec("INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD) "
            "VALUES (10, 2, 1, 'E')");
    db.Exec("UPDATE DUPLICATAS SET VENCTO_DP = '2025-03-15' WHERE ID_DP = 1");
    testprinc::Executar(
        db.Path(),
        "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
        report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);
    importacaoteste::PreencherCatalogo(catalogo_, {{237, "CNAB400", 6, "Liquidação", 2},
                                                   {237, "CNAB400", 17, "Liquidação após baixa", 2},
                                                   {1, "CNAB400", 6, "Liquidação", 2}});
    dm_.SetEncerrar([] {});
    dm_.SetUsuario(QStringLiteral("ANA"));
    tela_ = std::make_unique<TfrmRetorno>(dm_, janela_);
    tela_->SetCatalogoOcorrencias(&catalogo_);
    tela_->SetReportUi(&ui_);
    con_ = db.Connect();
  }

  void TearDown() override { tela_.reset(); }

  QTemporaryDir pasta_;
  testprinc::TVariavelAmbiente dadosPasta_;
  testprinc::TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_{mensagens_};
  TdmPrinc dm_{inst_.Settings()};
  TJanelaTeste janela_;
  TReportUiTeste ui_;
  TVTClientDataSet catalogo_;
  TCobreBemXPreparado componente_;
  std::unique_ptr<TfrmRetorno> tela_;
  QSqlDatabase con_;
};

TEST_P(EncargosRetorno, EachChargeAndEveryCreditedPaymentAccountedFor) {
  const TCaso& c = GetParam();
  if (c.preparar) c.preparar(inst_.Erp());
  dm_.AtualizarContasCobranca();
  const QString caminho = QDir(pasta_.path()).filePath(QStringLiteral("CB150325.RET"));
  if (c.arquivo) {
    importacaoteste::Gravar(caminho, c.arquivo());
  } else {
    componente_.Preparadas = c.cobreBemX;
    tela_->SetCobreBemX(&componente_);
    importacaoteste::Gravar(caminho, "06");
  }
  tela_->SelecionarConta(2);
  tela_->edtArquivoRetorno()->setText(caminho);
  tela_->btImportar()->click();
  const QStringList irregulares = importacaoteste::Linhas(
      tela_->cdsDuplIrregular(), QStringLiteral("NUM_DI;ORDEM_DI;MOTIVO_DI;OCORRENCIA_DI;DESTACAR"));
  if (!tela_->cdsDuplIrregular().IsEmpty() &&
      (!tela_->cdsOcorrencias().IsEmpty() || !tela_->cdsTarifas().IsEmpty()))
    mensagens_.ResponderSim();
  tela_->btnProcessar()->click();

  // The pending value as the ERP computes it.
  EXPECT_EQ(Linhas(con_,
                   "SELECT ID_DP, STATUS_DP, COALESCE(TOTALPAGO_DP, 0), COALESCE(TOTALJUROS_DP, 0), "
                   "COALESCE(TOTALDESPE_DP, 0), COALESCE(TOTALDESCTO_DP, 0), COALESCE(TOTALABAT_DP, 0), "
                   "VALOR_DP - COALESCE(ABATIMENTO_DP, 0) - COALESCE(VALORDEV_DP, 0) - (COALESCE(TOTALPAGO_DP, 0) - "
                   "COALESCE(TOTALJUROS_DP, 0) - COALESCE(TOTALDESPE_DP, 0) + COALESCE(TOTALDESCTO_DP, 0) + "
                   "COALESCE(TOTALABAT_DP, 0)) FROM DUPLICATAS WHERE ID_DP = 1"),
            QStringList{c.duplicata});
  EXPECT_EQ(Linhas(con_,
                   "SELECT VALORPAGO_RB, JUROS_RB, DESPESA_RB, DESCONTO_RB, ABATIMENTO_RB, BASECOMIS_RB, "
                   "DATACREDITO_RB, CODBXIN_RB FROM RECEBTO ORDER BY COD_RB"),
            c.recebimentos);
  EXPECT_EQ(Linhas(con_, "SELECT VALOR_LA, DOCTO_LA, DATA_LA FROM LANCTO ORDER BY CODLANCTO_LA"), c.lancamentos);
  EXPECT_EQ(Linhas(con_,
                   "SELECT ID_DUPLICATAS_TA, CODIGO_TA, VALOR_TA, COALESCE(VROUTROS_TA, 0) FROM TARIFAS_DUPLIC "
                   "ORDER BY ID_DUPLICATAS_TA, CODIGO_TA"),
            c.tarifas);
  EXPECT_EQ(irregulares, c.irregulares);
  EXPECT_EQ(Linhas(con_, "SELECT DUPLICATA_RI, MOTIVO_RI FROM RETORNO_COBRANCA_IRREG ORDER BY COD_RI"), c.historico);
  QStringList textos;
  for (const auto& m : mensagens_.Mostradas()) textos << m.Texto;
  EXPECT_EQ(textos, c.mensagens);
  EXPECT_EQ(mensagens_.RespostasPendentes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Encargos, EncargosRetorno, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<TCaso>& i) {
                           std::string n;
                           for (const char ch : std::string(i.param.nome))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
