#pragma once
// TVTImageList: a list of PNG pictures keyed by action names
// ("GRAVAR", "FECHAR", ...) that the command buttons of every form take their
// pictures from. The shared list of the main data module (`imPadrao`) is
// filled by FillStandardImages with our own drawn icons.
//
// Pictures are QImage in ARGB32 (alpha kept). Items belong to the list's
// collection; every change of an item or of the list's size emits changed(),
// so linked buttons pick up the new picture. UI thread only.
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TVTImageCollection;

// One picture of the list and its key.
class TVTImageItem {
 public:
  // The key; the setter stores it upper-cased.
  const QString& Action() const { return action_; }
  void SetAction(const QString& action);
  // A caption a linked TVTButton may take over (kept for the screens that
  // read it).
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // The picture; the setter copies it (converted to ARGB32).
  const QImage& Image() const { return image_; }
  void SetImage(const QImage& image);
  // Percent by which the grey picture of a disabled button is lightened.
  int DisableContrast() const { return disableContrast_; }
  void SetDisableContrast(int percent);
  // The display name of the item is its Action.
  QString DisplayName() const { return action_; }
  // Copies Action (through its setter), Caption, DisableContrast and picture.
  void Assign(const TVTImageItem& source);

 private:
  friend class TVTImageCollection;
  explicit TVTImageItem(TVTImageCollection* owner) : owner_(owner) {}
  void Changed();

  TVTImageCollection* owner_;
  QString action_;
  QString caption_;
  QImage image_;
  int disableContrast_ = 0;
};

// The items of a TVTImageList, in order.
class TVTImageCollection {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws std::out_of_range for an index outside 0..Count()-1.
  TVTImageItem& Items(int index) { return *items_.at(index); }
  const TVTImageItem& Items(int index) const { return *items_.at(index); }
  TVTImageItem& Add();
  void Delete(int index);
  void Clear();

 private:
  friend class TVTImageList;
  friend class TVTImageItem;
  explicit TVTImageCollection(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  void Changed() {
    if (onChange_) onChange_();
  }

  std::function<void()> onChange_;
  std::vector<std::unique_ptr<TVTImageItem>> items_;
};

class TVTImageList : public QObject {
  Q_OBJECT

 public:
  explicit TVTImageList(QObject* owner = nullptr);
  ~TVTImageList() override;

  TVTImageCollection& Images() { return images_; }
  const TVTImageCollection& Images() const { return images_; }
  // Shorthand for Images().Add() with the key and picture set.
  TVTImageItem& Add(const QString& action, const QImage& image);

  // The picture size that linked buttons lay out with (16 by 16 at creation).
  int Width() const { return width_; }
  void SetWidth(int width);
  int Height() const { return height_; }
  void SetHeight(int height);

  // Position of the first item whose Action equals `action` upper-cased; -1
  // when none (also for an empty name).
  int IndexOfAction(const QString& action) const;

 signals:
  void changed();

 private:
  TVTImageCollection images_;
  int width_ = 16;
  int height_ = 16;
};

// Fills `list` with the 58 pictures of the shared list (`imPadrao`), drawn at
// the list's Width, in their fixed order, with DisableContrast 0
// and no captions. Items already in the list stay in front.
void FillStandardImages(TVTImageList& list);

// --- bitmaps of the disabled picture ---

// An integer clamped to 0..255.
int ClampByte(int value);
// Every colour channel c becomes ClampByte(c + c * percent / 100), the
// product divided with rounding (half away from zero); a negative percent
// darkens. Alpha is kept, so the bitmap draws the same over any background.
QImage LightenBitmap(const QImage& image, int percent);
// Each pixel's red, green and blue become their integer average.
QImage GrayBitmap(const QImage& image);
// The picture of a disabled button: grey, then lightened by `contrast`.
QImage DisabledBitmap(const QImage& image, int contrast);
