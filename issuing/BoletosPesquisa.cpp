/*
 * Builds and drives the boleto screen's searches over three client datasets: accounts, remittances
 * and the receivable listing. Each Definir function sets the SQL, named criteria, list-kind
 * placeholders and key, and calls Loaded. The matching Abrir function or AplicarFiltro then
 * switches criteria on or off, fills the placeholders and prepares the SQL. After the listing
 * opens, PreencherListagem fills the screen-only columns and restores ticks, using ValorACalcular
 * for each row's amount. CarimboNoBanco and AtualizarCarimbos read the printing, sending and PDF
 * stamps back from DUPLICATAS.
 */
#include "issuing/BoletosPesquisa.h"

#include <QHash>
#include <utility>
#include <vector>

#include "accounts/ContaCobranca.h"
#include "data/VTClientDataset.h"

namespace {

// Day.month.year with dots. Used for the emission, due and bordero bounds, which the criteria wrap
// in quotes.
const QString kDataSql = QStringLiteral("dd.MM.yyyy");

// The listing. VALORPEND is the amount still open; the six values after it
// belong to the screen (the tick, the value to receive, the row's
// instructions, the representative and the simplified document number) and
// are never written back: they are expressions, not columns.
const char* const kListagem =
    "SELECT DP.ID_DP, DP.NUM_DP, DP.ORD_DP, DP.FILIAL_DP, DP.EMISSAO_DP, DP.VENCTO_DP, DP.VALOR_DP,\n"
    "  DP.ABATIMENTO_DP, DP.VALORDEV_DP, DP.TOTALPAGO_DP, DP.TOTALJUROS_DP, DP.TOTALDESPE_DP,\n"
    "  DP.TOTALDESCTO_DP, DP.REMESSA_DP, DP.VINCULA_DP, DP.PERCDESC_DP, DP.NUMDUPBANCO_DP, DP.SIT_DP,\n"
    "  DP.GERAR_ABATIMENTO_COBRANCA_DP, DP.VRACRESCIMO_DP, DP.VRDESCTO_DP, DP.CLIENTE_DP, DP.REPRES_DP,\n"
    "  DP.DT_IMPRESSAO_BOLETO_DP, DP.DT_ENVIO_BOLETO_DP, DP.VENCTOORIG_DP, DP.STATUS_DP,\n"
    "  DP.DT_SALVAPDF_BOLETO_DP,\n"
    "  CL.NOME_CL, CL.PROTESTAR_CL, CL.CGC_CL, CL.COD_CL, CL.EMAIL_CL, CL.RUA_CL, CL.ENDER_NUMERO_CL,\n"
    "  CL.ENDER_COMPL_CL, CL.BAIRRO_CL, CL.CIDADE_CL, CL.CEP_CL, CL.UF_CL,\n"
    "  EN.CODCLI_EN, EN.RUA_EN, EN.NUMERO_EN, EN.COMPL_EN, EN.BAIRRO_EN, EN.CIDADE_EN, EN.CEP_EN, EN.UF_EN,\n"
    "  RD.SACADOR_DUPLICATA_RD, RD.NOME_SACADOR_RD, RD.TIPO_SACADOR_RD, RD.CNPJ_SACADOR_RD,\n"
    "  RD.REMESSA_COBRANCA_RD AS REMESSA,\n"
    "  (COALESCE(DP.VALOR_DP, 0) - COALESCE(DP.ABATIMENTO_DP, 0) - COALESCE(DP.VALORDEV_DP, 0) -\n"
    "   (COALESCE(DP.TOTALPAGO_DP, 0) - COALESCE(DP.TOTALJUROS_DP, 0) - COALESCE(DP.TOTALDESPE_DP, 0) +\n"
    "    COALESCE(DP.TOTALDESCTO_DP, 0) + COALESCE(DP.TOTALABAT_DP, 0))) AS VALORPEND,\n"
    "  CAST(FALSE AS BOOLEAN) AS SELEC, CAST(0 AS NUMERIC(15,2)) AS VALORCALC,\n"
    "  CAST('' AS VARCHAR(255)) AS INSTRUCAO_COBRANCA, CAST('' AS VARCHAR(100)) AS NOME_REPRES,\n"
    "  CAST('' AS VARCHAR(100)) AS EMAIL_REPRES, CAST(FALSE AS BOOLEAN) AS IMP_NUM_DOCTO_SIMPLIF\n"
    "FROM REMESSA_COBRANCA_DUPL RD\n"
    "INNER JOIN REMESSA_COBRANCA RC ON RD.REMESSA_COBRANCA_RD = RC.COD_RC\n"
    "INNER JOIN DUPLICATAS DP ON DP.ID_DP = RD.DUPLICATA_RD\n"
    "INNER JOIN CLIENTE CL ON DP.CLIENTE_DP = CL.COD_CL\n"
    "LEFT JOIN ENDERCLI EN ON DP.CLIENTE_DP = EN.CODCLI_EN AND EN.TIPO_EN = '01'";

// A criterion's name, as Ligar looks it up, and its SQL text with [PARAM] placeholders.
struct Criterio {
  const char* nome;
  const char* texto;
};

// The listing's criteria. The lists of codes are placeholders of a list
// kind; the "not in" forms are separate criteria.
const Criterio kCriterios[] = {
    {"ACAO_COBRANCA", "ACAO_COBRANCA_RC = '01'"},
    {"NUMDUP", "(not NUMDUPBANCO_DP is null) and (NUMDUPBANCO_DP <>'')"},
    {"CONTA_COBRANCA", "CONTA_COBRANCA_RC = [CONTA_COBRANCA]"},
    {"FILIAL_DP", "FILIAL_DP IN([FILIAL])"},
    {"SITUACAO_RD", "((SITUACAO_RD ='E') OR (SITUACAO_RD='P'))"},
    {"SITUACAO_RD_TODOS", "((SITUACAO_RD ='E') OR (SITUACAO_RD='P') OR (SITUACAO_RD = 'Q'))"},
    {"SIT_DP", "SIT_DP='[SIT]'"},
    {"STATUS_DP", "STATUS_DP = '[STATUS]'"},
    {"EMISSAO_DP_INI", "EMISSAO_DP >= '[EMISINI]'"},
    {"EMISSAO_DP_FIM", "EMISSAO_DP <= '[EMISFIM]'"},
    {"VENCTO_DP_INI", "VENCTO_DP >='[VENCINI]'"},
    {"VENCTO_DP_FIM", "VENCTO_DP <= '[VENCFIM]'"},
    {"BORDERO_DP_INI", "DTBORDERO_DP >='[BORDEROINI]'"},
    {"BORDERO_DP_FIM", "DTBORDERO_DP <= '[BORDEROFIM]'"},
    {"REMESSA_COBRANCA", "RD.REMESSA_COBRANCA_RD = [REMESSA]"},
    {"CLIENTE_DP", "CLIENTE_DP in ([CLIENTES])"},
    {"CLIENTE_DP_EXCETO", "CLIENTE_DP not in ([CLIENTES])"},
    {"REPRES_DP", "REPRES_DP in ([REPRES])"},
    {"REPRES_DP_EXCETO", "REPRES_DP not in ([REPRES])"},
    {"GRUPO_CL", "GRUPO_CL in ([GRUPOS])"},
    {"GRUPO_CL_EXCETO", "((GRUPO_CL not in ([GRUPOS])) or (GRUPO_CL is null))"},
    {"NUM_DP_INI", "NUM_DP >= '[NUM_INI]'"},
    {"NUM_DP_FIM", "NUM_DP <= '[NUM_FIM]'"},
    {"ORD_DP_INI", "ORD_DP >= '[ORD_INI]'"},
    {"ORD_DP_FIM", "ORD_DP <= '[ORD_FIM]'"},
    {"NUM_DP_LST", "NUM_DP in ([NUM_LST])"},
    {"IMPRESSO_SIM", "(DT_IMPRESSAO_BOLETO_DP is not null)"},
    {"IMPRESSO_NAO", "(DT_IMPRESSAO_BOLETO_DP is null)"},
    {"ENVIADO_SIM", "(DT_ENVIO_BOLETO_DP is not null)"},
    {"ENVIADO_NAO", "(DT_ENVIO_BOLETO_DP is null)"},
    {"PDFSALVO_SIM", "(DT_SALVAPDF_BOLETO_DP is not null)"},
    {"PDFSALVO_NAO", "(DT_SALVAPDF_BOLETO_DP is null)"},
};

// The name must be one of the criteria added by the matching Definir function.
void Ligar(TVTClientDataSet& cds, const char* nome, bool ligado) {
  cds.Criterion(QString::fromLatin1(nome))->SetEnabled(ligado);
}

// "1, 2,3" -> "1,2,3": the items of a typed list, trimmed, empty ones dropped.
QString ListaCodigos(const QString& texto) {
  QStringList itens;
  // SkipEmptyParts drops "" but keeps " ", which is why the trimmed test follows.
  for (const QString& item : texto.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!item.trimmed().isEmpty()) itens << item.trimmed();
  return itens.join(QLatin1Char(','));
}

// Each item in single quotes (a quote inside doubled), joined by ", ".
QString ListaAspas(const QStringList& itens) {
  // ["A", "O'B"] gives "'A', 'O''B'". An empty list gives an empty text.
  QStringList aspas;
  for (QString item : itens)
    aspas << QLatin1Char('\'') + item.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  return aspas.join(QStringLiteral(", "));
}

// Each bound is switched on its own. An invalid QDate leaves that bound off and its placeholder
// untouched.
void Datas(TVTClientDataSet& cds, const char* ini, const char* fim, const char* pIni, const char* pFim,
           const QDate& dIni, const QDate& dFim) {
  Ligar(cds, ini, dIni.isValid());
  Ligar(cds, fim, dFim.isValid());
  if (dIni.isValid()) cds.SetStringParam(QString::fromLatin1(pIni), dIni.toString(kDataSql));
  if (dFim.isValid()) cds.SetStringParam(QString::fromLatin1(pFim), dFim.toString(kDataSql));
}

// Todas turns both criteria off, Sim turns on only the "is not null" one, and Nao only the "is
// null" one.
void TresEstados(TVTClientDataSet& cds, const char* sim, const char* nao, TFiltroData valor) {
  Ligar(cds, sim, valor == TFiltroData::Sim);
  Ligar(cds, nao, valor == TFiltroData::Nao);
}

// One list of codes: "in", "not in" or neither.
void Lista(TVTClientDataSet& cds, const char* apenas, const char* exceto, const char* param,
           const QString& valor, bool excluir) {
  // An empty value turns both criteria off and leaves the placeholder as it was. Otherwise excluir
  // chooses between "in" and "not in".
  Ligar(cds, apenas, !valor.isEmpty() && !excluir);
  Ligar(cds, exceto, !valor.isEmpty() && excluir);
  if (!valor.isEmpty()) cds.SetStringParam(QString::fromLatin1(param), valor);
}

}  // namespace

// Works on the raw units, where 100 raw units make one cent. Raw 12350 gives (12350 + 50) / 100 =
// 124 cents, raw 12349 gives 123, and raw -12350 gives -124.
bol::Money ArredondarFormato(bol::Money v) {
  const int64_t raw = v.Raw();
  const int64_t cents = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
  return bol::Money::FromCents(cents);
}

bol::Money ValorCampo(const TVTClientDataSet& cds, const char* campo) {
  const TField& f = cds.FieldByName(QString::fromLatin1(campo));
  // A null column gives a default-constructed Money.
  return f.IsNull() ? bol::Money() : f.AsMoney();
}

QString FiliaisTexto(const QStringList& filiais) {
  // No spaces. An empty list gives an empty text, which the callers replace with "-1".
  return filiais.join(QLatin1Char(','));
}

// All three criteria are added off. The FILIAL and CONTA_FILIAL placeholders are integer lists,
// and the rows are shown ordered by NOME_CC.
void DefinirContasCobranca(TVTClientDataSet& cds) {
  cds.SetSQL(SqlContasCobranca());
  cds.Criteria().Clear();
  cds.Criteria().Add(QStringLiteral("FILIAL_CO"), QStringLiteral("FILIAL_CO IN ([FILIAL])"), false);
  cds.Criteria().Add(QStringLiteral("CONTA_FILIAL"),
                     QStringLiteral("CONTAS_COBRANCA.CONTA_CC IN (SELECT CF.CONTA_CF FROM CONTA_FILIAL CF "
                                    "WHERE CF.FILIAL_CF IN ([CONTA_FILIAL]))"),
                     false);
  cds.Criteria().Add(QStringLiteral("ATIVO"), QStringLiteral("(INATIVO_CC = 'N') AND (DESATIVA_CO = 'N')"),
                     false);
  cds.SetStringParamKind(QStringLiteral("FILIAL"), TStringParamKind::IntegerList);
  cds.SetStringParamKind(QStringLiteral("CONTA_FILIAL"), TStringParamKind::IntegerList);
  cds.InternalQuery().Loaded();
  cds.SetKeyFields({QStringLiteral("COD_CC")});
  cds.SetIndexFieldNames(QStringLiteral("NOME_CC"));
}

// Only switches criteria on and never off, so FILIAL_CO keeps whatever state it had. CONTA_FILIAL
// restricts accounts through the CONTA_FILIAL table rather than the account's own branch.
void AbrirContasCobranca(TVTClientDataSet& cds, const QStringList& filiais) {
  cds.Close();
  Ligar(cds, "CONTA_FILIAL", true);
  Ligar(cds, "ATIVO", true);
  cds.SetStringParam(QStringLiteral("CONTA_FILIAL"),
                     filiais.isEmpty() ? QStringLiteral("-1") : FiliaisTexto(filiais));
  cds.PrepareSQL();
  cds.Open();
}

// DISTINCT keeps one row per remittance despite the joins. Only FILIAL is an integer list; the
// account code is filled as plain number text.
void DefinirRemessas(TVTClientDataSet& cds) {
  cds.SetSQL(
      QStringLiteral("SELECT DISTINCT COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC\n"
                     "FROM REMESSA_COBRANCA\n"
                     "INNER JOIN CONTAS_COBRANCA ON COD_CC = CONTA_COBRANCA_RC\n"
                     "INNER JOIN CONTA ON CONTA.COD_CO = CONTAS_COBRANCA.CONTA_CC"));
  cds.Criteria().Clear();
  cds.Criteria().Add(QStringLiteral("CONTA"), QStringLiteral("CONTA_COBRANCA_RC = [INFORME_CONTA_COBRANCA]"));
  cds.Criteria().Add(QStringLiteral("FILIAL"), QStringLiteral("FILIAL_CO in ([FILIAL])"));
  cds.SetStringParamKind(QStringLiteral("FILIAL"), TStringParamKind::IntegerList);
  cds.InternalQuery().Loaded();
  cds.SetKeyFields({QStringLiteral("COD_RC")});
}

// Both placeholders are refilled on every open. An empty branch list becomes "-1".
void AbrirRemessas(TVTClientDataSet& cds, int contaCobranca, const QStringList& filiais) {
  cds.Close();
  cds.SetStringParam(QStringLiteral("INFORME_CONTA_COBRANCA"), QString::number(contaCobranca));
  cds.SetStringParam(QStringLiteral("FILIAL"),
                     filiais.isEmpty() ? QStringLiteral("-1") : FiliaisTexto(filiais));
  cds.PrepareSQL();
  cds.Open();
}

// Every criterion starts off. FILIAL, CLIENTES and REPRES are integer lists, and GRUPOS and
// NUM_LST are quoted lists, so group codes and typed numbers must arrive already quoted.
void DefinirListagem(TVTClientDataSet& cds) {
  cds.SetSQL(QString::fromLatin1(kListagem));
  cds.Criteria().Clear();
  for (const Criterio& c : kCriterios)
    cds.Criteria().Add(QString::fromLatin1(c.nome), QString::fromLatin1(c.texto), false);
  cds.SetStringParamKind(QStringLiteral("FILIAL"), TStringParamKind::IntegerList);
  cds.SetStringParamKind(QStringLiteral("CLIENTES"), TStringParamKind::IntegerList);
  cds.SetStringParamKind(QStringLiteral("REPRES"), TStringParamKind::IntegerList);
  cds.SetStringParamKind(QStringLiteral("GRUPOS"), TStringParamKind::QuotedList);
  cds.SetStringParamKind(QStringLiteral("NUM_LST"), TStringParamKind::QuotedList);
  cds.InternalQuery().Loaded();
  cds.SetKeyFields({QStringLiteral("ID_DP")});
  cds.SetIndexFieldNames(QStringLiteral("NUM_DP;ORD_DP"));
}

void AplicarFiltro(TVTClientDataSet& cds, const TFiltroBoletos& f) {
  // Every criterion is switched off first, so nothing from the previous filter stays on. Then
  // ACAO_COBRANCA, NUMDUP and FILIAL_DP are always switched on.
  for (int i = 0; i < cds.Criteria().Count(); ++i) cds.Criteria().Items(i).SetEnabled(false);
  Ligar(cds, "ACAO_COBRANCA", true);
  Ligar(cds, "NUMDUP", true);
  Ligar(cds, "FILIAL_DP", true);
  cds.SetStringParam(QStringLiteral("FILIAL"),
                     f.Filiais.isEmpty() ? QStringLiteral("-1") : FiliaisTexto(f.Filiais));

  // In homologation the account criterion stays off, yet its placeholder is still filled whenever
  // an account is given.
  Ligar(cds, "CONTA_COBRANCA", !f.Homologacao && f.ContaCobranca.has_value());
  if (f.ContaCobranca)
    cds.SetStringParam(QStringLiteral("CONTA_COBRANCA"), QString::number(*f.ContaCobranca));

  // "*" and "Q" widen the remittance situation to include 'Q'. For example, "Q" gives
  // SITUACAO_RD_TODOS plus STATUS_DP = 'Q', while "A" gives E or P plus STATUS_DP = 'A'.
  const bool todasOuQuitadas = f.Status == QLatin1String("*") || f.Status == QLatin1String("Q");
  Ligar(cds, "SITUACAO_RD", !todasOuQuitadas);
  Ligar(cds, "SITUACAO_RD_TODOS", todasOuQuitadas);
  // Only "*" drops the status test. STATUS is filled anyway, and its criterion is simply off.
  Ligar(cds, "STATUS_DP", f.Status != QLatin1String("*"));
  cds.SetStringParam(QStringLiteral("STATUS"), f.Status);

  // An empty Situacao means any situation, but SIT is still filled.
  Ligar(cds, "SIT_DP", !f.Situacao.isEmpty());
  cds.SetStringParam(QStringLiteral("SIT"), f.Situacao);

  Datas(cds, "EMISSAO_DP_INI", "EMISSAO_DP_FIM", "EMISINI", "EMISFIM", f.EmissaoIni, f.EmissaoFim);
  Datas(cds, "VENCTO_DP_INI", "VENCTO_DP_FIM", "VENCINI", "VENCFIM", f.VenctoIni, f.VenctoFim);
  Datas(cds, "BORDERO_DP_INI", "BORDERO_DP_FIM", "BORDEROINI", "BORDEROFIM", f.BorderoIni, f.BorderoFim);

  Ligar(cds, "REMESSA_COBRANCA", f.Remessa.has_value());
  if (f.Remessa) cds.SetStringParam(QStringLiteral("REMESSA"), QString::number(*f.Remessa));

  Lista(cds, "CLIENTE_DP", "CLIENTE_DP_EXCETO", "CLIENTES", ListaCodigos(f.Clientes), f.ClientesExceto);
  Lista(cds, "REPRES_DP", "REPRES_DP_EXCETO", "REPRES", ListaCodigos(f.Representantes),
        f.RepresentantesExceto);
  // Groups are a quoted list. Typed "3, 7" becomes "3,7" and then "'3', '7'".
  const QString grupos = ListaCodigos(f.Grupos);
  Lista(cds, "GRUPO_CL", "GRUPO_CL_EXCETO", "GRUPOS",
        grupos.isEmpty() ? QString() : ListaAspas(grupos.split(QLatin1Char(','))), f.GruposExceto);

  // On the typed-list page the number and order ranges are ignored entirely. An empty list adds no
  // number test.
  if (f.Intermitente) {
    Ligar(cds, "NUM_DP_LST", !f.Duplicatas.isEmpty());
    if (!f.Duplicatas.isEmpty()) cds.SetStringParam(QStringLiteral("NUM_LST"), ListaAspas(f.Duplicatas));
  } else {
    // Each range criterion is paired with its filter field. params[i] is the placeholder for
    // faixas[i], in the same order.
    const std::pair<const char*, const QString*> faixas[] = {{"NUM_DP_INI", &f.DupIni},
                                                             {"NUM_DP_FIM", &f.DupFim},
                                                             {"ORD_DP_INI", &f.OrdIni},
                                                             {"ORD_DP_FIM", &f.OrdFim}};
    const char* params[] = {"NUM_INI", "NUM_FIM", "ORD_INI", "ORD_FIM"};
    for (int i = 0; i < 4; ++i) {
      Ligar(cds, faixas[i].first, !faixas[i].second->isEmpty());
      // Each bound is switched on only when its text is non-empty, but the placeholder is filled
      // even when empty.
      cds.SetStringParam(QString::fromLatin1(params[i]), *faixas[i].second);
    }
  }

  TresEstados(cds, "IMPRESSO_SIM", "IMPRESSO_NAO", f.Impresso);
  TresEstados(cds, "ENVIADO_SIM", "ENVIADO_NAO", f.Enviado);
  TresEstados(cds, "PDFSALVO_SIM", "PDFSALVO_NAO", f.PDFSalvo);
  // Builds the final SQL text from the enabled criteria. Opening is left to the caller.
  cds.PrepareSQL();
}

bol::Money ValorACalcular(const TVTClientDataSet& cds) {
  const bol::Money pendente = ValorCampo(cds, "VALORPEND");
  const bol::Money abatimento = ValorCampo(cds, "ABATIMENTO_DP");
  bol::Money v = pendente;
  // The abatement is added only when the flag is "S" and the amount is above zero.
  if (cds.FieldByName(QStringLiteral("GERAR_ABATIMENTO_COBRANCA_DP")).AsString() == QLatin1String("S") &&
      abatimento > bol::Money())
    v = pendente + abatimento;
  if (cds.FieldByName(QStringLiteral("VINCULA_DP")).AsString() == QLatin1String("N")) {
    const bol::Money percentual = ValorCampo(cds, "PERCDESC_DP");
    // Rounding happens only on this path. The increase added afterwards is not rounded.
    v = ArredondarFormato(v - ValorCampo(cds, "VRDESCTO_DP") -
                          pendente.MulDiv(percentual.Raw(), 100 * bol::Money::kScale));
  }
  return v + ValorCampo(cds, "VRACRESCIMO_DP");
}

// Every row is edited and posted. Ticks are restored by ID_DP, and Total sums VALORCALC of exactly
// those rows. Rows not in selecao keep the query's false tick.
TSelecaoRestaurada PreencherListagem(TVTClientDataSet& ds, const QString& instrucoes,
                                     const QList<int>& selecao) {
  TSelecaoRestaurada r;
  TVTSQLQuery repres;
  repres.SetSQLConnection(ds.SQLConnection());
  repres.SetSQL(QStringLiteral("SELECT NOME_RE, EMAIL_RE FROM REPRESENTANTE R WHERE R.COD_RE = :REPRES"));
  // Name and e-mail of each representative, read once per call (empty when
  // there is no such representative).
  QHash<QString, std::pair<QString, QString>> representantes;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ds.Edit();
    ds.FieldByName(QStringLiteral("VALORCALC")).SetAsMoney(ValorACalcular(ds));
    ds.FieldByName(QStringLiteral("INSTRUCAO_COBRANCA")).SetAsString(instrucoes);
    const TField& codigo = ds.FieldByName(QStringLiteral("REPRES_DP"));
    // A null code is cached under the empty key and every real code under "=" plus the code. This
    // way a null and an empty-text code never share an entry.
    const QString chave = codigo.IsNull() ? QString() : QLatin1Char('=') + codigo.AsString();
    auto achado = representantes.constFind(chave);
    if (achado == representantes.cend()) {
      repres.Close();
      // A null code is bound as null, finds no row, and yields an empty name and e-mail.
      repres.ParamByName(QStringLiteral("REPRES")).SetValue(codigo.Value());
      repres.Open();
      const bool achou = !repres.Eof();
      achado = representantes.insert(
          chave, {achou ? repres.FieldByName(QStringLiteral("NOME_RE")).AsString() : QString(),
                  achou ? repres.FieldByName(QStringLiteral("EMAIL_RE")).AsString() : QString()});
    }
    ds.FieldByName(QStringLiteral("NOME_REPRES")).SetAsString(achado->first);
    ds.FieldByName(QStringLiteral("EMAIL_REPRES")).SetAsString(achado->second);
    if (selecao.contains(ds.FieldByName(QStringLiteral("ID_DP")).AsInteger())) {
      ds.FieldByName(QStringLiteral("SELEC")).SetAsBoolean(true);
      ++r.Selecionados;
      r.Total += ds.FieldByName(QStringLiteral("VALORCALC")).AsMoney();
    }
    ds.Post();
  }
  repres.Close();
  // Leaves the listing on its first row.
  ds.First();
  return r;
}

namespace {
// Only SalvaPDF, and any value not listed above, reach the PDF-saved column.
const char* ColunaDoCarimbo(TCarimbo carimbo) {
  switch (carimbo) {
    case TCarimbo::Impressao:
      return "DT_IMPRESSAO_BOLETO_DP";
    case TCarimbo::EnvioEmail:
      return "DT_ENVIO_BOLETO_DP";
    case TCarimbo::SalvaPDF:
      break;
  }
  return "DT_SALVAPDF_BOLETO_DP";
}
}  // namespace

// The column comes from ColunaDoCarimbo, so only the three stamp columns can be asked for. No such
// receivable, or a null stamp, gives a null QDateTime.
QDateTime CarimboNoBanco(const QSqlDatabase& db, TCarimbo carimbo, int idDuplicata) {
  TVTSQLQuery q;
  q.SetSQLConnection(db);
  q.SetSQL(QStringLiteral("SELECT %1 FROM DUPLICATAS WHERE ID_DP = :ID")
               .arg(QString::fromLatin1(ColunaDoCarimbo(carimbo))));
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  q.Open();
  if (q.Eof() || q.Value(0).isNull()) return {};
  return q.FieldByName(QString::fromLatin1(ColunaDoCarimbo(carimbo))).AsDateTime();
}

void AtualizarCarimbos(TVTClientDataSet& ds) {
  // An inactive dataset is left untouched.
  if (!ds.Active()) return;
  ds.SaveBookmark();
  struct Voltar {
    TVTClientDataSet& ds;
    ~Voltar() { ds.LoadBookmark(); }
  } voltar{ds};
  TVTSQLQuery q;
  q.SetSQLConnection(ds.SQLConnection());
  q.SetSQL(QStringLiteral(
      "SELECT DT_IMPRESSAO_BOLETO_DP, DT_ENVIO_BOLETO_DP, DT_SALVAPDF_BOLETO_DP FROM DUPLICATAS "
      "WHERE ID_DP = :ID"));
  // This order matches the columns of the SELECT, so q.Value(i) belongs to carimbos[i].
  const TCarimbo carimbos[] = {TCarimbo::Impressao, TCarimbo::EnvioEmail, TCarimbo::SalvaPDF};
  // The screen shows these columns read-only; the reread writes them.
  struct Liberar {
    std::vector<std::pair<TField*, bool>> campos;
    ~Liberar() {
      for (auto& [campo, somenteLeitura] : campos) campo->SetReadOnly(somenteLeitura);
    }
  } liberar;
  for (const TCarimbo c : carimbos) {
    TField& campo = ds.FieldByName(QString::fromLatin1(ColunaDoCarimbo(c)));
    // The original read-only flag is stored before it is cleared. Liberar then puts it back on
    // every exit, and it is destroyed before Voltar.
    liberar.campos.push_back({&campo, campo.ReadOnly()});
    campo.SetReadOnly(false);
  }
  for (ds.First(); !ds.Eof(); ds.Next()) {
    if (!ds.FieldByName(QStringLiteral("SELEC")).AsBoolean()) continue;
    q.Close();
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(ds.FieldByName(QStringLiteral("ID_DP")).AsInteger());
    q.Open();
    // A ticked row whose receivable is no longer in DUPLICATAS keeps the values it showed.
    if (q.Eof()) continue;
    ds.Edit();
    for (int i = 0; i < 3; ++i)
      ds.FieldByName(QString::fromLatin1(ColunaDoCarimbo(carimbos[i]))).SetValue(q.Value(i));
    ds.Post();
  }
  q.Close();
}

QString CompletarNumero(const QString& texto, int largura) {
  // "123" becomes "000123"; "1234567" and "" are returned as they are.
  if (texto.isEmpty() || texto.size() >= largura) return texto;
  return texto.rightJustified(largura, QLatin1Char('0'));
}
