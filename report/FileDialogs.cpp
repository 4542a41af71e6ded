/*
 * Shows the program's file dialogs, or passes them to a test responder instead. Each chooser works
 * out its starting place with InicioDialogo and hands a TDialogoArquivo to Perguntar. Perguntar
 * either calls the installed responder, or builds the dialog with CriarDialogoArquivo and runs it
 * modally. The responder lives in one file-level pointer, which TRespostasDialogoArquivo sets on
 * construction and clears on destruction.
 */
#include "report/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <memory>
#include <utility>

namespace {

// Null while no TRespostasDialogoArquivo exists; otherwise it is the heap copy of that object's
// responder, deleted by its destructor.
std::function<QString(const TDialogoArquivo&)>* resposta = nullptr;

// Qt's file model writes sizes in the system's locale, not in the program's
// default one: the size column is written again here, in the default locale.
class TTamanhosNaLocalidade : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& indice, int papel) const override {
    // Only the size column's display text changes; folders keep the source's text, and every other
    // role and column passes through unchanged.
    if (papel == Qt::DisplayRole && indice.column() == 1)
      if (auto* arquivos = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QModelIndex origem = mapToSource(indice);
        if (!arquivos->isDir(origem)) return QLocale().formattedDataSize(arquivos->size(origem));
      }
    return QIdentityProxyModel::data(indice, papel);
  }
};

QString Perguntar(QWidget* pai, const TDialogoArquivo& d) {
  // When a responder is installed, no dialog is built, and its return value is taken as the chosen
  // path.
  if (resposta) return (*resposta)(d);
  std::unique_ptr<QFileDialog> dialogo(CriarDialogoArquivo(pai, d));
  if (dialogo->exec() != QDialog::Accepted) return {};
  return dialogo->selectedFiles().value(0);
}

}  // namespace

QFileDialog* CriarDialogoArquivo(QWidget* pai, const TDialogoArquivo& d) {
  auto* dialogo = new QFileDialog(pai, d.Titulo, d.Inicio, d.Filtro);
  // Qt applies a proxy model only to its own widget dialog, so the native dialog would lose the
  // locale-formatted sizes.
  dialogo->setOption(QFileDialog::DontUseNativeDialog);
  switch (d.Tipo) {
    case TTipoDialogoArquivo::Abrir:
      dialogo->setFileMode(QFileDialog::ExistingFile);
      break;
    case TTipoDialogoArquivo::Salvar:
      dialogo->setAcceptMode(QFileDialog::AcceptSave);
      dialogo->setFileMode(QFileDialog::AnyFile);
      break;
    case TTipoDialogoArquivo::Pasta:
      dialogo->setFileMode(QFileDialog::Directory);
      dialogo->setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  // The proxy is parented to the dialog, so it is deleted with it.
  dialogo->setProxyModel(new TTamanhosNaLocalidade(dialogo));
  return dialogo;
}

QString PastaDocumentos() {
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
  return QDir::homePath();
}

QString InicioDialogo(const QString& preferida, bool manterNomeArquivo) {
  const QString texto = preferida.trimmed();
  QString nome;
  QString pasta = texto;
  // An existing folder is kept whole even when a name is to be kept; only a path that is not a
  // folder is split. For example, "/home/u/rem/arq.rem" gives nome "arq.rem" and pasta
  // "/home/u/rem".
  if (manterNomeArquivo && !texto.isEmpty() && !QFileInfo(texto).isDir()) {
    nome = QFileInfo(texto).fileName();
    pasta = QFileInfo(texto).path();
    // A bare name has no folder of its own.
    if (!texto.contains(QLatin1Char('/'))) pasta.clear();
  }
  QString inicio;
  // An empty or relative folder skips the search and opens in the documents folder.
  if (!pasta.isEmpty() && QDir::isAbsolutePath(pasta)) {
    // The folder, else its nearest existing parent; the root of the file
    // system tells the user nothing, the documents folder does.
    for (QFileInfo f(QDir::cleanPath(pasta)); !f.isRoot() && f.path() != f.filePath();
         f = QFileInfo(f.path())) {
      if (f.isDir()) {
        inicio = f.absoluteFilePath();
        break;
      }
    }
  }
  if (inicio.isEmpty()) inicio = PastaDocumentos();
  // Continuing the example: if /home/u/rem is missing but /home/u exists, the result is
  // "/home/u/arq.rem". A bare "arq.rem" gives the documents folder joined with "arq.rem".
  return nome.isEmpty() ? inicio : QDir(inicio).filePath(nome);
}

QString EscolherArquivoAbrir(QWidget* pai, const QString& titulo, const QString& pasta,
                             const QString& filtro) {
  return Perguntar(pai, {TTipoDialogoArquivo::Abrir, titulo, InicioDialogo(pasta), filtro});
}

QString EscolherArquivoSalvar(QWidget* pai, const QString& titulo, const QString& sugestao,
                              const QString& filtro) {
  return Perguntar(pai, {TTipoDialogoArquivo::Salvar, titulo, InicioDialogo(sugestao, true), filtro});
}

QString EscolherPasta(QWidget* pai, const QString& titulo, const QString& pasta) {
  return Perguntar(pai, {TTipoDialogoArquivo::Pasta, titulo, InicioDialogo(pasta), QString()});
}

TRespostasDialogoArquivo::TRespostasDialogoArquivo(std::function<QString(const TDialogoArquivo&)> responder) {
  // A newer object replaces any earlier responder.
  delete resposta;
  resposta = new std::function<QString(const TDialogoArquivo&)>(std::move(responder));
}

TRespostasDialogoArquivo::~TRespostasDialogoArquivo() {
  delete resposta;
  resposta = nullptr;
}
