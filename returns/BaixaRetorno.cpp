/*
 * Settles receivables from a bank's return-file occurrences and books the batch that records them.
 * TOcorrenciaBaixa::De copies an imported occurrence into the settlement's own form. The free
 * functions decide whether the title was discounted, what value was liquidated, which discount and
 * abatement the payer was granted, and a batch's weighted mean date. TBaixaRetorno keeps state
 * between calls: LiquidarOcorrencia, called once per paid occurrence, updates DUPLICATAS, writes
 * audit rows and a RECEBTO row, and adds to the batch totals in baixas_ and the postings in
 * credito_ and vencimento_. GravarBaixas comes after every occurrence; it writes the batches and
 * their credit postings, and nothing at all if no payment was settled.
 */
#include "returns/BaixaRetorno.h"

#include <algorithm>

#include "accounts/PerfisBanco.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "returns/DadosRetorno.h"

using bol::Money;

namespace {

// The history text written to each batch's OBS_BX; the LANCTO insert in GravarBaixas repeats the
// same words as a SQL literal.
const QString kHistorico = QStringLiteral("BAIXA AUTOMATICA ATRAVES ARQUIVO RETORNO");

// The date as the audit rows show it; empty for no date.
QString TextoData(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// An invalid date becomes a null QVariant, so the parameter is written as SQL NULL rather than as
// an invalid date.
QVariant ValorData(const QDate& d) {
  return d.isValid() ? QVariant(d) : QVariant();
}

// Days since 1899-12-30, 0 for no date: the mean-date arithmetic works on
// day counts, as the ERP stores them.
qint64 Dias(const QDate& d) {
  // Example: 1900-01-01 is day 2. Because 0 also means no date, the epoch day itself reads back
  // through DataDeDias as no date.
  static const QDate kZero(1899, 12, 30);
  return d.isValid() ? kZero.daysTo(d) : 0;
}

// The inverse of Dias: 0 gives an invalid QDate, and any other count is added to the same epoch.
QDate DataDeDias(qint64 dias) {
  return dias == 0 ? QDate() : QDate(1899, 12, 30).addDays(dias);
}

// Each call builds a fresh query bound to the connection and owned by the caller, who sets its
// parameters before Open or ExecSQL.
std::unique_ptr<TVTSQLQuery> Comando(const QSqlDatabase& db, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(db);
  q->SetSQL(sql);
  return q;
}

// A column of the current row as an amount, 0 for NULL.
Money ValorColuna(const TVTSQLQuery& q, const char* coluna) {
  // Reads the row the query is positioned on, so the caller must have checked Eof first, as
  // ValoresDuplicata does.
  const TFieldValue f = q.FieldByName(QString::fromLatin1(coluna));
  return f.IsNull() ? Money() : f.AsMoney();
}

// Only an exact uppercase "S" counts as yes; "s", " S" or an empty value all read as no.
bool Sim(const QString& valor) {
  return valor == QLatin1String("S");
}

}  // namespace

// Optional import fields fall back to defaults: no collection type becomes 0, no status becomes
// empty, and no paid interest or debit becomes zero. The imported title value goes to ValorTitulo.
TOcorrenciaBaixa TOcorrenciaBaixa::De(const TOcorrenciaImportada& o) {
  TOcorrenciaBaixa oc;
  oc.Banco = o.Banco;
  oc.Carteira = o.Carteira;
  oc.TipoCobranca = o.TipoCobranca.value_or(0);
  oc.Filial = o.Filial;
  oc.Pagamento = o.Pagamento;
  oc.DataOcorrencia = o.DataOcorrencia;
  oc.DataCredito = o.DataCredito;
  oc.DataCreditoGravar = o.DataCreditoGravar;
  oc.DataVencimento = o.DataVencimento;
  oc.DTQUITACAO = o.DTQUITACAO;
  oc.DTBAIXA = o.DTBAIXA;
  oc.STATUS = o.Status.value_or(QString());
  oc.ValorPago = o.ValorPago;
  oc.ValorJurosPago = o.ValorJurosPago.value_or(Money());
  oc.ValorMultaPaga = o.ValorMultaPaga;
  oc.ValorDebito = o.ValorDebito.value_or(Money());
  oc.ValorTitulo = o.Valor;
  oc.ValorDesconto = o.ValorDesconto;
  oc.ValorAbatimento = o.ValorAbatimento;
  oc.ValorOutrasDespesas = o.ValorOutrasDespesas;
  oc.ValorOutrosCreditos = o.ValorOutrosCreditos;
  oc.ValorTarifa = o.ValorTarifa;
  return oc;
}

// The first check that holds wins: the profile's collection-type rule together with type 4, then
// the portfolio matching the profile's discounted portfolio, then a payment with no credit date
// for the banks flagged for it. Last comes the account's own flag, where any value but "N", empty
// included, counts as discounted.
bool DuplicataDescontada(const TOcorrenciaBaixa& oc, const TContaCobranca& conta) {
  const TPerfilBanco& perfil = PerfilBanco(oc.Banco);
  if (CasaRegra(conta.LAYOUT_RETORNO_CC, perfil.LayoutTipoCobrancaNaCarteira) && oc.TipoCobranca == 4)
    return true;
  if (CasaRegra(oc.Carteira, perfil.CarteiraDescontada)) return true;
  // Some banks leave the credit date empty on liquidations of their discount
  // operation.
  if (perfil.DescontadaPagamentoSemCredito && oc.Pagamento && !oc.DataCreditoGravar.isValid()) return true;
  return conta.DESCONTADA_CC != QLatin1String("N");
}

// Interest lies outside the paid value only when the account does not ask for paid interest to be
// added and the bank's profile says its paid value excludes interest.
bool JurosItau(const TOcorrenciaBaixa& oc, const TContaCobranca& conta) {
  return !Sim(conta.SOMAR_JUROS_PAGO_RET) && PerfilBanco(oc.Banco).JurosForaDoValorPago;
}

// Example: 100.00 paid with 2.50 interest on such a bank liquidates 102.50; in every other case it
// liquidates 100.00.
Money ValorLiquidado(const TOcorrenciaBaixa& oc, const TContaCobranca& conta) {
  return JurosItau(oc, conta) ? oc.ValorPago + oc.ValorJurosPago : oc.ValorPago;
}

// A discount that the file states is taken as granted, with no check on the payment.
Money DescontoConcedido(const TOcorrenciaBaixa& oc, const TCondicoesVigentes& vigentes) {
  if (oc.ValorDesconto > Money()) return oc.ValorDesconto;
  const Money vigente = vigentes.Desconto;
  if (vigente <= Money()) return Money();
  // The conditional discount holds up to its own date as registered, and
  // only a payment of exactly the debt less it, with no charges, shows the
  // payer took it.
  const bool noPrazo = oc.DataOcorrencia.isValid() && vigentes.LimiteDesconto.isValid() &&
                       oc.DataOcorrencia <= vigentes.LimiteDesconto;
  const bool semEncargos =
      oc.ValorJurosPago.IsZero() && oc.ValorMultaPaga.IsZero() && oc.ValorOutrosCreditos.IsZero();
  // Example: debit 500.00 and standing discount 25.00; a payment on or before the limit of exactly
  // 475.00, with no interest, fine or other credits, yields 25.00. A payment of 475.01, or one
  // made a day late, yields none.
  if (noPrazo && semEncargos && oc.ValorPago == oc.ValorDebito - vigente) return vigente;
  return Money();
}

Money AbatimentoConcedido(const TOcorrenciaBaixa& oc, const TCondicoesVigentes& vigentes) {
  // An abatement the file states wins outright, just as in DescontoConcedido.
  if (oc.ValorAbatimento > Money()) return oc.ValorAbatimento;
  const Money vigente = vigentes.Abatimento;
  // A standing abatement of zero or less is returned as it stands.
  if (vigente <= Money()) return vigente;
  // What the payer paid of the title itself: the paid value less the
  // charges the file states, plus the discount it states; against the
  // title's value as the bank states it (the debit the import read, plus
  // the abatement, where the file gives none: an abatement sent after the
  // import would make that debit stale).
  const Money principal =
      oc.ValorPago - oc.ValorJurosPago - oc.ValorMultaPaga - oc.ValorOutrosCreditos + oc.ValorDesconto;
  const Money inteiro = oc.ValorTitulo > Money() ? oc.ValorTitulo
                        : oc.ValorDebito > Money() ? oc.ValorDebito + vigente
                                                   : Money();
  if (inteiro <= Money()) return vigente;
  // Example: title 1000.00, standing abatement 100.00, paid 900.00 with no charges: the principal
  // of 900 is below 1000, so the 100 is granted, while a payment of 1000.00 grants none. With no
  // title value and a debit of 900, the whole is 900 + 100 = 1000.
  return principal >= inteiro ? Money() : vigente;
}

// The two are worked out independently: the abatement test adds only the file's discount, never
// the one derived here.
TConcedido Concedido(const TOcorrenciaBaixa& oc, const TCondicoesVigentes& vigentes) {
  TConcedido c;
  c.Desconto = DescontoConcedido(oc, vigentes);
  c.Abatimento = AbatimentoConcedido(oc, vigentes);
  return c;
}

// Works in two passes over one batch's postings. The first finds the total and the earliest day;
// the second sums each posting's distance from that day, weighted by its raw value. Example:
// 100.00 on day 10 and 300.00 on day 14 give (0*100 + 4*300)/400 = 3, so day 13.
QDate VencMed(const TLancamentos& lancamentos, int numBaixa, const QDate& hoje) {
  Money total;
  qint64 primeira = 0;
  for (int i = 0; i < lancamentos.Count(); ++i) {
    const TLancamento& l = lancamentos.Items(i);
    if (l.NumBaixa != numBaixa) continue;
    total += l.Valor;
    const qint64 dia = Dias(l.Data);
    if (primeira == 0 || dia < primeira) primeira = dia;
  }
  // A batch with no positive total gets the given date instead, which also keeps the division
  // below off a zero divisor.
  if (total <= Money()) return hoje;
  // Sum of days x value in ten-thousandths; 128 bits keep it exact however
  // many postings a batch has.
  __int128 ponderado = 0;
  for (int i = 0; i < lancamentos.Count(); ++i) {
    const TLancamento& l = lancamentos.Items(i);
    if (l.NumBaixa != numBaixa) continue;
    ponderado += static_cast<__int128>(Dias(l.Data) - primeira) * l.Valor.Raw();
  }
  // Integer division cuts toward zero: 2.9 days after the earliest is +2.
  return DataDeDias(primeira + static_cast<qint64>(ponderado / total.Raw()));
}

// log_ is built from conexao_ and opcoes_ after they are moved in, so it relies on both being
// declared before it.
TBaixaRetorno::TBaixaRetorno(QSqlDatabase conexao, TContaCobranca conta, TOpcoesBaixa opcoes)
    : conexao_(std::move(conexao)),
      conta_(std::move(conta)),
      opcoes_(std::move(opcoes)),
      log_(conexao_, opcoes_.Usuario) {}

// When the bank, under the account's engine, folds other credits into its charges, they are
// already in the interest or the fine and count as zero here. Otherwise the file's value is
// returned, to be booked as an expense.
Money TBaixaRetorno::OutrosCreditosAParte(const TOcorrenciaBaixa& oc) const {
  return OutrosCreditosNosEncargos(oc.Banco, conta_.MotorCobreBemX()) ? Money() : oc.ValorOutrosCreditos;
}

// The generator's next value narrowed to int.
int TBaixaRetorno::ProximoGenerator(const QString& nome) const {
  return static_cast<int>(ProximoValorGenerator(nome, conexao_));
}

// With one batch per credit date, each distinct credit date (at midnight, or a null date-time for
// none) gets its own number, found again through IndexOf for later occurrences. Otherwise one
// number is drawn once per object and reused. Each new batch starts with zero totals so
// LiquidarOcorrencia can add to it.
int TBaixaRetorno::EscolherBaixa(const TOcorrenciaBaixa& oc) {
  if (Sim(opcoes_.BaixaDiferenteDataCredito)) {
    const QDateTime data = oc.DataCredito.isValid() ? QDateTime(oc.DataCredito, QTime(0, 0)) : QDateTime();
    const int i = baixas_.IndexOf(data);
    if (i >= 0) return baixas_.Items(i).NumBaixa;
    const int numero = ProximoGenerator(QStringLiteral("NUM_BXINTEG"));
    baixas_.AddValue(numero, Money(), Money(), Money(), data);
    return numero;
  }
  if (numBaixa_ == 0) numBaixa_ = ProximoGenerator(QStringLiteral("NUM_BXINTEG"));
  // The single batch is registered on its first use only; later calls find it already in baixas_.
  if (baixas_.IndexOf(numBaixa_) < 0) baixas_.AddValue(numBaixa_, Money(), Money(), Money(), QDateTime());
  return numBaixa_;
}

// A receivable that is not found yields all-zero values.
TBaixaRetorno::TValoresDuplicata TBaixaRetorno::ValoresDuplicata(int id) const {
  auto q = Comando(conexao_, QStringLiteral("SELECT DP.VRACRESCIMO_DP, DP.VRDESCTO_DP, "
                                            "DP.VRCOMIS_ITEM_DP, DP.VRMARKETING_DP "
                                            "FROM DUPLICATAS DP WHERE DP.ID_DP = :ID"));
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q->Open();
  TValoresDuplicata v;
  if (q->Eof()) return v;
  v.Acrescimo = ValorColuna(*q, "VRACRESCIMO_DP");
  v.Desconto = ValorColuna(*q, "VRDESCTO_DP");
  v.ComissaoItem = ValorColuna(*q, "VRCOMIS_ITEM_DP");
  v.Marketing = ValorColuna(*q, "VRMARKETING_DP");
  return v;
}

// With paid interest added: the base is the paid value, or the paid value less interest and other
// expenses where the profile excludes them, plus the fee under that engine when the option asks
// for it. Without it, banks that keep interest out of the paid value use the paid value. The rest
// strip the charges: 110 paid, 5 interest, 2 expenses and 3 separate credits give 100.
Money TBaixaRetorno::BaseComissao(const TOcorrenciaBaixa& oc) const {
  const Money vp = oc.ValorPago;
  const Money j = oc.ValorJurosPago;
  const Money d = oc.ValorOutrasDespesas;
  const Money c = OutrosCreditosAParte(oc);
  const TPerfilBanco& perfil = PerfilBanco(oc.Banco);
  if (Sim(conta_.SOMAR_JUROS_PAGO_RET)) {
    Money base = perfil.ComissaoSemJurosEDespesas ? vp - j - d : vp;
    if (conta_.MotorCobreBemX() && Sim(opcoes_.SomarTarifaBaseComis)) base += oc.ValorTarifa;
    return base;
  }
  if (perfil.JurosForaDoValorPago) return vp;
  return vp - j - d - c;
}

// Zeroes the open discount, abatement, additions and exchange variation, and adds this
// settlement's values to the running totals. COALESCE lets a NULL total start from 0, and each
// amount is cast to four decimal places.
void TBaixaRetorno::AtualizarTotais(int id, Money desconto, Money despesa, Money abatimento, Money acrescimo,
                                    const TOcorrenciaBaixa& oc) {
  auto q = Comando(
      conexao_,
      QStringLiteral("UPDATE DUPLICATAS DP SET\n"
                     "VRDESCTO_DP = 0,\n"
                     "ABATIMENTO_DP = 0,\n"
                     "TOTALABAT_DP = COALESCE(TOTALABAT_DP, 0) + CAST(:ABATIMENTO AS NUMERIC(18,4)),\n"
                     "VRACRESCIMO_DP = 0,\n"
                     "TOTAL_VRACRES_DP = COALESCE(TOTAL_VRACRES_DP, 0) + CAST(:ACRESCIMO AS NUMERIC(18,4)),\n"
                     "TOTALDESCTO_DP = COALESCE(TOTALDESCTO_DP, 0) + CAST(:VRDESCTO AS NUMERIC(18,4)),\n"
                     "TOTALDESPE_DP = COALESCE(TOTALDESPE_DP, 0) + CAST(:VRDESP AS NUMERIC(18,4)),\n"
                     "TOTALJUROS_DP = COALESCE(TOTALJUROS_DP, 0) + CAST(:VRJUROS AS NUMERIC(18,4)),\n"
                     "TOTALPAGO_DP = COALESCE(TOTALPAGO_DP, 0) + CAST(:VRRECEB AS NUMERIC(18,4)),\n"
                     "TOTALVARIACAO_CAMBIAL_DP = 0\n"
                     "WHERE DP.ID_DP = :ID_DP"));
  q->ParamByName(QStringLiteral("ABATIMENTO")).SetAsMoney(abatimento);
  q->ParamByName(QStringLiteral("ACRESCIMO")).SetAsMoney(acrescimo);
  q->ParamByName(QStringLiteral("VRDESCTO")).SetAsMoney(desconto);
  q->ParamByName(QStringLiteral("VRDESP")).SetAsMoney(despesa);
  // Interest goes to its own total, apart from the paid total below.
  q->ParamByName(QStringLiteral("VRJUROS")).SetAsMoney(oc.ValorJurosPago);
  // The receivable's own total never includes the Itaú interest.
  q->ParamByName(QStringLiteral("VRRECEB")).SetAsMoney(oc.ValorPago);
  q->ParamByName(QStringLiteral("ID_DP")).SetAsInteger(id);
  q->ExecSQL();
}

void TBaixaRetorno::LiquidarOcorrencia(const TOcorrenciaBaixa& oc, const TNumeroControle& controle) {
  // Processing settles only receivables it has locked and checked; a
  // payment without one would be money received and never applied.
  if (controle.ID == 0)
    throw EDatabaseError(QStringLiteral("O pagamento da duplicata %1/%2 não tem a duplicata identificada; "
                                        "o retorno não foi processado.")
                             .arg(controle.Num, controle.Ord));
  // The batch is chosen before any row is written, so every write of this occurrence carries the
  // same batch number.
  const int id = controle.ID;
  const int numBaixa = EscolherBaixa(oc);
  const bool descontada = DuplicataDescontada(oc, conta_);
  // Includes the interest where JurosItau holds; the receipt, the batch and the postings all use
  // this value.
  const Money valorPago = ValorLiquidado(oc, conta_);

  // The receivable is settled.
  auto duplicata = Comando(conexao_, QStringLiteral("UPDATE DUPLICATAS SET DTQUITACAO_DP = :DTQUITACAO, "
                                                    "DTBAIXA_DP = :DTBAIXA, DESCONTADA_DP = :DESCONTADA,\n"
                                                    "  STATUS_DP = :STATUS WHERE DUPLICATAS.ID_DP = :ID_DP"));
  duplicata->ParamByName(QStringLiteral("DTQUITACAO")).SetValue(ValorData(oc.DataOcorrencia));
  duplicata->ParamByName(QStringLiteral("DTBAIXA")).SetValue(ValorData(oc.DataCredito));
  duplicata->ParamByName(QStringLiteral("DESCONTADA")).SetAsString(descontada ? "S" : "N");
  duplicata->ParamByName(QStringLiteral("STATUS")).SetAsString(QStringLiteral("Q"));
  duplicata->ParamByName(QStringLiteral("ID_DP")).SetAsInteger(id);
  duplicata->ExecSQL();

  const QString chave = QString::number(id);
  const QString tabela = QStringLiteral("DUPLICATAS");
  // Each audit row pairs the value the import read (DTQUITACAO, DTBAIXA, STATUS) with the value
  // just written.
  log_.GravarLogs({
      {chave, tabela, QStringLiteral("DTQUITACAO_DP"), TextoData(oc.DTQUITACAO), TextoData(oc.DataOcorrencia)},
      {chave, tabela, QStringLiteral("DTBAIXA_DP"), TextoData(oc.DTBAIXA), TextoData(oc.DataCredito)},
      {chave, tabela, QStringLiteral("STATUS_DP"), oc.STATUS, QStringLiteral("Q")},
  });

  // The credit posting of the branch and credit date.
  if (!descontada || opcoes_.GerarLanctoDescontadas) {
    // A discounted receivable posts only when GerarLanctoDescontadas is set, and then posts zero
    // unless its paid value is asked for as well.
    const Money valor = (descontada && !opcoes_.GerarLanctoDescontadasVrPag) ? Money() : valorPago;
    credito_.AddValue(oc.Filial, numBaixa, valor, oc.DataCredito);
  }
  // Tells GravarBaixas that there is something to write.
  pagamento_ = true;

  // The batch totals: a discounted receivable's value went to the bank's
  // discount operation, the others to the account.
  if (descontada)
    baixas_.AddValue(numBaixa, oc.ValorPago, Money(), valorPago, QDateTime());
  else
    baixas_.AddValue(numBaixa, Money(), valorPago, valorPago, QDateTime());

  // The receipt and the receivable's totals book the discount and the
  // abatement the payer was granted, once: those the file states, else the
  // title's standing terms (the entry's, as every instruction and every
  // answer of the bank left them) when the payment shows they were used.
  const TConcedido concedido =
      Concedido(oc, condicoes_->Condicoes(id, controle.Remessa).value_or(TCondicoesVigentes{}));
  const Money desconto = concedido.Desconto;
  const Money abatimento = concedido.Abatimento;
  // The other credits are expenses of their own unless they are the charge
  // already booked as the interest or, among the other expenses, as the
  // fine: each charge the file states is booked once.
  const Money despesa = oc.ValorOutrasDespesas + OutrosCreditosAParte(oc);
  // Read before AtualizarTotais zeroes the open discount, abatement and
  // additions.
  const TValoresDuplicata duplicataAntes = ValoresDuplicata(id);

  // The receivable's open abatement is closed and the one granted carried
  // into its totals: an abatement the bank no longer grants (cancelled, or
  // never sent) is not booked as taken.
  AtualizarTotais(id, desconto, despesa, abatimento, duplicataAntes.Acrescimo, oc);

  // The receipt records the liquidated value as paid, the file's interest in its own column, and
  // the commission, discount and marketing values read before AtualizarTotais ran.
  auto recebto =
      Comando(conexao_, QStringLiteral("INSERT INTO RECEBTO(COD_RB, NUMDUP_RB, ORDDUP_RB, FILIALDUP_RB, "
                                       "VALORPAGO_RB, JUROS_RB, DESCONTO_RB,\n"
                                       "  DESPESA_RB, DATAPAGTO_RB, DATAMOVTO_RB, ABATIMENTO_RB, "
                                       "ADDLANCTO_RB, CODRECEBTO_RB, CODBXIN_RB,\n"
                                       "  BASECOMIS_RB, VRCOMIS_ITEM_RB, ID_DUPLICATAS_RB, DATACREDITO_RB, "
                                       "VRDESCTO_DP_RB, VRMARKETING_RB)\n"
                                       "VALUES (gen_id(RECEBTO, 1), :NUMDUP, :ORDDUP, :FILIALDUP, "
                                       ":VALORPAGO, :JUROS, :DESCONTO, :DESPESA,\n"
                                       "  :DATAPAGTO, :DATAMOVTO, :ABATIMENTO, :ADDLANCTO, :CODRECEBTO, "
                                       ":CODBXIN, :BASECOMIS, :VRCOMISITEM,\n"
                                       "  :ID_DUPLICATA, :DATACREDITO, :VRDESCTO_DP, :VRMARKETING)"));
  recebto->ParamByName(QStringLiteral("NUMDUP")).SetAsString(controle.Num);
  recebto->ParamByName(QStringLiteral("ORDDUP")).SetAsString(controle.Ord);
  recebto->ParamByName(QStringLiteral("FILIALDUP")).SetAsInteger(oc.Filial);
  recebto->ParamByName(QStringLiteral("VALORPAGO")).SetAsMoney(valorPago);
  recebto->ParamByName(QStringLiteral("JUROS")).SetAsMoney(oc.ValorJurosPago);
#ifdef COBRANCA_FALHA_ENCARGO_EM_DOBRO
  // Deliberate fault for the soak: the interest the file states booked twice on the receipt.
  recebto->ParamByName(QStringLiteral("JUROS")).SetAsMoney(oc.ValorJurosPago + oc.ValorJurosPago);
#endif
  recebto->ParamByName(QStringLiteral("DESCONTO")).SetAsMoney(desconto);
  recebto->ParamByName(QStringLiteral("DESPESA")).SetAsMoney(despesa);
  recebto->ParamByName(QStringLiteral("DATAPAGTO")).SetValue(ValorData(oc.DataOcorrencia));
  recebto->ParamByName(QStringLiteral("DATAMOVTO")).SetValue(ValorData(opcoes_.Hoje));
  recebto->ParamByName(QStringLiteral("ABATIMENTO")).SetAsMoney(abatimento);
  recebto->ParamByName(QStringLiteral("ADDLANCTO")).SetAsString(QStringLiteral("N"));
  recebto->ParamByName(QStringLiteral("CODRECEBTO")).SetAsString(QStringLiteral("0"));
  recebto->ParamByName(QStringLiteral("CODBXIN")).SetAsInteger(numBaixa);
  recebto->ParamByName(QStringLiteral("BASECOMIS")).SetAsMoney(BaseComissao(oc));
  recebto->ParamByName(QStringLiteral("VRCOMISITEM")).SetAsMoney(duplicataAntes.ComissaoItem);
  recebto->ParamByName(QStringLiteral("ID_DUPLICATA")).SetAsInteger(id);
  recebto->ParamByName(QStringLiteral("DATACREDITO")).SetValue(ValorData(oc.DataCredito));
  recebto->ParamByName(QStringLiteral("VRDESCTO_DP")).SetAsMoney(duplicataAntes.Desconto);
  recebto->ParamByName(QStringLiteral("VRMARKETING")).SetAsMoney(duplicataAntes.Marketing);
  recebto->ExecSQL();

  // The maturity posting, weighted by the liquidated value, feeds the batch's VENCMEDDP_BX mean
  // date.
  vencimento_.AddValue(oc.Filial, numBaixa, valorPago, oc.DataVencimento);
}

void TBaixaRetorno::GravarBaixas() {
  if (!pagamento_) return;
  // The typing time comes from the server clock, and an invalid time is written as NULL.
  const QDateTime digitacao = DataHoraServidor(conexao_);
  // A batch-type setting made only of blanks is written as an empty string.
  const QString tipoBaixa = conta_.TPBAIXAINTEG_CC.trimmed().isEmpty() ? QString() : conta_.TPBAIXAINTEG_CC;
  for (int i = 0; i < baixas_.Count(); ++i) {
    const TBaixaIntegrada& b = baixas_.Items(i);
    auto q = Comando(
        conexao_,
        QStringLiteral(
            "INSERT INTO BXINTEG (NUM_BX, DATA_BX, DTBXDUP_BX, TPBAIXA_BX, FILIAL_BX, TOTREC_BX, "
            "CREDLANCTO_BX,\n"
            "  STATUS_BX, OBS_BX, TIPO_BAIXA_BX, DT_DIGIT_BX, USUARIO_BX, TOTDESCONTADAS_BX, VENCMED_BX, "
            "VENCMEDDP_BX)\n"
            "VALUES (:NUM_BX, :DATA_BX, :DTBXDUP_BX, :TPBAIXA_BX, :FILIAL_BX, :TOTREC_BX, :CREDLANCTO_BX,\n"
            "  :STATUS_BX, :OBS_BX, :TIPO_BAIXA_BX, :DT_DIGIT_BX, :USUARIO_BX, :TOTDESCONTADAS_BX, "
            ":VENCMED_BX,\n"
            "  :VENCMEDDP_BX)"));
    q->ParamByName(QStringLiteral("NUM_BX")).SetAsInteger(b.NumBaixa);
    q->ParamByName(QStringLiteral("DATA_BX")).SetValue(ValorData(opcoes_.Hoje));
    q->ParamByName(QStringLiteral("DTBXDUP_BX")).SetValue(ValorData(opcoes_.Hoje));
    q->ParamByName(QStringLiteral("TPBAIXA_BX")).SetAsString(QStringLiteral("R"));
    // An account with no branch writes a NULL branch.
    q->ParamByName(QStringLiteral("FILIAL_BX"))
        .SetValue(conta_.FILIAL_CO ? QVariant(*conta_.FILIAL_CO) : QVariant());
    q->ParamByName(QStringLiteral("TOTREC_BX")).SetAsMoney(b.TotalRecebido);
    q->ParamByName(QStringLiteral("CREDLANCTO_BX")).SetAsMoney(b.TotalCredito);
    q->ParamByName(QStringLiteral("STATUS_BX")).SetAsString(QStringLiteral("A"));
    q->ParamByName(QStringLiteral("OBS_BX")).SetAsString(kHistorico);
    q->ParamByName(QStringLiteral("TIPO_BAIXA_BX")).SetAsString(tipoBaixa);
    q->ParamByName(QStringLiteral("DT_DIGIT_BX"))
        .SetValue(digitacao.isValid() ? QVariant(digitacao) : QVariant());
    q->ParamByName(QStringLiteral("USUARIO_BX")).SetAsString(opcoes_.Usuario);
    q->ParamByName(QStringLiteral("TOTDESCONTADAS_BX")).SetAsMoney(b.TotalDescontadas);
    // Credit postings give the batch's mean credit date, and maturity postings its mean due date;
    // a batch with no positive total gets today.
    q->ParamByName(QStringLiteral("VENCMED_BX"))
        .SetValue(ValorData(VencMed(credito_, b.NumBaixa, opcoes_.Hoje)));
    q->ParamByName(QStringLiteral("VENCMEDDP_BX"))
        .SetValue(ValorData(VencMed(vencimento_, b.NumBaixa, opcoes_.Hoje)));
    q->ExecSQL();
  }

  // One credit LANCTO for each entry of credito_, each with its own generator number, dated at its
  // credit date, with the batch number as its document and its batch code.
  for (int i = 0; i < credito_.Count(); ++i) {
    const TLancamento& l = credito_.Items(i);
    auto q =
        Comando(conexao_, QStringLiteral("INSERT INTO LANCTO (CODLANCTO_LA, DATA_LA, DOCTO_LA, HPADRAO_LA, "
                                         "HIST_LA, EMISSAO_LA, VALOR_LA,\n"
                                         "  FILIAL_LA, CONTA_LA, CODBXIN_LA, CRIADOBXINTEG_LA, DEBCRED_LA)\n"
                                         "VALUES (:CODLANCTO, :DATA, :DOCTO, '60', 'BAIXA AUTOMATICA ATRAVES "
                                         "ARQUIVO RETORNO', :EMISSAO, :VALOR,\n"
                                         "  :FILIAL, :CONTA, :CODBXIN, 'S', 'C')"));
    q->ParamByName(QStringLiteral("CODLANCTO")).SetAsInteger(ProximoGenerator(QStringLiteral("Lancto")));
    q->ParamByName(QStringLiteral("DATA")).SetValue(ValorData(l.Data));
    q->ParamByName(QStringLiteral("DOCTO")).SetAsString(QString::number(l.NumBaixa));
    q->ParamByName(QStringLiteral("EMISSAO")).SetValue(ValorData(opcoes_.Hoje));
    q->ParamByName(QStringLiteral("VALOR")).SetAsMoney(l.Valor);
    q->ParamByName(QStringLiteral("FILIAL")).SetAsInteger(l.Filial);
    q->ParamByName(QStringLiteral("CONTA")).SetAsString(conta_.COD_CO);
    q->ParamByName(QStringLiteral("CODBXIN")).SetAsInteger(l.NumBaixa);
    q->ExecSQL();
  }
}
