// TVTTabPainter and the tab bar that uses it, offscreen.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "WidgetTestSupport.h"
#include "controls/VTTabPainter.h"

namespace {

// Fixture for the painter tests: SetUp calls ctltest::EnsureApp before each test, ahead of any
// painter, image or widget the test makes.
class TabPainter : public ctltest::WidgetTest {
 protected:
  void SetUp() override { ctltest::EnsureApp(); }
};

TEST_F(TabPainter, DefaultsAreTheStandardColours) {
  TVTTabPainter p;
  // FromTColor takes red from the lowest byte: 2453606 is 0x257066, which gives red 0x66, green
  // 0x70 and blue 0x25.
  EXPECT_EQ(FromTColor(2453606), QColor(0x66, 0x70, 0x25));
  EXPECT_EQ(p.SelectedBorderColor(), FromTColor(0x257066));
  EXPECT_EQ(p.ControlDivideColor(), FromTColor(0x257066));
  EXPECT_EQ(p.TabColor(), QColor(0xD3, 0xDC, 0x94));
  EXPECT_EQ(p.DividerColor(), FromTColor(9755859));
  EXPECT_EQ(p.FontColor(), QColor(Qt::black));
  // A Tabsize of -1 makes each tab measured from its content instead of given a fixed width, as
  // the tab bar test shows when it goes back to -1.
  EXPECT_EQ(p.Tabsize(), -1);
  EXPECT_TRUE(p.SelectedUpBorder());
  EXPECT_FALSE(p.Stretch());
  EXPECT_TRUE(p.Background().isNull());
}

TEST_F(TabPainter, TabSizeFromCaptionImageAndCloseButton) {
  TVTTabPainter p;
  // Measured width is the caption plus 16, plus the image and 2 when there is one, plus 18 for a
  // close button: 60 + 16 + 16 + 2 + 18 = 112. The height is the bar height less 3, so 30 gives
  // 27.
  EXPECT_EQ(p.TabSize(60, 16, true, 30), QSize(112, 27));
  EXPECT_EQ(p.TabSize(60, 0, false, 30), QSize(76, 27));
  EXPECT_EQ(p.TabSize(60, 0, true, 30), QSize(94, 27));
  // A fixed Tabsize replaces the measured width whether the content is wider (112) or narrower (5
  // + 16 = 21); the height still follows the bar.
  p.SetTabsize(100);
  EXPECT_EQ(p.TabSize(60, 16, true, 30), QSize(100, 27));
  EXPECT_EQ(p.TabSize(5, 0, false, 20), QSize(100, 17));
  // 0 counts as a fixed width of 0, not as a request to measure.
  p.SetTabsize(0);
  EXPECT_EQ(p.TabSize(60, 16, true, 30).width(), 0);
}

TEST_F(TabPainter, CloseRectangle) {
  // left = right - 20, right = right - 5, top = top + bottom / 2 - 8, bottom = top + 15
  EXPECT_EQ(TVTTabPainter::CloseRect(QRect(0, 0, 112, 27)), QRect(QPoint(92, 5), QPoint(106, 19)));
  // In the formula above, right and bottom are the exclusive edges left + width and top + height,
  // here 180 and 26. So left is 160, right is 175 (174 inclusive), top is 3 + 13 - 8 = 8, and
  // bottom is 23 (22 inclusive).
  EXPECT_EQ(TVTTabPainter::CloseRect(QRect(100, 3, 80, 23)), QRect(QPoint(160, 3 + 13 - 8), QPoint(174, 22)));
}

TEST_F(TabPainter, SelectedTabIsFilledAndFramedTheOthersAreNot) {
  TVTTabPainter p;
  QImage image(200, 30, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TTabPaintInfo selected;
  selected.rect = QRect(0, 3, 100, 27);
  selected.selected = true;
  TTabPaintInfo other;
  other.rect = QRect(100, 3, 100, 27);
  // Only the selected tab is filled and framed; the unselected one leaves the white background
  // both at its middle and on its top row.
  p.DrawTab(painter, selected);
  p.DrawTab(painter, other);
  painter.end();
  EXPECT_EQ(QColor(image.pixel(50, 15)), p.TabColor());
  // The frame lies on the rect's own outer pixels: top 3, left 0, right 0 + 100 - 1 = 99, bottom 3
  // + 27 - 1 = 29.
  EXPECT_EQ(QColor(image.pixel(50, 3)), p.SelectedBorderColor());   // top edge
  EXPECT_EQ(QColor(image.pixel(0, 15)), p.SelectedBorderColor());   // left
  EXPECT_EQ(QColor(image.pixel(99, 15)), p.SelectedBorderColor());  // right
  EXPECT_EQ(QColor(image.pixel(50, 29)), p.SelectedBorderColor());  // bottom
  EXPECT_EQ(QColor(image.pixel(150, 15)), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(150, 3)), QColor(Qt::white));

  // Without the up border the top row shows the fill colour, so the fill also covers the row where
  // the frame would be.
  p.SetSelectedUpBorder(false);
  image.fill(Qt::white);
  QPainter again(&image);
  p.DrawTab(again, selected);
  again.end();
  EXPECT_EQ(QColor(image.pixel(50, 3)), p.TabColor());
}

TEST_F(TabPainter, BackgroundPictureIsRepeatedOrDrawnOnce) {
  TVTTabPainter p;
  QImage tile(30, 10, QImage::Format_ARGB32);
  tile.fill(QColor(200, 0, 0));
  p.SetBackground(tile);
  QImage bar(100, 26, QImage::Format_ARGB32);
  bar.fill(Qt::white);
  {
    QPainter painter(&bar);
    p.DrawBackground(painter, bar.rect());
  }
  // The 30-pixel tile repeats across at 0, 30, 60 and 90 but not downwards, so row 15, below its
  // 10 rows, stays white. The bar's last row, 25, is the divide line.
  EXPECT_EQ(QColor(bar.pixel(95, 5)), QColor(200, 0, 0));  // fourth copy reaches the end
  EXPECT_EQ(QColor(bar.pixel(95, 15)), QColor(Qt::white));
  EXPECT_EQ(QColor(bar.pixel(50, 25)), p.ControlDivideColor());
  // With Stretch set, only one copy is drawn at the left, so x 95 stays white.
  p.SetStretch(true);
  bar.fill(Qt::white);
  {
    QPainter painter(&bar);
    p.DrawBackground(painter, bar.rect());
  }
  EXPECT_EQ(QColor(bar.pixel(10, 5)), QColor(200, 0, 0));
  EXPECT_EQ(QColor(bar.pixel(95, 5)), QColor(Qt::white));
}

TEST_F(TabPainter, TabBarMeasuresWithThePainterAndClosesFromItsButton) {
  TVTTabBar bar;
  bar.SetBarHeight(30);
  bar.addTab("Remessa");
  bar.addTab(QIcon(QPixmap::fromImage(QImage(16, 16, QImage::Format_ARGB32))), "Retorno");
  bar.resize(400, 30);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  const int w0 = QFontMetrics(bar.Painter()->Font()).horizontalAdvance("Remessa");
  const int w1 = QFontMetrics(bar.Painter()->Font()).horizontalAdvance("Retorno");
  // Widths come from the painter's TabSize on the painter's font: 16 of padding, plus 18 for the
  // close button, which is on by default. The second tab also adds its 16-pixel icon and 2.
  EXPECT_EQ(bar.tabRect(0).width(), w0 + 16 + 18);
  EXPECT_EQ(bar.tabRect(1).width(), w1 + 16 + 16 + 2 + 18);
  // The painted tab is 27 high for a 30-pixel bar, as in TabSize.
  EXPECT_EQ(bar.PaintedTabRect(0).height(), 27);
  bar.Painter()->SetTabsize(100);
  EXPECT_EQ(bar.tabRect(0).width(), 100);
  EXPECT_EQ(bar.tabRect(1).width(), 100);

  QSignalSpy close(&bar, &QTabBar::tabCloseRequested);
  // Clicking the close button emits tabCloseRequested with the tab's index and leaves the current
  // tab unchanged.
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.CloseButtonRect(1).center());
  ASSERT_EQ(close.count(), 1);
  EXPECT_EQ(close.at(0).at(0).toInt(), 1);
  EXPECT_EQ(bar.currentIndex(), 0);  // the close button does not select the tab
  // For a 100-wide tab, 20 pixels left of the centre is 30 from its left edge, well clear of the
  // close button at 80 to 95. So the click selects the tab without a second close request.
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.PaintedTabRect(1).center() - QPoint(20, 0));
  EXPECT_EQ(bar.currentIndex(), 1);
  EXPECT_EQ(close.count(), 1);
  // Turning close buttons off leaves a fixed width as it is; only the measured width drops the 18.
  bar.SetCloseButtons(false);
  EXPECT_EQ(bar.tabRect(0).width(), 100);
  bar.Painter()->SetTabsize(-1);
  EXPECT_EQ(bar.tabRect(0).width(), w0 + 16);
}

}  // namespace
