/*
 * Turns a report template given as JSON text into a TReportTemplate, and spots FastReport XML so
 * that it can be refused with a clear message. Parse checks the format and version, loads and
 * parses any named parent first through the caller's loader, then lays the child's page, font,
 * variables and bands over the result. Each JSON object passes through Members, which refuses
 * unknown keys and badly typed or out-of-range values, and every error goes through Fail as a
 * TReportError carrying a dotted path such as "bands[2].objects[0].font". The Parse helpers hand
 * each other only the JSON value, that path and the default font, and share no state.
 */
#include "report/ReportTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "report/ReportValue.h"

namespace report {

// Only the first 4096 bytes are checked for the XML prolog, after dropping a UTF-8 byte order mark
// and leading whitespace, but the TfrxReport root is searched for in the whole content.
bool IsFastReportTemplate(const QByteArray& content) {
  QByteArray head = content.left(4096);
  if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
  head = head.trimmed();
  return head.startsWith("<?xml") && content.contains("<TfrxReport");
}

// Returns the first band of the given kind, or nullptr when there is none; the pointer lasts only
// until `bands` is next changed.
const TBand* TReportTemplate::FindBand(TBandKind kind) const {
  for (const TBand& b : bands) {
    if (b.kind == kind) return &b;
  }
  return nullptr;
}

namespace {

// Largest depth at which a template may still name a parent, so a chain of parents, or a cycle
// between them, stops after four levels of bases.
constexpr int kMaxParentDepth = 4;

// Never returns: throws a TReportError whose text puts the path of the bad member before the
// reason.
[[noreturn]] void Fail(const QString& place, const QString& what) {
  throw TReportError(QStringLiteral("Modelo de relatório inválido: %1: %2").arg(place, what));
}

// Reads the members of one JSON object, refusing unknown ones so that a
// misspelt member is reported instead of silently ignored.
class Members {
 public:
  // Fails at once on a value that is not an object or on any key missing from `allowed`, so every
  // later getter only has to deal with absent or wrongly typed members.
  Members(const QJsonValue& value, QString place, QStringList allowed)
      : place_(std::move(place)), allowed_(std::move(allowed)) {
    if (!value.isObject()) Fail(place_, QStringLiteral("deve ser um objeto"));
    obj_ = value.toObject();
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
      if (!allowed_.contains(it.key())) Fail(Place(it.key()), QStringLiteral("membro desconhecido"));
    }
  }
  // An empty place is the document root, so top-level keys read as "page" rather than ".page".
  QString Place(const QString& key) const { return place_.isEmpty() ? key : place_ + "." + key; }
  bool Has(const QString& key) const { return obj_.contains(key); }
  QJsonValue Get(const QString& key) const { return obj_.value(key); }

  // An absent key gives the fallback without any range check; a present one must be a JSON number
  // within [min, max], which default to plus or minus a million.
  double Number(const QString& key, double fallback, double min = -1e6, double max = 1e6) const {
    if (!Has(key)) return fallback;
    const QJsonValue v = obj_.value(key);
    if (!v.isDouble()) Fail(Place(key), QStringLiteral("deve ser um número"));
    const double d = v.toDouble();
    if (d < min || d > max) Fail(Place(key), QStringLiteral("fora do intervalo de %1 a %2").arg(min).arg(max));
    return d;
  }
  QString Text(const QString& key, const QString& fallback = {}) const {
    if (!Has(key)) return fallback;
    const QJsonValue v = obj_.value(key);
    if (!v.isString()) Fail(Place(key), QStringLiteral("deve ser um texto"));
    return v.toString();
  }
  bool Bool(const QString& key, bool fallback) const {
    if (!Has(key)) return fallback;
    const QJsonValue v = obj_.value(key);
    if (!v.isBool()) Fail(Place(key), QStringLiteral("deve ser true ou false"));
    return v.toBool();
  }
  // An absent key takes the fallback, which is then tested against `choices` too, so each caller
  // must pass a fallback that is one of them.
  QString Choice(const QString& key, const QStringList& choices, const QString& fallback) const {
    const QString t = Text(key, fallback);
    if (!choices.contains(t)) Fail(Place(key), QStringLiteral("deve ser um de: %1").arg(choices.join(", ")));
    return t;
  }
  QJsonArray Array(const QString& key) const {
    if (!Has(key)) return {};
    const QJsonValue v = obj_.value(key);
    if (!v.isArray()) Fail(Place(key), QStringLiteral("deve ser uma lista"));
    return v.toArray();
  }

 private:
  QJsonObject obj_;
  QString place_;
  QStringList allowed_;
};

// An empty string or "none" gives an invalid QColor, meaning no colour, which differs from the
// fallback used when the key is absent; any other text must parse with QColor::fromString.
QColor ParseColor(const Members& m, const QString& key, const QColor& fallback) {
  if (!m.Has(key)) return fallback;
  const QString text = m.Text(key);
  if (text.isEmpty() || text == QLatin1String("none")) return QColor();
  const QColor c = QColor::fromString(text);
  if (!c.isValid()) Fail(m.Place(key), QStringLiteral("cor inválida \"%1\"").arg(text));
  return c;
}

// Every member left out keeps the value from `base`, so a font object only needs the fields it
// changes; size must lie between 1 and 200.
TFontStyle ParseFont(const QJsonValue& value, const QString& place, const TFontStyle& base) {
  const Members m(value, place, {"family", "size", "bold", "italic", "underline"});
  TFontStyle f = base;
  f.family = m.Text("family", base.family);
  f.size = m.Number("size", base.size, 1, 200);
  f.bold = m.Bool("bold", base.bold);
  f.italic = m.Bool("italic", base.italic);
  f.underline = m.Bool("underline", base.underline);
  return f;
}

// Accepts one side name or a list of them and ORs their flags, so ["left", "top"] gives kFrameLeft
// | kFrameTop; "none" adds nothing, and a non-string list element becomes an empty string and
// fails as an unknown side.
int ParseFrame(const Members& m, const QString& key) {
  if (!m.Has(key)) return 0;
  const QJsonValue v = m.Get(key);
  QStringList sides;
  if (v.isString()) {
    sides.append(v.toString());
  } else if (v.isArray()) {
    for (const QJsonValue& s : v.toArray()) sides.append(s.toString());
  } else {
    Fail(m.Place(key), QStringLiteral("deve ser um texto ou uma lista"));
  }
  int frame = 0;
  for (const QString& s : sides) {
    if (s == QLatin1String("all")) frame |= kFrameAll;
    else if (s == QLatin1String("left")) frame |= kFrameLeft;
    else if (s == QLatin1String("top")) frame |= kFrameTop;
    else if (s == QLatin1String("right")) frame |= kFrameRight;
    else if (s == QLatin1String("bottom")) frame |= kFrameBottom;
    else if (s != QLatin1String("none")) Fail(m.Place(key), QStringLiteral("lado desconhecido \"%1\"").arg(s));
  }
  return frame;
}

// Absent keys mean left and top alignment; the result combines one horizontal and one vertical Qt
// flag.
int ParseAlign(const Members& m) {
  const QString h = m.Choice("align", {"left", "center", "right", "justify"}, "left");
  const QString v = m.Choice("valign", {"top", "middle", "bottom"}, "top");
  int a = h == "left" ? Qt::AlignLeft : h == "center" ? Qt::AlignHCenter : h == "right" ? Qt::AlignRight
                                                                                       : Qt::AlignJustify;
  a |= v == "top" ? Qt::AlignTop : v == "middle" ? Qt::AlignVCenter : Qt::AlignBottom;
  return a;
}

void CheckFormatsIn(const QString& text, const QString& place) {
  // Formats follow '|' inside brackets; check the names now so a typo fails
  // when the template is read rather than on the first page.
  int pos = 0;
  // Scans each bracketed field up to the first ']' after it; a "[[" pair is stepped over and never
  // opens a field, and a stray ']' outside brackets is ignored.
  while ((pos = text.indexOf(QLatin1Char('['), pos)) >= 0) {
    if (text.mid(pos, 2) == QLatin1String("[[")) { pos += 2; continue; }
    const int end = text.indexOf(QLatin1Char(']'), pos);
    if (end < 0) Fail(place, QStringLiteral("\"[\" sem \"]\" correspondente"));
    const QString inner = text.mid(pos + 1, end - pos - 1);
    const int bar = inner.indexOf(QLatin1Char('|'));
    // In "[x|abc]" the inner text is "x|abc" and "abc" is the format name checked; a field without
    // '|' has no format to check.
    if (bar >= 0 && !IsKnownFormat(inner.mid(bar + 1))) {
      Fail(place, QStringLiteral("formato desconhecido \"%1\"").arg(inner.mid(bar + 1)));
    }
    pos = end + 1;
  }
}

TReportObject ParseObject(const QJsonValue& value, const QString& place, const TFontStyle& defaultFont) {
  // The allowed list covers the members of every object type, so a member that belongs to another
  // type, such as "ratio" on a text object, is accepted and simply not read.
  const Members probe(value, place,
                      {"type", "name", "x", "y", "width", "height", "x2", "y2", "visibleIf", "text", "font",
                       "align", "valign", "wrap", "color", "fill", "frame", "frameWidth", "lineWidth", "dashed",
                       "source", "value", "keepAspect", "symbology", "narrow", "ratio", "quietZone", "level"});
  const Members& m = probe;
  TReportObject o;
  const QString type = m.Choice("type", {"text", "line", "rect", "image", "barcode", "qrcode"}, "text");
  o.kind = type == "text" ? TObjectKind::Text : type == "line" ? TObjectKind::Line : type == "rect"
               ? TObjectKind::Rect : type == "image" ? TObjectKind::Image : type == "barcode"
               ? TObjectKind::Barcode : TObjectKind::QrCode;
  o.name = m.Text("name");
  o.x = m.Number("x", 0, -1000, 2000);
  o.y = m.Number("y", 0, -1000, 2000);
  o.w = m.Number("width", 0, 0, 2000);
  o.h = m.Number("height", 0, 0, 2000);
  o.visibleIf = m.Text("visibleIf");
  o.font = m.Has("font") ? ParseFont(m.Get("font"), m.Place("font"), defaultFont) : defaultFont;
  o.align = ParseAlign(m);
  o.wrap = m.Bool("wrap", true);
  o.color = ParseColor(m, "color", Qt::black);
  o.fill = ParseColor(m, "fill", QColor());
  // A rectangle is its frame: all four sides unless the template says otherwise.
  o.frame = m.Has("frame") || type != "rect" ? ParseFrame(m, "frame") : kFrameAll;
  // "lineWidth" wins over "frameWidth" when both are given; either way the width defaults to 0.2
  // and must lie between 0 and 20.
  o.frameWidth = m.Number(m.Has("lineWidth") ? "lineWidth" : "frameWidth", 0.2, 0, 20);
  o.dashed = m.Bool("dashed", false);
  o.text = m.Text("text");
  o.value = m.Text("value");
  // Bracket fields and their formats are checked in text and value for every object type, not only
  // text objects.
  CheckFormatsIn(o.text, m.Place("text"));
  CheckFormatsIn(o.value, m.Place("value"));
  switch (o.kind) {
    case TObjectKind::Line:
      // The end point defaults to the far corner of the box: x 10 with width 50 gives x2 60.
      o.x2 = m.Number("x2", o.x + o.w, -1000, 2000);
      o.y2 = m.Number("y2", o.y + o.h, -1000, 2000);
      break;
    case TObjectKind::Image: {
      const QString src = m.Choice("source", {"file", "field", "variable"}, "file");
      o.imageSource = src == "file" ? TImageSource::File : src == "field" ? TImageSource::Field
                                                                         : TImageSource::Variable;
      o.keepAspect = m.Bool("keepAspect", true);
      // An image needs a value, which the source chosen above turns into a file name, a field or a
      // variable.
      if (o.value.isEmpty()) Fail(m.Place("value"), QStringLiteral("a imagem precisa de um valor"));
      break;
    }
    case TObjectKind::Barcode:
      // Only the symbology name is checked here, and i25 is the only one accepted; its value is
      // not stored.
      m.Choice("symbology", {"i25"}, "i25");
      o.narrow = m.Number("narrow", 0.254, 0.1, 2);
      o.ratio = m.Number("ratio", 3.0, 2.0, 3.0);
      // A barcode with no height gets 13, the same as kI25HeightMm.
      if (o.h <= 0) o.h = 13;
      break;
    case TObjectKind::QrCode: {
      // The number is truncated to whole modules, so 2.7 becomes 2.
      o.quietZone = static_cast<int>(m.Number("quietZone", 1, 0, 10));
      const QString level = m.Choice("level", {"L", "M", "Q", "H"}, "M");
      o.level = level.at(0);
      // A QR code is square and has no default width, so a missing or zero width fails here.
      if (o.w <= 0) Fail(m.Place("width"), QStringLiteral("o QR code precisa de largura"));
      break;
    }
    default:
      break;
  }
  return o;
}

// `extra` lets a band's own members pass the unknown-member check when the band and its body share
// one JSON object.
TSection ParseSection(const QJsonValue& value, const QString& place, const TFontStyle& font,
                      const QStringList& extra) {
  QStringList allowed = {"height", "visibleIf", "objects"};
  allowed += extra;
  const Members m(value, place, allowed);
  TSection s;
  s.height = m.Number("height", 0, 0, 2000);
  s.visibleIf = m.Text("visibleIf");
  const QJsonArray objects = m.Array("objects");
  for (int i = 0; i < objects.size(); ++i) {
    s.objects.push_back(ParseObject(objects[i], m.Place(QStringLiteral("objects[%1]").arg(i)), font));
  }
  return s;
}

TAutoColumns ParseAutoColumns(const QJsonValue& value, const QString& place, const TFontStyle& font) {
  TAutoColumns a;
  a.headerFont = font;
  a.headerFont.bold = true;
  // The boolean form true switches columns on with the defaults; false leaves them off.
  if (value.isBool()) {
    a.enabled = value.toBool();
    return a;
  }
  const Members m(value, place, {"fields", "headerHeight", "headerFont"});
  a.enabled = true;
  // A field name that is not a string becomes an empty string here rather than failing.
  for (const QJsonValue& f : m.Array("fields")) a.fields.append(f.toString());
  a.headerHeight = m.Number("headerHeight", 6, 0, 100);
  if (m.Has("headerFont")) a.headerFont = ParseFont(m.Get("headerFont"), m.Place("headerFont"), a.headerFont);
  return a;
}

TBand ParseBand(const QJsonValue& value, const QString& place, const TFontStyle& font) {
  static const QStringList kBandMembers = {"type",    "name",   "dataset", "header",         "footer",
                                           "groups",  "pageBreakAfterRow", "printIfEmpty", "repeatHeader",
                                           "printOnFirstPage", "startNewPage", "autoColumns"};
  // Band and body members are read from the same object, so this Members allows both lists and
  // ParseSection receives kBandMembers as its extra names.
  const Members m(value, place, kBandMembers + QStringList{"height", "visibleIf", "objects"});
  TBand b;
  const QString type =
      m.Choice("type", {"pageHeader", "pageFooter", "title", "summary", "child", "data"}, "child");
  b.kind = type == "pageHeader" ? TBandKind::PageHeader : type == "pageFooter" ? TBandKind::PageFooter
           : type == "title" ? TBandKind::Title : type == "summary" ? TBandKind::Summary
           : type == "data" ? TBandKind::Data : TBandKind::Child;
  b.name = m.Text("name");
  b.body = ParseSection(value, place, font, kBandMembers);
  b.printOnFirstPage = m.Bool("printOnFirstPage", true);
  b.startNewPage = m.Bool("startNewPage", false);
  // Dataset, header, footer, groups and autoColumns fail on other bands, while members such as
  // printIfEmpty or repeatHeader pass the check and are not read.
  if (b.kind != TBandKind::Data) {
    for (const char* key : {"dataset", "header", "footer", "groups", "autoColumns"}) {
      if (m.Has(key)) Fail(m.Place(key), QStringLiteral("só vale em bandas de dados"));
    }
    return b;
  }
  b.dataset = m.Text("dataset");
  // A data band must name its dataset.
  if (b.dataset.isEmpty()) Fail(m.Place("dataset"), QStringLiteral("a banda de dados precisa de um dataset"));
  if (m.Has("header")) b.header = ParseSection(m.Get("header"), m.Place("header"), font, {});
  if (m.Has("footer")) b.footer = ParseSection(m.Get("footer"), m.Place("footer"), font, {});
  const QJsonArray groups = m.Array("groups");
  for (int i = 0; i < groups.size(); ++i) {
    const QString gp = m.Place(QStringLiteral("groups[%1]").arg(i));
    const Members g(groups[i], gp, {"condition", "header", "footer", "newPage"});
    TGroup group;
    group.condition = g.Text("condition");
    // Each group needs a condition, and its bracket formats are checked like those of object text.
    if (group.condition.isEmpty()) Fail(g.Place("condition"), QStringLiteral("o grupo precisa de uma condição"));
    CheckFormatsIn(group.condition, g.Place("condition"));
    if (g.Has("header")) group.header = ParseSection(g.Get("header"), g.Place("header"), font, {});
    if (g.Has("footer")) group.footer = ParseSection(g.Get("footer"), g.Place("footer"), font, {});
    group.newPage = g.Bool("newPage", false);
    b.groups.push_back(std::move(group));
  }
  b.pageBreakAfterRow = m.Bool("pageBreakAfterRow", false);
  b.printIfEmpty = m.Bool("printIfEmpty", false);
  b.repeatHeader = m.Bool("repeatHeader", true);
  if (m.Has("autoColumns")) b.autoColumns = ParseAutoColumns(m.Get("autoColumns"), m.Place("autoColumns"), font);
  return b;
}

TPageSettings ParsePage(const QJsonValue& value, const TPageSettings& base) {
  TPageSettings p = base;
  // A template without "page" keeps the settings it inherited unchanged.
  if (value.isUndefined()) return p;
  const Members m(value, "page", {"size", "width", "height", "orientation", "margins"});
  // The size defaults to custom when a width is given, otherwise to A4.
  const QString size = m.Choice("size", {"A4", "Letter", "Legal", "custom"}, m.Has("width") ? "custom" : "A4");
  double w = 210, h = 297;
  if (size == "Letter") { w = 215.9; h = 279.4; }
  if (size == "Legal") { w = 215.9; h = 355.6; }
  // A given width overrides a named size; the fallbacks undo the base's landscape swap, so both
  // values are taken in portrait order.
  if (size == "custom" || m.Has("width")) {
    w = m.Number("width", base.landscape ? base.height : base.width, 20, 2000);
    h = m.Number("height", base.landscape ? base.width : base.height, 20, 2000);
  }
  p.landscape = m.Choice("orientation", {"portrait", "landscape"}, base.landscape ? "landscape" : "portrait") ==
                "landscape";
  // The larger side becomes the width in landscape and the height in portrait, so A4 landscape
  // gives 297 by 210 whatever order the numbers were given in.
  p.width = p.landscape ? std::max(w, h) : std::min(w, h);
  p.height = p.landscape ? std::min(w, h) : std::max(w, h);
  if (m.Has("margins")) {
    const Members mm(m.Get("margins"), m.Place("margins"), {"left", "top", "right", "bottom"});
    p.left = mm.Number("left", base.left, 0, 200);
    p.top = mm.Number("top", base.top, 0, 200);
    p.right = mm.Number("right", base.right, 0, 200);
    p.bottom = mm.Number("bottom", base.bottom, 0, 200);
  }
  // Checked even when margins are absent, since inherited margins may not fit a smaller page; left
  // 110 plus right 100 on a 210 mm wide page fails.
  if (p.left + p.right >= p.width || p.top + p.bottom >= p.height) {
    Fail("page.margins", QStringLiteral("as margens não deixam espaço na página"));
  }
  return p;
}

// A band from `own` replaces the base band with the same name, ignoring case, in that band's
// place; unnamed bands and new names are appended in order.
void MergeBands(std::vector<TBand>& base, std::vector<TBand> own) {
  for (TBand& b : own) {
    auto same = std::find_if(base.begin(), base.end(), [&](const TBand& p) {
      // Because appended bands join `base`, a later own band with the same name as an earlier one
      // replaces it.
      return !b.name.isEmpty() && p.name.compare(b.name, Qt::CaseInsensitive) == 0;
    });
    if (same != base.end()) {
      *same = std::move(b);
    } else {
      base.push_back(std::move(b));
    }
  }
}

TReportTemplate Parse(const QByteArray& content, const TParentLoader& parents, int depth) {
  if (IsFastReportTemplate(content)) {
    throw TReportError(QStringLiteral(
        "O modelo está no formato do FastReport, que este programa não consegue abrir."));
  }
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(content, &err);
  if (err.error != QJsonParseError::NoError) {
    // The error line is the count of newlines before the error offset, plus one.
    const int line = static_cast<int>(content.left(err.offset).count('\n')) + 1;
    Fail(QStringLiteral("linha %1").arg(line), err.errorString());
  }
  // A document that is not an object gives an empty object here, which then fails the format check
  // below.
  const Members m(doc.object(), QString(),
                  {"format", "version", "name", "parent", "page", "font", "variables", "bands"});
  if (!doc.isObject() || m.Text("format") != QLatin1String(kFormatName)) {
    Fail("format", QStringLiteral("deve ser \"%1\"").arg(kFormatName));
  }
  // A missing version reads as 0 and is refused along with any version above kFormatVersion.
  const int version = static_cast<int>(m.Number("version", 0, 0, 1000));
  if (version < 1 || version > kFormatVersion) {
    Fail("version", QStringLiteral("versão %1 não suportada (esta versão lê até a %2)").arg(version).arg(kFormatVersion));
  }
  TReportTemplate t;
  t.parent = m.Text("parent");
  if (!t.parent.isEmpty()) {
    if (depth >= kMaxParentDepth) Fail("parent", QStringLiteral("modelos base encadeados demais"));
    // An empty loader or one that returns nothing ends with a "not found" error.
    const std::optional<QByteArray> base = parents ? parents(t.parent) : std::nullopt;
    if (!base) throw TReportError(QStringLiteral("Modelo base \"%1\" não encontrado.").arg(t.parent));
    const QString parentName = t.parent;
    // The parent's whole template becomes the starting point, and the child's name for it is
    // restored after.
    t = Parse(*base, parents, depth + 1);
    t.parent = parentName;
  }
  // Each member below overrides only what it sets: variables replace same-named entries and keep
  // the rest, and the name falls back to the parent's.
  t.name = m.Text("name", t.name);
  t.page = ParsePage(m.Get("page"), t.page);
  if (m.Has("font")) t.defaultFont = ParseFont(m.Get("font"), "font", t.defaultFont);
  if (m.Has("variables")) {
    const QJsonValue v = m.Get("variables");
    if (!v.isObject()) Fail("variables", QStringLiteral("deve ser um objeto"));
    const QVariantMap own = v.toObject().toVariantMap();
    for (auto it = own.begin(); it != own.end(); ++it) t.variables.insert(it.key(), it.value());
  }
  std::vector<TBand> own;
  const QJsonArray bands = m.Array("bands");
  for (int i = 0; i < bands.size(); ++i) {
    // The child's bands use the default font as it stands after this template's "font", while
    // inherited bands keep the font their own template had.
    own.push_back(ParseBand(bands[i], QStringLiteral("bands[%1]").arg(i), t.defaultFont));
  }
  MergeBands(t.bands, std::move(own));
  return t;
}

}  // namespace

// Public entry point; parsing starts at depth 0, so up to kMaxParentDepth levels of parents may
// follow.
TReportTemplate ParseTemplate(const QByteArray& content, const TParentLoader& parents) {
  return Parse(content, parents, 0);
}

}  // namespace report
