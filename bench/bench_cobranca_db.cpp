// The database work of a big site on the embedded ERP test database, through
// the screens as the user drives them (offscreen):
//   - the remittance search of the Bradesco account, with N receivables to
//     send and a history of H earlier remittance rows;
//   - the export of the N receivables ("Todos", "Exportar");
//   - the import of a return that pays all N ("Importar");
//   - the processing of that return up to its commit.
// Each case builds its own database (the work before the timed step is not
// timed) and checks its result before reporting a time: the rows found, the
// file's detail records and remittance rows, the occurrences imported, the
// receivables settled. Every case runs once (the step changes the database).
// CPU time is the whole process's (the embedded engine's own threads
// included). The export, the import and the processing report the peak
// memory of the process during the step (`pico_MiB`, and in KiB per
// receivable), what it held before the step (`antes_MiB`), the memory the
// earlier steps freed given back to the system first. The import also
// reports the read of its file alone, title by title as the import reads it
// (the component and the bank's reader on the same file, CPU of the reading
// thread, `leitura_cpu_ms`), and the file's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "bench/MemoriaProcesso.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "controls/DFastReport.h"
#include "controls/uPesquisaPadrao.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "remittance/uReciboRemessa.h"
#include "remittance/uEnvio.h"
#include "report/StandardTemplates.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/uRetorno.h"
#include "tests/data/TestPrinc.h"
#include "tests/returns/ImportacaoTeste.h"
#include "tests/returns/RetornoTeste.h"

namespace {

constexpr int kConta = 2;  // the fixture's Bradesco CNAB 400 account (BRD01)

void GarantirAplicacao() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nome[] = "bench_cobranca_db";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

class Janela : public TJanelaPrincipal {
 public:
  QString Usuario() const override { return QStringLiteral("TESTE"); }
  bool Master() const override { return false; }
};

// Every question answered Yes; errors and alerts kept for the check.
class MensagensSim : public TMensagens {
 public:
  QStringList Erros;
  void Mostrar(TTipoMensagem tipo, const QString& titulo, const QString& texto) override {
    if (tipo == TTipoMensagem::Erro || tipo == TTipoMensagem::Alerta) Erros << titulo + ": " + texto;
  }
  bool Perguntar(const QString&, const QString&) override { return true; }
  bool ConfirmarPalavra(const QString&, const QString&, const QString&) override { return true; }
};

// The CPU time of a fixed calculation, the same work at every call (32 MiB
// read and written in a scattered order, as a database step touches its
// memory). On a machine whose processors are shared with others the CPU
// time of the same work grows with their load: a step's figure is read
// beside this one, taken right after it, and figures are compared only
// when their references agree.
double MilissegundosDeReferencia() {
  constexpr std::size_t kValores = std::size_t{1} << 22;
  static std::vector<std::uint64_t> v(kValores, 1);  // its pages faulted in once, outside the time
  const std::clock_t inicio = std::clock();
  std::uint64_t h = 0;
  for (int volta = 0; volta < 4; ++volta)
    for (std::size_t i = 0; i < kValores; ++i) {
      h = (h ^ v[(i * 2654435761u) & (kValores - 1)]) * 0x9E3779B97F4A7C15ULL;
      v[i] = h;
    }
  benchmark::DoNotOptimize(h);
  return 1000.0 * static_cast<double>(std::clock() - inicio) / CLOCKS_PER_SEC;
}

// The peak memory of one step: the process's high-water mark set back to its
// present use just before the step, and read as the step ends (Fim), before
// the benchmark's own check of the step's result (the export's reads the
// whole file back). The memory the earlier steps freed is
// given back to the system first: otherwise the step could fill it again
// without the process growing, and its own need would not show.
// With COBRANCA_BENCH_ETAPA=FILE in the environment, the step about to be
// measured writes its name to FILE, so that a profiler can be attached to
// that step alone.
class Pico {
 public:
  explicit Pico(const char* etapa) {
    if (const char* arquivo = std::getenv("COBRANCA_BENCH_ETAPA")) std::ofstream(arquivo) << etapa << '\n';
    malloc_trim(0);
    antes_ = StatusKiB("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
  }
  void Fim() { pico_ = StatusKiB("VmHWM"); }
  void Informar(benchmark::State& state, int duplicatas) const {
    const double pico = pico_;
    state.counters["antes_MiB"] = antes_ / 1024.0;
    state.counters["pico_MiB"] = pico / 1024.0;
    state.counters["pico_KiB_por_duplicata"] = pico / duplicatas;
    state.counters["referencia_ms"] = MilissegundosDeReferencia();
  }

 private:
  double antes_ = 0;
  double pico_ = 0;
};

class ReportUiMudo : public controls::TReportModuleUi {
 public:
  void Warning(const QString&) override {}
  int ChooseTemplate(controls::TdmFastReport&, const std::vector<controls::TReportRow>& rows, bool) override {
    return rows.empty() ? 0 : rows.front().Codigo;
  }
  std::optional<QString> AskDescription(const QString&, const QStringList&) override { return std::nullopt; }
  void ShowPreview(const report::TPreparedReport&, const QString&) override {}
  void Design(controls::TdmFastReport&, const QByteArray&) override {}
  std::optional<QString> ChooseOrder(const QStringList&, const QStringList&) override { return std::nullopt; }
};

// A field of a CNAB 400 line, positions 1-based and inclusive.
std::string Campo(const QByteArray& linha, int de, int ate) {
  return linha.mid(de - 1, ate - de + 1).toStdString();
}

// An installation with `n` receivables of the Bradesco account to send
// (IDs 1001 on, branch 1) and `historico` earlier remittance rows of other
// receivables, with the screens of the remittance and of the return.
class Cenario {
 public:
  Cenario(int n, int historico)
      : pasta_(QStringLiteral("/tmp/bq-XXXXXX")),
        relogio_(bol::EncodeDateTime(2024, 3, 20, 10, 0, 0)),
        dados_("COBRANCA_DATA", pasta_.filePath(QStringLiteral("dados"))),
        mensagensInstaladas_(mensagens_),
        n_(n) {
    bol::SetClock(&relogio_);
    testdb::TestDatabase& erp = inst_.Erp();
    retornoteste::CompletarErp(erp);
    erp.Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N'");
    erp.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5', "
                            "CREDITO_DIAS_CC = 2 WHERE COD_CC = %1")
                 .arg(kConta));
    erp.Exec(QStringLiteral("UPDATE CONTA SET REMESSA_CO = '%1', NO_REM_COB_CO = 7 WHERE COD_CO = 'BRD01'")
                 .arg(PastaRemessa()));
    QDir().mkpath(PastaRemessa());
    erp.AddReceivables(n);
    erp.Exec(
        "UPDATE DUPLICATAS SET CONTABANCO_DP = 'BRD01', FILIAL_DP = 1, "
        "VENCTO_DP = DATEADD(MOD(ID_DP, 300) DAY TO DATE '2024-04-01') WHERE ID_DP > 1000");
    if (historico > 0) {
      // Receivables already sent in an earlier remittance of the account.
      erp.Exec(QStringLiteral(
                   "EXECUTE BLOCK AS\n"
                   "DECLARE I INTEGER = 0;\n"
                   "BEGIN\n"
                   "  INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, "
                   "SITUACAO_RC) VALUES (900, '2024-01-10', %2, '01', 'E');\n"
                   "  WHILE (I < %1) DO BEGIN\n"
                   "    INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, "
                   "EMISSAO_DP, VENCTO_DP, VENCTOORIG_DP, VALOR_DP, ABATIMENTO_DP, SIT_DP, STATUS_DP, TIPO_DP, "
                   "VINCULA_DP, CONTABANCO_DP, REMESSA_DP, TPCOBRANCA_DP, NUMDUPBANCO_DP)\n"
                   "    VALUES (500001 + :I, LPAD(MOD(:I, 999999), 6, '0'), 'B', 1, 1 + MOD(:I, 4), 1, "
                   "DATE '2024-01-02', DATE '2024-04-02', DATE '2024-04-02', 150, 0, '01', 'A', 'DM', 'N', "
                   "'BRD01', '900', 'E', :I + 1);\n"
                   "    INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, "
                   "SITUACAO_RD) VALUES (500001 + :I, 900, 500001 + :I, 'E');\n"
                   "    I = I + 1;\n"
                   "  END\n"
                   "END")
                   .arg(historico)
                   .arg(kConta));
    }
    // The remittance receipt's template.
    testprinc::Executar(erp.Path(),
                        "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, "
                        "PADRAO_RP, SISTEMA_RP) VALUES (50, 'Recibo', 'ReciboRemessa.json', ?, "
                        "'Tessaly_frmEnvio', 1, 6)",
                        recibo::ModeloRecibo());
    // The return report: the standard list template under the form's key.
    testprinc::Executar(
        erp.Path(),
        "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
        report::StandardTemplateByFileName(report::kListTemplateName)->content);
    dm_ = std::make_unique<TdmPrinc>(inst_.Settings());
    dm_->SetUsuario(QStringLiteral("TESTE"));
    dm_->SetEncerrar([] {});
    con_ = erp.Connect();
  }
  ~Cenario() {
    retorno_.reset();
    envio_.reset();
    dm_.reset();
    bol::SetClock(nullptr);
  }

  // CONTA.REMESSA_CO holds 30 characters.
  QString PastaRemessa() const { return pasta_.filePath(QStringLiteral("rem")); }

  long Contar(const QString& sql) {
    QSqlQuery q(con_);
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
  }

  TfrmEnvio& Envio() {
    if (!envio_) {
      envio_ = std::make_unique<TfrmEnvio>(*dm_, janela_);
      envio_->SetReportUi(&reportUi_);
      envio_->SetPastaRelatorios(pasta_.filePath(QStringLiteral("relatorios")));
      envio_->cbContaCobranca()->setCurrentIndex(envio_->cbContaCobranca()->findData(kConta));
      envio_->cbContaCobrancaChange();
      envio_->VenctoIni()->SetDate(QDate(2024, 3, 21));
      envio_->VenctoFim()->SetDate(QDate(2025, 12, 31));
    }
    return *envio_;
  }

  // The search; false when the grid does not hold exactly the N receivables.
  bool Pesquisar() {
    Envio().btPesquisarClick();
    TVTClientDataSet& ds = Envio().cdsListarDuplicatas();
    const int f = ds.FieldByName(QStringLiteral("ID_DP")).Index();
    int novas = 0;
    for (int i = 0; i < ds.RecordCount(); ++i)
      if (ds.RowValue(i, f).toInt() > 1000) {
        if (ds.RowValue(i, f).toInt() > 500000) return false;
        ++novas;
      }
    return novas == n_ && mensagens_.Erros.isEmpty();
  }

  // Ticks only the N receivables (the fixture's own stay out).
  void MarcarNovas() {
    TVTClientDataSet& ds = Envio().cdsListarDuplicatas();
    Envio().btTodosClick();
    for (ds.First(); !ds.Eof(); ds.Next())
      if (ds.FieldByName(QStringLiteral("ID_DP")).AsInteger() <= 1000) {
        ds.Edit();
        ds.FieldByName(QStringLiteral("SELEC")).SetAsBoolean(false);
        ds.Post();
      }
  }

  void Exportar() { Envio().btExportarClick(); }

  // The remittance screen closed, as the user leaves it for the return
  // screen: its grid of the N receivables is not the return's memory.
  void FecharEnvio() { envio_.reset(); }

  // The export's file and rows; keeps the details for the return.
  bool ConferirExportacao() {
    if (!mensagens_.Erros.isEmpty()) return false;
    const QStringList arquivos = QDir(PastaRemessa()).entryList(QDir::Files);
    if (arquivos.size() != 1) return false;
    QFile f(QDir(PastaRemessa()).filePath(arquivos[0]));
    if (!f.open(QIODevice::ReadOnly)) return false;
    detalhes_.clear();
    for (const QByteArray& l : f.readAll().split('\n')) {
      if (!l.startsWith('1')) continue;
      detalhes_.push_back(importacaoteste::Detalhe400(Campo(l, 38, 62), "06")
                              .NossoNumero(Campo(l, 71, 81))
                              .Documento(Campo(l, 111, 120))
                              .Valor(std::stol(Campo(l, 127, 139)))
                              .Pago(std::stol(Campo(l, 127, 139)))
                              .Credito("170325"));
    }
    return static_cast<int>(detalhes_.size()) == n_ &&
           Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD BETWEEN 1001 AND 500000") ==
               n_ &&
           Contar("SELECT COUNT(*) FROM DUPLICATAS WHERE ID_DP BETWEEN 1001 AND 500000 AND "
                  "TPCOBRANCA_DP = 'E' AND NUMDUPBANCO_DP IS NOT NULL") == n_;
  }

  TfrmRetorno& Retorno() {
    if (!retorno_) {
      importacaoteste::PreencherCatalogo(
          catalogo_, {{237, "CNAB400", 2, "Entrada Confirmada", 7}, {237, "CNAB400", 6, "Liquidação", 2}});
      retorno_ = std::make_unique<TfrmRetorno>(*dm_, janela_);
      retorno_->SetCatalogoOcorrencias(&catalogo_);
      retorno_->SetReportUi(&reportUi_);
      retorno_->SelecionarConta(kConta);
      const QString arquivo = pasta_.filePath(QStringLiteral("CB170325.RET"));
      importacaoteste::Gravar(arquivo, importacaoteste::Retorno400Bradesco(detalhes_, 2, "00001"));  // the account's agency
      // The details served to write the bank's file; the benchmark's own
      // record of them is not the import's memory.
      std::vector<importacaoteste::Detalhe400>().swap(detalhes_);
      retorno_->edtArquivoRetorno()->setText(arquivo);
    }
    return *retorno_;
  }

  void Importar() { Retorno().btImportarClick(); }

  QString ArquivoRetorno() { return Retorno().edtArquivoRetorno()->text(); }

  bool ConferirImportacao() {
    return mensagens_.Erros.isEmpty() && Retorno().cdsOcorrencias().RecordCount() == n_ &&
           Retorno().cdsDuplIrregular().RecordCount() == 0;
  }

  // The "Processar" button's transaction, up to its commit, on what the
  // screen's import left (the screen's own entry).
  std::vector<int> Processar() {
    TfrmRetorno& t = Retorno();
    const TEntradaProcessamento entrada = t.EntradaProcessamento();
    TProcessamentoRetorno processamento(*dm_, t.Dados());
    processamento.Verificar(entrada);
    return processamento.Executar(entrada).Baixas;
  }

  bool ConferirProcessamento(const std::vector<int>& baixas) {
    return !baixas.empty() && mensagens_.Erros.isEmpty() &&
           Contar("SELECT COUNT(*) FROM DUPLICATAS WHERE ID_DP BETWEEN 1001 AND 500000 AND STATUS_DP = 'Q'") ==
               n_ &&
           Contar("SELECT COUNT(*) FROM RETORNO_COBRANCA_DUPL") == n_;
  }

  QString Erros() const { return mensagens_.Erros.join('\n'); }

 private:
  QTemporaryDir pasta_;
  bol::FixedClock relogio_;
  testprinc::TInstalacao inst_;
  testprinc::TVariavelAmbiente dados_;
  MensagensSim mensagens_;
  TMensagensInstaladas mensagensInstaladas_;
  Janela janela_;
  ReportUiMudo reportUi_;
  std::unique_ptr<TdmPrinc> dm_;
  std::unique_ptr<TfrmEnvio> envio_;
  std::unique_ptr<TfrmRetorno> retorno_;
  TVTClientDataSet catalogo_;
  QSqlDatabase con_;
  std::vector<importacaoteste::Detalhe400> detalhes_;
  int n_;
};

void Falhou(benchmark::State& state, Cenario& c, const char* etapa) {
  const std::string texto = std::string(etapa) + " " + c.Erros().toStdString();
  state.SkipWithError(texto.c_str());
}

void BM_PesquisaRemessa(benchmark::State& state) {
  GarantirAplicacao();
  Cenario c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  c.Envio();
  bool ok = true;
  for (auto _ : state) ok = c.Pesquisar();
  if (!ok) Falhou(state, c, "pesquisa");
}

void BM_ExportacaoRemessa(benchmark::State& state) {
  GarantirAplicacao();
  Cenario c(static_cast<int>(state.range(0)), 0);
  if (!c.Pesquisar()) return Falhou(state, c, "pesquisa");
  c.MarcarNovas();
  Pico pico("exportação");
  for (auto _ : state) c.Exportar();
  pico.Fim();
  if (!c.ConferirExportacao()) return Falhou(state, c, "exportação");
  pico.Informar(state, static_cast<int>(state.range(0)));
}

// The read alone, as the return screen's import reads: the boleto component
// with the bank's reader on the file the import read, by its name, the
// titles handed over one by one (LerRetornoTituloATitulo) and not kept.
// The CPU time of the calling thread, which reads the titles, and the real
// time of the read (a long file is copied and checked in parts on other
// threads too).
double MilissegundosDaLeitura(const QString& arquivo, int& titulos, double& real) {
  bol::TBolBoleto boleto;
  boleto.Banco().SetTipoCobranca(bol::TBolTipoCobranca::cobBradesco);
  boleto.LeCedenteRetorno = true;
  boleto.NomeArqRetorno = arquivo.toStdString();
  titulos = 0;
  timespec inicio{}, fim{};
  const auto antes = std::chrono::steady_clock::now();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &inicio);
  boleto.LerRetornoTituloATitulo([&titulos](const bol::TBolTitulo&) { ++titulos; });
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &fim);
  real = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - antes).count();
  return (fim.tv_sec - inicio.tv_sec) * 1e3 + (fim.tv_nsec - inicio.tv_nsec) / 1e6;
}

void BM_ImportacaoRetorno(benchmark::State& state) {
  GarantirAplicacao();
  Cenario c(static_cast<int>(state.range(0)), 0);
  if (!c.Pesquisar()) return Falhou(state, c, "pesquisa");
  c.MarcarNovas();
  c.Exportar();
  if (!c.ConferirExportacao()) return Falhou(state, c, "exportação");
  c.FecharEnvio();
  c.Retorno();
  Pico pico("importação");
  for (auto _ : state) c.Importar();
  pico.Fim();
  if (!c.ConferirImportacao()) return Falhou(state, c, "importação");
  pico.Informar(state, static_cast<int>(state.range(0)));
  state.counters["arquivo_MiB"] = static_cast<double>(QFile(c.ArquivoRetorno()).size()) / (1024.0 * 1024.0);
  int titulos = 0;
  double real = 0;
  state.counters["leitura_cpu_ms"] = MilissegundosDaLeitura(c.ArquivoRetorno(), titulos, real);
  state.counters["leitura_real_ms"] = real;
  if (titulos != state.range(0)) return state.SkipWithError("leitura: títulos a menos");
}

void BM_ProcessamentoRetorno(benchmark::State& state) {
  GarantirAplicacao();
  Cenario c(static_cast<int>(state.range(0)), 0);
  if (!c.Pesquisar()) return Falhou(state, c, "pesquisa");
  c.MarcarNovas();
  c.Exportar();
  if (!c.ConferirExportacao()) return Falhou(state, c, "exportação");
  c.FecharEnvio();
  c.Importar();
  if (!c.ConferirImportacao()) return Falhou(state, c, "importação");
  std::vector<int> baixas;
  Pico pico("processamento");
  for (auto _ : state) baixas = c.Processar();
  pico.Fim();
  if (!c.ConferirProcessamento(baixas)) return Falhou(state, c, "processamento");
  pico.Informar(state, static_cast<int>(state.range(0)));
}

}  // namespace

BENCHMARK(BM_PesquisaRemessa)
    ->ArgNames({"duplicatas", "historico"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 10000})
    ->Args({10000, 10000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportacaoRemessa)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportacaoRetorno)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessamentoRetorno)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
