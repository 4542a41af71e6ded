/*
 * Tests the JSON report template parser. A full document is read into page, bands and objects,
 * with defaults filled in for what it omits. Malformed input raises TReportError, whose message
 * names the member path at fault. FastReport XML is detected and refused. A child template pulls
 * in its parent through a loader callback and overrides bands by name, and each built-in standard
 * template parses. Doc wraps band JSON in the required format and version envelope, and ErrorOf
 * reduces a parse to its error message, or "no error" when it succeeds.
 */
#include <gtest/gtest.h>

#include "report/ReportTemplate.h"
#include "report/StandardTemplates.h"

using report::ParseTemplate;
using report::TBandKind;
using report::TReportError;

namespace {

// The extra text is spliced in just before "bands" with nothing added between, so it must end with
// its own comma; for example, Doc("", R"("parent": "X",)") yields a document with an empty band
// list.
QByteArray Doc(const QByteArray& bands, const QByteArray& extra = {}) {
  return R"({"format": "cobranca-report", "version": 1, )" + extra + R"( "bands": [)" + bands + "]}";
}

// The parents loader defaults to empty. Only TReportError is caught, so any other exception
// escapes and fails the test.
std::string ErrorOf(const QByteArray& text, const report::TParentLoader& parents = {}) {
  try {
    ParseTemplate(text, parents);
  } catch (const TReportError& e) {
    return e.Message().toStdString();
  }
  return "no error";
}

TEST(ReportTemplate, ReadsPageBandsAndObjects) {
  const report::TReportTemplate t = ParseTemplate(Doc(
      R"({"type": "data", "name": "Linhas", "dataset": "Titulo", "height": 5,
          "header": {"height": 6, "objects": [{"text": "Cabeçalho"}]},
          "groups": [{"condition": "[Titulo.Filial]", "footer": {"height": 4}}],
          "objects": [{"type": "barcode", "x": 5, "value": "[Titulo.CodBarras]"},
                      {"type": "qrcode", "width": 30, "value": "[Titulo.EMV]", "level": "Q"},
                      {"type": "text", "text": "[Titulo.Valor|money]", "align": "right", "frame": ["top", "bottom"]}]})",
      R"("name": "Teste", "page": {"size": "A4", "orientation": "landscape", "margins": {"left": 5}},)"));
  EXPECT_EQ(t.name, "Teste");
  // Landscape A4 swaps the 210 by 297 sizes, so the width is 297 and the height 210. Only the left
  // margin was given (5); the top keeps its default of 10.
  EXPECT_DOUBLE_EQ(t.page.width, 297);
  EXPECT_DOUBLE_EQ(t.page.height, 210);
  EXPECT_DOUBLE_EQ(t.page.left, 5);
  EXPECT_DOUBLE_EQ(t.page.top, 10);
  ASSERT_EQ(t.bands.size(), 1u);
  const report::TBand& b = t.bands[0];
  EXPECT_EQ(b.kind, TBandKind::Data);
  EXPECT_EQ(b.dataset, "Titulo");
  ASSERT_TRUE(b.header.has_value());
  EXPECT_DOUBLE_EQ(b.header->height, 6);
  ASSERT_EQ(b.groups.size(), 1u);
  // The group set only a footer, so its header stays empty instead of being created with defaults.
  EXPECT_FALSE(b.groups[0].header.has_value());
  ASSERT_EQ(b.body.objects.size(), 3u);
  EXPECT_EQ(b.body.objects[0].kind, report::TObjectKind::Barcode);
  // The barcode gave none of narrow, ratio or height, so it takes the defaults 0.254, 3.0 and
  // 13.0.
  EXPECT_DOUBLE_EQ(b.body.objects[0].narrow, 0.254);
  EXPECT_DOUBLE_EQ(b.body.objects[0].ratio, 3.0);
  EXPECT_DOUBLE_EQ(b.body.objects[0].h, 13.0);
  EXPECT_EQ(b.body.objects[1].level, QChar('Q'));
  EXPECT_EQ(b.body.objects[2].frame, report::kFrameTop | report::kFrameBottom);
  // "right" sets only the horizontal alignment; the vertical part defaults to top.
  EXPECT_EQ(b.body.objects[2].align, int(Qt::AlignRight | Qt::AlignTop));
}

struct ErrorCase {
  const char* name;
  QByteArray text;
  const char* expected;
};

// Each case gives a message prefix carrying the member path, such as bands[0].objects[0].x, so the
// JSON parser's own wording after "linha 2: " is free to vary.
TEST(ReportTemplate, ErrorsNameThePlace) {
  const ErrorCase cases[] = {
      {"not JSON", "{\n\"format\": ", "Modelo de relatório inválido: linha 2: "},
      {"other format", R"({"format": "x", "version": 1})",
       "Modelo de relatório inválido: format: deve ser \"cobranca-report\""},
      {"newer version", R"({"format": "cobranca-report", "version": 2})",
       "Modelo de relatório inválido: version: versão 2 não suportada (esta versão lê até a 1)"},
      {"unknown member", Doc(R"({"type": "title", "heigth": 5})"),
       "Modelo de relatório inválido: bands[0].heigth: membro desconhecido"},
      {"number expected", Doc(R"({"type": "title", "objects": [{"x": "1"}]})"),
       "Modelo de relatório inválido: bands[0].objects[0].x: deve ser um número"},
      {"unknown format", Doc(R"({"type": "title", "objects": [{"text": "[A.B|moeda]"}]})"),
       "Modelo de relatório inválido: bands[0].objects[0].text: formato desconhecido \"moeda\""},
      {"data band without dataset", Doc(R"({"type": "data"})"),
       "Modelo de relatório inválido: bands[0].dataset: a banda de dados precisa de um dataset"},
      {"dataset on a title", Doc(R"({"type": "title", "dataset": "X"})"),
       "Modelo de relatório inválido: bands[0].dataset: só vale em bandas de dados"},
      {"bad colour", Doc(R"({"type": "title", "objects": [{"fill": "verde"}]})"),
       "Modelo de relatório inválido: bands[0].objects[0].fill: cor inválida \"verde\""},
      {"unknown band type", Doc(R"({"type": "masterData"})"),
       "Modelo de relatório inválido: bands[0].type: deve ser um de: pageHeader, pageFooter, title, summary, "
       "child, data"},
      {"margins too wide", Doc("", R"("page": {"margins": {"left": 150, "right": 60}},)"),
       "Modelo de relatório inválido: page.margins: as margens não deixam espaço na página"},
      {"missing parent", Doc("", R"("parent": "Nada.json",)"), "Modelo base \"Nada.json\" não encontrado."},
  };
  for (const ErrorCase& c : cases) {
    // Only the first strlen(expected) characters are compared; a shorter actual message, or "no
    // error", cannot match.
    EXPECT_EQ(ErrorOf(c.text).substr(0, std::strlen(c.expected)), c.expected) << c.name;
  }
}

TEST(ReportTemplate, RecognisesFastReportTemplates) {
  // The text starts with a UTF-8 byte order mark, spaces and an XML declaration before the
  // TfrxReport root, so detection has to see past all of them.
  const QByteArray fr3 = "\xEF\xBB\xBF  <?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                         "<TfrxReport Version=\"5.6\" DotMatrixReport=\"False\"><TfrxReportPage/></TfrxReport>";
  EXPECT_TRUE(report::IsFastReportTemplate(fr3));
  EXPECT_FALSE(report::IsFastReportTemplate("<?xml version=\"1.0\"?><outra/>"));
  EXPECT_FALSE(report::IsFastReportTemplate(Doc("")));
  // Parsing refuses such a file with its own message instead of reporting a JSON syntax error.
  EXPECT_EQ(ErrorOf(fr3), "O modelo está no formato do FastReport, que este programa não consegue abrir.");
}

TEST(ReportTemplate, ChildOverridesParentBandsByName) {
  const QByteArray parent = Doc(R"({"type": "pageHeader", "name": "Cab", "height": 10},
                                  {"type": "pageFooter", "name": "Rod", "height": 5})",
                                R"("name": "Base", "page": {"margins": {"left": 20}}, "variables": {"A": "1"},)");
  const QByteArray child = Doc(R"({"type": "pageFooter", "name": "rod", "height": 8},
                                 {"type": "data", "name": "Dados", "dataset": "D"})",
                               R"("name": "Filho", "parent": "Base.json", "variables": {"B": 2},)");
  QStringList asked;
  // The loader records each name it is asked for, which shows that the parent is requested once,
  // by its file name.
  const report::TReportTemplate t = ParseTemplate(child, [&](const QString& name) -> std::optional<QByteArray> {
    asked << name;
    return parent;
  });
  EXPECT_EQ(asked, QStringList{"Base.json"});
  EXPECT_EQ(t.name, "Filho");
  EXPECT_EQ(t.parent, "Base.json");
  EXPECT_DOUBLE_EQ(t.page.left, 20);
  // Bands merge by name ignoring case. The child's "rod" replaces the parent's "Rod" in the
  // parent's position, and the child's new "Dados" band is appended. The page margins come from
  // the parent, and the variables of both documents are combined.
  ASSERT_EQ(t.bands.size(), 3u);
  EXPECT_EQ(t.bands[0].name, "Cab");
  EXPECT_EQ(t.bands[1].name, "rod");
  EXPECT_DOUBLE_EQ(t.bands[1].body.height, 8);
  EXPECT_EQ(t.bands[2].name, "Dados");
  EXPECT_EQ(t.variables.value("A").toString(), "1");
  EXPECT_EQ(t.variables.value("B").toInt(), 2);
}

// A template naming itself as parent would recurse without end. The parser stops at a chain depth
// limit and reports it at the parent member.
TEST(ReportTemplate, ParentChainsEnd) {
  const QByteArray self = Doc("", R"("parent": "Eu.json",)");
  EXPECT_EQ(ErrorOf(self, [&](const QString&) { return std::optional<QByteArray>(self); }),
            "Modelo de relatório inválido: parent: modelos base encadeados demais");
}

TEST(ReportTemplate, StandardTemplatesParse) {
  ASSERT_GE(report::StandardTemplates().size(), 2u);
  // Parent names are resolved among the built-in templates, so standard templates that inherit
  // from one another parse with no files on disk.
  const auto loader = [](const QString& name) -> std::optional<QByteArray> {
    if (const auto t = report::StandardTemplateByFileName(name)) return t->content;
    return std::nullopt;
  };
  for (const report::TStandardTemplate& s : report::StandardTemplates()) {
    ASSERT_FALSE(s.content.isEmpty()) << s.fileName.toStdString();
    EXPECT_NO_THROW(ParseTemplate(s.content, loader)) << s.fileName.toStdString();
  }
  // Looking up by kind finds the list template, whose file name must be kListTemplateName and
  // which must have a page header and a data band.
  const auto list = report::StandardTemplateOfKind("tessaly_listapadrao");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->fileName, report::kListTemplateName);
  const report::TReportTemplate t = ParseTemplate(list->content, loader);
  EXPECT_NE(t.FindBand(TBandKind::PageHeader), nullptr);
  EXPECT_NE(t.FindBand(TBandKind::Data), nullptr);
}

}  // namespace
