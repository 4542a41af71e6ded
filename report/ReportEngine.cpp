#include "report/ReportEngine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPen>
#include <cmath>

#include "boleto/BolData.h"
#include "report/ReportValue.h"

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

class Layout {
 public:
  Layout(const TReportTemplate& t, const TReportData& d) : t_(t), data_(d), now_(NowFromClock()) {
    out_.page = t.page;
    out_.name = t.name;
  }

  TPreparedReport Run() {
    pageHeader_ = t_.FindBand(TBandKind::PageHeader);
    pageFooter_ = t_.FindBand(TBandKind::PageFooter);
    NewPage();
    for (const TBand& b : t_.bands) {
      place_ = BandPlace(b);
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
    const QString total = QString::number(out_.PageCount());
    for (TPreparedPage& p : out_.pages) {
      for (TPreparedItem& i : p.items) i.text.replace(kPagesMarker, total);
    }
    return std::move(out_);
  }

 private:
  struct Scope {
    int first = 0;
    int last = -1;
  };

  static QString BandPlace(const TBand& b) {
    return b.name.isEmpty() ? QStringLiteral("banda sem nome") : QStringLiteral("banda \"%1\"").arg(b.name);
  }

  // ---- pages ----------------------------------------------------------

  bool HasBody() const { return y_ > bodyTop_ + 1e-6; }

  void NewPage() {
    if (!out_.pages.empty()) FinishPage();
    out_.pages.emplace_back();
    const bool first = out_.pages.size() == 1;
    y_ = t_.page.top;
    limit_ = t_.page.height - t_.page.bottom;
    if (pageFooter_ && (!first || pageFooter_->printOnFirstPage)) limit_ -= pageFooter_->body.height;
    if (pageHeader_ && (!first || pageHeader_->printOnFirstPage)) {
      const QString saved = place_;
      place_ = BandPlace(*pageHeader_);
      Emit(pageHeader_->body, y_);
      y_ += pageHeader_->body.height;
      place_ = saved;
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
    const QString saved = place_;
    place_ = BandPlace(*pageFooter_);
    Emit(pageFooter_->body, t_.page.height - t_.page.bottom - pageFooter_->body.height);
    place_ = saved;
  }

  // Places a section at the cursor, on a new page when it does not fit and
  // the page already has something (a section taller than a page is drawn
  // clipped rather than looping).
  void PlaceSection(const TSection& s, double keepWith = 0) {
    if (!s.visibleIf.isEmpty() && !Visible(s.visibleIf)) return;
    if (y_ + s.height + keepWith > limit_ + 1e-6 && HasBody()) NewPage();
    Emit(s, y_);
    y_ += s.height;
  }

  // ---- data bands -----------------------------------------------------

  void RunData(const TBand& b) {
    const TReportDataSet* ds = data_.DataSet(b.dataset);
    if (!ds) throw TReportError(QStringLiteral("Dataset \"%1\" não encontrado (%2).").arg(b.dataset, place_));
    const QString key = b.dataset.toUpper();
    const int rows = ds->RowCount();
    if (rows == 0 && !b.printIfEmpty) return;
    TSection body = b.body;
    std::optional<TSection> header = b.header;
    if (b.autoColumns.enabled) MakeAutoColumns(b, *ds, body, header);
    if (b.startNewPage && HasBody()) NewPage();
    scopes_[key] = Scope{0, rows - 1};
    current_[key] = 0;
    if (header) PlaceSection(*header, rows > 0 ? body.height : 0);
    if (header && b.repeatHeader) repeatHeader_ = &*header;
    std::vector<QString> keys(b.groups.size());
    std::vector<int> starts(b.groups.size(), 0);
    for (int row = 0; row < rows; ++row) {
      current_[key] = row;
      line_ = row + 1;
      size_t changed = b.groups.size();
      for (size_t g = 0; g < b.groups.size(); ++g) {
        const QString k = Expand(b.groups[g].condition);
        if (row == 0 || k != keys[g]) { changed = std::min(changed, g); }
        keys[g] = k;
      }
      if (row > 0 && changed < b.groups.size()) CloseGroups(b, key, changed, starts, row - 1);
      for (size_t g = changed; g < b.groups.size(); ++g) {
        starts[g] = row;
        if (b.groups[g].newPage && row > 0) NewPage();
        if (b.groups[g].header) {
          scopes_[key] = Scope{row, GroupEnd(b, *ds, key, g, row, rows)};
          current_[key] = row;
          PlaceSection(*b.groups[g].header, body.height);
        }
      }
      scopes_[key] = Scope{0, rows - 1};
      current_[key] = row;
      PlaceSection(body);
      if (b.pageBreakAfterRow && row < rows - 1) NewPage();
    }
    if (rows > 0) CloseGroups(b, key, 0, starts, rows - 1);
    repeatHeader_ = nullptr;
    scopes_[key] = Scope{0, rows - 1};
    if (b.footer) PlaceSection(*b.footer);
    scopes_.remove(key);
    line_ = 0;
  }

  void CloseGroups(const TBand& b, const QString& key, size_t from, const std::vector<int>& starts, int last) {
    const int resume = current_.value(key);
    for (size_t g = b.groups.size(); g-- > from;) {
      if (!b.groups[g].footer) continue;
      scopes_[key] = Scope{starts[g], last};
      current_[key] = last;
      PlaceSection(*b.groups[g].footer);
    }
    current_[key] = resume;
  }

  // The last row of the group that starts at `row` (for totals in headers).
  int GroupEnd(const TBand& b, const TReportDataSet&, const QString& key, size_t level, int row, int rows) {
    std::vector<QString> first;
    current_[key] = row;
    for (size_t g = 0; g <= level; ++g) first.push_back(Expand(b.groups[g].condition));
    int end = row;
    for (int r = row + 1; r < rows; ++r) {
      current_[key] = r;
      bool same = true;
      for (size_t g = 0; g <= level && same; ++g) same = Expand(b.groups[g].condition) == first[g];
      if (!same) break;
      end = r;
    }
    current_[key] = row;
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

  // ---- objects ----------------------------------------------------------

  void Emit(const TSection& s, double top) {
    if (!s.visibleIf.isEmpty() && !Visible(s.visibleIf)) return;
    TPreparedPage& page = out_.pages.back();
    for (const TReportObject& o : s.objects) {
      const QString saved = place_;
      place_ = o.name.isEmpty() ? place_ : QStringLiteral("objeto \"%1\"").arg(o.name);
      if (o.visibleIf.isEmpty() || Visible(o.visibleIf)) {
        TPreparedItem item = Prepare(o, top);
        if (item.kind != TObjectKind::Image || !item.image.isNull()) {
          if (!(item.kind == TObjectKind::QrCode && item.qr.size == 0)) page.items.push_back(std::move(item));
        }
      }
      place_ = saved;
    }
  }

  TPreparedItem Prepare(const TReportObject& o, double top) {
    TPreparedItem i;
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
    switch (o.kind) {
      case TObjectKind::Text:
        i.text = Expand(o.text);
        break;
      case TObjectKind::Line:
        i.line = QLineF(t_.page.left + o.x, top + o.y, t_.page.left + o.x2, top + o.y2);
        break;
      case TObjectKind::Rect:
        break;
      case TObjectKind::Image:
        i.image = LoadImage(o);
        break;
      case TObjectKind::Barcode:
        i.value = Expand(o.value).trimmed();
        i.narrow = o.narrow;
        i.ratio = o.ratio;
        try {
          i.bars = EncodeI25(i.value);
        } catch (const TReportError& e) {
          throw TReportError(QStringLiteral("%1 (%2)").arg(e.Message(), place_));
        }
        i.rect.setWidth(I25Units(i.bars, o.ratio) * o.narrow);
        break;
      case TObjectKind::QrCode:
        i.value = Expand(o.value).trimmed();
        i.quietZone = o.quietZone;
        i.rect.setHeight(o.w);
        if (!i.value.isEmpty()) i.qr = EncodeQr(i.value, o.level);
        break;
    }
    i.fixed = o.kind == TObjectKind::Line || o.kind == TObjectKind::Rect ||
              (o.kind == TObjectKind::Text && !o.text.contains(QLatin1Char('['))) ||
              (o.kind == TObjectKind::Image && o.imageSource == TImageSource::File &&
               !o.value.contains(QLatin1Char('[')));
    return i;
  }

  QImage LoadImage(const TReportObject& o) {
    if (o.imageSource == TImageSource::Variable) return data_.Image(Expand(o.value).trimmed());
    if (o.imageSource == TImageSource::Field) {
      const QVariant v = Raw(o.value);
      if (v.typeId() == QMetaType::QImage) return v.value<QImage>();
      if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
      return LoadFile(v.toString().trimmed());
    }
    return LoadFile(Expand(o.value).trimmed());
  }

  QImage LoadFile(const QString& path) const {
    if (path.isEmpty()) return {};
    const QString full = QFileInfo(path).isRelative() && !data_.ImageFolder().isEmpty()
                             ? QDir(data_.ImageFolder()).filePath(path)
                             : path;
    return QImage(full);
  }

  // ---- expressions ------------------------------------------------------

  bool Visible(const QString& condition) {
    QString c = condition.trimmed();
    bool negate = false;
    if (c.startsWith(QLatin1Char('!'))) {
      negate = true;
      c = c.mid(1).trimmed();
    }
    const bool single = c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')) &&
                        c.indexOf(QLatin1Char('['), 1) < 0 && !c.contains(QLatin1Char('|'));
    const bool truth = single ? IsTruthy(Raw(c.mid(1, c.size() - 2))) : IsTruthy(Expand(c));
    return truth != negate;
  }

  // Replaces every [expression|format] of a text; "[[" writes "[".
  QString Expand(const QString& text) {
    QString out;
    int pos = 0;
    while (pos < text.size()) {
      const int open = text.indexOf(QLatin1Char('['), pos);
      if (open < 0) {
        out += text.mid(pos);
        break;
      }
      out += text.mid(pos, open - pos);
      if (text.mid(open, 2) == QLatin1String("[[")) {
        out += QLatin1Char('[');
        pos = open + 2;
        continue;
      }
      const int close = text.indexOf(QLatin1Char(']'), open);
      if (close < 0) throw TReportError(QStringLiteral("\"[\" sem \"]\" em \"%1\" (%2).").arg(text, place_));
      const QString inner = text.mid(open + 1, close - open - 1);
      const int bar = inner.indexOf(QLatin1Char('|'));
      const QString expr = (bar < 0 ? inner : inner.left(bar)).trimmed();
      if (expr.compare(QLatin1String("PAGES"), Qt::CaseInsensitive) == 0) {
        out += kPagesMarker;
      } else {
        out += FormatValue(Raw(expr), bar < 0 ? QString() : inner.mid(bar + 1));
      }
      pos = close + 1;
    }
    return out;
  }

  QVariant Raw(const QString& expression) {
    const QString e = expression.trimmed();
    const auto is = [&e](const char* word) { return e.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("PAGE")) return static_cast<int>(out_.pages.size());
    if (is("LINE")) return line_;
    if (is("DATE")) return now_.date();
    if (is("TIME")) return now_.time().toString(QStringLiteral("hh:mm:ss"));
    if (is("NOW")) return now_;
    const int paren = e.indexOf(QLatin1Char('('));
    if (paren > 0 && e.endsWith(QLatin1Char(')'))) {
      return Aggregate(e.left(paren).trimmed().toUpper(), e.mid(paren + 1, e.size() - paren - 2).trimmed());
    }
    const int dot = e.indexOf(QLatin1Char('.'));
    if (dot > 0) {
      const QString dsName = e.left(dot).trimmed();
      const TReportDataSet* ds = DataSetOf(dsName);
      const int field = FieldOf(*ds, dsName, e.mid(dot + 1).trimmed());
      return ds->Value(current_.value(dsName.toUpper(), 0), field);
    }
    if (data_.HasVariable(e)) return data_.Variable(e);
    for (auto it = t_.variables.begin(); it != t_.variables.end(); ++it) {
      if (it.key().compare(e, Qt::CaseInsensitive) == 0) return it.value();
    }
    throw TReportError(QStringLiteral("Variável \"%1\" desconhecida (%2).").arg(e, place_));
  }

  const TReportDataSet* DataSetOf(const QString& name) {
    const TReportDataSet* ds = data_.DataSet(name);
    if (!ds) throw TReportError(QStringLiteral("Dataset \"%1\" não encontrado (%2).").arg(name, place_));
    return ds;
  }

  int FieldOf(const TReportDataSet& ds, const QString& dsName, const QString& field) {
    const int index = ds.FieldIndex(field);
    if (index < 0) {
      throw TReportError(QStringLiteral("Campo \"%1.%2\" não encontrado (%3).").arg(dsName, field, place_));
    }
    return index;
  }

  // SUM(Dataset.Field) and COUNT(Dataset) over the rows in scope: the group
  // in a group header or footer, the whole band elsewhere.
  QVariant Aggregate(const QString& function, const QString& argument) {
    const int dot = argument.indexOf(QLatin1Char('.'));
    const QString dsName = dot < 0 ? argument : argument.left(dot).trimmed();
    const TReportDataSet* ds = DataSetOf(dsName);
    const Scope s = scopes_.value(dsName.toUpper(), Scope{0, ds->RowCount() - 1});
    if (function == QLatin1String("COUNT")) return std::max(0, s.last - s.first + 1);
    if (function != QLatin1String("SUM") || dot < 0) {
      throw TReportError(QStringLiteral("Função \"%1(%2)\" desconhecida (%3).").arg(function, argument, place_));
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
  TPreparedReport out_;
  const TBand* pageHeader_ = nullptr;
  const TBand* pageFooter_ = nullptr;
  const TSection* repeatHeader_ = nullptr;
  double y_ = 0, limit_ = 0, bodyTop_ = 0;
  int line_ = 0;
  QString place_;
  QMap<QString, int> current_;
  QMap<QString, Scope> scopes_;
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

void PaintText(QPainter& p, const TPreparedItem& i, const QRectF& r, double dx) {
  PaintFrame(p, i, r, dx);
  QFont f(i.font.family);
  f.setPointSizeF(i.font.size);
  f.setBold(i.font.bold);
  f.setItalic(i.font.italic);
  f.setUnderline(i.font.underline);
  // No ligatures: "fi" must stay two letters in the PDF's text, or a search
  // for "filial" in the exported file fails.
  f.setStyleStrategy(QFont::PreferNoShaping);
  p.setFont(f);
  p.setPen(i.color);
  const double pad = Px(0.4, dx);
  const QRectF inner = r.adjusted(pad, 0, -pad, 0);
  p.save();
  p.setClipRect(r);
  p.drawText(inner, i.align | (i.wrap ? Qt::TextWordWrap : 0), i.text);
  p.restore();
}

void PaintBarcode(QPainter& p, const TPreparedItem& i, double dx, double dy) {
  const double left = Px(i.rect.x(), dx);
  const double top = Px(i.rect.y(), dy);
  const double height = Px(i.rect.height(), dy);
  const double narrow = Px(i.narrow, dx);
  double x = left;
  for (size_t k = 0; k < i.bars.size(); ++k) {
    const double w = i.bars[k] ? narrow * i.ratio : narrow;
    if (k % 2 == 0) p.fillRect(QRectF(x, top, w, height), Qt::black);
    x += w;
  }
}

void PaintQr(QPainter& p, const TPreparedItem& i, const QRectF& r) {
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
  if (i.keepAspect && i.image.width() > 0 && i.image.height() > 0) {
    const QSizeF size = QSizeF(i.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
    target = QRectF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2,
                    size.width(), size.height());
  }
  p.drawImage(target, i.image);
}

}  // namespace

TPreparedReport PrepareReport(const TReportTemplate& tmpl, const TReportData& data) {
  return Layout(tmpl, data).Run();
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
        PaintText(painter, i, r, dx);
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
