#pragma once
// Report templates in our own format (report/FORMAT.md): a JSON document
// with page settings and bands of objects, measured in millimetres.
//
// Parsing checks every member and fails with TReportError naming the place
// ("bandas[2].objetos[0].x: ..."), so a broken template never renders half.
// Templates in FastReport's own format are recognised and refused.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace report {

// Every failure of the engine: a Portuguese text for the user.
class TReportError : public std::runtime_error {
 public:
  explicit TReportError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

inline constexpr const char* kFormatName = "cobranca-report";
inline constexpr int kFormatVersion = 1;

// True for a template written by FastReport: XML ("<?xml" after blanks and a
// byte-order mark) holding a TfrxReport element. Such templates cannot be
// rendered here.
bool IsFastReportTemplate(const QByteArray& content);

struct TFontStyle {
  QString family = QStringLiteral("DejaVu Sans");
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class TObjectKind { Text, Line, Rect, Image, Barcode, QrCode };
enum class TImageSource { File, Field, Variable };

// Frame sides of a text or rectangle.
enum TFrameSide { kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8, kFrameAll = 15 };

struct TReportObject {
  TObjectKind kind = TObjectKind::Text;
  QString name;
  double x = 0, y = 0, w = 0, h = 0;  // mm, from the band's top left corner
  QString visibleIf;                  // expression; empty: always visible
  // text: the text with [expressions], its font, alignment and colours
  QString text;
  TFontStyle font;
  int align = 0;  // Qt::Alignment flags
  bool wrap = true;
  QColor color = Qt::black;
  QColor fill;  // invalid: no fill
  int frame = 0;
  double frameWidth = 0.2;  // mm, also the pen of lines and rectangles
  bool dashed = false;
  // line: from (x, y) to (x2, y2)
  double x2 = 0, y2 = 0;
  // image, barcode and QR code: the value expression
  TImageSource imageSource = TImageSource::File;
  QString value;
  bool keepAspect = true;
  // barcode: Interleaved 2 of 5, FEBRABAN dimensions by default
  double narrow = 0.254;  // mm
  double ratio = 3.0;     // wide : narrow
  // QR code
  int quietZone = 1;  // modules
  QChar level = QLatin1Char('M');
};

struct TSection {
  double height = 0;
  QString visibleIf;
  std::vector<TReportObject> objects;
};

struct TGroup {
  QString condition;  // expression; a new group starts when its text changes
  std::optional<TSection> header;
  std::optional<TSection> footer;
  bool newPage = false;
};

// Columns made from the dataset's fields when the band has none of its own:
// a header row of field names and one text per field, evenly spread.
struct TAutoColumns {
  bool enabled = false;
  QStringList fields;  // empty: every field of the dataset
  TFontStyle headerFont;
  double headerHeight = 6;
};

enum class TBandKind { PageHeader, PageFooter, Title, Summary, Child, Data };

struct TBand {
  TBandKind kind = TBandKind::Child;
  QString name;
  TSection body;
  bool printOnFirstPage = true;  // page header and footer
  bool startNewPage = false;     // title, child, data and summary
  // data bands
  QString dataset;
  std::optional<TSection> header;  // before the first row, repeated on new pages
  std::optional<TSection> footer;  // after the last row
  std::vector<TGroup> groups;
  bool pageBreakAfterRow = false;
  bool printIfEmpty = false;
  bool repeatHeader = true;
  TAutoColumns autoColumns;
};

struct TPageSettings {
  double width = 210, height = 297;  // mm, after orientation
  double left = 10, top = 10, right = 10, bottom = 10;
  bool landscape = false;
};

struct TReportTemplate {
  QString name;
  QString parent;  // name of the base template, resolved while parsing
  TPageSettings page;
  TFontStyle defaultFont;
  QVariantMap variables;  // defaults, overridden by the caller's variables
  std::vector<TBand> bands;

  const TBand* FindBand(TBandKind kind) const;
};

// Answers the text of a base template by name; empty when there is none.
using TParentLoader = std::function<std::optional<QByteArray>(const QString& name)>;

// Parses a template; a template naming a parent is merged over it (bands of
// the same name replace the parent's, others are added after them). Throws
// TReportError for FastReport templates, invalid JSON, another format or a
// newer version, a missing base template and any invalid member.
TReportTemplate ParseTemplate(const QByteArray& content, const TParentLoader& parents = {});

}  // namespace report
