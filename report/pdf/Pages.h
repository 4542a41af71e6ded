#pragma once
// The pages of a long document drawn side by side on the process's side
// threads (SideThreads.h) while the document's thread writes them in order
// into the document, with the bytes it would write drawing them alone.
// Uses the document (Document.h), the forms, the content streams, the
// images, the fonts and the bytes.
//
// A long document's pages are drawn on the process's side threads and the
// document's own thread at once, and written in order by the document's
// thread. What makes a page's bytes depend on the pages before it is the
// names of fonts, images and forms (/F1, /Im0, /Fm1: their order of first
// use in the document) and the text each glyph stands for (the first one
// given in the document). So:
// - the document's thread draws the first page itself, which names the
//   fonts and images nearly every page uses;
// - the pages are then split into form and own items, and each page's form
//   named in page order, as the document would name them;
// - each thread draws pages with the document's fonts and images of that
//   moment under the same names. A page that needs a font or image the
//   document had not named by then is drawn again by the document's thread
//   when its turn comes, with the document's own resources, as before;
// - the texts a page gives glyphs first (on its thread) are given to the
//   document in page order, and the glyphs each thread showed are added to
//   the document's at the end.
#include <QSizeF>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "report/PdfWriter.h"
#include "report/ReportEngine.h"
#include "report/SideThreads.h"
#include "report/pdf/Content.h"
#include "report/pdf/Document.h"
#include "report/pdf/Forms.h"

namespace report::pdf {

// From how many pages a document draws its pages on the process's side
// threads too (when it may), and on how many side threads at most.
constexpr size_t kPagesForOtherCores = 8;
constexpr int kSideThreads = 7;

// What one thread draws pages with: the document's fonts and images as they
// were when the drawing began, under the same names, and its own content
// stream.
struct TPageDrawer {
  TResources res;
  TContent content{res};
  TOwnMarks marks;
  std::vector<size_t> named;  // each font's texts before the page

  TPageDrawer(const std::vector<std::shared_ptr<const TFontFace>>& faces,
              const std::vector<std::shared_ptr<const TImageOut>>& images) {
    for (const std::shared_ptr<const TFontFace>& f : faces) res.FontSlot(f);
    for (const std::shared_ptr<const TImageOut>& im : images) res.ImageSlot(im);
  }

  void Draw(TDrawnPage& page, double heightPt, size_t faces, size_t images);
};

// The pages of one document drawn side by side as they are given (by the
// report engine as it finishes them, or all at once), shared by the side
// threads and the document's thread. Each step is taken by whichever
// thread comes first, in small runs, the lock held only to take the pages
// and to mark them done:
// - page 0 is drawn on the document itself;
// - a page is split into its form's items and its own, its form found (once
//   what the engine left to do on its items is done);
// - the forms are named in page order, once page 0 is drawn and the pages
//   before are split;
// - a page is drawn once its form is named.
// The document's thread writes the pages in order (Finish), taking steps
// itself while the next page is not ready.
class TPageDrawing {
 public:
  TPageDrawing(TPdfDocument& doc, const QSizeF& sizePt) : doc_(doc), sizePt_(sizePt) {}
  ~TPageDrawing() { Stop(); }
  TPageDrawing(const TPageDrawing&) = delete;
  TPageDrawing& operator=(const TPageDrawing&) = delete;

  // The next page: its items stay where they are, unchanged, until the
  // drawing ends; `complete` (if any) is called before they are read.
  void Give(std::span<const TPreparedItem> items, std::function<void()> complete);

  // Up to `sideThreads` side threads take steps from now on.
  void StartSideThreads(int sideThreads);

  // Every page given: writes them into the document in order. False when
  // one cannot be drawn by this writer (a text's font cannot be embedded);
  // a page's failure is thrown here, in page order.
  bool Finish();

  // The side threads stopped, and waited for.
  void Stop() noexcept;

 private:
  // What a thread takes steps with.
  struct TThreadState {
    TOwnMarks marks;
    std::shared_ptr<const TForm> form;  // the form it found last, which the next page most often shows
    std::optional<TPageDrawer> drawer;
  };
  enum TFirst { kWaiting, kDrawn, kUnusable, kFailed };

  static constexpr size_t kSplitRun = 8;
  static constexpr size_t kDrawRun = 2;

  // A side thread's share: steps while there are any, until stopped.
  void Help() noexcept;

  // Takes the next step there is (under the lock, which it lets go of while
  // it works); false when there is none now.
  bool Step(std::unique_lock<std::mutex>& lock, TThreadState& mine);

  // The next run of at most N pages from `next` (moved past them) up to
  // `limit`, into `run`; how many. Under the lock.
  template <size_t N>
  size_t Take(size_t& next, size_t limit, TDrawnPage* (&run)[N]) {
    const size_t from = next, to = std::min(limit, from + N);
    next = to;
    for (size_t k = from; k < to; ++k) run[k - from] = &pages_[k];
    return to - from;
  }

  // Splits `page`, its items first completed.
  void Split(TDrawnPage& page, TThreadState& mine);

  // Names the forms of the pages split in a row after those named, as
  // AddPage names them: a form written before, else the next name. A page
  // that failed ends the drawing: it is written (and fails) in its turn.
  // Under the lock.
  void Name();

  // The glyphs `drawer` showed in the document's fonts, added to them. A
  // side thread adds its own once stopped, while the document's thread
  // waits for it; the document's thread, once it wrote every page.
  void Keep(const TPageDrawer& drawer);

  TPdfDocument& doc_;
  const QSizeF sizePt_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TDrawnPage> pages_;  // indexed under the lock (its elements stay put)
  bool firstTaken_ = false, firstDone_ = false;
  TFirst first_ = kWaiting;
  size_t nextSplit_ = 1, namedUpTo_ = 1, nextDraw_ = 1;
  size_t end_ = SIZE_MAX;  // no page from here on is drawn (one before failed)
  bool stop_ = false;
  // The forms named, and the document's fonts and images after page 0.
  std::vector<std::shared_ptr<const TForm>> named_;
  std::vector<std::shared_ptr<const TFontFace>> faces_;
  std::vector<std::shared_ptr<const TImageOut>> images_;
  std::exception_ptr failure_;  // a side thread's own
  std::optional<TSideWork> side_;
};

// The side threads a document may draw its pages on.
int SideThreadsFor(const TPdfInfo& info);

}  // namespace report::pdf
