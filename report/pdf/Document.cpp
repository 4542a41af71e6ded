/*
 * Builds a whole PDF in out_: each object is appended as soon as it is made, and Begin records its
 * offset under its number. The catalog, page tree and info (numbers 1 to 3) are written last by
 * Finish, followed by the cross-reference table. Pages come from AddPage, which splits the items
 * between a shared form and the page's own stream, or from WriteDrawnPage, which takes a page
 * drawn elsewhere. Images are written on first use. A font only has its five numbers reserved on
 * first use, and is written in Finish, once every page has added its glyphs.
 */
#include "report/pdf/Document.h"

#include <malloc.h>

#include <QDateTime>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace report::pdf {

void KeepLargeBlocksInHeap() {
  static const bool set = [] {
    // Blocks under 32 MiB come from the heap rather than their own mapping, and freed memory at
    // the heap's top is kept until 128 MiB. The static makes this happen once per process.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    return true;
  }();
  (void)set;
}

bool TPdfDocument::AddPage(std::span<const TPreparedItem> items, const QSizeF& sizePt) {
  // Items in fixed_ are drawn by a form the page shows; those in own_ are drawn in the page's own
  // stream.
  SplitPage(items, fixed_, own_, ownMarks_);
  int form = -1;
  if (!fixed_.empty()) {
    form = FormSlot(sizePt);
    // No form could be made for the fixed items, so the page fails.
    if (form < 0) return false;
  }
  return DrawPage(own_, form, sizePt);
}

std::vector<std::shared_ptr<const TForm>> TPdfDocument::FormsNamed() const {
  std::vector<std::shared_ptr<const TForm>> forms;
  // Kept in slot order, so entry k is the form named /Fm k.
  for (const auto& f : forms_) forms.push_back(f.first);
  return forms;
}

void TPdfDocument::AddGlyphs(size_t slot, const std::vector<bool>& used, int top) {
  TDocFont& font = res_.fonts[slot];
  // used must hold at least top + 1 entries. Glyphs are only added and top only rises, so merging
  // never drops a glyph.
  for (int g = 0; g <= top; ++g) {
    if (used[static_cast<size_t>(g)]) font.used[static_cast<size_t>(g)] = true;
  }
  font.top = std::max(font.top, top);
}

bool TPdfDocument::DrawPage(const std::vector<const TPreparedItem*>& own, int form, const QSizeF& sizePt) {
  page_.Start(sizePt.height());
  // The form is drawn first, so the page's own items paint over it.
  if (form >= 0) page_.Form(form);
  for (const TPreparedItem* i : own) {
    if (!page_.Item(*i)) return false;
  }
  // The fonts get their numbers and the images are written before the page, so WritePage can refer
  // to them.
  for (int f : page_.Fonts()) FontObject(f);
  for (int im : page_.Images()) ImageObject(im);

  const size_t start = out_.size();
  const int contents = Begin();
  PutPageStream(out_, page_.Data());
  out_ += "\nendstream\nendobj\n";
  WritePage(sizePt, form, contents, page_.Fonts(), page_.Images(), page_.Alphas());
  if (pages_.size() == 1 && expectedPages_ > 1) {
    // The room is guessed from the first page. For example, a 40,000-byte page with 10 pages
    // expected reserves 40000 × 9 × 5/4 = 450,000 bytes plus 64 KiB more.
    out_.reserve(out_.size() + (out_.size() - start) * (expectedPages_ - 1) * 5 / 4 + 64 * 1024);
  }
  return true;
}

bool TPdfDocument::WriteDrawnPage(TDrawnPage& page, const QSizeF& sizePt) {
  // An error while drawing is rethrown here, on the thread that writes.
  if (page.failure) std::rethrow_exception(page.failure);
  if (page.unusable) return false;
  // A form index equal to the count means the page's form is new, so it is added now and gets
  // exactly that slot.
  if (page.formIndex >= 0 && static_cast<size_t>(page.formIndex) == forms_.size()) AddForm(page.form);
  // The page is drawn again here, with the document's resources.
  if (page.again) return DrawPage(page.own, page.formIndex, sizePt);
  // Glyph texts are merged as Show merges them: only the first text given for each glyph is kept.
  for (const auto& [f, text] : page.named) {
    TDocFont& font = res_.fonts[static_cast<size_t>(f)];
    if (text.glyph >= font.named.size() || font.named[text.glyph]) continue;
    font.named[text.glyph] = true;
    font.chars.push_back(text);
  }
  for (int f : page.fonts) FontObject(f);
  for (int im : page.images) ImageObject(im);
  const int contents = Begin();
  out_ += page.stream;
  out_ += "\nendstream\nendobj\n";
  WritePage(sizePt, page.formIndex, contents, page.fonts, page.images, page.alphas);
  // Swapping with an empty string gives the stream's memory back, which clear() would not.
  std::string().swap(page.stream);
  return true;
}

void TPdfDocument::WritePage(const QSizeF& sizePt, int form, int contents, const std::vector<int>& fonts,
                             const std::vector<int>& images, const std::vector<int>& alphas) {
  const int obj = Begin();
  pages_.push_back(obj);
  // The parent is object 2, the page tree that Finish writes.
  out_ += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  Num(out_, sizePt.width());
  out_ += ' ';
  Num(out_, sizePt.height());
  out_ += "] /Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
  if (!fonts.empty()) {
    out_ += " /Font <<";
    for (int f : fonts) Ref(out_, " /F", f, res_.fonts[static_cast<size_t>(f)].object);
    out_ += " >>";
  }
  if (form >= 0 || !images.empty()) {
    out_ += " /XObject <<";
    // /Fm<slot> is mapped to the object number the form was written under.
    if (form >= 0) Ref(out_, " /Fm", form, forms_[static_cast<size_t>(form)].second);
    for (int im : images) Ref(out_, " /Im", im, imageObjects_[static_cast<size_t>(im)]);
    out_ += " >>";
  }
  WriteStates(out_, alphas);
  out_ += " >> /Contents ";
  Int(out_, contents);
  out_ += " 0 R >>\nendobj\n";
}

QByteArray TPdfDocument::Finish(const TPdfInfo& info, const QString& name) {
  for (size_t f = 0; f < res_.fonts.size(); ++f) {
    // Only fonts given an object number are written, and only now, when every glyph they show is
    // known.
    if (res_.fonts[f].object != 0) WriteFont(res_.fonts[f], static_cast<int>(f));
  }

  Begin(1);
  out_ += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  Begin(2);
  out_ += "<< /Type /Pages /Kids [";
  for (int p : pages_) {
    Int(out_, p);
    out_ += " 0 R ";
  }
  out_ += "] /Count ";
  Int(out_, static_cast<long long>(pages_.size()));
  out_ += " >>\nendobj\n";
  Begin(3);
  const QDateTime now = QDateTime::currentDateTime();
  const int offset = now.offsetFromUtc();
  QString date = now.toString(QStringLiteral("yyyyMMddHHmmss"));
  // For example, an offset of +5:30 is 19800 s and is written "+05'30'"; UTC is written "Z".
  date += offset == 0 ? QStringLiteral("Z") : QStringLiteral("%1%2'%3'").arg(offset < 0 ? '-' : '+')
                                                    .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                                    .arg(std::abs(offset) / 60 % 60, 2, 10, QLatin1Char('0'));
  const auto entry = [this](const char* key, const QString& value) {
    out_ += key;
    out_ += PdfString(value);
    out_ += '\n';
  };
  out_ += "<<\n";
  entry("/Title ", info.title.isEmpty() ? name : info.title);
  if (!info.author.isEmpty()) entry("/Author ", info.author);
  if (!info.subject.isEmpty()) entry("/Subject ", info.subject);
  if (!info.keywords.isEmpty()) entry("/Keywords ", info.keywords);
  entry("/Creator ", info.creator);
  entry("/Producer ", info.producer.isEmpty() ? info.creator : info.producer);
  out_ += "/CreationDate (D:";
  out_ += date.toStdString();
  out_ += ")\n>>\nendobj\n";

  // The cross-reference table's offset, which startxref gives.
  const size_t xref = out_.size();
  out_ += "xref\n0 ";
  Int(out_, static_cast<long long>(offsets_.size()));
  // Entry 0 heads the free list, with generation 65535.
  out_ += "\n0000000000 65535 f \n";
  char line[21];
  for (size_t i = 1; i < offsets_.size(); ++i) {
    // Each entry is exactly 20 bytes: ten digits, a space, five digits, a space, "n", a space and
    // a newline. The buffer holds 21 bytes for snprintf's terminator, which is not appended.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
    out_.append(line, 20);
  }
  out_ += "trailer\n<< /Size ";
  Int(out_, static_cast<long long>(offsets_.size()));
  out_ += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
  Int(out_, static_cast<long long>(xref));
  out_ += "\n%%EOF\n";
  return QByteArray(out_.data(), static_cast<qsizetype>(out_.size()));
}

int TPdfDocument::Begin(int n) {
  // An n of 0 takes a new number; a number given is one reserved earlier, or one of 1 to 3.
  if (n == 0) n = Reserve();
  offsets_[static_cast<size_t>(n)] = out_.size();
  Int(out_, n);
  out_ += " 0 obj\n";
  return n;
}

void TPdfDocument::Ref(std::string& out, const char* prefix, int k, int object) {
  out += prefix;
  Int(out, k);
  out += ' ';
  Int(out, object);
  out += " 0 R";
}

int TPdfDocument::FormSlot(const QSizeF& size) {
  // The newest form is tried first, since consecutive pages usually share one; Draws compares the
  // size and the fixed items.
  for (size_t k = forms_.size(); k-- > 0;) {
    if (forms_[k].first->Draws(size, fixed_)) return static_cast<int>(k);
  }
  std::shared_ptr<const TForm> form = FormOf(size, fixed_);
  if (!form) return -1;
  return AddForm(std::move(form));
}

int TPdfDocument::AddForm(std::shared_ptr<const TForm> form) {
  const QSizeF& size = form->size;
  // The resources are built in a string of their own, because FontObject and ImageObject may write
  // image objects into out_. Those objects must be written before the form's own object begins.
  std::string resources = " /Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
  if (!form->fonts.empty()) {
    resources += " /Font <<";
    for (size_t k = 0; k < form->fonts.size(); ++k) {
      const TForm::TFontUse& use = form->fonts[k];
      const int slot = res_.FontSlot(use.face);
      // The form's glyphs go into the document's font, so the subset written in Finish holds them.
      // The form's own name /F k is mapped to that font's object.
      res_.fonts[static_cast<size_t>(slot)].Show(use.glyphs, use.chars);
      Ref(resources, " /F", static_cast<int>(k), FontObject(slot));
    }
    resources += " >>";
  }
  if (!form->images.empty()) {
    resources += " /XObject <<";
    for (size_t k = 0; k < form->images.size(); ++k) {
      Ref(resources, " /Im", static_cast<int>(k), ImageObject(res_.ImageSlot(form->images[k])));
    }
    resources += " >>";
  }
  WriteStates(resources, form->alphas);
  resources += " >>";

  const int obj = Begin();
  out_ += "<< /Type /XObject /Subtype /Form /BBox [0 0 ";
  Num(out_, size.width());
  out_ += ' ';
  Num(out_, size.height());
  out_ += ']';
  out_ += resources;
  out_ += " /Length ";
  // The form's data is already compressed, so Length is its size as it stands.
  Int(out_, static_cast<long long>(form->data.size()));
  out_ += " /Filter /FlateDecode >>\nstream\n";
  out_ += form->data;
  out_ += "\nendstream\nendobj\n";
  forms_.emplace_back(std::move(form), obj);
  return static_cast<int>(forms_.size()) - 1;
}

int TPdfDocument::FontObject(int slot) {
  TDocFont& font = res_.fonts[static_cast<size_t>(slot)];
  if (font.object == 0) {
    // The Type0 number and four more are reserved; WriteFont uses them as object + 1 to object +
    // 4, so these calls must give consecutive numbers.
    font.object = Reserve();
    for (int k = 0; k < 4; ++k) Reserve();
  }
  return font.object;
}

int TPdfDocument::ImageObject(int slot) {
  // New entries are 0, which means that image has not been written yet.
  if (imageObjects_.size() < res_.images.size()) imageObjects_.resize(res_.images.size(), 0);
  int& obj = imageObjects_[static_cast<size_t>(slot)];
  if (obj != 0) return obj;
  const TImageOut& image = *res_.images[static_cast<size_t>(slot)];
  int mask = 0;
  if (!image.maskData.empty()) {
    // The mask is written first, so its number is known for /SMask.
    mask = Begin();
    WriteStream(image.maskDict, image.maskData);
  }
  obj = Begin();
  std::string dict = image.dict;
  if (mask) {
    dict += " /SMask ";
    Int(dict, mask);
    dict += " 0 R";
  }
  WriteStream(dict, image.data);
  return obj;
}

void TPdfDocument::WriteStream(const std::string& dict, std::string_view data) {
  out_ += "<< ";
  out_ += dict;
  out_ += " >>\nstream\n";
  out_ += data;
  out_ += "\nendstream\nendobj\n";
}

void TPdfDocument::WriteFont(TDocFont& font, int slot) {
  const TFontFace& face = *font.face;
  // The subset's tag: six capitals from the glyphs it holds.
  size_t hash = std::hash<std::vector<bool>>()(font.used) ^ (static_cast<size_t>(slot) * 0x9E3779B97F4A7C15ull);
  std::string name;
  for (int k = 0; k < 6; ++k) {
    name += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  name += '+';
  name += face.psName;
  // Widths are in thousandths of an em: for example, an advance of 1229 with 2048 units per em is
  // written as 600.098.
  const double scale = 1000.0 / face.unitsPerEm;

  Begin(font.object);
  out_ += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
  Int(out_, font.object + 1);
  out_ += " 0 R] /ToUnicode ";
  Int(out_, font.object + 4);
  out_ += " 0 R >>\nendobj\n";

  Begin(font.object + 1);
  out_ += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
  Int(out_, font.object + 2);
  out_ += " 0 R /CIDToGIDMap /Identity /W [";
  // Consecutive used glyphs share one bracket: glyphs 3, 4 and 7 give "3 [w3 w4] 7 [w7]". Starting
  // last at −2 makes glyph 0 open its own group.
  int last = -2;
  for (size_t g = 0; g < static_cast<size_t>(font.top + 1); ++g) {
    if (!font.used[g]) continue;
    const int gid = static_cast<int>(g);
    if (gid != last + 1) {
      if (last >= 0) out_ += "] ";
      Int(out_, gid);
      out_ += " [";
    } else {
      out_ += ' ';
    }
    Num(out_, face.Advance(gid) * scale);
    last = gid;
  }
  if (last >= 0) out_ += ']';
  out_ += "] >>\nendobj\n";

  Begin(font.object + 2);
  out_ += "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
  for (int k = 0; k < 4; ++k) {
    Int(out_, face.bbox[k]);
    out_ += k < 3 ? " " : "";
  }
  out_ += "] /ItalicAngle ";
  Num(out_, face.italicAngle);
  out_ += " /Ascent ";
  Int(out_, face.ascent);
  out_ += " /Descent ";
  Int(out_, face.descent);
  out_ += " /CapHeight ";
  Int(out_, face.capHeight);
  out_ += " /StemV 80 /FontFile2 ";
  Int(out_, font.object + 3);
  out_ += " 0 R >>\nendobj\n";

  // Length is the compressed size and Length1 the length of the subset before compression.
  const std::shared_ptr<const TPackedFont> packed = PackedSubset(font.face, font.used, font.top);
  Begin(font.object + 3);
  std::string dict = "/Length ";
  Int(dict, static_cast<long long>(packed->data.size()));
  dict += " /Length1 ";
  Int(dict, static_cast<long long>(packed->length));
  dict += " /Filter /FlateDecode";
  WriteStream(dict, packed->data);

  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // Sorted by glyph, and written in bfchar blocks of at most 100 entries: 250 texts give blocks of
  // 100, 100 and 50.
  std::sort(font.chars.begin(), font.chars.end(),
            [](const TGlyphText& a, const TGlyphText& b) { return a.glyph < b.glyph; });
  auto it = font.chars.begin();
  while (it != font.chars.end()) {
    const size_t n = std::min<size_t>(100, static_cast<size_t>(std::distance(it, font.chars.end())));
    Int(cmap, static_cast<long long>(n));
    cmap += " beginbfchar\n";
    for (size_t k = 0; k < n; ++k, ++it) {
      cmap += '<';
      Hex4(cmap, it->glyph);
      cmap += "> <";
      // Each glyph maps to all of its UTF-16 units, so a character outside the BMP takes two.
      for (int u = 0; u < it->length; ++u) Hex4(cmap, it->units[u]);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const std::shared_ptr<const std::string> packedMap = PackedMap(std::move(cmap));
  Begin(font.object + 4);
  dict = "/Length ";
  Int(dict, static_cast<long long>(packedMap->size()));
  dict += " /Filter /FlateDecode";
  WriteStream(dict, *packedMap);
}

}  // namespace report::pdf
