/*
 * Loads the program settings from an INI-style user file, falling back key by key to the shipped
 * file beside the executable. TIniFile parses bytes into a map keyed by lower-cased section and
 * key. TSettings::Carregar finds the user file, creates it from the shipped one when missing,
 * narrows its permissions, then DeArquivos validates each key and copies it into the fields. Any
 * unreadable file or invalid value throws EDatabaseError naming the file and key.
 */
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

#include "DataError.h"
#include "boleto/Win1252.h"
#include "uFuncoes.h"

namespace {

// Both parts are trimmed and lower-cased, then joined by a newline, so " Banco " with "SENHA1"
// gives "banco", newline, "senha1". Names read from one line hold no newline, so two pairs never
// share a key.
QString Chave(const QString& secao, const QString& chave) {
  return secao.trimmed().toLower() + QLatin1Char('\n') + chave.trimmed().toLower();
}

// A UTF-8 byte-order mark is dropped first. The bytes are decoded as UTF-8 when TextoUTF8Valido
// accepts them, and as Windows-1252 otherwise.
QString DecodificarIni(const QByteArray& bytes) {
  QByteArray dados = bytes;
  if (dados.startsWith("\xEF\xBB\xBF")) dados.remove(0, 3);
  if (TextoUTF8Valido(dados)) return QString::fromUtf8(dados);
  return QString::fromStdString(bol::Win1252ToUtf8(std::string_view(dados.constData(), dados.size())));
}

QString SemAspas(const QString& valor) {
  // Strips one pair of matching quotes: "abc" gives abc, and "" gives empty. A lone quote or
  // mismatched ends such as 'abc" stay as written.
  if (valor.size() >= 2) {
    const QChar a = valor.front();
    if ((a == QLatin1Char('"') || a == QLatin1Char('\'')) && valor.back() == a)
      return valor.mid(1, valor.size() - 2);
  }
  return valor;
}

[[noreturn]] void Invalido(const QString& arquivo, const QString& secao, const QString& chave,
                           const QString& motivo) {
  // Message parts: the file in native separators, the section, the key and the reason.
  throw EDatabaseError(QStringLiteral("Definição inválida em %1: [%2] %3 %4.")
                           .arg(QDir::toNativeSeparators(arquivo), secao, chave, motivo));
}

// The value of the user's file, or the shipped one when the user's lacks it.
QString Valor(const TIniFile& arquivo, const TIniFile& padrao, const QString& secao, const QString& chave) {
  if (arquivo.ValueExists(secao, chave)) return arquivo.ReadString(secao, chave);
  return padrao.ReadString(secao, chave);
}

int Inteiro(const TIniFile& arquivo, const TIniFile& padrao, const QString& nome, const QString& secao,
            const QString& chave, int minimo, int maximo) {
  bool ok = false;
  // Decimal only. A missing, empty, non-numeric or out-of-range value throws, so ChaveInicial=0
  // with a range of 1 to 127 stops loading.
  const int v = Valor(arquivo, padrao, secao, chave).toInt(&ok);
  if (!ok || v < minimo || v > maximo)
    Invalido(nome, secao, chave, QStringLiteral("deve ser um número de %1 a %2").arg(minimo).arg(maximo));
  return v;
}

void RestringirPermissoes(const QString& arquivo) {
  const QFileDevice::Permissions abertas = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Files with no group or other bits, and missing files, are left alone. Otherwise the mode
  // becomes owner read and write, and the warning appears only if that change succeeded.
  if (!(QFile::permissions(arquivo) & abertas)) return;
  if (QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    qWarning("As permissões de %s foram restritas ao dono (0600): o arquivo guarda senhas.",
             qUtf8Printable(QDir::toNativeSeparators(arquivo)));
}

// Copies the shipped file to the user's place, readable by the user alone
// from the moment it exists.
void CriarArquivoUsuario(const QString& destino, const QString& padrao) {
  QFile origem(padrao);
  if (!origem.open(QIODevice::ReadOnly))
    throw EDatabaseError(QStringLiteral("Arquivo de definições padrão não encontrado: %1")
                             .arg(QDir::toNativeSeparators(padrao)));
  const QByteArray bytes = origem.readAll();
  const QString pasta = QFileInfo(destino).absolutePath();
  // The folder gets owner-only permissions only when this call creates it. An existing folder
  // keeps its own.
  if (!QDir(pasta).exists()) {
    if (!QDir().mkpath(pasta))
      throw EDatabaseError(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(pasta)));
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // QSaveFile writes to a temporary file and renames it on commit, so a failure at any step throws
  // and leaves no partial file at destino.
  QSaveFile f(destino);
  if (!f.open(QIODevice::WriteOnly) ||
      !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(bytes) != bytes.size() ||
      !f.commit())
    throw EDatabaseError(QStringLiteral("Não foi possível gravar o arquivo de definições %1")
                             .arg(QDir::toNativeSeparators(destino)));
}

}  // namespace

// ---- TIniFile ----

TIniFile TIniFile::Ler(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EDatabaseError(QStringLiteral("Não foi possível ler o arquivo %1").arg(QDir::toNativeSeparators(caminho)));
  return DeTexto(f.readAll());
}

TIniFile TIniFile::DeTexto(const QByteArray& bytes) {
  TIniFile ini;
  QString secao;
  const QStringList linhas = DecodificarIni(bytes).split(QLatin1Char('\n'));
  for (const QString& bruta : linhas) {
    const QString linha = bruta.trimmed();
    // Blank lines and lines starting with ';' or '#' are skipped. Keys before any header go into
    // the empty section.
    if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#'))) continue;
    if (linha.startsWith(QLatin1Char('['))) {
      const int fim = linha.indexOf(QLatin1Char(']'));
      // A header missing its ']' takes the rest of the line as the section name.
      secao = (fim < 0 ? linha.mid(1) : linha.mid(1, fim - 1)).trimmed();
      continue;
    }
    const int igual = linha.indexOf(QLatin1Char('='));
    // Lines with no '=', or with '=' first, are ignored.
    if (igual <= 0) continue;
    const QString k = Chave(secao, linha.left(igual));
    // The first value of a repeated key wins; later ones are dropped.
    if (!ini.valores_.contains(k)) ini.valores_.insert(k, SemAspas(linha.mid(igual + 1).trimmed()));
  }
  return ini;
}

bool TIniFile::ValueExists(const QString& secao, const QString& chave) const {
  return valores_.contains(Chave(secao, chave));
}

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const {
  return valores_.value(Chave(secao, chave), padrao);
}

int TIniFile::ReadInteger(const QString& secao, const QString& chave, int padrao) const {
  // Accepts a leading '-' and a '0x' or '$' hex prefix: "-0x1F" gives -31 and "$FF" gives 255.
  // "+5", "--5", "0x-5", text that is not a number and a value too large for int all return
  // padrao. "-2147483648" also returns padrao, because its digits overflow before the sign is
  // applied.
  QString texto = ReadString(secao, chave).trimmed();
  if (texto.isEmpty()) return padrao;
  int base = 10;
  bool negativo = false;
  if (texto.startsWith(QLatin1Char('-'))) {
    negativo = true;
    texto.remove(0, 1);
  }
  if (texto.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    texto.remove(0, 2);
  } else if (texto.startsWith(QLatin1Char('$'))) {
    base = 16;
    texto.remove(0, 1);
  }
  bool ok = false;
  const int v = texto.toInt(&ok, base);
  if (!ok || texto.startsWith(QLatin1Char('+')) || texto.startsWith(QLatin1Char('-'))) return padrao;
  return negativo ? -v : v;
}

// ---- TSettings ----

QString TSettings::ArquivoUsuario() {
  const QString proprio = qEnvironmentVariable("COBRANCA_SETTINGS");
  // COBRANCA_SETTINGS, when set, names the file outright.
  if (!proprio.isEmpty()) return QDir::cleanPath(proprio);
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return QDir::cleanPath(base + QStringLiteral("/cobranca/cobranca.conf"));
}

QString TSettings::ArquivoPadrao() {
  return DiretorioExe() + QStringLiteral("/cobranca.conf");
}

TSettings TSettings::Carregar(const QString& padrao) {
  const QString arquivo = ArquivoUsuario();
  // On first use the user file is copied from the shipped one, which throws if the shipped file
  // can't be read. Permissions are narrowed on every load, and the shipped file serves as the
  // fallback only when it exists.
  if (!QFile::exists(arquivo)) CriarArquivoUsuario(arquivo, padrao);
  RestringirPermissoes(arquivo);
  return Ler(arquivo, QFile::exists(padrao) ? padrao : QString());
}

TSettings TSettings::Ler(const QString& arquivo, const QString& padrao) {
  const TIniFile usuario = TIniFile::Ler(arquivo);
  const TIniFile base = padrao.isEmpty() ? TIniFile() : TIniFile::Ler(padrao);
  return DeArquivos(usuario, base, arquivo);
}

TSettings TSettings::DeArquivos(const TIniFile& arquivo, const TIniFile& padrao, const QString& nome) {
  const QString banco = QStringLiteral("Banco");
  const QString gateway = QStringLiteral("Gateway");
  TSettings s;
  // Senha1 to Senha8 fill slots 0 to 7 with no check.
  for (int i = 1; i <= 8; ++i) s.senhasBanco_[i - 1] = Valor(arquivo, padrao, banco, QStringLiteral("Senha%1").arg(i));
  s.chavesCaminho_.Inicial = Inteiro(arquivo, padrao, nome, banco, QStringLiteral("ChaveInicial"), 1, 127);
  s.chavesCaminho_.Multiplicacao = Inteiro(arquivo, padrao, nome, banco, QStringLiteral("ChaveMultiplicacao"), 1, 127);
  s.chavesCaminho_.Soma = Inteiro(arquivo, padrao, nome, banco, QStringLiteral("ChaveSoma"), 1, 127);
  s.gatewayUsuario_ = Valor(arquivo, padrao, gateway, QStringLiteral("Usuario"));
  s.gatewaySenha_ = Valor(arquivo, padrao, gateway, QStringLiteral("Senha"));
  const QByteArray tabela = QByteArray::fromBase64(Valor(arquivo, padrao, gateway, QStringLiteral("TabelaChaves")).toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
  if (tabela.size() != kTamanhoTabelaChaves)
    Invalido(nome, gateway, QStringLiteral("TabelaChaves"),
             QStringLiteral("deve conter %1 bytes em Base64").arg(kTamanhoTabelaChaves));
  s.tabelaChaves_ = tabela;
  s.gatewayTempoLimiteMs_ = Inteiro(arquivo, padrao, nome, gateway, QStringLiteral("TempoLimiteMs"), 1, 600000);
  s.enderecoServicos_ = Valor(arquivo, padrao, QStringLiteral("Servicos"), QStringLiteral("Endereco"));
  // Keys added after the first sites were set up: absent from both files,
  // they keep their built-in defaults.
  const QString servicos = QStringLiteral("Servicos");
  if (arquivo.ValueExists(servicos, QStringLiteral("TempoLimiteMs")) || padrao.ValueExists(servicos, QStringLiteral("TempoLimiteMs")))
    s.tempoLimiteRedeMs_ = Inteiro(arquivo, padrao, nome, servicos, QStringLiteral("TempoLimiteMs"), 1, 600000);
  // A blank value keeps the built-in address. Because Valor prefers the user's file, an empty key
  // there also hides a value in the shipped file.
  const QString cep = Valor(arquivo, padrao, QStringLiteral("Cep"), QStringLiteral("Endereco"));
  if (!cep.isEmpty()) s.enderecoCep_ = cep;
  s.segredoSenhaDiaria_ = Valor(arquivo, padrao, QStringLiteral("Suporte"), QStringLiteral("SegredoSenhaDiaria"));
  s.caminhos_ = TMapeamentoCaminhos::DeTexto(Valor(arquivo, padrao, QStringLiteral("Caminhos"), QStringLiteral("Mapeamento")), nome);
  return s;
}

QString TSettings::SenhaBanco(int chave) const {
  // Keys 1 to 8 map to slots 0 to 7. Any other key, such as 0 or 9, gives an empty string.
  if (chave < 1 || chave > 8) return {};
  return senhasBanco_.at(chave - 1);
}

void TSettings::SetSenhaBanco(int chave, const QString& senha) {
  // Keys outside 1 to 8 are ignored without error.
  if (chave >= 1 && chave <= 8) senhasBanco_[chave - 1] = senha;
}

void TSettings::SetGatewayCredenciais(const QString& usuario, const QString& senha) {
  gatewayUsuario_ = usuario;
  gatewaySenha_ = senha;
}

void TSettings::SetTabelaChaves(const QByteArray& tabela) {
  // A wrong size throws before the assignment, so the previous table stays.
  if (tabela.size() != kTamanhoTabelaChaves)
    throw EDatabaseError(QStringLiteral("A tabela de chaves do gateway deve conter %1 bytes.").arg(kTamanhoTabelaChaves));
  tabelaChaves_ = tabela;
}
