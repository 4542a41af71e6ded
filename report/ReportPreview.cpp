#include "report/ReportPreview.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Mensagens.h"
#include "report/FileDialogs.h"
#include "report/ReportOutput.h"

namespace report {
namespace {

constexpr double kScreenDpi = 96.0;
// Room for the window manager's frame and title bar around the dialog.
constexpr int kMolduraJanela = 16;
constexpr int kBarraTitulo = 32;
// Room around a page inside the dialog: margins, frames and the scroll bar.
constexpr int kFolgaPagina = 64;

QToolButton* Button(const QString& text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  return b;
}

}  // namespace

TReportPreview::TReportPreview(QWidget* parent) : QWidget(parent) {
  auto* bar = new QHBoxLayout;
  auto* first = Button(QStringLiteral("|<"), this);
  auto* prev = Button(QStringLiteral("<"), this);
  indicator_ = new QLabel(this);
  auto* next = Button(QStringLiteral(">"), this);
  auto* last = Button(QStringLiteral(">|"), this);
  auto* zoomOut = Button(QStringLiteral("-"), this);
  auto* zoomIn = Button(QStringLiteral("+"), this);
  auto* print = Button(QStringLiteral("Imprimir"), this);
  auto* pdf = Button(QStringLiteral("Exportar PDF"), this);
  for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(prev), static_cast<QWidget*>(indicator_),
                     static_cast<QWidget*>(next), static_cast<QWidget*>(last), static_cast<QWidget*>(zoomOut),
                     static_cast<QWidget*>(zoomIn), static_cast<QWidget*>(print), static_cast<QWidget*>(pdf)}) {
    bar->addWidget(w);
  }
  bar->addStretch();
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(picture_);
  scroll_->setWidgetResizable(true);
  scroll_->setBackgroundRole(QPalette::Dark);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_);
  connect(first, &QToolButton::clicked, this, [this] { SetPage(0); });
  connect(prev, &QToolButton::clicked, this, &TReportPreview::PreviousPage);
  connect(next, &QToolButton::clicked, this, &TReportPreview::NextPage);
  connect(last, &QToolButton::clicked, this, [this] { SetPage(PageCount() - 1); });
  connect(zoomOut, &QToolButton::clicked, this, [this] { SetZoom(zoom_ / 1.25); });
  connect(zoomIn, &QToolButton::clicked, this, [this] { SetZoom(zoom_ * 1.25); });
  connect(print, &QToolButton::clicked, this, &TReportPreview::PrintInteractive);
  connect(pdf, &QToolButton::clicked, this, &TReportPreview::ExportPdfInteractive);
  Redraw();
}

void TReportPreview::SetReport(TPreparedReport report) {
  report_ = std::move(report);
  page_ = 0;
  Redraw();
  emit PageChanged(page_);
}

QString TReportPreview::PageText() const {
  return QStringLiteral("Página %1 de %2").arg(PageCount() == 0 ? 0 : page_ + 1).arg(PageCount());
}

void TReportPreview::SetPage(int index) {
  const int clamped = std::clamp(index, 0, std::max(0, PageCount() - 1));
  if (clamped == page_) return;
  page_ = clamped;
  Redraw();
  emit PageChanged(page_);
}

void TReportPreview::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  Redraw();
}

void TReportPreview::Redraw() {
  indicator_->setText(PageText());
  image_ = PageCount() > 0 ? report_.RenderPage(page_, kScreenDpi * zoom_) : QImage();
  picture_->setPixmap(image_.isNull() ? QPixmap() : QPixmap::fromImage(image_));
}

void TReportPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first time it shows, a page wider than the room it has (a landscape
  // report, a small screen) is made smaller until its whole width fits: the
  // page then scrolls up and down only, and nothing is cut at the right.
  if (!ajustado_ && PageCount() > 0) {
    ajustado_ = true;
    // The page as drawn now, at the present zoom.
    const int largura = image_.width();
    const int espaco = scroll_->width() - 2 * scroll_->frameWidth() -
                       scroll_->verticalScrollBar()->sizeHint().width();
    if (largura > espaco && espaco > 0) SetZoom(zoom_ * espaco / largura);
  }
  // A page is read from its top left corner, whatever the layout of the
  // window scrolled to while it was being shown.
  scroll_->horizontalScrollBar()->setValue(0);
  scroll_->verticalScrollBar()->setValue(0);
}

void TReportPreview::ExportPdfInteractive() {
  const QString titulo = QStringLiteral("Exportar PDF");
  // The report's name suggests the file's; a separator in it would name
  // another folder.
  QString nome = !exportName_.isEmpty() ? exportName_
                 : report_.name.isEmpty() ? QStringLiteral("Relatorio")
                                          : report_.name;
  nome.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
  const QString sugestao =
      exportFolder_.isEmpty() ? nome + QStringLiteral(".pdf")
                              : QDir(exportFolder_).filePath(nome + QStringLiteral(".pdf"));
  QString path = EscolherArquivoSalvar(this, titulo, sugestao, QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  try {
    ExportPdf(report_, path);
  } catch (const TReportError& e) {
    Mensagens().Mostrar(TTipoMensagem::Erro, titulo, QStringLiteral("O PDF não foi salvo: %1").arg(e.Message()));
    return;
  }
  emit PdfExported(path);
  Mensagens().Mostrar(TTipoMensagem::Informacao, titulo, QStringLiteral("PDF salvo em \"%1\".").arg(path));
}

void TReportPreview::PrintInteractive() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    PrintReport(report_, printer);
  } catch (const TReportError& e) {
    Mensagens().Mostrar(TTipoMensagem::Erro, QStringLiteral("Imprimir"), e.Message());
  }
}

TReportPreviewDialog::TReportPreviewDialog(TPreparedReport report, const QString& title, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("Visualização") : title);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  preview_ = new TReportPreview(this);
  preview_->SetReport(std::move(report));
  auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
  fechar->setObjectName(QStringLiteral("btFechar"));
  connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  rodape->addWidget(fechar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(preview_, 1);
  layout->addLayout(rodape);
  // A page is taller than most screens: the dialog takes what the screen
  // offers (less its frame) and the page scrolls inside it.
  // As wide as the first page at full size, when the screen has the room.
  const int larguraPagina = preview_->PageImage().width();
  QSize tamanho(std::max(900, larguraPagina + kFolgaPagina), 1000);
  const QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (tela) {
    const QRect area = tela->availableGeometry();
    tamanho = tamanho.boundedTo(area.size() - QSize(kMolduraJanela, kMolduraJanela + kBarraTitulo));
    resize(tamanho);
    move(area.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2 + kBarraTitulo / 2));
  } else {
    resize(tamanho);
  }
}

}  // namespace report
