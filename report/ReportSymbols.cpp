#include "report/ReportSymbols.h"

#include <qrencode.h>

#include <QHash>
#include <mutex>
#include <optional>

#include "report/ReportTemplate.h"

namespace report {
namespace {

// Narrow (n) and wide (w) elements of each digit, as in every I25 table.
constexpr const char* kI25Digits[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                        "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

}  // namespace

std::vector<bool> EncodeI25(const QString& digits) {
  if (digits.isEmpty() || digits.size() % 2 != 0) {
    throw TReportError(QStringLiteral("Código de barras \"%1\": o Intercalado 2 de 5 precisa de um número par de dígitos.")
                           .arg(digits));
  }
  for (QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      throw TReportError(QStringLiteral("Código de barras \"%1\": só dígitos são aceitos.").arg(digits));
    }
  }
  std::vector<bool> e = {false, false, false, false};  // start: bar, space, bar, space
  for (int i = 0; i < digits.size(); i += 2) {
    const char* bars = kI25Digits[digits[i].digitValue()];
    const char* spaces = kI25Digits[digits[i + 1].digitValue()];
    for (int k = 0; k < 5; ++k) {
      e.push_back(bars[k] == 'w');
      e.push_back(spaces[k] == 'w');
    }
  }
  e.push_back(true);  // stop: wide bar, narrow space, narrow bar
  e.push_back(false);
  e.push_back(false);
  return e;
}

double I25Units(const std::vector<bool>& elements, double ratio) {
  double units = 0;
  for (bool wide : elements) units += wide ? ratio : 1.0;
  return units;
}

namespace {

// libqrencode tries all eight masks of a symbol to choose one, which costs
// more than everything else the engine does for a boleto. The matrix depends
// on nothing but the text and the level, so the symbols of the last titles
// are kept: a preview followed by the PDF, or a batch printed again, encodes
// each text once. The cache is shared by threads and bounded.
class TQrCache {
 public:
  std::optional<TQrMatrix> Find(const QString& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = matrices_.constFind(key);
    if (it == matrices_.cend()) return std::nullopt;
    return *it;
  }
  void Keep(const QString& key, const TQrMatrix& m) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (matrices_.size() >= kMax) matrices_.clear();
    matrices_.insert(key, m);
  }

 private:
  static constexpr qsizetype kMax = 1024;
  std::mutex mutex_;
  QHash<QString, TQrMatrix> matrices_;
};

TQrCache& QrCache() {
  static TQrCache cache;
  return cache;
}

TQrMatrix Encode(const QString& text, QChar level) {
  const QRecLevel lv = level == QLatin1Char('L') ? QR_ECLEVEL_L : level == QLatin1Char('Q') ? QR_ECLEVEL_Q
                       : level == QLatin1Char('H') ? QR_ECLEVEL_H : QR_ECLEVEL_M;
  const QByteArray utf8 = text.toUtf8();
  QRcode* code = QRcode_encodeData(static_cast<int>(utf8.size()),
                                   reinterpret_cast<const unsigned char*>(utf8.constData()), 0, lv);
  if (!code) throw TReportError(QStringLiteral("Não foi possível gerar o QR code: texto longo demais."));
  TQrMatrix m;
  m.size = code->width;
  m.dark.resize(static_cast<size_t>(m.size) * static_cast<size_t>(m.size));
  for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = (code->data[i] & 1) != 0;
  QRcode_free(code);
  return m;
}

}  // namespace

TQrMatrix EncodeQr(const QString& text, QChar level) {
  // The level first: it is one letter, so no two pairs give the same key.
  const QString key = level + text;
  if (std::optional<TQrMatrix> m = QrCache().Find(key)) return std::move(*m);
  TQrMatrix m = Encode(text, level);
  QrCache().Keep(key, m);
  return m;
}

}  // namespace report
