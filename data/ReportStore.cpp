#include "ReportStore.h"

#include <QSqlDriver>
#include <QSqlError>

#include "FbConnection.h"

namespace reportstore {

void EmTransacao(QSqlDatabase& db, const std::function<void()>& acao) {
  // A caller with a transaction open keeps it: the write joins it.
  if (!db.transaction()) {
    acao();
    return;
  }
  try {
    acao();
  } catch (...) {
    db.rollback();
    throw;
  }
  if (!db.commit()) throw EDatabaseError(DatabaseMessage(db.lastError()));
}

}  // namespace reportstore
