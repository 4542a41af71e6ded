/*
 * Three search dialogs on TfrmPesquisaBase, each giving the base its query (from
 * ConsultasContas.h) and its columns, then switching query criteria on or off in FillParams before
 * the SQL is prepared. The bank-account and collection-account searches run once when built. The
 * branch picker waits until it is shown, then lets rows be ticked in the grid itself and reads the
 * ticks back from the dataset's rows.
 */
#include "accounts/uPesquisaContas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>

#include "accounts/ConsultasContas.h"

namespace {

// Adds a caption over an edit in one column of the criteria grid (row 0 caption, row 1 edit). The
// buddy link lets the caption's mnemonic focus the edit.
QLineEdit* Criterio(QGridLayout* grade, QWidget* pai, const QString& rotulo, const char* nome, int coluna) {
  auto* edit = new QLineEdit(pai);
  edit->setObjectName(QString::fromLatin1(nome));
  auto* l = new QLabel(rotulo, pai);
  l->setBuddy(edit);
  grade->addWidget(l, 0, coluna);
  grade->addWidget(edit, 1, coluna);
  return edit;
}

// The same name serves as the criterion and as its parameter. The parameter is always set, but the
// criterion is on only when the edit holds text, so an empty edit does not filter.
void PorTexto(TVTSQLQuery& q, const char* nome, const QLineEdit* edit) {
  const QString criterio = QString::fromLatin1(nome);
  q.Criterion(criterio)->SetEnabled(!edit->text().isEmpty());
  q.SetStringParam(criterio, edit->text());
}

}  // namespace

// --- bank accounts ---

TfrmPesquisaConta::TfrmPesquisaConta(QSqlDatabase conexao, QWidget* parent)
    : TfrmPesquisaBase(std::move(conexao), parent) {
  setObjectName(QStringLiteral("frmPesquisaConta"));
  setWindowTitle(QStringLiteral("Pesquisar Conta"));
  QWidget* p = panelCriteria();
  auto* grade = new QGridLayout(p);
  edtCodigo = Criterio(grade, p, QStringLiteral("Código:"), "edtCodigo", 0);
  edtConta = Criterio(grade, p, QStringLiteral("Conta:"), "edtConta", 1);
  edtBanco = Criterio(grade, p, QStringLiteral("Banco:"), "edtBanco", 2);
  edtCodigo->setMaxLength(6);
  // The spare fourth column takes the extra width, so the three edits keep their natural size on
  // the left.
  grade->setColumnStretch(3, 1);

  DefinirPesquisaConta(sqlSearch());
  SetColunas({
      {QStringLiteral("COD_CO"), QStringLiteral("Código")},
      {QStringLiteral("CONTA_CO"), QStringLiteral("Conta")},
      {QStringLiteral("BANCO_CO"), QStringLiteral("Banco")},
      {QStringLiteral("DESCRICAO_CO"), QStringLiteral("Descrição")},
  });
  // All edits are empty here, so every criterion is off and the first search lists every account
  // the query allows.
  ClearCriteria();
  btnSearchClick();
}

void TfrmPesquisaConta::FillParams() {
  TfrmPesquisaBase::FillParams();
  TVTSQLQuery& q = sqlSearch();
  PorTexto(q, "CODIGO", edtCodigo);
  PorTexto(q, "CONTA", edtConta);
  PorTexto(q, "BANCO", edtBanco);
  // Called last, after the criteria are switched, so the prepared SQL matches them.
  q.prepareSQL();
}

// --- branch picker ---

TfrmPesquisaFilial::TfrmPesquisaFilial(QSqlDatabase conexao, QWidget* parent)
    : TfrmPesquisaBase(std::move(conexao), parent),
      btTodos(new QPushButton(QStringLiteral("&Todos"), panelCriteria())),
      btNenhum(new QPushButton(QStringLiteral("&Nenhum"), panelCriteria())) {
  setObjectName(QStringLiteral("frmPesquisaFilial"));
  setWindowTitle(QStringLiteral("Adicionar filial"));
  resize(520, 420);
  // No criteria: the panel holds only the two marking buttons.
  btTodos->setObjectName(QStringLiteral("btTodos"));
  btNenhum->setObjectName(QStringLiteral("btNenhum"));
  // Keeps Enter in the dialog from firing either marking button.
  for (QPushButton* b : {btTodos, btNenhum}) b->setAutoDefault(false);
  auto* linha = new QHBoxLayout(panelCriteria());
  linha->setContentsMargins(0, 0, 0, 0);
  linha->addWidget(btTodos);
  linha->addWidget(btNenhum);
  linha->addStretch();
  connect(btTodos, &QPushButton::clicked, this, [this] { Executar([this] { btTodosClick(); }); });
  connect(btNenhum, &QPushButton::clicked, this, [this] { Executar([this] { btNenhumClick(); }); });

  // Ticking rows is the point of the grid: a double click only ticks.
  gridResults()->OnDblClick = nullptr;
  // The grid must be editable for the tick boxes to be clicked.
  gridResults()->SetEditing(true);
  gridResults()->horizontalHeader()->setStretchLastSection(true);
  DefinirPesquisaFilial(sqlSearch());
  SetColunas({
      {QStringLiteral("SELECAO"), QStringLiteral(" ")},
      {QStringLiteral("COD_FI"), QStringLiteral("Código")},
      {QStringLiteral("NOME_FI"), QStringLiteral("Nome")},
  });
  ClearCriteria();
}

void TfrmPesquisaFilial::FillParams() {
  TfrmPesquisaBase::FillParams();
  TVTSQLQuery& q = sqlSearch();
  // The criterion is named FILIAL but its parameter is FILIAIS. With an empty list the criterion
  // is off and no branch is left out.
  q.Criterion(QStringLiteral("FILIAL"))->SetEnabled(!FFiliais.isEmpty());
  q.SetStringParam(QStringLiteral("FILIAIS"), FFiliais);
  q.prepareSQL();
}

void TfrmPesquisaFilial::btnSearchClick() {
  TfrmPesquisaBase::btnSearchClick();
  TVTClientDataSet& ds = cdsSearch();
  // Runs after the base search so the field settings apply to the dataset that search produced.
  // Only SELECAO stays writable.
  ds.FieldByName(QStringLiteral("SELECAO")).SetOrigin(QStringLiteral("BOOLEAN"));
  ds.FieldByName(QStringLiteral("COD_FI")).SetReadOnly(true);
  ds.FieldByName(QStringLiteral("NOME_FI")).SetReadOnly(true);
  // The grid model is reloaded so it picks up the changed field settings.
  gridResults()->Model()->Reload();
  AtualizarColunas();
}

void TfrmPesquisaFilial::FormShow() {
  // A search made before the dialog opened is not made again.
  if (!cdsSearch().Active()) btnSearchClick();
}

void TfrmPesquisaFilial::showEvent(QShowEvent* event) {
  TfrmPesquisaBase::showEvent(event);
  // A spontaneous show comes from the window system (for example, restoring a minimised window).
  // Only a show asked for by the program runs FormShow.
  if (!event->spontaneous()) Executar([this] { FormShow(); });
}

void TfrmPesquisaFilial::Marcar(bool marcado) {
  TVTClientDataSet& ds = cdsSearch();
  // Nothing is done with no search yet or with no rows.
  if (!ds.Active() || ds.IsEmpty()) return;
  const int posicao = ds.RecNo();
  TField& selecao = ds.FieldByName(QStringLiteral("SELECAO"));
  // Repaints are held off while every row is edited, then turned back on once the cursor is back
  // where it was.
  setUpdatesEnabled(false);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ds.Edit();
    selecao.SetAsInteger(marcado ? 1 : 0);
    ds.Post();
  }
  ds.SetRecNo(posicao);
  setUpdatesEnabled(true);
}

QList<QPair<int, QString>> TfrmPesquisaFilial::Selecionadas() {
  QList<QPair<int, QString>> filiais;
  TVTClientDataSet& ds = cdsSearch();
  if (!ds.Active()) return filiais;
  // Posts a pending edit of the current row, so a tick just clicked is counted.
  ds.CheckBrowseMode();
  const int selecao = ds.FieldByName(QStringLiteral("SELECAO")).Index();
  const int codigo = ds.FieldByName(QStringLiteral("COD_FI")).Index();
  const int nome = ds.FieldByName(QStringLiteral("NOME_FI")).Index();
  // Reads rows by index, without moving the dataset's cursor.
  for (int r = 0; r < ds.RecordCount(); ++r) {
    if (VariantAsLargeInt(ds.RowValue(r, selecao), QStringLiteral("SELECAO")) != 1) continue;
    filiais.append({static_cast<int>(VariantAsLargeInt(ds.RowValue(r, codigo), QStringLiteral("COD_FI"))),
                    VariantAsString(ds.RowValue(r, nome)).trimmed()});
  }
  return filiais;
}

// --- collection accounts ---

TfrmPesquisaContaCobranca::TfrmPesquisaContaCobranca(QSqlDatabase conexao, QWidget* parent)
    : TfrmPesquisaBase(std::move(conexao), parent) {
  setObjectName(QStringLiteral("frmPesquisaContaCobranca"));
  setWindowTitle(QStringLiteral("Pesquisar conta de cobrança"));
  resize(520, 420);
  panelCriteria()->hide();
  btnClear()->hide();
  btnSearch()->hide();
  gridResults()->horizontalHeader()->setStretchLastSection(true);
  DefinirPesquisaContaCobranca(sqlSearch());
  SetColunas({
      {QStringLiteral("COD_CC"), QStringLiteral("Código")},
      {QStringLiteral("NOME_CC"), QStringLiteral("Nome")},
  });
  ClearCriteria();
  btnSearchClick();
}

#include "moc_uPesquisaContas.cpp"
