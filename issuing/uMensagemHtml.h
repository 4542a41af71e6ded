#pragma once
// The e-mail message files of the boleto screen turned into the HTML its
// editor holds: plain text (each line escaped and ended by "<BR>") and rich
// text (RTF read into a Qt text document, then written as the editor's clean
// HTML body). Pure functions, no files; UI thread only (they build a
// QTextDocument).
#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a message file: UTF-8 when the bytes are well-formed UTF-8 (a
// leading byte-order mark is dropped), else Windows-1252, the code page the
// files written on the workstations are in.
QString TextoArquivoMensagem(const QByteArray& bytes);

// Every line with the characters that mean something in HTML escaped
// (& < > "), followed by "<BR>"; the lines joined by line feeds.
QString LinhasParaHtml(const QStringList& linhas);

// The readable text of an RTF document as HTML: paragraphs and line breaks,
// bold, italic and underline, tabs, the characters of \'hh (Windows-1252)
// and \uN escapes. Font and colour tables, pictures, style sheets, document
// information and every "\*" destination are skipped. A text that is not
// RTF at all is read as plain text (LinhasParaHtml).
QString RtfParaHtml(const QString& rtf);
