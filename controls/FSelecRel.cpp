/*
 * Shows the report templates in a two-column grid of code and description, and turns the buttons
 * into an outcome. "Imprimir" or a double click stores the selected code and accepts, and "Fechar"
 * stores 0 and rejects. "Alterar" hands the selected code to the callback without closing.
 */
#include "controls/FSelecRel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace controls {

TfrmFastRepSelec::TfrmFastRepSelec(const std::vector<TReportRow>& rows, bool master, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Relatórios disponíveis"));
  auto* grupo = new QGroupBox(QStringLiteral(" Selecione o relatório "), this);
  grade_ = new QTableWidget(static_cast<int>(rows.size()), 2, grupo);
  grade_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Relatórios")});
  grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade_->setSelectionMode(QAbstractItemView::SingleSelection);
  grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade_->verticalHeader()->hide();
  grade_->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const TReportRow& r = rows[static_cast<size_t>(i)];
    auto* codigo = new QTableWidgetItem(QString::number(r.Codigo));
    // The code is kept as an int in UserRole, so reading it back does not depend on the shown
    // text.
    codigo->setData(Qt::UserRole, r.Codigo);
    grade_->setItem(i, 0, codigo);
    grade_->setItem(i, 1, new QTableWidgetItem(r.Descricao));
  }
  // The first row starts selected, so "Imprimir" has a code at once.
  if (!rows.empty()) grade_->selectRow(0);
  auto* grupoLayout = new QVBoxLayout(grupo);
  grupoLayout->addWidget(grade_);
  imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
  alterar_btn_ = new QPushButton(QStringLiteral("Alterar"), this);
  // Only master users get an enabled "Alterar".
  alterar_btn_->setEnabled(master);
  fechar_ = new QPushButton(QStringLiteral("Fechar"), this);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(imprimir_);
  botoes->addWidget(alterar_btn_);
  botoes->addWidget(fechar_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grupo);
  layout->addLayout(botoes);
  const auto imprimir = [this] {
    codigo_ = CodigoSelecionado();
    accept();
  };
  connect(imprimir_, &QPushButton::clicked, this, imprimir);
  connect(grade_, &QTableWidget::cellDoubleClicked, this, imprimir);
  connect(alterar_btn_, &QPushButton::clicked, this, [this] {
    // Nothing happens without a callback or a selected code above 0.
    if (alterar_ && CodigoSelecionado() > 0) alterar_(CodigoSelecionado());
  });
  connect(fechar_, &QPushButton::clicked, this, [this] {
    codigo_ = 0;
    reject();
  });
  resize(480, 320);
}

int TfrmFastRepSelec::CodigoSelecionado() const {
  const int row = grade_->currentRow();
  // No current row, or a row without a code item, gives 0, the same value "Fechar" leaves.
  if (row < 0 || !grade_->item(row, 0)) return 0;
  return grade_->item(row, 0)->data(Qt::UserRole).toInt();
}

}  // namespace controls
