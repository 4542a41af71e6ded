// THTMLEditor offscreen: e-mail bodies loaded and read back,
// the formatting actions, the size list and the open and save buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

#include "WidgetTestSupport.h"
#include "controls/HTMLEditorForm.h"

namespace {

// Fixture giving each test a fresh editor; SetUp resizes it so the toolbar and document have a
// fixed width to lay out in.
class HtmlEditor : public ctltest::WidgetTest {
 protected:
  void SetUp() override {
    ctltest::EnsureApp();
    editor.resize(700, 400);
  }
  // Selects the first occurrence of `text` in the document.
  void Select(const QString& text) {
    // find returns a null cursor when the text is absent, and the ASSERT then stops the test;
    // setTextCursor makes the match the selection that the formatting actions work on.
    QTextCursor c = editor.WebBrowser1->document()->find(text);
    ASSERT_FALSE(c.isNull()) << text.toStdString();
    editor.WebBrowser1->setTextCursor(c);
  }
  THTMLEditor editor;
};

// Sample body with bold text, a bulleted list and a link whose URL holds an escaped &amp;; the
// round-trip and file tests both compare against it.
const char* const kBody =
    "<p>Prezado cliente, segue o <b>boleto de março</b> referente a:</p>"
    "<ul><li>Nota fiscal 1234</li><li>Vencimento em 10/04/2024</li></ul>"
    "<p>Consulte em <a href=\"https://exemplo.com.br/boleto?id=1&amp;via=2\">nosso site</a>.</p>";

// RetornarHTML must give the loaded body back exactly, and the document itself must hold bold
// weight, a two-item disc list and the link with its href decoded to a plain &.
TEST_F(HtmlEditor, BodyWithBoldTextAListAndALinkRoundTrips) {
  editor.CarregarHtml(QString::fromUtf8(kBody));
  EXPECT_EQ(editor.RetornarHTML(), QString::fromUtf8(kBody));
  // And what the document holds is what the body says.
  QTextDocument* doc = editor.WebBrowser1->document();
  QTextCursor bold = doc->find("boleto de março");
  ASSERT_FALSE(bold.isNull());
  EXPECT_GE(bold.charFormat().fontWeight(), QFont::Bold);
  // Block 0 is the first paragraph, so block 1 is the first list item.
  const QTextBlock item = doc->findBlockByNumber(1);
  ASSERT_NE(item.textList(), nullptr);
  EXPECT_EQ(item.textList()->count(), 2);
  EXPECT_EQ(item.textList()->format().style(), QTextListFormat::ListDisc);
  QTextCursor link = doc->find("nosso site");
  ASSERT_FALSE(link.isNull());
  EXPECT_EQ(link.charFormat().anchorHref(), "https://exemplo.com.br/boleto?id=1&via=2");
  // RetornarTexto drops all markup and puts one block per line joined by \n, so each list item is
  // its own line.
  EXPECT_EQ(editor.RetornarTexto(),
            QString::fromUtf8("Prezado cliente, segue o boleto de março referente a:\nNota fiscal 1234\n"
                              "Vencimento em 10/04/2024\nConsulte em nosso site."));
  // Loading what was read gives the same again.
  const QString once = editor.RetornarHTML();
  editor.CarregarHtml(once);
  EXPECT_EQ(editor.RetornarHTML(), once);
}

// Older markup is normalised: tags become lower case, STRONG becomes b, the FONT colour turns into
// a span style inside a font of the same size, attribute values are quoted and &nbsp; stays an
// entity.
TEST_F(HtmlEditor, BodiesOfTheOldEditorLoadAndReadBackClean) {
  // What the browser control stored: upper-case tags, STRONG, FONT, P align.
  editor.CarregarHtml(
      "<P>Olá <STRONG>Fulano</STRONG>,</P><OL><LI>um</LI><LI>dois</LI></OL>"
      "<P align=center><FONT color=#ff0000 size=5>Atenção</FONT></P><HR><P>fim&nbsp;&nbsp;x<BR>linha</P>");
  EXPECT_EQ(editor.RetornarHTML(),
            QString::fromUtf8("<p>Olá <b>Fulano</b>,</p><ol><li>um</li><li>dois</li></ol>"
                              "<p align=\"center\"><font size=\"5\"><span style=\"color:#ff0000\">Atenção</span>"
                              "</font></p><hr><p>fim&nbsp;&nbsp;x<br>linha</p>"));
}

// Each action changes only the current selection; clicking btNegrito and calling Negrito do the
// same, and italic plus underline nest as <i><u>.
TEST_F(HtmlEditor, FormattingActionsWorkOnTheSelection) {
  editor.CarregarHtml("<p>alfa beta gama</p>");
  Select("beta");
  editor.btNegrito->click();
  Select("gama");
  editor.Italico();
  editor.Sublinhado();
  Select("alfa");
  editor.CorDoTexto(QColor(0, 128, 0));
  EXPECT_EQ(editor.RetornarHTML(),
            "<p><span style=\"color:#008000\">alfa</span> <b>beta</b> <i><u>gama</u></i></p>");
  // Bold again on bold text removes it.
  Select("beta");
  // Negrito toggles, so applying it to text that is already bold strips the <b> and leaves the
  // other spans as they were.
  editor.Negrito();
  EXPECT_EQ(editor.RetornarHTML(), "<p><span style=\"color:#008000\">alfa</span> beta <i><u>gama</u></i></p>");
}

// The size names map to HTML sizes 1, 2, 3, 5, 6 and 7, and no name maps to 4, so the combo holds
// six entries; emitting textActivated directly applies "Maior" as size 5.
TEST_F(HtmlEditor, SizeListAppliesHtmlSizesWithoutFour) {
  EXPECT_EQ(HtmlFontSizeOf("Pequena"), 1);
  EXPECT_EQ(HtmlFontSizeOf(QString::fromUtf8("Média")), 2);
  EXPECT_EQ(HtmlFontSizeOf("Normal"), 3);
  EXPECT_EQ(HtmlFontSizeOf("Maior"), 5);
  EXPECT_EQ(HtmlFontSizeOf("Grande"), 6);
  EXPECT_EQ(HtmlFontSizeOf("Extra Grande"), 7);
  ASSERT_EQ(editor.ComboSize->count(), 6);
  editor.CarregarHtml("<p>texto grande</p>");
  Select("grande");
  editor.ComboSize->textActivated("Maior");
  EXPECT_EQ(editor.RetornarHTML(), "<p>texto <font size=\"5\">grande</font></p>");
  // Larger on screen too.
  const QTextCursor c = editor.WebBrowser1->document()->find("grande");
  const QTextCursor t = editor.WebBrowser1->document()->find("texto");
  // Comparing FontSizeAdjustment of the two words shows the size sits in the character format the
  // editor draws, not only in the exported markup.
  EXPECT_NE(c.charFormat().intProperty(QTextFormat::FontSizeAdjustment),
            t.charFormat().intProperty(QTextFormat::FontSizeAdjustment));
}

// The font combo needs at least one installed family; Fonte writes the family as a quoted
// font-family span style on the selection.
TEST_F(HtmlEditor, FontComboAppliesTheFamily) {
  EXPECT_GT(editor.combofont->count(), 0);
  editor.CarregarHtml("<p>fonte</p>");
  Select("fonte");
  editor.Fonte("DejaVu Serif");
  EXPECT_EQ(editor.RetornarHTML(), "<p><span style=\"font-family:'DejaVu Serif'\">fonte</span></p>");
}

TEST_F(HtmlEditor, ListsIndentAlignmentRuleAndLink) {
  editor.CarregarHtml("<p>um</p><p>dois</p>");
  // The cursor starts at the document's start and moves to End with KeepAnchor, so both paragraphs
  // are selected.
  QTextCursor c(editor.WebBrowser1->document());
  c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  editor.WebBrowser1->setTextCursor(c);
  editor.ListaNumerada();
  EXPECT_EQ(editor.RetornarHTML(), "<ol><li>um</li><li>dois</li></ol>");
  // ListaMarcadores turns the numbered list into a bulleted one, and a second call removes the
  // list, leaving plain paragraphs again.
  editor.ListaMarcadores();
  EXPECT_EQ(editor.RetornarHTML(), "<ul><li>um</li><li>dois</li></ul>");
  editor.ListaMarcadores();
  EXPECT_EQ(editor.RetornarHTML(), "<p>um</p><p>dois</p>");

  Select("dois");
  // One indent step adds margin-left 40px beside the alignment; one DiminuirRecuo takes the margin
  // off entirely.
  editor.AumentarRecuo();
  editor.Centralizar();
  EXPECT_EQ(editor.RetornarHTML(), "<p>um</p><p align=\"center\" style=\"margin-left:40px\">dois</p>");
  editor.DiminuirRecuo();
  editor.AlinharDireita();
  EXPECT_EQ(editor.RetornarHTML(), "<p>um</p><p align=\"right\">dois</p>");
  editor.AlinharEsquerda();

  Select("um");
  // EscolherHiperlink is replaced so no dialog opens; the URL it returns becomes the selection's
  // href.
  editor.EscolherHiperlink = [](const QString&) { return QStringLiteral("https://exemplo.com.br"); };
  editor.btHiperlink->click();
  EXPECT_EQ(editor.RetornarHTML(), "<p><a href=\"https://exemplo.com.br\">um</a></p><p>dois</p>");

  // A cursor at the end with no selection makes LinhaHorizontal add the rule after the last
  // paragraph; only the start is checked because what follows the <hr> is not fixed.
  QTextCursor end(editor.WebBrowser1->document());
  end.movePosition(QTextCursor::End);
  editor.WebBrowser1->setTextCursor(end);
  editor.LinhaHorizontal();
  EXPECT_TRUE(editor.RetornarHTML().startsWith("<p><a href=\"https://exemplo.com.br\">um</a></p><p>dois</p><hr>"));
}

TEST_F(HtmlEditor, CancelledColourDialogChangesNothing) {
  editor.CarregarHtml("<p>cor</p>");
  Select("cor");
  // An empty optional from EscolherCor counts as a cancelled dialog and changes nothing; a
  // returned colour is applied as a span colour.
  editor.EscolherCor = [] { return std::optional<QColor>(); };
  editor.btCor->click();
  EXPECT_EQ(editor.RetornarHTML(), "<p>cor</p>");
  editor.EscolherCor = [] { return std::optional<QColor>(QColor(255, 0, 0)); };
  editor.btCor->click();
  EXPECT_EQ(editor.RetornarHTML(), "<p><span style=\"color:#ff0000\">cor</span></p>");
}

TEST_F(HtmlEditor, ExportarHtmlShowsOrHidesOpenAndSaveAndMovesTheButtons) {
  // The window is shown and exposed so isVisible reflects the real state; ExportarHtml is true by
  // default, with open and save visible and panelBotoes at x 75.
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  EXPECT_TRUE(editor.ExportarHtml());
  EXPECT_TRUE(editor.btAbrirHTML->isVisible());
  EXPECT_EQ(editor.panelBotoes->x(), 75);
  // Turning the option off hides both buttons and moves panelBotoes to x 11; turning it on
  // restores x 75.
  editor.SetExportarHtml(false);
  EXPECT_FALSE(editor.btAbrirHTML->isVisible());
  EXPECT_FALSE(editor.btSalvarHTML->isVisible());
  EXPECT_EQ(editor.panelBotoes->x(), 11);
  editor.SetExportarHtml(true);
  EXPECT_TRUE(editor.btSalvarHTML->isVisible());
  EXPECT_EQ(editor.panelBotoes->x(), 75);
  EXPECT_EQ(editor.btAbrirHTML->toolTip(), "Abrir");
  EXPECT_EQ(editor.btSalvarHTML->toolTip(), "Salvar");
  EXPECT_EQ(editor.btNegrito->toolTip(), "Negrito");
}

TEST_F(HtmlEditor, OpenAndSaveGoThroughFiles) {
  // The file name has an upper-case extension, and saving writes exactly the current HTML to the
  // chosen path.
  QTemporaryDir dir;
  const QString path = dir.filePath("corpo.HTML");
  editor.CarregarHtml(QString::fromUtf8(kBody));
  editor.EscolherArquivoSalvar = [&] { return path; };
  editor.btSalvarHTML->click();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), QString::fromUtf8(kBody));
  editor.LimparHTML();
  EXPECT_TRUE(editor.RetornarHTML().isEmpty());
  // An empty path from EscolherArquivoAbrir counts as cancelled and leaves the empty document
  // alone.
  editor.EscolherArquivoAbrir = [] { return QString(); };  // cancelled
  editor.btAbrirHTML->click();
  EXPECT_TRUE(editor.RetornarHTML().isEmpty());
  editor.EscolherArquivoAbrir = [&] { return path; };
  editor.btAbrirHTML->click();
  EXPECT_EQ(editor.RetornarHTML(), QString::fromUtf8(kBody));
  // Opening a missing file returns false and keeps the body already loaded.
  EXPECT_FALSE(editor.AbrirArquivo(dir.filePath("nao-existe.HTML")));
  EXPECT_EQ(editor.RetornarHTML(), QString::fromUtf8(kBody));
}

TEST_F(HtmlEditor, WholeDocumentsAndTextAndTyping) {
  // InserirHTML of a whole document keeps only what is inside the body; the head and title are
  // dropped.
  editor.InserirHTML("<html><head><title>x</title></head><body><p>corpo <i>inteiro</i></p></body></html>");
  EXPECT_EQ(editor.RetornarHTML(), "<p>corpo <i>inteiro</i></p>");
  // The tags in InserirTexto's text end up as formatting, and the call replaces the previous
  // content.
  editor.InserirTexto("linha <b>um</b>");
  EXPECT_EQ(editor.RetornarHTML(), "<p>linha <b>um</b></p>");
  editor.DocumentoEmBranco();
  EXPECT_TRUE(editor.RetornarHTML().isEmpty());
  // Typing in the editor.
  editor.show();
  editor.WebBrowser1->setFocus();
  QTest::keyClicks(editor.WebBrowser1, "Ola ");
  // Negrito with no selection sets bold for the text typed next, so only "mundo" comes back inside
  // <b>.
  editor.Negrito();
  QTest::keyClicks(editor.WebBrowser1, "mundo");
  EXPECT_EQ(editor.RetornarHTML(), "<p>Ola <b>mundo</b></p>");
  // Special characters are escaped.
  editor.CarregarHtml("<p>a &lt; b &amp; c &gt; d \"e\"</p>");
  EXPECT_EQ(editor.RetornarHTML(), "<p>a &lt; b &amp; c &gt; d &quot;e&quot;</p>");
}

// Tables keep their border, spacing and padding attributes, and images keep their src and size
// exactly.
TEST_F(HtmlEditor, TablesAndImagesAreKept) {
  const QString body =
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><td>Título</td><td>Valor</td></tr>"
      "<tr><td>123</td><td><b>R$ 10,00</b></td></tr></table><p><img src=\"logo.png\" width=\"120\" height=\"40\"></p>";
  editor.CarregarHtml(body);
  EXPECT_EQ(editor.RetornarHTML(), body);
}

}  // namespace
