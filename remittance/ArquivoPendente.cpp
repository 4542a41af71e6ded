#include "remittance/ArquivoPendente.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "remittance/ComandoRemessa.h"

namespace remessa {

namespace {

const QString kSufixo = QStringLiteral(".pendente");

QString MarcaConta(const QString& codConta) {
  return QString::fromLatin1(codConta.toUtf8().toHex());
}

bool RemessaConfirmada(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(db, QStringLiteral("SELECT COUNT(*) AS N FROM REMESSA_COBRANCA WHERE COD_RC = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  return q->FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

// The final name never replaces a file: link() fails when the name exists.
bool RenomearSemSubstituir(const QString& de, const QString& para) {
  const QByteArray origem = QFile::encodeName(de);
  const QByteArray destino = QFile::encodeName(para);
  if (::link(origem.constData(), destino.constData()) != 0) return false;
  ::unlink(origem.constData());
  return true;
}

}  // namespace

QString NomePendente(const QString& arquivoFinal, int codRemessa, const QString& codConta) {
  return arquivoFinal + QStringLiteral(".%1.%2").arg(codRemessa).arg(MarcaConta(codConta)) + kSufixo;
}

QStringList ConcluirPendentes(const QSqlDatabase& db, const QString& pasta, const QString& codConta) {
  QStringList feitos;
  const QDir dir(pasta);
  const QString marca = QLatin1Char('.') + MarcaConta(codConta) + kSufixo;
  for (const QString& nome : dir.entryList({QLatin1Char('*') + marca + QLatin1Char('*')}, QDir::Files)) {
    const QString caminho = dir.filePath(nome);
    if (!nome.endsWith(marca)) {
      // The generator's temporary file of a pending name: its writer died.
      if (QFile::remove(caminho)) feitos << QStringLiteral("Temporário removido: ") + nome;
      continue;
    }
    // "<final>.<COD_RC>.<conta>.pendente"
    const QString semMarca = nome.left(nome.size() - marca.size());
    const qsizetype ponto = semMarca.lastIndexOf(QLatin1Char('.'));
    bool ok = false;
    const int codRemessa = ponto > 0 ? semMarca.mid(ponto + 1).toInt(&ok) : 0;
    if (!ok) continue;
    const QString final = dir.filePath(semMarca.left(ponto));
    if (!RemessaConfirmada(db, codRemessa)) {
      if (QFile::remove(caminho)) feitos << QStringLiteral("Pendente descartado: ") + nome;
    } else if (RenomearSemSubstituir(caminho, final)) {
      feitos << QStringLiteral("Pendente concluído: ") + QFileInfo(final).fileName();
    }
  }
  return feitos;
}

bool PublicarPendente(const QString& pendente, const QString& arquivoFinal) {
  if (RenomearSemSubstituir(pendente, arquivoFinal)) return true;
  return !QFileInfo::exists(pendente) && QFileInfo::exists(arquivoFinal);
}

}  // namespace remessa
