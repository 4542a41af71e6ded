/*
 * Implements the base search dialog and a date edit that may be blank. The constructor builds the
 * criteria panel, the result grid bound to cdsSearch and a footer with the record count and four
 * buttons; each button runs its virtual handler through Executar, so a thrown error becomes a
 * message box. A search closes cdsSearch, lets the descendant's FillParams switch the criteria,
 * reopens it, then updates column visibility and the count. ExecutarMostrandoErro is the shared
 * wrapper that turns EDatabaseError and standard exceptions into error messages.
 */
#include "uPesquisaPadrao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <exception>

#include "controls/Feedback.h"
#include "controls/VTButtonEdit.h"
#include "data/Mensagens.h"

// --- TVTDateEdit ---

TVTDateEdit::TVTDateEdit(QWidget* parent) : QLineEdit(parent) {
  setInputMask(QStringLiteral("99/99/9999;_"));
  setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
}

QDate TVTDateEdit::Date() const {
  // A blank edit reads "//" through text() (the mask's blanks are dropped), which does not parse,
  // so the result is a null date; a half-typed or impossible date is null too.
  return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void TVTDateEdit::SetDate(const QDate& date) {
  setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// --- TfrmPesquisaBase ---

TfrmPesquisaBase::TfrmPesquisaBase(QSqlDatabase conexao, QWidget* parent)
    : QDialog(parent),
      panelCriteria_(new QFrame(this)),
      cdsSearch_(new TVTClientDataSet(this)),
      gridResults_(new TVTDBGrid(this)),
      lblRecords_(new QLabel(QStringLiteral("0"), this)),
      btnSearch_(new QPushButton(QStringLiteral("&Procurar"), this)),
      btnClear_(new QPushButton(QStringLiteral("&Limpar"), this)),
      btnOK_(new QPushButton(QStringLiteral("&OK"), this)),
      btnClose_(new QPushButton(QStringLiteral("&Fechar"), this)) {
  setWindowTitle(QStringLiteral("Pesquisar"));
  setModal(true);
  setSizeGripEnabled(false);
  resize(760, 480);
  panelCriteria_->setObjectName(QStringLiteral("panelCriteria"));
  gridResults_->setObjectName(QStringLiteral("gridResults"));
  lblRecords_->setObjectName(QStringLiteral("lblRecords"));
  btnSearch_->setObjectName(QStringLiteral("btnSearch"));
  btnClear_->setObjectName(QStringLiteral("btnClear"));
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  btnClose_->setObjectName(QStringLiteral("btnClose"));

  // The dataset runs its own query on this connection; the grid shows it read-only, whole rows at
  // a time.
  cdsSearch_->SetSQLConnection(std::move(conexao));
  gridResults_->SetDataSet(cdsSearch_);
  gridResults_->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridResults_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double-click on a row acts as OK, through Executar, so the error of an empty result is
  // shown.
  gridResults_->OnDblClick = [this] { Executar([this] { btnOKClick(); }); };
  connect(gridResults_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { OrdenarPorColuna(coluna); });

  auto* rodape = new QHBoxLayout;
  rodape->addWidget(new QLabel(QStringLiteral("Nº de Registros:"), this));
  rodape->addWidget(lblRecords_);
  rodape->addStretch();
  // No button becomes the default when focused, so Enter in a criteria edit does not press
  // whichever button last had the focus.
  for (QPushButton* b : {btnSearch_, btnClear_, btnOK_, btnClose_}) {
    b->setAutoDefault(false);
    rodape->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panelCriteria_);
  layout->addWidget(gridResults_, 1);
  layout->addLayout(rodape);

  // Each handler is virtual, so a descendant's override runs, and Executar shows anything it
  // throws under the window title.
  connect(btnSearch_, &QPushButton::clicked, this, [this] { Executar([this] { btnSearchClick(); }); });
  connect(btnClear_, &QPushButton::clicked, this, [this] { Executar([this] { btnClearClick(); }); });
  connect(btnOK_, &QPushButton::clicked, this, [this] { Executar([this] { btnOKClick(); }); });
  connect(btnClose_, &QPushButton::clicked, this, [this] { Executar([this] { btnCloseClick(); }); });
}

TfrmPesquisaBase::~TfrmPesquisaBase() {
  // The grid's model follows the dataset: detach it before either goes.
  gridResults_->SetDataSet(nullptr);
}

void TfrmPesquisaBase::SetRecords(int records) {
  records_ = records;
  lblRecords_->setText(QString::number(records));
}

void TfrmPesquisaBase::SetColunas(std::vector<TDataSetColumn> colunas) {
  gridResults_->Model()->SetColumns(std::move(colunas));
  AtualizarColunas();
}

void TfrmPesquisaBase::ClearCriteria() {
  // Direct children only, so controls inside nested containers are left for descendants to clear.
  const auto filhos = panelCriteria_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* w : filhos) {
    // The lookup and date edits are tested before the plain QLineEdit branch, which would
    // otherwise catch the date edit as a mere text edit.
    if (auto* lookup = qobject_cast<TVTButtonEdit*>(w)) {
      lookup->SetDisplayValue(QString());
      lookup->SetKeyValue(QString());
      lookup->clear();
    } else if (auto* data = qobject_cast<TVTDateEdit*>(w)) {
      data->SetDate(QDate());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Index -1 leaves no item selected; an editable combo also keeps typed text, which is
      // cleared separately.
      combo->setCurrentIndex(-1);
      if (combo->isEditable()) combo->clearEditText();
    }
  }
}

void TfrmPesquisaBase::btnSearchClick() {
  // Closed first so that FillParams can change criteria and parameters, then reopened to run the
  // query.
  cdsSearch_->Close();
  FillParams();
  cdsSearch_->Open();
  AvisarPesquisaVazia(*cdsSearch_);
  // Column visibility is recomputed after opening because it depends on which fields the new
  // result has.
  AtualizarColunas();
  SetRecords(cdsSearch_->RecordCount());
}

void TfrmPesquisaBase::AtualizarColunas() {
  DataSetModel* model = gridResults_->Model();
  for (int c = 0; c < model->columnCount(); ++c) {
    // A column with no field in the result is hidden unless its field name is in IgnoreColumns,
    // compared without case.
    const QString campo = model->Columns().empty() ? QString() : model->Columns().at(c).field;
    const bool visivel = model->FieldOfColumn(c) != nullptr || ignoreColumns_.contains(campo, Qt::CaseInsensitive);
    gridResults_->setColumnHidden(c, !visivel);
  }
}

void TfrmPesquisaBase::btnClearClick() {
  ClearCriteria();
}

void TfrmPesquisaBase::btnOKClick() {
  // The thrown error reaches the user through Executar, and the dialog stays open.
  if (!cdsSearch_->Active() || cdsSearch_->IsEmpty())
    throw EDatabaseError(QStringLiteral("É necessário selecionar um registro da pesquisa."));
  accept();
}

void TfrmPesquisaBase::btnCloseClick() {
  reject();
}

void TfrmPesquisaBase::OrdenarPorColuna(int coluna) {
  // With no rows there is nothing to sort, so the click is ignored.
  if (!cdsSearch_->Active() || cdsSearch_->IsEmpty()) return;
  gridResults_->sortByColumn(coluna, Qt::AscendingOrder);
  // After sorting, the current cell moves to the first row of the clicked column.
  gridResults_->setCurrentIndex(gridResults_->model()->index(0, coluna));
}

void TfrmPesquisaBase::FindByKey(QComboBox* combo, const QString& key) {
  // Cleared first, so a key with no match leaves nothing selected; among duplicates the first
  // match wins.
  combo->setCurrentIndex(-1);
  const int i = combo->findData(QVariant(key));
  if (i >= 0) combo->setCurrentIndex(i);
}

QString TfrmPesquisaBase::SelectedKey(const QComboBox* combo) {
  if (combo->currentIndex() < 0) return {};
  return combo->currentData().toString();
}

void ExecutarMostrandoErro(const QString& titulo, const std::function<void()>& acao) {
  try {
    acao();
  } catch (const EDatabaseError& e) {
    // EDatabaseError is caught first and reported by its Message(), other standard exceptions by
    // what(); anything else propagates.
    Mensagens().Mostrar(TTipoMensagem::Erro, titulo, TextoDaFalha(e.Message()));
  } catch (const std::exception& e) {
    Mensagens().Mostrar(TTipoMensagem::Erro, titulo, TextoDaFalha(QString::fromUtf8(e.what())));
  }
}

// Compiled here, not with the other meta-object code: that unit would see two
// declarations of bol::Money as a meta-type (data/ and report/ each have one).
#include "moc_uPesquisaPadrao.cpp"
