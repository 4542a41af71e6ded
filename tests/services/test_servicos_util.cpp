// Version comparison, the hexadecimal template bodies, the service log and
// the services' settings.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "boleto/BolData.h"
#include "data/DataError.h"
#include "services/LogServicos.h"
#include "services/ServicosConfig.h"
#include "services/ServicosVeltra.h"
#include "services/Versoes.h"
#include "data/Settings.h"
#include "tests/data/TestDatabase.h"  // PrintTo for QString
#include "tests/data/TestPrinc.h"

namespace {

TEST(Versoes, ComparedPartByPartAsNumbers) {
  struct Caso {
    const char* a;
    const char* b;
    std::optional<int> esperado;
  };
  const Caso casos[] = {
      {"1.10", "1.9", 1},
      {"1.2.3", "1.2.10", -1},
      {"1.2", "1.2.0", 0},
      {"1.2", "1.2.1", -1},
      {"2.1.100", "2.1.99", 1},
      {"1.0.0123", "1.0.123", 0},
      {"10", "9.99.99", 1},
      {"123456789012345678901", "123456789012345678900", 1},
      {"1.2", "1.2", 0},
      {"", "1.0", std::nullopt},
      {"1.a", "1.0", std::nullopt},
      {"1..2", "1.0", std::nullopt},
      {"1.2", "-1", std::nullopt},
  };
  for (const Caso& c : casos) {
    // The message shows both inputs, since each row of the table is checked separately.
    EXPECT_EQ(CompararVersoes(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.esperado) << c.a << " x " << c.b;
    // Valid pairs are also checked reversed: swapping the arguments must negate the result, e.g.
    // "1.10" against "1.9" gives 1, so "1.9" against "1.10" must give -1.
    if (c.esperado) {
      EXPECT_EQ(CompararVersoes(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -*c.esperado) << c.b << " x " << c.a;
    }
  }
  // Only strictly newer counts, so an equal version is false; an unreadable version, such as the
  // empty one, is false rather than an error.
  EXPECT_TRUE(VersaoMaisNova("1.10", "1.9"));
  EXPECT_FALSE(VersaoMaisNova("1.9", "1.9"));
  EXPECT_FALSE(VersaoMaisNova("", "1.9"));
}

TEST(HexParaTexto, PairsOfDigitsAndTheLenientRules) {
  struct Caso {
    const char* entrada;
    QByteArray esperado;
    bool valido;
  };
  // The rows pin the lenient decoding: a pair with a space second keeps its one digit ("6 " gives
  // 0x06), a pair with a space first is dropped, a lone last digit is dropped and a non-hex pair
  // yields nothing. Decoding still returns those bytes, while HexValido reports each such input as
  // invalid.
  const Caso casos[] = {
      {"4a6B", QByteArray("\x4a\x6b"), true},
      {"4a 6", QByteArray("\x4a"), false},
      {"4a6 b", QByteArray("\x4a\x06"), false},
      {"4a6", QByteArray("\x4a"), false},
      {"00ff", QByteArray("\x00\xff", 2), true},
      {"", QByteArray(), true},
      {"zz", QByteArray(), false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(HexParaTexto(QByteArray(c.entrada)), c.esperado) << c.entrada;
    EXPECT_EQ(HexValido(QByteArray(c.entrada)), c.valido) << c.entrada;
  }
}

TEST(LogServicos, EntriesAfterAnEmptyLineWithoutSecrets) {
  QTemporaryDir pasta;
  // The log sits in a subfolder that does not exist yet, so the log must create it before the file
  // can be opened below.
  const QString caminho = pasta.filePath(QStringLiteral("sub/log.log"));
  TLogServicos log(caminho);
  log.AdicionarSegredo(QStringLiteral("s3nh4"));
  // The fixed clock is the day number plus the time as a fraction of a day: 13:04:09 is 47049
  // seconds, or 47049/86400.
  const bol::FixedClock relogio(bol::EncodeDate(2024, 3, 5) + (13 * 3600 + 4 * 60 + 9) / 86400.0);
  bol::SetClock(&relogio);
  log.Registrar(QStringLiteral("Importar ocorrências: "), QStringLiteral("falhou em https://u:s3nh4@h/x?pid=9"));
  log.Registrar(QStringLiteral("Versão ocorrências online: "), QStringLiteral("linha 1\r\nlinha 2 s3nh4"));
  // The clock is restored before any assertion, so a failing check cannot leave the fixed clock in
  // place for later tests.
  bol::SetClock(nullptr);
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Each entry starts with an empty line, then the prefix, the timestamp, a tab and the message.
  // The user and password in the URL and its query string are removed, CRLF becomes a space, and
  // the registered secret becomes "***".
  EXPECT_EQ(QString::fromUtf8(f.readAll()),
            QStringLiteral("\nImportar ocorrências: 05/03/2024 13:04:09\tfalhou em https://h/x\n"
                           "\nVersão ocorrências online: 05/03/2024 13:04:09\tlinha 1 linha 2 ***\n"));
}

TEST(ConfigServicos, UserFileOverShippedDefaults) {
  QTemporaryDir pasta;
  const auto escrever = [&](const char* nome, const QByteArray& texto) {
    QFile f(pasta.filePath(QLatin1String(nome)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
    return f.fileName();
  };
  const QString padrao = escrever("padrao.conf",
                                  "[Servicos]\nUsuario=VELTRA\nSenha=abc\nUsuarioProxyDesenvolvimento=atendimento\n"
                                  "SenhaProxyDesenvolvimento=kol947\nTempoLimiteMs=5000\n");
  const QString usuario = escrever("usuario.conf", "[Servicos]\nSenha=outra\nTempoLimiteRelatoriosMs=200\n");
  TSettings settings;
  settings.SetEnderecoServicos(QStringLiteral("https://servicos/index.php/"));
  // Each key is looked up in the user file first, then in the shipped file. The address does not
  // come from either file; it comes from the settings.
  const TConfigServicos c = TConfigServicos::Ler(settings, usuario, padrao);
  EXPECT_EQ(c.Endereco, QStringLiteral("https://servicos/index.php/"));
  EXPECT_EQ(c.Usuario, QStringLiteral("VELTRA"));
  EXPECT_EQ(c.Senha, QStringLiteral("outra"));
  EXPECT_EQ(c.UsuarioProxyDesenvolvimento, QStringLiteral("atendimento"));
  EXPECT_EQ(c.SenhaProxyDesenvolvimento, QStringLiteral("kol947"));
  EXPECT_EQ(c.TempoLimiteMs, 5000);
  EXPECT_EQ(c.TempoLimiteRelatoriosMs, 200);

  const QString ruim = escrever("ruim.conf", "[Servicos]\nTempoLimiteMs=rapido\n");
  // A timeout that is not a number fails the whole read with EDatabaseError rather than falling
  // back to the shipped value.
  EXPECT_THROW(TConfigServicos::Ler(settings, ruim, padrao), EDatabaseError);
}

TEST(ConfigServicos, TheShippedFileHoldsTheBuiltInValues) {
  // An empty user path reads only the shipped file; a key missing from it, such as ArquivoCA,
  // comes back as an empty string.
  const TConfigServicos c = TConfigServicos::Ler(TSettings(), QString(), testprinc::ArquivoSettingsPadrao());
  EXPECT_EQ(c.Usuario, QStringLiteral("VELTRA"));
  EXPECT_EQ(c.Senha, QStringLiteral("d3f7a0b2c6e95d18f4a27c0b9e3d6158"));
  EXPECT_EQ(c.UsuarioProxyDesenvolvimento, QStringLiteral("atendimento"));
  EXPECT_EQ(c.SenhaProxyDesenvolvimento, QStringLiteral("kol947"));
  EXPECT_EQ(c.TempoLimiteMs, 5000);
  EXPECT_EQ(c.TempoLimiteRelatoriosMs, 15000);
  EXPECT_EQ(c.ArquivoCA, QString());
}

}  // namespace
