/*
 * Hosts a design panel in a dialog window and forwards the window's events to callbacks that
 * screens can replace. TVTPanelWindow turns Qt's show, hide, resize, close, activation and key
 * events into the On* handlers, and a handler can veto or consume each one. TVTPanelForm owns that
 * window: SetPanel moves the panel into it and sizes it, and each Show or ShowModal first runs
 * ApplySettings, which applies the form configuration and copies the form's handlers onto the
 * window. A panel and its panel form are tied together: the form deletes itself when its panel is
 * destroyed, and the panel deletes itself when its form is destroyed, with destroying_ flags
 * stopping a second delete.
 */
#include "PanelForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

// --- TVTPanelWindow ---

TVTPanelWindow::TVTPanelWindow(QWidget* owner) : QDialog(owner) {
  // Zero margins and spacing let the panel added by SetPanel fill the window, so the window's
  // client size equals the panel's.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setSizeGripEnabled(false);
}

TVTPanelWindow::~TVTPanelWindow() {
  // Removes the application filter that SetKeyPreview installed; OnDestroy runs after that.
  if (keyPreview_) qApp->removeEventFilter(this);
  if (OnDestroy) OnDestroy(this);
}

void TVTPanelWindow::SetKeyPreview(bool on) {
  if (on == keyPreview_) return;
  keyPreview_ = on;
  // Keys go to the focused control first; an application filter lets the
  // window see them before.
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

void TVTPanelWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (OnShow) OnShow(this);
}

void TVTPanelWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (OnHide) OnHide(this);
}

void TVTPanelWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (OnResize) OnResize(this);
}

void TVTPanelWindow::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  // OnCloseQuery can set canClose to false to keep the window open; OnClose is then not called.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  // Starts as caHide; OnClose may change the action.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) {
    event->ignore();
    return;
  }
  if (action == TCloseAction::caMinimize) {
    showMinimized();
    event->ignore();
    return;
  }
  // caHide and caFree both hide: the window is reused for the next show.
  QDialog::closeEvent(event);
}

void TVTPanelWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    if (OnActivate) OnActivate(this);
  } else if (OnDeactivate) {
    OnDeactivate(this);
  }
}

bool TVTPanelWindow::HandleKey(QKeyEvent* event) {
  // True means the event is consumed, which happens when a handler sets the key to 0 or the
  // character to null. For example, if OnKeyDown sets the key to 0, OnKeyPress is not called. A
  // key release reaches only OnKeyUp.
  if (event->type() == QEvent::KeyRelease) {
    if (!OnKeyUp) return false;
    int key = event->key();
    OnKeyUp(this, key, event->modifiers());
    return key == 0;
  }
  if (OnKeyDown) {
    int key = event->key();
    OnKeyDown(this, key, event->modifiers());
    if (key == 0) return true;
  }
  // Only the first character of the key's text is passed, so keys without text, such as arrows,
  // never reach OnKeyPress.
  if (OnKeyPress && !event->text().isEmpty()) {
    QChar ch = event->text().at(0);
    OnKeyPress(this, ch);
    if (ch.isNull()) return true;
  }
  return false;
}

void TVTPanelWindow::keyPressEvent(QKeyEvent* event) {
  // With key preview on, eventFilter has already run HandleKey for this event, so it is not run a
  // second time.
  if (!keyPreview_ && HandleKey(event)) return;
  // A form does not close on Esc by itself (the dialog's reject would skip
  // OnCloseQuery); screens that want it close the window in OnKeyDown.
  if (event->key() == Qt::Key_Escape) {
    // Ignored, so QDialog's own handler never sees Esc.
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TVTPanelWindow::keyReleaseEvent(QKeyEvent* event) {
  if (!keyPreview_ && HandleKey(event)) return;
  QDialog::keyReleaseEvent(event);
}

bool TVTPanelWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // A key event travels up the parents; take it once, at its first receiver.
  QWidget* focus = QApplication::focusWidget();
  // Only the first receiver counts: the focused widget, or the window itself when nothing has
  // focus.
  if (widget != (focus ? focus : this)) return false;
  return HandleKey(static_cast<QKeyEvent*>(event));
}

// --- TVTPanelForm ---

TVTPanelForm::TVTPanelForm(QWidget* owner)
    : TVTDesignPanelForm(owner), window_(new TVTPanelWindow(owner)), owner_(owner) {
  formConfig_.TransparentColorValue = QApplication::palette().color(QPalette::Button);
  // A window with no owner has no parent to delete it, so it is deleted when the application
  // quits.
  if (!owner) connect(qApp, &QCoreApplication::aboutToQuit, window_, &QObject::deleteLater);
  // Keeps the panel's name in step with the form's name.
  connect(this, &QObject::objectNameChanged, this, [this] {
    if (panel_) panel_->setObjectName(PanelName());
  });
}

TVTPanelForm::~TVTPanelForm() {
  destroying_ = true;
  disconnect(panelGone_);
}

void TVTPanelForm::SetPanel(TVTDesignPanel* panel) {
  disconnect(panelGone_);
  panel_ = panel;
  if (!panel) return;
  panel->SetPanelForm(this);
  panel->setObjectName(PanelName());
  // A panel narrower than 1 pixel has not been laid out yet, so formWidth_ and formHeight_ give
  // the client size instead.
  const QSize client = panel->width() >= 1 ? panel->size() : QSize(formWidth_, formHeight_);
  panel->setParent(window_);
  window_->layout()->addWidget(panel);
  panel->setVisible(true);
  window_->resize(client);
  // If the form's own destructor is already running, destroying_ skips the delete.
  panelGone_ = connect(panel, &QObject::destroyed, this, [this] {
    if (destroying_) return;
    destroying_ = true;
    delete this;
  });
}

void TVTPanelForm::ApplySettings() {
  TVTPanelWindow& w = *window_;
  const TFormConfig& c = formConfig_;
  w.setWindowTitle(c.Caption);
  // The value is clamped to 0..255; for example, 128 gives an opacity of about 0.5.
  w.setWindowOpacity(c.AlphaBlend ? std::clamp(c.AlphaBlendValue, 0, 255) / 255.0 : 1.0);

  Qt::WindowFlags flags = Qt::Dialog;
  const bool tool =
      c.BorderStyle == TFormBorderStyle::bsToolWindow || c.BorderStyle == TFormBorderStyle::bsSizeToolWin;
  // Tool window styles replace the Dialog type instead of adding to it.
  if (tool) flags = Qt::Tool;
  if (c.BorderStyle == TFormBorderStyle::bsNone) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (c.BorderIcons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Only single and sizeable frames carry the minimise and maximise
    // buttons.
    const bool framed =
        c.BorderStyle == TFormBorderStyle::bsSingle || c.BorderStyle == TFormBorderStyle::bsSizeable;
    if (framed && (c.BorderIcons & biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
    if (framed && (c.BorderIcons & biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
    if (c.BorderIcons & biHelp) flags |= Qt::WindowContextHelpButtonHint;
  }
  if (c.FormStyle == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Changing the flags of a visible window hides it: only when they differ.
  if (w.windowFlags() != flags) w.setWindowFlags(flags);

  const bool sizeable =
      c.BorderStyle == TFormBorderStyle::bsSizeable || c.BorderStyle == TFormBorderStyle::bsSizeToolWin;
  if (sizeable) {
    w.setMinimumSize(0, 0);
    w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // A fixed frame locks the window at its current size, which SetPanel set from the panel.
    w.setFixedSize(w.size());
  }
  // Runs after the flags and size are set, so the frame size used for centring matches them.
  PlaceWindow();

  // The handlers are copied at every show, so a handler changed later takes effect only at the
  // next Show or ShowModal.
  w.OnActivate = OnActivate;
  w.OnClose = OnClose;
  w.OnCloseQuery = OnCloseQuery;
  w.OnCreate = OnCreate;
  w.OnDestroy = OnDestroy;
  w.OnDeactivate = OnDeactivate;
  w.OnHide = OnHide;
  w.OnShow = OnShow;
  w.OnResize = OnResize;
}

void TVTPanelForm::PlaceWindow() {
  TVTPanelWindow& w = *window_;
  QRect area;
  switch (formConfig_.Position) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter: {
      const QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
      if (screen) area = screen->availableGeometry();
      break;
    }
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter:
      // Centres on the owner's top-level window when it is visible, and otherwise on the primary
      // screen.
      if (owner_ && owner_->window()->isVisible())
        area = owner_->window()->frameGeometry();
      else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
      break;
    default:
      return;  // the window manager places it, or it stays where it was
  }
  // With no screen the area is empty and the window is not moved.
  if (area.isEmpty()) return;
  // For a 1920x1040 area at the origin and a 400x300 frame, the top-left comes to about (760,
  // 370).
  QRect frame(QPoint(0, 0), w.frameGeometry().size());
  frame.moveCenter(area.center());
  w.move(frame.topLeft());
}

void TVTPanelForm::Show() {
  ApplySettings();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

int TVTPanelForm::ShowModal() {
  ApplySettings();
  // exec blocks until the window closes and returns the dialog's result code.
  return window_->exec();
}

// --- TVTDesignPanel ---

TVTDesignPanel::TVTDesignPanel(QWidget* parent)
    : QFrame(parent), number_(static_cast<int>(QRandomGenerator::global()->bounded(100000, 1000000))) {
  setFrameShape(QFrame::NoFrame);
  // A rename made elsewhere is reverted by InsistOnName.
  connect(this, &QObject::objectNameChanged, this, &TVTDesignPanel::InsistOnName);
}

TVTDesignPanel::~TVTDesignPanel() {
  destroying_ = true;
  disconnect(panelFormGone_);
}

void TVTDesignPanel::SetPanelForm(TVTDesignPanelForm* panelForm) {
  disconnect(panelFormGone_);
  panelForm_ = panelForm;
  if (!panelForm) return;
  // For example, a form named "frmX" gives "frmX_Panel".
  setObjectName(panelForm->objectName() + QStringLiteral("_Panel"));
  panelFormGone_ = connect(panelForm, &QObject::destroyed, this, [this] {
    if (destroying_) return;
    destroying_ = true;
    delete this;
  });
}

void TVTDesignPanel::InsistOnName() {
  if (!parentWidget() || !panelForm_) return;
  const QString name = panelForm_->objectName() + QStringLiteral("_Panel");
  // The setObjectName call fires objectNameChanged again, but the names then match, so it does not
  // loop.
  if (objectName() != name) setObjectName(name);
}
