#pragma once
// The document: its objects and their offsets, the pages written in order
// (drawn here, or as a drawing thread left them), the forms, the fonts
// (Type0 over a TrueType subset, with their widths and ToUnicode maps) and
// the images each written once, the information entries and the trailer.
// Uses the forms (Forms.h), the content streams, the images, the fonts and
// the bytes.
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "report/PdfWriter.h"
#include "report/ReportEngine.h"
#include "report/pdf/Content.h"
#include "report/pdf/Forms.h"

namespace report::pdf {

// A page as a drawing thread leaves it for the document.
struct TDrawnPage {
  std::span<const TPreparedItem> items;
  std::function<void()> complete;  // what the engine left to do on the items, done before they are read
  bool split = false;              // into `fixed` and `own`, its form found
  bool ready = false;              // drawn (or failed): the document may write it
  std::vector<const TPreparedItem*> fixed, own;
  std::shared_ptr<const TForm> form;  // null: no fixed items
  int formIndex = -1;
  std::string stream;  // the content stream's dictionary and bytes (PutPageStream)
  std::vector<int> fonts, images, alphas;
  std::vector<std::pair<int, TGlyphText>> named;  // by font: texts its thread first gave glyphs on this page
  bool again = false;     // to be drawn again by the document's thread
  bool unusable = false;  // a text's font cannot be embedded
  std::exception_ptr failure;
};

class TPdfDocument {
 public:
  explicit TPdfDocument(size_t pages) : expectedPages_(pages), page_(res_) {
    // Room for a one-page document, so it does not grow by copies (and for
    // the whole document once its first page is written).
    out_.reserve(64 * 1024);
    out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    offsets_.assign(4, 0);  // 0 free, 1 catalog, 2 pages, 3 info
  }

  bool AddPage(std::span<const TPreparedItem> items, const QSizeF& sizePt);

  // What pages drawn on other threads start from (TPageDrawing): the
  // forms, fonts and images named so far, in the order of their names.
  std::vector<std::shared_ptr<const TForm>> FormsNamed() const;
  const TResources& Resources() const { return res_; }
  // Glyphs `used` (up to `top`) of font `slot` shown on pages drawn on
  // other threads.
  void AddGlyphs(size_t slot, const std::vector<bool>& used, int top);

  // Draws the page's own items `own` over form `form` (-1: none) and writes
  // the page.
  bool DrawPage(const std::vector<const TPreparedItem*>& own, int form, const QSizeF& sizePt);

  // Page `page` as a drawing thread left it, in its turn: its form written
  // if it is the form's first page, the texts its glyphs were first given
  // on it, its fonts' and images' objects, its stream and the page; or
  // drawn here again.
  bool WriteDrawnPage(TDrawnPage& page, const QSizeF& sizePt);

  // The page's object, after its content stream's (`contents`).
  void WritePage(const QSizeF& sizePt, int form, int contents, const std::vector<int>& fonts,
                 const std::vector<int>& images, const std::vector<int>& alphas);

  QByteArray Finish(const TPdfInfo& info, const QString& name);

 private:
  int Reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size()) - 1;
  }
  // Starts object `n` (a new one when 0) at the end of the output.
  int Begin(int n = 0);
  // A resource entry: its name, and the object it names.
  static void Ref(std::string& out, const char* prefix, int k, int object);

  // The document's name of the form of the fixed items (/Fm<n>): one it
  // wrote before, or one it writes now, taken from the forms of earlier
  // documents or drawn afresh. -1 when a text's font cannot be embedded.
  int FormSlot(const QSizeF& size);

  // Writes `form` as the document's next form (its fonts and images named
  // in the document), and gives its name.
  int AddForm(std::shared_ptr<const TForm> form);

  // The object of the document's font `slot`, its numbers taken when first
  // asked for: the Type0 font, its CIDFont, descriptor, font file and
  // ToUnicode map, all written by Finish.
  int FontObject(int slot);

  // The object of the document's image `slot`, written when first asked for
  // (its transparency as a soft mask before it).
  int ImageObject(int slot);

  void WriteStream(const std::string& dict, std::string_view data);

  void WriteFont(TDocFont& font, int slot);
  std::string out_;
  std::vector<size_t> offsets_;
  std::vector<int> pages_;
  size_t expectedPages_;
  TResources res_;
  std::vector<int> imageObjects_;  // by image slot; 0 until written
  std::vector<std::pair<std::shared_ptr<const TForm>, int>> forms_;

  TContent page_;  // the page being written
  std::vector<const TPreparedItem*> fixed_, own_;
  TOwnMarks ownMarks_;
};

// A PDF takes blocks of a few hundred KB (the pages' content, the
// document's bytes, the properties step's copy of them), which the C library
// maps afresh each time and gives back at once, or trims off the heap's top:
// every PDF paid for zeroed pages and their unmapping more than for its
// writing. Large blocks stay in the heap instead, and the heap keeps up to
// 128 MB it no longer uses. Set once per process, on its first PDF.
void KeepLargeBlocksInHeap();

}  // namespace report::pdf
