/*
 * Reads a PDF's bytes with libqpdf into the plain structs of PdfEstrutura.h: the /Info strings
 * and, for each page, its media box, fonts, XObjects and out-of-place operators. TLugares is a
 * content-stream callback that tracks whether it is inside BT ... ET. It pushes a message for each
 * misplaced operator into a vector it holds by reference. One TLugares per page parses the page's
 * content and then each form XObject.
 */
#include "PdfEstrutura.h"

#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace reporttest {

namespace {

// Names keep their leading slash ("/Form", "/Type0"); anything else, a missing key included, gives
// the empty string.
std::string Nome(QPDFObjectHandle o) { return o.isName() ? o.getName() : std::string(); }

// Notes the operators a stream holds out of their place.
class TLugares : public QPDFObjectHandle::ParserCallbacks {
 public:
  explicit TLugares(std::vector<std::string>& erros) : erros_(erros) {}

  void handleObject(QPDFObjectHandle o) override {
    if (!o.isOperator()) return;
    const std::string op = o.getOperatorValue();
    if (op == "BT") {
      // A nested BT is recorded but leaves the state as it was, so a single ET still closes it.
      if (emTexto_) erros_.push_back("BT dentro de BT");
      emTexto_ = true;
    } else if (op == "ET") {
      if (!emTexto_) erros_.push_back("ET fora de BT");
      emTexto_ = false;
    } else if (emTexto_ && !PermitidoEmTexto(op)) {
      erros_.push_back(op + " dentro de BT");
    }
  }
  // Called at the end of each parsed stream, so a BT left open in one stream is reported there and
  // does not carry into the next.
  void handleEOF() override {
    if (emTexto_) erros_.push_back("BT sem ET");
    emTexto_ = false;
  }

 private:
  // A linear search over the operators allowed inside a text object; ' and " are the quote
  // text-showing operators.
  static bool PermitidoEmTexto(const std::string& op) {
    static const char* const kPermitidos[] = {
        "w",  "J",  "j",  "M",  "d",   "ri", "i",  "gs", "CS", "cs", "SC", "SCN", "sc", "scn", "G",  "g",
        "RG", "rg", "K",  "k",  "Tc",  "Tw", "Tz", "TL", "Tf", "Tr", "Ts", "Td",  "TD", "Tm",  "T*", "Tj",
        "TJ", "'",  "\"", "BMC", "BDC", "EMC", "MP", "DP"};
    for (const char* p : kPermitidos) {
      if (op == p) return true;
    }
    return false;
  }

  // The caller owns this vector (the page's foraDoLugar), and the callback must not outlive it.
  std::vector<std::string>& erros_;
  bool emTexto_ = false;
};

}  // namespace

TPdfEstrutura LerEstruturaPdf(const char* dados, std::size_t tamanho) {
  QPDF doc;
  doc.processMemoryFile("t.pdf", dados, tamanho);
  TPdfEstrutura e;
  QPDFObjectHandle info = doc.getTrailer().getKey("/Info");
  // A missing or non-dictionary /Info leaves title, author and producer empty.
  if (info.isDictionary()) {
    auto texto = [&info](const char* chave) {
      QPDFObjectHandle v = info.getKey(chave);
      return v.isString() ? v.getUTF8Value() : std::string();
    };
    e.titulo = texto("/Title");
    e.autor = texto("/Author");
    e.produtor = texto("/Producer");
  }
  for (QPDFPageObjectHelper p : QPDFPageDocumentHelper(doc).getAllPages()) {
    QPDFObjectHandle page = p.getObjectHandle();
    TPdfPagina pg;
    QPDFObjectHandle box = page.getKey("/MediaBox");
    // Width and height are the upper-right corner, which is the size only when the lower-left is 0
    // 0: [0 0 595 842] gives 595 by 842. Only the page's own /MediaBox is read.
    if (box.isArray() && box.getArrayNItems() == 4) {
      pg.largura = box.getArrayItem(2).getNumericValue();
      pg.altura = box.getArrayItem(3).getNumericValue();
    }
    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle fonts = resources.getKey("/Font");
    pg.temFontes = fonts.isDictionary();
    if (pg.temFontes) {
      for (const std::string& chave : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(chave);
        TPdfFonte f;
        f.chave = chave;
        f.objeto = font.getObjectID();
        f.subtipo = Nome(font.getKey("/Subtype"));
        f.codificacao = Nome(font.getKey("/Encoding"));
        f.nomeBase = Nome(font.getKey("/BaseFont"));
        f.temToUnicode = font.getKey("/ToUnicode").isStream();
        QPDFObjectHandle descendentes = font.getKey("/DescendantFonts");
        // Only the first descendant is read, the one a Type0 font has.
        if (descendentes.isArray() && descendentes.getArrayNItems() > 0) {
          QPDFObjectHandle cid = descendentes.getArrayItem(0);
          f.subtipoCid = Nome(cid.getKey("/Subtype"));
          f.cidParaGid = Nome(cid.getKey("/CIDToGIDMap"));
          f.larguras = cid.getKey("/W").isArray();
          QPDFObjectHandle arquivo = cid.getKey("/FontDescriptor").getKey("/FontFile2");
          if (arquivo.isStream()) {
            // getStreamData gives the stream's decoded bytes, the font program after its filters.
            const std::shared_ptr<Buffer> b = arquivo.getStreamData();
            f.arquivo.assign(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
          }
        }
        pg.fontes.push_back(std::move(f));
      }
    }
    TLugares lugares(pg.foraDoLugar);
    p.parseContents(&lugares);
    QPDFObjectHandle images = resources.getKey("/XObject");
    pg.temImagens = images.isDictionary();
    if (pg.temImagens) {
      for (const std::string& chave : images.getKeys()) {
        QPDFObjectHandle xobject = images.getKey(chave);
        QPDFObjectHandle dict = xobject.getDict();
        // A form's own content is parsed with the same callback, so its misplaced operators land
        // in the same page list. Forms nested inside forms are not followed.
        if (Nome(dict.getKey("/Subtype")) == "/Form") QPDFObjectHandle::parseContentStream(xobject, &lugares);
        // Every XObject gets an entry, forms included; subtipo tells /Image from /Form.
        pg.imagens.push_back({Nome(dict.getKey("/Subtype")), dict.getKey("/SMask").isStream()});
      }
    }
    e.paginas.push_back(std::move(pg));
  }
  // After everything was read: libqpdf reads an object, and finds it is
  // not where the cross-reference table says, only when it is asked for.
  e.avisos = !doc.getWarnings().empty();
  return e;
}

}  // namespace reporttest
