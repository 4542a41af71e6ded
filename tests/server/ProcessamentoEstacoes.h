#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "report/StandardTemplates.h"
#include "tests/data/TestPrinc.h"
#include "tests/returns/ImportacaoTeste.h"
#include "tests/server/EstacaoTeste.h"

namespace estacaoteste {

// The installation's Parametros.ini naming its databases by the server's
// paths, as the workstations of a site see them.
inline void ParametrosNoServidor(const testserver::FirebirdServer& servidor, testprinc::TInstalacao& inst) {
  QFile ini(inst.Parametros());
  if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("Parametros.ini");
  ini.write(
      QStringLiteral("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=%3\r\n[Banco]\r\nChave=1\r\n")
          .arg(servidor.Path(inst.Erp().Path()), servidor.Path(inst.Acesso()), servidor.Path(inst.Xml()))
          .toUtf8());
}

// Return processing: a Bradesco return of account 2 with a payment of
// receivable 1 (1500.75) and an entry confirmation of receivable 3, both of
// remittance 2; the installation's databases named by server paths.

class ProcessamentoEstacoes {
 public:
  ProcessamentoEstacoes() : dados_("COBRANCA_DATA", pasta_.filePath(QStringLiteral("dados"))) {
    GarantirAplicacao();
    testdb::TestDatabase& db = inst_.Erp();
    db.Exec(QStringLiteral("SET GENERATOR NUM_BXINTEG TO 122"));
    db.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, CREDITO_DIAS_CC = 2 WHERE COD_CC = 2"));
    db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, "
                           "SITUACAO_RC) VALUES (2, '2025-03-01', 2, '01', 'E')"));
    db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, "
                           "SITUACAO_RD) VALUES (10, 2, 1, 'E')"));
    db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, "
                           "SITUACAO_RD) VALUES (11, 2, 3, 'E')"));
    testprinc::Executar(
        db.Path(),
        QStringLiteral(
            "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'"),
        report::StandardTemplateByFileName(report::kListTemplateName)->content);
    arquivo_ = pasta_.filePath(QStringLiteral("CB150325.RET"));
    importacaoteste::Gravar(
        arquivo_, importacaoteste::Retorno400Bradesco(
                      {importacaoteste::Detalhe400("000101,A,1,1,2", "06")
                           .Valor(150075)
                           .Tarifa(210)
                           .Pago(150075)
                           .Credito("170325"),
                       importacaoteste::Detalhe400("000102,A,1,3,2", "02").Valor(234560).Tarifa(150)},
                      105, "00001"));  // the agency of collection account 2
    servidor_.emplace();
    ParametrosNoServidor(*servidor_, inst_);
    con_ = servidor_->Connect(QStringLiteral("teste-retorno"), db.Path());
  }

  // `nome`: the return under another file name (a copy), as a second
  // download of the same file would be.
  std::unique_ptr<Estacao> Processar(const QString& pausa = {}, const QString& nome = {}) {
    QString arquivo = arquivo_;
    if (!nome.isEmpty()) {
      arquivo = pasta_.filePath(nome);
      QFile::copy(arquivo_, arquivo);
    }
    return std::make_unique<Estacao>(
        *servidor_, QStringList{QStringLiteral("processar"), arquivo, QStringLiteral("2")}, pausa,
        QStringList{QStringLiteral("COBRANCA_CONFIG=") + inst_.Parametros(),
                    QStringLiteral("COBRANCA_DATA=") + pasta_.filePath(QStringLiteral("dados"))});
  }

  // What the payment left: receivable 1's situation and paid total, its
  // receipts, settlement batches and processed files.
  QString Baixa() {
    return Valor(con_, QStringLiteral("SELECT STATUS_DP, CAST(TOTALPAGO_DP AS VARCHAR(20)), (SELECT COUNT(*) FROM "
                                      "RECEBTO), (SELECT COUNT(*) FROM BXINTEG), (SELECT COUNT(*) FROM "
                                      "RETORNO_COBRANCA) FROM DUPLICATAS WHERE ID_DP = 1"));
  }

  QTemporaryDir pasta_;
  testprinc::TVariavelAmbiente dados_;
  testprinc::TInstalacao inst_;
  QString arquivo_;
  std::optional<testserver::FirebirdServer> servidor_;
  QSqlDatabase con_;
};

}  // namespace estacaoteste
