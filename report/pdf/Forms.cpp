#include "report/pdf/Forms.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace report::pdf {

namespace {

bool SameRect(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Whether two items draw the very same marks (their names aside). Exact:
// an item a hair's breadth away is another item.
bool SameDrawing(const TPreparedItem& a, const TPreparedItem& b) {
  return a.kind == b.kind && SameRect(a.rect, b.rect) && a.text == b.text && a.font.family == b.font.family &&
         a.font.size == b.font.size && a.font.bold == b.font.bold && a.font.italic == b.font.italic &&
         a.font.underline == b.font.underline && a.align == b.align && a.wrap == b.wrap && a.color == b.color &&
         a.fill == b.fill && a.frame == b.frame && a.frameWidth == b.frameWidth && a.dashed == b.dashed &&
         a.line.x1() == b.line.x1() && a.line.y1() == b.line.y1() && a.line.x2() == b.line.x2() &&
         a.line.y2() == b.line.y2() && a.keepAspect == b.keepAspect &&
         (a.Extras().image.cacheKey() == b.Extras().image.cacheKey() || a.Extras().image == b.Extras().image);
}

TMarks MarksOf(const TPreparedItem& i) {
  TMarks m;
  m.box = i.rect;
  // The pen of frames and lines, at least a device pixel wide (Stroke).
  const double pen = std::max(i.frameWidth, 25.4 / kDpi);
  const bool framed = i.frame != 0 && i.frameWidth > 0;
  double grow = 0;
  switch (i.kind) {
    case TObjectKind::Text:
    case TObjectKind::Rect:
      m.Add(i.fill);
      if (framed) {
        m.Add(Black());
        grow = pen;
      }
      if (i.kind == TObjectKind::Text && !i.text.isEmpty()) {
        m.Add(i.color);
        // The lines are laid out within the box (or cut at it); a glyph's
        // outline reaches beyond its line by less than the font's size.
        grow = std::max(grow, i.font.size * 25.4 / 72);
      }
      break;
    case TObjectKind::Line:
      m.Add(i.color);
      m.box = QRectF(i.line.p1(), i.line.p2()).normalized();
      grow = pen;
      break;
    case TObjectKind::Image:
      if (!i.Extras().image.isNull()) m.paint = TMarks::kColours;
      break;
    case TObjectKind::Barcode:
      m.Add(Black());
      break;
    case TObjectKind::QrCode:
      m.paint = TMarks::kColours;  // white behind black modules
      break;
  }
  // And half a millimetre more for a reader's smoothing of edges.
  grow += 0.5;
  m.box.adjust(-grow, -grow, grow, grow);
  return m;
}

// The form of `items`; null when a text's font cannot be embedded.
std::shared_ptr<const TForm> MakeForm(const QSizeF& size, const std::vector<const TPreparedItem*>& items) {
  auto form = std::make_shared<TForm>();
  form->size = size;
  TResources res;
  TContent content(res);
  content.Start(size.height());
  form->items.reserve(items.size());
  for (const TPreparedItem* i : items) {
    if (!content.Item(*i)) return nullptr;
    form->items.push_back(*i);
  }
  form->data = Deflate(content.Data().data(), content.Data().size());
  for (TDocFont& f : res.fonts) {
    TForm::TFontUse use{f.face, {}, std::move(f.chars)};
    for (int g = 0; g <= f.top; ++g) {
      if (f.used[static_cast<size_t>(g)]) use.glyphs.push_back(static_cast<quint16>(g));
    }
    form->fonts.push_back(std::move(use));
  }
  form->images = std::move(res.images);
  form->alphas = content.Alphas();
  return form;
}

// Forms for the life of the process (the most recent few): every document
// of a run of boletos shows the same template's frames and captions.
class TFormCache {
 public:
  std::shared_ptr<const TForm> Find(const QSizeF& size, const std::vector<const TPreparedItem*>& fixed) {
    std::lock_guard lock(mutex_);
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
      if ((*it)->Draws(size, fixed)) return *it;
    }
    return nullptr;
  }
  void Add(std::shared_ptr<const TForm> form) {
    std::lock_guard lock(mutex_);
    if (forms_.size() >= 32) forms_.erase(forms_.begin());
    forms_.push_back(std::move(form));
  }

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<const TForm>> forms_;
};

TFormCache& Forms() {
  static TFormCache cache;
  return cache;
}

}  // namespace

bool TForm::Draws(const QSizeF& pageSize, const std::vector<const TPreparedItem*>& fixed) const {
  if (pageSize != size || fixed.size() != items.size()) return false;
  for (size_t k = 0; k < items.size(); ++k) {
    if (!SameDrawing(*fixed[k], items[k])) return false;
  }
  return true;
}

std::shared_ptr<const TForm> FormOf(const QSizeF& size, const std::vector<const TPreparedItem*>& fixed) {
  static std::mutex making;
  std::lock_guard lock(making);
  std::shared_ptr<const TForm> form = Forms().Find(size, fixed);
  if (form) return form;
  form = MakeForm(size, fixed);
  if (form) Forms().Add(form);
  return form;
}

void SplitPage(std::span<const TPreparedItem> items, std::vector<const TPreparedItem*>& fixed,
               std::vector<const TPreparedItem*>& own, TOwnMarks& marks) {
  fixed.clear();
  own.clear();
  marks.Clear();
  for (const TPreparedItem& i : items) {
    const TMarks m = MarksOf(i);
    if (i.fixed && i.kind != TObjectKind::Barcode && i.kind != TObjectKind::QrCode && marks.CommuteWith(m)) {
      fixed.push_back(&i);
    } else {
      own.push_back(&i);
      marks.Add(m);
    }
  }
}

}  // namespace report::pdf
