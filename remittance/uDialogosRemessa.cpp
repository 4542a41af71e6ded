/*
 * Builds the three remittance editors and the functions that run them. Each constructor lays out
 * its widgets, wires its two buttons through Botoes to its own btConfirmarClick and
 * btCancelarClick, and calls Fixar last, once the layout is complete. A confirm handler either
 * refuses through Recusar, leaving the dialog open, or calls accept(). The free functions at the
 * end fill the dialog's edit, run it through Executar and copy the edit back only when the result
 * is QDialog::Accepted.
 */
#include "remittance/uDialogosRemessa.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "data/Mensagens.h"
#include "data/VTClientDataset.h"

namespace {

// Typed and pasted text is turned to upper case as it is entered.
class TMaiusculas : public QValidator {
 public:
  using QValidator::QValidator;
  // Always returns Acceptable, so the validator never blocks an entry; it only rewrites the text
  // in place.
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return Acceptable;
  }
};

// The two buttons at the foot of every editor, wired to its handlers.
template <class Dialogo>
QHBoxLayout* Botoes(Dialogo* dialogo, QPushButton*& confirmar, QPushButton*& cancelar) {
  // The buttons are children of the dialog and are deleted with it; the dialog is also the context
  // of both connections, so neither lambda can run after it is gone.
  confirmar = new QPushButton(QStringLiteral("Confirmar"), dialogo);
  confirmar->setObjectName(QStringLiteral("btConfirmar"));
  cancelar = new QPushButton(QStringLiteral("Cancelar"), dialogo);
  cancelar->setObjectName(QStringLiteral("btCancelar"));
  // Enter in the edit must not close the dialog past the checks.
  confirmar->setAutoDefault(false);
  cancelar->setAutoDefault(false);
  // The handler is reached through a lambda rather than a slot pointer, so any type with public
  // btConfirmarClick and btCancelarClick methods can use this helper.
  QObject::connect(confirmar, &QPushButton::clicked, dialogo, [dialogo] { dialogo->btConfirmarClick(); });
  QObject::connect(cancelar, &QPushButton::clicked, dialogo, [dialogo] { dialogo->btCancelarClick(); });
  auto* linha = new QHBoxLayout;
  linha->addStretch();
  linha->addWidget(confirmar);
  linha->addWidget(cancelar);
  return linha;
}

// Modal, fixed at the size its contents ask for; without a parent Qt centres
// a dialog on the screen.
void Fixar(QDialog* dialogo) {
  dialogo->setModal(true);
  dialogo->setSizeGripEnabled(false);
  // sizeHint is read only once, here, so Fixar must be the last step of a constructor; a widget
  // added afterwards would not enlarge the dialog.
  dialogo->setFixedSize(dialogo->sizeHint());
}

// Refuses: the information box, then the edit gets the focus back.
void Recusar(QLineEdit* edit, const QString& texto) {
  // Returns void, so a confirm handler can write "return Recusar(...)" and never reach its
  // accept().
  MsgInformacao(texto);
  edit->setFocus();
}

int Executar(QDialog& dialogo, const TExecutarDialogo& executar) {
  // An empty std::function means the ordinary modal exec(); a set one replaces it, and the callers
  // compare its int with QDialog::Accepted.
  return executar ? executar(dialogo) : dialogo.exec();
}

QLabel* Valor(QWidget* pai, const char* nome) {
  // A value label: the user can select and copy its text but not edit it, and the object name lets
  // the label be found by name.
  auto* l = new QLabel(pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

// --- situation picker ---

TfrmAlterarSituacaoDuplicata::TfrmAlterarSituacaoDuplicata(TVTClientDataSet& situacoes, QWidget* parent)
    : QDialog(parent), situacoes_(situacoes), edSit_(new QLineEdit(this)), lcSit_(new QComboBox(this)) {
  setObjectName(QStringLiteral("frmAlterarSituacaoDuplicata"));
  setWindowTitle(QStringLiteral("Alterar Situação"));
  edSit_->setObjectName(QStringLiteral("edSit"));
  edSit_->setValidator(new TMaiusculas(edSit_));
  edSit_->setMaximumWidth(80);
  lcSit_->setObjectName(QStringLiteral("lcSit"));
  lcSit_->setMinimumWidth(260);

  // The list is read without moving the shared dataset's current record.
  const TField* codigo = situacoes_.Active() ? situacoes_.FindField(QStringLiteral("COD_TA")) : nullptr;
  const TField* descricao = situacoes_.Active() ? situacoes_.FindField(QStringLiteral("DESC_TA")) : nullptr;
  // With the dataset closed the combo stays empty and ExisteSituacao refuses every code; when only
  // DESC_TA is missing, the combo is empty but codes can still be confirmed. Each item shows the
  // trimmed description and carries the trimmed code as its data.
  if (codigo && descricao)
    for (int r = 0; r < situacoes_.RecordCount(); ++r)
      lcSit_->addItem(VariantAsString(situacoes_.RowValue(r, descricao->Index())).trimmed(),
                      VariantAsString(situacoes_.RowValue(r, codigo->Index())).trimmed());
  // No item is chosen at first, so only a typed code or the user's pick selects one.
  lcSit_->setCurrentIndex(-1);

  // textEdited fires only when the user types, not on setText, so lcSitCloseUp writing the code
  // back does not run edSitChange again.
  connect(edSit_, &QLineEdit::textEdited, this, [this](const QString& t) { edSitChange(t); });
  // activated fires only on a user's pick; the setCurrentIndex call in edSitChange does not
  // trigger it.
  connect(lcSit_, qOverload<int>(&QComboBox::activated), this, [this](int) { lcSitCloseUp(); });
  // The filter catches the list losing focus, so leaving it by keyboard also writes its code into
  // the edit.
  lcSit_->installEventFilter(this);

  auto* linha = new QHBoxLayout;
  linha->addWidget(edSit_);
  linha->addWidget(lcSit_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Alterar Situações das Duplicatas para:"), this));
  layout->addLayout(linha);
  layout->addLayout(Botoes(this, btConfirmar_, btCancelar_));
  Fixar(this);
}

void TfrmAlterarSituacaoDuplicata::edSitChange(const QString& texto) {
  // An exact match against the item data; findData returns -1 for a code that has no item, which
  // clears the shown choice. Typing "A" then "AB" moves to the item with code "AB", or to none.
  lcSit_->setCurrentIndex(lcSit_->findData(texto));
}

void TfrmAlterarSituacaoDuplicata::lcSitCloseUp() {
  // With no current item nothing is written, so the typed text stays as it is.
  if (lcSit_->currentIndex() >= 0) edSit_->setText(lcSit_->currentData().toString());
}

bool TfrmAlterarSituacaoDuplicata::eventFilter(QObject* objeto, QEvent* evento) {
  // The base result is returned, so the focus event still reaches the combo.
  if (objeto == lcSit_ && evento->type() == QEvent::FocusOut) lcSitCloseUp();
  return QDialog::eventFilter(objeto, evento);
}

bool TfrmAlterarSituacaoDuplicata::ExisteSituacao(const QString& codigo) const {
  if (!situacoes_.Active()) return false;
  const TField* campo = situacoes_.FindField(QStringLiteral("COD_TA"));
  if (!campo) return false;
  for (int r = 0; r < situacoes_.RecordCount(); ++r)
    if (VariantAsString(situacoes_.RowValue(r, campo->Index())).trimmed() == codigo) return true;
  return false;
}

void TfrmAlterarSituacaoDuplicata::btConfirmarClick() {
  const QString codigo = edSit_->text().trimmed();
  if (codigo.isEmpty()) return Recusar(edSit_, QStringLiteral("Informe uma situação"));
  if (!ExisteSituacao(codigo)) return Recusar(edSit_, QStringLiteral("Situação Inválida!"));
  accept();
}

// --- instruction editor ---

TfrmAlterarInstrucaoCobranca::TfrmAlterarInstrucaoCobranca(QWidget* parent)
    : QDialog(parent), edtInstrucao_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("frmAlterarInstrucaoCobranca"));
  setWindowTitle(QStringLiteral("Alterar Instrução de Cobrança"));
  edtInstrucao_->setObjectName(QStringLiteral("edtInstrucao"));
  // setMaxLength also cuts text given through setText, so an instruction longer than 80 characters
  // reaches the edit shortened.
  edtInstrucao_->setMaxLength(80);
  edtInstrucao_->setMinimumWidth(480);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edtInstrucao_);
  layout->addLayout(Botoes(this, btConfirmar_, btCancelar_));
  Fixar(this);
}

void TfrmAlterarInstrucaoCobranca::btConfirmarClick() {
  if (edtInstrucao_->text().trimmed().isEmpty())
    return Recusar(edtInstrucao_, QStringLiteral("Informe uma Instrução de Cobrança."));
  accept();
}

// --- address editor ---

TfrmAlterarEnderecoEnvio::TfrmAlterarEnderecoEnvio(QWidget* parent)
    : QDialog(parent),
      edtEndereco_(new QLineEdit(this)),
      lblCaracteres_(Valor(this, "lblCaracteres")),
      lblBairro_(Valor(this, "lblBairro")),
      lblCidade_(Valor(this, "lblCidade")),
      lblUF_(Valor(this, "lblUF")),
      lblCEP_(Valor(this, "lblCEP")) {
  setObjectName(QStringLiteral("frmAlterarEnderecoEnvio"));
  setWindowTitle(QStringLiteral("Alterar Endereço de Cobrança"));
  edtEndereco_->setObjectName(QStringLiteral("edtEndereco"));
  edtEndereco_->setMaxLength(80);
  edtEndereco_->setMinimumWidth(480);
  // Wide enough for the bold warning of the longest text.
  QFont negrito = lblCaracteres_->font();
  negrito.setBold(true);
  // Measured with the bold font because the counter turns bold when it warns; a label sized for
  // the plain font would otherwise grow inside a fixed-size dialog.
  lblCaracteres_->setMinimumWidth(QFontMetrics(negrito).horizontalAdvance(QStringLiteral("000 caracteres")));
  // textChanged fires for setText as well as for typing, so the counter follows the text a caller
  // puts in.
  connect(edtEndereco_, &QLineEdit::textChanged, this, [this] { edtEnderecoChange(); });

  auto* grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("Endereço:"), this), 0, 0, 1, 4);
  grade->addWidget(edtEndereco_, 1, 0, 1, 3);
  grade->addWidget(lblCaracteres_, 1, 3);
  int linha = 2;
  // Rows 2 to 5: each caption goes in column 0 and its value spans columns 1 to 3.
  for (auto [rotulo, valor] :
       {std::pair{"Bairro:", lblBairro_}, {"Cidade:", lblCidade_}, {"Estado:", lblUF_}, {"CEP:", lblCEP_}}) {
    grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
    grade->addWidget(valor, linha++, 1, 1, 3);
  }
  grade->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grade);
  layout->addLayout(Botoes(this, btConfirmar_, btCancelar_));
  // Draws the counter for the empty edit before Fixar reads the size hint.
  edtEnderecoChange();
  Fixar(this);
}

void TfrmAlterarEnderecoEnvio::SetTamMax(int tamMax) {
  // The edit still holds at most 80 characters, so with a limit of 80 or more the counter can
  // never warn; a limit of 0 warns for any text.
  FTamMax = tamMax;
  edtEnderecoChange();
}

void TfrmAlterarEnderecoEnvio::edtEnderecoChange() {
  const int tamanho = static_cast<int>(edtEndereco_->text().size());
  // The warning starts strictly above the limit: with a limit of 60, 60 characters stay black and
  // 61 turn red and bold.
  const bool excede = tamanho > FTamMax;
  lblCaracteres_->setText(QString::number(tamanho) + QStringLiteral(" caracteres"));
  QPalette paleta = lblCaracteres_->palette();
  // WindowText is the colour a QLabel draws its text with.
  paleta.setColor(QPalette::WindowText, excede ? QColor(Qt::red) : QColor(Qt::black));
  lblCaracteres_->setPalette(paleta);
  QFont fonte = lblCaracteres_->font();
  fonte.setBold(excede);
  lblCaracteres_->setFont(fonte);
}

void TfrmAlterarEnderecoEnvio::btConfirmarClick() {
  if (edtEndereco_->text().trimmed().isEmpty())
    return Recusar(edtEndereco_, QStringLiteral("Informe o Endereço de cobrança"));
  accept();
}

// --- the callers' pattern ---

std::optional<QString> EscolherSituacao(TVTClientDataSet& situacoes, QWidget* parent,
                                        const TExecutarDialogo& executar) {
  TfrmAlterarSituacaoDuplicata dialogo(situacoes, parent);
  // Any result other than Accepted, including a value returned by a test hook, counts as
  // cancelled.
  if (Executar(dialogo, executar) != QDialog::Accepted) return std::nullopt;
  return dialogo.edSit()->text();
}

bool AlterarInstrucaoCobranca(QString& instrucao, QWidget* parent, const TExecutarDialogo& executar) {
  TfrmAlterarInstrucaoCobranca dialogo(parent);
  dialogo.edtInstrucao()->setText(instrucao);
  if (Executar(dialogo, executar) != QDialog::Accepted) return false;
  instrucao = dialogo.edtInstrucao()->text();
  return true;
}

bool AlterarEnderecoEnvio(TEnderecoEnvio& endereco, int tamMax, QWidget* parent,
                          const TExecutarDialogo& executar) {
  TfrmAlterarEnderecoEnvio dialogo(parent);
  dialogo.SetTamMax(tamMax);
  // setText raises textChanged, so the counter shows the length of the given address, cut to 80
  // characters.
  dialogo.edtEndereco()->setText(endereco.Endereco);
  dialogo.lblBairro()->setText(endereco.Bairro);
  dialogo.lblCidade()->setText(endereco.Cidade);
  dialogo.lblUF()->setText(endereco.UF);
  dialogo.lblCEP()->setText(endereco.CEP);
  if (Executar(dialogo, executar) != QDialog::Accepted) return false;
  endereco.Endereco = dialogo.edtEndereco()->text();
  return true;
}

#include "moc_uDialogosRemessa.cpp"
