#pragma once
// The preview: one page at a time, drawn at the zoom's resolution, with page
// navigation, zoom, print and PDF export. Also a dialog around it.
#include <QDialog>
#include <QWidget>

#include "report/ReportEngine.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class TReportPreview : public QWidget {
  Q_OBJECT

 public:
  explicit TReportPreview(QWidget* parent = nullptr);

  void SetReport(TPreparedReport report);
  const TPreparedReport& Report() const { return report_; }
  int PageCount() const { return report_.PageCount(); }
  int CurrentPage() const { return page_; }
  double Zoom() const { return zoom_; }
  // The picture shown now (for tests).
  QImage PageImage() const { return image_; }
  // Text of the page indicator, as "Página 1 de 3".
  QString PageText() const;

 public slots:
  void SetPage(int index);
  void NextPage() { SetPage(page_ + 1); }
  void PreviousPage() { SetPage(page_ - 1); }
  void SetZoom(double zoom);
  // The folder "Exportar PDF" opens in; empty: the user's documents.
  void SetExportFolder(const QString& pasta) { exportFolder_ = pasta; }
  // The file name "Exportar PDF" proposes (no folder, no extension); empty:
  // the report's name.
  void SetExportName(const QString& nome) { exportName_ = nome; }
  // Asks for a file name (the report's name in the export folder), writes
  // the PDF and says where it is, or why it was not written. The printing
  // asks for a printer.
  void ExportPdfInteractive();
  void PrintInteractive();

 signals:
  void PageChanged(int index);
  // A PDF was written by "Exportar PDF" to `path`.
  void PdfExported(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Redraw();

  TPreparedReport report_;
  QString exportFolder_;
  QString exportName_;
  bool ajustado_ = false;  // the zoom was fitted to the room of the first showing
  int page_ = 0;
  double zoom_ = 1.0;
  QImage image_;
  QScrollArea* scroll_;
  QLabel* picture_;
  QLabel* indicator_;
};

class TReportPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  TReportPreviewDialog(TPreparedReport report, const QString& title, QWidget* parent = nullptr);
  TReportPreview* Preview() const { return preview_; }

 private:
  TReportPreview* preview_;
};

}  // namespace report
