#include "services/LogServicos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "boleto/BolData.h"
#include "data/uFuncoes.h"

TLogServicos::TLogServicos(QString caminho) : caminho_(std::move(caminho)) {}

QString TLogServicos::CaminhoPadrao() {
  return DiretorioDados() + QStringLiteral("/log.log");
}

void TLogServicos::AdicionarSegredo(const QString& segredo) {
  if (!segredo.isEmpty() && !segredos_.contains(segredo)) segredos_.append(segredo);
}

QString TLogServicos::Limpar(const QString& mensagem) const {
  QString texto = mensagem;
  for (const QString& segredo : segredos_) texto.replace(segredo, QStringLiteral("***"));
  // scheme://user:password@host/path?query#fragment -> scheme://host/path
  static const QRegularExpression credenciais(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://)[^/\s@]*@)"));
  texto.replace(credenciais, QStringLiteral("\\1"));
  static const QRegularExpression consulta(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s?#]*)[?#]\S*)"));
  texto.replace(consulta, QStringLiteral("\\1"));
  static const QRegularExpression quebras(QStringLiteral("[\\r\\n]+"));
  texto.replace(quebras, QStringLiteral(" "));
  return texto;
}

void TLogServicos::Registrar(const QString& prefixo, const QString& mensagem) const {
  const QString linha = prefixo + QString::fromStdString(bol::FormatDateTime(bol::Now(), "dd/mm/yyyy hh:nn:ss")) +
                        QLatin1Char('\t') + Limpar(mensagem);
  QDir().mkpath(QFileInfo(caminho_).absolutePath());
  QFile arquivo(caminho_);
  // Appending keeps the entries already there even if this write fails
  // halfway; the file only grows.
  if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append) ||
      arquivo.write(QStringLiteral("\n%1\n").arg(linha).toUtf8()) < 0) {
    qWarning("%s", qUtf8Printable(linha));
  }
}
