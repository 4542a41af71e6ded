#pragma once
// The remittance export: the ticked receivables of the selection become one
// bank remittance. It checks the account and the selection, opens one
// transaction on the ERP connection, sets up the account's engine (the
// boleto model, or the CobreBemX component: remittance/MotorExportacao.h,
// which does the steps that differ between them), builds one title or document
// per ticked receivable, records the remittance, has the generator thread
// write the file under its pending name while the UI thread waits (CobreBemX:
// the component's buffer is copied there), advances the account's numbers
// and commits; then publishes the file under its final name, prints the
// receipt through the screen's hook and writes the step log EnvioLog.log.
// The selection's refusals and the long-address question come before the
// transaction begins: no message box is open while it holds the account.
//
// Inside the transaction, once the account is reserved, the account itself
// (TRegistrosRemessa::ConferirConta) and every ticked receivable
// (TRegistrosRemessa::ConferirDuplicatas) are read again as they stand now
// and held until the commit; the marks are conditional and count their
// rows. An account deleted, moved or changed, or a receivable sent or
// changed by another station or window meanwhile, refuses the whole export
// before anything is written: the file carries what the database holds at
// the commit. A folder that takes no file is refused naming why (no
// permission, a full disk, a missing folder). The program is
// modal for the export's length (data/OperacaoEmAndamento.h). Database
// failures before the commit reach the caller as ERemessa with the
// Portuguese text of data/ErrosBanco.h.
//
// The screen fills the context and the selection, disables its controls,
// calls Exportar, and afterwards (whatever the outcome, unless the result
// says otherwise) re-reads its account list (the account's numbers
// changed), searches again and enables its controls. Refusals before
// the transaction are ERemessa; any failure after it began rolls back, deletes
// the remittance file, writes the step log and reaches the caller again;
// values drawn from generators are not given back. A failure after the
// commit (publishing, receipt) leaves the committed remittance in place.
// The file is renamed to its final name only after the commit, and only
// while its remittance row, read holding it, is still sent (a cancel or
// reuse of another station may commit in between: the file is then removed
// and the user told), so a workstation that dies halfway never leaves a
// final file without its remittance (remittance/ArquivoPendente.h).
// UI thread only.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "remittance/ContextoRemessa.h"
#include "remittance/RegistrosRemessa.h"

class TCobreBemX;
class TVTClientDataSet;
namespace bol {
class TBolBoleto;
}

// The progress window as the export drives it (TfrmProgress through
// TProgressoJanela on the screen, remittance/uProgress.h). Every member has
// a no-op default.
class TProgressoExportacao {
 public:
  virtual ~TProgressoExportacao() = default;
  // Shows the window: stages, current stage, text and number of rows.
  virtual void Iniciar(int etapas, int etapaAtual, const QString& registro, int registros);
  // One row done (processes pending events).
  virtual void Avancar();
  // A new stage with its text; `marquee` for a bar of unknown length.
  virtual void Etapa(int etapaAtual, const QString& registro, bool marquee);
  // Frees the window.
  virtual void Fechar();
};

// How an export ended without an exception.
struct TResultadoExportacao {
  bool Exportada = false;          // committed
  bool PesquisarNovamente = true;  // false when the user answered No to the long-address question
  TRemessaGravada Remessa;         // valid when Exportada
};

class TExportacaoRemessa {
 public:
  // `boleto` is the screen's boleto component; `cobreBemX` the component lent
  // by the main window (nullptr on a workstation without it). Both must
  // outlive the object.
  TExportacaoRemessa(QSqlDatabase conexao, bol::TBolBoleto& boleto, TCobreBemX* cobreBemX);

  // Step 22: prints the receipt of the committed remittance (the screen's
  // ImprimirRecibo). Unset: no receipt.
  std::function<void(const TRemessaGravada&)> ImprimirRecibo;
  // The progress window; nullptr: none.
  TProgressoExportacao* Progresso = nullptr;
  // Called when a step of the step log is done, with its label, for a tool
  // that follows an export: "ThreadRemessaBol" (the boleto model's file is
  // written under its pending name, nothing committed yet) and
  // "CommitTransaction" (committed; the file not yet under its final name).
  std::function<void(const QString& etapa)> AposEtapa;

  // The export (see above). Warnings and the long-address question go
  // through Mensagens() (data/Mensagens.h).
  TResultadoExportacao Exportar(const TContextoRemessa& contexto, TVTClientDataSet& selecao);

  // The step log of the latest export: the lines of EnvioLog.log.
  QStringList Log() const;
  // The final file path of the latest export (empty until it is known).
  const QString& ArquivoFinal() const { return arquivoFinal_; }

 private:
  QSqlDatabase conexao_;
  bol::TBolBoleto& boleto_;
  TCobreBemX* cobreBemX_;
  // Shows what finishing earlier pending files found (remittance/ArquivoPendente.h).
  void MostrarAvisos();

  // The step log: the lines added since the last GuardarLog, and those kept
  // before as the file has them (UTF-8, each ended by CR LF), packed a
  // block at a time. A long export logs tens of lines a receivable, nearly
  // the same for each: as a list of strings until the end they took more
  // than a kilobyte a receivable.
  QStringList log_;
  QByteArray logAberto_;
  std::vector<QByteArray> logPacotes_;
  // Moves the lines added since into the kept ones.
  void GuardarLog();
  // Writes EnvioLog.log into `pasta`.
  void GravarLog(const QString& pasta);
  QString arquivoFinal_;
  QStringList avisos_;
};
