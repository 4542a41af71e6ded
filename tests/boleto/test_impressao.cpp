// The printing base against a test engine: the checks of the boleto and
// printing components, output file names and extensions, the settings PDF
// and HTML generation switch and put back (also after a failure), streams,
// logo files and the printed acceptance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "MotorImpressaoTeste.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolBoletoFC.h"
#include "boleto/BolErro.h"

namespace {

using namespace bol;
using boltest::MotorTeste;
namespace fs = std::filesystem;
using TF = TBolBoletoFCFiltro;

// Runs f and returns the EBolError message, or "(sem erro)" when nothing throws, so a silent
// success never matches an expected message. Other exception types pass on to gtest.
std::string Falha(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// Reads the whole file in binary. A file that cannot be opened reads as empty.
std::string Ler(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates a new directory under /tmp with mkdtemp. The destructor removes it and everything
// inside, ignoring removal errors through error_code.
class PastaTemporaria {
 public:
  PastaTemporaria() {
    char modelo[] = "/tmp/bol-impressao-XXXXXX";
    path_ = mkdtemp(modelo);
  }
  ~PastaTemporaria() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// pasta_ is declared first, so it is destroyed last, after the engine and boleto that render files
// into it.
class Impressao : public ::testing::Test {
 protected:
  void SetUp() override { boltest::PrepararBoleto(boleto_, motor_, 2); }
  // Path of a name inside the test's folder, as the string the engine reports.
  std::string Em(const std::string& nome) const { return (pasta_.Path() / nome).string(); }

  PastaTemporaria pasta_;
  MotorTeste motor_;
  TBolBoleto boleto_;
};

// ---------------------------------------------------------------------------
// Checks and messages

TEST_F(Impressao, VerificacoesDoComponenteDeBoletos) {
  // A boleto with no printing component refuses all three outputs with the same message.
  const char* semImpressao = "Nenhum componente \"BolBoletoFC\" associado";
  TBolBoleto sem;
  EXPECT_EQ(Falha([&] { sem.Imprimir(); }), semImpressao);
  EXPECT_EQ(Falha([&] { sem.GerarPDF(); }), semImpressao);
  EXPECT_EQ(Falha([&] { sem.GerarHTML(); }), semImpressao);

  // Printing needs a bank; PDF and HTML do not.
  TBolBoleto semBanco;
  // A second engine, so that semBanco has a component of its own.
  MotorTeste outro;
  boltest::PrepararBoleto(semBanco, outro);
  // With cobNenhum there is no bank. Imprimir refuses, while GerarPDF still returns the name with
  // .pdf added.
  semBanco.Banco().SetTipoCobranca(TBolTipoCobranca::cobNenhum);
  outro.SetNomeArquivo(Em("sem-banco"));
  EXPECT_EQ(Falha([&] { semBanco.Imprimir(); }), "Banco não definido, impossivel listar boleto");
  EXPECT_EQ(semBanco.GerarPDF(), Em("sem-banco.pdf"));
  EXPECT_NO_THROW(semBanco.GerarHTML());

  // The mandatory data come before the printing component.
  boleto_.Cedente().Nome.clear();
  // The cedente check runs before the engine, so no render call is recorded.
  EXPECT_EQ(Falha([&] { boleto_.Imprimir(); }), "Nome do cedente não informado");
  EXPECT_EQ(Falha([&] { boleto_.GerarPDF(); }), "Nome do cedente não informado");
  EXPECT_TRUE(motor_.chamadas.empty());
}

TEST_F(Impressao, VerificacoesDoComponenteDeImpressao) {
  // An engine not attached to a boleto refuses every output, including the stream and logo paths.
  MotorTeste solto;
  const char* semBoleto = "Componente não está associado a BolBoleto";
  EXPECT_EQ(Falha([&] { solto.Imprimir(); }), semBoleto);
  EXPECT_EQ(Falha([&] { solto.GerarPDF(); }), semBoleto);
  EXPECT_EQ(Falha([&] { solto.GerarHTML(); }), semBoleto);
  std::ostringstream saida;
  EXPECT_EQ(Falha([&] { solto.GerarPDF(&saida); }), semBoleto);
  EXPECT_EQ(Falha([&] { solto.ArquivoLogo(); }), semBoleto);

  // With the list emptied, both boleto and engine entry points refuse before rendering.
  boleto_.ListadeBoletos().Clear();
  motor_.SetNomeArquivo(Em("vazio"));
  const char* vazia = "Lista de Boletos está vazia";
  EXPECT_EQ(Falha([&] { boleto_.Imprimir(); }), vazia);
  EXPECT_EQ(Falha([&] { boleto_.GerarPDF(); }), vazia);
  EXPECT_EQ(Falha([&] { motor_.GerarHTML(); }), vazia);
  EXPECT_EQ(Falha([&] { motor_.GerarPDF(&saida); }), vazia);
  EXPECT_TRUE(motor_.chamadas.empty());

  // One title is put back so that the null-stream check is reached instead of the empty-list one.
  boleto_.CriarTituloNaLista();
  EXPECT_EQ(Falha([&] { motor_.Imprimir(nullptr); }), "Stream não pode ser nulo");
  EXPECT_EQ(Falha([&] { motor_.GerarPDF(nullptr); }), "Stream não pode ser nulo");
}

TEST_F(Impressao, ImprimirUsaAsConfiguracoesComoEstao) {
  // Imprimir runs with the preview and printer settings as they stand. Only the generators switch
  // them.
  motor_.MostrarPreview = false;
  motor_.PrinterName = "Laser do financeiro";
  boleto_.Imprimir();
  ASSERT_EQ(motor_.chamadas.size(), 1u);
  const auto& c = motor_.chamadas[0];
  EXPECT_EQ(c.filtro, TF::fiNenhum);
  EXPECT_FALSE(c.mostrarPreview);
  EXPECT_TRUE(c.mostrarSetup);
  EXPECT_EQ(c.printerName, "Laser do financeiro");
  EXPECT_EQ(c.indice, -1);
}

// ---------------------------------------------------------------------------
// File names

TEST_F(Impressao, NomeArquivoEExtensoes) {
  // The program's folder is where a name without a folder goes.
  const std::string programa = ProgramFolder().string();
  const struct {
    const char* nome;   // as written; "@" stands for the test's folder
    TF filtro;
    std::string esperado;  // "@" the test's folder, "#" the program's folder
  } casos[] = {
      {"@/boletos-janeiro", TF::fiPDF, "@/boletos-janeiro.pdf"},
      {"@/boleto.txt", TF::fiPDF, "@/boleto.pdf"},
      {"  @/Boleto 123.PDF  ", TF::fiPDF, "@/Boleto 123.pdf"},
      {"@/arquivo.com.pontos.html", TF::fiPDF, "@/arquivo.com.pontos.pdf"},
      {"@/", TF::fiPDF, "@/boleto.pdf"},
      {"", TF::fiPDF, "#/boleto.pdf"},
      {"   ", TF::fiPDF, "#/boleto.pdf"},
      {"so-o-nome", TF::fiPDF, "#/so-o-nome.pdf"},
      {"@/pagina.pdf", TF::fiHTML, "@/pagina.html"},
      {"", TF::fiHTML, "#/boleto.html"},
      {"@/imagem", TF::fiJPG, "@/imagem.jpg"},
  };
  // Replaces only the first @ and the first #, and each pattern has at most one of each.
  auto expandir = [&](std::string s) {
    if (auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, pasta_.Path().string());
    if (auto at = s.find('#'); at != std::string::npos) s.replace(at, 1, programa);
    return s;
  };
  // With escreverArquivo false the engine writes no files, so only the names it would render into
  // are compared.
  motor_.escreverArquivo = false;
  // Traced: "  @/Boleto 123.PDF  " is trimmed and gets a lower-case .pdf. Only the part after the
  // last dot is swapped, so .com.pontos survives. A folder alone gets boleto, and empty or blank
  // input falls back to the program's folder.
  for (const auto& c : casos) {
    // Cleared each round so that chamadas[0] is this case's call.
    motor_.chamadas.clear();
    motor_.SetNomeArquivo(expandir(c.nome));
    std::string devolvido;
    if (c.filtro == TF::fiPDF) devolvido = boleto_.GerarPDF();
    if (c.filtro == TF::fiHTML) boleto_.GerarHTML();
    // JPG is generated through the engine directly.
    if (c.filtro == TF::fiJPG) motor_.GerarJPG();
    const std::string esperado = expandir(c.esperado);
    ASSERT_EQ(motor_.chamadas.size(), 1u) << c.nome;
    EXPECT_EQ(motor_.chamadas[0].nomeArquivo, esperado) << c.nome;  // what the engine renders into
    EXPECT_EQ(motor_.chamadas[0].filtro, c.filtro) << c.nome;
    EXPECT_EQ(motor_.NomeArquivo(), esperado) << c.nome;  // kept afterwards
    if (c.filtro == TF::fiPDF) {
      EXPECT_EQ(devolvido, esperado) << c.nome;
    }
  }
}

TEST_F(Impressao, NomeArquivoEscritoDeNovoRefazOCaminho) {
  // A second name replaces the stored path entirely. A name already ending in .pdf stays as given.
  motor_.SetNomeArquivo(Em("primeiro"));
  EXPECT_EQ(motor_.NomeArquivo(), Em("primeiro"));
  motor_.SetNomeArquivo(Em("segundo.pdf"));
  EXPECT_EQ(motor_.NomeArquivo(), Em("segundo.pdf"));
}

TEST_F(Impressao, GerarPDFEscreveOArquivoEDevolveONomeEscolhido) {
  motor_.SetNomeArquivo(Em("boleto-1"));
  const std::string pdf = boleto_.GerarPDF();
  EXPECT_EQ(pdf, Em("boleto-1.pdf"));
  // The test engine writes Conteudo for the filter, so these bytes show the file was written at
  // the returned path.
  EXPECT_EQ(Ler(pdf), MotorTeste::Conteudo(TF::fiPDF));

  // The user typed another name in the export dialog: that is the file.
  motor_.nomeEscolhido = Em("outro nome.pdf");
  EXPECT_EQ(boleto_.GerarPDF(), Em("outro nome.pdf"));
  EXPECT_EQ(motor_.NomeArquivo(), Em("outro nome.pdf"));
}

// ---------------------------------------------------------------------------
// Settings switched for the generation and put back

class ConfiguracoesRestauradas : public Impressao {
 protected:
  // Settings unlike a generation's: JPG filter, preview and setup on, and a named printer. Every
  // generation must leave them exactly like this.
  void SetUp() override {
    Impressao::SetUp();
    motor_.Filtro = TF::fiJPG;
    motor_.MostrarPreview = true;
    motor_.MostrarSetup = true;
    motor_.PrinterName = "Impressora do caixa";
    motor_.IndiceImprimirIndividual = -1;
    motor_.SetNomeArquivo(Em("saida"));
  }
  void ExpectComoAntes(const char* onde) {
    EXPECT_EQ(motor_.Filtro, TF::fiJPG) << onde;
    EXPECT_TRUE(motor_.MostrarPreview) << onde;
    EXPECT_TRUE(motor_.MostrarSetup) << onde;
    EXPECT_EQ(motor_.PrinterName, "Impressora do caixa") << onde;
    EXPECT_EQ(motor_.IndiceImprimirIndividual, -1) << onde;
  }
  // The last call must have run with the requested filter, no preview, no setup and no printer
  // name, whatever the user's settings.
  void ExpectGeracao(TF filtro, const char* onde) {
    ASSERT_FALSE(motor_.chamadas.empty()) << onde;
    const auto& c = motor_.chamadas.back();
    EXPECT_EQ(c.filtro, filtro) << onde;
    EXPECT_FALSE(c.mostrarPreview) << onde;
    EXPECT_FALSE(c.mostrarSetup) << onde;
    EXPECT_EQ(c.printerName, "") << onde;
  }
};

TEST_F(ConfiguracoesRestauradas, DepoisDeCadaGeracao) {
  motor_.GerarPDF();
  ExpectGeracao(TF::fiPDF, "pdf");
  ExpectComoAntes("pdf");

  motor_.GerarHTML();
  ExpectGeracao(TF::fiHTML, "html");
  ExpectComoAntes("html");

  motor_.GerarJPG();
  ExpectGeracao(TF::fiJPG, "jpg");
  ExpectComoAntes("jpg");

  // GerarPDF(1) records index 1 and still returns the file name.
  EXPECT_EQ(motor_.GerarPDF(1), Em("saida.pdf"));
  ExpectGeracao(TF::fiPDF, "pdf de um título");
  EXPECT_EQ(motor_.chamadas.back().indice, 1);
  ExpectComoAntes("pdf de um título");

  std::ostringstream saida;
  // Stream output sends the engine's bytes to saida and sets paraStream.
  motor_.GerarPDF(0, &saida);
  ExpectGeracao(TF::fiPDF, "stream");
  EXPECT_TRUE(motor_.chamadas.back().paraStream);
  EXPECT_EQ(motor_.chamadas.back().indice, 0);
  EXPECT_EQ(saida.str(), MotorTeste::Conteudo(TF::fiPDF));
  EXPECT_EQ(motor_.NomeArquivo(), Em("saida.pdf"));  // a stream leaves the file name alone
  ExpectComoAntes("stream");
}

TEST_F(ConfiguracoesRestauradas, DepoisDeUmaFalhaQueChegaAQuemChamou) {
  // The engine's message reaches the caller unchanged, and the settings come back all the same.
  motor_.falha = "Falha do motor de impressão";
  EXPECT_EQ(Falha([&] { boleto_.GerarPDF(); }), "Falha do motor de impressão");
  ExpectGeracao(TF::fiPDF, "pdf");
  ExpectComoAntes("pdf");
  EXPECT_EQ(motor_.NomeArquivo(), Em("saida.pdf"));  // keeps the new extension
  // Nothing is written under that name.
  EXPECT_FALSE(fs::exists(Em("saida.pdf")));

  EXPECT_EQ(Falha([&] { motor_.GerarPDF(1); }), "Falha do motor de impressão");
  ExpectComoAntes("pdf de um título");

  EXPECT_EQ(Falha([&] { boleto_.GerarHTML(); }), "Falha do motor de impressão");
  ExpectGeracao(TF::fiHTML, "html");
  ExpectComoAntes("html");

  std::ostringstream saida;
  EXPECT_EQ(Falha([&] { motor_.GerarPDF(&saida); }), "Falha do motor de impressão");
  ExpectComoAntes("stream");

  // An empty list fails after the settings were switched: they come back too.
  motor_.falha.clear();
  // Cleared so that the last check shows no render happened for the empty list.
  motor_.chamadas.clear();
  boleto_.ListadeBoletos().Clear();
  EXPECT_EQ(Falha([&] { motor_.GerarPDF(); }), "Lista de Boletos está vazia");
  // A null stream also reports the empty list, so the list is checked before the stream.
  EXPECT_EQ(Falha([&] { motor_.GerarPDF(nullptr); }), "Lista de Boletos está vazia");
  ExpectComoAntes("lista vazia");
  EXPECT_TRUE(motor_.chamadas.empty());
}

// ---------------------------------------------------------------------------
// Logos and acceptance

TEST_F(Impressao, PastaDosLogos) {
  // Trailing blanks, slashes and backslashes are stripped, and a relative folder stays relative.
  const struct {
    const char* escrito;
    const char* lido;
  } casos[] = {
      {"/opt/cobranca/Logos\\", "/opt/cobranca/Logos"},
      {"  /opt/cobranca/Logos//\\/ ", "/opt/cobranca/Logos"},
      {"Imagens", "Imagens"},
  };
  for (const auto& c : casos) {
    motor_.SetDirLogo(c.escrito);
    EXPECT_EQ(motor_.DirLogo(), c.lido) << c.escrito;
  }
  // A new engine defaults to Logos under the program folder, and a blank value falls back to it.
  MotorTeste novo;
  EXPECT_EQ(novo.DirLogo(), (ProgramFolder() / "Logos").string());
  novo.SetDirLogo("   ");
  EXPECT_EQ(novo.DirLogo(), (ProgramFolder() / "Logos").string());
}

TEST_F(Impressao, ArquivoECargaDoLogo) {
  // The trailing slash is dropped, so names come out as folder/NNN.ext.
  motor_.SetDirLogo(pasta_.Path().string() + "/");
  const std::string png = Em("001.png"), bmp = Em("001.bmp");

  // Neither file: the .bmp name, and the picture is left alone.
  EXPECT_EQ(motor_.ArquivoLogo(), bmp);
  LogoPicture logo;
  logo.bytes = "anterior";
  // Loading when no file exists leaves the picture's earlier bytes.
  motor_.CarregaLogo(logo, 1);
  EXPECT_EQ(logo.bytes, "anterior");

  // With only the .bmp present, it is chosen and loaded along with its path.
  std::ofstream(bmp, std::ios::binary) << "BM bitmap";
  EXPECT_EQ(motor_.ArquivoLogo(), bmp);
  motor_.CarregaLogo(logo, 1);
  EXPECT_EQ(logo.bytes, "BM bitmap");
  EXPECT_EQ(logo.file, fs::path(bmp));

  // Ten bytes with an embedded NUL test a binary read. Once this file exists, ArquivoLogo gives
  // the .png over the .bmp.
  const std::string bytesPng("\x89PNG\r\n\x1a\n\0\x01", 10);
  std::ofstream(png, std::ios::binary) << bytesPng;
  EXPECT_EQ(motor_.ArquivoLogo(), png);
  motor_.CarregaLogo(logo, 1);
  EXPECT_EQ(logo.bytes, bytesPng);

  // Another bank: its own number in three digits.
  boleto_.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);
  // No 237 file exists in the folder, so the .bmp name is given.
  EXPECT_EQ(motor_.ArquivoLogo(), Em("237.bmp"));

  // The event, when assigned, supplies the logo instead of the folder.
  int pedido = -1;
  // The handler receives the requested number, 237 here, and fills the picture itself, with no
  // file.
  motor_.OnObterLogo = [&](LogoPicture& p, int numero) {
    pedido = numero;
    p.bytes = "logo do evento";
    p.file.clear();
  };
  motor_.CarregaLogo(logo, 237);
  EXPECT_EQ(pedido, 237);
  EXPECT_EQ(logo.bytes, "logo do evento");
}

TEST_F(Impressao, LogoLidoInteiroDeQualquerTamanho) {
  // The file is read in blocks: sizes around a block's edge, every byte
  // value (NUL included) in its place.
  motor_.SetDirLogo(pasta_.Path().string() + "/");
  // Zero, one below, at and one above 16384, plus a size spanning several blocks.
  for (const size_t tamanho : {size_t{0}, size_t{1}, size_t{16383}, size_t{16384}, size_t{16385}, size_t{50000}}) {
    SCOPED_TRACE(tamanho);
    std::string bytes(tamanho, '\0');
    // A pattern that shifts with the position, so a misplaced or repeated block would show.
    for (size_t i = 0; i < tamanho; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    std::ofstream(Em("001.png"), std::ios::binary | std::ios::trunc) << bytes;
    LogoPicture logo;
    logo.bytes = "anterior";
    motor_.CarregaLogo(logo, 1);
    EXPECT_EQ(logo.bytes.size(), tamanho);
    // Compared with == so that a mismatch does not print tens of thousands of bytes.
    EXPECT_TRUE(logo.bytes == bytes);
  }
}

TEST_F(Impressao, AceiteImpresso) {
  TBolTitulo& t = boleto_.ListadeBoletos()[0];
  t.Aceite = TBolAceiteTitulo::atSim;
  // atSim prints as S and atNao as N.
  EXPECT_EQ(motor_.DefineAceiteImpressao(t), "S");
  t.Aceite = TBolAceiteTitulo::atNao;
  EXPECT_EQ(motor_.DefineAceiteImpressao(t), "N");
}

}  // namespace
