#include "issuing/PdfProtection.h"

// Only the standard smart pointers of the library are used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace issuing {
namespace {

void SetInfo(QPDFObjectHandle& info, const char* key, const QString& value) {
  if (!value.isEmpty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
}

// `doc` with the information dictionary `info` (a direct dictionary of
// `doc`, or null for none) filled from `props` and, with a user password,
// encrypted; as bytes, in PDF version `version` at least.
QByteArray Write(QPDF& doc, QPDFObjectHandle info, const TPdfProperties& props, const std::string& version) {
  QPDFObjectHandle trailer = doc.getTrailer();
  if (!info.isDictionary()) info = QPDFObjectHandle::newDictionary();
  SetInfo(info, "/Title", props.title);
  SetInfo(info, "/Author", props.author);
  SetInfo(info, "/Subject", props.subject);
  SetInfo(info, "/Keywords", props.keywords);
  SetInfo(info, "/Creator", props.creator);
  SetInfo(info, "/Producer", props.producer);
  trailer.replaceKey("/Info", info.isIndirect() ? info : doc.makeIndirectObject(info));

  QPDFWriter writer(doc);
  writer.setOutputMemory();
  writer.setMinimumPDFVersion(version);
  // The streams go out as they came in: already compressed, not decoded and
  // compressed again.
  writer.setDecodeLevel(qpdf_dl_none);
  if (!props.userPassword.isEmpty()) {
    const std::string user = props.userPassword.toStdString();
    const std::string owner = props.ownerPassword.isEmpty() ? user : props.ownerPassword.toStdString();
    // Printing at full quality is the only right granted.
    writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), /*accessibility*/ false,
                                     /*extract*/ false,
                                     /*assemble*/ false, /*annotate*/ false, /*forms*/ false,
                                     /*modify*/ false, qpdf_r3p_full, /*encrypt metadata*/ true);
  }
  writer.write();
  const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
}

}  // namespace

QByteArray ApplyPdfProperties(const QByteArray& pdf, const TPdfProperties& props) {
  try {
    QPDF doc;
    doc.processMemoryFile("boleto.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
    return Write(doc, doc.getTrailer().getKey("/Info"), props, doc.getPDFVersion());
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
}

std::vector<QByteArray> SplitPdf(const QByteArray& pdf, const std::vector<int>& pageCounts,
                                 const TPdfProperties& props) {
  try {
    QPDF doc;
    doc.processMemoryFile("boletos.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(doc).getAllPages();
    QPDFObjectHandle info = doc.getTrailer().getKey("/Info");
    std::vector<QByteArray> out;
    out.reserve(pageCounts.size());
    size_t next = 0;
    for (const int count : pageCounts) {
      if (count < 0 || next + static_cast<size_t>(count) > pages.size())
        throw std::runtime_error("page count beyond the document");
      QPDF part;
      part.emptyPDF();
      QPDFPageDocumentHelper paginas(part);
      for (int i = 0; i < count; ++i) paginas.addPage(pages[next++], false);
      // The document's own entries (creation date, producer) as the whole
      // document has them.
      QPDFObjectHandle partInfo = QPDFObjectHandle::newDictionary();
      if (info.isDictionary()) {
        for (const std::string& key : info.getKeys()) partInfo.replaceKey(key, info.getKey(key).shallowCopy());
      }
      out.push_back(Write(part, partInfo, props, doc.getPDFVersion()));
    }
    return out;
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace issuing
