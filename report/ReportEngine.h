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

// One drawn thing, with its rectangle in millimetres on the page.
struct TPreparedItem {
  TObjectKind kind = TObjectKind::Text;
  QString name;
  QRectF rect;
  QString text;
  TFontStyle font;
  int align = 0;
  bool wrap = true;
  QColor color = Qt::black;
  QColor fill;
  int frame = 0;
  double frameWidth = 0.2;
  bool dashed = false;
  QLineF line;
  QImage image;
  bool keepAspect = true;
  QString value;              // barcode digits, QR code text
  std::vector<bool> bars;     // barcode elements (ReportSymbols.h)
  double narrow = kI25NarrowMm;
  double ratio = kI25Ratio;
  TQrMatrix qr;
  int quietZone = 1;
  // The same on every page of every run of the template: a line, a
  // rectangle, a text without [expressions], a picture read from a file
  // whose name has none.
  bool fixed = false;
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

// Lays `tmpl` out over `data`. The "now" of [DATE], [TIME] and [NOW] comes
// from bol::Now(), the model's injectable clock.
TPreparedReport PrepareReport(const TReportTemplate& tmpl, const TReportData& data);

}  // namespace report
