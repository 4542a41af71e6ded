#include "app/Traducoes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace {

// Qt's texts that Debian's Portuguese translation of Qt lacks: the types the
// file dialogs show for what is not a file of a known kind.
class TTraducaoPropria : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* contexto, const char* texto, const char* /*desambiguacao*/,
                    int /*n*/) const override {
    struct Texto {
      const char* contexto;
      const char* original;
      const char* traducao;
    };
    static constexpr Texto kTextos[] = {
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
        {"QAbstractFileIconProvider", "Drive", "Unidade"},
        {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
        {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
    };
    if (!contexto || !texto) return {};
    for (const Texto& t : kTextos)
      if (std::strcmp(contexto, t.contexto) == 0 && std::strcmp(texto, t.original) == 0)
        return QString::fromUtf8(t.traducao);
    return {};
  }
};

}  // namespace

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
  // The program's own texts go in whatever happens to Debian's.
  QCoreApplication::installTranslator(new TTraducaoPropria(&app));
  auto* traducao = new QTranslator(&app);
  // "qtbase" covers the widgets and dialogs the program uses.
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return false;
  }
  // Installed last, Debian's is asked first: the program's own texts only
  // fill what it lacks.
  return QCoreApplication::installTranslator(traducao);
}
