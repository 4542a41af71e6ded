// The ticket form offscreen against the fake tracker: the screen image, the
// key of Parametros.ini or the login popup, the fields of each mode, the
// attachments, sending and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "FakeTracker.h"
#include "controls/PanelForm.h"
#include "data/Mensagens.h"
#include "support/FRedmineInterno.h"

namespace {

using supporttest::FakeTracker;
using supporttest::kUserKey;

void EnsureApp() {
  // One QApplication per process, shared by all tests. The offscreen platform is used only when
  // none was set.
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static, because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char nome[] = "test_support";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);  // lives to the end of the process, never destroyed at exit
}

// Runs `acao` once `janela` shows (a modal popup opened by the form), from
// inside the popup's own event loop.
void QuandoAbrir(QWidget* janela, std::function<void()> acao) {
  // The timer is parented to the popup, so it goes away with it. It polls every 5 ms because the
  // form opens the popup with its own modal loop, and the timer fires inside that loop.
  auto* timer = new QTimer(janela);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, janela, [timer, janela, acao] {
    if (!janela->isVisible()) return;
    // Stopping first makes the action run only once, even if it spins the event loop itself.
    timer->stop();
    timer->deleteLater();
    acao();
  });
  timer->start();
}

// The application exists before the fixture's widgets are made.
class ComAplicacao : public ::testing::Test {
 protected:
  // The base constructor runs before the derived class's members exist, so the QApplication is
  // ready before any QWidget member is built.
  ComAplicacao() { EnsureApp(); }
};

class RedmineFormTest : public ComAplicacao {
 protected:
  RedmineFormTest() {
    // Both variables point into the temporary folder, so the cache and Parametros.ini of each test
    // are its own. They are set before any form is made.
    qputenv("XDG_CACHE_HOME", pasta_.filePath("cache").toUtf8());
    qputenv("COBRANCA_CONFIG", pasta_.filePath("Parametros.ini").toUtf8());
    principal_.setObjectName("frmPrincipal");
    principal_.resize(420, 260);
    QPalette cores = principal_.palette();
    // A known colour and size that the capture test checks in the saved image.
    cores.setColor(QPalette::Window, QColor(0x20, 0x40, 0x80));
    principal_.setPalette(cores);
    principal_.setAutoFillBackground(true);
    new QLabel("Tela de envio", &principal_);
  }

  void Parametros(const QByteArray& texto) {
    QFile f(pasta_.filePath("Parametros.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
  }
  QString Arquivo(const QString& nome, const QByteArray& bytes) {
    const QString caminho = pasta_.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return caminho;
  }

  std::unique_ptr<TfrmRedmineInterno> Abrir(bool desenvolvimento = false) {
    // `principal_` is the window the form captures on construction. The flag chooses developer
    // mode.
    auto form = std::make_unique<TfrmRedmineInterno>(tracker_.Config(), &principal_, desenvolvimento);
    // The ampersand is the menu mnemonic. The field is expected to show "Envio" without it.
    form->SetCaminhoTela("&Envio");
    form->SetNomeFormulario("frmEnvio");
    return form;
  }
  // Shows the form and lets its first showing run: the screen's path, the
  // first thing it fills in, is there once it has.
  void Mostrar(TfrmRedmineInterno& form) {
    form.show();
    auto* caminho = form.findChild<QLineEdit*>("edCaminhoTela");
    ASSERT_NE(caminho, nullptr);
    // Waits up to ten seconds for the first showing, including any login popup it opens.
    EXPECT_TRUE(QTest::qWaitFor([caminho] { return caminho->text() == "Envio"; }, 10000));
  }

  template <class T>
  static T* Filho(QWidget& form, const char* nome) {
    T* w = form.findChild<T*>(nome);
    // A missing widget fails the test but still returns null.
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
  static void Escolher(QComboBox* combo, const QString& texto) {
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
  }
  QStringList Textos(TTipoMensagem tipo) const {
    QStringList r;
    // Keeps the messages of one type, in the order they were shown.
    for (const auto& m : mensagens_.Mostradas())
      if (m.Tipo == tipo) r << m.Texto;
    return r;
  }

  // `pasta_` comes first, so its paths exist when the constructor body uses them. `instaladas_` is
  // built from `mensagens_` and declared after it, so it is destroyed first.
  QTemporaryDir pasta_;
  FakeTracker tracker_;
  QWidget principal_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_{mensagens_};
};

TEST_F(RedmineFormTest, TheFormCapturesTheProgramsWindow) {
  // The form is never shown here: the capture happens on construction.
  auto form = Abrir();
  EXPECT_EQ(form->windowTitle(), "Enviar Tarefa Redmine");
  EXPECT_TRUE(form->isModal());
  const QString imagem = TfrmRedmineInterno::PastaImagem() + "/ImgForm.jpg";
  EXPECT_EQ(form->CaminhoImagem(), imagem);
  // The image is under the cache folder set by XDG_CACHE_HOME.
  EXPECT_TRUE(imagem.startsWith(pasta_.filePath("cache/cobranca/IMG_TELA")));
  QImageReader leitor(imagem);
  EXPECT_EQ(leitor.format(), "jpeg");
  const QImage lida = leitor.read();
  EXPECT_EQ(lida.size(), QSize(420, 260));
  // The window's own colour, not the desktop's.
  EXPECT_NEAR(qBlue(lida.pixel(400, 250)), 0x80, 8);
  EXPECT_NEAR(qGreen(lida.pixel(400, 250)), 0x40, 8);
  // Until the user is known nothing can be sent.
  EXPECT_TRUE(Filho<QCheckBox>(*form, "ckImagemTela")->isChecked());
  // Without Mostrar no user is known, so every action button stays off.
  for (const char* nome : {"btEnviar", "btAdicionarArquivo", "btRemoverArquivo", "btImagemDescricao"})
    EXPECT_FALSE(Filho<QPushButton>(*form, nome)->isEnabled()) << nome;
}

TEST_F(RedmineFormTest, WithTheStoredKeyATicketGoesWithTheScreenImageAndAnAttachment) {
  Parametros(QByteArray("[REDMINE]\nKEY=") + kUserKey + "\n");
  auto form = Abrir();
  Mostrar(*form);
  // gtest evaluates the streamed message only on failure, so indexing [0] runs only when the list
  // is not empty.
  ASSERT_TRUE(mensagens_.Mostradas().empty()) << mensagens_.Mostradas()[0].Texto.toStdString();
  // The key from Parametros.ini skips the login popup.
  EXPECT_FALSE(form->pfLogin()->Form()->isVisible());

  auto* projeto = Filho<QComboBox>(*form, "cbProjeto");
  auto* tipo = Filho<QComboBox>(*form, "cbTipo");
  auto* situacao = Filho<QComboBox>(*form, "cbSituacao");
  EXPECT_EQ(Filho<QComboBox>(*form, "cbUsuario")->currentText(), "Ana Lima");
  EXPECT_FALSE(Filho<QComboBox>(*form, "cbUsuario")->isEnabled());
  // Suporte, a child of Raiz, is listed with leading blanks, while the top-level Desenvolvimento
  // in developer mode has none.
  EXPECT_EQ(projeto->currentText(), "   Suporte");
  EXPECT_EQ(tipo->currentText(), "Suporte");
  EXPECT_EQ(situacao->currentText(), "Nova");
  EXPECT_EQ(Filho<QComboBox>(*form, "cbPrioridade")->currentText(), "Normal");
  EXPECT_EQ(Filho<QLineEdit>(*form, "edCaminhoTela")->text(), "Envio");
  for (QWidget* travado : std::initializer_list<QWidget*>{projeto, tipo, situacao, Filho<QLineEdit>(*form, "edTicket")})
    EXPECT_FALSE(travado->isEnabled()) << travado->objectName().toStdString();
  auto* atribuido = Filho<QComboBox>(*form, "cbAtribuido");
  EXPECT_EQ(atribuido->count(), 2);
  // Focus goes to the only field left for the user to choose.
  EXPECT_EQ(form->focusWidget(), atribuido);

  // Nothing goes without an assignee.
  Filho<QPushButton>(*form, "btEnviar")->click();
  // The alert comes before any request, so no issue reaches the tracker.
  EXPECT_EQ(Textos(TTipoMensagem::Alerta), QStringList{"Informe o Atribuído para da Tarefa"});
  EXPECT_TRUE(tracker_.PedidosDe("/issues.json").empty());

  Escolher(atribuido, "Bruno Souza");
  Filho<QLineEdit>(*form, "edTitulo")->setText("Boleto sem linha digitável");
  Filho<QPlainTextEdit>(*form, "mmDescricao")->setPlainText("Ao gerar o PDF falta a linha.");
  const QString nota = Arquivo("nota fiscal.txt", "conteúdo da nota");
  // Replaces the file dialog with a function returning a fixed path.
  form->SetEscolherArquivo([nota] { return nota; });
  Filho<QPushButton>(*form, "btAdicionarArquivo")->click();
  // Adding the same file twice leaves one row.
  Filho<QPushButton>(*form, "btAdicionarArquivo")->click();  // the same file again
  auto* grade = Filho<QTableWidget>(*form, "grdAnexo");
  ASSERT_EQ(grade->rowCount(), 1);
  EXPECT_EQ(grade->horizontalHeaderItem(0)->text(), "Arquivo");
  EXPECT_EQ(grade->horizontalHeaderItem(1)->text(), "Nome Arquivo");
  // The shown name drops the blank, and that name is also the upload's filename.
  EXPECT_EQ(grade->item(0, 1)->text(), "notafiscal.txt");
  form->grab().save(QStringLiteral(COBRANCA_TEST_OUTPUT "/redmine-form.png"));

  // Cleared so the checks below see only the messages from sending.
  mensagens_.Limpar();
  Filho<QPushButton>(*form, "btEnviar")->click();
  EXPECT_EQ(Textos(TTipoMensagem::Informacao), QStringList{"Tarefa criada com Sucesso."});
  EXPECT_TRUE(Textos(TTipoMensagem::Erro).isEmpty()) << Textos(TTipoMensagem::Erro).join('\n').toStdString();
  // With the box checked, the screen image joins the attachments at sending, after the user's
  // file. It is uploaded second.
  EXPECT_EQ(grade->rowCount(), 2);  // the screen image joined the attachments

  const auto uploads = tracker_.PedidosDe("/uploads.json");
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].Param("filename"), "notafiscal.txt");
  EXPECT_EQ(uploads[1].Param("filename"), "ImgForm.jpg");
  QFile imagem(form->CaminhoImagem());
  ASSERT_TRUE(imagem.open(QIODevice::ReadOnly));
  EXPECT_EQ(uploads[1].body, imagem.readAll().toStdString());
  const auto issues = tracker_.PedidosDe("/issues.json");
  ASSERT_EQ(issues.size(), 1u);
  const QJsonObject issue =
      QJsonDocument::fromJson(QByteArray::fromStdString(issues[0].body)).object().value("issue").toObject();
  EXPECT_EQ(issue.value("project_id").toInt(), 83);
  EXPECT_EQ(issue.value("tracker_id").toInt(), 15);
  EXPECT_EQ(issue.value("status_id").toInt(), 1);
  EXPECT_EQ(issue.value("priority_id").toInt(), 2);
  EXPECT_EQ(issue.value("assigned_to_id").toInt(), 8);
  EXPECT_EQ(issue.value("subject").toString(), "Boleto sem linha digitável");
  // Screen path and form name first, then a blank line, the user's text, another blank line, and a
  // Markdown reference to the image.
  EXPECT_EQ(issue.value("description").toString(),
            "Caminho da Tela: Envio\nFormulário: frmEnvio\n\nAo gerar o PDF falta a linha.\n\n"
            "Imagem da Tela:\n![](ImgForm.jpg)");
  EXPECT_EQ(issue.value("uploads").toArray().size(), 2);

  // Sent once: the task cannot go again, and the form closes.
  for (const char* nome : {"btEnviar", "btAdicionarArquivo", "btRemoverArquivo", "btImagemDescricao"})
    EXPECT_FALSE(Filho<QPushButton>(*form, nome)->isEnabled()) << nome;
  EXPECT_FALSE(Filho<QCheckBox>(*form, "ckImagemTela")->isEnabled());
  Filho<QPushButton>(*form, "btFechar")->click();
  EXPECT_FALSE(form->isVisible());
  // Closing gives Rejected even after a successful send.
  EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(RedmineFormTest, ARefusedTicketIsAnErrorAndCanBeSentAgain) {
  Parametros(QByteArray("[REDMINE]\nKEY=") + kUserKey + "\n");
  auto form = Abrir();
  Mostrar(*form);
  Escolher(Filho<QComboBox>(*form, "cbAtribuido"), "Ana Lima");
  Filho<QLineEdit>(*form, "edTitulo")->setText("Erro");
  Filho<QPlainTextEdit>(*form, "mmDescricao")->setPlainText("Falha");
  // With the image unchecked, a refusal leaves no upload behind.
  Filho<QCheckBox>(*form, "ckImagemTela")->setChecked(false);
  tracker_.recusarTarefa = true;
  Filho<QPushButton>(*form, "btEnviar")->click();
  ASSERT_EQ(Textos(TTipoMensagem::Erro).size(), 1);
  // The message starts with a fixed prefix, followed by the tracker's errors.
  EXPECT_TRUE(Textos(TTipoMensagem::Erro)[0].startsWith("Erro ao criar o Redmine.\n\n"));
  EXPECT_TRUE(Textos(TTipoMensagem::Erro)[0].contains("Assunto não pode ficar vazio"));
  EXPECT_TRUE(Textos(TTipoMensagem::Informacao).isEmpty());
  // After a refusal the send button stays on, so the same task can go again.
  EXPECT_TRUE(Filho<QPushButton>(*form, "btEnviar")->isEnabled());
  EXPECT_TRUE(tracker_.PedidosDe("/uploads.json").empty());  // the image stayed out

  tracker_.recusarTarefa = false;
  Filho<QPushButton>(*form, "btEnviar")->click();
  EXPECT_EQ(Textos(TTipoMensagem::Informacao), QStringList{"Tarefa criada com Sucesso."});
}

TEST_F(RedmineFormTest, WithoutAKeyTheLoginPopupAsksForTheUser) {
  auto form = Abrir();
  TVTPanelWindow* popup = form->pfLogin()->Form();
  auto* usuario = Filho<QLineEdit>(*form, "edLoginUsuario");
  auto* senha = Filho<QLineEdit>(*form, "edLoginSenha");
  bool visto = false;
  // Set before Mostrar, because the popup opens during the first showing and blocks inside its own
  // loop.
  QuandoAbrir(popup, [&] {
    visto = true;
    EXPECT_EQ(popup->windowTitle(), "Login Redmine");
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    // The users were listed before the popup opened.
    EXPECT_EQ(Filho<QComboBox>(*form, "cbUsuario")->count(), 3);
    // An empty user gives the first alert. A user without a password gives the second. A wrong
    // password gives an error and the popup stays open.
    Filho<QPushButton>(*form, "btLogar")->click();
    usuario->setText("ana");
    Filho<QPushButton>(*form, "btLogar")->click();
    senha->setText("errada");
    Filho<QPushButton>(*form, "btLogar")->click();
    EXPECT_TRUE(popup->isVisible());
    senha->setText("segredo");
    // Return in the password field logs in, just like the button.
    QTest::keyClick(senha, Qt::Key_Return);
  });
  Mostrar(*form);
  ASSERT_TRUE(visto);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Textos(TTipoMensagem::Alerta), (QStringList{"Informe o Usuário.", "Informe a Senha."}));
  EXPECT_EQ(Textos(TTipoMensagem::Erro), QStringList{"Usuário e/ou Senha Inválidos."});
  // The key is the one the login reply carried.
  EXPECT_EQ(form->RedmineApi().Key(), kUserKey);
  EXPECT_EQ(Filho<QComboBox>(*form, "cbUsuario")->currentText(), "Ana Lima");
  EXPECT_TRUE(Filho<QPushButton>(*form, "btEnviar")->isEnabled());

  // "Alterar Usuário" opens it again, empty; closing it changes nothing.
  QuandoAbrir(popup, [&] {
    EXPECT_EQ(usuario->text(), "");
    EXPECT_EQ(senha->text(), "");
    Filho<QPushButton>(*form, "btFecharLogin")->click();
  });
  // The popup opens again with empty fields. Closing it keeps the former user and leaves sending
  // possible.
  Filho<QPushButton>(*form, "btAlterarUsuario")->click();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(Filho<QPushButton>(*form, "btEnviar")->isEnabled());
}

TEST_F(RedmineFormTest, ClosingTheLoginLeavesNothingToSend) {
  auto form = Abrir();
  // Closing the login leaves the form open with the users listed. Projects are never requested,
  // and nothing can be sent.
  QuandoAbrir(form->pfLogin()->Form(), [&] { Filho<QPushButton>(*form, "btFecharLogin")->click(); });
  Mostrar(*form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Filho<QComboBox>(*form, "cbUsuario")->count(), 3);
  EXPECT_FALSE(Filho<QPushButton>(*form, "btEnviar")->isEnabled());
  EXPECT_TRUE(tracker_.PedidosDe("/projects.json").empty());
}

TEST_F(RedmineFormTest, TheDeveloperModeFreesProjectTypeStatusAndTicket) {
  Parametros(QByteArray("[REDMINE]\nKEY=") + kUserKey + "\n");
  auto form = Abrir(true);
  Mostrar(*form);
  auto* projeto = Filho<QComboBox>(*form, "cbProjeto");
  auto* tipo = Filho<QComboBox>(*form, "cbTipo");
  auto* ticket = Filho<QLineEdit>(*form, "edTicket");
  EXPECT_TRUE(projeto->isEnabled());
  EXPECT_TRUE(tipo->isEnabled());
  EXPECT_TRUE(ticket->isEnabled());
  // The defaults differ from the support mode: project Desenvolvimento and its first tracker,
  // Backlog.
  EXPECT_EQ(projeto->currentText(), "Desenvolvimento");
  EXPECT_EQ(tipo->currentText(), "Backlog");

  QTest::keyClicks(ticket, "12a3-4");
  // The ticket field keeps only digits.
  EXPECT_EQ(ticket->text(), "1234");

  // Choosing another project reloads the types and updates the rules' project id.
  Escolher(projeto, "   Suporte");
  EXPECT_EQ(form->Regras().Tarefa().IdProjeto, 83);
  EXPECT_EQ(tipo->count(), 1);
  EXPECT_EQ(tipo->itemText(0), "Tarefa");
  Escolher(tipo, "Tarefa");
  Escolher(Filho<QComboBox>(*form, "cbAtribuido"), "Bruno Souza");
  Filho<QLineEdit>(*form, "edTitulo")->setText("Erro");
  Filho<QPlainTextEdit>(*form, "mmDescricao")->setPlainText("Falha");
  Filho<QCheckBox>(*form, "ckImagemTela")->setChecked(false);
  Filho<QPushButton>(*form, "btEnviar")->click();
  const auto issues = tracker_.PedidosDe("/issues.json");
  ASSERT_EQ(issues.size(), 1u);
  const QJsonObject issue =
      QJsonDocument::fromJson(QByteArray::fromStdString(issues[0].body)).object().value("issue").toObject();
  EXPECT_EQ(issue.value("project_id").toInt(), 83);
  EXPECT_EQ(issue.value("tracker_id").toInt(), 4);
  // The ticket number is put in front of the title.
  EXPECT_EQ(issue.value("subject").toString(), "Ticket 1234 - Erro");
}

TEST_F(RedmineFormTest, AttachmentsAreRemovedOnConfirmationAndReferencedInTheDescription) {
  Parametros(QByteArray("[REDMINE]\nKEY=") + kUserKey + "\n");
  auto form = Abrir();
  Mostrar(*form);
  auto* descricao = Filho<QPlainTextEdit>(*form, "mmDescricao");
  descricao->setPlainText("Veja:");
  Filho<QPushButton>(*form, "btImagemDescricao")->click();
  // With no attachment, asking to reference one only raises an alert.
  EXPECT_EQ(Textos(TTipoMensagem::Alerta), QStringList{"Não existe arquivos em Anexo."});

  QStringList arquivos = {Arquivo("um.png", "1"), Arquivo("dois.png", "2")};
  // Each click takes the next path. `arquivos` is captured by reference and lives until the test
  // ends.
  form->SetEscolherArquivo([&arquivos] { return arquivos.takeFirst(); });
  Filho<QPushButton>(*form, "btAdicionarArquivo")->click();
  Filho<QPushButton>(*form, "btAdicionarArquivo")->click();
  QuandoAbrir(form->pfImagem()->Form(), [&] {
    auto* lista = Filho<QListWidget>(*form, "lstImagens");
    EXPECT_EQ(lista->count(), 2);
    // The picker lists every attachment and starts on the first.
    EXPECT_EQ(lista->currentRow(), 0);
    lista->setCurrentRow(1);
    Filho<QPushButton>(*form, "btSelecionarImagem")->click();
  });
  Filho<QPushButton>(*form, "btImagemDescricao")->click();
  EXPECT_FALSE(form->pfImagem()->Form()->isVisible());
  // The reference to the chosen image goes on a new line after the existing text.
  EXPECT_EQ(descricao->toPlainText(), "Veja:\n![](dois.png)");

  auto* grade = Filho<QTableWidget>(*form, "grdAnexo");
  grade->setCurrentCell(0, 0);
  mensagens_.Limpar();
  // A "no" to the confirmation keeps the row. The "yes" afterwards removes the selected first row,
  // um.png.
  mensagens_.ResponderNao();
  Filho<QPushButton>(*form, "btRemoverArquivo")->click();
  EXPECT_EQ(grade->rowCount(), 2);
  mensagens_.ResponderSim();
  Filho<QPushButton>(*form, "btRemoverArquivo")->click();
  ASSERT_EQ(grade->rowCount(), 1);
  EXPECT_EQ(grade->item(0, 1)->text(), "dois.png");
  // Only the two confirmations were shown, with no other message.
  ASSERT_EQ(mensagens_.Mostradas().size(), 2u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, "Confirma a Exclusão do Arquivo selecionado?");
}

}  // namespace
