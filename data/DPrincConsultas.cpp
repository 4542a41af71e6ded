// TdmPrinc: the shared lookups and parameters the screens read through the
// main data module, and its lookup datasets.
#include <QSqlQuery>

#include "DPrinc.h"
#include "Mensagens.h"
#include "uFuncoes.h"

namespace {

// Title passed to every message box that ValidarContasBB shows.
const QString kTitulo = QStringLiteral("Tessaly");

// The collection-account dataset: the account, its ERP bank account and the
// address of that account's branch.
const char* const kSqlContasCobranca =
    "SELECT COD_CC, NOME_CC, TIPO_EMISSAO_CC, NUMCONTA_CC, CARTEIRA_CC, LAYOUT_ENVIO_CC, LAYOUT_RETORNO_CC,\n"
    "  OUTRODADOCONFIGURACAO1_CC, OUTRODADOCONFIGURACAO2_CC, CONTA.AVALISTA_CO, CONTA.COD_CO, CONTA.CONTA_CO,\n"
    "  CONTA.DIGITO_CO_CO, CONTA_CC, AGENCIA_CC, CONTA.DIGITO_AG_CO, NUMINSC_CO, BANCO_CO, ACEITE_CC,\n"
    "  INICIO_NOSSO_NUM_CC, FIM_NOSSO_NUM_CC, CONTA.FILIAL_CO, CONTA.CODCOBRANCA_CO, INSTRUCOES_CC,\n"
    "  DEMONSTRATIVO_CC, MULTA_CC, JUROS_CC, TARIFA_CC, COBRANCA_COM_PROTESTO_CO,\n"
    "  NDIAS_PROTESTO_CO DIASPROTESTO_CC, CONTA.PROXIMO_NUMERO_CO, REMESSA_CO, RETORNO_CO, INICIAISCOB_CO,\n"
    "  CEDENTE_CC, BANCO_NOSSONUMERO_CC, LOGOTIPO, MARGEM_ESQUERDA, MARGEM_SUPERIOR, PREVIEW, LAYOUT_IMPRESSAO,\n"
    "  CONTA.NO_REM_COB_CO, CONTAS_COBRANCA.BAIXAR_COBRANCA, CONTAS_COBRANCA.BAIXAR_COBRANCA_DIAS_CC,\n"
    "  CONTAS_COBRANCA.PROTESTO_CC, CONTAS_COBRANCA.PROTESTO_DIAS_CC, TIPO_COBRANCA_CC, SEQUENCIA_CC,\n"
    "  PREF_NOSSNUM, COD_ACEITE, SOMAR_JUROS_PAGO_RET, INST_COB1_CC, INST_COB2_CC, TPBAIXAINTEG_CC,\n"
    "  BLOQUEAR_SEGUNDAVIA, DESCONTADA_CC, CONTA.TPINSC_AVALISTA_CO, CONTA.NUMINSC_AVALISTA_CO,\n"
    "  TIPO_IMPRESSAO_CC, NOSSONUM_NUMDOC_CC, ATUALIZAR_CARTEIRA_RETORNO_CC, GERAR_PDF_BOLETO_CC,\n"
    "  ORDEM_NOME_ARQ_PDF_CC, CAMINHO_SALVAR_PDF_BOLETO_CC, CREDITO_DIAS_CC, UTILIZAR_NUM_REM_CONTA_COB_CC,\n"
    "  NO_REM_COB_CC, IDENTIFIC_ENTREGA_CC, FILIAL.RUA_FI, FILIAL.NUMERO_FI, FILIAL.COMPLEMENTO_FI,\n"
    "  FILIAL.BAI_FI, FILIAL.CID_FI, FILIAL.UF_FI, FILIAL.CEP_FI, FILIAL.FONE_FI, INATIVO_CC,\n"
    "  NOSSONUM_NUMDUP_CC, SACADOR_DUPLICATA_CC, MSG_PROTESTO_AUTO_CC, MSG_JUROS_AUTO_CC,\n"
    "  MSG_MULTA_AUTO_CC, CAMINHO_MSGPADRAO_EMAIL, TIPO_CONFIG_CC, TIPO_CARTEIRA_CC, CARAC_TITULO_CC,\n"
    "  CODIGO_TRANSMISSAO_CC, CONVENIO_CC, MODALIDADE_CC, OPERACAO_CC, DIG_AGENCIA_CC, DIG_CONTA_CC,\n"
    "  NOMETITULAR_CO, TPINSC_CO, TIPO_DOCTO_CC, CLIENTE_NOME_ARQ_PDF_CC, ASSUNTO_PADRAO_EMAIL,\n"
    "  EMAIL_HOST_CC, EMAIL_USUARIO_CC, EMAIL_SENHA_CC, EMAIL_REMETENTE_CC, EMAIL_NOME_REMETENTE_CC,\n"
    "  EMAIL_SSL_CC, EMAIL_TSL_CC, EMAIL_PORTA_CC\n"
    "FROM CONTAS_COBRANCA\n"
    "LEFT OUTER JOIN CONTA ON (CONTA.COD_CO = CONTAS_COBRANCA.CONTA_CC)\n"
    "LEFT OUTER JOIN FILIAL ON (FILIAL.COD_FI = CONTA.FILIAL_CO)";

// Every bank account row, unfiltered. Once opened, it is the master that AbrirCarteiras reads
// BANCO_CO from, keyed by COD_CO.
const char* const kSqlContas =
    "SELECT CONTA_CO, DIGITO_CO_CO, NOME_CO, AGENCIA_CO, DIGITO_AG_CO, BANCO_CO, CODCONT_CO, RETORNO_CO,\n"
    "  REMESSA_CO, NUMBCO_CO, SEQRET_CO, NO_REM_COB_CO, NO_REM_PAG_CO, COD_CO, DESCRICAO_CO, CODCOBRANCA_CO,\n"
    "  INICIAISCOB_CO, INICIAISPAG_CO, CODPAGTO_CO, FILIAL_CO, DESATIVA_CO, REMESSAENV_CO, ARQLOG_CO,\n"
    "  TPINSC_CO, NUMINSC_CO, NOMETITULAR_CO, AVALISTA_CO, COBRANCA_CODSERVICO_CO, EXTCNAB_TPARQREC_CO,\n"
    "  COBRANCA_COM_PROTESTO_CO, NDIAS_PROTESTO_CO, TPINSC_AVALISTA_CO, NUMINSC_AVALISTA_CO, CARTEIRA_COB_CO,\n"
    "  PROXIMO_NUMERO_CO\n"
    "FROM CONTA";

// Builds a dataset that holds only its SQL, with no connection. AbrirTabelasAuxiliares or
// ContasCobranca attaches the connection later, so a dataset from here cannot be opened before
// that.
std::unique_ptr<TVTClientDataSet> NovoDataSet(const QString& sql) {
  auto ds = std::make_unique<TVTClientDataSet>();
  ds->SetSQL(sql);
  return ds;
}

// A query on the connection with its SQL; the caller binds and opens it.
std::unique_ptr<TVTSQLQuery> Consulta(const QSqlDatabase& db, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(db);
  q->SetSQL(sql);
  return q;
}

// Trims before parsing, so " 42 " gives 42 and true. "4a" or an all-blank text gives false, and
// Qt's toLongLong leaves *valor at 0.
bool NumeroInteiro(const QString& texto, qint64* valor) {
  bool ok = false;
  *valor = texto.trimmed().toLongLong(&ok);
  return ok;
}

}  // namespace

// Builds the lookup datasets without touching the database; AbrirTabelasAuxiliares must run
// afterwards to give them a connection and open them.
void TdmPrinc::CriarTabelasAuxiliares() {
  cdsContasCobrancas_ = NovoDataSet(QString::fromLatin1(kSqlContasCobranca));
  // Each criterion is registered with false as its third argument, and the [FILIAL] and
  // [CONTA_FILIAL] markers in the text are string parameters filled in later.
  cdsContasCobrancas_->Criteria().Add(QStringLiteral("FILIAL_CO"), QStringLiteral("FILIAL_CO IN ([FILIAL])"), false);
  cdsContasCobrancas_->Criteria().Add(
      QStringLiteral("CONTA_FILIAL"),
      QStringLiteral("CONTAS_COBRANCA.CONTA_CC IN (SELECT CF.CONTA_CF FROM CONTA_FILIAL CF WHERE CF.FILIAL_CF IN "
                     "([CONTA_FILIAL]))"),
      false);
  cdsContasCobrancas_->Criteria().Add(QStringLiteral("ATIVO"),
                                      QStringLiteral("(INATIVO_CC = 'N') AND (DESATIVA_CO = 'N')"), false);
  // Both lists are SQL text: only codes separated by commas get through.
  cdsContasCobrancas_->SetStringParamKind(QStringLiteral("FILIAL"), TStringParamKind::IntegerList);
  cdsContasCobrancas_->SetStringParamKind(QStringLiteral("CONTA_FILIAL"), TStringParamKind::IntegerList);
  cdsContasCobrancas_->Loaded();
  // COD_CC is the key, and ContasCobranca copies it onto each copy it hands out.
  cdsContasCobrancas_->SetKeyFields({QStringLiteral("COD_CC")});

  cdsContas_ = NovoDataSet(QString::fromLatin1(kSqlContas));
  cdsContas_->SetKeyFields({QStringLiteral("COD_CO")});
  // :BANCO_CO is bound by AbrirCarteiras from the current cdsContas row, so this set only ever
  // holds one bank's carteiras.
  cdsCarteiras_ = NovoDataSet(
      QStringLiteral("SELECT BANCO_CA, DESCRICAO_CA, CODIGO_CA FROM CARTEIRA WHERE BANCO_CA = :BANCO_CO "
                     "ORDER BY BANCO_CA"));
  // The detail follows its master: whenever cdsContas moves, the carteiras
  // of the new account's bank are read.
  cdsContas_->AfterScroll = [this](TVTClientDataSet&) {
    // The Active test keeps a scroll from opening carteiras before AbrirTabelasAuxiliares has
    // given them a connection. Until then the explicit AbrirCarteiras call does the first read.
    if (cdsCarteiras_->Active()) AbrirCarteiras();
  };
  // Two code/description lookups from TABELA, one fixed NUM_TA group each, sorted by description
  // for display.
  cdsSit_ = NovoDataSet(QStringLiteral("SELECT COD_TA, DESC_TA FROM TABELA WHERE NUM_TA = '12' ORDER BY DESC_TA"));
  cdsTiposBaixa_ =
      NovoDataSet(QStringLiteral("SELECT COD_TA, DESC_TA FROM TABELA WHERE NUM_TA = 'TP' ORDER BY DESC_TA"));
  cdsMotivosOcorrencia_ = std::make_unique<TVTClientDataSet>();
  sqlBuscaCarteira_ = std::make_unique<TVTSQLQuery>();
  // Finds one carteira by bank and code; the caller binds :BANCO and :CODIGO and attaches nothing
  // else, since AbrirTabelasAuxiliares sets its connection.
  sqlBuscaCarteira_->SetSQL(QStringLiteral(
      "SELECT BANCO_CA, CODIGO_CA, DESCRICAO_CA FROM CARTEIRA C WHERE C.BANCO_CA = :BANCO AND C.CODIGO_CA = :CODIGO"));
}

void TdmPrinc::AbrirTabelasAuxiliares() {
  // The connection is looked up by name with open set to false, so this call does not open it.
  // Every dataset built in CriarTabelasAuxiliares except cdsMotivosOcorrencia_ gets it.
  const QSqlDatabase db = QSqlDatabase::database(sqlCon_->Nome(), false);
  for (TVTClientDataSet* ds : {cdsContasCobrancas_.get(), cdsContas_.get(), cdsCarteiras_.get(), cdsSit_.get(),
                               cdsTiposBaixa_.get()})
    ds->SetSQLConnection(db);
  sqlBuscaCarteira_->SetSQLConnection(db);
  // Close then Open forces a fresh read on each call. cdsContas is opened before AbrirCarteiras
  // because the carteira filter is read from its current row.
  cdsContas_->Close();
  cdsContas_->Open();
  AbrirCarteiras();
  cdsSit_->Close();
  cdsSit_->Open();
  cdsTiposBaixa_->Close();
  cdsTiposBaixa_->Open();
}

void TdmPrinc::AbrirCarteiras() {
  // Closing first lets the new bank value take effect on the reopen.
  cdsCarteiras_->Close();
  // With cdsContas closed, empty or lacking BANCO_CO, the parameter is bound to null. In SQL,
  // BANCO_CA = NULL is never true, so carteiras opens with no rows instead of every bank's.
  const TField* banco = cdsContas_->Active() && !cdsContas_->IsEmpty()
                            ? cdsContas_->FindField(QStringLiteral("BANCO_CO"))
                            : nullptr;
  cdsCarteiras_->ParamByName(QStringLiteral("BANCO_CO")).SetValue(banco ? QVariant(banco->AsString()) : QVariant());
  cdsCarteiras_->Open();
}

// ---- Parameters ----

QString TdmPrinc::parametro(const QString& grupo, const QString& chave, const QString& padrao) {
  // A fresh query on each call, so a value changed in PARAM is seen at once. With no matching row
  // the caller's padrao is returned; for example, ValidarContasBB passes "S".
  auto q = Consulta(sqlCon_->Database(),
                    QStringLiteral("SELECT VALOR_PA FROM PARAM WHERE GRUPO_PA = :GRUPO AND PARAM_PA = :PARAM"));
  q->ParamByName(QStringLiteral("GRUPO")).SetAsString(grupo);
  q->ParamByName(QStringLiteral("PARAM")).SetAsString(chave);
  q->Open();
  if (q->Eof()) return padrao;
  // A row with an empty (or null) value is an empty text, not the default.
  return q->FieldByName(QStringLiteral("VALOR_PA")).AsString();
}

// Returns the (PARAMETRO_CP, VALOR_CP) pairs of one collection account in the order the query
// yields them. If none exist, the list is empty; the other columns from SELECT * are ignored.
TParametros TdmPrinc::CarteiraParametros(int codigo) {
  auto q = Consulta(sqlCon_->Database(),
                    QStringLiteral("SELECT * FROM CONTAS_COBRANCA_PARAMETROS WHERE CONTA_COBRANCA_CP = :CODIGO"));
  q->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  TParametros lista;
  for (q->Open(); !q->Eof(); q->Next())
    lista.append({q->FieldByName(QStringLiteral("PARAMETRO_CP")).AsString(),
                  q->FieldByName(QStringLiteral("VALOR_CP")).AsString()});
  return lista;
}

// ---- Collection accounts ----

TVTClientDataSet* TdmPrinc::ContasCobranca() {
  // The template gets the current connection before being copied, so each copy can open on it.
  cdsContasCobrancas_->SetSQLConnection(sqlCon_->Database());
  // Every call adds a new copy to FContasCobranca, which keeps ownership. The returned pointer
  // stays valid while this module holds the list, and the list grows by one per call.
  auto copia = std::make_unique<TVTClientDataSet>();
  copia->Assign(*cdsContasCobrancas_);
  // The key field is set on the copy explicitly, keeping COD_CC as its key.
  copia->SetKeyFields(cdsContasCobrancas_->KeyFields());
  FContasCobranca.push_back(std::move(copia));
  return FContasCobranca.back().get();
}

// Re-reads each copy handed out by ContasCobranca. PrepareSQL rebuilds the SQL from its criteria
// and parameters between Close and Open, and the bookmark brings the user back to the same record
// afterwards.
void TdmPrinc::AtualizarContasCobranca() {
  for (const auto& ds : FContasCobranca) {
    ds->SaveBookmark();
    ds->Close();
    ds->PrepareSQL();
    ds->Open();
    ds->LoadBookmark();
  }
}

// Reopens the connection, then reloads the accounts. If carteiras is active, the AfterScroll
// handler reloads them for the new current row.
void TdmPrinc::AtualizaDados() {
  sqlCon_->Open();
  cdsContas_->Close();
  cdsContas_->Open();
}

// ---- References ----

TReferenceList TdmPrinc::Clientes(const QString& codigo) {
  TVTSQLQuery q;
  q.SetSQLConnection(sqlCon_->Database());
  q.SetSQL(QStringLiteral("SELECT NOME_CL, COD_CL FROM CLIENTE ORDER BY NOME_CL"));
  // The criterion's third argument is true only when a code is given. The calls then run in a
  // fixed order: criteria, fetchStringParams, SetStringParam for [COD_CL], prepareSQL, and finally
  // Open.
  q.Criteria().Add(QStringLiteral("COD_CL"), QStringLiteral("COD_CL = '[COD_CL]'"), !codigo.isEmpty());
  q.fetchStringParams();
  q.SetStringParam(QStringLiteral("COD_CL"), codigo);
  q.prepareSQL();
  TReferenceList lista;
  for (q.Open(); !q.Eof(); q.Next())
    lista.Add(q.FieldByName(QStringLiteral("COD_CL")).AsString(), q.FieldByName(QStringLiteral("NOME_CL")).AsString());
  return lista;
}

// Same pattern as Clientes, with two independent filters: type (IDENTIFIC_RE) and code. Each
// filter's flag is true only when its text is non-empty.
TReferenceList TdmPrinc::Representantes(const QString& codigo, const QString& tipo) {
  TVTSQLQuery q;
  q.SetSQLConnection(sqlCon_->Database());
  q.SetSQL(QStringLiteral("SELECT NOME_RE, COD_RE FROM REPRESENTANTE ORDER BY NOME_RE"));
  q.Criteria().Add(QStringLiteral("TIPO_RE"), QStringLiteral("IDENTIFIC_RE ='[TIPO_RE]'"), !tipo.isEmpty());
  q.Criteria().Add(QStringLiteral("COD_RE"), QStringLiteral("COD_RE = '[COD_RE]'"), !codigo.isEmpty());
  q.fetchStringParams();
  q.SetStringParam(QStringLiteral("TIPO_RE"), tipo);
  q.SetStringParam(QStringLiteral("COD_RE"), codigo);
  q.prepareSQL();
  TReferenceList lista;
  for (q.Open(); !q.Eof(); q.Next())
    lista.Add(q.FieldByName(QStringLiteral("COD_RE")).AsString(), q.FieldByName(QStringLiteral("NOME_RE")).AsString());
  return lista;
}

// Returns at most the rows for one COD_RC, each added with the code as both key and text. For
// example, " 17 " queries 17, while "" or "R17" returns an empty list without querying.
TReferenceList TdmPrinc::Remessas(const QString& codigo) {
  TReferenceList lista;
  qint64 numero = 0;
  // The code is a number: anything else names no remittance.
  if (codigo.isEmpty() || !NumeroInteiro(codigo, &numero)) return lista;
  auto q = Consulta(sqlCon_->Database(), QStringLiteral("SELECT COD_RC, DATA_RC FROM REMESSA_COBRANCA WHERE COD_RC = :COD_RC"));
  q->ParamByName(QStringLiteral("COD_RC")).SetAsInteger(numero);
  for (q->Open(); !q->Eof(); q->Next()) {
    const QString cod = q->FieldByName(QStringLiteral("COD_RC")).AsString();
    lista.Add(cod, cod);
  }
  return lista;
}

// Branch codes in code order, each followed by CR LF; for example, codes 1 and 2 give
// "1\r\n2\r\n". With no branches the result is an empty string.
QString TdmPrinc::filiais() {
  auto q = Consulta(sqlCon_->Database(), QStringLiteral("SELECT FILIAL.COD_FI FROM FILIAL ORDER BY COD_FI"));
  QString texto;
  for (q->Open(); !q->Eof(); q->Next()) texto += q->FieldByName(QStringLiteral("COD_FI")).AsString() + QStringLiteral("\r\n");
  return texto;
}

QStringList TdmPrinc::UFS() {
  auto q = Consulta(sqlCon_->Database(), QStringLiteral("SELECT UFS.UF_UF FROM UFS ORDER BY UF_UF"));
  QStringList lista;
  for (q->Open(); !q->Eof(); q->Next()) lista << q->FieldByName(QStringLiteral("UF_UF")).AsString();
  return lista;
}

// Reads the named generator's next value and narrows it to int.
int TdmPrinc::getGenerator(const QString& nome) {
  return static_cast<int>(ProximoValorGenerator(nome, sqlCon_->Database()));
}

// ---- Reuse of a receivable ----

namespace {

// Names the receivable by its document number, falling back to the ID when that is empty; for
// example, Documento "" with ID 57 gives "A duplicata 57 ...".
QString DuplicataMudou(const TReutilizacao& dados) {
  const QString nome = dados.Documento.isEmpty() ? QString::number(dados.ID) : dados.Documento;
  return QStringLiteral("A duplicata %1 mudou depois da pesquisa: outra estação processou um retorno, exportou ou "
                        "reutilizou a duplicata. Nada foi gravado. Pesquise novamente e confira a duplicata.")
      .arg(nome);
}

}  // namespace

void TdmPrinc::Reutilizar(const TReutilizacao& dados) {
  const QSqlDatabase db = sqlCon_->Database();
  const QString chave = QString::number(dados.ID);
  const TLogAlteracoes log(db, usuario_);

  // The WHERE compares REMESSA_DP and NUMDUPBANCO_DP against the values the caller read earlier.
  // COALESCE on both sides makes NULL and '' equal, so a trimmed blank ArqRemessa matches a NULL
  // column.
  auto duplicata = Consulta(db, QStringLiteral(
      "UPDATE DUPLICATAS SET REMESSA_DP = NULL, TPCOBRANCA_DP = NULL, CONTABANCO_DP = '',\n"
      "  DTBORDERO_DP = NULL, CARTEIRA_DP = NULL, BCOCARTEIRA_DP = NULL, NUMDUPBANCO_DP = ''\n"
      "WHERE DUPLICATAS.ID_DP = :ID_DP AND COALESCE(REMESSA_DP, '') = COALESCE(CAST(:ARQ AS VARCHAR(100)), '') AND\n"
      "  COALESCE(NUMDUPBANCO_DP, '') = COALESCE(CAST(:NN AS VARCHAR(100)), '')"));
  duplicata->ParamByName(QStringLiteral("ID_DP")).SetAsInteger(dados.ID);
  duplicata->ParamByName(QStringLiteral("ARQ")).SetAsString(dados.ArqRemessa.trimmed());
  duplicata->ParamByName(QStringLiteral("NN")).SetAsString(dados.NossoNumero.trimmed());
  // Any count other than one row means the receivable no longer holds the searched values, and the
  // method throws before logging or touching the item.
  if (duplicata->ExecSQL() != 1) throw EDatabaseError(DuplicataMudou(dados));
  // Logs the cleared fields as old value to empty, keyed by the receivable ID.
  log.GravarLog(chave, QStringLiteral("DUPLICATAS"), QStringLiteral("REMESSA_DP"), dados.ArqRemessa, QString());
  log.GravarLog(chave, QStringLiteral("DUPLICATAS"), QStringLiteral("TPCOBRANCA_DP"), dados.TpCobranca, QString());

  // Marks the receivable's item in that remittance as 'U' with its nosso número, but only while
  // its situation still equals the one the caller saw.
  auto item = Consulta(db, QStringLiteral(
      "UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'U', NOSSONUMERO_RD = :NNUM\n"
      "WHERE DUPLICATA_RD = :ID_DP AND REMESSA_COBRANCA_RD = :REMESSA AND\n"
      "  COALESCE(SITUACAO_RD, '') = COALESCE(CAST(:SITUACAO AS VARCHAR(10)), '')"));
  item->ParamByName(QStringLiteral("NNUM")).SetAsString(dados.NossoNumero);
  item->ParamByName(QStringLiteral("ID_DP")).SetAsInteger(dados.ID);
  item->ParamByName(QStringLiteral("REMESSA")).SetAsInteger(dados.RemessaCobranca);
  item->ParamByName(QStringLiteral("SITUACAO")).SetAsString(dados.Situacao.trimmed());
  // Zero rows means the situation changed; unlike the first update, more than one matching row is
  // accepted.
  if (item->ExecSQL() < 1) throw EDatabaseError(DuplicataMudou(dados));
  log.GravarLog(chave, QStringLiteral("REMESSA_COBRANCA_DUPL"), QStringLiteral("SITUACAO_RD"), dados.Situacao,
                QStringLiteral("U"));
}

// Returns an empty string when the receivable may be released from remittance codRemessa,
// otherwise a reason meant to follow the receivable's name. The checks run in order and the first
// failing one decides.
QString TdmPrinc::MotivoNaoLiberar(int id, int codRemessa) {
  const QSqlDatabase db = sqlCon_->Database();
  auto texto = [](const TVTSQLQuery& q, const char* campo) {
    return q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
  };
  // WITH LOCK locks the receivable row for the current transaction as it is read.
  auto dp = Consulta(db, QStringLiteral("SELECT REMESSA_DP, CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = :ID "
                                        "WITH LOCK"));
  dp->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  dp->Open();
  if (dp->Eof()) return QStringLiteral("não existe mais");
  // Looks for a later remittance (higher code) still holding this receivable that is not 'U' on
  // the item and not 'C' on the remittance. For example, with codRemessa 10 and items in 12 and
  // 15, DESC returns 15.
  auto posterior = Consulta(
      db, QStringLiteral(
              "SELECT FIRST 1 RC.COD_RC, RC.REMESSA_RC FROM REMESSA_COBRANCA_DUPL RD JOIN "
              "REMESSA_COBRANCA RC ON RC.COD_RC = RD.REMESSA_COBRANCA_RD WHERE RD.DUPLICATA_RD = :ID AND "
              "RD.REMESSA_COBRANCA_RD > :COD AND COALESCE(RD.SITUACAO_RD, '') <> 'U' AND "
              "COALESCE(RC.SITUACAO_RC, '') <> 'C' ORDER BY RC.COD_RC DESC"));
  posterior->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  posterior->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  posterior->Open();
  if (!posterior->Eof())
    return QStringLiteral(
               "está também na remessa posterior %1 (código %2); cancele ou reutilize aquela remessa "
               "primeiro")
        .arg(texto(*posterior, "REMESSA_RC"), texto(*posterior, "COD_RC"));
  auto rc = Consulta(db, QStringLiteral("SELECT RC.REMESSA_RC, CC.CONTA_CC FROM REMESSA_COBRANCA RC JOIN "
                                        "CONTAS_COBRANCA CC ON CC.COD_CC = RC.CONTA_COBRANCA_RC WHERE "
                                        "RC.COD_RC = :COD"));
  rc->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  rc->Open();
  // The remittance row supplies both the name and the account that the two comparisons below check
  // against.
  if (rc->Eof()) return QStringLiteral("a remessa %1 não existe mais").arg(codRemessa);
  // A remittance recorded before names were kept has none to compare; a
  // receivable released for its invoice keeps no name.
  const QString nome = texto(*rc, "REMESSA_RC");
  const QString remessaDp = texto(*dp, "REMESSA_DP");
  if (!nome.isEmpty() && !remessaDp.isEmpty() && remessaDp != nome)
    return QStringLiteral("está na remessa %1, não mais na remessa %2").arg(remessaDp, nome);
  // An empty CONTABANCO_DP passes; otherwise it must equal the collection account's CONTA_CC.
  const QString contaDp = texto(*dp, "CONTABANCO_DP");
  if (!contaDp.isEmpty() && contaDp != texto(*rc, "CONTA_CC"))
    return QStringLiteral("foi enviada pela conta %1").arg(contaDp);
  return {};
}

// ---- Banco do Brasil interest check ----

void TdmPrinc::ValidarContasBB() {
  // Counts active collection accounts on bank code '001' and how many have JUROS_CC null or zero.
  // The IIF sum is null when no rows match, which the count test below covers first.
  auto q = Consulta(sqlCon_->Database(), QStringLiteral(
      "SELECT COUNT(*) CONTAS_BB, SUM(IIF(COALESCE(CC.JUROS_CC, 0) = 0, 1, 0)) JUROS_ZERO\n"
      "FROM CONTAS_COBRANCA CC\n"
      "INNER JOIN CONTA C ON C.COD_CO = CC.CONTA_CC\n"
      "WHERE C.BANCO_CO = '001' AND\n"
      "      CC.INATIVO_CC = 'N'"));
  q->Open();
  // No such accounts: nothing to check or show.
  if (q->Eof() || q->FieldByName(QStringLiteral("CONTAS_BB")).AsInteger() == 0) return;
  const TFieldValue semJuros = q->FieldByName(QStringLiteral("JUROS_ZERO"));
  // For example, three accounts, one with JUROS_CC null, gives JUROS_ZERO 1: the error is shown on
  // every call, and the parameter is neither read nor written.
  if (!semJuros.IsNull() && semJuros.AsInteger() > 0) {
    Mensagens().Mostrar(TTipoMensagem::Erro, kTitulo,
                        QStringLiteral("Existem contas do Banco do Brasil cadastradas que NÃO ESTÃO em conformidade "
                                       "com as novas regras de cálculo de juros exigidas pelo banco. Favor entrar em "
                                       "contato com o suporte para a correção."));
    return;
  }
  // The parameter defaults to "S" when absent, so the informational message shows until the row
  // below stores "N".
  if (parametro(QStringLiteral("TESSALY"), QStringLiteral("EXIBIR_MSG_JUROS_BB"), QStringLiteral("S")) !=
      QLatin1String("S"))
    return;
  Mensagens().Mostrar(TTipoMensagem::Informacao, kTitulo,
                      QStringLiteral("As contas do Banco do Brasil cadastradas JÁ ESTÃO em conformidade com as novas "
                                     "regras de cálculo de juros exigidas pelo banco."));
  // UPDATE OR INSERT ... MATCHING creates or overwrites the PARAM row, so the confirmation is
  // shown once.
  auto grava = Consulta(sqlCon_->Database(), QStringLiteral(
      "UPDATE OR INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('TESSALY','EXIBIR_MSG_JUROS_BB','N') "
      "MATCHING (GRUPO_PA, PARAM_PA)"));
  grava->ExecSQL();
}
