#pragma once
// Keys taken from a generator several at a time: one call of GEN_ID(g, n)
// advances the generator by n and hands the caller the n values up to the
// new one, which no other connection gets (a generator stands outside
// transactions). Only the generators the program knows are accepted, as
// with ProximoValorGenerator.
#include <QSqlDatabase>
#include <QString>

// Advances the generator by `quantidade` (1 or more) and returns its new
// value: the values from (value - quantidade + 1) up to it are the caller's.
qint64 ReservarValoresGenerator(const QString& nome, const QSqlDatabase& conexao, qint64 quantidade);

// Hands out the values of a reserved range in increasing order. The first
// call of Proximo reserves the `quantidade` values the caller expects to
// take; past them, each call reserves one more. The generator ends where
// one call per value would have left it.
class TFaixaGenerator {
 public:
  TFaixaGenerator(QString nome, QSqlDatabase conexao, qint64 quantidade);
  qint64 Proximo();

 private:
  QString nome_;
  QSqlDatabase conexao_;
  qint64 quantidade_;
  qint64 proximo_ = 1;
  qint64 ultimo_ = 0;
};
