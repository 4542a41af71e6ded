#pragma once
// The small editors of the remittance screen and its dialogs: the situation
// picker (TfrmAlterarSituacaoDuplicata), the collection-instruction editor
// (TfrmAlterarInstrucaoCobranca) and the mailing-address editor with its
// character counter (TfrmAlterarEnderecoEnvio).
//
// Each is a fixed-size modal dialog centred on the screen. "Confirmar"
// accepts only a text that is not empty once trimmed; a refusal is an
// information box (through the message interface) and the dialog stays open
// with its edit focused. "Cancelar" closes with the cancel result. The
// editors never throw.
//
// The caller fills the edit, runs the dialog modally and reads the edit only
// after the confirmation; the functions at the end of this header do exactly
// that, so that a cancelled dialog leaves the caller's value alone. UI thread
// only.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TVTClientDataSet;

// How a modal dialog is run: empty means exec(); tests pass a function that
// acts on the shown dialog and returns its result.
using TExecutarDialogo = std::function<int(QDialog&)>;

// "Alterar Situação": a situation code typed in edSit (upper case) or chosen
// in lcSit, the situation list of the main data module (COD_TA, DESC_TA).
class TfrmAlterarSituacaoDuplicata : public QDialog {
  Q_OBJECT

 public:
  // `situacoes` must outlive the dialog; its current record is not moved.
  explicit TfrmAlterarSituacaoDuplicata(TVTClientDataSet& situacoes, QWidget* parent = nullptr);

  QLineEdit* edSit() const { return edSit_; }
  QComboBox* lcSit() const { return lcSit_; }
  QPushButton* btConfirmar() const { return btConfirmar_; }
  QPushButton* btCancelar() const { return btCancelar_; }

  // "Confirmar": "Informe uma situação" for an empty code, "Situação
  // Inválida!" for a trimmed code not in the list; otherwise accepted. The
  // caller gets edSit's text as typed (blanks kept).
  void btConfirmarClick();
  void btCancelarClick() { reject(); }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // Typed codes move the list; a chosen or left list writes its key back.
  void edSitChange(const QString& texto);
  void lcSitCloseUp();
  bool ExisteSituacao(const QString& codigo) const;

  TVTClientDataSet& situacoes_;
  QLineEdit* edSit_;
  QComboBox* lcSit_;
  QPushButton* btConfirmar_;
  QPushButton* btCancelar_;
};

// "Alterar Instrução de Cobrança": edtInstrucao, at most 80 characters.
class TfrmAlterarInstrucaoCobranca : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAlterarInstrucaoCobranca(QWidget* parent = nullptr);

  QLineEdit* edtInstrucao() const { return edtInstrucao_; }
  QPushButton* btConfirmar() const { return btConfirmar_; }
  QPushButton* btCancelar() const { return btCancelar_; }

  // "Informe uma Instrução de Cobrança." for a text of blanks; otherwise
  // accepted.
  void btConfirmarClick();
  void btCancelarClick() { reject(); }

 private:
  QLineEdit* edtInstrucao_;
  QPushButton* btConfirmar_;
  QPushButton* btCancelar_;
};

// "Alterar Endereço de Cobrança": edtEndereco (at most 80 characters), the
// counter lblCaracteres ("<n> caracteres", red and bold above TamMax) and the
// read-only values lblBairro, lblCidade, lblUF and lblCEP.
class TfrmAlterarEnderecoEnvio : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAlterarEnderecoEnvio(QWidget* parent = nullptr);

  QLineEdit* edtEndereco() const { return edtEndereco_; }
  QLabel* lblCaracteres() const { return lblCaracteres_; }
  QLabel* lblBairro() const { return lblBairro_; }
  QLabel* lblCidade() const { return lblCidade_; }
  QLabel* lblUF() const { return lblUF_; }
  QLabel* lblCEP() const { return lblCEP_; }
  QPushButton* btConfirmar() const { return btConfirmar_; }
  QPushButton* btCancelar() const { return btCancelar_; }

  // The length above which the counter warns (80 at creation). Setting it
  // redraws the counter, so the order of the caller's settings does not
  // matter.
  int TamMax() const { return FTamMax; }
  void SetTamMax(int tamMax);

  // "Informe o Endereço de cobrança" for a text of blanks; otherwise
  // accepted, also above TamMax (the counter only warns).
  void btConfirmarClick();
  void btCancelarClick() { reject(); }

 private:
  void edtEnderecoChange();

  int FTamMax = 80;
  QLineEdit* edtEndereco_;
  QLabel* lblCaracteres_;
  QLabel* lblBairro_;
  QLabel* lblCidade_;
  QLabel* lblUF_;
  QLabel* lblCEP_;
  QPushButton* btConfirmar_;
  QPushButton* btCancelar_;
};

// --- the callers' pattern ---

// The situation picker: the code as typed (upper case) when confirmed;
// nothing when cancelled.
std::optional<QString> EscolherSituacao(TVTClientDataSet& situacoes, QWidget* parent = nullptr,
                                        const TExecutarDialogo& executar = {});

// The instruction editor over `instrucao`: true, and the edited text in
// `instrucao`, when confirmed; false with `instrucao` unchanged when
// cancelled.
bool AlterarInstrucaoCobranca(QString& instrucao, QWidget* parent = nullptr,
                              const TExecutarDialogo& executar = {});

// The mailing address shown by the address editor; only Endereco is edited.
struct TEnderecoEnvio {
  QString Endereco;
  QString Bairro;
  QString Cidade;
  QString UF;
  QString CEP;
};

// The address editor over `endereco` with the warning length `tamMax`: true,
// and the edited text in endereco.Endereco, when confirmed; false with
// `endereco` unchanged when cancelled.
bool AlterarEnderecoEnvio(TEnderecoEnvio& endereco, int tamMax, QWidget* parent = nullptr,
                          const TExecutarDialogo& executar = {});
