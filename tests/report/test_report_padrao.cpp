// The program's standard templates as documents a clerk files: laid out over
// the widest values their datasets hold (the ERP's column widths: a 40
// character client name, a 20 digit nosso número, amounts in the millions),
// no text runs out of its box: every value is printed whole, not cut by the
// box's edge. The measure is the font's own, as the PDF is drawn.
#include <gtest/gtest.h>

#include <QDate>
#include <QFontMetricsF>
#include <QImage>

#include "ReportTestSupport.h"
#include "report/ReportEngine.h"
#include "report/StandardTemplates.h"

namespace {

using report::TReportMemoryDataSet;

// Wraps cents as bol::Money, the type the money format takes; 123456789 cents is R$ 1.234.567,89.
QVariant Dinheiro(qint64 centavos) { return QVariant::fromValue(bol::Money::FromCents(centavos)); }

const QString kCliente = QStringLiteral("COMERCIAL DE MATERIAIS ELETRICOS MOGI SA");  // 40 characters
// A long return-file path, so every box that prints the ARQUIVO field is measured against a long
// value.
const QString kArquivo =
    QStringLiteral("/srv/cobranca/bancos/banco-do-brasil/retornos/2025/marco/processados/CBR643017032025001.RET");

// Parses a standard template by its file name. The loader resolves other standard templates it
// refers to, such as the base that gives the receipt its page header, and answers nullopt for any
// other name. The optional for nome is dereferenced unchecked, so nome must name a standard
// template.
report::TReportTemplate Modelo(const char* nome) {
  const auto loader = [](const QString& n) -> std::optional<QByteArray> {
    if (const auto t = report::StandardTemplateByFileName(n)) return t->content;
    return std::nullopt;
  };
  return report::ParseTemplate(report::StandardTemplateByFileName(QString::fromLatin1(nome))->content, loader);
}

// Texts that do not fit their boxes, as "text (needed mm > box mm)".
QStringList Cortados(const report::TPreparedReport& r) {
  // A 1200 dpi image serves as the measuring device; dpi / 0.0254 gives its dots per metre, and mm
  // turns device pixels back into millimetres as px / 1200 × 25.4.
  QImage dispositivo(10, 10, QImage::Format_RGB32);
  const double dpi = 1200;
  dispositivo.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
  dispositivo.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
  const auto mm = [dpi](double px) { return px / dpi * 25.4; };
  QStringList cortados;
  for (const report::TPreparedPage& p : r.pages) {
    for (const report::TPreparedItem& i : p.items) {
      // Only text items with something visible are measured; lines, barcodes and blank texts are
      // skipped.
      if (i.kind != report::TObjectKind::Text || i.text.trimmed().isEmpty()) continue;
      QFont f(i.font.family);
      f.setPointSizeF(i.font.size);
      f.setBold(i.font.bold);
      f.setItalic(i.font.italic);
      f.setStyleStrategy(QFont::PreferNoShaping);
      const QFontMetricsF fm(f, &dispositivo);
      const double largura = i.rect.width() - 0.8;  // the box less its padding
      if (!i.wrap) {
        const double w = mm(fm.horizontalAdvance(i.text));
        // The 0.05 mm margin keeps rounding from reporting a text that exactly fills its box.
        if (w > largura + 0.05) cortados << QStringLiteral("%1 (%2 > %3)").arg(i.text).arg(w, 0, 'f', 1).arg(largura);
      } else {
        // A wrapping text is laid out in the box's width with a height of 1e6 pixels, in effect
        // unbounded. It is cut when the result is taller than the box, or wider, which happens
        // when one word cannot be broken.
        const QRectF b = fm.boundingRect(QRectF(0, 0, largura / 25.4 * dpi, 1e6), Qt::TextWordWrap, i.text);
        if (mm(b.height()) > i.rect.height() + 0.05 || mm(b.width()) > largura + 0.05)
          cortados << QStringLiteral("%1 (%2 x %3 > %4 x %5)")
                          .arg(i.text)
                          .arg(mm(b.width()), 0, 'f', 1)
                          .arg(mm(b.height()), 0, 'f', 1)
                          .arg(largura)
                          .arg(i.rect.height());
      }
    }
  }
  return cortados;
}

// Sets the variables the standard page headers read: a company name longer than the 40-character
// client name, an empty COD_EMPRESA and a numeric report code; each test adds its title and
// datasets.
class ModelosPadrao : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::EnsureApp();
    data_.SetVariable("NOME_EMPRESA", QStringLiteral("INDUSTRIA E COMERCIO DE EQUIPAMENTOS ELETRICOS MOGI LTDA"));
    data_.SetVariable("COD_EMPRESA", QString());
    data_.SetVariable("CODIGO_RELATORIO", 12345);
  }
  report::TReportData data_;
};

TEST_F(ModelosPadrao, RetornoDeRemessa) {
  data_.SetVariable("TITULO_RELATORIO", QStringLiteral("Retorno de remessa"));
  // One row for each dataset, each filled with the widest values: 40-character names, 20-digit
  // nosso número, amounts in the millions and the long path.
  TReportMemoryDataSet ocorrencias(
      {"Filial", "Num", "Ord", "Sacado", "NossoNumero", "CodigoOcorrencia", "Motivo", "DataVencimento",
       "ValorDuplicata", "ValorJurosPago", "ValorMultaPaga", "ValorDesconto", "ValorPago", "ValorCredito",
       "DataCredito"});
  ocorrencias.AddRow(QVariantList{101, "000123", "AB", kCliente, "12345670000000001234", "06",
                                  "06-Liquidação em Cartório", QDate(2025, 12, 28), Dinheiro(123456789),
                                  Dinheiro(1234567), Dinheiro(1234567), Dinheiro(12345678), Dinheiro(123456789),
                                  Dinheiro(123456789), QDate(2025, 12, 30)});
  TReportMemoryDataSet parametros({"BANCO", "AGENCIA", "CONTA", "CARTEIRA", "REMESSA", "NOME_CEDENTE", "ARQUIVO"});
  parametros.AddRow(QVariantList{"001", "1234-5", "123456789012-3", "17", "000105",
                                 QStringLiteral("INDUSTRIA E COMERCIO DE EQUIPAMENTOS ELETRICOS MOGI LTDA"), kArquivo});
  TReportMemoryDataSet tarifas({"NUM_TA", "ORD_TA", "FILIAL_TA", "BANCO_TA", "VALOR_TA", "VROUTROS_TA"});
  tarifas.AddRow(QVariantList{"000123", "AB", 101, "001", Dinheiro(1234567), Dinheiro(1234567)});
  TReportMemoryDataSet irregulares({"NUM_DI", "ORDEM_DI", "FILIAL_DI", "SACADO", "NOSSONUMERO_DI",
                                    "MOTIVO_OCORR", "MOTIVO_DI"});
  irregulares.AddRow(QVariantList{"000124", "A", 101, kCliente, "12345670000000001235", "02-Entrada Confirmada",
                                  "Duplicata não encontrada pelo número de controle nem pelo nosso número"});
  // The datasets are registered under the names the standard template reads.
  data_.AddDataSet("frxDBDataset1", &ocorrencias);
  data_.AddDataSet("frxParametros", &parametros);
  data_.AddDataSet("frxTarifas", &tarifas);
  data_.AddDataSet("frxDuplicIrregular", &irregulares);
  const report::TPreparedReport r = report::PrepareReport(Modelo(report::kRetornoTemplateName), data_);
  EXPECT_TRUE(r.page.landscape);
  // Joining every cut text into one string makes a failure list all of them at once.
  EXPECT_EQ(Cortados(r).join('\n').toStdString(), "");
}

TEST_F(ModelosPadrao, ReciboDeRemessa) {
  data_.SetVariable("TITULO_RELATORIO", QStringLiteral("Envio de remessa"));
  TReportMemoryDataSet remessa({"Banco", "Remessa", "Carteira", "Arquivo", "Agencia", "Sequencia", "Juros", "Conta",
                                "Acao", "Tarifa", "MediaDias"});
  remessa.AddRow(QVariantList{"001", 123456, "17", kArquivo, "1234-5", 123456, 12.5, "123456789012-3",
                              "01 - Remessa", Dinheiro(123456), 123.45});
  TReportMemoryDataSet duplicatas({"NUM_DP", "ORD_DP", "FILIAL_DP", "NOME_CL", "VENCTO_DP", "VALOR_RECIBO"});
  duplicatas.AddRow(QVariantList{"000123", "AB", 101, kCliente, QDate(2025, 12, 28), Dinheiro(123456789)});
  data_.AddDataSet("frxRemessa", &remessa);
  data_.AddDataSet("frxDBDataset1", &duplicatas);
  const report::TPreparedReport r = report::PrepareReport(Modelo(report::kReciboTemplateName), data_);
  EXPECT_EQ(Cortados(r).join('\n').toStdString(), "");
  // The page header of the base (company, title) stays above the receipt.
  EXPECT_TRUE(r.Texts(0).contains("Envio de remessa")) << r.Texts(0).join('|').toStdString();
}

}  // namespace
