/*
 * Builds the field-order dialog. The constructor splits the dataset's fields between the available
 * list and the chosen list, double clicks move an item across, and Subir and Descer reorder the
 * chosen list through Mover. The two list widgets hold all the state, and Disponiveis and
 * Selecionados read their texts back in display order.
 */
#include "controls/FOrdemRel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace controls {
namespace {

// Gives the text of each item in row order; an empty list gives an empty list.
QStringList Textos(const QListWidget* lista) {
  QStringList textos;
  for (int i = 0; i < lista->count(); ++i) textos << lista->item(i)->text();
  return textos;
}

}  // namespace

TfrmOrdemRel::TfrmOrdemRel(const QStringList& campos, const QStringList& ordem, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ordenação"));
  listDisp_ = new QListWidget(this);
  listDisp_->setObjectName(QStringLiteral("listDisp"));
  listSelec_ = new QListWidget(this);
  listSelec_->setObjectName(QStringLiteral("listSelec"));
  // Each chosen name takes its field out of this working copy, so a name listed twice finds
  // nothing the second time and is dropped. Example: fields {NOME, CIDADE} and order {" nome", X}
  // give chosen {NOME} and available {CIDADE}.
  QStringList disponiveis = campos;
  for (const QString& nome : ordem) {
    for (int i = 0; i < disponiveis.size(); ++i) {
      if (disponiveis[i].compare(nome.trimmed(), Qt::CaseInsensitive) != 0) continue;
      listSelec_->addItem(disponiveis.takeAt(i));
      break;
    }
  }
  // Whatever no chosen name claimed stays available, in the dataset's order.
  listDisp_->addItems(disponiveis);

  sbUp_ = new QPushButton(QStringLiteral("Subir"), this);
  sbUp_->setObjectName(QStringLiteral("sbUp"));
  sbDown_ = new QPushButton(QStringLiteral("Descer"), this);
  sbDown_->setObjectName(QStringLiteral("sbDown"));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);

  auto* setas = new QVBoxLayout;
  setas->addStretch();
  setas->addWidget(sbUp_);
  setas->addWidget(sbDown_);
  setas->addStretch();
  auto* grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), this), 0, 0);
  grade->addWidget(new QLabel(QStringLiteral("Ordem do relatório"), this), 0, 1);
  grade->addWidget(listDisp_, 1, 0);
  grade->addWidget(listSelec_, 1, 1);
  grade->addLayout(setas, 1, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(ok_);
  botoes->addWidget(cancelar_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grade);
  layout->addLayout(botoes);

  connect(listDisp_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Passar(listDisp_, item, listSelec_); });
  connect(listSelec_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Passar(listSelec_, item, listDisp_); });
  connect(sbUp_, &QPushButton::clicked, this, &TfrmOrdemRel::Subir);
  connect(sbDown_, &QPushButton::clicked, this, &TfrmOrdemRel::Descer);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, 320);
}

QStringList TfrmOrdemRel::Disponiveis() const {
  return Textos(listDisp_);
}

QStringList TfrmOrdemRel::Selecionados() const {
  return Textos(listSelec_);
}

// takeItem removes the item from its list and addItem appends it to the other, so the field lands
// at the end; a null item does nothing.
void TfrmOrdemRel::Passar(QListWidget* de, QListWidgetItem* item, QListWidget* para) {
  if (!item) return;
  para->addItem(de->takeItem(de->row(item)));
}

void TfrmOrdemRel::Mover(int passo) {
  const int linha = listSelec_->currentRow();
  const int destino = linha + passo;
  // Nothing moves without a current row or past an end: row 0 with Subir gives a target of -1 and
  // is ignored.
  if (linha < 0 || destino < 0 || destino >= listSelec_->count()) return;
  listSelec_->insertItem(destino, listSelec_->takeItem(linha));
  // Reselecting the moved row keeps repeated clicks acting on the same field.
  listSelec_->setCurrentRow(destino);
}

}  // namespace controls
