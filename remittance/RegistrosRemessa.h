#pragma once
// The records of a remittance in the ERP database: the REMESSA_COBRANCA row,
// one REMESSA_COBRANCA_DUPL row per ticked receivable, the receivables
// marked as sent (DUPLICATAS) with one audit row per changed column, and the
// final path of the remittance file.
//
// Runs inside the export's transaction on the connection given; statements
// bind their values. On failure the step log gets "Salvar Remessa - Except"
// and the exception goes on to the export, which rolls back. UI thread only.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "remittance/ContextoRemessa.h"

class TVTClientDataSet;

// What GravarRemessa fixed.
struct TRemessaGravada {
  int COD_RC = 0;
  int Sequencia = 0;       // SEQUENCIA_RC
  QString Nome;            // REMESSA_RC: the file name without extension
  QString ArquivoFinal;    // the full path of the remittance file
  QStringList Duplicatas;  // ID_DP of the rows recorded, in grid order
};

class TRegistrosRemessa {
 public:
  // The object keeps references to the context. `guardarLog`, when given,
  // is called after each receivable's lines are added to GravarRemessa's
  // log, so that the caller can put them away as they come (a long
  // remittance's lines would otherwise all be held until it returns).
  TRegistrosRemessa(QSqlDatabase conexao, const TContextoRemessa& contexto,
                    std::function<void()> guardarLog = {});

  // Boleto-model engine: `nomeArquivo` is the file name with its extension
  // (the component's NomeArqRemessa) and `pasta` the remittance folder.
  // CobreBemX engine: `nomeArquivo` is the name the component was given for
  // its buffer (name + ".buf") and `pasta` REMESSA_CO. Either way the final
  // path is the folder, "/" and the name with the engine's extension.
  // `sequencia` is the remittance sequence (SEQUENCIA_RC). A receivable
  // ticked on two rows (the search lists it once per billing address) is
  // recorded once, from its first row.
  TRemessaGravada GravarRemessa(TVTClientDataSet& selecao, int codRemessa, int sequencia,
                                const QString& pasta, const QString& nomeArquivo, bool cobreBemX,
                                QStringList& log);

  // What the screen showed is a proposal: inside the export's transaction,
  // after the account is reserved, every ticked receivable is read again
  // holding its row (another transaction writing it then meets a conflict)
  // and checked against the action's own conditions as they stand now:
  // it exists and is open ("A"; "A" or "C" for the request to write off,
  // "02"), its CONTABANCO_DP is empty or this account's, its REMESSA_DP is
  // what the search read, and for the remittance action ("01") it is in no
  // remittance of that action that was not reused. Refuses (ERemessa) when
  // one fails, naming each receivable and its reason; nothing is written.
  // Besides, every column of the receivable that the file carries or that
  // its amount comes from (number, instalment, branch, issue and due dates,
  // value, pending value, abatement, returned value, payments, discounts,
  // "nosso número", client, representative) must still hold what the
  // selection shows, for each of those fields the selection has: the row is
  // held until the commit, so the file carries what the database holds
  // then. So must the payer the file carries, read with the receivable: the
  // client's name and address and its collection address. The
  // refusal names each column with both values.
  static void ConferirDuplicatas(const QSqlDatabase& conexao, const TContextoRemessa& contexto,
                                 TVTClientDataSet& selecao);

  // The chosen account as the database holds it now, read holding its row
  // until the commit (the ERP bank account's row is held by the export
  // already, TNumeracaoRemessa::Reservar): refuses (ERemessa naming the
  // account) when it was deleted, moved to another ERP bank account, or
  // changed in a column the export uses since the screen read it, or when
  // another station holds or changed it during the export. The numbers the
  // export reads again itself (the sequences, the next "nosso número") and
  // the settings no remittance uses (printing, PDF, e-mail, returns) are
  // not compared. `daTela` is the account as the screen read it, its folder
  // as the database keeps it.
  static void ConferirConta(const QSqlDatabase& conexao, const TContaCobranca& daTela);

  // Refuses (ERemessa naming the column) a file name longer than the
  // columns that keep it, DUPLICATAS.REMESSA_DP and
  // REMESSA_COBRANCA.REMESSA_RC, as the database declares them.
  static void ConferirNome(const QSqlDatabase& conexao, const QString& nome);

  // The file name without its extension: the four characters where the
  // extension occurs, compared ignoring case, are removed (".buf" first for
  // the CobreBemX buffer name).
  static QString NomeSemExtensao(const QString& nome, const QString& extensao);

 private:
  QSqlDatabase conexao_;
  const TContextoRemessa& contexto_;
  std::function<void()> guardarLog_;
};
