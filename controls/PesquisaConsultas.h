#pragma once
// The queries behind the search dialogs, kept apart from the widgets: the
// criteria queries of the client, representative and remittance searches, the
// code-table search, and the small lists the dialogs offer (states, cities,
// representatives by kind, active collection accounts).
//
// Every value typed by the user travels as a bound parameter (a placeholder
// of the criteria query); table and column names, which the program itself
// supplies, are checked to be plain identifiers before they enter the text.
// Failures are EDatabaseError with the database's message. UI thread only.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uClasses.h"

class TdmPrinc;

// The lists the search dialogs fill their drop-downs from. The program gives
// the dialogs the main data module's (TConsultasPesquisaPrinc); tests may
// give their own.
class TConsultasPesquisa {
 public:
  virtual ~TConsultasPesquisa() = default;
  // The connection the searches run on.
  virtual QSqlDatabase Conexao() = 0;
  // The state codes (UFS.UF_UF), in order.
  virtual QStringList UFS() = 0;
  // The city names of a state, in order.
  virtual QStringList Cidades(const QString& uf) = 0;
  // Representatives ordered by name (key COD_RE, display NOME_RE), of one
  // kind ("R", "P", "G") when `tipo` is not empty, of one code when `codigo`
  // is not empty.
  virtual TReferenceList Representantes(const QString& codigo, const QString& tipo) = 0;
  // A new closed copy of the collection-account dataset (criteria
  // "CONTA_FILIAL" and "ATIVO"), owned by the provider, which refreshes it
  // when an account is saved.
  virtual TVTClientDataSet* ContasCobranca() = 0;
};

// The lists of the main data module, on its ERP connection.
class TConsultasPesquisaPrinc : public TConsultasPesquisa {
 public:
  // `dm` must outlive this object and the dialogs that use it.
  explicit TConsultasPesquisaPrinc(TdmPrinc& dm) : dm_(dm) {}
  QSqlDatabase Conexao() override;
  QStringList UFS() override;
  QStringList Cidades(const QString& uf) override;
  TReferenceList Representantes(const QString& codigo, const QString& tipo) override;
  TVTClientDataSet* ContasCobranca() override;

 private:
  TdmPrinc& dm_;
};

// The city names of a state (CIDADE.NOME_CI), in order; every city when
// `uf` is empty.
QStringList CidadesDaUF(QSqlDatabase conexao, const QString& uf);

// Base SQL and criteria of the three criteria-query searches.
void DefinirPesquisaClientes(TVTSQLQuery& query);
void DefinirPesquisaRepresentantes(TVTSQLQuery& query);
void DefinirPesquisaRemessas(TVTSQLQuery& query);

// The code-table search: "select" the columns "from" the table, rows whose
// searched column contains `texto` ignoring case (and, with a code, rows of
// TABELA of that NUM_TA), then `sqlWhere` as given by the program, ordered
// by the searched column. EDatabaseError when a name is not an identifier.
struct TPesquisaTabela {
  QString Tabela;
  QStringList Campos;
  QString CampoPesquisa;
  QString CodigoTabela;  // NUM_TA; when set, TABELA's COD_TA and DESC_TA are searched
  QStringList SQLWhere;
};
void DefinirPesquisaTabela(TVTClientDataSet& dataset, const TPesquisaTabela& pesquisa, const QString& texto);

// One code looked up in a table of the ERP (the search combo edit's
// description and code check): the table, the column holding the code, and
// what narrows it: the NUM_TA of TABELA, a product column and code.
struct TBuscaCodigo {
  QString Tabela;
  QString CampoPesquisa;
  QString CodigoTabela;   // when not empty: "num_ta" must equal it
  QString CampoProduto;   // when not empty: this column must equal CodigoProdutos
  QString CodigoProdutos;
};
// The first row's `campoRetorno` for the code; empty when there is none.
QString DescricaoDoCodigo(QSqlDatabase conexao, const TBuscaCodigo& busca, const QString& campoRetorno,
                          const QString& codigo);
// How many rows hold the code.
qint64 QuantidadeDoCodigo(QSqlDatabase conexao, const TBuscaCodigo& busca, const QString& codigo);

// True for a plain SQL identifier (letters, digits, "_" and "$", not starting
// with a digit), optionally qualified by a table name ("CONTA.COD_CO").
bool IdentificadorSql(const QString& nome);
