#pragma once
// Small records and lists that the main data module, the search dialogs, the
// general functions and the return processing pass between each other. None of them
// touches the database.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

#include "boleto/BolMoney.h"

// A key and the text shown for it, such as a client code and the client's name.
struct TReference {
  QString Key;
  QString Display;
};

// Key and display pairs for combo boxes and search dialogs, in the order added.
class TReferenceList {
 public:
  void Add(TReference ref) { items_.push_back(std::move(ref)); }
  void Add(QString key, QString display) { items_.push_back({std::move(key), std::move(display)}); }
  int Count() const { return static_cast<int>(items_.size()); }
  const TReference& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // The Display values in list order joined by CR LF (none after the last).
  QString DisplayListToString() const;
  // The Key values joined the same way.
  QString KeyListToString() const;

  // Clears the combo box and adds each Display text with its Key as the
  // item's data, so that the chosen item gives back its key
  // (combo.currentData()). A template so that this layer needs no widget
  // library: anything with clear() and addItem(QString, QVariant) will do.
  template <class Combo>
  void FillComboBox(Combo& combo) const {
    combo.clear();
    for (const TReference& r : items_) combo.addItem(r.Display, QVariant(r.Key));
  }

 private:
  std::vector<TReference> items_;
};

// One ledger posting total of a return: a branch, an amount, a date and the
// settlement batch it belongs to. Money is exact (never a double).
struct TLancamento {
  int Filial = 0;
  bol::Money Valor;
  QDate Data;
  int NumBaixa = 0;
};

// The postings of a return, one per branch and date.
class TLancamentos {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TLancamento& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  // Index of the first posting with that branch and exactly that date, -1 when absent.
  int IndexOf(int filial, const QDate& data) const;
  // Adds the amount to the posting of that branch and date (whose batch
  // number stays), or appends a new posting with all four values.
  void AddValue(int filial, int numBaixa, bol::Money valor, const QDate& data);

 private:
  std::vector<TLancamento> items_;
};

// One settlement batch of a return with its three running totals.
struct TBaixaIntegrada {
  bol::Money TotalRecebido;
  bol::Money TotalDescontadas;
  bol::Money TotalCredito;
  int NumBaixa = 0;
  QDateTime Data;
};

// The settlement batches of a return, one per batch number.
class TBaixas {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TBaixaIntegrada& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  // Index of the first batch with that number, -1 when absent.
  int IndexOf(int numBaixa) const;
  // Index of the first batch whose date and time equal `data` exactly, -1
  // when absent.
  int IndexOf(const QDateTime& data) const;
  // Adds the three amounts to the batch of that number (whose date stays),
  // or appends a new batch. Note the order of the amounts: discounted,
  // credited, received.
  void AddValue(int numBaixa, bol::Money vrDescontada, bol::Money vrCredito, bol::Money vrRecebido,
                const QDateTime& data);

 private:
  std::vector<TBaixaIntegrada> items_;
};

// The control number of a title, as DecodificarNumeroControle reads it back.
// Remessa: the remittance key of a decoded title, or one of the states
// below, which are never a key.
struct TNumeroControle {
  // The old four-item form: it names no remittance to match.
  static constexpr int kRemessaFormaAntiga = -1;
  // Not a control number of this system (the file's text is kept in Texto).
  static constexpr int kRemessaSemControle = -2;
  // Not a control number, and the return import found the receivable by
  // its nosso número instead: there is no remittance row to check or mark.
  static constexpr int kRemessaPorNossoNumero = -3;

  // A remittance key (a decoded control number of this system that names
  // one), as opposed to the states above or a key of 0.
  bool TemRemessa() const { return Remessa > 0; }
  bool FormaAntiga() const { return Remessa == kRemessaFormaAntiga; }
  bool SemControle() const { return Remessa == kRemessaSemControle; }
  bool PorNossoNumero() const { return Remessa == kRemessaPorNossoNumero; }

  QString Num;
  QString Ord;
  int Filial = 0;
  int ID = 0;
  int Remessa = kRemessaSemControle;
  QString NossoNumero;
  QString Texto;
};

// The database paths of the configuration file. Password is a secret: never
// logged or shown.
struct TConnectionParams {
  QString DatabaseAccess;
  QString DatabaseXML;
  QString Database;
  QString Password;
  bool Loaded = false;
};
