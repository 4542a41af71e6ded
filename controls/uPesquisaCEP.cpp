/*
 * Builds the postal-code search dialog on TfrmPesquisaBase and replaces the base's query-driven
 * search with one through TdmPesquisaCep. The constructor lays out four criteria, mirrors the
 * fields of FDmPesquisaCep's cdsCEP into cdsSearch as string fields and sets the grid columns.
 * btnSearchClick validates the criteria and calls PesquisarCepViaCep, which copies each found row
 * into cdsSearch by field index. btnOKClick turns the current row into Resultado, and Enter in the
 * CEP or street edit starts a search through the event filter.
 */
#include "uPesquisaCEP.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include "data/Mensagens.h"

namespace {

// A grid column of the result: the cdsCEP field it shows and its width in pixels, listed in the
// order the columns appear.
struct ColunaCep {
  const char* campo;
  int largura;
};
constexpr ColunaCep kColunas[] = {{"CEP", 62},  {"LOCALIDADE", 199}, {"LOGRADOURO", 334},
                                  {"COMPLEMENTO", 124}, {"UF", 22}, {"BAIRRO", 219}};

// True only for a key press of Return or keypad Enter; any other event, key releases included,
// gives false.
bool Enter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int tecla = static_cast<QKeyEvent*>(event)->key();
  return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

}  // namespace

TfrmPesquisaCEP::TfrmPesquisaCEP(TConsultasPesquisa& consultas, TConfigCep config, QWidget* parent)
    : TfrmPesquisaBase(consultas.Conexao(), parent), consultas_(consultas), FDmPesquisaCep(std::move(config)) {
  setWindowTitle(QStringLiteral("Pesquisa CEP"));
  QWidget* p = panelCriteria();
  auto* g = new QGridLayout(p);
  edCep = new QLineEdit(p);
  edCep->setObjectName(QStringLiteral("edCep"));
  // With this mask text() drops the blanks but keeps the hyphen, so an empty edit reads "-"
  // (length 1) and a full one such as "01310-100" reads 9 characters; btnSearchClick and
  // eventFilter rely on those lengths.
  edCep->setInputMask(QStringLiteral("99999-999;_"));
  edCep->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000-0000")) + 16);
  cbUF = new QComboBox(p);
  cbUF->setObjectName(QStringLiteral("cbUF"));
  cbUF->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + 40);
  edCidade = new QComboBox(p);
  edCidade->setObjectName(QStringLiteral("edCidade"));
  edCidade->setEditable(true);
  edCidade->setInsertPolicy(QComboBox::NoInsert);
  edEndereco = new QLineEdit(p);
  edEndereco->setObjectName(QStringLiteral("edEndereco"));
  const std::pair<const char*, QWidget*> linhas[] = {
      {"CEP:", edCep}, {"UF:", cbUF}, {"Cidade:", edCidade}, {"Endereço:", edEndereco}};
  int linha = 0;
  for (const auto& [rotulo, w] : linhas) {
    auto* l = new QLabel(QString::fromUtf8(rotulo), p);
    l->setBuddy(w);
    g->addWidget(l, linha, 0);
    g->addWidget(w, linha++, 1);
  }
  // The street is kept in capitals as it is typed.
  connect(edEndereco, &QLineEdit::textEdited, this, [this](const QString& texto) {
    const int cursor = edEndereco->cursorPosition();
    // setText does not emit textEdited, so this does not recurse, but it moves the cursor to the
    // end; the saved position is put back so typing in the middle stays in place.
    edEndereco->setText(texto.toUpper());
    edEndereco->setCursorPosition(cursor);
  });
  // The cities offered are those of the chosen state; any name may be typed.
  connect(cbUF, &QComboBox::currentTextChanged, this, [this](const QString& uf) {
    // The typed city is saved and written back after the list is rebuilt, so changing state keeps
    // it; setCurrentIndex(-1) first stops the first loaded city from replacing it.
    const QString cidade = edCidade->currentText();
    edCidade->clear();
    // A failed lookup is shown as an error under the window title and leaves the list empty; an
    // empty state loads nothing.
    if (!uf.isEmpty()) ExecutarMostrandoErro(windowTitle(), [&] { edCidade->addItems(consultas_.Cidades(uf)); });
    edCidade->setCurrentIndex(-1);
    edCidade->setEditText(cidade);
  });
  edCep->installEventFilter(this);
  edEndereco->installEventFilter(this);

  // Filling an empty combo selects its first item and loads that state's cities through the
  // handler above; the index -1 that follows emits an empty text, which empties the city list
  // again, so the dialog opens with no state.
  cbUF->addItems(consultas.UFS());
  cbUF->setCurrentIndex(-1);

  // cdsSearch gets one string field per cdsCEP field, in the same order and size, because
  // PesquisarCepViaCep copies values by field index rather than by name.
  TVTClientDataSet& resultado = cdsSearch();
  resultado.SetProviderName(QString());
  TVTClientDataSet& modelo = FDmPesquisaCep.cdsCEP();
  for (int i = 0; i < modelo.FieldCount(); ++i)
    resultado.AddFieldDef(modelo.Fields(i).FieldName(), TFieldType::ftString, modelo.Fields(i).Size());
  resultado.CreateDataSet();
  std::vector<TDataSetColumn> colunas;
  for (const ColunaCep& c : kColunas) {
    const QString campo = QString::fromLatin1(c.campo);
    colunas.push_back({campo, modelo.FieldByName(campo).DisplayLabel()});
  }
  SetColunas(std::move(colunas));
  // Widths are set by position, so they line up only while the columns passed to SetColunas keep
  // the order of kColunas.
  for (int i = 0; i < static_cast<int>(std::size(kColunas)); ++i) gridResults()->setColumnWidth(i, kColunas[i].largura);
  resize(1000, 480);
  ClearCriteria();
}

TfrmPesquisaCEP::~TfrmPesquisaCEP() = default;

// Recreating the dataset drops every row while keeping the field definitions, and the shown count
// goes back to 0.
void TfrmPesquisaCEP::EsvaziarResultado() {
  cdsSearch().CreateDataSet();
  SetRecords(0);
}

void TfrmPesquisaCEP::btnSearchClick() {
  // The old rows go before validation, so a rejected search shows an empty grid rather than a
  // stale result.
  EsvaziarResultado();
  const QString cep = edCep->text().trimmed();
  QString aviso;
  // Under 2 characters means the CEP edit is blank (it reads "-"), so the search goes by state,
  // city and street and each must be given; a partly typed CEP such as "0131-" (5 characters) is
  // rejected, and only the full 9 go on.
  if (cep.size() < 2) {
    if (cbUF->currentText().isEmpty())
      aviso = QStringLiteral("Informe a UF.");
    else if (edCidade->currentText().trimmed().isEmpty())
      aviso = QStringLiteral("Informe a Cidade.");
    else if (edEndereco->text().trimmed().size() <= 2)
      aviso = QStringLiteral("Informe o Endereço com mais de 2 caracteres.");
  } else if (cep.size() != 9) {
    aviso = QStringLiteral("Informe um Cep válido.");
  }
  if (!aviso.isEmpty()) {
    Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("CEP"), aviso);
    return;
  }
  PesquisarCepViaCep();
}

void TfrmPesquisaCEP::PesquisarCepViaCep() {
  TDadosCep dados;
  dados.Cep = edCep->text();
  dados.UF = cbUF->currentText();
  dados.Cidade = edCidade->currentText().trimmed();
  dados.Logradouro = edEndereco->text();
  TVTClientDataSet& encontrados = FDmPesquisaCep.PesquisarDadosCepCDS(dados);
  TVTClientDataSet& resultado = cdsSearch();
  // Emptied again here because this public method may be called without going through
  // btnSearchClick.
  EsvaziarResultado();
  for (encontrados.First(); !encontrados.Eof(); encontrados.Next()) {
    resultado.Append();
    // Field i of the found row goes into field i of cdsSearch, which holds because the constructor
    // built cdsSearch from cdsCEP's fields in the same order.
    for (int i = 0; i < encontrados.FieldCount(); ++i) resultado.Fields(i).SetValue(encontrados.Fields(i).Value());
    resultado.Post();
  }
  resultado.First();
  SetRecords(resultado.RecordCount());
  // With exactly one match the focus moves to OK so it can be confirmed at once.
  if (resultado.RecordCount() == 1) btnOK()->setFocus();
}

void TfrmPesquisaCEP::btnOKClick() {
  TVTClientDataSet& r = cdsSearch();
  if (!r.Active() || r.IsEmpty()) {
    // Unlike the base, an empty result does not raise: Resultado is left empty and the dialog
    // still closes with OK.
    FResultado.reset();
  } else {
    QString cep = r.FieldByName(QStringLiteral("CEP")).AsString();
    // A CEP stored without its hyphen, such as "01310100", becomes "01310-100"; one already 9
    // characters long is kept as it is.
    if (cep.size() != 9) cep = cep.left(5) + u'-' + cep.mid(5, 3);
    QStringList lista{cep};
    // After the CEP the order is city, state, street, complement, district, the order in which
    // Resultado is read.
    for (const char* campo : {"LOCALIDADE", "UF", "LOGRADOURO", "COMPLEMENTO", "BAIRRO"})
      lista << TdmPesquisaCep::FormataDadosCep(r.FieldByName(QString::fromLatin1(campo)).AsString());
    FResultado = lista;
  }
  accept();
}

void TfrmPesquisaCEP::btnClearClick() {
  TfrmPesquisaBase::btnClearClick();
  edCep->clear();
  edCidade->setCurrentIndex(-1);
  edCidade->clearEditText();
  edEndereco->clear();
  cbUF->setCurrentIndex(-1);
  EsvaziarResultado();
}

void TfrmPesquisaCEP::btnCloseClick() {
  FResultado.reset();
  reject();
}

bool TfrmPesquisaCEP::eventFilter(QObject* watched, QEvent* event) {
  if (Enter(event)) {
    // Enter starts a search only when the CEP is complete (9 characters with the hyphen) or the
    // street has more than 2 characters, and the key is then consumed; in any other case it goes
    // on to the base filter.
    if (watched == edCep && edCep->text().trimmed().size() == 9) {
      Executar([this] { btnSearchClick(); });
      return true;
    }
    if (watched == edEndereco && edEndereco->text().trimmed().size() > 2) {
      Executar([this] { btnSearchClick(); });
      return true;
    }
  }
  return TfrmPesquisaBase::eventFilter(watched, event);
}

// Compiled here, not with the other meta-object code: that unit would see two
// declarations of bol::Money as a meta-type (data/ and report/ each have one).
#include "moc_uPesquisaCEP.cpp"
