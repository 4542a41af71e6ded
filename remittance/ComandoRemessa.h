#pragma once
// A bound statement on a connection, for the remittance engine's own reads
// and writes (internal to remittance/).
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "data/VTSQLQuery.h"

inline std::unique_ptr<TVTSQLQuery> ComandoRemessa(const QSqlDatabase& conexao, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(conexao);
  q->SetSQL(sql);
  return q;
}
