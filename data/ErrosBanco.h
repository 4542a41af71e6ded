#pragma once
// What a database or server failure means for the user. The data layer
// raises EDatabaseError with the database's own (English) text; the screens
// show the user a Portuguese message that says what happened and what to
// check, and keep the original text for the log or a details area.
#include <QString>

#include "DataError.h"

// The kinds of failure a user can act on differently.
enum class TTipoErroBanco {
  Outro,              // anything else: shown with the database's text below
  Conflito,           // lock or update conflict, deadlock: another station holds the rows
  ChaveDuplicada,     // a unique or primary key met a row another station wrote
  SenhaInvalida,      // the server refused the user name or password
  ServidorInacessivel,  // no server at the address, network down, server stopped
  ArquivoInexistente, // the database file named in the configuration cannot be opened
  ValorGrande,        // string truncation or numeric overflow (often an ERP trigger)
};

// The kind of a database message (the text of EDatabaseError or QSqlError).
TTipoErroBanco TipoErroBanco(const QString& mensagemBanco);

// True for a lock or update conflict between transactions ("deadlock",
// "update conflicts with concurrent update", "lock conflict on no wait
// transaction"): another transaction changed or holds the row.
bool ConflitoDeAtualizacao(const QString& mensagemBanco);
inline bool ConflitoDeAtualizacao(const EDatabaseError& e) { return ConflitoDeAtualizacao(e.Message()); }

// The Portuguese message for the user. `acao` names what was being done, as
// the caller's sentence would ("gerar a remessa", "processar o retorno",
// "salvar a conta de cobrança", "conectar ao banco de dados"). For a
// conflict it says that another station is working on the same receivables
// or account, that nothing was written and to try again; for a failure it
// cannot name, it gives the database's text on a line below. Never returns
// the database text alone.
QString MensagemErroBanco(const QString& mensagemBanco, const QString& acao);
inline QString MensagemErroBanco(const EDatabaseError& e, const QString& acao) {
  return MensagemErroBanco(e.Message(), acao);
}
