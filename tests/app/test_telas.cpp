// The screens as a clerk meets them through the main window: the magnifier
// of every search field of the remittance and boleto screens opens its
// search and the chosen code lands in the field; the occurrence catalogue's
// refresh tells its outcome, with the reason of a failure, on both screens
// that offer it; Qt's own texts (file dialogs, buttons) come in Portuguese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <functional>

#include "accounts/uPadraoExportacao.h"
#include "accounts/uPesquisaContas.h"
#include "controls/FFastRepSaveAs.h"
#include "controls/FOrdemRel.h"
#include "controls/FPesquisaTabela.h"
#include "controls/FSelecRel.h"
#include "controls/PanelForm.h"
#include "controls/PesquisaConsultas.h"
#include "controls/uPesquisaCEP.h"
#include "controls/uPesquisaDialogos.h"
#include "issuing/uBoletoConfiguracoes.h"
#include "issuing/uBoletos.h"
#include "issuing/uBoletosEmail.h"
#include "remittance/uDialogosRemessa.h"
#include "remittance/uReutilizacaoRemessa.h"
#include "app/MensagensDialogo.h"
#include "app/OrbelConnectionDownload.h"
#include "app/MensagensQt.h"
#include "app/Traducoes.h"
#include "app/uPrincipal.h"
#include "controls/VTComboEditPesq.h"
#include "controls/VTDBGrid.h"
#include "controls/uPesquisaPadrao.h"
#include "data/VTClientDataset.h"
#include "report/FileDialogs.h"
#include "report/ReportEditor.h"
#include "report/ReportPreview.h"
#include "returns/uMotivosOcorrencia.h"
#include "returns/uRetorno.h"
#include "services/FProgressoServicos.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Takes the translations and the default locale out again: the other tests
// of this process keep Qt's own texts.
void RemoverTraducoes() {
  QLocale::setDefault(QLocale::system());
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

class TelasTest : public ::testing::Test {
 protected:
  TelasTest() : janela_(std::make_unique<TfrmPrincipal>(amb_.Dm())) {
    // Client groups the group filters can be searched for (table 31 holds
    // one row in the fixture).
    testprinc::Executar(amb_.Instalacao().Erp().Path(), "INSERT INTO TABELA VALUES ('31', '007', 'Atacado')");
  }

  QWidget* Abrir(const char* botao) {
    janela_->SetMaster(true);
    janela_->Botao(QString::fromLatin1(botao))->click();
    const int aba = janela_->tabs()->currentIndex();
    return aba < 0 || aba >= janela_->Forms().size() ? nullptr : janela_->Forms().at(aba);
  }

  apptest::TAmbiente amb_;
  std::unique_ptr<TfrmPrincipal> janela_;
};

// In the search dialog `form`: runs the search when the dialog does not list
// at once, makes the row of `codigo` current and presses OK.
void EscolherNaPesquisa(QDialog* form, const QString& grade, const QString& chave, const QVariant& codigo) {
  auto* grid = form->findChild<TVTDBGrid*>(grade);
  ASSERT_NE(grid, nullptr) << grade.toStdString();
  if (auto* base = qobject_cast<TfrmPesquisaBase*>(form)) base->btnSearch()->click();
  ASSERT_TRUE(grid->DataSet() && grid->DataSet()->Locate(chave, {codigo})) << codigo.toString().toStdString();
  const auto ok = form->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^(btnOK|btOk)$")));
  ASSERT_EQ(ok.size(), 1);
  ok.first()->click();
}

TEST_F(TelasTest, EverySearchFieldOpensItsSearchAndTakesTheChosenCode) {
  struct Caso {
    const char* tela;  // the main window's button
    const char* campo;
    const char* titulo;  // of the search dialog
    const char* grade;
    const char* chave;
    QVariant codigo;
    const char* texto;  // the field afterwards
  };
  const Caso casos[] = {
      {"btEnvio", "edpCliente", "Pesquisar clientes", "gridResults", "COD_CL", 3, "3"},
      {"btEnvio", "edpRepres", "Pesquisar representante", "gridResults", "COD_RE", 2, "2"},
      {"btEnvio", "edpSituacao", "Pesquisa", "dbgPesq", "COD_TA", "05", "05"},
      {"btEnvio", "edpGrEcon", "Pesquisa", "dbgPesq", "COD_TA", "007", "007"},
      {"btBoletos", "edpCliente", "Pesquisar clientes", "gridResults", "COD_CL", 4, "4"},
      {"btBoletos", "edpRepres", "Pesquisar representante", "gridResults", "COD_RE", 1, "1"},
      {"btBoletos", "edpGrEcon", "Pesquisa", "dbgPesq", "COD_TA", "001", "001"},
  };
  QHash<QString, QStringList> cobertos;
  for (const Caso& c : casos) {
    QWidget* tela = Abrir(c.tela);
    ASSERT_NE(tela, nullptr) << c.tela;
    auto* edit = tela->findChild<TVTComboEditPesq*>(QString::fromLatin1(c.campo));
    ASSERT_NE(edit, nullptr) << c.tela << " " << c.campo;
    cobertos[QString::fromLatin1(c.tela)] << QString::fromLatin1(c.campo);
    edit->clear();
    QString titulo;
    QObject::connect(
        edit, &TVTComboEditPesq::pesquisaAberta, edit,
        [&](QDialog* form) {
          QTimer::singleShot(0, form, [&, form] {
            titulo = form->windowTitle();
            EscolherNaPesquisa(form, QString::fromLatin1(c.grade), QString::fromLatin1(c.chave), c.codigo);
            if (form->isVisible()) form->reject();  // a failed step must not leave the test waiting
          });
        },
        Qt::SingleShotConnection);
    // The magnifier, as the user clicks it.
    auto* lupa = edit->findChild<QAction*>(QStringLiteral("botaoPesquisa"));
    ASSERT_NE(lupa, nullptr);
    lupa->trigger();
    EXPECT_EQ(titulo, QString::fromUtf8(c.titulo)) << c.tela << " " << c.campo;
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.texto)) << c.tela << " " << c.campo;
  }
  EXPECT_TRUE(amb_.Mensagens().Mostradas().empty()) << amb_.Mensagens().Mostradas()[0].Texto.toStdString();
  // No search field of these screens is left out of the cases above.
  for (auto it = cobertos.cbegin(); it != cobertos.cend(); ++it) {
    QWidget* tela = Abrir(it.key().toLatin1().constData());
    for (const TVTComboEditPesq* e : tela->findChildren<TVTComboEditPesq*>())
      EXPECT_TRUE(it.value().contains(e->objectName()))
          << it.key().toStdString() << " " << e->objectName().toStdString();
  }
}

TEST_F(TelasTest, TheSearchesBelongToTheMainWindowWhileItLives) {
  EXPECT_EQ(ConfigPesquisaPrograma(), &janela_->vtConfigPesquisa());
  for (TVTTabelaPesquisa tipo :
       {TVTTabelaPesquisa::tpCliente, TVTTabelaPesquisa::tpRepresPrepGerente, TVTTabelaPesquisa::tpTabelas})
    EXPECT_NE(janela_->vtConfigPesquisa().RetornaFormaPesquisa(tipo), nullptr) << static_cast<int>(tipo);
  janela_.reset();
  EXPECT_EQ(ConfigPesquisaPrograma(), nullptr);
}

TEST_F(TelasTest, TheCatalogueRefreshTellsItsOutcomeAndTheReasonOfAFailure) {
  struct Caso {
    const char* nome;
    bool sucesso;
    const char* motivo;
    TTipoMensagem tipo;
    const char* texto;
  };
  const Caso casos[] = {
      {"success", true, "", TTipoMensagem::Informacao, "Ocorrências importadas com sucesso."},
      {"services unreachable", false, "Não foi possível conectar ao servidor 127.0.0.1:1.",
       TTipoMensagem::Erro,
       "Falha ao importar as ocorrências.\n\nMotivo: Não foi possível conectar ao servidor 127.0.0.1:1."},
      {"no reason known", false, "", TTipoMensagem::Erro,
       "Falha ao importar as ocorrências.\n\nMotivo: Os serviços do fabricante não estão disponíveis."},
  };
  // Both screens that offer the refresh, through their buttons.
  const std::pair<const char*, std::function<void(QWidget*)>> telas[] = {
      {"btContasCobranca", [](QWidget* t) { static_cast<TfrmContasCobranca*>(t)->btOcorrencias->click(); }},
      {"btRetorno", [](QWidget* t) { static_cast<TfrmRetorno*>(t)->btnOcorrencias()->click(); }},
  };
  for (const Caso& c : casos) {
    for (const auto& [botao, clicar] : telas) {
      int cargas = 0;
      TServicosTelas servicos;
      servicos.ImportarOcorrencias = [&] { return c.sucesso; };
      servicos.CarregarOcorrencias = [&] { ++cargas; };
      servicos.MotivoFalhaOcorrencias = [&] { return QString::fromUtf8(c.motivo); };
      janela_ = std::make_unique<TfrmPrincipal>(amb_.Dm());
      janela_->SetServicosTelas(std::move(servicos));
      QWidget* tela = Abrir(botao);
      ASSERT_NE(tela, nullptr) << botao;
      amb_.Mensagens().Limpar();
      clicar(tela);
      ASSERT_EQ(amb_.Mensagens().Mostradas().size(), 1u) << c.nome << " " << botao;
      const auto& m = amb_.Mensagens().Mostradas()[0];
      EXPECT_EQ(m.Titulo, QStringLiteral("Importar ocorrências"));
      EXPECT_EQ(m.Tipo, c.tipo) << c.nome << " " << botao;
      EXPECT_EQ(m.Texto, QString::fromUtf8(c.texto)) << c.nome << " " << botao;
      EXPECT_EQ(cargas, c.sucesso ? 1 : 0) << c.nome << " " << botao;
    }
  }
}

// Warnings go to the data folder's message file, not to the terminal: a
// start and an exit print nothing there.
TEST(MensagensQt, VaoParaOArquivo) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("sub/mensagens.log"));
  InstalarDestinoMensagensQt(arquivo);
  qWarning("Gateway de acesso: %s", "sem resposta");
  QLoggingCategory fontes("qt.qpa.fonts");
  qCWarning(fontes) << "fonte ausente";
  qInstallMessageHandler(nullptr);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 2);
  EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(" aviso: Gateway de acesso: sem resposta"))) << linhas[0].toStdString();
  EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" aviso [qt.qpa.fonts]: fonte ausente"))) << linhas[1].toStdString();
}

TEST_F(TelasTest, QtTextsComeInPortuguese) {
  ASSERT_TRUE(InstalarTraducoesQt(*QCoreApplication::instance()))
      << "Qt's pt_BR translations (qt6-translations-l10n) are missing";
  QDialogButtonBox botoes(QDialogButtonBox::Open | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
            QStringLiteral("Cancelar"));
  EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Salvar"));
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
  // Dates and numbers Qt writes itself, in Brazil's form.
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 15), QLocale::ShortFormat), QStringLiteral("15/12/2026"));
  EXPECT_EQ(QLocale().toString(1234.56, 'f', 2), QStringLiteral("1.234,56"));
  RemoverTraducoes();
}

// Qt's file dialog in Brazil's forms: a file's size with a decimal comma and
// a folder's type in Portuguese (the program's own text where Debian's
// translation of Qt has none). A picture goes to the build folder.
TEST_F(TelasTest, FileDialogShowsSizesAndTypesInBrazilsForms) {
  ASSERT_TRUE(InstalarTraducoesQt(*QCoreApplication::instance()));
  QTemporaryDir pasta;
  ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Remessas")));
  {
    QFile f(pasta.filePath(QStringLiteral("boleto.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1935, 'x'));  // 1,89 KiB
  }
  std::unique_ptr<QFileDialog> dialogo(
      CriarDialogoArquivo(nullptr, {TTipoDialogoArquivo::Abrir, QStringLiteral("Abrir"), pasta.path(), {}}));
  dialogo->setViewMode(QFileDialog::Detail);
  dialogo->resize(760, 420);
  dialogo->show();
  auto* lista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(lista, nullptr);
  QMap<QString, QStringList> linhas;  // name: size, type
  // Qt reads the folder in a thread of its own.
  const bool lida = QTest::qWaitFor([&] {
    linhas.clear();
    const QAbstractItemModel* m = lista->model();
    const QModelIndex raiz = lista->rootIndex();
    for (int r = 0; r < m->rowCount(raiz); ++r)
      linhas[m->index(r, 0, raiz).data().toString()] = {m->index(r, 1, raiz).data().toString(),
                                                        m->index(r, 2, raiz).data().toString()};
    return linhas.size() == 2 && !linhas.value(QStringLiteral("boleto.pdf")).value(0).isEmpty() &&
           !linhas.value(QStringLiteral("Remessas")).value(1).isEmpty();
  });
  EXPECT_TRUE(lida) << QStringList(linhas.keys()).join(", ").toStdString();
  EXPECT_EQ(linhas.value(QStringLiteral("boleto.pdf")).value(0), QStringLiteral("1,89 KiB"));
  EXPECT_EQ(linhas.value(QStringLiteral("Remessas")).value(1), QStringLiteral("Pasta"));
  dialogo->grab().save(QStringLiteral(COBRANCA_TEST_OUTPUT "/dialogo-arquivo.png"));
  dialogo.reset();
  RemoverTraducoes();
}

// The main toolbar's buttons each have their accelerator, none shared.
TEST_F(TelasTest, MainToolbarHasAccelerators) {
  janela_->SetMaster(true);
  const std::pair<const char*, Qt::Key> botoes[] = {
      {"btContasCobranca", Qt::Key_C}, {"btContasFilial", Qt::Key_F}, {"btEnvio", Qt::Key_E},
      {"btRetorno", Qt::Key_R},        {"btBoletos", Qt::Key_B},      {"btSair", Qt::Key_S}};
  for (const auto& [nome, tecla] : botoes)
    EXPECT_EQ(janela_->Botao(QString::fromLatin1(nome))->shortcut(), QKeySequence(Qt::ALT | tecla)) << nome;
}

// The screens lie inside the main window: while the remittance screen is in
// view, Alt+C, Alt+R and Alt+B are its own ("&Canc. Rem.", "&Reutilizar",
// "Li&berar NF") and press its buttons, not the toolbar's; the toolbar's
// other letters stay, and all come back when the screen is closed.
TEST_F(TelasTest, TheScreenInViewKeepsItsOwnAccelerators) {
  QWidget* envio = Abrir("btEnvio");
  ASSERT_NE(envio, nullptr);
  const auto atalho = [&](const char* nome) { return janela_->Botao(QString::fromLatin1(nome))->shortcut(); };
  EXPECT_EQ(atalho("btContasCobranca"), QKeySequence());
  EXPECT_EQ(atalho("btRetorno"), QKeySequence());
  EXPECT_EQ(atalho("btBoletos"), QKeySequence());
  EXPECT_EQ(atalho("btContasFilial"), QKeySequence(Qt::ALT | Qt::Key_F));
  EXPECT_EQ(atalho("btSair"), QKeySequence(Qt::ALT | Qt::Key_S));
  // Another screen in view gives the letters it does not use back.
  QWidget* retorno = Abrir("btRetorno");
  ASSERT_NE(retorno, nullptr);
  EXPECT_EQ(atalho("btRetorno"), QKeySequence(Qt::ALT | Qt::Key_R));
  EXPECT_EQ(atalho("btBoletos"), QKeySequence(Qt::ALT | Qt::Key_B));
  // A screen's own windows (the boleto screen's e-mail panel, with "&Enviar"
  // and "&Fechar") take their letters in their own window only: with the
  // boleto screen in view the toolbar keeps "Envio" and "Contas Filial".
  ASSERT_NE(Abrir("btBoletos"), nullptr);
  EXPECT_EQ(atalho("btEnvio"), QKeySequence(Qt::ALT | Qt::Key_E));
  EXPECT_EQ(atalho("btContasFilial"), QKeySequence(Qt::ALT | Qt::Key_F));
  EXPECT_EQ(janela_->Botao(QStringLiteral("btEnvio"))->text(), QStringLiteral("&Envio"));
  while (janela_->tabs()->count() > 0) emit janela_->tabs()->tabCloseRequested(0);
  ASSERT_TRUE(janela_->Forms().isEmpty());
  EXPECT_EQ(atalho("btContasCobranca"), QKeySequence(Qt::ALT | Qt::Key_C));
  EXPECT_EQ(atalho("btRetorno"), QKeySequence(Qt::ALT | Qt::Key_R));
}

// An underlined letter in the window and what shows it: a button or check
// box, a caption leading to a field, a group box, or a tab (`aba`) of a bar.
struct Sublinhado {
  QKeySequence tecla;
  QWidget* dono;
  int aba = -1;
  QString texto;
};

// Every letter underlined by what is in view in `janela` now.
std::vector<Sublinhado> Sublinhados(QWidget& janela) {
  std::vector<Sublinhado> lista;
  auto incluir = [&lista](QWidget* dono, const QString& texto, int aba = -1) {
    if (const QKeySequence k = QKeySequence::mnemonic(texto); !k.isEmpty() && dono->isVisible())
      lista.push_back({k, dono, aba, texto});
  };
  for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) incluir(b, b->text());
  for (QLabel* l : janela.findChildren<QLabel*>())
    if (l->buddy() != nullptr) incluir(l, l->text());
  for (QGroupBox* g : janela.findChildren<QGroupBox*>()) incluir(g, g->title());
  for (QTabBar* t : janela.findChildren<QTabBar*>())
    for (int i = 0; i < t->count(); ++i)
      if (t->isTabVisible(i)) incluir(t, t->tabText(i), i);
  return lista;
}

// Where each Alt+letter went: the widget Qt handed the shortcut to and
// whether it found the letter ambiguous. A button's or a caption's shortcut
// stops here (its action would run: "Sair", a deletion's question); a tab's
// goes on and selects the tab.
class AtalhosRecebidos : public QObject {
 public:
  struct Recebido {
    QObject* receptor;
    bool ambiguo;
  };
  std::vector<Recebido> recebidos;

  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() != QEvent::Shortcut) return false;
    recebidos.push_back({objeto, static_cast<QShortcutEvent*>(evento)->isAmbiguous()});
    return qobject_cast<QTabBar*>(objeto) == nullptr;
  }
};

// Presses every letter underlined in the window as it is now: each one is
// shown once, and Alt with it reaches exactly what shows it (nothing when
// that is disabled).
void PressionarSublinhados(QWidget& janela, AtalhosRecebidos& atalhos, const QString& onde) {
  SCOPED_TRACE(onde.toStdString());
  const std::vector<Sublinhado> lista = Sublinhados(janela);
  QMap<QKeySequence, QStringList> porLetra;
  for (const Sublinhado& s : lista) porLetra[s.tecla] << s.texto;
  for (auto it = porLetra.cbegin(); it != porLetra.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.key().toString().toStdString() << ": "
                                    << it.value().join(" | ").toStdString();
  for (const Sublinhado& s : lista) {
    SCOPED_TRACE(s.texto.toStdString());
    auto* barra = qobject_cast<QTabBar*>(s.dono);
    const int abaAntes = barra != nullptr ? barra->currentIndex() : -1;
    atalhos.recebidos.clear();
    QTest::keyClick(&janela, static_cast<Qt::Key>(s.tecla[0].key()), Qt::AltModifier);
    const bool ativo = s.dono->isEnabled() && (barra == nullptr || barra->isTabEnabled(s.aba));
    if (!ativo) {
      EXPECT_TRUE(atalhos.recebidos.empty());
      continue;
    }
    ASSERT_EQ(atalhos.recebidos.size(), 1u);
    EXPECT_EQ(atalhos.recebidos[0].receptor, s.dono);
    EXPECT_FALSE(atalhos.recebidos[0].ambiguo);
    if (barra != nullptr) {
      EXPECT_EQ(barra->currentIndex(), s.aba);
      barra->setCurrentIndex(abaAntes);
    }
  }
}

// Every page of the screen: each tab of each bar in view, and the bars those
// pages show in turn; `conferir` runs on each.
void PercorrerAbas(QWidget& tela, QSet<QTabBar*>& percorridas,
                   const std::function<void(const QString&)>& conferir) {
  for (QTabBar* barra : tela.findChildren<QTabBar*>()) {
    if (!barra->isVisible() || percorridas.contains(barra)) continue;
    percorridas.insert(barra);
    const int atual = barra->currentIndex();
    for (int i = 0; i < barra->count(); ++i) {
      if (!barra->isTabEnabled(i) || !barra->isTabVisible(i)) continue;
      barra->setCurrentIndex(i);
      conferir(barra->objectName() + QStringLiteral(" / ") + barra->tabText(i));
      PercorrerAbas(tela, percorridas, conferir);
    }
    barra->setCurrentIndex(atual);
  }
}

// The clerk's keys do what they show: with no screen and then with each
// screen the toolbar opens in view (and each of its pages), every underlined
// letter is underlined once in the whole window and Alt with it presses the
// button, selects the tab or reaches the caption that shows it; the
// toolbar's letters give way, underline and all, to the screen's.
TEST_F(TelasTest, EveryUnderlinedLetterPressesWhatItShows) {
  janela_->SetMaster(true);
  janela_->show();
  QApplication::setActiveWindow(janela_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela_.get()));
  AtalhosRecebidos atalhos;
  qApp->installEventFilter(&atalhos);
  PressionarSublinhados(*janela_, atalhos, "sem tela");
  for (const char* botao : {"btContasCobranca", "btContasFilial", "btEnvio", "btRetorno", "btBoletos"}) {
    QWidget* tela = Abrir(botao);
    ASSERT_NE(tela, nullptr) << botao;
    ASSERT_TRUE(tela->isVisible()) << botao;
    const QString nome = QString::fromLatin1(botao);
    PressionarSublinhados(*janela_, atalhos, nome);
    QSet<QTabBar*> percorridas;
    PercorrerAbas(*tela, percorridas, [&](const QString& pagina) {
      PressionarSublinhados(*janela_, atalhos, nome + " / " + pagina);
    });
  }
  // Across both account screens a letter names one action, and an action
  // ("Alterar", "Gravar"...) has the same letter on both.
  QMap<QKeySequence, QSet<QString>> acoesPorLetra;
  QMap<QString, QSet<QKeySequence>> letrasPorAcao;
  for (const QWidget* tela : janela_->Forms()) {
    const QByteArray classe = tela->metaObject()->className();
    if (classe != "TfrmContasCobranca" && classe != "TfrmContasFilial") continue;
    for (const QAbstractButton* b : tela->findChildren<QAbstractButton*>())
      if (const QKeySequence k = QKeySequence::mnemonic(b->text()); !k.isEmpty()) {
        const QString acao = QString(b->text()).remove('&');
        acoesPorLetra[k].insert(acao);
        letrasPorAcao[acao].insert(k);
      }
  }
  EXPECT_TRUE(letrasPorAcao.contains(QStringLiteral("Alterar")));
  for (auto it = acoesPorLetra.cbegin(); it != acoesPorLetra.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.key().toString().toStdString() << ": "
                                    << QStringList(it.value().values()).join(" | ").toStdString();
  for (auto it = letrasPorAcao.cbegin(); it != letrasPorAcao.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.key().toStdString();
  qApp->removeEventFilter(&atalhos);
  // The remittance screen in view takes Alt+B ("Li&berar NF"): the toolbar's
  // "Boletos" is then shown without its underline.
  Abrir("btEnvio");
  EXPECT_EQ(janela_->Botao(QStringLiteral("btBoletos"))->text(), QStringLiteral("Boletos"));
  EXPECT_EQ(janela_->Botao(QStringLiteral("btSair"))->text(), QStringLiteral("&Sair"));
}

// A report of one blank page, for the report dialogs.
report::TPreparedReport UmaPagina() {
  report::TPreparedReport r;
  r.pages.emplace_back();
  return r;
}

// Each dialog the screens open, walked as the main window is: in each
// window no letter is underlined twice and Alt with an underlined letter
// reaches what shows it (a search dialog's "&Fechar" and its criteria, the
// e-mail panel and its summary, the remittance dialogs, the account
// dialogs, the report dialogs, the occurrence's reasons, the report preview
// and editor, the download windows).
TEST_F(TelasTest, EveryDialogsUnderlinedLettersPressWhatTheyShow) {
  TdmPrinc& dm = amb_.Dm();
  TConsultasPesquisaPrinc consultas(dm);
  const QSqlDatabase erp = dm.sqlCon().Database();
  // The reasons of an occurrence, as the return screen hands them over.
  TVTClientDataSet motivos;
  motivos.AddFieldDef(QStringLiteral("Ocorrencia"), TFieldType::ftInteger);
  motivos.AddFieldDef(QStringLiteral("CodOcor"), TFieldType::ftString, 4);
  motivos.AddFieldDef(QStringLiteral("Descricao"), TFieldType::ftString, 150);
  motivos.CreateDataSet();
  motivos.Append();
  motivos.FieldByName(QStringLiteral("Ocorrencia")).SetValue(6);
  motivos.FieldByName(QStringLiteral("CodOcor")).SetValue(QStringLiteral("00"));
  motivos.FieldByName(QStringLiteral("Descricao")).SetValue(QStringLiteral("Liquidação normal"));
  motivos.Post();
  using Fabrica = std::function<QWidget*()>;
  const std::pair<const char*, Fabrica> dialogos[] = {
      {"Pesquisar clientes", [&] { return new TfrmPesquisarClientes(consultas); }},
      {"Pesquisar representante", [&] { return new TfrmPesquisarRepresentante(consultas); }},
      {"Pesquisar Remessa", [&] { return new TfrmPesquisarRemessas(consultas); }},
      {"Pesquisa (tabela)", [&] { return new TfrmPesquisaTabela(erp); }},
      {"Pesquisa de CEP", [&] { return new TfrmPesquisaCEP(consultas, TConfigCep{}); }},
      {"Pesquisa de conta", [&] { return new TfrmPesquisaConta(erp); }},
      {"Pesquisa de filial", [&] { return new TfrmPesquisaFilial(erp); }},
      {"Pesquisa de conta de cobrança", [&] { return new TfrmPesquisaContaCobranca(erp); }},
      {"Reutilizar duplicatas", [&] { return new TfrmPesquisarDuplicatas(dm); }},
      {"Liberar Cancelamento de Nota Fiscal", [&] { return new TfrmLiberarCancelamentoNF(dm); }},
      {"Cancelar Remessa", [&] { return new TfrmCancelarRemessa(dm); }},
      {"Alterar Situação", [&] { return new TfrmAlterarSituacaoDuplicata(dm.cdsSit()); }},
      {"Alterar Instrução", [&] { return new TfrmAlterarInstrucaoCobranca(); }},
      {"Alterar Endereço", [&] { return new TfrmAlterarEnderecoEnvio(); }},
      {"Configurações do boleto", [&] { return new TfrmConfiguracoesBoleto(dm); }},
      {"Relatórios", [&] { return new controls::TfrmFastRepSelec({}, true); }},
      {"Ordem do relatório", [&] { return new controls::TfrmOrdemRel({QStringLiteral("NUM_DP")}, {}); }},
      {"Salvar relatório como", [&] { return new controls::TfrmFastRepSaveAs(QStringLiteral("Retorno"), {}); }},
      {"Motivos da ocorrência", [&] { return new TfrmMotivosOcorrencia(motivos, 6); }},
      {"Visualização", [&] { return new report::TReportPreviewDialog(UmaPagina(), QStringLiteral("Retorno")); }},
      {"Desenho do relatório",
       [&] {
         auto* editor = new report::TReportEditor([](const QByteArray&) { return UmaPagina(); },
                                                  [](bool, const QByteArray&) { return true; });
         editor->SetOrderHandler([] { return false; });  // "Ordenação" in view
         return editor;
       }},
      {"Baixando as atualizações", [&] { return new TfrmDownloadVCL(); }},
      {"Atualizando os relatórios", [&] { return new TfrmRelatoriosDownload(); }},
  };
  AtalhosRecebidos atalhos;
  qApp->installEventFilter(&atalhos);
  const auto percorrer = [&](QWidget& janela, const QString& nome) {
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela)) << nome.toStdString();
    PressionarSublinhados(janela, atalhos, nome);
    QSet<QTabBar*> percorridas;
    PercorrerAbas(janela, percorridas,
                  [&](const QString& pagina) { PressionarSublinhados(janela, atalhos, nome + " / " + pagina); });
  };
  for (const auto& [nome, criar] : dialogos) {
    std::unique_ptr<QWidget> dialogo(criar());
    percorrer(*dialogo, QString::fromUtf8(nome));
    dialogo->close();
  }
  // The boleto screen's e-mail panel and the summary window of a sending.
  QWidget* boletos = Abrir("btBoletos");
  ASSERT_NE(boletos, nullptr);
  auto* painel = boletos->findChild<TConfigEmailBoletos*>();
  ASSERT_NE(painel, nullptr);
  painel->pfConfigEmail()->Show();
  percorrer(*painel->pfConfigEmail()->Form(), QStringLiteral("Enviar Email"));
  painel->MostrarResumo(QStringLiteral("Resumo: 0 boleto(s) enviado(s) em 0 email(s)."));
  ASSERT_NE(painel->dlgResumo(), nullptr);
  percorrer(*painel->dlgResumo(), QStringLiteral("Resumo do envio de emails"));
  painel->dlgResumo()->close();
  painel->pfConfigEmail()->Form()->close();
  qApp->removeEventFilter(&atalhos);
}

// The program's message boxes show a text as written: markup that a
// client's name or a server's reply may hold is never read as tags.
TEST_F(TelasTest, MessageBoxesShowTheTextAsWritten) {
  const QString texto = QStringLiteral("Cliente <b>Indústria</b><br>Enviado: Boleto: 000999-Z/9");
  TMensagensDialogo caixas;
  for (const bool pergunta : {false, true}) {
    SCOPED_TRACE(pergunta ? "pergunta" : "aviso");
    QString lido;
    Qt::TextFormat formato = Qt::AutoText;
    QTimer::singleShot(0, [&] {
      auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(caixa, nullptr);
      auto* rotulo = caixa->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(rotulo, nullptr);
      formato = rotulo->textFormat();
      lido = rotulo->text();
      caixa->close();
    });
    if (pergunta)
      caixas.Perguntar(QStringLiteral("Teste"), texto);
    else
      caixas.Mostrar(TTipoMensagem::Erro, QStringLiteral("Teste"), texto);
    EXPECT_EQ(formato, Qt::PlainText);
    EXPECT_EQ(lido, texto);
  }
}

// "Cancelar Remessa" as the clerk meets it: the box where CANCELAR is
// typed shows the whole word with room to spare, whatever the row beside it
// asks; a picture goes to the build folder.
TEST_F(TelasTest, TheCancelDialogShowsTheWholeConfirmationWord) {
  TfrmCancelarRemessa dialogo(amb_.Dm());
  dialogo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
  QLineEdit* caixa = dialogo.edConf();
  caixa->setText(QStringLiteral("CANCELAR"));
  const int palavra = caixa->fontMetrics().horizontalAdvance(QStringLiteral("CANCELAR"));
  const QMargins margens = caixa->textMargins();
  EXPECT_GE(caixa->width(), palavra + margens.left() + margens.right() + 16) << caixa->width();
  EXPECT_TRUE(dialogo.grab().save(apptest::PastaSaida() + QStringLiteral("/cancelar-remessa.png")));
}

}  // namespace
