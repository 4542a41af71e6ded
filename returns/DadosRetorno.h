#pragma once
// The in-memory picture of one imported return file, as the return screen
// shows it and return processing reads it afterwards:
//
//   cdsOcorrencias        the occurrences that can be applied, one row each
//                         (index "Filial;CodigoOcorrencia;NumeroDocumento");
//   cdsMotivosOcorrencia  their reasons (Ocorrencia = the row's Codigo);
//   cdsDadosOcorrencia    their further data items (Ocorrencia = Codigo);
//   cdsDuplIrregular      the occurrences that cannot be applied, with the
//                         reason (index "ORDEM;FILIAL_DI;NUM_DI": highlighted
//                         rows first);
//   cdsTarifas            the bank charges per receivable, bank, occurrence
//                         code, file and date, with the columns of
//                         TARIFAS_DUPLIC, which processing stores.
//
// All five are in-memory TVTClientDataSets created open and empty by the
// constructor, with the fields below in declaration order. Money fields hold
// bol::Money (four decimals); dates are QDate, timestamps QDateTime; an
// unset value is NULL. The import (ImportacaoRetorno.h) empties and refills
// them; between an import and processing only the user's reuse marks
// change them.
//
// UI thread only.
#include <QDate>
#include <QSignalBlocker>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "boleto/BolMoney.h"
#include "data/VTClientDataset.h"
#include "data/uClasses.h"

// Highlight colours of irregular rows, Windows colour values (blue, green,
// red bytes): a payment or a payment conflict, and a procedure that the
// occurrence catalogue does not know.
constexpr int kCorVermelhoClaro = 0x00A6A6FF;
constexpr int kCorAzulClaro = 0x00FFDFBF;

// One occurrence that can be applied, as the import hands it to processing:
// a row of cdsOcorrencias. The import fills one and adds it
// (TDadosRetorno::AdicionarOcorrencia); processing and the screen read the
// row they stand on (TDadosRetorno::Ocorrencia). Each member is a field of
// the same name (given after it when the field's name differs). An
// optional member left empty is a NULL field, and a NULL field reads as an
// empty one; a null date is a NULL field both ways; any other NULL field
// reads as 0, false or an empty text.
struct TOcorrenciaImportada {
  int Codigo = 0;  // position of the occurrence in the engine's list, from 0
  // The file's occurrence, as the layout read it (the beneficiary as it
  // stands once the whole file is read).
  QString Banco;  // the account's bank number
  QString Agencia;
  QString ContaCorrente;
  QString CodigoCedente;
  QString Carteira;
  QString CodigoOcorrencia;
  QString NossoNumero;     // empty when the file's holds nothing but zeros
  QString NumeroControle;  // the control text, as the file gives it
  QString NumeroDocumento;
  std::optional<int> TipoCobranca;  // the component's "TIPO DE COBRANÇA" item
  QDate DataOcorrencia;
  QDate DataCredito;
  QDate DataCreditoGravar;  // the ledger's credit date
  // Amounts: the face value, the paid value that settles (interest and
  // fees by the account's rules) and the one the bank gave (stored as it
  // came), the rest as the layout gives them; the interest none when the
  // layout gives none; the other expenses with Banco do Brasil's fine.
  bol::Money Valor;
  bol::Money ValorPago;
  bol::Money ValorPagoGravar;
  bol::Money ValorCredito;
  bol::Money ValorDesconto;
  bol::Money ValorAbatimento;
  bol::Money ValorIOF;
  std::optional<bol::Money> ValorJurosPago;
  bol::Money ValorMultaPaga;
  bol::Money ValorOutrosCreditos;
  bol::Money ValorTarifa;
  bol::Money ValorOutrasDespesas;
  // How the import classified it: a payment, its procedure
  // (ClassificacaoRetorno.h) and the description of the occurrence.
  bool Pagamento = false;
  int Procedimento = 0;
  QString Motivo;
  // The bank refused an instruction the program sent (RespostaRecusaInstrucao).
  bool InstrucaoRecusada = false;
  // The remittance actions such a refusal may answer ("04", or "04,06"),
  // joined by commas; empty when the answer does not tell.
  QString AcoesRecusa;
  // The receivable the import found (by the control number or by the nosso
  // número) and its remittance, with what was read of it; the receivable's
  // columns are empty when there was no such row.
  int Filial = 0;
  QString Num;
  QString Ord;
  int ID = 0;                                          // ID_DP
  int Remessa = TNumeroControle::kRemessaSemControle;  // a key, or a state of TNumeroControle
  std::optional<QString> Sacado;
  std::optional<QString> Status;  // STATUS: the receivable's STATUS_DP
  QDate DataVencimento;
  // The issue date the bank registered for the receivable (the earliest day
  // a payment of it may be dated), as the import read its terms; null when
  // it has none or was not read.
  QDate EmissaoRegistrada;
  QDate DTBAIXA;
  QDate DTQUITACAO;
  std::optional<bol::Money> ValorDuplicata;
  std::optional<bol::Money> ValorDebito;  // what it still owed
  std::optional<bol::Money> TotalPago;    // TOTALPAGO: its TOTALPAGO_DP
  // Its representative, when the company prints them (IMPRIMIR_REPRES_RETORNO).
  std::optional<int> Representante;
  std::optional<QString> NomeRepresentante;
  // The screen's marks, never set by the import: a discounted receivable
  // (shown), and the clerk's choice to free the receivable for reuse.
  std::optional<bool> Descontada;
  std::optional<bool> Reutilizar;

  // The control number that the import resolved: the receivable's number,
  // order, branch and ID, the remittance, the nosso número and the file's
  // control text.
  TNumeroControle Controle() const;
};

class TDadosRetorno {
 public:
  TDadosRetorno();
  ~TDadosRetorno();
  TDadosRetorno(const TDadosRetorno&) = delete;
  TDadosRetorno& operator=(const TDadosRetorno&) = delete;

  // The fields of TOcorrenciaImportada, in this order: Agencia (text 12),
  // Banco (20), Carteira (15), CodigoCedente (50), CodigoOcorrencia (20),
  // ContaCorrente (15), DataCredito, DataOcorrencia, NossoNumero (30),
  // NumeroControle (50), NumeroDocumento (40), Pagamento, ValorCredito,
  // ValorDesconto, ValorJurosPago, ValorMultaPaga, ValorPago,
  // ValorAbatimento, ValorIOF, Codigo, Motivo (200), Filial, Num (6),
  // Ord (2), Valor, ValorTarifa, ValorOutrasDespesas, Sacado (40), DTBAIXA,
  // DTQUITACAO, STATUS (20), DataVencimento, Procedimento, ValorPagoGravar,
  // Representante, NomeRepresentante (200), ValorOutrosCreditos,
  // ValorDuplicata, DataCreditoGravar, ValorDebito, TipoCobranca,
  // Descontada, Reutilizar, ID_DP, Remessa, TOTALPAGO, InstrucaoRecusada,
  // AcoesRecusa (20), EmissaoRegistrada. Texts are cut to their size;
  // amounts have four decimals.
  TVTClientDataSet& cdsOcorrencias() { return *cdsOcorrencias_; }
  // Fields: Ocorrencia (integer), CodOcor (text 4), Descricao (150).
  TVTClientDataSet& cdsMotivosOcorrencia() { return *cdsMotivosOcorrencia_; }
  // Fields: Ocorrencia (integer), Nome (80), ValorTexto (80), ValorNumerico (float).
  TVTClientDataSet& cdsDadosOcorrencia() { return *cdsDadosOcorrencia_; }
  // Fields: NUM_DI (text 15), FILIAL_DI (integer), ORDEM_DI (5),
  // DUPLICATA_DI (integer, not filled), MOTIVO_DI (200), NOSSONUMERO_DI (50),
  // OCORRENCIA_DI (5), NUMCONTROLE_DI (50), DESTACAR (integer colour, 0 =
  // none), ORDEM (0 when highlighted, else 1), SACADO (40), MOTIVO_OCORR (200).
  TVTClientDataSet& cdsDuplIrregular() { return *cdsDuplIrregular_; }
  // Fields: NUM_TA (text 6), ORD_TA (2), FILIAL_TA (integer), BANCO_TA (3),
  // CODIGO_TA (2), NOMEARQ_TA (80), DATA_TA (timestamp), ID_DUPLICATAS_TA
  // (integer), VALOR_TA, VROUTROS_TA (money, two decimals), DATAMOVTO_TA,
  // DATACREDITO_TA (timestamp).
  TVTClientDataSet& cdsTarifas() { return *cdsTarifas_; }

  // Empties the five datasets (they stay open with their fields).
  void Limpar();

  // Appends the occurrence as a row of cdsOcorrencias (an optional member
  // left empty stays NULL).
  void AdicionarOcorrencia(const TOcorrenciaImportada& ocorrencia);
  // The occurrence of the current row of cdsOcorrencias.
  TOcorrenciaImportada Ocorrencia() const;

  // While an object of this class lives, the five datasets tell nothing to
  // the grids and labels that follow them: no signal for each row appended,
  // edited or passed over. A grid that follows a dataset lays itself out
  // again and moves its current row for every such signal, at a cost that
  // grows with the rows it already shows, so that filling or walking a
  // return of 100,000 rows would cost the square of its rows. When the
  // object ends, each dataset tells its followers once that its rows were
  // reset and where its current row now is, as after a sort; an object
  // inside another one leaves that to the outer one.
  class TEmLote {
   public:
    explicit TEmLote(TDadosRetorno& dados);
    ~TEmLote();
    TEmLote(const TEmLote&) = delete;
    TEmLote& operator=(const TEmLote&) = delete;

   private:
    std::vector<TVTClientDataSet*> conjuntos_;
    std::vector<QSignalBlocker> bloqueios_;
  };

 private:
  std::unique_ptr<TVTClientDataSet> cdsOcorrencias_;
  std::unique_ptr<TVTClientDataSet> cdsMotivosOcorrencia_;
  std::unique_ptr<TVTClientDataSet> cdsDadosOcorrencia_;
  std::unique_ptr<TVTClientDataSet> cdsDuplIrregular_;
  std::unique_ptr<TVTClientDataSet> cdsTarifas_;
};

// Writes a text into a text field cut to the field's size (a longer value
// keeps its leftmost characters, as the screen's datasets always did).
void AtribuirTexto(TField& campo, const QString& texto);
