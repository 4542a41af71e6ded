/*
 * Edits one billing account's boleto settings (logo file, print layout, left and top margins,
 * preview flag) held in a row of a client dataset. SetLayoutsBoleto fills the layout list and must
 * run before SetcdsContaCobranca, which selects the stored layout among those items and copies the
 * row's fields into the edits. Atualizar writes the edits back into the row, posts it, applies it
 * to the database and then refreshes the data module's accounts. A stale row is reloaded into the
 * dialog, and any other failure cancels the row's changes; both rethrow.
 */
#include "issuing/uBoletoConfiguracoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/RegrasContaCobranca.h"
#include "data/DPrinc.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "report/FileDialogs.h"

namespace {

// A margin edit: its number, 0 when empty; shown empty for 0.
int Margem(const QLineEdit* edit) {
  // QString::toInt gives 0 for an empty or partial text such as "-", so such an edit reads as 0.
  return edit->text().trimmed().toInt();
}
void MostrarMargem(QLineEdit* edit, int valor) {
  edit->setText(valor == 0 ? QString() : QString::number(valor));
}
// Null for 0 and below: the component's own default margin.
QVariant MargemGravada(int valor) {
  // Negative margins are stored as null too: -5 is saved as null, not -5.
  return valor > 0 ? QVariant(valor) : QVariant();
}

QLineEdit* EditMargem(QWidget* pai) {
  auto* edit = new QLineEdit(pai);
  // The validator accepts negatives, but MargemGravada saves them as null.
  edit->setValidator(new QIntValidator(-9999, 9999, edit));
  edit->setMaximumWidth(80);
  return edit;
}

}  // namespace

TfrmConfiguracoesBoleto::TfrmConfiguracoesBoleto(TdmPrinc& dm, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      edtLogotipo_(new QLineEdit(this)),
      cbxLayout_(new QComboBox(this)),
      edtMargemEsquerda_(EditMargem(this)),
      edtMargemSuperior_(EditMargem(this)),
      chkPreview_(new QCheckBox(QStringLiteral("Exibir pre visualização antes de imprimir"), this)),
      btOK_(new QPushButton(QStringLiteral("&OK"), this)),
      btFechar_(new QPushButton(QStringLiteral("&Fechar"), this)) {
  setWindowTitle(QStringLiteral("Configurações dos boletos"));
  setModal(true);
  cbxLayout_->setEditable(false);

  auto* escolher = new QToolButton(this);
  escolher->setText(QStringLiteral("..."));
  connect(escolher, &QToolButton::clicked, this, &TfrmConfiguracoesBoleto::EscolherLogotipo);
  auto* linhaLogo = new QHBoxLayout;
  linhaLogo->addWidget(edtLogotipo_);
  linhaLogo->addWidget(escolher);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Logotipo:"), linhaLogo);
  form->addRow(QStringLiteral("Layout:"), cbxLayout_);

  auto* margens = new QGroupBox(QStringLiteral("Margens"), this);
  auto* formMargens = new QFormLayout(margens);
  formMargens->addRow(QStringLiteral(" Esquerda:"), edtMargemEsquerda_);
  formMargens->addRow(QStringLiteral("Superior:"), edtMargemSuperior_);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK_);
  botoes->addWidget(btFechar_);
  btOK_->setDefault(true);
  connect(btOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btFechar_, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(margens);
  layout->addWidget(chkPreview_);
  layout->addLayout(botoes);
}

void TfrmConfiguracoesBoleto::SetLayoutsBoleto(const QStringList& layouts) {
  cbxLayout_->clear();
  // Shown by its name on screen; what is stored is the layout's own name.
  for (const QString& l : layouts) {
    const QString guardado = TirarAcentos(l);
    const QString nome = NomeLayoutImpressao(l);
    // The item's data is always the accent-free name; its text is NomeLayoutImpressao's name, or
    // that accent-free form when NomeLayoutImpressao returns the name unchanged.
    cbxLayout_->addItem(nome == l ? guardado : nome, guardado);
  }
  // Nothing is selected until SetcdsContaCobranca finds the stored layout; with none selected,
  // Atualizar writes an empty LAYOUT_IMPRESSAO.
  cbxLayout_->setCurrentIndex(-1);
}

void TfrmConfiguracoesBoleto::SetcdsContaCobranca(TVTClientDataSet* cds) {
  cds_ = cds;
  edtLogotipo_->setText(cds->FieldByName(QStringLiteral("LOGOTIPO")).AsString());
  const TField& layout = cds->FieldByName(QStringLiteral("LAYOUT_IMPRESSAO"));
  // A stored layout missing from the list gives index -1: no selection.
  if (!layout.IsNull()) cbxLayout_->setCurrentIndex(cbxLayout_->findData(TirarAcentos(layout.AsString())));
  const TField& esquerda = cds->FieldByName(QStringLiteral("MARGEM_ESQUERDA"));
  const TField& superior = cds->FieldByName(QStringLiteral("MARGEM_SUPERIOR"));
  MostrarMargem(edtMargemEsquerda_, esquerda.IsNull() ? 0 : esquerda.AsInteger());
  MostrarMargem(edtMargemSuperior_, superior.IsNull() ? 0 : superior.AsInteger());
  // Only "S", ignoring surrounding spaces, checks the box.
  chkPreview_->setChecked(cds->FieldByName(QStringLiteral("PREVIEW")).AsString().trimmed() ==
                          QLatin1String("S"));
}

void TfrmConfiguracoesBoleto::Atualizar() {
  // Requires SetcdsContaCobranca to have set cds_.
  TVTClientDataSet& cds = *cds_;
  // The row as the dialog showed it is what the save compares with: a
  // setting another station saved since (its logo, say) is not written
  // over; the save is refused and the row read again.
  const bool editava = cds.State() == TDataSetState::dsEdit;
  // A row already in edit keeps the caller's edit; Edit is called only otherwise.
  if (!editava) cds.Edit();
  try {
    cds.FieldByName(QStringLiteral("LOGOTIPO")).SetAsString(edtLogotipo_->text());
    cds.FieldByName(QStringLiteral("LAYOUT_IMPRESSAO")).SetAsString(cbxLayout_->currentData().toString());
    cds.FieldByName(QStringLiteral("MARGEM_ESQUERDA")).SetValue(MargemGravada(Margem(edtMargemEsquerda_)));
    cds.FieldByName(QStringLiteral("PREVIEW"))
        .SetAsString(chkPreview_->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    cds.FieldByName(QStringLiteral("MARGEM_SUPERIOR")).SetValue(MargemGravada(Margem(edtMargemSuperior_)));
    cds.Post();
    cds.ApplyUpdates();
  } catch (const ERegistroAlterado&) {
    // ApplyUpdates read the row again: the dialog shows what is stored.
    if (cds.Active()) SetcdsContaCobranca(cds_);
    throw;
  } catch (...) {
    if (cds.Active()) {
      // Drops the posted row and cached updates so the dataset does not keep the dialog's unsaved
      // values.
      cds.Cancel();
      cds.CancelUpdates();
    }
    throw;
  }
  // Reached only when the save succeeded.
  dm_.AtualizarContasCobranca();
}

void TfrmConfiguracoesBoleto::done(int resultado) {
  // A dataset left in edit state by its owner takes the logo typed here; the
  // database is written only by Atualizar.
  if (cds_ && cds_->State() == TDataSetState::dsEdit)
    cds_->FieldByName(QStringLiteral("LOGOTIPO")).SetAsString(edtLogotipo_->text());
  // Runs for both OK and Fechar, so a dataset in edit takes the typed logo even when the dialog is
  // cancelled.
  QDialog::done(resultado);
}

void TfrmConfiguracoesBoleto::EscolherLogotipo() {
  const QString arquivo = EscolherArquivoAbrir(this, QStringLiteral("Logotipo"), edtLogotipo_->text(),
                                               QStringLiteral("Imagens (*.jpg *.bmp)"));
  // An empty result means the user cancelled; the current path stays.
  if (!arquivo.isEmpty()) edtLogotipo_->setText(arquivo);
}
