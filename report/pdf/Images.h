#pragma once
// Images as PDF image XObjects: the samples (and the transparency as a soft
// mask) compressed, each image encoded once for the life of the process.
// Uses the bytes (Bytes.h) alone.
#include <QImage>
#include <memory>
#include <string>

namespace report::pdf {

// An image as PDF XObject parts: the dictionary entries and the compressed
// samples, and the same for its transparency when it has some.
struct TImageOut {
  QImage source;
  std::string dict, data, maskDict, maskData;
};

// Encoded images by content, for the life of the process (a few kept): the
// bank's logo is encoded once for every boleto. Found by the image's cache
// key (the same image, unchanged) before any pixel is compared; an image
// found equal to a kept one by its pixels is then known by its key too, as
// each run of boletos reads its logo afresh.
std::shared_ptr<const TImageOut> ImageOf(const QImage& image);

}  // namespace report::pdf
