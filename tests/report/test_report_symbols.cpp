#include <gtest/gtest.h>
#include <qrencode.h>

#include <random>
#include <string>

#include "report/ReportQr.h"
#include "report/ReportSymbols.h"
#include "report/ReportTemplate.h"

// libqrencode's encoder under a mask given by the caller. Exported by the
// library (4.x) but missing from its header.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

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

// Our encoder draws a symbol under mask 0 before the mask is chosen; the
// symbol must be libqrencode's under that mask, module for module, and with
// the same modules marked as holding no data (bit 7). Empty when they agree
// (or both refuse the bytes), else what differs.
std::string Mask0DiffersFromLibrary(const std::string& bytes, char level) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int n = static_cast<int>(bytes.size());
  QRcode* code = nullptr;
  if (QRinput* input = QRinput_new2(0, LibraryLevel(QLatin1Char(level)))) {
    if (QRinput_append(input, QR_MODE_8, n, data) == 0) code = QRcode_encodeMask(input, 0);
    QRinput_free(input);
  }
  const std::optional<report::TQrMask0> ours = report::EncodeQrMask0(data, n, level);
  std::string what;
  if (!code || !ours) {
    if (code) what = "refused, the library encodes it";
    if (ours) what = "encoded, the library refuses it";
  } else if (ours->size != code->width) {
    what = "size " + std::to_string(ours->size) + " instead of " + std::to_string(code->width);
  } else {
    for (int i = 0; i < ours->size * ours->size && what.empty(); ++i) {
      if ((ours->modules[static_cast<size_t>(i)] & 0x81) != (code->data[i] & 0x81)) {
        what = "module " + std::to_string(i % ours->size) + "," + std::to_string(i / ours->size) + " of " +
               std::to_string(ours->size);
      }
    }
  }
  if (code) QRcode_free(code);
  if (!what.empty()) what += " (level " + std::string(1, level) + ", " + std::to_string(n) + " bytes)";
  return what;
}

std::string RandomBytes(std::mt19937& random, int n) {
  std::string s(static_cast<size_t>(n), '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

// The bytes each version holds in byte mode at L, M, Q and H, as the
// standard's table of capacities gives them.
constexpr int kByteCapacity[40][4] = {
    {17, 14, 11, 7},         {32, 26, 20, 14},        {53, 42, 32, 24},        {78, 62, 46, 34},
    {106, 84, 60, 44},       {134, 106, 74, 58},      {154, 122, 86, 64},      {192, 152, 108, 84},
    {230, 180, 130, 98},     {271, 213, 151, 119},    {321, 251, 177, 137},    {367, 287, 203, 155},
    {425, 331, 241, 177},    {458, 362, 258, 194},    {520, 412, 292, 220},    {586, 450, 322, 250},
    {644, 504, 364, 280},    {718, 560, 394, 310},    {792, 624, 442, 338},    {858, 666, 482, 382},
    {929, 711, 509, 403},    {1003, 779, 565, 439},   {1091, 857, 611, 461},   {1171, 911, 661, 511},
    {1273, 997, 715, 535},   {1367, 1059, 751, 593},  {1465, 1125, 805, 625},  {1528, 1190, 868, 658},
    {1628, 1264, 908, 698},  {1732, 1370, 982, 742},  {1840, 1452, 1030, 790}, {1952, 1538, 1112, 842},
    {2068, 1628, 1168, 898}, {2188, 1722, 1228, 958}, {2303, 1809, 1283, 983}, {2431, 1911, 1351, 1051},
    {2563, 1989, 1423, 1093}, {2699, 2099, 1499, 1139}, {2809, 2213, 1579, 1219}, {2953, 2331, 1663, 1273},
};

// At every version and level: the most bytes the version holds, which must
// give that version, and one byte more, which must give the next (or be
// refused after version 40); the shortest texts besides.
TEST(ReportSymbols, QrMask0IsTheLibrarysAtEveryVersionsCapacity) {
  std::mt19937 random(4711);
  for (int v = 1; v <= 40; ++v) {
    for (int l = 0; l < 4; ++l) {
      const char level = kQrLevels[l];
      const int capacity = kByteCapacity[v - 1][l];
      for (const int n : {capacity, capacity + 1}) {
        const std::string bytes = RandomBytes(random, n);
        ASSERT_EQ(Mask0DiffersFromLibrary(bytes, level), "") << "version " << v;
        const std::optional<report::TQrMask0> m =
            report::EncodeQrMask0(reinterpret_cast<const unsigned char*>(bytes.data()), n, level);
        const int version = n == capacity ? v : v + 1;
        if (version > 40) {
          EXPECT_FALSE(m) << n << " bytes at " << level;
        } else {
          ASSERT_TRUE(m) << n << " bytes at " << level;
          EXPECT_EQ(m->size, 17 + 4 * version) << n << " bytes at " << level;
        }
      }
    }
  }
  for (char level : kQrLevels) {
    for (const std::string& bytes : {std::string("\0", 1), std::string("1"), std::string(2, '\xFF')}) {
      EXPECT_EQ(Mask0DiffersFromLibrary(bytes, level), "");
    }
    EXPECT_EQ(Mask0DiffersFromLibrary(std::string(), level), "");
  }
}

TEST(ReportSymbols, QrMask0IsTheLibrarysForPixCodesAndRandomBytes) {
  const QString pix[] = {
      PixText(QStringLiteral("qrcodepix.bb.com.br/pix/v2/cobv/0000000000000000000000000000000000000"),
              QStringLiteral("EMPRESA EXEMPLO LTDA"), QStringLiteral("BRASILIA"), QStringLiteral("ABCD")),
      PixText(QStringLiteral("pix.example.com.br/qr/v2/cobv/9d36b84fc70b478fb95c12729b90ca25"),
              QStringLiteral("COMERCIO DE PECAS SAO JOAO"), QStringLiteral("SAO PAULO"), QStringLiteral("1D3F")),
      PixText(QStringLiteral("api.banco.com.br/pix/qr/v2/") + QString(120, QLatin1Char('7')),
              QStringLiteral("INDUSTRIA E COMERCIO DE ALIMENTOS DO NORTE"), QStringLiteral("BELO HORIZONTE"),
              QStringLiteral("0F9A")),
  };
  for (const QString& text : pix) {
    for (char level : kQrLevels) EXPECT_EQ(Mask0DiffersFromLibrary(text.toStdString(), level), "");
  }
  // Any bytes, of any length up to the largest symbol: mostly the sizes of
  // the boletos' codes, every tenth anywhere up to version 40.
  std::mt19937 random(20261214);
  for (int i = 0; i < 3000; ++i) {
    const int n = i % 10 == 9 ? 1 + static_cast<int>(random() % 2953) : 1 + static_cast<int>(random() % 400);
    const std::string bytes = RandomBytes(random, n);
    ASSERT_EQ(Mask0DiffersFromLibrary(bytes, kQrLevels[random() % 4]), "") << "text " << i;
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
