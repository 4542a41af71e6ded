#pragma once
// TVTUpdateList: the ordered list of schema update scripts, and the runner
// that brings a database up to date with it.
//
// A database's state is the set of script IDs recorded in the table
// CONTAS_COBRANCA_ATUALIZACOES (COD_CA: the ID, DATA_CA: date applied,
// VERSAO_CA: the script's version). The IDs are shared with other programs
// that record their own scripts in the same table, so an ID is never
// renumbered or reused, and gaps in the list stay.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "DataError.h"

enum class TVTUpdateTipo { upGlobal, upCatalogo, upOrbel, upTessaly, upMarstead };

class TVTUpdateItem {
 public:
  // The program version that introduced the script; recorded with it.
  const QString& Versao() const { return versao_; }
  void SetVersao(const QString& versao) { versao_ = versao; }
  int ID() const { return id_; }
  // The lines of one SQL statement.
  const QStringList& SQL() const { return sql_; }
  void SetSQL(const QStringList& lines) { sql_ = lines; }
  // Describes the script; the runner does not use it.
  const QString& Titulo() const { return titulo_; }
  void SetTitulo(const QString& titulo) { titulo_ = titulo; }
  QString DisplayName() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  TVTUpdateTipo Tipo() const { return tipo_; }
  void SetTipo(TVTUpdateTipo tipo) { tipo_ = tipo; }

 private:
  friend class TVTUpdateCollection;
  explicit TVTUpdateItem(int id) : id_(id) {}

  QString versao_;
  int id_;
  QStringList sql_;
  QString titulo_;
  bool enabled_ = false;
  TVTUpdateTipo tipo_ = TVTUpdateTipo::upGlobal;
};

class TVTUpdateCollection {
 public:
  // A new item whose ID is the highest ID present plus one.
  TVTUpdateItem& Add();
  // A new item with the ID it was stored with. EDatabaseError when the ID is
  // not above every ID present (the list keeps its order and never reuses one).
  TVTUpdateItem& AddStored(int id);
  int Count() const { return static_cast<int>(items_.size()); }
  TVTUpdateItem& Items(int index) { return *items_.at(index); }
  const TVTUpdateItem& Items(int index) const { return *items_.at(index); }
  // The item of that ID, or nullptr.
  const TVTUpdateItem* ItemByID(int id) const;

 private:
  int HighestID() const;
  std::vector<std::unique_ptr<TVTUpdateItem>> items_;
};

class TVTUpdateList {
 public:
  TVTUpdateCollection& List() { return list_; }
  const TVTUpdateCollection& List() const { return list_; }

 private:
  TVTUpdateCollection list_;
};

// What a run of the update scripts did.
struct TUpdateRunResult {
  QList<int> applied;    // executed and recorded, in list order
  QList<int> failed;     // reported with a message, in list order
  QStringList messages;  // the messages shown, in order
};

// Shows a message to the user (the message interface of the screens).
using TShowMessage = std::function<void(const QString&)>;

// Applies, in list order, every enabled script the database has not recorded,
// and records it. A script and the row that records it are committed together,
// so a failure leaves neither behind. (On a database without the record table
// the script that creates it commits first and is recorded right after:
// Firebird cannot write to a table in the transaction that created it.)
// A failing script is reported with "Falha ao executar o script número <ID>"
// through `show` and stays pending; the following scripts still run.
TUpdateRunResult AtualizarScripts(const TVTUpdateList& list, QSqlDatabase db, const TShowMessage& show = {});

// True when the database has the record table CONTAS_COBRANCA_ATUALIZACOES.
bool TabelaAtualizacoes(QSqlDatabase db);

// True when the database has a table (not a view, not a system table) of
// exactly that name (upper case for ordinary names).
bool tabelaExiste(QSqlDatabase db, const QString& tabela);
