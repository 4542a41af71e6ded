// bolfile as a program: each case tests/fixtures/*/NAME.json against the
// golden output that scripts/regenerate-golden wrote for it (NAME.rem,
// NAME.saida.json, or NAME.erro for a case that must fail), and the tool's
// refusals (unknown keys, refused values, bad JSON, wrong command line).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixtures root comes from COBRANCA_FIXTURES when that variable is set; otherwise the path is
// relative to the working directory.
fs::path Fixtures() {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  return raiz ? fs::path(raiz) : fs::path("tests/fixtures");
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string LerBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct Execucao {
  // Stays -1 when the program did not exit normally, for example when a signal ended it.
  int status = -1;
  std::string saida, erro;
};

// A unique temporary directory that is deleted, with its contents, when the object goes out of
// scope.
class Pasta {
 public:
  Pasta() {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array, not a
    // literal.
    char modelo[] = "/tmp/cobranca-bolfile-XXXXXX";
    p_ = ::mkdtemp(modelo);
  }
  ~Pasta() {
    std::error_code e;
    // The error_code overload keeps the destructor from throwing if the removal fails.
    fs::remove_all(p_, e);
  }
  const fs::path& operator()() const { return p_; }

 private:
  fs::path p_;
};

// Single-quotes a word for the shell. Each embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// Runs the tool through the shell with every argument quoted. Standard output and error go to
// files in a fresh temporary folder, and standard input is /dev/null so the tool cannot wait for
// input.
Execucao Rodar(const std::vector<std::string>& args) {
  Pasta tmp;
  std::string cmd = Aspas(BOLFILE_EXE);
  for (const auto& a : args) cmd += " " + Aspas(a);
  cmd += " >" + Aspas((tmp() / "out").string()) + " 2>" + Aspas((tmp() / "err").string()) + " </dev/null";
  const int r = std::system(cmd.c_str());
  Execucao e;
  // std::system returns a wait status, so the exit code must be taken with WIFEXITED and
  // WEXITSTATUS.
  e.status = WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  e.saida = LerBytes(tmp() / "out");
  e.erro = LerBytes(tmp() / "err");
  return e;
}

fs::path EscreverCaso(const Pasta& p, const std::string& json) {
  const fs::path caso = p() / "caso.json";
  // Always writes caso.json in the given folder, so a second call in the same folder overwrites
  // the first case.
  std::ofstream(caso, std::ios::binary) << json;
  return caso;
}

// ---------------------------------------------------------------------------
// Every case of every folder against its golden output.

// The return file a case reads: NAME.ret when the folder has one (a fixture
// made for that case, retorno240-outro-cedente.ret), else the case's name up
// to its first "-" (retorno240-base.json reads retorno240.ret).
fs::path ArquivoDeRetorno(const fs::path& pasta, const std::string& nome) {
  const fs::path proprio = pasta / (nome + ".ret");
  // "retorno240-base" reads retorno240.ret. A name without "-" gives npos to find, and substr then
  // keeps the whole name.
  return fs::exists(proprio) ? proprio : pasta / (nome.substr(0, nome.find('-')) + ".ret");
}

TEST(Bolfile, CasosContraOsGolden) {
  int casos = 0;
  for (const auto& pasta : fs::directory_iterator(Fixtures())) {
    if (!pasta.is_directory()) continue;
    for (const auto& e : fs::directory_iterator(pasta.path())) {
      const fs::path caso = e.path();
      const std::string nome = caso.stem().string();
      // The stem of NAME.saida.json is NAME.saida, so golden outputs are never run as cases.
      if (caso.extension() != ".json" || nome.ends_with(".saida")) continue;
      // The command is chosen by the name's prefix, and JSON files with any other prefix are
      // skipped.
      const bool remessa = nome.starts_with("remessa"), boletos = nome.starts_with("boletos"),
                 retorno = nome.starts_with("retorno");
      if (!remessa && !boletos && !retorno) continue;
      ++casos;
      SCOPED_TRACE(caso.string());
      // When NAME.erro exists, the case must fail: a nonzero exit and exactly those bytes on
      // standard error.
      const fs::path erro = pasta.path() / (nome + ".erro");
      Pasta tmp;
      Execucao x;
      if (remessa)
        x = Rodar({"remessa", caso.string(), (tmp() / "saida.rem").string()});
      else if (boletos)
        x = Rodar({"boletos", caso.string()});
      else
        x = Rodar({"retorno", caso.string(), ArquivoDeRetorno(pasta.path(), nome).string()});
      if (fs::exists(erro)) {
        EXPECT_NE(x.status, 0);
        EXPECT_EQ(x.erro, LerBytes(erro));
        continue;
      }
      // Stops this test at the first unexpected failure and prints the tool's error text.
      ASSERT_EQ(x.status, 0) << x.erro;
      EXPECT_EQ(x.erro, "");
      if (remessa)
        EXPECT_EQ(LerBytes(tmp() / "saida.rem"), LerBytes(pasta.path() / (nome + ".rem")));
      else
        EXPECT_EQ(x.saida, LerBytes(pasta.path() / (nome + ".saida.json")));
    }
  }
  // Keeps an empty or misplaced fixtures folder from passing with no cases run.
  EXPECT_GE(casos, 4);
}

// ---------------------------------------------------------------------------
// Refusals: nothing is silently ignored.

TEST(Bolfile, ChaveDesconhecida) {
  Pasta p;
  const auto caso = EscreverCaso(p, R"({"Banco": {"TipoCobranca": "cobNenhum"},
  "Cedente": {"Nome": "X", "Nomee": "Y"}})");
  const Execucao x = Rodar({"boletos", caso.string()});
  EXPECT_EQ(x.status, 1);
  // The message names the property path and the JSON line (2) where the member stands, and nothing
  // reaches standard output.
  EXPECT_EQ(x.erro, "bolfile: Cedente.Nomee (linha 2): propriedade desconhecida\n");
  EXPECT_EQ(x.saida, "");
}

TEST(Bolfile, ValorRecusadoPeloModelo) {
  Pasta p;
  const auto caso = EscreverCaso(p, R"({"Banco": {"Numero": 237},
  "ListadeBoletos": [{"NossoNumero": "1"}, {"NossoNumero": "123456789012"}]})");
  const Execucao x = Rodar({"boletos", caso.string()});
  EXPECT_EQ(x.status, 1);
  // The index in the path is the title's position in the list, 1 for the second title, and the
  // text after the colon is the model's own message.
  EXPECT_EQ(x.erro, "bolfile: ListadeBoletos[1].NossoNumero (linha 2): Tamanho Máximo do Nosso Número é: 11\n");
}

TEST(Bolfile, ValoresDoTipoErrado) {
  struct Caso {
    const char* json;
    const char* erro;
  };
  // Each case is a value of the wrong kind, or one the model refuses, with the exact message
  // expected. A top-level array is reported against the path "caso".
  const Caso casos[] = {
      {R"({"Cedente": {"TipoInscricao": "pFisicaa"}})",
       "bolfile: Cedente.TipoInscricao (linha 1): \"pFisicaa\" não é um valor conhecido (pFisica, pJuridica)\n"},
      {R"({"DataArquivo": "2025-02-30"})",
       "bolfile: DataArquivo (linha 1): \"2025-02-30\" não é uma data \"AAAA-MM-DD\"\n"},
      {R"({"ListadeBoletos": [{"ValorDocumento": "12,3x"}]})",
       "bolfile: ListadeBoletos[0].ValorDocumento (linha 1): \"12,3x\" não é um valor decimal (\"123.45\")\n"},
      {R"({"LeCedenteRetorno": "sim"})", "bolfile: LeCedenteRetorno (linha 1): esperado true ou false, veio texto\n"},
      {R"({"Banco": {"Numero": 9999}})",
       "bolfile: Banco.Numero (linha 1): Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: 9999\n"},
      {R"({"Banco": {"Nome": "X"}})", "bolfile: Banco.Nome (linha 1): propriedade só de leitura\n"},
      {R"([1, 2])", "bolfile: caso (linha 1): o caso deve ser um objeto JSON\n"},
  };
  for (const auto& c : casos) {
    // A fresh folder per case keeps each case.json apart.
    Pasta p;
    const Execucao x = Rodar({"boletos", EscreverCaso(p, c.json).string()});
    EXPECT_EQ(x.status, 1) << c.json;
    EXPECT_EQ(x.erro, c.erro) << c.json;
  }
}

TEST(Bolfile, JsonInvalido) {
  Pasta p;
  const auto caso = EscreverCaso(p, "{\n  \"Cedente\": {\"Nome\": \"X\",}\n}");
  const Execucao x = Rodar({"boletos", caso.string()});
  EXPECT_EQ(x.status, 1);
  // The trailing comma is reported with the file path, line and column instead of a property path.
  EXPECT_EQ(x.erro, "bolfile: " + caso.string() +
                        ": JSON inválido na linha 2, coluna 27: esperado o nome de um membro entre aspas\n");
  const auto repetido = EscreverCaso(p, R"({"NumeroRemessa": 1, "NumeroRemessa": 2})");
  // A member repeated in the same object is refused rather than letting the last one win.
  EXPECT_NE(Rodar({"boletos", repetido.string()}).erro.find("membro \"NumeroRemessa\" repetido"), std::string::npos);
}

TEST(Bolfile, LinhaDeComandoErrada) {
  // Wrong command lines exit with 2: no arguments, remessa without an output path, or an unknown
  // command. A case that cannot be opened exits with 1.
  EXPECT_EQ(Rodar({}).status, 2);
  EXPECT_EQ(Rodar({"remessa", "x.json"}).status, 2);
  EXPECT_EQ(Rodar({"outro", "x.json"}).status, 2);
  const Execucao x = Rodar({"boletos", "/nao/existe.json"});
  EXPECT_EQ(x.status, 1);
  EXPECT_EQ(x.erro, "bolfile: não foi possível abrir o caso /nao/existe.json\n");
}

TEST(Bolfile, PropriedadesNaOrdemDoCaso) {
  // The Carteira setter zero-fills to the layout selected at the time of the
  // call: after the bank (Bradesco, two digits) "9" is "09";
  // before it, the base layout has no carteira digits and refuses it. The
  // return file does not exist: reaching that message means the case applied.
  Pasta p;
  const Execucao bancoPrimeiro = Rodar(
      {"retorno", EscreverCaso(p, R"({"Banco": {"Numero": 237}, "ListadeBoletos": [{"Carteira": "9"}]})").string(),
       "/nao/existe.ret"});
  // The failure comes from opening the return file, so the whole case, including Carteira, was
  // accepted.
  EXPECT_EQ(bancoPrimeiro.erro, "bolfile: Arquivo não encontrado:\r\n/nao/existe.ret\n");
  const Execucao tituloPrimeiro = Rodar(
      {"retorno", EscreverCaso(p, R"({"ListadeBoletos": [{"Carteira": "9"}], "Banco": {"Numero": 237}})").string(),
       "/nao/existe.ret"});
  EXPECT_EQ(tituloPrimeiro.erro,
            "bolfile: ListadeBoletos[0].Carteira (linha 1): Carteira: o valor 9 não cabe em 0 dígitos\n");
}

TEST(Bolfile, RemessaNaoDeixaArquivoQuandoFalha) {
  Pasta p;
  const auto caso = EscreverCaso(p, R"({"Banco": {"TipoCobranca": "cobNenhum"}, "Cedente": {"Nome": "X"},
    "ListadeBoletos": [{}]})");
  const Execucao x = Rodar({"remessa", caso.string(), (p() / "saida.rem").string()});
  EXPECT_EQ(x.status, 1);
  EXPECT_EQ(x.erro, "bolfile: Conta não informada\n");
  // A failed remittance must not leave a partial output file behind.
  EXPECT_FALSE(fs::exists(p() / "saida.rem"));
}

}  // namespace
