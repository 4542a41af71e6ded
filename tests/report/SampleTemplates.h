#pragma once
// Templates of the report tests, written out here so a test shows what it lays out.
#include <QByteArray>

namespace reporttest {

// A list of titles grouped by branch, with a total per branch and overall.
inline const QByteArray kTitlesList = R"json({
  "format": "cobranca-report", "version": 1, "name": "Títulos por filial",
  "page": {"size": "A4", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "font": {"family": "DejaVu Sans", "size": 9},
  "variables": {"TITULO_RELATORIO": "Sem título"},
  "bands": [
    {"type": "pageHeader", "name": "Cab", "height": 12, "objects": [
      {"x": 0, "y": 0, "width": 120, "height": 6, "text": "[NOME_EMPRESA]", "font": {"bold": true}},
      {"x": 120, "y": 0, "width": 70, "height": 6, "text": "Página [PAGE] de [PAGES]", "align": "right"},
      {"x": 0, "y": 6, "width": 190, "height": 6, "text": "[TITULO_RELATORIO]", "align": "center"}]},
    {"type": "data", "name": "Titulos", "dataset": "Titulo", "height": 6,
     "header": {"height": 6, "objects": [
       {"x": 0, "width": 30, "height": 6, "text": "Documento", "font": {"bold": true}},
       {"x": 30, "width": 80, "height": 6, "text": "Sacado", "font": {"bold": true}},
       {"x": 110, "width": 40, "height": 6, "text": "Vencimento", "font": {"bold": true}},
       {"x": 150, "width": 40, "height": 6, "text": "Valor", "align": "right", "font": {"bold": true}}]},
     "groups": [{"condition": "[Titulo.Filial]",
       "header": {"height": 6, "objects": [{"width": 190, "height": 6,
         "text": "Filial [Titulo.Filial] ([COUNT(Titulo)] títulos)"}]},
       "footer": {"height": 6, "objects": [{"x": 110, "width": 80, "height": 6, "align": "right",
         "text": "Total da filial [Titulo.Filial]: [SUM(Titulo.Valor)|money]"}]}}],
     "objects": [
       {"x": 0, "width": 30, "height": 6, "text": "[Titulo.NumeroDocumento]"},
       {"x": 30, "width": 80, "height": 6, "text": "[Titulo.Sacado]"},
       {"x": 110, "width": 40, "height": 6, "text": "[Titulo.Vencimento|date]"},
       {"x": 150, "width": 40, "height": 6, "text": "[Titulo.Valor|money]", "align": "right"}],
     "footer": {"height": 8, "objects": [{"x": 110, "width": 80, "height": 8, "align": "right",
       "text": "Total geral: [SUM(Titulo.Valor)|money]", "font": {"bold": true}}]}},
    {"type": "summary", "name": "Fim", "height": 6, "visibleIf": "[MOSTRAR_FIM]", "objects": [
      {"width": 190, "height": 6, "text": "Fim do relatório"}]}
  ]
})json";

// A boleto-like page per title: digitable line, I25 barcode, PIX QR code and
// a logo from a variable, reading one-row datasets beside the titles.
inline const QByteArray kBoletoPage = R"json({
  "format": "cobranca-report", "version": 1, "name": "Boleto de teste",
  "page": {"size": "A4", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": [
    {"type": "data", "name": "Boletos", "dataset": "Titulo", "height": 120, "pageBreakAfterRow": true, "objects": [
      {"type": "image", "name": "Logo_1", "x": 0, "y": 0, "width": 40, "height": 10, "source": "variable",
       "value": "LOGO_BANCO"},
      {"x": 42, "y": 0, "width": 18, "height": 10, "text": "[Banco.Numero]-[Banco.Digito]", "valign": "middle",
       "font": {"size": 14, "bold": true}, "frame": ["left", "right"]},
      {"x": 62, "y": 0, "width": 128, "height": 10, "text": "[Titulo.LinhaDigitavel]", "align": "right",
       "valign": "middle", "wrap": false, "font": {"size": 10, "bold": true}},
      {"type": "rect", "x": 0, "y": 12, "width": 190, "height": 20, "frameWidth": 0.3},
      {"x": 1, "y": 13, "width": 120, "height": 4, "text": "Beneficiário", "font": {"size": 6}},
      {"x": 1, "y": 17, "width": 120, "height": 5, "text": "[Cedente.Nome]"},
      {"x": 130, "y": 13, "width": 59, "height": 4, "text": "Valor do documento", "font": {"size": 6}},
      {"x": 130, "y": 17, "width": 59, "height": 5, "text": "[Titulo.ValorDocumento|money]", "align": "right"},
      {"x": 1, "y": 24, "width": 120, "height": 5, "text": "Vencimento: [Titulo.Vencimento|date]"},
      {"type": "qrcode", "name": "ImgEmvQrcode", "x": 150, "y": 40, "width": 35, "value": "[Titulo.EMV]"},
      {"type": "barcode", "name": "CodBarras", "x": 5, "y": 90, "value": "[Titulo.CodBarras]"}
    ]}
  ]
})json";

}  // namespace reporttest
