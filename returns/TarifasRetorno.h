#pragma once
// The bank charges of a return file: while the import walks the
// occurrences, the collection tariff and the other expenses with IOF are
// gathered per receivable, bank, occurrence code, file and date into the
// fee dataset (TDadosRetorno::cdsTarifas), with two running totals. The fee
// records that processing stored for earlier returns (TARIFAS_DUPLIC) tell
// an occurrence that was already processed.
//
// UI thread only.
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <cstddef>

#include "boleto/BolMoney.h"
#include "data/uClasses.h"

class TVTClientDataSet;

// Whether TARIFAS_DUPLIC already holds the fee record of this occurrence:
// the control number's Num, Ord and ID, the branch, the bank, the bank
// occurrence code and the occurrence date (the file name is not part of the
// test). Values are bound. Runs on `conexao`, in its transaction; with
// `confirmadoAgora`, what is committed now counts, also what other
// transactions committed after the connection's own began.
bool TarifaJaRegistrada(const QSqlDatabase& conexao, const TNumeroControle& controle, int filial,
                        const QString& banco, const QString& codigo, const QDate& data,
                        bool confirmadoAgora = false);

// The charges of one occurrence.
struct TTarifaOcorrencia {
  QString Num;
  QString Ord;
  int Filial = 0;
  int ID = 0;
  QString Banco;
  QString Codigo;            // bank occurrence code
  QString NomeArquivo;       // NomeArquivoRetorno of the file
  QDate Data;                // occurrence date (never null: see TOcorrenciaRetorno::DataTarifa)
  QDate DataCredito;         // null: the occurrence date
  bol::Money Tarifa;         // collection tariff
  bol::Money OutrosValores;  // other expenses plus IOF
};

// Running totals of the fee tab.
struct TTotaisTarifas {
  bol::Money Tarifas;
  bol::Money OutrosValores;
};

// Adds the occurrence's charges to the fee dataset: to the row of the same
// Num, Ord, branch, bank, code, file and date when there is one, else to a
// new row (DATAMOVTO_TA := `hoje`); and to the totals. A merged row raises
// OutrosValores by the occurrence's own share, so the total stays the sum
// of the column.
// `indice`, when given, finds that row without walking the dataset: it is
// kept across the calls of one import and rebuilt whenever the dataset holds
// rows it has not seen.
// The index holds a hash of each row's key, not the key's text: 100,000 fee
// rows would otherwise hold their keys twice.
struct TIndiceTarifas {
  QMultiHash<std::size_t, int> Linhas;  // a hash of the key columns' values -> RecNo of the rows holding them
  int Conhecidas = -1;                  // the rows indexed
};
void RegistrarTarifa(TVTClientDataSet& cdsTarifas, const TTarifaOcorrencia& t, const QDate& hoje,
                     TTotaisTarifas& totais, TIndiceTarifas* indice = nullptr);
