#pragma once
// The boleto of a receivable that a cancel or a reuse frees is void: the
// receivable goes out again in a new remittance with a new nosso número, and
// the payer must get the new boleto. Its e-mail, print and stored-PDF dates,
// which the boleto screen filters by ("Enviado", "Impresso", "PDF Salvo"),
// are cleared in the transaction of the cancel or reuse, so that the new
// boleto is listed as not sent, not printed and not stored; its PDF in the
// PDF store (PDF_DUPLICATAS of the second database), which carries the old
// nosso número the bank never registered, is deleted. The change log keeps
// each cleared date as the old value and records the deleted PDF: when the
// void boleto was sent, printed and stored stays on record.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class TdmPrinc;

namespace remessa {

// The PDF store: its connection and the company whose rows are meant.
struct TPdfStore {
  QSqlDatabase Conexao;
  QString Empresa;
};
// The data module's PDF store; empty when none is configured.
std::optional<TPdfStore> PdfStoreDe(TdmPrinc& dm);

// A voided boleto as the closing words name it: the receivable and its payer.
struct TBoletoAnulado {
  int Id = 0;
  QString Duplicata;  // "NUM_DP-ORD_DP"
  QString Pagador;    // NOME_CL
  bool PdfApagado = false;  // its stored PDF was deleted
};

// DT_ENVIO_BOLETO_DP, DT_IMPRESSAO_BOLETO_DP and DT_SALVAPDF_BOLETO_DP :=
// NULL of each receivable (ID_DP) that has one, and its row of `store`
// deleted, with an audit row per cleared date and per deleted PDF, on the
// transaction open on `db`. The store's deletion is committed on the store
// connection before this returns, so that a failure there ends the caller's
// transaction with nothing written; call it last in that transaction.
// Receivables without dates nor a stored PDF are left untouched. Returns the
// boletos voided, in the order given.
QList<TBoletoAnulado> AnularBoletosEmitidos(const QSqlDatabase& db, const QString& usuario,
                                            const QList<int>& duplicatas,
                                            const std::optional<TPdfStore>& store = std::nullopt);

// The closing word of a cancel or reuse about the boletos it voided, each
// named with its payer: empty when none had been sent, printed or stored.
QString AvisoBoletosAnulados(const QList<TBoletoAnulado>& anulados);

}  // namespace remessa
