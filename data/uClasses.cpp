/*
 * Builds the joined-text outputs of TReferenceList and the merge-by-key adds of the posting and
 * batch lists. Each list is a plain vector searched from the start. AddValue finds an entry
 * through IndexOf and either adds the amounts to it or appends a new entry, so each
 * branch-and-date pair, and each batch number, appears at most once.
 */
#include "uClasses.h"

#include <QStringList>

namespace {

// Takes a pointer to a QString member, so one loop serves both Key and Display. An empty list
// gives an empty string.
template <class Member>
QString JoinLines(const std::vector<TReference>& items, Member member) {
  QStringList parts;
  parts.reserve(static_cast<qsizetype>(items.size()));
  for (const TReference& r : items) parts.append(r.*member);
  return parts.join(QStringLiteral("\r\n"));
}

}  // namespace

QString TReferenceList::DisplayListToString() const {
  return JoinLines(items_, &TReference::Display);
}

QString TReferenceList::KeyListToString() const {
  return JoinLines(items_, &TReference::Key);
}

int TLancamentos::IndexOf(int filial, const QDate& data) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Filial == filial && items_[i].Data == data) return static_cast<int>(i);
  return -1;
}

void TLancamentos::AddValue(int filial, int numBaixa, bol::Money valor, const QDate& data) {
  const int i = IndexOf(filial, data);
  if (i >= 0) {
    items_[static_cast<std::size_t>(i)].Valor += valor;
    return;
  }
  items_.push_back({filial, valor, data, numBaixa});
}

int TBaixas::IndexOf(int numBaixa) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].NumBaixa == numBaixa) return static_cast<int>(i);
  return -1;
}

int TBaixas::IndexOf(const QDateTime& data) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Data == data) return static_cast<int>(i);
  return -1;
}

void TBaixas::AddValue(int numBaixa, bol::Money vrDescontada, bol::Money vrCredito, bol::Money vrRecebido,
                       const QDateTime& data) {
  const int i = IndexOf(numBaixa);
  if (i >= 0) {
    TBaixaIntegrada& b = items_[static_cast<std::size_t>(i)];
    b.TotalRecebido += vrRecebido;
    b.TotalDescontadas += vrDescontada;
    b.TotalCredito += vrCredito;
    return;
  }
  // The initializer follows the field order of TBaixaIntegrada, with the received amount first,
  // not the parameter order.
  items_.push_back({vrRecebido, vrDescontada, vrCredito, numBaixa, data});
}
