#pragma once
// Return processing: applies what an import left in the return datasets to
// the ERP database in one transaction on the main connection: receivable
// situations by the account's rules, the settlement of payments
// (BaixaRetorno.h), notary and protest dates, the bank's nosso número, a
// cancelled abatement, the carteira, the fee rows, the return history
// (RETORNO_COBRANCA, RETORNO_COBRANCA_DUPL, RETORNO_COBRANCA_IRREG), the
// remittance rows' situations ("Q" paid, "P" other, "U" reused) and the
// freeing of receivables marked for reuse (only those still only in the
// return's remittance; the others are listed in the closing message).
//
// Processar runs the whole operation of the screen's "Processar" button:
//   - refusals come first, before anything is written, as ERecusaRetorno
//     carrying the user's text (the screen shows it); the two questions go
//     through the message interface (Mensagens.h);
//   - stage 0 (the transaction) commits, or rolls back on any failure;
//   - stage 1 runs the screen's report after the commit;
//   - a failure of either stage is written to ErrorLog.log in the program's
//     data folder, told to the user ("Erro") and goes no further; on success
//     and failure alike the return datasets end empty.
//
// UI thread only.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "accounts/ContaCobranca.h"
#include "boleto/BolMoney.h"
#include "data/DPrinc.h"
#include "data/uClasses.h"
#include "returns/DadosRetorno.h"

// A refusal before anything is written; Message() is the user's text.
class ERecusaRetorno : public std::runtime_error {
 public:
  explicit ERecusaRetorno(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Message() const { return mensagem_; }

 private:
  QString mensagem_;
};

// What processing reads of the screen besides the return datasets.
struct TEntradaProcessamento {
  TContaCobranca Conta;           // the selected account (COD_CC and the CONTA columns)
  TParametros Parametros;         // the account's parameters, as the import loaded them
  bool MotivoCadastrado = false;  // some occurrence has no registered procedure
  bool BaixaSemPago = false;      // some "06" liquidation is not marked as a payment
  QString ArquivoRetorno;         // the file field's text
  int Sequencia = 0;              // the file's sequence number (SEQUENCIA_RC)
  QString Usuario;                // the logged user
  QDate Hoje;                     // the workstation's date
  QDate DataArquivo;              // the date the file was written (null: the file gives none)
  bool Importado = false;         // the datasets hold what an import left
};

// The form key of the return report's templates in REPORTS.
inline const QString kFormularioRetorno = QStringLiteral("Tessaly_frmRetorno");

// The value of the first parameter of exactly that name (letter case
// counts); empty when there is none.
QString BuscaParametro(const TParametros& parametros, const QString& nome);

// What a committed run did: the settlement batch numbers in the order of
// creation (empty without payments), and one line per occurrence left out
// because its receivable changed (or was freed for reuse) after the import.
struct TResultadoProcessamento {
  std::vector<int> Baixas;
  QStringList NaoProcessadas;
  // One line per occurrence (or fee) left out because another processing
  // of the same return applied it, at the same time or since the import.
  QStringList JaAplicadas;
  // One line per occurrence marked "Reutilizar" whose receivable was not
  // freed because it is no longer only in the remittance of the return (a
  // later remittance carries it, say), with the reason; the occurrence
  // itself was applied.
  QStringList NaoReutilizadas;
  // One line per payment this run settled that an earlier processing of
  // the same return had left irregular; the earlier row now says so.
  QStringList BaixadasDepois;
};

// The start of the reason of an irregular row whose payment a later
// processing of the same return settled; the row's old reason follows.
inline const QString kBaixadaDepois = QStringLiteral("Baixada depois");

// The message that lists the payments of TResultadoProcessamento::
// BaixadasDepois.
QString TextoBaixadasDepois(const QStringList& linhas);

// The warning that lists the occurrences another processing applied
// (TResultadoProcessamento::JaAplicadas).
QString TextoJaAplicadas(const QStringList& linhas);

// The refusal of a return with nothing left to apply because an earlier
// processing applied every one of its occurrences.
inline const QString kRetornoJaProcessado = QStringLiteral(
    "Este arquivo de retorno já foi processado: as suas ocorrências já foram aplicadas e não há nada a "
    "processar.");

// The warning that lists the occurrences left out (TResultadoProcessamento::
// NaoProcessadas), asking for the file to be imported again.
QString TextoNaoProcessadas(const QStringList& linhas);

// The warning that lists the receivables marked for reuse and not freed
// (TResultadoProcessamento::NaoReutilizadas).
QString TextoNaoReutilizadas(const QStringList& linhas);

// The refusal of a run whose import left only irregular occurrences: one
// line per occurrence ("Duplicata num/ord (filial f), ocorrência c: reason").
QString TextoNenhumaAplicavel(const QStringList& linhas);

// The success message of a run with payments: "Baixa(s) efetuda(s) com
// sucesso: " and, per batch, LF CR " - " and its number in six digits.
QString TextoBaixasEfetuadas(const std::vector<int>& baixas);

// What the screen's totals lose with the occurrences set aside.
struct TOcorrenciasAfastadas {
  int Quantidade = 0;
  bol::Money TotalDuplic;  // their receivables' values
  bol::Money TotalTitulo;  // their face values
  bol::Money TotalReceb;   // their paid values
  bol::Money Tarifas;      // their fees
  bol::Money OutrosValores;
};

// Sets aside, as irregular rows with their reasons, the occurrences of an
// import that the file and the receivable's own record do not allow:
//   - a payment dated after the file was written (`dataArquivo`), or after
//     `hoje` for a file without a date (MotivoPagamentoPosterior);
//   - an occurrence dated after the file (but for a payment, above) or
//     before its receivable was issued, and a credit date the file gives
//     before the occurrence or too long after the file
//     (MotivoDataForaDoArquivo);
//   - a payment whose discount and abatement go beyond what the receivable
//     owes or its standing terms (RegistroDuplicata,
//     MotivoDescontoAlemDoRegistro);
//   - an occurrence whose fee, other expenses, IOF, interest, fine or other
//     credits are larger than the title's face value (the row's Valor, or
//     its receivable's value when the file gives none;
//     MotivoValorAcimaDoTitulo).
// Each leaves cdsOcorrencias with its reasons, data items and fee, and
// becomes a row of cdsDuplIrregular (light red for a payment): none of it
// is settled, applied or stored. A second call finds nothing more. Reads
// the receivables on `conexao`.
TOcorrenciasAfastadas AfastarForaDosLimites(TDadosRetorno& dados, const QSqlDatabase& conexao,
                                            const QDate& dataArquivo, const QDate& hoje);

class TProcessamentoRetorno {
 public:
  // `dm`: its ERP connection holds the transaction; `dados`: the screen's
  // return datasets. Both must outlive the object.
  TProcessamentoRetorno(TdmPrinc& dm, TDadosRetorno& dados);

  // The whole run. `imprimir` is the screen's report (stage 1), run after
  // the commit. Returns true when stage 0 committed. Refusals raise
  // ERecusaRetorno with nothing written and the datasets untouched.
  bool Processar(const TEntradaProcessamento& entrada, const std::function<void()>& imprimir);

  // The checks alone (refusals and questions), as Processar runs them;
  // first the occurrences that neither the file nor the receivable allows
  // are set aside as irregular rows (AfastarForaDosLimites, with the file's
  // date and the day of `entrada`).
  void Verificar(const TEntradaProcessamento& entrada);
  // Stage 0 alone: the transaction. Each occurrence first locks its
  // receivable's row; one whose receivable was freed for reuse since the
  // import is left out, a payment also checks that its status and paid
  // total are still what the import read, and any occurrence that another
  // processing applied (at the same time or since the import) is found by
  // the lock or by its stored fee record. Nothing of such an occurrence is
  // written (situation, settlement, dates, history, remittance row, fees)
  // and it is reported in the result, while the others go on.
  // Any failure rolls the transaction back and is raised again.
  TResultadoProcessamento Executar(const TEntradaProcessamento& entrada);

  // Empties the return datasets (after a run, successful or not).
  void Limpar();

 private:
  // One occurrence row as processing applies it: the receivable and
  // remittance the import resolved, and whether it was left out.
  // What the later steps need of a row: its receivable and remittance (as
  // the import resolved them) and whether it was left out. Kept for every
  // row of the return, so it holds no texts: numbers alone, nothing the
  // heap must keep between the run's own allocations.
  struct TLinha {
    int ID = 0;
    int Remessa = 0;
    bool Omitida = false;
  };
  // Returns the rows in the order SegundaPassagem walks them; the payments
  // whose receivable changed since the import are marked left out and
  // described in `naoProcessadas`.
  // Every occurrence first locks its receivable; one that another
  // processing applied is left out too, described in `jaAplicadas`.
  std::vector<TLinha> PrimeiraPassagem(const TEntradaProcessamento& entrada, class TBaixaRetorno& baixa,
                                       QStringList& naoProcessadas, QStringList& jaAplicadas);
  // The fee rows, except those of occurrences left out and those already
  // stored by an earlier processing; a row whose key another processing
  // took in the meantime is left out and described in `jaAplicadas`.
  void GravarTarifas(const std::vector<TLinha>& linhas, QStringList& naoProcessadas, QStringList& jaAplicadas);
  int GravarRetornoCobranca(const TEntradaProcessamento& entrada);
  // The history rows, the remittance rows' situations and the reuse marks;
  // a receivable marked for reuse that may not be freed is described in
  // `naoReutilizadas`.
  void SegundaPassagem(int codRetorno, const std::vector<TLinha>& linhas, QStringList& naoReutilizadas);
  // The irregular rows that earlier processings of the same return (its
  // file name, on the account) kept for the payments this run settled are
  // marked as settled by it (kBaixadaDepois), each one described in
  // `baixadas`.
  void MarcarIrregularesBaixadas(const TEntradaProcessamento& entrada, int codRetorno,
                                 const std::vector<TLinha>& linhas, QStringList& baixadas);
  void GravarIrregulares(int codRetorno);
  // Frees the receivable from the remittance `remessa` when it is still
  // only there (TdmPrinc::MotivoNaoLiberar, holding its row); otherwise
  // writes nothing and returns the reason.
  QString Reutilizar(int id, int remessa);
  // The refusal of a run with nothing to apply, saying why: no import, an
  // earlier processing applied the whole file, every occurrence irregular
  // (each named with its reason, those already processed among them), or a
  // file without occurrences or fees.
  QString NadaAAplicar(const TEntradaProcessamento& entrada) const;

  TdmPrinc& dm_;
  TDadosRetorno& dados_;
};
