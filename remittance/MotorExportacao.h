#pragma once
// The two engines of a remittance export behind one interface: the boleto
// model (TMotorBolBoleto: one title per receivable, the file written by the
// model) and the CobreBemX component (TMotorCobreBemX: one document per
// receivable, the file written by the component into a buffer of the cache
// folder, rewritten at the positions its bank needs and copied).
//
// TExportacaoRemessa::Exportar (remittance/ExportacaoRemessa.h) runs the
// export's steps once, in this order, and asks the account's engine for
// the steps that differ:
//   ConfigurarConta, Configurar, Adicionar for each ticked receivable,
//   Gravar, GerarArquivo, ProximoNossoNumero before the commit; then
//   Publicado (the file under its final name) or Removido (the remittance
//   undone by another station before its file was published); Falhou after
//   any failure.
// Every step runs inside the export's transaction on the UI thread and
// reports its failures as exceptions that reach the export; `log` receives
// the step log's labels.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "remittance/DocumentosCobreBemX.h"
#include "remittance/RegistrosRemessa.h"
#include "remittance/TitulosRemessa.h"

class TCobreBemX;
class TVTClientDataSet;
namespace bol {
class TBolBoleto;
}

class TMotorExportacao {
 public:
  virtual ~TMotorExportacao() = default;

  // The account part of the engine's set-up; `nomeArquivo` is the file name
  // without extension (TNumeracaoRemessa::NomeArquivoRemessa).
  virtual void ConfigurarConta(const QString& nomeArquivo) = 0;
  // The engine set up for this export, its counter of the company's "nosso
  // número" starting at `proximoNossoNumero`
  // (TNumeracaoRemessa::LerProximoNossoNumero).
  virtual void Configurar(qint64 proximoNossoNumero, QStringList& log) = 0;
  // At most one title or document for the current row of the selection.
  virtual void Adicionar(TVTClientDataSet& selecao, int codRemessa, QStringList& log) = 0;
  // The remittance recorded (TRegistrosRemessa::GravarRemessa) under the
  // folder and file name the engine writes.
  virtual TRemessaGravada Gravar(TRegistrosRemessa& registros, TVTClientDataSet& selecao, int codRemessa,
                                 int numeroRemessa, QStringList& log) = 0;
  // The remittance file written under its pending name `pendente`
  // (remittance/ArquivoPendente.h) and flushed to the disk. `aposEtapa`, when
  // set, is told the steps a tool that follows an export waits for.
  virtual void GerarArquivo(int numeroRemessa, const QString& pendente, QStringList& log,
                            const std::function<void(const QString&)>& aposEtapa) = 0;
  // The company's next "nosso número" after this export's titles.
  virtual qint64 ProximoNossoNumero() const = 0;
  // After the commit: the file published under its final name `arquivoFinal`.
  virtual void Publicado(const QString& /*arquivoFinal*/, QStringList& /*log*/) {}
  // After the commit: the remittance was undone before its file was published.
  virtual void Removido() {}
  // After any failure, once the transaction is rolled back when it was still
  // open; `confirmada` when the remittance was committed. Never throws.
  virtual void Falhou(bool /*confirmada*/) {}
};

// The boleto model: the screen's boleto component writes the file.
class TMotorBolBoleto : public TMotorExportacao {
 public:
  // Keeps references to all three arguments.
  TMotorBolBoleto(QSqlDatabase conexao, bol::TBolBoleto& boleto, const TContextoRemessa& contexto);

  void ConfigurarConta(const QString& nomeArquivo) override;
  void Configurar(qint64 proximoNossoNumero, QStringList& log) override;
  void Adicionar(TVTClientDataSet& selecao, int codRemessa, QStringList& log) override;
  TRemessaGravada Gravar(TRegistrosRemessa& registros, TVTClientDataSet& selecao, int codRemessa,
                         int numeroRemessa, QStringList& log) override;
  void GerarArquivo(int numeroRemessa, const QString& pendente, QStringList& log,
                    const std::function<void(const QString&)>& aposEtapa) override;
  qint64 ProximoNossoNumero() const override { return titulos_.Contador; }
  void Falhou(bool confirmada) override;

 private:
  bol::TBolBoleto& boleto_;
  TTitulosRemessa titulos_;
};

// The CobreBemX component: it writes the file into a buffer in the cache
// folder of the data folder, which is copied to the pending name.
class TMotorCobreBemX : public TMotorExportacao {
 public:
  // Keeps references to all three arguments.
  TMotorCobreBemX(QSqlDatabase conexao, TCobreBemX& componente, const TContextoRemessa& contexto);

  void ConfigurarConta(const QString& nomeArquivo) override;
  void Configurar(qint64 proximoNossoNumero, QStringList& log) override;
  void Adicionar(TVTClientDataSet& selecao, int codRemessa, QStringList& log) override;
  TRemessaGravada Gravar(TRegistrosRemessa& registros, TVTClientDataSet& selecao, int codRemessa,
                         int numeroRemessa, QStringList& log) override;
  void GerarArquivo(int numeroRemessa, const QString& pendente, QStringList& log,
                    const std::function<void(const QString&)>& aposEtapa) override;
  qint64 ProximoNossoNumero() const override;
  void Publicado(const QString& arquivoFinal, QStringList& log) override;
  void Removido() override;
  void Falhou(bool confirmada) override;

 private:
  const TContaCobranca& Conta() const { return *contexto_.Conta; }

  TCobreBemX& componente_;
  const TContextoRemessa& contexto_;
  TDocumentosCobreBemX documentos_;
  QString nomeArquivo_;  // the file name without extension, from ConfigurarConta
  QString buffer_;       // the component's file in the cache folder, once Gravar named it
};
