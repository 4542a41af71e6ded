#pragma once
// TfrmRedmineInterno: the modal support-ticket form "Enviar Tarefa Redmine".
// The main window creates it over itself, sets CaminhoTela and
// NomeFormulario, shows it modally and frees it.
//
// At creation the form grabs the window it was opened over (this program's
// own window, not the desktop) into ImgForm.jpg in the user's cache folder
// ($XDG_CACHE_HOME/cobranca/IMG_TELA), and takes the user's key from
// [REDMINE] KEY of Parametros.ini (read only: the form never writes the
// file). When first shown it
// lists the users, then loads its lists with that key or opens the login
// popup. The rules live in TTarefaRedmine; the form binds its controls to
// them and reports through the message interface (Mensagens.h).
//
// UI thread only.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "support/RedmineApi.h"
#include "support/RedmineTarefa.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TVTPanelForm;

class TfrmRedmineInterno : public QDialog {
  Q_OBJECT

 public:
  // `parent`: the window the ticket is about (grabbed now) and the form's
  // owner. `desenvolvimento`: the maker's developer mode.
  explicit TfrmRedmineInterno(const TRedmineConfig& config, QWidget* parent = nullptr,
                              bool desenvolvimento = false);
  ~TfrmRedmineInterno() override;

  const QString& CaminhoTela() const { return caminhoTela_; }
  void SetCaminhoTela(const QString& caminho) { caminhoTela_ = caminho; }
  const QString& NomeFormulario() const { return nomeFormulario_; }
  void SetNomeFormulario(const QString& nome) { nomeFormulario_ = nome; }

  // The screen image's full path; empty when it could not be saved.
  const QString& CaminhoImagem() const { return caminhoImagem_; }
  // Folder of the screen image: IMG_TELA in the user's cache folder.
  static QString PastaImagem();
  // [REDMINE] KEY of Parametros.ini; empty when the file or the key is absent.
  static QString ChaveParametros();

  TRedmineApi& RedmineApi() { return *api_; }
  TTarefaRedmine& Regras() { return *regras_; }
  TVTPanelForm* pfLogin() const { return pfLogin_; }
  TVTPanelForm* pfImagem() const { return pfImagem_; }

  // How "Adicionar Arquivo" asks for a file (default: the open dialog);
  // an empty answer adds nothing. Tests replace it.
  void SetEscolherArquivo(std::function<QString()> escolher) { escolherArquivo_ = std::move(escolher); }

  // What the first showing does (lists, login, task); public for tests.
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MontarTela();
  void MontarLogin();
  void MontarImagem();
  void CapturarTela(QWidget* alvo);

  void AbrirLogin();
  void btLogarClick();
  void btAdicionarArquivoClick();
  void btRemoverArquivoClick();
  void btImagemDescricaoClick();
  void btSelecionarImagemClick();
  void btEnviarClick();
  void cbProjetoChange();

  // Lists and task row onto the controls.
  void MostrarListas();
  void MostrarTarefa();
  void MostrarAnexos();
  void HabilitarEnvio(bool habilitar);
  // Runs an action; a failure is shown as an error and leaves the form.
  bool Protegido(const std::function<void()>& acao);

  std::unique_ptr<TRedmineApi> api_;
  std::unique_ptr<TTarefaRedmine> regras_;
  QString caminhoTela_;
  QString nomeFormulario_;
  QString caminhoImagem_;
  bool mostrado_ = false;
  bool carregando_ = false;  // controls being filled: their signals change nothing
  std::function<QString()> escolherArquivo_;

  QComboBox* cbUsuario_ = nullptr;
  QComboBox* cbProjeto_ = nullptr;
  QComboBox* cbTipo_ = nullptr;
  QComboBox* cbSituacao_ = nullptr;
  QComboBox* cbPrioridade_ = nullptr;
  QComboBox* cbAtribuido_ = nullptr;
  QLineEdit* edTitulo_ = nullptr;
  QPlainTextEdit* mmDescricao_ = nullptr;
  QLineEdit* edCaminhoTela_ = nullptr;
  QLineEdit* edTicket_ = nullptr;
  QTableWidget* grdAnexo_ = nullptr;
  QPushButton* btAdicionarArquivo_ = nullptr;
  QPushButton* btRemoverArquivo_ = nullptr;
  QPushButton* btImagemDescricao_ = nullptr;
  QCheckBox* ckImagemTela_ = nullptr;
  QPushButton* btAlterarUsuario_ = nullptr;
  QPushButton* btFechar_ = nullptr;
  QPushButton* btEnviar_ = nullptr;

  TVTPanelForm* pfLogin_ = nullptr;
  QLineEdit* edLoginUsuario_ = nullptr;
  QLineEdit* edLoginSenha_ = nullptr;
  QPushButton* btLogar_ = nullptr;
  QPushButton* btFecharLogin_ = nullptr;

  TVTPanelForm* pfImagem_ = nullptr;
  QListWidget* lstImagens_ = nullptr;
  QPushButton* btSelecionarImagem_ = nullptr;
  QPushButton* btFecharImagem_ = nullptr;
};
