// Boleto PDFs through the path of the boleto screen, offscreen: the boleto
// component, the printing bridge (TBolBoletoFCFR) with the standard boleto
// template given as text, as the screen sets it, the report engine and the
// PDF writer with the document properties.
//
//   BM_PdfPorBoleto   200 boletos of four banks (Sicoob, Banco do Brasil,
//                     Itaú, Caixa), one PDF file each, in the screen's order:
//                     the list cleared, one title added, the file named, the
//                     PDF written; the files of a run form one batch, waited
//                     for on the disk once. Target: about 800 per second.
//   BM_PdfPorBoletoEmLote  the same 200 files as the boleto screen writes
//                     them: per bank, its titles in one list and one file
//                     per title from one layout run (GerarPDFs).
//   BM_PdfUmArquivo   200 boletos of one bank in one PDF file.
//
// Items per second are taken over the real time; the CPU column is the
// whole process's, the drawing threads of GerarPDFs and the PDF writer's
// threads that compress the pages of the file of 200 included.
//
// Every bank has a logo in the logo folder. Each benchmark runs without PIX
// data (argument pix:0) and with a PIX QR code on every title (pix:1). Every
// iteration draws 200 titles never drawn before in the process: payer,
// amount, due date, document and nosso número all new (the pass counter
// goes on across Google Benchmark's calls of a benchmark, its repetitions
// and the benchmarks after it), so the PDF writer's caches (laid-out
// texts, compressed font subsets, QR codes) hold nothing of a title's own,
// and only what every boleto shares (the template's fixed content, fonts,
// logos) is found again. Before timing, each benchmark checks that its files
// were written and start as a PDF.
//
// With --frio=CASE [--pix] the program draws one pass of a case (PorBoleto,
// EmLote, UmArquivo) and ends: timed as a whole process (start to exit), that
// is the figure of a first run, the caches empty; --frio=Nada sets up the
// same scene and draws nothing, the part of those times that is not the run.
// With --rodadas=N after it, N passes of new titles in that process: the
// instructions of N passes less those of one, over N-1 passes, are the cost
// of a warm pass, counted apart from the first (callgrind).
//
// With --amostras=FOLDER the program writes the sample PDFs of the titles
// of pass 0, every third with PIX data (the first eight boletos one file
// each, two per bank, both ways, the screen's in the subfolder "em-lote",
// and the 200 in one file; with --todas after it, all 200 boletos one file
// each, both ways) into FOLDER and ends, so that the text, barcodes and
// pages of two builds can be compared with pdftotext, zbarimg and pdftoppm.
// With --rodada=N (N > 0) after them, the titles of pass N instead: the
// payers, amounts and dates of a timed pass, which the caches never saw.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolPix.h"
#include "issuing/uBolBoletoFCFR.h"
#include "report/StandardTemplates.h"

namespace {

using namespace bol;

constexpr int kBoletos = 200;

// ------------------------------------------------------------------ the banks

struct Banco {
  TBolTipoCobranca tipo;
  int numero;
  const char* carteira;
  void (*cedente)(TBolCedente& c);
};

void Endereco(TBolCedente& c) {
  c.Logradouro = "Rua do Comércio";
  c.NumeroRes = "200";
  c.Bairro = "Centro";
  c.Cidade = "Curitiba";
  c.UF = "PR";
  c.CEP = "80010-000";
}

const Banco kBancos[] = {
    {TBolTipoCobranca::cobBancoob, 756, "1",
     [](TBolCedente& c) {
       c.Nome = "Empresa Modelo Ltda";
       c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
       c.SetCNPJCPF("11222333000181");
       c.SetAgencia("3099");
       c.AgenciaDigito = "5";
       c.SetConta("123456");
       c.ContaDigito = "7";
       c.CodigoCedente = "1234567";
       c.Modalidade = "01";
       Endereco(c);
     }},
    {TBolTipoCobranca::cobBancoDoBrasil, 1, "17",
     [](TBolCedente& c) {
       c.Nome = "Comercial Exemplo S/A";
       c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
       c.SetCNPJCPF("11444777000161");
       c.SetAgencia("3073");
       c.AgenciaDigito = "2";
       c.SetConta("12345");
       c.ContaDigito = "6";
       c.Convenio = "1234567";
       c.Modalidade = "019";
       Endereco(c);
     }},
    {TBolTipoCobranca::cobItau, 341, "109",
     [](TBolCedente& c) {
       c.Nome = "Empresa Modelo Ltda";
       c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
       c.SetCNPJCPF("11222333000181");
       c.SetAgencia("0057");
       c.SetConta("12345");
       c.ContaDigito = "8";
       Endereco(c);
     }},
    {TBolTipoCobranca::cobCaixaEconomica, 104, "RG",
     [](TBolCedente& c) {
       c.Nome = "Empresa Modelo Ltda";
       c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
       c.SetCNPJCPF("11222333000181");
       c.SetAgencia("01234");
       c.SetConta("12345");
       c.ContaDigito = "6";
       c.CodigoCedente = "123456";
       c.ResponEmissao = TBolResponEmissao::tbCliEmite;
       Endereco(c);
     }},
};
constexpr int kNumBancos = static_cast<int>(std::size(kBancos));

const char* const kPagadores[] = {"José da Silva", "Maria Souza", "Ana Lima", "Pedro Alves", "Lúcia Ferreira",
                                  "Comércio de Peças Ltda"};

// Parts of the payers' names of the passes after the first: 20 x 20 x 20
// names, a new one for each title of the first 40 passes; the passes after
// them add the number of the turn of 8,000 names to keep every name new.
const char* const kNomes[] = {"José",    "Maria",   "Ana",      "Pedro",   "Lúcia",     "João",    "Francisca",
                              "Antônio", "Luíza",   "Carlos",   "Beatriz", "Raimundo",  "Márcia",  "Sebastião",
                              "Conceição", "Fábio", "Íris",     "Otávio",  "Ângela",    "Wagner"};
const char* const kSobrenomes[] = {"Silva",   "Souza",   "Lima",    "Alves",   "Ferreira", "Gonçalves", "Araújo",
                                   "Ribeiro", "Carvalho", "Gomes",  "Martins", "Rocha",    "Mendes",    "Barbosa",
                                   "Cardoso", "Nogueira", "Quintão", "Zanetti", "Xavier",  "Brandão"};

// The pass of the benchmark. Pass 0 draws the titles of the sample files
// (and of the check before timing); every later pass titles of its own (and
// new PIX texts: the report module keeps the QR matrices of texts it drew),
// as a real run of boletos does.
int gRodada = 0;
// The last pass drawn in this process: Google Benchmark calls a benchmark
// several times (to size its iterations, once per repetition), and each
// call goes on from here, so no timed pass draws titles drawn before.
int gUltimaRodada = 0;
int NovaRodada() {
  return gRodada = ++gUltimaRodada;
}
// Every n-th title has PIX data (0: none). The sample files: every third.
int gPixACada = 3;

std::string Pix(int i, Money valor) {
  TBolPixBRCode c;
  c.Chave = "11222333000181";
  c.NomeRecebedor = "Empresa Modelo Ltda";
  c.Cidade = "Curitiba";
  c.TxId = "BOLETO" + std::to_string(i) + (gRodada == 0 ? std::string() : "R" + std::to_string(gRodada));
  c.Valor = valor;
  return c.Montar();
}

std::string Pagador(int i) {
  if (gRodada == 0) return kPagadores[i % std::size(kPagadores)];
  const std::size_t n = static_cast<std::size_t>(gRodada) * kBoletos + static_cast<std::size_t>(i);
  constexpr std::size_t k = std::size(kNomes);
  std::string nome =
      std::string(kNomes[n % k]) + " " + kSobrenomes[n / k % k] + " " + kSobrenomes[n / (k * k) % k];
  if (const std::size_t volta = n / (k * k * k); volta > 0) nome += " " + std::to_string(volta);
  return nome;
}

// Title i of the list: its own number, payer, value and due date, all new in
// every pass.
void AdicionarTitulo(TBolBoleto& boleto, const Banco& banco, int i) {
  const int n = gRodada * kBoletos + i;
  TBolTitulo& t = boleto.CriarTituloNaLista();
  t.SetCarteira(banco.carteira);
  t.SetNossoNumero(std::to_string(1230 + n));
  t.SetVencimento(EncodeDate(2025, 3, 10) + i % 60 + 7 * gRodada);
  t.SetValorDocumento(Money::FromCents(12345 + 100 * i + gRodada));
  t.DataDocumento = EncodeDate(2025, 3, 1);
  t.NumeroDocumento = "NF-" + std::to_string(1001 + n);
  t.Mensagem = {"Referente à NF-" + std::to_string(1001 + n), "Não receber após 30 dias do vencimento."};
  t.PercentualMulta = 2;
  t.ValorMoraJuros = Money::FromCents(4);
  if (gPixACada > 0 && i % gPixACada == 0) t.QrCode().emv = Pix(i, t.ValorDocumento());
  TBolSacado& s = *t.Sacado;
  s.NomeSacado = Pagador(i);
  s.CNPJCPF = "123.456.789-09";
  s.Logradouro = "Rua das Flores";
  s.Numero = std::to_string(100 + n);
  s.Bairro = "Batel";
  s.Cidade = "Curitiba";
  s.UF = "PR";
  s.CEP = "80420-000";
}

// A bank logo as the logo folder holds them: a PNG of 300 x 80 pixels.
void GravarLogo(const QString& pasta, int numero) {
  QImage logo(300, 80, QImage::Format_RGB32);
  logo.fill(Qt::white);
  QPainter p(&logo);
  p.fillRect(10, 10, 60, 60, QColor(0, 80 + numero % 100, 160));
  p.setPen(Qt::black);
  p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
  p.drawText(QRect(80, 0, 220, 80), Qt::AlignVCenter, QStringLiteral("Banco %1").arg(numero));
  p.end();
  logo.save(QStringLiteral("%1/%2.png").arg(pasta).arg(numero, 3, 10, QLatin1Char('0')), "PNG");
}

// One boleto component with its printing bridge per bank, linked and set up
// as the screen sets them.
struct Componente {
  TBolBoleto boleto;
  TBolBoletoFCFR fr;
  const Banco* banco = nullptr;
};

class Cenario {
 public:
  explicit Cenario(const QString& pasta) : pasta_(pasta), relogio_(EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    SetClock(&relogio_);
    const QString logos = pasta_ + QStringLiteral("/Logos");
    QDir().mkpath(logos);
    const std::string modelo =
        report::StandardTemplateOfKind(QString::fromLatin1(report::kBoletoFormKey))->content.toStdString();
    for (const Banco& b : kBancos) {
      GravarLogo(logos, b.numero);
      auto c = std::make_unique<Componente>();
      c->banco = &b;
      c->boleto.Banco().SetTipoCobranca(b.tipo);
      b.cedente(c->boleto.Cedente());
      c->boleto.SetBolBoletoFC(&c->fr);
      c->fr.FastReportFile = modelo;
      c->fr.SetDirLogo(logos.toStdString());
      c->fr.SoftwareHouse = "Empresa de Sistemas";
      componentes_.push_back(std::move(c));
    }
  }
  ~Cenario() { SetClock(nullptr); }

  // A batch of files per component, as the screen's PDF loops open one
  // around their rows.
  std::vector<std::unique_ptr<TBolLoteArquivos>> Lotes() {
    std::vector<std::unique_ptr<TBolLoteArquivos>> lotes;
    for (auto& c : componentes_) lotes.push_back(std::make_unique<TBolLoteArquivos>(c->fr));
    return lotes;
  }

  // Boleto i in its own file, as the screen's PDF loop writes it; the name
  // written.
  std::string PdfDoBoleto(int i, const QString& pasta) {
    Componente& c = *componentes_[static_cast<size_t>(i % kNumBancos)];
    c.boleto.ListadeBoletos().Clear();
    AdicionarTitulo(c.boleto, *c.banco, i);
    c.fr.SetNomeArquivo((pasta + QStringLiteral("/%1.pdf").arg(i)).toStdString());
    c.fr.PdfSenha.clear();
    return c.boleto.GerarPDF();
  }

  // Boletos 0 to n-1 one file each, as the screen's PDF loops write them:
  // per bank, its titles in one list, one file per title from one layout run
  // (GerarPDFs), the files in one batch.
  void PdfsEmLote(int n, const QString& pasta) {
    for (int k = 0; k < kNumBancos; ++k) {
      Componente& c = *componentes_[static_cast<size_t>(k)];
      c.boleto.ListadeBoletos().Clear();
      std::vector<std::string> nomes;
      for (int i = k; i < n; i += kNumBancos) {
        AdicionarTitulo(c.boleto, *c.banco, i);
        nomes.push_back((pasta + QStringLiteral("/%1.pdf").arg(i)).toStdString());
      }
      c.fr.PdfSenha.clear();
      TBolLoteArquivos lote(c.fr);
      c.fr.GerarPDFs(nomes);
      lote.Concluir();
    }
  }

  // The titles of one file: `n` boletos of the first bank.
  Componente& Lote(int n) {
    Componente& c = *componentes_.front();
    c.boleto.ListadeBoletos().Clear();
    for (int i = 0; i < n; ++i) AdicionarTitulo(c.boleto, *c.banco, i);
    return c;
  }

  std::string PdfDoLote(Componente& c, const QString& arquivo) {
    c.fr.SetNomeArquivo(arquivo.toStdString());
    c.fr.PdfSenha.clear();
    return c.boleto.GerarPDF();
  }

 private:
  QString pasta_;
  FixedClock relogio_;
  std::vector<std::unique_ptr<Componente>> componentes_;
};

bool EhPdf(const std::string& arquivo) {
  QFile f(QString::fromStdString(arquivo));
  return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

void BM_PdfPorBoleto(benchmark::State& state) {
  gRodada = 0;
  gPixACada = state.range(0) ? 1 : 0;
  QTemporaryDir dir;
  Cenario cenario(dir.path());
  const QString saida = dir.filePath(QStringLiteral("pdf"));
  QDir().mkpath(saida);
  for (int i = 0; i < kBoletos; ++i) {
    if (!EhPdf(cenario.PdfDoBoleto(i, saida))) {
      state.SkipWithError("PDF não gravado");
      return;
    }
  }
  for (auto _ : state) {
    NovaRodada();
    auto lotes = cenario.Lotes();
    for (int i = 0; i < kBoletos; ++i) benchmark::DoNotOptimize(cenario.PdfDoBoleto(i, saida));
    for (auto& lote : lotes) lote->Concluir();
  }
  state.SetItemsProcessed(state.iterations() * kBoletos);
}
BENCHMARK(BM_PdfPorBoleto)
    ->ArgName("pix")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_PdfPorBoletoEmLote(benchmark::State& state) {
  gRodada = 0;
  gPixACada = state.range(0) ? 1 : 0;
  QTemporaryDir dir;
  Cenario cenario(dir.path());
  const QString saida = dir.filePath(QStringLiteral("pdf"));
  QDir().mkpath(saida);
  cenario.PdfsEmLote(kBoletos, saida);
  for (int i = 0; i < kBoletos; ++i) {
    if (!EhPdf((saida + QStringLiteral("/%1.pdf").arg(i)).toStdString())) {
      state.SkipWithError("PDF não gravado");
      return;
    }
  }
  for (auto _ : state) {
    NovaRodada();
    cenario.PdfsEmLote(kBoletos, saida);
  }
  state.SetItemsProcessed(state.iterations() * kBoletos);
}
BENCHMARK(BM_PdfPorBoletoEmLote)
    ->ArgName("pix")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_PdfUmArquivo(benchmark::State& state) {
  gRodada = 0;
  gPixACada = state.range(0) ? 1 : 0;
  QTemporaryDir dir;
  Cenario cenario(dir.path());
  const QString arquivo = dir.filePath(QStringLiteral("lote.pdf"));
  if (!EhPdf(cenario.PdfDoLote(cenario.Lote(kBoletos), arquivo))) {
    state.SkipWithError("PDF não gravado");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    NovaRodada();
    Componente& lote = cenario.Lote(kBoletos);
    state.ResumeTiming();
    benchmark::DoNotOptimize(cenario.PdfDoLote(lote, arquivo));
  }
  state.SetItemsProcessed(state.iterations() * kBoletos);
}

BENCHMARK(BM_PdfUmArquivo)
    ->ArgName("pix")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One pass of a case in a new process (--frio), or `rodadas` passes of new
// titles; 0 when their files were written.
int Frio(const std::string& caso, bool pix, int rodadas) {
  gPixACada = pix ? 1 : 0;
  QTemporaryDir dir;
  Cenario cenario(dir.path());
  const QString saida = dir.filePath(QStringLiteral("pdf"));
  QDir().mkpath(saida);
  // The process and the scene alone (the application, the components, the
  // logos): what the other cases' process times hold beside their pass.
  if (caso == "Nada") return 0;
  if (caso != "UmArquivo" && caso != "PorBoleto" && caso != "EmLote") return 2;
  for (int k = 0; k < rodadas; ++k) {
    NovaRodada();
    if (caso == "UmArquivo") {
      if (!EhPdf(cenario.PdfDoLote(cenario.Lote(kBoletos), saida + QStringLiteral("/lote.pdf")))) return 1;
    } else if (caso == "PorBoleto") {
      auto lotes = cenario.Lotes();
      for (int i = 0; i < kBoletos; ++i)
        if (!EhPdf(cenario.PdfDoBoleto(i, saida))) return 1;
      for (auto& lote : lotes) lote->Concluir();
    } else {
      cenario.PdfsEmLote(kBoletos, saida);
      for (int i = 0; i < kBoletos; ++i)
        if (!EhPdf((saida + QStringLiteral("/%1.pdf").arg(i)).toStdString())) return 1;
    }
  }
  return 0;
}

// The sample files for comparing two builds; 0 when all were written.
int GravarAmostras(const QString& pasta, bool todos, int rodada) {
  gRodada = rodada;
  gPixACada = 3;
  QDir().mkpath(pasta);
  QTemporaryDir dir;
  Cenario cenario(dir.path());
  const int n = todos ? kBoletos : 2 * kNumBancos;
  for (int i = 0; i < n; ++i) {
    if (!EhPdf(cenario.PdfDoBoleto(i, pasta))) return 1;
  }
  const QString emLote = pasta + QStringLiteral("/em-lote");
  QDir().mkpath(emLote);
  cenario.PdfsEmLote(n, emLote);
  for (int i = 0; i < n; ++i) {
    if (!EhPdf((emLote + QStringLiteral("/%1.pdf").arg(i)).toStdString())) return 1;
  }
  Componente& lote = cenario.Lote(kBoletos);
  return EhPdf(cenario.PdfDoLote(lote, pasta + QStringLiteral("/lote.pdf"))) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const char* const kAmostras = "--amostras=";
  if (argc > 1 && std::strncmp(argv[1], kAmostras, std::strlen(kAmostras)) == 0) {
    bool todos = false;
    int rodada = 0;
    for (int k = 2; k < argc; ++k) {
      if (std::strcmp(argv[k], "--todas") == 0) todos = true;
      else if (std::strncmp(argv[k], "--rodada=", 9) == 0) rodada = std::atoi(argv[k] + 9);
    }
    return GravarAmostras(QString::fromLocal8Bit(argv[1] + std::strlen(kAmostras)), todos, rodada);
  }
  const char* const kFrio = "--frio=";
  if (argc > 1 && std::strncmp(argv[1], kFrio, std::strlen(kFrio)) == 0) {
    bool pix = false;
    int rodadas = 1;
    for (int k = 2; k < argc; ++k) {
      if (std::strcmp(argv[k], "--pix") == 0) pix = true;
      else if (std::strncmp(argv[k], "--rodadas=", 10) == 0) rodadas = std::max(1, std::atoi(argv[k] + 10));
    }
    return Frio(argv[1] + std::strlen(kFrio), pix, rodadas);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
