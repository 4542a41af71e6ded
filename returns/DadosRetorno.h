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
#include <QSignalBlocker>
#include <QString>
#include <memory>
#include <vector>

#include "data/VTClientDataset.h"

// Highlight colours of irregular rows, Windows colour values (blue, green,
// red bytes): a payment or a payment conflict, and a procedure that the
// occurrence catalogue does not know.
constexpr int kCorVermelhoClaro = 0x00A6A6FF;
constexpr int kCorAzulClaro = 0x00FFDFBF;

class TDadosRetorno {
 public:
  TDadosRetorno();
  ~TDadosRetorno();
  TDadosRetorno(const TDadosRetorno&) = delete;
  TDadosRetorno& operator=(const TDadosRetorno&) = delete;

  // Fields: Agencia (text 12), Banco (20), Carteira (15), CodigoCedente (50),
  // CodigoOcorrencia (20), ContaCorrente (15), DataCredito (date),
  // DataOcorrencia (date), NossoNumero (30), NumeroControle (50),
  // NumeroDocumento (40), Pagamento (boolean), ValorCredito, ValorDesconto,
  // ValorJurosPago, ValorMultaPaga, ValorPago, ValorAbatimento, ValorIOF
  // (money), Codigo (integer: position of the occurrence in the engine's
  // list, from 0), Motivo (200), Filial (integer), Num (6), Ord (2), Valor,
  // ValorTarifa, ValorOutrasDespesas (money), Sacado (40), DTBAIXA,
  // DTQUITACAO (date), STATUS (20), DataVencimento (date), Procedimento
  // (integer), ValorPagoGravar (money), Representante (integer),
  // NomeRepresentante (200), ValorOutrosCreditos, ValorDuplicata (money),
  // DataCreditoGravar (date), ValorDebito (money), TipoCobranca (integer),
  // Descontada, Reutilizar (boolean: left to the screen); then what the
  // import resolved for processing: ID_DP (integer: the receivable, found by
  // the control number or by the nosso número), Remessa (integer: the
  // remittance of the control number, -3 when matched by nosso número) and
  // TOTALPAGO (money: the receivable's TOTALPAGO_DP when it was read; with
  // STATUS, what processing checks before it settles).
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
