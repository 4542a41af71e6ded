#pragma once
// TrueType faces and their subsets: what the writer reads of a font file
// (once per process, by family, style and weight), the subset of the glyphs
// a document shows as a compressed font file, and a font's ToUnicode map
// compressed. Uses the bytes (Bytes.h) alone.
#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "report/pdf/Bytes.h"

namespace report::pdf {

// What the writer needs of a TrueType font file, read once per process: its
// tables as raw bytes (never interpreted or hinted) and the few figures of
// the font descriptor.
struct TFontFace {
  bool usable = false;
  QByteArray head, hhea, maxp, hmtx, glyf, cvt, fpgm, prep;
  std::vector<quint32> loca;  // numGlyphs + 1 offsets into glyf
  int numGlyphs = 0;
  int numHMetrics = 0;
  int unitsPerEm = 1000;
  std::string psName;
  int bbox[4] = {0, 0, 0, 0};
  int ascent = 0, descent = 0, capHeight = 0;
  double italicAngle = 0;
  bool boldFile = false, italicFile = false;

  int Advance(int gid) const {
    if (numHMetrics <= 0) return 0;
    return U16(hmtx, 4 * std::min(gid, numHMetrics - 1));
  }
  // Each glyph's advance over the units per em, worked out once.
  std::vector<double> advanceEm;
  double AdvanceEm(quint16 gid) const {
    return gid < advanceEm.size() ? advanceEm[gid] : Advance(gid) / static_cast<double>(unitsPerEm);
  }
  int Lsb(int gid) const {
    if (gid < numHMetrics) return I16(hmtx, 4 * gid + 2);
    return I16(hmtx, 4 * numHMetrics + 2 * (gid - numHMetrics));
  }
  // The glyphs a composite glyph is made of.
  void Components(int gid, std::vector<int>& out) const {
    if (gid + 1 >= static_cast<int>(loca.size())) return;
    const qsizetype start = loca[static_cast<size_t>(gid)];
    const qsizetype end = loca[static_cast<size_t>(gid) + 1];
    if (end - start < 10 || I16(glyf, start) >= 0) return;
    qsizetype at = start + 10;
    for (;;) {
      if (at + 4 > end) return;
      const quint16 flags = U16(glyf, at);
      out.push_back(U16(glyf, at + 2));
      at += 4 + ((flags & 0x0001) ? 4 : 2);
      if (flags & 0x0008) at += 2;
      else if (flags & 0x0040) at += 4;
      else if (flags & 0x0080) at += 8;
      if (!(flags & 0x0020)) return;
    }
  }
};

// The faces read so far, by family, style and weight, so every size of a
// face shares one reading of its tables. The QRawFont itself is not kept: it
// holds a font engine of the thread that laid the text out.
class TFaceCache {
 public:
  std::shared_ptr<const TFontFace> Get(const QRawFont& raw);

 private:
  std::mutex mutex_;
  QHash<QString, std::shared_ptr<const TFontFace>> byFace_;
};

TFaceCache& Faces();

// A subset as its compressed font file, kept for the life of the process
// (the most recent few): the documents of a run often use the very same
// glyphs of a face (a template's captions in bold), and compressing the font
// file is the largest single cost of a one-page document.
struct TPackedFont {
  std::shared_ptr<const TFontFace> face;
  size_t hash = 0;  // of `used`, compared first
  std::vector<bool> used;
  int top = -1;  // the highest glyph `used` holds
  std::string data;
  size_t length = 0;

  // Whether these are the glyphs `other`, whose highest is `otherTop`: the
  // bits past the highest are all clear, so only those up to it are
  // compared (one by one: a face has thousands).
  bool Holds(const std::vector<bool>& other, int otherTop) const {
    if (top != otherTop || used.size() != other.size()) return false;
    const auto end = used.begin() + (top + 1);
    return std::equal(used.begin(), end, other.begin());
  }
};
// The compressed subset of `face` with the glyphs `used`, `top` the highest
// of them (-1 for none).
std::shared_ptr<const TPackedFont> PackedSubset(const std::shared_ptr<const TFontFace>& face,
                                                const std::vector<bool>& used, int top);

// A font's ToUnicode map compressed, kept for the life of the process (the
// most recent few): the documents of a run show the same characters of a
// face again (a template's captions in bold), and compressing even a short
// stream costs the compressor's set-up, more than the rest of the font.
std::shared_ptr<const std::string> PackedMap(std::string cmap);

}  // namespace report::pdf
