#pragma once
// The rules with which the return import judges and values each occurrence
// of a bank return file: the procedure and description that the occurrence
// catalogue gives its code, whether it settles the receivable, its
// description and reasons, credit date, interest, fine and paid amount, and
// the two payment conflicts (a second payment of the same receivable in the
// file, a payment far above what is owed). A few rules belong to single
// banks (asked of the bank's profile, PerfilBanco) and one to the error
// segment W of CNAB 240 files.
//
// Both engines hand their occurrences over as TOcorrenciaRetorno, so one set
// of rules serves the boleto model and the CobreBemX component; where the
// engines differ, the record's CobreBemX flag chooses. Bank numbers are the
// account's BANCO_CO, compared as three-digit texts; codes are compared as
// texts, exactly. Money is exact (bol::Money); nothing here rounds.
//
// Functions without a connection touch no database. UI thread only.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "boleto/BolEnumeracoes.h"
#include "boleto/BolMoney.h"

class TVTClientDataSet;

// Procedures of the occurrence catalogue that the rules name.
constexpr int kProcBaixar = 2;
constexpr int kProcProtesto = 4;
constexpr int kProcNaoBaixar = 11;
constexpr int kProcNaoCadastrado = -1;

struct TMotivoRetorno {
  QString Codigo;
  QString Descricao;
};

struct TDadoRetorno {
  QString Nome;
  QString ValorTexto;
  double ValorNumerico = 0;
};

// One occurrence of a return file as the import sees it, from either engine.
// Boleto model: a title of TBolBoleto::ListadeBoletos; CobreBemX: an item of
// OcorrenciasCobranca. Dates are null when the file gives none.
struct TOcorrenciaRetorno {
  bool CobreBemX = false;
  QString Controle;         // the text decoded as control number
  QString NumeroControle;   // as the occurrence grid shows it
  QString NumeroDocumento;  // likewise (banks with ChaveRM: replaced by Num)
  QString NossoNumero;
  QDate Vencimento;          // boleto model: the title's due date as the bank gives it back
  QString CodigoOcorrencia;  // the bank occurrence code as read (untrimmed)
  // Boleto model: the layout's type of the occurrence and its description.
  bol::TBolTipoOcorrencia Tipo = bol::TBolTipoOcorrencia::toTipoOcorrenciaNenhum;
  // Boleto model: whether the answer refuses an instruction, and of which
  // kind (the layout's table of its codes), and the remittance action it
  // says it refuses (two digits; empty when it does not say).
  bol::TBolRecusaInstrucao Recusa = bol::TBolRecusaInstrucao::riNenhuma;
  QString ComandoRecusado;
  QString DescricaoBanco;
  // CobreBemX: the component's own payment flag.
  bool PagamentoComponente = false;
  QString Agencia;
  QString ContaCorrente;
  QString Carteira;
  QString CodigoCedente;
  QDate DataOcorrencia;
  QDate DataCredito;
  // The occurrence date of the fee records: the occurrence date, or the
  // engine's date for none (30/12/1899 on the boleto model, the day 0 of its
  // dates; 31/12/1899 on CobreBemX).
  QDate DataTarifa;
  bol::Money Valor;         // face value (boleto model)
  bol::Money ValorCredito;  // the title's ValorRecebido / the occurrence's ValorCredito
  bol::Money ValorPago;
  bol::Money ValorDesconto;
  bol::Money ValorAbatimento;
  bol::Money ValorIOF;
  bol::Money ValorMoraJuros;       // boleto model
  bol::Money ValorJurosPago;       // CobreBemX
  bol::Money ValorMultaPaga;       // CobreBemX
  bol::Money ValorOutrosCreditos;  // CobreBemX: ValorOutrosAcrescimos
  bol::Money ValorTarifa;          // ValorDespesaCobranca / ValorTaxaCobranca
  bol::Money ValorOutrasDespesas;
  std::vector<TMotivoRetorno> Motivos;
  std::vector<TDadoRetorno> Dados;

  // Other expenses plus IOF.
  bol::Money OutrosValores() const { return ValorOutrasDespesas + ValorIOF; }
};

// ---- The occurrence catalogue ----

// The catalogue's procedure for the bank, layout and code ("CNAB240" is
// looked up as "FEBRABAN240"); -1 when it has no row. A code that is not a
// whole number matches no row. `catalogo` has the fields banco, layout,
// ocorrencia, descricao and procedimento (TCatalogoOcorrencias).
int ProcedimentoOcorrencia(const TVTClientDataSet& catalogo, const QString& banco, const QString& layout,
                           const QString& codigo);
// The catalogue's description (layout as given); empty when there is none.
QString DescricaoOcorrencia(const TVTClientDataSet& catalogo, const QString& banco, const QString& layout,
                            const QString& codigo);

// Bradesco CNAB 400 code "10" with a reason "14" is a protest (4); any other
// case keeps the procedure.
int ProcedimentoPorMotivo(int procedimento, const QString& banco, const QString& codigo,
                          const QString& layout, const QStringList& codigosMotivos);

// ---- Payment ----

// Boleto model: never for procedure 11; otherwise exactly the liquidation
// types toRetornoLiquidado, toRetornoLiquidadoEmCartorio and
// toRetornoLiquidadoPorConta.
bool VerificaPagamentoBol(bol::TBolTipoOcorrencia tipo, int procedimento);
// CobreBemX, first rule that applies: no reasons and procedure 2; the code
// of the profile's OcorrenciaPagamentoCobreBemX; not for procedure 11; the
// component's flag.
bool PagamentoCobreBemX(const TOcorrenciaRetorno& o, const QString& banco, int procedimento);
// The test of the occurrence's engine.
bool Pagamento(const TOcorrenciaRetorno& o, const QString& banco, int procedimento);

// A liquidation the bank credited that the settlement does not apply: on
// the boleto model, an occurrence of a kind of liquidation that is not a
// payment (paid after a write-off or with no register, partly, for a
// remaining balance, on-line, of a discounted title...) and states an
// amount paid. The procedure 11 ("Não baixar") is the company's own rule
// for not settling, and no such row. Answers the reason of its irregular
// row, naming the amount credited and the bank's kind; empty for any other
// occurrence. `somarJurosPago`: the account's SOMAR_JUROS_PAGO_RET is "S".
QString MotivoCreditoNaoAplicado(const TOcorrenciaRetorno& o, const QString& banco, int procedimento,
                                 bool somarJurosPago);

// The answers the bank's reader marked as refusing an instruction (Recusa,
// from the layout's table of its refusal codes): the bank refused an
// instruction the program sent. Boleto model only; CobreBemX never.
bool RespostaRecusaInstrucao(const TOcorrenciaRetorno& o);
// The remittance actions ("02", "04", "05", "06", "07", "08") the refusal
// may be answering; empty when the answer does not tell (any instruction),
// and for an answer that refuses none. The command the file names
// (ComandoRecusado) is exactly that action; a refused write-off is "02"; a
// refused data change any action but "02"; a refused protest or
// negativation instruction is {"--"}, which matches none of the program's
// actions (the program sends no such instruction).
QStringList AcoesDaRecusa(const TOcorrenciaRetorno& o);

// ---- Description and reasons ----

// The occurrence's reasons as the grid lists them (CobreBemX, Itaú "06" with
// reason "B9": that reason with its own text, and no further reason).
std::vector<TMotivoRetorno> MotivosOcorrencia(const TOcorrenciaRetorno& o, const QString& banco);
// The description (Motivo) before the Itaú negativation rule: the layout's
// text (boleto model); the code and the first reason found, or the code and
// the catalogue's description (CobreBemX).
QString DescricaoMotivo(const TOcorrenciaRetorno& o, const QString& banco, const QString& descricaoCatalogo);
// Itaú negativation reasons: for a bank whose profile has MotivosEmPares79, code "79" and at least one
// reason, the reasons are joined in consecutive pairs into four-digit codes
// described by DescricaoNegativacaoExpressa; the two-character codes go. The
// first joined reason's description becomes `motivo`.
void ParearNegativacaoItau(const QString& banco, const QString& codigo, std::vector<TMotivoRetorno>& motivos,
                           QString& motivo);
QString DescricaoNegativacaoExpressa(const QString& codigo);

// ---- Dates and amounts ----

struct TDatasCredito {
  QDate DataCredito;
  QDate DataCreditoGravar;  // the credit date before the bank adjustments
};
// `dataOcorrencia` as the row holds it; `creditoDias` the account's
// CREDITO_DIAS_CC (Sicoob payments without a credit date).
TDatasCredito DatasCredito(const TOcorrenciaRetorno& o, const QString& banco, bool pagamento,
                           const QDate& dataOcorrencia, int creditoDias);

struct TJurosMulta {
  std::optional<bol::Money> Juros;  // empty: left unset (Itaú without mora)
  bol::Money Multa;
};
// `bbNaoSomarMulta`: the company parameter BB_NAO_SOMAR_MULTA_DESPESA is "S".
TJurosMulta JurosMulta(const TOcorrenciaRetorno& o, const QString& banco, bool bbNaoSomarMulta);

// Whether the row's other credits (ValorOutrosCreditos) are a charge that
// JurosMulta already took as the interest or the fine (a bank whose file
// gives its fine there, read by the boleto model): then they are not
// booked again as expenses nor taken off the principal a second time.
bool OutrosCreditosNosEncargos(const QString& banco, bool cobreBemX);

// The paid amount (ValorPago) by the account's SOMAR_JUROS_PAGO_RET and the
// parameter SOMAR_TARIFA_VALOR_CREDITO (each "S" or not).
bol::Money ValorPagoOcorrencia(const TOcorrenciaRetorno& o, const QString& banco, bool somarJurosPago,
                               bool somarTarifaCredito);

// A payment whose principal (paid amount less other expenses, IOF, interest
// and fine) is more than ten percent above what the receivable still owes.
struct TPagamentoAcimaDoDebito {
  bool Acima = false;
  bol::Money PrincipalPago;
  bol::Money Debito;
};
// `debito`: VALORDEBITO of the receivable found, by control number or by
// nosso número (0, no receivable, never counts as above).
TPagamentoAcimaDoDebito PagamentoAcimaDoDebito(const TOcorrenciaRetorno& o, const QString& banco,
                                               bool pagamento, bool somarJurosPago, bool bbNaoSomarMulta,
                                               bol::Money debito);

// A payment whose principal (paid amount less interest, fine and other
// credits) falls short of what the receivable still owes by more than ten
// percent of it: the margin of PagamentoAcimaDoDebito on the other side.
// What it owes is the debit, less the part of the discount and the
// abatement granted (those the settlement books, or else those the file
// states) that the debit does not already leave out; an abatement the
// debit leaves out and that is not granted is owed.
struct TPagamentoAbaixoDoDevido {
  bool Abaixo = false;
  bol::Money PrincipalPago;
  bol::Money Devido;
};
// What the receivable's debit (VALORDEBITO) already leaves out: the
// abatement it holds, and the discount taken off an unlinked receivable.
struct TDeducoesDoDebito {
  bol::Money Desconto;
  bol::Money Abatimento;
};
// `debito` as for PagamentoAcimaDoDebito; nothing owed never counts as below.
// `concedido`: the discount and abatement the settlement books (Concedido
// of BaixaRetorno.h); none: those the file states.
TPagamentoAbaixoDoDevido PagamentoAbaixoDoDevido(const TOcorrenciaRetorno& o, const QString& banco,
                                                 bool pagamento, bool somarJurosPago, bool bbNaoSomarMulta,
                                                 bol::Money debito, const TDeducoesDoDebito& noDebito = {},
                                                 const std::optional<TDeducoesDoDebito>& concedido = std::nullopt);

// ---- What the payer was granted ----

// The title's standing terms as the bank holds them: the discount and the
// abatement the entry remittance registered, changed by every instruction
// the program sent after it that the bank did not refuse (its remittance
// not cancelled, its row neither freed for reuse, "U", nor refused, "R"),
// and by the bank's answers, in the order the bank had them: an abatement
// sent ("04", or any instruction whose row holds one) is added, the
// abatement cancel ("05") clears it, the discount instruction ("07")
// replaces the discount and its cancel ("08") clears it; an answer of the
// bank that states an abatement (its grant) lets it stand up to that
// amount. An abatement the bank cancelled (or one the program took back)
// leaves the receivable's ABATIMENTO_DP below it, and the abatement stands
// at that.
struct TCondicoesVigentes {
  bol::Money Desconto;
  bol::Money Abatimento;
  // The last day the discount may be taken: the due date it was registered
  // with, or the next working day when that is a Saturday or a Sunday. Null
  // when the due date the bank holds no longer tells it: a due-date change,
  // "06", was sent after the discount was registered, whatever the bank
  // answered (the ERP's due date was moved for it either way).
  QDate LimiteDesconto;
};
// The terms of receivable `id` (none when there is no such row). The entry
// is the latest entry remittance ("01") of the receivable up to `remessa`,
// or the latest of all for a remittance of 0 or less (matched by nosso
// número) or when none is that early. Runs on `conexao`; values are bound.
std::optional<TCondicoesVigentes> CondicoesVigentes(const QSqlDatabase& conexao, int id, int remessa);

// The receivable's own record of what a liquidation may take off it.
struct TRegistroDuplicata {
  // What it still owes before any abatement or discount: its value less
  // returns and what earlier settlements took, plus its surcharges.
  bol::Money EmAberto;
  // Its standing terms (CondicoesVigentes): the most discount and abatement
  // the bank holds.
  bol::Money Desconto;
  bol::Money Abatimento;
  // The abatement the receivable holds in the ERP (ABATIMENTO_DP): one the
  // liquidation states up to it is the receivable's own, and is taken.
  bol::Money AbatimentoMantido;
};
// The record of receivable `id` (none when there is no such row), its terms
// read as CondicoesVigentes reads them. Runs on `conexao`; values are bound.
std::optional<TRegistroDuplicata> RegistroDuplicata(const QSqlDatabase& conexao, int id, int remessa);

// What the return of one file needs of its receivables' records, read for
// all of them at once (a few set queries, not some per occurrence): the
// standing terms, the record of what a liquidation may take off and the
// issue date the bank registered. A receivable not read with the others is
// read when first asked for; Reler reads one again after the run changed
// it (a refused instruction undone, an abatement cancelled). Runs on the
// connection given; values are bound. UI thread only.
class TCondicoesDoArquivo {
 public:
  explicit TCondicoesDoArquivo(QSqlDatabase conexao);
  ~TCondicoesDoArquivo();
  TCondicoesDoArquivo(const TCondicoesDoArquivo&) = delete;
  TCondicoesDoArquivo& operator=(const TCondicoesDoArquivo&) = delete;

  // Reads the receivables `ids` (0 and repeated IDs are left out).
  void Ler(const std::vector<int>& ids);
  // The same, what was read before forgotten: a file read in blocks holds
  // the records of one block at a time.
  void LerBloco(const std::vector<int>& ids);
  // How many receivables a block of LerBloco holds.
  static constexpr std::size_t kPorBloco = 256;
  void Reler(int id);

  std::optional<TCondicoesVigentes> Condicoes(int id, int remessa);
  std::optional<TRegistroDuplicata> Registro(int id, int remessa);
  // The earliest day a payment of the receivable may be dated: the issue
  // date the bank registered. Nothing stores that date itself; the
  // receivable's issue date is taken when it is no later than the day its
  // entry remittance (the latest up to `remessa`, as for the terms) was
  // written, else that day (a title is registered no later than its entry
  // is sent; an issue date changed afterwards is not the bank's). Null when
  // there is no such row or it has no issue date.
  QDate EmissaoRegistrada(int id, int remessa);

  struct TLidas;

 private:
  QSqlDatabase conexao_;
  std::unique_ptr<TLidas> lidas_;
};

// The reason a liquidation is not settled because its discount and
// abatement go beyond the receivable's record: together above what it
// owes, the discount above the standing one, or the abatement above both
// the standing one and the one the receivable holds (the message names
// both); empty when within.
QString MotivoDescontoAlemDoRegistro(bol::Money desconto, bol::Money abatimento, const TRegistroDuplicata& r);

// The reason a payment is not settled because it is dated after the file
// was written (`dataArquivo`), or after today for a file without a date;
// empty when it is not.
QString MotivoPagamentoPosterior(const QDate& pagamento, const QDate& dataArquivo, const QDate& hoje);

// The reason an occurrence is not applied because a date it carries lies
// where its file does not allow (bol::DataRetornoFora): an occurrence (a
// payment: the day it was paid) dated after the file was written
// (`dataArquivo`, or `hoje` for a file without a date) or before the
// receivable was issued (`emissao`; none when null), a credit date before
// the occurrence's, or more than bol::kDiasDoCreditoAposArquivo days after
// the file; empty when within. `pagamento`: the occurrence settles the
// receivable (the texts say so).
QString MotivoDataForaDoArquivo(const QDate& ocorrencia, const QDate& credito, const QDate& emissao,
                                const QDate& dataArquivo, const QDate& hoje, bool pagamento);

// The amounts of a return row that the receivable's books or its fee row
// take: the fee, the other expenses (costs), the IOF, the interest, the
// fine and the other credits.
struct TValoresDaLinha {
  bol::Money Tarifa;
  bol::Money OutrasDespesas;
  bol::Money IOF;
  bol::Money Juros;
  bol::Money Multa;
  bol::Money OutrosCreditos;
};
// The reason an occurrence is not applied because one of its amounts is
// larger than the title's face value (`valorTitulo`; none when that is 0):
// the first such, in the order of TValoresDaLinha, named with its amount;
// empty when none is.
QString MotivoValorAcimaDoTitulo(const TValoresDaLinha& valores, bol::Money valorTitulo);
// The same for the fee alone.
QString MotivoTarifaAcimaDoTitulo(bol::Money tarifa, bol::Money valorTitulo);

// Interest and fine of an updated boleto: the latest row of
// COBRANCA_BOLETO_ATUALIZ_LOG of the receivable whose updated value equals
// the paid principal adds its days times the daily interest to `juros` and
// its fine to `multa`. Runs on `conexao`.
void SomarEncargosAtualizacao(const QSqlDatabase& conexao, int id, bol::Money principalPago,
                              bol::Money& juros, bol::Money& multa);
// Its lookup (parameters ID: the receivable; DIFF: the paid principal),
// served by the index on DUPLICATA_CB that the schema updates create.
QString SqlEncargosAtualizacao();

// ---- CNAB 240 error segments ----

// The reasons of the error segments W (code "02" at 16-17) of a CNAB 240
// file, in file order: the motive catalogue's DESCRICAO of the code at 29-31
// (29-30 with MotivosCurtosSig and a carteira containing "SIG"), or "Erro não
// identificado. Código:" and the code. A file whose first line is not 240
// characters long has none. `motivos` has the fields codigo and DESCRICAO
// (it may be closed or empty). A code that is not a number raises
// EDatabaseError naming the line.
QStringList MotivosSegmentoW(const QStringList& linhas, const QString& banco, const QString& carteira,
                             const TVTClientDataSet& motivos);
