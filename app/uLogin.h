#pragma once
// TfrmLogin: the login window. It takes the user and password (typed, or the
// first two command-line arguments; a third argument "run" logs in by itself
// one second after the window is created), offers the company databases of
// the access gateway when one is configured, and runs the login sequence:
// gateway login, rights, password, access record, schema scripts, report
// templates, the Banco do Brasil interest check, then the main window with
// the user and the master flag.
//
// Enter in the password or the company choice logs in in Enter mode, F1 in
// F1 mode (the privileged database of Parametros.ini's stored path); Escape
// or the close picture ends the program. A refusal is shown in an error box
// and the window stays for another try, with no connection left open on the
// database the attempt chose. Passwords are never logged or shown.
//
// UI thread only.
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TdmPrinc;
class TfrmPrincipal;

enum class TTipoLogin { tlPadrao, tlMuvltDB };

// Steps of the start-up and the login that belong to the maker's services.
// Either may be empty.
struct TGanchosLogin {
  // After the gateway's catalogue is read at creation: the program's
  // self-update check.
  std::function<void()> AutoAtualizacao;
  // Login, after the schema scripts: the maker's report templates brought
  // into REPORTS, without messages.
  std::function<void()> AtualizarRelatorios;
};

class TfrmLogin : public QWidget {
  Q_OBJECT

 public:
  // A top-level window of its own (its own task-bar entry), frameless, on
  // top, centred on the screen. `argumentos`: the command line without the
  // program's name. Reads the gateway's catalogue (BuscarServidor).
  TfrmLogin(TdmPrinc& dm, TfrmPrincipal& principal, const QStringList& argumentos, TGanchosLogin ganchos = {});

  QLineEdit* edtUsuario() const { return edtUsuario_; }
  QLineEdit* edtSenha() const { return edtSenha_; }
  QComboBox* cbEmpresa() const { return cbEmpresa_; }
  QPushButton* btLogin() const { return btLogin_; }
  QLabel* lblVersao() const { return lblVersao_; }
  QTimer* tmpLogin() const { return tmpLogin_; }
  TTipoLogin TipoLogin() const { return tipoLogin_; }
  void SetTipoLogin(TTipoLogin tipo);

  // The login sequence; true: Enter mode, false: F1 mode. A refusal throws
  // EDatabaseError with the text the user sees.
  void EfetuarLogin(bool enterModo);
  // EfetuarLogin(true), its refusal shown in an error box.
  void btLoginClick();
  // Escape and the close picture: the program ends.
  void Encerrar();

 signals:
  void encerrando();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* event) override;

 private:
  // The steps of a login after its fields were checked (EfetuarLogin).
  void Entrar(const QString& usuario, const QString& senha, bool enterModo);
  void MostrarPrincipal(const QString& usuario);
  // EfetuarLogin with its refusal in an error box; a refusal clears the
  // password field.
  void TentarLogin(bool enterModo);
  void BuscarServidor();
  void PreencherEmpresas();
  void SemearRelatorios();

  TdmPrinc& dm_;
  TfrmPrincipal& principal_;
  TGanchosLogin ganchos_;
  TTipoLogin tipoLogin_ = TTipoLogin::tlPadrao;
  QLineEdit* edtUsuario_;
  QLineEdit* edtSenha_;
  QComboBox* cbEmpresa_;
  QPushButton* btLogin_;
  QToolButton* imgFechar_;
  QLabel* lblVersao_;
  QTimer* tmpLogin_;
  bool master_ = false;  // of the attempt in progress
};
