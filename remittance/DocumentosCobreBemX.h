#pragma once
// The remittance through the CobreBemX component (accounts of engine 0): the
// account part of the component's set-up, its set-up for an export, one
// collection document per ticked receivable, and the rewrite of fixed
// positions of the file the component wrote, per bank and layout, before
// the export copies it to its final place.
//
// Statements bind their values and run inside the export's transaction;
// errors of the component, the database and the rewrite reach the export.
// UI thread only (the generator thread uses the component while the UI
// thread only waits; see remittance/ThreadRemessa.h).
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "accounts/CobreBemX.h"
#include "remittance/ContextoRemessa.h"

class TVTClientDataSet;

class TDocumentosCobreBemX {
 public:
  // The object keeps references to all three arguments.
  TDocumentosCobreBemX(QSqlDatabase conexao, TCobreBemX& cobreBemX, const TContextoRemessa& contexto);

  // The account part of the engine's configuration: CodigoAgencia and
  // NumeroContaCorrente from AGENCIA_CC and NUMCONTA_CC.
  void ConfigurarConta();

  // The component set up for an export (documents cleared, numbering,
  // layout, print type, extra configuration, beneficiary code, the
  // CodigoConvenioLider entries of layout CBR641, NaoGerarRegistroDetalhe3).
  // `proximoNossoNumero` is TNumeracaoRemessa::LerProximoNossoNumero; it
  // becomes the counter and the component's ProximoNossoNumero.
  void ConfigurarComponente(qint64 proximoNossoNumero, QStringList& log);

  // The counter of the company's "nosso número" (a bank whose profile has
  // NossoNumeroPelaMascara numbers its documents from it).
  qint64 Contador = 1;

  // A document of the component already carries the control number of the
  // current row.
  bool DocumentoJaIncluido(const TVTClientDataSet& selecao, int codRemessa) const;
  // Adds at most one document for the current row of the selection.
  void AdicionarDocumentoCobreBemX(TVTClientDataSet& selecao, int codRemessa, QStringList& log);

 private:
  QString Banco() const;
  const TContaCobranca& Conta() const { return *contexto_.Conta; }

  QSqlDatabase conexao_;
  TCobreBemX& cobreBemX_;
  const TContextoRemessa& contexto_;
  int nossoNumeroRepres_ = -1;
};

// What the rewrite reads besides the lines.
struct TAjusteRemessa {
  QString Banco;           // BancoConta
  QString CodigoAgencia;   // the component's CodigoAgencia
  QString CodigoCarteira;  // the component's CodigoCarteira
  QString IdentificacaoEntrega;
  bool NossoNumeroPeloBanco = false;
  QString Modalidade756 = QStringLiteral("  ");
  int BaixaDevolucao = 0;
  int DiasBaixa = 0;
  TParametros ParametrosConta;
};
TAjusteRemessa AjusteDoContexto(const TContextoRemessa& contexto, const TCobreBemX& cobreBemX);

// Rewrites the lines of a remittance file in place at the positions its bank
// and layout require, as the bank's profile says: CNAB 400 (a first line of
// 400 characters), CNAB 240 (240 characters) and the correspondent-bank
// parameters of every bank; a first line of any other
// length changes nothing. Lines shorter than a position they would need are
// left alone at that position. ERemessa naming the line when a date to move
// forward is not a valid date.
void AjustarLinhasRemessa(QStringList& linhas, const TAjusteRemessa& ajuste);

// The bytes of the remittance file the component wrote; ERemessa naming it
// when it cannot be opened.
QByteArray LerArquivoRemessa(const QString& arquivo);

// The file form: reads the file (Windows-1252, CR LF or LF), rewrites its
// lines and writes them back (Windows-1252, each line ended by CR LF),
// through a temporary file renamed over it.
void AjustarArquivoRemessa(const QString& arquivo, const TAjusteRemessa& ajuste);

// Waits, processing pending events, until the file exists; false when it
// does not appear within `limiteMs` (the component writes its file before
// GravaArquivoRemessa returns; a file that never appears must end the
// export instead of hanging it).
bool AguardarArquivo(const QString& arquivo, int limiteMs = 30000);
