/*
 * Turns message-file bytes into text, and that text into the editor's HTML. Plain text is escaped
 * line by line. RTF is read one character at a time by LeitorRtf, which writes formatted runs and
 * paragraphs into a QTextDocument through a cursor. LeitorRtf keeps a stack of group states,
 * pushed at each '{' and popped at each '}', so bold, italic, underline and skipping end with
 * their group. RtfParaHtml chooses between the two paths, trims a trailing empty paragraph and
 * passes the document to HtmlBodyOf.
 */
#include "issuing/uMensagemHtml.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "boleto/Win1252.h"
#include "controls/HTMLEditorForm.h"

QString TextoArquivoMensagem(const QByteArray& bytes) {
  // Stateless makes the decoder judge the whole buffer in one call, so any invalid sequence, such
  // as a lone accented byte from a Windows-1252 file, sets hasError and sends the bytes to the
  // fallback.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString texto = utf8(bytes);
  if (!utf8.hasError()) {
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    return texto;
  }
  return QString::fromStdString(bol::Win1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

QString LinhasParaHtml(const QStringList& linhas) {
  QStringList html;
  html.reserve(linhas.size());
  // Every line, the last one included, ends in "<BR>", and the line feed only separates them:
  // ["a<b", ""] gives "a&lt;b<BR>" and "<BR>" joined by one line feed.
  for (const QString& l : linhas) html << l.toHtmlEscaped() + QStringLiteral("<BR>");
  return html.join(QLatin1Char('\n'));
}

namespace {

// Destinations whose content is not part of the readable text.
bool DestinoIgnorado(const QString& palavra) {
  // Built once; the match is exact and case-sensitive, so "mmathPr" must appear spelled just so.
  static const QStringList ignorados =
      QStringLiteral(
          "fonttbl colortbl stylesheet info pict header footer headerl headerr "
          "headerf footerl footerr footerf generator themedata colorschememapping "
          "latentstyles datastore xmlnsdecl listtable listoverridetable rsidtbl "
          "mmathPr object fldinst filetbl revtbl pgdsctbl")
          .split(QLatin1Char(' '));
  return ignorados.contains(palavra);
}

// Reads RTF into a text document, one character at a time.
class LeitorRtf {
 public:
  // The stack starts with one default state (nothing set, ucPular 1); '}' never removes this base,
  // so Atual() always has a state.
  explicit LeitorRtf(QTextDocument& doc) : cursor_(&doc) { pilha_.push_back({}); }

  void Ler(const QString& rtf) {
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    while (i < n) {
      const QChar c = rtf[i];
      if (c == QLatin1Char('{')) {
        // A group starts as a copy of its parent, so formatting and skipping carry into it and end
        // at its '}'.
        pilha_.push_back(pilha_.back());
        ++i;
      } else if (c == QLatin1Char('}')) {
        if (pilha_.size() > 1) pilha_.pop_back();
        ++i;
      } else if (c == QLatin1Char('\\')) {
        i = Controle(rtf, i + 1);
      } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        ++i;
      } else {
        Texto(QString(c));
        ++i;
      }
    }
  }

 private:
  struct Estado {
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    bool ignorar = false;
    int ucPular = 1;  // characters that stand in for a \uN character
  };

  Estado& Atual() { return pilha_.back(); }

  void Texto(const QString& s) {
    if (pular_ > 0) {
      --pular_;
      return;
    }
    if (Atual().ignorar) return;
    QTextCharFormat f;
    f.setFontWeight(Atual().negrito ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Atual().italico);
    f.setFontUnderline(Atual().sublinhado);
    cursor_.insertText(s, f);
  }

  void Paragrafo() {
    pular_ = 0;
    if (!Atual().ignorar) cursor_.insertBlock();
  }

  // A control after its backslash at `i`; returns the position after it.
  qsizetype Controle(const QString& rtf, qsizetype i) {
    const qsizetype n = rtf.size();
    if (i >= n) return i;
    const QChar c = rtf[i];
    if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
      Texto(QString(c));
      return i + 1;
    }
    if (c == QLatin1Char('\'')) {
      bool ok = false;
      // The two hex digits after \' are one Windows-1252 byte; the position always moves past
      // three characters.
      const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        const char b = static_cast<char>(byte);
        Texto(QString::fromStdString(bol::Win1252ToUtf8(std::string_view(&b, 1))));
      }
      return i + 3;
    }
    if (c == QLatin1Char('*')) {
      // The flag sits in the current group's state, so everything up to that group's '}' is
      // dropped.
      Atual().ignorar = true;
      return i + 1;
    }
    if (c == QLatin1Char('~')) {
      Texto(QString(QChar(0x00A0)));
      return i + 1;
    }
    if (c == QLatin1Char('_')) {
      Texto(QStringLiteral("-"));
      return i + 1;
    }
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {  // "\" at a line end is \par
      Paragrafo();
      return i + 1;
    }
    if (!c.isLetter() || c.unicode() > 127) return i + 1;  // other symbols: nothing to show

    qsizetype j = i;
    while (j < n && rtf[j].unicode() < 128 && rtf[j].isLetter()) ++j;
    const QString palavra = rtf.mid(i, j - i);
    bool temParametro = false;
    int parametro = 0;
    qsizetype k = j;
    if (k < n && (rtf[k] == QLatin1Char('-') || rtf[k].isDigit())) {
      ++k;
      while (k < n && rtf[k].isDigit()) ++k;
      parametro = rtf.mid(j, k - j).toInt(&temParametro);
    }
    if (k < n && rtf[k] == QLatin1Char(' ')) ++k;  // the delimiter belongs to the control
    Palavra(palavra, temParametro, parametro);
    return k;
  }

  void Palavra(const QString& w, bool temParametro, int p) {
    // A toggle with no parameter, or with a non-zero one, switches on: \b and \b1 set bold, \b0
    // clears it.
    const bool liga = !temParametro || p != 0;
    if (w == QLatin1String("par")) {
      Paragrafo();
    } else if (w == QLatin1String("line")) {
      Texto(QString(QChar::LineSeparator));
    } else if (w == QLatin1String("tab")) {
      Texto(QStringLiteral("\t"));
    } else if (w == QLatin1String("b")) {
      Atual().negrito = liga;
    } else if (w == QLatin1String("i")) {
      Atual().italico = liga;
    } else if (w == QLatin1String("ul")) {
      Atual().sublinhado = liga;
    } else if (w == QLatin1String("ulnone")) {
      Atual().sublinhado = false;
    } else if (w == QLatin1String("plain")) {
      Atual().negrito = Atual().italico = Atual().sublinhado = false;
    } else if (w == QLatin1String("uc")) {
      Atual().ucPular = temParametro ? p : 1;
    } else if (w == QLatin1String("u") && temParametro) {
      // RTF writes values above 32767 as negatives, for example -4064 + 65536 = 61472. pular_ then
      // drops the next ucPular characters, which are the escape's plain-text fallback.
      Texto(QString(QChar(static_cast<char16_t>(p < 0 ? p + 65536 : p))));
      pular_ = Atual().ucPular;
    } else if (w == QLatin1String("emdash")) {
      Texto(QString(QChar(0x2014)));
    } else if (w == QLatin1String("endash")) {
      Texto(QString(QChar(0x2013)));
    } else if (w == QLatin1String("bullet")) {
      Texto(QString(QChar(0x2022)));
    } else if (DestinoIgnorado(w)) {
      Atual().ignorar = true;
    }
  }

  QTextCursor cursor_;
  std::vector<Estado> pilha_;
  int pular_ = 0;
};

}  // namespace

QString RtfParaHtml(const QString& rtf) {
  // Anything that does not open with "{\rtf" after trimming is read as plain text and split on
  // CRLF, LF or CR.
  if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
    return LinhasParaHtml(rtf.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
  QTextDocument doc;
  LeitorRtf(doc).Ler(rtf);
  // A closing \par leaves an empty last paragraph that the text never had.
  QTextCursor fim(&doc);
  fim.movePosition(QTextCursor::End);
  // A block's length counts its separator, so a length of 1 means the block is empty. The
  // document's only block is kept; otherwise deleting the previous character merges the empty
  // block away.
  if (fim.block().length() == 1 && doc.blockCount() > 1) {
    fim.deletePreviousChar();
  }
  return HtmlBodyOf(doc);
}
