/*
 * Prepares the client datasets of the collection-account setup screen. Each function closes the
 * dataset and gives it SQL that takes its values only through named parameters. Where rows are
 * edited, it also sets the key fields and the table that edits go to.
 */
#include "accounts/ConsultasContaCobranca.h"

void DefinirCarteirasBanco(TVTClientDataSet& carteiras) {
  // Closed before its SQL changes; the caller binds :BANCO and opens it again.
  carteiras.Close();
  carteiras.SetSQL(QStringList{QStringLiteral("SELECT CODIGO_CA, DESCRICAO_CA FROM CARTEIRA"),
                               QStringLiteral("WHERE BANCO_CA = :BANCO"),
                               QStringLiteral("ORDER BY DESCRICAO_CA, CODIGO_CA")});
}

void DefinirParametrosConta(TVTClientDataSet& parametros) {
  parametros.Close();
  // Rows with CONTA_COBRANCA_CP = -1 come back next to the account's own rows, mixed together in
  // COD_CP order.
  parametros.SetSQL(QStringList{
      QStringLiteral("SELECT * FROM CONTAS_COBRANCA_PARAMETROS"),
      QStringLiteral("WHERE (CONTA_COBRANCA_CP = :COD_CC) OR (CONTA_COBRANCA_CP = -1)"),
      QStringLiteral("ORDER BY COD_CP"),
  });
  parametros.SetKeyFields({QStringLiteral("COD_CP")});
}

void DefinirSituacoesProcedimento(TVTClientDataSet& situacoes) {
  situacoes.Close();
  // The LEFT JOIN keeps a situation row that has no matching TABELA entry; its SITUACAO_DESCRICAO
  // is then NULL.
  situacoes.SetSQL(QStringList{
      QStringLiteral("SELECT S.*, T.DESC_TA AS SITUACAO_DESCRICAO FROM CONTAS_COBRANCA_SITDUP S"),
      QStringLiteral("LEFT JOIN TABELA T ON (T.NUM_TA = '12' AND T.COD_TA = S.SITUACAO_ST)"),
      QStringLiteral("WHERE S.CONTA_COBRANCA_ST = :INFORME_CODIGO"),
      QStringLiteral("ORDER BY S.COD_ST"),
  });
  situacoes.SetKeyFields({QStringLiteral("COD_ST")});
  // Names CONTAS_COBRANCA_SITDUP as the table for edits, since the select also reads the joined
  // TABELA.
  situacoes.SetUpdateTableName(QStringLiteral("CONTAS_COBRANCA_SITDUP"));
}

void DefinirSituacoesCarteira(TVTClientDataSet& situacoes) {
  situacoes.Close();
  situacoes.SetSQL(QStringList{
      QStringLiteral("SELECT S.*, T.DESC_TA AS SITUACAO_DESCRICAO FROM CONTAS_COBRANCA_SIT_CART S"),
      QStringLiteral("LEFT JOIN TABELA T ON (T.NUM_TA = '12' AND T.COD_TA = S.SITUACAO_SC)"),
      QStringLiteral("WHERE S.CONTA_COBRANCA_SC = :INFORME_CODIGO"),
      QStringLiteral("ORDER BY S.COD_SC"),
  });
  situacoes.SetKeyFields({QStringLiteral("COD_SC")});
  situacoes.SetUpdateTableName(QStringLiteral("CONTAS_COBRANCA_SIT_CART"));
}
