/*
 * Draws a long document's pages on several threads. TPageDrawer draws one page's own items with a
 * snapshot of the document's fonts and images taken after page 0. TPageDrawing hands out steps
 * under one mutex and condition variable, in this order: page 0 on the document, splitting in
 * runs, naming forms in page order, and drawing in runs. Finish writes the pages in order and
 * takes steps while it waits, and each thread adds its glyphs to the document through Keep when it
 * ends.
 */
#include "report/pdf/Pages.h"

#include <algorithm>

namespace report::pdf {

// Notes how many texts each font had before the page, so that only the texts this page gave first
// go into page.named. A font or image index at or past the snapshot's counts was slotted here
// during this page and was not named by the document then; such a page is marked `again` and keeps
// nothing else.
void TPageDrawer::Draw(TDrawnPage& page, double heightPt, size_t faces, size_t images) {
  named.resize(res.fonts.size());
  for (size_t f = 0; f < res.fonts.size(); ++f) named[f] = res.fonts[f].chars.size();
  content.Start(heightPt);
  if (page.formIndex >= 0) content.Form(page.formIndex);
  for (const TPreparedItem* i : page.own) {
    if (!content.Item(*i)) {
      page.unusable = true;
      return;
    }
  }
  const std::string& data = content.Data();
  page.again = std::any_of(content.Fonts().begin(), content.Fonts().end(),
                           [faces](int f) { return static_cast<size_t>(f) >= faces; }) ||
               std::any_of(content.Images().begin(), content.Images().end(),
                           [images](int im) { return static_cast<size_t>(im) >= images; });
  if (page.again) return;
  page.fonts = content.Fonts();
  page.images = content.Images();
  page.alphas = content.Alphas();
  // For example, if named[f] is 5 and the font now has 7 texts, texts 5 and 6 are handed on. Fonts
  // past `faces` belong to this drawer alone.
  for (size_t f = 0; f < faces; ++f) {
    const std::vector<TGlyphText>& chars = res.fonts[f].chars;
    for (size_t c = named[f]; c < chars.size(); ++c) page.named.emplace_back(static_cast<int>(f), chars[c]);
  }
  PutPageStream(page.stream, data);
}

void TPageDrawing::Give(std::span<const TPreparedItem> items, std::function<void()> complete) {
  {
    std::lock_guard lock(mutex_);
    TDrawnPage& page = pages_.emplace_back();
    page.items = items;
    page.complete = std::move(complete);
  }
  changed_.notify_all();
}

void TPageDrawing::StartSideThreads(int sideThreads) {
  if (side_) return;
  try {
    side_.emplace(sideThreads, [this] { Help(); });
  } catch (...) {
    // No side threads (no memory for the job): the document's thread
    // takes every step itself.
  }
}

// Page 0 is written by AddPage inside Step, so it waits on firstDone_ and never on ready. Every
// later page is written here once its ready flag is set.
bool TPageDrawing::Finish() {
  TThreadState mine;
  std::unique_lock lock(mutex_);
  for (size_t k = 0; k < pages_.size(); ++k) {
    TDrawnPage& page = pages_[k];
    while (!(k == 0 ? firstDone_ : page.ready)) {
      if (failure_) std::rethrow_exception(failure_);
      if (!Step(lock, mine)) changed_.wait(lock);
    }
    if (k == 0) {
      if (first_ == kFailed) std::rethrow_exception(page.failure);
      if (first_ == kUnusable) return false;
      continue;
    }
    lock.unlock();
    // The page is written outside the lock, so other threads keep taking steps meanwhile.
    const bool written = doc_.WriteDrawnPage(page, sizePt_);
    lock.lock();
    if (!written) return false;
  }
  lock.unlock();
  if (mine.drawer) Keep(*mine.drawer);
  Stop();
  // A failure in a side thread's Keep, which runs while Stop waits, surfaces here.
  if (failure_) std::rethrow_exception(failure_);
  return true;
}

void TPageDrawing::Stop() noexcept {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (side_) side_->Wait();
}

void TPageDrawing::Help() noexcept {
  TThreadState mine;
  try {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (!Step(lock, mine)) changed_.wait(lock);
    }
    lock.unlock();
    if (mine.drawer) Keep(*mine.drawer);
  } catch (...) {
    // Every page a thread takes is done, its failure kept with it: what
    // fails here is the thread's own (naming forms, keeping its glyphs),
    // and it fails the document.
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

bool TPageDrawing::Step(std::unique_lock<std::mutex>& lock, TThreadState& mine) {
  if (stop_) return false;
  const size_t given = std::min(pages_.size(), end_);
  // firstTaken_ lets exactly one thread draw page 0.
  if (first_ == kWaiting && !firstTaken_ && given > 0) {
    firstTaken_ = true;
    TDrawnPage& page = pages_[0];
    lock.unlock();
    TFirst first = kFailed;
    // What the pages drawn on other threads start from.
    std::vector<std::shared_ptr<const TForm>> named;
    std::vector<std::shared_ptr<const TFontFace>> faces;
    std::vector<std::shared_ptr<const TImageOut>> images;
    try {
      if (page.complete) page.complete();
      first = doc_.AddPage(page.items, sizePt_) ? kDrawn : kUnusable;
      if (first == kDrawn) {
        named = doc_.FormsNamed();
        for (const TDocFont& f : doc_.Resources().fonts) faces.push_back(f.face);
        images = doc_.Resources().images;
      }
    } catch (...) {
      page.failure = std::current_exception();
      first = kFailed;
    }
    lock.lock();
    first_ = first;
    firstDone_ = true;
    if (first != kDrawn) {
      // end_ of 1 means no page after page 0 is named or drawn; Finish stops at page 0.
      end_ = 1;
    } else {
      named_ = std::move(named);
      faces_ = std::move(faces);
      images_ = std::move(images);
      Name();
    }
    changed_.notify_all();
    return true;
  }
  // Splitting does not depend on names, so it goes ahead before page 0 is done; naming waits for
  // firstDone_.
  if (nextSplit_ < given) {
    TDrawnPage* run[kSplitRun];
    const size_t n = Take(nextSplit_, given, run);
    lock.unlock();
    for (size_t k = 0; k < n; ++k) Split(*run[k], mine);
    lock.lock();
    for (size_t k = 0; k < n; ++k) run[k]->split = true;
    if (firstDone_) Name();
    changed_.notify_all();
    return true;
  }
  if (nextDraw_ < namedUpTo_) {
    TDrawnPage* run[kDrawRun];
    const size_t n = Take(nextDraw_, namedUpTo_, run);
    lock.unlock();
    for (size_t k = 0; k < n; ++k) {
      TDrawnPage& page = *run[k];
      try {
        // The drawer is built on a thread's first draw, and a draw is only taken once page 0 is
        // done, after faces_ and images_ are set for good.
        if (!mine.drawer) mine.drawer.emplace(faces_, images_);
        mine.drawer->Draw(page, sizePt_.height(), faces_.size(), images_.size());
      } catch (...) {
        page.failure = std::current_exception();
      }
    }
    lock.lock();
    for (size_t k = 0; k < n; ++k) run[k]->ready = true;
    changed_.notify_all();
    return true;
  }
  return false;
}

void TPageDrawing::Split(TDrawnPage& page, TThreadState& mine) {
  try {
    if (page.complete) page.complete();
    SplitPage(page.items, page.fixed, page.own, mine.marks);
    if (!page.fixed.empty()) {
      // A run of pages showing the same fixed items reuses the thread's last form, and FormOf is
      // not called again.
      if (!mine.form || !mine.form->Draws(sizePt_, page.fixed)) mine.form = FormOf(sizePt_, page.fixed);
      page.form = mine.form;
      if (!page.form) page.unusable = true;
    }
  } catch (...) {
    page.failure = std::current_exception();
  }
}

// Names forms strictly in page order and stops at the first page not yet split. A failed or
// unusable page is marked ready and caps end_ just past itself, so Finish reaches it and no later
// page is drawn.
void TPageDrawing::Name() {
  while (namedUpTo_ < pages_.size() && namedUpTo_ < end_ && pages_[namedUpTo_].split) {
    TDrawnPage& page = pages_[namedUpTo_];
    if (page.failure || page.unusable) {
      page.ready = true;
      end_ = namedUpTo_ + 1;
      return;
    }
    if (page.form) {
      int index = -1;
      for (size_t j = 0; j < named_.size() && index < 0; ++j) {
        if (named_[j] == page.form) index = static_cast<int>(j);
      }
      // Searched from the newest form back.
      for (size_t j = named_.size(); j-- > 0 && index < 0;) {
        if (named_[j]->Draws(sizePt_, page.fixed)) index = static_cast<int>(j);
      }
      if (index < 0) {
        index = static_cast<int>(named_.size());
        named_.push_back(page.form);
      }
      page.formIndex = index;
    }
    ++namedUpTo_;
  }
}

// Only fonts in the snapshot are merged; any later index belongs to the drawer alone.
void TPageDrawing::Keep(const TPageDrawer& drawer) {
  std::lock_guard lock(mutex_);
  for (size_t f = 0; f < faces_.size() && f < drawer.res.fonts.size(); ++f) {
    doc_.AddGlyphs(f, drawer.res.fonts[f].used, drawer.res.fonts[f].top);
  }
}

// For example, with otherCores set and 4 process cores this gives 3 side threads, and never more
// than kSideThreads.
int SideThreadsFor(const TPdfInfo& info) { return info.otherCores ? std::min(ProcessCores() - 1, kSideThreads) : 0; }

}  // namespace report::pdf
