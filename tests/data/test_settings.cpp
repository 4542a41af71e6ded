// The program's settings file and the INI reader of Parametros.ini.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/DataError.h"
#include "data/Settings.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/TestPrinc.h"

namespace {

using testprinc::ArquivoSettingsPadrao;
using testprinc::TVariavelAmbiente;

// Writes the bytes to the path and replaces any earlier content. ASSERT_TRUE in a void helper only
// returns from the helper when the open fails, so the calling test keeps running and fails later
// on its own checks.
void Escrever(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Returns only the permission bits of the path, masked with 0777 so the file type and setuid bits
// drop out, or -1 when stat fails. A missing file therefore never matches an expected mode such as
// 0600.
int Modo(const QString& caminho) {
  struct stat st {};
  if (stat(QFile::encodeName(caminho).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

// The text exercises the profile rules one line at a time. Section and key names match ignoring
// case, blanks around a value are trimmed, and double quotes around a value are removed. Lines
// starting with ';' or '#' are skipped and CRLF endings are accepted. Of two keys that differ only
// in case, the first wins, so "db=segunda ocorrencia" is never read.
TEST(TIniFile, ReadsAsTheWindowsProfileFunctions) {
  const TIniFile ini = TIniFile::DeTexto(
      "; comentario\r\n"
      "[Paths]\r\n"
      "  DB = servidor:C:\\dados\\ERP.FDB  \r\n"
      "db=segunda ocorrencia\r\n"
      "ACESSO=\"/srv/acesso.fdb\"\r\n"
      "# outro comentario\r\n"
      "[banco]\r\n"
      "Chave=$0A\r\n"
      "Outra=abc\r\n"
      "Vazia=\r\n");
  EXPECT_EQ(ini.ReadString("paths", "db"), "servidor:C:\\dados\\ERP.FDB");
  EXPECT_EQ(ini.ReadString("PATHS", "Acesso"), "/srv/acesso.fdb");
  // "$0A" is read as hexadecimal and gives 10. "abc" is not a number, so the default 1 comes back,
  // and an empty value also gives its default, 7.
  EXPECT_EQ(ini.ReadInteger("Banco", "Chave", 1), 10);
  EXPECT_EQ(ini.ReadInteger("Banco", "Outra", 1), 1);
  EXPECT_EQ(ini.ReadInteger("Banco", "Vazia", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Banco", "Ausente", 3), 3);
  // ValueExists tells a key present with an empty value from an absent key, although ReadInteger
  // treats the two alike.
  EXPECT_TRUE(ini.ValueExists("Banco", "Vazia"));
  EXPECT_FALSE(ini.ValueExists("Banco", "Ausente"));
  EXPECT_EQ(ini.ReadString("Paths", "DB_XML", "padrao"), "padrao");
}

// Both inputs hold the same path. The lone byte 0xE7 with no BOM is decoded as Windows-1252, while
// after the UTF-8 BOM the pair C3 A7 is decoded as UTF-8. Both give the same QString.
TEST(TIniFile, DecodesWindows1252AndUtf8) {
  EXPECT_EQ(TIniFile::DeTexto("[Paths]\nDB=/dados/Cobran\xE7" "a.fdb\n").ReadString("Paths", "DB"),
            QString::fromUtf8("/dados/Cobrança.fdb"));
  EXPECT_EQ(TIniFile::DeTexto("\xEF\xBB\xBF[Paths]\nDB=/dados/Cobran\xC3\xA7" "a.fdb\n").ReadString("Paths", "DB"),
            QString::fromUtf8("/dados/Cobrança.fdb"));
}

// A missing file makes Ler throw EDatabaseError instead of returning an empty TIniFile.
TEST(TIniFile, MissingFileIsAnError) {
  EXPECT_THROW(TIniFile::Ler("/nao/existe/Parametros.ini"), EDatabaseError);
}

// Reads the shipped file alone. Bank passwords are numbered 1 to 8, and an index outside that
// range (0 or 9) gives an empty string instead of throwing.
TEST(TSettings, ShippedDefaultsAreTheErpValues) {
  const TSettings s = TSettings::Ler(ArquivoSettingsPadrao());
  const char* senhas[] = {"quillrope", "raxbel47", "RaxBel47", "raXbeL47", "raX47Bel", "Rax47beL", "rax47bel", "rax77bel"};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(s.SenhaBanco(i), QString::fromLatin1(senhas[i - 1])) << i;
  EXPECT_EQ(s.SenhaBanco(0), "");
  EXPECT_EQ(s.SenhaBanco(9), "");
  EXPECT_EQ(s.GatewayUsuario(), "orbel");
  EXPECT_EQ(s.GatewaySenha(), "e8b417d09a3cf6e2b5d48a91f07c3e6b");
  // The key table must hold 4096 entries. The three path-key numbers are only checked to lie in
  // 1..127, not fixed to particular values.
  EXPECT_EQ(s.TabelaChaves().size(), 4096);
  EXPECT_EQ(s.GatewayTempoLimiteMs(), 5000);
  EXPECT_EQ(s.EnderecoServicos(), "");
  EXPECT_EQ(s.SegredoSenhaDiaria(), "@TaRoVi#");
  EXPECT_GT(s.ChavesCaminho().Inicial, 0);
  EXPECT_LT(s.ChavesCaminho().Inicial, 128);
  EXPECT_GT(s.ChavesCaminho().Multiplicacao, 0);
  EXPECT_LT(s.ChavesCaminho().Multiplicacao, 128);
  EXPECT_GT(s.ChavesCaminho().Soma, 0);
  EXPECT_LT(s.ChavesCaminho().Soma, 128);
}

// The user's file is read together with the shipped one. Keys it names win, and keys it leaves out
// (Senha2, the gateway user) fall back to the shipped values.
TEST(TSettings, TheUsersFileOverridesAndMissingKeysFallBack) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("cobranca.conf");
  Escrever(arquivo, "[Banco]\nSenha3=outra\n[Gateway]\nTempoLimiteMs=250\n[Servicos]\nEndereco=https://servicos.local/index.php/\n"
                   "[Suporte]\nSegredoSenhaDiaria=#outro@\n");
  const TSettings s = TSettings::Ler(arquivo, ArquivoSettingsPadrao());
  EXPECT_EQ(s.SenhaBanco(3), "outra");
  EXPECT_EQ(s.SenhaBanco(2), "raxbel47");
  EXPECT_EQ(s.GatewayTempoLimiteMs(), 250);
  EXPECT_EQ(s.EnderecoServicos(), "https://servicos.local/index.php/");
  EXPECT_EQ(s.GatewayUsuario(), "orbel");
  EXPECT_EQ(s.SegredoSenhaDiaria(), "#outro@");
}

// The support secret lives in the settings files only: an empty value in
// the user's file is kept empty (the support login is then off), and with
// neither file naming it there is none.
TEST(TSettings, TheSupportSecretHasNoBuiltInFallback) {
  QTemporaryDir dir;
  const QString vazio = dir.filePath("vazio.conf");
  Escrever(vazio, "[Suporte]\nSegredoSenhaDiaria=\n");
  EXPECT_EQ(TSettings::Ler(vazio, ArquivoSettingsPadrao()).SegredoSenhaDiaria(), "");
  const QString semChave = dir.filePath("sem-chave.conf");
  Escrever(semChave, "[Banco]\nSenha1=x\n");
  // A user file that has no SegredoSenhaDiaria key at all falls back to the shipped value, unlike
  // the empty key above, which is kept empty.
  EXPECT_EQ(TSettings::Ler(semChave, ArquivoSettingsPadrao()).SegredoSenhaDiaria(), "@TaRoVi#");
  EXPECT_EQ(TSettings().SegredoSenhaDiaria(), "");
}

// A malformed table value in the user's file makes Ler throw. The message must name the section
// and key, and must not contain the raw value.
TEST(TSettings, InvalidValuesNameTheKeyButNeverTheValue) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("cobranca.conf");
  Escrever(arquivo, "[Gateway]\nTabelaChaves=c2VncmVkbw==\n");
  try {
    TSettings::Ler(arquivo, ArquivoSettingsPadrao());
    FAIL() << "a short key table must be refused";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("[Gateway] TabelaChaves")) << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains("c2VncmVkbw")) << e.Message().toStdString();
  }
  // A ChaveSoma of 300 is refused as well; the shipped value was checked above to lie below 128.
  Escrever(arquivo, "[Banco]\nChaveSoma=300\n");
  EXPECT_THROW(TSettings::Ler(arquivo, ArquivoSettingsPadrao()), EDatabaseError);
}

// COBRANCA_SETTINGS points ArquivoUsuario at a path whose folders do not exist yet. Carregar
// creates them, copies the shipped file byte for byte and reads it, leaving the file at mode 0600
// and its folder at 0700.
TEST(TSettings, FirstUseCopiesTheShippedFileReadableByTheUserAlone) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("config/cobranca/cobranca.conf");
  TVariavelAmbiente ambiente("COBRANCA_SETTINGS", arquivo);
  EXPECT_EQ(TSettings::ArquivoUsuario(), arquivo);
  const TSettings s = TSettings::Carregar(ArquivoSettingsPadrao());
  ASSERT_TRUE(QFile::exists(arquivo));
  EXPECT_EQ(Modo(arquivo), 0600);
  EXPECT_EQ(Modo(dir.filePath("config/cobranca")), 0700);
  EXPECT_EQ(s.SenhaBanco(1), "quillrope");
  QFile copia(arquivo);
  ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
  QFile original(ArquivoSettingsPadrao());
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(copia.readAll(), original.readAll());
}

// A user file that already exists with mode 0644 is narrowed to 0600 by Carregar, and its own
// values are still the ones read.
TEST(TSettings, AFileOpenToOthersIsNarrowed) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("cobranca.conf");
  Escrever(arquivo, "[Banco]\nSenha1=x\n");
  ASSERT_EQ(chmod(QFile::encodeName(arquivo).constData(), 0644), 0);
  TVariavelAmbiente ambiente("COBRANCA_SETTINGS", arquivo);
  const TSettings s = TSettings::Carregar(ArquivoSettingsPadrao());
  EXPECT_EQ(Modo(arquivo), 0600);
  EXPECT_EQ(s.SenhaBanco(1), "x");
}

// With COBRANCA_SETTINGS given a null QString, the path is built from XDG_CONFIG_HOME followed by
// cobranca/cobranca.conf.
TEST(TSettings, TheUsersFolderFollowsXdg) {
  TVariavelAmbiente semArquivo("COBRANCA_SETTINGS", QString());
  TVariavelAmbiente xdg("XDG_CONFIG_HOME", "/home/teste/.cfg");
  EXPECT_EQ(TSettings::ArquivoUsuario(), "/home/teste/.cfg/cobranca/cobranca.conf");
}

}  // namespace
