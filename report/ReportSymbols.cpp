#include "report/ReportSymbols.h"

#include <qrencode.h>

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

TQrMatrix EncodeQr(const QString& text, QChar level) {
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

}  // namespace report
