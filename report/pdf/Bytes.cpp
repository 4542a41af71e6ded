#include "report/pdf/Bytes.h"

#include <libdeflate.h>

#include <charconv>
#include <cmath>
#include <memory>

#include "report/ReportEngine.h"

namespace report::pdf {

const TSmallNumbers kSmallNumbers;

void FineNum(std::string& s, double v) {
  char buf[32];
  const double a = std::fabs(v);
  if (a < 1e9) {
    const double count = std::nearbyint(a * 1e6);
    if (std::fabs(std::fma(a, 1e6, -count)) < 0.4999) {
      auto m = static_cast<unsigned long long>(count);
      char* p = buf + sizeof buf;
      for (int k = 0; k < 6; ++k, m /= 10) *--p = static_cast<char>('0' + m % 10);
      *--p = '.';
      do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
      } while (m != 0);
      if (std::signbit(v)) *--p = '-';
      s.append(p, static_cast<size_t>(buf + sizeof buf - p));
      return;
    }
  }
  // The longest double in this form takes 309 digits, the point and six
  // decimals: a number too long for the small buffer is written whole.
  char whole[330];
  const auto r = std::to_chars(whole, whole + sizeof whole, v, std::chars_format::fixed, 6);
  s.append(whole, r.ptr);
}

namespace {

// A block of memory kept from one use to the next, grown (at least doubled)
// when a use needs more. Its size is set once the memory is had: after a
// failure it still is the block it says, and the next use of that size asks
// for the memory again instead of writing past the smaller block.
class TKeptBlock {
 public:
  char* AtLeast(size_t size) {
    if (size > capacity_) {
      const size_t wanted = std::max(size, 2 * capacity_);
      block_.reset(new char[wanted]);
      capacity_ = wanted;
    }
    return block_.get();
  }
  size_t Capacity() const { return capacity_; }

 private:
  std::unique_ptr<char[]> block_;
  size_t capacity_ = 0;
};

// A stream's bytes compressed as FlateDecode reads them (a zlib stream), by
// libdeflate at its fastest level, which is faster than zlib's. One
// compressor per thread, kept: setting one up takes memory the C library
// would otherwise hand back and take again for every stream. So is the
// buffer it compresses into: a page's stream is compressed there and copied
// straight into the document, without a block of the bound's size (which the
// C library would clear and, being large, take apart from the small blocks)
// for every page.
class TDeflater {
 public:
  TDeflater() : c_(libdeflate_alloc_compressor(1)) {
    if (!c_) throw TReportError(QStringLiteral("Não foi possível gerar o PDF."));
  }
  ~TDeflater() { libdeflate_free_compressor(c_); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // The compressed bytes, valid until the next call on this thread.
  std::string_view Pack(const char* data, size_t size) {
    char* const out = buffer_.AtLeast(libdeflate_zlib_compress_bound(c_, size));
    const size_t n = libdeflate_zlib_compress(c_, data, size, out, buffer_.Capacity());
    if (n == 0) throw TReportError(QStringLiteral("Não foi possível gerar o PDF."));
    return {out, n};
  }

 private:
  libdeflate_compressor* c_;
  TKeptBlock buffer_;
};

}  // namespace

std::string_view DeflateView(std::string_view data) {
  thread_local TDeflater deflater;
  return deflater.Pack(data.data(), data.size());
}

std::string Deflate(const char* data, size_t size) { return std::string(DeflateView({data, size})); }

char* Scratch(size_t size) {
  thread_local TKeptBlock block;
  return block.AtLeast(size);
}

std::string PdfString(const QString& text) {
  std::string s = "<FEFF";
  for (QChar c : text) Hex4(s, c.unicode());
  s += '>';
  return s;
}

}  // namespace report::pdf
