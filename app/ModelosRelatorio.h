#pragma once
// The program's standard report templates in the ERP's REPORTS table.
#include <QSqlDatabase>

// Inserts the standard templates that REPORTS lacks and refreshes the
// standard rows that hold an older version; templates a user derived are
// never touched. EDatabaseError when REPORTS cannot be read or written.
void SemearModelosRelatorio(QSqlDatabase erp);
