/*
 * Turns a QImage into the parts of a PDF image XObject and keeps recent results in one
 * process-wide list under a mutex. ImageOf looks an image up by its cache key, then by its pixels
 * against each kept encoding's own source, and encodes it only when neither matches. Encoding runs
 * outside the lock, so two threads may encode one image at once, and each result is kept.
 */
#include "report/pdf/Images.h"

#include <mutex>
#include <utility>
#include <vector>

#include "report/pdf/Bytes.h"

namespace report::pdf {

namespace {

// Samples take one byte per pixel when the image is all gray, else three (red, green, blue): a
// 10x4 colour image gives 120 bytes of samples and 40 of alpha. The alpha bytes are always
// gathered, but they become a soft mask only when some pixel is not fully opaque.
std::shared_ptr<const TImageOut> EncodeImage(const QImage& image) {
  auto out = std::make_shared<TImageOut>();
  out->source = image;
  const int w = image.width(), h = image.height();
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const bool gray = image.allGray();
  bool alpha = false;
  std::string color, mask;
  color.reserve(static_cast<size_t>(w) * h * (gray ? 1 : 3));
  mask.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = line[x];
      if (gray) {
        color += static_cast<char>(qGray(p));
      } else {
        color += static_cast<char>(qRed(p));
        color += static_cast<char>(qGreen(p));
        color += static_cast<char>(qBlue(p));
      }
      mask += static_cast<char>(qAlpha(p));
      alpha = alpha || qAlpha(p) != 255;
    }
  }
  auto dict = [w, h](const char* space, size_t length) {
    std::string d = "/Type /XObject /Subtype /Image /Width ";
    Int(d, w);
    d += " /Height ";
    Int(d, h);
    d += " /ColorSpace /";
    d += space;
    d += " /BitsPerComponent 8 /Filter /FlateDecode /Length ";
    Int(d, static_cast<long long>(length));
    return d;
  };
  out->data = Deflate(color.data(), color.size());
  out->dict = dict(gray ? "DeviceGray" : "DeviceRGB", out->data.size());
  if (alpha) {
    out->maskData = Deflate(mask.data(), mask.size());
    out->maskDict = dict("DeviceGray", out->maskData.size());
  }
  return out;
}

}  // namespace

std::shared_ptr<const TImageOut> ImageOf(const QImage& image) {
  static std::mutex mutex;
  static std::vector<std::pair<qint64, std::shared_ptr<const TImageOut>>> cache;
  const qint64 key = image.cacheKey();
  const auto keep = [](qint64 k, std::shared_ptr<const TImageOut> out) {
    // At most 32 entries, the oldest dropped first.
    if (cache.size() >= 32) cache.erase(cache.begin());
    cache.emplace_back(k, std::move(out));
  };
  {
    std::lock_guard lock(mutex);
    for (const auto& [k, out] : cache) {
      if (k == key) return out;
    }
    for (const auto& [k, out] : cache) {
      // An entry stored under another image's key fails the first test, so pixels are compared
      // only with an encoding's own entry.
      if (k == out->source.cacheKey() && out->source == image) {  // each kept image once
        std::shared_ptr<const TImageOut> found = out;
        keep(key, found);
        return found;
      }
    }
  }
  std::shared_ptr<const TImageOut> out = EncodeImage(image);
  std::lock_guard lock(mutex);
  keep(key, out);
  return out;
}

}  // namespace report::pdf
