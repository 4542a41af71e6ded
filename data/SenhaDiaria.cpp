/*
 * Derives the support daily code by hashing the secret's Windows-1252 bytes plus the date, then
 * keeping five characters from each end of the digest.
 */
#include "SenhaDiaria.h"

#include <QCryptographicHash>

#include "boleto/Win1252.h"

QString MD5Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString SenhaDiaria(const QString& segredo, bol::TDate dia) {
  const std::string texto = bol::Utf8ToWin1252(segredo.toStdString()) + bol::FormatDate(dia, "yyyymmdd");
  const QString digest = MD5Hex(QByteArray::fromStdString(texto));
  return digest.left(5) + digest.right(5);
}
