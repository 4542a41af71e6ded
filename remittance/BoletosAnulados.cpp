#include "remittance/BoletosAnulados.h"

#include "data/uFuncoes.h"
#include "remittance/ComandoRemessa.h"

namespace remessa {

int AnularBoletosEmitidos(const QSqlDatabase& db, const QString& usuario, const QList<int>& duplicatas) {
  const TLogAlteracoes log(db, usuario);
  int anulados = 0;
  const QString tabela = QStringLiteral("DUPLICATAS");
  // Read with the lock the update takes anyway: what is logged as the old
  // date is what the update clears.
  auto leitura = ComandoRemessa(db, QStringLiteral("SELECT DT_ENVIO_BOLETO_DP, DT_IMPRESSAO_BOLETO_DP FROM "
                                                   "DUPLICATAS WHERE ID_DP = :ID WITH LOCK"));
  auto limpeza = ComandoRemessa(db, QStringLiteral("UPDATE DUPLICATAS SET DT_ENVIO_BOLETO_DP = NULL, "
                                                   "DT_IMPRESSAO_BOLETO_DP = NULL WHERE ID_DP = :ID"));
  for (const int id : duplicatas) {
    leitura->Close();
    leitura->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    leitura->Open();
    if (leitura->Eof()) continue;
    QList<QPair<QString, QString>> limpas;
    for (const QString& campo :
         {QStringLiteral("DT_ENVIO_BOLETO_DP"), QStringLiteral("DT_IMPRESSAO_BOLETO_DP")}) {
      const TFieldValue data = leitura->FieldByName(campo);
      if (!data.IsNull())
        limpas.append({campo, data.AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))});
    }
    if (limpas.isEmpty()) continue;
    limpeza->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    limpeza->ExecSQL();
    ++anulados;
    for (const auto& [campo, anterior] : limpas)
      log.GravarLog(QString::number(id), tabela, campo, anterior, QString());
  }
  return anulados;
}

QString AvisoBoletosAnulados(int anulados) {
  if (anulados == 0) return {};
  return QStringLiteral(
             "%1 boleto(s) já enviado(s) ou impresso(s) ficaram sem valor: depois da nova exportação, "
             "os novos boletos aparecem como não enviados e não impressos na tela de boletos.")
      .arg(anulados);
}

}  // namespace remessa
