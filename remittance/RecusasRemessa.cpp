/*
 * Collects the reasons that stop three actions: cancelling a remittance, reusing one of its
 * receivables, or releasing an invoice. Each reason is a TRecusa holding a motive, the remittance,
 * the receivable, its document and a message. RecusasDesfazer reads the present rows for each item
 * (its rows in the remittance, unprocessed imports, lost instruction files, a file not yet
 * renamed) and appends one TRecusa for each problem found. TextoDasRecusas then merges them,
 * following the kOrdem order, into one text without repeats. SituacaoNoCancelamento gives one
 * label per receivable for the cancel dialog. ConferirRecusas runs the same checks again right
 * before a write and throws when any remain.
 */
#include "remittance/RecusasRemessa.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <algorithm>

#include "data/DataError.h"
#include "data/MapeamentoCaminhos.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/NumeracaoRemessa.h"

namespace remessa {

namespace {

// Trimming lets padded CHAR columns compare equal to the plain "N", "A" and "U" used below.
QString Campo(const TVTSQLQuery& q, const char* campo) {
  return q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// The sentence the cancel dialog shows for the rows it draws in red.
const QString kLinhasInvalidas = QStringLiteral(
    "Não é possível cancelar esta remessa pois uma ou mais duplicatas já foram reutilizadas ou possuem "
    "retorno do banco.");

// The order the reasons are told in, and the status of a row they hold.
constexpr TMotivoRecusa kOrdem[] = {
    TMotivoRecusa::RespostaAmbigua,      TMotivoRecusa::Reutilizada,      TMotivoRecusa::Quitada,
    TMotivoRecusa::RespostaDoBanco,      TMotivoRecusa::RetornoNaoProcessado,
    TMotivoRecusa::InstrucaoPerdida,     TMotivoRecusa::ExportacaoEmAndamento,
};

// The kOrdem order and these labels decide what the cancel dialog shows beside each row.
QString Situacao(TMotivoRecusa m) {
  switch (m) {
    case TMotivoRecusa::RespostaAmbigua: return QStringLiteral("Retorno de remessa incerta");
    case TMotivoRecusa::Reutilizada: return QStringLiteral("Reutilizada");
    case TMotivoRecusa::Quitada: return QStringLiteral("Duplicata Quitada ou Cancelada");
    case TMotivoRecusa::RespostaDoBanco: return QStringLiteral("Possui retorno");
    case TMotivoRecusa::RetornoNaoProcessado: return QStringLiteral("Retorno importado não processado");
    case TMotivoRecusa::InstrucaoPerdida: return QStringLiteral("Instrução com arquivo perdido");
    case TMotivoRecusa::ExportacaoEmAndamento: return QStringLiteral("Exportação não concluída");
  }
  return {};
}

// What the rows of the receivable in the remittance hold now.
struct TLinha {
  // This stays false when the receivable has no row in the remittance, and the caller then skips
  // the row checks.
  bool Existe = false;
  QString Situacao;  // SITUACAO_RD
  QString NossoNumero;
  bool BancoN = false;  // the company numbers the titles
  bool Aberta = false;  // STATUS_DP 'A'
  bool Instrucao = false;
};

// Several rows of one receivable in one remittance can exist. Only the newest one (highest COD_RD)
// is read.
TLinha LerLinha(const QSqlDatabase& db, int id, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RD.SITUACAO_RD, D.NUMDUPBANCO_DP, D.STATUS_DP, CC.BANCO_NOSSONUMERO_CC, "
                         "RC.ACAO_COBRANCA_RC FROM REMESSA_COBRANCA_DUPL RD JOIN DUPLICATAS D ON D.ID_DP = "
                         "RD.DUPLICATA_RD JOIN REMESSA_COBRANCA RC ON RC.COD_RC = RD.REMESSA_COBRANCA_RD "
                         "JOIN CONTAS_COBRANCA CC ON CC.COD_CC = RC.CONTA_COBRANCA_RC WHERE RD.DUPLICATA_RD = :ID "
                         "AND RD.REMESSA_COBRANCA_RD = :COD ORDER BY RD.COD_RD DESC"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  TLinha l;
  if (q->Eof()) return l;
  l.Existe = true;
  l.Situacao = Campo(*q, "SITUACAO_RD");
  l.NossoNumero = Campo(*q, "NUMDUPBANCO_DP");
  l.BancoN = Campo(*q, "BANCO_NOSSONUMERO_CC") == QLatin1String("N");
  l.Aberta = Campo(*q, "STATUS_DP") == QLatin1String("A");
  l.Instrucao = RemessaDeInstrucao(Campo(*q, "ACAO_COBRANCA_RC"));
  return l;
}

// The import not processed that names the receivable in the remittance (or
// in any, when it was matched by nosso número): "arquivo (conta de cobrança
// N)"; empty when none.
QString RetornoImportado(const QSqlDatabase& db, int id, int codRemessa) {
  // FIRST 1 names a single import even when several match. With codRemessa 0, only imports stored
  // with REMESSA_RM 0 can match.
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT FIRST 1 ARQUIVO_RM, CONTA_COBRANCA_RM FROM RETORNO_COBRANCA_IMPORTADO WHERE "
                         "DUPLICATA_RM = :ID AND (REMESSA_RM = :COD OR REMESSA_RM = 0)"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  if (q->Eof()) return {};
  return QStringLiteral("%1 (conta de cobrança %2)").arg(Campo(*q, "ARQUIVO_RM"), Campo(*q, "CONTA_COBRANCA_RM"));
}

// The live instruction remittances of the receivable whose file was lost,
// from the remittance `codRemessa` on (`depois`: only later ones): COD_RC
// and name.
QList<std::pair<int, QString>> InstrucoesPerdidas(const QSqlDatabase& db, int id, int codRemessa, bool depois) {
  // Rows already reused ('U') and remittances already cancelled ('C') are left out. Each remaining
  // instruction remittance is then checked by RemessaPerdida.
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RC.COD_RC, RC.REMESSA_RC, RC.ACAO_COBRANCA_RC FROM REMESSA_COBRANCA_DUPL RD "
                         "JOIN REMESSA_COBRANCA RC ON RC.COD_RC = RD.REMESSA_COBRANCA_RD WHERE "
                         "RD.DUPLICATA_RD = :ID AND RD.REMESSA_COBRANCA_RD >= :COD AND "
                         "COALESCE(RD.SITUACAO_RD, '') <> 'U' AND COALESCE(RC.SITUACAO_RC, '') <> 'C' "
                         "ORDER BY RC.COD_RC"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  // Worked example: cancelling remittance 40 searches from 41 on, so a lost instruction in
  // remittance 40 itself does not refuse its own cancel.
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(depois ? codRemessa + 1 : codRemessa);
  QList<std::pair<int, QString>> perdidas;
  for (q->Open(); !q->Eof(); q->Next()) {
    if (!RemessaDeInstrucao(Campo(*q, "ACAO_COBRANCA_RC"))) continue;
    const int cod = q->FieldByName(QStringLiteral("COD_RC")).AsInteger();
    if (RemessaPerdida(db, cod)) perdidas.append({cod, Campo(*q, "REMESSA_RC")});
  }
  return perdidas;
}

// The pending file of the remittance in its folder, as this station reaches
// it; empty when none (or the folder cannot be reached).
QString PendenteDaRemessaPorCodigo(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RC.REMESSA_RC, CC.CONTA_CC, C.REMESSA_CO, C.BANCO_CO FROM REMESSA_COBRANCA RC "
                         "JOIN CONTAS_COBRANCA CC ON CC.COD_CC = RC.CONTA_COBRANCA_RC JOIN CONTA C ON "
                         "C.COD_CO = CC.CONTA_CC WHERE RC.COD_RC = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  // A remittance with an empty name has no file to look for.
  if (q->Eof() || Campo(*q, "REMESSA_RC").isEmpty()) return {};
  QString pasta;
  try {
    pasta = CaminhoLocal(Campo(*q, "REMESSA_CO"));
  } catch (const std::exception&) {
    return {};  // a folder this station cannot reach holds no file of it
  }
  // The file name is the remittance name plus its bank's extension, joined to this station's path
  // for the bank account's folder.
  const QString final = QDir(pasta).filePath(Campo(*q, "REMESSA_RC") + TNumeracaoRemessa::Extensao(Campo(*q, "BANCO_CO")));
  return PendenteDaRemessa(db, final, codRemessa, Campo(*q, "CONTA_CC"));
}

// The receivables of the remittance still marked as sent in it.
QList<std::pair<int, QString>> EnviadasDaRemessa(const QSqlDatabase& db, int codRemessa) {
  // DOC is written NUM/ORD-FILIAL with trimmed parts. Reused rows are not listed, because they no
  // longer travel in the file.
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT D.ID_DP, TRIM(D.NUM_DP) || '/' || TRIM(D.ORD_DP) || '-' || D.FILIAL_DP DOC FROM "
                         "REMESSA_COBRANCA_DUPL RD JOIN DUPLICATAS D ON D.ID_DP = RD.DUPLICATA_RD WHERE "
                         "RD.REMESSA_COBRANCA_RD = :COD AND COALESCE(RD.SITUACAO_RD, '') <> 'U' ORDER BY "
                         "D.FILIAL_DP, D.NUM_DP, D.ORD_DP"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  QList<std::pair<int, QString>> enviadas;
  for (q->Open(); !q->Eof(); q->Next())
    enviadas.append({q->FieldByName(QStringLiteral("ID_DP")).AsInteger(), Campo(*q, "DOC")});
  return enviadas;
}

QString NomeDaRemessa(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(db, QStringLiteral("SELECT REMESSA_RC FROM REMESSA_COBRANCA WHERE COD_RC = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  return q->Eof() ? QString() : Campo(*q, "REMESSA_RC");
}

// The newest live remittance whose name the receivable carries in
// REMESSA_DP; 0 when none.
int RemessaAtual(const QSqlDatabase& db, int id) {
  // The names are compared trimmed on both sides. The highest COD_RC wins when several live
  // remittances carry the same name.
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT FIRST 1 RC.COD_RC FROM REMESSA_COBRANCA_DUPL RD JOIN REMESSA_COBRANCA RC ON "
                         "RC.COD_RC = RD.REMESSA_COBRANCA_RD JOIN DUPLICATAS D ON D.ID_DP = RD.DUPLICATA_RD "
                         "WHERE RD.DUPLICATA_RD = :ID AND TRIM(RC.REMESSA_RC) = TRIM(D.REMESSA_DP) AND "
                         "COALESCE(RD.SITUACAO_RD, '') <> 'U' AND COALESCE(RC.SITUACAO_RC, '') <> 'C' "
                         "ORDER BY RC.COD_RC DESC"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q->Open();
  return q->Eof() ? 0 : q->FieldByName(QStringLiteral("COD_RC")).AsInteger();
}

}  // namespace

// DISTINCT lists a receivable once even when it has several rows in the remittance. Every
// situation is listed, reused rows included, so the cancel dialog can show why they block.
QList<TLiberacaoDuplicata> DuplicatasDaRemessa(const QSqlDatabase& db, int codRemessa) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT DISTINCT D.ID_DP, D.FILIAL_DP, D.NUM_DP, D.ORD_DP, TRIM(D.NUM_DP) || '/' || "
                         "TRIM(D.ORD_DP) || '-' || D.FILIAL_DP DOC FROM REMESSA_COBRANCA_DUPL RD JOIN DUPLICATAS D "
                         "ON D.ID_DP = RD.DUPLICATA_RD WHERE RD.REMESSA_COBRANCA_RD = :COD ORDER BY D.FILIAL_DP, "
                         "D.NUM_DP, D.ORD_DP"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  QList<TLiberacaoDuplicata> itens;
  for (q->Open(); !q->Eof(); q->Next())
    itens.append({q->FieldByName(QStringLiteral("ID_DP")).AsInteger(), codRemessa, Campo(*q, "DOC")});
  return itens;
}

QList<TRecusa> RecusasDesfazer(const QSqlDatabase& db, TDesfazer acao, const QList<TLiberacaoDuplicata>& lidos) {
  // A receivable given without its remittance (the release's rows) is
  // judged in the live remittance it is marked with.
  QList<TLiberacaoDuplicata> itens = lidos;
  // When no live remittance is found, Remessa stays 0. Every remittance check is then skipped,
  // except the lookup of imports stored with remittance 0.
  for (TLiberacaoDuplicata& d : itens)
    if (d.Remessa <= 0) d.Remessa = RemessaAtual(db, d.ID);
  QList<TRecusa> recusas;
  // RespostasAmbiguas runs once per remittance, not once per receivable.
  QMap<int, QList<TRespostaAmbigua>> ambiguasPorRemessa;
  QSet<int> remessasVistas;
  for (const TLiberacaoDuplicata& d : itens) {
    // Items without a receivable id produce no refusal.
    if (d.ID <= 0) continue;
    auto recusar = [&](TMotivoRecusa motivo, const QString& mensagem) {
      recusas.append({motivo, d.Remessa, d.ID, d.Documento, mensagem});
    };
    // A release is not refused for an ambiguous answer; only cancel and reuse are.
    if (d.Remessa > 0 && acao != TDesfazer::Liberar) {
      // A processed answer that may be this remittance's or another's.
      if (!ambiguasPorRemessa.contains(d.Remessa))
        ambiguasPorRemessa.insert(d.Remessa, RespostasAmbiguas(db, d.Remessa));
      const QList<TRespostaAmbigua>& ambiguas = ambiguasPorRemessa[d.Remessa];
      const auto ambigua =
          std::find_if(ambiguas.cbegin(), ambiguas.cend(), [&d](const auto& r) { return r.ID == d.ID; });
      if (ambigua != ambiguas.cend()) {
        QStringList codigos;
        for (int c : ambigua->Remessas) codigos << QString::number(c);
        recusar(TMotivoRecusa::RespostaAmbigua,
                acao == TDesfazer::Cancelar
                    ? RecusaRespostaAmbigua(d.Remessa, ambiguas)
                    : QStringLiteral("A duplicata %1 não pode ser reutilizada: um retorno processado trouxe para "
                                     "ela uma resposta do banco com um número de controle cortado por uma versão "
                                     "anterior, que pode ser de qualquer uma das remessas %2. Enquanto não se "
                                     "souber de qual remessa é a resposta, liberar a duplicata poderia enviar de "
                                     "novo um título registrado no banco.")
                          .arg(d.Documento, codigos.join(QStringLiteral(", "))));
      }
    }
    if (acao == TDesfazer::Cancelar && d.Remessa > 0) {
      // The cancel's own rows: what the bank answered, what was freed.
      const TLinha l = LerLinha(db, d.ID, d.Remessa);
      if (l.Existe) {
        // Any situation other than empty, 'E' or 'U' counts as the bank's answer to this row.
        const bool respondida =
            !l.Situacao.isEmpty() && l.Situacao != QLatin1String("E") && l.Situacao != QLatin1String("U");
        if (l.Situacao == QLatin1String("U"))
          recusar(TMotivoRecusa::Reutilizada, kLinhasInvalidas);
        else if (respondida)
          recusar(TMotivoRecusa::RespostaDoBanco, QString());
        // An instruction's receivable carries the nosso número of its
        // entry: only the bank's answer to the instruction itself keeps it.
        else if (!l.Instrucao && !l.NossoNumero.isEmpty() && !(l.BancoN && l.Aberta))
          recusar(l.BancoN ? TMotivoRecusa::Quitada : TMotivoRecusa::RespostaDoBanco,
                  l.BancoN ? kLinhasInvalidas : QString());
      }
    }
    // This check runs for every action, and the closing words of the message name the action being
    // refused.
    if (const QString importado = RetornoImportado(db, d.ID, d.Remessa); !importado.isEmpty())
      recusar(TMotivoRecusa::RetornoNaoProcessado,
              QStringLiteral("A duplicata %1 tem uma resposta do banco importada e ainda não processada na tela "
                             "de retorno (arquivo %2): processe o retorno, ou descarte a importação, antes de "
                             "%3.")
                  .arg(d.Documento, importado,
                       acao == TDesfazer::Cancelar    ? QStringLiteral("cancelar a remessa")
                       : acao == TDesfazer::Reutilizar ? QStringLiteral("reutilizar a duplicata")
                                                       : QStringLiteral("liberar a nota fiscal")));
    // The cancel of the lost instruction itself is what resolves it.
    for (const auto& [cod, nome] : InstrucoesPerdidas(db, d.ID, d.Remessa, acao == TDesfazer::Cancelar))
      recusar(TMotivoRecusa::InstrucaoPerdida,
              QStringLiteral("A duplicata %1 está também na remessa de instrução %2 (código %3), cujo arquivo se "
                             "perdeu antes de ir ao banco: cancele primeiro essa remessa em Cancelar Remessa (o "
                             "arquivo aparece na lista como perdido), o que desfaz o que a instrução gravou na "
                             "duplicata.")
                  .arg(d.Documento, nome)
                  .arg(cod));
    // Only the first item of each remittance runs this check, and a cancel skips it entirely.
    if (d.Remessa > 0 && acao != TDesfazer::Cancelar && !remessasVistas.contains(d.Remessa)) {
      remessasVistas.insert(d.Remessa);
      // A remittance whose file has not taken its name yet: released, its
      // receivables would still go in the file; freed in part, the others
      // would stay sent in a file that could neither take its name nor go.
      const QString pendente = PendenteDaRemessaPorCodigo(db, d.Remessa);
      if (!pendente.isEmpty()) {
        QSet<int> liberadas;
        QStringList documentos;
        // Every item given for the same remittance counts as released together, including the
        // current one.
        for (const TLiberacaoDuplicata& e : itens)
          if (e.Remessa == d.Remessa) {
            liberadas.insert(e.ID);
            documentos << e.Documento;
          }
        QStringList ficariam;
        for (const auto& [id, doc] : EnviadasDaRemessa(db, d.Remessa))
          if (!liberadas.contains(id)) ficariam << doc;
        // Worked example: the file sends A and B. A release is always refused. Reusing only A
        // leaves B sent and is refused, while reusing both A and B is allowed.
        if (acao == TDesfazer::Liberar || !ficariam.isEmpty())
          recusar(TMotivoRecusa::ExportacaoEmAndamento,
                  acao == TDesfazer::Liberar
                      ? QStringLiteral("Remessa %1 (código %2), arquivo em %3: liberadas %4")
                            .arg(NomeDaRemessa(db, d.Remessa))
                            .arg(d.Remessa)
                            .arg(QDir::toNativeSeparators(pendente), documentos.join(QStringLiteral(", ")))
                      : QStringLiteral("Remessa %1 (código %2), arquivo em %3: reutilizadas %4; continuariam "
                                       "enviadas %5")
                            .arg(NomeDaRemessa(db, d.Remessa))
                            .arg(d.Remessa)
                            .arg(QDir::toNativeSeparators(pendente), documentos.join(QStringLiteral(", ")),
                                 ficariam.join(QStringLiteral(", "))));
      }
    }
  }
  // The bank's answers of a cancel, told by remittance.
  QMap<int, int> respondidas;
  // Every RespostaDoBanco message of a remittance is rewritten with the same total, so
  // TextoDasRecusas shows it once. Worked example: three answered receivables in remittance 40
  // give one sentence ending "por 3 duplicata(s)".
  for (const TRecusa& r : recusas)
    if (r.Motivo == TMotivoRecusa::RespostaDoBanco) ++respondidas[r.Remessa];
  for (TRecusa& r : recusas)
    if (r.Motivo == TMotivoRecusa::RespostaDoBanco)
      r.Mensagem =
          QStringLiteral("Não é possível cancelar a remessa %1: o banco já respondeu por %2 duplicata(s) dela "
                         "(retorno processado). As duplicatas dessa remessa só saem dela pelo retorno do banco "
                         "ou por instruções de cobrança. Nada foi gravado.")
              .arg(r.Remessa)
              .arg(respondidas.value(r.Remessa));
  return recusas;
}

// The first motive in kOrdem order wins when a receivable has several refusals. A receivable with
// none is "Válida".
QString SituacaoNoCancelamento(const QList<TRecusa>& recusas, int idDuplicata) {
  for (TMotivoRecusa m : kOrdem)
    for (const TRecusa& r : recusas)
      if (r.Duplicata == idDuplicata && r.Motivo == m) return Situacao(m);
  return QStringLiteral("Válida");
}

// The result is empty when there are no refusals, and callers treat an empty text as permission to
// go on.
QString TextoDasRecusas(TDesfazer acao, const QList<TRecusa>& recusas, bool noDialogo) {
  QStringList textos;
  QStringList pendentes;
  for (TMotivoRecusa m : kOrdem) {
    for (const TRecusa& r : recusas) {
      if (r.Motivo != m) continue;
      QString texto = r.Mensagem;
      // The rows the cancel dialog draws in red, summed up in one sentence.
      if (noDialogo && acao == TDesfazer::Cancelar &&
          (m == TMotivoRecusa::RespostaDoBanco || m == TMotivoRecusa::Reutilizada || m == TMotivoRecusa::Quitada))
        texto = kLinhasInvalidas;
      // Pending files are held back so they can be listed together, under one explanation placed
      // after every other reason.
      if (m == TMotivoRecusa::ExportacaoEmAndamento) {
        if (!pendentes.contains(texto)) pendentes << texto;
        continue;
      }
      // Messages repeated word for word appear once.
      if (!textos.contains(texto)) textos << texto;
    }
  }
  if (!pendentes.isEmpty())
    textos << (acao == TDesfazer::Liberar
                   ? QStringLiteral("Nada foi gravado: o arquivo das remessas abaixo ainda não recebeu o seu nome "
                                    "na pasta (a exportação não terminou), e as duplicatas liberadas iriam ao "
                                    "banco nele. Abra de novo a tela de remessas (o arquivo recebe o seu nome) e "
                                    "tente novamente.\n\n")
                   : QStringLiteral(
                         "Nada foi gravado: o arquivo das remessas abaixo ainda não recebeu o seu nome na pasta "
                         "(a exportação não terminou), e reutilizar só parte das duplicatas delas deixaria as "
                         "outras marcadas como enviadas num arquivo que não pode ser publicado. Abra de novo a "
                         "tela de remessas (o arquivo recebe o seu nome) e tente novamente, ou reutilize todas "
                         "as duplicatas da remessa.\n\n")) +
                  pendentes.join(QLatin1Char('\n'));
  return textos.join(QStringLiteral("\n\n"));
}

// Runs the checks again at write time, because the rows may have changed since the search.
void ConferirRecusas(const QSqlDatabase& db, TDesfazer acao, const QList<TLiberacaoDuplicata>& itens) {
  QList<TRecusa> recusas = RecusasDesfazer(db, acao, itens);
  // A row freed since the search is met by the write, which names it.
  recusas.removeIf([](const TRecusa& r) { return r.Motivo == TMotivoRecusa::Reutilizada; });
  const QString texto = TextoDasRecusas(acao, recusas, false);
  // Only ExportacaoEmAndamento messages carry the header text; every other refusal throws its own
  // messages joined by blank lines.
  if (!texto.isEmpty()) throw EDatabaseError(texto);
}

}  // namespace remessa
