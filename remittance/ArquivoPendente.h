#pragma once
// The remittance file and the export's transaction, kept in step across a
// crash. The generator writes the file under a pending name in the
// remittance folder and the folder is flushed; only after the commit is it
// renamed to its final name. A workstation that dies before the commit
// leaves a pending file whose remittance does not exist; one that dies
// between the commit and the rename leaves one whose remittance does. The
// next export of the same ERP bank account, holding the account's row and
// before it looks for an existing file, finishes both: the first is deleted,
// the second gets its final name, unless its remittance was cancelled or
// its receivables reused meanwhile (the file would carry receivables that
// are free again): then it is deleted and the user is told. The remittance
// screen publishes such files when it opens too, but deletes nothing there
// (an export of another station may be writing its file) except those of
// undone remittances. Every decision reads the remittance row holding it.
//
// A cancel sets its remittance's file aside under the same pending name
// before it commits and deletes it after: a cancel that dies before its
// commit leaves a pending file of a remittance still sent, which takes its
// name back; one that dies after leaves one of a cancelled remittance, which
// goes with a warning naming it.
//
// A pending name is the final file name followed by the remittance's COD_RC,
// the remittance's mark (MarcaDaRemessa), the ERP bank account (COD_CO as
// hexadecimal UTF-8, so any code makes a valid name) and ".pendente". The
// bank's file lists (".rem", ".txt") never show it. The code alone does not
// make the file the remittance's: a station that dies before the database
// keeps its generator lets the code be drawn again, by another bank
// account's export of the same receivables too. A pending file is the
// remittance's only while the row carries the file's name and gives the
// file's mark; any other is a dead export's: never published, named to the
// clerk when the screen opens, deleted by its account's next export.
//
// A pending name of the form written before the marks
// ("<final>.<COD_RC>.<conta>.pendente") cannot show that the file is its
// remittance's: it is never published nor deleted, and is named by its
// remittance's state: to be checked while the remittance is still sent,
// not to be sent once it was cancelled or reused.
//
// A publish that finds neither the pending file nor the final one (its
// folder removed, the file deleted) leaves the committed remittance without
// a file: it is said, and named again at each opening of the screen.
//
// A remittance some of whose receivables were freed while its file was
// still pending keeps the file pending (published, it would carry the freed
// ones; deleted, the others would be sent in no file): the clerk is told
// which receivables are which. The reuse itself refuses to free part of
// such a remittance until the file is published
// (remessa::RecusasDesfazer, ExportacaoEmAndamento).
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace remessa {

QString NomePendente(const QString& arquivoFinal, int codRemessa, const QString& marca,
                     const QString& codConta);

// The mark of the remittance `codRemessa` as its rows hold it: a digest of
// its REMESSA_COBRANCA row (code, collection account, sequence, date,
// action; the name is compared apart) and of the keys of its REMESSA_COBRANCA_DUPL rows with their
// receivables, none of which changes after the export; empty without a row.
// The export writes it into its pending file's name; a remittance whose
// code was drawn again by another export gives another mark.
QString MarcaDaRemessa(const QSqlDatabase& db, int codRemessa);

// The pending file of the remittance `codRemessa` whose final file is
// `arquivoFinal`: its marked name, or the name an earlier version wrote
// without the mark, whichever exists; empty when neither does.
QString PendenteDaRemessa(const QSqlDatabase& db, const QString& arquivoFinal, int codRemessa,
                          const QString& codConta);

// The cause of a failed file operation (an errno), in Portuguese
// (bol::CausaErroArquivo): a full disk, a missing permission, a missing
// folder and the like.
QString CausaDoErro(int erro);

// What a folder is to the file system: its device and inode. Two paths
// with one identity are one directory, however they are spelled (a link, a
// bind mount, other letter case on a case-insensitive mount).
struct TIdentidadePasta {
  quint64 Dispositivo = 0;
  quint64 Inode = 0;
  auto operator<=>(const TIdentidadePasta&) const = default;
};
// The identity of the local folder `pasta`; empty when it is not a folder
// this station can reach.
std::optional<TIdentidadePasta> IdentidadePasta(const QString& pasta);

// True when the two folders (as the database keeps them, mapped to this
// system) are one directory: compared by their identity, so a trailing
// separator, "." steps, a link, a bind mount or other letter case do not
// make two folders of one. A folder that cannot be reached is compared as
// written.
bool MesmaPasta(const QString& a, const QString& b);

// The file operations a test may make fail with an errno of its choice
// (0: none), to see the messages of a full disk or a missing permission.
enum class TOperacaoArquivo { Renomear, Sincronizar };
void InjetarFalhaDeArquivo(std::function<int(TOperacaoArquivo)> falha);

// What became of one pending file.
// Perdido: neither the pending file nor the final one exists (the folder
// was removed, the file deleted): the committed remittance has no file.
enum class TDestinoPendente { Mantido, Publicado, Removido, NaoPublicado, Perdido };

// What finishing the pending files did: the step-log lines and the
// sentences the user must read (files discarded because their remittance
// was undone, files that could not take their name).
struct TPendentesConcluidos {
  QStringList Log;
  QStringList Avisos;
};

// Finishes the pending files of the ERP bank account `codConta` in `pasta`
// (see above). `descartar`: also deletes the pending and temporary files of
// remittances that do not exist; only an export's transaction that holds
// the account's row may ask it (no other export of the account is writing
// then). A temporary file of a committed remittance is never deleted.
// Throws EDatabaseError.
TPendentesConcluidos ConcluirPendentes(const QSqlDatabase& db, const QString& pasta, const QString& codConta,
                                       bool descartar);

// The export's own pending file once its remittance is committed, as
// ConcluirPendentes finishes any (the remittance row read holding it, in a
// transaction of its own): published, or removed when a cancel or reuse
// committed in between. Throws EDatabaseError.
TDestinoPendente ConcluirPendenteDaRemessa(const QSqlDatabase& db, const QString& pendente,
                                           const QString& codConta, TPendentesConcluidos& feitos);

// Sets the published file of remittance `codRemessa` aside under its
// pending name (never replacing a file); `afastado` gets that name. Empty
// on success; otherwise the Portuguese cause.
QString AfastarArquivo(const QSqlDatabase& db, const QString& arquivo, int codRemessa,
                       const QString& codConta, QString* afastado);

// What the remittance screen does when it opens: for each ERP bank account
// of its account list (COD_CO, REMESSA_CO as the database keeps it),
// ConcluirPendentes without `descartar` (folders that cannot be read are
// skipped); then each live remittance of the bank account that the bank
// has not answered and whose file is neither in its folder under its final
// name nor pending there (also when the folder is gone) is named: its file
// may be lost, and then the remittance must be undone before its
// receivables are sent again.
TPendentesConcluidos PublicarPendentesDasContas(const QSqlDatabase& db,
                                                const QList<QPair<QString, QString>>& contasEPastas);

// True when this station can read the folder: it is there and its entries
// can be listed. A folder that cannot be read (a share not mounted, a
// server down) tells nothing of the files in it: none is called lost.
bool PastaLegivel(const QString& pasta);

// The remittances whose file was lost between its commit and its publish,
// as their marks in the folder `pasta` of the ERP bank account `codConta`
// say: final file name, COD_RC and the moment of the mark.
struct TArquivoPerdido {
  QString Final;
  int Remessa = 0;
  QDateTime Data;
};
QList<TArquivoPerdido> ArquivosPerdidos(const QString& pasta, const QString& codConta);

// True when the remittance's file is lost: its folder can be read and holds
// the remittance's mark of the loss. A missing file without the mark (sent
// and taken out of the folder) is not lost; nor is any file of a folder this
// station cannot read.
bool RemessaPerdida(const QSqlDatabase& db, int codRemessa);

// Removes the mark of the loss of the remittance's file once the
// remittance no longer stands (cancelled, or every receivable of it
// reused): the loss is resolved. Nothing when it still stands.
void RemoverMarcaResolvida(const QSqlDatabase& db, int codRemessa);

// True when a pending file of any account would take the final name
// `arquivoFinal`: that name is as taken as by an existing file.
bool PendenteDoNome(const QString& arquivoFinal);

// Renames the pending file to its final name, never replacing an existing
// file (a rename that refuses to replace where the file system offers it, a
// hard link otherwise). Empty when the final file is in place (also when
// another workstation finished it first); otherwise the Portuguese cause.
QString PublicarPendente(const QString& pendente, const QString& arquivoFinal);

// Flushes the file and its folder to the disk, so that a power loss after
// the commit cannot leave the committed remittance without its file.
// Empty on success; otherwise the Portuguese cause.
QString SincronizarArquivo(const QString& arquivo);

}  // namespace remessa
