#pragma once
// The settlement of the paid occurrences of a return: each paid receivable
// gets its settlement (status "Q", dates, discounted flag, audit rows), a
// receipt (RECEBTO), its open discount, abatement and additions moved into
// its running totals, and its amount added to a settlement batch and to the
// ledger postings per branch and credit date. At the end of the run the
// batches (BXINTEG, with their mean credit and due dates) and the postings
// (LANCTO, history "60") are written.
//
// TBaixaRetorno is the state of one run. It runs inside the transaction that
// return processing holds on the connection given: it neither begins nor
// ends one, and every failure (EDatabaseError) goes up to the caller, which
// rolls the whole run back. Amounts are exact (bol::Money) from the
// occurrence row to the database.
//
// UI thread only.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include "accounts/ContaCobranca.h"
#include "boleto/BolMoney.h"
#include "data/uClasses.h"
#include "data/uFuncoes.h"
#include "returns/ClassificacaoRetorno.h"

struct TOcorrenciaImportada;

// What settlement reads of one occurrence (TOcorrenciaImportada).
struct TOcorrenciaBaixa {
  QString Banco;
  QString Carteira;
  int TipoCobranca = 0;
  int Filial = 0;
  bool Pagamento = false;
  QDate DataOcorrencia;
  QDate DataCredito;
  QDate DataCreditoGravar;
  QDate DataVencimento;
  QDate DTQUITACAO;
  QDate DTBAIXA;
  QString STATUS;
  bol::Money ValorPago;
  bol::Money ValorJurosPago;
  bol::Money ValorMultaPaga;
  bol::Money ValorDebito;  // what the receivable owed at the import
  bol::Money ValorTitulo;  // the title's value as the file states it (0: none)
  bol::Money ValorDesconto;
  bol::Money ValorAbatimento;
  bol::Money ValorOutrasDespesas;
  bol::Money ValorOutrosCreditos;
  bol::Money ValorTarifa;

  // The settlement's part of an imported occurrence; an amount or a
  // collection type it lacks reads as 0, a status as empty.
  static TOcorrenciaBaixa De(const TOcorrenciaImportada& ocorrencia);
};

// The settings of one run that do not come from the account row.
struct TOpcoesBaixa {
  // Account parameters (empty when absent): a batch per credit date when
  // BAIXA_DIFERENTE_DATACREDITO is "S"; the fee joins the commission base of
  // CobreBemX accounts when SOMAR_TARIFA_BASE_COMIS is "S".
  QString BaixaDiferenteDataCredito;
  QString SomarTarifaBaseComis;
  // PARAM group TESSALY, default "N": GERAR_LANCTO_DESCONTADAS (post the
  // credit of discounted receivables) and GERAR_LANCTO_DESCONTADAS_VRPAG
  // (with the paid value rather than 0).
  bool GerarLanctoDescontadas = false;
  bool GerarLanctoDescontadasVrPag = false;
  QString Usuario;  // the logged user: audit rows and USUARIO_BX
  QDate Hoje;       // the workstation's date
};

// True when the receivable of the occurrence is a discounted one (its
// credit went to the bank's discount operation, not to the account).
bool DuplicataDescontada(const TOcorrenciaBaixa& oc, const TContaCobranca& conta);

// The Itaú rule: for a bank whose profile has JurosForaDoValorPago, unless
// the account sums the paid interest itself (SOMAR_JUROS_PAGO_RET "S"), the
// interest is added to the paid value of the receipt, the batch and the
// posting. Whether the bank's occurrence row carries the fine paid inside
// its other expenses is the profile's MultaNasOutrasDespesas.
bool JurosItau(const TOcorrenciaBaixa& oc, const TContaCobranca& conta);

// The discount a liquidation books on the receipt and the receivable's
// totals: the one the file states; where it states none, the standing
// discount of `vigentes` (CondicoesVigentes) when the payer paid by its
// limit (LimiteDesconto; none when that is not known) exactly the debit
// less it, without charges; else none.
bol::Money DescontoConcedido(const TOcorrenciaBaixa& oc, const TCondicoesVigentes& vigentes);

// The abatement a liquidation books: the one the file states; where it
// states none, the standing abatement of `vigentes`, unless the payer paid
// the whole title (the paid value less the charges the file states, with
// its discount, reaches the title's value the file states, or without one
// the debit read at the import plus that abatement): an abatement the bank
// did not grant, sent and not yet answered, or refused in an answer
// processed later, is then not booked as taken. Knowing neither value, the
// standing abatement.
bol::Money AbatimentoConcedido(const TOcorrenciaBaixa& oc, const TCondicoesVigentes& vigentes);

// What a liquidation books as granted to the payer, on the receipt and in
// the receivable's totals alike, and what the under-payment margin takes
// off what is owed: the discount of DescontoConcedido, and the abatement
// of AbatimentoConcedido.
struct TConcedido {
  bol::Money Desconto;
  bol::Money Abatimento;
};
TConcedido Concedido(const TOcorrenciaBaixa& oc, const TCondicoesVigentes& vigentes);

// The amount the settlement posts for a payment (receipt, batch, credit):
// the paid value, with the interest added by the Itaú rule. A payment
// whose amount is 0 is never settled.
bol::Money ValorLiquidado(const TOcorrenciaBaixa& oc, const TContaCobranca& conta);

// The weighted mean date of the postings of one batch: the earliest date
// plus the value-weighted mean distance to it in whole days, cut toward
// zero. `hoje` when the batch's values do not sum above 0.
QDate VencMed(const TLancamentos& lancamentos, int numBaixa, const QDate& hoje);

class TBaixaRetorno {
 public:
  // `conexao`: the connection holding the run's transaction. `conta`: the
  // selected account (COD_CC, LAYOUT_RETORNO_CC, SOMAR_JUROS_PAGO_RET,
  // DESCONTADA_CC, TIPO_CONFIG_CC, FILIAL_CO, TPBAIXAINTEG_CC, COD_CO).
  TBaixaRetorno(QSqlDatabase conexao, TContaCobranca conta, TOpcoesBaixa opcoes);

  // Settles one paid occurrence of the receivable `controle.ID` (the one
  // the import resolved, which the caller has locked and checked). ID 0
  // raises EDatabaseError: the payment would otherwise be dropped silently,
  // so the whole run is rolled back instead.
  void LiquidarOcorrencia(const TOcorrenciaBaixa& oc, const TNumeroControle& controle);

  // The receivables' records the settlement takes the standing terms from:
  // the run's, read once for the file (by default, its own, read as each
  // receivable is settled). Not owned; it outlives the settlement.
  void UsarCondicoes(TCondicoesDoArquivo& condicoes) { condicoes_ = &condicoes; }

  // Writes the batches and the credit postings; nothing when no payment was
  // settled.
  void GravarBaixas();

  bool Pagamento() const { return pagamento_; }
  const TBaixas& Baixas() const { return baixas_; }

 private:
  int EscolherBaixa(const TOcorrenciaBaixa& oc);
  int ProximoGenerator(const QString& nome) const;
  // The receivable's own amounts that the settlement moves or copies.
  struct TValoresDuplicata {
    bol::Money Acrescimo;
    bol::Money Desconto;
    bol::Money ComissaoItem;
    bol::Money Marketing;
  };
  // Reads its row once; a NULL column, or every column when there is no
  // row, reads as 0.
  TValoresDuplicata ValoresDuplicata(int id) const;
  bol::Money BaseComissao(const TOcorrenciaBaixa& oc) const;
  // The row's other credits that are a charge of their own: none where the
  // account's bank gives in them the fine or interest the row already holds.
  bol::Money OutrosCreditosAParte(const TOcorrenciaBaixa& oc) const;
  void AtualizarTotais(int id, bol::Money desconto, bol::Money despesa, bol::Money abatimento,
                       bol::Money acrescimo, const TOcorrenciaBaixa& oc);

  QSqlDatabase conexao_;
  TCondicoesDoArquivo proprias_{conexao_};
  TCondicoesDoArquivo* condicoes_ = &proprias_;
  TContaCobranca conta_;
  TOpcoesBaixa opcoes_;
  // One for the run, so that the audit procedure's parameters are read once.
  TLogAlteracoes log_;
  TBaixas baixas_;
  TLancamentos credito_;
  TLancamentos vencimento_;
  int numBaixa_ = 0;
  bool pagamento_ = false;
};
