/*
 * Reads a TrueType face's tables once per process, builds subsets of it as standalone font files,
 * and keeps the most recent compressed subsets and ToUnicode maps for reuse. Faces() hands out one
 * shared cache whose Get reads a face through ReadFace on its first request. PackedSubset passes a
 * face and a glyph bit set to SubsetFont and compresses the file it returns; PackedMap compresses
 * a map's text. The subset and map caches hold their mutex only while searching or inserting, so
 * subsetting and compressing run outside it.
 */
#include "report/pdf/Fonts.h"

#include <QtEndian>
#include <cstring>
#include <functional>

namespace report::pdf {

namespace {

// Takes the PostScript name (name id 6). It prefers the first Macintosh record (platform 1),
// copied as bytes, over the first Windows record (platform 3), whose UTF-16 units are cut to their
// low seven bits. With neither, it joins the family and style names.
std::string PostScriptName(const QByteArray& name, const QRawFont& raw) {
  const quint16 count = U16(name, 2);
  const quint16 strings = U16(name, 4);
  std::string mac, win;
  for (int i = 0; i < count; ++i) {
    // Each name record is 12 bytes after the 6-byte header: platform at 0, name id at 6, length at
    // 8, and offset into the string storage at 10.
    const qsizetype rec = 6 + 12 * i;
    if (U16(name, rec + 6) != 6) continue;
    const quint16 platform = U16(name, rec);
    const quint16 length = U16(name, rec + 8);
    const qsizetype at = strings + U16(name, rec + 10);
    if (at + length > name.size()) continue;
    if (platform == 1 && mac.empty()) mac.assign(name.constData() + at, length);
    if (platform == 3 && win.empty()) {
      // For example, the Windows bytes 00 41 00 72 give "Ar"; an odd trailing byte is dropped by
      // the k + 1 < length test.
      for (int k = 0; k + 1 < length; k += 2) win += static_cast<char>(U16(name, at + k) & 0x7f);
    }
  }
  std::string ps = !mac.empty() ? mac : win;
  if (ps.empty()) ps = (raw.familyName() + raw.styleName()).toStdString();
  // Only the characters a PDF name may hold without escapes.
  std::string clean;
  for (char c : ps) {
    if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) clean += c;
  }
  // A name made only of spaces or delimiters falls back to "Font", so the name is never empty.
  return clean.empty() ? std::string("Font") : clean;
}

// Copies the tables a subset needs and works out the descriptor figures in thousandths of an em. A
// face that lacks a table, or whose loca or hmtx is shorter than maxp and hhea require, comes back
// with usable still false.
std::shared_ptr<const TFontFace> ReadFace(const QRawFont& raw) {
  auto f = std::make_shared<TFontFace>();
  f->head = raw.fontTable("head");
  f->hhea = raw.fontTable("hhea");
  f->maxp = raw.fontTable("maxp");
  f->hmtx = raw.fontTable("hmtx");
  f->glyf = raw.fontTable("glyf");
  const QByteArray loca = raw.fontTable("loca");
  if (f->head.size() < 54 || f->hhea.size() < 36 || f->maxp.size() < 6 || f->glyf.isEmpty() || loca.isEmpty()) {
    return f;  // not a TrueType outline font
  }
  f->cvt = raw.fontTable("cvt ");
  f->fpgm = raw.fontTable("fpgm");
  f->prep = raw.fontTable("prep");
  f->numGlyphs = U16(f->maxp, 4);
  f->numHMetrics = U16(f->hhea, 34);
  f->unitsPerEm = std::max<int>(16, U16(f->head, 18));
  // indexToLocFormat 1 means 32-bit loca entries; otherwise each entry is half the real offset, so
  // a stored 0x40 means 128.
  const bool longLoca = I16(f->head, 50) == 1;
  if ((longLoca ? 4 : 2) * (f->numGlyphs + 1) > loca.size() || f->numHMetrics < 1 ||
      4 * f->numHMetrics > f->hmtx.size()) {
    return f;
  }
  f->loca.resize(static_cast<size_t>(f->numGlyphs) + 1);
  for (int i = 0; i <= f->numGlyphs; ++i) {
    quint32 off = longLoca ? U32(loca, 4 * i) : static_cast<quint32>(U16(loca, 2 * i)) * 2;
    // Offsets are clipped to glyf's length, so later slices of glyf stay within it.
    f->loca[static_cast<size_t>(i)] = std::min<quint32>(off, static_cast<quint32>(f->glyf.size()));
  }
  const double scale = 1000.0 / f->unitsPerEm;
  for (int i = 0; i < 4; ++i) f->bbox[i] = static_cast<int>(std::lround(I16(f->head, 36 + 2 * i) * scale));
  f->ascent = static_cast<int>(std::lround(I16(f->hhea, 4) * scale));
  f->descent = static_cast<int>(std::lround(I16(f->hhea, 6) * scale));
  f->capHeight = f->ascent;
  const QByteArray os2 = raw.fontTable("OS/2");
  if (os2.size() >= 90 && U16(os2, 0) >= 2) f->capHeight = static_cast<int>(std::lround(I16(os2, 88) * scale));
  // Bold means usWeightClass 600 or more, or the macStyle bold bit. The post italic angle is 16.16
  // fixed, so 0xFFF40000 reads as -12.
  f->boldFile = (os2.size() >= 6 && U16(os2, 4) >= 600) || (U16(f->head, 44) & 1);
  const QByteArray post = raw.fontTable("post");
  if (post.size() >= 8) f->italicAngle = static_cast<qint32>(U32(post, 4)) / 65536.0;
  f->italicFile = (U16(f->head, 44) & 2) || f->italicAngle != 0;
  f->psName = PostScriptName(raw.fontTable("name"), raw);
  f->advanceEm.resize(static_cast<size_t>(f->numGlyphs));
  for (int g = 0; g < f->numGlyphs; ++g) {
    f->advanceEm[static_cast<size_t>(g)] = f->Advance(g) / static_cast<double>(f->unitsPerEm);
  }
  f->usable = true;
  return f;
}

// A TrueType file holding the glyphs `used` (and the glyphs they are made
// of) at their own glyph ids; every other glyph is empty. The hinting
// programs stay, so a reader hints the subset as it would the whole font.
// `top` is the highest glyph `used` holds (-1 for none): a face has
// thousands of glyphs, a document shows a few of the first hundreds, and
// the bits are read one by one.
std::string SubsetFont(const TFontFace& f, std::vector<bool> used, int top) {
  // used is sized to the face's glyph count, and .notdef is marked whenever the face has glyphs.
  used.resize(static_cast<size_t>(f.numGlyphs), false);
  if (!used.empty()) used[0] = true;  // .notdef
  std::vector<int> pending;
  const int shown = std::min(top + 1, f.numGlyphs);
  for (int g = 0; g < shown; ++g) {
    if (used[static_cast<size_t>(g)]) pending.push_back(g);
  }
  // A depth-first walk over composite glyphs. Each newly found component is marked and queued,
  // because it may be composite too, and top grows so its outline is written.
  while (!pending.empty()) {
    const int g = pending.back();
    pending.pop_back();
    std::vector<int> parts;
    f.Components(g, parts);
    for (int c : parts) {
      if (c < f.numGlyphs && !used[static_cast<size_t>(c)]) {
        used[static_cast<size_t>(c)] = true;
        pending.push_back(c);
        top = std::max(top, c);
      }
    }
  }
  // Up to the highest glyph held, the components included.
  const int count = std::max(1, top + 1);

  // Every glyph up to the highest has its offset and metrics, written in
  // place; the outlines of the glyphs held, each at a multiple of four.
  const auto glyphs = static_cast<size_t>(count);
  // Glyphs not held get equal consecutive loca offsets but keep their real metrics. For example,
  // used {0,5} with top 5 gives six hmtx records and seven loca offsets, with outlines only for
  // glyphs 0 and 5.
  std::string glyf, loca(4 * (glyphs + 1), '\0'), hmtx(4 * glyphs, '\0');
  for (size_t g = 0; g < glyphs; ++g) {
    Set32(loca, 4 * g, static_cast<quint32>(glyf.size()));
    if (used[g]) {
      const quint32 start = f.loca[g];
      const quint32 end = std::max(start, f.loca[g + 1]);
      glyf.append(f.glyf.constData() + start, end - start);
      // Padding each outline to four bytes keeps every loca offset a multiple of four.
      glyf.resize((glyf.size() + 3) & ~size_t{3}, '\0');
    }
    Set16(hmtx, 4 * g, static_cast<quint32>(f.Advance(static_cast<int>(g))));
    Set16(hmtx, 4 * g + 2, static_cast<quint16>(f.Lsb(static_cast<int>(g))));
  }
  Set32(loca, 4 * glyphs, static_cast<quint32>(glyf.size()));

  // head, hhea and maxp are copied, then patched to the long loca format and to glyph and metric
  // counts of `count`, since loca and hmtx now hold exactly that many entries.
  std::string head(f.head.constData(), 54);
  std::fill(head.begin() + 8, head.begin() + 12, '\0');  // checkSumAdjustment, set below
  Set16(head, 50, 1);                                     // long loca offsets
  std::string hhea(f.hhea.constData(), 36);
  Set16(hhea, 34, static_cast<quint32>(count));
  std::string maxp(f.maxp.constData(), static_cast<size_t>(f.maxp.size()));
  Set16(maxp, 4, static_cast<quint32>(count));

  struct Table {
    const char* tag;
    std::string data;
  };
  std::vector<Table> tables;
  auto add = [&tables](const char* tag, std::string data) {
    if (!data.empty()) tables.push_back({tag, std::move(data)});
  };
  // In the order of their tags, as the table directory wants them.
  add("cvt ", f.cvt.toStdString());
  add("fpgm", f.fpgm.toStdString());
  add("glyf", std::move(glyf));
  add("head", std::move(head));
  add("hhea", std::move(hhea));
  add("hmtx", std::move(hmtx));
  add("loca", std::move(loca));
  add("maxp", std::move(maxp));
  add("prep", f.prep.toStdString());

  const auto n = static_cast<quint32>(tables.size());
  quint32 pow2 = 1, log2 = 0;
  // pow2 is the largest power of two not above the table count, and log2 is its exponent. For
  // example, 9 tables give a searchRange of 128, an entrySelector of 3 and a rangeShift of 16.
  while (pow2 * 2 <= n) {
    pow2 *= 2;
    ++log2;
  }
  // The sum of the big-endian 32-bit words, the last one padded with zeros.
  auto checksum = [](const std::string& d) {
    quint32 sum = 0;
    const size_t whole = d.size() & ~size_t{3};
    for (size_t i = 0; i < whole; i += 4) sum += qFromBigEndian<quint32>(d.data() + i);
    if (whole < d.size()) {
      quint32 v = 0;
      for (size_t k = 0; k < 4; ++k) v = v << 8 | (whole + k < d.size() ? static_cast<unsigned char>(d[whole + k]) : 0);
      sum += v;
    }
    return sum;
  };
  std::string out;
  Put32(out, 0x00010000);
  Put16(out, n);
  Put16(out, pow2 * 16);
  Put16(out, log2);
  Put16(out, n * 16 - pow2 * 16);
  quint32 offset = 12 + 16 * n;
  size_t headAt = 0;
  for (const Table& t : tables) {
    out.append(t.tag, 4);
    Put32(out, checksum(t.data));
    Put32(out, offset);
    Put32(out, static_cast<quint32>(t.data.size()));
    // headAt marks where head lands, so that its checkSumAdjustment, zeroed above so it stays out
    // of the sum, can be patched once the whole file is summed.
    if (std::string(t.tag, 4) == "head") headAt = offset;
    offset += (static_cast<quint32>(t.data.size()) + 3) & ~3u;
  }
  for (const Table& t : tables) {
    out += t.data;
    while (out.size() % 4) out += '\0';
  }
  // The TrueType rule: checkSumAdjustment is this constant minus the sum of the whole file.
  const quint32 adjust = 0xB1B0AFBAu - checksum(out);
  Set16(out, headAt + 8, adjust >> 16);
  Set16(out, headAt + 10, adjust & 0xffff);
  return out;
}

}  // namespace

// Every size of one face shares one entry. The face is read while the lock is held, and a face
// that is not usable is kept too, so it is never read again.
std::shared_ptr<const TFontFace> TFaceCache::Get(const QRawFont& raw) {
  const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
                      QString::number(raw.weight()) + QLatin1Char('\n') + QString::number(raw.style());
  std::lock_guard lock(mutex_);
  std::shared_ptr<const TFontFace>& face = byFace_[key];
  if (!face) face = ReadFace(raw);
  return face;
}

TFaceCache& Faces() {
  static TFaceCache cache;
  return cache;
}

// An entry matches on the same face, then the hash, then the bits up to top. On a miss the subset
// is built without the lock and appended, and the oldest entry is dropped once 64 are kept. Two
// threads missing at once both build and append.
std::shared_ptr<const TPackedFont> PackedSubset(const std::shared_ptr<const TFontFace>& face,
                                                const std::vector<bool>& used, int top) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const TPackedFont>> cache;
  const size_t hash = std::hash<std::vector<bool>>()(used);
  {
    std::lock_guard lock(mutex);
    for (const auto& c : cache) {
      if (c->hash == hash && c->face == face && c->Holds(used, top)) return c;
    }
  }
  auto packed = std::make_shared<TPackedFont>();
  packed->face = face;
  packed->hash = hash;
  packed->used = used;
  packed->top = top;
  const std::string file = SubsetFont(*face, used, top);
  // length keeps the uncompressed size beside the compressed data.
  packed->length = file.size();
  packed->data = Deflate(file.data(), file.size());
  std::lock_guard lock(mutex);
  if (cache.size() >= 64) cache.erase(cache.begin());
  cache.push_back(packed);
  return packed;
}

// Follows the scheme of PackedSubset, keyed by the map text itself, which is moved into the entry.
std::shared_ptr<const std::string> PackedMap(std::string cmap) {
  struct TKept {
    size_t hash;
    std::string cmap;
    std::shared_ptr<const std::string> packed;
  };
  static std::mutex mutex;
  static std::vector<TKept> cache;
  const size_t hash = std::hash<std::string>()(cmap);
  {
    std::lock_guard lock(mutex);
    for (const TKept& k : cache) {
      if (k.hash == hash && k.cmap == cmap) return k.packed;
    }
  }
  auto packed = std::make_shared<const std::string>(DeflateView(cmap));
  std::lock_guard lock(mutex);
  if (cache.size() >= 64) cache.erase(cache.begin());
  cache.push_back({hash, std::move(cmap), packed});
  return packed;
}

}  // namespace report::pdf
