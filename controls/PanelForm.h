#pragma once
// The popup panel form: a screen designs a small dialog as a
// panel (TVTDesignPanel) on its own form and shows it at run time as a
// separate window, without a form class of its own. The panel's controls stay
// members of the owning form, so its handlers work on them directly.
//
//   auto* popup = new TVTPanelForm(this);          // component of the owning form
//   popup->setObjectName("pfEmail");
//   popup->FormConfig().Caption = "Enviar Email";
//   popup->FormConfig().Position = TPosition::poScreenCenter;
//   popup->SetPanel(panelEmail);                   // the panel moves into the window
//   popup->Show();  /  int result = popup->ShowModal();
//   popup->Form()->close();                        // how handlers end the popup
//
// Ownership: the window is created with the component and lives as long as
// the owning form: freeing the component does not free the window. Freeing the panel frees the component;
// freeing the component frees its panel. The window is reused for every show
// and hidden between shows.
//
// Window settings (TFormConfig) and the nine window events are copied onto
// the window before every show, in a fixed order. There is no form
// designer, so no design-time painting or clipboard support. UI thread only.
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <functional>

class TVTDesignPanel;
class TVTPanelForm;

enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = int;
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TPosition {
  poDesigned,         // where the window last was
  poDefault,          // the system places and sizes it
  poDefaultPosOnly,   // the system places it, the size stays
  poDefaultSizeOnly,  // as poDesigned here (the size always stays)
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,   // centred on the owning form's window
  poOwnerFormCenter,  // centred on the owning form's window
};
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The window settings copied onto the popup window before each show.
struct TFormConfig {
  QString Caption = QStringLiteral("VTPanelForm");
  bool AlphaBlend = false;
  int AlphaBlendValue = 0;  // 0..255, used when AlphaBlend
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  // Colour keying has no counterpart on the X11/Wayland window managers we
  // serve; the two settings are kept for the forms that store them.
  bool TransparentColor = false;
  QColor TransparentColorValue;  // the system button-face colour at creation
  bool Ctl3D = true;             // no effect: every control is 3D here
  TFormStyle FormStyle = TFormStyle::fsNormal;
  TPosition Position = TPosition::poDefaultPosOnly;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
};

using TNotifyEvent = std::function<void(QWidget* sender)>;
using TCloseEvent = std::function<void(QWidget* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(QWidget* sender, bool& canClose)>;
// A handler that sets `key` to 0 (or `ch` to a null character) consumes it.
using TKeyEvent = std::function<void(QWidget* sender, int& key, Qt::KeyboardModifiers shift)>;
using TKeyPressEvent = std::function<void(QWidget* sender, QChar& ch)>;

// The run-time window of a TVTPanelForm: a plain dialog window with the
// events of a form.
class TVTPanelWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TVTPanelWindow(QWidget* owner);
  ~TVTPanelWindow() override;

  TNotifyEvent OnActivate, OnCreate, OnDestroy, OnDeactivate, OnHide, OnShow, OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // The window sees keys before the focused control.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs the key handlers; true when they consumed the key.
  bool HandleKey(QKeyEvent* event);

  bool keyPreview_ = false;
};

// A component with no members of its own; the base of TVTPanelForm.
class TVTDesignPanelForm : public QObject {
  Q_OBJECT

 public:
  explicit TVTDesignPanelForm(QObject* owner = nullptr) : QObject(owner) {}
};

class TVTPanelForm : public TVTDesignPanelForm {
  Q_OBJECT

 public:
  // `owner` is the owning form; the window is created at once.
  explicit TVTPanelForm(QWidget* owner);
  ~TVTPanelForm() override;

  TVTDesignPanel* Panel() const { return panel_; }
  // Names the panel after the component, sizes the window's client area to
  // the panel (or to FormWidth by FormHeight when the panel's width is below
  // 1), and moves the panel into the window, filling it.
  void SetPanel(TVTDesignPanel* panel);

  int FormWidth() const { return formWidth_; }
  void SetFormWidth(int width) { formWidth_ = width; }
  int FormHeight() const { return formHeight_; }
  void SetFormHeight(int height) { formHeight_ = height; }

  TFormConfig& FormConfig() { return formConfig_; }

  // Stored here and handed to the window at each show.
  TNotifyEvent OnActivate, OnCreate, OnDestroy, OnDeactivate, OnHide, OnShow, OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // Read and written straight on the window.
  void SetOnKeyDown(TKeyEvent handler) { window_->OnKeyDown = std::move(handler); }
  void SetOnKeyUp(TKeyEvent handler) { window_->OnKeyUp = std::move(handler); }
  void SetOnKeyPress(TKeyPressEvent handler) { window_->OnKeyPress = std::move(handler); }
  bool KeyPreview() const { return window_->KeyPreview(); }
  void SetKeyPreview(bool on) { window_->SetKeyPreview(on); }

  // The run-time window; callers close the popup through it.
  TVTPanelWindow* Form() const { return window_; }

  // Applies the settings, then shows the window without waiting.
  void Show();
  // Applies the settings, then shows the window modally; returns its result
  // (QDialog::Rejected when it is closed, what done() was given otherwise).
  int ShowModal();

 private:
  void ApplySettings();
  void PlaceWindow();
  QString PanelName() const { return objectName() + QStringLiteral("_Panel"); }

  QPointer<TVTPanelWindow> window_;
  QPointer<TVTDesignPanel> panel_;
  QMetaObject::Connection panelGone_;
  QPointer<QWidget> owner_;
  int formWidth_ = 0;
  int formHeight_ = 0;
  TFormConfig formConfig_;
  bool destroying_ = false;
};

// The panel on which the popup's controls are designed: a borderless panel.
class TVTDesignPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TVTDesignPanel(QWidget* parent = nullptr);
  ~TVTDesignPanel() override;

  // Paint a hatched background in a form designer (none here).
  bool DestacarFundo() const { return destacarFundo_; }
  void SetDestacarFundo(bool on) { destacarFundo_ = on; }

  // The panel form it belongs to; setting it names the panel after it.
  TVTDesignPanelForm* PanelForm() const { return panelForm_; }
  void SetPanelForm(TVTDesignPanelForm* panelForm);

  // A random number from 100000 to 999999 drawn at creation.
  int Number() const { return number_; }

 private:
  friend class TVTPanelForm;
  void InsistOnName();

  QPointer<TVTDesignPanelForm> panelForm_;
  QMetaObject::Connection panelFormGone_;
  bool destacarFundo_ = false;
  int number_;
  bool destroying_ = false;
};
