/*
 * Sets up the datasets and criteria queries of the branch-account screen and the account searches.
 * Dataset functions close the dataset, then set its SQL, with values bound by name, and its key
 * fields. Search functions replace the SQL and clear the criteria before adding their own, then
 * call Loaded after everything is declared.
 */
#include "accounts/ConsultasContas.h"

void DefinirContaFilial(TVTClientDataSet& conta) {
  conta.Close();
  conta.SetSQL(
      QStringList{QStringLiteral("SELECT * FROM CONTA"), QStringLiteral("WHERE COD_CO = :INFORME_CODIGO")});
  conta.SetKeyFields({QStringLiteral("COD_CO")});
}

void DefinirFiliaisConta(TVTClientDataSet& filiais) {
  filiais.Close();
  filiais.SetSQL(QStringList{
      QStringLiteral("SELECT CF.CONTA_CF, CF.FILIAL_CF, F.NOME_FI"),
      QStringLiteral("FROM CONTA_FILIAL CF"),
      QStringLiteral("LEFT JOIN FILIAL F ON (F.COD_FI = CF.FILIAL_CF)"),
      QStringLiteral("WHERE CF.CONTA_CF = :INFORME_CODIGO"),
      QStringLiteral("ORDER BY CF.FILIAL_CF"),
  });
  // The key is made of two columns because one account links to many branches and one branch to
  // many accounts.
  filiais.SetKeyFields({QStringLiteral("CONTA_CF"), QStringLiteral("FILIAL_CF")});
  filiais.SetUpdateTableName(QStringLiteral("CONTA_FILIAL"));
}

void DefinirPesquisaConta(TVTSQLQuery& query) {
  query.SetSQL(QStringList{QStringLiteral("SELECT COD_CO,CONTA_CO,BANCO_CO,DESCRICAO_CO FROM CONTA")});
  TCriteria& c = query.Criteria();
  // Cleared before adding, so a criterion left on this query by an earlier setup cannot filter it
  // twice or linger.
  c.Clear();
  // Each criterion pairs a name with a condition whose bracketed placeholder is filled when the
  // criterion is on; e.g. CONTA "12" gives CONTA_CO LIKE '%12%'.
  c.Add(QStringLiteral("CODIGO"), QStringLiteral("COD_CO = [CODIGO]"), false);
  c.Add(QStringLiteral("CONTA"), QStringLiteral("CONTA_CO LIKE '%[CONTA]%'"), false);
  c.Add(QStringLiteral("BANCO"), QStringLiteral("BANCO_CO LIKE '%[BANCO]%'"), false);
  // Deactivated accounts are never offered.
  c.Add(QStringLiteral("ATIVOS"), QStringLiteral("DESATIVA_CO = 'N'"), true);
  query.Loaded();
}

void DefinirPesquisaFilial(TVTSQLQuery& query) {
  // SELECAO is the picker's tick box: a computed column the grid edits in
  // memory only.
  query.SetSQL(
      QStringList{QStringLiteral("SELECT CAST(0 AS INTEGER) AS SELECAO, COD_FI, NOME_FI FROM FILIAL"),
                  QStringLiteral("ORDER BY COD_FI")});
  TCriteria& c = query.Criteria();
  c.Clear();
  c.Add(QStringLiteral("FILIAL"), QStringLiteral("COD_FI NOT IN ([FILIAIS])"), false);
  // Declared an integer list because [FILIAIS] is put into the SQL text instead of being bound;
  // e.g. 3,7 gives COD_FI NOT IN (3,7).
  query.SetStringParamKind(QStringLiteral("FILIAIS"), TStringParamKind::IntegerList);
  query.Loaded();
}

void DefinirPesquisaContaCobranca(TVTSQLQuery& query) {
  query.SetSQL(QStringList{QStringLiteral("SELECT COD_CC,NOME_CC FROM CONTAS_COBRANCA ORDER BY COD_CC")});
  // Cleared even though nothing is added, so no criterion from an earlier use filters this list.
  query.Criteria().Clear();
  query.Loaded();
}
