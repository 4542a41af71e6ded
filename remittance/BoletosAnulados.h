#pragma once
// The boleto of a receivable that a cancel or a reuse frees is void: the
// receivable goes out again in a new remittance with a new nosso número, and
// the payer must get the new boleto. Its e-mail and print dates, which the
// boleto screen filters by ("Enviado", "Impresso"), are cleared in the
// transaction of the cancel or reuse, so that the new boleto is listed as not
// sent and not printed. The change log keeps each cleared date as the old
// value: when the void boleto was sent and printed stays on record.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace remessa {

// DT_ENVIO_BOLETO_DP and DT_IMPRESSAO_BOLETO_DP := NULL of each receivable
// (ID_DP) that has one, with an audit row per cleared date, on the
// transaction open on `db`. Receivables without dates are left untouched.
// Returns how many receivables had a date cleared.
int AnularBoletosEmitidos(const QSqlDatabase& db, const QString& usuario, const QList<int>& duplicatas);

// The closing word of a cancel or reuse about the boletos it voided: empty
// when none had been sent or printed.
QString AvisoBoletosAnulados(int anulados);

}  // namespace remessa
