// The program's settings file (cobranca.conf), read over itself as the
// default, as the program reads the user's file over the one beside it.
// A file that cannot be read is refused with EDatabaseError.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "data/DataError.h"
#include "data/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  static const QString caminho = QDir::temp().filePath(QStringLiteral("fuzz_configuracao_%1.conf"))
                                     .arg(QCoreApplication::applicationPid());
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(dados), static_cast<qint64>(tamanho));
  f.close();
  try {
    TSettings::Ler(caminho, caminho);
  } catch (const EDatabaseError&) {
  }
  QFile::remove(caminho);
  return 0;
}
