/*
 * Registers three search dialogs on the configuration. Each dialog is built when needed by a
 * factory that shares the one `consultas` provider.
 */
#include "PesquisaRegistro.h"

#include "controls/FPesquisaTabela.h"
#include "controls/uPesquisaDialogos.h"

void ConfigurarFormsPesquisa(TVTConfigPesq& config, TConsultasPesquisa& consultas) {
  using TP = TVTTabelaPesquisa;
  // The factories capture this pointer rather than a copy, so `consultas` must stay alive for as
  // long as the registry can create dialogs.
  TConsultasPesquisa* c = &consultas;
  config.AddFormPesquisa(
      TP::tpRepresPrepGerente, [c](QWidget* pai) -> QDialog* { return new TfrmPesquisarRepresentante(*c, pai); },
      QStringLiteral("gridResults"), QStringLiteral("COD_RE"));
  config.AddFormPesquisa(
      TP::tpTabelas, [c](QWidget* pai) -> QDialog* { return new TfrmPesquisaTabela(c->Conexao(), pai); },
      QStringLiteral("dbgPesq"), QStringLiteral("COD_TA"));
  config.AddFormPesquisa(
      TP::tpCliente, [c](QWidget* pai) -> QDialog* { return new TfrmPesquisarClientes(*c, pai); },
      QStringLiteral("gridResults"), QStringLiteral("COD_CL"));
}
