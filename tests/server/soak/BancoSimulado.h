#pragma once
// The bank of the soak: it reads each remittance file the stations left in
// the accounts' folders (Bradesco CNAB 400, Banco do Brasil CNAB 240) and
// answers it with return files of the same layout, as the bank would on the
// next days: one confirming the entry of every title (with the entry fee),
// and one paying some of them (the whole value, with the settlement fee).
// It remembers what it charged and paid, per receivable, for the final
// check. Every choice comes from its own seeded generator, in the order the
// files are met.
#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <random>

namespace soak {

struct ArquivoRetorno {
  QString caminho;
  int conta = 0;  // the collection account the remittance was of
};

class BancoSimulado {
 public:
  BancoSimulado(quint64 semente, QString pastaRetornos)
      : sorteio_(semente), retornos_(std::move(pastaRetornos)) {}

  // Answers a remittance file of collection account `conta` that it has not
  // answered yet; returns the return files it wrote (none for a file of
  // another layout). Throws std::runtime_error for a file it cannot read.
  QList<ArquivoRetorno> Responder(const QString& remessa, int conta);
  bool Respondido(const QString& remessa) const { return respondidos_.contains(remessa); }

  // What the bank paid (cents) and charged in fees (cents), per receivable.
  const QMap<int, qint64>& Pago() const { return pago_; }
  const QMap<int, qint64>& Tarifas() const { return tarifas_; }
  // The remittance (file name without extension) whose title the bank paid.
  const QMap<int, QString>& Origem() const { return origem_; }
  int Pagamentos() const { return static_cast<int>(pago_.size()); }

  static constexpr qint64 kTarifaEntrada = 150;
  static constexpr qint64 kTarifaLiquidacao = 210;

 private:
  struct Titulo {
    QByteArray detalhe;  // the remittance's detail (CNAB 400) or segment P (CNAB 240)
    qint64 valor = 0;    // face value, cents
    int id = 0;          // the receivable, from the control number
  };
  QByteArray Retorno400(const QByteArray& empresa, const QList<Titulo>& titulos, const char* codigo,
                        const QSet<int>& pagos);
  QByteArray Retorno240(const QByteArray& cabecalho, const QByteArray& lote, const QList<Titulo>& titulos,
                        const char* codigo, const QSet<int>& pagos);

  std::mt19937_64 sorteio_;
  QString retornos_;
  QSet<QString> respondidos_;
  QMap<int, qint64> pago_;
  QMap<int, qint64> tarifas_;
  QMap<int, QString> origem_;
  int sequencia_ = 0;
};

}  // namespace soak
