// The PDF writer over prepared pages, one kind of item at a time: the file
// parses (libqpdf), reads back as its text (pdftotext), shows ink where the
// item is and none beside it (pdftoppm), and embeds its fonts as TrueType
// subsets (CIDFontType2, Identity-H, a tagged name, a ToUnicode map, only
// the glyphs used and every glyph a composite glyph is made of). The fixed
// items of pages (the same whatever the data) are drawn once per document as
// a form: each page still shows its own, in the order they were laid out.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>

#include "PdfEstrutura.h"
#include "ReportTestSupport.h"
#include "report/PdfWriter.h"
#include "report/ReportEngine.h"
#include "report/ReportSymbols.h"
#include "report/ReportTemplate.h"

namespace {

using report::TObjectKind;
using report::TPreparedItem;

TPreparedItem TextItem(const QString& text, QRectF rect, int align = Qt::AlignLeft | Qt::AlignTop) {
  TPreparedItem i;
  i.kind = TObjectKind::Text;
  i.text = text;
  i.rect = rect;
  i.align = align;
  i.font.size = 12;
  return i;
}

struct Case {
  const char* name;
  std::function<std::vector<TPreparedItem>()> items;
  QString text;                // what pdftotext reads, blanks squeezed; empty: no text
  QPointF ink, blank;          // mm: a point inside the drawing and one beside it
  bool hasFont = false;
  bool hasImage = false;
  bool hasMask = false;
  bool composites = false;  // accented letters drawn from composite glyphs
};

std::vector<Case> Cases() {
  return {
      {"plain text with accents",
       [] { return std::vector{TextItem("Ação é já: R$ 1.234,50", QRectF(10, 10, 120, 10))}; },
       "Ação é já: R$ 1.234,50", QPointF(12, 13), QPointF(12, 30), true, false, false, true},
      {"wrapped and right-aligned text",
       [] {
         return std::vector{TextItem("Não receber após trinta dias do vencimento do título", QRectF(10, 10, 45, 30),
                                     Qt::AlignRight | Qt::AlignTop)};
       },
       "Não receber após trinta dias do vencimento do título", QPointF(50, 13), QPointF(12, 38), true},
      {"bold, italic and underlined text",
       [] {
         TPreparedItem bold = TextItem("Vencimento", QRectF(10, 10, 60, 8));
         bold.font.bold = true;
         TPreparedItem italic = TextItem("Pagador", QRectF(10, 20, 60, 8));
         italic.font.italic = true;
         italic.font.underline = true;
         return std::vector{bold, italic};
       },
       "Vencimento Pagador", QPointF(12, 13), QPointF(100, 13), true},
      {"text cut at its box",
       [] { return std::vector{TextItem("Beneficiário Empresa Modelo Ltda", QRectF(10, 10, 25, 6), Qt::AlignLeft)}; },
       // The second line starts within the box and is cut at its foot.
       "Beneficiário Empresa", QPointF(12, 12), QPointF(40, 13), true},
      // In DejaVu Sans the apostrophe, the asterisk, "E", "F" and "y" are
      // glyphs 10, 13, 40, 41 and 92: a glyph code holds the bytes of a line
      // feed, a carriage return, the parentheses and the backslash, which a
      // string must escape, as it must the parentheses and backslash shown.
      {"glyph codes a string must escape",
       [] { return std::vector{TextItem("EFy (*) 'x' C:\\dir", QRectF(10, 10, 120, 10))}; },
       "EFy (*) 'x' C:\\dir", QPointF(11, 12.5), QPointF(12, 30), true},
      // Texts share a text object and the font set before them: the font a
      // cut text sets is gone when it restores the state, and the text
      // object is closed before a frame is drawn.
      {"texts around a cut text and a framed one",
       [] {
         TPreparedItem framed = TextItem("Quarto", QRectF(10, 40, 60, 8));
         framed.frame = report::kFrameAll;
         TPreparedItem bold = TextItem("Sexto", QRectF(10, 60, 60, 8));
         bold.font.bold = true;
         return std::vector{TextItem("Beneficiário Empresa Modelo Ltda", QRectF(10, 20, 25, 6), Qt::AlignLeft),
                            TextItem("Terceiro", QRectF(10, 30, 60, 8)),
                            framed,
                            TextItem("Quinto", QRectF(10, 50, 60, 8)),
                            bold,
                            TextItem("Sétimo", QRectF(10, 70, 60, 8))};
       },
       "Beneficiário Empresa Terceiro Quarto Quinto Sexto Sétimo", QPointF(12, 33), QPointF(100, 33), true},
      {"framed rectangle with a fill",
       [] {
         TPreparedItem r;
         r.kind = TObjectKind::Rect;
         r.rect = QRectF(20, 20, 40, 20);
         r.frame = report::kFrameAll;
         r.frameWidth = 0.5;
         r.fill = QColor(0, 0, 0);
         return std::vector{r};
       },
       "", QPointF(40, 30), QPointF(70, 30)},
      {"dashed line",
       [] {
         TPreparedItem l;
         l.kind = TObjectKind::Line;
         l.line = QLineF(10, 50, 150, 50);
         l.frameWidth = 1;
         l.dashed = true;
         return std::vector{l};
       },
       "", QPointF(11, 50), QPointF(11, 55)},
      {"Interleaved 2 of 5 bars",
       [] {
         TPreparedItem b;
         b.kind = TObjectKind::Barcode;
         b.MutableExtras().bars = report::EncodeI25(QStringLiteral("0019337370"));
         b.rect = QRectF(10, 10, 40, 13);
         return std::vector{b};
       },
       "", QPointF(10.1, 15), QPointF(10, 30)},
      {"QR code",
       [] {
         TPreparedItem q;
         q.kind = TObjectKind::QrCode;
         q.MutableExtras().qr = report::EncodeQr(QStringLiteral("00020126360014br.gov.bcb.pix"));
         q.rect = QRectF(10, 10, 40, 40);
         return std::vector{q};
       },
       // The finder pattern's corner module sits one quiet module in.
       "", QPointF(10 + 40.0 / 27 * 1.5, 10 + 40.0 / 27 * 1.5), QPointF(10 + 40.0 / 27 * 0.5, 30)},
      {"image with transparency",
       [] {
         QImage logo(80, 40, QImage::Format_ARGB32);
         logo.fill(Qt::transparent);
         QPainter(&logo).fillRect(0, 0, 40, 40, QColor(0, 0, 0));
         TPreparedItem im;
         im.kind = TObjectKind::Image;
         im.MutableExtras().image = logo;
         im.rect = QRectF(10, 10, 80, 40);
         return std::vector{im};
       },
       "", QPointF(20, 30), QPointF(80, 30), false, true, true},
  };
}

// A test's name from its case's name.
template <class C>
std::string NameOf(const ::testing::TestParamInfo<C>& p) {
  return QString::fromLatin1(p.param.name).replace(QRegularExpression("[^A-Za-z0-9]+"), "_").toStdString();
}

QString Squeezed(QString s) { return s.replace(QRegularExpression("\\s+"), " ").trimmed(); }

// The darkest grey (0 black, 255 white) within half a millimetre of the
// point `mm` of page 1 at 150 dpi.
int GreyAt(const QString& pdf, QPointF mm) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("p");
  reporttest::Run(PDFTOPPM, {"-r", "150", "-gray", "-png", "-singlefile", pdf, prefix});
  const QImage page(prefix + ".png");
  if (page.isNull()) return -1;
  const QPoint px(static_cast<int>(mm.x() * 150 / 25.4), static_cast<int>(mm.y() * 150 / 25.4));
  int darkest = 255;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) darkest = std::min(darkest, qGray(page.pixel(px + QPoint(dx, dy))));
  }
  return darkest;
}

// The glyphs of a TrueType file that have an outline, and the glyphs their
// composites refer to.
struct TGlyphs {
  std::set<int> drawn, referenced;
};
int U16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
}
TGlyphs ReadGlyphs(const std::string& font) {
  TGlyphs out;
  std::string glyf, loca, head;
  const int tables = U16(font, 4);
  for (int t = 0; t < tables; ++t) {
    const size_t rec = 12 + 16 * static_cast<size_t>(t);
    const std::string tag = font.substr(rec, 4);
    const size_t off = static_cast<size_t>(U16(font, rec + 8)) << 16 | static_cast<size_t>(U16(font, rec + 10));
    const size_t len = static_cast<size_t>(U16(font, rec + 12)) << 16 | static_cast<size_t>(U16(font, rec + 14));
    if (tag == "glyf") glyf = font.substr(off, len);
    if (tag == "loca") loca = font.substr(off, len);
    if (tag == "head") head = font.substr(off, len);
  }
  EXPECT_EQ(U16(head, 50), 1) << "long loca offsets";
  auto offset = [&loca](size_t g) {
    return static_cast<size_t>(U16(loca, 4 * g)) << 16 | static_cast<size_t>(U16(loca, 4 * g + 2));
  };
  for (size_t g = 0; g + 1 < loca.size() / 4; ++g) {
    const size_t start = offset(g), end = offset(g + 1);
    if (end <= start) continue;
    out.drawn.insert(static_cast<int>(g));
    if (static_cast<int16_t>(U16(glyf, start)) >= 0) continue;
    size_t at = start + 10;
    for (;;) {
      const int flags = U16(glyf, at);
      out.referenced.insert(U16(glyf, at + 2));
      at += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
      if (!(flags & 0x20)) break;
    }
  }
  return out;
}

class ReportPdfWriter : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { reporttest::EnsureApp(); }
};

TEST_P(ReportPdfWriter, ItemReadsBack) {
  const Case& c = GetParam();
  report::TPreparedReport r;
  r.name = QStringLiteral("Teste");
  r.pages.emplace_back();
  r.pages.back().items = c.items();
  report::TPdfInfo info;
  info.title = QStringLiteral("Título");
  info.author = QStringLiteral("Autor");
  const QByteArray pdf = report::WriteReportPdf(r, info);
  ASSERT_TRUE(pdf.startsWith("%PDF-1.4"));

  reporttest::TPdfEstrutura doc;
  ASSERT_NO_THROW(doc = reporttest::LerEstruturaPdf(pdf.constData(), static_cast<std::size_t>(pdf.size())));
  EXPECT_FALSE(doc.avisos);
  EXPECT_EQ(doc.titulo, "Título");
  EXPECT_EQ(doc.autor, "Autor");
  EXPECT_EQ(doc.produtor, "Cobrança");
  ASSERT_EQ(doc.paginas.size(), 1u);
  const reporttest::TPdfPagina& page = doc.paginas[0];
  EXPECT_EQ(page.largura, 595);  // A4 in whole points
  EXPECT_EQ(page.altura, 842);

  EXPECT_EQ(page.temFontes, c.hasFont);
  for (const reporttest::TPdfFonte& font : page.fontes) {
    SCOPED_TRACE(font.chave);
    EXPECT_EQ(font.subtipo, "/Type0");
    EXPECT_EQ(font.codificacao, "/Identity-H");
    EXPECT_TRUE(QRegularExpression("^/[A-Z]{6}\\+DejaVuSans").match(QString::fromStdString(font.nomeBase)).hasMatch())
        << font.nomeBase;
    ASSERT_TRUE(font.temToUnicode);
    EXPECT_EQ(font.subtipoCid, "/CIDFontType2");
    EXPECT_EQ(font.cidParaGid, "/Identity");
    EXPECT_TRUE(font.larguras);
    ASSERT_FALSE(font.arquivo.empty());
    const TGlyphs glyphs = ReadGlyphs(font.arquivo);
    // A few dozen glyphs at most, of a font of thousands.
    EXPECT_GT(glyphs.drawn.size(), 1u);
    EXPECT_LT(glyphs.drawn.size(), 60u);
    for (int g : glyphs.referenced) EXPECT_TRUE(glyphs.drawn.count(g)) << "component glyph " << g;
    if (c.composites) {
      EXPECT_FALSE(glyphs.referenced.empty());
    }
  }
  EXPECT_EQ(page.temImagens, c.hasImage);
  for (const std::string& op : page.foraDoLugar) ADD_FAILURE() << op;
  if (!page.imagens.empty()) {
    EXPECT_EQ(page.imagens[0].subtipo, "/Image");
    EXPECT_EQ(page.imagens[0].mascara, c.hasMask);
  }

  QTemporaryDir dir;
  const QString path = dir.filePath("t.pdf");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(pdf);
  f.close();
  EXPECT_EQ(Squeezed(reporttest::PdfText(path)), c.text);
  EXPECT_LT(GreyAt(path, c.ink), 100) << "no ink inside the item";
  EXPECT_GT(GreyAt(path, c.blank), 200) << "ink beside the item";
}

INSTANTIATE_TEST_SUITE_P(Items, ReportPdfWriter, ::testing::ValuesIn(Cases()), NameOf<Case>);

// The operands of the page's "q a 0 0 b e f cm" operations, in the order
// they stand in its compressed content streams.
std::vector<QStringList> ScaleOperands(const QByteArray& pdf) {
  std::vector<QStringList> out;
  static const QRegularExpression cm("q (\\S+) 0 0 (\\S+) (\\S+) (\\S+) cm");
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
    if (at > 0 && pdf[at - 1] == 'd') continue;  // "endstream"
    const qsizetype start = at + 7, end = pdf.indexOf("endstream", start);
    // qUncompress wants the size first; it grows a buffer too small.
    QByteArray packed(4, '\0');
    packed[1] = 1;
    packed += pdf.mid(start, end - start);
    const QString content = QString::fromLatin1(qUncompress(packed));
    for (auto m = cm.globalMatch(content); m.hasNext();) out.push_back(m.next().capturedTexts().mid(1));
  }
  return out;
}

// A barcode's scale and place are written with six decimals, as to_chars
// writes the exact value: ordinary sizes, values a hair from half a
// millionth (the rounding's edge), tiny negative ones ("-0.000000"), and
// ones too large to count in millionths.
TEST(ReportPdfWriterDocument, ScalesWrittenToTheMillionth) {
  reporttest::EnsureApp();
  constexpr double kPt = 72.0 / 25.4;
  std::vector<double> xs = {0, -0.0, 10, 12.345678, -7.25, -1e-9, 1e16, 1e30, -1e300, -1.7e-7, 1.7e-7, 3.5e8, 3.6e8, -3.6e8, 123456.789};
  for (double k : {0.0, 1.0, 7.0, 12345.0, 999999.0, 3000000.0, 123456789012.0}) {
    const double x = (k + 0.5) / 1e6 / kPt;
    for (double v : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300), -x}) xs.push_back(v);
  }
  const std::vector<double> narrows = {0.33, 0.254, 1e-7, 0.5 / 1e6 / kPt, 1.5 / 1e6 / kPt, 2.5e-6 / kPt};
  report::TPreparedReport r;
  r.pages.emplace_back();
  for (size_t k = 0; k < xs.size(); ++k) {
    TPreparedItem b;
    b.kind = TObjectKind::Barcode;
    b.MutableExtras().bars = report::EncodeI25(QStringLiteral("0019337370"));
    b.MutableExtras().narrow = narrows[k % narrows.size()];
    b.rect = QRectF(xs[k], 10, 40, 13 + narrows[(k + 1) % narrows.size()]);
    r.pages.back().items.push_back(b);
  }
  const std::vector<QStringList> ops = ScaleOperands(report::WriteReportPdf(r, report::TPdfInfo{}));
  ASSERT_EQ(ops.size(), xs.size());
  const auto fixed6 = [](double v) {
    char buf[400];
    return QString::fromLatin1(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr - buf);
  };
  static const QRegularExpression sixDecimals("^-?[0-9]+\\.[0-9]{6}$");
  for (size_t k = 0; k < xs.size(); ++k) {
    const TPreparedItem& b = r.pages.back().items[k];
    SCOPED_TRACE(QString::number(xs[k], 'g', 17).toStdString());
    EXPECT_EQ(ops[k][0], fixed6(b.Extras().narrow * kPt));
    EXPECT_EQ(ops[k][1], fixed6(b.rect.height() * kPt));
    EXPECT_EQ(ops[k][2], fixed6(b.rect.x() * kPt));
    EXPECT_TRUE(sixDecimals.match(ops[k][3]).hasMatch()) << ops[k][3].toStdString();
  }
}

// The PDF written to `name` in `dir`; its path.
QString Saved(const QTemporaryDir& dir, const QString& name, const QByteArray& pdf) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(pdf);
  return path;
}

// QR codes around 64 modules a side (a row's modules fill one machine word
// up to version 11, 61 modules) drawn module for module: each module's
// centre, rendered, is dark exactly where the symbol's module is. Texts that
// fill versions 10 and 11 and just overflow into 12, at one millimetre a
// module.
TEST(ReportPdfWriterDocument, QrModulesDrawnAsEncoded) {
  reporttest::EnsureApp();
  for (const auto& [length, size] : {std::pair{213, 57}, std::pair{251, 61}, std::pair{252, 65}}) {
    SCOPED_TRACE(size);
    QString text;
    for (int k = 0; k < length; ++k) text += QChar(static_cast<char16_t>(u'0' + (k * 7 + length) % 75));
    TPreparedItem q;
    q.kind = TObjectKind::QrCode;
    q.MutableExtras().qr = report::EncodeQr(text);
    ASSERT_EQ(q.Extras().qr.size, size);
    q.rect = QRectF(10, 10, size + 2, size + 2);
    report::TPreparedReport r;
    r.pages.emplace_back();
    r.pages.back().items.push_back(q);
    QTemporaryDir dir;
    const QString pdf = Saved(dir, "qr.pdf", report::WriteReportPdf(r, report::TPdfInfo{}));
    const QString prefix = dir.filePath("p");
    reporttest::Run(PDFTOPPM, {"-r", "150", "-gray", "-png", "-singlefile", pdf, prefix});
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QPoint px(static_cast<int>((11.5 + x) * 150 / 25.4), static_cast<int>((11.5 + y) * 150 / 25.4));
        if ((qGray(page.pixel(px)) < 128) != q.Extras().qr.Dark(x, y) && ++wrong <= 5) {
          ADD_FAILURE() << "module " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Two pages drawn with one font: the font is embedded once and holds the
// glyphs of both pages.
TEST(ReportPdfWriterDocument, FontEmbeddedOncePerDocument) {
  reporttest::EnsureApp();
  report::TPreparedReport r;
  r.pages.resize(2);
  r.pages[0].items = {TextItem("abc", QRectF(10, 10, 50, 10))};
  r.pages[1].items = {TextItem("xyz", QRectF(10, 10, 50, 10))};
  const QByteArray pdf = report::WriteReportPdf(r, {});
  const reporttest::TPdfEstrutura doc =
      reporttest::LerEstruturaPdf(pdf.constData(), static_cast<std::size_t>(pdf.size()));
  ASSERT_EQ(doc.paginas.size(), 2u);
  ASSERT_EQ(doc.paginas[0].fontes.size(), 1u);
  ASSERT_EQ(doc.paginas[1].fontes.size(), 1u);
  EXPECT_EQ(doc.paginas[0].fontes[0].objeto, doc.paginas[1].fontes[0].objeto);
  QTemporaryDir dir;
  EXPECT_EQ(Squeezed(reporttest::PdfText(Saved(dir, "t.pdf", pdf))), "abc xyz");
}

// A text already shown is marked in each document that shows it again: the
// second document's font still holds its glyphs and their text, as does the
// second page's.
TEST(ReportPdfWriterDocument, RecurringTextMarkedInEveryDocument) {
  reporttest::EnsureApp();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    report::TPreparedReport r;
    r.pages.resize(2);
    TPreparedItem caption = TextItem("Vencimento", QRectF(10, 10, 50, 10));
    caption.fixed = true;
    r.pages[0].items = {caption, TextItem("Pagador", QRectF(10, 30, 50, 10))};
    r.pages[1].items = {caption, TextItem("Pagador", QRectF(10, 30, 50, 10))};
    const QByteArray pdf = report::WriteReportPdf(r, {});
    const reporttest::TPdfEstrutura doc =
        reporttest::LerEstruturaPdf(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    ASSERT_EQ(doc.paginas.size(), 2u);
    ASSERT_EQ(doc.paginas[1].fontes.size(), 1u);
    EXPECT_GE(ReadGlyphs(doc.paginas[1].fontes[0].arquivo).drawn.size(), 12u);  // both words' letters, .notdef
    QTemporaryDir dir;
    EXPECT_EQ(Squeezed(reporttest::PdfText(Saved(dir, "t.pdf", pdf))), "Vencimento Pagador Vencimento Pagador");
  }
}

// Documents one after another whose glyphs nest: the same letters again,
// a letter above the highest of the last, one below it in place of
// another, fewer. Each document's font file holds its own glyphs, .notdef
// and the components of its composites, and no glyph of an earlier
// document: a compressed subset is taken again only for the very glyphs,
// and a compressed ToUnicode map only for the very characters (the text
// reads back as its own).
TEST(ReportPdfWriterDocument, EachDocumentEmbedsItsOwnGlyphs) {
  reporttest::EnsureApp();
  QFont qfont(report::TFontStyle{}.family);
  qfont.setPixelSize(100);
  const QRawFont raw = QRawFont::fromFont(qfont);
  ASSERT_TRUE(raw.isValid());
  const char* const texts[] = {"abc", "abc", "abcz", "abc", "abz", "ab", "Ação", "Aço", "Ação", "A"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    report::TPreparedReport r;
    r.pages.resize(1);
    r.pages[0].items = {TextItem(QString::fromUtf8(text), QRectF(10, 10, 80, 10))};
    const QByteArray pdf = report::WriteReportPdf(r, {});
    const reporttest::TPdfEstrutura doc =
        reporttest::LerEstruturaPdf(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    ASSERT_EQ(doc.paginas.size(), 1u);
    ASSERT_EQ(doc.paginas[0].fontes.size(), 1u);
    const TGlyphs glyphs = ReadGlyphs(doc.paginas[0].fontes[0].arquivo);
    std::set<int> own{0};
    for (const quint32 g : raw.glyphIndexesForString(QString::fromUtf8(text))) own.insert(static_cast<int>(g));
    for (int g : own) EXPECT_TRUE(glyphs.drawn.count(g)) << "glyph " << g << " missing";
    for (int g : glyphs.referenced) EXPECT_TRUE(glyphs.drawn.count(g)) << "component glyph " << g;
    for (int g : glyphs.drawn) {
      EXPECT_TRUE(own.count(g) || glyphs.referenced.count(g)) << "glyph " << g << " of another document";
    }
    QTemporaryDir dir;
    EXPECT_EQ(Squeezed(reporttest::PdfText(Saved(dir, "t.pdf", pdf))), QString::fromUtf8(text));
  }
}

// ---- fixed items drawn as forms -------------------------------------------------

TPreparedItem Fixed(TPreparedItem i) {
  i.fixed = true;
  return i;
}
TPreparedItem Caption(const QString& text, double y = 10) { return Fixed(TextItem(text, QRectF(10, y, 80, 8))); }
TPreparedItem Data(const QString& text, double y = 30) { return TextItem(text, QRectF(10, y, 80, 8)); }
TPreparedItem Box(QRectF rect, QColor fill) {
  TPreparedItem r;
  r.kind = TObjectKind::Rect;
  r.rect = rect;
  r.fill = fill;
  r.frame = 0;
  return r;
}
TPreparedItem Rule(double y, double from = 10, double to = 150) {
  TPreparedItem l;
  l.kind = TObjectKind::Line;
  l.line = QLineF(from, y, to, y);
  l.frameWidth = 1;
  return l;
}

// An opaque white image (as a logo's background paints).
TPreparedItem WhiteImage(QRectF rect) {
  QImage white(80, 40, QImage::Format_RGB32);
  white.fill(Qt::white);
  TPreparedItem im;
  im.kind = TObjectKind::Image;
  im.MutableExtras().image = white;
  im.rect = rect;
  return im;
}

QByteArray Pdf(const std::vector<std::vector<TPreparedItem>>& pages) {
  report::TPreparedReport r;
  for (const auto& items : pages) r.pages.push_back({items});
  return report::WriteReportPdf(r, {});
}

// Ink (or none) at `mm` on page 1.
void ExpectInk(const QString& pdf, QPointF mm, bool dark) {
  const int grey = GreyAt(pdf, mm);
  if (dark) {
    EXPECT_LT(grey, 100) << "no ink at " << mm.x() << ", " << mm.y();
  } else {
    EXPECT_GT(grey, 200) << "ink at " << mm.x() << ", " << mm.y();
  }
}

int Forms(const QByteArray& pdf) { return static_cast<int>(pdf.count("/Subtype /Form")); }

// Documents written one after another (the forms are kept from one to the
// next), each a list of pages: what each page reads and how many forms
// each document holds.
struct FormCase {
  const char* name;
  std::vector<std::vector<std::vector<TPreparedItem>>> documents;
  std::vector<std::vector<QString>> texts;  // per document, per page, blanks squeezed
  std::vector<int> forms;                   // per document
  // Per document (when given): a point of page 1 (mm) and whether it shows
  // ink, where a caption moved by two millimetres is or is not.
  std::vector<std::pair<QPointF, bool>> ink{};
};

// Thirty pages of one document, each with from one to six texts of its
// own: page streams of many sizes, compressed apart from one another.
FormCase ManyPages() {
  FormCase c{"thirty pages of streams of many sizes", {{}}, {{}}, {1}};
  for (int p = 0; p < 30; ++p) {
    std::vector<TPreparedItem> page{Caption("Vencimento")};
    QString text = "Vencimento";
    for (int k = 0; k <= p % 6; ++k) {
      const QString own = QString("%1-%2").arg(p).arg(k);
      page.push_back(Data(own, 30 + 10 * k));
      text += " " + own;
    }
    c.documents[0].push_back(page);
    c.texts[0].push_back(text);
  }
  return c;
}

std::vector<FormCase> FormCases() {
  return {
      ManyPages(),
      {"same captions, new data on every page",
       {{{Caption("Vencimento"), Data("10/03/2025")},
         {Caption("Vencimento"), Data("28/02/2025")},
         {Caption("Vencimento"), Data("01/04/2025")}}},
       {{"Vencimento 10/03/2025", "Vencimento 28/02/2025", "Vencimento 01/04/2025"}},
       {1}},
      {"captions that differ from the page before",
       {{{Caption("Vencimento"), Data("10/03/2025")},
         {Caption("Pagador"), Data("Maria Souza")},
         {Caption("Vencimento"), Data("28/02/2025")}}},
       {{"Vencimento 10/03/2025", "Pagador Maria Souza", "Vencimento 28/02/2025"}},
       {2}},
      {"a caption hidden on one page",
       {{{Caption("Beneficiário"), Caption("Instruções", 20), Data("Maria Souza")},
         {Caption("Beneficiário"), Data("Ana Lima")},
         {Caption("Beneficiário"), Caption("Instruções", 20), Data("João da Silva")}}},
       {{"Beneficiário Instruções Maria Souza", "Beneficiário Ana Lima", "Beneficiário Instruções João da Silva"}},
       {2}},
      {"a page with nothing fixed between two with captions",
       {{{Caption("Vencimento"), Data("10/03/2025")}, {Data("Maria Souza")}, {Caption("Vencimento")}}},
       {{"Vencimento 10/03/2025", "Maria Souza", "Vencimento"}},
       {1}},
      {"documents one after another, the captions of each its own",
       {{{Caption("Nosso Número"), Data("000123")}},
        {{Caption("Nosso Número"), Data("000045")}},
        {{Caption("Nosso Número", 12), Data("000046")}},
        {{Caption("Número do Documento"), Data("000046")}}},
       {{"Nosso Número 000123"}, {"Nosso Número 000045"}, {"Nosso Número 000046"}, {"Número do Documento 000046"}},
       {1, 1, 1, 1},
       // The foot of the first capital's stem of the caption at 12 mm.
       {{QPointF(11, 15.3), false}, {QPointF(11, 15.3), false}, {QPointF(11, 15.3), true}, {QPointF(11, 15.3), false}}},
  };
}

class ReportPdfWriterForms : public ::testing::TestWithParam<FormCase> {
 protected:
  void SetUp() override { reporttest::EnsureApp(); }
};

TEST_P(ReportPdfWriterForms, EachPageShowsItsOwnFixedItems) {
  const FormCase& c = GetParam();
  QTemporaryDir dir;
  for (size_t d = 0; d < c.documents.size(); ++d) {
    SCOPED_TRACE(d);
    const QByteArray pdf = Pdf(c.documents[d]);
    reporttest::TPdfEstrutura doc;
    ASSERT_NO_THROW(doc = reporttest::LerEstruturaPdf(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    EXPECT_FALSE(doc.avisos);
    EXPECT_EQ(doc.paginas.size(), c.documents[d].size());
    for (const reporttest::TPdfPagina& page : doc.paginas) {
      for (const std::string& op : page.foraDoLugar) ADD_FAILURE() << op;
    }
    EXPECT_EQ(Forms(pdf), c.forms[d]);
    const QString path = Saved(dir, QString("%1.pdf").arg(d), pdf);
    if (!c.ink.empty()) ExpectInk(path, c.ink[d].first, c.ink[d].second);
    QStringList pages = reporttest::PdfText(path).split('\f');
    if (!pages.isEmpty() && Squeezed(pages.back()).isEmpty()) pages.removeLast();
    QStringList texts;
    for (const QString& p : pages) texts << Squeezed(p);
    EXPECT_EQ(texts, QStringList(c.texts[d].begin(), c.texts[d].end()));
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, ReportPdfWriterForms, ::testing::ValuesIn(FormCases()), NameOf<FormCase>);

// The picture of one page whose fixed items lie over items drawn before
// them: a fixed item goes into the form (drawn first) only where that
// cannot change what is seen.
struct OrderCase {
  const char* name;
  std::function<std::vector<TPreparedItem>()> items;
  QPointF at;  // mm
  bool dark;   // ink expected there
  int forms;
};

std::vector<OrderCase> OrderCases() {
  const QRectF under(20, 20, 40, 20);
  return {
      {"fixed white box over an earlier dark box stays above it",
       [under] { return std::vector{Box(under, Qt::black), Fixed(Box(QRectF(30, 25, 10, 10), Qt::white))}; },
       QPointF(35, 30), false, 0},
      {"fixed text box with a white fill over an earlier dark box stays above it",
       [under] {
         TPreparedItem t = Fixed(TextItem("", QRectF(30, 25, 10, 10)));
         t.fill = Qt::white;
         return std::vector{Box(under, Qt::black), t};
       },
       QPointF(35, 30), false, 0},
      {"fixed line over an earlier image stays above it",
       [under] { return std::vector{WhiteImage(under), Fixed(Rule(30))}; },
       QPointF(40, 30), true, 0},
      {"fixed line over an earlier QR code stays above it",
       [] {
         TPreparedItem q;
         q.kind = TObjectKind::QrCode;
         q.MutableExtras().qr = report::EncodeQr(QStringLiteral("00020126360014br.gov.bcb.pix"));
         q.rect = QRectF(20, 20, 40, 40);
         // Through the quiet zone, where the symbol paints white.
         return std::vector{q, Fixed(Rule(20.5))};
       },
       QPointF(40, 20.5), true, 0},
      {"fixed dark box over an earlier white box stays above it, earlier marks of its colour aside",
       [under] {
         return std::vector{Data("Vencimento", 60), Box(QRectF(100, 20, 10, 10), Qt::black), Box(under, Qt::white),
                            Fixed(Box(QRectF(30, 25, 10, 10), Qt::black))};
       },
       QPointF(35, 30), true, 0},
      {"fixed line over an earlier text of its colour goes into the form",
       [] { return std::vector{Data("Vencimento", 26), Fixed(Rule(30))}; }, QPointF(100, 30), true, 1},
      {"fixed box beside an earlier image goes into the form",
       [under] { return std::vector{WhiteImage(under), Fixed(Box(QRectF(70, 20, 20, 20), Qt::black))}; },
       QPointF(80, 30), true, 1},
      {"fixed box under a later white box is covered by it",
       [under] { return std::vector{Fixed(Box(under, Qt::black)), Box(QRectF(30, 25, 10, 10), Qt::white)}; },
       QPointF(35, 30), false, 1},
  };
}

class ReportPdfWriterOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override { reporttest::EnsureApp(); }
};

TEST_P(ReportPdfWriterOrder, PictureAsLaidOut) {
  const OrderCase& c = GetParam();
  const QByteArray pdf = Pdf({c.items()});
  EXPECT_EQ(Forms(pdf), c.forms);
  QTemporaryDir dir;
  ExpectInk(Saved(dir, "t.pdf", pdf), c.at, c.dark);
}

INSTANTIATE_TEST_SUITE_P(Items, ReportPdfWriterOrder, ::testing::ValuesIn(OrderCases()), NameOf<OrderCase>);

// What the engine marks as fixed: what cannot change with the data.
TEST(ReportPdfWriterDocument, EngineMarksWhatCannotChangeWithTheData) {
  reporttest::EnsureApp();
  QTemporaryDir dir;
  QImage logo(20, 10, QImage::Format_RGB32);
  logo.fill(Qt::black);
  ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
  const QByteArray json = R"json({
    "format": "cobranca-report", "version": 1, "name": "Fixos",
    "page": {"size": "A4", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
    "bands": [{"type": "data", "name": "Titulos", "dataset": "Titulo", "height": 60, "objects": [
      {"name": "Rotulo", "x": 0, "y": 0, "width": 60, "height": 5, "text": "Pagador"},
      {"name": "Sacado", "x": 0, "y": 5, "width": 60, "height": 5, "text": "[Titulo.Sacado]"},
      {"name": "Colchete", "x": 0, "y": 10, "width": 60, "height": 5, "text": "Código [[1]"},
      {"name": "Linha", "type": "line", "x": 0, "y": 16, "x2": 190, "y2": 16},
      {"name": "Quadro", "type": "rect", "x": 0, "y": 17, "width": 50, "height": 10},
      {"name": "Arquivo", "type": "image", "x": 0, "y": 30, "width": 20, "height": 10, "source": "file",
       "value": "logo.png"},
      {"name": "Variavel", "type": "image", "x": 30, "y": 30, "width": 20, "height": 10, "source": "variable",
       "value": "Logo"},
      {"name": "Barras", "type": "barcode", "x": 0, "y": 42, "height": 10, "value": "0019337370"}]}]
  })json";
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  report::TReportData data;
  data.AddDataSet("Titulo", &titles);
  data.SetImageFolder(dir.path());
  data.SetImage("Logo", logo);
  const report::TPreparedReport r = report::PrepareReport(report::ParseTemplate(json), data);
  ASSERT_FALSE(r.pages.empty());
  std::map<QString, bool> fixed;
  for (const TPreparedItem& i : r.pages[0].items) fixed[i.name] = i.fixed;
  const std::map<QString, bool> expected = {{"Rotulo", true},   {"Sacado", false},  {"Colchete", false},
                                            {"Linha", true},    {"Quadro", true},   {"Arquivo", true},
                                            {"Variavel", false}, {"Barras", false}};
  EXPECT_EQ(fixed, expected);
}

// ---- the quick layout of new texts ------------------------------------------
// A text of characters Qt already laid out for a font is laid out from what
// Qt gave each of them; it must come out exactly as Qt's own layout.

// The first line where two descriptions differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return "quick: " + a.substr(start, 200) + "\nQt:    " + b.substr(start, 200);
}

report::TFontStyle Font(double size, bool bold = false, bool italic = false, bool underline = false) {
  report::TFontStyle f;
  f.size = size;
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  return f;
}

// Every ordered pair of the characters the quick path takes (Basic Latin,
// Latin-1 and Latin Extended-A), in the fonts a boleto uses and in italic
// and underlined: no pair is kerned, joined or changed by its neighbour.
TEST(ReportPdfWriterQuickLayout, EveryPairOfCharactersAsQt) {
  reporttest::EnsureApp();
  QString chars;
  for (char16_t c = 0x20; c < 0x7f; ++c) chars += QChar(c);
  for (char16_t c = 0xa1; c < 0x180; ++c) {
    if (c != 0xad) chars += QChar(c);
  }
  for (const report::TFontStyle& font : {Font(5.5), Font(7.5), Font(8, true), Font(10.5, true), Font(9, false, true, true)}) {
    for (const QChar a : chars) {
      QString text = QStringLiteral("[");
      for (const QChar b : chars) {
        text += a;
        text += b;
      }
      text += QLatin1Char(']');
      const report::TTextLayouts laid =
          report::LayOutTextBothWays(text, font, Qt::AlignLeft | Qt::AlignTop, 100000, 500);
      SCOPED_TRACE(testing::Message() << "size " << font.size << (font.bold ? " bold" : "")
                                      << (font.italic ? " italic" : "") << ", character U+" << std::hex
                                      << static_cast<int>(a.unicode()));
      ASSERT_FALSE(laid.quick.empty());
      ASSERT_EQ(laid.quick, laid.qt) << FirstDifference(laid.quick, laid.qt);
    }
  }
}

// A line the quick path has written before is shown again, in another box,
// at another height, with another alignment, beside other lines: each
// time placed where Qt places it, and never a line of other characters or
// of another start across the box.
TEST(ReportPdfWriterQuickLayout, LinesShownAgainAsQt) {
  reporttest::EnsureApp();
  const QString lines[] = {QStringLiteral("Referente à NF-1201"), QStringLiteral("Não receber após 30 dias do vencimento."),
                           QStringLiteral("Cobrar juros de R$ 0,04 por dia de atraso."), QStringLiteral("R$ 313,46"),
                           QStringLiteral("R$ 313,4")};
  const QString texts[] = {lines[0] + '\n' + lines[1] + '\n' + lines[2], lines[1] + '\n' + lines[0],
                           QStringLiteral("Referente à NF-1202\n") + lines[1], lines[3], lines[4],
                           lines[3] + '\n' + lines[4]};
  struct Box {
    int flags;
    double width, height;
  };
  const Box boxes[] = {{Qt::AlignLeft | Qt::AlignTop, 6954, 1984},    {Qt::AlignLeft | Qt::AlignVCenter, 6718, 1653},
                       {Qt::AlignLeft | Qt::AlignBottom, 6954, 150},  {Qt::AlignRight | Qt::AlignVCenter, 6954, 1984},
                       {Qt::AlignRight | Qt::AlignVCenter, 2088, 302}, {Qt::AlignRight | Qt::AlignVCenter, 1615, 302},
                       {Qt::AlignHCenter | Qt::AlignBottom, 6954, 600}};
  for (const report::TFontStyle& font : {Font(7), Font(8, true)}) {
    for (int round = 0; round < 2; ++round) {
      for (const QString& text : texts) {
        for (const Box& box : boxes) {
          const report::TTextLayouts laid = report::LayOutTextBothWays(text, font, box.flags, box.width, box.height);
          SCOPED_TRACE(testing::Message() << text.toStdString() << ", flags " << box.flags << ", " << box.width
                                          << " x " << box.height << ", size " << font.size);
          ASSERT_FALSE(laid.quick.empty());
          ASSERT_EQ(laid.quick, laid.qt) << FirstDifference(laid.quick, laid.qt);
        }
      }
    }
  }
}

struct QuickCase {
  const char* name;
  QString text;
  report::TFontStyle font;
  int flags;
  double width, height;  // pixels at 1200 dpi
  bool quick;            // laid out without Qt
};

std::vector<QuickCase> QuickCases() {
  const int wrap = Qt::TextWordWrap;
  const QString message = QStringLiteral(
      "Referente à NF-1201\nNão receber após 30 dias do vencimento.\n"
      "Cobrar juros de R$ 0,04 por dia de atraso para pagamento após o vencimento.");
  return {
      {"one line, left and centred down", "José da Silva - CPF/CNPJ: 123.456.789-09", Font(7.5),
       Qt::AlignLeft | Qt::AlignVCenter, 5395, 302, true},
      {"a value to the right, bold", "R$ 1.234,56", Font(8, true), Qt::AlignRight | Qt::AlignVCenter, 1615, 302,
       true},
      {"centred at the bottom", "756-0", Font(14, true), Qt::AlignHCenter | Qt::AlignBottom, 907, 307, true},
      {"wider than its box, cut", "75691.30995 01123.456707 00014.300016 1 10230000012346", Font(10.5, true),
       Qt::AlignRight | Qt::AlignBottom, 1000, 425, true},
      {"lines of a message, each within the width", message, Font(7), Qt::AlignLeft | Qt::AlignTop | wrap, 6954,
       1984, true},
      {"lines below the box left out", message, Font(7), Qt::AlignLeft | Qt::AlignTop | wrap, 6954, 150, true},
      {"lines centred, not wrapped", message, Font(7), Qt::AlignHCenter | Qt::AlignVCenter, 6954, 1984, true},
      {"tabs and carriage returns as blanks", "a\tb\rc", Font(8), Qt::AlignLeft, 2000, 300, true},
      {"cut at a variant", QStringLiteral("Curto") + QChar(0x9c) + QStringLiteral("Longo"), Font(8), Qt::AlignLeft,
       2000, 300, true},
      {"italic and underlined", "Sacador/Avalista", Font(6.5, false, true, true), Qt::AlignLeft, 8938, 189, true},
      {"underlined to a letter that reaches past its advance", "Tarifa\nf", Font(8, false, false, true),
       Qt::AlignLeft, 8938, 600, true},
      {"a line that must wrap", message, Font(7), Qt::AlignLeft | Qt::AlignTop | wrap, 1500, 1984, false},
      {"a line that might wrap", "Empresa Modelo", Font(8), Qt::AlignLeft | wrap, 620, 300, false},
      {"a blank at the end", "Sacador/Avalista:  ", Font(6.5), Qt::AlignLeft, 8938, 189, false},
      {"a blank at the start of a line", "a\n b", Font(8), Qt::AlignLeft, 2000, 600, false},
      {"an empty line", "a\n\nb", Font(8), Qt::AlignLeft, 2000, 600, false},
      {"justified", message, Font(7), Qt::AlignJustify | wrap, 6954, 1984, false},
      {"a character of no Latin range", QStringLiteral("Preço: 10 ") + QChar(0x20ac), Font(8), Qt::AlignLeft, 2000,
       300, false},
      {"a soft hyphen", QStringLiteral("Pagamen") + QChar(0xad) + QStringLiteral("to"), Font(8), Qt::AlignLeft,
       2000, 300, false},
  };
}

class ReportPdfWriterQuick : public ::testing::TestWithParam<QuickCase> {};

// Where the quick path lays a text out, it places its lines as Qt does
// (alignment, stacking, lines below the box, the cut at the box,
// underlines); what it cannot vouch for it leaves to Qt.
TEST_P(ReportPdfWriterQuick, SameAsQtOrLeftToQt) {
  reporttest::EnsureApp();
  const QuickCase& c = GetParam();
  const report::TTextLayouts laid = report::LayOutTextBothWays(c.text, c.font, c.flags, c.width, c.height);
  ASSERT_FALSE(laid.qt.empty());
  EXPECT_EQ(!laid.quick.empty(), c.quick);
  if (!laid.quick.empty()) {
    EXPECT_EQ(laid.quick, laid.qt) << FirstDifference(laid.quick, laid.qt);
  }
}
INSTANTIATE_TEST_SUITE_P(Texts, ReportPdfWriterQuick, ::testing::ValuesIn(QuickCases()), NameOf<QuickCase>);

}  // namespace
