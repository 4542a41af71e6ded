#pragma once
// TVTButtonEdit: the lookup edit. An edit with a search button
// that holds a key (a client code, say) and shows a description while it
// does not have the focus:
//
// - with the focus it shows KeyValue, all selected; leaving it, a typed text
//   that differs from the key becomes the new key (keyChanged() fires), then
//   the description is shown again (the keyChanged handler refreshes it);
// - setting the text of an unfocused edit from code sets the description;
// - F8 and the button fire buttonClicked(), where screens open their search
//   dialog and fill KeyValue and DisplayValue from the choice;
// - with SearchOnly the user cannot type (nor paste, cut or delete); the key
//   comes only from the button or from code.
//
// Forms built in code are "loaded" at creation. UI thread only.
#include <QImage>
#include <QLineEdit>
#include <QToolButton>

class TVTButtonEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TVTButtonEdit(QWidget* parent = nullptr);

  // The key; setting the current value does nothing. Otherwise it is stored,
  // shown when the edit has the focus, keyChanged() fires, and the whole text
  // is selected.
  const QString& KeyValue() const { return keyValue_; }
  void SetKeyValue(const QString& key);

  // The description, shown while the edit does not have the focus.
  const QString& DisplayValue() const { return displayValue_; }
  void SetDisplayValue(const QString& display);

  bool SearchOnly() const { return searchOnly_; }
  void SetSearchOnly(bool on) { searchOnly_ = on; }

  // The search button (its glyph is the "PESQUISA" picture at creation).
  QToolButton* Button() const { return button_; }
  void SetGlyph(const QImage& glyph);

 signals:
  // OnKeyChanged: whenever KeyValue changes.
  void keyChanged();
  // OnButtonClick: the button was clicked or F8 pressed.
  void buttonClicked();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTextChanged(const QString& text);
  void PlaceButton();
  bool IsEditingKey(QKeyEvent* event) const;

  QToolButton* button_;
  QString keyValue_;
  QString displayValue_;
  bool searchOnly_ = false;
  bool loaded_ = false;
};
