#pragma once
// Machine-readable symbols drawn by the engine: Interleaved 2 of 5 barcodes
// (the boleto's 44-digit barcode) and QR codes (the PIX BR Code), encoded
// here (ReportQr.h) to the modules libqrencode gives, the library deciding
// where two masks score too close to call. Both produce plain data that the
// painter scales; nothing here paints.
#include <QString>
#include <vector>

namespace report {

// FEBRABAN's dimensions for the boleto barcode: Interleaved 2 of 5, narrow
// element 0.254 mm, wide element three times as wide, 13 mm high, at least
// 5 mm clear on each side. 44 digits then measure 102.87 mm (the standard's
// 103 mm) with a ratio of 3.
inline constexpr double kI25NarrowMm = 0.254;
inline constexpr double kI25Ratio = 3.0;
inline constexpr double kI25HeightMm = 13.0;
inline constexpr double kI25QuietZoneMm = 5.0;

// The elements of an Interleaved 2 of 5 symbol, from the start pattern to
// the stop pattern, alternating bar and space and starting with a bar; true
// marks a wide element. Throws TReportError unless `digits` is an even,
// non-empty count of the digits 0 to 9.
std::vector<bool> EncodeI25(const QString& digits);

// Width of a symbol in narrow units for a wide:narrow ratio.
double I25Units(const std::vector<bool>& elements, double ratio);

// A QR code: `size` × `size` modules, row by row, 1 for dark and 0 for
// light (a byte each: quicker to fill and to read than packed bits).
struct TQrMatrix {
  int size = 0;
  std::vector<unsigned char> dark;
  bool Dark(int x, int y) const { return dark[static_cast<size_t>(y * size + x)] != 0; }
};

// Encodes text (UTF-8, byte mode, automatic version) at an error-correction
// level 'L', 'M', 'Q' or 'H'. Throws TReportError when the text does not fit.
TQrMatrix EncodeQr(const QString& text, QChar level = QLatin1Char('M'));

}  // namespace report
