#include "services/ServicosConfig.h"

#include <QDir>
#include <QFile>

#include "data/DataError.h"
#include "data/Settings.h"

namespace {

const QString kSecao = QStringLiteral("Servicos");

TIniFile LerSeExiste(const QString& arquivo) {
  if (arquivo.isEmpty() || !QFile::exists(arquivo)) return {};
  return TIniFile::Ler(arquivo);
}

QString Valor(const TIniFile& arquivo, const TIniFile& padrao, const QString& chave) {
  if (arquivo.ValueExists(kSecao, chave)) return arquivo.ReadString(kSecao, chave);
  return padrao.ReadString(kSecao, chave);
}

long TempoLimite(const TIniFile& arquivo, const TIniFile& padrao, const QString& nome, const QString& chave,
                 long valorPadrao) {
  const QString texto = Valor(arquivo, padrao, chave).trimmed();
  if (texto.isEmpty()) return valorPadrao;
  bool ok = false;
  const long v = texto.toLong(&ok);
  if (!ok || v < 1 || v > 600000)
    throw EDatabaseError(QStringLiteral("Definição inválida em %1: [%2] %3 deve ser um número de 1 a 600000.")
                             .arg(QDir::toNativeSeparators(nome), kSecao, chave));
  return v;
}

}  // namespace

TConfigServicos TConfigServicos::Carregar(const TSettings& settings) {
  return Ler(settings, TSettings::ArquivoUsuario(), TSettings::ArquivoPadrao());
}

TConfigServicos TConfigServicos::Ler(const TSettings& settings, const QString& arquivo, const QString& padrao) {
  const TIniFile usuario = LerSeExiste(arquivo);
  const TIniFile base = LerSeExiste(padrao);
  TConfigServicos c;
  c.Endereco = settings.EnderecoServicos();
  c.Usuario = Valor(usuario, base, QStringLiteral("Usuario"));
  c.Senha = Valor(usuario, base, QStringLiteral("Senha"));
  c.UsuarioProxyDesenvolvimento = Valor(usuario, base, QStringLiteral("UsuarioProxyDesenvolvimento"));
  c.SenhaProxyDesenvolvimento = Valor(usuario, base, QStringLiteral("SenhaProxyDesenvolvimento"));
  c.TempoLimiteMs = TempoLimite(usuario, base, arquivo, QStringLiteral("TempoLimiteMs"), 5000);
  c.TempoLimiteRelatoriosMs = TempoLimite(usuario, base, arquivo, QStringLiteral("TempoLimiteRelatoriosMs"), 15000);
  c.ArquivoCA = Valor(usuario, base, QStringLiteral("ArquivoCA"));
  return c;
}
