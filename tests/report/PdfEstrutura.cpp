#include "PdfEstrutura.h"

#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace reporttest {

namespace {

std::string Nome(QPDFObjectHandle o) { return o.isName() ? o.getName() : std::string(); }

}  // namespace

TPdfEstrutura LerEstruturaPdf(const char* dados, std::size_t tamanho) {
  QPDF doc;
  doc.processMemoryFile("t.pdf", dados, tamanho);
  TPdfEstrutura e;
  e.avisos = !doc.getWarnings().empty();
  QPDFObjectHandle info = doc.getTrailer().getKey("/Info");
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
        if (descendentes.isArray() && descendentes.getArrayNItems() > 0) {
          QPDFObjectHandle cid = descendentes.getArrayItem(0);
          f.subtipoCid = Nome(cid.getKey("/Subtype"));
          f.cidParaGid = Nome(cid.getKey("/CIDToGIDMap"));
          f.larguras = cid.getKey("/W").isArray();
          QPDFObjectHandle arquivo = cid.getKey("/FontDescriptor").getKey("/FontFile2");
          if (arquivo.isStream()) {
            const std::shared_ptr<Buffer> b = arquivo.getStreamData();
            f.arquivo.assign(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
          }
        }
        pg.fontes.push_back(std::move(f));
      }
    }
    QPDFObjectHandle images = resources.getKey("/XObject");
    pg.temImagens = images.isDictionary();
    if (pg.temImagens) {
      for (const std::string& chave : images.getKeys()) {
        QPDFObjectHandle dict = images.getKey(chave).getDict();
        pg.imagens.push_back({Nome(dict.getKey("/Subtype")), dict.getKey("/SMask").isStream()});
      }
    }
    e.paginas.push_back(std::move(pg));
  }
  return e;
}

}  // namespace reporttest
