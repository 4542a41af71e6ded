#pragma once
// The remittance file and the export's transaction, kept in step across a
// crash. The generator writes the file under a pending name in the
// remittance folder; only after the commit is it renamed to its final name.
// A workstation that dies before the commit leaves a pending file whose
// remittance does not exist; one that dies between the commit and the rename
// leaves one whose remittance does. The next export of the same ERP bank
// account, holding the account's row, finishes both: the first is deleted,
// the second gets its final name. So the folder never holds a final file
// without its committed remittance, and a committed remittance's file is
// under its final name once the next export has run.
//
// A pending name is the final file name followed by the remittance's COD_RC,
// the ERP bank account (COD_CO as hexadecimal UTF-8, so any code makes a
// valid name) and ".pendente". The bank's file lists (".rem", ".txt") never
// show it.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace remessa {

QString NomePendente(const QString& arquivoFinal, int codRemessa, const QString& codConta);

// Finishes the pending files of the ERP bank account `codConta` in `pasta`
// (see above) and removes the generator's temporary files of such pending
// names. Must run inside an export's transaction that holds the account's
// row (no other export of the account can be writing then). Returns one
// line per file handled, for the step log. Throws EDatabaseError.
QStringList ConcluirPendentes(const QSqlDatabase& db, const QString& pasta, const QString& codConta);

// Renames the pending file to its final name after the commit. An existing
// final file is never replaced. True when the final file is in place (also
// when another workstation finished it first).
bool PublicarPendente(const QString& pendente, const QString& arquivoFinal);

}  // namespace remessa
