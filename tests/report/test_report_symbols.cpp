#include <gtest/gtest.h>
#include <qrencode.h>

#include <random>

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

// EncodeQr chooses the mask itself; its symbols must be libqrencode's own,
// module for module: a mask chosen differently still scans, but the boleto
// would no longer be the one the library draws. The message when the text
// does not fit (and for an empty text, which the library refuses too) is
// the same either way.
const QString kQrRefused = QStringLiteral("Não foi possível gerar o QR code: texto longo demais.");

QRecLevel LibraryLevel(QChar level) {
  switch (level.toLatin1()) {
    case 'L':
      return QR_ECLEVEL_L;
    case 'Q':
      return QR_ECLEVEL_Q;
    case 'H':
      return QR_ECLEVEL_H;
    default:
      return QR_ECLEVEL_M;
  }
}

// An empty string when EncodeQr gives the library's symbol (or refuses
// what the library refuses, with kQrRefused), else what differs.
std::string QrDiffersFromLibrary(const QString& text, QChar level) {
  const QByteArray utf8 = text.toUtf8();
  QRcode* code =
      QRcode_encodeData(static_cast<int>(utf8.size()),
                        reinterpret_cast<const unsigned char*>(utf8.constData()), 0, LibraryLevel(level));
  std::string what;
  try {
    const report::TQrMatrix m = report::EncodeQr(text, level);
    if (!code) {
      what = "the library refuses it, EncodeQr gave a symbol";
    } else if (m.size != code->width) {
      what = "size " + std::to_string(m.size) + " instead of " + std::to_string(code->width);
    } else {
      for (int y = 0; y < m.size && what.empty(); ++y) {
        for (int x = 0; x < m.size && what.empty(); ++x) {
          if (m.Dark(x, y) != ((code->data[y * m.size + x] & 1) != 0)) {
            what = "module " + std::to_string(x) + "," + std::to_string(y) + " of " + std::to_string(m.size);
          }
        }
      }
    }
  } catch (const report::TReportError& e) {
    if (code)
      what = "refused: " + e.Message().toStdString();
    else if (e.Message() != kQrRefused)
      what = "message: " + e.Message().toStdString();
  }
  if (code) QRcode_free(code);
  if (!what.empty())
    what += " (level " + std::string(1, level.toLatin1()) + ", " + std::to_string(utf8.size()) + " bytes)";
  return what;
}

constexpr char kQrLevels[] = {'L', 'M', 'Q', 'H'};

// A PIX BR Code as the banks' APIs return them: EMV fields, a location URL,
// the payee, and a CRC at the end.
QString PixText(const QString& location, const QString& payee, const QString& city, const QString& crc) {
  const auto field = [](const char* id, const QString& value) {
    return QLatin1String(id) + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
  };
  return field("00", QStringLiteral("01")) + field("01", QStringLiteral("12")) +
         field("26", field("00", QStringLiteral("br.gov.bcb.pix")) + field("25", location)) +
         field("52", QStringLiteral("0000")) + field("53", QStringLiteral("986")) +
         field("58", QStringLiteral("BR")) + field("59", payee) + field("60", city) +
         field("62", field("05", QStringLiteral("***"))) + QStringLiteral("6304") + crc;
}

TEST(ReportSymbols, QrModulesAreTheLibrarysForEveryKindOfText) {
  const QString texts[] = {
      QStringLiteral("1"),
      QStringLiteral("PIX"),
      QStringLiteral("00020126360014br.gov.bcb.pix"),
      // Texts whose mask depends on the dark proportion being rounded to a
      // whole percent before it is scored.
      QStringLiteral("Boleto 114"),
      QStringLiteral("Boleto 549"),
      QStringLiteral("Boleto 1177"),
      PixText(QStringLiteral("qrcodepix.bb.com.br/pix/v2/cobv/0000000000000000000000000000000000000"),
              QStringLiteral("EMPRESA EXEMPLO LTDA"), QStringLiteral("BRASILIA"), QStringLiteral("ABCD")),
      PixText(QStringLiteral("pix.example.com.br/qr/v2/cobv/9d36b84fc70b478fb95c12729b90ca25"),
              QStringLiteral("COMERCIO DE PECAS SAO JOAO"), QStringLiteral("SAO PAULO"),
              QStringLiteral("1D3F")),
      PixText(QStringLiteral("api.banco.com.br/pix/qr/v2/") + QString(120, QLatin1Char('7')),
              QStringLiteral("INDUSTRIA E COMERCIO DE ALIMENTOS DO NORTE"), QStringLiteral("BELO HORIZONTE"),
              QStringLiteral("0F9A")),
      PixText(QStringLiteral("spi.banco.com.br/cobv/") + QString(200, QLatin1Char('Z')), QStringLiteral("X"),
              QStringLiteral("RIO DE JANEIRO"), QStringLiteral("FFFF")),
      // Version 20 and more at every level.
      QString(900, QLatin1Char('0')) + QStringLiteral("fim"),
      QStringLiteral("Pagamento do título nº 123, vencido em 10/03: multa de 2 %, juros de 1 % ao mês. ")
          .repeated(12),
      QStringLiteral("Cobrança — São João, Araçá, Jaú, Ñandú, ½ € ✓ 日本"),
      // The largest byte-mode symbol at L, too long for the other levels.
      QString(2953, QLatin1Char('a')),
  };
  for (const QString& text : texts) {
    for (char level : kQrLevels) {
      EXPECT_EQ(QrDiffersFromLibrary(text, QLatin1Char(level)), "") << text.left(40).toStdString();
    }
  }
}

TEST(ReportSymbols, QrModulesAreTheLibrarysForPseudoRandomTexts) {
  // Texts of random length and content: mostly ASCII, with accented letters
  // (two UTF-8 bytes) and controls; now and then a long one for the larger
  // versions.
  std::mt19937 random(20240613);
  const QString accents = QStringLiteral("áãçéêíóõúÁÇÉÓÚ\t\n");
  for (int i = 0; i < 3000; ++i) {
    const int length =
        i % 100 == 99 ? 400 + static_cast<int>(random() % 1600) : 1 + static_cast<int>(random() % 320);
    QString text;
    text.reserve(length);
    for (int k = 0; k < length; ++k) {
      const unsigned r = random() % 100;
      text += r < 90 ? QChar(static_cast<char16_t>(32 + random() % 95))
                     : accents[static_cast<int>(random() % accents.size())];
    }
    const char level = kQrLevels[random() % 4];
    const std::string differs = QrDiffersFromLibrary(text, QLatin1Char(level));
    ASSERT_EQ(differs, "") << "text " << i;
  }
}

TEST(ReportSymbols, QrRefusesAnEmptyTextAndOneTooLong) {
  const std::pair<QString, char> refused[] = {
      {QString(), 'M'},
      {QString(2954, QLatin1Char('a')), 'L'},
      {QString(1274, QLatin1Char('a')), 'H'},
      {QStringLiteral("ç").repeated(1477), 'L'},  // 2954 bytes in UTF-8
  };
  for (const auto& [text, level] : refused) {
    try {
      report::EncodeQr(text, QLatin1Char(level));
      ADD_FAILURE() << "accepted " << text.size() << " characters at " << level;
    } catch (const report::TReportError& e) {
      EXPECT_EQ(e.Message(), kQrRefused) << text.size() << " characters at " << level;
    }
  }
}

}  // namespace
