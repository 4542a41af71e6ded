// Return processing on an embedded ERP test database through the main data
// module: one transaction applies situations, dates, fees, history,
// remittance states and reuse; a failure in the middle rolls everything
// back; a report failure keeps the commit; refusals write nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/DPrinc.h"
#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "returns/ProcessamentoRetorno.h"
#include "tests/data/ConcurrentTransaction.h"
#include "tests/data/TestPrinc.h"
#include "tests/returns/RetornoTeste.h"

namespace {

using retornoteste::Adicionar;
using retornoteste::Linhas;
using retornoteste::M;
using retornoteste::TLinhaOcorrencia;
using retornoteste::Valor;

const QDate kHoje(2024, 3, 18);

class ProcessamentoRetorno : public ::testing::Test {
 public:
  ProcessamentoRetorno() : dados_folder_("COBRANCA_DATA", pasta_.path()) {}

  void SetUp() override {
    retornoteste::CompletarErp(inst_.Erp());
    ModeloRetorno();
    dm_.SetEncerrar([] {});
    dm_.SetUsuario(QStringLiteral("ANA"));
    con_ = inst_.Erp().Connect();
  }

  void Erp(const char* sql) { inst_.Erp().Exec(QString::fromUtf8(sql)); }

  // The return report's template row that the schema scripts insert, made
  // one of this program's templates with a content.
  void ModeloRetorno() {
    Erp("UPDATE REPORTS SET ARQUIVO_RP = 'modelo', SISTEMA_RP = 6 WHERE FORMULARIO_RP = "
        "'Tessaly_frmRetorno'");
  }

  TEntradaProcessamento Entrada(int conta = 1) {
    TCadastroContasCobranca cadastro(dm_);
    TEntradaProcessamento e;
    e.Conta = *cadastro.Ler(conta);
    e.Parametros = dm_.CarteiraParametros(conta);
    e.ArquivoRetorno = pasta_.filePath(QStringLiteral("RET.0105.TXT"));
    e.Sequencia = 105;
    e.Usuario = QStringLiteral("ANA");
    e.Hoje = kHoje;
    return e;
  }

  int Contar(const char* tabela) {
    return Valor(con_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt();
  }

  // The rows processing writes, counted over every table it touches.
  QString Escritas() {
    return Valor(
        con_,
        "SELECT (SELECT COUNT(*) FROM RETORNO_COBRANCA), (SELECT COUNT(*) FROM RETORNO_COBRANCA_DUPL), "
        "(SELECT COUNT(*) FROM RETORNO_COBRANCA_IRREG), (SELECT COUNT(*) FROM RECEBTO), "
        "(SELECT COUNT(*) FROM BXINTEG), (SELECT COUNT(*) FROM LANCTO), "
        "(SELECT COUNT(*) FROM TARIFAS_DUPLIC), (SELECT COUNT(*) FROM AUDITORIA) FROM RDB$DATABASE");
  }

  QString ErrorLog() {
    QFile f(pasta_.filePath(QStringLiteral("ErrorLog.log")));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<ausente>");
    return QString::fromUtf8(f.readAll());
  }

  void AdicionarTarifa(const char* num, int id, const char* valor) {
    TVTClientDataSet& t = dados_.cdsTarifas();
    t.Append();
    t.FieldByName("NUM_TA").SetAsString(num);
    t.FieldByName("ORD_TA").SetAsString("A");
    t.FieldByName("FILIAL_TA").SetAsInteger(1);
    t.FieldByName("BANCO_TA").SetAsString("001");
    t.FieldByName("CODIGO_TA").SetAsString("28");
    t.FieldByName("NOMEARQ_TA").SetAsString("RET.0105.TXT");
    t.FieldByName("DATA_TA").SetAsDateTime(QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    t.FieldByName("ID_DUPLICATAS_TA").SetAsInteger(id);
    t.FieldByName("VALOR_TA").SetAsMoney(M(valor));
    t.FieldByName("VROUTROS_TA").SetAsMoney(M("0.25"));
    t.Post();
  }

  void AdicionarIrregular(const char* controle) {
    TVTClientDataSet& i = dados_.cdsDuplIrregular();
    i.Append();
    i.FieldByName("NUM_DI").SetAsString("000101");
    i.FieldByName("NOSSONUMERO_DI").SetAsString("999");
    i.FieldByName("OCORRENCIA_DI").SetAsString("06");
    i.FieldByName("MOTIVO_DI").SetAsString("Duplicata já quitada");
    i.FieldByName("NUMCONTROLE_DI").SetAsString(controle);
    i.Post();
  }

  TLinhaOcorrencia Linha(const char* controle, int procedimento, bool pago = false) {
    TLinhaOcorrencia l;
    l.NumeroControle = controle;
    l.Procedimento = procedimento;
    l.Pagamento = pago;
    l.CodigoOcorrencia = pago ? "06" : "02";
    l.DataOcorrencia = QDate(2024, 3, 14);
    l.DataCredito = QDate(2024, 3, 15);
    l.DataVencimento = QDate(2024, 3, 15);
    l.NossoNumero = "12345670000000099";
    return l;
  }

  QTemporaryDir pasta_;
  testprinc::TVariavelAmbiente dados_folder_;
  testprinc::TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_{mensagens_};
  TdmPrinc dm_{inst_.Settings()};
  TDadosRetorno dados_;
  TProcessamentoRetorno proc_{dm_, dados_};
  QSqlDatabase con_;
};

// One run applies every kind of occurrence, the fees, the history and the
// remittance states, commits, prints, and leaves the screen empty.
TEST_F(ProcessamentoRetorno, AppliesAReturnInOneRun) {
  Erp("UPDATE CONTAS_COBRANCA SET ATUALIZAR_CARTEIRA_RETORNO_CC = 'S' WHERE COD_CC = 1");
  Erp("INSERT INTO CONTAS_COBRANCA_SITDUP VALUES (1, 2, '01', 1)");  // paid: back in the company's hands
  Erp("INSERT INTO CONTAS_COBRANCA_SITDUP VALUES (2, 3, '05', 1)");  // notary
  Erp("INSERT INTO CONTAS_COBRANCA_SITDUP VALUES (3, 3, '99', 2)");  // another account's rule
  Erp("INSERT INTO CONTAS_COBRANCA_SIT_CART VALUES (1, '18', '06', 1)");
  Erp("UPDATE DUPLICATAS SET ABATIMENTO_DP = 7.5, GERAR_ABATIMENTO_COBRANCA_DP = 'S' WHERE ID_DP = 3");

  TVTClientDataSet& oc = dados_.cdsOcorrencias();
  TLinhaOcorrencia paga = Linha("000090,A,1,8,1", 2, true);
  paga.ValorPago = "350.00";
  paga.ValorPagoGravar = "351.00";
  paga.ValorCredito = "348.00";
  paga.Valor = "350.00";
  Adicionar(oc, paga);
  TLinhaOcorrencia entrada = Linha("000091,A,1,9,1", 7);
  entrada.Carteira = "18";  // a carteira the account's rule knows, also written into the receivable
  Adicionar(oc, entrada);
  Adicionar(oc, Linha("000101,A,1,1,0", 3));  // notary: SIT 05 and DTCARTORIO
  TLinhaOcorrencia protesto = Linha("000101,B,1,2,0", 4);
  protesto.Carteira = "";
  Adicionar(oc, protesto);
  Adicionar(oc, Linha("000102,A,1,3,0", 9));  // abatement cancelled
  Adicionar(oc, Linha("000103,A,2,4,0", 7));  // entry confirmed: the bank's number stored
  Adicionar(oc, Linha("not a control number", 3));
  AdicionarTarifa("000090", 8, "2.10");
  AdicionarIrregular("000101,A,1,1,0");
  mensagens_.ResponderSim();

  int impressoes = 0;
  ASSERT_TRUE(proc_.Processar(Entrada(), [&] {
    ++impressoes;
    EXPECT_EQ(dados_.cdsOcorrencias().RecordCount(), 7);  // the report sees the data
  }));
  EXPECT_EQ(impressoes, 1);

  EXPECT_EQ(Linhas(con_,
                   "SELECT ID_DP, SIT_DP, STATUS_DP, CARTEIRA_DP, DTCARTORIO_DP, DTPROTESTO_DP, "
                   "NUMDUPBANCO_DP, ABATIMENTO_DP, GERAR_ABATIMENTO_COBRANCA_DP FROM DUPLICATAS "
                   "WHERE ID_DP IN (1, 2, 3, 4, 8, 9) ORDER BY ID_DP"),
            // Receivables without a carteira (NULL) take the bank's one like any other.
            QStringList({"1|05|A|17|2024-03-14|<null>|<null>|0|<null>",
                         "2|01|A|<null>|<null>|2024-03-14|<null>|0|<null>",
                         "3|01|A|17|<null>|<null>|<null>|0|N",
                         "4|01|A|17|<null>|<null>|12345670000000099|0|<null>",
                         "8|01|Q|17|<null>|<null>|12345670000000008|0|<null>",
                         "9|06|A|18|<null>|<null>|12345670000000009|0|<null>"}));
  EXPECT_EQ(Linhas(con_,
                   "SELECT COD_RC, SEQUENCIA_RC, CONTA_COBRANCA_RC, NOMEARQ_RC, "
                   "IIF(DATA_RC IS NULL, 'sem', 'com') FROM RETORNO_COBRANCA"),
            QStringList({"1|105|1|RET|com"}));
  EXPECT_EQ(Linhas(con_,
                   "SELECT DUPLICATA_RD, RETORNO_RD, LIQUIDADO_RD, DATA_BAIXA_RD, DATA_OCORRENCIA_RD, "
                   "NOSSO_NUMERO_RD, VALOR_PAGO_RD, VALOR_CREDITO_RD, VALOR_RD FROM RETORNO_COBRANCA_DUPL "
                   "ORDER BY COD_RD"),
            // In the dataset's order (rows appended after its sort stay in append order).
            QStringList({"8|1|S|2024-03-15|2024-03-14|12345670000000099|351|348|350",
                         "9|1|N|2024-03-15|2024-03-14|12345670000000099|0|0|0",
                         "1|1|N|2024-03-15|2024-03-14|12345670000000099|0|0|0",
                         "2|1|N|2024-03-15|2024-03-14|12345670000000099|0|0|0",
                         "3|1|N|2024-03-15|2024-03-14|12345670000000099|0|0|0",
                         "4|1|N|2024-03-15|2024-03-14|12345670000000099|0|0|0",
                         "0|1|N|2024-03-15|2024-03-14|12345670000000099|0|0|0"}));
  EXPECT_EQ(Linhas(con_, "SELECT COD_RD, SITUACAO_RD FROM REMESSA_COBRANCA_DUPL ORDER BY COD_RD"),
            QStringList({"1|Q", "2|P"}));
  EXPECT_EQ(Linhas(con_,
                   "SELECT COD_RI, RETORNO_RI, DUPLICATA_RI, NOSSO_NUMERO_RI, OCORRENCIA_RI, MOTIVO_RI, "
                   "NUM_CONTROLE_RI FROM RETORNO_COBRANCA_IRREG"),
            QStringList({"1|1|1|999|06|Duplicata já quitada|000101,A,1,1,0"}));
  EXPECT_EQ(
      Linhas(con_, "SELECT NUM_TA, ID_DUPLICATAS_TA, VALOR_TA, VROUTROS_TA, NOMEARQ_TA FROM TARIFAS_DUPLIC"),
      QStringList({"000090|8|2.1|0.25|RET.0105.TXT"}));
  EXPECT_EQ(Linhas(con_, "SELECT NUM_BX, TOTREC_BX FROM BXINTEG"), QStringList({"123|350"}));
  EXPECT_EQ(Linhas(con_, "SELECT ID_DUPLICATAS_RB, VALORPAGO_RB, CODBXIN_RB FROM RECEBTO"),
            QStringList({"8|350|123"}));

  ASSERT_EQ(mensagens_.Mostradas().size(), 2u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            "Este retorno possui duplicatas com situação irregular. Deseja continuar o processamento?");
  EXPECT_EQ(mensagens_.Mostradas()[1].Tipo, TTipoMensagem::Informacao);
  EXPECT_EQ(mensagens_.Mostradas()[1].Titulo, "Processar retorno");
  EXPECT_EQ(mensagens_.Mostradas()[1].Texto, "Baixa(s) efetuda(s) com sucesso: \n\r - 000123");
  EXPECT_TRUE(dados_.cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(dados_.cdsTarifas().IsEmpty());
  EXPECT_TRUE(dados_.cdsDuplIrregular().IsEmpty());
  EXPECT_EQ(ErrorLog(), "<ausente>");
}

// A receivable marked for reuse is freed: its remittance row ends "U" with
// the nosso número, its remittance columns are cleared, with audit rows.
TEST_F(ProcessamentoRetorno, ReuseFreesTheReceivable) {
  TLinhaOcorrencia l = Linha("000091,A,1,9,1", 11);
  l.Reutilizar = true;
  Adicionar(dados_.cdsOcorrencias(), l);
  Adicionar(dados_.cdsOcorrencias(), Linha("000090,A,1,8,1", 11));
  ASSERT_TRUE(proc_.Processar(Entrada(), {}));

  EXPECT_EQ(
      Linhas(con_, "SELECT COD_RD, SITUACAO_RD, NOSSONUMERO_RD FROM REMESSA_COBRANCA_DUPL ORDER BY COD_RD"),
      QStringList({"1|P|<null>", "2|U|12345670000000009"}));
  EXPECT_EQ(Linhas(con_,
                   "SELECT ID_DP, REMESSA_DP, TPCOBRANCA_DP, CARTEIRA_DP, NUMDUPBANCO_DP FROM DUPLICATAS "
                   "WHERE ID_DP IN (8, 9) ORDER BY ID_DP"),
            QStringList({"8|1|E|17|12345670000000008", "9|<null>|<null>|<null>|"}));
  EXPECT_EQ(
      Linhas(con_, "SELECT CHAVE_AU, ARQ_AU, CAMPO_AU, VRANT_AU, VRATU_AU FROM AUDITORIA ORDER BY ID_AU"),
      QStringList({"9|DUPLICATAS|REMESSA_DP|1|<null>", "9|DUPLICATAS|TPCOBRANCA_DP|E|<null>",
                   "9|REMESSA_COBRANCA_DUPL|SITUACAO_RD|P|U"}));
  EXPECT_TRUE(mensagens_.Mostradas().empty());  // no payment, no batch message
}

// The boleto of a title the bank's answer frees is void: its e-mail and
// print dates are cleared with the reuse (the audit keeps them), so the new
// boleto of its next remittance is listed as not sent and not printed. A
// receivable that is not freed keeps its dates.
TEST_F(ProcessamentoRetorno, ReuseVoidsTheSentBoleto) {
  Erp("UPDATE DUPLICATAS SET DT_ENVIO_BOLETO_DP = '2024-03-01 10:00:00', "
      "DT_IMPRESSAO_BOLETO_DP = '2024-03-02 11:00:00' WHERE ID_DP IN (8, 9)");
  TLinhaOcorrencia l = Linha("000091,A,1,9,1", 11);
  l.Reutilizar = true;
  Adicionar(dados_.cdsOcorrencias(), l);
  Adicionar(dados_.cdsOcorrencias(), Linha("000090,A,1,8,1", 11));
  ASSERT_TRUE(proc_.Processar(Entrada(), {}));

  EXPECT_EQ(Linhas(con_,
                   "SELECT ID_DP, IIF(DT_ENVIO_BOLETO_DP IS NULL, 'N', 'S') || "
                   "IIF(DT_IMPRESSAO_BOLETO_DP IS NULL, 'N', 'S') FROM DUPLICATAS WHERE ID_DP IN (8, 9) "
                   "ORDER BY ID_DP"),
            QStringList({"8|SS", "9|NN"}));
  EXPECT_EQ(Valor(con_,
                  "SELECT COUNT(*) FROM AUDITORIA WHERE CHAVE_AU = '9' AND CAMPO_AU IN "
                  "('DT_ENVIO_BOLETO_DP', 'DT_IMPRESSAO_BOLETO_DP') AND VRANT_AU IS NOT NULL"),
            "2");
}

// Two processings of one payment at the same time: while another
// transaction holds the receivable settled but not yet committed, this run
// waits for its row, then finds it changed and leaves the payment out
// (with its fee), reporting it; the other occurrences are applied.
TEST_F(ProcessamentoRetorno, ConcurrentSettlementLeavesThePaymentOut) {
  TLinhaOcorrencia paga = Linha("000090,A,1,8,1", 2, true);
  paga.ValorPago = "350.00";
  Adicionar(dados_.cdsOcorrencias(), paga);
  Adicionar(dados_.cdsOcorrencias(), Linha("000101,A,1,1,0", 3));  // notary date of receivable 1
  AdicionarTarifa("000090", 8, "2.10");
  TVTClientDataSet& t = dados_.cdsTarifas();
  t.Edit();
  t.FieldByName("CODIGO_TA").SetAsString("06");
  t.Post();

  // The other processing: its own connection settles receivable 8 and
  // commits once this run is waiting for the row; the run must not settle
  // it again.
  testdb::ConcurrentTransaction outra(
      inst_.Erp().Path(),
      QStringLiteral("UPDATE DUPLICATAS SET STATUS_DP = 'Q', TOTALPAGO_DP = 350 WHERE ID_DP = 8"),
      QStringLiteral("DUPLICATAS"));
  const bool confirmado = proc_.Processar(Entrada(), {});
  EXPECT_EQ(outra.Finish(), QString());

  EXPECT_TRUE(confirmado) << ErrorLog().toStdString();
  EXPECT_EQ(Valor(con_, "SELECT STATUS_DP, TOTALPAGO_DP FROM DUPLICATAS WHERE ID_DP = 8"), "Q|350");
  EXPECT_EQ(Escritas(), "1|1|0|0|0|0|0|0");  // the notary occurrence's history only
  EXPECT_EQ(Valor(con_, "SELECT DTCARTORIO_DP FROM DUPLICATAS WHERE ID_DP = 1"), "2024-03-14");
  EXPECT_EQ(Valor(con_, "SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 8"), "E");
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Alerta);
  EXPECT_TRUE(mensagens_.Mostradas()[0].Texto.startsWith(
      TextoNaoProcessadas({}) + "\n - Duplicata 000090/A (filial 1): "))
      << mensagens_.Mostradas()[0].Texto.toStdString();
}

// A receivable paid by one return and then named by a later occurrence that
// pays nothing (an entry confirmation imported before the payment was
// applied, here in a second return): its remittance row stays paid ("Q"),
// the occurrence's history is written.
TEST_F(ProcessamentoRetorno, LaterOccurrenceKeepsAPaidRemittanceRowPaid) {
  TLinhaOcorrencia paga = Linha("000090,A,1,8,1", 2, true);
  paga.ValorPago = "350.00";
  Adicionar(dados_.cdsOcorrencias(), paga);
  ASSERT_TRUE(proc_.Processar(Entrada(), {})) << ErrorLog().toStdString();
  ASSERT_EQ(Valor(con_, "SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 8"), "Q");

  Adicionar(dados_.cdsOcorrencias(), Linha("000090,A,1,8,1", 7));
  TEntradaProcessamento segunda = Entrada();
  segunda.ArquivoRetorno = pasta_.filePath(QStringLiteral("RET.0106.TXT"));
  segunda.Sequencia = 106;
  ASSERT_TRUE(proc_.Processar(segunda, {})) << ErrorLog().toStdString();
  EXPECT_EQ(Valor(con_, "SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = 8"), "Q");
  EXPECT_EQ(Valor(con_, "SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = 8"), "Q");
  EXPECT_EQ(Linhas(con_, "SELECT RETORNO_RD, LIQUIDADO_RD FROM RETORNO_COBRANCA_DUPL WHERE DUPLICATA_RD = 8 "
                         "ORDER BY COD_RD"),
            QStringList({"1|S", "2|N"}));
}

// Another processing of the same file stores a fee record under the same
// key (receivable number, branch, bank, code, date, file name) and commits
// while this run waits for it: the fee is stored once, the run commits the
// rest and lists the fee as already applied.
TEST_F(ProcessamentoRetorno, FeeKeyTakenAtTheSameTimeIsListedNotRolledBack) {
  AdicionarTarifa("000000", 0, "2.00");
  AdicionarTarifa("000101", 1, "1.00");
  TVTClientDataSet& t = dados_.cdsTarifas();
  t.First();
  t.Edit();
  t.FieldByName("ORD_TA").SetAsString("0");
  t.Post();

  testdb::ConcurrentTransaction outra(
      inst_.Erp().Path(),
      QStringLiteral(
          "INSERT INTO TARIFAS_DUPLIC (NUM_TA, ORD_TA, FILIAL_TA, BANCO_TA, CODIGO_TA, NOMEARQ_TA, "
          "DATA_TA, ID_DUPLICATAS_TA, VALOR_TA, VROUTROS_TA) VALUES ('000000', '0', 1, '001', '28', "
          "'RET.0105.TXT', '2024-03-14', 0, 2, 0.25)"),
      QStringLiteral("TARIFAS_DUPLIC"));
  const bool confirmado = proc_.Processar(Entrada(), {});
  EXPECT_EQ(outra.Finish(), QString());

  EXPECT_TRUE(confirmado) << ErrorLog().toStdString();
  EXPECT_EQ(Linhas(con_, "SELECT NUM_TA, ID_DUPLICATAS_TA, VALOR_TA FROM TARIFAS_DUPLIC ORDER BY NUM_TA"),
            QStringList({"000000|0|2", "000101|1|1"}));
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(
      mensagens_.Mostradas()[0].Texto,
      TextoJaAplicadas({"Tarifa 000000/0 (filial 1), ocorrência 28 de 14/03/2024: já registrada por outro "
                        "processamento."}));
}

// A fee whose receivable has no occurrence applied in this run (the entry
// confirmation of a title already settled) stored at the same time by a
// processing of the same return under another name: that processing holds
// the receivable, as each one does before storing its fee, and this run
// waits for it, then lists the fee instead of storing it a second time.
TEST_F(ProcessamentoRetorno, FeeWithoutOccurrenceStoredUnderAnotherNameAtTheSameTimeIsStoredOnce) {
  AdicionarTarifa("000101", 1, "1.00");
  testdb::ConcurrentTransaction outra(
      inst_.Erp().Path(),
      QStringLiteral(
          "EXECUTE BLOCK AS BEGIN "
          "UPDATE DUPLICATAS SET STATUS_DP = STATUS_DP WHERE ID_DP = 1; "
          "INSERT INTO TARIFAS_DUPLIC (NUM_TA, ORD_TA, FILIAL_TA, BANCO_TA, CODIGO_TA, NOMEARQ_TA, DATA_TA, "
          "ID_DUPLICATAS_TA, VALOR_TA, VROUTROS_TA) VALUES ('000101', 'A', 1, '001', '28', 'RET.0105.B.TXT', "
          "'2024-03-14', 1, 1, 0.25); END"),
      QStringLiteral("DUPLICATAS"));
  const bool confirmado = proc_.Processar(Entrada(), {});
  EXPECT_EQ(outra.Finish(), QString());

  EXPECT_TRUE(confirmado) << ErrorLog().toStdString();
  EXPECT_EQ(Linhas(con_, "SELECT NUM_TA, NOMEARQ_TA, VALOR_TA FROM TARIFAS_DUPLIC"),
            QStringList({"000101|RET.0105.B.TXT|1"}));
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(
      mensagens_.Mostradas()[0].Texto,
      TextoJaAplicadas({"Tarifa 000101/A (filial 1), ocorrência 28 de 14/03/2024: já registrada por outro "
                        "processamento."}));
}

// A failure in the middle (the batch insert, after every receivable,
// receipt and history row) rolls the whole run back.
TEST_F(ProcessamentoRetorno, FailureRollsEverythingBack) {
  Erp("CREATE EXCEPTION E_TESTE 'lote recusado'");
  Erp("CREATE TRIGGER BXINTEG_RECUSA FOR BXINTEG BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END");
  const QString duplicatasAntes =
      Linhas(con_,
             "SELECT ID_DP, SIT_DP, STATUS_DP, TOTALPAGO_DP, DTCARTORIO_DP FROM DUPLICATAS ORDER BY ID_DP")
          .join('\n');
  Adicionar(dados_.cdsOcorrencias(), Linha("000101,A,1,1,0", 3));
  TLinhaOcorrencia paga = Linha("000090,A,1,8,1", 2, true);
  paga.ValorPago = "350.00";
  Adicionar(dados_.cdsOcorrencias(), paga);
  AdicionarTarifa("000090", 8, "2.10");
  bool imprimiu = false;

  EXPECT_FALSE(proc_.Processar(Entrada(), [&] { imprimiu = true; }));

  EXPECT_FALSE(imprimiu);
  EXPECT_EQ(Escritas(), "0|0|0|0|0|0|0|0");
  EXPECT_EQ(
      Linhas(con_,
             "SELECT ID_DP, SIT_DP, STATUS_DP, TOTALPAGO_DP, DTCARTORIO_DP FROM DUPLICATAS ORDER BY ID_DP")
          .join('\n'),
      duplicatasAntes);
  EXPECT_EQ(Linhas(con_, "SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL ORDER BY COD_RD"),
            QStringList({"E", "E"}));
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, "Erro");
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, "Falha ao executar o script. Retorno não processado.");
  EXPECT_TRUE(ErrorLog().startsWith("Erro Processar retorno: ")) << ErrorLog().toStdString();
  EXPECT_TRUE(ErrorLog().contains("lote recusado")) << ErrorLog().toStdString();
  EXPECT_TRUE(dados_.cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(dados_.cdsTarifas().IsEmpty());

  // The connection is usable again, outside any transaction.
  Erp("DROP TRIGGER BXINTEG_RECUSA");
  Adicionar(dados_.cdsOcorrencias(), paga);
  EXPECT_TRUE(proc_.Processar(Entrada(), {}));
  EXPECT_EQ(Valor(con_, "SELECT COUNT(*) FROM BXINTEG"), "1");
  EXPECT_EQ(ErrorLog().count("Erro Processar retorno"), 1);  // only the last failure
}

// A failure of the report comes after the commit: the processing stays.
TEST_F(ProcessamentoRetorno, ReportFailureKeepsTheCommit) {
  TLinhaOcorrencia paga = Linha("000090,A,1,8,1", 2, true);
  paga.ValorPago = "350.00";
  Adicionar(dados_.cdsOcorrencias(), paga);
  EXPECT_TRUE(proc_.Processar(Entrada(), [] { throw EDatabaseError("sem impressora"); }));
  EXPECT_EQ(Valor(con_, "SELECT COUNT(*) FROM BXINTEG"), "1");
  EXPECT_EQ(Valor(con_, "SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = 8"), "Q");
  ASSERT_EQ(mensagens_.Mostradas().size(), 2u);
  EXPECT_EQ(mensagens_.Mostradas()[1].Texto, "Falha ao gerar o relatório.");
  EXPECT_EQ(ErrorLog(), "Erro Processar retorno: sem impressora\n");
  EXPECT_TRUE(dados_.cdsOcorrencias().IsEmpty());
}

// Fees and irregular occurrences without occurrences still make a return.
TEST_F(ProcessamentoRetorno, OnlyFeesAndIrregulars) {
  AdicionarTarifa("000101", 1, "1.00");
  AdicionarIrregular("lixo");
  mensagens_.ResponderSim();
  bool imprimiu = false;
  EXPECT_TRUE(proc_.Processar(Entrada(), [&] { imprimiu = true; }));
  EXPECT_TRUE(imprimiu);
  EXPECT_EQ(Escritas(), "1|0|1|0|0|0|1|0");
  EXPECT_EQ(Valor(con_, "SELECT DUPLICATA_RI, NUM_CONTROLE_RI FROM RETORNO_COBRANCA_IRREG"), "0|lixo");
  EXPECT_EQ(mensagens_.Mostradas().size(), 1u);  // the question only
}

// Banco do Brasil's CBR643 layout: the carteira rule is looked up with the
// collection type.
TEST_F(ProcessamentoRetorno, Cbr643LooksUpTheCollectionType) {
  Erp("UPDATE CONTAS_COBRANCA SET LAYOUT_RETORNO_CC = 'CBR643' WHERE COD_CC = 1");
  Erp("INSERT INTO CONTAS_COBRANCA_SIT_CART VALUES (1, '17', '05', 1)");
  Erp("INSERT INTO CONTAS_COBRANCA_SIT_CART VALUES (2, '4', '06', 1)");
  TLinhaOcorrencia l = Linha("000101,A,1,1,0", 11);
  l.TipoCobranca = 4;
  Adicionar(dados_.cdsOcorrencias(), l);
  ASSERT_TRUE(proc_.Processar(Entrada(), {}));
  EXPECT_EQ(Valor(con_, "SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 1"), "06");
}

// Refusals come before anything is written and leave the data on screen.
TEST_F(ProcessamentoRetorno, Refusals) {
  struct Caso {
    const char* nome;
    std::function<void(ProcessamentoRetorno&, TEntradaProcessamento&)> preparar;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"no report template",
       [](ProcessamentoRetorno& t, TEntradaProcessamento&) {
         t.Erp("DELETE FROM REPORTS WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'");
       },
       "Falha ao encontrar o arquivo de relatório. Entre em contato com o suporte técnico."},
      {"empty report template",
       [](ProcessamentoRetorno& t, TEntradaProcessamento&) {
         t.Erp("UPDATE REPORTS SET ARQUIVO_RP = NULL WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'");
       },
       "Falha ao encontrar o arquivo de relatório. Entre em contato com o suporte técnico."},
      {"nothing imported", [](ProcessamentoRetorno& t, TEntradaProcessamento&) { t.dados_.Limpar(); },
       "É necessário importar as duplicatas antes de realizar a baixa."},
      {"occurrence without procedure",
       [](ProcessamentoRetorno&, TEntradaProcessamento& e) { e.MotivoCadastrado = true; },
       "Não é possível processar remessas que não tenham ocorrência cadastrada, entre em contato com o "
       "suporte "
       "técnico."},
      {"Enter mode", [](ProcessamentoRetorno& t, TEntradaProcessamento&) { t.dm_.SetEnterModo(true); },
       "Falha ao processar a remessa. Se o problema persistir entre em contato com o suporte técnico."},
      {"account without branch",
       [](ProcessamentoRetorno&, TEntradaProcessamento& e) { e.Conta.FILIAL_CO.reset(); },
       "Falha ao processar a remessa. O campo Filial da conta selecionada não está preenchido."},
      {"No to irregulars",
       [](ProcessamentoRetorno& t, TEntradaProcessamento&) {
         t.AdicionarIrregular("x");
         t.mensagens_.ResponderNao();
       },
       "Operação cancelada pelo usuário."},
      {"No to liquidations not paid",
       [](ProcessamentoRetorno& t, TEntradaProcessamento& e) {
         e.BaixaSemPago = true;
         t.mensagens_.ResponderNao();
       },
       "Operação cancelada pelo usuário."},
  };
  for (const Caso& c : casos) {
    dados_.Limpar();
    dm_.SetEnterModo(false);
    mensagens_.Limpar();
    Erp("DELETE FROM REPORTS WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'");
    Erp("INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, FORMULARIO_RP, SISTEMA_RP) "
        "VALUES (50, 'Retorno', 'modelo', 'Tessaly_frmRetorno', 6)");
    TLinhaOcorrencia paga = Linha("000090,A,1,8,1", 2, true);
    paga.ValorPago = "350.00";
    Adicionar(dados_.cdsOcorrencias(), paga);
    TEntradaProcessamento e = Entrada();
    c.preparar(*this, e);
    const int linhas = dados_.cdsOcorrencias().RecordCount();
    try {
      proc_.Processar(e, {});
      ADD_FAILURE() << c.nome << ": not refused";
    } catch (const ERecusaRetorno& r) {
      EXPECT_EQ(r.Message(), QString::fromUtf8(c.mensagem)) << c.nome;
    }
    EXPECT_EQ(Escritas(), "0|0|0|0|0|0|0|0") << c.nome;
    EXPECT_EQ(dados_.cdsOcorrencias().RecordCount(), linhas) << c.nome;
    EXPECT_EQ(mensagens_.RespostasPendentes(), 0) << c.nome;
  }
}

TEST(ProcessamentoRetornoTextos, MessagesAndParameters) {
  EXPECT_EQ(TextoBaixasEfetuadas({123, 4567}), "Baixa(s) efetuda(s) com sucesso: \n\r - 000123\n\r - 004567");
  const TParametros p = {{"SOMAR", "S"}, {"somar", "N"}, {"SOMAR", "X"}};
  EXPECT_EQ(BuscaParametro(p, "SOMAR"), "S");
  EXPECT_EQ(BuscaParametro(p, "somar"), "N");
  EXPECT_EQ(BuscaParametro(p, "Somar"), "");
}

}  // namespace
