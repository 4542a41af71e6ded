#pragma once
// Test support of the return processing: the ERP test database completed
// with what the ERP itself has and the fixture leaves out (the generators of
// settlement batches and ledger postings), rows read back as text for exact
// comparisons, and occurrence rows written into the return datasets.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "boleto/BolMoney.h"
#include "data/VTSQLQuery.h"
#include "returns/DadosRetorno.h"
#include "tests/data/TestDatabase.h"

namespace retornoteste {

inline bol::Money M(const char* texto) {
  return *bol::Money::Parse(texto);
}

// The settlement batch numbers of the test company start after 122.
inline void CompletarErp(testdb::TestDatabase& db) { db.Exec(QStringLiteral("SET GENERATOR NUM_BXINTEG TO 122")); }

// The rows of a query, each as its column values joined by "|": money in
// its shortest decimal form, dates as yyyy-MM-dd, NULL as "<null>".
inline QStringList Linhas(const QSqlDatabase& con, const QString& sql) {
  TVTSQLQuery q;
  q.SetSQLConnection(con);
  q.SetSQL(sql);
  q.Open();
  QStringList linhas;
  for (; !q.Eof(); q.Next()) {
    QStringList valores;
    for (int i = 0; i < q.FieldCount(); ++i) {
      const QVariant& v = q.Value(i);
      if (v.isNull())
        valores << QStringLiteral("<null>");
      else if (v.canConvert<bol::Money>() && v.metaType() == QMetaType::fromType<bol::Money>())
        valores << QString::fromStdString(v.value<bol::Money>().ToString());
      else if (v.metaType() == QMetaType::fromType<QDate>())
        valores << v.toDate().toString(Qt::ISODate);
      else
        valores << v.toString();
    }
    linhas << valores.join(QLatin1Char('|'));
  }
  return linhas;
}

inline QString Valor(const QSqlDatabase& con, const QString& sql) {
  const QStringList l = Linhas(con, sql);
  return l.isEmpty() ? QStringLiteral("<sem linha>") : l.first();
}

// One occurrence as the import leaves it in cdsOcorrencias.
struct TLinhaOcorrencia {
  QString NumeroControle;
  QString Banco = QStringLiteral("001");
  QString Carteira = QStringLiteral("17");
  int TipoCobranca = 0;
  int Filial = 1;
  bool Pagamento = false;
  int Procedimento = 2;
  QString CodigoOcorrencia = QStringLiteral("06");
  QString NossoNumero;
  QString NumeroDocumento;
  QDate DataOcorrencia;
  QDate DataCredito;
  std::optional<QDate> DataCreditoGravar;  // DataCredito when not given
  QDate DataVencimento;
  QString STATUS = QStringLiteral("A");
  const char* ValorPago = "0";
  const char* ValorJurosPago = "0";
  const char* ValorDesconto = "0";
  const char* ValorAbatimento = "0";
  const char* ValorOutrasDespesas = "0";
  const char* ValorOutrosCreditos = "0";
  const char* ValorTarifa = "0";
  const char* ValorCredito = "0";
  const char* ValorPagoGravar = nullptr;  // ValorPago when not given
  const char* Valor = "0";
  const char* ValorDebito = "0";
  const char* TOTALPAGO = "0";
  bool Reutilizar = false;
};

inline void SetData(TField& f, const QDate& d) {
  if (d.isValid())
    f.SetAsDate(d);
  else
    f.Clear();
}

inline void Adicionar(TVTClientDataSet& ds, const TLinhaOcorrencia& l) {
  static int codigo = 0;
  ds.Append();
  ds.FieldByName("Codigo").SetAsInteger(codigo++);
  ds.FieldByName("NumeroControle").SetAsString(l.NumeroControle);
  ds.FieldByName("Banco").SetAsString(l.Banco);
  ds.FieldByName("Carteira").SetAsString(l.Carteira);
  ds.FieldByName("TipoCobranca").SetAsInteger(l.TipoCobranca);
  ds.FieldByName("Filial").SetAsInteger(l.Filial);
  ds.FieldByName("Pagamento").SetAsBoolean(l.Pagamento);
  ds.FieldByName("Procedimento").SetAsInteger(l.Procedimento);
  ds.FieldByName("CodigoOcorrencia").SetAsString(l.CodigoOcorrencia);
  ds.FieldByName("NossoNumero").SetAsString(l.NossoNumero);
  ds.FieldByName("NumeroDocumento").SetAsString(l.NumeroDocumento);
  SetData(ds.FieldByName("DataOcorrencia"), l.DataOcorrencia);
  SetData(ds.FieldByName("DataCredito"), l.DataCredito);
  SetData(ds.FieldByName("DataCreditoGravar"), l.DataCreditoGravar.value_or(l.DataCredito));
  SetData(ds.FieldByName("DataVencimento"), l.DataVencimento);
  ds.FieldByName("STATUS").SetAsString(l.STATUS);
  ds.FieldByName("ValorPago").SetAsMoney(M(l.ValorPago));
  ds.FieldByName("ValorJurosPago").SetAsMoney(M(l.ValorJurosPago));
  ds.FieldByName("ValorMultaPaga").SetAsMoney(M("0"));
  ds.FieldByName("ValorDesconto").SetAsMoney(M(l.ValorDesconto));
  ds.FieldByName("ValorAbatimento").SetAsMoney(M(l.ValorAbatimento));
  ds.FieldByName("ValorIOF").SetAsMoney(M("0"));
  ds.FieldByName("ValorOutrasDespesas").SetAsMoney(M(l.ValorOutrasDespesas));
  ds.FieldByName("ValorOutrosCreditos").SetAsMoney(M(l.ValorOutrosCreditos));
  ds.FieldByName("ValorTarifa").SetAsMoney(M(l.ValorTarifa));
  ds.FieldByName("ValorCredito").SetAsMoney(M(l.ValorCredito));
  ds.FieldByName("ValorPagoGravar").SetAsMoney(M(l.ValorPagoGravar ? l.ValorPagoGravar : l.ValorPago));
  ds.FieldByName("Valor").SetAsMoney(M(l.Valor));
  ds.FieldByName("ValorDebito").SetAsMoney(M(l.ValorDebito));
  ds.FieldByName("ValorDuplicata").SetAsMoney(M(l.Valor));
  ds.FieldByName("Reutilizar").SetAsBoolean(l.Reutilizar);
  // What the import resolves: the receivable and remittance of a control
  // number "num,ord,filial,id,remessa" (none for any other text), and the
  // receivable's paid total when it was read.
  const QStringList itens = l.NumeroControle.split(QLatin1Char(','));
  const bool controle = itens.size() == 5;
  ds.FieldByName("Num").SetAsString(controle ? itens[0] : QString());
  ds.FieldByName("Ord").SetAsString(controle ? itens[1] : QString());
  ds.FieldByName("ID_DP").SetAsInteger(controle ? itens[3].toInt() : 0);
  ds.FieldByName("Remessa").SetAsInteger(controle ? itens[4].toInt() : -2);
  ds.FieldByName("TOTALPAGO").SetAsMoney(M(l.TOTALPAGO));
  ds.Post();
}

}  // namespace retornoteste
