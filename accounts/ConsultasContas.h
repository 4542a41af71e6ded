#pragma once
// The queries of the branch-account screen and of the account searches, kept
// apart from the widgets. Each function gives a dataset or criteria query its
// SQL, criteria and placeholders; values typed by the user or read from the
// database travel as bound parameters, and the one placeholder that carries
// SQL text (the list of branch codes) accepts digits and commas only.
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"

// One ERP bank account (all columns of CONTA) by the parameter
// :INFORME_CODIGO; key COD_CO.
void DefinirContaFilial(TVTClientDataSet& conta);

// The branch links (CONTA_FILIAL) of one account by :INFORME_CODIGO, each
// with its branch's name NOME_FI (read only: only CONTA_CF and FILIAL_CF are
// written), in branch order; key CONTA_CF and FILIAL_CF.
void DefinirFiliaisConta(TVTClientDataSet& filiais);

// The bank-account search: COD_CO, CONTA_CO, BANCO_CO, DESCRICAO_CO of
// CONTA; criteria CODIGO (equal code), CONTA and BANCO (the text anywhere in
// the column), off, and ATIVOS (DESATIVA_CO = 'N'), always on.
void DefinirPesquisaConta(TVTSQLQuery& query);

// The branch picker: SELECAO (0, a mark the user sets), COD_FI, NOME_FI of
// every branch in code order; criterion FILIAL leaves out the codes of the
// placeholder FILIAIS (a comma-separated list of integers), off.
void DefinirPesquisaFilial(TVTSQLQuery& query);

// The collection-account search: COD_CC, NOME_CC of every account, active or
// not, in code order.
void DefinirPesquisaContaCobranca(TVTSQLQuery& query);
