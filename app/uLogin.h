#pragma once
// TfrmLogin: the login window. A placeholder until the login is built: it
// shows the window the program starts with (user, password, the company
// choice kept hidden, the version) and ends the program on Escape or its
// close button; its login button does not log in yet.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TdmPrinc;
class TfrmPrincipal;

class TfrmLogin : public QWidget {
  Q_OBJECT

 public:
  // A top-level window of its own (its own task-bar entry), frameless, on
  // top, centred on the screen.
  TfrmLogin(TdmPrinc& dm, TfrmPrincipal& principal);

  QLineEdit* edtUsuario() const { return edtUsuario_; }
  QLineEdit* edtSenha() const { return edtSenha_; }
  QComboBox* cbEmpresa() const { return cbEmpresa_; }
  QPushButton* btLogin() const { return btLogin_; }
  QLabel* lblVersao() const { return lblVersao_; }

  // TODO(issue 15): the login sequence.
  void btLoginClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TdmPrinc& dm_;
  TfrmPrincipal& principal_;
  QLineEdit* edtUsuario_;
  QLineEdit* edtSenha_;
  QComboBox* cbEmpresa_;
  QPushButton* btLogin_;
  QToolButton* imgFechar_;
  QLabel* lblVersao_;
};
