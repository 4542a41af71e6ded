/*
 * Voids the boletos of receivables that a cancel or reuse frees. AnularBoletosEmitidos first reads
 * each receivable under lock, keeps the stamp dates it had filled and clears them on the caller's
 * transaction. It then deletes the stored PDFs in a transaction of the store connection that
 * commits on its own, and only then writes the audit rows and builds the result.
 * AvisoBoletosAnulados turns that result into the closing message.
 */
#include "remittance/BoletosAnulados.h"

#include <QStringList>

#include "data/DPrinc.h"
#include "data/FbConnection.h"
#include "data/uFuncoes.h"
#include "remittance/ComandoRemessa.h"

namespace remessa {

namespace {

// The three stamp columns read, logged and cleared together; their order here is the order of each
// receivable's audit rows.
const QString kColunasCarimbo[] = {QStringLiteral("DT_ENVIO_BOLETO_DP"), QStringLiteral("DT_IMPRESSAO_BOLETO_DP"),
                                   QStringLiteral("DT_SALVAPDF_BOLETO_DP")};

// Deletes the stored PDFs of these receivables in one transaction of the
// store; the ids whose row was there.
QList<int> ApagarPdfsGuardados(const TPdfStore& store, const QList<int>& duplicatas) {
  QList<int> apagados;
  // The store has its own connection, so its deletions commit here apart from the caller's
  // transaction on the main database.
  TTransactionScope transacao(store.Conexao);
  auto apagar = ComandoRemessa(store.Conexao, QStringLiteral("DELETE FROM PDF_DUPLICATAS WHERE "
                                                             "NOME_EMPRESA_CONFIG_PD = :EMPRESA AND "
                                                             "ID_DUPLICATA_PD = :ID"));
  for (const int id : duplicatas) {
    apagar->ParamByName(QStringLiteral("EMPRESA")).SetAsString(store.Empresa);
    apagar->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    // The affected-row count tells whether a PDF row existed; an id given twice is deleted on its
    // first pass and counts zero on the second.
    if (apagar->ExecSQL() > 0) apagados << id;
  }
  transacao.Commit();
  return apagados;
}

}  // namespace

std::optional<TPdfStore> PdfStoreDe(TdmPrinc& dm) {
  // Without a second database configured there is no store, and AnularBoletosEmitidos then leaves
  // every PDF alone.
  if (dm.ConnectionParams().DatabaseXML.isEmpty()) return std::nullopt;
  return TPdfStore{dm.sqlConXML().Database(), dm.BuscaCodEmpresa()};
}

QList<TBoletoAnulado> AnularBoletosEmitidos(const QSqlDatabase& db, const QString& usuario,
                                            const QList<int>& duplicatas, const std::optional<TPdfStore>& store) {
  const TLogAlteracoes log(db, usuario);
  const QString tabela = QStringLiteral("DUPLICATAS");
  // Read with the lock the update takes anyway: what is logged as the old
  // date is what the update clears.
  auto leitura = ComandoRemessa(
      db, QStringLiteral("SELECT NUM_DP, ORD_DP, CLIENTE_DP, DT_ENVIO_BOLETO_DP, DT_IMPRESSAO_BOLETO_DP, "
                         "DT_SALVAPDF_BOLETO_DP FROM DUPLICATAS WHERE ID_DP = :ID WITH LOCK"));
  auto cliente = ComandoRemessa(db, QStringLiteral("SELECT NOME_CL FROM CLIENTE WHERE COD_CL = :CLIENTE"));
  auto limpeza = ComandoRemessa(db, QStringLiteral("UPDATE DUPLICATAS SET DT_ENVIO_BOLETO_DP = NULL, "
                                                   "DT_IMPRESSAO_BOLETO_DP = NULL, DT_SALVAPDF_BOLETO_DP = NULL "
                                                   "WHERE ID_DP = :ID"));
  // One receivable as read: the boleto to report and the stamp columns it had filled, each with
  // its old value as text in the form the log keeps.
  struct TLida {
    TBoletoAnulado boleto;
    QList<QPair<QString, QString>> limpas;  // column, old date
  };
  // The receivables first, locked and cleared: a receivable another
  // station holds fails here, before the store is touched.
  QList<TLida> lidas;
  for (const int id : duplicatas) {
    leitura->Close();
    leitura->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    leitura->Open();
    // An id without a row gets no entry and is left out of the result.
    if (leitura->Eof()) continue;
    TLida l;
    l.boleto.Id = id;
    l.boleto.Duplicata = leitura->FieldByName(QStringLiteral("NUM_DP")).AsString().trimmed() +
                         QLatin1Char('-') + leitura->FieldByName(QStringLiteral("ORD_DP")).AsString().trimmed();
    for (const QString& campo : kColunasCarimbo) {
      const TFieldValue data = leitura->FieldByName(campo);
      // Only filled columns are kept. A receivable with none is never updated, and without a
      // stored PDF it is also left out of the result.
      if (!data.IsNull())
        l.limpas.append({campo, data.AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))});
    }
    cliente->Close();
    cliente->ParamByName(QStringLiteral("CLIENTE"))
        .SetValue(leitura->FieldByName(QStringLiteral("CLIENTE_DP")).Value());
    cliente->Open();
    if (!cliente->Eof()) l.boleto.Pagador = cliente->FieldByName(QStringLiteral("NOME_CL")).AsString().trimmed();
    if (!l.limpas.isEmpty()) {
      limpeza->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
      limpeza->ExecSQL();
    }
    lidas << l;
  }
  // The store is touched only after every receivable has been locked and cleared. It is asked
  // about every given id, including those without dates.
  const QList<int> pdfsApagados = store ? ApagarPdfsGuardados(*store, duplicatas) : QList<int>();
  QList<TBoletoAnulado> anulados;
  for (TLida& l : lidas) {
    l.boleto.PdfApagado = pdfsApagados.contains(l.boleto.Id);
    if (l.limpas.isEmpty() && !l.boleto.PdfApagado) continue;
    const QString chave = QString::number(l.boleto.Id);
    // Each cleared column becomes one audit row keyed by ID_DP, with the old date as the old value
    // and an empty new value.
    for (const auto& [campo, anterior] : l.limpas) log.GravarLog(chave, tabela, campo, anterior, QString());
    if (l.boleto.PdfApagado)
      log.GravarLog(chave, QStringLiteral("PDF_DUPLICATAS"), QStringLiteral("PDF_PD"),
                    QStringLiteral("PDF do boleto anulado"), QString());
    anulados << l.boleto;
  }
  return anulados;
}

QString AvisoBoletosAnulados(const QList<TBoletoAnulado>& anulados) {
  // An empty list gives an empty string, so the caller can skip the message. Two voided boletos,
  // one whose PDF was deleted, give the count sentence, two "- duplicata" lines, the PDF sentence
  // and the closing sentence.
  if (anulados.isEmpty()) return {};
  QStringList linhas;
  bool pdfs = false;
  for (const TBoletoAnulado& b : anulados) {
    linhas << QStringLiteral("- duplicata ") + b.Duplicata +
                  (b.Pagador.isEmpty() ? QString() : QStringLiteral(", ") + b.Pagador);
    pdfs = pdfs || b.PdfApagado;
  }
  QString texto = QStringLiteral(
                      "%1 boleto(s) já enviado(s), impresso(s) ou salvo(s) em PDF ficaram sem valor; avise "
                      "os pagadores de que só o novo boleto pode ser pago:\n%2")
                      .arg(anulados.size())
                      .arg(linhas.join(QLatin1Char('\n')));
  if (pdfs) texto += QStringLiteral("\nO PDF guardado desses boletos foi apagado.");
  return texto + QStringLiteral(
                     "\nDepois da nova exportação, os novos boletos aparecem como não enviados, não "
                     "impressos e sem PDF salvo na tela de boletos.");
}

}  // namespace remessa
