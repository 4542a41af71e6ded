#pragma once
// The search dialogs built on TfrmPesquisaBase: clients, representatives
// (representatives, agents and sales managers of one ERP table) and
// remittances of collection accounts. Each adds its criteria controls, its
// criteria query (PesquisaConsultas.h), its result columns and FillParams:
// a criterion is switched on exactly when its control holds a value, and the
// value travels as a bound parameter. Code edits accept digits only.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <memory>

#include "controls/PesquisaConsultas.h"
#include "controls/uPesquisaPadrao.h"

// "Pesquisar clientes"; the caller reads COD_CL and NOME_CL of cdsSearch.
class TfrmPesquisarClientes : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  // The lists (states, representatives by kind) and the connection come
  // from `consultas`, which must outlive the dialog's creation.
  explicit TfrmPesquisarClientes(TConsultasPesquisa& consultas, QWidget* parent = nullptr);
  void FillParams() override;

  QLineEdit* edtCodigo;
  QLineEdit* edtCnpj;
  QLineEdit* edtNome;
  QLineEdit* edtFantas;
  QLineEdit* edtCidade;
  QLineEdit* edtEmail;
  QComboBox* cbUF;
  QComboBox* cbRepres;
  QLineEdit* edtRepres;
  QComboBox* cbPreposto;
  QLineEdit* edtPrepos;
  QComboBox* cbGerente;
  QLineEdit* edtGerente;
};

// "Pesquisar representante": active representatives only.
class TfrmPesquisarRepresentante : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  explicit TfrmPesquisarRepresentante(TConsultasPesquisa& consultas, QWidget* parent = nullptr);
  void FillParams() override;

  QLineEdit* edtCodigo;
  QLineEdit* edtCnpj;
  QLineEdit* edtNome;
  QComboBox* cbUF;
  QLineEdit* edtCidade;
  QLineEdit* edtRua;
};

// "Pesquisar Remessa"; the caller reads COD_RC of cdsSearch.
class TfrmPesquisarRemessas : public TfrmPesquisaBase {
  Q_OBJECT

 public:
  explicit TfrmPesquisarRemessas(TConsultasPesquisa& consultas, QWidget* parent = nullptr);
  void FillParams() override;
  // The base clearing, then both dates empty and no account chosen.
  void btnClearClick() override;

  TVTDateEdit* DATA_INI;
  TVTDateEdit* DATA_FIM;
  QComboBox* cbContaCobranca;

 private:
  // The dialog's registered copy of the collection accounts (owned by the
  // provider, refreshed when an account is saved), the lookup's list.
  TVTClientDataSet* FcdsContasCobrancas;
};

// Shared by the dialogs: an edit that accepts digits only.
void SomenteDigitos(QLineEdit* edit);
