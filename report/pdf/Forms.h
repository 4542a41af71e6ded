#pragma once
// Forms: the items of a page that draw the same whatever the data (a
// template's frames and captions), split from the page's own and drawn once
// as a form XObject that every page showing them names; forms kept for the
// life of the process. Uses the content streams (Content.h), the images,
// the fonts and the bytes.
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "report/ReportEngine.h"
#include "report/pdf/Content.h"

namespace report::pdf {

// What an item paints, as far as the order of drawing goes: the box its
// marks stay within (mm) and their colour.
struct TMarks {
  enum TPaint { kNothing, kOneColour, kColours };
  QRectF box;
  TPaint paint = kNothing;
  quint64 colour = 0;  // QRgba64, when one opaque colour

  void Add(const QColor& c) {
    if (!c.isValid()) return;
    const int alpha = c.alpha();
    if (alpha == 0) return;
    const quint64 rgba = c.rgba64();
    if (alpha != 255 || (paint == kOneColour && colour != rgba)) {
      paint = kColours;
    } else if (paint == kNothing) {
      paint = kOneColour;
      colour = rgba;
    }
  }
};

// The marks of a page's own items so far, for the test of a fixed item
// against all of them. Two marks give the same picture drawn in either
// order when they share no point, or one of them paints nothing, or both
// paint with one and the same opaque colour (two coats of one opaque colour
// cover the same in either order, their smoothed edges too). The marks are
// grouped by their one opaque colour: a fixed item of one colour is checked
// against the boxes of the other groups alone. Marks of nothing are not
// kept.
class TOwnMarks {
 public:
  // No marks; the groups and their blocks are kept for the next page.
  void Clear() {
    for (TGroup& g : groups_) g.boxes.clear();
  }
  void Add(const TMarks& m) {
    if (m.paint == TMarks::kNothing) return;
    const bool one = m.paint == TMarks::kOneColour;
    for (TGroup& g : groups_) {
      if (g.oneColour == one && (!one || g.colour == m.colour)) {
        g.boxes.push_back(m.box);
        return;
      }
    }
    groups_.push_back({one, one ? m.colour : 0, {m.box}});
  }
  // Whether `m` commutes with every mark kept.
  bool CommuteWith(const TMarks& m) const {
    if (m.paint == TMarks::kNothing) return true;
    for (const TGroup& g : groups_) {
      if (m.paint == TMarks::kOneColour && g.oneColour && g.colour == m.colour) continue;
      for (const QRectF& box : g.boxes) {
        if (m.box.intersects(box)) return false;
      }
    }
    return true;
  }

 private:
  struct TGroup {
    bool oneColour;  // else marks of several colours or not opaque
    quint64 colour;
    std::vector<QRectF> boxes;
  };
  std::vector<TGroup> groups_;
};

// The fixed items of a page drawn once as a form XObject, found again by
// the page's size and the items it draws; its stream compressed, its own
// fonts (with the glyphs it shows) and images, its transparencies.
struct TForm {
  struct TFontUse {
    std::shared_ptr<const TFontFace> face;
    std::vector<quint16> glyphs;
    std::vector<TGlyphText> chars;
  };
  QSizeF size;
  std::vector<TPreparedItem> items;
  std::string data;
  std::vector<TFontUse> fonts;
  std::vector<std::shared_ptr<const TImageOut>> images;
  std::vector<int> alphas;

  bool Draws(const QSizeF& pageSize, const std::vector<const TPreparedItem*>& fixed) const;
};

// The form of the fixed items `fixed` of a page of `size`: one made before,
// by this document or another, or made now. Null when a text's font cannot
// be embedded. Threads asking at once for the same items get the same form.
std::shared_ptr<const TForm> FormOf(const QSizeF& size, const std::vector<const TPreparedItem*>& fixed);

// Which items of a page its form draws: the fixed ones that no item before
// them on the page's own stream could show differently were it drawn after
// them. Symbols carry data and stay on the page. The page's own items keep
// their order, and so do the form's.
void SplitPage(std::span<const TPreparedItem> items, std::vector<const TPreparedItem*>& fixed,
               std::vector<const TPreparedItem*>& own, TOwnMarks& marks);

}  // namespace report::pdf
