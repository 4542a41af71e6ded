#pragma once
// The HTML editor frame of e-mail bodies: TframeHTMLEditor, and
// THTMLEditor, the class the screens place (the boleto screen's e-mail
// panel loads the stored body with CarregarHtml and reads the edited body
// with RetornarHTML).
//
// Qt's rich-text editor (QTextEdit, named WebBrowser1 as the browser control
// it replaces) holds the document; two rows of buttons and two combo boxes
// above it apply formatting. The editing commands a browser control would
// take become QTextCursor operations with the same effect: bold, italic,
// underline, text colour, font, HTML font sizes 1 to 7, numbered and bullet
// lists, indent, alignment, image, horizontal line, cut, copy, paste, undo
// and hyperlink.
//
// The body is read back as clean HTML for e-mail (HtmlBodyOf): paragraphs,
// <b> <i> <u> <s>, <a href>, <ul>/<ol> with <li>, <font size>, inline styles
// for font, size and colours, <img>, <hr> and tables; no editor-private
// markup. A body written in that form loads and reads back unchanged.
//
// Dialogs (colour, open, save, link, image) go through replaceable functions
// so that tests and screens can answer them; a cancelled dialog changes
// nothing. UI thread only.
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFontComboBox;
class QLabel;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolButton;

// The body of `document` as HTML without <html>, <head> and <body>.
QString HtmlBodyOf(const QTextDocument& document);

// The HTML font size (1 to 7) of an item of ComboSize; 3 for an unknown one.
// "Pequena" 1, "Média" 2, "Normal" 3, "Maior" 5, "Grande" 6, "Extra Grande" 7.
int HtmlFontSizeOf(const QString& item);

class TframeHTMLEditor : public QWidget {
  Q_OBJECT

 public:
  explicit TframeHTMLEditor(QWidget* parent = nullptr);

  // --- the document ---
  // Sets the body to `html` (the document always has a body here, so this
  // writes at once).
  void CarregarHtml(const QString& html);
  // The body's HTML (see HtmlBodyOf), and its text without markup.
  QString RetornarHTML() const;
  QString RetornarTexto() const;
  // Replaces the whole document with `html` (a full page or a fragment).
  void InserirHTML(const QString& html);
  // Clears the document and writes `text` into it; as the browser's
  // document.write, markup in the text is parsed.
  void InserirTexto(const QString& text);
  void LimparHTML();
  void DocumentoEmBranco();
  static void DocumentoEmBranco(QTextEdit* browser);

  // Whether the open and save buttons are offered (true at creation); the
  // formatting buttons start at the left edge 75 when they are, 11 when not.
  bool ExportarHtml() const { return exportarHtml_; }
  void SetExportarHtml(bool on);

  // --- the buttons' actions, on the selection or the typing position ---
  void Negrito();
  void Italico();
  void Sublinhado();
  void CorDoTexto(const QColor& color);
  void Fonte(const QString& family);
  // HTML size 1 to 7.
  void Tamanho(int htmlSize);
  void ListaNumerada();
  void ListaMarcadores();
  void AumentarRecuo();
  void DiminuirRecuo();
  void AlinharEsquerda();
  void Centralizar();
  void AlinharDireita();
  void InserirImagem(const QString& source);
  void LinhaHorizontal();
  // Links the selection to `url`, or inserts the address as a link.
  void Hiperlink(const QString& url);
  // Open and save: the body's HTML from and to a file; false when the file
  // cannot be read or written (the document is then unchanged).
  bool AbrirArquivo(const QString& path);
  bool SalvarArquivo(const QString& path) const;

  // --- dialogs; an empty answer is a cancel ---
  std::function<std::optional<QColor>()> EscolherCor;
  std::function<QString()> EscolherArquivoAbrir;
  std::function<QString()> EscolherArquivoSalvar;
  std::function<QString(const QString& current)> EscolherHiperlink;
  std::function<QString()> EscolherImagem;

  // --- the frame's controls, by the names the screens use ---
  QTextEdit* WebBrowser1;
  QToolButton* btAbrirHTML;
  QToolButton* btSalvarHTML;
  QWidget* panelBotoes;
  QToolButton* btNegrito;
  QToolButton* btItalico;
  QToolButton* btSublinhado;
  QToolButton* btCor;
  QToolButton* btListaNumerada;
  QToolButton* btListaMarcadores;
  QToolButton* btDiminuirRecuo;
  QToolButton* btAumentarRecuo;
  QToolButton* btAlinharEsquerda;
  QToolButton* btCentralizar;
  QToolButton* btAlinharDireita;
  QToolButton* btImagem;
  QToolButton* btLinha;
  QToolButton* btRecortar;
  QToolButton* btCopiar;
  QToolButton* btColar;
  QToolButton* btDesfazer;
  QToolButton* btHiperlink;
  QFontComboBox* combofont;
  QComboBox* ComboSize;

 private:
  QToolButton* MakeButton(QWidget* parent, const QString& hint, const QImage& glyph);
  void BuildRows();
  void Merge(const QTextCharFormat& format);
  void ToggleList(int style);
  void SetAlignment(Qt::Alignment alignment);
  void Indent(int delta);
  void OnCorClicked();
  void OnAbrirClicked();
  void OnSalvarClicked();
  void OnHiperlinkClicked();
  void OnImagemClicked();

  bool exportarHtml_ = true;
};

// What the screens place: the frame, with nothing of its own.
class THTMLEditor : public TframeHTMLEditor {
  Q_OBJECT

 public:
  using TframeHTMLEditor::TframeHTMLEditor;
};
