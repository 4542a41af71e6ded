#pragma once
// TfrmConfigProxy: the proxy credentials dialog that the proxy test shows
// when the proxy refuses the workstation. Closing it in any way (OK, Enter
// in the password, the window's close) applies the system proxy with the
// typed user and password to the request it was made for.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace net {
class HttpClient;
}

class TfrmConfigProxy : public QDialog {
  Q_OBJECT

 public:
  // `request` must outlive the dialog.
  TfrmConfigProxy(QWidget* owner, net::HttpClient& request);

  QLineEdit* edUsuario() const { return edUsuario_; }
  QLineEdit* edSenha() const { return edSenha_; }
  QPushButton* btnOk() const { return btnOk_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int resultado) override;

 private:
  net::HttpClient& request_;
  QLineEdit* edUsuario_;
  QLineEdit* edSenha_;
  QPushButton* btnOk_;
  QString usuario_;
  QString senha_;
  bool aplicado_ = false;
};
