#pragma once
// The numbers of a remittance: the remittance sequence (kept per ERP bank
// account in CONTA.NO_REM_COB_CO, or per collection account in
// CONTAS_COBRANCA.NO_REM_COB_CC when UTILIZAR_NUM_REM_CONTA_COB_CC is "S"),
// the company's next "nosso número" (CONTA.PROXIMO_NUMERO_CO), the name of
// the remittance file, and the statements that advance the numbers once a
// remittance has been generated (the export runs them inside its
// transaction).
//
// Every statement binds its values and runs on the connection given, inside
// whatever transaction is open there. Database errors are EDatabaseError.
// UI thread only.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

struct TContaCobranca;

// Takes the ERP bank account's row (CONTA) for the transaction open on the
// connection, as an export does before it reads its numbers: exports,
// cancels and reuses over one bank account then run one at a time.
// ERemessa `recusa` when another transaction holds the row.
void ReservarContaBancaria(const QSqlDatabase& conexao, const QString& codConta, const QString& recusa);

// Takes, in one order for every station (by COD_CO), the rows of every ERP
// bank account whose remittance folder is the directory `pasta` resolves to
// (remessa::MesmaPasta: a link or another spelling of one folder is that
// folder), `codConta`'s own among them: the free-name check and the final
// name of a remittance are one directory's, whatever bank account writes
// there, so exports into one directory run one at a time. ERemessa naming
// the folder and the other account when another transaction holds one.
void ReservarPastaDeRemessa(const QSqlDatabase& conexao, const QString& codConta, const QString& pasta);

class TNumeracaoRemessa {
 public:
  // `conta` (the chosen account) must outlive the object.
  TNumeracaoRemessa(QSqlDatabase conexao, const TContaCobranca& conta);

  // The sequence of the remittance about to be generated, read each time:
  // NO_REM_COB_CC of the collection account (an empty column reads 0, no row
  // gives 1), or NO_REM_COB_CO of the bank account, refused with ERemessa
  // "Falha ao gerar a remessa. O campo com o número da próxima remessa no
  // cadastro da conta está em branco." when empty or without a row.
  int ProximoNumeroRemessa() const;

  // CONTA.PROXIMO_NUMERO_CO when above 0, else 1.
  qint64 LerProximoNossoNumero() const;

  // The file name without extension for today (bol::Today), from
  // ProximoNumeroRemessa, or from the sequence already read from it.
  QString NomeArquivoRemessa() const;
  QString NomeArquivoRemessa(int sequencia) const;
  // The naming rule itself: a bank whose profile has NumeroArquivoDaRemessa
  // "DE" DD MM NUMCONTA_CC (seven digits at least) and the sequence in two
  // digits; any other bank INICIAISCOB_CO, DD, MM and the sequence in
  // 4 - (length of the initials) digits, the sequence wrapping as the
  // modulus of that width requires. ERemessa "'X' não é um valor inteiro
  // válido" for such a bank's account number that is not a number.
  static QString NomeArquivo(const QString& banco, const QString& iniciais, const QString& numConta,
                             int sequencia, const QDate& data);
  // The bank profile's ExtensaoRemessa (".rem" unless the bank has another).
  static QString Extensao(const QString& banco);

  // Takes the rows that hold this account's numbers (the bank account, and
  // the collection account when it keeps its own sequence) for the
  // transaction open on the connection, before anything is read from them:
  // a second workstation exporting over the same bank account then stops
  // here, before it builds a file under the same name and numbers, instead
  // of overwriting the file of the first. ERemessa "Outra estação está
  // gerando uma remessa desta conta. Aguarde o término e tente novamente."
  // when the rows are taken by another transaction.
  void Reservar() const;

  // Advances the remittance sequence by one where it is kept; an empty
  // NO_REM_COB_CC counts as 0 and becomes 1.
  void AvancarSequencia() const;
  // Stores the company's next "nosso número" (the export calls it only when
  // the company numbers, BANCO_NOSSONUMERO_CC "N").
  void GravarProximoNossoNumero(qint64 proximo) const;

 private:
  bool SequenciaDaContaCobranca() const;

  QSqlDatabase conexao_;
  const TContaCobranca& conta_;
};
