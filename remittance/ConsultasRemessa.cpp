/*
 * Builds the queries behind the remittance screens and carries out the database steps of
 * cancelling, reusing and releasing receivables. The Definir* functions load a dataset or query
 * with its SQL and its named criteria. The screen switches those criteria on and fills their
 * bracketed placeholders; FiltrarLista rewrites one list criterion in place. The undo steps run
 * inside the caller's transaction: ReservarRemessas locks accounts and remittance rows,
 * conditional UPDATEs refuse rows changed since the search, and DevolverValoresDaInstrucao takes
 * back what an instruction added. DonoDoArquivo decides which remittance a file belongs to by
 * finding control numbers in its text.
 */
#include "remittance/ConsultasRemessa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>

#include "accounts/ContaCobranca.h"
#include "data/DPrinc.h"
#include "data/MapeamentoCaminhos.h"
#include "data/uFuncoes.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/NumeracaoRemessa.h"
#include "remittance/TitulosRemessa.h"

namespace remessa {

namespace {

// The receivables with what the grid shows and edits. The account's
// defaults repeated on every row arrive as bound literals cast to their
// types; the grid's own fields are typed constants the grid fills.
const char* const kSqlDuplicatas =
    "SELECT DP.ID_DP, DP.NUM_DP, DP.ORD_DP, DP.FILIAL_DP, DP.EMISSAO_DP, DP.VENCTO_DP, DP.VALOR_DP,\n"
    "  DP.ABATIMENTO_DP, DP.VALORDEV_DP, DP.TOTALPAGO_DP, DP.TOTALJUROS_DP, DP.TOTALDESPE_DP, "
    "DP.TOTALDESCTO_DP,\n"
    "  DP.TOTAL_VRACRES_DP, DP.VINCULA_DP, DP.PERCDESC_DP, DP.NUMDUPBANCO_DP, DP.SIT_DP, DP.CLIENTE_DP,\n"
    "  DP.REMESSA_DP, DP.REPRES_DP, DP.DESCONTADA_DP, DP.VRACRESCIMO_DP, DP.TPCOBRANCA_DP,\n"
    "  DP.GERAR_ABATIMENTO_COBRANCA_DP, DP.VRDESCTO_DP,\n"
    "  CL.NOME_CL, CL.PROTESTAR_CL, CL.CGC_CL, CL.RUA_CL, CL.ENDER_NUMERO_CL, CL.ENDER_COMPL_CL, "
    "CL.BAIRRO_CL,\n"
    "  CL.CIDADE_CL, CL.CEP_CL, CL.UF_CL, CL.COD_CL, CL.EMAIL_CL,\n"
    "  EN.CODCLI_EN, EN.RUA_EN, EN.NUMERO_EN, EN.COMPL_EN, EN.BAIRRO_EN, EN.CIDADE_EN, EN.CEP_EN, EN.UF_EN,\n"
    "  COALESCE(SIT.SITUACOES, 0) SITUACOES, SIT.SITUACAO_RD,\n"
    "  N.CHAVE_NFE_NS, N.EMISSAO_NS, N.VALOR_NS, N.DOCTO_NS,\n"
    "  CAST(0 AS NUMERIC(11,2)) VALOR_ABATIMENTO, CAST(0 AS NUMERIC(11,2)) VALOR_DESCONTO,\n"
    "  CAST((DP.VALOR_DP - DP.ABATIMENTO_DP - DP.VALORDEV_DP - (DP.TOTALPAGO_DP - DP.TOTALJUROS_DP -\n"
    "    DP.TOTALDESPE_DP + DP.TOTALDESCTO_DP + DP.TOTALABAT_DP)) AS NUMERIC(15,2)) VALORPEND,\n"
    "  CAST('[DIAS]' AS INTEGER) DIAS_PROTESTO_CC,\n"
    "  CAST(CASE CAST('[BAIXAR_DEVOLVER]' AS INTEGER) WHEN 0 THEN '<<Não informado>>'\n"
    "    WHEN 1 THEN 'Baixar e devolver' ELSE 'Não baixar e não devolver' END AS VARCHAR(30)) "
    "BAIXAR_COBRANCA,\n"
    "  CAST('[DIAS_BAIXA]' AS INTEGER) BAIXAR_COBRANCA_DIAS_CC,\n"
    "  CAST('[MULTA]' AS NUMERIC(15,2)) MULTA_CC, CAST('[JUROS]' AS NUMERIC(15,2)) JUROS_CC,\n"
    "  CAST(FALSE AS BOOLEAN) SELEC, CAST(FALSE AS BOOLEAN) SELEC_PROTESTO,\n"
    "  CAST(FALSE AS BOOLEAN) ENDERECO_INCOMPLETO, CAST(NULL AS VARCHAR(200)) INSTRUCAO_COBRANCA,\n"
    "  CAST(NULL AS VARCHAR(50)) TIPO_SACADOR_AVALISTA, CAST(NULL AS VARCHAR(40)) NOME_SACADOR_AVALISTA,\n"
    "  CAST(NULL AS VARCHAR(15)) CNPJ_SACADOR_AVALISTA, CAST(NULL AS VARCHAR(200)) ENDERECO_ENVIO,\n"
    "  CAST(0 AS NUMERIC(15,2)) VALORCALC, CAST(NULL AS INTEGER) COD_REMESSA_COBRANCA_DUPL\n"
    "FROM DUPLICATAS DP\n"
    "LEFT JOIN CLIENTE CL ON (DP.CLIENTE_DP = CL.COD_CL)\n"
    "LEFT JOIN ENDERCLI EN ON (DP.CLIENTE_DP = EN.CODCLI_EN AND EN.TIPO_EN = '01')\n"
    "LEFT JOIN (SELECT RD.DUPLICATA_RD, COUNT(*) SITUACOES, MAX(RD.SITUACAO_RD) SITUACAO_RD\n"
    "           FROM REMESSA_COBRANCA_DUPL RD\n"
    "           INNER JOIN REMESSA_COBRANCA RC ON (RC.COD_RC = RD.REMESSA_COBRANCA_RD)\n"
    "           WHERE RD.SITUACAO_RD <> 'U' AND RC.ACAO_COBRANCA_RC = '01'\n"
    "           GROUP BY RD.DUPLICATA_RD) SIT ON (SIT.DUPLICATA_RD = DP.ID_DP)\n"
    "LEFT JOIN NOTASAI N ON (DP.NUM_DP = N.DOCTO_NS AND\n"
    "  N.FILIAL_NS = IIF(DP.FILIAL_DP > 99, DP.FILIAL_DP / 100, DP.FILIAL_DP) AND\n"
    "  DP.EMISSAO_DP = N.EMISSAO_NS AND N.CODIGO_NS = DP.CLIENTE_DP)\n"
    "WHERE";

// A named criterion: `nome` is the key the screen uses to switch it on, and `texto` is the SQL
// condition with bracketed placeholders that the dataset fills.
struct Criterio {
  const char* nome;
  const char* texto;
};

// In the order they are joined after WHERE. The "Apenas"/"Exceto" filters
// get their text from the screen, always over a list placeholder.
const Criterio kCriteriosDuplicatas[] = {
    {"REMESSA_DP_NULL", "((DP.REMESSA_DP is null) or (DP.REMESSA_DP=''))"},
    {"TPCOBRANCA_DP", "((TPCOBRANCA_DP is null) or (TPCOBRANCA_DP=''))"},
    {"REMESSA_DP_NOTNULL", "((REMESSA_DP is not null) and (REMESSA_DP<>''))"},
    {"SIT_DP", "SIT_DP in ([SITUACOES])"},
    {"CONTABANCO_DP", "((CONTABANCO_DP is null) or (CONTABANCO_DP = '[CONTA]') or (CONTABANCO_DP = ''))"},
    {"EMISSAO_DP_INI", "EMISSAO_DP >= '[EMISINI]'"},
    {"EMISSAO_DP_FIM", "EMISSAO_DP <= '[EMISFIM]'"},
    {"VENCTO_DP_INI", "VENCTO_DP >='[VENCINI]'"},
    {"VENCTO_DP_FIM", "VENCTO_DP <= '[VENCFIM]'"},
    {"CLIENTE_DP", "CLIENTE_DP in ([CLIENTES])"},
    {"NUMDUPBANCO_DP", "((NUMDUPBANCO_DP is not null) and (NUMDUPBANCO_DP<>''))"},
    {"REPRES_DP", "REPRES_DP in ([REPRES])"},
    {"ORD_DP_INI", "ORD_DP >= '[ORD_INI]'"},
    {"ORD_DP_FIM", "ORD_DP <= '[ORD_FIM]'"},
    {"FILIAL_DP", "FILIAL_DP IN ([FILIAL])"},
    {"ACAO_REMESSA", "(((SITUACOES = 0) OR (SITUACOES IS NULL)) OR ((SITUACOES=1) AND (SITUACAO_RD='U')))"},
    {"ACAO_ALTERACAO", "((SITUACOES > 0) AND ((SITUACAO_RD<>'R') AND (NOT NUMDUPBANCO_DP IS NULL)))"},
    {"STATUS", "(STATUS_DP='A')"},
    {"STATUS_PEDIDO_BAIXA", "((STATUS_DP='A') or (STATUS_DP='C'))"},
    {"NOTAS_TRANSMITIDAS",
     "((N.CODSTATUS_NFE_NS = 100 AND N.NUM_PROTOC_NFE_NS <> '') OR ((N.CHAVE_NFE_NS = '') OR "
     "(N.CHAVE_NFE_NS IS NULL) ))"},
    {"NUM_DP_INI", "NUM_DP >= '[NUM_INI]'"},
    {"NUM_DP_FIM", "NUM_DP <= '[NUM_FIM]'"},
    {"GRUPO_CL", "GRUPO_CL in ([GRUPOS])"},
    {"PAGTO_CARTAO_BOLETO",
     "((NUM_TRANSACAO_DP IS NULL) AND NOT ((TIPO_DP = '[TIPO_BOLETO]') OR (TIPO_DP = '[TIPO_CARTAO]')))"},
    {"NUM_DP_LST", "NUM_DP in ([NUM_LST])"},
};

}  // namespace

// Sets up the collection accounts: branch filters by FILIAL_CO or through CONTA_FILIAL, and ATIVO
// keeps only accounts active on both tables. Each criterion is added with false, to be switched on
// by the screen.
void DefinirContasCobranca(TVTClientDataSet& ds, QSqlDatabase db) {
  ds.SetSQLConnection(std::move(db));
  ds.SetSQL(SqlContasCobranca());
  ds.Criteria().Clear();
  ds.Criteria().Add(QStringLiteral("FILIAL_CO"), QStringLiteral("FILIAL_CO IN ([FILIAL])"), false);
  ds.Criteria().Add(
      QStringLiteral("CONTA_FILIAL"),
      QStringLiteral("CONTAS_COBRANCA.CONTA_CC IN (SELECT CF.CONTA_CF FROM CONTA_FILIAL CF WHERE "
                     "CF.FILIAL_CF IN ([CONTA_FILIAL]))"),
      false);
  ds.Criteria().Add(QStringLiteral("ATIVO"), QStringLiteral("(INATIVO_CC = 'N') AND (DESATIVA_CO = 'N')"),
                    false);
  // Both branch placeholders are declared integer lists, unlike the quoted lists of
  // DefinirDuplicatas.
  ds.SetStringParamKind(QStringLiteral("FILIAL"), TStringParamKind::IntegerList);
  ds.SetStringParamKind(QStringLiteral("CONTA_FILIAL"), TStringParamKind::IntegerList);
  ds.Loaded();
  // Keyed and indexed by COD_CC, so the screen can find a collection account by its code.
  ds.SetKeyFields({QStringLiteral("COD_CC")});
  ds.SetIndexFieldNames(QStringLiteral("COD_CC"));
}

void DefinirDuplicatas(TVTClientDataSet& ds, QSqlDatabase db) {
  ds.SetSQLConnection(std::move(db));
  ds.SetSQL(QString::fromUtf8(kSqlDuplicatas));
  ds.Criteria().Clear();
  // Every criterion of kCriteriosDuplicatas is added in table order with false; the screen
  // switches on the ones it uses.
  for (const Criterio& c : kCriteriosDuplicatas)
    ds.Criteria().Add(QString::fromLatin1(c.nome), QString::fromLatin1(c.texto), false);
  // FILIAL and REPRES take integer lists, while client, situation, group and number lists are
  // quoted lists. The other placeholders sit inside their own quotes in the criterion text.
  for (const char* nome : {"FILIAL", "REPRES"})
    ds.SetStringParamKind(QString::fromLatin1(nome), TStringParamKind::IntegerList);
  for (const char* nome : {"CLIENTES", "SITUACOES", "GRUPOS", "NUM_LST"})
    ds.SetStringParamKind(QString::fromLatin1(nome), TStringParamKind::QuotedList);
  ds.Loaded();
  ds.SetKeyFields({QStringLiteral("ID_DP")});
  // The selection is never written back through the dataset (the export
  // writes the receivables itself): a ticked or edited row keeps no copy of
  // the values read.
  ds.SetLogChanges(false);
}

void FiltrarLista(TVTClientDataSet& ds, TFiltroLista filtro, const QString& lista, bool exceto) {
  struct Filtro {
    const char* criterio;
    const char* marca;
    const char* coluna;
    bool incluiNulos;
  };
  static const Filtro kFiltros[] = {
      {"CLIENTE_DP", "CLIENTES", "CLIENTE_DP", false},
      {"SIT_DP", "SITUACOES", "SIT_DP", true},
      {"GRUPO_CL", "GRUPOS", "GRUPO_CL", true},
      {"REPRES_DP", "REPRES", "REPRES_DP", false},
  };
  // Indexes kFiltros by the enum's value, so the rows of the table must follow the order of
  // TFiltroLista.
  const Filtro& f = kFiltros[static_cast<int>(filtro)];
  TCriterionItem* c = ds.Criterion(QString::fromLatin1(f.criterio));
  // A blank list switches the criterion off and leaves its parameter as it was.
  c->SetEnabled(!lista.trimmed().isEmpty());
  if (!c->Enabled()) return;
  const QString coluna = QString::fromLatin1(f.coluna);
  const QString marca = QStringLiteral("[%1]").arg(QString::fromLatin1(f.marca));
  // With exceto, SIT_DP and GRUPO_CL also keep rows whose column is null, because NOT IN never
  // matches a null. For example, GRUPO_CL becomes "((GRUPO_CL not in ([GRUPOS])) or (GRUPO_CL is
  // null))". The client and representative filters do not keep nulls.
  if (!exceto)
    c->SetCriterion(QStringLiteral("%1 in (%2)").arg(coluna, marca));
  else if (f.incluiNulos)
    c->SetCriterion(QStringLiteral("((%1 not in (%2)) or (%1 is null))").arg(coluna, marca));
  else
    c->SetCriterion(QStringLiteral("%1 not in (%2)").arg(coluna, marca));
  ds.SetStringParam(QString::fromLatin1(f.marca), lista);
}

// Returns the account's CONTA_FILIAL branches joined by commas in the order read, for example
// "1,3"; the result is empty when it has none. This is the form the integer-list placeholders
// take.
QString FiliaisDaConta(const QSqlDatabase& db, const QString& conta) {
  auto q = ComandoRemessa(db, QStringLiteral("SELECT FILIAL_CF FROM CONTA_FILIAL WHERE CONTA_CF = :CONTA"));
  q->ParamByName(QStringLiteral("CONTA")).SetAsString(conta);
  q->Open();
  QStringList filiais;
  for (; !q->Eof(); q->Next()) filiais << q->FieldByName(QStringLiteral("FILIAL_CF")).AsString();
  return filiais.join(QLatin1Char(','));
}

// With somar, `valor` is added to the stored abatement; otherwise it replaces it. An id without a
// row changes nothing and reports nothing.
void AtualizarAbatimento(const QSqlDatabase& db, int idDuplicata, bool somar, bol::Money valor) {
  auto q = ComandoRemessa(
      db, somar ? QStringLiteral(
                      "UPDATE DUPLICATAS SET ABATIMENTO_DP = ABATIMENTO_DP + CAST(:VALOR AS NUMERIC(15,2)) "
                      "WHERE ID_DP = :DUPLICATA")
                : QStringLiteral("UPDATE DUPLICATAS SET ABATIMENTO_DP = :VALOR WHERE ID_DP = :DUPLICATA"));
  q->ParamByName(QStringLiteral("VALOR")).SetAsMoney(valor);
  q->ParamByName(QStringLiteral("DUPLICATA")).SetAsInteger(idDuplicata);
  q->ExecSQL();
}

// Returns nullopt when no row joins the city, state and bank (an unknown city included). Otherwise
// it is true only when the first row's PROTESTO_PC reads exactly "1".
std::optional<bool> ProtestoNaCidade(const QSqlDatabase& db, const QString& cidade, const QString& uf,
                                     const QString& banco) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT PC.PROTESTO_PC FROM COBRANCA_BCO_PROC_CIDADE PC\n"
                         "INNER JOIN CIDADE C ON (C.COD_MUNICIPIO_IBGE_CI = PC.COD_MUNICIPIO_IBGE_PC)\n"
                         "WHERE C.NOME_CI = :CIDADE AND C.UF_CI = :UF AND PC.COD_BANCO_PC = :BANCO"));
  q->ParamByName(QStringLiteral("CIDADE")).SetAsString(cidade);
  q->ParamByName(QStringLiteral("UF")).SetAsString(uf);
  q->ParamByName(QStringLiteral("BANCO")).SetAsString(banco);
  q->Open();
  if (q->Eof()) return std::nullopt;
  return q->FieldByName(QStringLiteral("PROTESTO_PC")).AsString() == QLatin1String("1");
}

// ---- Reuse, cancellation and release ----

namespace {

// The FROM clause shared by the three searches, giving one row per remittance and receivable link.
// Left joins keep remittances without receivables, with null receivable columns; the callers
// SELECT DISTINCT over it.
const char* const kJuncoesRemessa =
    "FROM REMESSA_COBRANCA\n"
    "INNER JOIN CONTAS_COBRANCA ON (CONTAS_COBRANCA.COD_CC = REMESSA_COBRANCA.CONTA_COBRANCA_RC)\n"
    "LEFT JOIN REMESSA_COBRANCA_DUPL ON (REMESSA_COBRANCA_DUPL.REMESSA_COBRANCA_RD = "
    "REMESSA_COBRANCA.COD_RC)\n"
    "LEFT JOIN DUPLICATAS ON (DUPLICATAS.ID_DP = REMESSA_COBRANCA_DUPL.DUPLICATA_RD)\n"
    "LEFT JOIN CLIENTE ON (CLIENTE.COD_CL = DUPLICATAS.CLIENTE_DP)\n";

// A receivable counts here when NUMDUPBANCO_DP is null or empty. It also counts when its
// collection account has BANCO_NOSSONUMERO_CC = 'N' and its STATUS_DP is 'A'.
const char* const kNossoNumeroNulo =
    "(((NUMDUPBANCO_DP IS NULL) OR (NUMDUPBANCO_DP = '')) OR ((CONTAS_COBRANCA.BANCO_NOSSONUMERO_CC = 'N') "
    "AND  "
    "(DUPLICATAS.STATUS_DP = 'A')))";

// File names repeat (each year, when the sequence wraps; at once for two
// collection accounts with their own sequences on one bank account): a file
// name means the newest remittance of that name in its collection account
// (rows recorded before names were kept have none and stand alone).
const char* const kRemessaMaisNova =
    "(REMESSA_COBRANCA.REMESSA_RC IS NULL OR REMESSA_COBRANCA.COD_RC = (SELECT MAX(R2.COD_RC) FROM "
    "REMESSA_COBRANCA R2 WHERE R2.REMESSA_RC = REMESSA_COBRANCA.REMESSA_RC AND R2.CONTA_COBRANCA_RC = "
    "REMESSA_COBRANCA.CONTA_COBRANCA_RC))";

// Adds the criteria shared by the reuse and release searches, all with false. numeroExato picks a
// NUM_DP range (reuse) or a substring match (release).
void CriteriosComuns(TVTSQLQuery& q, bool numeroExato) {
  TCriteria& c = q.Criteria();
  c.Add(QStringLiteral("NOSSO_NUMERO_NULO"), QString::fromLatin1(kNossoNumeroNulo), false);
  c.Add(QStringLiteral("CODIGO_FILIAL"), QStringLiteral("FILIAL_DP IN ([FILIAIS])"), false);
  c.Add(QStringLiteral("CODIGO_REMESSA"), QStringLiteral("COD_RC = [COD_RC]"), false);
  c.Add(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("CLIENTE_DP = [CLIENTE_DP]"), false);
  c.Add(QStringLiteral("DATA_EMISSAO"), QStringLiteral("EMISSAO_DP BETWEEN '[EMISSINI]' AND '[EMISSFIM]'"),
        false);
  c.Add(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("VENCTO_DP BETWEEN '[VENCINI]' AND '[VENCFIM]'"),
        false);
  c.Add(QStringLiteral("NUMERO_DUPLICATA"),
        numeroExato ? QStringLiteral("NUM_DP BETWEEN '[NUM_DP_INI]' AND '[NUM_DP_FIM]'")
                    : QStringLiteral("NUM_DP LIKE '%[NUM_DP]%'"),
        false);
  // SITUACAO narrows to links in situation 'P'; SITUACAO_MASTER only drops the 'U' ones.
  c.Add(QStringLiteral("SITUACAO"), QStringLiteral("SITUACAO_RD = 'P'"), false);
  c.Add(QStringLiteral("SITUACAO_MASTER"), QStringLiteral("SITUACAO_RD <> 'U'"), false);
  // A file name alone is not enough: the row must also be the newest remittance of that name in
  // its collection account. Otherwise an older remittance with a repeated name would be found too.
  c.Add(QStringLiteral("REMESSA_DP"),
        QStringLiteral("REMESSA_DP = '[REMESSA_DP]' AND ") +
            QString::fromLatin1(kRemessaMaisNova),
        false);
  q.SetStringParamKind(QStringLiteral("FILIAIS"), TStringParamKind::IntegerList);
}

}  // namespace

void DefinirPesquisaReutilizacao(TVTSQLQuery& q) {
  q.SetSQL(QStringLiteral(
               "SELECT DISTINCT NUM_DP, ORD_DP, NOME_CL, FILIAL_DP, VENCTO_DP, VALOR_DP, EMISSAO_DP, ID_DP,\n"
               "  REMESSA_DP, TPCOBRANCA_DP, NUMDUPBANCO_DP, SITUACAO_RD, REMESSA_COBRANCA_RD,\n"
               "  CAST(FALSE AS BOOLEAN) SELEC_DP\n") +
           QString::fromLatin1(kJuncoesRemessa) + QStringLiteral("ORDER BY FILIAL_DP, NUM_DP, ORD_DP"));
  q.Criteria().Clear();
  CriteriosComuns(q, true);
  // Restricts to remittances of action "01", the only action besides empty that RemessaDeInstrucao
  // does not count as an instruction.
  q.Criteria().Add(QStringLiteral("ACAO_COBRANCA"), QStringLiteral("ACAO_COBRANCA_RC = '01'"), false);
  q.Loaded();
}

void DefinirPesquisaLiberacao(TVTSQLQuery& q) {
  q.SetSQL(QStringLiteral(
               "SELECT DISTINCT NUM_DP, ORD_DP, NOME_CL, FILIAL_DP, VENCTO_DP, VALOR_DP, EMISSAO_DP,\n"
               "  ID_DP, REMESSA_DP, TPCOBRANCA_DP, NUMDUPBANCO_DP, CAST(FALSE AS BOOLEAN) SELEC_DP\n") +
           QString::fromLatin1(kJuncoesRemessa) + QStringLiteral("ORDER BY FILIAL_DP, NUM_DP, ORD_DP"));
  q.Criteria().Clear();
  CriteriosComuns(q, false);
  // Drops the rows that the left joins give for a remittance with no receivable.
  q.Criteria().Add(QStringLiteral("DUPLICATAS_NOTNULL"), QStringLiteral(" (DUPLICATAS.NUM_DP IS NOT NULL)"),
                   false);
  q.Loaded();
}

// VALIDA_DP and SITUACAO are typed empty columns for the screen to fill per row.
void DefinirPesquisaCancelamento(TVTSQLQuery& q) {
  q.SetSQL(
      QStringLiteral("SELECT DISTINCT NUM_DP, ORD_DP, NOME_CL, FILIAL_DP, VENCTO_DP, VALOR_DP, EMISSAO_DP,\n"
                     "  ID_DP, REMESSA_DP, TPCOBRANCA_DP, SITUACAO_RD, NUMDUPBANCO_DP,\n"
                     "  CONTAS_COBRANCA.BANCO_NOSSONUMERO_CC, STATUS_DP, COD_RC, REMESSA_COBRANCA_RD,\n"
                     "  REMESSA_COBRANCA.ACAO_COBRANCA_RC,\n"
                     "  CAST(FALSE AS BOOLEAN) VALIDA_DP, CAST(NULL AS VARCHAR(100)) SITUACAO\n") +
      QString::fromLatin1(kJuncoesRemessa) + QStringLiteral("ORDER BY FILIAL_DP, NUM_DP, ORD_DP"));
  TCriteria& c = q.Criteria();
  c.Clear();
  // These three criteria are added with true, unlike the optional ones that follow. A cancellation
  // search therefore looks for one file name in one collection account, and only its newest
  // remittance.
  c.Add(QStringLiteral("REMESSA_RC"), QStringLiteral("REMESSA_RC = '[REMESSA_RC]'"), true);
  c.Add(QStringLiteral("CONTA_COBRANCA_RC"), QStringLiteral("CONTA_COBRANCA_RC = '[CONTA_COBRANCA_RC]'"),
        true);
  c.Add(QStringLiteral("REMESSA_MAIS_NOVA"), QString::fromLatin1(kRemessaMaisNova), true);
  c.Add(QStringLiteral("NOSSO_NUMERO_NULO"), QString::fromLatin1(kNossoNumeroNulo), false);
  c.Add(QStringLiteral("SITUACAO_MASTER"), QStringLiteral("SITUACAO_RD <> 'U'"), false);
  q.Loaded();
}

// Writes SIT_DP without checking what was read, and logs it with an empty old value. The stored
// and logged values are both the trimmed situacao.
void AlterarSituacaoDuplicata(const QSqlDatabase& db, const QString& usuario, int idDuplicata,
                              const QString& situacao) {
  auto q = ComandoRemessa(
      db, QStringLiteral("UPDATE DUPLICATAS\n  SET SIT_DP = :SITUACAO\n  WHERE ID_DP = :ID_DP"));
  q->ParamByName(QStringLiteral("SITUACAO")).SetAsString(situacao.trimmed());
  q->ParamByName(QStringLiteral("ID_DP")).SetAsInteger(idDuplicata);
  q->ExecSQL();
  TLogAlteracoes(db, usuario)
      .GravarLog(QString::number(idDuplicata), QStringLiteral("DUPLICATAS"), QStringLiteral("SIT_DP"),
                 QString(), situacao.trimmed());
}

void CancelarRegistroRemessa(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("UPDATE REMESSA_COBRANCA SET SITUACAO_RC = :SITUACAO WHERE COD_RC = :REMESSA AND "
                         "COALESCE(SITUACAO_RC, '') <> 'C'"));
  q->ParamByName(QStringLiteral("SITUACAO")).SetAsString(QStringLiteral("C"));
  q->ParamByName(QStringLiteral("REMESSA")).SetAsInteger(codRemessa);
  // The WHERE skips a row already in 'C', so exactly one updated row shows that this call
  // cancelled it. Zero rows means another station did, or the code has no row; the exception
  // leaves the caller to end its transaction.
  if (q->ExecSQL() != 1)
    throw EDatabaseError(QStringLiteral("A remessa %1 já foi cancelada por outra estação. Nada foi gravado.")
                             .arg(codRemessa));
}

QString DocumentoDuplicata(const TVTClientDataSet& ds) {
  // Uses the dataset's current row: for example NUM_DP "123 ", ORD_DP "2" and FILIAL_DP 1 give
  // "123/2-1".
  return ds.FieldByName(QStringLiteral("NUM_DP")).AsString().trimmed() + QLatin1Char('/') +
         ds.FieldByName(QStringLiteral("ORD_DP")).AsString().trimmed() + QLatin1Char('-') +
         ds.FieldByName(QStringLiteral("FILIAL_DP")).AsString().trimmed();
}

void LiberarDuplicataNF(const QSqlDatabase& db, const QString& usuario, int idDuplicata,
                        const QString& remessaAnterior, const QString& documento) {
  // Clears REMESSA_DP only while it still holds the value the search read. Both sides are
  // coalesced, so null and '' match each other.
  auto q = ComandoRemessa(
      db, QStringLiteral("UPDATE DUPLICATAS SET REMESSA_DP = NULL\nWHERE DUPLICATAS.ID_DP = :ID_DP AND "
                         "COALESCE(REMESSA_DP, '') = COALESCE(CAST(:ANTERIOR AS VARCHAR(100)), '')"));
  q->ParamByName(QStringLiteral("ID_DP")).SetAsInteger(idDuplicata);
  q->ParamByName(QStringLiteral("ANTERIOR")).SetAsString(remessaAnterior.trimmed());
  if (q->ExecSQL() != 1)
    throw EDatabaseError(QStringLiteral("A duplicata %1 mudou depois da pesquisa: outra estação a exportou, "
                                        "reutilizou ou liberou. Nada foi gravado. Pesquise novamente.")
                             .arg(documento));
  // The old value is logged as given, untrimmed, while the comparison used it trimmed.
  TLogAlteracoes(db, usuario)
      .GravarLog(QString::number(idDuplicata), QStringLiteral("DUPLICATAS"), QStringLiteral("REMESSA_DP"),
                 remessaAnterior, QString());
}

// ---- Undoing a remittance by its row ----

namespace {

QString Texto(const TVTSQLQuery& q, const char* campo) {
  return q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// The remittances carrying the name of `codRemessa` whose files go to the
// same folder (their bank accounts' REMESSA_CO, compared as the directories
// they resolve to: one folder may be written with or without a trailing
// separator, through a link, or as a Windows path the mapping turns into
// this one), newest first; with `soOutrasVivas`, only those of other
// collection accounts that are not cancelled and still hold a receivable
// not reused.
struct TRemessaDoNome {
  int Codigo = 0;
  QString Descricao;  // "remessa NOME (código N) da conta de cobrança CONTA"
};
// Declared ahead because RemessasDoMesmoNome builds its descriptions before the definition below.
QString DescricaoRemessa(const TVTSQLQuery& q);

// The SQL matches only REMESSA_RC. The folder test runs here because MesmaPasta compares the
// directories the paths resolve to, which SQL cannot do. A code without a row gives an empty list.
QList<TRemessaDoNome> RemessasDoMesmoNome(const QSqlDatabase& db, int codRemessa, bool soOutrasVivas) {
  auto q = ComandoRemessa(
      db,
      QStringLiteral("SELECT RC.COD_RC, RC.REMESSA_RC, CC.NOME_CC, C.REMESSA_CO, C0.REMESSA_CO PASTA0 "
                     "FROM REMESSA_COBRANCA RC\n"
                     "JOIN CONTAS_COBRANCA CC ON CC.COD_CC = RC.CONTA_COBRANCA_RC\n"
                     "JOIN CONTA C ON C.COD_CO = CC.CONTA_CC\n"
                     "JOIN REMESSA_COBRANCA R0 ON R0.COD_RC = :COD\n"
                     "JOIN CONTAS_COBRANCA CC0 ON CC0.COD_CC = R0.CONTA_COBRANCA_RC\n"
                     "JOIN CONTA C0 ON C0.COD_CO = CC0.CONTA_CC\n"
                     "WHERE RC.REMESSA_RC = R0.REMESSA_RC%1\n"
                     "ORDER BY RC.COD_RC DESC")
          .arg(soOutrasVivas
                   ? QStringLiteral(" AND RC.CONTA_COBRANCA_RC <> R0.CONTA_COBRANCA_RC AND "
                                    "COALESCE(RC.SITUACAO_RC, '') <> 'C' AND EXISTS (SELECT 1 FROM "
                                    "REMESSA_COBRANCA_DUPL RD WHERE RD.REMESSA_COBRANCA_RD = RC.COD_RC AND "
                                    "COALESCE(RD.SITUACAO_RD, '') <> 'U')")
                   : QString()));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  QList<TRemessaDoNome> remessas;
  for (q->Open(); !q->Eof(); q->Next()) {
    const int cod = q->FieldByName(QStringLiteral("COD_RC")).AsInteger();
    // The remittance itself is kept whatever its folder; any other is kept only when its bank
    // account writes to the same directory.
    if (cod != codRemessa && !MesmaPasta(Texto(*q, "REMESSA_CO"), Texto(*q, "PASTA0"))) continue;
    remessas.append({cod, DescricaoRemessa(*q)});
  }
  return remessas;
}

QString DescricaoRemessa(const TVTSQLQuery& q) {
  return QStringLiteral("remessa %1 (código %2) da conta de cobrança %3")
      .arg(Texto(q, "REMESSA_RC"), Texto(q, "COD_RC"), Texto(q, "NOME_CC"));
}

// True when `texto` holds `controle` with no digit after it (remittance 1
// must not be found in remittance 12's number). The field before it may end
// in a digit.
bool ContemControle(const QString& texto, const QString& controle) {
  // Tries every occurrence, searching again from the next character. With controle "5,1" in "5,12
  // 5,1 ", the first match is followed by "2" and rejected, and the second is followed by a space
  // and accepted. A match at the very end of the text also counts.
  for (qsizetype i = texto.indexOf(controle); i >= 0; i = texto.indexOf(controle, i + 1)) {
    const qsizetype fim = i + controle.size();
    if (fim >= texto.size() || !texto.at(fim).isDigit()) return true;
  }
  return false;
}

// True when one title record of the file (a line) is the receivable's: its
// control number as the layout cuts it, its due date (DDMMAA or DDMMAAAA)
// and its nosso número (NossoNumeroNoTexto). A control number longer than
// its field loses the remittance code first, so the cut number alone says
// only which receivable the line is, not which remittance wrote it.
bool LinhaDoTitulo(const QStringList& linhas, const QString& controleCortado, const QDate& vencimento,
                   const QString& nossoNumero) {
  // The due date is searched in both the two-digit and four-digit year forms. An invalid due date
  // skips the date test, leaving the cut number and the nosso número to decide.
  const QString curto = vencimento.toString(QStringLiteral("ddMMyy"));
  const QString longo = vencimento.toString(QStringLiteral("ddMMyyyy"));
  for (const QString& linha : linhas) {
    if (!linha.contains(controleCortado)) continue;
    if (vencimento.isValid() && !linha.contains(curto) && !linha.contains(longo)) continue;
    if (!NossoNumeroNoTexto(linha, nossoNumero)) continue;
    return true;
  }
  return false;
}

// True when the file's titles are that remittance's: a receivable's whole
// control number "NUM,ORD,FILIAL,ID,COD_RC" where it fits its field, or
// "RM" and the row's key where the bank gets that short form; where the
// number is cut, a record carrying the cut number with the receivable's due
// date and the nosso número the remittance recorded for it.
bool ArquivoDaRemessa(const QSqlDatabase& db, const QString& texto, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RD.COD_RD, D.NUM_DP, D.ORD_DP, D.FILIAL_DP, D.ID_DP, D.VENCTO_DP, "
                         "COALESCE(NULLIF(TRIM(RD.NOSSONUMERO_RD), ''), D.NUMDUPBANCO_DP) NOSSO FROM "
                         "REMESSA_COBRANCA_DUPL RD JOIN DUPLICATAS D ON D.ID_DP = RD.DUPLICATA_RD "
                         "WHERE RD.REMESSA_COBRANCA_RD = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  // Split into lines at most once, and only when a receivable's number is too long for its field.
  QStringList linhas;
  // One receivable found in the text is enough. The RM short form is tried first. A number that
  // fits its field is searched whole, and only a cut number falls back to the line test.
  for (q->Open(); !q->Eof(); q->Next()) {
    // As the export builds it: the columns as the database gives them
    // (a CHAR column blank-padded).
    const QString controle = NumeroControle(q->FieldByName(QStringLiteral("NUM_DP")).AsString(),
                                            q->FieldByName(QStringLiteral("ORD_DP")).AsString(),
                                            q->FieldByName(QStringLiteral("FILIAL_DP")).AsInteger(),
                                            q->FieldByName(QStringLiteral("ID_DP")).AsInteger(), codRemessa);
    const QString rm = NumeroControleRM(q->FieldByName(QStringLiteral("COD_RD")).AsLargeInt());
    if (!rm.isEmpty() && texto.contains(rm)) return true;
    if (controle.size() <= kCampoNumeroControle) {
      if (ContemControle(texto, controle)) return true;
      continue;
    }
    if (linhas.isEmpty()) linhas = texto.split(QLatin1Char('\n'));
    // NOSSO prefers the nosso número the remittance row recorded and falls back to the
    // receivable's current one.
    if (LinhaDoTitulo(linhas, controle.left(kCampoNumeroControle),
                      q->FieldByName(QStringLiteral("VENCTO_DP")).AsDateTime().date(), Texto(*q, "NOSSO")))
      return true;
  }
  return false;
}

}  // namespace

QString OutraRemessaDoNome(const QSqlDatabase& db, int codRemessa) {
  const QList<TRemessaDoNome> outras = RemessasDoMesmoNome(db, codRemessa, true);
  // Candidates come newest first, so this is the newest live remittance of another collection
  // account with the same name and folder.
  return outras.isEmpty() ? QString() : outras.first().Descricao;
}

TDonoArquivo DonoDoArquivo(const QSqlDatabase& db, const QString& arquivo, int codRemessa) {
  TDonoArquivo dono;
  QFile f(arquivo);
  // A file that cannot be opened returns the default TDonoArquivo.
  if (!f.open(QIODevice::ReadOnly)) return dono;
  const QString texto = QString::fromLatin1(f.readAll());
  // The text is read as Latin-1. Candidates are tried newest first, and the first whose
  // receivables appear in the text owns the file.
  for (const TRemessaDoNome& r : RemessasDoMesmoNome(db, codRemessa, false)) {
    if (!ArquivoDaRemessa(db, texto, r.Codigo)) continue;
    dono.PeloConteudo = true;
    dono.Propria = r.Codigo == codRemessa;
    if (!dono.Propria) dono.Outra = r.Descricao;
    return dono;
  }
  // A file whose titles name no remittance (written before the control
  // numbers, or by hand): the remittance's own only while no other account's
  // live remittance could have written it.
  dono.Outra = OutraRemessaDoNome(db, codRemessa);
  dono.Propria = dono.Outra.isEmpty();
  return dono;
}

QString ContaBancariaDaRemessa(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT CC.CONTA_CC FROM REMESSA_COBRANCA RC JOIN CONTAS_COBRANCA CC ON "
                         "CC.COD_CC = RC.CONTA_COBRANCA_RC WHERE RC.COD_RC = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  // Empty when the remittance has no row.
  return q->Eof() ? QString() : Texto(*q, "CONTA_CC");
}

void ReservarRemessas(const QSqlDatabase& db, const QList<int>& remessas) {
  QSet<QString> contas;
  // Duplicate accounts collapse in the set; a remittance without a row gives an empty account,
  // which the loop skips.
  for (int cod : remessas) contas.insert(ContaBancariaDaRemessa(db, cod));
  QStringList ordem(contas.cbegin(), contas.cend());
  ordem.sort();  // one order for every station
  for (const QString& conta : ordem) {
    if (conta.isEmpty()) continue;
    ReservarContaBancaria(
        db, conta,
        QStringLiteral("Outra estação está exportando, cancelando ou reutilizando remessas desta "
                       "conta. Nada foi gravado: aguarde o término e tente novamente."));
  }
  // After the accounts, each remittance row is locked by an update that writes back its own value.
  // This holds the row for the rest of the caller's transaction.
  auto rc = ComandoRemessa(
      db, QStringLiteral("UPDATE REMESSA_COBRANCA SET SITUACAO_RC = SITUACAO_RC WHERE COD_RC = "
                         ":COD"));
  for (int cod : remessas) {
    rc->ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
    rc->ExecSQL();
  }
}

void ConferirLiberacao(TdmPrinc& dm, const QList<TLiberacaoDuplicata>& itens) {
  // Every refusal is collected before throwing, so one message lists all the blocked receivables.
  // Nothing is thrown when every reason is empty.
  QStringList motivos;
  for (const TLiberacaoDuplicata& d : itens) {
    const QString motivo = dm.MotivoNaoLiberar(d.ID, d.Remessa);
    if (!motivo.isEmpty()) motivos << d.Documento + QStringLiteral(": ") + motivo;
  }
  if (!motivos.isEmpty())
    throw EDatabaseError(QStringLiteral("Nada foi gravado: as duplicatas abaixo não estão mais somente nesta "
                                        "remessa.\n\n") +
                         motivos.join(QLatin1Char('\n')));
}

}  // namespace remessa

namespace remessa {

bool RespondidaPeloBanco(const QString& situacaoRd) {
  const QString s = situacaoRd.trimmed();
  // An empty situation, 'E' and 'U' count as not answered; any other trimmed situation counts as
  // an answer from the bank.
  return !s.isEmpty() && s != QLatin1String("E") && s != QLatin1String("U");
}

// Considers only irregular return rows of type kTipoRespostaAmbigua for receivables still live in
// this remittance. Rows are read in COD_RI order.
QList<TRespostaAmbigua> RespostasAmbiguas(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RI.DUPLICATA_RI, RI.NUM_CONTROLE_RI, RI.NOSSO_NUMERO_RI, RI.MOTIVO_RI, "
                         "TRIM(D.NUM_DP) || '/' || TRIM(D.ORD_DP) || '-' || D.FILIAL_DP DOC "
                         "FROM RETORNO_COBRANCA_IRREG RI "
                         "JOIN REMESSA_COBRANCA_DUPL RD ON RD.DUPLICATA_RD = RI.DUPLICATA_RI "
                         "JOIN DUPLICATAS D ON D.ID_DP = RI.DUPLICATA_RI "
                         "WHERE RD.REMESSA_COBRANCA_RD = :COD AND COALESCE(RD.SITUACAO_RD, '') <> 'U' AND "
                         "RI.TIPO_RI = :TIPO ORDER BY RI.COD_RI"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(kTipoRespostaAmbigua);
  QList<TRespostaAmbigua> respostas;
  for (q->Open(); !q->Eof(); q->Next()) {
    const int id = q->FieldByName(QStringLiteral("DUPLICATA_RI")).AsInteger();
    // Each receivable is listed once, from its first row in COD_RI order.
    if (std::any_of(respostas.cbegin(), respostas.cend(), [id](const auto& r) { return r.ID == id; })) continue;
    TNumeroControle nc = LerNumeroControle(Texto(*q, "NUM_CONTROLE_RI"));
    // The line's due date is not kept: the number answers to every
    // remittance it could have been, whatever the due date and nosso
    // número, never fewer.
    const QList<int> remessas = RemessasDoCorte(db, nc, false);
    // A cut number that RemessasDoCorte cannot tie to this remittance does not block it.
    if (!remessas.contains(codRemessa)) continue;
    respostas.append({id, Texto(*q, "DOC"), remessas});
  }
  return respostas;
}

// For remittance 7 and one answer with document "10/1-1" and remittances 7 and 9, the refusal text
// ends with "10/1-1: remessas 7, 9". An empty list gives an empty string.
QString RecusaRespostaAmbigua(int codRemessa, const QList<TRespostaAmbigua>& respostas) {
  if (respostas.isEmpty()) return {};
  QStringList linhas;
  for (const TRespostaAmbigua& r : respostas) {
    QStringList codigos;
    for (int c : r.Remessas) codigos << QString::number(c);
    linhas << QStringLiteral("%1: remessas %2").arg(r.Documento, codigos.join(QStringLiteral(", ")));
  }
  return QStringLiteral(
             "Não é possível cancelar a remessa %1: um retorno processado trouxe para as duplicatas abaixo "
             "uma resposta do banco com um número de controle cortado por uma versão anterior, que pode ser "
             "desta remessa ou de outra. Enquanto não se souber de qual remessa é a resposta, cancelar esta "
             "poderia liberar um título registrado no banco. Nada foi gravado.\n\n")
             .arg(codRemessa) +
         linhas.join(QLatin1Char('\n'));
}

QString AcaoDaRemessa(const QSqlDatabase& db, int codRemessa) {
  auto q =
      ComandoRemessa(db, QStringLiteral("SELECT ACAO_COBRANCA_RC FROM REMESSA_COBRANCA WHERE COD_RC = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  // Empty when the remittance has no row.
  return q->Eof() ? QString() : Texto(*q, "ACAO_COBRANCA_RC");
}

bool RemessaDeInstrucao(const QString& acao) {
  const QString a = acao.trimmed();
  // Empty and "01" are not instructions; any other trimmed action is.
  return !a.isEmpty() && a != QLatin1String("01");
}

namespace {

QString TextoValor(bol::Money v) {
  return QString::fromStdString(v.ToString());
}

// Removes one operation row of the receivable with that code and value (the
// newest), audited; false when there is none.
bool RemoverOperacao(const QSqlDatabase& db, const TLogAlteracoes& log, int idDuplicata, int operacao,
                     bol::Money valor) {
  // FIRST 1 with ID_DO DESC picks only the newest matching row, so one call removes one of several
  // identical operations.
  auto q =
      ComandoRemessa(db, QStringLiteral("SELECT FIRST 1 ID_DO FROM DUPLICATAS_OPERACOES WHERE DUPLICATA_DO = "
                                        ":ID AND OPERACAO_DO = :OPERACAO AND VALOR_DO = :VALOR ORDER BY "
                                        "ID_DO DESC"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  q->ParamByName(QStringLiteral("OPERACAO")).SetAsInteger(operacao);
  q->ParamByName(QStringLiteral("VALOR")).SetAsMoney(valor);
  q->Open();
  if (q->Eof()) return false;
  const int id = q->FieldByName(QStringLiteral("ID_DO")).AsInteger();
  auto apagar = ComandoRemessa(db, QStringLiteral("DELETE FROM DUPLICATAS_OPERACOES WHERE ID_DO = :ID"));
  apagar->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  apagar->ExecSQL();
  // Logged by ID_DO, with the removed value as the old value and "EXCLUIDO" as the new one.
  log.GravarLog(QString::number(id), QStringLiteral("DUPLICATAS_OPERACOES"), QStringLiteral("VALOR_DO"),
                TextoValor(valor), QStringLiteral("EXCLUIDO"));
  return true;
}

}  // namespace

// Replays the receivable's links in remittance order, skipping 'U' and 'R' links and cancelled
// remittances. An empty or "01" action sets both values, "05" zeroes the abatement and "08" zeroes
// the discount. "07" replaces the discount and adds its abatement, and any other instruction adds
// its abatement. For example, "01" with abatement 10, then "04" with 5, gives 15; a later "05"
// brings it to 0.
TTermosDoBanco TermosDoBanco(const QSqlDatabase& db, int idDuplicata) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT C.ACAO_COBRANCA_RC, COALESCE(R.VALOR_ABAT_RD, 0) ABAT, "
                         "COALESCE(R.VALOR_DESCTO_RD, 0) DESCTO FROM REMESSA_COBRANCA_DUPL R JOIN "
                         "REMESSA_COBRANCA C ON C.COD_RC = R.REMESSA_COBRANCA_RD WHERE R.DUPLICATA_RD = :ID AND "
                         "COALESCE(R.SITUACAO_RD, '') NOT IN ('U', 'R') AND COALESCE(C.SITUACAO_RC, '') <> 'C' "
                         "ORDER BY R.REMESSA_COBRANCA_RD"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  TTermosDoBanco t;
  for (q->Open(); !q->Eof(); q->Next()) {
    const QString acao = Texto(*q, "ACAO_COBRANCA_RC");
    const bol::Money abat = q->FieldByName(QStringLiteral("ABAT")).AsMoney();
    const bol::Money descto = q->FieldByName(QStringLiteral("DESCTO")).AsMoney();
    if (!RemessaDeInstrucao(acao)) {
      t.Abatimento = abat;
      t.Desconto = descto;
    } else if (acao == QLatin1String("05")) {
      t.Abatimento = bol::Money();
    } else if (acao == QLatin1String("08")) {
      t.Desconto = bol::Money();
    } else {
      if (RemessaDeDesconto(acao)) t.Desconto = descto;
      t.Abatimento += abat;
    }
  }
  // An abatement the bank's own answer stated (its grant) stands too.
  auto concedido = ComandoRemessa(db, QStringLiteral("SELECT MAX(VALOR_ABATIMENTO_RD) ABAT FROM RETORNO_COBRANCA_DUPL "
                                                     "WHERE DUPLICATA_RD = :ID AND LIQUIDADO_RD = 'N'"));
  concedido->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  concedido->Open();
  // A larger abatement in an unsettled return row raises the result: with 15 replayed and a return
  // of 20, the result is 20. A smaller one leaves it at 15.
  if (!concedido->Eof() && !concedido->FieldByName(QStringLiteral("ABAT")).IsNull())
    t.Abatimento = std::max(t.Abatimento, concedido->FieldByName(QStringLiteral("ABAT")).AsMoney());
  return t;
}

// Sums every receipt of the receivable; a receivable without receipts gives zero for both values.
TTermosDoBanco TermosRecebidos(const QSqlDatabase& db, int idDuplicata) {
  auto q = ComandoRemessa(db, QStringLiteral("SELECT COALESCE(SUM(ABATIMENTO_RB), 0) ABAT, COALESCE(SUM(DESCONTO_RB), "
                                             "0) DESCTO FROM RECEBTO WHERE ID_DUPLICATAS_RB = :ID"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  q->Open();
  return {q->FieldByName(QStringLiteral("ABAT")).AsMoney(), q->FieldByName(QStringLiteral("DESCTO")).AsMoney()};
}

// Returns true when the receivable is open (STATUS_DP neither 'Q' nor 'C'). It returns false when
// the receivable has no row or is closed.
bool DevolverValoresDaInstrucao(const QSqlDatabase& db, const TLogAlteracoes& log, int idDuplicata,
                                int codRemessa) {
  // What the receivable holds now, read in the caller's transaction.
  auto dp = ComandoRemessa(
      db, QStringLiteral("SELECT STATUS_DP, COALESCE(ABATIMENTO_DP, 0) ABATIMENTO_DP FROM DUPLICATAS WHERE ID_DP = :ID"));
  dp->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  dp->Open();
  if (dp->Eof()) return false;
  const QString status = Texto(*dp, "STATUS_DP");
  const bool aberta = status != QLatin1String("Q") && status != QLatin1String("C");
  const bol::Money mantido = dp->FieldByName(QStringLiteral("ABATIMENTO_DP")).AsMoney();

  auto rd = ComandoRemessa(
      db, QStringLiteral(
              "SELECT RD.VALOR_ABAT_RD, RD.VALOR_DESCTO_RD, RC.ACAO_COBRANCA_RC FROM "
              "REMESSA_COBRANCA_DUPL RD JOIN REMESSA_COBRANCA RC ON RC.COD_RC = RD.REMESSA_COBRANCA_RD "
              "WHERE RD.DUPLICATA_RD = :ID AND RD.REMESSA_COBRANCA_RD = :COD"));
  rd->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  rd->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  rd->Open();
  // Without a link to this remittance there is nothing to give back, and only the open state is
  // reported.
  if (rd->Eof()) return aberta;
  const auto valor = [&rd](const char* campo) {
    const auto f = rd->FieldByName(QString::fromLatin1(campo));
    return f.IsNull() ? bol::Money() : f.AsMoney();
  };
  const bol::Money abatimento = valor("VALOR_ABAT_RD");
  // Only a discount instruction's row holds a discount it sent; the others
  // hold the receivable's own conditional discount.
  const bol::Money desconto =
      RemessaDeDesconto(Texto(*rd, "ACAO_COBRANCA_RC")) ? valor("VALOR_DESCTO_RD") : bol::Money();
  if (!aberta) {
    // Settled: the money its settlement booked stays. The record of an
    // amount its receipts did not count (the payer paid without it) goes,
    // as the instruction it records no longer stands; one they counted
    // stays beside the receipt that holds it.
    const TTermosDoBanco banco = TermosDoBanco(db, idDuplicata);
    const TTermosDoBanco recebido = TermosRecebidos(db, idDuplicata);
    // Called from DesfazerInstrucao, this runs after the link was set to 'U', so the bank's terms
    // no longer include this instruction. Receipts above them counted its amount, so its operation
    // row stays.
    if (abatimento > bol::Money() && recebido.Abatimento <= banco.Abatimento)
      RemoverOperacao(db, log, idDuplicata, 1, abatimento);
    if (desconto > bol::Money() && recebido.Desconto <= banco.Desconto)
      RemoverOperacao(db, log, idDuplicata, 2, desconto);
    return false;
  }
  // The abatement is lowered only when this instruction's operation row was found and removed. The
  // operation code is 1 for the abatement and 2 for the discount below.
  if (abatimento > bol::Money() && RemoverOperacao(db, log, idDuplicata, 1, abatimento)) {
    // Only what still stands comes off: the receivable never holds a
    // negative abatement (the bank's cancel may have cleared it before).
    const bol::Money tirado = std::min(abatimento, std::max(mantido, bol::Money()));
    if (tirado > bol::Money()) {
      auto menos = ComandoRemessa(
          db, QStringLiteral("UPDATE DUPLICATAS SET ABATIMENTO_DP = COALESCE(ABATIMENTO_DP, 0) - CAST(:VALOR AS "
                             "NUMERIC(15,2)) WHERE ID_DP = :ID"));
      menos->ParamByName(QStringLiteral("VALOR")).SetAsMoney(tirado);
      menos->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
      menos->ExecSQL();
      log.GravarLog(QString::number(idDuplicata), QStringLiteral("DUPLICATAS"), QStringLiteral("ABATIMENTO_DP"),
                    TextoValor(mantido), TextoValor(mantido - tirado));
    }
  }
  // Only the discount's operation row goes; no receivable column holds it here.
  if (desconto > bol::Money()) RemoverOperacao(db, log, idDuplicata, 2, desconto);
  return true;
}

bool RemessaDeDesconto(const QString& acao) {
  return acao.trimmed() == QLatin1String("07");
}

// Three steps, all in the caller's transaction. First, REMESSA_DP goes back to the newest earlier
// live remittance, but only if it still holds what the search read. Second, the link becomes 'U'
// with the given nosso número, but only if its situation is unchanged. Last, both changes are
// logged and the instruction's values given back. Either guard failing throws `mudou`.
void DesfazerInstrucao(const QSqlDatabase& db, const QString& usuario, int idDuplicata, int codRemessa,
                       const QString& remessaLida, const QString& situacaoLida, const QString& nossoNumero,
                       const QString& documento) {
  const QString mudou =
      QStringLiteral(
          "A duplicata %1 mudou depois da pesquisa: outra estação processou um retorno, exportou ou "
          "reutilizou a duplicata. Nada foi gravado. Pesquise novamente e confira a duplicata.")
          .arg(documento);
  // The remittance the receivable was in before this instruction: the
  // newest earlier one still live for it.
  auto anterior = ComandoRemessa(
      db,
      QStringLiteral("SELECT FIRST 1 RC.REMESSA_RC FROM REMESSA_COBRANCA_DUPL RD JOIN REMESSA_COBRANCA RC "
                     "ON RC.COD_RC = RD.REMESSA_COBRANCA_RD WHERE RD.DUPLICATA_RD = :ID AND "
                     "RD.REMESSA_COBRANCA_RD < :COD AND COALESCE(RD.SITUACAO_RD, '') <> 'U' AND "
                     "COALESCE(RC.SITUACAO_RC, '') <> 'C' ORDER BY RC.COD_RC DESC"));
  anterior->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  anterior->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  anterior->Open();
  // Without an earlier live remittance, REMESSA_DP is set to an empty string.
  const QString volta = anterior->Eof() ? QString() : Texto(*anterior, "REMESSA_RC");

  auto dp = ComandoRemessa(
      db, QStringLiteral("UPDATE DUPLICATAS SET REMESSA_DP = :VOLTA WHERE ID_DP = :ID AND "
                         "COALESCE(REMESSA_DP, '') = COALESCE(CAST(:LIDA AS VARCHAR(100)), '')"));
  dp->ParamByName(QStringLiteral("VOLTA")).SetAsString(volta);
  dp->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  dp->ParamByName(QStringLiteral("LIDA")).SetAsString(remessaLida.trimmed());
  if (dp->ExecSQL() != 1) throw EDatabaseError(mudou);

  auto rd = ComandoRemessa(
      db, QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'U', NOSSONUMERO_RD = :NNUM WHERE "
                         "DUPLICATA_RD = :ID AND REMESSA_COBRANCA_RD = :COD AND COALESCE(SITUACAO_RD, '') = "
                         "COALESCE(CAST(:SITUACAO AS VARCHAR(10)), '')"));
  rd->ParamByName(QStringLiteral("NNUM")).SetAsString(nossoNumero);
  rd->ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  rd->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  rd->ParamByName(QStringLiteral("SITUACAO")).SetAsString(situacaoLida.trimmed());
  // Several matching link rows are accepted; only none counts as a change by another station.
  if (rd->ExecSQL() < 1) throw EDatabaseError(mudou);

  const TLogAlteracoes log(db, usuario);
  const QString chave = QString::number(idDuplicata);
  log.GravarLog(chave, QStringLiteral("DUPLICATAS"), QStringLiteral("REMESSA_DP"), remessaLida, volta);
  log.GravarLog(chave, QStringLiteral("REMESSA_COBRANCA_DUPL"), QStringLiteral("SITUACAO_RD"), situacaoLida,
                QStringLiteral("U"));
  // Its open or closed result is not needed here.
  DevolverValoresDaInstrucao(db, log, idDuplicata, codRemessa);
}

}  // namespace remessa

namespace remessa {

QSet<QString> NomesDasRemessasDaConta(const QSqlDatabase& db, int contaCobranca) {
  // Returns the set of trimmed file names the collection account's remittances used; repeated
  // names collapse and rows without a name are left out.
  auto q = ComandoRemessa(db, QStringLiteral("SELECT REMESSA_RC FROM REMESSA_COBRANCA WHERE "
                                             "CONTA_COBRANCA_RC = :CONTA AND REMESSA_RC IS NOT NULL"));
  q->ParamByName(QStringLiteral("CONTA")).SetAsInteger(contaCobranca);
  QSet<QString> nomes;
  for (q->Open(); !q->Eof(); q->Next()) nomes.insert(Texto(*q, "REMESSA_RC"));
  return nomes;
}

}  // namespace remessa

namespace remessa {

QHash<int, bol::Money> ValoresPedidosNaInstrucao(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RD.DUPLICATA_RD, RD.VALOR_ABAT_RD, RD.VALOR_DESCTO_RD, RC.ACAO_COBRANCA_RC "
                         "FROM REMESSA_COBRANCA_DUPL RD JOIN REMESSA_COBRANCA RC ON RC.COD_RC = "
                         "RD.REMESSA_COBRANCA_RD WHERE RD.REMESSA_COBRANCA_RD = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  QHash<int, bol::Money> valores;
  // For each receivable of the remittance, this gives the value its instruction asked, with null
  // read as zero. That is the abatement for "04" and the discount for "07". Any other action adds
  // nothing, so such a remittance gives an empty hash.
  for (q->Open(); !q->Eof(); q->Next()) {
    const QString acao = Texto(*q, "ACAO_COBRANCA_RC");
    const char* campo = acao == QLatin1String("04") ? "VALOR_ABAT_RD"
                        : RemessaDeDesconto(acao)   ? "VALOR_DESCTO_RD"
                                                    : nullptr;
    if (!campo) continue;
    const TFieldValue v = q->FieldByName(QString::fromLatin1(campo));
    valores.insert(q->FieldByName(QStringLiteral("DUPLICATA_RD")).AsInteger(),
                   v.IsNull() ? bol::Money() : v.AsMoney());
  }
  return valores;
}

}  // namespace remessa
