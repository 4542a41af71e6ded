/*
 * Keeps the program's schema scripts in one constant table and copies them, in table order, into
 * an update list. Each entry pairs an ID with the version it shipped in, its SQL text and whether
 * it is enabled. FillSchemaUpdates turns each text into lines by splitting it at every newline and
 * marks every item global. For ID 36 it uses the statement NossoNumeroRepresScript builds from the
 * site's company names instead of table text. Order inside the table matters: a column, table or
 * sequence is created by an earlier entry than the one that fills, constrains or uses it.
 */
#include "SchemaUpdates.h"

namespace {

// One entry of kScripts, aggregate-initialised as {id, version, text}, or with a fourth value
// false for an entry that must not run.
struct Script {
  // The ID under which FillSchemaUpdates stores the item. In kScripts the IDs ascend from 1 to 146
  // with 61 absent, and ID 36 is compared with kNossoNumeroRepres to choose where its text comes
  // from.
  int id;
  // The version text the entry shipped with, read as Latin-1 and copied as given. Nothing here
  // compares versions, so an entry's place in the list comes from its place in the table and not
  // from this value.
  const char* versao;
  // Read as UTF-8 and split at each newline, so a statement written as several literals with
  // newline pieces becomes several lines. It is null only in entry 36, whose text
  // FillSchemaUpdates builds itself and never reads from here. Text can be an EXECUTE BLOCK that
  // builds DDL at run time: with REMESSA_RC 20 wide, REMESSA_DP 10 wide and type code 37, entry
  // 141 runs 'ALTER TABLE DUPLICATAS ALTER REMESSA_DP TYPE VARCHAR(20)'. A column missing from the
  // system tables leaves its width NULL, the IF is not true, and nothing changes.
  const char* sql;  // lines separated by '\n'
  // Defaults to true, so most entries leave it out. Entry 76 alone sets it to false, and
  // FillSchemaUpdates passes it through unchanged.
  bool enabled = true;
};

// Script 36 is built by NossoNumeroRepresScript.
constexpr int kNossoNumeroRepres = 36;

// Entries that depend on one another appear in dependency order: 3 adds BAIXAR_COBRANCA before 4
// fills it, 14 creates a table before 15 gives it a key, and 95 and 110 create the sequences that
// the triggers of 96 and 111 call. Entry 140 loops over two rows unioned from the single-row
// RDB$DATABASE and, where no index is found, runs for example 'CREATE INDEX
// IX_DUPLICATAS_NUMDUPBANCO ON DUPLICATAS (NUMDUPBANCO_DP)'; running it again adds nothing. In 144
// the underscore of 'N_mero' is a LIKE wildcard matching any one character.
const Script kScripts[] = {
    {1, "1.1.1",
     "CREATE TABLE CONTAS_COBRANCA_ATUALIZACOES (COD_CA INTEGER NOT NULL, DATA_CA DATE,VERSAO_CA "
     "VARCHAR(50));"},
    {2, "1.1.1",
     "ALTER TABLE CONTAS_COBRANCA_ATUALIZACOES ADD CONSTRAINT PK_CONTA_COBRANCA_ATUALIZACOES PRIMARY KEY "
     "(COD_CA);"},
    {3, "1.1.1", "ALTER TABLE CONTAS_COBRANCA ADD BAIXAR_COBRANCA CHAR(1);"},
    {4, "1.1.1", "UPDATE CONTAS_COBRANCA SET BAIXAR_COBRANCA = '0';"},
    {5, "1.1.3", "ALTER TABLE CONTAS_COBRANCA ADD BAIXAR_COBRANCA_DIAS_CC INTEGER;"},
    {6, "1.1.6", "ALTER TABLE CONTAS_COBRANCA ADD PROTESTO_CC CHAR(1);"},
    {7, "1.1.6", "ALTER TABLE CONTAS_COBRANCA ADD PROTESTO_DIAS_CC INTEGER;"},
    {8, "1.1.6", "UPDATE CONTAS_COBRANCA SET PROTESTO_CC = 'N' , PROTESTO_DIAS_CC=0;"},
    {9, "1.1.6", "ALTER TABLE CONTAS_COBRANCA ADD TIPO_COBRANCA_CC VARCHAR(30)"},
    {10, "1.1.6", "UPDATE CONTAS_COBRANCA SET TIPO_COBRANCA_CC = 'DM'"},
    {11, "1.1.8",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD SEQUENCIA_CC INTEGER"},
    {12, "1.1.8", "UPDATE  CONTAS_COBRANCA SET SEQUENCIA_CC = GEN_ID(COD_REMESSA_COBRANCA,0)+1"},
    {13, "1.1.9", "ALTER TABLE REMESSA_COBRANCA ADD SEQUENCIA_RC INTEGER"},
    {14, "1.1.14",
     "CREATE TABLE CONTAS_COBRANCA_OCORRENCIAS ("
     "\n"
     "    CONTA_COBRANCA_CO INTEGER NOT NULL,"
     "\n"
     "    OCORRENCIA_CO INTEGER NOT NULL,"
     "\n"
     "    PROCEDIMENTO_CO CHAR(1),"
     "\n"
     "    SITUACAO_CO CHAR(2))"},
    {15, "1.1.14",
     "ALTER TABLE CONTAS_COBRANCA_OCORRENCIAS"
     "\n"
     "ADD CONSTRAINT PK_CONTAS_COBRANCA_OCORRENCIAS"
     "\n"
     "PRIMARY KEY (CONTA_COBRANCA_CO,OCORRENCIA_CO)"},
    {16, "1.1.18",
     "UPDATE CONTA SET NO_REM_COB_CO = (SELECT FIRST 1 SEQUENCIA_CC FROM contas_cobranca WHERE "
     "CONTAS_COBRANCA.conta_cc = CONTA.cod_co)"},
    {17, "1.1.20",
     "UPDATE CONTA SET NO_REM_COB_CO = (SELECT FIRST 1 SEQUENCIA_CC FROM contas_cobranca WHERE "
     "CONTAS_COBRANCA.conta_cc = CONTA.cod_co)"},
    {18, "1.1.33",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD PREF_NOSSNUM VARCHAR(10)"},
    {19, "1.1.33", "UPDATE CONTAS_COBRANCA SET CONTAS_COBRANCA.PREF_NOSSNUM = '';"},
    {20, "1.1.39",
     "CREATE TABLE CONTAS_COBRANCA_SITDUP ("
     "\n"
     "    COD_ST INTEGER NOT NULL,"
     "\n"
     "    PROCEDIMENTO_ST INTEGER,"
     "\n"
     "    SITUACAO_ST VARCHAR(2),"
     "\n"
     "    CONTA_COBRANCA_ST INTEGER)"},
    {21, "1.1.39",
     "ALTER TABLE CONTAS_COBRANCA_SITDUP"
     "\n"
     "ADD CONSTRAINT PK_CONTAS_COBRANCA_SITDUP"
     "\n"
     "PRIMARY KEY (COD_ST)"},
    {22, "1.1.39", "CREATE SEQUENCE CONTAS_COBRANCA_SITDUP"},
    {23, "1.1.44",
     "CREATE TABLE DUPLICATAS_OPERACOES ("
     "\n"
     "    ID_DO INTEGER NOT NULL,"
     "\n"
     "    DUPLICATA_DO INTEGER,"
     "\n"
     "    OPERACAO_DO INTEGER,"
     "\n"
     "    VALOR_DO NUMERIC(11,2))"},
    {24, "1.1.44",
     "ALTER TABLE DUPLICATAS_OPERACOES"
     "\n"
     "ADD CONSTRAINT PK_DUPLICATAS_OPERACOES"
     "\n"
     "PRIMARY KEY (ID_DO)"},
    {25, "1.1.44", "CREATE SEQUENCE ID_DUPLICATAS_OPERACOES"},
    {26, "1.1.52",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD COD_ACEITE VARCHAR(1)"},
    {27, "1.1.52", "UPDATE CONTAS_COBRANCA SET COD_ACEITE = ''"},
    {28, "1.1.58",
     "ALTER TABLE CONTAS_COBRANCA "
     "\n"
     "ADD SOMAR_JUROS_PAGO_RET VARCHAR(1) CHARACTER SET NONE "},
    {29, "1.1.58", "UPDATE CONTAS_COBRANCA SET SOMAR_JUROS_PAGO_RET  = 'N'"},
    {30, "1.1.64", "ALTER TABLE CONTAS_COBRANCA ADD INST_COB1_CC VARCHAR(2) CHARACTER SET NONE"},
    {31, "1.1.64", "ALTER TABLE CONTAS_COBRANCA ADD INST_COB2_CC VARCHAR(2) CHARACTER SET NONE"},
    {32, "1.1.95", "ALTER TABLE CONTAS_COBRANCA ADD BLOQUEAR_SEGUNDAVIA CHAR(1) DEFAULT 'S' "},
    {33, "1.1.95", "UPDATE CONTAS_COBRANCA SET BLOQUEAR_SEGUNDAVIA='S'"},
    {34, "1.2.0", "ALTER TABLE CONTAS_COBRANCA ADD DESCONTADA_CC CHAR(1) DEFAULT 'N' "},
    {35, "1.2.0", "UPDATE CONTAS_COBRANCA SET DESCONTADA_CC='N'"},
    {36, "1.2.5", nullptr},
    {37, "1.2.6",
     "UPDATE CONTAS_COBRANCA cc SET cc.somar_juros_pago_ret  = 'N' where cc.somar_juros_pago_ret is null"},
    {38, "1.2.14", "UPDATE CONTAS_COBRANCA SET BLOQUEAR_SEGUNDAVIA='S'"},
    {39, "1.2.16",
     "ALTER TABLE TARIFAS_DUPLIC"
     "\n"
     "ADD DATAMOVTO_TA TIMESTAMP;"},
    {40, "1.2.16",
     "ALTER TABLE TARIFAS_DUPLIC"
     "\n"
     "ADD DATACREDITO_TA TIMESTAMP;"},
    {41, "1.2.16", "update tarifas_duplic t set t.datamovto_ta = t.data_ta, t.datacredito_ta = t.data_ta;"},
    {42, "1.2.45",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD TIPO_IMPRESSAO_CC INTEGER"},
    {43, "1.2.47",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD NOSSONUM_NUMDOC_CC CHAR(1)"},
    {44, "1.2.47", "UPDATE CONTAS_COBRANCA SET NOSSONUM_NUMDOC_CC  = 'N'"},
    {45, "1.2.56",
     "INSERT INTO REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, FORMULARIO_RP, PADRAO_RP) VALUES "
     "(GEN_ID(COD_REPORTS, 1), 'Retorno de Remessa', 'CobrancaRetornoRemessa.fr3', 'Tessaly_frmRetorno', "
     "'1')"},
    {46, "1.2.60",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ATUALIZAR_CARTEIRA_RETORNO_CC CHAR(1)"
     "\n"
     "DEFAULT 'N'"},
    {47, "1.2.60", "UPDATE CONTAS_COBRANCA SET ATUALIZAR_CARTEIRA_RETORNO_CC = 'N'"},
    {48, "1.2.62",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD CAMINHO_SALVAR_PDF_BOLETO_CC VARCHAR(250)"},
    {49, "1.2.62", "UPDATE CONTAS_COBRANCA SET CAMINHO_SALVAR_PDF_BOLETO_CC = ''"},
    {50, "1.2.62",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD GERAR_PDF_BOLETO_CC CHAR(1)"
     "\n"
     "DEFAULT 'N'"},
    {51, "1.2.62", "UPDATE CONTAS_COBRANCA SET GERAR_PDF_BOLETO_CC = 'N'"},
    {52, "1.2.62",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ORDEM_NOME_ARQ_PDF_CC CHAR(1)"
     "\n"
     "DEFAULT 'N'"},
    {53, "1.2.62", "UPDATE CONTAS_COBRANCA SET ORDEM_NOME_ARQ_PDF_CC = 'S'"},
    {54, "1.2.65",
     "ALTER TABLE REPORTS"
     "\n"
     "ADD ORDEM_RP VARCHAR(255);"},
    {55, "1.2.70",
     "UPDATE REPORTS R SET R.SISTEMA_RP = 6 WHERE R.FORMULARIO_RP CONTAINING 'Tessaly' AND ((R.SISTEMA_RP IS "
     "NULL) or (R.SISTEMA_RP = 0))"},
    {56, "1.2.73",
     "ALTER TABLE DUPLICATAS"
     "\n"
     "ADD DESCONTADA_DP CHAR(1);"},
    {57, "1.2.73",
     "ALTER TABLE BXINTEG"
     "\n"
     "ADD TOTDESCONTADAS_BX NUMERIC(15,2);"},
    {58, "1.0.74",
     "ALTER TABLE REMESSA_COBRANCA"
     "\n"
     "ADD REMESSA_RC VARCHAR(20);"},
    {59, "1.2.75", "ALTER TABLE CONTAS_COBRANCA ADD CREDITO_DIAS_CC INTEGER;"},
    {60, "1.2.75", "UPDATE CONTAS_COBRANCA SET CREDITO_DIAS_CC = 1"},
    {62, "1.2.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD UTILIZAR_NUM_REM_CONTA_COB_CC VARCHAR(1)"},
    {63, "1.2.88",
     "UPDATE CONTAS_COBRANCA SET UTILIZAR_NUM_REM_CONTA_COB_CC = 'N' WHERE UTILIZAR_NUM_REM_CONTA_COB_CC IS "
     "NULL"},
    {64, "1.2.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD NO_REM_COB_CC INTEGER"},
    {65, "1.2.88", "UPDATE CONTAS_COBRANCA SET NO_REM_COB_CC = 1 WHERE NO_REM_COB_CC IS NULL"},
    {66, "1.2.91",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD IDENTIFIC_ENTREGA_CC CHAR"},
    {67, "1.3.02",
     "UPDATE CONTAS_COBRANCA SET IDENTIFIC_ENTREGA_CC = 1 WHERE IDENTIFIC_ENTREGA_CC IS NULL OR "
     "IDENTIFIC_ENTREGA_CC = ''"},
    {68, "1.3.16",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD INATIVO_CC CHAR(1)"
     "\n"
     "DEFAULT 'N' "},
    {69, "1.3.16", "UPDATE CONTAS_COBRANCA SET INATIVO_CC = 'N' WHERE INATIVO_CC IS NULL OR INATIVO_CC = ''"},
    {70, "1.3.28", "ALTER TABLE TARIFAS_DUPLIC DROP CONSTRAINT TARIFAS_PK;"},
    {71, "1.3.28", "ALTER TABLE TARIFAS_DUPLIC ALTER NOMEARQ_TA TYPE VARCHAR(80);"},
    {72, "1.3.28",
     "ALTER TABLE TARIFAS_DUPLIC"
     "\n"
     "ADD CONSTRAINT TARIFAS_PK"
     "\n"
     "PRIMARY KEY (NUM_TA,ORD_TA,FILIAL_TA,BANCO_TA,CODIGO_TA,DATA_TA,NOMEARQ_TA)"
     "\n"
     "USING INDEX TARIFAS_PK"},
    {73, "1.3.36",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD NOSSONUM_NUMDUP_CC CHAR(1)"},
    {74, "1.3.36", "UPDATE CONTAS_COBRANCA SET NOSSONUM_NUMDUP_CC  = 'N'"},
    {75, "1.3.37",
     "ALTER TABLE RETORNO_COBRANCA_DUPL"
     "\n"
     "ADD VALOR_OUTROS_CREDITOS_RD     NUMERIC(15,2)"},
    {76, "1.3.37", "UPDATE RETORNO_COBRANCA_DUPL SET VALOR_OUTROS_CREDITOS_RD = 0", false},
    {77, "1.3.45",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD SACADOR_DUPLICATA_CC CHAR(1)"
     "\n"
     "DEFAULT 'N'"},
    {78, "1.3.45",
     "UPDATE CONTAS_COBRANCA SET SACADOR_DUPLICATA_CC = 'N' WHERE SACADOR_DUPLICATA_CC IS NULL OR "
     "SACADOR_DUPLICATA_CC = ''"},
    {79, "1.3.45",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD SACADOR_DUPLICATA_RD VARCHAR(1)"
     "\n"
     "DEFAULT 'N'"},
    {80, "1.3.45",
     "UPDATE REMESSA_COBRANCA_DUPL RD SET RD.SACADOR_DUPLICATA_RD = 'N' WHERE RD.SACADOR_DUPLICATA_RD IS "
     "NULL"},
    {81, "1.3.45",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD NOME_SACADOR_RD VARCHAR(40)"},
    {82, "1.3.45",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD CNPJ_SACADOR_RD VARCHAR(14)"},
    {83, "1.3.45",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD TIPO_SACADOR_RD VARCHAR(1)"},
    {84, "1.3.51",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD NOSSONUMERO_RD VARCHAR(20)"},
    {85, "1.3.59",
     "ALTER TABLE DUPLICATAS"
     "\n"
     "ADD DT_IMPRESSAO_BOLETO_DP TIMESTAMP"},
    {86, "1.3.59",
     "ALTER TABLE DUPLICATAS"
     "\n"
     "ADD DT_ENVIO_BOLETO_DP TIMESTAMP"},
    {87, "1.3.74",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD VALOR_ABAT_RD NUMERIC(11,2);"},
    {88, "1.3.74",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD VALOR_DESCTO_RD NUMERIC(11,2);"},
    {89, "1.3.74",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD VALOR_DEVOL_RD NUMERIC(11,2);"},
    {90, "1.3.96",
     "CREATE TABLE CONTAS_COBRANCA_SIT_CART ("
     "\n"
     "    COD_SC             INTEGER NOT NULL,"
     "\n"
     "    CARTEIRA_SC        VARCHAR(5),"
     "\n"
     "    SITUACAO_SC        VARCHAR(2),"
     "\n"
     "    CONTA_COBRANCA_SC  INTEGER"
     "\n"
     ");"},
    {91, "1.3.96",
     "ALTER TABLE CONTAS_COBRANCA_SIT_CART"
     "\n"
     "ADD CONSTRAINT PK_CONTAS_COBRANCA_SIT_CART"
     "\n"
     "PRIMARY KEY (COD_SC)"},
    {92, "1.3.96", "CREATE SEQUENCE CONTAS_COBRANCA_SIT_CART"},
    {93, "1.4.09",
     "CREATE TABLE COBRANCA_BOLETO_ATUALIZ_LOG ("
     "\n"
     "    ID_CB INTEGER NOT NULL,"
     "\n"
     "    DUPLICATA_CB INTEGER,"
     "\n"
     "    CONTA_COBRANCA_CB INTEGER,"
     "\n"
     "    VENCTO_CB TIMESTAMP,"
     "\n"
     "    DIAS_CB INTEGER,"
     "\n"
     "    VRRECEBER_CB NUMERIC(15,2),"
     "\n"
     "    VRATUALIZADO_CB NUMERIC(15,2),"
     "\n"
     "    VRJUROS_DIA_CB NUMERIC(15,2),"
     "\n"
     "    VRMULTA_CB NUMERIC(15,2),"
     "\n"
     "    DATA_CB TIMESTAMP,"
     "\n"
     "    USUARIO_CB VARCHAR(20));"},
    {94, "1.4.09",
     "ALTER TABLE COBRANCA_BOLETO_ATUALIZ_LOG"
     "\n"
     "ADD CONSTRAINT PK_COBRANCA_BOLETO_ATUALIZ_LOG"
     "\n"
     "PRIMARY KEY (ID_CB);"},
    {95, "1.4.09", "CREATE SEQUENCE ID_COBRANCA_BOLETO_ATUALIZ_LOG;"},
    {96, "1.4.09",
     "create trigger COBRANCA_BOLETO_ATUALIZ_LOG_BI for COBRANCA_BOLETO_ATUALIZ_LOG"
     "\n"
     "active before insert position 0"
     "\n"
     "as"
     "\n"
     "begin"
     "\n"
     "  if (new.ID_CB is null) then"
     "\n"
     "    new.ID_CB = gen_id(ID_COBRANCA_BOLETO_ATUALIZ_LOG,1);"
     "\n"
     "end;"},
    {97, "2.0.1",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD MSG_PROTESTO_AUTO_CC CHAR(1)"},
    {98, "2.0.1",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD MSG_JUROS_AUTO_CC CHAR(1)"},
    {99, "2.0.1",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD MSG_MULTA_AUTO_CC CHAR(1)"},
    {100, "2.0.1",
     "UPDATE CONTAS_COBRANCA SET MSG_PROTESTO_AUTO_CC = 'S' WHERE MSG_PROTESTO_AUTO_CC IS NULL OR "
     "MSG_PROTESTO_AUTO_CC = ''"},
    {101, "2.0.1",
     "UPDATE CONTAS_COBRANCA SET MSG_JUROS_AUTO_CC = 'S' WHERE MSG_JUROS_AUTO_CC IS NULL OR "
     "MSG_JUROS_AUTO_CC = ''"},
    {102, "2.0.1",
     "UPDATE CONTAS_COBRANCA SET MSG_MULTA_AUTO_CC = 'S' WHERE MSG_MULTA_AUTO_CC IS NULL OR "
     "MSG_MULTA_AUTO_CC = ''"},
    {103, "2.0.24",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD CAMINHO_MSGPADRAO_EMAIL VARCHAR(500);"},
    {104, "2.0.27",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD JUROS_RD NUMERIC(5,2)"},
    {105, "2.0.27",
     "ALTER TABLE REMESSA_COBRANCA_DUPL"
     "\n"
     "ADD MULTA_RD NUMERIC(5,2)"},
    {106, "2.0.40",
     "UPDATE OR INSERT INTO PARAM (GRUPO_PA,PARAM_PA,VALOR_PA) VALUES "
     "('TESSALY','BB_NAO_SOMAR_MULTA_DESPESA','S') MATCHING (GRUPO_PA,PARAM_PA);"},
    {107, "2.0.68",
     "ALTER TABLE RETORNO_COBRANCA"
     "\n"
     "ADD NOMEARQ_RC VARCHAR(100)"},
    {108, "2.0.68",
     "CREATE TABLE RETORNO_COBRANCA_IRREG ("
     "\n"
     "    COD_RI INTEGER NOT NULL,"
     "\n"
     "    RETORNO_RI INTEGER,"
     "\n"
     "    DUPLICATA_RI INTEGER,"
     "\n"
     "    NOSSO_NUMERO_RI VARCHAR(30),"
     "\n"
     "    OCORRENCIA_RI VARCHAR(10),"
     "\n"
     "    MOTIVO_RI VARCHAR(500),"
     "\n"
     "    NUM_CONTROLE_RI VARCHAR(30));"},
    {109, "2.0.68",
     "ALTER TABLE RETORNO_COBRANCA_IRREG"
     "\n"
     "ADD CONSTRAINT PK_RETORNO_COBRANCA_IRREG"
     "\n"
     "PRIMARY KEY (COD_RI);"},
    {110, "2.0.68", "CREATE SEQUENCE GEN_RETORNO_COBRANCA_IRREG_ID;"},
    {111, "2.0.68",
     "create trigger retorno_cobranca_irreg_bi for retorno_cobranca_irreg"
     "\n"
     "active before insert position 0"
     "\n"
     "as"
     "\n"
     "begin"
     "\n"
     "  if ((new.cod_ri is null) or (new.cod_ri = 0))  then"
     "\n"
     "    new.cod_ri = gen_id(gen_retorno_cobranca_irreg_id,1);"
     "\n"
     "end"},
    {112, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD TIPO_CONFIG_CC INTEGER"
     "\n"
     "DEFAULT 0"
     "\n"
     "NOT NULL ;"},
    {113, "2.1.0",
     "UPDATE CONTAS_COBRANCA"
     "\n"
     "SET TIPO_CONFIG_CC = 0"
     "\n"
     "WHERE TIPO_CONFIG_CC IS NULL;"},
    {114, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD TIPO_CARTEIRA_CC VARCHAR(2);"},
    {115, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD CARAC_TITULO_CC VARCHAR(3);"},
    {116, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD CODIGO_TRANSMISSAO_CC VARCHAR(20);"},
    {117, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD CONVENIO_CC VARCHAR(20);"},
    {118, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD MODALIDADE_CC VARCHAR(20);"},
    {119, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD OPERACAO_CC VARCHAR(20);"},
    {120, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD DIG_AGENCIA_CC VARCHAR(1);"},
    {121, "2.1.0",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD DIG_CONTA_CC VARCHAR(1);"},
    {122, "2.1.2",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD TIPO_DOCTO_CC VARCHAR(1);"},
    {123, "2.1.4",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD CLIENTE_NOME_ARQ_PDF_CC VARCHAR(1);"},
    {124, "2.1.48",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ASSUNTO_PADRAO_EMAIL VARCHAR(200);"},
    {125, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_HOST_CC VARCHAR(100);"},
    {126, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_USUARIO_CC VARCHAR(100);"},
    {127, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_SENHA_CC VARCHAR(100);"},
    {128, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_REMETENTE_CC VARCHAR(100);"},
    {129, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_NOME_REMETENTE_CC VARCHAR(200);"},
    {130, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_SSL_CC VARCHAR(1);"},
    {131, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_TSL_CC VARCHAR(1);"},
    {132, "2.1.50",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD EMAIL_PORTA_CC VARCHAR(4);"},
    {133, "2.1.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ENDER_BENEF_RUA_CC VARCHAR(30);"},
    {134, "2.1.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ENDER_BENEF_NUMERO_CC VARCHAR(10);"},
    {135, "2.1.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ENDER_BENEF_COMPLEMENTO_CC VARCHAR(60);"},
    {136, "2.1.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ENDER_BENEF_BAIRRO_CC VARCHAR(60);"},
    {137, "2.1.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ENDER_BENEF_CIDADE_CC VARCHAR(20);"},
    {138, "2.1.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ENDER_BENEF_CEP_CC VARCHAR(10);"},
    {139, "2.1.88",
     "ALTER TABLE CONTAS_COBRANCA"
     "\n"
     "ADD ENDER_BENEF_UF_CC VARCHAR(2);"},
    // The indexes of the program's own lookups on the ERP's tables: the
    // remittance rows by receivable (search, return import and processing)
    // and the receivables by the bank's nosso número (return import). Each
    // is created only when no active index of the table starts with that
    // column and none has that name. The remittance rows get no index by
    // remittance: the lookups give the receivable as well, and Firebird
    // would read every row of the remittance through that index instead.
    {140, "2.1.89",
     "EXECUTE BLOCK AS"
     "\n"
     "DECLARE TABELA VARCHAR(31);"
     "\n"
     "DECLARE COLUNA VARCHAR(31);"
     "\n"
     "DECLARE NOME VARCHAR(31);"
     "\n"
     "BEGIN"
     "\n"
     "  FOR SELECT TABELA, COLUNA, NOME FROM ("
     "\n"
     "    SELECT 'REMESSA_COBRANCA_DUPL' TABELA, 'DUPLICATA_RD' COLUNA, 'IX_REMESSA_COBRANCA_DUPL_DUPL' NOME"
     "\n"
     "    FROM RDB$DATABASE UNION ALL"
     "\n"
     "    SELECT 'DUPLICATAS', 'NUMDUPBANCO_DP', 'IX_DUPLICATAS_NUMDUPBANCO' FROM RDB$DATABASE)"
     "\n"
     "  INTO TABELA, COLUNA, NOME DO"
     "\n"
     "    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S"
     "\n"
     "          ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
     "\n"
     "        WHERE I.RDB$RELATION_NAME = :TABELA AND S.RDB$FIELD_NAME = :COLUNA"
     "\n"
     "          AND S.RDB$FIELD_POSITION = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0)"
     "\n"
     "        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME)) THEN"
     "\n"
     "      EXECUTE STATEMENT 'CREATE INDEX ' || NOME || ' ON ' || TABELA || ' (' || COLUNA || ')';"
     "\n"
     "END"},
    // DUPLICATAS.REMESSA_DP keeps the remittance's file name, as
    // REMESSA_COBRANCA.REMESSA_RC does; bank 218's names (15 characters) do
    // not fit where it is narrower. Widening a VARCHAR keeps every value.
    {141, "2.1.89",
     "EXECUTE BLOCK AS"
     "\n"
     "DECLARE LARGURA_RC INTEGER;"
     "\n"
     "DECLARE LARGURA_DP INTEGER;"
     "\n"
     "DECLARE TIPO_DP INTEGER;"
     "\n"
     "BEGIN"
     "\n"
     "  SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) FROM RDB$RELATION_FIELDS R"
     "\n"
     "    JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
     "\n"
     "    WHERE R.RDB$RELATION_NAME = 'REMESSA_COBRANCA' AND R.RDB$FIELD_NAME = 'REMESSA_RC' INTO :LARGURA_RC;"
     "\n"
     "  SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R"
     "\n"
     "    JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
     "\n"
     "    WHERE R.RDB$RELATION_NAME = 'DUPLICATAS' AND R.RDB$FIELD_NAME = 'REMESSA_DP' INTO :LARGURA_DP, :TIPO_DP;"
     "\n"
     "  IF (TIPO_DP = 37 AND LARGURA_DP < LARGURA_RC) THEN"
     "\n"
     "    EXECUTE STATEMENT 'ALTER TABLE DUPLICATAS ALTER REMESSA_DP TYPE VARCHAR(' || LARGURA_RC || ')';"
     "\n"
     "END"},
    // The updated boletos' log by receivable: the return import looks up
    // each paid receivable's latest update there, and the log keeps every
    // update a site ever issued; without an index each lookup reads all of
    // it. Created only when no active index of the table starts with that
    // column and none has that name.
    {142, "2.1.90",
     "EXECUTE BLOCK AS"
     "\n"
     "BEGIN"
     "\n"
     "  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S"
     "\n"
     "        ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
     "\n"
     "      WHERE I.RDB$RELATION_NAME = 'COBRANCA_BOLETO_ATUALIZ_LOG' AND S.RDB$FIELD_NAME = 'DUPLICATA_CB'"
     "\n"
     "        AND S.RDB$FIELD_POSITION = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0)"
     "\n"
     "      AND NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_COBRANCA_BOLETO_ATUALIZ_DUPL')) THEN"
     "\n"
     "    EXECUTE STATEMENT 'CREATE INDEX IX_COBRANCA_BOLETO_ATUALIZ_DUPL ON COBRANCA_BOLETO_ATUALIZ_LOG (DUPLICATA_CB)';"
     "\n"
     "END"},
    // The kind of an irregular line kept by the return processing, so that
    // what it holds is read from a code and not from the words of its
    // reason: 1, a bank's answer that may be any of several remittances of
    // the receivable (a control number an older export cut to its field).
    {143, "2.1.91",
     "ALTER TABLE RETORNO_COBRANCA_IRREG"
     "\n"
     "ADD TIPO_RI SMALLINT;"},
    // The lines kept before the kind existed, known by the reason those
    // versions wrote for them.
    {144, "2.1.91",
     "UPDATE RETORNO_COBRANCA_IRREG SET TIPO_RI = 1 WHERE TIPO_RI IS NULL AND"
     "\n"
     "MOTIVO_RI LIKE 'N_mero de controle de mais de uma remessa%';"},
    // The bank's answers imported on a return screen and not processed yet:
    // while a row names a receivable (and its remittance, 0 for any), the
    // receivable is neither cancelled, reused nor released.
    {145, "2.1.91",
     "CREATE TABLE RETORNO_COBRANCA_IMPORTADO ("
     "\n"
     "    CHAVE_RM VARCHAR(40) NOT NULL,"
     "\n"
     "    CONTA_COBRANCA_RM INTEGER,"
     "\n"
     "    ARQUIVO_RM VARCHAR(250),"
     "\n"
     "    DUPLICATA_RM INTEGER NOT NULL,"
     "\n"
     "    REMESSA_RM INTEGER NOT NULL,"
     "\n"
     "    DATA_RM TIMESTAMP,"
     "\n"
     "    USUARIO_RM VARCHAR(50));"},
    {146, "2.1.91",
     "CREATE INDEX IX_RETORNO_COBRANCA_IMPORT_DUPL ON RETORNO_COBRANCA_IMPORTADO (DUPLICATA_RM);"},
};

}  // namespace

// Builds one UPDATE OR INSERT for the PARAM row matched on group and NOSSO_NUMERO_REPRES: an
// existing row gets its value replaced, and a missing one is added. Only one value is written for
// that row, whatever the number of companies.
QString NossoNumeroRepresScript(const QStringList& companies) {
  // With no company names, the value written is the literal 'N'.
  QString value = QStringLiteral("'N'");
  if (!companies.isEmpty()) {
    QStringList quoted;
    // Each name is wrapped in single quotes with every inner quote doubled, so A'B becomes 'A''B'.
    // The loop variable is a copy, so replace leaves the caller's list as it was.
    for (QString name : companies)
      quoted << QLatin1Char('\'') + name.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    // The value becomes a subquery the database evaluates when the statement runs. It yields 'S'
    // if CONFIG has at least one row whose NOME_EMPRESA equals one of the names, and 'N'
    // otherwise. For example, {"A", "B'C"} gives IN ('A','B''C').
    value =
        QStringLiteral(
            "(SELECT CASE WHEN COUNT(*) > 0 THEN 'S' ELSE 'N' END FROM CONFIG WHERE NOME_EMPRESA IN (%1))")
            .arg(quoted.join(QLatin1Char(',')));
  }
  // The statement has no newline, so FillSchemaUpdates can pass it as a one-element list without
  // splitting it.
  return QStringLiteral(
             "UPDATE OR INSERT INTO PARAM (GRUPO_PA,PARAM_PA,VALOR_PA) VALUES "
             "('TESSALY','NOSSO_NUMERO_REPRES',%1) "
             "MATCHING (GRUPO_PA,PARAM_PA)")
      .arg(value);
}

// Appends every entry of kScripts to list in table order. The company names change only entry 36.
void FillSchemaUpdates(TVTUpdateList& list, const QStringList& nossoNumeroRepresCompanies) {
  for (const Script& s : kScripts) {
    // AddStored hands back the item stored under this ID, and the setters below fill that item in
    // place.
    TVTUpdateItem& item = list.List().AddStored(s.id);
    // The version is stored as text, converted from Latin-1.
    item.SetVersao(QString::fromLatin1(s.versao));
    // Any other entry is split at each newline. Entry 11, for example, gives the two lines 'ALTER
    // TABLE CONTAS_COBRANCA' and 'ADD SEQUENCIA_CC INTEGER', while a text without a newline gives
    // one line. Trailing semicolons stay in the text.
    item.SetSQL(s.id == kNossoNumeroRepres ? QStringList{NossoNumeroRepresScript(nossoNumeroRepresCompanies)}
                                           : QString::fromUtf8(s.sql).split(QLatin1Char('\n')));
    // False only for entry 76.
    item.SetEnabled(s.enabled);
    // Every item gets the same type, upGlobal, whatever its table.
    item.SetTipo(TVTUpdateTipo::upGlobal);
  }
}
