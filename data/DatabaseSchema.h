#pragma once
// The tables and columns this program reads and writes, as the code expects
// them, and the set-up of the PDF store database.
//
// Two lists: the ERP's own tables (receivables, clients, bank accounts,
// branches, parameters, report templates, ...), which exist before the
// program first runs and to which the update scripts add a few columns; and
// the collection tables, which the ERP database has in part before the
// program runs and which the update scripts complete. MissingColumns tells
// what a database lacks of them (a login can report it; tests check the
// fixtures with it).
#include <QSqlDatabase>
#include <QStringList>
#include <span>

struct TSchemaTable {
  const char* table;
  const char* columns;  // separated by blanks
};

// ERP tables, with the columns the update scripts add (DUPLICATAS.DESCONTADA_DP,
// DT_IMPRESSAO_BOLETO_DP, DT_ENVIO_BOLETO_DP; BXINTEG.TOTDESCONTADAS_BX;
// TARIFAS_DUPLIC.DATAMOVTO_TA, DATACREDITO_TA; REPORTS.ORDEM_RP).
std::span<const TSchemaTable> ErpTables();
// Collection tables, complete (after every update script).
std::span<const TSchemaTable> CollectionTables();

// The stored procedure of the ERP's field-change audit log and its inputs:
// GRAVALOG(CHAVE, ARQ, CAMPO, USUARIO, DATA, VRANT, VRATU).
extern const char* const kAuditProcedure;

// "TABLE" for each table the database lacks and "TABLE.COLUMN" for each
// missing column of a table it has, in list order.
QStringList MissingColumns(QSqlDatabase db, std::span<const TSchemaTable> tables);

// Creates, in the PDF store database, the table of boleto PDF copies
// PDF_DUPLICATAS with its key, generator ID_PDF_DUPLICATAS and trigger
// (which fills ID_PD when it is null or 0), when the table is missing.
// EDatabaseError with the database's message when a step fails.
void CreatePdfStore(QSqlDatabase db);
