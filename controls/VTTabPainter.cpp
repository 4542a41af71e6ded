/*
 * Paints and measures the main window's tab bar. TVTTabPainter holds the colours, fonts, fixed tab
 * width and background picture, and each setter emits changed(). TVTTabBar is a QTabBar that asks
 * its current painter for every tab's size and then paints the background and each tab through it,
 * passing a TTabPaintInfo built from the bar's own state. The bar also tracks which close button
 * the mouse is over or pressing: press and release on the same button emit tabCloseRequested()
 * instead of switching tabs. Without a painter of its own choosing, the bar uses the painter it
 * creates itself.
 */
#include "VTTabPainter.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// The lowest byte is red, the next green, the third blue, and anything above is ignored; so
// 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor FromTColor(unsigned int bbggrr) {
  return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

// --- TVTTabPainter ---

TVTTabPainter::TVTTabPainter(QObject* owner)
    : QObject(owner),
      selectedBorderColor_(FromTColor(0x257066)),
      controlDivideColor_(FromTColor(0x257066)),
      tabColor_(FromTColor(0x94DCD3)),
      dividerColor_(FromTColor(0x94DCD3)) {}

// Every setter stores the value and emits changed(); a linked TVTTabBar answers that with
// Relayout. No setter compares against the old value, so setting an equal value still re-measures
// and repaints.
void TVTTabPainter::SetBackground(const QImage& picture) {
  background_ = picture;
  emit changed();
}
void TVTTabPainter::SetStretch(bool on) {
  stretch_ = on;
  emit changed();
}
void TVTTabPainter::SetTabsize(int size) {
  tabsize_ = size;
  emit changed();
}
void TVTTabPainter::SetSelectedBorderColor(const QColor& color) {
  selectedBorderColor_ = color;
  emit changed();
}
void TVTTabPainter::SetSelectedUpBorder(bool on) {
  selectedUpBorder_ = on;
  emit changed();
}
void TVTTabPainter::SetControlDivideColor(const QColor& color) {
  controlDivideColor_ = color;
  emit changed();
}
void TVTTabPainter::SetTabColor(const QColor& color) {
  tabColor_ = color;
  emit changed();
}
void TVTTabPainter::SetDividerColor(const QColor& color) {
  dividerColor_ = color;
  emit changed();
}
void TVTTabPainter::SetColor(const QColor& color) {
  color_ = color;
  emit changed();
}
void TVTTabPainter::SetFont(const QFont& font) {
  font_ = font;
  emit changed();
}
void TVTTabPainter::SetFontColor(const QColor& color) {
  fontColor_ = color;
  emit changed();
}
void TVTTabPainter::SetSelectedFont(const QFont& font) {
  selectedFont_ = font;
  emit changed();
}
void TVTTabPainter::SetSelectedFontColor(const QColor& color) {
  selectedFontColor_ = color;
  emit changed();
}

// The fill, the divider line along the bar's bottom row and then the picture, in that order, so
// the picture covers both. A picture less than one pixel wide (including a null one) is skipped,
// which also keeps the division below from dividing by zero.
void TVTTabPainter::DrawBackground(QPainter& painter, const QRect& barRect) const {
  painter.fillRect(barRect, color_);
  painter.setPen(controlDivideColor_);
  painter.drawLine(barRect.bottomLeft(), barRect.bottomRight());
  if (background_.width() < 1) return;
  if (stretch_) {
    // With Stretch the picture is drawn once at its own size; nothing here scales it to the bar.
    painter.drawImage(QPoint(0, 0), background_);
    return;
  }
  // One copy more than fit whole, so the last partial gap is covered: a 100-pixel bar with a
  // 30-pixel picture gets 100 / 30 + 1 = 4 copies, reaching x = 120.
  const int copies = barRect.width() / background_.width() + 1;
  for (int i = 0; i < copies; ++i) painter.drawImage(QPoint(i * background_.width(), 0), background_);
}

// Pen, font and brush changes are bracketed by save/restore so each tab starts from the caller's
// painter state. Only the selected tab gets a fill and frame; the others show the bar's background
// through.
void TVTTabPainter::DrawTab(QPainter& painter, const TTabPaintInfo& tab, const QWidget* widget) const {
  const QRect r = tab.rect;
  painter.save();
  if (tab.selected) {
    painter.fillRect(r, tabColor_);
    painter.setPen(selectedBorderColor_);
    if (selectedUpBorder_) painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
  }
  int textLeft = r.left();
  if (!tab.image.isNull()) {
    // The picture sits 4 pixels in and is centred vertically, while the caption's start moves by
    // the picture's width + 2; the tab's margin is added on top of that.
    painter.drawImage(QPoint(r.left() + 4, r.top() + (r.height() - tab.image.height()) / 2), tab.image);
    textLeft += tab.image.width() + 2;
  }
  painter.setFont(tab.selected ? selectedFont_ : font_);
  painter.setPen(tab.selected ? selectedFontColor_ : fontColor_);
  const QRect textRect(textLeft + tab.margin, r.top(), r.right() - textLeft - tab.margin, r.height());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tab.caption);
  if (tab.showClose) {
    QStyleOption option;
    // Without a widget the option keeps default palette and direction, and with no widget there is
    // no style, so no close element is drawn at all.
    if (widget) option.initFrom(widget);
    option.rect = CloseRect(r);
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    if (tab.closeHot) option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (tab.closePushed) option.state |= QStyle::State_Sunken;
    if (tab.selected) option.state |= QStyle::State_Selected;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style) style->drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &painter, widget);
  }
  painter.restore();
}

// With a caption 40 pixels wide, a 16-pixel picture and close buttons, an automatic width is 40 +
// 16 + 16 + 2 + 18 = 92; a bar 26 high gives tabs 23 high.
QSize TVTTabPainter::TabSize(int captionWidth, int imageWidth, bool showClose, int barHeight) const {
  int width = tabsize_;
  if (width < 0) {
    width = captionWidth + 16;
    if (imageWidth > 0) width += imageWidth + 2;
    if (showClose) width += 18;
  }
  return QSize(width, barHeight - 3);
}

QSize TVTTabPainter::TabSize(const TTabPaintInfo& tab, int barHeight) const {
  // Measured with the normal font even for the selected tab, so a wider SelectedFont can crowd the
  // caption.
  const int captionWidth = QFontMetrics(font_).horizontalAdvance(tab.caption);
  return TabSize(captionWidth, tab.image.isNull() ? 0 : tab.image.width(), tab.showClose, barHeight);
}

// For a tab at x 10, y 3, 80 wide and 23 high: right 90, bottom 26, left 70, top 3 + 13 - 8 = 8,
// giving a box 15 by 15.
QRect TVTTabPainter::CloseRect(const QRect& tabRect) {
  const int right = tabRect.x() + tabRect.width();
  const int bottom = tabRect.y() + tabRect.height();
  const int left = right - 20;
  const int top = tabRect.y() + bottom / 2 - 8;
  return QRect(left, top, (right - 5) - left, 15);
}

// --- TVTTabBar ---

TVTTabBar::TVTTabBar(QWidget* parent)
    : QTabBar(parent), ownPainter_(new TVTTabPainter(this)), painter_(ownPainter_) {
  // The base line is drawn by DrawBackground instead; mouse tracking is needed so mouseMoveEvent
  // arrives without a button held, which keeps the hot close button current.
  setDrawBase(false);
  setExpanding(false);
  setMouseTracking(true);
  setElideMode(Qt::ElideNone);
  connect(ownPainter_, &TVTTabPainter::changed, this, &TVTTabBar::Relayout);
}

void TVTTabBar::SetPainter(TVTTabPainter* painter) {
  // Only a foreign painter is disconnected; the bar's own painter stays connected for good, since
  // it is always the fallback.
  if (painter_ && painter_ != ownPainter_) disconnect(painter_, nullptr, this, nullptr);
  painter_ = painter ? painter : ownPainter_;
  if (painter_ != ownPainter_) {
    connect(painter_, &TVTTabPainter::changed, this, &TVTTabBar::Relayout);
    // When a foreign painter is destroyed, the bar falls back to its own painter.
    connect(painter_, &QObject::destroyed, this, [this] { SetPainter(nullptr); });
  }
  Relayout();
}

void TVTTabBar::Relayout() {
  // Tab sizes come from the painter and the bar's settings; setting the icon
  // size is how a QTabBar is made to measure its tabs again.
  setIconSize(iconSize());
  updateGeometry();
  update();
}

void TVTTabBar::SetCloseButtons(bool on) {
  closeButtons_ = on;
  Relayout();
}

// The margin only shifts the caption inside a tab and is not part of tabSizeHint, so a repaint is
// enough.
void TVTTabBar::SetMargin(int margin) {
  margin_ = margin;
  update();
}

void TVTTabBar::SetBarHeight(int height) {
  barHeight_ = height;
  Relayout();
}

// Assembles everything DrawTab needs from the bar's state for one tab; the icon is rendered at the
// bar's icon size.
TTabPaintInfo TVTTabBar::PaintInfo(int index) const {
  TTabPaintInfo info;
  info.rect = PaintedTabRect(index);
  info.caption = tabText(index);
  const QIcon icon = tabIcon(index);
  if (!icon.isNull()) info.image = icon.pixmap(iconSize()).toImage();
  info.selected = currentIndex() == index;
  info.showClose = closeButtons_;
  info.closeHot = hotClose_ == index;
  info.closePushed = pushedClose_ == index;
  info.margin = margin_;
  return info;
}

// Every tab is painted from y = 3 down to the bar's height, whatever rectangle QTabBar laid out,
// matching the height TabSize reports.
QRect TVTTabBar::PaintedTabRect(int index) const {
  const QRect r = tabRect(index);
  return QRect(r.x(), 3, r.width(), barHeight_ - 3);
}

QRect TVTTabBar::CloseButtonRect(int index) const {
  return closeButtons_ ? TVTTabPainter::CloseRect(PaintedTabRect(index)) : QRect();
}

// Only the picture's width matters for measuring, so an empty image of the icon size stands in for
// rendering the icon.
QSize TVTTabBar::tabSizeHint(int index) const {
  TTabPaintInfo info;
  info.caption = tabText(index);
  const QIcon icon = tabIcon(index);
  if (!icon.isNull()) info.image = QImage(iconSize(), QImage::Format_ARGB32);
  info.showClose = closeButtons_;
  return painter_->TabSize(info, barHeight_);
}

// The same as the preferred size, so QTabBar never shrinks tabs below what the painter asked for.
QSize TVTTabBar::minimumTabSizeHint(int index) const {
  return tabSizeHint(index);
}

// The width comes from QTabBar's layout; the height is always BarHeight.
QSize TVTTabBar::sizeHint() const {
  return QSize(QTabBar::sizeHint().width(), barHeight_);
}

QSize TVTTabBar::minimumSizeHint() const {
  return QSize(QTabBar::minimumSizeHint().width(), barHeight_);
}

void TVTTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  painter_->DrawBackground(p, rect());
  for (int i = 0; i < count(); ++i) painter_->DrawTab(p, PaintInfo(i), this);
}

int TVTTabBar::CloseAt(const QPoint& pos) const {
  if (!closeButtons_) return -1;
  for (int i = 0; i < count(); ++i)
    if (CloseButtonRect(i).contains(pos)) return i;
  return -1;
}

void TVTTabBar::mousePressEvent(QMouseEvent* event) {
  // Only a left click on a close button is kept from QTabBar, so it does not also switch to that
  // tab; any other press goes on as usual.
  const int close = event->button() == Qt::LeftButton ? CloseAt(event->position().toPoint()) : -1;
  if (close < 0) {
    QTabBar::mousePressEvent(event);
    return;
  }
  pushedClose_ = close;
  update();
  event->accept();
}

void TVTTabBar::mouseMoveEvent(QMouseEvent* event) {
  const int hot = CloseAt(event->position().toPoint());
  if (hot != hotClose_) {
    hotClose_ = hot;
    update();
  }
  QTabBar::mouseMoveEvent(event);
}

void TVTTabBar::mouseReleaseEvent(QMouseEvent* event) {
  if (pushedClose_ < 0) {
    QTabBar::mouseReleaseEvent(event);
    return;
  }
  const int pushed = pushedClose_;
  pushedClose_ = -1;
  update();
  event->accept();
  // The tab is closed only if the release happens over the same close button that was pressed;
  // dragging off it cancels.
  if (CloseAt(event->position().toPoint()) == pushed) emit tabCloseRequested(pushed);
}

// Without this the last hovered close button would stay highlighted after the mouse leaves the
// bar.
void TVTTabBar::leaveEvent(QEvent* event) {
  hotClose_ = -1;
  update();
  QTabBar::leaveEvent(event);
}
