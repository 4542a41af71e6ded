// The occurrence catalogue: its data-packet file with the version in the
// declaration, the import from fake services (down, slow, malformed), the
// load, the lookup and the start-up decision.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ServicosFake.h"
#include "data/VTClientDataset.h"
#include "services/CatalogoOcorrencias.h"
#include "tests/data/TestDatabase.h"  // PrintTo for QString

namespace {

// The fake services answer at once, or not at all while they are made slow:
// a request that is not the slow case waits far longer than any answer
// takes, so that a loaded machine never turns an answer into a time-out.
constexpr long kTempoFolgadoMs = 60000;

using servicosfake::TServicosFake;

// Two rows. The second description carries an ampersand and quotes, so the import must escape them
// in the XML packet and the lookup must return them unchanged.
const char* const kCatalogo = R"([
  {"codigo": 1, "banco": 1, "layout": "FEBRABAN240", "ocorrencia": 6, "descricao": "Liquidação", "procedimento": 2},
  {"codigo": 2, "banco": 237, "layout": "CNAB400", "ocorrencia": 2, "descricao": "Entrada & \"confirmada\"", "procedimento": 7}
])";

// An unreadable or missing file gives an empty array, so comparing against a saved copy also
// catches a deleted catalogue.
QByteArray Ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Gravar(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  // ASSERT in a void helper only returns from the helper. The calling test goes on after a failed
  // write.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(PacoteOcorrencias, VersionInTheDeclarationAndRowsRoundTrip) {
  const std::vector<TOcorrenciaCatalogo> linhas = {
      {1, 1, QStringLiteral("FEBRABAN240"), 6, QStringLiteral("Liquidação <normal> & \"já\""), 2},
      {9, 756, QStringLiteral("CNAB400"), 99, QString(), 16},
  };
  // The version is written as a vocor attribute of the XML declaration, between version and
  // encoding, as the expected prefix shows.
  const QByteArray xml = GravarPacoteOcorrencias(linhas, QStringLiteral("1.2"));
  EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" vocor="1.2" encoding="UTF-8" standalone="yes"?>)")) << xml.left(80).data();
  EXPECT_EQ(VersaoDoPacote(xml), QStringLiteral("1.2"));
  const auto lidas = LerPacoteOcorrencias(xml);
  ASSERT_EQ(lidas.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lidas[i].codigo, linhas[i].codigo);
    EXPECT_EQ(lidas[i].banco, linhas[i].banco);
    EXPECT_EQ(lidas[i].layout, linhas[i].layout);
    EXPECT_EQ(lidas[i].ocorrencia, linhas[i].ocorrencia);
    // The second row's null description must read back as a null QString, and the first row's
    // markup characters must survive the round trip.
    EXPECT_EQ(lidas[i].descricao, linhas[i].descricao);
    EXPECT_EQ(lidas[i].procedimento, linhas[i].procedimento);
  }
}

TEST(PacoteOcorrencias, VersionsOfAnyLengthAndUnsafeOnes) {
  struct Caso {
    const char* versao;
    const char* lida;
  };
  // Long versions are kept whole. A version with a quote or a space is left out of the declaration
  // and so reads back as empty. Each packet has no rows and must read as an empty list, not as an
  // error.
  const Caso casos[] = {
      {"1.2.3.45", "1.2.3.45"},  // more than six characters: read back whole
      {"2024.10.100", "2024.10.100"},
      {"", ""},
      {"1\" encoding=\"x", ""},  // would break the declaration: not written
      {"1 2", ""},
  };
  for (const Caso& c : casos) {
    const QByteArray xml = GravarPacoteOcorrencias({}, QString::fromUtf8(c.versao));
    EXPECT_EQ(VersaoDoPacote(xml), QString::fromUtf8(c.lida)) << c.versao;
    EXPECT_TRUE(LerPacoteOcorrencias(xml).empty()) << c.versao;
  }
}

TEST(PacoteOcorrencias, MalformedPacketsAreRefused) {
  // Each packet must throw EServicos: empty input, a truncated declaration, a wrong root element,
  // a non-numeric codigo and an unclosed ROW.
  const char* const ruins[] = {
      "",
      "<?xml version=\"1.0\" vocor=\"1\"",
      "<?xml version=\"1.0\"?><OUTRO/>",
      "<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW codigo=\"x\"/></ROWDATA></DATAPACKET>",
      "<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW codigo=\"1\"></ROWDATA></DATAPACKET>",
  };
  for (const char* xml : ruins) EXPECT_THROW(LerPacoteOcorrencias(QByteArray(xml)), EServicos) << xml;
}

class CatalogoTest : public ::testing::Test {
 protected:
  CatalogoTest() { servicosfake::GarantirAplicacao(); }

  // Each progress window made by the services is counted in janelas_, and the fake window only
  // stores its position.
  std::unique_ptr<TServicosVeltra> Servicos(const QString& endereco, long tempoLimiteMs = kTempoFolgadoMs) {
    TConfigServicos c;
    c.Endereco = endereco;
    c.TempoLimiteMs = tempoLimiteMs;
    auto s = std::make_unique<TServicosVeltra>(c, TLogServicos(Log()));
    s->SetFabricaProgresso([this](TJanelaProgresso) {
      ++janelas_;
      return std::unique_ptr<TProgresso>(new Progresso);
    });
    return s;
  }
  QString Caminho() const { return dir_.filePath(QStringLiteral("ocorrencias.xml")); }
  QString Log() const { return dir_.filePath(QStringLiteral("log.log")); }
  QString TextoLog() const { return QString::fromUtf8(Ler(Log())); }
  // The version is served as a JSON string, so "1.2" is answered with the body "\"1.2\"".
  void Publicar(const char* versao, const char* catalogo = kCatalogo) {
    fake_.Responder("versao/listar", std::string("\"") + versao + "\"");
    fake_.Responder("ocorrencias/listarocorrencias", catalogo);
  }
  // The local copy has exactly one row, so a record count of 1 means the old catalogue is kept and
  // 2 means the published one was imported.
  void GravarLocal(const char* versao) {
    Gravar(Caminho(), GravarPacoteOcorrencias({{5, 341, QStringLiteral("CNAB400"), 9, QStringLiteral("antiga"), 8}},
                                              QString::fromUtf8(versao)));
  }

  struct Progresso : TProgresso {
    void SetMaximo(int) override {}
    void SetPosicao(int p) override { posicao = p; }
    int Posicao() const override { return posicao; }
    int posicao = 0;
  };

  QTemporaryDir dir_;
  TServicosFake fake_;
  int janelas_ = 0;
};

TEST_F(CatalogoTest, ImportedAndLoadedWhenThereIsNoLocalCatalogue) {
  Publicar("1.2");
  auto servicos = Servicos(fake_.Endereco());
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  EXPECT_EQ(catalogo.cdsOcorrencias().RecordCount(), 0);
  AtualizarCatalogoOcorrencias(catalogo);

  EXPECT_EQ(fake_.Contar("ocorrencias/listarocorrencias"), 1);
  // front() is the first request the fixture's fake received in this test. It must carry
  // programa=OCOR.
  EXPECT_EQ(fake_.Pedidos().front().parametros["programa"], "OCOR");
  EXPECT_EQ(catalogo.versaoOcorrencias(), QStringLiteral("1.2"));
  // One import opens exactly one progress window.
  EXPECT_EQ(janelas_, 1);
  ASSERT_EQ(catalogo.cdsOcorrencias().RecordCount(), 2);
  const auto r = catalogo.Procurar(237, QStringLiteral("CNAB400"), 2);
  EXPECT_EQ(r.procedimento, 7);
  EXPECT_EQ(r.descricao, QStringLiteral("Entrada & \"confirmada\""));
  EXPECT_EQ(catalogo.Procurar(1, QStringLiteral("FEBRABAN240"), 6).descricao, QStringLiteral("Liquidação"));
  // A lookup that matches no row gives procedimento -1.
  EXPECT_EQ(catalogo.Procurar(1, QStringLiteral("CNAB400"), 6).procedimento, -1);

  // A new catalogue object (the next start) loads the file by itself.
  TCatalogoOcorrencias outro(*servicos, Caminho());
  // The constructor alone loads the saved file, without calling the update.
  EXPECT_EQ(outro.cdsOcorrencias().RecordCount(), 2);
}

TEST_F(CatalogoTest, StartUpDownloadsOnlyANewerVersion) {
  struct Caso {
    const char* local;
    const char* online;
    bool baixa;
  };
  // Versions compare by numeric parts: "1.10" is newer than "1.9", "1.2.0" equals "1.2", and a
  // non-numeric online version never counts as newer.
  const Caso casos[] = {
      {"1.2", "1.2", false},
      {"1.9", "1.10", true},
      {"1.10", "1.9", false},
      {"1.2", "1.2.0", false},
      {"1.2.3.45", "1.2.3.46", true},
      {"1.2", "nova", false},
  };
  for (const Caso& c : casos) {
    GravarLocal(c.local);
    Publicar(c.online);
    // The fake is shared by all cases, so downloads are counted as a difference from before this
    // case.
    const int antes = fake_.Contar("ocorrencias/listarocorrencias");
    auto servicos = Servicos(fake_.Endereco());
    TCatalogoOcorrencias catalogo(*servicos, Caminho());
    AtualizarCatalogoOcorrencias(catalogo);
    EXPECT_EQ(fake_.Contar("ocorrencias/listarocorrencias") - antes, c.baixa ? 1 : 0) << c.local << " -> " << c.online;
    EXPECT_EQ(catalogo.cdsOcorrencias().RecordCount(), c.baixa ? 2 : 1) << c.local << " -> " << c.online;
  }
}

TEST_F(CatalogoTest, ServicesDownOrSlowKeepTheOldCatalogueAndAreLogged) {
  GravarLocal("1.0");
  const QByteArray original = Ler(Caminho());
  QString fechado;
  {
    // The fake is destroyed at the end of this block, so its address has no server listening
    // behind it.
    TServicosFake desligado;
    fechado = desligado.Endereco();
  }
  struct Caso {
    const char* nome;
    QString endereco;
    bool lento;
  };
  // The slow case uses fake_ with a 300 ms limit, so the client times out. The held request is
  // released only when fake_ is destroyed with the fixture.
  const Caso casos[] = {{"down", fechado, false}, {"slow", fake_.Endereco(), true}};
  for (const Caso& c : casos) {
    QFile::remove(Log());
    fake_.SetLento(c.lento);
    auto servicos = Servicos(c.endereco, 300);
    TCatalogoOcorrencias catalogo(*servicos, Caminho());
    // When the services cannot be reached, the online version is empty, not an error.
    EXPECT_EQ(catalogo.versaoOcorrenciasOnline(), QString()) << c.nome;
    AtualizarCatalogoOcorrencias(catalogo);
    EXPECT_FALSE(catalogo.ImportarOcorrencias(false)) << c.nome;
    // The reason the screens show is the one the log keeps.
    EXPECT_FALSE(catalogo.UltimaFalha().isEmpty()) << c.nome;
    EXPECT_TRUE(TextoLog().contains(catalogo.UltimaFalha())) << c.nome;
    // A failed import leaves the local file byte for byte as it was, and the loaded rows stay at
    // the single old row.
    EXPECT_EQ(Ler(Caminho()), original) << c.nome;
    EXPECT_EQ(catalogo.cdsOcorrencias().RecordCount(), 1) << c.nome;
    EXPECT_TRUE(TextoLog().contains(QStringLiteral("\nVersão ocorrências online: "))) << c.nome;
    EXPECT_TRUE(TextoLog().contains(QStringLiteral("\nImportar ocorrências: "))) << c.nome;
  }
  // Clears the slow flag for later requests. The request already held stays held until fake_ is
  // destroyed.
  fake_.SetLento(false);
}

TEST_F(CatalogoTest, NoCatalogueIsCreatedWhenTheServicesAreDown) {
  QString fechado;
  {
    TServicosFake desligado;
    fechado = desligado.Endereco();
  }
  auto servicos = Servicos(fechado);
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  AtualizarCatalogoOcorrencias(catalogo);
  // A failed first import must not leave an empty catalogue file behind.
  EXPECT_FALSE(QFile::exists(Caminho()));
  EXPECT_EQ(catalogo.cdsOcorrencias().RecordCount(), 0);
}

TEST_F(CatalogoTest, MalformedCataloguesChangeNothing) {
  GravarLocal("1.0");
  const QByteArray original = Ler(Caminho());
  // The cases are a JSON object instead of an array, a non-object element, text that is not JSON,
  // a row without procedimento, a fractional codigo and a numeric layout. Each must fail and keep
  // the file.
  const char* const respostas[] = {
      "{}",
      "[1]",
      "não é json",
      R"([{"codigo": 1, "banco": 1, "layout": "X", "ocorrencia": 6, "descricao": "d"}])",
      R"([{"codigo": 1.5, "banco": 1, "layout": "X", "ocorrencia": 6, "descricao": "d", "procedimento": 2}])",
      R"([{"codigo": 1, "banco": 1, "layout": 7, "ocorrencia": 6, "descricao": "d", "procedimento": 2}])",
  };
  for (const char* resposta : respostas) {
    Publicar("2.0", resposta);
    auto servicos = Servicos(fake_.Endereco());
    TCatalogoOcorrencias catalogo(*servicos, Caminho());
    EXPECT_FALSE(catalogo.ImportarOcorrencias(false)) << resposta;
    EXPECT_FALSE(catalogo.UltimaFalha().isEmpty()) << resposta;
    EXPECT_EQ(Ler(Caminho()), original) << resposta;
  }
  // An HTTP 500 on the catalogue request must also fail without touching the file.
  fake_.Responder("ocorrencias/listarocorrencias", "erro interno", 500);
  auto servicos = Servicos(fake_.Endereco());
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  EXPECT_FALSE(catalogo.ImportarOcorrencias(false));
  EXPECT_EQ(Ler(Caminho()), original);
}

TEST_F(CatalogoTest, AFailedVersionRequestLeavesTheCatalogueWithoutAVersion) {
  fake_.Responder("versao/listar", "erro", 500);
  fake_.Responder("ocorrencias/listarocorrencias", kCatalogo);
  auto servicos = Servicos(fake_.Endereco());
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  ASSERT_TRUE(catalogo.ImportarOcorrencias(false));
  // Without an online version, the declaration is written with no vocor attribute.
  EXPECT_TRUE(Ler(Caminho()).startsWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
  EXPECT_EQ(catalogo.versaoOcorrencias(), QString());
}

TEST_F(CatalogoTest, AnEmptyListWritesACatalogueWithoutRows) {
  Publicar("3.0", "[]");
  auto servicos = Servicos(fake_.Endereco());
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  ASSERT_TRUE(catalogo.ImportarOcorrencias(false));
  // ImportarOcorrencias only writes the file. carregarOcorrencias is what fills the dataset.
  catalogo.carregarOcorrencias();
  EXPECT_EQ(catalogo.versaoOcorrencias(), QStringLiteral("3.0"));
  EXPECT_EQ(catalogo.cdsOcorrencias().RecordCount(), 0);
}

TEST_F(CatalogoTest, AnExportGoesToTheChosenFileOnly) {
  Publicar("3.0");
  auto servicos = Servicos(fake_.Endereco());
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  const QString escolhido = dir_.filePath(QStringLiteral("exportado.xml"));
  // In export mode the target comes from the chooser. An empty choice returns false.
  catalogo.SetEscolherArquivo([&] { return escolhido; });
  ASSERT_TRUE(catalogo.ImportarOcorrencias(true));
  EXPECT_EQ(VersaoDoPacote(Ler(escolhido)), QStringLiteral("3.0"));
  EXPECT_FALSE(QFile::exists(Caminho()));
  catalogo.SetEscolherArquivo([] { return QString(); });
  EXPECT_FALSE(catalogo.ImportarOcorrencias(true));
}

TEST_F(CatalogoTest, AnUnreadableLocalCopyKeepsWhatWasLoaded) {
  Publicar("1.0");
  auto servicos = Servicos(fake_.Endereco());
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  ASSERT_TRUE(catalogo.ImportarOcorrencias(false));
  catalogo.carregarOcorrencias();
  // A ROW with a non-numeric codigo and no closing tags makes the file unreadable.
  Gravar(Caminho(), "<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW codigo=\"um\"/>");
  catalogo.carregarOcorrencias();
  // The rows loaded earlier stay in place, and the failure is written to the log.
  EXPECT_EQ(catalogo.cdsOcorrencias().RecordCount(), 2);
  EXPECT_TRUE(TextoLog().contains(QStringLiteral("\nCarregar ocorrências: ")));
}

TEST_F(CatalogoTest, TheProceduresInTheirOrder) {
  auto servicos = Servicos(fake_.Endereco());
  TCatalogoOcorrencias catalogo(*servicos, Caminho());
  TVTClientDataSet& p = catalogo.cdsProcedimentos();
  ASSERT_EQ(p.RecordCount(), 16);
  const int codigo = p.FieldByName(QStringLiteral("CODIGO")).Index();
  const int descricao = p.FieldByName(QStringLiteral("DESCRICAO")).Index();
  const std::pair<int, const char*> esperados[] = {
      {0, "Reutilizar"}, {2, "Cartório"}, {10, "Não baixar"}, {11, "Transferência de Carteira"},
      {15, "Liquidação em cartório"}};
  for (const auto& [linha, texto] : esperados) {
    // Procedure codes run from 1 with no gaps, so row i holds code i + 1.
    EXPECT_EQ(p.RowValue(linha, codigo).toInt(), linha + 1);
    EXPECT_EQ(p.RowValue(linha, descricao).toString(), QString::fromUtf8(texto));
  }
}

// The start-up decision alone, over a catalogue whose calls are recorded.
class TCatalogoRoteiro : public TCatalogoOcorrencias {
 public:
  // Overrides the four steps of the start-up decision. Each one only records its name and returns
  // the values given, so AtualizarCatalogoOcorrencias can be checked without a network.
  TCatalogoRoteiro(QString local, QString online, bool importa)
      : local_(std::move(local)), online_(std::move(online)), importa_(importa) {}
  QString versaoOcorrencias() override {
    chamadas.push_back("local");
    return local_;
  }
  QString versaoOcorrenciasOnline() override {
    chamadas.push_back("online");
    return online_;
  }
  bool ImportarOcorrencias(bool exportar) override {
    chamadas.push_back(exportar ? "exportar" : "importar");
    return importa_;
  }
  void carregarOcorrencias() override { chamadas.push_back("carregar"); }
  std::vector<std::string> chamadas;

 private:
  QString local_;
  QString online_;
  bool importa_;
};

TEST(AtualizarCatalogoOcorrencias, ImportsWhenThereIsNoLocalVersionOrANewerOne) {
  using V = std::vector<std::string>;
  struct Caso {
    const char* nome;
    const char* local;
    const char* online;
    bool importa;
    V chamadas;
  };
  // With no local version, the online version is not asked for and the import runs at once. An
  // empty or not newer online version stops before importing. A failed import skips the load.
  const Caso casos[] = {
      {"no local catalogue", "", "1.0.4", true, {"local", "importar", "carregar"}},
      {"same version", "1.0.3", "1.0.3", true, {"local", "online"}},
      {"newer online", "1.0.3", "1.0.10", true, {"local", "online", "importar", "carregar"}},
      {"older online", "1.0.3", "1.0.2", true, {"local", "online"}},
      {"online unknown", "1.0.3", "", true, {"local", "online"}},
      {"failed import", "", "", false, {"local", "importar"}},
  };
  for (const Caso& c : casos) {
    TCatalogoRoteiro catalogo(c.local, c.online, c.importa);
    AtualizarCatalogoOcorrencias(catalogo);
    EXPECT_EQ(catalogo.chamadas, c.chamadas) << c.nome;
  }
}

}  // namespace
