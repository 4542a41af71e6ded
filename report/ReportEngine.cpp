#include "report/ReportEngine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPen>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_map>

#include "boleto/BolData.h"
#include "report/ReportValue.h"
#include "report/SideThreads.h"
#include "report/pdf/Bytes.h"
#include "report/pdf/TextLayout.h"

namespace report {

void TReportData::AddDataSet(const QString& name, const TReportDataSet* dataset) {
  datasets_.insert(name.toUpper(), dataset);
}
void TReportData::SetVariable(const QString& name, const QVariant& value) {
  variables_.insert(name.toUpper(), value);
}
void TReportData::SetImage(const QString& name, const QImage& image) { images_.insert(name.toUpper(), image); }
const TReportDataSet* TReportData::DataSet(const QString& name) const {
  return datasets_.value(name.toUpper(), nullptr);
}

namespace {

// [PAGES] is known only when the layout ends; it is written as this marker
// and replaced afterwards.
const QString kPagesMarker = QStringLiteral("\uE000PAGES\uE000");

QDateTime NowFromClock() {
  const bol::TDateTime now = bol::Now();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  bol::DecodeDate(bol::DateOf(now), y, mo, d);
  bol::DecodeTime(now, h, mi, s);
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// ---- expressions, read once per layout run ------------------------------
//
// Every text, value and visibleIf of the template is split into its segments
// the first time its section is placed (the split itself, which depends on
// the text alone, done once per thread); the rows then only evaluate the
// segments. A reference is resolved (dataset, field index, variable) on its
// first evaluation and kept for the run, since neither the template nor the
// data change during it; a reference that cannot be resolved is tried again,
// and fails again, every time it is evaluated, so the errors come at the
// moment and with the place they always had.

// What an [expression] names.
struct TRef {
  enum Kind { Page, Line, Date, Time, Now, Aggregate, Field, Name };
  Kind kind = Name;
  QString text;      // the expression, trimmed: a variable's name
  QString dataset;   // Field: the dataset's name as written
  QString field;     // Field: the field's name
  QString function;  // Aggregate: SUM or COUNT (upper case) and its argument
  QString argument;
  bool resolved = false;
  const TReportDataSet* ds = nullptr;
  int fieldIndex = -1;
  int slot = -1;   // the row counter of the dataset
  QVariant value;  // Name: the variable's value
};

// A segment of a text: a literal run, a formatted value, or the "[" that is
// never closed (raised when the text is expanded up to it).
struct TSegment {
  enum Kind { Literal, Value, Unclosed };
  Kind kind = Literal;
  QString literal;  // Literal: the run; Unclosed: the whole text, for the message
  int ref = -1;
  TValueFormat format;
};

struct TText {
  std::vector<TSegment> segments;
};

// A visibleIf: a single [reference] tested as a value, or else a text.
struct TCondition {
  bool negate = false;
  int ref = -1;
  int text = -1;
};

// The expressions of one object (indexes into the run's lists, -1: none).
struct TObjectCode {
  int visible = -1;
  int text = -1;   // Text: its text; Image, Barcode, QR code: the value
  int ref = -1;    // an Image read from a field
  bool fixed = false;
};

struct TSectionCode {
  int visible = -1;
  std::vector<TObjectCode> objects;
};

// A text split at its [expression|format]s ("[[" writes "["): literal runs,
// the expressions (trimmed) with their formats, the "[" never closed. It
// depends on the text alone, so each thread splits a text once and keeps
// it: every run of a template (a boleto's file after file) reads the same
// texts, and only looks up what their expressions name.
struct TSplitText {
  struct TSplitSegment {
    TSegment::Kind kind = TSegment::Literal;
    QString literal;
    QString expression;
    TValueFormat format;
  };
  std::vector<TSplitSegment> segments;
  bool pages = false;  // shows [PAGES]
};

TSplitText SplitText(const QString& text) {
  TSplitText t;
  QString literal;
  const auto flush = [&t, &literal] {
    if (literal.isEmpty()) return;
    TSplitText::TSplitSegment& p = t.segments.emplace_back();
    p.literal = std::move(literal);
    literal = QString();
  };
  int pos = 0;
  while (pos < text.size()) {
    const int open = text.indexOf(QLatin1Char('['), pos);
    if (open < 0) {
      literal += text.mid(pos);
      break;
    }
    literal += text.mid(pos, open - pos);
    if (text.mid(open, 2) == QLatin1String("[[")) {
      literal += QLatin1Char('[');
      pos = open + 2;
      continue;
    }
    const int close = text.indexOf(QLatin1Char(']'), open);
    if (close < 0) {
      flush();
      TSplitText::TSplitSegment& p = t.segments.emplace_back();
      p.kind = TSegment::Unclosed;
      p.literal = text;
      break;
    }
    const QString inner = text.mid(open + 1, close - open - 1);
    const int bar = inner.indexOf(QLatin1Char('|'));
    const QString expr = (bar < 0 ? inner : inner.left(bar)).trimmed();
    if (expr.compare(QLatin1String("PAGES"), Qt::CaseInsensitive) == 0) {
      literal += kPagesMarker;
      t.pages = true;
    } else {
      flush();
      TSplitText::TSplitSegment& p = t.segments.emplace_back();
      p.kind = TSegment::Value;
      p.expression = expr;
      p.format = ParseFormat(bar < 0 ? QString() : inner.mid(bar + 1));
    }
    pos = close + 1;
  }
  flush();
  return t;
}

// What `read` makes of a text, made once per thread and kept; bounded, so
// that templates made on the fly (a report's columns) are not kept without
// end.
template <class T, T (*read)(const QString&)>
const T& KeptPerThread(const QString& text) {
  thread_local QHash<QString, T> kept;
  const auto it = kept.constFind(text);
  if (it != kept.cend()) return *it;
  if (kept.size() >= 4096) kept.clear();
  return *kept.insert(text, read(text));
}

const TSplitText& SplitOf(const QString& text) { return KeptPerThread<TSplitText, SplitText>(text); }

// Classifies an expression (trimmed): a word of the engine, SUM/COUNT(...),
// Dataset.Field, or else a variable; unresolved.
TRef ClassifyRef(const QString& e) {
  TRef r;
  r.text = e;
  const auto is = [&e](const char* word) { return e.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
  const int paren = e.indexOf(QLatin1Char('('));
  const int dot = e.indexOf(QLatin1Char('.'));
  if (is("PAGE")) {
    r.kind = TRef::Page;
  } else if (is("LINE")) {
    r.kind = TRef::Line;
  } else if (is("DATE")) {
    r.kind = TRef::Date;
  } else if (is("TIME")) {
    r.kind = TRef::Time;
  } else if (is("NOW")) {
    r.kind = TRef::Now;
  } else if (paren > 0 && e.endsWith(QLatin1Char(')'))) {
    r.kind = TRef::Aggregate;
    r.function = e.left(paren).trimmed().toUpper();
    r.argument = e.mid(paren + 1, e.size() - paren - 2).trimmed();
  } else if (dot > 0) {
    r.kind = TRef::Field;
    r.dataset = e.left(dot).trimmed();
    r.field = e.mid(dot + 1).trimmed();
  }
  return r;
}

// The same, classified once per thread, as the texts are split.
const TRef& RefOf(const QString& e) { return KeptPerThread<TRef, ClassifyRef>(e); }

// Whether a text of the template could show [PAGES], known only once the
// layout ends (the pages laid out before are then written again).
bool MayShowPages(const TReportTemplate& t) {
  const auto shows = [](const QString& s) { return s.contains(QLatin1String("PAGES"), Qt::CaseInsensitive); };
  const auto section = [&shows](const TSection& s) {
    if (shows(s.visibleIf)) return true;
    for (const TReportObject& o : s.objects) {
      if (shows(o.visibleIf) || shows(o.text) || shows(o.value)) return true;
    }
    return false;
  };
  for (const TBand& b : t.bands) {
    if (section(b.body) || (b.header && section(*b.header)) || (b.footer && section(*b.footer))) return true;
    for (const TGroup& g : b.groups) {
      if (shows(g.condition) || (g.header && section(*g.header)) || (g.footer && section(*g.footer))) return true;
    }
  }
  return false;
}

class Layout {
 public:
  Layout(const TReportTemplate& t, const TReportData& d, TPageSink* sink)
      : t_(t), data_(d), now_(NowFromClock()), sink_(sink) {
    out_.page = t.page;
    out_.name = t.name;
  }

  TPreparedReport Run() {
    // On a failure the sink first lets go of the pages it was given (they
    // go with the layout), its threads then encoding no more QR codes.
    try {
      LayOut();
    } catch (...) {
      // A QR code laid out before the failure that cannot be encoded is
      // the failure told, as when each was encoded in its place.
      if (sink_) sink_->Abandon();
      EncodeQrCodesInOrder();
      throw;
    }
    try {
      EncodeQrCodes();
    } catch (...) {
      if (sink_) sink_->Abandon();
      throw;
    }
    if (pagesRead_) {
      const QString total = QString::number(out_.PageCount());
      for (TPreparedPage& p : out_.pages) {
        for (TPreparedItem& i : p.items) {
          if (i.text.contains(kPagesMarker.front())) i.text.replace(kPagesMarker, total);
        }
      }
    }
    return std::move(out_);
  }

 private:
  void LayOut() {
    pageHeader_ = t_.FindBand(TBandKind::PageHeader);
    pageFooter_ = t_.FindBand(TBandKind::PageFooter);
    NewPage();
    for (const TBand& b : t_.bands) {
      band_ = &b;
      switch (b.kind) {
        case TBandKind::PageHeader:
        case TBandKind::PageFooter:
          break;
        case TBandKind::Data:
          RunData(b);
          break;
        default:
          if (b.startNewPage && HasBody()) NewPage();
          PlaceSection(b.body);
          break;
      }
    }
    FinishPage();
  }

  struct Scope {
    int first = 0;
    int last = -1;
  };

  // Where a data band stands in a dataset: the current row, and the rows
  // that SUM and COUNT see while the band runs.
  struct Slot {
    int current = 0;
    std::optional<Scope> scope;
  };

  static QString BandPlace(const TBand& b) {
    return b.name.isEmpty() ? QStringLiteral("banda sem nome") : QStringLiteral("banda \"%1\"").arg(b.name);
  }

  // The band or object an error names: the object being prepared when it has
  // a name, else its band.
  QString Place() const {
    if (object_ && !object_->name.isEmpty()) return QStringLiteral("objeto \"%1\"").arg(object_->name);
    return band_ ? BandPlace(*band_) : QString();
  }

  // ---- pages ----------------------------------------------------------

  bool HasBody() const { return y_ > bodyTop_ + 1e-6; }

  void NewPage() {
    if (!out_.pages.empty()) FinishPage();
    out_.pages.emplace_back();
    // Room for as many items as the page before held: the pages of a long
    // list hold about as many, and an array grown by doubling would leave
    // up to half of its room unused on every page kept.
    if (out_.pages.size() > 1) out_.pages.back().items.reserve(out_.pages[out_.pages.size() - 2].items.size());
    // The page before is final: its items stay where they are. (Whether a
    // text may show [PAGES] is asked once a second page is started: most
    // reports of one page never need to know.)
    if (sink_ && out_.pages.size() > 1) {
      if (out_.pages.size() == 2 && MayShowPages(t_)) sink_ = nullptr;
      else Give(out_.pages.size() - 2);
    }
    const bool first = out_.pages.size() == 1;
    y_ = t_.page.top;
    limit_ = t_.page.height - t_.page.bottom;
    if (pageFooter_ && (!first || pageFooter_->printOnFirstPage)) limit_ -= pageFooter_->body.height;
    if (pageHeader_ && (!first || pageHeader_->printOnFirstPage)) {
      const TBand* saved = band_;
      band_ = pageHeader_;
      Emit(pageHeader_->body, y_);
      y_ += pageHeader_->body.height;
      band_ = saved;
    }
    bodyTop_ = y_;
    if (repeatHeader_) {
      Emit(*repeatHeader_, y_);
      y_ += repeatHeader_->height;
    }
  }

  void FinishPage() {
    const bool first = out_.pages.size() == 1;
    if (!pageFooter_ || (first && !pageFooter_->printOnFirstPage)) return;
    const TBand* saved = band_;
    band_ = pageFooter_;
    Emit(pageFooter_->body, t_.page.height - t_.page.bottom - pageFooter_->body.height);
    band_ = saved;
  }

  // Places a section at the cursor, on a new page when it does not fit and
  // the page already has something (a section taller than a page is drawn
  // clipped rather than looping).
  void PlaceSection(const TSection& s, double keepWith = 0) {
    const int visible = Code(s).visible;
    if (visible >= 0 && !Visible(visible)) return;
    if (y_ + s.height + keepWith > limit_ + 1e-6 && HasBody()) NewPage();
    Emit(s, y_);
    y_ += s.height;
  }

  // ---- data bands -----------------------------------------------------

  void RunData(const TBand& b) {
    const TReportDataSet* ds = data_.DataSet(b.dataset);
    if (!ds) throw TReportError(QStringLiteral("Dataset \"%1\" não encontrado (%2).").arg(b.dataset, Place()));
    const int slot = SlotOf(b.dataset);
    const int rows = ds->RowCount();
    if (rows == 0 && !b.printIfEmpty) return;
    const TSection* body = &b.body;
    const TSection* header = b.header ? &*b.header : nullptr;
    if (b.autoColumns.enabled) {
      // The columns are sections of this run, kept until it ends.
      TSection& columns = generated_.emplace_back(b.body);
      std::optional<TSection> titles = b.header;
      MakeAutoColumns(b, *ds, columns, titles);
      body = &columns;
      header = titles ? &generated_.emplace_back(std::move(*titles)) : nullptr;
    }
    if (b.startNewPage && HasBody()) NewPage();
    SetScope(slot, Scope{0, rows - 1});
    SetRow(slot, 0);
    if (header) PlaceSection(*header, rows > 0 ? body->height : 0);
    if (header && b.repeatHeader) repeatHeader_ = header;
    std::vector<QString> keys(b.groups.size());
    std::vector<int> starts(b.groups.size(), 0);
    for (int row = 0; row < rows; ++row) {
      SetRow(slot, row);
      line_ = row + 1;
      size_t changed = b.groups.size();
      for (size_t g = 0; g < b.groups.size(); ++g) {
        QString k = GroupKey(b.groups[g]);
        if (row == 0 || k != keys[g]) { changed = std::min(changed, g); }
        keys[g] = std::move(k);
      }
      if (row > 0 && changed < b.groups.size()) CloseGroups(b, slot, changed, starts, row - 1);
      for (size_t g = changed; g < b.groups.size(); ++g) {
        starts[g] = row;
        if (b.groups[g].newPage && row > 0) NewPage();
        if (b.groups[g].header) {
          SetScope(slot, Scope{row, GroupEnd(b, slot, g, row, rows)});
          SetRow(slot, row);
          PlaceSection(*b.groups[g].header, body->height);
        }
      }
      SetScope(slot, Scope{0, rows - 1});
      SetRow(slot, row);
      PlaceSection(*body);
      if (b.pageBreakAfterRow && row < rows - 1) NewPage();
    }
    if (rows > 0) CloseGroups(b, slot, 0, starts, rows - 1);
    repeatHeader_ = nullptr;
    SetScope(slot, Scope{0, rows - 1});
    if (b.footer) PlaceSection(*b.footer);
    slots_[static_cast<size_t>(slot)].scope.reset();
    line_ = 0;
  }

  void CloseGroups(const TBand& b, int slot, size_t from, const std::vector<int>& starts, int last) {
    const int resume = slots_[static_cast<size_t>(slot)].current;
    for (size_t g = b.groups.size(); g-- > from;) {
      if (!b.groups[g].footer) continue;
      SetScope(slot, Scope{starts[g], last});
      SetRow(slot, last);
      PlaceSection(*b.groups[g].footer);
    }
    SetRow(slot, resume);
  }

  // The last row of the group that starts at `row` (for totals in headers).
  int GroupEnd(const TBand& b, int slot, size_t level, int row, int rows) {
    std::vector<QString> first;
    SetRow(slot, row);
    for (size_t g = 0; g <= level; ++g) first.push_back(GroupKey(b.groups[g]));
    int end = row;
    for (int r = row + 1; r < rows; ++r) {
      SetRow(slot, r);
      bool same = true;
      for (size_t g = 0; g <= level && same; ++g) same = GroupKey(b.groups[g]) == first[g];
      if (!same) break;
      end = r;
    }
    SetRow(slot, row);
    return end;
  }

  void MakeAutoColumns(const TBand& b, const TReportDataSet& ds, TSection& body,
                       std::optional<TSection>& header) {
    QStringList fields = b.autoColumns.fields.isEmpty() ? ds.FieldNames() : b.autoColumns.fields;
    if (fields.isEmpty()) return;
    const double width = (t_.page.width - t_.page.left - t_.page.right) / fields.size();
    if (!header) header = TSection{b.autoColumns.headerHeight, {}, {}};
    for (int i = 0; i < fields.size(); ++i) {
      TReportObject title;
      title.x = i * width;
      title.w = width;
      title.h = header->height;
      title.text = fields[i];
      title.font = b.autoColumns.headerFont;
      title.align = Qt::AlignLeft | Qt::AlignVCenter;
      title.wrap = false;
      title.frame = kFrameBottom;
      header->objects.push_back(title);
      TReportObject cell = title;
      cell.h = body.height;
      cell.text = QStringLiteral("[%1.%2]").arg(b.dataset, fields[i]);
      cell.font = t_.defaultFont;
      cell.frame = 0;
      body.objects.push_back(cell);
    }
  }

  // ---- datasets' rows ---------------------------------------------------

  int SlotOf(const QString& dataset) {
    const QString key = dataset.toUpper();
    const auto it = slotOf_.constFind(key);
    if (it != slotOf_.cend()) return *it;
    slots_.emplace_back();
    const int slot = static_cast<int>(slots_.size()) - 1;
    slotOf_.insert(key, slot);
    return slot;
  }
  void SetRow(int slot, int row) { slots_[static_cast<size_t>(slot)].current = row; }
  void SetScope(int slot, Scope scope) { slots_[static_cast<size_t>(slot)].scope = scope; }

  // ---- objects ----------------------------------------------------------

  void Emit(const TSection& s, double top) {
    const TSectionCode& code = Code(s);
    if (code.visible >= 0 && !Visible(code.visible)) return;
    std::vector<TPreparedItem>& items = out_.pages.back().items;
    const size_t need = items.size() + s.objects.size();
    if (need > items.capacity()) items.reserve(std::max(need, 2 * items.capacity()));
    const TReportObject* saved = object_;
    for (size_t k = 0; k < s.objects.size(); ++k) {
      const TReportObject& o = s.objects[k];
      const TObjectCode& c = code.objects[k];
      object_ = &o;
      if (c.visible < 0 || Visible(c.visible)) {
        // Prepared in its place on the page; a picture that could not be
        // read and a QR code without text are taken back. A QR code with
        // text stays (its encoding gives a symbol or throws) and is encoded
        // when the layout ends.
        TPreparedItem& item = items.emplace_back();
        Prepare(item, o, c, top);
        if (item.kind == TObjectKind::Image && item.Extras().image.isNull()) {
          items.pop_back();
        } else if (item.kind == TObjectKind::QrCode) {
          if (item.Extras().value.isEmpty()) {
            items.pop_back();
          } else {
            TQrCode& q = qrCodes_->emplace_back();
            q.page = out_.pages.size() - 1;
            q.item = items.size() - 1;
            q.level = o.level;
          }
        }
      }
    }
    object_ = saved;
  }

  void Prepare(TPreparedItem& i, const TReportObject& o, const TObjectCode& c, double top) {
    i.kind = o.kind;
    i.name = o.name;
    i.rect = QRectF(t_.page.left + o.x, top + o.y, o.w, o.h);
    i.font = o.font;
    i.align = o.align;
    i.wrap = o.wrap;
    i.color = o.color;
    i.fill = o.fill;
    i.frame = o.frame;
    i.frameWidth = o.frameWidth;
    i.dashed = o.dashed;
    i.keepAspect = o.keepAspect;
    i.fixed = c.fixed;
    switch (o.kind) {
      case TObjectKind::Text:
        i.text = Expand(c.text);
        break;
      case TObjectKind::Line:
        i.line = QLineF(t_.page.left + o.x, top + o.y, t_.page.left + o.x2, top + o.y2);
        break;
      case TObjectKind::Rect:
        break;
      case TObjectKind::Image:
        i.MutableExtras().image = LoadImage(o, c);
        break;
      case TObjectKind::Barcode: {
        TPreparedExtras& e = i.MutableExtras();
        e.value = Expand(c.text).trimmed();
        e.narrow = o.narrow;
        e.ratio = o.ratio;
        try {
          e.bars = EncodeI25(e.value);
        } catch (const TReportError& error) {
          throw TReportError(QStringLiteral("%1 (%2)").arg(error.Message(), Place()));
        }
        i.rect.setWidth(I25Units(e.bars, o.ratio) * o.narrow);
        break;
      }
      case TObjectKind::QrCode: {
        TPreparedExtras& e = i.MutableExtras();
        e.value = Expand(c.text).trimmed();
        e.quietZone = o.quietZone;
        i.rect.setHeight(o.w);
        break;
      }
    }
  }

  // ---- QR codes ---------------------------------------------------------

  // The QR codes are encoded once the layout ends, a long report's on the
  // side threads too: each is its own work, and a file of boletos with PIX
  // spent half its layout encoding them one after another.
  static constexpr size_t kQrSpread = 8;  // fewer are not worth handing out
  static constexpr size_t kQrChunk = 4;   // taken at a time by each thread

  // A QR code laid out with a text: its place (a page's items move as it
  // grows; `at` once its page is final and given to the sink), whether a
  // thread took it, and what encoding it threw. The threads of the sink
  // encode those of the pages given before reading them; the layout
  // encodes the others when it ends, and waits for those taken.
  enum TQrState : int { kQrWaiting, kQrTaken, kQrDone };
  struct TQrCode {
    size_t page = 0;
    size_t item = 0;
    QChar level;
    TPreparedItem* at = nullptr;
    std::atomic<int> state{kQrWaiting};
    std::exception_ptr failure;
  };

  TPreparedItem& QrItem(const TQrCode& q) { return q.at ? *q.at : out_.pages[q.page].items[q.item]; }

  // Encodes `q` (item `i`) unless another thread took it first; false then.
  static bool Encode(TQrCode& q, TPreparedItem& i) {
    int waiting = kQrWaiting;
    if (!q.state.compare_exchange_strong(waiting, kQrTaken, std::memory_order_acquire)) return false;
    try {
      TPreparedExtras& e = i.MutableExtras();
      e.qr = EncodeQr(e.value, q.level);
    } catch (...) {
      q.failure = std::current_exception();
    }
    q.state.store(kQrDone, std::memory_order_release);
    return true;
  }
  // `q` encoded, here or by the thread that took it.
  static void Encoded(TQrCode& q, TPreparedItem& i) {
    if (Encode(q, i)) return;
    while (q.state.load(std::memory_order_acquire) != kQrDone) std::this_thread::yield();
  }

  // One after another, the first that fails throwing.
  void EncodeQrCodesInOrder() {
    for (TQrCode& q : *qrCodes_) {
      Encoded(q, QrItem(q));
      if (q.failure) std::rethrow_exception(q.failure);
    }
  }

  // On the side threads beside this one when there are enough of them,
  // each keeping what its QR codes threw; the failure told is the first in
  // layout order, the one that was thrown when each was encoded in its
  // place.
  void EncodeQrCodes() {
    std::deque<TQrCode>& codes = *qrCodes_;
    const size_t waiting = static_cast<size_t>(std::count_if(codes.begin(), codes.end(), [](const TQrCode& q) {
      return q.state.load(std::memory_order_relaxed) == kQrWaiting;
    }));
    const int cores = waiting < kQrSpread ? 1 : ProcessCores();
    if (cores < 2) {
      EncodeQrCodesInOrder();
      return;
    }
    std::atomic<size_t> next{0};
    const auto work = [this, &codes, &next] {
      for (;;) {
        const size_t first = next.fetch_add(kQrChunk, std::memory_order_relaxed);
        if (first >= codes.size()) return;
        const size_t end = std::min(first + kQrChunk, codes.size());
        for (size_t k = first; k < end; ++k) Encode(codes[k], QrItem(codes[k]));
      }
    };
    const size_t chunks = (waiting + kQrChunk - 1) / kQrChunk;
    const int sideThreads = static_cast<int>(std::min(static_cast<size_t>(cores - 1), chunks - 1));
    std::optional<TSideWork> side;
    try {
      side.emplace(sideThreads, work);
    } catch (...) {
      // The side threads could not be asked: this thread encodes them all.
    }
    work();
    if (side) side->Wait();
    EncodeQrCodesInOrder();
  }

  // Page `k`, final, given to the sink, with what encodes its QR codes.
  void Give(size_t k) {
    std::vector<TPreparedItem>& items = out_.pages[k].items;
    std::vector<TQrCode*> codes;
    for (; qrGiven_ < qrCodes_->size() && (*qrCodes_)[qrGiven_].page == k; ++qrGiven_) {
      TQrCode& q = (*qrCodes_)[qrGiven_];
      q.at = &items[q.item];
      codes.push_back(&q);
    }
    std::function<void()> complete;
    if (!codes.empty()) {
      // The sink may read the page after the layout has returned: the codes
      // stay with it (all of them encoded by then).
      complete = [kept = qrCodes_, codes = std::move(codes)] {
        (void)kept;
        for (TQrCode* q : codes) Encoded(*q, *q->at);
      };
    }
    sink_->PageReady(t_.page, k, items, std::move(complete));
  }

  QImage LoadImage(const TReportObject& o, const TObjectCode& c) {
    if (o.imageSource == TImageSource::Variable) return data_.Image(Expand(c.text).trimmed());
    if (o.imageSource == TImageSource::Field) {
      const QVariant v = Value(c.ref);
      if (v.typeId() == QMetaType::QImage) return v.value<QImage>();
      if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
      return LoadFile(v.toString().trimmed());
    }
    return LoadFile(Expand(c.text).trimmed());
  }

  // A file is read once per run, however many pages show it; a file that
  // cannot be read is left out on every page.
  QImage LoadFile(const QString& path) {
    if (path.isEmpty()) return {};
    const auto it = files_.constFind(path);
    if (it != files_.cend()) return *it;
    const QString full = QFileInfo(path).isRelative() && !data_.ImageFolder().isEmpty()
                             ? QDir(data_.ImageFolder()).filePath(path)
                             : path;
    const QImage image(full);
    files_.insert(path, image);
    return image;
  }

  // ---- reading the expressions ------------------------------------------

  // The code of a section, read the first time the section is placed. The
  // sections of a run (the template's and the generated columns) live until
  // it ends, so their addresses name them.
  const TSectionCode& Code(const TSection& s) {
    const auto [it, added] = sections_.try_emplace(&s);
    if (!added) return it->second;
    TSectionCode& code = it->second;
    if (!s.visibleIf.isEmpty()) code.visible = ReadCondition(s.visibleIf);
    code.objects.reserve(s.objects.size());
    for (const TReportObject& o : s.objects) {
      TObjectCode& c = code.objects.emplace_back();
      if (!o.visibleIf.isEmpty()) c.visible = ReadCondition(o.visibleIf);
      switch (o.kind) {
        case TObjectKind::Text:
          c.text = ReadText(o.text);
          c.fixed = !o.text.contains(QLatin1Char('['));
          break;
        case TObjectKind::Line:
        case TObjectKind::Rect:
          c.fixed = true;
          break;
        case TObjectKind::Image:
          if (o.imageSource == TImageSource::Field) {
            c.ref = ReadRef(o.value);
          } else {
            c.text = ReadText(o.value);
            c.fixed = o.imageSource == TImageSource::File && !o.value.contains(QLatin1Char('['));
          }
          break;
        case TObjectKind::Barcode:
        case TObjectKind::QrCode:
          c.text = ReadText(o.value);
          break;
      }
    }
    return code;
  }

  int ReadCondition(const QString& condition) {
    QString c = condition.trimmed();
    TCondition k;
    if (c.startsWith(QLatin1Char('!'))) {
      k.negate = true;
      c = c.mid(1).trimmed();
    }
    const bool single = c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')) &&
                        c.indexOf(QLatin1Char('['), 1) < 0 && !c.contains(QLatin1Char('|'));
    if (single) {
      k.ref = ReadRef(c.mid(1, c.size() - 2));
    } else {
      k.text = ReadText(c);
    }
    conditions_.push_back(k);
    return static_cast<int>(conditions_.size()) - 1;
  }

  // A text as its segments, the expressions looked up in this run.
  int ReadText(const QString& text) {
    const TSplitText& split = SplitOf(text);
    if (split.pages) pagesRead_ = true;
    TText t;
    t.segments.reserve(split.segments.size());
    for (const TSplitText::TSplitSegment& p : split.segments) {
      TSegment& s = t.segments.emplace_back();
      s.kind = p.kind;
      s.literal = p.literal;
      s.format = p.format;
      if (p.kind == TSegment::Value) s.ref = ReadRef(p.expression);
    }
    texts_.push_back(std::move(t));
    return static_cast<int>(texts_.size()) - 1;
  }

  // An expression as what it names; the same expression is read once in a
  // run.
  int ReadRef(const QString& expression) {
    const QString e = expression.trimmed();
    const auto known = refOf_.constFind(e);
    if (known != refOf_.cend()) return *known;
    refs_.push_back(RefOf(e));
    const int index = static_cast<int>(refs_.size()) - 1;
    refOf_.insert(e, index);
    return index;
  }

  // ---- evaluating them --------------------------------------------------

  bool Visible(int condition) {
    const TCondition& k = conditions_[static_cast<size_t>(condition)];
    const bool truth = k.ref >= 0 ? IsTruthy(Value(k.ref)) : IsTruthy(Expand(k.text));
    return truth != k.negate;
  }

  QString GroupKey(const TGroup& g) {
    const auto [it, added] = groupTexts_.try_emplace(&g.condition, -1);
    if (added) it->second = ReadText(g.condition);
    return Expand(it->second);
  }

  QString Expand(int text) {
    const TText& t = texts_[static_cast<size_t>(text)];
    // A text without expressions is its one literal run, shared, not copied.
    if (t.segments.size() == 1 && t.segments.front().kind == TSegment::Literal) return t.segments.front().literal;
    // A text that is one value is that value, shared, not copied.
    if (t.segments.size() == 1 && t.segments.front().kind == TSegment::Value) {
      QString value = FormatValue(Value(t.segments.front().ref), t.segments.front().format);
      return value.isNull() ? QStringLiteral("") : value;
    }
    // The values first, in order, then the text at its length at once
    // (appended piece by piece it grew a few times).
    thread_local std::vector<QString> values;
    values.clear();
    qsizetype length = 0;
    for (const TSegment& p : t.segments) {
      switch (p.kind) {
        case TSegment::Literal:
          length += p.literal.size();
          break;
        case TSegment::Value:
          values.push_back(FormatValue(Value(p.ref), p.format));
          length += values.back().size();
          break;
        case TSegment::Unclosed:
          throw TReportError(QStringLiteral("\"[\" sem \"]\" em \"%1\" (%2).").arg(p.literal, Place()));
      }
    }
    // Empty but not null, as any text with something in it expands to.
    QString out = t.segments.empty() ? QString() : QStringLiteral("");
    if (length > 0) {
      out = QString();
      out.reserve(length);
    }
    size_t value = 0;
    for (const TSegment& p : t.segments) {
      out += p.kind == TSegment::Literal ? p.literal : values[value++];
    }
    values.clear();
    return out;
  }

  QVariant Value(int index) {
    TRef& r = refs_[static_cast<size_t>(index)];
    switch (r.kind) {
      case TRef::Page:
        return static_cast<int>(out_.pages.size());
      case TRef::Line:
        return line_;
      case TRef::Date:
        return now_.date();
      case TRef::Time:
        return now_.time().toString(QStringLiteral("hh:mm:ss"));
      case TRef::Now:
        return now_;
      case TRef::Aggregate:
        return Aggregate(r.function, r.argument);
      case TRef::Field:
        if (!r.resolved) {
          // The fields of a template name a few datasets, one after
          // another: the last one named is found again without its name
          // put in upper case and looked up twice.
          if (!lastDataSet_ || r.dataset != lastDataSetName_) {
            const TReportDataSet* ds = DataSetOf(r.dataset);
            lastDataSetSlot_ = SlotOf(r.dataset);
            lastDataSetName_ = r.dataset;
            lastDataSet_ = ds;
          }
          r.ds = lastDataSet_;
          r.fieldIndex = FieldOf(*r.ds, r.dataset, r.field);
          r.slot = lastDataSetSlot_;
          r.resolved = true;
        }
        return r.ds->Value(slots_[static_cast<size_t>(r.slot)].current, r.fieldIndex);
      case TRef::Name:
        if (!r.resolved) {
          r.value = Variable(r.text);
          r.resolved = true;
        }
        return r.value;
    }
    return {};
  }

  // The caller's variable, else the template's default.
  QVariant Variable(const QString& name) const {
    if (data_.HasVariable(name)) return data_.Variable(name);
    for (auto it = t_.variables.begin(); it != t_.variables.end(); ++it) {
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    }
    throw TReportError(QStringLiteral("Variável \"%1\" desconhecida (%2).").arg(name, Place()));
  }

  const TReportDataSet* DataSetOf(const QString& name) {
    const TReportDataSet* ds = data_.DataSet(name);
    if (!ds) throw TReportError(QStringLiteral("Dataset \"%1\" não encontrado (%2).").arg(name, Place()));
    return ds;
  }

  int FieldOf(const TReportDataSet& ds, const QString& dsName, const QString& field) {
    const int index = ds.FieldIndex(field);
    if (index < 0) {
      throw TReportError(QStringLiteral("Campo \"%1.%2\" não encontrado (%3).").arg(dsName, field, Place()));
    }
    return index;
  }

  // SUM(Dataset.Field) and COUNT(Dataset) over the rows in scope: the group
  // in a group header or footer, the whole band elsewhere.
  QVariant Aggregate(const QString& function, const QString& argument) {
    const int dot = argument.indexOf(QLatin1Char('.'));
    const QString dsName = dot < 0 ? argument : argument.left(dot).trimmed();
    const TReportDataSet* ds = DataSetOf(dsName);
    const Scope s = slots_[static_cast<size_t>(SlotOf(dsName))].scope.value_or(Scope{0, ds->RowCount() - 1});
    if (function == QLatin1String("COUNT")) return std::max(0, s.last - s.first + 1);
    if (function != QLatin1String("SUM") || dot < 0) {
      throw TReportError(QStringLiteral("Função \"%1(%2)\" desconhecida (%3).").arg(function, argument, Place()));
    }
    const int field = FieldOf(*ds, dsName, argument.mid(dot + 1).trimmed());
    bol::Money total;
    for (int r = s.first; r <= s.last; ++r) {
      if (const auto m = ToMoney(ds->Value(r, field))) total += *m;
    }
    return QVariant::fromValue(total);
  }

  const TReportTemplate& t_;
  const TReportData& data_;
  const QDateTime now_;
  TPageSink* sink_;  // told of each page as it becomes final; null when a text may show [PAGES]
  TPreparedReport out_;
  const TBand* pageHeader_ = nullptr;
  const TBand* pageFooter_ = nullptr;
  const TSection* repeatHeader_ = nullptr;
  double y_ = 0, limit_ = 0, bodyTop_ = 0;
  int line_ = 0;
  // The place errors name.
  const TBand* band_ = nullptr;
  const TReportObject* object_ = nullptr;
  std::vector<Slot> slots_;
  QHash<QString, int> slotOf_;  // by the dataset's name in upper case
  // The run's expressions.
  std::vector<TRef> refs_;
  QHash<QString, int> refOf_;
  // The dataset a field resolved last named, and its row counter.
  QString lastDataSetName_;
  const TReportDataSet* lastDataSet_ = nullptr;
  int lastDataSetSlot_ = -1;
  std::vector<TText> texts_;
  std::vector<TCondition> conditions_;
  std::unordered_map<const TSection*, TSectionCode> sections_;
  std::unordered_map<const QString*, int> groupTexts_;
  std::deque<TSection> generated_;
  QHash<QString, QImage> files_;
  bool pagesRead_ = false;  // a text of the run holds [PAGES]
  // The QR codes laid out with a text, in layout order.
  // Its elements stay where they are as it grows; kept by the pages given
  // to the sink as long as it reads them.
  std::shared_ptr<std::deque<TQrCode>> qrCodes_ = std::make_shared<std::deque<TQrCode>>();
  size_t qrGiven_ = 0;           // those of the pages given to the sink come first
};

double Px(double mm, double dpi) { return mm * dpi / 25.4; }

QRectF PxRect(const QRectF& r, double dx, double dy) {
  return QRectF(Px(r.x(), dx), Px(r.y(), dy), Px(r.width(), dx), Px(r.height(), dy));
}

QPen PenOf(const TPreparedItem& i, const QColor& color, double dpi) {
  QPen pen(color);
  pen.setWidthF(std::max(Px(i.frameWidth, dpi), 1.0));
  pen.setStyle(i.dashed ? Qt::DashLine : Qt::SolidLine);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void PaintFrame(QPainter& p, const TPreparedItem& i, const QRectF& r, double dpi) {
  if (i.fill.isValid()) p.fillRect(r, i.fill);
  if (i.frame == 0 || i.frameWidth <= 0) return;
  p.setPen(PenOf(i, Qt::black, dpi));
  if (i.frame & kFrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
  if (i.frame & kFrameTop) p.drawLine(r.topLeft(), r.topRight());
  if (i.frame & kFrameRight) p.drawLine(r.topRight(), r.bottomRight());
  if (i.frame & kFrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

// The text's lines are those the PDF holds: broken and placed by the PDF
// writer's layout (at its resolution), then drawn line by line at the
// painter's. Drawn by QPainter's own wrapping at a screen's resolution, a
// long text could break at other words than in the PDF saved from the same
// preview.
//
// The glyphs too are drawn at the writer's resolution, the painter scaled
// down to its own: a font's advances at a screen's resolution are rounded
// (hinted) and make a line wider than the PDF's, so a right-aligned value
// would lose its last characters at the box's edge.
void PaintText(QPainter& p, const TPreparedItem& i, const QRectF& r, double dx, double dy) {
  PaintFrame(p, i, r, dx);
  if (i.text.isEmpty()) return;
  QFont fonte = pdf::FontOf(i.font);
  fonte.setPointSizeF(fonte.pointSizeF() * pdf::kDpi / dy);
  fonte.setHintingPreference(QFont::PreferNoHinting);
  p.setFont(fonte);
  p.setPen(i.color);
  const double pad = Px(0.4, dx);
  const int style = i.font.bold | i.font.italic << 1 | i.font.underline << 2;
  const int flags = i.align | (i.wrap ? Qt::TextWordWrap : 0);
  const pdf::TTextKey key{i.text,
                          i.font.family,
                          i.font.size,
                          style,
                          flags,
                          pdf::Px(i.rect.width()) - 2 * pdf::Px(0.4),
                          pdf::Px(i.rect.height())};
  const double sx = dx / pdf::kDpi;
  const double sy = dy / pdf::kDpi;
  p.save();
  p.setClipRect(r);
  p.translate(r.x() + pad, r.y());
  p.scale(sx, sy);
  for (const pdf::TLaidLine& line : pdf::LaidLines(key, i.font)) p.drawText(line.baseline, line.text);
  p.restore();
}

void PaintBarcode(QPainter& p, const TPreparedItem& item, double dx, double dy) {
  const TPreparedExtras& i = item.Extras();
  const QRectF& rect = item.rect;
  const double left = Px(rect.x(), dx);
  const double top = Px(rect.y(), dy);
  const double height = Px(rect.height(), dy);
  const double narrow = Px(i.narrow, dx);
  double x = left;
  for (size_t k = 0; k < i.bars.size(); ++k) {
    const double w = i.bars[k] ? narrow * i.ratio : narrow;
    if (k % 2 == 0) p.fillRect(QRectF(x, top, w, height), Qt::black);
    x += w;
  }
}

void PaintQr(QPainter& p, const TPreparedItem& item, const QRectF& r) {
  const TPreparedExtras& i = item.Extras();
  const int modules = i.qr.size + 2 * i.quietZone;
  const double m = r.width() / modules;
  p.fillRect(r, Qt::white);
  for (int y = 0; y < i.qr.size; ++y) {
    int x = 0;
    while (x < i.qr.size) {
      if (!i.qr.Dark(x, y)) { ++x; continue; }
      int end = x;
      while (end < i.qr.size && i.qr.Dark(end, y)) ++end;
      // Runs overlap by a hair so no seam shows between modules.
      p.fillRect(QRectF(r.x() + (x + i.quietZone) * m, r.y() + (y + i.quietZone) * m, (end - x) * m + 0.01,
                        m + 0.01),
                 Qt::black);
      x = end;
    }
  }
}

void PaintImage(QPainter& p, const TPreparedItem& i, const QRectF& r) {
  QRectF target = r;
  const QImage& image = i.Extras().image;
  if (i.keepAspect && image.width() > 0 && image.height() > 0) {
    const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
    target = QRectF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2,
                    size.width(), size.height());
  }
  p.drawImage(target, image);
}

}  // namespace

TPreparedReport PrepareReport(const TReportTemplate& tmpl, const TReportData& data, TPageSink* sink) {
  return Layout(tmpl, data, sink).Run();
}

void TPreparedReport::PaintPage(QPainter& painter, int index) const {
  if (index < 0 || index >= PageCount()) return;
  const double dx = painter.device()->logicalDpiX();
  const double dy = painter.device()->logicalDpiY();
  painter.save();
  for (const TPreparedItem& i : pages[static_cast<size_t>(index)].items) {
    const QRectF r = PxRect(i.rect, dx, dy);
    painter.setRenderHint(QPainter::Antialiasing, i.kind == TObjectKind::Text || i.kind == TObjectKind::Line);
    switch (i.kind) {
      case TObjectKind::Text:
        PaintText(painter, i, r, dx, dy);
        break;
      case TObjectKind::Rect:
        PaintFrame(painter, i, r, dx);
        break;
      case TObjectKind::Line:
        painter.setPen(PenOf(i, i.color, dx));
        painter.drawLine(QLineF(Px(i.line.x1(), dx), Px(i.line.y1(), dy), Px(i.line.x2(), dx), Px(i.line.y2(), dy)));
        break;
      case TObjectKind::Image:
        PaintImage(painter, i, r);
        break;
      case TObjectKind::Barcode:
        PaintBarcode(painter, i, dx, dy);
        break;
      case TObjectKind::QrCode:
        PaintQr(painter, i, r);
        break;
    }
  }
  painter.restore();
}

QImage TPreparedReport::RenderPage(int index, double dpi) const {
  QImage img(static_cast<int>(std::lround(Px(page.width, dpi))), static_cast<int>(std::lround(Px(page.height, dpi))),
             QImage::Format_RGB32);
  const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  QPainter p(&img);
  PaintPage(p, index);
  return img;
}

QStringList TPreparedReport::Texts(int index) const {
  QStringList texts;
  if (index < 0 || index >= PageCount()) return texts;
  for (const TPreparedItem& i : pages[static_cast<size_t>(index)].items) {
    if (i.kind == TObjectKind::Text) texts.append(i.text);
  }
  return texts;
}

}  // namespace report
