#include "remittance/ArquivoPendente.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>

#include "boleto/BolErroArquivo.h"
#include "data/FbConnection.h"
#include "data/MapeamentoCaminhos.h"
#include "remittance/ComandoRemessa.h"

namespace remessa {

namespace {

const QString kSufixo = QStringLiteral(".pendente");

QString MarcaConta(const QString& codConta) {
  return QString::fromLatin1(codConta.toUtf8().toHex());
}

enum class TEstadoRemessa { Inexistente, Enviada, Desfeita };

// A remittance whose row is committed is still sent while it is not
// cancelled and none of its receivables was reused. The row is read holding
// it (WITH LOCK, as an update would): a cancel or reuse running beside waits
// for this transaction, and one that committed after it began makes the read
// fail instead of answering from an old snapshot.
TEstadoRemessa EstadoRemessa(const QSqlDatabase& db, int codRemessa) {
  auto rc = ComandoRemessa(db, QStringLiteral("SELECT SITUACAO_RC FROM REMESSA_COBRANCA WHERE COD_RC = :COD "
                                              "WITH LOCK"));
  rc->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  rc->Open();
  if (rc->Eof()) return TEstadoRemessa::Inexistente;
  if (rc->FieldByName(QStringLiteral("SITUACAO_RC")).AsString().trimmed() == QLatin1String("C"))
    return TEstadoRemessa::Desfeita;
  auto rd = ComandoRemessa(db, QStringLiteral("SELECT COUNT(*) N FROM REMESSA_COBRANCA_DUPL WHERE "
                                              "REMESSA_COBRANCA_RD = :COD AND SITUACAO_RD = 'U'"));
  rd->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
  rd->Open();
  return rd->FieldByName(QStringLiteral("N")).AsInteger() > 0 ? TEstadoRemessa::Desfeita
                                                              : TEstadoRemessa::Enviada;
}

QString Causa(int erro) {
  return QString::fromStdString(bol::CausaErroArquivo(erro));
}

// 0, or the errno of the failure. renameat2 with RENAME_NOREPLACE replaces
// nothing atomically; a file system without it gets a hard link, which
// fails just as well when the name exists.
int RenomearSemSubstituir(const QByteArray& de, const QByteArray& para) {
  if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (::link(de.constData(), para.constData()) != 0) return errno;
  ::unlink(de.constData());
  return 0;
}

int Sincronizar(const QByteArray& caminho, int modo) {
  const int fd = ::open(caminho.constData(), modo | O_CLOEXEC);
  if (fd < 0) return errno;
  const int r = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return r;
}

// "<final>.<COD_RC>.<conta>.pendente" → COD_RC and the final name; 0 when
// the name does not have that form.
int CodigoDoPendente(const QString& pendente, const QString& marca, QString* final) {
  const QString semMarca = pendente.left(pendente.size() - marca.size());
  const qsizetype ponto = semMarca.lastIndexOf(QLatin1Char('.'));
  bool ok = false;
  const int cod = ponto > 0 ? semMarca.mid(ponto + 1).toInt(&ok) : 0;
  if (!ok) return 0;
  if (final) *final = semMarca.left(ponto);
  return cod;
}

}  // namespace

QString NomePendente(const QString& arquivoFinal, int codRemessa, const QString& codConta) {
  return arquivoFinal + QStringLiteral(".%1.%2").arg(codRemessa).arg(MarcaConta(codConta)) + kSufixo;
}

namespace {

// One file of the account's pending names (see ConcluirPendentes), under the
// lock of its remittance row: the transaction of the caller when there is
// one (the export's), else its own, committed once the file is done.
TDestinoPendente ConcluirArquivo(const QSqlDatabase& db, const QDir& dir, const QString& nome,
                                 const QString& marca, bool descartar, TPendentesConcluidos& feitos) {
  const QString caminho = dir.filePath(nome);
  const qsizetype fimMarca = nome.indexOf(marca) + marca.size();
  QString final;
  const int codRemessa = CodigoDoPendente(nome.left(fimMarca), marca, &final);
  if (codRemessa == 0) return TDestinoPendente::Mantido;
  TTransactionScope transacao(db);
  const TEstadoRemessa estado = EstadoRemessa(db, codRemessa);
  TDestinoPendente destino = TDestinoPendente::Mantido;
  if (fimMarca < nome.size()) {
    // The generator's temporary file of a pending name: its writer died.
    // Before the folder was flushed it may be all that holds a committed
    // remittance's file, so only that of an uncommitted one goes.
    if (descartar && estado == TEstadoRemessa::Inexistente && QFile::remove(caminho))
      feitos.Log << QStringLiteral("Temporário removido: ") + nome;
  } else if (estado == TEstadoRemessa::Inexistente) {
    if (descartar && QFile::remove(caminho)) feitos.Log << QStringLiteral("Pendente descartado: ") + nome;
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
  const QString marca = QLatin1Char('.') + MarcaConta(codConta) + kSufixo;
  for (const QString& nome : dir.entryList({QLatin1Char('*') + marca + QLatin1Char('*')}, QDir::Files)) {
    try {
      ConcluirArquivo(db, dir, nome, marca, descartar, feitos);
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
  return ConcluirArquivo(db, f.dir(), f.fileName(), QLatin1Char('.') + MarcaConta(codConta) + kSufixo, false,
                         feitos);
}

QString AfastarArquivo(const QString& arquivo, int codRemessa, const QString& codConta, QString* afastado) {
  const QString pendente = NomePendente(arquivo, codRemessa, codConta);
  const int erro = RenomearSemSubstituir(QFile::encodeName(arquivo), QFile::encodeName(pendente));
  if (erro != 0) return Causa(erro);
  Sincronizar(QFile::encodeName(QFileInfo(arquivo).absolutePath()), O_RDONLY | O_DIRECTORY);
  if (afastado) *afastado = pendente;
  return {};
}

TPendentesConcluidos PublicarPendentesDasContas(const QSqlDatabase& db,
                                                const QList<QPair<QString, QString>>& contasEPastas) {
  TPendentesConcluidos feitos;
  QSet<QPair<QString, QString>> vistas;
  for (const auto& [conta, pastaBanco] : contasEPastas) {
    if (conta.trimmed().isEmpty() || pastaBanco.trimmed().isEmpty() || vistas.contains({conta, pastaBanco})) continue;
    vistas.insert({conta, pastaBanco});
    QString pasta;
    try {
      pasta = CaminhoLocal(pastaBanco);
    } catch (const std::exception&) {
      continue;  // a Windows folder no mapping covers: the export says so
    }
    if (!QFileInfo(pasta).isDir()) continue;
    const TPendentesConcluidos r = ConcluirPendentes(db, pasta, conta, false);
    feitos.Log << r.Log;
    feitos.Avisos << r.Avisos;
  }
  return feitos;
}

bool PendenteDoNome(const QString& arquivoFinal) {
  const QFileInfo f(arquivoFinal);
  for (const QString& nome : f.dir().entryList({f.fileName() + QStringLiteral(".*") + kSufixo}, QDir::Files)) {
    // "<final>.<COD_RC>.<conta>.pendente": exactly two parts between.
    const QString meio = nome.mid(f.fileName().size() + 1, nome.size() - f.fileName().size() - 1 - kSufixo.size());
    const QStringList partes = meio.split(QLatin1Char('.'));
    bool ok = false;
    if (partes.size() == 2 && partes[0].toInt(&ok) > 0 && ok) return true;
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
  return Causa(erro);
}

QString SincronizarArquivo(const QString& arquivo) {
  int erro = Sincronizar(QFile::encodeName(arquivo), O_RDONLY);
  if (erro == 0)
    erro = Sincronizar(QFile::encodeName(QFileInfo(arquivo).absolutePath()), O_RDONLY | O_DIRECTORY);
  return erro == 0 ? QString() : Causa(erro);
}

}  // namespace remessa
