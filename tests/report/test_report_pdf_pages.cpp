// The content streams of a document of many pages are compressed on other
// cores of the process while the writer lays out the next pages, and put in
// place when the document ends: the document must be the one the writer
// writes compressing every page itself, byte for byte (each object where the
// cross-reference table says, each stream its /Length), on either side of
// the number of pages from which it hands pages over. A page that fails on
// another thread fails the document as it would on the writer's own.
//
// This program has a test of its own: it counts and fails large allocations
// made off the test's thread (operator new below).
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>

#include "PdfEstrutura.h"
#include "ReportTestSupport.h"
#include "report/PdfWriter.h"
#include "report/ReportEngine.h"
#include "report/ReportSymbols.h"

namespace {

// When not 0, the n-th allocation of at least kLarge bytes made off the
// test's thread fails, and every one after it: a page's compressed bytes on
// a compressing thread, or a page's texts laid out ahead there (which the
// writer's thread then lays out itself).
constexpr std::size_t kLarge = 64;
std::atomic<long> gFailLarge{0};
std::atomic<long> gLargeSeen{0};
thread_local bool tTestThread = false;

bool FailHere(std::size_t size) {
  if (size < kLarge || tTestThread) return false;
  const long n = gFailLarge.load();
  return n != 0 && gLargeSeen.fetch_add(1) + 1 >= n;
}

}  // namespace

void* operator new(std::size_t size) {
  if (FailHere(size)) throw std::bad_alloc();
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
// Its own texts (laid out ahead of the page on other cores, or when the page
// is drawn) are the page's alone or shown on every page, wrapped, cut at
// their box, in a font first used on a later page, or with characters only
// Qt lays out.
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
    q.qr = report::EncodeQr(QStringLiteral("00020126360014br.gov.bcb.pix0114%1").arg(11222333000181LL + p));
    q.rect = QRectF(150, 200, 40, 40);
    items.push_back(q);
  }
  if (p % 13 == 1) {
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 80, 160));
    TPreparedItem im;
    im.kind = TObjectKind::Image;
    im.image = logo;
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

// Tests of a process that may run on other cores (the writer then hands
// pages over).
template <class Param>
class OnOtherCores : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    reporttest::EnsureApp();
    tTestThread = true;
    if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "one CPU: every page is compressed on the writer's thread";
  }
  void TearDown() override { gFailLarge = 0; }
};

class ReportPdfPages : public OnOtherCores<int> {};

TEST_P(ReportPdfPages, SameBytesAsCompressedOnOneThread) {
  const report::TPreparedReport r = Document(GetParam());
  const QByteArray written = Written(r, true);
  const QByteArray one = Undated(Written(r, false));
  const QByteArray many = Undated(written);
  ASSERT_TRUE(one.startsWith("%PDF-1.4"));
  EXPECT_EQ(many.size(), one.size());
  EXPECT_TRUE(many == one) << "the documents differ from byte " << [&] {
    qsizetype i = 0;
    while (i < many.size() && i < one.size() && many[i] == one[i]) ++i;
    return i;
  }();
  const reporttest::TPdfEstrutura doc =
      reporttest::LerEstruturaPdf(written.constData(), static_cast<std::size_t>(written.size()));
  EXPECT_FALSE(doc.avisos);
  EXPECT_EQ(doc.paginas.size(), static_cast<std::size_t>(GetParam()));
}

// Under the threshold, at it, over it, and runs of pages longer than the
// writer lays texts out ahead.
INSTANTIATE_TEST_SUITE_P(Pages, ReportPdfPages, ::testing::Values(1, 7, 8, 9, 17, 40, 200));

// Large allocations off the test's thread fail from the first on (the first
// page a compressing thread takes, the first texts laid out ahead), or from
// a later one on (the middle of the document): the document fails with a
// compressing thread's failure, and the next document is whole.
struct FailureCase {
  const char* name;
  long failing;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfPagesFailure : public OnOtherCores<FailureCase> {};

TEST_P(ReportPdfPagesFailure, ReachesTheCaller) {
  const report::TPreparedReport r = Document(60);
  const QByteArray expected = Undated(Written(r, false));
  gLargeSeen = 0;
  gFailLarge = GetParam().failing;
  EXPECT_THROW(Written(r, true), std::bad_alloc);
  EXPECT_GE(gLargeSeen.load(), GetParam().failing);
  gFailLarge = 0;
  EXPECT_TRUE(Undated(Written(r, true)) == expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, ReportPdfPagesFailure,
                         ::testing::Values(FailureCase{"first_page", 1}, FailureCase{"a_later_page", 40}),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

}  // namespace
