// cobranca-soak: several workstations of the program on one Firebird server
// for a while, with a seeded random schedule and random kills, then a check
// of every money invariant the program promises.
//
//   cobranca-soak [--segundos N] [--estacoes N] [--semente N] [--duplicatas N] [--pasta DIR]
//
// It starts a server of its own on loopback, makes an ERP database with
// --duplicatas open receivables (default 3000) on three collection accounts
// (Banco do Brasil on BB01; two Bradesco accounts on BRD01, each numbering
// its own remittances from 1, so that their file names collide), a third of
// them with an empty CONTABANCO_DP (any account may send them), and keeps
// --estacoes cobranca-estacao processes busy for --segundos. From three
// stations on, two of them are a pair (with one or two there is no pair;
// every station draws its steps) that the killer never touches: one return
// processed under two names at once (both stop after the import, the pause
// point "importado", and go on together, or one after the other has
// committed); one selection exported by both at once; a cancel or a reuse
// held after its dialog's read while the other processes that remittance's
// return, then let go to its write; an account save held after its read
// while the other exports on that account. The others draw each step at
// random: search then export (with a pause between the search and the
// export, so that selections go stale), cancel or reuse of a remittance of
// any account (with a pause between the dialog's search and its
// confirmation, for the same reason), processing of a return file from a
// queue where every return comes under several names (damaged copies
// first), the account screen's save (with a pause between its read and its
// write). Now and then a step is started with a pause point (export:
// "gravando", "gravado", "confirmado"; processing: "importado") and killed
// there; an export pause point no kill has reached yet is taken first, so
// that every run kills an export at each of them. A simulated bank answers each remittance file with return files of
// its layout (BancoSimulado.h), holding one new remittance in six until a
// station has tried to cancel it. A killer sends SIGKILL to a random free
// station at random moments.
//
// The run goes on past --segundos, up to three times as long, until every
// floor of work (what the run must have met to prove anything: kills,
// conflicts, refusals, settlements among the kills...) is met; a floor still
// unmet then fails the run, named.
//
// After the run: one export per collection account and one more processing
// of every return, to finish what the kills left; then the checks, a report
// that gives the work done beside the invariants, and exit code 0 (real work
// was done and every invariant holds), 1 (not enough work, or some invariant
// broke; each named with the receivables, files or station steps involved:
// a station step is named by its station, seed and step number, so that the
// run can be replayed) or 2 (the soak itself could not run).
//
// The same seed gives the same schedule of steps, pauses and kills; what
// the stations find depends on how their processes interleave.
// Everything is bounded: each step by its deadline (PrazoMs: a step that
// runs past it is a failure of the run, named with its station, step and how
// long it ran, whether it ends, is killed there, or the killer's kill comes
// after), the final phase, and the whole process (a watchdog alarm; the
// server and the stations die with the soak).
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>

#include "data/FbConnection.h"
#include "report/StandardTemplates.h"
#include "tests/data/TestPrinc.h"
#include "tests/server/FirebirdServer.h"
#include "tests/server/soak/BancoSimulado.h"
#include "tests/server/soak/EstacaoSoak.h"

namespace soak {
namespace {

// How the program begins the reason of an irregular row of a payment that a
// later processing of the same return settled.
const QString kBaixadaDepois = QStringLiteral("Baixada depois");

void Escrever(const QString& linha) {
  std::fputs((linha + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

struct Opcoes {
  int segundos = 90;
  int estacoes = 4;
  quint64 semente = 38;
  int duplicatas = 3000;
  QString pasta;
};

// The run goes on past its time while a floor of work is unmet, up to this
// many times its time.
constexpr qint64 kProrrogacao = 3;

// The export's pause points, each of them reached by a kill in every run.
constexpr const char* kPontosExportacao[] = {"gravando", "gravado", "confirmado"};

// Each step's deadline, the time it may run (not counting a stop at its
// pause point while the driver holds it), its holds of up to 6 s included.
// A step that runs past it is hung: a failure of the run, named with its
// station, step and how long it ran, and killed there; a step the killer
// ends past it is that failure too. The README states them.
qint64 PrazoMs(const QString& acao) {
  if (acao == QLatin1String("exportar") || acao == QLatin1String("processar") || acao == QLatin1String("instruir"))
    return 90000;
  return 60000;  // cancelar, reutilizar, salvar-conta
}

// The collection accounts of the soak and their ERP bank accounts; the
// Bradesco ones number their remittances each on its own.
struct Conta {
  int codigo;
  const char* contaBanco;
  bool numeracaoPropria;
};
constexpr Conta kContas[] = {{1, "BB01", false}, {2, "BRD01", true}, {3, "BRD01", true}};

// Texts of the database or its driver that must never reach a user: a
// station that shows one of these showed a raw database text.
constexpr const char* kTextosBrutos[] = {
    "deadlock",         "lock conflict", "lock time-out",   "update conflicts", "concurrent transaction",
    "Dynamic SQL Error", "SQLSTATE",     "violation of",    "Unable to",        "isc_",
    "Firebird",          "GDS",          "unsuccessful metadata", "conversion error",
};

// What the stations may be told. A conflict with another station, met and
// handled: its lock, or its change since this station read (counted as
// such; a single station cannot meet one). Texts are matched as parts of
// the line.
constexpr const char* kConflitos[] = {
    "utra estação",  // "Outra estação ...", "... por outra estação"
    "por outro processamento",
    "mudaram desde a pesquisa",
    "mudou depois da pesquisa",
    "mudou depois da importação",
};
// The same return processed again (a copy under another name, or the same
// file): refused, or warned of at its import; expected, counted apart.
constexpr const char* kRepetidos[] = {
    "Este arquivo de retorno já foi processado",
    "desta conta de cobrança já foi processado em",
};
// The remittance dialogs refuse with an error box (the station's "ERRO")
// what the state of the remittance no longer allows: met when another
// station processed, freed or cancelled it since it was chosen. The
// account's save refuses so when another station saved the account first.
// They also tell of a conflict with another station in an error box (the
// cancel that met another station's lock, "Nada foi gravado"): counted as a
// conflict, as the other steps' conflicts are.
constexpr const char* kRecusasDosDialogos[] = {
    "Não é possível cancelar esta remessa pois",
    "Não existem duplicatas vinculadas a esta remessa",
    "não estão mais somente nesta remessa",
    "o banco já respondeu por",
    "Outra estação alterou ou excluiu este registro depois que ele foi lido",
    // A station that imported a return and stopped (or was killed) before
    // processing it holds the receivables it names until that return is
    // processed or imported again.
    "tem uma resposta do banco importada e ainda não processada",
};
// Refusals of what the state no longer allows (the remittance drawn was
// processed, freed or cancelled before the step began; a file name the
// other Bradesco account took): expected, counted apart.
constexpr const char* kRecusas[] = {
    "Não é possível cancelar esta remessa pois",
    "o banco já respondeu por",
    "Não existem duplicatas vinculadas a esta remessa",
    "não estão mais somente nesta remessa",
    "Já existe o arquivo de remessa",
    "tem uma resposta do banco importada e ainda não processada",
};
// A cancel or a reuse whose rows changed between the dialog's search and
// its write (another station processed a return, exported, cancelled or
// freed them): refused at the write, nothing written. Counted apart too.
constexpr const char* kObsoletas[] = {
    "mudou depois da pesquisa",
    "não estão mais somente nesta remessa",
    "o banco já respondeu por",
    "já foi cancelada por outra estação",
};
// A processing that left some lines of its file out, with no row of them.
constexpr const char* kLinhasDeixadas[] = {
    "não foram aplicadas porque a duplicata mudou depois da importação",
    "já tinham sido aplicadas por outro processamento",
};
// A search that found nothing (counted apart).
constexpr const char* kVazias[] = {"Nenhum registro foi encontrado"};
constexpr const char* kEsperadas[] = {
    "foi exportada com sucesso",
    "Baixa(s) efetuda(s) com sucesso",
    "possui duplicatas com situação irregular",
    // A return whose every occurrence is irregular (its remittance reused
    // or cancelled since, or paid far below the debt): each receivable
    // listed with its reason, which the money check then matches with the
    // bank's own record.
    "Nenhuma ocorrência deste retorno pode ser aplicada",
    "É necessário selecionar no mínimo uma duplicata",
    "Deseja realmente reutilizar as duplicatas selecionadas",
    "Deseja realmente cancelar",
    "cancelada com sucesso",
    "reutilizadas com sucesso",
    // What a cancel or a reuse says it did.
    "foi cancelada: ",
    "duplicata(s) reutilizada(s): podem ir em uma nova remessa",
    // The account screen's save.
    "\" gravada.",
    // A station killed while exporting leaves its file under its pending
    // name with no remittance committed: the account's next export deletes
    // it and tells the clerk so.
    "de uma exportação que não terminou, foi apagado da pasta",
};

// The payments the program leaves irregular: far below the debt, or with a
// discount the receivable never registered or beyond the one it registered;
// with the start of the reason each is listed with.
bool Recusado(CasoPagamento c) {
  return c == CasoPagamento::MenorAlemDaMargem || c == CasoPagamento::Desconto ||
         c == CasoPagamento::DescontoAlemDoRegistrado;
}
QString MotivoEsperado(CasoPagamento c) {
  return c == CasoPagamento::Desconto || c == CasoPagamento::DescontoAlemDoRegistrado
             ? QStringLiteral("maior que o registrado para a duplicata")
             : QStringLiteral("Pagamento menor que o devido");
}

bool Contem(const QString& linha, const auto& textos) {
  for (const char* t : textos)
    if (linha.contains(QString::fromUtf8(t), Qt::CaseInsensitive)) return true;
  return false;
}

QString Num(qint64 centavos) {
  return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

class Soak {
 public:
  explicit Soak(const Opcoes& o)
      : o_(o), sorteioKiller_(o.semente * 7919 + 1), sorteioPar_(o.semente * 6007 + 5) {}

  int Executar() {
    Preparar();
    Rodar();
    Finalizar();
    return Verificar();
  }

 private:
  // ---- Setting up ----

  void Preparar() {
    raiz_ = o_.pasta.isEmpty() ? temporaria_.path() : QDir(o_.pasta).absolutePath();
    if (!QDir().mkpath(raiz_)) throw std::runtime_error("não foi possível criar a pasta " + raiz_.toStdString());
    const QDir raiz(raiz_);
    retornos_ = raiz.filePath(QStringLiteral("retornos"));
    QDir().mkpath(retornos_);
    QDir().mkpath(raiz.filePath(QStringLiteral("dados")));
    for (const char* c : {"BB01", "BRD01"}) QDir().mkpath(Remessas(QString::fromLatin1(c)));
    dados_.emplace("COBRANCA_DATA", raiz.filePath(QStringLiteral("dados")));
    inst_.emplace();
    testdb::TestDatabase& erp = inst_->Erp();
    // The test data's own remittances keep codes below the soak's.
    erp.Exec(QStringLiteral("SET GENERATOR COD_REMESSA_COBRANCA TO %1").arg(kRemessaFixture));
    erp.Exec(QStringLiteral("ALTER TABLE CONTA ALTER REMESSA_CO TYPE VARCHAR(250)"));
    erp.Exec(QStringLiteral("ALTER TABLE CONTA ALTER RETORNO_CO TYPE VARCHAR(250)"));
    for (const char* c : {"BB01", "BRD01"})
      erp.Exec(QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1', RETORNO_CO = '%2', NO_REM_COB_CO = 1 "
                              "WHERE COD_CO = '%3'")
                   .arg(Remessas(QString::fromLatin1(c)), retornos_, QString::fromLatin1(c)));
    erp.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N', CREDITO_DIAS_CC = 2"));
    erp.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET CONVENIO_CC = '1234567', DIG_AGENCIA_CC = '3', "
                            "DIG_CONTA_CC = '6' WHERE COD_CC = 1"));
    erp.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE COD_CC = 2"));
    // A second collection account on the same bank account: both draw
    // their remittance numbers from BRD01.
    erp.Exec(QStringLiteral(
        "INSERT INTO CONTAS_COBRANCA (COD_CC, NOME_CC, TIPO_EMISSAO_CC, CONTA_CC, CARTEIRA_CC, ACEITE_CC, "
        "JUROS_CC, MULTA_CC, TARIFA_CC, AGENCIA_CC, NUMCONTA_CC, INICIO_NOSSO_NUM_CC, FIM_NOSSO_NUM_CC, "
        "CEDENTE_CC, BANCO_NOSSONUMERO_CC, PREVIEW, LAYOUT_ENVIO_CC, LAYOUT_RETORNO_CC, TPBAIXAINTEG_CC, "
        "TIPO_CONFIG_CC, INATIVO_CC, CREDITO_DIAS_CC, DIG_AGENCIA_CC, DIG_CONTA_CC) "
        "SELECT 3, 'Bradesco carteira 09 (2)', TIPO_EMISSAO_CC, CONTA_CC, CARTEIRA_CC, ACEITE_CC, JUROS_CC, "
        "MULTA_CC, TARIFA_CC, AGENCIA_CC, NUMCONTA_CC, INICIO_NOSSO_NUM_CC, FIM_NOSSO_NUM_CC, CEDENTE_CC, "
        "BANCO_NOSSONUMERO_CC, PREVIEW, LAYOUT_ENVIO_CC, LAYOUT_RETORNO_CC, TPBAIXAINTEG_CC, TIPO_CONFIG_CC, "
        "INATIVO_CC, CREDITO_DIAS_CC, DIG_AGENCIA_CC, DIG_CONTA_CC FROM CONTAS_COBRANCA WHERE COD_CC = 2"));
    // Each Bradesco account numbers its own remittances from 1: both name
    // their files CB<day><month><number> in BRD01's folder, so the names
    // collide between them, as they do where a site keeps two portfolios.
    erp.Exec(QStringLiteral(
        "UPDATE CONTAS_COBRANCA SET UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', NO_REM_COB_CC = 1 WHERE COD_CC IN (2, 3)"));
    // What the account screen requires of every account, so that the
    // stations' saves through it pass its checks: the carteira's type and
    // the title's characteristic; Banco do Brasil's variation and document
    // type.
    erp.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET TIPO_CARTEIRA_CC = 'R', CARAC_TITULO_CC = 'SIM'"));
    erp.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET MODALIDADE_CC = '019', TIPO_DOCTO_CC = '1' WHERE COD_CC = 1"));
    // The open receivables, due through the first months of 2027 (the
    // stations' today is 11/12/2026): BB01's, BRD01's, and those of no bank
    // account. One in seventeen falls due in the run's first weeks, from
    // 14/12/2026: the bank's payer pays it late now and then, with interest
    // and the fine. One in thirteen holds an abatement, which its entry
    // sends as the title's abatement (PreencherAbatRemessa); one in eleven
    // a discount tied to its due date (VINCULA_DP), which the entry
    // registers up to that date.
    erp.Exec(QStringLiteral(
                 "EXECUTE BLOCK AS\n"
                 "DECLARE I INTEGER = 0;\n"
                 "DECLARE VENCE DATE;\n"
                 "BEGIN\n"
                 "  WHILE (I < %1) DO BEGIN\n"
                 "    VENCE = CASE WHEN MOD(:I, 17) = 3 THEN DATEADD(MOD(:I, 15) DAY TO DATE '2026-12-14')\n"
                 "      ELSE DATEADD(MOD(:I, 120) DAY TO DATE '2027-01-04') END;\n"
                 "    INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, "
                 "EMISSAO_DP, VENCTO_DP, VENCTOORIG_DP, VALOR_DP, ABATIMENTO_DP, SIT_DP, STATUS_DP, TIPO_DP, "
                 "VINCULA_DP, VRDESCTO_DP, CONTABANCO_DP)\n"
                 "    VALUES (%2 + :I, LPAD(200000 + :I, 6, '0'), 'A', 1, 1 + MOD(:I, 4), 1,\n"
                 "      DATE '2026-12-01', :VENCE, :VENCE,\n"
                 "      100 + MOD(:I * 37, 90000) / 100.0,\n"
                 "      CASE WHEN MOD(:I, 13) = 7 THEN 5 + MOD(:I, 40) ELSE 0 END, '01', 'A', 'DM',\n"
                 "      CASE WHEN MOD(:I, 11) = 5 THEN 'S' ELSE 'N' END,\n"
                 "      CASE WHEN MOD(:I, 11) = 5 THEN 2 + MOD(:I, 9) ELSE 0 END,\n"
                 "      CASE MOD(:I, 3) WHEN 0 THEN 'BB01' WHEN 1 THEN 'BRD01' ELSE NULL END);\n"
                 "    I = I + 1;\n"
                 "  END\n"
                 "END")
                 .arg(o_.duplicatas)
                 .arg(kPrimeiraDuplicata));
    for (const Conta& c : kContas)
      erp.Exec(QStringLiteral("INSERT INTO CONTAS_COBRANCA_PARAMETROS VALUES (%1, %2, 'PreencherAbatRemessa', 'S')")
                   .arg(900 + c.codigo)
                   .arg(c.codigo));
    testprinc::Executar(
        erp.Path(),
        QStringLiteral(
            "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'"),
        report::StandardTemplateByFileName(report::kListTemplateName)->content);

    servidor_.emplace();
    QFile ini(inst_->Parametros());
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("Parametros.ini");
    ini.write(QStringLiteral("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=%3\r\n[Banco]\r\nChave=1\r\n")
                  .arg(servidor_->Path(erp.Path()), servidor_->Path(inst_->Acesso()),
                       servidor_->Path(inst_->Xml()))
                  .toUtf8());
    ini.close();
    con_ = servidor_->Connect(QStringLiteral("soak"), erp.Path());
    // The test data's own return rows come before the soak's.
    retornoInicial_ =
        Linhas(QStringLiteral("SELECT COALESCE(MAX(COD_RC), 0) FROM RETORNO_COBRANCA")).value(0).toInt();
    loteInicial_ = Linhas(QStringLiteral("SELECT COALESCE(MAX(NUM_BX), 0) FROM BXINTEG")).value(0).toInt();
    con_.commit();
    banco_.emplace(o_.semente * 104729 + 3, retornos_);
    for (const QString& l : Linhas(QStringLiteral("SELECT COD_CC, CAST(COALESCE(TARIFA_CC, 0) * 100 AS BIGINT) FROM "
                                                  "CONTAS_COBRANCA")))
      banco_->TarifaNoValor(l.section(QLatin1Char('|'), 0, 0).toInt(), l.section(QLatin1Char('|'), 1, 1).toLongLong());
    con_.commit();

    ambiente_ = QProcessEnvironment::systemEnvironment();
    for (const QString& v : servidor_->Environment())
      ambiente_.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    ambiente_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente_.insert(QStringLiteral("COBRANCA_CONFIG"), inst_->Parametros());
    ambiente_.insert(QStringLiteral("COBRANCA_DATA"), raiz.filePath(QStringLiteral("dados")));
    ambiente_.remove(QStringLiteral("COBRANCA_PAUSA"));
    Escrever(QStringLiteral("soak: semente %1, %2 estações, %3 s, %4 duplicatas, pasta %5")
                 .arg(o_.semente)
                 .arg(o_.estacoes)
                 .arg(o_.segundos)
                 .arg(o_.duplicatas)
                 .arg(raiz_));
  }

  QString Remessas(const QString& contaBanco) const {
    return QDir(raiz_).filePath(QStringLiteral("remessas/") + contaBanco);
  }

  // ---- Running ----

  struct Vaga {
    std::mt19937_64 sorteio;
    std::unique_ptr<EstacaoSoak> estacao;
    qint64 proximoInicio = 0;  // ms of the run
    int indice = 0;
    int passos = 0;
    int retorno = -1;  // the bank's return its processing carries
    bool danificado = false;
    bool retida = false;  // cancelling the remittance held from the bank
  };

  // Two stations on one piece of work, never killed by the killer (so that
  // each kind of step has runs that only their deadline ends):
  //   Retorno: one return under two names, both stopped after the import;
  //   Exportacao: one search with the same rows ticked (on one collection
  //     account, or on the two of BRD01), both stopped before the export;
  //     both then let go together, or one after the other has ended;
  //   Cancelamento, Reutilizacao: a cancel or reuse of a remittance whose
  //     return waits, held after its dialog's read while the other station
  //     processes that return, then let go: its write must find that what
  //     it read has changed;
  //   Conta: an account save held after its read while the other station
  //     exports on that account (drawing its remittance number), then let
  //     go: the save must not put the number back.
  enum class TipoPar { Retorno, Exportacao, Cancelamento, Reutilizacao, Conta };
  struct Par {
    std::unique_ptr<EstacaoSoak> a, b;
    TipoPar tipo = TipoPar::Retorno;
    int retorno = -1;
    bool liquidacao = false;  // Retorno: a return of payments, else of entries confirmed
    std::optional<ArquivoRetorno> arquivo;  // the return the other station processes (held kinds)
    QStringList argsB;                      // the other station's step (held kinds)
    bool liberado = false, escalonado = false, bLiberada = false;
    qint64 proximoInicio = 3000;
    int numero = 0;
  };
  static bool Retida(TipoPar t) {
    return t == TipoPar::Cancelamento || t == TipoPar::Reutilizacao || t == TipoPar::Conta;
  }

  // A remittance held from the bank's answer for a cancel (see BancoResponde).
  struct RemessaRetida {
    QString caminho;
    int conta = 0;
    bool emCurso = false;  // a station is cancelling it
  };

  quint64 Sortear(std::mt19937_64& g, quint64 n) { return n == 0 ? 0 : g() % n; }

  std::unique_ptr<EstacaoSoak> Iniciar(const QString& acao, const QStringList& args, const QString& descricao,
                                       const QString& pausa = {}) {
    ++passos_[acao];
    QProcessEnvironment env = ambiente_;
    env.insert(QStringLiteral("COBRANCA_HOJE"), hoje_.toString(Qt::ISODate));
    return std::make_unique<EstacaoSoak>(QStringLiteral(COBRANCA_ESTACAO), args, env, acao, descricao, pausa);
  }

  // The sent remittances as the database has them now: name and account;
  // with `cancelaveis`, only those the cancel dialog still allows (no
  // receivable freed, none with the bank's number from a return unless the
  // company numbers them and it is still open).
  // With `g`, most of the time one whose return waits in the queue is
  // taken, when there is one (one whose payments wait, first): another
  // station may process it while the dialog is open.
  QList<QPair<QString, int>> RemessasEnviadas(std::mt19937_64* g, bool cancelaveis = false,
                                              QMap<int, QPair<QString, int>>* porCodigo = nullptr) {
    QList<QPair<QString, int>> r, naFila, pagamentosNaFila;
    QSet<int> esperando, pagamentos;
    for (const QList<ArquivoRetorno>* f : {&fila_, &filaCopias_})
      for (const ArquivoRetorno& a : *f) {
        const RetornoBanco& b = banco_->Retornos().at(a.retorno);
        (b.liquidacao ? pagamentos : esperando).insert(b.remessa);
      }
    QSqlQuery q(con_);
    if (q.exec(QStringLiteral("SELECT REMESSA_RC, CONTA_COBRANCA_RC, COD_RC FROM REMESSA_COBRANCA R WHERE SITUACAO_RC = "
                              "'E' AND REMESSA_RC IS NOT NULL %1 ORDER BY COD_RC")
                   .arg(cancelaveis
                            ? QStringLiteral("AND NOT EXISTS (SELECT 1 FROM REMESSA_COBRANCA_DUPL D JOIN DUPLICATAS P "
                                             "ON P.ID_DP = D.DUPLICATA_RD JOIN CONTAS_COBRANCA C ON C.COD_CC = "
                                             "R.CONTA_COBRANCA_RC WHERE D.REMESSA_COBRANCA_RD = R.COD_RC AND "
                                             "(COALESCE(D.SITUACAO_RD, 'E') = 'U' OR (COALESCE(TRIM(P.NUMDUPBANCO_DP), "
                                             "'') <> '' AND NOT (C.BANCO_NOSSONUMERO_CC = 'N' AND P.STATUS_DP = "
                                             "'A'))))")
                            : QString())))
      while (q.next()) {
        r << qMakePair(q.value(0).toString().trimmed(), q.value(1).toInt());
        if (porCodigo) porCodigo->insert(q.value(2).toInt(), r.last());
        if (pagamentos.contains(q.value(2).toInt())) pagamentosNaFila << r.last();
        else if (esperando.contains(q.value(2).toInt())) naFila << r.last();
      }
    con_.commit();
    if (!g || Sortear(*g, 4) == 0) return r;
    return !pagamentosNaFila.isEmpty() ? pagamentosNaFila : !naFila.isEmpty() ? naFila : r;
  }

  // A return file under a new name, for the queue or a pair.
  QString Copia(const ArquivoRetorno& r, const QString& marca) {
    const QFileInfo original(r.caminho);
    const QString caminho = QDir(retornos_).filePath(
        QStringLiteral("%1%2%3.RET").arg(original.completeBaseName(), marca).arg(++copias_));
    QFile::copy(r.caminho, caminho);
    banco_->OutroNome(r.retorno, caminho);
    return caminho;
  }

  // A user's look at a dialog's list before confirming it, in ms: as long
  // as an export's, so that another station's work falls in between.
  QString Espera(std::mt19937_64& g) { return QString::number(1000 + Sortear(g, 5000)); }

  // The next step of a station, drawn from its own generator.
  std::unique_ptr<EstacaoSoak> Sortear(Vaga& v) {
    std::mt19937_64& g = v.sorteio;
    const quint64 tipo = Sortear(g, 100);
    const QString descricao =
        QStringLiteral("estação %1 (semente %2), passo %3").arg(v.indice + 1).arg(o_.semente).arg(++v.passos);
    v.retorno = -1;
    v.danificado = false;
    v.retida = false;
    // The remittance held from the bank is cancelled first.
    if (!retida_.caminho.isEmpty() && !retida_.emCurso) {
      retida_.emCurso = true;
      v.retida = true;
      return Iniciar(QStringLiteral("cancelar"),
                     {QStringLiteral("cancelar"), QString::number(retida_.conta), QFileInfo(retida_.caminho).fileName(),
                      Espera(g)},
                     descricao);
    }
    // A kill at one of the program's pause points, now and then.
    const bool pausar = Sortear(g, 100) < 15;
    // Returns waiting: the station takes one instead of exporting more, so
    // that most settlements happen during the run, among the kills, and not
    // in the final phase.
    const bool atrasado = fila_.size() >= 3;
    // A remittance no return has reached yet is cancelled now and then: the
    // window is short, the bank answering within seconds.
    if (Sortear(g, 100) < 10) {
      const auto cancelaveis = RemessasEnviadas(nullptr, true);
      if (!cancelaveis.isEmpty()) {
        const auto& e = cancelaveis.at(static_cast<int>(Sortear(g, static_cast<quint64>(cancelaveis.size()))));
        return Iniciar(QStringLiteral("cancelar"),
                       {QStringLiteral("cancelar"), QString::number(e.second), e.first + QStringLiteral(".rem"),
                        Espera(g)},
                       descricao);
      }
    }
    // An export pause point no kill has reached yet, and no station on its
    // way to it: an export goes there before the instructions' drive, and
    // even while returns wait.
    const bool pontoEmFalta = std::any_of(std::begin(kPontosExportacao), std::end(kPontosExportacao), [&](const char* p) {
      return mortesPausa_.value(QString::fromLatin1(p)) == 0 && !PausaEmCurso(QString::fromLatin1(p));
    });
    // An instruction for a title the bank holds, now and then; while some
    // kind of instruction has not had an answer of each outcome applied,
    // one step in two (in four while returns wait).
    if (!(pontoEmFalta && tipo < 45) &&
        ((tipo < 10 && !atrasado) || (InstrucoesEmFalta() && Sortear(g, atrasado ? 4 : 2) == 0))) {
      if (auto e = Instruir(g, descricao)) return e;
    }
    if (tipo < 45 && (!atrasado || pontoEmFalta)) {
      // While the discount instruction, which only Banco do Brasil's layout
      // carries, misses an applied answer, one export in two goes to BB01:
      // its titles are the discount's candidates.
      const bool paraDesconto =
          InstrucaoEmFalta(InstrucoesAplicadas(), TipoInstrucao::Desconto) > 0 && Sortear(g, 2) == 0;
      const Conta& c = paraDesconto ? kContas[0] : kContas[Sortear(g, 3)];
      // Most searches fall on the first weeks, as a site sends what falls
      // due soonest: the stations' selections overlap.
      const bool proximas = Sortear(g, 10) < 7;
      QDate ini = QDate(2027, 1, 4).addDays(static_cast<qint64>(Sortear(g, proximas ? 14 : 112)));
      QDate fim = ini.addDays(static_cast<qint64>(proximas ? 1 + Sortear(g, 3) : 2 + Sortear(g, 6)));
      // A pause point no kill has reached yet is taken deliberately, one
      // station at a time for each (an export that finds nothing, or ends
      // before its point, leaves it to the next); then any, at random.
      QString pausa = pausar ? QString::fromLatin1(kPontosExportacao[Sortear(g, 3)]) : QString();
      for (const char* ponto : kPontosExportacao) {
        const QString p = QString::fromLatin1(ponto);
        if (mortesPausa_.value(p) == 0 && !PausaEmCurso(p)) {
          pausa = p;
          break;
        }
      }
      // Now and then the titles that fall due in the run's first weeks
      // (the screen searches from tomorrow on); not for an export on its
      // way to a pause point, which those few titles could leave empty.
      if (Sortear(g, 8) == 0 && pausa.isEmpty()) {
        ini = std::max(hoje_.addDays(1), QDate(2026, 12, 14).addDays(static_cast<qint64>(Sortear(g, 10))));
        fim = ini.addDays(4);
      }
      return Iniciar(QStringLiteral("exportar"),
                     {QStringLiteral("pesquisar-exportar"), QString::number(c.codigo), ini.toString(Qt::ISODate),
                      fim.toString(Qt::ISODate), QString::number(5 + Sortear(g, 21)),
                      QString::number(1000 + Sortear(g, 5000)), QString::number(g() & 0xffffffff)},
                     descricao, pausa);
    }
    if (tipo < 75) {
      if (fila_.isEmpty() && filaCopias_.isEmpty() && retornosEscritos_.isEmpty()) return nullptr;
      ArquivoRetorno r;
      if (!fila_.isEmpty()) {
        r = fila_.takeFirst();
      } else if (!filaCopias_.isEmpty()) {
        r = filaCopias_.takeFirst();
      } else {
        // The queue is empty: a return already met, under a new name.
        r = retornosEscritos_.at(static_cast<int>(Sortear(g, static_cast<quint64>(retornosEscritos_.size()))));
        r.caminho = Copia(r, QStringLiteral("N"));
      }
      v.retorno = r.retorno;
      v.danificado = !r.dano.isEmpty();
      return Iniciar(QStringLiteral("processar"), {QStringLiteral("processar"), r.caminho, QString::number(r.conta)},
                     descricao, pausar ? QStringLiteral("importado") : QString());
    }
    if (tipo < 83) {
      // Any sent one: the dialog refuses one a return has reached.
      const auto enviadas = RemessasEnviadas(&g);
      if (enviadas.isEmpty()) return nullptr;
      const auto& e = enviadas.at(static_cast<int>(Sortear(g, static_cast<quint64>(enviadas.size()))));
      return Iniciar(QStringLiteral("cancelar"),
                     {QStringLiteral("cancelar"), QString::number(e.second), e.first + QStringLiteral(".rem"),
                      Espera(g)},
                     descricao);
    }
    if (tipo < 92) {
      const auto enviadas = RemessasEnviadas(&g);
      if (enviadas.isEmpty()) return nullptr;
      const auto& e = enviadas.at(static_cast<int>(Sortear(g, static_cast<quint64>(enviadas.size()))));
      return Iniciar(QStringLiteral("reutilizar"), {QStringLiteral("reutilizar"), e.first, Espera(g)}, descricao);
    }
    // The account screen's save, held between its read and its write.
    const Conta& c = kContas[Sortear(g, 3)];
    return Iniciar(QStringLiteral("salvar-conta"),
                   {QStringLiteral("gravar-conta"), QString::number(c.codigo),
                    QStringLiteral("Conta %1 %2").arg(c.codigo).arg(Sortear(g, 1000)), Espera(g)},
                   descricao);
  }

  // The instructions whose answer a processing applied, per action and
  // outcome (Medida::instrucoes).
  QMap<QString, int> InstrucoesAplicadas() {
    QMap<QString, int> r;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT TRIM(R.ACAO_COBRANCA_RC) || TRIM(D.SITUACAO_RD), COUNT(*) FROM REMESSA_COBRANCA_DUPL D JOIN "
             "REMESSA_COBRANCA R ON R.COD_RC = D.REMESSA_COBRANCA_RD WHERE R.COD_RC > %1 AND "
             "COALESCE(R.ACAO_COBRANCA_RC, '') NOT IN ('', '01') AND D.SITUACAO_RD IN ('P', 'R') GROUP BY 1")
                                       .arg(kRemessaFixture)))
      r[l.section(QLatin1Char('|'), 0, 0)] = l.section(QLatin1Char('|'), 1, 1).toInt();
    con_.commit();
    return r;
  }
  static QString CodigoInstrucao(TipoInstrucao t) {
    return t == TipoInstrucao::Abatimento ? QStringLiteral("04")
           : t == TipoInstrucao::Desconto ? QStringLiteral("07")
                                          : QStringLiteral("06");
  }
  // How far kind `t` is from its floors: 0 once an answer granting it and
  // one refusing it were applied; else the outcomes missing.
  static int InstrucaoEmFalta(const QMap<QString, int>& aplicadas, TipoInstrucao t) {
    return (aplicadas.value(CodigoInstrucao(t) + QLatin1Char('P')) == 0 ? 1 : 0) +
           (aplicadas.value(CodigoInstrucao(t) + QLatin1Char('R')) == 0 ? 1 : 0);
  }
  bool InstrucoesEmFalta() {
    const QMap<QString, int> aplicadas = InstrucoesAplicadas();
    for (TipoInstrucao t : {TipoInstrucao::Abatimento, TipoInstrucao::Vencimento, TipoInstrucao::Desconto})
      if (InstrucaoEmFalta(aplicadas, t) > 0) return true;
    return false;
  }

  // An instruction step: a title the bank holds (registered by its entry,
  // not yet paid), still open in its entry remittance, and the kind of
  // instruction the bank has answered least so far ("04" abatement, "06"
  // due-date change, and "07" discount on Banco do Brasil CNAB 240, the
  // only layout of the soak that carries one). Null when there is none.
  std::unique_ptr<EstacaoSoak> Instruir(std::mt19937_64& g, const QString& descricao) {
    struct Candidata {
      int id, conta;
      qint64 valor;
    };
    QList<Candidata> candidatas;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT D.ID_DP, R.CONTA_COBRANCA_RC, CAST(D.VALOR_DP * 100 AS BIGINT) FROM DUPLICATAS D JOIN "
             "REMESSA_COBRANCA_DUPL RD ON RD.DUPLICATA_RD = D.ID_DP JOIN REMESSA_COBRANCA R ON R.COD_RC = "
             "RD.REMESSA_COBRANCA_RD WHERE D.ID_DP >= %1 AND R.COD_RC > %2 AND D.STATUS_DP = 'A' AND "
             "COALESCE(TRIM(D.REMESSA_DP), '') <> '' AND R.SITUACAO_RC = 'E' AND COALESCE(R.ACAO_COBRANCA_RC, '') "
             "IN ('', '01') AND COALESCE(RD.SITUACAO_RD, 'E') NOT IN ('U', 'Q') ORDER BY D.ID_DP")
                                       .arg(kPrimeiraDuplicata)
                                       .arg(kRemessaFixture))) {
      const QStringList c = l.split(QLatin1Char('|'));
      const int id = c.at(0).toInt();
      if (banco_->Registrado(id) && !banco_->Pagamentos().contains(id))
        candidatas << Candidata{id, c.at(1).toInt(), c.at(2).toLongLong()};
    }
    con_.commit();
    if (candidatas.isEmpty()) return nullptr;
    // The kind whose floors miss the most outcomes comes first (drawn
    // among equals); the discount only where a Banco do Brasil title is.
    const QMap<QString, int> aplicadas = InstrucoesAplicadas();
    const bool bb = std::any_of(candidatas.cbegin(), candidatas.cend(), [](const Candidata& c) { return c.conta == 1; });
    QList<TipoInstrucao> tipos;
    int mais = -1;
    for (TipoInstrucao t : {TipoInstrucao::Abatimento, TipoInstrucao::Vencimento, TipoInstrucao::Desconto}) {
      if (t == TipoInstrucao::Desconto && !bb) continue;
      const int falta = InstrucaoEmFalta(aplicadas, t);
      if (falta > mais) tipos.clear(), mais = falta;
      if (falta == mais) tipos << t;
    }
    const TipoInstrucao tipo = tipos.at(static_cast<int>(Sortear(g, static_cast<quint64>(tipos.size()))));
    // Up to four titles of one account (the account of a title drawn; a
    // Banco do Brasil one for a discount), each answered on its own.
    QList<Candidata> daConta;
    const int conta = tipo == TipoInstrucao::Desconto
                          ? 1
                          : candidatas.at(static_cast<int>(Sortear(g, static_cast<quint64>(candidatas.size())))).conta;
    for (const Candidata& c : candidatas)
      if (c.conta == conta) daConta << c;
    QStringList args{QStringLiteral("pesquisar-instruir"), QString::number(conta), CodigoInstrucao(tipo),
                     QString::number(500 + Sortear(g, 2000))};
    for (int n = 0; n < 4 && !daConta.isEmpty(); ++n) {
      const Candidata c = daConta.takeAt(static_cast<int>(Sortear(g, static_cast<quint64>(daConta.size()))));
      // An abatement of 1% to 5% of the title, a discount of 1% to 3%.
      const qint64 valor =
          tipo == TipoInstrucao::Abatimento ? std::max<qint64>(1, c.valor * static_cast<qint64>(1 + Sortear(g, 5)) / 100)
          : tipo == TipoInstrucao::Desconto ? std::max<qint64>(1, c.valor * static_cast<qint64>(1 + Sortear(g, 3)) / 100)
                                            : 0;
      args << QStringLiteral("%1:%2").arg(c.id).arg(valor);
    }
    return Iniciar(QStringLiteral("instruir"), args, descricao);
  }

  // A free station's export is on its way to pause point `ponto`.
  bool PausaEmCurso(const QString& ponto) const {
    return std::any_of(vagas_.cbegin(), vagas_.cend(), [&](const Vaga* v) {
      return v->estacao && v->estacao->Acao() == QLatin1String("exportar") && v->estacao->Pausa() == ponto;
    });
  }

  // A step past its deadline: named once among the hung steps with its
  // station, step, how long it ran and its last words; still running, it
  // is killed there (not one of the killer's kills). True once it passed.
  bool ForaDoPrazo(EstacaoSoak& e) {
    if (e.ForaDoPrazo()) return true;
    const bool terminou = e.Terminou();
    const qint64 ms = e.Milissegundos();
    if (ms <= PrazoMs(e.Acao())) return false;
    e.MarcarForaDoPrazo();
    if (!terminou) e.Matar();
    presas_ << QStringLiteral("%1, %2 [%3]: passou do prazo de %4 s, %5 %6 s: %7")
                   .arg(e.Descricao(), e.Acao(), e.Args().join(QLatin1Char(' ')))
                   .arg(PrazoMs(e.Acao()) / 1000)
                   .arg(terminou ? QStringLiteral("terminou em") : QStringLiteral("encerrada depois de"))
                   .arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1)
                   .arg(e.Saida().right(300).simplified());
    return true;
  }

  void Falha(const EstacaoSoak& e, const QString& texto) {
    falhasEstacao_ << QStringLiteral("%1: %2 [%3]: %4")
                          .arg(e.Descricao(), e.Acao(), e.Args().join(QLatin1Char(' ')), texto.left(400));
  }

  // What a finished step printed, kept for the report and the checks: an
  // error, a whole processing rolled back, an exit without a result, and
  // any message outside the expected ones are failures of the run.
  void Recolher(EstacaoSoak& e, int retorno = -1, bool danificado = false) {
    ForaDoPrazo(e);
    const QString saida = e.Saida();
    if (e.Morta() && !e.ForaDoPrazo()) ++mortas_[e.Acao()];
    if (!e.Morta() && e.Milissegundos() > maisLongo_.value(e.Acao())) maisLongo_[e.Acao()] = e.Milissegundos();
    // Past half its deadline but within it: named in the report, so that a
    // step slowed by a hang it came out of is seen before it becomes one.
    if (!e.ForaDoPrazo() && e.Milissegundos() * 2 > PrazoMs(e.Acao()))
      lentos_ << QStringLiteral("%1, %2 [%3]: %4 %5 s, mais da metade do prazo de %6 s")
                     .arg(e.Descricao(), e.Acao(), e.Args().join(QLatin1Char(' ')))
                     .arg(e.Morta() ? QStringLiteral("morta depois de") : QStringLiteral("terminou em"))
                     .arg(static_cast<double>(e.Milissegundos()) / 1000.0, 0, 'f', 1)
                     .arg(PrazoMs(e.Acao()) / 1000);
    if (saida.contains(QStringLiteral("SEM DUPLICATAS"))) ++vazias_[e.Acao()];
    // A damaged copy that met the program: its import refused it naming the
    // line (that nothing was written is checked apart). A kill after the
    // refusal leaves it a refusal.
    static const QRegularExpression linhaRecusada(QStringLiteral("\\bLinha \\d+: "));
    if (danificado && linhaRecusada.match(saida).hasMatch()) ++danificadasRecusadas_;
    // A processing that left lines out (applied meanwhile by another
    // processing, or their receivable changed since the import), or that
    // may have committed without telling (killed, or ended abnormally),
    // is not held to a row for each line of its file.
    if (e.Acao() == QLatin1String("processar") &&
        (e.Morta() || e.Codigo() != 0 || Contem(saida, kLinhasDeixadas)))
      processamentosParciais_.insert(QFileInfo(e.Args().value(1)).fileName().section(QLatin1Char('.'), 0, 0).toUpper());
    // A message box's text may run over several lines: each line that does
    // not open a result belongs to the message before it.
    QStringList mensagens;
    for (const QString& linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      // Qt's own warnings on the process's error output.
      static const QRegularExpression qt(QStringLiteral("^(Q[A-Za-z]+(::|:)|qt\\.)"));
      if (qt.match(linha).hasMatch()) continue;
      static const QRegularExpression resultado(
          QStringLiteral("^(MENSAGEM |ERRO |RECUSADA |EXPORTADA |FEITO|PROCESSADO|SALVA |PESQUISADAS |SEM ARQUIVO)"));
      if (resultado.match(linha).hasMatch() || mensagens.isEmpty()) mensagens << linha;
      else mensagens.last() += QLatin1Char(' ') + linha.trimmed();
    }
    for (const QString& linha : mensagens) {
      if (!linha.startsWith(QLatin1String("MENSAGEM ")) && !linha.startsWith(QLatin1String("ERRO ")) &&
          !linha.startsWith(QLatin1String("RECUSADA ")))
        continue;
      for (const char* bruto : kTextosBrutos)
        if (linha.contains(QLatin1String(bruto), Qt::CaseInsensitive)) {
          textosBrutos_ << QStringLiteral("%1, %2 [%3]: %4").arg(e.Descricao(), e.Acao(), e.Args().join(QLatin1Char(' ')), linha);
          break;
        }
      mensagens_[e.Acao() + QStringLiteral(": ") + linha.left(200)] += 1;
      // A return refused whole names each receivable with its reason: what
      // the money check matches the bank's payments of that return with.
      if (retorno >= 0 && linha.contains(QStringLiteral("Nenhuma ocorrência deste retorno pode ser aplicada")))
        recusasRetorno_[retorno] << linha;
      const bool dialogo = e.Acao() == QLatin1String("cancelar") || e.Acao() == QLatin1String("reutilizar") ||
                           e.Acao() == QLatin1String("salvar-conta");
      if (dialogo && linha.startsWith(QLatin1String("ERRO ")) && Contem(linha, kObsoletas)) ++obsoletas_[e.Acao()];
      if (linha.startsWith(QLatin1String("ERRO ")) &&
          !(dialogo && (Contem(linha, kRecusasDosDialogos) || Contem(linha, kConflitos)))) {
        Falha(e, linha);
      } else if (linha.contains(QLatin1String("Falha ao executar o script"))) {
        Falha(e, QStringLiteral("processamento desfeito por inteiro: ") + linha);
      } else if (Contem(linha, kConflitos)) {
        ++conflitos_[e.Acao()];
      } else if (Contem(linha, kRepetidos)) {
        ++repetidos_;
      } else if (Contem(linha, kRecusas)) {
        ++recusas_[e.Acao()];
      } else if (Contem(linha, kVazias)) {
        continue;  // counted by the step's result
      } else if (!danificado && !Contem(linha, kEsperadas)) {
        // A damaged copy is refused with the import's own words; any other
        // step says only what is listed.
        Falha(e, QStringLiteral("mensagem inesperada: ") + linha);
      }
    }
    if (!e.Morta() && e.Codigo() != 0 && e.Codigo() != 3 && !saida.contains(QStringLiteral("ERRO ")))
      Falha(e, QStringLiteral("terminou com código %1: %2").arg(e.Codigo()).arg(saida.right(300)));
  }

  // The committed remittance a file in an account's folder belongs to, read
  // from the control numbers of its titles; 0 when it is not (yet) a sent
  // remittance of the database.
  int ContaDoArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<int> codigos = LerRemessa(f.readAll()).remessas;
    if (codigos.isEmpty()) return 0;
    const QStringList r = Linhas(QStringLiteral("SELECT CONTA_COBRANCA_RC FROM REMESSA_COBRANCA WHERE COD_RC = %1 AND "
                                                "SITUACAO_RC = 'E'")
                                     .arg(codigos.first()));
    con_.commit();
    return r.isEmpty() ? 0 : r.first().toInt();
  }

  // The bank answers the remittance files that appeared since its last look.
  // Every return goes to the processing queue under its name (payments
  // first), and once more
  // under another to a second queue that the stations take from when the
  // first is empty; a damaged copy goes first, so that it meets the program
  // before the clean one does.
  void BancoResponde(bool reter = true) {
    for (const char* c : {"BRD01", "BB01"}) {
      const QDir pasta(Remessas(QString::fromLatin1(c)));
      for (const QFileInfo& f : pasta.entryInfoList({QStringLiteral("*.rem"), QStringLiteral("*.REM")},
                                                    QDir::Files, QDir::Name)) {
        if (banco_->Respondido(f.filePath()) || f.filePath() == retida_.caminho) continue;
        const int conta = ContaDoArquivo(f.filePath());
        if (conta == 0) continue;  // not committed yet, or cancelled
        // The bank answers within seconds, so a cancel rarely meets a
        // remittance no return reached: during the run, one new remittance in
        // six is held from the bank until a station's cancel of it ends
        // (cancelled, it is never answered; else it is answered as any other).
        if (reter && retida_.caminho.isEmpty() && novasVistas_++ % 6 == 0) {
          retida_ = {f.filePath(), conta, false};
          continue;
        }
        // The answers to one file taken first keep the bank's order among
        // themselves: an instruction's answer, then the payment after it.
        qsizetype primeiras = 0;
        for (const ArquivoRetorno& r : banco_->Responder(f.filePath(), conta, hoje_)) {
          if (!r.dano.isEmpty()) {
            danificados_ << r;
            fila_.prepend(r);
            continue;
          }
          retornosEscritos_ << r;
          // Payments and answers to instructions are taken before entry
          // confirmations (a clerk processes the files in any order), so a
          // short run settles early and meets the bank's answers to its
          // instructions before the payments that follow them settle.
          const RetornoBanco& b = banco_->Retornos().at(r.retorno);
          if (b.liquidacao || b.instrucao) {
            qsizetype antes = 0;
            while (antes < fila_.size() && !fila_.at(antes).dano.isEmpty()) ++antes;
            fila_.insert(std::min(antes + primeiras++, fila_.size()), r);
          } else {
            fila_ << r;
          }
          ArquivoRetorno outra = r;
          outra.caminho = Copia(r, QStringLiteral("C"));
          filaCopias_ << outra;
        }
      }
    }
  }

  std::unique_ptr<EstacaoSoak> IniciarDoPar(const Par& p, const QString& acao, const QStringList& args, char marca,
                                            const QString& pausa = {}) {
    return Iniciar(acao, args,
                   QStringLiteral("par (semente %1), passo %2%3").arg(o_.semente).arg(p.numero).arg(QLatin1Char(marca)),
                   pausa);
  }

  // An export's search on `conta`, drawn from the pair's generator: dates,
  // rows to tick, and the wait after the search.
  QStringList ExportacaoDoPar(int conta, const QString& espera) {
    const QDate ini = QDate(2027, 1, 4).addDays(static_cast<qint64>(Sortear(sorteioPar_, 112)));
    return {QStringLiteral("pesquisar-exportar"), QString::number(conta), ini.toString(Qt::ISODate),
            ini.addDays(2).toString(Qt::ISODate), QString::number(8 + Sortear(sorteioPar_, 10)), espera,
            QString::number(sorteioPar_() & 0xffffffff)};
  }

  // A damaged copy of a return meets the program first: a return with one
  // still queued is not taken.
  bool DanificadaNaFila(int retorno) const {
    return std::any_of(fila_.cbegin(), fila_.cend(),
                       [retorno](const ArquivoRetorno& f) { return f.retorno == retorno && !f.dano.isEmpty(); });
  }

  // A return back to the queue, as BancoResponde queues it.
  void Devolver(const ArquivoRetorno& r) {
    qsizetype antes = 0;
    while (antes < fila_.size() && !fila_.at(antes).dano.isEmpty()) ++antes;
    fila_.insert(antes, r);
  }

  // Starts the pair on work of kind `t`; false when there is none of that
  // kind to do now.
  bool IniciarPar(Par& p, TipoPar t) {
    p.tipo = t;
    p.retorno = -1;
    p.arquivo.reset();
    p.argsB.clear();
    switch (t) {
      case TipoPar::Exportacao: {
        static const int kContasDoPar[][2] = {{1, 1}, {2, 2}, {3, 3}, {2, 3}, {3, 2}};
        const auto& contas = kContasDoPar[Sortear(sorteioPar_, 5)];
        QStringList args = ExportacaoDoPar(contas[0], QStringLiteral("0"));
        p.a = IniciarDoPar(p, QStringLiteral("exportar"), args, 'A', QStringLiteral("pesquisado"));
        args[1] = QString::number(contas[1]);
        p.b = IniciarDoPar(p, QStringLiteral("exportar"), args, 'B', QStringLiteral("pesquisado"));
        return true;
      }
      case TipoPar::Retorno: {
        if (retornosEscritos_.isEmpty()) return false;
        // The newest return of the kind drawn: entries confirmed or payments
        // (a payment is guarded twice over: by the occurrence already applied
        // and by the receivable's situation, so only entries show the first
        // guard alone: entries until a pair has processed some at once).
        const bool liquidacao = paresConfirmacao_ > 0 && Sortear(sorteioPar_, 3) != 0;
        p.liquidacao = liquidacao;
        int escolhido = static_cast<int>(retornosEscritos_.size()) - 1;
        while (escolhido > 0 &&
               (banco_->Retornos().at(retornosEscritos_.at(escolhido).retorno).liquidacao != liquidacao ||
                banco_->Retornos().at(retornosEscritos_.at(escolhido).retorno).instrucao))
          --escolhido;
        const ArquivoRetorno r = retornosEscritos_.at(escolhido);
        if (pareados_.contains(r.retorno) || DanificadaNaFila(r.retorno)) return false;
        pareados_.insert(r.retorno);
        p.retorno = r.retorno;
        for (const char marca : {'A', 'B'})
          (marca == 'A' ? p.a : p.b) = IniciarDoPar(
              p, QStringLiteral("processar"),
              {QStringLiteral("processar"), Copia(r, QString(QLatin1Char(marca))), QString::number(r.conta)}, marca,
              QStringLiteral("importado"));
        return true;
      }
      case TipoPar::Cancelamento:
      case TipoPar::Reutilizacao: {
        // A return still queued whose remittance the step may take: for a
        // cancel, one the dialog still allows; for a reuse, payments of which
        // some settle (the receivables then no longer only in the remittance).
        const bool cancelar = t == TipoPar::Cancelamento;
        QMap<int, QPair<QString, int>> remessas;
        RemessasEnviadas(nullptr, cancelar, &remessas);
        for (qsizetype i = 0; i < fila_.size(); ++i) {
          const ArquivoRetorno r = fila_.at(i);
          const RetornoBanco& b = banco_->Retornos().at(r.retorno);
          if (!r.dano.isEmpty() || DanificadaNaFila(r.retorno) || !remessas.contains(b.remessa)) continue;
          if (!cancelar && (!b.liquidacao || std::none_of(b.ids.cbegin(), b.ids.cend(), [&](int id) {
                              const auto pg = banco_->Pagamentos().constFind(id);
                              return pg != banco_->Pagamentos().cend() && pg->retorno == r.retorno &&
                                     !Recusado(pg->caso);
                            })))
            continue;
          fila_.removeAt(i);
          p.arquivo = r;
          p.retorno = r.retorno;
          const auto& e = remessas.value(b.remessa);
          p.a = cancelar ? IniciarDoPar(p, QStringLiteral("cancelar"),
                                        {QStringLiteral("cancelar"), QString::number(e.second),
                                         e.first + QStringLiteral(".rem"), QStringLiteral("0")},
                                        'A', QStringLiteral("pesquisado"))
                         : IniciarDoPar(p, QStringLiteral("reutilizar"),
                                        {QStringLiteral("reutilizar"), e.first, QStringLiteral("0")}, 'A',
                                        QStringLiteral("pesquisado"));
          return true;
        }
        return false;
      }
      case TipoPar::Conta: {
        // Only an account that keeps its own remittance number: its save
        // writes the row that holds the number, and so could put it back.
        // (The others' number lives in the ERP bank account, which the
        // account screen does not write.)
        std::vector<const Conta*> proprias;
        for (const Conta& c : kContas)
          if (c.numeracaoPropria) proprias.push_back(&c);
        const Conta& c = *proprias.at(Sortear(sorteioPar_, proprias.size()));
        p.argsB = ExportacaoDoPar(c.codigo, QStringLiteral("0"));
        p.a = IniciarDoPar(p, QStringLiteral("salvar-conta"),
                           {QStringLiteral("gravar-conta"), QString::number(c.codigo),
                            QStringLiteral("Conta %1 par %2").arg(c.codigo).arg(p.numero), QStringLiteral("0")},
                           'A', QStringLiteral("pesquisado"));
        return true;
      }
    }
    return false;
  }

  // The kinds of the pair whose floor is unmet.
  bool ParFalta(TipoPar t) const {
    switch (t) {
      case TipoPar::Retorno: return paresSimultaneos_ == 0 || paresConfirmacao_ == 0;
      case TipoPar::Exportacao: return paresExportacao_ == 0;
      case TipoPar::Cancelamento: return obsoletas_.value(QStringLiteral("cancelar")) == 0;
      case TipoPar::Reutilizacao: return obsoletas_.value(QStringLiteral("reutilizar")) == 0;
      case TipoPar::Conta: return contasSobreExportacao_ == 0;
    }
    return false;
  }

  // The pair: started on the work drawn (a kind whose floor is unmet
  // first), released as its kind wants, collected when both ended.
  void ConduzirPar(Par& p, qint64 agora, bool encerrando) {
    if (!p.a) {
      if (encerrando || agora < p.proximoInicio) return;
      p.liberado = p.bLiberada = false;
      p.escalonado = Sortear(sorteioPar_, 4) != 0;
      static constexpr TipoPar kTipos[] = {TipoPar::Retorno, TipoPar::Retorno, TipoPar::Retorno,
                                           TipoPar::Exportacao, TipoPar::Exportacao, TipoPar::Cancelamento,
                                           TipoPar::Reutilizacao, TipoPar::Conta};
      const TipoPar sorteado = kTipos[Sortear(sorteioPar_, std::size(kTipos))];
      QList<TipoPar> ordem;
      for (TipoPar t : {TipoPar::Retorno, TipoPar::Exportacao, TipoPar::Cancelamento, TipoPar::Reutilizacao,
                        TipoPar::Conta})
        if (ParFalta(t)) ordem << t;
      ordem << sorteado;
      ++p.numero;
      for (TipoPar t : ordem)
        if (IniciarPar(p, t)) return;
      --p.numero;
      p.proximoInicio = agora + 500;
      return;
    }
    for (auto* e : {&p.a, &p.b})
      if (*e) ForaDoPrazo(**e);
    if (Retida(p.tipo)) {
      ConduzirRetida(p, agora);
      return;
    }
    const bool aFim = p.a->Terminou(), bFim = p.b->Terminou();
    if (!p.liberado) {
      const bool aPronta = aFim || p.a->Pausada(), bPronta = bFim || p.b->Pausada();
      if (aPronta && bPronta) {
        p.liberado = true;
        if (!aFim && !bFim) {
          ++(p.tipo == TipoPar::Exportacao ? paresExportacao_ : paresSimultaneos_);
          if (p.tipo == TipoPar::Retorno && !p.liquidacao) ++paresConfirmacao_;
        }
        p.a->Continuar();
        if (!p.escalonado) {
          p.b->Continuar();
          p.bLiberada = true;
        }
      }
    } else if (!p.bLiberada && aFim) {
      p.b->Continuar();
      p.bLiberada = true;
    }
    if (p.a->Terminou() && p.b->Terminou()) {
      Recolher(*p.a, p.retorno);
      Recolher(*p.b, p.retorno);
      p.a.reset();
      p.b.reset();
      p.proximoInicio = agora + static_cast<qint64>(Sortear(sorteioPar_, 3000));
    }
  }

  // The held kinds: the other station starts once the first stopped after
  // its read, and the first goes on once the other ended.
  void ConduzirRetida(Par& p, qint64 agora) {
    if (!p.b) {
      if (p.a->Terminou()) {
        // Ended before its read (nothing to cancel or reuse any more): the
        // return goes back to the queue.
        if (p.arquivo) Devolver(*p.arquivo);
        Recolher(*p.a);
        p.a.reset();
        p.proximoInicio = agora + 500;
        return;
      }
      if (!p.a->Pausada()) return;
      p.b = p.tipo == TipoPar::Conta
                ? IniciarDoPar(p, QStringLiteral("exportar"), p.argsB, 'B')
                : IniciarDoPar(p, QStringLiteral("processar"),
                               {QStringLiteral("processar"), p.arquivo->caminho, QString::number(p.arquivo->conta)},
                               'B');
      return;
    }
    if (!p.liberado) {
      if (!p.b->Terminou()) return;
      p.liberado = true;
      p.a->Continuar();
    }
    if (!p.a->Terminou()) return;
    if (p.tipo == TipoPar::Conta && p.a->Saida().contains(QStringLiteral("SALVA ")) &&
        p.b->Saida().contains(QStringLiteral("EXPORTADA ")))
      ++contasSobreExportacao_;
    Recolher(*p.b, p.retorno);
    Recolher(*p.a);
    p.a.reset();
    p.b.reset();
    p.proximoInicio = agora + static_cast<qint64>(Sortear(sorteioPar_, 3000));
  }

  void Rodar() {
    // From three stations on, two of them are the pair; the others draw
    // their steps.
    const bool comPar = o_.estacoes >= 3;
    const int livres = comPar ? o_.estacoes - 2 : o_.estacoes;
    std::vector<Vaga> vagas(static_cast<std::size_t>(livres));
    vagas_.clear();
    for (Vaga& v : vagas) vagas_.push_back(&v);
    for (std::size_t i = 0; i < vagas.size(); ++i) {
      vagas[i].sorteio.seed(o_.semente * 1000003 + i);
      vagas[i].indice = static_cast<int>(i);
      vagas[i].proximoInicio = static_cast<qint64>(Sortear(vagas[i].sorteio, 1500));
    }
    Par par;
    QElapsedTimer relogio;
    relogio.start();
    const qint64 fim = static_cast<qint64>(o_.segundos) * 1000;
    const qint64 limite = fim * kProrrogacao;
    qint64 proximaMorte = 2000 + static_cast<qint64>(Sortear(sorteioKiller_, 8000));
    qint64 proximoBanco = 0, proximoProgresso = 10000, proximoPiso = fim;
    QStringList faltas;
    bool encerrando = false;
    // Bounded: the run's time, prolonged while a floor of work is unmet up
    // to `limite`, then at most the step limit for the steps still running.
    while (true) {
      const qint64 agora = relogio.elapsed();
      if (!encerrando && agora >= proximoPiso) {
        faltas = FaltasDeTrabalho(Medir(), -1);
        // Without the pair its floors cannot be met: no use going on.
        encerrando = faltas.isEmpty() || agora >= limite || !comPar;
        proximoPiso = agora + 2000;
        // What the bank sends from now on answers the stations' last
        // exports: the final phase's work, not the run's.
        if (encerrando) retornosDaRodada_ = banco_->Retornos().size();
      }
      // A new working day each minute: file names carry the day and two
      // digits of the sequence, so a bank account sends at most 99 files a
      // day. The receivables fall due from 04/01/2027 on.
      hoje_ = kPrimeiroDia.addDays(std::min<qint64>(agora / 60000, 23));
      bool ocupadas = false;
      for (Vaga& v : vagas) {
        if (v.estacao) {
          ForaDoPrazo(*v.estacao);
          if (v.estacao->Terminou()) {
            Recolher(*v.estacao, v.retorno, v.danificado);
            if (v.retida) retida_ = {};
            v.estacao.reset();
            v.proximoInicio = agora + static_cast<qint64>(Sortear(v.sorteio, 1200));
          } else if (v.estacao->Pausada()) {
            // Stopped at its pause point: killed there.
            v.estacao->Matar();
            ++mortes_;
            ++mortesPausa_[v.estacao->Pausa()];
          }
        }
        if (!v.estacao && !encerrando && agora >= v.proximoInicio) {
          v.estacao = Sortear(v);
          if (!v.estacao) v.proximoInicio = agora + 300;
        }
        ocupadas = ocupadas || v.estacao != nullptr;
      }
      if (comPar) ConduzirPar(par, agora, encerrando);
      ocupadas = ocupadas || par.a != nullptr;
      if (encerrando && !ocupadas) break;
      if (!encerrando && agora >= proximaMorte) {
        Vaga& alvo = vagas[Sortear(sorteioKiller_, vagas.size())];
        // A step already past its deadline is hung, not killed.
        if (alvo.estacao && !ForaDoPrazo(*alvo.estacao) && !alvo.estacao->Terminou()) {
          alvo.estacao->Matar();
          ++mortes_;
        }
        proximaMorte = agora + 5000 + static_cast<qint64>(Sortear(sorteioKiller_, 15000));
      }
      if (!encerrando && agora >= proximoBanco) {
        BancoResponde();
        proximoBanco = agora + 1500;
      }
      if (agora >= proximoProgresso) {
        const Trabalho t = Feito();
        Escrever(QStringLiteral("soak: %1 s, %2 remessas exportadas, %3 processamentos, %4 baixas, %5 mortes")
                     .arg(agora / 1000)
                     .arg(t.exportacoes)
                     .arg(t.processamentos)
                     .arg(t.baixas)
                     .arg(mortes_));
        if (agora >= fim && !encerrando)
          Escrever(QStringLiteral("soak: rodada prolongada (até %1 s): ainda falta %2")
                       .arg(limite / 1000)
                       .arg(faltas.join(QStringLiteral("; "))));
        proximoProgresso += 10000;
      }
      QThread::msleep(20);
    }
    // The work of the run itself, before the final phase adds its own.
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT TRIM(C.CONTA_CC), COUNT(*) FROM REMESSA_COBRANCA R JOIN CONTAS_COBRANCA C ON C.COD_CC = "
             "R.CONTA_COBRANCA_RC WHERE R.COD_RC > %1 GROUP BY C.CONTA_CC")
                                       .arg(kRemessaFixture)))
      remessasDaRodada_[l.section(QLatin1Char('|'), 0, 0)] = l.section(QLatin1Char('|'), 1, 1).toInt();
    rodada_ = Feito();
    const Medida fimDaRodada = Medir();
    menoresNaRodada_ = fimDaRodada.menoresRecusados;
    instrucoesDaRodada_ = fimDaRodada.instrucoes;
    for (const QString& l : Linhas(QStringLiteral("SELECT DISTINCT ID_DUPLICATAS_RB FROM RECEBTO WHERE ID_DUPLICATAS_RB >= %1")
                                       .arg(kPrimeiraDuplicata)))
      baixadasNaRodada_.insert(l.toInt());
    con_.commit();
    segundosDaRodada_ = relogio.elapsed() / 1000;
  }

  // The work committed so far, counted from the database's rows: exports
  // (remittances), processings (return rows), settlements (receipts),
  // remittances cancelled, and remittances not cancelled with receivables
  // freed for reuse (a cancel frees its receivables too).
  struct Trabalho {
    int exportacoes = 0, processamentos = 0, baixas = 0, canceladas = 0, reutilizadas = 0;
  };
  Trabalho Feito() {
    const QStringList c =
        Linhas(QStringLiteral(
                   "SELECT (SELECT COUNT(*) FROM REMESSA_COBRANCA WHERE COD_RC > %1), (SELECT COUNT(*) FROM "
                   "RETORNO_COBRANCA WHERE COD_RC > %2), (SELECT COUNT(*) FROM RECEBTO WHERE ID_DUPLICATAS_RB >= "
                   "%3), (SELECT COUNT(*) FROM REMESSA_COBRANCA WHERE COD_RC > %1 AND SITUACAO_RC = 'C'), (SELECT "
                   "COUNT(DISTINCT D.REMESSA_COBRANCA_RD) FROM REMESSA_COBRANCA_DUPL D JOIN REMESSA_COBRANCA R ON "
                   "R.COD_RC = D.REMESSA_COBRANCA_RD WHERE R.COD_RC > %1 AND R.SITUACAO_RC <> 'C' AND "
                   "D.SITUACAO_RD = 'U') FROM RDB$DATABASE")
                   .arg(kRemessaFixture)
                   .arg(retornoInicial_)
                   .arg(kPrimeiraDuplicata))
            .value(0)
            .split(QLatin1Char('|'));
    con_.commit();
    Trabalho t;
    t.exportacoes = c.value(0).toInt();
    t.processamentos = c.value(1).toInt();
    t.baixas = c.value(2).toInt();
    t.canceladas = c.value(3).toInt();
    t.reutilizadas = c.value(4).toInt();
    return t;
  }

  // The work of the run so far, for its floors.
  struct Medida {
    Trabalho feito;
    QMap<QString, int> remessas;  // committed exports per bank account
    // Payments of the bank not settled yet and not to be refused, their
    // remittance still live: what the final phase could still settle.
    int pendentes = 0;
    // Payments far below the debt that met the program: an irregular row
    // or a refusal of their return naming the shortfall.
    int menoresRecusados = 0;
    // Instructions whose answer a processing applied, per action and
    // outcome: "04P" an abatement granted, "06R" a due-date change
    // refused...
    QMap<QString, int> instrucoes;
  };
  Medida Medir() {
    Medida m;
    m.feito = Feito();
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT TRIM(C.CONTA_CC), COUNT(*) FROM REMESSA_COBRANCA R JOIN CONTAS_COBRANCA C ON C.COD_CC = "
             "R.CONTA_COBRANCA_RC WHERE R.COD_RC > %1 GROUP BY C.CONTA_CC")
                                       .arg(kRemessaFixture)))
      m.remessas[l.section(QLatin1Char('|'), 0, 0)] = l.section(QLatin1Char('|'), 1, 1).toInt();
    QSet<int> baixadas;
    for (const QString& l : Linhas(QStringLiteral("SELECT DISTINCT ID_DUPLICATAS_RB FROM RECEBTO WHERE ID_DUPLICATAS_RB >= %1")
                                       .arg(kPrimeiraDuplicata)))
      baixadas.insert(l.toInt());
    QSet<QPair<int, int>> vivas;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT D.DUPLICATA_RD, D.REMESSA_COBRANCA_RD FROM REMESSA_COBRANCA_DUPL D JOIN REMESSA_COBRANCA R ON "
             "R.COD_RC = D.REMESSA_COBRANCA_RD WHERE R.COD_RC > %1 AND R.SITUACAO_RC = 'E' AND "
             "COALESCE(D.SITUACAO_RD, 'E') <> 'U'")
                                       .arg(kRemessaFixture)))
      vivas.insert(qMakePair(l.section(QLatin1Char('|'), 0, 0).toInt(), l.section(QLatin1Char('|'), 1, 1).toInt()));
    m.instrucoes = InstrucoesAplicadas();
    const QMap<QString, int> porNome = RetornoPorNome();
    QSet<QPair<int, int>> irregularesDoRetorno;  // (receivable, bank return)
    for (const QString& l : Linhas(QStringLiteral("SELECT DISTINCT I.DUPLICATA_RI, UPPER(TRIM(C.NOMEARQ_RC)) FROM "
                                                  "RETORNO_COBRANCA_IRREG I JOIN RETORNO_COBRANCA C ON C.COD_RC = "
                                                  "I.RETORNO_RI WHERE I.DUPLICATA_RI >= %1 AND I.MOTIVO_RI STARTING "
                                                  "WITH 'Pagamento menor que o devido'")
                                       .arg(kPrimeiraDuplicata)))
      irregularesDoRetorno.insert(
          qMakePair(l.section(QLatin1Char('|'), 0, 0).toInt(), porNome.value(l.section(QLatin1Char('|'), 1), -1)));
    con_.commit();
    for (const PagamentoBanco& p : banco_->Pagamentos()) {
      if (!Recusado(p.caso) && !baixadas.contains(p.id) && vivas.contains(qMakePair(p.id, p.remessa))) ++m.pendentes;
      if (p.caso != CasoPagamento::MenorAlemDaMargem) continue;
      const bool recusadoNoRetorno =
          std::any_of(recusasRetorno_.value(p.retorno).cbegin(), recusasRetorno_.value(p.retorno).cend(),
                      [](const QString& r) { return r.contains(QStringLiteral("Pagamento menor que o devido")); });
      if (irregularesDoRetorno.contains(qMakePair(p.id, p.retorno)) || recusadoNoRetorno) ++m.menoresRecusados;
    }
    return m;
  }

  // The floors of work unmet: what a run must have met to prove anything,
  // each by the run's own work of its own kind.
  // `baixasFinais` is, at the end, the payments of the run's returns that
  // only the final phase settled; during the run (-1) the payments it could
  // still settle stand for them.
  QStringList FaltasDeTrabalho(const Medida& m, int baixasFinais) {
    QStringList faltas;
    auto piso = [&faltas](bool atendido, const QString& falta) {
      if (!atendido) faltas << falta;
    };
    int conflitos = 0;
    for (int n : conflitos_) conflitos += n;
    for (const char* cb : {"BB01", "BRD01"})
      piso(m.remessas.value(QString::fromLatin1(cb)) >= 1,
           QStringLiteral("nenhuma remessa confirmada de %1").arg(QString::fromLatin1(cb)));
    piso(m.feito.baixas >= 1, QStringLiteral("nenhuma baixa confirmada durante a rodada"));
    const int finais = baixasFinais < 0 ? m.pendentes : baixasFinais;
    piso(m.feito.baixas >= finais,
         QStringLiteral("só %1 baixas durante a rodada, %2 pagamentos dos seus retornos %3 na fase final (sem mortes "
                        "nem segunda estação)")
             .arg(m.feito.baixas)
             .arg(finais)
             .arg(baixasFinais < 0 ? QStringLiteral("a baixar") : QStringLiteral("baixados")));
    piso(mortes_ >= 1, QStringLiteral("nenhuma estação morta"));
    for (const char* ponto : kPontosExportacao)
      piso(mortesPausa_.value(QString::fromLatin1(ponto)) >= 1,
           QStringLiteral("nenhuma exportação morta no ponto de pausa \"%1\"").arg(QString::fromLatin1(ponto)));
    piso(conflitos >= 1, QStringLiteral("nenhum conflito com outra estação"));
    piso(danificadasRecusadas_ >= 1,
         QStringLiteral("nenhuma cópia danificada chegou ao programa e foi recusada nomeando a linha"));
    piso(m.feito.canceladas >= 1, QStringLiteral("nenhuma remessa cancelada"));
    piso(m.feito.reutilizadas >= 1,
         QStringLiteral("nenhuma remessa com duplicatas reutilizadas (as canceladas não contam)"));
    piso(obsoletas_.value(QStringLiteral("cancelar")) >= 1,
         QStringLiteral("nenhum cancelamento recusado por mudança desde a pesquisa"));
    piso(obsoletas_.value(QStringLiteral("reutilizar")) >= 1,
         QStringLiteral("nenhuma reutilização recusada por mudança desde a pesquisa"));
    piso(m.menoresRecusados >= 1,
         QStringLiteral("nenhum pagamento além da margem chegou ao programa e foi recusado durante a rodada"));
    // Each kind of instruction answered both ways, and the answer applied
    // during the run.
    for (const auto& [acao, nome] : {std::pair{"04", "abatimento"}, std::pair{"06", "alteração de vencimento"},
                                     std::pair{"07", "desconto"}}) {
      piso(m.instrucoes.value(QString::fromLatin1(acao) + QLatin1Char('P')) >= 1,
           QStringLiteral("nenhuma instrução de %1 concedida pelo banco e aplicada durante a rodada")
               .arg(QString::fromUtf8(nome)));
      piso(m.instrucoes.value(QString::fromLatin1(acao) + QLatin1Char('R')) >= 1,
           QStringLiteral("nenhuma instrução de %1 recusada pelo banco e aplicada durante a rodada")
               .arg(QString::fromUtf8(nome)));
    }
    if (o_.estacoes >= 3) {
      piso(paresSimultaneos_ >= 1, QStringLiteral("nenhum retorno processado por duas estações ao mesmo tempo"));
      piso(paresConfirmacao_ >= 1,
           QStringLiteral("nenhum retorno de entradas confirmadas processado por duas estações ao mesmo tempo"));
      piso(paresExportacao_ >= 1,
           QStringLiteral("nenhuma exportação da mesma seleção por duas estações ao mesmo tempo"));
      piso(contasSobreExportacao_ >= 1,
           QStringLiteral("nenhuma conta gravada de uma leitura anterior à exportação de outra estação"));
    } else {
      piso(false, QStringLiteral("sem o par de estações (são precisas ao menos 3): nenhum retorno nem exportação "
                                 "por duas estações ao mesmo tempo"));
    }
    return faltas;
  }

  // A step run to its end (bounded), as the final phase runs them one by one.
  QString Passo(const QString& acao, const QStringList& args, int retorno = -1) {
    std::unique_ptr<EstacaoSoak> e = Iniciar(acao, args, QStringLiteral("fase final (semente %1)").arg(o_.semente));
    while (!ForaDoPrazo(*e) && !e->Terminou()) QThread::msleep(20);
    Recolher(*e, retorno);
    return e->Saida();
  }

  void Finalizar() {
    Escrever(QStringLiteral("soak: fase final"));
    retida_ = {};
    // One export per collection account, on a day of its own (the
    // Bradesco accounts' names would collide on one day): it settles the
    // files a killed export left under their pending names, and must end
    // committed.
    int dia = 0;
    for (const Conta& c : kContas) {
      hoje_ = kPrimeiroDia.addDays(24 + dia++);
      const QString saida = Passo(QStringLiteral("exportar"),
                                  {QStringLiteral("pesquisar-exportar"), QString::number(c.codigo),
                                   hoje_.addDays(1).toString(Qt::ISODate), QStringLiteral("2027-05-30"), QStringLiteral("1"),
                                   QStringLiteral("0"), QString::number(c.codigo)});
      if (!saida.contains(QStringLiteral("EXPORTADA ")))
        exportacaoFinal_ << QStringLiteral("conta %1: %2")
                                .arg(c.codigo)
                                .arg(saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                         .filter(QRegularExpression(QStringLiteral("^(MENSAGEM|RECUSADA|ERRO|PESQUISADAS)")))
                                         .join(QStringLiteral(" / "))
                                         .right(400));
    }
    BancoResponde(false);
    // Every return once more under its first name, in the order the bank
    // sent them.
    QSet<int> vistos;
    for (const ArquivoRetorno& r : retornosEscritos_) {
      if (vistos.contains(r.retorno)) continue;
      vistos.insert(r.retorno);
      Passo(QStringLiteral("processar"), {QStringLiteral("processar"), r.caminho, QString::number(r.conta)},
            r.retorno);
    }
  }

  // ---- Checking ----

  QStringList Linhas(const QString& sql) {
    QSqlQuery q(con_);
    QStringList linhas;
    if (!q.exec(sql)) throw std::runtime_error(DatabaseMessage(q.lastError()).toStdString() + "\n" + sql.toStdString());
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString().trimmed();
      linhas << v.join(QLatin1Char('|'));
    }
    return linhas;
  }

  void Invariante(const QString& nome, const QStringList& falhas) {
    if (falhas.isEmpty()) {
      Escrever(QStringLiteral("  OK      ") + nome);
      return;
    }
    ++quebradas_;
    Escrever(QStringLiteral("  QUEBRADA %1 (%2)").arg(nome).arg(falhas.size()));
    for (int i = 0; i < falhas.size() && i < 25; ++i) Escrever(QStringLiteral("           ") + falhas.at(i));
    if (falhas.size() > 25) Escrever(QStringLiteral("           ... e mais %1").arg(falhas.size() - 25));
  }

  int Verificar() {
    con_.commit();
    const QString novas = QStringLiteral("R.COD_RC > %1").arg(kRemessaFixture);
    Escrever(QStringLiteral("soak: relatório"));
    QStringList passos;
    for (auto it = passos_.cbegin(); it != passos_.cend(); ++it)
      passos << QStringLiteral("%1 %2 (mortas %3, conflitos com outra estação %4, recusas %5, pesquisas vazias %6, "
                               "obsoletos na gravação %7; o mais longo dos que terminaram sozinhos %8 s, prazo %9 s)")
                    .arg(it.key())
                    .arg(it.value())
                    .arg(mortas_.value(it.key()))
                    .arg(conflitos_.value(it.key()))
                    .arg(recusas_.value(it.key()))
                    .arg(vazias_.value(it.key()))
                    .arg(obsoletas_.value(it.key()))
                    .arg(static_cast<double>(maisLongo_.value(it.key())) / 1000.0, 0, 'f', 1)
                    .arg(PrazoMs(it.key()) / 1000);
    Escrever(QStringLiteral("  passos: ") + passos.join(QStringLiteral("; ")));
    Escrever(QStringLiteral("  passos além da metade do prazo (%1):").arg(lentos_.size()));
    for (const QString& l : lentos_) Escrever(QStringLiteral("    ") + l);
    const Trabalho total = Feito();
    Escrever(QStringLiteral("  vazão (linhas gravadas): %1 remessas exportadas, %2 processamentos de retorno, %3 "
                            "baixas em %4 s; %5 mortes; banco: %6 retornos, %7 pagamentos, %8 cópias danificadas")
                 .arg(total.exportacoes)
                 .arg(total.processamentos)
                 .arg(total.baixas)
                 .arg(segundosDaRodada_)
                 .arg(mortes_)
                 .arg(banco_->Retornos().size())
                 .arg(banco_->Pagamentos().size())
                 .arg(danificados_.size()));
    Escrever(QStringLiteral("  mensagens vistas pelas estações (%1 distintas):").arg(mensagens_.size()));
    for (auto it = mensagens_.cbegin(); it != mensagens_.cend(); ++it)
      Escrever(QStringLiteral("    %1x %2").arg(it.value(), 4).arg(it.key()));

    // The money first: the floor of payments below the margin counts what
    // its matching found.
    const Casamento casamento = Dinheiro();

    // The run did real work, each kind counted from the database or from
    // what the stations printed, and each with its floor: committed exports
    // of each bank account, settlements among the kills (most of them
    // before the final phase), kills, conflicts with another station,
    // damaged copies refused, cancels and reuses, payments far below the
    // debt met, returns processed and exports made by two stations at once.
    {
      int conflitos = 0, pausas = 0;
      for (int n : conflitos_) conflitos += n;
      QStringList pontos;
      for (auto it = mortesPausa_.cbegin(); it != mortesPausa_.cend(); ++it) {
        pausas += it.value();
        pontos << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
      }
      Escrever(QStringLiteral("  trabalho da rodada: remessas confirmadas BB01 %1, BRD01 %2; baixas confirmadas "
                              "%3 na rodada, %4 na fase final; processamentos confirmados %5 na rodada; mortes %6 "
                              "(nos pontos de pausa %7: %8); conflitos com outra estação %9")
                   .arg(remessasDaRodada_.value(QStringLiteral("BB01")))
                   .arg(remessasDaRodada_.value(QStringLiteral("BRD01")))
                   .arg(rodada_.baixas)
                   .arg(total.baixas - rodada_.baixas)
                   .arg(rodada_.processamentos)
                   .arg(mortes_)
                   .arg(pausas)
                   .arg(pontos.join(QStringLiteral(", ")))
                   .arg(conflitos));
      Escrever(QStringLiteral("  trabalho da rodada: retornos repetidos recusados ou avisados %1 (esperados, não "
                              "são conflitos); cópias danificadas recusadas %2; remessas canceladas %3, com "
                              "duplicatas reutilizadas (não canceladas) %4; pagamentos além da margem recusados %5 "
                              "na rodada (%6 com a fase final); retornos processados por duas estações ao mesmo "
                              "tempo %7; exportações da mesma seleção ao mesmo tempo %8; contas gravadas de uma "
                              "leitura anterior à exportação de outra estação %9")
                   .arg(repetidos_)
                   .arg(danificadasRecusadas_)
                   .arg(rodada_.canceladas)
                   .arg(rodada_.reutilizadas)
                   .arg(menoresNaRodada_)
                   .arg(casamento.menoresRecusados)
                   .arg(paresSimultaneos_)
                   .arg(paresExportacao_)
                   .arg(contasSobreExportacao_));
      // The payments of the run's returns that only the final phase
      // settled.
      int baixasFinais = 0;
      QSet<int> baixadas;
      for (const QString& l : Linhas(QStringLiteral("SELECT DISTINCT ID_DUPLICATAS_RB FROM RECEBTO WHERE "
                                                    "ID_DUPLICATAS_RB >= %1")
                                         .arg(kPrimeiraDuplicata)))
        baixadas.insert(l.toInt());
      for (const PagamentoBanco& p : banco_->Pagamentos())
        if (p.retorno < retornosDaRodada_ && baixadas.contains(p.id) && !baixadasNaRodada_.contains(p.id))
          ++baixasFinais;
      QStringList instrucoes;
      for (auto it = instrucoesDaRodada_.cbegin(); it != instrucoesDaRodada_.cend(); ++it)
        instrucoes << QStringLiteral("%1 %2 %3")
                          .arg(it.key().left(2),
                               it.key().endsWith(QLatin1Char('R')) ? QStringLiteral("recusadas") : QStringLiteral("concedidas"))
                          .arg(it.value());
      Escrever(QStringLiteral("  trabalho da rodada: instruções respondidas pelo banco e aplicadas na rodada: ") +
               instrucoes.join(QStringLiteral(", ")));
      Medida m;
      m.feito = rodada_;
      m.remessas = remessasDaRodada_;
      m.menoresRecusados = menoresNaRodada_;
      m.instrucoes = instrucoesDaRodada_;
      const QStringList faltas = FaltasDeTrabalho(m, baixasFinais);
      Escrever(QStringLiteral("  trabalho da rodada: %1 s de rodada; pagamentos dos retornos da rodada baixados só na "
                              "fase final %2; recusados por mudança desde a pesquisa: cancelamentos %3, "
                              "reutilizações %4")
                   .arg(segundosDaRodada_)
                   .arg(baixasFinais)
                   .arg(obsoletas_.value(QStringLiteral("cancelar")))
                   .arg(obsoletas_.value(QStringLiteral("reutilizar"))));
      Invariante(QStringLiteral("trabalho mínimo feito"), faltas);
    }
    Invariante(QStringLiteral("nenhuma estação com erro, desfazimento ou mensagem inesperada"), falhasEstacao_);
    Invariante(QStringLiteral("exportação final concluída"), exportacaoFinal_);

    // A receivable in two entry remittances that are both still sent (an
    // instruction names the title its entry sent).
    Invariante(QStringLiteral("duplicata em uma só remessa enviada"),
               Linhas(QStringLiteral("SELECT 'duplicata ' || D.DUPLICATA_RD || ' nas remessas ' || "
                                     "LIST(TRIM(R.REMESSA_RC), ', ') FROM REMESSA_COBRANCA_DUPL D JOIN "
                                     "REMESSA_COBRANCA R ON R.COD_RC = D.REMESSA_COBRANCA_RD WHERE "
                                     "R.SITUACAO_RC = 'E' AND COALESCE(D.SITUACAO_RD, 'E') <> 'U' AND %1 AND "
                                     "COALESCE(R.ACAO_COBRANCA_RC, '') IN ('', '01') "
                                     "GROUP BY D.DUPLICATA_RD HAVING COUNT(*) > 1 ORDER BY D.DUPLICATA_RD")
                          .arg(novas)));

    // Remittance numbers: drawn where they are kept (BB01's bank account,
    // each Bradesco collection account), each once, none skipped, up to the
    // next number.
    QStringList sequencias;
    for (const Conta& c : kContas) {
      if (!c.numeracaoPropria && c.codigo != 1) continue;
      const QString contaBanco = QString::fromLatin1(c.contaBanco);
      const QString onde = c.numeracaoPropria ? QStringLiteral("conta de cobrança %1").arg(c.codigo) : contaBanco;
      const QStringList usadas = Linhas(
          QStringLiteral("SELECT R.SEQUENCIA_RC, LIST(TRIM(R.REMESSA_RC), ', ') FROM REMESSA_COBRANCA R JOIN "
                         "CONTAS_COBRANCA C ON C.COD_CC = R.CONTA_COBRANCA_RC WHERE %1 AND %2 GROUP BY "
                         "R.SEQUENCIA_RC ORDER BY R.SEQUENCIA_RC")
              .arg(c.numeracaoPropria ? QStringLiteral("C.COD_CC = %1").arg(c.codigo)
                                      : QStringLiteral("C.CONTA_CC = '%1'").arg(contaBanco),
                   novas));
      const int proxima =
          (c.numeracaoPropria
               ? Linhas(QStringLiteral("SELECT NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = %1").arg(c.codigo))
               : Linhas(QStringLiteral("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = '%1'").arg(contaBanco)))
              .value(0)
              .toInt();
      QSet<int> vistas;
      for (const QString& u : usadas) {
        const int s = u.section(QLatin1Char('|'), 0, 0).toInt();
        vistas.insert(s);
        if (u.section(QLatin1Char('|'), 1).contains(QLatin1Char(',')))
          sequencias << QStringLiteral("%1: número %2 em mais de uma remessa (%3)")
                            .arg(onde)
                            .arg(s)
                            .arg(u.section(QLatin1Char('|'), 1));
        if (s < 1 || s >= proxima)
          sequencias << QStringLiteral("%1: número %2 fora da faixa 1..%3").arg(onde).arg(s).arg(proxima - 1);
      }
      for (int s = 1; s < proxima; ++s)
        if (!vistas.contains(s)) sequencias << QStringLiteral("%1: número %2 pulado").arg(onde).arg(s);
    }
    Invariante(QStringLiteral("números de remessa únicos e sem falhas onde são guardados"), sequencias);
    // Names collide between the Bradesco accounts; among the remittances
    // still sent of one folder a name is one file.
    Invariante(QStringLiteral("nome de arquivo único entre as remessas enviadas de uma pasta"),
               Linhas(QStringLiteral("SELECT TRIM(C.CONTA_CC) || ': arquivo ' || TRIM(R.REMESSA_RC) || ' em ' || "
                                     "COUNT(*) || ' remessas enviadas' FROM REMESSA_COBRANCA R JOIN CONTAS_COBRANCA C "
                                     "ON C.COD_CC = R.CONTA_COBRANCA_RC WHERE %1 AND R.SITUACAO_RC = 'E' GROUP BY "
                                     "C.CONTA_CC, R.REMESSA_RC HAVING COUNT(*) > 1")
                          .arg(novas)));

    // Files on disk and sent remittances, both ways; a pending file is left
    // only if no export came after it.
    QStringList arquivos, conteudos;
    for (const char* cb : {"BB01", "BRD01"}) {
      const QString contaBanco = QString::fromLatin1(cb);
      QMap<QString, QString> esperados;  // file name -> COD_RC|SEQUENCIA_RC
      for (const QString& n :
           Linhas(QStringLiteral("SELECT TRIM(R.REMESSA_RC), R.COD_RC, R.SEQUENCIA_RC FROM REMESSA_COBRANCA R JOIN "
                                 "CONTAS_COBRANCA C ON C.COD_CC = R.CONTA_COBRANCA_RC WHERE C.CONTA_CC = '%1' AND "
                                 "R.SITUACAO_RC = 'E' AND %2")
                      .arg(contaBanco, novas)))
        esperados.insert(n.section(QLatin1Char('|'), 0, 0).toUpper() + QStringLiteral(".REM"), n.section(QLatin1Char('|'), 1));
      const QDir pasta(Remessas(contaBanco));
      QSet<QString> presentes;
      for (const QString& f : pasta.entryList(QDir::Files, QDir::Name)) {
        presentes.insert(f.toUpper());
        if (!esperados.contains(f.toUpper())) {
          arquivos << QStringLiteral("%1/%2 sem remessa enviada confirmada%3")
                          .arg(contaBanco, f,
                               f.endsWith(QLatin1String(".pendente")) ? QStringLiteral(" (pendente não concluído)")
                                                                       : QString());
          continue;
        }
        // The file holds its remittance: the header's sequence, and exactly
        // the remittance's receivables, each with the remittance's code.
        const int cod = esperados.value(f.toUpper()).section(QLatin1Char('|'), 0, 0).toInt();
        const int seq = esperados.value(f.toUpper()).section(QLatin1Char('|'), 1, 1).toInt();
        QFile arquivo(pasta.filePath(f));
        const ConteudoRemessa c = arquivo.open(QIODevice::ReadOnly) ? LerRemessa(arquivo.readAll()) : ConteudoRemessa{};
        QStringList ids;
        for (const QString& id : Linhas(QStringLiteral("SELECT DUPLICATA_RD FROM REMESSA_COBRANCA_DUPL WHERE "
                                                       "REMESSA_COBRANCA_RD = %1 ORDER BY DUPLICATA_RD")
                                            .arg(cod)))
          ids << id;
        QList<int> noArquivo = c.ids;
        std::sort(noArquivo.begin(), noArquivo.end());
        QStringList lidos;
        for (int id : noArquivo) lidos << QString::number(id);
        QStringList erros;
        if (c.sequencia != seq) erros << QStringLiteral("sequência %1 no cabeçalho, %2 na remessa").arg(c.sequencia).arg(seq);
        if (lidos != ids)
          erros << QStringLiteral("duplicatas %1 no arquivo, %2 na remessa")
                       .arg(lidos.join(QLatin1Char(',')), ids.join(QLatin1Char(',')));
        for (int r : c.remessas)
          if (r != cod) {
            erros << QStringLiteral("título da remessa %1 no arquivo da remessa %2").arg(r).arg(cod);
            break;
          }
        if (!erros.isEmpty())
          conteudos << QStringLiteral("%1/%2: %3").arg(contaBanco, f, erros.join(QStringLiteral("; ")));
      }
      for (auto it = esperados.cbegin(); it != esperados.cend(); ++it)
        if (!presentes.contains(it.key()))
          arquivos << QStringLiteral("remessa enviada %1 (%2, COD_RC %3) sem arquivo")
                          .arg(it.key(), contaBanco, it.value().section(QLatin1Char('|'), 0, 0));
    }
    arquivos.sort();
    Invariante(QStringLiteral("arquivos de remessa = remessas enviadas, sem pendentes"), arquivos);
    Invariante(QStringLiteral("conteúdo do arquivo = sua remessa (sequência e duplicatas)"), conteudos);
    Invariante(QStringLiteral("nosso número único por conta bancária"),
               Linhas(QStringLiteral("SELECT TRIM(CONTABANCO_DP) || ': nosso número ' || TRIM(NUMDUPBANCO_DP) || ' nas "
                                     "duplicatas ' || LIST(ID_DP, ', ') FROM DUPLICATAS WHERE ID_DP >= %1 AND "
                                     "COALESCE(TRIM(NUMDUPBANCO_DP), '') <> '' GROUP BY CONTABANCO_DP, "
                                     "NUMDUPBANCO_DP HAVING COUNT(*) > 1")
                          .arg(kPrimeiraDuplicata)));

    // Settlements: once per receivable, paid exactly when one receipt.
    Invariante(QStringLiteral("duplicata baixada uma só vez"),
               Linhas(QStringLiteral("SELECT 'duplicata ' || ID_DP || ': ' || (SELECT COUNT(*) FROM "
                                     "RETORNO_COBRANCA_DUPL R WHERE R.DUPLICATA_RD = D.ID_DP AND R.LIQUIDADO_RD = "
                                     "'S') || ' liquidações, ' || (SELECT COUNT(*) FROM RECEBTO B WHERE "
                                     "B.ID_DUPLICATAS_RB = D.ID_DP) || ' recebimentos' FROM DUPLICATAS D WHERE "
                                     "(SELECT COUNT(*) FROM RETORNO_COBRANCA_DUPL R WHERE R.DUPLICATA_RD = D.ID_DP "
                                     "AND R.LIQUIDADO_RD = 'S') > 1 OR (SELECT COUNT(*) FROM RECEBTO B WHERE "
                                     "B.ID_DUPLICATAS_RB = D.ID_DP) > 1 ORDER BY ID_DP")));
    Invariante(QStringLiteral("quitada se e somente se um recebimento"),
               Linhas(QStringLiteral("SELECT 'duplicata ' || ID_DP || ': situação ' || STATUS_DP || ', ' || N || ' "
                                     "recebimento(s)' FROM (SELECT ID_DP, STATUS_DP, (SELECT COUNT(*) FROM RECEBTO WHERE "
                                     "ID_DUPLICATAS_RB = ID_DP) N FROM DUPLICATAS WHERE ID_DP >= %1) WHERE (STATUS_DP = "
                                     "'Q' AND N <> 1) OR (STATUS_DP <> 'Q' AND N > 0) ORDER BY ID_DP")
                          .arg(kPrimeiraDuplicata)));
    Ocorrencias();
    LinhasRegistradas();
    CanceladasSemResposta();
    Instrucoes();
    Tarifas();

    // Receipts, settlement batches and ledger rows agree.
    // Receipts, settlement batches and ledger rows agree, each looked at
    // from both sides: a batch whose receipts or ledger rows do not make
    // its total (none at all included), a receipt without its batch, ledger
    // rows of a batch that does not exist.
    const QString somaRecebimentos = QStringLiteral("COALESCE((SELECT SUM(VALORPAGO_RB) FROM RECEBTO WHERE CODBXIN_RB = B.NUM_BX), 0)");
    const QString somaLancamentos = QStringLiteral(
        "COALESCE((SELECT SUM(VALOR_LA) FROM LANCTO WHERE CODBXIN_LA = B.NUM_BX AND CRIADOBXINTEG_LA = 'S'), 0)");
    Invariante(QStringLiteral("lote de baixa = seus recebimentos, recebimento com seu lote"),
               Linhas(QStringLiteral("SELECT 'lote ' || B.NUM_BX || ': total ' || B.TOTREC_BX || ', recebimentos ' || "
                                     "%1 FROM BXINTEG B WHERE B.NUM_BX > %2 AND B.TOTREC_BX <> %1 UNION ALL SELECT "
                                     "'recebimento ' || R.COD_RB || ' (duplicata ' || R.ID_DUPLICATAS_RB || ', ' || "
                                     "R.VALORPAGO_RB || ') sem o seu lote ' || COALESCE(R.CODBXIN_RB, 0) FROM RECEBTO R "
                                     "WHERE R.ID_DUPLICATAS_RB >= %3 AND NOT EXISTS (SELECT 1 FROM BXINTEG B WHERE "
                                     "B.NUM_BX = R.CODBXIN_RB)")
                          .arg(somaRecebimentos)
                          .arg(loteInicial_)
                          .arg(kPrimeiraDuplicata)));
    Invariante(QStringLiteral("lançamentos = lotes de baixa, nos dois sentidos"),
               Linhas(QStringLiteral("SELECT 'lote ' || B.NUM_BX || ': total ' || B.TOTREC_BX || ', lançamentos ' || "
                                     "%1 FROM BXINTEG B WHERE B.NUM_BX > %2 AND B.TOTREC_BX <> %1 UNION ALL SELECT "
                                     "'lançamentos ' || LIST(L.CODLANCTO_LA, ', ') || ' (' || SUM(L.VALOR_LA) || ') do "
                                     "lote ' || COALESCE(L.CODBXIN_LA, 0) || ', que não existe' FROM LANCTO L WHERE "
                                     "L.CRIADOBXINTEG_LA = 'S' AND NOT EXISTS (SELECT 1 FROM BXINTEG B WHERE B.NUM_BX = "
                                     "L.CODBXIN_LA) GROUP BY L.CODBXIN_LA")
                          .arg(somaLancamentos)
                          .arg(loteInicial_)));
    Danificados();
    Auditoria();
    Invariante(QStringLiteral("nenhum texto bruto do banco de dados mostrado"), textosBrutos_);
    Invariante(QStringLiteral("cada passo dentro do seu prazo"), presas_);
    Invariante(QStringLiteral("nenhuma conexão deixada no servidor"), Conexoes());
    Invariante(QStringLiteral("banco de dados íntegro (gfix -v -full)"), Gfix());

    Escrever(quebradas_ == 0 ? QStringLiteral("soak: todas as invariantes valem")
                             : QStringLiteral("soak: %1 invariante(s) quebrada(s)").arg(quebradas_));
    return quebradas_ == 0 ? 0 : 1;
  }

  // The situation of each receivable's row in each remittance of the run:
  // (remittance, receivable) -> SITUACAO_RD.
  QHash<QPair<int, int>, QString> SituacoesNasRemessas() {
    QHash<QPair<int, int>, QString> situacoes;
    for (const QString& l : Linhas(QStringLiteral("SELECT REMESSA_COBRANCA_RD, DUPLICATA_RD, COALESCE(TRIM(SITUACAO_RD), "
                                                  "'') FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD > %1")
                                       .arg(kRemessaFixture))) {
      const QStringList c = l.split(QLatin1Char('|'));
      situacoes.insert(qMakePair(c.at(0).toInt(), c.at(1).toInt()), c.at(2));
    }
    return situacoes;
  }

  // Whether the receivable is still in remittance `cod` as sent (the
  // remittance not cancelled, the receivable not freed from it).
  bool RemessaViva(int id, int cod) {
    return Linhas(QStringLiteral("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL D JOIN REMESSA_COBRANCA R ON R.COD_RC = "
                                 "D.REMESSA_COBRANCA_RD WHERE D.DUPLICATA_RD = %1 AND R.COD_RC = %2 AND "
                                 "R.SITUACAO_RC = 'E' AND COALESCE(D.SITUACAO_RD, 'E') <> 'U'")
                      .arg(id)
                      .arg(cod))
               .value(0) != QLatin1String("0");
  }

  // Whether an instruction of the receivable that the bank granted was
  // undone in the program since (its remittance cancelled, or the
  // receivable freed from it) while the bank's answer waited: the bank
  // holds terms the program no longer does, and a payment by them is left
  // irregular, as one of a cancelled remittance is.
  bool InstrucaoDesfeita(int id) {
    for (const InstrucaoBanco& i : banco_->Instrucoes())
      if (i.id == id && !i.recusada && !RemessaViva(id, i.remessa)) return true;
    return false;
  }

  // The abatements of the receivable's instructions that the program still
  // holds as sent and unanswered ("E", in a live remittance) although the
  // bank answered them: their answer was met after the receivable was
  // settled ("Duplicata quitada"). A settlement processed before that
  // answer takes them as the title's standing terms where the file states
  // no abatement: what the program could know then.
  // The bank's refusal of such an instruction, met once the receivable was
  // settled, is recorded on its row ("R") and named by the processing that
  // met it with what the receipt counts of it; the receipt counts it then.
  qint64 AbatimentoSemResposta(int id, const QHash<QPair<int, int>, QString>& situacoes) {
    qint64 total = 0;
    for (const InstrucaoBanco& i : banco_->Instrucoes()) {
      if (i.id != id || i.tipo != TipoInstrucao::Abatimento || !RemessaViva(id, i.remessa)) continue;
      const QString situacao = situacoes.value(qMakePair(i.remessa, i.id));
      if (situacao == QLatin1String("E") || (situacao == QLatin1String("R") && RecusaDepoisDaBaixa(id, i.remessa)))
        total += i.valor;
    }
    return total;
  }

  // The processing that met the refusal of the receivable's instruction of
  // remittance `cod` after the settlement said the receipt counts it.
  bool RecusaDepoisDaBaixa(int id, int cod) {
    return Linhas(QStringLiteral("SELECT COUNT(*) FROM RETORNO_COBRANCA_IRREG I JOIN REMESSA_COBRANCA R ON R.COD_RC = "
                                 "%2 WHERE I.DUPLICATA_RI = %1 AND I.MOTIVO_RI CONTAINING ('(remessa ' || TRIM(R.REMESSA_RC) "
                                 "|| ') recusada pelo banco depois da baixa')")
                      .arg(id)
                      .arg(cod))
               .value(0) != QLatin1String("0");
  }

  // What the matching of the bank's payments found.
  struct Casamento {
    int menoresRecusados = 0;  // payments far below the debt, left irregular as they must
    int semResposta = 0;       // payments judged before the bank's answer to an instruction was applied
  };

  // Money against the bank's own record. Every payment the bank made is
  // matched to exactly one outcome of its own return (under any of the
  // names it went under) and its own occurrence:
  //   settled: one settlement row of that return for the receivable, one
  //     receipt of what the bank paid, in a batch whose receipts and ledger
  //     rows make its total;
  //   irregular: a row of that return naming the receivable, occurrence 06,
  //     and a reason;
  //   refused: a processing of that return refused whole, naming the
  //     receivable, occurrence 06, and a reason.
  // A payment with no outcome, or settled and also irregular, fails, named.
  // The other way round, every settlement row, receipt and irregular row of
  // a payment must be one of the bank's payments of that return. The sums
  // printed come from the matching: what the bank paid is what was settled,
  // plus what was left irregular or refused, plus what nothing explains
  // (which must be nothing).
  Casamento Dinheiro() {
    const QMap<QString, int> porNome = RetornoPorNome();
    auto retornoDe = [&porNome](const QString& nome) { return porNome.value(nome.toUpper(), -1); };
    auto ehPagamento = [](const QString& ocorrencia) { return ocorrencia.trimmed().toInt() == 6; };
    // The import's reasons for an occurrence an earlier processing of the
    // same return applied: a second look, not an outcome.
    auto repetida = [](const QString& motivo) {
      return motivo.startsWith(QStringLiteral("Duplicata já processada")) ||
             motivo.startsWith(QStringLiteral("Tarifa já processada"));
    };

    struct Liquidacao {
      int retorno;
      QString nome;
    };
    QMap<int, QList<Liquidacao>> liquidacoes;
    for (const QString& l : Linhas(QStringLiteral("SELECT D.DUPLICATA_RD, TRIM(C.NOMEARQ_RC) FROM RETORNO_COBRANCA_DUPL "
                                                  "D JOIN RETORNO_COBRANCA C ON C.COD_RC = D.RETORNO_RD WHERE "
                                                  "D.LIQUIDADO_RD = 'S' AND D.DUPLICATA_RD >= %1")
                                       .arg(kPrimeiraDuplicata))) {
      const QString nome = l.section(QLatin1Char('|'), 1);
      liquidacoes[l.section(QLatin1Char('|'), 0, 0).toInt()] << Liquidacao{retornoDe(nome), nome};
    }
    struct Irregular {
      int retorno;
      QString nome, ocorrencia, motivo;
      int processamento;  // COD_RC of the processing that recorded it
    };
    QMap<int, QList<Irregular>> irregulares;
    for (const QString& l : Linhas(QStringLiteral("SELECT I.DUPLICATA_RI, TRIM(C.NOMEARQ_RC), TRIM(I.OCORRENCIA_RI), "
                                                  "C.COD_RC, COALESCE(TRIM(I.MOTIVO_RI), '') FROM "
                                                  "RETORNO_COBRANCA_IRREG I JOIN RETORNO_COBRANCA C ON C.COD_RC = "
                                                  "I.RETORNO_RI WHERE I.DUPLICATA_RI >= %1")
                                       .arg(kPrimeiraDuplicata))) {
      const QStringList c = l.split(QLatin1Char('|'));
      const QString motivo = c.mid(4).join(QLatin1Char('|'));
      if (repetida(motivo)) continue;
      irregulares[c.at(0).toInt()] << Irregular{retornoDe(c.at(1)), c.at(1), c.at(2), motivo, c.at(3).toInt()};
    }
    // The first processing that applied each bank return's line of a
    // receivable: (bank return, receivable) -> COD_RC.
    QHash<QPair<int, int>, int> aplicadaEm;
    for (const QString& l : Linhas(QStringLiteral("SELECT D.DUPLICATA_RD, TRIM(C.NOMEARQ_RC), MIN(C.COD_RC) FROM "
                                                  "RETORNO_COBRANCA_DUPL D JOIN RETORNO_COBRANCA C ON C.COD_RC = "
                                                  "D.RETORNO_RD WHERE D.DUPLICATA_RD >= %1 GROUP BY 1, 2")
                                       .arg(kPrimeiraDuplicata))) {
      const QStringList c = l.split(QLatin1Char('|'));
      const QPair<int, int> k(retornoDe(c.at(1)), c.at(0).toInt());
      const int cod = c.at(2).toInt();
      if (!aplicadaEm.contains(k) || cod < aplicadaEm.value(k)) aplicadaEm.insert(k, cod);
    }
    // A payment judged by terms the bank had already changed in its answer
    // to a discount or abatement instruction of the receivable, that answer
    // not yet applied by then (processed later, or never): what the program
    // could know was the instruction as sent. `processamento`: the COD_RC of
    // the processing that judged it, 0 for one refused whole (no row).
    auto termosSemResposta = [&](int id, int processamento) {
      for (const InstrucaoBanco& i : banco_->Instrucoes()) {
        if (i.id != id || i.tipo == TipoInstrucao::Vencimento) continue;
        const auto a = aplicadaEm.constFind(qMakePair(i.retorno, id));
        if (processamento == 0 || a == aplicadaEm.cend() || a.value() > processamento) return true;
      }
      return false;
    };
    // A receipt: what was paid, and the charges (interest and expenses),
    // discount and abatement booked with it, in cents.
    struct Recebimento {
      int cod;
      qint64 valor;
      int lote;
      qint64 encargos, desconto, abatimento;
    };
    QMap<int, QList<Recebimento>> recebimentos;
    for (const QString& l : Linhas(QStringLiteral("SELECT ID_DUPLICATAS_RB, COD_RB, CAST(VALORPAGO_RB * 100 AS "
                                                  "BIGINT), COALESCE(CODBXIN_RB, 0), CAST((COALESCE(JUROS_RB, 0) + "
                                                  "COALESCE(DESPESA_RB, 0)) * 100 AS BIGINT), "
                                                  "CAST(COALESCE(DESCONTO_RB, 0) * 100 AS BIGINT), "
                                                  "CAST(COALESCE(ABATIMENTO_RB, 0) * 100 AS BIGINT) FROM RECEBTO "
                                                  "WHERE ID_DUPLICATAS_RB >= %1")
                                       .arg(kPrimeiraDuplicata))) {
      const QStringList c = l.split(QLatin1Char('|'));
      recebimentos[c.at(0).toInt()] << Recebimento{c.at(1).toInt(),      c.at(2).toLongLong(), c.at(3).toInt(),
                                                   c.at(4).toLongLong(), c.at(5).toLongLong(), c.at(6).toLongLong()};
    }
    // Batches whose receipts and ledger rows both make their total.
    QSet<int> lotesInteiros;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT B.NUM_BX FROM BXINTEG B WHERE B.NUM_BX > %1 AND B.TOTREC_BX = COALESCE((SELECT "
             "SUM(VALORPAGO_RB) FROM RECEBTO WHERE CODBXIN_RB = B.NUM_BX), 0) AND B.TOTREC_BX = COALESCE((SELECT "
             "SUM(VALOR_LA) FROM LANCTO WHERE CODBXIN_LA = B.NUM_BX AND CRIADOBXINTEG_LA = 'S'), 0) AND EXISTS "
             "(SELECT 1 FROM LANCTO WHERE CODBXIN_LA = B.NUM_BX AND CRIADOBXINTEG_LA = 'S')")
                                       .arg(loteInicial_)))
      lotesInteiros.insert(l.toInt());
    QMap<int, qint64> totalPago;
    QMap<int, QString> documentos;  // receivable -> "NUM/ORD", as the messages name it
    for (const QString& l : Linhas(QStringLiteral("SELECT ID_DP, TRIM(NUM_DP) || '/' || TRIM(ORD_DP), "
                                                  "CAST(COALESCE(TOTALPAGO_DP, 0) * 100 AS BIGINT) FROM DUPLICATAS "
                                                  "WHERE ID_DP >= %1")
                                       .arg(kPrimeiraDuplicata))) {
      const QStringList c = l.split(QLatin1Char('|'));
      documentos[c.at(0).toInt()] = c.at(1);
      totalPago[c.at(0).toInt()] = c.at(2).toLongLong();
    }

    const QHash<QPair<int, int>, QString> situacoes = SituacoesNasRemessas();

    Casamento r;
    QStringList falhas, semDesfecho;
    qint64 pagoBanco = 0, baixado = 0, irregular = 0, recusado = 0, semExplicacao = 0;
    QSet<int> baixados;  // receivables whose payment was settled
    QMap<QString, int> baixadosPorCaso;
    for (const PagamentoBanco& p : banco_->Pagamentos()) {
      pagoBanco += p.pago;
      const QString caso = QStringLiteral("duplicata %1 (remessa %2, retorno %3), paga %4 de %5 (%6)")
                               .arg(p.id)
                               .arg(p.remessa)
                               .arg(banco_->Retornos().at(p.retorno).nomes.value(0))
                               .arg(Num(p.pago), Num(p.valor), NomeCaso(p.caso));
      QStringList nomesLiq;
      for (const Liquidacao& q : liquidacoes.value(p.id))
        if (q.retorno == p.retorno) nomesLiq << q.nome;
      QStringList motivos;
      // A row an earlier processing of the return left, marked as settled
      // by the later one that settled the payment: that settlement is its
      // outcome. Marked without a settlement, it says what did not happen.
      bool marcadaBaixada = false;
      for (const Irregular& i : irregulares.value(p.id)) {
        if (i.retorno != p.retorno || !ehPagamento(i.ocorrencia) || i.motivo.isEmpty()) continue;
        if (i.motivo.startsWith(kBaixadaDepois)) {
          marcadaBaixada = true;
          continue;
        }
        motivos << QStringLiteral("%1 em %2").arg(i.motivo, i.nome);
      }
      if (marcadaBaixada && nomesLiq.isEmpty()) {
        falhas << caso + QStringLiteral(": uma linha irregular diz que um processamento posterior a baixou, e "
                                        "nenhum a baixou");
        semExplicacao += p.pago;
        continue;
      }
      const bool naLinha = !motivos.isEmpty();
      // The refusals of this return that name the receivable's payment.
      const QRegularExpression item(
          QStringLiteral("Duplicata %1 \\(filial \\d+\\), ocorrência 0?6: (.+?)(?= - Duplicata | - Nosso número |$)")
              .arg(QRegularExpression::escape(documentos.value(p.id))));
      for (const QString& recusa : recusasRetorno_.value(p.retorno)) {
        // A refusal lists the occurrences an earlier processing applied
        // too: a second look, not an outcome.
        const QRegularExpressionMatch m = item.match(recusa);
        if (m.hasMatch() && !m.captured(1).trimmed().isEmpty() && !repetida(m.captured(1).trimmed()))
          motivos << QStringLiteral("%1 (retorno recusado)").arg(m.captured(1).trimmed());
      }
      const QString motivo = motivos.join(QStringLiteral("; "));

      // A processing refused whole writes nothing: when a later processing
      // of the same return settled the payment (the bank's answer to an
      // instruction, applied in between, changed the terms it is judged
      // by), the settlement is its outcome, checked as any other.
      if (!nomesLiq.isEmpty() && !naLinha) motivos.clear();
      if (!nomesLiq.isEmpty() && !motivos.isEmpty()) {
        falhas << caso + QStringLiteral(": baixada por %1 e também irregular: %2").arg(nomesLiq.join(QStringLiteral(", ")), motivo);
        semExplicacao += p.pago;
        continue;
      }
      if (!nomesLiq.isEmpty()) {
        // Settled: once, with what the bank paid, in a whole batch.
        QStringList erros;
        if (nomesLiq.size() > 1) erros << QStringLiteral("liquidada %1 vezes (%2)").arg(nomesLiq.size()).arg(nomesLiq.join(QStringLiteral(", ")));
        const QList<Recebimento> rec = recebimentos.value(p.id);
        const qint64 semResposta = AbatimentoSemResposta(p.id, situacoes);
        if (rec.size() != 1) erros << QStringLiteral("%1 recebimentos").arg(rec.size());
        for (const Recebimento& b : rec) {
          if (b.valor != p.pago) erros << QStringLiteral("recebimento %1 de %2").arg(b.cod).arg(Num(b.valor));
          // The charges, discount and abatement booked are those the bank
          // answered: each once, none added nor dropped.
          if (b.encargos != p.juros)
            erros << QStringLiteral("recebimento %1 com encargos de %2, o banco cobrou %3")
                         .arg(b.cod)
                         .arg(Num(b.encargos), Num(p.juros));
          if (b.desconto != p.desconto)
            erros << QStringLiteral("recebimento %1 com desconto de %2, o banco concedeu %3")
                         .arg(b.cod)
                         .arg(Num(b.desconto), Num(p.desconto));
          if (b.abatimento != p.abatimento && b.abatimento != p.abatimento + semResposta)
            erros << QStringLiteral("recebimento %1 com abatimento de %2, o banco concedeu %3")
                         .arg(b.cod)
                         .arg(Num(b.abatimento), Num(p.abatimento));
          if (!lotesInteiros.contains(b.lote))
            erros << QStringLiteral("recebimento %1 no lote %2, que não existe ou cujos recebimentos ou lançamentos "
                                    "não fazem o seu total")
                         .arg(b.cod)
                         .arg(b.lote);
        }
        if (totalPago.value(p.id) != p.pago) erros << QStringLiteral("total pago %1").arg(Num(totalPago.value(p.id)));
        // Nothing applied later (an entry confirmation, say) takes the
        // settlement back from the remittance's row.
        const QString situacao = situacoes.value(qMakePair(p.remessa, p.id));
        if (situacao != QLatin1String("Q"))
          erros << QStringLiteral("na remessa com situação \"%1\", não \"Q\"").arg(situacao);
        // Far below the debt, but within the margin of the debt less an
        // abatement sent and unanswered when it was settled.
        const bool dentroDoSemResposta = p.caso == CasoPagamento::MenorAlemDaMargem && semResposta > 0 &&
                                         std::all_of(rec.cbegin(), rec.cend(), [&](const Recebimento& b) {
                                           return b.abatimento == p.abatimento + semResposta;
                                         });
        if (Recusado(p.caso) && !dentroDoSemResposta)
          erros << QStringLiteral("esperado irregular \"%1\"").arg(MotivoEsperado(p.caso));
        if (dentroDoSemResposta) ++baixadosPorCaso[QStringLiteral("abaixo da margem com abatimento sem resposta")];
        if (!erros.isEmpty()) {
          falhas << caso + QStringLiteral(": baixada; ") + erros.join(QStringLiteral("; "));
          semExplicacao += p.pago;
        } else {
          baixado += p.pago;
          baixados.insert(p.id);
          ++baixadosPorCaso[NomeCaso(p.caso)];
        }
        continue;
      }
      if (motivos.isEmpty()) {
        semDesfecho << caso + QStringLiteral(": nem baixada, nem irregular, nem recusada pelo seu retorno (%1 "
                                             "recebimento(s), irregularidades de outros retornos: %2)")
                                  .arg(recebimentos.value(p.id).size())
                                  .arg(irregulares.value(p.id).size());
        semExplicacao += p.pago;
        continue;
      }
      // Left irregular, with its reason: a payment the program must refuse
      // (far below the debt, or with a discount the receivable never
      // registered) says why; any other payment only once its remittance
      // was undone (cancelled, or the receivable freed for reuse).
      const bool esperado = Recusado(p.caso) && motivo.contains(MotivoEsperado(p.caso));
      // Beyond the terms the program held, the bank's answer that changed
      // them not yet applied: left irregular (or refused), nothing booked;
      // the clerk processes it again once the answer is in.
      bool semResposta = motivo.contains(QStringLiteral("maior que o registrado"));
      if (semResposta) {
        int processamento = 0;
        for (const Irregular& i : irregulares.value(p.id))
          if (i.retorno == p.retorno && ehPagamento(i.ocorrencia) &&
              (processamento == 0 || i.processamento < processamento))
            processamento = i.processamento;
        semResposta = termosSemResposta(p.id, processamento);
      }
      if (semResposta && !Recusado(p.caso)) {
        pagamentosSemResposta_.insert(p.id);
        ++r.semResposta;
        (naLinha ? irregular : recusado) += p.pago;
        continue;
      }
      const bool viva = RemessaViva(p.id, p.remessa) && !InstrucaoDesfeita(p.id);
      if (viva && !Recusado(p.caso)) {
        falhas << caso + QStringLiteral(": remessa ainda enviada e duplicata não baixada: %1").arg(motivo);
        semExplicacao += p.pago;
        continue;
      }
      if (viva && !esperado) {
        falhas << caso + QStringLiteral(": não baixada, sem a irregularidade \"%1\": %2").arg(MotivoEsperado(p.caso), motivo);
        semExplicacao += p.pago;
        continue;
      }
      if (p.caso == CasoPagamento::MenorAlemDaMargem && esperado) ++r.menoresRecusados;
      (naLinha ? irregular : recusado) += p.pago;
    }
    falhas = semDesfecho + falhas;

    // The other way round: each settlement row, receipt and irregular row
    // of a payment belongs to a payment of its own return.
    for (auto it = liquidacoes.cbegin(); it != liquidacoes.cend(); ++it)
      for (const Liquidacao& q : it.value()) {
        const auto p = banco_->Pagamentos().constFind(it.key());
        if (p == banco_->Pagamentos().cend() || p->retorno != q.retorno)
          falhas << QStringLiteral("duplicata %1: liquidada pelo retorno %2, que não a pagou").arg(it.key()).arg(q.nome);
      }
    for (auto it = recebimentos.cbegin(); it != recebimentos.cend(); ++it)
      if (!baixados.contains(it.key()) && !banco_->Pagamentos().contains(it.key()))
        for (const Recebimento& b : it.value())
          falhas << QStringLiteral("duplicata %1: recebimento %2 de %3 sem pagamento do banco")
                        .arg(it.key())
                        .arg(b.cod)
                        .arg(Num(b.valor));
    for (auto it = irregulares.cbegin(); it != irregulares.cend(); ++it)
      for (const Irregular& i : it.value()) {
        if (!ehPagamento(i.ocorrencia)) continue;
        const auto p = banco_->Pagamentos().constFind(it.key());
        if (p == banco_->Pagamentos().cend() || p->retorno != i.retorno)
          falhas << QStringLiteral("duplicata %1: irregularidade de pagamento no retorno %2, que não a pagou: %3")
                        .arg(it.key())
                        .arg(i.nome, i.motivo);
      }

    Escrever(QStringLiteral("  dinheiro: banco pagou %1 = baixado %2 + irregular %3 + em retorno recusado %4 + sem "
                            "explicação %5 (%6 pagamentos, %7 sem desfecho)")
                 .arg(Num(pagoBanco), Num(baixado), Num(irregular), Num(recusado), Num(semExplicacao))
                 .arg(banco_->Pagamentos().size())
                 .arg(semDesfecho.size()));
    QStringList casos;
    for (auto it = baixadosPorCaso.cbegin(); it != baixadosPorCaso.cend(); ++it)
      casos << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    Escrever(QStringLiteral("  pagamentos baixados por caso: ") + casos.join(QStringLiteral(", ")) +
             QStringLiteral("; deixados irregulares à espera da resposta de uma instrução: %1").arg(r.semResposta));
    Invariante(QStringLiteral("cada pagamento do banco com um só desfecho do seu retorno, nos dois sentidos"), falhas);
    return r;
  }

  // The bank's return of each name a copy went under.
  QMap<QString, int> RetornoPorNome() const {
    QMap<QString, int> r;
    for (int i = 0; i < banco_->Retornos().size(); ++i)
      for (const QString& n : banco_->Retornos().at(i).nomes) r[n.toUpper()] = i;
    return r;
  }

  // Each line of a return the bank sent is applied at most once, whatever
  // the names the return came under and the stations that processed it.
  void Ocorrencias() {
    const QMap<QString, int> porNome = RetornoPorNome();
    QMap<QPair<int, int>, QStringList> aplicadas;  // (bank return, receivable) -> file names
    for (const QString& l : Linhas(QStringLiteral("SELECT D.DUPLICATA_RD, TRIM(C.NOMEARQ_RC) FROM RETORNO_COBRANCA_DUPL D "
                                                  "JOIN RETORNO_COBRANCA C ON C.COD_RC = D.RETORNO_RD WHERE "
                                                  "D.DUPLICATA_RD >= %1")
                                       .arg(kPrimeiraDuplicata))) {
      const QString nome = l.section(QLatin1Char('|'), 1);
      if (!porNome.contains(nome.toUpper())) continue;  // a damaged copy's, checked apart
      aplicadas[qMakePair(porNome.value(nome.toUpper()), l.section(QLatin1Char('|'), 0, 0).toInt())] << nome;
    }
    QStringList falhas;
    for (auto it = aplicadas.cbegin(); it != aplicadas.cend(); ++it)
      if (it.value().size() > 1)
        falhas << QStringLiteral("duplicata %1: a mesma ocorrência do retorno %2 aplicada %3 vezes (%4)")
                      .arg(it.key().second)
                      .arg(banco_->Retornos().at(it.key().first).nomes.value(0))
                      .arg(it.value().size())
                      .arg(it.value().join(QStringLiteral(", ")));
    Invariante(QStringLiteral("cada ocorrência do banco aplicada uma só vez"), falhas);
  }

  // A processing that committed leaves a row for every line of its file:
  // the occurrence applied, or irregular with its reason (an occurrence an
  // earlier processing applied included). Those that told of lines left
  // out, or could not tell, are not held to it.
  void LinhasRegistradas() {
    const QMap<QString, int> porNome = RetornoPorNome();
    QMap<QString, QSet<int>> registradas;  // file name -> receivables with a row
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT D.DUPLICATA_RD, UPPER(TRIM(C.NOMEARQ_RC)) FROM RETORNO_COBRANCA_DUPL D JOIN RETORNO_COBRANCA C "
             "ON C.COD_RC = D.RETORNO_RD WHERE C.COD_RC > %1 UNION ALL SELECT I.DUPLICATA_RI, "
             "UPPER(TRIM(C.NOMEARQ_RC)) FROM RETORNO_COBRANCA_IRREG I JOIN RETORNO_COBRANCA C ON C.COD_RC = "
             "I.RETORNO_RI WHERE C.COD_RC > %1")
                                       .arg(retornoInicial_)))
      registradas[l.section(QLatin1Char('|'), 1)].insert(l.section(QLatin1Char('|'), 0, 0).toInt());
    QStringList falhas;
    for (const QString& nome : Linhas(QStringLiteral("SELECT DISTINCT UPPER(TRIM(NOMEARQ_RC)) FROM RETORNO_COBRANCA "
                                                     "WHERE COD_RC > %1 ORDER BY 1")
                                          .arg(retornoInicial_))) {
      if (!porNome.contains(nome) || processamentosParciais_.contains(nome)) continue;
      for (int id : banco_->Retornos().at(porNome.value(nome)).ids)
        if (!registradas.value(nome).contains(id))
          falhas << QStringLiteral("retorno %1: a linha da duplicata %2 nem aplicada nem registrada como irregular")
                        .arg(nome)
                        .arg(id);
    }
    Invariante(QStringLiteral("cada linha de um retorno processado aplicada ou irregular"), falhas);
  }

  // A remittance the bank answered (an occurrence of its return applied)
  // is never cancelled: its receivables leave it only by the bank's returns
  // or instructions. An occurrence applied after the cancel would have been
  // irregular, so any applied occurrence of a cancelled remittance's return
  // is a cancel that came after it.
  void CanceladasSemResposta() {
    const QMap<QString, int> porNome = RetornoPorNome();
    QSet<int> canceladas;
    for (const QString& l : Linhas(QStringLiteral("SELECT COD_RC FROM REMESSA_COBRANCA WHERE SITUACAO_RC = 'C' AND "
                                                  "COD_RC > %1")
                                       .arg(kRemessaFixture)))
      canceladas.insert(l.toInt());
    QStringList falhas;
    for (const QString& l : Linhas(QStringLiteral("SELECT D.DUPLICATA_RD, TRIM(C.NOMEARQ_RC) FROM RETORNO_COBRANCA_DUPL D "
                                                  "JOIN RETORNO_COBRANCA C ON C.COD_RC = D.RETORNO_RD WHERE "
                                                  "D.DUPLICATA_RD >= %1 ORDER BY D.DUPLICATA_RD")
                                       .arg(kPrimeiraDuplicata))) {
      const QString nome = l.section(QLatin1Char('|'), 1);
      if (!porNome.contains(nome.toUpper())) continue;
      const RetornoBanco& r = banco_->Retornos().at(porNome.value(nome.toUpper()));
      if (canceladas.contains(r.remessa))
        falhas << QStringLiteral("duplicata %1: remessa %2 cancelada, e o seu retorno %3 aplicado a ela")
                      .arg(l.section(QLatin1Char('|'), 0, 0))
                      .arg(r.remessa)
                      .arg(nome);
    }
    Invariante(QStringLiteral("remessa cancelada sem resposta do banco aplicada"), falhas);
  }

  // Each instruction as the bank answered it, once its answer was applied
  // (its row in the instruction's remittance answered, "P", or refused,
  // "R"; an instruction cancelled or freed since, or whose answer went
  // irregular, is not the bank's word against the program's): a refused
  // one is marked refused and a granted one is not. And each receivable
  // whose abatement instructions were all so answered holds the abatement
  // the bank holds: the one its entry registered plus those it granted,
  // none it refused (while it is open).
  void Instrucoes() {
    QHash<QPair<int, int>, QString> situacoes;  // (remittance, receivable) -> situation of its row
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT D.REMESSA_COBRANCA_RD, D.DUPLICATA_RD, CASE WHEN R.SITUACAO_RC = 'C' THEN 'C' ELSE "
             "COALESCE(TRIM(D.SITUACAO_RD), '') END FROM REMESSA_COBRANCA_DUPL D JOIN REMESSA_COBRANCA R ON "
             "R.COD_RC = D.REMESSA_COBRANCA_RD WHERE R.COD_RC > %1")
                                       .arg(kRemessaFixture))) {
      const QStringList c = l.split(QLatin1Char('|'));
      situacoes.insert(qMakePair(c.at(0).toInt(), c.at(1).toInt()), c.at(2));
    }
    // Receivables whose rows left a remittance (freed, or the remittance
    // cancelled): the bank's record and the program's part there.
    QSet<int> desfeitas;
    for (auto it = situacoes.cbegin(); it != situacoes.cend(); ++it)
      if (it.value() == QLatin1String("U") || it.value() == QLatin1String("C")) desfeitas.insert(it.key().second);
    // A settlement closes the receivable's abatement into its totals: the
    // open ones hold it (a settled one's receipt is matched with the
    // bank's payment).
    QMap<int, qint64> abatimentos;
    for (const QString& l : Linhas(QStringLiteral("SELECT ID_DP, CAST(COALESCE(ABATIMENTO_DP, 0) * 100 AS BIGINT) FROM "
                                                  "DUPLICATAS WHERE ID_DP >= %1 AND STATUS_DP = 'A'")
                                       .arg(kPrimeiraDuplicata)))
      abatimentos[l.section(QLatin1Char('|'), 0, 0).toInt()] = l.section(QLatin1Char('|'), 1, 1).toLongLong();
    con_.commit();
    QStringList falhas;
    QMap<QString, int> contagem;
    QSet<int> abatimentoConferivel, abatimentoPendente;
    for (const InstrucaoBanco& i : banco_->Instrucoes()) {
      const QString situacao = situacoes.value(qMakePair(i.remessa, i.id));
      const bool aplicada = situacao == QLatin1String("P") || situacao == QLatin1String("R");
      if (i.tipo == TipoInstrucao::Abatimento) (aplicada ? abatimentoConferivel : abatimentoPendente).insert(i.id);
      if (!aplicada) {
        ++contagem[QStringLiteral("não aplicadas")];
        continue;
      }
      ++contagem[NomeInstrucao(i.tipo) + (i.recusada ? QStringLiteral(" recusadas") : QStringLiteral(" concedidas"))];
      const QString caso = QStringLiteral("duplicata %1: instrução de %2 (remessa %3, retorno %4%5)")
                               .arg(i.id)
                               .arg(NomeInstrucao(i.tipo))
                               .arg(i.remessa)
                               .arg(banco_->Retornos().at(i.retorno).nomes.value(0))
                               .arg(i.valor > 0 ? QStringLiteral(", ") + Num(i.valor) : QString());
      if (i.recusada && situacao != QLatin1String("R"))
        falhas << caso + QStringLiteral(" recusada pelo banco e tida como concedida (situação \"%1\")").arg(situacao);
      if (!i.recusada && situacao == QLatin1String("R"))
        falhas << caso + QStringLiteral(" concedida pelo banco e tida como recusada");
    }
    for (int id : abatimentoConferivel) {
      if (abatimentoPendente.contains(id) || desfeitas.contains(id) || !abatimentos.contains(id)) continue;
      if (abatimentos.value(id) != banco_->AbatimentoRegistrado(id))
        falhas << QStringLiteral("duplicata %1: abatimento de %2, o banco tem %3 (o da entrada mais os que concedeu)")
                      .arg(id)
                      .arg(Num(abatimentos.value(id)), Num(banco_->AbatimentoRegistrado(id)));
    }
    QStringList resumo;
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it) resumo << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    Escrever(QStringLiteral("  instruções respondidas pelo banco: ") + resumo.join(QStringLiteral(", ")));
    Invariante(QStringLiteral("cada instrução como o banco a respondeu"), falhas);
  }

  // Fees against the bank's charges, keyed as the program keys its fee
  // rows (receivable, bank, occurrence, date: a receivable sent by one bank
  // and then by the other on the same day is charged by each): each charge
  // is posted once with its value, and one whose title is still in its
  // remittance (and is not an underpayment the program must refuse) is
  // posted.
  void Tarifas() {
    const QHash<QPair<int, int>, QString> situacoes = SituacoesNasRemessas();
    struct Cobrada {
      qint64 valor = 0;
      bool obrigatoria = false, permitida = false;
    };
    QHash<int, QString> bancoDaRemessa;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT R.COD_RC, TRIM(C.BANCO_CO) FROM REMESSA_COBRANCA R JOIN CONTAS_COBRANCA CC ON CC.COD_CC = "
             "R.CONTA_COBRANCA_RC JOIN CONTA C ON C.COD_CO = CC.CONTA_CC")))
      bancoDaRemessa.insert(l.section(QLatin1Char('|'), 0, 0).toInt(), l.section(QLatin1Char('|'), 1, 1));
    QMap<QString, Cobrada> cobradas;
    auto chave = [](int id, const QString& banco, const QString& codigo, const QDate& data) {
      return QStringLiteral("%1 %2 %3 %4")
          .arg(id)
          .arg(banco, codigo.trimmed(), data.toString(QStringLiteral("dd/MM/yyyy")));
    };
    for (const TarifaBanco& t : banco_->Tarifas()) {
      Cobrada& c = cobradas[chave(t.id, bancoDaRemessa.value(t.remessa), QString::fromLatin1(t.codigo), t.data)];
      c.valor = t.valor;
      const bool recusada = t.codigo == "06" && Recusado(banco_->Pagamentos().value(t.id).caso);
      const bool viva = RemessaViva(t.id, t.remessa) && !InstrucaoDesfeita(t.id);
      // A payment left irregular while the bank's answer to an instruction
      // waited (Dinheiro) posts no fee until it is processed again.
      const bool semResposta = t.codigo == "06" && pagamentosSemResposta_.contains(t.id);
      c.obrigatoria = c.obrigatoria || (viva && !recusada && !semResposta);
      // A payment settled within the margin of an abatement sent and
      // unanswered then (AbatimentoSemResposta) posts its fee.
      c.permitida = c.permitida || !recusada || !viva || AbatimentoSemResposta(t.id, situacoes) > 0;
    }
    QStringList falhas;
    QSet<QString> lancadas;
    for (const QString& l : Linhas(QStringLiteral("SELECT ID_DUPLICATAS_TA, TRIM(BANCO_TA), TRIM(CODIGO_TA), "
                                                  "CAST(DATA_TA AS DATE), COUNT(*), CAST(SUM(VALOR_TA) * 100 AS BIGINT), "
                                                  "LIST(TRIM(NOMEARQ_TA), ', ') FROM TARIFAS_DUPLIC WHERE "
                                                  "ID_DUPLICATAS_TA >= %1 GROUP BY 1, 2, 3, 4")
                                       .arg(kPrimeiraDuplicata))) {
      const QStringList c = l.split(QLatin1Char('|'));
      const QString k = chave(c.at(0).toInt(), c.at(1), c.at(2), QDate::fromString(c.at(3), Qt::ISODate));
      lancadas.insert(k);
      const int n = c.at(4).toInt();
      const qint64 valor = c.at(5).toLongLong();
      if (!cobradas.contains(k))
        falhas << QStringLiteral("tarifa %1 lançada (%2, de %3) sem cobrança do banco").arg(k, Num(valor), c.at(6));
      else if (n > 1)
        falhas << QStringLiteral("tarifa %1 lançada %2 vezes (%3, de %4); o banco cobrou %5 uma vez")
                      .arg(k)
                      .arg(n)
                      .arg(Num(valor), c.at(6), Num(cobradas.value(k).valor));
      else if (valor != cobradas.value(k).valor)
        falhas << QStringLiteral("tarifa %1 lançada com %2; o banco cobrou %3").arg(k, Num(valor), Num(cobradas.value(k).valor));
      else if (!cobradas.value(k).permitida)
        falhas << QStringLiteral("tarifa %1 lançada para um pagamento a menor além da margem").arg(k);
    }
    for (auto it = cobradas.cbegin(); it != cobradas.cend(); ++it)
      if (it->obrigatoria && !lancadas.contains(it.key()))
        falhas << QStringLiteral("tarifa %1 (%2) cobrada pelo banco e nunca lançada").arg(it.key(), Num(it->valor));
    Invariante(QStringLiteral("tarifas lançadas = tarifas cobradas"), falhas);
  }

  // A damaged copy is refused writing nothing: no return row, fee or
  // irregular row carries its name.
  void Danificados() {
    QStringList falhas;
    for (const ArquivoRetorno& d : danificados_) {
      const QString nome = QFileInfo(d.caminho).fileName().section(QLatin1Char('.'), 0, 0);
      const QString escrito =
          Linhas(QStringLiteral("SELECT (SELECT COUNT(*) FROM RETORNO_COBRANCA WHERE NOMEARQ_RC = '%1'), (SELECT "
                                "COUNT(*) FROM TARIFAS_DUPLIC WHERE NOMEARQ_TA = '%1') FROM RDB$DATABASE")
                     .arg(nome))
              .value(0);
      if (escrito != QLatin1String("0|0"))
        falhas << QStringLiteral("%1 (%2) aceito: retornos|tarifas gravados %3").arg(nome, d.dano, escrito);
    }
    Invariante(QStringLiteral("cópia danificada recusada sem gravar nada"), falhas);
  }

  // Every station has left the server (a killed one's attachment goes once
  // the server sees its socket closed).
  QStringList Conexoes() {
    QStringList r;
    for (int i = 0; i < 100; ++i) {
      r = Linhas(QStringLiteral("SELECT 'conexão ' || MON$ATTACHMENT_ID || ' de ' || COALESCE(TRIM(MON$REMOTE_PROCESS), "
                                "'?') || ' (pid ' || COALESCE(MON$REMOTE_PID, 0) || ')' FROM MON$ATTACHMENTS WHERE "
                                "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
      con_.commit();
      if (r.isEmpty()) break;
      QThread::msleep(200);
    }
    return r;
  }

  // The change log of the receivables (AUDITORIA, written through GRAVALOG)
  // against what the program did to them: each settlement logs the status
  // "Q" and both of its dates once; each export logs the remittance name and
  // the bank account of every receivable it sent; the newest remittance name
  // logged is the one the receivable holds (a freed receivable logs the
  // empty name).
  void Auditoria() {
    struct Log {
      QStringList remessas, contas;  // REMESSA_DP and CONTABANCO_DP written, oldest first
      int quitada = 0, quitacao = 0, baixa = 0;  // STATUS_DP "Q", DTQUITACAO_DP, DTBAIXA_DP
    };
    QMap<int, Log> logs;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT CHAVE_AU, CAMPO_AU, COALESCE(VRATU_AU, '') FROM AUDITORIA WHERE ARQ_AU = 'DUPLICATAS' AND "
             "CAMPO_AU IN ('REMESSA_DP', 'CONTABANCO_DP', 'STATUS_DP', 'DTQUITACAO_DP', 'DTBAIXA_DP') ORDER BY "
             "ID_AU"))) {
      bool ok = false;
      const int id = l.section(QLatin1Char('|'), 0, 0).toInt(&ok);
      if (!ok || id < kPrimeiraDuplicata) continue;
      const QString campo = l.section(QLatin1Char('|'), 1, 1);
      const QString valor = l.section(QLatin1Char('|'), 2);
      Log& g = logs[id];
      if (campo == QLatin1String("REMESSA_DP")) g.remessas << valor;
      else if (campo == QLatin1String("CONTABANCO_DP")) g.contas << valor;
      else if (campo == QLatin1String("STATUS_DP")) g.quitada += valor == QLatin1String("Q");
      else if (campo == QLatin1String("DTQUITACAO_DP")) ++g.quitacao;
      else ++g.baixa;
    }

    QStringList baixas;
    QMap<int, int> recebimentos;
    for (const QString& l : Linhas(QStringLiteral("SELECT ID_DUPLICATAS_RB, COUNT(*) FROM RECEBTO WHERE "
                                                  "ID_DUPLICATAS_RB >= %1 GROUP BY ID_DUPLICATAS_RB")
                                       .arg(kPrimeiraDuplicata)))
      recebimentos[l.section(QLatin1Char('|'), 0, 0).toInt()] = l.section(QLatin1Char('|'), 1, 1).toInt();
    QSet<int> ids(recebimentos.keyBegin(), recebimentos.keyEnd());
    for (auto it = logs.cbegin(); it != logs.cend(); ++it)
      if (it->quitada || it->quitacao || it->baixa) ids.insert(it.key());
    QList<int> ordenados(ids.begin(), ids.end());
    std::sort(ordenados.begin(), ordenados.end());
    for (int id : ordenados) {
      const int n = recebimentos.value(id);
      const Log g = logs.value(id);
      if (g.quitada != n || g.quitacao != n || g.baixa != n)
        baixas << QStringLiteral("duplicata %1: %2 recebimento(s); na auditoria STATUS_DP=Q %3, DTQUITACAO_DP %4, "
                                 "DTBAIXA_DP %5")
                      .arg(id)
                      .arg(n)
                      .arg(g.quitada)
                      .arg(g.quitacao)
                      .arg(g.baixa);
    }
    Invariante(QStringLiteral("auditoria: cada baixa registrada uma vez"), baixas);

    QStringList remessas;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT D.DUPLICATA_RD, TRIM(R.REMESSA_RC), TRIM(C.CONTA_CC) FROM REMESSA_COBRANCA_DUPL D JOIN "
             "REMESSA_COBRANCA R ON R.COD_RC = D.REMESSA_COBRANCA_RD JOIN CONTAS_COBRANCA C ON C.COD_CC = "
             "R.CONTA_COBRANCA_RC WHERE R.SITUACAO_RC = 'E' AND COALESCE(D.SITUACAO_RD, 'E') <> 'U' AND "
             "R.COD_RC > %1 ORDER BY D.DUPLICATA_RD, R.COD_RC")
                                       .arg(kRemessaFixture))) {
      const int id = l.section(QLatin1Char('|'), 0, 0).toInt();
      const QString remessa = l.section(QLatin1Char('|'), 1, 1);
      const QString conta = l.section(QLatin1Char('|'), 2, 2);
      const Log g = logs.value(id);
      QStringList faltam;
      if (!g.remessas.contains(remessa)) faltam << QStringLiteral("REMESSA_DP=") + remessa;
      if (!g.contas.contains(conta)) faltam << QStringLiteral("CONTABANCO_DP=") + conta;
      if (!faltam.isEmpty())
        remessas << QStringLiteral("duplicata %1 na remessa enviada %2: falta na auditoria %3")
                        .arg(id)
                        .arg(remessa, faltam.join(QStringLiteral(", ")));
    }
    for (const QString& l : Linhas(QStringLiteral("SELECT ID_DP, COALESCE(TRIM(REMESSA_DP), '') FROM DUPLICATAS "
                                                  "WHERE ID_DP >= %1 ORDER BY ID_DP")
                                       .arg(kPrimeiraDuplicata))) {
      const int id = l.section(QLatin1Char('|'), 0, 0).toInt();
      const QString atual = l.section(QLatin1Char('|'), 1);
      const QStringList& escritas = logs.value(id).remessas;
      if (escritas.isEmpty() && !atual.isEmpty())
        remessas << QStringLiteral("duplicata %1: REMESSA_DP \"%2\" sem registro na auditoria").arg(id).arg(atual);
      else if (!escritas.isEmpty() && escritas.last() != atual)
        remessas << QStringLiteral("duplicata %1: REMESSA_DP \"%2\", última na auditoria \"%3\" (%4)")
                        .arg(id)
                        .arg(atual, escritas.last(), escritas.join(QStringLiteral(", ")));
    }
    Invariante(QStringLiteral("auditoria: remessas registradas"), remessas);
  }

  // The log of the soak's server: the FIREBIRD root of the server process
  // (a child of this one).
  QString LogDoServidor() const {
    const QByteArray eu = QByteArray::number(static_cast<qint64>(::getpid()));
    for (const QFileInfo& p : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile stat(p.filePath() + QStringLiteral("/stat"));
      if (!stat.open(QIODevice::ReadOnly)) continue;
      const QByteArray s = stat.readAll();
      const int fim = s.lastIndexOf(')');
      const QList<QByteArray> campos = fim < 0 ? QList<QByteArray>{} : s.mid(fim + 2).split(' ');
      if (campos.size() < 2 || campos.at(1) != eu) continue;
      QFile env(p.filePath() + QStringLiteral("/environ"));
      if (!env.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& v : env.readAll().split('\0'))
        if (v.startsWith("FIREBIRD=")) {
          const QDir raiz(QString::fromLocal8Bit(v.mid(9)));
          const QStringList logs = raiz.entryList({QStringLiteral("firebird*.log")}, QDir::Files);
          return logs.isEmpty() ? raiz.filePath(QStringLiteral("firebird3.0.log")) : raiz.filePath(logs.first());
        }
    }
    return {};
  }

  // The validation needs the database to itself: the soak's own connection
  // goes first (the last use of it). What it finds is read from the
  // server's log: errors break the run; warnings (the orphan back versions
  // that killed clients leave, no data affected) are listed.
  QStringList Gfix() {
    con_.commit();
    con_.close();
    const QString log = LogDoServidor();
    const qint64 inicioLog = log.isEmpty() ? 0 : QFileInfo(log).size();
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& v : servidor_->Environment())
      env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    gfix.setProcessEnvironment(env);
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), servidor_->Path(inst_->Erp().Path())});
    if (!gfix.waitForFinished(300000)) {
      gfix.kill();
      gfix.waitForFinished(10000);
      return {QStringLiteral("gfix não terminou em 300 s")};
    }
    const QString saida = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() == QProcess::NormalExit && gfix.exitCode() == 0 && saida.isEmpty()) return {};
    QString novo;
    QFile f(log);
    if (!log.isEmpty() && f.open(QIODevice::ReadOnly) && f.seek(inicioLog)) novo = QString::fromLocal8Bit(f.readAll());
    static const QRegularExpression fim(QStringLiteral("Validation finished: (\\d+) errors, (\\d+) warnings"));
    const QRegularExpressionMatch m = fim.match(novo);
    if (m.hasMatch() && m.captured(1) == QLatin1String("0")) {
      // Warnings pass only when each one is of orphan back versions.
      static const QRegularExpression orfas(QStringLiteral("orphan\\s*back\\s*-?\\s*versions?"),
                                            QRegularExpression::CaseInsensitiveOption);
      QStringList avisos, outros;
      for (const QString& l : novo.split(QLatin1Char('\n'))) {
        // The summary line counts the warnings; it is none of them.
        if (!l.contains(QLatin1String("Warning"), Qt::CaseInsensitive) || fim.match(l).hasMatch()) continue;
        avisos << l.trimmed();
        if (!orfas.match(l).hasMatch()) outros << QStringLiteral("log: ") + l.trimmed();
      }
      if (avisos.isEmpty() && m.captured(2) != QLatin1String("0"))
        outros << QStringLiteral("%1 aviso(s) sem descrição no log do servidor: %2").arg(m.captured(2), saida.simplified());
      if (!outros.isEmpty()) return outros;
      if (!avisos.isEmpty() || !saida.isEmpty())
        Escrever(QStringLiteral("  avisos da validação (versões antigas órfãs, não são falhas): ") +
                 (avisos.isEmpty() ? saida.simplified() : avisos.join(QStringLiteral("; "))));
      return {};
    }
    QStringList r = saida.isEmpty() ? QStringList{QStringLiteral("gfix terminou com código %1").arg(gfix.exitCode())}
                                    : saida.split(QLatin1Char('\n'));
    for (const QString& l : novo.split(QLatin1Char('\n')))
      if (l.contains(QLatin1String("Error"), Qt::CaseInsensitive) || l.contains(QLatin1String("Validation")))
        r << QStringLiteral("log: ") + l.trimmed();
    return r;
  }

  static constexpr int kPrimeiraDuplicata = 5001;
  static inline const QDate kPrimeiroDia{2026, 12, 11};
  QDate hoje_ = kPrimeiroDia;
  static constexpr int kRemessaFixture = 100;  // the test data's own remittances come before

  Opcoes o_;
  QTemporaryDir temporaria_{QDir::tempPath() + QStringLiteral("/cobranca-soak-XXXXXX")};
  QString raiz_, retornos_;
  std::optional<testprinc::TVariavelAmbiente> dados_;
  std::optional<testprinc::TInstalacao> inst_;
  std::optional<testserver::FirebirdServer> servidor_;
  std::optional<BancoSimulado> banco_;
  QSqlDatabase con_;
  QProcessEnvironment ambiente_;
  std::mt19937_64 sorteioKiller_;
  std::mt19937_64 sorteioPar_;
  QList<ArquivoRetorno> retornosEscritos_;  // clean returns, as the bank wrote them
  QList<ArquivoRetorno> fila_;              // returns waiting for a station, damaged copies first
  QList<ArquivoRetorno> filaCopias_;        // the same returns under other names
  QList<ArquivoRetorno> danificados_;
  QMap<int, QStringList> recusasRetorno_;   // the whole refusals the processings of each bank return printed
  QSet<int> pareados_;  // the bank returns a pair has processed
  int copias_ = 0, paresSimultaneos_ = 0, paresExportacao_ = 0;
  int paresConfirmacao_ = 0;       // of them, returns of entries confirmed
  int contasSobreExportacao_ = 0;  // account saves held over another station's export, both done
  int novasVistas_ = 0;            // new remittances the bank met, for holding one in six
  RemessaRetida retida_;
  int menoresNaRodada_ = 0;        // payments far below the debt refused by the end of the run
  QMap<QString, int> instrucoesDaRodada_;
  QSet<int> pagamentosSemResposta_;  // payments left irregular while an instruction's answer waited (Dinheiro)  // instructions' answers applied by the end of the run (Medida::instrucoes)
  QMap<QString, qint64> maisLongo_;  // the longest step of each kind that ended on its own, ms
  QMap<QString, int> passos_, mortas_, conflitos_, mensagens_, mortesPausa_, remessasDaRodada_;
  QMap<QString, int> recusas_, vazias_, obsoletas_;
  QSet<QString> processamentosParciais_;  // file names (upper case, no extension)
  qsizetype retornosDaRodada_ = 0;  // the bank's returns sent during the run; later ones answer the final phase
  QSet<int> baixadasNaRodada_;      // receivables settled by the end of the run
  qint64 segundosDaRodada_ = 0;
  int mortes_ = 0, quebradas_ = 0, repetidos_ = 0, danificadasRecusadas_ = 0;
  int retornoInicial_ = 0, loteInicial_ = 0;  // the test data's own rows come before
  Trabalho rodada_;                           // the work committed by the end of the run
  QStringList textosBrutos_, presas_, lentos_, falhasEstacao_, exportacaoFinal_;
  std::vector<const Vaga*> vagas_;  // the free stations of the run
};

bool LerOpcoes(const QStringList& a, Opcoes& o) {
  for (int i = 0; i + 1 < a.size(); i += 2) {
    bool ok = true;
    const QString& v = a.at(i + 1);
    if (a.at(i) == QLatin1String("--segundos")) o.segundos = v.toInt(&ok);
    else if (a.at(i) == QLatin1String("--estacoes")) o.estacoes = v.toInt(&ok);
    else if (a.at(i) == QLatin1String("--semente")) o.semente = v.toULongLong(&ok);
    else if (a.at(i) == QLatin1String("--duplicatas")) o.duplicatas = v.toInt(&ok);
    else if (a.at(i) == QLatin1String("--pasta")) o.pasta = v;
    else return false;
    if (!ok) return false;
  }
  return a.size() % 2 == 0 && o.segundos > 0 && o.segundos <= 24 * 3600 && o.estacoes > 0 && o.estacoes <= 64 &&
         o.duplicatas >= 100 && o.duplicatas <= 500000;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  soak::Opcoes o;
  if (!soak::LerOpcoes(app.arguments().mid(1), o)) {
    std::fputs("uso: cobranca-soak [--segundos 1..86400] [--estacoes 1..64] [--semente N] "
               "[--duplicatas 100..500000] [--pasta DIR]\n"
               "  --segundos: a rodada, prolongada até o triplo enquanto faltar algum piso de trabalho\n"
               "  --estacoes: com 3 ou mais, duas delas formam o par (um retorno ou uma exportação por duas\n"
               "              estações ao mesmo tempo); com 1 ou 2 não há par, e os seus pisos falham\n",
               stderr);
    return 2;
  }
  // The watchdog: the run, the final phase and the checks have their own
  // limits; past this one the soak ends (its server and stations with it).
  ::alarm(static_cast<unsigned>(o.segundos) * (static_cast<unsigned>(soak::kProrrogacao) + 1u) + 1800u);
  try {
    return soak::Soak(o).Executar();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cobranca-soak: %s\n", e.what());
    return 2;
  }
}
