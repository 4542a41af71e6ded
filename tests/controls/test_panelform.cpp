// The popup panel form offscreen: shown and closed as a popup
// and as a modal window, sizes, settings, events, names and lifetime.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "WidgetTestSupport.h"
#include "controls/PanelForm.h"

namespace {

// An owning form with a panel designed on it: the "Enviar Email" popup of the
// boleto screen, in small.
class OwningForm : public QWidget {
 public:
  // The form's panel is 257 by 57 and holds an edit and a button; SetPanel moves the panel into
  // the popup's window, and Fechar closes that window in both modal and plain shows.
  OwningForm() {
    resize(500, 400);
    panel = new TVTDesignPanel(this);
    panel->setGeometry(0, 0, 257, 57);
    auto* layout = new QVBoxLayout(panel);
    destino = new QLineEdit(panel);
    fechar = new QPushButton("Fechar", panel);
    layout->addWidget(destino);
    layout->addWidget(fechar);
    // The popup is parented to the form, so deleting the form takes the popup with it, as the last
    // test checks.
    popup = new TVTPanelForm(this);
    popup->setObjectName("pfEmail");
    popup->FormConfig().Caption = "Enviar Email";
    popup->FormConfig().BorderIcons = biSystemMenu;
    popup->FormConfig().Position = TPosition::poScreenCenter;
    popup->FormConfig().BorderStyle = TFormBorderStyle::bsSingle;
    // SetPanel comes after the settings; the tests then expect the panel's parent to be Form() and
    // the window size to be the panel's 257 by 57.
    popup->SetPanel(panel);
    // The owning form's handler works on the panel's controls directly.
    QObject::connect(fechar, &QPushButton::clicked, this, [this] { popup->Form()->close(); });
  }
  TVTDesignPanel* panel;
  QLineEdit* destino;
  QPushButton* fechar;
  TVTPanelForm* popup;
};

class PanelForm : public ctltest::WidgetTest {
 protected:
  void SetUp() override { ctltest::EnsureApp(); }
};

TEST_F(PanelForm, SettingsStartAtTheirDefaults) {
  // The defaults are caption "VTPanelForm", all three border icons, a sizeable border and the
  // default position; the window exists from construction but stays hidden.
  TVTPanelForm popup(nullptr);
  const TFormConfig& c = popup.FormConfig();
  EXPECT_EQ(c.Caption, "VTPanelForm");
  EXPECT_FALSE(c.AlphaBlend);
  EXPECT_EQ(c.AlphaBlendValue, 0);
  EXPECT_EQ(c.BorderIcons, biSystemMenu | biMinimize | biMaximize);
  EXPECT_FALSE(c.TransparentColor);
  // TransparentColorValue holds a valid colour even while TransparentColor is off.
  EXPECT_TRUE(c.TransparentColorValue.isValid());
  EXPECT_TRUE(c.Ctl3D);
  EXPECT_EQ(c.FormStyle, TFormStyle::fsNormal);
  EXPECT_EQ(c.Position, TPosition::poDefaultPosOnly);
  EXPECT_EQ(c.BorderStyle, TFormBorderStyle::bsSizeable);
  ASSERT_NE(popup.Form(), nullptr);
  EXPECT_FALSE(popup.Form()->isVisible());
}

TEST_F(PanelForm, ShownAsPopupAndClosedThroughTheWindow) {
  OwningForm form;
  form.show();
  TVTPanelForm& popup = *form.popup;
  int shows = 0;
  QWidget* sender = nullptr;
  popup.OnShow = [&](QWidget* s) {
    ++shows;
    sender = s;
  };
  // The panel left the owning form for the window and waits hidden.
  EXPECT_EQ(form.panel->parentWidget(), popup.Form());
  EXPECT_FALSE(popup.Form()->isVisible());
  EXPECT_EQ(popup.Form()->size(), QSize(257, 57));

  // Show is not modal and returns at once; OnShow receives the window as its sender, and the panel
  // fills the window's rectangle.
  popup.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.Form()));
  EXPECT_TRUE(popup.Form()->isVisible());
  EXPECT_FALSE(popup.Form()->isModal());
  EXPECT_TRUE(form.panel->isVisible());
  EXPECT_EQ(popup.Form()->windowTitle(), "Enviar Email");
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(sender, popup.Form());
  EXPECT_EQ(form.panel->geometry(), popup.Form()->rect());  // the panel fills the window
  // Show returned at once: the owning form goes on working meanwhile.
  form.destino->setText("cliente@example.com");
  // The click goes through the form's connection to Fechar, which closes the popup window.
  QTest::mouseClick(form.fechar, Qt::LeftButton);
  EXPECT_FALSE(popup.Form()->isVisible());

  // The same window is reused, and OnShow runs on every show.
  TVTPanelWindow* window = popup.Form();
  popup.Show();
  EXPECT_EQ(popup.Form(), window);
  EXPECT_EQ(shows, 2);
  popup.Form()->close();
  EXPECT_FALSE(popup.Form()->isVisible());
}

TEST_F(PanelForm, ShownModalWaitsAndReturnsTheResult) {
  OwningForm form;
  form.show();
  TVTPanelForm& popup = *form.popup;
  bool wasVisibleAndModal = false;
  // While ShowModal waits, the user presses "Fechar".
  QTimer::singleShot(0, &form, [&] {
    wasVisibleAndModal = popup.Form()->isVisible() && popup.Form()->isModal();
    QTest::mouseClick(form.fechar, Qt::LeftButton);
  });
  // A plain close() ends the modal show as Rejected, while done(Accepted) below makes ShowModal
  // return Accepted.
  const int closed = popup.ShowModal();
  EXPECT_TRUE(wasVisibleAndModal);
  EXPECT_EQ(closed, QDialog::Rejected);
  EXPECT_FALSE(popup.Form()->isVisible());

  // A handler that ends with a result (say, after a successful login).
  QTimer::singleShot(0, &form, [&] { popup.Form()->done(QDialog::Accepted); });
  EXPECT_EQ(popup.ShowModal(), QDialog::Accepted);
  EXPECT_FALSE(popup.Form()->isVisible());
  // After a modal show, a plain show is not modal.
  popup.Show();
  EXPECT_FALSE(popup.Form()->isModal());
  popup.Form()->close();
}

TEST_F(PanelForm, CloseQueryCanKeepThePopupOpenAndOnCloseRuns) {
  OwningForm form;
  TVTPanelForm& popup = *form.popup;
  bool allow = false;
  int closes = 0;
  // When canClose is false, close() leaves the window visible and OnClose does not run; once
  // allowed, the window closes and OnClose runs exactly once.
  popup.OnCloseQuery = [&](QWidget*, bool& canClose) { canClose = allow; };
  popup.OnClose = [&](QWidget*, TCloseAction&) { ++closes; };
  popup.Show();
  popup.Form()->close();
  EXPECT_TRUE(popup.Form()->isVisible());
  EXPECT_EQ(closes, 0);
  allow = true;
  popup.Form()->close();
  EXPECT_FALSE(popup.Form()->isVisible());
  EXPECT_EQ(closes, 1);
}

TEST_F(PanelForm, EventsAreHandedToTheWindowAtEachShow) {
  OwningForm form;
  TVTPanelForm& popup = *form.popup;
  int hides = 0;
  popup.Show();
  // Handlers are handed to the window at each Show, so an OnHide set while the window is showing
  // is seen only from the next show onward.
  popup.OnHide = [&](QWidget*) { ++hides; };  // set while shown: not yet the window's
  popup.Form()->close();
  EXPECT_EQ(hides, 0);
  popup.Show();
  popup.Form()->close();
  EXPECT_EQ(hides, 1);
}

// A panel with no size makes the window take SetFormWidth by SetFormHeight, 320 by 140, both
// before and after showing; owner owns the panel and the popup.
TEST_F(PanelForm, PanelWithoutWidthTakesFormWidthByFormHeight) {
  QWidget owner;
  auto* panel = new TVTDesignPanel(&owner);
  panel->setGeometry(0, 0, 0, 0);
  auto* popup = new TVTPanelForm(&owner);
  popup->SetFormWidth(320);
  popup->SetFormHeight(140);
  popup->SetPanel(panel);
  EXPECT_EQ(popup->Form()->size(), QSize(320, 140));
  popup->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->Form()));
  EXPECT_EQ(popup->Form()->size(), QSize(320, 140));
  popup->Form()->close();
}

TEST_F(PanelForm, SettingsReachTheWindow) {
  OwningForm form;
  TVTPanelForm& popup = *form.popup;
  popup.Show();
  // BorderIcons is only biSystemMenu, so the minimise and maximise hints are off; bsSingle fixes
  // the size by making the minimum equal the maximum.
  const Qt::WindowFlags flags = popup.Form()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // bsSingle: fixed size.
  EXPECT_EQ(popup.Form()->minimumSize(), popup.Form()->maximumSize());
  popup.Form()->close();
  // Settings changed while hidden take effect at the next Show: a tool window, stays on top, and
  // opacity 204 of 255, which is 0.8.
  popup.FormConfig().BorderStyle = TFormBorderStyle::bsToolWindow;
  popup.FormConfig().FormStyle = TFormStyle::fsStayOnTop;
  popup.FormConfig().AlphaBlend = true;
  popup.FormConfig().AlphaBlendValue = 204;
  popup.Show();
  EXPECT_EQ(popup.Form()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(popup.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_NEAR(popup.Form()->windowOpacity(), 0.8, 0.01);
  popup.Form()->close();
}

TEST_F(PanelForm, KeyEventsWithAndWithoutKeyPreview) {
  OwningForm form;
  TVTPanelForm& popup = *form.popup;
  QList<int> keys;
  // The handler records every key it is given and sets F5 to 0 to mark it consumed.
  popup.SetOnKeyDown([&](QWidget*, int& key, Qt::KeyboardModifiers) {
    keys << key;
    if (key == Qt::Key_F5) key = 0;  // consumed
  });
  popup.Show();
  // The window must be active so that key clicks reach the focused edit.
  ASSERT_TRUE(QTest::qWaitForWindowActive(popup.Form()));
  form.destino->setFocus();
  // Without KeyPreview the edit takes its keys.
  QTest::keyClick(form.destino, Qt::Key_A);
  EXPECT_TRUE(keys.isEmpty());
  EXPECT_EQ(form.destino->text(), "a");
  popup.SetKeyPreview(true);
  EXPECT_TRUE(popup.KeyPreview());
  // With KeyPreview the handler sees B and F5 first, and B still reaches the edit, giving "ab".
  QTest::keyClick(form.destino, Qt::Key_B);
  QTest::keyClick(form.destino, Qt::Key_F5);
  EXPECT_EQ(keys, (QList<int>{Qt::Key_B, Qt::Key_F5}));
  EXPECT_EQ(form.destino->text(), "ab");
  popup.Form()->close();
}

TEST_F(PanelForm, PanelIsNamedAfterTheComponentAndKeepsThatName) {
  OwningForm form;
  // The panel is named after the component plus "_Panel" and follows the component's renames; a
  // rename made directly on the panel is undone.
  EXPECT_EQ(form.panel->objectName(), "pfEmail_Panel");
  EXPECT_EQ(form.panel->PanelForm(), form.popup);
  form.popup->setObjectName("pfLogin");
  EXPECT_EQ(form.panel->objectName(), "pfLogin_Panel");
  form.panel->setObjectName("outroNome");
  EXPECT_EQ(form.panel->objectName(), "pfLogin_Panel");
  // Number falls within 100000 to 999999.
  EXPECT_GE(form.panel->Number(), 100000);
  EXPECT_LE(form.panel->Number(), 999999);
}

TEST_F(PanelForm, FreeingThePanelFreesTheComponentAndFreeingTheComponentLeavesTheWindow) {
  {
    OwningForm form;
    QPointer<TVTPanelForm> popup = form.popup;
    QPointer<TVTPanelWindow> window = form.popup->Form();
    // Deleting the panel deletes the component but leaves the window alive.
    delete form.panel;
    EXPECT_TRUE(popup.isNull());
    EXPECT_FALSE(window.isNull());
  }
  {
    OwningForm form;
    QPointer<TVTDesignPanel> panel = form.panel;
    QPointer<TVTPanelWindow> window = form.popup->Form();
    // Deleting the component deletes its panel as well, while the window again survives.
    delete form.popup;
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(panel.isNull());  // the pair goes together
  }
  {
    // The owning form takes everything with it.
    auto* form = new OwningForm;
    QPointer<TVTPanelWindow> window = form->popup->Form();
    QPointer<TVTDesignPanel> panel = form->panel;
    // The popup is shown before the form is deleted, so even a visible window goes with the form,
    // along with the panel.
    form->popup->Show();
    delete form;
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(panel.isNull());
  }
}

}  // namespace
