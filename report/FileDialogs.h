#pragma once
// The program's file dialogs: choosing a file to open, a file to save and a
// folder. Every screen asks through these functions, so that each dialog
// opens where its screen's files are (the account's remittance or return
// folder, the report folder) and falls back to the user's documents folder
// instead of the program's working folder. The dialogs are Qt's own, in the
// language of the translations the program installs at start-up.
//
// They live beside the report preview because its "Exportar PDF" is the
// lowest layer that asks for a file. Tests answer the dialogs with
// TRespostasDialogoArquivo, which sees where each would have opened.
// UI thread only.
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

enum class TTipoDialogoArquivo { Abrir, Salvar, Pasta };

// One file dialog as a screen asks for it.
struct TDialogoArquivo {
  TTipoDialogoArquivo Tipo;
  QString Titulo;
  QString Inicio;  // the folder (or, to save, the suggested file) it opens with
  QString Filtro;
};

// The user's documents folder (the home folder when there is none).
QString PastaDocumentos();
// Where a dialog opens for `preferida` (a folder, or a file whose folder is
// meant): that folder when it exists, else its nearest existing parent below
// the root, else the user's documents. A file to save keeps its name in the
// chosen folder.
QString InicioDialogo(const QString& preferida, bool manterNomeArquivo = false);

// The dialog the functions below show (Qt's own, never the desktop's):
// sizes in the program's locale ("1,89 KiB" in Brazil's form, where Qt's
// file model would use the workstation's); the texts in the translations the
// program installs. The caller owns it.
QFileDialog* CriarDialogoArquivo(QWidget* pai, const TDialogoArquivo& dialogo);

// The chosen path; empty when the user cancelled.
QString EscolherArquivoAbrir(QWidget* pai, const QString& titulo, const QString& pasta,
                             const QString& filtro = QString());
QString EscolherArquivoSalvar(QWidget* pai, const QString& titulo, const QString& sugestao,
                              const QString& filtro = QString());
QString EscolherPasta(QWidget* pai, const QString& titulo, const QString& pasta);

// Answers the dialogs instead of the user for the life of the object (tests):
// `responder` gets each dialog with its start already resolved and gives the
// path chosen (empty: cancelled).
class TRespostasDialogoArquivo {
 public:
  explicit TRespostasDialogoArquivo(std::function<QString(const TDialogoArquivo&)> responder);
  ~TRespostasDialogoArquivo();
  TRespostasDialogoArquivo(const TRespostasDialogoArquivo&) = delete;
  TRespostasDialogoArquivo& operator=(const TRespostasDialogoArquivo&) = delete;
};
