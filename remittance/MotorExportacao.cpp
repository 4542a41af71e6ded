#include "remittance/MotorExportacao.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "accounts/CobreBemX.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErroArquivo.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/ThreadRemessa.h"

namespace {

// On the disk before the commit: after a power loss the committed
// remittance must find its file under the pending name.
void GravarNoDisco(const QString& arquivo) {
  const QString causa = remessa::SincronizarArquivo(arquivo);
  if (!causa.isEmpty())
    throw ERemessa(QStringLiteral("Não foi possível gravar o arquivo de remessa %1 no disco: %2.")
                       .arg(QDir::toNativeSeparators(arquivo), causa));
}

// Copies the CobreBemX buffer to the pending name `destino` (a name of this
// export alone), flushed to the disk; a failure removes what was written
// and names its cause.
void CopiarArquivo(const QString& origem, const QString& destino) {
  const QByteArray bytes = LerArquivoRemessa(origem);
  const QByteArray caminho = QFile::encodeName(destino);
  int erro = 0;
  const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    erro = errno;
  } else {
    for (qsizetype feito = 0; erro == 0 && feito < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.constData() + feito, static_cast<size_t>(bytes.size() - feito));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) erro = n < 0 ? errno : EIO;
      else feito += n;
    }
    if (::close(fd) != 0 && erro == 0) erro = errno;
    if (erro != 0) ::unlink(caminho.constData());
  }
  if (erro != 0)
    throw ERemessa(QStringLiteral("Não foi possível gravar o arquivo de remessa %1: %2.")
                       .arg(QDir::toNativeSeparators(destino), QString::fromStdString(bol::CausaErroArquivo(erro))));
  GravarNoDisco(destino);
}

}  // namespace

TMotorBolBoleto::TMotorBolBoleto(QSqlDatabase conexao, bol::TBolBoleto& boleto, const TContextoRemessa& contexto)
    : boleto_(boleto), titulos_(std::move(conexao), boleto, contexto) {}

void TMotorBolBoleto::ConfigurarConta(const QString& nomeArquivo) {
  titulos_.ConfigurarConta(nomeArquivo);
}

void TMotorBolBoleto::Configurar(qint64 proximoNossoNumero, QStringList&) {
  boleto_.ListadeBoletos().Clear();
  titulos_.Contador = proximoNossoNumero;
}

void TMotorBolBoleto::Adicionar(TVTClientDataSet& selecao, int codRemessa, QStringList& log) {
  titulos_.AdicionarTituloBol(selecao, codRemessa, log);
}

TRemessaGravada TMotorBolBoleto::Gravar(TRegistrosRemessa& registros, TVTClientDataSet& selecao, int codRemessa,
                                        int numeroRemessa, QStringList& log) {
  return registros.GravarRemessa(selecao, codRemessa, numeroRemessa, QString::fromStdString(boleto_.DirArqRemessa),
                                 QString::fromStdString(boleto_.NomeArqRemessa), false, log);
}

// The file takes its final name only once the remittance is committed: the
// model writes it under the pending name.
void TMotorBolBoleto::GerarArquivo(int numeroRemessa, const QString& pendente, QStringList& log,
                                   const std::function<void(const QString&)>& aposEtapa) {
  const std::string nomeFinal = boleto_.NomeArqRemessa;
  boleto_.NomeArqRemessa = QFileInfo(pendente).fileName().toStdString();
  TThreadRemessaBol thread;
  thread.FBolBoleto = &boleto_;
  thread.FNumeroRemessa = numeroRemessa;
  log << QStringLiteral("ThreadRemessaBol");
  thread.Start();
  thread.Aguardar();
  boleto_.NomeArqRemessa = nomeFinal;
  // The titles served to write the file. The screen's component would
  // otherwise hold them until its next export: a long remittance's titles
  // are the largest part of the memory its export takes.
  boleto_.ListadeBoletos().DevolverMemoria();
  GravarNoDisco(pendente);
  if (aposEtapa) aposEtapa(QStringLiteral("ThreadRemessaBol"));
}

void TMotorBolBoleto::Falhou(bool) {
  boleto_.ListadeBoletos().DevolverMemoria();
}

TMotorCobreBemX::TMotorCobreBemX(QSqlDatabase conexao, TCobreBemX& componente, const TContextoRemessa& contexto)
    : componente_(componente), contexto_(contexto), documentos_(std::move(conexao), componente, contexto) {}

void TMotorCobreBemX::ConfigurarConta(const QString& nomeArquivo) {
  nomeArquivo_ = nomeArquivo;
  documentos_.ConfigurarConta();
}

void TMotorCobreBemX::Configurar(qint64 proximoNossoNumero, QStringList& log) {
  documentos_.ConfigurarComponente(proximoNossoNumero, log);
}

void TMotorCobreBemX::Adicionar(TVTClientDataSet& selecao, int codRemessa, QStringList& log) {
  documentos_.AdicionarDocumentoCobreBemX(selecao, codRemessa, log);
}

// The component writes into a buffer of the cache folder; the remittance
// records that buffer's name.
TRemessaGravada TMotorCobreBemX::Gravar(TRegistrosRemessa& registros, TVTClientDataSet& selecao, int codRemessa,
                                        int numeroRemessa, QStringList& log) {
  const QString cache = QDir(contexto_.Pasta()).filePath(QStringLiteral("Cache"));
  if (!QDir().mkpath(cache))
    throw ERemessa(QStringLiteral("Não foi possível criar a pasta ") + cache + QStringLiteral("."));
  componente_.ArquivoRemessa.Diretorio = cache + QLatin1Char('/');
  componente_.ArquivoRemessa.Arquivo = nomeArquivo_ + QStringLiteral(".buf");
  buffer_ = componente_.ArquivoRemessa.Diretorio + componente_.ArquivoRemessa.Arquivo;
  return registros.GravarRemessa(selecao, codRemessa, numeroRemessa, Conta().REMESSA_CO,
                                 componente_.ArquivoRemessa.Arquivo, true, log);
}

// The buffer goes to the file's pending name before the commit, as the
// boleto model's file does: a station lost after the commit leaves a file
// the next export or screen opening publishes.
void TMotorCobreBemX::GerarArquivo(int numeroRemessa, const QString& pendente, QStringList& log,
                                   const std::function<void(const QString&)>&) {
  const TContaCobranca& conta = Conta();
  const QString banco = conta.BANCO_CO;
  log << QStringLiteral("GetSequencia");
  componente_.ArquivoRemessa.Sequencia = numeroRemessa;
  log << QStringLiteral("Calcular Dados Boletos");
  if (!(conta.BANCO_NOSSONUMERO_CC != "S" && PerfilBanco(banco).CalculaSoComNossoNumeroDoBanco))
    componente_.CalcularDadosBoletos();
  TThreadRemessa thread;
  thread.FCobrebemX = &componente_;
  thread.Ajuste = AjusteDoContexto(contexto_, componente_);
  log << QStringLiteral("ThreadRemessa");
  thread.Start();
  thread.Aguardar();
  log << QStringLiteral("Buffer Temp");
  if (!AguardarArquivo(buffer_))
    throw ERemessa(QStringLiteral("O arquivo de remessa não foi encontrado: ") + buffer_);
  log << QStringLiteral("SaveToFile Buffer");
  CopiarArquivo(buffer_, pendente);
}

qint64 TMotorCobreBemX::ProximoNossoNumero() const {
  return componente_.ProximoNossoNumero;
}

// The component's file names follow the published file.
void TMotorCobreBemX::Publicado(const QString& arquivoFinal, QStringList& log) {
  log << QStringLiteral("CobreBem Diretorio") << QStringLiteral("CobreBem Arquivo");
  const QFileInfo final(arquivoFinal);
  componente_.ArquivoRemessa.Diretorio = final.path() + QLatin1Char('/');
  componente_.ArquivoRemessa.Arquivo = final.fileName();
  QFile::remove(buffer_);
}

void TMotorCobreBemX::Removido() {
  QFile::remove(buffer_);
}

// Before the commit nothing of the export may stay.
void TMotorCobreBemX::Falhou(bool confirmada) {
  if (!confirmada && !buffer_.isEmpty() && QFileInfo::exists(buffer_)) QFile::remove(buffer_);
}
