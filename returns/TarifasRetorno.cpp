#include "returns/TarifasRetorno.h"

#include <QDateTime>

#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "returns/DadosRetorno.h"

namespace {
QDateTime Meianoite(const QDate& d) {
  return QDateTime(d, QTime(0, 0));
}

// The text stored in a key column, cut as the dataset cuts it, so that a
// later occurrence of the same key finds the row.
QString Chave(const TVTClientDataSet& ds, const char* campo, const QString& valor) {
  const int tamanho = ds.FieldByName(QString::fromLatin1(campo)).Size();
  return tamanho > 0 ? valor.left(tamanho) : valor;
}
}  // namespace

bool TarifaJaRegistrada(const QSqlDatabase& conexao, const TNumeroControle& controle, int filial,
                        const QString& banco, const QString& codigo, const QDate& data) {
  TVTSQLQuery q;
  q.SetSQLConnection(conexao);
  q.SetSQL(QStringList{
      QStringLiteral("SELECT NUM_TA, ORD_TA, FILIAL_TA, BANCO_TA, CODIGO_TA, DATA_TA, ID_DUPLICATAS_TA,"),
      QStringLiteral("  VALOR_TA, VROUTROS_TA FROM TARIFAS_DUPLIC"),
      QStringLiteral("WHERE NUM_TA = :NUM AND ORD_TA = :ORD AND FILIAL_TA = :FIL AND BANCO_TA = :BCO"),
      QStringLiteral("  AND CODIGO_TA = :COD AND DATA_TA = :DATA AND ID_DUPLICATAS_TA = :IDDUPLIC")});
  q.ParamByName(QStringLiteral("NUM")).SetAsString(controle.Num);
  q.ParamByName(QStringLiteral("ORD")).SetAsString(controle.Ord);
  q.ParamByName(QStringLiteral("FIL")).SetAsInteger(filial);
  q.ParamByName(QStringLiteral("BCO")).SetAsString(banco);
  q.ParamByName(QStringLiteral("COD")).SetAsString(codigo);
  q.ParamByName(QStringLiteral("DATA")).SetValue(Meianoite(data));
  q.ParamByName(QStringLiteral("IDDUPLIC")).SetAsInteger(controle.ID);
  q.Open();
  return !q.Eof();
}

void RegistrarTarifa(TVTClientDataSet& ds, const TTarifaOcorrencia& t, const QDate& hoje,
                     TTotaisTarifas& totais) {
  const QVariantList chave{Chave(ds, "NUM_TA", t.Num),
                           Chave(ds, "ORD_TA", t.Ord),
                           t.Filial,
                           Chave(ds, "BANCO_TA", t.Banco),
                           Chave(ds, "CODIGO_TA", t.Codigo),
                           Chave(ds, "NOMEARQ_TA", t.NomeArquivo),
                           Meianoite(t.Data)};
  if (ds.Locate(QStringLiteral("NUM_TA;ORD_TA;FILIAL_TA;BANCO_TA;CODIGO_TA;NOMEARQ_TA;DATA_TA"), chave)) {
    ds.Edit();
    TField& valor = ds.FieldByName(QStringLiteral("VALOR_TA"));
    TField& outros = ds.FieldByName(QStringLiteral("VROUTROS_TA"));
    valor.SetAsMoney(valor.AsMoney() + t.Tarifa);
    outros.SetAsMoney(outros.AsMoney() + t.OutrosValores);
    ds.Post();
  } else {
    ds.Append();
    AtribuirTexto(ds.FieldByName(QStringLiteral("NUM_TA")), t.Num);
    AtribuirTexto(ds.FieldByName(QStringLiteral("ORD_TA")), t.Ord);
    ds.FieldByName(QStringLiteral("FILIAL_TA")).SetAsInteger(t.Filial);
    ds.FieldByName(QStringLiteral("ID_DUPLICATAS_TA")).SetAsInteger(t.ID);
    AtribuirTexto(ds.FieldByName(QStringLiteral("BANCO_TA")), t.Banco);
    AtribuirTexto(ds.FieldByName(QStringLiteral("CODIGO_TA")), t.Codigo);
    AtribuirTexto(ds.FieldByName(QStringLiteral("NOMEARQ_TA")), t.NomeArquivo);
    ds.FieldByName(QStringLiteral("DATA_TA")).SetAsDateTime(Meianoite(t.Data));
    ds.FieldByName(QStringLiteral("VALOR_TA")).SetAsMoney(t.Tarifa);
    ds.FieldByName(QStringLiteral("VROUTROS_TA")).SetAsMoney(t.OutrosValores);
    ds.FieldByName(QStringLiteral("DATAMOVTO_TA")).SetAsDateTime(Meianoite(hoje));
    ds.FieldByName(QStringLiteral("DATACREDITO_TA"))
        .SetAsDateTime(Meianoite(t.DataCredito.isValid() ? t.DataCredito : t.Data));
    ds.Post();
  }
  totais.Tarifas += t.Tarifa;
  totais.OutrosValores += t.OutrosValores;
}
