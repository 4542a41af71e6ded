#pragma once
// TVTCheckComboBox: a combo box whose items carry check marks, for filters
// that take several values (the branches of a screen). Closed, it shows the
// ticked items' texts joined by ", ", or its placeholder text when nothing is
// ticked; it never shows an unticked item as if it were chosen. In the open
// list a click ticks or unticks an item and leaves the list open, so that
// several can be ticked in one go. Items are added with AddItemMarcavel.
// UI thread only.
#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

class TVTCheckComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TVTCheckComboBox(QWidget* parent = nullptr);

  // Appends an item, unticked: `texto` is what the list shows, `valor` what
  // Marcados gives for it (a null `valor`: the text itself).
  void AddItemMarcavel(const QString& texto, const QString& valor = QString());
  // The values of the ticked items, in list order.
  QStringList Marcados() const;
  // Ticks exactly the items with these values; one itemsMarcadosChanged.
  void SetMarcados(const QStringList& valores);
  // What the closed box shows.
  QString TextoExibido() const;

 signals:
  void itemsMarcadosChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QStandardItemModel* Modelo() const;
};
