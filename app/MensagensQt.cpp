/*
 * A Qt message handler that stamps each message with date, time, level and category and appends it
 * to a file whose path is set once. The path and each file write are guarded by one mutex.
 */
#include "app/MensagensQt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

#include "data/uFuncoes.h"

namespace {

QString& Arquivo() {
  static QString arquivo;
  return arquivo;
}

QMutex& Trava() {
  static QMutex trava;
  return trava;
}

void Escrever(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
  const bool grave = tipo == QtCriticalMsg || tipo == QtFatalMsg;
  // Critical and fatal messages both get the level "erro".
  const char* nivel = tipo == QtDebugMsg     ? "debug"
                      : tipo == QtInfoMsg    ? "info"
                      : tipo == QtWarningMsg ? "aviso"
                                             : "erro";
  // The category is shown only when it is set and is not Qt's "default".
  const QString categoria = contexto.category && qstrcmp(contexto.category, "default") != 0
                                ? QStringLiteral(" [%1]").arg(QString::fromUtf8(contexto.category))
                                : QString();
  const QByteArray linha = QStringLiteral("%1 %2%3: %4\n")
                               .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                    QString::fromLatin1(nivel), categoria, texto)
                               .toUtf8();
  bool gravada = false;
  {
    // Holding the lock across open and write keeps lines from different threads whole. The file is
    // opened again for each message.
    QMutexLocker trava(&Trava());
    QFile f(Arquivo());
    // With no path set, or if the folder or file cannot be made, nothing is written and the line
    // goes to stderr.
    if (!Arquivo().isEmpty() && QDir().mkpath(QFileInfo(f).absolutePath()) &&
        f.open(QIODevice::WriteOnly | QIODevice::Append))
      gravada = f.write(linha) == linha.size();
  }
  // Serious messages, and any the file could not take, still reach stderr.
  if (grave || !gravada) {
    std::fwrite(linha.constData(), 1, static_cast<size_t>(linha.size()), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

QString ArquivoMensagensQt() {
  return DiretorioDados() + QStringLiteral("/mensagens.log");
}

void InstalarDestinoMensagensQt(const QString& arquivo) {
  {
    QMutexLocker trava(&Trava());
    // Changed under the same lock the writers take.
    Arquivo() = arquivo;
  }
  qInstallMessageHandler(Escrever);
}
