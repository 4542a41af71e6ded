#include "returns/TarifasRetorno.h"

#include <QDateTime>
#include <array>
#include <optional>

#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "returns/DadosRetorno.h"

namespace {
// Midnight of a day, local time. Each new local time reads the time zone's
// rules again (the C library looks at /etc/localtime every time), and the
// fee records of a return name the same few days (occurrence, credit,
// today) again and again: the last few are kept.
QDateTime Meianoite(const QDate& d) {
  struct Dia {
    QDate data;
    QDateTime meianoite;
  };
  thread_local std::array<std::optional<Dia>, 4> guardados;
  thread_local std::size_t proximo = 0;
  for (const std::optional<Dia>& g : guardados)
    if (g && g->data == d) return g->meianoite;
  std::optional<Dia>& novo = guardados[proximo];
  proximo = (proximo + 1) % guardados.size();
  novo = Dia{d, QDateTime(d, QTime(0, 0))};
  return novo->meianoite;
}

// The text stored in a key column, cut as the dataset cuts it, so that a
// later occurrence of the same key finds the row.
QString Chave(const TVTClientDataSet& ds, const char* campo, const QString& valor) {
  const int tamanho = ds.FieldByName(QString::fromLatin1(campo)).Size();
  return tamanho > 0 ? valor.left(tamanho) : valor;
}

const QString kCamposChave = QStringLiteral("NUM_TA;ORD_TA;FILIAL_TA;BANCO_TA;CODIGO_TA;NOMEARQ_TA;DATA_TA");

// Values as one text, equal exactly when Locate finds them equal.
QString TextoChave(const QVariantList& valores) {
  QString texto;
  for (const QVariant& v : valores) {
    if (v.isNull())
      texto += QChar(0x1E);
    else if (v.typeId() == QMetaType::QDateTime)
      texto += v.toDateTime().toString(Qt::ISODateWithMs);
    else
      texto += v.toString();
    texto += QChar(0x1F);
  }
  return texto;
}

// The key columns' values of row `r` (0-based) as one text.
QString TextoDaLinha(const TVTClientDataSet& ds, const std::vector<const TField*>& campos, int r) {
  QVariantList valores;
  for (const TField* f : campos) valores << ds.RowValue(r, f->Index());
  return TextoChave(valores);
}

std::vector<const TField*> CamposChave(const TVTClientDataSet& ds) {
  std::vector<const TField*> campos;
  for (const QString& nome : kCamposChave.split(QLatin1Char(';'))) campos.push_back(&ds.FieldByName(nome));
  return campos;
}

// The RecNo of the first row holding the key's values, or 0; the index is
// brought up to the dataset's rows first.
int LinhaDaChave(TVTClientDataSet& ds, const QVariantList& chave, TIndiceTarifas& indice) {
  const std::vector<const TField*> campos = CamposChave(ds);
  if (indice.Conhecidas != ds.RecordCount()) {
    indice.Linhas.clear();
    for (int r = 0; r < ds.RecordCount(); ++r) indice.Linhas.insert(qHash(TextoDaLinha(ds, campos, r)), r + 1);
    indice.Conhecidas = ds.RecordCount();
  }
  QVariantList procurados;
  for (int k = 0; k < static_cast<int>(campos.size()); ++k)
    procurados << CoerceValue(chave[k], campos[k]->DataType(), campos[k]->Scale(), campos[k]->FieldName());
  const QString texto = TextoChave(procurados);
  // Rows of the same hash are compared by their text; of those that hold the
  // key, the first is named.
  int primeira = 0;
  const auto [de, ate] = indice.Linhas.equal_range(qHash(texto));
  for (auto it = de; it != ate; ++it)
    if ((primeira == 0 || it.value() < primeira) && TextoDaLinha(ds, campos, it.value() - 1) == texto)
      primeira = it.value();
  return primeira;
}
}  // namespace

bool TarifaJaRegistrada(const QSqlDatabase& conexao, const TNumeroControle& controle, int filial,
                        const QString& banco, const QString& codigo, const QDate& data,
                        bool confirmadoAgora) {
  // The values as the SELECT's parameters, or as the block's own inputs
  // (:"P_NUM": a colon before a plain name would be taken for a parameter
  // of the query).
  auto condicao = [](bool bloco) {
    const QString v = bloco ? QStringLiteral(":\"P_%1\"") : QStringLiteral(":%1");
    return QStringLiteral(
               "NUM_TA = %1 AND ORD_TA = %2 AND FILIAL_TA = %3 AND BANCO_TA = %4 AND CODIGO_TA = %5 AND "
               "DATA_TA = %6 AND ID_DUPLICATAS_TA = %7")
        .arg(v.arg(QLatin1String("NUM")), v.arg(QLatin1String("ORD")), v.arg(QLatin1String("FIL")),
             v.arg(QLatin1String("BCO")), v.arg(QLatin1String("COD")), v.arg(QLatin1String("DATA")),
             v.arg(QLatin1String("IDDUPLIC")));
  };
  TVTSQLQuery q;
  q.SetSQLConnection(conexao);
  if (confirmadoAgora) {
    // A transaction of its own, begun now, inside the caller's: it sees
    // what other transactions committed after the caller's began.
    q.SetSQL(QStringList{
        QStringLiteral(
            "EXECUTE BLOCK (P_NUM VARCHAR(80) = :NUM, P_ORD VARCHAR(80) = :ORD, P_FIL INTEGER = :FIL,"),
        QStringLiteral("  P_BCO VARCHAR(80) = :BCO, P_COD VARCHAR(80) = :COD, P_DATA TIMESTAMP = :DATA,"),
        QStringLiteral("  P_IDDUPLIC INTEGER = :IDDUPLIC) RETURNS (N INTEGER) AS"), QStringLiteral("BEGIN"),
        QStringLiteral("  IN AUTONOMOUS TRANSACTION DO"),
        QStringLiteral("    N = (SELECT COUNT(*) FROM TARIFAS_DUPLIC WHERE ") + condicao(true) +
            QStringLiteral(");"),
        QStringLiteral("  IF (N > 0) THEN SUSPEND;"), QStringLiteral("END")});
  } else {
    q.SetSQL(QStringList{
        QStringLiteral("SELECT NUM_TA, ORD_TA, FILIAL_TA, BANCO_TA, CODIGO_TA, DATA_TA, ID_DUPLICATAS_TA,"),
        QStringLiteral("  VALOR_TA, VROUTROS_TA FROM TARIFAS_DUPLIC"),
        QStringLiteral("WHERE ") + condicao(false)});
  }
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
                     TTotaisTarifas& totais, TIndiceTarifas* indice) {
  const QVariantList chave{Chave(ds, "NUM_TA", t.Num),
                           Chave(ds, "ORD_TA", t.Ord),
                           t.Filial,
                           Chave(ds, "BANCO_TA", t.Banco),
                           Chave(ds, "CODIGO_TA", t.Codigo),
                           Chave(ds, "NOMEARQ_TA", t.NomeArquivo),
                           Meianoite(t.Data)};
  bool achou = false;
  if (indice) {
    const int linha = LinhaDaChave(ds, chave, *indice);
    if (linha > 0) ds.SetRecNo(linha);
    achou = linha > 0;
  } else {
    achou = ds.Locate(kCamposChave, chave);
  }
  if (achou) {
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
    // An unsorted dataset keeps its rows in place and appends at the end.
    if (indice && indice->Conhecidas + 1 == ds.RecordCount() && ds.IndexFieldNames().isEmpty()) {
      indice->Linhas.insert(qHash(TextoDaLinha(ds, CamposChave(ds), ds.RecNo() - 1)), ds.RecNo());
      indice->Conhecidas = ds.RecordCount();
    }
  }
  totais.Tarifas += t.Tarifa;
  totais.OutrosValores += t.OutrosValores;
}
