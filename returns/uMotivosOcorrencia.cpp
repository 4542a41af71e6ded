/*
 * Shows the bank's reasons for one occurrence in a small modal dialog. The constructor copies the
 * matching rows of the caller's reasons dataset into an in-memory dataset that the dialog owns,
 * then shows that copy in a grid with a close button. Later changes to the caller's dataset do not
 * reach the open dialog. The destructor detaches the grid before the owned dataset is freed.
 */
#include "returns/uMotivosOcorrencia.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/VTDBGrid.h"
#include "data/VTClientDataset.h"

TfrmMotivosOcorrencia::TfrmMotivosOcorrencia(const TVTClientDataSet& motivos, int ocorrencia, QWidget* parent)
    : QDialog(parent), cdsMotivos_(std::make_unique<TVTClientDataSet>()) {
  setObjectName(QStringLiteral("frmMotivosOcorrencia"));
  setWindowTitle(QStringLiteral("Motivos da ocorrência"));
  resize(540, 256);

  cdsMotivos_->SetProviderName(QString());
  cdsMotivos_->AddFieldDef(QStringLiteral("CodOcor"), TFieldType::ftString, 4);
  cdsMotivos_->AddFieldDef(QStringLiteral("Descricao"), TFieldType::ftString, 150);
  cdsMotivos_->CreateDataSet();
  // The field positions are looked up once. `motivos` is const, so its rows are read by index with
  // RowValue.
  const int ocor = motivos.FieldByName(QStringLiteral("Ocorrencia")).Index();
  const int cod = motivos.FieldByName(QStringLiteral("CodOcor")).Index();
  const int desc = motivos.FieldByName(QStringLiteral("Descricao")).Index();
  for (int i = 0; i < motivos.RecordCount(); ++i) {
    const QVariant o = motivos.RowValue(i, ocor);
    // A null Ocorrencia is skipped explicitly: toInt() on a null QVariant gives 0, which would
    // otherwise match an occurrence coded 0.
    if (o.isNull() || o.toInt() != ocorrencia) continue;
    cdsMotivos_->Append();
    cdsMotivos_->FieldByName(QStringLiteral("CodOcor")).SetValue(motivos.RowValue(i, cod));
    cdsMotivos_->FieldByName(QStringLiteral("Descricao")).SetValue(motivos.RowValue(i, desc));
    cdsMotivos_->Post();
  }
  // The copy is positioned on its first row, so the grid opens on the first reason.
  cdsMotivos_->First();

  auto* raiz = new QVBoxLayout(this);
  grid_ = new TVTDBGrid(this);
  grid_->setObjectName(QStringLiteral("dbgMotivos"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->SetDataSet(cdsMotivos_.get(), {{QStringLiteral("CodOcor"), QStringLiteral("Código")},
                                        {QStringLiteral("Descricao"), QStringLiteral("Descrição")}});
  raiz->addWidget(grid_, 1);
  auto* barra = new QHBoxLayout();
  barra->addStretch();
  btnClose_ = new QPushButton(QStringLiteral("&Fechar"), this);
  btnClose_->setObjectName(QStringLiteral("btnClose"));
  barra->addWidget(btnClose_);
  raiz->addLayout(barra);
  connect(btnClose_, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

TfrmMotivosOcorrencia::~TfrmMotivosOcorrencia() {
  // The grid is a child widget and is deleted by the QDialog base destructor, which runs after the
  // cdsMotivos_ member is destroyed. Detaching the grid here keeps its model from touching a freed
  // dataset.
  grid_->SetDataSet(nullptr);
}
