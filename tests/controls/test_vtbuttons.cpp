// TVTImageList, TVTButton, TVTSpeedButton and TVTImageButton,
// offscreen.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include "WidgetTestSupport.h"
#include "controls/VTButton.h"
#include "controls/VTImageList.h"
#include "controls/icons/VTStandardIcons.h"

namespace {

// Builds a size-by-size ARGB32 image of one colour; the default of 16 matches the 16x16 pictures
// of the list.
QImage Solid(QRgb color, int size = 16) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// Renders the button's icon at its icon size, in Disabled mode when the button is disabled. The
// result is converted to ARGB32 so it can be compared pixel for pixel with the list images.
QImage IconImage(const QAbstractButton& b) {
  return b.icon().pixmap(b.iconSize(), b.isEnabled() ? QIcon::Normal : QIcon::Disabled).toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

class Buttons : public ctltest::WidgetTest {
 protected:
  // Each test needs only the application object; its widgets are made by the test itself.
  void SetUp() override { ctltest::EnsureApp(); }
};

// --- the image list ---

TEST_F(Buttons, SharedListHoldsThe58KeysInOrderEachWithAPicture) {
  TVTImageList list;
  FillStandardImages(list);
  // The standard fill holds exactly 58 entries, and the spot checks pin the order of the keys by
  // index.
  ASSERT_EQ(list.Images().Count(), 58);
  EXPECT_EQ(list.Images().Items(0).Action(), "GRAVAR");
  EXPECT_EQ(list.Images().Items(2).Action(), "NOVO");
  EXPECT_EQ(list.Images().Items(55).Action(), "OK2");
  EXPECT_EQ(list.Images().Items(57).Action(), "INFO");
  for (int i = 0; i < list.Images().Count(); ++i) {
    const TVTImageItem& item = list.Images().Items(i);
    EXPECT_EQ(item.Image().size(), QSize(16, 16)) << item.Action().toStdString();
    EXPECT_EQ(item.DisableContrast(), 0);
    EXPECT_TRUE(item.Caption().isEmpty());
    // Every picture draws something, and not the whole square.
    int opaque = 0;
    // A picture passes if more than 10 of its 256 pixels are not fully transparent.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) opaque += qAlpha(item.Image().pixel(x, y)) > 0;
    EXPECT_GT(opaque, 10) << item.Action().toStdString();
  }
  // The pictures differ from each other.
  for (int i = 0; i < list.Images().Count(); ++i)
    for (int k = i + 1; k < list.Images().Count(); ++k)
      EXPECT_NE(list.Images().Items(i).Image(), list.Images().Items(k).Image())
          << list.Images().Items(i).Action().toStdString() << " " << list.Images().Items(k).Action().toStdString();
}

TEST_F(Buttons, ItemStoresItsActionUpperCasedAndAssignCopiesEverything) {
  TVTImageList list;
  TVTImageItem& a = list.Images().Add();
  // The key is stored upper-cased, and DisplayName returns the key as well.
  a.SetAction("gravar");
  a.SetCaption("Gravar");
  a.SetDisableContrast(30);
  a.SetImage(Solid(qRgb(10, 20, 30)));
  EXPECT_EQ(a.Action(), "GRAVAR");
  EXPECT_EQ(a.DisplayName(), "GRAVAR");
  TVTImageItem& b = list.Images().Add();
  // Assign copies the key, caption, contrast and image into the second item.
  b.Assign(a);
  EXPECT_EQ(b.Action(), "GRAVAR");
  EXPECT_EQ(b.Caption(), "Gravar");
  EXPECT_EQ(b.DisableContrast(), 30);
  EXPECT_EQ(b.Image().pixel(3, 3), qRgb(10, 20, 30));
  // A new list reports 16x16 even though no size was set.
  EXPECT_EQ(list.Width(), 16);
  EXPECT_EQ(list.Height(), 16);
  // The lookup ignores case, so "Gravar" finds the GRAVAR item at 0. An empty key finds nothing
  // and returns -1.
  EXPECT_EQ(list.IndexOfAction("Gravar"), 0);
  EXPECT_EQ(list.IndexOfAction(""), -1);
}

TEST_F(Buttons, ClampByteAndLightenBitmap) {
  // Values are clamped to the 0..255 channel range.
  EXPECT_EQ(ClampByte(-5), 0);
  EXPECT_EQ(ClampByte(0), 0);
  EXPECT_EQ(ClampByte(255), 255);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(1000), 255);
  struct Case {
    int in, percent, out;
  };
  // Each case reads as input level, percent, expected level. 100 at 50% gives 150, and 200 at 50%
  // would be 300, clamped to 255. 3 at 50% is 4.5 and must come out as 5, and 1 at 50% as 2. A
  // level of 0 stays 0 even at 100%, so the change scales the level rather than adding a fixed
  // amount.
  const Case cases[] = {{100, 50, 150}, {200, 50, 255}, {100, 0, 100}, {100, -50, 50},
                        {3, 50, 5},     {1, 50, 2},     {0, 100, 0},   {255, -100, 0}};
  for (const Case& c : cases) {
    const QImage out = LightenBitmap(Solid(qRgb(c.in, c.in, c.in), 2), c.percent);
    EXPECT_EQ(qRed(out.pixel(0, 0)), c.out) << c.in << " " << c.percent;
    EXPECT_EQ(qBlue(out.pixel(1, 1)), c.out) << c.in << " " << c.percent;
  }
  // Grey is the integer average of the three channels; alpha stays.
  const QImage grey = GrayBitmap(Solid(qRgba(10, 20, 31, 128), 1));
  // (10 + 20 + 31) / 3 = 61 / 3 = 20 in integer division, and the alpha of 128 is kept.
  EXPECT_EQ(grey.pixel(0, 0), qRgba(20, 20, 20, 128));
}

// --- TVTButton ---

class LinkedButton : public Buttons {
 protected:
  void SetUp() override {
    Buttons::SetUp();
    // Each LinkedButton test starts with the 58 standard entries in its own list.
    FillStandardImages(list);
  }
  TVTImageList list;
};

TEST_F(LinkedButton, ActionInLowerCaseIsStoredUpperCasedAndShowsThatPicture) {
  TVTButton button("Gravar");
  button.SetImageList(&list);
  button.SetAction("gravar");
  EXPECT_EQ(button.Action(), "GRAVAR");
  // The picture was found through the action at index 0, so the explicit ImageIndex stays -1.
  EXPECT_EQ(button.FoundIndex(), 0);
  EXPECT_EQ(button.ImageIndex(), -1);
  EXPECT_EQ(button.CurrentPicture(), list.Images().Items(0).Image());
  EXPECT_EQ(IconImage(button), list.Images().Items(0).Image());
  EXPECT_EQ(button.iconSize(), QSize(16, 16));
}

TEST_F(LinkedButton, UnknownActionIsKeptUnchangedAndShowsNoListPicture) {
  TVTButton button;
  button.SetImageList(&list);
  button.SetAction("naoexiste");
  // A key that is not in the list is kept exactly as given, not upper-cased.
  EXPECT_EQ(button.Action(), "naoexiste");
  EXPECT_EQ(button.FoundIndex(), -1);
  EXPECT_TRUE(button.CurrentPicture().isNull());
  EXPECT_TRUE(button.icon().isNull());
}

TEST_F(LinkedButton, ImageIndexOfAnItemWithAnActionBecomesThatAction) {
  TVTButton button;
  button.SetImageList(&list);
  // Item 2 has the key NOVO, so setting its index turns into setting that action and ImageIndex
  // stays -1. A negative index is not kept either.
  button.SetImageIndex(2);
  EXPECT_EQ(button.ImageIndex(), -1);
  EXPECT_EQ(button.Action(), "NOVO");
  EXPECT_EQ(button.CurrentPicture(), list.Images().Items(2).Image());
  button.SetImageIndex(-7);
  EXPECT_EQ(button.ImageIndex(), -1);
}

TEST_F(LinkedButton, ImageIndexOfAnItemWithoutActionIsUsedWhenActionFindsNothing) {
  TVTImageItem& plain = list.Images().Add();
  plain.SetImage(Solid(qRgb(1, 2, 3)));
  TVTButton button;
  button.SetImageList(&list);
  // The added entry has no key and sits at index 58, after the 58 standard entries (0..57), so its
  // index is kept and its picture is used.
  button.SetImageIndex(58);
  EXPECT_EQ(button.ImageIndex(), 58);
  EXPECT_EQ(button.CurrentPicture().pixel(0, 0), qRgb(1, 2, 3));
  button.SetImageIndex(99);  // beyond the list: nothing drawn
  EXPECT_TRUE(button.CurrentPicture().isNull());
}

TEST_F(LinkedButton, LinkingTheListAfterTheActionResolvesThePicture) {
  TVTButton button;
  // With no list linked, the action is stored as typed. Linking the list afterwards resolves it to
  // FECHAR at index 7 and upper-cases it.
  button.SetAction("fechar");
  EXPECT_EQ(button.Action(), "fechar");
  EXPECT_TRUE(button.CurrentPicture().isNull());
  button.SetImageList(&list);
  EXPECT_EQ(button.Action(), "FECHAR");
  EXPECT_EQ(button.FoundIndex(), 7);
  EXPECT_EQ(button.CurrentPicture(), list.Images().Items(7).Image());
}

TEST_F(LinkedButton, WithoutAListTheButtonShowsItsOwnIcon) {
  TVTButton button;
  // With no list, the icon size follows the image given, 24x24 here.
  button.SetIcon(Solid(qRgb(200, 0, 0), 24));
  EXPECT_EQ(button.iconSize(), QSize(24, 24));
  EXPECT_EQ(IconImage(button).pixel(5, 5), qRgb(200, 0, 0));
}

TEST_F(LinkedButton, DisabledButtonShowsTheListPictureGreyAndLightenedByDisableContrast) {
  TVTImageList own;
  TVTImageItem& item = own.Images().Add();
  item.SetAction("TESTE");
  // The grey level is (60 + 100 + 140) / 3 = 100.
  QImage picture = Solid(qRgb(60, 100, 140));  // grey level 100
  picture.setPixel(0, 0, qRgb(200, 200, 200));  // grey level 200
  item.SetImage(picture);
  TVTButton button;
  button.SetImageList(&own);
  button.SetAction("teste");
  button.setEnabled(false);
  // A disabled button shows the grey version; with a contrast of 0 the level stays 100.
  EXPECT_EQ(button.CurrentPicture().pixel(5, 5), qRgb(100, 100, 100));
  EXPECT_EQ(IconImage(button).pixel(5, 5), qRgb(100, 100, 100));
  // The item is changed after it was linked and the button shows the change at once. Grey 100 at
  // 50% becomes 150, and the 200 pixel would be 300, clamped to 255.
  item.SetDisableContrast(50);
  EXPECT_EQ(button.CurrentPicture().pixel(5, 5), qRgb(150, 150, 150));
  EXPECT_EQ(button.CurrentPicture().pixel(0, 0), qRgb(255, 255, 255));
  button.setEnabled(true);
  EXPECT_EQ(button.CurrentPicture().pixel(5, 5), qRgb(60, 100, 140));
}

TEST_F(LinkedButton, ADestroyedListCountsAsNone) {
  auto* temporary = new TVTImageList;
  FillStandardImages(*temporary);
  TVTButton button;
  button.SetImageList(temporary);
  button.SetAction("OK");
  // The button notices that its list was destroyed, so ImageList() returns nullptr instead of the
  // deleted pointer.
  delete temporary;
  EXPECT_EQ(button.ImageList(), nullptr);
  EXPECT_TRUE(button.CurrentPicture().isNull());
}

TEST_F(Buttons, ClickedFiresOnAClick) {
  TVTButton button("OK");
  QSignalSpy clicked(&button, &QPushButton::clicked);
  button.resize(80, 28);
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
}

// --- TVTSpeedButton ---

TEST_F(Buttons, SpeedButtonPaintsItsIconOrPaintsAsThePlatform) {
  TVTSpeedButton button;
  // The style follows what is set: with no icon it is text only, with an icon only it is icon
  // only, and with icon and caption the text sits beside the icon.
  EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_TRUE(button.icon().isNull());
  button.SetIcon(vticons::DrawStandardIcon("PESQUISAR", 16));
  EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(IconImage(button), vticons::DrawStandardIcon("PESQUISAR", 16));
  button.SetCaption("Pesquisar");
  EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  // A null image clears the icon.
  button.SetIcon(QImage());
  EXPECT_TRUE(button.icon().isNull());
}

// --- TVTImageButton ---

class ImageButton : public Buttons {
 protected:
  // The fixture builds three solid 16x16 pictures and sets normal=0, over=1, disabled=2. The 80x60
  // size is the W and H used in the placement test.
  void SetUp() override {
    Buttons::SetUp();
    list.SetWidth(16);
    list.SetHeight(16);
    list.Add("NORMAL", Solid(qRgb(0, 0, 255)));
    list.Add("OVER", Solid(qRgb(0, 255, 0)));
    list.Add("DISABLED", Solid(qRgb(128, 128, 128)));
    button.SetImageList(&list);
    button.SetImageNormal(0);
    button.SetImageOver(1);
    button.SetImageDisable(2);
    button.resize(80, 60);
  }
  // Reads the pixel at the centre of the picture rectangle in a fresh grab, so a solid picture
  // yields exactly its colour.
  QRgb PictureCentre() {
    const QImage shot = button.grab().toImage();
    const QPoint centre = button.PictureRect().center();
    return shot.pixel(centre);
  }
  void Enter() {
    // An enter event is sent directly instead of moving the pointer; sendEvent delivers it at
    // once.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&button, &enter);
  }
  void Leave() {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
  }
  TVTImageList list;
  TVTImageButton button;
};

TEST_F(ImageButton, ShowsTheNormalPictureAndTheOverPictureWhileTheMouseIsOver) {
  QSignalSpy entered(&button, &TVTImageButton::mouseEnter);
  QSignalSpy left(&button, &TVTImageButton::mouseLeave);
  button.show();
  EXPECT_FALSE(button.Hot());
  EXPECT_EQ(button.CurrentImageIndex(), 0);
  EXPECT_EQ(PictureCentre(), qRgb(0, 0, 255));
  Enter();
  EXPECT_TRUE(button.Hot());
  EXPECT_EQ(entered.count(), 1);
  EXPECT_EQ(button.CurrentImageIndex(), 1);
  EXPECT_EQ(PictureCentre(), qRgb(0, 255, 0));
  Leave();
  EXPECT_FALSE(button.Hot());
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(PictureCentre(), qRgb(0, 0, 255));
}

TEST_F(ImageButton, ARealMouseMoveOverTheButtonMakesItHot) {
  QWidget window;
  window.resize(200, 100);
  button.setParent(&window);
  button.move(10, 10);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The point (150, 80) lies outside the button, which spans 10..90 by 10..70. Starting there
  // makes the next move a real entry.
  QTest::mouseMove(&window, QPoint(150, 80));
  QTest::mouseMove(&button, QPoint(40, 30));
  EXPECT_TRUE(QTest::qWaitFor([&] { return button.Hot(); }, 1000));
  EXPECT_EQ(PictureCentre(), qRgb(0, 255, 0));
  QTest::mouseMove(&window, QPoint(150, 80));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !button.Hot(); }, 1000));
  // Without this, the window would delete the button as its child, and then the fixture would
  // destroy the same member again.
  button.setParent(nullptr);  // the fixture owns the button
}

TEST_F(ImageButton, DisabledShowsTheDisabledPictureOrTheNormalOneWhenItHasNone) {
  button.setEnabled(false);
  EXPECT_EQ(PictureCentre(), qRgb(128, 128, 128));
  button.SetImageDisable(-1);
  // With no disabled picture, the disabled button falls back to the normal index 0.
  EXPECT_EQ(button.CurrentImageIndex(), 0);
  EXPECT_EQ(PictureCentre(), qRgb(0, 0, 255));
}

TEST_F(ImageButton, PlacesPictureAndCaptionByTheirAlignment) {
  button.SetCaption("Sair");
  const QFontMetrics fm(button.font());
  const int tw = fm.horizontalAdvance("Sair");
  const int th = fm.height();
  // For anBottom the picture and caption are centred together with a gap of 4. If th is 16, the
  // picture top is (60-16-16-4)/2 = 12 and the caption top is 12+16+4 = 32.
  const int W = 80, H = 60, w = 16, h = 16;
  button.SetTextAlign(TLayout::anBottom);
  EXPECT_EQ(button.PictureRect().topLeft(), QPoint((W - w) / 2, (H - h - th - 4) / 2));
  EXPECT_EQ(button.CaptionRect().topLeft(), QPoint((W - tw) / 2, (H - h - th - 4) / 2 + h + 4));
  button.SetTextAlign(TLayout::anTop);
  EXPECT_EQ(button.CaptionRect().topLeft(), QPoint((W - tw) / 2, (H - h - th - 4) / 2));
  EXPECT_EQ(button.PictureRect().topLeft(), QPoint((W - w) / 2, (H - h - th - 4) / 2 + th + 4));
  button.SetTextAlign(TLayout::anLeft);
  // For anLeft the picture sits 4 from the right edge at 80-16-4 = 60, and the caption ends where
  // the picture begins.
  EXPECT_EQ(button.PictureRect().topLeft(), QPoint(W - w - 4, (H - h) / 2));
  EXPECT_EQ(button.CaptionRect().topLeft(), QPoint(W - w - tw - 4, (H - th) / 2));
  button.SetTextAlign(TLayout::anRight);
  EXPECT_EQ(button.PictureRect().topLeft(), QPoint(4, (H - h) / 2));
  // For anRight the picture is 4 from the left edge and the caption starts at 16+8 = 24.
  EXPECT_EQ(button.CaptionRect().topLeft(), QPoint(w + 8, (H - th) / 2));
}

TEST_F(ImageButton, WithoutCaptionOnlyThePictureIsDrawnPlacedAsForAnEmptyCaption) {
  button.SetCaption("Sair");
  button.SetShowCaption(false);
  button.SetTextAlign(TLayout::anBottom);
  EXPECT_TRUE(button.CaptionRect().isNull());
  // With the caption hidden its height counts as 0: x is (80-16)/2 = 32 and y is (60-16-0-4)/2 =
  // 20.
  EXPECT_EQ(button.PictureRect().topLeft(), QPoint((80 - 16) / 2, (60 - 16 - 0 - 4) / 2));
}

TEST_F(ImageButton, AnIndexBeyondTheListDrawsNothing) {
  button.SetCaption("Sair");
  // Index 3 is past the three pictures, so both rectangles are null and not even the caption is
  // painted.
  button.SetImageNormal(3);
  EXPECT_TRUE(button.PictureRect().isNull());
  EXPECT_TRUE(button.CaptionRect().isNull());
  const QImage shot = button.grab().toImage();
  const QRgb background = shot.pixel(0, 0);
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ASSERT_EQ(shot.pixel(x, y), background) << x << "," << y;
}

TEST_F(ImageButton, ClickFiresOnlyWhenEnabled) {
  QSignalSpy clicked(&button, &TVTImageButton::clicked);
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 30));
  EXPECT_EQ(clicked.count(), 1);
  button.setEnabled(false);
  // Click() on a disabled button emits nothing, just as a mouse click does, so the count stays 1.
  button.Click();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 30));
  EXPECT_EQ(clicked.count(), 1);
  // The pointing-hand cursor is kept while the button is disabled.
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
