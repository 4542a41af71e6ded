// The program's file dialogs: where each opens (the folder asked for, its
// nearest existing parent, else the user's documents), and the preview's
// "Exportar PDF", which opens there with the report's name, writes the file
// and says where it is, or why it is not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "data/Mensagens.h"
#include "report/FileDialogs.h"
#include "report/ReportPreview.h"

namespace {

TEST(FileDialogs, WhereADialogOpens) {
  QTemporaryDir pasta;
  ASSERT_TRUE(QDir(pasta.path()).mkpath("contas/retornos"));
  const QString raiz = pasta.path();
  const QString documentos = PastaDocumentos();
  struct Caso {
    const char* nome;
    QString preferida;
    bool manterNome;
    QString inicio;
  };
  const Caso casos[] = {
      {"an existing folder", raiz + "/contas/retornos", false, raiz + "/contas/retornos"},
      {"a folder not made yet", raiz + "/contas/remessas/2024", false, raiz + "/contas"},
      {"nothing asked", "", false, documentos},
      {"blanks", "   ", false, documentos},
      {"a relative path", "retornos", false, documentos},
      {"a file to save in an existing folder", raiz + "/contas/a.pdf", true, raiz + "/contas/a.pdf"},
      {"a file to save in a missing folder", raiz + "/x/y/a.pdf", true, raiz + "/a.pdf"},
      {"a bare file name", "Relatorio.pdf", true, documentos + "/Relatorio.pdf"},
      {"a folder to save into", raiz + "/contas", true, raiz + "/contas"},
  };
  for (const Caso& c : casos) EXPECT_EQ(InicioDialogo(c.preferida, c.manterNome), c.inicio) << c.nome;
  // Every fallback ends in the documents folder, so it must exist.
  EXPECT_TRUE(QFileInfo(documentos).isDir());
}

TEST(FileDialogs, EachKindOfDialogIsAskedWithItsStart) {
  QTemporaryDir pasta;
  std::vector<TDialogoArquivo> pedidos;
  // Answers the dialogs in place of the user. An open dialog is cancelled and the others accept
  // where they start, so each return shows the start chosen.
  TRespostasDialogoArquivo respostas([&](const TDialogoArquivo& d) {
    pedidos.push_back(d);
    return d.Tipo == TTipoDialogoArquivo::Abrir ? QString() : d.Inicio;
  });
  EXPECT_EQ(EscolherArquivoAbrir(nullptr, "Retorno", pasta.path(), "*.ret"), QString());
  EXPECT_EQ(EscolherArquivoSalvar(nullptr, "Salvar", pasta.filePath("a.sql")), pasta.filePath("a.sql"));
  // "nova" does not exist, so the folder dialog starts in its parent and answers with it.
  EXPECT_EQ(EscolherPasta(nullptr, "Remessa", pasta.filePath("nova")), pasta.path());
  ASSERT_EQ(pedidos.size(), 3u);
  EXPECT_EQ(pedidos[0].Tipo, TTipoDialogoArquivo::Abrir);
  EXPECT_EQ(pedidos[0].Titulo, "Retorno");
  EXPECT_EQ(pedidos[0].Filtro, "*.ret");
  EXPECT_EQ(pedidos[1].Tipo, TTipoDialogoArquivo::Salvar);
  EXPECT_EQ(pedidos[2].Tipo, TTipoDialogoArquivo::Pasta);
  EXPECT_EQ(pedidos[2].Inicio, pasta.path());
}

// One page with one "Total" item, the text pdftotext must find in the exported file.
report::TPreparedReport UmaPagina(const QString& nome) {
  report::TPreparedReport r;
  r.name = nome;
  r.pages.emplace_back();
  report::TPreparedItem item;
  item.rect = QRectF(10, 10, 100, 10);
  item.text = QStringLiteral("Total");
  r.pages.back().items.push_back(item);
  return r;
}

TEST(ReportPreview, ExportPdfOpensInTheExportFolderAndSaysWhereTheFileIs) {
  reporttest::EnsureApp();
  QTemporaryDir pasta;
  TMensagensRoteiro roteiro;
  TMensagensInstaladas instaladas(roteiro);
  struct Caso {
    const char* nome;
    QString pastaExportacao;
    QString relatorio;
    QString resposta;  // the path the user chooses; empty: cancelled
    QString inicio;
    TTipoMensagem tipo;
    QString texto;  // empty: no message
  };
  const QString salvo = pasta.filePath("Retorno 001.pdf");
  // In the first case the dialog starts in documents, but the answer points into the temporary
  // folder, so the message names salvo. The slash in "Retorno 01/2024" becomes a dash in the
  // suggested name, and an answer without an extension is saved with .pdf.
  const Caso casos[] = {
      {"documents by default", "", "Retorno 001", salvo, QDir(PastaDocumentos()).filePath("Retorno 001.pdf"),
       TTipoMensagem::Informacao, QString("PDF salvo em \"%1\".").arg(salvo)},
      {"the screen's folder", pasta.path(), "Retorno 001", salvo, salvo, TTipoMensagem::Informacao,
       QString("PDF salvo em \"%1\".").arg(salvo)},
      {"a separator in the name", pasta.path(), "Retorno 01/2024", pasta.filePath("sem extensao"),
       pasta.filePath("Retorno 01-2024.pdf"), TTipoMensagem::Informacao,
       QString("PDF salvo em \"%1\".").arg(pasta.filePath("sem extensao.pdf"))},
      {"cancelled", pasta.path(), "Retorno", "", pasta.filePath("Retorno.pdf"), TTipoMensagem::Informacao,
       ""},
      {"a folder that does not exist", pasta.path(), "Retorno", pasta.filePath("nao/existe.pdf"),
       pasta.filePath("Retorno.pdf"), TTipoMensagem::Erro, "O PDF não foi salvo: "},
  };
  for (const Caso& c : casos) {
    QString inicio;
    // Made inside the loop so each case answers with its own resposta and records its own start.
    TRespostasDialogoArquivo respostas([&](const TDialogoArquivo& d) {
      inicio = d.Inicio;
      return c.resposta;
    });
    report::TReportPreview preview;
    preview.SetReport(UmaPagina(c.relatorio));
    preview.SetExportFolder(c.pastaExportacao);
    // Clears the messages of the case before, so Mostradas holds only this export's.
    roteiro.Limpar();
    preview.ExportPdfInteractive();
    EXPECT_EQ(inicio, c.inicio) << c.nome;
    if (c.texto.isEmpty()) {
      EXPECT_TRUE(roteiro.Mostradas().empty()) << c.nome;
      continue;
    }
    ASSERT_EQ(roteiro.Mostradas().size(), 1u) << c.nome;
    EXPECT_EQ(roteiro.Mostradas()[0].Titulo, "Exportar PDF") << c.nome;
    EXPECT_EQ(roteiro.Mostradas()[0].Tipo, c.tipo) << c.nome;
    // startsWith is used because the error text goes on with the reason after the colon.
    EXPECT_TRUE(roteiro.Mostradas()[0].Texto.startsWith(c.texto)) << c.nome;
    if (c.tipo == TTipoMensagem::Informacao) {
      // Takes the path between the first pair of quotes: PDF salvo em "X". gives X.
      const QString arquivo = c.texto.section('"', 1, 1);
      EXPECT_TRUE(reporttest::PdfText(arquivo).contains("Total")) << c.nome;
      // The first two cases save to the same path; removing it keeps the second from passing on
      // the first one's file.
      QFile::remove(arquivo);
    }
  }
}

}  // namespace
