/*
 * Three search dialogs on TfrmPesquisaBase that follow one pattern: the constructor places
 * labelled criteria controls in panelCriteria, fills their lists from TConsultasPesquisa, sets up
 * sqlSearch's criteria query and the grid columns, then clears the criteria. Before each search
 * the base calls FillParams, which switches each named criterion on or off from its control, binds
 * the control's value as a parameter of the same name and then prepares the SQL. The client dialog
 * also ties each representative combo to a code edit, and the remittance dialog loads its account
 * list from a dataset given by TConsultasPesquisa.
 */
#include "uPesquisaDialogos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

#include "controls/Feedback.h"

namespace {

// Adds "label" and its control to the criteria grid at (row, column pair).
template <class W>
W* Criterio(QGridLayout* grade, QWidget* pai, const QString& rotulo, const QString& nome, int linha, int coluna) {
  auto* w = new W(pai);
  w->setObjectName(nome);
  auto* l = new QLabel(rotulo, pai);
  // The buddy lets the label's underlined letter move the focus to the control.
  l->setBuddy(w);
  // The label takes the even grid column and its control the next one, so coluna 0 uses columns 0
  // and 1 and coluna 1 uses columns 2 and 3.
  grade->addWidget(l, linha, coluna * 2);
  grade->addWidget(w, linha, coluna * 2 + 1);
  return w;
}

// A drop-down of references and the edit of its code, each following the other.
void Espelhar(QComboBox* combo, QLineEdit* codigo) {
  // Only activated, which is a choice made by the user, copies the item's key into the edit;
  // typing a code selects the item with that key or clears the selection. Selecting from code
  // emits currentIndexChanged, not activated, so the two connections don't feed each other in a
  // loop.
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), codigo,
                   [combo, codigo](int) { codigo->setText(TfrmPesquisaBase::SelectedKey(combo)); });
  QObject::connect(codigo, &QLineEdit::textChanged, combo,
                   [combo](const QString& texto) { TfrmPesquisaBase::FindByKey(combo, texto); });
}

// The criterion and its parameter share one name, and the value is bound even when the criterion
// is switched off.
void AtivarCriterio(TVTSQLQuery& q, const char* nome, bool ativo, const QString& valor) {
  q.Criterion(QString::fromLatin1(nome))->SetEnabled(ativo);
  q.SetStringParam(QString::fromLatin1(nome), valor);
}

void PorTexto(TVTSQLQuery& q, const char* nome, const QLineEdit* edit) {
  // The text is not trimmed, so an edit holding only spaces still switches its criterion on.
  AtivarCriterio(q, nome, !edit->text().isEmpty(), edit->text());
}

void PorCombo(TVTSQLQuery& q, const char* nome, const QComboBox* combo, bool chave) {
  // With chave the selected item's key is sent; without it, the shown text. The criterion is on
  // only when an item is selected and that value is not empty.
  const QString valor = chave ? TfrmPesquisaBase::SelectedKey(combo) : combo->currentText();
  AtivarCriterio(q, nome, combo->currentIndex() >= 0 && !valor.isEmpty(), valor);
}

}  // namespace

void SomenteDigitos(QLineEdit* edit) {
  // The pattern accepts an empty text, so a cleared edit stays valid; the validator is parented to
  // the edit.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
}

// --- clients ---

TfrmPesquisarClientes::TfrmPesquisarClientes(TConsultasPesquisa& consultas, QWidget* parent)
    : TfrmPesquisaBase(consultas.Conexao(), parent) {
  setWindowTitle(QStringLiteral("Pesquisar clientes"));
  auto* g = new QGridLayout(panelCriteria());
  QWidget* p = panelCriteria();
  edtCodigo = Criterio<QLineEdit>(g, p, QStringLiteral("Có&digo:"), QStringLiteral("edtCodigo"), 0, 0);
  edtCnpj = Criterio<QLineEdit>(g, p, QStringLiteral("CNP&J:"), QStringLiteral("edtCnpj"), 0, 1);
  edtNome = Criterio<QLineEdit>(g, p, QStringLiteral("&Nome:"), QStringLiteral("edtNome"), 1, 0);
  // Alt+F is the dialog's "Fechar" and Alt+E the "Email:" field: "Fantasia:"
  // and "Repres.:" take other letters, so that each letter underlined acts.
  edtFantas = Criterio<QLineEdit>(g, p, QStringLiteral("F&antasia:"), QStringLiteral("edtFantas"), 1, 1);
  edtCidade = Criterio<QLineEdit>(g, p, QStringLiteral("&Cidade:"), QStringLiteral("edtCidade"), 2, 0);
  edtEmail = Criterio<QLineEdit>(g, p, QStringLiteral("&Email:"), QStringLiteral("edtEmail"), 2, 1);
  cbUF = Criterio<QComboBox>(g, p, QStringLiteral("&UF:"), QStringLiteral("cbUF"), 3, 0);
  cbRepres = Criterio<QComboBox>(g, p, QStringLiteral("&Repres.:"), QStringLiteral("cbRepres"), 4, 0);
  edtRepres = new QLineEdit(p);
  cbPreposto = Criterio<QComboBox>(g, p, QStringLiteral("Prepos&to:"), QStringLiteral("cbPreposto"), 5, 0);
  edtPrepos = new QLineEdit(p);
  cbGerente = Criterio<QComboBox>(g, p, QStringLiteral("&Gerente:"), QStringLiteral("cbGerente"), 6, 0);
  edtGerente = new QLineEdit(p);
  // The code edits of the three combos go into grid column 2 of rows 4 to 6, beside their combos,
  // which take columns 0 and 1 of those same rows.
  int linha = 4;
  for (auto [edit, nome] : {std::pair{edtRepres, "edtRepres"}, {edtPrepos, "edtPrepos"}, {edtGerente, "edtGerente"}}) {
    edit->setObjectName(QString::fromLatin1(nome));
    edit->setMaximumWidth(80);
    g->addWidget(edit, linha++, 2);
  }
  // The client code and the three representative codes accept digits only; CNPJ, name and the
  // other text criteria take any text.
  for (QLineEdit* e : {edtCodigo, edtRepres, edtPrepos, edtGerente}) SomenteDigitos(e);

  cbUF->addItems(consultas.UFS());
  // Each combo is filled from one call with a different kind code, through FillComboBox, whose
  // items carry their keys as data for SelectedKey and FindByKey.
  consultas.Representantes(QString(), QStringLiteral("R")).FillComboBox(*cbRepres);
  consultas.Representantes(QString(), QStringLiteral("P")).FillComboBox(*cbPreposto);
  consultas.Representantes(QString(), QStringLiteral("G")).FillComboBox(*cbGerente);
  // The pairing comes after filling, so the combos already hold the items that a typed code is
  // matched against.
  Espelhar(cbRepres, edtRepres);
  Espelhar(cbPreposto, edtPrepos);
  Espelhar(cbGerente, edtGerente);

  // The query gets the criteria that FillParams switches by name, such as COD_CL and REPRES_CL.
  DefinirPesquisaClientes(sqlSearch());
  SetColunas({
      {QStringLiteral("COD_CL"), QStringLiteral("Código")},
      {QStringLiteral("NOME_CL"), QStringLiteral("Cliente")},
      {QStringLiteral("IDENTIFICADOR_CL"), QStringLiteral("Identificador")},
      {QStringLiteral("RUA_CL"), QStringLiteral("Rua")},
      {QStringLiteral("ENDER_NUMERO_CL"), QStringLiteral("Número")},
      {QStringLiteral("CIDADE_CL"), QStringLiteral("Cidade")},
      {QStringLiteral("UF_CL"), QStringLiteral("UF")},
      {QStringLiteral("PAIS_CL"), QStringLiteral("País")},
      {QStringLiteral("FONE_CL"), QStringLiteral("Fone")},
      {QStringLiteral("FAX_CL"), QStringLiteral("Fax")},
      {QStringLiteral("GRUPO_CL"), QStringLiteral("C. Grupo")},
      {QStringLiteral("REGIAO_CL"), QStringLiteral("C. Região")},
      {QStringLiteral("DESC_REGIAO"), QStringLiteral("Descrição Região")},
      {QStringLiteral("DESC_SUBREGIAO"), QStringLiteral("Descrição Sub-região")},
      {QStringLiteral("EMAIL_CL"), QStringLiteral("E-mail")},
  });
  // Clearing the code edits here also clears their combos, through the textChanged link set up
  // above.
  ClearCriteria();
}

void TfrmPesquisarClientes::FillParams() {
  TVTSQLQuery& q = sqlSearch();
  PorTexto(q, "COD_CL", edtCodigo);
  PorTexto(q, "CGC_CL", edtCnpj);
  PorTexto(q, "NOME_CL", edtNome);
  PorTexto(q, "FANTAS_CL", edtFantas);
  PorTexto(q, "CIDADE_CL", edtCidade);
  PorTexto(q, "EMAIL_CL", edtEmail);
  // The state is sent by its shown text; the three representative combos by their item keys.
  PorCombo(q, "UF_CL", cbUF, false);
  PorCombo(q, "REPRES_CL", cbRepres, true);
  PorCombo(q, "PREPOS_CL", cbPreposto, true);
  PorCombo(q, "GVENDAS_CL", cbGerente, true);
  // Preparing comes last, after every criterion has been switched on or off.
  q.prepareSQL();
}

// --- representatives ---

TfrmPesquisarRepresentante::TfrmPesquisarRepresentante(TConsultasPesquisa& consultas, QWidget* parent)
    : TfrmPesquisaBase(consultas.Conexao(), parent) {
  setWindowTitle(QStringLiteral("Pesquisar representante"));
  auto* g = new QGridLayout(panelCriteria());
  QWidget* p = panelCriteria();
  edtCodigo = Criterio<QLineEdit>(g, p, QStringLiteral("Có&digo:"), QStringLiteral("edtCodigo"), 0, 0);
  edtCnpj = Criterio<QLineEdit>(g, p, QStringLiteral("CNP&J:"), QStringLiteral("edtCnpj"), 0, 1);
  edtNome = Criterio<QLineEdit>(g, p, QStringLiteral("&Nome:"), QStringLiteral("edtNome"), 1, 0);
  cbUF = Criterio<QComboBox>(g, p, QStringLiteral("&UF:"), QStringLiteral("cbUF"), 1, 1);
  edtCidade = Criterio<QLineEdit>(g, p, QStringLiteral("&Cidade:"), QStringLiteral("edtCidade"), 2, 0);
  edtRua = Criterio<QLineEdit>(g, p, QStringLiteral("Endereço:"), QStringLiteral("edtRua"), 2, 1);
  // Only the code is limited to digits in this dialog.
  SomenteDigitos(edtCodigo);
  cbUF->addItems(consultas.UFS());

  DefinirPesquisaRepresentantes(sqlSearch());
  SetColunas({
      {QStringLiteral("COD_RE"), QStringLiteral("Código")},
      {QStringLiteral("NOME_RE"), QStringLiteral("Nome")},
      {QStringLiteral("CNPJ_RE"), QStringLiteral("CNPJ")},
      {QStringLiteral("RUA_RE"), QStringLiteral("Endereço")},
      {QStringLiteral("CIDADE_RE"), QStringLiteral("Cidade")},
      {QStringLiteral("UF_RE"), QStringLiteral("UF")},
  });
  ClearCriteria();
}

void TfrmPesquisarRepresentante::FillParams() {
  TVTSQLQuery& q = sqlSearch();
  PorTexto(q, "COD_RE", edtCodigo);
  PorTexto(q, "CNPJ_RE", edtCnpj);
  PorTexto(q, "NOME_RE", edtNome);
  PorTexto(q, "RUA_RE", edtRua);
  PorTexto(q, "CIDADE_RE", edtCidade);
  PorCombo(q, "UF_RE", cbUF, false);
  q.prepareSQL();
}

// --- remittances ---

TfrmPesquisarRemessas::TfrmPesquisarRemessas(TConsultasPesquisa& consultas, QWidget* parent)
    : TfrmPesquisaBase(consultas.Conexao(), parent) {
  setWindowTitle(QStringLiteral("Pesquisar Remessa"));
  QWidget* p = panelCriteria();
  auto* linha = new QHBoxLayout(p);
  auto* grupo = new QGroupBox(QStringLiteral("Data"), p);
  auto* datas = new QHBoxLayout(grupo);
  // The date edits and the account combo are children of the group boxes, not of panelCriteria, so
  // ClearCriteria does not reach them and btnClearClick clears them itself.
  DATA_INI = new TVTDateEdit(grupo);
  DATA_INI->setObjectName(QStringLiteral("DATA_INI"));
  DATA_FIM = new TVTDateEdit(grupo);
  DATA_FIM->setObjectName(QStringLiteral("DATA_FIM"));
  datas->addWidget(new QLabel(QStringLiteral("Inicial:"), grupo));
  datas->addWidget(DATA_INI);
  datas->addWidget(new QLabel(QStringLiteral("Final:"), grupo));
  datas->addWidget(DATA_FIM);
  auto* grupoConta = new QGroupBox(QStringLiteral("Conta de cobrança"), p);
  auto* contaLayout = new QHBoxLayout(grupoConta);
  cbContaCobranca = new QComboBox(grupoConta);
  cbContaCobranca->setObjectName(QStringLiteral("cbContaCobranca"));
  cbContaCobranca->setPlaceholderText(QStringLiteral("Selecione uma conta de cobrança"));
  contaLayout->addWidget(cbContaCobranca);
  linha->addWidget(grupo);
  // The account box takes the spare width of the row (stretch 1).
  linha->addWidget(grupoConta, 1);

  // The account dataset is closed before its criteria change: CONTA_FILIAL is turned off and ATIVO
  // on, each only when that criterion exists, and the SQL is prepared before reopening.
  FcdsContasCobrancas = consultas.ContasCobranca();
  FcdsContasCobrancas->Close();
  if (TCriterionItem* c = FcdsContasCobrancas->Criterion(QStringLiteral("CONTA_FILIAL"))) c->SetEnabled(false);
  if (TCriterionItem* c = FcdsContasCobrancas->Criterion(QStringLiteral("ATIVO"))) c->SetEnabled(true);
  FcdsContasCobrancas->PrepareSQL();
  FcdsContasCobrancas->Open();
  TReferenceList contas;
  // Each account becomes an item with COD_CC as its key and NOME_CC as its text, so SelectedKey
  // later yields the account code.
  for (FcdsContasCobrancas->First(); !FcdsContasCobrancas->Eof(); FcdsContasCobrancas->Next())
    contas.Add(FcdsContasCobrancas->FieldByName(QStringLiteral("COD_CC")).AsString(),
               FcdsContasCobrancas->FieldByName(QStringLiteral("NOME_CC")).AsString());
  contas.FillComboBox(*cbContaCobranca);
  // No account is preselected, so the placeholder shows and the account criterion stays off until
  // one is chosen.
  cbContaCobranca->setCurrentIndex(-1);

  DefinirPesquisaRemessas(sqlSearch());
  SetColunas({
      {QStringLiteral("COD_RC"), QStringLiteral("Código")},
      {QStringLiteral("DATA_RC"), QStringLiteral("Data")},
      {QStringLiteral("CONTA_COBRANCA_RC"), QStringLiteral("Conta Cobrança")},
      {QStringLiteral("NOME_CC"), QStringLiteral("Conta")},
      {QStringLiteral("ACAO_COBRANCA_RC"), QStringLiteral("Ação de Cobrança")},
  });
  ClearCriteria();
}

void TfrmPesquisarRemessas::FillParams() {
  TVTSQLQuery& q = sqlSearch();
  const QDate ini = DataDoFiltro(DATA_INI, QStringLiteral("Data Inicial"));
  const QDate fim = DataDoFiltro(DATA_FIM, QStringLiteral("Data Final"));
  const QString conta = SelectedKey(cbContaCobranca);
  // The date range applies only when both dates are valid, so a single date is ignored; the
  // account criterion applies when an account is chosen.
  q.Criterion(QStringLiteral("DATA_RC"))->SetEnabled(ini.isValid() && fim.isValid());
  q.Criterion(QStringLiteral("CONTA_COBRANCA_RC"))->SetEnabled(!conta.isEmpty());
  // Dates are bound as text in day.month.year form with a four-digit year, and an invalid date
  // binds an empty string.
  q.SetStringParam(QStringLiteral("DATAINI"), ini.isValid() ? ini.toString(QStringLiteral("dd.MM.yyyy")) : QString());
  q.SetStringParam(QStringLiteral("DATAFIM"), fim.isValid() ? fim.toString(QStringLiteral("dd.MM.yyyy")) : QString());
  q.SetStringParam(QStringLiteral("CONTA_COBRANCA_RC"), conta);
  q.prepareSQL();
}

// Both dates and the combo live in nested group boxes that the base ClearCriteria skips, so they
// are cleared here after it.
void TfrmPesquisarRemessas::btnClearClick() {
  TfrmPesquisaBase::btnClearClick();
  DATA_INI->SetDate(QDate());
  DATA_FIM->SetDate(QDate());
  cbContaCobranca->setCurrentIndex(-1);
}

// Compiled here, not with the other meta-object code: that unit would see two
// declarations of bol::Money as a meta-type (data/ and report/ each have one).
#include "moc_uPesquisaDialogos.cpp"
