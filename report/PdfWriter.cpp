#include "report/PdfWriter.h"

#include <QPageSize>
#include <algorithm>
#include <memory>
#include <optional>

#include "report/pdf/Document.h"
#include "report/pdf/Pages.h"
#include "report/pdf/QuickLayout.h"
#include "report/pdf/TextLayout.h"

// The writer's parts are in report/pdf/ (README.md there draws how they use
// one another); this file gives their public face.
namespace report {

using pdf::Describe;
using pdf::KeepLargeBlocksInHeap;
using pdf::kPagesForOtherCores;
using pdf::LayOutWithQt;
using pdf::QuickFonts;
using pdf::SideThreadsFor;
using pdf::TextToLayOut;
using pdf::TPageDrawing;
using pdf::TPdfDocument;
using pdf::TQuickFont;
using pdf::TTextKey;
using pdf::TTextOut;

QPageLayout PageLayoutOf(const TPageSettings& page) {
  // The template measures the page as seen: width and height after the
  // orientation. The page size is given in portrait form.
  const double w = std::min(page.width, page.height);
  const double h = std::max(page.width, page.height);
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                     page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

TTextLayouts LayOutTextBothWays(const QString& text, const TFontStyle& font, int flags, double width,
                                double height) {
  const TTextKey key{text, font.family, font.size, font.bold | font.italic << 1 | font.underline << 2, flags, width,
                     height};
  const QString laid = TextToLayOut(text);
  TTextLayouts out;
  if (laid.isEmpty()) return out;
  TQuickFont& quick = QuickFonts().Of(font);
  if (const std::shared_ptr<const TTextOut> q = quick.LayOut(key, font, laid)) out.quick = Describe(*q);
  out.qt = Describe(*LayOutWithQt(key, font, laid, quick));
  return out;
}

struct TPdfWriting::TImpl {
  TPdfInfo info;
  int sideThreads = 0;
  // Made with the first page given, or in Finish.
  std::optional<TPdfDocument> doc;
  std::optional<TPageDrawing> drawing;
  QSizeF sizePt;
  size_t given = 0;

  void Make(const TPageSettings& page, size_t pages) {
    if (doc) return;
    // The page in whole points, as the page size's own definition gives it.
    sizePt = PageLayoutOf(page).fullRectPoints().size();
    doc.emplace(pages);
  }
};

TPdfWriting::TPdfWriting(const TPdfInfo& info) : impl_(std::make_unique<TImpl>()) {
  KeepLargeBlocksInHeap();
  impl_->info = info;
  impl_->sideThreads = SideThreadsFor(info);
}

TPdfWriting::~TPdfWriting() = default;

void TPdfWriting::PageReady(const TPageSettings& page, size_t index, std::span<const TPreparedItem> items,
                            std::function<void()> complete) {
  TImpl& d = *impl_;
  if (d.sideThreads == 0 || index != d.given) return;
  d.Make(page, kPagesForOtherCores);
  if (!d.drawing) d.drawing.emplace(*d.doc, d.sizePt);
  d.drawing->Give(items, std::move(complete));
  // The side threads start once the report is long enough to be worth it.
  if (++d.given == kPagesForOtherCores) d.drawing->StartSideThreads(d.sideThreads);
}

void TPdfWriting::Abandon() noexcept {
  // The pages given so far (and what the engine left to do on them) are let
  // go of now: the engine's report, whose items they point into, goes with
  // its failure. A Finish after this starts anew.
  TImpl& d = *impl_;
  if (d.drawing) d.drawing->Stop();
  d.drawing.reset();
  d.doc.reset();
  d.given = 0;
}

QByteArray TPdfWriting::Finish(const TPreparedReport& report) {
  TImpl& d = *impl_;
  d.Make(report.page, report.pages.size());
  TPdfDocument& doc = *d.doc;
  const size_t pages = report.pages.size();
  if (d.sideThreads > 0 && pages >= kPagesForOtherCores) {
    if (!d.drawing) d.drawing.emplace(doc, d.sizePt);
    for (size_t k = d.given; k < pages; ++k) d.drawing->Give(report.pages[k].items, nullptr);
    d.given = pages;
    d.drawing->StartSideThreads(d.sideThreads);
    if (!d.drawing->Finish()) return {};
  } else {
    // Too short a document to be worth other threads: its pages drawn here
    // (those given were not read yet).
    d.drawing.reset();
    for (const TPreparedPage& page : report.pages) {
      if (!doc.AddPage(page.items, d.sizePt)) return {};
    }
    if (report.pages.empty() && !doc.AddPage({}, d.sizePt)) return {};
  }
  return doc.Finish(d.info, report.name);
}

QByteArray WriteReportPdf(const TPreparedReport& report, const TPdfInfo& info) {
  return TPdfWriting(info).Finish(report);
}

}  // namespace report
