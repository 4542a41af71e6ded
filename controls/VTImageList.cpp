/*
 * Holds named images (actions) and the helpers that recolour them. An item reports every change to
 * its collection, and the collection calls the callback the list gave it, which emits the list's
 * changed(). Batch operations block the list's signals and emit changed() once at the end. The
 * bitmap helpers convert an image to ARGB32 and rewrite each pixel.
 */
#include "VTImageList.h"

#include "controls/icons/VTStandardIcons.h"

// --- TVTImageItem ---

void TVTImageItem::SetAction(const QString& action) {
  // Stored upper-case, so IndexOfAction matches "Salvar" and "SALVAR" alike.
  action_ = action.toUpper();
  Changed();
}

void TVTImageItem::SetCaption(const QString& caption) {
  caption_ = caption;
  Changed();
}

void TVTImageItem::SetImage(const QImage& image) {
  // A fixed format, so every item holds pixels of the same layout; a null image stays null.
  image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
  Changed();
}

void TVTImageItem::SetDisableContrast(int percent) {
  disableContrast_ = percent;
  Changed();
}

void TVTImageItem::Assign(const TVTImageItem& source) {
  SetAction(source.action_);
  caption_ = source.caption_;
  disableContrast_ = source.disableContrast_;
  image_ = source.image_;
  Changed();
}

void TVTImageItem::Changed() {
  // An item with no owner notifies nobody.
  if (owner_) owner_->Changed();
}

// --- TVTImageCollection ---

TVTImageItem& TVTImageCollection::Add() {
  // Held by unique_ptr, so the returned reference survives later growth of the vector.
  items_.push_back(std::unique_ptr<TVTImageItem>(new TVTImageItem(this)));
  Changed();
  return *items_.back();
}

void TVTImageCollection::Delete(int index) {
  // An out-of-range index is ignored, with no notification.
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  Changed();
}

void TVTImageCollection::Clear() {
  items_.clear();
  Changed();
}

// --- TVTImageList ---

TVTImageList::TVTImageList(QObject* owner) : QObject(owner), images_([this] { emit changed(); }) {}

TVTImageList::~TVTImageList() {
  // Items must not call back into a list being destroyed.
  images_.onChange_ = nullptr;
}

TVTImageItem& TVTImageList::Add(const QString& action, const QImage& image) {
  // Add, SetAction and SetImage each report a change; with the blocker they yield a single
  // changed().
  QSignalBlocker block(this);
  TVTImageItem& item = images_.Add();
  item.SetAction(action);
  item.SetImage(image);
  block.unblock();
  emit changed();
  return item;
}

void TVTImageList::SetWidth(int width) {
  width_ = width;
  emit changed();
}

void TVTImageList::SetHeight(int height) {
  height_ = height;
  emit changed();
}

int TVTImageList::IndexOfAction(const QString& action) const {
  // An empty action never matches, even an item whose action is empty.
  if (action.isEmpty()) return -1;
  const QString key = action.toUpper();
  for (int i = 0; i < images_.Count(); ++i)
    if (images_.Items(i).Action() == key) return i;
  return -1;
}

void FillStandardImages(TVTImageList& list) {
  // Nested blockers inside Add leave the list blocked, because unblock restores the earlier state;
  // one changed() follows the whole fill.
  QSignalBlocker block(&list);
  for (const QString& action : vticons::StandardActions())
    list.Add(action, vticons::DrawStandardIcon(action, list.Width()));
  block.unblock();
  emit list.changed();
}

// --- bitmaps ---

int ClampByte(int value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return value;
}

namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDivRound(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  // Rounds half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  const long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
  return static_cast<int>(q);
}

template <typename F>
QImage MapPixels(const QImage& image, F f) {
  if (image.isNull()) return QImage();
  // Converted to ARGB32 so each scan line can be read as QRgb values.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] = f(line[x]);
  }
  return out;
}

}  // namespace

QImage LightenBitmap(const QImage& image, int percent) {
  return MapPixels(image, [percent](QRgb c) {
    // A positive percent lightens and a negative one darkens: 100 at 50% gives 150, and 200 at 50%
    // gives 300, clamped to 255.
    auto lighten = [percent](int v) { return ClampByte(v + MulDivRound(v, percent, 100)); };
    return qRgba(lighten(qRed(c)), lighten(qGreen(c)), lighten(qBlue(c)), qAlpha(c));
  });
}

QImage GrayBitmap(const QImage& image) {
  return MapPixels(image, [](QRgb c) {
    // A plain average with integer division: (10 + 20 + 31) / 3 = 20. Alpha is kept.
    const int g = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
    return qRgba(g, g, g, qAlpha(c));
  });
}

QImage DisabledBitmap(const QImage& image, int contrast) {
  // Gray first, then lightened by `contrast` percent.
  return LightenBitmap(GrayBitmap(image), contrast);
}
