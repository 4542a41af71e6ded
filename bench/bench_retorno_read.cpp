// Reading a return of 100,000 titles through the frame (blocks of bytes,
// decoding, lines, recognition) and the generic readers into titles: CNAB
// 400 (one detail per title) and CNAB 240 (segments T and U per title).
// Target: at least 2 million lines per second on one core. Each benchmark
// checks what it read before timing; the process's peak memory is reported
// as a counter (ru_maxrss: the peak so far, so run one benchmark per
// process, with --benchmark_filter, for the peak of each run).
//
// The component keeps its titles (set back for the next file) between
// files; the file's blocks and the lines (views over them) are the read's
// own and freed once its titles are read. Reading is bound by memory
// traffic: the file's bytes and the titles (about 1.3 KB each) are each
// written once per file. BM_Retorno400LeitorMinimo is the baseline the
// component's read is compared with, BM_Retorno400Processo the read as a
// whole process (see bench/README.md).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/MemoriaProcesso.h"
#include "boleto/BolBancoClass.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "boleto/Win1252.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

namespace {

using namespace bol;

constexpr int kTitulos = 100000;

// The generic readers as they are, for bank "000", with the widths of a
// common layout (agency 4, account 7, nosso número 11, carteira 2).
class LayoutBench : public TBolBancoClass {
 public:
  explicit LayoutBench(TBolBanco* b) : TBolBancoClass(b) {
    fNome = "Banco Bench";
    fTamanhoMaximoNossoNum = 11;
    fTamanhoConta = 7;
    fTamanhoCarteira = 2;
  }
  TBolTipoOcorrencia CodOcorrenciaToTipo(int codigo) override {
    return codigo == 6 ? TBolTipoOcorrencia::toRetornoLiquidado : TBolTipoOcorrencia::toRetornoRegistroConfirmado;
  }
};

// A line of `largura` blanks with the fields put in.
class Linha {
 public:
  explicit Linha(int largura) : s_(static_cast<std::size_t>(largura), ' ') {}
  Linha& Em(int first, std::string_view v) {
    s_.replace(static_cast<std::size_t>(first - 1), v.size(), v);
    return *this;
  }
  Linha& Num(int first, int last, int64_t v) {
    return Em(first, PadLeft(IntToStr(v), static_cast<std::size_t>(last - first + 1), '0'));
  }
  const std::string& Texto() const { return s_; }

 private:
  std::string s_;
};

std::string Retorno400() {
  std::string t;
  t += Linha(400)
           .Em(1, "02RETORNO01COBRANCA")
           .Num(27, 46, 4567890)
           .Em(47, "EMPRESA DE TESTE")
           .Em(77, "000")
           .Em(95, "020125")
           .Num(109, 113, 42)
           .Em(380, "030125")
           .Num(395, 400, 1)
           .Texto() +
       "\r\n";
  for (int i = 0; i < kTitulos; ++i) {
    t += Linha(400)
             .Em(1, "102")
             .Em(4, "11222333000181")
             .Em(22, "009")
             .Em(25, "01234")
             .Em(30, "12345678")
             .Em(38, "DUP " + IntToStr(100000 + i) + "/1")
             .Num(71, 81, 1 + i)
             .Em(109, i % 2 ? "06" : "02")
             .Em(111, "150125")
             .Em(117, IntToStr(100000 + i))
             .Em(147, "100225")
             .Num(153, 165, 1000 + i)
             .Em(166, "2371234")
             .Num(176, 188, 260)
             .Num(241, 253, 150)
             .Num(254, 266, 1000 + i)
             .Num(267, 279, 600)
             .Em(296, "160125")
             .Em(319, "0000000000")
             .Num(395, 400, 2 + i)
             .Texto() +
         "\r\n";
  }
  t += Linha(400).Em(1, "9").Num(395, 400, kTitulos + 2).Texto() + "\r\n";
  return t;
}

std::string Retorno240() {
  std::string t;
  t += Linha(240)
           .Em(1, "00000000")
           .Em(18, "211222333000181")
           .Em(73, "EMPRESA DE TESTE")
           .Em(143, "202012025101112000042")
           .Texto() +
       "\r\n";
  t += Linha(240).Em(1, "00000011T01").Texto() + "\r\n";
  for (int i = 0; i < kTitulos; ++i) {
    t += Linha(240)
             .Em(1, "0000001")
             .Em(8, "3")
             .Num(9, 13, 2 * i + 1)
             .Em(14, "T 06")
             .Em(38, "009")
             .Num(46, 56, 1 + i)
             .Em(58, "1")
             .Em(59, IntToStr(100000 + i))
             .Em(74, "10022025")
             .Num(82, 96, 1000 + i)
             .Em(106, "DUP " + IntToStr(100000 + i) + "/1")
             .Num(199, 213, 260)
             .Em(214, "0000000000")
             .Texto() +
         "\r\n";
    t += Linha(240)
             .Em(1, "0000001")
             .Em(8, "3")
             .Num(9, 13, 2 * i + 2)
             .Em(14, "U 06")
             .Num(18, 32, 600)
             .Num(33, 47, 150)
             .Num(48, 62, 0)
             .Num(63, 77, 0)
             .Num(78, 92, 1450 + i)
             .Num(93, 107, 1450 + i)
             .Num(108, 122, 0)
             .Num(123, 137, 0)
             .Em(138, "1501202516012025")
             .Texto() +
         "\r\n";
  }
  // The batch trailer counts the batch's records, the file trailer its batches.
  t += Linha(240).Em(1, "00000015").Num(18, 23, 2 * kTitulos + 2).Texto() + "\r\n";
  t += Linha(240).Em(1, "00099999").Num(18, 23, 1).Num(24, 29, 2 * kTitulos + 4).Texto() + "\r\n";
  return t;
}

// The component as the program has it: its titles are stamped with the
// system's clock, as the program's are.
struct Leitura {
  TBolBoleto boleto;

  Leitura() {
    boleto.Banco().SetBancoClass(std::make_unique<LayoutBench>(&boleto.Banco()));
    TBolCedente& c = boleto.Cedente();
    c.SetCNPJCPF("11.222.333/0001-81");
    c.CodigoCedente = "4567890";
    c.SetAgencia("1234");
    c.SetConta("1234567");
  }
};

// A read-only stream over bytes held elsewhere: the benchmark times the
// return, not a copy of it into a string stream.
class Vista : public std::streambuf {
 public:
  explicit Vista(const std::string& s) {
    char* p = const_cast<char*>(s.data());
    setg(p, p, p + s.size());
  }

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    char* base = eback();
    const off_type alvo = dir == std::ios_base::beg ? off : dir == std::ios_base::end ? (egptr() - base) + off
                                                                                       : (gptr() - base) + off;
    if (alvo < 0 || alvo > egptr() - base) return pos_type(off_type(-1));
    setg(base, base + alvo, egptr());
    return pos_type(alvo);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode m) override {
    return seekoff(off_type(pos), std::ios_base::beg, m);
  }
};

double PicoMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// What the last title of the return must hold.
void Conferir(const TBolBoleto& b, bool cnab240) {
  if (b.ListadeBoletos().Count() != kTitulos) throw EBolError("títulos lidos: " + IntToStr(b.ListadeBoletos().Count()));
  const TBolTitulo& t = b.ListadeBoletos()[kTitulos - 1];
  const int i = kTitulos - 1;
  const bool ok = t.NossoNumero() == PadLeft(IntToStr(1 + i), 11, '0') && t.Carteira() == "09" &&
                  t.ValorDocumento() == Money::FromCents(1000 + i) && t.ValorMoraJuros == Money::FromCents(600) &&
                  t.ValorDesconto == Money::FromCents(150) && t.DataOcorrencia == EncodeDate(2025, 1, 15) &&
                  t.DataCredito == EncodeDate(2025, 1, 16) && t.Vencimento() == EncodeDate(2025, 2, 10) &&
                  t.OcorrenciaOriginal.Tipo == TBolTipoOcorrencia::toRetornoLiquidado &&
                  t.ValorRecebido == Money::FromCents(cnab240 ? 1450 + i : 1000 + i) &&
                  t.SeuNumero.starts_with("DUP " + IntToStr(100000 + i) + "/1") && b.NumeroArquivo == 42;
  if (!ok) throw EBolError("título lido diferente do esperado");
}

void Rodar(benchmark::State& state, bool cnab240) {
  static Leitura leitura;
  const std::string bytes = cnab240 ? Retorno240() : Retorno400();
  const std::int64_t linhas = cnab240 ? 2 * kTitulos + 4 : kTitulos + 2;
  {
    Vista v(bytes);
    std::istream s(&v);
    leitura.boleto.LerRetorno(&s);
    Conferir(leitura.boleto, cnab240);
  }
  for (auto _ : state) {
    Vista v(bytes);
    std::istream s(&v);
    leitura.boleto.LerRetorno(&s);
    benchmark::DoNotOptimize(leitura.boleto.ListadeBoletos().Count());
  }
  state.SetItemsProcessed(state.iterations() * linhas);
  state.counters["linhas"] = static_cast<double>(linhas);
  state.counters["pico_memoria_MiB"] = PicoMiB();
}

void BM_Retorno400(benchmark::State& state) { Rodar(state, false); }
void BM_Retorno240(benchmark::State& state) { Rodar(state, true); }

// The CNAB 400 reader alone, over lines already in memory.
void BM_Retorno400SoLeitor(benchmark::State& state) {
  static Leitura leitura;
  const TBolLinhas linhas = SplitLines(Retorno400());
  leitura.boleto.Banco().LerRetorno400(linhas);
  Conferir(leitura.boleto, false);
  for (auto _ : state) {
    leitura.boleto.Banco().LerRetorno400(linhas);
    benchmark::DoNotOptimize(leitura.boleto.ListadeBoletos().Count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(linhas.size()));
  state.counters["pico_memoria_MiB"] = PicoMiB();
}

// Peak memory of reading one file, as a multiple of the file's size, and
// what the component still holds once the read is over. The peak is the
// process's high-water mark (VmHWM), set back to the present use just before
// the read (/proc/self/clear_refs), so what the file's bytes cost to build
// does not count; the file's own bytes are held by the benchmark and are not
// part of the figure. A refused file counts like a read one.
void Memoria(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    Leitura leitura;
    const double antes = StatusKiB("VmRSS");
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    Vista v(bytes);
    std::istream s(&v);
    try {
      leitura.boleto.LerRetorno(&s);
    } catch (const EBolError&) {
      // a refused file: what it cost is measured all the same
    }
    const double pico = StatusKiB("VmHWM") - antes;
    const int titulos = leitura.boleto.ListadeBoletos().Count();
    leitura.boleto.ListadeBoletos().Clear();
    malloc_trim(0);  // what was freed goes back to the system
    const double depois = StatusKiB("VmRSS") - antes;
    const double mib = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    state.counters["arquivo_MiB"] = mib;
    state.counters["pico_MiB"] = pico / 1024.0;
    state.counters["pico_por_MiB_do_arquivo"] = pico / 1024.0 / mib;
    state.counters["retido_sem_titulos_MiB"] = depois / 1024.0;
    if (titulos > 0) state.counters["pico_bytes_por_titulo"] = pico * 1024.0 / titulos;
  }
}

// A large return: the 100,000 titles of BM_Retorno400 (about 40 MB).
void BM_MemoriaRetornoGrande(benchmark::State& state) { Memoria(state, Retorno400()); }

// 10 MB of empty lines between a header and a trailer.
void BM_MemoriaLinhasVazias(benchmark::State& state) {
  const std::string r = Retorno400();
  const std::string header = r.substr(0, 402);
  const std::string trailer = r.substr(r.size() - 402);
  std::string bytes;
  bytes.reserve(header.size() + 10 * 1024 * 1024 + trailer.size());
  bytes += header;
  bytes.append(10 * 1024 * 1024, '\n');
  bytes += trailer;
  Memoria(state, bytes);
}

// The baseline: a minimal reader of the same fields of the same CNAB 400
// file, straight from its bytes into a small record per title (no
// component, no checks, no decoding: the file is ASCII). What the
// component's read costs beyond this is the price of its model and checks.
struct TituloMinimo {
  char seuNumero[25], numeroDocumento[10], nossoNumero[11], carteira[3], agencia[4], motivos[10];
  int ocorrencia, banco;
  int dataOcorrencia, vencimento, dataCredito;  // ddmmyy as a number
  int64_t valor, iof, abatimento, desconto, recebido, juros, outrosCreditos, despesas, outrasDespesas;
};

inline int64_t Numero(const char* linha, int first, int last) {
  int64_t v = 0;
  for (int i = first - 1; i < last; ++i) v = v * 10 + (linha[i] - '0');
  return v;
}

void LerMinimo(std::string_view bytes, std::vector<TituloMinimo>& titulos) {
  titulos.clear();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const char* l = bytes.data() + pos;
    const void* fim = std::memchr(l, '\n', bytes.size() - pos);
    const std::size_t tamanho = fim ? static_cast<std::size_t>(static_cast<const char*>(fim) - l) : bytes.size() - pos;
    pos += tamanho + 1;
    if (tamanho < 400 || l[0] != '1') continue;
    TituloMinimo& t = titulos.emplace_back();
    std::memcpy(t.seuNumero, l + 37, 25);
    std::memcpy(t.numeroDocumento, l + 116, 10);
    std::memcpy(t.nossoNumero, l + 70, 11);
    std::memcpy(t.carteira, l + 21, 3);
    std::memcpy(t.agencia, l + 168, 4);
    std::memcpy(t.motivos, l + 318, 10);
    t.ocorrencia = static_cast<int>(Numero(l, 109, 110));
    t.banco = static_cast<int>(Numero(l, 166, 168));
    t.dataOcorrencia = static_cast<int>(Numero(l, 111, 116));
    t.vencimento = static_cast<int>(Numero(l, 147, 152));
    t.dataCredito = static_cast<int>(Numero(l, 296, 301));
    t.valor = Numero(l, 153, 165);
    t.iof = Numero(l, 215, 227);
    t.abatimento = Numero(l, 228, 240);
    t.desconto = Numero(l, 241, 253);
    t.recebido = Numero(l, 254, 266);
    t.juros = Numero(l, 267, 279);
    t.outrosCreditos = Numero(l, 280, 292);
    t.despesas = Numero(l, 176, 188);
    t.outrasDespesas = Numero(l, 189, 201);
  }
}

void BM_Retorno400LeitorMinimo(benchmark::State& state) {
  const std::string bytes = Retorno400();
  std::vector<TituloMinimo> titulos;
  titulos.reserve(kTitulos);
  LerMinimo(bytes, titulos);
  if (titulos.size() != kTitulos || titulos.back().recebido != 1000 + kTitulos - 1)
    throw EBolError("leitor mínimo: títulos lidos diferentes do esperado");
  for (auto _ : state) {
    LerMinimo(bytes, titulos);
    benchmark::DoNotOptimize(titulos.data());
  }
  state.SetItemsProcessed(state.iterations() * (kTitulos + 2));
}

// The return read as a whole process: the bolfile tool (built beside this
// program, in tools/bolfile) reading a Bradesco CNAB 400 return of 100,000
// titles made from the first detail of the test fixture, and printing its
// titles as JSON to /dev/null. Start, case, read and output: the time a user
// of the tool waits. Items are the file's lines.
std::string LinhaDoArquivo(const std::string& texto, int indice) {
  std::size_t pos = 0;
  for (int i = 0; i < indice; ++i) pos = texto.find('\n', pos) + 1;
  return texto.substr(pos, 400);
}

void BM_Retorno400Processo(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path bolfile = exe.parent_path().parent_path() / "tools" / "bolfile" / "bolfile";
  const fs::path fixtures = fs::path(COBRANCA_FONTES) / "tests" / "fixtures" / "237";
  if (!fs::exists(bolfile)) {
    state.SkipWithError("bolfile não encontrado (ninja bolfile)");
    return;
  }
  std::string fixture;
  {
    std::ifstream f(fixtures / "retorno400.ret", std::ios::binary);
    fixture.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  const std::string header = LinhaDoArquivo(fixture, 0), detalhe = LinhaDoArquivo(fixture, 1);
  const fs::path pasta = fs::temp_directory_path() / ("bench_retorno_" + std::to_string(getpid()));
  fs::create_directories(pasta);
  const fs::path arquivo = pasta / "retorno400.ret";
  {
    std::string t;
    t.reserve(402 * (kTitulos + 2));
    t += header + "\r\n";
    for (int i = 0; i < kTitulos; ++i) t += detalhe.substr(0, 394) + PadLeft(IntToStr(i + 2), 6, '0') + "\r\n";
    t += "9" + std::string(393, ' ') + PadLeft(IntToStr(kTitulos + 2), 6, '0') + "\r\n";
    std::ofstream(arquivo, std::ios::binary) << t;
  }
  fs::copy_file(fixtures / "retorno400-bradesco.json", pasta / "caso.json", fs::copy_options::overwrite_existing);
  const std::string prog = bolfile.string(), caso = (pasta / "caso.json").string(), ret = arquivo.string();
  auto rodar = [&] {
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(prog.c_str()), const_cast<char*>("retorno"), const_cast<char*>(caso.c_str()),
                    const_cast<char*>(ret.c_str()), nullptr};
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, prog.c_str(), &acoes, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&acoes);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  if (!rodar()) {
    state.SkipWithError("bolfile retorno falhou");
  } else {
    for (auto _ : state)
      if (!rodar()) state.SkipWithError("bolfile retorno falhou");
    state.SetItemsProcessed(state.iterations() * (kTitulos + 2));
  }
  fs::remove_all(pasta);
}


// ------------------------------------------------ real banks, from a file
//
// The return as the program reads it: a file named to the component
// (NomeArqRetorno), read by the bank's own reader, the component set up by
// the bank's test case of tests/fixtures. The file is the fixture's first
// title repeated 100,000 times, every title with data of its own (nosso
// número, due date, amount, amount paid) and new data in every pass, so no
// iteration reads what an earlier one read: the pass counter goes on across
// Google Benchmark's calls and repetitions of the benchmarks.

struct Campo {
  int linha;  // 0: the title's first line; 1: its segment U
  int first, last;
};

struct BancoReal {
  const char* nome;
  const char* pasta;
  const char* retorno;
  const char* caso;
  int cabecalho;        // the fixture's header lines
  int linhasPorTitulo;  // 1 (CNAB 400) or 2 (segments T and U)
  Campo nosso, vencimento, valor, pago;
};

const BancoReal kBancosReais[] = {
    {"bradesco400", "237", "retorno400.ret", "retorno400-bradesco.json", 1, 1, {0, 71, 81}, {0, 147, 152},
     {0, 153, 165}, {0, 254, 266}},
    {"brasil400", "001", "retorno400convenio6.ret", "retorno400convenio6-bb.json", 1, 1, {0, 69, 73},
     {0, 147, 152}, {0, 153, 165}, {0, 254, 266}},
    {"caixa240", "104", "retorno240.ret", "retorno240-caixa.json", 2, 2, {0, 48, 56}, {0, 74, 81}, {0, 82, 96},
     {1, 78, 92}},
    {"sicoob240", "756", "retorno240.ret", "retorno240-bancoob.json", 2, 2, {0, 40, 46}, {0, 74, 81}, {0, 82, 96},
     {1, 78, 92}},
};

const BancoReal* BancoRealDe(std::string_view nome) {
  for (const BancoReal& b : kBancosReais)
    if (nome == b.nome) return &b;
  return nullptr;
}

std::string LerTudo(const std::filesystem::path& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw EBolError("não foi possível abrir " + caminho.string());
  std::string bytes(std::filesystem::file_size(caminho), '\0');
  f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::string Fixture(const BancoReal& b, const char* nome) {
  return LerTudo(std::filesystem::path(COBRANCA_FONTES) / "tests" / "fixtures" / b.pasta / nome);
}

// The last pass of titles written in this process.
int gUltimaRodada = 0;

// Title i of pass `rodada`: what its lines say and the read gives back.
struct Dados {
  int64_t nosso;
  TDate vencimento;
  int64_t valor, pago;
};

Dados DadosDe(int rodada, int i) {
  const int64_t n = static_cast<int64_t>(rodada) * kTitulos + i;
  return {n, EncodeDate(2025, 1, 1) + static_cast<int>(n * 7 % 700), 1000 + 37 * n, 1000 + 37 * n + 13 * (n % 5)};
}

int64_t Potencia10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The digits the nosso número field holds for title `d`.
std::string NossoDe(const BancoReal& b, const Dados& d) {
  const int largura = b.nosso.last - b.nosso.first + 1;
  return PadLeft(IntToStr(d.nosso % Potencia10(largura)), static_cast<std::size_t>(largura), '0');
}

// The fixture's first title: its detail "1" (CNAB 400), or its segment T
// with the segment U right after it (CNAB 240). The file is made of copies
// of it, so a fixture without such a title gives no valid file.
std::size_t PrimeiroTitulo(const BancoReal& b, const std::vector<std::string>& fixture) {
  const auto segmento = [&](std::size_t i) { return fixture[i].size() >= 14 ? fixture[i][13] : '\0'; };
  for (std::size_t i = static_cast<std::size_t>(b.cabecalho); i + 1 < fixture.size(); ++i) {
    if (b.linhasPorTitulo == 1 && StartsWith(fixture[i], "1")) return i;
    if (b.linhasPorTitulo == 2 && segmento(i) == 'T' && segmento(i + 1) == 'U') return i;
  }
  throw EBolError(std::string(b.nome) + ": a fixture não tem um título completo para repetir");
}

std::string RetornoReal(const BancoReal& b, int rodada) {
  std::vector<std::string> fixture;
  {
    const std::string texto = Fixture(b, b.retorno);
    for (std::size_t pos = 0; pos < texto.size();) {
      std::size_t fim = texto.find("\r\n", pos);
      if (fim == std::string::npos) fim = texto.size();
      fixture.push_back(texto.substr(pos, fim - pos));
      pos = fim + 2;
    }
  }
  const auto por = [](std::string& l, int first, int last, std::string_view v) {
    l.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1), v);
  };
  const auto num = [&](std::string& l, int first, int last, int64_t v) {
    por(l, first, last, PadLeft(IntToStr(v), static_cast<std::size_t>(last - first + 1), '0'));
  };
  const bool cnab240 = b.linhasPorTitulo == 2;
  std::string t;
  t.reserve((fixture[0].size() + 2) * static_cast<std::size_t>(kTitulos * b.linhasPorTitulo + 4));
  for (int k = 0; k < b.cabecalho; ++k) t += fixture[static_cast<std::size_t>(k)] + "\r\n";
  const std::size_t primeiro = PrimeiroTitulo(b, fixture);
  std::string grupo[2];
  for (int i = 0; i < kTitulos; ++i) {
    const Dados d = DadosDe(rodada, i);
    for (int j = 0; j < b.linhasPorTitulo; ++j) grupo[j] = fixture[primeiro + static_cast<std::size_t>(j)];
    por(grupo[b.nosso.linha], b.nosso.first, b.nosso.last, NossoDe(b, d));
    const bool anoLongo = b.vencimento.last - b.vencimento.first == 7;
    por(grupo[b.vencimento.linha], b.vencimento.first, b.vencimento.last,
        FormatDate(d.vencimento, anoLongo ? "ddmmyyyy" : "ddmmyy"));
    num(grupo[b.valor.linha], b.valor.first, b.valor.last, d.valor);
    num(grupo[b.pago.linha], b.pago.first, b.pago.last, d.pago);
    if (cnab240) {
      num(grupo[0], 9, 13, 2 * i + 1);
      num(grupo[1], 9, 13, 2 * i + 2);
    } else {
      num(grupo[0], 395, 400, 2 + i);
    }
    for (int j = 0; j < b.linhasPorTitulo; ++j) (t += grupo[j]) += "\r\n";
  }
  if (cnab240) {
    std::string lote = fixture[fixture.size() - 2], arquivo = fixture.back();
    num(lote, 18, 23, 2 * kTitulos + 2);
    num(arquivo, 24, 29, 2 * kTitulos + 4);
    t += lote + "\r\n" + arquivo + "\r\n";
  } else {
    std::string trailer = fixture.back();
    num(trailer, 395, 400, kTitulos + 2);
    t += trailer + "\r\n";
  }
  return t;
}

void GravarArquivo(const std::string& caminho, const std::string& bytes) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f << bytes;
  if (!f.flush()) throw EBolError("não foi possível gravar " + caminho);
}

// The component as the return screen has it: set up for the bank's account.
std::unique_ptr<bolfile::Sessao> ComponenteReal(const BancoReal& b, const std::string& arquivo) {
  auto s = std::make_unique<bolfile::Sessao>();
  bolfile::AplicarCaso(*s, bolfile::LerJson(Fixture(b, b.caso)));
  s->boleto.NomeArqRetorno = arquivo;
  return s;
}

// The first and the last title hold what pass `rodada` wrote.
void ConferirReal(const BancoReal& b, const TBolBoleto& boleto, int rodada) {
  if (boleto.ListadeBoletos().Count() != kTitulos)
    throw EBolError(std::string(b.nome) + ": títulos lidos: " + IntToStr(boleto.ListadeBoletos().Count()));
  for (const int i : {0, kTitulos - 1}) {
    const TBolTitulo& t = boleto.ListadeBoletos()[i];
    const Dados d = DadosDe(rodada, i);
    // The amount paid: a CNAB 400 detail's "valor pago"; CNAB 240's segment
    // U gives it as ValorPago (its net amount is ValorRecebido).
    const Money pago = b.linhasPorTitulo == 2 ? t.ValorPago : t.ValorRecebido;
    if (t.ValorDocumento() != Money::FromCents(d.valor) || pago != Money::FromCents(d.pago) ||
        t.Vencimento() != d.vencimento || t.NossoNumero().find(NossoDe(b, d)) == std::string::npos)
      throw EBolError(std::string(b.nome) + ": título " + IntToStr(i) + " lido diferente do gravado (nosso número " +
                      t.NossoNumero() + ")");
  }
}

std::string ArquivoTemporario(const BancoReal& b) {
  return (std::filesystem::temp_directory_path() /
          ("bench_retorno_" + std::to_string(getpid()) + "_" + b.nome + ".ret"))
      .string();
}

// Warm: reads in one process, one after the other, each of a new file.
// Arguments: the bank (kBancosReais) and 0 for the same component every
// read, as the return screen keeps it, or 1 for a component made for each
// read (outside the time). `ler(componente)` reads the file and is timed;
// `conferir(componente, rodada)` checks what it read, outside the time.
template <class Ler, class Conferir>
void LeiturasDoArquivo(benchmark::State& state, Ler&& ler, Conferir&& conferir) {
  const BancoReal& b = kBancosReais[state.range(0)];
  const bool novo = state.range(1) != 0;
  const std::string arquivo = ArquivoTemporario(b);
  int rodada = 0;
  GravarArquivo(arquivo, RetornoReal(b, rodada));
  auto componente = ComponenteReal(b, arquivo);
  ler(*componente);
  conferir(*componente, rodada);
  for (auto _ : state) {
    state.PauseTiming();
    rodada = ++gUltimaRodada;
    GravarArquivo(arquivo, RetornoReal(b, rodada));
    if (novo) componente = ComponenteReal(b, arquivo);
    state.ResumeTiming();
    ler(*componente);
    state.PauseTiming();
    conferir(*componente, rodada);
    state.ResumeTiming();
  }
  std::filesystem::remove(arquivo);
  state.SetLabel(b.nome);
  state.SetItemsProcessed(state.iterations() * kTitulos);
}

// The file read whole into the component's list (LerRetorno).
void BM_RetornoDoArquivo(benchmark::State& state) {
  const BancoReal& b = kBancosReais[state.range(0)];
  LeiturasDoArquivo(
      state, [](bolfile::Sessao& s) { s.boleto.LerRetorno(); },
      [&](const bolfile::Sessao& s, int rodada) { ConferirReal(b, s.boleto, rodada); });
}

// The same file read as the return screen's import reads it: each title
// handed over as it is read (LerRetornoTituloATitulo) and not kept.
void BM_RetornoTituloATitulo(benchmark::State& state) {
  const BancoReal& b = kBancosReais[state.range(0)];
  int titulos = 0;
  Money ultimo;
  LeiturasDoArquivo(
      state,
      [&](bolfile::Sessao& s) {
        titulos = 0;
        s.boleto.LerRetornoTituloATitulo([&](const TBolTitulo& t) {
          ++titulos;
          ultimo = b.linhasPorTitulo == 2 ? t.ValorPago : t.ValorRecebido;
        });
      },
      [&](const bolfile::Sessao&, int rodada) {
        if (titulos != kTitulos || ultimo != Money::FromCents(DadosDe(rodada, kTitulos - 1).pago))
          throw EBolError(std::string(b.nome) + ": títulos entregues diferentes do gravado");
      });
}

// The minimal reader of the same files, from their path: the file read
// into memory (a buffer kept from one file to the next, as the component
// keeps its own), split into lines, and each title's fields as the bank's
// reader takes them (texts copied, codes, amounts and dates converted: a
// date to a day number) into a small record, no checks. CNAB 400: the
// detail "1"; CNAB 240: the segments T and U (one title of both).
struct TituloMinimo240 {
  char nossoNumero[20], seuNumero[15], pagador[40];
  int ocorrencia, vencimento, dataOcorrencia, dataCredito;
  int64_t valor, tarifa, juros, desconto, abatimento, iof, pago, liquido, outrasDespesas, outrosCreditos;
};

// Days since 1 Jan 1970 of a ddmmyy (20yy) or ddmmyyyy date.
inline int Dias(const char* linha, int first, bool anoLongo) {
  const int d = static_cast<int>(Numero(linha, first, first + 1)), m = static_cast<int>(Numero(linha, first + 2, first + 3));
  int y = anoLongo ? static_cast<int>(Numero(linha, first + 4, first + 7)) : 2000 + static_cast<int>(Numero(linha, first + 4, first + 5));
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

struct LeitorMinimo {
  std::unique_ptr<char[]> bytes;  // kept from one file to the next
  std::size_t capacidade = 0;
  std::vector<TituloMinimo> titulos400;
  std::vector<TituloMinimo240> titulos240;

  // Reads the whole file into `bytes`; its size. The titles' lists get
  // room for the file's lines.
  std::size_t LerArquivo(const std::string& caminho) {
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EBolError("leitor mínimo: não abriu " + caminho);
    struct stat st {};
    ::fstat(fd, &st);
    const auto total = static_cast<std::size_t>(st.st_size);
    if (capacidade < total) {
      bytes.reset(new char[total]);
      capacidade = total;
    }
    titulos400.reserve(total / 402);
    titulos240.reserve(total / 484);
    std::size_t feito = 0;
    while (feito < total) {
      const ssize_t n = ::read(fd, bytes.get() + feito, total - feito);
      if (n <= 0) break;
      feito += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return feito;
  }

  template <class PorLinha>
  static void Linhas(std::string_view t, PorLinha&& porLinha) {
    for (std::size_t pos = 0; pos < t.size();) {
      const char* l = t.data() + pos;
      const void* fim = std::memchr(l, '\n', t.size() - pos);
      std::size_t n = fim ? static_cast<std::size_t>(static_cast<const char*>(fim) - l) : t.size() - pos;
      pos += n + 1;
      if (n > 0 && l[n - 1] == '\r') --n;
      porLinha(l, n);
    }
  }

  std::size_t Ler400(const std::string& caminho) {
    const std::size_t tamanho = LerArquivo(caminho);
    const std::string_view t(bytes.get(), tamanho);
    titulos400.clear();
    Linhas(t, [&](const char* l, std::size_t n) {
      if (n < 400 || l[0] != '1') return;
      TituloMinimo& m = titulos400.emplace_back();
      std::memcpy(m.seuNumero, l + 37, 25);
      std::memcpy(m.numeroDocumento, l + 116, 10);
      std::memcpy(m.nossoNumero, l + 70, 11);
      std::memcpy(m.carteira, l + 21, 3);
      std::memcpy(m.agencia, l + 168, 4);
      std::memcpy(m.motivos, l + 318, 10);
      m.ocorrencia = static_cast<int>(Numero(l, 109, 110));
      m.banco = static_cast<int>(Numero(l, 166, 168));
      m.dataOcorrencia = Dias(l, 111, false);
      m.vencimento = Dias(l, 147, false);
      m.dataCredito = Dias(l, 296, false);
      m.valor = Numero(l, 153, 165);
      m.despesas = Numero(l, 176, 188);
      m.outrasDespesas = Numero(l, 189, 201);
      m.iof = Numero(l, 215, 227);
      m.abatimento = Numero(l, 228, 240);
      m.desconto = Numero(l, 241, 253);
      m.recebido = Numero(l, 254, 266);
      m.juros = Numero(l, 267, 279);
      m.outrosCreditos = Numero(l, 280, 292);
    });
    return titulos400.size();
  }

  std::size_t Ler240(const std::string& caminho) {
    const std::size_t tamanho = LerArquivo(caminho);
    const std::string_view t(bytes.get(), tamanho);
    titulos240.clear();
    Linhas(t, [&](const char* l, std::size_t n) {
      if (n < 240 || l[7] != '3') return;
      if (l[13] == 'T') {
        TituloMinimo240& m = titulos240.emplace_back();
        std::memcpy(m.nossoNumero, l + 37, 20);
        std::memcpy(m.seuNumero, l + 58, 15);
        std::memcpy(m.pagador, l + 148, 40);
        m.ocorrencia = static_cast<int>(Numero(l, 16, 17));
        m.vencimento = Dias(l, 74, true);
        m.valor = Numero(l, 82, 96);
        m.tarifa = Numero(l, 199, 213);
      } else if (l[13] == 'U' && !titulos240.empty()) {
        TituloMinimo240& m = titulos240.back();
        m.juros = Numero(l, 18, 32);
        m.desconto = Numero(l, 33, 47);
        m.abatimento = Numero(l, 48, 62);
        m.iof = Numero(l, 63, 77);
        m.pago = Numero(l, 78, 92);
        m.liquido = Numero(l, 93, 107);
        m.outrasDespesas = Numero(l, 108, 122);
        m.outrosCreditos = Numero(l, 123, 137);
        m.dataOcorrencia = Dias(l, 138, true);
        m.dataCredito = Dias(l, 146, true);
      }
    });
    return titulos240.size();
  }

  std::size_t Ler(const BancoReal& b, const std::string& caminho) {
    return b.linhasPorTitulo == 2 ? Ler240(caminho) : Ler400(caminho);
  }
  // The amount paid of title i, as the file says it.
  int64_t Pago(const BancoReal& b, std::size_t i) const {
    return b.linhasPorTitulo == 2 ? titulos240[i].pago : titulos400[i].recebido;
  }
};

// Warm, as BM_RetornoDoArquivo: a new file each read (written outside the
// time). Argument: the bank (kBancosReais).
void BM_LeitorMinimoDoArquivo(benchmark::State& state) {
  const BancoReal& b = kBancosReais[state.range(0)];
  const std::string arquivo = ArquivoTemporario(b);
  LeitorMinimo leitor;
  int rodada = ++gUltimaRodada;
  GravarArquivo(arquivo, RetornoReal(b, rodada));
  const auto conferir = [&] {
    const Dados d = DadosDe(rodada, kTitulos - 1);
    if (leitor.Pago(b, kTitulos - 1) != d.pago)
      throw EBolError(std::string(b.nome) + ": leitor mínimo: título lido diferente do gravado");
  };
  if (leitor.Ler(b, arquivo) != kTitulos) throw EBolError("leitor mínimo: títulos lidos diferentes do esperado");
  conferir();
  for (auto _ : state) {
    state.PauseTiming();
    rodada = ++gUltimaRodada;
    GravarArquivo(arquivo, RetornoReal(b, rodada));
    state.ResumeTiming();
    benchmark::DoNotOptimize(leitor.Ler(b, arquivo));
    state.PauseTiming();
    conferir();
    state.ResumeTiming();
  }
  std::filesystem::remove(arquivo);
  state.SetLabel(b.nome);
  state.SetItemsProcessed(state.iterations() * kTitulos);
}

BENCHMARK(BM_MemoriaRetornoGrande)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoriaLinhasVazias)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retorno400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retorno240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retorno400SoLeitor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retorno400LeitorMinimo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retorno400Processo)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time: a long return's titles and blocks are read on several threads.
BENCHMARK(BM_RetornoDoArquivo)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"banco", "novo"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RetornoTituloATitulo)
    ->ArgsProduct({{0, 2}, {0, 1}})
    ->ArgNames({"banco", "novo"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_LeitorMinimoDoArquivo)->DenseRange(0, 3)->ArgName("banco")->Unit(benchmark::kMillisecond)->UseRealTime();

// Cold: one read in a process of its own, for timing whole processes
// (bench/README.md):
//   --gerar=BANCO ARQUIVO RODADA  writes the return of that pass;
//   --ler=BANCO ARQUIVO RODADA    reads it once with a new component and
//                                 checks it;
//   --ler=BANCO ARQUIVO RODADA N  reads it N times with the same component
//                                 (the reads after the first are warm: for
//                                 profiling them, and for their instructions,
//                                 as the difference from one read);
//   --ler=minimo ARQUIVO          reads a CNAB 400 file once with the
//                                 minimal reader of BM_Retorno400LeitorMinimo;
//   --ler=minimo-BANCO ARQUIVO RODADA [N]  reads the bank's file N times
//                                 (1 when not given) with the minimal
//                                 reader of BM_LeitorMinimoDoArquivo.
int Frio(std::string_view modo, int argc, char** argv) {
  const bool gerar = modo.starts_with("--gerar=");
  const std::string_view nome = modo.substr(modo.find('=') + 1);
  if (argc < 3) return 2;
  const std::string arquivo = argv[2];
  try {
    if (nome == "minimo") {
      const std::string bytes = LerTudo(arquivo);
      std::vector<TituloMinimo> titulos;
      LerMinimo(bytes, titulos);
      return titulos.size() == kTitulos ? 0 : 1;
    }
    if (nome.starts_with("minimo-")) {
      const BancoReal* b = BancoRealDe(nome.substr(7));
      if (!b || argc < 4) return 2;
      const Dados d = DadosDe(std::atoi(argv[3]), kTitulos - 1);
      LeitorMinimo leitor;
      const int vezes = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
      for (int i = 0; i < vezes; ++i)
        if (leitor.Ler(*b, arquivo) != kTitulos || leitor.Pago(*b, kTitulos - 1) != d.pago) return 1;
      return 0;
    }
    const BancoReal* b = BancoRealDe(nome);
    if (!b || argc < 4) return 2;
    const int rodada = std::atoi(argv[3]);
    if (gerar) {
      GravarArquivo(arquivo, RetornoReal(*b, rodada));
      return 0;
    }
    auto componente = ComponenteReal(*b, arquivo);
    const int vezes = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    for (int i = 0; i < vezes; ++i) {
      componente->boleto.LerRetorno();
      ConferirReal(*b, componente->boleto, rodada);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view modo = argv[1];
    if (modo.starts_with("--gerar=") || modo.starts_with("--ler=")) return Frio(modo, argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
