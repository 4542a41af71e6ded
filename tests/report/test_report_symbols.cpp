#include <gtest/gtest.h>

#include "report/ReportSymbols.h"
#include "report/ReportTemplate.h"

namespace {

// A Banco do Brasil barcode: 44 digits, as the boleto carries it.
const QString kBarcode = QStringLiteral("00193373700000001000500940144816060680935031");

TEST(ReportSymbols, I25OfABoletoHasTheStandardsLength) {
  const std::vector<bool> e = report::EncodeI25(kBarcode);
  // start (4) + 22 pairs of 10 elements + stop (3)
  ASSERT_EQ(e.size(), 4u + 22u * 10u + 3u);
  // Each digit pair has 4 wide elements; the stop has 1.
  EXPECT_EQ(std::count(e.begin(), e.end(), true), 22 * 4 + 1);
  const double units = report::I25Units(e, report::kI25Ratio);
  EXPECT_DOUBLE_EQ(units, 405.0);
  // 405 narrow units of 0.254 mm: FEBRABAN's 103 mm symbol.
  EXPECT_NEAR(units * report::kI25NarrowMm, 102.87, 1e-9);
}

TEST(ReportSymbols, I25PatternOfOnePair) {
  // "38": bars of 3 (wwnnn), spaces of 8 (wnnwn), interleaved.
  const std::vector<bool> e = report::EncodeI25("38");
  const std::vector<bool> expected = {false, false, false, false,                               // start
                                      true,  true,  true,  false, false, false, false, true, false, false,
                                      true,  false, false};                                     // stop
  EXPECT_EQ(e, expected);
}

TEST(ReportSymbols, I25RefusesOddCountsAndLetters) {
  EXPECT_THROW(report::EncodeI25("123"), report::TReportError);
  EXPECT_THROW(report::EncodeI25(""), report::TReportError);
  EXPECT_THROW(report::EncodeI25("12a4"), report::TReportError);
}

TEST(ReportSymbols, QrOfAPixCode) {
  const report::TQrMatrix m = report::EncodeQr(QStringLiteral(
      "00020101021226870014br.gov.bcb.pix2565qrcodepix.bb.com.br/pix/v2/cobv/0000000000000000000000000000000000000"
      "5204000053039865802BR5925EMPRESA EXEMPLO LTDA6008BRASILIA62070503***6304ABCD"));
  EXPECT_GE(m.size, 21);
  EXPECT_EQ((m.size - 17) % 4, 0);  // a QR version's size
  EXPECT_EQ(m.dark.size(), static_cast<size_t>(m.size * m.size));
  // The finder pattern's corner module is dark, the separator after it light.
  EXPECT_TRUE(m.Dark(0, 0));
  EXPECT_FALSE(m.Dark(7, 0));
}

TEST(ReportSymbols, QrOfTheSameTextAtEachLevelIsItsOwn) {
  // Each level's symbol stays its own however the texts and levels follow
  // each other: the last one encoded never answers for another.
  const QString text = QStringLiteral("00020126360014br.gov.bcb.pix0114112223330001815204000053039865802BR");
  const report::TQrMatrix low = report::EncodeQr(text, QLatin1Char('L'));
  const report::TQrMatrix high = report::EncodeQr(text, QLatin1Char('H'));
  const report::TQrMatrix other = report::EncodeQr(text + QLatin1Char('1'), QLatin1Char('L'));
  EXPECT_GT(high.size, low.size);
  EXPECT_NE(other.dark, low.dark);
  const std::pair<QChar, const report::TQrMatrix*> again[] = {
      {QLatin1Char('L'), &low}, {QLatin1Char('H'), &high}, {QLatin1Char('L'), &low}};
  for (const auto& [level, expected] : again) {
    const report::TQrMatrix m = report::EncodeQr(text, level);
    EXPECT_EQ(m.size, expected->size) << level.toLatin1();
    EXPECT_EQ(m.dark, expected->dark) << level.toLatin1();
  }
}

}  // namespace
