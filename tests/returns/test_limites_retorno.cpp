// What a return may take off a receivable, through the return screen as the
// clerk runs it (import, then "Processar") on an embedded ERP test database:
// a receivable owing 1,500.75 in remittance 2 of the Bradesco account, and
// liquidations whose discount, dates or fee the file or the receivable's own
// record do not allow, and one return imported on two screens. Each case
// asserts the receivable, receipt, ledger and fee rows, the irregular rows
// and every text shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <map>

#include "boleto/BolData.h"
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

struct TCasoLimite {
  const char* nome;
  std::function<void(testdb::TestDatabase&)> preparar;
  // The files, imported and processed one after the other.
  std::vector<std::pair<const char*, std::vector<Detalhe400>>> arquivos;
  // Receivables 1 and 2: "ID_DP|STATUS_DP|TOTALPAGO_DP|TOTALDESCTO_DP|TOTALABAT_DP|TOTALDESPE_DP|pending
  // value"
  QStringList duplicatas;
  // "ID_DUPLICATAS_RB|VALORPAGO_RB|DESCONTO_RB|ABATIMENTO_RB|DESPESA_RB|CODBXIN_RB"
  QStringList recebimentos;
  QStringList lancamentos;  // "VALOR_LA|DOCTO_LA|DATA_LA"
  QStringList tarifas;      // "ID_DUPLICATAS_TA|CODIGO_TA|VALOR_TA|VROUTROS_TA"
  QStringList irregulares;   // "NUM_DI|ORDEM_DI|MOTIVO_DI|OCORRENCIA_DI|DESTACAR" of every import
  QStringList historico;     // RETORNO_COBRANCA_IRREG: "DUPLICATA_RI|MOTIVO_RI"
  QStringList mensagens;     // every text shown, in order ("~": a pattern)
  // Instead of the files above: one CNAB 240 return of the bank of this
  // number (the account made one of that bank), its bytes.
  const char* banco240 = nullptr;
  std::function<std::string()> arquivo240 = {};
  // A CNAB 240 return of the same bank imported and processed before it.
  std::function<std::string()> antes240 = {};
  // When given, every remittance row after the files: "COD_RD|SITUACAO_RD".
  QStringList remessas = {};
  // Instead of the files above: two CNAB 400 returns of the bank of this
  // number (the account made one of that bank), its answer `recusa400` to
  // the instruction of remittance 3 (Retorno400 of its fixture) and then
  // the payment of the whole value.
  const char* banco400 = nullptr;
  const char* recusa400 = nullptr;
};

void PrintTo(const TCasoLimite& c, std::ostream* os) {
  *os << c.nome;
}

class LimitesRetorno : public ::testing::TestWithParam<TCasoLimite> {
 protected:
  LimitesRetorno() : dadosPasta_("COBRANCA_DATA", pasta_.path()) { GarantirAplicacao("test_limites_retorno"); }

  void SetUp() override {
    testdb::TestDatabase& db = inst_.Erp();
    retornoteste::CompletarErp(db);
    db.Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, AGENCIA_CC = '1234' WHERE COD_CC = 2");
    db.Exec(
        "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) "
        "VALUES (2, '2025-03-01', 2, '01', 'E')");
    for (const char* linha : {"(10, 2, 1, 'E')", "(11, 2, 2, 'E')", "(12, 2, 3, 'E')"})
      db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, "
                             "SITUACAO_RD) VALUES %1")
                  .arg(QLatin1String(linha)));
    testprinc::Executar(
        db.Path(),
        "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
        report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);
    importacaoteste::PreencherCatalogo(catalogo_, {{237, "CNAB400", 2, "Entrada Confirmada", 7},
                                                   {237, "CNAB400", 6, "Liquidação", 2},
                                                   {237, "CNAB400", 12, "Abatimento Concedido", 5},
                                                   {237, "CNAB400", 13, "Abatimento Cancelado", 9},
                                                   {237, "CNAB400", 28, "Débito de Tarifas/Custas", 8},
                                                   {237, "CNAB400", 32, "Instrução Rejeitada", 11}});
    dm_.SetEncerrar([] {});
    dm_.SetUsuario(QStringLiteral("ANA"));
    tela_ = std::make_unique<TfrmRetorno>(dm_, janela_);
    tela_->SetCatalogoOcorrencias(&catalogo_);
    tela_->SetReportUi(&ui_);
    con_ = db.Connect();
  }

  void TearDown() override { tela_.reset(); }

  // The receivables, receipts, ledger and fee rows, the irregular rows of
  // every import (`irregulares`) and of the return's history, the
  // remittance rows and every text shown, as the case expects them.
  void Conferir(const TCasoLimite& c, const QStringList& irregulares) {
    // The pending value as the ERP computes it.
    EXPECT_EQ(Linhas(con_,
                     "SELECT ID_DP, STATUS_DP, TOTALPAGO_DP, COALESCE(TOTALDESCTO_DP, 0), COALESCE(TOTALABAT_DP, 0), "
                     "COALESCE(TOTALDESPE_DP, 0), "
                     "VALOR_DP - COALESCE(ABATIMENTO_DP, 0) - COALESCE(VALORDEV_DP, 0) - (COALESCE(TOTALPAGO_DP, 0) - "
                     "COALESCE(TOTALJUROS_DP, 0) - COALESCE(TOTALDESPE_DP, 0) + COALESCE(TOTALDESCTO_DP, 0) + "
                     "COALESCE(TOTALABAT_DP, 0)) FROM DUPLICATAS WHERE ID_DP IN (1, 2) ORDER BY ID_DP"),
              c.duplicatas);
    EXPECT_EQ(Linhas(con_,
                     "SELECT ID_DUPLICATAS_RB, VALORPAGO_RB, DESCONTO_RB, ABATIMENTO_RB, DESPESA_RB, CODBXIN_RB "
                     "FROM RECEBTO ORDER BY COD_RB"),
              c.recebimentos);
    EXPECT_EQ(Linhas(con_, "SELECT VALOR_LA, DOCTO_LA, DATA_LA FROM LANCTO ORDER BY CODLANCTO_LA"), c.lancamentos);
    EXPECT_EQ(Linhas(con_,
                     "SELECT ID_DUPLICATAS_TA, CODIGO_TA, VALOR_TA, COALESCE(VROUTROS_TA, 0) FROM TARIFAS_DUPLIC "
                     "ORDER BY ID_DUPLICATAS_TA, CODIGO_TA"),
              c.tarifas);
    EXPECT_EQ(irregulares, c.irregulares);
    EXPECT_EQ(Linhas(con_, "SELECT DUPLICATA_RI, MOTIVO_RI FROM RETORNO_COBRANCA_IRREG ORDER BY COD_RI"), c.historico);
    if (!c.remessas.isEmpty()) {
      EXPECT_EQ(Linhas(con_, "SELECT COD_RD, SITUACAO_RD FROM REMESSA_COBRANCA_DUPL ORDER BY COD_RD"), c.remessas);
    }
    QStringList textos;
    for (const auto& m : mensagens_.Mostradas()) textos << m.Texto;
    bool iguais = textos.size() == c.mensagens.size();
    for (qsizetype i = 0; iguais && i < textos.size(); ++i)
      iguais = c.mensagens[i].startsWith(u'~') ? textos[i].contains(QRegularExpression(c.mensagens[i].mid(1)))
                                               : textos[i] == c.mensagens[i];
    EXPECT_TRUE(iguais) << textos.join("\n---\n").toStdString();
    EXPECT_EQ(mensagens_.RespostasPendentes(), 0);
  }

  // The file `nome` of these bytes imported and processed on the screen;
  // the irregular rows of its import.
  QStringList ImportarEProcessar(const QString& nome, const std::string& bytes) {
    const QString caminho = QDir(pasta_.path()).filePath(nome);
    importacaoteste::Gravar(caminho, bytes);
    tela_->SelecionarConta(2);
    tela_->edtArquivoRetorno()->setText(caminho);
    tela_->btImportar()->click();
    const QStringList irregulares =
        importacaoteste::Linhas(tela_->cdsDuplIrregular(), QStringLiteral("NUM_DI;ORDEM_DI;MOTIVO_DI;OCORRENCIA_DI;DESTACAR"));
    // The question about irregular rows comes only when there is something
    // to apply.
    if (!tela_->cdsDuplIrregular().IsEmpty() &&
        (!tela_->cdsOcorrencias().IsEmpty() || !tela_->cdsTarifas().IsEmpty()))
      mensagens_.ResponderSim();
    tela_->btnProcessar()->click();
    return irregulares;
  }

  QTemporaryDir pasta_;
  testprinc::TVariavelAmbiente dadosPasta_;
  testprinc::TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_{mensagens_};
  TdmPrinc dm_{inst_.Settings()};
  TJanelaTeste janela_;
  TReportUiTeste ui_;
  TVTClientDataSet catalogo_;
  std::unique_ptr<TfrmRetorno> tela_;
  QSqlDatabase con_;
};

// A payment of the receivable of control number `controle` (k1: 000101/A,
// k2: 000101/B, each owing 1,500.75) on the title of 1,500.75, paid on
// 15/03/2025 and credited on 17/03/2025; amounts in cents.
Detalhe400 Pagamento(const char* controle, long pago, long desconto = 0, long abatimento = 0) {
  Detalhe400 d(controle, "06");
  d.Valor(150075).Tarifa(210).Pago(pago).Credito("170325");
  d.desconto = desconto;
  d.abatimento = abatimento;
  return d;
}
const char* const k1 = "000101,A,1,1,2";
const char* const k2 = "000101,B,1,2,2";

const QString kAvisoIrregulares =
    "Este retorno possui duplicatas com situação irregular. É possível conferir clicando na aba \"Duplicatas "
    "Irregulares\"";
const QString kBaixa123 = "Baixa(s) efetuda(s) com sucesso: \n\r - 000123";
const QString kDe1 = "Duplicata 000101/A (filial 1), ocorrência 06: ";
const QString kDescontoSemRegistro =
    "Desconto de R$ 1.350,68 maior que o registrado para a duplicata (R$ 0,00): a duplicata não foi baixada.";
const QStringList kAbertas = {"1|A|0|0|0|0|1500.75", "2|A|0|0|0|0|1500.75"};
const int kVermelho = kCorVermelhoClaro;

// Receivable 1 linked to its conditional discount of `valor` up to its due
// date, as the entry remittance sent it (VALOR_DESCTO_RD).
std::function<void(testdb::TestDatabase&)> DescontoNaEntrada(const char* valor) {
  return [valor](testdb::TestDatabase& db) {
    db.Exec(QStringLiteral("UPDATE DUPLICATAS SET VINCULA_DP = 'S', VRDESCTO_DP = %1, VENCTO_DP = '2025-03-31' "
                           "WHERE ID_DP = 1")
                .arg(QLatin1String(valor)));
    db.Exec(QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL SET VALOR_DESCTO_RD = %1 WHERE COD_RD = 10")
                .arg(QLatin1String(valor)));
  };
}
// Receivable 1 holds an abatement of 100.00, sent with the entry.
void AbatimentoNaEntrada(testdb::TestDatabase& db) {
  db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 100 WHERE ID_DP = 1");
  db.Exec("UPDATE REMESSA_COBRANCA_DUPL SET VALOR_ABAT_RD = 100 WHERE COD_RD = 10");
}
// An instruction remittance (3, action `acao`) sent after the entry, its
// row of receivable 1 holding what it sent, with the operation rows the
// export writes for a discount ("07") or an abatement it sends.
void Instrucao(testdb::TestDatabase& db, const char* acao, const char* desconto, const char* abatimento) {
  db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, "
                         "SITUACAO_RC) VALUES (3, '2025-03-05', 2, '%1', 'E')")
              .arg(QLatin1String(acao)));
  db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, SITUACAO_RD, "
                         "VALOR_DESCTO_RD, VALOR_ABAT_RD) VALUES (13, 3, 1, 'E', %1, %2)")
              .arg(QLatin1String(desconto), QLatin1String(abatimento)));
  if (QLatin1String(acao) == QLatin1String("07"))
    db.Exec(QStringLiteral("INSERT INTO DUPLICATAS_OPERACOES (ID_DO, DUPLICATA_DO, OPERACAO_DO, VALOR_DO) "
                           "VALUES (1, 1, 2, %1)")
                .arg(QLatin1String(desconto)));
  if (QLatin1String(abatimento) != QLatin1String("0")) {
    db.Exec(QStringLiteral("INSERT INTO DUPLICATAS_OPERACOES (ID_DO, DUPLICATA_DO, OPERACAO_DO, VALOR_DO) "
                           "VALUES (2, 1, 1, %1)")
                .arg(QLatin1String(abatimento)));
    db.Exec(QStringLiteral("UPDATE DUPLICATAS SET ABATIMENTO_DP = COALESCE(ABATIMENTO_DP, 0) + %1, "
                           "GERAR_ABATIMENTO_COBRANCA_DP = 'S' WHERE ID_DP = 1")
                .arg(QLatin1String(abatimento)));
  }
}
// The instruction remittance's row of receivable 1 freed and its operation
// row removed, as undoing the instruction leaves them.
void DesfazerInstrucao(testdb::TestDatabase& db) {
  db.Exec("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'U' WHERE COD_RD = 13");
  db.Exec("DELETE FROM DUPLICATAS_OPERACOES WHERE ID_DO = 1");
}
// Receivable 1 due on 31/03/2025 (the payments of 15/03 are on time).
void VenceEm31(testdb::TestDatabase& db) {
  db.Exec("UPDATE DUPLICATAS SET VENCTO_DP = '2025-03-31' WHERE ID_DP = 1");
}
// The control number of receivable 000101/A in the instruction remittance
// (3) of Instrucao, as its export wrote it.
const char* const k1Instrucao = "000101,A,1,1,3";
// The bank's refusal of that instruction (Bradesco "32"), on 14/03/2025.
Detalhe400 Recusa(const char* controle = k1Instrucao) {
  return Detalhe400(controle, "32").Valor(150075).Data("140325");
}
// The bank's "12", abatement granted, stating 100.00, on 14/03/2025.
Detalhe400 AbatimentoConcedido() {
  Detalhe400 d(k1, "12");
  d.Valor(150075).Data("140325");
  d.abatimento = 10000;
  return d;
}
// Receivable 1 holds a discount of 50.00 up to its due date `vencimento`,
// registered at entry.
std::function<void(testdb::TestDatabase&)> DescontoAte(const char* vencimento) {
  return [vencimento](testdb::TestDatabase& db) {
    DescontoNaEntrada("50")(db);
    db.Exec(QStringLiteral("UPDATE DUPLICATAS SET VENCTO_DP = '%1' WHERE ID_DP = 1").arg(QLatin1String(vencimento)));
  };
}
const QString kJaProcessado = "~já foi processado";
const QStringList kPago = {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"};
// The abatement instruction refused, undone and marked, the entry answered.
const QStringList kRecusada = {"1|E", "2|E", "10|Q", "11|E", "12|E", "13|R"};

const QString kJaProcessado105 =
    "~^O arquivo de retorno número 105 desta conta de cobrança já foi processado em .*\\(arquivo CB140325\\)";
const QString kJaProcessado105Em150325 =
    "~^O arquivo de retorno número 105 desta conta de cobrança já foi processado em .*\\(arquivo CB150325\\)";
const QString kOutrasDespesasAcima =
    "Outras despesas de R$ 99.999.999.999,99 maiores que o valor do título (R$ 1.500,75): a ocorrência não foi "
    "aplicada.";
const QString kCreditoEm2027 =
    "Data de crédito (17/03/2027) mais de 14 dias depois da data do arquivo (15/03/2025): a duplicata não foi "
    "baixada.";
const QString kCredito240Em2027 =
    "Data de crédito (17/03/2027) mais de 14 dias depois da data do arquivo (20/03/2025): a duplicata não foi "
    "baixada.";
const QString kPagamentoEm2020 =
    "Data de pagamento (15/03/2020) anterior à emissão da duplicata (01/03/2024): a duplicata não foi baixada.";
const QString kPagamentoMenor =
    "Pagamento menor que o devido: a duplicata não foi baixada. (Valor Pago: R$ 1200,00 => Valor Devido: R$ "
    "1400,75)";
const QString kPagamentoMenorSemAbatimento =
    "Pagamento menor que o devido: a duplicata não foi baixada. (Valor Pago: R$ 1300,00 => Valor Devido: R$ "
    "1500,75)";
const QString kTarifaAcima =
    "Tarifa de R$ 99.999.999.999,99 maior que o valor do título (R$ 1.500,75): a ocorrência não foi aplicada.";

// An irregular row of receivable 000101 of order `ord`.
QString Irregular(const char* ord, const QString& motivo, const char* codigo, int cor) {
  return QStringLiteral("000101|%1|%2|%3|%4").arg(QLatin1String(ord), motivo, QLatin1String(codigo)).arg(cor);
}

// A CNAB 240 return of bank `banco` (its fixture's folder) of one
// liquidation of receivable 000101/A (k1): the title of 1,500.75 paid in
// full on 15/03/2025, credited on 17/03/2025, with a fee of 2.50 (the net
// credit the rest), in a file of 20/03/2025; built on the bank's fixture,
// its beneficiary the account's. The control number goes where the bank's
// reader takes it (Unicred: its remittance row's key, "RM" and eight
// digits, at 59-73), the payment date where BTG Pactual's does (U 158-165).
// `dano` then changes the segments T and U (line indexes 2 and 3).
std::string Retorno240(const char* banco, const std::function<void(std::string& t, std::string& u)>& dano = {}) {
  QFile modelo(testdb::FixturesDir() + QStringLiteral("/../%1/retorno240.ret").arg(QLatin1String(banco)));
  if (!modelo.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> fixture = modelo.readAll().split('\n');
  auto linha = [&fixture](int i) { return fixture.at(i).trimmed().toStdString() + std::string(240, ' '); };
  std::string header = linha(0), lote = linha(1), t = linha(2), u = linha(3);
  for (std::string* l : {&header, &lote}) {
    l->resize(240);
    const std::size_t cnpj = l->find("11222333000181");
    if (cnpj != std::string::npos) l->replace(cnpj, 14, "12345678000195");
  }
  header.replace(143, 8, "20032025");  // the file's date
  t.resize(240);
  t.replace(81, 15, "000000000150075");  // face value
  if (std::string_view(banco) == "136")
    t.replace(58, 15, "RM00000010     ");
  else
    t.replace(105, 25, std::string(k1) + std::string(25 - std::strlen(k1), ' '));
  t.replace(198, 15, "000000000000250");  // fee
  u.resize(240);
  u.replace(17, 120, std::string(60, '0') + "000000000150075" + "000000000149825" + std::string(30, '0'));
  u.replace(137, 16, "1503202517032025");
  if (std::string_view(banco) == "208") u.replace(157, 8, "15032025");
  if (dano) dano(t, u);
  std::string trailerLote = std::string(banco) + "00015         000004" + std::string(217, ' ');
  std::string trailer = std::string(banco) + "99999         000001000006" + std::string(211, ' ');
  std::string bytes;
  for (const std::string& l : {header, lote, t, u, trailerLote, trailer}) bytes += l + "\r\n";
  return bytes;
}
std::string Retorno240Bradesco(const std::function<void(std::string&)>& dano) {
  return Retorno240("237", [&dano](std::string& t, std::string&) {
    if (dano) dano(t);
  });
}
// Bank `banco`'s refusal ("26") of the instruction of remittance 3, in the
// file Retorno240 makes, its amounts zero.
std::string Recusa240(const char* banco) {
  return Retorno240(banco, [](std::string& t, std::string& u) {
    t.replace(15, 2, "26");
    t.replace(105, 25, std::string(k1Instrucao) + std::string(25 - std::strlen(k1Instrucao), ' '));
    u.replace(17, 120, std::string(120, '0'));
  });
}
// Every `de` of a file's bytes replaced by `por` (of the same size).
std::string Trocar(std::string bytes, const std::string& de, const std::string& por) {
  for (std::size_t p = bytes.find(de); p != std::string::npos; p = bytes.find(de, p)) bytes.replace(p, de.size(), por);
  return bytes;
}
// A file of Banco do Brasil's fixture made the account's company's (its
// CNPJ the account's).
std::string DoBeneficiario(std::string bytes) {
  return Trocar(std::move(bytes), "11444777000161", "12345678000195");
}
// Caixa's fixture dates its batch as well: both dated 20/03/2025.
std::string DeCaixa(std::string bytes) {
  return Trocar(std::move(bytes), "12032025", "20032025");
}
// A CNAB 400 return of bank `banco` (Itaú or Sicoob) built on its fixture's
// header, first detail and trailer: one occurrence `codigo` of control
// number `controle` on `data` (ddmmyy) for the title of 1,500.75, paid
// `pago` (cents) with a fee of 2.10, credited on 17/03/2025, in a file of
// 15/03/2025; the other amounts zero. The fixture's company made the
// account's.
std::string Retorno400(const char* banco, const char* codigo, const char* controle, const char* data, long pago) {
  Detalhe400 d(controle, codigo);
  d.Data(data).Valor(150075).Tarifa(210).Pago(pago).Credito("170325");
  return importacaoteste::Retorno400DoBanco(banco, {d});
}
// A character inserted at `pos` (1-based) of a segment, the line brought
// back to its width by its last blank.
void Inserir(std::string& l, std::size_t pos, char c) {
  l.insert(pos - 1, 1, c);
  l.pop_back();
}

const TCasoLimite kCasos[] = {
    {"discount above the debit",
     {},
     {{"CB150325.RET", {Pagamento(k1, 10000, 160000)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A",
                "Desconto de R$ 1.600,00 e abatimento de R$ 0,00 somam mais que o valor em aberto da duplicata "
                "(R$ 1.500,75): a duplicata não foi baixada.",
                "06", kVermelho)},
     {},
     {kAvisoIrregulares,
      TextoNenhumaAplicavel({kDe1 + "Desconto de R$ 1.600,00 e abatimento de R$ 0,00 somam mais que o valor em "
                                    "aberto da duplicata (R$ 1.500,75): a duplicata não foi baixada."})}},
    {"discount never registered, the rest paid",
     {},
     {{"CB150325.RET", {Pagamento(k1, 15007, 135068)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kDescontoSemRegistro, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kDescontoSemRegistro})}},
    // Registered by an instruction remittance after the entry: the receipt
    // holds the bank's discount, and the receivable is settled.
    {"a discount registered by instruction, used in full",
     [](testdb::TestDatabase& db) { Instrucao(db, "07", "1350.68", "0"); },
     {{"CB150325.RET", {Pagamento(k1, 15007, 135068)}}},
     {"1|Q|150.07|1350.68|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|150.07|1350.68|0|0|123"},
     {"150.07|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The same instruction, cancelled on the screen before it went (its
    // remittance cancelled, its row freed, its operation row removed) or
    // only its row freed for reuse: the bank never had that discount, so
    // the same file is refused as a discount never registered.
    {"a discount instruction cancelled before it went, the discount used",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "07", "1350.68", "0");
       db.Exec("UPDATE REMESSA_COBRANCA SET SITUACAO_RC = 'C' WHERE COD_RC = 3");
       DesfazerInstrucao(db);
     },
     {{"CB150325.RET", {Pagamento(k1, 15007, 135068)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kDescontoSemRegistro, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kDescontoSemRegistro})}},
    {"a discount instruction freed for reuse, the discount used",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "07", "1350.68", "0");
       DesfazerInstrucao(db);
     },
     {{"CB150325.RET", {Pagamento(k1, 15007, 135068)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kDescontoSemRegistro, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kDescontoSemRegistro})}},
    // Registered at entry on the remittance row: more than registered is
    // refused, as much is settled.
    {"a discount above the one registered at entry",
     [](testdb::TestDatabase& db) {
       db.Exec("UPDATE REMESSA_COBRANCA_DUPL SET VALOR_DESCTO_RD = 1350.67 WHERE COD_RD = 10");
     },
     {{"CB150325.RET", {Pagamento(k1, 15007, 135068)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A",
                "Desconto de R$ 1.350,68 maior que o registrado para a duplicata (R$ 1.350,67): a duplicata não "
                "foi baixada.",
                "06", kVermelho)},
     {},
     {kAvisoIrregulares,
      TextoNenhumaAplicavel({kDe1 + "Desconto de R$ 1.350,68 maior que o registrado para a duplicata (R$ "
                                    "1.350,67): a duplicata não foi baixada."})}},
    // The receivable holds an abatement of 100.00, which the bank knows.
    {"an abatement above the one the receivable holds",
     AbatimentoNaEntrada,
     {{"CB150325.RET", {Pagamento(k1, 125075, 0, 15000)}}},
     {"1|A|0|0|0|0|1400.75", "2|A|0|0|0|0|1500.75"},
     {},
     {},
     {},
     {Irregular("A",
                "Abatimento de R$ 150,00 maior que o registrado no banco para a duplicata (R$ 100,00) e que o "
                "abatimento que ela tem (R$ 100,00): a duplicata não foi baixada.",
                "06", kVermelho)},
     {},
     {kAvisoIrregulares,
      TextoNenhumaAplicavel({kDe1 + "Abatimento de R$ 150,00 maior que o registrado no banco para a duplicata "
                                    "(R$ 100,00) e que o abatimento que ela tem (R$ 100,00): a duplicata não foi "
                                    "baixada."})}},
    {"a payment dated after the file",
     {},
     {{"CB150325.RET", {Pagamento(k1, 150075).Data("150327").Credito("170327")}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A",
                "Data de pagamento (15/03/2027) posterior à data do arquivo (15/03/2025): a duplicata não foi "
                "baixada.",
                "06", kVermelho)},
     {},
     {kAvisoIrregulares,
      TextoNenhumaAplicavel({kDe1 + "Data de pagamento (15/03/2027) posterior à data do arquivo (15/03/2025): a "
                                    "duplicata não foi baixada."})}},
    // The entry confirmation of receivable 3 beside it is applied, its fee
    // stored; the irregular row goes into the return's history.
    {"a fee above the face value",
     {},
     {{"CB150325.RET",
       {Detalhe400(k1, "02").Valor(150075).Tarifa(9999999999999L),
        Detalhe400("000102,A,1,3,2", "02").Valor(234560).Tarifa(150)}}},
     kAbertas,
     {},
     {},
     {"3|02|1.5|0"},
     {Irregular("A",
                "Tarifa de R$ 99.999.999.999,99 maior que o valor do título (R$ 1.500,75): a ocorrência não foi "
                "aplicada.",
                "02", 0)},
     {"1|Tarifa de R$ 99.999.999.999,99 maior que o valor do título (R$ 1.500,75): a ocorrência não foi "
      "aplicada."},
     {kAvisoIrregulares,
      "Este retorno possui duplicatas com situação irregular. Deseja continuar o processamento?"}},
    // The second file repeats the payment the first one settled and brings
    // a payment of receivable 2 with a discount never registered: each is
    // named with its own reason.
    {"a second file: one row already processed, one payment refused",
     {},
     {{"CB150325.RET", {Pagamento(k1, 150075)}},
      {"CB160325.RET", {Pagamento(k1, 150075), Pagamento(k2, 15007, 135068)}}},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {Irregular("B", kDescontoSemRegistro, "06", kVermelho), Irregular("A", "Duplicata já processada.", "06", 0)},
     {},
     {kBaixa123,
      "~^O arquivo de retorno número 105 desta conta de cobrança já foi processado em .*\\(arquivo CB150325\\)",
      kAvisoIrregulares,
      TextoNenhumaAplicavel({"Duplicata 000101/B (filial 1), ocorrência 06: " + kDescontoSemRegistro,
                             kDe1 + "Duplicata já processada."})}},
    // The conditional discount of 50.00 sent with the entry and not taken:
    // the payer paid the whole debt, and no discount is booked.
    {"a discount registered at entry, not used, paid in full",
     DescontoNaEntrada("50"),
     {{"CB150325.RET", {Pagamento(k1, 150075)}}},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"a discount registered at entry, used and stated by the file",
     DescontoNaEntrada("50"),
     {{"CB150325.RET", {Pagamento(k1, 145075, 5000)}}},
     {"1|Q|1450.75|50|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|50|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The file states no discount, but the payer paid by the due date the
    // debt less the registered one: the bank granted it.
    {"a discount registered at entry, used, not stated by the file",
     DescontoNaEntrada("50"),
     {{"CB150325.RET", {Pagamento(k1, 145075)}}},
     {"1|Q|1450.75|50|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|50|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"a large discount registered at entry, used",
     DescontoNaEntrada("1350.68"),
     {{"CB150325.RET", {Pagamento(k1, 15007, 135068)}}},
     {"1|Q|150.07|1350.68|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|150.07|1350.68|0|0|123"},
     {"150.07|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The receivable holds an abatement of 100.00, sent with the entry; the
    // bank reports it with the payment of the rest.
    {"the abatement held, registered and reported",
     AbatimentoNaEntrada,
     {{"CB150325.RET", {Pagamento(k1, 140075, 0, 10000)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // It owes 1,400.75 (the held abatement already off); 1,200.00 is 85.7 %.
    {"the held abatement with a payment of 85.7 % of the debt",
     AbatimentoNaEntrada,
     {{"CB150325.RET", {Pagamento(k1, 120000, 0, 10000)}}},
     {"1|A|0|0|0|0|1400.75", "2|A|0|0|0|0|1500.75"},
     {},
     {},
     {},
     {Irregular("A", kPagamentoMenor, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kPagamentoMenor})}},
    // An entry confirmation of a receivable already settled: its fee is
    // bounded like an accepted row's, and never stored beyond it.
    {"a fee of 10^11 on a receivable already paid",
     [](testdb::TestDatabase& db) {
       db.Exec("UPDATE DUPLICATAS SET STATUS_DP = 'Q', TOTALPAGO_DP = 1500.75 WHERE ID_DP = 1");
     },
     {{"CB150325.RET", {Detalhe400(k1, "02").Valor(150075).Tarifa(9999999999999L)}}},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {},
     {},
     {},
     {Irregular("A", "Duplicata quitada. " + kTarifaAcima, "02", 0)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({"Duplicata 000101/A (filial 1), ocorrência 02: Duplicata quitada. " +
                                               kTarifaAcima})}},
    // The standing discount of 50.00 is booked, where the file states none,
    // only when the payment shows the payer took it: each case breaks one
    // of its three conditions, and the receivable keeps the 50.00 (and
    // what else it lacks) pending.
    {"a discount registered at entry, paid after the due date",
     [](testdb::TestDatabase& db) {
       DescontoNaEntrada("50")(db);
       db.Exec("UPDATE DUPLICATAS SET VENCTO_DP = '2025-03-14' WHERE ID_DP = 1");
     },
     {{"CB150325.RET", {Pagamento(k1, 145075)}}},
     {"1|Q|1450.75|0|0|0|50", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|0|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"a discount registered at entry, paid on time with interest",
     DescontoNaEntrada("50"),
     {{"CB150325.RET", {Pagamento(k1, 145075).Juros(100)}}},
     {"1|Q|1450.75|0|0|0|51", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|0|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"a discount registered at entry, paid on time not exactly the debt less it",
     DescontoNaEntrada("50"),
     {{"CB150325.RET", {Pagamento(k1, 145070)}}},
     {"1|Q|1450.7|0|0|0|50.05", "2|A|0|0|0|0|1500.75"},
     {"1|1450.7|0|0|0|123"},
     {"1450.7|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The discount instruction ("07") of 50.00 sent after the entry: the
    // payer paid on time the debt less it; the bank's file states no
    // discount, or states it.
    {"a discount sent by instruction, used, not stated by the file",
     [](testdb::TestDatabase& db) {
       VenceEm31(db);
       Instrucao(db, "07", "50", "0");
     },
     {{"CB150325.RET", {Pagamento(k1, 145075)}}},
     {"1|Q|1450.75|50|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|50|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"a discount sent by instruction, used and stated by the file",
     [](testdb::TestDatabase& db) {
       VenceEm31(db);
       Instrucao(db, "07", "50", "0");
     },
     {{"CB150325.RET", {Pagamento(k1, 145075, 5000)}}},
     {"1|Q|1450.75|50|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|50|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // An abatement of 100.00 sent by instruction ("04"), confirmed by the
    // bank ("12"); the liquidation of the rest does not restate it.
    {"an abatement sent by instruction and confirmed, not restated by the payment",
     [](testdb::TestDatabase& db) { Instrucao(db, "04", "0", "100"); },
     {{"CB140325.RET", {Detalhe400(k1, "12").Valor(150075).Data("140325")}},
      {"CB150325.RET", {Pagamento(k1, 140075)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|12|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123}},
    // The abatement of 100.00 registered at entry, cancelled by the bank's
    // answer ("13", which clears the receivable's abatement): the payer
    // pays the whole value, and no abatement is booked.
    {"an abatement registered at entry, cancelled by the bank, paid in full",
     AbatimentoNaEntrada,
     {{"CB140325.RET", {Detalhe400(k1, "13").Valor(150075).Data("140325")}},
      {"CB150325.RET", {Pagamento(k1, 150075)}}},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|13|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123}},
    // The same abatement, cancelled by the program's instruction ("05").
    {"an abatement registered at entry, cancelled by instruction, paid in full",
     [](testdb::TestDatabase& db) {
       AbatimentoNaEntrada(db);
       Instrucao(db, "05", "0", "0");
     },
     {{"CB150325.RET", {Pagamento(k1, 150075)}}},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The payer paid as if the cancelled abatement still stood: what is owed
    // is the whole value, so 1,400.75 is settled leaving 100.00 pending, and
    // 1,300.00 is too far below it to be settled.
    {"an abatement cancelled by instruction, paid as if it stood",
     [](testdb::TestDatabase& db) {
       AbatimentoNaEntrada(db);
       Instrucao(db, "05", "0", "0");
     },
     {{"CB150325.RET", {Pagamento(k1, 140075)}}},
     {"1|Q|1400.75|0|0|0|100", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|0|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"an abatement cancelled by instruction, paid below the margin",
     [](testdb::TestDatabase& db) {
       AbatimentoNaEntrada(db);
       Instrucao(db, "05", "0", "0");
     },
     {{"CB150325.RET", {Pagamento(k1, 130000)}}},
     {"1|A|0|0|0|0|1400.75", "2|A|0|0|0|0|1500.75"},
     {},
     {},
     {},
     {Irregular("A", kPagamentoMenorSemAbatimento, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kPagamentoMenorSemAbatimento})}},
    // Amounts of 10^11 the row would book or store: nothing is.
    {"costs of 10^11 on an open receivable",
     {},
     {{"CB150325.RET", {Detalhe400(k1, "28").Valor(150075).OutrasDespesas(9999999999999L)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kOutrasDespesasAcima, "28", 0)},
     {},
     {kAvisoIrregulares,
      TextoNenhumaAplicavel({"Duplicata 000101/A (filial 1), ocorrência 28: " + kOutrasDespesasAcima})}},
    {"costs of 10^11 on a receivable already paid",
     [](testdb::TestDatabase& db) {
       db.Exec("UPDATE DUPLICATAS SET STATUS_DP = 'Q', TOTALPAGO_DP = 1500.75 WHERE ID_DP = 1");
     },
     {{"CB150325.RET", {Detalhe400(k1, "28").Valor(150075).OutrasDespesas(9999999999999L)}}},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {},
     {},
     {},
     {Irregular("A", "Duplicata quitada. " + kOutrasDespesasAcima, "28", 0)},
     {},
     {kAvisoIrregulares,
      TextoNenhumaAplicavel(
          {"Duplicata 000101/A (filial 1), ocorrência 28: Duplicata quitada. " + kOutrasDespesasAcima})}},
    {"other expenses of 10^11 on a liquidation",
     {},
     {{"CB150325.RET", {Pagamento(k1, 150075).OutrasDespesas(9999999999999L)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kOutrasDespesasAcima, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kOutrasDespesasAcima})}},
    {"a credit date two years after the file's date",
     {},
     {{"CB150325.RET", {Pagamento(k1, 150075).Credito("170327")}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kCreditoEm2027, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kCreditoEm2027})}},
    // A digit inserted into Bradesco's segment U at 153, the line's last
    // blank given up: the credit date reads 17/03/2027.
    {"a digit shifting Bradesco's credit date of a CNAB 240 liquidation",
     {},
     {},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kCredito240Em2027, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kCredito240Em2027})},
     "237",
     [] { return Retorno240("237", [](std::string&, std::string& u) { Inserir(u, 153, '7'); }); }},
    // A zero inserted into BTG Pactual's segment U at 165, the end of its
    // payment date: the date reads 15/03/2020, before the receivable was
    // issued.
    {"BTG Pactual's payment date shifted",
     {},
     {},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kPagamentoEm2020, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kPagamentoEm2020})},
     "208",
     [] { return Retorno240("208", [](std::string&, std::string& u) { Inserir(u, 165, '0'); }); }},
    {"BTG Pactual's liquidation undamaged",
     {},
     {},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.5|0"},
     {},
     {},
     {kBaixa123},
     "208",
     [] { return Retorno240("208"); }},
    // A zero inserted into Unicred's fee (segment T 199-213) moves its last
    // digit into the movement complement, which then holds "000", no code
    // of the bank's table: the file is refused naming the line.
    {"a Unicred fee shifted into its movement complement",
     {},
     {},
     kAbertas,
     {},
     {},
     {},
     {},
     {},
     {"~^Linha 3: segmento T, campo complemento do movimento \\(posições 214 a 221\\): esperado um código da "
      "tabela do banco, há \"000     \"",
      "É necessário importar as duplicatas antes de realizar a baixa."},
     "136",
     [] { return Retorno240("136", [](std::string& t, std::string&) { Inserir(t, 205, '0'); }); }},
    {"a Unicred liquidation undamaged",
     {},
     {},
     {"1|Q|1500.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.5|0"},
     {},
     {},
     {kBaixa123},
     "136",
     [] { return Retorno240("136"); }},
    // The bank refused the abatement instruction ("32" answering its
    // remittance row): the abatement the export added to the receivable is
    // taken back, and the payment of the whole value books none.
    {"an abatement instruction refused by the bank, paid in full",
     [](testdb::TestDatabase& db) { Instrucao(db, "04", "0", "100"); },
     {{"CB140325.RET", {Recusa()}}, {"CB150325.RET", {Pagamento(k1, 150075)}}},
     kPago,
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|32|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123},
     nullptr,
     {},
     {},
     kRecusada},
    // The abatement instruction of 100.00 sent and not yet answered when the
    // payment comes: a payer who paid the whole value (with interest, the
    // title overdue) did not take it, and the receipt books none; a payer
    // who paid the value less it took it. Either way nothing stays pending.
    {"an abatement instruction not yet answered, paid in full with interest",
     [](testdb::TestDatabase& db) { Instrucao(db, "04", "0", "100"); },
     {{"CB150325.RET", {Pagamento(k1, 150575).Juros(500)}}},
     {"1|Q|1505.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1505.75|0|0|0|123"},
     {"1505.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    {"an abatement instruction not yet answered, paid less it",
     [](testdb::TestDatabase& db) { Instrucao(db, "04", "0", "100"); },
     {{"CB150325.RET", {Pagamento(k1, 140075)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The bank's refusal of that instruction processed after the payment of
    // the whole value: recorded on the instruction's row and named in an
    // irregular row, with its fee stored; the receivable stays settled with
    // its receipt as booked, nothing pending.
    {"an abatement instruction refused after the payment in full with interest",
     [](testdb::TestDatabase& db) { Instrucao(db, "04", "0", "100"); },
     {{"CB150325.RET", {Pagamento(k1, 150575).Juros(500)}}, {"CB160325.RET", {Recusa()}}},
     {"1|Q|1505.75|0|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1505.75|0|0|0|123"},
     {"1505.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|32|0|0"},
     {},
     {"1|Instrução 04 - Concessão de Abatimento de R$ 100,00 (remessa 3) recusada pelo banco com a duplicata já "
      "baixada; a baixa não mudou."},
     {kBaixa123, kJaProcessado105Em150325},
     nullptr,
     {},
     {},
     kRecusada},
    // Found by nosso número, without the remittance: the title's latest
    // instruction not yet answered is the one refused.
    {"an abatement instruction refused, the answer without a control number",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "04", "0", "100");
       db.Exec("UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '12345678901', CONTABANCO_DP = 'BRD01' WHERE ID_DP = 1");
       db.Exec("INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('TESSALY', 'PERMITE_IMPORTAR_NOSSONUMERO', 'S')");
     },
     {{"CB140325.RET", {Recusa("").NossoNumero("12345678901")}}, {"CB150325.RET", {Pagamento(k1, 150075)}}},
     kPago,
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|32|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123},
     nullptr,
     {},
     {},
     kRecusada},
    // A discount instruction refused: a payment of the value less it, on
    // time and stating none, took no discount; it is settled short, 50.00
    // pending.
    {"a discount instruction refused by the bank, paid short",
     [](testdb::TestDatabase& db) {
       VenceEm31(db);
       Instrucao(db, "07", "50", "0");
     },
     {{"CB140325.RET", {Recusa()}}, {"CB150325.RET", {Pagamento(k1, 145075)}}},
     {"1|Q|1450.75|0|0|0|50", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|0|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|32|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123},
     nullptr,
     {},
     {},
     kRecusada},
    // The program's cancel of the entry's abatement refused: the abatement
    // stands, and the payer pays the value less it.
    {"an abatement cancel refused by the bank, paid as the bank asks",
     [](testdb::TestDatabase& db) {
       AbatimentoNaEntrada(db);
       Instrucao(db, "05", "0", "0");
     },
     {{"CB140325.RET", {Recusa()}}, {"CB150325.RET", {Pagamento(k1, 140075)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|32|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123},
     nullptr,
     {},
     {},
     kRecusada},
    // The same refusal carrying the entry's control number, which the bank
    // echoes on every answer of the title: it reaches the cancel, the
    // title's one instruction not yet answered.
    {"an abatement cancel refused under the entry's number, paid as the bank asks",
     [](testdb::TestDatabase& db) {
       AbatimentoNaEntrada(db);
       Instrucao(db, "05", "0", "0");
     },
     {{"CB140325.RET", {Recusa(k1)}}, {"CB150325.RET", {Pagamento(k1, 140075)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|32|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123},
     nullptr,
     {},
     {},
     {"1|E", "2|E", "10|Q", "11|E", "12|E", "13|R"}},
    // An abatement of 100.00 the receivable holds in the ERP, never sent by
    // the program (granted at the bank's agency), that the bank's "12"
    // confirms: a payment stating it, and one not stating it, both book it.
    {"an abatement granted by the bank, the payment stating it",
     [](testdb::TestDatabase& db) { db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 100 WHERE ID_DP = 1"); },
     {{"CB140325.RET", {AbatimentoConcedido()}}, {"CB150325.RET", {Pagamento(k1, 140075, 0, 10000)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|12|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123}},
    {"an abatement granted by the bank, the payment not stating it",
     [](testdb::TestDatabase& db) { db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 100 WHERE ID_DP = 1"); },
     {{"CB140325.RET", {AbatimentoConcedido()}}, {"CB150325.RET", {Pagamento(k1, 140075)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|12|0|0"},
     {},
     {},
     {kJaProcessado105, kBaixa123}},
    // Without the bank's answer, an abatement the receivable holds and the
    // liquidation states is the receivable's own, and is booked.
    {"an abatement the receivable holds, stated by the liquidation only",
     [](testdb::TestDatabase& db) { db.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 100 WHERE ID_DP = 1"); },
     {{"CB150325.RET", {Pagamento(k1, 140075, 0, 10000)}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The issue date changed in the ERP after the entry went (01/03): the
    // bank registered the title before, and the payment of 15/03 is sound.
    {"a payment before the issue date the receivable was given after its entry",
     [](testdb::TestDatabase& db) { db.Exec("UPDATE DUPLICATAS SET EMISSAO_DP = '2025-03-16' WHERE ID_DP = 1"); },
     {{"CB150325.RET", {Pagamento(k1, 150075)}}},
     kPago,
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // The discount registered at entry up to 10/03, the due date then moved
    // to 31/03 by a "06": paid on 14/03 the value less it, stating none, the
    // payer took no discount (its own date had passed).
    {"a discount registered at entry, the due date changed, paid after its date",
     [](testdb::TestDatabase& db) {
       DescontoAte("2025-03-10")(db);
       Instrucao(db, "06", "0", "0");
       db.Exec("UPDATE DUPLICATAS SET VENCTO_DP = '2025-03-31' WHERE ID_DP = 1");
     },
     {{"CB150325.RET", {Pagamento(k1, 145075).Data("140325")}}},
     {"1|Q|1450.75|0|0|0|50", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|0|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // Due on Saturday 08/03/2025 with the discount up to it: paid on Monday
    // 10/03 less the discount, which the file does not state.
    {"a discount up to a Saturday due date, paid on Monday",
     DescontoAte("2025-03-08"),
     {{"CB150325.RET", {Pagamento(k1, 145075).Data("100325")}}},
     {"1|Q|1450.75|50|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|50|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // Paid on Tuesday 11/03, past the working day the limit moved to.
    {"a discount up to a Saturday due date, paid on Tuesday",
     DescontoAte("2025-03-08"),
     {{"CB150325.RET", {Pagamento(k1, 145075).Data("110325")}}},
     {"1|Q|1450.75|0|0|0|50", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|0|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0"},
     {},
     {},
     {kBaixa123}},
    // A discount instruction in a cancelled remittance whose row was never
    // freed: it did not reach the bank, so the discount stated is refused.
    {"a discount instruction of a cancelled remittance, its row kept, the discount used",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "07", "1350.68", "0");
       db.Exec("UPDATE REMESSA_COBRANCA SET SITUACAO_RC = 'C' WHERE COD_RC = 3");
       db.Exec("DELETE FROM DUPLICATAS_OPERACOES WHERE ID_DO = 1");
     },
     {{"CB150325.RET", {Pagamento(k1, 15007, 135068)}}},
     kAbertas,
     {},
     {},
     {},
     {Irregular("A", kDescontoSemRegistro, "06", kVermelho)},
     {},
     {kAvisoIrregulares, TextoNenhumaAplicavel({kDe1 + kDescontoSemRegistro})}},
    // The refused abatement instruction answered by Caixa and Banco do
    // Brasil in CNAB 240 ("26"), then the whole value paid.
    {"Caixa refuses the abatement instruction, paid in full",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "04", "0", "100");
       db.Exec("UPDATE CONTAS_COBRANCA SET CEDENTE_CC = '123456' WHERE COD_CC = 2");
     },
     {},
     kPago,
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.5|0", "1|26|2.5|0"},
     {},
     {},
     {kJaProcessado, kBaixa123},
     "104",
     [] { return DeCaixa(Retorno240("104")); },
     [] { return DeCaixa(Recusa240("104")); },
     kRecusada},
    {"Banco do Brasil refuses the abatement instruction, paid in full",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "04", "0", "100");
       db.Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '3073', NUMCONTA_CC = '12345', CONVENIO_CC = '1234567' "
               "WHERE COD_CC = 2");
     },
     {},
     kPago,
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.5|0", "1|26|2.5|0"},
     {},
     {},
     {kJaProcessado, kBaixa123},
     "001",
     [] { return DoBeneficiario(Retorno240("001")); },
     [] { return DoBeneficiario(Recusa240("001")); },
     kRecusada},
    // Itaú ("16") and Sicoob ("26") in CNAB 400.
    {"Itaú refuses the abatement instruction, paid in full",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "04", "0", "100");
       db.Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '0057', NUMCONTA_CC = '12345', DIG_CONTA_CC = '8' "
               "WHERE COD_CC = 2");
     },
     {},
     kPago,
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|16|2.1|0"},
     {},
     {},
     {kJaProcessado, kBaixa123},
     nullptr,
     {},
     {},
     kRecusada,
     "341",
     "16"},
    {"Sicoob refuses the abatement instruction, paid in full",
     [](testdb::TestDatabase& db) {
       Instrucao(db, "04", "0", "100");
       db.Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '3099', CEDENTE_CC = '1234567' WHERE COD_CC = 2");
     },
     {},
     kPago,
     {"1|1500.75|0|0|0|123"},
     {"1500.75|123|2025-03-17"},
     {"1|06|2.1|0", "1|26|2.1|0"},
     {},
     {},
     {kJaProcessado, kBaixa123},
     nullptr,
     {},
     {},
     kRecusada,
     "756",
     "26"}
};

TEST_P(LimitesRetorno, OnlyWhatTheFileAndTheReceivableAllowIsSettled) {
  const TCasoLimite& c = GetParam();
  if (c.preparar) c.preparar(inst_.Erp());
  std::vector<std::pair<QString, std::string>> arquivos;
  for (const auto& [nome, detalhes] : c.arquivos)
    arquivos.emplace_back(QString::fromLatin1(nome), importacaoteste::Retorno400Bradesco(detalhes, 105));
  if (c.banco400) {
    // The account made one of that bank, reading CNAB 400.
    const int banco = QString::fromLatin1(c.banco400).toInt();
    inst_.Erp().Exec(QStringLiteral("UPDATE CONTA SET BANCO_CO = '%1' WHERE COD_CO = 'BRD01'").arg(QLatin1String(c.banco400)));
    importacaoteste::PreencherCatalogo(
        catalogo_, {{banco, "CNAB400", 6, "Liquidação", 2},
                    {banco, "CNAB400", QString::fromLatin1(c.recusa400).toInt(), "Instrução Rejeitada", 11}});
    arquivos.emplace_back(QStringLiteral("CB140325.RET"), Retorno400(c.banco400, c.recusa400, k1Instrucao, "140325", 0));
    arquivos.emplace_back(QStringLiteral("CB150325.RET"), Retorno400(c.banco400, "06", k1, "150325", 150075));
  }
  if (c.banco240) {
    // The account made one of that bank, reading CNAB 240.
    const int banco = QString::fromLatin1(c.banco240).toInt();
    inst_.Erp().Exec(QStringLiteral("UPDATE CONTA SET BANCO_CO = '%1' WHERE COD_CO = 'BRD01'").arg(QLatin1String(c.banco240)));
    inst_.Erp().Exec(
        "UPDATE CONTAS_COBRANCA SET LAYOUT_RETORNO_CC = 'CNAB240', LAYOUT_ENVIO_CC = 'CNAB240' WHERE COD_CC = 2");
    importacaoteste::PreencherCatalogo(
        catalogo_, {{banco, "FEBRABAN240", 6, "Liquidação", 2}, {banco, "FEBRABAN240", 26, "Instrução Rejeitada", 11}});
    if (c.antes240) arquivos.emplace_back(QStringLiteral("CB190325.RET"), c.antes240());
    arquivos.emplace_back(QStringLiteral("CB200325.RET"), c.arquivo240());
  }
  dm_.AtualizarContasCobranca();
  QStringList irregulares;
  for (const auto& [nome, bytes] : arquivos) irregulares += ImportarEProcessar(nome, bytes);

  Conferir(c, irregulares);
}

INSTANTIATE_TEST_SUITE_P(Limites, LimitesRetorno, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<TCasoLimite>& i) {
                           std::string n;
                           for (const char ch : std::string(i.param.nome))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// The entry confirmation of receivable 3 (remittance 2) with its fee.
const Detalhe400 kEntradaDe3 = Detalhe400("000102,A,1,3,2", "02").Valor(234560).Tarifa(150);
const QString kJaAplicadasPorOutraTela =
    TextoJaAplicadas({"Duplicata 000102/A (filial 1), ocorrência 02: já aplicada por outro processamento.",
                      kDe1 + "já aplicada por outro processamento."});

// One return under two names, imported on two screens (two stations)
// before either processed, the first screen processing first: a payment of
// receivable 1 stating the abatement or the discount it holds, and the
// entry confirmation of receivable 3. Once the first processing settled
// receivable 1, the second finds both occurrences already applied, and
// judges the payment no more against what the settlement left open
// (nothing): no irregular row in the return's history, one receipt.
const TCasoLimite kCasosDuasTelas[] = {
    {"a payment stating the abatement held",
     AbatimentoNaEntrada,
     {{"CB150325.RET", {Pagamento(k1, 140075, 0, 10000), kEntradaDe3}},
      {"CB150325-COPIA.RET", {Pagamento(k1, 140075, 0, 10000), kEntradaDe3}}},
     {"1|Q|1400.75|0|100|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1400.75|0|100|0|123"},
     {"1400.75|123|2025-03-17"},
     {"1|06|2.1|0", "3|02|1.5|0"},
     {},
     {},
     {kBaixa123, kJaAplicadasPorOutraTela}},
    {"a payment stating the discount registered at entry",
     DescontoNaEntrada("50"),
     {{"CB150325.RET", {Pagamento(k1, 145075, 5000), kEntradaDe3}},
      {"CB150325-COPIA.RET", {Pagamento(k1, 145075, 5000), kEntradaDe3}}},
     {"1|Q|1450.75|50|0|0|0", "2|A|0|0|0|0|1500.75"},
     {"1|1450.75|50|0|0|123"},
     {"1450.75|123|2025-03-17"},
     {"1|06|2.1|0", "3|02|1.5|0"},
     {},
     {},
     {kBaixa123, kJaAplicadasPorOutraTela}},
};

class LimitesEmDuasTelas : public LimitesRetorno {};

TEST_P(LimitesEmDuasTelas, AnOccurrenceTheOtherStationAppliedIsNotJudgedAgain) {
  const TCasoLimite& c = GetParam();
  if (c.preparar) c.preparar(inst_.Erp());
  dm_.AtualizarContasCobranca();
  TfrmRetorno segunda(dm_, janela_);
  segunda.SetCatalogoOcorrencias(&catalogo_);
  segunda.SetReportUi(&ui_);
  TfrmRetorno* telas[] = {tela_.get(), &segunda};
  ASSERT_EQ(c.arquivos.size(), std::size(telas));
  QStringList irregulares;
  for (std::size_t i = 0; i < c.arquivos.size(); ++i) {
    const auto& [nome, detalhes] = c.arquivos[i];
    const QString caminho = QDir(pasta_.path()).filePath(QString::fromLatin1(nome));
    importacaoteste::Gravar(caminho, importacaoteste::Retorno400Bradesco(detalhes, 105));
    telas[i]->SelecionarConta(2);
    telas[i]->edtArquivoRetorno()->setText(caminho);
    telas[i]->btImportar()->click();
    irregulares += importacaoteste::Linhas(telas[i]->cdsDuplIrregular(),
                                           QStringLiteral("NUM_DI;ORDEM_DI;MOTIVO_DI;OCORRENCIA_DI;DESTACAR"));
  }
  for (TfrmRetorno* t : telas) t->btnProcessar()->click();
  Conferir(c, irregulares);
}

INSTANTIATE_TEST_SUITE_P(Estacoes, LimitesEmDuasTelas, ::testing::ValuesIn(kCasosDuasTelas),
                         [](const ::testing::TestParamInfo<TCasoLimite>& i) {
                           std::string n;
                           for (const char ch : std::string(i.param.nome))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// A digit inserted into the liquidation's segment T, the line brought back
// to its width by its last blank, is refused when the file is read: the
// receivable is not settled with a fee or a face value of a tenth.
TEST_F(LimitesRetorno, Bradesco240ComDigitoInseridoNaoELiquidado) {
  importacaoteste::PreencherCatalogo(
      catalogo_, {{237, "FEBRABAN240", 6, "Liquidação", 2}, {237, "CNAB240", 6, "Liquidação", 2}});
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET LAYOUT_RETORNO_CC = 'CNAB240' WHERE COD_CC = 2");
  dm_.AtualizarContasCobranca();
  const auto inserir = [](std::size_t pos) {
    return [pos](std::string& t) {
      t.insert(pos - 1, 1, '0');
      t.pop_back();
    };
  };
  struct Caso {
    const char* nome;
    std::function<void(std::string&)> dano;
    QStringList duplicatas, recebimentos, lancamentos, tarifas;
    const char* mensagem;  // a piece of the refusal shown; none for the undamaged file
  };
  const Caso casos[] = {
      {"a digit inserted in the fee", inserir(205), {"1|A|0|0|0|1500.75"}, {}, {}, {}, "Linha 3"},
      {"a digit inserted in the face value", inserir(90), {"1|A|0|0|0|1500.75"}, {}, {}, {}, "Linha 3"},
      // Last: it settles the receivable.
      {"undamaged", {}, {"1|Q|1500.75|0|0|0"}, {"1|1500.75|0|0|123"}, {"1500.75|123"}, {"1|06|2.5"}, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString caminho = QDir(pasta_.path()).filePath(QStringLiteral("CB200325.RET"));
    importacaoteste::Gravar(caminho, Retorno240Bradesco(c.dano));
    const std::size_t antes = mensagens_.Mostradas().size();
    tela_->SelecionarConta(2);
    tela_->edtArquivoRetorno()->setText(caminho);
    tela_->btImportar()->click();
    tela_->btnProcessar()->click();
    QStringList textos;
    for (std::size_t i = antes; i < mensagens_.Mostradas().size(); ++i) textos << mensagens_.Mostradas()[i].Texto;
    if (c.mensagem)
      EXPECT_TRUE(!textos.isEmpty() && textos.front().contains(QLatin1String(c.mensagem)))
          << textos.join("\n---\n").toStdString();
    else
      EXPECT_EQ(textos, QStringList{kBaixa123});
    EXPECT_EQ(Linhas(con_,
                     "SELECT ID_DP, STATUS_DP, TOTALPAGO_DP, COALESCE(TOTALDESCTO_DP, 0), COALESCE(TOTALABAT_DP, 0), "
                     "VALOR_DP - COALESCE(ABATIMENTO_DP, 0) - COALESCE(VALORDEV_DP, 0) - (COALESCE(TOTALPAGO_DP, 0) - "
                     "COALESCE(TOTALJUROS_DP, 0) - COALESCE(TOTALDESPE_DP, 0) + COALESCE(TOTALDESCTO_DP, 0) + "
                     "COALESCE(TOTALABAT_DP, 0)) FROM DUPLICATAS WHERE ID_DP = 1"),
              c.duplicatas);
    EXPECT_EQ(
        Linhas(con_, "SELECT ID_DUPLICATAS_RB, VALORPAGO_RB, DESCONTO_RB, ABATIMENTO_RB, CODBXIN_RB FROM RECEBTO"),
        c.recebimentos);
    EXPECT_EQ(Linhas(con_, "SELECT VALOR_LA, DOCTO_LA FROM LANCTO"), c.lancamentos);
    EXPECT_EQ(Linhas(con_, "SELECT ID_DUPLICATAS_TA, CODIGO_TA, VALOR_TA FROM TARIFAS_DUPLIC"), c.tarifas);
  }
}

// A CobreBemX component that hands over the occurrences a test prepared.
class TCobreBemXPreparado : public TCobreBemXFalso {
 public:
  std::vector<TCobreBemXOcorrencia> Preparadas;
  void CarregaArquivosRetorno() override {
    for (const TCobreBemXOcorrencia& o : Preparadas) OcorrenciasCobranca.Add() = o;
    ArquivoRetorno.Sequencia = 9;
  }
};

// The component gives no date of the file: the workstation's day (the
// clock stopped on 20/03/2025) bounds the payments. The payment of
// receivable 2 on that day is settled; that of receivable 1 on the next day
// is not.
TEST_F(LimitesRetorno, WithoutTheFileDateTodayBoundsThePayments) {
  bol::FixedClock relogio(bol::EncodeDateTime(2025, 3, 20, 9, 30, 0));
  bol::SetClock(&relogio);
  struct Restaurar {
    ~Restaurar() { bol::SetClock(nullptr); }
  } restaurar;
  TCobreBemXPreparado componente;
  auto pagamento = [](const char* controle, const char* data) {
    TCobreBemXOcorrencia o;
    o.NumeroControle = QString::fromLatin1(controle);
    o.CodigoOcorrencia = QStringLiteral("06");
    o.DataOcorrencia = QString::fromLatin1(data);
    o.DataCredito = QString::fromLatin1(data);
    o.ValorDocumento = retornoteste::M("1500.75");
    o.ValorPago = retornoteste::M("1500.75");
    o.ValorTaxaCobranca = retornoteste::M("2.1");
    o.Pagamento = true;
    return o;
  };
  componente.Preparadas = {pagamento(k1, "21/03/2025"), pagamento(k2, "20/03/2025")};
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 2");
  dm_.AtualizarContasCobranca();
  tela_->SetCobreBemX(&componente);
  const QString caminho = QDir(pasta_.path()).filePath(QStringLiteral("CBX.RET"));
  importacaoteste::Gravar(caminho, "06");
  tela_->SelecionarConta(2);
  tela_->edtArquivoRetorno()->setText(caminho);
  tela_->btImportar()->click();
  const QString motivo = QStringLiteral(
      "Data de pagamento (21/03/2025) posterior à data de hoje (20/03/2025), e o arquivo não tem data: a duplicata "
      "não foi baixada.");
  EXPECT_EQ(importacaoteste::Linhas(tela_->cdsDuplIrregular(), QStringLiteral("NUM_DI;ORDEM_DI;MOTIVO_DI")),
            QStringList{"000101|A|" + motivo});
  mensagens_.ResponderSim();
  tela_->btnProcessar()->click();

  EXPECT_EQ(Linhas(con_, "SELECT ID_DP, STATUS_DP, TOTALPAGO_DP FROM DUPLICATAS WHERE ID_DP IN (1, 2) ORDER BY ID_DP"),
            QStringList({"1|A|0", "2|Q|1500.75"}));
  EXPECT_EQ(Linhas(con_, "SELECT ID_DUPLICATAS_RB, VALORPAGO_RB, DATAPAGTO_RB FROM RECEBTO"),
            QStringList{"2|1500.75|2025-03-20"});
  EXPECT_EQ(Linhas(con_, "SELECT VALOR_LA, DOCTO_LA FROM LANCTO"), QStringList{"1500.75|123"});
  EXPECT_EQ(Linhas(con_, "SELECT ID_DUPLICATAS_TA, CODIGO_TA, VALOR_TA FROM TARIFAS_DUPLIC"), QStringList{"2|06|2.1"});
  EXPECT_EQ(Linhas(con_, "SELECT DUPLICATA_RI, MOTIVO_RI FROM RETORNO_COBRANCA_IRREG"), QStringList{"1|" + motivo});
  QStringList textos;
  for (const auto& m : mensagens_.Mostradas()) textos << m.Texto;
  EXPECT_EQ(textos, QStringList({kAvisoIrregulares,
                                 "Este retorno possui duplicatas com situação irregular. Deseja continuar o "
                                 "processamento?",
                                 kBaixa123}));
}

// A payment left irregular by a first processing because it states a
// discount the title had not registered, then settled by a later
// processing of the same return once the discount instruction went: the
// earlier irregular row no longer says the receivable was not settled, and
// the clerk is told.
TEST_F(LimitesRetorno, AnIrregularPaymentSettledLaterIsMarkedSettled) {
  VenceEm31(inst_.Erp());
  dm_.AtualizarContasCobranca();
  // Receivable 2 paid in the same file: the first processing has something
  // to apply, and keeps the irregular row.
  const std::string pagamento =
      importacaoteste::Retorno400Bradesco({Pagamento(k1, 145075, 5000), Pagamento(k2, 150075)}, 105);
  ImportarEProcessar(QStringLiteral("CB150325.RET"), pagamento);
  const QStringList antes = Linhas(con_, "SELECT DUPLICATA_RI, MOTIVO_RI FROM RETORNO_COBRANCA_IRREG");
  ASSERT_EQ(antes.size(), 1);
  EXPECT_TRUE(antes.first().startsWith("1|Desconto de R$ 50,00 maior que o registrado")) << antes.first().toStdString();
  Instrucao(inst_.Erp(), "07", "50", "0");
  ImportarEProcessar(QStringLiteral("CB150325.RET"), pagamento);

  EXPECT_EQ(Linhas(con_, "SELECT ID_DP, STATUS_DP, TOTALPAGO_DP, TOTALDESCTO_DP FROM DUPLICATAS WHERE ID_DP IN (1, 2) "
                         "ORDER BY ID_DP"),
            (QStringList{"1|Q|1450.75|50", "2|Q|1500.75|0"}));
  const QStringList historico =
      Linhas(con_, "SELECT DUPLICATA_RI, MOTIVO_RI FROM RETORNO_COBRANCA_IRREG WHERE DUPLICATA_RI = 1 ORDER BY COD_RI");
  ASSERT_EQ(historico.size(), 1);
  EXPECT_TRUE(historico.first().contains(QRegularExpression(
      "^1\\|Baixada depois pelo processamento deste retorno de \\d\\d/\\d\\d/\\d{4} \\(código \\d+\\)\\. Antes: "
      "Desconto de R\\$ 50,00 maior que o registrado")))
      << historico.first().toStdString();
  QStringList textos;
  for (const auto& m : mensagens_.Mostradas()) textos << m.Texto;
  EXPECT_TRUE(textos.contains(TextoBaixadasDepois({"Duplicata 000101/A (filial 1)"}))) << textos.join("\n---\n").toStdString();
}

}  // namespace
