/*
 * A modal prompt for a report description. The edit starts with the given text, and "Gravar"
 * accepts only when that text is not in the list handed to the constructor. Otherwise the warning
 * callback, if one is set, gets the refusal and the dialog stays open.
 */
#include "controls/FFastRepSaveAs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace controls {

TfrmFastRepSaveAs::TfrmFastRepSaveAs(const QString& descricao, QStringList existentes, QWidget* parent)
    : QDialog(parent), existentes_(std::move(existentes)) {
  setWindowTitle(QStringLiteral("Descrição do relatório"));
  edit_ = new QLineEdit(descricao, this);
  edit_->setMaxLength(255);  // DESCRICAO_RP VARCHAR(255)
  gravar_ = new QPushButton(QStringLiteral("Gravar"), this);
  gravar_->setDefault(true);
  desistir_ = new QPushButton(QStringLiteral("Desistir"), this);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(gravar_);
  botoes->addWidget(desistir_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addLayout(botoes);
  connect(gravar_, &QPushButton::clicked, this, &TfrmFastRepSaveAs::Gravar);
  connect(desistir_, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 100);
}

QString TfrmFastRepSaveAs::Descricao() const { return edit_->text(); }

void TfrmFastRepSaveAs::Gravar() {
  // The match is exact and untrimmed: "Vendas" is refused when "Vendas" is listed, while "vendas"
  // or "Vendas " passes.
  if (existentes_.contains(edit_->text())) {
    if (aviso_) aviso_(QStringLiteral("A descrição informada já existe. Informe uma descrição diferente."));
    return;
  }
  accept();
}

}  // namespace controls
