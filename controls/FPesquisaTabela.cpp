/*
 * Runs the code-table search dialog. PesquisarTabela builds the query from the public properties
 * and the hidden code edit through DefinirPesquisaTabela, opens cdsPesq_, and hands the grid its
 * columns with titles and widths. The event filter on edPesq turns Enter into a search, F1 into OK
 * and the arrow keys into grid navigation, so the user never has to leave the edit.
 */
#include "FPesquisaTabela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/uPesquisaPadrao.h"

TfrmPesquisaTabela::TfrmPesquisaTabela(QSqlDatabase conexao, QWidget* parent)
    : QDialog(parent),
      edPesq(new QLineEdit(this)),
      btnPesquisa(new QPushButton(QStringLiteral("&Pesquisar"), this)),
      dbgPesq(new TVTDBGrid(this)),
      btOk(new QPushButton(QStringLiteral("OK"), this)),
      BitBtn3(new QPushButton(QStringLiteral("Cancelar"), this)),
      edtCodTabela(new QLineEdit(this)),
      cdsPesq_(new TVTClientDataSet(this)) {
  setWindowTitle(QStringLiteral("Pesquisa"));
  // The title bar carries only the title, with no close or system buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  resize(520, 420);
  edPesq->setObjectName(QStringLiteral("edPesq"));
  btnPesquisa->setObjectName(QStringLiteral("btnPesquisa"));
  dbgPesq->setObjectName(QStringLiteral("dbgPesq"));
  btOk->setObjectName(QStringLiteral("btOk"));
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  edtCodTabela->setObjectName(QStringLiteral("edtCodTabela"));
  // Hidden: it only carries the table code handed over by the caller.
  edtCodTabela->setVisible(false);

  cdsPesq_->SetSQLConnection(std::move(conexao));
  dbgPesq->SetDataSet(cdsPesq_);
  dbgPesq->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgPesq->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click on a row chooses it, as OK does.
  dbgPesq->OnDblClick = [this] { accept(); };
  // Clicking a header sorts that column ascending; a second click does not reverse it.
  connect(dbgPesq->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { dbgPesq->sortByColumn(coluna, Qt::AscendingOrder); });

  auto* topo = new QHBoxLayout;
  topo->addWidget(new QLabel(QStringLiteral("Localizar"), this));
  topo->addWidget(edPesq, 1);
  topo->addWidget(btnPesquisa);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(edtCodTabela);
  rodape->addStretch();
  rodape->addWidget(btOk);
  rodape->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(topo);
  layout->addWidget(dbgPesq, 1);
  layout->addLayout(rodape);
  // With no auto-default button, Enter never presses a button; in the search edit the event filter
  // turns it into a search instead.
  for (QPushButton* b : {btnPesquisa, btOk, BitBtn3}) b->setAutoDefault(false);

  connect(btnPesquisa, &QPushButton::clicked, this, [this] { ExecutarMostrandoErro(windowTitle(), [this] { PesquisarTabela(); }); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  edPesq->installEventFilter(this);
}

TfrmPesquisaTabela::~TfrmPesquisaTabela() {
  // The grid lets go of the dataset before the dialog's children, the dataset among them, are
  // destroyed.
  dbgPesq->SetDataSet(nullptr);
}

void TfrmPesquisaTabela::PesquisarTabela() {
  TPesquisaTabela pesquisa{Tabela, Campos, CampoPesquisa, edtCodTabela->text().trimmed(), SQLWhere};
  // The grid is detached while the dataset is redefined and reopened, and it gets the dataset back
  // with the new columns.
  dbgPesq->SetDataSet(nullptr);
  DefinirPesquisaTabela(*cdsPesq_, pesquisa, edPesq->text());
  cdsPesq_->Open();
  std::vector<TDataSetColumn> colunas;
  for (int i = 0; i < cdsPesq_->FieldCount(); ++i) {
    QString titulo;
    // Without CamposLabel, the first two columns are titled "Código" and "Nome" and any others
    // stay blank. With it, each column takes the label at its index, and columns past the list's
    // end stay blank.
    if (CamposLabel.isEmpty())
      titulo = i == 0 ? QStringLiteral("Código") : i == 1 ? QStringLiteral("Nome") : QString();
    else if (i < CamposLabel.size())
      titulo = CamposLabel.at(i);
    colunas.push_back({cdsPesq_->Fields(i).FieldName(), titulo});
  }
  dbgPesq->SetDataSet(cdsPesq_, std::move(colunas));
  QHeaderView* cabecalho = dbgPesq->horizontalHeader();
  // Without labels, the columns fit their contents and the second one, when there is one, takes
  // the spare width.
  if (CamposLabel.isEmpty()) {
    cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (cdsPesq_->FieldCount() > 1) cabecalho->setSectionResizeMode(1, QHeaderView::Stretch);
    return;
  }
  cabecalho->setSectionResizeMode(QHeaderView::Interactive);
  // Widths apply by index, up to the shorter of the columns and CamposWidth. Example: {"60", " 200
  // ", "x"} sets 60 and 200, then throws on "x" with the rows already shown.
  for (int i = 0; i < cdsPesq_->FieldCount() && i < CamposWidth.size(); ++i) {
    bool ok = false;
    const int largura = CamposWidth.at(i).trimmed().toInt(&ok);
    if (!ok) throw EDatabaseError(QStringLiteral("'%1' não é um número inteiro válido.").arg(CamposWidth.at(i)));
    dbgPesq->setColumnWidth(i, largura);
  }
}

void TfrmPesquisaTabela::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A search at show time needs only a code; the search text may still be empty.
  if (!edtCodTabela->text().trimmed().isEmpty()) ExecutarMostrandoErro(windowTitle(), [this] { PesquisarTabela(); });
  edPesq->setFocus();
}

bool TfrmPesquisaTabela::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edPesq && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        ExecutarMostrandoErro(windowTitle(), [this] { PesquisarTabela(); });
        return true;
      case Qt::Key_F1:
        accept();
        return true;
      case Qt::Key_Down:
        Mover(1);
        return true;
      case Qt::Key_Up:
        Mover(-1);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmPesquisaTabela::Mover(int passo) {
  const int linhas = dbgPesq->model()->rowCount();
  if (linhas == 0) return;
  const int atual = dbgPesq->currentIndex().isValid() ? dbgPesq->currentIndex().row() : 0;
  // The new row is clamped to the rows: with five rows, Down on the last row leaves it there.
  const int nova = std::clamp(atual + passo, 0, linhas - 1);
  dbgPesq->setCurrentIndex(dbgPesq->model()->index(nova, 0));
}

// Compiled here, not with the other meta-object code: that unit would see two
// declarations of bol::Money as a meta-type (data/ and report/ each have one).
#include "moc_FPesquisaTabela.cpp"
