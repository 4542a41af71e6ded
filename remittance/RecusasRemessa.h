#pragma once
// What keeps a remittance from being cancelled, or receivables from being
// reused or released: one answer, asked twice. The dialog asks it to show
// the clerk why (and the cancel dialog's rows their status); the
// transaction asks it again, under the rows it took, and writes nothing
// while any reason stands.
//
// The reasons:
// - RespostaDoBanco: a processed return answered the receivable in the
//   remittance (registered, rejected, settled), or the bank gave it its
//   nosso número; the remittance is never cancelled. A reuse is asked
//   apart (sending it again registers it twice unless written off first).
// - Reutilizada, Quitada: the cancel dialog's rows already freed, or
//   numbered by the company and no longer open.
// - RespostaAmbigua: a processed answer with a control number an older
//   export cut to its field, which may be this remittance's or another's
//   (the irregular line kept with the kind kTipoRespostaAmbigua).
// - RetornoNaoProcessado: an answer imported on a return screen and not
//   yet processed names the receivable (RETORNO_COBRANCA_IMPORTADO).
// - InstrucaoPerdida: a later instruction remittance of the receivable
//   (an abatement, a due-date change) lost its file: it must be cancelled
//   first, which undoes what its export wrote.
// - ExportacaoEmAndamento: the remittance's file has not taken its name yet
//   (a pending file of it is in the folder): its export has not finished.
//
// Failures of the reads are EDatabaseError. UI thread only.
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "remittance/ConsultasRemessa.h"

namespace remessa {

enum class TDesfazer { Cancelar, Reutilizar, Liberar };

enum class TMotivoRecusa {
  RespostaAmbigua,
  RespostaDoBanco,
  Reutilizada,
  Quitada,
  RetornoNaoProcessado,
  InstrucaoPerdida,
  ExportacaoEmAndamento,
};

struct TRecusa {
  TMotivoRecusa Motivo = TMotivoRecusa::RespostaDoBanco;
  int Remessa = 0;    // COD_RC the reason holds
  int Duplicata = 0;  // ID_DP; 0 for the remittance as a whole
  QString Documento;  // "NUM/ORD-FILIAL" of the receivable
  QString Mensagem;   // what the clerk reads
};

// The receivables of the remittance, reused ones included, as a cancel
// frees them.
QList<TLiberacaoDuplicata> DuplicatasDaRemessa(const QSqlDatabase& db, int codRemessa);

// Every reason the receivables `itens` (each with its remittance) may not be
// undone by `acao`. A cancel passes every receivable of its remittance
// (DuplicatasDaRemessa).
QList<TRecusa> RecusasDesfazer(const QSqlDatabase& db, TDesfazer acao, const QList<TLiberacaoDuplicata>& itens);

// The status of a receivable's row in the cancel dialog: "Válida", or the
// first reason that holds it.
QString SituacaoNoCancelamento(const QList<TRecusa>& recusas, int idDuplicata);

// The refusal the clerk reads; empty when there is no reason. The cancel
// dialog sums up the reasons its rows show in red (bank answers, freed and
// settled receivables) in one sentence; the transaction names them.
QString TextoDasRecusas(TDesfazer acao, const QList<TRecusa>& recusas, bool noDialogo);

// EDatabaseError with the refusal when a reason stands; run in the
// transaction, under the rows ReservarRemessas took. A cancel's rows freed
// since its search are left to the write, which names them as changed.
void ConferirRecusas(const QSqlDatabase& db, TDesfazer acao, const QList<TLiberacaoDuplicata>& itens);

}  // namespace remessa
