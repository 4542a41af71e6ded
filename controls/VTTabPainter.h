#pragma once
// TVTTabPainter: how the main window's tab bar (one tab per open
// screen) is painted and measured: colours, tab sizes, the close
// button and an optional background picture. TVTTabBar is the QTabBar that
// uses it; the painter's operations are plain functions of their inputs so
// that they can be checked without a window.
//
// Colours are QColor; FromTColor turns the platform's $BBGGRR values the
// program's settings use into them. The platform style draws the close element.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTabBar>

class QPainter;

// A platform colour value written $BBGGRR.
QColor FromTColor(unsigned int bbggrr);

// What the painter needs to know of one tab.
struct TTabPaintInfo {
  QRect rect;             // the tab's rectangle in the bar
  QString caption;
  QImage image;           // the tab's picture; null when none
  bool selected = false;
  bool showClose = false;  // the bar shows close buttons
  bool closeHot = false;   // the mouse is over the close button
  bool closePushed = false;  // the close button is being pressed
  int margin = 6;          // the bar's margin before the caption
};

class TVTTabPainter : public QObject {
  Q_OBJECT

 public:
  explicit TVTTabPainter(QObject* owner = nullptr);

  // A picture drawn over the bar's background: once at the top left with
  // Stretch, otherwise repeated side by side from x = 0, always at y = 0.
  const QImage& Background() const { return background_; }
  void SetBackground(const QImage& picture);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  // The width of every tab; below 0 (-1 at creation) the width comes from the
  // caption.
  int Tabsize() const { return tabsize_; }
  void SetTabsize(int size);
  QColor SelectedBorderColor() const { return selectedBorderColor_; }
  void SetSelectedBorderColor(const QColor& color);
  // Whether the selected tab's frame has its top edge.
  bool SelectedUpBorder() const { return selectedUpBorder_; }
  void SetSelectedUpBorder(bool on);
  // The line under the tabs.
  QColor ControlDivideColor() const { return controlDivideColor_; }
  void SetControlDivideColor(const QColor& color);
  // The fill of the selected tab.
  QColor TabColor() const { return tabColor_; }
  void SetTabColor(const QColor& color);
  QColor DividerColor() const { return dividerColor_; }
  void SetDividerColor(const QColor& color);
  // The bar's own background.
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  // Caption font and colour of the other tabs, and of the selected tab.
  QFont Font() const { return font_; }
  void SetFont(const QFont& font);
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& color);
  QFont SelectedFont() const { return selectedFont_; }
  void SetSelectedFont(const QFont& font);
  QColor SelectedFontColor() const { return selectedFontColor_; }
  void SetSelectedFontColor(const QColor& color);

  // The painter operations the tab bar calls.
  void DrawBackground(QPainter& painter, const QRect& barRect) const;
  void DrawTab(QPainter& painter, const TTabPaintInfo& tab, const QWidget* widget = nullptr) const;
  // Width: Tabsize when 0 or more; otherwise the caption's width + 16, + the
  // image width + 2 with an image, + 18 with close buttons. Height: the bar's
  // height - 3.
  QSize TabSize(int captionWidth, int imageWidth, bool showClose, int barHeight) const;
  QSize TabSize(const TTabPaintInfo& tab, int barHeight) const;
  // For a tab (left, top, right, bottom; right and bottom exclusive):
  // left = right - 20, right = right - 5, top = top + bottom / 2 - 8 (the half
  // rounded toward zero), bottom = that top + 15.
  static QRect CloseRect(const QRect& tabRect);

 signals:
  void changed();

 private:
  QImage background_;
  bool stretch_ = false;
  int tabsize_ = -1;
  QColor selectedBorderColor_;
  bool selectedUpBorder_ = true;
  QColor controlDivideColor_;
  QColor tabColor_;
  QColor dividerColor_;
  QColor color_ = Qt::white;
  QFont font_;
  QColor fontColor_ = Qt::black;
  QFont selectedFont_;
  QColor selectedFontColor_ = Qt::black;
};

// The tab bar of the main window, painted and measured by a TVTTabPainter.
// With CloseButtons on, each tab draws its close button at the painter's
// CloseRect and a click on it emits tabCloseRequested().
class TVTTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit TVTTabBar(QWidget* parent = nullptr);

  TVTTabPainter* Painter() const { return painter_; }
  // nullptr uses a painter of the bar's own.
  void SetPainter(TVTTabPainter* painter);

  bool CloseButtons() const { return closeButtons_; }
  void SetCloseButtons(bool on);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  // The bar's height (tabs are 3 pixels lower); 26 at creation.
  int BarHeight() const { return barHeight_; }
  void SetBarHeight(int height);

  // Where tab `index` is painted, and its close button.
  QRect PaintedTabRect(int index) const;
  QRect CloseButtonRect(int index) const;
  TTabPaintInfo PaintInfo(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int CloseAt(const QPoint& pos) const;
  void Relayout();

  TVTTabPainter* ownPainter_;
  QPointer<TVTTabPainter> painter_;
  bool closeButtons_ = true;
  int margin_ = 6;
  int barHeight_ = 26;
  int hotClose_ = -1;
  int pushedClose_ = -1;
};
