// The main data module's connections: how each one chooses its database and
// password, from Parametros.ini (INI mode) or from the gateway's catalogue
// (gateway mode), with each of the refusals; the stored-path decoding; the
// engine-version test; the PDF store; the closing of a failed login.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <tuple>

#include "data/DPrinc.h"
#include "boleto/Win1252.h"
#include "data/Mensagens.h"
#include "tests/data/GatewayFake.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/TestPrinc.h"

namespace {

using testprinc::TabelaTeste;
using gatewayfake::TGatewayFake;
using testprinc::TInstalacao;

// Connection parameter names read back through Param.
const QString kDatabase = "Database";
const QString kPassword = "Password";

// Runs f and returns the message of an EDatabaseError it throws, or "(nenhuma falha)" when nothing
// is thrown, so tests compare refusals by their text. Any other exception passes through.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return "(nenhuma falha)";
}

// INI mode: an installation, the module on it, and scripted messages.
class DPrincIniTest : public ::testing::Test {
 protected:
  // instaladas_ takes mensagens_, which it relies on being declared, and so built, before it.
  DPrincIniTest() : instaladas_(mensagens_) {}

  // Each call builds a fresh module on the installation's settings. SetEncerrar swaps the
  // program's end for a counter, so a test sees that the program would have ended and keeps
  // running.
  std::unique_ptr<TdmPrinc> Modulo() {
    auto dm = std::make_unique<TdmPrinc>(inst_.Settings());
    dm->SetEncerrar([this] { ++encerramentos_; });
    return dm;
  }

  TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  int encerramentos_ = 0;
};

// Creating the module opens nothing and does not load Parametros.ini, but the built-in connection
// parameters are already set.
TEST_F(DPrincIniTest, NothingConnectsAtCreation) {
  auto dm = Modulo();
  EXPECT_FALSE(dm->sqlCon().Connected());
  EXPECT_FALSE(dm->sqlConAcesso().Connected());
  EXPECT_FALSE(dm->sqlConXML().Connected());
  EXPECT_FALSE(dm->ConnectionParams().Loaded);
  EXPECT_EQ(dm->Privilegio(), "");
  EXPECT_FALSE(dm->ModoGateway());
  EXPECT_FALSE(dm->OrbelConn().Offline());
  EXPECT_EQ(dm->sqlCon().Param(kPassword), "raxbel47");
  EXPECT_EQ(dm->sqlCon().Param("User_Name"), "SYSDBA");
  EXPECT_TRUE(dm->PathOcor().endsWith("/ocorrencias.xml"));
  // The update list is filled at creation, with more than 100 entries.
  EXPECT_GT(dm->lstAtualizacoes().List().Count(), 100);
}

// With Parametros.ini removed, Open shows a single error and calls the end callback once. It then
// throws EAbort, and neither connection opens.
TEST_F(DPrincIniTest, MissingParametrosIniEndsTheProgramWithoutConnecting) {
  QFile::remove(inst_.Parametros());
  auto dm = Modulo();
  dm->SetEnterModo(true);
  EXPECT_THROW(dm->sqlCon().Open(), EAbort);
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Erro);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, "Falha ao carregar as configurações");
  // The administrator learns where the file was looked for, and how to make
  // it from the installed example.
  EXPECT_EQ(
      mensagens_.Mostradas()[0].Texto,
      "Arquivo de configurações não encontrado. Locais procurados:\n" + inst_.Parametros() +
          "\n\nPara configurar, copie o exemplo instalado com o programa e ajuste nele os bancos de dados "
          "do ERP (seção [Paths]):\nsudo cp /etc/cobranca/Parametros.ini.exemplo "
          "/etc/cobranca/Parametros.ini");
  EXPECT_EQ(encerramentos_, 1);
  EXPECT_FALSE(dm->sqlCon().Connected());
  EXPECT_FALSE(dm->sqlConAcesso().Connected());
}

// TInstalacao points COBRANCA_CONFIG at its own file. With the variable cleared for this scope,
// the file name falls back to a Parametros.ini path.
TEST_F(DPrincIniTest, ParametrosIniIsLookedUpWhereCobrancaConfigPoints) {
  EXPECT_EQ(TdmPrinc::ArquivoParametros(), inst_.Parametros());
  testprinc::TVariavelAmbiente semConfig("COBRANCA_CONFIG", QString());
  EXPECT_TRUE(TdmPrinc::ArquivoParametros().endsWith("/Parametros.ini")) << TdmPrinc::ArquivoParametros().toStdString();
  // An installed program reads the administrator's file before its own folder.
  const QStringList locais = TdmPrinc::LocaisParametros();
  // Three places in order: the administrator's file under /etc, then two in the program's folder
  // that differ only in case.
  ASSERT_EQ(locais.size(), 3);
  EXPECT_EQ(locais[0], "/etc/cobranca/Parametros.ini");
  EXPECT_TRUE(locais[1].endsWith("/Parametros.ini"));
  EXPECT_TRUE(locais[2].endsWith("/parametros.ini"));
}

// Chave=9 is refused, yet Loaded stays true, so the file is not read again. After the file is
// rewritten with Chave=1, the second Open still fails, with another message, and connects nothing.
TEST_F(DPrincIniTest, AWrongKeyIsRefusedOnceAndTheFileIsNotReadAgain) {
  inst_.EscreverParametros("Chave=9");
  auto dm = Modulo();
  dm->SetEnterModo(true);
  EXPECT_EQ(Mensagem([&] { dm->sqlCon().Open(); }), "Chave inválida. Verifique seu arquivo de configurações");
  EXPECT_TRUE(dm->ConnectionParams().Loaded);
  inst_.EscreverParametros("Chave=1");
  const QString segunda = Mensagem([&] { dm->sqlCon().Open(); });
  EXPECT_NE(segunda, "Chave inválida. Verifique seu arquivo de configurações");
  EXPECT_NE(segunda, "(nenhuma falha)");
  EXPECT_FALSE(dm->sqlCon().Connected());
}

// An empty file, a non-numeric key and a missing key all choose the same password. Chave=8 chooses
// another and reads the three database paths from the file.
TEST_F(DPrincIniTest, AMissingOrUnreadableKeyChoosesPasswordOne) {
  for (const QString& banco : {QString(), QStringLiteral("Chave=abc"), QStringLiteral("Outra=1")}) {
    inst_.EscreverParametros(banco);
    auto dm = Modulo();
    dm->sqlConAcesso().Open();
    EXPECT_EQ(dm->ConnectionParams().Password, "quillrope") << banco.toStdString();
    EXPECT_EQ(dm->sqlConAcesso().Param(kPassword), "quillrope");
  }
  inst_.EscreverParametros("Chave=8");
  auto dm = Modulo();
  dm->sqlConAcesso().Open();
  EXPECT_EQ(dm->ConnectionParams().Password, "rax77bel");
  EXPECT_EQ(dm->ConnectionParams().Database, inst_.Erp().Path());
  EXPECT_EQ(dm->ConnectionParams().DatabaseAccess, inst_.Acesso());
  EXPECT_EQ(dm->ConnectionParams().DatabaseXML, inst_.Xml());
}

// With no stored path in the access database, both modes connect the INI's ERP database with
// privilege "S". Enter mode is switched off even when it was set.
TEST_F(DPrincIniTest, WithoutAStoredPathBothModesConnectDbWithPrivilegeS) {
  for (bool enter : {true, false}) {
    auto dm = Modulo();
    dm->SetEnterModo(enter);
    dm->sqlCon().Open();
    EXPECT_TRUE(dm->sqlCon().Connected());
    EXPECT_EQ(dm->sqlCon().Param(kDatabase), inst_.Erp().Path());
    EXPECT_EQ(dm->sqlCon().Param(kPassword), "quillrope");
    EXPECT_EQ(dm->Privilegio(), "S");
    EXPECT_FALSE(dm->EnterModo());
    EXPECT_TRUE(dm->sqlConAcesso().Connected());  // the stored path was read there
    EXPECT_EQ(dm->BuscaCodEmpresa(), "VELTRA TESTE");
  }
  EXPECT_TRUE(mensagens_.Mostradas().empty());
}

// The stored path points at a second test database with another company name, so BuscaCodEmpresa
// shows which database was connected.
TEST_F(DPrincIniTest, AStoredPathIsUsedInF1ModeOnly) {
  testdb::TestDatabase outro;
  outro.Exec("UPDATE CONFIG SET NOME_EMPRESA = 'OUTRA EMPRESA'");
  inst_.GravarCaminhoBanco(outro.Path().toUtf8());

  // F1 mode (EnterModo false) follows the stored path and gets privilege "1".
  auto f1 = Modulo();
  f1->SetEnterModo(false);
  f1->sqlCon().Open();
  EXPECT_EQ(f1->Privilegio(), "1");
  EXPECT_EQ(f1->sqlCon().Param(kDatabase), outro.Path());
  EXPECT_EQ(f1->BuscaCodEmpresa(), "OUTRA EMPRESA");
  // The first module is destroyed before the second is built, so each one opens its own
  // connections.
  f1.reset();

  // Enter mode ignores the stored path, keeps the INI's database, gets privilege "N" and stays in
  // enter mode.
  auto enter = Modulo();
  enter->SetEnterModo(true);
  enter->sqlCon().Open();
  EXPECT_EQ(enter->Privilegio(), "N");
  EXPECT_TRUE(enter->EnterModo());
  EXPECT_EQ(enter->sqlCon().Param(kDatabase), inst_.Erp().Path());
  EXPECT_EQ(enter->BuscaCodEmpresa(), "VELTRA TESTE");
}

// Dropping BD_PRINCIPAL makes the stored-path query fail. getSenha then returns "ERRO", F1 mode
// refuses with a message, and enter mode connects the INI's database.
TEST_F(DPrincIniTest, AFailingStoredPathQueryIsRefusedInF1Mode) {
  testprinc::Executar(inst_.Acesso(), "DROP TABLE BD_PRINCIPAL");
  auto f1 = Modulo();
  f1->SetEnterModo(false);
  EXPECT_EQ(f1->getSenha(), "ERRO");
  EXPECT_EQ(Mensagem([&] { f1->sqlCon().Open(); }), "Ocorreu um erro ao buscar o caminho do banco de dados.");
  EXPECT_FALSE(f1->sqlCon().Connected());

  auto enter = Modulo();
  enter->SetEnterModo(true);
  enter->sqlCon().Open();
  EXPECT_EQ(enter->Privilegio(), "N");
  EXPECT_EQ(enter->sqlCon().Param(kDatabase), inst_.Erp().Path());
}

// The stored value holds NUL bytes and bytes above 0x7F; getSenha must return all six bytes
// unchanged.
TEST_F(DPrincIniTest, StoredPathBytesSurviveNulAndHighBytes) {
  const QByteArray bytes("a\0b\xFF\x80\0", 6);
  testprinc::Executar(inst_.Acesso(), "INSERT INTO BD_PRINCIPAL (SENHA) VALUES (?)", bytes);
  auto dm = Modulo();
  dm->CarregarConfiguracoes();
  EXPECT_EQ(dm->getSenha(), bytes);
}

// Asking for sqlConXML's database connects it and creates the PDF store, so the insert succeeds.
// Opening the dataset after FecharConexoes reconnects without creating the store again.
TEST_F(DPrincIniTest, ThePdfStoreIsCreatedOnceOnFirstConnection) {
  auto dm = Modulo();
  QSqlDatabase db = dm->sqlConXML().Database();
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("INSERT INTO PDF_DUPLICATAS (ID_PD, NOME_EMPRESA_CONFIG_PD, ID_DUPLICATA_PD) VALUES (NULL, 'VELTRA TESTE', 7)"));
  // finish releases the query before the connections are closed.
  q.finish();
  dm->FecharConexoes();
  TVTClientDataSet& cds = dm->cdsPDFDuplic();  // connects again: nothing is created twice
  cds.ParamByName("CONFIG").SetAsString("VELTRA TESTE");
  cds.ParamByName("ID_DUPLIC").SetAsInteger(7);
  cds.Open();
  ASSERT_EQ(cds.RecordCount(), 1);
  // ID_PD was inserted as NULL, so a positive value shows the trigger filled it.
  EXPECT_GT(cds.FieldByName("ID_PD").AsInteger(), 0);
  EXPECT_EQ(cds.FieldByName("ID_DUPLICATA_PD").AsInteger(), 7);
}

TEST_F(DPrincIniTest, AnEmptyPathIsRefusedBeforeReachingTheEngine) {
  // Raw CRLF text with an empty DB= entry. The module refuses it with its own message before
  // anything reaches Firebird.
  inst_.EscreverParametrosBrutos("[Paths]\r\nDB=\r\n");
  auto dm = Modulo();
  dm->SetEnterModo(true);
  const QString m = Mensagem([&] { dm->sqlCon().Open(); });
  EXPECT_TRUE(m.startsWith("Nenhum banco de dados foi configurado")) << m.toStdString();
}

// A TTentativaLogin destroyed without Concluir closes both connections. After Concluir, the
// connection stays open.
TEST_F(DPrincIniTest, AFailedLoginAttemptClosesTheConnections) {
  auto dm = Modulo();
  {
    TTentativaLogin tentativa(*dm);
    dm->sqlCon().Open();
    EXPECT_TRUE(dm->sqlConAcesso().Connected());
  }
  EXPECT_FALSE(dm->sqlCon().Connected());
  EXPECT_FALSE(dm->sqlConAcesso().Connected());
  {
    TTentativaLogin tentativa(*dm);
    dm->sqlCon().Open();
    tentativa.Concluir();
  }
  EXPECT_TRUE(dm->sqlCon().Connected());
}

// ---- Stored-path decoding ----

// The ERP's decoding written out independently, with 64-bit arithmetic cut
// to 32 bits.
QByteArray Referencia(const QByteArray& in, int start, int mult, int add) {
  QByteArray out;
  long long key = start;
  // Only the first in.size() % 256 bytes are processed, so 256 bytes yield nothing and 257 yield
  // one.
  for (qsizetype i = 0; i < in.size() % 256; ++i) {
    const int b = static_cast<unsigned char>(in[i]);
    // Each output byte is the input byte XOR bits 8–15 of the key.
    out.append(static_cast<char>(b ^ ((key >> 8) & 0xFF)));
    // The key advances on the input byte, not the output. b + key stays below 2^32 + 256, and
    // times a multiplier up to 127 it fits in long long before the cut to 32 bits.
    key = ((b + key) * mult + add) & 0xFFFFFFFFLL;
  }
  return out;
}

TEST(DecryptSTR, WorkedExample) {
  // key 0x1234: 'A' ^ 0x12 = 'S'; key (0x41 + 0x1234) * 2 + 3 = 0x24ED: 'B' ^ 0x24 = 'f'.
  EXPECT_EQ(TdmPrinc::DecryptSTR("AB", 0x1234, 2, 3), "Sf");
}

// 255 bytes, the most one call processes, with (i × 97 + 13) & 0xFF spreading the values.
// DecryptSTR returns text, so the reference bytes are read as Windows-1252 before the comparison.
TEST(DecryptSTR, MatchesTheReferenceAndEncryptIsItsInverse) {
  QByteArray texto;
  for (int i = 0; i < 255; ++i) texto.append(static_cast<char>((i * 97 + 13) & 0xFF));
  for (const auto& [s, m, a] : {std::tuple{73, 41, 97}, std::tuple{1, 127, 1}, std::tuple{127, 127, 127}}) {
    const QString esperado = QString::fromStdString(
        bol::Win1252ToUtf8(Referencia(texto, s, m, a).toStdString()));
    EXPECT_EQ(TdmPrinc::DecryptSTR(texto, s, m, a), esperado);
    // The literal is split so that \xE7 ends its escape and "a" is a separate character.
    const QByteArray caminho = "servidor:/dados/ERP \0 Cobran\xE7" "a.fdb";
    // EncryptSTR followed by DecryptSTR with the same three numbers must return the path as text.
    EXPECT_EQ(TdmPrinc::DecryptSTR(TdmPrinc::EncryptSTR(caminho, s, m, a), s, m, a),
              QString::fromStdString(bol::Win1252ToUtf8(caminho.toStdString())));
  }
}

TEST(DecryptSTR, OnlyTheLengthModulo256IsProcessed) {
  // 256 % 256 = 0, so nothing is decoded; 257 % 256 = 1 decodes one character.
  EXPECT_EQ(TdmPrinc::DecryptSTR(QByteArray(256, 'x'), 73, 41, 97), "");
  EXPECT_EQ(TdmPrinc::DecryptSTR(QByteArray(257, 'x'), 73, 41, 97).size(), 1);
}

TEST(EngineVersion, OlderThan21IsRefused) {
  struct Caso {
    const char* versao;
    bool aceita;
  };
  // Versions from 2.1 upward are accepted, whatever the major number. An empty text and a
  // non-numeric one are refused.
  const Caso casos[] = {{"2.0.7", false}, {"1.5.6", false}, {"2.1.0", true}, {"2.5.9", true},
                        {"3.0.10", true}, {"4.0.4", true},  {"", false},     {"tres", false}};
  for (const Caso& c : casos) EXPECT_EQ(TdmPrinc::VersaoFirebirdAceita(c.versao), c.aceita) << c.versao;
}

// ---- Gateway mode ----

class DPrincGatewayTest : public ::testing::Test {
 protected:
  DPrincGatewayTest()
      : gateway_(TabelaTeste(), "orbel", inst_.Settings().GatewaySenha()), instaladas_(mensagens_) {
    contabil_.Exec("UPDATE CONFIG SET NOME_EMPRESA = 'CONTABIL'");
    filial_.Exec("UPDATE CONFIG SET NOME_EMPRESA = 'FILIAL'");
    // Company 1 has a type G database (id 10), a type O database whose parent is 10, and a type A
    // database. Company 2 has only a type G database. Each host is a test database's path.
    const QString catalogo = QStringLiteral(R"([
      {"codigo": 1, "nome": "Matriz", "bancos": [
        {"id": 10, "host": "%1", "password": "senha-g", "type": "G", "description": "Matriz", "parent": 0},
        {"id": 11, "host": "%2", "password": "senha-o", "type": "O", "description": "Contábil", "parent": 10},
        {"id": 12, "host": "%3", "password": "senha-a", "type": "A", "description": "Acesso", "parent": 0}]},
      {"codigo": 2, "nome": "Filial", "bancos": [
        {"id": 20, "host": "%4", "password": "senha-f", "type": "G", "description": "Filial", "parent": 0}]}
    ])")
                                 .arg(inst_.Erp().Path(), contabil_.Path(), inst_.Acesso(), filial_.Path());
    gateway_.SetCatalogo(catalogo.toUtf8());
    dm_ = std::make_unique<TdmPrinc>(inst_.Settings());
    dm_->OrbelConn().SetHost(gateway_.Host());
    // The catalogue is fetched once while the fixture is built. Tests that need another catalogue
    // change the host and list again.
    dm_->OrbelConn().ListDatabase();
  }

  // Both indices are zero-based in catalogue order: (0, 0) is database 10, and (1, 0) is database
  // 20.
  void Selecionar(int empresa, int banco) {
    dm_->OrbelConn().SetSelectedDatabase(dm_->OrbelConn().Company(empresa).Databases()[banco].get());
  }

  TInstalacao inst_;
  testdb::TestDatabase contabil_;
  testdb::TestDatabase filial_;
  TGatewayFake gateway_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  std::unique_ptr<TdmPrinc> dm_;
};

// Enter mode with database 10 selected connects its type O child, but with the selected database's
// password, and gets privilege "N".
TEST_F(DPrincGatewayTest, EnterModeConnectsTheAccountingDatabaseOfTheSelection) {
  ASSERT_TRUE(dm_->ModoGateway());
  ASSERT_EQ(dm_->OrbelConn().CompanyCount(), 2) << dm_->OrbelConn().UltimoErro().toStdString();
  Selecionar(0, 0);
  dm_->SetEnterModo(true);
  dm_->sqlCon().Open();
  EXPECT_EQ(dm_->Privilegio(), "N");
  EXPECT_EQ(dm_->sqlCon().Param(kDatabase), contabil_.Path());
  EXPECT_EQ(dm_->sqlCon().Param(kPassword), "senha-g");  // the selected database's, in both modes
  EXPECT_EQ(dm_->BuscaCodEmpresa(), "CONTABIL");
  EXPECT_FALSE(dm_->ConnectionParams().Loaded);  // Parametros.ini plays no part
}

// F1 mode connects the selected database itself, with privilege "1".
TEST_F(DPrincGatewayTest, F1ModeConnectsTheSelectionItself) {
  Selecionar(0, 0);
  dm_->SetEnterModo(false);
  dm_->sqlCon().Open();
  EXPECT_EQ(dm_->Privilegio(), "1");
  EXPECT_EQ(dm_->sqlCon().Param(kDatabase), inst_.Erp().Path());
  EXPECT_EQ(dm_->sqlCon().Param(kPassword), "senha-g");
  EXPECT_EQ(dm_->BuscaCodEmpresa(), "VELTRA TESTE");
}

// Company 2's database has no type O child, so enter mode is refused.
TEST_F(DPrincGatewayTest, EnterModeWithoutAnAccountingDatabaseIsRefused) {
  Selecionar(1, 0);
  dm_->SetEnterModo(true);
  EXPECT_EQ(Mensagem([&] { dm_->sqlCon().Open(); }), "Não existe banco configurado.");
  EXPECT_FALSE(dm_->sqlCon().Connected());
}

// Without a selection, every connection is refused with the same message in both modes.
TEST_F(DPrincGatewayTest, WithoutASelectionEveryConnectionIsRefused) {
  for (bool enter : {true, false}) {
    dm_->SetEnterModo(enter);
    EXPECT_EQ(Mensagem([&] { dm_->sqlCon().Open(); }), "Não existe banco configurado.");
  }
  EXPECT_EQ(Mensagem([&] { dm_->sqlConAcesso().Open(); }), "Não existe banco configurado.");
  EXPECT_EQ(Mensagem([&] { dm_->sqlConXML().Open(); }), "Não existe banco configurado.");
}

TEST_F(DPrincGatewayTest, AnUnreachableGatewayLeavesNothingToConnect) {
  // Nothing listens on port 1, so listing fails and leaves no companies.
  dm_->OrbelConn().SetHost("127.0.0.1:1");
  dm_->OrbelConn().ListDatabase();
  EXPECT_EQ(dm_->OrbelConn().CompanyCount(), 0);
  EXPECT_EQ(Mensagem([&] { dm_->sqlConAcesso().Open(); }), "Não existe banco configurado.");
}

// The access connection uses the selected company's type A entry and its password.
TEST_F(DPrincGatewayTest, TheAccessDatabaseComesFromTheSelectedCompany) {
  Selecionar(0, 0);
  dm_->sqlConAcesso().Open();
  EXPECT_EQ(dm_->sqlConAcesso().Param(kDatabase), inst_.Acesso());
  EXPECT_EQ(dm_->sqlConAcesso().Param(kPassword), "senha-a");
  // A company without one keeps the built-in parameters, which name no database.
  dm_->FecharConexoes();
  Selecionar(1, 0);
  // Company 2 has no type A entry, so the built-in parameters stay. They name no database and hit
  // the module's empty-path refusal.
  const QString m = Mensagem([&] { dm_->sqlConAcesso().Open(); });
  EXPECT_TRUE(m.startsWith("Nenhum banco de dados foi configurado")) << m.toStdString();
  EXPECT_EQ(dm_->sqlConAcesso().Param(kPassword), "raxbel47");
}

// The catalogue has no entry for the PDF store, so sqlConXML is left with no database.
TEST_F(DPrincGatewayTest, ThePdfStoreHasNoDatabaseInTheCatalogue) {
  Selecionar(0, 0);
  const QString m = Mensagem([&] { dm_->sqlConXML().Open(); });
  EXPECT_TRUE(m.startsWith("Nenhum banco de dados foi configurado")) << m.toStdString();
}

// An attempt that ends without Concluir drops the database it connected. The next attempt reads
// company 2's data. After Concluir, selecting company 1 again no longer changes the connected
// database.
TEST_F(DPrincGatewayTest, ARefusedAttemptDoesNotKeepItsDatabase) {
  dm_->SetEnterModo(false);
  {
    TTentativaLogin tentativa(*dm_);
    Selecionar(0, 0);
    dm_->sqlCon().Open();
    dm_->sqlConAcesso().Open();
    EXPECT_EQ(dm_->BuscaCodEmpresa(), "VELTRA TESTE");
    // refused: the attempt ends without Concluir
  }
  EXPECT_FALSE(dm_->sqlCon().Connected());
  EXPECT_FALSE(dm_->sqlConAcesso().Connected());
  {
    TTentativaLogin tentativa(*dm_);
    Selecionar(1, 0);
    EXPECT_EQ(dm_->BuscaCodEmpresa(), "FILIAL");
    tentativa.Concluir();
  }
  // After a successful login the connection keeps its database.
  Selecionar(0, 0);
  EXPECT_EQ(dm_->BuscaCodEmpresa(), "FILIAL");
}

}  // namespace
