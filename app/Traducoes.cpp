#include "app/Traducoes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void PrepararLocalidade() {
  // LC_ALL would hide LC_TIME: what it named becomes LANG, so the other
  // categories stay as the user had them.
  const QByteArray todas = qgetenv("LC_ALL");
  if (!todas.isEmpty()) {
    qputenv("LANG", todas);
    qunsetenv("LC_ALL");
  }
  qputenv("LC_TIME", "pt_BR.UTF-8");
}

bool InstalarTraducoesQt(QCoreApplication& app) {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  // Dates, numbers and sizes that Qt writes itself (the file dialogs'
  // columns, spin boxes) in Brazil's form, whatever the workstation's locale.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  auto* traducao = new QTranslator(&app);
  // "qtbase" covers the widgets and dialogs the program uses.
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return false;
  }
  return QCoreApplication::installTranslator(traducao);
}
