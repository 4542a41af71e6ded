// TVTButtonEdit, the lookup edit, offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "WidgetTestSupport.h"
#include "controls/VTButtonEdit.h"

namespace {

// The window holds the lookup edit and a plain QLineEdit, so focus has somewhere to go. Enter and
// Leave move focus between the two, which drives the edit's switch between key and description.
class ButtonEdit : public ctltest::WidgetTest {
 protected:
  void SetUp() override {
    ctltest::EnsureApp();
    auto* layout = new QVBoxLayout(&window);
    edit = new TVTButtonEdit(&window);
    other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    // Focus changes are delivered only to an active window, so the tests wait for activation
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus starts on other, so the first Enter in a test is a real focus-in on the edit.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 1000));
  }
  void Enter() {
    // The tab reason makes entry look like keyboard entry. The wait is needed because focus
    // arrives through events.
    edit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 1000));
  }
  void Leave() {
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->hasFocus(); }, 1000));
  }
  QWidget window;
  TVTButtonEdit* edit;
  QLineEdit* other;
};

TEST_F(ButtonEdit, ShowsTheDescriptionUnfocusedAndTheKeySelectedOnEntry) {
  QSignalSpy keyChanged(edit, &TVTButtonEdit::keyChanged);
  edit->SetKeyValue("123");
  edit->SetDisplayValue("CLIENTE EXEMPLO LTDA");
  // This drops the signal from the fixture-like SetKeyValue above, so later counts measure only
  // what the test does.
  keyChanged.clear();
  EXPECT_EQ(edit->text(), "CLIENTE EXEMPLO LTDA");
  Enter();
  EXPECT_EQ(edit->text(), "123");
  EXPECT_EQ(edit->selectedText(), "123");
  // Typing 124 and leaving: the key changes once, the description shows again.
  edit->selectAll();
  QTest::keyClicks(edit, "124");
  // The handler stands in for a lookup: on a key change it fills in the description, which is what
  // the edit shows after it loses focus.
  QObject::connect(edit, &TVTButtonEdit::keyChanged, edit, [this] {
    edit->SetDisplayValue(edit->KeyValue() == "124" ? "OUTRO CLIENTE SA" : "?");
  });
  Leave();
  // The key changed only once, on leaving, not once per typed character.
  EXPECT_EQ(keyChanged.count(), 1);
  EXPECT_EQ(edit->KeyValue(), "124");
  EXPECT_EQ(edit->text(), "OUTRO CLIENTE SA");
  // Entering and leaving without a change fires nothing.
  Enter();
  Leave();
  EXPECT_EQ(keyChanged.count(), 1);
  EXPECT_EQ(edit->text(), "OUTRO CLIENTE SA");
}

TEST_F(ButtonEdit, SettingTheCurrentKeyFiresNothing) {
  QSignalSpy keyChanged(edit, &TVTButtonEdit::keyChanged);
  // Only the first call changes the stored key, so only it emits; the repeat with the same value
  // emits nothing.
  edit->SetKeyValue("7");
  edit->SetKeyValue("7");
  EXPECT_EQ(keyChanged.count(), 1);
}

TEST_F(ButtonEdit, TextSetFromCodeOnAnUnfocusedEditIsTheDescription) {
  edit->SetKeyValue("9");
  edit->setText("DESCRICAO NOVA");
  EXPECT_EQ(edit->DisplayValue(), "DESCRICAO NOVA");
  EXPECT_EQ(edit->KeyValue(), "9");
}

TEST_F(ButtonEdit, SearchOnlyRefusesTypingButF8AndTheButtonStillWork) {
  QSignalSpy clicked(edit, &TVTButtonEdit::buttonClicked);
  QSignalSpy keyChanged(edit, &TVTButtonEdit::keyChanged);
  // Search-only mode refuses typing, Backspace and Delete, so the text stays 55.
  edit->SetSearchOnly(true);
  edit->SetKeyValue("55");
  Enter();
  QTest::keyClicks(edit, "99");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "55");
  QTest::keyClick(edit, Qt::Key_F8);
  EXPECT_EQ(clicked.count(), 1);
  // Clicking the button emits buttonClicked just as F8 does, and it leaves the focus on the edit.
  QTest::mouseClick(edit->Button(), Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_TRUE(edit->hasFocus());  // the button does not take the focus
  // The search fills the key from code.
  edit->SetKeyValue("77");
  // Set from code while the edit has focus, the key is shown as the text right away.
  EXPECT_EQ(edit->text(), "77");
  Leave();
  // Both counted changes come from the SetKeyValue calls (55 and 77); nothing typed in search-only
  // mode reached the key.
  EXPECT_EQ(keyChanged.count(), 2);
}

TEST_F(ButtonEdit, F8WorksWithoutSearchOnlyAndTheButtonCarriesTheSearchGlyph) {
  QSignalSpy clicked(edit, &TVTButtonEdit::buttonClicked);
  Enter();
  QTest::keyClick(edit, Qt::Key_F8);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_FALSE(edit->Button()->icon().isNull());
  EXPECT_TRUE(edit->Button()->isVisible());
  EXPECT_LE(edit->Button()->geometry().right(), edit->width());
  // Typed text never runs under the button.
  EXPECT_GE(edit->textMargins().right(), edit->Button()->width());
}

}  // namespace
