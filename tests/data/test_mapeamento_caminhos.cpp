// Folders stored in the database by Windows workstations, as this one reaches
// them through [Caminhos] Mapeamento of the settings file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "data/DataError.h"
#include "data/MapeamentoCaminhos.h"
#include "data/Settings.h"
#include "tests/data/TestDatabase.h"  // PrintTo for QString

namespace {

QString Falha(const std::function<void()>& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return {};
}

TEST(MapeamentoCaminhos, CaminhosDoBancoComoCaminhosLocais) {
  const TMapeamentoCaminhos m = TMapeamentoCaminhos::DeTexto(
      " C:=/srv/c ; \\\\servidor\\cobranca=/mnt/cobranca/ ; \\\\SERVIDOR\\cobranca\\remessas=/mnt/remessas;"
      "d:\\=/srv/d");
  const struct {
    const char* banco;
    const char* local;
  } casos[] = {
      {"C:\\Cobranca\\Remessas", "/srv/c/Cobranca/Remessas"},
      {"c:/Cobranca/Remessas/", "/srv/c/Cobranca/Remessas"},  // either separator, any case of the drive
      {"C:\\", "/srv/c"},
      {"D:\\Dados", "/srv/d/Dados"},
      {"\\\\servidor\\cobranca\\retornos", "/mnt/cobranca/retornos"},
      {"\\\\Servidor\\Cobranca", "/mnt/cobranca"},
      {"\\\\servidor\\cobranca\\remessas\\2024", "/mnt/remessas/2024"},  // the longest prefix wins
      {"\\\\servidor\\cobrancas\\x", nullptr},                         // a prefix covers whole names only
      {"/dados/remessas", "/dados/remessas"},                           // a path of this system
      {"", ""},
      {"E:\\Cobranca", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    if (c.local) {
      EXPECT_EQ(m.Local(QString::fromUtf8(c.banco)), QString::fromUtf8(c.local));
    } else {
      const QString erro = Falha([&] { m.Local(QString::fromUtf8(c.banco)); });
      EXPECT_TRUE(erro.contains(QString::fromUtf8(c.banco))) << erro.toStdString();
      EXPECT_TRUE(erro.contains("[Caminhos] Mapeamento")) << erro.toStdString();
    }
  }
}

TEST(MapeamentoCaminhos, DefinicaoInvalidaRecusada) {
  for (const char* texto : {"C:", "Cobranca=/srv/c", "\\\\servidor=/mnt", "C:="}) {
    SCOPED_TRACE(texto);
    const QString erro = Falha([&] { TMapeamentoCaminhos::DeTexto(texto, "/etc/cobranca.conf"); });
    EXPECT_TRUE(erro.contains("/etc/cobranca.conf")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("[Caminhos] Mapeamento")) << erro.toStdString();
  }
}

// The setting is read from the settings file; without it a Windows folder is
// refused, naming the file to set it in.
TEST(MapeamentoCaminhos, LidoDoArquivoDeDefinicoesEInstalado) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("cobranca.conf");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Caminhos]\nMapeamento=C:=/srv/c\n");
  }
  const TSettings settings = TSettings::Ler(arquivo, QStringLiteral(COBRANCA_SOURCE_DIR "/app/cobranca.conf"));
  EXPECT_EQ(CaminhoLocal("/dados"), "/dados");
  EXPECT_FALSE(Falha([] { CaminhoLocal("C:\\Cobranca"); }).isEmpty());
  {
    TMapeamentoInstalado instalado(settings.Caminhos());
    EXPECT_EQ(CaminhoLocal("C:\\Cobranca"), "/srv/c/Cobranca");
  }
  EXPECT_FALSE(Falha([] { CaminhoLocal("C:\\Cobranca"); }).isEmpty());

  const TSettings padrao = TSettings::Ler(QStringLiteral(COBRANCA_SOURCE_DIR "/app/cobranca.conf"));
  const QString erro = Falha([&] { padrao.Caminhos().Local("\\\\servidor\\cobranca"); });
  EXPECT_TRUE(erro.contains("\\\\servidor\\cobranca")) << erro.toStdString();
  EXPECT_TRUE(erro.contains("cobranca.conf")) << erro.toStdString();
}

}  // namespace
