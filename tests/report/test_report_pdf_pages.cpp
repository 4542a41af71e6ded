// A document of many pages is drawn on the process's side threads and the
// writer's own thread at once, and written in order by the writer's thread:
// it must be the one the writer writes drawing every page itself, byte for
// byte (each object where the cross-reference table says, each stream its
// /Length), on either side of the number of pages from which it draws on
// other threads. What ties a page's bytes to the pages before it is what
// these documents vary: the names of forms (fixed items that change from
// page to page, a form first shown late), of fonts and images first used
// late (the pages after them drawn again by the writer's thread), and the
// text each glyph stands for (the first given in the document, when a later
// page on another thread gives it another). A page whose font cannot be
// embedded leaves nothing written, wherever it is; two documents written at
// once share the side threads and are each the one written alone; an
// allocation that fails, on a side thread or the writer's own, while the
// pages are split or drawn, fails the document, and the next document is
// whole.
//
// This program has a test of its own: it counts and fails large allocations
// (operator new below), those Qt's libraries make for themselves excepted.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <link.h>
#include <malloc.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <thread>

#include "PdfEstrutura.h"
#include "ReportTestSupport.h"
#include "report/PdfWriter.h"
#include "report/ReportEngine.h"
#include "report/ReportSymbols.h"
#include "report/pdf/Bytes.h"
#include "report/pdf/QuickLayout.h"

namespace {

// When not 0, the n-th allocation of at least gLarge bytes fails, and every
// one after it: made off the test's thread only, or on any thread (the
// writer's own too) when gAnyThread is set.
std::atomic<std::size_t> gLarge{64};
std::atomic<bool> gAnyThread{false};
std::atomic<long> gFailLarge{0};
std::atomic<long> gLargeSeen{0};
thread_local bool tTestThread = false;

// The code of Qt's libraries, whose own allocations never fail here: its
// GUI library is built without exceptions, so a failure thrown through it
// skips its cleanups (a lock of its fonts left held, and the next text Qt
// lays out waits for it for ever). What the writer must come through is its
// own allocations failing, and the standard library's on its behalf.
struct CodeRange {
  std::uintptr_t from, to;
};
std::array<CodeRange, 64> gQtCode{};
std::size_t gQtRanges = 0;

int NoteQtCode(dl_phdr_info* info, std::size_t, void*) {
  if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libQt6")) return 0;
  for (int k = 0; k < info->dlpi_phnum && gQtRanges < gQtCode.size(); ++k) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[k];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
    gQtCode[gQtRanges++] = {from, from + segment.p_memsz};
  }
  return 0;
}
// Qt's libraries are loaded with the program, before this runs.
[[maybe_unused]] const bool gQtCodeNoted = (dl_iterate_phdr(NoteQtCode, nullptr), true);

bool FromQt(const void* caller) {
  const auto at = reinterpret_cast<std::uintptr_t>(caller);
  for (std::size_t k = 0; k < gQtRanges; ++k) {
    if (at >= gQtCode[k].from && at < gQtCode[k].to) return true;
  }
  return false;
}

// Large allocations failing no more, the settings back at their start.
void StopFailing() {
  gFailLarge = 0;
  gAnyThread = false;
  gLarge = 64;
}

bool FailHere(std::size_t size, const void* caller) {
  if (size < gLarge.load(std::memory_order_relaxed) || (tTestThread && !gAnyThread.load())) return false;
  const long n = gFailLarge.load();
  return n != 0 && !FromQt(caller) && gLargeSeen.fetch_add(1) + 1 >= n;
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (FailHere(size, __builtin_return_address(0))) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using report::TObjectKind;
using report::TPreparedItem;

TPreparedItem Text(const QString& text, double y, bool fixed = false) {
  TPreparedItem i;
  i.kind = TObjectKind::Text;
  i.text = text;
  i.rect = QRectF(10, y, 150, 5);
  i.font.size = 8;
  i.fixed = fixed;
  return i;
}

// Page p of a document: captions drawn once as a form, and data of its own
// in amounts that give streams of very different sizes (an empty page,
// pages of a hundred and fifty lines), a QR code and an image now and then.
// Its own texts are the page's alone or shown on every page, wrapped, cut at
// their box, in a face (bold) first used on a later page, or with characters
// only Qt lays out.
std::vector<TPreparedItem> Page(int p) {
  if (p % 7 == 3) return {};
  std::vector<TPreparedItem> items{Text("Vencimento", 5, true), Text("Pagador", 10, true)};
  const int lines = p % 11 == 5 ? 150 : 1 + p % 6;
  for (int k = 0; k < lines; ++k) {
    items.push_back(Text(QStringLiteral("Título %1, linha %2: R$ %3,%4").arg(p).arg(k).arg(p * 37 + k).arg(k % 100),
                         20 + (k % 50) * 5));
  }
  TPreparedItem recurring = Text("Não receber após o vencimento", 270);
  recurring.font.bold = p % 2 == 1;
  items.push_back(recurring);
  TPreparedItem wrapped = Text(QStringLiteral("Juros de %1% ao mês após o vencimento, multa de 2% e correção "
                                              "monetária pelo índice oficial")
                                   .arg(p % 4),
                               275);
  wrapped.rect.setSize(QSizeF(40 + p % 3 * 10, 12));
  wrapped.wrap = true;
  items.push_back(wrapped);
  TPreparedItem clipped =
      Text(QStringLiteral("Sacador/avalista %1 com um nome longo demais para a caixa").arg(p), 285);
  clipped.rect.setSize(QSizeF(25, 2));
  clipped.wrap = false;
  items.push_back(clipped);
  TPreparedItem later = Text(QStringLiteral("Nosso número %1").arg(p * 7), 288);
  later.font.size = 6 + p / 10 % 9 * 0.5;
  later.font.underline = p % 3 == 0;
  items.push_back(later);
  if (p % 4 == 2) items.push_back(Text(QStringLiteral("Ω ≈ 数字 %1").arg(p), 291));
  if (p % 5 == 0) {
    TPreparedItem q;
    q.kind = TObjectKind::QrCode;
    q.MutableExtras().qr = report::EncodeQr(QStringLiteral("00020126360014br.gov.bcb.pix0114%1").arg(11222333000181LL + p));
    q.rect = QRectF(150, 200, 40, 40);
    items.push_back(q);
  }
  if (p % 13 == 1) {
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 80, 160));
    TPreparedItem im;
    im.kind = TObjectKind::Image;
    im.MutableExtras().image = logo;
    im.rect = QRectF(10, 260, 60, 20);
    items.push_back(im);
  }
  return items;
}

report::TPreparedReport Document(int pages) {
  report::TPreparedReport r;
  r.name = QStringLiteral("Boletos");
  for (int p = 0; p < pages; ++p) r.pages.push_back({Page(p)});
  return r;
}

QByteArray Written(const report::TPreparedReport& r, bool otherCores) {
  report::TPdfInfo info;
  info.otherCores = otherCores;
  return report::WriteReportPdf(r, info);
}

// The document without its date, the only bytes that differ from one
// writing to the next.
QByteArray Undated(const QByteArray& pdf) {
  static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
  return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

// A family the writer cannot embed, its outlines not TrueType (CFF): the
// system's one such font under a name of its own, so that no TrueType face
// of the same family is taken instead. Empty when the system has none.
QString UnembeddableFamily() {
  static const QString family = [] {
    QFile file(QStringLiteral("/usr/share/fonts/opentype/font-awesome/FontAwesome.otf"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QByteArray data = file.readAll();
    const QString from = QStringLiteral("FontAwesome"), to = QStringLiteral("OutlinesCFF");
    data.replace(from.toLatin1(), to.toLatin1());
    const auto utf16be = [](const QString& s) {
      QByteArray b;
      for (QChar c : s) b.append('\0').append(static_cast<char>(c.unicode()));
      return b;
    };
    data.replace(utf16be(from), utf16be(to));
    const int id = QFontDatabase::addApplicationFontFromData(data);
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
  }();
  return family;
}

// A text in that family: a document that shows it is not written.
TPreparedItem Unembeddable(double y) {
  TPreparedItem i = Text(QStringLiteral("\uF015 \uF0E0"), y);
  i.font.family = UnembeddableFamily();
  return i;
}

// A small image of one colour, made once (the same image on every page).
const QImage& Stamp() {
  static const QImage stamp = [] {
    QImage im(30, 10, QImage::Format_RGB32);
    im.fill(QColor(200, 30, 30));
    return im;
  }();
  return stamp;
}

TPreparedItem ImageItem(const QImage& image, double y, bool fixed = false) {
  TPreparedItem im;
  im.kind = TObjectKind::Image;
  im.MutableExtras().image = image;
  im.rect = QRectF(120, y, 30, 10);
  im.fixed = fixed;
  return im;
}

// Fixed items in three sets taking turns: one set on even pages, another
// (with a framed box) on odd pages, none on every ninth page, and a third
// first shown on page 30 and then on every third page.
std::vector<TPreparedItem> FormsPage(int p) {
  std::vector<TPreparedItem> items;
  if (p % 9 == 4) {
  } else if (p >= 30 && p % 3 == 0) {
    items = {Text("Recibo do pagador", 5, true), Text("Autenticação mecânica", 12, true)};
  } else if (p % 2 == 0) {
    items = {Text("Vencimento", 5, true), Text("Pagador", 10, true)};
  } else {
    TPreparedItem box;
    box.kind = TObjectKind::Rect;
    box.rect = QRectF(5, 3, 190, 20);
    box.frame = report::kFrameAll;
    box.fixed = true;
    items = {box, Text("Beneficiário", 5, true)};
  }
  for (int k = 0; k < 1 + p % 4; ++k) {
    items.push_back(Text(QStringLiteral("Título %1/%2: R$ %3,00").arg(p).arg(k).arg(p * 13 + k), 30 + k * 5));
  }
  return items;
}

// More sets of fixed items than the process keeps forms of (the forms of
// the first pages are made again for the later ones, other objects drawing
// the same): each page one of forty captions, in turn.
std::vector<TPreparedItem> ManyFormsPage(int p) {
  return {Text(QStringLiteral("Modelo %1").arg(p % 40), 5, true), Text(QStringLiteral("Título %1").arg(p), 20)};
}

// Fonts and images the first page does not use, first used on a late page
// and then on every page after it: a face (serif) and an image shown by the
// page itself, and a face (mono) first shown by a form and then by the
// pages' own texts.
std::vector<TPreparedItem> LateResourcesPage(int p) {
  std::vector<TPreparedItem> items{Text("Vencimento", 5, true),
                                   Text(QStringLiteral("Título %1: R$ %2,00").arg(p).arg(p * 11), 20)};
  if (p >= 30) {
    TPreparedItem serif = Text(QStringLiteral("Observação %1: pagável em qualquer banco").arg(p), 60);
    serif.font.family = QStringLiteral("DejaVu Serif");
    items.push_back(serif);
  }
  if (p >= 33) items.push_back(ImageItem(Stamp(), 70));
  if (p >= 45) {
    TPreparedItem caption = Text("Sacador", 80, true);
    caption.font.family = QStringLiteral("DejaVu Sans Mono");
    items.push_back(caption);
  }
  if (p >= 50) {
    TPreparedItem mono = Text(QStringLiteral("Código %1-%2").arg(p * 97).arg(p % 10), 90);
    mono.font.family = QStringLiteral("DejaVu Sans Mono");
    items.push_back(mono);
  }
  return items;
}

// Glyphs given one text on a page and another on the pages after it
// (drawn on other threads, which do not see the first): in Lato a bullet
// operator and a middle dot are one glyph, and so are a hyphen and a
// hyphen-minus. The first page shows the face, so that the pages after it
// are drawn with it on every thread. From page 20 on the pages show lots,
// first with a bullet operator and then with a middle dot; from page 30 on
// a form gives the hyphen, which the pages' own texts give as a
// hyphen-minus.
TPreparedItem Lato(const QString& text, double y, bool fixed = false) {
  TPreparedItem i = Text(text, y, fixed);
  i.font.family = QStringLiteral("Lato");
  return i;
}

std::vector<TPreparedItem> GlyphTextsPage(int p) {
  std::vector<TPreparedItem> items{Text("Vencimento", 5, true), Lato(QStringLiteral("Título%1").arg(p), 20)};
  if (p >= 20) items.push_back(Lato(QStringLiteral("Lote%1%2").arg(QChar(p == 20 ? 0x2219 : 0x00B7)).arg(p * 3), 30));
  if (p >= 30) {
    items.push_back(Lato(QStringLiteral("Nosso\u2010número"), 10, true));
    items.push_back(Lato(QStringLiteral("Carteira-%1").arg(p % 4), 40));
  }
  return items;
}

// Page p: Page(p), with a text whose font cannot be embedded on page `bad`.
template <int bad>
std::vector<TPreparedItem> UnembeddablePage(int p) {
  std::vector<TPreparedItem> items = Page(p);
  if (p == bad) items.push_back(Unembeddable(295));
  return items;
}

report::TPreparedReport DocumentOf(int pages, std::vector<TPreparedItem> (*page)(int)) {
  report::TPreparedReport r;
  r.name = QStringLiteral("Boletos");
  for (int p = 0; p < pages; ++p) r.pages.push_back({page(p)});
  return r;
}

// Where two documents differ first.
qsizetype FirstDifference(const QByteArray& a, const QByteArray& b) {
  qsizetype i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// Tests of a process that may run on other cores (the writer then draws
// pages on its side threads).
template <class Param>
class OnOtherCores : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    reporttest::EnsureApp();
    tTestThread = true;
    if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "one CPU: every page is drawn on the writer's thread";
  }
  void TearDown() override { StopFailing(); }
};

class ReportPdfPages : public OnOtherCores<int> {};

TEST_P(ReportPdfPages, SameBytesAsCompressedOnOneThread) {
  const report::TPreparedReport r = Document(GetParam());
  const QByteArray written = Written(r, true);
  const QByteArray one = Undated(Written(r, false));
  const QByteArray many = Undated(written);
  ASSERT_TRUE(one.startsWith("%PDF-1.4"));
  EXPECT_EQ(many.size(), one.size());
  EXPECT_TRUE(many == one) << "the documents differ from byte " << FirstDifference(many, one);
  const reporttest::TPdfEstrutura doc =
      reporttest::LerEstruturaPdf(written.constData(), static_cast<std::size_t>(written.size()));
  EXPECT_FALSE(doc.avisos);
  EXPECT_EQ(doc.paginas.size(), static_cast<std::size_t>(GetParam()));
}

// Under the threshold, at it, over it, and long documents.
INSTANTIATE_TEST_SUITE_P(Pages, ReportPdfPages, ::testing::Values(1, 7, 8, 9, 17, 40, 200));

// Documents whose pages name forms, fonts, images and glyph texts at
// different places: drawn on the side threads too, they are the ones drawn
// on one thread.
struct DocumentCase {
  const char* name;
  int pages;
  std::vector<TPreparedItem> (*page)(int);
  // The face the case needs its texts shown in (its PostScript name), when
  // it needs one: a system without it shows them in another face, which
  // would not have the glyphs the case is about.
  const char* face = nullptr;
};
void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfPagesNaming : public OnOtherCores<DocumentCase> {};

TEST_P(ReportPdfPagesNaming, SameBytesAsDrawnOnOneThread) {
  const report::TPreparedReport r = DocumentOf(GetParam().pages, GetParam().page);
  const QByteArray written = Written(r, true);
  const QByteArray one = Undated(Written(r, false));
  const QByteArray many = Undated(written);
  ASSERT_TRUE(one.startsWith("%PDF-1.4"));
  EXPECT_TRUE(many == one) << "the documents differ from byte " << FirstDifference(many, one) << " of "
                           << one.size();
  const reporttest::TPdfEstrutura doc =
      reporttest::LerEstruturaPdf(written.constData(), static_cast<std::size_t>(written.size()));
  EXPECT_FALSE(doc.avisos);
  EXPECT_EQ(doc.paginas.size(), static_cast<std::size_t>(GetParam().pages));
  if (GetParam().face) {
    // A subset of the face, under its tag: "/BaseFont /ABCDEF+Lato-Regular".
    const QRegularExpression embedded(
        QStringLiteral("/BaseFont /[A-Z]{6}\\+%1[ /]").arg(QRegularExpression::escape(GetParam().face)));
    EXPECT_TRUE(embedded.match(QString::fromLatin1(written)).hasMatch())
        << "the texts are not shown in " << GetParam().face << " (is the font installed?)";
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, ReportPdfPagesNaming,
                         ::testing::Values(DocumentCase{"forms_taking_turns", 70, FormsPage},
                                           DocumentCase{"more_forms_than_the_process_keeps", 130, ManyFormsPage},
                                           DocumentCase{"fonts_and_images_first_used_late", 80, LateResourcesPage},
                                           DocumentCase{"glyphs_given_another_text_later", 70, GlyphTextsPage, "Lato-Regular"}),
                         [](const ::testing::TestParamInfo<DocumentCase>& p) { return std::string(p.param.name); });

// A text whose font cannot be embedded, on the first page, a middle one or
// the last: nothing is written, on one thread or many.
class ReportPdfPagesUnembeddable : public OnOtherCores<DocumentCase> {};

TEST_P(ReportPdfPagesUnembeddable, NothingWritten) {
  if (UnembeddableFamily().isEmpty()) GTEST_SKIP() << "no font of CFF outlines on this system";
  const report::TPreparedReport r = DocumentOf(GetParam().pages, GetParam().page);
  EXPECT_TRUE(Written(r, false).isEmpty());
  EXPECT_TRUE(Written(r, true).isEmpty());
  // And the document without it is written whole.
  const report::TPreparedReport whole = Document(GetParam().pages);
  EXPECT_TRUE(Undated(Written(whole, true)) == Undated(Written(whole, false)));
}

INSTANTIATE_TEST_SUITE_P(Pages, ReportPdfPagesUnembeddable,
                         ::testing::Values(DocumentCase{"first_page", 60, UnembeddablePage<0>},
                                           DocumentCase{"middle_page", 60, UnembeddablePage<30>},
                                           DocumentCase{"last_page", 60, UnembeddablePage<59>}),
                         [](const ::testing::TestParamInfo<DocumentCase>& p) { return std::string(p.param.name); });

// Two documents written at once from two threads share the process's side
// threads: each is the one written alone.
TEST(ReportPdfPagesTogether, EachAsWrittenAlone) {
  reporttest::EnsureApp();
  if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "one CPU: every page is drawn on the writer's thread";
  const report::TPreparedReport a = Document(90);
  const report::TPreparedReport b = DocumentOf(80, LateResourcesPage);
  const QByteArray aloneA = Undated(Written(a, false));
  const QByteArray aloneB = Undated(Written(b, false));
  for (int round = 0; round < 4; ++round) {
    QByteArray fromA, fromB;
    std::thread other([&] { fromB = Undated(Written(b, true)); });
    fromA = Undated(Written(a, true));
    other.join();
    EXPECT_TRUE(fromA == aloneA) << "round " << round << ", from byte " << FirstDifference(fromA, aloneA);
    EXPECT_TRUE(fromB == aloneB) << "round " << round << ", from byte " << FirstDifference(fromB, aloneB);
  }
}

// An image of noise the process has not drawn before (other noise each
// time): its bytes are large however they are compressed.
QImage NewNoise() {
  static std::atomic<unsigned> made{0};
  unsigned x = 2463534242u + 7919u * made.fetch_add(1);
  QImage im(700, 700, QImage::Format_RGB32);
  for (int y = 0; y < im.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(im.scanLine(y));
    for (int k = 0; k < im.width(); ++k) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      line[k] = 0xFF000000u | (x & 0xFFFFFFu);
    }
  }
  return im;
}

// A document whose pages after the first show forms no document showed
// before, each with a large image: made while the pages are split.
report::TPreparedReport NewFormsDocument() {
  report::TPreparedReport r = Document(40);
  for (size_t p = 1; p < r.pages.size(); p += 3) {
    r.pages[p].items.insert(r.pages[p].items.begin(), ImageItem(NewNoise(), 100, true));
  }
  return r;
}

// A document whose last pages hold thousands of lines (streams of more than
// a megabyte), the others few.
report::TPreparedReport LongLastPagesDocument() {
  report::TPreparedReport r = Document(40);
  for (size_t p = r.pages.size() - 2; p < r.pages.size(); ++p) {
    for (int k = 0; k < 12000; ++k) {
      r.pages[p].items.push_back(Text(QStringLiteral("Lançamento %1 de %2").arg(k).arg(p), 20 + k % 250));
    }
  }
  return r;
}

report::TPreparedReport SixtyPages() { return Document(60); }

// Large allocations fail from the first on or from a later one on: off the
// test's thread (the first page a side thread takes, the middle of the
// document), or on any thread from the first of a megabyte on (while the
// pages are split, making forms of a large image; or on the last pages,
// drawing streams of more than a megabyte). The document fails with the
// failure, and the next document is whole.
struct FailureCase {
  const char* name;
  report::TPreparedReport (*document)();
  std::size_t large;
  bool anyThread;
  long failing;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfPagesFailure : public OnOtherCores<FailureCase> {};

TEST_P(ReportPdfPagesFailure, ReachesTheCaller) {
  const FailureCase& c = GetParam();
  const report::TPreparedReport r = c.document();
  const QByteArray expected = Undated(Written(r, false));
  // A document like it the process has not written: its forms are made now.
  const report::TPreparedReport failing = c.document();
  // The side threads may take no page, or too few to reach the failing
  // allocation (every one busy, the writer's thread done first): the
  // document is then whole. Written again until the failure lands.
  bool failed = false;
  for (int attempt = 0; attempt < 20 && !failed; ++attempt) {
    gLargeSeen = 0;
    gLarge = c.large;
    gAnyThread = c.anyThread;
    gFailLarge = c.failing;
    try {
      const QByteArray pdf = Written(failing, true);
      gFailLarge = 0;
      ASSERT_LT(gLargeSeen.load(), c.failing) << "a failed allocation did not fail the document";
      EXPECT_TRUE(Undated(pdf) == Undated(Written(failing, false)));
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    gFailLarge = 0;
  }
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Undated(Written(r, true)) == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ReportPdfPagesFailure,
    ::testing::Values(FailureCase{"first_page", SixtyPages, 64, false, 1},
                      FailureCase{"a_later_page", SixtyPages, 64, false, 40},
                      FailureCase{"splitting_pages", NewFormsDocument, 1 << 20, true, 1},
                      FailureCase{"last_pages", LongLastPagesDocument, 1 << 20, true, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// Large allocations failing no more once a test ends, whatever it asserted.
struct NoFailureAfter {
  ~NoFailureAfter() { StopFailing(); }
};

// A line the quick layout keeps to show again (an instruction every boleto
// of a run shows) is kept whole or not at all: an allocation that fails at
// any point while a line is laid out and kept leaves no kept line whose
// glyphs or texts are not all its own, to be shown the next time the line
// comes. Each attempt starts the line at a place across the box where it
// was not kept before, so that it is kept anew.
TEST(ReportPdfKeptLines, KeptWholeOrNotAtAll) {
  reporttest::EnsureApp();
  tTestThread = true;
  const NoFailureAfter restore;
  report::TFontStyle font;
  font.size = 8;
  const QString line = QStringLiteral("Não receber após 30 dias do vencimento.");
  const int flags = Qt::AlignRight | Qt::AlignVCenter;
  const double height = 300;
  // The font started and every character of the line known, by Qt's
  // layout too, before any allocation fails.
  ASSERT_FALSE(report::LayOutTextBothWays(line, font, flags, 5000, height).quick.empty());
  report::pdf::TQuickFont& quick = report::pdf::QuickFonts().Of(font);
  const QString laid = report::pdf::TextToLayOut(line);
  int failed = 0;
  bool whole = false;
  gLarge = 1;
  gAnyThread = true;
  for (long n = 1; n <= 400 && !whole; ++n) {
    const double width = 5000 + static_cast<double>(n);
    const report::pdf::TTextKey key{line, font.family, font.size, 0, flags, width, height};
    gLargeSeen = 0;
    gFailLarge = n;
    try {
      whole = quick.LayOut(key, font, laid) != nullptr;
    } catch (const std::bad_alloc&) {
      ++failed;
    }
    gFailLarge = 0;
    const report::TTextLayouts again = report::LayOutTextBothWays(line, font, flags, width, height);
    ASSERT_FALSE(again.quick.empty()) << "failing from allocation " << n;
    ASSERT_EQ(again.quick, again.qt) << "failing from allocation " << n;
  }
  EXPECT_TRUE(whole);
  EXPECT_GT(failed, 3);
}

// A thread's scratch block (the bytes of a QR code's or a barcode's
// rectangles, of a text's glyphs) that could not grow is still the smaller
// one: the next call of that size asks for the memory again, and is not
// handed the smaller block to write the larger stream into. A side thread
// that failed a page and drew a QR code on the next wrote past its block,
// into whatever the process kept beside it.
TEST(ReportPdfScratch, GrowthThatFailedIsAskedForAgain) {
  const NoFailureAfter restore;
  // Larger than any block this thread had: the growth asks for exactly it.
  constexpr std::size_t kSize = std::size_t{32} << 20;
  ASSERT_NE(report::pdf::Scratch(64), nullptr);
  gLargeSeen = 0;
  gLarge = kSize;
  gAnyThread = true;
  gFailLarge = 1;
  EXPECT_THROW(report::pdf::Scratch(kSize), std::bad_alloc);
  gFailLarge = 0;
  char* const block = report::pdf::Scratch(kSize);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(malloc_usable_size(block), kSize);
}

}  // namespace
