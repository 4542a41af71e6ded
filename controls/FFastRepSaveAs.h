#pragma once
// The description prompt of "Salvar Como"
// (TfrmFastRepSaveAs): one edit, "Gravar" and "Desistir". "Gravar" refuses a
// description the form's template list already holds (exact match) and stays
// open.
#include <QDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;

namespace controls {

class TfrmFastRepSaveAs : public QDialog {
  Q_OBJECT

 public:
  TfrmFastRepSaveAs(const QString& descricao, QStringList existentes, QWidget* parent = nullptr);

  QString Descricao() const;
  // Where the refusal goes (a warning box in the program).
  void SetAviso(std::function<void(const QString&)> aviso) { aviso_ = std::move(aviso); }

  QLineEdit* Edit() const { return edit_; }
  QPushButton* BotaoGravar() const { return gravar_; }
  QPushButton* BotaoDesistir() const { return desistir_; }

 private:
  void Gravar();

  QStringList existentes_;
  QLineEdit* edit_;
  QPushButton* gravar_;
  QPushButton* desistir_;
  std::function<void(const QString&)> aviso_;
};

}  // namespace controls
