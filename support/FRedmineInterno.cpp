/*
 * A modal dialog that sends a support task to the tracker. The constructor grabs the window behind
 * it, reads the saved key and builds three surfaces: the main grid, a login popup and an
 * image-picking popup. On the first programmatic showing, FormShow loads the users and then either
 * opens the login or loads the lists and the task. Combo boxes and text fields write straight into
 * the task row of TTarefaRedmine, except while `carregando_` is set during refills. Actions that
 * call into the rules go through Protegido, which turns a std::exception into an error message and
 * a false result, so the form stays open after any failure.
 */
#include "support/FRedmineInterno.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/PanelForm.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/Settings.h"
#include "report/FileDialogs.h"

namespace {

QLabel* Rotulo(const QString& texto, QWidget* pai) {
  return new QLabel(texto, pai);
}

// With auto-default off, a focused button does not become the dialog's default, so Enter in a
// field never clicks it; the password field handles Enter itself.
QPushButton* Botao(const QString& nome, const QString& texto, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  return b;
}

// An empty combo with only its object name; Preencher fills it later from the rules' lists.
QComboBox* Lookup(const QString& nome, QWidget* pai) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  return c;
}

// Fills a lookup with (text, id) and selects `id` (none when it is not listed).
void Preencher(QComboBox* combo, const QList<TRedmineItem>& itens, int id) {
  combo->clear();
  for (const TRedmineItem& i : itens) combo->addItem(i.Nome, i.Id);
  // findData gives -1 when `id` is not listed, and index -1 leaves the combo with no selection.
  // For example, a task with IdTipo 0 shows an empty type.
  combo->setCurrentIndex(combo->findData(id));
}

void Selecionar(QComboBox* combo, int id) {
  combo->setCurrentIndex(combo->findData(id));
}

// A combo with no selection reads as id 0, so an unlisted or cleared choice is stored in the task
// as 0.
int Id(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

}  // namespace

// `api_` is built before `regras_`, which holds a reference to it; the header declares them in
// that order.
TfrmRedmineInterno::TfrmRedmineInterno(const TRedmineConfig& config, QWidget* parent, bool desenvolvimento)
    : QDialog(parent),
      api_(std::make_unique<TRedmineApi>(config)),
      regras_(std::make_unique<TTarefaRedmine>(*api_, desenvolvimento)) {
  setObjectName(QStringLiteral("frmRedmineInterno"));
  setWindowTitle(QStringLiteral("Enviar Tarefa Redmine"));
  setModal(true);
  // The window in front of the user when the form was asked for.
  CapturarTela(parent ? parent->window() : QApplication::activeWindow());
  // An empty key is not an error here; FormShow then opens the login popup instead of loading the
  // lists.
  api_->SetKey(ChaveParametros());
  // The default chooser is the open-file dialog; SetEscolherArquivo can replace it.
  escolherArquivo_ = [this] { return EscolherArquivoAbrir(this, QStringLiteral("Adicionar Arquivo"), QString()); };
  MontarTela();
  MontarLogin();
  MontarImagem();
  // Sending and attachment buttons stay off until MostrarTarefa has shown a prepared task.
  HabilitarEnvio(false);
}

TfrmRedmineInterno::~TfrmRedmineInterno() = default;

QString TfrmRedmineInterno::PastaImagem() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/cobranca/IMG_TELA");
}

QString TfrmRedmineInterno::ChaveParametros() {
  const QString arquivo = TdmPrinc::ArquivoParametros();
  // A missing parameters file gives an empty key, the same as a missing [REDMINE] KEY entry.
  if (!QFile::exists(arquivo)) return {};
  try {
    return TIniFile::Ler(arquivo).ReadString(QStringLiteral("REDMINE"), QStringLiteral("KEY"));
  } catch (const EDatabaseError&) {
    return {};  // an unreadable file: the user logs in by the popup
  }
}

void TfrmRedmineInterno::CapturarTela(QWidget* alvo) {
  // Each early return leaves `caminhoImagem_` empty, which keeps the screen-image checkbox
  // unchecked and disabled.
  if (!alvo) return;
  const QString pasta = PastaImagem();
  if (!QDir().mkpath(pasta)) return;
  const QString caminho = pasta + QLatin1Char('/') + QLatin1String(TTarefaRedmine::kImagemTela);
  // Written under a temporary name and renamed, so a failed save keeps no
  // half image.
  QSaveFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly)) return;
  // grab() renders the widget and its children into a pixmap, saved as JPEG at quality 100; only a
  // successful commit() replaces the file and records the path.
  if (!alvo->grab().save(&arquivo, "JPG", 100) || !arquivo.commit()) return;
  caminhoImagem_ = caminho;
}

// ---- Building the form ----

void TfrmRedmineInterno::MontarTela() {
  auto* raiz = new QVBoxLayout(this);
  auto* grade = new QGridLayout();
  raiz->addLayout(grade);

  cbUsuario_ = Lookup(QStringLiteral("cbUsuario"), this);
  cbUsuario_->setEnabled(false);  // the logged user, never chosen here
  btAlterarUsuario_ = Botao(QStringLiteral("btAlterarUsuario"), QStringLiteral("Alterar Usuário"), this);
  cbProjeto_ = Lookup(QStringLiteral("cbProjeto"), this);
  cbTipo_ = Lookup(QStringLiteral("cbTipo"), this);
  cbSituacao_ = Lookup(QStringLiteral("cbSituacao"), this);
  cbPrioridade_ = Lookup(QStringLiteral("cbPrioridade"), this);
  cbAtribuido_ = Lookup(QStringLiteral("cbAtribuido"), this);
  edTicket_ = new QLineEdit(this);
  edTicket_->setObjectName(QStringLiteral("edTicket"));
  edTicket_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edTicket_));
  edCaminhoTela_ = new QLineEdit(this);
  edCaminhoTela_->setObjectName(QStringLiteral("edCaminhoTela"));
  edTitulo_ = new QLineEdit(this);
  edTitulo_->setObjectName(QStringLiteral("edTitulo"));
  edTitulo_->setMaxLength(255);
  mmDescricao_ = new QPlainTextEdit(this);
  mmDescricao_->setObjectName(QStringLiteral("mmDescricao"));

  // `l` counts grid rows. Columns 0 and 2 hold labels, and the fields span up to column 4.
  int l = 0;
  grade->addWidget(Rotulo(QStringLiteral("Usuário"), this), l, 0);
  grade->addWidget(cbUsuario_, l, 1, 1, 3);
  grade->addWidget(btAlterarUsuario_, l++, 4);
  grade->addWidget(Rotulo(QStringLiteral("Projeto"), this), l, 0);
  grade->addWidget(cbProjeto_, l++, 1, 1, 4);
  grade->addWidget(Rotulo(QStringLiteral("Tipo"), this), l, 0);
  grade->addWidget(cbTipo_, l, 1);
  grade->addWidget(Rotulo(QStringLiteral("Situação"), this), l, 2);
  grade->addWidget(cbSituacao_, l++, 3, 1, 2);
  grade->addWidget(Rotulo(QStringLiteral("Prioridade"), this), l, 0);
  grade->addWidget(cbPrioridade_, l, 1);
  grade->addWidget(Rotulo(QStringLiteral("Atribuído para"), this), l, 2);
  grade->addWidget(cbAtribuido_, l++, 3, 1, 2);
  grade->addWidget(Rotulo(QStringLiteral("Ticket"), this), l, 0);
  grade->addWidget(edTicket_, l, 1);
  grade->addWidget(Rotulo(QStringLiteral("Caminho Tela"), this), l, 2);
  grade->addWidget(edCaminhoTela_, l++, 3, 1, 2);
  grade->addWidget(Rotulo(QStringLiteral("Título"), this), l, 0);
  grade->addWidget(edTitulo_, l++, 1, 1, 4);
  grade->addWidget(Rotulo(QStringLiteral("Descrição"), this), l, 0, Qt::AlignTop);
  grade->addWidget(mmDescricao_, l++, 1, 1, 4);
  grade->setColumnStretch(1, 1);
  grade->setColumnStretch(3, 1);

  auto* anexo = new QGroupBox(QStringLiteral("Anexo"), this);
  auto* la = new QVBoxLayout(anexo);
  // Two columns: the attachment's full path and the name it will carry in the task.
  grdAnexo_ = new QTableWidget(0, 2, anexo);
  grdAnexo_->setObjectName(QStringLiteral("grdAnexo"));
  grdAnexo_->setHorizontalHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Nome Arquivo")});
  grdAnexo_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdAnexo_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdAnexo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdAnexo_->horizontalHeader()->setStretchLastSection(true);
  grdAnexo_->verticalHeader()->setVisible(false);
  grdAnexo_->setColumnWidth(0, 330);
  la->addWidget(grdAnexo_);
  auto* botoesAnexo = new QHBoxLayout();
  btAdicionarArquivo_ = Botao(QStringLiteral("btAdicionarArquivo"), QStringLiteral("Adicionar Arquivo"), anexo);
  btRemoverArquivo_ = Botao(QStringLiteral("btRemoverArquivo"), QStringLiteral("Remover Arquivo"), anexo);
  btImagemDescricao_ =
      Botao(QStringLiteral("btImagemDescricao"), QStringLiteral("Adicionar Imagem na Descrição"), anexo);
  botoesAnexo->addWidget(btAdicionarArquivo_);
  botoesAnexo->addWidget(btRemoverArquivo_);
  botoesAnexo->addWidget(btImagemDescricao_);
  botoesAnexo->addStretch();
  la->addLayout(botoesAnexo);
  raiz->addWidget(anexo);

  ckImagemTela_ = new QCheckBox(QStringLiteral("Adicionar Imagem da Tela na Tarefa"), this);
  ckImagemTela_->setObjectName(QStringLiteral("ckImagemTela"));
  // Unchecked when there is no image. HabilitarEnvio also keeps the box disabled in that case.
  ckImagemTela_->setChecked(!caminhoImagem_.isEmpty());
  raiz->addWidget(ckImagemTela_);

  auto* rodape = new QHBoxLayout();
  btFechar_ = Botao(QStringLiteral("btFechar"), QStringLiteral("Fechar"), this);
  btEnviar_ = Botao(QStringLiteral("btEnviar"), QStringLiteral("Enviar Tarefa Redmine"), this);
  rodape->addStretch();
  rodape->addWidget(btFechar_);
  rodape->addWidget(btEnviar_);
  raiz->addLayout(rodape);
  resize(720, 640);

  // Binds a combo to one int field of the task row through a pointer to member. For example,
  // picking a type writes Id(cbTipo_) into IdTipo, and nothing is written while `carregando_` is
  // set.
  auto ligar = [this](QComboBox* combo, int TTarefaRedmineRow::*campo) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, campo] {
      if (carregando_) return;
      regras_->Tarefa().*campo = Id(combo);
    });
  };
  ligar(cbTipo_, &TTarefaRedmineRow::IdTipo);
  ligar(cbSituacao_, &TTarefaRedmineRow::IdSituacao);
  ligar(cbPrioridade_, &TTarefaRedmineRow::IdPrioridade);
  ligar(cbAtribuido_, &TTarefaRedmineRow::IdAtribuido);
  // The project has its own handler because, in developer mode, a change also reloads the lists
  // that depend on the project.
  connect(cbProjeto_, &QComboBox::currentIndexChanged, this, [this] {
    if (!carregando_) cbProjetoChange();
  });
  // Title and description are not guarded by `carregando_`, so MostrarTarefa's setText and
  // setPlainText write the same values back into the row.
  connect(edTitulo_, &QLineEdit::textChanged, this, [this](const QString& t) { regras_->Tarefa().Titulo = t; });
  connect(mmDescricao_, &QPlainTextEdit::textChanged, this,
          [this] { regras_->Tarefa().Descricao = mmDescricao_->toPlainText(); });
  connect(btAlterarUsuario_, &QPushButton::clicked, this, [this] { AbrirLogin(); });
  connect(btAdicionarArquivo_, &QPushButton::clicked, this, [this] { btAdicionarArquivoClick(); });
  connect(btRemoverArquivo_, &QPushButton::clicked, this, [this] { btRemoverArquivoClick(); });
  connect(btImagemDescricao_, &QPushButton::clicked, this, [this] { btImagemDescricaoClick(); });
  connect(btFechar_, &QPushButton::clicked, this, &QDialog::reject);
  connect(btEnviar_, &QPushButton::clicked, this, [this] { btEnviarClick(); });
}

void TfrmRedmineInterno::MontarLogin() {
  auto* painel = new TVTDesignPanel(this);
  painel->setGeometry(0, 0, 300, 110);
  auto* grade = new QGridLayout(painel);
  edLoginUsuario_ = new QLineEdit(painel);
  edLoginUsuario_->setObjectName(QStringLiteral("edLoginUsuario"));
  edLoginSenha_ = new QLineEdit(painel);
  edLoginSenha_->setObjectName(QStringLiteral("edLoginSenha"));
  edLoginSenha_->setEchoMode(QLineEdit::Password);
  btLogar_ = Botao(QStringLiteral("btLogar"), QStringLiteral("Logar"), painel);
  btFecharLogin_ = Botao(QStringLiteral("btFecharLogin"), QStringLiteral("Fechar"), painel);
  grade->addWidget(Rotulo(QStringLiteral("Usuário"), painel), 0, 0);
  grade->addWidget(edLoginUsuario_, 0, 1, 1, 2);
  grade->addWidget(Rotulo(QStringLiteral("Senha"), painel), 1, 0);
  grade->addWidget(edLoginSenha_, 1, 1, 1, 2);
  grade->addWidget(btLogar_, 2, 1);
  grade->addWidget(btFecharLogin_, 2, 2);

  pfLogin_ = new TVTPanelForm(this);
  pfLogin_->setObjectName(QStringLiteral("pfLogin"));
  pfLogin_->FormConfig().Caption = QStringLiteral("Login Redmine");
  pfLogin_->FormConfig().BorderIcons = biSystemMenu;
  pfLogin_->FormConfig().BorderStyle = TFormBorderStyle::bsDialog;
  pfLogin_->FormConfig().Position = TPosition::poOwnerFormCenter;
  pfLogin_->SetPanel(painel);
  connect(btLogar_, &QPushButton::clicked, this, [this] { btLogarClick(); });
  connect(edLoginSenha_, &QLineEdit::returnPressed, this, [this] { btLogarClick(); });
  // Closes only the popup form; the main dialog stays open.
  connect(btFecharLogin_, &QPushButton::clicked, this, [this] { pfLogin_->Form()->close(); });
}

void TfrmRedmineInterno::MontarImagem() {
  auto* painel = new TVTDesignPanel(this);
  painel->setGeometry(0, 0, 320, 220);
  auto* lp = new QVBoxLayout(painel);
  lstImagens_ = new QListWidget(painel);
  lstImagens_->setObjectName(QStringLiteral("lstImagens"));
  lp->addWidget(lstImagens_);
  auto* botoes = new QHBoxLayout();
  btSelecionarImagem_ = Botao(QStringLiteral("btSelecionarImagem"), QStringLiteral("Selecionar Imagem"), painel);
  btFecharImagem_ = Botao(QStringLiteral("btFecharImagem"), QStringLiteral("Fechar"), painel);
  botoes->addStretch();
  botoes->addWidget(btSelecionarImagem_);
  botoes->addWidget(btFecharImagem_);
  lp->addLayout(botoes);

  pfImagem_ = new TVTPanelForm(this);
  pfImagem_->setObjectName(QStringLiteral("pfImagem"));
  pfImagem_->FormConfig().Caption = QStringLiteral("Adicionar Imagem na Descrição");
  pfImagem_->FormConfig().BorderIcons = biSystemMenu;
  pfImagem_->FormConfig().BorderStyle = TFormBorderStyle::bsDialog;
  pfImagem_->FormConfig().Position = TPosition::poOwnerFormCenter;
  pfImagem_->SetPanel(painel);
  connect(btSelecionarImagem_, &QPushButton::clicked, this, [this] { btSelecionarImagemClick(); });
  // A double-click behaves the same as the Selecionar Imagem button.
  connect(lstImagens_, &QListWidget::itemDoubleClicked, this, [this] { btSelecionarImagemClick(); });
  connect(btFecharImagem_, &QPushButton::clicked, this, [this] { pfImagem_->Form()->close(); });
}

// ---- Showing ----

void TfrmRedmineInterno::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events, sent by the window system such as on restore, are skipped, and
  // `mostrado_` makes FormShow run at most once.
  if (mostrado_ || event->spontaneous()) return;
  mostrado_ = true;
  // After the window is on screen, so that the login popup opens over it.
  QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TfrmRedmineInterno::FormShow() {
  // Every '&' is removed from the screen path before it is shown. For example, "&Cadastro >
  // &Clientes" is shown as "Cadastro > Clientes".
  edCaminhoTela_->setText(QString(caminhoTela_).remove(QLatin1Char('&')));
  // The users are loaded and shown even without a key, so the user combo is filled before the
  // login. A failure here stops the showing with sending still disabled.
  if (!Protegido([this] { regras_->CarregarUsuarios(); })) return;
  MostrarListas();
  if (api_->Key().isEmpty()) {
    // btLogarClick finishes the showing after a successful login by calling MostrarListas and
    // MostrarTarefa.
    AbrirLogin();
    return;
  }
  if (!Protegido([this] { regras_->CarregarListas(); })) return;
  regras_->PrepararTarefa();
  // The lists are refilled again because CarregarListas and PrepararTarefa changed both the lists
  // and the row's ids.
  MostrarListas();
  MostrarTarefa();
}

bool TfrmRedmineInterno::Protegido(const std::function<void()>& acao) {
  // Only std::exception is caught; any other thrown type passes on to the caller.
  try {
    acao();
    return true;
  } catch (const std::exception& e) {
    MsgErro(QString::fromUtf8(e.what()));
  }
  return false;
}

void TfrmRedmineInterno::MostrarListas() {
  // Without the flag, each clear() and addItem() would fire currentIndexChanged, writing
  // half-filled ids into the task and triggering cbProjetoChange.
  carregando_ = true;
  const TTarefaRedmineRow& t = regras_->Tarefa();
  Preencher(cbUsuario_, regras_->Usuarios(), t.IdUsuario);
  Preencher(cbProjeto_, regras_->ProjetosUsuario(), t.IdProjeto);
  Preencher(cbTipo_, regras_->Tipos(), t.IdTipo);
  Preencher(cbSituacao_, regras_->Situacoes(), t.IdSituacao);
  Preencher(cbPrioridade_, regras_->Prioridades(), t.IdPrioridade);
  Preencher(cbAtribuido_, regras_->Membros(), t.IdAtribuido);
  carregando_ = false;
}

void TfrmRedmineInterno::MostrarTarefa() {
  carregando_ = true;
  // A copy of the row, because the text controls' signals write into the row while it is being
  // shown.
  const TTarefaRedmineRow t = regras_->Tarefa();
  Selecionar(cbUsuario_, t.IdUsuario);
  Selecionar(cbProjeto_, t.IdProjeto);
  Selecionar(cbTipo_, t.IdTipo);
  Selecionar(cbSituacao_, t.IdSituacao);
  Selecionar(cbPrioridade_, t.IdPrioridade);
  Selecionar(cbAtribuido_, t.IdAtribuido);
  edTitulo_->setText(t.Titulo);
  mmDescricao_->setPlainText(t.Descricao);
  carregando_ = false;
  MostrarAnexos();

  // Outside developer mode, the project, type, status and ticket stay as PrepararTarefa set them.
  const bool livre = regras_->Desenvolvimento();
  cbProjeto_->setEnabled(livre);
  cbTipo_->setEnabled(livre);
  cbSituacao_->setEnabled(livre);
  edTicket_->setEnabled(livre);
  // setFocus is only tried on a combo that is enabled and visible.
  if (cbAtribuido_->isEnabled() && cbAtribuido_->isVisible()) cbAtribuido_->setFocus();
  HabilitarEnvio(true);
}

void TfrmRedmineInterno::MostrarAnexos() {
  const QList<TAnexoRedmine>& anexos = regras_->Anexos();
  // The table is rebuilt each time in the rules' order, so a table row index is also an index into
  // Anexos().
  grdAnexo_->setRowCount(static_cast<int>(anexos.size()));
  for (int i = 0; i < anexos.size(); ++i) {
    grdAnexo_->setItem(i, 0, new QTableWidgetItem(QDir::toNativeSeparators(anexos.at(i).CaminhoArquivo)));
    grdAnexo_->setItem(i, 1, new QTableWidgetItem(anexos.at(i).NomeArq));
  }
}

void TfrmRedmineInterno::HabilitarEnvio(bool habilitar) {
  btAdicionarArquivo_->setEnabled(habilitar);
  btRemoverArquivo_->setEnabled(habilitar);
  btImagemDescricao_->setEnabled(habilitar);
  // Without a screen image there is nothing to add.
  ckImagemTela_->setEnabled(habilitar && !caminhoImagem_.isEmpty());
  btEnviar_->setEnabled(habilitar);
}

// ---- Login ----

void TfrmRedmineInterno::AbrirLogin() {
  // The fields are cleared on every opening, so a changed user never sees the previous password.
  edLoginUsuario_->clear();
  edLoginSenha_->clear();
  edLoginUsuario_->setFocus();
  pfLogin_->ShowModal();
}

void TfrmRedmineInterno::btLogarClick() {
  const QString aviso = TTarefaRedmine::ValidarLogin(edLoginUsuario_->text(), edLoginSenha_->text());
  if (!aviso.isEmpty()) {
    MsgAlerta(aviso);
    (edLoginUsuario_->text().trimmed().isEmpty() ? edLoginUsuario_ : edLoginSenha_)->setFocus();
    return;
  }
  // A failed login leaves the popup open with the typed values for another try.
  if (!Protegido([this] { regras_->Logar(edLoginUsuario_->text(), edLoginSenha_->text()); })) return;
  MostrarListas();
  MostrarTarefa();
  pfLogin_->Form()->close();
}

void TfrmRedmineInterno::cbProjetoChange() {
  // The project id is stored even outside developer mode, where the combo is disabled anyway.
  regras_->Tarefa().IdProjeto = Id(cbProjeto_);
  if (!regras_->Desenvolvimento()) return;
  Protegido([this] { regras_->TrocarProjeto(regras_->Tarefa().IdProjeto); });
  // The lists are refilled whether or not TrocarProjeto succeeded, since Protegido's result is not
  // checked here.
  MostrarListas();
}

// ---- Attachments ----

void TfrmRedmineInterno::btAdicionarArquivoClick() {
  // An unset chooser and a cancelled dialog both give an empty path, which adds nothing.
  const QString caminho = escolherArquivo_ ? escolherArquivo_() : QString();
  if (caminho.isEmpty()) return;
  regras_->AdicionarArquivo(caminho);
  MostrarAnexos();
}

void TfrmRedmineInterno::btRemoverArquivoClick() {
  const int linha = grdAnexo_->currentRow();
  // currentRow() is -1 when nothing is selected. The bound check against the rules' list keeps
  // RemoverArquivo within range.
  if (linha < 0 || linha >= regras_->Anexos().size()) return;
  if (!MsgConfirmacao(QStringLiteral("Confirma a Exclusão do Arquivo selecionado?"))) return;
  regras_->RemoverArquivo(linha);
  MostrarAnexos();
}

void TfrmRedmineInterno::btImagemDescricaoClick() {
  if (regras_->Anexos().isEmpty()) {
    MsgAlerta(QStringLiteral("Não existe arquivos em Anexo."));
    return;
  }
  lstImagens_->clear();
  // Names are listed in the rules' order, so the chosen list row is the attachment index passed to
  // ReferenciaImagem.
  for (const TAnexoRedmine& a : regras_->Anexos()) lstImagens_->addItem(a.NomeArq);
  lstImagens_->setCurrentRow(0);
  pfImagem_->ShowModal();
}

void TfrmRedmineInterno::btSelecionarImagemClick() {
  const int linha = lstImagens_->currentRow();
  if (linha < 0 || linha >= regras_->Anexos().size()) return;
  QString descricao = mmDescricao_->toPlainText();
  // The reference always starts on its own line. For example, "abc" becomes "abc\n" plus the
  // reference, while empty text gets the reference alone.
  if (!descricao.isEmpty() && !descricao.endsWith(QLatin1Char('\n'))) descricao += QLatin1Char('\n');
  mmDescricao_->setPlainText(descricao + regras_->ReferenciaImagem(linha));
  pfImagem_->Form()->close();
}

// ---- Sending ----

void TfrmRedmineInterno::btEnviarClick() {
  // ValidarTarefa runs before any upload; a non-empty text is a warning and nothing is sent.
  const QString aviso = regras_->ValidarTarefa();
  if (!aviso.isEmpty()) {
    MsgAlerta(aviso);
    return;
  }
  // An unchecked box passes an empty image path, so no screen image is sent.
  const QString imagem = ckImagemTela_->isChecked() ? caminhoImagem_ : QString();
  TRedmineResultado resultado;
  const bool ok = Protegido([&] {
    resultado = regras_->Enviar(edTicket_->text(), edCaminhoTela_->text(), nomeFormulario_, imagem);
  });
  MostrarAnexos();  // the screen image may have joined the attachments
  if (!ok) return;
  if (!resultado.Criada()) {
    QString texto = QStringLiteral("Erro ao criar o Redmine.");
    // The tracker's own error texts follow after a blank line, one per line.
    if (!resultado.Erros.isEmpty()) texto += QStringLiteral("\n\n") + resultado.Erros.join(QLatin1Char('\n'));
    MsgErro(texto);
    return;
  }
  MsgInformacao(QStringLiteral("Tarefa criada com Sucesso."));
  HabilitarEnvio(false);  // the same task is not sent twice
}
