/*
 * Implements the check combo on a QStandardItemModel owned by the combo, storing each item's value
 * under a custom role beside its check state. Ticks come from releases on the popup's viewport,
 * caught by the event filter, and from SetMarcados. paintEvent draws the closed box from
 * TextoExibido rather than the current item. A single tick reaches itemsMarcadosChanged through
 * the model's itemChanged, while SetMarcados blocks the model's signals and emits once itself.
 */
#include "controls/VTCheckComboBox.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

TVTCheckComboBox::TVTCheckComboBox(QWidget* parent) : QComboBox(parent) {
  setModel(new QStandardItemModel(this));
  // Filtering the viewport catches the release before the combo can pick the row and close the
  // popup.
  view()->viewport()->installEventFilter(this);
  connect(Modelo(), &QStandardItemModel::itemChanged, this, [this] {
    update();
    emit itemsMarcadosChanged();
  });
}

namespace {
constexpr int kValor = Qt::UserRole + 1;  // what Marcados gives for an item
}  // namespace

QStandardItemModel* TVTCheckComboBox::Modelo() const {
  return static_cast<QStandardItemModel*>(model());
}

void TVTCheckComboBox::AddItemMarcavel(const QString& texto, const QString& valor) {
  auto* item = new QStandardItem(texto);
  item->setData(valor.isNull() ? texto : valor, kValor);
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  item->setData(Qt::Unchecked, Qt::CheckStateRole);
  const QSignalBlocker bloqueio(Modelo());
  Modelo()->appendRow(item);
  // Adding the first row makes QComboBox select it; -1 keeps any row from showing as the chosen
  // one.
  setCurrentIndex(-1);
}

QStringList TVTCheckComboBox::Marcados() const {
  QStringList valores;
  for (int i = 0; i < Modelo()->rowCount(); ++i)
    if (Modelo()->item(i)->checkState() == Qt::Checked) valores << Modelo()->item(i)->data(kValor).toString();
  return valores;
}

void TVTCheckComboBox::SetMarcados(const QStringList& valores) {
  {
    const QSignalBlocker bloqueio(Modelo());
    for (int i = 0; i < Modelo()->rowCount(); ++i) {
      QStandardItem* item = Modelo()->item(i);
      // Values absent from the list are ignored; every item whose value is listed gets ticked, so
      // duplicated values tick all their items.
      item->setCheckState(valores.contains(item->data(kValor).toString()) ? Qt::Checked : Qt::Unchecked);
    }
  }
  // Signals were blocked for the loop, so this is the single repaint and notification for the
  // whole change.
  update();
  emit itemsMarcadosChanged();
}

QString TVTCheckComboBox::TextoExibido() const {
  QStringList textos;
  for (int i = 0; i < Modelo()->rowCount(); ++i)
    if (Modelo()->item(i)->checkState() == Qt::Checked) textos << Modelo()->item(i)->text();
  // E.g. ticked items A and C give "A, C".
  return textos.isEmpty() ? placeholderText() : textos.join(QStringLiteral(", "));
}

void TVTCheckComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox opcao;
  initStyleOption(&opcao);
  opcao.currentText = TextoExibido();
  opcao.currentIcon = QIcon();
  // With nothing ticked the placeholder is drawn in the placeholder colour, so it does not look
  // like a chosen value.
  if (Marcados().isEmpty())
    opcao.palette.setColor(QPalette::ButtonText, opcao.palette.color(QPalette::PlaceholderText));
  painter.drawComplexControl(QStyle::CC_ComboBox, opcao);
  painter.drawControl(QStyle::CE_ComboBoxLabel, opcao);
}

bool TVTCheckComboBox::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == view()->viewport() && evento->type() == QEvent::MouseButtonRelease) {
    // A release outside any row gives an invalid index, itemFromIndex returns null and the event
    // goes to the base filter.
    const QModelIndex indice = view()->indexAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
    if (QStandardItem* item = Modelo()->itemFromIndex(indice)) {
      // The change fires itemChanged, which repaints and emits itemsMarcadosChanged.
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      return true;  // the list stays open for the next tick
    }
  }
  return QComboBox::eventFilter(objeto, evento);
}
