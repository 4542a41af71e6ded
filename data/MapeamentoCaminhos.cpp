/*
 * Parses the mapping setting into pairs of a normalized Windows prefix and a local folder, and
 * rewrites database paths through the longest pair that covers them. The mapping in force is a
 * process-wide pointer kept in a function-local static. TMapeamentoInstalado saves the previous
 * pointer and puts it back on destruction, so installations must end in reverse order. Without
 * one, MapeamentoCaminhos gives an empty mapping, which passes non-Windows paths and throws for
 * Windows ones.
 */
#include "MapeamentoCaminhos.h"

#include <QDir>
#include <QRegularExpression>

#include "DataError.h"

namespace {

// Returned by reference so the installer can assign through it; null means nothing is installed.
const TMapeamentoCaminhos*& Instalado() {
  static const TMapeamentoCaminhos* instalado = nullptr;
  return instalado;
}

const QString kDefinicao = QStringLiteral("[Caminhos] Mapeamento");

// Windows separators, without the ones at the end.
QString Normalizado(const QString& caminho) {
  // Example: " c:/Dados/ " becomes "c:\Dados"; case is kept, since the later comparison ignores
  // it.
  QString c = caminho.trimmed();
  c.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (c.endsWith(QLatin1Char('\\'))) c.chop(1);
  return c;
}

// A drive ("C:") or a share with its server and name ("\\servidor\pasta").
bool PrefixoValido(const QString& windows) {
  static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:$"));
  // A share needs a server and a folder after the two backslashes, and may go deeper
  // ("\\srv\a\b"). A drive must stand alone: "C:\x" is refused.
  static const QRegularExpression compartilhamento(QStringLiteral("^\\\\\\\\[^\\\\]+\\\\[^\\\\]+"));
  return unidade.match(windows).hasMatch() || compartilhamento.match(windows).hasMatch();
}

QString NomeArquivo(const QString& arquivo) {
  return arquivo.isEmpty() ? QStringLiteral("cobranca.conf") : QDir::toNativeSeparators(arquivo);
}

}  // namespace

TMapeamentoCaminhos TMapeamentoCaminhos::DeTexto(const QString& texto, const QString& arquivo) {
  TMapeamentoCaminhos m;
  m.arquivo_ = arquivo;
  // A pair without "=" leaves windows empty, which fails PrefixoValido and throws.
  for (const QString& bruto : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString par = bruto.trimmed();
    if (par.isEmpty()) continue;
    const int igual = par.indexOf(QLatin1Char('='));
    const QString windows = igual < 0 ? QString() : Normalizado(par.left(igual));
    QString local = igual < 0 ? QString() : par.mid(igual + 1).trimmed();
    while (local.size() > 1 && local.endsWith(QLatin1Char('/'))) local.chop(1);
    if (!PrefixoValido(windows) || local.isEmpty())
      throw EDatabaseError(QStringLiteral("Definição inválida em %1: %2 \"%3\" deve ser a pasta do Windows (C: ou "
                                          "\\\\servidor\\pasta), \"=\" e a pasta local.")
                               .arg(NomeArquivo(arquivo), kDefinicao, par));
    m.pares_.push_back({windows, local});
  }
  return m;
}

bool TMapeamentoCaminhos::CaminhoWindows(const QString& caminho) {
  static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
  const QString c = caminho.trimmed();
  return unidade.match(c).hasMatch() || c.startsWith(QLatin1String("\\\\")) || c.startsWith(QLatin1String("//"));
}

QString TMapeamentoCaminhos::Local(const QString& caminho) const {
  // Blank and non-Windows paths come back untouched, not even trimmed.
  if (caminho.trimmed().isEmpty() || !CaminhoWindows(caminho)) return caminho;
  const QString windows = Normalizado(caminho);
  const Par* melhor = nullptr;
  for (const Par& p : pares_) {
    // The boundary test keeps "C:\Cob" from covering "C:\Cobranca".
    const bool cobre = windows.startsWith(p.Windows, Qt::CaseInsensitive) &&
                       (windows.size() == p.Windows.size() || windows.at(p.Windows.size()) == QLatin1Char('\\'));
    // Only a strictly longer prefix replaces the current choice, so among duplicates the first
    // pair wins.
    if (cobre && (!melhor || p.Windows.size() > melhor->Windows.size())) melhor = &p;
  }
  if (!melhor)
    throw EDatabaseError(QStringLiteral("A pasta \"%1\", gravada no banco de dados por uma estação Windows, não tem "
                                        "pasta local correspondente. Informe-a na definição %2 de %3.")
                             .arg(caminho.trimmed(), kDefinicao, NomeArquivo(arquivo_)));
  // Example: pair C:=/srv/c and path "c:\Remessas\\2" gives [Remessas, 2] (the empty part is
  // dropped), then "/srv/c/Remessas/2". The rest keeps its stored case.
  const QStringList resto = windows.mid(melhor->Windows.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  if (resto.isEmpty()) return melhor->Local;
  // Only a local side of "/" already ends with a slash.
  const QString base = melhor->Local.endsWith(QLatin1Char('/')) ? melhor->Local : melhor->Local + QLatin1Char('/');
  return base + resto.join(QLatin1Char('/'));
}

const TMapeamentoCaminhos& MapeamentoCaminhos() {
  static const TMapeamentoCaminhos vazio;
  return Instalado() ? *Instalado() : vazio;
}

QString CaminhoLocal(const QString& caminho) {
  return MapeamentoCaminhos().Local(caminho);
}

TMapeamentoInstalado::TMapeamentoInstalado(const TMapeamentoCaminhos& mapeamento) : anterior_(Instalado()) {
  Instalado() = &mapeamento;
}

TMapeamentoInstalado::~TMapeamentoInstalado() {
  Instalado() = anterior_;
}
