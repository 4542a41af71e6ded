#pragma once
// The design window: the template's text beside a live preview. The text is
// parsed and laid out a moment after each change; an error shows under the
// text and leaves the last good preview. Saving is the owner's business: the
// window calls the save handler with the text and whether "save as" was
// chosen, and keeps the text marked modified until the handler says saved.
#include <QDialog>
#include <functional>

#include "report/ReportEngine.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace report {

class TReportPreview;

class TReportEditor : public QDialog {
  Q_OBJECT

 public:
  // Builds the preview of a template text; throws TReportError when it cannot.
  using TPreviewBuilder = std::function<TPreparedReport(const QByteArray& text)>;
  // Saves the text; returns true when it was saved.
  using TSaveHandler = std::function<bool(bool saveAs, const QByteArray& text)>;

  TReportEditor(TPreviewBuilder builder, TSaveHandler saver, QWidget* parent = nullptr);

  // The field-order step ("Ordenação"): the button shows once a handler is
  // set. The handler asks the user and answers true when the order changed;
  // the preview is then laid out again and the design counts as modified, so
  // that saving writes the new order.
  using TOrderHandler = std::function<bool()>;
  void SetOrderHandler(TOrderHandler handler);
  QPushButton* OrderButton() const { return order_; }

  void SetText(const QByteArray& text);
  QByteArray Text() const;
  bool IsModified() const { return modified_; }
  // The message under the text: empty when the template lays out.
  QString ErrorText() const;
  TReportPreview* Preview() const { return preview_; }

 public slots:
  // Parses and lays out now (the timer does the same after edits).
  void RefreshPreview();
  bool Save() { return DoSave(false); }
  bool SaveAs() { return DoSave(true); }
  // Runs the order handler (nothing without one).
  void ChooseOrder();

 private:
  bool DoSave(bool saveAs);

  TPreviewBuilder builder_;
  TSaveHandler saver_;
  TOrderHandler orderHandler_;
  QPushButton* order_;
  QPlainTextEdit* editor_;
  QLabel* error_;
  TReportPreview* preview_;
  QTimer* timer_;
  bool modified_ = false;
};

}  // namespace report
