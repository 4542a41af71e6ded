/*
 * Keeps report rows in a Firebird REPORTS table reached through a Qt SQL connection, and creates
 * that database for a test. Every statement goes through Run, which prepares, binds values by
 * position and throws std::runtime_error with the driver's text on failure. Reads map result rows
 * with RowOf. Writes go through Write, which gives each statement its own transaction.
 * CreateReportsDatabase returns a connection that a TSqlReportStore can be built on.
 */
#include "SqlReportStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <stdexcept>

namespace controlstest {

using controls::TReportRow;

namespace {

// The select list shared by every read; RowOf reads by position, so this order must match its
// indexes 0 to 8.
const QString kColumns = QStringLiteral(
    "CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, DTALTER_RP, ORDEM_RP, "
    "SISTEMA_RP");

// The query must already be on a row, that is, next() returned true.
TReportRow RowOf(const QSqlQuery& q) {
  TReportRow r;
  r.Codigo = q.value(0).toInt();
  r.Descricao = q.value(1).toString();
  r.NomeArquivo = q.value(2).toString();
  r.Arquivo = q.value(3).toByteArray();
  r.Formulario = q.value(4).toString();
  r.Padrao = q.value(5).toInt();
  r.DtAlter = q.value(6).toDateTime();
  r.Ordem = q.value(7).toString();
  r.Sistema = q.value(8).toInt();
  return r;
}

// Values bind to the ? markers in list order. Forward-only suits every caller here, since each
// reads its rows once from the start.
QSqlQuery Run(QSqlDatabase& db, const QString& sql, const QVariantList& params) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw std::runtime_error(q.lastError().text().toStdString());
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
  return q;
}

// A null QString becomes a null value typed as string, so it binds as SQL NULL; an empty non-null
// string stays an empty string.
QVariant Text(const QString& s) { return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

}  // namespace

// Only rows with SISTEMA_RP 6 are returned, sorted by description; an unknown form key gives an
// empty vector.
std::vector<TReportRow> TSqlReportStore::TemplatesOfForm(const QString& formKey) {
  QSqlQuery q = Run(db_, "select " + kColumns + " from REPORTS where FORMULARIO_RP = ? and SISTEMA_RP = 6 "
                        "order by DESCRICAO_RP", {formKey});
  std::vector<TReportRow> rows;
  while (q.next()) rows.push_back(RowOf(q));
  return rows;
}

std::optional<TReportRow> TSqlReportStore::ByCode(int codigo) {
  QSqlQuery q = Run(db_, "select " + kColumns + " from REPORTS where CODIGO_RP = ?", {codigo});
  if (!q.next()) return std::nullopt;
  return RowOf(q);
}

// Only the first row returned is used; no match gives nullopt.
std::optional<TReportRow> TSqlReportStore::ByFileName(const QString& nomeArquivo) {
  QSqlQuery q = Run(db_, "select " + kColumns + " from REPORTS where NOMEARQUIVO_RP = ?", {nomeArquivo});
  if (!q.next()) return std::nullopt;
  return RowOf(q);
}

int TSqlReportStore::NewCode() {
  // gen_id with step 1 advances COD_REPORTS before returning it, so every call uses up a value
  // even if no row is inserted with it.
  QSqlQuery q = Run(db_, "select gen_id(COD_REPORTS, 1) as COD from RDB$DATABASE", {});
  if (!q.next()) throw std::runtime_error("COD_REPORTS sem valor");
  return q.value(0).toInt();
}

// A failing statement is rolled back and its exception rethrown; a failed commit also throws.
// Codigo is bound last, so one binding order serves both the insert, which lists CODIGO_RP last,
// and the update's where clause.
void TSqlReportStore::Write(const QString& sql, const TReportRow& r) {
  if (!db_.transaction()) throw std::runtime_error(db_.lastError().text().toStdString());
  try {
    Run(db_, sql,
        {Text(r.Descricao), Text(r.NomeArquivo), r.Arquivo, Text(r.Formulario), r.Padrao,
         r.DtAlter.isValid() ? QVariant(r.DtAlter) : QVariant(QMetaType(QMetaType::QDateTime)), Text(r.Ordem),
         r.Sistema, r.Codigo});
  } catch (...) {
    db_.rollback();
    throw;
  }
  if (!db_.commit()) throw std::runtime_error(db_.lastError().text().toStdString());
}

void TSqlReportStore::Insert(const TReportRow& row) {
  Write("insert into REPORTS (DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, DTALTER_RP, "
        "ORDEM_RP, SISTEMA_RP, CODIGO_RP) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        row);
}

void TSqlReportStore::Update(const TReportRow& row) {
  Write("update REPORTS set DESCRICAO_RP = ?, NOMEARQUIVO_RP = ?, ARQUIVO_RP = ?, FORMULARIO_RP = ?, "
        "PADRAO_RP = ?, DTALTER_RP = ?, ORDEM_RP = ?, SISTEMA_RP = ? where CODIGO_RP = ?",
        row);
}

// Writes an isql script for the file, the table and the generator, runs isql-fb on it with a 60
// second limit, then opens the file through QIBASE; failures are reported with ADD_FAILURE, so the
// test goes on.
QSqlDatabase CreateReportsDatabase(const QString& folder, const QString& connectionName) {
  const QString path = QDir(folder).filePath("erp.fdb");
  const QString script = QDir(folder).filePath("reports.sql");
  QFile f(script);
  if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << script.toStdString();
  f.write(("CREATE DATABASE '" + path + "' DEFAULT CHARACTER SET WIN1252;\n").toUtf8());
  f.write("CREATE TABLE REPORTS (CODIGO_RP INTEGER NOT NULL PRIMARY KEY, DESCRICAO_RP VARCHAR(255),\n"
          "  NOMEARQUIVO_RP VARCHAR(255), ARQUIVO_RP BLOB SUB_TYPE 0, FORMULARIO_RP VARCHAR(255),\n"
          "  PADRAO_RP SMALLINT, DTALTER_RP TIMESTAMP, ORDEM_RP VARCHAR(255), SISTEMA_RP INTEGER);\n"
          "CREATE GENERATOR COD_REPORTS;\n");
  f.close();
  QProcess isql;
  isql.start("isql-fb", {"-q", "-i", script});
  if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
    ADD_FAILURE() << "isql-fb failed: " << isql.readAllStandardError().toStdString();
  }
  QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", connectionName);
  db.setDatabaseName(path);
  db.setUserName("SYSDBA");
  // The connection asks for UTF8, so text is converted between Qt strings and the WIN1252 columns.
  db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
  if (!db.open()) ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << db.lastError().text().toStdString();
  return db;
}

}  // namespace controlstest
