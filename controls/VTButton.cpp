/*
 * Three button widgets. TVTButton chooses its picture from an image list, first by action name,
 * then by position, then from its own image, and gives QIcon both an enabled and a disabled
 * pixmap. TVTSpeedButton changes its tool-button style according to whether it has a picture and a
 * caption. TVTImageButton draws itself from image-list indices for the normal, hover and disabled
 * states, places the picture and caption according to TLayout, and emits clicked when a left press
 * is released inside it.
 */
#include "VTButton.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// A null normal image gives an empty icon. When no disabled image is given, the normal one is used
// for the disabled state too.
QIcon IconOf(const QImage& normal, const QImage& disabled) {
  QIcon icon;
  if (normal.isNull()) return icon;
  icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(disabled.isNull() ? normal : disabled), QIcon::Disabled);
  return icon;
}

}  // namespace

// --- TVTButton ---

TVTButton::TVTButton(QWidget* parent) : QPushButton(parent) {}

TVTButton::TVTButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void TVTButton::SetIcon(const QImage& icon) {
  icon_ = icon.isNull() ? QImage() : icon.convertToFormat(QImage::Format_ARGB32);
  UpdatePicture();
}

void TVTButton::SetImageList(TVTImageList* list) {
  // Drops the old list's change connection, so a list that has been replaced no longer triggers
  // refreshes.
  disconnect(listChanged_);
  imageList_ = list;
  if (list) {
    // A list whose items change: find the action's item again before the
    // next drawing.
    listChanged_ = connect(list, &TVTImageList::changed, this, [this] {
      // Looks up the action's position again after the list changes. When the action is gone,
      // found_ becomes the negative result and the button falls back to imageIndex_.
      if (!action_.isEmpty() && imageList_) {
        found_ = imageList_->IndexOfAction(action_);
        if (found_ >= 0) action_ = action_.toUpper();
      }
      UpdatePicture();
    });
    connect(list, &QObject::destroyed, this, [this] {
      found_ = -1;
      UpdatePicture();
    });
    // Resolves the stored choice against the new list. An action takes priority over an index.
    if (!action_.isEmpty())
      SetAction(action_);
    else if (imageIndex_ >= 0)
      SetImageIndex(imageIndex_);
  }
  UpdatePicture();
}

void TVTButton::SetAction(const QString& action) {
  // Once an action is found, it is stored in upper case and imageIndex_ is cleared, so the action
  // wins. An action that is not found is still kept as given, with found_ -1, and is tried again
  // when the list changes.
  if (imageList_ && !action.isEmpty()) {
    const int index = imageList_->IndexOfAction(action);
    if (index >= 0) {
      action_ = action.toUpper();
      imageIndex_ = -1;
      found_ = index;
      UpdatePicture();
      return;
    }
  }
  action_ = action;
  found_ = -1;
  UpdatePicture();
}

void TVTButton::SetImageIndex(int index) {
  // Any value below -1 becomes -1. An index whose item has an action is turned into that action,
  // so the picture follows the name. Example: index 3 with action "Salvar" leads to
  // SetAction("Salvar").
  if (index < -1) index = -1;
  if (index >= 0 && imageList_ && index < imageList_->Images().Count() &&
      !imageList_->Images().Items(index).Action().isEmpty()) {
    SetAction(imageList_->Images().Items(index).Action());
    imageIndex_ = -1;
  } else {
    imageIndex_ = index;
  }
  UpdatePicture();
}

QImage TVTButton::EnabledPicture() const {
  // Order of choice: with no list, the button's own image; then the item found by action; then the
  // item at imageIndex_, if its width is above 0; otherwise a null image.
  if (!imageList_) return icon_;
  const TVTImageCollection& items = imageList_->Images();
  if (found_ >= 0 && found_ < items.Count()) return items.Items(found_).Image();
  if (imageIndex_ >= 0 && imageIndex_ < items.Count() && items.Items(imageIndex_).Image().width() > 0)
    return items.Items(imageIndex_).Image();
  return QImage();
}

QImage TVTButton::DisabledPicture() const {
  // Only a picture found by action gets a generated disabled look, built by DisabledBitmap with
  // that item's contrast.
  if (imageList_ && found_ >= 0 && found_ < imageList_->Images().Count()) {
    const TVTImageItem& item = imageList_->Images().Items(found_);
    return DisabledBitmap(item.Image(), item.DisableContrast());
  }
  // A picture chosen by position, and the button's own Icon, are drawn as
  // they are in every state.
  return EnabledPicture();
}

QImage TVTButton::CurrentPicture() const {
  return isEnabled() ? EnabledPicture() : DisabledPicture();
}

QSize TVTButton::GlyphSize() const {
  if (imageList_) return QSize(imageList_->Width(), imageList_->Height());
  return icon_.size();
}

void TVTButton::UpdatePicture() {
  // The whole icon is rebuilt every time, and QIcon's Normal and Disabled modes pick the pixmap
  // that matches the enabled state.
  setIcon(IconOf(EnabledPicture(), DisabledPicture()));
  if (const QSize size = GlyphSize(); size.isValid()) setIconSize(size);
  update();
}

void TVTButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}

// --- TVTSpeedButton ---

TVTSpeedButton::TVTSpeedButton(QWidget* parent) : QToolButton(parent) {
  UpdateStyle();
}

void TVTSpeedButton::SetIcon(const QImage& icon) {
  icon_ = icon.isNull() ? QImage() : icon.convertToFormat(QImage::Format_ARGB32);
  // A width below 1 means there is no picture. The same image serves as both the normal and the
  // disabled pixmap.
  setIcon(icon_.width() < 1 ? QIcon() : IconOf(icon_, icon_));
  if (icon_.width() >= 1) setIconSize(icon_.size());
  UpdateStyle();
  update();
}

void TVTSpeedButton::SetCaption(const QString& caption) {
  setText(caption);
  UpdateStyle();
}

void TVTSpeedButton::UpdateStyle() {
  // No picture gives text only. A picture with no caption gives icon only. Both give text beside
  // the icon.
  if (icon_.width() < 1)
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  else if (text().isEmpty())
    setToolButtonStyle(Qt::ToolButtonIconOnly);
  else
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// --- TVTImageButton ---

TVTImageButton::TVTImageButton(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  // Hover events are turned on, and the hot state comes from enterEvent and leaveEvent.
  setAttribute(Qt::WA_Hover);
}

void TVTImageButton::SetImageList(TVTImageList* list) {
  disconnect(listChanged_);
  imageList_ = list;
  if (list) {
    listChanged_ = connect(list, &TVTImageList::changed, this, qOverload<>(&QWidget::update));
    connect(list, &QObject::destroyed, this, qOverload<>(&QWidget::update));
  }
  update();
}

void TVTImageButton::SetImageNormal(int index) {
  imageNormal_ = index;
  update();
}

void TVTImageButton::SetImageOver(int index) {
  imageOver_ = index;
  update();
}

void TVTImageButton::SetImageDisable(int index) {
  imageDisable_ = index;
  update();
}

void TVTImageButton::SetCaption(const QString& caption) {
  caption_ = caption;
  // The caption feeds sizeHint, so the layout is told the geometry has changed.
  updateGeometry();
  update();
}

void TVTImageButton::SetShowCaption(bool show) {
  showCaption_ = show;
  update();
}

void TVTImageButton::SetTextAlign(TLayout align) {
  textAlign_ = align;
  update();
}

int TVTImageButton::CurrentImageIndex() const {
  // A disabled button uses imageDisable_ only when it is 0 or more. Otherwise it keeps the hover
  // or normal image.
  if (!isEnabled() && imageDisable_ >= 0) return imageDisable_;
  return hot_ ? imageOver_ : imageNormal_;
}

TVTImageButton::Placement TVTImageButton::Place() const {
  Placement p;
  if (!imageList_) return p;
  const int index = CurrentImageIndex();
  // The platform image list holds at most 256 pictures.
  if (index < 0 || index >= imageList_->Images().Count() || index > 255) return p;
  p.index = index;
  p.text = showCaption_ ? caption_ : QString();
  const QFontMetrics fm(font());
  const int tw = p.text.isEmpty() ? 0 : fm.horizontalAdvance(p.text);
  const int th = p.text.isEmpty() ? 0 : fm.height();
  const int W = width();
  const int H = height();
  const int w = imageList_->Width();
  const int h = imageList_->Height();
  QPoint picture;
  QPoint caption;
  // Example for anBottom with W=80, H=60, a 32x32 picture and th=16: the picture sits at (24, 4)
  // and the caption at y 4+32+4=40. anLeft puts the picture 4 px from the right edge with the
  // caption directly to its left. anRight puts the picture 4 px from the left edge with the
  // caption 4 px after it.
  switch (textAlign_) {
    case TLayout::anBottom:
      picture = {(W - w) / 2, (H - h - th - 4) / 2};
      caption = {(W - tw) / 2, picture.y() + h + 4};
      break;
    case TLayout::anTop:
      caption = {(W - tw) / 2, (H - h - th - 4) / 2};
      picture = {(W - w) / 2, caption.y() + th + 4};
      break;
    case TLayout::anLeft:
      picture = {W - w - 4, (H - h) / 2};
      caption = {W - w - tw - 4, (H - th) / 2};
      break;
    case TLayout::anRight:
      picture = {4, (H - h) / 2};
      caption = {w + 8, (H - th) / 2};
      break;
  }
  p.picture = QRect(picture, QSize(w, h));
  // With no text, the caption stays an empty QRect, and CaptionRect returns it as it is.
  if (!p.text.isEmpty()) p.caption = QRect(caption, QSize(tw, th));
  return p;
}

QRect TVTImageButton::PictureRect() const {
  return Place().picture;
}

QRect TVTImageButton::CaptionRect() const {
  return Place().caption;
}

void TVTImageButton::paintEvent(QPaintEvent*) {
  const Placement p = Place();
  // Nothing is drawn when there is no list or the chosen index is out of range.
  if (p.index < 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(p.picture, imageList_->Images().Items(p.index).Image());
  if (p.text.isEmpty()) return;
  painter.setFont(font());
  // The caption colour comes from the palette group that matches the enabled state.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(p.caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, p.text);
}

void TVTImageButton::Click() {
  // Click emits nothing while the button is disabled, and this covers the mouse path too.
  if (isEnabled()) emit clicked();
}

QSize TVTImageButton::sizeHint() const {
  // With no list, a 16x16 picture is assumed. Example: a 16x16 picture with a caption 40 wide and
  // 14 high under anRight gives 16+40+12 = 68 by max(16,14)+8 = 24.
  const int w = imageList_ ? imageList_->Width() : 16;
  const int h = imageList_ ? imageList_->Height() : 16;
  const QFontMetrics fm(font());
  const int tw = caption_.isEmpty() ? 0 : fm.horizontalAdvance(caption_);
  const int th = caption_.isEmpty() ? 0 : fm.height();
  if (textAlign_ == TLayout::anLeft || textAlign_ == TLayout::anRight)
    return QSize(w + tw + 12, std::max(h, th) + 8);
  return QSize(std::max(w, tw) + 8, h + th + 12);
}

void TVTImageButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hot_ = true;
  update();
  emit mouseEnter();
}

void TVTImageButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hot_ = false;
  // Leaving also clears any pending press.
  pressed_ = false;
  update();
  emit mouseLeave();
}

void TVTImageButton::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to QWidget, and only a left press is recorded.
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  event->accept();
}

void TVTImageButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // A click counts only when the press started on this button and the release happens inside its
  // rectangle.
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) Click();
}

void TVTImageButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A font change moves the caption and picture, so the button is repainted.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}
