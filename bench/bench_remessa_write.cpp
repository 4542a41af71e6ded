// Writing a remittance of 100,000 titles through the frame and
// the generic CNAB 400 and CNAB 240 records: header,
// one detail per title (CNAB 400) or segments P and Q per title (CNAB 240)
// written by a bench-local layout with the record engine, trailers, the
// conversion to Windows-1252 and the CR LF line ends. Target: at least 1
// million records per second on one core. The output of each benchmark is
// checked before timing; the process's peak memory is reported as a counter
// (ru_maxrss: the peak so far, so run one benchmark per process, with
// --benchmark_filter, for the peak of each run).
//
// The component keeps the memory of its titles, of the last file's bytes
// and of the return's lines between files, so from the second iteration on
// no page of them is faulted in again.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "boleto/BolBancoClass.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolData.h"
#include "boleto/BolTexto.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

namespace {

using namespace bol;

constexpr int kTitulos = 100000;

// ---------------------------------------------------------------- the layout

// A CNAB 400 detail shaped like a bank's type "1" record, from the title and
// its payer: about thirty fields, views into the title, no hook that allocates
// per field.
struct Detalhe {
  const TBolTitulo* t;
  const TBolCedente* c;
  std::int64_t sequencia;
};

constexpr reg::Field<Detalhe> kDetalhe400[] = {
    {"tipo de registro", 1, 1, reg::Num, reg::Lit("1")},
    {"tipo de inscrição", 2, 3, reg::Num, reg::Lit("02")},
    {"CNPJ da empresa", 4, 17, reg::Num, [](const Detalhe& d, reg::Scratch& s) { return s.Digits(d.c->CNPJCPF()); }},
    {"agência", 18, 21, reg::Num, [](const Detalhe& d) -> std::string_view { return d.c->Agencia(); }},
    {"zeros", 22, 23, reg::Num, reg::Zeros},
    {"conta", 24, 30, reg::Num, [](const Detalhe& d) -> std::string_view { return d.c->Conta(); }},
    {"dígito", 31, 31, reg::Alpha, [](const Detalhe& d) -> std::string_view { return d.c->ContaDigito; }},
    {"brancos", 32, 37, reg::Alpha, reg::Blanks},
    {"uso da empresa", 38, 62, reg::Alpha, [](const Detalhe& d) -> std::string_view { return d.t->SeuNumero; }},
    {"nosso número", 63, 73, reg::Num, [](const Detalhe& d) -> std::string_view { return d.t->NossoNumero(); }},
    {"carteira", 74, 76, reg::Num, [](const Detalhe& d) -> std::string_view { return d.t->Carteira(); }},
    {"brancos", 77, 108, reg::Alpha, reg::Blanks},
    {"comando", 109, 110, reg::Num, reg::Lit("01")},
    {"número do documento", 111, 120, reg::Alpha,
     [](const Detalhe& d) -> std::string_view { return d.t->NumeroDocumento; }},
    {"vencimento", 121, 126, reg::Date("ddmmyy"), [](const Detalhe& d) { return d.t->Vencimento(); }},
    {"valor do título", 127, 139, reg::Num(2), [](const Detalhe& d) { return d.t->ValorDocumento(); }},
    {"banco cobrador", 140, 142, reg::Num, reg::Zeros},
    {"agência depositária", 143, 147, reg::Num, reg::Zeros},
    {"espécie", 148, 149, reg::Alpha, reg::Lit("01")},
    {"aceite", 150, 150, reg::Alpha, [](const Detalhe& d) { return d.t->Aceite == TBolAceiteTitulo::atSim ? 'A' : 'N'; }},
    {"emissão", 151, 156, reg::Date("ddmmyy"), [](const Detalhe& d) { return d.t->DataDocumento; }},
    {"instruções", 157, 160, reg::Num, reg::Zeros},
    {"juros por dia", 161, 173, reg::Num(2), [](const Detalhe& d) { return d.t->ValorMoraJuros; }},
    {"data do desconto", 174, 179, reg::Date("ddmmyy"), [](const Detalhe& d) { return d.t->DataDesconto; }},
    {"valor do desconto", 180, 192, reg::Num(2), [](const Detalhe& d) { return d.t->ValorDesconto; }},
    {"IOF", 193, 205, reg::Num(2), [](const Detalhe& d) { return d.t->ValorIOF; }},
    {"abatimento", 206, 218, reg::Num(2), [](const Detalhe& d) { return d.t->ValorAbatimento; }},
    {"tipo de inscrição do pagador", 219, 220, reg::Num, reg::Lit("01")},
    {"CPF do pagador", 221, 234, reg::Num,
     [](const Detalhe& d, reg::Scratch& s) { return s.Digits(d.t->Sacado->CNPJCPF); }},
    {"nome do pagador", 235, 274, reg::Alpha, [](const Detalhe& d) -> std::string_view { return d.t->Sacado->NomeSacado; }},
    {"endereço", 275, 314, reg::Alpha, [](const Detalhe& d) -> std::string_view { return d.t->Sacado->Logradouro; }},
    {"brancos", 315, 326, reg::Alpha, reg::Blanks},
    {"CEP", 327, 334, reg::Num, [](const Detalhe& d, reg::Scratch& s) { return s.Digits(d.t->Sacado->CEP); }},
    {"cidade", 335, 394, reg::Alpha, [](const Detalhe& d) -> std::string_view { return d.t->Sacado->Cidade; }},
    {"sequencial", 395, 400, reg::Num, [](const Detalhe& d) { return d.sequencia; }},
};
constexpr reg::Record kRegDetalhe400{"detalhe de bench", 400, kDetalhe400, reg::Upper};

struct Segmento {
  const TBolTitulo* t;
  std::int64_t numero;
};

constexpr reg::Field<Segmento> kSegmentoP[] = {
    {"banco", 1, 3, reg::Num, reg::Lit("000")},
    {"lote", 4, 7, reg::Num, reg::Lit("0001")},
    {"registro", 8, 8, reg::Num, reg::Lit("3")},
    // Five digits: past 99,999 records a batch keeps the last five.
    {"número", 9, 13, reg::Num, [](const Segmento& s) { return s.numero; }, reg::KeepRight},
    {"segmento", 14, 14, reg::Alpha, reg::Lit("P")},
    {"branco", 15, 15, reg::Alpha, reg::Blanks},
    {"movimento", 16, 17, reg::Num, reg::Lit("01")},
    {"reservado", 18, 37, reg::Alpha, reg::Blanks},
    {"nosso número", 38, 57, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->NossoNumero(); }},
    {"carteira", 58, 58, reg::Num, reg::Lit("1")},
    {"reservado", 59, 62, reg::Alpha, reg::Blanks},
    {"documento", 63, 77, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->NumeroDocumento; }},
    {"vencimento", 78, 85, reg::Date("ddmmyyyy"), [](const Segmento& s) { return s.t->Vencimento(); }},
    {"valor", 86, 100, reg::Num(2), [](const Segmento& s) { return s.t->ValorDocumento(); }},
    {"reservado", 101, 195, reg::Alpha, reg::Blanks},
    {"uso da empresa", 196, 220, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->SeuNumero; }},
    {"reservado", 221, 240, reg::Alpha, reg::Blanks},
};
constexpr reg::Record kRegSegmentoP{"segmento P de bench", 240, kSegmentoP};

constexpr reg::Field<Segmento> kSegmentoQ[] = {
    {"banco", 1, 3, reg::Num, reg::Lit("000")},
    {"lote", 4, 7, reg::Num, reg::Lit("0001")},
    {"registro", 8, 8, reg::Num, reg::Lit("3")},
    // Five digits: past 99,999 records a batch keeps the last five.
    {"número", 9, 13, reg::Num, [](const Segmento& s) { return s.numero; }, reg::KeepRight},
    {"segmento", 14, 14, reg::Alpha, reg::Lit("Q")},
    {"branco", 15, 15, reg::Alpha, reg::Blanks},
    {"movimento", 16, 17, reg::Num, reg::Lit("01")},
    {"tipo de inscrição", 18, 18, reg::Num, reg::Lit("1")},
    {"CPF", 19, 33, reg::Num, [](const Segmento& s, reg::Scratch& sc) { return sc.Digits(s.t->Sacado->CNPJCPF); }},
    {"nome", 34, 73, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->Sacado->NomeSacado; }},
    {"endereço", 74, 113, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->Sacado->Logradouro; }},
    {"bairro", 114, 128, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->Sacado->Bairro; }},
    {"CEP", 129, 136, reg::Num, [](const Segmento& s, reg::Scratch& sc) { return sc.Digits(s.t->Sacado->CEP); }},
    {"cidade", 137, 151, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->Sacado->Cidade; }},
    {"UF", 152, 153, reg::Alpha, [](const Segmento& s) -> std::string_view { return s.t->Sacado->UF; }},
    {"reservado", 154, 240, reg::Alpha, reg::Blanks},
};
constexpr reg::Record kRegSegmentoQ{"segmento Q de bench", 240, kSegmentoQ};

class LayoutBench : public TBolBancoClass {
 public:
  explicit LayoutBench(TBolBanco* b) : TBolBancoClass(b) {
    fNome = "Banco Bench";
    fTamanhoMaximoNossoNum = 11;
    fTamanhoConta = 7;
    fTamanhoCarteira = 2;
  }
  void GerarRegistroTransacao400(TBolTitulo& t, TBolLinhas& remessa) override {
    const Detalhe d{&t, &Cedente(), static_cast<std::int64_t>(remessa.size()) + 1};
    remessa.emplace_back(cnab::Escritor().Write<kRegDetalhe400>(d));
  }
  std::string GerarRegistroTransacao240(TBolTitulo& t) override {
    reg::LineWriter& w = cnab::Escritor();
    std::string texto;
    texto.reserve(2 * 240 + 2);
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoP>(Segmento{&t, ++QtdRegsLote}));
    cnab::JuntarRegistro(texto, w.Write<kRegSegmentoQ>(Segmento{&t, ++QtdRegsLote}));
    ++QtdRegsCobranca;
    VlrRegsCobranca += t.ValorDocumento();
    return texto;
  }
};

// ---------------------------------------------------------------- the data

// A stream buffer that only counts: the benchmark times the remittance, not
// a copy into a string stream.
class Contador : public std::streambuf {
 public:
  std::size_t bytes = 0;
  std::string amostra;  // the first bytes, for the check

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (amostra.size() < 4096) amostra.append(s, static_cast<std::size_t>(std::min<std::streamsize>(n, 4096)));
    bytes += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++bytes;
    return c;
  }
};

struct Remessa {
  FixedClock relogio{EncodeDateTime(2025, 1, 2, 10, 11, 12)};
  TBolBoleto boleto;

  Remessa() {
    SetClock(&relogio);
    boleto.Banco().SetBancoClass(std::make_unique<LayoutBench>(&boleto.Banco()));
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa de Teste Ltda";
    c.SetCNPJCPF("11.222.333/0001-81");
    c.CodigoCedente = "4567890";
    c.SetAgencia("1234");
    c.AgenciaDigito = "5";
    c.SetConta("1234567");
    c.ContaDigito = "8";
    for (int i = 0; i < kTitulos; ++i) {
      TBolTitulo& t = boleto.CriarTituloNaLista();
      t.NumeroDocumento = IntToStr(100000 + i);
      t.SeuNumero = "DUP " + t.NumeroDocumento + "/1";
      t.SetCarteira("9");
      t.SetNossoNumero(IntToStr(1 + i));
      t.SetVencimento(EncodeDate(2025, 2, 1) + i % 60);
      t.SetValorDocumento(Money::FromCents(1000 + i));
      t.DataDocumento = EncodeDate(2025, 1, 2);
      t.Sacado->NomeSacado = "Pagador " + t.NumeroDocumento;
      t.Sacado->CNPJCPF = "123.456.789-09";
      t.Sacado->Logradouro = "Rua das Flores, 100";
      t.Sacado->Bairro = "Centro";
      t.Sacado->CEP = "01001-000";
      t.Sacado->Cidade = "São Paulo";
      t.Sacado->UF = "SP";
    }
  }
  ~Remessa() { SetClock(nullptr); }
};

Remessa& Dados() {
  static Remessa r;
  return r;
}

double PicoMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The checks before timing: the size of every line, the sequence, the
// converted city, the trailer.
void Conferir400(const Contador& c) {
  const std::size_t esperado = static_cast<std::size_t>(kTitulos + 2) * 402;
  if (c.bytes != esperado) throw EBolError("remessa 400: " + IntToStr(static_cast<int64_t>(c.bytes)) + " bytes");
  const std::string& a = c.amostra;
  if (a.substr(0, 11) != "01REMESSA01" || a.substr(400, 2) != "\r\n" || a.substr(402, 1) != "1" ||
      a.substr(402 + 62, 11) != "00000000001" || a.substr(402 + 334, 9) != "SAO PAULO" ||
      a.substr(402 + 394, 6) != "000002")
    throw EBolError("remessa 400: detalhe diferente do esperado");
}

void Conferir240(const Contador& c) {
  const std::size_t esperado = (static_cast<std::size_t>(2 * kTitulos) + 4) * 242;
  if (c.bytes != esperado) throw EBolError("remessa 240: " + IntToStr(static_cast<int64_t>(c.bytes)) + " bytes");
  const std::string& a = c.amostra;
  if (a.substr(2 * 242 + 13, 1) != "P" || a.substr(3 * 242 + 13, 1) != "Q" || a.substr(2 * 242 + 8, 5) != "00001")
    throw EBolError("remessa 240: segmento diferente do esperado");
}

void Rodar(benchmark::State& state, TBolLayoutRemessa layout) {
  Remessa& r = Dados();
  r.boleto.LayoutRemessa = layout;
  const std::int64_t registros = layout == TBolLayoutRemessa::c400 ? kTitulos + 2 : 2 * kTitulos + 4;
  {
    Contador c;
    std::ostream s(&c);
    r.boleto.GerarRemessaStream(1, s);
    layout == TBolLayoutRemessa::c400 ? Conferir400(c) : Conferir240(c);
  }
  for (auto _ : state) {
    Contador c;
    std::ostream s(&c);
    r.boleto.GerarRemessaStream(1, s);
    benchmark::DoNotOptimize(c.bytes);
  }
  state.SetItemsProcessed(state.iterations() * registros);
  state.counters["registros"] = static_cast<double>(registros);
  state.counters["pico_memoria_MiB"] = PicoMiB();
}

void BM_Remessa400(benchmark::State& state) { Rodar(state, TBolLayoutRemessa::c400); }
void BM_Remessa240(benchmark::State& state) { Rodar(state, TBolLayoutRemessa::c240); }

// The same CNAB 400 remittance written to a file (temporary name, fsync,
// rename), as GerarRemessa does it.
void BM_Remessa400Arquivo(benchmark::State& state) {
  Remessa& r = Dados();
  r.boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  const std::filesystem::path pasta = std::filesystem::temp_directory_path() / "cobranca-bench-remessa";
  r.boleto.DirArqRemessa = pasta.string();
  r.boleto.NomeArqRemessa = "bench.rem";
  const std::string caminho = r.boleto.GerarRemessa(1);
  if (std::filesystem::file_size(caminho) != static_cast<std::uintmax_t>(kTitulos + 2) * 402)
    throw EBolError("arquivo de remessa com tamanho diferente do esperado");
  for (auto _ : state) benchmark::DoNotOptimize(r.boleto.GerarRemessa(1));
  state.SetItemsProcessed(state.iterations() * (kTitulos + 2));
  state.counters["pico_memoria_MiB"] = PicoMiB();
  std::filesystem::remove_all(pasta);
}


// ------------------------------------------------ real banks, to a file
//
// A bank's own CNAB 400 layout, as the remittance screen writes it: the
// component set up by the bank's remittance case of tests/fixtures, whose
// first title is repeated 100,000 times, every title with its own nosso
// número, document, amount, due date and payer (kind, CPF or CNPJ, name,
// address, CEP, city), new in every pass of the process (the pass counter
// goes on across Google Benchmark's calls and repetitions; the titles are
// applied outside the time), and GerarRemessa writing the file.

// The text of `obj` with the string value of `chave` replaced by `valor`.
std::string ComValor(std::string obj, std::string_view chave, std::string_view valor) {
  const std::string marca = "\"" + std::string(chave) + "\": \"";
  const std::size_t de = obj.find(marca);
  if (de == std::string::npos) throw EBolError("caso sem " + std::string(chave));
  const std::size_t inicio = de + marca.size();
  return obj.replace(inicio, obj.find('"', inicio) - inicio, valor);
}

// A valid CPF or CNPJ made from `n`: its base digits and both check digits.
std::string Documento(std::int64_t n, bool cnpj) {
  std::string d = cnpj ? std::to_string(10000000 + n % 90000000) + "0001" : std::to_string(100000000 + n % 900000000);
  for (int dv = 0; dv < 2; ++dv) {
    int soma = 0;
    if (cnpj) {
      int peso = static_cast<int>(d.size()) - 7;
      for (char ch : d) {
        soma += (ch - '0') * peso;
        peso = peso == 2 ? 9 : peso - 1;
      }
      const int r = soma % 11;
      d += static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
    } else {
      int peso = static_cast<int>(d.size()) + 1;
      for (char ch : d) soma += (ch - '0') * peso--;
      const int r = soma * 10 % 11;
      d += static_cast<char>('0' + (r == 10 ? 0 : r));
    }
  }
  return cnpj ? d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12)
              : d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9);
}

// The payers' places, drawn per title (the next title's is another one).
constexpr std::string_view kNomes[] = {"Pagador", "José da Silva", "Maria das Graças", "Comércio de Peças",
                                       "Ângela Müller", "ana souza", "Ótica Exemplo & Cia", "Loja 123"};
constexpr std::string_view kRuas[] = {"Rua das Flores", "Avenida Brasil", "Travessa São João", "Praça da Sé",
                                      "Rodovia BR-101 Km 203", "rua a", "Alameda Santos", "Estrada Velha"};
constexpr std::string_view kBairros[] = {"Centro", "Jardim Europa", "Vila São José", "Asa Norte", "Boa Vista"};
constexpr std::string_view kCidades[][2] = {
    {"São Paulo", "SP"}, {"Brasília", "DF"},  {"Rio de Janeiro", "RJ"}, {"Goiânia", "GO"},
    {"Florianópolis", "SC"}, {"Macapá", "AP"}, {"belo horizonte", "MG"}, {"Salvador", "BA"},
    {"Curitiba", "PR"}, {"Cuiabá", "MT"}, {"Maceió", "AL"}, {"Porto Alegre", "RS"}};

// The last pass of titles drawn in this process: every timed pass draws new
// ones, however many times Google Benchmark calls a benchmark.
int gUltimaRodada = 0;

// The case's text with its list of titles made of `n` titles of pass `rodada`.
std::string CasoComTitulos(const std::string& caso, int rodada, int n) {
  const std::size_t lista = caso.find("\"ListadeBoletos\": [");
  const std::size_t inicio = caso.find('{', lista);
  std::size_t fim = inicio;
  for (int nivel = 0; fim < caso.size(); ++fim) {
    if (caso[fim] == '{') ++nivel;
    if (caso[fim] == '}' && --nivel == 0) break;
  }
  const std::size_t fimLista = caso.find("\n  ]", fim);
  if (lista == std::string::npos || fim >= caso.size() || fimLista == std::string::npos)
    throw EBolError("caso de remessa sem lista de títulos");
  const std::string modelo = caso.substr(inicio, fim + 1 - inicio);
  std::string t = caso.substr(0, inicio);
  t.reserve(t.size() + static_cast<std::size_t>(n) * (modelo.size() + 4));
  for (int i = 0; i < n; ++i) {
    const int64_t k = static_cast<int64_t>(rodada) * n + i;
    std::string titulo = ComValor(modelo, "NossoNumero", IntToStr(k + 1));
    titulo = ComValor(titulo, "SeuNumero", "DUP-" + IntToStr(k + 1));
    titulo = ComValor(titulo, "NumeroDocumento", "NF-" + IntToStr(k + 1));
    titulo = ComValor(titulo, "ValorDocumento", Money::FromCents(1000 + 37 * k).ToString());
    titulo = ComValor(titulo, "Vencimento", FormatDate(EncodeDate(2025, 3, 10) + static_cast<int>(k % 300), "yyyy-mm-dd"));
    // The payer: a document, name and place of its own (one in four a company).
    const std::uint64_t h = static_cast<std::uint64_t>(k + 1) * 0x9E3779B97F4A7C15ull;
    const auto escolha = [h](int bits, std::size_t n) { return static_cast<std::size_t>(h >> bits) % n; };
    const bool empresa = escolha(60, 4) == 0;
    const auto& cidade = kCidades[escolha(8, std::size(kCidades))];
    titulo = ComValor(titulo, "Pessoa", empresa ? "pJuridica" : "pFisica");
    titulo = ComValor(titulo, "CNPJCPF", Documento(static_cast<std::int64_t>(h >> 20), empresa));
    titulo = ComValor(titulo, "NomeSacado", std::string(kNomes[escolha(16, std::size(kNomes))]) + " " + IntToStr(k + 1));
    titulo = ComValor(titulo, "Logradouro", kRuas[escolha(24, std::size(kRuas))]);
    titulo = ComValor(titulo, "Numero", IntToStr(static_cast<int64_t>(h >> 32) % 9999 + 1));
    titulo = ComValor(titulo, "Bairro", kBairros[escolha(28, std::size(kBairros))]);
    titulo = ComValor(titulo, "CEP", IntToStr(10000 + static_cast<int64_t>(h >> 36) % 89999) + "-" +
                                         IntToStr(100 + static_cast<int64_t>(h >> 44) % 899));
    titulo = ComValor(titulo, "Cidade", cidade[0]);
    titulo = ComValor(titulo, "UF", cidade[1]);
    if (i > 0) t += ",\n    ";
    t += titulo;
  }
  t += caso.substr(fimLista);
  return t;
}

const char* const kRemessasReais[][2] = {{"237", "remessa400-bradesco.json"}, {"341", "remessa400-itau.json"}};

void BM_Remessa400Banco(benchmark::State& state) {
  namespace fs = std::filesystem;
  const auto& [banco, nome] = kRemessasReais[state.range(0)];
  std::string caso;
  {
    std::ifstream f(fs::path(COBRANCA_FONTES) / "tests" / "fixtures" / banco / nome, std::ios::binary);
    caso.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  const fs::path pasta = fs::temp_directory_path() / ("cobranca-bench-remessa-" + std::string(banco));
  fs::create_directories(pasta);
  int rodada = 0;
  std::string ultimo;  // the last title's seu número, which the last detail carries
  auto aplicar = [&] {
    auto s = std::make_unique<bolfile::Sessao>();
    bolfile::AplicarCaso(*s, bolfile::LerJson(CasoComTitulos(caso, rodada, kTitulos)));
    s->boleto.DirArqRemessa = pasta.string();
    s->boleto.NomeArqRemessa = "bench.rem";
    ultimo = "DUP-" + IntToStr(static_cast<int64_t>(rodada) * kTitulos + kTitulos);
    return s;
  };
  auto conferir = [&](const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    const std::size_t linhas = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (linhas < kTitulos + 2 || bytes.find(ultimo) == std::string::npos)
      throw EBolError(std::string(banco) + ": remessa diferente do esperado");
  };
  auto sessao = aplicar();
  {
    const std::string primeiro = sessao->boleto.GerarRemessa(sessao->NumeroRemessa);
    conferir(primeiro);
    fs::remove(primeiro);
  }
  for (auto _ : state) {
    state.PauseTiming();
    rodada = ++gUltimaRodada;
    sessao.reset();
    sessao = aplicar();
    state.ResumeTiming();
    const std::string caminho = sessao->boleto.GerarRemessa(sessao->NumeroRemessa);
    state.PauseTiming();
    conferir(caminho);
    // The screen writes every remittance under a new (pending) name: the
    // next pass does not pay for replacing this file (dropping its blocks
    // takes the rename 15 ms for Bradesco's 40 MB, 55 ms for Itaú's 160).
    fs::remove(caminho);
    state.ResumeTiming();
  }
  state.SetLabel(banco);
  state.SetItemsProcessed(state.iterations() * kTitulos);
  fs::remove_all(pasta);
}

BENCHMARK(BM_Remessa400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remessa240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remessa400Arquivo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remessa400Banco)->ArgName("banco")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
