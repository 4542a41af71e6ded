// The rules of the ticket form against the fake tracker: the lists the form
// offers, the attachments, the checks and what is sent.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "FakeTracker.h"
#include "support/RedmineTarefa.h"

namespace {

using supporttest::FakeTracker;
using supporttest::kUserKey;

// Each test gets a fresh fake tracker, an API object built from that tracker's configuration with
// the user key already set, and its own temporary folder for files to attach.
class RedmineTarefaTest : public ::testing::Test {
 protected:
  // The key is set after the members are built; tests that need a login first clear it again with
  // SetKey({}).
  RedmineTarefaTest() { api_.SetKey(kUserKey); }
  // Runs users, lists and task preparation in the same order a form does, so the returned form
  // already has its lists filled and its default choices made.
  TTarefaRedmine Carregada(bool desenvolvimento) {
    TTarefaRedmine t(api_, desenvolvimento);
    t.CarregarUsuarios();
    t.CarregarListas();
    t.PrepararTarefa();
    return t;
  }
  // Writes the bytes to a file of that name in the temporary folder and returns the full path. A
  // failed open is only reported, and the test goes on.
  QString Arquivo(const QString& nome, const QByteArray& bytes = "x") {
    const QString caminho = pasta_.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return caminho;
  }
  // The body of the last issue the tracker got.
  QJsonObject UltimaTarefa() {
    // The tracker keeps requests in arrival order, so back() is the latest issue. With no issue
    // request the result is an empty object, and the field checks then fail instead of crashing.
    const auto pedidos = tracker_.PedidosDe("/issues.json");
    if (pedidos.empty()) return {};
    // The issue fields sit under the "issue" member of the request body; a body that is not a JSON
    // object also yields an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(pedidos.back().body)).object().value("issue").toObject();
  }

  // Declared before api_, because members are built in declaration order and api_ is built from
  // tracker_.Config().
  FakeTracker tracker_;
  TRedmineApi api_{tracker_.Config()};
  // QTemporaryDir deletes the folder and every file in it when the fixture is destroyed.
  QTemporaryDir pasta_;
};

TEST_F(RedmineTarefaTest, ListsOfTheOrdinaryMode) {
  TTarefaRedmine t = Carregada(false);
  EXPECT_EQ(t.Usuarios(), (QList<TRedmineItem>{{7, "Ana Lima"}, {8, "Bruno Souza"}, {9, "Caio Reis"}}));
  // Depth follows the parents: Raiz > Suporte > Filho.
  ASSERT_EQ(t.Projetos().size(), 5);
  EXPECT_EQ(t.Projetos()[3].Desc, "Filho");
  // Ordem matches the project's position in Projetos, and Nivel counts its ancestors: Raiz 0,
  // Suporte 1, Filho 2.
  EXPECT_EQ(t.Projetos()[3].Ordem, 3);
  EXPECT_EQ(t.Projetos()[3].Nivel, 2);
  EXPECT_EQ(t.Projetos()[1].Nivel, 1);
  // The user's projects once each, in the tracker's order, indented three
  // blanks a level; project 500 is not in the list and is left out.
  EXPECT_EQ(t.ProjetosUsuario(),
            (QList<TRedmineItem>{{83, "   Suporte"}, {59, "Desenvolvimento"}, {84, "      Filho"}}));
  EXPECT_EQ(t.Tipos(), (QList<TRedmineItem>{{8, "Backlog"}, {15, "Suporte"}}));
  // The expected lists are in name order, so ids appear out of order ("Em andamento" 2 before
  // "Nova" 1); the comparison therefore fixes the order too.
  EXPECT_EQ(t.Situacoes(), (QList<TRedmineItem>{{2, "Em andamento"}, {1, "Nova"}}));
  EXPECT_EQ(t.Prioridades(), (QList<TRedmineItem>{{3, "Alta"}, {1, "Baixa"}, {2, "Normal"}}));
  // Members of 83: the group and user 999 (not among the users) are left out.
  EXPECT_EQ(t.Membros(), (QList<TRedmineItem>{{7, "Ana Lima"}, {8, "Bruno Souza"}}));

  const TTarefaRedmineRow& r = t.Tarefa();
  // The defaults are the first user and the first of the user's projects. Assignee 0 means nobody
  // is chosen yet, and ValidarTarefa refuses that value.
  EXPECT_EQ(r.IdUsuario, 7);
  EXPECT_EQ(r.IdProjeto, 83);
  EXPECT_EQ(r.IdTipo, 15);
  EXPECT_EQ(r.IdSituacao, 1);
  EXPECT_EQ(r.IdPrioridade, 2);
  EXPECT_EQ(r.IdAtribuido, 0);
  // In ordinary mode the details of project 59 are never requested.
  EXPECT_TRUE(tracker_.PedidosDe("/projects/59.json").empty());
}

TEST_F(RedmineTarefaTest, TheDeveloperModeAsksForTypesAndMembersOfItsProject) {
  TTarefaRedmine t = Carregada(true);
  EXPECT_EQ(t.Tipos(), (QList<TRedmineItem>{{8, "Backlog"}, {3, "Bug"}}));
  EXPECT_EQ(t.Membros(), (QList<TRedmineItem>{{7, "Ana Lima"}, {9, "Caio Reis"}}));
  // Developer mode starts on project 59, whose own types are Backlog and Bug, and picks the first
  // of them.
  EXPECT_EQ(t.Tarefa().IdProjeto, 59);
  EXPECT_EQ(t.Tarefa().IdTipo, 8);

  // Changing the project reloads both its types and its members.
  t.TrocarProjeto(83);
  EXPECT_EQ(t.Tipos(), (QList<TRedmineItem>{{4, "Tarefa"}}));
  EXPECT_EQ(t.Membros(), (QList<TRedmineItem>{{7, "Ana Lima"}, {8, "Bruno Souza"}}));
  // Clears the recorded requests, so the next check sees only what TrocarProjeto(0) sends.
  tracker_.Limpar();
  t.TrocarProjeto(0);
  EXPECT_TRUE(t.Membros().isEmpty());
  // Project 0 only empties the members, and no request is made.
  EXPECT_TRUE(tracker_.Pedidos().empty());
}

TEST_F(RedmineTarefaTest, ALoginLoadsTheListsOnlyWhenTheKeyChanged) {
  // No key means no user is logged in yet.
  api_.SetKey({});
  TTarefaRedmine t(api_, false);
  t.CarregarUsuarios();
  // Blanks count as empty. The user is checked before the password, and an empty string means the
  // login is valid.
  EXPECT_EQ(TTarefaRedmine::ValidarLogin("  ", "x"), "Informe o Usuário.");
  EXPECT_EQ(TTarefaRedmine::ValidarLogin("ana", " "), "Informe a Senha.");
  EXPECT_EQ(TTarefaRedmine::ValidarLogin("ana", "segredo"), "");
  t.Logar("ana", "segredo");
  EXPECT_TRUE(t.TarefaPreparada());
  EXPECT_EQ(t.Tarefa().IdUsuario, 7);
  // One /projects.json request shows that the lists were loaded once, during the first login.
  EXPECT_EQ(tracker_.PedidosDe("/projects.json").size(), 1u);
  t.Logar("ana", "segredo");  // same key: the lists stay
  EXPECT_EQ(tracker_.PedidosDe("/projects.json").size(), 1u);
}

TEST_F(RedmineTarefaTest, ListsThatFailedAfterALoginAreLoadedByTheNext) {
  api_.SetKey({});
  TTarefaRedmine t(api_, false);
  t.CarregarUsuarios();
  // Makes the priorities request fail while the login loads the lists.
  tracker_.falharPrioridades = true;
  // The failure propagates as ERedmine, and the form stays unprepared with no priorities.
  EXPECT_THROW(t.Logar("ana", "segredo"), ERedmine);
  EXPECT_FALSE(t.TarefaPreparada());
  EXPECT_TRUE(t.Prioridades().isEmpty());
  tracker_.falharPrioridades = false;
  t.Logar("ana", "segredo");  // the same key again
  // The key did not change, but the earlier load never finished, so the lists are requested again:
  // two /projects.json requests in all.
  EXPECT_EQ(tracker_.PedidosDe("/projects.json").size(), 2u);
  EXPECT_EQ(t.Prioridades().size(), 3);
  EXPECT_TRUE(t.TarefaPreparada());
}

TEST_F(RedmineTarefaTest, AttachmentNamesAreCleaned) {
  const struct {
    const char* caminho;
    const char* nome;
  } casos[] = {
      {"/tmp/a/Relatório  de   Ação.PDF", "RelatoriodeAcao.PDF"},
      {"/tmp/a/ImgForm.jpg", "ImgForm.jpg"},
      {"/tmp/a/ nota\tfiscal .txt", "notafiscal.txt"},
  };
  // Only the file name is kept, with its accents and whitespace (spaces and tabs) removed and the
  // extension's case left as it is. For example, "Relatório  de   Ação.PDF" becomes
  // "RelatoriodeAcao.PDF".
  for (const auto& c : casos) EXPECT_EQ(TTarefaRedmine::NomeArquivo(c.caminho), c.nome) << c.caminho;
}

TEST_F(RedmineTarefaTest, TheSameFileIsListedOnce) {
  TTarefaRedmine t(api_, false);
  EXPECT_TRUE(t.AdicionarArquivo("/tmp/a/x.png"));
  // Duplicates are judged by the full path, so the same name in another folder is accepted.
  EXPECT_FALSE(t.AdicionarArquivo("/tmp/a/x.png"));
  EXPECT_TRUE(t.AdicionarArquivo("/tmp/b/x.png"));
  ASSERT_EQ(t.Anexos().size(), 2);
  // The image reference uses only the file name of the attachment at that index.
  EXPECT_EQ(t.ReferenciaImagem(1), "![](x.png)");
  // Attachments are removed by index, and the later ones move down: the /tmp/b file becomes index
  // 0.
  t.RemoverArquivo(0);
  ASSERT_EQ(t.Anexos().size(), 1);
  EXPECT_EQ(t.Anexos()[0].CaminhoArquivo, "/tmp/b/x.png");
}

TEST_F(RedmineTarefaTest, TheChecksComeInTheirOrder) {
  TTarefaRedmine t = Carregada(false);
  TTarefaRedmineRow& r = t.Tarefa();
  r.IdAtribuido = 8;
  r.Titulo = "Erro";
  r.Descricao = "Falha ao gerar";
  // With an assignee, a title and a description added to the prepared defaults, every check passes
  // and the empty message comes back.
  EXPECT_EQ(t.ValidarTarefa(), "");
  const struct {
    std::function<void(TTarefaRedmineRow&)> estragar;
    const char* aviso;
  } casos[] = {
      {[](TTarefaRedmineRow& x) { x.IdProjeto = 0; }, "Informe o Projeto da Tarefa"},
      {[](TTarefaRedmineRow& x) { x.IdTipo = 0; }, "Informe o Tipo da Tarefa"},
      {[](TTarefaRedmineRow& x) { x.IdSituacao = 0; }, "Informe a Situação da Tarefa"},
      {[](TTarefaRedmineRow& x) { x.IdPrioridade = 0; }, "Informe a Prioridade da Tarefa"},
      {[](TTarefaRedmineRow& x) { x.IdAtribuido = 0; }, "Informe o Atribuído para da Tarefa"},
      {[](TTarefaRedmineRow& x) { x.Titulo = "   "; }, "Informe o Título da Tarefa"},
      {[](TTarefaRedmineRow& x) { x.Descricao = "\n "; }, "Informe a Descrição da Tarefa"},
  };
  // Each check in turn, with every later field also broken: the first wins.
  for (size_t i = 0; i < std::size(casos); ++i) {
    const TTarefaRedmineRow guardada = r;
    // Breaks field i and every field after it. Because the expected message is still the i-th one,
    // each check must run before all of the later ones. For example, i = 0 breaks all seven fields
    // and still expects the project message.
    for (size_t j = i; j < std::size(casos); ++j) casos[j].estragar(r);
    EXPECT_EQ(t.ValidarTarefa(), casos[i].aviso);
    // Restores the valid row before the next case.
    r = guardada;
  }
  api_.SetKey({});
  r.IdProjeto = 0;
  // A missing API key is reported before the project, even though the project is also missing.
  EXPECT_EQ(t.ValidarTarefa(), "Chave de acesso à API não informada.");
}

TEST_F(RedmineTarefaTest, TitleAndDescriptionOfTheIssue) {
  TTarefaRedmine t(api_, false);
  t.Tarefa().Titulo = "Erro";
  t.Tarefa().Descricao = "Não gera o arquivo";
  // The "Ticket N - " prefix appears only when a ticket number is given.
  EXPECT_EQ(t.TituloEnvio("1234"), "Ticket 1234 - Erro");
  EXPECT_EQ(t.TituloEnvio(""), "Erro");
  // A blank screen path drops the "Caminho da Tela" line, and false drops the screen-image block.
  EXPECT_EQ(t.DescricaoEnvio(" ", "frmPrincipal", false), "Formulário: frmPrincipal\n\nNão gera o arquivo\n");
  EXPECT_EQ(t.DescricaoEnvio("Envio", "frmEnvio", true),
            "Caminho da Tela: Envio\nFormulário: frmEnvio\n\nNão gera o arquivo\n\nImagem da Tela:\n![](ImgForm.jpg)");
}

TEST_F(RedmineTarefaTest, SendingUploadsEachFileOnceAndNamesItByItsOwnName) {
  TTarefaRedmine t = Carregada(false);
  t.Tarefa().IdAtribuido = 8;
  t.Tarefa().Titulo = "Erro";
  t.Tarefa().Descricao = "Descrição";
  // This file plays the screen image. Enviar receives it as its fourth argument and adds it after
  // the attached note.
  const QString imagem = Arquivo("ImgForm.jpg", "\xff\xd8jpeg");
  const QString nota = Arquivo("nota fiscal.txt", "texto");
  t.AdicionarArquivo(nota);

  tracker_.recusarTarefa = true;
  // The issue is refused after the uploads, so each attachment keeps its token. The fake tracker
  // builds tokens from the upload order and the cleaned file name.
  const TRedmineResultado recusada = t.Enviar("", "Envio", "frmEnvio", imagem);
  EXPECT_FALSE(recusada.Criada());
  ASSERT_EQ(t.Anexos().size(), 2);
  EXPECT_EQ(t.Anexos()[0].Token, "1.tok-notafiscal.txt");
  EXPECT_EQ(t.Anexos()[1].Token, "2.tok-ImgForm.jpg");

  // The second attempt sends no file again.
  tracker_.recusarTarefa = false;
  // Tokens already held are reused, so the /uploads.json count stays at 2 across both sends.
  const TRedmineResultado criada = t.Enviar("77", "Envio", "frmEnvio", imagem);
  EXPECT_TRUE(criada.Criada());
  EXPECT_EQ(tracker_.PedidosDe("/uploads.json").size(), 2u);
  const QJsonObject issue = UltimaTarefa();
  EXPECT_EQ(issue.value("subject").toString(), "Ticket 77 - Erro");
  // The assignee set on the row reaches the issue as assigned_to_id.
  EXPECT_EQ(issue.value("assigned_to_id").toInt(), 8);
  const QJsonArray uploads = issue.value("uploads").toArray();
  ASSERT_EQ(uploads.size(), 2);
  // Each upload entry carries the token, the cleaned file name and a content type.
  EXPECT_EQ(uploads[0].toObject(), (QJsonObject{{"token", "1.tok-notafiscal.txt"},
                                                {"filename", "notafiscal.txt"},
                                                {"content_type", "text/plain"}}));
  EXPECT_EQ(uploads[1].toObject(), (QJsonObject{{"token", "2.tok-ImgForm.jpg"},
                                                {"filename", "ImgForm.jpg"},
                                                {"content_type", "image/jpeg"}}));
}

TEST_F(RedmineTarefaTest, AMissingUploadTokenStopsBeforeTheIssue) {
  TTarefaRedmine t = Carregada(false);
  t.AdicionarArquivo(Arquivo("a.png"));
  // The upload answer comes back without a token.
  tracker_.uploadSemToken = true;
  // An empty image path means no screen image. The send throws before any issue request, and the
  // attachment keeps an empty token.
  EXPECT_THROW(t.Enviar("", "", "frmPrincipal", {}), ERedmine);
  EXPECT_TRUE(tracker_.PedidosDe("/issues.json").empty());
  EXPECT_TRUE(t.Anexos()[0].Token.isEmpty());
}

}  // namespace
