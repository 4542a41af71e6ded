#pragma once
// The pictures of the shared image list (`imPadrao`) and of the
// lookup edit's search button: our own icons, drawn with QPainter on a
// 16-unit grid, so they are sharp at any size and need no files or licences.
#include <QImage>
#include <QString>
#include <QStringList>

namespace vticons {

// The 58 keys of the shared list, in their fixed order.
const QStringList& StandardActions();

// The picture of `action` (one of StandardActions(), "PESQUISA" for the
// lookup edit's glyph, or one of the HTML editor's "ED_BOLD", "ED_ITALIC",
// "ED_UNDERLINE", "ED_COLOR", "ED_OLIST", "ED_ULIST", "ED_INDENT",
// "ED_OUTDENT", "ED_ALEFT", "ED_ACENTER", "ED_ARIGHT", "ED_HR", "ED_CUT",
// "ED_COPY", "ED_PASTE", "ED_UNDO", "ED_LINK") as a transparent ARGB image of size x size pixels; a
// null image for a key we do not draw.
QImage DrawStandardIcon(const QString& action, int size = 16);

}  // namespace vticons
