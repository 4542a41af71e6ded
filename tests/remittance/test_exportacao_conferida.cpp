// Exports through the remittance screen (account, search, ticks, the export
// button) on the embedded ERP test database, where what the screen read is
// no longer what the database holds when the export runs: the collection
// account deleted (before the export, or by another station while the
// export waits for its row), moved to another ERP bank account or changed,
// the receivable's amount and due date changed after the search, and the
// disk full where the file is written. Each is refused naming its cause,
// and nothing of the export stays: no file, no remittance rows, the
// receivable unmarked and the numbers as they were.
//
// The full disk is a failure of the system's write call injected for the
// files of the test's remittance folder (this executable's own `write`,
// which every other write goes through unchanged).
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>

#include "remittance/uReciboRemessa.h"
#include "tests/data/ConcurrentTransaction.h"
#include "tests/remittance/EnvioTeste.h"

namespace {

// The disk of the remittance folder is full for the files whose path
// contains this text (empty: no disk is full).
std::mutex discoCheioMutex;
QByteArray discoCheio;
int erroDoDisco = ENOSPC;  // the errno those writes fail with

bool NoDiscoCheio(int fd) {
  std::lock_guard<std::mutex> trava(discoCheioMutex);
  if (discoCheio.isEmpty()) return false;
  char caminho[4096];
  const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), caminho,
                               sizeof caminho - 1);
  return n > 0 && QByteArray(caminho, static_cast<qsizetype>(n)).contains(discoCheio);
}

// Until it goes out of scope, writes to the files whose path contains
// `trecho` fail as on a full disk (or with `erro`: EACCES as on a folder
// that takes no file from this user).
class DiscoCheio {
 public:
  explicit DiscoCheio(const QString& trecho, int erro = ENOSPC) {
    std::lock_guard<std::mutex> trava(discoCheioMutex);
    discoCheio = QFile::encodeName(trecho);
    erroDoDisco = erro;
  }
  ~DiscoCheio() {
    std::lock_guard<std::mutex> trava(discoCheioMutex);
    discoCheio.clear();
  }
};

}  // namespace

extern "C" ssize_t write(int fd, const void* dados, size_t tamanho) {
  if (NoDiscoCheio(fd)) {
    errno = erroDoDisco;
    return -1;
  }
  return ::syscall(SYS_write, fd, dados, tamanho);
}

namespace {

using namespace envioteste;

// The Bradesco account (2, CNAB 400 on BRD01, initials CB) exports
// receivable 3 into a folder of the test; sequence 7 on 20 March is
// CB200307.
class ExportacaoConferida : public EnvioTeste {
 public:
  ExportacaoConferida() {
    dados_ = std::make_unique<testprinc::TVariavelAmbiente>("COBRANCA_DATA", pasta_.filePath("dados"));
    QDir().mkpath(Pasta());
    auto& erp = inst_.Erp();
    erp.Exec(QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1', NO_REM_COB_CO = 7 WHERE COD_CO = 'BRD01'")
                 .arg(Pasta()));
    erp.Exec("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE COD_CC = 2");
    // A second ERP bank account of the same bank.
    erp.Exec(
        "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, FILIAL_CO, DESATIVA_CO, NUMINSC_CO, "
        "NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, NO_REM_COB_CO, REMESSA_CO) SELECT 'BRD02', 'Bradesco 2', "
        "BANCO_CO, '7777', FILIAL_CO, 'N', NUMINSC_CO, NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, 1, REMESSA_CO "
        "FROM CONTA WHERE COD_CO = 'BRD01'");
    QSqlQuery q(erp.Connect());
    q.prepare(
        "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, "
        "SISTEMA_RP) VALUES (50, 'Recibo', 'ReciboRemessa.json', ?, 'Tessaly_frmEnvio', 1, 6)");
    q.addBindValue(recibo::ModeloRecibo());
    EXPECT_TRUE(q.exec());
  }

  testprinc::TInstalacao& Instalacao() { return inst_; }
  using EnvioTeste::Escalar;

  QString Pasta() const { return pasta_.filePath("remessas"); }
  QStringList Arquivos() const { return QDir(Pasta()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  int Contar(const QString& sql) { return Escalar(sql).toInt(); }

  // The search of account 2, receivable 3 ticked.
  void Pesquisar() {
    TfrmEnvio& t = Tela();
    t.SetReportUi(&ui_);
    t.SetPastaRelatorios(pasta_.filePath("relatorios"));
    Escolher(2);
    t.btPesquisarClick();
    Marcar(3);
  }
  // The export button; the text of its refusal, empty when none.
  QString Exportar() {
    return Falha([&] { Tela().btExportarClick(); });
  }

 protected:
  QTemporaryDir pasta_{QStringLiteral("/tmp/rem-XXXXXX")};
  std::unique_ptr<testprinc::TVariavelAmbiente> dados_;
  ReportUiMuda ui_;
};

struct Caso {
  const char* nome;
  // What changes between the search and the export button; the export's
  // refusal.
  std::function<QString(ExportacaoConferida&)> historia;
  QString recusa;             // its start; empty: the export goes through
  QStringList recusaNomeia;   // what it must also say
};

const QString kDuplicataMudou = QStringLiteral(
    "Não foi possível gerar a remessa: as duplicatas abaixo mudaram desde a pesquisa. Nada foi gravado e a "
    "pesquisa será refeita.\n\n000102/A-1: alterada depois da pesquisa (");

const Caso kCasos[] = {
    {"conta excluída em outra estação antes da exportação",
     [](ExportacaoConferida& t) {
       t.Instalacao().Erp().Exec("DELETE FROM CONTAS_COBRANCA WHERE COD_CC = 2");
       return t.Exportar();
     },
     "A conta de cobrança \"Bradesco carteira 09\" (código 2) foi excluída em outra estação depois de "
     "escolhida "
     "nesta tela. Nada foi gravado.",
     {}},
    {"conta excluída em outra estação durante a exportação",
     [](ExportacaoConferida& t) {
       // The other station's delete commits while the export waits for the
       // account's row.
       testdb::ConcurrentTransaction outra(t.Instalacao().Erp().Path(),
                                           QStringLiteral("DELETE FROM CONTAS_COBRANCA WHERE COD_CC = 2"),
                                           QStringLiteral("CONTAS_COBRANCA"));
       const QString recusa = t.Exportar();
       EXPECT_EQ(outra.Finish(), QString());
       EXPECT_EQ(t.Escalar("SELECT COUNT(*) FROM CONTAS_COBRANCA WHERE COD_CC = 2"), "0");
       return recusa;
     },
     "A conta de cobrança \"Bradesco carteira 09\" foi alterada ou excluída em outra estação durante a "
     "exportação. "
     "Nada foi gravado: escolha a conta novamente, pesquise e exporte outra vez.",
     {}},
    {"conta passada para outra conta do ERP em outra estação",
     [](ExportacaoConferida& t) {
       t.Instalacao().Erp().Exec("UPDATE CONTAS_COBRANCA SET CONTA_CC = 'BRD02' WHERE COD_CC = 2");
       return t.Exportar();
     },
     "A conta de cobrança \"Bradesco carteira 09\" passou da conta BRD01 para a conta BRD02 do ERP em outra "
     "estação depois de escolhida nesta tela. Nada foi gravado",
     {}},
    {"pasta e convênio alterados em outra estação",
     [](ExportacaoConferida& t) {
       t.Instalacao().Erp().Exec("UPDATE CONTAS_COBRANCA SET CONVENIO_CC = '7654321' WHERE COD_CC = 2");
       t.Instalacao().Erp().Exec(QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1' WHERE COD_CO = 'BRD01'")
                                     .arg(t.Pasta() + QStringLiteral("/nova")));
       return t.Exportar();
     },
     "A conta de cobrança \"Bradesco carteira 09\" foi alterada em outra estação depois de escolhida nesta "
     "tela",
     {"CONVENIO_CC", "REMESSA_CO"}},
    {"valor e vencimento alterados no ERP depois da pesquisa",
     [](ExportacaoConferida& t) {
       t.Instalacao().Erp().Exec(
           "UPDATE DUPLICATAS SET VALOR_DP = 2400.00, VENCTO_DP = '2024-04-30' WHERE ID_DP = 3");
       return t.Exportar();
     },
     kDuplicataMudou,
     {"vencimento de 02/04/2024 para 30/04/2024", "valor de 2.345,60 para 2.400,00",
      "valor pendente de 2.345,60 para 2.400,00"}},
    {"pagamento parcial registrado depois da pesquisa",
     [](ExportacaoConferida& t) {
       t.Instalacao().Erp().Exec("UPDATE DUPLICATAS SET TOTALPAGO_DP = 345.60 WHERE ID_DP = 3");
       return t.Exportar();
     },
     kDuplicataMudou,
     {"valor pendente de 2.345,60 para 2.000,00"}},
    {"logotipo alterado em outra estação: nada que a remessa use",
     [](ExportacaoConferida& t) {
       t.Instalacao().Erp().Exec("UPDATE CONTAS_COBRANCA SET LOGOTIPO = '/logos/outra.png' WHERE COD_CC = 2");
       return t.Exportar();
     },
     "",
     {}},
    {"disco cheio na pasta da remessa",
     [](ExportacaoConferida& t) {
       DiscoCheio cheio(t.Pasta() + QLatin1Char('/'));
       return t.Exportar();
     },
     "Não foi possível gravar na pasta de geração do arquivo ",
     {"o disco está cheio (não há espaço livre). Libere espaço no disco e exporte outra vez."}},
    {"pasta da remessa sem permissão de escrita",
     [](ExportacaoConferida& t) {
       DiscoCheio semPermissao(t.Pasta() + QLatin1Char('/'), EACCES);
       return t.Exportar();
     },
     "Você não possui permissões de acesso à pasta de geração do arquivo ",
     {}},
    {"disco cheio enquanto o arquivo é gravado",
     [](ExportacaoConferida& t) {
       // The folder takes the test file; the remittance file no longer fits.
       DiscoCheio cheio(QStringLiteral(".pendente"));
       return t.Exportar();
     },
     "Não foi possível gravar o arquivo de remessa ",
     {"CB200307.rem", ": o disco está cheio (não há espaço livre)."}},
};

class Conferencia : public ExportacaoConferida, public ::testing::WithParamInterface<int> {};

TEST_P(Conferencia, RecusadaNomeandoACausaSemGravarNada) {
  const Caso& c = kCasos[GetParam()];
  SCOPED_TRACE(c.nome);
  const int remessasAntes = Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA");
  const int linhasAntes = Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL");
  Pesquisar();
  roteiro_.Limpar();
  const QString recusa = c.historia(*this);
  if (c.recusa.isEmpty()) {
    EXPECT_EQ(recusa, "");
    EXPECT_EQ(Arquivos(), QStringList{"CB200307.rem"});
    EXPECT_EQ(Escalar("SELECT REMESSA_DP FROM DUPLICATAS WHERE ID_DP = 3"), "CB200307");
    return;
  }
  EXPECT_TRUE(recusa.startsWith(c.recusa)) << recusa.toStdString();
  for (const QString& trecho : c.recusaNomeia) EXPECT_TRUE(recusa.contains(trecho)) << recusa.toStdString();
  // Portuguese only: no permission problem claimed where there is none, no
  // system text; the folder named.
  if (c.recusa.contains("permiss")) {
    EXPECT_TRUE(recusa.endsWith(Pasta() + '.')) << recusa.toStdString();
  } else {
    EXPECT_FALSE(recusa.contains("permiss")) << recusa.toStdString();
  }
  EXPECT_FALSE(recusa.contains("No space") || recusa.contains("device")) << recusa.toStdString();
  // Nothing of the export stays.
  EXPECT_EQ(Arquivos(), QStringList());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA"), remessasAntes);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL"), linhasAntes);
  EXPECT_EQ(Escalar("SELECT COALESCE(REMESSA_DP, '') || '|' || COALESCE(NUMDUPBANCO_DP, '') || '|' || "
                    "COALESCE(CONTABANCO_DP, '') FROM DUPLICATAS WHERE ID_DP = 3"),
            "||");
  EXPECT_EQ(Escalar("SELECT NO_REM_COB_CO || '|' || COALESCE(PROXIMO_NUMERO_CO, 0) FROM CONTA WHERE COD_CO = "
                    "'BRD01'"),
            "7|1");
}

INSTANTIATE_TEST_SUITE_P(Tela, Conferencia, ::testing::Range(0, static_cast<int>(std::size(kCasos))));

}  // namespace
