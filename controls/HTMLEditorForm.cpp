/*
 * Turns a QTextDocument into an HTML body for e-mail and provides a rich-text editor frame around
 * a QTextEdit. HtmlBodyOf walks the root frame with BodyWriter, writing tables recursively and
 * blocks as paragraphs or list items. Each block's fragments pass through Escape and
 * FormatFragment into nested inline tags. TframeHTMLEditor builds two toolbar rows whose buttons
 * merge char formats, change lists and indents, or insert images, rules and links. Its dialogs are
 * reached through replaceable std::function members, and RetornarHTML and SalvarArquivo both
 * produce their output through HtmlBodyOf.
 */
#include "HTMLEditorForm.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "controls/icons/VTStandardIcons.h"
#include "report/FileDialogs.h"

// ---------------------------------------------------------------------------
// The body as HTML for e-mail.

namespace {

// The colour Qt gives links it imports; not written back as an explicit style.
const QColor kImportedLinkColor(0x00, 0x00, 0xff);

// HTML-escapes text for element content and attribute values alike, also mapping non-breaking
// spaces and Qt's in-paragraph line separator. Example: "a  b<c" becomes "a &nbsp;b&lt;c".
QString Escape(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  QChar previous;
  for (QChar c : text) {
    switch (c.unicode()) {
      case '&':
        out += QLatin1String("&amp;");
        break;
      case '<':
        out += QLatin1String("&lt;");
        break;
      case '>':
        out += QLatin1String("&gt;");
        break;
      case '"':
        out += QLatin1String("&quot;");
        break;
      case 0x00A0:
        out += QLatin1String("&nbsp;");
        break;
      case 0x2028:  // a line break inside a paragraph
        out += QLatin1String("<br>");
        break;
      case ' ':
        // Runs of blanks collapse in HTML: keep the second and later ones.
        out += previous == QLatin1Char(' ') ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
        break;
      default:
        out += c;
    }
    previous = c;
  }
  return out;
}

// Gives #rrggbb; any alpha is dropped.
QString ColorText(const QColor& c) {
  return c.name(QColor::HexRgb);
}

// The inline formatting of one fragment, as nested tags around its text.
QString FormatFragment(const QString& inner, const QTextCharFormat& cf) {
  // Each wrap goes around what is already there, so this order sets the nesting. Sub or sup is
  // innermost, then s, u, i, b, the styled span and font, with the link outermost:
  // <a><font><span><b>text</b></span></font></a>.
  QString text = inner;
  auto wrap = [&text](const QString& open, const QString& close) { text = open + text + close; };
  switch (cf.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
      wrap(QStringLiteral("<sub>"), QStringLiteral("</sub>"));
      break;
    case QTextCharFormat::AlignSuperScript:
      wrap(QStringLiteral("<sup>"), QStringLiteral("</sup>"));
      break;
    default:
      break;
  }
  // An anchor without a target is not treated as a link.
  const bool link = cf.isAnchor() && !cf.anchorHref().isEmpty();
  if (cf.fontStrikeOut()) wrap(QStringLiteral("<s>"), QStringLiteral("</s>"));
  // A link's underline is left to the <a> tag.
  if (cf.fontUnderline() && !link) wrap(QStringLiteral("<u>"), QStringLiteral("</u>"));
  // Only properties set on the fragment itself are written; a weight of DemiBold or heavier counts
  // as bold.
  if (cf.hasProperty(QTextFormat::FontItalic) && cf.fontItalic()) wrap(QStringLiteral("<i>"), QStringLiteral("</i>"));
  if (cf.hasProperty(QTextFormat::FontWeight) && cf.fontWeight() >= QFont::DemiBold)
    wrap(QStringLiteral("<b>"), QStringLiteral("</b>"));

  QStringList style;
  const QStringList families = cf.fontFamilies().toStringList();
  if (!families.isEmpty() && !families.first().isEmpty())
    style << QStringLiteral("font-family:'%1'").arg(families.first());
  // Point size wins over pixel size, and a size of zero or less is not written.
  if (cf.hasProperty(QTextFormat::FontPointSize) && cf.fontPointSize() > 0)
    style << QStringLiteral("font-size:%1pt").arg(cf.fontPointSize());
  else if (cf.hasProperty(QTextFormat::FontPixelSize) && cf.intProperty(QTextFormat::FontPixelSize) > 0)
    style << QStringLiteral("font-size:%1px").arg(cf.intProperty(QTextFormat::FontPixelSize));
  // The blue Qt gives links is not written on links, so a link keeps the reader's own link colour.
  if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush &&
      !(link && cf.foreground().color() == kImportedLinkColor))
    style << QStringLiteral("color:%1").arg(ColorText(cf.foreground().color()));
  if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
    style << QStringLiteral("background-color:%1").arg(ColorText(cf.background().color()));
  if (!style.isEmpty())
    wrap(QStringLiteral("<span style=\"%1\">").arg(style.join(QStringLiteral("; "))), QStringLiteral("</span>"));

  // Qt keeps <font size> as a step from 3, so the 3 is added back: an adjustment of 2 writes size
  // 5, and -2 writes size 1.
  if (cf.hasProperty(QTextFormat::FontSizeAdjustment))
    wrap(QStringLiteral("<font size=\"%1\">").arg(cf.intProperty(QTextFormat::FontSizeAdjustment) + 3),
         QStringLiteral("</font>"));
  if (link) wrap(QStringLiteral("<a href=\"%1\">").arg(Escape(cf.anchorHref())), QStringLiteral("</a>"));
  return text;
}

// Writes the fragments of one block in order: images as <img> tags, text escaped and formatted.
QString BlockContent(const QTextBlock& block) {
  QString out;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    const QTextCharFormat cf = fragment.charFormat();
    if (cf.isImageFormat()) {
      const QTextImageFormat image = cf.toImageFormat();
      QString tag = QStringLiteral("<img src=\"%1\"").arg(Escape(image.name()));
      // Width and height are written only when set above 0.
      if (image.width() > 0) tag += QStringLiteral(" width=\"%1\"").arg(image.width());
      if (image.height() > 0) tag += QStringLiteral(" height=\"%1\"").arg(image.height());
      // One image fragment may stand for several images in a row.
      for (int i = 0; i < fragment.length(); ++i) out += tag + QLatin1Char('>');
      continue;
    }
    out += FormatFragment(Escape(fragment.text()), cf);
  }
  return out;
}

// Only the horizontal part counts, and the absolute flag is masked off. AlignRight | AlignAbsolute
// gives align="right", while left alignment, the default, gives no attribute.
QString AlignmentAttribute(Qt::Alignment alignment) {
  switch (alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignHCenter:
      return QStringLiteral(" align=\"center\"");
    case Qt::AlignRight:
      return QStringLiteral(" align=\"right\"");
    case Qt::AlignJustify:
      return QStringLiteral(" align=\"justify\"");
    default:
      return QString();
  }
}

// These ordered styles must match the ones ListOpenTag opens with <ol>, so that ListCloseTag
// closes with the same tag.
bool IsOrdered(QTextListFormat::Style style) {
  return style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
         style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman ||
         style == QTextListFormat::ListUpperRoman;
}

QString ListOpenTag(const QTextList* list) {
  const QTextListFormat::Style style = list->format().style();
  switch (style) {
    case QTextListFormat::ListDecimal:
      return QStringLiteral("<ol>");
    case QTextListFormat::ListLowerAlpha:
      return QStringLiteral("<ol type=\"a\">");
    case QTextListFormat::ListUpperAlpha:
      return QStringLiteral("<ol type=\"A\">");
    case QTextListFormat::ListLowerRoman:
      return QStringLiteral("<ol type=\"i\">");
    case QTextListFormat::ListUpperRoman:
      return QStringLiteral("<ol type=\"I\">");
    case QTextListFormat::ListCircle:
      return QStringLiteral("<ul type=\"circle\">");
    case QTextListFormat::ListSquare:
      return QStringLiteral("<ul type=\"square\">");
    default:
      return QStringLiteral("<ul>");
  }
}

QString ListCloseTag(const QTextList* list) {
  return IsOrdered(list->format().style()) ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
}

// Writes a document depth first into out_. lists_ is the stack of lists whose tags are open,
// outermost first, so nested lists close in reverse order.
class BodyWriter {
 public:
  QString Write(const QTextDocument& document) {
    WriteFrame(document.rootFrame(), false);
    return out_;
  }

 private:
  // Closes the innermost lists until `keep` remain; with the default 0, it closes all of them.
  void CloseLists(int keep = 0) {
    while (static_cast<int>(lists_.size()) > keep) {
      out_ += ListCloseTag(lists_.back());
      lists_.pop_back();
    }
  }

  // The children of a frame or a table cell (blocks and tables), in order.
  struct Item {
    QTextFrame* frame = nullptr;
    QTextBlock block;
  };
  // currentFrame is null for a block, so an item is either a child frame or a block, never both.
  static std::vector<Item> ItemsOf(QTextFrame::iterator it) {
    std::vector<Item> items;
    for (; !it.atEnd(); ++it) items.push_back({it.currentFrame(), it.currentBlock()});
    return items;
  }

  void WriteFrame(QTextFrame* frame, bool inCell) { WriteItems(ItemsOf(frame->begin()), inCell); }

  // blocks counts the plain blocks, so a cell holding a single paragraph can be written without
  // <p>.
  void WriteItems(const std::vector<Item>& items, bool inCell) {
    int blocks = 0;
    for (const Item& item : items)
      if (!item.frame) ++blocks;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      if (item.frame) {
        // A list never continues across a table or frame: open lists close before it.
        CloseLists();
        if (auto* table = qobject_cast<QTextTable*>(item.frame))
          WriteTable(table);
        else
          WriteFrame(item.frame, inCell);
        continue;
      }
      // A document keeps an empty block on each side of a table; it is not
      // a paragraph of the body.
      const bool besideTable = (i > 0 && items[i - 1].frame) || (i + 1 < items.size() && items[i + 1].frame);
      // Skipped only when it is empty (length 1 is the block separator alone) and is not a list
      // item.
      if (besideTable && item.block.length() <= 1 && !item.block.textList()) continue;
      WriteBlock(item.block, inCell && blocks == 1);
    }
    CloseLists();
  }

  void WriteBlock(const QTextBlock& block, bool bare) {
    const QTextBlockFormat bf = block.blockFormat();
    // A block of a list that is already open closes only the lists nested inside it. A new list
    // first closes those at its indent or deeper, so a list with a greater indent nests inside the
    // previous one. Example: items of A (indent 1), B (indent 2), then A again write
    // <ul><li>a1</li><ul><li>b</li></ul><li>a2</li>.
    if (QTextList* list = block.textList()) {
      const auto found = std::find(lists_.begin(), lists_.end(), list);
      if (found != lists_.end()) {
        CloseLists(static_cast<int>(found - lists_.begin()) + 1);
      } else {
        while (!lists_.empty() && lists_.back()->format().indent() >= list->format().indent()) CloseLists(
            static_cast<int>(lists_.size()) - 1);
        out_ += ListOpenTag(list);
        lists_.push_back(list);
      }
      out_ += QStringLiteral("<li%1>%2</li>").arg(AlignmentAttribute(bf.alignment()), BlockContent(block));
      return;
    }
    CloseLists();
    // A block carrying the rule property, as LinhaHorizontal inserts, becomes <hr>, and its text
    // is not written.
    if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
      out_ += QStringLiteral("<hr>");
      return;
    }
    const QString content = BlockContent(block);
    // bare: a cell's single paragraph goes in without <p>, so the cell holds the text alone.
    if (bare) {
      out_ += content;
      return;
    }
    QString attributes = AlignmentAttribute(bf.alignment());
    // Each indent level counts 40 pixels, plus the block's own left margin: indent 2 with no
    // margin writes margin-left:80px.
    const int margin = bf.indent() * 40 + static_cast<int>(bf.leftMargin());
    if (margin > 0) attributes += QStringLiteral(" style=\"margin-left:%1px\"").arg(margin);
    // An empty paragraph still takes a line in the message.
    out_ += QStringLiteral("<p%1>%2</p>").arg(attributes, content.isEmpty() ? QStringLiteral("<br>") : content);
  }

  // Border, spacing and padding come from the table format. The width is written only when it is a
  // percentage, so fixed or variable widths are left to the reader.
  void WriteTable(QTextTable* table) {
    const QTextTableFormat tf = table->format();
    out_ += QStringLiteral("<table border=\"%1\" cellspacing=\"%2\" cellpadding=\"%3\"")
                .arg(tf.border())
                .arg(tf.cellSpacing())
                .arg(tf.cellPadding());
    if (tf.width().type() == QTextLength::PercentageLength)
      out_ += QStringLiteral(" width=\"%1%\"").arg(tf.width().rawValue());
    out_ += QLatin1Char('>');
    for (int r = 0; r < table->rows(); ++r) {
      out_ += QStringLiteral("<tr>");
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c) continue;  // covered by a span
        out_ += QStringLiteral("<td");
        // Spans of 1 are the default and are not written.
        if (cell.rowSpan() > 1) out_ += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan());
        if (cell.columnSpan() > 1) out_ += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan());
        out_ += QLatin1Char('>');
        WriteCell(cell);
        out_ += QStringLiteral("</td>");
      }
      out_ += QStringLiteral("</tr>");
    }
    out_ += QStringLiteral("</table>");
  }

  // Cell contents are written like a frame's, with inCell set so that a lone paragraph is bare.
  void WriteCell(const QTextTableCell& cell) { WriteItems(ItemsOf(cell.begin()), true); }

  QString out_;
  std::vector<QTextList*> lists_;
};

}  // namespace

// An empty document gives an empty string, not a blank paragraph.
QString HtmlBodyOf(const QTextDocument& document) {
  if (document.isEmpty()) return QString();
  return BodyWriter().Write(document);
}

// Maps the size combo's text to an HTML size, with no size 4 among them. Example: "Grande" is
// index 4, so size 6; an unknown text gives the normal size 3.
int HtmlFontSizeOf(const QString& item) {
  static const QStringList items = {"Pequena", "Média", "Normal", "Maior", "Grande", "Extra Grande"};
  static const int sizes[] = {1, 2, 3, 5, 6, 7};
  const int i = items.indexOf(item);
  return i < 0 ? 3 : sizes[i];
}

// ---------------------------------------------------------------------------
// The frame.

TframeHTMLEditor::TframeHTMLEditor(QWidget* parent) : QWidget(parent) {
  // The editor is built before the toolbar rows, and the dialog callbacks are set after them. A
  // caller can replace any callback, and an empty one turns its button into a no-op.
  setObjectName(QStringLiteral("frameHTMLEditor"));
  WebBrowser1 = new QTextEdit(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser1->setAcceptRichText(true);
  WebBrowser1->setAutoFormatting(QTextEdit::AutoNone);
  BuildRows();

  EscolherCor = [this]() -> std::optional<QColor> {
    // Starts from the colour at the cursor; a cancelled dialog gives an invalid colour, which is
    // passed on as no colour.
    const QColor c = QColorDialog::getColor(WebBrowser1->textColor(), this);
    if (!c.isValid()) return std::nullopt;
    return c;
  };
  const QString filter = QStringLiteral("Arquivos HTML (*.HTML)");
  EscolherArquivoAbrir = [this, filter] {
    return ::EscolherArquivoAbrir(this, QStringLiteral("Abrir"), QString(), filter);
  };
  EscolherArquivoSalvar = [this, filter] {
    QString path = ::EscolherArquivoSalvar(this, QStringLiteral("Salvar"), QString(), filter);
    // A name without a suffix gets ".HTML": "carta" is saved as "carta.HTML", while "carta.htm" is
    // kept.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".HTML");
    return path;
  };
  EscolherHiperlink = [this](const QString& current) {
    bool ok = false;
    const QString url =
        QInputDialog::getText(this, QStringLiteral("Hiperlink"), QStringLiteral("Endereço:"), QLineEdit::Normal,
                              current.isEmpty() ? QStringLiteral("https://") : current, &ok);
    // Cancel gives an empty address, which Hiperlink ignores; an existing link's address is
    // offered for editing.
    return ok ? url.trimmed() : QString();
  };
  EscolherImagem = [this] {
    return ::EscolherArquivoAbrir(this, QStringLiteral("Imagem"), QString(),
                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.gif *.bmp)"));
  };

  DocumentoEmBranco();
}

QToolButton* TframeHTMLEditor::MakeButton(QWidget* parent, const QString& hint, const QImage& glyph) {
  auto* button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  // A button without focus leaves the focus and the selection in the editor, so formatting acts on
  // the selected text.
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(QIcon(QPixmap::fromImage(glyph)));
  button->setIconSize(QSize(16, 16));
  button->setFixedSize(26, 26);
  return button;
}

void TframeHTMLEditor::BuildRows() {
  using vticons::DrawStandardIcon;
  // First row: open and save at fixed places, then the formatting buttons,
  // whose left edge depends on ExportarHtml.
  auto* row1 = new QWidget(this);
  // row1 has no layout: its children sit at fixed positions, so SetExportarHtml can slide
  // panelBotoes over the place of the hidden open and save buttons.
  row1->setFixedHeight(30);
  btAbrirHTML = MakeButton(row1, QStringLiteral("Abrir"), DrawStandardIcon(QStringLiteral("ABRIR")));
  btSalvarHTML = MakeButton(row1, QStringLiteral("Salvar"), DrawStandardIcon(QStringLiteral("GRAVAR")));
  btAbrirHTML->move(11, 2);
  btSalvarHTML->move(41, 2);
  panelBotoes = new QWidget(row1);
  panelBotoes->setObjectName(QStringLiteral("panelBotoes"));
  auto* buttons = new QHBoxLayout(panelBotoes);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(2);
  auto add = [this, buttons](const QString& hint, const char* glyph) {
    QToolButton* b = MakeButton(panelBotoes, hint, DrawStandardIcon(QString::fromLatin1(glyph)));
    buttons->addWidget(b);
    return b;
  };
  btNegrito = add(QStringLiteral("Negrito"), "ED_BOLD");
  btItalico = add(QStringLiteral("Itálico"), "ED_ITALIC");
  btSublinhado = add(QStringLiteral("Sublinhado"), "ED_UNDERLINE");
  btCor = add(QStringLiteral("Selecione a cor para o Texto"), "ED_COLOR");
  btListaNumerada = add(QStringLiteral("Lista numerada"), "ED_OLIST");
  btListaMarcadores = add(QStringLiteral("Lista com marcadores"), "ED_ULIST");
  btDiminuirRecuo = add(QStringLiteral("Diminuir recuo"), "ED_OUTDENT");
  btAumentarRecuo = add(QStringLiteral("Aumentar recuo"), "ED_INDENT");
  btAlinharEsquerda = add(QStringLiteral("Alinhar à esquerda"), "ED_ALEFT");
  btCentralizar = add(QStringLiteral("Centralizar"), "ED_ACENTER");
  btAlinharDireita = add(QStringLiteral("Alinhar à direita"), "ED_ARIGHT");
  btImagem = add(QStringLiteral("Inserir imagem"), "IMAGEM");
  btLinha = add(QStringLiteral("Linha horizontal"), "ED_HR");
  // Sized to its buttons, as row1 has no layout to size it.
  panelBotoes->adjustSize();
  panelBotoes->move(75, 2);

  // Second row: clipboard, undo, link, font and size.
  auto* row2 = new QWidget(this);
  auto* second = new QHBoxLayout(row2);
  second->setContentsMargins(11, 0, 4, 0);
  second->setSpacing(2);
  auto add2 = [this, row2, second](const QString& hint, const char* glyph) {
    QToolButton* b = MakeButton(row2, hint, DrawStandardIcon(QString::fromLatin1(glyph)));
    second->addWidget(b);
    return b;
  };
  btRecortar = add2(QStringLiteral("Recortar ..."), "ED_CUT");
  btCopiar = add2(QStringLiteral("Copiar ..."), "ED_COPY");
  btColar = add2(QStringLiteral("Colar ..."), "ED_PASTE");
  btDesfazer = add2(QStringLiteral("Desfazer"), "ED_UNDO");
  btHiperlink = add2(QStringLiteral("Hiperlink"), "ED_LINK");
  second->addSpacing(8);
  second->addWidget(new QLabel(QStringLiteral("Fonte:"), row2));
  combofont = new QFontComboBox(row2);
  combofont->setObjectName(QStringLiteral("combofont"));
  combofont->setFontFilters(QFontComboBox::ScalableFonts);
  second->addWidget(combofont, 1);
  second->addSpacing(8);
  second->addWidget(new QLabel(QStringLiteral("Tamanho:"), row2));
  ComboSize = new QComboBox(row2);
  ComboSize->setObjectName(QStringLiteral("ComboSize"));
  ComboSize->addItems({QStringLiteral("Pequena"), QStringLiteral("Média"), QStringLiteral("Normal"),
                       QStringLiteral("Maior"), QStringLiteral("Grande"), QStringLiteral("Extra Grande")});
  // No size is shown at the start; textActivated fires even when the same item is picked again.
  ComboSize->setCurrentIndex(-1);
  second->addWidget(ComboSize);
  second->addStretch(0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(row1);
  layout->addWidget(row2);
  layout->addWidget(WebBrowser1, 1);
  // A widget with no layout takes no size from its children, so the minimum width is set by hand
  // to keep the panel whole.
  row1->setMinimumWidth(75 + panelBotoes->width() + 4);

  connect(btAbrirHTML, &QToolButton::clicked, this, &TframeHTMLEditor::OnAbrirClicked);
  connect(btSalvarHTML, &QToolButton::clicked, this, &TframeHTMLEditor::OnSalvarClicked);
  connect(btNegrito, &QToolButton::clicked, this, &TframeHTMLEditor::Negrito);
  connect(btItalico, &QToolButton::clicked, this, &TframeHTMLEditor::Italico);
  connect(btSublinhado, &QToolButton::clicked, this, &TframeHTMLEditor::Sublinhado);
  connect(btCor, &QToolButton::clicked, this, &TframeHTMLEditor::OnCorClicked);
  connect(btListaNumerada, &QToolButton::clicked, this, &TframeHTMLEditor::ListaNumerada);
  connect(btListaMarcadores, &QToolButton::clicked, this, &TframeHTMLEditor::ListaMarcadores);
  connect(btDiminuirRecuo, &QToolButton::clicked, this, &TframeHTMLEditor::DiminuirRecuo);
  connect(btAumentarRecuo, &QToolButton::clicked, this, &TframeHTMLEditor::AumentarRecuo);
  connect(btAlinharEsquerda, &QToolButton::clicked, this, &TframeHTMLEditor::AlinharEsquerda);
  connect(btCentralizar, &QToolButton::clicked, this, &TframeHTMLEditor::Centralizar);
  connect(btAlinharDireita, &QToolButton::clicked, this, &TframeHTMLEditor::AlinharDireita);
  connect(btImagem, &QToolButton::clicked, this, &TframeHTMLEditor::OnImagemClicked);
  connect(btLinha, &QToolButton::clicked, this, &TframeHTMLEditor::LinhaHorizontal);
  // Clipboard and undo go straight to the editor's own slots.
  connect(btRecortar, &QToolButton::clicked, WebBrowser1, &QTextEdit::cut);
  connect(btCopiar, &QToolButton::clicked, WebBrowser1, &QTextEdit::copy);
  connect(btColar, &QToolButton::clicked, WebBrowser1, &QTextEdit::paste);
  connect(btDesfazer, &QToolButton::clicked, WebBrowser1, &QTextEdit::undo);
  connect(btHiperlink, &QToolButton::clicked, this, &TframeHTMLEditor::OnHiperlinkClicked);
  // Only the family of the chosen font is applied.
  connect(combofont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) { Fonte(f.family()); });
  connect(ComboSize, &QComboBox::textActivated, this,
          [this](const QString& item) { Tamanho(HtmlFontSizeOf(item)); });
}

// --- the document ---

void TframeHTMLEditor::CarregarHtml(const QString& html) {
  WebBrowser1->document()->setHtml(html);
}

QString TframeHTMLEditor::RetornarHTML() const {
  // The content comes back as the e-mail body from HtmlBodyOf, not as Qt's own toHtml.
  return HtmlBodyOf(*WebBrowser1->document());
}

QString TframeHTMLEditor::RetornarTexto() const {
  // Gives plain text: formatting and link targets are lost.
  return WebBrowser1->toPlainText();
}

void TframeHTMLEditor::InserirHTML(const QString& html) {
  WebBrowser1->document()->setHtml(html);
}

void TframeHTMLEditor::InserirTexto(const QString& text) {
  WebBrowser1->clear();
  WebBrowser1->document()->setHtml(text);
}

void TframeHTMLEditor::LimparHTML() {
  DocumentoEmBranco(WebBrowser1);
}

void TframeHTMLEditor::DocumentoEmBranco() {
  DocumentoEmBranco(WebBrowser1);
}

void TframeHTMLEditor::DocumentoEmBranco(QTextEdit* browser) {
  // A null editor is ignored.
  if (!browser) return;
  browser->clear();
  // A blank document: what is typed next has no formatting left over.
  browser->setCurrentCharFormat(QTextCharFormat());
  // The editor is left writable, whatever state it had before.
  browser->setReadOnly(false);
}

void TframeHTMLEditor::SetExportarHtml(bool on) {
  exportarHtml_ = on;
  btAbrirHTML->setVisible(on);
  btSalvarHTML->setVisible(on);
  // With open and save hidden, the formatting buttons move from x 75 to x 11, where the open
  // button stood.
  panelBotoes->move(on ? 75 : 11, panelBotoes->y());
}

// --- formatting ---

void TframeHTMLEditor::Merge(const QTextCharFormat& format) {
  // On the selection, and on what is typed next (QTextEdit's own merge would
  // take the word under the cursor when nothing is selected).
  QTextCursor cursor = WebBrowser1->textCursor();
  if (cursor.hasSelection()) {
    cursor.mergeCharFormat(format);
  } else {
    // With no selection, the format joins the typing format, so the next characters take it and
    // the text around the cursor is left as is.
    QTextCharFormat typing = WebBrowser1->currentCharFormat();
    typing.merge(format);
    WebBrowser1->setCurrentCharFormat(typing);
  }
  WebBrowser1->setFocus();
}

void TframeHTMLEditor::Negrito() {
  QTextCharFormat f;
  // Toggles from the format at the cursor: where that is bold (DemiBold or heavier), bold is
  // turned off for the whole selection.
  f.setFontWeight(WebBrowser1->currentCharFormat().fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
  Merge(f);
}

void TframeHTMLEditor::Italico() {
  QTextCharFormat f;
  f.setFontItalic(!WebBrowser1->currentCharFormat().fontItalic());
  Merge(f);
}

void TframeHTMLEditor::Sublinhado() {
  QTextCharFormat f;
  f.setFontUnderline(!WebBrowser1->currentCharFormat().fontUnderline());
  Merge(f);
}

void TframeHTMLEditor::CorDoTexto(const QColor& color) {
  QTextCharFormat f;
  f.setForeground(color);
  Merge(f);
}

void TframeHTMLEditor::Fonte(const QString& family) {
  // An empty family is ignored.
  if (family.isEmpty()) return;
  QTextCharFormat f;
  f.setFontFamilies({family});
  Merge(f);
}

void TframeHTMLEditor::Tamanho(int htmlSize) {
  // The HTML sizes are steps relative to the normal size (3), which is how
  // Qt holds the <font size> of a loaded body too.
  QTextCharFormat f;
  // Clamped to HTML's 1 to 7 and stored as a step: size 6 becomes +3, which FormatFragment writes
  // back as <font size="6">.
  f.setProperty(QTextFormat::FontSizeAdjustment, std::clamp(htmlSize, 1, 7) - 3);
  Merge(f);
}

// Covers three cases. Picking the same style again takes the paragraphs out of their list, and
// another style restyles the whole list. Outside a list, a new list starts at the cursor's
// paragraph.
void TframeHTMLEditor::ToggleList(int style) {
  QTextCursor cursor = WebBrowser1->textCursor();
  const auto wanted = static_cast<QTextListFormat::Style>(style);
  if (QTextList* list = cursor.currentList()) {
    if (list->format().style() == wanted) {
      // The same list again: the paragraphs leave the list.
      cursor.beginEditBlock();
      // Every block from the selection's start to its end leaves its list and gets indent 0, all
      // as one undo step.
      QTextBlock block = WebBrowser1->document()->findBlock(cursor.selectionStart());
      const QTextBlock last = WebBrowser1->document()->findBlock(cursor.selectionEnd());
      while (block.isValid()) {
        if (QTextList* l = block.textList()) l->remove(block);
        QTextCursor c(block);
        QTextBlockFormat bf = block.blockFormat();
        bf.setIndent(0);
        c.setBlockFormat(bf);
        if (block == last) break;
        block = block.next();
      }
      cursor.endEditBlock();
      return;
    }
    // Changing the list's format restyles all of its items, not only the selected ones.
    QTextListFormat lf = list->format();
    lf.setStyle(wanted);
    list->setFormat(lf);
    return;
  }
  cursor.createList(wanted);
}

void TframeHTMLEditor::ListaNumerada() {
  ToggleList(QTextListFormat::ListDecimal);
}

void TframeHTMLEditor::ListaMarcadores() {
  ToggleList(QTextListFormat::ListDisc);
}

void TframeHTMLEditor::Indent(int delta) {
  QTextCursor cursor = WebBrowser1->textCursor();
  // Inside a list, the item moves to a new list one level deeper or higher, and below level 1 it
  // leaves the list. Outside a list, the paragraph's own indent changes, never going below 0.
  if (QTextList* list = cursor.currentList()) {
    // Inside a list: the item moves into a list one level deeper or higher.
    QTextListFormat lf = list->format();
    const int indent = lf.indent() + delta;
    if (indent < 1) {
      list->remove(cursor.block());
      return;
    }
    lf.setIndent(indent);
    // createList with the new format starts a fresh list, which BodyWriter nests by its greater
    // indent.
    cursor.createList(lf);
    return;
  }
  QTextBlockFormat bf = cursor.blockFormat();
  bf.setIndent(std::max(0, bf.indent() + delta));
  cursor.setBlockFormat(bf);
}

void TframeHTMLEditor::AumentarRecuo() {
  Indent(1);
}

void TframeHTMLEditor::DiminuirRecuo() {
  Indent(-1);
}

void TframeHTMLEditor::SetAlignment(Qt::Alignment alignment) {
  WebBrowser1->setAlignment(alignment);
}

void TframeHTMLEditor::AlinharEsquerda() {
  // AlignAbsolute keeps left fixed in right-to-left text; AlignmentAttribute ignores the flag.
  SetAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

void TframeHTMLEditor::Centralizar() {
  SetAlignment(Qt::AlignHCenter);
}

void TframeHTMLEditor::AlinharDireita() {
  SetAlignment(Qt::AlignRight | Qt::AlignAbsolute);
}

// The source name goes into the image as it is and is written out as the <img> src; an empty name
// inserts nothing.
void TframeHTMLEditor::InserirImagem(const QString& source) {
  if (source.isEmpty()) return;
  QTextImageFormat image;
  image.setName(source);
  WebBrowser1->textCursor().insertImage(image);
}

void TframeHTMLEditor::LinhaHorizontal() {
  QTextCursor cursor = WebBrowser1->textCursor();
  cursor.beginEditBlock();
  // The rule is a block of its own, followed by a block in the paragraph's former format so typing
  // resumes below the line; both steps undo at once.
  const QTextBlockFormat normal = cursor.blockFormat();
  QTextBlockFormat rule;
  rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
  cursor.insertBlock(rule);
  cursor.insertBlock(normal);
  cursor.endEditBlock();
  WebBrowser1->setTextCursor(cursor);
}

void TframeHTMLEditor::Hiperlink(const QString& url) {
  if (url.isEmpty()) return;
  QTextCharFormat link;
  // A selection becomes the link; with none, the address is inserted as its own text.
  link.setAnchor(true);
  link.setAnchorHref(url);
  link.setFontUnderline(true);
  // This is the colour Qt gives imported links, which FormatFragment leaves out on export.
  link.setForeground(kImportedLinkColor);
  QTextCursor cursor = WebBrowser1->textCursor();
  if (cursor.hasSelection()) {
    cursor.mergeCharFormat(link);
    return;
  }
  const QTextCharFormat previous = cursor.charFormat();
  cursor.insertText(url, link);
  // The earlier format returns after the inserted link, so what is typed next is not part of the
  // link.
  cursor.setCharFormat(previous);
  WebBrowser1->setTextCursor(cursor);
}

bool TframeHTMLEditor::AbrirArquivo(const QString& path) {
  // The file is read as UTF-8; a missing or unreadable file gives false and leaves the editor as
  // it was.
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  CarregarHtml(QString::fromUtf8(file.readAll()));
  return true;
}

bool TframeHTMLEditor::SalvarArquivo(const QString& path) const {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves any earlier file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(RetornarHTML().toUtf8());
  return file.commit();
}

// --- buttons with dialogs ---

void TframeHTMLEditor::OnCorClicked() {
  if (!EscolherCor) return;
  // An invalid colour counts as no choice and changes nothing.
  if (const std::optional<QColor> color = EscolherCor(); color && color->isValid()) CorDoTexto(*color);
}

void TframeHTMLEditor::OnAbrirClicked() {
  // An empty path from a cancelled dialog fails in AbrirArquivo and changes nothing.
  if (EscolherArquivoAbrir) AbrirArquivo(EscolherArquivoAbrir());
}

void TframeHTMLEditor::OnSalvarClicked() {
  if (!EscolherArquivoSalvar) return;
  if (const QString path = EscolherArquivoSalvar(); !path.isEmpty()) SalvarArquivo(path);
}

void TframeHTMLEditor::OnHiperlinkClicked() {
  if (!EscolherHiperlink) return;
  // The address at the cursor is offered, so an existing link can be edited.
  Hiperlink(EscolherHiperlink(WebBrowser1->textCursor().charFormat().anchorHref()));
}

void TframeHTMLEditor::OnImagemClicked() {
  // A cancelled choice gives an empty path, which InserirImagem ignores.
  if (EscolherImagem) InserirImagem(EscolherImagem());
}
