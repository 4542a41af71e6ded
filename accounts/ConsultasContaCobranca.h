#pragma once
// The queries of the collection-account setup screen, kept apart from the
// widgets: the carteiras of one bank and the three detail tables of an
// account. Every value travels as a bound parameter. (The account row is
// TCadastroContasCobranca::NovoDataSetConta's, the ERP account row
// DefinirContaFilial's.)
#include "data/VTClientDataset.h"

// The carteiras (CODIGO_CA, DESCRICAO_CA) of the bank :BANCO, by description.
void DefinirCarteirasBanco(TVTClientDataSet& carteiras);

// Every column of CONTAS_COBRANCA_PARAMETROS of the account :COD_CC and of
// the rows bound to no account (-1), by key; key COD_CP.
void DefinirParametrosConta(TVTClientDataSet& parametros);

// Every column of CONTAS_COBRANCA_SITDUP of the account :INFORME_CODIGO, by
// key, with the situation's name SITUACAO_DESCRICAO (TABELA 12, read only);
// key COD_ST.
void DefinirSituacoesProcedimento(TVTClientDataSet& situacoes);

// Every column of CONTAS_COBRANCA_SIT_CART of the account :INFORME_CODIGO, by
// key, with SITUACAO_DESCRICAO; key COD_SC.
void DefinirSituacoesCarteira(TVTClientDataSet& situacoes);
