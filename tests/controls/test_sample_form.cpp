// A sample form with the HTML editor frame, the image buttons and the lookup
// edit, data grid and tab painter,
// rendered offscreen to controls-sample.png (and the popup to
// controls-sample-popup.png) in the build folder, to be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "WidgetTestSupport.h"
#include "controls/HTMLEditorForm.h"
#include "controls/PanelForm.h"
#include "controls/VTButton.h"
#include "controls/VTButtonEdit.h"
#include "controls/VTDBGrid.h"
#include "controls/VTImageList.h"
#include "controls/VTTabPainter.h"

namespace {

// The test's only assertions are that the window becomes exposed and that both grabs save; whether
// the form looks right is left to a person opening the two PNG files it writes.
TEST(SampleForm, RendersToAPngInTheBuildFolder) {
  ctltest::EnsureApp();
  // The buttons, the tab and the popup keep a pointer to this stack list through SetImageList. The
  // list is declared before form, so form and all its children are destroyed first and never point
  // to a list that is gone.
  TVTImageList imPadrao;
  FillStandardImages(imPadrao);
  // The dataset is declared before form, so it outlives the grid that shows it.
  auto ds = ctltest::Receivables(40);

  QWidget form;
  form.setWindowTitle("Controles");
  auto* root = new QVBoxLayout(&form);

  auto* tabs = new TVTTabBar(&form);
  tabs->addTab("Principal");
  // The tab's icon is the list picture found by its key, converted from QImage to a QIcon.
  tabs->addTab(QIcon(QPixmap::fromImage(imPadrao.Images().Items(imPadrao.IndexOfAction("EMAIL")).Image())),
               "Envio de boletos");
  tabs->addTab("Retorno");
  // Index 1 is the tab with the icon, so the shot shows that tab in its selected state.
  tabs->setCurrentIndex(1);
  root->addWidget(tabs);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Cliente:", &form));
  auto* cliente = new TVTButtonEdit(&form);
  // The key is set first and the description second. While the edit has no focus it shows the
  // description, so the shot reads the company text rather than 123.
  cliente->SetKeyValue("123");
  cliente->SetDisplayValue("CLIENTE EXEMPLO LTDA");
  cliente->setMinimumWidth(260);
  top->addWidget(cliente);
  auto* speed = new TVTSpeedButton(&form);
  speed->SetIcon(imPadrao.Images().Items(imPadrao.IndexOfAction("FILTRO")).Image());
  speed->SetCaption("Filtrar");
  top->addWidget(speed);
  top->addStretch();
  auto* sair = new TVTImageButton(&form);
  sair->SetImageList(&imPadrao);
  // The over picture appears only while the mouse is over the button. The shot is taken without
  // the mouse, so it shows the normal picture.
  sair->SetImageNormal(imPadrao.IndexOfAction("FECHAR2"));
  sair->SetImageOver(imPadrao.IndexOfAction("OK2"));
  sair->SetCaption("Sair");
  sair->setFixedSize(56, 44);
  top->addWidget(sair);
  root->addLayout(top);

  auto* grid = new TVTDBGrid(&form);
  // Each pair gives a field name and the title of its column; only these five fields become
  // columns.
  grid->SetDataSet(ds.get(), {{"SELECIONADO", "Sel."},
                              {"NUMERO", "Número"},
                              {"VALOR", "Valor"},
                              {"VENCTO", "Vencimento"},
                              {"PAGO", "Pago"}});
  // Editing mode is what lets a click on the check-box column toggle the value.
  grid->SetEditing(true);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->setMinimumHeight(200);
  root->addWidget(grid);

  auto* html = new THTMLEditor(&form);
  html->CarregarHtml(
      "<p>Prezado cliente, segue o <b>boleto de março</b>:</p><ul><li>Nota fiscal 1234</li>"
      "<li>Vencimento em 10/04/2024</li></ul><p>Consulte em <a href=\"https://exemplo.com.br\">nosso site</a>.</p>");
  html->setMinimumHeight(200);
  root->addWidget(html);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // actions and captions are parallel arrays of eight entries, and the loop bound of 8 must match
  // both.
  const char* actions[] = {"NOVO", "ALTERAR", "EXCLUIR", "GRAVAR", "DESISTIR", "PESQUISAR", "IMPRIMIR", "FECHAR"};
  const char* captions[] = {"Novo", "Alterar", "Excluir", "Gravar", "Desistir", "Pesquisar", "Imprimir", "Fechar"};
  for (int i = 0; i < 8; ++i) {
    auto* b = new TVTButton(captions[i], &form);
    b->SetImageList(&imPadrao);
    b->SetAction(actions[i]);
    // Excluir and Desistir are disabled, so the row shows the greyed list pictures beside the
    // normal ones.
    if (i == 2 || i == 4) b->setEnabled(false);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);

  // Every picture of the shared list, with its key.
  auto* gallery = new QGroupBox("imPadrao", &form);
  auto* galleryLayout = new QGridLayout(gallery);
  galleryLayout->setSpacing(2);
  // Every list entry gets a cell, 15 to a row: item 20 goes to row 20/15 = 1, column 20%15 = 5.
  for (int i = 0; i < imPadrao.Images().Count(); ++i) {
    const TVTImageItem& item = imPadrao.Images().Items(i);
    auto* cell = new QLabel(gallery);
    // The 16x16 pictures are doubled to 32x32 so the gallery can be inspected by eye.
    QImage big = item.Image().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cell->setPixmap(QPixmap::fromImage(big));
    cell->setToolTip(item.Action());
    auto* caption = new QLabel(item.Action(), gallery);
    QFont small = caption->font();
    // The key text is shrunk to 70% of the label font so the captions stay near the width of the
    // pictures.
    small.setPointSizeF(small.pointSizeF() * 0.7);
    caption->setFont(small);
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    box->addWidget(cell, 0, Qt::AlignHCenter);
    box->addWidget(caption, 0, Qt::AlignHCenter);
    galleryLayout->addLayout(box, i / 15, i % 15);
  }
  root->addWidget(gallery);

  // The size is set before show so the first exposed frame already has the final layout.
  form.resize(1100, 1000);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Record 3 becomes current once the window is exposed; the grid follows the record, so its row 2
  // is the highlighted one.
  ds->SetRecNo(3);
  // Processing the pending events lets the grid repaint its new current row before the grab.
  QCoreApplication::processEvents();

  const QImage shot = form.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString path = QDir(ctltest::BuildDir()).filePath("controls-sample.png");
  ASSERT_TRUE(shot.save(path)) << path.toStdString();
  std::printf("sample form: %s\n", qPrintable(path));

  // The popup panel, as the boleto screen's "Enviar Email".
  auto* panel = new TVTDesignPanel(&form);
  // The panel gets its size before it is handed to the popup.
  panel->setGeometry(0, 0, 420, 120);
  auto* panelLayout = new QGridLayout(panel);
  panelLayout->addWidget(new QLabel("Para:", panel), 0, 0);
  panelLayout->addWidget(new QLineEdit("financeiro@cliente.com.br", panel), 0, 1);
  panelLayout->addWidget(new QLabel("Assunto:", panel), 1, 0);
  panelLayout->addWidget(new QLineEdit("Boleto de março", panel), 1, 1);
  auto* enviar = new TVTButton("Enviar", panel);
  enviar->SetImageList(&imPadrao);
  enviar->SetAction("EMAIL");
  auto* fechar = new TVTButton("Fechar", panel);
  fechar->SetImageList(&imPadrao);
  fechar->SetAction("FECHAR");
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(enviar);
  row->addWidget(fechar);
  panelLayout->addLayout(row, 2, 0, 1, 2);
  // The popup is built only after the main shot is saved, so it does not appear in
  // controls-sample.png.
  auto* popup = new TVTPanelForm(&form);
  popup->setObjectName("pfEmail");
  popup->FormConfig().Caption = "Enviar Email";
  popup->SetPanel(panel);
  popup->Show();
  // Form() is a separate top-level window, so it must be exposed on its own before it can be
  // grabbed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->Form()));
  const QString popupPath = QDir(ctltest::BuildDir()).filePath("controls-sample-popup.png");
  ASSERT_TRUE(popup->Form()->grab().save(popupPath));
  // The popup window is closed by hand because it is not part of the form that the test grabbed.
  popup->Form()->close();
}

}  // namespace
