// cobranca-soak: several workstations of the program on one Firebird server
// for a while, with a seeded random schedule and random kills, then a check
// of every money invariant the program promises.
//
//   cobranca-soak [--segundos N] [--estacoes N] [--semente N] [--duplicatas N] [--pasta DIR]
//
// It starts a server of its own on loopback, makes an ERP database with
// --duplicatas open receivables (default 3000) on three collection accounts
// (Banco do Brasil on BB01; two Bradesco accounts on BRD01), a third of them
// with an empty CONTABANCO_DP (any account may send them), and keeps
// --estacoes cobranca-estacao processes busy for --segundos, each step
// chosen at random: search then export (with a pause between the search and
// the export, so that selections go stale), cancel or reuse of a remittance,
// processing of a return file (sometimes a copy under another name, often
// the newest one, which other stations are processing too), an account
// save. A simulated bank answers each remittance file (Bradesco CNAB 400,
// Banco do Brasil CNAB 240) with return files of its layout. A killer sends SIGKILL to a random
// station at random moments.
//
// After the run: one export per bank account and one more processing of
// every return file, to finish what the kills left; then the checks, a
// short report, and exit code 0 (every invariant holds), 1 (some broke; each
// named with the receivables or files involved) or 2 (the soak itself could
// not run).
//
// The same seed gives the same schedule of steps, pauses and kills; what
// the stations find depends on how their processes interleave.
// Everything is bounded: each step (a station that runs longer is killed and
// reported), the final phase, and the whole process (a watchdog alarm; the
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

// A step that runs longer than this is taken as hung: killed and reported.
constexpr qint64 kLimitePassoMs = 120000;

// The collection accounts of the soak and their ERP bank accounts.
struct Conta {
  int codigo;
  const char* contaBanco;
};
constexpr Conta kContas[] = {{1, "BB01"}, {2, "BRD01"}, {3, "BRD01"}};

// Texts of the database or its driver that must never reach a user: a
// station that shows one of these showed a raw database text.
constexpr const char* kTextosBrutos[] = {
    "deadlock",         "lock conflict", "lock time-out",   "update conflicts", "concurrent transaction",
    "Dynamic SQL Error", "SQLSTATE",     "violation of",    "Unable to",        "isc_",
    "Firebird",          "GDS",          "unsuccessful metadata", "conversion error",
};

QString Num(qint64 centavos) {
  return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

class Soak {
 public:
  explicit Soak(const Opcoes& o) : o_(o), sorteioKiller_(o.semente * 7919 + 1) {}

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
    // The open receivables, due through the first months of 2027 (the
    // stations' today is 11/12/2026): BB01's, BRD01's, and those of no bank
    // account.
    erp.Exec(QStringLiteral(
                 "EXECUTE BLOCK AS\n"
                 "DECLARE I INTEGER = 0;\n"
                 "BEGIN\n"
                 "  WHILE (I < %1) DO BEGIN\n"
                 "    INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, "
                 "EMISSAO_DP, VENCTO_DP, VENCTOORIG_DP, VALOR_DP, ABATIMENTO_DP, SIT_DP, STATUS_DP, TIPO_DP, "
                 "VINCULA_DP, CONTABANCO_DP)\n"
                 "    VALUES (%2 + :I, LPAD(200000 + :I, 6, '0'), 'A', 1, 1 + MOD(:I, 4), 1, DATE '2026-12-01',\n"
                 "      DATEADD(MOD(:I, 120) DAY TO DATE '2027-01-04'), DATEADD(MOD(:I, 120) DAY TO DATE "
                 "'2027-01-04'),\n"
                 "      100 + MOD(:I * 37, 90000) / 100.0, 0, '01', 'A', 'DM', 'N',\n"
                 "      CASE MOD(:I, 3) WHEN 0 THEN 'BB01' WHEN 1 THEN 'BRD01' ELSE NULL END);\n"
                 "    I = I + 1;\n"
                 "  END\n"
                 "END")
                 .arg(o_.duplicatas)
                 .arg(kPrimeiraDuplicata));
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
    banco_.emplace(o_.semente * 104729 + 3, retornos_);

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
  };

  quint64 Sortear(std::mt19937_64& g, quint64 n) { return n == 0 ? 0 : g() % n; }

  std::unique_ptr<EstacaoSoak> Iniciar(const QString& acao, const QStringList& args) {
    ++passos_[acao];
    QProcessEnvironment env = ambiente_;
    env.insert(QStringLiteral("COBRANCA_HOJE"), hoje_.toString(Qt::ISODate));
    return std::make_unique<EstacaoSoak>(QStringLiteral(COBRANCA_ESTACAO), args, env, acao);
  }

  // The sent remittances as the database has them now: name and account.
  QList<QPair<QString, int>> RemessasEnviadas() {
    QList<QPair<QString, int>> r;
    QSqlQuery q(con_);
    if (q.exec(QStringLiteral("SELECT REMESSA_RC, CONTA_COBRANCA_RC FROM REMESSA_COBRANCA WHERE SITUACAO_RC = "
                              "'E' AND REMESSA_RC IS NOT NULL ORDER BY COD_RC")))
      while (q.next()) r << qMakePair(q.value(0).toString().trimmed(), q.value(1).toInt());
    con_.commit();
    return r;
  }

  // The next step of a station, drawn from its own generator.
  std::unique_ptr<EstacaoSoak> Sortear(Vaga& v) {
    std::mt19937_64& g = v.sorteio;
    const quint64 tipo = Sortear(g, 100);
    if (tipo < 45) {
      const Conta& c = kContas[Sortear(g, 3)];
      // Most searches fall on the first weeks, as a site sends what falls
      // due soonest: the stations' selections overlap.
      const bool proximas = Sortear(g, 10) < 7;
      const QDate ini = QDate(2027, 1, 4).addDays(static_cast<qint64>(Sortear(g, proximas ? 14 : 112)));
      const QDate fim = ini.addDays(static_cast<qint64>(proximas ? 1 + Sortear(g, 3) : 2 + Sortear(g, 6)));
      return Iniciar(QStringLiteral("exportar"),
                     {QStringLiteral("pesquisar-exportar"), QString::number(c.codigo), ini.toString(Qt::ISODate),
                      fim.toString(Qt::ISODate), QString::number(5 + Sortear(g, 21)),
                      QString::number(1000 + Sortear(g, 5000)), QString::number(g() & 0xffffffff)});
    }
    if (tipo < 75) {
      if (retornosEscritos_.isEmpty()) return nullptr;
      // Half of the time the newest return: the stations meet on it.
      const quint64 escolha = Sortear(g, 2) == 0 ? static_cast<quint64>(retornosEscritos_.size() - 1)
                                                 : Sortear(g, static_cast<quint64>(retornosEscritos_.size()));
      const ArquivoRetorno& r = retornosEscritos_.at(static_cast<int>(escolha));
      QString arquivo = r.caminho;
      if (Sortear(g, 5) == 0) {  // the same return downloaded again under another name
        arquivo = QDir(retornos_).filePath(QStringLiteral("COPIA%1-%2")
                                               .arg(++copias_)
                                               .arg(QFileInfo(r.caminho).fileName()));
        QFile::copy(r.caminho, arquivo);
      }
      return Iniciar(QStringLiteral("processar"), {QStringLiteral("processar"), arquivo, QString::number(r.conta)});
    }
    if (tipo < 83) {
      const auto enviadas = RemessasEnviadas();
      if (enviadas.isEmpty()) return nullptr;
      const auto& e = enviadas.at(static_cast<int>(Sortear(g, static_cast<quint64>(enviadas.size()))));
      return Iniciar(QStringLiteral("cancelar"),
                     {QStringLiteral("cancelar"), QString::number(e.second), e.first + QStringLiteral(".rem")});
    }
    if (tipo < 92) {
      const auto enviadas = RemessasEnviadas();
      if (enviadas.isEmpty()) return nullptr;
      const auto& e = enviadas.at(static_cast<int>(Sortear(g, static_cast<quint64>(enviadas.size()))));
      return Iniciar(QStringLiteral("reutilizar"), {QStringLiteral("reutilizar"), e.first});
    }
    const Conta& c = kContas[Sortear(g, 3)];
    return Iniciar(QStringLiteral("salvar-conta"),
                   {QStringLiteral("salvar-conta"), servidor_->Path(inst_->Erp().Path()),
                    QString::number(c.codigo), QStringLiteral("Conta %1 %2").arg(c.codigo).arg(Sortear(g, 1000))});
  }

  // What a finished step printed, kept for the report and the checks.
  void Recolher(EstacaoSoak& e) {
    const QString saida = e.Saida();
    if (e.Morta()) ++mortas_[e.Acao()];
    if (saida.contains(QStringLiteral("EXPORTADA "))) ++exportadas_;
    if (e.Acao() == QLatin1String("processar") && saida.contains(QStringLiteral("PROCESSADO"))) ++processados_;
    for (const QString& linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (!linha.startsWith(QLatin1String("MENSAGEM ")) && !linha.startsWith(QLatin1String("ERRO ")) &&
          !linha.startsWith(QLatin1String("RECUSADA ")))
        continue;
      // A conflict met: a refusal, an error, or a message that names
      // another station or asks to try again.
      if (!linha.startsWith(QLatin1String("MENSAGEM ")) || linha.contains(QLatin1String("utra estação")) ||
          linha.contains(QLatin1String("tente novamente"), Qt::CaseInsensitive))
        ++conflitos_[e.Acao()];
      for (const char* bruto : kTextosBrutos)
        if (linha.contains(QLatin1String(bruto), Qt::CaseInsensitive)) {
          textosBrutos_ << QStringLiteral("%1 [%2]: %3").arg(e.Acao(), e.Args().join(QLatin1Char(' ')), linha);
          break;
        }
      if (mensagens_.size() < 400) mensagens_[e.Acao() + QStringLiteral(": ") + linha.left(200)] += 1;
    }
    if (!e.Morta() && e.Codigo() != 0 && e.Codigo() != 3 && !saida.contains(QStringLiteral("ERRO ")))
      falhasEstacao_ << QStringLiteral("%1 [%2] terminou com código %3: %4")
                            .arg(e.Acao(), e.Args().join(QLatin1Char(' ')))
                            .arg(e.Codigo())
                            .arg(saida.right(300));
  }

  // The bank answers the remittance files that appeared since its last look.
  void BancoResponde() {
    QMap<QString, int> contaDoArquivo;
    for (const auto& [nome, conta] : RemessasEnviadas()) contaDoArquivo[nome] = conta;
    for (const char* c : {"BRD01", "BB01"}) {
      const QDir pasta(Remessas(QString::fromLatin1(c)));
      for (const QFileInfo& f : pasta.entryInfoList({QStringLiteral("*.rem"), QStringLiteral("*.REM")},
                                                    QDir::Files, QDir::Name)) {
        if (banco_->Respondido(f.filePath())) continue;
        const auto conta = contaDoArquivo.constFind(f.completeBaseName());
        if (conta == contaDoArquivo.constEnd()) continue;  // not committed yet, or cancelled
        retornosEscritos_ << banco_->Responder(f.filePath(), *conta);
      }
    }
  }

  void Rodar() {
    std::vector<Vaga> vagas(static_cast<std::size_t>(o_.estacoes));
    for (std::size_t i = 0; i < vagas.size(); ++i) {
      vagas[i].sorteio.seed(o_.semente * 1000003 + i);
      vagas[i].proximoInicio = static_cast<qint64>(Sortear(vagas[i].sorteio, 1500));
    }
    QElapsedTimer relogio;
    relogio.start();
    const qint64 fim = static_cast<qint64>(o_.segundos) * 1000;
    qint64 proximaMorte = 2000 + static_cast<qint64>(Sortear(sorteioKiller_, 8000));
    qint64 proximoBanco = 0, proximoProgresso = 10000;
    // Bounded: the run's time, then at most the step limit for the steps
    // still running.
    while (true) {
      const qint64 agora = relogio.elapsed();
      const bool encerrando = agora >= fim;
      // A new working day each minute: file names carry the day and two
      // digits of the sequence, so a bank account sends at most 99 files a
      // day. The receivables fall due from 04/01/2027 on.
      hoje_ = kPrimeiroDia.addDays(std::min<qint64>(agora / 60000, 23));
      bool ocupadas = false;
      for (Vaga& v : vagas) {
        if (v.estacao) {
          if (v.estacao->Terminou()) {
            Recolher(*v.estacao);
            v.estacao.reset();
            v.proximoInicio = agora + static_cast<qint64>(Sortear(v.sorteio, 1200));
          } else if (v.estacao->Milissegundos() > kLimitePassoMs) {
            v.estacao->Matar();
            presas_ << QStringLiteral("%1 [%2] passou de %3 s e foi encerrada: %4")
                           .arg(v.estacao->Acao(), v.estacao->Args().join(QLatin1Char(' ')))
                           .arg(kLimitePassoMs / 1000)
                           .arg(v.estacao->Saida().right(300));
            --mortas_[v.estacao->Acao()];  // not one of the killer's
            Recolher(*v.estacao);
            v.estacao.reset();
          }
        }
        if (!v.estacao && !encerrando && agora >= v.proximoInicio) {
          v.estacao = Sortear(v);
          if (!v.estacao) v.proximoInicio = agora + 300;
        }
        ocupadas = ocupadas || v.estacao != nullptr;
      }
      if (encerrando && !ocupadas) break;
      if (!encerrando && agora >= proximaMorte) {
        Vaga& alvo = vagas[Sortear(sorteioKiller_, vagas.size())];
        if (alvo.estacao && !alvo.estacao->Terminou()) {
          alvo.estacao->Matar();
          ++mortes_;
        }
        proximaMorte = agora + 3000 + static_cast<qint64>(Sortear(sorteioKiller_, 12000));
      }
      if (agora >= proximoBanco) {
        BancoResponde();
        proximoBanco = agora + 1500;
      }
      if (agora >= proximoProgresso) {
        Escrever(QStringLiteral("soak: %1 s, %2 remessas exportadas, %3 processamentos, %4 mortes")
                     .arg(agora / 1000)
                     .arg(exportadas_)
                     .arg(processados_)
                     .arg(mortes_));
        proximoProgresso += 10000;
      }
      QThread::msleep(20);
    }
  }

  // A step run to its end (bounded), as the final phase runs them one by one.
  void Passo(const QString& acao, const QStringList& args) {
    std::unique_ptr<EstacaoSoak> e = Iniciar(acao, args);
    QElapsedTimer t;
    t.start();
    while (!e->Terminou()) {
      if (t.elapsed() > kLimitePassoMs) {
        e->Matar();
        presas_ << QStringLiteral("%1 [%2] (fase final) passou de %3 s e foi encerrada")
                       .arg(acao, args.join(QLatin1Char(' ')))
                       .arg(kLimitePassoMs / 1000);
        break;
      }
      QThread::msleep(20);
    }
    Recolher(*e);
  }

  void Finalizar() {
    Escrever(QStringLiteral("soak: fase final"));
    // One export per bank account: it settles the files a killed export
    // left under their pending names.
    for (int conta : {1, 2})
      Passo(QStringLiteral("exportar"), {QStringLiteral("pesquisar-exportar"), QString::number(conta),
                                         QStringLiteral("2027-01-04"), QStringLiteral("2027-05-30"),
                                         QStringLiteral("1"), QStringLiteral("0"), QString::number(conta)});
    BancoResponde();
    // Every return once more, in the order the bank sent them.
    for (const ArquivoRetorno& r : retornosEscritos_)
      Passo(QStringLiteral("processar"), {QStringLiteral("processar"), r.caminho, QString::number(r.conta)});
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
      passos << QStringLiteral("%1 %2 (mortas %3, conflitos ou recusas %4)")
                    .arg(it.key())
                    .arg(it.value())
                    .arg(mortas_.value(it.key()))
                    .arg(conflitos_.value(it.key()));
    Escrever(QStringLiteral("  passos: ") + passos.join(QStringLiteral("; ")));
    const QString liquidadas = Linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBTO")).value(0);
    Escrever(QStringLiteral("  vazão: %1 remessas exportadas, %2 baixas, %3 processamentos de retorno em %4 s; "
                            "%5 mortes do killer; banco: %6 pagamentos")
                 .arg(exportadas_)
                 .arg(liquidadas)
                 .arg(processados_)
                 .arg(o_.segundos)
                 .arg(mortes_)
                 .arg(banco_->Pagamentos()));
    Escrever(QStringLiteral("  mensagens vistas pelas estações:"));
    for (auto it = mensagens_.cbegin(); it != mensagens_.cend(); ++it)
      Escrever(QStringLiteral("    %1x %2").arg(it.value(), 4).arg(it.key()));

    // A receivable in two remittances that are both still sent.
    Invariante(QStringLiteral("duplicata em uma só remessa enviada"),
               Linhas(QStringLiteral("SELECT 'duplicata ' || D.DUPLICATA_RD || ' nas remessas ' || "
                                     "LIST(TRIM(R.REMESSA_RC), ', ') FROM REMESSA_COBRANCA_DUPL D JOIN "
                                     "REMESSA_COBRANCA R ON R.COD_RC = D.REMESSA_COBRANCA_RD WHERE "
                                     "R.SITUACAO_RC = 'E' AND COALESCE(D.SITUACAO_RD, 'E') <> 'U' AND %1 "
                                     "GROUP BY D.DUPLICATA_RD HAVING COUNT(*) > 1 ORDER BY D.DUPLICATA_RD")
                          .arg(novas)));

    // Remittance numbers: drawn from the bank account (BB01, BRD01), each
    // once, none skipped, up to the account's next number.
    QStringList sequencias;
    for (const char* cb : {"BB01", "BRD01"}) {
      const QString contaBanco = QString::fromLatin1(cb);
      const QStringList usadas =
          Linhas(QStringLiteral("SELECT R.SEQUENCIA_RC, LIST(TRIM(R.REMESSA_RC), ', ') FROM REMESSA_COBRANCA R "
                                "JOIN CONTAS_COBRANCA C ON C.COD_CC = R.CONTA_COBRANCA_RC WHERE C.CONTA_CC = '%1' "
                                "AND %2 GROUP BY R.SEQUENCIA_RC ORDER BY R.SEQUENCIA_RC")
                     .arg(contaBanco, novas));
      const int proxima =
          Linhas(QStringLiteral("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = '%1'").arg(contaBanco)).value(0).toInt();
      QSet<int> vistas;
      for (const QString& u : usadas) {
        const int s = u.section(QLatin1Char('|'), 0, 0).toInt();
        vistas.insert(s);
        if (u.section(QLatin1Char('|'), 1).contains(QLatin1Char(',')))
          sequencias << QStringLiteral("%1: número %2 em mais de uma remessa (%3)")
                            .arg(contaBanco)
                            .arg(s)
                            .arg(u.section(QLatin1Char('|'), 1));
        if (s < 1 || s >= proxima)
          sequencias << QStringLiteral("%1: número %2 fora da faixa 1..%3").arg(contaBanco).arg(s).arg(proxima - 1);
      }
      for (int s = 1; s < proxima; ++s)
        if (!vistas.contains(s)) sequencias << QStringLiteral("%1: número %2 pulado").arg(contaBanco).arg(s);
    }
    Invariante(QStringLiteral("números de remessa únicos e sem falhas por conta"), sequencias);
    Invariante(QStringLiteral("nome de arquivo de remessa único"),
               Linhas(QStringLiteral("SELECT 'arquivo ' || TRIM(R.REMESSA_RC) || ' em ' || COUNT(*) || "
                                     "' remessas' FROM REMESSA_COBRANCA R WHERE %1 GROUP BY R.REMESSA_RC "
                                     "HAVING COUNT(*) > 1")
                          .arg(novas)));

    // Files on disk and sent remittances, both ways.
    QStringList arquivos;
    for (const char* cb : {"BB01", "BRD01"}) {
      const QString contaBanco = QString::fromLatin1(cb);
      QSet<QString> esperados;
      for (const QString& n :
           Linhas(QStringLiteral("SELECT TRIM(R.REMESSA_RC) FROM REMESSA_COBRANCA R JOIN CONTAS_COBRANCA C ON "
                                 "C.COD_CC = R.CONTA_COBRANCA_RC WHERE C.CONTA_CC = '%1' AND R.SITUACAO_RC = 'E' "
                                 "AND %2")
                      .arg(contaBanco, novas)))
        esperados.insert(n.toUpper() + QStringLiteral(".REM"));
      const QDir pasta(Remessas(contaBanco));
      QSet<QString> presentes;
      for (const QString& f : pasta.entryList(QDir::Files, QDir::Name)) {
        presentes.insert(f.toUpper());
        if (!esperados.contains(f.toUpper()))
          arquivos << QStringLiteral("%1/%2 sem remessa enviada confirmada").arg(contaBanco, f);
      }
      for (const QString& e : esperados)
        if (!presentes.contains(e)) arquivos << QStringLiteral("remessa enviada %1 (%2) sem arquivo").arg(e, contaBanco);
    }
    arquivos.sort();
    Invariante(QStringLiteral("arquivos de remessa = remessas enviadas"), arquivos);

    // Settlements: once per receivable, for what the bank paid.
    Invariante(QStringLiteral("duplicata baixada uma só vez"),
               Linhas(QStringLiteral("SELECT 'duplicata ' || ID_DP || ': ' || (SELECT COUNT(*) FROM "
                                     "RETORNO_COBRANCA_DUPL R WHERE R.DUPLICATA_RD = D.ID_DP AND R.LIQUIDADO_RD = "
                                     "'S') || ' liquidações, ' || (SELECT COUNT(*) FROM RECEBTO B WHERE "
                                     "B.ID_DUPLICATAS_RB = D.ID_DP) || ' recebimentos' FROM DUPLICATAS D WHERE "
                                     "(SELECT COUNT(*) FROM RETORNO_COBRANCA_DUPL R WHERE R.DUPLICATA_RD = D.ID_DP "
                                     "AND R.LIQUIDADO_RD = 'S') > 1 OR (SELECT COUNT(*) FROM RECEBTO B WHERE "
                                     "B.ID_DUPLICATAS_RB = D.ID_DP) > 1 ORDER BY ID_DP")));
    QMap<int, qint64> pagoSistema;
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT ID_DP, CAST(TOTALPAGO_DP * 100 AS BIGINT), (SELECT CAST(COALESCE(SUM(VALORPAGO_RB), 0) * 100 "
             "AS BIGINT) FROM RECEBTO WHERE ID_DUPLICATAS_RB = ID_DP) FROM DUPLICATAS WHERE ID_DP >= %1 AND "
             "(COALESCE(TOTALPAGO_DP, 0) <> 0 OR EXISTS (SELECT 1 FROM RECEBTO WHERE ID_DUPLICATAS_RB = ID_DP))")
                                       .arg(kPrimeiraDuplicata)))
      pagoSistema[l.section(QLatin1Char('|'), 0, 0).toInt()] = l.section(QLatin1Char('|'), 1, 1).toLongLong();
    QStringList valores;
    for (auto it = pagoSistema.cbegin(); it != pagoSistema.cend(); ++it) {
      const qint64 banco = banco_->Pago().value(it.key(), 0);
      if (it.value() != banco)
        valores << QStringLiteral("duplicata %1: pago %2 no sistema, %3 pelo banco")
                       .arg(it.key())
                       .arg(Num(it.value()), Num(banco));
    }
    for (const QString& l : Linhas(QStringLiteral(
             "SELECT ID_DP, CAST(TOTALPAGO_DP * 100 AS BIGINT), (SELECT CAST(COALESCE(SUM(VALORPAGO_RB), 0) * 100 "
             "AS BIGINT) FROM RECEBTO WHERE ID_DUPLICATAS_RB = ID_DP) FROM DUPLICATAS WHERE ID_DP >= %1 AND "
             "CAST(COALESCE(TOTALPAGO_DP, 0) * 100 AS BIGINT) <> (SELECT CAST(COALESCE(SUM(VALORPAGO_RB), 0) * 100 "
             "AS BIGINT) FROM RECEBTO WHERE ID_DUPLICATAS_RB = ID_DP)")
                                       .arg(kPrimeiraDuplicata)))
      valores << QStringLiteral("duplicata %1: total pago %2 e recebimentos %3")
                     .arg(l.section(QLatin1Char('|'), 0, 0))
                     .arg(Num(l.section(QLatin1Char('|'), 1, 1).toLongLong()),
                          Num(l.section(QLatin1Char('|'), 2, 2).toLongLong()));
    // A payment of a title whose remittance is still sent, and the title
    // not freed from it since, must have been settled by the final
    // processing (a payment of a freed title is set aside for the user).
    for (auto it = banco_->Pago().cbegin(); it != banco_->Pago().cend(); ++it) {
      if (pagoSistema.contains(it.key())) continue;
      const QString pendente =
          Linhas(QStringLiteral("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL D JOIN REMESSA_COBRANCA R ON "
                                "R.COD_RC = D.REMESSA_COBRANCA_RD WHERE D.DUPLICATA_RD = %1 AND R.REMESSA_RC = '%2' "
                                "AND R.SITUACAO_RC = 'E' AND COALESCE(D.SITUACAO_RD, 'E') <> 'U'")
                     .arg(it.key())
                     .arg(banco_->Origem().value(it.key())))
              .value(0);
      if (pendente != QLatin1String("0"))
        valores << QStringLiteral("duplicata %1: paga pelo banco (%2) e não baixada; remessas %3; retornos "
                                  "aplicados %4; irregular %5")
                       .arg(it.key())
                       .arg(Num(it.value()),
                            Linhas(QStringLiteral("SELECT LIST(TRIM(R.REMESSA_RC) || ' ' || R.SITUACAO_RC || '/' || "
                                                  "COALESCE(D.SITUACAO_RD, '-'), ', ') FROM REMESSA_COBRANCA_DUPL D "
                                                  "JOIN REMESSA_COBRANCA R ON R.COD_RC = D.REMESSA_COBRANCA_RD "
                                                  "WHERE D.DUPLICATA_RD = %1")
                                       .arg(it.key()))
                                .value(0),
                            Linhas(QStringLiteral("SELECT LIST(TRIM(C.NOMEARQ_RC) || ' ' || D.LIQUIDADO_RD, ', ') "
                                                  "FROM RETORNO_COBRANCA_DUPL D JOIN RETORNO_COBRANCA C ON "
                                                  "C.COD_RC = D.RETORNO_RD WHERE D.DUPLICATA_RD = %1")
                                       .arg(it.key()))
                                .value(0),
                            Linhas(QStringLiteral("SELECT LIST(OCORRENCIA_RI || ' ' || MOTIVO_RI, ', ') FROM "
                                                  "RETORNO_COBRANCA_IRREG WHERE DUPLICATA_RI = %1")
                                       .arg(it.key()))
                                .value(0));
    }
    Invariante(QStringLiteral("valor pago = o que o banco pagou, uma vez"), valores);

    // Receipts, settlement batches and ledger rows agree.
    Invariante(QStringLiteral("lote de baixa = seus recebimentos"),
               Linhas(QStringLiteral("SELECT 'lote ' || B.NUM_BX || ': total ' || B.TOTREC_BX || ', recebimentos ' "
                                     "|| COALESCE((SELECT SUM(VALORPAGO_RB) FROM RECEBTO WHERE CODBXIN_RB = "
                                     "B.NUM_BX), 0) FROM BXINTEG B WHERE B.TOTREC_BX <> COALESCE((SELECT "
                                     "SUM(VALORPAGO_RB) FROM RECEBTO WHERE CODBXIN_RB = B.NUM_BX), 0)")));
    Invariante(QStringLiteral("lançamentos = lotes de baixa"),
               Linhas(QStringLiteral("SELECT 'lançamentos do lote ' || COALESCE(L.CODBXIN_LA, 0) || ': ' || "
                                     "SUM(L.VALOR_LA) || ', lote ' || COALESCE((SELECT SUM(TOTREC_BX) FROM BXINTEG "
                                     "WHERE NUM_BX = L.CODBXIN_LA), 0) FROM LANCTO L WHERE L.CRIADOBXINTEG_LA = 'S' "
                                     "GROUP BY L.CODBXIN_LA HAVING SUM(L.VALOR_LA) <> COALESCE((SELECT "
                                     "SUM(TOTREC_BX) FROM BXINTEG WHERE NUM_BX = L.CODBXIN_LA), 0)")));
    QStringList tarifas;
    for (const QString& l : Linhas(QStringLiteral("SELECT ID_DUPLICATAS_TA, CAST(SUM(VALOR_TA) * 100 AS BIGINT), "
                                                  "LIST(TRIM(CODIGO_TA) || ' ' || TRIM(NOMEARQ_TA), ', ') FROM "
                                                  "TARIFAS_DUPLIC GROUP BY ID_DUPLICATAS_TA")))
    {
      const int id = l.section(QLatin1Char('|'), 0, 0).toInt();
      const qint64 valor = l.section(QLatin1Char('|'), 1, 1).toLongLong();
      if (valor > banco_->Tarifas().value(id, 0))
        tarifas << QStringLiteral("duplicata %1: tarifas %2 no sistema, %3 cobradas pelo banco (%4)")
                       .arg(id)
                       .arg(Num(valor), Num(banco_->Tarifas().value(id, 0)), l.section(QLatin1Char('|'), 2));
    }
    Invariante(QStringLiteral("tarifa lançada uma vez por cobrança do banco"), tarifas);
    Auditoria();
    Invariante(QStringLiteral("nenhum texto bruto do banco de dados mostrado"), textosBrutos_);
    Invariante(QStringLiteral("nenhuma estação travada"), presas_);
    Invariante(QStringLiteral("nenhuma estação terminou sem mensagem"), falhasEstacao_);
    Invariante(QStringLiteral("banco de dados íntegro (gfix -v -full)"), Gfix());

    Escrever(quebradas_ == 0 ? QStringLiteral("soak: todas as invariantes valem")
                             : QStringLiteral("soak: %1 invariante(s) quebrada(s)").arg(quebradas_));
    return quebradas_ == 0 ? 0 : 1;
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

  // The validation needs the database to itself: the soak's own connection
  // goes first (the last use of it).
  QStringList Gfix() {
    con_.commit();
    con_.close();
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
    return saida.isEmpty() ? QStringList{QStringLiteral("gfix terminou com código %1").arg(gfix.exitCode())}
                           : saida.split(QLatin1Char('\n'));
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
  QList<ArquivoRetorno> retornosEscritos_;
  int copias_ = 0;
  QMap<QString, int> passos_, mortas_, conflitos_, mensagens_;
  int exportadas_ = 0, processados_ = 0, mortes_ = 0, quebradas_ = 0;
  QStringList textosBrutos_, presas_, falhasEstacao_;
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
               "[--duplicatas 100..500000] [--pasta DIR]\n",
               stderr);
    return 2;
  }
  // The watchdog: the run, the final phase and the checks have their own
  // limits; past this one the soak ends (its server and stations with it).
  ::alarm(static_cast<unsigned>(o.segundos) * 2u + 1800u);
  try {
    return soak::Soak(o).Executar();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cobranca-soak: %s\n", e.what());
    return 2;
  }
}
