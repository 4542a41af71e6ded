#pragma once
// The image buttons:
//
// - TVTButton, a push button that takes its picture from a TVTImageList by
//   action name (or by position), or carries its own Icon. The platform style
//   draws it (frame, states, focus, glyph and caption layout); the button
//   only decides which picture it shows, and, when disabled, shows the list
//   picture in grey lightened by the item's DisableContrast.
// - TVTSpeedButton, a tool button that shows its Icon.
// - TVTImageButton, a flat graphic button that paints one of three pictures
//   of an image list by state (normal, mouse over, disabled) with a caption,
//   placed by TextAlign exactly as below.
//
// The buttons watch their image list: a list that changes or is destroyed is
// picked up at once (a destroyed list counts as none). There is no form
// designer, so no design-time behaviour (taking the item's caption, a
// dash-dot frame). UI thread only.
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "controls/VTImageList.h"

class TVTButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TVTButton(QWidget* parent = nullptr);
  explicit TVTButton(const QString& caption, QWidget* parent = nullptr);

  // The button's own picture, shown when no image list is linked.
  const QImage& Icon() const { return icon_; }
  void SetIcon(const QImage& icon);

  TVTImageList* ImageList() const { return imageList_; }
  // Links the list; then resolves Action again (or ImageIndex when Action is
  // empty and the index is 0 or more).
  void SetImageList(TVTImageList* list);

  // A picture chosen by position, used only when Action finds no item. An
  // index whose item has an Action becomes that Action (and the index -1).
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);

  // The key of the picture in ImageList: stored upper-cased when an item
  // carries it, unchanged otherwise.
  const QString& Action() const { return action_; }
  void SetAction(const QString& action);

  // Position of the item that Action found; -1 when none.
  int FoundIndex() const { return found_; }

  // The picture drawn in the current state (enabled or not); null when none.
  QImage CurrentPicture() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QImage EnabledPicture() const;
  QImage DisabledPicture() const;
  QSize GlyphSize() const;
  void UpdatePicture();

  QImage icon_;
  QPointer<TVTImageList> imageList_;
  QMetaObject::Connection listChanged_;
  int imageIndex_ = -1;
  QString action_;
  int found_ = -1;
};

class TVTSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TVTSpeedButton(QWidget* parent = nullptr);

  // The picture painted in place of the glyph; without one (width below 1)
  // the button paints as the platform does.
  const QImage& Icon() const { return icon_; }
  void SetIcon(const QImage& icon);

  // The caption, shown beside the picture when not empty.
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);

  // Flat: no frame until the mouse is over the button.
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool flat) { setAutoRaise(flat); }

 private:
  void UpdateStyle();

  QImage icon_;
};

// Where the caption of a TVTImageButton stands relative to its picture.
enum class TLayout { anTop, anBottom, anLeft, anRight };

class TVTImageButton : public QWidget {
  Q_OBJECT

 public:
  explicit TVTImageButton(QWidget* parent = nullptr);

  // The pictures; a TVTImageList stands in for the platform image list (its
  // Width and Height are the picture size).
  TVTImageList* ImageList() const { return imageList_; }
  void SetImageList(TVTImageList* list);
  int ImageNormal() const { return imageNormal_; }
  void SetImageNormal(int index);
  int ImageOver() const { return imageOver_; }
  void SetImageOver(int index);
  int ImageDisable() const { return imageDisable_; }
  void SetImageDisable(int index);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool show);
  // The caption font is the widget's font (QWidget::setFont repaints).
  TLayout TextAlign() const { return textAlign_; }
  void SetTextAlign(TLayout align);

  // The mouse is over the button.
  bool Hot() const { return hot_; }
  // The picture index for the current state: ImageDisable when disabled and
  // it is 0 or more; otherwise ImageOver when hot, else ImageNormal.
  int CurrentImageIndex() const;
  // Where the picture and the caption are drawn in the current state; both
  // null when nothing is drawn (no list, or an index out of range).
  QRect PictureRect() const;
  QRect CaptionRect() const;

  // Fires clicked() when enabled.
  void Click();

  QSize sizeHint() const override;

 signals:
  void clicked();
  void mouseEnter();
  void mouseLeave();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Placement {
    QRect picture;
    QRect caption;
    QString text;
    int index = -1;
  };
  Placement Place() const;

  QPointer<TVTImageList> imageList_;
  QMetaObject::Connection listChanged_;
  int imageNormal_ = -1;
  int imageOver_ = -1;
  int imageDisable_ = -1;
  QString caption_;
  bool showCaption_ = true;
  TLayout textAlign_ = TLayout::anBottom;
  bool hot_ = false;
  bool pressed_ = false;
};
