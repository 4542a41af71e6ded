// The access-gateway client against the fake gateway on 127.0.0.1, and its
// frame decoding on its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "data/DataError.h"
#include "data/Mensagens.h"
#include "data/OrbelConnection.h"
#include "tests/data/GatewayFake.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/TestPrinc.h"

namespace {

using gatewayfake::Comprimir;
using gatewayfake::MontarQuadro;
using gatewayfake::QuadroComCabecalho;
using testprinc::TabelaTeste;
using gatewayfake::TGatewayFake;

// Catalogue the fake gateway serves. It holds two companies: the first has a numeric codigo and a
// config object, the second has codigo as the string "2" and databases without "parent" or
// "password". The type letters cover every letter KindDaLetra maps, plus the unknown "X".
// ListDatabaseReadsTheCatalogue checks each of these fields as the connection parses them.
const QByteArray kCatalogo = R"([
  {"codigo": 1, "nome": "Matriz Com\u00e9rcio", "config": {"cnpj": "12345678000199"},
   "bancos": [
     {"id": 10, "host": "srv:/dados/matriz.fdb", "password": "segredo1", "type": "G", "description": "Matriz", "parent": 0},
     {"id": 11, "host": "srv:/dados/matriz-contabil.fdb", "password": "segredo2", "type": "O", "description": "Contábil", "parent": 10},
     {"id": 12, "host": "srv:/dados/acesso.fdb", "password": "segredo3", "type": "A", "description": "Acesso", "parent": 0},
     {"id": 13, "host": "srv:/dados/outro.fdb", "password": "", "type": "X", "description": "Letra desconhecida", "parent": 0}
   ]},
  {"codigo": "2", "nome": "Filial", "bancos": [
     {"id": 20, "host": "srv:/dados/filial.fdb", "password": "p", "type": "G", "description": "Filial"},
     {"id": 21, "host": "srv:/dados/catalogo.fdb", "type": "C", "parent": 20},
     {"id": 22, "host": "srv:/dados/pelvio.fdb", "type": "F", "parent": 99}
   ]}
])";

// Settings for the connections built here. tempoLimiteMs goes to testprinc::SettingsTeste. The
// time-out tests lower it to 300 or 500 ms so a slow or absent gateway fails quickly; the default
// of 3000 leaves normal requests room.
TSettings Settings(long tempoLimiteMs = 3000) {
  return testprinc::SettingsTeste(tempoLimiteMs);
}

// Fixture that pairs a running fake gateway with a connection pointed at it.
class OrbelConnectionTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so settings_ exists before the gateway takes its
  // password from it and before the connection takes it. The gateway uses the same key table as
  // the frame tests. A new connection starts offline, and Login sends nothing while offline, so
  // SetOffline(false) is needed before the login tests reach the gateway.
  OrbelConnectionTest() : settings_(Settings()), gateway_(TabelaTeste(), "orbel", settings_.GatewaySenha()), con_(settings_) {
    con_.SetHost(gateway_.Host());
    con_.SetOffline(false);
  }

  TSettings settings_;
  TGatewayFake gateway_;
  TOrbelConnection con_;
};

// ---- Pure parts ----

TEST(TOrbelConnectionHost, HostAndPort) {
  // Each case holds the text given to SetHost and the host, port and URL the connection must
  // derive from it.
  struct Caso {
    const char* valor;
    const char* host;
    int port;
    const char* url;
  };
  // A missing, non-numeric or out-of-range port falls back to 8080. For example, "srv:70000" keeps
  // host "srv", but 70000 is above the largest TCP port, so it is treated as no port and gives
  // 8080.
  const Caso casos[] = {
      {"srv", "srv", 8080, "http://srv:8080"},
      {"srv:9000", "srv", 9000, "http://srv:9000"},
      {"srv:abc", "srv", 8080, "http://srv:8080"},
      {"srv:70000", "srv", 8080, "http://srv:8080"},
      {"10.0.0.5:8081", "10.0.0.5", 8081, "http://10.0.0.5:8081"},
  };
  const TSettings s = Settings();
  // One connection is reused for every case, so each SetHost must replace both host and port.
  // "srv:abc" comes right after "srv:9000" and must give 8080, not keep 9000.
  TOrbelConnection con(s);
  for (const Caso& c : casos) {
    con.SetHost(c.valor);
    EXPECT_EQ(con.Host(), c.host) << c.valor;
    EXPECT_EQ(con.Port(), c.port) << c.valor;
    EXPECT_EQ(con.GatewayUrl(), c.url) << c.valor;
  }
}

// Defaults of a freshly built connection: offline, encrypting replies, nothing selected, empty
// host, system Orbel and an empty catalogue. The fixture tests rely on these.
TEST(TOrbelConnectionState, CreatedOfflineEncryptingWithoutSelection) {
  const TSettings s = Settings();
  TOrbelConnection con(s);
  EXPECT_TRUE(con.Offline());
  EXPECT_TRUE(con.Encrypt());
  EXPECT_EQ(con.SelectedDatabase(), nullptr);
  EXPECT_EQ(con.SelectedCompany(), nullptr);
  EXPECT_EQ(con.Host(), "");
  EXPECT_EQ(con.Sistema(), TSistema::Orbel);
  EXPECT_EQ(con.CompanyCount(), 0);
}

// The system codes are fixed values sent by Login; the login body carries "system":5 for Orbel.
// The catalogue type letters map to kinds, and an unknown or empty letter counts as dtOrbel.
TEST(TOrbelConnectionCodes, SystemCodesAndTypeLetters) {
  EXPECT_EQ(CodigoSistema(TSistema::Orbel), "5");
  EXPECT_EQ(CodigoSistema(TSistema::Pelvio), "8");
  EXPECT_EQ(CodigoSistema(TSistema::Marstead), "7");
  EXPECT_EQ(CodigoSistema(TSistema::Tessaly), "6");
  EXPECT_EQ(KindDaLetra("G"), TDatabaseKind::dtOrbel);
  EXPECT_EQ(KindDaLetra("A"), TDatabaseKind::dtAcesso);
  EXPECT_EQ(KindDaLetra("O"), TDatabaseKind::dtContabil);
  EXPECT_EQ(KindDaLetra("C"), TDatabaseKind::dtCatalogo);
  EXPECT_EQ(KindDaLetra("F"), TDatabaseKind::dtPelvio);
  EXPECT_EQ(KindDaLetra("X"), TDatabaseKind::dtOrbel);
  EXPECT_EQ(KindDaLetra(""), TDatabaseKind::dtOrbel);
}

// CompareVersion returns 1 when a is older, 2 when a is newer and 0 when they are equal. Parts
// compare as numbers, not text: "1.2.3" against "1.2.10" gives 1 because 3 < 10. A missing part
// counts as older than a present zero, so "1.2" against "1.2.0" gives 1.
TEST(TOrbelConnectionVersions, CompareVersion) {
  struct Caso {
    const char* a;
    const char* b;
    int esperado;
  };
  const Caso casos[] = {
      {"1.2.3", "1.2.10", 1}, {"1.2.10", "1.2.3", 2}, {"1.2.3", "1.2.3", 0},
      {"1.2", "1.2.0", 1},    {"2.0.0", "1.99.99", 2}, {"0.0.1", "0.0.2", 1},
  };
  for (const Caso& c : casos) EXPECT_EQ(TOrbelConnection::CompareVersion(c.a, c.b), c.esperado) << c.a << " x " << c.b;
  // Malformed versions throw EDatabaseError with one fixed message. The cases are a three-digit
  // part such as 100, a non-digit, an empty part between dots, and a leading minus sign.
  for (const char* ruim : {"1.100.0", "1.x.0", "1..2", "-1.0.0"}) {
    try {
      TOrbelConnection::CompareVersion(ruim, "1.0.0");
      // Reached only when no exception was thrown, which marks the case as failed.
      ADD_FAILURE() << ruim;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Não foi possível comparar as versões.") << ruim;
    }
  }
}

TEST(TCompanyInfo, FilterAndGetDatabase) {
  TCompanyInfo c;
  // AddDatabase returns a reference to a new entry held by the company, and the lambda fills it in
  // place.
  auto add = [&c](int id, TDatabaseKind kind, int parent) {
    TDatabaseInfo& d = c.AddDatabase();
    d.ID = id;
    d.Kind = kind;
    d.Parent = parent;
  };
  add(1, TDatabaseKind::dtOrbel, 0);
  add(2, TDatabaseKind::dtContabil, 1);
  add(3, TDatabaseKind::dtContabil, 5);
  add(4, TDatabaseKind::dtAcesso, 7);
  const auto ids = [](const TDatabaseInfoArray& lista) {
    std::vector<int> r;
    for (const TDatabaseInfo* d : lista) r.push_back(d->ID);
    return r;
  };
  // A parent of 0 or -1 selects every database of the kind. Any other value keeps only the
  // databases with that parent, so 5 gives just id 3.
  EXPECT_EQ(ids(c.FilterDatabase(TDatabaseKind::dtContabil, 0)), (std::vector<int>{2, 3}));
  EXPECT_EQ(ids(c.FilterDatabase(TDatabaseKind::dtContabil, -1)), (std::vector<int>{2, 3}));
  EXPECT_EQ(ids(c.FilterDatabase(TDatabaseKind::dtContabil, 5)), (std::vector<int>{3}));
  // With false, GetDatabase needs an exact parent match, so parent 9 gives null. With true, it
  // falls back to the first database of that kind: id 2 for contábil, and id 4 for acesso even
  // though its parent is 7. A kind with no entry gives null either way.
  EXPECT_EQ(c.GetDatabase(TDatabaseKind::dtContabil, 1, false)->ID, 2);
  EXPECT_EQ(c.GetDatabase(TDatabaseKind::dtContabil, 9, false), nullptr);
  EXPECT_EQ(c.GetDatabase(TDatabaseKind::dtContabil, 9, true)->ID, 2);
  EXPECT_EQ(c.GetDatabase(TDatabaseKind::dtAcesso, 0, true)->ID, 4);
  EXPECT_EQ(c.GetDatabase(TDatabaseKind::dtXML, 0, true), nullptr);
  // Each added database points back at the company it was added to.
  EXPECT_EQ(c.Databases().front()->Company, &c);
}

// ---- Frames ----

TEST(GatewayFrame, DecodesScrambledCompressedText) {
  const QByteArray tabela = TabelaTeste();
  const QByteArray texto = R"({"a":"Cobran\u00e7a"})";
  // Start indexes 0, 17 and 4095. 4095 is the highest index accepted, since
  // BadFramesGiveClearErrors refuses 4096.
  for (quint32 inicio : {0u, 17u, 4095u}) {
    EXPECT_EQ(DecodificarQuadroGateway(MontarQuadro(texto, inicio, tabela), tabela), texto) << inicio;
  }
}

TEST(GatewayFrame, OnlyTheAnnouncedBytesAreInflated) {
  // A stream that would inflate to 64 MiB: only the announced ten bytes come out.
  const QByteArray tabela = TabelaTeste();
  // 64 MiB of zeros compress to a small stream, while the header announces only 10 bytes. The
  // decoder must stop at the announced length instead of inflating everything.
  const QByteArray zeros(64 * 1024 * 1024, '\0');
  const QByteArray quadro = QuadroComCabecalho(0, 10, zeros);
  // Guards the premise: the frame itself stays small, so only the inflation could be large.
  ASSERT_LT(quadro.size(), 200 * 1024);
  // The ten inflated zero bytes, descrambled from start index 0, come out as the table's first ten
  // bytes.
  EXPECT_EQ(DecodificarQuadroGateway(quadro, tabela), tabela.left(10));
}

TEST(GatewayFrame, BadFramesGiveClearErrors) {
  const QByteArray tabela = TabelaTeste();
  const QByteArray bom = MontarQuadro("[1,2,3]", 5, tabela);
  QByteArray danificado = bom;
  // The short-header cases show the header takes the first 8 bytes, so byte 8 is the first byte of
  // the compressed stream. Flipping bits there damages the zlib header.
  danificado[8] = static_cast<char>(danificado[8] ^ 0x55);  // the zlib header
  struct Caso {
    const char* nome;
    QByteArray quadro;
    const char* trecho;
  };
  // Each case gives a frame and a fragment its error must contain. The faults covered are: fewer
  // than 8 bytes; a start index at or past the table's end; a length below zero or above 16 MiB; a
  // stream that ends before the announced length; and bytes that are not a valid zlib stream.
  const Caso casos[] = {
      {"empty", QByteArray(), "menos de 8 bytes"},
      {"short header", QByteArray("\x01\x00\x00", 3), "menos de 8 bytes"},
      {"start index 4096", QuadroComCabecalho(4096, 7, "[1,2,3]"), "índice inicial 4096"},
      {"start index huge", QuadroComCabecalho(0xFFFFFFFFu, 7, "[1,2,3]"), "fora da tabela"},
      {"negative length", QuadroComCabecalho(0, -1, "[1,2,3]"), "fora do limite"},
      {"length above the bound", QuadroComCabecalho(0, 16 * 1024 * 1024 + 1, "[1,2,3]"), "fora do limite"},
      {"stream shorter than announced", QuadroComCabecalho(0, 100, "[1,2,3]"), "terminam antes dos 100 bytes"},
      {"truncated stream", bom.left(12), "terminam antes"},
      {"not zlib", QByteArray(8, '\0').replace(4, 1, "\x07") + "isto nao e zlib", "danificados"},
      {"damaged stream", danificado, "danificados"},
  };
  for (const Caso& c : casos) {
    try {
      DecodificarQuadroGateway(c.quadro, tabela);
      ADD_FAILURE() << c.nome;
    } catch (const EDatabaseError& e) {
      // Every frame error starts with the same prefix, and ListDatabase carries the same prefix
      // into UltimoErro (see BadFramesFromTheWireLeaveTheCatalogueEmpty).
      EXPECT_TRUE(e.Message().startsWith("Resposta do gateway inválida")) << c.nome << ": " << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.Message().toStdString();
    }
  }
}

// Reply text is read as UTF-8 when it is valid UTF-8. Otherwise each byte is one character, so a
// lone \xE7 still gives ç.
TEST(GatewayFrame, ReplyTextIsUtf8OrEightBit) {
  EXPECT_EQ(TextoRespostaGateway("Cobran\xC3\xA7" "a"), QString::fromUtf8("Cobrança"));
  EXPECT_EQ(TextoRespostaGateway("Cobran\xE7" "a"), QString::fromUtf8("Cobrança"));
}

TEST(GatewayFrame, WithoutAKeyTableNothingIsDecoded) {
  // An empty key table refuses decoding with EDatabaseError instead of returning undecoded bytes.
  EXPECT_THROW(DecodificarQuadroGateway(MontarQuadro("[]", 0, TabelaTeste()), QByteArray()), EDatabaseError);
}

// ---- Catalogue ----

TEST_F(OrbelConnectionTest, ListDatabaseReadsTheCatalogue) {
  gateway_.SetCatalogo(kCatalogo);
  con_.ListDatabase();
  // UltimoErro is printed on failure so a parse error explains a wrong count.
  ASSERT_EQ(con_.CompanyCount(), 2) << con_.UltimoErro().toStdString();
  // A successful listing puts the connection online.
  EXPECT_FALSE(con_.Offline());
  EXPECT_EQ(con_.UltimoErro(), "");

  const TCompanyInfo& matriz = con_.Company(0);
  EXPECT_EQ(matriz.Codigo, 1);
  EXPECT_EQ(matriz.Nome, QString::fromUtf8("Matriz Comércio"));
  // The company's config object is kept as JSON and read by key.
  EXPECT_EQ(matriz.Config.value("cnpj").toString(), "12345678000199");
  ASSERT_EQ(matriz.Databases().size(), 4u);
  const TDatabaseInfo& g = *matriz.Databases()[0];
  EXPECT_EQ(g.ID, 10);
  EXPECT_EQ(g.Host, "srv:/dados/matriz.fdb");
  EXPECT_EQ(g.Password, "segredo1");
  EXPECT_EQ(g.Kind, TDatabaseKind::dtOrbel);
  EXPECT_EQ(g.Description, "Matriz");
  EXPECT_EQ(g.Parent, 0);
  EXPECT_EQ(g.Company, &matriz);
  const TDatabaseInfo& o = *matriz.Databases()[1];
  EXPECT_EQ(o.Kind, TDatabaseKind::dtContabil);
  EXPECT_EQ(o.Parent, 10);
  EXPECT_EQ(o.Description, QString::fromUtf8("Contábil"));
  EXPECT_EQ(matriz.Databases()[2]->Kind, TDatabaseKind::dtAcesso);
  // An unknown letter is an ERP database: it shows in the login's choice.
  EXPECT_EQ(matriz.Databases()[3]->Kind, TDatabaseKind::dtOrbel);
  // dtOrbel matches two databases, id 10 and id 13 (the unknown letter), and parent 0 selects
  // both.
  EXPECT_EQ(matriz.FilterDatabase(TDatabaseKind::dtOrbel, 0).size(), 2u);

  const TCompanyInfo& filial = con_.Company(1);
  // A codigo given as the string "2" is accepted as the integer 2.
  EXPECT_EQ(filial.Codigo, 2);
  EXPECT_TRUE(filial.Config.isEmpty());
  ASSERT_EQ(filial.Databases().size(), 3u);
  // A database without "parent" gets 0, and one without "password" gets an empty password.
  EXPECT_EQ(filial.Databases()[0]->Parent, 0);
  EXPECT_EQ(filial.Databases()[1]->Password, "");
  EXPECT_EQ(filial.Databases()[1]->Kind, TDatabaseKind::dtCatalogo);
  // "F" maps to dtPelvio even though its parent, 99, names no database of the company.
  EXPECT_EQ(filial.Databases()[2]->Kind, TDatabaseKind::dtPelvio);

  // Selecting a database also selects its company, through the database's Company pointer.
  con_.SetSelectedDatabase(filial.Databases()[0].get());
  EXPECT_EQ(con_.SelectedCompany(), &filial);
}

// Only TSistema::Orbel keeps the listed catalogue. The gateway is still asked once, but the
// connection stays empty and offline.
TEST_F(OrbelConnectionTest, OnlyOrbelKeepsTheCatalogue) {
  gateway_.SetCatalogo(kCatalogo);
  con_.SetSistema(TSistema::Tessaly);  // keeps the Orbel credentials set before
  con_.ListDatabase();
  EXPECT_EQ(con_.CompanyCount(), 0);
  EXPECT_TRUE(con_.Offline());
  EXPECT_EQ(gateway_.Pedidos(), 1);
}

// A new listing replaces the companies and resets the selection to null, even when the same
// catalogue comes back.
TEST_F(OrbelConnectionTest, ANewListingClearsTheSelection) {
  gateway_.SetCatalogo(kCatalogo);
  con_.ListDatabase();
  con_.SetSelectedDatabase(con_.Company(0).Databases()[0].get());
  con_.ListDatabase();
  EXPECT_EQ(con_.SelectedDatabase(), nullptr);
  EXPECT_EQ(con_.CompanyCount(), 2);
}

TEST_F(OrbelConnectionTest, BadCataloguesLeaveItEmptyAndOffline) {
  struct Caso {
    const char* nome;
    QByteArray json;
    const char* trecho;
  };
  const Caso casos[] = {
      {"not JSON", "isto não é JSON", "não é JSON"},
      {"an object", R"({"codigo":1})", "não é uma lista"},
      {"company not an object", "[1]", "a empresa 1 do catálogo não é um objeto"},
      {"no bancos", R"([{"codigo":1,"nome":"A"}])", "não tem a lista \"bancos\""},
      {"codigo not a number", R"([{"codigo":"um","bancos":[]}])", "\"codigo\" não é um número inteiro"},
      {"id fractional", R"([{"codigo":1,"bancos":[{"id":1.5,"host":"h","type":"G"}]}])", "\"id\" não é um número inteiro"},
      {"host missing", R"([{"codigo":1,"bancos":[{"id":1,"type":"G"}]}])", "o banco 1 da empresa 1 não tem \"host\""},
      {"host not text", R"([{"codigo":1,"bancos":[{"id":1,"host":5,"type":"G"}]}])", "\"host\" não é um texto"},
      {"second company bad", R"([{"codigo":1,"bancos":[]},{"codigo":2,"bancos":[{"id":1,"host":"h"}]}])",
       "o banco 1 da empresa 2 não tem \"type\""},
  };
  for (const Caso& c : casos) {
    // Each case first loads the good catalogue, so the test shows a bad one clears the earlier
    // companies instead of leaving them in place.
    gateway_.SetCatalogo(kCatalogo);
    con_.ListDatabase();
    ASSERT_EQ(con_.CompanyCount(), 2);
    gateway_.SetCatalogo(c.json);
    con_.ListDatabase();
    EXPECT_EQ(con_.CompanyCount(), 0) << c.nome;
    EXPECT_TRUE(con_.Offline()) << c.nome;
    // The error names the faulty field and, where one applies, the company and database it sits
    // in.
    EXPECT_TRUE(con_.UltimoErro().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << con_.UltimoErro().toStdString();
  }
}

TEST_F(OrbelConnectionTest, BadFramesFromTheWireLeaveTheCatalogueEmpty) {
  // Raw frames are sent as they are: too short, a start index outside the table, a length past the
  // stream, a truncated frame, and one scrambled with a different key table.
  const QByteArray quadros[] = {
      QByteArray("curto"),
      QuadroComCabecalho(5000, 2, "[]"),
      QuadroComCabecalho(0, 50, "[]"),
      MontarQuadro(kCatalogo, 0, TabelaTeste()).left(40),
      MontarQuadro(kCatalogo, 0, QByteArray(4096, '\x5A')),  // another key table
  };
  for (const QByteArray& q : quadros) {
    gateway_.SetRespostaBruta(q);
    con_.ListDatabase();
    EXPECT_EQ(con_.CompanyCount(), 0);
    EXPECT_TRUE(con_.Offline());
    EXPECT_TRUE(con_.UltimoErro().startsWith("Resposta do gateway inválida")) << con_.UltimoErro().toStdString();
  }
}

// A connection built with the wrong gateway password. The gateway refuses with HTTP 401, which
// UltimoErro reports without echoing the wrong password.
TEST_F(OrbelConnectionTest, WrongCredentialsAreRefusedByTheGateway) {
  TSettings outro = settings_;
  outro.SetGatewayCredenciais("orbel", "errada");
  TOrbelConnection con(outro);
  con.SetHost(gateway_.Host());
  gateway_.SetCatalogo(kCatalogo);
  con.ListDatabase();
  EXPECT_EQ(con.CompanyCount(), 0);
  EXPECT_TRUE(con.Offline());
  EXPECT_TRUE(con.UltimoErro().contains("401")) << con.UltimoErro().toStdString();
  EXPECT_FALSE(con.UltimoErro().contains("errada"));
}

// With SetEncrypt(false), the reply is taken as plain JSON, so the raw catalogue is parsed without
// frame decoding.
TEST_F(OrbelConnectionTest, PlainRepliesWhenNotEncrypting) {
  gateway_.SetRespostaBruta(kCatalogo);
  con_.SetEncrypt(false);
  con_.ListDatabase();
  EXPECT_EQ(con_.CompanyCount(), 2) << con_.UltimoErro().toStdString();
}

// ---- Login ----

TEST_F(OrbelConnectionTest, OfflineLoginSucceedsWithoutARequest) {
  // An offline Login succeeds with an empty message and sends no request at all.
  con_.SetOffline(true);
  const TBooleanEvent r = con_.Login("ANA", "x");
  EXPECT_TRUE(r.Success);
  EXPECT_EQ(r.Message, "");
  EXPECT_EQ(gateway_.Pedidos(), 0);
}

TEST_F(OrbelConnectionTest, LoginSendsTheMembersInOrder) {
  gateway_.SetCatalogo(kCatalogo);
  con_.ListDatabase();
  con_.SetSelectedDatabase(con_.Company(0).Databases()[0].get());
  // TVariavelAmbiente sets COMPUTERNAME for this scope, and Login sends that value as "computer".
  testprinc::TVariavelAmbiente computador("COMPUTERNAME", "CAIXA-01");
  gateway_.SetRespostaLogin(R"({"success":true,"message":"Bem-vindo"})");
  const TBooleanEvent r = con_.Login(QString::fromUtf8("JOÃO"), "s\"enha");
  EXPECT_TRUE(r.Success) << con_.UltimoErro().toStdString();
  EXPECT_EQ(r.Message, "Bem-vindo");
  // The login path ends with the selected database's id, 10.
  EXPECT_EQ(gateway_.UltimoCaminhoLogin(), "/services/rest/TAccessMethods/Login/10");
  const QByteArray corpo = gateway_.UltimoCorpoLogin();
  // The members go in a fixed order: username, password, database (the id as text), computer and
  // system (a number). The quote inside the password is escaped as JSON.
  EXPECT_EQ(corpo, QString::fromUtf8(R"({"username":"JOÃO","password":"s\"enha","database":"10","computer":"CAIXA-01","system":5})")
                       .toUtf8());
  // Parsing the body back shows the escaped password round-trips.
  const QJsonObject o = QJsonDocument::fromJson(corpo).object();
  EXPECT_EQ(o.value("password").toString(), "s\"enha");
}

TEST_F(OrbelConnectionTest, RefusedLoginCarriesTheGatewaysMessage) {
  gateway_.SetCatalogo(kCatalogo);
  con_.ListDatabase();
  // The first database of the second company has id 20, so the path ends with /20.
  con_.SetSelectedDatabase(con_.Company(1).Databases()[0].get());
  gateway_.SetRespostaLogin(R"({"success":false,"message":"Usu\u00e1rio bloqueado"})");
  const TBooleanEvent r = con_.Login("ANA", "x");
  EXPECT_FALSE(r.Success);
  EXPECT_EQ(r.Message, QString::fromUtf8("Usuário bloqueado"));
  EXPECT_EQ(gateway_.UltimoCaminhoLogin(), "/services/rest/TAccessMethods/Login/20");
}

TEST_F(OrbelConnectionTest, FailedLoginRequestsGiveFalseWithoutMessage) {
  gateway_.SetCatalogo(kCatalogo);
  con_.ListDatabase();
  con_.SetSelectedDatabase(con_.Company(0).Databases()[0].get());
  // Each of these fails the request: garbage, a reply without "success", and a reply that is not
  // an object. Each gives Success false with no message, while UltimoErro records why.
  for (const QByteArray& bruta : {QByteArray("lixo"), MontarQuadro("{\"message\":\"sem success\"}", 0, TabelaTeste()),
                                  MontarQuadro("[true]", 0, TabelaTeste())}) {
    gateway_.SetRespostaBruta(bruta);
    const TBooleanEvent r = con_.Login("ANA", "x");
    EXPECT_FALSE(r.Success);
    EXPECT_EQ(r.Message, "");
    EXPECT_FALSE(con_.UltimoErro().isEmpty());
  }
  // A gateway that is not there.
  const TSettings s = Settings(500);
  TOrbelConnection fora(s);
  fora.SetOffline(false);
  fora.SetHost("127.0.0.1:1");
  const TBooleanEvent r = fora.Login("ANA", "x");
  EXPECT_FALSE(r.Success);
  EXPECT_EQ(r.Message, "");
}

// ---- Versions ----

TEST_F(OrbelConnectionTest, VersionFromTheGateway) {
  // Version(name, true) asks the gateway. It falls back to "1.0.0" when success is false or the
  // name is unknown; the unknown name's HTTP 404 stays in UltimoErro.
  gateway_.SetVersao("TESSALY", R"({"success":true,"version":"2.3.4"})");
  gateway_.SetVersao("OUTRO", R"({"success":false,"version":"9.9.9"})");
  EXPECT_EQ(con_.Version("TESSALY", true), "2.3.4");
  EXPECT_EQ(con_.Version("OUTRO", true), "1.0.0");
  EXPECT_EQ(con_.Version("AUSENTE", true), "1.0.0");
  EXPECT_TRUE(con_.UltimoErro().contains("404")) << con_.UltimoErro().toStdString();
}

// Version(name, false) asks the services address instead. Only a JSON string body counts, so an
// empty body or a bare number gives "1.0.0".
TEST_F(OrbelConnectionTest, VersionFromTheMakersServices) {
  TSettings s = settings_;
  s.SetEnderecoServicos(gateway_.EnderecoServicos());
  TOrbelConnection con(s);
  con.SetHost(gateway_.Host());
  con.ListDatabase();  // sets the gateway's credentials, which must not go to the services
  gateway_.SetVersaoServicos("TESSALY", "\"3.1.0\"");
  gateway_.SetVersaoServicos("VAZIO", "");
  gateway_.SetVersaoServicos("NUMERO", "310");
  EXPECT_EQ(con.Version("TESSALY", false), "3.1.0") << con.UltimoErro().toStdString();
  EXPECT_EQ(con.Version("VAZIO", false), "1.0.0");
  EXPECT_EQ(con.Version("NUMERO", false), "1.0.0");
  // Without a services address there is nothing to ask.
  EXPECT_EQ(con_.Version("TESSALY", false), "1.0.0");
}

// ---- Time-out ----

TEST(OrbelConnectionTimeout, ASlowGatewayGivesTheFallbacks) {
  // Only the slow gateway is asked with the short time-out: the catalogue is
  // read by a connection that waits far longer than the gateway's answer.
  const TSettings s = Settings(300);
  // The fake takes its password from the short-time-out settings, so both connections authenticate
  // against it.
  TGatewayFake gateway(TabelaTeste(), "orbel", s.GatewaySenha());
  gateway.SetCatalogo(kCatalogo);
  // This 60-second connection reads the catalogue before the gateway is slowed, giving con a
  // database to select.
  TOrbelConnection catalogo(Settings(60000));
  catalogo.SetHost(gateway.Host());
  catalogo.ListDatabase();
  ASSERT_EQ(catalogo.CompanyCount(), 2);
  TOrbelConnection con(s);
  con.SetHost(gateway.Host());
  con.SetOffline(false);
  // con has no catalogue of its own, so it selects a database from the other connection's
  // catalogue; Login then has an id to send.
  con.SetSelectedDatabase(catalogo.Company(0).Databases()[0].get());
  gateway.SetVersao("TESSALY", R"({"success":true,"version":"2.3.4"})");

  // While SetLento is on, Login, Version and ListDatabase each time out and give their fallback:
  // false, "1.0.0", and an empty, offline catalogue.
  gateway.SetLento(true);
  EXPECT_FALSE(con.Login("ANA", "x").Success);
  EXPECT_TRUE(con.UltimoErro().contains(QStringLiteral("Tempo esgotado"))) << con.UltimoErro().toStdString();
  EXPECT_EQ(con.Version("TESSALY", true), "1.0.0");
  con.ListDatabase();
  EXPECT_EQ(con.CompanyCount(), 0);
  EXPECT_TRUE(con.Offline());
  // Liberar undoes SetLento before the gateway goes out of scope.
  gateway.Liberar();
}

// ---- Download ----

class JanelaGravada : public TJanelaDownload {
 public:
  // Records the download window's life in a vector owned by the caller, which must outlive the
  // window.
  explicit JanelaGravada(std::vector<std::string>& log) : log_(log) { log_.push_back("criada"); }
  void Progresso(qint64 recebidos, qint64) override {
    // Consecutive progress calls with bytes received collapse into one entry, so the log does not
    // depend on how many chunks arrive.
    if (recebidos > 0 && (log_.empty() || log_.back() != "progresso")) log_.push_back("progresso");
  }
  void Fechar() override { log_.push_back("fechada"); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(OrbelConnectionTest, DownloadWritesTheFileOrKeepsTheOldOne) {
  QTemporaryDir dir;
  const QString destino = dir.filePath("cobranca-novo");
  std::vector<std::string> log;
  // The factory is called for each download, and each window it makes writes to the same log.
  con_.SetJanelaDownload([&log] { return std::make_unique<JanelaGravada>(log); });
  const QByteArray conteudo(200000, 'z');
  gateway_.SetArquivo("cobranca.bin", conteudo);
  EXPECT_EQ(con_.Download("cobranca.bin", destino, false), TDownloadStatus::usComplete);
  QFile f(destino);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), conteudo);
  f.close();
  // The expected log is one window: created, shown progress, then closed.
  EXPECT_EQ(log, (std::vector<std::string>{"criada", "progresso", "fechada"}));

  TMensagensRoteiro mensagens;
  // The scripted message box is installed for this scope, so the download error is recorded
  // instead of shown.
  TMensagensInstaladas instaladas(mensagens);
  log.clear();
  // A missing file gives usError with its 404 in one error message. The window is still closed,
  // and the earlier content of destino is kept.
  EXPECT_EQ(con_.Download("ausente.bin", destino, false), TDownloadStatus::usError);
  ASSERT_EQ(mensagens.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_TRUE(mensagens.Mostradas()[0].Texto.contains("404")) << mensagens.Mostradas()[0].Texto.toStdString();
  EXPECT_EQ(log.back(), "fechada");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), conteudo);

  // A full address names the file itself.
  const QString outro = dir.filePath("outro");
  // Passing true takes the full address given; the file is fetched from /atualizacoes/cobranca.bin
  // on the gateway's host.
  EXPECT_EQ(con_.Download("http://" + gateway_.Host() + "/atualizacoes/cobranca.bin", outro, true),
            TDownloadStatus::usComplete);
  EXPECT_TRUE(QFile::exists(outro));
}

}  // namespace
