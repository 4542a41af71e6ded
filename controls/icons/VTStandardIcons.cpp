/*
 * Draws the program's standard button icons as vector pictures. Each key maps to a drawing
 * function that builds its icon out of Canvas primitives on a 16 by 16 unit grid. DrawStandardIcon
 * looks up a key (upper-cased), scales a painter from the grid to the requested size and returns
 * an ARGB32 image with transparent background. StandardActions names 58 keys in a fixed order;
 * every one of them has a drawer, and the table also holds further keys (the HTML editor's ED_ set
 * and PESQUISA) that the list leaves out.
 */
#include "VTStandardIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace vticons {
namespace {

// Colours of the set: green for what adds or confirms, red for what removes
// or gives up, blue for moving and information, amber for documents and
// folders, slate for tools.
const QColor kGreen(0x2e, 0x8b, 0x3e);
const QColor kRed(0xc0, 0x39, 0x2b);
const QColor kBlue(0x2a, 0x6e, 0xbb);
const QColor kAmber(0xe0, 0xa0, 0x20);
const QColor kSlate(0x4a, 0x55, 0x63);
// kPaper fills sheets of paper and kLine outlines them, and several other drawings reuse both.
const QColor kPaper(0xfd, 0xfd, 0xf8);
const QColor kLine(0x55, 0x55, 0x55);

// Drawing primitives on the 16-unit grid; every icon is a few of them.
class Canvas {
 public:
  // Holds only a reference to the caller's painter, which must outlive the Canvas. Pen and brush
  // set by one primitive stay on that painter for the next, which is why each primitive and each
  // drawer sets its own pen and brush before drawing.
  explicit Canvas(QPainter& p) : p_(p) {}

  QPainter& P() { return p_; }

  // Round caps and joins keep the thick strokes of checks, crosses and arrows from showing square
  // corners at small sizes.
  void Pen(const QColor& c, qreal w = 1.0) {
    p_.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  void NoPen() { p_.setPen(Qt::NoPen); }
  void Fill(const QColor& c) { p_.setBrush(c); }
  void NoFill() { p_.setBrush(Qt::NoBrush); }

  // The brush is cleared because drawPath also fills an open path, which would turn the tick into
  // a solid triangle; the default width 2.2 suits the full 16-unit grid, and callers that scale
  // the painter down pass a thicker pen to make up for it.
  void Check(const QColor& c, qreal w = 2.2) {
    Pen(c, w);
    NoFill();
    QPainterPath path;
    path.moveTo(2.5, 8.5);
    path.lineTo(6.0, 12.0);
    path.lineTo(13.5, 3.5);
    p_.drawPath(path);
  }
  // An inset of 3.5 draws the diagonals from (3.5, 3.5) to (12.5, 12.5) and from (12.5, 3.5) to
  // (3.5, 12.5).
  void Cross(const QColor& c, qreal inset = 3.5, qreal w = 2.2) {
    Pen(c, w);
    p_.drawLine(QPointF(inset, inset), QPointF(16 - inset, 16 - inset));
    p_.drawLine(QPointF(16 - inset, inset), QPointF(inset, 16 - inset));
  }
  // A plus or minus sign centred on (cx, cy) with arm length r.
  void Plus(const QColor& c, qreal cx = 8, qreal cy = 8, qreal r = 5, qreal w = 2.4) {
    Pen(c, w);
    p_.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
    p_.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
  }
  void Minus(const QColor& c, qreal cx = 8, qreal cy = 8, qreal r = 5, qreal w = 2.4) {
    Pen(c, w);
    p_.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
  }
  // A round badge with a white mark, for the "2" variants and INFO.
  void Badge(const QColor& c) {
    // The brush is left set to the badge colour, so the caller sets its own fill before drawing
    // the mark on top.
    NoPen();
    Fill(c);
    p_.drawEllipse(QRectF(1, 1, 14, 14));
  }
  // A solid arrow pointing right, turned by `degrees` about the centre.
  void Arrow(const QColor& c, qreal degrees) {
    // Translating to the centre, rotating and translating back turns the shape about (8, 8)
    // instead of the top left corner; save/restore also puts pen and brush back afterwards.
    p_.save();
    p_.translate(8, 8);
    p_.rotate(degrees);
    p_.translate(-8, -8);
    NoPen();
    Fill(c);
    QPolygonF poly;
    // A shaft from x 2 to 8 between y 6 and 10, then a head from x 8 to a tip at (14, 8), spanning
    // y 2.5 to 13.5.
    poly << QPointF(2, 6) << QPointF(8, 6) << QPointF(8, 2.5) << QPointF(14, 8) << QPointF(8, 13.5)
         << QPointF(8, 10) << QPointF(2, 10);
    p_.drawPolygon(poly);
    p_.restore();
  }
  // A chevron (or a pair) pointing right, turned by `degrees`.
  void Chevrons(const QColor& c, qreal degrees, int count) {
    p_.save();
    p_.translate(8, 8);
    p_.rotate(degrees);
    p_.translate(-8, -8);
    Pen(c, 2.4);
    NoFill();
    const qreal step = 5;
    // A single chevron starting at 6 spans 6 to 11; a pair starts at 3.5 and 8.5 and spans 3.5 to
    // 13.5, so either is about centred on the grid.
    const qreal start = count == 1 ? 6 : 3.5;
    for (int i = 0; i < count; ++i) {
      const qreal x = start + i * step;
      QPainterPath path;
      path.moveTo(x, 3);
      path.lineTo(x + 5, 8);
      path.lineTo(x, 13);
      p_.drawPath(path);
    }
    p_.restore();
  }
  // A sheet of paper with a folded corner inside the given box.
  void Page(qreal x, qreal y, qreal w, qreal h, const QColor& fill = kPaper) {
    Pen(kLine, 1.0);
    Fill(fill);
    QPolygonF poly;
    poly << QPointF(x, y) << QPointF(x + w - 3, y) << QPointF(x + w, y + 3) << QPointF(x + w, y + h)
         << QPointF(x, y + h);
    p_.drawPolygon(poly);
    NoFill();
    p_.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
    p_.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
  }
  // Leaves the pen grey for whatever the caller draws next.
  void TextLines(qreal x, qreal y, qreal w, int count, qreal gap = 2.0) {
    Pen(QColor(0x99, 0x99, 0x99), 1.0);
    for (int i = 0; i < count; ++i) p_.drawLine(QPointF(x, y + i * gap), QPointF(x + w, y + i * gap));
  }
  // A small table: header row and cells.
  void Grid(qreal x, qreal y, qreal w, qreal h) {
    Pen(kLine, 1.0);
    Fill(Qt::white);
    p_.drawRect(QRectF(x, y, w, h));
    NoPen();
    Fill(QColor(0x9c, 0xb8, 0xd8));
    p_.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, 2.5));
    Pen(QColor(0x88, 0x88, 0x88), 0.8);
    for (qreal yy = y + 3 + 2.5; yy < y + h - 0.5; yy += 2.5) p_.drawLine(QPointF(x, yy), QPointF(x + w, yy));
    p_.drawLine(QPointF(x + w / 2, y + 3), QPointF(x + w / 2, y + h));
  }
  // The lens spans 2 to 10.5, and the handle starts at 9.5, where it overlaps the lens rim.
  void Magnifier(const QColor& glass = QColor(0xcf, 0xe3, 0xf5)) {
    Pen(kSlate, 1.6);
    Fill(glass);
    p_.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    Pen(kSlate, 2.8);
    p_.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  }
  // The offset is applied before the turn about the centre, so dx and dy move the pencil in the
  // icon's unrotated coordinates; the 45 degree turn points its tip to the lower right.
  void Pencil(qreal dx = 0, qreal dy = 0) {
    p_.save();
    p_.translate(dx, dy);
    p_.translate(8, 8);
    p_.rotate(45);
    p_.translate(-8, -8);
    Pen(QColor(0x6b, 0x4e, 0x16), 0.8);
    Fill(kAmber);
    p_.drawRect(QRectF(6.2, 1.5, 3.6, 9.5));
    Fill(QColor(0xf2, 0xd3, 0xa0));
    QPolygonF tip;
    tip << QPointF(6.2, 11) << QPointF(9.8, 11) << QPointF(8, 14.5);
    p_.drawPolygon(tip);
    Fill(kRed);
    p_.drawRect(QRectF(6.2, 0.5, 3.6, 1.6));
    p_.restore();
  }
  void Globe(const QColor& sea = QColor(0x3f, 0x8f, 0xd2)) {
    Pen(QColor(0x1f, 0x4e, 0x8a), 1.0);
    Fill(sea);
    p_.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    NoFill();
    Pen(QColor(0xe8, 0xf2, 0xfb), 0.9);
    p_.drawEllipse(QRectF(5, 1.5, 6, 13));
    p_.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p_.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
    p_.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
  }
  // The outline and the shutter slot use the body colour darkened to 150 percent; the label and
  // shutter areas are drawn without a pen over the body.
  void Floppy(const QColor& body) {
    Pen(body.darker(150), 1.0);
    Fill(body);
    QPolygonF poly;
    poly << QPointF(1.5, 1.5) << QPointF(12.5, 1.5) << QPointF(14.5, 3.5) << QPointF(14.5, 14.5)
         << QPointF(1.5, 14.5);
    p_.drawPolygon(poly);
    NoPen();
    Fill(Qt::white);
    p_.drawRect(QRectF(4, 1.5, 7.5, 4.5));
    Fill(QColor(0xee, 0xee, 0xee));
    p_.drawRect(QRectF(3.5, 8.5, 9, 6));
    Fill(body.darker(150));
    p_.drawRect(QRectF(8.5, 2.3, 2, 3));
  }
  // The open shackle is a smaller arc moved to the right; the closed one spans the full body. The
  // closed body is 2 units wider, and its keyhole moves one unit right to stay centred.
  void Padlock(bool open) {
    Pen(kSlate, 1.8);
    NoFill();
    QPainterPath shackle;
    if (open) {
      shackle.moveTo(11.5, 7);
      shackle.lineTo(11.5, 4.5);
      // Qt arc angles start at three o'clock and run counterclockwise for positive spans, so 0 to
      // 180 sweeps over the top; the closed shackle's 180 and -180 sweep over the top from the
      // left side.
      shackle.arcTo(QRectF(8.5, 1.5, 6, 6), 0, 180);
    } else {
      shackle.moveTo(4.5, 7);
      shackle.lineTo(4.5, 5);
      shackle.arcTo(QRectF(4.5, 1.5, 7, 7), 180, -180);
      shackle.lineTo(11.5, 7);
    }
    p_.drawPath(shackle);
    Pen(QColor(0x9a, 0x6a, 0x00), 1.0);
    Fill(kAmber);
    p_.drawRoundedRect(QRectF(2.5, 7, 9 + (open ? 0 : 2), 7.5), 1.2, 1.2);
    NoPen();
    Fill(QColor(0x5a, 0x3c, 0x00));
    p_.drawEllipse(QRectF(open ? 6 : 7, 9.5, 2, 2));
  }
  // The open front is a slanted parallelogram that sticks out past the back on the right; the
  // closed front is a plain rectangle over the lower part of the back.
  void Folder(bool open) {
    Pen(QColor(0x9a, 0x6a, 0x00), 1.0);
    Fill(QColor(0xf0, 0xc0, 0x50));
    QPolygonF back;
    back << QPointF(1.5, 3) << QPointF(6, 3) << QPointF(7.5, 4.5) << QPointF(14, 4.5) << QPointF(14, 13.5)
         << QPointF(1.5, 13.5);
    p_.drawPolygon(back);
    Fill(kAmber);
    QPolygonF front;
    if (open)
      front << QPointF(3.5, 7) << QPointF(15.5, 7) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
    else
      front << QPointF(1.5, 6.5) << QPointF(14, 6.5) << QPointF(14, 13.5) << QPointF(1.5, 13.5);
    p_.drawPolygon(front);
  }

 private:
  QPainter& p_;
};

// A letter of the formatting buttons (B, I, U, A).
void Letter(Canvas& c, const QString& letter, bool bold, bool italic, bool underline, qreal height = 14) {
  // If this family is not installed, Qt substitutes another font, so the letters can look
  // different between machines.
  QFont font(QStringLiteral("DejaVu Serif"));
  // The pixel size is truncated, so ED_COLOR's 11.5 becomes 11.
  font.setPixelSize(static_cast<int>(height));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  c.P().setFont(font);
  c.Pen(QColor(0x22, 0x22, 0x22));
  c.P().drawText(QRectF(0, 0, 16, height + 1), Qt::AlignCenter, letter);
}

// Lines of text between the given left and right ends, top to bottom.
void TextBars(Canvas& c, std::initializer_list<std::pair<qreal, qreal>> bars) {
  c.Pen(kSlate, 1.6);
  qreal y = 2.5;
  for (const auto& [left, right] : bars) {
    c.P().drawLine(QPointF(left, y), QPointF(right, y));
    y += 3.6;
  }
}

// Three list items with numbers or bullets.
void ListLines(Canvas& c, bool numbered) {
  for (int i = 0; i < 3; ++i) {
    // Items sit at y 3, 8 and 13; each line starts at x 6, leaving the first 5 units for the
    // number or bullet.
    const qreal y = 3 + i * 5;
    c.Pen(kSlate, 1.6);
    c.P().drawLine(QPointF(6, y), QPointF(15, y));
    if (numbered) {
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPixelSize(6);
      font.setBold(true);
      c.P().setFont(font);
      c.Pen(kBlue);
      // Each number is centred in a 5 by 7 box around its line's height.
      c.P().drawText(QRectF(0, y - 3.5, 5, 7), Qt::AlignCenter, QString::number(i + 1));
    } else {
      c.NoPen();
      c.Fill(kBlue);
      c.P().drawEllipse(QRectF(1.5, y - 1.5, 3, 3));
    }
  }
}

using Drawer = std::function<void(Canvas&)>;

// Each key and how it is drawn.
const QHash<QString, Drawer>& Drawers() {
  // A function-local static built once on the first call. The keys must be upper case because
  // DrawStandardIcon upper-cases the name before looking it up.
  static const QHash<QString, Drawer> table = {
      {"GRAVAR", [](Canvas& c) { c.Floppy(kBlue); }},
      {"DESISTIR",
       [](Canvas& c) {
         // an undo arrow: a hook turning back to the left
         c.Pen(kRed, 2.2);
         c.NoFill();
         QPainterPath path;
         // A horizontal stroke with a bend back to the left underneath; the triangle head at the
         // upper left sits where the stroke starts.
         path.moveTo(4, 6);
         path.lineTo(10, 6);
         path.cubicTo(15, 6, 15, 13, 10, 13);
         path.lineTo(6, 13);
         c.P().drawPath(path);
         c.NoPen();
         c.Fill(kRed);
         QPolygonF head;
         head << QPointF(1, 6) << QPointF(5.5, 2) << QPointF(5.5, 10);
         c.P().drawPolygon(head);
       }},
      {"NOVO",
       [](Canvas& c) {
         c.Page(2, 1, 10, 13);
         c.TextLines(4, 5, 5, 3);
         c.Plus(kGreen, 11.5, 11.5, 3.5, 2.4);
       }},
      {"ALTERAR",
       [](Canvas& c) {
         c.Page(1.5, 1, 10, 13);
         c.TextLines(3.5, 5, 5, 3);
         c.Pencil(2.5, 1);
       }},
      {"EXCLUIR",
       [](Canvas& c) {
         // a waste bin
         c.Pen(QColor(0x7a, 0x22, 0x18), 1.0);
         c.Fill(kRed);
         c.P().drawRect(QRectF(2.5, 3.5, 11, 1.8));
         c.P().drawRect(QRectF(6, 1.5, 4, 2));
         QPolygonF body;
         body << QPointF(3.5, 5.5) << QPointF(12.5, 5.5) << QPointF(11.5, 14.5) << QPointF(4.5, 14.5);
         c.P().drawPolygon(body);
         c.Pen(QColor(0xf5, 0xc6, 0xc0), 1.0);
         // Three light stripes across the bin's body.
         for (qreal x : {6.2, 8.0, 9.8}) c.P().drawLine(QPointF(x, 7.5), QPointF(x, 12.5));
       }},
      {"PESQUISAR", [](Canvas& c) { c.Magnifier(); }},
      {"IMPRIMIR",
       [](Canvas& c) {
         c.Page(4, 1, 8, 6);
         c.Pen(kLine, 1.0);
         c.Fill(QColor(0xb8, 0xbe, 0xc6));
         c.P().drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
         c.Page(4, 10, 8, 5);
         c.NoPen();
         c.Fill(kGreen);
         c.P().drawEllipse(QRectF(11.5, 7.3, 1.6, 1.6));
       }},
      {"FECHAR",
       [](Canvas& c) {
         // a door with an arrow leaving through it
         c.Pen(QColor(0x6b, 0x4e, 0x16), 1.0);
         c.Fill(QColor(0xc8, 0x8a, 0x3a));
         c.P().drawRect(QRectF(2, 1.5, 7.5, 13));
         c.NoPen();
         c.Fill(QColor(0x5a, 0x3c, 0x00));
         c.P().drawEllipse(QRectF(7, 7.5, 1.4, 1.4));
         c.Pen(kRed, 2.0);
         c.P().drawLine(QPointF(9, 8), QPointF(14, 8));
         c.NoPen();
         c.Fill(kRed);
         QPolygonF head;
         head << QPointF(15.5, 8) << QPointF(12, 4.8) << QPointF(12, 11.2);
         c.P().drawPolygon(head);
       }},
      {"OK", [](Canvas& c) { c.Check(kGreen); }},
      {"CANCELAR", [](Canvas& c) { c.Cross(kRed); }},
      {"ADD_GRID",
       [](Canvas& c) {
         c.Grid(1, 1.5, 11, 10);
         c.Plus(kGreen, 11.5, 11.5, 3.5, 2.4);
       }},
      {"EXCLUIR_GRID",
       [](Canvas& c) {
         c.Grid(1, 1.5, 11, 10);
         c.Minus(kRed, 11.5, 12, 3.5, 2.6);
       }},
      {"ADD", [](Canvas& c) { c.Plus(kGreen); }},
      {"REMOVER", [](Canvas& c) { c.Minus(kRed); }},
      {"MAPA",
       [](Canvas& c) {
         c.Pen(QColor(0x4d, 0x6b, 0x3a), 0.9);
         const QColor panels[] = {QColor(0xb9, 0xdc, 0x9a), QColor(0xe8, 0xe2, 0xb0), QColor(0xb9, 0xdc, 0x9a)};
         for (int i = 0; i < 3; ++i) {
           QPolygonF panel;
           // Panels are 4.3 wide from x 1.5; even panels slope down from left to right (y 3 to
           // 4.5) and the odd one slopes up (4.5 to 3), which gives a folded zigzag.
           const qreal x = 1.5 + i * 4.3;
           const qreal up = (i % 2 == 0) ? 0 : 1.5;
           panel << QPointF(x, 3 + up) << QPointF(x + 4.3, 3 + 1.5 - up) << QPointF(x + 4.3, 13.5 + 1.5 - up)
                 << QPointF(x, 13.5 + up);
           c.Fill(panels[i]);
           c.P().drawPolygon(panel);
         }
         c.NoPen();
         c.Fill(kRed);
         c.P().drawEllipse(QRectF(8, 5.5, 3.2, 3.2));
       }},
      {"SENHA",
       [](Canvas& c) {
         // a key
         c.Pen(QColor(0x9a, 0x6a, 0x00), 1.0);
         c.Fill(kAmber);
         c.P().drawEllipse(QRectF(1.5, 4.5, 7, 7));
         // Shaft to the right of the ring, then two teeth hanging from it, the nearer one 0.5
         // longer.
         c.P().drawRect(QRectF(8, 7, 6.5, 2));
         c.P().drawRect(QRectF(11, 9, 1.5, 2.5));
         c.P().drawRect(QRectF(13, 9, 1.5, 2));
         c.Fill(Qt::white);
         c.P().drawEllipse(QRectF(3.5, 6.8, 2.4, 2.4));
       }},
      {"IMAGEM",
       [](Canvas& c) {
         c.Pen(kLine, 1.0);
         c.Fill(QColor(0xcf, 0xe8, 0xfb));
         c.P().drawRect(QRectF(1.5, 2.5, 13, 11));
         c.NoPen();
         c.Fill(QColor(0xf4, 0xc4, 0x30));
         c.P().drawEllipse(QRectF(9.5, 4, 3, 3));
         c.Fill(QColor(0x4f, 0x9a, 0x45));
         QPolygonF hills;
         hills << QPointF(2, 13) << QPointF(6, 7) << QPointF(9, 11) << QPointF(11, 9) << QPointF(14, 13);
         c.P().drawPolygon(hills);
       }},
      {"ALTERAR_GRID",
       [](Canvas& c) {
         c.Grid(1, 1.5, 11, 10);
         c.Pencil(2.5, 2);
       }},
      {"INTERNET", [](Canvas& c) { c.Globe(); }},
      {"EXPORTAR",
       [](Canvas& c) {
         c.Page(1, 1, 9, 13);
         c.TextLines(3, 5, 4, 3);
         c.P().save();
         c.P().translate(3, 3);
         // Scaled to 0.8 after moving to (3, 3), so the arrow's 16-unit grid covers 3 to 15.8,
         // overlapping the page's lower right.
         c.P().scale(0.8, 0.8);
         c.Arrow(kGreen, 0);
         c.P().restore();
       }},
      {"GRAVAR_AUX",
       [](Canvas& c) {
         c.Floppy(QColor(0x6b, 0x7f, 0x99));
         c.Plus(kGreen, 12, 12, 3, 2.2);
       }},
      {"ABRIR_JANELA",
       [](Canvas& c) {
         c.Pen(kLine, 1.0);
         c.Fill(Qt::white);
         c.P().drawRect(QRectF(1.5, 2.5, 11, 10));
         c.NoPen();
         c.Fill(kBlue);
         c.P().drawRect(QRectF(2, 3, 10, 2.5));
         c.Pen(kGreen, 2.0);
         c.P().drawLine(QPointF(8, 12), QPointF(14, 6));
         c.P().drawLine(QPointF(14, 6), QPointF(10.5, 6));
         c.P().drawLine(QPointF(14, 6), QPointF(14, 9.5));
       }},
      {"DUPLICAR",
       [](Canvas& c) {
         c.Page(1, 1, 9, 11);
         c.Page(6, 4, 9, 11);
         c.TextLines(8, 8, 4, 3);
       }},
      {"MARCAR_TODOS",
       [](Canvas& c) {
         for (int i = 0; i < 2; ++i) {
           c.Pen(kLine, 1.0);
           c.Fill(Qt::white);
           // Two 9-unit boxes, the second 4 units lower and to the right and drawn over the first.
           c.P().drawRect(QRectF(1.5 + i * 4, 1.5 + i * 4, 9, 9));
         }
         c.P().save();
         c.P().translate(5, 5.2);
         // The tick's grid scaled to 0.62 from (5, 5.2) lands mostly on the front box; the pen of
         // 3.2 shrinks to about 2 on screen.
         c.P().scale(0.62, 0.62);
         c.Check(kGreen, 3.2);
         c.P().restore();
       }},
      {"DESMARCAR_TODOS",
       [](Canvas& c) {
         for (int i = 0; i < 2; ++i) {
           c.Pen(kLine, 1.0);
           c.Fill(Qt::white);
           c.P().drawRect(QRectF(1.5 + i * 4, 1.5 + i * 4, 9, 9));
         }
       }},
      {"LIMPAR",
       [](Canvas& c) {
         // an eraser
         c.P().save();
         c.P().translate(8, 8);
         // Only the eraser is turned, 40 degrees counterclockwise about the centre; the restore
         // keeps the ground line under it level.
         c.P().rotate(-40);
         c.P().translate(-8, -8);
         c.Pen(kLine, 1.0);
         c.Fill(QColor(0xf3, 0x8b, 0xa0));
         c.P().drawRect(QRectF(2, 5, 7, 6));
         c.Fill(QColor(0x6f, 0x9b, 0xd6));
         c.P().drawRect(QRectF(9, 5, 5, 6));
         c.P().restore();
         c.Pen(QColor(0x99, 0x99, 0x99), 1.0);
         c.P().drawLine(QPointF(1, 15), QPointF(15, 15));
       }},
      {"CONFIG",
       [](Canvas& c) {
         // a gear: eight teeth around a wheel
         c.Pen(kSlate, 1.0);
         c.Fill(QColor(0x9a, 0xa5, 0xb1));
         QPainterPath gear;
         // Each tooth is a 2.8 by 3 box 4.3 to 7.3 units above the centre, turned in steps of 45
         // degrees; joined with the 11-unit wheel and simplified into one outline before the hole
         // is cut out.
         for (int i = 0; i < 8; ++i) {
           QTransform t;
           t.translate(8, 8);
           t.rotate(i * 45);
           gear.addPolygon(t.map(QPolygonF(QRectF(-1.4, -7.3, 2.8, 3))));
         }
         gear.addEllipse(QRectF(2.5, 2.5, 11, 11));
         gear = gear.simplified();
         QPainterPath hole;
         hole.addEllipse(QRectF(5.8, 5.8, 4.4, 4.4));
         c.P().drawPath(gear.subtracted(hole));
       }},
      {"ATUALIZAR",
       [](Canvas& c) {
         c.Pen(kGreen, 2.0);
         c.NoFill();
         // drawArc takes sixteenths of a degree; two arcs of 150 degrees, starting at 30 and 210,
         // leave two 30-degree gaps where the arrowheads sit.
         c.P().drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
         c.P().drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
         c.NoPen();
         c.Fill(kGreen);
         QPolygonF a, b;
         a << QPointF(13.8, 1.5) << QPointF(14.5, 7) << QPointF(9.5, 5.5);
         b << QPointF(2.2, 14.5) << QPointF(1.5, 9) << QPointF(6.5, 10.5);
         c.P().drawPolygon(a);
         c.P().drawPolygon(b);
       }},
      {"EXECUTAR",
       [](Canvas& c) {
         c.Pen(kGreen.darker(130), 1.0);
         c.Fill(kGreen);
         QPolygonF play;
         play << QPointF(4, 2) << QPointF(14, 8) << QPointF(4, 14);
         c.P().drawPolygon(play);
       }},
      {"ANTERIOR", [](Canvas& c) { c.Arrow(kBlue, 180); }},
      {"PROXIMA", [](Canvas& c) { c.Arrow(kBlue, 0); }},
      {"ACIMA", [](Canvas& c) { c.Arrow(kBlue, -90); }},
      {"ABAIXO", [](Canvas& c) { c.Arrow(kBlue, 90); }},
      {"SUBSTITUIR",
       [](Canvas& c) {
         c.Pen(kBlue, 1.8);
         c.P().drawLine(QPointF(2, 5), QPointF(12, 5));
         c.P().drawLine(QPointF(4, 11), QPointF(14, 11));
         c.NoPen();
         c.Fill(kBlue);
         QPolygonF r, l;
         r << QPointF(15, 5) << QPointF(11, 2) << QPointF(11, 8);
         l << QPointF(1, 11) << QPointF(5, 8) << QPointF(5, 14);
         c.P().drawPolygon(r);
         c.P().drawPolygon(l);
       }},
      {"SEGURANCA",
       [](Canvas& c) {
         c.Pen(QColor(0x1f, 0x4e, 0x8a), 1.0);
         c.Fill(kBlue);
         QPainterPath shield;
         shield.moveTo(8, 1);
         shield.lineTo(14, 3);
         shield.cubicTo(14, 10, 11, 13, 8, 15);
         shield.cubicTo(5, 13, 2, 10, 2, 3);
         shield.closeSubpath();
         c.P().drawPath(shield);
         c.P().save();
         c.P().translate(3.5, 3.5);
         c.P().scale(0.56, 0.56);
         c.Check(Qt::white, 3.4);
         c.P().restore();
       }},
      {"ABRIR", [](Canvas& c) { c.Folder(true); }},
      {"LOG",
       [](Canvas& c) {
         c.Page(2, 1, 12, 14);
         c.TextLines(4, 5, 7, 5);
       }},
      {"ADICIONAR_TODOS", [](Canvas& c) { c.Chevrons(kGreen, 0, 2); }},
      {"IMPORTAR",
       [](Canvas& c) {
         c.Page(6, 1, 9, 13);
         c.TextLines(8, 5, 4, 3);
         c.P().save();
         c.P().translate(0, 3);
         c.P().scale(0.8, 0.8);
         c.Arrow(kBlue, 0);
         c.P().restore();
       }},
      {"EXCEL",
       [](Canvas& c) {
         c.Grid(4, 1.5, 11, 13);
         c.Pen(QColor(0x15, 0x5d, 0x2c), 1.0);
         c.Fill(QColor(0x1d, 0x7a, 0x3b));
         c.P().drawRect(QRectF(1, 4, 8, 8));
         c.P().save();
         c.P().translate(1, 4);
         c.P().scale(0.5, 0.5);
         c.Cross(Qt::white, 4, 2.6);
         c.P().restore();
       }},
      {"REMOVER_TODOS", [](Canvas& c) { c.Chevrons(kRed, 180, 2); }},
      {"MOVER_DIREITA", [](Canvas& c) { c.Chevrons(kBlue, 0, 1); }},
      {"MOVER_ESQUERDA", [](Canvas& c) { c.Chevrons(kBlue, 180, 1); }},
      {"MOVER_ACIMA", [](Canvas& c) { c.Chevrons(kBlue, -90, 1); }},
      {"MOVER_ABAIXO", [](Canvas& c) { c.Chevrons(kBlue, 90, 1); }},
      {"VOLTAR",
       [](Canvas& c) {
         c.Pen(kBlue, 2.2);
         c.NoFill();
         QPainterPath path;
         path.moveTo(5, 5);
         path.lineTo(9, 5);
         path.cubicTo(15, 5, 15, 14, 9, 14);
         path.lineTo(5, 14);
         c.P().drawPath(path);
         c.NoPen();
         c.Fill(kBlue);
         QPolygonF head;
         head << QPointF(1, 5) << QPointF(6, 1) << QPointF(6, 9);
         c.P().drawPolygon(head);
       }},
      {"CLASSIFICAR",
       [](Canvas& c) {
         c.Pen(kSlate, 1.2);
         // "A" above "Z"
         c.P().drawLine(QPointF(1.5, 7), QPointF(3.5, 1.5));
         c.P().drawLine(QPointF(3.5, 1.5), QPointF(5.5, 7));
         c.P().drawLine(QPointF(2.3, 5), QPointF(4.7, 5));
         c.P().drawLine(QPointF(1.5, 9), QPointF(5.5, 9));
         c.P().drawLine(QPointF(5.5, 9), QPointF(1.5, 14.5));
         c.P().drawLine(QPointF(1.5, 14.5), QPointF(5.5, 14.5));
         c.Pen(kBlue, 2.0);
         c.P().drawLine(QPointF(11, 1.5), QPointF(11, 12));
         c.NoPen();
         c.Fill(kBlue);
         QPolygonF head;
         head << QPointF(11, 15) << QPointF(7.5, 11) << QPointF(14.5, 11);
         c.P().drawPolygon(head);
       }},
      {"CALCULADORA",
       [](Canvas& c) {
         c.Pen(kSlate, 1.0);
         c.Fill(QColor(0xd5, 0xda, 0xe0));
         c.P().drawRoundedRect(QRectF(2.5, 1, 11, 14), 1.5, 1.5);
         c.Fill(QColor(0xc9, 0xe9, 0xc0));
         c.P().drawRect(QRectF(4, 2.5, 8, 3));
         c.NoPen();
         c.Fill(kSlate);
         for (int r = 0; r < 3; ++r)
           for (int k = 0; k < 3; ++k) c.P().drawRect(QRectF(4 + k * 3, 7 + r * 2.6, 2, 1.6));
       }},
      {"EMAIL",
       [](Canvas& c) {
         c.Pen(kLine, 1.0);
         c.Fill(QColor(0xfa, 0xf3, 0xdc));
         c.P().drawRect(QRectF(1.5, 3.5, 13, 9));
         c.NoFill();
         QPainterPath flap;
         flap.moveTo(1.5, 3.5);
         flap.lineTo(8, 9);
         flap.lineTo(14.5, 3.5);
         c.P().drawPath(flap);
       }},
      {"INTERNET_CONECTAR",
       [](Canvas& c) {
         c.Globe();
         c.Pen(Qt::white, 1.0);
         c.Fill(kGreen);
         c.P().drawEllipse(QRectF(9, 9, 6.5, 6.5));
         c.Plus(Qt::white, 12.25, 12.25, 2, 1.4);
       }},
      {"INTERNET_ENVIAR",
       [](Canvas& c) {
         c.P().save();
         c.P().translate(0, 0);
         c.P().scale(0.8, 0.8);
         // Scaled to 0.8 from the origin, the globe's circle covers about 1.2 to 11.6, leaving the
         // lower right free for the arrow.
         c.Globe();
         c.P().restore();
         c.P().save();
         c.P().translate(6, 6);
         c.P().scale(0.62, 0.62);
         // The arrow's grid is shrunk to 0.62 from (6, 6) and turned 45 degrees counterclockwise,
         // so it points to the upper right over the globe's edge.
         c.Arrow(kGreen, -45);
         c.P().restore();
       }},
      {"BLOQUEAR", [](Canvas& c) { c.Padlock(false); }},
      {"DESBLOQUEAR", [](Canvas& c) { c.Padlock(true); }},
      {"FILTRO",
       [](Canvas& c) {
         c.Pen(kSlate, 1.0);
         c.Fill(QColor(0x6f, 0x9b, 0xd6));
         QPolygonF funnel;
         funnel << QPointF(1.5, 2) << QPointF(14.5, 2) << QPointF(9.5, 8) << QPointF(9.5, 14)
                << QPointF(6.5, 12.5) << QPointF(6.5, 8);
         c.P().drawPolygon(funnel);
       }},
      {"AGRUPAR",
       [](Canvas& c) {
         c.Pen(kLine, 1.0);
         c.NoFill();
         c.P().drawLine(QPointF(4, 5), QPointF(4, 12));
         c.P().drawLine(QPointF(4, 8.5), QPointF(8, 8.5));
         c.P().drawLine(QPointF(4, 12), QPointF(8, 12));
         c.Fill(kAmber);
         c.P().drawRect(QRectF(1.5, 1.5, 5, 3.5));
         c.Fill(QColor(0x9c, 0xb8, 0xd8));
         c.P().drawRect(QRectF(8, 7, 6.5, 3));
         c.P().drawRect(QRectF(8, 10.5, 6.5, 3));
       }},
      {"OK2",
       [](Canvas& c) {
         c.Badge(kGreen);
         c.P().save();
         c.P().translate(3, 3.4);
         // The tick is scaled to fit inside the badge; the 3.4 pen shrinks to about 2.1 units.
         c.P().scale(0.62, 0.62);
         c.Check(Qt::white, 3.4);
         c.P().restore();
       }},
      {"FECHAR2",
       [](Canvas& c) {
         c.Badge(kRed);
         c.Cross(Qt::white, 5, 2.0);
       }},
      {"INFO",
       [](Canvas& c) {
         c.Badge(kBlue);
         c.NoPen();
         c.Fill(Qt::white);
         c.P().drawEllipse(QRectF(7, 3, 2, 2));
         c.P().drawRect(QRectF(7, 6.5, 2, 6.5));
       }},
      {"PESQUISA", [](Canvas& c) { c.Magnifier(); }},
      // The HTML editor's formatting buttons.
      {"ED_BOLD", [](Canvas& c) { Letter(c, QStringLiteral("B"), true, false, false); }},
      {"ED_ITALIC", [](Canvas& c) { Letter(c, QStringLiteral("I"), false, true, false); }},
      {"ED_UNDERLINE", [](Canvas& c) { Letter(c, QStringLiteral("U"), false, false, true); }},
      {"ED_COLOR",
       [](Canvas& c) {
         Letter(c, QStringLiteral("A"), true, false, false, 11.5);
         c.NoPen();
         c.Fill(kRed);
         c.P().drawRect(QRectF(2, 12.5, 12, 2.5));
       }},
      {"ED_OLIST", [](Canvas& c) { ListLines(c, true); }},
      {"ED_ULIST", [](Canvas& c) { ListLines(c, false); }},
      {"ED_INDENT",
       [](Canvas& c) {
         // The middle two bars are shifted right to x 7, leaving room for the marker triangle that
         // spans y 5 to 11.
         TextBars(c, {{1, 15}, {7, 15}, {7, 15}, {1, 15}});
         c.NoPen();
         c.Fill(kBlue);
         QPolygonF a;
         a << QPointF(1, 5) << QPointF(5, 8) << QPointF(1, 11);
         c.P().drawPolygon(a);
       }},
      {"ED_OUTDENT",
       [](Canvas& c) {
         TextBars(c, {{1, 15}, {7, 15}, {7, 15}, {1, 15}});
         c.NoPen();
         c.Fill(kBlue);
         QPolygonF a;
         a << QPointF(5, 5) << QPointF(1, 8) << QPointF(5, 11);
         c.P().drawPolygon(a);
       }},
      {"ED_ALEFT", [](Canvas& c) { TextBars(c, {{1, 15}, {1, 10}, {1, 15}, {1, 10}}); }},
      {"ED_ACENTER", [](Canvas& c) { TextBars(c, {{1, 15}, {3.5, 12.5}, {1, 15}, {3.5, 12.5}}); }},
      {"ED_ARIGHT", [](Canvas& c) { TextBars(c, {{1, 15}, {6, 15}, {1, 15}, {6, 15}}); }},
      {"ED_HR",
       [](Canvas& c) {
         // A short bar above the rule, then a thicker full-width rule over the second bar's end
         // point.
         TextBars(c, {{1, 15}, {1, 11}});
         c.Pen(kSlate, 2.0);
         c.P().drawLine(QPointF(1, 11), QPointF(15, 11));
       }},
      {"ED_CUT",
       [](Canvas& c) {
         c.Pen(kSlate, 1.3);
         c.NoFill();
         c.P().drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
         c.P().drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
         c.Pen(kRed, 1.5);
         c.P().drawEllipse(QRectF(2, 10, 4, 4));
         c.P().drawEllipse(QRectF(10, 10, 4, 4));
       }},
      {"ED_COPY",
       [](Canvas& c) {
         c.Page(1.5, 1, 8, 10);
         c.Page(6.5, 5, 8, 10);
       }},
      {"ED_PASTE",
       [](Canvas& c) {
         c.Pen(QColor(0x6b, 0x4e, 0x16), 1.0);
         c.Fill(QColor(0xc8, 0x8a, 0x3a));
         c.P().drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
         c.Fill(QColor(0xb8, 0xbe, 0xc6));
         c.P().drawRect(QRectF(4, 1, 5, 3));
         c.Page(6.5, 6, 8, 9);
       }},
      {"ED_UNDO",
       [](Canvas& c) {
         c.Pen(kBlue, 2.0);
         c.NoFill();
         QPainterPath path;
         path.moveTo(5, 6);
         path.lineTo(9, 6);
         path.cubicTo(15, 6, 15, 14, 9, 14);
         path.lineTo(6, 14);
         c.P().drawPath(path);
         c.NoPen();
         c.Fill(kBlue);
         QPolygonF head;
         head << QPointF(1, 6) << QPointF(6, 2) << QPointF(6, 10);
         c.P().drawPolygon(head);
       }},
      {"ED_LINK",
       [](Canvas& c) {
         c.Pen(kBlue, 1.8);
         c.NoFill();
         c.P().save();
         c.P().translate(8, 8);
         c.P().rotate(-45);
         // Both links are drawn after a 45-degree turn about the centre; they overlap from x -1 to
         // 1, so the two rings look interlocked.
         c.P().drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
         c.P().drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
         c.P().restore();
       }},
  };
  return table;
}

}  // namespace

// A function-local static built on first use; its order is fixed and it holds 58 keys, leaving out
// keys such as PESQUISA and the ED_ ones even though DrawStandardIcon can draw them.
const QStringList& StandardActions() {
  static const QStringList keys = {
      "GRAVAR",          "DESISTIR",      "NOVO",           "ALTERAR",         "EXCLUIR",
      "PESQUISAR",       "IMPRIMIR",      "FECHAR",         "OK",              "CANCELAR",
      "ADD_GRID",        "EXCLUIR_GRID",  "ADD",            "REMOVER",         "MAPA",
      "SENHA",           "IMAGEM",        "ALTERAR_GRID",   "INTERNET",        "EXPORTAR",
      "GRAVAR_AUX",      "ABRIR_JANELA",  "DUPLICAR",       "MARCAR_TODOS",    "DESMARCAR_TODOS",
      "LIMPAR",          "CONFIG",        "ATUALIZAR",      "EXECUTAR",        "ANTERIOR",
      "PROXIMA",         "ACIMA",         "ABAIXO",         "SUBSTITUIR",      "SEGURANCA",
      "ABRIR",           "LOG",           "ADICIONAR_TODOS", "IMPORTAR",       "EXCEL",
      "REMOVER_TODOS",   "MOVER_DIREITA", "MOVER_ESQUERDA", "MOVER_ACIMA",     "MOVER_ABAIXO",
      "VOLTAR",          "CLASSIFICAR",   "CALCULADORA",    "EMAIL",           "INTERNET_CONECTAR",
      "INTERNET_ENVIAR", "BLOQUEAR",      "DESBLOQUEAR",    "FILTRO",          "AGRUPAR",
      "OK2",             "FECHAR2",       "INFO",
  };
  return keys;
}

QImage DrawStandardIcon(const QString& action, int size) {
  const auto& drawers = Drawers();
  const auto it = drawers.find(action.toUpper());
  // An unknown key or a size below 1 gives a null image.
  if (it == drawers.end() || size < 1) return QImage();
  // Painting is done in the premultiplied format; the pixels start out undefined, so the
  // transparent fill is needed before drawing.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The drawers work on the 16-unit grid; a size of 24 scales by 1.5, and any size other than a
  // multiple of 16 gives fractional coordinates, which antialiasing softens.
  p.scale(size / 16.0, size / 16.0);
  Canvas canvas(p);
  it.value()(canvas);
  // The painter is ended before the conversion so the image is no longer being painted on when it
  // is copied into plain ARGB32.
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace vticons
