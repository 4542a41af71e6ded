// The QR codes of a layout are encoded when it ends: one after another on
// the calling thread when there are few or the process has one processor,
// else on the side threads too. Both ways must give the same pages and the
// same first failure.
#include <gtest/gtest.h>
#include <sched.h>

#include <QString>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "report/ReportEngine.h"
#include "report/SideThreads.h"

namespace {

// Rows of 25 mm: a name, a QR code at M, a second one at H where Mostrar,
// and a text naming a field the dataset lacks where Erro. The summary shows
// one QR code more, after every row.
const QByteArray kQrRows = R"json({
  "format": "cobranca-report", "version": 1,
  "page": {"size": "A4", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": [
    {"type": "data", "name": "D", "dataset": "D", "height": 25, "objects": [
      {"name": "Nome", "width": 60, "height": 5, "text": "[D.Nome]"},
      {"type": "qrcode", "name": "A", "x": 70, "width": 24, "value": "[D.Pix]"},
      {"type": "qrcode", "name": "B", "x": 100, "width": 24, "value": "[D.Pix2]", "level": "H",
       "visibleIf": "[D.Mostrar]"},
      {"name": "Falha", "x": 130, "width": 50, "height": 5, "text": "[D.Nada]", "visibleIf": "[D.Erro]"}]},
    {"type": "summary", "name": "Fim", "height": 25, "objects": [
      {"type": "qrcode", "name": "C", "width": 20, "value": "[FIM]"}]}
  ]
})json";

const char* const kTooLong = "Não foi possível gerar o QR code: texto longo demais.";
const char* const kUnknownField = "Campo \"D.Nada\" não encontrado (objeto \"Falha\").";

struct QrCase {
  const char* name;
  int rows;
  bool mixed = true;  // else one QR code with text per row
  const char* error = nullptr;
  int tooLong = -1;      // the row whose first code holds more than any symbol
  int tooLongForH = -1;  // the row whose second code (at H) holds 1,400 bytes
  int fitsAtM = -1;      // the row whose first code (at M) holds them
  int unknownAt = -1;    // the row that names the unknown field
};

// What a layout gave: its error, or the page, name and value of each item
// and the QR codes' symbols in order.
struct Outcome {
  std::string error;
  std::vector<std::string> items;
  std::vector<int> sizes;
  std::vector<std::vector<unsigned char>> symbols;
};

// Restricts the calling thread to one of its processors while it lives:
// report::ProcessCores() reads the calling thread's affinity, so the QR
// codes are then encoded one after another on it.
class OneProcessor {
 public:
  OneProcessor() {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  bool Pinned() const { return pinned_; }

 private:
  cpu_set_t saved_;
  bool pinned_ = false;
};

Outcome LayOut(const report::TReportTemplate& t, const report::TReportData& data) {
  Outcome o;
  try {
    const report::TPreparedReport r = report::PrepareReport(t, data);
    for (int p = 0; p < r.PageCount(); ++p) {
      for (const report::TPreparedItem& i : r.pages[static_cast<size_t>(p)].items) {
        const QString& shown = i.kind == report::TObjectKind::Text ? i.text : i.Extras().value;
        o.items.push_back(QStringLiteral("%1 %2 %3").arg(p).arg(i.name, shown).toStdString());
        if (i.kind == report::TObjectKind::QrCode) {
          o.sizes.push_back(i.Extras().qr.size);
          o.symbols.push_back(i.Extras().qr.dark);
        }
      }
    }
  } catch (const report::TReportError& e) {
    o.error = e.Message().toStdString();
  }
  return o;
}

TEST(ReportEngineQr, EncodedOnSideThreadsAsOneAfterAnother) {
  reporttest::EnsureApp();
  const QrCase cases[] = {
      {.name = "no row, no code", .rows = 0},
      {.name = "one row: its code and the summary's", .rows = 1, .mixed = false},
      {.name = "7 codes, one fewer than are spread", .rows = 6, .mixed = false},
      {.name = "8 codes", .rows = 7, .mixed = false},
      {.name = "9 codes", .rows = 8, .mixed = false},
      {.name = "33 rows, empty texts taken back", .rows = 33},
      {.name = "200 rows over many pages, 1,400 bytes at M", .rows = 200, .fitsAtM = 60},
      {.name = "too long at the first row", .rows = 200, .error = kTooLong, .tooLong = 0},
      {.name = "too long in the middle", .rows = 200, .error = kTooLong, .tooLong = 100},
      {.name = "too long at the last row", .rows = 200, .error = kTooLong, .tooLong = 199},
      {.name = "too long for H, the second code's level", .rows = 200, .error = kTooLong, .tooLongForH = 120},
      {.name = "too long, then an unknown field", .rows = 200, .error = kTooLong, .tooLong = 40, .unknownAt = 150},
      {.name = "too long and an unknown field on its row", .rows = 200, .error = kTooLong, .tooLong = 40,
       .unknownAt = 40},
      {.name = "an unknown field, then too long", .rows = 200, .error = kUnknownField, .tooLong = 150,
       .unknownAt = 40},
      {.name = "an unknown field after every code encodes", .rows = 200, .error = kUnknownField, .unknownAt = 199},
  };
  const report::TReportTemplate t = report::ParseTemplate(kQrRows);
  const QString tooLong(3000, QLatin1Char('x'));
  QString medium;
  for (int k = 0; medium.size() < 1400; ++k) medium += QString::number(k * 7919 % 1000);
  medium.truncate(1400);
  int number = 0;
  for (const QrCase& c : cases) {
    report::TReportMemoryDataSet ds({"Nome", "Pix", "Pix2", "Mostrar", "Erro"});
    ++number;
    for (int row = 0; row < c.rows; ++row) {
      // Texts of many lengths, so of many versions; some repeated. Each
      // case's are its own: the encoder keeps the symbols it made.
      QString pix = row % 7 == 3 ? QStringLiteral("repetido %1").arg(number)
                                 : QStringLiteral("pix %1 %2;").arg(number).arg(row).repeated(1 + row % 23);
      QString pix2 = c.mixed && row % 4 == 0 ? QStringLiteral("segundo %1 %2").arg(number).arg(row) : QString();
      if (c.mixed && row % 3 == 1) pix = row % 2 ? QString() : QStringLiteral("  ");
      if (row == c.tooLong) pix = tooLong;
      if (row == c.tooLongForH) pix2 = medium;
      if (row == c.fitsAtM) pix = medium;
      ds.AddRow(
          QVariantList{QStringLiteral("linha %1").arg(row), pix, pix2, !pix2.isEmpty(), row == c.unknownAt});
    }
    report::TReportData data;
    data.AddDataSet("D", &ds);
    data.SetVariable("FIM", c.rows > 0 ? QStringLiteral("fim") : QString());
    // Spread first: the serial layout then finds the symbols kept by the
    // encoder, so the side threads are the ones that really encode.
    const Outcome spread = LayOut(t, data);
    Outcome serial;
    {
      const OneProcessor one;
      ASSERT_TRUE(one.Pinned());
      ASSERT_EQ(report::ProcessCores(), 1);
      serial = LayOut(t, data);
    }
    EXPECT_EQ(spread.error, serial.error) << c.name;
    EXPECT_EQ(spread.error, c.error ? c.error : "") << c.name;
    EXPECT_EQ(spread.items, serial.items) << c.name;
    EXPECT_EQ(spread.sizes, serial.sizes) << c.name;
    EXPECT_TRUE(spread.symbols == serial.symbols) << c.name;
    if (!c.error) {
      // Every code with text is on its page, encoded at its own level.
      int withText = c.rows > 0 ? 1 : 0;
      for (int row = 0; row < ds.RowCount(); ++row) {
        withText += !ds.Value(row, 1).toString().trimmed().isEmpty() + !ds.Value(row, 2).toString().isEmpty();
      }
      ASSERT_EQ(static_cast<int>(spread.sizes.size()), withText) << c.name;
      size_t k = 0;
      for (int row = 0; row < ds.RowCount(); ++row) {
        const QString pix = ds.Value(row, 1).toString().trimmed();
        if (!pix.isEmpty()) {
          EXPECT_EQ(spread.symbols[k++], report::EncodeQr(pix).dark) << c.name << " " << row;
        }
        const QString pix2 = ds.Value(row, 2).toString();
        if (!pix2.isEmpty()) {
          EXPECT_EQ(spread.symbols[k++], report::EncodeQr(pix2, QLatin1Char('H')).dark)
              << c.name << " " << row;
        }
      }
    }
  }
}

}  // namespace
