#pragma once
// A bound statement on a connection, for the remittance engine's own reads
// and writes (internal to remittance/).
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "data/VTSQLQuery.h"

inline std::unique_ptr<TVTSQLQuery> ComandoRemessa(const QSqlDatabase& conexao, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(conexao);
  q->SetSQL(sql);
  return q;
}

// VALOR_PA of the PARAM row of that group and key; `padrao` without a row.
inline QString ParametroRemessa(const QSqlDatabase& conexao, const QString& grupo, const QString& chave,
                                const QString& padrao) {
  auto q = ComandoRemessa(
      conexao, QStringLiteral("SELECT VALOR_PA FROM PARAM WHERE GRUPO_PA = :GRUPO AND PARAM_PA = :PARAM"));
  q->ParamByName(QStringLiteral("GRUPO")).SetAsString(grupo);
  q->ParamByName(QStringLiteral("PARAM")).SetAsString(chave);
  q->Open();
  return q->Eof() ? padrao : q->FieldByName(QStringLiteral("VALOR_PA")).AsString();
}
