/*
 * Implements the lookup edit as a QLineEdit with a child tool button in its right edge, showing
 * KeyValue while focused and DisplayValue otherwise. Focus events drive the swap: focusIn shows
 * the key all selected, and focusOut commits a differing typed text through SetKeyValue before
 * putting the description back. textChanged feeds DisplayValue only while unfocused and after the
 * constructor has finished. keyPressEvent sends F8 to buttonClicked and drops editing keys when
 * SearchOnly is set.
 */
#include "VTButtonEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyle>

#include "controls/icons/VTStandardIcons.h"

TVTButtonEdit::TVTButtonEdit(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
  button_->setObjectName(QStringLiteral("Button"));
  button_->setCursor(Qt::ArrowCursor);
  // The edit keeps the focus while the button is used, as the combo edit's.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setAutoRaise(true);
  SetGlyph(vticons::DrawStandardIcon(QStringLiteral("PESQUISA"), 16));
  connect(button_, &QToolButton::clicked, this, &TVTButtonEdit::buttonClicked);
  connect(this, &QLineEdit::textChanged, this, &TVTButtonEdit::OnTextChanged);
  PlaceButton();
  // Set last, so text changes made during construction are not taken as a description.
  loaded_ = true;
}

void TVTButtonEdit::SetGlyph(const QImage& glyph) {
  button_->setIcon(QIcon(QPixmap::fromImage(glyph)));
  // A null glyph clears the icon but keeps the previous icon size.
  if (!glyph.isNull()) button_->setIconSize(glyph.size());
  PlaceButton();
}

void TVTButtonEdit::SetKeyValue(const QString& key) {
  if (key == keyValue_) return;
  keyValue_ = key;
  // Unfocused, the text stays the description; the new key shows on the next focusIn.
  if (hasFocus()) setText(key);
  emit keyChanged();
  if (parentWidget()) selectAll();
}

void TVTButtonEdit::SetDisplayValue(const QString& display) {
  displayValue_ = display;
  if (!hasFocus()) setText(display);
}

void TVTButtonEdit::OnTextChanged(const QString& text) {
  // Code that sets the text of an unfocused edit sets the description.
  if (loaded_ && !hasFocus()) displayValue_ = text;
}

void TVTButtonEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Runs after the base handler so the key replaces the description; the selection lets typing
  // replace the whole key.
  setText(keyValue_);
  selectAll();
}

void TVTButtonEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The typed text must become the key before the next line shows the description, so a keyChanged
  // handler that calls SetDisplayValue has its new description shown.
  if (text() != keyValue_) SetKeyValue(text());
  setText(displayValue_);
}

bool TVTButtonEdit::IsEditingKey(QKeyEvent* event) const {
  // Edit sequences and any key whose text starts with a printable character count as editing;
  // arrows, Home/End and copy still reach the base edit.
  if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
      event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) ||
      event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfLine) ||
      event->matches(QKeySequence::DeleteCompleteLine) || event->matches(QKeySequence::Backspace) ||
      event->key() == Qt::Key_Backspace)
    return true;
  const QString text = event->text();
  return !text.isEmpty() && text.at(0).isPrint();
}

void TVTButtonEdit::keyPressEvent(QKeyEvent* event) {
  // Checked before SearchOnly, so F8 works in that mode too.
  if (event->key() == Qt::Key_F8) {
    emit buttonClicked();
    event->accept();
    return;
  }
  if (searchOnly_ && IsEditingKey(event)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TVTButtonEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void TVTButtonEdit::PlaceButton() {
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  // The button is a square as tall as the inside of the frame, at least 1 pixel; e.g. height 24
  // and frame 2 give a 20×20 button at x = width−22, y = 2.
  const int side = std::max(height() - 2 * frame, 1);
  button_->setGeometry(width() - frame - side, frame, side, side);
  // The right margin keeps typed text from running under the button.
  setTextMargins(0, 0, side, 0);
}
