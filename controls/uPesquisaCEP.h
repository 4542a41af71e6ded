#pragma once
// TfrmPesquisaCEP: the postal-code search dialog ("Pesquisa CEP"). The user
// types a CEP, or a state, city and street, presses "&Procurar" (or Enter in
// the CEP or street edit) and picks one row; OK closes the dialog and
// Resultado() then holds [CEP, city, state, street, complement, district].
// A failed search (no connection, time-out, a bad reply) is shown as an
// error and the dialog stays usable.
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "controls/DPesquisaCEP.h"
#include "controls/PesquisaConsultas.h"
#include "controls/uPesquisaPadrao.h"

class TfrmPesquisaCEP : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  // The states and cities come from `consultas`.
  TfrmPesquisaCEP(TConsultasPesquisa& consultas, TConfigCep config, QWidget* parent = nullptr);
  ~TfrmPesquisaCEP() override;

  // Validates the criteria (warnings with the caption "CEP") and searches.
  void btnSearchClick() override;
  // The chosen row into Resultado (none for an empty result); closes with OK.
  void btnOKClick() override;
  // The base clearing, the four criteria, and no result.
  void btnClearClick() override;
  // No result; closes without OK.
  void btnCloseClick() override;
  // The search itself, without validation.
  void PesquisarCepViaCep();

  const std::optional<QStringList>& Resultado() const { return FResultado; }
  TdmPesquisaCep& DmPesquisaCep() { return FDmPesquisaCep; }

  QLineEdit* edCep;
  QComboBox* cbUF;
  QComboBox* edCidade;
  QLineEdit* edEndereco;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EsvaziarResultado();

  TConsultasPesquisa& consultas_;
  TdmPesquisaCep FDmPesquisaCep;
  std::optional<QStringList> FResultado;
};
