#include "issuing/PdfProtection.h"

// Only the standard smart pointers of the library are used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace issuing {
namespace {

void SetInfo(QPDFObjectHandle& info, const char* key, const QString& value) {
  if (!value.isEmpty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
}

}  // namespace

QByteArray ApplyPdfProperties(const QByteArray& pdf, const TPdfProperties& props) {
  try {
    QPDF doc;
    doc.processMemoryFile("boleto.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
    QPDFObjectHandle trailer = doc.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = doc.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    SetInfo(info, "/Title", props.title);
    SetInfo(info, "/Author", props.author);
    SetInfo(info, "/Subject", props.subject);
    SetInfo(info, "/Keywords", props.keywords);
    SetInfo(info, "/Creator", props.creator);
    SetInfo(info, "/Producer", props.producer);

    QPDFWriter writer(doc);
    writer.setOutputMemory();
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
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                      static_cast<qsizetype>(out->getSize()));
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace issuing
