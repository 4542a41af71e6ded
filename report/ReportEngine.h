#pragma once
// The report engine: lays a template out over named datasets into prepared
// pages (TPreparedReport), which any QPainter device then draws: a PDF file,
// a printer, an image for the preview.
//
// Preparation fails with TReportError (unknown dataset, field, variable or
// format, a barcode that is not an even count of digits), naming the band or
// object; it never returns half a report. Images that cannot be found (a
// missing logo) are left out, so a report prints without them.
#include <QImage>
#include <QLineF>
#include <QMap>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "report/ReportDataSet.h"
#include "report/ReportSymbols.h"
#include "report/ReportTemplate.h"

namespace report {

// What a report reads besides its template: datasets by name (not owned;
// they must outlive the preparation), variables, images and the folder that
// relative image files are read from. Names ignore letter case.
class TReportData {
 public:
  void AddDataSet(const QString& name, const TReportDataSet* dataset);
  void SetVariable(const QString& name, const QVariant& value);
  void SetImage(const QString& name, const QImage& image);
  void SetImageFolder(const QString& folder) { imageFolder_ = folder; }
  void ClearVariables() { variables_.clear(); }

  const TReportDataSet* DataSet(const QString& name) const;
  bool HasVariable(const QString& name) const { return variables_.contains(name.toUpper()); }
  QVariant Variable(const QString& name) const { return variables_.value(name.toUpper()); }
  QImage Image(const QString& name) const { return images_.value(name.toUpper()); }
  const QString& ImageFolder() const { return imageFolder_; }

 private:
  QMap<QString, const TReportDataSet*> datasets_;
  QMap<QString, QVariant> variables_;
  QMap<QString, QImage> images_;
  QString imageFolder_;
};

// What only pictures, barcodes and QR codes have: kept apart from their
// items, since most items of a long report (a line per receivable, say)
// are texts, and an item with all of these inline took 376 bytes.
struct TPreparedExtras {
  QImage image;
  QString value;              // barcode digits, QR code text
  std::vector<bool> bars;     // barcode elements (ReportSymbols.h)
  double narrow = kI25NarrowMm;
  double ratio = kI25Ratio;
  TQrMatrix qr;
  int quietZone = 1;
};

// The extras of an item, when it has any: made when first written, copied
// with the item.
class TPreparedExtrasHolder {
 public:
  TPreparedExtrasHolder() = default;
  TPreparedExtrasHolder(const TPreparedExtrasHolder& o)
      : p_(o.p_ ? std::make_unique<TPreparedExtras>(*o.p_) : nullptr) {}
  TPreparedExtrasHolder& operator=(const TPreparedExtrasHolder& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<TPreparedExtras>(*o.p_) : nullptr;
    return *this;
  }
  TPreparedExtrasHolder(TPreparedExtrasHolder&&) noexcept = default;
  TPreparedExtrasHolder& operator=(TPreparedExtrasHolder&&) noexcept = default;
  ~TPreparedExtrasHolder() = default;

  const TPreparedExtras& Get() const {
    static const TPreparedExtras none;
    return p_ ? *p_ : none;
  }
  TPreparedExtras& Make() {
    if (!p_) p_ = std::make_unique<TPreparedExtras>();
    return *p_;
  }

 private:
  std::unique_ptr<TPreparedExtras> p_;
};

// One drawn thing, with its rectangle in millimetres on the page. The
// members are ordered so that little is lost to alignment.
struct TPreparedItem {
  TObjectKind kind = TObjectKind::Text;
  int align = 0;
  int frame = 0;
  bool wrap = true;
  bool dashed = false;
  bool keepAspect = true;
  // Drawn the same whatever the data: a line, a rectangle, a text with no
  // expression, an image read from a file named without one. A PDF draws
  // the fixed items of its pages once, as a form every page shows.
  bool fixed = false;
  QString name;
  QRectF rect;
  QString text;
  TFontStyle font;
  QColor color = Qt::black;
  QColor fill;
  double frameWidth = 0.2;
  QLineF line;

  // The picture, barcode or QR code: read through Extras() (the defaults
  // when the item has none), written through MutableExtras().
  const TPreparedExtras& Extras() const { return extras_.Get(); }
  TPreparedExtras& MutableExtras() { return extras_.Make(); }

 private:
  TPreparedExtrasHolder extras_;
};

struct TPreparedPage {
  std::vector<TPreparedItem> items;
};

class TPreparedReport {
 public:
  TPageSettings page;
  QString name;
  std::vector<TPreparedPage> pages;

  int PageCount() const { return static_cast<int>(pages.size()); }
  // Draws one page with its top left corner at the painter's origin, at the
  // resolution of the painter's device.
  void PaintPage(QPainter& painter, int index) const;
  // The page as an image at `dpi` dots per inch, on white.
  QImage RenderPage(int index, double dpi) const;
  // The texts of a page in the order they were laid out (for tests and the
  // preview's search).
  QStringList Texts(int index) const;
};

// Told of a report's pages while it is being prepared, as each becomes
// final (so that they can be drawn while the next ones are laid out).
class TPageSink {
 public:
  // Page `index` (0, 1, 2... in order) of a report of pages of `page` is
  // laid out: its items stay where they are, unchanged, until the report
  // is returned (the page itself may move). `complete`, when given, does
  // what the engine left to do on the items, and must be called, from any
  // thread, before they are read. Pages not given are found in the report
  // returned.
  virtual void PageReady(const TPageSettings& page, size_t index, std::span<const TPreparedItem> items,
                         std::function<void()> complete) = 0;
  // The preparation failed: the items given are about to go. Returns once
  // nothing reads them any more.
  virtual void Abandon() noexcept = 0;

 protected:
  ~TPageSink() = default;
};

// Lays `tmpl` out over `data`. The "now" of [DATE], [TIME] and [NOW] comes
// from bol::Now(), the model's injectable clock. `sink`, when given, is told
// of the pages as they become final.
TPreparedReport PrepareReport(const TReportTemplate& tmpl, const TReportData& data, TPageSink* sink = nullptr);

}  // namespace report
