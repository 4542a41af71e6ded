#pragma once
// The bank of the soak: it reads each remittance file the stations left in
// the accounts' folders (Bradesco CNAB 400, Banco do Brasil CNAB 240) and
// answers it with return files of the same layout, as the bank would on the
// next days: one confirming the entry of every title (with the entry fee),
// and one paying some of them (with the settlement fee).
//
// A title's entry registers its value, its abatement and the discount up
// to a date; an instruction file (abatement "04", due-date change "06",
// discount "07") is answered title by title, granted or refused (a title
// the bank does not hold or has been paid for is refused; of the others,
// the first of each kind is refused, the next granted, then one in three
// refused),
// and some of its titles are paid after the answer by the terms the bank
// then holds. A title due within a few weeks is now and then paid some
// days late, with interest and the fine stated together as its charges.
//
// It pays as real payers do: the face value, with interest, with a discount,
// a little less (up to the ten percent that the program accepts, 9% and
// 10% short among them), or more than ten percent less (11%, or much
// less: the program must not settle it, but leave an irregular row
// "Pagamento menor que o devido"); a title sent with a discount registered
// up to a date, paid by that date, with exactly that discount, with more
// than it (not to be settled), at its face value or with interest. It
// states the interest, discount and abatement of each payment in its
// return, as the program must book them. It sends a return twice under two
// names now and then, and now and then a damaged copy of one (a record
// shifted by one character and cut back to its width, or a wrong record
// sequence) that the program must refuse writing nothing. It keeps its own record of every fee charged and
// every payment, per receivable and remittance, for the final check. Every
// choice comes from its own seeded generator, in the order the files are met.
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <random>

namespace soak {

// A return file as the bank left it in the returns folder.
struct ArquivoRetorno {
  QString caminho;
  int conta = 0;    // the collection account the remittance was of
  int retorno = 0;  // the bank's return (index into Retornos()) it carries
  QString dano;     // empty, or how this copy was damaged (then it must be refused)
};

// One return the bank sent: the names it went under (the file names up to
// the first dot, as the program records them) and the receivables of its
// lines.
struct RetornoBanco {
  QStringList nomes;
  QList<int> ids;
  int remessa = 0;  // COD_RC of the remittance it answers
  bool liquidacao = false;  // payments ("06"), else entries confirmed ("02")
  bool instrucao = false;   // answers to instructions (granted or refused)
};

// How a payer paid. A title sent with a discount registered up to a date
// is paid, by that date, with exactly that discount (the standing terms),
// or with more than it (which the program must not settle), or at its face
// value, or with interest.
enum class CasoPagamento {
  Integral,
  Juros,
  Desconto,
  MenorNaMargem,
  MenorAlemDaMargem,
  DescontoRegistrado,
  DescontoAlemDoRegistrado,
  Atrasado,             // after its due date, with interest and the fine
  CondicoesVigentes     // by the abatement and discount the bank holds, after an instruction's answer
};

// The instructions the stations send for a registered title, and how the
// bank answered each: granted (its abatement added, its discount put in
// place of the one before, its due date confirmed) or refused.
enum class TipoInstrucao { Abatimento, Vencimento, Desconto };
QString NomeInstrucao(TipoInstrucao t);

struct InstrucaoBanco {
  int id = 0;
  int remessa = 0;  // COD_RC of the instruction's remittance
  int retorno = 0;  // the bank's return that answered it
  TipoInstrucao tipo = TipoInstrucao::Vencimento;
  bool recusada = false;
  qint64 valor = 0;  // the abatement or discount asked for, cents
};

struct PagamentoBanco {
  int id = 0;
  int remessa = 0;  // COD_RC, from the title's control number
  int retorno = 0;
  // cents: the face value, what the payer paid, and what the bank stated
  // of it: charges (interest and fine together, as the layouts state
  // them), discount and abatement
  qint64 valor = 0, pago = 0, juros = 0, desconto = 0, abatimento = 0;
  CasoPagamento caso = CasoPagamento::Integral;
};

struct TarifaBanco {
  int id = 0;
  int remessa = 0;
  int retorno = 0;
  QByteArray codigo;  // "02" entry, "06" settlement, or an instruction's answer
  QDate data;         // the occurrence's date: the program keys its fee rows on it
  qint64 valor = 0;
};

QString NomeCaso(CasoPagamento c);

// What a remittance file holds, as the bank reads it: its header's
// sequence (-1 when unreadable), and per title the remittance (COD_RC) and
// the receivable of its control number. Empty for a file of another layout.
struct ConteudoRemessa {
  int sequencia = -1;
  QList<int> remessas, ids;
};
ConteudoRemessa LerRemessa(const QByteArray& conteudo);

class BancoSimulado {
 public:
  BancoSimulado(quint64 semente, QString pastaRetornos)
      : sorteio_(semente), retornos_(std::move(pastaRetornos)) {}

  // Answers a remittance file of collection account `conta` whose contents
  // it has not answered yet (a name can come back with other contents once
  // its remittance was cancelled), on day `hoje`; returns the files it
  // wrote, damaged copies included (none for a file of another layout).
  // Throws std::runtime_error for a file it cannot read.
  QList<ArquivoRetorno> Responder(const QString& remessa, int conta, const QDate& hoje);
  bool Respondido(const QString& remessa) const;

  const QMap<int, PagamentoBanco>& Pagamentos() const { return pagamentos_; }
  const QList<TarifaBanco>& Tarifas() const { return tarifas_; }
  const QList<RetornoBanco>& Retornos() const { return retornosBanco_; }
  const QList<InstrucaoBanco>& Instrucoes() const { return instrucoes_; }
  // The abatement (cents) the bank holds on the receivable's title: the
  // one registered at its entry plus those it granted since.
  qint64 AbatimentoRegistrado(int id) const { return registrados_.value(id).abatimento; }
  bool Registrado(int id) const { return registrados_.contains(id); }
  // The fee (cents) the collection account adds to the face value of each
  // title it sends: not owed by the receivable, so a payment short of the
  // margin is counted without it.
  void TarifaNoValor(int conta, qint64 centavos) { tarifaNoValor_[conta] = centavos; }
  // Another name the return went under (a copy the soak made).
  void OutroNome(int retorno, const QString& caminho);

  static constexpr qint64 kTarifaEntrada = 150;
  static constexpr qint64 kTarifaLiquidacao = 210;
  static constexpr qint64 kTarifaInstrucao = 95;

 private:
  struct Titulo {
    QByteArray detalhe;  // the remittance's detail (CNAB 400) or segment P (CNAB 240)
    qint64 valor = 0;    // face value, cents
    int id = 0;          // the receivable, from the control number
    int remessa = 0;     // the remittance's COD_RC, from the control number
    qint64 desconto = 0;  // the discount registered with it, cents
    QDate limiteDesconto;  // the last day of that discount
    qint64 abatimento = 0;  // the abatement registered with it (an instruction's: the one asked for)
    QDate vencimento;
    QByteArray ocorrencia;  // the remittance's occurrence: "01" entry, else an instruction
    bool instruido = false;  // an instruction of it granted since its entry
    // In an answer to an instruction: its code, and the abatement the
    // title holds as the answer states it.
    QByteArray resposta;
    qint64 abatimentoNaResposta = 0;
  };
  struct Escrita {
    const QList<Titulo>* titulos;
    const char* codigo;
    QDate data, credito;
    qint64 tarifa = 0;
  };
  QByteArray Retorno400(const QByteArray& empresa, const Escrita& e);
  QByteArray Retorno240(const QByteArray& cabecalho, const QByteArray& lote, const Escrita& e);
  // `devido`: what the receivable owes, the face value less the account's
  // fee added to it.
  void SortearPagamento(PagamentoBanco& p, qint64 devido);
  // The same for a title with a registered discount paid by its limit.
  void SortearPagamentoComDesconto(PagamentoBanco& p, qint64 desconto);
  // A payment of title `t` on `data`, as the bank holds the title then.
  PagamentoBanco Pagar(const Titulo& t, int conta, const QDate& data);
  // Whether the instruction of title `t` is refused: one the bank cannot
  // apply (a title it does not hold, or already paid); of those it can,
  // the first of each kind, then a grant, then one in three.
  bool Recusar(const Titulo& t, TipoInstrucao tipo);
  QByteArray Danificar(const QByteArray& arquivo, bool cnab240, QString& dano);

  std::mt19937_64 sorteio_;
  QString retornos_;
  QSet<QByteArray> respondidos_;  // the remittance files' contents, hashed
  QMap<int, PagamentoBanco> pagamentos_;
  QMap<int, qint64> tarifaNoValor_;
  QList<TarifaBanco> tarifas_;
  QList<RetornoBanco> retornosBanco_;
  QList<InstrucaoBanco> instrucoes_;
  // Each receivable's title as the bank holds it: its entry's detail and
  // terms, changed by the instructions it granted.
  QMap<int, Titulo> registrados_;
  // Answers given so far to instructions the bank could apply, per kind:
  // [kind][refused].
  int respostas_[3][2] = {};
  int sequencia_ = 0;
};

}  // namespace soak
