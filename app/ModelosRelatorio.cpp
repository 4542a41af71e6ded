// Kept apart from the data module's headers: the report engine and the data
// layer each declare bol::Money to Qt's meta-type system.
#include "app/ModelosRelatorio.h"

#include <QDateTime>

#include "controls/DFastReport.h"
#include "data/ReportStore.h"

void SemearModelosRelatorio(QSqlDatabase erp) {
  TReportStoreSql<controls::TReportStore, controls::TReportRow> store(std::move(erp));
  controls::TdmFastReport::SemearModelosPadrao(store, QDateTime::currentDateTime());
}
