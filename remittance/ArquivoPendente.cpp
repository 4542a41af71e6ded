#include "remittance/ArquivoPendente.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <algorithm>
#include <functional>
#include <set>

#include "boleto/BolErroArquivo.h"
#include "data/FbConnection.h"
#include "data/MapeamentoCaminhos.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/ConsultasRemessa.h"
#include "remittance/NumeracaoRemessa.h"

namespace remessa {

namespace {

const QString kSufixo = QStringLiteral(".pendente");

QString MarcaConta(const QString& codConta) {
  return QString::fromLatin1(codConta.toUtf8().toHex());
}

// "<final>.<COD_RC>.<conta><sufixo>": the pending name an earlier version
// wrote (without the remittance's mark), and the mark of a lost file.
QString NomeSemMarca(const QString& final, int codRemessa, const QString& codConta, const QString& sufixo) {
  return final + QStringLiteral(".%1.%2").arg(codRemessa).arg(MarcaConta(codConta)) + sufixo;
}

// The mark a lost file leaves in its folder.
const QString kSufixoPerdido = QStringLiteral(".perdido");
QString NomePerdido(const QString& final, int codRemessa, const QString& codConta) {
  return NomeSemMarca(final, codRemessa, codConta, kSufixoPerdido);
}

enum class TEstadoRemessa { Inexistente, Enviada, Desfeita, EmParte, Alheia };

// What a pending file's remittance holds, read with its row.
struct TRemessaDoPendente {
  TEstadoRemessa Estado = TEstadoRemessa::Inexistente;
  QStringList Enviadas;      // EmParte: the receivables still marked as sent in the file
  QStringList Reutilizadas;  // EmParte: those freed before the file took its name
};

// The receivables of the remittance whose row was reused ('U') or not,
// "NUM/ORD-FILIAL" each.
QStringList DuplicatasDaRemessa(const QSqlDatabase& db, int codRemessa, bool reutilizadas) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT TRIM(D.NUM_DP) || '/' || TRIM(D.ORD_DP) || '-' || D.FILIAL_DP DOC, "
                         "RD.SITUACAO_RD FROM REMESSA_COBRANCA_DUPL RD JOIN DUPLICATAS D ON D.ID_DP = "
                         "RD.DUPLICATA_RD WHERE RD.REMESSA_COBRANCA_RD = :COD ORDER BY D.FILIAL_DP, "
                         "D.NUM_DP, D.ORD_DP"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  QStringList docs;
  for (q->Open(); !q->Eof(); q->Next())
    if ((q->FieldByName(QStringLiteral("SITUACAO_RD")).AsString().trimmed() == QLatin1String("U")) ==
        reutilizadas)
      docs << q->FieldByName(QStringLiteral("DOC")).AsString().trimmed();
  return docs;
}

// A remittance whose row is committed is still sent while it is not
// cancelled and none of its receivables was reused. The row is read holding
// it (WITH LOCK, as an update would): a cancel or reuse running beside waits
// for this transaction, and one that committed after it began makes the read
// fail instead of answering from an old snapshot.
//
// The pending name carries the remittance's code, which the database may
// hand out again when the station that drew it died before the generator
// was kept: the row is this file's only while it carries the file's name
// and the file's mark is the one the row gives (MarcaDaRemessa). Otherwise
// the file is a dead export's: neither its bank account nor its titles make
// it the row's, since the code drawn again may be another account's export
// of the same receivables.
//
// A pending name of the form written before the marks (`semMarca`) cannot
// show its mark: its remittance is judged by its row alone, as a marked
// file's is.
TRemessaDoPendente EstadoRemessa(const QSqlDatabase& db, int codRemessa, const QString& marca,
                                 const QString& final, bool semMarca) {
  TRemessaDoPendente r;
  auto rc =
      ComandoRemessa(db, QStringLiteral("SELECT SITUACAO_RC, REMESSA_RC FROM REMESSA_COBRANCA WHERE COD_RC = "
                                        ":COD WITH LOCK"));
  rc->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  rc->Open();
  if (rc->Eof()) return r;
  const QString nome = rc->FieldByName(QStringLiteral("REMESSA_RC")).AsString().trimmed();
  const QString situacao = rc->FieldByName(QStringLiteral("SITUACAO_RC")).AsString().trimmed();
  const qsizetype ponto = final.lastIndexOf(QLatin1Char('.'));
  if (!nome.isEmpty() && nome != (ponto > 0 ? final.left(ponto) : final)) {
    r.Estado = TEstadoRemessa::Alheia;
    return r;
  }
  if (!semMarca && (marca.isEmpty() || marca != MarcaDaRemessa(db, codRemessa))) {
    r.Estado = TEstadoRemessa::Alheia;
    return r;
  }
  if (situacao == QLatin1String("C")) {
    r.Estado = TEstadoRemessa::Desfeita;
    return r;
  }
  r.Reutilizadas = DuplicatasDaRemessa(db, codRemessa, true);
  if (r.Reutilizadas.isEmpty()) {
    r.Estado = TEstadoRemessa::Enviada;
    return r;
  }
  r.Enviadas = DuplicatasDaRemessa(db, codRemessa, false);
  r.Estado = r.Enviadas.isEmpty() ? TEstadoRemessa::Desfeita : TEstadoRemessa::EmParte;
  return r;
}

std::function<int(TOperacaoArquivo)>& FalhaInjetada() {
  static std::function<int(TOperacaoArquivo)> falha;
  return falha;
}

// 0, or the errno a test injects for this operation.
int Injetada(TOperacaoArquivo operacao) {
  return FalhaInjetada() ? FalhaInjetada()(operacao) : 0;
}

// 0, or the errno of the failure. renameat2 with RENAME_NOREPLACE replaces
// nothing atomically; a file system without it gets a hard link, which
// fails just as well when the name exists.
int RenomearSemSubstituir(const QByteArray& de, const QByteArray& para) {
  if (const int injetada = Injetada(TOperacaoArquivo::Renomear)) return injetada;
  if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (::link(de.constData(), para.constData()) != 0) return errno;
  ::unlink(de.constData());
  return 0;
}

int Sincronizar(const QByteArray& caminho, int modo) {
  if (const int injetada = Injetada(TOperacaoArquivo::Sincronizar)) return injetada;
  const int fd = ::open(caminho.constData(), modo | O_CLOEXEC);
  if (fd < 0) return errno;
  const int r = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return r;
}

// "<final>.<COD_RC>.<marca>.<conta>.pendente" → COD_RC, the mark and the
// final name; 0 when the name does not have that form. A name of the form
// before the marks ("<final>.<COD_RC>.<conta>.pendente") gives its code and
// an empty mark, which no row holds.
int CodigoDoPendente(const QString& pendente, const QString& conta, QString* marca, QString* final) {
  const QString semConta = pendente.left(pendente.size() - conta.size());
  const auto cortar = [](const QString& nome, QString* resto) {
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto <= 0) return QString();
    *resto = nome.left(ponto);
    return nome.mid(ponto + 1);
  };
  QString semMarca;
  const QString ultima = cortar(semConta, &semMarca);
  QString nomeFinal;
  const QString penultima = cortar(semMarca, &nomeFinal);
  bool ok = false;
  int cod = penultima.toInt(&ok);
  if (ok && cod > 0) {
    if (marca) *marca = ultima;
    if (final) *final = nomeFinal;
    return cod;
  }
  cod = ultima.toInt(&ok);
  if (!ok || cod <= 0) return 0;
  if (marca) marca->clear();
  if (final) *final = semMarca;
  return cod;
}

}  // namespace

QString CausaDoErro(int erro) {
  return QString::fromStdString(bol::CausaErroArquivo(erro));
}

QString NomePendente(const QString& arquivoFinal, int codRemessa, const QString& marca,
                     const QString& codConta) {
  return arquivoFinal + QStringLiteral(".%1.%2.%3").arg(codRemessa).arg(marca, MarcaConta(codConta)) +
         kSufixo;
}

QString PendenteDaRemessa(const QSqlDatabase& db, const QString& arquivoFinal, int codRemessa,
                          const QString& codConta) {
  const QString marcado = NomePendente(arquivoFinal, codRemessa, MarcaDaRemessa(db, codRemessa), codConta);
  if (QFileInfo::exists(marcado)) return marcado;
  // The form an earlier version wrote, without the mark.
  const QString antigo = NomeSemMarca(arquivoFinal, codRemessa, codConta, kSufixo);
  if (QFileInfo::exists(antigo)) return antigo;
  return {};
}

QString MarcaDaRemessa(const QSqlDatabase& db, int codRemessa) {
  auto rc = ComandoRemessa(db, QStringLiteral("SELECT COD_RC, CONTA_COBRANCA_RC, SEQUENCIA_RC, DATA_RC, "
                                              "ACAO_COBRANCA_RC FROM REMESSA_COBRANCA WHERE COD_RC = :COD"));
  rc->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  rc->Open();
  if (rc->Eof()) return {};
  QStringList partes;
  for (const char* campo : {"COD_RC", "CONTA_COBRANCA_RC", "SEQUENCIA_RC", "DATA_RC", "ACAO_COBRANCA_RC"})
    partes << rc->FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
  auto rd = ComandoRemessa(db, QStringLiteral("SELECT COD_RD, DUPLICATA_RD FROM REMESSA_COBRANCA_DUPL WHERE "
                                              "REMESSA_COBRANCA_RD = :COD ORDER BY COD_RD"));
  rd->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  for (rd->Open(); !rd->Eof(); rd->Next())
    partes << rd->FieldByName(QStringLiteral("COD_RD")).AsString() + QLatin1Char(':') +
                  rd->FieldByName(QStringLiteral("DUPLICATA_RD")).AsString();
  return QString::fromLatin1(
      QCryptographicHash::hash(partes.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha1)
          .toHex()
          .left(12));
}

namespace {

QString ArquivoPerdido(int codRemessa, const QString& final) {
  return QStringLiteral(
             "O arquivo da remessa %1 se perdeu: ele não está na pasta %2, nem com o nome %3 nem pendente. A "
             "remessa %1 ficou sem arquivo e deve ser cancelada (ou ter todas as suas duplicatas "
             "reutilizadas) antes que as suas duplicatas possam ser enviadas de novo.")
      .arg(codRemessa)
      .arg(QDir::toNativeSeparators(QFileInfo(final).path()), QFileInfo(final).fileName());
}

// One file of the account's pending names (see ConcluirPendentes), under the
// lock of its remittance row: the transaction of the caller when there is
// one (the export's), else its own, committed once the file is done.
TDestinoPendente ConcluirArquivo(const QSqlDatabase& db, const QDir& dir, const QString& nome,
                                 const QString& codConta, bool descartar, TPendentesConcluidos& feitos) {
  const QString sufixo = QLatin1Char('.') + MarcaConta(codConta) + kSufixo;
  const QString caminho = dir.filePath(nome);
  const qsizetype fimMarca = nome.indexOf(sufixo) + sufixo.size();
  QString final;
  QString marca;
  const int codRemessa = CodigoDoPendente(nome.left(fimMarca), sufixo, &marca, &final);
  if (codRemessa == 0) return TDestinoPendente::Mantido;
  TTransactionScope transacao(db);
  const bool semMarca = marca.isEmpty() && fimMarca == nome.size();
  const TRemessaDoPendente remessa = EstadoRemessa(db, codRemessa, marca, final, semMarca);
  const TEstadoRemessa estado = remessa.Estado;
  TDestinoPendente destino = TDestinoPendente::Mantido;
  if (semMarca && (estado == TEstadoRemessa::Desfeita || estado == TEstadoRemessa::EmParte)) {
    // An earlier version's file whose remittance was cancelled or reused
    // since: whatever it is (that remittance's or a dead export's), it
    // carries receivables that are free again or were never sent. Never
    // published; kept (its row cannot show it is the remittance's), named.
    destino = TDestinoPendente::NaoPublicado;
    feitos.Log << QStringLiteral("Pendente sem marca de remessa desfeita mantido: ") + nome;
    feitos.Avisos << QStringLiteral(
                         "O arquivo %1 foi gravado por uma versão anterior do programa para a remessa %2, que "
                         "depois foi cancelada ou teve duplicatas reutilizadas: ele não deve ser enviado ao "
                         "banco. Apague-o.")
                         .arg(QDir::toNativeSeparators(caminho))
                         .arg(codRemessa);
  } else if (semMarca && estado != TEstadoRemessa::Inexistente) {
    // An earlier version's file of a live remittance: its row cannot tell
    // whether the file is the remittance's own or a dead export's that
    // drew the code again. Published, it could register titles twice;
    // deleted, it could lose a committed remittance's only file. It stays
    // for the clerk, named at each opening and export.
    destino = TDestinoPendente::NaoPublicado;
    feitos.Log << QStringLiteral("Pendente sem marca mantido: ") + nome;
    feitos.Avisos << QStringLiteral(
                         "O arquivo %1 foi gravado por uma versão anterior do programa e não foi liberado "
                         "para envio: confira se ele é o arquivo da remessa %2 antes de enviá-lo ao banco "
                         "com o nome %3. Não o apague: a remessa %2 continua enviada e este pode ser o seu "
                         "único arquivo. Se ele não for dela, cancele a remessa %2 (em Cancelar Remessa) "
                         "para que as suas duplicatas possam ser enviadas de novo.")
                         .arg(QDir::toNativeSeparators(caminho))
                         .arg(codRemessa)
                         .arg(final);
  } else if (estado == TEstadoRemessa::Alheia && fimMarca == nome.size()) {
    // A dead export's file whose code another remittance took since: it
    // never takes a name. The account's next export deletes it (no export
    // of the account is writing then); until then the clerk is told.
    if (descartar && QFile::remove(caminho)) {
      destino = TDestinoPendente::Removido;
      feitos.Log << QStringLiteral("Pendente de exportação não confirmada removido: ") + nome;
      feitos.Avisos << QStringLiteral(
                           "O arquivo %1, de uma exportação que não terminou, foi apagado da pasta: "
                           "ele não deve ser enviado ao banco.")
                           .arg(QDir::toNativeSeparators(caminho));
    } else if (!descartar) {
      feitos.Log << QStringLiteral("Pendente de exportação não confirmada mantido: ") + nome;
      feitos.Avisos << QStringLiteral(
                           "O arquivo %1 é de uma exportação que não terminou (o código %2 que ele "
                           "traz é de outra remessa). Ele não deve ser enviado ao banco; a próxima "
                           "exportação desta conta o apagará.")
                           .arg(QDir::toNativeSeparators(caminho))
                           .arg(codRemessa);
    }
  } else if (fimMarca < nome.size()) {
    // The generator's temporary file of a pending name: its writer died.
    // Before the folder was flushed it may be all that holds a committed
    // remittance's file, so only that of an uncommitted one goes.
    if (descartar && (estado == TEstadoRemessa::Inexistente || estado == TEstadoRemessa::Alheia) &&
        QFile::remove(caminho))
      feitos.Log << QStringLiteral("Temporário removido: ") + nome;
  } else if (estado == TEstadoRemessa::Inexistente) {
    if (descartar && QFile::remove(caminho)) {
      feitos.Log << QStringLiteral("Pendente descartado: ") + nome;
      feitos.Avisos << QStringLiteral(
                           "O arquivo %1, de uma exportação que não terminou, foi apagado da pasta: "
                           "ele não deve ser enviado ao banco.")
                           .arg(QDir::toNativeSeparators(caminho));
    }
  } else if (estado == TEstadoRemessa::Desfeita) {
    // Also the file a cancel set aside and could not remove after its
    // commit.
    if (QFile::remove(caminho)) {
      destino = TDestinoPendente::Removido;
      feitos.Log << QStringLiteral("Pendente de remessa desfeita removido: ") + nome;
      feitos.Avisos << QStringLiteral(
                           "O arquivo %1 da remessa %2 foi retirado da pasta e apagado: a remessa foi "
                           "cancelada ou suas duplicatas foram reutilizadas. Ele não deve ser enviado "
                           "ao banco.")
                           .arg(final)
                           .arg(codRemessa);
    }
  } else if (estado == TEstadoRemessa::EmParte) {
    // Some receivables were freed, the others are still sent in this file:
    // published, it would register the freed ones too; deleted, the others
    // would be sent in no file. It stays where it is for the clerk.
    destino = TDestinoPendente::NaoPublicado;
    feitos.Log << QStringLiteral("Pendente de remessa reutilizada em parte mantido: ") + nome;
    feitos.Avisos << QStringLiteral(
                         "O arquivo %1 da remessa %2 não foi liberado para envio: parte das suas duplicatas "
                         "foi reutilizada antes disso (%3), e as outras continuam marcadas como enviadas "
                         "nele (%4). Cancele a remessa ou reutilize também essas duplicatas; o arquivo "
                         "está em %5.")
                         .arg(final)
                         .arg(codRemessa)
                         .arg(remessa.Reutilizadas.join(QStringLiteral(", ")),
                              remessa.Enviadas.join(QStringLiteral(", ")), QDir::toNativeSeparators(caminho));
  } else if (!QFileInfo::exists(caminho) && !QFileInfo::exists(dir.filePath(final))) {
    // The file is gone before it took its name (its folder removed, the
    // pending file deleted): the remittance is committed without a file.
    destino = TDestinoPendente::Perdido;
    // Where the folder still is, a mark of the loss stays in it, so that
    // each opening of the screen names the remittance (a file the clerk
    // took away after sending it leaves no such mark).
    if (dir.exists()) {
      QFile perdido(dir.filePath(NomePerdido(final, codRemessa, codConta)));
      if (perdido.open(QIODevice::WriteOnly)) perdido.close();
    }
    feitos.Log << QStringLiteral("Arquivo perdido: ") + nome;
    feitos.Avisos << ArquivoPerdido(codRemessa, dir.filePath(final));
  } else {
    const QString alvo = dir.filePath(final);
    const QString causa = PublicarPendente(caminho, alvo);
    if (causa.isEmpty()) {
      destino = TDestinoPendente::Publicado;
      feitos.Log << QStringLiteral("Pendente concluído: ") + final;
    } else {
      destino = TDestinoPendente::NaoPublicado;
      feitos.Log << QStringLiteral("Pendente não concluído: ") + nome + QStringLiteral(" - ") + causa;
      feitos.Avisos << QStringLiteral(
                           "O arquivo da remessa %1 não pôde receber o nome %2: %3. O arquivo está "
                           "em %4.")
                           .arg(codRemessa)
                           .arg(QDir::toNativeSeparators(alvo), causa, QDir::toNativeSeparators(caminho));
    }
  }
  transacao.Commit();
  return destino;
}

}  // namespace

TPendentesConcluidos ConcluirPendentes(const QSqlDatabase& db, const QString& pasta, const QString& codConta,
                                       bool descartar) {
  TPendentesConcluidos feitos;
  const QDir dir(pasta);
  const QString sufixo = QLatin1Char('.') + MarcaConta(codConta) + kSufixo;
  for (const QString& nome : dir.entryList({QLatin1Char('*') + sufixo + QLatin1Char('*')}, QDir::Files)) {
    try {
      ConcluirArquivo(db, dir, nome, codConta, descartar, feitos);
    } catch (const EDatabaseError& e) {
      // Its remittance is being cancelled or reused right now: the file is
      // left for the next look, which will find that work committed.
      if (descartar) throw;
      feitos.Log << QStringLiteral("Pendente não examinado: ") + nome + QStringLiteral(" - ") + e.Message();
    }
  }
  return feitos;
}

TDestinoPendente ConcluirPendenteDaRemessa(const QSqlDatabase& db, const QString& pendente,
                                           const QString& codConta, TPendentesConcluidos& feitos) {
  const QFileInfo f(pendente);
  return ConcluirArquivo(db, f.dir(), f.fileName(), codConta, false, feitos);
}

QString AfastarArquivo(const QSqlDatabase& db, const QString& arquivo, int codRemessa,
                       const QString& codConta, QString* afastado) {
  const QString pendente = NomePendente(arquivo, codRemessa, MarcaDaRemessa(db, codRemessa), codConta);
  const int erro = RenomearSemSubstituir(QFile::encodeName(arquivo), QFile::encodeName(pendente));
  if (erro != 0) return CausaDoErro(erro);
  Sincronizar(QFile::encodeName(QFileInfo(arquivo).absolutePath()), O_RDONLY | O_DIRECTORY);
  if (afastado) *afastado = pendente;
  return {};
}

namespace {

// The live remittances of the ERP bank account `codConta` the bank has not
// answered yet whose file is neither in `pasta` under its final name nor
// pending there, and whose publish left the mark of the loss in the folder.
// A file the clerk took out of the folder after sending it is not missed:
// it left no mark. A folder this station cannot read tells nothing of its
// files: none is named, and `foraDeAlcance` says whether the folder held
// remittances to look at.
QStringList RemessasSemArquivo(const QSqlDatabase& db, const QString& codConta, const QString& pasta,
                               bool* foraDeAlcance) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RC.COD_RC, RC.REMESSA_RC, RC.ACAO_COBRANCA_RC, C.BANCO_CO FROM REMESSA_COBRANCA RC "
                         "JOIN CONTAS_COBRANCA CC ON CC.COD_CC = RC.CONTA_COBRANCA_RC "
                         "JOIN CONTA C ON C.COD_CO = CC.CONTA_CC "
                         "WHERE CC.CONTA_CC = :CONTA AND COALESCE(RC.SITUACAO_RC, '') <> 'C' AND "
                         "COALESCE(TRIM(RC.REMESSA_RC), '') <> '' AND "
                         "EXISTS (SELECT 1 FROM REMESSA_COBRANCA_DUPL RD WHERE RD.REMESSA_COBRANCA_RD = "
                         "RC.COD_RC AND COALESCE(RD.SITUACAO_RD, '') <> 'U') AND "
                         "NOT EXISTS (SELECT 1 FROM REMESSA_COBRANCA_DUPL RD WHERE RD.REMESSA_COBRANCA_RD = "
                         "RC.COD_RC AND COALESCE(TRIM(RD.SITUACAO_RD), '') NOT IN ('', 'E', 'U')) "
                         "ORDER BY RC.COD_RC"));
  q->ParamByName(QStringLiteral("CONTA")).SetAsString(codConta);
  const QDir dir(pasta);
  const bool legivel = PastaLegivel(pasta);
  QStringList avisos;
  for (q->Open(); !q->Eof(); q->Next()) {
    if (!legivel) {
      *foraDeAlcance = true;
      break;
    }
    const int cod = q->FieldByName(QStringLiteral("COD_RC")).AsInteger();
    const QString final = q->FieldByName(QStringLiteral("REMESSA_RC")).AsString().trimmed() +
                          TNumeracaoRemessa::Extensao(q->FieldByName(QStringLiteral("BANCO_CO")).AsString().trimmed());
    if (QFileInfo::exists(dir.filePath(final))) continue;
    if (!dir.entryList({QStringLiteral("%1.%2.*").arg(final).arg(cod) + kSufixo}, QDir::Files).isEmpty()) continue;
    if (!QFileInfo::exists(dir.filePath(NomePerdido(final, cod, codConta)))) continue;
    const QString acao = q->FieldByName(QStringLiteral("ACAO_COBRANCA_RC")).AsString().trimmed();
    // An instruction's receivables stay in their entry remittance: only
    // its cancel undoes what its export wrote (an abatement, a discount).
    const bool instrucao = !acao.isEmpty() && acao != QLatin1String("01");
    avisos << (instrucao ? QStringLiteral(
                               "O arquivo %1 da remessa %2 se perdeu: ele não está na pasta %3, nem com o seu nome "
                               "nem pendente. A remessa %2 é de uma instrução de cobrança que o banco não recebeu: "
                               "ela deve ser cancelada em Cancelar Remessa (onde o arquivo aparece como perdido), "
                               "o que desfaz o que ela gravou nas duplicatas.")
                         : QStringLiteral(
                               "O arquivo %1 da remessa %2 se perdeu: ele não está na pasta %3, nem com o seu nome "
                               "nem pendente. A remessa %2 deve ser cancelada (ou ter todas as suas duplicatas "
                               "reutilizadas) antes que as suas duplicatas possam ser enviadas de novo."))
                  .arg(final)
                  .arg(cod)
                  .arg(QDir::toNativeSeparators(pasta));
  }
  return avisos;
}

QString PastaForaDeAlcance(const QString& pasta) {
  return QStringLiteral(
             "A pasta de remessas %1 não pode ser lida desta estação (o compartilhamento não está "
             "conectado ou o servidor não responde): os arquivos de remessa dela não foram conferidos, e "
             "nenhuma remessa foi dada como perdida por isso. Não cancele nem reutilize remessas por causa "
             "desta mensagem; abra a tela de novo quando a pasta estiver acessível.")
      .arg(QDir::toNativeSeparators(pasta));
}

}  // namespace

bool PastaLegivel(const QString& pasta) {
  if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) return false;
  DIR* d = ::opendir(QFile::encodeName(pasta).constData());
  if (!d) return false;
  ::closedir(d);
  return true;
}

QList<TArquivoPerdido> ArquivosPerdidos(const QString& pasta, const QString& codConta) {
  QList<TArquivoPerdido> perdidos;
  const QString sufixo = QLatin1Char('.') + MarcaConta(codConta) + kSufixoPerdido;
  const QDir dir(pasta);
  for (const QFileInfo& f : dir.entryInfoList({QLatin1Char('*') + sufixo}, QDir::Files)) {
    // "<final>.<COD_RC>.<conta>.perdido"
    const QString semSufixo = f.fileName().left(f.fileName().size() - sufixo.size());
    const qsizetype ponto = semSufixo.lastIndexOf(QLatin1Char('.'));
    if (ponto <= 0) continue;
    bool ok = false;
    const int cod = semSufixo.mid(ponto + 1).toInt(&ok);
    if (!ok || cod <= 0) continue;
    perdidos.append({semSufixo.left(ponto), cod, f.lastModified()});
  }
  return perdidos;
}

namespace {

// The final file of the remittance and its bank account and folder as this
// station reaches it; false without a row or a folder it can map.
bool ArquivoDaRemessa(const QSqlDatabase& db, int codRemessa, QString* final, QString* conta, QString* pasta) {
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT RC.REMESSA_RC, CC.CONTA_CC, C.REMESSA_CO, C.BANCO_CO FROM REMESSA_COBRANCA RC "
                         "JOIN CONTAS_COBRANCA CC ON CC.COD_CC = RC.CONTA_COBRANCA_RC JOIN CONTA C ON "
                         "C.COD_CO = CC.CONTA_CC WHERE RC.COD_RC = :COD"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  if (q->Eof()) return false;
  const QString nome = q->FieldByName(QStringLiteral("REMESSA_RC")).AsString().trimmed();
  if (nome.isEmpty()) return false;
  try {
    *pasta = CaminhoLocal(q->FieldByName(QStringLiteral("REMESSA_CO")).AsString());
  } catch (const std::exception&) {
    return false;
  }
  *final = nome + TNumeracaoRemessa::Extensao(q->FieldByName(QStringLiteral("BANCO_CO")).AsString().trimmed());
  *conta = q->FieldByName(QStringLiteral("CONTA_CC")).AsString().trimmed();
  return true;
}

}  // namespace

bool RemessaPerdida(const QSqlDatabase& db, int codRemessa) {
  QString final, conta, pasta;
  if (!ArquivoDaRemessa(db, codRemessa, &final, &conta, &pasta) || !PastaLegivel(pasta)) return false;
  return QFileInfo::exists(QDir(pasta).filePath(NomePerdido(final, codRemessa, conta)));
}

void RemoverMarcaResolvida(const QSqlDatabase& db, int codRemessa) {
  QString final, conta, pasta;
  if (!ArquivoDaRemessa(db, codRemessa, &final, &conta, &pasta)) return;
  const QString marca = QDir(pasta).filePath(NomePerdido(final, codRemessa, conta));
  if (!QFileInfo::exists(marca)) return;
  auto q = ComandoRemessa(
      db, QStringLiteral("SELECT COUNT(*) N FROM REMESSA_COBRANCA RC WHERE RC.COD_RC = :COD AND "
                         "COALESCE(RC.SITUACAO_RC, '') <> 'C' AND EXISTS (SELECT 1 FROM REMESSA_COBRANCA_DUPL RD "
                         "WHERE RD.REMESSA_COBRANCA_RD = RC.COD_RC AND COALESCE(RD.SITUACAO_RD, '') <> 'U')"));
  q->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  q->Open();
  if (q->FieldByName(QStringLiteral("N")).AsInteger() == 0) QFile::remove(marca);
}

TPendentesConcluidos PublicarPendentesDasContas(const QSqlDatabase& db,
                                                const QList<QPair<QString, QString>>& contasEPastas) {
  TPendentesConcluidos feitos;
  // One folder may be written several ways: it is looked at once per bank
  // account, by the directory it is.
  using TChaveVista = std::pair<QString, TIdentidadePasta>;
  std::set<TChaveVista> vistas;
  // Each bank account's remittances without a file are looked for once, in
  // its folder as this station reaches it (also a folder that is gone).
  QList<QPair<QString, QString>> semArquivo;
  for (const auto& [conta, pastaBanco] : contasEPastas) {
    if (conta.trimmed().isEmpty() || pastaBanco.trimmed().isEmpty()) continue;
    QString pasta;
    try {
      pasta = CaminhoLocal(pastaBanco);
    } catch (const std::exception&) {
      continue;  // a Windows folder no mapping covers: the export says so
    }
    if (std::none_of(semArquivo.cbegin(), semArquivo.cend(), [&](const auto& p) { return p.first == conta; }))
      semArquivo.append({conta, pasta});
    const std::optional<TIdentidadePasta> identidade = IdentidadePasta(pasta);
    if (!identidade) continue;
    const TChaveVista chave{conta, *identidade};
    if (vistas.contains(chave)) continue;
    vistas.insert(chave);
    const TPendentesConcluidos r = ConcluirPendentes(db, pasta, conta, false);
    feitos.Log << r.Log;
    feitos.Avisos << r.Avisos;
  }
  QStringList foraDeAlcance;
  for (const auto& [conta, pasta] : semArquivo) {
    try {
      // The marks of losses resolved since (the remittance cancelled or
      // its receivables reused) go.
      for (const TArquivoPerdido& p : ArquivosPerdidos(pasta, conta)) RemoverMarcaResolvida(db, p.Remessa);
      bool fora = false;
      feitos.Avisos << RemessasSemArquivo(db, conta, pasta, &fora);
      // Said once per folder, whatever the accounts that share it.
      if (fora && !foraDeAlcance.contains(PastaForaDeAlcance(pasta))) foraDeAlcance << PastaForaDeAlcance(pasta);
    } catch (const EDatabaseError& e) {
      feitos.Log << QStringLiteral("Remessas sem arquivo não examinadas: ") + conta + QStringLiteral(" - ") +
                        e.Message();
    }
  }
  feitos.Avisos << foraDeAlcance;
  return feitos;
}

bool PendenteDoNome(const QString& arquivoFinal) {
  const QFileInfo f(arquivoFinal);
  for (const QString& nome : f.dir().entryList({f.fileName() + QStringLiteral(".*") + kSufixo}, QDir::Files)) {
    // "<final>.<COD_RC>.<marca>.<conta>.pendente" (or the form before the
    // marks, without one): the code right after the final name.
    const QString meio = nome.mid(f.fileName().size() + 1, nome.size() - f.fileName().size() - 1 - kSufixo.size());
    const QStringList partes = meio.split(QLatin1Char('.'));
    bool ok = false;
    if ((partes.size() == 2 || partes.size() == 3) && partes[0].toInt(&ok) > 0 && ok) return true;
  }
  return false;
}

QString PublicarPendente(const QString& pendente, const QString& arquivoFinal) {
  const int erro = RenomearSemSubstituir(QFile::encodeName(pendente), QFile::encodeName(arquivoFinal));
  if (erro == 0) {
    Sincronizar(QFile::encodeName(QFileInfo(arquivoFinal).absolutePath()), O_RDONLY | O_DIRECTORY);
    return {};
  }
  // Another workstation finishing the same file got there first.
  if (erro == ENOENT && !QFileInfo::exists(pendente) && QFileInfo::exists(arquivoFinal)) return {};
  return CausaDoErro(erro);
}

QString SincronizarArquivo(const QString& arquivo) {
  int erro = Sincronizar(QFile::encodeName(arquivo), O_RDONLY);
  if (erro == 0)
    erro = Sincronizar(QFile::encodeName(QFileInfo(arquivo).absolutePath()), O_RDONLY | O_DIRECTORY);
  return erro == 0 ? QString() : CausaDoErro(erro);
}

}  // namespace remessa

namespace remessa {

std::optional<TIdentidadePasta> IdentidadePasta(const QString& pasta) {
  struct stat st {};
  if (pasta.isEmpty() || ::stat(QFile::encodeName(pasta).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return std::nullopt;
  return TIdentidadePasta{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

bool MesmaPasta(const QString& a, const QString& b) {
  auto local = [](const QString& pasta) {
    try {
      return CaminhoLocal(pasta.trimmed());
    } catch (const std::exception&) {
      return pasta.trimmed();  // a Windows folder no mapping covers stays as written
    }
  };
  const QString la = local(a), lb = local(b);
  // A folder is what it is, not how it is spelled: a link, a bind mount, a
  // share reached with other letter case on a case-insensitive mount all
  // give the one directory the file system knows.
  const std::optional<TIdentidadePasta> ia = IdentidadePasta(la), ib = IdentidadePasta(lb);
  if (ia && ib) return *ia == *ib;
  // A folder that does not resolve (missing, unreachable) is compared as
  // written, without its trailing separators and "." or ".." steps.
  return QDir::cleanPath(QFileInfo(la).absoluteFilePath()) == QDir::cleanPath(QFileInfo(lb).absoluteFilePath());
}

void InjetarFalhaDeArquivo(std::function<int(TOperacaoArquivo)> falha) {
  FalhaInjetada() = std::move(falha);
}

}  // namespace remessa
