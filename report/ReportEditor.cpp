/*
 * Holds a template's text in a plain-text editor beside a live preview and a row of buttons. Each
 * edit marks the text modified and restarts a single-shot 400 ms timer, so the layout runs once
 * typing pauses. RefreshPreview passes the text to the builder and shows either the new preview or
 * the TReportError message, keeping the last good preview. Saving and field ordering go through
 * handlers that the owner supplies.
 */
#include "report/ReportEditor.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "report/ReportPreview.h"

namespace report {

TReportEditor::TReportEditor(TPreviewBuilder builder, TSaveHandler saver, QWidget* parent)
    : QDialog(parent), builder_(std::move(builder)), saver_(std::move(saver)) {
  setWindowTitle(QStringLiteral("Desenho do relatório"));
  editor_ = new QPlainTextEdit;
  editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  error_ = new QLabel;
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #b00000"));
  preview_ = new TReportPreview;
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(editor_);
  leftLayout->addWidget(error_);
  auto* splitter = new QSplitter;
  splitter->addWidget(left);
  splitter->addWidget(preview_);
  auto* save = new QPushButton(QStringLiteral("Salvar"));
  auto* saveAs = new QPushButton(QStringLiteral("Salvar Como"));
  auto* close = new QPushButton(QStringLiteral("Fechar"));
  order_ = new QPushButton(QStringLiteral("Ordenação"));
  // Stays hidden until SetOrderHandler gives it a handler.
  order_->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(order_);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(saveAs);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  layout->addLayout(buttons);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(400);
  connect(timer_, &QTimer::timeout, this, &TReportEditor::RefreshPreview);
  // Restarting the timer on every keystroke means a burst of typing triggers one layout, 400 ms
  // after the last change.
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    modified_ = true;
    timer_->start();
  });
  connect(save, &QPushButton::clicked, this, &TReportEditor::Save);
  connect(saveAs, &QPushButton::clicked, this, &TReportEditor::SaveAs);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(order_, &QPushButton::clicked, this, &TReportEditor::ChooseOrder);
  resize(1400, 900);
}

void TReportEditor::SetOrderHandler(TOrderHandler handler) {
  orderHandler_ = std::move(handler);
  order_->setVisible(static_cast<bool>(orderHandler_));
}

void TReportEditor::ChooseOrder() {
  // Without a handler, or when the handler reports the order unchanged, nothing is marked modified
  // or laid out again.
  if (!orderHandler_ || !orderHandler_()) return;
  modified_ = true;
  RefreshPreview();
}

void TReportEditor::SetText(const QByteArray& text) {
  editor_->setPlainText(QString::fromUtf8(text));
  // setPlainText fires textChanged, which sets modified_ and starts the timer. Clearing the flag
  // afterwards makes freshly loaded text count as unmodified.
  modified_ = false;
  RefreshPreview();
}

QByteArray TReportEditor::Text() const { return editor_->toPlainText().toUtf8(); }

QString TReportEditor::ErrorText() const { return error_->text(); }

void TReportEditor::RefreshPreview() {
  // Stopping the timer keeps a pending timeout from laying out the same text a second time.
  timer_->stop();
  try {
    // The preview is replaced only if the builder returns; if it throws, the error label is set
    // and the previous preview stays.
    preview_->SetReport(builder_(Text()));
    error_->clear();
  } catch (const TReportError& e) {
    error_->setText(e.Message());
  }
}

bool TReportEditor::DoSave(bool saveAs) {
  // The flag is cleared only when the handler reports success; with no handler, Save returns
  // false.
  if (!saver_ || !saver_(saveAs, Text())) return false;
  modified_ = false;
  return true;
}

}  // namespace report
