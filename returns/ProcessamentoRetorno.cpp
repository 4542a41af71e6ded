#include "returns/ProcessamentoRetorno.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "accounts/PerfisBanco.h"
#include "data/ErrosBanco.h"
#include "data/FaixaGenerator.h"
#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "data/ReportStore.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "remittance/BoletosAnulados.h"
#include "remittance/ConsultasRemessa.h"
#include "returns/BaixaRetorno.h"
#include "returns/ClassificacaoRetorno.h"
#include "returns/ImportacaoRetorno.h"
#include "returns/TarifasRetorno.h"

namespace {

const QString kFalhaProcessar = QStringLiteral(
    "Falha ao processar a remessa. Se o problema persistir entre em contato com o suporte técnico.");

std::unique_ptr<TVTSQLQuery> Comando(const QSqlDatabase& db, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(db);
  q->SetSQL(sql);
  return q;
}

// A date as a statement's parameter: NULL for a null date.
QVariant Data(const QDate& d) {
  return d.isValid() ? QVariant(d) : QVariant();
}

int Inteiro(const TField& f) {
  return f.IsNull() ? 0 : f.AsInteger();
}

// The error log of the last failed run, replaced each time.
void GravarErrorLog(const QString& mensagem) {
  const QString pasta = DiretorioDados();
  QDir().mkpath(pasta);
  QSaveFile f(QDir(pasta).filePath(QStringLiteral("ErrorLog.log")));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return;
  f.write(QStringLiteral("Erro Processar retorno: %1\n").arg(mensagem).toUtf8());
  f.commit();
}

QString MensagemDe(const std::exception& e) {
  if (const auto* db = dynamic_cast<const EDatabaseError*>(&e)) return db->Message();
  if (const auto* r = dynamic_cast<const ERecusaRetorno*>(&e)) return r->Message();
  return QString::fromStdString(e.what());
}

QString TextoValor(const bol::Money& v) {
  return QString::fromStdString(v.FormatBR());
}

// The date of an occurrence's fee record: its occurrence date, or the
// engine's date for none (TOcorrenciaRetorno::DataTarifa).
QDate DataTarifa(const TOcorrenciaImportada& o, bool cobreBemX) {
  if (o.DataOcorrencia.isValid()) return o.DataOcorrencia;
  return cobreBemX ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
}

// Locks the receivable of an occurrence row for the rest of the transaction
// and checks that the occurrence is still to be applied: no other
// processing applied it (its fee record is stored), and for a payment, the
// receivable's status and paid total are still what the import read.
// Returns the line that reports an occurrence left out, and whether another
// processing applied it (else the receivable changed otherwise); an empty
// line when it is to be applied. While another transaction holds the row,
// this waits for it to end.
struct TConferencia {
  QString Linha;
  bool JaAplicada = false;
};
// "Duplicata NUM/ORD (filial F)", the receivable as the run's messages
// name it.
QString NomeDuplicata(const TNumeroControle& nc) {
  return QStringLiteral("Duplicata %1/%2 (filial %3)").arg(nc.Num, nc.Ord).arg(nc.Filial);
}

// Holds the receivable's row for the run's transaction with an update that
// changes nothing. False when a transaction that committed after this one
// began changed the row (what was read is then out of date); it waits for
// one that is still running. A failed statement leaves the transaction
// usable.
bool TravarDuplicata(const QSqlDatabase& db, int id) {
  auto trava = Comando(db, QStringLiteral("UPDATE DUPLICATAS SET STATUS_DP = STATUS_DP WHERE ID_DP = :ID_DP"));
  trava->ParamByName("ID_DP").SetAsInteger(id);
  try {
    trava->ExecSQL();
  } catch (const EDatabaseError& e) {
    if (!ConflitoDeAtualizacao(e)) throw;
    return false;
  }
  return true;
}

TConferencia ConferirOcorrencia(const QSqlDatabase& db, const TOcorrenciaImportada& o,
                                const TNumeroControle& nc, bool cobreBemX) {
  const QString duplicata = NomeDuplicata(nc);
  const QString& codigo = o.CodigoOcorrencia;
  const QString& banco = o.Banco;
  const QDate data = DataTarifa(o, cobreBemX);
  const QString ocorrencia = QStringLiteral("%1, ocorrência %2").arg(duplicata, codigo.trimmed());
  auto jaAplicada = [&](bool agora) {
    return TarifaJaRegistrada(db, nc, nc.Filial, banco, codigo, data, agora);
  };
  // Every occurrence applied writes its receivable, so two processings of
  // one return at the same time always meet here.
  if (!TravarDuplicata(db, nc.ID)) {
    // The transaction that came first has committed: its fee record tells
    // a processing of this occurrence from any other change.
    if (jaAplicada(true))
      return {ocorrencia + QStringLiteral(": aplicada por outro processamento ao mesmo tempo que este."),
              true};
    return {
        duplicata + QStringLiteral(": foi alterada por outra estação ao mesmo tempo que este processamento."),
        false};
  }
  // Applied by a processing that committed before this one began.
#ifdef COBRANCA_FALHA_SEM_OCORRENCIA_APLICADA
  // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
  if ((false))
#endif
  if (jaAplicada(false)) return {ocorrencia + QStringLiteral(": já aplicada por outro processamento."), true};
  // Freed for reuse since the import: its remittance row is closed, and the
  // receivable may already be in another remittance with another number.
  if (nc.TemRemessa()) {
    auto r = Comando(db, QStringLiteral("SELECT SITUACAO_RD FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = "
                                        ":REMESSA AND DUPLICATA_RD = :DUPLICATA"));
    r->ParamByName("REMESSA").SetAsInteger(nc.Remessa);
    r->ParamByName("DUPLICATA").SetAsInteger(nc.ID);
    r->Open();
    if (!r->Eof() && r->FieldByName("SITUACAO_RD").AsString().trimmed() == QLatin1String("U"))
      return {duplicata + QStringLiteral(": foi liberada para reutilização depois da importação (remessa %1).")
                              .arg(nc.Remessa),
              false};
  }
  if (!o.Pagamento) return {};
  const QString statusAntes = o.Status.value_or(QString()).trimmed();
  const bol::Money pagoAntes = o.TotalPago.value_or(bol::Money());
  auto q = Comando(db, QStringLiteral("SELECT STATUS_DP, TOTALPAGO_DP FROM DUPLICATAS WHERE ID_DP = :ID_DP"));
  q->ParamByName("ID_DP").SetAsInteger(nc.ID);
  q->Open();
  if (q->Eof()) return {duplicata + QStringLiteral(": não foi encontrada."), false};
  const QString status = q->FieldByName("STATUS_DP").AsString().trimmed();
  const TFieldValue total = q->FieldByName("TOTALPAGO_DP");
  const bol::Money pago = total.IsNull() ? bol::Money() : total.AsMoney();
  if (status != statusAntes || pago != pagoAntes)
    return {
        duplicata + QStringLiteral(": na importação estava com situação %1 e total pago R$ %2; agora está "
                                   "com situação %3 e total pago R$ %4.")
                        .arg(statusAntes, TextoValor(pagoAntes), status, TextoValor(pago)),
        false};
  return {};
}

// One instruction of a receivable, as its remittance row holds it.
struct TInstrucao {
  int Remessa = 0;    // COD_RC
  QString Nome;       // REMESSA_RC, the file's name
  QString Acao;       // ACAO_COBRANCA_RC
  QString Situacao;   // SITUACAO_RD
  bol::Money Abatimento;
  bol::Money Desconto;
};

// "04 - Concessão de Abatimento", the instruction as the remittance screen
// names its action.
QString NomeDaAcao(const QString& acao) {
  static const QHash<QString, QString> nomes = {
      {QStringLiteral("02"), QStringLiteral("02 - Pedido de Baixa")},
      {QStringLiteral("04"), QStringLiteral("04 - Concessão de Abatimento")},
      {QStringLiteral("05"), QStringLiteral("05 - Cancelamento de Abatimento")},
      {QStringLiteral("06"), QStringLiteral("06 - Alteração de Vencimento")},
      {QStringLiteral("07"), QStringLiteral("07 - Concessão de Desconto")},
      {QStringLiteral("08"), QStringLiteral("08 - Cancelamento de Desconto")},
  };
  return nomes.value(acao, acao);
}

// "04 - Concessão de Abatimento de R$ 100,00 (remessa CB200308)": the
// instruction, the amount it sent and its file.
QString NomeDaInstrucao(const TInstrucao& i) {
  QString texto = NomeDaAcao(i.Acao);
  if (i.Abatimento > bol::Money()) texto += QStringLiteral(" de R$ ") + TextoValor(i.Abatimento);
  else if (remessa::RemessaDeDesconto(i.Acao) && i.Desconto > bol::Money())
    texto += QStringLiteral(" de R$ ") + TextoValor(i.Desconto);
  return texto + QStringLiteral(" (remessa %1)").arg(i.Nome.isEmpty() ? QString::number(i.Remessa) : i.Nome);
}

// The instruction remittances of the receivable not cancelled, newest
// first.
QList<TInstrucao> InstrucoesDaDuplicata(const QSqlDatabase& db, int id) {
  auto q = Comando(
      db, QStringLiteral(
              "SELECT R.REMESSA_COBRANCA_RD, R.SITUACAO_RD, C.REMESSA_RC, C.ACAO_COBRANCA_RC, "
              "COALESCE(R.VALOR_ABAT_RD, 0) ABAT, COALESCE(R.VALOR_DESCTO_RD, 0) DESCTO "
              "FROM REMESSA_COBRANCA_DUPL R JOIN REMESSA_COBRANCA C ON C.COD_RC = R.REMESSA_COBRANCA_RD "
              "WHERE R.DUPLICATA_RD = :ID AND COALESCE(C.ACAO_COBRANCA_RC, '') NOT IN ('', '01') AND "
              "COALESCE(C.SITUACAO_RC, '') <> 'C' ORDER BY R.REMESSA_COBRANCA_RD DESC"));
  q->ParamByName("ID").SetAsInteger(id);
  QList<TInstrucao> instrucoes;
  for (q->Open(); !q->Eof(); q->Next()) {
    TInstrucao i;
    i.Remessa = q->FieldByName("REMESSA_COBRANCA_RD").AsInteger();
    i.Situacao = q->FieldByName("SITUACAO_RD").AsString().trimmed();
    i.Nome = q->FieldByName("REMESSA_RC").AsString().trimmed();
    i.Acao = q->FieldByName("ACAO_COBRANCA_RC").AsString().trimmed();
    i.Abatimento = q->FieldByName("ABAT").AsMoney();
    i.Desconto = q->FieldByName("DESCTO").AsMoney();
    instrucoes.append(i);
  }
  return instrucoes;
}

// The instruction a refusal of the bank reaches. The row its control
// number names, when that is an instruction's (none when that row was
// freed or already refused); otherwise (no number, or the entry's, which
// several banks echo on every answer of a title) the latest instruction
// not yet answered ("E") whose kind the answer does not rule out (`acoes`: the actions it may
// answer; empty for any). When such instructions are of more than one kind,
// nothing tells which one the bank refused: they are all given back as
// `Ambiguas` and none is chosen.
struct TAlvoDaRecusa {
  std::optional<TInstrucao> Instrucao;
  QList<TInstrucao> Ambiguas;
};
TAlvoDaRecusa AlvoDaRecusa(const QSqlDatabase& db, const TNumeroControle& nc, const QStringList& acoes) {
  TAlvoDaRecusa alvo;
  if (nc.ID <= 0) return alvo;
  const QList<TInstrucao> instrucoes = InstrucoesDaDuplicata(db, nc.ID);
  if (nc.TemRemessa()) {
    for (const TInstrucao& i : instrucoes)
      if (i.Remessa == nc.Remessa) {
        if (i.Situacao != QLatin1String("U") && i.Situacao != QLatin1String("R")) alvo.Instrucao = i;
        return alvo;
      }
  }
  QList<TInstrucao> candidatas;
  QStringList tipos;
  for (const TInstrucao& i : instrucoes) {
    if (i.Situacao != QLatin1String("E")) continue;
    if (!acoes.isEmpty() && !acoes.contains(i.Acao)) continue;
    candidatas.append(i);
    if (!tipos.contains(i.Acao)) tipos << i.Acao;
  }
  if (tipos.size() > 1) alvo.Ambiguas = candidatas;
  else if (!candidatas.isEmpty()) alvo.Instrucao = candidatas.first();
  return alvo;
}

// What a refusal recorded leaves for the clerk to read: an irregular row
// (its reason and highlight), or nothing.
struct TAvisoRecusa {
  QString Motivo;
  int Cor = 0;
};

// The bank refused an instruction (RespostaRecusaInstrucao): the
// instruction it reaches (AlvoDaRecusa) is marked "R", audited, and no
// longer counts. On an open receivable what its export added (an
// abatement, the operation rows) is taken back, so a refused cancel leaves
// the term it would have cancelled standing. On a settled one the money
// its settlement booked stays as booked: the refusal is recorded, and the
// clerk is told which instruction the bank refused after the settlement
// and, when the receipt counted its abatement or discount, that the receipt
// holds one the bank refused. An answer that could be of instructions of
// two kinds undoes nothing and names them. `liquidada`: the receivable is
// settled (read in this transaction).
TAvisoRecusa RecusarInstrucao(const QSqlDatabase& db, const TLogAlteracoes& log, const TNumeroControle& nc,
                              const TOcorrenciaImportada& o, bool liquidada) {
  const TAlvoDaRecusa alvo = AlvoDaRecusa(
      db, nc, o.AcoesRecusa.split(QLatin1Char(','), Qt::SkipEmptyParts));
  if (!alvo.Ambiguas.isEmpty()) {
    QStringList nomes;
    for (const TInstrucao& i : alvo.Ambiguas) nomes << NomeDaInstrucao(i);
    return {QStringLiteral("Recusa do banco sem dizer de qual instrução: %1. Nenhuma foi desfeita; confira com o "
                           "banco.")
                .arg(nomes.join(QStringLiteral(" ou "))),
            kCorVermelhoClaro};
  }
  if (!alvo.Instrucao) return {};
  const TInstrucao& i = *alvo.Instrucao;
  auto marca = Comando(db, QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = 'R' "
                                          "WHERE REMESSA_COBRANCA_RD = :REMESSA AND DUPLICATA_RD = :ID"));
  marca->ParamByName("REMESSA").SetAsInteger(i.Remessa);
  marca->ParamByName("ID").SetAsInteger(nc.ID);
  marca->ExecSQL();
  log.GravarLog(QString::number(nc.ID), QStringLiteral("REMESSA_COBRANCA_DUPL"), QStringLiteral("SITUACAO_RD"),
                i.Situacao, QStringLiteral("R"));
  remessa::DevolverValoresDaInstrucao(db, log, nc.ID, i.Remessa);
  if (!liquidada) return {};
  // Settled: what the receipts booked against what the bank holds without
  // the refused instruction.
  const remessa::TTermosDoBanco banco = remessa::TermosDoBanco(db, nc.ID);
  const remessa::TTermosDoBanco recebido = remessa::TermosRecebidos(db, nc.ID);
  QString contado;
  if (i.Abatimento > bol::Money() && recebido.Abatimento > banco.Abatimento)
    contado = QStringLiteral("um abatimento de R$ %1").arg(TextoValor(recebido.Abatimento - banco.Abatimento));
  else if (remessa::RemessaDeDesconto(i.Acao) && recebido.Desconto > banco.Desconto)
    contado = QStringLiteral("um desconto de R$ %1").arg(TextoValor(recebido.Desconto - banco.Desconto));
  if (contado.isEmpty())
    return {QStringLiteral("Instrução %1 recusada pelo banco com a duplicata já baixada; a baixa não mudou.")
                .arg(NomeDaInstrucao(i)),
            0};
  return {QStringLiteral("Instrução %1 recusada pelo banco depois da baixa: o recebimento conta %2 que o banco "
                         "recusou.")
              .arg(NomeDaInstrucao(i), contado),
          kCorVermelhoClaro};
}

// The key that ties a fee row to its occurrence: the receivable and the
// bank's occurrence code.
QString ChaveTarifa(int id, const QString& codigo) {
  return QString::number(id) + QLatin1Char('|') + codigo.trimmed();
}

}  // namespace

namespace {

// A sentence followed by one line per item.
QString ComLista(QString texto, const QStringList& linhas) {
  for (const QString& l : linhas) texto += QStringLiteral("\n - ") + l;
  return texto;
}

}  // namespace

QString TextoNaoProcessadas(const QStringList& linhas) {
  return ComLista(QStringLiteral("As ocorrências abaixo não foram aplicadas porque a duplicata mudou depois da "
                                 "importação do arquivo (outro processamento, outra baixa ou a sua reutilização). "
                                 "Importe o arquivo de retorno novamente para conferi-las."),
                  linhas);
}

QString TextoNenhumaAplicavel(const QStringList& linhas) {
  return ComLista(QStringLiteral("Nenhuma ocorrência deste retorno pode ser aplicada:"), linhas);
}

QString TextoJaAplicadas(const QStringList& linhas) {
  return ComLista(QStringLiteral("As ocorrências abaixo já tinham sido aplicadas por outro processamento deste "
                                 "retorno e não foram aplicadas de novo."),
                  linhas);
}

QString TextoNaoReutilizadas(const QStringList& linhas) {
  return ComLista(QStringLiteral("As duplicatas abaixo não foram liberadas para reutilização porque não estão "
                                 "mais somente na remessa deste retorno; as suas ocorrências foram aplicadas."),
                  linhas);
}

QString TextoBaixadasDepois(const QStringList& linhas) {
  return ComLista(QStringLiteral("Os pagamentos abaixo, que um processamento anterior deste retorno deixou como "
                                 "irregulares, foram baixados agora; o registro anterior foi marcado como "
                                 "baixado."),
                  linhas);
}

QString BuscaParametro(const TParametros& parametros, const QString& nome) {
  for (const TParametro& p : parametros)
    if (p.ParamName == nome) return p.ParamValue;
  return {};
}

QString TextoBaixasEfetuadas(const std::vector<int>& baixas) {
  QString texto = QStringLiteral("Baixa(s) efetuda(s) com sucesso: ");
  for (int numero : baixas)
    texto += QStringLiteral("\n\r - ") + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
  return texto;
}

QString TProcessamentoRetorno::NadaAAplicar(const TEntradaProcessamento& entrada) const {
  if (!entrada.Importado)
    return QStringLiteral("É necessário importar as duplicatas antes de realizar a baixa.");
  // Nothing to apply because an earlier processing applied it: a copy of
  // a processed return, or the same file imported again.
  const TVTClientDataSet& irregulares = dados_.cdsDuplIrregular();
  auto valor = [&irregulares](int r, const char* campo) {
    return irregulares.RowValue(r, irregulares.FieldByName(campo).Index()).toString().trimmed();
  };
  if (irregulares.RecordCount() == 0)
    return QStringLiteral("Este retorno não tem ocorrências nem tarifas a aplicar.");
  bool todasJaProcessadas = true;
  for (int r = 0; r < irregulares.RecordCount(); ++r) {
    const QString motivo = valor(r, "MOTIVO_DI");
    if (motivo != kDuplicataJaProcessada && motivo != kTarifaJaProcessada) todasJaProcessadas = false;
  }
  if (todasJaProcessadas) return kRetornoJaProcessado;
  // Every occurrence is irregular: each one's receivable and reason (a
  // title freed, settled or cancelled since it was sent, a payment refused,
  // one that an earlier processing applied), so that none hides another.
  QStringList linhas;
  for (int r = 0; r < irregulares.RecordCount(); ++r) {
    const QString num = valor(r, "NUM_DI");
    const QString duplicata =
        num.isEmpty() ? QStringLiteral("Nosso número %1").arg(valor(r, "NOSSONUMERO_DI"))
                      : QStringLiteral("Duplicata %1/%2 (filial %3)").arg(num, valor(r, "ORDEM_DI"), valor(r, "FILIAL_DI"));
    linhas << QStringLiteral("%1, ocorrência %2: %3").arg(duplicata, valor(r, "OCORRENCIA_DI"), valor(r, "MOTIVO_DI"));
  }
  return TextoNenhumaAplicavel(linhas);
}

namespace {

bol::Money Dinheiro(const TField& f) {
  return f.IsNull() ? bol::Money() : f.AsMoney();
}

// The reason the current occurrence row is set aside, or empty. The
// receivables' records come from `condicoes`, read once for the file.
QString MotivoForaDosLimites(const TOcorrenciaImportada& o, TCondicoesDoArquivo& condicoes,
                             const QDate& dataArquivo, const QDate& hoje) {
  QString motivo;
  if (o.Pagamento && o.DataOcorrencia.isValid())
    motivo = MotivoPagamentoPosterior(o.DataOcorrencia, dataArquivo, hoje);
  // Bounded below by the issue date the bank registered: one changed in the
  // ERP after the entry went does not make an earlier payment impossible.
  if (motivo.isEmpty())
    motivo = MotivoDataForaDoArquivo(o.DataOcorrencia, o.DataCreditoGravar,
                                     o.EmissaoRegistrada.isValid() || o.ID <= 0
                                         ? o.EmissaoRegistrada
                                         : condicoes.EmissaoRegistrada(o.ID, o.Remessa),
                                     dataArquivo, hoje, o.Pagamento);
  if (motivo.isEmpty() && o.Pagamento && o.ID > 0 &&
      (o.ValorDesconto > bol::Money() || o.ValorAbatimento > bol::Money()))
    if (const auto registro = condicoes.Registro(o.ID, o.Remessa))
      motivo = MotivoDescontoAlemDoRegistro(o.ValorDesconto, o.ValorAbatimento, *registro);
  if (motivo.isEmpty()) {
    // Every amount the row books or stores, against the title's value (the
    // receivable's when the file gives none).
    const bol::Money valor = o.Valor > bol::Money() ? o.Valor : o.ValorDuplicata.value_or(bol::Money());
    TValoresDaLinha v;
    v.Tarifa = o.ValorTarifa;
    v.OutrasDespesas = o.ValorOutrasDespesas;
    v.IOF = o.ValorIOF;
    v.Juros = o.ValorJurosPago.value_or(bol::Money());
    v.Multa = o.ValorMultaPaga;
    v.OutrosCreditos = o.ValorOutrosCreditos;
    motivo = MotivoValorAcimaDoTitulo(v, valor);
  }
  return motivo;
}

// The receivables of the occurrence rows in the order the walk meets them,
// for reading their records a block at a time (LerBlocoDe).
std::vector<int> IdsDasOcorrencias(TDadosRetorno& dados) {
  TVTClientDataSet& oc = dados.cdsOcorrencias();
  std::vector<int> ids;
  ids.reserve(static_cast<std::size_t>(oc.RecordCount()));
  for (oc.First(); !oc.Eof(); oc.Next()) ids.push_back(Inteiro(oc.FieldByName("ID_DP")));
  return ids;
}

// For each row of a payment, the position of the last row of its
// receivable in the file that is not a payment (an answer to an
// instruction, an entry confirmation...), when that comes after it; the
// row's own position otherwise, and for every other row.
std::vector<std::size_t> UltimaRespostaDaDuplicata(TDadosRetorno& dados, const std::vector<int>& ids) {
  TVTClientDataSet& oc = dados.cdsOcorrencias();
  const int campo = oc.FieldByName("Pagamento").Index();
  std::vector<bool> pagamentos;
  pagamentos.reserve(ids.size());
  for (int r = 0; r < oc.RecordCount(); ++r) pagamentos.push_back(oc.RowValue(r, campo).toBool());
  std::vector<std::size_t> ultima(ids.size());
  std::unordered_map<int, std::size_t> resposta;  // receivable -> its last answer so far, from the end
  for (std::size_t i = ids.size(); i-- > 0;) {
    ultima[i] = i;
    if (ids[i] <= 0) continue;
    if (!pagamentos[i]) {
      resposta.emplace(ids[i], i);  // the last one: met first from the end
      continue;
    }
    if (const auto r = resposta.find(ids[i]); r != resposta.end()) ultima[i] = r->second;
  }
  return ultima;
}

// The receivable is settled (STATUS_DP "Q"), as this transaction reads it.
bool Liquidada(const QSqlDatabase& db, int id) {
  auto q = Comando(db, QStringLiteral("SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = :ID_DP"));
  q->ParamByName("ID_DP").SetAsInteger(id);
  q->Open();
  return !q->Eof() && q->FieldByName("STATUS_DP").AsString().trimmed() == QLatin1String("Q");
}

// Before the walk's row `linha`: at the start of each block, its
// receivables' records are read, those of the block before forgotten.
void LerBlocoDe(TCondicoesDoArquivo& condicoes, const std::vector<int>& ids, std::size_t linha) {
  if (linha % TCondicoesDoArquivo::kPorBloco != 0 || linha >= ids.size()) return;
  const auto de = ids.begin() + static_cast<std::ptrdiff_t>(linha);
  const auto ate =
      ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), linha + TCondicoesDoArquivo::kPorBloco));
  condicoes.LerBloco(std::vector<int>(de, ate));
}

// Deletes the rows of a detail dataset that belong to occurrence `codigo`.
void ExcluirDetalhes(TVTClientDataSet& ds, int codigo) {
  ds.First();
  while (!ds.Eof())
    if (Inteiro(ds.FieldByName("Ocorrencia")) == codigo)
      ds.Delete();
    else
      ds.Next();
}

// Takes the current occurrence row's fee out of the fee dataset: its row
// (receivable, code and date) loses the occurrence's tariff and other
// values, and goes when nothing else is left in it. What it took is added
// to `afastadas`.
void ExcluirTarifa(TVTClientDataSet& tarifas, const TOcorrenciaImportada& o,
                   TOcorrenciasAfastadas& afastadas) {
  const int id = o.ID;
  const QString& codigo = o.CodigoOcorrencia;
  const bol::Money tarifa = o.ValorTarifa;
  // The row's other expenses hold Banco do Brasil's fine as well, which the
  // fee row does not.
  bol::Money outros = o.ValorOutrasDespesas;
  if (PerfilBanco(o.Banco).MultaNasOutrasDespesas) outros -= o.ValorMultaPaga;
  for (tarifas.First(); !tarifas.Eof(); tarifas.Next()) {
    if (Inteiro(tarifas.FieldByName("ID_DUPLICATAS_TA")) != id ||
        tarifas.FieldByName("CODIGO_TA").AsString() != codigo.left(tarifas.FieldByName("CODIGO_TA").Size()))
      continue;
    const QDate data = tarifas.FieldByName("DATA_TA").AsDateTime().date();
    // An occurrence without a date has its fee under the engine's day 0.
    if (!o.DataOcorrencia.isValid() ? data.year() > 1900 : data != o.DataOcorrencia) continue;
    TField& valor = tarifas.FieldByName("VALOR_TA");
    TField& vrOutros = tarifas.FieldByName("VROUTROS_TA");
    if (Dinheiro(valor) <= tarifa) {
      afastadas.Tarifas += Dinheiro(valor);
      afastadas.OutrosValores += Dinheiro(vrOutros);
      tarifas.Delete();
    } else {
      const bol::Money tirados = std::min(std::max(outros, bol::Money()), Dinheiro(vrOutros));
      tarifas.Edit();
      valor.SetAsMoney(Dinheiro(valor) - tarifa);
      vrOutros.SetAsMoney(Dinheiro(vrOutros) - tirados);
      tarifas.Post();
      afastadas.Tarifas += tarifa;
      afastadas.OutrosValores += tirados;
    }
    return;
  }
}

}  // namespace

namespace {

// An occurrence that another processing of the same answer applied and
// committed (its fee record is stored): judged against the receivable as
// that processing left it (settled, its abatement taken), it would read as
// beyond the debt. It is left to the processing's own check, which leaves
// it out as already applied.
bool AplicadaPorOutroProcessamento(const QSqlDatabase& conexao, const TOcorrenciaImportada& o) {
  if (o.ID <= 0) return false;
  const TNumeroControle nc = o.Controle();
  for (bool cobreBemX : {false, true}) {
    if (TarifaJaRegistrada(conexao, nc, nc.Filial, o.Banco, o.CodigoOcorrencia, DataTarifa(o, cobreBemX), true))
      return true;
    if (o.DataOcorrencia.isValid()) break;
  }
  return false;
}

// An irregular row of the occurrence `o` with its reason, highlighted with
// `cor` (0 for none); `id`, when known, the receivable it is about.
void AdicionarIrregular(TVTClientDataSet& irregulares, const TOcorrenciaImportada& o, int id,
                        const QString& motivo, int cor) {
  irregulares.Append();
  AtribuirTexto(irregulares.FieldByName("NUM_DI"), o.Num);
  irregulares.FieldByName("FILIAL_DI").SetAsInteger(o.Filial);
  AtribuirTexto(irregulares.FieldByName("ORDEM_DI"), o.Ord);
  if (id > 0) irregulares.FieldByName("DUPLICATA_DI").SetAsInteger(id);
  AtribuirTexto(irregulares.FieldByName("MOTIVO_DI"), motivo);
  AtribuirTexto(irregulares.FieldByName("NOSSONUMERO_DI"), o.NossoNumero);
  AtribuirTexto(irregulares.FieldByName("OCORRENCIA_DI"), o.CodigoOcorrencia);
  AtribuirTexto(irregulares.FieldByName("NUMCONTROLE_DI"), o.NumeroControle.trimmed());
  irregulares.FieldByName("DESTACAR").SetAsInteger(cor);
  irregulares.FieldByName("ORDEM").SetAsInteger(cor > 0 ? 0 : 1);
  AtribuirTexto(irregulares.FieldByName("SACADO"), o.Sacado.value_or(QString()));
  AtribuirTexto(irregulares.FieldByName("MOTIVO_OCORR"), o.Motivo);
  irregulares.Post();
}

// Rows appended to an indexed dataset keep their place until the index is
// set again; the grids and the report show them in index order.
void Reordenar(TVTClientDataSet& ds) {
  const QString indice = ds.IndexFieldNames();
  ds.SetIndexFieldNames(QString());
  ds.SetIndexFieldNames(indice);
  ds.First();
}

}  // namespace

TOcorrenciasAfastadas AfastarForaDosLimites(TDadosRetorno& dados, const QSqlDatabase& conexao,
                                            const QDate& dataArquivo, const QDate& hoje) {
  TOcorrenciasAfastadas afastadas;
  TVTClientDataSet& oc = dados.cdsOcorrencias();
  TCondicoesDoArquivo condicoes(conexao);
  // Only the receivables whose terms the check reads: a payment stating a
  // discount or an abatement, and an occurrence whose registered issue date
  // the import did not keep.
  std::vector<int> ids;
  {
    const int cId = oc.FieldByName("ID_DP").Index();
    const int cPago = oc.FieldByName("Pagamento").Index();
    const int cDesconto = oc.FieldByName("ValorDesconto").Index();
    const int cAbatimento = oc.FieldByName("ValorAbatimento").Index();
    const int cEmissao = oc.FieldByName("EmissaoRegistrada").Index();
    ids.reserve(static_cast<std::size_t>(oc.RecordCount()));
    for (int r = 0; r < oc.RecordCount(); ++r) {
      const auto dinheiro = [&](int c) {
        const QVariant v = oc.RowValue(r, c);
        return v.isNull() ? bol::Money() : VariantAsMoney(v, QString());
      };
      const bool termos = oc.RowValue(r, cEmissao).isNull() ||
                          (oc.RowValue(r, cPago).toBool() &&
                           (dinheiro(cDesconto) > bol::Money() || dinheiro(cAbatimento) > bol::Money()));
      ids.push_back(termos ? oc.RowValue(r, cId).toInt() : 0);
    }
  }
  std::vector<std::pair<int, QString>> motivos;  // Codigo, reason
  std::size_t linha = 0;
  for (oc.First(); !oc.Eof(); oc.Next(), ++linha) {
    LerBlocoDe(condicoes, ids, linha);
    const TOcorrenciaImportada o = dados.Ocorrencia();
    QString motivo = MotivoForaDosLimites(o, condicoes, dataArquivo, hoje);
    if (!motivo.isEmpty() && AplicadaPorOutroProcessamento(conexao, o)) continue;
    if (!motivo.isEmpty()) motivos.emplace_back(o.Codigo, std::move(motivo));
  }
  if (motivos.empty()) return afastadas;
  TDadosRetorno::TEmLote lote(dados);
  TVTClientDataSet& irregulares = dados.cdsDuplIrregular();
  for (const auto& [codigo, motivo] : motivos) {
    if (!oc.Locate(QStringLiteral("Codigo"), {codigo})) continue;
    const TOcorrenciaImportada o = dados.Ocorrencia();
    AdicionarIrregular(irregulares, o, 0, motivo, o.Pagamento ? kCorVermelhoClaro : 0);

    ++afastadas.Quantidade;
    afastadas.TotalDuplic += o.ValorDuplicata.value_or(bol::Money());
    afastadas.TotalTitulo += o.Valor;
    afastadas.TotalReceb += o.ValorPago;
    ExcluirTarifa(dados.cdsTarifas(), o, afastadas);
    ExcluirDetalhes(dados.cdsMotivosOcorrencia(), codigo);
    ExcluirDetalhes(dados.cdsDadosOcorrencia(), codigo);
    oc.Delete();
  }
  Reordenar(irregulares);
  oc.First();
  return afastadas;
}

TProcessamentoRetorno::TProcessamentoRetorno(TdmPrinc& dm, TDadosRetorno& dados) : dm_(dm), dados_(dados) {}

void TProcessamentoRetorno::Verificar(const TEntradaProcessamento& entrada) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  const std::vector<reportstore::TRegistro> modelos = reportstore::DoFormulario(db, kFormularioRetorno);
  if (modelos.empty() || modelos.front().Arquivo.isEmpty())
    throw ERecusaRetorno(
        QStringLiteral("Falha ao encontrar o arquivo de relatório. Entre em contato com o suporte técnico."));
  // What neither the file nor the receivable allows is never applied, even
  // when the import left it among the occurrences.
  AfastarForaDosLimites(dados_, db, entrada.DataArquivo, entrada.Hoje);
  if (dados_.cdsOcorrencias().IsEmpty() && dados_.cdsTarifas().IsEmpty()) throw ERecusaRetorno(NadaAAplicar(entrada));
  if (entrada.MotivoCadastrado)
    throw ERecusaRetorno(
        QStringLiteral("Não é possível processar remessas que não tenham ocorrência "
                       "cadastrada, entre em contato com o suporte técnico."));
  if (dm_.EnterModo()) throw ERecusaRetorno(kFalhaProcessar);
  if (!entrada.Conta.FILIAL_CO)
    throw ERecusaRetorno(QStringLiteral(
        "Falha ao processar a remessa. O campo Filial da conta selecionada não está preenchido."));
  const QString cancelada = QStringLiteral("Operação cancelada pelo usuário.");
  if (!dados_.cdsDuplIrregular().IsEmpty() &&
      !Mensagens().Perguntar(QStringLiteral("Processar"),
                             QStringLiteral("Este retorno possui duplicatas com situação irregular. Deseja "
                                            "continuar o processamento?")))
    throw ERecusaRetorno(cancelada);
  if (entrada.BaixaSemPago &&
      !Mensagens().Perguntar(
          QStringLiteral("Processar"),
          QStringLiteral("Este retorno possui duplicatas com operação 06 - Liquidação que não "
                         "estão definidas para Pagamento. Deseja continuar o processamento?")))
    throw ERecusaRetorno(cancelada);
}

TResultadoProcessamento TProcessamentoRetorno::Executar(const TEntradaProcessamento& entrada) {
  QSqlDatabase db = dm_.sqlCon().Database();
  TOpcoesBaixa opcoes;
  opcoes.BaixaDiferenteDataCredito =
      BuscaParametro(entrada.Parametros, QStringLiteral("BAIXA_DIFERENTE_DATACREDITO"));
  opcoes.SomarTarifaBaseComis = BuscaParametro(entrada.Parametros, QStringLiteral("SOMAR_TARIFA_BASE_COMIS"));
  const QString tessaly = QStringLiteral("TESSALY");
  const QString nao = QStringLiteral("N");
  opcoes.GerarLanctoDescontadas =
      dm_.parametro(tessaly, QStringLiteral("GERAR_LANCTO_DESCONTADAS"), nao) == QLatin1String("S");
  opcoes.GerarLanctoDescontadasVrPag =
      dm_.parametro(tessaly, QStringLiteral("GERAR_LANCTO_DESCONTADAS_VRPAG"), nao) == QLatin1String("S");
  opcoes.Usuario = entrada.Usuario;
  opcoes.Hoje = entrada.Hoje;

  // A scope of the data layer: its statements stay prepared for the run.
  std::optional<TTransactionScope> transacao;
  try {
    transacao.emplace(db);
  } catch (const EDatabaseError&) {
    throw ERecusaRetorno(QStringLiteral(
        "Falha ao iniciar a transação. Se o problema persistir entre em contato com o suporte técnico."));
  }
  try {
    // The walks of the datasets below move their current rows: the grids
    // follow once, at the end.
    TDadosRetorno::TEmLote lote(dados_);
    TBaixaRetorno baixa(db, entrada.Conta, opcoes);
    TResultadoProcessamento resultado;
    const std::vector<TLinha> linhas =
        PrimeiraPassagem(entrada, baixa, resultado.NaoProcessadas, resultado.JaAplicadas);
    if (!dados_.cdsTarifas().IsEmpty()) GravarTarifas(linhas, resultado.NaoProcessadas, resultado.JaAplicadas);
    const int codRetorno = GravarRetornoCobranca(entrada);
    SegundaPassagem(codRetorno, linhas, resultado.NaoReutilizadas);
    MarcarIrregularesBaixadas(entrada, codRetorno, linhas, resultado.BaixadasDepois);
    GravarIrregulares(codRetorno);
    baixa.GravarBaixas();
    transacao->Commit();
    if (baixa.Pagamento())
      for (int i = 0; i < baixa.Baixas().Count(); ++i)
        resultado.Baixas.push_back(baixa.Baixas().Items(i).NumBaixa);
    return resultado;
  } catch (...) {
    transacao.reset();  // rolls back
    throw;
  }
}

std::vector<TProcessamentoRetorno::TLinha> TProcessamentoRetorno::PrimeiraPassagem(
    const TEntradaProcessamento& entrada, TBaixaRetorno& baixa, QStringList& naoProcessadas,
    QStringList& jaAplicadas) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  const TContaCobranca& conta = entrada.Conta;
  const int codConta = conta.COD_CC.value_or(0);
  TCadastroContasCobranca regras(db);
  TVTClientDataSet& ds = dados_.cdsOcorrencias();
  // The Banco do Brasil CBR643 layout reports the collection type where the
  // others report the carteira.
  const bool tipoComoCarteira =
      CasaRegra(conta.LAYOUT_RETORNO_CC, PerfilBanco(conta.BANCO_CO).LayoutTipoCobrancaNaCarteira);
  // The standing terms of the file's receivables, read a block of rows at a
  // time in this transaction; a receivable a row changes is read again.
  TCondicoesDoArquivo condicoes(db);
  const std::vector<int> ids = IdsDasOcorrencias(dados_);
  baixa.UsarCondicoes(condicoes);
  TLogAlteracoes log(db, entrada.Usuario);
  std::vector<TLinha> linhas(ids.size());
  bool irregularesNovas = false;
  // The current row of the walk, at position `posicao`, applied.
  auto aplicar = [&](std::size_t posicao) {
    const TOcorrenciaImportada o = dados_.Ocorrencia();
    const TNumeroControle nc = o.Controle();
    TLinha& linha = linhas.at(posicao);
    linha.ID = nc.ID;
    linha.Remessa = nc.Remessa;
    const bool pago = o.Pagamento;
    const TConferencia conferencia = ConferirOcorrencia(db, o, nc, conta.MotorCobreBemX());
    if (!conferencia.Linha.isEmpty()) {
      linha.Omitida = true;
      (conferencia.JaAplicada ? jaAplicadas : naoProcessadas) << conferencia.Linha;
      return;
    }
    // The bank refused an instruction: what it says is recorded whatever
    // the receivable holds; a settled receivable keeps its situation and
    // its money (RecusarInstrucao).
#ifdef COBRANCA_FALHA_INSTRUCAO_RECUSADA_CONCEDIDA
    // Deliberate fault for the soak: the bank's refusal of an instruction
    // ignored, the instruction kept as granted.
    const bool recusarInstrucao = false;
#else
    const bool recusarInstrucao = o.InstrucaoRecusada;
#endif
    const bool liquidada = recusarInstrucao && Liquidada(db, nc.ID);
    const int procedimento = o.Procedimento;
    const QString& carteira = o.Carteira;

    auto situacao = [&](const QString& sit) {
      auto q = Comando(
          db, QStringLiteral("UPDATE DUPLICATAS SET SIT_DP = :SITUACAO WHERE DUPLICATAS.ID_DP = :ID_DP"));
      q->ParamByName("SITUACAO").SetAsString(sit);
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    };
    if (liquidada) {
      const TAvisoRecusa aviso = RecusarInstrucao(db, log, nc, o, true);
      if (!aviso.Motivo.isEmpty()) {
        AdicionarIrregular(dados_.cdsDuplIrregular(), o, nc.ID, aviso.Motivo, aviso.Cor);
        irregularesNovas = true;
      }
      return;
    }
    if (auto sit = regras.SituacaoDoProcedimento(codConta, procedimento)) situacao(*sit);
    if (!carteira.isEmpty()) {
      const QString chave =
          tipoComoCarteira ? QString::number(o.TipoCobranca.value_or(0)) : carteira;
      // Written after the procedure's rule, so the carteira's prevails.
      if (auto sit = regras.SituacaoDaCarteira(codConta, chave)) situacao(*sit);
    }

    // The bank refused an instruction of the open receivable: what its
    // export added is taken back, and its row no longer counts.
    if (recusarInstrucao) {
      const TAvisoRecusa aviso = RecusarInstrucao(db, log, nc, o, false);
      if (!aviso.Motivo.isEmpty()) {
        AdicionarIrregular(dados_.cdsDuplIrregular(), o, nc.ID, aviso.Motivo, aviso.Cor);
        irregularesNovas = true;
      }
      condicoes.Reler(nc.ID);
    }

    if (pago) baixa.LiquidarOcorrencia(TOcorrenciaBaixa::De(o), nc);

    const QVariant dataOcorrencia = Data(o.DataOcorrencia);
    if (procedimento == 3 || procedimento == 4) {
      const QString coluna =
          procedimento == 3 ? QStringLiteral("DTCARTORIO_DP") : QStringLiteral("DTPROTESTO_DP");
      auto q = Comando(
          db, QStringLiteral("UPDATE DUPLICATAS SET %1 = :DATA WHERE DUPLICATAS.ID_DP = :ID_DP").arg(coluna));
      q->ParamByName("DATA").SetValue(dataOcorrencia);
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    }
    if (procedimento == 9) {
      auto q = Comando(
          db, QStringLiteral("UPDATE DUPLICATAS SET ABATIMENTO_DP = :ABATIMENTO_DP, "
                             "GERAR_ABATIMENTO_COBRANCA_DP = :GERAR WHERE DUPLICATAS.ID_DP = :ID_DP"));
      q->ParamByName("ABATIMENTO_DP").SetAsMoney(bol::Money());
      q->ParamByName("GERAR").SetAsString(QStringLiteral("N"));
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
      condicoes.Reler(nc.ID);
    }
    if (procedimento == 7) {
      // The bank's number is stored only where the receivable has none.
      auto q = Comando(
          db, QStringLiteral(
                  "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = :NUMDUPBANCO WHERE DUPLICATAS.ID_DP = :ID_DP AND "
                  "((DUPLICATAS.NUMDUPBANCO_DP = '') OR (DUPLICATAS.NUMDUPBANCO_DP IS NULL))"));
      q->ParamByName("NUMDUPBANCO").SetAsString(o.NossoNumero);
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    }
    if (conta.ATUALIZAR_CARTEIRA_RETORNO_CC == QLatin1String("S") && !carteira.isEmpty()) {
      // A receivable without a carteira (NULL) takes the bank's one too.
      auto q = Comando(db, QStringLiteral("UPDATE DUPLICATAS SET CARTEIRA_DP = :CARTEIRA WHERE DUPLICATAS.ID_DP = "
                                          ":ID_DP AND CARTEIRA_DP IS DISTINCT FROM :CARTEIRA2"));
      q->ParamByName("CARTEIRA").SetAsString(carteira);
      q->ParamByName("CARTEIRA2").SetAsString(carteira);
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    }
  };
  // A title's answers are applied in the order that decides its money: a
  // payment goes after every other answer of its receivable in the file
  // (the bank's refusal or grant of an instruction, its entry), wherever
  // the file puts it. Such a payment waits until the walk has passed them;
  // the other rows keep the file's order.
  const std::vector<std::size_t> ultimaResposta = UltimaRespostaDaDuplicata(dados_, ids);
  std::vector<std::size_t> adiadas;
  std::size_t posicao = 0;
  for (ds.First(); !ds.Eof(); ds.Next(), ++posicao) {
    LerBlocoDe(condicoes, ids, posicao);
    if (ultimaResposta[posicao] > posicao) {
      adiadas.push_back(posicao);
      continue;
    }
    aplicar(posicao);
  }
  for (std::size_t p : adiadas) {
    ds.SetRecNo(static_cast<int>(p) + 1);
    aplicar(p);
  }
  if (irregularesNovas) Reordenar(dados_.cdsDuplIrregular());
  return linhas;
}

void TProcessamentoRetorno::GravarTarifas(const std::vector<TLinha>& linhas, QStringList& naoProcessadas,
                                          QStringList& jaAplicadas) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  // The fees of the occurrences left out: their receivable, code and date;
  // and the receivables the occurrences applied already hold.
  QSet<QString> omitidas;
  QSet<int> travadas;
  {
    TVTClientDataSet& oc = dados_.cdsOcorrencias();
    std::size_t i = 0;
    for (oc.First(); !oc.Eof(); oc.Next(), ++i)
      if (linhas.at(i).Omitida) omitidas.insert(ChaveTarifa(linhas[i].ID, dados_.Ocorrencia().CodigoOcorrencia));
      else travadas.insert(linhas[i].ID);
  }
  TVTClientDataSet& ds = dados_.cdsTarifas();
  ds.CheckBrowseMode();
  const int n = ds.FieldCount();
  QStringList colunas;
  QStringList parametros;
  for (int i = 0; i < n; ++i) {
    colunas << ds.Fields(i).FieldName();
    parametros << QLatin1Char(':') + ds.Fields(i).FieldName();
  }
  const QString sql = QStringLiteral("INSERT INTO TARIFAS_DUPLIC (%1) VALUES (%2)")
                          .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", ")));
  const int cID = ds.FieldByName("ID_DUPLICATAS_TA").Index();
  const int cCodigo = ds.FieldByName("CODIGO_TA").Index();
  const int cFilial = ds.FieldByName("FILIAL_TA").Index();
  const int cBanco = ds.FieldByName("BANCO_TA").Index();
  const int cData = ds.FieldByName("DATA_TA").Index();
  for (int linha = 0; linha < ds.RecordCount(); ++linha) {
    const int id = ds.RowValue(linha, cID).toInt();
    const QString codigo = ds.RowValue(linha, cCodigo).toString();
    if (omitidas.contains(ChaveTarifa(id, codigo))) continue;
    TNumeroControle chave;
    chave.Num = ds.RowValue(linha, ds.FieldByName("NUM_TA").Index()).toString();
    chave.Ord = ds.RowValue(linha, ds.FieldByName("ORD_TA").Index()).toString();
    chave.ID = id;
    const int filial = ds.RowValue(linha, cFilial).toInt();
    const QString banco = ds.RowValue(linha, cBanco).toString();
    const QDate data = ds.RowValue(linha, cData).toDateTime().date();
    // The fee as a message names it (only a fee not stored needs it).
    const auto tarifa = [&](const QString& motivo) {
      return QStringLiteral("Tarifa %1/%2 (filial %3), ocorrência %4 de %5: ")
                 .arg(chave.Num, chave.Ord)
                 .arg(filial)
                 .arg(codigo.trimmed(), data.toString(QStringLiteral("dd/MM/yyyy"))) +
             motivo;
    };
    const QString jaRegistrada = QStringLiteral("já registrada por outro processamento.");
    // The receivable's row, held as the occurrences hold theirs: a fee with
    // no occurrence applied in this run (the entry confirmation of a title
    // already settled, say) is otherwise stored by two processings of one
    // return under two names at once, each under its own file name.
    if (id > 0 && !travadas.contains(id)) {
      if (!TravarDuplicata(db, id)) {
        // Another processing changed the receivable and committed while
        // this one ran: its fee record tells whether it stored this fee.
        if (TarifaJaRegistrada(db, chave, filial, banco, codigo, data, true))
          jaAplicadas << tarifa(jaRegistrada);
        else
          naoProcessadas << tarifa(
              QStringLiteral("a duplicata foi alterada por outra estação ao mesmo tempo que este processamento; "
                             "processe o retorno novamente para lançá-la."));
        continue;
      }
      travadas.insert(id);
    }
    // Stored by an earlier processing (the same file imported twice, or
    // under another name, before either was processed).
    if (TarifaJaRegistrada(db, chave, filial, banco, codigo, data)) continue;
    auto q = Comando(db, sql);
    for (int i = 0; i < n; ++i) q->ParamByName(ds.Fields(i).FieldName()).SetValue(ds.RowValue(linha, i));
    // The table's key (receivable number, branch, bank, code, date and file
    // name) taken by another processing of the same file at the same time,
    // or by one that committed since: the fee is stored once, and a failed
    // statement leaves the transaction usable.
    try {
      q->ExecSQL();
    } catch (const EDatabaseError& e) {
      const TTipoErroBanco tipo = TipoErroBanco(e.Message());
      if (tipo != TTipoErroBanco::ChaveDuplicada && tipo != TTipoErroBanco::Conflito) throw;
      jaAplicadas << tarifa(jaRegistrada);
    }
  }
}

int TProcessamentoRetorno::GravarRetornoCobranca(const TEntradaProcessamento& entrada) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  const int cod = static_cast<int>(ProximoValorGenerator(QStringLiteral("COD_RETORNO_COBRANCA"), db));
  auto q = Comando(
      db, QStringLiteral(
              "INSERT INTO RETORNO_COBRANCA (COD_RC, DATA_RC, SEQUENCIA_RC, CONTA_COBRANCA_RC, NOMEARQ_RC)\n"
              "VALUES (:COD_RC, 'NOW', :SEQUENCIA_RC, :CONTA_COBRANCA_RC, :NOMEARQ_RC)"));
  q->ParamByName("COD_RC").SetAsInteger(cod);
  q->ParamByName("SEQUENCIA_RC").SetAsInteger(entrada.Sequencia);
  q->ParamByName("CONTA_COBRANCA_RC").SetAsInteger(entrada.Conta.COD_CC.value_or(0));
  q->ParamByName("NOMEARQ_RC").SetAsString(NomeArquivoRetorno(entrada.ArquivoRetorno));
  q->ExecSQL();
  return cod;
}

void TProcessamentoRetorno::SegundaPassagem(int codRetorno, const std::vector<TLinha>& linhas,
                                            QStringList& naoReutilizadas) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  TVTClientDataSet& ds = dados_.cdsOcorrencias();
  // The rows' keys, reserved in one call.
  TFaixaGenerator chaves(QStringLiteral("COD_RETORNO_DUPLICATA"), db,
                         std::count_if(linhas.begin(), linhas.end(), [](const TLinha& l) { return !l.Omitida; }));
  std::size_t linha = 0;
  for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
    if (linhas.at(linha).Omitida) continue;
    const TLinha& nc = linhas[linha];
    const TOcorrenciaImportada o = dados_.Ocorrencia();
    const bool pago = o.Pagamento;
    auto q = Comando(
        db,
        QStringLiteral(
            "INSERT INTO RETORNO_COBRANCA_DUPL (COD_RD, DATA_BAIXA_RD, DATA_OCORRENCIA_RD, NOSSO_NUMERO_RD,\n"
            "  LIQUIDADO_RD, VALOR_CREDITO_RD, VALOR_DESCONTO_RD, VALOR_JUROS_RD, VALOR_MULTA_RD, "
            "VALOR_PAGO_RD,\n"
            "  VALOR_ABATIMENTO_RD, VALOR_IOF_RD, VALOR_RD, DUPLICATA_RD, RETORNO_RD, "
            "VALOR_OUTROS_CREDITOS_RD)\n"
            "VALUES (:COD_RD, :DATA_BAIXA_RD, :DATA_OCORRENCIA_RD, :NOSSO_NUMERO_RD, :LIQUIDADO_RD,\n"
            "  :VALOR_CREDITO_RD, :VALOR_DESCONTO_RD, :VALOR_JUROS_RD, :VALOR_MULTA_RD, :VALOR_PAGO_RD,\n"
            "  :VALOR_ABATIMENTO_RD, :VALOR_IOF_RD, :VALOR_RD, :DUPLICATA_RD, :RETORNO_RD, "
            ":VALOR_OUTROS_CREDITOS_RD)"));
    q->ParamByName("COD_RD").SetAsInteger(chaves.Proximo());
    q->ParamByName("DATA_BAIXA_RD").SetValue(Data(o.DataCreditoGravar));
    q->ParamByName("DATA_OCORRENCIA_RD").SetValue(Data(o.DataOcorrencia));
    q->ParamByName("NOSSO_NUMERO_RD").SetAsString(o.NossoNumero);
    q->ParamByName("LIQUIDADO_RD").SetAsString(pago ? QStringLiteral("S") : QStringLiteral("N"));
    q->ParamByName("VALOR_CREDITO_RD").SetAsMoney(o.ValorCredito);
    q->ParamByName("VALOR_DESCONTO_RD").SetAsMoney(o.ValorDesconto);
    q->ParamByName("VALOR_JUROS_RD").SetValue(o.ValorJurosPago ? QVariant::fromValue(*o.ValorJurosPago) : QVariant());
    q->ParamByName("VALOR_MULTA_RD").SetAsMoney(o.ValorMultaPaga);
    // The bank's paid value as read, not the adjusted one.
    q->ParamByName("VALOR_PAGO_RD").SetAsMoney(o.ValorPagoGravar);
    q->ParamByName("VALOR_ABATIMENTO_RD").SetAsMoney(o.ValorAbatimento);
    q->ParamByName("VALOR_IOF_RD").SetAsMoney(o.ValorIOF);
    q->ParamByName("VALOR_RD").SetAsMoney(o.Valor);
    q->ParamByName("DUPLICATA_RD").SetAsInteger(nc.ID);
    q->ParamByName("RETORNO_RD").SetAsInteger(codRetorno);
    q->ParamByName("VALOR_OUTROS_CREDITOS_RD").SetAsMoney(o.ValorOutrosCreditos);
    q->ExecSQL();

    // Another occurrence never takes a paid row back from "Q": an entry
    // confirmation imported before another station (or an earlier line of
    // this run) settled the receivable still leaves it paid. The row is
    // judged as the database holds it now, not as the import saw it.
#ifdef COBRANCA_FALHA_CONFIRMACAO_SOBRE_PAGA
    // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
    const bool semCondicao = true;
#else
    const bool semCondicao = pago;  // a payment's row is written whatever it holds
#endif
    auto status = Comando(
        db, semCondicao ? QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = :SITUACAO "
                                         "WHERE REMESSA_COBRANCA_RD = :REMESSA AND DUPLICATA_RD = :DUPLICATA")
                        : QStringLiteral(
                              "UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = :SITUACAO "
                              "WHERE REMESSA_COBRANCA_RD = :REMESSA AND DUPLICATA_RD = :DUPLICATA "
                              "AND SITUACAO_RD IS DISTINCT FROM 'Q' AND SITUACAO_RD IS DISTINCT FROM 'R'"));
    status->ParamByName("SITUACAO").SetAsString(pago ? QStringLiteral("Q") : QStringLiteral("P"));
    status->ParamByName("REMESSA").SetAsInteger(nc.Remessa);
    status->ParamByName("DUPLICATA").SetAsInteger(nc.ID);
    status->ExecSQL();

    if (o.Reutilizar.value_or(false)) {
      const QString motivo = Reutilizar(nc.ID, nc.Remessa);
      if (!motivo.isEmpty()) naoReutilizadas << NomeDuplicata(o.Controle()) + QStringLiteral(": ") + motivo;
    }
  }
}

void TProcessamentoRetorno::MarcarIrregularesBaixadas(const TEntradaProcessamento& entrada, int codRetorno,
                                                     const std::vector<TLinha>& linhas, QStringList& baixadas) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  const QString nome = NomeArquivoRetorno(entrada.ArquivoRetorno);
  const int conta = entrada.Conta.COD_CC.value_or(0);
  // Most returns are processed once: nothing to look for then.
  auto antes = Comando(db, QStringLiteral("SELECT FIRST 1 COD_RC FROM RETORNO_COBRANCA WHERE NOMEARQ_RC = :NOME AND "
                                          "CONTA_COBRANCA_RC = :CONTA AND COD_RC <> :ATUAL"));
  antes->ParamByName("NOME").SetAsString(nome);
  antes->ParamByName("CONTA").SetAsInteger(conta);
  antes->ParamByName("ATUAL").SetAsInteger(codRetorno);
  antes->Open();
  if (antes->Eof()) return;
  auto marca = Comando(
      db, QStringLiteral(
              "UPDATE RETORNO_COBRANCA_IRREG SET MOTIVO_RI = SUBSTRING(CAST(:PREFIXO AS VARCHAR(200)) || MOTIVO_RI "
              "FROM 1 FOR 500) WHERE DUPLICATA_RI = :ID AND TRIM(OCORRENCIA_RI) = :OCORRENCIA AND RETORNO_RI IN "
              "(SELECT COD_RC FROM RETORNO_COBRANCA WHERE NOMEARQ_RC = :NOME AND CONTA_COBRANCA_RC = :CONTA AND "
              "COD_RC <> :ATUAL) AND MOTIVO_RI NOT STARTING WITH :MARCA"));
  const QString prefixo = QStringLiteral("%1 pelo processamento deste retorno de %2 (código %3). Antes: ")
                              .arg(kBaixadaDepois, entrada.Hoje.toString(QStringLiteral("dd/MM/yyyy")))
                              .arg(codRetorno);
  TVTClientDataSet& ds = dados_.cdsOcorrencias();
  std::size_t i = 0;
  for (ds.First(); !ds.Eof(); ds.Next(), ++i) {
    if (linhas.at(i).Omitida || linhas[i].ID <= 0) continue;
    const TOcorrenciaImportada o = dados_.Ocorrencia();
    if (!o.Pagamento) continue;
    marca->ParamByName("PREFIXO").SetAsString(prefixo);
    marca->ParamByName("ID").SetAsInteger(linhas[i].ID);
    marca->ParamByName("OCORRENCIA").SetAsString(o.CodigoOcorrencia.trimmed());
    marca->ParamByName("NOME").SetAsString(nome);
    marca->ParamByName("CONTA").SetAsInteger(conta);
    marca->ParamByName("ATUAL").SetAsInteger(codRetorno);
    marca->ParamByName("MARCA").SetAsString(kBaixadaDepois);
    if (marca->ExecSQL() > 0) baixadas << NomeDuplicata(o.Controle());
  }
}

QString TProcessamentoRetorno::Reutilizar(int id, int remessa) {
  auto q = Comando(
      dm_.sqlCon().Database(),
      QStringLiteral(
          "SELECT ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, EMISSAO_DP, NUMDUPBANCO_DP, REMESSA_DP, "
          "TPCOBRANCA_DP,\n"
          "  SITUACAO_RD FROM DUPLICATAS D INNER JOIN REMESSA_COBRANCA_DUPL R ON R.DUPLICATA_RD = D.ID_DP\n"
          "WHERE ID_DP = :INFORME_DP AND R.REMESSA_COBRANCA_RD = :REMESSA"));
  q->ParamByName("INFORME_DP").SetAsInteger(id);
  q->ParamByName("REMESSA").SetAsInteger(remessa);
  q->Open();
  // A receivable outside the remittance has nothing to free (and no audit
  // rows of empty values are written for it).
  if (q->Eof()) return {};
  // Freed only while the receivable is still only in this remittance: one
  // that went into a later remittance keeps that remittance's number and
  // account, or it could be registered twice at the bank. The check holds
  // the receivable's row until the commit.
  const QString motivo = dm_.MotivoNaoLiberar(id, remessa);
  if (!motivo.isEmpty()) return motivo;
  TReutilizacao r;
  r.ID = id;
  r.NossoNumero = q->FieldByName("NUMDUPBANCO_DP").AsString();
  r.Situacao = q->FieldByName("SITUACAO_RD").AsString();
  r.RemessaCobranca = remessa;
  r.TpCobranca = q->FieldByName("TPCOBRANCA_DP").AsString();
  r.ArqRemessa = q->FieldByName("REMESSA_DP").AsString();
  dm_.Reutilizar(r);
  // The boleto sent or printed for the freed title is void: the title goes
  // out again with a new nosso número, and its new boleto must be listed as
  // not sent and not printed.
  remessa::AnularBoletosEmitidos(dm_.sqlCon().Database(), dm_.Usuario(), {id}, remessa::PdfStoreDe(dm_));
  return {};
}

void TProcessamentoRetorno::GravarIrregulares(int codRetorno) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  TVTClientDataSet& ds = dados_.cdsDuplIrregular();
  for (ds.First(); !ds.Eof(); ds.Next()) {
#ifdef COBRANCA_FALHA_IRREGULAR_PERDIDA
    // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
    if (ds.RecNo() == 1) continue;
#endif
    const QString controle = ds.FieldByName("NUMCONTROLE_DI").AsString();
    // A row the processing added names its receivable (found, it may be,
    // by nosso número); the import's are found by their control number.
    const TField& duplicata = ds.FieldByName("DUPLICATA_DI");
    const int id = duplicata.IsNull() ? DecodificarNumeroControle(controle, db).ID : duplicata.AsInteger();
    auto q = Comando(
        db, QStringLiteral("INSERT INTO RETORNO_COBRANCA_IRREG (COD_RI, RETORNO_RI, DUPLICATA_RI, "
                           "NOSSO_NUMERO_RI, OCORRENCIA_RI,\n"
                           "  MOTIVO_RI, NUM_CONTROLE_RI, TIPO_RI)\n"
                           "VALUES (:COD, :RETORNO, :DUPLICATA, :NOSSONUM, :OCORR, :MOTIVO, :NUMCONTROLE, :TIPO)"));
    q->ParamByName("COD").SetAsInteger(0);  // the table's trigger takes the next key
    q->ParamByName("RETORNO").SetAsInteger(codRetorno);
    q->ParamByName("DUPLICATA").SetAsInteger(id);
    q->ParamByName("NOSSONUM").SetAsString(ds.FieldByName("NOSSONUMERO_DI").AsString());
    q->ParamByName("OCORR").SetAsString(ds.FieldByName("OCORRENCIA_DI").AsString());
    q->ParamByName("MOTIVO").SetAsString(ds.FieldByName("MOTIVO_DI").AsString());
    q->ParamByName("NUMCONTROLE").SetAsString(controle);
    // The line's kind, which what it holds is read by (kTipoRespostaAmbigua).
    const TField& tipo = ds.FieldByName("TIPO_DI");
    q->ParamByName("TIPO").SetValue(tipo.IsNull() ? QVariant() : QVariant(tipo.AsInteger()));
    q->ExecSQL();
  }
}

void TProcessamentoRetorno::Limpar() {
  dados_.Limpar();
}

bool TProcessamentoRetorno::Processar(const TEntradaProcessamento& entrada,
                                      const std::function<void()>& imprimir) {
  Verificar(entrada);
  int etapa = 0;
  bool confirmado = false;
  try {
    const TResultadoProcessamento resultado = Executar(entrada);
    confirmado = true;
    if (!resultado.JaAplicadas.isEmpty())
      Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Processar retorno"),
                          TextoJaAplicadas(resultado.JaAplicadas));
    if (!resultado.NaoProcessadas.isEmpty())
      Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Processar retorno"),
                          TextoNaoProcessadas(resultado.NaoProcessadas));
    if (!resultado.NaoReutilizadas.isEmpty())
      Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Processar retorno"),
                          TextoNaoReutilizadas(resultado.NaoReutilizadas));
    if (!resultado.BaixadasDepois.isEmpty())
      Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Processar retorno"),
                          TextoBaixadasDepois(resultado.BaixadasDepois));
    if (!resultado.Baixas.empty())
      Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Processar retorno"),
                          TextoBaixasEfetuadas(resultado.Baixas));
    etapa = 1;
    if (imprimir) imprimir();
    Limpar();
  } catch (const ERecusaRetorno&) {
    // The transaction could not begin: a refusal like those before it.
    throw;
  } catch (const std::exception& e) {
    GravarErrorLog(MensagemDe(e));
    Limpar();
    QString texto = etapa == 0 ? QStringLiteral("Falha ao executar o script. Retorno não processado.")
                               : QStringLiteral("Falha ao gerar o relatório.");
    // A failure the user can act on (another station holding the same rows)
    // is explained in Portuguese; the database's own text stays in the log.
    const auto* banco = dynamic_cast<const EDatabaseError*>(&e);
    if (etapa == 0 && banco && TipoErroBanco(banco->Message()) != TTipoErroBanco::Outro)
      texto += QStringLiteral("\n\n") + MensagemErroBanco(*banco, QStringLiteral("processar o retorno"));
    Mensagens().Mostrar(TTipoMensagem::Erro, QStringLiteral("Erro"), texto);
  }
  return confirmado;
}
