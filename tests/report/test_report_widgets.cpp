// The preview and the design window, offscreen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include "ReportTestSupport.h"
#include "SampleTemplates.h"
#include "report/ReportEditor.h"
#include "report/ReportPreview.h"

namespace {

// Builds a three-page prepared report with the default page size, each page holding one text item
// naming its page, so the current page can be told apart.
report::TPreparedReport ThreePages() {
  report::TPreparedReport r;
  r.name = "Teste";
  for (int i = 0; i < 3; ++i) {
    r.pages.emplace_back();
    report::TPreparedItem item;
    item.rect = QRectF(10, 10, 100, 10);
    item.text = QString("Página %1").arg(i + 1);
    r.pages.back().items.push_back(item);
  }
  return r;
}

TEST(ReportPreview, NavigatesAndZooms) {
  // A QApplication has to exist before any widget is constructed.
  reporttest::EnsureApp();
  report::TReportPreview preview;
  // The spy counts every PageChanged emission from here on, including the one from SetReport.
  QSignalSpy changed(&preview, &report::TReportPreview::PageChanged);
  preview.SetReport(ThreePages());
  EXPECT_EQ(preview.PageText(), "Página 1 de 3");
  // A4 at 96 dpi.
  EXPECT_EQ(preview.PageImage().size(), QSize(794, 1123));
  // From page 0, only two of these three calls move; the third is clamped at index 2 and emits
  // nothing, which is why the spy counts 4, not 5.
  preview.NextPage();
  preview.NextPage();
  preview.NextPage();
  EXPECT_EQ(preview.CurrentPage(), 2);
  EXPECT_EQ(preview.PageText(), "Página 3 de 3");
  preview.PreviousPage();
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_EQ(changed.count(), 4);  // set, 2, 3, back to 2
  preview.SetZoom(2.0);
  // Twice 793.7 is 1587.4, giving 1587 rather than twice the rounded 794.
  EXPECT_EQ(preview.PageImage().width(), 1587);
  // Zoom is clamped, so asking for 100 leaves it at the maximum of 4.0.
  preview.SetZoom(100);
  EXPECT_DOUBLE_EQ(preview.Zoom(), 4.0);
}

TEST(ReportPreview, TheDialogFitsTheScreenScrollsAndCloses) {
  reporttest::EnsureApp();
  report::TPreparedReport paisagem = ThreePages();
  paisagem.page.landscape = true;
  paisagem.page.width = 297;
  paisagem.page.height = 210;
  // Runs the same checks on a portrait copy and a landscape copy.
  for (const report::TPreparedReport& r : {ThreePages(), paisagem}) {
    report::TReportPreviewDialog dialogo(r, "Retorno de remessa");
    dialogo.show();
    // The whole window, its frame included, lies on the screen's free area;
    // the page's whole width shows (a landscape page is not cut at the
    // right) and its length is reached by scrolling.
    const QRect area = dialogo.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(dialogo.frameGeometry())) << r.page.landscape;
    auto* rolagem = dialogo.findChild<QScrollArea*>();
    ASSERT_NE(rolagem, nullptr);
    // Lets pending layout events run, so the scroll bar ranges reflect the sizes shown.
    QCoreApplication::processEvents();
    // A landscape page may fit the height of the view, so only the portrait page must need
    // vertical scrolling.
    if (!r.page.landscape) {
      EXPECT_GT(rolagem->verticalScrollBar()->maximum(), 0);
    }
    EXPECT_EQ(rolagem->horizontalScrollBar()->maximum(), 0) << r.page.landscape;
    EXPECT_LE(dialogo.Preview()->PageImage().width(), rolagem->viewport()->width()) << r.page.landscape;
    // Shown from the page's top left corner.
    EXPECT_EQ(rolagem->verticalScrollBar()->value(), 0);
    EXPECT_EQ(rolagem->horizontalScrollBar()->value(), 0);
    // The button is found by its object name; the & in its text marks the keyboard mnemonic.
    auto* fechar = dialogo.findChild<QPushButton*>("btFechar");
    ASSERT_NE(fechar, nullptr);
    EXPECT_EQ(fechar->text(), "&Fechar");
    fechar->click();
    EXPECT_FALSE(dialogo.isVisible());
  }
}

// The editor takes two callbacks. One turns template text into a prepared report over the sample
// data. The other is called on save with whether it is Save As and the text, and returns whether
// saving succeeded.
TEST(ReportEditor, PreviewFollowsTheTextAndShowsErrors) {
  reporttest::EnsureApp();
  const report::TReportMemoryDataSet titles = reporttest::SampleTitles();
  report::TReportData data;
  data.AddDataSet("Titulo", &titles);
  data.SetVariable("NOME_EMPRESA", "Empresa");
  data.SetVariable("MOSTRAR_FIM", false);
  std::vector<std::pair<bool, QByteArray>> saved;
  bool accept = true;
  report::TReportEditor editor(
      [&](const QByteArray& text) { return report::PrepareReport(report::ParseTemplate(text), data); },
      [&](bool saveAs, const QByteArray& text) {
        saved.emplace_back(saveAs, text);
        return accept;
      });
  // Setting the starting text does not mark the editor as modified.
  editor.SetText(reporttest::kTitlesList);
  EXPECT_FALSE(editor.IsModified());
  EXPECT_EQ(editor.ErrorText(), "");
  ASSERT_EQ(editor.Preview()->PageCount(), 1);
  EXPECT_TRUE(editor.Preview()->Report().Texts(0).contains("Total geral: R$ 2.834,90"));

  QByteArray broken = reporttest::kTitlesList;
  broken.replace("[Titulo.Sacado]", "[Titulo.Cliente]");
  // A failure while preparing shows in ErrorText, naming the field and the band, while the preview
  // keeps the last report that prepared.
  editor.SetText(broken);
  EXPECT_EQ(editor.ErrorText(), "Campo \"Titulo.Cliente\" não encontrado (banda \"Titulos\").");
  // The last good preview stays.
  EXPECT_TRUE(editor.Preview()->Report().Texts(0).contains("Total geral: R$ 2.834,90"));

  editor.SetText(reporttest::kTitlesList);
  // SaveAs passes true and Save passes false to the callback, and each returns its result, so Save
  // fails once accept is false.
  EXPECT_TRUE(editor.SaveAs());
  accept = false;
  EXPECT_FALSE(editor.Save());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_TRUE(saved[0].first);
  EXPECT_FALSE(saved[1].first);
  EXPECT_EQ(saved[1].second, reporttest::kTitlesList);
}

TEST(ReportEditor, OrderButtonRunsTheHandlerAndRefreshesWhenTheOrderChanged) {
  reporttest::EnsureApp();
  const QByteArray text = R"json({"format": "cobranca-report", "version": 1, "bands": [
    {"type": "title", "height": 6, "objects": [{"width": 100, "height": 6, "text": "Ordem [ORDEM]"}]}]})json";
  // Captured by reference, so each refresh of the preview reads the current order.
  QString ordem = "A";
  report::TReportEditor editor(
      [&](const QByteArray& t) {
        report::TReportData data;
        data.SetVariable("ORDEM", ordem);
        return report::PrepareReport(report::ParseTemplate(t), data);
      },
      [](bool, const QByteArray&) { return true; });
  editor.SetText(text);
  // With no handler set, the order button is hidden and clicking it changes nothing.
  EXPECT_TRUE(editor.OrderButton()->isHidden());
  editor.OrderButton()->click();  // no handler: nothing happens
  EXPECT_FALSE(editor.IsModified());

  bool changed = false;
  int asked = 0;
  // The handler returns whether the order changed. Only a true result refreshes the preview and
  // marks the editor modified.
  editor.SetOrderHandler([&] {
    ++asked;
    if (changed) ordem = "B";
    return changed;
  });
  EXPECT_FALSE(editor.OrderButton()->isHidden());
  EXPECT_EQ(editor.OrderButton()->text(), "Ordenação");
  // The handler returns false here, so the preview keeps "Ordem A".
  editor.OrderButton()->click();  // cancelled
  EXPECT_FALSE(editor.IsModified());
  EXPECT_EQ(editor.Preview()->Report().Texts(0), QStringList{"Ordem A"});
  changed = true;
  editor.OrderButton()->click();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(editor.IsModified());
  EXPECT_EQ(editor.Preview()->Report().Texts(0), QStringList{"Ordem B"});
  EXPECT_TRUE(editor.Save());
  // A successful Save clears the modified flag.
  EXPECT_FALSE(editor.IsModified());
}

}  // namespace
