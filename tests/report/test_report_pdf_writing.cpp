// A PDF written while its report is prepared (the writer as the engine's
// page sink): the pages the engine finishes are drawn on other threads while
// it lays out the next ones, and the document must be the very one written
// from the prepared report afterwards on one thread, byte for byte, whether
// the report is long enough for other threads or not, whether its texts may
// show [PAGES] (known only at the end, so nothing is given early) or not.
// A layout that fails halfway fails as before, and the writer lets go of the
// pages it was given: it reads none of them once told to, and holds none.
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "ReportTestSupport.h"
#include "boleto/BolData.h"
#include "report/PdfWriter.h"
#include "report/ReportEngine.h"

namespace {

// A boleto-like page per title, with a page header and a footer that shows
// its page number, a barcode and, for some titles, a PIX QR code.
const QByteArray kBoletos = R"json({
  "format": "cobranca-report", "version": 1, "name": "Boletos",
  "page": {"size": "A4", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": [
    {"type": "pageHeader", "height": 8, "objects": [
      {"width": 190, "height": 6, "text": "Empresa Exemplo Ltda", "font": {"bold": true}}]},
    {"type": "pageFooter", "height": 6, "objects": [
      {"width": 190, "height": 6, "text": "Página [PAGE]", "align": "right"}]},
    {"type": "data", "name": "Boletos", "dataset": "Titulo", "height": 120, "pageBreakAfterRow": true, "objects": [
      {"type": "rect", "x": 0, "y": 0, "width": 190, "height": 20, "frameWidth": 0.3},
      {"x": 1, "y": 1, "width": 120, "height": 4, "text": "Pagador", "font": {"size": 6}},
      {"x": 1, "y": 5, "width": 120, "height": 5, "text": "[Titulo.Pagador]"},
      {"x": 130, "y": 1, "width": 59, "height": 4, "text": "Valor do documento", "font": {"size": 6}},
      {"x": 130, "y": 5, "width": 59, "height": 5, "text": "[Titulo.Valor|money]", "align": "right"},
      {"x": 1, "y": 12, "width": 120, "height": 5, "text": "Vencimento: [Titulo.Vencimento|date]"},
      {"type": "qrcode", "x": 150, "y": 30, "width": 35, "value": "[Titulo.EMV]"},
      {"type": "barcode", "x": 5, "y": 90, "value": "[Titulo.CodBarras]"}
    ]}
  ]
})json";

// The same with a footer that shows the page count.
QByteArray WithPageCount() {
  QByteArray t = kBoletos;
  t.replace("Página [PAGE]", "Página [PAGE] de [PAGES]");
  return t;
}

report::TReportMemoryDataSet Titles(int n, int failingRow = -1) {
  report::TReportMemoryDataSet titles({"Pagador", "Valor", "Vencimento", "EMV", "CodBarras"});
  for (int k = 0; k < n; ++k) {
    const QString emv = k % 3 == 0 ? QStringLiteral("00020126360014br.gov.bcb.pix0114%1").arg(11222333000181LL + k)
                                   : QString();
    // An odd count of digits cannot be drawn as the barcode: the layout fails there.
    const QString bars = k == failingRow ? QStringLiteral("123") : QStringLiteral("0019337370000000100050094014481606068093503%1").arg(k % 10);
    titles.AddRow(QVariantList{QStringLiteral("Pagador %1 da Silva").arg(k), QString::number(100 + k) + ".25",
                               QDate(2026, 1, 1).addDays(k), emv, bars});
  }
  return titles;
}

QByteArray Undated(const QByteArray& pdf) {
  static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
  return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

// The document written from the prepared report on this thread alone.
QByteArray OnOneThread(const report::TPreparedReport& r) {
  report::TPdfInfo info;
  info.otherCores = false;
  return report::WriteReportPdf(r, info);
}

// The writer as the engine's page sink, watched: the pages the engine gave
// it and has not taken back, and those read (their items completed, which
// comes before any read) after the writer was told to let go of them.
class TWatchedWriting final : public report::TPageSink {
 public:
  explicit TWatchedWriting(report::TPdfWriting& writing) : writing_(writing) {}

  void PageReady(const report::TPageSettings& page, size_t index, std::span<const report::TPreparedItem> items,
                 std::function<void()> complete) override {
    given_.fetch_add(1);
    // A token held for as long as the writer holds the page.
    auto held = std::make_shared<THeld>(*this);
    writing_.PageReady(page, index, items, [this, held, complete = std::move(complete)] {
      if (abandoned_.load()) readAfter_.fetch_add(1);
      if (complete) complete();
    });
  }
  void Abandon() noexcept override {
    writing_.Abandon();
    abandoned_.store(true);
  }

  int Given() const { return given_.load(); }
  int Held() const { return held_.load(); }
  int ReadAfterAbandon() const { return readAfter_.load(); }

 private:
  struct THeld {
    explicit THeld(TWatchedWriting& w) : watched(w) { watched.held_.fetch_add(1); }
    ~THeld() { watched.held_.fetch_sub(1); }
    TWatchedWriting& watched;
  };
  report::TPdfWriting& writing_;
  std::atomic<int> given_{0}, held_{0}, readAfter_{0};
  std::atomic<bool> abandoned_{false};
};

class ReportPdfWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::EnsureApp();
    bol::SetClock(&clock_);
  }
  void TearDown() override { bol::SetClock(nullptr); }
  bol::FixedClock clock_{bol::EncodeDateTime(2026, 12, 15, 9, 30, 0)};
};

TEST_F(ReportPdfWriting, SameBytesAsWrittenFromThePreparedReport) {
  struct Case {
    int titles;
    bool pageCount;
  };
  const Case cases[] = {{1, false}, {7, false}, {8, false}, {9, false}, {40, false}, {150, false},
                        {9, true},  {40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.titles << " titles" << (c.pageCount ? ", page count" : ""));
    const report::TReportTemplate t = report::ParseTemplate(c.pageCount ? WithPageCount() : kBoletos);
    const report::TReportMemoryDataSet titles = Titles(c.titles);
    report::TReportData data;
    data.AddDataSet("Titulo", &titles);
    report::TPdfWriting writing{report::TPdfInfo{}};
    const report::TPreparedReport r = report::PrepareReport(t, data, &writing);
    ASSERT_EQ(r.PageCount(), c.titles);
    const QByteArray written = writing.Finish(r);
    ASSERT_TRUE(written.startsWith("%PDF-1.4"));
    EXPECT_TRUE(Undated(written) == Undated(OnOneThread(r)));
  }
}

TEST_F(ReportPdfWriting, ALayoutThatFailsHalfwayLetsGoOfItsPages) {
  const report::TReportTemplate t = report::ParseTemplate(kBoletos);
  for (const int failing : {0, 5, 30, 59}) {
    SCOPED_TRACE(testing::Message() << "fails at title " << failing);
    const report::TReportMemoryDataSet titles = Titles(60, failing);
    report::TReportData data;
    data.AddDataSet("Titulo", &titles);
    std::optional<report::TPdfWriting> writing(std::in_place, report::TPdfInfo{});
    TWatchedWriting watched(*writing);
    EXPECT_THROW(report::PrepareReport(t, data, &watched), report::TReportError);
    // The pages before the failing one were given (from the eighth on,
    // drawn on the side threads as they came); the failure told, the
    // writer, still there, holds none of them, and none is read after.
    if (failing >= 30) {
      EXPECT_GE(watched.Given(), 8);
    }
    EXPECT_EQ(watched.Held(), 0);
    EXPECT_EQ(watched.ReadAfterAbandon(), 0);
    writing.reset();
  }
  // And the next report is whole.
  const report::TReportMemoryDataSet titles = Titles(60);
  report::TReportData data;
  data.AddDataSet("Titulo", &titles);
  report::TPdfWriting writing{report::TPdfInfo{}};
  const report::TPreparedReport r = report::PrepareReport(t, data, &writing);
  EXPECT_TRUE(Undated(writing.Finish(r)) == Undated(OnOneThread(r)));
}

}  // namespace
