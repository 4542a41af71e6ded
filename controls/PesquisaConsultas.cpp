/*
 * Builds the SQL behind the search dialogs and the code lookups, and checks every table or column
 * name against IdentificadorSql before it is placed in the text. Typed values go in as '[NAME]'
 * placeholders and are filled by SetStringParam. ConsultaDoCodigo builds the single-code query
 * that both DescricaoDoCodigo and QuantidadeDoCodigo open, each asking for a different select
 * list. The DefinirPesquisa functions set up the base SQL and a fresh criteria list on a query the
 * dialog owns. DefinirPesquisaTabela builds the complete code-table search on a client dataset.
 */
#include "PesquisaConsultas.h"

#include <QRegularExpression>

#include "data/DPrinc.h"

namespace {

// Opens the query, collects `campo` from every row with spaces trimmed, and closes it again. A
// query with no rows gives an empty list.
QStringList Coluna(TVTSQLQuery& query, const QString& campo) {
  QStringList valores;
  query.Open();
  for (; !query.Eof(); query.Next()) valores << query.FieldByName(campo).AsString().trimmed();
  query.Close();
  return valores;
}

// Throws rather than returning, so no unchecked name can reach the SQL text. Example:
// "CONTA.COD_CO" passes, while "COD CO" or "1COD" throw.
void ExigirIdentificador(const QString& nome) {
  if (!IdentificadorSql(nome))
    throw EDatabaseError(QStringLiteral("Nome inválido para a pesquisa: \"%1\".").arg(nome));
}

// "select <lista> from <table> where <column> = <code>" and the narrowing
// conditions, every value bound.
void ConsultaDoCodigo(TVTSQLQuery& query, const TBuscaCodigo& busca, const QString& lista, const QString& codigo) {
  ExigirIdentificador(busca.Tabela);
  ExigirIdentificador(busca.CampoPesquisa);
  // Only names that have passed ExigirIdentificador are formatted into the text. The code itself
  // stays a placeholder, bound on the next lines.
  QStringList sql{QStringLiteral("select %1 from %2 where %3 = '[CODIGO]'").arg(lista, busca.Tabela, busca.CampoPesquisa)};
  if (!busca.CampoProduto.isEmpty()) {
    ExigirIdentificador(busca.CampoProduto);
    sql << QStringLiteral(" and %1 = '[PRODUTO]'").arg(busca.CampoProduto);
  }
  // "num_ta" is a fixed literal, so it needs no identifier check. Only whether CodigoTabela is set
  // decides if the condition is added.
  if (!busca.CodigoTabela.isEmpty()) sql << QStringLiteral(" and num_ta = '[NUM_TA]'");
  query.SetSQL(sql);
  query.SetStringParam(QStringLiteral("CODIGO"), codigo);
  // Each parameter is set only when its condition was added above, so no placeholder is left
  // without a matching condition.
  if (!busca.CampoProduto.isEmpty()) query.SetStringParam(QStringLiteral("PRODUTO"), busca.CodigoProdutos);
  if (!busca.CodigoTabela.isEmpty()) query.SetStringParam(QStringLiteral("NUM_TA"), busca.CodigoTabela);
}

}  // namespace

QString DescricaoDoCodigo(QSqlDatabase conexao, const TBuscaCodigo& busca, const QString& campoRetorno,
                          const QString& codigo) {
  // campoRetorno becomes the whole select list, so it is checked here. ConsultaDoCodigo checks
  // only the table and search columns.
  ExigirIdentificador(campoRetorno);
  TVTSQLQuery query;
  query.SetSQLConnection(std::move(conexao));
  ConsultaDoCodigo(query, busca, campoRetorno, codigo);
  query.Open();
  // An Eof result means no row has the code, and the empty string is returned. Otherwise only the
  // first row's first column is read.
  const QString descricao = query.Eof() ? QString() : query.Value(0).toString().trimmed();
  query.Close();
  return descricao;
}

qint64 QuantidadeDoCodigo(QSqlDatabase conexao, const TBuscaCodigo& busca, const QString& codigo) {
  TVTSQLQuery query;
  query.SetSQLConnection(std::move(conexao));
  // count(*) always returns exactly one row, so NumReg is read without an Eof check. A code that
  // is not present gives 0.
  ConsultaDoCodigo(query, busca, QStringLiteral("count(*) as NumReg"), codigo);
  query.Open();
  const qint64 registros = query.FieldByName(QStringLiteral("NumReg")).AsLargeInt();
  query.Close();
  return registros;
}

bool IdentificadorSql(const QString& nome) {
  // Allows at most one qualifying dot. "A.B" matches, "A.B.C" and an empty name do not. The
  // expression is static, so it is compiled only once.
  static const QRegularExpression kIdentificador(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
  return kIdentificador.match(nome).hasMatch();
}

QSqlDatabase TConsultasPesquisaPrinc::Conexao() {
  return dm_.sqlCon().Database();
}

QStringList TConsultasPesquisaPrinc::UFS() {
  return dm_.UFS();
}

QStringList TConsultasPesquisaPrinc::Cidades(const QString& uf) {
  return CidadesDaUF(Conexao(), uf);
}

TReferenceList TConsultasPesquisaPrinc::Representantes(const QString& codigo, const QString& tipo) {
  return dm_.Representantes(codigo, tipo);
}

TVTClientDataSet* TConsultasPesquisaPrinc::ContasCobranca() {
  return dm_.ContasCobranca();
}

QStringList CidadesDaUF(QSqlDatabase conexao, const QString& uf) {
  TVTSQLQuery query;
  query.SetSQLConnection(std::move(conexao));
  query.SetSQL(QStringList{QStringLiteral("SELECT DISTINCT NOME_CI FROM CIDADE"), QStringLiteral("ORDER BY NOME_CI")});
  // The UF_CI condition is active only when a state is given, so an empty `uf` lists every city.
  query.Criteria().Add(QStringLiteral("UF_CI"), QStringLiteral("UF_CI = '[UF_CI]'"), !uf.isEmpty());
  query.Loaded();
  // The parameter and prepareSQL come after Loaded, and Coluna opens the query only after both.
  query.SetStringParam(QStringLiteral("UF_CI"), uf);
  query.prepareSQL();
  return Coluna(query, QStringLiteral("NOME_CI"));
}

void DefinirPesquisaClientes(TVTSQLQuery& query) {
  query.SetSQL(QStringList{
      QStringLiteral("SELECT nome_CL, IDENTIFICADOR_CL, rua_CL, ENDER_NUMERO_CL, cidade_CL, uf_CL, pais_CL, PA.NOME_PA, COD_CL, cgc_CL, FONE_CL, "),
      QStringLiteral("       FAX_CL, prepos_cl, gVendas_cl, repres_cl, fantas_cl, grupo_cl, REGIAO_CL, RG.DESC_TA as DESC_REGIAO, SRG.DESC_TA as DESC_SUBREGIAO, email_cl"),
      QStringLiteral("FROM Cliente cl "),
      QStringLiteral("LEFT JOIN PAIS PA ON cl.pais_cl = PA.COD_PA  "),
      QStringLiteral("LEFT JOIN TABELA RG ON CL.REGIAO_CL = RG.COD_TA AND RG.NUM_TA = '16'  "),
      QStringLiteral("LEFT JOIN TABELA SRG ON CL.SUBREGIAO_CL = SRG.COD_TA AND SRG.NUM_TA = '76' "),
  });
  TCriteria& c = query.Criteria();
  // Clearing first means a second call replaces the criteria instead of adding them twice.
  c.Clear();
  // Each criterion is added with the third argument false (not active), unlike ATIVO_RE in the
  // representative search. Numeric columns such as COD_CL and REPRES_CL have no quotes around
  // their placeholder, while text columns are quoted and matched with CONTAINING.
  c.Add(QStringLiteral("COD_CL"), QStringLiteral("COD_CL = [COD_CL]"), false);
  c.Add(QStringLiteral("CGC_CL"), QStringLiteral("CGC_CL = '[CGC_CL]'"), false);
  c.Add(QStringLiteral("NOME_CL"), QStringLiteral("NOME_CL CONTAINING '[NOME_CL]'"), false);
  c.Add(QStringLiteral("FANTAS_CL"), QStringLiteral("FANTAS_CL CONTAINING '[FANTAS_CL]'"), false);
  c.Add(QStringLiteral("CIDADE_CL"), QStringLiteral("CIDADE_CL  CONTAINING '[CIDADE_CL]'"), false);
  c.Add(QStringLiteral("EMAIL_CL"), QStringLiteral("EMAIL_CL CONTAINING '[EMAIL_CL]'"), false);
  c.Add(QStringLiteral("UF_CL"), QStringLiteral("UF_CL = '[UF_CL]'"), false);
  c.Add(QStringLiteral("REPRES_CL"), QStringLiteral("REPRES_CL = [REPRES_CL]"), false);
  c.Add(QStringLiteral("PREPOS_CL"), QStringLiteral("PREPOS_CL = [PREPOS_CL]"), false);
  c.Add(QStringLiteral("GVENDAS_CL"), QStringLiteral("GVENDAS_CL = [GVENDAS_CL]"), false);
  query.Loaded();
}

void DefinirPesquisaRepresentantes(TVTSQLQuery& query) {
  query.SetSQL(QStringList{
      QStringLiteral("SELECT"), QStringLiteral("       COD_RE,"), QStringLiteral("       NOME_RE,"),
      QStringLiteral("       CNPJ_RE,"), QStringLiteral("       CIDADE_RE,"), QStringLiteral("       UF_RE,"),
      QStringLiteral("       RUA_RE"), QStringLiteral("FROM"), QStringLiteral("       REPRESENTANTE"),
  });
  TCriteria& c = query.Criteria();
  c.Clear();
  c.Add(QStringLiteral("COD_RE"), QStringLiteral("COD_RE = '[COD_RE]'"), false);
  c.Add(QStringLiteral("CNPJ_RE"), QStringLiteral("CNPJ_RE='[CNPJ_RE]'"), false);
  c.Add(QStringLiteral("NOME_RE"), QStringLiteral("NOME_RE CONTAINING '[NOME_RE]'"), false);
  c.Add(QStringLiteral("RUA_RE"), QStringLiteral("RUA_RE  CONTAINING '[RUA_RE]'"), false);
  c.Add(QStringLiteral("CIDADE_RE"), QStringLiteral("CIDADE_RE  CONTAINING '[CIDADE_RE]'"), false);
  c.Add(QStringLiteral("UF_RE"), QStringLiteral("UF_RE = '[UF_RE]'"), false);
  // Only active representatives are ever found.
  c.Add(QStringLiteral("ATIVO_RE"), QStringLiteral("ATIVO_RE='S'"), true);
  query.Loaded();
}

void DefinirPesquisaRemessas(TVTSQLQuery& query) {
  query.SetSQL(QStringList{
      QStringLiteral("SELECT"), QStringLiteral("    COD_RC,"), QStringLiteral("    DATA_RC,"),
      QStringLiteral("    CONTA_COBRANCA_RC,"), QStringLiteral("    ACAO_COBRANCA_RC,"),
      QStringLiteral("    CONTAS_COBRANCA.NOME_CC"), QStringLiteral("FROM"), QStringLiteral("    REMESSA_COBRANCA"),
      QStringLiteral("    INNER JOIN CONTAS_COBRANCA ON (CONTAS_COBRANCA.COD_CC = REMESSA_COBRANCA.CONTA_COBRANCA_RC)"),
  });
  TCriteria& c = query.Criteria();
  c.Clear();
  // The one DATA_RC criterion carries two placeholders, DATAINI and DATAFIM, so both bounds must
  // be set when it is used.
  c.Add(QStringLiteral("DATA_RC"), QStringLiteral("DATA_RC BETWEEN '[DATAINI]' AND '[DATAFIM]'"), false);
  c.Add(QStringLiteral("CONTA_COBRANCA_RC"), QStringLiteral("CONTA_COBRANCA_RC = [CONTA_COBRANCA_RC]"), false);
  query.Loaded();
}

void DefinirPesquisaTabela(TVTClientDataSet& dataset, const TPesquisaTabela& pesquisa, const QString& texto) {
  const bool comCodigo = !pesquisa.CodigoTabela.isEmpty();
  // With a code, Tabela, Campos and CampoPesquisa are ignored. Example: CodigoTabela "16" gives
  // "select COD_TA, DESC_TA from TABELA where NUM_TA = '[NUM_TA]' and UPPER(DESC_TA) like
  // UPPER('%[PESQUISA]%')", then SQLWhere, then "order by DESC_TA".
  const QString tabela = comCodigo ? QStringLiteral("TABELA") : pesquisa.Tabela;
  const QStringList campos = comCodigo ? QStringList{QStringLiteral("COD_TA"), QStringLiteral("DESC_TA")} : pesquisa.Campos;
  const QString campo = comCodigo ? QStringLiteral("DESC_TA") : pesquisa.CampoPesquisa;
  ExigirIdentificador(tabela);
  ExigirIdentificador(campo);
  // An empty column list would leave "select" with nothing after it, so it is refused before any
  // SQL is built.
  if (campos.isEmpty()) throw EDatabaseError(QStringLiteral("Informe os campos da pesquisa."));
  for (const QString& c : campos) ExigirIdentificador(c);

  // The search text and the table code are placeholders inside literals, so
  // they reach the database as bound values (a quote in the text is searched
  // for, never closes the literal).
  QStringList sql{QStringLiteral("select ") + campos.join(QStringLiteral(", ")), QStringLiteral("from ") + tabela};
  const QString filtro = QStringLiteral("UPPER(%1) like UPPER('%[PESQUISA]%')").arg(campo);
  sql << (comCodigo ? QStringLiteral("where NUM_TA = '[NUM_TA]' and ") + filtro : QStringLiteral("where ") + filtro);
  // The SQLWhere lines are added verbatim after the filter, so they must begin with a connective
  // such as "and".
  sql << pesquisa.SQLWhere;
  sql << QStringLiteral("order by ") + campo;
  // The dataset is closed before its SQL and parameters are replaced.
  dataset.Close();
  dataset.SetSQL(sql);
  dataset.SetStringParam(QStringLiteral("PESQUISA"), texto);
  if (comCodigo) dataset.SetStringParam(QStringLiteral("NUM_TA"), pesquisa.CodigoTabela);
  dataset.PrepareSQL();
}
