#pragma once
// REPORTS on an embedded Firebird database through Qt's QIBASE driver, for
// the report module's database tests. It stands in for the data layer's store
// (TVTSQLQuery over the ERP connection) until that exists; values travel as
// bound parameters, writes run in one transaction.
#include <QSqlDatabase>

#include "controls/DFastReport.h"

namespace controlstest {

class TSqlReportStore : public controls::TReportStore {
 public:
  explicit TSqlReportStore(QSqlDatabase db) : db_(std::move(db)) {}
  std::vector<controls::TReportRow> TemplatesOfForm(const QString& formKey) override;
  std::optional<controls::TReportRow> ByCode(int codigo) override;
  std::optional<controls::TReportRow> ByFileName(const QString& nomeArquivo) override;
  int NewCode() override;
  void Insert(const controls::TReportRow& row) override;
  void Update(const controls::TReportRow& row) override;

 private:
  void Write(const QString& sql, const controls::TReportRow& row);
  QSqlDatabase db_;
};

// Creates an empty database with the REPORTS table and its generator (as the
// ERP has them, WIN1252) in `folder`, and opens it embedded. Fails the test
// when it cannot.
QSqlDatabase CreateReportsDatabase(const QString& folder, const QString& connectionName);

}  // namespace controlstest
